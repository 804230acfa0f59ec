#pragma once
// The provider side of the data-set data controller: its data-mode settings, the data link
// that hears the data set, the fields bound to the data set's fields by name, the reader of
// the data set's current record, and the provider that turns the controller's reads and
// edits into data-set calls.

#include <memory>
#include <string>
#include <vector>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDataStorage.h"
#include "platform/data/DB.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// Positions a detail data set on the first detail record of a master key value (a locate,
// or re-opening a query with the value as its parameter); AReopened tells which.
using TcxDBDataDetailFirstEvent =
    TEvent<void(TcxDBDataModeController* Sender, TDataSet* ADataSet, const std::string& AMasterDetailKeyFieldNames,
                const Variant& AMasterDetailKeyValues, bool& AReopened)>;
// Whether the detail data set's query already serves the master key value.
using TcxDBDataDetailIsCurrentQueryEvent =
    TEvent<bool(TcxDBDataModeController* Sender, TDataSet* ADataSet, const std::string& AMasterDetailKeyFieldNames,
                const Variant& AMasterDetailKeyValues)>;
// The settings of how a data-set controller holds and follows its records.
class TcxDBDataModeController : public TPersistent {
  RTL_DECLARE_CLASS(TcxDBDataModeController, TPersistent)
public:
  using TConstructorArg = TcxDBDataController*;
  explicit TcxDBDataModeController(TcxDBDataController* ADataController) : FDataController(ADataController) {}
  void Assign(TPersistent* ASource) override;

  // Grid mode holds only the data link's window of records (see TcxDBDataProvider).
  bool GridMode() const { return FGridMode; }
  void SetGridMode(bool AValue);
  // Records in the window; 0 takes the controller's default. Negative values become 0.
  Integer GridModeBufferCount() const { return FGridModeBufferCount; }
  void SetGridModeBufferCount(Integer AValue);
  bool SmartRefresh() const { return FSmartRefresh; }
  void SetSmartRefresh(bool AValue);
  bool SyncMode() const { return FSyncMode; }
  void SetSyncMode(bool AValue);
  bool SyncInsert() const { return FSyncInsert; }
  void SetSyncInsert(bool AValue) { FSyncInsert = AValue; }
  bool DetailInSQLMode() const { return FDetailInSQLMode; }
  void SetDetailInSQLMode(bool AValue) { FDetailInSQLMode = AValue; }
  // Whether a detail keeps the shared detail data set on its own master (not published).
  bool DetailInSync() const { return FDetailInSync; }
  void SetDetailInSync(bool AValue) { FDetailInSync = AValue; }
  // The handler when assigned, else the detail adapter of the data set's class.
  bool IsDetailCurrentQuery(const std::string& AMasterDetailKeyFieldNames, const Variant& AMasterDetailKeyValues);
  void DetailFirst(const std::string& AMasterDetailKeyFieldNames, const Variant& AMasterDetailKeyValues,
                   bool& AReopened);
  TcxDBDataController* DataController() const { return FDataController; }
  TcxDBDataDetailFirstEvent OnDetailFirst;
  TcxDBDataDetailIsCurrentQueryEvent OnDetailIsCurrentQuery;

private:
  bool FDetailInSync = true;
  TcxDBDataController* FDataController;
  bool FGridMode = false;
  Integer FGridModeBufferCount = 0;
  bool FSmartRefresh = false;
  bool FSyncMode = true;
  bool FSyncInsert = true;
  bool FDetailInSQLMode = false;
};

// Hands the class library's data-link notifications to its provider.
class TcxDBDataLink : public TDataLink {
  RTL_DECLARE_CLASS(TcxDBDataLink, TDataLink)
public:
  explicit TcxDBDataLink(TcxDBDataProvider* AProvider);
  TcxDBDataProvider* Provider() const { return FProvider; }
  // The controller takes the data set's new record as its own editing record: at the end
  // when the data set's new record is at its end, else at the focused row.
  void BeginControllerInsert();
  bool PendingLayout() const { return FPendingLayout; }

  // The notifications, public so the provider can replay a deferred change.
  void ActiveChanged() override;
  void DataEvent(TDataEvent Event, NativeInt Info) override;
  void DataSetChanged() override;
  void DataSetScrolled(Integer Distance) override;
  void EditingChanged() override;
  // The first item showing the field asks its view to focus it; when the view did, nobody
  // else is asked.
  void FocusControl(TField** Field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* Field) override;
  void UpdateData() override;

private:
  TcxDBDataProvider* FProvider;
  bool FPendingLayout = false;
};

// An item bound to a data-set field by name. A multi-name field (the key fields, a lookup
// field's key fields) holds one internal sub-field per name.
class TcxDBDataField : public TcxCustomDataField {
  RTL_DECLARE_CLASS(TcxDBDataField, TcxCustomDataField)
public:
  explicit TcxDBDataField(TcxCustomDataFieldList* AFieldList) : TcxCustomDataField(AFieldList) {}
  void BeforeDestruction() override;
  ~TcxDBDataField() override;

