#pragma once
// The popup menu component, its links to other controls and the routing of context-menu
// requests and shortcuts to them.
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
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarTypes.h"

// A context or drop-down menu made of item links of a bar manager. Popup opens it at a
// screen point and returns once it has closed, the chosen item having been clicked. Through
// the popup-menu interface it serves as the PopupMenu of the component set's controls.
class TdxBarPopupMenu : public TComponent, public IcxPopupMenu {
  RTL_DECLARE_CLASS(TdxBarPopupMenu, TComponent)
public:
  explicit TdxBarPopupMenu(TComponent* AOwner);
  ~TdxBarPopupMenu() override;
  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override {
    return TComponent::QueryInterface(riid, obj);
  }
  ULONG STDMETHODCALLTYPE _AddRef() override { return TComponent::_AddRef(); }
  ULONG STDMETHODCALLTYPE _Release() override { return TComponent::_Release(); }

  TdxBarManager* BarManager() const { return barManager_; }
  void SetBarManager(TdxBarManager* Value);
  // The menu's own font: a copy of the manager's; changing it sets UseOwnFont, and with
  // UseOwnFont the menu draws with it instead of the manager's.
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* Value) { font_->Assign(Value); }
  bool UseOwnFont() const { return useOwnFont_; }
  void SetUseOwnFont(bool Value);
  bool IsFontStored() const { return useOwnFont_; }
  // The font handle the menu draws with while UseOwnFont, else null.
  HFONT OwnFontHandle() const { return useOwnFont_ ? ownFontHandle_.Handle() : nullptr; }
  // Tiled under the menu's rows instead of the manager's sub-menu background.
  TBitmap* BackgroundBitmap() const { return backgroundBitmap_.get(); }
  void SetBackgroundBitmap(TBitmap* Value) { backgroundBitmap_->Assign(Value); }
  TdxBarItemLinks* ItemLinks() const { return itemLinks_.get(); }
  void SetItemLinks(TdxBarItemLinks* Value) { itemLinks_->Assign(Value); }
  const TNotifyEvent& OnPopup() const { return onPopup_; }
  void SetOnPopup(const TNotifyEvent& Value) { onPopup_ = Value; }
  const TNotifyEvent& OnCloseUp() const { return onCloseUp_; }
  void SetOnCloseUp(const TNotifyEvent& Value) { onCloseUp_ = Value; }

  // The band along the menu's left edge, painted by OnPaintBar; negative widths become 0.
  Integer BarSize() const { return barSize_; }
  void SetBarSize(Integer Value) { barSize_ = Value < 0 ? 0 : Value; }
  const TdxBarPaintSubMenuBarEvent& OnPaintBar() const { return onPaintBar_; }
  void SetOnPaintBar(const TdxBarPaintSubMenuBarEvent& Value) { onPaintBar_ = Value; }
  virtual void DoPaintBar(TCanvas* Canvas, const TRect& R);
  bool UseRecentItems() const { return useRecentItems_; }
  void SetUseRecentItems(bool Value);

  // Opens the menu at (X, Y) and runs a modal loop until it closes; nothing when it is
  // already open. A drop-down menu of a button returns at once.
  void Popup(Integer X, Integer Y) override;
  // Popup avoiding ExclusionRect (screen coordinates; empty for none), animated or not,
  // aligned with an owner item Width wide (opening beside it) or Height high (below it).
  void PopupEx(Integer X, Integer Y, const TRect& ExclusionRect, bool Animate, Integer Width, Integer Height);
  // Drop-down mode: shown by a button's arrow, without a modal loop.
  void SetDropDownOwner(TCustomdxBarControl* OwnerBar) { dropDownOwner_ = OwnerBar; }
  // The menu window while the menu is open, else null.
  TdxBarSubMenuControl* MenuWindow() const;
  bool PoppedUp() const { return poppedUp_; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend class TdxBarSubMenuControl;
  void menuClosed();
  // Cleared when the menu is freed, so that a modal loop whose handlers freed it ends
  // without touching it again.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TdxBarManager* barManager_ = nullptr;
  std::unique_ptr<TdxBarItemLinks> itemLinks_;
  std::unique_ptr<TFont> font_;
  GdiFont ownFontHandle_;
  bool useOwnFont_ = false, fontGuard_ = false;
  std::unique_ptr<TBitmap> backgroundBitmap_;
  void fontChanged(TObject* Sender);
  bool poppedUp_ = false;
  TNotifyEvent onPopup_, onCloseUp_;
  Integer barSize_ = 0;
  bool useRecentItems_ = false;
  TdxBarPaintSubMenuBarEvent onPaintBar_;
  TCustomdxBarControl* dropDownOwner_ = nullptr;
  TRect exclusionRect_{0, 0, 0, 0};
  bool animate_ = true;
  Integer ownerWidth_ = 0, ownerHeight_ = 0;
};

