// Controls: TWinControl, the control with a window of its own: making and destroying the
// window, children and their layout, borders, painting, focus, tab order and keyboard.
#include "platform/gui/Controls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/gui/ControlsInternal.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Scoped.h"
#include "platform/gui/GraphicsSystemColors.h"

using namespace controls_internal;

// =======================================================================================
// TWinControl
// =======================================================================================

namespace {

// The control whose CreateWindowEx is running (for notifications its window sends to the
// parent before the window has its identifier, such as WM_MEASUREITEM).
thread_local TWinControl* windowBeingCreated = nullptr;

// Hands a notification a parent received to the child control it concerns, as CN_x.
bool doControlMsg(HWND child, TMessage& Message) {
  // False means no control was found for the window and Message is untouched, so the caller goes
  // on with its inherited handling. True means the child has run and its answer already stands in
  // Result.
  TWinControl* control = FindControl(child);
  if (!control) return false;
  // Only the number changes: WM_COMMAND arrives as CN_BASE + WM_COMMAND with the same WParam and
  // LParam, so the child can read it through the same typed record as the parent.
  Message.Result = control->Perform(Message.Msg + CN_BASE, Message.WParam, Message.LParam);
  return true;
}

// Registers (or re-registers, when another procedure owns the name) the window class a
// control's windows are made with.
void registerControlClass(TCreateParams& Params) {
  // A class already registered with controlWindowProc is reused as it stands, so the style, cursor
  // and brush in Params have no effect on it. A class of that name with another procedure is
  // dropped and registered again. Windows refuses to unregister a class that still has windows;
  // the registration below then fails too and raises.
  WNDCLASSA existing{};
  bool registered = GetClassInfoA(Params.WindowClass.hInstance, Params.WinClassName.c_str(), &existing) != FALSE;
  if (registered && existing.lpfnWndProc == controlWindowProc) return;
  if (registered) UnregisterClassA(Params.WinClassName.c_str(), Params.WindowClass.hInstance);
  WNDCLASSA wc = Params.WindowClass;
  // The procedure replaced here is not lost: CreateWnd has already copied it from Params into
  // defWndProc_. Params itself keeps the old value, because the change is made in a copy.
  wc.lpfnWndProc = controlWindowProc;
  wc.lpszClassName = Params.WinClassName.c_str();
  SetLastError(ERROR_SUCCESS);
  if (!RegisterClassA(&wc)) RaiseOSError("RegisterClassA (" + Params.WinClassName + ")", GetLastError());
}

}  // namespace

// The table that dispatches a message number to its handler. Mouse buttons, WM_NCHITTEST and
// WM_CANCELMODE are missing because WndProc deals with them before dispatch. WM_ numbers come from
// the system, CN_ numbers are messages handed to the control they concern, and CM_ numbers travel
// between controls. A handler that calls INHERITED_MESSAGE goes on to the nearest ancestor's
// handler, or to DefaultHandler when there is none.
RTL_BEGIN_CLASS(TWinControl)
b.Message(WM_PAINT, &TWinControl::WMPaint);
b.Message(WM_ERASEBKGND, &TWinControl::WMEraseBkgnd);
b.Message(WM_PRINTCLIENT, &TWinControl::WMPrintClient);
b.Message(WM_COMMAND, &TWinControl::WMCommand);
b.Message(WM_NOTIFY, &TWinControl::WMNotify);
b.Message(WM_DRAWITEM, &TWinControl::WMDrawItem);
b.Message(WM_MEASUREITEM, &TWinControl::WMMeasureItem);
b.Message(WM_COMPAREITEM, &TWinControl::WMCompareItem);
b.Message(WM_DELETEITEM, &TWinControl::WMDeleteItem);
b.Message(WM_HSCROLL, &TWinControl::WMHScroll);
b.Message(WM_VSCROLL, &TWinControl::WMVScroll);
b.Message(WM_CHARTOITEM, &TWinControl::WMCharToItem);
b.Message(WM_VKEYTOITEM, &TWinControl::WMVKeyToItem);
b.Message(WM_SIZE, &TWinControl::WMSize);
b.Message(WM_MOVE, &TWinControl::WMMove);
b.Message(WM_WINDOWPOSCHANGED, &TWinControl::WMWindowPosChanged);
b.Message(WM_WINDOWPOSCHANGING, &TWinControl::WMWindowPosChanging);
b.Message(WM_SETCURSOR, &TWinControl::WMSetCursor);
b.Message(WM_SETFOCUS, &TWinControl::WMSetFocus);
b.Message(WM_KILLFOCUS, &TWinControl::WMKillFocus);
b.Message(WM_KEYDOWN, &TWinControl::WMKeyDown);
b.Message(WM_SYSKEYDOWN, &TWinControl::WMSysKeyDown);
b.Message(WM_KEYUP, &TWinControl::WMKeyUp);
b.Message(WM_SYSKEYUP, &TWinControl::WMSysKeyUp);
b.Message(WM_CHAR, &TWinControl::WMChar);
b.Message(WM_CONTEXTMENU, &TWinControl::WMContextMenu);
b.Message(WM_NCCALCSIZE, &TWinControl::WMNCCalcSize);
b.Message(WM_NCPAINT, &TWinControl::WMNCPaint);
b.Message(WM_NCDESTROY, &TWinControl::WMNCDestroy);
b.Message(WM_DESTROY, &TWinControl::WMDestroy);
b.Message(WM_MOUSELEAVE, &TWinControl::WMMouseLeave);
b.Message(CN_KEYDOWN, &TWinControl::CNKeyDown);
b.Message(CN_KEYUP, &TWinControl::CNKeyUp);
b.Message(CN_CHAR, &TWinControl::CNChar);
b.Message(CN_SYSKEYDOWN, &TWinControl::CNSysKeyDown);
b.Message(CN_SYSCHAR, &TWinControl::CNSysChar);
b.Message(CM_SHOWINGCHANGED, &TWinControl::CMShowingChanged);
b.Message(CM_VISIBLECHANGED, &TWinControl::CMVisibleChanged);
b.Message(CM_ENABLEDCHANGED, &TWinControl::CMEnabledChanged);
b.Message(CM_COLORCHANGED, &TWinControl::CMColorChanged);
b.Message(CM_FONTCHANGED, &TWinControl::CMFontChanged);
b.Message(CM_SHOWHINTCHANGED, &TWinControl::CMShowHintChanged);
b.Message(CM_CTL3DCHANGED, &TWinControl::CMCtl3DChanged);
b.Message(CM_PARENTCTL3DCHANGED, &TWinControl::CMParentCtl3DChanged);
b.Message(CM_ENTER, &TWinControl::CMEnter);
b.Message(CM_EXIT, &TWinControl::CMExit);
b.Message(CM_DIALOGKEY, &TWinControl::CMDialogKey);
b.Message(CM_DIALOGCHAR, &TWinControl::CMDialogChar);
b.Message(CM_CHILDKEY, &TWinControl::CMChildKey);
b.Message(CM_FOCUSCHANGED, &TWinControl::CMFocusChanged);
b.Message(CM_INVALIDATE, &TWinControl::CMInvalidate);
b.Message(CM_RECREATEWND, &TWinControl::CMRecreateWnd);
b.Message(CM_SYSCOLORCHANGE, &TWinControl::CMSysColorChange);
b.Message(CM_SYSFONTCHANGED, &TWinControl::CMSysFontChanged);
b.Message(CM_WININICHANGE, &TWinControl::CMWinIniChange);
b.Message(CM_FONTCHANGE, &TWinControl::CMFontChange);
b.Message(CM_TIMECHANGE, &TWinControl::CMTimeChange);
b.Message(CM_DRAG, &TWinControl::CMDrag);
b.Message(CM_TABSTOPCHANGED, &TWinControl::CMTabStopChanged);
b.Message(CM_BIDIMODECHANGED, &TWinControl::CMBiDiModeChanged);
b.Message(CM_BORDERCHANGED, &TWinControl::CMBorderChanged);
b.Message(CM_CURSORCHANGED, &TWinControl::CMCursorChanged);
b.Message(WM_SYSCOLORCHANGE, &TWinControl::WMSysColorChange);
b.Message(WM_SETTINGCHANGE, &TWinControl::WMWinIniChange);
b.Message(WM_FONTCHANGE, &TWinControl::WMFontChange);
b.Message(WM_TIMECHANGE, &TWinControl::WMTimeChange);
RTL_END_CLASS

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  brush_ = std::make_unique<TBrush>();
  brush_->SetColor(color_);
  // DefaultHandler passes on whatever nobody handled to this procedure, so it must never be null.
  // CreateWnd and SetWindowHandle replace it with the procedure of the real window class.
  defWndProc_ = DefWindowProcA;
}

// Focus and window are given up here and not in the destructor, because virtual calls and message
// handlers still reach the derived class at this point. In ~TWinControl they would resolve to
// TWinControl's own versions.
void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  if (parent_) RemoveFocus(true);
  if (handle_) {
    // Teardown cannot report a failure; the window goes with its process at worst.
    try {
      DestroyWindowHandle();
    } catch (...) {
    }
  }
}

TWinControl::~TWinControl() {
  // Focus and the window went in BeforeDestruction. Leave the parent while this is
  // still a windowed control to it.
  if (parent_) {
    try {
      SetParent(nullptr);
    } catch (...) {
    }
  }
  // Children still inside go with their container, topmost first.
  while (ControlCount() > 0) {
    TControl* child = Controls(ControlCount() - 1);
    // The child is unlinked before it is freed, so it finds no parent_ and does not call back into
    // a container that is half destroyed. Unlinking also shortens the list, which is what ends the
    // loop.
    remove(child);
    child->Free();
  }
}

// ---------------------------------------------------------------------------------------
// The window.

void TWinControl::attachHandle(HWND Window) {
  // For a window made by this class, whose window class already names controlWindowProc.
  // SetWindowHandle is the way in for a window made elsewhere, as it also swaps the procedure.
  handle_ = Window;
  windowControls()[Window] = this;
}

// Forgets only what was tied to the window; the entry in windowControls is the caller's to erase,
// as DestroyWindowHandle does. With showing_ back to false, UpdateShowing sees a change once a new
// window exists, and with trackingMouse_ cleared the new window asks for its own leave message.
void TWinControl::detachHandle() {
  handle_ = nullptr;
  showing_ = false;
  subclassed_ = false;
  trackingMouse_ = false;
}

// Reading the handle can create the window, and those of the parents above it. Code that only
// wants to know whether a window exists looks at handle_ instead.
HWND TWinControl::Handle() {
  HandleNeeded();
  return handle_;
}

void TWinControl::HandleNeeded() {
  if (handle_) return;
  // The parent's window must exist before a child window can name it. Making it may already make
  // this one through the parent's own processing, which is why CreateHandle tests handle_ once
  // more.
  if (parent_) parent_->HandleNeeded();
  CreateHandle();
}

void TWinControl::SetWindowHandle(HWND Value) {
  if (Value == handle_) return;
  handle_ = Value;
  if (!Value) return;
  windowControls()[Value] = this;
  // The old procedure is saved before the new one goes in, since a message may arrive as soon as
  // it is in place and DefaultHandler will want it. A window that already runs controlWindowProc
  // is left alone; saving that as the default would make default handling call itself.
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(Value, GWLP_WNDPROC));
  if (proc != controlWindowProc) {
    // A window made elsewhere: its procedure becomes the default one behind the control.
    defWndProc_ = proc;
    SetWindowLongPtrA(Value, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlWindowProc));
    subclassed_ = true;
  }
}

