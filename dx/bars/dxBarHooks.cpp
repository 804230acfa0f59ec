// dxBarHooks: the GUI thread's keyboard, mouse and call-window hooks that give the bar
// managers the keys and clicks delivered to other windows: Alt and F10 open the main
// menu, item shortcuts and menu accelerators work wherever the focus is, keys go to the
// open bar window, a press outside the open menus closes them, the owner forms' messages
// reach their managers (the forms are not subclassed), a window of an owner form taking the
// keyboard brings its floating bars back above it, and an MDI frame's manager hears of its
// children's activation. While managers live, the display's stacking is watched, so that a
// form the display raises by itself does not cover its floating bars.
//
// The messages sent to the class library's windows (the owner forms among them) are heard
// through the library's window message observer, which costs nothing to the other messages.
// The call-window hook, which under Wine costs a few server round trips on every message
// sent in the thread, serves only the windows of other origin (a message box, a system
// dialog) and is set only while one of them can matter: while a window of the thread that
// is not the library's may be activated, while bar menus are open and while a manager's
// form is an MDI frame.
#include <algorithm>

#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarHints.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarPopupMenu.h"
#include "dx/bars/dxBarWindowItems.h"
#include "platform/gui/DisplayStacking.h"
#include "platform/rtl/Scoped.h"

