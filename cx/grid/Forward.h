/*
 * Makes the names of the grid, filter control and navigator types known to the compiler while
 * saying nothing of their members or base classes. It includes no other header and defines
 * nothing, so it adds no dependency of its own. Code that creates one of these objects, calls a
 * member, derives from the class or takes its size needs the full definition as well.
 */
#pragma once
// Forward declarations of the grid's classes and enumerations: views, levels, layouts, painters,
// controllers and dialogs. A header that only names one of them (a pointer, a reference, a
// parameter) includes this instead of the definition, so that changing a class rebuilds only
// the sources that use it.

// --- GridLayoutStore
struct GridLayoutStore;

// --- cxFilterControl
struct IcxFilterControl;
// The keyword here should agree with the one in the definition. Microsoft's compiler encodes
// struct and class differently in decorated names, so a mismatch can turn into an unresolved
// symbol at link time.
struct IcxFilterControlLinkTarget;
// A declared class may even appear by value as a parameter or return type in a function
// declaration; the definition is needed only where that function is defined or called.
class TcxFilterControlCriteria;
class TcxFilterControlCriteriaItem;
struct TcxFilterControlHitInfo;
class TcxCustomRowViewInfo;
class TcxGroupViewInfo;
class TcxValueInfo;
class TcxValuesViewInfo;
class TcxConditionViewInfo;
class TcxFilterControlPainter;
class TcxFilterControlViewInfo;
class TcxCustomFilterControl;
class TcxFilterControl;

// --- cxFilterControlDialog
class TfmFilterControlDialog;

// --- cxFilterDialog
class TcxFilterDialog;

// --- cxGrid
class TcxCustomGridViewChange;
class TcxGridLayoutChange;
// No inheritance is visible from these declarations, so a pointer to one class does not convert to
// a pointer to its base. A C-style cast between two classes known only from here compiles as a
// reinterpret_cast and makes no base-class adjustment, so casts belong where both definitions are
// included.
class TcxGridSizeChange;
class TcxGridViewChange;
class TcxGridControlFocusChange;
class TcxCustomGridHandler;
class TcxGridDragOpenInfoTab;
class TcxGridController;
class TcxGridPainter;
class TcxGridTopDetailsSiteViewInfo;
class TcxGridViewInfo;
class TcxCustomGrid;
// These names live in the global namespace. Defining one of the classes inside a namespace would
// create a different type and leave the one declared here incomplete.
class TcxGrid;

// --- cxGridCommon
class TcxCustomGridChange;
class TcxCustomGridDragOpenInfo;

// --- cxGridCustomTableView
class GridHourglassLock;
class TcxCustomGridTableItemOptions;
class TcxCustomGridTableItemStyles;
class TcxCustomGridTableItem;
class TcxCustomGridTableView;

// --- cxGridCustomTableViewChanges
class TcxGridDataChange;
class TcxGridRecordChange;
class TcxGridFocusedRecordChange;

// --- cxGridCustomTableViewController
enum class TcxGridDirection;
class TcxGridEditingController;
class TcxCustomGridTableController;
class TcxCustomGridTableDragAndDropObject;

// --- cxGridCustomTableViewData
class TcxCustomGridRecord;
class TcxCustomGridTableViewData;

// --- cxGridCustomTableViewDataController
struct IcxGridDataControllerLink;
struct IcxGridDataControllerOwner;
struct GridViewAnswers;
class TcxGridDataController;
class TcxGridDefaultValuesProvider;
class TcxGridItemDataBinding;

// --- cxGridCustomTableViewInfo
class TcxCustomGridTableViewInfoCacheItem;
class TcxCustomGridTableViewInfoCache;
class TcxNavigatorSiteViewInfo;
class TcxCustomGridTableViewInfo;
class TcxCustomGridRecordsViewInfo;
class TcxCustomGridRecordViewInfo;
class TcxGridTableCellViewInfo;
class TcxGridTableDataCellViewInfo;

