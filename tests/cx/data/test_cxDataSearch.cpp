// Finding records by content in a controller of its own records: the incremental search
// (with its wrap-around and its end when the focus moves by other means), the incremental
// filter, the text search over the filtered records, the search by field values and the
// search of a group by its grouping values.
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataNotifications.h"
#include "cx/data/cxCustomDataSearch.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDataStorage.h"
#include "cx/data/cxFilter.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Stands for a column. It carries no data; the tests hand it back as the identity of an item, for
// instance to the filter or to RemoveItem.
class TSearchItem : public TObject {
  RTL_DECLARE_CLASS(TSearchItem, TObject)
public:
  TSearchItem() = default;
};
RTL_IMPLEMENT_CLASS(TSearchItem)

class TSearchController : public TcxCustomDataController {
  RTL_DECLARE_CLASS(TSearchController, TcxCustomDataController)
public:
  explicit TSearchController(TComponent* AOwner) : TcxCustomDataController(AOwner) {}
  // The index is checked by at(), so an item index outside FItems raises std::out_of_range instead
  // of reading past the end.
  TObject* GetItem(Integer AItemIndex) override { return FItems.at(static_cast<size_t>(AItemIndex)).get(); }
  // With TextItem set, that item is compared by its display text, which is one text for
  // every record: a comparison by text finds every record equal.
  bool GetItemSortByDisplayText(Integer AItemIndex, bool) override { return AItemIndex == TextItem; }
  // Answers one fixed text for TextItem, whatever the record holds, so a test can tell a
  // comparison by text from one by value. Other items keep the base class's text.
  void GetDisplayText(Integer ARecordIndex, Integer AItemIndex, std::string& S) override {
    if (AItemIndex == TextItem) S = "(oculto)";
    else TcxCustomDataController::GetDisplayText(ARecordIndex, AItemIndex, S);
  }
  // -1 equals no item index, so until a test sets it no item is compared by text and no text is
  // replaced.
  Integer TextItem = -1;
  // Stores the object first, then registers it, and takes its position in FItems as the item
  // index. That holds as long as items enter the controller through this method, because both
  // lists then grow in step.
  Integer AddTestItem(TcxValueTypeClass AType) {
    FItems.emplace_back(New<TSearchItem>());
    AddItem(FItems.back().get());
    Integer index = static_cast<Integer>(FItems.size()) - 1;
    SetItemValueTypeClass(index, AType);
    return index;
  }
  // Owns the items. RemoveItem on the controller takes nothing out of this list, so GetItem still
  // answers the object afterwards and the indexes of the others do not move.
  std::vector<TObjectPtr<TSearchItem>> FItems;
};
RTL_IMPLEMENT_CLASS(TSearchController)

// Counts the search notifications a view would get.
class TSearchNotices : public TObject {
  RTL_DECLARE_CLASS(TSearchNotices, TObject)
public:
  TSearchNotices() = default;
  // Grows and is not reset, so a test that wants the notices of one step must keep the earlier
  // count and compare against it.
  Integer Count = 0;
  void UpdateControl(TcxUpdateControlInfo* AInfo) {
    // The cast picks out one kind of update; other kinds give a null pointer and are not counted.
    if (dynamic_cast<TcxSearchChangedInfo*>(AInfo)) ++Count;
  }
};
RTL_IMPLEMENT_CLASS(TSearchNotices)

