// cxDBDataController: the data-set data controller: its fields bound by name, its focus
// following the data set, its filter hooks, and its selection and bookmarks in grid mode.
#include "cx/data/cxDBDataController.h"

#include <memory>
#include <string>
#include <vector>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataControllerInfo.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataSearch.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDataStorage.h"
#include "cx/data/cxDBDataInternal.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/data/cxDBDataSelectionFiltering.h"
#include "cx/data/cxDBDataSummary.h"
#include "cx/data/cxDBDataUtils.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxDataConsts.h"
#include "cx/foundation/cxDataUtils.h"
#include "cx/foundation/cxVariants.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

// Connects a data controller to a TDataSet through the provider's data link and keeps the two in
// step. Outside grid mode the records are read into the controller and found again by key or
// record index; in grid mode the data set keeps them, and selection, anchor and bookmark are held
// as data-set bookmarks. Focus travels both ways: FocusRecordInSource moves the data set to a
// focused record, while SyncFocusedWithDataSet moves the focus after the data set has moved. Flags
// and lock counts shared with the provider keep one direction from setting off the other. Field
// names become bindings in SetFieldNameOfField and LinkField, on which key lookup, loading and
// filtering rest.
RTL_IMPLEMENT_CLASS(TcxDBDataController)

using namespace db_data_internal;

// ---------------------------------------------------------------------------------------
// TcxDBDataController

TcxDBDataController::TcxDBDataController(TComponent* AOwner) : TcxCustomDataController(AOwner) {
  FDataModeController.reset(New<TcxDBDataModeController>(this));
}

TcxDBDataController::~TcxDBDataController() {
  // The data set must not reach a controller that is half gone.
  if (TcxDBDataProvider* provider = DBProvider()) {
    // The flag goes up before the link is cut, so that whatever the cut sets off can already see
    // that the controller is going away.
    provider->FDetaching = true;
    provider->DataLink()->SetDataSource(nullptr);
  }
  FKeyField = nullptr;  // the field list frees it
}

// The base part is copied from any source it accepts, the rest only from another controller of
// this class. The data source is set before the key names because SetFieldNameOfField asks the
// current data set whether a name holding ';' is one field or a list.
void TcxDBDataController::Assign(TPersistent* ASource) {
  inherited::Assign(ASource);
  auto* source = dynamic_cast<TcxDBDataController*>(ASource);
  if (!source) return;
  FDataModeController->Assign(source->FDataModeController.get());
  SetDataSource(source->DataSource());
  SetKeyFieldNames(source->FKeyFieldNames);
  FDetailKeyFieldNames = source->FDetailKeyFieldNames;
  FMasterKeyFieldNames = source->FMasterKeyFieldNames;
}

TcxDBDataProvider* TcxDBDataController::DBProvider() const { return static_cast<TcxDBDataProvider*>(Provider()); }

void TcxDBDataController::SetDataModeController(TcxDBDataModeController* AValue) { FDataModeController->Assign(AValue); }

TcxDBDataFilterCriteria* TcxDBDataController::DBFilter() const {
  return static_cast<TcxDBDataFilterCriteria*>(Filter());
}

TcxDBDataSelection* TcxDBDataController::DBSelection() { return static_cast<TcxDBDataSelection*>(GetSelection()); }

TDataSource* TcxDBDataController::DataSource() const {
  return DBProvider() && DBProvider()->DataLink() ? DBProvider()->DataLink()->DataSource() : nullptr;
}

// Setting the source already in use does nothing, so DoDataSourceChanged runs only for a real
// change.
void TcxDBDataController::SetDataSource(TDataSource* AValue) {
  if (DataSource() == AValue) return;
  DBProvider()->DataLink()->SetDataSource(AValue);
  DoDataSourceChanged();
}

void TcxDBDataController::SetKeyFieldNames(const std::string& AValue) {
  if (FKeyFieldNames == AValue) return;
  FKeyFieldNames = AValue;
  setFieldNamesObject(FKeyField, AValue);
}

// AField is a reference to the owner's member, so creating or dropping the field here updates that
// member. One internal field is added at the first non-empty name and reused for later names; an
// empty name drops it.
void TcxDBDataController::setFieldNamesObject(TcxDBDataField*& AField, const std::string& AFieldNames) {
  if (AFieldNames.empty()) {
    if (AField) {
      TcxDBDataField* field = AField;
      // The member is cleared before the field is freed, so code run by Free or Refresh finds no
      // key field rather than a dangling pointer.
      AField = nullptr;
      field->Free();
      Refresh();
    }
    return;
  }
  if (!AField) AField = dbField(AddInternalField());
  SetFieldNameOfField(AField, AFieldNames, false);
}

TDataSet* TcxDBDataController::GetDataSet() const {
  TDataSource* source = DataSource();
  return source ? source->DataSet() : nullptr;
}