// --- cxGridCustomTableViewOptions
enum TcxGridTableFilterVisible : int;
// An unscoped enumeration can be declared ahead only with its underlying type written out, and its
// definition must repeat the same type. A scoped one such as TcxGridDirection needs no such note,
// as it defaults to int. Once declared this way the type is complete: a header may hold a value of
// it, but must include the definition to use the enumerator names.
enum TcxGridDragFocusing : int;
enum TcxGridShowEditButtons : int;
enum TcxGridItemShowEditButtons : int;
class TcxCustomGridTableFiltering;
class TcxCustomGridTableOptionsBehavior;
class TcxCustomGridTableOptionsCustomize;
class TcxCustomGridTableOptionsData;
class TcxCustomGridTableOptionsSelection;
class TcxCustomGridTableOptionsView;
class TcxCustomGridTableViewStyles;
class TcxCustomGridTableBackgroundBitmaps;

// --- cxGridCustomTableViewPainter
class TcxCustomGridTablePainter;
class TcxNavigatorSitePainter;
class TcxCustomGridRecordsPainter;
class TcxCustomGridRecordPainter;
class TcxGridTableDataCellPainter;

// --- cxGridCustomView
class TcxCustomGridHitTest;
class TcxGridNoneHitTest;
class TcxCustomGridViewHitTest;
class TcxGridViewNoneHitTest;
class TcxGridDetailsSiteTabHitTest;
class TcxGridRecordHitTest;
class TcxGridRecordCellHitTest;
class TcxGridExpandButtonHitTest;
class TcxGridNavigatorHitTest;
class TGridHitTests;
class TcxGridViewHandler;
class TcxCustomGridDragAndDropObject;
class TcxCustomGridController;
class TcxCustomGridPainter;
// GridLayoutStore.cpp finds out by dynamic_cast whether a restored object is one of these, and
// that cast needs the full definition, not this declaration.
class TcxCustomGridView;
class TcxCustomGridViewData;
class TcxCustomGridViewInfo;
struct TcxGridViewInfoCacheItemArgs;
class TcxCustomGridViewInfoCacheItem;
class TcxCustomGridViewInfoCache;
class TcxGridSite;
// Deleting an object through a pointer whose class is known only from here is undefined behaviour
// if the class has a non-trivial destructor. Code that owns such an object needs the definition at
// the point of deletion.
class TcxCustomGridCellViewInfo;
class TcxCustomGridViewCellViewInfo;
struct TcxGridCellPainterArgs;
class TcxCustomGridCellPainter;
class TcxCustomGridOptions;
class TcxCustomGridBackgroundBitmaps;
class TcxCustomGridOptionsSelection;
class TcxCustomGridOptionsView;
class TcxCustomGridStyles;
class TcxCustomGridViewStyles;
// The layout store asks objects for this interface to list their stored property names, to read
// and write those values and to get the name they are stored under.
struct IcxPropertyStoreObject;
// The layout store uses this interface to list an object's stored children, to create one that a
// layout names but the object lacks, and to delete it again when a restore fails.
struct IcxPropertyStoreParent;
class ViewDestroyGuard;

// --- cxGridCustomizationForm
class TcxCustomGridTableItemsListBox;
class TcxGridTableColumnsListBox;
class TcxGridTableCustomizationForm;

// --- cxGridDBDataDefinitions
class TcxGridDBDefaultValuesProvider;
class TcxGridItemDBDataBinding;

// --- cxGridDBTableView
class TcxGridDBColumn;
class TcxGridDBTableSummaryItem;
class TcxGridDBTableView;

// --- cxGridDetailsSite
struct TcxGridDetailsSiteTabArgs;
class TcxCustomGridDetailsSiteTabViewInfo;
class TcxGridDetailsSiteLeftTabViewInfo;
class TcxGridDetailsSiteTopTabViewInfo;
class TcxGridDetailsSiteTabPainter;
class TcxCustomGridDetailsSiteTabsViewInfo;
class TcxGridDetailsSiteLeftTabsViewInfo;
class TcxGridDetailsSiteTopTabsViewInfo;
struct TcxGridDetailsSiteTabsPainterArgs;
class TcxGridDetailsSiteTabsPainter;
class TcxCustomGridDetailsSiteViewInfo;
struct TcxGridDetailsSitePainterArgs;
class TcxGridDetailsSitePainter;

