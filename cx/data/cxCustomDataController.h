#pragma once
// The data controller: the record source of every data-aware view. It keeps one data field
// per item of its view (plus internal fields of its own) over the typed record storage,
// reads and writes values by record and item, turns records into rows, keeps focus and the
// bookmark, compares records for sorting, grouping and locating, edits records through its
// data provider and reports every change to its view as notification objects in a fixed
// order, collected inside update brackets.
//
// The pieces it owns (fields, provider, row list, grouping facade, filter, search,
// summaries, relations) have headers of their own; a source that uses one includes it.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// The events of a master record's details: before they expand or collapse (AAllow may
// refuse) and after. ForEachDetail calls its procedure once per detail controller of the
// relation.
using TcxDataDetailExpandingEvent =
    TEvent<void(TcxCustomDataController* ADataController, Integer ARecordIndex, bool& AAllow)>;
using TcxDataDetailExpandedEvent = TEvent<void(TcxCustomDataController* ADataController, Integer ARecordIndex)>;
using TcxDataControllerEachDetailProc = std::function<void(void* AUserData, TcxCustomDataController* ADataController)>;

class TcxCustomDataController : public TPersistent, public IInterface {
  RTL_DECLARE_CLASS(TcxCustomDataController, TPersistent)
public:
  using TConstructorArg = TComponent*;
  explicit TcxCustomDataController(TComponent* AOwner);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TcxCustomDataController() override;
  TcxCustomDataController(const TcxCustomDataController&) = delete;
  TcxCustomDataController& operator=(const TcxCustomDataController&) = delete;

  // Not reference counted: the controller lives until its view frees it.
  RTL_IINTERFACE_METHODS

  void Assign(TPersistent* ASource) override;
  TPersistent* GetOwner() override { return FOwner; }
  TComponent* Owner() const { return FOwner; }

