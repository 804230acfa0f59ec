// dxBarPopupMenu: a context or drop-down menu made of item links of a bar manager, shown
// in a menu window at a screen point (Popup runs until the menu has closed; a button's
// drop-down menu returns at once), and the popup-menu links that open such a menu for a
// control of the manager's form on a right click or the context-menu key.
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarPopupMenu.h"
#include "dx/bars/dxBarStrs.h"
#include "cx/foundation/cxClasses.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

// Links bar items into a menu window that belongs to one bar manager at a time, and lets controls
// of a form open such a menu. A right click or key request is stored and served later from a timer
// callback, which finds the control, asks its links from the control outwards, and runs the menu
// of the first link that accepts. Handlers run during a popup may destroy the menu object, so code
// that continues after the loop tests a shared alive flag first. Fonts follow the manager until
// the menu has one of its own.
RTL_BEGIN_CLASS(TdxBarPopupMenu)
  using T = TdxBarPopupMenu;
  b.Interface<IcxPopupMenu>();
  PUBLISH(BarManager);
  PUBLISH(BarSize).Default(0);
  PUBLISH(Font).Stored(&T::IsFontStored);
  PUBLISH(ItemLinks);
  PUBLISH(UseOwnFont);
  PUBLISH(UseRecentItems).Default(false);
  PUBLISH(BackgroundBitmap);
  PUBLISH(OnCloseUp);
  PUBLISH(OnPopup);
  PUBLISH(OnPaintBar);
RTL_END_CLASS

TdxBarPopupMenu::TdxBarPopupMenu(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FBackgroundBitmap(std::make_unique<TBitmap>()) {
  // Without a registered manager construction fails with an exception. Otherwise the owner's own
  // manager is taken, or the first in the list when the owner has none.
  TdxBarManagerList* list = dxBarManagerList();
  if (!list || list->Count() == 0) throw Exception(cxGetResourceString(&dxSBAR_NOBARMANAGERS));
  TdxBarManager* manager = list->ManagerOf(AOwner);
  if (!manager) manager = list->Items(0);
  FBarManager = manager;
  FBarManager->FreeNotification(this);
  FBarManager->AddPopupMenu(this);
  FFont->Assign(manager->Font());
  // Hooked up only after the manager's font was copied, because fontChanged would otherwise take
  // that copy for a user's change and set FUseOwnFont.
  FFont->SetOnChange(TNotifyEvent(this, &TdxBarPopupMenu::fontChanged));
  FItemLinks = std::make_unique<TdxBarItemLinks>(FBarManager, this);
  FItemLinks->SetUseRecentItems(false);
}

// A font changed from outside becomes the menu's own.
void TdxBarPopupMenu::fontChanged(TObject*) {
  // FFontGuard is set while the manager's font is being copied in, so only changes from elsewhere
  // switch the menu to its own font. The handle is rebuilt on each change as long as the own font
  // is in use.
  if (!FFontGuard) FUseOwnFont = true;
  if (FUseOwnFont) FOwnFontHandle = dxBarOwnFontOf(FFont.get());
}

void TdxBarPopupMenu::SetUseOwnFont(bool Value) {
  if (FUseOwnFont == Value) return;
  FUseOwnFont = Value;
  // The guard must be up before the Assign below: that fires fontChanged, which would turn
  // FUseOwnFont straight back on. The old guard value returns on every way out.
  ScopedRestore<bool> restore(FFontGuard);
  FFontGuard = true;
  if (Value) {
    FOwnFontHandle = dxBarOwnFontOf(FFont.get());
  } else {
    if (FBarManager) FFont->Assign(FBarManager->Font());
    FOwnFontHandle = GdiFont();
  }
}

// The flag is cleared first so that a Popup loop still on the stack, which holds its own reference
// to it, stops without touching this object. The window is closed before the links go, since
// MenuWindow finds it through them.
TdxBarPopupMenu::~TdxBarPopupMenu() {
  *FAlive = false;
  if (TdxBarSubMenuControl* menu = MenuWindow()) menu->CloseAndFree();
  FItemLinks.reset();
  if (FBarManager) {
    FBarManager->RemovePopupMenu(this);
    FBarManager->RemoveFreeNotification(this);
  }
}

// Null is ignored, so a menu loses its manager only through Notification. An open window is closed
// while the old manager is still in place; then registration, free notification and links all move
// to the new one together.
void TdxBarPopupMenu::SetBarManager(TdxBarManager* Value) {
  if (Value == FBarManager || !Value) return;
  if (TdxBarSubMenuControl* menu = MenuWindow()) menu->CloseAndFree();
  if (FBarManager) {
    FBarManager->RemovePopupMenu(this);
    FBarManager->RemoveFreeNotification(this);
  }
  FBarManager = Value;
  FBarManager->FreeNotification(this);
  FBarManager->AddPopupMenu(this);
  FItemLinks->SetBarManager(Value);
}

// An own font keeps its settings and only has its handle made again. Otherwise the manager's font
// is copied under the guard, so that the copy doesn't count as an own font.
void TdxBarPopupMenu::ManagerFontChanged() {
  if (FUseOwnFont) {
    FOwnFontHandle = dxBarOwnFontOf(FFont.get());
    return;
  }
  if (!FBarManager) return;
  ScopedRestore<bool> restore(FFontGuard);
  FFontGuard = true;
  FFont->Assign(FBarManager->Font());
}

void TdxBarPopupMenu::Loaded() {
  TComponent::Loaded();
  if (FItemLinks) FItemLinks->ApplyRecentData(true);
}

void TdxBarPopupMenu::SetUseRecentItems(bool Value) {
  FUseRecentItems = Value;
  FItemLinks->SetUseRecentItems(Value);
}

void TdxBarPopupMenu::DoPaintBar(TCanvas* Canvas, const TRect& R) {
  if (FOnPaintBar) FOnPaintBar(this, Canvas, R);
}

void TdxBarPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The manager is going away: the window closes, then the links are emptied and detached before
  // the pointer is dropped. From then on Popup returns at once.
  if (Operation != opRemove || AComponent != FBarManager) return;
  if (TdxBarSubMenuControl* menu = MenuWindow()) menu->CloseAndFree();
  FItemLinks->Clear();
  FItemLinks->SetBarManager(nullptr);
  FBarManager = nullptr;
}

