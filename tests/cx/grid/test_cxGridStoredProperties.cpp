// What a layout store asks of a record view and its items: the stored names (component
// names, or IDs in storage-name mode), the filter and summary groups of stored properties
// with their text forms and conversion errors, the stored children and the children made
// while restoring.
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/grid/cxGridTableView.h"
#include "platform/gui/GuiTestSupport.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

// Answers the data-set filter switch the way a data-set controller does, and remembers it.
class TLinkAnsweringController : public TcxGridDataController {
  // Gives the class its runtime type, whose StaticClass() the view below returns so that its
  // controller is of this class.
  RTL_DECLARE_CLASS(TLinkAnsweringController, TcxGridDataController)
public:
  using TcxGridDataController::TcxGridDataController;
  // Answers one name. For any other it returns false and leaves AValue alone, which tells the
  // caller that the name is not known here.
  bool GetStoredPropertyValue(const std::string& AName, Variant& AValue) override {
    if (AName != "FilterAutoDataSetFilter") return false;
    AValue = AutoDataSetFilter;
    return true;
  }
  // The conversion runs before the assignment, so a value that fails to convert leaves the flag as
  // it was.
  bool SetStoredPropertyValue(const std::string& AName, const Variant& AValue) override {
    if (AName != "FilterAutoDataSetFilter") return false;
    AutoDataSetFilter = AValue.AsBoolean();
    return true;
  }
  bool AutoDataSetFilter = false;
};
RTL_IMPLEMENT_CLASS(TLinkAnsweringController)

class TStoringTableView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TStoringTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  // Makes the view create the controller above. The cast to TLinkAnsweringController in a test
  // below depends on this.
  TClass GetDataControllerClass() override { return TLinkAnsweringController::StaticClass(); }
};
RTL_IMPLEMENT_CLASS(TStoringTableView)

class GridStoredPropertiesTest : public TableViewFixture<TStoringTableView> {
protected:
  // cidade is added first and so has index 0, nome index 1. Two records hold Rio while the nome
  // values are all different, so a filter on Rio leaves two records and one on nome1 leaves one.
  void SetUp() override {
    TableViewFixture<TStoringTableView>::SetUp();
    cidade = addTextColumn(view, "Cidade", 90);
    nome = addTextColumn(view, "Nome", 90);
    TcxCustomDataController* dc = view->DataController();
    dc->SetRecordCount(3);
    const char* cities[] = {"Rio", "SP", "Rio"};
    for (Integer i = 0; i < 3; ++i) {
      dc->SetValue(i, 0, std::string(cities[i]));
      dc->SetValue(i, 1, "nome" + std::to_string(i));
    }
  }
  TcxDataFilterCriteria* filter() { return view->DataController()->Filter(); }
  // A name that is not answered is reported as a failure, but the test runs on with whatever the
  // view left in v. The group of the name has to be switched on first.
  Variant get(const std::string& AName) {
    Variant v;
    EXPECT_TRUE(view->GetStoredPropertyValue(AName, v)) << AName << " is not answered";
    return v;
  }
  // The stored values of every filter name, for "nothing changed" checks.
  std::string filterState() {
    // Both groups must be on, as each name is read through get(). FilterAutoDataSetFilter is not
    // part of the text, so a change to it would not show.
    std::string s;
    for (const char* name : {"FilterActive", "FilterDateTimeFormat", "FilterMaxValueListCount", "FilterOptions",
                             "FilterPercentWildcard", "FilterUnderscoreWildcard", "Filter", "SummaryOptions"})
      s += std::string(name) + "=" + VarToStr(get(name)) + ";";
    return s;
  }
  static std::vector<std::string> lines(TStrings* AList) {
    std::vector<std::string> v;
    for (Integer i = 0; i < AList->Count(); ++i) v.push_back(AList->Strings(i));
    return v;
  }
  TcxGridColumn* cidade = nullptr;
  TcxGridColumn* nome = nullptr;
};

