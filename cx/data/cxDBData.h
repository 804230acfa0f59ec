#pragma once
// The data controller's data-set services: the field utilities and adapter lists that the
// data-set bindings share, the data-set data controller with its data-mode settings,
// provider, data link and fields, its summary items (which may name a field of the data
// set), and the data-set variant of the editors' default-values provider.

#include <memory>
#include <string>
#include <vector>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataControllerInfo.h"
#include "cx/data/cxCustomDataDetails.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDataStorage.h"
#include "cx/data/cxFilter.h"
#include "cx/editors/cxEditDefaultValues.h"
#include "cx/foundation/cxContainerFreeNotificator.h"
#include "platform/data/DB.h"

// ---------------------------------------------------------------------------------------
// Field utilities. Field-name lists are ';'-separated names; blanks around a name are
// dropped and a trailing ';' adds no empty name.

bool cxIsMultipleFieldNames(const std::string& AFieldNames);
Integer cxGetFieldNamesCount(const std::string& AFieldNames);
void cxSplitFieldNames(const std::string& AFieldNames, TStrings* AFieldNameList);
// No field: Null; one: its value; several: a variant array 0..n-1 of their values. The
// data set is not consulted.
void cxGetFieldValues(TDataSet* ADataSet, const std::vector<TField*>& AFields, Variant& AValue);
// One field takes the value; several take the elements of the value array in order.
void cxSetFieldValues(TDataSet* ADataSet, const std::vector<TField*>& AFields, const Variant& AValue);
bool cxSameFieldName(const std::string& AName1, const std::string& AName2);
// A name that is not an identifier is enclosed in square brackets.
void cxBracketFieldName(std::string& AFieldName);
// The name a filter text uses for a field: its Origin (as it is) unless ignored or empty,
// else its bracketed field name; empty without a field.
void cxGetFieldFilterName(TField* AField, bool AIgnoreOrigin, std::string& AFieldName);
bool cxFieldCanModify(TField* AField, TcxDataEditValueSource AEditValueSource);
bool cxFieldNeedsDisplayText(TField* AField, bool AEditorNeedsText);
bool cxLookupKeyFieldsCanModify(TField* AField);
// The storage value type for a field's data type (the string type without a field).
TcxValueTypeClass cxGetValueTypeClassByField(TField* AField);

// ---------------------------------------------------------------------------------------
// Adapters: behaviour registered per data-set class, the most specific class winning.
class TcxDBAdapterItem : public TObject {
  RTL_DECLARE_CLASS(TcxDBAdapterItem, TObject)
public:
  using TConstructorArg = TClass;
  explicit TcxDBAdapterItem(TClass ADataSetClass) : FDataSetClass(ADataSetClass) {}
  TClass DataSetClass() const { return FDataSetClass; }

private:
  TClass FDataSetClass;
};

// Keeps an item for a class before the items for its descendants.
class TcxDBAdapterList : public TObject {
  RTL_DECLARE_CLASS(TcxDBAdapterList, TObject)
public:
  TcxDBAdapterList() = default;
  ~TcxDBAdapterList() override;
  TcxDBAdapterList(const TcxDBAdapterList&) = delete;
  TcxDBAdapterList& operator=(const TcxDBAdapterList&) = delete;

  // Scans from the last item: the first whose class is ADataSetClass or an ancestor answers.
  // A failed search leaves AIndex at the first item registered for a descendant, or -1.
  virtual bool FindAdapter(TClass ADataSetClass, Integer& AIndex);
  virtual void RegisterAdapter(TClass ADataSetClass, TClass AAdapterClass);
  virtual void UnregisterAdapter(TClass ADataSetClass, TClass AAdapterClass);
  TcxDBAdapterItem* GetAdapter(Integer AIndex) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  void Clear();

private:
  std::vector<TcxDBAdapterItem*> FItems;
};

// ---------------------------------------------------------------------------------------
// The data-set data controller.

// Positions a detail data set on the first detail record of a master key value (a locate,
// or re-opening a query with the value as its parameter); AReopened tells which.
using TcxDBDataDetailFirstEvent =
    TEvent<void(TcxDBDataModeController* Sender, TDataSet* ADataSet, const std::string& AMasterDetailKeyFieldNames,
                const Variant& AMasterDetailKeyValues, bool& AReopened)>;
