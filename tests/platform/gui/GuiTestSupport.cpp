#include "GuiTestSupport.h"

#include "native/XServerInput.h"
#include "native/XWindowManager.h"
#include "platform/gui/GraphicsSystemColors.h"
#include "platform/gui/Themes.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace guitest {

namespace {

// One round of the application's loop that never blocks: the waiting messages, then the
// idle work when there are none.
void pumpOnce() {
  Application->ProcessMessages();
  Application->DoApplicationIdle();
}

// When the test's input last pressed a mouse button (GetTickCount), and whether it has.
std::atomic<DWORD> lastPressTick{0};
std::atomic<bool> pressed{false};

// Notes a press the test's input has just given. Read after the input went: the press carries a
// time no later than this one, however long a busy machine held the thread before it went.
void notePress() {
  lastPressTick = GetTickCount();
  pressed = true;
}

void sendMouse(DWORD flags) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
  if (flags & (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_MIDDLEDOWN)) notePress();
}

std::string screenshotDir() {
  const char* dir = std::getenv("GUI_SCREENSHOT_DIR");
  return dir && *dir ? std::string(dir) : std::string("/tmp");
}

// The path Wine's file functions take for a Unix path (drive Z: is the Unix root).
std::string winePath(const std::string& unixPath) {
  std::string p = "Z:" + unixPath;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

// Whether the system has the mouse at ScreenPoint.
bool cursorAt(const TPoint& ScreenPoint) {
  POINT p;
  GetCursorPos(&p);
  return p.x == ScreenPoint.x && p.y == ScreenPoint.y;
}

}  // namespace

void pumpFor(DWORD Milliseconds) {
  // Counted on the performance counter, the clock the application's loop keeps its quiet
  // interval on (the system's tick count moves in steps, and late on a busy machine). The pump
  // lasts at least that interval and its last look starts once the span is over: that look is
  // not one the loop skips, so what was waiting when the pump began has been handled.
  static const LONGLONG perMs = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart / 1000;
  }();
  auto now = [] {
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
  };
  const LONGLONG span = perMs * std::max<LONGLONG>(Milliseconds, TApplication::QuietQueueMs + 1);
  const LONGLONG start = now();
  for (;;) {
    const LONGLONG elapsed = now() - start;
    pumpOnce();
    if (elapsed >= span) return;
    const LONGLONG left = (span - elapsed + perMs - 1) / perMs;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<LONGLONG>(left, 10)), QS_ALLINPUT);
  }
}

bool pumpUntil(const std::function<bool()>& Done, DWORD Milliseconds) {
  DWORD start = GetTickCount();
  for (;;) {
    pumpOnce();
    if (Done()) return true;
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= Milliseconds) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(Milliseconds - elapsed, 10), QS_ALLINPUT);
  }
}

namespace {

bool referenceTimerRan = false;
void CALLBACK noteReferenceTimer(HWND, UINT, UINT_PTR, DWORD) { referenceTimerRan = true; }

}  // namespace

bool pumpUntilBeforeTimer(const std::function<bool()>& Done, DWORD Milliseconds) {
  referenceTimerRan = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, Milliseconds, noteReferenceTimer);
  bool held = false;
  // The bound only ends a wait on a thread whose timers never run.
  pumpUntil([&] { return (held = Done()) || referenceTimerRan; }, Milliseconds + 600000);
  KillTimer(nullptr, timer);
  return held;
}

namespace {

const std::vector<TimedStep>* timedSteps = nullptr;
// The next step to do, how many are done, and the timer of the next one.
size_t timedNext = 0;
size_t timedDone = 0;
UINT_PTR timedTimer = 0;

void CALLBACK doTimedStep(HWND, UINT, UINT_PTR, DWORD);

// Starts the timer of the step after this one, then does this one.
void actTimedStep() {
  const size_t step = timedNext++;
  timedTimer = timedNext < timedSteps->size() ? SetTimer(nullptr, 0, (*timedSteps)[timedNext].After, doTimedStep) : 0;
  (*timedSteps)[step].Act();
  ++timedDone;
}

void CALLBACK doTimedStep(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  if (timedSteps && Id == timedTimer) actTimedStep();
}

}  // namespace

