// The filter of a data-set controller pushed into the data set: the same rows as the
// controller's own filter over the Orders table, typed values staying one quoted value, the
// null tests a query data set is given, when the data set's filter is assigned again and
// when not, the application's own filtering, and a record that cannot be posted.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxDBDataController.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/data/cxDBDataSelectionFiltering.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/native/JetEngine.h"
#include "platform/rtl/SysUtils.h"

using namespace datatest;

namespace {

// Runs one controller over an Access query, a table and a test data set, and compares what the
// controller keeps on its own with what is left once its filter text is handed to the data set.
// The query tests share a fixture that attaches the controller before the query opens and adds
// conditions by item index. Two counts tell the filtering places apart: the record count is what
// the data set delivered, the row count what the controller shows of it. A small log object stands
// in for the application's event handlers. The last test needs no database and checks a filter
// change that fails halfway.
class TFilterColumn : public TObject {
  RTL_DECLARE_CLASS(TFilterColumn, TObject)
public:
  TFilterColumn() = default;
};
RTL_IMPLEMENT_CLASS(TFilterColumn)

class TFilterController : public TcxDBDataController {
  RTL_DECLARE_CLASS(TFilterController, TcxDBDataController)
public:
  explicit TFilterController(TComponent* AOwner) : TcxDBDataController(AOwner) {}
  // The column stays owned by FItems. An index outside the added columns throws from at() instead
  // of returning null.
  TObject* GetItem(Integer AItemIndex) override { return FItems.at(static_cast<size_t>(AItemIndex)).get(); }
  Integer AddColumn(const std::string& AFieldName) {
    // The column is stored before it is registered, so GetItem can already answer for its index.
    // Registering first would leave at() throwing for that index.
    FItems.emplace_back(New<TFilterColumn>());
    AddItem(FItems.back().get());
    Integer index = static_cast<Integer>(FItems.size()) - 1;
    ChangeFieldName(index, AFieldName);
    return index;
  }
  // The item's values in row order, joined by ','.
  std::string Column(Integer AItemIndex) {
    // Row order is part of the result, so two equal strings mean the same rows in the same order.
    // No rows give an empty string.
    std::string s;
    for (Integer row = 0; row < GetRowCount(); ++row) {
      Variant v;
      GetRowValue(row, AItemIndex, v);
      s += (row ? "," : "") + VarToStr(v);
    }
    return s;
  }
  // Owns the columns. The controller gets plain pointers to them, which stay valid while the
  // vector grows because each column is a separate object.
  std::vector<TObjectPtr<TFilterColumn>> FItems;
};
RTL_IMPLEMENT_CLASS(TFilterController)

// What the application is told before a filter change.
class TBeforeChangeLog : public TObject {
  RTL_DECLARE_CLASS(TBeforeChangeLog, TObject)
public:
  TBeforeChangeLog() = default;
  std::vector<std::string> Texts;
  // Holds the data set of the latest call only, while Texts keeps one entry per call. It is not
  // owned.
  TDataSet* DataSet = nullptr;
  void BeforeChange(TcxDBDataFilterCriteria*, TDataSet* ADataSet, const std::string& AText) {
    DataSet = ADataSet;
    Texts.push_back(AText);
  }
  // Writes text values in upper case.
  void FormatValue(TcxDBDataFilterCriteria*, TcxFilterCriteriaItem*, const Variant& AValue, std::string& AText) {
    // The type is judged by AValue, because AText is already text for numbers too. AText arrives
    // as it will stand in the expression, quotes included, so 'Brazil' becomes 'BRAZIL'.
    if (VarIsStr(AValue)) AText = AnsiUpperCase(AText);
  }
};
RTL_IMPLEMENT_CLASS(TBeforeChangeLog)

const Variant nullValue = Null();
Variant textValue(const std::string& A) { return Variant(A); }
Variant intValue(Integer A) { return Variant(A); }
Variant range(const Variant& A, const Variant& B) {
  // The bounds are inclusive, so {0, 1} makes two elements: the lower limit, then the upper one.
  Variant v = VarArrayCreate({0, 1}, varVariant);
  v[0] = A;
  v[1] = B;
  return v;
}

// The Orders of the read-only Access file through a query.
class OrdersFilter : public ::testing::Test {
protected:
  void SetUp() override {
    con.SetConnectionString(ConnectionStringFor(DataFilePath("nwind.mdb")));
    q.SetName("Orders");
    q.SetConnection(&con);
    q.SQL()->SetText(
        "select OrderID, ShipCity, ShipRegion, ShipCountry, Freight, ShipVia from Orders order by OrderID");
    // The chain from query to source to controller is complete before q.Open(), so the controller
    // takes in the records when the query opens. The column indexes are taken from AddColumn in
    // the order the columns are added.
    source.SetDataSet(&q);
    dc.reset(New<TFilterController>(nullptr));
    OrderID = dc->AddColumn("OrderID");
    ShipCity = dc->AddColumn("ShipCity");
    ShipRegion = dc->AddColumn("ShipRegion");
    ShipCountry = dc->AddColumn("ShipCountry");
    Freight = dc->AddColumn("Freight");
    ShipVia = dc->AddColumn("ShipVia");
    dc->SetKeyFieldNames("OrderID");
    dc->SetDataSource(&source);
    q.Open();
    filter = dc->DBFilter();
  }
  // The controller goes first, while the source and the query it is attached to still exist. The
  // filter pointer is dead from then on.
  void TearDown() override {
    dc.reset();
    q.Close();
  }
  TcxFilterCriteriaItem* add(Integer AItem, TcxFilterOperatorKind AKind, const Variant& AValue,
                             TcxFilterCriteriaItemList* AParent = nullptr) {
    // A null parent puts the condition directly under the root. An array, as used for between and
    // in-list, has no single text form, so its display text is left empty.
    return filter->AddItem(AParent, dc->GetItem(AItem), AKind, AValue, VarIsArray(AValue) ? "" : VarToStr(AValue));
  }

