// cxCustomDataDetails: master-detail relations, the per-record detail objects and the
// controller's operations on its details.
#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataDetails.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataInternal.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDataStorage.h"
#include "platform/rtl/Scoped.h"

using custom_data_internal::dataError;

// ---------------------------------------------------------------------------------------
// Relation

TcxCustomDataRelation::TcxCustomDataRelation(const TcxDataRelationArgs* AArgs)
    : FRelationList(AArgs->RelationList), FItem(AArgs->Item) {
  // AddRelation reports the change at once. Unless the list is locked, Update and RelationsChanged
  // therefore run with this relation while the constructor of a derived relation class has not run
  // yet.
  FRelationList->AddRelation(this);
}

// The back pointer is cleared before the pattern is told, so ChangeMasterRelation no longer finds
// itself in the relation. The pattern keeps its own FIsPattern flag and loses just the binding.
void TcxCustomDataRelation::BeforeDestruction() {
  if (TcxCustomDataController* pattern = FDetailDataController) {
    FDetailDataController = nullptr;
    pattern->SetMasterRelation(nullptr, pattern->FIsPattern);
  }
  // RemoveRelation sets FRelationList to null, so a relation that has already left its list does
  // not leave it twice.
  if (FRelationList) FRelationList->RemoveRelation(this);
  inherited::BeforeDestruction();
}

Integer TcxCustomDataRelation::Index() const { return FRelationList->IndexOf(this); }
TcxCustomDataController* TcxCustomDataRelation::DataController() const { return FRelationList->DataController(); }
void TcxCustomDataRelation::Changed() { FRelationList->Changed(this); }

// ---------------------------------------------------------------------------------------
// Detail info and detail object

TcxDetailInfoObject::~TcxDetailInfoObject() {
  // The field is emptied before the free, so code that runs while the link object is destroyed
  // cannot reach it through this info.
  TObject* link = LinkObject;
  LinkObject = nullptr;
  FreeObject(link);
}

TcxDetailObject::~TcxDetailObject() { Clear(); }

// Each info leaves the vector before it is freed, so the list stays consistent while destructors
// run. With three infos, InfoCount() is already 2 while the third one is being destroyed.
void TcxDetailObject::Clear() {
  while (!FInfoObjects.empty()) {
    TcxDetailInfoObject* info = FInfoObjects.back();
    FInfoObjects.pop_back();
    FreeObject(info);
  }
}

// Drops just the mark that the answer is known, which makes HasDetailRecords ask the provider
// again. The old HasChildren value stays behind, so read it only when HasChildrenAssigned is set.
// Link objects are not touched.
bool TcxDetailObject::ResetHasChildren() {
  bool result = false;
  for (TcxDetailInfoObject* info : FInfoObjects)
    if (info && info->HasChildrenAssigned) {
      info->HasChildrenAssigned = false;
      result = true;
    }
  return result;
}

// The slot stays in the list as null, because a position in the list is a relation index. Clearing
// info 1 of three leaves InfoCount() at 3 and info 2 where it was.
void TcxDetailObject::ClearInfo(Integer AIndex) {
  if (AIndex < 0 || AIndex >= InfoCount()) return;
  TcxDetailInfoObject* info = FInfoObjects[static_cast<size_t>(AIndex)];
  FInfoObjects[static_cast<size_t>(AIndex)] = nullptr;
  FreeObject(info);
}

// A count below the present one removes nothing, and the clamp uses the resulting InfoCount(), not
// ACount. A new object with ActiveRelationIndex -1 gets 0 when ACount is 2; an index of 5 becomes
// 1.
void TcxDetailObject::SetInfoCount(Integer ACount) {
  if (ACount > InfoCount()) FInfoObjects.resize(static_cast<size_t>(ACount), nullptr);
  if (FInfoObjects.empty())
    ActiveRelationIndex = -1;
  else
    ActiveRelationIndex = std::clamp(ActiveRelationIndex, 0, InfoCount() - 1);
}

// Null stands both for an index out of range and for a slot that was not filled yet, so callers
// need a single test for the two cases.
TcxDetailInfoObject* TcxDetailObject::GetInfo(Integer AIndex) const {
  return AIndex >= 0 && AIndex < InfoCount() ? FInfoObjects[static_cast<size_t>(AIndex)] : nullptr;
}