Integer TcxDBDataController::GetDataSetRecordCount() const {
  TDataSet* ds = GetDataSet();
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

// Without an open data set the answer is -1, which keeps "no position" apart from a record number.
Integer TcxDBDataController::GetDataSetRecNo() const {
  TDataSet* ds = GetDataSet();
  return ds && ds->Active() ? ds->RecNo() : -1;
}

void TcxDBDataController::SetDataSetRecNo(Integer AValue) {
  if (TDataSet* ds = GetDataSet()) ds->SetRecNo(AValue);
}

bool TcxDBDataController::IsDataSetSequenced() const {
  TDataSet* ds = GetDataSet();
  return ds && ds->IsSequenced();
}

TField* TcxDBDataController::GetItemField(Integer AItemIndex) { return dbField(ItemField(AItemIndex))->Field(); }

std::string TcxDBDataController::GetItemFieldName(Integer AItemIndex) {
  return dbField(ItemField(AItemIndex))->FieldName();
}

void TcxDBDataController::ChangeFieldName(Integer AItemIndex, const std::string& AFieldName) {
  TcxDBDataField* field = dbField(ItemField(AItemIndex));
  if (field->FieldName() == AFieldName) return;
  SetFieldNameOfField(field, AFieldName, false);
}

// A key named "ID" yields the key field itself; "OrderID;LineNo" yields its two sub-fields in the
// order of the names. That order matters, as FindRecordIndexByKey compares field i with element i
// of the key value. With no key field the list comes back empty.
void TcxDBDataController::GetKeyFields(std::vector<TcxCustomDataField*>& AList) {
  AList.clear();
  if (!FKeyField) return;
  if (FKeyField->FieldCount() == 0) {
    AList.push_back(FKeyField);
    return;
  }
  for (Integer i = 0; i < FKeyField->FieldCount(); ++i) AList.push_back(FKeyField->Fields(i));
}

Variant TcxDBDataController::GetRecordKeyValue(Integer ARecordIndex) {
  std::vector<TcxCustomDataField*> keys;
  GetKeyFields(keys);
  Variant value;
  GetKeyValue(ARecordIndex, keys, value);
  return value;
}

// Reads the key from the record the data set stands on, not from the records held by the
// controller. One unbound key part makes the whole key Null, since a partial key could match the
// wrong record.
Variant TcxDBDataController::GetDataSetKeyValue() {
  std::vector<TcxCustomDataField*> keys;
  GetKeyFields(keys);
  std::vector<TField*> fields;
  for (TcxCustomDataField* key : keys) {
    TField* field = dbField(key)->Field();
    if (!field) return Null();
    fields.push_back(field);
  }
  Variant value;
  cxGetFieldValues(GetDataSet(), fields, value);
  return value;
}

// Returns the first record found whose key equals the value, or -1. With the provider on record 7
// it tries 7, 8 and 6 before scanning from 0; with the provider on -1 the range check leaves only
// record 0 of the three to try first.
Integer TcxDBDataController::FindRecordIndexByKey(const Variant& AKeyFieldValues) {
  std::vector<TcxCustomDataField*> keys;
  GetKeyFields(keys);
  if (keys.empty()) return -1;
  // A composite key is compared element by element, so a plain value cannot be matched and must
  // not be indexed.
  if (keys.size() > 1 && !VarIsArray(AKeyFieldValues)) return -1;
  auto matches = [&](Integer ARecordIndex) {
    Variant value;
    if (keys.size() == 1) {
      GetFieldValue(ARecordIndex, keys[0], value);
      return cxVariantsCompareEqual(value, AKeyFieldValues);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
      GetFieldValue(ARecordIndex, keys[i], value);
      if (!cxVariantsCompareEqual(value, AKeyFieldValues[static_cast<Integer>(i)])) return false;
    }
    return true;
  };
  Integer count = GetRecordCount();
  // A key names one record; the data set usually stands on or next to the one it stood on.
  Integer current = DBProvider()->CurrentRecordIndex();
  for (Integer r : {current, current + 1, current - 1})
    if (r >= 0 && r < count && matches(r)) return r;
  for (Integer r = 0; r < count; ++r)
    if (matches(r)) return r;
  return -1;
}

// Looks among the controller's records first. In grid mode a miss there is handed to the data
// set's own Locate, as the wanted record may lie outside the rows at hand. Otherwise a miss sets
// the focused row to -1, so a failed search also takes the focus away.
bool TcxDBDataController::LocateByKey(const Variant& AKeyFieldValues) {
  Integer record = FindRecordIndexByKey(AKeyFieldValues);
  if (record == -1 && IsGridMode()) {
    bool found;
    {
      // The inner block ends the locating scope before the selection is synchronised, so that step
      // does not run as part of the locate.
      auto locate = locating(Provider());
      found = GetDataSet()->Locate(FKeyFieldNames, AKeyFieldValues, TLocateOptions());
    }
    if (found) SyncSelectionFocusedRow();
    return found;
  }
  ChangeFocusedRowIndex(record == -1 ? -1 : GetRowIndexByRecordIndex(record, true));
  return record != -1;
}

bool TcxDBDataController::IsLocating() const { return DBProvider()->LocateCount() > 0; }

void TcxDBDataController::UnlinkFields() {
  ScopedRestore<bool> flag(FUnlinkingFields);
  // While this is set LinkField resolves each name to no field, so a relink set off by the
  // clearing cannot bind a field again. The former value comes back on exit, also after an
  // exception.
  FUnlinkingFields = true;
  for (Integer i = 0; i < Fields()->Count(); ++i) dbField(Fields()->Items(i))->SetField(nullptr);
}

// Moves the data set to a record the controller wants to focus and tells whether that is possible.
// A record being inserted and the new item row need no move and succeed at once. Outside sync
// mode, or during a relation change, the base class decides; in sync mode a negative index is
// refused.
bool TcxDBDataController::FocusRecordInSource(Integer ARecordIndex) {
  TcxDBDataProvider* provider = DBProvider();
  if ((provider->IsInserting() && ARecordIndex == provider->EditingRecordIndex()) ||
      (ARecordIndex < 0 && NewItemRowEnabled() && IsNewItemRecord(ARecordIndex)))
    return true;
  bool answer;
  {
    auto locate = locating(provider);
    TDataSet* ds = GetDataSet();
    // A clone whose master the shared query does not serve re-opens it first.
    if (GetDetailMode() == 2 && DataModeController()->DetailInSync() && !FInRelationChange) DoDetailFirst();
    if (FInRelationChange || !provider->IsSyncMode()) answer = inherited::FocusRecordInSource(ARecordIndex);
    else if (ARecordIndex < 0) answer = false;
    else if (provider->IsKeyNavigation()) {
      Variant key = GetRecordKeyValue(ARecordIndex);
      // The keys are compared first, so a data set already standing on the record is not moved by
      // a needless Locate.
      answer = cxVariantsCompareEqual(key, GetDataSetKeyValue()) || ds->Locate(FKeyFieldNames, key, TLocateOptions());
    } else {
      // Without key navigation the distance between record indexes is the distance to move: from
      // record 4 to record 9 is MoveBy(5), from 9 to 4 is MoveBy(-5). This depends on
      // CurrentRecordIndex matching the data set's position.
      ds->MoveBy(ARecordIndex - provider->CurrentRecordIndex());
      answer = true;
    }
  }
  // The shared detail data set now serves this clone: the other clones of its level give up
  // their focused record, so that a click on one of theirs moves the data set back.
  if (answer && ARecordIndex >= 0 && GetDetailMode() == 2 && !FInRelationChange && provider->IsSyncMode())
    provider->SetActiveDetailClone();
  // Called after the locating scope has closed, whatever the answer was.
  DataLoaded();
  return answer;
}

// CheckBrowseMode ends a pending edit or insert and may move the data set. The flag keeps
// SyncFocusedWithDataSet on a pattern controller from following that move up to the master
// records.
void TcxDBDataController::EnsureBrowseMode() {
  TDataSet* ds = GetDataSet();
  if (!ds) return;
  ScopedRestore<bool> flag(FInEnsureBrowseMode);
  FInEnsureBrowseMode = true;
  ds->CheckBrowseMode();
}

void TcxDBDataController::DoRecordDeleted(Integer ARecordIndex) {
  inherited::DoRecordDeleted(ARecordIndex);
  DBProvider()->RecordDeleted(ARecordIndex);
}

// In grid mode the active record is a position in the data link's buffer, not an index into
// records held by the controller.
Integer TcxDBDataController::GetActiveRecordIndex() {
  if (IsGridMode()) return DBProvider()->DataLink()->ActiveRecord();
  return inherited::GetActiveRecordIndex();
}

TClass TcxDBDataController::GetDataProviderClass() { return TcxDBDataProvider::StaticClass(); }
TClass TcxDBDataController::GetFieldClass() { return TcxDBDataField::StaticClass(); }
TClass TcxDBDataController::GetSummaryItemClass() { return TcxDBDataSummaryItem::StaticClass(); }

bool TcxDBDataController::IsProviderField(TcxCustomDataField* AField) {
  return inherited::IsProviderField(AField) || dbField(AField)->Field() != nullptr;
}

namespace {
// Whether every key name found its data-set field: a key that names a missing field cannot
// locate records, so it does not count as one.
bool keyFieldBound(TcxDBDataField* AField) {
  if (AField->FieldCount() == 0) return AField->Field() != nullptr;
  for (Integer i = 0; i < AField->FieldCount(); ++i)
    if (!AField->Fields(i)->Field()) return false;
  return true;
}
}  // namespace

// In grid mode this is false even when the key is bound. A composite key counts only if each part
// is bound: "A;B" with no field B in the data set gives false.
bool TcxDBDataController::HasKeyFields() { return FKeyField && keyFieldBound(FKeyField) && !IsGridMode(); }

void TcxDBDataController::LoadData() {
  TcxDBDataProvider* provider = DBProvider();
  // Reading the records would end the record being edited (moving the cursor posts it, and
  // locking the data set's notifications cancels it). The edit is the user's: the records
  // are read when it ends, as every post or cancel re-reads them anyway.
  if (provider->IsActive() && provider->IsEditing()) {
    provider->markNeedsReload();
    provider->FLoadDeferred = true;
    return;
  }
  // Scope objects end in reverse order: the bookmark is found again first, then the full-update
  // lock is released, and the reload marks are cleared last. They are cleared even when reading
  // the records throws.
  ScopeExit reloaded([provider] {
    provider->ClearNeedsReload();
    provider->FLoadDeferred = false;
  });
  // The expanded details and the selected rows stay with their records' keys.
  FullUpdateLock fullUpdate(this);
  // The bookmark names a record: after the records are read again it goes with that
  // record's key, or away with the record.
  bool keepBookmark = HasKeyFields() && FBookmarkRecordIndex >= 0 && FBookmarkRecordIndex < GetRecordCount();
  // The key must be taken before the inherited load, which replaces the records it is read from.
  Variant bookmarkKey = keepBookmark ? GetRecordKeyValue(FBookmarkRecordIndex) : Variant();
  ScopeExit findBookmark([this, keepBookmark, &bookmarkKey] {
    if (!keepBookmark) return;
    Integer record = FindRecordIndexByKey(bookmarkKey);
    // If the bookmark stood on record 5 with key 42 and key 42 is now record 3, the index becomes
    // 3. If the key is gone the bookmark is cleared. An unchanged index is not reported as a
    // change.
    if (record == FBookmarkRecordIndex) return;
    if (record == -1) DoClearBookmark();
    else FBookmarkRecordIndex = record;
    Change(dccBookmark);
  });
  inherited::LoadData();
}

void TcxDBDataController::DoDataLoaded() { DBProvider()->ReplayDeferred(); }

void TcxDBDataController::UpdateField(TcxCustomDataField* AField) {
  inherited::UpdateField(AField);
  LinkField(dbField(AField), false);
}

void TcxDBDataController::RebuildStructure() {
  // Outside grid mode the records are held by the controller, so the link needs to buffer only the
  // current one. It is set before the base class rebuilds the structure.
  if (!IsGridMode()) DBProvider()->DataLink()->SetBufferCount(1);
  inherited::RebuildStructure();
}

// The inner block releases the update lock before the focus follows the data set, so the sync
// works on the finished row list.
void TcxDBDataController::RefreshRowList() {
  {
    UpdateLock<TcxCustomDataController> lock(this);
    inherited::RefreshRowList();
  }
  if (DBProvider()->IsSyncMode()) SyncFocusedWithDataSet();
}

// The counterpart of FocusRecordInSource: here the data set has moved and the controller follows.
// An ordinary controller or clone focuses its own record; a pattern first has to find the clone
// that holds the record.
void TcxDBDataController::SyncFocusedWithDataSet() {
  TcxDBDataProvider* provider = DBProvider();
  if (IsPattern()) {
    // A pattern holds no records: a move of the detail data set is followed up to the
    // master records, and the detail clone so reached focuses the detail record.
    if (provider->FInActiveChange || FInEnsureBrowseMode || FInMasterSync) return;
    TDataSet* ds = GetDataSet();
    if (!ds || !ds->Active()) return;
    // Only a move is followed: a refresh of the rows that finds the data set where the
    // masters last saw it moved nothing, and following it would open the details of
    // whichever master the data set rests on.
    const TBookmarkStr seen = provider->FPatternSeenBookmark;
    const TBookmarkStr current = ds->Bookmark();
    if (!seen.empty() && !current.empty() && ds->CompareBookmarks(seen, current) == 0) return;
    // A clone that read or positioned its records put the data set where it is: the masters
    // need not follow (they would focus and expand the clone's master record).
    if (IsRefreshingForClone()) return;
    for (TcxDBDataProvider* other : provider->providersOnDataSet(true))
      if (other->FLockCount > 0 || other->FReplaying || other->FLocateCount > 0) return;
    // Stored only after the checks above have passed. A position skipped on account of a busy
    // clone therefore stays unseen, and a later call can still follow it.
    provider->FPatternSeenBookmark = current;
    TcxDBDataController* clone = SyncMasterChain();
    if (clone && clone != this) clone->focusDataSetRecord();
    return;
  }
  focusDataSetRecord();
}

// Focuses the record the data set stands on. Nothing happens during an insert, when the record is
// not among those held, or when it is already focused; the last check also stops the two
// directions of the sync from chasing each other.
void TcxDBDataController::focusDataSetRecord() {
  TcxDBDataProvider* provider = DBProvider();
  if (provider->IsInserting()) return;
  // With key navigation the provider's index is worked out anew from the data set's key, and
  // becomes -1 when no held record has that key.
  if (provider->IsKeyNavigation()) provider->SetCurrentRecordIndex(FindRecordIndexByDataSetKey());
  Integer record = provider->CurrentRecordIndex();
  if (record < 0 || record >= GetRecordCount() || record == GetFocusedRecordIndex()) return;
  DataControllerInfo()->FocusRecordOfSource(record);
}

Integer TcxDBDataController::FindRecordIndexByDataSetKey() { return FindRecordIndexByKey(GetDataSetKeyValue()); }

void TcxDBDataController::RefreshExternalData() {
  if (TDataSet* ds = GetDataSet()) ds->Refresh();
}

void TcxDBDataController::Loaded() {
  // The fields are built and bound before the base class finishes loading, so its work meets the
  // final structure.
  if (DBProvider()->HasDataFields()) UpdateStructure();
  inherited::Loaded();
}

void TcxDBDataController::SetItemValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValue) {
  if (GetItemField(AItemIndex)) return;  // a bound item keeps the type its field gives
  inherited::SetItemValueTypeClass(AItemIndex, AValue);
}

