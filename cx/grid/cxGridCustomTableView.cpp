/*
 * Keeps the items of a record view, turns data controller notifications into repaints and layout
 * changes, and stores and restores the view's filter, summary and items. Notifications enter at
 * DataControllerNotify, whose handlers either invalidate records directly or pass a change object
 * to Changed; since such a change may run later, its Execute looks the view and its records up
 * again. FItems is the master list: the visible and filterable lists and the item indexes are
 * derived from it and must be rebuilt when it changes. Items have to be removed while the data
 * controller still exists.
 */
#include "cx/grid/cxGridCustomTableView.h"

#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataNotifications.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxFilter.h"
#include "cx/editors/cxEdit.h"
#include "cx/foundation/cxControls.h"
#include "cx/grid/cxGridCustomTableViewChanges.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridCustomTableViewDataController.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/grid/cxGridLevel.h"

#include "cx/grid/cxGridCustomTableViewInternal.h"

using namespace grid_custom_table_view_internal;

// The constructor shows the hourglass and the destructor hides it, so the two calls stay paired
// when the scope is left by an early return or an exception.
GridHourglassLock::GridHourglassLock() { cxShowHourglass(); }
GridHourglassLock::~GridHourglassLock() { cxHideHourglass(); }

// =======================================================================================
// Grid changes of record views.

void TcxGridDataChange::Execute() {
  // The row count is read when the change runs, not when it was queued, so several data changes
  // during a lock end in one rebuild with the final count.
  if (TcxCustomGridTableView* view = tableView(GridView())) view->RecordCountChanged();
}

// The row index is read from the record now, because Execute may run after the record has gone and
// must not look into FRecord before finding it again. A null record gives row -1.
TcxGridRecordChange::TcxGridRecordChange(TcxCustomGridView* AGridView, TcxCustomGridRecord* ARecord,
                                         Integer ARecordIndex, TcxCustomGridTableItem* AItem)
    : TcxCustomGridViewChange(AGridView), FRecord(ARecord), FRecordIndex(ARecordIndex),
      FRowIndex(ARecord ? ARecord->Index() : -1), FItem(AItem) {}

// A record shown in the view is laid out again and its bounds (or its item's cell) are
// redrawn. The record is looked up again: it may have gone while the change waited. It is
// looked for at its row first: a group row shares its record index with its first data row.
void TcxGridRecordChange::Execute() {
  TcxCustomGridTableView* view = tableView(GridView());
  if (!view || !view->IsVisible()) return;
  TcxCustomGridTableViewData* viewData = view->ViewData();
  TcxCustomGridRecord* record = nullptr;
  // Until one of these lookups confirms it, FRecord serves only as an address to compare. When the
  // view has no new item record and FRecord is null too, the first test matches and the null check
  // below ends the work.
  if (viewData->NewItemRecord() == FRecord)
    record = FRecord;
  else if (viewData->HasRecord(FRowIndex) && viewData->Records(FRowIndex) == FRecord)
    record = FRecord;
  else
    record = viewData->GetRecordByRecordIndex(FRecordIndex);
  // Another object found under the same record index is not the one this change was made for, so
  // nothing is redrawn on its behalf.
  if (!record || record != FRecord) return;
  TcxCustomGridRecordViewInfo* layout = record->ViewInfo();
  if (!layout) return;
  if (FItem && (FItem->GridView() != view || !FItem->GetActuallyVisible())) return;
  // The layout is recalculated before the bounds are read, so the invalidated area is that of the
  // new layout.
  layout->Recalculate();
  TRect bounds;
  layout->GetBoundsForInvalidate(FItem, bounds);
  if (TcxControl* site = layout->GetControl()) site->InvalidateArea(bounds, false);
}

// A later layout, size or data change of the same view makes the redraw of a single record
// redundant. A change of another view does not reach this record, so the views are compared first.
bool TcxGridRecordChange::IsCoveredBy(TcxCustomGridChange* ALaterChange) {
  auto* later = dynamic_cast<TcxCustomGridViewChange*>(ALaterChange);
  if (!later || later->GridView() != GridView()) return false;
  return dynamic_cast<TcxGridLayoutChange*>(later) || dynamic_cast<TcxGridSizeChange*>(later) ||
         dynamic_cast<TcxGridDataChange*>(later);
}

bool TcxGridRecordChange::IsEqual(TcxCustomGridChange* AChange) {
  auto* other = dynamic_cast<TcxGridRecordChange*>(AChange);
  // The cast alone would also accept a derived change, so the exact class is compared as well.
  // FRowIndex takes no part: it only tells Execute where to look first.
  return other && other->ClassType() == ClassType() && other->GridView() == GridView() &&
         other->FRecord == FRecord && other->FRecordIndex == FRecordIndex && other->FItem == FItem;
}

void TcxGridFocusedRecordChange::Execute() {
  TcxCustomGridTableView* view = tableView(GridView());
  if (!view || !view->IsVisible()) return;
  TcxCustomGridTableViewData* viewData = view->ViewData();
  // The row that lost the focus and the row that gained it both look different now. The rows are
  // looked up when the change runs, and an index that yields no record is skipped.
  if (TcxCustomGridRecord* record = viewData->GetRecordByIndex(FPrevFocusedRowIndex)) record->Invalidate();
  if (TcxCustomGridRecord* record = viewData->GetRecordByIndex(FFocusedRowIndex)) record->Invalidate();
  if (FNewItemRecordFocusingChanged && viewData->HasNewItemRecord()) viewData->NewItemRecord()->Invalidate();
}

// =======================================================================================
// The view.