TEST_F(GridStoredPropertiesTest, TheViewAndItsPartsOfferTheStoreInterfaces) {
  // Supports gives null for an interface the object does not offer, which tells a stored object
  // from a stored parent.
  EXPECT_NE(Supports<IcxPropertyStoreObject>(view), nullptr);
  EXPECT_NE(Supports<IcxPropertyStoreParent>(view), nullptr);
  EXPECT_NE(Supports<IcxPropertyStoreObject>(cidade), nullptr);
  EXPECT_EQ(Supports<IcxPropertyStoreParent>(cidade), nullptr) << "an item has no stored children";
  TcxDataSummaryItem* footer = view->DataController()->Summary()->FooterSummaryItems()->Add();
  EXPECT_NE(Supports<IcxPropertyStoreObject>(footer), nullptr);
  // Through the interface, the names come as lines of a list, after what it held.
  TStringList names;
  // A line put in beforehand shows that the names are appended and the list is not cleared.
  names.Add("before");
  EXPECT_TRUE(Supports<IcxPropertyStoreObject>(cidade)->GetStoredProperties(&names));
  EXPECT_EQ(lines(&names), (std::vector<std::string>{"before", "AlignmentHorz", "Index", "Visible", "SortOrder",
                                                     "SortIndex", "GroupIndex", "Width"}));
}

TEST_F(GridStoredPropertiesTest, TheFilterAndSummaryGroupsAddTheirNamesOnlyWhenOn) {
  const std::vector<std::string> own = {"Footer", "GroupByBox", "GroupFooters", "NewItemRow"};
  EXPECT_EQ(view->GetStoredProperties(), own) << "both groups are off on a new view";
  Variant v;
  EXPECT_FALSE(view->GetStoredPropertyValue("FilterActive", v)) << "an off group answers nothing";
  // Writing is refused as well: the call returns false without raising, and the next line shows
  // that the options were not touched.
  EXPECT_FALSE(view->SetStoredPropertyValue("SummaryOptions", Variant(std::string("[soNullIgnore]"))));
  EXPECT_TRUE(view->DataController()->Summary()->Options().Empty());

  view->SetStoredGroups({StoredPropertyGroup::Filter, StoredPropertyGroup::Summary});
  EXPECT_EQ(view->GetStoredProperties(),
            (std::vector<std::string>{"Footer", "GroupByBox", "GroupFooters", "NewItemRow", "FilterActive",
                                      "FilterAutoDataSetFilter", "FilterDateTimeFormat", "FilterMaxValueListCount",
                                      "FilterOptions", "FilterPercentWildcard", "FilterUnderscoreWildcard", "Filter",
                                      "SummaryOptions"}));
  // The new set replaces the old one, so the filter names are gone and 4 + 1 = 5 names remain.
  view->SetStoredGroups({StoredPropertyGroup::Summary});
  EXPECT_EQ(view->GetStoredProperties().back(), "SummaryOptions");
  EXPECT_EQ(view->GetStoredProperties().size(), own.size() + 1);
}

// One value on its way in and out. The cases run in order on the same view, so the checks after
// the loop see the last value applied under each name.
struct StoredValueCase {
  const char* Name;
  const char* Stored;    // the text applied
  const char* ReadBack;  // what the view then answers
};

TEST_F(GridStoredPropertiesTest, FilterAndSummaryValuesGoInAndComeBackAsText) {
  view->SetStoredGroups({StoredPropertyGroup::Filter, StoredPropertyGroup::Summary});
  const StoredValueCase cases[] = {
      {"FilterActive", "true", "True"},
      {"FilterActive", "FALSE", "False"},
      {"FilterDateTimeFormat", "dd/mm/yyyy", "dd/mm/yyyy"},
      {"FilterMaxValueListCount", "25", "25"},
      {"FilterOptions", "[fcoCaseInsensitive,fcoSoftNull]", "[fcoCaseInsensitive,fcoSoftNull]"},
      // Names are matched without regard to case; unknown ones are passed over.
      {"FilterOptions", "[ FCOSOFTCOMPARE , fcoNothing]", "[fcoSoftCompare]"},
      {"FilterOptions", "[]", "[]"},
      {"FilterPercentWildcard", "*", "*"},
      {"FilterUnderscoreWildcard", "?x", "?"},
      {"SummaryOptions", "[soSelectedRecords]", "[soSelectedRecords]"},
      {"SummaryOptions", "[soNullIgnore,soSelectedRecords]", "[soNullIgnore,soSelectedRecords]"},
  };
  // The answer is built from the stored value, not echoed: true comes back as True, and of ?x only
  // the first character is kept as the wildcard. Each case is read back at once, since a later one
  // may overwrite it.
  for (const StoredValueCase& c : cases) {
    EXPECT_TRUE(view->SetStoredPropertyValue(c.Name, Variant(std::string(c.Stored)))) << c.Name;
    EXPECT_EQ(VarToStr(get(c.Name)), c.ReadBack) << c.Name << " from " << c.Stored;
  }
  EXPECT_TRUE(filter()->Options().Empty()) << "the last options applied were []";
  // Checks the filter object itself, because a text that was merely remembered would also pass the
  // loop above.
  EXPECT_EQ(filter()->MaxValueListCount(), 25);
  EXPECT_EQ(filter()->UnderscoreWildcard(), '?');
  // The integer comes as an integer value, the flag as a Boolean.
  EXPECT_EQ(get("FilterMaxValueListCount").VType(), varInteger);
  EXPECT_EQ(get("FilterActive").VType(), varBoolean);
  // An empty wildcard text stands for character 0.
  view->SetStoredPropertyValue("FilterPercentWildcard", Variant(std::string()));
  EXPECT_EQ(filter()->PercentWildcard(), '\0');
}