  void Reassign(TcxCustomDataField* ASource) override;
  void RemoveNotification(TComponent* AComponent) override;
  bool CanModify(TcxDataEditValueSource AEditValueSource) override;
  bool IsUnbound();
  // Settles text storage and value type from the linked field, repeating until stable.
  void UpdateValueType();

  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& AValue) { FFieldName = AValue; }
  // The linked data-set field (the reference field's, when one is set).
  TField* Field() const;
  void SetField(TField* AValue);
  TcxDBDataField* ParentField() const { return FParentField; }
  Integer FieldCount() const { return static_cast<Integer>(FFields.size()); }
  TcxDBDataField* Fields(Integer AIndex) const { return FFields[static_cast<size_t>(AIndex)]; }
  bool IsLookup() const { return Field() && Field()->Lookup(); }
  // Raises "ADataField.FParentField <> nil" when the sub-field already has a parent.
  void AddField(TcxDBDataField* ADataField);
  void RemoveField(TcxDBDataField* ADataField);
  void ClearFields();

private:
  friend class TcxDBDataController;
  std::string FFieldName;
  TField* FField = nullptr;
  TcxDBDataField* FParentField = nullptr;
  std::vector<TcxDBDataField*> FFields;
};

// Reads a record from the data set's current record: the linked field's value (Null when
// it is null) and display text.
class TcxValueDefDBReader : public TcxValueDefReader {
  RTL_DECLARE_CLASS(TcxValueDefDBReader, TcxValueDefReader)
public:
  TcxValueDefDBReader() = default;
  void GetDisplayText(TcxValueDef* AValueDef, std::string& S) override;
  void GetValue(TcxValueDef* AValueDef, Variant& V) override;
  const Variant* ValueInPlace(TcxValueDef* AValueDef) override;
};

// The provider of a data-set controller: reads records from the data set, turns the
// controller's edits into data-set calls, and coordinates with the other providers linked
// to the same data set (one data set moves under all of them).
class TcxDBDataProvider : public TcxCustomDataProvider {
  RTL_DECLARE_CLASS(TcxDBDataProvider, TcxCustomDataProvider)
public:
  explicit TcxDBDataProvider(TcxCustomDataController* ADataController);
  ~TcxDBDataProvider() override;

  bool IsGridMode() override;
  bool IsActive() override;
  bool IsOtherProviderLoading() override;
  bool IsSyncMode() override;
  bool CanLoadData() override;
  bool HasDataFields() override;
  bool IsBOF() override;
  bool IsEditing() override;
  bool IsEOF() override;
  bool IsInserting() override;
  bool IsModified() override;
  void DoRecordLoaded(Integer ARecordIndex) override;
  void First() override;
  void Prior() override;
  void Next() override;
  void Last() override;
  void MoveBy(Integer ADistance) override;
  void SavePosition() override;
  void RestorePosition() override;
  Integer RecordsInPlaceCount() override;
  void ReadRecordsInPlace(Integer AFrom, Integer ATo, const std::function<Integer()>& ARead) override;
  bool CanDelete() override;
  bool EditRecord(Integer ARecordIndex) override;
  bool CanModify() override;
  void Append() override;
  void Cancel() override;
  Integer Delete() override;
  void DeleteRecords(const std::vector<Integer>& AList) override;
  void Edit() override;
  void GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V,
                    TcxDataEditValueSource AEditValueSource) override;
  void Insert() override;
  void Post() override;
  void UpdateData() override;
  bool SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, TcxDataEditValueSource AEditValueSource,
                    const Variant& V) override;
  void SetValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& V) override;
  void AssignItemValues(Integer ARecordIndex, const std::vector<Variant>& AGroupingValues) override;
  void BeginLocate() override;
  void LockNotify() override;
  void UnlockNotify() override;
  Integer GetFocusedRecordIndex() override;
  TClass GetValueDefReaderClass() override;
  void ActiveChanged(bool AActive) override;
  bool GetDetailHasChildren(Integer ARecordIndex, Integer ARelationIndex) override;
  // The clone the shared detail data set currently serves; marking one unmarks the other
  // clones of the same relation.
  bool ActiveDetailCloneMark() const { return FActiveDetailClone; }
  void SetActiveDetailClone();
  // Whether what the shared detail data set does now concerns this detail: in SQL mode or
  // out of sync mode the mark; otherwise the detail that edits, or inserts, or has a
  // focused row while no other detail on the data set edits or inserts.
  bool IsActiveDetailClone();
  // Set on every provider of the data set while a detail re-opens it for one master: they
  // ignore what the data set tells them meanwhile.
  bool InDetailReopen() const { return FInDetailReopen; }

  // --- Grid mode. The storage holds one empty record per record of the data link's window
  // (record index = the window row); values are read from the window when asked for.
  void LoadGridModeBuffer() override;
  void GetGridModeDisplayText(Integer ARecordIndex, TcxCustomDataField* AField, std::string& S) override;
  void GetGridModeValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V) override;
  // Moves the window ADistance records beyond its first (negative) or last (positive) row.
  void Scroll(Integer ADistance) override;
  // In grid mode deletes the selected records by their bookmarks, from the last to the first.
  void DeleteSelection() override;
  // The window's size: the mode controller's GridModeBufferCount, else the controller's default.
  Integer GetGridModeBufferCount();
  // Sizes the window again and refreshes the rows (all of them when the record count changed).
  void UpdateGridModeBuffer();
  // While set, a record index outside the window reads the data set's current record.
  bool InSearchCompare() const { return FInSearchCompare; }
  void SetInSearchCompare(bool AValue) { FInSearchCompare = AValue; }

  bool IsRecordBookmarkValid(const TBookmarkStr& ABookmark);
  Integer CompareBookmarks(const TBookmarkStr& ABookmark1, const TBookmarkStr& ABookmark2);
  // A field of the data set's current record changed (none: the whole record).
  void RecordChanged(TField* AField);
  // The data set's current record moved by ADistance records.
  void DataScrolled(Integer ADistance);

  TcxDBDataController* DBDataController() const;
  TcxDBDataLink* DataLink() const { return FDataLink.get(); }
  TDataSet* DataSet() const;
  // Key navigation: the controller has key fields and the provider follows the data set.
  bool IsKeyNavigation();
  Integer CurrentRecordIndex() const { return FCurrentRecordIndex; }
  void SetCurrentRecordIndex(Integer AValue) { FCurrentRecordIndex = AValue; }
  bool NeedsReload() const { return FNeedsReload; }
  void ClearNeedsReload() { FNeedsReload = false; }
  bool InInsertCall() const { return FInInsertCall; }
  // Replays the changes of the providers that waited for this one.
  void ReplayDeferred();
  // A linked data-set field went away: inside First of a data set that closed meanwhile,
  // the load links the fields again.
  void FieldFreed();
  // Smart refresh: with key fields, outside grid mode and with SmartRefresh on, a post
  // re-reads the posted record instead of every record.
  bool IsSmartRefresh();
  void SmartRefreshUpdate();
  // The smart refresh forgets a record the controller deleted.
  void RecordDeleted(Integer ARecordIndex);