void TcxCustomGridTableView::BeforeDestruction() {
  // The items go while the view and its data controller are still whole.
  if (DataController()) ClearItems();
  inherited::BeforeDestruction();
}

// This accessor and the ones below narrow the inherited result with an unchecked static_cast. A
// derived view that supplies its own controller, view data, options, styles or bitmaps must
// therefore use descendants of the types named here.
TcxCustomGridTableController* TcxCustomGridTableView::Controller() const {
  return static_cast<TcxCustomGridTableController*>(inherited::Controller());
}
TcxCustomGridTableViewData* TcxCustomGridTableView::ViewData() const {
  return static_cast<TcxCustomGridTableViewData*>(inherited::ViewData());
}
TcxCustomGridTableOptionsSelection* TcxCustomGridTableView::OptionsSelection() const {
  return static_cast<TcxCustomGridTableOptionsSelection*>(inherited::OptionsSelection());
}
TcxCustomGridTableOptionsView* TcxCustomGridTableView::OptionsView() const {
  return static_cast<TcxCustomGridTableOptionsView*>(inherited::OptionsView());
}
TcxCustomGridTableViewStyles* TcxCustomGridTableView::Styles() const {
  return static_cast<TcxCustomGridTableViewStyles*>(inherited::Styles());
}
TcxCustomGridTableBackgroundBitmaps* TcxCustomGridTableView::BackgroundBitmaps() const {
  return static_cast<TcxCustomGridTableBackgroundBitmaps*>(inherited::BackgroundBitmaps());
}

// The option objects are made through class references, so their concrete types are whatever the
// Get...Class methods return. The inherited options come first, and DestroyOptions takes
// everything down in the opposite order.
void TcxCustomGridTableView::CreateOptions() {
  inherited::CreateOptions();
  FFiltering.reset(As<TcxCustomGridTableFiltering>(GetFilteringClass()->CreateInstance(static_cast<TcxCustomGridView*>(this))));
  FOptionsBehavior.reset(
      As<TcxCustomGridTableOptionsBehavior>(GetOptionsBehaviorClass()->CreateInstance(static_cast<TcxCustomGridView*>(this))));
  FOptionsCustomize.reset(
      As<TcxCustomGridTableOptionsCustomize>(GetOptionsCustomizeClass()->CreateInstance(static_cast<TcxCustomGridView*>(this))));
  FOptionsData.reset(
      As<TcxCustomGridTableOptionsData>(GetOptionsDataClass()->CreateInstance(static_cast<TcxCustomGridView*>(this))));
}

// From here on FOptionsBehavior is null, a state RemoveItem tests for before it touches the
// incremental search item.
void TcxCustomGridTableView::DestroyOptions() {
  FOptionsData.reset();
  FOptionsCustomize.reset();
  FOptionsBehavior.reset();
  FFiltering.reset();
  inherited::DestroyOptions();
}

void TcxCustomGridTableView::DestroyHandlers() {
  // RemoveItem calls the data controller without a null test, so the items go before the inherited
  // handlers do. If BeforeDestruction has emptied the list already, there is nothing left to free
  // and only the ID counter is reset.
  if (DataController()) ClearItems();
  FNavigatorButtons.reset();
  inherited::DestroyHandlers();
  FNavigatorNotifier.reset();
}

TClass TcxCustomGridTableView::GetControllerClass() { return TcxCustomGridTableController::StaticClass(); }

// The data controller decides the binding class through its link interface. A controller without
// that link gives null, so a caller has to allow for it.
TClass TcxCustomGridTableView::GetItemDataBindingClass() {
  IcxGridDataControllerLink* link = cxGridDataControllerLink(DataController());
  return link ? link->GetItemDataBindingClass() : nullptr;
}

// --- Items.

TcxCustomGridTableItem* TcxCustomGridTableView::CreateItem() {
  // The new item is owned by the view's owner, not by the view itself. GetChildren and the
  // renaming in SetName both rely on this when they compare owners.
  auto* item = As<TcxCustomGridTableItem>(GetItemClass()->CreateInstance(Owner()));
  AddItem(item);
  return item;
}

void TcxCustomGridTableView::ClearItems() {
  {
    // The lock gathers the changes that the single removals cause, so the view is not updated once
    // per item.
    GridViewUpdateLock lock(this);
    // Each item's destruction removes it from the list.
    while (!FItems.empty()) FItems.back()->Free();
  }
  // No item is left, so no ID is in use and numbering can start at 0 again.
  FNextID = 0;
}

// Keeps the rule that an item's index field equals its position in FItems. It has to run after
// every insertion, removal or move in that list.
void TcxCustomGridTableView::renumberItems() {
  for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->setIndexField(static_cast<Integer>(i));
}

// The order matters: the item has its index and ID before the data controller receives it, and its
// view before it is made visible. IDs count up from FNextID, so with FNextID at 3 the item gets 3
// and the next one 4.
void TcxCustomGridTableView::AddItem(TcxCustomGridTableItem* AItem) {
  FItems.push_back(AItem);
  renumberItems();
  AItem->SetID(FNextID++);
  DataController()->AddItem(AItem);
  AItem->SetGridView(this);
  AItem->SetVisible(true);
  RefreshFilterableItemsList();
}

// Only the ID handed out last is taken back. With FNextID at 5, removing item 4 makes 4 available
// again, while removing item 2 leaves a gap, so that FNextID stays above the IDs still in use.
void TcxCustomGridTableView::releaseItemID(Integer AID) {
  if (AID == FNextID - 1) --FNextID;
}