using TdxBarPopupMenuLinkActionEvent =
    TEvent<void(TObject* Sender, Integer& X, Integer& Y, bool ClickedByMouse, bool& AllowPopup)>;

// Binds a windowed control of the manager's form (and, with ProcessChildren, its children)
// to a bar popup menu: a right click or the context-menu key over it opens the menu, and
// the menu's shortcuts work while the control has the focus.
class TdxBarPopupMenuLink : public TCollectionItem {
  RTL_DECLARE_CLASS(TdxBarPopupMenuLink, TCollectionItem)
public:
  explicit TdxBarPopupMenuLink(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  TWinControl* Control() const { return control_; }
  // A control of another form than the manager's is refused (the link keeps none).
  void SetControl(TWinControl* Value);
  TdxBarPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TdxBarPopupMenu* Value);
  bool ProcessChildren() const { return processChildren_; }
  void SetProcessChildren(bool Value) { processChildren_ = Value; }
  const TdxBarPopupMenuLinkActionEvent& OnAction() const { return onAction_; }
  void SetOnAction(const TdxBarPopupMenuLinkActionEvent& Value) { onAction_ = Value; }
  bool ExecuteShortCut(TShortCut ShortCut);
  // Shows the menu for Window at the screen point, or for the keyboard at (-1, -1); whether
  // the request was taken (the menu shown or the control's own handling done).
  bool ShowFor(HWND Window, TPoint P);
  // AComponent goes away: the link no longer names it as its control or its menu.
  void ComponentRemoved(TComponent* AComponent);

private:
  TdxBarManager* manager() const;
  TWinControl* control_ = nullptr;
  TdxBarPopupMenu* popupMenu_ = nullptr;
  bool processChildren_ = true;
  TdxBarPopupMenuLinkActionEvent onAction_;
};

class TdxBarPopupMenuLinks : public TOwnedCollection {
  RTL_DECLARE_CLASS(TdxBarPopupMenuLinks, TOwnedCollection)
public:
  explicit TdxBarPopupMenuLinks(TdxBarManager* Manager);
  TdxBarPopupMenuLink* Add() { return static_cast<TdxBarPopupMenuLink*>(TCollection::Add()); }
  TdxBarPopupMenuLink* Items(Integer Index) const { return static_cast<TdxBarPopupMenuLink*>(TCollection::Items(Index)); }
  TdxBarManager* BarManager() const { return manager_; }
  // The links of Control itself first, in order; then those with ProcessChildren of each
  // of its parents, going up. The first that takes the request ends the search.
  bool ExecuteShortCut(TWinControl* Control, TShortCut ShortCut);
  bool ShowPopup(TWinControl* Control, HWND Window, TPoint P);
  // Whether a link with a menu (or an OnAction) answers for Control.
  bool Answers(TWinControl* Control);
  // A control or popup menu going away leaves every link.
  void ComponentRemoved(TComponent* AComponent);

private:
  template <class Try> bool search(TWinControl* Control, Try&& Attempt);
  TdxBarManager* manager_;
};

// A right click on Window at the screen point P, or the context-menu key for it (P is
// (-1, -1)): when a popup-menu link answers for Window's nearest class-library control (the
// links of the manager of that control's form), the request is taken (true) and served
// from the message loop, where the link shows its menu; a link that refuses it hands the
// window its WM_CONTEXTMENU after all.
bool dxBarRequestPopupMenu(HWND Window, TPoint P);
bool dxBarExecutePopupMenuLinkShortCut(TShortCut ShortCut);
