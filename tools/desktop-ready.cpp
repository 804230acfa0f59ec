// Brings up the desktop of the Wine prefix it runs in and waits until it answers, so that a
// program started after it makes its first window on a working desktop. tools/wine-run runs
// it before every program.
//
//   desktop-ready [SECONDS]   (default 120)
//
// A Wine process picks its display driver once, on its first use of the desktop: when the
// prefix's desktop process (explorer) is not up within Wine's own ten seconds, the process is
// left without one, and every window it asks for is refused for as long as it runs. A busy
// machine delays a fresh prefix's desktop past that. This program takes that first use
// itself and then waits, as long as it must, for the desktop to be whole: its window carries
// the display device the desktop process loaded, and it answers a message.
//
// It prints "ready" once the desktop answers and a window can be made on its display, then
// keeps the prefix's server in use until its standard input closes, so that the server cannot
// end between this wait and the program's start. When the desktop does not answer in time it
// says so and ends with code 1; when it answers without its display (the desktop process could
// not open it, and never will), with code 2: the desktop needs a new server.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Set on the desktop window by the desktop process once it has loaded the display driver;
// a process reads it to load the same driver.
const char* const kDisplayDeviceProperty = "__wine_display_device_guid";

bool desktopAnswers() {
  HWND desktop = GetDesktopWindow();
  if (!desktop || !GetPropA(desktop, kDisplayDeviceProperty)) return false;
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(desktop, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
}

// Whether this process can make a window: only with the display driver, which it loaded from
// what the desktop names. A desktop process that could not open its display names none.
bool windowCanBeMade() {
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (!window) return false;
  DestroyWindow(window);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 120;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds > 0 ? seconds : 120) * 1000;
  while (!desktopAnswers()) {
    if (GetTickCount64() >= deadline) {
      std::fprintf(stderr, "desktop-ready: the Wine desktop did not answer within %ld s\n", seconds);
      return 1;
    }
    Sleep(50);
  }
  if (!windowCanBeMade()) {
    std::fprintf(stderr, "desktop-ready: the Wine desktop answers, but no window can be made on its display\n");
    return 2;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  char buffer[256];
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  return 0;
}
