// cxCustomDataSearch: incremental search and filter, finding records by content, readers and locate objects.
#include "cx/data/cxCustomDataSearch.h"

#include <algorithm>
#include <exception>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataControllerInfo.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/foundation/cxDataUtils.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------
// Incremental search, incremental filter and finding records by content

RTL_IMPLEMENT_CLASS(TcxDataControllerSearch)

Integer TcxDataControllerSearch::ItemIndex() {
  return FDataController->FSearchField ? FDataController->FSearchField->Index() : -1;
}

bool TcxDataControllerSearch::Searching() { return FDataController->FSearching; }

const std::string& TcxDataControllerSearch::SearchText() { return FDataController->FSearchText; }

void TcxDataControllerSearch::Cancel() {
  // With FLocked set the call returns before touching anything, so a Cancel reached while the
  // search itself moves the focus leaves the text and the running state as they were.
  if (FLocked || !FDataController->FSearching) return;
  // Text and flag are reset before Change(dccSearch), so whoever reacts to the change already sees
  // the search as ended. FSearchField stays set, and ItemIndex() goes on answering the last
  // searched item.
  FDataController->FSearchText.clear();
  FDataController->FSearching = false;
  FDataController->Change(dccSearch);
}

// Both ends are examined, since the end test comes after the comparison: find(5, 3, ...) visits 5,
// 4, 3. There is no way to pass an empty range, because find(0, -1, ...) would walk backwards to
// position -1, so callers must check their bounds first.
Integer TcxDataControllerSearch::find(Integer AFrom, Integer ATo, const std::string& AText) {
  TcxCustomDataController* dc = FDataController;
  Integer itemIndex = ItemIndex();
  Integer step = AFrom <= ATo ? 1 : -1;
  for (Integer position = AFrom;; position += step) {
    Integer record = dc->GetFilteredRecordIndex(position);
    std::string text;
    dc->GetSearchDisplayText(record, itemIndex, text);
    if (cxTextEqualsOrStartsWith(text, AText, true)) return record;
    if (position == ATo) return -1;
  }
}

void TcxDataControllerSearch::focusRecord(Integer ARecordIndex) {
  // The previous lock state comes back on leaving the scope, so a lock that a caller set through
  // SetLocked survives the focus change.
  ScopedRestore<bool> lock(FLocked);
  FLocked = true;
  FDataController->ChangeFocusedRecordIndex(ARecordIndex);
  FDataController->SyncSelectionFocusedRow();
}

bool TcxDataControllerSearch::Locate(Integer AItemIndex, const std::string& AText) {
  TcxCustomDataController* dc = FDataController;
  Integer count = dc->GetFilteredRecordCount();
  if (AText.empty() || count == 0) return false;
  dc->CheckItemIndex(AItemIndex);
  // Must be set before searching: find takes the item to compare from ItemIndex(), which reads
  // this field.
  dc->FSearchField = dc->ItemField(AItemIndex);
  if (dc->IsGridMode()) {
    // The window holds a few records: the data set itself is searched.
    bool found;
    {
      // The lock covers just the move inside the data set; it is released before the search state
      // is stored and announced below.
      ScopedRestore<bool> lock(FLocked);
      FLocked = true;
      found = dc->LocateInDataSet(AText, true, false);
    }
    if (!found) return false;
    dc->FSearching = true;
    dc->FSearchText = AText;
    dc->Change(dccSearch);
    if (dc->MultiSelect()) {
      ScopedRestore<bool> lock(FLocked);
      FLocked = true;
      dc->SyncSelectionFocusedRow();
    }
    return true;
  }
  // The search starts at the focused record itself, not after it, so the focus stays put while a
  // longer text still matches that record. Without a focused record in the filtered list it starts
  // at position 0.
  Integer start = dc->GetFilteredIndexByRecordIndex(dc->GetFocusedRecordIndex());
  if (start < 0) start = 0;
  Integer record = find(start, count - 1, AText);
  // Wraps around to what the first pass left out. With 10 records and the focus at 4, the passes
  // cover 4..9 and then 0..3; with start 0 nothing is left over.
  if (record == -1 && start > 0) record = find(0, start - 1, AText);
  if (record == -1) return false;
  focusRecord(record);
  dc->FSearching = true;
  dc->FSearchText = AText;
  dc->Change(dccSearch);
  // The selection is narrowed to the found row. This relies on focusRecord having run, because the
  // row to select is read from the current focus.
  if (dc->MultiSelect()) {
    dc->ClearSelection();
    dc->ChangeRowSelection(dc->GetFocusedRowIndex(), true);
  }
  return true;
}