// Null when the links are gone, have no bar control, or have one of another kind; Popup uses this
// to tell whether the menu is already open.
TdxBarSubMenuControl* TdxBarPopupMenu::MenuWindow() const {
  return FItemLinks ? dynamic_cast<TdxBarSubMenuControl*>(FItemLinks->BarControl()) : nullptr;
}

void TdxBarPopupMenu::MenuClosed() {
  // Clearing the flag before the event gives one OnCloseUp per popup, however often this is
  // called, and ends the loop in Popup.
  if (!FPoppedUp) return;
  FPoppedUp = false;
  if (FOnCloseUp) FOnCloseUp(this);
}

void TdxBarPopupMenu::Popup(Integer X, Integer Y) {
  if (MenuWindow() || !FBarManager) return;
  // Whatever holds the mouse lets it go first.
  if (TCustomForm* form = FBarManager->OwnerForm())
    if (form->HandleAllocated()) SendMessageA(form->Handle(), WM_CANCELMODE, 0, 0);
  if (HWND capture = GetCapture()) {
    SendMessageA(capture, CM_CANCELMODE, 0, 0);
    ReleaseCapture();
  }
  TdxBarSubMenuControl* menu = FItemLinks->CreateMenuWindow();
  if (!menu) return;
  menu->SetPopupMenu(this);
  menu->SetOwnerSize(FOwnerWidth, FOwnerHeight);
  menu->SetOwnerRect(FExclusionRect);
  menu->SetAnimate(FAnimate);
  // Set before OnPopup, so that a close made by the handler passes through MenuClosed and is
  // noticed by the test after it, which then leaves the menu unshown.
  FPoppedUp = true;
  if (FOnPopup) FOnPopup(this);
  if (!FPoppedUp || MenuWindow() != menu) return;
  menu->ShowAt(X, Y);
  if (FDropDownOwner) return;
  // The menu's own loop: commands for the form wait until it closed; the message that
  // comes after it closed goes back to the queue for the application's loop. A handler
  // may free the menu (with its form) meanwhile.
  std::shared_ptr<bool> alive = FAlive;
  MSG msg;
  while (*alive && FPoppedUp) {
    // Zero means WM_QUIT, which GetMessage has now taken from the queue. It is posted again with
    // its exit code so that the outer loop ends too.
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // GetMessage also delivers sent messages while it waits, so the menu may have closed or been
    // freed inside the call. The flag is tested before the member for that reason.
    if (!*alive || !FPoppedUp) {
      if (msg.hwnd) PostMessageA(msg.hwnd, msg.message, msg.wParam, msg.lParam);
      else PostThreadMessageA(GetCurrentThreadId(), msg.message, msg.wParam, msg.lParam);
      break;
    }
    if (msg.message == WM_COMMAND) continue;
    TranslateMessage(&msg);
    DispatchQueuedMessage(msg);
  }
}

