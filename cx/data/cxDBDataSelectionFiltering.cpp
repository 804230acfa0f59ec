// cxDBDataSelectionFiltering: the data-set controller's filter, its operator adapters, and
// its selection by bookmarks.
#include "cx/data/cxDBDataSelectionFiltering.h"

#include <string>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataControllerInfo.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxDBDataController.h"
#include "cx/data/cxDBDataInternal.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/data/cxDBDataUtils.h"
#include "cx/data/cxFilter.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

// Hands a controller's filter to its data set as filter text, and keeps a grid-mode selection as a
// list of bookmarks in the data set's order. A filter change ends in DoChanged, which either
// pushes the text to the data set or takes an earlier pushed filter off, and then runs the
// inherited handling. Single selection changes go through InsertItem and DeleteItem, while
// SelectAll and SelectRange rewrite the bookmarks during a walk over the data set and then let
// SyncCount bring the inherited count into line. FInSelectAll keeps the item methods off the
// bookmarks meanwhile, and FindBookmark relies on the list staying sorted.
RTL_IMPLEMENT_CLASS(TcxDBDataSelection)

using namespace db_data_internal;

// =======================================================================================
// Data-set filtering

RTL_IMPLEMENT_CLASS(TcxDBDataFilterCriteriaItem)
RTL_IMPLEMENT_CLASS(TcxFilterSQLNullOperator)
RTL_IMPLEMENT_CLASS(TcxFilterSQLNotNullOperator)
RTL_IMPLEMENT_CLASS(TcxDBFilterOperatorAdapter)

TcxDBAdapterList* cxFilterOperatorAdapters() {
  // Built on the first call, with the adapter for TDataSet registered before a caller can see the
  // list.
  static TObjectPtr<TcxDBAdapterList> adapters = [] {
    TObjectPtr<TcxDBAdapterList> list(New<TcxDBAdapterList>());
    list->RegisterAdapter(TDataSet::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
    return list;
  }();
  return adapters.get();
}

TClass TcxDBFilterOperatorAdapter::PrepareOperatorClass(TcxFilterCriteriaItem*, TDataSet* ADataSet,
                                                        TClass AOperatorClass) {
  // Only null tests are replaced. The not-null choice below is reached only by a class that also
  // descends from TcxFilterNullOperator.
  if (!AOperatorClass->InheritsFrom(TcxFilterNullOperator::StaticClass())) return AOperatorClass;
  // The data set is recognised by its class name, in any letter case: a class named TMyQuery gets
  // the SQL operators, one named TTable keeps the operator it came with.
  if (!ADataSet || AnsiUpperCase(ADataSet->ClassName()).find("QUERY") == std::string::npos) return AOperatorClass;
  return AOperatorClass->InheritsFrom(TcxFilterNotNullOperator::StaticClass())
             ? TcxFilterSQLNotNullOperator::StaticClass()
             : TcxFilterSQLNullOperator::StaticClass();
}

TClass TcxDBDataFilterCriteriaItem::GetOperatorClass() {
  TClass result = inherited::GetOperatorClass();
  // Criteria without a data-set controller, or a controller without a data set, keep the inherited
  // operator class.
  auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(GetCriteria());
  auto* dc = criteria ? dynamic_cast<TcxDBDataController*>(criteria->DataController()) : nullptr;
  TDataSet* ds = dc ? dc->GetDataSet() : nullptr;
  if (!ds) return result;
  Integer index;
  if (cxFilterOperatorAdapters()->FindAdapter(ds->ClassType(), index))
    if (auto* adapter = dynamic_cast<TcxDBFilterOperatorAdapter*>(cxFilterOperatorAdapters()->GetAdapter(index)))
      result = adapter->PrepareOperatorClass(this, ds, result);
  return result;
}

// The defaults of AutoDataSetFilter and IgnoreOrigin must stay in step with RestoreDefaults, which
// sets the same false and true.
RTL_BEGIN_CLASS(TcxDBDataFilterCriteria)
  using T = TcxDBDataFilterCriteria;
  b.Property("AutoDataSetFilter", &T::AutoDataSetFilter, &T::SetAutoDataSetFilter).Default(false);
  b.Property("DateTimeFormat", &T::DateTimeFormat, &T::SetDateTimeFormat);
  b.Property("IgnoreOrigin", &T::IgnoreOrigin, &T::SetIgnoreOrigin).Default(true);
  b.Property("SupportedLike", &T::SupportedLike, &T::SetSupportedLike).Default(true);
  b.Property("TranslateBetween", &T::TranslateBetween, &T::SetTranslateBetween).Default(false);
  b.Property("TranslateIn", &T::TranslateIn, &T::SetTranslateIn).Default(false);
RTL_END_CLASS

TcxDBDataFilterCriteria::TcxDBDataFilterCriteria(TcxCustomDataController* ADataController)
    : TcxDataFilterCriteria(ADataController) {}

TClass TcxDBDataFilterCriteria::GetItemClass() { return TcxDBDataFilterCriteriaItem::StaticClass(); }

void TcxDBDataFilterCriteria::SetAutoDataSetFilter(bool AValue) {
  if (FAutoDataSetFilter == AValue) return;
  FAutoDataSetFilter = AValue;
  Changed();
}

void TcxDBDataFilterCriteria::SetIgnoreOrigin(bool AValue) {
  if (FIgnoreOrigin == AValue) return;
  FIgnoreOrigin = AValue;
  Changed();
}

void TcxDBDataFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDBDataFilterCriteria*>(Source);
  // The lock spans the inherited copy and both setters, so their Changed calls fall within one
  // update.
  UpdateLock<TcxFilterCriteria> lock(this);
  inherited::Assign(Source);
  // A source of another criteria class gives only what the inherited Assign takes from it.
  if (!source) return;
  SetAutoDataSetFilter(source->AutoDataSetFilter());
  SetIgnoreOrigin(source->IgnoreOrigin());
}