bool TcxDataControllerSearch::LocateNext(bool AForward) {
  TcxCustomDataController* dc = FDataController;
  Integer count = dc->GetFilteredRecordCount();
  // Continues a search that Locate began; the item and text come from the controller's state. A
  // miss further down returns false but leaves the search running.
  if (!dc->FSearching || dc->FSearchText.empty() || !dc->FSearchField || count == 0) return false;
  if (dc->IsGridMode()) {
    ScopedRestore<bool> lock(FLocked);
    FLocked = true;
    if (!dc->LocateInDataSet(dc->FSearchText, AForward, true)) return false;
    if (dc->MultiSelect()) dc->SyncSelectionFocusedRow();
    return true;
  }
  // The focused record is skipped, unlike in Locate. With 10 records and position 4, forward
  // covers 5..9 and backward 3..0. If the focused record is not in the filtered list (position
  // -1), forward begins at 0 and backward finds nothing.
  Integer position = dc->GetFilteredIndexByRecordIndex(dc->GetFocusedRecordIndex());
  Integer record = -1;
  if (AForward && position < count - 1) record = find(position + 1, count - 1, dc->FSearchText);
  if (!AForward && position > 0) record = find(position - 1, 0, dc->FSearchText);
  if (record == -1) return false;
  focusRecord(record);
  if (dc->MultiSelect()) {
    dc->ClearSelection();
    dc->ChangeRowSelection(dc->GetFocusedRowIndex(), true);
  }
  return true;
}

Integer TcxCustomDataController::ApplyIncrementalFilter(Integer AItemIndex, const std::string& AText) {
  CheckItemIndex(AItemIndex);
  // Field and text are stored before Refresh so that the rebuild works with the new filter. An
  // empty text keeps the field but makes IsIncrementalFilterActive false.
  FIncrementalFilterField = ItemField(AItemIndex);
  FIncrementalFilterText = AText;
  Refresh();
  return GetFilteredRecordCount() > 0 ? GetFilteredRecordIndex(0) : -1;
}

bool TcxCustomDataController::ChangeIncrementalFilterText(const std::string& AText) {
  // Needs a field chosen earlier by ApplyIncrementalFilter. The result tells whether the text was
  // changed, not whether records matched.
  if (!FIncrementalFilterField || AText == FIncrementalFilterText) return false;
  ApplyIncrementalFilter(FIncrementalFilterField->Index(), AText);
  return true;
}

void TcxCustomDataController::ResetIncrementalFilter() {
  // Read before the members are cleared, since the answer depends on them. The refresh is then
  // skipped when no filter was in force or the controller is being destroyed.
  bool wasActive = IsIncrementalFilterActive();
  FIncrementalFilterField = nullptr;
  FIncrementalFilterText.clear();
  if (wasActive && !IsDestroying()) Refresh();
}

bool TcxCustomDataController::IsIncrementalFilterActive() {
  return FIncrementalFilterField && !FIncrementalFilterText.empty();
}

bool TcxCustomDataController::DoIncrementalFilterRecord(Integer ARecordIndex) {
  std::string text;
  // Expects a filter field to be set, so callers should ask IsIncrementalFilterActive first.
  GetFieldDisplayText(ARecordIndex, FIncrementalFilterField, text);
  return cxTextEqualsOrStartsWith(text, FIncrementalFilterText, true);
}

Integer TcxCustomDataController::FindRecordIndexByText(Integer AStartIndex, Integer AItemIndex, bool AForward,
                                                       bool AWrap, bool APartial, const std::string& AText) {
  CheckItemIndex(AItemIndex);
  TcxCustomDataField* field = ItemField(AItemIndex);
  Integer count = GetFilteredRecordCount();
  // AStartIndex is a position in the filtered list, while the result is a record index. An empty
  // list also ends here, as no start lies below a count of 0.
  if (AStartIndex < 0 || AStartIndex >= count) return -1;
  auto scan = [&](Integer AFrom, Integer ATo) {
    Integer step = AFrom <= ATo ? 1 : -1;
    for (Integer position = AFrom;; position += step) {
      Integer record = GetFilteredRecordIndex(position);
      std::string text;
      GetFieldDisplayText(record, field, text);
      if (cxTextEqualsOrStartsWith(text, AText, APartial)) return record;
      if (position == ATo) return -1;
    }
  };
  Integer record = scan(AStartIndex, AForward ? count - 1 : 0);
  // The wrap pass covers what the first pass did not: the records before the start going
  // forward, the records after it going backward (even from position 0).
  if (record == -1 && AWrap) {
    // With 6 records and start 2, forward scans 2..5 and then 0..1; backward scans 2..0 and then
    // 5..3.
    if (AForward && AStartIndex > 0) record = scan(0, AStartIndex - 1);
    if (!AForward && AStartIndex < count - 1) record = scan(count - 1, AStartIndex + 1);
  }
  return record;
}