class DataSearchTest : public ::testing::Test {
protected:
  // Name becomes item 0 and City item 1, in the order of the two calls. The handler keeps the
  // address of notices, a fixture member that is still alive when TearDown frees the controller.
  void SetUp() override {
    FOwner = New<TComponent>(nullptr);
    DC = New<TSearchController>(FOwner);
    Name = DC->AddTestItem(TcxStringValueType::Instance());
    City = DC->AddTestItem(TcxStringValueType::Instance());
    DC->OnUpdateControl = TcxUpdateControlEvent(&notices, &TSearchNotices::UpdateControl);
  }
  // The controller goes before the component that was given as its owner. Freed the other way
  // round, the owner would already have destroyed it and DC would be left dangling.
  void TearDown() override {
    FreeAndNil(DC);
    FreeAndNil(FOwner);
  }
  // Record r takes the r-th name and the r-th city. When ACities is shorter than ANames, the
  // remaining records get no city value from here.
  void fill(const std::vector<std::string>& ANames, const std::vector<std::string>& ACities = {}) {
    // Held to the end of the method, so that the record count and the values are set as one
    // update.
    UpdateLock<TcxCustomDataController> lock(DC);
    DC->SetRecordCount(static_cast<Integer>(ANames.size()));
    for (size_t r = 0; r < ANames.size(); ++r) {
      DC->SetValue(static_cast<Integer>(r), Name, Variant(ANames[r]));
      if (r < ACities.size()) DC->SetValue(static_cast<Integer>(r), City, Variant(ACities[r]));
    }
  }
  // Lists the names in row order, not in storage order, so sorting and filtering show in the
  // result. With no rows it gives an empty string.
  std::string names() {
    std::string s;
    for (Integer row = 0; row < DC->GetRowCount(); ++row) s += (row ? "," : "") + DC->DisplayTexts(DC->GetRowInfo(row).RecordIndex, Name);
    return s;
  }
  TComponent* FOwner = nullptr;
  TSearchController* DC = nullptr;
  TSearchNotices notices;
  Integer Name = -1, City = -1;
};

// The ten initials all differ, so a one-letter search has one possible match. The names are not in
// alphabetical order, and the capital in Abel shows whether case matters.
const std::vector<std::string> kTen = {"zeca", "Abel", "caio", "dora", "eva", "fabio", "gil", "hugo", "ivo", "joao"};

TEST_F(DataSearchTest, LocateWrapsAroundFromTheFocusedRecordAndLocateNextDoesNot) {
  fill(kTen);
  TcxDataControllerSearch* search = DC->Search();
  // Focus starts on eva, record 4. The one name beginning with ab is record 1, behind the focus,
  // so Locate can reach it only by going past the end and starting again.
  DC->ChangeFocusedRowIndex(4);
  EXPECT_FALSE(search->Locate(Name, ""));
  EXPECT_EQ(DC->GetFocusedRecordIndex(), 4) << "an empty text changes nothing";
  EXPECT_FALSE(search->Searching());

  EXPECT_TRUE(search->Locate(Name, "ab"));
  EXPECT_EQ(DC->GetFocusedRecordIndex(), 1) << "Abel, found after wrapping around";
  EXPECT_TRUE(search->Searching());
  EXPECT_EQ(search->SearchText(), "ab");
  EXPECT_EQ(search->ItemIndex(), Name);
  EXPECT_GT(notices.Count, 0);
  EXPECT_FALSE(search->LocateNext(true)) << "no later record begins with ab";
  EXPECT_FALSE(search->LocateNext(false)) << "nor an earlier one";
  EXPECT_EQ(DC->GetFocusedRecordIndex(), 1);
  EXPECT_TRUE(search->Searching()) << "finding nothing more does not end the search";

  // Nothing begins with the text: the focus and the search stay.
  EXPECT_FALSE(search->Locate(Name, "abx"));
  EXPECT_EQ(search->SearchText(), "ab");
}

TEST_F(DataSearchTest, LocateNextStepsThroughTheMatchesInRowOrder) {
  fill({"ana", "bia", "ANITA", "carla", "anabela"});
  DC->ChangeSortOrder(Name, soDescending);  // carla, bia, anita, anabela, ana
  TcxDataControllerSearch* search = DC->Search();
  DC->ChangeFocusedRowIndex(0);
  // Of the rows carla, bia, ANITA, anabela, ana, the last three begin with an. The search from row
  // 0 therefore stops at row 2, and the capitals do not matter.
  ASSERT_TRUE(search->Locate(Name, "an"));
  EXPECT_EQ(DC->GetFocusedRowIndex(), 2);
  EXPECT_TRUE(search->LocateNext(true));
  EXPECT_EQ(DC->GetFocusedRowIndex(), 3);
  EXPECT_TRUE(search->LocateNext(true));
  EXPECT_EQ(DC->GetFocusedRowIndex(), 4);
  // Rows 2 and 3 still match, so a wrapping search would have succeeded here. The failure leaves
  // the focus on row 4, which is why the step back lands on row 3.
  EXPECT_FALSE(search->LocateNext(true));
  EXPECT_TRUE(search->LocateNext(false));
  EXPECT_EQ(DC->GetFocusedRowIndex(), 3);
}

