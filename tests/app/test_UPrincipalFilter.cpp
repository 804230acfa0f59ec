// Filtering on the main window's "Dados" page with the real mouse and keys: a header's
// filter button drops down the column's values, choosing one leaves its rows and shows the
// filter's caption in the filter box at the bottom, and the box's close button brings every
// row back. The page goes to a PNG for a person to look at.
#include <string>

#include "app/UPrincipal.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/editors/choices/cxListBox.h"
#include "cx/grid/cxGridDBTableView.h"
#include "tests/app/MainWindowTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewFilterBoxInfo.h"
#include "cx/grid/cxGridCustomTableViewData.h"

using namespace guitest;

namespace {

class MainWindowFilterTest : public SampleWindowTestBase {
protected:
  TcxGridTableController* controller() { return static_cast<TcxGridTableController*>(view()->Controller()); }
  TcxGridFilterViewInfo* box() { return dynamic_cast<TcxGridFilterViewInfo*>(viewInfo()->FilterViewInfo()); }
  TcxGridColumnHeaderAreaViewInfo* filterButton(TcxGridColumn* AColumn) {
    TcxGridColumnHeaderViewInfo* cell = headerCell(AColumn);
    for (Integer a = 0; cell && a < cell->GetAreaCount(); ++a)
      if (dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(cell->GetArea(a))) return cell->GetArea(a);
    return nullptr;
  }
  // Opens the column's filter drop-down with a click on its header button and takes the
  // value's line with the keys.
  void chooseFilterValue(TcxGridColumn* AColumn, const std::string& AValue) {
    TcxGridColumnHeaderAreaViewInfo* button = filterButton(AColumn);
    ASSERT_NE(button, nullptr);
    clickAt(site(), guitest::centreOf(button->Bounds));
    ASSERT_TRUE(pumpUntil([&] { return controller()->IsFilterPopupOpen(); }));
    pumpUntilIdle();
    TcxListBox* list = controller()->ExistingFilterPopup()->ListBox();
    Integer line = -1;
    for (Integer i = 0; i < list->Items()->Count(); ++i)
      if (list->Items()->Strings(i) == AValue) line = i;
    ASSERT_GE(line, 0) << AValue;
    pressKey(VK_HOME);
    for (Integer i = 0; i < line; ++i) pressKey(VK_DOWN);
    ASSERT_EQ(list->GetCurrentIndex(), line);
    pressKey(VK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return !controller()->IsFilterPopupOpen(); }));
    pumpUntilIdle();
  }
};

TEST_F(MainWindowFilterTest, AValueChosenFromTheHeaderFiltersTheRowsAndTheBoxClosesTheFilter) {
  const Integer all = form->Tabela->RecordCount();
  const Integer goias = countByValue("estado")["Goiás"];
  ASSERT_GT(goias, 0);
  TcxCustomDataController* dc = view()->DataController();
  ASSERT_EQ(dc->GetRowCount(), all);
  EXPECT_FALSE(box() && box()->GetVisible()) << "no filter, no filter box";

  TcxGridColumn* estado = column("estado");
  ASSERT_NE(estado, nullptr);
  TcxGridColumnHeaderAreaViewInfo* button = filterButton(estado);
  ASSERT_NE(button, nullptr) << "the header of estado has a filter button";
  clickAt(site(), guitest::centreOf(button->Bounds));
  ASSERT_TRUE(pumpUntil([&] { return controller()->IsFilterPopupOpen(); })) << "the drop-down opens";
  pumpUntilIdle();
  TcxListBox* list = controller()->ExistingFilterPopup()->ListBox();
  // The exact spelling: the sample also holds the name typed in other cases, each a line.
  Integer line = -1;
  for (Integer i = 0; i < list->Items()->Count(); ++i)
    if (list->Items()->Strings(i) == "Goiás") line = i;
  ASSERT_GE(line, 2) << "after (All) and (Custom...)";
  EXPECT_EQ(list->Items()->Strings(0), "(All)");
  EXPECT_EQ(list->Items()->Strings(1), "(Custom...)");
  TBitmap open;
  captureWindow(form->Handle(), open);
  savePng(open, "main_filter_dropdown");
  // The line is reached by keys (it may lie below the first page of lines), then taken.
  pressKey(VK_HOME);
  for (Integer i = 0; i < line; ++i) pressKey(VK_DOWN);
  ASSERT_EQ(list->GetCurrentIndex(), line);
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !controller()->IsFilterPopupOpen(); }));
  pumpUntilIdle();

  EXPECT_EQ(dc->GetRowCount(), goias);
  for (Integer row = 0; row < dc->GetRowCount(); ++row) {
    Variant v;
    dc->GetRowValue(row, estado->Index(), v);
    EXPECT_EQ(VarToStr(v), "Goiás") << "row " << row;
  }
  ASSERT_NE(box(), nullptr);
  ASSERT_TRUE(box()->GetVisible());
  EXPECT_EQ(box()->Text, "(estado = Goiás)");
  TBitmap filtered;
  captureWindow(form->Handle(), filtered);
  savePng(filtered, "main_filter_box");

  const TRect close = box()->Buttons()->GetItem(0)->Bounds;
  clickAt(site(), guitest::centreOf(close));
  ASSERT_TRUE(pumpUntil([&] { return view()->DataController()->Filter()->IsEmpty(); }));
  pumpUntilIdle();
  EXPECT_EQ(dc->GetRowCount(), all);
  EXPECT_FALSE(box()->GetVisible());
  EXPECT_TRUE(boxes().Calls().empty());
}

