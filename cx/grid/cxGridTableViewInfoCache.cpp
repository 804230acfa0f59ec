// The tabular view's layout cache: per row, the preview height and, in a master view, the
// sizes of the row's details site, kept between calculations until invalidated.
#include "cx/grid/cxGridLevel.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridViewData.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "platform/rtl/Scoped.h"

// Only the flag drops: the old height stays in its field, so PreviewHeight() means something only
// while IsPreviewHeightAssigned() is true.
void TcxGridTableViewInfoCacheItem::UnassignValues(bool AMasterUnchanged) {
  inherited::UnassignValues(AMasterUnchanged);
  FIsPreviewHeightAssigned = false;
}

// The item holds its index, not the row, so the row is looked up anew on each call and may be
// another one after the records change.
TcxCustomGridRecord* TcxGridTableViewInfoCacheItem::GetDataRow() const {
  auto* view = dynamic_cast<TcxCustomGridTableView*>(Owner()->GridView());
  if (!view || !view->ViewData()) return nullptr;
  return view->ViewData()->GetRecordByIndex(Index());
}

void TcxGridTableViewInfoCacheItem::SetPreviewHeight(Integer Value) {
  FPreviewHeight = Value;
  FIsPreviewHeightAssigned = true;
}

void TcxGridMasterTableViewInfoCacheItem::UnassignValues(bool AMasterUnchanged) {
  if (FUnassigning) return;
  // The guard has to be made while the flag is still false: that is the value it puts back on
  // leaving, also when a call below throws.
  ScopedRestore<bool> guard(FUnassigning);
  FUnassigning = true;
  inherited::UnassignValues(AMasterUnchanged);
  FIsDetailsHeightAssigned = false;
  FIsDetailsNormalHeightAssigned = false;
  FIsDetailsWidthAssigned = false;
  // The item's own flags are already down here, so a detail cache that calls back finds nothing
  // stale. A row of another class, or one without a detail view or cache, ends the descent.
  if (auto* row = dynamic_cast<TcxGridMasterDataRow*>(GetDataRow()))
    if (TcxCustomGridView* detail = row->ExistingActiveDetailGridView())
      if (detail->ViewInfoCache()) detail->ViewInfoCache()->UnassignValues(AMasterUnchanged);
}

// A stored 0 counts as measured, since the flag decides and not the value. Each of the three sizes
// has its own flag, so one can be known while the others are not.
void TcxGridMasterTableViewInfoCacheItem::SetDetailsHeight(Integer Value) {
  FDetailsHeight = Value;
  FIsDetailsHeightAssigned = true;
}

void TcxGridMasterTableViewInfoCacheItem::SetDetailsNormalHeight(Integer Value) {
  FDetailsNormalHeight = Value;
  FIsDetailsNormalHeightAssigned = true;
}

void TcxGridMasterTableViewInfoCacheItem::SetDetailsWidth(Integer Value) {
  FDetailsWidth = Value;
  FIsDetailsWidthAssigned = true;
}

// A cache without a view gets plain items.
TClass TcxGridTableViewInfoCache::GetItemClass() {
  if (GridView() && GridView()->IsMaster()) return TcxGridMasterTableViewInfoCacheItem::StaticClass();
  return TcxGridTableViewInfoCacheItem::StaticClass();
}

RTL_IMPLEMENT_CLASS(TcxGridTableViewInfoCacheItem)
RTL_IMPLEMENT_CLASS(TcxGridMasterTableViewInfoCacheItem)
RTL_IMPLEMENT_CLASS(TcxGridTableViewInfoCache)
