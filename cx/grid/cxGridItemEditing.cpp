// What an item answers about its in-place editing: the properties that edit it and whether
// its focused cell is cut by the view's edges.
#include "cx/editors/cxEditProperties.h"
#include "cx/editors/cxEdit.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"

TcxCustomEditProperties* TcxCustomGridTableItem::GetEditingProperties() {
  TcxCustomGridTableController* controller = FGridView ? FGridView->Controller() : nullptr;
  TcxGridEditingController* editing = controller ? controller->EditingController() : nullptr;
  if (editing && editing->EditingItem() == this && editing->Edit())
    if (TcxCustomEditProperties* active = editing->Edit()->GetActiveProperties()) return active;
  return GetProperties(controller ? controller->FocusedRecord() : nullptr);
}

bool TcxCustomGridTableItem::IsEditPartClipped() {
  if (!CanScroll()) return false;
  TcxGridTableDataCellViewInfo* cell = GetFocusedCellViewInfo();
  if (!cell) return false;
  TRect client = FGridView->ViewInfo()->ClientBounds();
  const TRect& r = cell->Bounds;
  return r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom;
}