bool TcxDetailObject::HasNoLinkObjects() const {
  return std::none_of(FInfoObjects.begin(), FInfoObjects.end(),
                      [](TcxDetailInfoObject* info) { return info && info->LinkObject; });
}

TObject* TcxDetailObject::GetLinkObject(Integer AIndex) const {
  TcxDetailInfoObject* info = GetInfo(AIndex);
  return info ? info->LinkObject : nullptr;
}

// Takes ownership of AInfo and frees the info it replaces. Index 2 on an empty list gives three
// slots, with 0 and 1 null.
void TcxDetailObject::SetInfo(Integer AIndex, TcxDetailInfoObject* AInfo) {
  if (AIndex < 0) return;
  if (AIndex >= InfoCount()) FInfoObjects.resize(static_cast<size_t>(AIndex) + 1, nullptr);
  // The reference is taken after the resize, which may move the vector's elements and would leave
  // an earlier reference dangling.
  TcxDetailInfoObject*& slot = FInfoObjects[static_cast<size_t>(AIndex)];
  // Storing the same info again must stop here, or the free below would destroy the object that
  // the slot still holds.
  if (slot == AInfo) return;
  TcxDetailInfoObject* old = slot;
  slot = AInfo;
  FreeObject(old);
}

// Makes the info on first use. A link object stored earlier is overwritten without being freed, so
// the slot should hold none; GetDetailLinkObject calls this after it has found no link there.
void TcxDetailObject::SetLinkObject(Integer AIndex, TObject* ALinkObject) {
  if (AIndex < 0) return;
  TcxDetailInfoObject* info = GetInfo(AIndex);
  if (!info) {
    info = new TcxDetailInfoObject;
    SetInfo(AIndex, info);
  }
  info->LinkObject = ALinkObject;
}

// ---------------------------------------------------------------------------------------
// Relation list

void TcxCustomDataRelationList::BeforeDestruction() {
  // The relations go while the list is still whole, since each one calls back into RemoveRelation,
  // which uses both FItems and the controller.
  Clear();
  inherited::BeforeDestruction();
}

// Nothing is pushed into FItems here: the relation's constructor joins the list itself, so pushing
// it again would enter it twice.
TcxCustomDataRelation* TcxCustomDataRelationList::Add(TObject* AItem) {
  TcxDataRelationArgs args{this, AItem};
  return As<TcxCustomDataRelation>(
      FDataController->GetRelationClass()->CreateInstance(const_cast<TcxDataRelationArgs*>(&args)));
}

// The lock turns the removal of the old relations and the adding of the new ones into one
// Update(nullptr) at the end. A null AList leaves the list empty.
void TcxCustomDataRelationList::Assign(TcxCustomDataRelationList* AList) {
  UpdateLock<TcxCustomDataRelationList> lock(this);
  Clear();
  if (!AList) return;
  for (TcxCustomDataRelation* relation : AList->FItems) Add(relation->Item())->Assign(relation);
}

// Must pair with BeginUpdate. The call to Changed gets through when the count is back at 0, so
// nested locks report once, from the outermost one, and they do so even if nothing was changed in
// between.
void TcxCustomDataRelationList::EndUpdate() {
  --FLockCount;
  Changed(nullptr);
}

void TcxCustomDataRelationList::Clear() {
  // Leaving before the lock is taken avoids the Update that releasing the lock would cause on an
  // already empty list.
  if (FItems.empty()) return;
  // The loop ends because freeing a relation runs its BeforeDestruction, which erases it from
  // FItems. The lock holds back the Update that every removal would otherwise start.
  UpdateLock<TcxCustomDataRelationList> lock(this);
  while (!FItems.empty()) FItems.back()->Free();
}

TcxCustomDataRelation* TcxCustomDataRelationList::FindByItem(TObject* AItem) const {
  for (TcxCustomDataRelation* relation : FItems)
    if (relation->Item() == AItem) return relation;
  return nullptr;
}