TEST_F(DataSearchTest, TheSearchEndsWhenTheFocusMovesByOtherMeansOrItsItemGoes) {
  fill(kTen);
  TcxDataControllerSearch* search = DC->Search();
  ASSERT_TRUE(search->Locate(Name, "d"));
  EXPECT_EQ(DC->GetFocusedRecordIndex(), 3);
  // Locate has already sent notices of its own, so the count is taken here to isolate those caused
  // by the change of focus.
  Integer before = notices.Count;
  DC->ChangeFocusedRowIndex(6);
  EXPECT_FALSE(search->Searching());
  EXPECT_EQ(search->SearchText(), "");
  EXPECT_GT(notices.Count, before) << "the view hears that the search ended";
  EXPECT_FALSE(search->LocateNext(true));

  // A search must be running again before the item is removed, or the checks below would pass
  // merely because the previous one had ended.
  ASSERT_TRUE(search->Locate(Name, "h"));
  DC->RemoveItem(DC->GetItem(Name));
  EXPECT_FALSE(search->Searching());
  EXPECT_EQ(search->ItemIndex(), -1);
}

TEST_F(DataSearchTest, OnlyRecordsThatPassTheFilterAreSearched) {
  fill(kTen);
  DC->Filter()->AddItem(nullptr, DC->GetItem(Name), foNotEqual, Variant(std::string("eva")), "eva");
  DC->Filter()->SetActive(true);
  DC->ChangeFocusedRowIndex(0);
  // eva is the one name beginning with ev and the filter leaves it out, so the search finds
  // nothing although the record is still stored.
  EXPECT_FALSE(DC->Search()->Locate(Name, "ev"));
  EXPECT_TRUE(DC->Search()->Locate(Name, "F"));
  // The result is a record index. With eva gone fabio stands on row 4, but its record is still 5.
  EXPECT_EQ(DC->GetFocusedRecordIndex(), 5);
}

TEST_F(DataSearchTest, TheIncrementalFilterKeepsRecordsBeginningWithItsText) {
  fill({"Bia", "ana", "bruno", "carla", "BETO"});
  // Bia, the first match, is both record 0 and row 0. A text that matches nothing answers -1, as
  // the call with x below shows.
  EXPECT_EQ(DC->ApplyIncrementalFilter(Name, "b"), 0);
  EXPECT_TRUE(DC->IsIncrementalFilterActive());
  EXPECT_EQ(names(), "Bia,bruno,BETO");
  EXPECT_FALSE(DC->ChangeIncrementalFilterText("b")) << "the same text";
  EXPECT_TRUE(DC->ChangeIncrementalFilterText("br"));
  EXPECT_EQ(names(), "bruno");
  // The filter takes effect even when nothing matches: the call reports -1 and the view is left
  // without rows.
  EXPECT_EQ(DC->ApplyIncrementalFilter(Name, "x"), -1);
  EXPECT_EQ(names(), "");
  // An empty text filters nothing.
  DC->ChangeIncrementalFilterText("");
  EXPECT_FALSE(DC->IsIncrementalFilterActive());
  EXPECT_EQ(names(), "Bia,ana,bruno,carla,BETO");
  // The record being edited stays whatever its text.
  DC->ApplyIncrementalFilter(Name, "b");
  // The filter b leaves Bia, bruno and BETO, so row 1 is record 2.
  DC->ChangeFocusedRowIndex(1);  // bruno
  DC->Edit();
  DC->SetEditValue(Name, Variant(std::string("zeca")), TcxDataEditValueSource::Value);
  // Refresh runs the filter again while the edit is open. zeca does not begin with b, yet its row
  // must stay, or the user would lose the record in the middle of typing.
  DC->Refresh();
  EXPECT_EQ(names(), "Bia,zeca,BETO");
  // Cancelling drops the typed zeca, so the full list below shows bruno again.
  DC->Cancel();
  DC->ResetIncrementalFilter();
  EXPECT_FALSE(DC->IsIncrementalFilterActive());
  EXPECT_EQ(DC->GetIncrementalFilterText(), "");
  EXPECT_EQ(names(), "Bia,ana,bruno,carla,BETO");
  EXPECT_FALSE(DC->ChangeIncrementalFilterText("b")) << "no filter runs";
}