// Whether the detail data set's query already serves the master key value.
using TcxDBDataDetailIsCurrentQueryEvent =
    TEvent<bool(TcxDBDataModeController* Sender, TDataSet* ADataSet, const std::string& AMasterDetailKeyFieldNames,
                const Variant& AMasterDetailKeyValues)>;
// Whether a master record has detail records; AHasChildren is True on entry.
using TcxDBDataDetailHasChildrenEvent =
    TEvent<void(TcxDBDataController* Sender, Integer ARecordIndex, Integer ARelationIndex,
                const std::string& ADetailKeyFieldNames, const Variant& AMasterDetailKeyValues, bool& AHasChildren)>;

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

// The selection of a data-set controller. In grid mode the rows come and go with the window,
// so the selected records are held as the data set's bookmarks, kept in the data set's order
// and parallel to the base list (whose entries then only count them).
class TcxDBDataSelection : public TcxDataSelection {
  RTL_DECLARE_CLASS(TcxDBDataSelection, TcxDataSelection)
public:
  explicit TcxDBDataSelection(TcxCustomDataController* ADataController);

  void ClearAnchor() override;
  void InsertItem(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) override;
  void Clear() override;
  void DeleteItem(Integer AIndex) override;
  bool FindRow(Integer ARowIndex, Integer& AIndex) const override;

  // The bookmark of a window row; empty outside grid mode or outside the window.
  TBookmarkStr GetRowBookmark(Integer ARowIndex) const;
  Integer CompareBookmarks(const TBookmarkStr& ABookmark1, const TBookmarkStr& ABookmark2) const;
  // Bisection over the bookmarks; when not found, AIndex is the insertion point.
  bool FindBookmark(const TBookmarkStr& ABookmark, Integer& AIndex) const;
  // Every record of the data set, walked with the controls frozen.
  void SelectAll();
  // The records from the anchor to ABookmark; AKeep merges them into the selection.
  void SelectRange(const TBookmarkStr& ABookmark, bool AKeep);
  // Drops bookmarks whose records are gone; whether any was dropped.
  bool RemoveInvalidBookmarks();
  // The base list counts as many entries as there are bookmarks.
  void SyncCount();

  TStringList* Bookmarks() const { return FBookmarks.get(); }
  const TBookmarkStr& AnchorBookmark() const { return FAnchorBookmark; }
  void SetAnchorBookmark(const TBookmarkStr& AValue) { FAnchorBookmark = AValue; }

private:
  TcxDBDataProvider* provider() const;
  bool gridMode() const;
  // Records from AStart to AEnd (inclusive, or to the end) into the bookmarks.
  void fillRange(const TBookmarkStr& AStart, const TBookmarkStr& AEnd, bool AKeep);
  bool quickAdjust(const TBookmarkStr& AStart, const TBookmarkStr& AEnd, bool ADownwards);

  std::unique_ptr<TStringList, TObjectDeleter> FBookmarks;
  TBookmarkStr FAnchorBookmark;
  bool FInSelectAll = false;
};

// ---------------------------------------------------------------------------------------
// The filter of a data-set controller. By default the controller filters its own records;
// with AutoDataSetFilter the filter's expression text goes into the data set (its Filter,
// FilterOptions and Filtered), and with OnBeforeChange the application applies it.

using TcxDBDataFilterBeforeChangeEvent =
    TEvent<void(TcxDBDataFilterCriteria* Sender, TDataSet* ADataSet, const std::string& AFilterText)>;
using TcxDBDataFilterFormatFilterTextValueEvent = TEvent<void(
    TcxDBDataFilterCriteria* Sender, TcxFilterCriteriaItem* AItem, const Variant& AValue, std::string& ADisplayValue)>;

// A condition whose operator class the data set may adjust (see cxFilterOperatorAdapters).
class TcxDBDataFilterCriteriaItem : public TcxDataFilterCriteriaItem {
  RTL_DECLARE_CLASS(TcxDBDataFilterCriteriaItem, TcxDataFilterCriteriaItem)
public:
  using TcxDataFilterCriteriaItem::TcxDataFilterCriteriaItem;
  TClass GetOperatorClass() override;
};

