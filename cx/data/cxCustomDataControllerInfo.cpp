// cxCustomDataControllerInfo: the data groups and the controller info that sorts, groups and selects rows.
#include "cx/data/cxCustomDataControllerInfo.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxDataConsts.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

#include "cx/data/cxCustomDataInternal.h"

using namespace custom_data_internal;

// Turns a data source's records into displayed rows. Public calls edit the sorting, grouping,
// focus or selection state, set bits in FChanges and end in CheckChanges, which runs Update once
// no lock is held. Update refills, filters and sorts FRecordList, builds the group tree over
// positions in that list, then puts expansion, selection and focus back and reports the bits to
// the data controller. Three numberings meet here: record indexes, positions in FRecordList, and
// row indexes, which count group rows and skip what a collapsed group hides.
RTL_IMPLEMENT_CLASS(TcxCustomDataControllerInfo)
RTL_IMPLEMENT_CLASS(TcxDataGroups)

// ---------------------------------------------------------------------------------------
// TcxDataGroups

void TcxDataGroups::Clear() {
  Items.clear();
  Fields.clear();
  FDeepest.clear();
  FRowCount = 0;
}

// Items lists the tree in preorder, each group directly before its descendants, so one pass can
// number the rows. With group a expanded, its child x expanded over three records and its child y
// collapsed, a gets row 0, x row 1, the records take 2 to 4, y gets row 5, and FRowCount is 6.
// Must run after a change to an Expanded flag, before row lookups are used again.
void TcxDataGroups::Renumber() {
  Integer deepest = DeepestLevel();
  Integer row = 0;
  // While hideLevel is not negative, the pass is inside a collapsed group of that level, and
  // deeper items take its row. A collapsed group nested in it does not replace hideRow, so the
  // hidden items all share the row of the outermost collapsed group.
  Integer hideLevel = -1, hideRow = 0;
  for (TcxDataGroupInfo& item : Items) {
    if (hideLevel >= 0 && item.Level > hideLevel) {
      item.RowIndex = hideRow;
      continue;
    }
    hideLevel = -1;
    item.RowIndex = row++;
    if (!item.Expanded) {
      hideLevel = item.Level;
      hideRow = item.RowIndex;
    } else if (item.Level == deepest) {
      // Only an expanded deepest group has record rows below it; FirstIndex and LastIndex are then
      // positions in the record list, both inclusive. Groups above the deepest level add no rows
      // here, as their children are numbered as items of their own.
      row += item.LastIndex - item.FirstIndex + 1;
    }
  }
  FRowCount = row;
}

void TcxDataGroups::FullExpand() {
  for (TcxDataGroupInfo& item : Items) item.Expanded = true;
  Renumber();
}

// Returns the item shown on the row, or -1 for a record row, with AOwnerGroup then set to the
// group the record belongs to. The binary search needs RowIndex to be non-decreasing over Items,
// which Renumber and buildGroups both ensure. No range check is made: a row past the end also
// gives -1 with the last item as owner, so callers check the row first.
Integer TcxDataGroups::FindGroupByRow(Integer ARowIndex, Integer& AOwnerGroup) const {
  AOwnerGroup = -1;
  auto it = std::lower_bound(Items.begin(), Items.end(), ARowIndex,
                             [](const TcxDataGroupInfo& A, Integer R) { return A.RowIndex < R; });
  // Items sharing a row are a visible group followed by its hidden descendants: the first
  // one is the row's group.
  if (it != Items.end() && it->RowIndex == ARowIndex) return static_cast<Integer>(it - Items.begin());
  // The last item with a smaller row is the owner, because record rows follow directly after their
  // expanded deepest group.
  if (it != Items.begin()) AOwnerGroup = static_cast<Integer>(it - Items.begin()) - 1;
  return -1;
}

// FDeepest holds the item indexes of the deepest groups in order of their first position. The
// search finds the first group starting after APosition and steps back one: with groups starting
// at 0, 3 and 7, position 5 stops at the group of 7 and answers the group of 3. The result is -1
// when there are no groups or the position lies beyond the group's end.
Integer TcxDataGroups::DeepestGroupOfPosition(Integer APosition) const {
  auto it = std::upper_bound(FDeepest.begin(), FDeepest.end(), APosition,
                             [this](Integer P, Integer G) { return P < Items[static_cast<size_t>(G)].FirstIndex; });
  if (it == FDeepest.begin()) return -1;
  Integer g = *(it - 1);
  return APosition <= Items[static_cast<size_t>(g)].LastIndex ? g : -1;
}

// In preorder the nearest earlier item of a smaller level is the parent. A top-level group finds
// none and gets -1, which ends the loop in ExpandPath. The walk back is linear in the number of
// items between the two.
Integer TcxDataGroups::ParentOf(Integer AItemIndex) const {
  Integer level = Items[static_cast<size_t>(AItemIndex)].Level;
  for (Integer i = AItemIndex - 1; i >= 0; --i)
    if (Items[static_cast<size_t>(i)].Level < level) return i;
  return -1;
}

// Above the deepest level FirstIndex is the item index of the first child, at the deepest level it
// is a record position. The loop therefore follows item indexes down until the meaning changes;
// using FirstIndex of an upper group as a position would name an unrelated record.
Integer TcxDataGroups::FirstPosition(Integer AItemIndex) const {
  Integer g = AItemIndex;
  while (Items[static_cast<size_t>(g)].Level < DeepestLevel()) g = Items[static_cast<size_t>(g)].FirstIndex;
  return Items[static_cast<size_t>(g)].FirstIndex;
}

Integer TcxDataGroups::LastPosition(Integer AItemIndex) const {
  // The last deepest group of the subtree is the last item before the next group of the
  // same level or above.
  Integer level = Items[static_cast<size_t>(AItemIndex)].Level;
  Integer last = AItemIndex;
  for (Integer i = AItemIndex + 1; i < Count() && Items[static_cast<size_t>(i)].Level > level; ++i) last = i;
  return Items[static_cast<size_t>(last)].LastIndex;
}

// A hidden item carries the row of the collapsed group over it, and FindGroupByRow answers the
// first item of a row. So a hidden item finds its ancestor instead of itself.
bool TcxDataGroups::IsVisible(Integer AItemIndex) const {
  Integer owner;
  return FindGroupByRow(Items[static_cast<size_t>(AItemIndex)].RowIndex, owner) == AItemIndex;
}

// Collects the direct children as item indexes; -1 asks for the top-level groups, treated as
// children of level -1. Deepest groups have records and no child groups, so they give an empty
// list.
std::vector<Integer> TcxDataGroups::Children(Integer AItemIndex) const {
  std::vector<Integer> result;
  Integer level = AItemIndex < 0 ? -1 : Items[static_cast<size_t>(AItemIndex)].Level;
  if (level == DeepestLevel()) return result;
  for (Integer i = AItemIndex + 1; i < Count(); ++i) {
    Integer l = Items[static_cast<size_t>(i)].Level;
    // An item of the same or a higher level ends the subtree in preorder.
    if (l <= level) break;
    if (l == level + 1) result.push_back(i);
  }
  return result;
}

// Expands the group and its ancestors, and tells whether a flag changed. Rows are left as they
// were: a caller that gets true has to call Renumber before it reads a RowIndex.
bool TcxDataGroups::ExpandPath(Integer AItemIndex) {
  bool changed = false;
  for (Integer g = AItemIndex; g >= 0; g = ParentOf(g)) {
    if (!Items[static_cast<size_t>(g)].Expanded) {
      Items[static_cast<size_t>(g)].Expanded = true;
      changed = true;
    }
  }
  return changed;
}

// ---------------------------------------------------------------------------------------
// TcxCustomDataControllerInfo

TcxCustomDataControllerInfo::TcxCustomDataControllerInfo(TcxCustomDataController* ADataController)
    : FDataController(ADataController), FGroups(New<TcxDataGroups>()) {
  CreateSelection(TcxDataSelection::StaticClass());
}

// The change handler belongs to the selection object, so it is attached anew with each
// replacement; without it, selecting rows would leave FChanges untouched. Entries of the former
// selection are not carried over.
void TcxCustomDataControllerInfo::CreateSelection(TClass ASelectionClass) {
  FSelection.reset(As<TcxDataSelection>(ASelectionClass->CreateInstance(FDataController)));
  FSelection->OnChanged = [this] { SelectionChanged(); };
}

