// cxDBDataDetails: master-detail over data sets. All clones of a detail level share the
// level's detail data set; a clone reads its master's detail records after putting the data
// set on them (a locate over a data set sorted by the detail key, or re-opening a query with
// the master's key as its parameter).
#include <memory>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataDetails.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataNotifications.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDBDataController.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/data/cxDBDataSelectionFiltering.h"
#include "cx/data/cxDBDataUtils.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxDataConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/data/ADODB.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/TypInfo.h"

namespace {

// Key values arrive here as one value or, for several key fields, as an array; both count as equal
// when cxCompareVariants gives 0.
bool VarEqualsSafe(const Variant& A, const Variant& B) { return cxCompareVariants(A, B) == 0; }

// The detail level's pattern controller. Only the pattern master's relation holds it: a
// clone's relation for the same level finds it through the clone's own pattern.
TcxDBDataController* dbPatternOf(TcxCustomDataRelation* ARelation) {
  TcxCustomDataController* pattern = ARelation->DetailDataController();
  // The fallback takes the relation of the same item from the pattern of the relation's
  // controller. A controller that is its own pattern is skipped, since that would search the same
  // relations again.
  if (!pattern && ARelation->RelationList())
    if (TcxCustomDataController* masterPattern = ARelation->DataController()->GetPatternDataController())
      if (masterPattern != ARelation->DataController() && masterPattern->HasRelations())
        if (TcxCustomDataRelation* own = masterPattern->GetRelations()->FindByItem(ARelation->Item()))
          pattern = own->DetailDataController();
  // A pattern of another controller class gives null, the same answer as no pattern, so callers
  // have one case to test.
  return dynamic_cast<TcxDBDataController*>(pattern);
}

// The values of the named fields of the data set's current record: one value, or an array.
Variant currentFieldValues(TDataSet* ADataSet, const std::string& AFieldNames) {
  std::unique_ptr<TStringList> names(new TStringList);
  cxSplitFieldNames(AFieldNames, names.get());
  // A single name gives the plain value, not an array of one, so it can be compared with a single
  // master key value.
  if (names->Count() == 1) return ADataSet->FieldByName(names->Strings(0))->Value();
  // Two names give an array with bounds 0 and 1, in the order of the names. Master and detail
  // names must therefore be listed in matching order, or the comparison pairs the wrong values.
  Variant result = VarArrayCreate({0, names->Count() - 1}, varVariant);
  for (Integer i = 0; i < names->Count(); ++i) result[i] = ADataSet->FieldByName(names->Strings(i))->Value();
  return result;
}

// Every name of AFieldNames must be a field of the data set: the data set's own message
// names the one it lacks.
void checkFieldNames(TDataSet* ADataSet, const std::string& AFieldNames) {
  // A closed data set or an empty list passes unchecked, so key names can be set before the data
  // set is open.
  if (!ADataSet || !ADataSet->Active() || AFieldNames.empty()) return;
  std::unique_ptr<TStringList> names(new TStringList);
  cxSplitFieldNames(AFieldNames, names.get());
  // The returned field is not used; the call is made for the exception it raises on a missing
  // name.
  for (Integer i = 0; i < names->Count(); ++i) ADataSet->FieldByName(names->Strings(i));
}

// The parameter list a data set's class publishes: the class library's "Params", or the
// "Parameters" of the ADO data sets. Both find their parameters by name without regard to
// case and take ';'-separated names for several values.
class PublishedParameters {
public:
  explicit PublishedParameters(TDataSet* ADataSet) {
    if (!ADataSet) return;
    if (GetPropInfo(ADataSet, "Params", TTypeKinds{tkClass}))
      FParams = dynamic_cast<TParams*>(GetObjectProp(ADataSet, "Params"));
    // Looked at only when no TParams was found, so at most one of the two pointers is set and
    // FParams alone picks the branch in the methods below.
    if (!FParams && GetPropInfo(ADataSet, "Parameters", TTypeKinds{tkClass}))
      FParameters = dynamic_cast<TParameters*>(GetObjectProp(ADataSet, "Parameters"));
  }
  // Must be true before HasAll, Values or SetValues is called: they go to FParameters without a
  // test whenever FParams is null.
  bool Exists() const { return FParams || FParameters; }
  // Whether every one of the names is a parameter of the list.
  bool HasAll(const std::string& ANames) const {
    std::unique_ptr<TStringList> names(new TStringList);
    cxSplitFieldNames(ANames, names.get());
    for (Integer i = 0; i < names->Count(); ++i)
      if (FParams ? !FParams->FindParam(names->Strings(i)) : !FParameters->FindParam(names->Strings(i)))
        return false;
    // An empty list of names answers false; the loop alone would run zero times and report that
    // everything is there.
    return names->Count() > 0;
  }
  // A name that is not a parameter raises the list's own "not found" message.
  Variant Values(const std::string& ANames) const {
    return FParams ? FParams->ParamValues(ANames) : FParameters->ParamValues(ANames);
  }
  void SetValues(const std::string& ANames, const Variant& AValue) {
    if (FParams)
      FParams->SetParamValues(ANames, AValue);
    else
      FParameters->SetParamValues(ANames, AValue);
  }

private:
  // Both lists belong to the data set. This object borrows them for the length of one adapter call
  // and frees neither.
  TParams* FParams = nullptr;
  TParameters* FParameters = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Detail adapter

RTL_IMPLEMENT_CLASS(TcxDBProviderDetailFilterAdapter)

bool TcxDBProviderDetailFilterAdapter::IsCurrentQuery(TDataSet* ADataSet, const std::string& AParamNames,
                                                      const Variant& AParamValues) {
  PublishedParameters params(ADataSet);
  // HasAll comes before Values, so a name the query lacks means "not the current query" here
  // instead of an exception.
  if (!params.Exists() || !params.HasAll(AParamNames)) return false;
  return VarEqualsSafe(params.Values(AParamNames), AParamValues);
}

void TcxDBProviderDetailFilterAdapter::ReopenSQL(TDataSet* ADataSet, const std::string& AParamNames,
                                                 bool& AReopened, const Variant& AParamValues) {
  PublishedParameters params(ADataSet);
  // A data set that publishes no parameter list is left untouched, and AReopened keeps the value
  // the caller gave it.
  if (!params.Exists()) return;
  // Read before anything changes: a name the query lacks is refused with the data set open.
  if (VarEqualsSafe(params.Values(AParamNames), AParamValues)) {
    // The query already runs with these values, so moving to its first record is enough. AReopened
    // stays unset, and the provider does not treat the fields as made again.
    ADataSet->First();
    return;
  }
  ADataSet->DisableControls();
  // The controls are enabled again even when opening the query raises; AReopened is then not set.
  ScopeExit enable([ADataSet] { ADataSet->EnableControls(); });
  ADataSet->SetActive(false);
  // The values go in between closing and opening, because the query uses them when it opens.
  params.SetValues(AParamNames, AParamValues);
  ADataSet->SetActive(true);
  AReopened = true;
}

void TcxDBProviderDetailFilterAdapter::DetailFirst(TDataSet* ADataSet, const std::string& AParamNames,
                                                   const Variant& AParamValues, bool ASQLMode, bool& AReopened) {
  // Outside SQL mode the result of Locate is not checked. When the master has no details, the data
  // set stands on a record with another key, and the provider's IsEOF ends the reading there at
  // once.
  if (ASQLMode)
    ReopenSQL(ADataSet, AParamNames, AReopened, AParamValues);
  else
    ADataSet->Locate(AParamNames, AParamValues, TLocateOptions{});
}

// The list is made on the first call, with one adapter registered for TDataSet. The static pointer
// owns it, so callers must not free it.
TcxDBAdapterList* cxDetailFilterControllers() {
  static TObjectPtr<TcxDBAdapterList> adapters = [] {
    TObjectPtr<TcxDBAdapterList> list(New<TcxDBAdapterList>());
    list->RegisterAdapter(TDataSet::StaticClass(), TcxDBProviderDetailFilterAdapter::StaticClass());
    return list;
  }();
  return adapters.get();
}

// ---------------------------------------------------------------------------------------
// Mode controller

bool TcxDBDataModeController::IsDetailCurrentQuery(const std::string& AMasterDetailKeyFieldNames,
                                                   const Variant& AMasterDetailKeyValues) {
  TDataSet* ds = FDataController->GetDataSet();
  // A handler replaces the adapter altogether: its answer is final, and no adapter is looked up.
  if (OnDetailIsCurrentQuery) return OnDetailIsCurrentQuery(this, ds, AMasterDetailKeyFieldNames, AMasterDetailKeyValues);
  return FDataController->GetDetailFilterAdapter()->IsCurrentQuery(ds, AMasterDetailKeyFieldNames,
                                                                    AMasterDetailKeyValues);
}

void TcxDBDataModeController::DetailFirst(const std::string& AMasterDetailKeyFieldNames,
                                          const Variant& AMasterDetailKeyValues, bool& AReopened) {
  // Cleared first because the adapter sets the flag only after a re-opening and never resets it.
  AReopened = false;
  TDataSet* ds = FDataController->GetDataSet();
  if (OnDetailFirst) {
    OnDetailFirst(this, ds, AMasterDetailKeyFieldNames, AMasterDetailKeyValues, AReopened);
    return;
  }
  FDataController->GetDetailFilterAdapter()->DetailFirst(ds, AMasterDetailKeyFieldNames, AMasterDetailKeyValues,
                                                         FDetailInSQLMode, AReopened);
}

// ---------------------------------------------------------------------------------------
// Relation

RTL_IMPLEMENT_CLASS(TcxDBDataRelation)

void TcxDBDataRelation::BeforeDestruction() {
  // The link is cleared before the field is freed, so a RemoveDataField call during the freeing
  // finds nothing left to clear. While the controller itself is being destroyed, the field is not
  // freed here.
  TcxDBDataField* field = FMasterKeyField;
  FMasterKeyField = nullptr;
  if (field && !DataController()->IsDestroying()) field->Free();
  inherited::BeforeDestruction();
}

void TcxDBDataRelation::RemoveDataField(TcxCustomDataField* AField) {
  // Only the link is dropped, the field is not freed; from then on IsLinked answers false.
  if (AField == FMasterKeyField) FMasterKeyField = nullptr;
}

std::string TcxDBDataRelation::GetDetailKeyFieldNames() {
  // The key names are kept by the detail level's pattern, so the relations of all master clones
  // give the same names.
  TcxDBDataController* pattern = dbPatternOf(this);
  return pattern ? pattern->GetEffectiveDetailKeyFieldNames() : std::string();
}

std::string TcxDBDataRelation::GetMasterKeyFieldNames() {
  // The master's key names are also stored on the detail pattern, not on the master's controller.
  TcxDBDataController* pattern = dbPatternOf(this);
  return pattern ? pattern->MasterKeyFieldNames() : std::string();
}

// Both halves are needed: the field object that UpdateMasterKeyFields keeps up to date, and detail
// names that are in effect. Without either, GetMasterKeyValue gives an empty value.
bool TcxDBDataRelation::IsLinked() { return FMasterKeyField && !GetDetailKeyFieldNames().empty(); }

void TcxDBDataRelation::GetMasterKeyValue(Integer AMasterRecordIndex, Variant& AMasterKeyValue) {
  TcxCustomDataController* master = DataController();
  master->CheckRecordIndex(AMasterRecordIndex);
  // An empty variant is the mark for "no master key". DoDetailFirst, assignMasterDetailKeys and
  // the provider's IsEOF test for it with VarIsEmpty.
  AMasterKeyValue = Variant();
  if (!IsLinked()) return;
  auto* dbMaster = dynamic_cast<TcxDBDataController*>(master);
  // Raises on a master key name missing from the open master data set before any key value is
  // read.
  if (dbMaster) checkFieldNames(dbMaster->GetDataSet(), GetMasterKeyFieldNames());
  std::vector<TcxCustomDataField*> fields;
  // A key of several names is a field with sub-fields, and the value is read from those; a key of
  // one name is the field itself.
  if (FMasterKeyField->FieldCount() == 0)
    fields.push_back(FMasterKeyField);
  else
    for (Integer i = 0; i < FMasterKeyField->FieldCount(); ++i) fields.push_back(FMasterKeyField->Fields(i));
  master->GetKeyValue(AMasterRecordIndex, fields, AMasterKeyValue);
}

void TcxDBDataRelation::UpdateMasterDetailKeyFieldNames() {
  TcxCustomDataController* master = DataController();
  // A master that is itself a detail clone (mode 2) does not report the change.
  if (master->GetDetailMode() != 2) Changed();
}

// ---------------------------------------------------------------------------------------
// Controller

TClass TcxDBDataController::GetRelationClass() { return TcxDBDataRelation::StaticClass(); }

std::string TcxDBDataController::GetEffectiveDetailKeyFieldNames() const {
  // Detail names count only together with master names. With "OrderId" as detail key and no master
  // key the result is empty, the relation is not linked, and a clone reads the data set
  // unfiltered.
  return FMasterKeyFieldNames.empty() ? std::string() : FDetailKeyFieldNames;
}

void TcxDBDataController::SetDetailKeyFieldNames(const std::string& AValue) {
  if (FDetailKeyFieldNames == AValue) return;
  // Refused before anything changes when the detail data set lacks a named field.
  if (!FMasterKeyFieldNames.empty()) checkFieldNames(GetDataSet(), AValue);
  // The cached fields belong to the old names, so the cache is emptied with the change and
  // GetDetailKeyFields looks them up again when next asked. The relation is told last, when the
  // new names can already be read.
  FDetailKeyFieldNames = AValue;
  FDetailKeyFields.clear();
  FDetailKeyFieldsAssigned = false;
  if (auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation())) relation->UpdateMasterDetailKeyFieldNames();
}

void TcxDBDataController::SetMasterKeyFieldNames(const std::string& AValue) {
  if (FMasterKeyFieldNames == AValue) return;
  auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation());
  // These names are looked up in the master's data set, while the detail key names below are
  // looked up in this controller's own.
  if (relation)
    if (auto* master = dynamic_cast<TcxDBDataController*>(relation->DataController()))
      checkFieldNames(master->GetDataSet(), AValue);
  if (AValue.empty() == FMasterKeyFieldNames.empty() || FDetailKeyFieldNames.empty()) {
    // The effective detail key names stay what they were, or stay empty.
  } else {
    // Setting "Id" where no master name was set brings stored detail names such as "OrderId" into
    // effect. SetDetailKeyFieldNames did not check them while the master names were empty, so they
    // are checked now.
    checkFieldNames(GetDataSet(), FDetailKeyFieldNames);
  }
  // The checks above may raise, so the names are stored only after them; a refused value leaves
  // the old names in force.
  FMasterKeyFieldNames = AValue;
  FDetailKeyFields.clear();
  FDetailKeyFieldsAssigned = false;
  if (relation) relation->UpdateMasterDetailKeyFieldNames();
}

