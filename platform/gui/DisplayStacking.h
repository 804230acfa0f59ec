#pragma once
// DisplayStacking: the display's own order of the top-level windows, for a window that must
// stay above another on the screen (a form's floating toolbars above the form). With no
// window manager the system's X11 driver raises a form's X window by itself when it handles
// the form's map notification with the keyboard already inside the form: after every window
// message of the show has been handled, and with no message of its own, so the system's order
// and the screen part. A watch hears each change of the display's stacking and tells the
// display's order, so its owner can put the windows back in the system's order there; the
// windows it is told to keep above another it puts back itself, from its own thread, against
// a raise another program makes on the display.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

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

  // Raises Windows (shown top-level windows of this thread, the lowest first) to the top on the
  // display, after what the system's X11 driver holds unsent on this thread's connection to
  // it: a raise of their owner the driver has just made (when a window of the owner takes the
  // keyboard) reaches the display in the same sending, followed by theirs, and the display
  // never shows the owner over them. False when that connection cannot be reached; nothing is
  // raised then.
  bool RaiseAfterDriversPending(const std::vector<HWND>& Windows);

  // Has the display paint Window (a hidden top-level window about to show) with Picture
  // (0xRRGGBB, row by row, Width x Height: the window's whole drawing, frame included) the
  // moment it maps it: the screen shows the window's own look from its first frame, before the
  // system's driver has put any of the window's drawing there. Without a picture (empty) the
  // display paints nothing of its own again. False when the display did not take it (no display,
  // a window of another size on the display); the window then shows as it did before.
  bool SetMapPicture(HWND Window, int Width, int Height, const std::vector<uint32_t>& Picture);

  // Keeps Uppers (top-level windows Lower owns) above Lower on the display, for Owner (one
  // list per owner, replaced by each call). Another program can raise Lower on the display
  // itself, out of the system's hearing; the watch's own thread then puts the shown ones of
  // Uppers back just above Lower the moment the display reports the raise, without waiting for
  // this thread's messages. A window that is gone, hidden or no longer owned by Lower is left
  // alone.
  void KeepAbove(const void* Owner, HWND Lower, std::vector<HWND> Uppers);
  // Ends what KeepAbove keeps for Owner.
  void Forget(const void* Owner);

private:
  // The listening thread hears the display and keeps the windows above at once; it never waits
  // for the system's server (a post to this thread's window does), so the telling thread posts.
  static DWORD WINAPI listen(LPVOID Watch);
  static DWORD WINAPI tell(LPVOID Watch);
  void wndProc(TMessage& Message);
  // On the watch's thread, after each change the display reports.
  void keepAboveNow();

  struct Kept {
    HWND lower = nullptr;
    std::vector<HWND> uppers;
    // The display's ids of lower and uppers, read when they were given.
    uint64_t lowerId = 0;
    std::vector<uint64_t> upperIds;
  };
  std::mutex keptLock_;
  std::map<const void*, Kept> kept_;

  std::function<void()> onRestacked_;
  std::unique_ptr<native::XStackingReader> reader_;
  std::unique_ptr<native::XStackingEvents> events_;
  HWND window_ = nullptr;
  HANDLE thread_ = nullptr;
  HANDLE teller_ = nullptr;
  // From the listening thread to the telling one: the display has changed since the last post,
  // or the watch ends.
  std::mutex tellLock_;
  std::condition_variable toTell_;
  bool restacked_ = false;
  bool ending_ = false;
  // A run of OnRestacked is posted and has not started yet.
  std::atomic<bool> pending_{false};
};

// The display's keyboard focus kept on this program's active window. The system's X11 driver
// gives a window of its own (unmanaged, as this program's are) the display's focus at a time it
// reckons from the display's events, which runs a little ahead of the display's clock: the
// display ignores such a request, and the keys go to whatever window the pointer is in or, under
// a window manager, to the manager's own window, while the program shows a control focused.
// The keeper is told each activation of a form of the thread that made it, and each message box
// of the system's that thread shows, and then looks at the display until the display has kept
// the focus where it belongs for a while (all along while a box is up): while a window of this
// process is the system's foreground window, the focus belongs on that window's topmost shown
// owner (the window itself when it has none), given as soon as the display shows it, unless a
// user has given it to another program's window. When the system, told the focus has gone to no
// program's window, makes the desktop its foreground within that watch, the form that was active
// gets the activation back.
namespace displayfocus {
// Makes the keeper for the calling thread once (the first thread that asks); a thread whose
// windows are to take the keys asks before it makes its first window.
void KeepOnThisThread();
// Ends the keeper (on the thread that made it).
void End();
// Window, a form of the keeper's thread, has become active.
void Activated(HWND Window);
// A form of the keeper's thread has lost the activation.
void Deactivated();
// Window, a top-level window of the keeper's thread, is about to hide: where it holds the
// display's focus, the focus goes to its shown owner first.
void Hiding(HWND Window);
// While it lives, a message box of the system's is up on the keeper's thread.
class TBoxShown {
public:
  TBoxShown();
  ~TBoxShown();
  TBoxShown(const TBoxShown&) = delete;
  TBoxShown& operator=(const TBoxShown&) = delete;
};
}  // namespace displayfocus
