#include "XWindowManager.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace xserver {

struct WindowManager::State {
  pid_t pid = -1;
  bool ended = false;
};

WindowManager::WindowManager(const std::string& Program) : state_(std::make_unique<State>()) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string name = Program;
  char* argv[] = {name.data(), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, name.c_str(), &actions, nullptr, argv, environ) == 0) state_->pid = pid;
  posix_spawn_file_actions_destroy(&actions);
}

WindowManager::~WindowManager() {
  if (state_->pid <= 0 || state_->ended) return;
  kill(state_->pid, SIGTERM);
  int status = 0;
  waitpid(state_->pid, &status, 0);
}

bool WindowManager::Started() const { return state_->pid > 0; }

bool WindowManager::WaitUntilManaging() {
  if (!Started()) return false;
  int screen = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return false;
  }
  xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen && roots.rem; ++i) xcb_screen_next(&roots);
  const xcb_window_t root = roots.data->root;
  const char* name = "_NET_SUPPORTING_WM_CHECK";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t check = atom ? atom->atom : XCB_ATOM_NONE;
  std::free(atom);
  // No clock bounds the wait: a loaded machine may take long to start the program, and a
  // program that ends without managing the display ends the wait.
  auto ended = [&] {
    int status = 0;
    if (waitpid(state_->pid, &status, WNOHANG) != state_->pid) return false;
    state_->ended = true;
    return true;
  };
  bool managing = false;
  while (!managing && !ended()) {
    xcb_get_property_reply_t* value = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    managing = value && xcb_get_property_value_length(value) >= 4;
    std::free(value);
    if (!managing) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A manager announces itself before its start is over (metacity then still swallows a click
  // for a moment): it has started once its event loop answers a request the display hands it.
  // A window of this connection, never mapped, is moved; the display hands the move to the
  // manager, which carries it out from its loop, and the window hears of its new place. A
  // manager may drop what came before its loop began (openbox does), so the move is asked for
  // again until one is answered.
  bool answered = false;
  if (managing) {
    const xcb_window_t probe = xcb_generate_id(c);
    const uint32_t events[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, events);
    for (uint32_t ask = 1; !answered && !ended(); ++ask) {
      // Each ask names a place the window has not had, so that carrying it out moves it.
      const uint32_t place[] = {ask % 30000 + 1, 0};
      xcb_configure_window(c, probe, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
      xcb_flush(c);
      // The asks go 50 ms apart; only an answer or the manager's end stops them.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY &&
            reinterpret_cast<xcb_configure_notify_event_t*>(event)->window == probe)
          answered = true;
        std::free(event);
      }
      if (xcb_connection_has_error(c)) break;
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
  }
  xcb_disconnect(c);
  return answered;
}

}  // namespace xserver
