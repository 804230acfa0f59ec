/*
 * Keeps records and fields in a storage, presents them as rows, runs the editing of one record at
 * a time and tells a view what changed. Each field reaches its values through a value definition
 * in the storage, while a separate info object derives rows, focus and selection from the records.
 * The provider carries out the edit, insert, post, cancel and delete steps and calls back into the
 * controller to store the values. Changes gather as bits in FChanges, next to one pending data
 * change, and go out in one dispatch when no update lock is held. A structure change renews the
 * fields first and loads the records afterwards. The provider, filter, summary and search exist
 * only once AfterConstruction has run.
 */
#include "cx/data/cxCustomDataController.h"

#include <algorithm>
#include <exception>

#include "cx/data/cxCustomDataControllerInfo.h"
#include "cx/data/cxCustomDataDetails.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataKeys.h"
#include "cx/data/cxCustomDataNotifications.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataSearch.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDataStorage.h"
#include "cx/data/DistinctValues.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxDataConsts.h"
#include "cx/foundation/cxDataUtils.h"
#include "cx/foundation/cxVariants.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

#include "cx/data/cxCustomDataInternal.h"

using namespace custom_data_internal;

RTL_IMPLEMENT_CLASS(EcxInvalidDataControllerOperation)
RTL_IMPLEMENT_CLASS(TcxUpdateControlInfo)
RTL_IMPLEMENT_CLASS(TcxFocusedRecordChangedInfo)
RTL_IMPLEMENT_CLASS(TcxFocusedRowChangedInfo)
RTL_IMPLEMENT_CLASS(TcxLayoutChangedInfo)
RTL_IMPLEMENT_CLASS(TcxUpdateRecordInfo)
RTL_IMPLEMENT_CLASS(TcxDataChangedInfo)
RTL_IMPLEMENT_CLASS(TcxBookmarkChangedInfo)
RTL_IMPLEMENT_CLASS(TcxSelectionChangedInfo)
RTL_IMPLEMENT_CLASS(TcxSearchChangedInfo)
RTL_IMPLEMENT_CLASS(TcxDataListenerLink)
RTL_IMPLEMENT_CLASS(TcxDataControllerNotifier)
RTL_IMPLEMENT_CLASS(TcxCustomDataField)
RTL_IMPLEMENT_CLASS(TcxCustomDataFieldList)
RTL_IMPLEMENT_CLASS(TcxCustomDataProvider)
RTL_IMPLEMENT_CLASS(TcxCustomDataController)
RTL_IMPLEMENT_CLASS(TcxDataController)

// ---------------------------------------------------------------------------------------
// Notification objects and links

TcxSelectionChangedInfo::TcxSelectionChangedInfo(Integer ARowIndex1, Integer ARowIndex2) {
  // The index -1 stands for no row. A move from row 3 to row 5 lists both, a pair of equal rows is
  // listed once, and two times -1 leaves the list empty.
  if (ARowIndex1 != -1) FRowIndexes.push_back(ARowIndex1);
  if (ARowIndex2 != -1 && ARowIndex2 != ARowIndex1) FRowIndexes.push_back(ARowIndex2);
}

Integer TcxSelectionChangedInfo::RowIndexes(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EListError("List index out of bounds (" + IntToStr(AIndex) + ")");
  return FRowIndexes[static_cast<size_t>(AIndex)];
}

// Lets a caller find out whether the controller outlived a call. The controller's destructor nulls
// the pointer of the links still registered, so the holder asks DataController() before it touches
// the controller again.
TcxDataListenerLink::TcxDataListenerLink(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {
  if (FDataController) FDataController->AddListenerLink(this);
}

TcxDataListenerLink::~TcxDataListenerLink() {
  // A null pointer means the controller went first and has already dropped this link from its
  // list.
  if (FDataController) FDataController->RemoveListenerLink(this);
}

TcxDataControllerNotifier::TcxDataControllerNotifier(TcxCustomDataController* ADataController)
    : TComponent(nullptr), FDataController(ADataController) {}

void TcxDataControllerNotifier::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The notifier's own removal is not passed on; the removal of another component is offered to
  // the fields, which may hold a reference to it.
  if (Operation == opRemove && AComponent != this && FDataController) FDataController->RemoveNotification(AComponent);
}

// ---------------------------------------------------------------------------------------
// TcxCustomDataField

TcxCustomDataField::TcxCustomDataField(TcxCustomDataFieldList* AFieldList) : FFieldList(AFieldList) {}

// The field leaves its list while the object is still complete, because Remove asks the controller
// to forget it and may hand its value definition to a field that refers to it.
void TcxCustomDataField::BeforeDestruction() {
  if (FFieldList) FFieldList->Remove(this);
  inherited::BeforeDestruction();
}

TcxCustomDataField::~TcxCustomDataField() {
  // A referring field reads through another field and owns no definition. If Reassign has handed
  // the definition to an heir, FValueDef is null here and the heir's values survive.
  if (!FReferenceField) FreeAndNil(FValueDef);
}

// Makes this field, which referred to ASource, the owner of its value definition, so that the
// stored values outlive ASource. The source's pointer is cleared at the end; otherwise its
// destructor would free the definition now in use here.
void TcxCustomDataField::Reassign(TcxCustomDataField* ASource) {
  FReferenceField = nullptr;
  FValueDef = ASource->FValueDef;
  if (FValueDef) FValueDef->SetLinkObject(this);
  FValueTypeClass = ASource->FValueTypeClass;
  FTextStored = ASource->FTextStored;
  ASource->FValueDef = nullptr;
  ASource->FValueTypeClass = nullptr;
}

bool TcxCustomDataField::CanModify(TcxDataEditValueSource) { return ValueDef() != nullptr; }

void TcxCustomDataField::SetIsInternal(bool AValue) {
  if (FIsInternal == AValue) return;
  FIsInternal = AValue;
  // Add finds the place for a new ordinary field from the number of internal ones, so the count
  // has to follow the flag.
  if (FFieldList) FFieldList->recountInternal();
}

TcxCustomDataController* TcxCustomDataField::DataController() const {
  return FFieldList ? FFieldList->DataController() : nullptr;
}

TcxDataControllerNotifier* TcxCustomDataField::Notifier() const {
  TcxCustomDataController* dc = DataController();
  return dc ? dc->Notifier() : nullptr;
}

Integer TcxCustomDataField::Index() const { return FFieldList ? FFieldList->IndexOf(this) : -1; }

void TcxCustomDataField::SetIndex(Integer AValue) {
  if (FFieldList && AValue != Index()) FFieldList->move(this, AValue);
}

// The reference is followed recursively: SetReferenceField stores the end of a chain, but that
// field can be given a reference of its own later.
TcxValueDef* TcxCustomDataField::ValueDef() const { return FReferenceField ? FReferenceField->ValueDef() : FValueDef; }

TcxValueTypeClass TcxCustomDataField::ValueTypeClass() const {
  return FReferenceField ? FReferenceField->ValueTypeClass() : FValueTypeClass;
}

bool TcxCustomDataField::TextStored() const { return FReferenceField ? FReferenceField->TextStored() : FTextStored; }

void TcxCustomDataField::SetValueTypeClass(TcxValueTypeClass AValue) {
  // A referring field takes its type from the field it refers to, so setting one here has no
  // effect.
  if (FReferenceField || FValueTypeClass == AValue) return;
  BeginRecreateData();
  FValueTypeClass = AValue;
  EndRecreateData();
}

void TcxCustomDataField::SetTextStored(bool AValue) {
  if (FReferenceField || FTextStored == AValue) return;
  BeginRecreateData();
  FTextStored = AValue;
  EndRecreateData();
}

// Stores the last field of the chain that AValue starts: if B refers to C, setting B as the
// reference of A stores C. A null value turns the field back into one of its own, which has no
// type until one is set.
void TcxCustomDataField::SetReferenceField(TcxCustomDataField* AValue) {
  if (FReferenceField == AValue) return;
  TcxCustomDataField* root = AValue;
  while (root && root->FReferenceField) root = root->FReferenceField;
  if (root == this) return;  // a cycle: refused
  // Drops the field's own type and definition. This has to come before the reference is set,
  // because SetValueTypeClass returns at once for a referring field.
  if (!FReferenceField) SetValueTypeClass(nullptr);
  FReferenceField = root;
}

void TcxCustomDataField::DataChanged() {
  TcxCustomDataController* dc = DataController();
  // While the provider's lock count is above zero the change is not passed on, so it does not
  // start a structure update in the middle of the locked work.
  if (dc && dc->Provider() && dc->Provider()->LockCount() == 0) dc->Provider()->StructureChanged();
}

// Brackets a change of type or text storage. Only the outermost call frees the definition and only
// its matching end makes the new one: two nested pairs count 1, 2, 1, 0, and the definition comes
// back at 0.
void TcxCustomDataField::BeginRecreateData() {
  if (++FRecreateLockCount == 1 && !FReferenceField) FreeAndNil(FValueDef);
}

void TcxCustomDataField::EndRecreateData() {
  if (--FRecreateLockCount != 0) return;
  TcxCustomDataController* dc = DataController();
  // Without a type, with a reference or outside a controller the field gets no definition of its
  // own.
  if (FValueTypeClass && !FReferenceField && dc)
    FValueDef = dc->DataStorage()->ValueDefs()->Add(FValueTypeClass, IsInternal(), this, FTextStored);
}

// ---------------------------------------------------------------------------------------
// TcxCustomDataFieldList

TcxCustomDataFieldList::TcxCustomDataFieldList(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TcxCustomDataFieldList::~TcxCustomDataFieldList() { Clear(); }

void TcxCustomDataFieldList::RemoveNotification(TComponent* AComponent) {
  // Goes over a copy, so that a field leaving the list during the loop does not upset the
  // iteration.
  for (TcxCustomDataField* field : std::vector<TcxCustomDataField*>(FItems)) field->RemoveNotification(AComponent);
}

// Keeps the internal fields behind the ordinary ones: with five fields, two of them internal, a
// new ordinary field goes in at index 3. ItemField relies on this order, because it uses an item
// index directly as a field index.
void TcxCustomDataFieldList::Add(TcxCustomDataField* AField) {
  if (AField->IsInternal()) FItems.push_back(AField);
  else FItems.insert(FItems.begin() + (Count() - FInternalCount), AField);
  AField->FFieldList = this;
  recountInternal();
}

// Takes the field out in an order that matters: the controller forgets it while it is still listed
// and has an index, its definition passes to an heir, and only then is it erased. A field that is
// not in the list is ignored.
void TcxCustomDataFieldList::Remove(TcxCustomDataField* AField) {
  if (IndexOf(AField) < 0) return;
  // Tells a running UpdateFields that the list has shrunk and that its pass must start again.
  FFieldDestroyed = true;
  if (FDataController) FDataController->FieldRemoved(AField);
  ReassignReferences(AField);
  FItems.erase(std::find(FItems.begin(), FItems.end(), AField));
  AField->FFieldList = nullptr;
  recountInternal();
}

// The first field referring to AField inherits its definition and the others are pointed at that
// heir. If B and C refer to A, then after the removal of A, B owns the values and C refers to B.
// Without a referring field nothing moves, and the definition goes with AField.
void TcxCustomDataFieldList::ReassignReferences(TcxCustomDataField* AField) {
  TcxCustomDataField* heir = nullptr;
  for (TcxCustomDataField* field : FItems) {
    if (field == AField || field->FReferenceField != AField) continue;
    if (!heir) {
      heir = field;
      heir->Reassign(AField);
    } else {
      field->FReferenceField = heir;
    }
  }
}

// Free leads through BeforeDestruction to Remove, which takes the field out of FItems; that is
// what brings the loop to its end.
void TcxCustomDataFieldList::Clear() {
  while (!FItems.empty()) FItems.back()->Free();
}

TcxCustomDataField* TcxCustomDataFieldList::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EListError("List index out of bounds (" + IntToStr(AIndex) + ")");
  return FItems[static_cast<size_t>(AIndex)];
}

