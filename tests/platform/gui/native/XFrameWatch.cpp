/*
 * Samples a rectangle of the root window in a loop on a thread of its own and sorts the pictures
 * into distinct ones. The constructor fills the state and starts the thread last; each sample
 * sends its requests together, drops the picture unless the window was viewable and not below the
 * other one, then compares it with those already kept. The counters are atomic and can be read
 * while it runs. The list of pictures has no lock, so it is handed out only after Stop has joined
 * the thread.
 */
#include "XFrameWatch.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "XWatchConnection.h"

namespace xserver {

namespace {

struct FreeDeleter {
  void operator()(void* Block) const { std::free(Block); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

template <typename T>
Reply<T> take(T* Raw, xcb_generic_error_t* Error) {
  std::free(Error);
  return Reply<T>(Raw);
}

// The 8-bit value of the channel Mask selects in Pixel.
unsigned channel(uint32_t Pixel, uint32_t Mask) {
  // An empty mask would shift forever below.
  if (!Mask) return 0;
  while (!(Mask & 1)) {
    Mask >>= 1;
    Pixel >>= 1;
  }
  // Scales the channel's full range to 0..255. With the mask 0x3FF00000 and the pixel 0x20000000,
  // both shift down by 20 to 0x3FF and 512, and 512 * 255 / 1023 gives 127.
  return (Pixel & Mask) * 255 / Mask;
}

}  // namespace

struct FrameWatch::State {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0, window = 0, lower = 0;
  ShowWatchArea place;
  uint32_t redMask = 0xFF0000, greenMask = 0x00FF00, blueMask = 0x0000FF;
  int bitsPerPixel = 32;
  std::atomic<bool> stop{false};
  std::atomic<int> samples{0}, shown{0}, ofLast{0};
  std::thread thread;
  std::vector<Frame> frames;
  // Index in frames of the picture seen last, -1 before any. An index stays good when push_back
  // moves the elements.
  int lastFrame = -1;

  void run() {
    while (!stop) sample();
  }