void TcxDBDataController::UpdateMasterKeyFields() {
  if (!HasRelations()) return;
  TcxCustomDataRelationList* relations = GetRelations();
  for (Integer i = 0; i < relations->Count(); ++i) {
    auto* relation = dynamic_cast<TcxDBDataRelation*>(relations->Items(i));
    if (!relation) continue;
    TcxDBDataController* pattern = dbPatternOf(relation);
    // The names come from each relation's detail pattern, and a relation without one gets empty
    // names. IsLinked and GetMasterKeyValue work with the field kept here, so this has to run
    // after a change of relations or pattern.
    setFieldNamesObject(relation->FMasterKeyField, pattern ? pattern->MasterKeyFieldNames() : std::string());
  }
}

void TcxDBDataController::RelationsChanged(TcxCustomDataRelation* ARelation) {
  inherited::RelationsChanged(ARelation);
  UpdateMasterKeyFields();
}

void TcxDBDataController::ChangeMasterRelation(TcxCustomDataRelation* ARelation, Integer AMasterRecordIndex) {
  ScopedRestore<bool> flag(FInRelationChange);
  // While this is set, CanLeaveFocusedRecord answers true at once, so changing the master does not
  // ask either side to finish an edit.
  FInRelationChange = true;
  UpdateLock<TcxCustomDataController> lock(this);
  FDetailKeyFields.clear();
  FDetailKeyFieldsAssigned = false;
  // The key is read before the inherited call, so whatever that call sets off finds the new
  // master's value. An index of -1 means no master record and leaves the key empty.
  if (auto* relation = dynamic_cast<TcxDBDataRelation*>(ARelation); relation && AMasterRecordIndex != -1)
    relation->GetMasterKeyValue(AMasterRecordIndex, FMasterKeyValue);
  else
    FMasterKeyValue = Variant();
  inherited::ChangeMasterRelation(ARelation, AMasterRecordIndex);
  // A clone's own relations name their master key fields after its pattern's levels, which
  // it reaches only through the relation it has now.
  UpdateMasterKeyFields();
  // The rebuild comes last because it needs the master key and the relations' key fields in place;
  // it is skipped when the clone is being detached.
  if (ARelation && AMasterRecordIndex != -1) RebuildStructure();
}