Integer TcxCustomDataFieldList::IndexOf(const TcxCustomDataField* AField) const {
  auto it = std::find(FItems.begin(), FItems.end(), AField);
  // A field that is not in the list gives -1, which Remove and move use to leave the list alone.
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

TcxCustomDataField* TcxCustomDataFieldList::FieldByItem(TObject* AItem) const {
  for (TcxCustomDataField* field : FItems)
    if (field->Item() == AItem) return field;
  return nullptr;
}

void TcxCustomDataFieldList::move(TcxCustomDataField* AField, Integer AIndex) {
  Integer from = IndexOf(AField);
  if (from < 0) return;
  // AIndex is the place the field has after the move, so the greatest one is the count less one:
  // among four fields 9 becomes 3. Moving B of A, B, C, D to 3 first leaves A, C, D and then gives
  // A, C, D, B.
  AIndex = std::clamp(AIndex, 0, Count() - 1);
  FItems.erase(FItems.begin() + from);
  FItems.insert(FItems.begin() + AIndex, AField);
}

void TcxCustomDataFieldList::recountInternal() {
  FInternalCount = 0;
  for (TcxCustomDataField* field : FItems)
    if (field->IsInternal()) ++FInternalCount;
}

// ---------------------------------------------------------------------------------------
// TcxCustomDataProvider

TcxCustomDataProvider::TcxCustomDataProvider(TcxCustomDataController* ADataController)
    : FDataController(ADataController) {}

TcxCustomDataProvider::~TcxCustomDataProvider() { FreeSavedRecord(); }

bool TcxCustomDataProvider::CanDelete() { return FDataController->GetRecordCount() > 0; }

bool TcxCustomDataProvider::EditRecord(Integer ARecordIndex) {
  FDataController->CheckRecordIndex(ARecordIndex);
  if (!IsEditing()) BeginEdit();
  // Asked again because BeginEdit need not have started an edit; an editor value is marked pending
  // only for a record that is being edited.
  if (IsEditing()) SetEditorValuePending();
  return true;
}

// Opens an edit on the record the controller names and remembers a neighbour. On the new-item row
// editing means inserting, so the work goes to Insert unless an insert is already running.
void TcxCustomDataProvider::DoEdit() {
  TcxCustomDataController* dc = FDataController;
  if (dc->IsNewItemRowFocused() && !IsInserting()) {
    Insert();
    return;
  }
  // This is the internal record of a focused new-item row, otherwise the focused record, or
  // cxNoRecordIndex when there is neither.
  FEditingRecordIndex = dc->GetRecordIndexForEditing();
  if (FEditingRecordIndex >= 0) {
    FPrevRecordIndex = cxNoRecordIndex;
    FNextRecordIndex = cxNoRecordIndex;
    Integer row = dc->GetFocusedRowIndex();
    // Remembers the record of the row below or, on the last row, of the row above. With rows 0 to
    // 4, focus on 2 keeps the record of row 3 as the next one, and focus on 4 keeps that of row 3
    // as the previous one. A single row names itself.
    if (row != -1) {
      if (row < dc->GetRowCount() - 1) FNextRecordIndex = dc->GetRowInfo(row + 1).RecordIndex;
      else FPrevRecordIndex = dc->GetRowInfo(row > 0 ? row - 1 : row).RecordIndex;
    }
  }
  if (FEditingRecordIndex != cxNoRecordIndex) {
    // Cancel copies these saved values back. No copy is made for an insert, which Cancel undoes by
    // deleting the record, nor while the provider is active.
    if (!IsActive() && !IsInserting()) SaveRecord(FEditingRecordIndex);
    dc->Change(dccUpdateRecord);
  }
}

// Finishes a changed edit, makes a record in one of four ways, fills in its starting values and
// moves the focus to it. The ways are the internal record of the new-item row, the active record
// in grid mode, an appended record and one inserted at the focus.
void TcxCustomDataProvider::InsertOrAppend(bool AAppend) {
  TcxCustomDataController* dc = FDataController;
  // An insert into which nothing has been entered yet is already what the caller asks for, so a
  // second call does not make a second record.
  if (!IsActive() && IsInserting() && !IsEditorValuePending() && !IsModified()) return;
  // The open edit is stored first, because what follows overwrites FEditingRecordIndex and the
  // changes would lose their record.
  if (IsEditing() && (IsEditorValuePending() || IsModified()) && !IsActive()) {
    if (IsEditorValuePending()) UpdateData();
    Post();
  }
  dc->DoBeforeInsert();
  {
    // Holds back the dispatch until the record has its starting values and FInserting is set, so
    // that a view is not shown a half made insert.
    UpdateLock<TcxCustomDataController> lock(dc);
    std::vector<Variant> groupingValues;
    // An inserted record shifts the rows after it, and selection entries are rows.
    if (!dc->NewItemRowEnabled() && !AAppend) dc->ClearSelection();
    if (dc->NewItemRowEnabled()) {
      // The focused record, or the first row's when no row is focused, lends its grouping values
      // to the new one. It is read before SetNewItemRowFocused, which moves the focused row to -1.
      Integer a = dc->GetFocusedRecordIndex();
      if (dc->GetFocusedRowIndex() == -1 && dc->GetRowCount() > 0) a = dc->GetRowInfo(0).RecordIndex;
      FEditingRecordIndex = dc->GetNewItemRecordIndex();
      dc->SetNewItemRowFocused(true);
      dc->GetGroupingValues(a, groupingValues);
    } else if (IsGridMode()) {
      FEditingRecordIndex = dc->GetActiveRecordIndex();
      dc->GetGroupingValues(FEditingRecordIndex, groupingValues);
    } else if (AAppend) {
      // The last row's record is read before the append changes the records. It lends its grouping
      // values and is kept as the previous record; without rows it is -1 and the grouping values
      // are null.
      Integer rows = dc->GetRowCount();
      Integer a = rows > 0 ? dc->GetRowInfo(rows - 1).RecordIndex : -1;
      dc->GetGroupingValues(a, groupingValues);
      FEditingRecordIndex = dc->AppendRecord();
      FPrevRecordIndex = a;
    } else {
      Integer row = dc->GetFocusedRowIndex();
      Integer b = row != -1 ? dc->GetRowInfo(row).RecordIndex : 0;
      dc->GetGroupingValues(b, groupingValues);
      // The new record takes index b and the old one moves up. With the focus on record 4 the new
      // record is 4 and the former one is 5, which is what FNextRecordIndex keeps.
      FEditingRecordIndex = dc->InsertRecord(b);
      FNextRecordIndex = b + 1;
    }
    AssignItemValues(FEditingRecordIndex, groupingValues);
    // The starting values, and whatever an OnNewRecord handler entered, do not count as a pending
    // editor value.
    ResetEditorValuePending();
    FInserting = true;
  }
  // The record is looked up among the rows, which may not be rebuilt yet inside the bracket above.
  dc->ChangeFocusedRecordIndex(FEditingRecordIndex);
  dc->DoAfterInsert();
}

// Stores the edit, or cancels an insert in which nothing was modified. The editor's pending value
// is fetched first, since it may be the one thing that makes the record modified.
void TcxCustomDataProvider::Post() {
  TcxCustomDataController* dc = FDataController;
  if (IsEditorValuePending()) dc->UpdateEditorValue();
  Integer r;
  bool posted = false;
  if (!IsInserting() || IsModified()) {
    // A handler that throws here stops the post before anything is copied or reset, and the edit
    // stays open.
    dc->DoBeforePost();
    r = FEditingRecordIndex;
    if (IsInserting() && dc->IsNewItemRecord(FEditingRecordIndex)) {
      // The new-item row edits an internal record, so its values go to a real one appended now.
      // The copy must come before ResetEditing, which deletes the internal record.
      r = dc->AppendRecord();
      FInsertedRecordIndex = r;
      dc->CopyRecordValues(FEditingRecordIndex, r);
    }
    ResetEditing();
    posted = true;
  } else {
    Cancel();
    r = -1;
  }
  // After a post r is the stored record. After a cancel it is -1, which notifyDataChanged widens
  // to a change of all records, unless -1 is the new-item row's record.
  dc->DataChanged(dcRecord, -1, r);
  if (posted) dc->DoAfterPost();
}

// Undoes an insert by deleting its record and an edit by copying the saved values back.
// ResetEditing comes last because it frees the saved copy.
void TcxCustomDataProvider::Cancel() {
  TcxCustomDataController* dc = FDataController;
  dc->DoBeforeCancel();
  {
    UpdateLock<TcxCustomDataController> lock(dc);
    Integer editing = FEditingRecordIndex;
    // The record may have gone since the edit began, for instance through a lower record count; an
    // index that no longer names a record is left alone.
    bool valid = (editing >= 0 && editing < dc->GetRecordCount()) || dc->IsNewItemRecord(editing);
    if (IsEditing() && valid) {
      if (FInserting) {
        Integer f = dc->GetFocusedRecordIndex();
        dc->DeleteRecord(editing);
        // Deleting the last record leaves the focus behind the end: with six records and focus on
        // 5, five remain and the focus goes to 4.
        if (f >= 0 && f >= dc->GetRecordCount()) dc->ChangeFocusedRecordIndex(f - 1);
      } else if (FSavedRecordIndex != 0) {
        // A saved index of 0 means no copy was made, so there is nothing to put back.
        dc->CopyRecordValues(FSavedRecordIndex, editing);
      }
    }
    ResetEditing();
  }
  dc->DoAfterCancel();
}

// Answers the index the deleted record had, or -1 when no record is focused. If the deletion
// leaves rows but no focused record, the last row gets the focus.
Integer TcxCustomDataProvider::Delete() {
  TcxCustomDataController* dc = FDataController;
  Integer r = dc->GetFocusedRecordIndex();
  if (r < 0) return -1;
  dc->DoBeforeDelete(r);
  dc->DeleteRecord(r);
  if (dc->GetFocusedRecordIndex() < 0 && dc->GetRowCount() > 0)
    dc->ChangeFocusedRecordIndex(dc->GetRowInfo(dc->GetRowCount() - 1).RecordIndex);
  dc->DoAfterDelete();
  return r;
}

// AList must be ascending and free of duplicates. Deleting from the end keeps the remaining
// indexes right: of 2, 5 and 7, removing 7 first leaves 2 and 5 where they were, while removing 2
// first would turn 5 into 4.
void TcxCustomDataProvider::DeleteRecords(const std::vector<Integer>& AList) {
  TcxCustomDataController* dc = FDataController;
  {
    // The bracket is closed even when a handler throws in the middle of the list, so the
    // controller does not stay locked.
    ScopeExit endUpdate([dc] { dc->DoEndUpdate(); });
    dc->DoBeginUpdate();
    for (auto it = AList.rbegin(); it != AList.rend(); ++it) {
      dc->DoBeforeDelete(*it);
      dc->DeleteRecord(*it);
      dc->DoAfterDelete();
    }
  }
  // Under an outer lock the rows may still be the old ones, so a new focus is chosen only when no
  // lock is left.
  if (!dc->IsUpdateLocked() && dc->GetFocusedRecordIndex() < 0 && dc->GetRowCount() > 0)
    dc->ChangeFocusedRecordIndex(dc->GetRowInfo(dc->GetRowCount() - 1).RecordIndex);
}

// Turns the selected rows into records before deleting. A selected group row contributes the
// records below it, a record row its own. The selection is cleared at the end because its entries
// are rows, which the deletion has moved.
void TcxCustomDataProvider::DeleteSelection() {
  TcxCustomDataController* dc = FDataController;
  std::vector<Integer> records;
  for (Integer i = 0; i < dc->GetSelectedCount(); ++i) {
    Integer row = dc->GetSelectedRowIndex(i);
    TcxRowInfo info = dc->GetRowInfo(row);
    if (info.Level < dc->Groups()->GetGroupingItemCount()) dc->Groups()->LoadRecordIndexesByRowIndex(records, row);
    else records.push_back(info.RecordIndex);
  }
  // A record can come in both through its group row and through its own row: 4, 5, 6 and 5 become
  // 4, 5, 6. DeleteRecords needs that order, and a repeated index would delete a neighbour as
  // well.
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  DeleteRecords(records);
  dc->ClearSelection();
}

void TcxCustomDataProvider::GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V,
                                         TcxDataEditValueSource) {
  if (ARecordIndex == cxNoRecordIndex) {
    // Gives the caller's variant a defined value before the error is reported.
    V = Null();
    dataError(scxDataRecordIndexOutOfRange);
  }
  FDataController->GetFieldValue(ARecordIndex, AField, V);
}