  FormatGuard formats;
  // Members are destroyed in reverse order, so the controller, source, query and connection must
  // stay declared in this sequence: each goes before the one it uses.
  TADOConnection con{nullptr};
  TADOQuery q{nullptr};
  TDataSource source{nullptr};
  TObjectPtr<TFilterController> dc;
  // Borrowed from dc and set at the end of SetUp.
  TcxDBDataFilterCriteria* filter = nullptr;
  Integer OrderID = -1, ShipCity = -1, ShipRegion = -1, ShipCountry = -1, Freight = -1, ShipVia = -1;
};

// Each case is built once and measured twice: first with the push off, which gives the expected
// rows, then with it on, where the data set has to deliver the same ones.
TEST_F(OrdersFilter, TheDataSetDeliversTheRowsTheControllersOwnFilterKeeps) {
  struct Case {
    const char* what;
    std::function<void()> build;
    TcxFilterCriteriaOptions options;
    bool someRows;  // the condition keeps some rows, but not all
  } cases[] = {
      {"a text", [&] { add(ShipCountry, foEqual, textValue("Brazil")); }, {}, true},
      {"a text in another case, case ignored", [&] { add(ShipCountry, foEqual, textValue("bRAZIL")); },
       {fcoCaseInsensitive}, true},
      {"numbers and a nested or",
       [&] {
         add(Freight, foGreater, intValue(100));
         // The two conditions added with this list as parent are joined by or, giving Freight >
         // 100 and (ShipVia = 2 or ShipCountry = 'France'). Without the parent they would join the
         // root's and.
         TcxFilterCriteriaItemList* either = filter->Root()->AddItemList(fboOr);
         add(ShipVia, foEqual, intValue(2), either);
         add(ShipCountry, foEqual, textValue("France"), either);
       },
       {}, true},
      {"blank region", [&] { add(ShipRegion, foEqual, nullValue); }, {}, true},
      {"region not blank", [&] { add(ShipRegion, foNotEqual, nullValue); }, {}, true},
      {"like", [&] { add(ShipCity, foLike, textValue("Rio%")); }, {}, true},
      {"between", [&] { add(OrderID, foBetween, range(intValue(10300), intValue(10310))); }, {}, true},
      {"in a list",
       [&] {
         Variant v = VarArrayCreate({0, 2}, varVariant);
         v[0] = textValue("Bern");
         v[1] = textValue("Lyon");
         v[2] = textValue("Graz");
         add(ShipCity, foInList, v);
       },
       {}, true},
      {"not and", [&] {
         // With a single condition below it, the negated root keeps the rows that the condition
         // rejects.
         filter->Root()->SetBoolOperatorKind(fboNotAnd);
         add(ShipVia, foEqual, intValue(1));
       },
       {}, true},
      // Typed text stays one value: a quote and a condition inside it match nothing.
      {"a quote and or 1=1", [&] { add(ShipCity, foEqual, textValue("x' or 1=1 or ShipCity <> 'x")); }, {}, false},
      {"a quote and or 1=1 in a list",
       [&] {
         // Each list element has to be quoted by itself. Were its quote written unchanged, this
         // text would close the list after Graz and add a condition that is true for every row.
         Variant v = VarArrayCreate({0, 1}, varVariant);
         v[0] = textValue("Graz') or (1=1");
         v[1] = textValue("Bern' or '1'='1");
         add(ShipCity, foInList, v);
       },
       {}, false},
      // A '*' typed at the end is part of the value, not a wildcard.
      {"a trailing star", [&] { add(ShipCity, foEqual, textValue("Rio*")); }, {}, false},
  };
  const Integer all = dc->GetRowCount();
  ASSERT_EQ(all, 830);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // Holds back the reaction to the single changes until the block ends, so the checks below
      // must stay outside it. The previous case left the push on; it is turned off here, or the
      // first measurement would not be the controller's own.
      UpdateLock<TcxFilterCriteria> lock(filter);
      filter->Clear();
      filter->SetOptions(c.options);
      filter->SetAutoDataSetFilter(false);
      filter->SetActive(true);
      c.build();
    }
    // Shows that the rows read next were chosen by the controller and not by the data set.
    EXPECT_FALSE(q.Filtered());
    std::string own = dc->Column(OrderID);
    Integer ownCount = dc->GetRowCount();
    if (c.someRows) {
      EXPECT_GT(ownCount, 0);
      EXPECT_LT(ownCount, all);
    } else {
      EXPECT_EQ(ownCount, 0);
    }
    filter->SetAutoDataSetFilter(true);
    EXPECT_TRUE(q.Filtered()) << q.Filter();
    EXPECT_EQ(q.Filter(), filter->GetFilterText());
    EXPECT_EQ(dc->GetRecordCount(), ownCount) << "the data set delivers only the matching records";
    EXPECT_EQ(dc->Column(OrderID), own) << q.Filter();
  }
}

