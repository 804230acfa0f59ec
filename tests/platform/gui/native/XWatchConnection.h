// The connection of a display watch of the tests' own (a thread sampling the X server beside the
// program): to the display DISPLAY names, with its screen.
#pragma once

#include <xcb/xcb.h>

namespace xserver {

// Connects to the display; Screen is then its screen (the root window among its data). Null, and
// nothing left open, when no connection could be made.
inline xcb_connection_t* ConnectWatch(xcb_screen_t*& Screen) {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screen && roots.rem; ++i) xcb_screen_next(&roots);
  Screen = roots.data;
  return connection;
}

}  // namespace xserver
