// cxGridTableViewSizing: the sizing objects of columns and rows.
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"

#include <limits>

#include "cx/foundation/cxClasses.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridLevel.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridViewData.h"
#include "cx/grid/cxGridCustomizationForm.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"

RTL_IMPLEMENT_CLASS(TcxGridDragAndDropObject)
RTL_IMPLEMENT_CLASS(TcxCustomGridSizingObject)
RTL_IMPLEMENT_CLASS(TcxCustomGridColumnSizingObject)
RTL_IMPLEMENT_CLASS(TcxGridColumnHorzSizingObject)
RTL_IMPLEMENT_CLASS(TcxGridRowSizingObject)

// =======================================================================================
// Sizing.

TcxGridTableController* TcxGridDragAndDropObject::Controller() const {
  return static_cast<TcxGridTableController*>(inherited::Controller());
}
TcxGridTableView* TcxGridDragAndDropObject::GridView() const {
  return static_cast<TcxGridTableView*>(inherited::GridView());
}
TcxGridTableViewInfo* TcxGridDragAndDropObject::ViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(inherited::ViewInfo());
}

// The size at the press plus the distance dragged: a column 80 wide, pressed at x 200 and now at
// 230, gives 80 + 30 = 110. Dragging left or up makes the delta negative, and nothing here limits
// the sum; the column and row classes pass it on to their cell or row for checking.
Integer TcxCustomGridSizingObject::GetCurrentSize() { return GetDelta() + FOriginalSize; }

Integer TcxCustomGridSizingObject::GetDelta() {
  return IsHorizontalSizing() ? FDestPointX - SourcePoint().x : FDestPointY - SourcePoint().y;
}

void TcxCustomGridSizingObject::GetHorzSizingMarkBounds(TRect& R) {
  TRect item;
  GetSizingItemBounds(item);
  // The mark's far edge stands where the item would end: an item starting at 50 with a current
  // size of 110 puts R.right at 160, and the mark lies to the left of that.
  R.right = item.left + GetCurrentSize();
  R.left = R.right - GetSizingMarkWidth();
  R.top = item.top;
  R.bottom = ViewInfo()->Bounds().bottom - ViewInfo()->GetBottomPartsHeight();
}

void TcxCustomGridSizingObject::GetSizingMarkBounds(TRect& R) {
  if (IsHorizontalSizing())
    GetHorzSizingMarkBounds(R);
  else
    GetVertSizingMarkBounds(R);
}

void TcxCustomGridSizingObject::GetVertSizingMarkBounds(TRect& R) {
  TRect item;
  GetSizingItemBounds(item);
  R.left = ViewInfo()->Bounds().left;
  R.right = ViewInfo()->Bounds().right;
  R.bottom = item.top + GetCurrentSize();
  R.top = R.bottom - GetSizingMarkWidth();
}

void TcxCustomGridSizingObject::InitFromHitTest(const TPoint& P, TcxCustomGridHitTest* AHitTest) {
  inherited::InitFromHitTest(P, AHitTest);
  // Both destinations start at the press point, so the mark has a defined place before the first
  // move.
  FDestPointX = P.x;
  FDestPointY = P.y;
}

// Drawing the mark and erasing it are the same inversion.
void TcxCustomGridSizingObject::FeedbackChanged() {
  TRect mark;
  // The rectangle is worked out afresh on each call, so a mark is erased cleanly only while the
  // destination, the original size and the item's bounds are what they were when it was drawn.
  GetSizingMarkBounds(mark);
  if (TcxCanvas* canvas = Canvas()) canvas->InvertArea(mark);
}

TCursor TcxCustomGridSizingObject::GetDragAndDropCursor(bool) {
  return IsHorizontalSizing() ? cxGridHorzSizeCursor : cxGridVertSizeCursor;
}

void TcxCustomGridSizingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  // Only the coordinate along the sizing axis is compared and stored; a move across it changes
  // neither the size nor the mark's place.
  Integer& destination = IsHorizontalSizing() ? FDestPointX : FDestPointY;
  Integer value = IsHorizontalSizing() ? P.x : P.y;
  if (value != destination) {
    // The old mark goes before the place changes; the base shows the new one.
    HideFeedback();
    destination = value;
  }
  // Set before the base call, so the base handles any position as an accepted one.
  Accepted = true;
  inherited::DragAndDrop(P, Accepted);
}

// Searched by column on each call instead of being kept, so a header laid out again during the
// drag is no problem. Null without a header, without a column, or when the column has no header
// cell; the callers test for it.
TcxGridColumnHeaderViewInfo* TcxCustomGridColumnSizingObject::ColumnHeaderViewInfo() const {
  auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(ViewInfo()->HeaderViewInfo());
  if (!header || !FColumn) return nullptr;
  for (Integer i = 0; i < header->GetItemCount(); ++i)
    if (header->GetItem(i)->Column() == FColumn) return header->GetItem(i);
  return nullptr;
}