class TcxDBDataFilterCriteria : public TcxDataFilterCriteria {
  RTL_DECLARE_CLASS(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
public:
  explicit TcxDBDataFilterCriteria(TcxCustomDataController* ADataController);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  void FormatFilterTextValue(TcxFilterCriteriaItem* AItem, const Variant& AValue, std::string& AText) override;
  // The controller filters its own records only while neither the data set nor the
  // application does.
  bool IsFiltering() override;
  // AutoDataSetFilter applies (not while the provider refreshes records one by one).
  bool IsAutoDataSetFilter();

  bool AutoDataSetFilter() const { return FAutoDataSetFilter; }
  void SetAutoDataSetFilter(bool AValue);
  // False: a field's Origin, when it has one, names it in expression texts.
  bool IgnoreOrigin() const { return FIgnoreOrigin; }
  void SetIgnoreOrigin(bool AValue);
  const TcxDBDataFilterBeforeChangeEvent& OnBeforeChange() const { return FOnBeforeChange; }
  void SetOnBeforeChange(const TcxDBDataFilterBeforeChangeEvent& AValue) { FOnBeforeChange = AValue; }
  const TcxDBDataFilterFormatFilterTextValueEvent& OnFormatFilterTextValue() const { return FOnFormatFilterTextValue; }
  void SetOnFormatFilterTextValue(const TcxDBDataFilterFormatFilterTextValueEvent& AValue) {
    FOnFormatFilterTextValue = AValue;
  }

protected:
  TClass GetItemClass() override;
  void DoChanged() override;
  void CopyEventHandlers(TcxFilterCriteria* Source) override;

private:
  void applyToDataSet(TDataSet* ADataSet);

  bool FAutoDataSetFilter = false;
  bool FIgnoreOrigin = true;
  bool FPushed = false;  // the data set's filter settings are ours
  TcxDBDataFilterBeforeChangeEvent FOnBeforeChange;
  TcxDBDataFilterFormatFilterTextValueEvent FOnFormatFilterTextValue;
};

// The null tests written for query data sets: "IS NULL" and "IS NOT NULL".
class TcxFilterSQLNullOperator : public TcxFilterNullOperator {
  RTL_DECLARE_CLASS(TcxFilterSQLNullOperator, TcxFilterNullOperator)
public:
  using TcxFilterNullOperator::TcxFilterNullOperator;
  std::string GetSymbol() override { return "IS"; }
};

class TcxFilterSQLNotNullOperator : public TcxFilterNotNullOperator {
  RTL_DECLARE_CLASS(TcxFilterSQLNotNullOperator, TcxFilterNotNullOperator)
public:
  using TcxFilterNotNullOperator::TcxFilterNotNullOperator;
  std::string GetSymbol() override { return "IS NOT"; }
};

// Lets a data-set class choose the operator class of a condition.
class TcxDBFilterOperatorAdapter : public TcxDBAdapterItem {
  RTL_DECLARE_CLASS(TcxDBFilterOperatorAdapter, TcxDBAdapterItem)
public:
  using TcxDBAdapterItem::TcxDBAdapterItem;
  // Null tests on a data set whose class name holds "query" (in any case) become the SQL
  // ones; anything else stays.
  virtual TClass PrepareOperatorClass(TcxFilterCriteriaItem* AItem, TDataSet* ADataSet, TClass AOperatorClass);
};

// The filter-operator adapters, one for TDataSet to begin with; the most specific registered
// data-set class wins.
TcxDBAdapterList* cxFilterOperatorAdapters();

// The controller of a view bound to a data set through a data source: its items are bound to
// the data set's fields by name, its focus follows the data set's current record and back,
// and its edits are the data set's edits. A view reaches the controller through the hooks
// below (DoDataSourceChanged, GetDefaultGridModeBufferCount ...), never the other way.
// How a detail data set is put on one master's detail records: through the parameter list
// the data set's class publishes ("Params", or "Parameters" for the ADO data sets: a query
// re-opened with the master's key), else by locating the first record with the master's key.
class TcxDBProviderDetailFilterAdapter : public TcxDBAdapterItem {
  RTL_DECLARE_CLASS(TcxDBProviderDetailFilterAdapter, TcxDBAdapterItem)
public:
  using TcxDBAdapterItem::TcxDBAdapterItem;
  virtual bool IsCurrentQuery(TDataSet* ADataSet, const std::string& AParamNames, const Variant& AParamValues);
  virtual void ReopenSQL(TDataSet* ADataSet, const std::string& AParamNames, bool& AReopened,
                         const Variant& AParamValues);
  virtual void DetailFirst(TDataSet* ADataSet, const std::string& AParamNames, const Variant& AParamValues,
                           bool ASQLMode, bool& AReopened);
};

// The detail adapters by data-set class (TDataSet: TcxDBProviderDetailFilterAdapter).
TcxDBAdapterList* cxDetailFilterControllers();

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

class TcxDBDataController : public TcxCustomDataController {
  RTL_DECLARE_CLASS(TcxDBDataController, TcxCustomDataController)
public:
  explicit TcxDBDataController(TComponent* AOwner);
  ~TcxDBDataController() override;