void TcxCustomGridTableView::RemoveItem(TcxCustomGridTableItem* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  // An item that is not in the list is ignored, so a repeated removal does nothing.
  if (it == FItems.end()) return;
  // The options must not keep pointing at an item that is about to leave the view.
  if (FOptionsBehavior && FOptionsBehavior->IncSearchItem() == AItem) FOptionsBehavior->SetIncSearchItem(nullptr);
  // The item is hidden and reported to the controller while it still has its index, its view and
  // its place in the list, so that focus and visible items can be settled normally.
  AItem->SetVisible(false);
  if (Controller()) Controller()->ItemRemoved(AItem);
  // The position is searched again because the calls above run other code, which could change
  // FItems and make the first iterator invalid.
  FItems.erase(std::find(FItems.begin(), FItems.end(), AItem));
  AItem->setIndexField(-1);
  renumberItems();
  AItem->SetGridView(nullptr);
  DataController()->RemoveItem(AItem);
  releaseItemID(AItem->ID());
  RefreshFilterableItemsList();
}

// The target is clamped to the list: with four items, -2 becomes 0 and 9 becomes 3. It is the
// position after the move, so moving A to 2 in A B C D first leaves B C D and then gives B C A D.
// An item of another view, or one already in place, changes nothing.
void TcxCustomGridTableView::ChangeItemIndex(TcxCustomGridTableItem* AItem, Integer AIndex) {
  Integer count = ItemCount();
  if (AIndex < 0) AIndex = 0;
  if (AIndex > count - 1) AIndex = count - 1;
  Integer current = IndexOfItem(AItem);
  if (current < 0 || current == AIndex) return;
  FItems.erase(FItems.begin() + current);
  FItems.insert(FItems.begin() + AIndex, AItem);
  renumberItems();
  // Moving a hidden item does not alter the order of the visible ones, so their list is rebuilt
  // just for a visible item.
  if (AItem->Visible()) RefreshVisibleItemsList();
  // The data controller refers to items by index too, so it has to follow the new order.
  DataController()->UpdateItemIndexes();
}

// The two directions run in opposite order. A shown item gets its visible index before it may take
// the focus, which it does when no other item has it; a hidden item gives up the focus while it is
// still in the visible list.
void TcxCustomGridTableView::ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool AVisible) {
  if (AVisible) {
    RefreshVisibleItemsList();
    SizeChanged();
    if (Controller() && !Controller()->FocusedItem()) AItem->SetFocused(true);
  } else {
    AItem->SetFocused(false);
    RefreshVisibleItemsList();
    SizeChanged();
  }
}

// Visible indexes count visible items without gaps. For A, hidden B and C they become 0, -1 and 1.
void TcxCustomGridTableView::RefreshVisibleItemsList() {
  FVisibleItems.clear();
  for (TcxCustomGridTableItem* item : FItems) {
    if (item->Visible()) {
      item->SetVisibleIndex(static_cast<Integer>(FVisibleItems.size()));
      FVisibleItems.push_back(item);
    } else {
      item->SetVisibleIndex(-1);
    }
  }
}

// The list keeps the order of FItems and is a snapshot: an item's filterable state is asked only
// when this method runs.
void TcxCustomGridTableView::RefreshFilterableItemsList() {
  FFilterableItems.clear();
  for (TcxCustomGridTableItem* item : FItems)
    if (item->GetFilterable()) FFilterableItems.push_back(item);
}

// AIndex counts filterable items, not positions in the view, and the same holds for the link,
// properties and value type below. If the first item cannot be filtered, index 0 means the second
// one.
std::string TcxCustomGridTableView::GetItemCaption(Integer AIndex) { return FilterableItems(AIndex)->Caption(); }

TcxFilterCriteria* TcxCustomGridTableView::GetCriteria() { return DataController()->Filter(); }

TObject* TcxCustomGridTableView::GetItemLink(Integer AIndex) {
  // The ID travels in a pointer-sized cell: the builder's criteria write it into the
  // criteria stream unchanged, where the data controller's criteria read it back as the item.
  return reinterpret_cast<TObject*>(static_cast<intptr_t>(FilterableItems(AIndex)->ID()));
}

TcxCustomEditProperties* TcxCustomGridTableView::GetItemProperties(Integer AIndex) {
  return FilterableItems(AIndex)->GetProperties();
}

TcxValueTypeClass TcxCustomGridTableView::GetItemValueType(Integer AIndex) {
  return FilterableItems(AIndex)->DataBinding()->ValueTypeClass();
}

