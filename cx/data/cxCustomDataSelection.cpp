// cxCustomDataSelection: the row selection list and the data controller's single selection.
#include "cx/data/cxCustomDataControllerInfo.h"

#include <algorithm>
#include <exception>

#include "cx/data/cxCustomDataController.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxDataConsts.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

#include "cx/data/cxCustomDataInternal.h"

using namespace custom_data_internal;

// Keeps the list of selected rows and answers the controller's selection calls. A list entry joins
// a row index with a level and a record index, and entries must stay in rising row order because
// the row look-up is a binary search. Add, Delete and the clearing calls end with changed(), while
// InsertItem, DeleteItem and SetCount alter the list without it. On the controller side, the
// count, index and row queries first test for single selection: there the focused row and one flag
// stand for the whole selection, otherwise the controller info object answers.
RTL_IMPLEMENT_CLASS(TcxDataSelection)

// ---------------------------------------------------------------------------------------
// TcxDataSelection

void TcxDataSelection::InsertItem(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) {
  TcxDataSelectionInfo info{ALevel, ARecordIndex, ARowIndex};
  // An index outside the list, such as -1, appends. The caller picks the place, so it must pass
  // the one that keeps the rows in order.
  if (AIndex < 0 || AIndex >= Count()) FItems.push_back(info);
  else FItems.insert(FItems.begin() + AIndex, info);
}

void TcxDataSelection::DeleteItem(Integer AIndex) {
  // The checked at() throws on a bad index before erase can run on it. The anchor goes with its
  // row, so it does not outlive the entry.
  if (FItems.at(static_cast<size_t>(AIndex)).RowIndex == FAnchor) ClearAnchor();
  FItems.erase(FItems.begin() + AIndex);
}

// Shrinking goes through DeleteItem, so an anchor on a removed row is cleared too. Growing from 2
// to 4 appends entries whose row and record are both 2, then both 3.
void TcxDataSelection::SetCount(Integer ACount) {
  while (Count() > ACount && Count() > 0) DeleteItem(Count() - 1);
  for (Integer i = Count(); i < ACount; ++i) FItems.push_back({0, i, i});
}

void TcxDataSelection::Add(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) {
  InsertItem(AIndex, ARowIndex, ALevel, ARecordIndex);
  changed();
}

void TcxDataSelection::ClearSelection() {
  Clear();
  changed();
}

void TcxDataSelection::ClearAll() {
  ClearAnchor();
  Clear();
  changed();
}

void TcxDataSelection::Delete(Integer AIndex) {
  DeleteItem(AIndex);
  changed();
}

// AIndex is set on failure as well, to the place where the row would be inserted. With rows 2, 5
// and 9, looking for 5 gives 1 and true, looking for 6 gives 2 and false.
bool TcxDataSelection::FindRow(Integer ARowIndex, Integer& AIndex) const {
  auto it = std::lower_bound(FItems.begin(), FItems.end(), ARowIndex,
                             [](const TcxDataSelectionInfo& A, Integer R) { return A.RowIndex < R; });
  AIndex = static_cast<Integer>(it - FItems.begin());
  return it != FItems.end() && it->RowIndex == ARowIndex;
}

bool TcxDataSelection::IsRowSelected(Integer ARowIndex) const {
  Integer index;
  return FindRow(ARowIndex, index);
}

// Level -1 marks a group row, whose RecordIndex then holds a group index. The list is ordered by
// row, so this search has to be linear.
Integer TcxDataSelection::FindGroupRow(Integer AGroupIndex) const {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].Level == -1 && FItems[static_cast<size_t>(i)].RecordIndex == AGroupIndex) return i;
  return -1;
}

Integer TcxDataSelection::FindRecord(Integer ARecordIndex) const {
  for (Integer i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)].Level != -1 && FItems[static_cast<size_t>(i)].RecordIndex == ARecordIndex) return i;
  return -1;
}

