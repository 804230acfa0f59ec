// cxCustomDataGroupingFiltering: sorting, grouping and filtering: controller groups, filter criteria, value lists.
#include "cx/data/cxCustomDataGroupingFiltering.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_set>
#include <vector>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataControllerInfo.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/DistinctValues.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxDataUtils.h"
#include "cx/foundation/cxFilterConsts.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

// Turns sort, group and filter requests made by item index into work on the controller's fields.
// Each index is resolved to a field, and the controller info, which holds the sorting and grouping
// lists and the group tree, carries out the change inside an update lock. The group queries read
// that same tree, where a deepest group covers a range of positions in the record list. The filter
// criteria pair an active flag with a tree of conditions that read record values through the
// controller, and a change to them refreshes its rows. The value list gathers one item's distinct
// values for choosing a filter.
RTL_IMPLEMENT_CLASS(TcxDataControllerGroups)
RTL_IMPLEMENT_CLASS(TcxDataFilterCriteriaItem)
RTL_IMPLEMENT_CLASS(TcxDataFilterValueList)

// ---------------------------------------------------------------------------------------
// Sorting, grouping and filtering

void TcxCustomDataController::ChangeSortIndex(Integer AItemIndex, Integer ASortIndex) {
  TcxCustomDataField* field = ItemField(AItemIndex);
  UpdateLock<TcxCustomDataController> lock(this);
  FDataControllerInfo->ChangeSortIndex(field, ASortIndex);
}

void TcxCustomDataController::ChangeSortOrder(Integer AItemIndex, TcxDataSortOrder AOrder) {
  TcxCustomDataField* field = ItemField(AItemIndex);
  // Asking for the order already in effect returns before the lock and the sorting mark. The order
  // compared may come from the grouping list, so a grouped item that already has AOrder is left
  // alone too.
  if (GetItemSortOrder(AItemIndex) == AOrder) return;
  UpdateLock<TcxCustomDataController> lock(this);
  MarkSortingChanged();
  FDataControllerInfo->ChangeSorting(field, AOrder);
}

void TcxCustomDataController::ClearSorting(bool AKeepGroupedItems) {
  UpdateLock<TcxCustomDataController> lock(this);
  FDataControllerInfo->ClearSorting(AKeepGroupedItems);
}

TcxDataSortOrder TcxCustomDataController::GetItemSortOrder(Integer AItemIndex) {
  TcxCustomDataField* field = ItemField(AItemIndex);
  // The sorting list is searched first, so a field present in both lists reports the order of its
  // sorting entry. A field in neither list gives soNone.
  for (const TcxDataSortInfo& entry : FDataControllerInfo->SortingFields())
    if (entry.Field == field) return entry.SortOrder;
  for (const TcxDataSortInfo& entry : FDataControllerInfo->GroupingFields())
    if (entry.Field == field) return entry.SortOrder;
  return soNone;
}

// Looks in the sorting list only. An item that is merely grouped gives -1 here although
// GetItemSortOrder reports an order for it.
Integer TcxCustomDataController::GetItemSortIndex(Integer AItemIndex) {
  TcxCustomDataField* field = ItemField(AItemIndex);
  const auto& sorting = FDataControllerInfo->SortingFields();
  for (size_t i = 0; i < sorting.size(); ++i)
    if (sorting[i].Field == field) return static_cast<Integer>(i);
  return -1;
}

TClass TcxCustomDataController::GetFilterCriteriaClass() { return TcxDataFilterCriteria::StaticClass(); }

// ---------------------------------------------------------------------------------------
// TcxDataControllerGroups

TcxDataGroups* TcxDataControllerGroups::groups() const { return FDataController->DataControllerInfo()->GroupTree(); }

// Takes a row index, while the child queries below take a data group index;
// GetDataGroupIndexByRowIndex converts the first into the second.
void TcxDataControllerGroups::ChangeExpanding(Integer ARowIndex, bool AExpanded, bool ARecursive) {
  FDataController->DataControllerInfo()->ChangeExpanding(ARowIndex, AExpanded, ARecursive);
}

void TcxDataControllerGroups::FullExpand() { FDataController->DataControllerInfo()->FullExpand(); }