void TcxDBDataFilterCriteria::RestoreDefaults() {
  UpdateLock<TcxFilterCriteria> lock(this);
  inherited::RestoreDefaults();
  SetAutoDataSetFilter(false);
  SetIgnoreOrigin(true);
}

void TcxDBDataFilterCriteria::CopyEventHandlers(TcxFilterCriteria* Source) {
  inherited::CopyEventHandlers(Source);
  if (auto* source = dynamic_cast<TcxDBDataFilterCriteria*>(Source)) {
    FOnBeforeChange = source->OnBeforeChange();
    FOnFormatFilterTextValue = source->OnFormatFilterTextValue();
  }
}

void TcxDBDataFilterCriteria::FormatFilterTextValue(TcxFilterCriteriaItem* AItem, const Variant& AValue,
                                                    std::string& AText) {
  if (FOnFormatFilterTextValue) FOnFormatFilterTextValue(this, AItem, AValue, AText);
}

bool TcxDBDataFilterCriteria::IsAutoDataSetFilter() {
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  // Smart refresh overrules the setting: the property still reads true, but the controller filters
  // the records itself.
  return FAutoDataSetFilter && !dc->DBProvider()->IsSmartRefresh();
}

bool TcxDBDataFilterCriteria::IsFiltering() {
  // The controller filters its own records only when nobody else does. An assigned OnBeforeChange
  // handler is enough to stop it, even with AutoDataSetFilter off.
  return inherited::IsFiltering() && !FOnBeforeChange && !IsAutoDataSetFilter();
}

void TcxDBDataFilterCriteria::applyToDataSet(TDataSet* ADataSet) {
  std::string text = GetFilterText();
  // Text values are compared whole, as the controller's own filter compares them: a '*' the
  // user typed at the end of a value is no wildcard.
  TFilterOptions options{foNoPartialCompare};
  if (Options().Contains(fcoCaseInsensitive)) options.Include(foCaseInsensitive);
  // Active criteria with an empty text give false, so the data set shows its records unfiltered.
  // Inactive criteria still store their text but do not switch it on.
  bool filtered = Active() && !text.empty();
  // Set before the early return, so that a data set which already holds this very filter also
  // counts as filtered by us and is released later by DoChanged.
  FPushed = true;
  if (ADataSet->Filter() == text && ADataSet->FilterOptions() == options && ADataSet->Filtered() == filtered) return;
  auto controls = disableControls(ADataSet);
  ADataSet->SetFilter(text);
  ADataSet->SetFilterOptions(options);
  // Switched last, so that a data set which was not filtering starts with the new text and options
  // already in place.
  ADataSet->SetFiltered(filtered);
}