void TdxBarPopupMenu::PopupEx(Integer X, Integer Y, const TRect& ExclusionRect, bool Animate, Integer Width,
                              Integer Height) {
  // The settings hold for one popup only: Popup hands them to the menu window, and the scope exit
  // puts the defaults back even if Popup returned early or threw. This copy of the flag keeps the
  // reset off a menu freed meanwhile.
  std::shared_ptr<bool> alive = FAlive;
  FOwnerWidth = Width;
  FOwnerHeight = Height;
  FAnimate = Animate;
  FExclusionRect = ExclusionRect;
  ScopeExit reset([this, alive] {
    if (!*alive) return;
    FOwnerWidth = FOwnerHeight = 0;
    FAnimate = true;
    FExclusionRect = Rect(0, 0, 0, 0);
  });
  Popup(X, Y);
}

// =======================================================================================
// Popup-menu links
// =======================================================================================

RTL_BEGIN_CLASS(TdxBarPopupMenuLink)
  using T = TdxBarPopupMenuLink;
  PUBLISH(Control);
  PUBLISH(PopupMenu);
  PUBLISH(ProcessChildren).Default(true);
  PUBLISH(OnAction);
RTL_END_CLASS

TdxBarPopupMenuLink::TdxBarPopupMenuLink(TCollection* Collection) : TCollectionItem(Collection) {}

TdxBarManager* TdxBarPopupMenuLink::manager() const {
  auto* links = dynamic_cast<TdxBarPopupMenuLinks*>(Collection());
  return links ? links->BarManager() : nullptr;
}

void TdxBarPopupMenuLink::SetControl(TWinControl* Value) {
  TdxBarManager* m = manager();
  // A control is accepted only if it sits on the form of this link's manager; any other, or a link
  // without a manager, leaves the link with no control.
  if (Value && (!m || GetParentForm(Value) != m->OwnerForm())) Value = nullptr;
  FControl = Value;
  // The manager is the one told when the control is freed; ComponentRemoved then clears the
  // pointer.
  if (Value && m) Value->FreeNotification(m);
}

void TdxBarPopupMenuLink::SetPopupMenu(TdxBarPopupMenu* Value) {
  FPopupMenu = Value;
  if (Value && manager()) Value->FreeNotification(manager());
}

// Control and menu are taken by name from the components of this link's manager's owner.
void TdxBarPopupMenuLink::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxBarPopupMenuLink*>(Source);
  if (!source) {
    TCollectionItem::Assign(Source);
    return;
  }
  TdxBarManager* m = manager();
  TComponent* owner = m ? m->Owner() : nullptr;
  auto find = [owner](TComponent* Named) -> TComponent* {
    return owner && Named ? owner->FindComponent(Named->Name()) : nullptr;
  };
  // A name not found, or one that belongs to a component of another type, gives null and so clears
  // that side of the link.
  SetControl(dynamic_cast<TWinControl*>(find(source->FControl)));
  SetPopupMenu(dynamic_cast<TdxBarPopupMenu*>(find(source->FPopupMenu)));
  FProcessChildren = source->FProcessChildren;
}

// OnAction may refuse the shortcut through its last argument; the point is passed as -1, -1 and
// byMouse as false. The menu is tested again afterwards because the handler may have changed it.
// The shortcut runs without the menu being shown.
bool TdxBarPopupMenuLink::ExecuteShortCut(TShortCut ShortCut) {
  bool allow = FPopupMenu != nullptr;
  Integer x = -1, y = -1;
  if (FOnAction) FOnAction(this, x, y, false, allow);
  return allow && FPopupMenu && FPopupMenu->ItemLinks()->ExecuteShortCut(ShortCut);
}

