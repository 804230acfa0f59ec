// Waits until the desktop process of the prefix named by WINEPREFIX shows its windows on the X
// server named by DISPLAY. tools/wine-run runs it while a start's desktop comes up, and waits for
// it to end: one process that looks twenty times a second costs the machine almost nothing, where
// looks by processes started anew each time (and a script's waits between them) cost it a good
// part of the start.
//
//   desktop-seen SECONDS WAITER DESKTOP
//
// The desktop process's windows are the top-level windows whose class is explorer.exe and whose
// process (_NET_WM_PID) runs in the prefix. It ends with
//   0 once they show;
//   1 when the display cannot be opened or closes, 2 when it is called wrongly;
//   3 when SECONDS passed without them;
//   4 when the process WAITER (the program waiting at its gate, or the helper) ended;
//   5 when the process DESKTOP (the desktop process wine-run started) ended and no windows
//     showed within five seconds after (it lost to another one, whose windows come then);
//     DESKTOP 0 names none (the server's start starts the desktop process).
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FreeDeleter {
  void operator()(void* Block) const { std::free(Block); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Whether the process Pid runs with the environment entry Entry (whole).
bool processHas(unsigned Pid, const std::string& Entry) {
  std::ifstream environ("/proc/" + std::to_string(Pid) + "/environ", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
  size_t at = 0;
  while (at < all.size()) {
    const size_t end = all.find('\0', at);
    const size_t stop = end == std::string::npos ? all.size() : end;
    if (all.compare(at, stop - at, Entry) == 0) return true;
    at = stop + 1;
  }
  return false;
}

// Whether the process Pid runs: it has ended when it is gone or a zombie left for its parent.
bool runs(long Pid) {
  std::ifstream stat("/proc/" + std::to_string(Pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

double seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

xcb_atom_t atom(xcb_connection_t* C, const char* Name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(C, xcb_intern_atom(C, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr));
  return reply ? reply->atom : XCB_ATOM_NONE;
}

// Whether one of the root's children is a window of the prefix's desktop process. The requests
// for every child go out together, and their replies are read after.
bool desktopShown(xcb_connection_t* C, xcb_window_t Root, xcb_atom_t PidAtom, const std::string& Entry) {
  Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(C, xcb_query_tree(C, Root), nullptr));
  if (!tree) return false;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  std::vector<xcb_get_property_cookie_t> classes(count), pids(count);
  for (int i = 0; i < count; ++i) {
    classes[i] = xcb_get_property(C, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64);
    pids[i] = xcb_get_property(C, 0, children[i], PidAtom, XCB_ATOM_CARDINAL, 0, 1);
  }
  bool shown = false;
  for (int i = 0; i < count; ++i) {
    Reply<xcb_get_property_reply_t> cls(xcb_get_property_reply(C, classes[i], nullptr));
    Reply<xcb_get_property_reply_t> pid(xcb_get_property_reply(C, pids[i], nullptr));
    if (shown || !cls || !pid || xcb_get_property_value_length(pid.get()) != 4) continue;
    // WM_CLASS holds the instance and the class, each ended by a NUL.
    const char* value = static_cast<const char*>(xcb_get_property_value(cls.get()));
    const std::string classes(value, static_cast<size_t>(xcb_get_property_value_length(cls.get())));
    if (classes != std::string("explorer.exe\0explorer.exe\0", 26)) continue;
    shown = processHas(*static_cast<const uint32_t*>(xcb_get_property_value(pid.get())), Entry);
  }
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  const char* prefix = std::getenv("WINEPREFIX");
  if (!prefix || !*prefix || argc != 4) {
    std::fprintf(stderr, "usage: desktop-seen SECONDS WAITER DESKTOP, with WINEPREFIX set\n");
    return 2;
  }
  const double limit = seconds() + std::strtod(argv[1], nullptr);
  const long waiter = std::strtol(argv[2], nullptr, 10), desktop = std::strtol(argv[3], nullptr, 10);
  const std::string entry = std::string("WINEPREFIX=") + prefix;
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  if (!c || xcb_connection_has_error(c)) {
    std::fprintf(stderr, "desktop-seen: the display cannot be opened (xcb error %d: %s)\n",
                 c ? xcb_connection_has_error(c) : 0, std::strerror(errno));
    return 1;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
  const xcb_window_t root = it.data->root;
  const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
  double desktopGone = 0;
  int code = 1;
  while (!xcb_connection_has_error(c)) {
    if (desktopShown(c, root, pidAtom, entry)) {
      code = 0;
      break;
    }
    const double now = seconds();
    if (now >= limit) {
      code = 3;
      break;
    }
    if (!runs(waiter)) {
      code = 4;
      break;
    }
    if (desktop > 0 && desktopGone == 0 && !runs(desktop)) desktopGone = now;
    if (desktopGone != 0 && now - desktopGone >= 5) {
      code = 5;
      break;
    }
    usleep(50000);
  }
  if (code == 1) std::fprintf(stderr, "desktop-seen: the display closed the connection (xcb error %d)\n", xcb_connection_has_error(c));
  xcb_disconnect(c);
  return code;
}