void TcxCustomGridColumnSizingObject::GetSizingItemBounds(TRect& R) {
  TcxGridColumnHeaderViewInfo* cell = ColumnHeaderViewInfo();
  if (!cell) {
    R = TRect{0, 0, 0, 0};
    return;
  }
  // The cell reaches over its left neighbour's edge; its own width starts after that.
  R = cell->Bounds;
  R.left = cell->GetVisibleLeft();
}

void TcxCustomGridColumnSizingObject::InitFromHitTest(const TPoint& P, TcxCustomGridHitTest* AHitTest) {
  inherited::InitFromHitTest(P, AHitTest);
  auto* hitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(AHitTest);
  // A hit on something other than a column clears the column, after which the cell lookup returns
  // null and the end of the drag changes nothing.
  FColumn = hitTest ? hitTest->Column : nullptr;
}

// The mark and the final width both read the size here, so both get the value that has been
// through the cell's CheckWidth.
Integer TcxGridColumnHorzSizingObject::GetCurrentSize() {
  Integer size = inherited::GetCurrentSize();
  if (TcxGridColumnHeaderViewInfo* cell = ColumnHeaderViewInfo()) cell->CheckWidth(size);
  return size;
}

void TcxGridColumnHorzSizingObject::BeginDragAndDrop() {
  TcxGridColumnHeaderViewInfo* cell = ColumnHeaderViewInfo();
  // This is the header cell's width, which can be more than the column's own; EndDragAndDrop takes
  // the difference off again.
  SetOriginalSize(cell ? cell->GetWidth() : 0);
  Controller()->SetSizingColumn(Column());
  inherited::BeginDragAndDrop();
}

void TcxGridColumnHorzSizingObject::EndDragAndDrop(bool Accepted) {
  inherited::EndDragAndDrop(Accepted);
  TcxGridColumn* column = Column();
  TcxGridColumnHeaderViewInfo* cell = ColumnHeaderViewInfo();
  Integer size = GetCurrentSize();
  // Cleared ahead of the early return, so a cancelled drag also leaves the controller without a
  // sizing column.
  Controller()->SetSizingColumn(nullptr);
  if (!Accepted || !cell || !column || size == OriginalSize()) return;
  // The header cell of the first column also spans the level indents in front of it.
  Integer extra = cell->Container()->GetColumnWidth(column) - column->Width();
  TcxGridTableView* view = GridView();
  // With a cell 120 wide for a column 100 wide, extra is 20, so a final size of 150 gives the
  // column 130.
  column->ForceWidth(size - extra);
  view->SizeChanged();
  view->DoColumnSizeChanged(column);
}

// The row is remembered by view data and index and looked up each time, so the record object may
// be replaced during the drag. The new-item row is fetched by its flag, not by the index. Null
// once the view works with other view data.
TcxCustomGridRecord* TcxGridRowSizingObject::Row() const {
  auto* viewData = dynamic_cast<TcxCustomGridTableViewData*>(FViewData);
  if (!viewData || viewData != GridView()->ViewData()) return nullptr;
  return FIsNewItemRecord ? viewData->NewItemRecord() : viewData->GetRecordByIndex(FRecordIndex);
}

TcxCustomGridRowViewInfo* TcxGridRowSizingObject::RowViewInfo() const {
  TcxCustomGridRecord* record = Row();
  return record ? dynamic_cast<TcxCustomGridRowViewInfo*>(record->ViewInfo()) : nullptr;
}

Integer TcxGridRowSizingObject::GetCurrentSize() {
  Integer size = inherited::GetCurrentSize();
  if (TcxCustomGridRowViewInfo* row = RowViewInfo()) row->CheckHeight(size);
  return size;
}

void TcxGridRowSizingObject::GetSizingItemBounds(TRect& R) {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  R = row ? row->Bounds : TRect{0, 0, 0, 0};
}

void TcxGridRowSizingObject::InitFromHitTest(const TPoint& P, TcxCustomGridHitTest* AHitTest) {
  inherited::InitFromHitTest(P, AHitTest);
  // Any other kind of hit leaves the three fields as they were.
  if (auto* hitTest = dynamic_cast<TcxGridRecordHitTest*>(AHitTest)) {
    FViewData = hitTest->ViewData;
    FRecordIndex = hitTest->RecordIndex;
    FIsNewItemRecord = hitTest->IsNewItemRecord;
  }
}

void TcxGridRowSizingObject::BeginDragAndDrop() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  SetOriginalSize(row ? row->GetHeight() : 0);
  inherited::BeginDragAndDrop();
}

void TcxGridRowSizingObject::EndDragAndDrop(bool Accepted) {
  inherited::EndDragAndDrop(Accepted);
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  // The row is found again after the base has ended the drag; a row without a layout object by
  // then keeps its height.
  if (Accepted && row) row->SetHeight(GetCurrentSize());
}