// P is in screen coordinates, with x = -1 for a request from the keyboard. True means the request
// is settled; false lets the search go on to the next link.
bool TdxBarPopupMenuLink::ShowFor(HWND Window, TPoint P) {
  MSG pending;
  // Takes out a WM_CONTEXTMENU already queued for the window, which would otherwise ask for a
  // second menu after this one.
  PeekMessageA(&pending, Window, WM_CONTEXTMENU, WM_CONTEXTMENU, PM_REMOVE);
  bool byMouse = P.x != -1;
  POINT p{P.x, P.y};
  TPoint context = Point(-1, -1);
  if (byMouse) {
    ::ScreenToClient(Window, &p);
    // OnContextPopup gets the point relative to the control: with the client area's corner at
    // screen 100, 200, a click at 130, 260 arrives as 30, 60. A keyboard request arrives as -1,
    // -1.
    POINT c{P.x, P.y};
    if (FControl->HandleAllocated()) ::ScreenToClient(FControl->Handle(), &c);
    context = Point(c.x, c.y);
  } else if (!GetCaretPos(&p) || GetFocus() != Window) {
    // A keyboard request opens at the caret if Window has the focus, and otherwise at the corner
    // of its client area.
    p = POINT{0, 0};
  }
  bool handled = false;
  if (const TContextPopupEvent& popup = FControl->OnContextPopup()) popup(FControl, context, handled);
  if (handled) return true;
  bool allow = FPopupMenu != nullptr;
  // OnAction sees and may move the point in the control's coordinates.
  if (FControl->HandleAllocated() && Window != FControl->Handle()) MapWindowPoints(Window, FControl->Handle(), &p, 1);
  Integer x = p.x, y = p.y;
  if (FOnAction) FOnAction(this, x, y, byMouse, allow);
  p = POINT{x, y};
  if (FControl->HandleAllocated() && Window != FControl->Handle()) MapWindowPoints(FControl->Handle(), Window, &p, 1);
  // With no menu, a handler that left allow true has dealt with the request itself, so the search
  // stops there.
  if (!allow || !FPopupMenu) return allow;
  if (IsWindowEnabled(Window)) ::SetFocus(Window);
  ::ClientToScreen(Window, &p);
  // Popup may return only after the menu has closed, and handlers may have freed this link by
  // then, so no member is used after it.
  FPopupMenu->Popup(p.x, p.y);
  return true;
}

RTL_IMPLEMENT_CLASS(TdxBarPopupMenuLinks)

TdxBarPopupMenuLinks::TdxBarPopupMenuLinks(TdxBarManager* Manager)
    : TOwnedCollection(Manager, TdxBarPopupMenuLink::StaticClass()), FManager(Manager) {}

// Links of the control itself are tried first, whatever their ProcessChildren. Then come the
// parents, nearest first, and only links that accept children: for an edit on a panel, the edit's
// links, the panel's, then the form's. An attempt that returns false passes the turn on.
template <class Try> bool TdxBarPopupMenuLinks::search(TWinControl* Control, Try&& Attempt) {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Control() == Control && Attempt(Items(i))) return true;
  for (TWinControl* parent = Control ? Control->Parent() : nullptr; parent; parent = parent->Parent())
    for (Integer i = 0; i < Count(); ++i)
      if (Items(i)->Control() == parent && Items(i)->ProcessChildren() && Attempt(Items(i))) return true;
  return false;
}

bool TdxBarPopupMenuLinks::ExecuteShortCut(TWinControl* Control, TShortCut ShortCut) {
  return search(Control, [ShortCut](TdxBarPopupMenuLink* Link) { return Link->ExecuteShortCut(ShortCut); });
}

// Only asks whether some link could respond, without calling OnAction. ShowPopup may therefore
// still be refused after a true answer here.
bool TdxBarPopupMenuLinks::Answers(TWinControl* Control) {
  return search(Control, [](TdxBarPopupMenuLink* Link) { return Link->PopupMenu() || Link->OnAction(); });
}

bool TdxBarPopupMenuLinks::ShowPopup(TWinControl* Control, HWND Window, TPoint P) {
  if (FManager->IsDesigning()) return false;
  return search(Control, [Window, P](TdxBarPopupMenuLink* Link) { return Link->ShowFor(Window, P); });
}

void TdxBarPopupMenuLinks::ComponentRemoved(TComponent* AComponent) {
  for (Integer i = 0; i < Count(); ++i) Items(i)->ComponentRemoved(AComponent);
}