// Fills in the defaults for a window of this control. A descendant calls this first and then
// alters Params, because the reset on the first line wipes whatever was set before. CreateWnd
// reads the result once, so a later change of these properties needs its own message, a style
// change or RecreateWnd.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams();
  Params.Caption = text_;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (UseRightToLeftAlignment()) Params.ExStyle |= WS_EX_RIGHT;
  if (UseRightToLeftReading()) Params.ExStyle |= WS_EX_RTLREADING;
  if (UseRightToLeftScrollBar()) Params.ExStyle |= WS_EX_LEFTSCROLLBAR;
  if (controlStyle_.Contains(csAcceptsControls)) {
    // Clipping children keeps the container from painting over their windows, and
    // WS_EX_CONTROLPARENT lets the system's dialog navigation step into the container.
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  // While designing, a control with Enabled off still gets an enabled window, because a disabled
  // window receives no mouse input and could not be selected.
  if (!ComponentState().Contains(csDesigning) && !Enabled()) Params.Style |= WS_DISABLED;
  if (tabStop_) Params.Style |= WS_TABSTOP;
  Params.X = left_;
  Params.Y = top_;
  Params.Width = width_;
  Params.Height = height_;
  // GetParentHandle makes the parent's window if there is none yet. Without a parent control the
  // foreign parentWindow_ is used, and that may be null; CreateWnd deals with that case.
  Params.WndParent = parent_ ? parent_->GetParentHandle() : parentWindow_;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = DefWindowProcA;
  Params.WindowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  Params.WindowClass.hbrBackground = nullptr;
  Params.WindowClass.hInstance = moduleInstance();
  // Each control class gets a window class named after it, so registerControlClass registers it
  // once and later controls of the same class share it.
  Params.WinClassName = ClassName();
}

// Starts from an existing window class, such as a system control's, instead of the plain one. Its
// procedure lands in Params, from where CreateWnd takes it as defWndProc_, so the system control's
// behaviour runs as the default behind this control's handlers. A null name leaves Params as they
// are.
void TWinControl::CreateSubClass(TCreateParams& Params, const char* ControlClassName) {
  if (!ControlClassName) return;
  constexpr UINT offStyles = CS_OWNDC | CS_CLASSDC | CS_PARENTDC | CS_GLOBALCLASS;
  constexpr UINT onStyles = CS_VREDRAW | CS_HREDRAW;
  HINSTANCE saveInstance = Params.WindowClass.hInstance;
  // The program's own classes are tried before the system's, so a class registered under this
  // instance wins over a system class of the same name.
  if (!GetClassInfoA(saveInstance, ControlClassName, &Params.WindowClass) &&
      !GetClassInfoA(nullptr, ControlClassName, &Params.WindowClass))
    throw EOutOfResources(Format("Cannot find window class %s", {std::string(ControlClassName)}));
  // GetClassInfoA has overwritten the whole record, instance included. The program's own instance
  // goes back in, so the copy is registered for this module. In the style, CS_PARENTDC |
  // CS_DBLCLKS becomes CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW.
  Params.WindowClass.hInstance = saveInstance;
  Params.WindowClass.style = (Params.WindowClass.style & ~offStyles) | onStyles;
}

// Makes the window in a fixed order: collect the parameters, make sure there is a parent, keep the
// default procedure, register the class, create, then read back what the system really made. A
// failure raises and leaves handle_ null. Callers go through CreateHandle, which also sets the
// stacking order.
void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // A WS_CHILD window cannot exist without a parent window. While the control is still being read
  // its owner's window stands in for the missing parent; at any other time this is an error of the
  // caller and raises.
  if (!params.WndParent && (params.Style & WS_CHILD)) {
    auto* ownerControl = dynamic_cast<TWinControl*>(Owner());
    if (ownerControl && ComponentState().Contains(csReading)) params.WndParent = ownerControl->Handle();
    else throw EInvalidOperation(Format("Control '%s' has no parent window", {Name()}));
  }
  // Must be read before the class is registered, where controlWindowProc takes this procedure's
  // place.
  defWndProc_ = params.WindowClass.lpfnWndProc;
  registerControlClass(params);
  // Creating one window can lead to creating another from within its messages, so the outer
  // control is remembered and put back. creationControl tells the window procedure which control
  // the first message belongs to, at a time when the new handle is in no map yet.
  TWinControl* outer = windowBeingCreated;
  windowBeingCreated = this;
  creationControl = this;
  // Only a creation that gave no window is a failure, and its error code is the one the
  // creation left (CreateWindowHandle clears the code first, so none of an earlier call is
  // reported).
  DWORD creationError = ERROR_SUCCESS;
  {
    ScopeExit atEnd([&] { creationControl = nullptr; windowBeingCreated = outer; });
    CreateWindowHandle(params);
    creationError = GetLastError();
  }
  // handle_ is filled either by the first message during creation or by CreateWindowHandle
  // afterwards, so null here means there is no window at all.
  if (!handle_) RaiseOSError("CreateWindowExA (" + params.WinClassName + " of " + Name() + ")", creationError);
  // A child window gets its own handle as identifier. WMMeasureItem depends on this: the message
  // carries only an identifier, which is read there as a window handle. An identifier that is
  // already set is kept.
  if ((GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD) && GetWindowLongPtrA(handle_, GWLP_ID) == 0)
    SetWindowLongPtrA(handle_, GWLP_ID, reinterpret_cast<LONG_PTR>(handle_));
  // The window holds the text from now on.
  text_.clear();
  // The system may have placed or sized the window differently from what was asked, so the fields
  // are read back from it before the font and the auto size use them.
  UpdateBounds();
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), 1);
  if (AutoSize()) AdjustSize();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  SetLastError(ERROR_SUCCESS);
  HWND h = CreateWindowExA(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style,
                           Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr,
                           Params.WindowClass.hInstance, Params.Param);
  // handle_ is usually set by now, from a message that arrived while CreateWindowExA was running.
  // Attaching here covers a window that got no such message.
  if (h && !handle_) attachHandle(h);
}

void TWinControl::CreateHandle() {
  if (handle_) return;
  CreateWnd();
  // A new window starts on top of its siblings, whatever its place in the parent's list. It is put
  // right below the next sibling that has a window, so the stacking follows winControls_ no matter
  // in which order the windows were made.
  if (parent_)
    SetWindowPos(handle_, parent_->PrecedingWindow(this), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // With a window there is a real client area, which can differ from the size worked out without
  // one, so the children's anchors are measured again from it.
  for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->UpdateAnchorRules();
}

void TWinControl::DestroyWnd() {
  // Keep the text for the next window.
  std::string text = GetText();
  FreeDeviceContexts();
  DestroyWindowHandle();
  // CreateParams passes text_ to the next window as its caption, and CreateWnd clears it once that
  // window holds the text. It was fetched at the top because GetText needs the window that is gone
  // by now.
  text_ = text;
}

void TWinControl::DestroyWindowHandle() {
  // While this flag is set WMWindowPosChanged leaves the stored bounds alone, so messages sent
  // during destruction cannot replace the size the next window should get.
  controlState_.Include(csDestroyingHandle);
  HWND h = handle_;
  freeDeviceContextsOf(h);
  BOOL ok = DestroyWindow(h);
  // The failure's code, before any other call can replace it.
  const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  controlState_.Exclude(csDestroyingHandle);
  if (handle_ == h) {
    // The window procedure was taken away before WM_NCDESTROY reached us.
    windowControls().erase(h);
    detachHandle();
  }
  // A failed call matters only while the window still exists. If it vanished in some other way the
  // goal is reached and nothing is raised.
  if (!ok && IsWindow(h)) RaiseOSError("DestroyWindow (" + Name() + ")", error);
}

void TWinControl::DestroyHandle() {
  if (!handle_) return;
  // Children go first so that each one passes through DestroyWnd and keeps its text; destroying
  // this window first would take theirs along without that. The loop runs over a copy, since
  // handlers called on the way may change the list. The control objects stay alive and can get new
  // windows later.
  for (TWinControl* child : std::vector<TWinControl*>(winControls_)) child->DestroyHandle();
  DestroyWnd();
}

// For a change that only CreateParams can apply. Without a window nothing needs doing, because the
// next creation reads the new values anyway.
void TWinControl::RecreateWnd() {
  if (handle_) Perform(CM_RECREATEWND, 0, 0);
}

// The whole subtree of windowed children is marked, as their windows go down and come back
// together with this one.
void TWinControl::UpdateRecreatingFlag(bool Recreating) {
  recreating_ = Recreating;
  for (TWinControl* child : winControls_) child->UpdateRecreatingFlag(Recreating);
}

void TWinControl::CMRecreateWnd(TMessage&) {
  // Asked first, because the focus goes away with the window.
  bool wasFocused = Focused();
  UpdateRecreatingFlag(true);
  {
    ScopeExit atEnd([&] { UpdateRecreatingFlag(false); });
    DestroyHandle();
    // New windows are made only if the parents show, so handle_ can still be null after this. The
    // focus is given back below only when there is a window to take it.
    UpdateControlState();
  }
  if (handle_ && wasFocused) ::SetFocus(handle_);
}

// Places a control that has no parent control inside a window known only by its handle; with a
// parent_ set the call does nothing. Moving from one such window to another keeps this control's
// window. Going from none to one, or from one to none, destroys it, and UpdateControlState makes a
// new one if there is a parent window.
void TWinControl::SetParentWindow(HWND Value) {
  if (parent_ || parentWindow_ == Value) return;
  if (handle_ && parentWindow_ && Value) {
    parentWindow_ = Value;
    ::SetParent(handle_, Value);
  } else {
    DestroyHandle();
    parentWindow_ = Value;
  }
  UpdateControlState();
}

HWND TWinControl::GetParentHandle() { return Handle(); }

// The window that lies directly above Control: the next one in the list that has a handle, since
// the list runs from bottom to top. With three children of which the second has no window, the
// first gets the third's handle, and the third gets HWND_TOP because nothing lies above it.
HWND TWinControl::PrecedingWindow(TWinControl* Control) {
  auto it = std::find(winControls_.begin(), winControls_.end(), Control);
  if (it != winControls_.end())
    for (++it; it != winControls_.end(); ++it)
      if ((*it)->handle_) return (*it)->handle_;
  return HWND_TOP;
}

// Runs one message through windowProc_, which may have been replaced from outside and need not be
// WndProc. No exception gets past this point towards the system's message call. The canvases'
// device contexts are released after each message on both paths, so none is held between messages.
void TWinControl::MainWndProc(TMessage& Message) {
  try {
    windowProc_(Message);
  } catch (...) {
    FreeDeviceContexts();
    handleControlException(this);
    return;
  }
  FreeDeviceContexts();
}

// The end of the line for a message no handler took, or that a handler passed on. A control
// without a window falls back to TControl's handling, because there is nothing to call a window
// procedure with.
void TWinControl::DefaultHandler(TMessage& Message) {
  if (!handle_) {
    TControl::DefaultHandler(Message);
    return;
  }
  UINT msg = Message.Msg;
  // The parent is offered the context menu before the window's own procedure sees it, so a menu on
  // a container also serves its children. Only an answer of zero lets the system go on.
  if (msg == WM_CONTEXTMENU && parent_) {
    Message.Result = parent_->Perform(msg, Message.WParam, Message.LParam);
    if (Message.Result != 0) return;
  }
  if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
    // A child's colour request goes to the child (CN_CTLCOLOR*), which answers with its
    // own colours; a window no control owns gets the system's answer.
    if (TWinControl* child = FindControl(reinterpret_cast<HWND>(Message.LParam))) {
      Message.Result = child->Perform(CN_BASE + msg, Message.WParam, Message.LParam);
      return;
    }
  } else if (msg >= CN_CTLCOLORMSGBOX && msg <= CN_CTLCOLORSTATIC) {
    // The text background and the returned brush come from the same colour, so the strips behind
    // the letters match the rest. The system uses the brush without deleting it; it stays with
    // brush_.
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    SetTextColor(dc, ColorToRGB(font_->Color()));
    SetBkColor(dc, ColorToRGB(brush_->Color()));
    Message.Result = reinterpret_cast<LRESULT>(brush_->Handle());
    return;
  }
  // CallWindowProcA instead of a direct call, because the value saved from a subclassed window can
  // be a special handle and not a plain function address.
  Message.Result = CallWindowProcA(defWndProc_, handle_, msg, Message.WParam, Message.LParam);
}

