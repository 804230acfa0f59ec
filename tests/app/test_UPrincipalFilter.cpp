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

std::string sampleDatabase() { return ExpandFileName(ExtractFilePath(ParamStr(0)) + "..\\data\\amostra.db"); }

class MainWindowFilterTest : public MainWindowTestBase {
protected:
  void SetUp() override {
    MainWindowTestBase::SetUp();
    form->EdArquivo->SetFileName(sampleDatabase());
    form->edTabela->SetText("domicilios");
    form->BtnAbrirBanco->Click();
    ASSERT_TRUE(form->Tabela->Active()) << "the sample table should open";
    form->Paginas->SetActivePage(form->Dados);
    pumpUntil([&] { return site()->HandleAllocated() && IsWindowVisible(site()->Handle()); });
    pumpUntilIdle(1000);
  }
  TcxGridDBTableView* view() { return form->GradeDBTableView1; }
  TcxGridSite* site() { return view()->Site(); }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view()->ViewInfo()); }
  TcxGridTableController* controller() { return static_cast<TcxGridTableController*>(view()->Controller()); }
  TcxGridFilterViewInfo* box() { return dynamic_cast<TcxGridFilterViewInfo*>(viewInfo()->FilterViewInfo()); }
  TcxGridColumn* column(const std::string& AFieldName) {
    for (Integer i = 0; i < view()->ItemCount(); ++i)
      if (auto* c = dynamic_cast<TcxGridDBColumn*>(view()->Items(i)); c && c->DataBinding()->FieldName() == AFieldName)
        return c;
    return nullptr;
  }
  TcxGridColumnHeaderAreaViewInfo* filterButton(TcxGridColumn* AColumn) {
    auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(viewInfo()->HeaderViewInfo());
    for (Integer i = 0; header && i < header->GetItemCount(); ++i) {
      TcxGridColumnHeaderViewInfo* cell = header->GetItem(i);
      if (cell->Column() != AColumn) continue;
      for (Integer a = 0; a < cell->GetAreaCount(); ++a)
        if (dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(cell->GetArea(a))) return cell->GetArea(a);
    }
    return nullptr;
  }
  static TPoint centreOf(const TRect& R) { return TPoint{(R.left + R.right) / 2, (R.top + R.bottom) / 2}; }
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
  clickAt(site(), centreOf(button->Bounds));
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
  clickAt(site(), centreOf(close));
  ASSERT_TRUE(pumpUntil([&] { return view()->DataController()->Filter()->IsEmpty(); }));
  pumpUntilIdle(1000);
  EXPECT_EQ(dc->GetRowCount(), all);
  EXPECT_FALSE(box()->GetVisible());
  EXPECT_TRUE(boxes().Calls().empty());
}

}  // namespace