  // --- Items.
  virtual TcxCustomDataField* AddInternalField();
  virtual TcxCustomDataField* CreateField();
  virtual TClass GetFieldClass();
  virtual TClass GetDataProviderClass();
  virtual TObject* GetItem(Integer AItemIndex) = 0;
  virtual Integer GetItemCount();
  virtual Integer GetItemID(TObject* AItem) { return -1; }
  virtual TObject* GetItemByID(Integer AID);
  virtual TObject* FindItemByItemID(TObject* AItem);
  virtual void AddItem(TObject* AItem);
  virtual void RemoveItem(TObject* AItem);
  virtual void UpdateItemIndexes();
  virtual TcxValueTypeClass GetItemValueTypeClass(Integer AItemIndex);
  virtual void SetItemValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValue);
  virtual bool GetItemTextStored(Integer AItemIndex);
  virtual void SetItemTextStored(Integer AItemIndex, bool AValue);
  virtual bool GetItemCompareByValue(Integer AItemIndex);
  virtual void SetItemCompareByValue(Integer AItemIndex, bool AValue);
  virtual void DoValueTypeClassChanged(Integer AItemIndex) {}
  virtual void FieldRemoved(TcxCustomDataField* AField);
  virtual void RemoveNotification(TComponent* AComponent);
  virtual void UpdateField(TcxCustomDataField* AField) {}
  virtual void UpdateFields();
  virtual bool IsProviderField(TcxCustomDataField* AField);
  virtual void GetItemDisplayName(Integer AItemIndex, std::string& S) { S.clear(); }
  virtual void GetFilterFieldName(TObject* AItem, std::string& S);
  virtual void GetItemValueForFilter(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V) {
    GetFieldValue(ARecordIndex, AField, V);
  }
  virtual void GetSearchDisplayText(Integer ARecordIndex, Integer AItemIndex, std::string& S) {
    GetDisplayText(ARecordIndex, AItemIndex, S);
  }
  virtual void GetFilterDisplayText(Integer ARecordIndex, Integer AItemIndex, std::string& S) {
    GetDisplayText(ARecordIndex, AItemIndex, S);
  }
  // Whether an item's filter display text is made from its filter value alone, so that two
  // records with the same value show the same text and a pass over many records may take the
  // text of a value it has met from the first record. False unless a controller knows how
  // its texts are made (texts stored per record may differ for the same value).
  virtual bool FilterDisplayTextFollowsValue(Integer AItemIndex) { return false; }
  // Whether this class's own GetDisplayText of an item is its value itself: a text item
  // whose texts are not stored per record, outside grid mode. For a descendant that makes
  // its texts this way to answer FilterDisplayTextFollowsValue.
  bool DisplayTextIsTextValue(Integer AItemIndex);
  virtual TcxDataEditValueSource CanInitEditingItem(Integer AItemIndex) { return TcxDataEditValueSource::Text; }
  // The view puts the focus on the item's editor and answers whether it did; nothing here.
  virtual bool FocusItemControl(Integer AItemIndex) { return false; }
  virtual bool GetItemSortByDisplayText(Integer AItemIndex, bool ASortByDisplayText) { return false; }
  TcxCustomDataFieldList* Fields() const { return FFields.get(); }
  TcxDataStorage* DataStorage() const { return FDataStorage.get(); }
  TcxCustomDataProvider* Provider() const { return FProvider.get(); }
  TcxCustomDataControllerInfo* DataControllerInfo() const { return FDataControllerInfo.get(); }
  TcxDataControllerNotifier* Notifier() const { return FNotifier.get(); }
  // The field of an item (range-checked).
  TcxCustomDataField* ItemField(Integer AItemIndex);

  // --- Records and values.
  virtual Integer GetRecordCount();
  virtual void SetRecordCount(Integer ACount);
  virtual Integer AppendRecord();
  virtual Integer InsertRecord(Integer ARecordIndex);
  virtual void DeleteRecord(Integer ARecordIndex);
  virtual void GetValue(Integer ARecordIndex, Integer AItemIndex, Variant& V);
  Variant Values(Integer ARecordIndex, Integer AItemIndex);
  virtual void SetValue(Integer ARecordIndex, Integer AItemIndex, const Variant& V);
  virtual void GetDisplayText(Integer ARecordIndex, Integer AItemIndex, std::string& S);
  std::string DisplayTexts(Integer ARecordIndex, Integer AItemIndex);
  virtual void SetDisplayText(Integer ARecordIndex, Integer AItemIndex, const std::string& S);
  virtual void GetFieldValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V);
  virtual void GetFieldDisplayText(Integer ARecordIndex, TcxCustomDataField* AField, std::string& S);
  virtual void GetKeyValue(Integer ARecordIndex, const std::vector<TcxCustomDataField*>& AFields, Variant& V);
  virtual void CopyRecordValues(Integer ASourceRecordIndex, Integer ADestRecordIndex);
  virtual void DoRecordInserted(Integer ARecordIndex) {}
  virtual void DoRecordDeleted(Integer ARecordIndex);
  virtual void CheckEditingRecordIndex(Integer ARecordIndex);
  virtual void DoReadRecord(Integer ARecordIndex);
  virtual void BeginReadRecords();
  virtual void EndReadRecords();
  virtual Integer AppendRecordFromReader(TcxValueDefReader* AReader);
  virtual void LoadData();
  // The records were (re)loaded: DoDataLoaded (the data-set controller replays what it
  // deferred meanwhile).
  virtual void DataLoaded();
  virtual void DoDataLoaded() {}
  virtual void RebuildStructure();
  virtual void UpdateStructure();
  virtual bool IsStructureUpdateNeeded() { return FStructureRebuilt; }
  virtual void ActiveChanged(bool AActive);
  virtual void InternalRecordsCleared(TObject* Sender);
  virtual Integer GetNewItemRecordIndex();
  // Raises "RecordIndex out of range" unless the record exists or is the new-item row's.
  void CheckRecordIndex(Integer ARecordIndex);
  void CheckItemIndex(Integer AItemIndex);

  // --- Rows, focus and navigation.
  Integer GetRowCount();
  TcxRowInfo GetRowInfo(Integer ARowIndex);
  Integer GetRowIndexByRecordIndex(Integer ARecordIndex, bool AMakeVisible);
  void GetRowValue(Integer ARowIndex, Integer AItemIndex, Variant& V);
  void GetRowDisplayText(Integer ARowIndex, Integer AItemIndex, std::string& S);
  // Calls AProc for every selected row (in selection order) or for every row.
  using TcxEachRowProc = std::function<void(void* AUserData, Integer ARowIndex, const TcxRowInfo& ARowInfo)>;
  virtual void ForEachRow(bool ASelectedOnly, const TcxEachRowProc& AProc, void* AUserData);
  // The records that pass the filter, in row order.
  Integer GetFilteredRecordCount();
  Integer GetFilteredRecordIndex(Integer AIndex);
  // -1 when the record is filtered out.
  Integer GetFilteredIndexByRecordIndex(Integer ARecordIndex);
  Integer GetFocusedRowIndex();
  Integer GetFocusedRecordIndex();
  void ChangeFocusedRecordIndex(Integer ARecordIndex);
  bool ChangeFocusedRowIndex(Integer ARowIndex);
  void SetFocusedRowIndex(Integer ARowIndex) { ChangeFocusedRowIndex(ARowIndex); }
  bool IsGridMode();
  void GotoFirst();
  void GotoPrev();
  void GotoNext();
  void GotoLast();
  void MoveBy(Integer ADistance);
  void Scroll(Integer ADistance);
  bool IsBOF();
  bool IsEOF();
  virtual Integer GetActiveRecordIndex() { return GetFocusedRecordIndex(); }
  virtual Integer GetSyncFocusedRecordIndex();
  virtual bool FocusRecordInSource(Integer ARecordIndex);
  virtual bool CanLeaveFocusedRecord() { return true; }
  virtual void DoBeforeFocusedRowChange(Integer ARowIndex) {}
  virtual void EnsureBrowseMode() {}
  virtual void RefreshRowList();
  virtual void CancelAndRefresh();
  // Reloads the records from where they come from; nothing for records held here.
  virtual void RefreshExternalData() {}
  virtual void Refresh();
  virtual void LayoutChanged() { RefreshRowList(); }
  void ResetNewItemRowFocus();

  // --- Selection: in single-selection mode the focused row while FocusedRowSelected,
  // otherwise the row list's selection.
  virtual bool IsSingleSelection() { return !FMultiSelect; }
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool AValue);
  Integer GetSelectedCount();
  virtual Integer GetSelectedRowIndex(Integer AIndex);
  bool IsRowSelected(Integer ARowIndex);
  bool FocusedRowSelected() const { return FFocusedRowSelected; }
  void SetFocusedRowSelected(bool AValue);
  virtual bool CanSelectRecord(Integer ARecordIndex) { return true; }
  virtual TClass GetDataSelectionClass();
  TcxDataSelection* GetSelection();
  void ChangeRowSelection(Integer ARowIndex, bool ASelect);
  void SelectRows(Integer AStartRowIndex, Integer AEndRowIndex);
  virtual void SelectAll();
  virtual void SelectFromAnchor(Integer ARowIndex, bool AKeepSelection);
  virtual void SetSelectionAnchor(Integer ARowIndex);
  virtual Integer GetSelectionAnchorRowIndex();
  virtual bool IsSelectionAnchorAssigned() { return GetSelectionAnchorRowIndex() != -1; }
  void SyncSelectionFocusedRow();
  void ClearSelection();
  virtual void UpdateSelectionMemory() {}

  // --- Sorting, grouping and filtering (the row list keeps the lists).
  void ChangeSortIndex(Integer AItemIndex, Integer ASortIndex);
  void ChangeSortOrder(Integer AItemIndex, TcxDataSortOrder AOrder);
  void ClearSorting(bool AKeepGroupedItems);
  TcxDataSortOrder GetItemSortOrder(Integer AItemIndex);
  Integer GetItemSortIndex(Integer AItemIndex);
  TcxDataControllerGroups* Groups() const { return FGroups.get(); }
  TcxDataFilterCriteria* Filter() const { return FFilter.get(); }
  virtual TClass GetFilterCriteriaClass();
  virtual void CheckGridModeGrouping() {}
  // --- Incremental filter: only records whose display text of one item begins with a text
  // (case ignored) stay in the rows. Answers the first filtered record (-1: none).
  Integer ApplyIncrementalFilter(Integer AItemIndex, const std::string& AText);
  // A new text for the running incremental filter; False when there is none or the text is
  // the same.
  bool ChangeIncrementalFilterText(const std::string& AText);
  void ResetIncrementalFilter();
  virtual bool IsIncrementalFilterActive();
  const std::string& GetIncrementalFilterText() const { return FIncrementalFilterText; }
  virtual bool DoIncrementalFilterRecord(Integer ARecordIndex);

  // --- Finding records by content.
  TcxDataControllerSearch* Search() const { return FSearch.get(); }
  // The search of a controller whose records are not all held (grid mode): the record
  // source is searched for AText from its current record; whether a record matched.
  virtual bool LocateInDataSet(const std::string& AText, bool AForward, bool ANext) { return false; }
  // The first filtered record from AStartIndex on (backward: down to 0) whose display text
  // of the item equals AText, or begins with it when APartial (case ignored); with AWrap the
  // rest of the records are searched after. -1 when none.
  Integer FindRecordIndexByText(Integer AStartIndex, Integer AItemIndex, bool AForward, bool AWrap, bool APartial,
                                const std::string& AText);
  // The first record (in storage order) equal to ARecordIndex on every field of AFields by
  // the controller's comparison; -1 when none or without fields.
  Integer FindRecordByFields(Integer ARecordIndex, const std::vector<TcxCustomDataField*>& AFields);
  // A record among the filtered ones whose values of the first ALevelCount grouping levels
  // equal ARecordIndex's (any record of that group), found by halves over the row order;
  // -1 when none.
  Integer FindGroupRecord(Integer ARecordIndex, Integer ALevelCount);
  // Raised by a group locate: display texts are not compared meanwhile.
  bool InGroupLocate() const { return FGroupLocateCount > 0; }
  virtual bool HasKeyFields() { return false; }
  // The fields whose values identify a record (none here).
  virtual void GetKeyFields(std::vector<TcxCustomDataField*>& AList) { AList.clear(); }
  // The summaries; setting copies into the owned object.
  TcxDataSummary* Summary() const { return FSummary.get(); }
  void SetSummary(TcxDataSummary* AValue);
  virtual TClass GetSummaryClass();
  virtual TClass GetSummaryItemClass();
  virtual TClass GetSummaryGroupItemLinkClass();
  // Marks for the next row-list report.
  void MarkSortingChanged() { FSortingChanged = true; }
  void MarkGroupingChanged() { FGroupingChanged = true; }
  void RequestFocusTopRow() { FFocusTopRowRequested = true; }

  // --- Bookmark.
  void SaveBookmark();
  void ClearBookmark();
  void GotoBookmark();
  virtual bool IsBookmarkAvailable() { return FBookmarkRecordIndex != -1; }
  virtual bool IsBookmarkRow(Integer ARowIndex);
  virtual bool IsBookmarkLost(Integer ARecordIndex);
  virtual void CheckBookmarkValid(Integer ARecordIndex);
  virtual void DoClearBookmark() { FBookmarkRecordIndex = -1; }
  virtual void DoGotoBookmark() { ChangeFocusedRecordIndex(FBookmarkRecordIndex); }
  virtual bool DoSaveBookmark();
  Integer BookmarkRecordIndex() const { return FBookmarkRecordIndex; }

  // --- Editing (through the provider).
  virtual void Append();
  virtual void Insert();
  virtual void Edit();
  virtual bool EditItem(Integer AItemIndex);
  virtual void Post();
  virtual void Cancel();
  virtual void DeleteFocused();
  virtual void DeleteSelection();
  virtual void UpdateData();
  virtual void UpdateEditorValue() {}
  virtual void GetEditValue(Integer AItemIndex, TcxDataEditValueSource AEditValueSource, Variant& V);
  virtual bool SetEditValue(Integer AItemIndex, const Variant& V, TcxDataEditValueSource AEditValueSource);
  virtual Integer GetEditingRecordIndex();
  virtual Integer GetRecordIndexForEditing();
  TcxDataEditState GetEditState();
  TcxDataEditOperations GetEditOperations();
  bool IsEditing();
  bool NewItemRowEnabled() const { return FNewItemRowEnabled; }
  void SetNewItemRowEnabled(bool AValue);
  bool NewItemRowFocused() const { return FNewItemRowFocused; }
  void SetNewItemRowFocused(bool AValue);
  bool IsNewItemRowFocused();
  // The new-item row's internal record, or 0 while none is allocated.
  Integer NewItemRecordIndex() const { return FNewItemRecordIndex; }
  bool IsNewItemRecord(Integer ARecordIndex) const { return ARecordIndex < 0 && ARecordIndex == FNewItemRecordIndex; }
  void GetGroupingValues(Integer ARecordIndex, std::vector<Variant>& AValues);

  // --- Record comparison.
  virtual Integer CompareByField(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField);
  virtual Integer CompareEqualRecords(Integer ARecordIndex1, Integer ARecordIndex2) {
    return ARecordIndex1 < ARecordIndex2 ? -1 : (ARecordIndex1 > ARecordIndex2 ? 1 : 0);
  }
  virtual Integer CompareRecordsByItem(Integer ARecordIndex1, Integer ARecordIndex2, const TcxDataSortInfo& ASortInfo);
  virtual void GetComparedValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V);
  virtual bool IsConversionNeeded(TcxCustomDataField* AField);
  virtual bool IsItemTextCompared(Integer AItemIndex);
  virtual bool IsStringConversionNeeded(TcxCustomDataField* AField);
  virtual bool IsSortByDisplayTextNeeded(TcxCustomDataField* AField);
  Integer CompareStoredFieldValues(Integer ARecordIndex1, Integer ARecordIndex2, TcxCustomDataField* AField);
  // The comparison of two texts under dcoAnsiSort and dcoCaseInsensitive.
  Integer CompareTexts(const std::string& A, const std::string& B);
  // Two values a field is compared by (GetComparedValue) when no OnCompare handler decides:
  // two texts by CompareTexts, anything else by cxCompareVariants.
  Integer CompareComparedValues(const Variant& V1, const Variant& V2);
  // For a sorting or grouping pass over many records: the rank of each record's value of a
  // field prepared for the pass, so that two records compare on the field (CompareByField) as
  // their ranks do. ARanks is indexed by record index. Values compared as values or texts
  // (CompareMode 1 or 2) are read once per record and compared once per distinct value, not
  // once per pair of records; stored values (CompareMode -1) are ranked by the storage.
  // False, with nothing ranked, when an OnCompare handler decides, a record index is below 0,
  // a value has no rank (an array; a stored type without order keys), or the compared values
  // are so varied that ranking them would cost more memory than it saves comparisons. A
  // controller that compares a field by rules of its own answers false.
  virtual bool RankComparedValues(TcxCustomDataField* AField, const std::vector<Integer>& ARecords,
                                  std::vector<Integer>& ARanks);

  // --- Master-detail.
  // The relations of this controller as a master, made on first use.
  TcxCustomDataRelationList* GetRelations();
  bool HasRelations() const;
  virtual TClass GetRelationClass();
  // Binds this controller to a relation of its master as the level's pattern (AIsPattern)
  // or as a stand-alone controller (null relation).
  void SetMasterRelation(TcxCustomDataRelation* ARelation, bool AIsPattern);
  // Binds this controller to ARelation: as the pattern (AMasterRecordIndex -1) or as the
  // clone of one master record.
  virtual void ChangeMasterRelation(TcxCustomDataRelation* ARelation, Integer AMasterRecordIndex);
  void SetIsPattern(bool AValue);
  // 0 none, 1 pattern, 2 clone.
  Integer GetDetailMode() const;
  bool IsPattern() const { return GetDetailMode() == 1; }
  // Set on a pattern while it refreshes its rows because a clone read or positioned its
  // records: the clone's own work, not a move of the records' source by anyone else.
  bool IsRefreshingForClone() const { return FRefreshingForClone; }
  bool IsDetailMode() const { return FMasterRelation != nullptr; }
  TcxCustomDataRelation* GetMasterRelation() const { return FMasterRelation; }
  Integer GetMasterRecordIndex() const { return FMasterRecordIndex; }
  TcxCustomDataController* GetMasterDataController() const;
  TcxCustomDataController* GetRootDataController();
  TcxCustomDataController* GetPatternDataController();
  // Whether a link object is being made for this controller (or its pattern) right now.
  bool IsCreatingLinkObject() const { return FCreatingLinkObject; }

  bool GetDetailExpanding(Integer ARecordIndex);
  virtual bool ChangeDetailExpanding(Integer ARecordIndex, bool AExpanded);
  Integer GetDetailActiveRelationIndex(Integer ARecordIndex);
  void ChangeDetailActiveRelationIndex(Integer ARecordIndex, Integer ARelationIndex);
  TObject* GetDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex);
  bool HasDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex);
  TcxCustomDataController* GetDetailDataController(Integer ARecordIndex, Integer ARelationIndex);
  bool HasDetailRecords(Integer ARecordIndex, Integer ARelationIndex);
  // -1 for every relation.
  void ClearDetailLinkObjects(Integer ARecordIndex, Integer ARelationIndex);
  void ClearAllDetailLinkObjects();
  // Every record forgets its details: collapsed, default relation, no detail views. For
  // when the record indexes come to denote other records (a grid-mode window that moved).
  void ClearDetails();
  // A relation of this controller has a detail controller connected.
  bool HasDetailControllers() const;
  void CollapseDetails();
  void ClearDetailLinks(TObject* ARelationItem);
  void ResetDetailHasChildren();
  void ForEachDetail(TcxCustomDataRelation* ARelation, const TcxDataControllerEachDetailProc& AProc, void* AUserData);
  void DetachDetailClones(TcxCustomDataRelation* ARelation);
  virtual void RelationsChanged(TcxCustomDataRelation* ARelation);
  virtual bool CanChangeDetailExpanding(Integer ARecordIndex, bool AExpanding);
  // Hooks of the view: the link object of a master record, its controller, and the
  // relation a new detail object starts on.
  virtual TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, Integer ARecordIndex) { return nullptr; }
  virtual TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject) { return nullptr; }
  virtual Integer GetDefaultActiveRelationIndex() { return 0; }
  virtual void DoDetailExpanding(Integer ARecordIndex, bool& AAllow);
  virtual void DoDetailExpanded(Integer ARecordIndex);
  virtual void DoDetailCollapsing(Integer ARecordIndex, bool& AAllow);
  virtual void DoDetailCollapsed(Integer ARecordIndex);
  TcxDataDetailExpandingEvent OnDetailExpanding, OnDetailCollapsing;
  TcxDataDetailExpandedEvent OnDetailExpanded, OnDetailCollapsed;

  // Called every kLoadProgressRecords records while the records are read from the provider
  // (with the count read so far), so that a window can answer during a long load. It must
  // neither change nor read this controller's data: the records are half read.
  using LoadProgressHandler = std::function<void(Integer ARecordsRead)>;
  const LoadProgressHandler& LoadProgress() const { return FLoadProgress; }
  void SetLoadProgress(LoadProgressHandler AHandler) { FLoadProgress = std::move(AHandler); }
  static constexpr Integer kLoadProgressRecords = 4096;

  // --- Change notifications and update locking.
  void BeginUpdate();
  void EndUpdate();
  virtual void DoBeginUpdate() { BeginUpdate(); }
  virtual void DoEndUpdate() { EndUpdate(); }
  bool IsUpdateLocked() const;
  // An update bracket around work that replaces the records (a reload, deleting in
  // provider mode): the outermost BeginFullUpdate saves the expanded details and the
  // selection by the records' keys, the outermost EndFullUpdate puts them back on the
  // records that have those keys afterwards and closes the bracket, also when that fails.
  void BeginFullUpdate();
  void EndFullUpdate();
  bool IsFullUpdating() const { return FFullUpdateCount > 0; }
  void Change(TcxDataControllerChanges AChanges);
  void CheckChanges();
  virtual void DataChanged(TcxDataChangeKind AKind, Integer AItemIndex, Integer ARecordIndex);
  virtual void DoDataChanged();
  virtual void UpdateControl(TcxUpdateControlInfo* AInfo);
  void AddDataChangedListener(const TNotifyEvent& AEvent);
  void RemoveDataChangedListener(const TNotifyEvent& AEvent);
  void LockDataChangedNotify() { ++FDataChangedListenerLockCount; }
  void UnlockDataChangedNotify() { --FDataChangedListenerLockCount; }
  bool IsDataChangedNotifyLocked() const { return FDataChangedListenerLockCount != 0; }
  void AddListenerLink(TcxDataListenerLink* ALink);
  void RemoveListenerLink(TcxDataListenerLink* ALink);
  virtual void Loaded();
  bool IsLoading();
  bool IsDestroying();
  bool IsReading();
  TcxDataControllerChanges PendingChanges() const { return FChanges; }
  // A structure change waits for the outermost update bracket to close.
  bool StructureChangePending() const { return FStructureChangePending; }

  // --- Options and events.
  TcxDataControllerOptions Options() const { return FOptions; }
  void SetOptions(const TcxDataControllerOptions& AValue);
  bool LoadedFlag() const { return FLoaded; }
  // Whether the controller's source is active (always, for a controller of its own records).
  bool Active() const { return FActive; }

  virtual void DoAfterCancel();
  virtual void DoAfterDelete();
  virtual void DoAfterInsert();
  virtual void DoAfterPost();
  virtual void DoBeforeCancel();
  virtual void DoBeforeDelete(Integer ARecordIndex);
  virtual void DoBeforeInsert();
  virtual void DoBeforePost();
  virtual void DoNewRecord(Integer ARecordIndex);

  TcxDataControllerNotifyEvent AfterCancel, AfterDelete, AfterInsert, AfterPost, BeforeCancel, BeforeInsert,
      BeforePost;
  TcxDataControllerRecordEvent BeforeDelete, OnNewRecord;
  TcxDataControllerCompareEvent OnCompare;
  TNotifyEvent OnDataChanged;
  TNotifyEvent OnGroupingChanged;
  TcxDataRecordChangedEvent OnRecordChanged;
  TNotifyEvent OnSortingChanged;
  TcxUpdateControlEvent OnUpdateControl;