// Sees each message before the handler table does. A case that returns keeps the message from
// every handler; a case that breaks goes on to TControl::WndProc, which dispatches it.
void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      TCustomForm* form = GetParentForm(this);
      // The form has a say in the focus change. When SetFocusedControl refuses, neither the
      // handlers nor the default procedure hear of the focus.
      if (form && !form->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      if (controlState_.Contains(csFocusing)) return;
      break;
    case WM_NCHITTEST: {
      TControl::WndProc(Message);
      // HTTRANSPARENT would send the mouse on to a window underneath. If a graphic child at that
      // point takes the mouse, the answer becomes HTCLIENT, since the child can only get its mouse
      // messages through this window.
      if (Message.Result == HTTRANSPARENT) {
        TPoint p = SmallPointToPoint(reinterpret_cast<TWMNCHitTest&>(Message).Pos);
        if (ControlAtPos(ScreenToClient(p), false)) Message.Result = HTCLIENT;
      }
      return;
    }
    case WM_MOUSEMOVE:
      // Leave tracking is renewed from the move message, which shows that the mouse is over the
      // window right now. A move then takes the same path as the buttons below.
      trackMouseLeave();
      if (Application) Application->DoMouseIdle();
      [[fallthrough]];
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      // A graphic child under the mouse (or holding it) takes the message.
      if (IsControlMouseMsg(reinterpret_cast<TWMMouse&>(Message))) {
        // DefWindowProcA is called here and not defWndProc_, so a system control behind this
        // window does not react to a click that landed on its graphic child.
        if (Message.Result == 0 && handle_) DefWindowProcA(handle_, Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    // The system tells only the window that its capture ends. A graphic child holding the mouse
    // through that capture has to be told from here.
    case WM_CANCELMODE:
      if (GetCapture() == handle_ && captureControl && captureControl->Parent() == this)
        captureControl->Perform(WM_CANCELMODE, 0, 0);
      break;
    default:
      // While this control is being dragged, keyboard messages are swallowed so that typing cannot
      // act on it.
      if (Message.Msg >= WM_KEYFIRST && Message.Msg <= WM_KEYLAST && Dragging()) return;
      break;
  }
  TControl::WndProc(Message);
}

// Decides whether a mouse message belongs to a graphic child and, if so, performs it there and
// returns true. The caller must then not handle it as the window's own.
bool TWinControl::IsControlMouseMsg(TWMMouse& Message) {
  TControl* control = nullptr;
  // With the capture on this window no position is looked up: only the graphic child registered as
  // captureControl gets the message, even when the mouse is outside its bounds. If there is none,
  // the window captured the mouse for itself and keeps the message.
  if (handle_ && GetCapture() == handle_) {
    if (captureControl && captureControl->Parent() == this) control = captureControl;
  } else {
    control = ControlAtPos(SmallPointToPoint(Message.Pos), false);
  }
  if (!control) return false;
  // Positions are relative to the receiver. For a child at (30, 20), a click at (45, 26) of this
  // window arrives there as (15, 6).
  TPoint p{Message.XPos - control->Left(), Message.YPos - control->Top()};
  Message.Result = control->Perform(Message.Msg, Message.Keys, PointToLParam(p));
  return true;
}

// A leave request works once: the system drops it after sending WM_MOUSELEAVE. The flag saves a
// call on each move, and WMMouseLeave clears it so that the next move asks again. If the request
// fails the flag stays false and the next move retries.
void TWinControl::trackMouseLeave() {
  if (trackingMouse_ || !handle_) return;
  TRACKMOUSEEVENT tme{};
  tme.cbSize = sizeof tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = handle_;
  trackingMouse_ = TrackMouseEvent(&tme) != FALSE;
}

void TWinControl::WMMouseLeave(TMessage& Message) {
  trackingMouse_ = false;
  INHERITED_MESSAGE(Message);
  if (Application) Application->DoMouseIdle();
}

// ---------------------------------------------------------------------------------------
// Children.

Integer TWinControl::ControlCount() const { return static_cast<Integer>(controls_.size() + winControls_.size()); }

// One index runs over both lists, graphic children first. With two graphic and three windowed
// children, index 1 is controls_[1] and index 3 is winControls_[1]. Higher indexes lie further to
// the front, since windows cover what is drawn on their parent.
TControl* TWinControl::Controls(Integer Index) const {
  Integer n = static_cast<Integer>(controls_.size());
  if (Index < 0 || Index >= ControlCount()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  return Index < n ? controls_[Index] : winControls_[Index - n];
}

// Changes only the lists and parent_; InsertControl does the notifying. The end of the list is the
// top of the stacking, and a windowed child also becomes last in the tab order.
void TWinControl::insert(TControl* AControl) {
  if (!AControl) return;
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    winControls_.push_back(w);
    tabList_.push_back(w);
  } else {
    controls_.push_back(AControl);
  }
  AControl->parent_ = this;
}

void TWinControl::remove(TControl* AControl) {
  // By address in every list: a control on its way out may no longer be of its own class.
  tabList_.erase(std::remove_if(tabList_.begin(), tabList_.end(), [&](TWinControl* w) { return w == AControl; }),
                 tabList_.end());
  winControls_.erase(
      std::remove_if(winControls_.begin(), winControls_.end(), [&](TWinControl* w) { return w == AControl; }),
      winControls_.end());
  controls_.erase(std::remove(controls_.begin(), controls_.end(), AControl), controls_.end());
  AControl->parent_ = nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
  // Comes first, so that an exception thrown from it leaves the lists and parent_ as they were.
  AControl->ValidateContainer(this);
  // The list message goes out before the child is in the list and CM_CONTROLCHANGE after it.
  // RemoveControl mirrors this, so a receiver of CM_CONTROLCHANGE finds the child in the list in
  // both cases.
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  insert(AControl);
  // A child that is being read takes over no parent values and causes no layout yet. ReadState and
  // Loaded make up for that once its stored properties are in.
  if (!AControl->ComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
      w->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
      w->UpdateControlState();
    } else if (handle_) {
      AControl->Invalidate();
    }
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

// The child's focus and window must go before remove cuts parent_, because the form it may hold
// the focus in is reached through that link. The layout runs last, when the child no longer counts
// and the others can take its space.
void TWinControl::RemoveControl(TControl* AControl) {
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    w->RemoveFocus(true);
    w->DestroyHandle();
  } else if (handle_) {
    // A graphic child has no window whose disappearance would uncover the area, so its place is
    // marked for repainting while its bounds and parent are still known.
    AControl->InvalidateControl(AControl->Visible(), false);
  }
  remove(AControl);
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  Realign();
}

bool TWinControl::ContainsControl(TControl* Control) {
  while (Control && Control != this) Control = Control->Parent();
  return Control == this;
}

// Finds the frontmost child that takes the mouse at Pos, in this control's client coordinates, or
// null. Windowed children are asked first because they lie above the graphic ones, and each list
// is walked from its end, which is its front.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls, bool AllLevels) {
  auto takes = [&](TControl* c) {
    TPoint p{Pos.x - c->Left(), Pos.y - c->Top()};
    TRect client = c->ClientRect();
    if (!PtInRect(client, p)) return false;
    // At design time a child is found without being enabled and without being asked by CM_HITTEST,
    // so a disabled control can still be picked.
    if (c->ComponentState().Contains(csDesigning))
      return c->Visible() || !c->ControlStyle().Contains(csNoDesignVisible);
    return c->Visible() && (c->Enabled() || AllowDisabled) && c->Perform(CM_HITTEST, 0, PointToLParam(p)) != 0;
  };
  TControl* result = nullptr;
  if (AllowWinControls)
    for (auto it = winControls_.rbegin(); it != winControls_.rend() && !result; ++it)
      if (takes(*it)) result = *it;
  if (!result)
    for (auto it = controls_.rbegin(); it != controls_.rend() && !result; ++it)
      if (takes(*it)) result = *it;
  // Goes down only into windowed children and keeps the container itself when nothing inside it
  // takes the point. For a container at (10, 10), the point (50, 40) is looked up inside it as
  // (40, 30).
  if (AllLevels) {
    if (auto* w = dynamic_cast<TWinControl*>(result)) {
      TPoint inner{Pos.x - w->Left(), Pos.y - w->Top()};
      if (TControl* deeper = w->ControlAtPos(inner, AllowDisabled, AllowWinControls, true)) result = deeper;
    }
  }
  return result;
}

TControl* TWinControl::FindChildControl(const std::string& ControlName) {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (SameText(Controls(i)->Name(), ControlName)) return Controls(i);
  return nullptr;
}

// Passes one message to the direct children in index order and stops at the first that sets
// Result. A key offered to several controls is thus taken by one of them, while a plain
// notification has to leave Result at zero to reach them all. Message must come in with Result
// zero, or only the first child hears it.
void TWinControl::Broadcast(TMessage& Message) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->windowProc_) c->windowProc_(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage message;
  message.Msg = Msg;
  message.WParam = 0;
  message.LParam = 0;
  message.Result = 0;
  Broadcast(message);
}

// Each level asks its own parent to bring it into view, and the request ends at a control without
// a parent. Nothing happens here by itself; a container that can reveal a child does so in its own
// version.
void TWinControl::ShowControl(TControl*) {
  if (parent_) parent_->ShowControl(this);
}

// Reports only the children owned by Root. A child that has another owner is passed over.
void TWinControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Owner() == Root) Proc(c);
  }
}

void TWinControl::SetChildOrder(TComponent* Child, int Order) {
  if (auto* c = dynamic_cast<TControl*>(Child)) c->SetZOrderPosition(Order);
}

void TWinControl::FlipChildren(bool AllLevels) {
  if (ControlCount() == 0) return;
  // Changing an alignment or a position asks for a new layout. Held back until every child is
  // mirrored, it cannot move children still to be read, and the width taken below stays valid for
  // the whole loop.
  DisableAlign();
  {
    ScopeExit atEnd([&] { EnableAlign(); });
    Integer clientWidth = ClientWidth();
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c->Align() == alLeft) c->SetAlign(alRight);
      else if (c->Align() == alRight) c->SetAlign(alLeft);
      // The distance to the left edge becomes the distance to the right edge. In a client area 200
      // wide, a child at 10 with width 50 goes to 200 - 10 - 50 = 140.
      c->SetLeft(clientWidth - c->Left() - c->Width());
      if (AllLevels)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->FlipChildren(true);
    }
  }
}