TEST_F(GridStoredPropertiesTest, TheFilterIsStoredAsHexadecimalCriteriaAndComesBack) {
  view->SetStoredGroups({StoredPropertyGroup::Filter});
  // No conditions: the prefix and the digits of an empty criteria stream.
  TStringStream empty;
  // The expected digits are taken from the filter's own stream, so the test does not depend on the
  // layout of that stream.
  filter()->WriteData(&empty);
  const std::string emptyText = "Hex:" + cxStringToHexString(empty.DataString());
  EXPECT_EQ(VarToStr(get("Filter")), emptyText);

  cidade->DataBinding()->AddToFilter(nullptr, foEqual, Variant(std::string("Rio")));
  filter()->SetActive(true);
  EXPECT_EQ(view->DataController()->GetFilteredRecordCount(), 2);
  const std::string stored = VarToStr(get("Filter"));
  ASSERT_EQ(stored.rfind("Hex:", 0), 0u);
  // The search starts at index 4, past the prefix, whose own lower-case e would match.
  EXPECT_EQ(stored.find_first_of("abcdef", 4), std::string::npos) << "upper-case digits: " << stored;
  const std::string text = filter()->GetFilterText();

  // The empty text clears the filter; the stored one brings the condition back; the digits
  // may come in either case.
  view->SetStoredPropertyValue("Filter", Variant(emptyText));
  EXPECT_TRUE(filter()->IsEmpty());
  EXPECT_EQ(view->DataController()->GetFilteredRecordCount(), 3);
  std::string lower = stored;
  for (size_t i = 4; i < lower.size(); ++i) lower[i] = static_cast<char>(tolower(lower[i]));
  view->SetStoredPropertyValue("Filter", Variant(lower));
  // Comparing the filter text shows that the same condition is back, and the record count shows
  // that it is applied again.
  EXPECT_EQ(filter()->GetFilterText(), text);
  EXPECT_EQ(view->DataController()->GetFilteredRecordCount(), 2);
}

struct BadValueCase {
  const char* Name;
  std::string Value;
  const char* Error;  // the class of the error raised
};

// A value that does not convert raises the converter's error and changes nothing: not the
// property itself, not the filter, not any other stored value.
TEST_F(GridStoredPropertiesTest, ValuesThatDoNotConvertRaiseAndChangeNothing) {
  // Starts from a filter with a condition, an option and the active flag set, so that a value
  // partly applied or cleared before the error would show up in the comparison.
  view->SetStoredGroups({StoredPropertyGroup::Filter, StoredPropertyGroup::Summary});
  nome->DataBinding()->AddToFilter(nullptr, foEqual, Variant(std::string("nome1")));
  filter()->SetActive(true);
  filter()->SetOptions({fcoSoftNull});
  // Cuts off the four characters of the prefix; the cases put it back, halve the digits or leave
  // it out.
  const std::string validHex = VarToStr(get("Filter")).substr(4);
  const BadValueCase cases[] = {
      {"FilterActive", "maybe", "EPropertyConvertError"},
      {"FilterActive", "", "EPropertyConvertError"},
      {"FilterOptions", "fcoCaseInsensitive", "EPropertyConvertError"},
      {"SummaryOptions", "soNullIgnore]", "EPropertyConvertError"},
      {"Filter", "Hex:0G", "EcxHexStringConvertError"},
      // A stream cut short is refused by the criteria reader.
      {"Filter", "Hex:" + validHex.substr(0, validHex.size() / 2), "EReadError"},
      // Text without the prefix the view writes is refused rather than read four
      // characters late (it would give another filter, or garbage).
      {"Filter", validHex, "EcxHexStringConvertError"},
      {"Filter", "Hex", "EcxHexStringConvertError"},
  };
  const std::string before = filterState();
  const std::string filterText = filter()->GetFilterText();
  for (const BadValueCase& c : cases) {
    // Stays empty if nothing is raised, which then fails the comparison with c.Error.
    std::string raised;
    try {
      view->SetStoredPropertyValue(c.Name, Variant(c.Value));
    } catch (const Exception& e) {
      raised = e.ClassName();
    }
    EXPECT_EQ(raised, c.Error) << c.Name << "=" << c.Value;
    EXPECT_EQ(filterState(), before) << c.Name << "=" << c.Value;
    EXPECT_EQ(filter()->GetFilterText(), filterText) << c.Name << "=" << c.Value;
  }
  EXPECT_EQ(view->DataController()->GetFilteredRecordCount(), 1);
}

