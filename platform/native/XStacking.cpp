#include "platform/native/XStacking.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace native {

namespace {

// The X server's C binding hands each request's error back with its reply (or as an event of
// the connection that made it), never to Xlib's error handler: that handler is one for the
// whole process, and the system's X11 driver traps its own connection's errors through it.
// These connections therefore never touch it.

// A reply or an error the binding allocated, released with free().
struct FreeDeleter {
  void operator()(void* Block) const { std::free(Block); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// A connection to the display named by DISPLAY and the number of its default screen; null when
// it cannot be opened.
xcb_connection_t* connectToDisplay(int& Screen) {
  xcb_connection_t* c = xcb_connect(nullptr, &Screen);
  if (c && xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    c = nullptr;
  }
  return c;
}

// The tree around Window (its parent and its children, bottom first); null when Window is
// gone, which is an answer rather than a failure: a window may go away meanwhile.
Reply<xcb_query_tree_reply_t> treeReply(xcb_connection_t* C, xcb_query_tree_cookie_t Asked) {
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(C, Asked, &error));
  Reply<xcb_generic_error_t> dropped(error);
  return tree;
}
Reply<xcb_query_tree_reply_t> treeOf(xcb_connection_t* C, xcb_window_t Window) {
  return treeReply(C, xcb_query_tree(C, Window));
}

// The children of Child's parent, bottom first (Child among them); false when Child is gone.
bool siblingsOf(xcb_connection_t* C, xcb_window_t Child, std::vector<xcb_window_t>& Siblings) {
  Reply<xcb_query_tree_reply_t> own = treeOf(C, Child);
  if (!own) return false;
  Reply<xcb_query_tree_reply_t> parents = treeOf(C, own->parent);
  if (!parents) return false;
  const xcb_window_t* children = xcb_query_tree_children(parents.get());
  Siblings.assign(children, children + xcb_query_tree_children_length(parents.get()));
  return true;
}

}  // namespace

struct XStackingReader::Connection {
  xcb_connection_t* connection = nullptr;
  int screen = 0;
  // The names of the properties that tell whose a window is, asked once.
  xcb_atom_t clientState = XCB_ATOM_NONE, processId = XCB_ATOM_NONE;
};

namespace {

// Whether a client (a window manager) redirects the maps of the root window's children: a
// window it manages shows once that client has mapped it.
bool mapsRedirected(xcb_connection_t* C, int Screen) {
  xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(C));
  for (int i = 0; i < Screen && roots.rem; ++i) xcb_screen_next(&roots);
  if (!roots.rem) return true;
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_get_window_attributes_reply_t> root(
      xcb_get_window_attributes_reply(C, xcb_get_window_attributes(C, roots.data->root), &error));
  Reply<xcb_generic_error_t> dropped(error);
  return !root || (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0;
}

// How many answers an unmanaged window's map may take. Each question is answered in a round of
// the display's work after the one before, and the display reads every waiting client in a
// round or two: a request the driver has sent is carried out within a few answers.
constexpr int kAnswersForMap = 2000;

}  // namespace

XStackingReader::XStackingReader() : connection_(std::make_unique<Connection>()) {
  connection_->connection = connectToDisplay(connection_->screen);
}

XStackingReader::~XStackingReader() {
  if (connection_->connection) xcb_disconnect(connection_->connection);
}

bool XStackingReader::Connected() const { return connection_->connection != nullptr; }

XStackingReader::Order XStackingReader::Compare(uint64_t First, uint64_t Second) {
  xcb_connection_t* c = connection_->connection;
  if (!c || !First || !Second) return Order::Unknown;
  std::vector<xcb_window_t> siblings;
  if (!siblingsOf(c, static_cast<xcb_window_t>(Second), siblings)) return Order::Unknown;
  auto first = std::find(siblings.begin(), siblings.end(), static_cast<xcb_window_t>(First));
  auto second = std::find(siblings.begin(), siblings.end(), static_cast<xcb_window_t>(Second));
  if (first == siblings.end() || second == siblings.end()) return Order::Unknown;
  return first > second ? Order::FirstOnTop : Order::SecondOnTop;
}

namespace {

// The child of the root window that holds Window (the window itself, or the frame a window
// manager put around it); none when Window is gone.
xcb_window_t topOf(xcb_connection_t* C, xcb_window_t Window, xcb_window_t& Root) {
  for (int depth = 0; depth < 16; ++depth) {
    Reply<xcb_query_tree_reply_t> tree = treeOf(C, Window);
    if (!tree) return XCB_WINDOW_NONE;
    Root = tree->root;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return Window;
    Window = tree->parent;
  }
  return XCB_WINDOW_NONE;
}

}  // namespace

bool XStackingReader::ShownAboveAny(uint64_t Window, const std::vector<uint64_t>& Others) {
  xcb_connection_t* c = connection_->connection;
  if (!c || !Window || Others.empty()) return false;
  xcb_window_t root = XCB_WINDOW_NONE;
  const xcb_window_t own = topOf(c, static_cast<xcb_window_t>(Window), root);
  if (own == XCB_WINDOW_NONE) return false;
  Reply<xcb_query_tree_reply_t> tops = treeOf(c, root);
  if (!tops) return false;
  const xcb_window_t* children = xcb_query_tree_children(tops.get());
  const xcb_window_t* end = children + xcb_query_tree_children_length(tops.get());
  const xcb_window_t* ownAt = std::find(children, end, own);
  if (ownAt == end) return false;
  for (uint64_t other : Others) {
    if (!other) continue;
    const xcb_window_t top = topOf(c, static_cast<xcb_window_t>(other), root);
    if (top == XCB_WINDOW_NONE || top == own) continue;
    if (std::find(children, ownAt, top) != ownAt) return true;
  }
  return false;
}

bool XStackingReader::WaitUntilShown(uint64_t Window, int ManagedTimeoutMs) {
  xcb_connection_t* c = connection_->connection;
  if (!c || !Window) return false;
  // Unmanaged, the display's own progress bounds the wait; managed, only a clock can.
  const bool managed = mapsRedirected(c, connection_->screen);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ManagedTimeoutMs);
  for (int answers = 1;; ++answers) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> state(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(Window)), &error));
    Reply<xcb_generic_error_t> dropped(error);
    if (!state || xcb_connection_has_error(c)) return false;
    if (state->map_state == XCB_MAP_STATE_VIEWABLE) break;
    if (managed ? std::chrono::steady_clock::now() > until : answers >= kAnswersForMap) return false;
    std::this_thread::yield();
  }
  // The answer above may have left in the same round as the map's events to other
  // connections; an answer to a later question leaves only after that round has been sent.
  Reply<xcb_get_input_focus_reply_t> later(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  return later != nullptr;
}