// The steps depend on their order: the edit in progress ends first, then the handler sees the
// text, then the data set's filter is set or taken off, and only then does the inherited part
// react to the records that are left. During destruction only the inherited part runs.
void TcxDBDataFilterCriteria::DoChanged() {
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  bool destroying = Destroying() || dc->IsDestroying();
  if (!destroying) {
    TDataSet* ds = dc->GetDataSet();
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert || ds->State() == dsSetKey)) {
      // A record that cannot be posted or cancelled leaves the filter off.
      ScopeExit deactivate([this] { SetActiveSilently(false); });
      dc->EnsureBrowseMode();
      deactivate.Dismiss();
    }
    if (FOnBeforeChange && !dc->IsLoading()) FOnBeforeChange(this, ds, GetFilterText());
    if (IsAutoDataSetFilter() && ds) {
      applyToDataSet(ds);
    } else if (FPushed) {
      // Filtering went back to the controller: the data set's filter, ours, would hide
      // records from it.
      FPushed = false;
      // Only the switch is turned off; the text and options stay in the data set. A later push
      // still differs in Filtered and is therefore applied again.
      if (ds && ds->Filtered()) {
        auto controls = disableControls(ds);
        ds->SetFiltered(false);
      }
    }
  }
  inherited::DoChanged();
  // A pattern has no rows to focus: refreshing it would bring the masters to the detail data
  // set's record and open that master row's details, made with criteria half set.
  if (!destroying && !dc->IsPattern() && dc->Provider()->IsSyncMode() && dc->GetFocusedRecordIndex() == -1)
    dc->RefreshRowList();
}

// =======================================================================================
// The selection by bookmarks

TcxDBDataSelection::TcxDBDataSelection(TcxCustomDataController* ADataController)
    : TcxDataSelection(ADataController), FBookmarks(New<TStringList>()) {}

TcxDBDataProvider* TcxDBDataSelection::provider() const {
  return static_cast<TcxDBDataController*>(FDataController)->DBProvider();
}

bool TcxDBDataSelection::gridMode() const { return FDataController->IsGridMode(); }

void TcxDBDataSelection::ClearAnchor() {
  inherited::ClearAnchor();
  FAnchorBookmark.clear();
}

void TcxDBDataSelection::InsertItem(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) {
  inherited::InsertItem(AIndex, ARowIndex, ALevel, ARecordIndex);
  // During a bulk change the bookmarks are already complete, and adding one here would enter it
  // twice. Outside grid mode the list stays unused.
  if (FInSelectAll || !gridMode()) return;
  TBookmarkStr bookmark = GetRowBookmark(ARowIndex);
  // An index outside the list appends: with 3 bookmarks, -1 and 3 both add at the end, while 1
  // inserts before the second. The caller's index has to be the sorted place, as FindRow reports
  // it, or later searches miss entries.
  if (AIndex < 0 || AIndex >= FBookmarks->Count()) FBookmarks->Add(bookmark);
  else FBookmarks->Insert(AIndex, bookmark);
}

void TcxDBDataSelection::Clear() {
  inherited::Clear();
  FBookmarks->Clear();
}

void TcxDBDataSelection::DeleteItem(Integer AIndex) {
  inherited::DeleteItem(AIndex);
  if (FInSelectAll || AIndex < 0 || AIndex >= FBookmarks->Count()) return;
  // The bookmark must be compared before it is deleted below. An anchor that loses its record is
  // dropped with it.
  if (FBookmarks->Strings(AIndex) == FAnchorBookmark) ClearAnchor();
  FBookmarks->Delete(AIndex);
}

bool TcxDBDataSelection::FindRow(Integer ARowIndex, Integer& AIndex) const {
  if (!gridMode()) return inherited::FindRow(ARowIndex, AIndex);
  return FindBookmark(GetRowBookmark(ARowIndex), AIndex);
}

