// cxDBDataProvider: the data-set controller's data-mode settings, data link, fields, record
// reader and provider.
#include "cx/data/cxDBDataProvider.h"

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <vector>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataControllerInfo.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataNotifications.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDataStorage.h"
#include "cx/data/cxDBDataController.h"
#include "cx/data/cxDBDataInternal.h"
#include "cx/data/cxDBDataSelectionFiltering.h"
#include "cx/data/cxDBDataUtils.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxVariants.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/UnitPtr.h"

// =======================================================================================
// The provider side

RTL_IMPLEMENT_CLASS(TcxDBDataLink)
RTL_IMPLEMENT_CLASS(TcxDBDataField)
RTL_IMPLEMENT_CLASS(TcxValueDefDBReader)
RTL_IMPLEMENT_CLASS(TcxDBDataProvider)

namespace {

// Every data-set provider, so that the providers on one data set can tell what the others
// are doing with it. Made with the first provider, freed with the last.
UnitPtr<std::vector<TcxDBDataProvider*>> gProviders;

}  // namespace

using namespace db_data_internal;

// ---------------------------------------------------------------------------------------
// TcxDBDataModeController

RTL_BEGIN_CLASS(TcxDBDataModeController)
  using T = TcxDBDataModeController;
  b.Property("DetailInSQLMode", &T::DetailInSQLMode, &T::SetDetailInSQLMode).Default(false);
  b.Property("GridMode", &T::GridMode, &T::SetGridMode).Default(false);
  b.Property("GridModeBufferCount", &T::GridModeBufferCount, &T::SetGridModeBufferCount).Default(0);
  b.Property("SmartRefresh", &T::SmartRefresh, &T::SetSmartRefresh).Default(false);
  b.Property("SyncMode", &T::SyncMode, &T::SetSyncMode).Default(true);
RTL_END_CLASS

void TcxDBDataModeController::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TcxDBDataModeController*>(ASource);
  if (!source) {
    inherited::Assign(ASource);
    return;
  }
  FSyncInsert = source->FSyncInsert;
  FDetailInSQLMode = source->FDetailInSQLMode;
  FDetailInSync = source->FDetailInSync;
  OnDetailFirst = source->OnDetailFirst;
  OnDetailIsCurrentQuery = source->OnDetailIsCurrentQuery;
  SetGridModeBufferCount(source->FGridModeBufferCount);
  SetSmartRefresh(source->FSmartRefresh);
  SetSyncMode(source->FSyncMode);
  SetGridMode(source->FGridMode);
}

void TcxDBDataModeController::SetGridMode(bool AValue) {
  if (FGridMode == AValue) return;
  bool ready = FDataController && FDataController->DBProvider();
  bool before = ready && FDataController->IsGridMode();
  FGridMode = AValue;
  if (ready && FDataController->IsGridMode() != before) FDataController->RebuildStructure();
}

void TcxDBDataModeController::SetGridModeBufferCount(Integer AValue) {
  if (AValue < 0) AValue = 0;
  if (FGridModeBufferCount == AValue) return;
  FGridModeBufferCount = AValue;
  if (FDataController) FDataController->UpdateGridModeBufferCount();
}

void TcxDBDataModeController::SetSmartRefresh(bool AValue) {
  if (FSmartRefresh == AValue) return;
  FSmartRefresh = AValue;
  if (FDataController && FDataController->DBProvider() && !FDataController->IsGridMode())
    FDataController->DBProvider()->DataScrolled(0);
}

void TcxDBDataModeController::SetSyncMode(bool AValue) {
  if (FSyncMode == AValue) return;
  FSyncMode = AValue;
  if (FDataController && FDataController->DBProvider() && FDataController->DBProvider()->CanLoadData())
    FDataController->DBProvider()->DataScrolled(0);
}

// ---------------------------------------------------------------------------------------
// TcxDBDataLink

TcxDBDataLink::TcxDBDataLink(TcxDBDataProvider* AProvider) : FProvider(AProvider) { SetVisualControl(true); }

void TcxDBDataLink::BeginControllerInsert() {
  ScopedRestore<bool> inserting(FProvider->FInInserting);
  FProvider->FInInserting = true;
  FProvider->InsertOrAppend(FProvider->IsEOF());
}

void TcxDBDataLink::ActiveChanged() {
  if (FProvider->FDetaching || FProvider->FInDetailReopen) return;
  ScopedRestore<bool> flag(FProvider->FInActiveChange);
  FProvider->FInActiveChange = true;
  FProvider->ActiveChanged(Active());
}

void TcxDBDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  inherited::DataEvent(Event, Info);
  // The data set closed while its controls were disabled: the next change re-reads the
  // structure instead of the records.
  if (Event == deDisabledStateChange && Info == 0 && DataSet() && !DataSet()->Active()) FPendingLayout = true;
}

void TcxDBDataLink::DataSetChanged() {
  if (FProvider->FDetaching || FProvider->FInDetailReopen) return;
  if (FPendingLayout) {
    LayoutChanged();
    return;
  }
  FProvider->dataSetChanged();
}

void TcxDBDataLink::DataSetScrolled(Integer Distance) {
  if (FProvider->FDetaching || FProvider->FInDetailReopen) return;
  // A detail clone follows the shared data set only while it serves that clone's master.
  TcxDBDataController* dc = FProvider->DBDataController();
  if (dc->GetDetailMode() == 2 && !FProvider->ActiveDetailCloneMark()) return;
  FProvider->DataScrolled(Distance);
}

