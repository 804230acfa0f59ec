// The main window's dates: on "Dados" the date columns of nwind's orders (a copy) show in
// the user's short date format through the date editor, and a cell is edited by its calendar
// drop-down with real keys over the cell (Access files are read-only here: the edit is taken
// back with Esc, and a post by keys is refused with a message).
// The page with the calendar open goes to a PNG.
#include "app/UPrincipal.h"
#include "cx/data/cxCustomDataController.h"
#include "tests/app/MainWindowTestSupport.h"
#include "cx/editors/dates/cxDateEdit.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"

using namespace datatest;

namespace {

class MainWindowDateEditTest : public OrdersWindowTestBase {};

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

// Access files are read-only here: a value typed into a cell and posted by keys is refused.
// The refusal reaches the user through the application's error display, nothing leaves the
// key handling, and the grid and the data set agree afterwards (the change is dropped).
TEST_F(MainWindowDateEditTest, ARefusedPostByKeysIsShownAsAMessageAndTheGridStaysConsistent) {
  openOrders();
  TcxGridDBTableView* view = form->GradeDBTableView1;
  std::unique_ptr<mainwindowtest::ShownErrors> handler(new mainwindowtest::ShownErrors());
  struct Case {
    const char* Name;
    const char* Field;
    bool Calendar;  // the value is chosen in the drop-down (Right, Enter) instead of typed
    std::vector<WORD> Keys;
  };
  const Case cases[] = {
      {"typed text, Down", "ShipName", false, {VK_DOWN}},
      {"typed text, Enter then Down", "ShipName", false, {VK_RETURN, VK_DOWN}},
      {"calendar day, Enter then Down", "OrderDate", true, {VK_RETURN, VK_RETURN, VK_DOWN}},
      {"calendar day, Down in the editor", "OrderDate", true, {VK_RETURN, VK_DOWN}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    handler->Seen.clear();
    TcxGridDBColumn* column = columnOf(c.Field);
    ASSERT_NE(column, nullptr);
    view->Site()->SetFocus();
    guitest::pumpFor(30);
    view->Controller()->SetFocusedRecordIndex(0);
    view->Controller()->SetFocusedItem(column);
    guitest::pumpFor(30);
    const std::string before = view->ViewData()->Records(0)->GetDisplayText(column->Index());
    bool escaped = false;
    try {
      guitest::pressKey(VK_F2);
      if (c.Calendar) {
        guitest::pressWith({VK_MENU}, VK_DOWN);
        guitest::pumpFor(100);
        guitest::pressKey(VK_RIGHT);
      } else {
        guitest::typeText("x");
      }
      for (WORD key : c.Keys) {
        guitest::pressKey(key);
        guitest::pumpFor(50);
      }
    } catch (...) {
      escaped = true;
    }
    EXPECT_FALSE(escaped) << "nothing leaves the key handling";
    ASSERT_EQ(handler->Seen.size(), 1u) << "the refusal is shown once";
    EXPECT_EQ(handler->Seen[0], "Não foi possível gravar a alteração na tabela \"orders\": o arquivo \"" + dir +
                                    "\\nwind.mdb\" só pode ser lido (um banco de dados Access é lido, não alterado), e a "
                                    "alteração foi desfeita.");
    EXPECT_FALSE(view->Controller()->EditingController()->IsEditing());
    EXPECT_EQ(form->Tabela->State(), dsBrowse) << "the refused change is dropped";
    EXPECT_EQ(view->ViewData()->Records(0)->GetDisplayText(column->Index()), before);
    EXPECT_EQ(view->DataController()->GetFocusedRecordIndex(), form->Tabela->RecNo() - 1)
        << "the grid's focused record is the data set's current one";
    guitest::pressKey(VK_ESCAPE);
    guitest::pumpFor(30);
  }
}
