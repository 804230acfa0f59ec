#pragma once
// cxGridCustomTableView: the base of the grid's record views. A record view shows the rows
// of its data controller as records through items (columns). This unit holds the view
// itself (items, identifiers, notifications, drawing questions, the navigator's and the
// filter builder's answers) and the items with their options and styles. The view's
// properties are in cxGridCustomTableViewOptions.h, the grid changes it queues in
// cxGridCustomTableViewChanges.h, its data controller and the items' data binding in
// cxGridCustomTableViewDataController.h, its records and view data in
// cxGridCustomTableViewData.h, its controllers in cxGridCustomTableViewController.h, its
// layout in cxGridCustomTableViewInfo.h and its painters in cxGridCustomTableViewPainter.h.
#include <memory>
#include <string>
#include <vector>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/editors/Forward.h"
#include "cx/editors/cxEditRepository.h"
#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomView.h"
#include "cx/grid/cxGridCustomTableViewOptions.h"
#include "cx/grid/cxFilterControl.h"
#include "cx/grid/cxNavigator.h"
#include "platform/rtl/Scoped.h"

// Runs the hourglass cursor for one block of work (sorting, grouping, making items).
class GridHourglassLock {
public:
  GridHourglassLock();
  ~GridHourglassLock();
  GridHourglassLock(const GridHourglassLock&) = delete;
  GridHourglassLock& operator=(const GridHourglassLock&) = delete;
};

// Pairs a view's BeginUpdate and EndUpdate. The EndUpdate may raise (it loads the data
// the block changed), and that failure is the block's.
using GridViewUpdateLock = UpdateLock<TcxCustomGridView>;

// ---------------------------------------------------------------------------------------
// Items.

class TcxCustomGridTableItemOptions : public TPersistent {
  RTL_DECLARE_CLASS(TcxCustomGridTableItemOptions, TPersistent)
public:
  using TConstructorArg = TcxCustomGridTableItem*;
  explicit TcxCustomGridTableItemOptions(TcxCustomGridTableItem* AItem) : FItem(AItem) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  TcxCustomGridTableItem* Item() const { return FItem; }

  bool Editing() const { return FEditing; }
  void SetEditing(bool Value);
  bool Filtering() const { return FFiltering; }
  void SetFiltering(bool Value);
  // Off: a focused item hands the focus on.
  bool Focusing() const { return FFocusing; }
  void SetFocusing(bool Value);
  bool Grouping() const { return FGrouping; }
  void SetGrouping(bool Value) { FGrouping = Value; }
  bool IncSearch() const { return FIncSearch; }
  void SetIncSearch(bool Value) { FIncSearch = Value; }
  bool Moving() const { return FMoving; }
  void SetMoving(bool Value) { FMoving = Value; }
  TcxGridItemShowEditButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TcxGridItemShowEditButtons Value);
  bool Sorting() const { return FSorting; }
  void SetSorting(bool Value) { FSorting = Value; }

protected:
  void Changed();

private:
  TcxCustomGridTableItem* FItem;
  bool FEditing = true;
  bool FFiltering = true;
  bool FFocusing = true;
  bool FGrouping = true;
  bool FIncSearch = true;
  bool FMoving = true;
  TcxGridItemShowEditButtons FShowEditButtons = isebDefault;
  bool FSorting = true;
};

constexpr Integer isContent = 0;

class TcxCustomGridTableItemStyles : public TcxCustomGridStyles {
  RTL_DECLARE_CLASS(TcxCustomGridTableItemStyles, TcxCustomGridStyles)
public:
  using TConstructorArg = TcxCustomGridTableItem*;
  explicit TcxCustomGridTableItemStyles(TcxCustomGridTableItem* AItem);
  void Assign(TPersistent* Source) override;
  // What no style sets comes from the view's record content parameters.
  void GetDefaultVisualParams(Integer AIndex, TObject* AData, TcxViewParams& AParams) override;
  TcxCustomGridView* GetGridView() override;
  TcxCustomGridTableItem* Item() const { return FItem; }
  // OnGetContentStyle first, then Content, then the view's record content parameters.
  void GetContentParams(TcxCustomGridRecord* ARecord, TcxViewParams& AParams);
  TcxStyle* Content() const { return As<TcxStyle>(GetIndexedStyle(isContent)); }
  void SetContent(TcxStyle* Value) { SetIndexedStyle(isContent, Value); }
  TcxGridGetCellStyleEvent OnGetContentStyle() const { return FOnGetContentStyle; }
  void SetOnGetContentStyle(TcxGridGetCellStyleEvent Value) { FOnGetContentStyle = Value; }

private:
  TcxCustomGridTableItem* FItem;
  TcxGridGetCellStyleEvent FOnGetContentStyle;
};

