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

  TdxBarManager* BarManager() const { return FBarManager; }
  void SetBarManager(TdxBarManager* Value);
  // The menu's own font: a copy of the manager's; changing it sets UseOwnFont, and with
  // UseOwnFont the menu draws with it instead of the manager's.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool UseOwnFont() const { return FUseOwnFont; }
  void SetUseOwnFont(bool Value);
  // The manager's font changed: without UseOwnFont Font becomes a copy of it, with
  // UseOwnFont the own handle is made again.
  void ManagerFontChanged();
  bool IsFontStored() const { return FUseOwnFont; }
  // The font handle the menu draws with while UseOwnFont, else null.
  HFONT OwnFontHandle() const { return FUseOwnFont ? FOwnFontHandle.Handle() : nullptr; }
  // Tiled under the menu's rows instead of the manager's sub-menu background.
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* Value) { FBackgroundBitmap->Assign(Value); }
  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  void SetItemLinks(TdxBarItemLinks* Value) { FItemLinks->Assign(Value); }
  const TNotifyEvent& OnPopup() const { return FOnPopup; }
  void SetOnPopup(const TNotifyEvent& Value) { FOnPopup = Value; }
  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNotifyEvent& Value) { FOnCloseUp = Value; }

  // The band along the menu's left edge, painted by OnPaintBar; negative widths become 0.
  Integer BarSize() const { return FBarSize; }
  void SetBarSize(Integer Value) { FBarSize = Value < 0 ? 0 : Value; }
  const TdxBarPaintSubMenuBarEvent& OnPaintBar() const { return FOnPaintBar; }
  void SetOnPaintBar(const TdxBarPaintSubMenuBarEvent& Value) { FOnPaintBar = Value; }
  virtual void DoPaintBar(TCanvas* Canvas, const TRect& R);
  bool UseRecentItems() const { return FUseRecentItems; }
  void SetUseRecentItems(bool Value);

  // Opens the menu at (X, Y) and runs a modal loop until it closes; nothing when it is
  // already open. A drop-down menu of a button returns at once.
  void Popup(Integer X, Integer Y) override;
  // Popup avoiding ExclusionRect (screen coordinates; empty for none), animated or not,
  // aligned with an owner item Width wide (opening beside it) or Height high (below it).
  void PopupEx(Integer X, Integer Y, const TRect& ExclusionRect, bool Animate, Integer Width, Integer Height);
  // Drop-down mode: shown by a button's arrow, without a modal loop.
  void SetDropDownOwner(TCustomdxBarControl* OwnerBar) { FDropDownOwner = OwnerBar; }
  // The menu window while the menu is open, else null.
  TdxBarSubMenuControl* MenuWindow() const;
  bool PoppedUp() const { return FPoppedUp; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The links read from the stored form take their recorded visibility and recent data.
  void Loaded() override;

public:
  // For the menu window: the menu has closed (OnCloseUp runs once).
  void MenuClosed();

private:
  // Cleared when the menu is freed, so that a modal loop whose handlers freed it ends
  // without touching it again.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  TdxBarManager* FBarManager = nullptr;
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
  std::unique_ptr<TFont> FFont;
  GdiFont FOwnFontHandle;
  bool FUseOwnFont = false, FFontGuard = false;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  void fontChanged(TObject* Sender);
  bool FPoppedUp = false;
  TNotifyEvent FOnPopup, FOnCloseUp;
  Integer FBarSize = 0;
  bool FUseRecentItems = false;
  TdxBarPaintSubMenuBarEvent FOnPaintBar;
  TCustomdxBarControl* FDropDownOwner = nullptr;
  TRect FExclusionRect{0, 0, 0, 0};
  bool FAnimate = true;
  Integer FOwnerWidth = 0, FOwnerHeight = 0;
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
  TWinControl* Control() const { return FControl; }
  // A control of another form than the manager's is refused (the link keeps none).
  void SetControl(TWinControl* Value);
  TdxBarPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TdxBarPopupMenu* Value);
  bool ProcessChildren() const { return FProcessChildren; }
  void SetProcessChildren(bool Value) { FProcessChildren = Value; }
  const TdxBarPopupMenuLinkActionEvent& OnAction() const { return FOnAction; }
  void SetOnAction(const TdxBarPopupMenuLinkActionEvent& Value) { FOnAction = Value; }
  bool ExecuteShortCut(TShortCut ShortCut);
  // Shows the menu for Window at the screen point, or for the keyboard at (-1, -1); whether
  // the request was taken (the menu shown or the control's own handling done).
  bool ShowFor(HWND Window, TPoint P);
  // AComponent goes away: the link no longer names it as its control or its menu.
  void ComponentRemoved(TComponent* AComponent);

private:
  TdxBarManager* manager() const;
  TWinControl* FControl = nullptr;
  TdxBarPopupMenu* FPopupMenu = nullptr;
  bool FProcessChildren = true;
  TdxBarPopupMenuLinkActionEvent FOnAction;
};

class TdxBarPopupMenuLinks : public TOwnedCollection {
  RTL_DECLARE_CLASS(TdxBarPopupMenuLinks, TOwnedCollection)
public:
  explicit TdxBarPopupMenuLinks(TdxBarManager* Manager);
  TdxBarPopupMenuLink* Add() { return static_cast<TdxBarPopupMenuLink*>(TCollection::Add()); }
  TdxBarPopupMenuLink* Items(Integer Index) const { return static_cast<TdxBarPopupMenuLink*>(TCollection::Items(Index)); }
  TdxBarManager* BarManager() const { return FManager; }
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
  TdxBarManager* FManager;
};

// A right click on Window at the screen point P, or the context-menu key for it (P is
// (-1, -1)): when a popup-menu link answers for Window's nearest class-library control (the
// links of the manager of that control's form), the request is taken (true) and served
// from the message loop, where the link shows its menu; a link that refuses it hands the
// window its WM_CONTEXTMENU after all.
bool dxBarRequestPopupMenu(HWND Window, TPoint P);
bool dxBarExecutePopupMenuLinkShortCut(TShortCut ShortCut);