TEST_F(GridStoredPropertiesTest, OtherFilterNamesGoToTheDataControllersLink) {
  auto* link = static_cast<TLinkAnsweringController*>(view->DataController());
  Variant v;
  // The controller would answer this name, so the refusal comes from the view, which looks at the
  // group first.
  EXPECT_FALSE(view->GetStoredPropertyValue("FilterAutoDataSetFilter", v)) << "the filter group is off";
  view->SetStoredGroups({StoredPropertyGroup::Filter});
  link->AutoDataSetFilter = true;
  ASSERT_TRUE(view->GetStoredPropertyValue("FilterAutoDataSetFilter", v));
  EXPECT_TRUE(v.AsBoolean());
  EXPECT_TRUE(view->SetStoredPropertyValue("FilterAutoDataSetFilter", Variant(false)));
  EXPECT_FALSE(link->AutoDataSetFilter);
}

TEST_F(GridStoredPropertiesTest, ItemsAreStoredByNameOrInStorageNameModeByID) {
  EXPECT_EQ(view->GetStoredObjectName(), "View");
  EXPECT_EQ(nome->GetStoredObjectName(), "ViewNome");
  EXPECT_EQ(view->FindItemByObjectName("ViewNome"), nome);
  // 1 is the ID of nome, as the storage-name part below shows, yet it finds nothing here.
  EXPECT_EQ(view->FindItemByObjectName("1"), nullptr) << "by name outside storage-name mode";

  TcxGridColumn* seventh = nullptr;
  while (view->NextItemID() <= 7) seventh = static_cast<TcxGridColumn*>(view->CreateItem());
  ASSERT_EQ(seventh->ID(), 7);
  // A storage name switches the view to names by ID. The view then answers the storage name
  // itself, and component names no longer find an item.
  view->SetStorageName("Pessoas");
  EXPECT_EQ(view->GetStoredObjectName(), "Pessoas");
  EXPECT_EQ(seventh->GetStoredObjectName(), "7");
  EXPECT_EQ(nome->GetStoredObjectName(), "1");
  EXPECT_EQ(view->FindItemByObjectName("7"), seventh);
  EXPECT_EQ(view->FindItemByObjectName("ViewNome"), nullptr);
  EXPECT_EQ(view->FindItemByObjectName("99"), nullptr);
}

TEST_F(GridStoredPropertiesTest, TheChildrenAreTheItemsThenWithTheSummaryGroupTheSummaries) {
  TcxDataSummary* summary = view->DataController()->Summary();
  summary->FooterSummaryItems()->Add();
  summary->FooterSummaryItems()->Add();
  summary->DefaultGroupSummaryItems()->Add();
  TcxDataSummaryGroup* group0 = summary->SummaryGroups()->Add();
  group0->SummaryItems()->Add();
  group0->Links()->Add();
  group0->Links()->Add();
  summary->SummaryGroups()->Add();
  // Puts nome before cidade, which was created first, to show that the children follow the item
  // order and not the order of creation.
  view->ChangeItemIndex(nome, 0);

  TStringList children;
  view->GetStoredChildren(&children);
  EXPECT_EQ(lines(&children), (std::vector<std::string>{"ViewNome", "ViewCidade"}));
  EXPECT_EQ(children.Objects(0), nome);

  view->SetStoredGroups({StoredPropertyGroup::Summary});
  children.Clear();
  view->GetStoredChildren(&children);
  // Each group is followed by its own items and links before the next group comes, and the index
  // after _Item or _Link counts within that group.
  EXPECT_EQ(lines(&children),
            (std::vector<std::string>{"ViewNome", "ViewCidade", "FooterSummaryItem0", "FooterSummaryItem1",
                                      "DefaultGroupSummaryItem0", "SummaryGroup0", "SummaryGroup0_Item0",
                                      "SummaryGroup0_Link0", "SummaryGroup0_Link1", "SummaryGroup1"}));
  // The objects run parallel to the names: position 3 is FooterSummaryItem1, 7 is
  // SummaryGroup0_Link0 and 9 is SummaryGroup1.
  EXPECT_EQ(children.Objects(3), summary->FooterSummaryItems()->Items(1));
  EXPECT_EQ(children.Objects(7), group0->Links()->Items(0));
  EXPECT_EQ(children.Objects(9), summary->SummaryGroups()->Items(1));
}