// The base of every item (column) of a record view.
class TcxCustomGridTableItem : public TComponent,
                               public IcxEditRepositoryItemListener,
                               public IcxPropertyStoreObject {
  RTL_DECLARE_CLASS(TcxCustomGridTableItem, TComponent)
public:
  explicit TcxCustomGridTableItem(TComponent* AOwner);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TcxCustomGridTableItem() override;
  void Assign(TPersistent* Source) override;

  RTL_IINTERFACE_METHODS
  // Repository item listener.
  void ItemRemoved(TcxEditRepositoryItem* Sender) override;
  void ItemPropertiesChanged(TcxEditRepositoryItem* Sender) override { PropertiesChanged(); }

  // --- Identity and place.
  TcxCustomGridTableView* GridView() const { return FGridView; }
  TcxGridItemDataBinding* DataBinding() const { return FDataBinding.get(); }
  TcxCustomDataController* DataController() const;
  Integer ID() const { return FID; }
  Integer Index() const { return FIndex; }
  void SetIndex(Integer Value);
  Integer VisibleIndex() const { return FVisibleIndex; }
  TcxCustomGridTableItemOptions* Options() const { return FOptions.get(); }
  void SetOptions(TcxCustomGridTableItemOptions* Value) { FOptions->Assign(Value); }
  TcxCustomGridTableItemStyles* Styles() const { return FStyles.get(); }
  void SetStyles(TcxCustomGridTableItemStyles* Value) { FStyles->Assign(Value); }

  // --- Caption, width, visibility.
  std::string Caption();
  void SetCaption(const std::string& Value);
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }
  bool IsCaptionStored();
  Integer Width();
  void SetWidth(Integer Value);
  bool IsWidthAssigned() const { return FIsWidthAssigned; }
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  // Sets the width while the item counts as the one being forced.
  virtual void ForceWidth(Integer Value);
  bool IsForcingWidth() const { return FForcingWidth; }
  void CheckWidthValue(Integer& AValue);
  virtual bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool WasVisibleBeforeGrouping() const { return FWasVisibleBeforeGrouping; }
  TAlignment HeaderAlignmentHorz() const;
  void SetHeaderAlignmentHorz(TAlignment Value);
  bool IsHeaderAlignmentHorzAssigned() const { return FIsHeaderAlignmentHorzAssigned; }
  TcxAlignmentVert HeaderAlignmentVert() const;
  void SetHeaderAlignmentVert(TcxAlignmentVert Value);
  bool IsHeaderAlignmentVertAssigned() const { return FIsHeaderAlignmentVertAssigned; }

  // --- Sorting and grouping (kept by the data controller).
  Integer GroupIndex() const;
  void SetGroupIndex(Integer Value);
  TcxDataSortOrder SortOrder() const;
  void SetSortOrder(TcxDataSortOrder Value);
  Integer SortIndex() const;
  void SetSortIndex(Integer Value);

  // --- Editor properties.
  TcxCustomEditProperties* Properties() const { return FProperties.get(); }
  void SetProperties(TcxCustomEditProperties* Value);
  TClass PropertiesClass() const { return FPropertiesClass; }
  void SetPropertiesClass(TClass Value);
  std::string PropertiesClassName() const;
  void SetPropertiesClassName(const std::string& Value);
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  // The properties that show and edit the values: own, repository or default ones.
  TcxCustomEditProperties* PropertiesValue() const { return FPropertiesValue; }
  TcxCustomEditProperties* GetProperties(TcxCustomGridRecord* ARecord = nullptr);

  // --- Focus and values.
  bool Focused() const;
  void SetFocused(bool Value);
  // The in-place editor edits this item.
  bool Editing() const;
  void SetEditing(bool Value);
  // The in-place editor's properties while this item is edited, else the properties for
  // the focused record.
  TcxCustomEditProperties* GetEditingProperties();
  // The edit value of the focused record in the kind the editing properties ask for.
  void GetEditValue(Variant& AValue);
  void SetEditValue(const Variant& AValue);

  // --- Questions of the controller.
  virtual bool CanAutoHeight();
  virtual bool CanEdit();
  virtual bool CanFilter();
  virtual bool CanFocus();
  virtual bool CanGroup();
  virtual bool CanMoveItem();
  virtual bool CanHorzSize() { return true; }
  virtual bool CanIncSearch();
  virtual bool InitEditing();
  virtual bool CanMove();
  virtual bool CanScroll() { return true; }
  // The focused cell of this item lies partly outside the view's content area.
  virtual bool IsEditPartClipped();
  virtual bool CanSort();
  // Whether an item dragged out of the group-by box may be shown again (when it was shown
  // before it was grouped).
  virtual bool CanShowAfterUngrouping() { return true; }
  virtual bool GetActuallyVisible() { return FVisible; }
  virtual bool GetFilterable() { return CanFilter(); }
  virtual bool ShowButtons(bool AFocused);
  virtual void DataChanged();
  // The item's stored-property names and their values (AlignmentHorz, Index, Visible,
  // SortOrder, SortIndex); descendants add theirs after these. It is stored under its ID
  // (decimal) while its view is in storage-name mode, else under its component name.
  std::string GetStoredObjectName() override;
  bool GetStoredProperties(TStrings* AProperties) override;
  virtual std::vector<std::string> GetStoredProperties();
  bool GetStoredPropertyValue(const std::string& AName, Variant& AValue) override;
  bool SetStoredPropertyValue(const std::string& AName, const Variant& AValue) override;
  virtual void RestoreDefaults();
  virtual void ValueTypeClassChanged();

  // --- Events.
  TcxGridGetDisplayTextEvent OnGetDisplayText() const { return FOnGetDisplayText; }
  void SetOnGetDisplayText(TcxGridGetDisplayTextEvent Value) { FOnGetDisplayText = Value; }
  TcxGridGetPropertiesEvent OnGetProperties() const { return FOnGetProperties; }
  void SetOnGetProperties(TcxGridGetPropertiesEvent Value) { FOnGetProperties = Value; }
  TcxGridGetFilterDisplayTextEvent OnGetFilterDisplayText() const { return FOnGetFilterDisplayText; }
  void SetOnGetFilterDisplayText(TcxGridGetFilterDisplayTextEvent Value) { FOnGetFilterDisplayText = Value; }
  TcxGridGetFilterValuesEvent OnGetFilterValues() const { return FOnGetFilterValues; }
  void SetOnGetFilterValues(TcxGridGetFilterValuesEvent Value) { FOnGetFilterValues = Value; }
  TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell() const { return FOnCustomDrawCell; }
  void SetOnCustomDrawCell(TcxGridTableDataCellCustomDrawEvent Value) { FOnCustomDrawCell = Value; }
  virtual void DoCustomDrawCell(TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoGetDisplayText(TcxCustomGridRecord* ARecord, std::string& AText);
  virtual void DoGetFilterDisplayText(const Variant& AValue, std::string& ADisplayText);
  virtual void DoGetFilterValues(TcxDataFilterValueList* AValueList);

  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }
  void SetParentComponent(TComponent* Value) override;
  // An item read from a stored form joins the view it is stored in before its properties
  // are read (its data binding comes from the view).
  void ReadState(TReader* Reader) override;

  // --- Data cells: the laid-out cells of this item register here while they live, and
  // the shared in-place style the cells draw and measure with.
  void RegisterCell(TcxGridTableDataCellViewInfo* ACell) { FCells.push_back(ACell); }
  void UnregisterCell(TcxGridTableDataCellViewInfo* ACell);
  Integer CellCount() const { return static_cast<Integer>(FCells.size()); }
  TcxGridTableDataCellViewInfo* Cells(Integer AIndex) const { return FCells.at(static_cast<size_t>(AIndex)); }
  TcxCustomEditStyle* GetEditStyle();
  // The edit style takes the cell's colour, font and text colour; buttons are hidden
  // unless they show for the cell's focus state.
  void InitStyle(TcxCustomEditStyle* AStyle, const TcxViewParams& AParams, bool AFocused);
  // The height of an in-place editor of the current properties showing Null in AFont,
  // plus 2 when not 0.
  virtual Integer GetDefaultCellHeight(TcxCanvas* ACanvas, TFont* AFont);
  // The width that shows the measured records' values whole: their widest content or the
  // editor's minimum, plus the editor's borders and buttons, plus 2 (0 with nothing to show).
  virtual Integer GetBestFitWidth();
  // Forces the width to GetBestFitWidth (nothing for a detail pattern view).
  virtual void ApplyBestFit();
  // The cell of this item in the focused record's layout, if laid out.
  TcxGridTableDataCellViewInfo* GetFocusedCellViewInfo();