void TcxCustomDataProvider::UpdateData() {
  // If this call throws, the flag below stays set and the editor's value is still pending.
  if (FEditorValuePending) FDataController->UpdateEditorValue();
  FEditorValuePending = false;
}

bool TcxCustomDataProvider::SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField,
                                         TcxDataEditValueSource AEditValueSource, const Variant& V) {
  Variant value = V;
  // A text editor that was emptied stores null. Values from other sources keep an empty string as
  // it is.
  if (AEditValueSource == TcxDataEditValueSource::Text && !V.IsNull() && !V.IsEmpty() && VarToStr(V).empty()) value = Null();
  FDataController->SetValue(ARecordIndex, AField->Index(), value);
  SetModified();
  return true;
}

void TcxCustomDataProvider::SetValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& V) {
  FDataController->SetValue(ARecordIndex, AField->Index(), V);
}

// Gives a new record the grouping values of the record it was made next to, level by level, so
// that it falls into the same group. OnNewRecord runs afterwards and may therefore replace them.
void TcxCustomDataProvider::AssignItemValues(Integer ARecordIndex, const std::vector<Variant>& AGroupingValues) {
  TcxCustomDataController* dc = FDataController;
  if (FGrouped && dc->Options().Contains(dcoAssignGroupingValues)) {
    const auto& grouping = dc->DataControllerInfo()->GroupingFields();
    for (size_t level = 0; level < grouping.size() && level < AGroupingValues.size(); ++level)
      SetValue(ARecordIndex, grouping[level].Field, AGroupingValues[level]);
  }
  dc->DoNewRecord(ARecordIndex);
}

// Ends an edit without storing or undoing anything; Post and Cancel do their part before they call
// it. It clears the neighbours, the flags and the saved copy as well, so that the next edit starts
// from nothing.
void TcxCustomDataProvider::ResetEditing() {
  // The new-item row's internal record goes back to the storage, and the controller
  // forgets its index at once: otherwise the next internal record made (a saved copy)
  // could reuse the slot while the controller still took it for the new-item row.
  if (FEditingRecordIndex != cxNoRecordIndex && FDataController->IsNewItemRecord(FEditingRecordIndex)) {
    Integer index = FEditingRecordIndex;
    FEditingRecordIndex = cxNoRecordIndex;
    FDataController->FNewItemRecordIndex = 0;
    FDataController->DataStorage()->DeleteInternalRecord(index);
  }
  FEditingRecordIndex = cxNoRecordIndex;
  FPrevRecordIndex = cxNoRecordIndex;
  FNextRecordIndex = cxNoRecordIndex;
  FInserting = false;
  ResetEditorValuePending();
  ResetModified();
  FreeSavedRecord();
}

TClass TcxCustomDataProvider::GetValueDefReaderClass() { return TcxValueDefReader::StaticClass(); }

void TcxCustomDataProvider::ActiveChanged(bool AActive) {
  FDataController->ActiveChanged(AActive);
  ResetEditorValuePending();
}

void TcxCustomDataProvider::DataChanged(TcxDataChangeKind AKind, Integer AItemIndex, Integer ARecordIndex) {
  // A lock holds back only the message to the controller; the edit is dropped in either case.
  if (FLockCount == 0) FDataController->DataChanged(AKind, AItemIndex, ARecordIndex);
  ResetEditing();
}

void TcxCustomDataProvider::LayoutChanged() {
  FDataController->LayoutChanged();
  ResetEditorValuePending();
}

void TcxCustomDataProvider::StructureChanged() { FDataController->UpdateStructure(); }

void TcxCustomDataProvider::SaveRecord(Integer ARecordIndex) {
  // The internal record for the copy is made on first use and reused until it is freed. Index 0
  // means there is none yet.
  if (FSavedRecordIndex == 0) FSavedRecordIndex = FDataController->DataStorage()->AddInternalRecord();
  FDataController->CopyRecordValues(ARecordIndex, FSavedRecordIndex);
}

void TcxCustomDataProvider::FreeSavedRecord() {
  if (FSavedRecordIndex == 0) return;
  Integer index = FSavedRecordIndex;
  // Cleared before the deletion, so that a second call, such as the one from the destructor, finds
  // nothing left to free.
  FSavedRecordIndex = 0;
  if (FDataController && FDataController->DataStorage()) FDataController->DataStorage()->DeleteInternalRecord(index);
}

// ---------------------------------------------------------------------------------------
// TcxCustomDataController: construction

TcxCustomDataController::TcxCustomDataController(TComponent* AOwner) : FOwner(AOwner) {
  FDataStorage.reset(New<TcxDataStorage>());
  FGroups.reset(New<TcxDataControllerGroups>(this));
  FFields.reset(New<TcxCustomDataFieldList>(this));
  FDataControllerInfo.reset(New<TcxCustomDataControllerInfo>(this));
  FNotifier.reset(New<TcxDataControllerNotifier>(this));
  // When the storage drops its internal records, the saved copy and the new-item record vanish
  // with them; this callback makes the controller and the provider forget their indexes.
  FDataStorage->SetOnClearInternalRecords(TNotifyEvent(this, &TcxCustomDataController::InternalRecordsCleared));
}

void TcxCustomDataController::AfterConstruction() {
  inherited::AfterConstruction();
  // The provider's class is a virtual choice of the descendant, so it is made once the
  // object is complete.
  FProvider.reset(static_cast<TcxCustomDataProvider*>(GetDataProviderClass()->CreateInstance(this)));
  FFilter.reset(As<TcxDataFilterCriteria>(GetFilterCriteriaClass()->CreateInstance(this)));
  FSummary.reset(As<TcxDataSummary>(GetSummaryClass()->CreateInstance(this)));
  FSearch.reset(New<TcxDataControllerSearch>(this));
  FDataControllerInfo->CreateSelection(GetDataSelectionClass());
}

void TcxCustomDataController::BeforeDestruction() {
  FDestroying = true;
  // A pattern leaves its relation; the clones of this controller's records go with the
  // relations, while the records are still there.
  forgetOwnLinkObject();
  // A relation that still names this object as its detail controller would be left with a dangling
  // pointer.
  if (FMasterRelation && FMasterRelation->FDetailDataController == this) FMasterRelation->FDetailDataController = nullptr;
  FMasterRelation = nullptr;
  if (FRelations && FRelations->DataField())
    for (Integer i = 0; i < GetRecordCount(); ++i) FRelations->ClearDetailObject(i, -1);
  FRelations.reset();
  inherited::BeforeDestruction();
}

TcxCustomDataController::~TcxCustomDataController() {
  // Nothing is rebuilt from here on: the fields and records go away one by one.
  FDataControllerInfo->BeginUpdate();
  // Goes first, so that component removals no longer reach the fields that are about to be freed.
  FNotifier.reset();
  FSummary.reset();
  FFilter.reset();
  // The copy is given back while the storage still exists. Its index is 0 afterwards, so the
  // provider's destructor further down does not turn to the storage again.
  if (FProvider) FProvider->FreeSavedRecord();
  FDataStorage->Clear(false);
  // Each field leaves through FieldRemoved, which tests the summary and the filter for null
  // because they are already gone here.
  FFields.reset();
  // The rows go after the fields: removing a field may still ask about the update state.
  FDataControllerInfo.reset();
  FProvider.reset();
  FDataStorage.reset();
  FDataChangedListeners.clear();
  // The links belong to callers that may still be running. With the pointer nulled they learn that
  // the controller is gone, and their destructors do not call back into it.
  while (!FListenerLinks.empty()) {
    FListenerLinks.back()->FDataController = nullptr;
    FListenerLinks.pop_back();
  }
}

// The base interface is answered directly and others through GetInterface. A refused request still
// nulls the caller's pointer, as COM expects.
HRESULT STDMETHODCALLTYPE TcxCustomDataController::QueryInterface(const ::IID& riid, void** obj) {
  if (IsEqualGUID(riid, IInterface::IID())) {
    if (obj) *obj = static_cast<IInterface*>(this);
    return S_OK;
  }
  if (GetInterface(riid, obj)) return S_OK;
  if (obj) *obj = nullptr;
  return E_NOINTERFACE;
}
// Interface references are not counted: both calls answer -1 and releasing the last one destroys
// nothing, so an interface pointer must not outlive the controller.
ULONG STDMETHODCALLTYPE TcxCustomDataController::_AddRef() { return static_cast<ULONG>(-1); }
ULONG STDMETHODCALLTYPE TcxCustomDataController::_Release() { return static_cast<ULONG>(-1); }

// From another controller it takes the filter, the summary and the event handlers listed here, but
// no fields and no records. Other sources go to the inherited method.
void TcxCustomDataController::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TcxCustomDataController*>(ASource);
  if (!source) {
    inherited::Assign(ASource);
    return;
  }
  if (FFilter && source->FFilter) FFilter->Assign(source->FFilter.get());
  if (FSummary && source->FSummary) FSummary->Assign(source->FSummary.get());
  OnCompare = source->OnCompare;
  OnDataChanged = source->OnDataChanged;
  OnDetailCollapsing = source->OnDetailCollapsing;
  OnDetailCollapsed = source->OnDetailCollapsed;
  OnDetailExpanding = source->OnDetailExpanding;
  OnDetailExpanded = source->OnDetailExpanded;
  OnGroupingChanged = source->OnGroupingChanged;
  OnRecordChanged = source->OnRecordChanged;
  OnSortingChanged = source->OnSortingChanged;
}

// ---------------------------------------------------------------------------------------
// Items

TcxCustomDataField* TcxCustomDataController::AddInternalField() {
  auto* field = static_cast<TcxCustomDataField*>(GetFieldClass()->CreateInstance(FFields.get()));
  // Set before Add, which uses the flag to put the field behind the ordinary ones.
  field->FIsInternal = true;
  FFields->Add(field);
  return field;
}

TcxCustomDataField* TcxCustomDataController::CreateField() {
  auto* field = static_cast<TcxCustomDataField*>(GetFieldClass()->CreateInstance(FFields.get()));
  FFields->Add(field);
  return field;
}

TClass TcxCustomDataController::GetFieldClass() { return TcxCustomDataField::StaticClass(); }
TClass TcxCustomDataController::GetDataProviderClass() { return TcxCustomDataProvider::StaticClass(); }
Integer TcxCustomDataController::GetItemCount() { return FFields->ItemCount(); }

TObject* TcxCustomDataController::GetItemByID(Integer AID) {
  // -1 is what an item without an ID answers: it names no item.
  if (AID == -1) return nullptr;
  for (Integer i = 0; i < GetItemCount(); ++i)
    if (GetItemID(GetItem(i)) == AID) return GetItem(i);
  return nullptr;
}

// Finds this controller's item with the same ID as AItem, which may be a different object. An item
// without an ID finds nothing.
TObject* TcxCustomDataController::FindItemByItemID(TObject* AItem) { return GetItemByID(GetItemID(AItem)); }

void TcxCustomDataController::AddItem(TObject* AItem) {
  // One item has one field at most, since FieldByItem answers the first match only and a second
  // field would never be found.
  if (FFields->FieldByItem(AItem)) dataError(scxDataItemExists);
  CreateField()->SetItem(AItem);
}

void TcxCustomDataController::RemoveItem(TObject* AItem) {
  UpdateLock<TcxCustomDataController> lock(this);
  // Freeing the field is enough: on its way out it leaves the list and, through FieldRemoved, the
  // other parts of the controller that know it.
  FreeObject(FFields->FieldByItem(AItem));
}