bool TcxDBDataController::CanChangeDetailExpanding(Integer ARecordIndex, bool AExpanding) {
  // In grid mode a record must have the focus before its details may open. The move is tried up to
  // twice, and expanding is refused if the focus still lies elsewhere. Collapsing needs no move.
  if (IsGridMode() && AExpanding) {
    for (int attempt = 0; attempt < 2 && GetFocusedRecordIndex() != ARecordIndex; ++attempt)
      ChangeFocusedRecordIndex(ARecordIndex);
    if (GetFocusedRecordIndex() != ARecordIndex) return false;
  }
  return inherited::CanChangeDetailExpanding(ARecordIndex, AExpanding);
}

void TcxDBDataController::GetDetailKeyFields(std::vector<TField*>& AList) {
  // The flag, not the size of the list, tells whether the names were looked up, so an empty result
  // is cached too. If FieldByName raises halfway, the flag stays false and the next call starts
  // over with a cleared list.
  if (!FDetailKeyFieldsAssigned) {
    FDetailKeyFields.clear();
    TDataSet* ds = GetDataSet();
    const std::string names = GetEffectiveDetailKeyFieldNames();
    if (ds && !names.empty()) {
      std::unique_ptr<TStringList> list(new TStringList);
      cxSplitFieldNames(names, list.get());
      for (Integer i = 0; i < list->Count(); ++i) FDetailKeyFields.push_back(ds->FieldByName(list->Strings(i)));
    }
    FDetailKeyFieldsAssigned = true;
  }
  AList = FDetailKeyFields;
}