// --- cxGridLevel
enum TcxGridDetailTabsPosition : int;
class TcxGridLevelOptions;
class TcxGridLevelStyles;
class TcxGridLevel;

// --- cxGridRows
class TcxGridRowFooterViewInfo;
class TcxGridRowFooterCellViewInfo;
class TcxGridRowFootersViewInfo;
class TcxCustomGridRowViewInfo;
class TcxCustomGridRowPainter;
class TcxGridCellViewInfo;
class TcxGridDataRowCellsAreaViewInfo;
class TcxGridDataCellViewInfo;
class TcxGridPreviewHitTest;
class TcxGridPreviewCellViewInfo;
class TcxGridDataRowViewInfo;
class TcxGridDataRowPainter;
class TcxGridDataCellPainter;
class TcxGridGroupCellViewInfo;
class TcxGridGroupRowViewInfo;
class TcxGridGroupRowPainter;
class TcxGridGroupCellPainter;
class TcxGridExpandButtonCellViewInfo;
class TcxGridExpandButtonCellPainter;
class TcxGridDetailsAreaViewInfo;
class TcxGridDetailsSiteViewInfo;
class TcxGridMasterDataRowViewInfo;
class TcxGridMasterDataRowPainter;
class TcxGridNewItemRowViewInfo;
class TcxGridNewItemRowPainter;
class TcxGridPreviewCellPainter;

// --- cxGridTableView
class TcxGridTableView;
class TcxGridTableSummaryItem;
// Repeating a class declaration is legal, so this header can come before or after one that
// declares or defines the same class.
class TcxGridTableSummaryGroupItemLink;
class TcxGridColumnOptions;
class TcxGridColumnStyles;
class TcxGridColumn;

// --- cxGridTableViewController
class TcxGridTableController;
class TcxGridDragAndDropObject;
class TcxCustomGridSizingObject;
class TcxCustomGridColumnSizingObject;
class TcxGridColumnHorzSizingObject;
class TcxGridRowSizingObject;
class TcxCustomGridMovingObject;
class TcxGridColumnHeaderMovingObject;

// --- cxGridTableViewFilterBoxInfo
class TcxCustomGridFilterButtonViewInfo;
class TcxGridFilterCloseButtonViewInfo;
class TcxGridFilterActivateButtonViewInfo;
class TcxGridFilterCustomizeButtonViewInfo;
class TcxGridFilterButtonsViewInfo;
class TcxGridFilterViewInfo;

// --- cxGridTableViewFilterPopup
class TcxGridFilterPopup;

// --- cxGridTableViewHeaderInfo
class TcxCustomGridColumnHitTest;
class TcxGridColumnHeaderHitTest;
class TcxGridColumnHeaderHorzSizingEdgeHitTest;
class TcxGridColumnHeaderFilterButtonHitTest;
class TcxGridHeaderHitTest;
class TcxGridColumnHeaderAreaViewInfo;
class TcxGridColumnHeaderSortingMarkViewInfo;
class TcxGridColumnHeaderHorzSizingEdgeViewInfo;
class TcxGridColumnHeaderFilterButtonViewInfo;
class TcxGridColumnHeaderGlyphViewInfo;
class TcxGridColumnHeaderViewInfo;
class TcxGridColumnContainerZone;
class TcxGridColumnContainerViewInfo;
class TcxGridHeaderViewInfoSpecific;
class TcxGridHeaderViewInfo;
class TcxGridGroupByBoxHitTest;
class TcxGridFooterHitTest;
class TcxGridFooterCellHitTest;
class TcxGridGroupFooterHitTest;
class TcxGridGroupFooterCellHitTest;
class TcxGridFilterHitTest;
class TcxGridFilterActivateButtonHitTest;
class TcxGridFilterCloseButtonHitTest;
class TcxGridFilterCustomizeButtonHitTest;
class TcxGridFooterViewInfo;
class TcxGridFooterCellViewInfo;
class TcxGridGroupByBoxViewInfo;
class TcxGridGroupByBoxColumnHeaderViewInfo;

