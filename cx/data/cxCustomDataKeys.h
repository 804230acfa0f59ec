#pragma once
// Expanding and selection saved by key. Record indexes do not outlive a reload or a
// deletion; the records' keys do. A key list is filled from a controller's records before
// such work and, afterwards, every record that has a saved key takes back that key's state.
// A record's key is the value of the controller's key fields (one value, or an array for
// several fields); a controller without key fields saves nothing.

#include <memory>
#include <vector>

#include "cx/data/Forward.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// One saved record: its key and what a list keeps with it.
struct TcxKeyInfo {
  Variant Key;
  virtual ~TcxKeyInfo() = default;
};

// The saved keys of one controller, sorted ascending by key.
class TcxRecordKeys : public TObject {
  RTL_DECLARE_CLASS(TcxRecordKeys, TObject)
public:
  TcxRecordKeys() = default;
  TcxRecordKeys(const TcxRecordKeys&) = delete;
  TcxRecordKeys& operator=(const TcxRecordKeys&) = delete;

  // Forgets the keys held, then saves the controller's records (SaveKeys) and sorts them.
  void Save(TcxCustomDataController* AController);
  // When keys are held: RestoreKeys, then Clear.
  void Restore(TcxCustomDataController* AController);
  // The first saved key equal to the record's key (equal keys match the same saved one).
  bool FindKey(Integer ARecordIndex, Integer& AIndex);
  void Delete(Integer AIndex);
  virtual void Clear();
  Integer Count() const { return static_cast<Integer>(FKeys.size()); }
  TcxKeyInfo* Keys(Integer AIndex) const { return FKeys[static_cast<size_t>(AIndex)].get(); }
  TcxCustomDataController* DataController() const { return FDataController; }
  const std::vector<TcxCustomDataField*>& KeyFields() const { return FKeyFields; }
  // The record's value of the key fields.
  Variant GetKeyValue(Integer ARecordIndex);

protected:
  virtual void RestoreKeys() {}
  virtual void SaveKeys() {}
  void Add(std::unique_ptr<TcxKeyInfo> AKey) { FKeys.push_back(std::move(AKey)); }

private:
  // Binds the controller and reads its key fields again.
  void setDataController(TcxCustomDataController* AController);

  TcxCustomDataController* FDataController = nullptr;
  std::vector<TcxCustomDataField*> FKeyFields;
  std::vector<std::unique_ptr<TcxKeyInfo>> FKeys;
};

// An expanded master record: its active relation and the states of that relation's
// detail controller.
struct TcxDetailKeyInfo : TcxKeyInfo {
  Integer ActiveRelationIndex = -1;
  TObjectPtr<TcxSaveObject> SaveObject;
  ~TcxDetailKeyInfo() override;
};

// The master records whose details are expanded, down through their detail controllers.
class TcxDetailKeys : public TcxRecordKeys {
  RTL_DECLARE_CLASS(TcxDetailKeys, TcxRecordKeys)
public:
  TcxDetailKeys() = default;

protected:
  void RestoreKeys() override;
  void SaveKeys() override;
};

// A selected data row: its position in the selection.
struct TcxSelectedKeyInfo : TcxKeyInfo {
  Integer SelectionIndex = -1;
};

// The selected data rows. Restoring gives each selection entry its record's new index and
// drops the entries whose records are gone.
class TcxSelectedKeys : public TcxRecordKeys {
  RTL_DECLARE_CLASS(TcxSelectedKeys, TcxRecordKeys)
public:
  TcxSelectedKeys() = default;

protected:
  void RestoreKeys() override;
  void SaveKeys() override;
};

// The expanded details and the selection of one controller, saved by key.
class TcxSaveObject : public TObject {
  RTL_DECLARE_CLASS(TcxSaveObject, TObject)
public:
  TcxSaveObject();
  TcxSaveObject(const TcxSaveObject&) = delete;
  TcxSaveObject& operator=(const TcxSaveObject&) = delete;
  // Nothing while the controller makes a detail link object, while its owner goes or
  // without key fields.
  void Save(TcxCustomDataController* AController);
  // Without key fields the rows are only brought up to date and the bookmark checked.
  void Restore(TcxCustomDataController* AController);
  TcxDetailKeys* DetailKeys() const { return FDetailKeys.get(); }
  TcxSelectedKeys* SelectedKeys() const { return FSelectedKeys.get(); }

private:
  TObjectPtr<TcxDetailKeys> FDetailKeys;
  TObjectPtr<TcxSelectedKeys> FSelectedKeys;
};