TEST_F(DataSearchTest, FindRecordIndexByTextSearchesEveryRecordOnceWithWrap) {
  fill({"ana", "bia", "ana", "carla", "bia"});
  // The start is a record index and is itself examined, which is why ana from 0 gives 0. From 3
  // going forward, records 3 and 4 hold carla and bia, so ana gives -1; with wrap the search goes
  // on to 0. A start of 5 or -1 lies outside the five records and gives -1 even with wrap.
  struct Case {
    Integer start;
    bool forward, wrap, partial;
    const char* text;
    Integer expected;
  } cases[] = {
      {0, true, false, false, "ana", 0},
      {1, true, false, false, "ana", 2},
      {3, true, false, false, "ana", -1},
      {3, true, true, false, "ana", 0},
      {3, false, false, false, "ana", 2},
      {4, true, true, true, "CAR", 3},
      {4, true, true, false, "CAR", -1},
      // Backward from the first record the wrap pass goes through the others from the end.
      {0, false, true, false, "bia", 4},
      {0, false, false, false, "bia", -1},
      {0, false, true, false, "ana", 0},
      {5, true, true, false, "ana", -1},
      {-1, true, true, false, "ana", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start) + (c.forward ? " forward" : " backward") +
                 (c.wrap ? " wrap" : "") + (c.partial ? " partial" : ""));
    EXPECT_EQ(DC->FindRecordIndexByText(c.start, Name, c.forward, c.wrap, c.partial, c.text), c.expected);
  }
}

TEST_F(DataSearchTest, FindRecordByFieldsComparesEveryFieldGiven) {
  fill({"ana", "bia", "ana", "ana"}, {"Porto", "Lisboa", "Braga", "Braga"});
  std::vector<TcxCustomDataField*> both{DC->ItemField(Name), DC->ItemField(City)};
  // Record 3 is ana of Braga. Record 0 shares only the name, so record 2 is the first that equals
  // it in both fields.
  EXPECT_EQ(DC->FindRecordByFields(3, both), 2) << "the first equal record in storage order";
  EXPECT_EQ(DC->FindRecordByFields(3, {DC->ItemField(Name)}), 0);
  // The record given is not excluded: bia of Lisboa occurs once, so the search finds record 1
  // itself.
  EXPECT_EQ(DC->FindRecordByFields(1, both), 1);
  EXPECT_EQ(DC->FindRecordByFields(3, {}), -1) << "no fields match nothing";
}

TEST_F(DataSearchTest, AKeyLocateObjectFindsTheFirstRecordEqualToTheValuesItWasGiven) {
  fill({"ana", "bia", "ana", "ana"}, {"Porto", "Lisboa", "Braga", "Braga"});
  TcxValueDef* nameDef = DC->ItemField(Name)->ValueDef();
  TcxValueDef* cityDef = DC->ItemField(City)->ValueDef();
  TcxDataStorage* storage = DC->DataStorage();
  // Kept outside the inner block so that the record's release can be checked after the locate
  // object is destroyed.
  Integer internal = 0;
  {
    TObjectPtr<TcxDataControllerKeyLocateObject> locate(New<TcxDataControllerKeyLocateObject>(DC));
    locate->Fields() = {DC->ItemField(Name), DC->ItemField(City)};
    EXPECT_EQ(locate->FindRecordIndex(), -1) << "nothing read yet";

    // The reader supplies values by column definition, without a record behind them. ReadData
    // copies them into an internal record, and that record is what the search compares with.
    TcxValueDefUnboundReader values;
    values.SetValue(nameDef, Variant(std::string("ana")));
    values.SetValue(cityDef, Variant(std::string("Braga")));
    locate->ReadData(&values);
    internal = locate->InternalRecordIndex();
    EXPECT_LT(internal, 0);
    EXPECT_TRUE(storage->IsInternalRecordInUse(internal));
    // Records 2 and 3 both hold ana of Braga; the lower index is the answer.
    EXPECT_EQ(locate->FindRecordIndex(), 2);

    values.SetValue(cityDef, Variant(std::string("Lisboa")));
    locate->ReadData(&values);
    EXPECT_EQ(locate->InternalRecordIndex(), internal) << "the internal record is kept";
    EXPECT_EQ(locate->FindRecordIndex(), -1) << "no ana lives in Lisboa";
    values.Truncate(1);  // the city goes: Null matches no city
    EXPECT_EQ(values.Count(), 1);
    locate->ReadData(&values);
    EXPECT_EQ(locate->FindRecordIndex(), -1);

    // Another record's values.
    TcxValueDefRecordReader record(DC, 3);
    locate->ReadData(&record);
    EXPECT_EQ(locate->FindRecordIndex(), 2);
    locate->Fields().clear();
    EXPECT_EQ(locate->FindRecordIndex(), -1) << "no fields, nothing found";
  }
  EXPECT_FALSE(storage->IsInternalRecordInUse(internal)) << "the locate object frees its record";
}