void TcxDBDataLink::EditingChanged() {
  if (!FProvider->FDetaching) FProvider->editingChanged();
}

void TcxDBDataLink::FocusControl(TField** Field) {
  if (FProvider->FDetaching || !*Field) return;
  TcxDBDataController* dc = FProvider->DBDataController();
  for (Integer i = 0; i < dc->GetItemCount(); ++i) {
    if (dc->GetItemField(i) != *Field) continue;
    if (dc->FocusItemControl(i)) *Field = nullptr;
    return;
  }
}

void TcxDBDataLink::LayoutChanged() {
  if (FProvider->FDetaching || FProvider->FInDetailReopen) return;
  // The shared detail query was re-opened for another master: this clone keeps its records.
  if (FProvider->DBDataController()->IsDetailDataSetForOtherMaster()) {
    FPendingLayout = false;
    return;
  }
  FProvider->StructureChanged();
  FPendingLayout = false;
}

void TcxDBDataLink::RecordChanged(TField* Field) {
  if (!FProvider->FDetaching) FProvider->RecordChanged(Field);
}

void TcxDBDataLink::UpdateData() {
  if (!FProvider->FDetaching) FProvider->updateData();
}

// ---------------------------------------------------------------------------------------
// TcxDBDataField

void TcxDBDataField::BeforeDestruction() {
  if (FParentField) FParentField->RemoveField(this);
  ClearFields();
  SetField(nullptr);
  inherited::BeforeDestruction();
}

TcxDBDataField::~TcxDBDataField() = default;

void TcxDBDataField::Reassign(TcxCustomDataField* ASource) {
  inherited::Reassign(ASource);
  auto* source = dynamic_cast<TcxDBDataField*>(ASource);
  if (!source) return;
  TField* field = source->FField;
  source->SetField(nullptr);
  SetField(field);
  FFields = std::move(source->FFields);
  source->FFields.clear();
  for (TcxDBDataField* sub : FFields) sub->FParentField = this;
}

void TcxDBDataField::RemoveNotification(TComponent* AComponent) {
  if (AComponent != FField) return;
  FField = nullptr;
  TcxCustomDataController* dc = DataController();
  // The provider reading the records meets fields the data set made again: the load links
  // them anew.
  if (auto* provider = dc ? dynamic_cast<TcxDBDataProvider*>(dc->Provider()) : nullptr) provider->FieldFreed();
}

bool TcxDBDataField::CanModify(TcxDataEditValueSource AEditValueSource) {
  TField* field = Field();
  if (!field || !inherited::CanModify(AEditValueSource)) return false;
  if (!field->Lookup()) return cxFieldCanModify(field, AEditValueSource);
  if (AEditValueSource != TcxDataEditValueSource::Key || FFields.empty()) return false;
  for (TcxDBDataField* sub : FFields)
    if (!sub->Field() || !sub->Field()->CanModify()) return false;
  return true;
}

bool TcxDBDataField::IsUnbound() {
  if (!Field()) return true;
  TcxCustomDataController* dc = DataController();
  return dc && dc->IsGridMode();
}

void TcxDBDataField::UpdateValueType() {
  TField* field = Field();
  TcxCustomDataController* dc = DataController();
  if (!field || !dc || ReferenceField()) return;
  for (;;) {
    bool editorNeedsText = !IsInternal() && Index() < dc->GetItemCount() &&
                           dc->CanInitEditingItem(Index()) == TcxDataEditValueSource::Text;
    bool textStored = cxFieldNeedsDisplayText(field, editorNeedsText);
    TcxValueTypeClass type = cxGetValueTypeClassByField(field);
    if (textStored == TextStored() && type == ValueTypeClass()) break;
    bool typeChanged = type != ValueTypeClass();
    BeginRecreateData();
    SetTextStored(textStored);
    SetValueTypeClass(type);
    EndRecreateData();
    if (typeChanged && !IsInternal()) {
      dc->DoValueTypeClassChanged(Index());
      for (Integer i = 0; i < dc->Fields()->Count(); ++i)
        if (dc->Fields()->Items(i)->ReferenceField() == this && !dc->Fields()->Items(i)->IsInternal())
          dc->DoValueTypeClassChanged(i);
    }
  }
}

TField* TcxDBDataField::Field() const {
  if (auto* reference = dynamic_cast<TcxDBDataField*>(ReferenceField())) return reference->Field();
  return FField;
}

void TcxDBDataField::SetField(TField* AValue) {
  // A field under destruction is never linked.
  if (AValue && AValue->ComponentState().Contains(csDestroying)) AValue = nullptr;
  if (FField == AValue) return;
  TcxDataControllerNotifier* notifier = Notifier();
  if (FField && notifier) FField->RemoveFreeNotification(notifier);
  FField = AValue;
  if (FField && notifier) FField->FreeNotification(notifier);
}

void TcxDBDataField::AddField(TcxDBDataField* ADataField) {
  if (ADataField->FParentField) throw EcxInvalidDataControllerOperation("ADataField.FParentField <> nil");
  FFields.push_back(ADataField);
  ADataField->FParentField = this;
}

void TcxDBDataField::RemoveField(TcxDBDataField* ADataField) {
  auto it = std::find(FFields.begin(), FFields.end(), ADataField);
  if (it != FFields.end()) FFields.erase(it);
  ADataField->FParentField = nullptr;
}