Integer TcxCustomDataRelationList::IndexOf(const TcxCustomDataRelation* ARelation) const {
  auto it = std::find(FItems.begin(), FItems.end(), ARelation);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

// A change made under a lock is not queued. EndUpdate later reports null instead, so Update cannot
// rely on learning which relation changed.
void TcxCustomDataRelationList::Changed(TcxCustomDataRelation* ARelation) {
  if (FLockCount == 0) Update(ARelation);
}

void TcxCustomDataRelationList::AddRelation(TcxCustomDataRelation* ARelation) {
  FItems.push_back(ARelation);
  Changed(ARelation);
}

void TcxCustomDataRelationList::RemoveRelation(TcxCustomDataRelation* ARelation) {
  // The clones of the relation belong to the master's records: they go first.
  FDataController->DetachDetailClones(ARelation);
  // The relation may leave only after its clones: DetachDetailClones finds their slots through
  // IndexOf, which would answer -1 after the erase and so clear nothing.
  FItems.erase(std::remove(FItems.begin(), FItems.end(), ARelation), FItems.end());
  // From here on Index(), DataController() and Changed() of the relation must not be called, since
  // they go through this pointer. forgetOwnLinkObject tests it for that reason.
  ARelation->FRelationList = nullptr;
  Changed(nullptr);
}

// Keeps the hidden detail column in step with the relations. It exists while there is at least one
// relation: the first relation creates it, the removal of the last one frees it, and a change in
// between keeps it but empties the infos of every record.
void TcxCustomDataRelationList::Update(TcxCustomDataRelation* ARelation) {
  TcxCustomDataController* dc = FDataController;
  if (dc->IsDestroying()) return;
  UpdateLock<TcxCustomDataController> lock(dc);
  if (FItems.empty()) {
    // The detail objects go with their column.
    TcxCustomDataField* field = FDataField;
    // With the pointer cleared first, PeekDetailObject and the methods that test DataField() see
    // no column while the field is being destroyed.
    FDataField = nullptr;
    FreeObject(field);
  } else if (FDataField) {
    // Relation indexes or a pattern may have changed, so link objects and cached has-children
    // answers are dropped and made again on demand. The detail objects stay, and with them the
    // expanded state.
    dc->ClearAllDetailLinkObjects();
  } else {
    // The object value type lets the column hold the pointer to each record's detail object.
    FDataField = dc->AddInternalField();
    FDataField->SetValueTypeClass(TcxObjectValueType::Instance());
  }
  dc->RelationsChanged(ARelation);
}

// Does not raise an error for a bad index but answers null, so loops and checks after a reload can
// call it freely. The cast relies on this column holding nothing but TcxDetailObject instances,
// which GetDetailObject puts there.
TcxDetailObject* TcxCustomDataRelationList::PeekDetailObject(Integer ARecordIndex) {
  if (!FDataField || ARecordIndex < 0 || ARecordIndex >= FDataController->GetRecordCount()) return nullptr;
  TcxValueDef* def = FDataField->ValueDef();
  if (!def) return nullptr;
  return static_cast<TcxDetailObject*>(
      TcxObjectValueType::VariantToObject(FDataController->DataStorage()->GetValue(ARecordIndex, def)));
}

// With FMasterRelation cleared, a clone's forgetOwnLinkObject returns at once instead of looking
// for its info in a record that is being emptied.
void TcxCustomDataRelationList::freeDetailObject(Integer ARecordIndex, TcxDetailObject* AObject) {
  // The clones it links stop being clones before they go.
  for (Integer i = 0; i < AObject->InfoCount(); ++i)
    if (TObject* link = AObject->GetLinkObject(i))
      if (TcxCustomDataController* clone = FDataController->GetDetailDataControllerByLinkObject(link))
        clone->FMasterRelation = nullptr;
  // There is no direct free of AObject: overwriting the record's value with Null is what lets it
  // go, so AObject must not be used afterwards.
  FDataController->DataStorage()->SetValue(ARecordIndex, FDataField->ValueDef(), Null());
}

// Not a plain read: it can create the record's detail object, resize it or drop it. Use
// PeekDetailObject where the state must stay as it is.
TcxDetailObject* TcxCustomDataRelationList::GetDetailObject(Integer ARecordIndex) {
  FDataController->CheckRecordIndex(ARecordIndex);
  if (!FDataField || ARecordIndex < 0) return nullptr;
  TcxDetailObject* result = PeekDetailObject(ARecordIndex);
  // Whether a level is connected is judged by the relations of the pattern, not by those of this
  // controller. A controller without a master relation is its own pattern.
  TcxCustomDataController* pattern = FDataController->GetPatternDataController();
  TcxCustomDataRelationList* patternRelations = pattern ? pattern->FRelations.get() : nullptr;
  bool connected = false;
  if (patternRelations)
    for (TcxCustomDataRelation* relation : patternRelations->FItems)
      if (relation->DetailDataController()) connected = true;
  // Without a connected level the stored object is dropped too, so the record loses its expanded
  // state and active relation.
  if (!connected) {
    if (result) freeDetailObject(ARecordIndex, result);
    return nullptr;
  }
  if (!result) {
    result = new TcxDetailObject;
    result->ActiveRelationIndex = FDataController->GetDefaultActiveRelationIndex();
    FDataController->DataStorage()->SetValue(ARecordIndex, FDataField->ValueDef(),
                                             TcxObjectValueType::ObjectToVariant(result));
  }
  // Done on every call, so an object made before a relation was added gets its new slot. It also
  // limits the default active index set above: a default of 3 with two relations ends as 1.
  result->SetInfoCount(Count());
  return result;
}

// An ARelationIndex of -1 means all relations. The info goes together with its link object and its
// cached answer, while the detail object and its Expanded flag stay. The result is true even if
// the removed info had no link object.
bool TcxCustomDataRelationList::ClearDetailObject(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDetailObject* object = PeekDetailObject(ARecordIndex);
  if (!object) return false;
  bool result = false;
  for (Integer i = 0; i < object->InfoCount(); ++i) {
    if (ARelationIndex != -1 && i != ARelationIndex) continue;
    if (object->GetInfo(i)) {
      object->ClearInfo(i);
      result = true;
    }
  }
  return result;
}

// Unlike ClearDetailObject this removes the whole detail object, so expansion and active relation
// are lost as well.
bool TcxCustomDataRelationList::FreeDetailObjects() {
  bool result = false;
  for (Integer i = 0; i < FDataController->GetRecordCount(); ++i)
    if (TcxDetailObject* object = PeekDetailObject(i)) {
      freeDetailObject(i, object);
      result = true;
    }
  return result;
}

bool TcxCustomDataRelationList::HasDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex) {
  TcxDetailObject* object = PeekDetailObject(ARecordIndex);
  return object && object->GetLinkObject(ARelationIndex) != nullptr;
}

