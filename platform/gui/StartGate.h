// The start of a program under tools/wine-run, made while the prefix's desktop comes up.
//
// A Wine process picks its display driver once, on its first use of the desktop: it asks the
// server for the desktop window, and when there is none yet, it starts a desktop process
// (explorer) itself, waits at most ten seconds for it, and then has the server make a desktop
// window of its own, which has no display: every window the process asks for is refused for as
// long as it runs, and so is every other process's of that desktop. A busy machine loads a
// desktop process in more than ten seconds.
//
// And a desktop lives only while a process uses it: the server closes it a second after the
// last process other than its desktop process left it. In a prefix whose server has just
// started, the first program waits for Wine's start-up (wineboot) to end before it loads, so a
// desktop made during the start-up is closed as the start-up ends, before a busy machine has
// loaded the program.
//
// So the desktop is made for the program once the program uses it: CheckDesktop, called before
// any other use of the desktop, finds the desktop of the program's thread without asking for its
// window (which would start Wine's own ten-second wait), and where it has not been made, starts
// the desktop process there itself and waits for it as long as it is given. The program is a
// user of that desktop from its load on, so the desktop cannot close meanwhile; nobody else
// asks for it first.
//
// The desktop process is watched until the desktop is ready. One that ends before it made the
// desktop window is followed by another; one that ends after leaves a desktop that this server
// cannot make again (its window stays, answering nobody, and a new desktop process finds it and
// ends at once), so the check fails as soon as the process ends, and wine-run makes the desktop
// with a new server at once, instead of waiting for an answer that never comes.
//
// A program that calls WaitForStartGate() first thing in its main is started by wine-run at once:
// with WINE_RUN_START_GATE naming a pipe, it waits there before any use of the desktop. On the
// line "check SECONDS" it checks the desktop (CheckDesktop), leaves its verdict in the file beside
// the pipe (the pipe's name with ".verdict") and goes on when the desktop is ready; else it ends,
// and wine-run makes the desktop anew with a new server and starts the program again. The pipe
// closing first (wine-run ended, or gave the try up) ends it too. Without the variable (started
// any other way) it does nothing.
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
#include <utility>