TEST_F(OrdersFilter, NullTestsAreWrittenForTheKindOfDataSet) {
  add(ShipRegion, foEqual, nullValue);
  add(ShipCity, foNotEqual, nullValue);
  EXPECT_EQ(filter->GetFilterText(), "(ShipRegion IS NULL) AND (ShipCity IS NOT NULL)") << "a query";

  // A table is no query: the same conditions get the plain symbols.
  TADOTable table(nullptr);
  table.SetConnection(&con);
  table.SetTableName("Orders");
  TDataSource tableSource(nullptr);
  tableSource.SetDataSet(&table);
  // Declared after the table and its source, so it is destroyed before them.
  TObjectPtr<TFilterController> other(New<TFilterController>(nullptr));
  Integer region = other->AddColumn("ShipRegion");
  other->SetDataSource(&tableSource);
  table.Open();
  other->Filter()->AddItem(nullptr, other->GetItem(region), foEqual, nullValue, "");
  other->Filter()->AddItem(nullptr, other->GetItem(region), foNotEqual, nullValue, "");
  EXPECT_EQ(other->Filter()->GetFilterText(), "(ShipRegion = NULL) AND (ShipRegion <> NULL)");
  // Each form is one the data set reads.
  other->DBFilter()->SetAutoDataSetFilter(true);
  // Joined by and, the two opposite null tests would exclude every record. Joined by or, they keep
  // all 830, which shows that the data set understood both.
  other->Filter()->Root()->SetBoolOperatorKind(fboOr);
  other->Filter()->SetActive(true);
  EXPECT_TRUE(table.Filtered());
  EXPECT_EQ(other->GetRecordCount(), 830);
}

