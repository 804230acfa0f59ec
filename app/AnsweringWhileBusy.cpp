#include "app/AnsweringWhileBusy.h"

#include "platform/gui/DisplayStacking.h"

#include <shellapi.h>

namespace {

// Posted to the window once it was activated: the box takes the activation back after the
// activation's own messages are over.
UINT activateBoxMessage() {
  static const UINT id = RegisterWindowMessageA("AnsweringWhileBusy.ActivateBox");
  return id;
}

HWND rootOf(HWND Window) { return Window ? GetAncestor(Window, GA_ROOT) : nullptr; }

bool isSizingBorder(WPARAM Hit) { return Hit >= HTLEFT && Hit <= HTBOTTOMRIGHT; }

}  // namespace

AnsweringWhileBusy::AnsweringWhileBusy(TCustomForm* Window, TJvProgressDialog* Box, Steering Steers)
    : window_(Window), box_(Box), steering_(Steers) {
  previous_ = Application->OnMessage();
  Application->SetOnMessage(TMessageEvent(this, &AnsweringWhileBusy::filter));
  previousProc_ = window_->WindowProc();
  ownProc_ = TWndMethod(this, &AnsweringWhileBusy::windowProc);
  window_->SetWindowProc(ownProc_);
  display_ = std::make_unique<DisplayStackingWatch>([this] { displayRestacked(); });
  refreshPointer();
}

AnsweringWhileBusy::~AnsweringWhileBusy() {
  display_.reset();
  // Put back only while no later hook chained itself after this one: that hook calls this
  // one's procedure, and is the one to take itself away first.
  if (window_->WindowProc() == ownProc_) window_->SetWindowProc(previousProc_);
  if (Application) Application->SetOnMessage(previous_);
  refreshPointer();
}

HWND AnsweringWhileBusy::boxWindow() const {
  TfrmProgress* form = box_->Form();
  if (!form || !form->HandleAllocated() || !IsWindowVisible(form->Handle())) return nullptr;
  return form->Handle();
}

namespace {
// Keys, and an input method's messages (what it makes of keys).
bool isKeyInput(UINT m) {
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_IME_STARTCOMPOSITION && m <= WM_IME_KEYLAST) ||
         (m >= WM_IME_SETCONTEXT && m <= WM_IME_KEYUP);
}
}  // namespace

