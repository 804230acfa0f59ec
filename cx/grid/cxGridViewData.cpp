/*
 * Turns the rows of the data controller into row objects and gives them their expansion, detail,
 * text and focus behaviour. GetRecordClass picks the class of a row, and the row class in turn
 * names the layout class that shows it. Expansion is kept in the data controller: master rows
 * address it by record index, group rows by row index. Master rows also reach into their detail
 * views to expand, collapse or find a record to focus. The drag-open requests at the end store
 * where a row was, not the row object, and look it up when they run.
 */
#include "cx/grid/cxGridViewData.h"

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataDetails.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridLevel.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableView.h"
#include "platform/rtl/Scoped.h"

// ---------------------------------------------------------------------------------------
// Rows.

TcxGridViewData* TcxCustomGridRow::GridViewData() const { return dynamic_cast<TcxGridViewData*>(ViewData()); }
// Null when the view is not a tabular one, which is why Expandable and CanExpandOnDblClick test
// the result.
TcxGridTableView* TcxCustomGridRow::TableView() const { return dynamic_cast<TcxGridTableView*>(GridView()); }

TClass TcxGridDataRow::GetViewInfoClass() { return TcxGridDataRowViewInfo::StaticClass(); }

bool TcxGridMasterDataRow::Expandable() {
  // An expanded row counts as expandable even when its details have no records, so that it can
  // still be collapsed.
  TcxGridTableView* view = TableView();
  return (view && view->OptionsView()->ExpandButtonsForEmptyDetails()) || HasChildren() || Expanded();
}

Integer TcxGridDataRow::DetailGridViewCount() {
  // Zero without relations, so loops over the details do nothing.
  return DataController()->HasRelations() ? DataController()->GetRelations()->Count() : 0;
}

TcxCustomGridView* TcxGridDataRow::DetailGridViews(Integer AIndex) {
  return dynamic_cast<TcxCustomGridView*>(DataController()->GetDetailLinkObject(RecordIndex(), AIndex));
}

// Reading the index can change it: when the stored level is hidden, the row is moved to the view's
// default level. With 1 stored, level 1 hidden and a default of 0, the row is switched to 0 and 0
// is returned. A view being destroyed is left as it is.
Integer TcxGridDataRow::ActiveDetailIndex() {
  Integer result = DataController()->GetDetailActiveRelationIndex(RecordIndex());
  TcxCustomGridTableView* view = GridView();
  TcxGridLevel* level = view->Level();
  if (result != -1 && level && !view->IsDestroying() && result < level->Count() && !level->Items(result)->Visible()) {
    result = view->GetDefaultActiveDetailIndex();
    view->BeginUpdate();
    // The scope guard ends the update even if the change of level throws.
    ScopeExit cancel([view] { view->CancelUpdate(); });
    SetActiveDetailIndex(result);
  }
  return result;
}

void TcxGridDataRow::SetActiveDetailIndex(Integer AValue) {
  // Compared with the stored index and not with ActiveDetailIndex(), since that method may itself
  // be calling this one. Setting the value already stored returns at once and raises no event.
  if (DataController()->GetDetailActiveRelationIndex(RecordIndex()) == AValue) return;
  DataController()->ChangeDetailActiveRelationIndex(RecordIndex(), AValue);
  // Raised after the change, so ActiveDetailLevel() gives the grid the new level.
  if (TcxCustomGrid* grid = GridView()->Grid()) grid->DoActiveTabChanged(ActiveDetailLevel());
}

TcxGridLevel* TcxGridDataRow::ActiveDetailLevel() {
  Integer index = ActiveDetailIndex();
  TcxGridLevel* level = GridView()->Level();
  // The relation index serves as the position in the view's levels, hence the check against the
  // level count.
  return index != -1 && level && index < level->Count() ? level->Items(index) : nullptr;
}

bool TcxGridDataRow::ActiveDetailGridViewExists() {
  Integer index = ActiveDetailIndex();
  // HasDetailLinkObject asks whether the detail view exists; calling DetailGridViews here would
  // make it.
  return Expanded() && index != -1 && DataController()->HasDetailLinkObject(RecordIndex(), index);
}

TClass TcxGridMasterDataRow::GetViewInfoClass() { return TcxGridMasterDataRowViewInfo::StaticClass(); }

bool TcxGridMasterDataRow::Expanded() { return DataController()->GetDetailExpanding(RecordIndex()); }

