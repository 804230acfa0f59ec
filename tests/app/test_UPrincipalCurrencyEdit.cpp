// The main window's money: on "Dados" the money columns of nwind's orders (a copy) show in
// the locale's currency format through the currency editor, and a cell is edited with real
// keys (a letter is refused; Access files are read-only here, so the edit is taken back with
// Esc). The page with the editor open goes to a PNG.
#include "app/UPrincipal.h"
#include "tests/app/MainWindowTestSupport.h"
#include "cx/editors/cxMaskEdit.h"
#include "cx/editors/numbers/cxCurrencyEdit.h"
#include "cx/editors/dates/cxDateEdit.h"
#include "cx/foundation/cxFormats.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"

using namespace datatest;

namespace {

class MainWindowCurrencyEditTest : public OrdersWindowTestBase {};

}  // namespace

TEST_F(MainWindowCurrencyEditTest, TheOrdersMoneyShowsAsCurrencyAndEditsThroughTheCurrencyEditor) {
  openOrders();
  TcxGridDBTableView* view = form->GradeDBTableView1;
  // Each column of the orders takes the editor of its kind: money, dates and the rest.
  struct Case {
    const char* Field;
    TClass Properties;
  };
  const Case cases[] = {
      {"Freight", TcxCurrencyEditProperties::StaticClass()},
      {"OrderDate", TcxDateEditProperties::StaticClass()},
      {"ShippedDate", TcxDateEditProperties::StaticClass()},
      {"ShipName", TcxMaskEditProperties::StaticClass()},
      {"EmployeeID", TcxMaskEditProperties::StaticClass()},
  };
  for (const Case& c : cases) {
    TcxGridDBColumn* column = columnOf(c.Field);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->GetProperties()->ClassType(), c.Properties) << c.Field;
  }
  TcxGridDBColumn* freight = columnOf("Freight");
  ASSERT_NE(freight, nullptr);
  const Integer index = freight->Index();
  form->Tabela->First();
  const double first = form->Tabela->FieldByName("Freight")->AsFloat();
  const std::string shown = view->ViewData()->Records(0)->GetDisplayText(index);
  EXPECT_EQ(shown, FormatFloat(cxGetFormatController()->CurrencyFormatText(), first));
  EXPECT_NE(shown.find(CurrencyString), std::string::npos) << shown << ": the money shows its symbol";

  view->Site()->SetFocus();
  guitest::pumpFor(30);
  view->Controller()->SetFocusedRecordIndex(0);
  view->Controller()->SetFocusedItem(freight);
  guitest::pressKey(VK_F2);
  TcxGridEditingController* editing = view->Controller()->EditingController();
  ASSERT_TRUE(editing->IsEditing());
  auto* edit = dynamic_cast<TcxCustomCurrencyEdit*>(editing->Edit());
  ASSERT_NE(edit, nullptr) << "the cell is edited by the currency editor";
  guitest::pressKey(VK_END);
  for (int i = 0; i < 12; ++i) guitest::pressKey(VK_BACK);
  guitest::typeText("7x5");
  EXPECT_EQ(edit->GetDisplayText(), "75") << "the letter is refused";
  TBitmap screen;
  guitest::captureWindow(form->Handle(), screen);
  EXPECT_FALSE(guitest::savePng(screen, "main-window-dados-currency-edit").empty());
  guitest::pressKey(VK_ESCAPE);
  guitest::pressKey(VK_ESCAPE);
  guitest::pumpFor(50);
  EXPECT_FALSE(editing->IsEditing());
  EXPECT_EQ(view->ViewData()->Records(0)->GetDisplayText(index), shown) << "the edit is taken back";
  EXPECT_TRUE(boxes().Calls().empty()) << (boxes().Calls().empty() ? "" : boxes().Calls()[0].Text);
}