void TcxDBDataField::ClearFields() {
  while (!FFields.empty()) {
    TcxDBDataField* sub = FFields.back();
    FFields.pop_back();
    sub->FParentField = nullptr;
    sub->Free();
  }
}

// ---------------------------------------------------------------------------------------
// TcxValueDefDBReader

namespace {
TField* linkedField(TcxValueDef* AValueDef) {
  // Asked for every value a load reads: an item's own field (the usual link) is told by its
  // exact class, which costs less than the cast that also finds the classes derived from it.
  TObject* link = AValueDef->LinkObject();
  auto* field = link && typeid(*link) == typeid(TcxDBDataField) ? static_cast<TcxDBDataField*>(link)
                                                                 : dynamic_cast<TcxDBDataField*>(link);
  return field ? field->Field() : nullptr;
}
}  // namespace

void TcxValueDefDBReader::GetDisplayText(TcxValueDef* AValueDef, std::string& S) {
  if (TField* field = linkedField(AValueDef)) S = field->DisplayText();
  else inherited::GetDisplayText(AValueDef, S);
}

void TcxValueDefDBReader::GetValue(TcxValueDef* AValueDef, Variant& V) {
  if (TField* field = linkedField(AValueDef)) V = field->IsNull() ? Null() : field->Value();
  else inherited::GetValue(AValueDef, V);
}

const Variant* TcxValueDefDBReader::ValueInPlace(TcxValueDef* AValueDef) {
  TField* field = linkedField(AValueDef);
  return field ? field->ValueInPlace() : nullptr;
}

// ---------------------------------------------------------------------------------------
// TcxDBDataProvider

TcxDBDataProvider::TcxDBDataProvider(TcxCustomDataController* ADataController)
    : TcxCustomDataProvider(ADataController) {
  if (!gProviders) gProviders = std::make_unique<std::vector<TcxDBDataProvider*>>();
  gProviders->push_back(this);
  FDataLink.reset(New<TcxDBDataLink>(this));
}

TcxDBDataProvider::~TcxDBDataProvider() {
  FDetaching = true;
  for (TcxDBDataProvider* other : *gProviders) {
    auto it = std::find(other->FDeferred.begin(), other->FDeferred.end(), this);
    if (it != other->FDeferred.end()) other->FDeferred.erase(it);
  }
  FDataLink.reset();
  gProviders->erase(std::find(gProviders->begin(), gProviders->end(), this));
  if (gProviders->empty()) gProviders.reset();
}

TcxDBDataController* TcxDBDataProvider::DBDataController() const {
  return static_cast<TcxDBDataController*>(DataController());
}

TDataSet* TcxDBDataProvider::DataSet() const { return FDataLink ? FDataLink->DataSet() : nullptr; }

std::vector<TcxDBDataProvider*> TcxDBDataProvider::providersOnDataSet(bool AIncludeThis) {
  std::vector<TcxDBDataProvider*> result;
  TDataSet* ds = DataSet();
  if (!ds) return result;
  for (TcxDBDataProvider* provider : *gProviders)
    if ((AIncludeThis || provider != this) && provider->DataSet() == ds) result.push_back(provider);
  return result;
}

void TcxDBDataProvider::markNeedsReload() {
  for (TcxDBDataProvider* provider : providersOnDataSet(true)) provider->FNeedsReload = true;
}

bool TcxDBDataProvider::IsKeyNavigation() { return DBDataController()->HasKeyFields() && IsSyncMode(); }

bool TcxDBDataProvider::IsGridMode() {
  TDataSet* ds = DataSet();
  return DBDataController()->DataModeController()->GridMode() && ds && !ds->IsUniDirectional() && !Grouped();
}

bool TcxDBDataProvider::IsActive() {
  TDataSet* ds = DataSet();
  return ds && ds->Active();
}

bool TcxDBDataProvider::IsOtherProviderLoading() {
  for (TcxDBDataProvider* provider : providersOnDataSet(false))
    if (provider->FInInsertCall) return true;
  return false;
}

bool TcxDBDataProvider::IsSyncMode() {
  TDataSet* ds = DataSet();
  TcxDBDataController* dc = DBDataController();
  TcxDBDataModeController* mode = dc->DataModeController();
  const bool general = ds && ds->Active() && (IsGridMode() || mode->SyncMode()) && !ds->IsUniDirectional();
  if (!dc->IsDetailMode()) return general;
  // A detail shares its data set with the other details of its level: it follows the data
  // set only where the data set's record can be its own.
  if (!mode->DetailInSync()) return false;
  if (mode->DetailInSQLMode()) return general && IsActiveDetailClone();
  if (!dc->HasKeyFields()) return general && IsGridMode();
  return general;
}

bool TcxDBDataProvider::CanLoadData() {
  TDataSet* ds = DataSet();
  return ds && ds->Active() && !ds->ControlsDisabled();
}

bool TcxDBDataProvider::HasDataFields() {
  TDataSet* ds = DataSet();
  return ds && ds->FieldCount() > 0 && (ds->Active() || !ds->DefaultFields());
}

bool TcxDBDataProvider::IsBOF() { return DataSet() ? DataSet()->BOF() : inherited::IsBOF(); }
bool TcxDBDataProvider::IsEOF() {
  TDataSet* ds = DataSet();
  if (!ds) return inherited::IsEOF();
  TcxDBDataController* dc = DBDataController();
  if (dc->GetDetailMode() != 2 || IsGridMode()) return ds->Eof();
  // A clone of a relation without detail key names is not filtered; otherwise it reads
  // while the records belong to its master.
  if (dc->GetEffectiveDetailKeyFieldNames().empty()) return ds->Eof();
  if (VarIsEmpty(dc->MasterKeyValue()) || ds->Eof()) return true;
  return !isEditMode(ds) && !isCurrentDetailOfMaster();
}
bool TcxDBDataProvider::IsEditing() { return DataSet() ? isEditMode(DataSet()) : inherited::IsEditing(); }

