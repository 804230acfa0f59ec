// Footer and group summaries of a data controller: what each kind makes of nulls, mixed
// and large values and of no records at all; the selected-records and grid-mode rules;
// group values per level and summary group; the texts with their default and own formats;
// recalculation after edits, inserts, deletes and filtering; and the collections' links,
// assignment and handlers.
#include <functional>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxDataStorage.h"
#include "cx/foundation/cxDataUtils.h"
#include "cx/foundation/cxVariants.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Stands in for a column. It holds nothing but the ID, and the default of -1 is also what the
// controller answers for no item, so an object not yet added never matches a real ID.
class TSummaryTestItem : public TObject {
  RTL_DECLARE_CLASS(TSummaryTestItem, TObject)
public:
  TSummaryTestItem() = default;
  Integer ID = -1;
};
RTL_IMPLEMENT_CLASS(TSummaryTestItem)

// A provider over a data source that only shows a window of its records.
class TGridModeProvider : public TcxCustomDataProvider {
  RTL_DECLARE_CLASS(TGridModeProvider, TcxCustomDataProvider)
public:
  using TcxCustomDataProvider::TcxCustomDataProvider;
  bool IsGridMode() override { return GridMode; }
  // Static because the controller is given only the provider class, so a test has no instance to
  // configure. The flag outlives each test, which is why SetUp puts it back to false.
  static inline bool GridMode = false;
};
RTL_IMPLEMENT_CLASS(TGridModeProvider)

// The view's items are its own objects; each carries its ID (its index when added).
class TSummaryController : public TcxCustomDataController {
  RTL_DECLARE_CLASS(TSummaryController, TcxCustomDataController)
public:
  explicit TSummaryController(TComponent* AOwner) : TcxCustomDataController(AOwner) {}
  // at() throws for an index outside the list, including a negative one, which the cast turns into
  // a huge number. Tests must not ask for an item after removing it.
  TObject* GetItem(Integer AItemIndex) override { return FItems.at(static_cast<size_t>(AItemIndex)).get(); }
  Integer GetItemID(TObject* AItem) override { return AItem ? As<TSummaryTestItem>(AItem)->ID : -1; }
  TClass GetDataProviderClass() override { return TGridModeProvider::StaticClass(); }
  // The object is stored and has its ID before AddItem runs, so GetItem and GetItemID can already
  // answer for it. The value type comes last because it is set by index, and that index must exist
  // first.
  Integer AddTestItem(TcxValueTypeClass AType) {
    FItems.emplace_back(New<TSummaryTestItem>());
    FItems.back()->ID = static_cast<Integer>(FItems.size()) - 1;
    AddItem(FItems.back().get());
    Integer index = static_cast<Integer>(FItems.size()) - 1;
    SetItemValueTypeClass(index, AType);
    return index;
  }
  // The item is unregistered while it is still in the list, and only then erased. Later items
  // would move down one index but keep their IDs, so index and ID go on agreeing only when the
  // last item is the one removed.
  void RemoveTestItem(Integer AIndex) {
    RemoveItem(FItems[static_cast<size_t>(AIndex)].get());
    FItems.erase(FItems.begin() + AIndex);
  }
  std::vector<TObjectPtr<TSummaryTestItem>> FItems;
};
RTL_IMPLEMENT_CLASS(TSummaryController)

// Counts the after-summary events and can act inside them.
class TSummaryWatcher : public TObject {
  RTL_DECLARE_CLASS(TSummaryWatcher, TObject)
public:
  TSummaryWatcher() = default;
  Integer AfterSummaryCount = 0;
  std::function<void(TcxDataSummary*)> Inside;
  // The count goes up before Inside runs, so a handler that provoked another calculation would
  // show up as an extra count.
  void AfterSummary(TcxDataSummary* ASender) {
    ++AfterSummaryCount;
    if (Inside) Inside(ASender);
  }
  // Sums the absolute values and counts only the negative ones.
  void AbsoluteSum(TcxDataSummaryItems*, const TcxSummaryEventArguments&, TcxSummaryEventOutArguments& AOut) {
    // A Null returns with Done untouched, which leaves that value to the summary's own rules.
    if (VarIsNull(AOut.Value)) return;
    double v = AOut.Value.AsDouble();
    // SummaryValue is Empty until the first value arrives, so the running total starts from 0.
    // Over -2, 3, -4 it goes 2, 5, 9, and CountValue ends at 2.
    AOut.SummaryValue = (VarIsEmpty(AOut.SummaryValue) ? 0.0 : AOut.SummaryValue.AsDouble()) + (v < 0 ? -v : v);
    if (v < 0) ++AOut.CountValue;
    // Marks the value as handled. Without it the summary would add and count the value itself, on
    // top of the work done here.
    AOut.Done = true;
  }
  // Takes every value as twice itself, leaving the work to the summary.
  void Doubled(TcxDataSummaryItems*, const TcxSummaryEventArguments&, TcxSummaryEventOutArguments& AOut) {
    // Done stays unset, so the changed value goes through the normal calculation: -2, 3, -4 are
    // summed as -4 + 6 - 8 = -6, and the count is still 3.
    if (!VarIsNull(AOut.Value)) AOut.Value = AOut.Value * Variant(2);
  }
  // AText arrives already formatted and is wrapped in place. The bracket shape shows which place
  // the text was asked for: square for the footer, angled for a group.
  void Bracketed(TcxDataSummaryItem*, const Variant&, bool AIsFooter, std::string& AText) {
    AText = (AIsFooter ? "[" : "<") + AText + (AIsFooter ? "]" : ">");
  }
};
RTL_IMPLEMENT_CLASS(TSummaryWatcher)