struct CreateChildCase {
  const char* Name;
  const char* Made;  // "footer", "default", "group", "item 1", "link 0", or "" for none
};

TEST_F(GridStoredPropertiesTest, RestoringMakesTheChildrenItsNamesAskFor) {
  TcxDataSummary* summary = view->DataController()->Summary();
  // Groups 0 and 1 must exist beforehand, since the names with _Item and _Link refer to a group
  // that is already there.
  summary->SummaryGroups()->Add();
  summary->SummaryGroups()->Add();
  // Without the summary group only items are made.
  EXPECT_EQ(view->CreateStoredChild("FooterSummaryItem0", "TcxGridTableSummaryItem"), nullptr);
  view->SetStoredGroups({StoredPropertyGroup::Summary});
  // The group number before _Item or _Link picks an existing group, but the last number is no
  // position: DefaultGroupSummaryItem4 adds the first default item, and SummaryGroup7 adds group 2
  // after 0 and 1. The order of the cases matters, because that one raises the number of groups to
  // three.
  const CreateChildCase cases[] = {
      {"FooterSummaryItem0", "footer"},
      {"DefaultGroupSummaryItem4", "default"},
      {"SummaryGroup1_Item0", "item 1"},
      {"SummaryGroup0_Link2", "link 0"},
      {"SummaryGroup7", "group"},
      // Group 3 does not exist while there are only the groups 0 to 2.
      {"SummaryGroup3_Item0", ""},
      {"SummaryGroupX_Item0", ""},
      {"SummaryGroup_Link0", ""},
      {"Something", ""},
  };
  for (const CreateChildCase& c : cases) {
    Integer footers = summary->FooterSummaryItems()->Count();
    Integer defaults = summary->DefaultGroupSummaryItems()->Count();
    Integer groups = summary->SummaryGroups()->Count();
    // The class name is the same for groups and links too, so in these cases the stored name alone
    // decides what is made.
    TObject* made = view->CreateStoredChild(c.Name, "TcxGridTableSummaryItem");
    std::string what;
    if (summary->FooterSummaryItems()->Count() > footers) what = "footer";
    if (summary->DefaultGroupSummaryItems()->Count() > defaults) what = "default";
    if (summary->SummaryGroups()->Count() > groups) what = "group";
    // Items and links are found by pointer instead of by count, which also tells the group they
    // went into. Just the groups present before the call are searched.
    for (Integer g = 0; g < groups; ++g) {
      TcxDataSummaryGroup* group = summary->SummaryGroups()->Items(g);
      for (Integer j = 0; j < group->SummaryItems()->Count(); ++j)
        if (group->SummaryItems()->Items(j) == made) what = "item " + std::to_string(g);
      for (Integer j = 0; j < group->Links()->Count(); ++j)
        if (group->Links()->Items(j) == made) what = "link " + std::to_string(g);
    }
    EXPECT_EQ(what, c.Made) << c.Name;
    EXPECT_EQ(made == nullptr, std::string(c.Made).empty()) << c.Name;
  }
}

TEST_F(GridStoredPropertiesTest, AnItemMadeWhileRestoringTakesTheStoredNameOutsideStorageNameMode) {
  Integer count = view->ItemCount();
  TObject* made = view->CreateStoredChild("ViewValor", "TcxGridColumn");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(view->ItemCount(), count + 1);
  EXPECT_EQ(static_cast<TcxGridColumn*>(made)->Name(), "ViewValor");
  EXPECT_EQ(view->CreateStoredChild("ViewOutro", "TcxGridDBColumn"), nullptr) << "another item class";
  // A name the component rules refuse leaves no item behind.
  EXPECT_THROW(view->CreateStoredChild("ViewValor", "TcxGridColumn"), Exception);
  // ViewValor is already taken by the first column made here, so the second call raises and the
  // count stays at one more than at the start.
  EXPECT_EQ(view->ItemCount(), count + 1);

  // In storage-name mode 12 stands for an ID and is not a component name, so the new column stays
  // unnamed.
  view->SetStorageName("Pessoas");
  TObject* unnamed = view->CreateStoredChild("12", "TcxGridColumn");
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(static_cast<TcxGridColumn*>(unnamed)->Name(), "");
  view->DeleteStoredChild("12", unnamed);
  EXPECT_EQ(view->ItemCount(), count + 1);
}

}  // namespace