bool TcxDBDataProvider::IsInserting() {
  return DataSet() ? DataSet()->State() == dsInsert : inherited::IsInserting();
}

bool TcxDBDataProvider::IsModified() { return DataSet() ? DataSet()->Modified() : inherited::IsModified(); }

void TcxDBDataProvider::DoRecordLoaded(Integer ARecordIndex) {
  if (FSavedBookmark.empty() || IsKeyNavigation()) return;
  TDataSet* ds = DataSet();
  if (ds->CompareBookmarks(ds->Bookmark(), FSavedBookmark) == 0) FCurrentRecordIndex = ARecordIndex;
}

void TcxDBDataProvider::First() {
  ScopedRestore<bool> flag(FInFirst);
  FInFirst = true;
  inherited::First();
  FCurrentRecordIndex = 0;
  TDataSet* ds = DataSet();
  if (!ds) return;
  TcxDBDataController* dc = DBDataController();
  if (dc->GetDetailMode() != 2 || IsGridMode()) {
    ds->First();
    return;
  }
  // A detail clone puts the shared data set on its master's detail records. The other
  // providers of the data set ignore what a re-opening tells them: their records stay as
  // they were read.
  if (!VarIsEmpty(dc->MasterKeyValue())) {
    std::vector<TcxDBDataProvider*> providers = providersOnDataSet(true);
    for (TcxDBDataProvider* provider : providers) provider->FInDetailReopen = true;
    ScopeExit reopened([&providers] {
      for (TcxDBDataProvider* provider : providers) provider->FInDetailReopen = false;
    });
    bool reopenedQuery = false;
    dc->DataModeController()->DetailFirst(dc->GetEffectiveDetailKeyFieldNames(), dc->MasterKeyValue(), reopenedQuery);
    if (reopenedQuery) {
      FFieldsRecreatedAfterFirst = true;
      if (FLockCount > 0) FReopenedWhileLocked = true;
      SavePosition();
    }
  }
  SetActiveDetailClone();
}

void TcxDBDataProvider::FieldFreed() {
  if (FInFirst && !IsActive()) FFieldsRecreatedAfterFirst = true;
}

void TcxDBDataProvider::Prior() {
  if (TDataSet* ds = DataSet()) ds->Prior();
}

void TcxDBDataProvider::Next() {
  if (TDataSet* ds = DataSet()) ds->Next();
}

void TcxDBDataProvider::Last() {
  if (TDataSet* ds = DataSet()) ds->Last();
}

void TcxDBDataProvider::MoveBy(Integer ADistance) {
  if (TDataSet* ds = DataSet()) ds->MoveBy(ADistance);
}

void TcxDBDataProvider::SavePosition() {
  TDataSet* ds = DataSet();
  FSavedBookmark.clear();
  if (!ds || !ds->Active()) return;
  if (!ds->IsEmpty()) FSavedBookmark = ds->Bookmark();
  FSavedActiveRecord = FDataLink->ActiveRecord();
  FSavedBOF = ds->BOF();
  FSavedEOF = ds->Eof();
}

void TcxDBDataProvider::RestorePosition() {
  TDataSet* ds = DataSet();
  TBookmarkStr bookmark;
  std::swap(bookmark, FSavedBookmark);  // a record read later is no longer the saved one
  if (!ds || !ds->Active() || bookmark.empty() || !ds->BookmarkValid(bookmark)) return;
  // A failure here goes to the caller: a position silently left elsewhere would move the
  // focus of every view on the data set without a word.
  ds->SetBookmark(bookmark);
  // The window is shifted so that the record shows at its old row: a record that belongs
  // lower in the window brings the records above it in (a move up past the window's top),
  // one that belongs higher brings the records below it in. Each move goes back by the
  // distance actually moved, so a data set's start or end cannot leave another record current.
  Integer buffers = FDataLink->BufferCount();
  Integer active = FDataLink->ActiveRecord();
  if (FSavedActiveRecord > active) {
    Integer moved = ds->MoveBy(-FSavedActiveRecord);
    ds->MoveBy(-moved);
  } else if (FSavedActiveRecord < active) {
    Integer moved = ds->MoveBy(buffers - FSavedActiveRecord - 1);
    ds->MoveBy(-moved);
  }
  if (FSavedBOF && !ds->BOF()) ds->Prior();
  if (FSavedEOF && !ds->Eof()) ds->Next();
}

Integer TcxDBDataProvider::RecordsInPlaceCount() {
  TDataSet* ds = DataSet();
  // A detail clone reads its master's records by moving the shared data set to them; where
  // someone handles the data set's scroll events, the load moves too, so that each record
  // reaches the handlers as before.
  if (!ds || !ds->Active() || ds->State() != dsBrowse || DBDataController()->GetDetailMode() == 2 || IsGridMode() ||
      ds->BeforeScroll().Assigned() || ds->AfterScroll().Assigned())
    return -1;
  return ds->RecordCount();
}