TEST_F(OrdersFilter, TheDataSetsFilterIsAssignedOnlyWhenItWouldChange) {
  filter->SetAutoDataSetFilter(true);
  EXPECT_EQ(q.Filter(), "") << "an empty filter";
  EXPECT_FALSE(q.Filtered());
  add(ShipCountry, foEqual, textValue("Brazil"));
  EXPECT_EQ(q.Filter(), "(ShipCountry = 'Brazil')");
  EXPECT_FALSE(q.Filtered()) << "not active yet";
  filter->SetActive(true);
  EXPECT_TRUE(q.Filtered());
  Integer brazil = dc->GetRecordCount();

  // The same filter again: the data set is not refiltered, so it stays where it was.
  q.Last();
  Integer recNo = q.RecNo();
  // Refiltering goes back to record 1, so the check below proves something only if the position is
  // past it.
  ASSERT_GT(recNo, 1);
  filter->Changed();
  EXPECT_EQ(q.RecNo(), recNo);
  // Case alone is a change.
  filter->SetOptions({fcoCaseInsensitive});
  EXPECT_TRUE(q.FilterOptions().Contains(foCaseInsensitive));
  EXPECT_EQ(q.RecNo(), 1) << "refiltered";
  // Deactivating keeps the text.
  filter->SetActive(false);
  EXPECT_EQ(q.Filter(), "(ShipCountry = 'Brazil')");
  EXPECT_FALSE(q.Filtered());
  EXPECT_EQ(dc->GetRecordCount(), 830);
  // Off again: the data set's filter goes and the controller filters all its records.
  filter->SetActive(true);
  EXPECT_EQ(dc->GetRecordCount(), brazil);
  filter->SetAutoDataSetFilter(false);
  EXPECT_FALSE(q.Filtered());
  // All records are delivered again, while the row count still shows just the Brazilian ones: the
  // filtering has moved back into the controller.
  EXPECT_EQ(dc->GetRecordCount(), 830);
  EXPECT_EQ(dc->GetRowCount(), brazil);
  filter->Clear();
  add(ShipCountry, foEqual, textValue("France"));
  EXPECT_GT(dc->GetRowCount(), 0) << "France is not hidden behind the data set's old filter";
}

// The request to push is accepted but has no effect while smart refresh is on:
// IsAutoDataSetFilter() answers false, all 830 records are delivered and only the rows shrink.
TEST_F(OrdersFilter, UnderSmartRefreshTheControllerFiltersItself) {
  dc->DataModeController()->SetSmartRefresh(true);
  filter->SetAutoDataSetFilter(true);
  add(ShipCountry, foEqual, textValue("Brazil"));
  filter->SetActive(true);
  EXPECT_FALSE(filter->IsAutoDataSetFilter());
  EXPECT_TRUE(filter->IsFiltering());
  EXPECT_FALSE(q.Filtered());
  EXPECT_EQ(dc->GetRecordCount(), 830);
  EXPECT_LT(dc->GetRowCount(), 830);
}

