// bench_gridmode: a data-set table view over a large SQLite table, with and without grid mode:
// the time from opening the query to the grid's first paint, then Page Down from the first
// record to the last, timed per page, and the process's peak memory.
//
//   cd build; export WINEPREFIX=$PWD/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
//   WINELOADER=/usr/lib/wine/wine64 taskset -c 0 xvfb-run -a -s "-screen 0 1280x1024x24"
//     bench/bench_gridmode.exe grid|normal [rows] [file]     (one command line)
//
// It writes the project's sample survey table with rows rows (1 000 000 when not given) to
// file (/tmp/bench-memory-<rows>.db when not given) unless the file is there. Run each mode in
// a process of its own: the peak is the process's.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_memory_host.h"
#include "cx/CxUnits.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridLevel.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataUnits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiUnits.h"
#include "platform/native/SampleData.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/Startup.h"

namespace {

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }
double mb(int64_t kb) { return static_cast<double>(kb) / 1024.0; }

// Returns as soon as the queue is empty. Paint messages come out only once nothing else is posted,
// so a pump also lets invalidated windows draw.
void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The raw pointers handed out here set the order of destruction. Connection, query and source are
// declared before the form's guard, so on return or on an exception the form goes first, with the
// view that reads the source, then source, query and connection.
void run(bool AGridMode, const std::string& AFile) {
  auto connection = std::make_unique<TADOConnection>(nullptr);
  connection->SetLoginPrompt(false);
  connection->SetConnectionString("Data Source=" + memory_bench::drivePath(AFile));
  connection->Open();
  auto query = std::make_unique<TADOQuery>(nullptr);
  query->SetConnection(connection.get());
  query->SQL()->SetText(std::string("select * from ") + native::sample::kTableName);
  auto source = std::make_unique<TDataSource>(nullptr);
  source->SetDataSet(query.get());

  TForm* form = TForm::CreateNew(nullptr);
  ScopeExit freeForm([&] { form->Free(); });
  form->SetBounds(0, 0, 1000, 700);
  auto* grid = New<TcxGrid>(form);
  grid->SetParent(form);
  grid->SetAlign(alClient);
  auto* view = New<TcxGridDBTableView>(form);
  view->SetControl(grid);
  auto* level = New<TcxGridLevel>(form);
  level->SetParentComponent(grid);
  level->SetGridView(view);
  view->OptionsData()->SetEditing(false);
  view->DataController()->SetDataSource(source.get());
  // The mode is set while the query is still closed, so whatever loading it brings about falls
  // inside the timed part below.
  view->DataController()->DataModeController()->SetGridMode(AGridMode);
  // Shown and pumped before the clock starts, which keeps window creation out of the measured
  // times.
  form->Show();
  pump();

  auto start = std::chrono::steady_clock::now();
  query->Open();
  double opened = seconds(std::chrono::steady_clock::now() - start);
  // Clearing first keeps columns the view may already have from standing beside the new ones, one
  // for each field.
  view->ClearItems();
  view->DataController()->CreateItemsForAllFields();
  // RDW_UPDATENOW paints before the call returns, and RDW_ALLCHILDREN carries that to the grid's
  // child windows; a plain invalidation would leave the first paint to a later message.
  RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  pump();
  double painted = seconds(std::chrono::steady_clock::now() - start);
  std::printf("%s: %d records, %d columns, %d held by the view: open %.3f s, first paint after %.3f s\n",
              AGridMode ? "grid mode" : "normal", static_cast<int>(query->RecordCount()),
              static_cast<int>(view->ItemCount()), static_cast<int>(view->ViewData()->RecordCount()), opened,
              painted);

  HWND site = view->Site()->Handle();
  // Synthesized keys go to whichever window has the keyboard focus, not to a window named in the
  // call. The form therefore comes to the foreground and the site takes the focus, and the check
  // below stops the run if it did not.
  SetForegroundWindow(form->Handle());
  view->Site()->SetFocus();
  view->Controller()->SetFocusedRecordIndex(0);
  pump();
  if (GetFocus() != site) throw std::runtime_error("the grid did not take the focus");
  TField* id = query->Fields()->Fields(0);
  std::vector<double> pages;
  auto all = std::chrono::steady_clock::now();
  // Progress is read from the data set, not from the view, so the loop relies on the focused row
  // moving the query's current record.
  while (query->RecNo() != query->RecordCount()) {
    Integer before = query->RecNo();
    auto t = std::chrono::steady_clock::now();
    keybd_event(VK_NEXT, 0, 0, 0);
    keybd_event(VK_NEXT, 0, KEYEVENTF_KEYUP, 0);
    pump();
    // Draws whatever is still invalid after the pump, so a page's time includes its painting; with
    // nothing invalid it does nothing.
    UpdateWindow(site);
    pages.push_back(seconds(std::chrono::steady_clock::now() - t));
    // A key press that moves nothing would repeat forever, so it ends the run. The id is read at
    // this moment and names the record where paging stuck.
    if (query->RecNo() == before)
      throw std::runtime_error("Page Down stopped at record " + std::to_string(before) + " (id " + id->AsString() +
                               ")");
  }
  double total = seconds(std::chrono::steady_clock::now() - all);
  std::vector<double> sorted = pages;
  // Percentiles are picked by index from the sorted copy. With 200 pages the median is element 100
  // and the 90th percentile element 180, counted from 0.
  std::sort(sorted.begin(), sorted.end());
  std::printf("%s: Page Down from the first record to the last: %zu pages in %.3f s; per page median %.2f ms, "
              "90th %.2f ms, worst %.2f ms\n",
              AGridMode ? "grid mode" : "normal", pages.size(), total, sorted[sorted.size() / 2] * 1000,
              sorted[sorted.size() * 9 / 10] * 1000, sorted.back() * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode != "grid" && mode != "normal") {
    std::fprintf(stderr, "usage: %s grid|normal [rows] [file]\n", argv[0]);
    return 2;
  }
  int32_t rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
  // The row count is part of the default name, so sizes do not share a file. A non-empty file
  // already at the path is used as it is, whatever count was asked for.
  std::string file = argc > 3 ? argv[3] : "/tmp/bench-memory-" + std::to_string(rows) + ".db";
  InitializeUnits({&RtlUnits(), &GuiUnits(), &DataUnits(), &CxUnits()});
  Application->Initialize();
  int rc = 0;
  try {
    memory_bench::ensureSampleDatabase(file, rows);
    // Taken once the sample is ready, so memory left over from writing it belongs to the baseline.
    int64_t before = memory_bench::residentKb();
    run(mode == "grid", file);
    // By now run has released its form and data set, so the second figure shows what the process
    // still keeps, while the peak covers its whole life.
    std::printf("%s: resident before %.1f MB, after %.1f MB, peak %.1f MB; file %.1f MB\n", mode.c_str(), mb(before),
                mb(memory_bench::residentKb()), mb(memory_bench::peakResidentKb()),
                static_cast<double>(memory_bench::fileSize(file)) / (1024.0 * 1024.0));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_gridmode: %s\n", e.what());
    rc = 1;
  }
  FinalizeUnits();
  return rc;
}
