/*
 * Polls the server from a thread of its own to learn whether one window is ever on view over a
 * place while another is unmapped or stacked below it. Each sample turns the replies into a few
 * yes-or-no facts, logs them when they change, and updates counters only while the lower window is
 * mapped over the place and not covered. The first such sample also fixes the first-seen answer
 * and may set off one click. Counters are atomic and readable at any time; the log is a plain
 * string, given out only after Stop has joined the thread.
 */
#include "XShowWatch.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <cstdlib>
#include <thread>

#include "XServerInput.h"
#include "XWatchConnection.h"

namespace xserver {

namespace {

// A reply the binding allocated, released with free().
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

bool overlaps(const ShowWatchArea& A, int X, int Y, int W, int H) {
  // Edges that only touch do not overlap: an area at X 0 with width 10 and a window at X 10 fail
  // the first test.
  return X < A.X + A.Width && A.X < X + W && Y < A.Y + A.Height && A.Y < Y + H;
}

}  // namespace

struct ShowWatch::State {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  xcb_window_t upper = 0, lower = 0, cover = 0;
  ShowWatchArea place;
  int clickX = -1, clickY = -1;
  std::atomic<bool> stop{false};
  std::atomic<int> samples{0}, upperMissing{0}, upperUnder{0}, bothMapped{0};
  // 0: the lower window not yet seen over the place; 1: first seen there with the upper one
  // mapped above it; 2: first seen there without.
  std::atomic<int> firstSeen{0};
  // The sample (counted from 1) that first found the lower window over the place; 0 before.
  std::atomic<int> firstSeenAt{0};
  std::atomic<bool> clicked{false};
  std::thread thread;
  // The states seen, each when it began: read once the thread has ended.
  std::string states;
  int lastState = -1;

  void note(bool LowerShown, bool UpperShown, bool UpperAbove, bool OverPlace) {
    // Packs the four facts into one number so that a single comparison finds a change: mapped,
    // mapped, above and over the place give 1 + 2 + 4 + 8 = 15. The stacking bit counts even while
    // the upper window is unmapped, where the text leaves it out, so two lines in a row can differ
    // in the sample number alone.
    const int state = LowerShown | UpperShown << 1 | UpperAbove << 2 | OverPlace << 3;
    if (state == lastState) return;
    lastState = state;
    states += "sample " + std::to_string(samples.load()) + ": form " + (LowerShown ? "mapped" : "unmapped") +
              (OverPlace ? " over the place" : "") + ", bar " + (UpperShown ? "mapped" : "unmapped") +
              (UpperShown ? (UpperAbove ? " above" : " under") : "") + "\n";
  }

  void run() {
    while (!stop) sample();
  }