TcxCustomDataControllerInfo::~TcxCustomDataControllerInfo() = default;

void TcxCustomDataControllerInfo::EndUpdate() {
  // A call without a matching begin leaves the count at zero instead of making it negative, which
  // would stop CheckChanges from updating.
  if (FLockCount > 0) --FLockCount;
  CheckChanges();
}

// Changes made under a lock only gather bits, so several of them cost one Update when the lock is
// released. Update holds the lock itself, which makes calls that reach this point from inside it
// return without recursion.
void TcxCustomDataControllerInfo::CheckChanges() {
  if (FChanges != 0 && FLockCount == 0) Update();
}

void TcxCustomDataControllerInfo::Refresh() {
  FChanges |= ciRefresh | ciSummary;
  // ciRefresh refills the record list in plain index order, so an existing sort or grouping has to
  // be applied again, and the groups hold positions that no longer fit.
  if (!FSortingFields.empty() || !FGroupingFields.empty()) FChanges |= ciSorting;
  if (!FGroupingFields.empty()) FChanges |= ciGrouping;
  CheckChanges();
}

void TcxCustomDataControllerInfo::RefreshFocused() {
  FChanges |= ciRefreshFocused;
  CheckChanges();
}

void TcxCustomDataControllerInfo::FocusedRecordChanged(bool AChangePrevFocus) {
  FChanges |= ciFocus;
  if (AChangePrevFocus) FPrevious.Changed = true;
  CheckChanges();
}

void TcxCustomDataControllerInfo::LayoutChanged() {
  FChanges |= ciLayout;
  CheckChanges();
}

// Sets marks without calling CheckChanges, so the caller decides when to update. Update resets
// FExpanding at its start: an expansion made before it is handled by remember and restore through
// the ciExpanding bit, while one made during it, by rowOfFocusedRecord, leaves FExpanding set and
// brings on recomputeSelectionRows.
void TcxCustomDataControllerInfo::ExpandingChanged() {
  FChanges |= ciExpanding;
  FExpanding = true;
}

// Called by the selection on its own changes. It sets bits only; the methods that change the
// selection call CheckChanges when they are done. Summaries limited to selected records depend on
// the selection and are marked for recalculation too.
void TcxCustomDataControllerInfo::SelectionChanged() {
  FChanges |= ciSelection;
  TcxDataSummary* summary = FDataController->Summary();
  if (summary && summary->Options().Contains(soSelectedRecords)) FChanges |= ciSummary;
}

void TcxCustomDataControllerInfo::SummaryChanged(bool ATextOnly) {
  FChanges |= ATextOnly ? ciLayout : ciSummary;
  CheckChanges();
}

void TcxCustomDataControllerInfo::RecordIndexesShifted(Integer ARecordIndex, Integer ADelta) {
  // Selected data rows name their records; a record deleted goes out of the selection, and
  // the records after an inserted or deleted one change their indexes.
  // In grid mode the selection names its records by bookmarks, which no shift concerns.
  auto& items = FSelection->FItems;
  size_t before = items.size();
  if (!FDataController->IsGridMode()) {
    // The deleted record's entry goes out before the shift, since the next record is about to take
    // over its index. Deleting record 3 with delta -1 turns selected records 2, 3 and 5 into 2 and
    // 4.
    if (ADelta < 0)
      items.erase(std::remove_if(items.begin(), items.end(),
                                 [ARecordIndex](const TcxDataSelectionInfo& A) {
                                   // At Level -1 an entry stands for a group row and its
                                   // RecordIndex is an item index in the groups, so neither the
                                   // removal nor the shift may touch it.
                                   return A.Level != -1 && A.RecordIndex == ARecordIndex;
                                 }),
                  items.end());
    for (TcxDataSelectionInfo& entry : items)
      if (entry.Level != -1 && entry.RecordIndex >= ARecordIndex && entry.RecordIndex >= 0)
        entry.RecordIndex += ADelta;
  }
  // Only a removed entry counts as a selection change. A shift leaves the same records selected
  // under new indexes.
  if (items.size() != before) SelectionChanged();
  // The focus follows its record the same way. A deleted focused record leaves its index
  // naming the record that took its place, which becomes the focused one.
  auto shift = [ARecordIndex, ADelta](Integer& AIndex) {
    // An insertion at the focused index pushes the focused record up, a deletion there leaves the
    // index alone. With focus on 3, inserting at 3 gives 4, deleting 3 keeps 3, and deleting 1
    // gives 2. Negative indexes mean no record and stay.
    if (AIndex >= 0 && (AIndex > ARecordIndex || (ADelta > 0 && AIndex == ARecordIndex))) AIndex += ADelta;
  };
  for (FocusingInfo* focus : {&FCurrent, &FPrevious}) {
    shift(focus->RecordIndex);
    shift(focus->PriorRecordIndex);
  }
}

// --- Items

namespace {

Integer findField(const std::vector<TcxDataSortInfo>& AList, const TcxCustomDataField* AField) {
  for (size_t i = 0; i < AList.size(); ++i)
    if (AList[i].Field == AField) return static_cast<Integer>(i);
  return -1;
}

}  // namespace

// Takes the field out of each list here that can hold its pointer: sorting, grouping, the built
// groups, the combined sort list and the remembered groups. The lists go first, and CheckChanges
// comes last so that no Update runs while one of them still refers to the field.
void TcxCustomDataControllerInfo::RemoveField(TcxCustomDataField* AField) {
  Integer sortIndex = findField(FSortingFields, AField);
  if (sortIndex != -1) {
    FSortingFields.erase(FSortingFields.begin() + sortIndex);
    sortingListChanged();
  }
  Integer groupIndex = findField(FGroupingFields, AField);
  if (groupIndex != -1) {
    // Selected group rows are stored by item index, which means nothing once the grouping changes.
    FSelection->ClearAll();
    FGroupingFields.erase(FGroupingFields.begin() + groupIndex);
    groupingListChanged();
  }
  deriveGroupingOrders();
  // Groups and the combined list may still point at the field until the next rebuild.
  auto& fields = FGroups->Fields;
  if (std::find(fields.begin(), fields.end(), AField) != fields.end()) {
    FGroups->Clear();
    FChanges |= ciGrouping;
  }
  FTotalSortingFields.erase(std::remove_if(FTotalSortingFields.begin(), FTotalSortingFields.end(),
                                           [AField](const TcxDataSortInfo& A) { return A.Field == AField; }),
                            FTotalSortingFields.end());
  // Remembered group paths are matched field by field, so a memory that includes the removed field
  // is dropped whole.
  if (std::find(FMemory.Fields.begin(), FMemory.Fields.end(), AField) != FMemory.Fields.end()) FMemory = Memory();
  CheckChanges();
}

void TcxCustomDataControllerInfo::UpdateField(TcxCustomDataField* AField) {
  FChanges |= ciLayout;
  if (findField(FSortingFields, AField) != -1) sortingListChanged();
  if (findField(FGroupingFields, AField) != -1) {
    FSelection->ClearAll();
    groupingListChanged();
  }
  // Group paths held from before contain values of this field; they are dropped so that no rebuilt
  // group is matched against them.
  if (std::find(FMemory.Fields.begin(), FMemory.Fields.end(), AField) != FMemory.Fields.end()) FMemory = Memory();
  CheckChanges();
}

// --- Sorting and grouping lists

void TcxCustomDataControllerInfo::deriveGroupingOrders() {
  bool changed = false;
  for (TcxDataSortInfo& entry : FGroupingFields) {
    Integer i = findField(FSortingFields, entry.Field);
    TcxDataSortOrder order = i == -1 ? soAscending : FSortingFields[static_cast<size_t>(i)].SortOrder;
    if (entry.SortOrder != order) {
      entry.SortOrder = order;
      changed = true;
    }
  }
  if (changed) groupingListChanged();
}

// soNone removes the field, a new field goes to the end as the least significant key, and a field
// already listed keeps its place and changes direction only. Requests that change nothing return
// before a rebuild is marked.
void TcxCustomDataControllerInfo::ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder) {
  Integer i = findField(FSortingFields, AField);
  if (ASortOrder == soNone) {
    if (i == -1) return;
    FSortingFields.erase(FSortingFields.begin() + i);
  } else if (i == -1) {
    FSortingFields.push_back({AField, ASortOrder});
  } else {
    if (FSortingFields[static_cast<size_t>(i)].SortOrder == ASortOrder) return;
    FSortingFields[static_cast<size_t>(i)].SortOrder = ASortOrder;
  }
  sortingListChanged();
  deriveGroupingOrders();
  CheckChanges();
}

