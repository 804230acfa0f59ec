// bench_grid_grouped: the main window's "Dados" page on a text column of about 3 000 values:
// first the sorts by real clicks on a header (that column ascending, then descending, then
// the income column), each timed from the click to the painted grid; then, with the rows back
// in their own order, the grouping by that column: the time from dropping the column's header
// in the group-by box (a real drag) to the grouped grid painted, against the sqlite3 command
// line's ORDER BY of the same column; then Page Down from the first row to the last over the
// collapsed group rows, timed per page.
//
//   cd build; export WINEPREFIX=$PWD/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
//   WINELOADER=/usr/lib/wine/wine64 xvfb-run -a -s "-screen 0 1280x1024x24" bench/bench_grid_grouped.exe [rows] [file] [table]
//
// The grouping's time runs to the paint and on to the moment the window answers again (a
// WM_NULL from another thread answered, the window's thread running the application's own
// loop meanwhile), with the step's processor time. The table is "agrupar" unless given:
// "domicilios" is the sample's own table with a column "cidade" added (as bench_open makes it),
// so the grid has eleven columns; the file is then made with that column when it is not there.
//
// Beside the sample table of the file (written as bench_grid writes it) it makes the table
// "agrupar" once: the sample's id and income and a text column "cidade" of 3 000 values. The
// million-row case is "bench_grid_grouped.exe 1000000": the file and both tables are made at
// the first run (a minute or two) and kept for the next ones.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/UPrincipal.h"
#include "bench/bench_memory_host.h"
#include "bench/bench_strata_host.h"
#include "bench/bench_window.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridDBTableView.h"
#include "platform/native/SampleData.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewData.h"