void TcxDataControllerGroups::ChangeGroupIndex(Integer AItemIndex, Integer AGroupIndex) {
  TcxCustomDataField* field = FDataController->ItemField(AItemIndex);
  // An ungrouped item has group index -1, so asking to ungroup it again ends here without a lock
  // or a grouping mark.
  if (GetItemGroupIndex(AItemIndex) == AGroupIndex) return;
  UpdateLock<TcxCustomDataController> lock(FDataController);
  // Read before the change, because SetGrouped below can alter the answer and the last step
  // compares the two.
  bool gridMode = FDataController->IsGridMode();
  FDataController->MarkGroupingChanged();
  FDataController->DataControllerInfo()->ChangeGroupIndex(field, AGroupIndex);
  // Must follow ChangeGroupIndex, since the count is taken from the list it has just changed.
  // Ungrouping the only grouped item leaves a count of 0 and passes false.
  FDataController->Provider()->SetGrouped(GetGroupingItemCount() > 0);
  // A grouped controller holds all its records: grouping leaves grid mode, and back.
  if (FDataController->IsGridMode() != gridMode) FDataController->RebuildStructure();
}

Integer TcxDataControllerGroups::GetGroupingItemCount() {
  return static_cast<Integer>(FDataController->DataControllerInfo()->GroupingFields().size());
}

// A level is a position in the grouping list, 0 being the outermost. A level outside the list
// gives -1 instead of an item index.
Integer TcxDataControllerGroups::GetGroupingItemIndex(Integer ALevel) {
  const auto& grouping = FDataController->DataControllerInfo()->GroupingFields();
  if (ALevel < 0 || ALevel >= static_cast<Integer>(grouping.size())) return -1;
  return grouping[static_cast<size_t>(ALevel)].Field->Index();
}

// The reverse of GetGroupingItemIndex: with items 5 and 2 grouped in that order, item 2 gives 1
// and an item that is not grouped gives -1.
Integer TcxDataControllerGroups::GetItemGroupIndex(Integer AItemIndex) {
  TcxCustomDataField* field = FDataController->ItemField(AItemIndex);
  const auto& grouping = FDataController->DataControllerInfo()->GroupingFields();
  for (size_t i = 0; i < grouping.size(); ++i)
    if (grouping[i].Field == field) return static_cast<Integer>(i);
  return -1;
}

Integer TcxDataControllerGroups::GetChildCount(Integer ADataGroupIndex) {
  TcxDataGroups* g = groups();
  // Index -1 stands for the root above the top-level groups, so it is accepted as long as there is
  // a group at all. Other indexes outside the tree count no children.
  if (ADataGroupIndex < -1 || ADataGroupIndex >= g->Count() || (ADataGroupIndex == -1 && g->Count() == 0)) return 0;
  // A deepest group has records, not groups, as its children. They are counted from its inclusive
  // position range: positions 4 to 6 give 6 - 4 + 1 = 3.
  if (ADataGroupIndex >= 0 && g->Items[static_cast<size_t>(ADataGroupIndex)].Level == g->DeepestLevel()) {
    const TcxDataGroupInfo& item = g->Items[static_cast<size_t>(ADataGroupIndex)];
    return item.LastIndex - item.FirstIndex + 1;
  }
  return static_cast<Integer>(g->Children(ADataGroupIndex).size());
}

// Answers with groups only, and a parent of -1 selects among the top-level ones. The records of a
// deepest group are reached through GetChildRecordIndex.
Integer TcxDataControllerGroups::GetChildDataGroupIndex(Integer ADataGroupIndex, Integer AChildIndex) {
  TcxDataGroups* g = groups();
  if (ADataGroupIndex < -1 || ADataGroupIndex >= g->Count()) return -1;
  std::vector<Integer> children = g->Children(ADataGroupIndex);
  if (AChildIndex < 0 || AChildIndex >= static_cast<Integer>(children.size())) return -1;
  return children[static_cast<size_t>(AChildIndex)];
}