TcxDBProviderDetailFilterAdapter* TcxDBDataController::GetDetailFilterAdapter() {
  TDataSet* ds = GetDataSet();
  Integer index = -1;
  // The result is never null: no data set, no registered adapter or an adapter of another class
  // all end in the exception below.
  if (ds && cxDetailFilterControllers()->FindAdapter(ds->ClassType(), index))
    if (auto* adapter = dynamic_cast<TcxDBProviderDetailFilterAdapter*>(cxDetailFilterControllers()->GetAdapter(index)))
      return adapter;
  throw EcxInvalidDataControllerOperation(cxGetResourceString(&scxDataDetailFilterControllerNotFound));
}

bool TcxDBDataController::IsDetailDataSetForOtherMaster() {
  if (GetDetailMode() != 2 || !DataModeController()->DetailInSQLMode()) return false;
  // A clone that does not follow the data set regards its records as another master's, so changes
  // there never replace what it has read.
  if (!DataModeController()->DetailInSync()) return true;
  // The clone marked as active owns the data set's present records, and one without a master key
  // has nothing to compare.
  if (DBProvider()->ActiveDetailCloneMark() || VarIsEmpty(FMasterKeyValue)) return false;
  TDataSet* ds = GetDataSet();
  if (!ds || !ds->Active()) return false;
  // With master key 7 and a current record whose detail key is 9 this is true, and the provider's
  // LayoutChanged and dataSetChanged leave this clone's records alone.
  return !VarEqualsSafe(currentFieldValues(ds, GetEffectiveDetailKeyFieldNames()), FMasterKeyValue);
}

