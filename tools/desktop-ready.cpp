// Keeps the prefix's server and desktop in use while a program starts, and says whether a
// process started now gets the desktop's display. tools/wine-run runs it before a program that
// does not wait at the start gate itself (platform/gui/StartGate.h).
//
//   desktop-ready [SECONDS]   (default 60)
//
// A Wine process picks its display driver once, on its first use of the desktop: when the
// prefix's desktop process (explorer) has not named its display device by then, the process
// waits Wine's own ten seconds for it and is then left without a driver, and every window it
// asks for is refused for as long as it runs. So this program makes no use of the desktop until
// it is told to: wine-run first sees the desktop process's windows on the X server, and then
// writes a line to this program's standard input.
//
// On that line it checks that the desktop carries the display device, that it answers a message
// within SECONDS, and that a window can be made on its display. It prints "ready" and keeps
// the server and the desktop in use until its standard input closes, so that neither can end
// between this check and the program's first window. It ends with code 1 when the desktop did not
// answer in time, and with code 2 when it names no display device or gives no window one: either
// way the desktop needs a new server. It ends with code 0, having checked nothing, when its input closes first.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gui/StartGate.h"

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
  char buffer[256];
  if (!std::fgets(buffer, sizeof buffer, stdin)) return 0;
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