namespace {

// The address of the display a connection's socket leads to; empty when it is no socket.
std::vector<unsigned char> peerOf(int Socket) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (Socket < 0 || getpeername(Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
  const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
  return std::vector<unsigned char>(bytes, bytes + std::min<size_t>(length, sizeof address));
}

}  // namespace

uint64_t XStackingReader::KeyboardFocus() {
  xcb_connection_t* c = connection_->connection;
  if (!c) return 0;
  Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  return focus ? focus->focus : 0;
}

namespace {

xcb_atom_t atomNamed(xcb_connection_t* C, const char* Name) {
  Reply<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr));
  return atom ? atom->atom : XCB_ATOM_NONE;
}

// Window's property Name as a run of 32-bit values (empty when it has none or is gone).
std::vector<uint32_t> cardinals(xcb_connection_t* C, xcb_window_t Window, xcb_atom_t Name) {
  if (Name == XCB_ATOM_NONE) return {};
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_get_property_reply_t> value(
      xcb_get_property_reply(C, xcb_get_property(C, 0, Window, Name, XCB_GET_PROPERTY_TYPE_ANY, 0, 4), &error));
  Reply<xcb_generic_error_t> dropped(error);
  if (!value || value->format != 32) return {};
  const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(value.get()));
  return std::vector<uint32_t>(data, data + xcb_get_property_value_length(value.get()) / 4);
}

}  // namespace

bool XStackingReader::KeyboardFocusWithAnotherProgram() {
  xcb_connection_t* c = connection_->connection;
  if (!c) return false;
  if (connection_->clientState == XCB_ATOM_NONE) connection_->clientState = atomNamed(c, "WM_STATE");
  if (connection_->processId == XCB_ATOM_NONE) connection_->processId = atomNamed(c, "_NET_WM_PID");
  const xcb_atom_t state = connection_->clientState, pid = connection_->processId;
  // From the focus window up to the root: a program names itself on its top-level windows, the
  // manager marks its clients' own windows, and a program may focus a window inside those.
  for (xcb_window_t window = static_cast<xcb_window_t>(KeyboardFocus()); window > 1;) {
    const std::vector<uint32_t> owner = cardinals(c, window, pid);
    if (!owner.empty()) return owner[0] != static_cast<uint32_t>(getpid());
    if (!cardinals(c, window, state).empty()) return true;
    Reply<xcb_query_tree_reply_t> tree = treeOf(c, window);
    if (!tree || tree->root == window) return false;
    window = tree->parent;
  }
  return false;
}

bool XStackingReader::FocusWindow(uint64_t Window) {
  xcb_connection_t* c = connection_->connection;
  if (!c || Window <= 1) return false;
  const auto window = static_cast<xcb_window_t>(Window);
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_get_window_attributes_reply_t> state(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
  Reply<xcb_generic_error_t> dropped(error);
  if (!state || state->map_state != XCB_MAP_STATE_VIEWABLE) return false;
  Reply<xcb_generic_error_t> refused(
      xcb_request_check(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME)));
  return !refused;
}