// Just forgets the pointer, without freeing the field, and lets each relation forget its own
// references.
void TcxCustomDataRelationList::RemoveDataField(TcxCustomDataField* AField) {
  if (AField == FDataField) FDataField = nullptr;
  for (TcxCustomDataRelation* relation : FItems) relation->RemoveDataField(AField);
}

// ---------------------------------------------------------------------------------------
// The controller's master-detail operations

bool TcxCustomDataController::HasRelations() const { return FRelations && FRelations->Count() > 0; }

// Creates the list on first use. Code that merely wants to know whether there are relations should
// call HasRelations, which creates nothing.
TcxCustomDataRelationList* TcxCustomDataController::GetRelations() {
  if (!FRelations) FRelations.reset(New<TcxCustomDataRelationList>(this));
  return FRelations.get();
}

TClass TcxCustomDataController::GetRelationClass() { return TcxCustomDataRelation::StaticClass(); }

// Binds with record index -1, which marks a pattern and not the clone of a record. The lock spans
// both steps because each can rebuild the structure.
void TcxCustomDataController::SetMasterRelation(TcxCustomDataRelation* ARelation, bool AIsPattern) {
  UpdateLock<TcxCustomDataController> lock(this);
  ChangeMasterRelation(ARelation, -1);
  SetIsPattern(AIsPattern);
}

// An AMasterRecordIndex of -1 attaches this controller as the relation's pattern, or detaches it
// when ARelation is null. Any other index binds it as the clone for that master record, and then
// the relation's FDetailDataController is left alone, since it refers to the pattern.
void TcxCustomDataController::ChangeMasterRelation(TcxCustomDataRelation* ARelation, Integer AMasterRecordIndex) {
  if (!ARelation && !FMasterRelation && AMasterRecordIndex == -1 && FMasterRecordIndex == -1) return;
  UpdateLock<TcxCustomDataController> lock(this);
  if (FMasterRelation) {
    if (FMasterRelation->FDetailDataController == this && AMasterRecordIndex == -1)
      FMasterRelation->FDetailDataController = nullptr;
    // Sent while FMasterRelation is still the old relation, because RelationsChanged uses it to
    // find the root whose clones have to go.
    if (FRelations) FRelations->Changed(nullptr);
  }
  FMasterRelation = ARelation;
  if (AMasterRecordIndex == -1 && ARelation) {
    ARelation->FDetailDataController = this;
    // Makes the master's list run Update, so link objects built before this pattern was attached
    // are dropped.
    ARelation->Changed();
  }
  FMasterRecordIndex = AMasterRecordIndex;
  UpdateStructure();
}