protected:
  friend class TcxCustomGridTableView;
  friend class TcxCustomGridTableItemOptions;
  friend class TcxGridTableDataCellViewInfo;
  virtual TClass GetOptionsClass() { return TcxCustomGridTableItemOptions::StaticClass(); }
  virtual TClass GetStylesClass() { return TcxCustomGridTableItemStyles::StaticClass(); }
  virtual std::string GetDefaultCaption();
  virtual Integer GetDefaultWidth();
  virtual void CaptionChanged();
  // A layout change, or a size change when ASize.
  virtual void Changed(bool ASize = false);
  virtual void PropertiesChanged();
  virtual TcxCustomEditProperties* DoGetProperties(TcxCustomGridRecord* ARecord);
  virtual void InitProperties(TcxCustomEditProperties* AProperties);
  virtual void SetGridView(TcxCustomGridTableView* Value);
  void SetID(Integer Value) { FID = Value; }
  void SetVisibleIndex(Integer Value) { FVisibleIndex = Value; }
  void setIndexField(Integer Value) { FIndex = Value; }

private:
  void recalculatePropertiesValue();
  void setStoredAlignmentHorz(TAlignment Value);
  void propertiesChangedHandler(TObject*) { PropertiesChanged(); }
  bool isSettingAllowedWhileLoading() const;

  std::string FCaption;
  bool FIsCaptionAssigned = false;
  std::unique_ptr<TcxGridItemDataBinding, TObjectDeleter> FDataBinding;
  TcxCustomGridTableView* FGridView = nullptr;
  TAlignment FHeaderAlignmentHorz = taLeftJustify;
  bool FIsHeaderAlignmentHorzAssigned = false;
  TcxAlignmentVert FHeaderAlignmentVert = vaTop;
  bool FIsHeaderAlignmentVertAssigned = false;
  bool FIsWidthAssigned = false;
  Integer FID = -1;
  bool FForcingWidth = false;
  Integer FIndex = -1;
  TcxEditRepositoryItem* FLastUsedDefaultRepositoryItem = nullptr;
  Integer FMinWidth = 20;
  std::unique_ptr<TcxCustomGridTableItemOptions, TObjectDeleter> FOptions;
  std::unique_ptr<TcxCustomEditProperties, TObjectDeleter> FProperties;
  TClass FPropertiesClass = nullptr;
  TcxCustomEditProperties* FPropertiesValue = nullptr;
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  std::unique_ptr<TcxCustomGridTableItemStyles, TObjectDeleter> FStyles;
  // An item is hidden until a view takes it in (the view shows it); the published default
  // (true) is the value of an item in its view, which is what stored views hold.
  bool FVisible = false;
  Integer FVisibleIndex = -1;
  bool FWasVisibleBeforeGrouping = false;
  Integer FWidth = 0;
  bool FDestroying = false;
  TcxGridGetDisplayTextEvent FOnGetDisplayText;
  TcxGridGetPropertiesEvent FOnGetProperties;
  TcxGridGetFilterDisplayTextEvent FOnGetFilterDisplayText;
  TcxGridGetFilterValuesEvent FOnGetFilterValues;
  TcxGridTableDataCellCustomDrawEvent FOnCustomDrawCell;
  std::vector<TcxGridTableDataCellViewInfo*> FCells;
  std::unique_ptr<TcxCustomEditStyle, TObjectDeleter> FEditStyle;
};