bool XStackingReader::SameDisplay(void* XlibConnection) {
  xcb_connection_t* c = connection_->connection;
  if (!c || !XlibConnection) return false;
  const std::vector<unsigned char> own = peerOf(xcb_get_file_descriptor(c));
  return !own.empty() && own == peerOf(ConnectionNumber(static_cast<Display*>(XlibConnection)));
}

namespace {

// The value of an 8-bit channel in a pixel whose channel has the bits Mask.
uint32_t toChannel(uint32_t Value, uint32_t Mask) {
  if (!Mask) return 0;
  int shift = 0;
  while (!(Mask >> shift & 1)) ++shift;
  const uint32_t max = Mask >> shift;
  return (Value * max / 255) << shift;
}

}  // namespace

bool XStackingReader::SetMapPicture(uint64_t Window, int Width, int Height, const uint32_t* Rgb) {
  xcb_connection_t* c = connection_->connection;
  if (!c || !Window) return false;
  const auto window = static_cast<xcb_window_t>(Window);
  if (!Rgb) {
    const uint32_t none = XCB_BACK_PIXMAP_NONE;
    Reply<xcb_generic_error_t> error(
        xcb_request_check(c, xcb_change_window_attributes_checked(c, window, XCB_CW_BACK_PIXMAP, &none)));
    return !error;
  }
  if (Width <= 0 || Height <= 0) return false;
  const auto geometryAsked = xcb_get_geometry(c, window);
  const auto attributesAsked = xcb_get_window_attributes(c, window);
  xcb_generic_error_t* error = nullptr;
  Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryAsked, &error));
  Reply<xcb_generic_error_t> droppedGeometry(error);
  error = nullptr;
  Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, attributesAsked, &error));
  Reply<xcb_generic_error_t> droppedAttributes(error);
  if (!geometry || !attributes || geometry->width != Width || geometry->height != Height) return false;
  // The window's visual gives the channels; only 32-bit pixels of a true-colour visual are made.
  const xcb_setup_t* setup = xcb_get_setup(c);
  const xcb_visualtype_t* visual = nullptr;
  for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(setup); s.rem && !visual; xcb_screen_next(&s))
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s.data); d.rem && !visual; xcb_depth_next(&d))
      for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == attributes->visual) {
          visual = v.data;
          break;
        }
  int bitsPerPixel = 0;
  for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
    if (f.data->depth == geometry->depth) bitsPerPixel = f.data->bits_per_pixel;
  if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || bitsPerPixel != 32) return false;
  const bool swap = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  std::vector<uint32_t> pixels(static_cast<size_t>(Width) * Height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint32_t p = toChannel(Rgb[i] >> 16 & 0xFF, visual->red_mask) | toChannel(Rgb[i] >> 8 & 0xFF, visual->green_mask) |
                       toChannel(Rgb[i] & 0xFF, visual->blue_mask);
    pixels[i] = swap ? __builtin_bswap32(p) : p;
  }
  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_pixmap(c, geometry->depth, pixmap, window, static_cast<uint16_t>(Width), static_cast<uint16_t>(Height));
  xcb_create_gc(c, gc, pixmap, 0, nullptr);
  // In bands of rows that each fit in one request.
  const size_t rowBytes = static_cast<size_t>(Width) * 4;
  const size_t room = static_cast<size_t>(xcb_get_maximum_request_length(c)) * 4 - 64;
  const int band = static_cast<int>(std::max<size_t>(1, room / rowBytes));
  for (int top = 0; top < Height; top += band) {
    const int rows = std::min(band, Height - top);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(Width), static_cast<uint16_t>(rows), 0,
                  static_cast<int16_t>(top), 0, geometry->depth, static_cast<uint32_t>(rowBytes * rows),
                  reinterpret_cast<const uint8_t*>(pixels.data() + static_cast<size_t>(top) * Width));
  }
  const auto given = xcb_change_window_attributes_checked(c, window, XCB_CW_BACK_PIXMAP, &pixmap);
  // The window keeps the picture; the names go.
  xcb_free_gc(c, gc);
  xcb_free_pixmap(c, pixmap);
  Reply<xcb_generic_error_t> refused(xcb_request_check(c, given));
  return !refused && !xcb_connection_has_error(c);
}

void RaiseAfterPending(void* XlibConnection, const std::vector<uint64_t>& Windows) {
  auto* display = static_cast<Display*>(XlibConnection);
  if (!display) return;
  XWindowChanges top{};
  top.stack_mode = Above;
  // Xlib keeps the requests until the connection's next flush or round trip.
  for (uint64_t window : Windows)
    if (window) XConfigureWindow(display, static_cast<::Window>(window), CWStackMode, &top);
}

