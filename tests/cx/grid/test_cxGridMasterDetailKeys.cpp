// Expanded master records, expanded groups and selected rows stay with their records' keys
// when the master data set is read again with rows added before them or taken away.
#include <string>

#include "MasterDetailTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"

using namespace mdtest;
using namespace guitest;

namespace {

class SavedKeysTest : public MasterDetailTest {
protected:
  void SetUp() override {
    MasterDetailTest::SetUp();
    masterQuery->SQL()->SetText("select Id, Nome, Cidade from Clientes order by Id");
  }
  void TearDown() override {
    if (form) form->Free();
    form = nullptr;
    itemsQuery.reset();
    MasterDetailTest::TearDown();
  }
  // A third level under the orders: the items of each order (order 20: bread and wine,
  // order 10: cheese), made and opened before the fixture's queries.
  void addItemsLevel() {
    {
      native::JetDatabase db(datatest::UnixPath(path), native::OpenOptions{});
      using native::JetType;
      using native::jetTypeDeclaration;
      db.execute("create table Itens (Id " + jetTypeDeclaration(JetType::Integer) + ", Pedido " +
                 jetTypeDeclaration(JetType::Integer) + ", Produto " + jetTypeDeclaration(JetType::Text, 20) + ")");
      db.execute("insert into Itens values (1, 20, 'Pão'), (2, 20, 'Vinho'), (3, 10, 'Queijo')");
    }
    items = New<TcxGridDBTableView>(form);
    items->SetControl(grid);
    auto* itemsLevel = New<TcxGridLevel>(form);
    itemsLevel->SetParentComponent(childLevel);
    itemsLevel->SetGridView(items);
    itemsQuery = std::make_unique<TADOQuery>(nullptr);
    itemsQuery->SetConnection(con.get());
    itemsQuery->SQL()->SetText("select Id, Pedido, Produto from Itens order by Pedido, Id");
    auto* itemsSource = New<TDataSource>(form);
    itemsSource->SetDataSet(itemsQuery.get());
    items->DataController()->SetKeyFieldNames("Id");
    items->DataController()->SetDetailKeyFieldNames("Pedido");
    items->DataController()->SetMasterKeyFieldNames("Num");
    items->DataController()->SetDataSource(itemsSource);
    itemsQuery->Open();
    items->DataController()->CreateItemsForAllFields();
  }
  // The products of an order's clone, in record order, joined by ','.
  static std::string products(TcxGridDBTableView* AView) {
    std::string result;
    TcxCustomDataController* dc = AView->DataController();
    for (Integer i = 0; i < dc->GetRecordCount(); ++i) result += (i ? "," : "") + VarToStr(dc->Values(i, 2));
    return result;
  }
  TcxGridDBTableView* items = nullptr;
  std::unique_ptr<TADOQuery> itemsQuery;
  // Runs AStatement on the file (none: nothing changes) and reads the master data set again,
  // as a refresh of the data does.
  void changeAndReload(const std::string& AStatement) {
    if (!AStatement.empty()) con->Execute(AStatement);
    masterQuery->Refresh();
  }
  Integer idOf(Integer ARecord) { return masterDC()->Values(ARecord, 0).AsInteger(); }
  Integer recordOf(Integer AId) {
    for (Integer r = 0; r < masterDC()->GetRecordCount(); ++r)
      if (idOf(r) == AId) return r;
    return -1;
  }
  // The ids of the expanded master records, in record order, joined by ','.
  std::string expandedIds() {
    std::string result;
    for (Integer r = 0; r < masterDC()->GetRecordCount(); ++r)
      if (masterDC()->GetDetailExpanding(r)) result += (result.empty() ? "" : ",") + IntToStr(idOf(r));
    return result;
  }
  // The ids of the selected rows, in row order, joined by ','.
  std::string selectedIds() {
    std::string result;
    for (Integer i = 0; i < masterDC()->GetSelectedCount(); ++i) {
      Integer record = masterDC()->GetRowInfo(masterDC()->GetSelectedRowIndex(i)).RecordIndex;
      result += (result.empty() ? "" : ",") + IntToStr(idOf(record));
    }
    return result;
  }
  void clickRow(Integer ARow) {
    TcxCustomGridRecordViewInfo* info = master->ViewData()->Records(ARow)->ViewInfo();
    ASSERT_NE(info, nullptr) << "row " << ARow << " is shown";
    TRect b = info->GetCellViewInfoByItem(master->Items(1))->Bounds;
    clickAt(master->Site(), guitest::centreOf(b));
    pumpUntilIdle();
  }
};

}  // namespace