void TcxDBDataController::DoDetailFirst() {
  if (GetDetailMode() != 2 || !DataModeController()->DetailInSQLMode() || VarIsEmpty(FMasterKeyValue)) return;
  // A query that still runs with this master's values is not opened again.
  if (DataModeController()->IsDetailCurrentQuery(GetEffectiveDetailKeyFieldNames(), FMasterKeyValue)) return;
  TcxDBDataProvider* provider = DBProvider();
  // The lock also cancels an edit in progress on the data set. The objects below unwind in reverse
  // order, so FInDetailFirst is restored before the notifications are released.
  provider->LockNotify();
  ScopeExit unlock([provider] { provider->UnlockNotify(); });
  ScopedRestore<bool> flag(FInDetailFirst);
  FInDetailFirst = true;
  provider->First();
  // Re-opening the query may have made its fields again, so the data fields are linked anew before
  // anything reads through them.
  if (provider->FieldsRecreatedAfterFirst()) UpdateFields();
  provider->SavePosition();
  // RestorePosition also empties the saved bookmark, so a record loaded later cannot be taken for
  // the saved one. The current index is then set to 0, the first detail record.
  provider->RestorePosition();
  provider->SetCurrentRecordIndex(0);
}

bool TcxDBDataController::CanLeaveFocusedRecord() {
  if (FInRelationChange) return true;
  auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation());
  if (!relation) return inherited::CanLeaveFocusedRecord();
  TcxCustomDataController* master = relation->DataController();
  // The master is asked first, and its refusal ends the matter before either side is made to
  // finish an edit.
  if (!master->CanLeaveFocusedRecord()) return false;
  // Finishing an edit may free the views (and with them the controllers) of either side.
  TcxDataListenerLink masterLink(master);
  TcxDataListenerLink selfLink(this);
  master->EnsureBrowseMode();
  // Ending the master's edit may have freed this controller, so the link is tested before any
  // member is used. If either side is gone, the answer is false.
  if (selfLink.DataController()) EnsureBrowseMode();
  return masterLink.DataController() && selfLink.DataController();
}