void TcxDBDataProvider::ReadRecordsInPlace(Integer AFrom, Integer ATo, const std::function<Integer()>& ARead) {
  TDataSet* ds = DataSet();
  if (AFrom == 0) {
    inherited::First();
    FCurrentRecordIndex = 0;
  }
  if (!ds || !ds->Active() || ds->State() != dsBrowse) return;
  // The data set's current record becomes the current record index, as a load that moves
  // notes it by its bookmark.
  const Integer current = ds->IsEmpty() || IsKeyNavigation() ? -1 : ds->RecNo() - 1;
  ds->ReadRecords(AFrom, ATo, [&](Integer APos) {
    const Integer index = ARead();
    if (APos == current) FCurrentRecordIndex = index;
  });
}

bool TcxDBDataProvider::CanDelete() {
  TDataSet* ds = DataSet();
  if (!ds) return inherited::CanDelete();
  return CanModify() && !ds->IsEmpty();
}

bool TcxDBDataProvider::EditRecord(Integer ARecordIndex) {
  if (!DataSet()) return inherited::EditRecord(ARecordIndex);
  ScopedRestore<bool> flag(FInEditRecord);
  FInEditRecord = true;
  bool editing = FDataLink->Edit();
  if (editing) SetEditorValuePending();
  return editing;
}

bool TcxDBDataProvider::CanModify() {
  TDataSet* ds = DataSet();
  if (!ds) return inherited::CanModify();
  return ds->Active() && ds->CanModify() && IsSyncMode();
}

void TcxDBDataProvider::doInsertCall(InsertCall ACall) {
  TDataSet* ds = DataSet();
  ScopedRestore<bool> flag(FInInsertCall);
  FInInsertCall = true;
  if (!isEditMode(ds)) {
    (ds->*ACall)();
    return;
  }
  auto controls = disableControls(ds);
  if (IsSmartRefresh()) postOrCancelBeforeInsert();
  else ds->CheckBrowseMode();
  (ds->*ACall)();
}

void TcxDBDataProvider::postOrCancelBeforeInsert() {
  TDataSet* ds = DataSet();
  FDataLink->UpdateRecord();
  if (ds->Modified()) ds->Post();
  else ds->Cancel();
  SmartRefreshUpdate();
  resetSmartRefresh();
}

void TcxDBDataProvider::Append() {
  if (DataSet()) doInsertCall(&TDataSet::Append);
  else inherited::Append();
}

void TcxDBDataProvider::Insert() {
  if (DataSet()) doInsertCall(&TDataSet::Insert);
  else inherited::Insert();
}

void TcxDBDataProvider::Cancel() {
  if (TDataSet* ds = DataSet()) ds->Cancel();
  else inherited::Cancel();
}

Integer TcxDBDataProvider::Delete() {
  TDataSet* ds = DataSet();
  if (!ds) return inherited::Delete();
  Integer record = DataController()->GetFocusedRecordIndex();
  if (!IsSmartRefresh() || record < 0) {
    ds->Delete();
    return record;
  }
  FSmartFocusedBeforeDelete = record;
  ds->Delete();
  // The data set lost the record; the storage loses it too, without reading the others.
  Integer deleted = FSmartFocusedBeforeDelete;
  FSmartFocusedBeforeDelete = -1;
  if (IsSmartRefresh() && deleted >= 0 && deleted < DataController()->GetRecordCount()) {
    DataController()->DeleteRecord(deleted);
    DataController()->RefreshRowList();
  }
  return record;
}

void TcxDBDataProvider::DeleteRecords(const std::vector<Integer>& AList) {
  TDataSet* ds = DataSet();
  if (!ds) {
    inherited::DeleteRecords(AList);
    return;
  }
  TcxDBDataController* dc = DBDataController();
  if (IsKeyNavigation()) {
    // Keys first: deleting moves the data set, and the storage is read again afterwards.
    std::vector<Variant> keys;
    for (Integer record : AList) keys.push_back(dc->GetRecordKeyValue(record));
    bool smart = IsSmartRefresh();
    {
      auto controls = disableControls(ds);
      for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (!ds->Locate(dc->KeyFieldNames(), *it, TLocateOptions())) continue;
        Integer record = smart ? dc->FindRecordIndexByDataSetKey() : -1;
        ds->Delete();
        if (record >= 0) dc->DeleteRecord(record);
      }
    }
    if (smart) dc->RefreshRowList();
    return;
  }
  // Without keys the records are the data set's in load order: from the last listed record
  // to the first, each is found by its place.
  auto controls = disableControls(ds);
  for (auto it = AList.rbegin(); it != AList.rend(); ++it) {
    ds->First();
    if (*it > 0 && ds->MoveBy(*it) != *it) continue;
    ds->Delete();
  }
}

void TcxDBDataProvider::Edit() {
  if (TDataSet* ds = DataSet()) ds->Edit();
  else inherited::Edit();
}

void TcxDBDataProvider::GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V,
                                     TcxDataEditValueSource AEditValueSource) {
  TField* field = DataSet() ? dbField(AField)->Field() : nullptr;
  if (!field) {
    inherited::GetEditValue(ARecordIndex, AField, V, AEditValueSource);
    return;
  }
  V = Null();
  if (AEditValueSource == TcxDataEditValueSource::Text) V = Variant(field->Text());
  else if (AEditValueSource == TcxDataEditValueSource::Key && field->Lookup() && !field->KeyFields().empty())
    V = DataSet()->FieldValues(field->KeyFields());
  else if (!field->IsNull()) V = field->Value();
}

void TcxDBDataProvider::Post() {
  if (TDataSet* ds = DataSet()) ds->Post();
  else inherited::Post();
}