namespace {

struct HookState {
  HHOOK keyboard = nullptr;
  HHOOK mouse = nullptr;
  HHOOK callWndProc = nullptr;
  std::vector<TdxBarManager*> managers;
  // An Alt key went down with no other key in between.
  bool pendingAlt = false;
  // A key-down sent to the open bar window whose key-up must not reach the application.
  bool forwardedKey = false;
  WPARAM forwardedVirtualKey = 0;
  bool inMouseHook = false;
  bool inCallWndProc = false;
  // The call-window hook procedure is running (the hook is not taken away under it).
  int callWndProcDepth = 0;
  // A window of the thread that is not the library's may be activated next: one is being
  // activated from a library window, or the application is being activated.
  bool foreignMayActivate = false;
  TdxBarHintWindow* hintWindow = nullptr;
  std::unique_ptr<DisplayStackingWatch> display;
};

HookState& state() {
  static HookState s;
  return s;
}

// Bit 1 Shift, bit 2 Alt, bit 4 Ctrl: the state the thread has seen. The keyboard hook
// runs for a key before the thread's key state takes that key, but after every key before
// it, so the shift keys held for it are there.
Integer shiftState() {
  Integer result = 0;
  if (GetKeyState(VK_SHIFT) < 0) result |= 1;
  if (GetKeyState(VK_MENU) < 0) result |= 2;
  if (GetKeyState(VK_CONTROL) < 0) result |= 4;
  return result;
}

// Some key other than Alt is held. The hook runs before the thread's key state takes the
// release of Alt itself, so Alt's own keys do not count.
bool isAnyKeyDown() {
  BYTE keys[256];
  if (!GetKeyboardState(keys)) return false;
  for (int k = 0; k < 256; ++k) {
    if (k == VK_MENU || k == VK_LMENU || k == VK_RMENU) continue;
    if (keys[k] & 0x80) return true;
  }
  return false;
}

bool isLiveManager(const TdxBarManager* Manager) {
  const auto& list = state().managers;
  return Manager && std::find(list.begin(), list.end(), Manager) != list.end();
}

TdxBarManager* managerOfForm(TCustomForm* Form) {
  TdxBarManagerList* list = dxBarManagerList();
  if (!Form || !list) return nullptr;
  TdxBarManager* manager = list->ManagerOf(Form);
  return isLiveManager(manager) ? manager : nullptr;
}

// Whether Window is one of the open bar windows (or a direct child of one), or the open
// drop-down window of a combo selected in the innermost one (or a window inside it).
bool isInActiveChain(HWND Window) {
  for (TCustomdxBarControl* c = dxBarActiveBarControl(); c; c = c->ParentBarControl()) {
    if (!TCustomdxBarControl::IsBarControlAlive(c) || !c->HandleAllocated()) break;
    if (c->Handle() == Window || GetParent(Window) == c->Handle()) return true;
  }
  TCustomdxBarControl* active = dxBarActiveBarControl();
  auto* combo = active ? dynamic_cast<TCustomdxBarComboControl*>(active->SelectedControl()) : nullptr;
  HWND dropDown = combo && combo->DroppedDown() ? combo->Combo()->GetDropDownWindow() : nullptr;
  return dropDown && IsWindowVisible(dropDown) && (Window == dropDown || IsChild(dropDown, Window));
}

// The selected view of the bar window Window is, when the point lies on it.
bool isOverItemControl(HWND Window, const POINT& ScreenPoint) {
  for (TCustomdxBarControl* c = dxBarActiveBarControl(); c; c = c->ParentBarControl()) {
    if (!TCustomdxBarControl::IsBarControlAlive(c) || !c->HandleAllocated()) break;
    if (c->Handle() != Window) continue;
    POINT p = ScreenPoint;
    ScreenToClient(Window, &p);
    return c->SelectedControl() && c->ControlAt(Point(p.x, p.y)) == c->SelectedControl();
  }
  return false;
}

// Alt+letter: the link found in the key manager's bars, then in the menu manager's. A
// unique mnemonic runs its view as from the keyboard; a shared one selects it.
bool processAccelerator(TdxBarManager* Manager, Word Key, Integer Shift) {
  TdxBar* main = Manager->MainMenuBar();
  std::vector<TdxBar*> bars;
  if (main) bars.push_back(main);
  for (Integer i = 0; i < Manager->Bars()->Count(); ++i) {
    TdxBar* bar = Manager->Bars()->Items(i);
    if (bar != main && bar->Visible()) bars.push_back(bar);
  }
  for (TdxBar* bar : bars) {
    TdxBarItemLinks* links = bar->ItemLinks();
    TdxBarItemLink* link = links->FindLinkByAccelerator(Key, Shift, nullptr);
    if (!link || !link->Item() || !link->Item()->Enabled()) continue;
    TdxBarControl* window = bar->Control();
    TdxBarItemControl* control = link->Control();
    if (!window || !control) return true;
    bool unique = links->FindLinkByAccelerator(Key, Shift, link) == link;
    if (unique && dynamic_cast<TdxBarSubItemControl*>(control)) {
      window->SetMenusOpen(true);
      window->EnterMenuMode(control);
    } else if (unique) {
      control->Execute(false);
    } else {
      window->EnterMenuMode(control);
    }
    return true;
  }
  return false;
}

bool processAccelerators(TdxBarManager* KeyManager, TdxBarManager* MenuManager, Word Key) {
  Integer shift = shiftState();
  TShortCut shortCut = static_cast<TShortCut>((Key & 0xFF) + ((shift & 1) ? 0x2000 : 0) + ((shift & 4) ? 0x4000 : 0) +
                                              ((shift & 2) ? 0x8000 : 0));
  if (dxBarExecutePopupMenuLinkShortCut(shortCut)) return true;
  if (KeyManager->ExecuteShortCut(shortCut)) return true;
  if (MenuManager != KeyManager && isLiveManager(MenuManager) && MenuManager->ExecuteShortCut(shortCut)) return true;
  if (!(shift & 2)) return false;
  if (!isLiveManager(KeyManager)) return true;
  if (processAccelerator(KeyManager, Key, shift & ~2)) return true;
  return MenuManager != KeyManager && isLiveManager(MenuManager) && processAccelerator(MenuManager, Key, shift & ~2);
}

// The navigation and function keys: no character comes from them, so no mnemonic answers
// one, and F10 aside, only an item's shortcut gives one a meaning to the bars.
bool isCharacterlessKey(WPARAM Key) { return (Key >= VK_PRIOR && Key <= VK_HELP) || (Key >= VK_F1 && Key <= VK_F24); }

// Whether the press of Key may mean something to a manager: some item's shortcut uses the
// key (with any shift keys), or matching shortcuts does work of its own whatever the key (an
// item bound to an action is brought up to date first; a popup menu link's OnAction hears
// every key of its control). Memory only: nothing is asked of the system.
bool pressMayConcernBars(WPARAM Key) {
  if (!isCharacterlessKey(Key) || Key == VK_F10) return true;
  TdxBarManagerList* list = dxBarManagerList();
  for (Integer i = 0; list && i < list->Count(); ++i) {
    TdxBarManager* manager = list->Items(i);
    for (TdxBarItem* item : manager->ItemList())
      if (item->ActionLink() || (item->ShortCut() & 0xFF) == Key) return true;
    TdxBarPopupMenuLinks* links = manager->PopupMenuLinks();
    for (Integer k = 0; k < links->Count(); ++k)
      if (links->Items(k)->OnAction()) return true;
  }
  return false;
}

// Whether the key, released or pressed, is one the bars have nothing to do with, known
// without asking the system for the capture, the focus, the active window or the shift
// keys. A pending Alt always takes the long way: the next key ends it.
bool isKeyOfNoConcern(WPARAM Key, bool Up) {
  if (state().pendingAlt) return false;
  if (Up) return Key != VK_MENU && Key != VK_F10 && Key != VK_APPS;
  return !pressMayConcernBars(Key);
}

// Removes the WM_CONTEXTMENU the context-menu key left waiting for Window (its point is
// (-1, -1)); a request with a point came from elsewhere and stays.
void dropKeyContextMenu(HWND Window) {
  MSG pending;
  if (!Window || !PeekMessageA(&pending, Window, WM_CONTEXTMENU, WM_CONTEXTMENU, PM_NOREMOVE | PM_NOYIELD)) return;
  if (pending.lParam != static_cast<LPARAM>(-1) && pending.lParam != MAKELPARAM(-1, -1)) return;
  PeekMessageA(&pending, Window, WM_CONTEXTMENU, WM_CONTEXTMENU, PM_REMOVE | PM_NOYIELD);
}

// Whether the key is swallowed.
bool handleKey(WPARAM Key, LPARAM Flags) {
  HookState& s = state();
  // A held caption button has the keyboard to itself until it is let go.
  if (TdxBarControl::CaptionButtonHeld()) return true;
  bool up = (Flags & 0x80000000) != 0;
  if (s.forwardedKey && Key == s.forwardedVirtualKey && up) {
    s.forwardedKey = false;
    return true;
  }
  TCustomdxBarControl* active = dxBarActiveBarControl();
  if (active && !active->BarManager()->Detaching()) {
    if (active->IsCustomizing()) {
      if (Key == VK_ESCAPE && active->HandleAllocated() && GetCapture() == active->Handle()) ReleaseCapture();
      return true;
    }
    if (!active->HandleAllocated()) return true;
    // The keys of an in-place window being edited are its own.
    auto* editing = dynamic_cast<TdxBarWinControl*>(active->SelectedControl());
    if (editing && editing->Focused() && editing->WindowHandle() && GetFocus() == editing->WindowHandle())
      return false;
    if (!up) {
      s.forwardedKey = true;
      s.forwardedVirtualKey = Key;
      SendMessageA(active->Handle(), WM_KEYDOWN, Key, Flags);
    } else {
      SendMessageA(active->Handle(), WM_KEYUP, Key, Flags);
    }
    // A key whose window closed the chain keeps its key-up away from the application: the
    // key went down just now, so its release is still to come.
    if (dxBarActiveBarControl()) s.forwardedKey = false;
    return true;
  }
  if (isKeyOfNoConcern(Key, up)) return false;
  if (GetCapture()) return false;
  // The context-menu key, and Shift+F10, open the focused control's bar popup menu.
  if ((Key == VK_APPS && up) || (Key == VK_F10 && !up && shiftState() == 1)) {
    HWND focus = GetFocus();
    if (dxBarRequestPopupMenu(focus, Point(-1, -1))) {
      // The system posts its WM_CONTEXTMENU for the key's release before the hook hears of
      // it: the bar menu answers the key, so the window does not get a menu of its own too.
      if (Key == VK_APPS) dropKeyContextMenu(focus);
      return true;
    }
  }
  // The form whose keys these are: the active window, when it is an enabled form of ours;
  // an MDI frame's keys are those of its active child.
  auto* form = dynamic_cast<TCustomForm*>(FindControl(GetActiveWindow()));
  if (!form || !form->Enabled() || form->ComponentState().Contains(csDesigning)) return false;
  if (form->FormStyle() == fsMDIForm)
    if (TForm* child = form->ActiveMDIChild()) form = child;
  // A form placed inside another form lends its keys to that form's manager.
  TdxBarManager* keyManager = managerOfForm(form);
  if (!keyManager && form->HandleAllocated())
    keyManager = managerOfForm(dynamic_cast<TCustomForm*>(FindControl(GetParent(form->Handle()))));
  TdxBarManager* menuManager = keyManager;
  if (form->FormStyle() == fsMDIChild && Application) {
    menuManager = managerOfForm(Application->MainForm());
  } else if (!keyManager && (form->FormStyle() == fsNormal || form->FormStyle() == fsStayOnTop) && Application) {
    TCustomForm* mainForm = Application->MainForm();
    TdxBarManager* mainManager = mainForm && mainForm != form ? managerOfForm(mainForm) : nullptr;
    if (mainManager && mainManager->AllowCallFromAnotherForm() && mainForm->HandleAllocated() &&
        IsWindowEnabled(mainForm->Handle()))
      menuManager = mainManager;
  }
  if (!keyManager) keyManager = menuManager;
  if (!menuManager || menuManager->IsCustomizing()) return false;
  if (!up) {
    if (Key == VK_MENU) {
      s.pendingAlt = true;
      return false;
    }
    s.pendingAlt = false;
    return processAccelerators(keyManager, menuManager, static_cast<Word>(Key));
  }
  TdxBar* main = menuManager->MainMenuBar();
  bool alt = Key == VK_MENU && s.pendingAlt && !isAnyKeyDown();
  bool f10 = menuManager->UseF10ForMenu() && Key == VK_F10 && shiftState() == 0;
  s.pendingAlt = false;
  if (main && main->Control() && main->Control()->HandleAllocated() && (alt || f10)) {
    main->Control()->EnterMenuMode(nullptr);
    return true;
  }
  return false;
}

// Runs Handle with exceptions handed to the application, as a hook must.
template <typename F>
void guardedHookCall(F Handle) {
  try {
    Handle();
  } catch (Exception&) {
    if (Application) Application->HandleException(nullptr);
  } catch (...) {
    handleCallbackException();
  }
}

LRESULT CALLBACK dxBarKeyboardHook(int Code, WPARAM Key, LPARAM Flags) {
  HookState& s = state();
  bool swallow = false;
  if (Code >= 0 && Key != VK_PROCESSKEY) guardedHookCall([&] { swallow = handleKey(Key, Flags); });
  LRESULT next = CallNextHookEx(s.keyboard, Code, Key, Flags);
  return swallow ? 1 : next;
}

bool isButtonPress(WPARAM Message) {
  switch (Message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: case WM_NCRBUTTONDBLCLK: case WM_NCMBUTTONDBLCLK:
      return true;
  }
  return false;
}

// The manager customized at run time (its customizing form is open), null when none.
TdxBarManager* customizingManager() {
  for (TdxBarManager* manager : state().managers)
    if (manager->Customizing()) return manager;
  return nullptr;
}

bool isClassLibraryForm(HWND Window) { return Window && dynamic_cast<TCustomForm*>(FindControl(Window)); }

// While bars are customized every other form waits disabled, and a disabled window's
// children take no mouse input: a message the system gives to a disabled form (hit code
// HTERROR) over a bar of the customized manager goes to that bar instead.
struct Redirection {
  TdxBarControl* bar = nullptr;
  UINT message = 0;
};

Redirection customizingRedirection(WPARAM Message, const MOUSEHOOKSTRUCT* Info) {
  Redirection result;
  HWND customizingForm = dxBarCustomizingFormWindow();
  TdxBarManager* customized = customizingManager();
  if (!customizingForm || !customized) return result;
  HWND target = Info->hwnd;
  UINT message = static_cast<UINT>(Message), hit = Info->wHitTestCode;
  // A customized MDI child lies inside its frame: what the frame is given over the child
  // is the child's.
  TCustomForm* owner = customized->OwnerForm();
  if (owner && owner->FormStyle() == fsMDIChild && owner->HandleAllocated() &&
      !owner->ComponentState().Contains(csDesigning)) {
    HWND child = owner->WindowHandle(), client = GetParent(child);
    if (client && target == GetParent(client)) {
      POINT p = Info->pt;
      ScreenToClient(client, &p);
      if (ChildWindowFromPointEx(client, p, CWP_SKIPINVISIBLE) == child) {
        target = child;
        if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) message -= WM_MOUSEMOVE - WM_NCMOUSEMOVE;
        hit = HTERROR;
      }
    }
  }
  if (hit != HTERROR || !isClassLibraryForm(target) || GetActiveWindow() != customizingForm) return result;
  TdxBarManager* manager = managerOfForm(static_cast<TCustomForm*>(FindControl(target)));
  if (!manager || !manager->Customizing()) manager = customized;
  for (Integer i = 0; i < manager->Bars()->Count(); ++i) {
    TdxBarControl* window = manager->Bars()->Items(i)->Control();
    if (!window || !window->HandleAllocated() || !IsWindowVisible(window->Handle())) continue;
    RECT r;
    GetWindowRect(window->Handle(), &r);
    if (!PtInRect(&r, Info->pt)) continue;
    LRESULT code = SendMessageA(window->Handle(), WM_NCHITTEST, 0, MAKELPARAM(Info->pt.x, Info->pt.y));
    SendMessageA(window->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(window->Handle()),
                 MAKELPARAM(static_cast<WORD>(code), static_cast<WORD>(message)));
    result.bar = window;
    result.message = message;
    break;
  }
  return result;
}