void TcxGridMasterDataRow::DoCollapse(bool ARecursive) {
  // The rows inside the details are collapsed first, while this row is still expanded. Only detail
  // views that exist already are visited, so collapsing makes no new ones.
  if (ARecursive && Expanded())
    for (Integer i = 0; i < DetailGridViewCount(); ++i)
      if (DataController()->HasDetailLinkObject(RecordIndex(), i))
        if (auto* detail = dynamic_cast<TcxCustomGridTableView*>(DetailGridViews(i)))
          for (Integer j = 0; j < detail->ViewData()->RecordCount(); ++j)
            detail->ViewData()->GetRecordByIndex(j)->Collapse(true);
  DataController()->ChangeDetailExpanding(RecordIndex(), false);
}

void TcxGridMasterDataRow::DoExpand(bool ARecursive) {
  // Taken before the change, because afterwards the view may hold another object for this row and
  // these locals are what finds it.
  const Integer index = Index();
  TcxCustomGridTableViewData* viewData = ViewData();
  if (!DataController()->ChangeDetailExpanding(RecordIndex(), true)) return;
  // The rows may have been rebuilt: the record object of the same row continues.
  TcxCustomGridRecord* record = viewData->GetRecordByIndex(index);
  if (record && record != this) {
    if (auto* row = dynamic_cast<TcxGridMasterDataRow*>(record)) row->DoExpand(ARecursive);
    return;
  }
  if (!ARecursive || !Expanded()) return;
  // Unlike collapsing, this asks for the detail view of every relation and so makes the ones still
  // to come. The record count is read again on each pass, since expanding a record can add rows
  // behind it.
  for (Integer i = 0; i < DetailGridViewCount(); ++i)
    if (auto* detail = dynamic_cast<TcxCustomGridTableView*>(DetailGridViews(i)))
      for (Integer j = 0; j < detail->ViewData()->RecordCount(); ++j)
        detail->ViewData()->GetRecordByIndex(j)->Expand(true);
}

// Goes through the visible levels only, so records in a hidden level do not count. A level's
// visible position is not its relation index: with the first of two levels hidden, visible item 0
// is the second level, so the index is looked up through the level's relation. Levels whose
// relation is not in the list are skipped.
bool TcxGridMasterDataRow::HasChildren() {
  TcxGridLevel* level = GridView()->Level();
  if (!level || !DataController()->HasRelations()) return false;
  TcxCustomDataRelationList* relations = DataController()->GetRelations();
  for (Integer i = 0; i < level->VisibleCount(); ++i) {
    Integer relationIndex = relations->IndexOf(level->VisibleItems(i)->DataRelation());
    if (relationIndex != -1 && DataController()->HasDetailRecords(RecordIndex(), relationIndex)) return true;
  }
  return false;
}

TcxCustomGridView* TcxGridMasterDataRow::ExistingActiveDetailGridView() {
  // The test comes first because ActiveDetailGridView() would make a missing view.
  return ActiveDetailGridViewExists() ? ActiveDetailGridView() : nullptr;
}

TcxCustomGridView* TcxGridMasterDataRow::ActiveDetailGridView() {
  Integer index = ActiveDetailIndex();
  return index == -1 ? nullptr : DetailGridViews(index);
}

TcxCustomGridTableView* TcxGridMasterDataRow::expandedDetailTableView() {
  // Tested first, so looking for a focusable child makes no detail view for a collapsed row. A
  // detail that is not a table view also gives null.
  if (!Expanded()) return nullptr;
  return dynamic_cast<TcxCustomGridTableView*>(ActiveDetailGridView());
}

// Going down into the details, the detail's new-item row (above its rows) comes first.
TcxCustomGridRecord* TcxGridMasterDataRow::GetFirstFocusableChild() {
  TcxCustomGridTableView* detail = expandedDetailTableView();
  if (!detail) return nullptr;
  TcxCustomGridTableViewData* viewData = detail->ViewData();
  if (viewData->HasNewItemRecord()) return viewData->NewItemRecord();
  for (Integer i = 0; i < viewData->RecordCount(); ++i)
    if (viewData->Records(i)->CanFocus()) return viewData->Records(i);
  return nullptr;
}

