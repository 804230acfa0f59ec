#pragma once
// The data-set data controller: the controller of a view bound to a data set through a data
// source, with its detail levels. Its provider, selection, filter and summary items have
// headers of their own; a source that uses one includes it.

#include <memory>
#include <string>
#include <vector>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataDetails.h"
#include "cx/data/cxCustomDataTypes.h"
#include "platform/data/DB.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// Whether a master record has detail records; AHasChildren is True on entry.
using TcxDBDataDetailHasChildrenEvent =
    TEvent<void(TcxDBDataController* Sender, Integer ARecordIndex, Integer ARelationIndex,
                const std::string& ADetailKeyFieldNames, const Variant& AMasterDetailKeyValues, bool& AHasChildren)>;

// A detail level of a data-set master: the master key field object is an internal field of
// the master named by the level's MasterKeyFieldNames.
class TcxDBDataRelation : public TcxCustomDataRelation {
  RTL_DECLARE_CLASS(TcxDBDataRelation, TcxCustomDataRelation)
public:
  using TcxCustomDataRelation::TcxCustomDataRelation;
  void BeforeDestruction() override;
  void RemoveDataField(TcxCustomDataField* AField) override;
  // Null, one value or a variant array in key order; Empty while the relation is not linked.
  void GetMasterKeyValue(Integer AMasterRecordIndex, Variant& AMasterKeyValue);
  std::string GetDetailKeyFieldNames();
  std::string GetMasterKeyFieldNames();
  // Linked: the master key field object exists and the detail key names are not empty.
  bool IsLinked();
  void UpdateMasterDetailKeyFieldNames();
  TcxDBDataField* MasterKeyField() const { return FMasterKeyField; }

private:
  friend class TcxDBDataController;
  TcxDBDataField* FMasterKeyField = nullptr;  // owned through the master's field list
};

// The controller of a view bound to a data set through a data source: its items are bound to
// the data set's fields by name, its focus follows the data set's current record and back,
// and its edits are the data set's edits. A view reaches the controller through the hooks
// below (DoDataSourceChanged, GetDefaultGridModeBufferCount ...), never the other way.
class TcxDBDataController : public TcxCustomDataController {
  RTL_DECLARE_CLASS(TcxDBDataController, TcxCustomDataController)
public:
  explicit TcxDBDataController(TComponent* AOwner);
  ~TcxDBDataController() override;

  void Assign(TPersistent* ASource) override;

