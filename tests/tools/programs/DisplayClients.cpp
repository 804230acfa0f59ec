// Opens the display named by DISPLAY and closes it again, one client after another, as many
// times as asked, each open answered by a round trip; says how many the X server refused or cut.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {
int opened = 0;

int connectionLost(Display*) {
  std::printf("the X server closed the connection of open %d\n", opened);
  std::exit(1);
}
}  // namespace

int main(int argc, char** argv) {
  const int times = argc > 1 ? std::atoi(argv[1]) : 500;
  XSetIOErrorHandler(connectionLost);
  int failed = 0;
  for (int i = 0; i < times; ++i) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
      ++failed;
      continue;
    }
    ++opened;
    XSync(display, False);
    XCloseDisplay(display);
  }
  std::printf("%d of %d opens of the display failed\n", failed, times);
  return failed == 0 ? 0 : 1;
}