class DataSummaryTest : public ::testing::Test {
protected:
  // The items get the indexes and IDs 0, 1 and 2 in this order, and the assignment test relies on
  // a second controller giving out the same ones. Amount holds variants, so one column can mix
  // integers, floats, texts, dates and Nulls.
  void SetUp() override {
    TGridModeProvider::GridMode = false;
    FOwner = New<TComponent>(nullptr);
    DC = New<TSummaryController>(FOwner);
    Group = DC->AddTestItem(TcxStringValueType::Instance());
    Sub = DC->AddTestItem(TcxStringValueType::Instance());
    Amount = DC->AddTestItem(TcxVariantValueType::Instance());
    Watcher = New<TSummaryWatcher>();
  }
  // The controller goes before the component that owns it, and the watcher goes last because the
  // summary's handlers point at it.
  void TearDown() override {
    FreeAndNil(DC);
    FreeAndNil(FOwner);
    FreeAndNil(Watcher);
  }
  TcxDataSummary* S() { return DC->Summary(); }
  TObject* item(Integer AIndex) { return DC->GetItem(AIndex); }
  // One record per value of Amount; Group and Sub from the given texts when present.
  void Fill(const std::vector<Variant>& AValues, const std::vector<std::string>& AGroups = {},
            const std::vector<std::string>& ASubs = {}) {
    // The lock gathers all the writes into one rebuild when it leaves scope. Without it, tests
    // that count calculations would see one for each cell.
    UpdateLock<TcxCustomDataController> lock(DC);
    // The records must exist before values are written to them. Filling again with the same count
    // overwrites Amount but leaves Group and Sub alone unless new texts are given.
    DC->SetRecordCount(static_cast<Integer>(AValues.size()));
    for (size_t r = 0; r < AValues.size(); ++r) {
      Integer record = static_cast<Integer>(r);
      DC->SetValue(record, Amount, AValues[r]);
      if (r < AGroups.size()) DC->SetValue(record, Group, AGroups[r]);
      if (r < ASubs.size()) DC->SetValue(record, Sub, ASubs[r]);
    }
  }
  // Items are appended, so the order of these calls gives the index that the footer value and text
  // methods take.
  TcxDataSummaryItem* AddFooter(TcxSummaryKind AKind, Integer AItem) {
    TcxDataSummaryItem* item = S()->FooterSummaryItems()->Add();
    item->SetItemLink(DC->GetItem(AItem));
    item->SetKind(AKind);
    return item;
  }
  TcxDataSummaryItem* AddGroupItem(TcxDataSummaryItems* AItems, TcxSummaryKind AKind, Integer AItem,
                                   TcxSummaryPosition APosition = spGroup) {
    TcxDataSummaryItem* item = AItems->Add();
    item->SetItemLink(DC->GetItem(AItem));
    item->SetKind(AKind);
    item->SetPosition(APosition);
    return item;
  }
  std::string footerText(Integer AIndex) { return S()->GetFooterSummaryText(AIndex); }
  // Goes by visible rows, not records: a collapsed group adds one text and hides its children, so
  // the expected lists depend on what is expanded.
  std::vector<std::string> groupTexts() {
    std::vector<std::string> out;
    for (Integer row = 0; row < DC->GetRowCount(); ++row) out.push_back(S()->GetGroupSummaryText(row));
    return out;
  }
  // Adds the variant type to the text, so that 6 as an Integer and 6 as a Double compare as
  // different. Empty and Null are caught first to keep them apart from each other and from an
  // empty string.
  static std::string show(const Variant& V) {
    if (VarIsEmpty(V)) return "(empty)";
    if (VarIsNull(V)) return "(null)";
    return VarToStr(V) + ":" + VarTypeAsText(VarType(V));
  }

