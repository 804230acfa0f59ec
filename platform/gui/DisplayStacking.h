#pragma once
// DisplayStacking: the display's own order of the top-level windows, for a window that must
// stay above another on the screen (a form's floating toolbars above the form). With no
// window manager the system's X11 driver raises a form's X window by itself when it handles
// the form's map notification with the keyboard already inside the form: after every window
// message of the show has been handled, and with no message of its own, so the system's order
// and the screen part. A watch hears each change of the display's stacking and tells the
// display's order, so its owner can put the windows back in the system's order there.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "platform/rtl/System.h"

namespace native {
class XStackingEvents;
class XStackingReader;
}  // namespace native

class DisplayStackingWatch : public TObject {
public:
  // OnRestacked runs on the thread that made the watch, from its message loop, after the
  // display has mapped, moved, sized or restacked a top-level window; the changes that come
  // while a run is pending share it. Without an X display the watch hears nothing.
  explicit DisplayStackingWatch(std::function<void()> OnRestacked);
  ~DisplayStackingWatch();
  DisplayStackingWatch(const DisplayStackingWatch&) = delete;
  DisplayStackingWatch& operator=(const DisplayStackingWatch&) = delete;

  // Whether the display shows Upper above Lower (two top-level windows); nullopt when it
  // cannot tell (no X display, a window manager's frames around them, a window not shown).
  std::optional<bool> StacksAbove(HWND Upper, HWND Lower);

  // Has the system's driver hear now, on this thread, that the display has mapped Window (a
  // top-level window just shown on this thread): waits until the display shows it, then lets
  // the driver take what the display has sent. Settled before the keyboard goes into the form,
  // the map's notice raises nothing, and the form stays where the show stacked it. False when
  // the display will not show the window (off the screen, layered, no display) or did not: with
  // no window manager, in the rounds of the display's work that carry out a sent map (however
  // busy the machine); under one, within five seconds.
  bool SettleMap(HWND Window);

private:
  static DWORD WINAPI listen(LPVOID Watch);
  void wndProc(TMessage& Message);

  std::function<void()> onRestacked_;
  std::unique_ptr<native::XStackingReader> reader_;
  std::unique_ptr<native::XStackingEvents> events_;
  HWND window_ = nullptr;
  HANDLE thread_ = nullptr;
  // A run of OnRestacked is posted and has not started yet.
  std::atomic<bool> pending_{false};
};
