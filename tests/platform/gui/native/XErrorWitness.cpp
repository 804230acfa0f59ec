#include "XErrorWitness.h"

#include <X11/Xlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

namespace xserver {

namespace {

// One witness at a time: the handler is the process's.
std::mutex witnessLock;
Display* witnessed = nullptr;
std::atomic<int> errorsSeen{0};
XErrorHandler previousHandler = nullptr;

int countingHandler(Display* D, XErrorEvent* Error) {
  if (D == witnessed) {
    ++errorsSeen;
    return 0;
  }
  return previousHandler ? previousHandler(D, Error) : 0;
}

// Whether thread Tid of this process sits in poll or ppoll, as a connection waiting for the
// display's answer does.
bool waitsInPoll(int Tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(Tid) + "/syscall");
  long number = -1;
  in >> number;
  return in && (number == SYS_poll || number == SYS_ppoll);
}

}  // namespace

int currentThread() { return static_cast<int>(syscall(SYS_gettid)); }

struct ErrorWitness::State {
  std::unique_lock<std::mutex> only{witnessLock};
  Display* display = nullptr;
  bool grabbed = false;
  std::thread thread;
  Outcome outcome = Outcome::WaiterNeverWaited;
  // Set once the waiter's question has returned.
  std::atomic<bool> finishing{false};
};

ErrorWitness::ErrorWitness() : state_(std::make_unique<State>()) {
  state_->display = XOpenDisplay(nullptr);
  if (!state_->display) return;
  witnessed = state_->display;
  errorsSeen = 0;
  previousHandler = XSetErrorHandler(countingHandler);
}

ErrorWitness::~ErrorWitness() {
  state_->finishing = true;
  if (state_->thread.joinable()) state_->thread.join();
  if (!state_->display) return;
  if (state_->grabbed) XUngrabServer(state_->display);
  XSync(state_->display, False);
  XSetErrorHandler(previousHandler);
  previousHandler = nullptr;
  witnessed = nullptr;
  XCloseDisplay(state_->display);
}

bool ErrorWitness::Connected() const { return state_->display != nullptr; }

void ErrorWitness::Start(int Waiter) {
  State& s = *state_;
  if (!s.display) return;
  XGrabServer(s.display);
  XSync(s.display, False);
  s.grabbed = true;
  s.thread = std::thread([&s, Waiter] {
    // The waiter's question is on its way to a display that answers only the witness. A waiter
    // that asked nothing (it could not connect) never waits: its Finish ends the look.
    bool waiting = false;
    while (!(waiting = waitsInPoll(Waiter)) && !s.finishing)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (waiting) {
      const int before = errorsSeen;
      // An id of the witness's own that names no window yet: a request about it fails on
      // this connection alone.
      XMapWindow(s.display, XAllocID(s.display));
      XSync(s.display, False);
      s.outcome = errorsSeen > before ? Outcome::ErrorReachedHandler : Outcome::ErrorMissedHandler;
    }
    XUngrabServer(s.display);
    XSync(s.display, False);
    s.grabbed = false;
  });
}

ErrorWitness::Outcome ErrorWitness::Finish() {
  state_->finishing = true;
  if (state_->thread.joinable()) state_->thread.join();
  return state_->outcome;
}

}  // namespace xserver