  TComponent* FOwner = nullptr;
  TSummaryController* DC = nullptr;
  TSummaryWatcher* Watcher = nullptr;
  Integer Group = 0, Sub = 0, Amount = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Kinds over nulls, mixed and large values

TEST_F(DataSummaryTest, EachKindTreatsNullsAsTheNullOptionSays) {
  struct Case {
    std::vector<Variant> values;
    TcxSummaryKind kind;
    bool nullIgnore;
    std::string expected;
  };
  // Over 2, Null, 4 the average is 6 / 3 = 2 when the Null counts and 6 / 2 = 3 when it is
  // ignored, a Double either way. With only Nulls, a sum that counts them is 0, while an average
  // that ignores them has nothing to divide by and stays Null.
  const std::vector<Case> cases = {
      // Without the option a Null is counted (and so divides the average) but adds nothing.
      {{2, Null(), 4}, skAverage, false, "2:Double"},
      {{2, Null(), 4}, skAverage, true, "3:Double"},
      {{2, Null(), 4}, skSum, false, "6:Integer"},
      {{2, Null(), 4}, skSum, true, "6:Integer"},
      {{2, Null(), 4}, skCount, false, "3:Integer"},
      {{2, Null(), 4}, skCount, true, "2:Integer"},
      {{Null(), 5, 3}, skMin, false, "3:Integer"},
      {{Null(), 5, 3}, skMax, false, "5:Integer"},
      {{Null(), 5}, skSum, false, "5:Integer"},
      {{Null(), Null()}, skSum, false, "0:Integer"},
      {{Null(), Null()}, skAverage, true, "(null)"},
      {{Null(), Null()}, skMin, false, "(null)"},
      {{7, 2, 9}, skNone, false, "(null)"},
  };
  TcxDataSummaryItem* footer = AddFooter(skNone, Amount);
  for (const Case& c : cases) {
    Fill(c.values);
    {
      // Kind and options change under one lock, so they take effect together. The block has to
      // close before the value is read, as the recalculation happens when the lock ends.
      UpdateLock<TcxDataSummary> lock(S());
      footer->SetKind(c.kind);
      S()->SetOptions(c.nullIgnore ? TcxSummaryOptions{soNullIgnore} : TcxSummaryOptions{});
    }
    EXPECT_EQ(c.expected, show(S()->GetFooterSummaryValue(0)))
        << "kind " << c.kind << (c.nullIgnore ? " ignoring nulls" : " counting nulls") << " over "
        << c.values.size() << " values";
  }
}

TEST_F(DataSummaryTest, NoRecordsGiveCountZeroAndNullTextsForTheOtherKinds) {
  // The order fixes the indexes used below: sum 0, minimum 1, maximum 2, count 3, average 4.
  for (TcxSummaryKind kind : {skSum, skMin, skMax, skCount, skAverage}) AddFooter(kind, Amount);
  Fill({});
  EXPECT_EQ("0:Integer", show(S()->GetFooterSummaryValue(3)));
  EXPECT_EQ("0", footerText(3));
  for (Integer i : {0, 1, 2, 4}) {
    EXPECT_EQ("(null)", show(S()->GetFooterSummaryValue(i))) << "footer item " << i;
    EXPECT_EQ("", footerText(i)) << "footer item " << i;
  }
  // Outside the values: Null and no text, never an error.
  EXPECT_EQ("(null)", show(S()->GetFooterSummaryValue(5)));
  // The five items have the indexes 0 to 4, so 5 is the first one past the end and -1 the first
  // one before the start.
  EXPECT_EQ("(null)", show(S()->GetFooterSummaryValue(-1)));
  EXPECT_EQ("", footerText(7));
}

TEST_F(DataSummaryTest, MixedAndLargeValuesAddWithoutWrapping) {
  AddFooter(skSum, Amount);
  AddFooter(skMax, Amount);
  AddFooter(skAverage, Amount);
  // An integer, a float and a text that reads as a number.
  Fill({1, 2.5, std::string("3")});
  EXPECT_EQ("6.5:Double", show(S()->GetFooterSummaryValue(0)));
  // The text "3" wins over 2.5, so the comparison is by number. Only the text of the result is
  // checked, which leaves the type of a maximum over mixed values open.
  EXPECT_EQ("3", VarToStr(S()->GetFooterSummaryValue(1)));
  // Integers past the 32-bit range widen instead of wrapping round.
  const Integer kMax = 2147483647;
  Fill({kMax, kMax, kMax});
  // Three times 2147483647 is 6442450941, which no longer fits in 32 bits. The average divides
  // that widened sum by 3 and comes back to the exact starting value.
  EXPECT_EQ("6442450941:Int64", show(S()->GetFooterSummaryValue(0)));
  EXPECT_EQ("2147483647:Double", show(S()->GetFooterSummaryValue(2)));
  Fill({Variant(Int64(9000000000000000000LL)), Variant(Int64(9000000000000000000LL))});
  // The sum of 1.8e19 is also past the Int64 limit of about 9.22e18, so the next step up is a
  // Double, compared with a tolerance because it holds only about 16 digits.
  EXPECT_DOUBLE_EQ(1.8e19, S()->GetFooterSummaryValue(0).AsDouble());
  EXPECT_EQ(varDouble, VarType(S()->GetFooterSummaryValue(0)));
}

TEST_F(DataSummaryTest, AValueTheKindCannotAddFailsTheRebuildButLeavesTheControllerWorking) {
  AddFooter(skSum, Amount);
  Fill({1, 2});
  bool raised = false;
  try {
    // Written outside any lock, so the rebuild runs inside this call and its exception comes out
    // here.
    DC->SetValue(1, Amount, std::string("abc"));
  } catch (const Exception&) {
    raised = true;
  }
  EXPECT_TRUE(raised) << "text under a sum is reported to the caller";
  EXPECT_EQ(0, DC->PendingChanges()) << "the rebuild's changes were still reported";
  // Replaces the text that could not be added, so the records are 1 and 5 and the sum is 6.
  DC->SetValue(1, Amount, 5);
  EXPECT_EQ("6:Integer", show(S()->GetFooterSummaryValue(0))) << "the next rebuild sums again";
}

TEST_F(DataSummaryTest, DatesKeepTheirTypeThroughMinimumAndAverage) {
  TDateTime d1 = EncodeDate(2024, 3, 1), d2 = EncodeDate(2024, 3, 5);
  AddFooter(skMin, Amount);
  AddFooter(skAverage, Amount);
  // The later date comes first, so the minimum has to replace its starting value. The average of 1
  // and 5 March is 3 March, a whole day, so its text shows no time.
  Fill({VarFromDateTime(d2), VarFromDateTime(d1)});
  EXPECT_EQ(varDate, VarType(S()->GetFooterSummaryValue(0)));
  EXPECT_DOUBLE_EQ(d1, S()->GetFooterSummaryValue(0).AsDateTime());
  EXPECT_EQ(varDate, VarType(S()->GetFooterSummaryValue(1)));
  EXPECT_DOUBLE_EQ(EncodeDate(2024, 3, 3), S()->GetFooterSummaryValue(1).AsDateTime());
  EXPECT_EQ("MIN=" + DateToStr(d1), footerText(0));
  EXPECT_EQ("AVG=" + DateToStr(EncodeDate(2024, 3, 3)), footerText(1));
}

// ---------------------------------------------------------------------------------------
// Which records count

TEST_F(DataSummaryTest, SelectedRecordsOnlyFollowTheSelection) {
  AddFooter(skSum, Amount);
  AddFooter(skCount, Amount);
  Fill({10, 20, 30, 40});
  S()->SetOptions({soSelectedRecords});
  DC->SetMultiSelect(true);
  // Gives a known starting point, whatever switching to multiple selection leaves selected.
  DC->ClearSelection();
  EXPECT_EQ("(null)", show(S()->GetFooterSummaryValue(0))) << "nothing selected";
  EXPECT_EQ("0:Integer", show(S()->GetFooterSummaryValue(1)));
  // With no sorting, grouping or filter, row and record indexes agree, so rows 1 and 3 hold 20 and
  // 40, which sum to 60.
  DC->ChangeRowSelection(1, true);
  DC->ChangeRowSelection(3, true);
  EXPECT_EQ("60:Integer", show(S()->GetFooterSummaryValue(0))) << "a selection change recalculates";
  EXPECT_EQ("2:Integer", show(S()->GetFooterSummaryValue(1)));
  S()->SetOptions({});
  EXPECT_EQ("100:Integer", show(S()->GetFooterSummaryValue(0)));
}

TEST_F(DataSummaryTest, OnlyRecordsThroughTheFilterCount) {
  AddFooter(skSum, Amount);
  Fill({1, 2, 3, 4});
  EXPECT_EQ("10:Integer", show(S()->GetFooterSummaryValue(0)));
  {
    UpdateLock<TcxCustomDataController> lock(DC);
    // The condition is strictly greater than 2, so the record holding 2 drops out and 3 + 4 = 7
    // remains. Adding the condition and switching the filter on share one rebuild.
    DC->Filter()->AddItem(nullptr, DC->GetItem(Amount), foGreater, 2, "2");
    DC->Filter()->SetActive(true);
  }
  EXPECT_EQ("7:Integer", show(S()->GetFooterSummaryValue(0)));
}

TEST_F(DataSummaryTest, InGridModeTheFooterSumsNothing) {
  AddFooter(skSum, Amount);
  AddFooter(skCount, Amount);
  // Set before Fill so that the rebuild it causes already sees grid mode. Three records exist, yet
  // the results are those of an empty controller.
  TGridModeProvider::GridMode = true;
  Fill({1, 2, 3});
  EXPECT_EQ("(null)", show(S()->GetFooterSummaryValue(0)));
  EXPECT_EQ("0:Integer", show(S()->GetFooterSummaryValue(1)));
}

// ---------------------------------------------------------------------------------------
// Recalculation

TEST_F(DataSummaryTest, EditsInsertsAndDeletesRecalculateOnceEach) {
  AddFooter(skSum, Amount);
  S()->SetOnAfterSummary(TcxAfterSummaryEvent(Watcher, &TSummaryWatcher::AfterSummary));
  Fill({1, 2, 3});
  EXPECT_EQ("6:Integer", show(S()->GetFooterSummaryValue(0)));
  // Drops the calculations caused by the setup, so only the changes below are counted.
  Watcher->AfterSummaryCount = 0;
  DC->SetValue(0, Amount, 11);
  EXPECT_EQ("16:Integer", show(S()->GetFooterSummaryValue(0)));
  // Appending is a change of its own and so is writing the new record's value. With the edit
  // before and the delete after, that makes the four calculations expected below.
  Integer record = DC->AppendRecord();
  DC->SetValue(record, Amount, 100);
  EXPECT_EQ("116:Integer", show(S()->GetFooterSummaryValue(0)));
  // Record 1 holds 2, so the sum falls from 116 to 114. The records left are 11, 3 and 100, and
  // the later bracket turns them into 1 + 1 + 100 = 102.
  DC->DeleteRecord(1);
  EXPECT_EQ("114:Integer", show(S()->GetFooterSummaryValue(0)));
  EXPECT_EQ(4, Watcher->AfterSummaryCount) << "one calculation per change";
  // Within one bracket: one calculation.
  Watcher->AfterSummaryCount = 0;
  {
    UpdateLock<TcxCustomDataController> lock(DC);
    DC->SetValue(0, Amount, 1);
    DC->SetValue(1, Amount, 1);
  }
  EXPECT_EQ(1, Watcher->AfterSummaryCount);
  EXPECT_EQ("102:Integer", show(S()->GetFooterSummaryValue(0)));
}

TEST_F(DataSummaryTest, KindsRecalculateWhileFormatsOnlyRedrawAndTheHandlerCannotLoop) {
  TcxDataSummaryItem* footer = AddFooter(skSum, Amount);
  S()->SetOnAfterSummary(TcxAfterSummaryEvent(Watcher, &TSummaryWatcher::AfterSummary));
  Fill({1, 2, 3});
  Watcher->AfterSummaryCount = 0;
  footer->SetFormat("0");
  EXPECT_EQ(0, Watcher->AfterSummaryCount) << "a format changes no value";
  EXPECT_EQ("6", footerText(0));
  footer->SetKind(skMax);
  EXPECT_EQ(1, Watcher->AfterSummaryCount);
  EXPECT_EQ("3", footerText(0));
  // Changes made by the after-summary handler start no new calculation.
  Watcher->Inside = [&](TcxDataSummary*) { footer->SetKind(footer->Kind() == skMax ? skMin : skMax); };
  // This edit is one calculation and takes the count from 1 to 2. During it the handler switches
  // the kind from maximum to minimum, a change that raised the count when it was made outside the
  // handler.
  DC->SetValue(0, Amount, 5);
  EXPECT_EQ(2, Watcher->AfterSummaryCount);
  // A bracket that is cancelled recalculates nothing; one that ends does, once.
  Watcher->Inside = nullptr;
  // The kind does change inside this bracket, but cancelling drops the recalculation, so the count
  // stays at 2 and no new value is expected here.
  S()->BeginUpdate();
  footer->SetKind(skSum);
  S()->CancelUpdate();
  EXPECT_EQ(2, Watcher->AfterSummaryCount);
  S()->BeginUpdate();
  footer->SetKind(skCount);
  // Two changes that each affect values are made in one bracket, so the count rises by just one.
  // No record holds a Null, so ignoring Nulls still counts 3.
  S()->SetOptions({soNullIgnore});
  S()->EndUpdate();
  EXPECT_EQ(3, Watcher->AfterSummaryCount);
  EXPECT_EQ("3:Integer", show(S()->GetFooterSummaryValue(0)));
}

TEST_F(DataSummaryTest, TheAfterSummaryEventWaitsForTheEndOfLoading) {
  AddFooter(skSum, Amount);
  S()->SetOnAfterSummary(TcxAfterSummaryEvent(Watcher, &TSummaryWatcher::AfterSummary));
  // Loading is set on the owner, not on the controller, which takes its own loading state from
  // there. Only the event is held back; the values are still calculated.
  FOwner->SetLoading(true);
  Fill({1, 2});
  EXPECT_EQ(0, Watcher->AfterSummaryCount);
  EXPECT_EQ("3:Integer", show(S()->GetFooterSummaryValue(0))) << "the values are there already";
  FOwner->SetLoading(false);
  // Delivers the one event held back while loading. The second call finds none waiting, so the
  // count stays at 1.
  DC->Loaded();
  EXPECT_EQ(1, Watcher->AfterSummaryCount);
  DC->Loaded();
  EXPECT_EQ(1, Watcher->AfterSummaryCount) << "fired once";
}

TEST_F(DataSummaryTest, TheSummaryHandlerCanDoTheWorkOrReplaceTheValue) {
  TcxDataSummaryItem* footer = AddFooter(skSum, Amount);
  AddFooter(skCount, Amount);
  // The handler belongs to the collection, so it is called for both footer items. The count item
  // reports the handler's CountValue and the sum item its SummaryValue.
  S()->FooterSummaryItems()->SetOnSummary(TcxSummaryEvent(Watcher, &TSummaryWatcher::AbsoluteSum));
  Fill({-2, 3, -4});
  EXPECT_EQ("9", VarToStr(S()->GetFooterSummaryValue(0)));
  EXPECT_EQ("2:Integer", show(S()->GetFooterSummaryValue(1))) << "its own count: the negative values";
  S()->FooterSummaryItems()->SetOnSummary(TcxSummaryEvent(Watcher, &TSummaryWatcher::Doubled));
  // Recalculates explicitly, so the test does not depend on whether a new handler alone causes a
  // recalculation.
  DC->Refresh();
  EXPECT_EQ("-6:Integer", show(S()->GetFooterSummaryValue(0)));
  EXPECT_EQ("3:Integer", show(S()->GetFooterSummaryValue(1)));
  EXPECT_EQ(skSum, footer->Kind());
}

// ---------------------------------------------------------------------------------------
// Groups

TEST_F(DataSummaryTest, GroupRowsShowTheirSubtreesSummaryInItemOrder) {
  TcxDataGroupSummaryItems* items = S()->DefaultGroupSummaryItems();
  AddGroupItem(items, skSum, Amount);
  AddGroupItem(items, skCount, Amount);
  // A footer-positioned item is left out of the group row's text.
  AddGroupItem(items, skMax, Amount, spFooter);
  Fill({5, 7.5, 1, 2}, {"A", "A", "B", "B"}, {"x", "y", "x", "x"});
  // The groups start collapsed, so there are just two rows: A with 5 + 7.5 = 12.5 and B with 1 + 2
  // = 3.
  DC->Groups()->ChangeGroupIndex(Group, 0);
  EXPECT_EQ((std::vector<std::string>{"(SUM=12.50, COUNT=2)", "(SUM=3.00, COUNT=2)"}), groupTexts());
  // Two levels: a level-0 group summarises its whole subtree; a data row shows its
  // deepest group's text.
  DC->Groups()->ChangeGroupIndex(Sub, 1);
  // Expanded, the nine rows are A, A/x, 5, A/y, 7.5, B, B/x, 1, 2, counted from 0. The row numbers
  // used below refer to this layout.
  DC->Groups()->FullExpand();
  EXPECT_EQ((std::vector<std::string>{"(SUM=12.50, COUNT=2)", "(SUM=5.00, COUNT=1)", "(SUM=5.00, COUNT=1)",
                                      "(SUM=7.50, COUNT=1)", "(SUM=7.50, COUNT=1)", "(SUM=3.00, COUNT=2)",
                                      "(SUM=3.00, COUNT=2)", "(SUM=3.00, COUNT=2)", "(SUM=3.00, COUNT=2)"}),
            groupTexts());
  // The footer-positioned item: found for its column, with its text in the group footer.
  EXPECT_EQ(2, S()->IndexOfGroupFooterItem(0, item(Amount)));
  EXPECT_EQ(-1, S()->IndexOfGroupFooterItem(0, item(Group)));
  EXPECT_EQ(-1, S()->IndexOfGroupFooterItem(5, item(Amount)));
  // The level chooses which enclosing group is summarised: this row's own value is 5, but at level
  // 0 it reports the maximum of all of A.
  EXPECT_EQ("MAX=7.50", S()->GetGroupFooterSummaryText(2, 0, 2)) << "row 2 lies in group A";
  EXPECT_EQ("MAX=2.00", S()->GetGroupFooterSummaryText(7, 0, 2));
  EXPECT_EQ("MAX=2.00", S()->GetGroupFooterSummaryText(7, 1, 2)) << "group B/x";
  EXPECT_EQ("", S()->GetGroupFooterSummaryText(0, 1, 2)) << "a level-0 row has no level-1 group";
  EXPECT_EQ("", S()->GetGroupFooterSummaryText(2, 0, 3)) << "no such item";
  EXPECT_EQ("", S()->GetGroupFooterSummaryText(99, 0, 0)) << "no such row";
  // Values by group: one element per item of the level.
  Integer groupB = DC->Groups()->GetDataGroupIndexByRowIndex(5);
  // Row 5 is the level-0 group B. The array has an element for the footer-positioned item too,
  // hence the high bound of 2, and element 0 is the sum 1 + 2 = 3.
  Variant values = S()->GetGroupSummaryValues(groupB);
  ASSERT_TRUE(VarIsArray(values));
  EXPECT_EQ(2, VarArrayHighBound(values, 1));
  EXPECT_EQ(3, values[0].AsInteger());
  EXPECT_TRUE(VarIsEmpty(S()->GetGroupSummaryValues(-1)));
  // Grouping by two items gives the levels 0 and 1, so 2 is the first level that does not exist.
  EXPECT_EQ(nullptr, S()->GetGroupSummaryItems(2));
  EXPECT_EQ(nullptr, S()->GetGroupSummaryItems(-1));
}

TEST_F(DataSummaryTest, ASummaryGroupServesTheLevelOfItsLinkedItem) {
  AddGroupItem(S()->DefaultGroupSummaryItems(), skCount, Amount);
  TcxDataSummaryGroup* bySub = S()->SummaryGroups()->Add();
  // The link ties these items to whichever level is grouped by Sub, which is level 1 below. Level
  // 0 is grouped by an item with no link and falls back to the default items.
  bySub->Links()->Add()->SetItemLink(item(Sub));
  AddGroupItem(bySub->SummaryItems(), skMin, Amount);
  bySub->SummaryItems()->SetBeginText("[");
  bySub->SummaryItems()->SetEndText("]");
  bySub->SummaryItems()->SetSeparator(";");
  AddGroupItem(bySub->SummaryItems(), skMax, Amount);
  Fill({5, 7, 1, 2}, {"A", "A", "B", "B"}, {"x", "x", "x", "y"});
  {
    UpdateLock<TcxCustomDataController> lock(DC);
    DC->Groups()->ChangeGroupIndex(Group, 0);
    DC->Groups()->ChangeGroupIndex(Sub, 1);
  }
  DC->Groups()->FullExpand();
  EXPECT_EQ(S()->DefaultGroupSummaryItems(), S()->GetGroupSummaryItems(0));
  EXPECT_EQ(bySub->SummaryItems(), S()->GetGroupSummaryItems(1));
  std::vector<std::string> texts = groupTexts();
  ASSERT_EQ(9u, texts.size());
  EXPECT_EQ("(COUNT=2)", texts[0]);
  EXPECT_EQ("[MIN=5.00; MAX=7.00]", texts[1]);
  // Row 6 is the data row holding 1. It shows the text of its group B/x, whose only record it is,
  // so minimum and maximum are equal. The separator ";" is followed by a space in the text.
  EXPECT_EQ("[MIN=1.00; MAX=1.00]", texts[6]);
  // An item is linked to one summary group at most: linking it elsewhere unlinks it here.
  TcxDataSummaryGroup* other = S()->SummaryGroups()->Add();
  other->Links()->Add()->SetItemLink(item(Sub));
  EXPECT_EQ(nullptr, bySub->Links()->Items(0)->ItemLink());
  EXPECT_EQ(other, S()->SummaryGroups()->FindByItemLink(item(Sub)));
  // Moving the link is enough to change which items serve level 1; the grouping itself is not
  // touched.
  EXPECT_EQ(other->SummaryItems(), S()->GetGroupSummaryItems(1));
  EXPECT_EQ("", groupTexts()[1]) << "the new group has no items";
}

// ---------------------------------------------------------------------------------------
// Texts

TEST_F(DataSummaryTest, DefaultFormatsByValueTypeKindAndPlace) {
  const std::string cur = cxMakeCurrencyDisplayFormat();
  struct Case {
    TVarType type;
    TcxSummaryKind kind;
    bool footer;
    std::string expected;
  };
  // The part after the semicolon formats negative numbers and is used on its own, so the kind's
  // prefix is repeated there. In the footer, sum and count drop the prefix while minimum, maximum
  // and average keep it. A date sum has no number pattern at all.
  const std::vector<Case> cases = {
      {varCurrency, skSum, false, "SUM=" + cur + ";SUM=-" + cur},
      {varCurrency, skSum, true, cur + ";-" + cur},
      {varCurrency, skAverage, true, "AVG=" + cur + ";AVG=-" + cur},
      {varCurrency, skCount, false, "COUNT=0"},
      {varDate, skSum, false, "SUM="},
      {varDate, skSum, true, ""},
      {varDate, skMin, true, "MIN="},
      {varDate, skCount, true, "0"},
      {varInteger, skSum, true, "0.00;-0.00"},
      {varDouble, skMax, false, "MAX=0.00;MAX=-0.00"},
      {varDouble, skCount, true, "0"},
      {varString, skAverage, true, "AVG=0.00;AVG=-0.00"},
      {varDouble, skNone, true, ""},
  };
  TcxDataSummaryItems* items = S()->FooterSummaryItems();
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, items->GetDefaultFormat(c.type, c.kind, c.footer))
        << VarTypeAsText(c.type) << " kind " << c.kind << (c.footer ? " footer" : " group");
}