void TcxCustomDataControllerInfo::ChangeSortIndex(TcxCustomDataField* AField, Integer ASortIndex) {
  Integer i = findField(FSortingFields, AField);
  if (i == -1) return;
  // The list holds at least the field found above, so the upper bound is never below zero.
  ASortIndex = std::clamp(ASortIndex, 0, static_cast<Integer>(FSortingFields.size()) - 1);
  if (ASortIndex == i) return;
  TcxDataSortInfo entry = FSortingFields[static_cast<size_t>(i)];
  FSortingFields.erase(FSortingFields.begin() + i);
  // The index counts in the list without the moved entry. Moving A to 2 in A, B, C first leaves B,
  // C and then gives B, C, A.
  FSortingFields.insert(FSortingFields.begin() + ASortIndex, entry);
  FDataController->MarkSortingChanged();
  sortingListChanged();
  CheckChanges();
}

void TcxCustomDataControllerInfo::ClearSorting(bool AKeepGroupedItems) {
  size_t before = FSortingFields.size();
  if (AKeepGroupedItems) {
    // Runs backwards because an erase shifts the entries behind it, which have been looked at
    // already.
    for (Integer i = static_cast<Integer>(FSortingFields.size()) - 1; i >= 0; --i)
      if (findField(FGroupingFields, FSortingFields[static_cast<size_t>(i)].Field) == -1)
        FSortingFields.erase(FSortingFields.begin() + i);
  } else {
    FSortingFields.clear();
    // With the sorting list empty, grouped fields fall back to ascending; this has to follow the
    // clear, since the orders are read from that list.
    deriveGroupingOrders();
  }
  // Entries are only removed here, so an equal size means an unchanged list.
  if (FSortingFields.size() != before) {
    FDataController->MarkSortingChanged();
    sortingListChanged();
  }
  CheckChanges();
}

// A negative index ungroups the field, another one groups it or moves it. Indexes past the end are
// cut: a new field may go behind the last one, up to count, while a moved one can reach count - 1
// at most.
void TcxCustomDataControllerInfo::ChangeGroupIndex(TcxCustomDataField* AField, Integer AGroupIndex) {
  Integer i = findField(FGroupingFields, AField);
  Integer count = static_cast<Integer>(FGroupingFields.size());
  if (AGroupIndex < 0) {
    if (i == -1) return;
    FGroupingFields.erase(FGroupingFields.begin() + i);
  } else if (i == -1) {
    FGroupingFields.insert(FGroupingFields.begin() + std::min(AGroupIndex, count), {AField, soAscending});
  } else {
    Integer to = std::min(AGroupIndex, count - 1);
    if (to == i) return;
    TcxDataSortInfo entry = FGroupingFields[static_cast<size_t>(i)];
    FGroupingFields.erase(FGroupingFields.begin() + i);
    FGroupingFields.insert(FGroupingFields.begin() + to, entry);
  }
  groupingListChanged();
  // A newly grouped field was entered as ascending; if the sorting list has it as descending, this
  // corrects it before the rebuild.
  deriveGroupingOrders();
  CheckChanges();
}

// --- Rows

Integer TcxCustomDataControllerInfo::GetRowCount() const {
  return IsGrouped() ? FGroups->RowCount() : GetRecordListCount();
}

// A group row is described by the first record of its group, a record row by its own record. Level
// tells them apart when grouped: group rows have 0 to LevelCount - 1, record rows have LevelCount.
TcxRowInfo TcxCustomDataControllerInfo::GetRowInfo(Integer ARowIndex) const {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) dataError(scxDataRowIndexOutOfRange);
  TcxRowInfo info;
  if (!IsGrouped()) {
    info.RecordIndex = GetRecordListItem(ARowIndex);
    return info;
  }
  Integer owner;
  Integer g = FGroups->FindGroupByRow(ARowIndex, owner);
  if (g != -1) {
    const TcxDataGroupInfo& item = FGroups->Items[static_cast<size_t>(g)];
    info.Level = item.Level;
    info.Expanded = item.Expanded;
    info.RecordIndex = GetRecordListItem(FGroups->FirstPosition(g));
  } else {
    info.Level = FGroups->LevelCount();
    // The offset depends on the group alone, so adding the row index gives the position directly.
    info.RecordIndex = GetRecordListItem(dataRowOfPosition(owner, -1) + ARowIndex);
  }
  return info;
}

// With APosition -1: the offset that turns a row of the group's records into a position.
Integer TcxCustomDataControllerInfo::dataRowOfPosition(Integer AGroup, Integer APosition) const {
  const TcxDataGroupInfo& g = FGroups->Items[static_cast<size_t>(AGroup)];
  if (APosition < 0) return g.FirstIndex - g.RowIndex - 1;
  return g.RowIndex + APosition - g.FirstIndex + 1;
}

// Returns -1 for a record that is filtered out or, without AMakeVisible, hidden by a collapsed
// group. With AMakeVisible the groups over the record are opened, which may run a whole Update
// before the call returns.
Integer TcxCustomDataControllerInfo::GetRowIndexByRecordIndex(Integer ARecordIndex, bool AMakeVisible) {
  Integer p = IndexOfRecord(ARecordIndex);
  if (p < 0 || !IsGrouped()) return p;
  Integer g = FGroups->DeepestGroupOfPosition(p);
  if (g < 0) return -1;
  if (AMakeVisible) {
    if (FGroups->ExpandPath(g)) {
      FGroups->Renumber();
      ExpandingChanged();
      // Worked out before CheckChanges, because the update may rebuild the groups and leave g
      // naming another item.
      Integer row = dataRowOfPosition(g, p);
      CheckChanges();
      return row;
    }
  } else if (!FGroups->IsVisible(g) || !FGroups->Items[static_cast<size_t>(g)].Expanded) {
    return -1;
  }
  return dataRowOfPosition(g, p);
}

void TcxCustomDataControllerInfo::ChangeExpanding(Integer ARowIndex, bool AExpanded, bool ARecursive) {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) dataError(scxDataRowIndexOutOfRange);
  // With the groups always expanded the request is ignored, as it is for a record row below.
  if (!IsGrouped() || FDataController->Options().Contains(dcoGroupsAlwaysExpanded)) return;
  Integer owner;
  Integer g = FGroups->FindGroupByRow(ARowIndex, owner);
  if (g == -1) return;
  auto& items = FGroups->Items;
  Integer level = items[static_cast<size_t>(g)].Level;
  items[static_cast<size_t>(g)].Expanded = AExpanded;
  // The descendants are the items that follow with a deeper level. Without ARecursive they keep
  // their own flags, so reopening the group shows them as they were.
  if (ARecursive)
    for (Integer i = g + 1; i < FGroups->Count() && items[static_cast<size_t>(i)].Level > level; ++i)
      items[static_cast<size_t>(i)].Expanded = AExpanded;
  FGroups->Renumber();
  // The lock joins the expansion and a focus move into one update, and the scope exit releases it
  // also when a handler throws.
  ++FLockCount;
  {
    ScopeExit unlock([this] {
      --FLockCount;
      CheckChanges();
    });
    ExpandingChanged();
    if (!AExpanded) {
      // The focus leaves a hidden record before the update runs. Otherwise resyncFocus would call
      // rowOfFocusedRecord, which opens the groups over a focused record row and would undo the
      // collapse.
      Integer r = rowOfFocusedRecordAfterCollapse();
      if (r != FCurrent.RowIndex) ChangeFocusedRowIndex(r, false);
    }
  }
}

void TcxCustomDataControllerInfo::FullExpand() {
  if (!IsGrouped()) return;
  FGroups->FullExpand();
  ExpandingChanged();
  CheckChanges();
}

Integer TcxCustomDataControllerInfo::IndexOfRecord(Integer ARecordIndex) const {
  // FPositions reaches only up to the highest listed record, so a larger index is simply not in
  // the list; filtered records below that hold -1.
  if (ARecordIndex < 0 || static_cast<size_t>(ARecordIndex) >= FPositions.size()) return -1;
  return FPositions[static_cast<size_t>(ARecordIndex)];
}