// Going up into the details: the last row (or the last row inside it), or, in a detail
// without rows to focus, its new-item row.
TcxCustomGridRecord* TcxGridMasterDataRow::GetLastFocusableChild(bool ARecursive) {
  TcxCustomGridTableView* detail = expandedDetailTableView();
  if (!detail) return nullptr;
  TcxCustomGridTableViewData* viewData = detail->ViewData();
  // Searched from the end. If the last of three rows cannot take the focus, the second is tried;
  // with ARecursive its own details are asked before the row itself is returned.
  for (Integer i = viewData->RecordCount() - 1; i >= 0; --i) {
    TcxCustomGridRecord* record = viewData->Records(i);
    if (!record->CanFocus()) continue;
    if (ARecursive)
      if (TcxCustomGridRecord* child = record->GetLastFocusableChild(true)) return child;
    return record;
  }
  return viewData->HasNewItemRecord() ? viewData->NewItemRecord() : nullptr;
}

bool TcxGridMasterDataRow::CanExpandOnDblClick() {
  TcxGridTableView* view = TableView();
  // The option narrows the inherited rule: the row must be expandable as well.
  return TcxGridDataRow::CanExpandOnDblClick() && view && view->OptionsBehavior()->ExpandMasterRowOnDblClick();
}

// Groups are addressed by row index, not by record index, and the controller carries out the
// recursion itself; master rows walk through their details instead.
void TcxGridGroupRow::DoCollapse(bool ARecursive) { DataController()->Groups()->ChangeExpanding(Index(), false, ARecursive); }
void TcxGridGroupRow::DoExpand(bool ARecursive) { DataController()->Groups()->ChangeExpanding(Index(), true, ARecursive); }

bool TcxGridGroupRow::Expanded() { return DataController()->GetRowInfo(Index()).Expanded; }

// With two grouping items, levels 0 and 1 are group levels and level 2 is not.
bool TcxGridGroupRow::IsGroupLevel() { return Level() < DataController()->Groups()->GetGroupingItemCount(); }

std::string TcxGridGroupRow::GetText() {
  TcxCustomGridTableView* view = GridView();
  std::string caption;
  std::string value;
  // Without a grouped column for this level, caption and value stay empty and the text begins with
  // the bare " : ". Otherwise a caption "City", a value "Rome" and a summary "(3)" give "City :
  // Rome (3)".
  if (Level() < view->GroupedItemCount()) {
    TcxCustomGridTableItem* item = view->GroupedItems(Level());
    caption = item->Caption();
    value = GetDisplayText(item->Index());
  }
  std::string text = caption + " : " + value;
  std::string summary = DataController()->Summary()->GetGroupSummaryText(Index());
  if (!summary.empty()) text += " " + summary;
  return text;
}

TClass TcxGridGroupRow::GetViewInfoClass() { return TcxGridGroupRowViewInfo::StaticClass(); }

// ---------------------------------------------------------------------------------------
// View data.

TcxGridTableView* TcxGridViewData::TableView() const { return dynamic_cast<TcxGridTableView*>(GridView()); }

// The grouping test has to come first, because a view with detail levels has group rows too. With
// one grouping item, a row on level 0 becomes a group row and a row on level 1 a data or master
// row.
TClass TcxGridViewData::GetRecordClass(const TcxRowInfo& ARowInfo) {
  if (ARowInfo.Level < DataController()->Groups()->GetGroupingItemCount()) return TcxGridGroupRow::StaticClass();
  if (GridView()->IsMaster()) return TcxGridMasterDataRow::StaticClass();
  return TcxGridDataRow::StaticClass();
}

bool TcxGridViewData::HasNewItemRecordOption() {
  TcxGridTableView* view = TableView();
  return view && view->OptionsView()->NewItemRow();
}

RTL_IMPLEMENT_CLASS(TcxCustomGridRow)
RTL_IMPLEMENT_CLASS(TcxGridDataRow)
RTL_IMPLEMENT_CLASS(TcxGridNewItemRow)
// ---------------------------------------------------------------------------------------
// Drag-opening a record's expand button and a master row's level tab.