Integer TcxCustomDataController::FindRecordByFields(Integer ARecordIndex,
                                                    const std::vector<TcxCustomDataField*>& AFields) {
  // Without this test record 0 would count as a match, because no field could tell it apart.
  if (AFields.empty()) return -1;
  for (TcxCustomDataField* field : AFields) {
    // The mode is chosen once per field before the loop, and the scope exit puts it back to 0 even
    // if a comparison throws.
    if (!IsConversionNeeded(field)) field->CompareMode = -1;
    else field->CompareMode = IsSortByDisplayTextNeeded(field) ? 2 : 1;
  }
  ScopeExit reset([&] {
    for (TcxCustomDataField* field : AFields) field->CompareMode = 0;
  });
  // Walks the records by index rather than through the filtered list; the lowest matching index
  // wins.
  Integer count = GetRecordCount();
  for (Integer record = 0; record < count; ++record) {
    bool equal = true;
    for (TcxCustomDataField* field : AFields)
      if (CompareByField(record, ARecordIndex, field) != 0) {
        equal = false;
        break;
      }
    if (equal) return record;
  }
  return -1;
}

Integer TcxCustomDataController::FindGroupRecord(Integer ARecordIndex, Integer ALevelCount) {
  TcxCustomDataControllerInfo* info = FDataControllerInfo.get();
  // The row order holds the groups the record list was last built with.
  Integer levels = std::min(ALevelCount, info->GroupTree()->LevelCount());
  info->PrepareComparisonModes();
  ScopeExit reset([info] { info->ResetComparisonModes(); });
  // Halving works only while the filtered list is ordered by its grouping values. The hit is
  // whichever group member the halving meets first, not necessarily the group's first record.
  Integer low = 0, high = GetFilteredRecordCount() - 1;
  while (low <= high) {
    Integer middle = low + (high - low) / 2;
    Integer record = GetFilteredRecordIndex(middle);
    Integer compare = 0;
    for (Integer level = 0; level < levels && compare == 0; ++level)
      compare = info->CompareGroupingValues(record, ARecordIndex, level);
    if (compare == 0) return record;
    // A negative result means the middle record sorts before the wanted group, so the lower half
    // is dropped. With 8 records the first probe is position 3, and the next is then 5.
    if (compare < 0) low = middle + 1;
    else high = middle - 1;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------
// Readers and locate objects

RTL_IMPLEMENT_CLASS(TcxValueDefUnboundReader)
RTL_IMPLEMENT_CLASS(TcxValueDefRecordReader)
RTL_IMPLEMENT_CLASS(TcxDataControllerLocateObject)
RTL_IMPLEMENT_CLASS(TcxDataControllerKeyLocateObject)
RTL_IMPLEMENT_CLASS(TcxDataControllerGroupLocateObject)

namespace {
// The data field a column belongs to (a mirror column answers its main column's field).
TcxCustomDataField* fieldOfValueDef(TcxValueDef* AValueDef) {
  // Gives null for a null column and for one linked to something other than a data field; the
  // readers below rely on that to answer empty, Null or false.
  return AValueDef ? dynamic_cast<TcxCustomDataField*>(AValueDef->LinkObject()) : nullptr;
}
}  // namespace

void TcxValueDefUnboundReader::SetValue(TcxValueDef* AValueDef, const Variant& AValue) {
  // The two vectors run in parallel, one index per column. Replacing a value keeps its position,
  // which matters to Truncate. Values belong under the main column, since GetValue turns a mirror
  // into its main column before looking.
  for (size_t i = 0; i < FValueDefs.size(); ++i)
    if (FValueDefs[i] == AValueDef) {
      FValues[i] = AValue;
      return;
    }
  FValueDefs.push_back(AValueDef);
  FValues.push_back(AValue);
}

void TcxValueDefUnboundReader::GetValue(TcxValueDef* AValueDef, Variant& V) {
  if (auto* mirror = dynamic_cast<TcxInternalValueDef*>(AValueDef)) AValueDef = mirror->MainValueDef();
  for (size_t i = 0; i < FValueDefs.size(); ++i)
    if (FValueDefs[i] == AValueDef) {
      V = FValues[i];
      return;
    }
  V = Null();
}

bool TcxValueDefUnboundReader::IsInternal(TcxValueDef* AValueDef) {
  TcxCustomDataField* field = fieldOfValueDef(AValueDef);
  return field && field->IsInternal();
}

void TcxValueDefUnboundReader::Truncate(Integer ACount) {
  size_t count = static_cast<size_t>(std::max<Integer>(ACount, 0));
  // Keeps resize from growing the vectors with null columns when ACount exceeds what is held.
  if (count >= FValueDefs.size()) return;
  FValueDefs.resize(count);
  FValues.resize(count);
}

void TcxValueDefRecordReader::GetDisplayText(TcxValueDef* AValueDef, std::string& S) {
  S.clear();
  TcxCustomDataField* field = fieldOfValueDef(AValueDef);
  if (field && !field->IsInternal()) FDataController->GetFieldDisplayText(FRecordIndex, field, S);
}

void TcxValueDefRecordReader::GetValue(TcxValueDef* AValueDef, Variant& V) {
  TcxCustomDataField* field = fieldOfValueDef(AValueDef);
  if (field) FDataController->GetFieldValue(FRecordIndex, field, V);
  else V = Null();
}

bool TcxValueDefRecordReader::IsInternal(TcxValueDef* AValueDef) {
  TcxCustomDataField* field = fieldOfValueDef(AValueDef);
  return field && field->IsInternal();
}

// The internal record is deleted through the controller's storage, so the controller must still
// exist when a locate object is destroyed.
TcxDataControllerLocateObject::~TcxDataControllerLocateObject() { ClearInternalRecord(); }

void TcxDataControllerLocateObject::ClearInternalRecord() {
  if (FInternalRecordIndex == 0) return;
  Integer record = FInternalRecordIndex;
  // The index is cleared before the deletion, so a repeated call finds nothing left to delete.
  FInternalRecordIndex = 0;
  FDataController->DataStorage()->DeleteInternalRecord(record);
}

void TcxDataControllerLocateObject::ReadData(TcxValueDefReader* AReader) {
  TcxDataStorage* storage = FDataController->DataStorage();
  if (FInternalRecordIndex == 0) FInternalRecordIndex = storage->AddInternalRecord();
  storage->ReadRecord(FInternalRecordIndex, AReader, true);
}

Integer TcxDataControllerKeyLocateObject::FindRecordIndex() {
  if (InternalRecordIndex() == 0) return -1;
  return DataController()->FindRecordByFields(InternalRecordIndex(), FFields);
}

TcxDataControllerGroupLocateObject::TcxDataControllerGroupLocateObject(TcxCustomDataController* ADataController)
    : TcxDataControllerLocateObject(ADataController) {
  // The fields are copied once; after the controller's grouping changes, a new object is needed.
  for (const TcxDataSortInfo& entry : ADataController->DataControllerInfo()->GroupingFields()) {
    FFields.push_back(entry.Field);
    // One such field at any level rules out the search by halves for the whole object, even for
    // levels above it.
    if (ADataController->IsSortByDisplayTextNeeded(entry.Field)) FFindGroupRecordEnabled = false;
  }
}

void TcxDataControllerGroupLocateObject::SetLevel(Integer AValue) {
  if (FLevel == AValue) return;
  FLevel = AValue;
  // Level N needs N + 1 fields. With 2 grouping fields, level -1 gives none, level 0 gives one,
  // and level 5 is capped at two.
  Integer count = std::clamp<Integer>(AValue + 1, 0, static_cast<Integer>(FFields.size()));
  FFindFields.assign(FFields.begin(), FFields.begin() + count);
}

Integer TcxDataControllerGroupLocateObject::FindRecordIndex() {
  // Without a level there is no group to find: every record would match.
  if (InternalRecordIndex() == 0 || FFindFields.empty()) return -1;
  TcxCustomDataController* dc = DataController();
  if (FFindGroupRecordEnabled) return dc->FindGroupRecord(InternalRecordIndex(), FLevel + 1);
  // The internal record has no display texts: values are compared instead.
  ++dc->FGroupLocateCount;
  // A counter rather than a flag lets such searches nest, and the scope exit lowers it even if the
  // comparison throws.
  ScopeExit lower([dc] { --dc->FGroupLocateCount; });
  return dc->FindRecordByFields(InternalRecordIndex(), FFindFields);
}