// Puts the fields in the order of the items, because an item index is used as a field index.
// Working upwards, a move to place i leaves the places below i as they were already set.
void TcxCustomDataController::UpdateItemIndexes() {
  for (Integer i = 0; i < GetItemCount(); ++i)
    if (TcxCustomDataField* field = FFields->FieldByItem(GetItem(i))) field->SetIndex(i);
  Change(dccLayout);
}

TcxCustomDataField* TcxCustomDataController::ItemField(Integer AItemIndex) {
  CheckItemIndex(AItemIndex);
  return FFields->Items(AItemIndex);
}

TcxValueTypeClass TcxCustomDataController::GetItemValueTypeClass(Integer AItemIndex) {
  return ItemField(AItemIndex)->ValueTypeClass();
}

void TcxCustomDataController::SetItemValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValue) {
  ItemField(AItemIndex)->SetValueTypeClass(AValue);
  FDataControllerInfo->LayoutChanged();
  DoValueTypeClassChanged(AItemIndex);
}

bool TcxCustomDataController::GetItemTextStored(Integer AItemIndex) { return ItemField(AItemIndex)->TextStored(); }

void TcxCustomDataController::SetItemTextStored(Integer AItemIndex, bool AValue) {
  ItemField(AItemIndex)->SetTextStored(AValue);
  // The rows may have been sorted or grouped by the old way of storing the text, so the info
  // object is told to bring its layout up to date.
  FDataControllerInfo->LayoutChanged();
}

bool TcxCustomDataController::GetItemCompareByValue(Integer AItemIndex) {
  return ItemField(AItemIndex)->CompareByValue;
}

void TcxCustomDataController::SetItemCompareByValue(Integer AItemIndex, bool AValue) {
  TcxCustomDataField* field = ItemField(AItemIndex);
  if (field->CompareByValue == AValue) return;
  field->CompareByValue = AValue;
  FDataControllerInfo->LayoutChanged();
}

void TcxCustomDataController::GetFilterFieldName(TObject* AItem, std::string& S) {
  TcxCustomDataField* field = FFields->FieldByItem(AItem);
  if (field) GetItemDisplayName(field->Index(), S);
  else S.clear();
}

// Takes the field out of the relations, the filter, the searches, the summary and the row layout
// before it is freed. The null tests are needed because the destructor removes the fields after
// some of these parts have gone.
void TcxCustomDataController::FieldRemoved(TcxCustomDataField* AField) {
  if (FRelations) FRelations->RemoveDataField(AField);
  if (FFilter && AField->Item()) FFilter->RemoveItemByItemLink(AField->Item());
  if (AField == FIncrementalFilterField) ResetIncrementalFilter();
  if (AField == FSearchField) {
    if (FSearch) FSearch->Cancel();
    FSearchField = nullptr;
  }
  if (FSummary) FSummary->FieldRemoved(AField);
  if (FDataControllerInfo) FDataControllerInfo->RemoveField(AField);
}

void TcxCustomDataController::RemoveNotification(TComponent* AComponent) { FFields->RemoveNotification(AComponent); }

// Updating one field may destroy others and shift the indexes, so the pass then starts again and
// the Updated flags skip what is done. With A, B, C, if updating B destroys A, C slides from index
// 2 to 1; simply going on at 2 would miss it.
void TcxCustomDataController::UpdateFields() {
  for (Integer i = 0; i < FFields->Count(); ++i) FFields->Items(i)->Updated = false;
  bool restart = true;
  while (restart) {
    restart = false;
    FFields->ClearFieldDestroyed();
    for (Integer i = 0; i < FFields->Count(); ++i) {
      TcxCustomDataField* field = FFields->Items(i);
      if (field->Updated) continue;
      UpdateField(field);
      field->Updated = true;
      if (FFields->FieldDestroyed()) {
        restart = true;
        break;
      }
    }
  }
}

// Tells whether grid mode reads the field from the provider. That holds for ordinary fields and
// for internal ones that refer to an ordinary field; other internal fields keep their values in
// the storage.
bool TcxCustomDataController::IsProviderField(TcxCustomDataField* AField) {
  if (!AField->IsInternal()) return true;
  TcxCustomDataField* ref = AField->ReferenceField();
  return ref && !ref->IsInternal();
}

void TcxCustomDataController::CheckItemIndex(Integer AItemIndex) {
  if (AItemIndex < 0 || AItemIndex >= GetItemCount()) dataError(scxDataItemIndexOutOfRange);
}

void TcxCustomDataController::CheckRecordIndex(Integer ARecordIndex) {
  if (ARecordIndex >= 0 && ARecordIndex < GetRecordCount()) return;
  // The new-item row's record counts only once it exists: a stray -1 ("no record") must
  // not be taken for it.
  if (IsNewItemRecord(ARecordIndex)) return;
  dataError(scxDataRecordIndexOutOfRange);
}

// ---------------------------------------------------------------------------------------
// Records and values

Integer TcxCustomDataController::GetRecordCount() { return FDataStorage->RecordCount(); }

// Sets the number of records outside grid mode; a negative count is taken as 0. The bookmark and
// the edit are checked after the rows are refreshed, because either may name a record that was cut
// off.
void TcxCustomDataController::SetRecordCount(Integer ACount) {
  if (IsGridMode()) return;
  if (ACount < 0) ACount = 0;
  Integer old = GetRecordCount();
  if (ACount == old) return;
  // One dispatch for the rebuilt rows and the data change.
  UpdateLock<TcxCustomDataController> lock(this);
  FDataStorage->SetRecordCount(ACount);
  FDataControllerInfo->Refresh();
  CheckBookmarkValid(-1);
  CheckEditingRecordIndex(-1);
  DataChanged(ACount > old ? dcRecordsAdded : dcRecordsDeleted, -1, -1);
}

Integer TcxCustomDataController::AppendRecord() {
  Integer index = FDataStorage->AppendRecord();
  DataChanged(dcRecordsAdded, -1, -1);
  return index;
}

Integer TcxCustomDataController::InsertRecord(Integer ARecordIndex) {
  // An index equal to the record count is allowed and puts the record at the end.
  if (ARecordIndex < 0 || ARecordIndex > GetRecordCount()) dataError(scxDataRecordIndexOutOfRange);
  FDataStorage->InsertRecord(ARecordIndex);
  // The bookmark and the selection stay with their records, which moved up by one.
  if (FBookmarkRecordIndex >= ARecordIndex) ++FBookmarkRecordIndex;
  // The other holders of record indexes follow the storage before DoRecordInserted and DataChanged
  // run, so that the code called from there finds matching numbers.
  FDataControllerInfo->RecordIndexesShifted(ARecordIndex, 1);
  renumberCloneMasterIndexes(ARecordIndex);
  DoRecordInserted(ARecordIndex);
  DataChanged(dcRecordsAdded, -1, -1);
  return ARecordIndex;
}

// Takes an ordinary record or an internal one, such as the new-item row's, whose index is
// negative. The lock joins the refresh of the rows, the bookmark change and the data change into
// one dispatch.
void TcxCustomDataController::DeleteRecord(Integer ARecordIndex) {
  CheckRecordIndex(ARecordIndex);
  UpdateLock<TcxCustomDataController> lock(this);
  // An edit of this very record ends here without being stored; otherwise the provider would keep
  // an index that names another record or none.
  if (FProvider->IsEditing() && FProvider->EditingRecordIndex() == ARecordIndex) FProvider->ResetEditing();
  bool newItem = IsNewItemRecord(ARecordIndex);
  // ResetEditing may just have given the new-item row's internal record back, so an internal
  // record is deleted only if it is still in use.
  if (ARecordIndex >= 0 || FDataStorage->IsInternalRecordInUse(ARecordIndex)) FDataStorage->DeleteRecord(ARecordIndex);
  DoRecordDeleted(ARecordIndex);
  if (ARecordIndex >= 0) {
    FDataControllerInfo->RecordIndexesShifted(ARecordIndex, -1);
    renumberCloneMasterIndexes(ARecordIndex);
  }
  FDataControllerInfo->Refresh();
  // The bookmark stays with its record: a later record moved down by one.
  if (ARecordIndex >= 0 && FBookmarkRecordIndex > ARecordIndex) --FBookmarkRecordIndex;
  else CheckBookmarkValid(ARecordIndex);
  if (newItem) FNewItemRecordIndex = 0;
  DataChanged(dcRecordsDeleted, -1, -1);
}

void TcxCustomDataController::GetValue(Integer ARecordIndex, Integer AItemIndex, Variant& V) {
  CheckRecordIndex(ARecordIndex);
  GetFieldValue(ARecordIndex, ItemField(AItemIndex), V);
}

Variant TcxCustomDataController::Values(Integer ARecordIndex, Integer AItemIndex) {
  Variant V;
  GetValue(ARecordIndex, AItemIndex, V);
  return V;
}

void TcxCustomDataController::SetValue(Integer ARecordIndex, Integer AItemIndex, const Variant& V) {
  // In grid mode the provider supplies the ordinary fields' values, so a write to the storage
  // would not be seen.
  if (IsGridMode()) return;
  CheckRecordIndex(ARecordIndex);
  TcxCustomDataField* field = ItemField(AItemIndex);
  if (TcxValueDef* def = field->ValueDef()) FDataStorage->SetValue(ARecordIndex, def, V);
  DataChanged(dcItemValue, AItemIndex, ARecordIndex);
}

void TcxCustomDataController::GetDisplayText(Integer ARecordIndex, Integer AItemIndex, std::string& S) {
  CheckRecordIndex(ARecordIndex);
  GetFieldDisplayText(ARecordIndex, ItemField(AItemIndex), S);
}

std::string TcxCustomDataController::DisplayTexts(Integer ARecordIndex, Integer AItemIndex) {
  std::string S;
  GetDisplayText(ARecordIndex, AItemIndex, S);
  return S;
}

void TcxCustomDataController::SetDisplayText(Integer ARecordIndex, Integer AItemIndex, const std::string& S) {
  if (IsGridMode()) return;
  CheckRecordIndex(ARecordIndex);
  TcxCustomDataField* field = ItemField(AItemIndex);
  if (TcxValueDef* def = field->ValueDef()) FDataStorage->SetDisplayText(ARecordIndex, def, S);
  DataChanged(dcItemValue, AItemIndex, ARecordIndex);
}

// Decides where a value comes from: the provider for provider fields in grid mode, otherwise the
// storage. A field without a value definition reads as null. GetFieldDisplayText follows the same
// path and gives an empty text instead.
void TcxCustomDataController::GetFieldValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V) {
  if (IsGridMode() && IsProviderField(AField)) {
    FProvider->GetGridModeValue(ARecordIndex, AField, V);
    return;
  }
  TcxValueDef* def = AField->ValueDef();
  if (!def) V = Null();
  else FDataStorage->GetValue(ARecordIndex, def, V);
}

void TcxCustomDataController::GetFieldDisplayText(Integer ARecordIndex, TcxCustomDataField* AField, std::string& S) {
  if (IsGridMode() && IsProviderField(AField)) {
    FProvider->GetGridModeDisplayText(ARecordIndex, AField, S);
    return;
  }
  TcxValueDef* def = AField->ValueDef();
  if (!def) S.clear();
  else FDataStorage->GetDisplayText(ARecordIndex, def, S);
}

// True when the display text is simply the stored string: the field has a string type, keeps no
// separate text and is not read from the provider.
bool TcxCustomDataController::DisplayTextIsTextValue(Integer AItemIndex) {
  TcxCustomDataField* field = ItemField(AItemIndex);
  if (IsGridMode() && IsProviderField(field)) return false;
  TcxValueDef* def = field->ValueDef();
  TcxValueTypeClass type = field->ValueTypeClass();
  return def && !def->HasTextSlot() && type && type->IsStringType();
}