// The redirected message reaches the bar as a client message at its point, with the
// button and shift states the keyboard and mouse have now.
void sendRedirected(const Redirection& R, const POINT& ScreenPoint) {
  UINT message = R.message;
  if (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) message += WM_MOUSEMOVE - WM_NCMOUSEMOVE;
  if (message != WM_MOUSEMOVE)
    if (HWND customizingForm = dxBarCustomizingFormWindow())
      SetForegroundWindow(customizingForm);
  bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  WPARAM keys = 0;
  if (GetAsyncKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  if (GetAsyncKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetAsyncKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
  if (GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) < 0) keys |= MK_LBUTTON;
  if (GetAsyncKeyState(swapped ? VK_LBUTTON : VK_RBUTTON) < 0) keys |= MK_RBUTTON;
  POINT p = ScreenPoint;
  ScreenToClient(R.bar->Handle(), &p);
  SendMessageA(R.bar->Handle(), message, keys, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

bool closeMenus(WPARAM Message, const MOUSEHOOKSTRUCT* Info);

// The left-button press closeMenus is closing the chain for (dxBarClosingPress).
const POINT* closingPress = nullptr;

// Whether the mouse message is swallowed.
bool handleMouse(WPARAM Message, const MOUSEHOOKSTRUCT* Info) {
  Redirection redirection = customizingRedirection(Message, Info);
  bool swallow = closeMenus(Message, Info);
  if (!redirection.bar || !TCustomdxBarControl::IsBarControlAlive(redirection.bar)) return swallow;
  sendRedirected(redirection, Info->pt);
  return true;
}

// A menu of the chain from Head up is still unfolding.
bool chainAnimating(TCustomdxBarControl* Head) {
  for (TCustomdxBarControl* window = Head; window; window = window->ParentBarControl())
    if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(window); menu && menu->IsAnimating()) return true;
  return false;
}

// Whether the mouse message is swallowed: a press outside the open bar windows closes them.
bool closeMenus(WPARAM Message, const MOUSEHOOKSTRUCT* Info) {
  // A right click on a control with a popup-menu link opens the bar popup menu.
  if (!dxBarActiveBarControl() && (Message == WM_RBUTTONUP || Message == WM_NCRBUTTONUP)) {
    if (dxBarRequestPopupMenu(Info->hwnd, Point(Info->pt.x, Info->pt.y))) return true;
  }
  if (!dxBarActiveBarControl() || dxBarActiveBarControl()->BarManager()->Detaching()) return false;
  HWND target = Info->hwnd;
  bool otherRelease = Message == WM_RBUTTONUP || Message == WM_NCRBUTTONUP || Message == WM_MBUTTONUP ||
                      Message == WM_NCMBUTTONUP;
  bool counts = !otherRelease || isOverItemControl(target, Info->pt) || isInActiveChain(target);
  if (!counts) return true;
  // A link or bar being dragged keeps the chain open.
  if (dxBarActiveBarControl()->BarManager()->Dragging()) return false;
  bool leftRelease = Message == WM_LBUTTONUP || Message == WM_NCLBUTTONUP;
  ScopedRestore<const POINT*> pressGuard(closingPress);
  if (Message == WM_LBUTTONDOWN || Message == WM_LBUTTONDBLCLK || Message == WM_NCLBUTTONDOWN ||
      Message == WM_NCLBUTTONDBLCLK)
    closingPress = &Info->pt;
  while (TCustomdxBarControl* head = dxBarActiveBarControl()) {
    if (leftRelease) {
      bool canClose = !head->BarManager()->IsCustomizing() && (!head->IsMenu() || head->ParentBarControl()) &&
                      !chainAnimating(head);
      if (!canClose || isOverItemControl(target, Info->pt) || isInActiveChain(target)) break;
    } else if (isButtonPress(Message)) {
      if (isInActiveChain(target)) break;
    } else {
      break;
    }
    dxBarCloseInnermost(head);
    if (dxBarActiveBarControl() == head) break;
  }
  return target && IsWindow(target) && !IsWindowVisible(target);
}

LRESULT CALLBACK dxBarMouseHook(int Code, WPARAM Message, LPARAM Info) {
  HookState& s = state();
  bool swallow = false;
  if (Code >= 0 && !s.inMouseHook) {
    s.inMouseHook = true;
    guardedHookCall([&] { swallow = handleMouse(Message, reinterpret_cast<const MOUSEHOOKSTRUCT*>(Info)); });
    s.inMouseHook = false;
  }
  LRESULT next = CallNextHookEx(s.mouse, Code, Message, Info);
  return swallow ? 1 : next;
}

// The manager whose owner form's window is exactly Window, else null.
TdxBarManager* managerOfWindow(HWND Window) {
  TdxBarManagerList* list = dxBarManagerList();
  if (!list || !Window) return nullptr;
  for (Integer i = 0; i < list->Count(); ++i) {
    TdxBarManager* manager = list->Items(i);
    TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
    if (form && form->HandleAllocated() && form->WindowHandle() == Window && isLiveManager(manager)) return manager;
  }
  return nullptr;
}

// The owner forms' messages reach their managers (the forms are not subclassed), and the
// application losing activation closes the open bar windows.
void beforeMessage(const CWPSTRUCT& Message) {
  HWND target = Message.hwnd;
  // Help asked while menus are open is the help of the form the menus belong to.
  if (Message.message == WM_HELP)
    if (TCustomdxBarControl* active = dxBarActiveBarControl())
      if (TCustomForm* form = active->BarManager()->OwnerForm(); form && form->HandleAllocated())
        if (target != form->WindowHandle() && !IsChild(form->WindowHandle(), target)) target = form->WindowHandle();
  if (TdxBarManager* manager = managerOfWindow(target)) {
    manager->OwnerFormMessage(Message.message, Message.wParam, Message.lParam);
  } else if (Message.message == WM_ACTIVATE && !dynamic_cast<TdxBarSubMenuControl*>(FindControl(target))) {
    HWND parent = GetParent(target);
    if (parent && IsWindowVisible(parent) && isClassLibraryForm(parent))
      if (TdxBarManager* manager = managerOfWindow(parent))
        manager->OwnerFormMessage(Message.message, Message.wParam, Message.lParam);
  }
  // A window of a form is about to take the keyboard from another window.
  if (Message.message == WM_KILLFOCUS && Message.wParam)
    if (TdxBarManager* manager = managerOfWindow(GetAncestor(reinterpret_cast<HWND>(Message.wParam), GA_ROOT)))
      manager->PrepareFloatingBarsRaise();
  // The form, or a window inside it, takes the keyboard: the display has raised the form.
  if (Message.message == WM_SETFOCUS)
    if (TdxBarManager* manager = managerOfWindow(GetAncestor(Message.hwnd, GA_ROOT)))
      manager->KeepFloatingBarsAboveForm();
  if (Message.message == WM_ACTIVATEAPP && !Message.wParam)
    while (TCustomdxBarControl* head = dxBarActiveBarControl()) {
      dxBarCloseInnermost(head);
      if (dxBarActiveBarControl() == head) break;
    }
}

// An MDI child's activation, restoring, maximizing or going away reaches the manager of
// the form that holds its MDI client.
void afterMessage(const CWPSTRUCT& Message) {
  if (Message.message != WM_DESTROY && Message.message != WM_CHILDACTIVATE && Message.message != WM_MDIACTIVATE)
    return;
  HWND client = GetParent(Message.hwnd);
  char name[256] = {};
  if (!client || !GetClassNameA(client, name, sizeof(name)) || lstrcmpiA(name, "MDICLIENT") != 0) return;
  if (TdxBarManager* manager = managerOfWindow(GetParent(client))) manager->MDIChildActivated();
}

// Whether the call-window hook has something to do: a message to a window of other origin
// may then reach a manager.
bool callWndProcNeeded() {
  HookState& s = state();
  if (s.managers.empty()) return false;
  if (s.foreignMayActivate || dxBarActiveBarControl()) return true;
  for (TdxBarManager* manager : s.managers)
    if (TCustomForm* form = manager->OwnerForm(); form && form->FormStyle() == fsMDIForm) return true;
  return false;
}

LRESULT CALLBACK dxBarCallWndProcHook(int Code, WPARAM Flag, LPARAM Message);

// Sets or takes away the call-window hook as callWndProcNeeded says; never under the hook
// procedure itself.
void updateCallWndProcHook() {
  HookState& s = state();
  if (s.callWndProcDepth > 0) return;
  bool needed = callWndProcNeeded();
  if (needed && !s.callWndProc) {
    s.callWndProc = SetWindowsHookExA(WH_CALLWNDPROC, dxBarCallWndProcHook, nullptr, GetCurrentThreadId());
  } else if (!needed && s.callWndProc) {
    UnhookWindowsHookEx(s.callWndProc);
    s.callWndProc = nullptr;
  }
}

// The library window Window is activated or deactivated, or the application activated.
void followActivation(HWND Window, const TMessage& Message) {
  HookState& s = state();
  if (Message.Msg == WM_ACTIVATE) {
    if (LOWORD(Message.WParam) != WA_INACTIVE) {
      s.foreignMayActivate = false;
    } else {
      HWND other = reinterpret_cast<HWND>(Message.LParam);
      s.foreignMayActivate = other && other != Window && !FindControl(other) &&
                             GetWindowThreadProcessId(other, nullptr) == GetCurrentThreadId();
    }
  } else if (Message.Msg == WM_ACTIVATEAPP && Message.WParam) {
    s.foreignMayActivate = true;
  }
}

// The messages sent to the library's windows, heard before their controls handle them, as
// the call-window hook hears the others.
class LibraryWindowWatch : public TWindowMessageObserver {
public:
  void WindowMessage(HWND Window, const TMessage& Message, bool Posted) override {
    HookState& s = state();
    if (!Posted && !s.inCallWndProc) {
      CWPSTRUCT message{};
      message.hwnd = Window;
      message.message = Message.Msg;
      message.wParam = Message.WParam;
      message.lParam = Message.LParam;
      {
        ScopedRestore<bool> guard(s.inCallWndProc);
        s.inCallWndProc = true;
        guardedHookCall([&] { beforeMessage(message); });
      }
      guardedHookCall([&] { afterMessage(message); });
    }
    if (Message.Msg == WM_ACTIVATE || Message.Msg == WM_ACTIVATEAPP) followActivation(Window, Message);
    updateCallWndProcHook();
  }
  // What the system did while the queue was read sent no message: the driver may have put a
  // form above its bars in the system's order as it handled the display's notice that part of
  // the form must be drawn again (every part of it, under a compositing window manager).
  void ApplicationIdle() override {
    std::vector<TdxBarManager*> managers = state().managers;
    for (TdxBarManager* manager : managers)
      if (isLiveManager(manager)) manager->KeepFloatingBarsOverFormInSystemOrder();
  }
};

// Every manager hears of the display's new stacking (a manager may go meanwhile).
void displayRestacked() {
  HookState& s = state();
  std::vector<TdxBarManager*> managers = s.managers;
  for (TdxBarManager* manager : managers)
    if (s.display && isLiveManager(manager)) manager->DisplayRestacked(*s.display);
}

LibraryWindowWatch& libraryWindowWatch() {
  static LibraryWindowWatch watch;
  return watch;
}

LRESULT CALLBACK dxBarCallWndProcHook(int Code, WPARAM Flag, LPARAM Message) {
  HookState& s = state();
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(Message);
  ScopedRestore<int> depthGuard(s.callWndProcDepth);
  ++s.callWndProcDepth;
  // The library's windows are heard through libraryWindowWatch.
  bool handle = Code >= 0 && !s.inCallWndProc && !FindControl(message->hwnd);
  if (handle) {
    ScopedRestore<bool> guard(s.inCallWndProc);
    s.inCallWndProc = true;
    guardedHookCall([&] { beforeMessage(*message); });
  }
  LRESULT next = CallNextHookEx(s.callWndProc, Code, Flag, Message);
  if (handle) guardedHookCall([&] { afterMessage(*message); });
  return next;
}

}  // namespace

DisplayStackingWatch* dxBarDisplayWatch() { return state().display.get(); }

TdxBarHintWindow* dxBarHintWindow() { return state().hintWindow; }

const POINT* dxBarClosingPress() { return closingPress; }

// A sub-item's menu closes through its view, a popup menu by itself.
void dxBarCloseInnermost(TCustomdxBarControl* Head) {
  if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(Head)) menu->CloseAndFree();
  else Head->HideAll();
}

