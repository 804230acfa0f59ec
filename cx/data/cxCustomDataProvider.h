#pragma once
// The data controller's data provider: its adapter to where the records come from, with the
// edit state of the record being edited and the new-item row.

#include <string>
#include <vector>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataTypes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// The data provider: the controller's adapter to its record source, holding the edit state
// of the one record being edited. The base class serves unbound controllers.
class TcxCustomDataProvider : public TObject {
  RTL_DECLARE_CLASS(TcxCustomDataProvider, TObject)
public:
  using TConstructorArg = TcxCustomDataController*;
  explicit TcxCustomDataProvider(TcxCustomDataController* ADataController);
  ~TcxCustomDataProvider() override;
  TcxCustomDataProvider(const TcxCustomDataProvider&) = delete;
  TcxCustomDataProvider& operator=(const TcxCustomDataProvider&) = delete;

  virtual bool IsGridMode() { return false; }
  virtual bool IsActive() { return false; }
  virtual bool IsOtherProviderLoading() { return false; }
  virtual bool IsSyncMode() { return false; }
  virtual bool CanLoadData() { return false; }
  virtual bool HasDataFields() { return false; }
  virtual bool IsBOF() { return true; }
  virtual bool IsEditorValuePending() { return FEditorValuePending; }
  virtual bool IsEditing() { return FEditingRecordIndex != cxNoRecordIndex; }
  virtual bool IsEOF() { return true; }
  virtual bool IsGridModeInserting() { return false; }
  virtual bool IsInserting() { return IsEditing() && FInserting; }
  virtual bool IsModified() { return FModified; }
  virtual void DoRecordLoaded(Integer ARecordIndex) {}
  virtual void First() { FFieldsRecreatedAfterFirst = false; }
  virtual void Prior() {}
  virtual void Next() {}
  virtual void Last() {}
  virtual void MoveBy(Integer ADistance) {}
  virtual void Scroll(Integer ADistance) {}
  virtual void SavePosition() {}
  virtual void RestorePosition() {}
  // A load reads the records where the source keeps them, without moving its position, when
  // this answers how many there are; -1 (the default) makes it move from record to record.
  virtual Integer RecordsInPlaceCount() { return -1; }
  // Reads the records at positions AFrom up to ATo (excluded) in order: ARead is called with
  // each while the provider's value reader sees that record, and answers the record index
  // it filled. A read from position 0 starts a load: it takes the place of First.
  virtual void ReadRecordsInPlace(Integer AFrom, Integer ATo, const std::function<Integer()>& ARead) {}
  virtual bool CanAppend() { return CanModify(); }
  virtual bool CanDelete();
  virtual bool EditRecord(Integer ARecordIndex);
  virtual bool CanInsert() { return CanModify(); }
  virtual bool CanModify() { return true; }
  virtual void Append() { InsertOrAppend(true); }
  virtual void Cancel();
  virtual Integer Delete();
  virtual void DeleteRecords(const std::vector<Integer>& AList);
  virtual void DeleteSelection();
  virtual void Edit() { BeginEdit(); }
  virtual void GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V,
                            TcxDataEditValueSource AEditValueSource);
  virtual void Insert() { InsertOrAppend(false); }
  virtual void Post();
  virtual void UpdateData();
  virtual bool SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, TcxDataEditValueSource AEditValueSource,
                            const Variant& V);
  virtual void SetValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& V);
  virtual void AssignItemValues(Integer ARecordIndex, const std::vector<Variant>& AGroupingValues);
  virtual void DoEdit();
  virtual void InsertOrAppend(bool AAppend);
  virtual void ResetEditorValuePending() { FEditorValuePending = false; }
  virtual void ResetEditing();
  virtual void ResetModified() { FModified = false; }
  virtual void SetEditorValuePending() { FEditorValuePending = true; }
  virtual void BeginEdit() { DoEdit(); }
  virtual void SetModified() { FModified = true; }
  virtual void BeginLocate() { ++FLocateCount; }
  virtual void EndLocate() { --FLocateCount; }
  virtual void LockNotify() { ++FLockCount; }
  virtual void UnlockNotify() { --FLockCount; }
  virtual void GetGridModeDisplayText(Integer ARecordIndex, TcxCustomDataField* AField, std::string& S) { S.clear(); }
  virtual void GetGridModeValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V) { V = Null(); }
  virtual Integer GetFocusedRecordIndex() { return -1; }
  virtual TClass GetValueDefReaderClass();
  virtual void LoadGridModeBuffer() {}
  virtual void ActiveChanged(bool AActive);
  virtual void DataChanged(TcxDataChangeKind AKind, Integer AItemIndex, Integer ARecordIndex);
  virtual void LayoutChanged();
  virtual void StructureChanged();
  // Whether the master record has detail records for the relation (asked once per record
  // and relation until the answers are reset).
  virtual bool GetDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex) { return true; }

  // Copies the record into the saved internal record (made on first use).
  void SaveRecord(Integer ARecordIndex);
  void FreeSavedRecord();

  TcxCustomDataController* DataController() const { return FDataController; }
  Integer EditingRecordIndex() const { return FEditingRecordIndex; }
  Integer PrevRecordIndex() const { return FPrevRecordIndex; }
  Integer NextRecordIndex() const { return FNextRecordIndex; }
  Integer InsertedRecordIndex() const { return FInsertedRecordIndex; }
  void SetInsertedRecordIndex(Integer AValue) { FInsertedRecordIndex = AValue; }
  Integer SavedRecordIndex() const { return FSavedRecordIndex; }
  Integer LockCount() const { return FLockCount; }
  Integer LocateCount() const { return FLocateCount; }
  bool FieldsRecreatedAfterFirst() const { return FFieldsRecreatedAfterFirst; }
  bool InInserting() const { return FInInserting; }
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool AValue) { FGrouped = AValue; }

protected:
  friend class TcxCustomDataController;
  TcxCustomDataController* FDataController;
  Integer FEditingRecordIndex = cxNoRecordIndex;
  Integer FPrevRecordIndex = cxNoRecordIndex;
  Integer FNextRecordIndex = cxNoRecordIndex;
  Integer FInsertedRecordIndex = -1;
  Integer FSavedRecordIndex = 0;
  bool FInserting = false;
  bool FModified = false;
  bool FEditorValuePending = false;
  Integer FLocateCount = 0;
  Integer FLockCount = 0;
  bool FFieldsRecreatedAfterFirst = false;
  bool FInInserting = false;
  bool FGrouped = false;
};