  void Assign(TPersistent* ASource) override;

  TcxDBDataModeController* DataModeController() const { return FDataModeController.get(); }
  void SetDataModeController(TcxDBDataModeController* AValue) { FDataModeController->Assign(AValue); }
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
  TcxDBDataFilterCriteria* DBFilter() const { return static_cast<TcxDBDataFilterCriteria*>(Filter()); }

  // --- Grid mode.
  // Sizes the window again after the buffer count changed.
  void UpdateGridModeBufferCount();
  // "DataController not in GridMode" outside grid mode. Without MultiSelect the focused
  // row's bookmark, else the AIndex-th selected bookmark.
  TBookmarkStr GetSelectedBookmark(Integer AIndex);
  TBookmarkStr GetSelectionAnchorBookmark();
  TcxDBDataSelection* DBSelection() { return static_cast<TcxDBDataSelection*>(GetSelection()); }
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

// A summary item that may total a data-set field no item of the view shows: a FieldName
// gives the item an internal field of the controller, linked by that name whenever the
// controller links its fields; without a FieldName it summarises the field of its item.
class TcxDBDataSummaryItem : public TcxDataSummaryItem {
  RTL_DECLARE_CLASS(TcxDBDataSummaryItem, TcxDataSummaryItem)
public:
  using TcxDataSummaryItem::TcxDataSummaryItem;
  ~TcxDBDataSummaryItem() override;
  void Assign(TPersistent* Source) override;
  // With a FieldName: the internal field while the name finds a field of the data set, else
  // none (a name the data set does not have gives no value rather than a sum of nulls).
  TcxCustomDataField* GetDataField() override;

  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& Value);
  // The internal field made for FieldName, or null.
  TcxDBDataField* DataField() const { return FDataField; }

private:
  TcxDBDataController* dbDataController();

  std::string FFieldName;
  TcxDBDataField* FDataField = nullptr;  // owned by the controller's field list
};

// Answers an editor's defaults from one linked field. Except for IsDataSetProvider and
// DefaultPrecision, every answer needs a linked field whose data set is open; without one
// it is the fallback of the answer: taLeftJustify, read-only, not modifiable, no valid
// characters, no display format, no get-text handler, not required, no blob (kind 0), no
// maximum length, no float value, empty formats and mask, 0 limits.
//
// The provider hears when the linked field is freed and drops the link.
class TcxCustomDBEditDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  RTL_DECLARE_CLASS(TcxCustomDBEditDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
  explicit TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner);
  ~TcxCustomDBEditDefaultValuesProvider() override;

  TField* Field() const { return FField; }
  // Links the field (null unlinks); the free notification moves with the link.
  void SetField(TField* Value);
  // A field is linked, it has a data set and the data set is open.
  bool IsDataAvailable() const;

  TAlignment DefaultAlignment() override;
  Integer DefaultBlobKind() override;
  bool DefaultCanModify() override;
  void DefaultDisplayFormat(std::string& AFormat) override;
  void DefaultEditFormat(std::string& AFormat) override;
  void DefaultEditMask(std::string& AMask) override;
  bool DefaultIsFloatValue() override;
  Integer DefaultMaxLength() override;
  long double DefaultMaxValue() override;
  long double DefaultMinValue() override;
  // The precision of a float, BCD, aggregate or formatted-BCD field, else 15; also while
  // the data set is closed.
  Integer DefaultPrecision() override;
  bool DefaultReadOnly() override;
  bool DefaultRequired() override;
  bool IsDataSetProvider() override { return true; }
  bool IsBlobValue() override;
  bool HasDisplayFormat(bool AIsCurrencyValueAccepted) override;
  bool HasGetTextHandler() override;
  bool IsValidChar(char AChar) override;

private:
  void fieldFreed(TComponent* Sender);
  long double limit(bool AMax);

  TField* FField = nullptr;
  TcxFreeNotificator* FFreeNotificator = nullptr;
};
