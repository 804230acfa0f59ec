#include "platform/gui/DisplayStacking.h"

#include <winternl.h>

#include "platform/native/XStacking.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/UnitPtr.h"

namespace {

const UINT WM_DISPLAYRESTACKED = WM_APP + 1;

// The display's id of a top-level window, as the system's X11 driver records it.
uint64_t xWindowOf(HWND Window) { return reinterpret_cast<uintptr_t>(GetPropA(Window, "__wine_x11_whole_window")); }

// The system's X11 driver's own connection to the display for this thread (an Xlib Display),
// null before the thread has used the display. The system keeps its window data for the thread
// in the thread's block, starting with the driver's own data for the thread, whose first field
// is that connection.
void* driverConnection() {
  const UINT64 data = *reinterpret_cast<const UINT64*>(NtCurrentTeb()->Win32ClientInfo);
  return data ? *reinterpret_cast<void* const*>(static_cast<uintptr_t>(data)) : nullptr;
}

}  // namespace

DisplayStackingWatch::DisplayStackingWatch(std::function<void()> OnRestacked)
    : onRestacked_(std::move(OnRestacked)),
      reader_(std::make_unique<native::XStackingReader>()),
      events_(std::make_unique<native::XStackingEvents>()) {
  if (!reader_->Connected() || !events_->Connected()) return;
  window_ = AllocateHWnd(TWndMethod(this, &DisplayStackingWatch::wndProc));
  // Threads of the system's own: they ask it about windows and post to this thread's window.
  if (!window_) return;
  thread_ = CreateThread(nullptr, 0, listen, this, 0, nullptr);
  teller_ = CreateThread(nullptr, 0, tell, this, 0, nullptr);
}

DisplayStackingWatch::~DisplayStackingWatch() {
  events_->Stop();
  {
    std::lock_guard<std::mutex> guard(tellLock_);
    ending_ = true;
  }
  toTell_.notify_one();
  for (HANDLE thread : {thread_, teller_})
    if (thread) {
      WaitForSingleObject(thread, INFINITE);
      CloseHandle(thread);
    }
  if (window_) DeallocateHWnd(window_);
}

DWORD WINAPI DisplayStackingWatch::listen(LPVOID Watch) {
  auto* watch = static_cast<DisplayStackingWatch*>(Watch);
  while (watch->events_->Wait()) {
    watch->keepAboveNow();
    {
      std::lock_guard<std::mutex> guard(watch->tellLock_);
      watch->restacked_ = true;
    }
    watch->toTell_.notify_one();
  }
  return 0;
}

DWORD WINAPI DisplayStackingWatch::tell(LPVOID Watch) {
  auto* watch = static_cast<DisplayStackingWatch*>(Watch);
  std::unique_lock<std::mutex> guard(watch->tellLock_);
  for (;;) {
    watch->toTell_.wait(guard, [watch] { return watch->restacked_ || watch->ending_; });
    if (watch->ending_) return 0;
    watch->restacked_ = false;
    guard.unlock();
    // A post that fails leaves nothing pending, so the next change is told.
    if (!watch->pending_.exchange(true) && !PostMessageA(watch->window_, WM_DISPLAYRESTACKED, 0, 0))
      watch->pending_ = false;
    guard.lock();
  }
}