  void sample() {
    xcb_connection_t* c = connection;
    auto treeCookie = xcb_query_tree(c, root);
    // Asked on both sides of the image request, so that a picture counts only if the window was
    // viewable before and after it was taken.
    auto before = xcb_get_window_attributes(c, window);
    auto imageCookie = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(place.X),
                                     static_cast<int16_t>(place.Y), static_cast<uint16_t>(place.Width),
                                     static_cast<uint16_t>(place.Height), ~0u);
    auto after = xcb_get_window_attributes(c, window);
    xcb_flush(c);
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_query_tree_reply_t> tree = take(xcb_query_tree_reply(c, treeCookie, &error), error);
    error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> stateBefore = take(xcb_get_window_attributes_reply(c, before, &error), error);
    error = nullptr;
    Reply<xcb_get_image_reply_t> image = take(xcb_get_image_reply(c, imageCookie, &error), error);
    error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> stateAfter = take(xcb_get_window_attributes_reply(c, after, &error), error);
    if (xcb_connection_has_error(c)) {
      stop = true;
      return;
    }
    // Counts a sample even if one of its requests failed, as when a window is gone or the place
    // reaches beyond the screen; such a sample gives no picture.
    ++samples;
    if (!tree || !image || !stateBefore || !stateAfter) return;
    if (stateBefore->map_state != XCB_MAP_STATE_VIEWABLE || stateAfter->map_state != XCB_MAP_STATE_VIEWABLE) return;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const xcb_window_t* end = children + xcb_query_tree_children_length(tree.get());
    const auto windowAt = std::find(children, end, window), lowerAt = std::find(children, end, lower);
    // The server lists children from bottom to top, so an earlier place in the list is a lower
    // one. A window that is not a direct child of the root is not found, and the sample is
    // dropped.
    if (windowAt == end || lowerAt == end || windowAt < lowerAt) return;
    ++shown;
    std::vector<unsigned> rgb(static_cast<size_t>(place.Width) * place.Height);
    const uint8_t* data = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    const int bytes = bitsPerPixel / 8;
    // Rows may be padded, so the row length comes from the data: 3 pixels of 3 bytes take 9 bytes,
    // but 12 where rows are padded to 32 bits. Pixels of fewer than 3 bytes are not read, though
    // the sample already counts as shown.
    const int stride = place.Height ? length / place.Height : 0;
    if (bytes < 3 || stride < place.Width * bytes) return;
    for (int y = 0; y < place.Height; ++y)
      for (int x = 0; x < place.Width; ++x) {
        uint32_t p = 0;
        // A 3-byte pixel need not be aligned for a 32-bit read; the byte it does not fill stays 0.
        std::memcpy(&p, data + y * stride + x * bytes, static_cast<size_t>(bytes));
        rgb[static_cast<size_t>(y) * place.Width + x] =
            channel(p, redMask) << 16 | channel(p, greenMask) << 8 | channel(p, blueMask);
      }
    if (lastFrame >= 0 && frames[static_cast<size_t>(lastFrame)].Rgb == rgb) {
      ++frames[static_cast<size_t>(lastFrame)].Seen;
      ++ofLast;
      return;
    }
    // A picture that comes back is not stored again. For the pictures A, B, A the list holds A
    // (seen twice) and B, and ofLast starts over at 1 with the second A. Samples that did not show
    // the window leave ofLast as it is.
    const auto known = std::find_if(frames.begin(), frames.end(), [&](const Frame& f) { return f.Rgb == rgb; });
    if (known != frames.end()) {
      ++known->Seen;
      lastFrame = static_cast<int>(known - frames.begin());
    } else {
      frames.push_back(Frame{std::move(rgb), samples.load(), 1});
      lastFrame = static_cast<int>(frames.size()) - 1;
    }
    ofLast = 1;
  }
};

FrameWatch::FrameWatch(unsigned long Window, unsigned long Lower, ShowWatchArea Place)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  xcb_screen_t* screen = nullptr;
  s.connection = ConnectWatch(screen);
  if (!s.connection) return;
  const xcb_setup_t* setup = xcb_get_setup(s.connection);
  s.root = screen->root;
  // The root's visual gives the colour channels; its depth's pixmap format the pixel's size.
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen->root_visual) {
        s.redMask = v.data->red_mask;
        s.greenMask = v.data->green_mask;
        s.blueMask = v.data->blue_mask;
      }
  for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == screen->root_depth) s.bitsPerPixel = f.data->bits_per_pixel;
  s.window = static_cast<xcb_window_t>(Window);
  s.lower = static_cast<xcb_window_t>(Lower);
  s.place = Place;
  // The thread reads the plain fields without a lock, so they are all set before it starts.
  s.thread = std::thread([&s] { s.run(); });
}

FrameWatch::~FrameWatch() {
  // The thread must have ended before the connection it uses is closed.
  Stop();
  if (state_->connection) xcb_disconnect(state_->connection);
}

bool FrameWatch::Connected() const { return state_->connection != nullptr; }

void FrameWatch::Stop() {
  state_->stop = true;
  if (state_->thread.joinable()) state_->thread.join();
}

int FrameWatch::Samples() const { return state_->samples; }
int FrameWatch::ShownSamples() const { return state_->shown; }
int FrameWatch::SamplesOfLastFrame() const { return state_->ofLast; }

const std::vector<FrameWatch::Frame>& FrameWatch::Frames() const {
  static const std::vector<Frame> none;
  // The thread stays joinable until Stop joins it, even if a lost connection has already ended its
  // loop.
  return state_->thread.joinable() ? none : state_->frames;
}

std::string FrameWatch::Describe(const std::vector<unsigned>& Reference) const {
  std::string text;
  for (const Frame& frame : Frames()) {
    size_t differing = 0;
    // Pixels past the end of Reference count as different, so an empty Reference makes the whole
    // frame differ.
    for (size_t i = 0; i < frame.Rgb.size(); ++i)
      if (i >= Reference.size() || frame.Rgb[i] != Reference[i]) ++differing;
    text += "frame from sample " + std::to_string(frame.FirstSample) + ", seen " + std::to_string(frame.Seen) +
            " times, " + std::to_string(differing) + " of " + std::to_string(frame.Rgb.size()) +
            " pixels unlike the bar's drawing\n";
  }
  return text;
}

}  // namespace xserver