Integer TcxCustomGridTableView::IndexOfItem(TcxCustomGridTableItem* AItem) const {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByID(Integer AID) const {
  for (TcxCustomGridTableItem* item : FItems)
    if (item->ID() == AID) return item;
  return nullptr;
}

// The comparison is exact, including case, and the first match in item order wins.
TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByName(const std::string& AName) const {
  for (TcxCustomGridTableItem* item : FItems)
    if (item->Name() == AName) return item;
  return nullptr;
}

// In storage name mode the stored name is the item's ID as text: "17" finds the item with ID 17,
// and a text that is not a number finds nothing.
TcxCustomGridTableItem* TcxCustomGridTableView::FindItemByObjectName(const std::string& AName) const {
  if (!IsStorageNameMode()) return FindItemByName(AName);
  Integer id = 0;
  return TryStrToInt(AName, id) ? FindItemByID(id) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Stored properties of the view.

namespace {

// GetStoredProperties lists the names in this order, so the criteria under "Filter" follow the
// settings. A name added here without a branch of its own in the get and set methods is passed to
// the data controller link.
const char* const kFilterStoredNames[] = {"FilterActive",          "FilterAutoDataSetFilter",  "FilterDateTimeFormat",
                                          "FilterMaxValueListCount", "FilterOptions",          "FilterPercentWildcard",
                                          "FilterUnderscoreWildcard", "Filter"};
// These names are handed over together with the raw option bits and nothing else ties the two
// together, so their order must match the order of the set's elements.
const std::vector<std::string> kFilterOptionNames = {"fcoCaseInsensitive", "fcoShowOperatorDescription", "fcoSoftNull",
                                                     "fcoSoftCompare"};
const std::vector<std::string> kSummaryOptionNames = {"soNullIgnore", "soSelectedRecords"};
const std::string kFilterTextPrefix = "Hex:";

bool isFilterStoredName(const std::string& AName) {
  for (const char* name : kFilterStoredNames)
    if (AName == name) return true;
  return false;
}

// A wildcard is stored as a one-character text; an empty text stands for character 0.
char storedWildcard(const Variant& AValue) {
  std::string text = VarToStr(AValue);
  return text.empty() ? '\0' : text[0];
}

}  // namespace

// A property is listed only when its group is in StoredGroups. The get and set methods make the
// same test, so a name from a group that is left out goes on to the inherited view.
std::vector<std::string> TcxCustomGridTableView::GetStoredProperties() {
  std::vector<std::string> names;
  if (StoredGroups().Contains(StoredPropertyGroup::Filter))
    for (const char* name : kFilterStoredNames) names.push_back(name);
  if (StoredGroups().Contains(StoredPropertyGroup::Summary)) names.push_back("SummaryOptions");
  for (std::string& name : inherited::GetStoredProperties()) names.push_back(std::move(name));
  return names;
}

bool TcxCustomGridTableView::CanShowDetail(TcxCustomGridView* ADetailView) {
  // Asked on every change of the detail view, also while the records change: the laid-out
  // record layouts answer, not the records.
  auto* info = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  // Before the records have been laid out there is nothing that could show the detail, and the
  // answer is false.
  TcxCustomGridRecordsViewInfo* records = info ? info->RecordsViewInfo() : nullptr;
  if (!records || !ADetailView) return false;
  for (Integer i = 0; i < records->Count(); ++i)
    if (TcxCustomGridRecordViewInfo* item = records->Items(i))
      if (item->IsDetailViewOf(ADetailView)) return true;
  return false;
}

// A false from the filter part means the name was not handled there, and the search goes on with
// the summary and then the inherited properties.
bool TcxCustomGridTableView::GetStoredPropertyValue(const std::string& AName, Variant& AValue) {
  if (StoredGroups().Contains(StoredPropertyGroup::Filter) && getStoredFilterValue(AName, AValue)) return true;
  if (StoredGroups().Contains(StoredPropertyGroup::Summary) && AName == "SummaryOptions") {
    uint8_t bits = static_cast<uint8_t>(DataController()->Summary()->Options().ToBits());
    AValue = cxSetToString(&bits, 1, kSummaryOptionNames);
    return true;
  }
  return inherited::GetStoredPropertyValue(AName, AValue);
}

bool TcxCustomGridTableView::SetStoredPropertyValue(const std::string& AName, const Variant& AValue) {
  if (StoredGroups().Contains(StoredPropertyGroup::Filter) && setStoredFilterValue(AName, AValue)) return true;
  if (StoredGroups().Contains(StoredPropertyGroup::Summary) && AName == "SummaryOptions") {
    // The bits start at 0, so options that the stored text does not name end up switched off
    // instead of keeping their present state.
    uint8_t bits = 0;
    cxStringToSet(VarToStr(AValue), &bits, 1, kSummaryOptionNames);
    DataController()->Summary()->SetOptions(TcxSummaryOptions::FromBits(bits));
    return true;
  }
  return inherited::SetStoredPropertyValue(AName, AValue);
}

bool TcxCustomGridTableView::getStoredFilterValue(const std::string& AName, Variant& AValue) {
  TcxDataFilterCriteria* filter = DataController()->Filter();
  if (AName == "FilterActive")
    AValue = filter->Active();
  else if (AName == "FilterDateTimeFormat")
    AValue = filter->DateTimeFormat();
  else if (AName == "FilterMaxValueListCount")
    AValue = filter->MaxValueListCount();
  else if (AName == "FilterOptions") {
    uint8_t bits = static_cast<uint8_t>(filter->Options().ToBits());
    AValue = cxSetToString(&bits, 1, kFilterOptionNames);
  } else if (AName == "FilterPercentWildcard")
    AValue = std::string(1, filter->PercentWildcard());
  else if (AName == "FilterUnderscoreWildcard")
    AValue = std::string(1, filter->UnderscoreWildcard());
  else if (AName == "Filter") {
    // The criteria are written as binary data, which a text value could not carry unchanged. They
    // are therefore stored as hex digits behind the prefix that setStoredFilterValue asks for.
    TStringStream stream;
    filter->WriteData(&stream);
    AValue = kFilterTextPrefix + cxStringToHexString(stream.DataString());
  } else if (isFilterStoredName(AName)) {
    // Of the listed names only FilterAutoDataSetFilter gets this far, as the others have branches
    // above. Without a link the result is false and the caller tries the inherited properties.
    IcxGridDataControllerLink* link = cxGridDataControllerLink(DataController());
    return link && link->GetStoredPropertyValue(AName, AValue);
  } else
    return false;
  return true;
}

// Each value is converted in full before anything is applied, so a value that does not
// convert raises and leaves the filter as it was.
bool TcxCustomGridTableView::setStoredFilterValue(const std::string& AName, const Variant& AValue) {
  TcxDataFilterCriteria* filter = DataController()->Filter();
  if (AName == "FilterActive")
    filter->SetActive(cxStringToBoolean(VarToStr(AValue)));
  else if (AName == "FilterDateTimeFormat")
    filter->SetDateTimeFormat(VarToStr(AValue));
  else if (AName == "FilterMaxValueListCount")
    filter->SetMaxValueListCount(AValue.AsInteger());
  else if (AName == "FilterOptions") {
    uint8_t bits = 0;
    cxStringToSet(VarToStr(AValue), &bits, 1, kFilterOptionNames);
    filter->SetOptions(TcxFilterCriteriaOptions::FromBits(bits));
  } else if (AName == "FilterPercentWildcard")
    filter->SetPercentWildcard(storedWildcard(AValue));
  else if (AName == "FilterUnderscoreWildcard")
    filter->SetUnderscoreWildcard(storedWildcard(AValue));
  else if (AName == "Filter") {
    // Only a text that carries the prefix the view writes is taken: cutting four characters
    // off any other text would read a shifted, different filter.
    std::string text = VarToStr(AValue);
    // The prefix is compared without regard to case, so "hex:" is accepted too.
    if (text.size() < kFilterTextPrefix.size() ||
        !SameText(text.substr(0, kFilterTextPrefix.size()), kFilterTextPrefix))
      throw EcxHexStringConvertError("Invalid filter text: \"Hex:\" expected");
    TStringStream stream(cxHexStringToString(text.substr(kFilterTextPrefix.size())));
    filter->ReadData(&stream);
  } else if (isFilterStoredName(AName)) {
    IcxGridDataControllerLink* link = cxGridDataControllerLink(DataController());
    return link && link->SetStoredPropertyValue(AName, AValue);
  } else
    return false;
  return true;
}

// The names made here are parsed again by createStoredSummaryChild, so the two must be changed
// together.
void TcxCustomGridTableView::GetStoredChildren(TStrings* AChildren) {
  for (TcxCustomGridTableItem* item : FItems) AChildren->AddObject(item->GetStoredObjectName(), item);
  if (!StoredGroups().Contains(StoredPropertyGroup::Summary)) return;
  TcxDataSummary* summary = DataController()->Summary();
  TcxDataSummaryItems* footer = summary->FooterSummaryItems();
  for (Integer i = 0; i < footer->Count(); ++i) AChildren->AddObject("FooterSummaryItem" + IntToStr(i), footer->Items(i));
  TcxDataSummaryItems* defaults = summary->DefaultGroupSummaryItems();
  for (Integer i = 0; i < defaults->Count(); ++i)
    AChildren->AddObject("DefaultGroupSummaryItem" + IntToStr(i), defaults->Items(i));
  TcxDataSummaryGroups* groups = summary->SummaryGroups();
  for (Integer g = 0; g < groups->Count(); ++g) {
    TcxDataSummaryGroup* group = groups->Items(g);
    const std::string name = "SummaryGroup" + IntToStr(g);
    // The group is listed before its items and links, because createStoredSummaryChild refuses a
    // member whose group does not exist yet.
    AChildren->AddObject(name, group);
    for (Integer j = 0; j < group->SummaryItems()->Count(); ++j)
      AChildren->AddObject(name + "_Item" + IntToStr(j), group->SummaryItems()->Items(j));
    for (Integer j = 0; j < group->Links()->Count(); ++j)
      AChildren->AddObject(name + "_Link" + IntToStr(j), group->Links()->Items(j));
  }
}

TObject* TcxCustomGridTableView::CreateStoredChild(const std::string& AObjectName, const std::string& AClassName) {
  // Items are recognised by their class name, since their object names are free. Everything else
  // is told apart by its object name.
  if (AClassName == GetItemClass()->ClassName()) {
    // A name the component rules refuse frees the new item again before the error goes on.
    std::unique_ptr<TcxCustomGridTableItem, TObjectDeleter> item(CreateItem());
    // In storage name mode the object name is an ID text and not a component name, so the item is
    // left unnamed.
    if (!IsStorageNameMode()) item->SetName(AObjectName);
    return item.release();
  }
  if (!StoredGroups().Contains(StoredPropertyGroup::Summary)) return nullptr;
  return createStoredSummaryChild(AObjectName);
}

// New children are appended, and the numbers in footer and default item names are not read. The
// order of creation therefore decides their positions.
TObject* TcxCustomGridTableView::createStoredSummaryChild(const std::string& AObjectName) {
  TcxDataSummary* summary = DataController()->Summary();
  if (AObjectName.starts_with("FooterSummaryItem")) return summary->FooterSummaryItems()->Add();
  if (AObjectName.starts_with("DefaultGroupSummaryItem")) return summary->DefaultGroupSummaryItems()->Add();
  const std::string prefix = "SummaryGroup";
  if (!AObjectName.starts_with(prefix)) return nullptr;
  // In "SummaryGroup12_Item3" the prefix takes 12 characters and the underscore is at 14, so the
  // digits are the two characters "12". Without an underscore the whole rest of the name must be
  // the number.
  std::string::size_type underscore = AObjectName.find('_', prefix.size());
  std::string digits = AObjectName.substr(prefix.size(), underscore == std::string::npos
                                                             ? std::string::npos
                                                             : underscore - prefix.size());
  Integer group = 0;
  // Requiring plain digits turns away an empty number and forms such as "-1" that an integer
  // parser would take. A number too large for Integer fails in TryStrToInt.
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
      !TryStrToInt(digits, group))
    return nullptr;
  TcxDataSummaryGroups* groups = summary->SummaryGroups();
  const bool item = AObjectName.find("Item") != std::string::npos;
  const bool link = AObjectName.find("Link") != std::string::npos;
  if (item || link) {
    // A member can only join a group that is already there. With two groups, the name
    // "SummaryGroup2_Item0" gives null.
    if (group >= groups->Count()) return nullptr;
    if (item) return groups->Items(group)->SummaryItems()->Add();
    return groups->Items(group)->Links()->Add();
  }
  // A name with neither part stands for the group itself. It is added at the end, whatever its
  // number says.
  return groups->Add();
}

Integer TcxCustomGridTableView::GroupedItemCount() const { return DataController()->Groups()->GetGroupingItemCount(); }

// The data controller turns the grouping position into an item index, so its indexes must agree
// with FItems. ChangeItemIndex calls UpdateItemIndexes for this reason.
TcxCustomGridTableItem* TcxCustomGridTableView::GroupedItems(Integer AIndex) const {
  return Items(DataController()->Groups()->GetGroupingItemIndex(AIndex));
}

// Only items that Root owns are reported; an item with a different owner is passed over.
void TcxCustomGridTableView::GetChildren(TGetChildProc Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  for (TcxCustomGridTableItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

void TcxCustomGridTableView::SetName(const std::string& NewName) {
  // The old name is copied before the inherited call replaces it, as it is the prefix to look for
  // in the items' names.
  std::string oldName = Name();
  inherited::SetName(NewName);
  // A first naming must stop here: an empty old prefix would match each item and put the view's
  // name in front of it.
  if (Name() == oldName || oldName.empty()) return;
  cxGridRenameChildComponents(
      this, Owner(), Name(), [this](Integer AIndex) -> TComponent* { return Items(AIndex); }, ItemCount(), oldName);
}

void TcxCustomGridTableView::DoAssign(TcxCustomGridView* ASource) {
  // A source that is not a record view contributes only what the inherited DoAssign copies, and
  // the items here stay.
  if (auto* source = tableView(ASource)) {
    GridViewUpdateLock lock(this);
    ClearItems();
    for (Integer i = 0; i < source->ItemCount(); ++i) {
      TcxCustomGridTableItem* item = CreateItem();
      // The copied ID replaces the one CreateItem gave, so that anything naming an item by its ID
      // finds its counterpart in this view.
      item->SetID(source->Items(i)->ID());
      item->Assign(source->Items(i));
    }
    // The counter must come from the source because IDs can have gaps. With IDs 0, 2 and 5,
    // creating three items leaves it at 3, and a later item would in time receive 5 a second time.
    FNextID = source->FNextID;
    FFiltering->Assign(source->Filtering());
    FOptionsBehavior->Assign(source->OptionsBehavior());
    FOptionsCustomize->Assign(source->OptionsCustomize());
    FOptionsData->Assign(source->OptionsData());
    FNavigatorButtons->Assign(source->NavigatorButtons());
    OnCanSelectRecord = source->OnCanSelectRecord;
    OnCellClick = source->OnCellClick;
    OnCustomDrawCell = source->OnCustomDrawCell;
    OnEditing = source->OnEditing;
    OnFocusedItemChanged = source->OnFocusedItemChanged;
    OnFocusedRecordChanged = source->OnFocusedRecordChanged;
    OnSelectionChanged = source->OnSelectionChanged;
    OnEditChanged = source->OnEditChanged;
    OnEditValueChanged = source->OnEditValueChanged;
    OnTopRecordIndexChanged = source->OnTopRecordIndexChanged;
    OnInitEdit = source->OnInitEdit;
  }
  inherited::DoAssign(ASource);
}

void TcxCustomGridTableView::RestoreDefaults() {
  GridViewUpdateLock lock(this);
  for (TcxCustomGridTableItem* item : FItems) item->RestoreDefaults();
}

// --- Data controller notifications.

void TcxCustomGridTableView::DataControllerNotify(TcxUpdateControlInfo* AInfo) {
  // While the view is being destroyed its parts may already be gone, so notifications are dropped.
  if (IsDestroying()) return;
  // The first matching branch wins. Since dynamic_cast accepts derived classes as well, a more
  // specific notification has to be tested before its base class. The navigators are refreshed in
  // the end even when no branch matched.
  if (auto* info = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo)) {
    FocusedRecordChanged(info->PrevFocusedRowIndex, info->FocusedRowIndex, info->NewItemRowFocusingChanged);
  } else if (dynamic_cast<TcxDataChangedInfo*>(AInfo)) {
    DataChanged();
  } else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo)) {
    LayoutChanged();
  } else if (auto* info = dynamic_cast<TcxSelectionChangedInfo*>(AInfo)) {
    SelectionChanged(info);
  } else if (dynamic_cast<TcxSearchChangedInfo*>(AInfo)) {
    SearchChanged();
  } else if (auto* info = dynamic_cast<TcxUpdateRecordInfo*>(AInfo)) {
    RecordChanged(info->RecordIndex);
  }
  RefreshNavigators();
}