void TcxDBDataController::assignMasterDetailKeys() {
  // The provider's AssignItemValues calls this, so a detail record added under master 7 gets 7 in
  // its detail key field.
  if (!Options().Contains(dcoAssignMasterDetailKeys) || !IsDetailMode() || VarIsEmpty(FMasterKeyValue)) return;
  std::vector<TField*> fields;
  GetDetailKeyFields(fields);
  if (!fields.empty()) cxSetFieldValues(GetDataSet(), fields, FMasterKeyValue);
}

bool TcxDBDataController::CanSyncMasterChain() {
  // Walks from this controller up to the topmost master. One level that is not in sync mode, has
  // no key fields or is being edited refuses the whole chain, since every data set on the way may
  // have to move.
  for (TcxCustomDataController* dc = this; dc; dc = dc->GetMasterDataController()) {
    auto* db = dynamic_cast<TcxDBDataController*>(dc);
    if (!db || !db->DBProvider()->IsSyncMode() || !db->HasKeyFields() || db->DBProvider()->IsEditing()) return false;
  }
  return true;
}

TcxDBDataController* TcxDBDataController::SyncMasterChain() {
  auto* relation = dynamic_cast<TcxDBDataRelation*>(GetMasterRelation());
  const std::string detailNames = GetEffectiveDetailKeyFieldNames();
  // The recursion ends at a controller without a linked master, which returns itself. A null
  // result means that the chain could not be followed.
  if (!relation || detailNames.empty()) return this;
  auto* master = dynamic_cast<TcxDBDataController*>(relation->DataController());
  if (!master || !DBProvider()->IsSyncMode() || !CanSyncMasterChain() || master->IsCreatingLinkObject()) return nullptr;
  TDataSet* detailSet = GetDataSet();
  TDataSet* masterSet = master->GetDataSet();
  if (!detailSet || !masterSet || detailSet->IsEmpty()) return nullptr;
  ScopedRestore<bool> syncing(FInMasterSync);
  FInMasterSync = true;
  bool found;
  {
    // The master's flag is held only for this block, because the recursive call below sets it
    // again for its own step.
    ScopedRestore<bool> masterSyncing(master->FInMasterSync);
    master->FInMasterSync = true;
    Variant detailValues = currentFieldValues(detailSet, detailNames);
    // A detail record with OrderId 7 needs the master record with Id 7; the master data set is
    // moved only when it does not stand there yet.
    found = VarEqualsSafe(currentFieldValues(masterSet, MasterKeyFieldNames()), detailValues);
    if (!found) {
      TcxCustomDataProvider* provider = master->Provider();
      // In the locate state the master's provider does not let the focused row follow the move;
      // focusDataSetRecord sets the focus below, once the chain above is settled.
      provider->BeginLocate();
      ScopeExit endLocate([provider] { provider->EndLocate(); });
      found = masterSet->Locate(MasterKeyFieldNames(), detailValues, TLocateOptions{});
    }
  }
  if (!found) return nullptr;
  // The master first brings its own masters into line. What comes back may be another controller
  // than master, namely the clone that shows the record, so the steps below work on synced.
  TcxDBDataController* synced = master->SyncMasterChain();
  if (!synced) return nullptr;
  synced->focusDataSetRecord();
  const Integer record = synced->GetFocusedRecordIndex();
  const Integer relationIndex = relation->Index();
  // The relation index comes from this controller's relation, so it is checked against the
  // relations of synced before use.
  if (record < 0 || !synced->HasRelations() || relationIndex >= synced->GetRelations()->Count()) return nullptr;
  synced->ChangeDetailExpanding(record, true);
  synced->ChangeDetailActiveRelationIndex(record, relationIndex);
  return dynamic_cast<TcxDBDataController*>(synced->GetDetailDataController(record, relationIndex));
}

