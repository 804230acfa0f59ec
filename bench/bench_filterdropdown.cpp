// bench_filterdropdown: the main window's "Dados" page on the sample's households (100 000 unless
// given) with a text column of about 3 000 values: the time from a real click on that column's header
// filter button to its drop-down open with every value listed, over several openings; then the
// time from a click on one value of the drop-down to the grid painted with that value's rows.
// Each time runs to the paint and on to the moment the window answers again (a WM_NULL from
// another thread answered, the window's thread running the application's own loop meanwhile).
//
//   cd build; export WINEPREFIX=$PWD/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
//   WINELOADER=/usr/lib/wine/wine64 xvfb-run -a -s "-screen 0 1280x1024x24" bench/bench_filterdropdown.exe [rows] [file]
//
// It opens the table "agrupar" that bench_grid_grouped makes beside the sample table (the
// sample's id and income, and "cidade" of 3 000 values), making it when it is not there. The
// million-row case is "bench_filterdropdown.exe 1000000": the file and its tables are made at
// the first run and kept for the next ones.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/UPrincipal.h"
#include "bench/bench_memory_host.h"
#include "bench/bench_strata_host.h"
#include "bench/bench_window.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/editors/choices/cxListBox.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewFilterPopup.h"

namespace {

using window_bench::pump;
using window_bench::seconds;
using window_bench::sendMouse;


TcxGridColumnHeaderAreaViewInfo* filterButtonOf(TcxGridDBTableView* AView, const std::string& ACaption) {
  auto* viewInfo = static_cast<TcxGridTableViewInfo*>(AView->ViewInfo());
  auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(viewInfo->HeaderViewInfo());
  for (Integer i = 0; header && i < header->GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* cell = header->GetItem(i);
    if (cell->Column()->Caption() != ACaption) continue;
    for (Integer a = 0; a < cell->GetAreaCount(); ++a)
      if (dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(cell->GetArea(a))) return cell->GetArea(a);
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  return window_bench::run("bench_filterdropdown", argc, argv, 100000, [](TFrmPrincipal* form, const std::string& file) {
    memory_bench::ensureGroupingTable(file);
    form->EdArquivo->SetFileName(memory_bench::drivePath(file));
    form->edTabela->SetText("agrupar");
    form->BtnAbrirBanco->Click();
    if (!form->Tabela->Active()) throw std::runtime_error("Abrir did not open the table" + window_bench::lastBox());
    SetForegroundWindow(form->Handle());
    form->Paginas->SetActivePage(form->Dados);
    TcxGridDBTableView* view = form->GradeDBTableView1;
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump();
    auto* controller = static_cast<TcxGridTableController*>(view->Controller());

    constexpr int openings = 5;
    std::vector<double> times, answered;
    Integer lines = 0;
    for (int run = 0; run < openings; ++run) {
      TcxGridColumnHeaderAreaViewInfo* button = filterButtonOf(view, "cidade");
      if (!button) throw std::runtime_error("no filter button on the cidade header");
      const TRect r = button->Bounds;
      const TPoint at = view->Site()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      auto start = std::chrono::steady_clock::now();
      window_bench::AnswerProbe answer(form->Handle(), start);
      sendMouse(MOUSEEVENTF_LEFTDOWN, at);
      sendMouse(MOUSEEVENTF_LEFTUP, at);
      while (!controller->IsFilterPopupOpen()) {
        pump();
        if (seconds(std::chrono::steady_clock::now() - start) > 120) throw std::runtime_error("the drop-down did not open");
      }
      TcxGridFilterPopup* popup = controller->ExistingFilterPopup();
      RedrawWindow(popup->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      times.push_back(seconds(std::chrono::steady_clock::now() - start));
      answer.Wait();
      answered.push_back(std::max(times.back(), answer.Answered()));
      if (!controller->IsFilterPopupOpen()) throw std::runtime_error("the drop-down closed by itself");
      lines = popup->ListBox()->Items()->Count();
      popup->CloseDropDown();
      pump();
    }
    // A value chosen as a user does: the drop-down opened, a click on a value's line; until the
    // grid shows the records of that value.
    const Integer before = view->DataController()->GetRowCount();
    TcxGridColumnHeaderAreaViewInfo* button = filterButtonOf(view, "cidade");
    const TRect r = button->Bounds;
    const TPoint at = view->Site()->ClientToScreen(TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    sendMouse(MOUSEEVENTF_LEFTDOWN, at);
    sendMouse(MOUSEEVENTF_LEFTUP, at);
    while (!controller->IsFilterPopupOpen()) pump();
    TcxListBox* list = controller->ExistingFilterPopup()->ListBox();
    const Integer height = list->ItemHeight();
    const TPoint item = list->ClientToScreen(TPoint{list->Width() / 2, 8 * height + height / 2});
    sendMouse(MOUSEEVENTF_MOVE, item);
    auto chosen = std::chrono::steady_clock::now();
    const strata_bench::CpuTimes cpuBefore = strata_bench::cpuTimes();
    double applied = 0, appliedAnswered = 0;
    {
      window_bench::AnswerProbe answer(form->Handle(), chosen);
      sendMouse(MOUSEEVENTF_LEFTDOWN, item);
      sendMouse(MOUSEEVENTF_LEFTUP, item);
      while (controller->IsFilterPopupOpen() || view->DataController()->GetRowCount() == before) {
        pump();
        if (seconds(std::chrono::steady_clock::now() - chosen) > 120) throw std::runtime_error("no value was applied");
      }
      RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      applied = seconds(std::chrono::steady_clock::now() - chosen);
      answer.Wait();
      appliedAnswered = std::max(applied, answer.Answered());
    }
    const strata_bench::CpuTimes cpuAfter = strata_bench::cpuTimes();
    std::sort(times.begin(), times.end());
    std::sort(answered.begin(), answered.end());
    std::printf("a value chosen by a click to the grid painted with its %d rows: %.3f s, to the window answering "
                "%.3f s (CPU %.3f s user, %.3f s system, with %.1f s of the window idle)\n",
                static_cast<int>(view->DataController()->GetRowCount()), applied, appliedAnswered,
                cpuAfter.user - cpuBefore.user, cpuAfter.system - cpuBefore.system, window_bench::AnswerProbe::Since);
    std::printf("%d records, drop-down of cidade with %d lines: click to open and painted, %d openings: "
                "min %.3f s, median %.3f s, max %.3f s; to the window answering: min %.3f s, median %.3f s, "
                "max %.3f s\n",
                static_cast<int>(form->Tabela->RecordCount()), static_cast<int>(lines), openings, times.front(),
                times[times.size() / 2], times.back(), answered.front(), answered[answered.size() / 2],
                answered.back());
  });
}