protected:
  friend class TcxCustomDataProvider;
  friend class TcxCustomDataControllerInfo;
  friend class TcxCustomDataFieldList;

  void dispatchChanges();
  void notifyDataChanged();
  void sendInfo(TcxUpdateControlInfo* AInfo);
  void checkStructure(bool ALoad);
  void loadInPlace(Integer ACount);
  std::exception_ptr loadByMoving();
  void doUpdateStructure(bool ALoad);

  TComponent* FOwner;
  TcxDataControllerOptions FOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding};
  std::vector<TNotifyEvent> FDataChangedListeners;
  Integer FDataChangedListenerLockCount = 0;
  std::unique_ptr<TcxDataStorage, TObjectDeleter> FDataStorage;
  std::unique_ptr<TcxCustomDataFieldList, TObjectDeleter> FFields;
  std::unique_ptr<TcxCustomDataProvider, TObjectDeleter> FProvider;
  std::unique_ptr<TcxCustomDataControllerInfo, TObjectDeleter> FDataControllerInfo;
  std::unique_ptr<TcxDataControllerNotifier, TObjectDeleter> FNotifier;
  std::unique_ptr<TcxDataControllerGroups, TObjectDeleter> FGroups;
  std::unique_ptr<TcxDataFilterCriteria, TObjectDeleter> FFilter;
  std::unique_ptr<TcxDataSummary, TObjectDeleter> FSummary;
  std::unique_ptr<TcxDataControllerSearch, TObjectDeleter> FSearch;
  std::vector<TcxDataListenerLink*> FListenerLinks;
  // The search state (TcxDataControllerSearch) and the incremental filter's.
  TcxCustomDataField* FSearchField = nullptr;
  bool FSearching = false;
  std::string FSearchText;
  TcxCustomDataField* FIncrementalFilterField = nullptr;
  std::string FIncrementalFilterText;
  friend class TcxDataControllerSearch;
  Integer FGroupLocateCount = 0;
  friend class TcxDataControllerGroupLocateObject;
  bool FMultiSelect = false;
  bool FSortingChanged = false;
  bool FGroupingChanged = false;
  bool FFocusTopRowRequested = false;

  bool FFocusedRowSelected = true;
  bool FNewItemRowEnabled = false;
  bool FNewItemRowFocused = false;
  bool FNewItemRowFocusingChanged = false;
  Integer FNewItemRecordIndex = 0;
  Integer FBookmarkRecordIndex = -1;

  TcxDataControllerChanges FChanges = 0;
  TcxDataChangeKind FDataChangedKind = dcAll;
  Integer FDataChangedItemIndex = -1;
  Integer FDataChangedRecordIndex = -1;
  bool FDataChangedDeferred = false;
  bool FInSortingChangedEvent = false;
  bool FStructureChangePending = false;
  bool FInCheckStructure = false;
  bool FStructureRebuilt = false;
  bool FLoaded = false;
  LoadProgressHandler FLoadProgress;
  bool FDestroying = false;
  bool FActive = false;
  Integer FPrevSelectedCount = 0;
  Integer FPrevSelectedRowIndex = -1;
  // Master-detail.
  friend class TcxCustomDataRelationList;
  friend class TcxCustomDataRelation;
  // A clone that goes before its master frees it (its owner, the link object, is being
  // destroyed by someone else): the master's detail object forgets it.
  void forgetOwnLinkObject();
  // The records from AFromRecordIndex on moved: their clones learn their new master record index.
  void renumberCloneMasterIndexes(Integer AFromRecordIndex);
  std::unique_ptr<TcxCustomDataRelationList, TObjectDeleter> FRelations;
  TcxCustomDataRelation* FMasterRelation = nullptr;
  Integer FMasterRecordIndex = -1;
  bool FIsPattern = false;
  bool FCreatingLinkObject = false;
  bool FRefreshingForClone = false;
  bool FInLinkObjectRetry = false;
  // Saved expanding and selection of the open full update.
  Integer FFullUpdateCount = 0;
  std::unique_ptr<TcxSaveObject, TObjectDeleter> FSaveObject;
};

// Holds a controller's full update for its scope: BeginFullUpdate now, EndFullUpdate when
// the scope ends.
class FullUpdateLock {
public:
  explicit FullUpdateLock(TcxCustomDataController* AController) : FController(AController) {
    FController->BeginFullUpdate();
  }
  ~FullUpdateLock() noexcept(false) {
    auto end = [this] { FController->EndFullUpdate(); };
    scoped_detail::runAtScopeEnd(end, FExceptions);
  }
  FullUpdateLock(const FullUpdateLock&) = delete;
  FullUpdateLock& operator=(const FullUpdateLock&) = delete;

private:
  TcxCustomDataController* FController;
  int FExceptions = std::uncaught_exceptions();
};

// ---------------------------------------------------------------------------------------
// The controller of records that live in its own storage (views filled by code, the lookup
// grid): active from its construction, so its fields and records are usable at once. The
// view still supplies its items (GetItem).
class TcxDataController : public TcxCustomDataController {
  RTL_DECLARE_CLASS(TcxDataController, TcxCustomDataController)
public:
  explicit TcxDataController(TComponent* AOwner) : TcxCustomDataController(AOwner) {}
  void AfterConstruction() override;
};