TEST_F(DataSummaryTest, ValuesAreFormattedByTheirPatternDateTextAndHandler) {
  Integer price = DC->AddTestItem(TcxCurrencyValueType::Instance());
  TcxDataSummaryItem* sum = AddFooter(skSum, price);
  TcxDataSummaryItem* count = AddFooter(skCount, price);
  TcxDataSummaryItem* plain = AddFooter(skMin, Amount);
  {
    UpdateLock<TcxCustomDataController> lock(DC);
    DC->SetRecordCount(2);
    DC->SetValue(0, price, Currency::FromDouble(-1234.5));
    DC->SetValue(1, price, Currency::FromDouble(-1000));
    DC->SetValue(0, Amount, -3.456);
    DC->SetValue(1, Amount, 2);
  }
  const std::string cur = cxMakeCurrencyDisplayFormat();
  // The same text is checked twice: first through the whole two-part pattern, then built by hand
  // as a minus before the positive format, which shows that the second part was used. The sum is
  // -1234.5 - 1000 = -2234.5.
  EXPECT_EQ(FormatFloat(cur + ";-" + cur, -2234.5), footerText(0));
  EXPECT_EQ("-" + FormatFloat(cur, 2234.5), footerText(0)) << "the negative section";
  EXPECT_EQ("2", footerText(1));
  EXPECT_EQ("MIN=-3.46", footerText(2));
  // An own format replaces the default completely, so the MIN= prefix goes as well. The value
  // -3.456 is now rounded to one decimal, and the quoted part is copied as plain text.
  plain->SetFormat("0.0 'un'");
  EXPECT_EQ("-3.5 un", footerText(2));
  count->SetOnGetText(TcxDataSummaryItemGetTextEvent(Watcher, &TSummaryWatcher::Bracketed));
  EXPECT_EQ("[2]", footerText(1));
  // The handler also runs when a value is formatted directly. False asks for the group form, so
  // the default text has its COUNT= prefix and the handler uses angled brackets.
  EXPECT_EQ("<COUNT=2>", count->FormatValue(2, false));
  // No kind: the value's own text; Null: nothing.
  sum->SetKind(skNone);
  EXPECT_EQ("abc", sum->FormatValue(std::string("abc"), true));
  EXPECT_EQ("", plain->FormatValue(Null(), true));
  // A date group value: the prefix and the date, the time or both.
  TcxDataSummaryItem* dates = AddGroupItem(S()->DefaultGroupSummaryItems(), skMin, Amount);
  // A TDateTime keeps the day in its whole part and the time in its fraction. The first value has
  // no fraction and the second no whole day, so each is shown by the part it has, and their sum
  // shows both.
  TDateTime day = EncodeDate(2023, 12, 24), time = EncodeTime(13, 45, 0, 0);
  EXPECT_EQ("MIN=" + DateToStr(day), dates->FormatValue(VarFromDateTime(day), false));
  EXPECT_EQ("MIN=" + TimeToStr(time), dates->FormatValue(VarFromDateTime(time), false));
  EXPECT_EQ("MIN=" + DateTimeToStr(day + time), dates->FormatValue(VarFromDateTime(day + time), false));
}

