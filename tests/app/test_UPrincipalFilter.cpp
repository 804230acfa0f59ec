// Filtering on the main window's "Dados" page with the real mouse and keys: a header's
// filter button drops down the column's values, choosing one leaves its rows and shows the
// filter's caption in the filter box at the bottom, and the box's close button brings every
// row back. The page goes to a PNG for a person to look at.
#include <string>

#include "app/UPrincipal.h"
#include "cx/editors/extra/cxListBox.h"
#include "cx/grid/cxGridDBTableView.h"
#include "tests/app/MainWindowTestSupport.h"
#include "platform/gui/GuiTestSupport.h"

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
  // The households of a state, counted on the table itself.
  Integer householdsOf(const std::string& AState) {
    Integer n = 0;
    TDataSet* table = form->Tabela;
    for (table->First(); !table->Eof(); table->Next()) n += table->FieldByName("estado")->AsString() == AState ? 1 : 0;
    return n;
  }
};

TEST_F(MainWindowFilterTest, AValueChosenFromTheHeaderFiltersTheRowsAndTheBoxClosesTheFilter) {
  const Integer all = form->Tabela->RecordCount();
  const Integer goias = householdsOf("Goiás");
  ASSERT_GT(goias, 0);
  TcxCustomDataController* dc = view()->DataController();
  ASSERT_EQ(dc->GetRowCount(), all);
  EXPECT_FALSE(box() && box()->GetVisible()) << "no filter, no filter box";

  TcxGridColumn* estado = column("estado");
  ASSERT_NE(estado, nullptr);
  TcxGridColumnHeaderAreaViewInfo* button = filterButton(estado);
  ASSERT_NE(button, nullptr) << "the header of estado has a filter button";
  clickAt(site(), centre(button->Bounds));
  ASSERT_TRUE(pumpUntil([&] { return controller()->IsFilterPopupOpen(); })) << "the drop-down opens";
  pumpUntilIdle(500);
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
  pumpUntilIdle(1000);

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
  clickAt(site(), centre(close));
  ASSERT_TRUE(pumpUntil([&] { return view()->DataController()->Filter()->IsEmpty(); }));
  pumpUntilIdle(1000);
  EXPECT_EQ(dc->GetRowCount(), all);
  EXPECT_FALSE(box()->GetVisible());
  EXPECT_TRUE(boxes().Calls().empty());
}

}  // namespace