// Positions count only the windowed siblings, 0 at the bottom and count - 1 on top. A value
// outside that range is clamped, so a very large one means the front.
void TWinControl::SetZOrderPosition(Integer Position) {
  if (!parent_) return;
  auto& list = parent_->winControls_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  Integer count = static_cast<Integer>(list.size());
  Position = std::clamp(Position, 0, count - 1);
  list.erase(it);
  list.insert(list.begin() + Position, this);
  // The list is already in its new order here, which PrecedingWindow needs to name the right
  // neighbour. For the topmost position it finds nothing above and answers HWND_TOP.
  if (handle_)
    SetWindowPos(handle_, Position == 0 ? HWND_BOTTOM : parent_->PrecedingWindow(this), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
}

void TWinControl::SetZOrder(bool TopMost) {
  if (parent_) {
    SetZOrderPosition(TopMost ? static_cast<Integer>(parent_->winControls_.size()) - 1 : 0);
  } else if (handle_) {
    SetWindowPos(handle_, TopMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }
}

void TWinControl::SetParent(TWinControl* AParent) {
  // A foreign parent window is given up before the new parent is set. Afterwards SetParentWindow
  // would return at once because parent_ is set, and the old handle would remain.
  if (parent_ != AParent && AParent && parentWindow_) SetParentWindow(nullptr);
  TControl::SetParent(AParent);
}

// ---------------------------------------------------------------------------------------
// Layout.

void TWinControl::DisableAlign() { ++alignLevel_; }

// Calls nest, and each DisableAlign needs its EnableAlign. Only the last one out runs a layout,
// and only if AlignControl was asked for one in the meantime.
void TWinControl::EnableAlign() {
  --alignLevel_;
  if (alignLevel_ == 0 && controlState_.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

// The gate before AlignControls. Without a window, or while being destroyed, the request is
// dropped; while layout is disabled it is only noted in csAlignmentNeeded. AControl names the
// child that caused the layout, or null.
void TWinControl::AlignControl(TControl* AControl) {
  if (!handle_ || ComponentState().Contains(csDestroying)) return;
  if (alignLevel_ != 0) {
    controlState_.Include(csAlignmentNeeded);
    return;
  }
  // Children that move now ask for a layout of their own. The raised level turns those requests
  // into the flag, and the flag is cleared before EnableAlign looks at it; otherwise a layout
  // would start the next one without end.
  DisableAlign();
  {
    ScopeExit atEnd([&] { controlState_.Exclude(csAlignmentNeeded); EnableAlign(); });
    TRect rect = GetClientRect();
    AlignControls(AControl, rect);
  }
}

void TWinControl::AdjustClientRect(TRect&) {}

bool TWinControl::CustomAlignInsertBefore(TControl* C1, TControl* C2) {
  bool result = false;
  if (onAlignInsertBefore_) onAlignInsertBefore_(this, C1, C2, result);
  return result;
}

void TWinControl::CustomAlignPosition(TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                                      Integer& NewHeight, TRect& AlignRect, const TAlignInfo& AlignInfo) {
  if (onAlignPosition_) onAlignPosition_(this, Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect, AlignInfo);
}

// Lays out the children by alignment and anchors. Each placed child cuts its strip off Rect, so
// what is left is the space for the ones that follow. Once the children are in place the control
// may adjust its own size.
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  // Nothing to do while every child keeps its place (no alignment, default anchors).
  bool work = false;
  for (Integer i = ControlCount() - 1; i >= 0 && !work; --i) {
    TControl* c = Controls(i);
    work = c->Align() != alNone || !(c->Anchors() == TAnchors{akLeft, akTop});
  }
  if (work) {
    AdjustClientRect(Rect);
    std::vector<TControl*> alignList;

    // Where the children stand now decides their order, so dragging one past another swaps them.
    // For tops the higher one goes first and a tie leaves the earlier entry in front. For bottoms
    // the lowest edge goes first, because the first one placed gets the outermost strip, and a tie
    // puts the newcomer in front.
    auto insertBefore = [&](TControl* c1, TControl* c2, TAlign align) {
      switch (align) {
        case alTop: return c1->Top() < c2->Top();
        case alBottom: return c1->Top() + c1->Height() >= c2->Top() + c2->Height();
        case alLeft: return c1->Left() < c2->Left();
        case alRight: return c1->Left() + c1->Width() >= c2->Left() + c2->Width();
        case alCustom: return CustomAlignInsertBefore(c1, c2);
        default: return false;
      }
    };

    auto doPosition = [&](TControl* control, TAlign align, const TAlignInfo& info) {
      // Taken by unaligned children, and also by an aligned child whose anchors differ from those
      // its alignment implies. The latter goes through the anchors first and then gets its aligned
      // place below.
      if (align == alNone || !(control->Anchors() == AnchorAlign(align))) {
        // Anchors: the sides the control is anchored to keep their distance from the
        // parent's edges; an unanchored axis keeps the control's centre proportional.
        if (control->originalParentSize_.x != 0 && control->originalParentSize_.y != 0) {
          Integer newLeft = control->Left(), newTop = control->Top();
          Integer newWidth = control->Width(), newHeight = control->Height();
          TRect client = GetClientRect();
          TPoint parentSize = Point(client.right, client.bottom);
          TAnchors anchors = control->Anchors();
          const TPoint& original = control->originalParentSize_;
          const TPoint& rules = control->anchorRules_;
          // rules.x holds the width, the left edge or the centre, depending on the anchors. With a
          // parent 200 wide then and 260 now: anchored left and right, a width of 100 becomes 260
          // - (200 - 100) = 160. Anchored right only, a left edge of 120 becomes 180. Anchored to
          // neither, a centre of 100 moves to 130, and a width of 40 gives a left edge of 110.
          if (anchors.Contains(akRight)) {
            if (anchors.Contains(akLeft)) newWidth = parentSize.x - (original.x - rules.x);
            else newLeft = parentSize.x - (original.x - rules.x);
          } else if (!anchors.Contains(akLeft)) {
            newLeft = MulDiv(rules.x, parentSize.x, original.x) - newWidth / 2;
          }
          if (anchors.Contains(akBottom)) {
            if (anchors.Contains(akTop)) newHeight = parentSize.y - (original.y - rules.y);
            else newTop = parentSize.y - (original.y - rules.y);
          } else if (!anchors.Contains(akTop)) {
            newTop = MulDiv(rules.y, parentSize.y, original.y) - newHeight / 2;
          }
          // The flag marks the SetBounds call as the layout's own for the code it reaches. It
          // comes down again even when SetBounds throws.
          control->anchorMove_ = true;
          {
            ScopeExit atEnd([&] { control->anchorMove_ = false; });
            control->SetBounds(newLeft, newTop, newWidth, newHeight);
          }
        }
        if (align == alNone) return;
      }
      // Starts from all the space left and goes back to the control's own size in the direction
      // its alignment does not stretch: its own height for top and bottom, its own width for left
      // and right, both for custom. Space that has become negative also means the control's own
      // size.
      Integer newWidth = Rect.right - Rect.left;
      if (newWidth < 0 || align == alLeft || align == alRight || align == alCustom) newWidth = control->Width();
      Integer newHeight = Rect.bottom - Rect.top;
      if (newHeight < 0 || align == alTop || align == alBottom || align == alCustom) newHeight = control->Height();
      Integer newLeft = Rect.left, newTop = Rect.top;
      // Takes the strip out of Rect. From an area 0 to 300 high, a top control of 40 gets 0 to 40
      // and leaves 40 to 300; a bottom control of 30 then starts at 270, and the area ends there.
      switch (align) {
        case alTop: Rect.top += newHeight; break;
        case alBottom:
          Rect.bottom -= newHeight;
          newTop = Rect.bottom;
          break;
        case alLeft: Rect.left += newWidth; break;
        case alRight:
          Rect.right -= newWidth;
          newLeft = Rect.right;
          break;
        case alCustom:
          newLeft = control->Left();
          newTop = control->Top();
          CustomAlignPosition(control, newLeft, newTop, newWidth, newHeight, Rect, info);
          break;
        default: break;
      }
      control->anchorMove_ = true;
      {
        ScopeExit atEnd([&] { control->anchorMove_ = false; });
        control->SetBounds(newLeft, newTop, newWidth, newHeight);
      }
      // A control that did not take the size offered gives back (or takes) the difference.
      if (control->Width() != newWidth || control->Height() != newHeight) {
        // If 40 were taken from the top but the control stayed at 25, Rect.top goes back by 15, so
        // the next control follows without a gap. A control that came out larger gives a negative
        // difference and takes more.
        switch (align) {
          case alTop: Rect.top -= newHeight - control->Height(); break;
          case alBottom: Rect.bottom += newHeight - control->Height(); break;
          case alLeft: Rect.left -= newWidth - control->Width(); break;
          case alRight: Rect.right += newWidth - control->Width(); break;
          case alClient:
            Rect.right += newWidth - control->Width();
            Rect.bottom += newHeight - control->Height();
            break;
          default: break;
        }
      }
    };

    auto shown = [](TControl* c) {
      if (c->Visible()) return true;
      TControlStyle both{csAcceptsControls, csNoDesignVisible};
      // A container that carries both styles keeps its space in the layout even while it is not
      // visible.
      if ((c->ControlStyle() * both) == both) return true;
      return c->ComponentState().Contains(csDesigning) && !c->ControlStyle().Contains(csNoDesignVisible);
    };

    // Handles all children of one alignment: collect them in order, then place them one after
    // another. AControl is put in first and skipped in the loop, so the others are sorted around
    // it.
    auto doAlign = [&](TAlign align) {
      alignList.clear();
      if (AControl && AControl->Align() == align && (align == alNone || shown(AControl))) alignList.push_back(AControl);
      for (Integer i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->Align() != align || (align != alNone && !shown(c)) || c == AControl) continue;
        size_t j = 0;
        while (j < alignList.size() && !insertBefore(c, alignList[j], align)) ++j;
        alignList.insert(alignList.begin() + static_cast<std::ptrdiff_t>(j), c);
      }
      for (size_t i = 0; i < alignList.size(); ++i) {
        TAlignInfo info;
        info.AlignList = &alignList;
        info.ControlIndex = static_cast<Integer>(i);
        info.Align = align;
        doPosition(alignList[i], align, info);
      }
    };

    // The order decides who gets the corners: top and bottom take the full width, left and right
    // only the height between them, and client what remains. In 400 by 300, a top of 50 and a left
    // of 100 leave 300 by 250 for the client control.
    doAlign(alTop);
    doAlign(alBottom);
    doAlign(alLeft);
    doAlign(alRight);
    doAlign(alClient);
    doAlign(alCustom);
    doAlign(alNone);  // the anchored ones
  }
  ControlsAligned();
  if (showing_) AdjustSize();
}

void TWinControl::AdjustSize() {
  if (ComponentState().Contains(csLoading) || !handle_) return;
  // Every realignment ends here, so a child that moves would otherwise make each parent up
  // the chain re-send the size its window already has (a round of position messages each).
  RECT r{};
  if (!GetWindowRect(handle_, &r) || r.right - r.left != width_ || r.bottom - r.top != height_)
    SetWindowPos(handle_, nullptr, 0, 0, width_, height_, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOZORDER);
  RequestAlign();
}

// The rectangle around the children that are visible or being designed, in client coordinates;
// empty at the origin when there are none. The first child sets the start value, because joining
// with the initial zeros would always pull the corner (0, 0) in.
TRect TWinControl::GetControlExtents() {
  TRect result{0, 0, 0, 0};
  bool any = false;
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!c->Visible() && !c->ComponentState().Contains(csDesigning)) continue;
    TRect r = c->BoundsRect();
    if (!any) result = r;
    else {
      result.left = std::min(result.left, r.left);
      result.top = std::min(result.top, r.top);
      result.right = std::max(result.right, r.right);
      result.bottom = std::max(result.bottom, r.bottom);
    }
    any = true;
  }
  return result;
}

bool TWinControl::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  // An auto-sized container takes the size that shows all its (unaligned) children.
  bool any = false;
  for (Integer i = 0; i < ControlCount() && !any; ++i) any = Controls(i)->Visible() && Controls(i)->Align() == alNone;
  // Aligned children follow the container's size, so they cannot determine it. With no visible
  // unaligned child the proposed size is accepted unchanged.
  if (!any) return true;
  TRect extents = GetControlExtents();
  TRect client = GetClientRect();
  // The difference between the bounds and the client area is the frame, which has to be added
  // around the content. For a width of 200 with a client width of 190, children reaching to 150
  // give 160.
  NewWidth = extents.right + (width_ - client.right);
  NewHeight = extents.bottom + (height_ - client.bottom);
  return true;
}

