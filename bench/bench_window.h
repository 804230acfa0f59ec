#pragma once
// What the benchmarks of the main window share: the command line ([rows] [file]), the units
// and the application started, message boxes answered and kept, the sample table written
// when the file is not there, and a shown main window handed to the benchmark's body. A
// failure is printed under the benchmark's name and gives exit status 1.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "app/ProgramUnits.h"
#include "app/UPrincipal.h"
#include "bench/bench_memory_host.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Scoped.h"

namespace window_bench {

inline double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Handles every message waiting in the thread's queue.
inline void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// When a step's window answers again. A thread of the probe's own sends the window WM_NULL
// (SendMessageTimeout) one after the other, as a user's system asks whether a window hangs,
// while the window's thread runs the application's own loop (its messages and its idle work,
// as the program's window does). A probe answered later than Slow after it was sent is a
// silence. Wait() returns once the step is over: Since seconds after Start with no silence
// in the last Since seconds; Answered() is then the end of the last silence (or Start when
// there was none), in seconds from Start.
class AnswerProbe {
public:
  static constexpr double Slow = 0.1, Since = 1.5;

  AnswerProbe(HWND AWindow, std::chrono::steady_clock::time_point AStart) : FWindow(AWindow), FStart(AStart) {
    FThread = CreateThread(nullptr, 0, &AnswerProbe::probe, this, 0, nullptr);
  }
  ~AnswerProbe() {
    InterlockedExchange(&FStop, 1);
    while (WaitForSingleObject(FThread, 10) == WAIT_TIMEOUT) pump();
    CloseHandle(FThread);
  }

  void Wait() {
    for (;;) {
      const double now = seconds(std::chrono::steady_clock::now() - FStart);
      const double lastSilence = FLastSilenceEnd.load();
      if (now > Since && now - lastSilence > Since) return;
      Application->HandleMessage();
    }
  }
  double Answered() const { return FLastSilenceEnd.load(); }
  double LongestSilence() const { return FLongest.load(); }

private:
  static DWORD WINAPI probe(void* AProbe) {
    auto* self = static_cast<AnswerProbe*>(AProbe);
    while (!self->FStop) {
      const auto sent = std::chrono::steady_clock::now();
      DWORD_PTR result = 0;
      SendMessageTimeoutW(self->FWindow, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &result);
      const auto answered = std::chrono::steady_clock::now();
      const double took = seconds(answered - sent);
      if (took > Slow) {
        self->FLastSilenceEnd = seconds(answered - self->FStart);
        if (took > self->FLongest) self->FLongest = took;
      }
      Sleep(10);
    }
    return 0;
  }

  HWND FWindow;
  std::chrono::steady_clock::time_point FStart;
  HANDLE FThread = nullptr;
  volatile LONG FStop = 0;
  std::atomic<double> FLastSilenceEnd{0}, FLongest{0};
};

// One mouse event at a screen point, as the system delivers it, then the messages it caused.
inline void sendMouse(DWORD AFlags, const TPoint& AScreen) {
  SetCursorPos(AScreen.x, AScreen.y);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = AFlags;
  SendInput(1, &in, sizeof(INPUT));
  pump();
}

// The texts of the message boxes shown so far (each answered OK).
inline std::vector<std::string>& shownBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

// " : <the last message box's text>" when one was shown, to complete a failure's text.
inline std::string lastBox() { return shownBoxes().empty() ? std::string() : ": " + shownBoxes().back(); }

// Runs Body(form, file) on a shown main window, the sample table of the command line's rows
// (DefaultRows when not given) in file (/tmp/bench-memory-<rows>.db when not given).
inline int run(const char* Name, int argc, char** argv, int32_t DefaultRows,
               const std::function<void(TFrmPrincipal*, const std::string&)>& Body) {
  int32_t rows = argc > 1 ? std::atoi(argv[1]) : DefaultRows;
  std::string file = argc > 2 ? argv[2] : "/tmp/bench-memory-" + std::to_string(rows) + ".db";
  InitializeProgramUnits();
  Application->Initialize();
  setMessageBoxHook([](const std::string& Text, const std::string&, Integer) {
    shownBoxes().push_back(Text);
    return static_cast<Integer>(IDOK);
  });
  int status = 0;
  try {
    memory_bench::ensureSampleDatabase(file, rows);
    TFrmPrincipal* form = New<TFrmPrincipal>(nullptr);
    ScopeExit freeForm([&] { form->Free(); });
    form->Show();
    pump();
    Body(form, file);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s: %s\n", Name, e.Message().c_str());
    status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", Name, e.what());
    status = 1;
  }
  std::fflush(stdout);
  setMessageBoxHook(nullptr);
  FinalizeUnits();
  return status;
}

}  // namespace window_bench