// Each step reads the clients again after a change of the file; the expanded clients are
// found again by their ids, whatever their new record indexes, with their orders.
TEST_F(SavedKeysTest, ExpandedMastersFollowTheirKeysAcrossReloads) {
  open();
  ASSERT_TRUE(masterDC()->ChangeDetailExpanding(recordOf(1), true));
  ASSERT_TRUE(masterDC()->ChangeDetailExpanding(recordOf(2), true));
  ASSERT_EQ(numbers(cloneOf(recordOf(2))), "20");
  struct Step {
    const char* what;
    const char* statement;
    const char* expanded;
  } steps[] = {
      {"a plain reload", "", "1,2"},
      {"a client added before both", "insert into Clientes values (0, 'Aaron', 'Braga')", "1,2"},
      {"an expanded client deleted", "delete from Clientes where Id = 2", "1"},
  };
  for (const Step& step : steps) {
    changeAndReload(step.statement);
    EXPECT_EQ(expandedIds(), step.expanded) << step.what;
    ASSERT_NE(recordOf(1), -1) << step.what;
    TcxGridDBTableView* ana = cloneOf(recordOf(1));
    ASSERT_NE(ana, nullptr) << step.what;
    EXPECT_EQ(ana->DataController()->GetMasterRecordIndex(), recordOf(1)) << step.what;
    EXPECT_EQ(numbers(ana), "10,11") << step.what;
    if (recordOf(2) != -1) EXPECT_EQ(numbers(cloneOf(recordOf(2))), "20") << step.what;
  }
  EXPECT_EQ(masterDC()->GetRecordCount(), 3);
  EXPECT_EQ(idOf(0), 0) << "the client added first";
}

// A client expanded with one of its orders expanded comes back so after a reload that moves
// the client: the order is found again by its own key inside the client's new clone.
TEST_F(SavedKeysTest, DetailsExpandedTwoLevelsDeepComeBackAtBothLevels) {
  addItemsLevel();
  open();
  ASSERT_TRUE(masterDC()->ChangeDetailExpanding(recordOf(2), true));
  TcxGridDBTableView* bruno = cloneOf(recordOf(2));
  ASSERT_NE(bruno, nullptr);
  ASSERT_EQ(numbers(bruno), "20");
  ASSERT_TRUE(bruno->DataController()->ChangeDetailExpanding(0, true));
  auto* order = dynamic_cast<TcxGridDBTableView*>(bruno->DataController()->GetDetailLinkObject(0, 0));
  ASSERT_NE(order, nullptr);
  ASSERT_EQ(products(order), "Pão,Vinho");

  changeAndReload("insert into Clientes values (0, 'Aaron', 'Braga')");
  EXPECT_EQ(expandedIds(), "2");
  bruno = cloneOf(recordOf(2));
  ASSERT_NE(bruno, nullptr);
  EXPECT_EQ(bruno->DataController()->GetMasterRecordIndex(), 2);
  EXPECT_TRUE(bruno->DataController()->GetDetailExpanding(0)) << "the order is expanded again";
  order = dynamic_cast<TcxGridDBTableView*>(bruno->DataController()->GetDetailLinkObject(0, 0));
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(products(order), "Pão,Vinho");
}

