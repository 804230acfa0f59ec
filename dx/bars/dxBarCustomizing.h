#pragma once
// Customizing: the drag cursors, the bar popups and quick customization, and what the rest
// of the unit tells the customizing form.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "cx/foundation/cxControlsTypes.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

#include "dx/Forward.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"

// Cursors the customizing uses, in the screen's cursor list.
constexpr TCursor crdxBarDrag = static_cast<TCursor>(1041);
constexpr TCursor crdxBarDragCopy = static_cast<TCursor>(1042);
constexpr TCursor crdxBarDragNoDrop = static_cast<TCursor>(1043);
constexpr TCursor crdxBarEditSizing = static_cast<TCursor>(1044);

// =======================================================================================
// Bar popups and quick customization
// =======================================================================================

// Items made on the fly for the popups and the MDI system menu. Before a popup builds new
// ones, those no link uses any more are freed; an item its owner frees first is forgotten.
void dxBarAddTemporaryItem(TdxBarItem* Item);
void dxBarFreeUnusedTemporaryItems();

// The popup of a right click on a toolbar or an empty dock site: every bar that may be
// shown or hidden, checked while shown, then "&Customize...". It owns its links.
class TdxBarToolbarsPopup : public TdxBarSubMenuControl {
  RTL_DECLARE_CLASS(TdxBarToolbarsPopup, TdxBarSubMenuControl)
public:
  explicit TdxBarToolbarsPopup(TdxBarManager* Manager);
  ~TdxBarToolbarsPopup() override;
  bool IsCustomizing() const override { return false; }

private:
  std::unique_ptr<TdxBarItemLinks> FOwnLinks;
};
// Builds the toolbars popup of Manager and opens it at the screen point; nothing opens
// when it would be empty.
void ShowToolbarsPopup(TWinControl* Window, TdxBarManager* Manager, const TPoint& ScreenPoint);

// The check rows of "&Add or Remove Buttons": one shared item whose every link stands for
// one link of the toolbar (its target); a row is checked while its target is visible and
// a click shows or hides the target.
class TdxBarQuickCustItem : public TdxBarButton {
  RTL_DECLARE_CLASS(TdxBarQuickCustItem, TdxBarButton)
public:
  explicit TdxBarQuickCustItem(TComponent* AOwner);
  TdxBarItemLink* TargetOf(const TdxBarItemLink* Link) const;
  void SetTarget(TdxBarItemLink* Link, TdxBarItemLink* Target);
  void ClearTargets() { FTargets.clear(); }

private:
  std::vector<std::pair<const TdxBarItemLink*, TdxBarItemLink*>> FTargets;
};

class TdxBarQuickCustItemControl : public TdxBarButtonControl {
  RTL_DECLARE_CLASS(TdxBarQuickCustItemControl, TdxBarButtonControl)
public:
  explicit TdxBarQuickCustItemControl(TdxBarItemLink* Link) : TdxBarButtonControl(Link) {}
  TdxBarItemLink* TargetLink() const;
  std::string GetCaption() const override;
  TBitmap* GetGlyph() const override;
  Integer GetImageIndex() const override;
  std::string GetHint() const override;
  TShortCut GetShortCut() const override;
  // Ticked: the target link is visible.
  bool DownState() const override;
  void ControlClick(bool ByMouse) override;
  bool ClosesMenusOnClick() const override { return false; }
  // In a menu the row has a check column before the button's own row.
  Integer GetWidth() const override;
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;
};

// An extra command of the "&Add or Remove Buttons" menu ("&Reset Toolbar", "&Customize..."),
// drawn with an empty check column.
class TdxBarQuickCustExtButton : public TdxBarButton {
  RTL_DECLARE_CLASS(TdxBarQuickCustExtButton, TdxBarButton)
public:
  explicit TdxBarQuickCustExtButton(TComponent* AOwner);
};

class TdxBarQuickCustExtButtonControl : public TdxBarButtonControl {
  RTL_DECLARE_CLASS(TdxBarQuickCustExtButtonControl, TdxBarButtonControl)
public:
  explicit TdxBarQuickCustExtButtonControl(TdxBarItemLink* Link) : TdxBarButtonControl(Link) {}
  bool DownState() const override { return false; }
  Integer GetWidth() const override;
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;
};