// Re-deriving rows from records (focus, selection) asks for positions of many records at
// once, so the record list keeps its inverse.
void TcxCustomDataControllerInfo::updatePositions() {
  Integer top = -1;
  for (Integer record : FRecordList) top = std::max(top, record);
  FPositions.assign(static_cast<size_t>(top + 1), -1);
  for (size_t p = 0; p < FRecordList.size(); ++p)
    if (FRecordList[p] >= 0) FPositions[static_cast<size_t>(FRecordList[p])] = static_cast<Integer>(p);
}

// --- Comparison

void TcxCustomDataControllerInfo::PrepareComparisonModes() {
  for (const TcxDataSortInfo& entry : FTotalSortingFields) {
    TcxCustomDataField* field = entry.Field;
    if (!FDataController->IsConversionNeeded(field)) field->CompareMode = -1;
    else field->CompareMode = FDataController->IsSortByDisplayTextNeeded(field) ? 2 : 1;
  }
}

void TcxCustomDataControllerInfo::ResetComparisonModes() {
  for (const TcxDataSortInfo& entry : FTotalSortingFields) entry.Field->CompareMode = 0;
}

// ALevel is used as an index into the combined sort list. This works because the grouping fields
// lead that list, and requires that sortRecords has filled it from the current grouping.
Integer TcxCustomDataControllerInfo::CompareGroupingValues(Integer ARecordIndex1, Integer ARecordIndex2,
                                                           Integer ALevel) {
  return FDataController->CompareRecordsByItem(ARecordIndex1, ARecordIndex2,
                                               FTotalSortingFields[static_cast<size_t>(ALevel)]);
}

Integer TcxCustomDataControllerInfo::compareRecords(Integer R1, Integer R2) {
  // Needed before the editing rules: an appended record compared with itself would otherwise
  // answer 1, and the quicksort would scan past its pivot.
  if (R1 == R2) return 0;
  // The record being edited keeps its place: right before the record that followed it, or
  // at the end when it was appended.
  TcxCustomDataProvider* provider = FDataController->Provider();
  // Suppose record 7 is edited and record 3 followed it. 7 against 3 gives -1, and 7 against
  // another record is decided as 3 against that record, so 7 sorts directly before 3 whatever its
  // new values are. When a previous record is given, the edited one sorts after the others.
  if (provider->IsEditing()) {
    Integer e = provider->EditingRecordIndex();
    bool last = provider->PrevRecordIndex() != cxNoRecordIndex;
    Integer next = provider->NextRecordIndex();
    if (last || next != cxNoRecordIndex) {
      if (e == R1) {
        if (last) return 1;
        if (R2 == next) return -1;
        R1 = next;
      } else if (e == R2) {
        if (last) return -1;
        if (R1 == next) return 1;
        R2 = next;
      }
    }
  }
  for (const TcxDataSortInfo& entry : FTotalSortingFields) {
    Integer result = FDataController->CompareRecordsByItem(R1, R2, entry);
    if (result != 0) return result;
  }
  return FDataController->CompareEqualRecords(R1, R2);
}

// --- Rebuild

void TcxCustomDataControllerInfo::filterRecords() {
  TcxCustomDataProvider* provider = FDataController->Provider();
  Integer editing = provider->IsEditing() ? provider->EditingRecordIndex() : cxNoRecordIndex;
  bool incremental = FDataController->IsIncrementalFilterActive();
  TcxDataFilterCriteria* filter = FDataController->Filter();
  bool criteria = filter && filter->IsFiltering();
  if (!incremental && !criteria) return;
  size_t before = FRecordList.size();
  std::vector<Integer> kept;
  kept.reserve(before);
  // Opened only when criteria take part, and kept for the whole pass over the records.
  std::optional<TcxFilterCriteria::EvaluationScope> pass;
  if (criteria) pass.emplace(filter);
  for (Integer record : FRecordList) {
    bool drop = record != editing && ((incremental && !FDataController->DoIncrementalFilterRecord(record)) ||
                                      (criteria && !filter->EvaluateRecord(record)));
    if (!drop) kept.push_back(record);
  }
  FRecordList.swap(kept);
  // The count before is that of the list as Update refilled it, with all records. One record
  // filtered out is therefore enough to start the selection over, also when an earlier pass had
  // left out the same one.
  if (FRecordList.size() != before) {
    // The rows the user selected may be gone: the selection starts over.
    FSelection->ClearAll();
    // restore would bring the selected rows back from this memory, so it is emptied along with the
    // selection. The remembered expansion of groups stays.
    FMemory.DataRows.clear();
    FMemory.AnchorRecord = -1;
    for (RememberedGroup& group : FMemory.Groups) group.Selected = false;
  }
}

