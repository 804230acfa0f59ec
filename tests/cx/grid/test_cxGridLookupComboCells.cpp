// A grid column edited by the lookup combo box over a copy of the Access sample's orders and
// customers: the cells show the customer's name for the order's key, a customer chosen in
// the dropped list by clicks or found by typing is written to the order's field and posted
// to the file, and an order whose key has no customer shows no name and keeps its key.
// Painted in the standard and flat looks.
#include <memory>
#include <string>

#include "../foundation/CxTestHelpers.h"
#include "DBGridTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/editors/lookup/cxDBLookupEdit.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"

using namespace datatest;
using namespace gridtest;
using namespace guitest;

namespace {

// The key of an order whose customer is not in the customers table.
constexpr const char* kNoCustomer = "SEMCL";

std::string valueText(const Variant& V) { return V.IsNull() || V.IsEmpty() ? std::string("Null") : V.AsString(); }

// Writes AFile with the tables Customers (CustomerID, CompanyName) and Orders (OrderID,
// CustomerID): every customer of the sample, its orders 10248 to 10255, and order 10300 of a
// customer the file does not have.
void writeOrdersFile(const std::string& AFile) {
  native::OpenOptions readOnly;
  readOnly.readOnly = true;
  native::JetDatabase nwind(UnixPath(DataFilePath("nwind.mdb")), readOnly);
  native::OpenOptions create;
  create.create = true;
  native::JetDatabase db(UnixPath(AFile), create);
  using native::JetType;
  using native::jetTypeDeclaration;
  db.execute("create table Customers (CustomerID " + jetTypeDeclaration(JetType::Text, 5) + ", CompanyName " +
             jetTypeDeclaration(JetType::Text, 40) + ")");
  db.execute("create table Orders (OrderID " + jetTypeDeclaration(JetType::Long) + " primary key, CustomerID " +
             jetTypeDeclaration(JetType::Text, 5) + ")");
  const native::QueryResult customers = nwind.query("select CustomerID, CompanyName from Customers");
  for (size_t row = 0; row < customers.rowCount(); ++row)
    db.execute("insert into Customers values (?, ?)", {customers.at(row, 0), customers.at(row, 1)});
  const native::QueryResult orders =
      nwind.query("select OrderID, CustomerID from Orders where OrderID <= 10255 order by OrderID");
  for (size_t row = 0; row < orders.rowCount(); ++row)
    db.execute("insert into Orders values (?, ?)", {orders.at(row, 0), orders.at(row, 1)});
  db.execute("insert into Orders values (10300, ?)", {native::Value::text(kNoCustomer)});
}

class GridLookupComboCellsTest : public DBGridFileTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    sourceDir_ = MakeTempDir();
    const std::string file = sourceDir_ + "\\pedidos.db";
    ASSERT_NO_THROW(writeOrdersFile(file));
    openGrid(file, "select OrderID, CustomerID from Orders order by OrderID", Bounds(40, 40, 520, 420),
             Bounds(0, 0, 500, 380), [this] { view->DataController()->SetKeyFieldNames("OrderID"); });
    customers = std::make_unique<TADOQuery>(nullptr);
    customers->SetConnection(con.get());
    customers->SQL()->SetText("select CustomerID, CompanyName from Customers order by CompanyName");
    customersSource = std::make_unique<TDataSource>(nullptr);
    customersSource->SetDataSet(customers.get());
    customers->Open();
    customer = static_cast<TcxGridColumn*>(view->Items(1));
    ASSERT_EQ(q->Fields()->Fields(1)->FieldName(), "CustomerID");
    customer->SetPropertiesClass(TcxLookupComboBoxProperties::StaticClass());
    auto* p = static_cast<TcxLookupComboBoxProperties*>(customer->Properties());
    p->SetListSource(customersSource.get());
    p->SetKeyFieldNames("CustomerID");
    p->SetListFieldNames("CompanyName");
    customer->SetWidth(260);
    grid->LookAndFeel()->SetNativeStyle(false);
    showGrid(true);
  }
  void TearDown() override {
    moveMouseTo(TPoint{1270, 1010});
    if (form) form->Free();
    form = nullptr;
    customersSource.reset();
    customers.reset();
    DBGridFileTest::TearDown();
    if (!sourceDir_.empty()) RemoveTree(sourceDir_);
  }

  TcxGridEditingController* editing() { return view->Controller()->EditingController(); }
  TcxLookupComboBox* editor() { return dynamic_cast<TcxLookupComboBox*>(editing()->Edit()); }
  bool listShown() {
    TcxLookupComboBox* e = editor();
    if (!e || !e->HasPopupWindow()) return false;
    TcxLookupDBGrid* list = e->ActiveProperties()->Grid();
    return list->HandleAllocated() && IsWindowVisible(list->WindowHandle());
  }
  std::string cellText(Integer ARow) { return view->ViewData()->Records(ARow)->GetDisplayText(customer->Index()); }
  TRect cellBounds(Integer ARow) {
    TcxCustomGridRecordViewInfo* layout = view->ViewData()->Records(ARow)->ViewInfo();
    TcxGridTableDataCellViewInfo* cell = layout ? layout->GetCellViewInfoByItem(customer) : nullptr;
    EXPECT_NE(cell, nullptr) << "row " << ARow;
    return cell ? cell->Bounds : TRect{0, 0, 0, 0};
  }
  // The customer of an order as the file holds it, read through a connection of its own.
  std::string storedCustomer(Integer AOrderID) {
    TADOConnection other(nullptr);
    other.SetConnectionString(ConnectionStringFor(path));
    TADOQuery read(nullptr);
    read.SetConnection(&other);
    read.SQL()->SetText("select CustomerID from Orders where OrderID = " + std::to_string(AOrderID));
    read.Open();
    return read.Eof() ? std::string("(no order)") : read.Fields()->Fields(0)->AsString();
  }
  // The row of the dropped list that shows AName.
  Integer listRowOf(const std::string& AName) {
    TcxCustomDataController* dc = editor()->ActiveProperties()->Grid()->DataController();
    for (Integer i = 0; i < dc->GetRowCount(); ++i)
      if (dc->DisplayTexts(dc->GetRowInfo(i).RecordIndex, 0) == AName) return i;
    return -1;
  }
  void startEditing(Integer ARow) {
    view->Controller()->SetFocusedRecordIndex(ARow);
    view->Controller()->SetFocusedItem(customer);
    pumpFor(20);
    pressKey(VK_F2);
    ASSERT_TRUE(pumpUntil([&] { return editing()->IsEditing() && editor() != nullptr; }));
    pumpFor(20);
  }

  std::unique_ptr<TADOQuery> customers;
  std::unique_ptr<TDataSource> customersSource;
  TcxGridColumn* customer = nullptr;