void TcxCustomDataController::SetIsPattern(bool AValue) {
  // The answer of IsPattern() is compared, not the flag, so the structure is rebuilt only if the
  // effective state flips.
  const bool wasPattern = IsPattern();
  FIsPattern = AValue;
  if (wasPattern != IsPattern() && !(FOwner && FOwner->ComponentState().Contains(csDestroying)) && !FDestroying)
    RebuildStructure();
}

// Answers 0 for a controller that is neither pattern nor clone, 1 for a pattern and 2 for the
// clone of a master record. The master relation outranks the flag: bound to record 4, the answer
// is 2 even with FIsPattern set.
Integer TcxCustomDataController::GetDetailMode() const {
  if (FMasterRelation) return FMasterRecordIndex == -1 ? 1 : 2;
  return FIsPattern ? 1 : 0;
}

TcxCustomDataController* TcxCustomDataController::GetMasterDataController() const {
  return FMasterRelation ? FMasterRelation->DataController() : nullptr;
}

TcxCustomDataController* TcxCustomDataController::GetRootDataController() {
  TcxCustomDataController* result = this;
  while (TcxCustomDataController* master = result->GetMasterDataController()) result = master;
  return result;
}

namespace {
// Looks through all relations of one level before going deeper. A relation that matches but has no
// controller attached ends the search on that level's branch with null.
TcxCustomDataController* findPatternByItem(TcxCustomDataController* AController, TObject* AItem) {
  if (!AController->HasRelations()) return nullptr;
  TcxCustomDataRelationList* relations = AController->GetRelations();
  for (Integer i = 0; i < relations->Count(); ++i)
    if (relations->Items(i)->Item() == AItem) return relations->Items(i)->DetailDataController();
  for (Integer i = 0; i < relations->Count(); ++i)
    if (TcxCustomDataController* pattern = relations->Items(i)->DetailDataController())
      if (TcxCustomDataController* result = findPatternByItem(pattern, AItem)) return result;
  return nullptr;
}
}  // namespace

// The relation a clone is bound to may belong to the list of another clone, which is why the
// pattern is looked up from the root by the relation's Item. The result is null if no controller
// is attached there.
TcxCustomDataController* TcxCustomDataController::GetPatternDataController() {
  if (!FMasterRelation) return this;
  return findPatternByItem(GetRootDataController(), FMasterRelation->Item());
}

bool TcxCustomDataController::GetDetailExpanding(Integer ARecordIndex) {
  if (!FRelations) return false;
  TcxDetailObject* object = FRelations->GetDetailObject(ARecordIndex);
  return object && object->Expanded;
}

// Returns true only if the state really changed. The Expanding or Collapsing event can refuse; the
// Expanded or Collapsed event follows once the flag is set and the change is reported.
bool TcxCustomDataController::ChangeDetailExpanding(Integer ARecordIndex, bool AExpanded) {
  if (GetDetailExpanding(ARecordIndex) == AExpanded) return false;
  EnsureBrowseMode();
  // The index is tested after EnsureBrowseMode, against the record count as it is then.
  if (ARecordIndex < 0 || ARecordIndex >= GetRecordCount()) return false;
  TcxDetailObject* object = GetRelations()->GetDetailObject(ARecordIndex);
  if (!object || !CanChangeDetailExpanding(ARecordIndex, AExpanded)) return false;
  // The handler may have changed the records.
  object = GetRelations()->GetDetailObject(ARecordIndex);
  if (!object) return false;
  object->Expanded = AExpanded;
  Change(dccDetail);
  if (AExpanded)
    DoDetailExpanded(ARecordIndex);
  else
    DoDetailCollapsed(ARecordIndex);
  return true;
}

bool TcxCustomDataController::CanChangeDetailExpanding(Integer ARecordIndex, bool AExpanding) {
  bool allow = true;
  if (AExpanding)
    DoDetailExpanding(ARecordIndex, allow);
  else
    DoDetailCollapsing(ARecordIndex, allow);
  return allow;
}