// Builds a record's key: null for no fields, the plain value for one, and for several a variant
// array in the order of AFields, with bounds 0 to 2 for three fields.
void TcxCustomDataController::GetKeyValue(Integer ARecordIndex, const std::vector<TcxCustomDataField*>& AFields,
                                          Variant& V) {
  if (AFields.empty()) {
    V = Null();
  } else if (AFields.size() == 1) {
    GetFieldValue(ARecordIndex, AFields[0], V);
  } else {
    V = VarArrayCreate({0, static_cast<Integer>(AFields.size()) - 1}, varVariant);
    for (size_t i = 0; i < AFields.size(); ++i) {
      Variant value;
      GetFieldValue(ARecordIndex, AFields[i], value);
      V[static_cast<Integer>(i)] = value;
    }
  }
}

void TcxCustomDataController::CopyRecordValues(Integer ASourceRecordIndex, Integer ADestRecordIndex) {
  for (Integer i = 0; i < FFields->Count(); ++i) {
    TcxCustomDataField* field = FFields->Items(i);
    TcxValueDef* def = field->ValueDef();
    // A referring field holds no values of its own; they are copied through the field that owns
    // the definition.
    if (field->IsInternal() || !def || field->ReferenceField()) continue;
    FDataStorage->SetValue(ADestRecordIndex, def, FDataStorage->GetValue(ASourceRecordIndex, def));
    if (field->TextStored())
      FDataStorage->SetDisplayText(ADestRecordIndex, def, FDataStorage->GetDisplayText(ASourceRecordIndex, def));
  }
  // Copies into internal records, such as the one SaveRecord makes, have negative indexes and are
  // no change of the visible data.
  if (ADestRecordIndex >= 0) DataChanged(dcRecord, -1, ADestRecordIndex);
}

void TcxCustomDataController::DoRecordDeleted(Integer ARecordIndex) {
  if (ARecordIndex < 0) return;
  CheckEditingRecordIndex(ARecordIndex);
}

void TcxCustomDataController::CheckEditingRecordIndex(Integer ARecordIndex) {
  if (!FProvider->IsEditing()) return;
  Integer editing = FProvider->EditingRecordIndex();
  if (editing < 0) return;
  // A deletion at or before the edited record ends the edit, because the index would no longer
  // fit: deleting record 3 turns an edited 5 into 4. SetRecordCount passes -1, which lies below
  // each ordinary index, so it ends such an edit as well.
  if (ARecordIndex <= editing || editing >= GetRecordCount()) FProvider->ResetEditing();
}

void TcxCustomDataController::DoReadRecord(Integer ARecordIndex) { FProvider->DoRecordLoaded(ARecordIndex); }

void TcxCustomDataController::BeginReadRecords() {
  FProvider->LockNotify();
  FProvider->SavePosition();
  FDataStorage->BeginLoad();
}

// Closes what BeginReadRecords opened. The position is put back while the provider's notifications
// are still locked, so that this move is not announced, and the rows are refreshed after that.
void TcxCustomDataController::EndReadRecords() {
  FDataStorage->EndLoad();
  FProvider->RestorePosition();
  FProvider->UnlockNotify();
  RefreshRowList();
  FDataControllerInfo->Refresh();
}

Integer TcxCustomDataController::AppendRecordFromReader(TcxValueDefReader* AReader) {
  // Goes straight to the storage, because the controller's own AppendRecord would refresh the rows
  // for each record read.
  Integer index = FDataStorage->AppendRecord();
  FDataStorage->ReadRecord(index, AReader, true);
  DoReadRecord(index);
  return index;
}

// Drops the records and reads them again: through the provider's buffer in grid mode, in place if
// the provider can do that, and otherwise by moving through the source. The rows, the bookmark and
// the focus follow once the reading is over.
void TcxCustomDataController::LoadData() {
  std::exception_ptr restoreError;
  FDataStorage->Clear(false);
  // A detail pattern holds the level's structure only; its clones hold the records.
  if (FProvider->CanLoadData() && !IsPattern()) {
    if (IsGridMode()) {
      FDataStorage->BeginLoad();
      FProvider->LoadGridModeBuffer();
      FDataStorage->EndLoad();
    } else {
      FProvider->LockNotify();
      // The provider is unlocked even when reading throws; it would otherwise stay silent for
      // good.
      ScopeExit unlock([this] { FProvider->UnlockNotify(); });
      const Integer inPlace = FProvider->RecordsInPlaceCount();
      // A count of 0 or more says the provider can hand out its records without moving. A negative
      // one means the source has to be walked.
      if (inPlace >= 0) loadInPlace(inPlace);
      else restoreError = loadByMoving();
      FLoaded = true;
    }
  }
  FDataControllerInfo->Refresh();
  // Comes after the refresh, since the bookmark is looked up among the records now listed.
  CheckBookmarkValid(-1);
  RefreshRowList();
  Change(dccData);
  DataLoaded();
  if (restoreError) std::rethrow_exception(restoreError);
}