void TcxCustomGridTableView::DataChanged() {
  // The highlighted record is let go first, because the data change queued below replaces the
  // records.
  if (Controller()) Controller()->SetDragHighlightedRecord(nullptr);
  for (TcxCustomGridTableItem* item : FItems) item->DataChanged();
  Changed(new TcxGridDataChange(this));
  refreshEditValue();
}

void TcxCustomGridTableView::LayoutChanged() {
  // The records are refreshed directly, without a change object, and before SizeChanged so that
  // the new sizes are worked out from their current state.
  ViewData()->RefreshRecords();
  SizeChanged();
  refreshEditValue();
}

// An in-place editor open over the focused record shows what the record holds after the
// change, not what it held when the editor opened.
void TcxCustomGridTableView::refreshEditValue() {
  if (TcxCustomGridTableController* controller = Controller())
    if (TcxGridEditingController* editing = controller->EditingController()) editing->RefreshEditValue();
}

void TcxCustomGridTableView::RecordCountChanged() {
  // The sizes kept per row belong to the rows before the change (grouping, expanding and
  // filtering renumber them): they all go.
  ViewInfoCache()->SetCount(DataController()->GetRowCount());
  // The cache and the view data must agree on the row count before SizeChanged lays the rows out.
  ViewData()->Refresh(DataController()->GetRowCount());
  // The records' layouts went with the old records: the new ones are laid out again, and an
  // open in-place editor follows its cell there.
  SizeChanged();
}