void TdxBarPopupMenuLink::ComponentRemoved(TComponent* AComponent) {
  if (FControl == AComponent) FControl = nullptr;
  if (FPopupMenu == AComponent) FPopupMenu = nullptr;
}

// Made on first use, so callers never get null.
TdxBarPopupMenuLinks* TdxBarManager::PopupMenuLinks() const {
  if (!FPopupMenuLinks)
    FPopupMenuLinks = std::make_unique<TdxBarPopupMenuLinks>(const_cast<TdxBarManager*>(this));
  return FPopupMenuLinks.get();
}

void TdxBarManager::SetPopupMenuLinks(TdxBarPopupMenuLinks* Value) { PopupMenuLinks()->Assign(Value); }

namespace {

// The nearest class-library control of Window and the links of its form's manager.
TWinControl* controlOf(HWND Window, TdxBarPopupMenuLinks*& Links) {
  Links = nullptr;
  TWinControl* control = nullptr;
  // Climbs from windows unknown to the class library, such as the inner native child of a control,
  // to the first one it knows. Links stays null whenever the result is null.
  for (HWND w = Window; w && !control; w = GetParent(w)) control = FindControl(w);
  if (!control) return nullptr;
  TdxBarManagerList* list = dxBarManagerList();
  TCustomForm* form = GetParentForm(control);
  TdxBarManager* manager = list && form ? list->ManagerOf(form) : nullptr;
  if (!manager) return nullptr;
  Links = manager->PopupMenuLinks();
  return control;
}

// The request waiting to be served from the message loop: the hook that saw the click or
// the key must not run the menu's own loop inside itself.
struct PopupRequest {
  HWND window = nullptr;
  TPoint point{-1, -1};
  UINT_PTR timer = 0;
};
// There is a single slot: a newer request replaces the one still waiting. A timer of 0 means none
// is waiting.
PopupRequest pendingRequest;

void CALLBACK servePopupRequest(HWND, UINT, UINT_PTR Id, DWORD) {
  // Stopped before anything else, because the menu's loop dispatches timer messages and would run
  // this callback again.
  KillTimer(nullptr, Id);
  PopupRequest request = pendingRequest;
  // Emptied before serving, so that a request made while the menu is open gets the slot to itself.
  pendingRequest = PopupRequest();
  // The window may have been destroyed since the request was stored; for the same reason the
  // control and its links are looked up afresh below.
  if (!request.window || !IsWindow(request.window)) return;
  try {
    TdxBarPopupMenuLinks* links = nullptr;
    TWinControl* control = controlOf(request.window, links);
    if (control && links && links->ShowPopup(control, request.window, request.point)) return;
    // Refused: the window gets the request as if no bar menu had been linked.
    LPARAM where = request.point.x == -1 ? static_cast<LPARAM>(-1)
                                         : MAKELPARAM(static_cast<short>(request.point.x), static_cast<short>(request.point.y));
    // The point travels packed, x in the low word and y in the high one: 300, 200 becomes 200 *
    // 65536 + 300 = 13107500. A keyboard request is sent as -1.
    SendMessageA(request.window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(request.window), where);
  } catch (...) {
    // An exception must not unwind through the system code that called this callback.
    handleCallbackException();
  }
}

}  // namespace

// True means the request was taken and will be served later; on false nothing was queued and the
// caller goes on as usual.
bool dxBarRequestPopupMenu(HWND Window, TPoint P) {
  TdxBarPopupMenuLinks* links = nullptr;
  TWinControl* control = controlOf(Window, links);
  if (!control || !links || !control->Enabled() || !links->Answers(control)) return false;
  if (pendingRequest.timer) KillTimer(nullptr, pendingRequest.timer);
  pendingRequest.window = Window;
  pendingRequest.point = P;
  // With no window and no id the system picks a new timer id, and the callback runs when this
  // thread's message loop dispatches the timer message. A result of 0 is a failure and is reported
  // as false.
  pendingRequest.timer = SetTimer(nullptr, 0, 0, servePopupRequest);
  return pendingRequest.timer != 0;
}

// The search starts at the focused window. With no focus controlOf finds no control, and the
// result is false.
bool dxBarExecutePopupMenuLinkShortCut(TShortCut ShortCut) {
  TdxBarPopupMenuLinks* links = nullptr;
  TWinControl* control = controlOf(GetFocus(), links);
  return control && links && links->Count() > 0 && links->ExecuteShortCut(control, ShortCut);
}