void dxBarMoveToNextBar(TCustomdxBarControl* From, bool Forward) {
  TCustomdxBarControl* root = From;
  while (root->ParentBarControl()) root = root->ParentBarControl();
  auto* toolbar = dynamic_cast<TdxBarControl*>(root);
  if (!toolbar) return;
  TdxBars* bars = toolbar->BarManager()->Bars();
  Integer count = bars->Count(), start = toolbar->Bar()->Index();
  for (Integer step = 1; step < count; ++step) {
    TdxBar* bar = bars->Items(((start + (Forward ? step : -step)) % count + count) % count);
    TdxBarControl* window = bar->Control();
    TdxBarItemLink* link = window && window->HandleAllocated() ? bar->ItemLinks()->FirstSelectable() : nullptr;
    if (!link || !link->Control()) continue;
    // The open menus of the root close with it.
    toolbar->HideAll();
    if (TCustomdxBarControl::IsBarControlAlive(window) && link->Control()) window->EnterMenuMode(link->Control());
    return;
  }
}

// The hook's own handling, called directly: the next hook is not involved. A lone Alt
// released in the window counts as pressed, which the hook itself did not see while the
// window was being edited.
bool dxBarHandleInPlaceKey(WPARAM Key, LPARAM Flags, bool AltPressed) {
  if (AltPressed) state().pendingAlt = true;
  return handleKey(Key, Flags);
}

