// A watch over the X server's own stacking while a window comes on the screen: from a thread
// and a connection of its own, it samples again and again, each time in one batch of requests
// the server answers together, whether the server maps the lower window (a form) over the place
// of the upper one (a window that must lie above it, such as the form's floating toolbar), and
// whether it has the upper one mapped above it there. It can also click there the moment the
// lower window first shows over that place, as a quick user does. Plain C++ with no X or
// Windows types, so that Winelib code can include it; its thread calls nothing of Windows.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace xserver {

struct ShowWatchArea {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

class ShowWatch {
public:
  // Upper and Lower are X window ids (children of the root window); Place is the upper
  // window's place on the screen. When ClickX >= 0, the first sample that finds the lower
  // window mapped over Place also gives the server a left click at (ClickX, ClickY) of the
  // root window. Cover, when given, is another window lying over Place: while it is mapped
  // and stacked above the lower window, the lower one does not count as over Place (a raise
  // of the lower window brings it there).
  ShowWatch(unsigned long Upper, unsigned long Lower, ShowWatchArea Place, int ClickX = -1, int ClickY = -1,
            unsigned long Cover = 0);
  // Stops the sampling.
  ~ShowWatch();
  ShowWatch(const ShowWatch&) = delete;
  ShowWatch& operator=(const ShowWatch&) = delete;

  bool Connected() const;
  // Ends the sampling and waits for its thread; the answers below are final afterwards.
  void Stop();
  // Samples taken so far.
  int Samples() const;
  // Samples in which the lower window was mapped over Place while the upper one was not mapped.
  int UpperMissing() const;
  // Samples in which both were mapped, the lower one over Place and stacked above the upper one.
  int UpperUnder() const;
  // Whether the first sample that found the lower window mapped over Place found the upper one
  // mapped above it; nullopt when no sample found the lower window there.
  std::optional<bool> FirstSeenWithUpperAbove() const;
  // Samples in which both were mapped.
  int BothMapped() const;
  // Samples taken since the first one that found the lower window mapped over Place (that one
  // included); 0 while none has.
  int SamplesSinceFirstSeen() const;
  // Whether the click was given.
  bool Clicked() const;
  // Once stopped: each state the samples found (the lower window mapped or not, over the place
  // or not, the upper one mapped or not, above or under it), one a line, with the sample it began at.
  std::string States() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace xserver