void actOnTimers(const std::vector<TimedStep>& Steps) {
  if (Steps.empty()) return;
  timedSteps = &Steps;
  timedNext = timedDone = 0;
  actTimedStep();
  pumpUntil([&] { return timedDone == Steps.size(); });
  if (timedTimer) KillTimer(nullptr, timedTimer);
  timedTimer = 0;
  timedSteps = nullptr;
}

bool pumpUntilInputTaken(DWORD Milliseconds) {
  return pumpUntil([] { return (HIWORD(GetQueueStatus(QS_INPUT)) & QS_INPUT) == 0; }, Milliseconds);
}

void pumpUntilThreadEnds(HANDLE Thread) {
  while (WaitForSingleObject(Thread, 0) != WAIT_OBJECT_0) {
    pumpOnce();
    MsgWaitForMultipleObjects(1, &Thread, FALSE, 10, QS_ALLINPUT);
  }
  CloseHandle(Thread);
}

bool pumpUntilIdle(DWORD Milliseconds) {
  return pumpUntil([] { return (HIWORD(GetQueueStatus(QS_ALLINPUT)) & (QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_PAINT)) == 0; },
                   Milliseconds);
}

void pointerTo(const TPoint& ScreenPoint) {
  xserver::movePointer(ScreenPoint.x, ScreenPoint.y);
  SetCursorPos(ScreenPoint.x, ScreenPoint.y);
}

void moveMouseTo(const TPoint& ScreenPoint) {
  pointerTo(ScreenPoint);
  // The system reports the move as WM_MOUSEMOVE to the window under the mouse.
  sendMouse(MOUSEEVENTF_MOVE);
  pumpUntil([&] { return cursorAt(ScreenPoint); });
  // The cursor is there at once; the move message is handled when the queue has been read.
  pumpUntilInputTaken();
  pumpFor(30);
}

void clickAt(TControl* Control, const TPoint& ClientPoint, TMouseButton Button) {
  moveMouseTo(Control->ClientToScreen(ClientPoint));
  DWORD down = Button == mbRight ? MOUSEEVENTF_RIGHTDOWN : Button == mbMiddle ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_LEFTDOWN;
  DWORD up = Button == mbRight ? MOUSEEVENTF_RIGHTUP : Button == mbMiddle ? MOUSEEVENTF_MIDDLEUP : MOUSEEVENTF_LEFTUP;
  sendMouse(down);
  pumpFor(20);
  sendMouse(up);
  pumpFor(50);
  pumpUntilInputTaken();
}

namespace {

void queuedClickAt(const TPoint& ScreenPoint, DWORD Down, DWORD Up) {
  moveMouseTo(ScreenPoint);
  sendMouse(Down);
  sendMouse(Up);
  pumpFor(150);
  pumpUntilInputTaken();
}

struct TimerRead {
  HWND window = nullptr;
  UINT_PTR id = 0;
  std::function<Integer()> read;
  bool taken = false;
  Integer value = 0;
} timerRead;

LRESULT CALLBACK readAtTimer(int Code, WPARAM Remove, LPARAM Message) {
  const MSG* m = reinterpret_cast<const MSG*>(Message);
  if (Code == HC_ACTION && Remove == PM_REMOVE && m->message == WM_TIMER && !timerRead.taken &&
      (!timerRead.window || (m->hwnd == timerRead.window && m->wParam == timerRead.id))) {
    timerRead.taken = true;
    timerRead.value = timerRead.read();
  }
  return CallNextHookEx(nullptr, Code, Remove, Message);
}

}  // namespace

ReadAtFirstTimer::ReadAtFirstTimer(std::function<Integer()> Read, HWND Window, UINT_PTR Id) {
  timerRead = TimerRead{Window, Id, std::move(Read), false, 0};
  hook_ = SetWindowsHookExA(WH_GETMESSAGE, readAtTimer, nullptr, GetCurrentThreadId());
}

ReadAtFirstTimer::~ReadAtFirstTimer() {
  UnhookWindowsHookEx(hook_);
  timerRead.read = nullptr;
}

bool ReadAtFirstTimer::Taken() const { return timerRead.taken; }