// The records read by moving the provider from the first to the last and back to where it
// stood. A source that cannot put its position back must not leave the records half shown:
// the load is finished first and that failure is answered, to be raised afterwards.
std::exception_ptr TcxCustomDataController::loadByMoving() {
  FProvider->SavePosition();
  // Puts the position back if reading fails. When reading succeeds the guard is dismissed, and the
  // position is restored further down, where a failure can be kept and returned.
  ScopeExit restoreAfterFailure([this] { FProvider->RestorePosition(); });
  FProvider->First();
  // The first move may have recreated the source's fields, so the controller's fields are matched
  // to them before a value is read.
  if (FProvider->FieldsRecreatedAfterFirst()) UpdateFields();
  FDataStorage->BeginLoad();
  std::unique_ptr<TcxValueDefReader, TObjectDeleter> reader(
      static_cast<TcxValueDefReader*>(FProvider->GetValueDefReaderClass()->CreateInstance()));
  for (Integer read = 1; !FProvider->IsEOF(); ++read) {
    AppendRecordFromReader(reader.get());
    FProvider->Next();
    // Counting starts at 1, so the handler hears of full steps only. It runs after Next, with the
    // provider already on the record that follows.
    if (FLoadProgress && read % kLoadProgressRecords == 0) FLoadProgress(read);
  }
  FDataStorage->EndLoad();
  restoreAfterFailure.Dismiss();
  try {
    FProvider->RestorePosition();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// The records read where the provider keeps them, piece by piece: the progress handler runs
// between pieces, with the source as it always is.
void TcxCustomDataController::loadInPlace(Integer ACount) {
  FDataStorage->BeginLoad();
  // Ends the load when a piece or the progress handler throws as well.
  ScopeExit loaded([this] { FDataStorage->EndLoad(); });
  std::unique_ptr<TcxValueDefReader, TObjectDeleter> reader(
      static_cast<TcxValueDefReader*>(FProvider->GetValueDefReaderClass()->CreateInstance()));
  const auto read = [this, &reader] { return AppendRecordFromReader(reader.get()); };
  // The test for 0 gives an empty source one call with the range 0 to 0. Were the step 1000, 2500
  // records would be read as 0 to 1000, 1000 to 2000 and 2000 to 2500, with progress reported at
  // 1000 and 2000 but not for the short rest.
  for (Integer from = 0; from == 0 || from < ACount; from += kLoadProgressRecords) {
    const Integer to = std::min(ACount, from + kLoadProgressRecords);
    FProvider->ReadRecordsInPlace(from, to, read);
    if (FLoadProgress && to - from == kLoadProgressRecords) FLoadProgress(to);
  }
}

void TcxCustomDataController::DataLoaded() {
  // A detail clone that read or positioned its records asks its level's pattern to bring its
  // rows up to date.
  if (GetDetailMode() == 2) Change(dccPatternRefresh);
  DoDataLoaded();
}

// Drops the edit, the records and the bookmark before the structure is made again, since they all
// belong to the old records.
void TcxCustomDataController::RebuildStructure() {
  UpdateLock<TcxCustomDataController> lock(this);
  FProvider->ResetEditing();
  FDataStorage->Clear(false);
  DoClearBookmark();
  FDataControllerInfo->Refresh();
  // Switched while the storage is empty, before a record is read in the new mode.
  FDataStorage->SetStoredValuesOnly(IsGridMode());
  FStructureRebuilt = true;
  UpdateStructure();
}

void TcxCustomDataController::UpdateStructure() { checkStructure(FProvider->CanLoadData()); }

void TcxCustomDataController::checkStructure(bool ALoad) {
  // Updating the fields or loading may itself report a structure change; such a nested call
  // returns here instead of starting over.
  if (FInCheckStructure) return;
  FInCheckStructure = true;
  ScopeExit done([this] { FInCheckStructure = false; });
  // Under a lock only the fields may be brought up to date. The flag keeps doUpdateStructure from
  // loading and makes CheckChanges run the update again when the lock is gone.
  if (IsUpdateLocked()) FStructureChangePending = true;
  if (IsStructureUpdateNeeded()) doUpdateStructure(ALoad);
}

void TcxCustomDataController::doUpdateStructure(bool ALoad) {
  // The mark set by RebuildStructure is good for one update and is taken back even if that update
  // throws.
  ScopeExit done([this] { FStructureRebuilt = false; });
  UpdateLock<TcxCustomDataController> lock(this);
  if (IsStructureUpdateNeeded()) {
    if (ALoad || FProvider->HasDataFields()) UpdateFields();
    if (!FStructureChangePending) LoadData();
  }
  FDataControllerInfo->Refresh();
}

void TcxCustomDataController::ActiveChanged(bool AActive) {
  FActive = AActive;
  UpdateStructure();
}

void TcxCustomDataController::InternalRecordsCleared(TObject*) {
  // The records are already gone, so the indexes are only set to 0; FreeSavedRecord would
  // otherwise delete a record that does not exist. The provider is null until AfterConstruction
  // has made it.
  if (FProvider) FProvider->FSavedRecordIndex = 0;
  FNewItemRecordIndex = 0;
}

Integer TcxCustomDataController::GetNewItemRecordIndex() {
  // The internal record for the new-item row is made on first use. ResetEditing and DeleteRecord
  // set the index back to 0, so the next use makes a fresh one.
  if (FNewItemRecordIndex == 0) FNewItemRecordIndex = FDataStorage->AddInternalRecord();
  return FNewItemRecordIndex;
}

// ---------------------------------------------------------------------------------------
// Rows, focus and navigation

Integer TcxCustomDataController::GetRowCount() { return FDataControllerInfo->GetRowCount(); }

TcxRowInfo TcxCustomDataController::GetRowInfo(Integer ARowIndex) { return FDataControllerInfo->GetRowInfo(ARowIndex); }

Integer TcxCustomDataController::GetFilteredRecordCount() { return FDataControllerInfo->GetRecordListCount(); }

Integer TcxCustomDataController::GetFilteredRecordIndex(Integer AIndex) {
  return FDataControllerInfo->GetRecordListItem(AIndex);
}

Integer TcxCustomDataController::GetFilteredIndexByRecordIndex(Integer ARecordIndex) {
  return FDataControllerInfo->IndexOfRecord(ARecordIndex);
}

Integer TcxCustomDataController::GetFocusedRowIndex() { return FDataControllerInfo->GetFocusedRowIndex(); }

Integer TcxCustomDataController::GetFocusedRecordIndex() { return FDataControllerInfo->GetFocusedRecordIndex(); }

bool TcxCustomDataController::IsGridMode() { return FProvider->IsGridMode(); }

Integer TcxCustomDataController::GetRowIndexByRecordIndex(Integer ARecordIndex, bool AMakeVisible) {
  CheckRecordIndex(ARecordIndex);
  return FDataControllerInfo->GetRowIndexByRecordIndex(ARecordIndex, AMakeVisible);
}

// A group row shows its level's grouping item whatever item is asked for.
static Integer rowItemIndex(TcxCustomDataController* ADataController, const TcxRowInfo& AInfo, Integer AItemIndex) {
  TcxDataControllerGroups* groups = ADataController->Groups();
  // With two grouping items, rows of level 0 and 1 are group rows and rows of level 2 show
  // records.
  if (AInfo.Level < groups->GetGroupingItemCount()) return groups->GetGroupingItemIndex(AInfo.Level);
  return AItemIndex;
}

void TcxCustomDataController::GetRowValue(Integer ARowIndex, Integer AItemIndex, Variant& V) {
  TcxRowInfo info = GetRowInfo(ARowIndex);
  GetValue(info.RecordIndex, rowItemIndex(this, info, AItemIndex), V);
}

void TcxCustomDataController::GetRowDisplayText(Integer ARowIndex, Integer AItemIndex, std::string& S) {
  TcxRowInfo info = GetRowInfo(ARowIndex);
  GetDisplayText(info.RecordIndex, rowItemIndex(this, info, AItemIndex), S);
}

// The counts are read again at each step, so a callback that changes the rows or the selection
// also changes where the loop ends.
void TcxCustomDataController::ForEachRow(bool ASelectedOnly, const TcxEachRowProc& AProc, void* AUserData) {
  if (ASelectedOnly) {
    for (Integer i = 0; i < GetSelectedCount(); ++i) {
      Integer row = GetSelectedRowIndex(i);
      AProc(AUserData, row, GetRowInfo(row));
    }
  } else {
    for (Integer row = 0; row < GetRowCount(); ++row) AProc(AUserData, row, GetRowInfo(row));
  }
}

void TcxCustomDataController::ChangeFocusedRecordIndex(Integer ARecordIndex) {
  ChangeFocusedRowIndex(GetRowIndexByRecordIndex(ARecordIndex, true));
}

// Answers false when the focus has to stay where it is: in sync mode a move to a different row
// needs the consent of CanLeaveFocusedRecord, except while the provider is setting up an insert.
// True means the request went on to the rows.
bool TcxCustomDataController::ChangeFocusedRowIndex(Integer ARowIndex) {
  if (FProvider->IsSyncMode() && !FProvider->InInserting() && ARowIndex != GetFocusedRowIndex() &&
      !CanLeaveFocusedRecord())
    return false;
  FDataControllerInfo->FocusRow(ARowIndex);
  return true;
}

// In grid mode the provider moves, and in the other modes the focused row does. The same split
// runs through the navigation methods that follow.
void TcxCustomDataController::GotoFirst() {
  if (IsGridMode()) FProvider->First();
  else ChangeFocusedRowIndex(0);
}

void TcxCustomDataController::GotoPrev() {
  if (IsGridMode()) FProvider->Prior();
  else ChangeFocusedRowIndex(std::max(GetFocusedRowIndex() - 1, 0));
}

void TcxCustomDataController::GotoNext() {
  if (IsGridMode()) FProvider->Next();
  else ChangeFocusedRowIndex(GetFocusedRowIndex() + 1);
}

void TcxCustomDataController::GotoLast() {
  if (IsGridMode()) FProvider->Last();
  else ChangeFocusedRowIndex(GetRowCount() - 1);
}

void TcxCustomDataController::MoveBy(Integer ADistance) {
  if (IsGridMode()) FProvider->MoveBy(ADistance);
  else ChangeFocusedRowIndex(std::max(GetFocusedRowIndex() + ADistance, 0));
}

void TcxCustomDataController::Scroll(Integer ADistance) {
  if (IsGridMode()) FProvider->Scroll(ADistance);
}

bool TcxCustomDataController::IsBOF() {
  // During an insert in grid mode the provider is not asked; the focused row decides. An empty
  // table counts as being at its beginning and at its end.
  if (IsGridMode() && !FProvider->IsInserting()) return FProvider->IsBOF();
  return GetFocusedRowIndex() == 0 || GetRowCount() == 0;
}

bool TcxCustomDataController::IsEOF() {
  if (IsGridMode()) return FProvider->IsEOF();
  return GetRowCount() == 0 || GetFocusedRowIndex() == GetRowCount() - 1;
}

// An active provider in sync mode knows the current record itself; in other cases the focused
// row's record is the answer.
Integer TcxCustomDataController::GetSyncFocusedRecordIndex() {
  if (FProvider->IsActive() && FProvider->IsSyncMode()) return FProvider->GetFocusedRecordIndex();
  return GetFocusedRecordIndex();
}

bool TcxCustomDataController::FocusRecordInSource(Integer ARecordIndex) {
  // An open edit of another record is stored before the focus goes on. This is left out while the
  // provider is active.
  if (!FProvider->IsActive() && FProvider->IsEditing() && FProvider->EditingRecordIndex() != ARecordIndex) Post();
  return true;
}

void TcxCustomDataController::RefreshRowList() { FDataControllerInfo->RefreshFocused(); }

void TcxCustomDataController::CancelAndRefresh() {
  Cancel();
  Refresh();
  CheckBookmarkValid(-1);
}

void TcxCustomDataController::Refresh() {
  UpdateLock<TcxCustomDataController> lock(this);
  FDataControllerInfo->Refresh();
}

// Drops the new-item focus once an ordinary row has the focus, and notes it for the next focus
// dispatch, which passes it on with the focused record.
void TcxCustomDataController::ResetNewItemRowFocus() {
  if (!FNewItemRowFocused || GetFocusedRowIndex() == -1) return;
  FNewItemRowFocused = false;
  FNewItemRowFocusingChanged = true;
}

// ---------------------------------------------------------------------------------------
// Bookmark

bool TcxCustomDataController::DoSaveBookmark() {
  Integer focused = GetFocusedRecordIndex();
  // Saving the same record again answers false, so SaveBookmark announces nothing.
  if (focused == FBookmarkRecordIndex) return false;
  FBookmarkRecordIndex = focused;
  return true;
}

void TcxCustomDataController::SaveBookmark() {
  if (DoSaveBookmark()) Change(dccBookmark);
}

void TcxCustomDataController::ClearBookmark() {
  if (!IsBookmarkAvailable()) return;
  DoClearBookmark();
  Change(dccBookmark);
}

void TcxCustomDataController::GotoBookmark() {
  if (IsBookmarkAvailable()) DoGotoBookmark();
}

bool TcxCustomDataController::IsBookmarkRow(Integer ARowIndex) {
  return IsBookmarkAvailable() && GetRowInfo(ARowIndex).RecordIndex == FBookmarkRecordIndex;
}

// The bookmark is lost when its record is the deleted one, lies behind the end or is no longer
// among the listed records, as when a filter hides it. Callers pass -1 if no particular record was
// deleted.
bool TcxCustomDataController::IsBookmarkLost(Integer ARecordIndex) {
  if (FBookmarkRecordIndex == ARecordIndex || FBookmarkRecordIndex >= GetRecordCount()) return true;
  // Inside an update bracket the rows may not be rebuilt yet; the rebuild checks again.
  if (IsUpdateLocked()) return false;
  return FDataControllerInfo->IndexOfRecord(FBookmarkRecordIndex) < 0;
}

void TcxCustomDataController::CheckBookmarkValid(Integer ARecordIndex) {
  if (IsBookmarkAvailable() && IsBookmarkLost(ARecordIndex)) {
    DoClearBookmark();
    Change(dccBookmark);
  }
}

// ---------------------------------------------------------------------------------------
// Editing

void TcxCustomDataController::UpdateData() { FProvider->UpdateData(); }

void TcxCustomDataController::Append() {
  if (FProvider->CanAppend()) FProvider->Append();
}

void TcxCustomDataController::Insert() {
  if (FProvider->CanInsert()) FProvider->Insert();
}

void TcxCustomDataController::Edit() {
  if (FProvider->CanModify()) FProvider->Edit();
}

// Opens an edit if both the provider and the field allow it, and answers whether they did. A
// running edit keeps its record; otherwise the focused one or the new-item row's is taken.
bool TcxCustomDataController::EditItem(Integer AItemIndex) {
  TcxCustomDataField* field = ItemField(AItemIndex);
  if (!FProvider->CanModify() || !field->CanModify(CanInitEditingItem(AItemIndex))) return false;
  FProvider->EditRecord(GetEditingRecordIndex());
  return true;
}

void TcxCustomDataController::Post() {
  TcxDataListenerLink link(this);
  if (FProvider->IsEditing()) FProvider->Post();
  // Handlers called by the post may have destroyed the controller. The link, which lives on the
  // stack, then holds null and FProvider is not touched.
  if (link.DataController()) FProvider->SetInsertedRecordIndex(-1);
}

void TcxCustomDataController::Cancel() {
  Integer row = GetFocusedRowIndex();
  if (FProvider->IsEditing()) FProvider->Cancel();
  // Returns to the same row position rather than to the same record. If cancelling an insert
  // leaves rows 0 to 4, a former row 5 becomes 4.
  if (row != -1) ChangeFocusedRowIndex(std::min(row, GetRowCount() - 1));
}

void TcxCustomDataController::DeleteFocused() {
  Integer row = GetFocusedRowIndex();
  if (row == -1 || !FProvider->CanDelete()) return;
  if (GetRowInfo(row).Level < FGroups->GetGroupingItemCount()) {
    std::vector<Integer> records;
    FGroups->LoadRecordIndexesByRowIndex(records, row);
    // DeleteRecords works from the end of the list and relies on ascending order.
    std::sort(records.begin(), records.end());
    FProvider->DeleteRecords(records);
  } else {
    FProvider->Delete();
  }
}

void TcxCustomDataController::DeleteSelection() {
  if (GetSelectedCount() == 0 || !FProvider->CanDelete()) return;
  // The single selected row is the focused one; a focused group row stands for its
  // records, not for the first of them alone.
  if (IsSingleSelection()) DeleteFocused();
  else FProvider->DeleteSelection();
}

void TcxCustomDataController::GetEditValue(Integer AItemIndex, TcxDataEditValueSource AEditValueSource, Variant& V) {
  TcxCustomDataField* field = ItemField(AItemIndex);
  // Nothing has been entered yet. Going on would make GetEditingRecordIndex create the internal
  // record merely to read it.
  if (IsNewItemRowFocused() && !FProvider->IsEditing()) {
    V = Null();
    return;
  }
  FProvider->GetEditValue(GetEditingRecordIndex(), field, V, AEditValueSource);
}

bool TcxCustomDataController::SetEditValue(Integer AItemIndex, const Variant& V,
                                           TcxDataEditValueSource AEditValueSource) {
  // The edit has to be open before the value is stored, because Cancel can restore only what was
  // saved when the edit began.
  if (!EditItem(AItemIndex)) return false;
  return FProvider->SetEditValue(GetEditingRecordIndex(), FFields->Items(AItemIndex), AEditValueSource, V);
}

Integer TcxCustomDataController::GetEditingRecordIndex() {
  if (FProvider->IsEditing()) return FProvider->EditingRecordIndex();
  return GetRecordIndexForEditing();
}

Integer TcxCustomDataController::GetRecordIndexForEditing() {
  if (IsNewItemRowFocused()) return GetNewItemRecordIndex();
  Integer record = GetFocusedRecordIndex();
  return record >= 0 ? record : cxNoRecordIndex;
}

// While editing, exactly one of dceInsert and dceEdit is set, and dceChanging and dceModified may
// be added. A pending value typed into a new record gives dceInsert with dceChanging; no edit
// gives 0.
TcxDataEditState TcxCustomDataController::GetEditState() {
  TcxDataEditState state = 0;
  if (!FProvider->IsEditing()) return state;
  state = FProvider->IsInserting() ? dceInsert : dceEdit;
  if (FProvider->IsEditorValuePending()) state |= dceChanging;
  if (FProvider->IsModified()) state |= dceModified;
  return state;
}

TcxDataEditOperations TcxCustomDataController::GetEditOperations() {
  TcxDataEditOperations ops = 0;
  if (FProvider->CanAppend()) ops |= dceoAppend;
  if (FProvider->CanDelete()) ops |= dceoDelete;
  if (FProvider->CanModify()) ops |= dceoEdit;
  if (FProvider->CanInsert()) ops |= dceoInsert;
  if (!FProvider->IsActive() || FProvider->IsSyncMode()) ops |= dceoShowEdit;
  return ops;
}

bool TcxCustomDataController::IsEditing() { return FProvider->IsEditing(); }

void TcxCustomDataController::SetNewItemRowEnabled(bool AValue) {
  if (FNewItemRowEnabled == AValue) return;
  // The edit may sit on the row that is about to disappear, so it is cancelled while the old
  // setting still holds.
  Cancel();
  if (!IsSingleSelection()) ClearSelection();
  FNewItemRowEnabled = AValue;
  Change(dccData);
}

// Entering moves the focused row to -1, and leaving posts what was entered. The flag is changed
// last, so code called by Post still finds the old value; the lock keeps the focus change and the
// post in one dispatch.
void TcxCustomDataController::SetNewItemRowFocused(bool AValue) {
  if (FNewItemRowFocused == AValue) return;
  UpdateLock<TcxCustomDataController> lock(this);
  if (AValue) FDataControllerInfo->ChangeFocusedRowIndex(-1, true);
  else if (!IsDestroying()) Post();
  FDataControllerInfo->FocusedRecordChanged(true);
  FNewItemRowFocusingChanged = true;
  FNewItemRowFocused = AValue;
}

bool TcxCustomDataController::IsNewItemRowFocused() {
  // The flag alone is not enough: it can still be set after an ordinary row took the focus, until
  // ResetNewItemRowFocus clears it.
  return FNewItemRowFocused && FNewItemRowEnabled && GetFocusedRowIndex() == -1;
}

// Gives one value for each grouping level in any case. An index outside the records leaves them
// null, so -1 with two levels gives two nulls.
void TcxCustomDataController::GetGroupingValues(Integer ARecordIndex, std::vector<Variant>& AValues) {
  const auto& grouping = FDataControllerInfo->GroupingFields();
  AValues.assign(grouping.size(), Null());
  bool valid = ARecordIndex >= 0 && ARecordIndex < GetRecordCount();
  for (size_t level = 0; valid && level < grouping.size(); ++level)
    GetFieldValue(ARecordIndex, grouping[level].Field, AValues[level]);
}

// ---------------------------------------------------------------------------------------
// Record comparison

Integer TcxCustomDataController::CompareByField(Integer ARecordIndex1, Integer ARecordIndex2,
                                                TcxCustomDataField* AField) {
  // A handler decides for ordinary fields. Internal fields are always compared by the controller
  // itself.
  bool handler = OnCompare.Assigned() && !AField->IsInternal();
  // The short way: the storage compares the two records and no variants are fetched here.
  if (!handler && !IsConversionNeeded(AField)) return CompareStoredFieldValues(ARecordIndex1, ARecordIndex2, AField);
  Variant V1, V2;
  GetComparedValue(ARecordIndex1, AField, V1);
  GetComparedValue(ARecordIndex2, AField, V2);
  if (handler) {
    Integer compare = 0;
    OnCompare(this, ARecordIndex1, ARecordIndex2, AField->Index(), V1, V2, compare);
    return compare;
  }
  return CompareComparedValues(V1, V2);
}

Integer TcxCustomDataController::CompareComparedValues(const Variant& V1, const Variant& V2) {
  // The sort options concern texts only; a text against another kind of value goes to the general
  // comparison.
  if (VarIsStr(V1) && VarIsStr(V2)) return CompareTexts(V1.AsString(), V2.AsString());
  return cxCompareVariants(V1, V2);
}

// Numbers the values so that a sort can compare integers in place of values. ARanks is indexed by
// record, and smaller ranks come first. An answer of false means that ranks are not available for
// this field and the records have to be compared one pair at a time.
bool TcxCustomDataController::RankComparedValues(TcxCustomDataField* AField, const std::vector<Integer>& ARecords,
                                                 std::vector<Integer>& ARanks) {
  ARanks.clear();
  // CompareMode 0 leaves it to IsConversionNeeded how the field compares, so there is no fixed
  // order to rank by. A handler is given the records themselves, so equal values need not compare
  // equal.
  if (AField->CompareMode == 0 || (OnCompare.Assigned() && !AField->IsInternal())) return false;
  if (AField->CompareMode < 0) {
    // Stored values, ranked by the storage in the order CompareStoredFieldValues gives.
    TcxValueDef* def = AField->ValueDef();
    return def && FDataStorage->RankRecords(ARecords, def, ARanks);
  }
  const Integer size = cxRecordTableSize(ARecords);
  // The table has a slot for each record index up to the greatest needed; a negative size means
  // that it cannot be made for these records.
  if (size < 0) return false;
  // Each distinct value is held once; past a quarter of the records (and a few thousand
  // values) the values are too varied for ranks to pay for their memory.
  const size_t most = std::max<size_t>(4096, ARecords.size() / 4);
  // With 8000 records up to 4096 different values are accepted, with 100000 records up to 25000.
  DistinctValues distinct;
  // A field compared by its stored value is numbered by the storage, which reads each slot once
  // and makes a value once per distinct slot; other values are read record by record.
  TcxValueDef* def = AField->ValueDef();
  const bool stored = AField->CompareMode == 1 && def && !(IsGridMode() && IsProviderField(AField));
  if (stored) {
    if (!FDataStorage->NumberRecordValues(ARecords, def, distinct, most, ARanks)) return false;
  } else {
    ARanks.assign(static_cast<size_t>(size), 0);
    Variant value;
    for (Integer record : ARecords) {
      GetComparedValue(record, AField, value);
      // One value that cannot be held spoils the whole pass, so the ranks gathered so far are
      // dropped.
      if (!DistinctValues::CanHold(value)) {
        ARanks.clear();
        return false;
      }
      bool added;
      // The slot first receives the number of the value in order of appearance; the last loop
      // replaces it by the rank.
      ARanks[static_cast<size_t>(record)] = distinct.Add(value, added);
      if (added && static_cast<size_t>(distinct.Count()) > most) {
        ARanks.clear();
        return false;
      }
    }
  }
  // The distinct values in their order; values comparing equal share the rank of the first.
  // A merge sort, which stays within its range whatever the comparison answers.
  std::vector<Integer> order(static_cast<size_t>(distinct.Count()));
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<Integer>(i);
  std::stable_sort(order.begin(), order.end(), [&](Integer A, Integer B) {
    return CompareComparedValues(distinct.Value(A), distinct.Value(B)) < 0;
  });
  std::vector<Integer> rankOf(order.size());
  // Take values numbered 0 for pear, 1 for Apple and 2 for apple, compared without case. The
  // sorted order is 1, 2, 0, so values 1 and 2 both get rank 0 and pear gets rank 2. Ranks may
  // skip numbers, since only their order counts.
  for (size_t k = 0; k < order.size(); ++k) {
    bool tie = k > 0 && CompareComparedValues(distinct.Value(order[k - 1]), distinct.Value(order[k])) == 0;
    rankOf[static_cast<size_t>(order[k])] = tie ? rankOf[static_cast<size_t>(order[k - 1])] : static_cast<Integer>(k);
  }
  // Every slot holds a value's number (0 for records not in the pass), each turned once.
  for (Integer& rank : ARanks) rank = rankOf[static_cast<size_t>(rank)];
  return true;
}

// The options choose the comparison: dcoAnsiSort follows the locale, with or without case, and
// dcoCaseInsensitive alone compares the upper-case forms. That puts a before B, where plain
// character codes would put B first.
Integer TcxCustomDataController::CompareTexts(const std::string& A, const std::string& B) {
  bool ansi = FOptions.Contains(dcoAnsiSort);
  bool caseInsensitive = FOptions.Contains(dcoCaseInsensitive);
  if (ansi && caseInsensitive) return AnsiCompareText(A, B);
  if (ansi) return AnsiCompareStr(A, B);
  if (caseInsensitive) return CompareStr(AnsiUpperCase(A), AnsiUpperCase(B));
  return cxCompareVariants(Variant(A), Variant(B));
}

Integer TcxCustomDataController::CompareRecordsByItem(Integer ARecordIndex1, Integer ARecordIndex2,
                                                      const TcxDataSortInfo& ASortInfo) {
  Integer result = CompareByField(ARecordIndex1, ARecordIndex2, ASortInfo.Field);
  // Only the sign is turned, to 1 or -1: 5 becomes -1 and -3 becomes 1. Negating the number itself
  // would overflow for the smallest integer, which a comparison may answer.
  if (ASortInfo.SortOrder == soDescending) result = result > 0 ? -1 : (result < 0 ? 1 : 0);
  return result;
}

void TcxCustomDataController::GetComparedValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V) {
  // Mode 2 compares what is displayed; in the other modes, and for internal fields, the field's
  // value counts.
  if (AField->CompareMode == 2 && !AField->IsInternal()) {
    std::string S;
    GetDisplayText(ARecordIndex, AField->Index(), S);
    V = Variant(S);
  } else {
    GetFieldValue(ARecordIndex, AField, V);
  }
}

// A CompareMode that is set settles the question, above 0 for yes and below 0 for no. At 0 the
// options and the field are examined on each call.
bool TcxCustomDataController::IsConversionNeeded(TcxCustomDataField* AField) {
  if (AField->CompareMode > 0) return true;
  if (AField->CompareMode < 0) return false;
  return AField->CompareByValue || IsStringConversionNeeded(AField) || IsSortByDisplayTextNeeded(AField);
}

bool TcxCustomDataController::IsItemTextCompared(Integer AItemIndex) {
  TcxCustomDataField* field = ItemField(AItemIndex);
  return GetItemSortByDisplayText(AItemIndex, true) ||
         (FOptions.Contains(dcoAnsiSort) && field->ValueTypeClass() && field->ValueTypeClass()->IsStringType());
}

bool TcxCustomDataController::IsStringConversionNeeded(TcxCustomDataField* AField) {
  if (!FOptions.Contains(dcoAnsiSort) && !FOptions.Contains(dcoCaseInsensitive)) return false;
  TcxValueTypeClass type = AField->ValueTypeClass();
  return type && type->IsStringType();
}

bool TcxCustomDataController::IsSortByDisplayTextNeeded(TcxCustomDataField* AField) {
  if (InGroupLocate() || AField->IsInternal()) return false;
  return GetItemSortByDisplayText(AField->Index(), FOptions.Contains(dcoSortByDisplayText));
}

Integer TcxCustomDataController::CompareStoredFieldValues(Integer ARecordIndex1, Integer ARecordIndex2,
                                                          TcxCustomDataField* AField) {
  TcxValueDef* def = AField->ValueDef();
  // Without a value definition there is nothing to tell the records apart, so they count as equal.
  if (!def) return 0;
  return FDataStorage->CompareRecords(ARecordIndex1, ARecordIndex2, def);
}

// ---------------------------------------------------------------------------------------
// Change notifications and update locking


bool TcxCustomDataController::IsUpdateLocked() const { return FDataControllerInfo->LockCount() != 0; }
void TcxCustomDataController::BeginUpdate() { FDataControllerInfo->BeginUpdate(); }

void TcxCustomDataController::EndUpdate() {
  // The row info ends its bracket first; it also holds the lock count, so CheckChanges dispatches
  // only when this was the outermost end.
  FDataControllerInfo->EndUpdate();
  CheckChanges();
}

void TcxCustomDataController::Change(TcxDataControllerChanges AChanges) {
  // Bits are only added here. Under a lock they wait, so several changes of one kind give one
  // notification.
  FChanges |= AChanges;
  CheckChanges();
}

void TcxCustomDataController::CheckChanges() {
  if (FChanges == 0 || IsUpdateLocked()) return;
  if (FStructureChangePending) {
    // Cleared before the update, because doUpdateStructure does not load the records while the
    // flag is set.
    FStructureChangePending = false;
    UpdateStructure();
  }
  dispatchChanges();
}

// Takes over AInfo and frees it when the handler returns or throws, so a handler must not keep the
// pointer.
void TcxCustomDataController::sendInfo(TcxUpdateControlInfo* AInfo) {
  std::unique_ptr<TcxUpdateControlInfo, TObjectDeleter> info(AInfo);
  UpdateControl(info.get());
}

// Sends what has gathered, in a fixed order: data or layout, focus, selection, search, bookmark,
// grouping, sorting and the pattern's refresh.
void TcxCustomDataController::dispatchChanges() {
  TcxDataControllerChanges changes = FChanges;
  // Cleared before anything is sent, so that changes made by the handlers gather afresh and are
  // not wiped out at the end.
  FChanges = 0;
  // A view's handler that fails does not cost the view the rest of the dispatch: every
  // notification still goes out, and the first failure is raised at the end.
  std::exception_ptr failure;
  auto step = [&failure](auto&& action) {
    try {
      action();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  };
  // Only the widest of these goes out. With both dccData and dccLayout set, the view gets the data
  // change alone.
  step([&] {
    if (changes & dccData) notifyDataChanged();
    else if (changes & (dccLayout | dccDetail | dccExpanding)) sendInfo(New<TcxLayoutChangedInfo>());
    else if (changes & dccUpdateRecord) sendInfo(New<TcxUpdateRecordInfo>(GetFocusedRecordIndex()));
  });
  if (changes & dccFocus) {
    TcxCustomDataControllerInfo* info = FDataControllerInfo.get();
    Integer prevRow = info->GetPrevFocusedRowIndex(), row = GetFocusedRowIndex();
    Integer prevRecord = info->GetPrevFocusedRecordIndex(), record = GetFocusedRecordIndex();
    bool prevChanged = info->IsPrevFocusChanged();
    bool newItemChanged = FNewItemRowFocusingChanged;
    FNewItemRowFocusingChanged = false;
    // The new focus becomes the previous one before the view hears of it. A dispatch started
    // inside a handler then does not report the same move again.
    info->SavePrevFocus();
    if (prevRow != row) step([&] { sendInfo(New<TcxFocusedRowChangedInfo>(row, prevRow)); });
    // The record message does not depend on a change of index: it goes out whenever there was or
    // is a focused record, as the record at the same index may be another one.
    if (prevRecord >= 0 || record >= 0 || prevChanged || newItemChanged) {
      step([&] {
        sendInfo(New<TcxFocusedRecordChangedInfo>(prevRecord, record, prevRow, row, newItemChanged));
      });
      if (FSearch) step([&] { FSearch->Cancel(); });
    }
  }
  if (changes & dccSelection) {
    Integer count = GetSelectedCount();
    Integer single = count == 1 ? GetSelectedRowIndex(0) : -1;
    // With at most one row selected before and after, two rows describe the change: from row 2 to
    // row 5 both are listed. Otherwise the message carries no rows.
    bool pair = count <= 1 && FPrevSelectedCount <= 1;
    Integer prevSingle = FPrevSelectedRowIndex;
    FPrevSelectedCount = count;
    FPrevSelectedRowIndex = single;
    step([&] {
      sendInfo(pair ? New<TcxSelectionChangedInfo>(prevSingle, single) : New<TcxSelectionChangedInfo>());
    });
  }
  if (changes & dccSearch) step([&] { sendInfo(New<TcxSearchChangedInfo>()); });
  if (changes & dccBookmark) step([&] { sendInfo(New<TcxBookmarkChangedInfo>()); });
  if ((changes & dccGrouping) && !IsReading() && OnGroupingChanged) step([&] { OnGroupingChanged(this); });
  if ((changes & dccSorting) && !IsReading() && !FInSortingChangedEvent && OnSortingChanged)
    step([&] {
      // The handler may sort again; the flag keeps the event from being raised inside itself, and
      // its old value returns even after an exception.
      ScopedRestore<bool> guard(FInSortingChangedEvent);
      FInSortingChangedEvent = true;
      OnSortingChanged(this);
    });
  if ((changes & dccPatternRefresh) && GetDetailMode() == 2)
    if (TcxCustomDataController* pattern = GetPatternDataController())
      if (pattern != this)
        step([&] {
          ScopedRestore<bool> refreshing(pattern->FRefreshingForClone);
          pattern->FRefreshingForClone = true;
          pattern->RefreshRowList();
        });
  if (failure) std::rethrow_exception(failure);
}

void TcxCustomDataController::notifyDataChanged() {
  // The pending change is forgotten only after the handlers have run, since DoDataChanged still
  // reads it, and also when one of them throws.
  ScopeExit reset([this] {
    FDataChangedKind = dcAll;
    FDataChangedItemIndex = -1;
    FDataChangedRecordIndex = -1;
  });
  // Widens a change that lacks its details: an item change without an item concerns the record,
  // and a record change without a record concerns all. An item value with -1 for both thus ends as
  // dcAll.
  if (FDataChangedKind == dcItemValue && FDataChangedItemIndex == -1) FDataChangedKind = dcRecord;
  if ((FDataChangedKind == dcItemValue || FDataChangedKind == dcRecord) && FDataChangedRecordIndex == -1 &&
      !IsNewItemRecord(-1))
    FDataChangedKind = dcAll;
  sendInfo(New<TcxDataChangedInfo>(FDataChangedKind, FDataChangedItemIndex, FDataChangedRecordIndex));
  DoDataChanged();
}

void TcxCustomDataController::DoDataChanged() {
  if (IsDestroying()) return;
  if (!OnDataChanged && !OnRecordChanged && FDataChangedListeners.empty()) return;
  // While the owner is loading, the calls shrink to one, which Loaded makes up for.
  if (IsLoading()) {
    FDataChangedDeferred = true;
    return;
  }
  bool recordKind = FDataChangedKind == dcItemValue || FDataChangedKind == dcRecord;
  if (recordKind && (FDataChangedRecordIndex != -1 || IsNewItemRecord(FDataChangedRecordIndex)) && OnRecordChanged)
    OnRecordChanged(this, FDataChangedRecordIndex, FDataChangedItemIndex);
  if (OnDataChanged) OnDataChanged(this);
  // The registered listeners are not called while the provider is locating in grid mode; the two
  // events above still are.
  if (IsGridMode() && FProvider->LocateCount() != 0) return;
  // A listener may remove itself (or another) while it is called.
  for (TNotifyEvent listener : std::vector<TNotifyEvent>(FDataChangedListeners))
    if (std::find(FDataChangedListeners.begin(), FDataChangedListeners.end(), listener) !=
        FDataChangedListeners.end())
      listener(this);
}

// Merges this change with the one not yet dispatched, then refreshes the rows. Under a lock, item
// 2 and then item 3 of record 4 become a change of record 4 as a whole; a further change in record
// 7 makes it dcAll.
void TcxCustomDataController::DataChanged(TcxDataChangeKind AKind, Integer AItemIndex, Integer ARecordIndex) {
  bool recordPending = FDataChangedRecordIndex != -1 || IsNewItemRecord(FDataChangedRecordIndex);
  if (recordPending && ARecordIndex != FDataChangedRecordIndex) {
    FDataChangedKind = dcAll;
    FDataChangedItemIndex = AItemIndex;
  } else if (AKind != dcItemValue || FDataChangedItemIndex == -1 || AItemIndex == FDataChangedItemIndex) {
    FDataChangedKind = AKind;
    FDataChangedItemIndex = AItemIndex;
  } else {
    FDataChangedKind = dcRecord;
    FDataChangedItemIndex = -1;
  }
  FDataChangedRecordIndex = ARecordIndex;
  switch (FDataChangedKind) {
    case dcAll:
      // Passing false means that the fields are updated only if the provider has data fields.
      doUpdateStructure(false);
      break;
    case dcRecordsAdded:
    case dcRecordsDeleted: {
      UpdateLock<TcxCustomDataController> lock(this);
      // Records were added or taken away, so the focus is brought up to date along with the rows;
      // the lock keeps this to one dispatch.
      FDataControllerInfo->RefreshFocused();
      FDataControllerInfo->Refresh();
      break;
    }
    default:
      FDataControllerInfo->Refresh();
      break;
  }
}

void TcxCustomDataController::UpdateControl(TcxUpdateControlInfo* AInfo) {
  if (OnUpdateControl) OnUpdateControl(AInfo);
}

void TcxCustomDataController::AddDataChangedListener(const TNotifyEvent& AEvent) {
  // Duplicates are not filtered out: a listener added twice is called twice, and each removal
  // takes away one entry.
  FDataChangedListeners.push_back(AEvent);
}

void TcxCustomDataController::RemoveDataChangedListener(const TNotifyEvent& AEvent) {
  // The listener of this very object: two objects of one class share the code address.
  auto it = std::find(FDataChangedListeners.begin(), FDataChangedListeners.end(), AEvent);
  if (it != FDataChangedListeners.end()) FDataChangedListeners.erase(it);
}

void TcxCustomDataController::AddListenerLink(TcxDataListenerLink* ALink) { FListenerLinks.push_back(ALink); }

void TcxCustomDataController::RemoveListenerLink(TcxDataListenerLink* ALink) {
  auto it = std::find(FListenerLinks.begin(), FListenerLinks.end(), ALink);
  if (it != FListenerLinks.end()) FListenerLinks.erase(it);
}

void TcxCustomDataController::Loaded() {
  if (FDataChangedDeferred) {
    // Cleared before the call, because DoDataChanged sets it again if the owner is still loading.
    FDataChangedDeferred = false;
    DoDataChanged();
  }
  if (FSummary) FSummary->FireDeferredAfterSummary();
}

void TcxCustomDataController::SetSummary(TcxDataSummary* AValue) { FSummary->Assign(AValue); }
TClass TcxCustomDataController::GetSummaryClass() { return TcxDataSummary::StaticClass(); }
TClass TcxCustomDataController::GetSummaryItemClass() { return TcxDataSummaryItem::StaticClass(); }
TClass TcxCustomDataController::GetSummaryGroupItemLinkClass() { return TcxDataSummaryGroupItemLink::StaticClass(); }

// This state comes from the owner, so a controller without one never counts as loading, reading or
// destroying.
bool TcxCustomDataController::IsLoading() { return FOwner && FOwner->ComponentState().Contains(csLoading); }
bool TcxCustomDataController::IsReading() { return FOwner && FOwner->ComponentState().Contains(csReading); }
bool TcxCustomDataController::IsDestroying() { return FOwner && FOwner->ComponentState().Contains(csDestroying); }

void TcxCustomDataController::SetOptions(const TcxDataControllerOptions& AValue) {
  if (FOptions == AValue) return;
  FOptions = AValue;
  // The options take part in how values compare, so the rows may need a new order.
  Refresh();
}

// ---------------------------------------------------------------------------------------
// Events

void TcxCustomDataController::DoAfterCancel() {
  if (AfterCancel) AfterCancel(this);
}
void TcxCustomDataController::DoAfterDelete() {
  if (AfterDelete) AfterDelete(this);
}
void TcxCustomDataController::DoAfterInsert() {
  if (AfterInsert) AfterInsert(this);
}
void TcxCustomDataController::DoAfterPost() {
  if (AfterPost) AfterPost(this);
}
void TcxCustomDataController::DoBeforeCancel() {
  if (BeforeCancel) BeforeCancel(this);
}
void TcxCustomDataController::DoBeforeDelete(Integer ARecordIndex) {
  if (BeforeDelete) BeforeDelete(this, ARecordIndex);
}
void TcxCustomDataController::DoBeforeInsert() {
  if (BeforeInsert) BeforeInsert(this);
}
void TcxCustomDataController::DoBeforePost() {
  if (BeforePost) BeforePost(this);
}
void TcxCustomDataController::DoNewRecord(Integer ARecordIndex) {
  if (OnNewRecord) OnNewRecord(this, ARecordIndex);
}

// ---------------------------------------------------------------------------------------
// TcxDataController

void TcxDataController::AfterConstruction() {
  inherited::AfterConstruction();
  // This controller goes active by itself as soon as it is complete. The inherited call must come
  // first, because it makes the provider that the structure update asks.
  ActiveChanged(true);
}