// --- cxGridTableViewIndicatorInfo
class TcxGridRowIndicatorHitTest;
class TcxGridRowSizingEdgeHitTest;
class TcxGridIndicatorHitTest;
class TcxGridIndicatorViewInfo;
class TcxCustomGridIndicatorItemViewInfo;
class TcxGridIndicatorHeaderItemViewInfo;
class TcxGridIndicatorRowItemViewInfo;
class TcxGridIndicatorFooterItemViewInfo;

// --- cxGridTableViewInfo
class TcxGridTableViewInfoCacheItem;
class TcxGridMasterTableViewInfoCacheItem;
class TcxGridTableViewInfoCache;
class TcxGridRowLevelIndentHitTest;
class TcxCustomGridPartViewInfo;
class TcxGridTableViewInfo;
class TcxGridRowsViewInfo;
// A rename has to be made here and at the definition together. A name left behind still compiles
// as a separate class without a definition, and the mistake shows only where that class is used.
class TcxGridCustomozationFormHitTest;

// --- cxGridTableViewOptions
enum TcxGridGroupFootersMode : int;
// Changing the underlying type changes the size of members that hold the value, so the sources
// using it must be rebuilt together.
enum TcxGridPreviewPlace : int;
class TcxGridTableOptionsView;
class TcxGridTableOptionsBehavior;
class TcxGridTableOptionsCustomize;
class TcxGridTableOptionsData;
class TcxGridTableOptionsSelection;
class TcxGridTableFiltering;
class TcxGridPreview;
class TcxGridTableViewStyles;
class TcxGridTableViewStyleSheet;
class TcxGridTableBackgroundBitmaps;

// --- cxGridTableViewPainter
class TcxCustomGridPartPainter;
class TcxGridRowsPainter;
class TcxGridTablePainter;
class TcxGridColumnContainerPainter;
class TcxGridHeaderPainter;
class TcxGridColumnHeaderPainter;
class TcxGridColumnHeaderAreaPainter;
class TcxGridColumnHeaderSortingMarkPainter;
class TcxGridColumnHeaderFilterButtonPainter;
class TcxGridColumnHeaderGlyphPainter;
class TcxGridFilterPainter;
class TcxCustomGridFilterButtonPainter;
class TcxGridFilterCloseButtonPainter;
class TcxGridFilterActivateButtonPainter;
class TcxGridFilterCustomizeButtonPainter;
class TcxGridIndicatorPainter;
class TcxCustomGridIndicatorItemPainter;
class TcxGridIndicatorHeaderItemPainter;
class TcxGridIndicatorRowItemPainter;
class TcxGridFooterPainter;
class TcxGridFooterCellPainter;
class TcxGridIndicatorFooterItemPainter;
class TcxGridGroupByBoxPainter;

// --- cxGridViewData
class TcxCustomGridRow;
class TcxGridDataRow;
class TcxGridNewItemRow;
class TcxGridMasterDataRow;
class TcxGridGroupRow;
class TcxGridViewData;
class TcxGridDragOpenInfoMasterDataRowTab;

// --- cxNavigator
struct IcxNavigator;
struct IcxNavigatorOwner;
class TcxNavigatorButton;
class TcxCustomNavigatorButtons;
class TcxNavigatorControlButtons;
class TcxNavigatorControlNotifier;
struct TcxNavigatorButtonViewInfo;
// Only namespace-level types can be listed in this way; a class nested in another cannot be
// declared without the definition of the class around it.
class TcxNavigatorViewInfo;