namespace {
// Whether AFieldNames names several fields of ADataSet: a list separated by ';', unless the data
// set has a field of that very name (a table's column name may hold a ';').
bool namesSeveralFields(TDataSet* ADataSet, const std::string& AFieldNames) {
  if (!cxIsMultipleFieldNames(AFieldNames)) return false;
  return !ADataSet || (!ADataSet->FindField(AFieldNames) && !ADataSet->AggFields()->FindField(AFieldNames));
}
}  // namespace

// Gives a field its new name and settles how it gets its values: from sub-fields for a list of
// names, from another field of the same name, or from a data-set field of its own. With
// AIsLookupKeyOnly the field keeps its own name, and AFieldNames, even a single one, only supplies
// the sub-fields for its lookup key.
void TcxDBDataController::SetFieldNameOfField(TcxDBDataField* AField, const std::string& AFieldNames,
                                              bool AIsLookupKeyOnly) {
  // Sub-fields of the former name go first; otherwise the new ones would be added behind them and
  // change the order and size of a composite key.
  AField->ClearFields();
  if (!AIsLookupKeyOnly) AField->SetFieldName(AFieldNames);
  if (AIsLookupKeyOnly || namesSeveralFields(GetDataSet(), AFieldNames)) {
    {
      // Groups the added fields into one update. For "OrderID;LineNo" two internal fields are
      // made, each holding one name and linked separately.
      UpdateLock<TcxCustomDataController> lock(this);
      for (const std::string& name : splitFieldNames(AFieldNames)) {
        auto* sub = dbField(AddInternalField());
        // The sub-field joins its parent before it is linked, so LinkField already sees the
        // parent.
        AField->AddField(sub);
        sub->SetFieldName(name);
        LinkField(sub, false);
      }
    }
    // Skipped for lookup keys, which LinkField adds while it is itself linking the parent; the
    // structure is not rebuilt from inside that step.
    if (!AIsLookupKeyOnly) UpdateStructure();
    return;
  }
  resolveReferenceField(AField);
  // A field that takes its values from another needs no storage change, only a data notification.
  // A field of its own needs the structure rebuilt.
  if (AField->ReferenceField()) DataChanged(dcAll, -1, -1);
  else UpdateStructure();
}