void TcxCustomDataController::DoDetailExpanding(Integer ARecordIndex, bool& AAllow) {
  if (OnDetailExpanding) OnDetailExpanding(this, ARecordIndex, AAllow);
}
void TcxCustomDataController::DoDetailExpanded(Integer ARecordIndex) {
  if (OnDetailExpanded) OnDetailExpanded(this, ARecordIndex);
}
void TcxCustomDataController::DoDetailCollapsing(Integer ARecordIndex, bool& AAllow) {
  if (OnDetailCollapsing) OnDetailCollapsing(this, ARecordIndex, AAllow);
}
void TcxCustomDataController::DoDetailCollapsed(Integer ARecordIndex) {
  if (OnDetailCollapsed) OnDetailCollapsed(this, ARecordIndex);
}

Integer TcxCustomDataController::GetDetailActiveRelationIndex(Integer ARecordIndex) {
  if (!FRelations) return -1;
  TcxDetailObject* object = FRelations->GetDetailObject(ARecordIndex);
  return object ? object->ActiveRelationIndex : -1;
}

// The index is stored unchecked and limited by the next GetDetailObject call: with two relations,
// a stored 7 is read back as 1.
void TcxCustomDataController::ChangeDetailActiveRelationIndex(Integer ARecordIndex, Integer ARelationIndex) {
  if (GetDetailActiveRelationIndex(ARecordIndex) == ARelationIndex) return;
  EnsureBrowseMode();
  TcxDetailObject* object = GetRelations()->GetDetailObject(ARecordIndex);
  if (!object) return;
  object->ActiveRelationIndex = ARelationIndex;
  Change(dccDetail);
}

// Returns the record's link object, creating it if needed. A nested request made while one is
// being created gets null instead of starting another creation.
TObject* TcxCustomDataController::GetDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex) {
  if (!FRelations || ARelationIndex < 0 || ARelationIndex >= FRelations->Count()) return nullptr;
  TcxDetailObject* object = FRelations->GetDetailObject(ARecordIndex);
  if (!object) return nullptr;
  if (TObject* link = object->GetLinkObject(ARelationIndex)) return link;
  TObject* result = nullptr;
  if (!FCreatingLinkObject) {
    TcxCustomDataController* pattern = GetPatternDataController();
    if (pattern == this) pattern = nullptr;
    // The pattern is marked as well, and its former mark is restored afterwards, because an outer
    // call may have set it already. This controller's own mark can simply go back to false, as the
    // branch is entered only when it was false.
    const bool patternWasCreating = pattern ? pattern->FCreatingLinkObject : false;
    FCreatingLinkObject = true;
    if (pattern) pattern->FCreatingLinkObject = true;
    ScopeExit clearMarks([&] {
      FCreatingLinkObject = false;
      if (pattern) pattern->FCreatingLinkObject = patternWasCreating;
    });
    TObject* link = CreateDetailLinkObject(FRelations->Items(ARelationIndex), ARecordIndex);
    // Making the link may have reloaded the master: the link belongs to this record only
    // while the record still holds the same detail object.
    if (link && (ARecordIndex < 0 || ARecordIndex >= GetRecordCount() ||
                 FRelations->PeekDetailObject(ARecordIndex) != object)) {
      FreeObject(link);
      link = nullptr;
    }
    if (link) object->SetLinkObject(ARelationIndex, link);
    result = link;
  }
  // If creation gave nothing, or the link was discarded, one more attempt is made, which fetches
  // the detail object anew. The flag stops the inner call from retrying in turn.
  if (!result && !FInLinkObjectRetry && !FCreatingLinkObject) {
    FInLinkObjectRetry = true;
    ScopeExit clearRetry([this] { FInLinkObjectRetry = false; });
    result = GetDetailLinkObject(ARecordIndex, ARelationIndex);
  }
  return result;
}

bool TcxCustomDataController::HasDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex) {
  return FRelations && FRelations->HasDetailLinkObject(ARecordIndex, ARelationIndex);
}

TcxCustomDataController* TcxCustomDataController::GetDetailDataController(Integer ARecordIndex,
                                                                          Integer ARelationIndex) {
  TObject* link = GetDetailLinkObject(ARecordIndex, ARelationIndex);
  return link ? GetDetailDataControllerByLinkObject(link) : nullptr;
}

