#pragma once
// The X display's own stacking of its windows, read and followed through connections of
// this program's own. The system's X11 driver shows each top-level window as an X window and
// restacks those by itself at moments no window message reports; a window that must stay
// above another on the screen asks the display itself here.
//
// This header is shared by host-compiled and Winelib code, so it includes neither the
// Win32 headers nor the X binding's and passes no long or wchar_t: X window ids cross it as
// uint64_t. Its connections leave Xlib's process-wide error handler alone: each question's
// error comes back with its answer.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace native {

// The display's order, asked from one thread at a time.
class XStackingReader {
public:
  // Opens the display named by DISPLAY; Connected() is false when it cannot.
  XStackingReader();
  ~XStackingReader();
  XStackingReader(const XStackingReader&) = delete;
  XStackingReader& operator=(const XStackingReader&) = delete;

  bool Connected() const;
  enum class Order { FirstOnTop, SecondOnTop, Unknown };
  // Which of the X windows First and Second the display stacks above the other. Unknown when
  // they are not siblings (a window manager has framed them) or either is gone.
  Order Compare(uint64_t First, uint64_t Second);
  // Whether the screen shows the X window Window above any of the X windows Others, as the root
  // window's children that hold them (a window manager's frames) are stacked. Windows that are
  // gone, or lie in Window's own child of the root, count for nothing.
  bool ShownAboveAny(uint64_t Window, const std::vector<uint64_t>& Others);
  // Waits until the display shows the X window Window (mapped, with its parents), asking it
  // again and again; whether it does. Without a window manager the display maps a window in
  // the round of its work in which it reads the request, so the wait ends after a number of
  // answers, however slow a busy machine makes them. A window manager maps it in its own time:
  // then the wait ends after ManagedTimeoutMs milliseconds. Once true, every event the display
  // sent any connection about that map has been sent: the map was carried out in an earlier
  // round of the display's work than the last answer.
  bool WaitUntilShown(uint64_t Window, int ManagedTimeoutMs);
  // Whether XlibConnection (an Xlib Display of this process) is connected to the same display
  // as this reader.
  bool SameDisplay(void* XlibConnection);
  // Gives the X window Window (Width x Height, unmapped) Rgb (0xRRGGBB, row by row) as the
  // picture the display paints it with when it maps it, before its owner has drawn anything
  // there; with no Rgb it paints nothing of its own again. Returns once the display has carried
  // it out; false when it did not (the window is gone, of another size or of a depth it cannot
  // take such a picture in).
  bool SetMapPicture(uint64_t Window, int Width, int Height, const uint32_t* Rgb);
  // The X window that holds the display's keyboard focus: 0 for none, 1 for whatever window the
  // pointer is in.
  uint64_t KeyboardFocus();
  // Whether the display's keyboard focus lies in a window of another program: one that names
  // another process as its own (_NET_WM_PID), or one a window manager has marked as its client's
  // (WM_STATE) that names none. There a user puts the keys by a click or the manager's keys. The
  // focus left on no window, on the root, on the manager's own window or on a window of this
  // process is no program's choice.
  bool KeyboardFocusWithAnotherProgram();
  // Gives the X window Window the display's keyboard focus, at the display's own time, where the
  // display shows it; whether it did (false for a window not shown or gone).
  bool FocusWindow(uint64_t Window);

private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

// Raises the X windows Windows, the first first, each to the top of its siblings, through
// XlibConnection (an Xlib Display of this process, such as the system's X11 driver's own
// connection of the calling thread), without sending anything: the raises join the requests
// that connection holds unsent and reach the display in the same sending, carried out right
// after them with no other client's request in between. Only raises of a window to the top of
// its siblings: they can fail with no error, whatever has framed the windows.
void RaiseAfterPending(void* XlibConnection, const std::vector<uint64_t>& Windows);

// Hears each time the display maps, moves, sizes or restacks a child of its root window. One
// thread waits; any thread may stop it.
class XStackingEvents {
public:
  XStackingEvents();
  ~XStackingEvents();
  XStackingEvents(const XStackingEvents&) = delete;
  XStackingEvents& operator=(const XStackingEvents&) = delete;

  bool Connected() const;
  // Blocks until such a change has come since the last call, then true; false once Stop has
  // been called (at once, and from then on).
  bool Wait();
  void Stop();
  // From the waiting thread, on this connection, at once: when the display shows (maps) the X
  // window Lower stacked above any shown one of Uppers (siblings of it), and Confirm agrees,
  // puts the shown ones back just above Lower, keeping the order the display gives them among
  // themselves. One round trip when nothing is under. True when it restacked them.
  bool RaiseAboveIfUnder(uint64_t Lower, const std::vector<uint64_t>& Uppers, const std::function<bool()>& Confirm);

private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace native