void TcxCustomGridTableView::DetailVisibleChanged(TcxGridLevel* ALevel, Integer AOldCount, Integer ANewCount) {
  inherited::DetailVisibleChanged(ALevel, AOldCount, ANewCount);
  // Only the step between no visible detail and some matters: 0 to 2 or 1 to 0 rebuilds the rows,
  // while 1 to 3 does not.
  if ((AOldCount == 0) != (ANewCount == 0) && ViewData() && !IsDestroying()) RecordCountChanged();
}

void TcxCustomGridTableView::FocusedRecordChanged(Integer APrevFocusedRowIndex, Integer AFocusedRowIndex,
                                                  bool ANewItemRecordFocusingChanged) {
  TcxCustomDataController* dataController = DataController();
  TcxCustomGridTableController* controller = Controller();
  // An editor that cannot follow the focus to the new record takes its value along first.
  if (controller) {
    TcxGridEditingController* editing = controller->EditingController();
    if (editing && editing->IsEditing() && editing->NeedsHideEditOnRecordChange()) editing->HideEdit(true);
    // The newly focused record comes into view.
    if (controller->AllowFocusCheck() && AFocusedRowIndex >= 0) controller->MakeFocusedRecordVisible();
  }
  // Focus on the new-item row or on no row (-1) leaves no row to anchor a selection at.
  if (!dataController->IsSelectionAnchorAssigned() && AFocusedRowIndex >= 0 &&
      AFocusedRowIndex < dataController->GetRowCount())
    dataController->SetSelectionAnchor(AFocusedRowIndex);
  // The repaint of both rows goes through a change object, so it can wait while the grid is
  // locked.
  Changed(new TcxGridFocusedRecordChange(this, APrevFocusedRowIndex, AFocusedRowIndex, ANewItemRecordFocusingChanged));
  // An editor that stays open goes to the newly focused record, with its value: what is
  // typed next is written into the record it stands over.
  if (controller) {
    controller->RefreshEditor();
    if (TcxGridEditingController* editing = controller->EditingController()) editing->FollowFocusedRecord();
  }
  // The event comes last, when scrolling and the editor have already followed the focus. A handler
  // must expect null for either record, for instance when no row had the focus before.
  if (OnFocusedRecordChanged) {
    TcxCustomGridRecord* previous = ViewData()->GetRecordByIndex(APrevFocusedRowIndex);
    TcxCustomGridRecord* current = ViewData()->GetRecordByIndex(AFocusedRowIndex);
    OnFocusedRecordChanged(this, previous, current, ANewItemRecordFocusingChanged);
  }
}