private:
  std::string sourceDir_;
};

}  // namespace

TEST_F(GridLookupComboCellsTest, CellsShowTheCustomersNameForTheOrdersKey) {
  struct Case {
    Integer Row;
    const char* Key;
    const char* Name;
  } const cases[] = {{0, "VINET", "Vins et alcools Chevalier"},
                     {1, "TOMSP", "Toms Spezialitäten"},
                     {2, "HANAR", "Hanari Carnes"},
                     {4, "SUPRD", "Suprêmes délices"},
                     {8, kNoCustomer, ""}};  // no customer has the key: no name
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    TcxCustomDataController* dc = view->DataController();
    EXPECT_EQ(dc->Values(dc->GetRowInfo(c.Row).RecordIndex, customer->Index()).AsString(), c.Key)
        << "the cell's value is the key";
    EXPECT_EQ(cellText(c.Row), c.Name);
  }
}

TEST_F(GridLookupComboCellsTest, ACustomerClickedInTheDroppedListIsWrittenToTheOrderAndPosted) {
  // A click on the focused row's cell opens its editor; a click on its button drops the list.
  view->Controller()->SetFocusedRecordIndex(0);
  pumpFor(20);
  const TRect cell = cellBounds(0);
  clickAt(view->Site(), TPoint{cell.left + 20, (cell.top + cell.bottom) / 2});
  ASSERT_TRUE(pumpUntil([&] { return editing()->IsEditing() && editor() != nullptr; })) << "the click edits";
  pumpFor(30);
  TcxLookupComboBox* edit = editor();
  EXPECT_EQ(edit->GetDisplayText(), "Vins et alcools Chevalier");
  TcxCustomEditViewInfo* vi = edit->GetViewInfo();
  ASSERT_GT(vi->ButtonCount(), 0);
  const TRect button = vi->Button(0)->Bounds;
  clickAt(edit, guitest::centreOf(button));
  ASSERT_TRUE(pumpUntil([&] { return listShown(); })) << "the button drops the list";
  pumpUntilIdle();

  TcxLookupDBGrid* list = edit->ActiveProperties()->Grid();
  // The list opens on the order's customer, scrolled just far enough to show it at the
  // bottom: its neighbour above in name order is wholly in view.
  const Integer chosen = listRowOf("Victuailles en stock");
  ASSERT_NE(chosen, -1);
  TcxLookupGridRowViewInfo* row = list->ViewInfo()->FindRow(chosen);
  ASSERT_NE(row, nullptr) << "the row is laid out";
  const TRect client = list->ClientRect();
  ASSERT_TRUE(row->Bounds.top >= client.top && row->Bounds.bottom <= client.bottom) << "the row is in view";
  const TPoint centre{(row->Bounds.left + row->Bounds.right) / 2, (row->Bounds.top + row->Bounds.bottom) / 2};
  moveMouseTo(list->ClientToScreen(centre));
  pumpUntilIdle();
  clickAt(list, centre);
  ASSERT_TRUE(pumpUntil([&] { return !edit->HasPopupWindow(); })) << "the click closes the list";
  ASSERT_TRUE(editing()->IsEditing()) << "choosing keeps the cell in editing";
  EXPECT_EQ(edit->GetDisplayText(), "Victuailles en stock");
  EXPECT_EQ(valueText(edit->GetEditValue()), "VICTE") << "the editor's value is the chosen key";
  EXPECT_EQ(q->State(), dsEdit) << "choosing starts editing the order";

  // Moving to the next order ends the edit: the key goes to the field and is posted.
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return q->State() == dsBrowse && !editing()->IsEditing(); }));
  EXPECT_EQ(cellText(0), "Victuailles en stock") << "the cell shows the chosen customer";
  EXPECT_EQ(storedCustomer(10248), "VICTE") << "the key was posted to the file";
  EXPECT_EQ(storedCustomer(10249), "TOMSP") << "the next order is untouched";
  EXPECT_TRUE(boxes().Calls().empty());
}