// Households of five cities and four names, in an order that follows neither.
void fillGroups(TSearchController* DC, Integer AName, Integer ACity) {
  static const char* const cities[] = {"Porto", "Braga", "Lisboa", "Faro", "Evora"};
  static const char* const names[] = {"ana", "bia", "caio", "dora"};
  UpdateLock<TcxCustomDataController> lock(DC);
  DC->SetRecordCount(60);
  for (Integer r = 0; r < 60; ++r) {
    // 7 and 5 share no factor, so the cities change at each step: records 0 to 4 get Porto,
    // Lisboa, Evora, Braga and Faro.
    DC->SetValue(r, ACity, Variant(std::string(cities[(r * 7) % 5])));
    // Each block of 20 records holds the 20 pairs of city and name once, and r / 20 shifts the
    // names from block to block. Record 0 is ana, while record 20 gives (60 + 1) % 4 = 1, bia.
    DC->SetValue(r, AName, Variant(std::string(names[(r * 3 + r / 20) % 4])));
  }
}

TEST_F(DataSearchTest, AGroupLocateObjectFindsARecordOfTheGroupAtItsLevel) {
  fillGroups(DC, Name, City);
  DC->Groups()->ChangeGroupIndex(City, 0);
  DC->Groups()->ChangeGroupIndex(Name, 1);
  TcxValueDef* cityDef = DC->ItemField(City)->ValueDef();
  TcxValueDef* nameDef = DC->ItemField(Name)->ValueDef();
  // At level 0 the name plays no part, so it is left empty. At level 1 both values must match:
  // Lisboa exists, but Lisboa with zeca does not.
  struct Case {
    const char* city;
    const char* name;
    Integer level;
    bool found;
  };
  const Case cases[] = {
      {"Porto", "", 0, true},      {"Evora", "", 0, true},     {"Braga", "", 0, true},
      {"Aveiro", "", 0, false},    {"Viseu", "", 0, false},    {"Faro", "caio", 1, true},
      {"Lisboa", "ana", 1, true},  {"Evora", "dora", 1, true}, {"Lisboa", "zeca", 1, false},
      {"Aveiro", "ana", 1, false},
  };
  // Both directions are tried, because a search through sorted groups has to follow the order they
  // are sorted in.
  for (TcxDataSortOrder order : {soAscending, soDescending}) {
    DC->ChangeSortOrder(City, order);
    TObjectPtr<TcxDataControllerGroupLocateObject> locate(New<TcxDataControllerGroupLocateObject>(DC));
    // Nobody assigned these fields: the locate object takes them from the grouping, outermost
    // group first.
    ASSERT_EQ(locate->Fields(), (std::vector<TcxCustomDataField*>{DC->ItemField(City), DC->ItemField(Name)}));
    EXPECT_TRUE(locate->FindGroupRecordEnabled());
    TcxValueDefUnboundReader values;
    locate->SetLevel(0);
    EXPECT_EQ(locate->FindRecordIndex(), -1) << "nothing read yet";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.city) + "/" + c.name + (order == soAscending ? " ascending" : " descending"));
      values.SetValue(cityDef, Variant(std::string(c.city)));
      values.SetValue(nameDef, Variant(std::string(c.name)));
      locate->ReadData(&values);
      locate->SetLevel(c.level);
      // A level takes in the groups above it: level 0 compares the city alone, level 1 the city
      // and the name.
      EXPECT_EQ(locate->FindFields().size(), static_cast<size_t>(c.level + 1));
      Integer record = locate->FindRecordIndex();
      if (!c.found) {
        EXPECT_EQ(record, -1);
        continue;
      }
      // Which record of the group comes back is left open; the checks ask only that it belongs to
      // the right group.
      ASSERT_GE(record, 0);
      EXPECT_EQ(DC->DisplayTexts(record, City), c.city);
      if (c.level == 1) EXPECT_EQ(DC->DisplayTexts(record, Name), c.name);
    }
    locate->SetLevel(-1);
    EXPECT_TRUE(locate->FindFields().empty());
    EXPECT_EQ(locate->FindRecordIndex(), -1) << "no level, no group";
  }
}