void TcxCustomGridTableView::RecordChanged(Integer ARecordIndex) {
  ViewData()->RefreshEditingRecord();
  // A record found for the index is repainted alone. When none is found there is no single place
  // to redraw, and the whole view is refreshed instead.
  if (TcxCustomGridRecord* record = ViewData()->GetRecordByRecordIndex(ARecordIndex))
    record->Invalidate();
  else
    inherited::LayoutChanged(true);
  refreshEditValue();
}

void TcxCustomGridTableView::SearchChanged() {
  // The searched item need not be the focused one: the whole focused record is repainted.
  if (TcxCustomGridRecord* record = Controller()->FocusedRecord()) record->Invalidate();
}

void TcxCustomGridTableView::SelectionChanged(TcxSelectionChangedInfo* AInfo) {
  // An empty row list does not tell which rows changed, so the whole view is refreshed. Otherwise
  // just the listed rows that have a record are repainted.
  if (AInfo->Count() == 0) {
    inherited::LayoutChanged(true);
  } else {
    for (Integer i = 0; i < AInfo->Count(); ++i)
      if (TcxCustomGridRecord* record = ViewData()->GetRecordByIndex(AInfo->RowIndexes(i))) record->Invalidate();
  }
  if (OnSelectionChanged) OnSelectionChanged(this);
}

void TcxCustomGridTableView::DoItemValueTypeClassChanged(Integer AItemIndex) {
  // An index outside the items is ignored, so a notice about an item that has left the view does
  // no harm.
  if (AItemIndex >= 0 && AItemIndex < ItemCount()) Items(AItemIndex)->ValueTypeClassChanged();
}

// --- Drawing questions.

bool TcxCustomGridTableView::DrawRecordActive(TcxCustomGridRecord* ARecord) {
  // The view has the focus: it is the grid's focused view and the keyboard is in the grid
  // (its site or its in-place editor).
  return (Focused() && IsControlFocused()) ||
         (Controller() && ARecord && Controller()->DragHighlightedRecord() == ARecord);
}

// Rows can share one height only while no cell may grow with its content.
bool TcxCustomGridTableView::IsEqualHeightRecords() { return !OptionsView()->CellAutoHeight(); }