namespace {

using window_bench::pump;
using window_bench::seconds;
using window_bench::sendMouse;

// The header cell of the column with this caption, as the grid lays it out now.
TcxGridColumnHeaderViewInfo* headerCell(TcxGridDBTableView* AView, const std::string& ACaption) {
  auto* viewInfo = static_cast<TcxGridTableViewInfo*>(AView->ViewInfo());
  auto* header = static_cast<TcxGridColumnContainerViewInfo*>(viewInfo->HeaderViewInfo());
  for (Integer i = 0; i < header->GetItemCount(); ++i)
    if (header->GetItem(i)->Column()->Caption() == ACaption) return header->GetItem(i);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // The table may be the sample's own with its towns ("domicilios", as bench_open makes it):
  // the grid then has the sample's ten columns beside cidade.
  const std::string table = argc > 3 ? argv[3] : "agrupar";
  if (table != "agrupar" && argc > 2) memory_bench::ensureSurveyDatabaseWithTowns(argv[2], std::atoi(argv[1]));
  return window_bench::run("bench_grid_grouped", argc, argv, 100000, [&table](TFrmPrincipal* form, const std::string& file) {
    memory_bench::ensureGroupingTable(file);
    form->EdArquivo->SetFileName(memory_bench::drivePath(file));
    form->edTabela->SetText(table);
    form->BtnAbrirBanco->Click();
    if (!form->Tabela->Active()) throw std::runtime_error("Abrir did not open the table" + window_bench::lastBox());
    SetForegroundWindow(form->Handle());
    form->Paginas->SetActivePageIndex(0);
    TcxGridDBTableView* view = form->GradeDBTableView1;
    TcxGridSite* site = view->Site();
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump();
    Integer records = view->ViewData()->RecordCount();
    // The sorts, each by a click on a header, as the user sorts.
    for (const auto& [caption, order] : {std::pair<const char*, TcxDataSortOrder>{"cidade", soAscending},
                                         {"cidade", soDescending}, {"renda", soAscending}}) {
      TcxGridColumnHeaderViewInfo* sortCell = headerCell(view, caption);
      if (!sortCell) throw std::runtime_error(std::string("no header ") + caption);
      TcxGridColumn* column = sortCell->Column();
      TPoint at = site->ClientToScreen(TPoint{(sortCell->Bounds.left + sortCell->Bounds.right) / 2,
                                              (sortCell->Bounds.top + sortCell->Bounds.bottom) / 2});
      // A second click on the same header within the double-click time would be a double click.
      Sleep(GetDoubleClickTime() + 100);
      pump();
      auto sortStart = std::chrono::steady_clock::now();
      sendMouse(MOUSEEVENTF_LEFTDOWN, at);
      sendMouse(MOUSEEVENTF_LEFTUP, at);
      UpdateWindow(site->Handle());
      double sorted = seconds(std::chrono::steady_clock::now() - sortStart);
      if (column->SortOrder() != order) throw std::runtime_error(std::string("the click did not sort ") + caption);
      std::printf("%d records sorted by a click on the %s header (%s): click to painted %.3f s\n",
                  static_cast<int>(records), caption, order == soAscending ? "ascending" : "descending", sorted);
    }
    view->DataController()->ClearSorting(false);
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump();

    auto* viewInfo = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
    TcxGridColumnHeaderViewInfo* cell = headerCell(view, "cidade");
    if (!cell || !viewInfo->GroupByBoxViewInfo()) throw std::runtime_error("no cidade header or no group-by box");
    TPoint from = site->ClientToScreen(TPoint{(cell->Bounds.left + cell->Bounds.right) / 2, (cell->Bounds.top + cell->Bounds.bottom) / 2});
    TRect box = viewInfo->GroupByBoxViewInfo()->Bounds;
    TPoint to = site->ClientToScreen(TPoint{box.left + 60, box.top + 10});
    sendMouse(MOUSEEVENTF_LEFTDOWN, from);
    for (int i = 1; i <= 4; ++i)
      sendMouse(MOUSEEVENTF_MOVE, TPoint{from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4});
    const strata_bench::CpuTimes cpuBefore = strata_bench::cpuTimes();
    auto start = std::chrono::steady_clock::now();
    double grouped = 0;
    {
      window_bench::AnswerProbe answer(form->Handle(), start);
      sendMouse(MOUSEEVENTF_LEFTUP, to);
      UpdateWindow(site->Handle());
      grouped = seconds(std::chrono::steady_clock::now() - start);
      answer.Wait();
      const strata_bench::CpuTimes cpuAfter = strata_bench::cpuTimes();
      std::printf("%d records grouped by cidade into %d group rows: drop to painted %.3f s, to the window answering "
                  "%.3f s (longest silence %.3f s; CPU %.3f s)\n",
                  static_cast<int>(records), static_cast<int>(view->ViewData()->RecordCount()), grouped,
                  std::max(grouped, answer.Answered()), answer.LongestSilence(),
                  cpuAfter.user + cpuAfter.system - cpuBefore.user - cpuBefore.system);
    }
    Integer groups = view->ViewData()->RecordCount();
    if (view->GroupedItemCount() != 1) throw std::runtime_error("the drop did not group the view");
    // The same order through the sqlite3 command line on a copy of the table whose text
    // collates NOCASE (the command line knows no collation of the engine's), best of three.
    const std::string folder = strata_bench::makeTempFolder("bench-grid-grouped");
    const std::string copy = folder + "/agrupar.db", script = folder + "/order.sql";
    strata_bench::copyTableForCommandLine(file, table, copy);
    strata_bench::writeFile(script, "select * from " + table + " order by cidade;\n");
    double cli = 1e9;
    for (int i = 0; i < 3; ++i) cli = std::min(cli, strata_bench::runCommandLine(SQLITE3_CLI, copy, script));
    strata_bench::removeFolder(folder);
    std::printf("sqlite3 command line 'order by cidade': %.3f s; grouping / command line: %.1fx\n", cli, grouped / cli);

    site->SetFocus();
    view->Controller()->SetFocusedRecordIndex(0);
    pump();
    std::vector<double> pages;
    auto all = std::chrono::steady_clock::now();
    while (view->Controller()->FocusedRowIndex() != groups - 1) {
      Integer before = view->Controller()->FocusedRowIndex();
      auto t = std::chrono::steady_clock::now();
      keybd_event(VK_NEXT, 0, 0, 0);
      keybd_event(VK_NEXT, 0, KEYEVENTF_KEYUP, 0);
      pump();
      UpdateWindow(site->Handle());
      pages.push_back(seconds(std::chrono::steady_clock::now() - t));
      if (view->Controller()->FocusedRowIndex() == before)
        throw std::runtime_error("Page Down stopped at row " + std::to_string(before));
    }
    double total = seconds(std::chrono::steady_clock::now() - all);
    std::vector<double> sorted = pages;
    std::sort(sorted.begin(), sorted.end());
    std::printf("Page Down over the group rows: %zu pages in %.3f s; per page median %.2f ms, 90th %.2f ms, worst %.2f ms\n",
                pages.size(), total, sorted[sorted.size() / 2] * 1000, sorted[sorted.size() * 9 / 10] * 1000,
                sorted.back() * 1000);
  });
}