void TcxCustomDataControllerInfo::sortRecords() {
  // Grouping fields lead so that the records of a group end up next to each other, which
  // buildGroups relies on. The list is filled before the early return below because comparing
  // group values needs it in grid mode too, where the records keep the order of the source.
  FTotalSortingFields = FGroupingFields;
  for (const TcxDataSortInfo& entry : FSortingFields)
    if (findField(FTotalSortingFields, entry.Field) == -1) FTotalSortingFields.push_back(entry);
  FRanks.clear();
  if (FDataController->IsGridMode() || FRecordList.empty()) return;
  PrepareComparisonModes();
  ScopeExit reset([this] { ResetComparisonModes(); });
  if (sortByRanks()) return;
  // Quicksort with the middle element as pivot; the comparison ends in the record indexes,
  // so the order is total and equal keys keep record order.
  std::vector<Integer>& list = FRecordList;
  // Recursion takes the left part and the loop goes on with the right one. The pivot is a copied
  // record index, so swaps do not disturb it, and since it compares as 0 with itself, the first
  // scans from both ends stop at it at the latest.
  std::function<void(Integer, Integer)> sortRange = [&](Integer low, Integer high) {
    do {
      Integer i = low, j = high;
      Integer pivot = list[static_cast<size_t>((low + high) / 2)];
      do {
        while (compareRecords(list[static_cast<size_t>(i)], pivot) < 0) ++i;
        while (compareRecords(list[static_cast<size_t>(j)], pivot) > 0) --j;
        if (i <= j) {
          std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      if (low < j) sortRange(low, j);
      low = i;
    } while (low < high);
  };
  sortRange(0, static_cast<Integer>(list.size()) - 1);
}

// The order compareRecords defines is total (it ends in the record indexes), so any correct
// sort gives it. Here each field is ranked first (RankComparedValues): a value compared as a
// value or a text is read once per record and compared once per distinct value (a text
// comparison by the locale is what a sort of many records spends its time on), stored numbers
// are ranked by their order keys; the list is then sorted on the ranks, and on the stored
// values of a field without ranks. Not while a record is edited in place, whose comparison
// keeps it where it stood, nor when a field compared through values or by an OnCompare
// handler has no ranks: then each pair of records is compared as before, by the quicksort.
bool TcxCustomDataControllerInfo::sortByRanks() {
  TcxCustomDataProvider* provider = FDataController->Provider();
  if (provider->IsEditing() &&
      (provider->PrevRecordIndex() != cxNoRecordIndex || provider->NextRecordIndex() != cxNoRecordIndex))
    return false;
  FRanks.assign(FTotalSortingFields.size(), {});
  // Buffers kept from the previous sort are taken back, which saves allocating one large vector
  // per field again.
  for (std::vector<Integer>& ranks : FRanks) {
    if (FSpareRanks.empty()) break;
    ranks = std::move(FSpareRanks.back());
    FSpareRanks.pop_back();
  }
  for (size_t i = 0; i < FTotalSortingFields.size(); ++i) {
    TcxCustomDataField* field = FTotalSortingFields[i].Field;
    if (FDataController->RankComparedValues(field, FRecordList, FRanks[i])) continue;
    bool handler = FDataController->OnCompare.Assigned() && !field->IsInternal();
    // Fields without ranks can still be compared pair by pair in compareRanked, unless they need
    // converted values or a handler. Clearing FRanks also makes groupingValuesDiffer compare
    // values instead of using a partly ranked set.
    if (field->CompareMode > 0 || handler) {
      FRanks.clear();
      return false;
    }
  }
  // Counting is tried first; when it declines, it has not touched the list, and the comparison
  // sort gives the same order.
  if (!countRanked())
    std::sort(FRecordList.begin(), FRecordList.end(),
              [this](Integer R1, Integer R2) { return compareRanked(R1, R2) < 0; });
  return true;
}

// The order compareRanked gives: the ranks field by field, then the record index, as the
// controller's CompareEqualRecords orders equal records. Sorting by the last field first,
// each pass stable, leaves the records ordered by the first field, its ties by the second
// and so on, and the ties of all of them in the order the first pass started from. A
// million records of a few thousand values are ordered in two passes over the list instead
// of twenty million comparisons.
bool TcxCustomDataControllerInfo::countRanked() {
  if (FRanks.empty()) return false;
  for (const std::vector<Integer>& ranks : FRanks)
    if (ranks.empty()) return false;
  const size_t n = FRecordList.size();
  if (n < 2) return true;
  // A count per rank: ranks far more spread than the records (a few records left of a large
  // table) are sorted by comparison instead.
  const size_t spread = 4 * n + 1024;
  Integer topRecord = 0;
  for (Integer record : FRecordList) {
    if (record < 0) return false;
    topRecord = std::max(topRecord, record);
  }
  if (static_cast<size_t>(topRecord) >= spread) return false;
  std::vector<Integer> topRanks(FRanks.size(), 0);
  for (size_t i = 0; i < FRanks.size(); ++i) {
    const std::vector<Integer>& ranks = FRanks[i];
    // The highest rank is taken over the listed records only, so values of filtered records do not
    // enlarge the counting array.
    for (Integer record : FRecordList) topRanks[i] = std::max(topRanks[i], ranks[static_cast<size_t>(record)]);
    if (static_cast<size_t>(topRanks[i]) >= spread) return false;
  }
  std::vector<Integer> order;
  order.reserve(n);
  {
    // Marking the records and reading the marks upwards yields them in record order without a
    // sort. The stable passes that follow preserve that order among ties.
    std::vector<char> listed(static_cast<size_t>(topRecord) + 1, 0);
    for (Integer record : FRecordList) listed[static_cast<size_t>(record)] = 1;
    for (Integer record = 0; record <= topRecord; ++record)
      if (listed[static_cast<size_t>(record)]) order.push_back(record);
  }
  std::vector<Integer> next(n);
  // The index is unsigned, so the test and decrement are joined to stop after field 0.
  for (size_t i = FRanks.size(); i-- > 0;) {
    const std::vector<Integer>& ranks = FRanks[i];
    // A descending field is counted on mirrored ranks: with a top rank of 2, rank 2 gets key 0 and
    // rank 0 gets key 2. Reversing the finished order instead would also reverse the ties, which
    // have to stay in record order.
    const bool descending = FTotalSortingFields[i].SortOrder == soDescending;
    const Integer top = topRanks[i];
    auto key = [&](Integer ARecord) {
      Integer rank = ranks[static_cast<size_t>(ARecord)];
      return static_cast<size_t>(descending ? top - rank : rank);
    };
    // Counts are stored one place up, so that the running sum turns start[k] into the first slot
    // of key k. Keys 1, 0, 1 count as 0, 1, 2 and sum to 0, 1, 3: key 0 goes to slot 0, the two
    // records of key 1 to slots 1 and 2 in the order they came.
    std::vector<Integer> start(static_cast<size_t>(top) + 2, 0);
    for (Integer record : order) ++start[key(record) + 1];
    for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    for (Integer record : order) next[static_cast<size_t>(start[key(record)]++)] = record;
    order.swap(next);
  }
  FRecordList.swap(order);
  return true;
}

// Ranks carry no direction, so a descending field flips their result. CompareRecordsByItem is
// given the whole sort entry, and its result is used as it comes, as in compareRecords.
Integer TcxCustomDataControllerInfo::compareRanked(Integer R1, Integer R2) {
  for (size_t i = 0; i < FTotalSortingFields.size(); ++i) {
    const TcxDataSortInfo& entry = FTotalSortingFields[i];
    const std::vector<Integer>& ranks = FRanks[i];
    Integer result;
    if (ranks.empty()) {
      result = FDataController->CompareRecordsByItem(R1, R2, entry);
    } else {
      Integer a = ranks[static_cast<size_t>(R1)], b = ranks[static_cast<size_t>(R2)];
      result = a < b ? -1 : (a > b ? 1 : 0);
      if (entry.SortOrder == soDescending) result = -result;
    }
    if (result != 0) return result;
  }
  return FDataController->CompareEqualRecords(R1, R2);
}

// Makes one pass over the sorted list and opens a group wherever a grouping value changes. For the
// records (a, x), (a, y), (b, y) the items are a, x, y, b, y on rows 0, 0, 0, 1, 1: the second y
// is a new group because the level above it changed. Without records the fields are set and no
// items exist.
void TcxCustomDataControllerInfo::buildGroups() {
  FGroups->Clear();
  for (const TcxDataSortInfo& entry : FGroupingFields) FGroups->Fields.push_back(entry.Field);
  Integer levels = FGroups->LevelCount();
  Integer n = GetRecordListCount();
  if (n == 0 || levels == 0) return;
  auto& items = FGroups->Items;
  // For each level, the item index of the group still being filled and the record that opened it,
  // which later records are compared with.
  std::vector<Integer> open(static_cast<size_t>(levels)), firstRecord(static_cast<size_t>(levels));
  // Opens a group at ALevel and one at each level below, since a new group needs a full chain down
  // to its records. An upper group's first child is the item pushed right after it, hence size +
  // 1. Rows are given as for collapsed groups: the whole chain shares the row of its top-level
  // group.
  auto openFrom = [&](Integer ALevel, Integer APosition, Integer ATopRow) {
    for (Integer level = ALevel; level < levels; ++level) {
      TcxDataGroupInfo item;
      item.RowIndex = ATopRow;
      item.Level = level;
      item.FirstIndex = level < levels - 1 ? static_cast<Integer>(items.size()) + 1 : APosition;
      open[static_cast<size_t>(level)] = static_cast<Integer>(items.size());
      firstRecord[static_cast<size_t>(level)] = GetRecordListItem(APosition);
      if (level == levels - 1) FGroups->FDeepest.push_back(static_cast<Integer>(items.size()));
      items.push_back(item);
    }
  };
  openFrom(0, 0, 0);
  // sortRecords has reset the modes by now, so they are prepared again for the levels without
  // ranks.
  PrepareComparisonModes();
  ScopeExit reset([this] { ResetComparisonModes(); });
  Integer topRow = 0;
  for (Integer p = 1; p < n; ++p) {
    Integer record = GetRecordListItem(p);
    Integer differs = levels;
    // The highest differing level decides: it and the levels below close, those above stay open.
    for (Integer level = 0; level < levels; ++level)
      if (groupingValuesDiffer(firstRecord[static_cast<size_t>(level)], record, level)) {
        differs = level;
        break;
      }
    if (differs == levels) continue;
    if (differs == 0) ++topRow;
    for (Integer level = differs; level < levels; ++level) {
      TcxDataGroupInfo& closing = items[static_cast<size_t>(open[static_cast<size_t>(level)])];
      closing.LastIndex = level < levels - 1 ? static_cast<Integer>(items.size()) - 1 : p - 1;
    }
    openFrom(differs, p, topRow);
  }
  // No later record closes the last chain, so its deepest group ends here at the last position.
  items[static_cast<size_t>(open[static_cast<size_t>(levels - 1)])].LastIndex = n - 1;
  if (levels >= 2) items[static_cast<size_t>(open[static_cast<size_t>(levels - 2)])].LastIndex = static_cast<Integer>(items.size()) - 1;
  for (Integer level = levels - 3; level >= 0; --level)
    items[static_cast<size_t>(open[static_cast<size_t>(level)])].LastIndex = open[static_cast<size_t>(level + 1)];
  FGroups->FRowCount = topRow + 1;
}

// The ranks of the sort that just ran answer for the levels it ranked (the grouping levels
// lead its fields).
bool TcxCustomDataControllerInfo::groupingValuesDiffer(Integer ARecordIndex1, Integer ARecordIndex2, Integer ALevel) {
  if (static_cast<size_t>(ALevel) < FRanks.size() && !FRanks[static_cast<size_t>(ALevel)].empty()) {
    const std::vector<Integer>& ranks = FRanks[static_cast<size_t>(ALevel)];
    return ranks[static_cast<size_t>(ARecordIndex1)] != ranks[static_cast<size_t>(ARecordIndex2)];
  }
  return CompareGroupingValues(ARecordIndex1, ARecordIndex2, ALevel) != 0;
}

// Identifies a group across rebuilds by the values of its level and the levels above, read from
// its first record; a group at level 1 gives two values. Item indexes could not serve, as they
// change with each build.
std::vector<Variant> TcxCustomDataControllerInfo::groupPath(Integer AItemIndex) {
  std::vector<Variant> path;
  Integer record = GetRecordListItem(FGroups->FirstPosition(AItemIndex));
  // Before a refresh the list may still hold records deleted since: such a group has no
  // values to be found by.
  if (record >= FDataController->GetRecordCount()) return path;
  for (Integer level = 0; level <= FGroups->Items[static_cast<size_t>(AItemIndex)].Level; ++level) {
    Variant v;
    FDataController->GetComparedValue(record, FGroups->Fields[static_cast<size_t>(level)], v);
    path.push_back(v);
  }
  return path;
}

// Runs first in Update, while the old groups and rows are still there, and stores what restore
// needs: selected record rows by record, groups by their values. What SaveStates held is taken
// over instead of reading the groups again.
void TcxCustomDataControllerInfo::remember(Word AWork) {
  Memory held = FMemory.Held ? std::move(FMemory) : Memory();
  FMemory = Memory();
  bool saveExpanding = FDataController->Options().Contains(dcoSaveExpanding);
  bool regroup = (AWork & (ciRefresh | ciGrouping)) != 0;
  bool rowsMove = (AWork & (ciRefresh | ciGrouping | ciSorting | ciExpanding)) != 0;
  // In grid mode the selection names records by the data set's bookmarks, not by rows.
  bool keepSelection = rowsMove && FSelection->Count() > 0 && !FDataController->IsGridMode();
  // Returns with Active unset when there is nothing to carry over, and restore then leaves the
  // rows and selection alone.
  if (!held.Held && !keepSelection && !(saveExpanding && regroup)) return;
  FMemory.Active = true;
  FMemory.Selection = keepSelection;
  // Selected data rows always follow their records: rows are only positions.
  if (keepSelection) {
    // Entries whose record no longer exists are left out; group rows are remembered through
    // rememberGroups.
    for (const TcxDataSelectionInfo& entry : FSelection->FItems)
      if (entry.Level != -1 && entry.RecordIndex < FDataController->GetRecordCount()) FMemory.DataRows.push_back(entry);
    if (FSelection->FAnchor >= 0 && FSelection->FAnchor < GetRowCount())
      FMemory.AnchorRecord = GetRowInfo(FSelection->FAnchor).RecordIndex;
  }
  // Groups remembered before the records were replaced are the ones to find again: the
  // groups in place still point into the records as they were.
  if (held.Held) {
    FMemory.Fields = std::move(held.Fields);
    FMemory.Groups = std::move(held.Groups);
    return;
  }
  rememberGroups(regroup, keepSelection);
}

// To be called while the records are still the old ones. Bit 1 of AStates keeps expanded groups,
// bit 2 selected ones; Held tells the next remember to use this memory instead of replacing it.
void TcxCustomDataControllerInfo::SaveStates(Byte AStates) {
  FMemory = Memory();
  FMemory.Held = true;
  rememberGroups((AStates & 1) != 0, (AStates & 2) != 0 && FSelection->Count() > 0);
}

void TcxCustomDataControllerInfo::rememberGroups(bool AExpanded, bool ASelected) {
  // Groups are remembered by their grouping values, and only while the groups in place
  // were built from the current grouping list.
  bool saveExpanding = FDataController->Options().Contains(dcoSaveExpanding);
  bool sameFields = FGroups->LevelCount() == static_cast<Integer>(FGroupingFields.size());
  for (size_t i = 0; sameFields && i < FGroupingFields.size(); ++i)
    sameFields = FGroups->Fields[i] == FGroupingFields[i].Field;
  if (!saveExpanding || !sameFields || !IsGrouped() || FDataController->GetRecordCount() == 0) return;
  FMemory.Fields = FGroups->Fields;
  bool alwaysExpanded = FDataController->Options().Contains(dcoGroupsAlwaysExpanded);
  auto& items = FGroups->Items;
  for (Integer i = 0; i < FGroups->Count();) {
    const TcxDataGroupInfo& item = items[static_cast<size_t>(i)];
    RememberedGroup group;
    // When the groups are always expanded there is no state to keep, since restore opens them all
    // anyway.
    group.Expanded = item.Expanded && AExpanded && !alwaysExpanded;
    group.Selected = ASelected && FSelection->FindGroupRow(i) != -1 && FSelection->IsRowSelected(item.RowIndex);
    if (group.Expanded || group.Selected) {
      group.Path = groupPath(i);
      if (!group.Path.empty()) FMemory.Groups.push_back(std::move(group));
    }
    // The descendants of a collapsed group are skipped, so their own expansion is not remembered
    // and they come back collapsed after a rebuild.
    Integer next = i + 1;
    if (!item.Expanded)
      while (next < FGroups->Count() && items[static_cast<size_t>(next)].Level > item.Level) ++next;
    i = next;
  }
}

// Puts the remembered state on the new groups. Expansion flags come first; the selection can only
// be translated to rows once Renumber has run, so that part is left to the scope exit.
void TcxCustomDataControllerInfo::restore() {
  if (IsGrouped() && FDataController->Options().Contains(dcoGroupsAlwaysExpanded)) FGroups->FullExpand();
  if (!FMemory.Active) return;
  // Runs at each return below, so rows are numbered and selected records are found again even when
  // there are no groups to match.
  ScopeExit rows([this] {
    if (IsGrouped()) FGroups->Renumber();
    if (!FMemory.Selection) return;
    std::vector<TcxDataSelectionInfo> entries;
    for (const TcxDataSelectionInfo& entry : FMemory.DataRows) {
      // Records that are filtered out or under a collapsed group give -1 and leave the selection.
      Integer row = GetRowIndexByRecordIndex(entry.RecordIndex, false);
      if (row != -1) entries.push_back({GetRowInfo(row).Level, entry.RecordIndex, row});
    }
    auto& groups = FGroups->Items;
    for (const TcxDataSelectionInfo& entry : FSelection->FItems)
      if (entry.Level == -1 && entry.RecordIndex < FGroups->Count() && FGroups->IsVisible(entry.RecordIndex))
        entries.push_back({-1, entry.RecordIndex, groups[static_cast<size_t>(entry.RecordIndex)].RowIndex});
    std::sort(entries.begin(), entries.end(),
              [](const TcxDataSelectionInfo& A, const TcxDataSelectionInfo& B) { return A.RowIndex < B.RowIndex; });
    // If the groups were not rebuilt, a selected group row may be present twice, from the old
    // entries and from the memory. Both have the same row and lie side by side after the sort.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const TcxDataSelectionInfo& A, const TcxDataSelectionInfo& B) {
                                return A.RowIndex == B.RowIndex;
                              }),
                  entries.end());
    bool changed = entries.size() != FSelection->FItems.size();
    for (size_t i = 0; !changed && i < entries.size(); ++i)
      changed = entries[i].RowIndex != FSelection->FItems[i].RowIndex ||
                entries[i].RecordIndex != FSelection->FItems[i].RecordIndex;
    FSelection->FItems = std::move(entries);
    Integer anchor = FMemory.AnchorRecord == -1 ? -1 : GetRowIndexByRecordIndex(FMemory.AnchorRecord, false);
    // The anchor is kept only while its record still has a visible, selected row.
    FSelection->FAnchor = anchor != -1 && FSelection->IsRowSelected(anchor) ? anchor : -1;
    if (changed) SelectionChanged();
  });
  // Group rows were items of the old groups: they come back only through the memory.
  bool regrouped = (FChanges & (ciRefresh | ciGrouping)) != 0;
  if (regrouped)
    FSelection->FItems.erase(std::remove_if(FSelection->FItems.begin(), FSelection->FItems.end(),
                                            [](const TcxDataSelectionInfo& A) { return A.Level == -1; }),
                             FSelection->FItems.end());
  if (!IsGrouped() || FMemory.Groups.empty() || FMemory.Fields != FGroups->Fields) return;
  // If a, b and d are remembered and the new groups are a, c and d, then a matches and moves next
  // to b; c finds nothing and leaves next alone; d matches and b is passed over as gone.
  size_t next = 0;
  for (Integer i = 0; i < FGroups->Count() && next < FMemory.Groups.size(); ++i) {
    std::vector<Variant> path = groupPath(i);
    // Both lists are in group order, so one forward walk matches them.
    for (size_t k = next; k < FMemory.Groups.size(); ++k) {
      const RememberedGroup& group = FMemory.Groups[k];
      if (group.Path.size() != path.size()) continue;
      bool same = true;
      for (size_t v = 0; same && v < path.size(); ++v) same = VarSameValue(group.Path[v], path[v]);
      if (!same) continue;
      if (group.Expanded) FGroups->Items[static_cast<size_t>(i)].Expanded = true;
      // The row is unknown until Renumber has run; the scope exit builds the final entry from the
      // item index.
      if (group.Selected) FSelection->FItems.push_back({-1, i, -1});
      next = k + 1;
      break;
    }
  }
}