// Lets a field share the values of the first other field with the same name. Internal fields and
// fields that are references themselves are passed over, so references stay one level deep: with
// three items on "Name" where the second already refers to the first, the third refers to the
// first as well.
void TcxDBDataController::resolveReferenceField(TcxDBDataField* AField) {
  // Kept from before the reference changes, since the value type may follow the referenced field;
  // a difference is reported for fields that are not internal.
  TcxValueTypeClass before = AField->ValueTypeClass();
  AField->SetReferenceField(nullptr);
  for (Integer i = 0; i < Fields()->Count(); ++i) {
    auto* other = dbField(Fields()->Items(i));
    if (other == AField || other->IsInternal() || other->ReferenceField()) continue;
    if (cxSameFieldName(other->FieldName(), AField->FieldName())) {
      AField->SetField(nullptr);
      AField->SetReferenceField(other);
      break;
    }
  }
  if (AField->ValueTypeClass() != before && !AField->IsInternal()) DoValueTypeClassChanged(AField->Index());
}

// Binds a field to the data-set field of its name, looking among the ordinary fields and then the
// aggregate ones. During unlinking, and for an empty name or a list of names, the binding becomes
// null; with a list the sub-fields carry the bindings. Reference fields are left alone, as is
// everything when there is no data set. ASubFieldsOnly limits the work to the parts of a lookup
// field.
void TcxDBDataController::LinkField(TcxDBDataField* AField, bool ASubFieldsOnly) {
  TDataSet* ds = GetDataSet();
  if (AField->ReferenceField() || !ds) return;
  if (ASubFieldsOnly && !(AField->ParentField() && AField->ParentField()->IsLookup())) return;
  TField* field = nullptr;
  if (!FUnlinkingFields && !AField->FieldName().empty() && !namesSeveralFields(ds, AField->FieldName())) {
    field = ds->FindField(AField->FieldName());
    if (!field) field = ds->AggFields()->FindField(AField->FieldName());
  }
  // Must be taken before SetField overwrites the old binding.
  bool changed = field != AField->FField;
  AField->SetField(field);
  if (!field) return;
  AField->UpdateValueType();
  // Key sub-fields are added only on a new binding without sub-fields, so linking the same lookup
  // field again does not build them twice. The call comes back to LinkField for each key name.
  if (changed && field->Lookup() && !field->KeyFields().empty() && AField->FieldCount() == 0)
    SetFieldNameOfField(AField, field->KeyFields(), true);
}