namespace start_gate {

// Set on the desktop window by the desktop process once it has loaded the display driver; a
// process reads it to load the same driver.
inline const char* const kDisplayDeviceProperty = "__wine_display_device_guid";
// The desktop process, started where the desktop has not been made.
inline const wchar_t* const kDesktopProcess = L"C:\\windows\\system32\\explorer.exe";
// Held by the process that finds out whether the desktop was made and makes it, so that two
// programs starting at once in one prefix do not both start a desktop process (the later one's
// desktop window would become a window on the first one's desktop, covering the screen).
inline const wchar_t* const kDesktopStartMutex = L"Local\\wine-run-desktop-start";
// How often the desktop is looked at while it is made.
constexpr DWORD kDesktopPollMs = 20;

// What CheckDesktop found.
enum TDesktopState { dsReady = 0, dsNoAnswer = 1, dsNoDisplay = 2 };

namespace detail {
inline BOOL CALLBACK FoundWindow(HWND, LPARAM Found) {
  *reinterpret_cast<bool*>(Found) = true;
  return FALSE;
}
}  // namespace detail

// Whether the desktop of the calling thread has been made: its desktop process has made the
// desktop window and its own windows on it. The server is asked for the desktop's windows, not
// for its window, which a desktop not made yet would have Wine make without a display.
inline bool DesktopMade() {
  bool found = false;
  EnumDesktopWindows(GetThreadDesktop(GetCurrentThreadId()), detail::FoundWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Closes a handle as its owner goes; handed on, it is the new owner's.
struct THandleCloser {
  HANDLE Handle;
  explicit THandleCloser(HANDLE H = nullptr) : Handle(H) {}
  THandleCloser(const THandleCloser&) = delete;
  THandleCloser& operator=(const THandleCloser&) = delete;
  THandleCloser(THandleCloser&& Other) noexcept : Handle(Other.Handle) { Other.Handle = nullptr; }
  THandleCloser& operator=(THandleCloser&& Other) noexcept {
    if (this != &Other) {
      if (Handle) CloseHandle(Handle);
      Handle = Other.Handle;
      Other.Handle = nullptr;
    }
    return *this;
  }
  ~THandleCloser() {
    if (Handle) CloseHandle(Handle);
  }
};

// Holds a mutex as long as it lives (and one its last holder left behind).
class TMutexLock {
 public:
  explicit TMutexLock(HANDLE Mutex) : FMutex(Mutex) {
    const DWORD got = FMutex ? WaitForSingleObject(FMutex, INFINITE) : WAIT_FAILED;
    FHeld = got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
  }
  TMutexLock(const TMutexLock&) = delete;
  TMutexLock& operator=(const TMutexLock&) = delete;
  ~TMutexLock() {
    if (FHeld) ReleaseMutex(FMutex);
  }

 private:
  HANDLE FMutex;
  bool FHeld = false;
};

// How many desktop processes a check starts at most: one that ends without making the desktop
// (it was ended from outside, or its desktop went as it made it) is followed by one more, which
// costs far less than a try with a new server.
constexpr int kDesktopStarts = 2;

// Makes the calling thread's desktop where it has not been made: starts the desktop process on
// it and waits until the desktop is made, the process ends, or the tick count reaches Deadline
// (Seconds from the check's start); a process that ended without making it is followed by another,
// up to kDesktopStarts. Answers whether the desktop was made, and else why not in Why. The process
// that made it is handed out in DesktopProcess (nothing where the desktop had been made before).
inline bool MakeDesktop(ULONGLONG Deadline, long Seconds, THandleCloser& DesktopProcess, std::string& Why) {
  THandleCloser mutex(CreateMutexW(nullptr, FALSE, kDesktopStartMutex));
  TMutexLock lock(mutex.Handle);
  for (int start = 1;; ++start) {
    if (DesktopMade()) return true;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    wchar_t commandLine[] = L"C:\\windows\\system32\\explorer.exe /desktop";
    // Started by this process, it makes the desktop this process uses.
    // A process that ends during its own start (killed, say) fails the call: that start, too, is
    // followed by one more.
    if (!CreateProcessW(kDesktopProcess, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
      if (start < kDesktopStarts && GetTickCount64() < Deadline) continue;
      Why = "o processo da área de trabalho do Wine não pôde ser iniciado (erro " + std::to_string(GetLastError()) +
            ")";
      return false;
    }
    THandleCloser thread(process.hThread), desktopProcess(process.hProcess);
    auto made = [&] {
      if (!DesktopMade()) return false;
      DesktopProcess = std::move(desktopProcess);
      return true;
    };
    bool ended = false;
    while (!ended) {
      if (made()) return true;
      // The process's end is looked at after the desktop: one that made the desktop may end at
      // once when another had made it already.
      if (WaitForSingleObject(desktopProcess.Handle, kDesktopPollMs) == WAIT_OBJECT_0) {
        if (made()) return true;
        ended = true;
      } else if (GetTickCount64() >= Deadline) {
        Why = "a área de trabalho do Wine não foi feita em " + std::to_string(Seconds) + " s";
        return false;
      }
    }
    if (start >= kDesktopStarts || GetTickCount64() >= Deadline) {
      DWORD code = 0;
      GetExitCodeProcess(desktopProcess.Handle, &code);
      Why = "o processo da área de trabalho do Wine terminou (código " + std::to_string(code) +
            ") sem fazer a área de trabalho";
      if (start > 1) Why += ", " + std::to_string(start) + " vezes";
      return false;
    }
  }
}

// The process of the desktop window, watched while the desktop is checked. Its desktop window
// outlives it: the server keeps the window, with the display device it names, but nobody answers
// there any more, and a new desktop process finds the window made and ends at once. So a desktop whose process ended cannot be made again with this
// server, and the check says so as soon as the process ends, at whatever step it is.
class TDesktopWatch {
 public:
  // Started is the desktop process the check started (it may not be the window's, where another
  // made the window meanwhile); the window's own process is watched.
  TDesktopWatch(HWND Desktop, THandleCloser Started) : FDesktop(Desktop), FProcess(std::move(Started)) {
    DWORD pid = 0;
    if (!GetWindowThreadProcessId(FDesktop, &pid) || !pid) return;
    if (FProcess.Handle && GetProcessId(FProcess.Handle) == pid) return;
    FProcess = THandleCloser(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  }

  // Whether the desktop window's process has ended (or the window has no process left).
  bool Lost() const {
    if (!GetWindowThreadProcessId(FDesktop, nullptr)) return true;
    return FProcess.Handle && WaitForSingleObject(FProcess.Handle, 0) == WAIT_OBJECT_0;
  }

  // Waits Ms at most, and no longer once the process has ended.
  void Wait(DWORD Ms) const {
    if (FProcess.Handle)
      WaitForSingleObject(FProcess.Handle, Ms);
    else
      Sleep(Ms);
  }

  std::string Reason() const {
    std::string why = "o processo da área de trabalho do Wine terminou depois de fazê-la";
    DWORD code = 0;
    if (FProcess.Handle && GetExitCodeProcess(FProcess.Handle, &code) && code != STILL_ACTIVE)
      why += " (código " + std::to_string(code) + ")";
    return why;
  }

 private:
  HWND FDesktop;
  THandleCloser FProcess;
};

// Whether a process started now gets the desktop's display: the desktop is made (by a desktop
// process this process starts, where it was not), it carries the display device, it answers a
// message within Seconds (a busy desktop process is given the whole time), and a window can be
// made on its display; its process is watched throughout, and its end fails the check at once.
// The first use of the desktop in the process.
inline TDesktopState CheckDesktop(long Seconds, std::string& Why) {
  if (Seconds <= 0) Seconds = 60;
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(Seconds) * 1000;
  THandleCloser started;
  if (!MakeDesktop(deadline, Seconds, started, Why)) return dsNoAnswer;
  // The desktop process names the display device as it makes the desktop window, before its
  // other windows: a desktop without it was made by another process, without a display.
  HWND desktop = GetDesktopWindow();
  if (!desktop || !GetPropA(desktop, kDisplayDeviceProperty)) {
    // A desktop process ended between making the desktop window and naming the display leaves a
    // window with no thread, which no later desktop process makes again: the desktop had no
    // display because its maker is gone.
    if (desktop && !GetWindowThreadProcessId(desktop, nullptr)) {
      Why = "o processo da área de trabalho do Wine terminou enquanto a fazia";
      return dsNoAnswer;
    }
    Why = "a área de trabalho do Wine não tem tela";
    return dsNoDisplay;
  }
  const TDesktopWatch watch(desktop, std::move(started));
  auto lost = [&] {
    if (!watch.Lost()) return false;
    Why = watch.Reason();
    return true;
  };
  auto answers = [desktop] {
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(desktop, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) != 0;
  };
  while (!answers()) {
    if (lost()) return dsNoAnswer;
    if (GetTickCount64() >= deadline) {
      Why = "a área de trabalho do Wine não respondeu em " + std::to_string(Seconds) + " s";
      return dsNoAnswer;
    }
    watch.Wait(50);
  }
  // Only a process that loaded the display driver from what the desktop names can make a window.
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (window) DestroyWindow(window);
  // A desktop that answered and then lost its process is no desktop to go on with.
  if (lost()) return dsNoAnswer;
  if (!window) {
    Why = "a área de trabalho do Wine responde, mas nenhuma janela pode ser feita na sua tela";
    return dsNoDisplay;
  }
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
  // From here on the program asks the server about its desktop again and again while it waits:
  // wine-run leaves that out of the work by which it tells a start that has stopped.
  WriteWhole(pipe + ".checking", "checking\n");
  std::string why;
  const TDesktopState state = CheckDesktop(std::strtol(line.c_str() + 6, nullptr, 10), why);
  const bool told = WriteWhole(pipe + ".verdict", state == dsReady ? std::string("ready\n")
                                                                    : "fail " + std::to_string(state) + " " + why + "\n");
  if (state != dsReady || !told) ExitProcess(3);
}

}  // namespace start_gate
