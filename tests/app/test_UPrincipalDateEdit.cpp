// The main window's dates: on "Dados" the date columns of nwind's orders (a copy) show in
// the user's short date format through the date editor, and a cell is edited by its calendar
// drop-down with real keys (Access files are read-only here: the edit is taken back with Esc).
// The page with the calendar open goes to a PNG.
#include "app/UPrincipal.h"
#include "tests/app/MainWindowTestSupport.h"
#include "cx/editors/extra/cxDateEdit.h"
#include "cx/grid/cxGridDBTableView.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"

using namespace datatest;

namespace {

class MainWindowDateEditTest : public MainWindowTestBase {
protected:
  void SetUp() override {
    dir = MakeTempDir();
    MainWindowTestBase::SetUp();
  }
  void TearDown() override {
    MainWindowTestBase::TearDown();
    RemoveTree(dir);
  }
  // nwind's orders from a copy of the sample, on the "Dados" page.
  void openOrders() {
    std::string sample = "Z:" + DataFilePath("nwind.mdb");
    for (char& c : sample)
      if (c == '/') c = '\\';
    const std::string copy = dir + "\\nwind.mdb";
    ASSERT_TRUE(CopyFileA(sample.c_str(), copy.c_str(), FALSE)) << sample;
    form->EdArquivo->SetFileName(copy);
    form->edTabela->SetText("orders");
    form->BtnAbrirBanco->Click();
    ASSERT_TRUE(form->Tabela->Active());
    form->Paginas->SetActivePage(form->Dados);
    guitest::pumpFor(150);
  }
  TcxGridDBColumn* columnOf(const std::string& AFieldName) {
    TcxGridDBTableView* view = form->GradeDBTableView1;
    for (Integer i = 0; i < view->ItemCount(); ++i)
      if (auto* column = dynamic_cast<TcxGridDBColumn*>(view->Items(i)))
        if (column->DataBinding()->Field() && column->DataBinding()->Field()->FieldName() == AFieldName) return column;
    ADD_FAILURE() << "no column of " << AFieldName;
    return nullptr;
  }

  std::string dir;
};

}  // namespace

TEST_F(MainWindowDateEditTest, TheOrdersDatesShowInTheShortDateFormatAndEditThroughTheCalendar) {
  openOrders();
  TcxGridDBTableView* view = form->GradeDBTableView1;
  for (const char* name : {"OrderDate", "RequiredDate", "ShippedDate"}) {
    TcxGridDBColumn* column = columnOf(name);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetProperties()->ClassType(), TcxDateEditProperties::StaticClass()) << name;
  }
  TcxGridDBColumn* orderDate = columnOf("OrderDate");
  ASSERT_NE(orderDate, nullptr);
  const Integer index = orderDate->Index();
  // The first order's date, as the user writes dates (the sample's dates have no time).
  form->Tabela->First();
  const TDateTime first = form->Tabela->FieldByName("OrderDate")->AsDateTime();
  EXPECT_EQ(view->ViewData()->Records(0)->GetDisplayText(index), FormatDateTime(ShortDateFormat, first));

  // Into the cell, F2, Alt+Down drops the calendar on the cell's date; Right and Enter choose
  // the next day.
  view->Site()->SetFocus();
  guitest::pumpFor(30);
  view->Controller()->SetFocusedRecordIndex(0);
  view->Controller()->SetFocusedItem(orderDate);
  guitest::pressKey(VK_F2);
  TcxGridEditingController* editing = view->Controller()->EditingController();
  ASSERT_TRUE(editing->IsEditing());
  auto* edit = dynamic_cast<TcxCustomDateEdit*>(editing->Edit());
  ASSERT_NE(edit, nullptr) << "the cell is edited by the date editor";
  // The editor lies over the cell (the first editor the grid shows, after the data set moved).
  {
    TcxCustomGridRecordViewInfo* layout = view->ViewData()->Records(0)->ViewInfo();
    ASSERT_NE(layout, nullptr) << "the focused record is laid out";
    TcxGridTableDataCellViewInfo* cell = layout->GetCellViewInfoByItem(orderDate);
    ASSERT_NE(cell, nullptr);
    const TPoint cellTopLeft = view->Site()->ClientToScreen(TPoint{cell->Bounds.left, cell->Bounds.top});
    const TPoint cellBottomRight = view->Site()->ClientToScreen(TPoint{cell->Bounds.right, cell->Bounds.bottom});
    RECT onScreen;
    ASSERT_TRUE(GetWindowRect(edit->Handle(), &onScreen));
    EXPECT_TRUE(onScreen.left >= cellTopLeft.x && onScreen.top >= cellTopLeft.y && onScreen.right <= cellBottomRight.x &&
                onScreen.bottom <= cellBottomRight.y)
        << "editor " << onScreen.left << "," << onScreen.top << "-" << onScreen.right << "," << onScreen.bottom
        << " cell " << cellTopLeft.x << "," << cellTopLeft.y << "-" << cellBottomRight.x << "," << cellBottomRight.y;
    EXPECT_GE(onScreen.right - onScreen.left, cellBottomRight.x - cellTopLeft.x - 4) << "it covers the cell";
  }
  guitest::pressWith({VK_MENU}, VK_DOWN);
  ASSERT_TRUE(guitest::pumpUntil([&] { return edit->HasPopupWindow(); }));
  guitest::pumpFor(80);
  EXPECT_EQ(edit->Calendar()->SelectedDate(), first);
  TBitmap screen;
  guitest::captureWindow(GetDesktopWindow(), screen);
  EXPECT_FALSE(guitest::savePng(screen, "main-window-dados-date-dropdown").empty());
  guitest::pressKey(VK_RIGHT);
  guitest::pressKey(VK_RETURN);
  ASSERT_TRUE(guitest::pumpUntil([&] { return !edit->HasPopupWindow(); }));
  EXPECT_EQ(edit->Date(), first + 1);
  EXPECT_EQ(edit->GetDisplayText(), FormatDateTime(ShortDateFormat, first + 1));
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  guitest::pressKey(VK_ESCAPE);
  guitest::pressKey(VK_ESCAPE);
  guitest::pumpFor(50);
  EXPECT_FALSE(editing->IsEditing());
  EXPECT_EQ(view->ViewData()->Records(0)->GetDisplayText(index), FormatDateTime(ShortDateFormat, first));
  EXPECT_TRUE(boxes().Calls().empty()) << (boxes().Calls().empty() ? "" : boxes().Calls()[0].Text);
}