// Copies the data set's edited record into the controller's storage. The record index and the
// insert state are noted before the read, and the change is announced only when the provider is
// not itself inside its edit call.
void TcxDBDataController::ReadEditingRecord() {
  TcxDBDataProvider* provider = DBProvider();
  Integer record = provider->EditingRecordIndex();
  if (record == cxNoRecordIndex) return;
  provider->FSmartRecordIndex = record;
  provider->FSmartWasInserting = provider->IsInserting();
  std::unique_ptr<TcxValueDefReader, TObjectDeleter> reader(New<TcxValueDefDBReader>());
  DataStorage()->ReadRecord(record, reader.get(), true);
  DoReadRecord(record);
  if (!provider->FInEditRecord) Change(dccUpdateRecord);
}

TClass TcxDBDataController::GetFilterCriteriaClass() { return TcxDBDataFilterCriteria::StaticClass(); }

// Gives the name a filter uses for an item, or an empty string if the item has no bound field. A
// lookup item is filtered by its key fields, not by the looked-up text, so it yields the names of
// its parts.
void TcxDBDataController::GetFilterFieldName(TObject* AItem, std::string& S) {
  S.clear();
  TcxCustomDataField* found = Fields()->FieldByItem(AItem);
  TcxDBDataField* field = found ? dbField(found) : nullptr;
  if (!field || !field->Field()) return;
  bool ignoreOrigin = DBFilter()->IgnoreOrigin();
  if (!field->IsLookup()) {
    cxGetFieldFilterName(field->Field(), ignoreOrigin, S);
    return;
  }
  for (Integer i = 0; i < field->FieldCount(); ++i) {
    std::string name;
    cxGetFieldFilterName(field->Fields(i)->Field(), ignoreOrigin, name);
    // The separator goes in front of each part but the first: parts "A" and "B" build "A" and then
    // "A;B".
    S += (i ? ";" : "") + name;
  }
}

