// cxCustomDataKeys: the controller's full update, which keeps the expanded details (with
// their active relation, down through the detail controllers) and the selected rows across
// work that replaces the records, by the records' keys.
#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataControllerInfo.h"
#include "cx/data/cxCustomDataDetails.h"
#include "cx/data/cxCustomDataKeys.h"
#include "cx/foundation/cxVariants.h"

// ---------------------------------------------------------------------------------------
// Key lists

RTL_IMPLEMENT_CLASS(TcxRecordKeys)
RTL_IMPLEMENT_CLASS(TcxDetailKeys)
RTL_IMPLEMENT_CLASS(TcxSelectedKeys)
RTL_IMPLEMENT_CLASS(TcxSaveObject)

void TcxRecordKeys::setDataController(TcxCustomDataController* AController) {
  // Both Save and Restore come through here, so the key fields are read afresh each time and
  // GetKeyValue works with the fields the controller has now.
  FDataController = AController;
  FDataController->GetKeyFields(FKeyFields);
}

void TcxRecordKeys::Save(TcxCustomDataController* AController) {
  Clear();
  setDataController(AController);
  SaveKeys();
  // FindKey searches by halves and needs this order. The sort is stable, so among equal keys the
  // one saved first is also the one found first.
  std::stable_sort(FKeys.begin(), FKeys.end(),
                   [](const std::unique_ptr<TcxKeyInfo>& A, const std::unique_ptr<TcxKeyInfo>& B) {
                     return cxCompareVariants(A->Key, B->Key) < 0;
                   });
}

void TcxRecordKeys::Restore(TcxCustomDataController* AController) {
  setDataController(AController);
  // The controller is already bound at this point, but with no keys held the restoring work,
  // including its pass over the records, is skipped.
  if (FKeys.empty()) return;
  RestoreKeys();
  Clear();
}

Variant TcxRecordKeys::GetKeyValue(Integer ARecordIndex) {
  Variant value;
  FDataController->GetKeyValue(ARecordIndex, FKeyFields, value);
  return value;
}

bool TcxRecordKeys::FindKey(Integer ARecordIndex, Integer& AIndex) {
  AIndex = -1;
  if (FKeys.empty()) return false;
  const Variant key = GetKeyValue(ARecordIndex);
  // The keys are sorted: the first of equal keys is where the search by halves lands.
  auto it = std::lower_bound(FKeys.begin(), FKeys.end(), key, [](const std::unique_ptr<TcxKeyInfo>& A,
                                                                  const Variant& AKey) {
    return cxCompareVariants(A->Key, AKey) < 0;
  });
  // The search lands on the first key not less than the one wanted, which need not be equal. With
  // keys 10, 20, 20, 30, looking for 20 gives index 1, 25 lands on 30 and fails, and 40 reaches
  // the end, which must be tested before the key is read.
  if (it == FKeys.end() || cxCompareVariants((*it)->Key, key) != 0) return false;
  AIndex = static_cast<Integer>(it - FKeys.begin());
  return true;
}

// The remaining keys stay sorted, so FindKey still works, but indexes above AIndex move down by
// one.
void TcxRecordKeys::Delete(Integer AIndex) { FKeys.erase(FKeys.begin() + AIndex); }

void TcxRecordKeys::Clear() { FKeys.clear(); }

// ---------------------------------------------------------------------------------------
// Expanded details

TcxDetailKeyInfo::~TcxDetailKeyInfo() = default;

namespace {
// The detail controller of a master record's relation when it can hold saved states of
// the master's kind; made on demand.
TcxCustomDataController* savableDetail(TcxCustomDataController* AMaster, Integer ARecordIndex,
                                       Integer ARelationIndex) {
  // The class test refuses a detail controller whose class is neither the master's nor derived
  // from it; callers then skip its states.
  TcxCustomDataController* detail = AMaster->GetDetailDataController(ARecordIndex, ARelationIndex);
  return detail && detail->InheritsFrom(AMaster->ClassType()) ? detail : nullptr;
}
}  // namespace

void TcxDetailKeys::SaveKeys() {
  TcxCustomDataController* dc = DataController();
  if (!dc->HasRelations() || !dc->GetRelations()->DataField()) return;
  TcxCustomDataRelationList* relations = dc->GetRelations();
  for (Integer i = 0; i < dc->GetRecordCount(); ++i) {
    // Records that never had a detail object are not expanded: none is made for them.
    if (!relations->PeekDetailObject(i) || !dc->GetDetailExpanding(i)) continue;
    auto info = std::make_unique<TcxDetailKeyInfo>();
    info->Key = GetKeyValue(i);
    info->ActiveRelationIndex = dc->GetDetailActiveRelationIndex(i);
    // Created even when no detail state follows, so RestoreKeys can use it without a null check.
    info->SaveObject.reset(New<TcxSaveObject>());
    // Asked first because savableDetail would create a missing detail controller just to save it.
    // Saving the detail runs this same procedure on its own records, which is how deeper levels
    // are reached.
    if (dc->HasDetailLinkObject(i, info->ActiveRelationIndex))
      if (TcxCustomDataController* detail = savableDetail(dc, i, info->ActiveRelationIndex))
        info->SaveObject->Save(detail);
    Add(std::move(info));
  }
}