// Being the grid's focused view is enough here; unlike DrawRecordActive, this does not ask whether
// the keyboard is in the grid.
bool TcxCustomGridTableView::DrawRecordFocused(TcxCustomGridRecord* ARecord) {
  return ARecord && Controller()->FocusedRecord() == ARecord && Grid() && Grid()->FocusedView() == this;
}

// In a view without the focus a selected record is drawn as such only with multi-selection. The
// record highlighted during a drag is drawn selected in either case.
bool TcxCustomGridTableView::DrawRecordSelected(TcxCustomGridRecord* ARecord) {
  if (!ARecord) return false;
  bool focusedView = Grid() && Grid()->FocusedView() == this;
  return (ARecord->Selected() && (focusedView || DataController()->MultiSelect())) ||
         Controller()->DragHighlightedRecord() == ARecord;
}

bool TcxCustomGridTableView::DrawDataCellSelected(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                  TcxGridTableCellViewInfo* ACell) {
  if (!ARecord || !ACell) return false;
  if (!(DrawRecordSelected(ARecord) || ACell->RecordViewInfo()->IsSelected())) return false;
  // HideSelection hides it while the keyboard is elsewhere (the grid and its in-place
  // editor both count as the view's).
  if (!IsControlFocused() && OptionsSelection()->HideSelection()) return false;
  // Such a cell skips the focused-cell rules below, but it is still subject to the record's
  // selection and to HideSelection above.
  if (ACell->AlwaysSelected()) return true;
  auto* dataCell = dynamic_cast<TcxGridTableDataCellViewInfo*>(ACell);
  const bool focusedCell = dataCell && dataCell->IsFocusedCellForSelection();
  if (DataController()->MultiSelect()) {
    // Every cell of a selected record, but the one the in-place editor covers.
    TcxGridEditingController* editing = Controller()->EditingController();
    return !(focusedCell && editing && editing->IsEditing());
  }
  // In single selection InvertSelect colours the whole selected record except the focused cell;
  // without it the focused cell alone is coloured. A cell that is not a data cell counts as not
  // focused, so it is coloured only with InvertSelect.
  return OptionsSelection()->InvertSelect() ? !focusedCell : focusedCell;
}

// --- Event wrappers.

bool TcxCustomGridTableView::DoCellClick(TcxGridTableDataCellViewInfo* ACellViewInfo, TMouseButton AButton,
                                         TShiftState AShift) {
  // Without a handler the click counts as not handled, so the caller goes on with its own
  // processing.
  bool handled = false;
  if (OnCellClick) OnCellClick(this, ACellViewInfo, AButton, AShift, handled);
  return handled;
}

// Selection is allowed unless a handler refuses it. The handler receives whatever record the
// lookup gives for the index, which can be null.
bool TcxCustomGridTableView::DoCanSelectRecord(Integer ARecordIndex) {
  bool allow = true;
  if (OnCanSelectRecord) OnCanSelectRecord(this, ViewData()->GetRecordByRecordIndex(ARecordIndex), allow);
  return allow;
}

// Editing is allowed unless a handler clears the flag.
bool TcxCustomGridTableView::DoEditing(TcxCustomGridTableItem* AItem) {
  bool allow = true;
  if (OnEditing) OnEditing(this, AItem, allow);
  return allow;
}

void TcxCustomGridTableView::DoFocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem,
                                                  TcxCustomGridTableItem* AFocusedItem) {
  if (OnFocusedItemChanged) OnFocusedItemChanged(this, APrevFocusedItem, AFocusedItem);
}

void TcxCustomGridTableView::DoEditChanged(TcxCustomGridTableItem* AItem) {
  if (OnEditChanged) OnEditChanged(this, AItem);
}

void TcxCustomGridTableView::DoEditValueChanged(TcxCustomGridTableItem* AItem) {
  if (OnEditValueChanged) OnEditValueChanged(this, AItem);
}

void TcxCustomGridTableView::DoInitEdit(TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit) {
  if (OnInitEdit) OnInitEdit(this, AItem, AEdit);
}

void TcxCustomGridTableView::DoTopRecordIndexChanged() {
  if (OnTopRecordIndexChanged) OnTopRecordIndexChanged(this);
}

// The item changes the text in place. For an index outside the items AText stays as the caller
// passed it.
void TcxCustomGridTableView::DoGetDisplayText(TcxCustomGridRecord* ARecord, Integer AItemIndex, std::string& AText) {
  if (AItemIndex >= 0 && AItemIndex < ItemCount()) Items(AItemIndex)->DoGetDisplayText(ARecord, AText);
}

// The first visible child level is the default: with levels hidden, visible, visible the result is
// 1. Without a level, or with all children hidden, it is -1.
Integer TcxCustomGridTableView::GetDefaultActiveDetailIndex() {
  if (!Level()) return -1;
  for (Integer i = 0; i < Level()->Count(); ++i)
    if (Level()->Items(i)->Visible()) return i;
  return -1;
}

// =======================================================================================

RTL_IMPLEMENT_CLASS(TcxGridDataChange)
RTL_IMPLEMENT_CLASS(TcxGridRecordChange)
RTL_IMPLEMENT_CLASS(TcxGridFocusedRecordChange)

namespace cxGridCustomTableViewUnit {
// Registering the class lets component streaming find it by name when a stored view is read, so
// this must run before any such reading.
void Initialize() { RegisterClasses({TcxGridItemDataBinding::StaticClass()}); }
void Finalize() {}
}  // namespace cxGridCustomTableViewUnit