TEST_F(DataSearchTest, FindGroupRecordSearchesTheFilteredRowsOnly) {
  fillGroups(DC, Name, City);
  DC->Groups()->ChangeGroupIndex(City, 0);
  DC->Filter()->AddItem(nullptr, DC->GetItem(City), foNotEqual, Variant(std::string("Faro")), "Faro");
  DC->Filter()->SetActive(true);
  Integer faro = -1, braga = -1;
  // Walks the stored records, not the rows, so Faro is found although the filter hides it. The
  // last match is kept: record 59 for Faro and 58 for Braga.
  for (Integer r = 0; r < DC->GetRecordCount(); ++r) {
    if (DC->DisplayTexts(r, City) == "Faro") faro = r;
    if (DC->DisplayTexts(r, City) == "Braga") braga = r;
  }
  ASSERT_GE(faro, 0);
  EXPECT_EQ(DC->FindGroupRecord(faro, 1), -1) << "the group of Faro is filtered out";
  Integer record = DC->FindGroupRecord(braga, 1);
  ASSERT_GE(record, 0);
  EXPECT_EQ(DC->DisplayTexts(record, City), "Braga");
}

TEST_F(DataSearchTest, AGroupByDisplayTextIsLocatedByValuesRecordByRecord) {
  fillGroups(DC, Name, City);
  // Set before grouping, so that the groups are built while all the cities show the same text.
  DC->TextItem = City;
  DC->Groups()->ChangeGroupIndex(City, 0);
  DC->Groups()->ChangeGroupIndex(Name, 1);
  TObjectPtr<TcxDataControllerGroupLocateObject> locate(New<TcxDataControllerGroupLocateObject>(DC));
  EXPECT_FALSE(locate->FindGroupRecordEnabled()) << "the city is compared by its display text";
  TcxValueDefUnboundReader values;
  values.SetValue(DC->ItemField(City)->ValueDef(), Variant(std::string("Lisboa")));
  values.SetValue(DC->ItemField(Name)->ValueDef(), Variant(std::string("caio")));
  locate->ReadData(&values);
  // The first household of Lisboa (and of Lisboa's caio) in storage order: the texts, all
  // the same, are not what the locate compares.
  Integer lisboa = -1, lisboaCaio = -1;
  // Goes from the last record down, so the final assignment is the lowest index: record 1 for
  // Lisboa and record 6 for caio of Lisboa.
  for (Integer r = DC->GetRecordCount() - 1; r >= 0; --r) {
    Variant city;
    // The city must be read as a value here, since its display text is the same for every record.
    DC->GetFieldValue(r, DC->ItemField(City), city);
    if (city.AsString() != "Lisboa") continue;
    lisboa = r;
    if (DC->DisplayTexts(r, Name) == "caio") lisboaCaio = r;
  }
  ASSERT_GT(lisboa, 0) << "the first record is not Lisboa's, so a match by text would show";
  locate->SetLevel(0);
  EXPECT_EQ(locate->FindRecordIndex(), lisboa);
  locate->SetLevel(1);
  EXPECT_EQ(locate->FindRecordIndex(), lisboaCaio);
  EXPECT_FALSE(DC->InGroupLocate()) << "the mark falls after the locate";
  // Once the locate is over, the city is again to be compared by its display text, so sorting and
  // grouping go on as before.
  EXPECT_TRUE(DC->IsSortByDisplayTextNeeded(DC->ItemField(City)));
}

}  // namespace