  TcxDBDataModeController* DataModeController() const { return FDataModeController.get(); }
  void SetDataModeController(TcxDBDataModeController* AValue);
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* AValue);
  const std::string& KeyFieldNames() const { return FKeyFieldNames; }
  void SetKeyFieldNames(const std::string& AValue);
  const std::string& DetailKeyFieldNames() const { return FDetailKeyFieldNames; }
  void SetDetailKeyFieldNames(const std::string& AValue);
  const std::string& MasterKeyFieldNames() const { return FMasterKeyFieldNames; }
  void SetMasterKeyFieldNames(const std::string& AValue);
  TcxDBDataDetailHasChildrenEvent OnDetailHasChildren;

  // --- Master-detail.
  TClass GetRelationClass() override;
  void ChangeMasterRelation(TcxCustomDataRelation* ARelation, Integer AMasterRecordIndex) override;
  void RelationsChanged(TcxCustomDataRelation* ARelation) override;
  bool CanChangeDetailExpanding(Integer ARecordIndex, bool AExpanding) override;
  // DetailKeyFieldNames when MasterKeyFieldNames is set, else empty.
  std::string GetEffectiveDetailKeyFieldNames() const;
  // The master key of a clone's master record (Empty before it is bound to one).
  const Variant& MasterKeyValue() const { return FMasterKeyValue; }
  // The detail data set's fields named by the effective detail key names; a name the data
  // set lacks is refused with the data set's own message naming it.
  void GetDetailKeyFields(std::vector<TField*>& AList);
  // The adapter registered for the data set's class or its nearest ancestor.
  TcxDBProviderDetailFilterAdapter* GetDetailFilterAdapter();
  // A clone in SQL mode whose query serves another master re-opens it for its own.
  void DoDetailFirst();
  // Follows the detail data set's current record up to the master records: each master
  // data set is put on the record whose key the detail record holds, and that master
  // record is focused and expanded on this controller's relation. The detail controller so
  // reached (a clone; this controller without a master relation or detail key names), or
  // null when the chain cannot follow.
  TcxDBDataController* SyncMasterChain();
  // Sync mode, key fields and no edit, here and in every master above.
  bool CanSyncMasterChain();
  bool CanLeaveFocusedRecord() override;
  bool IsDetailDataSetForOtherMaster();
  // Makes, renames or frees the master key field object of every relation.
  void UpdateMasterKeyFields();

  TDataSet* GetDataSet() const;
  Integer GetDataSetRecordCount() const;
  Integer GetDataSetRecNo() const;
  void SetDataSetRecNo(Integer AValue);
  bool IsDataSetSequenced() const;
  TField* GetItemField(Integer AItemIndex);
  std::string GetItemFieldName(Integer AItemIndex);
  void ChangeFieldName(Integer AItemIndex, const std::string& AFieldName);
  Variant GetRecordKeyValue(Integer ARecordIndex);
  Variant GetDataSetKeyValue();
  Integer FindRecordIndexByKey(const Variant& AKeyFieldValues);
  bool LocateByKey(const Variant& AKeyFieldValues);
  void GetKeyFields(std::vector<TcxCustomDataField*>& AList) override;
  TcxDBDataField* KeyField() const { return FKeyField; }
  TcxDBDataProvider* DBProvider() const;
  void UnlinkFields();
  // Whether a locate of this controller is running (under BeginLocate/EndLocate).
  bool IsLocating() const;

  // --- Overrides of the controller.
  bool FocusRecordInSource(Integer ARecordIndex) override;
  void EnsureBrowseMode() override;
  void DoRecordDeleted(Integer ARecordIndex) override;
  Integer GetActiveRecordIndex() override;
  TClass GetDataProviderClass() override;
  TClass GetFieldClass() override;
  bool IsProviderField(TcxCustomDataField* AField) override;
  TClass GetSummaryItemClass() override;
  bool HasKeyFields() override;
  bool IsStructureUpdateNeeded() override { return true; }
  void LoadData() override;
  void DoDataLoaded() override;
  void UpdateField(TcxCustomDataField* AField) override;
  void RebuildStructure() override;
  void RefreshRowList() override;
  void Loaded() override;
  void SetItemValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValue) override;
  TClass GetFilterCriteriaClass() override;
  // A field's name in expression texts; a lookup field's key fields' names joined by ';'.
  void GetFilterFieldName(TObject* AItem, std::string& S) override;
  // A lookup field's key value: its key field's value, or an array of them.
  void GetItemValueForFilter(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V) override;
  TcxDBDataFilterCriteria* DBFilter() const;

  // --- Grid mode.
  // Sizes the window again after the buffer count changed.
  void UpdateGridModeBufferCount();
  // "DataController not in GridMode" outside grid mode. Without MultiSelect the focused
  // row's bookmark, else the AIndex-th selected bookmark.
  TBookmarkStr GetSelectedBookmark(Integer AIndex);
  TBookmarkStr GetSelectionAnchorBookmark();
  TcxDBDataSelection* DBSelection();
  // The selection changed: the views are told (once no update bracket is open).
  void ReportSelectionChanged();
  TClass GetDataSelectionClass() override;
  bool IsBookmarkLost(Integer ARecordIndex) override;
  void DoClearBookmark() override;
  void DoGotoBookmark() override;
  bool DoSaveBookmark() override;
  bool IsBookmarkAvailable() override;
  bool IsBookmarkRow(Integer ARowIndex) override;
  Integer GetSelectedRowIndex(Integer AIndex) override;
  Integer GetSelectionAnchorRowIndex() override;
  bool IsSelectionAnchorAssigned() override;
  void SelectAll() override;
  void SelectFromAnchor(Integer ARowIndex, bool AKeepSelection) override;
  void SetSelectionAnchor(Integer ARowIndex) override;
  void ForEachRow(bool ASelectedOnly, const TcxEachRowProc& AProc, void* AUserData) override;
  // Incremental search through the data set: a new search (ANext false) starts at the
  // current record and wraps once; a next search steps first and stops at the end.
  bool LocateInDataSet(const std::string& AText, bool AForward, bool ANext) override;
  const TBookmarkStr& GridModeBookmark() const { return FGridModeBookmark; }

  // --- Hooks for the view (empty here).
  virtual void DoDataSourceChanged() {}
  // The provider's active-detail-clone mark changed: the data set serves this clone now, or
  // another clone of the same level.
  virtual void DoInsertingChanged() {}
  virtual void DoInitInsertingRecord(Integer ARecordIndex) {}
  virtual Integer GetDefaultGridModeBufferCount() { return 100; }
  // The data set moved in grid mode over a data set that numbers its records.
  virtual void DoSequencedGridModeScroll() {}
  virtual Integer FindRecordIndexByDataSetKey();
  void RefreshExternalData() override;

  // --- Field binding and the data set's records.
  void SetFieldNameOfField(TcxDBDataField* AField, const std::string& AFieldNames, bool AIsLookupKeyOnly);
  void LinkField(TcxDBDataField* AField, bool ASubFieldsOnly);
  // Copies the data set's current record into the editing record.
  void ReadEditingRecord();
  void SyncFocusedWithDataSet();

private:
  friend class TcxDBDataProvider;
  friend class TcxDBDataLink;
  friend class TcxDBDataSummaryItem;
  void resolveReferenceField(TcxDBDataField* AField);
  void setFieldNamesObject(TcxDBDataField*& AField, const std::string& AFieldNames);

  std::unique_ptr<TcxDBDataModeController, TObjectDeleter> FDataModeController;
  std::string FKeyFieldNames;
  std::string FDetailKeyFieldNames;
  std::string FMasterKeyFieldNames;
  Variant FMasterKeyValue;
  std::vector<TField*> FDetailKeyFields;
  bool FDetailKeyFieldsAssigned = false;
  bool FInDetailFirst = false;
  TcxDBDataField* FKeyField = nullptr;
  TBookmarkStr FGridModeBookmark;
  bool FInEnsureBrowseMode = false;
  bool FInRelationChange = false;
  bool FInMasterSync = false;
  // A detail writes its master key into the detail key fields of a new record.
  void assignMasterDetailKeys();
  // The focus goes to the record of the data set's current key.
  void focusDataSetRecord();
  bool FUnlinkingFields = false;
};