// ---------------------------------------------------------------------------------------
// Provider

bool TcxDBDataProvider::IsActiveDetailClone() {
  TcxDBDataController* dc = DBDataController();
  // The order of these tests matters: in SQL mode IsSyncMode calls this method, so testing
  // DetailInSQLMode first keeps the two from calling each other without end.
  if (!dc->IsDetailMode() || dc->DataModeController()->DetailInSQLMode() || !IsSyncMode()) return FActiveDetailClone;
  if (FInEditRecord) return true;
  std::vector<TcxDBDataProvider*> others = providersOnDataSet(false);
  bool otherInserting = false;
  for (TcxDBDataProvider* other : others) {
    // Only one clone can be editing the shared data set, so another provider's edit rules this one
    // out.
    if (other->FInEditRecord) return false;
    if (other->FInInsertCall) otherInserting = true;
  }
  TDataSet* ds = DataSet();
  const bool newItemRowInserting =
      dc->NewItemRowEnabled() && dc->IsNewItemRowFocused() && ds && ds->State() == dsInsert;
  // Outside its own insert call, a clone is passed over when another provider is inserting, or
  // when it has neither a focused row nor the mark. An insertion in its focused new item row
  // overrides both.
  if (!FInInsertCall && ((dc->GetFocusedRowIndex() == -1 && !FActiveDetailClone) || otherInserting) &&
      !newItemRowInserting)
    return false;
  return true;
}