// Supplies the value that goes with the name from GetFilterFieldName. A lookup item gives its key:
// Null without parts, the plain value for one part, and for two an array with bounds 0 to 1 in the
// same order as the names.
void TcxDBDataController::GetItemValueForFilter(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V) {
  TcxDBDataField* field = dbField(AField);
  if (!field->IsLookup()) {
    inherited::GetItemValueForFilter(ARecordIndex, AField, V);
    return;
  }
  Integer count = field->FieldCount();
  if (count == 0) {
    V = Null();
  } else if (count == 1) {
    GetFieldValue(ARecordIndex, field->Fields(0), V);
  } else {
    V = VarArrayCreate({0, count - 1}, varVariant);
    for (Integer i = 0; i < count; ++i) {
      Variant value;
      GetFieldValue(ARecordIndex, field->Fields(i), value);
      V[i] = value;
    }
  }
}

// =======================================================================================
// The controller in grid mode

void TcxDBDataController::ReportSelectionChanged() {
  DataControllerInfo()->SelectionChanged();
  DataControllerInfo()->CheckChanges();
}

void TcxDBDataController::UpdateGridModeBufferCount() {
  if (IsGridMode()) DBProvider()->UpdateGridModeBuffer();
}

namespace {
[[noreturn]] void notInGridMode() { throw EcxInvalidDataControllerOperation("DataController not in GridMode"); }
[[noreturn]] void rowOutOfRange() {
  throw EcxInvalidDataControllerOperation(cxGetResourceString(&scxDataRowIndexOutOfRange));
}
}  // namespace