void TcxDetailKeys::RestoreKeys() {
  TcxCustomDataController* dc = DataController();
  // The expanding handlers may change the records: the count is read on every step.
  for (Integer i = 0; i < dc->GetRecordCount(); ++i) {
    Integer index;
    // The key is not removed after use, so several records with an equal key all take the same
    // expanded state.
    if (!FindKey(i, index)) continue;
    auto* info = static_cast<TcxDetailKeyInfo*>(Keys(index));
    dc->ChangeDetailExpanding(i, true);
    // Expanding may have shortened the record list, so the index is checked again before it is
    // used.
    if (i >= dc->GetRecordCount()) break;
    dc->ChangeDetailActiveRelationIndex(i, info->ActiveRelationIndex);
    // Either change may not have taken effect. The saved detail states belong to one particular
    // relation, so they are restored only if the record is expanded with that relation active.
    if (!dc->GetDetailExpanding(i) || dc->GetDetailActiveRelationIndex(i) != info->ActiveRelationIndex) continue;
    if (TcxCustomDataController* detail = savableDetail(dc, i, info->ActiveRelationIndex))
      info->SaveObject->Restore(detail);
  }
}

// ---------------------------------------------------------------------------------------
// Selected rows

void TcxSelectedKeys::SaveKeys() {
  TcxCustomDataController* dc = DataController();
  TcxDataSelection* selection = dc->GetSelection();
  for (Integer i = 0; i < selection->Count(); ++i) {
    const TcxDataSelectionInfo& entry = selection->Items(i);
    // An entry skipped here gets no key, so the key matching in RestoreKeys does not touch its
    // record index.
    if (entry.Level == -1 || entry.RecordIndex < 0 || entry.RecordIndex >= dc->GetRecordCount()) continue;
    auto info = std::make_unique<TcxSelectedKeyInfo>();
    info->Key = GetKeyValue(entry.RecordIndex);
    // The key remembers a position in the selection, so RestoreKeys must finish using these
    // positions before it deletes entries.
    info->SelectionIndex = i;
    Add(std::move(info));
  }
  dc->DataControllerInfo()->SaveStates(3);
}

void TcxSelectedKeys::RestoreKeys() {
  TcxCustomDataController* dc = DataController();
  TcxDataSelection* selection = dc->GetSelection();
  if (selection->Count() == 0) return;
  auto& items = selection->FItems;
  // Stops early once every saved key has found its record, which spares reading the keys of the
  // remaining records.
  for (Integer i = 0; i < dc->GetRecordCount() && Count() > 0; ++i) {
    Integer index;
    if (!FindKey(i, index)) continue;
    Integer entry = static_cast<TcxSelectedKeyInfo*>(Keys(index))->SelectionIndex;
    if (entry < selection->Count()) items[static_cast<size_t>(entry)].RecordIndex = i;
    // Each key serves one record. If two selected rows share key 7, the first matching record
    // takes the first saved entry and the next one takes the second.
    Delete(index);
  }
  // The keys left over belong to records that are gone.
  for (Integer k = 0; k < Count(); ++k) {
    Integer entry = static_cast<TcxSelectedKeyInfo*>(Keys(k))->SelectionIndex;
    // Only marks the entry; removing it now would shift the positions that the other keys still
    // hold.
    if (entry >= 0 && entry < selection->Count()) items[static_cast<size_t>(entry)].RecordIndex = -1;
  }
  // Goes backwards so that a deletion does not shift entries still to be visited: with entries 1
  // and 3 marked, 3 goes first and 1 keeps its place.
  for (Integer i = selection->Count() - 1; i >= 0; --i)
    if (items[static_cast<size_t>(i)].RecordIndex == -1) selection->DeleteItem(i);
  dc->DataControllerInfo()->SelectionChanged();
}

// ---------------------------------------------------------------------------------------
// Save object

TcxSaveObject::TcxSaveObject() : FDetailKeys(New<TcxDetailKeys>()), FSelectedKeys(New<TcxSelectedKeys>()) {}

void TcxSaveObject::Save(TcxCustomDataController* AController) {
  if (AController->IsCreatingLinkObject() || AController->IsDestroying() || !AController->HasKeyFields()) return;
  FDetailKeys->Save(AController);
  FSelectedKeys->Save(AController);
}

void TcxSaveObject::Restore(TcxCustomDataController* AController) {
  if (AController->IsCreatingLinkObject()) return;
  if (AController->HasKeyFields()) {
    // Details come first because expanding can change the records; the selection is then matched
    // against the records as they stand afterwards.
    FDetailKeys->Restore(AController);
    FSelectedKeys->Restore(AController);
    return;
  }
  // Nothing was saved by key in this case, so no state is put back.
  AController->DataControllerInfo()->Refresh();
  AController->CheckBookmarkValid(-1);
}

// ---------------------------------------------------------------------------------------
// The controller's full update

void TcxCustomDataController::BeginFullUpdate() {
  BeginUpdate();
  // A save that fails leaves no bracket open.
  ScopeExit closeOnFailure([this] { EndUpdate(); });
  // Only the outermost call saves. Nested calls just raise the count, so the state kept is the one
  // from before any of the work.
  if (FFullUpdateCount == 0) {
    TObjectPtr<TcxSaveObject> saved(New<TcxSaveObject>());
    // Saved into a local object first, so a failure leaves both FSaveObject and the count as they
    // were.
    saved->Save(this);
    FSaveObject = std::move(saved);
  }
  ++FFullUpdateCount;
  // From here the open update belongs to the matching EndFullUpdate, which closes it.
  closeOnFailure.Dismiss();
}

void TcxCustomDataController::EndFullUpdate() {
  // A call without a matching BeginFullUpdate is ignored and closes no update.
  if (FFullUpdateCount == 0) return;
  // Runs on leaving the function, after the restore below and even if that fails, so each nested
  // level closes the update it opened.
  ScopeExit close([this] { EndUpdate(); });
  if (--FFullUpdateCount > 0) return;
  // Moved out before restoring. The count is already 0, so a full update begun by a handler during
  // the restore saves its own state without disturbing this one.
  TObjectPtr<TcxSaveObject> saved = std::move(FSaveObject);
  if (saved) saved->Restore(this);
}