const TcxDataSelectionInfo& TcxDataSelection::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EListError("List index out of bounds (" + IntToStr(AIndex) + ")");
  return FItems[static_cast<size_t>(AIndex)];
}

// ---------------------------------------------------------------------------------------
// Single selection

TcxDataSelection* TcxCustomDataController::GetSelection() { return FDataControllerInfo->Selection(); }

Integer TcxCustomDataController::GetSelectionAnchorRowIndex() { return GetSelection()->SelectionAnchor(); }

Integer TcxCustomDataController::GetSelectedCount() {
  if (!IsSingleSelection()) return FDataControllerInfo->GetSelectedCount();
  return FFocusedRowSelected && GetFocusedRowIndex() != -1 ? 1 : 0;
}

Integer TcxCustomDataController::GetSelectedRowIndex(Integer AIndex) {
  if (!IsSingleSelection()) return FDataControllerInfo->GetSelectedRowIndex(AIndex);
  // One row at most is selected here, so 0 is the sole valid index, and even that fails when
  // nothing is selected.
  if (AIndex != 0 || GetSelectedCount() == 0) throw EListError("List index out of bounds (" + IntToStr(AIndex) + ")");
  return GetFocusedRowIndex();
}

bool TcxCustomDataController::IsRowSelected(Integer ARowIndex) {
  if (!IsSingleSelection()) return FDataControllerInfo->IsRowSelected(ARowIndex);
  // Without the test for -1, a query for row -1 would match the missing focus, which is also -1.
  return FFocusedRowSelected && ARowIndex != -1 && ARowIndex == GetFocusedRowIndex();
}

TClass TcxCustomDataController::GetDataSelectionClass() { return TcxDataSelection::StaticClass(); }

void TcxCustomDataController::SetMultiSelect(bool AValue) {
  if (FMultiSelect == AValue) return;
  FMultiSelect = AValue;
  // Set in both directions, so the focused row counts as selected once single selection is in
  // force.
  FFocusedRowSelected = true;
  if (!AValue) ClearSelection();
}

void TcxCustomDataController::ChangeRowSelection(Integer ARowIndex, bool ASelect) {
  if (IsSingleSelection()) return;
  FDataControllerInfo->ChangeRowSelection(ARowIndex, ASelect);
}

// Both ends are included and may come in either order: 7 and 4 select rows 4 to 7.
void TcxCustomDataController::SelectRows(Integer AStartRowIndex, Integer AEndRowIndex) {
  if (IsSingleSelection()) return;
  if (AStartRowIndex > AEndRowIndex) std::swap(AStartRowIndex, AEndRowIndex);
  UpdateLock<TcxCustomDataController> lock(this);
  for (Integer row = AStartRowIndex; row <= AEndRowIndex; ++row) ChangeRowSelection(row, true);
}

void TcxCustomDataController::SelectAll() { SelectRows(0, GetRowCount() - 1); }

void TcxCustomDataController::SelectFromAnchor(Integer ARowIndex, bool AKeepSelection) {
  if (!IsSelectionAnchorAssigned()) return;
  UpdateLock<TcxCustomDataController> lock(this);
  if (!AKeepSelection) ClearSelection();
  // The anchor is read after the clearing, so ClearSelection has to leave it in place.
  SelectRows(GetSelectionAnchorRowIndex(), ARowIndex);
}

void TcxCustomDataController::SetSelectionAnchor(Integer ARowIndex) {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) dataError(scxDataRowIndexOutOfRange);
  GetSelection()->SetSelectionAnchor(ARowIndex);
}

void TcxCustomDataController::SyncSelectionFocusedRow() {
  UpdateLock<TcxCustomDataController> lock(this);
  ClearSelection();
  // Has no effect in single selection, where ChangeRowSelection returns at once.
  if (GetFocusedRowIndex() != -1) ChangeRowSelection(GetFocusedRowIndex(), true);
}

void TcxCustomDataController::ClearSelection() { FDataControllerInfo->ClearSelection(); }
