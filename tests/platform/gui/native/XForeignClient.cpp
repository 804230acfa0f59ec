/*
 * Acts on the display through extra Xlib connections. The window class keeps its connection as
 * long as the object lives, since by default the server destroys a client's windows when its
 * connection closes. The two functions leave nothing that needs a connection afterwards, so they
 * open one, send, wait in XSync and close it.
 */
#include "XForeignClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace xserver {

struct ForeignWindow::State {
  Display* display = nullptr;
  Window window = 0;
};

ForeignWindow::ForeignWindow(int X, int Y, int Width, int Height, unsigned Rgb) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.display = XOpenDisplay(nullptr);
  if (!s.display) return;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  // Rgb goes in unconverted, so it shows as 0xRRGGBB only where the root's visual keeps red, green
  // and blue in those bytes.
  attributes.background_pixel = Rgb;
  Display* d = s.display;
  s.window = XCreateWindow(d, DefaultRootWindow(d), X, Y, static_cast<unsigned>(Width), static_cast<unsigned>(Height),
                           0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(d, s.window);
  XSync(d, False);
}

ForeignWindow::~ForeignWindow() {
  if (!state_->display) return;
  if (state_->window) XDestroyWindow(state_->display, state_->window);
  XCloseDisplay(state_->display);
}

unsigned long ForeignWindow::Id() const { return state_->window; }

bool raiseFromAnotherClient(unsigned long Id, ForeignRaise Way) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  switch (Way) {
    case ForeignRaise::RaiseWindow: XRaiseWindow(d, Id); break;
    case ForeignRaise::ConfigureAbove: {
      XWindowChanges changes{};
      changes.stack_mode = Above;
      XConfigureWindow(d, Id, CWStackMode, &changes);
      break;
    }
  }
  // An error the request caused comes back here and goes to the process's error handler; the
  // result stays true.
  XSync(d, False);
  XCloseDisplay(d);
  return true;
}

bool focusFromAnotherClient(ForeignFocus Way, unsigned long Window) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  switch (Way) {
    case ForeignFocus::NoWindow: XSetInputFocus(d, None, RevertToNone, CurrentTime); break;
    case ForeignFocus::PointersWindow: XSetInputFocus(d, PointerRoot, RevertToPointerRoot, CurrentTime); break;
    case ForeignFocus::RootWindow: XSetInputFocus(d, DefaultRootWindow(d), RevertToNone, CurrentTime); break;
    case ForeignFocus::OwnWindow: {
      // A process that is not this one: the first one, which is never a program's.
      const unsigned long pid = 1;
      // Xlib takes 32-bit property items as an array of long, even where long has 64 bits.
      // Requests of one connection are handled in order, so the owner is named before the focus
      // moves.
      XChangeProperty(d, Window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&pid), 1);
      XSetInputFocus(d, Window, RevertToNone, CurrentTime);
      break;
    }
  }
  XSync(d, False);
  XCloseDisplay(d);
  return true;
}

}  // namespace xserver