// The thickness of the bevel on one side: none, one or two times bevelWidth_. WMNCCalcSize,
// drawBevels and the windowless GetClientRect all use it, so the space set aside and the space
// painted agree.
Integer TWinControl::bevelSize() const {
  Integer edge = 0;
  if (bevelKind_ != bkNone) {
    if (bevelInner_ != bvNone) edge += bevelWidth_;
    if (bevelOuter_ != bvNone) edge += bevelWidth_;
  }
  return edge;
}

TRect TWinControl::GetClientRect() {
  TRect r;
  if (handle_) {
    ::GetClientRect(handle_, &r);
    return r;
  }
  // Without a window: the bounds less the borders the window will draw.
  r = Rect(0, 0, width_, height_);
  InflateRect(r, -borderWidth_, -borderWidth_);
  Integer edge = bevelSize();
  if (bevelEdges_.Contains(beLeft)) r.left += edge;
  if (bevelEdges_.Contains(beTop)) r.top += edge;
  if (bevelEdges_.Contains(beRight)) r.right -= edge;
  if (bevelEdges_.Contains(beBottom)) r.bottom -= edge;
  // A client rectangle starts at (0, 0). A width of 100 with a border of 2 and a bevel of 1 on
  // both sides is 3 to 97 before the shift and 0 to 94 after it. Borders wider than the control
  // end up as zero, not as a negative size.
  OffsetRect(r, -r.left, -r.top);
  if (r.right < 0) r.right = 0;
  if (r.bottom < 0) r.bottom = 0;
  return r;
}

TPoint TWinControl::GetClientOrigin() {
  POINT p{0, 0};
  ::ClientToScreen(Handle(), &p);
  return p;
}

