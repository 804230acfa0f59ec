/*
 * Lets a header name the bar, side bar and status bar types without pulling in their definitions.
 * Each class or struct declared here stays an incomplete type, good for pointers, references and
 * function signatures; a source that creates one, reads a member, derives from it or takes its
 * size must include the defining header. The enumerations are declared with a fixed underlying
 * type, which is what lets them be stored and passed by value before their enumerators are seen.
 * Nothing here has an effect at run time, and repeating a declaration elsewhere does no harm.
 */
#pragma once
// Forward declarations of the bar unit's, the side bar's and the status bar's classes and
// enumerations. A header that only names one of them (a pointer, a reference, a parameter)
// includes this instead of the definition, so that changing a class rebuilds only the
// sources that use it.

// --- The bar manager, its bars, items, links, windows, item controls and painters.
struct BarMenuView;
struct BarMenuRow;
class TdxBarItemControlPainter;
class TdxBarItemControlStandardPainter;
class TdxBarItemControlEnhancedPainter;
class TdxBarItemControlFlatPainter;
class TdxBarItemControlOffice11Painter;
class TdxBarItemControlXPPainter;
class TdxBarManagerList;
class TdxBarManagerCategories;
class TdxBarBackgrounds;
class TdxBarManager;
class TdxBarItem;
class TdxBarItemActionLink;
class TdxBarButton;
class TCustomdxBarSubItem;
class TdxBarSubItem;
class TdxBarItemLink;
class TdxBarItemLinks;
class TdxBar;
class TdxBars;
class TdxDockCol;
class TdxDockRow;
class TdxDockControl;
class TdxBarDockControl;
class TCustomdxBarControl;
class TdxBarControl;
class TdxBarItemControl;
class TdxBarButtonControl;
class TdxBarSubItemControl;
class TdxBarWindowItem;
class TdxBarEdit;
class TCustomdxBarCombo;
class TdxBarCustomCombo;
class TdxBarCombo;
class TdxBarDropDownListBox;
class TdxBarWinControl;
class TdxBarEditControl;
class TCustomdxBarComboControl;
class TdxBarComboControl;
class TCustomdxBarContainerItem;
class TdxBarListItem;
class TdxBarContainerItem;
class TdxBarContainerItemControl;
class TdxBarGroup;
class TSystemMenuSubItem;
class TSystemMenuSubItemControl;
class TdxBarSubMenuControl;
class TdxBarPopupMenu;
class TdxBarPopupMenuLink;
class TdxBarPopupMenuLinks;
class TdxBarShadow;
class TdxBarShadowPart;
class TdxBarHintWindow;
class TContainerItemSubMenuControl;
class TdxBarToolbarsPopup;
class TdxBarQuickCustItem;
class TdxBarQuickCustItemControl;
class TdxBarQuickCustExtButton;
class TdxBarQuickCustExtButtonControl;
class TdxBarCustomizingPopup;
class TdxBarQuickSubItem;
class TdxBarQuickControl;
// An enumeration can be declared ahead of its enumerators only when its underlying type is fixed,
// and the definition must name the same type. Changing int in one place but not the other stops
// the build in a source that sees both.
enum TdxBarManagerStyle : int;
enum TdxBarDockingStyle : int;
enum TdxBarItemVisible : int;
enum TdxBarItemAlign : int;
enum TdxBarButtonStyle : int;
enum TdxBarPaintStyle : int;
enum TdxBarBorderStyle : int;
enum TdxBarPaintType : int;
enum TdxBarUserDefine : int;
enum TdxBarDockAlign : int;
namespace dxBarMenuAnimation {
// The declaration must stand in the same namespace as the definition: outside it, the name would
// be a different, unrelated type.
enum TdxBarMenuAnimations : int;
}

// --- The customizing form.
class TdxBarCustomizingForm;

// --- The side bar.
class TdxSideBarItem;
class TdxSideBarItems;
class TdxSideGroup;
class TdxSideGroups;
class TdxStoredSideItem;
class TdxSideBarItemActionLink;
class TStoredSideBarItemsStoreStrings;
class TdxSideBarStore;
class TdxSideBarBackGround;
class TdxSideGroupViewInfo;
class TdxSideItemViewInfo;
class TdxSideItemW2KViewInfo;
class TdxSideBarViewInfo;
class TdxSideBarStandardViewInfo;
class TdxSideBarFlatViewInfo;
class TdxSideBarW2KViewInfo;
class TdxSideBarXPViewInfo;
class TdxSideBarPainter;
class TdxSideBarStandardPainter;
class TdxSideBarFlatPainter;
class TdxSideBarW2KPainter;
class TdxSideBarXPPainter;
class TdxSideBar;
class TtmpDragObject;
class TdxSideBarDragObject;
// The enumerators stay unknown to a source that includes only this header, so a default argument
// or a switch that names one needs the definition.
enum TdxSideGroupIconType : int;
enum TdxSideBarFillStyle : int;
enum TdxsbPaintStyle : int;

// --- The status bar.
class TdxStatusBarPainter;
class TdxStatusBarStandardPainter;
class TdxStatusBarFlatPainter;
class TdxStatusBarOffice11Painter;
class TdxStatusBarXPPainter;
class TdxStatusBarPanelStyle;
class TdxStatusBarTextPanelStyle;
class TdxStatusBarContainerPanelStyle;
class TdxStatusBarContainerControl;
class TdxStatusBarKeyStateAppearance;
class TdxStatusBarKeyboardStateNotifier;
class TdxStatusBarKeyboardStatePanelStyle;
class TdxStatusBarStateIndicatorItem;
class TdxStatusBarStateIndicators;
class TdxStatusBarStateIndicatorPanelStyle;
class TdxStatusBarPanel;
class TdxStatusBarPanels;
struct TdxStatusBarPanelPlace;
class TdxCustomStatusBar;
class TdxStatusBar;
enum TdxStatusBarPaintStyle : int;
enum TdxStatusBarPanelBevel : int;
enum TdxStatusBarEllipsisType : int;
enum TdxStatusBarKeyboardState : int;
enum TdxStatusBarStateIndicatorType : int;
