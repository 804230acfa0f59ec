// Another program's doings on the X display, as a client of its own: a window it puts over
// the screen and its raises of a window that is not its own (XRaiseWindow, a configure request
// with the stack mode Above). Each
// goes through a connection of its own and returns once the server has carried it out. Plain
// C++ with no X or Windows types, so that Winelib code can include it.
#pragma once

#include <memory>

namespace xserver {

// A window of another program over part of the screen, filled with one colour: mapped on top
// of every window (unframed, as a window manager leaves a menu or a tooltip) from its making,
// destroyed with the object.
class ForeignWindow {
public:
  ForeignWindow(int X, int Y, int Width, int Height, unsigned Rgb);
  ~ForeignWindow();
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;
  // Its X window id; 0 when no X display could be opened.
  unsigned long Id() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

enum class ForeignRaise {
  RaiseWindow,          // XRaiseWindow
  ConfigureAbove,       // XConfigureWindow with the stack mode Above and no sibling
};
// Raises the X window Id the way Way says; false when no X display could be opened.
bool raiseFromAnotherClient(unsigned long Id, ForeignRaise Way);

// Where another client puts the keyboard focus, as a window manager or a program does.
enum class ForeignFocus {
  NoWindow,        // on no window: the keys are dropped (a manager's focus left nowhere)
  PointersWindow,  // on whatever window the pointer is in
  RootWindow,      // on the root window
  OwnWindow,       // on a window of that client's own, which names another process as its owner
};
// Gives the keyboard focus away the way Way says, at the server's time, from a connection of its
// own; for OwnWindow, to Window (a ForeignWindow's Id), first named as another process's
// (_NET_WM_PID). False when no X display could be opened.
bool focusFromAnotherClient(ForeignFocus Way, unsigned long Window = 0);

}  // namespace xserver