namespace {

// A drag-open request waits in the grid's controller: a view the grid no longer holds (a
// detail clone freed meanwhile) is not touched. The record of AView with ARecordIndex on
// grouping level ALevel, null when the view or the record has gone. A group row shares its
// record index with its first data row (and with the group rows of the same first record on
// deeper levels): it is looked for at the row it had, ARowIndex.
TcxCustomGridRecord* heldRecord(TcxCustomGrid* AGrid, TcxCustomGridView* AView, Integer ARowIndex,
                                Integer ARecordIndex, Integer ALevel) {
  if (!AGrid) return nullptr;
  bool held = false;
  // The view's pointer is only compared until it is found in the grid's list; the cast below,
  // which reads the object, runs for a held view alone.
  for (Integer i = 0; i < AGrid->GetViewCount() && !held; ++i) held = AGrid->GetView(i) == AView;
  auto* view = held ? dynamic_cast<TcxCustomGridTableView*>(AView) : nullptr;
  // The record may have been deleted while the request waited, so its index is checked against the
  // present count before it is used.
  if (!view || ARecordIndex < 0 || ARecordIndex >= view->DataController()->GetRecordCount()) return nullptr;
  TcxCustomGridTableViewData* viewData = view->ViewData();
  TcxCustomGridRecord* record = viewData->GetRecordByIndex(ARowIndex);
  if (!record || record->RecordIndex() != ARecordIndex || record->Level() != ALevel)
    record = viewData->GetRecordByRecordIndex(ARecordIndex);
  // The lookup by record index can return a row on another level, for example a data row where the
  // request was for its group row. Such a row is turned down, so nothing is opened in its place.
  return record && record->Level() == ALevel ? record : nullptr;
}

}  // namespace

// Copies the row's address and keeps no pointer to the record, whose object may be replaced before
// Run.
TcxGridDragOpenInfoExpand::TcxGridDragOpenInfoExpand(TcxCustomGridRecord* ARecord)
    : FGrid(ARecord->GridView()->Grid()), FGridView(ARecord->GridView()), FRowIndex(ARecord->Index()),
      FRecordIndex(ARecord->RecordIndex()), FLevel(ARecord->Level()) {}

bool TcxGridDragOpenInfoExpand::Equals(TcxCustomGridDragOpenInfo* AInfo) {
  // The cast below relies on the inherited test having turned down requests of another class.
  if (!inherited::Equals(AInfo)) return false;
  auto* other = static_cast<TcxGridDragOpenInfoExpand*>(AInfo);
  // The row index is left out: a row that has merely moved is still the same request.
  return other->FGridView == FGridView && other->FRecordIndex == FRecordIndex && other->FLevel == FLevel;
}

void TcxGridDragOpenInfoExpand::Run() {
  if (TcxCustomGridRecord* record = heldRecord(FGrid, FGridView, FRowIndex, FRecordIndex, FLevel))
    record->Expand(false);
}

// No grid is stored here; Run takes it from the level's control.
TcxGridDragOpenInfoMasterDataRowTab::TcxGridDragOpenInfoMasterDataRowTab(TcxGridLevel* ALevel,
                                                                         TcxGridMasterDataRow* ARow)
    : TcxGridDragOpenInfoTab(ALevel), FGridView(ARow->GridView()), FRowIndex(ARow->Index()),
      FRecordIndex(ARow->RecordIndex()), FLevel(ARow->Level()) {}

bool TcxGridDragOpenInfoMasterDataRowTab::Equals(TcxCustomGridDragOpenInfo* AInfo) {
  if (!inherited::Equals(AInfo)) return false;
  auto* other = static_cast<TcxGridDragOpenInfoMasterDataRowTab*>(AInfo);
  // The grouping level need not be compared, because master data rows are not group rows and so do
  // not share a record index across levels. The tab's level is left to the inherited test.
  return other->FGridView == FGridView && other->FRecordIndex == FRecordIndex;
}

void TcxGridDragOpenInfoMasterDataRowTab::Run() {
  // The cast also turns down a row that is no longer a master data row.
  if (auto* row = dynamic_cast<TcxGridMasterDataRow*>(heldRecord(Level()->Control(), FGridView, FRowIndex,
                                                                 FRecordIndex, FLevel)))
    row->SetActiveDetailIndex(Level()->Index());
}

RTL_IMPLEMENT_CLASS(TcxGridDragOpenInfoExpand)
RTL_IMPLEMENT_CLASS(TcxGridDragOpenInfoMasterDataRowTab)
RTL_IMPLEMENT_CLASS(TcxGridMasterDataRow)
RTL_IMPLEMENT_CLASS(TcxGridGroupRow)
RTL_IMPLEMENT_CLASS(TcxGridViewData)