TEST_F(GridLookupComboCellsTest, ACustomerFoundByTypingIsWrittenOnEnter) {
  // The editor opens with its text selected: typing replaces it and completes the name.
  startEditing(1);
  TcxLookupComboBox* edit = editor();
  typeText("ernst");
  ASSERT_TRUE(pumpUntil([&] { return edit->GetDisplayText() == "Ernst Handel"; })) << "typing completes the name";
  EXPECT_EQ(q->State(), dsEdit) << "typing starts editing the order";
  // The first Enter takes the list's row and closes it, the second ends the cell's edit:
  // the key is in the order's field while the order stays in editing; leaving the order
  // posts it.
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !edit->HasPopupWindow(); }));
  ASSERT_TRUE(editing()->IsEditing()) << "the first Enter only closes the list";
  EXPECT_EQ(valueText(edit->GetEditValue()), "ERNSH");
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !editing()->IsEditing(); }));
  EXPECT_EQ(q->State(), dsEdit);
  EXPECT_EQ(q->FieldByName("CustomerID")->AsString(), "ERNSH");
  EXPECT_EQ(cellText(1), "Ernst Handel");
  EXPECT_EQ(storedCustomer(10249), "TOMSP") << "not posted while the order is being edited";
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return q->State() == dsBrowse; }));
  EXPECT_EQ(storedCustomer(10249), "ERNSH");
  EXPECT_EQ(storedCustomer(10248), "VINET") << "the order above is untouched";
  EXPECT_EQ(cellText(1), "Ernst Handel");
  EXPECT_TRUE(boxes().Calls().empty());
}

TEST_F(GridLookupComboCellsTest, AnOrderWhoseKeyHasNoCustomerKeepsItsKeyWhenTheEditIsLeft) {
  startEditing(8);
  TcxLookupComboBox* edit = editor();
  EXPECT_EQ(edit->GetDisplayText(), "") << "no name for the key";
  EXPECT_EQ(edit->GetEditValue().AsString(), kNoCustomer);
  // Leaving without a choice writes nothing; Esc cancels as well.
  pressKey(VK_UP);
  ASSERT_TRUE(pumpUntil([&] { return !editing()->IsEditing(); }));
  startEditing(8);
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return !editing()->IsEditing(); }));
  EXPECT_EQ(q->State(), dsBrowse);
  EXPECT_EQ(storedCustomer(10300), kNoCustomer);
  EXPECT_EQ(cellText(8), "");
}