// ---------------------------------------------------------------------------------------
// The view.

class TcxCustomGridTableView : public TcxCustomGridView, public IcxNavigator, public IcxFilterControl {
  RTL_DECLARE_CLASS(TcxCustomGridTableView, TcxCustomGridView)
public:
  explicit TcxCustomGridTableView(TComponent* AOwner);
  void BeforeDestruction() override;
  RTL_IINTERFACE_METHODS

  // --- Navigator: what the view's navigator buttons ask, and their actions.
  bool CanDelete() override;
  bool CanEdit() override;
  bool CanInsert() override;
  bool IsBof() override;
  bool IsBookmarkAvailable() override;
  bool IsEditing() override;
  bool IsEof() override;
  void ClearBookmark() override;
  void DoAction(Integer AButtonIndex) override;
  TcxNavigatorControlNotifier* GetNotifier() override { return FNavigatorNotifier.get(); }
  bool IsActive() override { return true; }
  TcxNavigatorControlButtons* NavigatorButtons() const { return FNavigatorButtons.get(); }
  void SetNavigatorButtons(TcxNavigatorControlButtons* Value) { FNavigatorButtons->Assign(Value); }
  virtual TClass GetNavigatorButtonsClass() { return TcxNavigatorControlButtons::StaticClass(); }
  // The navigator site is laid out again, the attached navigators refresh, and so does the
  // grid's when this is its focused view.
  void RefreshNavigators();
  // A detail view shows while its master record's layout shows it as its details.
  bool CanShowDetail(TcxCustomGridView* ADetailView) override;