// An existing clone answers with its real record count. Without one the provider is asked once and
// the answer is cached in the info, so that no clone has to be made just to find out.
bool TcxCustomDataController::HasDetailRecords(Integer ARecordIndex, Integer ARelationIndex) {
  if (FRelations && FRelations->HasDetailLinkObject(ARecordIndex, ARelationIndex)) {
    TcxCustomDataController* clone =
        GetDetailDataControllerByLinkObject(FRelations->PeekDetailObject(ARecordIndex)->GetLinkObject(ARelationIndex));
    return clone && clone->GetRecordCount() > 0;
  }
  // Nothing is cached for an inactive provider, so the question is put again once it is active.
  if (!FProvider->IsActive()) return false;
  TcxDetailObject* object = GetRelations()->GetDetailObject(ARecordIndex);
  if (!object) return true;
  TcxDetailInfoObject* info = object->GetInfo(ARelationIndex);
  if (!info) {
    info = new TcxDetailInfoObject;
    object->SetInfo(ARelationIndex, info);
  }
  if (!info->HasChildrenAssigned) {
    info->HasChildren = FProvider->GetDetailHasChildren(ARecordIndex, ARelationIndex);
    info->HasChildrenAssigned = true;
  }
  return info->HasChildren;
}

void TcxCustomDataController::ClearDetailLinkObjects(Integer ARecordIndex, Integer ARelationIndex) {
  if (FRelations && FRelations->ClearDetailObject(ARecordIndex, ARelationIndex)) Change(dccDetail);
}

// Removes the infos of all records but keeps their detail objects, so expanded records stay
// expanded; ClearDetails removes both.
void TcxCustomDataController::ClearAllDetailLinkObjects() {
  if (!FRelations || !FRelations->DataField()) return;
  UpdateLock<TcxCustomDataController> lock(this);
  for (Integer i = 0; i < GetRecordCount(); ++i) ClearDetailLinkObjects(i, -1);
}

void TcxCustomDataController::ClearDetails() {
  if (!FRelations || !FRelations->DataField()) return;
  UpdateLock<TcxCustomDataController> lock(this);
  if (FRelations->FreeDetailObjects()) Change(dccDetail);
}

bool TcxCustomDataController::HasDetailControllers() const {
  if (!FRelations) return false;
  for (Integer i = 0; i < FRelations->Count(); ++i)
    if (FRelations->Items(i)->DetailDataController()) return true;
  return false;
}

// Sets the flags directly, so neither the collapsing nor the collapsed event is raised and no
// handler can refuse.
void TcxCustomDataController::CollapseDetails() {
  EnsureBrowseMode();
  if (!FRelations || !FRelations->DataField()) return;
  UpdateLock<TcxCustomDataController> lock(this);
  for (Integer i = 0; i < GetRecordCount(); ++i) {
    ClearDetailLinkObjects(i, -1);
    if (TcxDetailObject* object = FRelations->PeekDetailObject(i))
      if (object->Expanded) {
        object->Expanded = false;
        Change(dccDetail);
      }
  }
}

// If the level belongs to this controller, all its link objects go. Otherwise the search goes down
// through the clones that already exist, without creating any.
void TcxCustomDataController::ClearDetailLinks(TObject* ARelationItem) {
  if (!FRelations) return;
  if (FRelations->FindByItem(ARelationItem)) {
    ClearAllDetailLinkObjects();
    return;
  }
  for (Integer i = 0; i < GetRecordCount(); ++i) {
    TcxDetailObject* object = FRelations->PeekDetailObject(i);
    if (!object) continue;
    for (Integer j = 0; j < object->InfoCount(); ++j)
      if (TObject* link = object->GetLinkObject(j))
        if (TcxCustomDataController* clone = GetDetailDataControllerByLinkObject(link))
          clone->ClearDetailLinks(ARelationItem);
  }
}

void TcxCustomDataController::ResetDetailHasChildren() {
  if (!FRelations) return;
  bool changed = false;
  for (Integer i = 0; i < GetRecordCount(); ++i)
    if (TcxDetailObject* object = FRelations->PeekDetailObject(i))
      if (object->ResetHasChildren()) changed = true;
  if (changed) Change(dccLayout);
}