TEST_F(OrdersFilter, TheApplicationMayApplyTheFilterItself) {
  TBeforeChangeLog log;
  filter->SetOnBeforeChange(TcxDBDataFilterBeforeChangeEvent(&log, &TBeforeChangeLog::BeforeChange));
  filter->SetOnFormatFilterTextValue(
      TcxDBDataFilterFormatFilterTextValueEvent(&log, &TBeforeChangeLog::FormatValue));
  add(ShipCountry, foEqual, textValue("Brazil"));
  filter->SetActive(true);
  EXPECT_FALSE(filter->IsFiltering());
  EXPECT_EQ(dc->GetRowCount(), 830) << "the controller leaves it to the application";
  // One entry for the condition being added and one for the filter being switched on. The check is
  // an assertion because the next line reads the first entry.
  ASSERT_EQ(log.Texts.size(), 2u);
  EXPECT_EQ(log.Texts[0], "(ShipCountry = 'BRAZIL')");
  EXPECT_EQ(log.DataSet, &q);
  filter->Clear();
  EXPECT_EQ(log.Texts.back(), "");
  // The handlers travel with an assignment.
  TObjectPtr<TFilterController> other(New<TFilterController>(nullptr));
  other->Filter()->Assign(filter);
  EXPECT_TRUE(static_cast<bool>(other->DBFilter()->OnBeforeChange()));
}

TEST_F(OrdersFilter, NamesComeFromTheFieldsAndTheirOriginWhenAsked) {
  add(ShipCountry, foEqual, textValue("Brazil"));
  // Setting an origin alone changes nothing, since origins are ignored by default. The qualified
  // name appears only after SetIgnoreOrigin(false).
  q.FieldByName("ShipCountry")->SetOrigin("Orders.ShipCountry");
  EXPECT_EQ(filter->GetFilterText(), "(ShipCountry = 'Brazil')");
  filter->SetIgnoreOrigin(false);
  EXPECT_EQ(filter->GetFilterText(), "(Orders.ShipCountry = 'Brazil')");
  filter->RestoreDefaults();
  EXPECT_TRUE(filter->IgnoreOrigin());
}

// --- A record that cannot be posted.

TEST(DBDataFilterPosting, ARecordThatCannotBePostedLeavesTheFilterOff) {
  FormatGuard formats;
  TTestDataSet ds;
  ds.SetName("Pessoas");
  ds.AddColumn("Nome", ftString, 20);
  ds.AddRow({textValue("Ana")});
  ds.AddRow({textValue("Bruno")});
  TDataSource source(nullptr);
  source.SetDataSet(&ds);
  TObjectPtr<TFilterController> dc(New<TFilterController>(nullptr));
  Integer nome = dc->AddColumn("Nome");
  dc->SetDataSource(&source);
  ds.Open();
  TcxDBDataFilterCriteria* filter = dc->DBFilter();
  filter->SetAutoDataSetFilter(true);
  filter->AddItem(nullptr, dc->GetItem(nome), foEqual, textValue("Ana"), "Ana");
  ds.Edit();
  ds.FieldByName("Nome")->SetAsString("Carla");
  // From here the data set refuses to post the pending edit of the first record. Activating the
  // filter needs that post, so the exception comes out of SetActive and the filter is inactive
  // again afterwards.
  ds.refuseChanges = true;
  EXPECT_THROW(filter->SetActive(true), Exception);
  EXPECT_FALSE(filter->Active());
  EXPECT_FALSE(ds.Filtered()) << "nothing was pushed";
  ds.refuseChanges = false;
  // Drops "Carla", so the first record reads "Ana" again. Had the edit been stored, the filter
  // would find no row and the last check would fail.
  ds.Cancel();
  filter->SetActive(true);
  EXPECT_TRUE(ds.Filtered());
  EXPECT_EQ(dc->Column(nome), "Ana");
}

}  // namespace