  // The filter builder's link, over the filterable items: the item's ID is its link.
  std::string GetItemCaption(Integer AIndex) override;
  Integer GetItemCount() override { return FilterableItemCount(); }
  TcxFilterCriteria* GetCriteria() override;
  TObject* GetItemLink(Integer AIndex) override;
  std::string GetItemFieldName(Integer) override { return std::string(); }
  TcxCustomEditProperties* GetItemProperties(Integer AIndex) override;
  TcxValueTypeClass GetItemValueType(Integer AIndex) override;

  TcxCustomGridTableController* Controller() const;
  TcxCustomGridTableViewData* ViewData() const;
  TcxCustomGridTableFiltering* Filtering() const { return FFiltering.get(); }
  void SetFiltering(TcxCustomGridTableFiltering* Value) { FFiltering->Assign(Value); }
  TcxCustomGridTableOptionsBehavior* OptionsBehavior() const { return FOptionsBehavior.get(); }
  void SetOptionsBehavior(TcxCustomGridTableOptionsBehavior* Value) { FOptionsBehavior->Assign(Value); }
  TcxCustomGridTableOptionsCustomize* OptionsCustomize() const { return FOptionsCustomize.get(); }
  void SetOptionsCustomize(TcxCustomGridTableOptionsCustomize* Value) { FOptionsCustomize->Assign(Value); }
  TcxCustomGridTableOptionsData* OptionsData() const { return FOptionsData.get(); }
  void SetOptionsData(TcxCustomGridTableOptionsData* Value) { FOptionsData->Assign(Value); }
  TcxCustomGridTableOptionsSelection* OptionsSelection() const;
  TcxCustomGridTableOptionsView* OptionsView() const;
  TcxCustomGridTableViewStyles* Styles() const;
  TcxCustomGridTableBackgroundBitmaps* BackgroundBitmaps() const;