// Brings the stored rows up to date after groups were opened during Update. Group entries are
// looked up by item index, the others by record.
void TcxCustomDataControllerInfo::recomputeSelectionRows() {
  if (FDataController->IsGridMode()) return;
  for (TcxDataSelectionInfo& entry : FSelection->FItems) {
    if (entry.Level == -1) {
      entry.RowIndex = entry.RecordIndex < FGroups->Count() && FGroups->IsVisible(entry.RecordIndex)
                           ? FGroups->Items[static_cast<size_t>(entry.RecordIndex)].RowIndex
                           : -1;
    } else {
      entry.RowIndex = GetRowIndexByRecordIndex(entry.RecordIndex, false);
    }
  }
  // Rows hidden by a collapse are no longer selected; the rest stays in row order.
  FSelection->FItems.erase(std::remove_if(FSelection->FItems.begin(), FSelection->FItems.end(),
                                          [](const TcxDataSelectionInfo& A) { return A.RowIndex == -1; }),
                           FSelection->FItems.end());
  std::stable_sort(FSelection->FItems.begin(), FSelection->FItems.end(),
                   [](const TcxDataSelectionInfo& A, const TcxDataSelectionInfo& B) { return A.RowIndex < B.RowIndex; });
  if (FSelection->FAnchor != -1 && !FSelection->IsRowSelected(FSelection->FAnchor)) FSelection->FAnchor = -1;
}