Integer ReadAtFirstTimer::Value() const { return timerRead.value; }

void quickClickHere() {
  sendMouse(MOUSEEVENTF_LEFTDOWN);
  sendMouse(MOUSEEVENTF_LEFTUP);
  pumpUntilInputTaken();
}

void waitPastDoubleClickTime() {
  if (!pressed) return;
  const DWORD span = GetDoubleClickTime();
  pumpUntil([span] { return GetTickCount() - lastPressTick.load() > span; });
}

void rightClickAt(TControl* Control, const TPoint& ClientPoint) {
  queuedClickAt(Control->ClientToScreen(ClientPoint), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
}

void clickFromModalLoop(const TPoint& ScreenPoint) {
  pointerTo(ScreenPoint);
  INPUT in[3]{};
  in[0].type = in[1].type = in[2].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, in, sizeof(INPUT));
  notePress();
}

void quickClickAt(TControl* Control, const TPoint& ClientPoint) {
  queuedClickAt(Control->ClientToScreen(ClientPoint), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
}

namespace {

void doubleClickAtScreen(const TPoint& ScreenPoint) {
  moveMouseTo(ScreenPoint);
  sendMouse(MOUSEEVENTF_LEFTDOWN);
  sendMouse(MOUSEEVENTF_LEFTUP);
  sendMouse(MOUSEEVENTF_LEFTDOWN);
  sendMouse(MOUSEEVENTF_LEFTUP);
  pumpFor(80);
  pumpUntilInputTaken();
}

}  // namespace

void doubleClickAt(TControl* Control, const TPoint& ClientPoint) { doubleClickAtScreen(Control->ClientToScreen(ClientPoint)); }

void pressAndDrag(TControl* Control, const TPoint& From, const TPoint& To) {
  moveMouseTo(Control->ClientToScreen(From));
  sendMouse(MOUSEEVENTF_LEFTDOWN);
  pumpFor(30);
  pumpUntilInputTaken();
  constexpr Integer steps = 4;
  for (Integer i = 1; i <= steps; ++i) {
    TPoint p{From.x + (To.x - From.x) * i / steps, From.y + (To.y - From.y) * i / steps};
    moveMouseTo(Control->ClientToScreen(p));
  }
}

namespace {

// The steps a player thread has sent, and how many of them this thread has taken: a timer
// of this thread compares them. The system hands a thread its timers only when no input
// waits for it, so a tick that finds none waiting has seen every step sent before it.
std::atomic<int> stepsSent{0};
std::atomic<int> stepsTaken{0};
// How many steps have been taken and held for their HoldAfter: the player sends the next one
// after that.
std::atomic<int> stepsHeld{0};
// The steps being played, and the timer that ends the hold of the last one taken.
const std::vector<InputStep>* playedSteps = nullptr;
UINT_PTR holdTimer = 0;

// What the test reads as steps are taken (playInput's OnTaken).
const std::function<void(int)>* onStepsTaken = nullptr;

void CALLBACK endHold(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  if (Id != holdTimer) return;
  holdTimer = 0;
  stepsHeld = stepsTaken.load();
}

void CALLBACK noteStepsTaken(HWND, UINT, UINT_PTR, DWORD) {
  const int sent = stepsSent.load();
  if ((HIWORD(GetQueueStatus(QS_INPUT)) & QS_INPUT) != 0 || stepsTaken.load() == sent) return;
  stepsTaken = sent;
  if (onStepsTaken && *onStepsTaken) (*onStepsTaken)(sent);
  // The hold runs on a timer of this thread started once the step has been handled: a timer the
  // step started for less time falls due first and is handed out first, however late a busy
  // machine runs this thread (a wall clock on the player's side would let the next step in
  // before it).
  if (holdTimer) KillTimer(nullptr, holdTimer);
  holdTimer = 0;
  const DWORD hold = (*playedSteps)[sent - 1].HoldAfter;
  if (hold == 0) stepsHeld = sent;
  else holdTimer = SetTimer(nullptr, 0, hold, endHold);
}

struct InputScript {
  std::vector<InputStep> Steps;
  // The thread that takes the input (playInput's caller).
  DWORD Taker = 0;
};

// Whether Thread may be in a loop of the system's that reads the input itself and hands out no
// timers, so that the steps it takes are not counted there: the menu loop, or the loop that
// tells a drag from a click, which holds the mouse's capture.
bool mayReadInputItself(DWORD Thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(Thread, &info) && ((info.flags & GUI_INMENUMODE) != 0 || info.hwndCapture);
}

// A key from the player. The modifiers go to the X server, which reports them with every event
// it sends afterwards: told only to the system, they would be taken back at the next one.
void sendKeyInput(WORD VirtualKey, bool Up) {
  const bool modifier = VirtualKey == VK_CONTROL || VirtualKey == VK_SHIFT || VirtualKey == VK_MENU;
  if (modifier && xserver::modifierKey(VirtualKey == VK_CONTROL ? xserver::Modifier::Control
                                       : VirtualKey == VK_SHIFT ? xserver::Modifier::Shift
                                                                : xserver::Modifier::Alt,
                                       !Up))
    return;
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = VirtualKey;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(VirtualKey, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof(INPUT));
}

DWORD WINAPI playSteps(LPVOID Arg) {
  auto* script = static_cast<InputScript*>(Arg);
  int sent = 0;
  for (const InputStep& step : script->Steps) {
    switch (step.Kind) {
      case InputStep::Move:
        pointerTo(step.At);
        sendMouse(MOUSEEVENTF_MOVE);
        break;
      case InputStep::Down: sendMouse(MOUSEEVENTF_LEFTDOWN); break;
      case InputStep::Up: sendMouse(MOUSEEVENTF_LEFTUP); break;
      case InputStep::RightDown: sendMouse(MOUSEEVENTF_RIGHTDOWN); break;
      case InputStep::RightUp: sendMouse(MOUSEEVENTF_RIGHTUP); break;
      case InputStep::KeyDown: sendKeyInput(step.VirtualKey, false); break;
      case InputStep::KeyUp: sendKeyInput(step.VirtualKey, true); break;
      case InputStep::Key:
        sendKeyInput(step.VirtualKey, false);
        sendKeyInput(step.VirtualKey, true);
        break;
    }
    stepsSent = ++sent;
    // The next step goes once this one is taken and held, however long a busy machine takes. A
    // loop of the system's that reads the input itself would hold the script there: in one, the
    // next step goes after a while, queued behind this one, which the loop takes first.
    const DWORD sentAt = GetTickCount();
    while (stepsHeld.load() < sent) {
      const bool readsItself = mayReadInputItself(script->Taker);
      if (GetTickCount() - sentAt >= (readsItself ? 5000 + step.HoldAfter : kHangMs)) break;
      Sleep(5);
    }
  }
  return 0;
}

}  // namespace

void playInput(const std::vector<InputStep>& Steps, const std::function<void(int Taken)>& OnTaken) {
  onStepsTaken = &OnTaken;
  InputScript script;
  script.Steps = Steps;
  script.Taker = GetCurrentThreadId();
  playedSteps = &script.Steps;
  stepsSent = 0;
  stepsTaken = 0;
  stepsHeld = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 10, noteStepsTaken);
  // A thread of the system's own (it calls the system), not one of the C++ library.
  HANDLE user = CreateThread(nullptr, 0, playSteps, &script, 0, nullptr);
  if (user) pumpUntilThreadEnds(user);
  KillTimer(nullptr, timer);
  if (holdTimer) KillTimer(nullptr, holdTimer);
  holdTimer = 0;
  playedSteps = nullptr;
  onStepsTaken = nullptr;
  pumpUntilIdle();
}