private:
  friend class TcxDBDataLink;
  friend class TcxDBDataController;
  using InsertCall = void (TDataSet::*)();
  void doInsertCall(InsertCall ACall);
  // The other providers linked to the same data set.
  std::vector<TcxDBDataProvider*> providersOnDataSet(bool AIncludeThis);
  void markNeedsReload();
  void dataSetChanged();
  // Grid mode with details: whether the window holds other records than when this was last
  // asked (the bookmarks of its records are kept for the next question).
  bool windowRecordsChanged();
  void editingChanged();
  void updateData();

  std::unique_ptr<TcxDBDataLink, TObjectDeleter> FDataLink;
  Integer FCurrentRecordIndex = 0;
  TBookmarkStr FSavedBookmark;
  Integer FSavedActiveRecord = 0;
  bool FSavedBOF = false;
  bool FSavedEOF = false;
  std::vector<TcxDBDataProvider*> FDeferred;
  bool FNeedsReload = false;
  bool FInActiveChange = false;
  bool FInEditRecord = false;
  bool FInFirst = false;
  bool FInInsertCall = false;
  bool FReplaying = false;
  // Smart refresh: the record a post will concern (none = cxNoRecordIndex) and whether it
  // was an insertion; the focused record before a delete (-1 = none).
  Integer FSmartRecordIndex = cxNoRecordIndex;
  bool FSmartWasInserting = false;
  // A full read of the records waits for the edit in progress to end.
  bool FLoadDeferred = false;
  Integer FSmartFocusedBeforeDelete = -1;
  void resetSmartRefresh();
  void postOrCancelBeforeInsert();
  // Set while the controller goes away: the link passes nothing on.
  bool FDetaching = false;
  bool FInSearchCompare = false;
  bool FActiveDetailClone = false;
  bool FInDetailReopen = false;
  // A pattern's: the data set's record when its masters last looked at it; only a move away
  // from it takes the masters along.
  TBookmarkStr FPatternSeenBookmark;
  bool FReopenedWhileLocked = false;
  // Grid mode: the bookmarks of the window's records when they were last compared.
  std::vector<TBookmarkStr> FWindowBookmarks;
  // Whether the data set's current record belongs to this detail clone's master.
  bool isCurrentDetailOfMaster();
  // Reads a field of a window record: the link's active record is switched for the call.
  template <typename F>
  void readWindowRecord(Integer ARecordIndex, TcxCustomDataField* AField, F AReadField, bool& AOutside);
};
