#include "XServerInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <X11/XKBlib.h>

#include <mutex>

namespace xserver {

namespace {

std::mutex lock;
Display* display = nullptr;

// One connection of our own, opened at the first call and kept for the program's life.
Display* connection() {
  if (!display) display = XOpenDisplay(nullptr);
  return display;
}

}  // namespace

bool movePointer(int X, int Y) {
  std::lock_guard<std::mutex> guard(lock);
  Display* d = connection();
  if (!d) return false;
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, X, Y);
  XSync(d, False);
  return true;
}

bool click(int X, int Y) {
  std::lock_guard<std::mutex> guard(lock);
  Display* d = connection();
  if (!d) return false;
  if (!XTestFakeMotionEvent(d, -1, X, Y, CurrentTime) || !XTestFakeButtonEvent(d, 1, True, CurrentTime) ||
      !XTestFakeButtonEvent(d, 1, False, CurrentTime))
    return false;
  XSync(d, False);
  return true;
}

bool leftButton(bool Down) {
  std::lock_guard<std::mutex> guard(lock);
  Display* d = connection();
  if (!d || !XTestFakeButtonEvent(d, 1, Down ? True : False, CurrentTime)) return false;
  XSync(d, False);
  return true;
}

bool modifierKey(Modifier Key, bool Down) {
  std::lock_guard<std::mutex> guard(lock);
  Display* d = connection();
  if (!d) return false;
  const KeySym sym = Key == Modifier::Shift ? XK_Shift_L : Key == Modifier::Control ? XK_Control_L : XK_Alt_L;
  const KeyCode code = XKeysymToKeycode(d, sym);
  if (!code || !XTestFakeKeyEvent(d, code, Down ? True : False, CurrentTime)) return false;
  XSync(d, False);
  return true;
}

bool typeText(const char* Text) {
  std::lock_guard<std::mutex> guard(lock);
  Display* d = connection();
  if (!d) return false;
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  for (const char* c = Text; *c; ++c) {
    const KeySym sym = *c == '\x1b' ? XK_Escape
                       : *c == ' '  ? XK_space
                       : *c == '\t' ? XK_Tab
                       : *c == '\r' ? XK_Return
                                    : static_cast<KeySym>(static_cast<unsigned char>(*c));
    const KeyCode code = XKeysymToKeycode(d, sym);
    if (!code) return false;
    // The keysym with Shift is the key's second one (a capital, '>' ...).
    const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
    if (shifted && !XTestFakeKeyEvent(d, shift, True, CurrentTime)) return false;
    if (!XTestFakeKeyEvent(d, code, True, CurrentTime) || !XTestFakeKeyEvent(d, code, False, CurrentTime)) return false;
    if (shifted && !XTestFakeKeyEvent(d, shift, False, CurrentTime)) return false;
    XSync(d, False);
  }
  return true;
}

bool screenPixels(int X, int Y, int Width, int Height, unsigned* Rgb) {
  std::lock_guard<std::mutex> guard(lock);
  Display* d = connection();
  if (!d) return false;
  XImage* image = XGetImage(d, DefaultRootWindow(d), X, Y, Width, Height, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long red = image->red_mask, green = image->green_mask, blue = image->blue_mask;
  auto channel = [](unsigned long Pixel, unsigned long Mask) {
    if (!Mask) return 0u;
    while (!(Mask & 1)) {
      Mask >>= 1;
      Pixel >>= 1;
    }
    return static_cast<unsigned>((Pixel & Mask) * 255 / Mask);
  };
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      Rgb[y * Width + x] = channel(p, red) << 16 | channel(p, green) << 8 | channel(p, blue);
    }
  XDestroyImage(image);
  return true;
}

unsigned long long pointerShape() {
  std::lock_guard<std::mutex> guard(lock);
  Display* d = connection();
  if (!d) return 0;
  XFixesCursorImage* image = XFixesGetCursorImage(d);
  if (!image) return 0;
  // FNV-1a over the size, the hot spot and the pixels.
  unsigned long long hash = 1469598103934665603ull;
  auto mix = [&hash](unsigned long long Value) {
    hash ^= Value;
    hash *= 1099511628211ull;
  };
  mix(image->width);
  mix(image->height);
  mix(image->xhot);
  mix(image->yhot);
  for (int i = 0; i < image->width * image->height; ++i) mix(image->pixels[i] & 0xFFFFFFFFul);
  XFree(image);
  return hash;
}

namespace {

// Whether Id is Parent or lies under it, at most Depth levels down. Only windows the server
// has just listed are asked about, so no question names a window that is long gone.
bool holds(Display* d, Window Parent, Window Id, int Depth) {
  if (Parent == Id) return true;
  if (Depth == 0) return false;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, Parent, &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) found = holds(d, children[i], Id, Depth - 1);
  if (children) XFree(children);
  return found;
}

}  // namespace

int stackingPlace(unsigned long Id) {
  std::lock_guard<std::mutex> guard(lock);
  Display* d = connection();
  if (!d) return -1;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return -1;
  // The root's child that holds the window: the window itself, or the frame a window manager
  // put around it (a few levels deep).
  int place = -1;
  for (unsigned i = 0; i < count && place < 0; ++i)
    if (children[i] == Id) place = static_cast<int>(i);
  for (unsigned i = 0; i < count && place < 0; ++i)
    if (holds(d, children[i], Id, 3)) place = static_cast<int>(i);
  if (children) XFree(children);
  return place;
}

bool isViewable(unsigned long Id) {
  std::lock_guard<std::mutex> guard(lock);
  Display* d = connection();
  if (!d) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(d, Id, &attributes) && attributes.map_state == IsViewable;
}

unsigned long inputFocus() {
  std::lock_guard<std::mutex> guard(lock);
  Display* d = connection();
  if (!d) return 0;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  return focus;
}

}  // namespace xserver

namespace xserver {

bool titleBarPoint(unsigned long Id, int& X, int& Y) {
  std::lock_guard<std::mutex> guard(lock);
  Display* d = connection();
  if (!d) return false;
  // The root's child that holds the window: the frame, where a window manager framed it.
  Window top = Id;
  for (int depth = 0; depth < 8; ++depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, top, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root || !parent) break;
    top = parent;
  }
  if (top == Id) return false;
  XWindowAttributes frame, window;
  if (!XGetWindowAttributes(d, top, &frame) || !XGetWindowAttributes(d, Id, &window)) return false;
  int wx = 0, wy = 0;
  Window child = 0;
  if (!XTranslateCoordinates(d, Id, DefaultRootWindow(d), 0, 0, &wx, &wy, &child)) return false;
  const int frameTop = frame.y + frame.border_width;
  if (wy - frameTop < 6) return false;
  // Left of the middle, clear of the buttons a title bar has at either end.
  X = wx + (window.width < 240 ? window.width / 2 : 80);
  Y = (frameTop + wy) / 2;
  return true;
}

}  // namespace xserver