// Throws outside grid mode. Without multiple selection the focused row is the selection, and
// AIndex is not used.
TBookmarkStr TcxDBDataController::GetSelectedBookmark(Integer AIndex) {
  if (!IsGridMode()) notInGridMode();
  if (!MultiSelect()) return DBSelection()->GetRowBookmark(GetFocusedRowIndex());
  return DBSelection()->Bookmarks()->Strings(AIndex);
}

TBookmarkStr TcxDBDataController::GetSelectionAnchorBookmark() {
  if (!IsGridMode()) notInGridMode();
  return DBSelection()->AnchorBookmark();
}

TClass TcxDBDataController::GetDataSelectionClass() { return TcxDBDataSelection::StaticClass(); }

// In grid mode ARecordIndex plays no part: the bookmark is lost when the data set is gone or no
// longer recognises it.
bool TcxDBDataController::IsBookmarkLost(Integer ARecordIndex) {
  if (!IsGridMode()) return inherited::IsBookmarkLost(ARecordIndex);
  return !GetDataSet() || !DBProvider()->IsRecordBookmarkValid(FGridModeBookmark);
}

void TcxDBDataController::DoClearBookmark() {
  FGridModeBookmark.clear();
  inherited::DoClearBookmark();
}

void TcxDBDataController::DoGotoBookmark() {
  if (!IsGridMode()) {
    inherited::DoGotoBookmark();
    return;
  }
  if (TDataSet* ds = GetDataSet()) {
    ds->SetBookmark(FGridModeBookmark);
    ReportSelectionChanged();
  }
}

bool TcxDBDataController::DoSaveBookmark() {
  if (!IsGridMode()) return inherited::DoSaveBookmark();
  if (TDataSet* ds = GetDataSet()) {
    TBookmarkStr bookmark = ds->Bookmark();
    if (bookmark != FGridModeBookmark) FGridModeBookmark = bookmark;
  }
  return false;
}

bool TcxDBDataController::IsBookmarkAvailable() {
  if (!IsGridMode()) return inherited::IsBookmarkAvailable();
  return !FGridModeBookmark.empty();
}

// Bookmarks are compared through the provider instead of as strings, as two differing strings may
// name the same record.
bool TcxDBDataController::IsBookmarkRow(Integer ARowIndex) {
  if (!IsGridMode()) return inherited::IsBookmarkRow(ARowIndex);
  return GetDataSet() && IsBookmarkAvailable() &&
         DBProvider()->CompareBookmarks(DBSelection()->GetRowBookmark(ARowIndex), FGridModeBookmark) == 0;
}

// Turns a selected bookmark into a row index. In grid mode a selected record need not be among the
// present rows, and then the answer is -1 although the record stays selected.
Integer TcxDBDataController::GetSelectedRowIndex(Integer AIndex) {
  if (!IsGridMode() || !MultiSelect()) return inherited::GetSelectedRowIndex(AIndex);
  TcxDBDataSelection* selection = DBSelection();
  TBookmarkStr bookmark = selection->Bookmarks()->Strings(AIndex);
  Integer rows = GetRowCount();
  if (rows == 0) return -1;
  TcxDBDataProvider* p = DBProvider();
  // Relies on bookmarks being ordered like the rows: one that sorts before row 0 or after the last
  // row cannot be present, which spares the scan below.
  if (p->CompareBookmarks(bookmark, selection->GetRowBookmark(0)) < 0 ||
      p->CompareBookmarks(bookmark, selection->GetRowBookmark(rows - 1)) > 0)
    return -1;
  for (Integer row = 0; row < rows; ++row)
    if (p->CompareBookmarks(bookmark, selection->GetRowBookmark(row)) == 0) return row;
  return -1;
}

// In grid mode the anchor is kept as a bookmark and no row is given for it, so -1 does not mean
// that there is no anchor; IsSelectionAnchorAssigned tells that.
Integer TcxDBDataController::GetSelectionAnchorRowIndex() {
  return IsGridMode() ? -1 : inherited::GetSelectionAnchorRowIndex();
}

bool TcxDBDataController::IsSelectionAnchorAssigned() {
  if (!IsGridMode()) return inherited::IsSelectionAnchorAssigned();
  return !DBSelection()->AnchorBookmark().empty();
}

void TcxDBDataController::SelectAll() {
  if (!IsGridMode()) inherited::SelectAll();
  else if (!IsSingleSelection()) {
    DBSelection()->SelectAll();
    DataControllerInfo()->CheckChanges();
  }
}

void TcxDBDataController::SelectFromAnchor(Integer ARowIndex, bool AKeepSelection) {
  if (!IsGridMode()) {
    inherited::SelectFromAnchor(ARowIndex, AKeepSelection);
    return;
  }
  // The range is checked before the selection mode, so a bad index throws even where the call
  // would otherwise do nothing, as with single selection or no anchor.
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) rowOutOfRange();
  if (IsSingleSelection() || DBSelection()->AnchorBookmark().empty()) return;
  DBSelection()->SelectRange(DBSelection()->GetRowBookmark(ARowIndex), AKeepSelection);
  DataControllerInfo()->CheckChanges();
}