void TcxCustomDataControllerInfo::reportChanges() {
  // The lock is released and the bits are taken and cleared before Change is called. A handler
  // that requests another change there starts a new update, and its bits are not mixed with those
  // being reported.
  --FLockCount;
  Word bits = FChanges;
  FChanges = 0;
  TcxDataControllerChanges changes = 0;
  if (bits & (ciSorting | ciLayout)) changes |= dccLayout;
  if (bits & (ciRefresh | ciGrouping | ciExpanding)) changes |= dccData;
  if (bits & (ciFocusedInCycle | ciRefreshFocused | ciFocus)) changes |= dccFocus;
  if (bits & ciSelection) changes |= dccSelection;
  if (bits & ciSummary) changes |= dccExpanding;
  if (FDataController->FGroupingChanged) changes |= dccGrouping;
  if (FDataController->FSortingChanged) changes |= dccSorting;
  // Cleared before the report as well, so that an update started by a handler does not announce
  // the same sorting or grouping change again.
  FDataController->FGroupingChanged = false;
  FDataController->FSortingChanged = false;
  FDataController->FFocusTopRowRequested = false;
  if (changes) FDataController->Change(changes);
}

void TcxCustomDataControllerInfo::Update() {
  // Held locked while it works: a change requested by a handler reached from here (a post
  // when focus moves) is collected and reported with this cycle instead of re-entering.
  ++FLockCount;
  FDataController->CheckGridModeGrouping();
  // The rebuild steps follow this snapshot. Bits set while it works are reported at the end, but
  // they do not start another rebuild, apart from a summary, which is still calculated.
  Word work = FChanges;
  FExpanding = false;
  // Runs on each way out, also after an exception, as the lock taken above is released only in
  // reportChanges. The summaries come after the selection rows because they may cover selected
  // records only.
  ScopeExit report([&] {
    FMemory = Memory();
    if (FExpanding) recomputeSelectionRows();
    if (FChanges & (ciSorting | ciExpanding)) FDataController->UpdateSelectionMemory();
    // The change bits are reported even when the summaries fail (a value their kind cannot
    // add); the failure then goes on to the caller.
    ScopeExit reportBits([&] { reportChanges(); });
    if (((work | FChanges) & ciSummary) && FDataController->Summary() && !FDataController->IsReading() &&
        !FDataController->IsDestroying())
      FDataController->Summary()->Calculate();
  });
  remember(work);
  if (work & ciRefresh) {
    Integer count = FDataController->GetRecordCount();
    // The list starts as 0 to count - 1, and filtering comes before sorting so that dropped
    // records are neither ranked nor compared.
    FRecordList.resize(static_cast<size_t>(count));
    for (Integer i = 0; i < count; ++i) FRecordList[static_cast<size_t>(i)] = i;
    filterRecords();
  }
  {
    // The sort's ranks serve the groups built right after it, and hold for nothing else; their
    // room serves the next sort, while there are records.
    ScopeExit dropRanks([this] {
      for (std::vector<Integer>& ranks : FRanks) {
        ranks.clear();
        // Emptied buffers keep their memory for sortByRanks to take back. Once there are no
        // records, they are given up.
        if (ranks.capacity() > 0 && !FRecordList.empty()) FSpareRanks.push_back(std::move(ranks));
      }
      FRanks = {};
      if (FRecordList.empty()) FSpareRanks = {};
    });
    if (work & (ciGrouping | ciSorting)) sortRecords();
    // Needed after a sort as well as a refill: the positions changed although the records did not.
    if (work & (ciRefresh | ciGrouping | ciSorting)) updatePositions();
    if (work & ciGrouping) buildGroups();
  }
  if ((work & (ciGrouping | ciSorting)) && FDataController->Options().Contains(dcoFocusTopRowAfterSorting) &&
      (FDataController->FGroupingChanged || FDataController->FSortingChanged ||
       FDataController->FFocusTopRowRequested)) {
    FDataController->FFocusTopRowRequested = false;
    // Emptied so that the call below does not take row 0 for the row already focused and return
    // early.
    FCurrent.Clear();
    ChangeFocusedRowIndex(0, false);
    if (FSelection->Count() > 0) FSelection->ClearAll();
  }
  // Expansion is restored before the focus is looked up, because the focused record's row depends
  // on which groups are open.
  restore();
  resyncFocus();
  FDataController->CheckBookmarkValid(-1);
}

// --- Focus

Integer TcxCustomDataControllerInfo::GetFocusedRecordIndex() const {
  // Goes through the row instead of the stored record index, so a row outside the current rows
  // gives -1.
  Integer row = FCurrent.RowIndex;
  if (row < 0 || row >= GetRowCount()) return -1;
  return GetRowInfo(row).RecordIndex;
}

// Compares the focus before and after by record and level. The row counts only while a sort is
// pending, so a row number that moved because a group above was opened is not a focus change.
bool TcxCustomDataControllerInfo::focusEqual() const {
  if (FCurrent.RecordIndex != FPrevious.RecordIndex || FCurrent.Level != FPrevious.Level) return false;
  return !(FChanges & ciSorting) || FCurrent.RowIndex == FPrevious.RowIndex;
}