bool DisplayStackingWatch::RaiseAfterDriversPending(const std::vector<HWND>& Windows) {
  if (!window_) return false;
  void* connection = driverConnection();
  if (!connection || !reader_->SameDisplay(connection)) return false;
  std::vector<uint64_t> ids;
  for (HWND window : Windows)
    if (IsWindowVisible(window) && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
      ids.push_back(xWindowOf(window));
  native::RaiseAfterPending(connection, ids);
  return true;
}

bool DisplayStackingWatch::SetMapPicture(HWND Window, int Width, int Height, const std::vector<uint32_t>& Picture) {
  if (!window_) return false;
  if (!Picture.empty() && Picture.size() != static_cast<size_t>(Width) * static_cast<size_t>(Height)) return false;
  return reader_->SetMapPicture(xWindowOf(Window), Width, Height, Picture.empty() ? nullptr : Picture.data());
}

void DisplayStackingWatch::KeepAbove(const void* Owner, HWND Lower, std::vector<HWND> Uppers) {
  Kept kept{Lower, std::move(Uppers), xWindowOf(Lower), {}};
  for (HWND upper : kept.uppers) kept.upperIds.push_back(xWindowOf(upper));
  std::lock_guard<std::mutex> guard(keptLock_);
  if (kept.uppers.empty()) kept_.erase(Owner);
  else kept_[Owner] = std::move(kept);
}

void DisplayStackingWatch::Forget(const void* Owner) {
  std::lock_guard<std::mutex> guard(keptLock_);
  kept_.erase(Owner);
}

// The display is asked first, in one round trip; only when it shows a kept window under its
// lower one is the system asked whether the windows are still what was given (the system
// answers any thread; the owner's own data is never touched here). Only what the system keeps
// in this process is asked: a question to the system's server waits for that process to run,
// which on a busy machine leaves the bar under its form for as long. The windows' display ids
// need no asking: the display raises only windows it shows, and a window that has left the
// screen, or been given another display window, has had its display window unmapped or
// destroyed. A window's own style says whether it is shown (IsWindowVisible asks the server for a
// window's parents from a thread that has made no window of its own).
void DisplayStackingWatch::keepAboveNow() {
  std::vector<Kept> kept;
  {
    std::lock_guard<std::mutex> guard(keptLock_);
    for (const auto& [owner, windows] : kept_) kept.push_back(windows);
  }
  for (const Kept& k : kept)
    events_->RaiseAboveIfUnder(k.lowerId, k.upperIds, [&] {
      if (!(GetWindowLongA(k.lower, GWL_STYLE) & WS_VISIBLE)) return false;
      for (HWND upper : k.uppers) {
        const LONG style = GetWindowLongA(upper, GWL_STYLE);
        if ((style & WS_VISIBLE) && ((style & WS_CHILD) || GetWindow(upper, GW_OWNER) != k.lower)) return false;
      }
      return true;
    });
}

void DisplayStackingWatch::wndProc(TMessage& Message) {
  if (Message.Msg != WM_DISPLAYRESTACKED) {
    Message.Result = DefWindowProcA(window_, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // A change that comes while OnRestacked runs is another run's. The run may end the watch:
  // it runs from a copy, and nothing of the watch is read after it.
  pending_ = false;
  std::function<void()> run = onRestacked_;
  if (run) run();
}

bool DisplayStackingWatch::SettleMap(HWND Window) {
  RECT window, shown;
  const RECT screen{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                    GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                    GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  // The driver maps no window that lies wholly off the screen, nor a layered one before its
  // look is given.
  if (!IsWindowVisible(Window) || (GetWindowLongA(Window, GWL_EXSTYLE) & WS_EX_LAYERED) ||
      !GetWindowRect(Window, &window) || !IntersectRect(&shown, &window, &screen))
    return false;
  // The display maps a window as soon as it reads the request; a busy machine can delay that. A
  // window manager that does not map it within seconds leaves the bars to DisplayRestacked.
  if (!reader_->WaitUntilShown(xWindowOf(Window), 5000)) return false;
  // Waits for nothing: the driver reads what the display sent, and no message is handled.
  MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
  return true;
}

std::optional<bool> DisplayStackingWatch::StacksAbove(HWND Upper, HWND Lower) {
  if (!IsWindowVisible(Upper) || !IsWindowVisible(Lower)) return std::nullopt;
  switch (reader_->Compare(xWindowOf(Upper), xWindowOf(Lower))) {
    case native::XStackingReader::Order::FirstOnTop: return true;
    case native::XStackingReader::Order::SecondOnTop: return false;
    default: return std::nullopt;
  }
}

namespace {

class DisplayFocusKeeper {
public:
  DisplayFocusKeeper() : reader_(std::make_unique<native::XStackingReader>()) {}
  ~DisplayFocusKeeper() {
    keeper_ = nullptr;
    stop();
    if (hideHook_) UnhookWindowsHookEx(hideHook_);
  }
  DisplayFocusKeeper(const DisplayFocusKeeper&) = delete;
  DisplayFocusKeeper& operator=(const DisplayFocusKeeper&) = delete;

  void Arm() {
    if (!reader_->Connected()) return;
    // The activation the keeper gives back itself does not lengthen its watch.
    if (!reclaiming_) armedAt_ = GetTickCount();
    settledLooks_ = 0;
    keeper_ = this;
    if (!timer_) timer_ = SetTimer(nullptr, 0, kLookMs, tick);
  }
  // A window about to hide that holds the display's focus hands it to its shown owner first:
  // hidden with it, the focus would go to the display's root, where a window manager takes it,
  // and the keys typed meanwhile would be lost. The owner holding it is focused again too: the
  // driver may have asked the display to focus the hiding window in a request it has not sent
  // yet (a dialog's end focuses the dialog itself before it hides it), and that request carries
  // the time of the key that closed it, which the display ignores once it has been focused at
  // its own time since.
  void HandOver(HWND Hiding) {
    if (!reader_->Connected()) return;
    const uint64_t window = xWindowOf(Hiding);
    HWND owner = GetWindow(Hiding, GW_OWNER);
    while (owner && !IsWindowVisible(owner)) owner = GetWindow(owner, GW_OWNER);
    const uint64_t ownerWindow = owner ? xWindowOf(owner) : 0;
    const uint64_t focus = reader_->KeyboardFocus();
    if (!window || !ownerWindow || (focus != window && focus != ownerWindow)) return;
    reader_->FocusWindow(ownerWindow);
  }
  // Window, a top-level window of the keeper's thread, has become active.
  void Activated(HWND Window) {
    lastActive_ = Window;
    Arm();
  }
  // A window of the keeper's thread has lost the activation. The keeper, at rest once the focus
  // had settled, looks again: the system may have taken the activation to the desktop for a
  // focus change no program chose (see reclaim).
  void Deactivated() {
    // Lost to another program's window: the activation is that program's, whatever becomes of
    // it later (its own window may lose the display's focus to nobody in turn).
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground) GetWindowThreadProcessId(foreground, &process);
    const bool toNoProgram = !foreground || foreground == GetDesktopWindow();
    if (!toNoProgram && process != GetCurrentProcessId()) lastActive_ = nullptr;
    if (!reader_->Connected()) return;
    // The focus may be taken to no program however long after the form became active (a window
    // manager that starts, or whose window goes, while the user reads): such a loss starts a
    // watch of its own. Not while the focus given back has not yet stayed: a window manager that
    // takes it again at once would have the two trading it for good.
    if (toNoProgram && !reclaiming_ && settledSinceReclaim_) armedAt_ = GetTickCount();
    if (GetTickCount() - armedAt_ > kLookForMs) return;
    settledLooks_ = 0;
    keeper_ = this;
    if (!timer_) timer_ = SetTimer(nullptr, 0, kLookMs, tick);
  }
  // While a box of the system's is up, its hide is heard through a hook of the thread's calls
  // (the box's window is not this program's own), kept only for that time: every message the
  // thread sends goes through it.
  void BoxShown(bool Shown) {
    boxes_ += Shown ? 1 : -1;
    if (boxes_ > 0 && !hideHook_) hideHook_ = SetWindowsHookExA(WH_CALLWNDPROC, hearHide, nullptr, GetCurrentThreadId());
    if (boxes_ == 0 && hideHook_) {
      UnhookWindowsHookEx(hideHook_);
      hideHook_ = nullptr;
    }
    Arm();
  }

private:
  // How often, and how long after a change at most, the display is looked at: a window manager
  // may show a window seconds after it was mapped on a busy machine.
  static constexpr DWORD kLookMs = 15;
  static constexpr DWORD kLookForMs = 10000;
  // Looks in a row that find the display's focus where it belongs before the keeper rests.
  static constexpr int kSettledLooks = 4;

  static LRESULT CALLBACK hearHide(int Code, WPARAM W, LPARAM L) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(L);
    if (keeper_ && Code == HC_ACTION && call->message == WM_WINDOWPOSCHANGING &&
        (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags & SWP_HIDEWINDOW))
      keeper_->HandOver(call->hwnd);
    return CallNextHookEx(nullptr, Code, W, L);
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    if (keeper_) keeper_->look();
  }
  void stop() {
    if (timer_) KillTimer(nullptr, timer_);
    timer_ = 0;
  }
  void look() {
    HWND foreground = GetForegroundWindow();
    DWORD process = 0;
    if (foreground) GetWindowThreadProcessId(foreground, &process);
    if (!foreground || process != GetCurrentProcessId()) {
      if (reclaim(foreground)) return;
      // Another program's window is the system's foreground: the display's focus is where the
      // user put it.
      return boxes_ > 0 ? void() : stop();
    }
    // The display's focus goes to the shown window that owns the foreground window (a form, for
    // its message box): the system hands the keys to the window it has made active whichever of
    // this process's windows the display gives them to, while a box holding the display's focus
    // would hand it, as it goes, to the display's root, where a window manager takes it for
    // itself before the form is given it back. While a box of the system's is up the display is
    // looked at all along: the system's driver may give the box the focus again at any moment.
    HWND target = foreground;
    for (HWND owner = GetWindow(target, GW_OWNER); owner && IsWindowVisible(owner); owner = GetWindow(owner, GW_OWNER))
      target = owner;
    // A window manager may raise the form a moment after it activated it.
    bringUpAsShown(target);
    const uint64_t window = xWindowOf(target);
    if (window && reader_->KeyboardFocus() == window) {
      if (++settledLooks_ >= kSettledLooks) {
        settledSinceReclaim_ = true;
        if (boxes_ == 0) return stop();
      }
    } else {
      settledLooks_ = 0;
      // The focus a user gave another program's window is left there: the system hears of it
      // in a moment and makes that program's window its foreground.
      if (window && !reader_->KeyboardFocusWithAnotherProgram()) reader_->FocusWindow(window);
    }
    if (boxes_ == 0 && GetTickCount() - armedAt_ > kLookForMs) stop();
  }

  // A window manager that activates a form (a click on the title bar it drew) raises it on the
  // display itself, and the system's driver makes the form active without moving it in the
  // system's order: the system then keeps a window the screen shows under the form above it,
  // and answers that window wherever they overlap (where a click goes, what lies under the
  // mouse). The form activated comes first in the system's order as well when the screen shows
  // it above a window the system puts over it; the windows it owns and the topmost ones stay
  // above it.
  void bringUpAsShown(HWND Window) {
    const uint64_t own = xWindowOf(Window);
    if (!own || !IsWindowVisible(Window) || IsIconic(Window)) return;
    auto ownedByWindow = [Window](HWND Other) {
      for (HWND owner = GetWindow(Other, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
        if (owner == Window) return true;
      return false;
    };
    std::vector<uint64_t> above;
    for (HWND other = GetWindow(Window, GW_HWNDPREV); other; other = GetWindow(other, GW_HWNDPREV))
      if (IsWindowVisible(other) && !(GetWindowLongA(other, GWL_EXSTYLE) & WS_EX_TOPMOST) && !ownedByWindow(other))
        if (const uint64_t id = xWindowOf(other)) above.push_back(id);
    if (reader_->ShownAboveAny(own, above))
      SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  // The system makes the desktop its foreground whenever the display's focus leaves this
  // program's windows for a window that is not its own, without asking why. A focus request of
  // the driver's own that the display carries out late (for a box that has closed meanwhile,
  // whose window the display still has), or a window manager's taking of the focus as it starts
  // or as a window it watched goes, leaves the focus on no program's window at all: the program
  // then shows no active window, and the keys go nowhere until a click. Within the watch that
  // followed the last activation or such a loss, the window that was active gets the activation
  // and the focus back, unless the focus lies in another program's window (a user's click there)
  // or that window can no longer take it (hidden, minimised, disabled). Whether it did.
  bool reclaim(HWND Foreground) {
    if (Foreground && Foreground != GetDesktopWindow()) return false;
    if (GetTickCount() - armedAt_ > kLookForMs) return false;
    HWND window = lastActive_;
    if (!window || !IsWindow(window) || !IsWindowVisible(window) || IsIconic(window) || !IsWindowEnabled(window))
      return false;
    DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (thread != GetCurrentThreadId() || reader_->KeyboardFocusWithAnotherProgram()) return false;
    {
      ScopedRestore<bool> restore(reclaiming_);
      reclaiming_ = true;
      SetForegroundWindow(window);
    }
    settledLooks_ = 0;
    settledSinceReclaim_ = false;
    if (const uint64_t x = xWindowOf(window)) reader_->FocusWindow(x);
    return true;
  }

  static inline DisplayFocusKeeper* keeper_ = nullptr;
  HWND lastActive_ = nullptr;
  bool reclaiming_ = false;
  // Whether the display's focus has stayed with the form since the keeper last gave it back.
  bool settledSinceReclaim_ = true;
  std::unique_ptr<native::XStackingReader> reader_;
  UINT_PTR timer_ = 0;
  HHOOK hideHook_ = nullptr;
  DWORD armedAt_ = 0;
  int settledLooks_ = 0;
  int boxes_ = 0;
};

UnitPtr<DisplayFocusKeeper> focusKeeper;

}  // namespace

namespace displayfocus {

void KeepOnThisThread() {
  if (!focusKeeper) focusKeeper.reset(new DisplayFocusKeeper());
}

void End() { focusKeeper.reset(); }

void Activated(HWND Window) {
  if (focusKeeper) focusKeeper->Activated(Window);
}

void Deactivated() {
  if (focusKeeper) focusKeeper->Deactivated();
}

void Hiding(HWND Window) {
  if (focusKeeper) focusKeeper->HandOver(Window);
}

TBoxShown::TBoxShown() {
  if (focusKeeper) focusKeeper->BoxShown(true);
}

TBoxShown::~TBoxShown() {
  if (focusKeeper) focusKeeper->BoxShown(false);
}

}  // namespace displayfocus