  // One look at the server: every request goes out in one batch before any answer is read, so
  // the server answers them from one state of its windows.
  void sample() {
    xcb_connection_t* c = connection;
    auto treeCookie = xcb_query_tree(c, root);
    auto upperCookie = xcb_get_window_attributes(c, upper);
    auto lowerCookie = xcb_get_window_attributes(c, lower);
    auto geometryCookie = xcb_get_geometry(c, lower);
    // Without a cover the root is asked instead, which keeps the request valid; coverAt is then
    // end, and the reply has no effect.
    auto coverCookie = xcb_get_window_attributes(c, cover ? cover : root);
    xcb_flush(c);
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_query_tree_reply_t> tree = take(xcb_query_tree_reply(c, treeCookie, &error), error);
    error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> upperState = take(xcb_get_window_attributes_reply(c, upperCookie, &error), error);
    error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> lowerState = take(xcb_get_window_attributes_reply(c, lowerCookie, &error), error);
    error = nullptr;
    Reply<xcb_get_geometry_reply_t> geometry = take(xcb_get_geometry_reply(c, geometryCookie, &error), error);
    error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> coverState = take(xcb_get_window_attributes_reply(c, coverCookie, &error), error);
    if (xcb_connection_has_error(c)) {
      stop = true;
      return;
    }
    ++samples;
    // A missing reply for the upper window is let through: a window that is gone counts as not
    // shown.
    if (!tree || !lowerState || !geometry) return;
    const bool lowerShown = lowerState->map_state == XCB_MAP_STATE_VIEWABLE;
    const bool upperShown = upperState && upperState->map_state == XCB_MAP_STATE_VIEWABLE;
    if (lowerShown && upperShown) ++bothMapped;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const xcb_window_t* end = children + xcb_query_tree_children_length(tree.get());
    const auto upperAt = std::find(children, end, upper), lowerAt = std::find(children, end, lower);
    // Children are listed from bottom to top, so the later one is higher. Both must be direct
    // children of the root; one that is not found makes this false.
    const bool above = upperAt != end && lowerAt != end && upperAt > lowerAt;
    const auto coverAt = cover ? std::find(children, end, cover) : end;
    // Only the cover's mapping and stacking matter here, not its size or position.
    const bool covered = coverAt != end && lowerAt != end && coverAt > lowerAt && coverState &&
                         coverState->map_state == XCB_MAP_STATE_VIEWABLE;
    const bool overPlace = !covered && overlaps(place, geometry->x, geometry->y, geometry->width, geometry->height);
    // Noted before the return below, so the log also holds the states in which the lower window is
    // not on view.
    note(lowerShown, upperShown, above, overPlace);
    if (!lowerShown || !overPlace) return;
    if (!upperShown) ++upperMissing;
    else if (!above) ++upperUnder;
    // Settled once, by the first sample that gets here; an upper window that is mapped but below
    // gives 2, just as an unmapped one does.
    if (!firstSeen) {
      firstSeenAt = samples.load();
      firstSeen = upperShown && above ? 1 : 2;
    }
    // The exchange lets a single sample click, and a negative clickX turns the click off. The flag
    // is set before the click is sent and its result is not kept, so it tells that a click was
    // tried.
    if (clickX >= 0 && !clicked.exchange(true)) click(clickX, clickY);
  }
};

ShowWatch::ShowWatch(unsigned long Upper, unsigned long Lower, ShowWatchArea Place, int ClickX, int ClickY,
                     unsigned long Cover)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  xcb_screen_t* screen = nullptr;
  s.connection = ConnectWatch(screen);
  if (!s.connection) return;
  s.root = screen->root;
  s.upper = static_cast<xcb_window_t>(Upper);
  s.lower = static_cast<xcb_window_t>(Lower);
  s.cover = static_cast<xcb_window_t>(Cover);
  s.place = Place;
  s.clickX = ClickX;
  s.clickY = ClickY;
  // Started last, since the thread reads the fields above without a lock.
  s.thread = std::thread([&s] { s.run(); });
}

ShowWatch::~ShowWatch() {
  // The thread still uses the connection until it is joined.
  Stop();
  if (state_->connection) xcb_disconnect(state_->connection);
}

bool ShowWatch::Connected() const { return state_->connection != nullptr; }

void ShowWatch::Stop() {
  // A second call does no harm: the thread is no longer joinable, so the destructor can call this
  // after the owner has.
  state_->stop = true;
  if (state_->thread.joinable()) state_->thread.join();
}

int ShowWatch::Samples() const { return state_->samples; }
int ShowWatch::UpperMissing() const { return state_->upperMissing; }
int ShowWatch::UpperUnder() const { return state_->upperUnder; }
std::optional<bool> ShowWatch::FirstSeenWithUpperAbove() const {
  // Read once, so that both tests below see the same value while the thread runs.
  const int first = state_->firstSeen;
  return first ? std::optional<bool>(first == 1) : std::nullopt;
}
int ShowWatch::BothMapped() const { return state_->bothMapped; }
int ShowWatch::SamplesSinceFirstSeen() const {
  const int at = state_->firstSeenAt;
  // Counts the first sample too: first seen at sample 5 with 7 taken gives 7 - 5 + 1 = 3.
  return at ? state_->samples - at + 1 : 0;
}
bool ShowWatch::Clicked() const { return state_->clicked; }
std::string ShowWatch::States() const { return state_->thread.joinable() ? std::string() : state_->states; }

}  // namespace xserver