void TcxDBDataProvider::UpdateData() {
  if (DataSet()) FDataLink->UpdateRecord();
  else inherited::UpdateData();
}

bool TcxDBDataProvider::SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField,
                                     TcxDataEditValueSource AEditValueSource, const Variant& V) {
  if (!DataSet()) return inherited::SetEditValue(ARecordIndex, AField, AEditValueSource, V);
  TField* field = dbField(AField)->Field();
  if (!field) return false;
  if (AEditValueSource == TcxDataEditValueSource::Text || field->OnSetText().Assigned())
    field->SetText(VarToStr(V));
  else if (AEditValueSource == TcxDataEditValueSource::Key && field->Lookup() && !field->KeyFields().empty())
    DataSet()->SetFieldValues(field->KeyFields(), V);
  else
    field->SetValue(V);
  return true;
}

void TcxDBDataProvider::SetValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& V) {
  TField* field = DataSet() ? dbField(AField)->Field() : nullptr;
  if (!field) inherited::SetValue(ARecordIndex, AField, V);
  else if (field->Lookup() && !field->KeyFields().empty()) DataSet()->SetFieldValues(field->KeyFields(), V);
  else field->SetValue(V);
}

void TcxDBDataProvider::AssignItemValues(Integer ARecordIndex, const std::vector<Variant>& AGroupingValues) {
  if (FInInsertCall || FInEditRecord || IsOtherProviderLoading()) {
    inherited::AssignItemValues(ARecordIndex, AGroupingValues);
    DBDataController()->assignMasterDetailKeys();
    DBDataController()->DoInitInsertingRecord(ARecordIndex);
  }
  DBDataController()->ReadEditingRecord();
}

void TcxDBDataProvider::BeginLocate() {
  inherited::BeginLocate();
  if (isEditMode(DataSet())) markNeedsReload();
}

void TcxDBDataProvider::LockNotify() {
  inherited::LockNotify();
  TDataSet* ds = DataSet();
  if (!ds) return;
  ds->DisableControls();
  if (ds->Active() && isEditMode(ds)) {
    markNeedsReload();
    ds->Cancel();
  }
}

void TcxDBDataProvider::UnlockNotify() {
  // The lock count drops even when the data set's notifications fail.
  ScopeExit unlock([this] { inherited::UnlockNotify(); });
  TDataSet* ds = DataSet();
  if (!ds) return;
  // A detail re-opened the shared query under this lock and read it already: what enabling
  // the controls reports of that re-opening is news to no provider of the data set.
  std::vector<TcxDBDataProvider*> quiet;
  if (FReopenedWhileLocked && FLockCount == 1) {
    FReopenedWhileLocked = false;
    for (TcxDBDataProvider* provider : providersOnDataSet(true))
      if (!provider->FInDetailReopen) {
        provider->FInDetailReopen = true;
        quiet.push_back(provider);
      }
  }
  ScopeExit loud([&quiet] {
    for (TcxDBDataProvider* provider : quiet) provider->FInDetailReopen = false;
  });
  ds->EnableControls();
}

Integer TcxDBDataProvider::GetFocusedRecordIndex() {
  if (!DataSet()) return inherited::GetFocusedRecordIndex();
  if (IsInserting() && FEditingRecordIndex != cxNoRecordIndex) return FEditingRecordIndex;
  return FCurrentRecordIndex;
}

TClass TcxDBDataProvider::GetValueDefReaderClass() { return TcxValueDefDBReader::StaticClass(); }

void TcxDBDataProvider::ActiveChanged(bool AActive) {
  inherited::ActiveChanged(AActive);
  TDataSet* ds = DataSet();
  if (ds && !ds->Active() && ds->DefaultFields()) DBDataController()->UnlinkFields();
}

bool TcxDBDataProvider::IsRecordBookmarkValid(const TBookmarkStr& ABookmark) {
  TDataSet* ds = DataSet();
  return ds && ds->Active() && ds->BookmarkValid(ABookmark);
}

Integer TcxDBDataProvider::CompareBookmarks(const TBookmarkStr& ABookmark1, const TBookmarkStr& ABookmark2) {
  if (!FDataLink->Active()) return -1;
  return DataSet()->CompareBookmarks(ABookmark1, ABookmark2);
}

void TcxDBDataProvider::RecordChanged(TField*) {
  // A change of the shared detail data set's record is the change of the detail editing it.
  if (DBDataController()->IsDetailMode() && !IsActiveDetailClone()) return;
  if (isEditMode(DataSet())) DBDataController()->ReadEditingRecord();
}

void TcxDBDataProvider::DataScrolled(Integer ADistance) {
  TcxDBDataController* dc = DBDataController();
  if (IsGridMode()) {
    FCurrentRecordIndex = FDataLink->ActiveRecord();
    // The window's rows now show other records: what a record index knew of its details
    // belongs to the record that left.
    // A move of the data set that another view reports as a scroll of no distance may
    // still have brought other records into the window.
    const bool otherRecords = windowRecordsChanged();
    if (ADistance != 0 || otherRecords) {
      if (dc->HasDetailControllers()) {
        dc->EnsureBrowseMode();
        dc->ClearDetails();
      }
      dc->DataControllerInfo()->LayoutChanged();
    }
  } else if (IsKeyNavigation()) {
    FCurrentRecordIndex = dc->FindRecordIndexByDataSetKey();
  } else {
    FCurrentRecordIndex += ADistance;
  }
  // While this provider moves the data set itself (locating, loading) the focus is its
  // own business; otherwise the focused row follows the data set.
  if (FLocateCount == 0 && FLockCount == 0 && IsSyncMode() && !IsInserting()) dc->RefreshRowList();
  if (IsGridMode() && dc->IsDataSetSequenced()) dc->DoSequencedGridModeScroll();
}