// A row here is a row of the data link's window. The link's active record is switched to it just
// for the read and put back after the bookmark is taken, also when the read throws. A row outside
// the window gives an empty bookmark.
TBookmarkStr TcxDBDataSelection::GetRowBookmark(Integer ARowIndex) const {
  if (!gridMode()) return {};
  TcxDBDataLink* link = provider()->DataLink();
  if (ARowIndex < 0 || ARowIndex >= link->RecordCount()) return {};
  Integer active = link->ActiveRecord();
  link->SetActiveRecord(ARowIndex);
  ScopeExit restore([link, active] { link->SetActiveRecord(active); });
  return link->DataSet()->Bookmark();
}

Integer TcxDBDataSelection::CompareBookmarks(const TBookmarkStr& ABookmark1, const TBookmarkStr& ABookmark2) const {
  return provider()->CompareBookmarks(ABookmark1, ABookmark2);
}

// Binary search in data-set order. On a miss AIndex is the place to insert: with bookmarks of
// records 10, 20 and 30, a search for 25 moves low to 2, stops there and returns false with AIndex
// 2. An empty list gives 0.
bool TcxDBDataSelection::FindBookmark(const TBookmarkStr& ABookmark, Integer& AIndex) const {
  Integer low = 0;
  Integer high = FBookmarks->Count() - 1;
  while (low <= high) {
    Integer middle = (low + high) / 2;
    Integer c = CompareBookmarks(FBookmarks->Strings(middle), ABookmark);
    if (c == 0) {
      AIndex = middle;
      return true;
    }
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  AIndex = low;
  return false;
}

void TcxDBDataSelection::SyncCount() {
  ScopedRestore<bool> flag(FInSelectAll);
  // Should SetCount reach InsertItem or DeleteItem, the flag makes them leave the bookmarks alone,
  // since these are what the count is taken from.
  FInSelectAll = true;
  SetCount(FBookmarks->Count());
}

namespace {
// Runs AWalk over the data set with its controls frozen and its position put back. A walk
// that fails leaves no bookmarks (the count following) and its failure goes to the caller.
template <typename F>
void walkDataSet(TcxDBDataSelection* ASelection, TcxDBDataProvider* AProvider, F AWalk) {
  // The guards run in reverse order: the position is restored while notifications are still
  // locked, and the unlock comes last.
  AProvider->LockNotify();
  ScopeExit unlock([AProvider] { AProvider->UnlockNotify(); });
  AProvider->SavePosition();
  ScopeExit restore([AProvider] { AProvider->RestorePosition(); });
  try {
    AWalk();
  } catch (...) {
    ASelection->Bookmarks()->Clear();
    ASelection->SyncCount();
    throw;
  }
  ASelection->SyncCount();
}
}  // namespace

void TcxDBDataSelection::SelectAll() {
  TcxDBDataProvider* p = provider();
  TDataSet* ds = p->DataSet();
  if (!ds) return;
  // The walk moves the data set: a record being edited is posted first, not dropped.
  FDataController->EnsureBrowseMode();
  walkDataSet(this, p, [this, ds] {
    ds->First();
    Clear();
    while (!ds->Eof()) {
      // Walking from the first record adds the bookmarks in the data set's own order, so no
      // sorting is needed.
      FBookmarks->Add(ds->Bookmark());
      ds->Next();
    }
  });
  changed();
}

// Tries to grow or shrink the range by one record at the end away from the anchor, sparing the
// full walk. On false the bookmarks are untouched, but the data set may have moved. The list must
// not be empty unless both ends are equal.
bool TcxDBDataSelection::quickAdjust(const TBookmarkStr& AStart, const TBookmarkStr& AEnd, bool ADownwards) {
  TDataSet* ds = provider()->DataSet();
  Integer count = FBookmarks->Count();
  auto at = [this](Integer I) { return FBookmarks->Strings(I); };
  if (CompareBookmarks(AStart, AEnd) == 0) {
    FBookmarks->Clear();
    FBookmarks->Add(AStart);
    return true;
  }
  if (ADownwards) {
    // With the anchor at record 3 and 3, 4, 5 selected, a new end at 4 matches the last but one
    // bookmark, so 5 is dropped.
    if (count >= 2 && CompareBookmarks(at(count - 2), AEnd) == 0 && CompareBookmarks(at(0), AStart) == 0) {
      FBookmarks->Delete(count - 1);
      return true;
    }
    // In the same example a new end at 6 has 5 before it, the last bookmark, so 6 is appended. An
    // end at 8 has 7 before it and falls through to fillRange.
    ds->SetBookmark(AEnd);
    ds->Prior();
    if (!ds->Bof() && CompareBookmarks(ds->Bookmark(), at(count - 1)) == 0 && CompareBookmarks(at(0), AStart) == 0) {
      FBookmarks->Add(AEnd);
      return true;
    }
  } else {
    // Going upwards the anchor is the range's end, so the list changes at its front. With 4, 5, 6
    // selected from anchor 6, a start at 5 drops 4, and a start at 3 inserts 3 at index 0.
    if (count >= 2 && CompareBookmarks(at(1), AStart) == 0 && CompareBookmarks(at(count - 1), AEnd) == 0) {
      FBookmarks->Delete(0);
      return true;
    }
    ds->SetBookmark(AStart);
    ds->Next();
    if (!ds->Eof() && CompareBookmarks(ds->Bookmark(), at(0)) == 0 && CompareBookmarks(at(count - 1), AEnd) == 0) {
      FBookmarks->Insert(0, AStart);
      return true;
    }
  }
  return false;
}

void TcxDBDataSelection::fillRange(const TBookmarkStr& AStart, const TBookmarkStr& AEnd, bool AKeep) {
  TDataSet* ds = provider()->DataSet();
  if (!AKeep) FBookmarks->Clear();
  bool merge = FBookmarks->Count() > 0;
  Integer position = 0;
  // The kept bookmarks are merged in order. With 2, 5, 9 kept and a range of 4 to 6, position
  // starts at 1: 4 goes in there, 5 is already present, 6 goes in at 3, and the list ends as 2, 4,
  // 5, 6, 9.
  if (merge) FindBookmark(AStart, position);
  ds->SetBookmark(AStart);
  while (!ds->Eof()) {
    TBookmarkStr bookmark = ds->Bookmark();
    if (merge) {
      // The bookmarks after the range's start are in order: the walk only moves forward.
      while (position < FBookmarks->Count() && CompareBookmarks(FBookmarks->Strings(position), bookmark) < 0)
        ++position;
      if (position >= FBookmarks->Count() || CompareBookmarks(FBookmarks->Strings(position), bookmark) != 0)
        FBookmarks->Insert(position, bookmark);
      ++position;
    } else {
      FBookmarks->Add(bookmark);
    }
    // Tested after the record was taken, so the end belongs to the range. If the end is never met,
    // the walk stops at the data set's end.
    if (CompareBookmarks(bookmark, AEnd) == 0) break;
    ds->Next();
  }
}

void TcxDBDataSelection::SelectRange(const TBookmarkStr& ABookmark, bool AKeep) {
  TcxDBDataProvider* p = provider();
  TDataSet* ds = p->DataSet();
  // A new record being inserted at the end selects nothing. This has to be asked before
  // EnsureBrowseMode, which ends the insertion.
  if (!ds || (ds->State() == dsInsert && ds->Eof())) return;
  FDataController->EnsureBrowseMode();
  walkDataSet(this, p, [&] {
    // The ends are swapped when the target lies before the anchor, because fillRange only walks
    // forward from its start. An equal target counts as downwards.
    bool downwards = CompareBookmarks(FAnchorBookmark, ABookmark) <= 0;
    TBookmarkStr start = downwards ? FAnchorBookmark : ABookmark;
    TBookmarkStr end = downwards ? ABookmark : FAnchorBookmark;
    // The count is tested before quickAdjust, which reads the first and last bookmarks. A kept
    // selection skips the shortcut, as it may hold records outside the range.
    if (AKeep || FBookmarks->Count() == 0 || !quickAdjust(start, end, downwards)) fillRange(start, end, AKeep);
  });
  changed();
}

bool TcxDBDataSelection::RemoveInvalidBookmarks() {
  bool removed = false;
  // Runs from the last to the first, so a deletion does not shift the entries still to be checked.
  // DeleteItem also drops the anchor when its bookmark is the one removed.
  for (Integer i = FBookmarks->Count() - 1; i >= 0; --i) {
    const std::string& bookmark = FBookmarks->Strings(i);
    if (bookmark.empty() || !provider()->IsRecordBookmarkValid(bookmark)) {
      DeleteItem(i);
      removed = true;
    }
  }
  return removed;
}
