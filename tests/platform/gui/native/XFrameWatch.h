// A watch over the picture the X server shows at a window's place while that window comes on
// the screen: from a thread and a connection of its own it samples again and again, each time
// in one batch of requests, whether the server has the window mapped and stacked above another
// one (its owner), and the colours the screen shows there (the root window's image, what a user
// sees). The pictures seen while the window was mapped and above are kept, each distinct one
// once, in the order they first came: the first of them is the window's first frame. Plain C++
// with no X or Windows types, so that Winelib code can include it; its thread calls nothing of
// Windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "XShowWatch.h"

namespace xserver {

class FrameWatch {
public:
  // One picture of Place, row by row, each pixel as 0xRRGGBB, and how often the samples saw it.
  struct Frame {
    std::vector<unsigned> Rgb;
    int FirstSample = 0;  // the sample (counted from 1) that first saw it
    int Seen = 0;
  };

  // Window and Lower are X window ids (children of the root window); Place is Window's place on
  // the screen.
  FrameWatch(unsigned long Window, unsigned long Lower, ShowWatchArea Place);
  ~FrameWatch();
  FrameWatch(const FrameWatch&) = delete;
  FrameWatch& operator=(const FrameWatch&) = delete;

  bool Connected() const;
  // Ends the sampling and waits for its thread; the answers below are final afterwards.
  void Stop();
  int Samples() const;
  // Samples that found Window mapped and stacked above Lower.
  int ShownSamples() const;
  // Once stopped: the distinct pictures of Place the samples saw while Window was mapped and
  // above Lower, the first seen first.
  const std::vector<Frame>& Frames() const;
  // The pictures seen while Window was shown since the last one began (how long the screen has
  // shown the last picture, in samples); 0 before any.
  int SamplesOfLastFrame() const;
  // How Frames() went, for a failure's message: each frame's first sample, count and how many of
  // its pixels differ from Reference (Width x Height of Place).
  std::string Describe(const std::vector<unsigned>& Reference) const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace xserver