Integer TcxDataControllerGroups::GetChildRecordIndex(Integer ADataGroupIndex, Integer AChildIndex) {
  TcxDataGroups* g = groups();
  if (ADataGroupIndex < 0 || ADataGroupIndex >= g->Count()) return -1;
  const TcxDataGroupInfo& item = g->Items[static_cast<size_t>(ADataGroupIndex)];
  // Only a deepest group gives records directly. For positions 4 to 6 the difference is 2, so
  // child indexes 0 to 2 pass and 3 is refused.
  if (item.Level != g->DeepestLevel() || AChildIndex < 0 || AChildIndex > item.LastIndex - item.FirstIndex) return -1;
  // The group stores positions in the record list, not record indexes, so the position is
  // translated. Child 1 of a group starting at position 4 is whatever record stands at position 5.
  return FDataController->DataControllerInfo()->GetRecordListItem(item.FirstIndex + AChildIndex);
}

Integer TcxDataControllerGroups::GetDataGroupIndexByRowIndex(Integer ARowIndex) {
  TcxDataGroups* g = groups();
  if (g->Count() == 0 || ARowIndex < 0 || ARowIndex >= g->RowCount()) return -1;
  Integer owner;
  // A result of -1 means that the row is not a group's own row; the group it belongs to is then
  // taken from owner.
  Integer item = g->FindGroupByRow(ARowIndex, owner);
  return item != -1 ? item : owner;
}

Integer TcxDataControllerGroups::GetLevelByDataGroupIndex(Integer ADataGroupIndex) {
  TcxDataGroups* g = groups();
  if (ADataGroupIndex < 0 || ADataGroupIndex >= g->Count()) return -1;
  return g->Items[static_cast<size_t>(ADataGroupIndex)].Level;
}

// Appends to AList without clearing it, so a caller can collect several groups in one list. The
// records come in record list order, and an index outside the tree adds nothing.
void TcxDataControllerGroups::LoadRecordIndexes(std::vector<Integer>& AList, Integer ADataGroupIndex) {
  TcxDataGroups* g = groups();
  if (ADataGroupIndex < 0 || ADataGroupIndex >= g->Count()) return;
  TcxCustomDataControllerInfo* info = FDataController->DataControllerInfo();
  for (Integer p = g->FirstPosition(ADataGroupIndex), last = g->LastPosition(ADataGroupIndex); p <= last; ++p)
    AList.push_back(info->GetRecordListItem(p));
}

// A row inside a group loads every record of its owning group, not just its own. A row outside the
// tree becomes -1, which LoadRecordIndexes ignores.
void TcxDataControllerGroups::LoadRecordIndexesByRowIndex(std::vector<Integer>& AList, Integer ARowIndex) {
  LoadRecordIndexes(AList, GetDataGroupIndexByRowIndex(ARowIndex));
}

// ---------------------------------------------------------------------------------------
// TcxDataFilterCriteria

TcxCustomDataController* TcxDataFilterCriteriaItem::DataController() {
  // The cast is unchecked: these items may only live in criteria that are a TcxDataFilterCriteria.
  return static_cast<TcxDataFilterCriteria*>(GetCriteria())->DataController();
}

TcxCustomDataField* TcxDataFilterCriteriaItem::Field() {
  TObject* item = ItemLink();
  return item ? DataController()->Fields()->FieldByItem(item) : nullptr;
}

Variant TcxDataFilterCriteriaItem::GetDataValue(Integer ARecordIndex) {
  TcxCustomDataField* field = Field();
  Variant v;
  if (field) DataController()->GetItemValueForFilter(ARecordIndex, field, v);
  else v = Null();
  return v;
}

std::string TcxDataFilterCriteriaItem::GetFieldCaption() {
  std::string s;
  TcxCustomDataField* field = Field();
  // A field without a linked item also leaves the caption empty; GetFieldName applies the same
  // test.
  if (field && field->Item()) DataController()->GetItemDisplayName(field->Index(), s);
  return s;
}

std::string TcxDataFilterCriteriaItem::GetFieldName() {
  std::string s;
  TcxCustomDataField* field = Field();
  if (field && field->Item()) DataController()->GetFilterFieldName(field->Item(), s);
  return s;
}

RTL_BEGIN_CLASS(TcxDataFilterCriteria)
  b.Property("Active", &TcxDataFilterCriteria::Active, &TcxDataFilterCriteria::SetActive).Default(false);