void TdxBarManager::InstallHooks() {
  HookState& s = state();
  if (!isLiveManager(this)) s.managers.push_back(this);
  if (!IsDesigning() && !s.hintWindow) s.hintWindow = new TdxBarHintWindow(nullptr);
  if (!IsDesigning() && !s.display) s.display = std::make_unique<DisplayStackingWatch>(displayRestacked);
  DWORD thread = GetCurrentThreadId();
  if (!s.keyboard) {
    HWND active = GetActiveWindow();
    s.foreignMayActivate = active && !FindControl(active);
    AddWindowMessageObserver(&libraryWindowWatch());
  }
  if (!s.keyboard) s.keyboard = SetWindowsHookExA(WH_KEYBOARD, dxBarKeyboardHook, nullptr, thread);
  if (!s.mouse) s.mouse = SetWindowsHookExA(WH_MOUSE, dxBarMouseHook, nullptr, thread);
  updateCallWndProcHook();
}

namespace dxBarHooks {

void Release(TdxBarManager* Manager) {
  HookState& s = state();
  auto it = std::find(s.managers.begin(), s.managers.end(), Manager);
  if (it == s.managers.end()) return;
  s.managers.erase(it);
  dxBarHintsRelease(Manager);
  if (!s.managers.empty()) return;
  delete s.hintWindow;
  s.hintWindow = nullptr;
  s.display.reset();
  RemoveWindowMessageObserver(&libraryWindowWatch());
  if (s.callWndProc) UnhookWindowsHookEx(s.callWndProc);
  if (s.mouse) UnhookWindowsHookEx(s.mouse);
  if (s.keyboard) UnhookWindowsHookEx(s.keyboard);
  s.callWndProc = s.mouse = s.keyboard = nullptr;
  s.pendingAlt = s.forwardedKey = s.foreignMayActivate = false;
}

bool Installed() { return state().keyboard != nullptr; }

bool CallWndProcInstalled() { return state().callWndProc != nullptr; }

}  // namespace dxBarHooks