// ---------------------------------------------------------------------------------------
// Links, removal and assignment

TEST_F(DataSummaryTest, AnItemLeavingTheViewUnbindsItsSummaries) {
  // Added last, so removing it leaves the indexes of Group, Sub and Amount unchanged.
  Integer extra = DC->AddTestItem(TcxIntegerValueType::Instance());
  AddFooter(skSum, extra);
  AddGroupItem(S()->DefaultGroupSummaryItems(), skSum, extra);
  TcxDataSummaryGroup* group = S()->SummaryGroups()->Add();
  group->Links()->Add()->SetItemLink(item(extra));
  AddFooter(skSum, Amount);
  Fill({1, 2});
  DC->SetValue(0, extra, 4);
  EXPECT_EQ(0, S()->FooterSummaryItems()->IndexOfItemLink(item(extra)));
  // After this the item can no longer be fetched by its index, so the checks below look at the
  // summary items by position. The items themselves stay in their collections and only lose their
  // field.
  DC->RemoveTestItem(extra);
  EXPECT_EQ(nullptr, S()->FooterSummaryItems()->Items(0)->Field());
  EXPECT_EQ(nullptr, S()->DefaultGroupSummaryItems()->Items(0)->Field());
  EXPECT_EQ(nullptr, group->Links()->Items(0)->Field());
  EXPECT_EQ("(null)", show(S()->GetFooterSummaryValue(0))) << "an unbound item sums nothing";
  EXPECT_EQ("3:Integer", show(S()->GetFooterSummaryValue(1)));
}