void TcxDBDataController::SetSelectionAnchor(Integer ARowIndex) {
  if (!IsGridMode()) {
    inherited::SetSelectionAnchor(ARowIndex);
    return;
  }
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) rowOutOfRange();
  // The anchor keeps the record's bookmark, not the row index, because the same row shows another
  // record once the data set scrolls.
  DBSelection()->SetAnchorBookmark(DBSelection()->GetRowBookmark(ARowIndex));
}

// In grid mode the rows are visited by moving the data set itself, so its position changes with
// the walk. Each record is handed over as the focused row, which means AProc may get the same row
// index for different records.
void TcxDBDataController::ForEachRow(bool ASelectedOnly, const TcxEachRowProc& AProc, void* AUserData) {
  TDataSet* ds = GetDataSet();
  if (!IsGridMode() || !ds) {
    inherited::ForEachRow(ASelectedOnly, AProc, AUserData);
    return;
  }
  auto focused = [&] {
    Integer row = GetFocusedRowIndex();
    if (row >= 0) AProc(AUserData, row, GetRowInfo(row));
  };
  if (ASelectedOnly && !MultiSelect()) {
    focused();
  } else if (ASelectedOnly) {
    // A copy: the procedure may change the selection.
    std::vector<std::string> bookmarks;
    for (Integer i = 0; i < DBSelection()->Bookmarks()->Count(); ++i)
      bookmarks.push_back(DBSelection()->Bookmarks()->Strings(i));
    for (const std::string& bookmark : bookmarks) {
      // A selected record may have been deleted since, so a bookmark the data set no longer
      // accepts is passed over.
      if (!ds->BookmarkValid(bookmark)) continue;
      ds->SetBookmark(bookmark);
      focused();
    }
  } else {
    ds->First();
    while (!ds->Eof()) {
      focused();
      ds->Next();
    }
  }
}

// Searches the data set record by record for display text that equals or starts with AText. A new
// search tests the current record first and may go round once; with ANext it starts at the
// neighbouring record and stops at the end. It refuses to run while the data set is being edited,
// is closed or is empty, since stepping would end the edit or find no record.
bool TcxDBDataController::LocateInDataSet(const std::string& AText, bool AForward, bool ANext) {
  TDataSet* ds = GetDataSet();
  TcxDBDataProvider* p = DBProvider();
  Integer item = Search()->ItemIndex();
  if (!ds || item < 0 || isEditMode(ds) || !ds->Active() || (ds->Bof() && ds->Eof())) return false;
  TcxCustomDataField* field = ItemField(item);
  // The searched item's text for the data set's current record.
  auto matches = [&] {
    ScopedRestore<bool> flag(p->FInSearchCompare);
    p->FInSearchCompare = true;
    std::string text;
    GetFieldDisplayText(cxNoRecordIndex, field, text);
    return cxTextEqualsOrStartsWith(text, AText, true);
  };
  if (!ANext && matches()) {
    RefreshRowList();
    return true;
  }
  bool found = false;
  {
    // Notifications stay locked while the search steps, so the controller does not follow each
    // record it tries. The scope exit unlocks them also when a step throws.
    p->LockNotify();
    ScopeExit unlock([p] { p->UnlockNotify(); });
    p->SavePosition();
    TBookmarkStr start = p->FSavedBookmark;
    TBookmarkStr wrapMark;
    // Moves one record on and returns false when the search is over. With five records and a new
    // forward search from the third, it visits 4 and 5, wraps to 1, then 2, and the loop stops on
    // reaching 3 again. With ANext it visits 4 and 5 and ends.
    auto step = [&] {
      if (AForward) ds->Next();
      else ds->Prior();
      bool atEnd = AForward ? ds->Eof() : ds->Bof();
      if (!atEnd) return true;
      if (ANext || !wrapMark.empty()) return false;
      // A new search goes round once, back to where it started.
      if (AForward) ds->First();
      else ds->Last();
      wrapMark = start;
      return true;
    };
    bool going = ANext ? step() : true;
    while (going) {
      if (!wrapMark.empty() && ds->CompareBookmarks(ds->Bookmark(), wrapMark) == 0) break;
      if (matches()) {
        found = true;
        break;
      }
      going = step();
    }
    // A failed search leaves the data set where it was; a successful one leaves it on the match.
    if (!found) p->RestorePosition();
  }
  // The moves were made with notifications locked, so the row list, selection and layout are
  // brought up to date here, after the lock has been released.
  if (found) {
    RefreshRowList();
    ReportSelectionChanged();
    DataControllerInfo()->LayoutChanged();
  }
  return found;
}