  // --- Items.
  TcxCustomGridTableItem* CreateItem();
  void ClearItems();
  virtual void AddItem(TcxCustomGridTableItem* AItem);
  virtual void RemoveItem(TcxCustomGridTableItem* AItem);
  virtual void ChangeItemIndex(TcxCustomGridTableItem* AItem, Integer AIndex);
  virtual void ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool AVisible);
  virtual void RefreshVisibleItemsList();
  void RefreshFilterableItemsList();
  Integer ItemCount() const { return static_cast<Integer>(FItems.size()); }
  TcxCustomGridTableItem* Items(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  Integer VisibleItemCount() const { return static_cast<Integer>(FVisibleItems.size()); }
  TcxCustomGridTableItem* VisibleItems(Integer AIndex) const { return FVisibleItems.at(static_cast<size_t>(AIndex)); }
  Integer FilterableItemCount() const { return static_cast<Integer>(FFilterableItems.size()); }
  TcxCustomGridTableItem* FilterableItems(Integer AIndex) const {
    return FFilterableItems.at(static_cast<size_t>(AIndex));
  }
  Integer IndexOfItem(TcxCustomGridTableItem* AItem) const;
  TcxCustomGridTableItem* FindItemByID(Integer AID) const;
  // An exact (case-sensitive) comparison with the component name.
  TcxCustomGridTableItem* FindItemByName(const std::string& AName) const;
  // The item stored under AName: by ID (decimal text) in storage-name mode, else by name.
  TcxCustomGridTableItem* FindItemByObjectName(const std::string& AName) const;
  Integer GroupedItemCount() const;
  TcxCustomGridTableItem* GroupedItems(Integer AIndex) const;
  Integer NextItemID() const { return FNextID; }

  // --- Classes.
  TClass GetControllerClass() override;
  TClass GetPainterClass() override { return TcxCustomGridPainter::StaticClass(); }
  TClass GetViewInfoClass() override { return TcxCustomGridViewInfo::StaticClass(); }
  TClass GetBackgroundBitmapsClass() override { return TcxCustomGridTableBackgroundBitmaps::StaticClass(); }
  TClass GetOptionsSelectionClass() override { return TcxCustomGridTableOptionsSelection::StaticClass(); }
  TClass GetOptionsViewClass() override { return TcxCustomGridTableOptionsView::StaticClass(); }
  TClass GetStylesClass() override { return TcxCustomGridTableViewStyles::StaticClass(); }
  virtual TClass GetFilteringClass() { return TcxCustomGridTableFiltering::StaticClass(); }
  virtual TClass GetOptionsBehaviorClass() { return TcxCustomGridTableOptionsBehavior::StaticClass(); }
  virtual TClass GetOptionsCustomizeClass() { return TcxCustomGridTableOptionsCustomize::StaticClass(); }
  virtual TClass GetOptionsDataClass() { return TcxCustomGridTableOptionsData::StaticClass(); }
  virtual TClass GetItemClass() = 0;
  virtual TClass GetItemDataBindingClass();
  // The summary classes of the view's data controller; null leaves the controller's own.
  virtual TClass GetSummaryGroupItemLinkClass() { return nullptr; }
  virtual TClass GetSummaryItemClass() { return nullptr; }

  // --- Data controller notifications.
  void DataControllerNotify(TcxUpdateControlInfo* AInfo) override;
  virtual void DataChanged();
  virtual void LayoutChanged();
  virtual void RecordCountChanged();
  // The first child level shown, or the last one hidden, changes the kind of the records
  // (master rows or not): they are made anew.
  void DetailVisibleChanged(TcxGridLevel* ALevel, Integer AOldCount, Integer ANewCount) override;
  virtual void FocusedRecordChanged(Integer APrevFocusedRowIndex, Integer AFocusedRowIndex,
                                    bool ANewItemRecordFocusingChanged);
  virtual void RecordChanged(Integer ARecordIndex);
  virtual void SearchChanged();
  virtual void SelectionChanged(TcxSelectionChangedInfo* AInfo);
  virtual void DoItemValueTypeClassChanged(Integer AItemIndex);

  // --- Drawing questions.
  virtual bool DrawRecordActive(TcxCustomGridRecord* ARecord);
  // Whether every record is laid out at the same height: not while cells size to their text.
  virtual bool IsEqualHeightRecords();
  virtual bool DrawRecordFocused(TcxCustomGridRecord* ARecord);
  virtual bool DrawRecordSelected(TcxCustomGridRecord* ARecord);
  // Whether a cell of a record draws selected (AItem may be null: the cell's own item).
  virtual bool DrawDataCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                    TcxGridTableCellViewInfo* ACell);

  // --- Event wrappers.
  virtual bool DoCanSelectRecord(Integer ARecordIndex);
  virtual bool DoEditing(TcxCustomGridTableItem* AItem);
  virtual void DoFocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem, TcxCustomGridTableItem* AFocusedItem);
  virtual void DoEditChanged(TcxCustomGridTableItem* AItem);
  virtual void DoEditValueChanged(TcxCustomGridTableItem* AItem);
  virtual void DoInitEdit(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit);
  virtual void DoTopRecordIndexChanged();
  virtual void DoGetDisplayText(TcxCustomGridRecord* ARecord, Integer AItemIndex, std::string& AText);
  virtual void DoCustomDrawCell(TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);
  // Whether OnCellClick handled the click.
  virtual bool DoCellClick(TcxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton, TShiftState AShift);
  virtual Integer GetDefaultActiveDetailIndex();
  virtual void RestoreDefaults();

  // --- Stored properties: the filter group's names, the summary group's, then the base's.
  // The items are stored children, and with the summary group the summary items, groups
  // and links too.
  using TcxCustomGridView::GetStoredProperties;
  std::vector<std::string> GetStoredProperties() override;
  bool GetStoredPropertyValue(const std::string& AName, Variant& AValue) override;
  bool SetStoredPropertyValue(const std::string& AName, const Variant& AValue) override;
  TObject* CreateStoredChild(const std::string& AObjectName, const std::string& AClassName) override;
  void GetStoredChildren(TStrings* AChildren) override;

  TcxGridCanSelectRecordEvent OnCanSelectRecord;
  TcxGridCellClickEvent OnCellClick;
  TcxGridTableDataCellCustomDrawEvent OnCustomDrawCell;
  TcxGridEditingEvent OnEditing;
  TcxGridFocusedItemChangedEvent OnFocusedItemChanged;
  TcxGridFocusedRecordChangedEvent OnFocusedRecordChanged;
  TcxGridCustomTableViewEvent OnSelectionChanged;
  TcxGridCustomTableItemEvent OnEditChanged;
  TcxGridCustomTableItemEvent OnEditValueChanged;
  TcxGridCustomTableViewEvent OnTopRecordIndexChanged;
  TcxGridInitEditEvent OnInitEdit;
  // Runs when the filter builder dialog opened for the view shows.
  const TNotifyEvent& OnFilterControlDialogShow() const { return FOnFilterControlDialogShow; }
  void SetOnFilterControlDialogShow(const TNotifyEvent& Value) { FOnFilterControlDialogShow = Value; }

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;
  void SetName(const std::string& NewName) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
  void CreateHandlers() override;
  void CreateOptions() override;
  void DestroyOptions() override;
  void DestroyHandlers() override;
  void DoAssign(TcxCustomGridView* ASource) override;

