#include "platform/native/XStacking.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace native {

namespace {

// The children of Child's parent, bottom first (Child among them); false when Child is gone.
bool siblingsOf(Display* D, Window Child, std::vector<Window>& Siblings) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(D, Child, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  children = nullptr;
  if (!XQueryTree(D, parent, &root, &parent, &children, &count)) return false;
  Siblings.assign(children, children + count);
  if (children) XFree(children);
  return true;
}

// An error about a window that went away meanwhile is an answer, not a failure: the handler
// in place (Xlib's, or the X11 driver's, which hands unexpected errors to Xlib's) would end
// the program. It stands in only for the two questions of a comparison.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

struct XStackingReader::Connection {
  Display* display = nullptr;
};

XStackingReader::XStackingReader() : connection_(std::make_unique<Connection>()) {
  connection_->display = XOpenDisplay(nullptr);
}

XStackingReader::~XStackingReader() {
  if (connection_->display) XCloseDisplay(connection_->display);
}

bool XStackingReader::Connected() const { return connection_->display != nullptr; }

XStackingReader::Order XStackingReader::Compare(uint64_t First, uint64_t Second) {
  Display* d = connection_->display;
  if (!d || !First || !Second) return Order::Unknown;
  XErrorHandler previous = XSetErrorHandler(ignoreError);
  std::vector<Window> siblings;
  bool known = siblingsOf(d, static_cast<Window>(Second), siblings);
  XSetErrorHandler(previous);
  if (!known) return Order::Unknown;
  auto first = std::find(siblings.begin(), siblings.end(), static_cast<Window>(First));
  auto second = std::find(siblings.begin(), siblings.end(), static_cast<Window>(Second));
  if (first == siblings.end() || second == siblings.end()) return Order::Unknown;
  return first > second ? Order::FirstOnTop : Order::SecondOnTop;
}

struct XStackingEvents::Connection {
  Display* display = nullptr;
  // Written to by Stop; the waiting thread polls it with the display's socket.
  int wake[2] = {-1, -1};
};

XStackingEvents::XStackingEvents() : connection_(std::make_unique<Connection>()) {
  Connection& c = *connection_;
  if (pipe2(c.wake, O_CLOEXEC | O_NONBLOCK) != 0) c.wake[0] = c.wake[1] = -1;
  if (c.wake[0] < 0) return;
  c.display = XOpenDisplay(nullptr);
  if (!c.display) return;
  XSelectInput(c.display, DefaultRootWindow(c.display), SubstructureNotifyMask);
  XFlush(c.display);
}

XStackingEvents::~XStackingEvents() {
  Connection& c = *connection_;
  if (c.display) XCloseDisplay(c.display);
  for (int fd : c.wake)
    if (fd >= 0) close(fd);
}

bool XStackingEvents::Connected() const { return connection_->display != nullptr; }

bool XStackingEvents::Wait() {
  Connection& c = *connection_;
  if (!c.display) return false;
  for (;;) {
    bool changed = false;
    while (XPending(c.display)) {
      XEvent event;
      XNextEvent(c.display, &event);
      changed = changed || event.type == MapNotify || event.type == ConfigureNotify || event.type == CirculateNotify;
    }
    pollfd fds[2] = {{ConnectionNumber(c.display), POLLIN, 0}, {c.wake[0], POLLIN, 0}};
    if (poll(fds + 1, 1, 0) > 0) return false;
    if (changed) return true;
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return false;
    if (fds[0].revents & (POLLERR | POLLHUP)) return false;
  }
}

void XStackingEvents::Stop() {
  const char byte = 1;
  if (connection_->wake[1] >= 0) (void)!write(connection_->wake[1], &byte, 1);
}

}  // namespace native