// ---------------------------------------------------------------------------------------
// Grid mode

Integer TcxDBDataProvider::GetGridModeBufferCount() {
  Integer count = DBDataController()->DataModeController()->GridModeBufferCount();
  if (count == 0) count = DBDataController()->GetDefaultGridModeBufferCount();
  return count > 0 ? count : 100;
}

void TcxDBDataProvider::LoadGridModeBuffer() {
  if (!FDataLink->Active() || !IsGridMode()) return;
  FDataLink->SetBufferCount(GetGridModeBufferCount());
  TcxDataStorage* storage = DataController()->DataStorage();
  storage->SetRecordCount(FDataLink->RecordCount());
  FCurrentRecordIndex = FDataLink->ActiveRecord();
}

void TcxDBDataProvider::UpdateGridModeBuffer() {
  if (!FDataLink->Active() || !IsGridMode()) return;
  Integer before = FDataLink->RecordCount();
  FDataLink->SetBufferCount(GetGridModeBufferCount());
  FCurrentRecordIndex = FDataLink->ActiveRecord();
  TcxDBDataController* dc = DBDataController();
  if (FDataLink->RecordCount() == before && dc->DataStorage()->RecordCount() == before) {
    DataChanged(dcRecord, -1, -1);
    dc->RefreshRowList();
  } else {
    DataChanged(dcAll, -1, -1);
  }
}

template <typename F>
void TcxDBDataProvider::readWindowRecord(Integer ARecordIndex, TcxCustomDataField* AField, F AReadField,
                                         bool& AOutside) {
  AOutside = false;
  TField* field = DataSet() ? dbField(AField)->Field() : nullptr;
  if (!field) {
    AOutside = true;
    return;
  }
  if (ARecordIndex >= 0 && ARecordIndex < FDataLink->RecordCount()) {
    Integer active = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(ARecordIndex);
    ScopeExit restore([this, active] { FDataLink->SetActiveRecord(active); });
    AReadField(field);
  } else if (DataSet()->State() == dsInsert || FInSearchCompare) {
    AReadField(field);
  } else {
    AOutside = true;
  }
}

void TcxDBDataProvider::GetGridModeDisplayText(Integer ARecordIndex, TcxCustomDataField* AField, std::string& S) {
  bool outside;
  readWindowRecord(ARecordIndex, AField, [&S](TField* F) { S = F->DisplayText(); }, outside);
  if (outside) S.clear();
}

void TcxDBDataProvider::GetGridModeValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V) {
  bool outside;
  readWindowRecord(ARecordIndex, AField, [&V](TField* F) { V = F->IsNull() ? Null() : F->Value(); }, outside);
  if (outside) V = Null();
}

void TcxDBDataProvider::Scroll(Integer ADistance) {
  if (!IsGridMode() || ADistance == 0 || !CanLoadData()) return;
  TDataSet* ds = DataSet();
  Integer active = FDataLink->ActiveRecord();
  // Beyond the window's first row upwards, beyond its last row downwards.
  if (ADistance < 0) ds->MoveBy(ADistance - active);
  else ds->MoveBy(ADistance + FDataLink->RecordCount() - active - 1);
  TcxDBDataController* dc = DBDataController();
  dc->ReportSelectionChanged();
  if (!dc->MultiSelect()) dc->SyncSelectionFocusedRow();
}

void TcxDBDataProvider::DeleteSelection() {
  TDataSet* ds = DataSet();
  TcxDBDataController* dc = DBDataController();
  if (!IsGridMode() || !ds) {
    inherited::DeleteSelection();
    return;
  }
  TcxDBDataSelection* selection = dc->DBSelection();
  auto controls = disableControls(ds);
  for (Integer i = selection->Bookmarks()->Count() - 1; i >= 0; --i) {
    TBookmarkStr bookmark = selection->Bookmarks()->Strings(i);
    if (ds->BookmarkValid(bookmark)) {
      ds->SetBookmark(bookmark);
      ds->Delete();
    }
    selection->Delete(i);
  }
}

void TcxDBDataProvider::ReplayDeferred() {
  if (FReplaying) return;
  ScopedRestore<bool> flag(FReplaying);
  FReplaying = true;
  while (!FDeferred.empty()) {
    TcxDBDataProvider* provider = FDeferred.back();
    FDeferred.pop_back();
    provider->FDataLink->DataSetChanged();
  }
}

