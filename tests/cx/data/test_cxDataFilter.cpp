// The controller's filter criteria: value lists of a column (the entries of a column's filter
// drop-down) over the controller's own records and over real tables, the entry that stands
// for a column's condition, the tree stored through item IDs and as the "Criteria" property.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxDBDataController.h"
#include "cx/data/cxDataStorage.h"
#include "cx/data/cxFilter.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

using namespace datatest;

namespace {

// A view item with the ID a view gives it (-1: none).
class TIdItem : public TObject {
  RTL_DECLARE_CLASS(TIdItem, TObject)
public:
  TIdItem() = default;
  Integer ID = -1;
  std::string Caption;
};
RTL_IMPLEMENT_CLASS(TIdItem)

class TIdController : public TcxCustomDataController {
  RTL_DECLARE_CLASS(TIdController, TcxCustomDataController)
public:
  explicit TIdController(TComponent* AOwner) : TcxCustomDataController(AOwner) {}
  TObject* GetItem(Integer AItemIndex) override { return FItems.at(static_cast<size_t>(AItemIndex)).get(); }
  Integer GetItemID(TObject* AItem) override {
    auto* item = dynamic_cast<TIdItem*>(AItem);
    return item ? item->ID : -1;
  }
  void GetItemDisplayName(Integer AItemIndex, std::string& S) override {
    S = static_cast<TIdItem*>(GetItem(AItemIndex))->Caption;
  }
  Integer AddTestItem(TcxValueTypeClass AType, Integer AID, const std::string& ACaption) {
    FItems.emplace_back(New<TIdItem>());
    FItems.back()->ID = AID;
    FItems.back()->Caption = ACaption;
    AddItem(FItems.back().get());
    Integer index = static_cast<Integer>(FItems.size()) - 1;
    SetItemValueTypeClass(index, AType);
    return index;
  }
  std::vector<TObjectPtr<TIdItem>> FItems;
};
RTL_IMPLEMENT_CLASS(TIdController)

// Records what the criteria tell: changes, and value lists it hands to be edited.
class TFilterListener : public TObject {
  RTL_DECLARE_CLASS(TFilterListener, TObject)
public:
  TFilterListener() = default;
  Integer Changes = 0;
  TcxFilterCriteria* Sender = nullptr;
  Integer ItemIndex = -1;
  void Changed(TObject*) { ++Changes; }
  // Drops "(Custom...)" and puts the last entry first.
  void GetValueList(TcxFilterCriteria* ASender, Integer AItemIndex, TcxDataFilterValueList* AList) {
    Sender = ASender;
    ItemIndex = AItemIndex;
    AList->Delete(1);
    AList->Move(AList->Count() - 1, 0);
  }
};
RTL_IMPLEMENT_CLASS(TFilterListener)

// The display texts of a value list, joined by '|'.
std::string listed(const TcxFilterValueList& AList) {
  std::string s;
  for (Integer i = 0; i < AList.Count(); ++i) s += (i ? "|" : "") + AList.Items(i).DisplayText;
  return s;
}

// A controller of a text column Name (ID 10) and an integer column Amount (ID 20).
class DataFilterTest : public ::testing::Test {
protected:
  void SetUp() override {
    FOwner = New<TComponent>(nullptr);
    DC = New<TIdController>(FOwner);
    Name = DC->AddTestItem(TcxStringValueType::Instance(), 10, "Nome");
    Amount = DC->AddTestItem(TcxIntegerValueType::Instance(), 20, "Valor");
  }
  void TearDown() override {
    FreeAndNil(DC);
    FreeAndNil(FOwner);
  }
  void fill(Integer AItem, const std::vector<Variant>& AValues) {
    UpdateLock<TcxCustomDataController> lock(DC);
    DC->SetRecordCount(static_cast<Integer>(AValues.size()));
    for (size_t r = 0; r < AValues.size(); ++r) DC->SetValue(static_cast<Integer>(r), AItem, AValues[r]);
  }
  std::string load(Integer AItem) {
    TObjectPtr<TcxDataFilterValueList> list(DC->Filter()->CreateValueList());
    list->Load(AItem);
    return listed(*list);
  }
  std::string names() {
    std::string s;
    for (Integer row = 0; row < DC->GetRowCount(); ++row) {
      Variant v;
      DC->GetRowValue(row, Name, v);
      s += (row ? "," : "") + VarToStr(v);
    }
    return s;
  }
  TComponent* FOwner = nullptr;
  TIdController* DC = nullptr;
  Integer Name = -1, Amount = -1;
};

const Variant N = Null();
Variant S(const char* A) { return Variant(std::string(A)); }
Variant I(Integer A) { return Variant(A); }

// --- Value lists.

TEST_F(DataFilterTest, AColumnListsItsDistinctValuesSortedAfterTheSpecialEntries) {
  struct Case {
    const char* what;
    bool text;  // the Name column, else Amount
    std::vector<Variant> values;
    TcxFilterCriteriaOptions options;
    Integer maxCount;
    const char* expected;
  } cases[] = {
      {"a null adds blanks and non-blanks", true, {S("b"), S("a"), N, S("a")}, {}, 0,
       "(All)|(Custom...)|(Blanks)|(NonBlanks)|a|b"},
      {"no null, no blanks", true, {S("b"), S("a"), S("a")}, {}, 0, "(All)|(Custom...)|a|b"},
      {"case ignored: the first one met stays", true, {S("B"), S("A"), S("a"), S("b")}, {fcoCaseInsensitive}, 0,
       "(All)|(Custom...)|A|B"},
      {"case kept: both stay, in the locale's order", true, {S("A"), S("a")}, {}, 0, "(All)|(Custom...)|a|A"},
      {"the limit counts every entry present when a value comes", true, {S("b"), S("a"), S("c")}, {}, 3,
       "(All)|(Custom...)|b"},
      {"blanks added after the limit was reached still come", true, {S("b"), S("a"), N}, {}, 3,
       "(All)|(Custom...)|(Blanks)|(NonBlanks)|b"},
      {"numbers sort by value, not by text", false, {I(10), I(9), I(100), I(-2), I(9)}, {}, 0,
       "(All)|(Custom...)|-2|9|10|100"},
      {"an empty text counts as blank under soft null", true, {S(""), S("x")}, {fcoSoftNull}, 0,
       "(All)|(Custom...)|(Blanks)|(NonBlanks)|x"},
      {"no records", true, {}, {}, 0, "(All)|(Custom...)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DC->Filter()->SetOptions(c.options);
    DC->Filter()->SetMaxValueListCount(c.maxCount);
    fill(c.text ? Name : Amount, c.values);
    EXPECT_EQ(load(c.text ? Name : Amount), c.expected);
  }
}

namespace {

// The list a column's records give when each record's value and text are added one by one,
// in record order, after the two leading entries (blanks noted along the way).
std::string addedOneByOne(TcxCustomDataController* ADC, Integer AItem) {
  TObjectPtr<TcxDataFilterValueList> list(ADC->Filter()->CreateValueList());
  list->SetSortByDisplayText(ADC->IsItemTextCompared(AItem));
  list->Add(fviAll, Null(), "(All)");
  list->Add(fviCustom, Null(), "(Custom...)");
  bool blanks = false;
  for (Integer r = 0; r < ADC->GetRecordCount(); ++r) {
    Variant v;
    ADC->GetItemValueForFilter(r, ADC->Fields()->Items(AItem), v);
    if (ADC->Filter()->IsNullValue(v)) {
      blanks = true;
      continue;
    }
    std::string text;
    ADC->GetFilterDisplayText(r, AItem, text);
    list->Add(fviValue, v, text);
  }
  if (blanks) {
    list->Add(fviBlanks, Null(), "(Blanks)");
    list->Add(fviNonBlanks, Null(), "(NonBlanks)");
  }
  return listed(*list);
}

}  // namespace

// Thousands of records of a few hundred values in scattered order, spellings that differ
// only in case or accents, blanks: the list holds what adding the records one by one holds
// (the first spelling met of values that compare equal, the first values met when a limit
// stops the list), by values or by texts, with case or without.
TEST_F(DataFilterTest, ALongColumnListsWhatAddingItsRecordsOneByOneLists) {
  const std::vector<std::string> stems = {"ana", "Ana", "ANA", "ána", "bento", "Bento", "ção", "cao", "Zé", "ze"};
  std::vector<Variant> texts, numbers;
  for (Integer r = 0; r < 4000; ++r) {
    Integer k = (r * 7919) % 733;
    texts.push_back(k % 97 == 0 ? N : S((stems[static_cast<size_t>(k % stems.size())] + " " + IntToStr(k / 3)).c_str()));
    numbers.push_back(k % 101 == 0 ? N : I(k % 2 ? k : -k));
  }
  for (bool ansiSort : {false, true})
    for (TcxFilterCriteriaOptions options : {TcxFilterCriteriaOptions{}, TcxFilterCriteriaOptions{fcoCaseInsensitive}})
      for (Integer limit : {0, 60}) {
        SCOPED_TRACE(std::string(ansiSort ? "by text" : "by value") +
                     (options.Contains(fcoCaseInsensitive) ? ", case ignored" : "") + ", limit " + IntToStr(limit));
        DC->SetOptions(ansiSort ? TcxDataControllerOptions{dcoAnsiSort} : TcxDataControllerOptions{});
        DC->Filter()->SetOptions(options);
        DC->Filter()->SetMaxValueListCount(limit);
        fill(Name, texts);
        EXPECT_EQ(load(Name), addedOneByOne(DC, Name));
        fill(Amount, numbers);
        EXPECT_EQ(load(Amount), addedOneByOne(DC, Amount));
      }
}

// Texts kept per record: a value shown under two texts is listed under both when the list
// compares texts, and once, under the text of its first record, when it compares values.
TEST_F(DataFilterTest, TextsKeptPerRecordAreListedByTheirOwnText) {
  DC->SetItemTextStored(Name, true);
  fill(Name, {S("x"), S("x"), S("y"), S("x")});
  const char* shown[] = {"um", "dois", "um", "três"};
  for (Integer r = 0; r < 4; ++r) DC->SetDisplayText(r, Name, shown[r]);
  DC->SetOptions({dcoAnsiSort});
  EXPECT_EQ(load(Name), "(All)|(Custom...)|dois|três|um");
  DC->SetOptions({});
  EXPECT_EQ(load(Name), "(All)|(Custom...)|um|um");
}

TEST_F(DataFilterTest, ValuesOfRecordsTheFilterHidesAreListedAndAnInactiveFilterHidesNothing) {
  fill(Name, {S("c"), S("a"), S("b")});
  DC->Filter()->AddItem(nullptr, DC->GetItem(Name), foEqual, S("a"), "a");
  EXPECT_FALSE(DC->Filter()->IsFiltering());
  EXPECT_EQ(names(), "c,a,b") << "conditions without Active filter nothing";
  DC->Filter()->SetActive(true);
  EXPECT_TRUE(DC->Filter()->IsFiltering());
  EXPECT_EQ(names(), "a");
  EXPECT_EQ(load(Name), "(All)|(Custom...)|a|b|c");
  DC->Filter()->SetActive(false);
  EXPECT_EQ(names(), "c,a,b");
}

TEST_F(DataFilterTest, TheHandlerGetsTheColumnAndMayEditTheList) {
  fill(Name, {S("b"), S("a")});
  TFilterListener listener;
  DC->Filter()->SetOnGetValueList(TcxDataFilterGetValueListEvent(&listener, &TFilterListener::GetValueList));
  EXPECT_EQ(load(Name), "b|(All)|a");
  EXPECT_EQ(listener.Sender, DC->Filter());
  EXPECT_EQ(listener.ItemIndex, Name);
  // The handler travels with an assignment of the criteria.
  TObjectPtr<TIdController> other(New<TIdController>(nullptr));
  other->Filter()->Assign(DC->Filter());
  EXPECT_TRUE(static_cast<bool>(other->Filter()->OnGetValueList()));
}

TEST_F(DataFilterTest, TopEntriesStayAboveTheirSeparatorInTheOrderAdded) {
  TObjectPtr<TcxDataFilterValueList> list(DC->Filter()->CreateValueList());
  list->Add(fviAll, N, "(All)");
  list->Add(fviValue, S("m"), "m");
  list->Add(fviTop, S("z"), "z top");
  list->Add(fviTop, S("a"), "a top");
  list->Add(fviValue, S("b"), "b");
  list->Add(fviSpecial, N, "special");
  EXPECT_EQ(listed(*list), "z top|a top||(All)|special|b|m");
  EXPECT_EQ(list->Items(2).Kind, fviTopSeparator);
  Integer at = -1;
  EXPECT_TRUE(list->Find(S("a"), "a", at));
  EXPECT_EQ(at, 1) << "a top entry is found before the values";
  EXPECT_FALSE(list->Find(S("c"), "c", at));
  EXPECT_EQ(at, 6) << "where c would go among the values";
  EXPECT_THROW(list->Items(list->Count()), Exception);
}

TEST_F(DataFilterTest, TheEntryOfAColumnsCondition) {
  fill(Name, {S("b"), S("a"), N});
  TcxDataFilterCriteria* filter = DC->Filter();
  TObject* item = DC->GetItem(Name);
  TObjectPtr<TcxDataFilterValueList> list(filter->CreateValueList());
  list->Load(Name);
  ASSERT_EQ(listed(*list), "(All)|(Custom...)|(Blanks)|(NonBlanks)|a|b");
  struct Case {
    const char* what;
    std::function<TcxFilterCriteriaItem*()> make;
    Integer expected;
  } cases[] = {
      {"no condition", [] { return nullptr; }, -1},
      {"equal to a listed value", [&] { return filter->AddItem(nullptr, item, foEqual, S("b"), "b"); }, 5},
      {"equal to a value not listed", [&] { return filter->AddItem(nullptr, item, foEqual, S("q"), "q"); }, 0},
      {"equal to null", [&] { return filter->AddItem(nullptr, item, foEqual, N, ""); }, 2},
      {"not equal to null", [&] { return filter->AddItem(nullptr, item, foNotEqual, N, ""); }, 3},
      {"another operator", [&] { return filter->AddItem(nullptr, item, foLess, S("b"), "b"); }, 1},
      {"equal but nested",
       [&] { return filter->AddItem(filter->Root()->AddItemList(fboOr), item, foEqual, S("a"), "a"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    filter->Clear();
    EXPECT_EQ(list->GetIndexByCriteriaItem(c.make()), c.expected);
  }
  // Without the blanks entries a condition on null has no entry.
  fill(Name, {S("b")});
  list->Load(Name);
  filter->Clear();
  EXPECT_EQ(list->GetIndexByCriteriaItem(filter->AddItem(nullptr, item, foEqual, N, "")), -1);
}

// --- The tree stored through the items' IDs.

TEST_F(DataFilterTest, StoredConditionsFindTheirItemsByIDWhereverTheItemsStand) {
  fill(Name, {S("a"), S("b")});
  TcxDataFilterCriteria* filter = DC->Filter();
  filter->AddItem(nullptr, DC->GetItem(Amount), foGreater, I(5), "5");
  // A data field stands for its item.
  filter->AddItem(nullptr, DC->ItemField(Name), foEqual, S("b"), "b");
  EXPECT_EQ(filter->FindItemByItemLink(DC->ItemField(Name)), filter->FindItemByItemLink(DC->GetItem(Name)));
  EXPECT_EQ(filter->GetFilterCaption(), "(Valor > 5) and (Nome = b)");
  TMemoryStream stream;
  filter->WriteData(&stream);

  // Another controller with the same items in another order.
  TObjectPtr<TIdController> other(New<TIdController>(nullptr));
  Integer otherAmount = other->AddTestItem(TcxIntegerValueType::Instance(), 20, "Valor");
  Integer otherName = other->AddTestItem(TcxStringValueType::Instance(), 10, "Nome");
  stream.SetPosition(0);
  other->Filter()->ReadData(&stream);
  auto* first = static_cast<TcxFilterCriteriaItem*>(other->Filter()->Root()->Items(0));
  auto* second = static_cast<TcxFilterCriteriaItem*>(other->Filter()->Root()->Items(1));
  EXPECT_EQ(first->ItemLink(), other->GetItem(otherAmount));
  EXPECT_EQ(second->ItemLink(), other->GetItem(otherName));
  EXPECT_EQ(other->Filter()->GetFilterCaption(), "(Valor > 5) and (Nome = b)");
}

// A condition on an item the reader's controller lacks, or on an item without an ID, comes
// back without a field: it neither names nor tests some other item.
TEST_F(DataFilterTest, AStoredConditionWithoutAKnownItemHasNoField) {
  TObjectPtr<TIdController> source(New<TIdController>(nullptr));
  source->AddTestItem(TcxStringValueType::Instance(), 10, "Nome");
  Integer noId = source->AddTestItem(TcxStringValueType::Instance(), -1, "Sem ID");
  Integer unknown = source->AddTestItem(TcxStringValueType::Instance(), 99, "Outro");
  // The reader has an item without an ID of its own.
  DC->AddTestItem(TcxStringValueType::Instance(), -1, "Livre");
  for (Integer item : {noId, unknown}) {
    SCOPED_TRACE(item);
    source->Filter()->Clear();
    source->Filter()->AddItem(nullptr, source->GetItem(item), foEqual, S("a"), "a");
    TMemoryStream stream;
    source->Filter()->WriteData(&stream);
    stream.SetPosition(0);
    fill(Name, {S("a"), S("b")});
    DC->Filter()->ReadData(&stream);
    auto* read = static_cast<TcxDataFilterCriteriaItem*>(DC->Filter()->Root()->Items(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ItemLink(), nullptr);
    EXPECT_EQ(read->Field(), nullptr);
    EXPECT_TRUE(VarIsNull(read->GetDataValue(0)));
    EXPECT_EQ(read->GetFieldCaption(), "");
    EXPECT_EQ(read->GetFieldName(), "");
  }
}

TEST_F(DataFilterTest, TheCriteriaPropertyCarriesTheTreeAndActive) {
  fill(Name, {S("a"), S("b"), S("c")});
  TcxDataFilterCriteria* filter = DC->Filter();
  filter->AddItem(nullptr, DC->GetItem(Name), foNotEqual, S("b"), "b");
  filter->SetOptions({fcoCaseInsensitive});
  // Written while inactive: the tree is stored all the same.
  TMemoryStream stream;
  filter->SaveToStream(&stream);

  TObjectPtr<TIdController> other(New<TIdController>(nullptr));
  Integer otherName = other->AddTestItem(TcxStringValueType::Instance(), 10, "Nome");
  other->SetRecordCount(3);
  for (Integer r = 0; r < 3; ++r) other->SetValue(r, otherName, Variant(std::string(1, static_cast<char>('a' + r))));
  stream.SetPosition(0);
  other->Filter()->LoadFromStream(&stream);
  EXPECT_EQ(other->Filter()->GetFilterCaption(), "(Nome <> b)");
  EXPECT_TRUE(other->Filter()->Options().Contains(fcoCaseInsensitive));
  EXPECT_FALSE(other->Filter()->Active());
  EXPECT_EQ(other->GetRowCount(), 3);

  filter->SetActive(true);
  TMemoryStream active;
  filter->SaveToStream(&active);
  active.SetPosition(0);
  other->Filter()->LoadFromStream(&active);
  EXPECT_TRUE(other->Filter()->Active());
  EXPECT_EQ(other->GetRowCount(), 2) << "the loaded filter filters";

  // Nothing to say, nothing stored; an Or root says something even when empty.
  filter->Clear();
  EXPECT_FALSE(filter->HasStoredCriteria());
  filter->Root()->SetBoolOperatorKind(fboOr);
  EXPECT_TRUE(filter->HasStoredCriteria());
}

TEST_F(DataFilterTest, ADamagedStoredFilterIsRefusedAndChangesNothing) {
  fill(Name, {S("a"), S("b"), S("c")});
  TcxDataFilterCriteria* filter = DC->Filter();
  filter->AddItem(nullptr, DC->GetItem(Name), foEqual, S("c"), "c");
  filter->SetActive(true);
  TMemoryStream good;
  filter->WriteData(&good);
  std::string bytes(static_cast<const char*>(good.Memory()), static_cast<size_t>(good.Size()));

  TObjectPtr<TIdController> other(New<TIdController>(nullptr));
  Integer otherName = other->AddTestItem(TcxStringValueType::Instance(), 10, "Nome");
  other->SetRecordCount(2);
  other->SetValue(0, otherName, S("a"));
  other->SetValue(1, otherName, S("b"));
  other->Filter()->AddItem(nullptr, other->GetItem(otherName), foEqual, S("a"), "a");
  other->Filter()->SetActive(true);
  TFilterListener listener;
  other->Filter()->SetOnChanged(TNotifyEvent(&listener, &TFilterListener::Changed));
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut short", bytes.substr(0, bytes.size() - 3)},
      {"an operator past the last one", [&] {
         std::string b = bytes;
         b[10] = '\x7f';  // -1, the root's kind, its count, the list flag, then the operator kind
         return b;
       }()},
      {"empty", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStream damaged;
    if (!c.bytes.empty()) damaged.WriteBuffer(c.bytes.data(), static_cast<Integer>(c.bytes.size()));
    damaged.SetPosition(0);
    EXPECT_THROW(other->Filter()->ReadData(&damaged), EReadError);
    EXPECT_EQ(other->Filter()->GetFilterCaption(), "(Nome = a)");
    EXPECT_EQ(other->GetRowCount(), 1);
    EXPECT_EQ(listener.Changes, 0);
  }
}

// --- Real tables through the data-set controller.

class TColumnItem : public TObject {
  RTL_DECLARE_CLASS(TColumnItem, TObject)
public:
  TColumnItem() = default;
};
RTL_IMPLEMENT_CLASS(TColumnItem)

class TTableController : public TcxDBDataController {
  RTL_DECLARE_CLASS(TTableController, TcxDBDataController)
public:
  explicit TTableController(TComponent* AOwner) : TcxDBDataController(AOwner) {}
  TObject* GetItem(Integer AItemIndex) override { return FItems.at(static_cast<size_t>(AItemIndex)).get(); }
  Integer AddColumn(const std::string& AFieldName) {
    FItems.emplace_back(New<TColumnItem>());
    AddItem(FItems.back().get());
    Integer index = static_cast<Integer>(FItems.size()) - 1;
    ChangeFieldName(index, AFieldName);
    return index;
  }
  std::vector<TObjectPtr<TColumnItem>> FItems;
};
RTL_IMPLEMENT_CLASS(TTableController)

std::string sampleDatabase() { return ExpandFileName(ExtractFilePath(ParamStr(0)) + "..\\data\\amostra.db"); }

// The value part of a loaded list: the entries after the special ones.
std::string values(const TcxFilterValueList& AList) {
  std::string s;
  for (Integer i = 0; i < AList.Count(); ++i)
    if (AList.Items(i).Kind == fviValue) s += (s.empty() ? "" : "|") + AList.Items(i).DisplayText;
  return s;
}

// What a query answers, one line per row of its first column, joined by '|'.
std::string queried(TADOConnection& ACon, const std::string& ASQL) {
  TADOQuery q(nullptr);
  q.SetConnection(&ACon);
  q.SQL()->SetText(ASQL);
  q.Open();
  std::string s;
  for (; !q.Eof(); q.Next()) s += (s.empty() ? "" : "|") + q.Fields()->Fields(0)->AsString();
  return s;
}

TEST(DataFilterTables, TheSurveyTablesColumnsListTheirDistinctValues) {
  FormatGuard formats;
  TADOConnection con(nullptr);
  con.SetConnectionString(ConnectionStringFor(sampleDatabase()));
  TADOQuery q(nullptr);
  q.SetConnection(&con);
  q.SQL()->SetText("select id, regiao, comodos from domicilios");
  TDataSource source(nullptr);
  source.SetDataSet(&q);
  TObjectPtr<TTableController> dc(New<TTableController>(nullptr));
  Integer regiao = dc->AddColumn("regiao");
  Integer comodos = dc->AddColumn("comodos");
  dc->SetDataSource(&source);
  q.Open();
  ASSERT_EQ(dc->GetRecordCount(), 5000);
  // Hidden by the filter or not, every record's value is listed.
  dc->Filter()->AddItem(nullptr, dc->GetItem(regiao), foEqual, S("Sul"), "Sul");
  dc->Filter()->SetActive(true);
  ASSERT_LT(dc->GetRowCount(), 5000);
  TObjectPtr<TcxDataFilterValueList> list(dc->Filter()->CreateValueList());
  list->Load(regiao);
  EXPECT_EQ(listed(*list), "(All)|(Custom...)|Centro-Oeste|Nordeste|Norte|Sudeste|Sul") << "no region is blank";
  EXPECT_EQ(values(*list), queried(con, "select distinct regiao from domicilios order by regiao"));
  list->Load(comodos);
  EXPECT_EQ(listed(*list), "(All)|(Custom...)|(Blanks)|(NonBlanks)|1|2|3|4|5|6|7|8|9|10|11|12");
  EXPECT_EQ(values(*list),
            queried(con, "select distinct comodos from domicilios where comodos is not null order by comodos"));
  // The condition on Sul is marked in the region's list.
  list->Load(regiao);
  EXPECT_EQ(list->GetIndexByCriteriaItem(dc->Filter()->FindItemByItemLink(dc->GetItem(regiao))), 6);
}

TEST(DataFilterTables, TheOrdersShipRegionsListBlanksAndEachRegionOnce) {
  FormatGuard formats;
  TADOConnection con(nullptr);
  con.SetConnectionString(ConnectionStringFor(DataFilePath("nwind.mdb")));
  TADOQuery q(nullptr);
  q.SetConnection(&con);
  q.SQL()->SetText("select OrderID, ShipRegion, ShipVia from Orders");
  TDataSource source(nullptr);
  source.SetDataSet(&q);
  TObjectPtr<TTableController> dc(New<TTableController>(nullptr));
  Integer region = dc->AddColumn("ShipRegion");
  Integer via = dc->AddColumn("ShipVia");
  dc->SetDataSource(&source);
  q.Open();
  TObjectPtr<TcxDataFilterValueList> list(dc->Filter()->CreateValueList());
  list->Load(region);
  EXPECT_EQ(list->Items(2).DisplayText, "(Blanks)");
  EXPECT_EQ(list->Items(3).DisplayText, "(NonBlanks)");
  EXPECT_EQ(values(*list),
            queried(con, "select distinct ShipRegion from Orders where ShipRegion is not null order by ShipRegion"));
  list->Load(via);
  EXPECT_EQ(listed(*list), "(All)|(Custom...)|1|2|3");
}

}  // namespace
