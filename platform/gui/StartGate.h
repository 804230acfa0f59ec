// The start of a program under tools/wine-run, made while the prefix's desktop comes up.
//
// A Wine process picks its display driver once, on its first use of the desktop: when the
// prefix's desktop process (explorer) has not named its display device by then, the process
// waits Wine's own ten seconds for it and is then left without a driver, and every window it
// asks for is refused for as long as it runs. wine-run therefore starts the desktop process
// itself and lets no program use the desktop before that process's windows are on the X server.
//
// A program that calls WaitForStartGate() first thing in its main may be started by wine-run at
// once, beside the desktop process, so that its own start (Wine's loading of it) costs no time
// after the desktop's: with WINE_RUN_START_GATE naming a pipe, it waits there before any use of
// the desktop. On the line "check SECONDS" it checks the desktop (CheckDesktop), leaves its
// verdict in the file beside the pipe (the pipe's name with ".verdict") and goes on when the
// desktop is ready; else it ends, and wine-run makes the desktop anew with a new server and
// starts the program again. The pipe closing first (wine-run ended, or gave the try up) ends it
// too. Without the variable (started any other way) it does nothing.
//
// wine-run knows such a program by the section .wine_run_start_gate in its code, which only a
// program that calls WaitForStartGate has.
#pragma once

#include <windows.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace start_gate {

// Set on the desktop window by the desktop process once it has loaded the display driver; a
// process reads it to load the same driver.
inline const char* const kDisplayDeviceProperty = "__wine_display_device_guid";
// How long a desktop whose process showed its windows may still lack the display device.
constexpr ULONGLONG kDisplayGraceMs = 5000;

// What CheckDesktop found.
enum TDesktopState { dsReady = 0, dsNoAnswer = 1, dsNoDisplay = 2 };

// Whether a process started now gets the desktop's display: the desktop carries the display
// device, it answers a message within Seconds (a busy desktop process is given the whole time),
// and a window can be made on its display. The first use of the desktop in the process.
inline TDesktopState CheckDesktop(long Seconds, std::string& Why) {
  auto hasDisplay = [] {
    HWND desktop = GetDesktopWindow();
    return desktop && GetPropA(desktop, kDisplayDeviceProperty);
  };
  auto answers = [] {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(GetDesktopWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
  };
  // The desktop process names the display device as it makes the desktop window, before the
  // windows wine-run saw: a desktop still without it was made without its process, and stays so.
  const ULONGLONG start = GetTickCount64();
  while (!hasDisplay()) {
    if (GetTickCount64() - start >= kDisplayGraceMs) {
      Why = "the Wine desktop names no display device";
      return dsNoDisplay;
    }
    Sleep(50);
  }
  const ULONGLONG deadline = start + static_cast<ULONGLONG>(Seconds > 0 ? Seconds : 60) * 1000;
  while (!answers()) {
    if (GetTickCount64() >= deadline) {
      Why = "the Wine desktop did not answer within " + std::to_string(Seconds) + " s";
      return dsNoAnswer;
    }
    Sleep(50);
  }
  // Only a process that loaded the display driver from what the desktop names can make a window.
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (!window) {
    Why = "the Wine desktop answers, but no window can be made on its display";
    return dsNoDisplay;
  }
  DestroyWindow(window);
  return dsReady;
}

// Writes Text as the whole of the file at Path (a file beside it, then renamed over it), so
// that a reader never sees a part of it.
inline bool WriteWhole(const std::string& Path, const std::string& Text) {
  const std::string part = Path + ".part";
  const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = write(fd, Text.data(), Text.size()) == static_cast<ssize_t>(Text.size());
  close(fd);
  return written && rename(part.c_str(), Path.c_str()) == 0;
}

inline void WaitForStartGate() {
  [[gnu::used, gnu::section(".wine_run_start_gate")]] static const char kWaits[] = "waits at the start gate";
  static const char kVariable[] = "WINE_RUN_START_GATE";
  const char* gate = std::getenv(kVariable);
  if (!gate || !*gate) return;
  const std::string pipe = gate;
  // Programs this one starts are started the ordinary way.
  unsetenv(kVariable);
  SetEnvironmentVariableA(kVariable, nullptr);

  std::string line;
  const int fd = open(pipe.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    close(fd);
  }
  if (line.rfind("check ", 0) != 0) ExitProcess(3);  // the try was given up
  std::string why;
  const TDesktopState state = CheckDesktop(std::strtol(line.c_str() + 6, nullptr, 10), why);
  const bool told = WriteWhole(pipe + ".verdict", state == dsReady ? std::string("ready\n")
                                                                    : "fail " + std::to_string(state) + " " + why + "\n");
  if (state != dsReady || !told) ExitProcess(3);
}

}  // namespace start_gate