// Calls AProc for each existing clone of ARelation's level under the root, whichever controller it
// is called on. Records whose details were not made yet are passed over.
void TcxCustomDataController::ForEachDetail(TcxCustomDataRelation* ARelation,
                                            const TcxDataControllerEachDetailProc& AProc, void* AUserData) {
  // The relation indexes from the root down to ARelation.
  std::vector<Integer> path;
  // Climbs from ARelation to the root and puts each index in front. A relation with index 1, whose
  // master is attached to a root relation with index 0, gives the path {0, 1}.
  for (TcxCustomDataRelation* relation = ARelation; relation;
       relation = relation->DataController()->GetMasterRelation())
    path.insert(path.begin(), relation->Index());
  // A std::function, because the lambda has to call itself. For the path {0, 1}, depth 0 takes the
  // root's clones at slot 0, and depth 1 hands their clones at slot 1 to AProc.
  std::function<void(TcxCustomDataController*, size_t)> step = [&](TcxCustomDataController* AController,
                                                                   size_t ADepth) {
    if (!AController->FRelations) return;
    for (Integer i = 0; i < AController->GetRecordCount(); ++i) {
      TcxDetailObject* object = AController->FRelations->PeekDetailObject(i);
      TObject* link = object ? object->GetLinkObject(path[ADepth]) : nullptr;
      TcxCustomDataController* clone = link ? AController->GetDetailDataControllerByLinkObject(link) : nullptr;
      if (!clone) continue;
      if (ADepth + 1 == path.size())
        AProc(AUserData, clone);
      else
        step(clone, ADepth + 1);
    }
  };
  // A null ARelation gives an empty path, and path[0] must not be read then.
  if (!path.empty()) step(GetRootDataController(), 0);
}

void TcxCustomDataController::DetachDetailClones(TcxCustomDataRelation* ARelation) {
  // Also while the owner goes: no clone may outlive the relation it is bound to.
  if (!FRelations || !FRelations->DataField()) return;
  const Integer index = FRelations->IndexOf(ARelation);
  // This test matters: passed on, -1 would mean all relations to ClearDetailObject and wipe the
  // other levels too.
  if (index < 0) return;
  for (Integer i = 0; i < GetRecordCount(); ++i) FRelations->ClearDetailObject(i, index);
}

// A pattern's clones were built from its former relations, so they are dropped through the root
// and made again when asked for. A controller that is no pattern reports a data change of its own.
void TcxCustomDataController::RelationsChanged(TcxCustomDataRelation* ARelation) {
  if (IsPattern()) {
    if (FMasterRelation) GetRootDataController()->ClearDetailLinks(FMasterRelation->Item());
  } else {
    Change(dccData);
  }
}

// Takes this clone's owner out of the master's info, so the info's destructor does not free it a
// second time. It does nothing for a pattern or a stand-alone controller, nor when the info holds
// another object.
void TcxCustomDataController::forgetOwnLinkObject() {
  if (!FMasterRelation || FMasterRecordIndex < 0 || !FMasterRelation->FRelationList) return;
  TcxCustomDataController* master = FMasterRelation->DataController();
  TcxDetailObject* object = master->FRelations ? master->FRelations->PeekDetailObject(FMasterRecordIndex) : nullptr;
  TcxDetailInfoObject* info = object ? object->GetInfo(FMasterRelation->Index()) : nullptr;
  if (info && info->LinkObject && info->LinkObject == static_cast<TObject*>(FOwner)) info->LinkObject = nullptr;
}

// Detail objects move with their records, but a clone stores its master's index as a number, which
// forgetOwnLinkObject depends on. If record 2 is deleted, a call with 2 finds the clone that still
// says 5 at record 4 and sets it to 4.
void TcxCustomDataController::renumberCloneMasterIndexes(Integer AFromRecordIndex) {
  if (!FRelations || !FRelations->DataField()) return;
  for (Integer i = std::max(AFromRecordIndex, 0); i < GetRecordCount(); ++i) {
    TcxDetailObject* object = FRelations->PeekDetailObject(i);
    if (!object) continue;
    for (Integer j = 0; j < object->InfoCount(); ++j)
      if (TObject* link = object->GetLinkObject(j))
        if (TcxCustomDataController* clone = GetDetailDataControllerByLinkObject(link))
          clone->FMasterRecordIndex = i;
  }
}

RTL_IMPLEMENT_CLASS(TcxCustomDataRelation)
RTL_IMPLEMENT_CLASS(TcxDetailInfoObject)
RTL_IMPLEMENT_CLASS(TcxDetailObject)
RTL_IMPLEMENT_CLASS(TcxCustomDataRelationList)
