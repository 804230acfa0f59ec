// Keeps the prefix's server and desktop in use while a program starts, and says whether a
// process started now gets the desktop's display. tools/wine-run runs it before a program that
// does not wait at the start gate itself (platform/gui/StartGate.h).
//
//   desktop-ready [SECONDS]   (default 60)
//
// A Wine process picks its display driver once, on its first use of the desktop, and a desktop
// not made by then is made without a display after Wine's own ten-second wait (see
// platform/gui/StartGate.h). So this program makes no use of the desktop until it is told to, on
// a line of its standard input.
//
// On that line it makes the desktop where it was not (it starts the desktop process and waits for
// it up to SECONDS), checks that the desktop carries the display device, that it answers a
// message, and that a window can be made on its display. It prints "ready" and keeps the server
// and the desktop in use until its standard input closes, so that neither can end between this
// check and the program's first window. It ends with code 1 when the desktop was not made, lost
// its process or did not answer in time, and with code 2 when it names no display device or gives
// no window one: either way the desktop needs a new server; the reason goes to standard error. It
// ends with code 0, having checked nothing, when its input closes first.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gui/StartGate.h"

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
  char buffer[256];
  if (!std::fgets(buffer, sizeof buffer, stdin)) return 0;
  // From here on this program asks the server about the desktop again and again while it waits
  // (wine-run leaves that out of the work by which it tells a start that has stopped).
  std::printf("checking\n");
  std::fflush(stdout);
  std::string why;
  const start_gate::TDesktopState state = start_gate::CheckDesktop(seconds, why);
  if (state != start_gate::dsReady) {
    std::fprintf(stderr, "desktop-ready: %s\n", why.c_str());
    return state;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  return 0;
}