TEST_F(MainWindowFilterTest, AFilterAppliedAtTheEndOfTheRowsLeavesTheirLastPageFull) {
  const Integer goias = countByValue("estado")["Goiás"];
  // A cell click gives the grid the focus and opens the cell's editor, Esc closes it, and
  // Ctrl+End takes the grid to the last of the rows.
  TcxGridColumn* estado = column("estado");
  ASSERT_NE(estado, nullptr);
  TcxCustomGridRecordsViewInfo* rows = viewInfo()->RecordsViewInfo();
  ASSERT_GT(rows->VisibleCount(), 0);
  clickAt(site(), guitest::centreOf(rows->Items(0)->Bounds));
  pumpUntilIdle();
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return !controller()->EditingController()->IsEditing(); }));
  pressWith({VK_CONTROL}, VK_END);
  pumpUntilIdle();
  const Integer all = view()->ViewData()->RecordCount();
  ASSERT_EQ(controller()->LastVisibleRecordIndex(), all - 1);
  const Integer page = controller()->VisibleRecordCount();
  ASSERT_GT(goias, page) << "the state's rows are more than a page";

  chooseFilterValue(estado, "Goiás");
  ASSERT_EQ(view()->ViewData()->RecordCount(), goias);
  // The filter box below the rows takes some of the room: the page is what the new layout
  // holds, and it ends with the last row.
  const Integer shown = controller()->VisibleRecordCount();
  EXPECT_GE(shown, page - 2);
  EXPECT_EQ(controller()->LastVisibleRecordIndex(), goias - 1);
  EXPECT_EQ(controller()->TopRecordIndex(), goias - shown);
  rows = viewInfo()->RecordsViewInfo();
  EXPECT_EQ(rows->GetSpareRecordCount(), 0) << "no room for another row below the last";
  ASSERT_GT(rows->Count(), 0);
  EXPECT_EQ(rows->Items(0)->Bounds.top, rows->GetRecordTop(0));
  TBitmap shot;
  captureWindow(form->Handle(), shot);
  savePng(shot, "main_filter_at_end");
}

// The program's status at its end after a filter was used, its window open until the units end:
// the status its tests give, 0 when they pass and 1 when one fails, whatever the objects the
// filter left behind free at the end. Run only by tests/tools/report-verdict.sh, which reads the
// process's own status (disabled in the suite's runs: one of them fails on purpose).
TEST_F(MainWindowFilterTest, DISABLED_ExitStatusAfterAFilterWhenTheTestsPass) {
  chooseFilterValue(column("estado"), "Goiás");
  ASSERT_NE(box(), nullptr);
  EXPECT_TRUE(box()->GetVisible());
}

TEST_F(MainWindowFilterTest, DISABLED_ExitStatusAfterAFilterWhenATestFails) {
  chooseFilterValue(column("estado"), "Goiás");
  ASSERT_NE(box(), nullptr);
  EXPECT_TRUE(box()->GetVisible());
  // As a failed assertion leaves it: a window of the program still open at the end.
  TFrmPrincipal* left = New<TFrmPrincipal>(nullptr);
  left->Show();
  showAndActivate(left);
  clickAt(left->edTabela, centreOf(left->edTabela));
  pumpUntilIdle();
  ADD_FAILURE() << "the failure the exit-status test wants";
}

}  // namespace