RTL_END_CLASS

TcxDataFilterCriteria::TcxDataFilterCriteria(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

void TcxDataFilterCriteria::BeforeDestruction() {
  // Set before deactivating, because SetActive reports a change and DoChanged relies on this flag
  // to leave the rows alone during destruction.
  FDestroying = true;
  SetActive(false);
  inherited::BeforeDestruction();
}

TClass TcxDataFilterCriteria::GetItemClass() { return TcxDataFilterCriteriaItem::StaticClass(); }

TClass TcxDataFilterCriteria::GetValueListClass() { return TcxDataFilterValueList::StaticClass(); }

void TcxDataFilterCriteria::SetActive(bool AValue) {
  if (FActive == AValue) return;
  // Stored before Changed is called, so whatever asks IsFiltering during the notification gets the
  // new state.
  FActive = AValue;
  Changed();
}

bool TcxDataFilterCriteria::IsFiltering() { return FActive && !IsEmpty() && !FDataController->IsGridMode(); }

TcxDataFilterValueList* TcxDataFilterCriteria::CreateValueList() {
  // The class comes from the virtual GetValueListClass, so a descendant can supply its own list by
  // overriding that method alone. It has to name a TcxDataFilterValueList or a descendant of it.
  return As<TcxDataFilterValueList>(GetValueListClass()->CreateInstance(static_cast<TcxFilterCriteria*>(this)));
}

TObject* TcxDataFilterCriteria::itemOf(TObject* AItemLink) {
  if (auto* field = dynamic_cast<TcxCustomDataField*>(AItemLink))
    if (FDataController->Fields()->IndexOf(field) != -1) return field->Item();
  return AItemLink;
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::AddItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                      TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                      const std::string& ADisplayValue) {
  // AddItem and FindItemByItemLink both translate the link, so a condition added through a field
  // can be found through either the field or its item.
  return inherited::AddItem(AParent, itemOf(AItemLink), AOperatorKind, AValue, ADisplayValue);
}

TcxFilterCriteriaItem* TcxDataFilterCriteria::FindItemByItemLink(TObject* AItemLink) {
  return inherited::FindItemByItemLink(itemOf(AItemLink));
}

Integer TcxDataFilterCriteria::GetIDByItemLink(TObject* AItemLink) {
  // A null link gets the ID -1 without asking the controller. GetItemLinkByID is the way back when
  // stored conditions are linked again.
  return AItemLink ? FDataController->GetItemID(AItemLink) : -1;
}

TObject* TcxDataFilterCriteria::GetItemLinkByID(Integer AID) { return FDataController->GetItemByID(AID); }

void TcxDataFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDataFilterCriteria*>(Source);
  // Another kind of source has no active flag to copy, so this object keeps its own.
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // Puts the copied tree and the active flag into one update, instead of two separate changes.
  UpdateLock<TcxFilterCriteria> lock(this);
  inherited::Assign(Source);
  SetActive(source->Active());
}

void TcxDataFilterCriteria::CopyEventHandlers(TcxFilterCriteria* Source) {
  inherited::CopyEventHandlers(Source);
  // When the source is not data criteria, the handler already set here is kept.
  if (auto* source = dynamic_cast<TcxDataFilterCriteria*>(Source)) FOnGetValueList = source->OnGetValueList();
}

// An empty tree is still stored when its root operator differs from fboAnd, which would otherwise
// be lost. The active flag plays no part, being a property of its own.
bool TcxDataFilterCriteria::HasStoredCriteria() { return Root()->BoolOperatorKind() != fboAnd || !IsEmpty(); }

void TcxDataFilterCriteria::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Criteria", [this](TStream* AStream) { ReadData(AStream); }, [this](TStream* AStream) { WriteData(AStream); },
      HasStoredCriteria());
}

void TcxDataFilterCriteria::DoChanged() {
  if (FDestroying || FDataController->IsDestroying() || FDataController->IsLoading()) return;
  // A record being edited stays as it is (and stays in the rows) while the rows are rebuilt.
  RefreshOperators();
  // Comes before OnChanged, so the handler is called after the refresh has been requested.
  FDataController->Refresh();
  if (OnChanged()) OnChanged()(this);
}