bool AnsweringWhileBusy::IsInput(UINT m) {
  const bool mouse = (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_MOUSEHOVER || m == WM_MOUSELEAVE ||
                     m == WM_NCMOUSEHOVER || m == WM_NCMOUSELEAVE || m == WM_NCMOUSEMOVE;
  const bool frame = (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK) ||
                     (m >= WM_NCXBUTTONDOWN && m <= WM_NCXBUTTONDBLCLK);
  // Raw input, touch and gestures, pointer devices, and the commands of a keyboard's or a
  // mouse's extra buttons.
  const bool devices = m == WM_INPUT || m == WM_INPUT_DEVICE_CHANGE || m == WM_TOUCH || m == WM_GESTURE ||
                       (m >= 0x0245 && m <= 0x0257) || m == WM_APPCOMMAND;
  return isKeyInput(m) || mouse || frame || devices || m == WM_DROPFILES;
}

bool AnsweringWhileBusy::IsHeldInput(const MSG& Msg) const {
  const UINT m = Msg.message;
  if (!IsInput(m)) return false;
  const bool keys = isKeyInput(m);
  const HWND root = rootOf(Msg.hwnd);
  const bool steers = steering_ == Steering::ProgressBoxAndClose;
  if (steers && root && root == boxWindow() && m != WM_DROPFILES) {
    // The box holds the keyboard from its start, so keys typed for the window reach it: only
    // Esc (its Cancel) and the keys of a user who clicked in it are the box's.
    if (!keys || boxInUse_) return false;
    const bool esc = ((m == WM_KEYDOWN || m == WM_KEYUP) && Msg.wParam == VK_ESCAPE) || (m == WM_CHAR && Msg.wParam == 27);
    const bool close = m == WM_SYSKEYDOWN && Msg.wParam == VK_F4;
    return !esc && !close;
  }
  const bool window = window_->HandleAllocated() && root == window_->Handle();
  // The window's close ends the step and the program: its close box and Alt+F4.
  if (window && m == WM_SYSKEYDOWN && Msg.wParam == VK_F4) return false;
  const bool leftFrame = m >= WM_NCLBUTTONDOWN && m <= WM_NCLBUTTONDBLCLK;
  if (!leftFrame) return true;
  // The left button on a title bar or a frame (not on a control's scroll bars): the windows
  // still move and size. The system-menu box would start a command, the close box a close.
  if (Msg.hwnd != root) return true;
  const WPARAM hit = Msg.wParam;
  if (hit == HTCLOSE) return !window;
  return hit == HTSYSMENU || hit == HTMENU || hit == HTHELP;
}

void AnsweringWhileBusy::filter(MSG& Msg, bool& Handled) {
  if (IsHeldInput(Msg)) {
    // A drop dropped is released, as the window that took it would.
    if (Msg.message == WM_DROPFILES) DragFinish(reinterpret_cast<HDROP>(Msg.wParam));
    Handled = true;
    return;
  }
  const UINT m = Msg.message;
  if ((m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_NCLBUTTONDOWN) &&
      steering_ == Steering::ProgressBoxAndClose && boxWindow() && rootOf(Msg.hwnd) == boxWindow())
    boxInUse_ = true;
  // The window's title bar moves the window without activating it (the system's own handling
  // of the press activates the window first, which would bring it above the box).
  if (Msg.message == WM_NCLBUTTONDOWN && Msg.wParam == HTCAPTION && window_->HandleAllocated() &&
      Msg.hwnd == window_->Handle()) {
    Handled = true;
    SendMessageA(Msg.hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, Msg.lParam);
    return;
  }
  if (previous_) previous_(Msg, Handled);
}

void AnsweringWhileBusy::windowProc(TMessage& Message) {
  if (Message.Msg == WM_MOUSEACTIVATE) {
    // A click on the window leaves the box active (and in front); the click itself goes on to
    // the filter, which drops it or lets the frame move the window.
    Message.Result = MA_NOACTIVATE;
    return;
  }
  if (Message.Msg == WM_SETCURSOR && !isSizingBorder(LOWORD(Message.LParam))) {
    // The busy pointer over the window and its controls (whose own handling asks their parents
    // first); a frame's sizing borders keep their arrows, as the window still sizes.
    SetCursor(Screen->Cursors(crHourGlass));
    Message.Result = TRUE;
    return;
  }
  if (Message.Msg == activateBoxMessage()) {
    activateBox();
    return;
  }
  previousProc_(Message);
  if (Message.Msg == WM_ACTIVATE && LOWORD(Message.WParam) != WA_INACTIVE)
    PostMessageA(window_->Handle(), activateBoxMessage(), 0, 0);
}

void AnsweringWhileBusy::activateBox() {
  HWND box = boxWindow();
  if (!box || GetActiveWindow() == box) return;
  SetForegroundWindow(box);
  SetActiveWindow(box);
}

void AnsweringWhileBusy::displayRestacked() {
  HWND box = boxWindow();
  if (!box || !window_->HandleAllocated()) return;
  if (display_->StacksAbove(window_->Handle(), box) != true) return;
  // The system's driver restacks a window on the display only when the window comes to the top
  // of the system's own order: the box goes through the topmost windows' band and back.
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  SetWindowPos(box, HWND_TOPMOST, 0, 0, 0, 0, flags);
  SetWindowPos(box, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
}

void AnsweringWhileBusy::refreshPointer() {
  POINT p;
  if (!GetCursorPos(&p)) return;
  HWND under = WindowFromPoint(p);
  if (!under || GetWindowThreadProcessId(under, nullptr) != GetCurrentThreadId()) return;
  const LRESULT hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
}

void AnsweringWhileBusy::AnswerOrStop() {
  Answer();
  if (Application->Terminated()) throw EAbort("the program is closing");
}

void AnsweringWhileBusy::Answer() {
  const ULONGLONG now = GetTickCount64();
  if (answeredAt_ != 0 && now - answeredAt_ < kIntervalMs) return;
  Application->ProcessMessages();
  answeredAt_ = GetTickCount64();
}