void TcxDBDataProvider::dataSetChanged() {
  TDataSet* ds = DataSet();
  TcxDBDataController* dc = DBDataController();
  // The shared detail data set serves another master now: this clone keeps its records.
  if (dc->IsDetailDataSetForOtherMaster()) return;
  bool keyNavigation = IsKeyNavigation();
  // Another provider reading the data set: this one waits for it to finish and is told
  // afterwards. A data set that another view merely moves to a record (a locate) is
  // followed below, as a scroll.
  for (TcxDBDataProvider* other : providersOnDataSet(false)) {
    if (other->FLockCount > 0 && other->FLocateCount == 0) {
      if (std::find(other->FDeferred.begin(), other->FDeferred.end(), this) == other->FDeferred.end())
        other->FDeferred.push_back(this);
      return;
    }
  }
  bool busy = false;
  for (TcxDBDataProvider* provider : providersOnDataSet(true))
    if (provider->FLockCount > 0 || provider->FReplaying ||
        (provider->FLocateCount > 0 && (keyNavigation || IsGridMode())))
      busy = true;
  if (busy && !FNeedsReload) {
    DataScrolled(0);
    return;
  }
  if (IsGridMode()) {
    UpdateGridModeBuffer();
    // A reload that brings other records into the window (a jump to the data set's end, a
    // refresh) leaves the record indexes to those records: what the indexes knew of their
    // details belonged to the records that left, as after a scroll.
    const bool otherRecords = windowRecordsChanged();
    if (otherRecords) {
      dc->ClearDetails();
      dc->DataControllerInfo()->LayoutChanged();
    }
    if (dc->MultiSelect() && dc->DBSelection()->RemoveInvalidBookmarks()) dc->ReportSelectionChanged();
    dc->CheckBookmarkValid(-1);
    if (ds->State() == dsInsert && !FInInserting && !FInInsertCall) FDataLink->BeginControllerInsert();
    FNeedsReload = false;
    return;
  }
  if (!isEditMode(ds)) {
    if (IsSmartRefresh() && !FLoadDeferred) {
      SmartRefreshUpdate();
      DataScrolled(0);
    } else {
      DataChanged(dcAll, -1, -1);
    }
    resetSmartRefresh();
  } else if (ds->State() == dsInsert) {
    // Of the details sharing the data set, only the one it serves inserts; never a pattern.
    if ((!dc->IsDetailMode() || (!dc->IsPattern() && IsActiveDetailClone())) &&
        dc->DataModeController()->SyncInsert() && !FInInserting)
      FDataLink->BeginControllerInsert();
  }
}

bool TcxDBDataProvider::windowRecordsChanged() {
  TDataSet* ds = DataSet();
  // An inserted record has no bookmark yet: the window is compared once it is browsed again.
  if (!IsGridMode() || !ds || !FDataLink->Active() || ds->State() != dsBrowse ||
      !DBDataController()->HasDetailControllers())
    return false;
  std::vector<TBookmarkStr> bookmarks;
  {
    const Integer active = FDataLink->ActiveRecord();
    ScopeExit restore([this, active] { FDataLink->SetActiveRecord(active); });
    for (Integer i = 0; i < FDataLink->RecordCount(); ++i) {
      FDataLink->SetActiveRecord(i);
      bookmarks.push_back(ds->Bookmark());
    }
  }
  const bool changed = !FWindowBookmarks.empty() && bookmarks != FWindowBookmarks;
  FWindowBookmarks = std::move(bookmarks);
  return changed;
}

void TcxDBDataProvider::editingChanged() {
  TDataSet* ds = DataSet();
  if (FDataLink->Active() && isEditMode(ds)) {
    if (ds->State() == dsEdit) DoEdit();
    else if (ds->State() == dsInsert && IsGridMode() && !FInInsertCall) FDataLink->BeginControllerInsert();
  } else {
    ResetEditing();
  }
}

void TcxDBDataProvider::updateData() {
  if (IsEditorValuePending()) {
    DataController()->UpdateEditorValue();
    // The view's value reached the field inside the data link's own record update, whose
    // field changes are not reported back to the link: the editing record is read again so
    // that the record shows what its fields now hold.
    RecordChanged(nullptr);
  }
  ResetEditorValuePending();
}

bool TcxDBDataProvider::IsSmartRefresh() {
  TcxDBDataController* dc = DBDataController();
  return dc->KeyField() && !IsGridMode() && dc->DataModeController()->SmartRefresh();
}

void TcxDBDataProvider::resetSmartRefresh() {
  FSmartRecordIndex = cxNoRecordIndex;
  FSmartWasInserting = false;
}

void TcxDBDataProvider::RecordDeleted(Integer ARecordIndex) {
  if (ARecordIndex == FSmartRecordIndex) resetSmartRefresh();
  if (ARecordIndex == FSmartFocusedBeforeDelete) FSmartFocusedBeforeDelete = -1;
}

void TcxDBDataProvider::SmartRefreshUpdate() {
  TcxDBDataController* dc = DBDataController();
  Integer record = FSmartRecordIndex;
  Integer focused = dc->GetFocusedRecordIndex();
  if (record != cxNoRecordIndex && record == focused && record >= 0 && record < dc->GetRecordCount()) {
    Variant dataSetKey = dc->GetDataSetKeyValue();
    // The data set stands on the posted record when its key is the record's, or when no
    // other record has the key it shows: the record got a new key (one the file gave an
    // insertion, or one the user typed). Only a record that left the data set goes.
    if (cxVariantsCompareEqual(dc->GetRecordKeyValue(record), dataSetKey) ||
        dc->FindRecordIndexByKey(dataSetKey) == -1) {
      std::unique_ptr<TcxValueDefReader, TObjectDeleter> reader(New<TcxValueDefDBReader>());
      dc->DataStorage()->ReadRecord(record, reader.get(), false);
      FCurrentRecordIndex = record;
    } else {
      dc->DeleteRecord(record);
      dc->RefreshRowList();
      record = cxNoRecordIndex;
    }
  }
  Integer changed = record != cxNoRecordIndex ? record : dc->GetFocusedRecordIndex();
  dc->DataChanged(dcRecord, -1, changed);
  FNeedsReload = false;
}