// Scales by M / D. Equal values change nothing and a zero divisor is ignored. The children are
// scaled before this control, with layout off, so its own change of size does not move them in
// between.
void TWinControl::ChangeScale(Integer M, Integer D) {
  if (M == D || D == 0) return;
  DisableAlign();
  {
    ScopeExit atEnd([&] { EnableAlign(); });
    for (Integer i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
    TControl::ChangeScale(M, D);
  }
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_) return;
  // The fields are not set on this path. SetWindowPos sends WM_WINDOWPOSCHANGED, whose handler
  // reads the real bounds through UpdateBounds, so they hold what the window got and not what was
  // asked for.
  if (handle_ && !IsIconic(handle_)) {
    SetWindowPos(handle_, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    // A minimised window keeps its icon, and the new bounds become the ones it is restored to.
    if (handle_) {
      WINDOWPLACEMENT wp{};
      wp.length = sizeof wp;
      GetWindowPlacement(handle_, &wp);
      wp.rcNormalPosition = Bounds(ALeft, ATop, AWidth, AHeight);
      SetWindowPlacement(handle_, &wp);
    }
  }
  UpdateAnchorRules();
  RequestAlign();
}

// Copies the window's real place into the fields; handle_ must be set. A minimised window reports
// its restored bounds, so the size of the icon never ends up in width_ and height_.
void TWinControl::UpdateBounds() {
  RECT r;
  if (IsIconic(handle_)) {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(handle_, &wp);
    r = wp.rcNormalPosition;
  } else {
    GetWindowRect(handle_, &r);
  }
  // Window rectangles are in screen coordinates, while a child's Left and Top count from its
  // parent's client area. With that area starting at (100, 200) on the screen, a child at (110,
  // 220) gets 10 and 20.
  if (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD) {
    if (HWND parentWindow = GetParent(handle_)) MapWindowPoints(nullptr, parentWindow, reinterpret_cast<POINT*>(&r), 2);
  }
  left_ = r.left;
  top_ = r.top;
  width_ = r.right - r.left;
  height_ = r.bottom - r.top;
  UpdateAnchorRules();
}

void TWinControl::ScrollBy(Integer DeltaX, Integer DeltaY) {
  bool isVisible = handle_ && IsWindowVisible(handle_);
  // Moves the pixels and the child windows together. That leaves the fields of the graphic
  // children, and of those without a window yet, to be shifted in the loop. While this window is
  // hidden the child windows are moved there one by one.
  if (isVisible) ScrollWindow(handle_, DeltaX, DeltaY, nullptr, nullptr);
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    auto* w = dynamic_cast<TWinControl*>(c);
    if (!w || !w->handle_) {
      c->left_ += DeltaX;
      c->top_ += DeltaY;
    } else if (!isVisible) {
      SetWindowPos(w->handle_, nullptr, w->left_ + DeltaX, w->top_ + DeltaY, w->width_, w->height_,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  Realign();
}

void TWinControl::UpdateControlState() {
  // Windows are made and shown only under a form (or a foreign parent window) that shows.
  TWinControl* control = this;
  while (control->parent_) {
    control = control->parent_;
    if (!control->Showing()) return;
  }
  if (dynamic_cast<TCustomForm*>(control) || control->parentWindow_) UpdateShowing();
}

void TWinControl::UpdateShowing() {
  bool showControl = (visible_ && (!ComponentState().Contains(csDesigning) ||
                                   !controlStyle_.Contains(csNoDesignVisible))) ||
                     (ComponentState().Contains(csDesigning) && !controlStyle_.Contains(csNoDesignVisible));
  // While the control's state is being read it counts as hidden, so no window is made from
  // half-read properties. ReadState calls UpdateControlState at its end.
  showControl = showControl && !controlState_.Contains(csReadingState);
  if (showControl) {
    // This window is made before those of the children, which need it as their parent. A copy of
    // the list is used because creating windows runs handlers that may add or remove children.
    if (!handle_) CreateHandle();
    for (TWinControl* child : std::vector<TWinControl*>(winControls_)) child->UpdateShowing();
  }
  if (handle_ && showing_ != showControl) {
    showing_ = showControl;
    // CMShowingChanged reads showing_, so the new value has to be set before the message. If a
    // handler throws, the old value comes back and the next call tries again; Dismiss keeps the
    // new one on success.
    ScopeExit undo([&] { showing_ = !showControl; });
    Perform(CM_SHOWINGCHANGED, 0, 0);
    undo.Dismiss();
  }
}

void TWinControl::CMShowingChanged(TMessage&) {
  UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(handle_, nullptr, 0, 0, 0, 0, flags | (showing_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&) {
  if (!visible_ && parent_) RemoveFocus(false);
  if (!ComponentState().Contains(csDesigning) || controlStyle_.Contains(csNoDesignVisible)) UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage&) {
  if (!Enabled() && parent_) RemoveFocus(false);
  if (handle_ && !ComponentState().Contains(csDesigning)) EnableWindow(handle_, Enabled());
}

void TWinControl::CMColorChanged(TMessage& Message) {
  // The inherited handling runs first and the brush follows, so a child that is told afterwards
  // already finds the new colour here in both places.
  INHERITED_MESSAGE(Message);
  brush_->SetColor(color_);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (handle_) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(font_->Handle()), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // Children that follow this control's ShowHint take the new value (and pass it on).
  NotifyControls(CM_PARENTSHOWHINTCHANGED);
}

void TWinControl::SetCtl3D(bool Value) { setOwnValue(ctl3D_, Value, parentCtl3D_, CM_CTL3DCHANGED); }

void TWinControl::SetParentCtl3D(bool Value) { setParentFlag(parentCtl3D_, Value, CM_PARENTCTL3DCHANGED); }

void TWinControl::CMCtl3DChanged(TMessage&) {
  if (controlStyle_.Contains(csFramed) && parent_ && handle_ && IsWindowVisible(handle_)) parent_->Invalidate();
  NotifyControls(CM_PARENTCTL3DCHANGED);
}

// The new value comes in LParam when WParam is non-zero, and from the parent otherwise. A control
// with a value of its own ignores the message.
void TWinControl::CMParentCtl3DChanged(TMessage& Message) {
  if (!parentCtl3D_) return;
  if (Message.WParam != 0) SetCtl3D(Message.LParam != 0);
  else if (parent_) SetCtl3D(parent_->Ctl3D());
  // SetCtl3D hands this flag to setOwnValue as if the program had chosen the value. Here the value
  // came from the parent, so the control has to go on following it.
  parentCtl3D_ = true;
}

void TWinControl::SetParentBackground(bool Value) {
  if (ParentBackground() == Value) return;
  if (Value) controlStyle_.Include(csParentBackground);
  else controlStyle_.Exclude(csParentBackground);
  Invalidate();
}

void TWinControl::SetBevelEdges(TBevelEdges Value) { setBorderValue(bevelEdges_, Value); }
void TWinControl::SetBevelInner(TBevelCut Value) { setBorderValue(bevelInner_, Value); }
void TWinControl::SetBevelOuter(TBevelCut Value) { setBorderValue(bevelOuter_, Value); }
void TWinControl::SetBevelKind(TBevelKind Value) { setBorderValue(bevelKind_, Value); }
void TWinControl::SetBevelWidth(TBevelWidth Value) { setBorderValue(bevelWidth_, std::max<TBevelWidth>(Value, 1)); }
void TWinControl::SetBorderWidth(TBorderWidth Value) { setBorderValue(borderWidth_, std::max<TBorderWidth>(Value, 0)); }

void TWinControl::CMBorderChanged(TMessage&) {
  if (!handle_) return;
  // SWP_FRAMECHANGED makes the system send WM_NCCALCSIZE although position and size stay the same.
  // The new border is taken off the client area there, and only then can the children be laid out
  // in what remains.
  SetWindowPos(handle_, nullptr, 0, 0, 0, 0,
               SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
  Realign();
  Invalidate();
}

void TWinControl::WMNCCalcSize(TWMNCCalcSize& Message) {
  INHERITED_MESSAGE(Message);
  // With CalcValidRects false LParam points to a single rectangle, which is also where
  // rgrc[0] sits: either way the first rectangle is the client area to shrink.
  auto* r = reinterpret_cast<RECT*>(Message.CalcSize_Params);
  if (!r) return;
  // The same subtraction as in GetClientRect without a window. The two must stay in step, or
  // children would shift when the window is made.
  InflateRect(r, -borderWidth_, -borderWidth_);
  Integer edge = bevelSize();
  if (edge) {
    if (bevelEdges_.Contains(beLeft)) r->left += edge;
    if (bevelEdges_.Contains(beTop)) r->top += edge;
    if (bevelEdges_.Contains(beRight)) r->right -= edge;
    if (bevelEdges_.Contains(beBottom)) r->bottom -= edge;
  }
}

void TWinControl::WMNCPaint(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (borderWidth_ > 0 || bevelKind_ != bkNone) drawBevels();
}

// Paints the border width (in the control's colour) and the bevels in the non-client area.
void TWinControl::drawBevels() {
  HDC dc = GetWindowDC(handle_);
  RECT window, client;
  GetWindowRect(handle_, &window);
  ::GetClientRect(handle_, &client);
  // A window device context counts from the corner of the whole window, frame included. The client
  // area therefore goes to screen coordinates first and then, like the window itself, is shifted
  // by the window's corner.
  MapWindowPoints(handle_, nullptr, reinterpret_cast<POINT*>(&client), 2);
  OffsetRect(&client, -window.left, -window.top);
  OffsetRect(&window, -window.left, -window.top);
  // Only the frame between the window's edge and its client area.
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  // Grown outwards by the bevel, and only on the sides that have one, so the lines lie right
  // around the client area. What remains outside them is the border width, filled with the
  // control's colour.
  RECT inner = client;
  Integer edge = bevelSize();
  if (bevelEdges_.Contains(beLeft)) inner.left -= edge;
  if (bevelEdges_.Contains(beTop)) inner.top -= edge;
  if (bevelEdges_.Contains(beRight)) inner.right += edge;
  if (bevelEdges_.Contains(beBottom)) inner.bottom += edge;
  FillRect(dc, &window, brush_->Handle());
  if (bevelKind_ != bkNone) {
    UINT flags = 0;
    if (bevelEdges_.Contains(beLeft)) flags |= BF_LEFT;
    if (bevelEdges_.Contains(beTop)) flags |= BF_TOP;
    if (bevelEdges_.Contains(beRight)) flags |= BF_RIGHT;
    if (bevelEdges_.Contains(beBottom)) flags |= BF_BOTTOM;
    if (bevelKind_ == bkFlat) flags |= BF_FLAT;
    else if (bevelKind_ == bkSoft) flags |= BF_SOFT;
    UINT edgeFlags = 0;
    auto bits = [](TBevelCut cut, UINT raised, UINT sunken) -> UINT {
      return cut == bvRaised ? raised : cut == bvLowered ? sunken : 0;
    };
    edgeFlags |= bits(bevelInner_, BDR_RAISEDINNER, BDR_SUNKENINNER);
    edgeFlags |= bits(bevelOuter_, BDR_RAISEDOUTER, BDR_SUNKENOUTER);
    DrawEdge(dc, &inner, edgeFlags, flags);
  }
  ReleaseDC(handle_, dc);
}

void TWinControl::WMSize(TWMSize& Message) {
  // The bounds are read before anything else, so the inherited handler, the layout and Resize
  // already see the new size. Resize waits until loading is over.
  UpdateBounds();
  INHERITED_MESSAGE(Message);
  Realign();
  if (!ComponentState().Contains(csLoading)) Resize();
}

void TWinControl::WMMove(TWMMove& Message) {
  INHERITED_MESSAGE(Message);
  UpdateBounds();
}

void TWinControl::WMWindowPosChanged(TWMWindowPosChanged& Message) {
  if (!controlState_.Contains(csDestroyingHandle) && handle_) UpdateBounds();
  INHERITED_MESSAGE(Message);
}

void TWinControl::WMWindowPosChanging(TWMWindowPosChanging& Message) { INHERITED_MESSAGE(Message); }

void TWinControl::WMNCDestroy(TWMNCDestroy& Message) {
  INHERITED_MESSAGE(Message);
  showing_ = false;
}

void TWinControl::WMDestroy(TWMDestroy& Message) {
  // Also covers a window the system takes down together with its parent, which does not pass
  // through DestroyWindowHandle. The contexts must be released while the window still exists.
  freeDeviceContextsOf(handle_);
  INHERITED_MESSAGE(Message);
}

// ---------------------------------------------------------------------------------------
// Notifications reflected to the child they concern.

void TWinControl::WMCommand(TWMCommand& Message) {
  if (!doControlMsg(Message.Ctl, reinterpret_cast<TMessage&>(Message))) INHERITED_MESSAGE(Message);
}

void TWinControl::WMNotify(TWMNotify& Message) {
  HWND from = Message.NMHdr ? Message.NMHdr->hwndFrom : nullptr;
  if (!doControlMsg(from, reinterpret_cast<TMessage&>(Message))) INHERITED_MESSAGE(Message);
}

void TWinControl::WMDrawItem(TWMDrawItem& Message) {
  // For a menu item hwndItem holds a menu handle and not a window, so it is not looked up as one
  // and goes to the inherited handler.
  HWND item = Message.DrawItemStruct && Message.DrawItemStruct->CtlType != ODT_MENU ? Message.DrawItemStruct->hwndItem
                                                                                    : nullptr;
  if (!doControlMsg(item, reinterpret_cast<TMessage&>(Message))) INHERITED_MESSAGE(Message);
}

void TWinControl::WMMeasureItem(TWMMeasureItem& Message) {
  MEASUREITEMSTRUCT* mis = Message.MeasureItemStruct;
  if (mis && mis->CtlType != ODT_MENU) {
    // Controls carry their window as identifier; a list measured while its window is being
    // made has none yet and is the window being made.
    TWinControl* control = FindControl(reinterpret_cast<HWND>(static_cast<uintptr_t>(mis->CtlID)));
    if (!control && windowBeingCreated && windowBeingCreated->parent_ == this) control = windowBeingCreated;
    if (control) {
      Message.Result = control->Perform(CN_MEASUREITEM, Message.IDCtl, reinterpret_cast<LPARAM>(mis));
      return;
    }
  }
  INHERITED_MESSAGE(Message);
}

void TWinControl::WMCompareItem(TWMCompareItem& Message) {
  HWND item = Message.CompareItemStruct ? Message.CompareItemStruct->hwndItem : nullptr;
  if (!doControlMsg(item, reinterpret_cast<TMessage&>(Message))) INHERITED_MESSAGE(Message);
}

void TWinControl::WMDeleteItem(TWMDeleteItem& Message) {
  HWND item = Message.DeleteItemStruct ? Message.DeleteItemStruct->hwndItem : nullptr;
  if (!doControlMsg(item, reinterpret_cast<TMessage&>(Message))) INHERITED_MESSAGE(Message);
}

void TWinControl::WMHScroll(TWMScroll& Message) {
  // Only a scroll bar control names itself in the message. The window's own bars leave the field
  // null, and their messages are meant for this control.
  if (!doControlMsg(Message.ScrollBar, reinterpret_cast<TMessage&>(Message))) INHERITED_MESSAGE(Message);
}

void TWinControl::WMVScroll(TWMScroll& Message) {
  if (!doControlMsg(Message.ScrollBar, reinterpret_cast<TMessage&>(Message))) INHERITED_MESSAGE(Message);
}

void TWinControl::WMCharToItem(TMessage& Message) {
  if (!doControlMsg(reinterpret_cast<HWND>(Message.LParam), Message)) INHERITED_MESSAGE(Message);
}

void TWinControl::WMVKeyToItem(TMessage& Message) {
  if (!doControlMsg(reinterpret_cast<HWND>(Message.LParam), Message)) INHERITED_MESSAGE(Message);
}

// ---------------------------------------------------------------------------------------
// Painting.

void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

void TWinControl::CMInvalidate(TMessage& Message) {
  if (!handle_) return;
  // WParam 1: a child asks its parent to paint behind it; the parent's own window needs
  // nothing then.
  if (parent_) parent_->Perform(CM_INVALIDATE, 1, 0);
  // The erase flag is off for an opaque control, which paints its whole area itself; erasing first
  // would only flicker. The message sent to the parent carries 1, so it climbs the chain without
  // invalidating the parents' windows.
  if (Message.WParam == 0) InvalidateRect(handle_, nullptr, !controlStyle_.Contains(csOpaque));
}

void TWinControl::Update() {
  if (handle_) UpdateWindow(handle_);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::WMPaint(TWMPaint& Message) {
  // A device context in the message means that somebody else supplied the surface, so nothing is
  // buffered. Without buffering, a control that has no children and no custom painting leaves
  // everything to the inherited painting; the rest go through PaintHandler.
  if (!doubleBuffered_ || Message.DC) {
    if (!controlState_.Contains(csCustomPaint) && ControlCount() == 0) INHERITED_MESSAGE(Message);
    else PaintHandler(Message);
    return;
  }
  // Double buffered: paint into a bitmap, then copy it to the window in one step.
  TRect client = GetClientRect();
  HDC screen = GetDC(nullptr);
  // Made from the screen's context, because a new memory context is monochrome and so would its
  // bitmap be. The size is at least 1 by 1, as the client area may be empty. The selection is
  // declared last and so undone first, which GDI needs before the bitmap can be deleted.
  const GdiBitmap bitmap(
      CreateCompatibleBitmap(screen, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom)));
  ReleaseDC(nullptr, screen);
  const MemoryDC memDC(nullptr);
  const GdiSelection selectBitmap(memDC, bitmap.Handle());
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(handle_, &ps);
  {
    ScopeExit atEnd([&] { EndPaint(handle_, &ps); });
    // The same context goes into both parameters. This is how WMEraseBkgnd knows the buffer from
    // the window and fills it.
    Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memDC.Handle()), reinterpret_cast<LPARAM>(memDC.Handle()));
    // With the context set, the nested call takes the direct path above and does not buffer again.
    // It is cleared afterwards, so the message leaves as it came in.
    Message.DC = memDC;
    WMPaint(Message);
    Message.DC = nullptr;
    BitBlt(dc, 0, 0, client.right, client.bottom, memDC, 0, 0, SRCCOPY);
  }
}

void TWinControl::PaintHandler(TWMPaint& Message) {
  HDC dc = Message.DC;
  PAINTSTRUCT ps;
  // BeginPaint only when no context came with the message, and EndPaint under the same condition,
  // since the two must pair. Message.DC must therefore stay unchanged until the end of this
  // method.
  if (!dc) dc = BeginPaint(handle_, &ps);
  ScopeExit endPaint([&] {
    if (!Message.DC) EndPaint(handle_, &ps);
  });
  if (controls_.empty()) {
    PaintWindow(dc);
  } else {
    // The window paints only where no opaque graphic child will paint over it.
    int saved = SaveDC(dc);
    int clip = SIMPLEREGION;
    for (TControl* c : controls_) {
      bool shown = c->Visible() ||
                   (c->ComponentState().Contains(csDesigning) && !c->ControlStyle().Contains(csNoDesignVisible));
      if (shown && c->ControlStyle().Contains(csOpaque)) {
        // The area of an opaque child is cut out of the clipping, which avoids painting it twice.
        // Once nothing is left, the window's own painting is skipped altogether. RestoreDC brings
        // the full clipping back for the children.
        clip = ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
        if (clip == NULLREGION) break;
      }
    }
    if (clip != NULLREGION) PaintWindow(dc);
    RestoreDC(dc, saved);
  }
  PaintControls(dc, nullptr);
}

void TWinControl::PaintWindow(HDC DC) {
  // Goes straight to DefaultHandler and not through Perform, which would end in WMPaint and
  // PaintHandler again. The context travels in WParam, where the control's own procedure looks for
  // it.
  TMessage message;
  message.Msg = WM_PAINT;
  message.WParam = reinterpret_cast<WPARAM>(DC);
  message.LParam = 0;
  message.Result = 0;
  DefaultHandler(message);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  size_t i = 0;
  // Painting starts at First and goes on to the front, which is enough when only that child and
  // those above it have to be redrawn. A control that is not in the list means all of them.
  if (First) {
    auto it = std::find(controls_.begin(), controls_.end(), First);
    if (it != controls_.end()) i = static_cast<size_t>(it - controls_.begin());
  }
  for (; i < controls_.size(); ++i) {
    TControl* c = controls_[i];
    bool shown = c->Visible() ||
                 (c->ComponentState().Contains(csDesigning) && !c->ControlStyle().Contains(csNoDesignVisible));
    RECT r = Bounds(c->Left(), c->Top(), c->Width(), c->Height());
    if (!shown || !RectVisible(DC, &r)) continue;
    if (controlState_.Contains(csPaintCopy)) c->controlState_.Include(csPaintCopy);
    int saved = SaveDC(DC);
    // The child paints as if it had a surface of its own, from (0, 0) and clipped to its size.
    // Save and restore undo the origin, the clipping and whatever the child selected, before the
    // next one gets the context.
    MoveWindowOrg(DC, c->Left(), c->Top());
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
    c->controlState_.Exclude(csPaintCopy);
  }
  // Framed windowed children get a sunken 3D frame drawn around them on this window.
  for (TWinControl* w : winControls_) {
    if (!w->ctl3D_ || !w->controlStyle_.Contains(csFramed) || !w->Visible()) continue;
    const GdiBrush shadow(CreateSolidBrush(ColorToRGB(clBtnShadow)));
    // For a child at (10, 10) sized 50 by 20, the dark frame runs from (9, 9) to (60, 30) and the
    // light one from (10, 10) to (61, 31). The dark line shows at the left and top, the light one
    // at the right and bottom, and the child's window lies over the rest.
    RECT outer = Rect(w->Left() - 1, w->Top() - 1, w->Left() + w->Width(), w->Top() + w->Height());
    FrameRect(DC, &outer, shadow.Handle());
    const GdiBrush light(CreateSolidBrush(ColorToRGB(clBtnHighlight)));
    RECT inner = Rect(w->Left(), w->Top(), w->Left() + w->Width() + 1, w->Top() + w->Height() + 1);
    FrameRect(DC, &inner, light.Handle());
  }
}

void TWinControl::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  // A double-buffered control erases only into its buffer (WParam = LParam).
  if (!doubleBuffered_ || reinterpret_cast<TMessage&>(Message).WParam == static_cast<WPARAM>(reinterpret_cast<TMessage&>(Message).LParam)) {
    TRect client = GetClientRect();
    FillRect(Message.DC, &client, brush_->Handle());
  }
  // Reported as erased even when nothing was filled, so the system does not erase a
  // double-buffered window itself and cause the flicker the buffer is there to avoid.
  Message.Result = 1;
}

TPrintClientWrapper PrintClientWrapper = nullptr;

void TWinControl::WMPrintClient(TWMPrintClient& Message) {
  // The wrapper runs around the handling below; it calls back here for the real work.
  static TWinControl* unwrapped = nullptr;
  // unwrapped names the control whose real handling is running. The wrapper's call back into this
  // method finds its own control there and falls through to the work below. The former value is
  // kept and restored, because printing a child can nest another wrapped call.
  if (PrintClientWrapper && unwrapped != this) {
    PrintClientWrapper(this, Message, [](TWinControl* Control, TWMPrintClient& M) {
      TWinControl* outer = unwrapped;
      unwrapped = Control;
      {
        ScopeExit atEnd([&] { unwrapped = outer; });
        Control->WMPrintClient(M);
      }
    });
    return;
  }
  if (Message.Result == 1) return;
  if (!(Message.Flags & PRF_CHECKVISIBLE) || Visible()) {
    if (Message.Flags & PRF_ERASEBKGND) Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(Message.DC), 0);
    // PaintHandler is called with its own record, past WMPaint: the caller has given the surface,
    // so neither buffering nor BeginPaint applies. Child windows do not paint themselves here and
    // are drawn only when PRF_CHILDREN asks for them.
    TWMPaint paint{};
    paint.Msg = WM_PAINT;
    paint.DC = Message.DC;
    PaintHandler(paint);
    if (Message.Flags & PRF_CHILDREN)
      for (TWinControl* w : winControls_)
        if (w->Visible()) w->PaintTo(Message.DC, w->Left(), w->Top());
  } else {
    INHERITED_MESSAGE(Message);
  }
}

void TWinControl::PaintTo(HDC DC, Integer X, Integer Y) {
  // Tells painting code that it draws a copy and not the window itself. PaintControls passes the
  // flag on to the graphic children, and each windowed child sets it in its own PaintTo.
  controlState_.Include(csPaintCopy);
  int saved = SaveDC(DC);
  MoveWindowOrg(DC, X, Y);
  IntersectClipRect(DC, 0, 0, width_, height_);
  UINT edgeFlags = 0, borderFlags = 0;
  HWND h = Handle();
  if (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) {
    edgeFlags = EDGE_SUNKEN;
    borderFlags = BF_RECT | BF_ADJUST;
  } else if (GetWindowLongA(h, GWL_STYLE) & WS_BORDER) {
    edgeFlags = BDR_OUTER;
    borderFlags = BF_RECT | BF_ADJUST | BF_MONO;
  }
  if (borderFlags) {
    // BF_ADJUST makes DrawEdge shrink the rectangle to what lies inside the edge. With a sunken
    // edge of 2 pixels, 100 by 40 becomes (2, 2) to (98, 38), so the origin moves by 2 and the
    // clipping is 96 by 36, like the window's client area.
    RECT r = Rect(0, 0, width_, height_);
    DrawEdge(DC, &r, edgeFlags, borderFlags);
    MoveWindowOrg(DC, r.left, r.top);
    IntersectClipRect(DC, 0, 0, r.right - r.left, r.bottom - r.top);
  }
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
  for (TWinControl* w : winControls_)
    if (w->Visible()) w->PaintTo(DC, w->Left(), w->Top());
  RestoreDC(DC, saved);
  controlState_.Exclude(csPaintCopy);
}

void TWinControl::PaintTo(TCanvas* Canvas, Integer X, Integer Y) {
  Canvas->Lock();
  {
    ScopeExit atEnd([&] { Canvas->Unlock(); });
    PaintTo(Canvas->Handle(), X, Y);
  }
}

HDC TWinControl::GetDeviceContext(HWND& WindowHandle) {
  // Makes the window if needed. The window is handed back as well, because ReleaseDC needs it
  // together with the context.
  HDC dc = GetDC(Handle());
  if (!dc) throw EOutOfResources("Error creating window device context");
  WindowHandle = handle_;
  return dc;
}

// ---------------------------------------------------------------------------------------
// Cursor.

void TWinControl::WMSetCursor(TWMSetCursor& Message) {
  // Only the client area of this very window is decided here. Over the frame the inherited
  // handling applies, which gives the sizing arrows.
  if (Message.CursorWnd == handle_ && static_cast<SmallInt>(Message.HitTest) == HTCLIENT) {
    // As the system's own controls do, the parents choose first: a window that shows the busy
    // pointer shows it over all its controls, whatever pointer a control has of its own.
    if (HWND parent = GetParent(handle_); parent && (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD) &&
                                          SendMessageA(parent, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_), Message.LParamFiller)) {
      Message.Result = 1;
      return;
    }
    // The first choice that is not crDefault wins: the screen's cursor, then that of the child
    // under the mouse, then this control's own. While designing, the arrow replaces the controls'
    // cursors. If all are crDefault, the inherited handling picks the pointer.
    TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (cursor == crDefault) {
      POINT p;
      GetCursorPos(&p);
      TControl* control = ControlAtPos(ScreenToClient(p), false);
      if (control) cursor = control->ComponentState().Contains(csDesigning) ? crArrow : control->Cursor();
      if (cursor == crDefault) cursor = ComponentState().Contains(csDesigning) ? crArrow : Cursor();
    }
    if (cursor != crDefault && Screen) {
      ::SetCursor(Screen->Cursors(cursor));
      Message.Result = 1;
      return;
    }
  }
  INHERITED_MESSAGE(Message);
}

void TWinControl::CMCursorChanged(TMessage&) {
  // A cursor set for the whole screen hides the change, so nothing is done then. Otherwise the
  // pointer changes at once, but only if the mouse is over this control; elsewhere the next mouse
  // move takes care of it.
  if (!handle_ || (Screen && Screen->Cursor() != crDefault)) return;
  POINT p;
  GetCursorPos(&p);
  if (FindDragTarget(p, false) == this) Perform(WM_SETCURSOR, reinterpret_cast<WPARAM>(handle_), HTCLIENT);
}

// ---------------------------------------------------------------------------------------
// Focus and tab order.

bool TWinControl::CanFocus() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return false;
  // Every control from this one up to the form has to be visible and enabled, since one hidden
  // container is enough to make the focus impossible. The form's own state is not looked at.
  for (TWinControl* c = this; c != form; c = c->parent_)
    if (!c || !(c->visible_ && c->Enabled())) return false;
  return true;
}

