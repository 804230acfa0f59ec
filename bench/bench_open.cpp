// bench_open: "Abrir" of a large table in the main window: the time until the field lists are
// filled and until the grid's first paint, the process's peak memory, against the sqlite3
// command line's "select *" of the same table, timed in the same process right after.
//
//   cd build; export WINEPREFIX=$PWD/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
//   WINELOADER=/usr/lib/wine/wine64 xvfb-run -a -s "-screen 0 1280x1024x24" \
//     taskset -c 5 bench/bench_open.exe [rows] [file]
//
// It writes the project's sample survey table with rows rows (1 000 000 when not given) and a text
// column "cidade" of 3 000 values to file (/tmp/bench-open-<rows>.db when not given) unless the
// file is there; the command line's figure is that of `sqlite3 file 'select * from domicilios'
// > /dev/null` (best of three). While "Abrir" runs, another thread sends the window WM_NULL
// again and again: the longest wait for its answer is the window's longest silence. The
// peak memory is the whole process's (Wine's own share included): run one size per process.
// Afterwards the grid's records, the data set and the connection are freed one after another,
// and the heap each gives back is its share of the memory.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ProgramUnits.h"
#include "app/UPrincipal.h"
#include "bench/bench_memory_host.h"
#include "bench/bench_window.h"
#include "bench/bench_strata_host.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridCustomView.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "platform/gui/Forms.h"
#include "platform/native/SampleData.h"
#include "platform/rtl/Scoped.h"