bool TcxDBDataProvider::isCurrentDetailOfMaster() {
  TcxDBDataController* dc = DBDataController();
  TDataSet* ds = DataSet();
  // IsEOF uses this to stop reading a sorted data set: with detail keys 7, 7, 9 and master 7,
  // reading ends at the third record.
  return VarEqualsSafe(currentFieldValues(ds, dc->GetEffectiveDetailKeyFieldNames()), dc->MasterKeyValue());
}

void TcxDBDataProvider::SetActiveDetailClone() {
  TcxDBDataController* dc = DBDataController();
  TcxCustomDataRelation* relation = dc->GetMasterRelation();
  if (!relation) return;
  // The data set now serves this clone. The other clones of the same level share it: they
  // give up the mark and their focused record, so that none of them moves the data set back
  // to its own master's records when it is painted or focused again. They drop the focus as
  // in a relation change: the data set is not moved and no edit is asked to finish.
  for (TcxDBDataProvider* other : providersOnDataSet(false)) {
    TcxDBDataController* otherDc = other->DBDataController();
    TcxCustomDataRelation* otherRelation = otherDc->GetMasterRelation();
    // The same item means the same detail level; providers of other levels on this data set keep
    // their mark and focus.
    if (!otherRelation || otherRelation->Item() != relation->Item()) continue;
    // Remembered because the mark is cleared before DoInsertingChanged is called, so the handling
    // of that call already sees the new state.
    const bool wasActive = other->FActiveDetailClone;
    other->FActiveDetailClone = false;
    if (otherDc->GetFocusedRecordIndex() != -1) {
      ScopedRestore<bool> flag(otherDc->FInRelationChange);
      otherDc->FInRelationChange = true;
      otherDc->ChangeFocusedRowIndex(-1);
    }
    if (wasActive) otherDc->DoInsertingChanged();
  }
  if (!FActiveDetailClone) {
    FActiveDetailClone = true;
    dc->DoInsertingChanged();
  }
}

bool TcxDBDataProvider::GetDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDBDataController* dc = DBDataController();
  if (!dc->HasRelations() || ARelationIndex < 0 || ARelationIndex >= dc->GetRelations()->Count())
    return inherited::GetDetailHasChildren(ARecordIndex, ARelationIndex);
  auto* relation = dynamic_cast<TcxDBDataRelation*>(dc->GetRelations()->Items(ARelationIndex));
  TcxDBDataController* detail = relation ? dbPatternOf(relation) : nullptr;
  if (!detail) return inherited::GetDetailHasChildren(ARecordIndex, ARelationIndex);
  // True is the answer wherever the details are not looked up, so the record can still be
  // expanded; a handler also starts from it.
  bool result = true;
  Variant value;
  relation->GetMasterKeyValue(ARecordIndex, value);
  const std::string names = detail->GetEffectiveDetailKeyFieldNames();
  if (dc->OnDetailHasChildren) {
    dc->OnDetailHasChildren(dc, ARecordIndex, ARelationIndex, names, value, result);
    return result;
  }
  // In grid mode or SQL mode the data set is not searched, and the answer stays true.
  if (detail->IsGridMode() || detail->DataModeController()->DetailInSQLMode()) return result;
  TDataSet* ds = detail->GetDataSet();
  if (!ds || !ds->Active()) return false;
  // Without a link there is no key to search for, so the record counts as having details.
  if (names.empty() || VarIsEmpty(value)) return result;
  TcxDBDataProvider* detailProvider = detail->DBProvider();
  detailProvider->LockNotify();
  ScopeExit unlock([detailProvider] { detailProvider->UnlockNotify(); });
  detailProvider->SavePosition();
  // The two scope exits run in reverse order: the position is restored while notifications are
  // still locked, and only then are they released. The views thus do not follow the search.
  ScopeExit restore([detailProvider] { detailProvider->RestorePosition(); });
  return ds->Locate(names, value, TLocateOptions{});
}