bool TWinControl::Focused() { return handle_ && GetFocus() == handle_; }

void TWinControl::SetFocus() {
  // The form moves the focus so that it can keep track of its active control. Only a control
  // placed in a foreign window, with no form above it, takes the focus directly.
  TCustomForm* form = GetParentForm(this);
  if (form) form->FocusControl(this);
  else if (parentWindow_) ::SetFocus(Handle());
  else ValidParentForm(this);
}

void TWinControl::RemoveFocus(bool Removing) {
  if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, Removing);
}

TTabOrder TWinControl::TabOrder() const {
  if (!parent_) return -1;
  auto& list = parent_->tabList_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<TTabOrder>(it - list.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value) {
  // During reading the siblings are not all there yet, so a position could not be applied. It is
  // stored, and FixupTabList uses it once the parent has read all its children.
  if (controlState_.Contains(csReadingState)) tabOrder_ = Value;
  else UpdateTabOrder(Value);
}

void TWinControl::UpdateTabOrder(TTabOrder Value) {
  TTabOrder current = TabOrder();
  if (current < 0) return;
  auto& list = parent_->tabList_;
  Integer count = static_cast<Integer>(list.size());
  // Value is a place in the list as it will be after the move. In a list of four, moving the last
  // control to 1 shifts the former second and third one place back. A value outside the list means
  // its nearest end.
  Value = std::clamp(Value, 0, count - 1);
  if (Value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
}

void TWinControl::FixupTabList() {
  // After reading, each child goes to the tab position it was stored with.
  size_t count = winControls_.size();
  std::vector<TWinControl*> ordered(count, nullptr);
  // Stored positions that are negative or beyond the number of children are ignored, and of two
  // children with the same position the later one wins.
  for (TWinControl* c : winControls_)
    if (c->tabOrder_ >= 0 && static_cast<size_t>(c->tabOrder_) < count) ordered[c->tabOrder_] = c;
  // Runs from low to high: when the stored positions have no gaps, putting a control in its place
  // does not disturb the places already filled before it.
  for (size_t i = 0; i < count; ++i)
    if (ordered[i]) ordered[i]->UpdateTabOrder(static_cast<TTabOrder>(i));
}

void TWinControl::SetTabStop(bool Value) {
  if (tabStop_ == Value) return;
  tabStop_ = Value;
  if (handle_) {
    // The window style is kept in step without making the window again, and the next window gets
    // it from CreateParams.
    LONG style = GetWindowLongA(handle_, GWL_STYLE) & ~WS_TABSTOP;
    if (Value) style |= WS_TABSTOP;
    SetWindowLongA(handle_, GWL_STYLE, style);
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::GetTabOrderList(TList* List) {
  // Depth first: each control is followed by everything inside it before its next sibling comes,
  // so the focus walks through a whole container before it leaves it. The list holds plain
  // pointers and owns nothing.
  for (TWinControl* c : tabList_) {
    List->Add(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  TList list;
  GetTabOrderList(&list);
  Integer count = list.Count();
  if (count == 0) return nullptr;
  Integer start = list.IndexOf(CurControl);
  // An unknown or null CurControl starts where the first step wraps around. In a list of three,
  // going forward starts at 2 and tries 0 first; going back starts at 0 and tries 2 first.
  if (start == -1) start = GoForward ? count - 1 : 0;
  Integer i = start;
  do {
    if (GoForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    auto* c = static_cast<TWinControl*>(list.Items(i));
    // The start position is tested last, after a full round. The result can therefore be
    // CurControl itself when nothing else qualifies, and null only when no entry does.
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->parent_ == this)) return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // Looking for tab stops covers all nested levels. Without that check only direct children of
  // this control count, so the focus stays within one group.
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop)) next->SetFocus();
}

void TWinControl::SelectFirst() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  // A control that is a tab stop is preferred, and any other that can take the focus is the second
  // choice. When there is none, the form's active control stays as it is.
  TWinControl* control = FindNextControl(nullptr, true, true, false);
  if (!control) control = FindNextControl(nullptr, true, false, false);
  if (control) form->SetActiveControl(control);
}

void TWinControl::WMSetFocus(TWMSetFocus& Message) { INHERITED_MESSAGE(Message); }

void TWinControl::WMKillFocus(TWMKillFocus& Message) { INHERITED_MESSAGE(Message); }

void TWinControl::DoEnter() {
  if (onEnter_) onEnter_(this);
}

void TWinControl::DoExit() {
  if (onExit_) onExit_(this);
}

void TWinControl::CMEnter(TCMEnter&) { DoEnter(); }

void TWinControl::CMExit(TCMExit&) { DoExit(); }

void TWinControl::CMFocusChanged(TCMFocusChanged& Message) { Broadcast(reinterpret_cast<TMessage&>(Message)); }

// ---------------------------------------------------------------------------------------
// Keyboard.

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (onKeyDown_) onKeyDown_(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (onKeyUp_) onKeyUp_(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (onKeyPress_) onKeyPress_(this, Key);
}

// The form sees a key first when its KeyPreview is set; a handler that sets the key to 0
// eats it. True when the key was eaten.
bool TWinControl::doKeyEvent(TWMKey& Message, bool (TWinControl::*Preview)(TWMKey&),
                             void (TWinControl::*Handler)(Word&, TShiftState)) {
  TCustomForm* form = GetParentForm(this);
  // The preview runs the same step on the form. The test against this stops the form from
  // previewing its own keys, which would never end.
  if (form && form != this && form->KeyPreview() && (static_cast<TWinControl*>(form)->*Preview)(Message)) return true;
  if (!controlStyle_.Contains(csNoStdEvents)) {
    Word key = Message.CharCode;
    (this->*Handler)(key, KeyDataToShiftState(Message.KeyData));
    // A handler may replace the key and not only clear it; the new value goes back into the
    // message, where the inherited handling picks it up.
    Message.CharCode = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyDown(TWMKey& Message) {
  return doKeyEvent(Message, &TWinControl::DoKeyDown, &TWinControl::KeyDown);
}

bool TWinControl::DoKeyUp(TWMKey& Message) { return doKeyEvent(Message, &TWinControl::DoKeyUp, &TWinControl::KeyUp); }

bool TWinControl::DoKeyPress(TWMKey& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyPress(Message))
    return true;
  if (!controlStyle_.Contains(csNoStdEvents)) {
    char ch = static_cast<char>(Message.CharCode);
    KeyPress(ch);
    // Going through unsigned char keeps the upper half of the byte clean: a character of value 233
    // is stored as 233, while a direct conversion from a signed char would give 65513.
    Message.CharCode = static_cast<Word>(static_cast<unsigned char>(ch));
    if (ch == 0) return true;
  }
  return false;
}

void TWinControl::WMKeyDown(TWMKey& Message) {
  if (!DoKeyDown(Message)) INHERITED_MESSAGE(Message);
}

void TWinControl::WMSysKeyDown(TWMKey& Message) {
  if (DoKeyDown(Message)) return;
  // Shift+F10 asks for the context menu, as the menu key does; the system leaves it to the
  // program. Handled here, the F10 never reaches the default handling that would open the
  // window's menu bar when the key is released.
  TShiftState shift = KeyDataToShiftState(Message.KeyData);
  if (Message.CharCode == VK_F10 && shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
    // The position (-1, -1) says the request came from the keyboard. WMContextMenu recognises it
    // and does not search for a child under the mouse.
    Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(handle_), MAKELPARAM(-1, -1));
    Message.Result = 0;
    return;
  }
  INHERITED_MESSAGE(Message);
}

void TWinControl::WMKeyUp(TWMKey& Message) {
  if (!DoKeyUp(Message)) INHERITED_MESSAGE(Message);
}

void TWinControl::WMSysKeyUp(TWMKey& Message) {
  if (!DoKeyUp(Message)) INHERITED_MESSAGE(Message);
}

void TWinControl::WMChar(TWMKey& Message) {
  if (!DoKeyPress(Message)) INHERITED_MESSAGE(Message);
}

// Shortcuts of the popup menus up the parent chain, then of the form, then of the
// application.
bool TWinControl::IsMenuKey(TWMKey& Message) {
  // At design time the shortcuts of the designed menus stay silent, and only the application is
  // asked. The nearest popup menu wins, because the search goes from this control outwards.
  if (!ComponentState().Contains(csDesigning)) {
    for (TControl* c = this; c; c = c->parent_)
      if (c->popupMenu_ && c->popupMenu_->IsShortCut(Message)) return true;
    if (TCustomForm* form = GetParentForm(this))
      if (form->IsShortCut(Message)) return true;
  }
  return SendAppMessage(CM_APPKEYDOWN, Message.CharCode, Message.KeyData) != 0;
}

// A key before its window gets it: menu shortcuts, then keys the control does not want
// (WM_GETDLGCODE) go to the form as dialog keys (Tab moves the focus, arrows move within
// a group, Enter and Esc reach default and cancel buttons).
void TWinControl::CNKeyDown(TWMKey& Message) {
  // Starts out as eaten, so each early return below reports the key as used. Only reaching the
  // last line sets zero, which lets the key go on to the window.
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (!ComponentState().Contains(csDesigning)) {
    // The containers get a chance at the key before it is treated as a dialog key; CMChildKey
    // hands the question up the parent chain.
    if (Perform(CM_CHILDKEY, Message.CharCode, reinterpret_cast<LPARAM>(this)) != 0) return;
    LRESULT mask = 0;
    switch (Message.CharCode) {
      case VK_TAB: mask = DLGC_WANTTAB; break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN: mask = DLGC_WANTARROWS; break;
      case VK_RETURN:
      case VK_EXECUTE:
      case VK_ESCAPE:
      case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    }
    // The form gets the key only when neither answer claims it. A control that replies
    // DLGC_WANTARROWS keeps the arrow keys, but Tab still moves the focus. Keys outside the switch
    // have a mask of 0 and go straight to the window.
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.CharCode, 0) == 0 && (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
      TCustomForm* form = GetParentForm(this);
      if (form && form->Perform(CM_DIALOGKEY, Message.CharCode, Message.KeyData) != 0) return;
    }
  }
  Message.Result = 0;
}

void TWinControl::CNKeyUp(TWMKey& Message) {
  // Key releases always reach the window (a control that wants a special key hears
  // CM_WANTSPECIALKEY for it, but its release is not eaten).
  if (!ComponentState().Contains(csDesigning)) Perform(CM_WANTSPECIALKEY, Message.CharCode, 0);
  Message.Result = 0;
}

void TWinControl::CNChar(TWMKey& Message) {
  if (ComponentState().Contains(csDesigning)) return;
  Message.Result = 1;
  // A control that wants characters is not asked to give them up. For others, such as a button, a
  // plain letter can act as an accelerator of some control of the form.
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Perform(CM_DIALOGCHAR, Message.CharCode, Message.KeyData) != 0) return;
  }
  Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TWMKey& Message) {
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (!ComponentState().Contains(csDesigning)) {
    TCustomForm* form = GetParentForm(this);
    if (form && form->Perform(CM_DIALOGKEY, Message.CharCode, Message.KeyData) != 0) return;
  }
  Message.Result = 0;
}

void TWinControl::CNSysChar(TWMKey& Message) {
  if (ComponentState().Contains(csDesigning)) return;
  // Alt+letter: an accelerator of some control of the form.
  if (Message.CharCode != VK_SPACE) {
    // Alt+Space has been left out, since its default handling opens the window's system menu.
    TCustomForm* form = GetParentForm(this);
    if (form && form->Perform(CM_DIALOGCHAR, Message.CharCode, Message.KeyData) != 0) Message.Result = 1;
  }
}

// The key goes from child to child, and each container passes it on in the same way, until one
// sets Result.
void TWinControl::CMDialogKey(TCMDialogKey& Message) { Broadcast(reinterpret_cast<TMessage&>(Message)); }

void TWinControl::CMDialogChar(TCMDialogChar& Message) { Broadcast(reinterpret_cast<TMessage&>(Message)); }

void TWinControl::CMChildKey(TCMChildKey& Message) {
  // Containers up the chain may take a key meant for one of their descendants.
  if (parent_ && parent_->windowProc_) parent_->windowProc_(reinterpret_cast<TMessage&>(Message));
}

void TWinControl::WMContextMenu(TWMContextMenu& Message) {
  // An answer is already there, so the request has been served further down and must not open a
  // second menu.
  if (Message.Result != 0) return;
  TPoint p = SmallPointToPoint(Message.Pos);
  // A request made with the mouse goes first to the child at that point. One from the keyboard
  // carries (-1, -1) and no usable point, so it stays with this control.
  if (!(p.x == -1 && p.y == -1)) {
    if (TControl* c = ControlAtPos(ScreenToClient(p), false))
      Message.Result = c->Perform(WM_CONTEXTMENU, 0, reinterpret_cast<TMessage&>(Message).LParam);
  }
  if (Message.Result == 0) INHERITED_MESSAGE(Message);
}

// ---------------------------------------------------------------------------------------
// System notifications: every child hears them.

void TWinControl::CMSysColorChange(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Broadcast(Message);
}

void TWinControl::CMSysFontChanged(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMWinIniChange(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMFontChange(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMTimeChange(TMessage& Message) { Broadcast(Message); }
void TWinControl::CMTabStopChanged(TMessage&) {}

// The system's notifications reach top-level windows; they pass them to the controls as
// the class library's own messages.
void TWinControl::WMSysColorChange(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // The graphics side is told before the controls are, so whatever it updates is in place when
  // they react to the message below.
  GraphicsSystemColorsChanged();
  Perform(CM_SYSCOLORCHANGE, 0, 0);
}

void TWinControl::WMWinIniChange(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Perform(CM_WININICHANGE, Message.WParam, Message.LParam);
}

void TWinControl::WMFontChange(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Perform(CM_FONTCHANGE, 0, 0);
}

void TWinControl::WMTimeChange(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Perform(CM_TIMECHANGE, 0, 0);
}

void TWinControl::CMBiDiModeChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  NotifyControls(CM_PARENTBIDIMODECHANGED);
  // Alignment and reading order are window styles set in CreateParams, so on such systems an
  // existing window has to be made again to show the change.
  if (SysLocale.MiddleEast && handle_) RecreateWnd();
}

void TWinControl::CMDrag(TCMDrag& Message) {
  INHERITED_MESSAGE(Message);
  // The sender reads Result as a pointer to the target: the enabled child under the mouse, or this
  // control when there is none.
  if (Message.DragMessage == dmFindTarget) {
    TControl* target = ControlAtPos(ScreenToClient(Message.DragRec->Pos), false);
    Message.Result = reinterpret_cast<LRESULT>(target ? target : static_cast<TControl*>(this));
  }
}

// ---------------------------------------------------------------------------------------
// Actions and the component model.

TClass TWinControl::GetActionLinkClass() { return TWinControlActionLink::StaticClass(); }

void TWinControl::DefineProperties(TFiler* Filer) {
  TControl::DefineProperties(Filer);
  // The design size serves as the reference for right and bottom anchors, so it is written only
  // when an unaligned child uses one of them. Width comes before height in both directions; reader
  // and writer have to keep the same order.
  bool store = false;
  for (Integer i = 0; i < ControlCount() && !store; ++i) {
    TAnchors anchors = Controls(i)->Anchors();
    store = Controls(i)->Align() == alNone && (anchors.Contains(akRight) || anchors.Contains(akBottom));
  }
  Filer->DefineProperty(
      "DesignSize",
      [this](TReader* Reader) {
        Reader->ReadListBegin();
        designSize_.x = Reader->ReadInteger();
        designSize_.y = Reader->ReadInteger();
        Reader->ReadListEnd();
      },
      [this](TWriter* Writer) {
        TRect client = GetClientRect();
        Writer->WriteListBegin();
        Writer->WriteInteger(static_cast<Integer>(client.right));
        Writer->WriteInteger(static_cast<Integer>(client.bottom));
        Writer->WriteListEnd();
      },
      store);
}

void TWinControl::ReadState(TReader* Reader) {
  // The children arrive one by one while this runs. With layout off none of them is placed against
  // siblings that are still missing.
  DisableAlign();
  {
    ScopeExit atEnd([&] { EnableAlign(); });
    TControl::ReadState(Reader);
  }
  // Tab positions can be given only now that the number of children is known. The windows come
  // last, so they are created with the properties already read.
  FixupTabList();
  if (parent_) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
  UpdateControlState();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Children that were inserted while reading did not trigger a layout, so they are all placed
  // here in one go.
  Realign();
}