struct XStackingEvents::Connection {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  // Written to by Stop; the waiting thread polls it with the display's socket.
  int wake[2] = {-1, -1};
};

XStackingEvents::XStackingEvents() : connection_(std::make_unique<Connection>()) {
  Connection& c = *connection_;
  if (pipe2(c.wake, O_CLOEXEC | O_NONBLOCK) != 0) c.wake[0] = c.wake[1] = -1;
  if (c.wake[0] < 0) return;
  int screen = 0;
  c.connection = connectToDisplay(screen);
  if (!c.connection) return;
  xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(c.connection));
  for (int i = 0; i < screen && roots.rem; ++i) xcb_screen_next(&roots);
  if (!roots.rem) {
    xcb_disconnect(c.connection);
    c.connection = nullptr;
    return;
  }
  c.root = roots.data->root;
  const uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c.connection, roots.data->root, XCB_CW_EVENT_MASK, &events);
  xcb_flush(c.connection);
}

XStackingEvents::~XStackingEvents() {
  Connection& c = *connection_;
  if (c.connection) xcb_disconnect(c.connection);
  for (int fd : c.wake)
    if (fd >= 0) close(fd);
}

bool XStackingEvents::Connected() const { return connection_->connection != nullptr; }

bool XStackingEvents::Wait() {
  Connection& c = *connection_;
  if (!c.connection) return false;
  for (;;) {
    bool changed = false;
    // An error of this connection comes as an event too (type 0), and is no change.
    while (Reply<xcb_generic_event_t> event{xcb_poll_for_event(c.connection)}) {
      const uint8_t type = event->response_type & 0x7F;
      changed = changed || type == XCB_MAP_NOTIFY || type == XCB_CONFIGURE_NOTIFY || type == XCB_CIRCULATE_NOTIFY;
    }
    if (xcb_connection_has_error(c.connection)) return false;
    pollfd fds[2] = {{xcb_get_file_descriptor(c.connection), POLLIN, 0}, {c.wake[0], POLLIN, 0}};
    if (poll(fds + 1, 1, 0) > 0) return false;
    if (changed) return true;
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) return false;
    if (fds[0].revents & (POLLERR | POLLHUP)) return false;
  }
}

bool XStackingEvents::RaiseAboveIfUnder(uint64_t Lower, const std::vector<uint64_t>& Uppers,
                                        const std::function<bool()>& Confirm) {
  xcb_connection_t* c = connection_->connection;
  if (!c || !Lower || Uppers.empty()) return false;
  const xcb_window_t lower = static_cast<xcb_window_t>(Lower);
  // One batch, answered from one state of the display: the root's children (the windows a
  // window manager does not frame) and which of the windows are mapped.
  const auto tree = xcb_query_tree(c, connection_->root);
  std::vector<xcb_get_window_attributes_cookie_t> asked;
  asked.push_back(xcb_get_window_attributes(c, lower));
  for (uint64_t upper : Uppers) asked.push_back(xcb_get_window_attributes(c, static_cast<xcb_window_t>(upper)));
  Reply<xcb_query_tree_reply_t> children = treeReply(c, tree);
  std::vector<bool> shown;
  for (const auto& cookie : asked) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> state(xcb_get_window_attributes_reply(c, cookie, &error));
    Reply<xcb_generic_error_t> dropped(error);
    shown.push_back(state && state->map_state == XCB_MAP_STATE_VIEWABLE);
  }
  if (!children || !shown[0]) return false;
  const xcb_window_t* first = xcb_query_tree_children(children.get());
  const std::vector<xcb_window_t> siblings(first, first + xcb_query_tree_children_length(children.get()));
  const auto lowerAt = std::find(siblings.begin(), siblings.end(), lower);
  if (lowerAt == siblings.end()) return false;
  // The shown uppers among the siblings, bottom first.
  std::vector<xcb_window_t> uppers;
  bool under = false;
  for (auto at = siblings.begin(); at != siblings.end(); ++at) {
    const auto given = std::find(Uppers.begin(), Uppers.end(), *at);
    if (given == Uppers.end() || !shown[1 + (given - Uppers.begin())]) continue;
    uppers.push_back(*at);
    under = under || at < lowerAt;
  }
  if (!under || (Confirm && !Confirm())) return false;
  xcb_window_t below = lower;
  for (xcb_window_t upper : uppers) {
    const uint32_t values[] = {below, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(c, upper, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    below = upper;
  }
  xcb_flush(c);
  return true;
}

void XStackingEvents::Stop() {
  const char byte = 1;
  if (connection_->wake[1] >= 0) (void)!write(connection_->wake[1], &byte, 1);
}

}  // namespace native