namespace {

using window_bench::pump;
using window_bench::seconds;

double mb(int64_t kb) { return static_cast<double>(kb) / 1024.0; }

// The moment "Abrir" closes its progress window: the field lists are filled and the grid's
// columns made by then. (Closing the window itself waits for the window manager; under an
// Xvfb without one, Wine gives up after a timeout, which the click's own time includes.)
struct ProgressClosed : public TObject {
  std::chrono::steady_clock::time_point at{};
  void Closed(TObject*) {
    if (at == std::chrono::steady_clock::time_point{}) at = std::chrono::steady_clock::now();
  }
};

// Sends WM_NULL to a window from a thread of its own, one message after another a few
// milliseconds apart, and keeps the longest wait for an answer.
class SilenceProbe {
public:
  explicit SilenceProbe(HWND Window) : window_(Window) {
    stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &SilenceProbe::run, this, 0, nullptr);
  }
  ~SilenceProbe() { Stop(); }
  // Ends the probing; returns the longest wait in seconds.
  double Stop() {
    if (thread_) {
      SetEvent(stop_);
      // The probe may be waiting for the window's answer: the caller's thread answers here.
      while (MsgWaitForMultipleObjects(1, &thread_, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) pump();
      CloseHandle(thread_);
      CloseHandle(stop_);
      thread_ = nullptr;
    }
    return longest_;
  }

private:
  static DWORD WINAPI run(void* Self) {
    auto* probe = static_cast<SilenceProbe*>(Self);
    while (WaitForSingleObject(probe->stop_, 5) == WAIT_TIMEOUT) {
      const auto sent = std::chrono::steady_clock::now();
      DWORD_PTR answer = 0;
      SendMessageTimeoutA(probe->window_, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &answer);
      probe->longest_ = std::max(probe->longest_, seconds(std::chrono::steady_clock::now() - sent));
    }
    return 0;
  }
  HWND window_;
  HANDLE stop_ = nullptr;
  HANDLE thread_ = nullptr;
  double longest_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // The survey table of its own file, with its towns: made before the window starts.
  const int32_t rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const std::string defaultFile = "/tmp/bench-open-" + std::to_string(rows) + ".db";
  memory_bench::ensureSurveyDatabaseWithTowns(argc > 2 ? argv[2] : defaultFile, rows);
  std::vector<char*> args(argv, argv + argc);
  std::string rowsArg = std::to_string(rows), fileArg = defaultFile;
  if (argc < 2) args.push_back(rowsArg.data());
  if (argc < 3) args.push_back(fileArg.data());
  return window_bench::run("bench_open", static_cast<int>(args.size()), args.data(), rows,
                           [](TFrmPrincipal* form, const std::string& file) {
    int64_t before = memory_bench::residentKb();

    form->EdArquivo->SetFileName(memory_bench::drivePath(file));
    form->edTabela->SetText(native::sample::kTableName);
    ProgressClosed closed;
    form->Aguarde->SetOnClose(TNotifyEvent(&closed, &ProgressClosed::Closed));
    strata_bench::CpuTimes cpuBefore = strata_bench::cpuTimes();
    auto start = std::chrono::steady_clock::now();
    SilenceProbe probe(form->Handle());
    form->BtnAbrirBanco->Click();
    double clicked = seconds(std::chrono::steady_clock::now() - start);
    double silence = probe.Stop();
    strata_bench::CpuTimes cpuAfter = strata_bench::cpuTimes();
    form->Aguarde->SetOnClose(nullptr);
    if (closed.at == std::chrono::steady_clock::time_point{})
      throw std::runtime_error("Abrir did not close its progress window");
    double opened = seconds(closed.at - start);
    if (!form->Tabela->Active() || form->CamposDependentes->Items()->Count() == 0)
      throw std::runtime_error("Abrir did not open the table" +
                               window_bench::lastBox());
    TcxGridDBTableView* view = form->GradeDBTableView1;
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump();
    double painted = seconds(std::chrono::steady_clock::now() - start);
    int64_t after = memory_bench::residentKb();
    int64_t peak = memory_bench::peakResidentKb();
    Integer records = view->ViewData()->RecordCount();

    // The command line on the same file, the same sitting.
    std::string script = "/tmp/bench-open-select.sql";
    strata_bench::writeFile(script, "select * from " + std::string(native::sample::kTableName) + ";\n");
    double cli = 1e9;
    for (int i = 0; i < 3; ++i) cli = std::min(cli, strata_bench::runCommandLine(SQLITE3_CLI, file, script));

    std::printf("%d rows, %d columns, file %.1f MB\n", static_cast<int>(records), static_cast<int>(view->ItemCount()),
                static_cast<double>(memory_bench::fileSize(file)) / 1048576.0);
    std::printf("Abrir until the field lists are filled: %.3f s; the click returned after %.3f s; first paint of "
                "the grid after %.3f s\n",
                opened, clicked, painted);
    std::printf("the window's longest silence during Abrir (WM_NULL from another thread): %.3f s\n", silence);
    std::printf("Abrir's CPU time: %.3f s user, %.3f s system\n", cpuAfter.user - cpuBefore.user,
                cpuAfter.system - cpuBefore.system);
    std::printf("sqlite3 command line 'select *': %.3f s; Abrir / command line: %.1fx\n", cli, opened / cli);
    std::printf("resident before Abrir %.1f MB, after %.1f MB; process peak %.1f MB\n", mb(before), mb(after),
                mb(peak));

    // What each structure holds: the heap given back as each is freed in turn.
    auto heapMb = [] { return static_cast<double>(memory_bench::heapInUseBytes()) / 1048576.0; };
    double heap = heapMb();
    view->DataController()->SetDataSource(nullptr);
    if (view->ViewData()->RecordCount() != 0) throw std::runtime_error("the grid kept its records");
    double gridMb = heap - heapMb();
    heap = heapMb();
    form->Tabela->Close();
    double dataSetMb = heap - heapMb();
    heap = heapMb();
    form->Con->Close();
    double engineMb = heap - heapMb();
    std::printf("heap held by the grid's records %.1f MB; the data set's rows and original keys %.1f MB; the "
                "engine (page cache, statements) %.1f MB\n",
                gridMb, dataSetMb, engineMb);
  });
}