void TcxCustomDataControllerInfo::ChangeFocusedRowIndex(Integer ARowIndex, bool AForce) {
  // -1 stands for no focus, and with no rows it is the only value left.
  ARowIndex = std::clamp(ARowIndex, -1, GetRowCount() - 1);
  if (ARowIndex == FCurrent.RowIndex) return;
  FFocusing = true;
  // Only the first move of a cycle stores the previous focus, so several moves are reported as one
  // from where the cycle began.
  if (!(FChanges & ciFocusedInCycle)) FPrevious.AssignFrom(FCurrent);
  bool accepted = false;
  // Reads the focus back after the source has been asked, whether it agreed, refused or threw.
  // Asking it can run handlers that change the rows, hence the count is taken again and rows past
  // the end are dropped.
  ScopeExit reread([&] {
    Integer rows = GetRowCount();
    if (FCurrent.RowIndex >= rows) FCurrent.RowIndex = -1;
    if (FPrevious.RowIndex >= rows) FPrevious.RowIndex = -1;
    if (accepted || FPrevious.RowIndex != -1) {
      if (FCurrent.RowIndex == -1) {
        FCurrent.Clear();
      } else {
        TcxRowInfo info = GetRowInfo(FCurrent.RowIndex);
        FCurrent.Level = info.Level;
        FCurrent.RecordIndex = FDataController->GetSyncFocusedRecordIndex();
        // A source that stayed on another record takes the focus there.
        if (info.RecordIndex != FCurrent.RecordIndex) {
          FCurrent.RowIndex = GetRowIndexByRecordIndex(FCurrent.RecordIndex, false);
          if (FCurrent.RowIndex >= GetRowCount()) FCurrent.RowIndex = -1;
        }
      }
      FCurrent.PriorRecordIndex = FCurrent.RecordIndex;
    }
    if (!focusEqual()) {
      FChanges |= ciFocus | ciFocusedInCycle;
      FDataController->ResetNewItemRowFocus();
      if (FDataController->IsSingleSelection()) FDataController->SetFocusedRowSelected(true);
    }
    FFocusing = false;
  });
  Integer record = ARowIndex == -1 ? -1 : GetRowInfo(ARowIndex).RecordIndex;
  // AForce skips the request to the source altogether; resyncFocus uses it, as it only finds a new
  // row for the focused record.
  accepted = AForce || FDataController->FocusRecordInSource(record);
  if (accepted) {
    FDataController->DoBeforeFocusedRowChange(ARowIndex);
    FCurrent.RowIndex = ARowIndex;
  }
}

// The source has moved by itself, so it is not asked again. The focus is stored as a record row,
// one level below the deepest group, and the update that RefreshFocused requests finds its row
// through resyncFocus.
void TcxCustomDataControllerInfo::FocusRecordOfSource(Integer ARecordIndex) {
  if (!(FChanges & ciFocusedInCycle)) {
    FPrevious.AssignFrom(FCurrent);
    FChanges |= ciFocusedInCycle;
  }
  FCurrent.RecordIndex = ARecordIndex;
  FCurrent.Level = static_cast<Integer>(FGroupingFields.size());
  RefreshFocused();
}

void TcxCustomDataControllerInfo::FocusRow(Integer ARowIndex) {
  ChangeFocusedRowIndex(ARowIndex, false);
  CheckChanges();
}

// The row of the focused record after a rebuild. A focused group row stays on the group
// that now starts with its record; a focused data row is made visible.
Integer TcxCustomDataControllerInfo::rowOfFocusedRecord() {
  if (FCurrent.RecordIndex < 0) return -1;
  Integer p = IndexOfRecord(FCurrent.RecordIndex);
  if (p < 0 || !IsGrouped()) return p;
  Integer g = FGroups->DeepestGroupOfPosition(p);
  if (g < 0) return -1;
  auto& items = FGroups->Items;
  Integer levels = FGroups->LevelCount();
  bool groupLevel = FCurrent.Level >= 0 && FCurrent.Level < levels;
  Integer answer;
  // A focused group row survives only while its record is still the first of a deepest group.
  // Otherwise the focus goes to the record's own row, and the groups over it are opened.
  if ((groupLevel || FCurrent.Level == -1) && p == items[static_cast<size_t>(g)].FirstIndex) {
    Integer target = groupLevel ? FCurrent.Level : 0;
    while (items[static_cast<size_t>(g)].Level > target) {
      Integer parent = FGroups->ParentOf(g);
      // Climbs only while the group is its parent's first child, that is, while the parent starts
      // with the same record. If it does not, the focus stays on the lower group.
      if (parent < 0 || items[static_cast<size_t>(parent)].FirstIndex != g) break;
      g = parent;
    }
    Integer parent = FGroups->ParentOf(g);
    // Only the groups above are opened; the focused group itself may stay collapsed.
    if (parent >= 0 && FGroups->ExpandPath(parent)) {
      FGroups->Renumber();
      ExpandingChanged();
    }
    answer = items[static_cast<size_t>(g)].RowIndex;
  } else {
    if (FGroups->ExpandPath(g)) {
      FGroups->Renumber();
      ExpandingChanged();
    }
    answer = dataRowOfPosition(g, p);
  }
  return answer;
}

// The row the focus moves to when a collapse hid it: the record's row while it is still
// visible, else the nearest group row at the focused level (or the collapsed row over it).
Integer TcxCustomDataControllerInfo::rowOfFocusedRecordAfterCollapse() const {
  if (FCurrent.RecordIndex < 0) return -1;
  Integer p = IndexOfRecord(FCurrent.RecordIndex);
  if (p < 0 || !IsGrouped()) return p;
  Integer g = FGroups->DeepestGroupOfPosition(p);
  if (g < 0) return -1;
  const auto& items = FGroups->Items;
  Integer owner;
  Integer v = FGroups->FindGroupByRow(items[static_cast<size_t>(g)].RowIndex, owner);
  Integer levels = FGroups->LevelCount();
  Integer level = FCurrent.Level;
  // A focused record row stays when its deepest group is visible and expanded. If not, the search
  // goes on for a group row, starting at the deepest level.
  if (level >= levels) {
    if (v == g && items[static_cast<size_t>(g)].Expanded) return dataRowOfPosition(g, p);
    level = levels - 1;
  }
  if (level < 0) return v == -1 ? -1 : items[static_cast<size_t>(v)].RowIndex;
  // The item found may itself be hidden, but then it carries the row of the collapsed group over
  // it, so its RowIndex is a visible row in either case.
  for (Integer i = g; i >= 0; --i)
    if (items[static_cast<size_t>(i)].Level == level) return items[static_cast<size_t>(i)].RowIndex;
  return -1;
}

void TcxCustomDataControllerInfo::resyncFocus() {
  Integer r = rowOfFocusedRecord();
  Integer rows = GetRowCount();
  // The focus moves only if its row no longer shows the same record at the same level. The range
  // test comes first because GetRowInfo reports an error for a row outside the list.
  if (r != FCurrent.RowIndex && (FCurrent.RowIndex < 0 || FCurrent.RowIndex >= rows ||
                                 GetRowInfo(FCurrent.RowIndex).RecordIndex != FCurrent.RecordIndex ||
                                 GetRowInfo(FCurrent.RowIndex).Level != FCurrent.Level))
    ChangeFocusedRowIndex(r, true);
  if ((FChanges & ciFocusedInCycle) && FPrevious.RowIndex >= rows) FPrevious.RowIndex = -1;
}

// --- Selection

void TcxCustomDataControllerInfo::ChangeRowSelection(Integer ARowIndex, bool ASelect) {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) dataError(scxDataRowIndexOutOfRange);
  Integer index;
  // When the row is not selected, index receives the place where its entry belongs, which Add uses
  // below.
  bool found = FSelection->FindRow(ARowIndex, index);
  if (found && !ASelect) {
    FSelection->Delete(index);
  } else if (!found && ASelect) {
    TcxRowInfo info = GetRowInfo(ARowIndex);
    if (FDataController->CanSelectRecord(info.RecordIndex)) {
      Integer owner;
      Integer g = IsGrouped() ? FGroups->FindGroupByRow(ARowIndex, owner) : -1;
      // Group rows are stored with level -1 and their item index, record rows with their level and
      // record index. The rest of the selection code tells the two apart by that -1.
      if (g != -1) FSelection->Add(index, ARowIndex, -1, g);
      else FSelection->Add(index, ARowIndex, info.Level, info.RecordIndex);
    }
  }
  CheckChanges();
}

void TcxCustomDataControllerInfo::ClearSelection() {
  FSelection->ClearSelection();
  CheckChanges();
}

bool TcxCustomDataControllerInfo::IsRowSelected(Integer ARowIndex) const {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) dataError(scxDataRowIndexOutOfRange);
  return FSelection->IsRowSelected(ARowIndex);
}

void TcxCustomDataControllerInfo::CheckSelection() {
  // In grid mode the entries are bookmarks, which a record count says nothing about.
  if (FSelection->Count() == 0 || FDataController->IsGridMode()) return;
  Integer count = FDataController->GetRecordCount();
  if (count == 0) {
    FSelection->ClearAll();
    return;
  }
  // While loading without key fields, entries numbered past the new record count are dropped. The
  // loop runs backwards because Delete shifts the entries behind the removed one.
  if (FDataController->IsLoading() && !FDataController->HasKeyFields())
    for (Integer i = FSelection->Count() - 1; i >= 0; --i)
      if (FSelection->FItems[static_cast<size_t>(i)].RecordIndex >= count) FSelection->Delete(i);
}
