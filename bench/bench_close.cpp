// bench_close: the program's close with a large table open in the main window, grouped by a text
// column of 3 000 values: the time from the window's close (WM_CLOSE, as its close box sends)
// until the window is gone, until the application's loop has ended, and until the program's
// units have ended, as the program's entry runs them. The last line gives the moment of the
// close on the host's clock, so that the shell can time the process's own end:
//
//   cd build; export WINEPREFIX=$PWD/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
//   WINELOADER=/usr/lib/wine/wine64 xvfb-run -a -s "-screen 0 1280x1024x24" \
//     sh -c 'bench/bench_close.exe 1000000; echo "process gone at $(date +%s.%N)"'
//
// It opens the table "agrupar" that bench_grid_grouped makes beside the sample table, making
// the file and the table when they are not there. The settings are written to the program's
// settings file, as the program's close writes them.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/ProgramUnits.h"
#include "app/UPrincipal.h"
#include "bench/bench_memory_host.h"
#include "bench/bench_window.h"
#include "cx/grid/cxGridDBTableView.h"
#include "platform/gui/Forms.h"

namespace {
using window_bench::pump;
using window_bench::seconds;

// Sees the main window's handle destroyed.
struct WindowGone {
  std::chrono::steady_clock::time_point at{};
};
WindowGone gWindowGone;
HWND gWindow = nullptr;
LRESULT CALLBACK watchDestroy(int ACode, WPARAM AWParam, LPARAM ALParam) {
  const auto* msg = reinterpret_cast<const CWPSTRUCT*>(ALParam);
  if (ACode == HC_ACTION && msg->hwnd == gWindow && msg->message == WM_DESTROY &&
      gWindowGone.at == std::chrono::steady_clock::time_point{})
    gWindowGone.at = std::chrono::steady_clock::now();
  return CallNextHookEx(nullptr, ACode, AWParam, ALParam);
}
}  // namespace

int main(int argc, char** argv) {
  const int32_t rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const std::string file = argc > 2 ? argv[2] : "/tmp/bench-memory-" + std::to_string(rows) + ".db";
  InitializeProgramUnits();
  Application->Initialize();
  setMessageBoxHook([](const std::string& Text, const std::string&, Integer) {
    std::fprintf(stderr, "bench_close: a message box: %s\n", Text.c_str());
    return static_cast<Integer>(IDOK);
  });
  memory_bench::ensureSampleDatabase(file, rows);
  memory_bench::ensureGroupingTable(file);
  TFrmPrincipal* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  pump();
  form->EdArquivo->SetFileName(memory_bench::drivePath(file));
  form->edTabela->SetText("agrupar");
  form->BtnAbrirBanco->Click();
  if (!form->Tabela->Active()) {
    std::fprintf(stderr, "bench_close: Abrir did not open the table\n");
    return 1;
  }
  form->Paginas->SetActivePage(form->Dados);
  TcxGridDBTableView* view = form->GradeDBTableView1;
  for (Integer i = 0; i < view->ItemCount(); ++i)
    if (view->Items(i)->Caption() == "cidade") view->Items(i)->SetGroupIndex(0);
  RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  pump();
  gWindow = form->Handle();
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, watchDestroy, nullptr, GetCurrentThreadId());
  const auto closed = std::chrono::steady_clock::now();
  const double closedAt = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
  Application->Run();
  const auto loopEnded = std::chrono::steady_clock::now();
  FinalizeUnits();
  const auto unitsEnded = std::chrono::steady_clock::now();
  UnhookWindowsHookEx(hook);
  const bool gone = gWindowGone.at != std::chrono::steady_clock::time_point{};
  std::printf("%d records grouped, the window closed: loop ended %.3f s, window gone %s%.3f s, units ended %.3f s\n",
              static_cast<int>(rows), seconds(loopEnded - closed), gone ? "" : "(never) ",
              gone ? seconds(gWindowGone.at - closed) : 0.0, seconds(unitsEnded - closed));
  std::printf("closed at %.3f\n", closedAt);
  std::fflush(stdout);
  return 0;
}