TEST_F(DataSummaryTest, AssigningASummaryCopiesItsItemsByItemAndItsOptions) {
  TcxDataSummaryItem* footer = AddFooter(skAverage, Amount);
  footer->SetFormat("0.0");
  AddGroupItem(S()->DefaultGroupSummaryItems(), skCount, Group, spFooter);
  S()->DefaultGroupSummaryItems()->SetSeparator(" |");
  TcxDataSummaryGroup* group = S()->SummaryGroups()->Add();
  group->Links()->Add()->SetItemLink(item(Sub));
  AddGroupItem(group->SummaryItems(), skMax, Amount);
  S()->SetOptions({soNullIgnore});
  S()->SetOnAfterSummary(TcxAfterSummaryEvent(Watcher, &TSummaryWatcher::AfterSummary));

  // A second view over other item objects with the same IDs.
  TSummaryController* copy = New<TSummaryController>(FOwner);
  // Frees the second controller on every way out, including the early return of a failed ASSERT,
  // and before TearDown frees the owner it shares.
  ScopeExit freeCopy([&] { FreeAndNil(copy); });
  // Three items give the IDs 0, 1 and 2, the same as Group, Sub and Amount. Only the IDs have to
  // agree; the value types here differ from the source's.
  for (int i = 0; i < 3; ++i) copy->AddTestItem(TcxVariantValueType::Instance());
  // Item links cannot be copied as pointers, since the source's item objects belong to the other
  // view. Each link is looked up by ID and bound to this controller's own item.
  copy->SetSummary(S());
  TcxDataSummary* c = copy->Summary();
  ASSERT_EQ(1, c->FooterSummaryItems()->Count());
  EXPECT_EQ(copy->GetItem(Amount), c->FooterSummaryItems()->Items(0)->ItemLink());
  EXPECT_EQ(skAverage, c->FooterSummaryItems()->Items(0)->Kind());
  EXPECT_EQ("0.0", c->FooterSummaryItems()->Items(0)->Format());
  EXPECT_EQ(spFooter, c->DefaultGroupSummaryItems()->Items(0)->Position());
  EXPECT_EQ(" |", c->DefaultGroupSummaryItems()->Separator());
  ASSERT_EQ(1, c->SummaryGroups()->Count());
  EXPECT_EQ(copy->GetItem(Sub), c->SummaryGroups()->Items(0)->Links()->Items(0)->ItemLink());
  EXPECT_EQ(skMax, c->SummaryGroups()->Items(0)->SummaryItems()->Items(0)->Kind());
  EXPECT_EQ(TcxSummaryOptions{soNullIgnore}, c->Options());
  EXPECT_TRUE(c->OnAfterSummary() == S()->OnAfterSummary());
  // The copy's footer computes over the copy's records.
  {
    UpdateLock<TcxCustomDataController> lock(copy);
    copy->SetRecordCount(2);
    copy->SetValue(0, Amount, 1);
    copy->SetValue(1, Amount, Null());
  }
  // This also shows the copied option at work: with the Null ignored the average is 1 / 1 = 1.0,
  // while counting it would give 0.5.
  EXPECT_EQ("1.0", c->GetFooterSummaryText(0));
  // Within one controller, items stay as they are (not remapped by ID).
  TcxDataSummaryItem* again = S()->FooterSummaryItems()->Add();
  again->Assign(footer);
  EXPECT_EQ(item(Amount), again->ItemLink());
}

TEST_F(DataSummaryTest, FooterItemsAreAlwaysInTheFooterAndNeverStoreAPosition) {
  TcxDataSummaryItem* footer = AddFooter(skSum, Amount);
  // Setting a position on a footer item is accepted without an error but has no effect.
  footer->SetPosition(spGroup);
  EXPECT_EQ(spFooter, footer->Position());
  EXPECT_FALSE(footer->NeedStorePosition());
  TcxDataSummaryItem* grouped = AddGroupItem(S()->DefaultGroupSummaryItems(), skSum, Amount);
  // A position needs storing only when it differs from the default, which for a group item is
  // spGroup.
  EXPECT_FALSE(grouped->NeedStorePosition());
  grouped->SetPosition(spFooter);
  EXPECT_TRUE(grouped->NeedStorePosition());
  TcxDataGroupSummaryItems* items = S()->DefaultGroupSummaryItems();
  // The begin text, end text and separator follow the same rule: untouched defaults are not
  // stored, and a changed separator is.
  EXPECT_FALSE(items->IsBeginTextStored() || items->IsEndTextStored() || items->IsSeparatorStored());
  items->SetSeparator(";");
  EXPECT_TRUE(items->IsSeparatorStored());
}