std::vector<InputStep> dragSteps(const TPoint& From, const TPoint& To) {
  // At a user's pace: a bar dragged over a site docks only once the mouse has rested there.
  std::vector<InputStep> steps{{InputStep::Down, From, 0, 150}};
  constexpr Integer moves = 6;
  for (Integer i = 1; i <= moves; ++i)
    steps.push_back({InputStep::Move, TPoint{From.x + (To.x - From.x) * i / moves, From.y + (To.y - From.y) * i / moves},
                     0, 60});
  return steps;
}

void dragWithOwnInput(const TPoint& From, const TPoint& To, DWORD HoldAtEnd) {
  moveMouseTo(From);
  std::vector<InputStep> steps = dragSteps(From, To);
  steps.back().HoldAfter += HoldAtEnd;
  steps.push_back({InputStep::Up, To});
  playInput(steps);
}

void releaseMouse() {
  sendMouse(MOUSEEVENTF_LEFTUP);
  pumpFor(50);
  pumpUntilInputTaken();
}

void clickOnDisplay(const TPoint& ScreenPoint) {
  xserver::click(ScreenPoint.x, ScreenPoint.y);
  notePress();
}

void pressWith(std::initializer_list<WORD> Modifiers, WORD Key) {
  std::vector<INPUT> inputs;
  auto key = [&](WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  };
  for (WORD m : Modifiers) key(m, false);
  key(Key, false);
  key(Key, true);
  for (auto it = std::rbegin(Modifiers); it != std::rend(Modifiers); ++it) key(*it, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  pumpFor(60);
  pumpUntilInputTaken();
}

void key(WORD VirtualKey, bool Up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = VirtualKey;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(VirtualKey, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof(INPUT));
  pumpFor(30);
  pumpUntilInputTaken();
}

void pressKey(WORD VirtualKey, bool WithShift) {
  if (WithShift) pressWith({VK_SHIFT}, VirtualKey);
  else pressWith({}, VirtualKey);
}

void typeCharacters(const std::u16string& Text) {
  for (char16_t unit : Text) {
    INPUT in[2] = {};
    for (INPUT& i : in) {
      i.type = INPUT_KEYBOARD;
      i.ki.wScan = static_cast<WORD>(unit);
      i.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
  }
  pumpUntilInputTaken();
}

std::u16string editTextWide(HWND Edit) {
  WNDCLASSW system{};
  if (!GetClassInfoW(nullptr, reinterpret_cast<LPCWSTR>(u"EDIT"), &system)) return u"<no edit class>";
  const LRESULT length = CallWindowProcW(system.lpfnWndProc, Edit, WM_GETTEXTLENGTH, 0, 0);
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  const LRESULT got = CallWindowProcW(system.lpfnWndProc, Edit, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(got));
  return text;
}

void typeText(const std::string& Text) {
  for (char c : Text) {
    SHORT vk = VkKeyScanA(c);
    pressKey(static_cast<WORD>(vk & 0xFF), (vk & 0x100) != 0);
  }
  pumpFor(20);
}

AfterMessage::AfterMessage(TControl* Control, UINT Msg, std::function<void()> Then)
    : control_(Control), msg_(Msg), then_(std::move(Then)), previous_(Control->WindowProc()) {
  Control->SetWindowProc(TWndMethod(this, &AfterMessage::Proc));
}

AfterMessage::~AfterMessage() { control_->SetWindowProc(previous_); }

void AfterMessage::Proc(TMessage& Message) {
  previous_(Message);
  if (Message.Msg != msg_ || seen_) return;
  seen_ = true;
  then_();
}

void showAndActivate(TCustomForm* Form) {
  Form->Show();
  SetForegroundWindow(Form->Handle());
  // An MDI frame does not count itself active (its active child does).
  bool frame = Form->FormStyle() == fsMDIForm;
  // On a loaded machine the display can report an earlier focus change late, and the system
  // then hands the activation to the desktop: the form is brought to the front again until it
  // is active. A window the form itself brings up keeps the activation it takes.
  pumpUntil(
      [&] {
        if (GetActiveWindow() == Form->Handle() && (frame || Form->Active())) return true;
        HWND front = GetForegroundWindow();
        if (!front || front == GetDesktopWindow()) SetForegroundWindow(Form->Handle());
        return false;
      });
  pumpFor(30);
}

void startWindowManager(const char* Program, std::unique_ptr<xserver::WindowManager>& Manager) {
  if (!*Program) return;
  Manager = std::make_unique<xserver::WindowManager>(Program);
  ASSERT_TRUE(Manager->Started()) << Program << " is installed (tools/setup.sh installs it)";
  // A bound for a manager that never comes up, not a wait for it.
  ASSERT_TRUE(Manager->WaitUntilManaging()) << Program << " manages the display";
}

NativeMenuWatch::NativeMenuWatch() {
  watch_ = this;
  timer_ = SetTimer(nullptr, 0, 20, tick);
}

NativeMenuWatch::~NativeMenuWatch() {
  KillTimer(nullptr, timer_);
  watch_ = nullptr;
}

void CALLBACK NativeMenuWatch::tick(HWND, UINT, UINT_PTR, DWORD) {
  if (!watch_) return;
  HWND menu = FindWindowA("#32768", nullptr);
  bool open = menu && IsWindowVisible(menu) && GetWindowThreadProcessId(menu, nullptr) == GetCurrentThreadId();
  if (open && !watch_->wasOpen_) ++watch_->opened_;
  watch_->wasOpen_ = open;
  if (open) EndMenu();
}

void captureClient(TWinControl* Control, TBitmap& Bitmap) {
  HWND h = Control->Handle();
  UpdateWindow(h);
  pumpFor(20);
  RECT r;
  GetClientRect(h, &r);
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(r.right, r.bottom);
  HDC dc = GetDC(h);
  BitBlt(Bitmap.Canvas()->Handle(), 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
  ReleaseDC(h, dc);
}

void captureWindow(HWND Window, TBitmap& Bitmap) {
  UpdateWindow(Window);
  pumpFor(20);
  RECT r;
  GetWindowRect(Window, &r);
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(r.right - r.left, r.bottom - r.top);
  HDC dc = GetWindowDC(Window);
  BitBlt(Bitmap.Canvas()->Handle(), 0, 0, r.right - r.left, r.bottom - r.top, dc, 0, 0, SRCCOPY);
  ReleaseDC(Window, dc);
}

void captureScreen(const TRect& ScreenRect, TBitmap& Bitmap) {
  const Integer width = ScreenRect.right - ScreenRect.left, height = ScreenRect.bottom - ScreenRect.top;
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(width, height);
  HDC dc = Bitmap.Canvas()->Handle();
  PatBlt(dc, 0, 0, width, height, BLACKNESS);
  // The part on the screen: the server refuses to read beyond it.
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, wanted = ScreenRect, part;
  if (!IntersectRect(&part, &screen, &wanted)) return;
  const int w = part.right - part.left, h = part.bottom - part.top;
  std::vector<unsigned> rgb(static_cast<size_t>(w) * h);
  if (!xserver::screenPixels(part.left, part.top, w, h, rgb.data())) return;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned c = rgb[static_cast<size_t>(y) * w + x];
      SetPixel(dc, part.left - ScreenRect.left + x, part.top - ScreenRect.top + y, RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
    }
}

bool screenShowsWindow(HWND Window, const TRect& Area) {
  TBitmap own, shown;
  captureWindow(Window, own);
  captureScreen(Area, shown);
  RECT w;
  GetWindowRect(Window, &w);
  for (Integer y = Area.top; y < Area.bottom; ++y)
    for (Integer x = Area.left; x < Area.right; ++x)
      if (pixelAt(own, x - w.left, y - w.top) != pixelAt(shown, x - Area.left, y - Area.top)) return false;
  return true;
}

::testing::AssertionResult windowOnTop(HWND Window) {
  if (!IsWindowVisible(Window)) return ::testing::AssertionFailure() << "the window is not shown";
  pumpUntilIdle();
  RECT r;
  GetWindowRect(Window, &r);
  const TRect area = Rect(r.left, r.top, r.right, r.bottom);
  if (!pumpUntil([&] { return screenShowsWindow(Window, area); }))
    return ::testing::AssertionFailure() << "the screen shows something else over the window";
  const Integer w = area.right - area.left, h = area.bottom - area.top;
  for (Integer i = 0; i < 3; ++i)
    for (Integer j = 0; j < 3; ++j) {
      const TPoint p{area.left + 1 + (w - 3) * i / 2, area.top + 1 + (h - 3) * j / 2};
      HWND found = GetAncestor(WindowFromPoint(p), GA_ROOT);
      if (found != Window) {
        char name[128] = "";
        GetWindowTextA(found, name, sizeof name);
        return ::testing::AssertionFailure() << "the system finds the window '" << name << "' at (" << p.x << ","
                                             << p.y << ")";
      }
    }
  return ::testing::AssertionSuccess();
}

unsigned long xWindowOf(HWND Window) { return reinterpret_cast<uintptr_t>(GetPropA(Window, "__wine_x11_whole_window")); }

::testing::AssertionResult xStackedAbove(HWND Upper, HWND Lower) {
  // The system's X window of a top-level window, as its driver records it.
  auto place = [](HWND Window) {
    const unsigned long id = xWindowOf(Window);
    return id ? xserver::stackingPlace(id) : -1;
  };
  const int upper = place(Upper), lower = place(Lower);
  if (upper < 0 || lower < 0) return ::testing::AssertionFailure() << "a window has no place on the X server";
  for (HWND window : {Upper, Lower})
    if (!xserver::isViewable(xWindowOf(window)))
      return ::testing::AssertionFailure() << "the X server does not show " << (window == Upper ? "the upper" : "the lower")
                                           << " window";
  if (upper < lower)
    return ::testing::AssertionFailure() << "the X server stacks it below (" << upper << " under " << lower << ")";
  return ::testing::AssertionSuccess();
}

TPoint nonClientPoint(HWND Window, LRESULT HitCode) {
  RECT r;
  GetWindowRect(Window, &r);
  const Integer y = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  auto hit = [&](Integer x) { return SendMessageA(Window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HitCode; };
  // The middle of the last run of such points along the row.
  for (Integer x = r.right - 1; x >= r.left; --x)
    if (hit(x)) {
      Integer from = x;
      while (from > r.left && hit(from - 1)) --from;
      return TPoint{(from + x) / 2, y};
    }
  return TPoint{-1, -1};
}

bool clickFrame(HWND Window, LRESULT HitCode) {
  const TPoint p = nonClientPoint(Window, HitCode);
  if (p.x == -1) return false;
  queuedClickAt(p, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  return true;
}

bool doubleClickFrame(HWND Window, LRESULT HitCode) {
  const TPoint p = nonClientPoint(Window, HitCode);
  if (p.x == -1) return false;
  doubleClickAtScreen(p);
  return true;
}

std::string savePng(TBitmap& Bitmap, const std::string& Name) {
  std::string base = screenshotDir() + "/" + Name;
  std::string bmp = base + ".bmp", png = base + ".png";
  try {
    Bitmap.SaveToFile(winePath(bmp));
  } catch (const Exception&) {
    return "";
  }
  std::string command = "convert '" + bmp + "' '" + png + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return bmp;
  std::remove(bmp.c_str());
  return png;
}

std::vector<UserStep> minimizeAndRestoreWays(HWND Form, const std::function<HWND()>& Owned) {
  auto minimize = [Form, Owned] {
    SendMessageA(Form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(pumpUntil([&] { return IsIconic(Form) && !IsWindowVisible(Owned()); }))
        << "minimized, the owned window hidden";
  };
  return {
      {"minimized and restored by system commands",
       [Form, minimize] {
         minimize();
         SendMessageA(Form, WM_SYSCOMMAND, SC_RESTORE, 0);
       }},
      {"minimized by its button and restored by the button of the minimized caption",
       [Form, Owned] {
         ASSERT_TRUE(clickFrame(Form, HTMINBUTTON));
         ASSERT_TRUE(pumpUntil([&] { return IsIconic(Form); }));
         EXPECT_FALSE(IsWindowVisible(Owned())) << "the owned window hides with the form";
         ASSERT_TRUE(clickFrame(Form, HTMINBUTTON));
       }},
      {"minimized and restored by a double click on its caption",
       [Form, minimize] {
         minimize();
         waitPastDoubleClickTime();
         ASSERT_TRUE(doubleClickFrame(Form, HTCAPTION));
       }},
  };
}

std::string differenceFromRepaint(TWinControl* Control, const std::string& Name) {
  TBitmap shown;
  captureClient(Control, shown);
  RedrawWindow(Control->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  TBitmap repainted;
  captureClient(Control, repainted);
  if (shown.Width() != repainted.Width() || shown.Height() != repainted.Height()) return "the size changed";
  for (Integer y = 0; y < shown.Height(); ++y)
    for (Integer x = 0; x < shown.Width(); ++x)
      if (pixelAt(shown, x, y) != pixelAt(repainted, x, y))
        return "first stale pixel at " + std::to_string(x) + "," + std::to_string(y) + "; see " +
               savePng(shown, Name);
  return "";
}

std::string readDescription(TComponent* Root, const std::string& Text) {
  TStringStream in(Text);
  TMemoryStream binary;
  ObjectTextToBinary(&in, &binary);
  binary.SetPosition(0);
  try {
    binary.ReadComponent(Root);
  } catch (Exception& e) {
    return e.Message();
  }
  return "";
}

Integer inkOnScreen(const TRect& ScreenRect) {
  TBitmap shot;
  captureScreen(ScreenRect, shot);
  Integer ink = 0;
  for (Integer y = 0; y < ScreenRect.bottom - ScreenRect.top; ++y)
    for (Integer x = 0; x < ScreenRect.right - ScreenRect.left; ++x) ink += (pixelAt(shot, x, y) & 0xFF) < 0x80;
  return ink;
}

Integer rowHeightOf(TFont* Font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return metrics.tmHeight;
}

uint32_t pixelAt(TBitmap& Bitmap, Integer X, Integer Y) {
  return static_cast<uint32_t>(Bitmap.Canvas()->Pixels(X, Y)) & 0xFFFFFF;
}

uint32_t rgbOf(TColor Color) { return static_cast<uint32_t>(ColorToRGB(Color)) & 0xFFFFFF; }

namespace {

void setSystemColour(int Element, COLORREF Colour) {
  SetSysColors(1, &Element, &Colour);
  DWORD_PTR result = 0;
  SendMessageTimeoutA(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
  GraphicsSystemColorsChanged();
  pumpUntilIdle();
}

}  // namespace

SystemColourChange::SystemColourChange(int Element, COLORREF Colour)
    : element_(Element), old_(GetSysColor(Element)) {
  setSystemColour(element_, Colour);
}

SystemColourChange::~SystemColourChange() { setSystemColour(element_, old_); }

std::string hexOf(uint32_t Color) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(Color & 0xFFFFFF));
  return buf;
}

MessageBoxLog::MessageBoxLog(Integer Answer) : answer_(Answer) {
  setMessageBoxHook([this](const std::string& text, const std::string& caption, Integer flags) {
    calls_.push_back({text, caption, flags});
    return answer_;
  });
}

MessageBoxLog::~MessageBoxLog() { setMessageBoxHook(nullptr); }

namespace {

class PointerParking : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    pointerTo(TPoint{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
    sendMouse(MOUSEEVENTF_MOVE);
  }
};

class SystemLookKeeper : public ::testing::EmptyTestEventListener {
public:
  SystemLookKeeper() : styled_(ThemeServices()->ThemesEnabled()), look_(SystemLook::Current()) {}

private:
  void OnTestEnd(const ::testing::TestInfo& Test) override {
    const bool styleLeft = ThemeServices()->ThemesEnabled() != styled_;
    if (styleLeft) SwitchTestVisualStyle(styled_);
    const SystemLook now = SystemLook::Current();
    const bool lookLeft = !now.SameColours(look_) || !now.SameMetrics(look_);
    if (lookLeft) look_.Apply();
    if (styleLeft || lookLeft) {
      pumpUntilIdle();
      std::printf("[ NOTE     ] %s.%s left %s changed; it is put back\n", Test.test_suite_name(), Test.name(),
                  styleLeft ? "the visual style" : "the system's colours or metrics");
    }
  }

  bool styled_;
  SystemLook look_;
};

}  // namespace

void parkPointerBeforeEachTest() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new PointerParking);
}

void restoreSystemLookAfterEachTest() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SystemLookKeeper);
}

void GuiTest::SetUp() { boxes_ = new MessageBoxLog(); }

void GuiTest::TearDown() {
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) (*it)->Free();
  owned_.clear();
  pumpFor(30);
  for (const MessageBoxLog::Call& call : boxes_->Calls())
    ADD_FAILURE() << "unexpected message box \"" << call.Caption << "\": " << call.Text;
  delete boxes_;
  boxes_ = nullptr;
}

}  // namespace guitest