// Without key fields nothing identifies a record after the reload: no detail stays expanded.
TEST_F(SavedKeysTest, WithoutKeyFieldsNoDetailStaysExpanded) {
  open();
  masterDC()->SetKeyFieldNames("");
  ASSERT_TRUE(masterDC()->ChangeDetailExpanding(1, true));
  changeAndReload("");
  EXPECT_EQ(expandedIds(), "");
}

// Rows selected with the mouse and the keyboard stay selected by key: a client added before
// them moves them down a row, a deleted one leaves the selection and the rest stay.
TEST_F(SavedKeysTest, SelectedRowsFollowTheirKeysAcrossReloads) {
  open();
  master->OptionsSelection()->SetMultiSelect(true);
  master->OptionsData()->SetEditing(false);
  showAndActivate(form);
  grid->LayoutChanged();
  master->Site()->SetFocus();
  pumpUntilIdle();
  clickRow(1);
  pressKey(VK_DOWN, true);
  ASSERT_TRUE(pumpUntil([&] { return masterDC()->GetSelectedCount() == 2; }));
  ASSERT_EQ(selectedIds(), "2,3");
  struct Step {
    const char* what;
    const char* statement;
    const char* selected;
    const char* selectedRows;
  } steps[] = {
      {"a plain reload", "", "2,3", "1,2"},
      {"a client added before them", "insert into Clientes values (0, 'Aaron', 'Braga')", "2,3", "2,3"},
      {"a selected client deleted", "delete from Clientes where Id = 2", "3", "2"},
  };
  for (const Step& step : steps) {
    changeAndReload(step.statement);
    EXPECT_EQ(selectedIds(), step.selected) << step.what;
    std::string rows;
    for (Integer i = 0; i < masterDC()->GetSelectedCount(); ++i)
      rows += (rows.empty() ? "" : ",") + IntToStr(masterDC()->GetSelectedRowIndex(i));
    EXPECT_EQ(rows, step.selectedRows) << step.what;
  }
  EXPECT_EQ(masterQuery->FieldByName("Id")->AsInteger(), 3) << "the focused client is still the data set's";
  EXPECT_EQ(idOf(masterDC()->GetFocusedRecordIndex()), 3);
  pumpUntilIdle();
  TBitmap shot;
  captureClient(grid, shot);
  savePng(shot, "master_selection_after_reload");
}

// Grouped by city: the expanded group is found again by its city after a reload in which
// another city's client comes first, not by its old place among the records.
TEST_F(SavedKeysTest, ExpandedGroupsFollowTheirValuesAcrossAReload) {
  open();
  masterDC()->Groups()->ChangeGroupIndex(2, 0);
  auto city = [&](Integer ARow) {
    Variant v;
    masterDC()->GetRowValue(ARow, 2, v);
    return VarToStr(v);
  };
  auto groupRow = [&](const std::string& ACity) {
    for (Integer row = 0; row < masterDC()->GetRowCount(); ++row)
      if (masterDC()->GetRowInfo(row).Level == 0 && city(row) == ACity) return row;
    return -1;
  };
  auto expandedCities = [&] {
    std::string result;
    for (Integer row = 0; row < masterDC()->GetRowCount(); ++row) {
      TcxRowInfo info = masterDC()->GetRowInfo(row);
      if (info.Level == 0 && info.Expanded)
        result += (result.empty() ? "" : ",") + city(row);
    }
    return result;
  };
  for (Integer row = 0; row < masterDC()->GetRowCount(); ++row)
    if (masterDC()->GetRowInfo(row).Expanded) masterDC()->Groups()->ChangeExpanding(row, false, false);
  ASSERT_NE(groupRow("Porto"), -1);
  masterDC()->Groups()->ChangeExpanding(groupRow("Porto"), true, false);
  ASSERT_EQ(expandedCities(), "Porto");
  changeAndReload("insert into Clientes values (0, 'Aaron', 'Braga')");
  EXPECT_EQ(expandedCities(), "Porto");
  EXPECT_EQ(masterDC()->GetRowCount(), 5) << "Braga, Lisboa and Porto with its two clients";
}