// The popup of a right click on a link while the bars are customized at run time: reset,
// delete, the link's name, its paint style and its group separator. One at a time.
class TdxBarCustomizingPopup : public TdxBarSubMenuControl {
  RTL_DECLARE_CLASS(TdxBarCustomizingPopup, TdxBarSubMenuControl)
public:
  TdxBarCustomizingPopup(TdxBarManager* Manager, TdxBarItemLink* Link);
  ~TdxBarCustomizingPopup() override;
  bool IsCustomizing() const override { return false; }
  // The open popup, null when none; the link it was opened for.
  static TdxBarCustomizingPopup* Current();
  static TdxBarItemLink* ClickedLink();

private:
  std::unique_ptr<TdxBarItemLinks> FOwnLinks;
};
// Builds the customizing popup for Link and opens it at the screen point.
void ShowCustomizingPopup(TdxBarManager* Manager, TdxBarItemLink* Link, const TPoint& ScreenPoint);

class TdxBarQuickControl;

// "&Add or Remove Buttons": its menu is built anew each time it opens.
class TdxBarQuickSubItem : public TdxBarSubItem {
  RTL_DECLARE_CLASS(TdxBarQuickSubItem, TdxBarSubItem)
public:
  explicit TdxBarQuickSubItem(TComponent* AOwner) : TdxBarSubItem(AOwner) {}
  void Popup() override;
  TdxBarQuickControl* QuickControl() const { return FQuickControl; }
  void SetQuickControl(TdxBarQuickControl* Value) { FQuickControl = Value; }

private:
  TdxBarQuickControl* FQuickControl = nullptr;
};

// The quick-customization window that drops down from a toolbar's mark: the links that
// did not fit on the toolbar, then "&Add or Remove Buttons". Only one is open at a time.
class TdxBarQuickControl : public TdxBarSubMenuControl {
  RTL_DECLARE_CLASS(TdxBarQuickControl, TdxBarSubMenuControl)
public:
  TdxBarQuickControl(TdxBarManager* Manager, TdxBarControl* OwnerToolbar);
  ~TdxBarQuickControl() override;
  TdxBarControl* OwnerToolbar() const { return FOwnerToolbar; }
  TdxBarQuickSubItem* AddRemoveItem() const { return FAddRemove; }
  TdxBarQuickCustItem* CheckItem() const { return FCheckItem; }
  // Places the window at the toolbar's mark (screen rectangle) and shows it.
  void Place(const TRect& MarkScreenRect);
  // Fills the "&Add or Remove Buttons" menu's links.
  void FillAddRemoveLinks(TdxBarItemLinks* Links);
  // The one open quick window, null when none.
  static TdxBarQuickControl* Current();

private:
  TdxBarControl* FOwnerToolbar;
  std::unique_ptr<TdxBarItemLinks> FOwnLinks;
  // Owned: freed with the window (the owner form only holds them as their component owner).
  TdxBarQuickCustItem* FCheckItem = nullptr;
  TdxBarQuickSubItem* FAddRemove = nullptr;
};

// =======================================================================================
// Customizing form (dxBarCustForm.h has the form and its dialogs)
// =======================================================================================

// Opens the customizing form for Manager (nothing when one is open already: there is at
// most one), disabling every bar manager's owner form while it is open; or closes it and
// enables those forms again.
void ShowCustomizingForm(TdxBarManager* Manager, bool Show);
// What the rest of the bar manager tells the open customizing form; each does nothing while
// no form is open.
void RefreshCustomizingStyle();
void RefreshCustomizingHelpButton();
void RemoveCustomizingBar(TdxBar* Bar);
void RefreshCustomizingBar(TdxBar* Bar);
void RefreshCustomizingCommands();
void SelectCustomizingItem(TdxBarItem* Item, bool Force);
// After an item left its manager: the commands list holds no row of it any more.
void CustomizingItemDestroyed();
void RefreshCustomizingOptions();
void RefreshCustomizingCategory(TdxBarItem* Item);
// A manager that goes closes its open customizing form first (the form then enables the
// windows it disabled).
void CustomizingManagerDestroyed(TdxBarManager* Manager);
// The owner form of Manager was shown or hidden: its open customizing form follows.
void CustomizingFormFollowOwner(TdxBarManager* Manager, bool Show);