private:
  void refreshEditValue();
  bool getStoredFilterValue(const std::string& AName, Variant& AValue);
  bool setStoredFilterValue(const std::string& AName, const Variant& AValue);
  TObject* createStoredSummaryChild(const std::string& AObjectName);
  void renumberItems();
  void releaseItemID(Integer AID);
  std::vector<TcxCustomGridTableItem*> FItems;
  std::vector<TcxCustomGridTableItem*> FVisibleItems;
  std::vector<TcxCustomGridTableItem*> FFilterableItems;
  Integer FNextID = 0;
  TNotifyEvent FOnFilterControlDialogShow;
  std::unique_ptr<TcxCustomGridTableFiltering, TObjectDeleter> FFiltering;
  std::unique_ptr<TcxCustomGridTableOptionsBehavior, TObjectDeleter> FOptionsBehavior;
  std::unique_ptr<TcxCustomGridTableOptionsCustomize, TObjectDeleter> FOptionsCustomize;
  std::unique_ptr<TcxCustomGridTableOptionsData, TObjectDeleter> FOptionsData;
  IcxNavigator* getNavigator() { return this; }
  TObjectPtr<TcxNavigatorControlNotifier> FNavigatorNotifier;
  TObjectPtr<TcxNavigatorControlButtons> FNavigatorButtons;
};

namespace cxGridCustomTableViewUnit {
void Initialize();
void Finalize();
}  // namespace cxGridCustomTableViewUnit
