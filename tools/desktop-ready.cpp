// Keeps the prefix's server and desktop in use while a program starts, and says whether a
// process started now gets the desktop's display. tools/wine-run runs it before every program.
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
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Set on the desktop window by the desktop process once it has loaded the display driver;
// a process reads it to load the same driver.
const char* const kDisplayDeviceProperty = "__wine_display_device_guid";
// How long a desktop whose process showed its windows may still lack the display device.
const ULONGLONG kDisplayGraceMs = 5000;

bool desktopHasDisplay() {
  HWND desktop = GetDesktopWindow();
  return desktop && GetPropA(desktop, kDisplayDeviceProperty);
}

bool desktopAnswers() {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(GetDesktopWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
}

// Whether this process can make a window: only with the display driver, which it loaded from
// what the desktop names.
bool windowCanBeMade() {
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (!window) return false;
  DestroyWindow(window);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
  char buffer[256];
  if (!std::fgets(buffer, sizeof buffer, stdin)) return 0;
  // The desktop process names the display device as it makes the desktop window, before the
  // windows wine-run saw: a desktop still without it was made without its process, and stays so.
  const ULONGLONG start = GetTickCount64();
  while (!desktopHasDisplay()) {
    if (GetTickCount64() - start >= kDisplayGraceMs) {
      std::fprintf(stderr, "desktop-ready: the Wine desktop names no display device\n");
      return 2;
    }
    Sleep(50);
  }
  // A busy desktop process answers late: it is given the whole time.
  const ULONGLONG deadline = start + static_cast<ULONGLONG>(seconds > 0 ? seconds : 60) * 1000;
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
  while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
  }
  return 0;
}