// ---------------------------------------------------------------------------------------
// TcxDataFilterValueList

void TcxDataFilterValueList::Load(Integer AItemIndex) {
  TcxDataFilterCriteria* criteria = DataCriteria();
  TcxCustomDataController* dc = criteria->DataController();
  TcxCustomDataField* field = dc->ItemField(AItemIndex);
  Clear();
  // Set before the first Add and before the sort below, as the way entries are compared depends on
  // it.
  SetSortByDisplayText(dc->IsItemTextCompared(AItemIndex));
  Add(fviAll, Null(), cxGetFilterResourceString(&scxFilterBoxAllCaption));
  Add(fviCustom, Null(), cxGetFilterResourceString(&scxFilterBoxCustomCaption));
  // In grid mode the records are not scanned, so nothing can show whether blanks exist and both
  // blank entries are offered regardless.
  bool blanks = dc->IsGridMode();
  if (!blanks) {
    // A value (or, compared by text, a text) met before adds nothing: it was either listed
    // or refused when the list was full, and the list only grows. So only the first record
    // of each value is looked at further, and its text is made only when it may be needed.
    const bool byText = SortByDisplayText();
    const bool textFollowsValue = dc->FilterDisplayTextFollowsValue(AItemIndex);
    DistinctValues values;
    std::unordered_set<std::string> texts;
    struct Entry {
      Variant Value;
      std::string Text;
    };
    std::vector<Entry> entries;
    Integer count = dc->GetRecordCount();
    Variant v;
    for (Integer record = 0; record < count; ++record) {
      dc->GetItemValueForFilter(record, field, v);
      // Null values are not listed themselves; a single one is enough to bring in the two blank
      // entries at the end.
      if (criteria->IsNullValue(v)) {
        blanks = true;
        continue;
      }
      // Stays true for a value that DistinctValues cannot hold, so such a value goes on to the
      // later checks instead of being dropped.
      bool added = true;
      // When texts are compared but do not follow the value, two equal values may show different
      // texts. Skipping the second by its value would then lose a text, so only the text check
      // below applies.
      if ((!byText || textFollowsValue) && DistinctValues::CanHold(v)) values.Add(v, added);
      if (!added) continue;
      std::string text;
      dc->GetFilterDisplayText(record, AItemIndex, text);
      // Here the text decides: if 1.01 and 1.04 both display as 1.0, the second insert fails and
      // only 1.01 is kept.
      if (byText && !textFollowsValue && !texts.insert(text).second) continue;
      // The value is copied because v is filled again for the next record, while the text is local
      // to this pass and can be moved.
      entries.push_back({v, std::move(text)});
    }
    // Without a limit the entries are added in their sorted order (equal ones in record
    // order, so the first met stays), each then lands after the last: no insert moves the
    // entries already listed. With a limit the order met decides which values fit.
    if (criteria->MaxValueListCount() == 0)
      std::stable_sort(entries.begin(), entries.end(), [this](const Entry& A, const Entry& B) {
        return compareValues(A.Value, A.Text, B.Value, B.Text) < 0;
      });
    for (const Entry& entry : entries) Add(fviValue, entry.Value, entry.Text);
  }
  if (blanks) {
    Add(fviBlanks, Null(), cxGetFilterResourceString(&scxFilterBoxBlanksCaption));
    Add(fviNonBlanks, Null(), cxGetFilterResourceString(&scxFilterBoxNonBlanksCaption));
  }
  // Runs last, so the handler receives the finished list, blank entries included, and can still
  // change it.
  if (criteria->OnGetValueList()) criteria->OnGetValueList()(criteria, AItemIndex, this);
}

void TcxCustomDataController::SetFocusedRowSelected(bool AValue) {
  // Applies to single selection only; in other modes the call changes nothing.
  if (!IsSingleSelection() || FFocusedRowSelected == AValue) return;
  FFocusedRowSelected = AValue;
  // The flag is kept even without a focused row, but a selection change is reported only when
  // there is a row it concerns.
  if (GetFocusedRowIndex() != -1) Change(dccSelection);
}
