// cxGridTableViewController: the table view's controller.
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"

#include <limits>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/foundation/cxClasses.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridLevel.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridViewData.h"
#include "cx/grid/cxGridCustomizationForm.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"

#include "cx/grid/cxGridTableViewInternal.h"

using namespace grid_table_view_internal;

// Turns keys, mouse releases, scroll-bar events and drag-scroll ticks into changes of the focused
// record, the top record, the column sorting or the horizontal pixel offset FLeftPos. Horizontal
// moves go through SetLeftPos, which clamps the offset, moves or rebuilds the layout and then
// updates the scroll bars; CheckCoordinates and LayoutCalculated pass the current offset through
// it again whenever its limits may have changed. Vertical moves are handed to the inherited record
// scrolling, with adjustments here for the new-item row and for a last master row whose details
// are cut off. Header cells are replaced by each layout, so they are looked up when needed instead
// of being kept.
RTL_IMPLEMENT_CLASS(TcxGridTableController)

// ---------------------------------------------------------------------------------------
// The table view's controller.

namespace {
bool ctrlHeld(TShiftState AShift) { return AShift.Contains(ssCtrl); }
}  // namespace

TcxGridTableView* TcxGridTableController::GridView() const { return asTableView(inherited::GridView()); }

bool TcxGridTableController::HasNewItemRow() {
  return GridView()->OptionsView()->NewItemRow() && ViewData()->HasNewItemRecord();
}

// The data controller's flag counts only while the row exists, so switching the row off also ends
// its special handling of keys.
bool TcxGridTableController::IsNewItemRowFocused() {
  return HasNewItemRow() && GridView()->DataController()->IsNewItemRowFocused();
}

void TcxGridTableController::FocusNewItemRow() {
  if (HasNewItemRow()) SetFocusedRecord(ViewData()->NewItemRecord());
}

// Works in two passes. The first switch runs before the inherited handling and can take the key
// away from it; the second acts only on a key that is still nonzero afterwards. Setting Key to 0
// marks it as used.
void TcxGridTableController::DoKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomDataController* dataController = GridView()->DataController();
  switch (Key) {
    case VK_PRIOR:
      if (IsNewItemRowFocused()) return;
      // In grid mode record index 0 need not be the start of the data (ScrollPageUp goes on from
      // it too), so the data controller is asked instead of IsStart.
      if (HasNewItemRow() && (dataController->IsGridMode() ? dataController->IsBOF() : IsStart())) {
        FocusNewItemRow();
        return;
      }
      break;
    case VK_NEXT:
      // Page Down from the new-item row goes to the top visible row, not a page further. If that
      // row can't be focused, the key takes the ordinary path below.
      if (IsNewItemRowFocused() && ViewData()->RecordCount() > 0 && FocusRecordWithSelection(TopRecordIndex(), false))
        return;
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // When no cell could take the focus the key stays set, and the second switch then scrolls
      // the view sideways by one step.
      if (FocusNextCell(Key == VK_RIGHT)) Key = 0;
      break;
    default:
      break;
  }
  inherited::DoKeyDown(Key, Shift);
  if (Key == 0) return;
  TcxCustomGridRecord* record = FocusedRecord();
  // Read after the inherited handling, which may have moved the focus.
  bool cellsFocused = FocusedItem() && record && record->HasCells() && GridView()->OptionsSelection()->CellSelect();
  switch (Key) {
    case VK_END:
      // Without Ctrl, and with a cell focused, End and Home stay within the record; otherwise they
      // go to the last or first record.
      if (!ctrlHeld(Shift) && cellsFocused)
        FocusNextItem(-1, false, false, true);
      else
        GoToLast(false);
      break;
    case VK_HOME:
      if (!ctrlHeld(Shift) && cellsFocused)
        FocusNextItem(-1, true, false);
      else
        GoToFirst(false);
      break;
    case VK_LEFT:
      SetLeftPos(FLeftPos - cxGridHorzScrollStep);
      break;
    case VK_RIGHT:
      SetLeftPos(FLeftPos + cxGridHorzScrollStep);
      break;
    case VK_UP:
      // The order of these tests matters: Up on the first row enters the new-item row, and only a
      // further Up from there can leave a detail view for its master.
      if (HasNewItemRow() && !IsNewItemRowFocused() && IsStart())
        FocusNewItemRow();
      else if (!IsNewItemRowFocused())
        FocusNextRecordWithSelection(FocusedRowIndex(), false, false, true);
      else if (GridView()->IsDetail())
        continueInMaster(false, true, false);  // above a detail's new-item row: its master row
      break;
    case VK_DOWN:
      // Down enters the rows at the top visible one rather than at record 0, so a scrolled view
      // keeps its position.
      if (IsNewItemRowFocused()) {
        if (ViewData()->RecordCount() > 0)
          FocusRecordWithSelection(TopRecordIndex(), false);
        else if (GridView()->IsDetail())
          continueInMaster(true, true, false);  // a detail without rows: on below its master
      } else {
        FocusNextRecordWithSelection(FocusedRowIndex(), true, false, true);
      }
      break;
    default:
      break;
  }
}

// Up and Down are claimed in every case. Home and End are given up only when cell selection is on
// and a data record is focused; with no focused record, or one that is not a data record, they are
// claimed as well.
bool TcxGridTableController::IsKeyForController(Word AKey, TShiftState AShift) {
  switch (AKey) {
    case VK_UP:
    case VK_DOWN:
      return true;
    case VK_HOME:
    case VK_END: {
      TcxCustomGridRecord* record = FocusedRecord();
      return !(GridView()->OptionsSelection()->CellSelect() && record && record->IsData());
    }
    default:
      return inherited::IsKeyForController(AKey, AShift);
  }
}

// A view showing a new-item row already has its place for adding a record, so a separate append is
// refused.
bool TcxGridTableController::CanAppend(bool ACheckOptions) {
  return inherited::CanAppend(ACheckOptions) && !HasNewItemRow();
}

bool TcxGridTableController::CanDelete(bool ACheckOptions) {
  return inherited::CanDelete(ACheckOptions) && !IsNewItemRowFocused();
}

void TcxGridTableController::FocusLost() {
  // Cleared before the inherited call, so that the inherited handling no longer finds the new-item
  // row focused.
  if (IsNewItemRowFocused()) GridView()->DataController()->SetNewItemRowFocused(false);
  inherited::FocusLost();
}

TcxGridTableViewInfo* TcxGridTableController::tableViewInfo() const {
  // Null when the view has no view info or one of another type; callers test for it.
  return dynamic_cast<TcxGridTableViewInfo*>(GridView()->ViewInfo());
}

// --- Horizontal position.

Integer TcxGridTableController::clampedLeftPos(Integer Value) const {
  TcxGridTableViewInfo* viewInfo = tableViewInfo();
  // With data 500 pixels wide and a client width of 300 the limit is 200, so 250 becomes 200 and
  // -10 becomes 0. Data narrower than the client area gives a negative limit, which the outer max
  // turns into 0.
  Integer maxPos = viewInfo ? viewInfo->GetDataWidth() - viewInfo->ClientWidth() : 0;
  return std::max<Integer>(0, std::min(Value, maxPos));
}

void TcxGridTableController::SetLeftPos(Integer Value) {
  TcxGridTableViewInfo* viewInfo = tableViewInfo();
  Value = clampedLeftPos(Value);
  // This return lets CheckCoordinates and LayoutCalculated call in freely: an offset still within
  // its limits causes no new layout and no event, and a layout requested below does not start
  // another one.
  if (Value == FLeftPos) return;
  Integer previous = FLeftPos;
  // Stored before anything is scrolled or laid out, because the layout reads the position from
  // here.
  FLeftPos = Value;
  // A cell's hint would stay over whatever column moves under it.
  HideHint();
  // The laid-out parts and rows move with the pixels; a layout being calculated already
  // reads the new position.
  if (viewInfo && !viewInfo->IsCalculating() && Site()->HandleAllocated() && GridView()->CanScrollWindowHorizontally())
    viewInfo->Scroll(0, previous - Value, 0);
  else
    RequestLayoutChange();
  UpdateScrollBars();
  // Raised last, when the offset, the content and the scroll bars already agree.
  GridView()->DoLeftPosChanged();
}

void TcxGridTableController::RequestLayoutChange() { GridView()->LayoutChanged(); }

void TcxGridTableController::CheckCoordinates() {
  inherited::CheckCoordinates();
  SetLeftPos(FLeftPos);
}

void TcxGridTableController::LayoutCalculated() {
  // The widths may have changed: the left position is kept within what the new layout
  // allows before the scroll bars show it.
  SetLeftPos(FLeftPos);
  inherited::LayoutCalculated();
}

// --- The pressed column.

void TcxGridTableController::invalidateHeaderOf(TcxGridColumn* AColumn) {
  // A null or hidden column, or a view without a header, yields no cell and nothing is redrawn.
  if (TcxGridColumnHeaderViewInfo* cell = headerCellOf(AColumn)) cell->Invalidate();
}

void TcxGridTableController::SetPressedColumn(TcxGridColumn* Value) {
  if (FPressedColumn == Value) return;
  TcxGridColumn* previous = FPressedColumn;
  // Changed before either header is invalidated, so that both are painted from the new state.
  FPressedColumn = Value;
  invalidateHeaderOf(previous);
  invalidateHeaderOf(Value);
}

// --- Scroll bars.

void TcxGridTableController::InitScrollBarsParameters() {
  // Both ranges are inclusive, hence the -1. Data 500 wide in a client width of 300 gives 0 to 499
  // with a page of 300, so the last thumb position is 200, the same limit clampedLeftPos applies.
  TcxGridTableViewInfo* viewInfo = tableViewInfo();
  if (!viewInfo) return;
  // The horizontal bar stays (disabled when there is nothing to scroll) while the navigator
  // sits beside it.
  SetScrollBarInfo(sbHorizontal, 0, viewInfo->GetDataWidth() - 1, cxGridHorzScrollStep, viewInfo->ClientWidth(),
                   FLeftPos, true, !GridView()->OptionsView()->Navigator());
  // The record count here may include one extra row for a cut-off last detail. With 20 records and
  // 6 visible the last position is 14, and the extra row makes it 15.
  SetScrollBarInfo(sbVertical, 0, GetScrollBarRecordCount() - 1, 1, VisibleRecordCount(), GetScrollBarPos(), true,
                   true);
}

// AScrollPos is both input and output: on return it holds the position actually reached, which may
// differ from the one asked for.
void TcxGridTableController::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (AScrollBarKind == sbHorizontal) {
    TcxGridTableViewInfo* viewInfo = tableViewInfo();
    Integer page = viewInfo ? viewInfo->ClientWidth() : 0;
    switch (AScrollCode) {
      case scLineUp:
        SetLeftPos(FLeftPos - cxGridHorzScrollStep);
        break;
      case scLineDown:
        SetLeftPos(FLeftPos + cxGridHorzScrollStep);
        break;
      case scPageUp:
        SetLeftPos(FLeftPos - page);
        break;
      case scPageDown:
        SetLeftPos(FLeftPos + page);
        break;
      // The content follows the thumb while it is dragged, so the final scPosition needs no case
      // of its own and just reports the offset.
      case scTrack:
        SetLeftPos(AScrollPos);
        break;
      default:
        break;
    }
    AScrollPos = FLeftPos;
    return;
  }
  bool gridMode = GridView()->DataController()->IsGridMode();
  switch (AScrollCode) {
    case scLineUp:
      ScrollRecords(false, 1);
      break;
    case scLineDown:
      ScrollRecords(true, 1);
      break;
    case scPageUp:
      ScrollPage(false);
      break;
    case scPageDown:
      ScrollPage(true);
      break;
    // In grid mode the rows move only when the thumb is released; otherwise they follow it through
    // scTrack. Each mode ignores the other's code.
    case scPosition:
      if (gridMode) SetScrollBarPos(AScrollPos);
      break;
    case scTrack:
      if (!gridMode) SetScrollBarPos(AScrollPos);
      break;
    default:
      break;
  }
  AScrollPos = GetScrollBarPos();
}

// --- Scrolling.

// The header cell of a visible column in the view's present layout; null when there is none.
TcxGridColumnHeaderViewInfo* TcxGridTableController::headerCellOf(TcxGridColumn* AColumn) const {
  TcxGridTableViewInfo* viewInfo = tableViewInfo();
  auto* header = viewInfo ? dynamic_cast<TcxGridHeaderViewInfo*>(viewInfo->HeaderViewInfo()) : nullptr;
  if (!AColumn || !AColumn->Visible() || !header) return nullptr;
  Integer index = AColumn->VisibleIndex();
  // The index is checked against the header's own count, since the layout may not yet match the
  // present set of visible columns.
  return index >= 0 && index < header->GetItemCount() ? header->GetItem(index) : nullptr;
}

void TcxGridTableController::MakeItemVisible(TcxCustomGridTableItem* AItem) {
  auto* column = dynamic_cast<TcxGridColumn*>(AItem);
  // Without a header cell nothing happens at all: the focused record isn't scrolled into view
  // either.
  if (!headerCellOf(column)) return;
  // Bringing the record into view may lay the view out anew, which replaces every part of
  // the layout: the header cell is looked up after it.
  MakeFocusedRecordVisible();
  TcxGridColumnHeaderViewInfo* cell = headerCellOf(column);
  TcxGridTableViewInfo* viewInfo = tableViewInfo();
  if (!cell || !viewInfo) return;
  // Where the header lies in the data (independent of the present position), and the
  // position that shows it.
  TRect bounds = cell->Bounds;
  TRect area = viewInfo->ClientBounds();
  Integer areaWidth = area.right - area.left;
  // Example: the area starts at 0 and is 300 wide, FLeftPos is 100 and the header spans 280 to
  // 360. In the data it spans 380 to 460, past the visible end at 400, so the position becomes 460
  // - 300 = 160.
  Integer dataLeft = bounds.left - area.left + FLeftPos;
  Integer dataRight = dataLeft + (bounds.right - bounds.left);
  Integer position = FLeftPos;
  if (dataRight - dataLeft < areaWidth) {
    if (dataRight > position + areaWidth) position = dataRight - areaWidth;
    if (dataLeft < position) position = dataLeft;
  } else {
    // A column as wide as the area or wider is aligned by its left edge, so that its beginning is
    // what shows.
    position = dataLeft;
  }
  SetLeftPos(position);
}

void TcxGridTableController::ScrollPageDown() {
  Integer top = TopRecordIndex();
  if (top == -1) return;
  Integer visible = VisibleRecordCount();
  // The last visible row becomes the top one: with top 10 and 5 rows visible, the new top is 14.
  // With one row or none visible that formula would not advance, so the view moves by a single
  // row.
  SetTopRecordIndex(visible <= 1 ? top + 1 : top + visible - 1);
}

void TcxGridTableController::ScrollPageUp() {
  Integer top = TopRecordIndex();
  if (top == -1) return;
  bool gridMode = GridView()->DataController()->IsGridMode();
  if (!gridMode && top == 0) return;
  // The rows of a page that ends at the present top row: that row stays, as the last.
  Integer n = GetPageRecordCount(top, false);
  Integer visible = VisibleRecordCount();
  // In grid mode index 0 is not taken as the start of the data. A count that stopped at index 0
  // before filling the page is replaced by a full page: top 2, n 3 and 5 visible rows give n = 5,
  // and the new top asked for is -2.
  if (gridMode && (top == 0 || (n == top + 1 && n < visible))) n = visible;
  // With top 14 and 5 rows in the page the new top is 10, and row 14 ends the page. A count of 1
  // or less would leave the top where it is, so one row is stepped instead.
  SetTopRecordIndex(n <= 1 ? top - 1 : top - n + 1);
}

namespace {
// Within this distance of an edge of the scrolling area a drag scrolls that way.
constexpr Integer dragScrollEdge = 15;
}  // namespace

TcxGridDirection TcxGridTableController::horzDragScrollDirection(const TPoint& P) const {
  TcxGridTableViewInfo* viewInfo = tableViewInfo();
  if (!viewInfo) return TcxGridDirection::None;
  TRect area;
  viewInfo->GetHorizontalScrollableArea(area);
  if (!PtInRect(area, P)) return TcxGridDirection::None;
  // For an area from 100 to 400 the left strip is x 100 to 114 and the right one 385 to 399. In an
  // area too narrow for both strips, left wins because it is tested first.
  if (P.x < area.left + dragScrollEdge) return TcxGridDirection::Left;
  if (P.x >= area.right - dragScrollEdge) return TcxGridDirection::Right;
  return TcxGridDirection::None;
}

bool TcxGridTableController::IsLastDetailPartlyVisible(bool AAnyCount) {
  TcxGridTableView* view = GridView();
  if (!view->IsMaster()) return false;
  Integer top = TopRecordIndex();
  Integer visible = VisibleRecordCount();
  // With a single row shown, one more step would put the top index past the last record, so such a
  // view counts only when the caller passes AAnyCount.
  if (top < 0 || (!AAnyCount && visible <= 1)) return false;
  // The base class's count is called by its qualified name because the override in this class
  // calls this method, which would recurse without end. With 20 records and 6 visible, the view is
  // at its end when top is 14.
  if (TcxCustomGridTableController::GetScrollBarRecordCount() - visible != top) return false;
  auto* last = dynamic_cast<TcxGridMasterDataRow*>(ViewData()->GetRecordByIndex(ViewData()->RecordCount() - 1));
  if (!last || !last->Expanded()) return false;
  TcxCustomGridView* detail = last->ExistingActiveDetailGridView();
  // Passing true makes a nested detail count even when it shows only one row, so cut-off content
  // is noticed through several levels of details.
  return detail && detail->Controller() && !detail->Controller()->AllContentVisible(true);
}

Integer TcxGridTableController::GetMaxTopRecordIndex() {
  // The limit is worked out anew from the present top, so the view can go on row by row while the
  // detail stays cut off and more than one row is shown.
  if (IsLastDetailPartlyVisible(false)) return TopRecordIndex() + 1;
  return inherited::GetMaxTopRecordIndex();
}

Integer TcxGridTableController::GetScrollBarRecordCount() {
  // Must use the same condition as GetMaxTopRecordIndex, or the thumb's range and the reachable
  // top row would disagree.
  return inherited::GetScrollBarRecordCount() + (IsLastDetailPartlyVisible(false) ? 1 : 0);
}

bool TcxGridTableController::AllContentVisible(bool AFlag) {
  return inherited::AllContentVisible(AFlag) && !(GridView()->IsMaster() && IsLastDetailPartlyVisible(AFlag));
}

void TcxGridTableController::headerDragScrollCheck(const TPoint& P) {
  SetDragScrollDirection(horzDragScrollDirection(P));
}

TcxGridDirection TcxGridTableController::GetDragScrollDirection(Integer X, Integer Y) {
  // The inherited direction takes precedence; the left and right edges count only where it finds
  // none.
  TcxGridDirection result = inherited::GetDragScrollDirection(X, Y);
  return result != TcxGridDirection::None ? result : horzDragScrollDirection(TPoint{X, Y});
}

bool TcxGridTableController::canDragScroll(TcxGridDirection ADirection) {
  switch (ADirection) {
    case TcxGridDirection::Left:
      return FLeftPos != 0;
    case TcxGridDirection::Right:
      // Tries the step and sees whether the clamp undoes it: at a limit of 200, an offset of 200
      // would go to 210 and come back as 200, so there is nothing left to scroll.
      return clampedLeftPos(FLeftPos + cxGridHorzScrollStep) != FLeftPos;
    case TcxGridDirection::Up:
      return TopRecordIndex() > 0;
    case TcxGridDirection::Down: {
      Integer top = TopRecordIndex();
      if (top == -1) return false;
      Integer next = top + 1;
      // Adjusts next in place to a permitted top index; if that brings it back to top, the view is
      // already at its end.
      CheckTopRecordIndex(next);
      return next != top;
    }
    default:
      return false;
  }
}

void TcxGridTableController::dragScroll(TcxGridDirection ADirection) {
  switch (ADirection) {
    case TcxGridDirection::Left:
      SetLeftPos(FLeftPos - cxGridHorzScrollStep);
      break;
    case TcxGridDirection::Right:
      SetLeftPos(FLeftPos + cxGridHorzScrollStep);
      break;
    case TcxGridDirection::Up:
      ScrollRecords(false, 1);
      break;
    case TcxGridDirection::Down:
      ScrollRecords(true, 1);
      break;
    default:
      break;
  }
}

void TcxGridTableController::DragScrollStep() {
  TcxGridDirection direction = DragScrollDirection();
  // Checked before the feedback is touched, so that at a limit it doesn't flicker with every tick.
  if (!canDragScroll(direction)) return;
  TcxGridSite* site = Site();
  TcxDragAndDropObject* dragObject =
      site->DragAndDropState() == ddsInProcess ? site->GetDragAndDropObject() : nullptr;
  // Hidden before the scroll, because feedback drawn over the view would otherwise be moved along
  // with the pixels.
  if (dragObject) dragObject->HideFeedback();
  dragScroll(direction);
  if (!dragObject) return;
  // The feedback follows the content to where it was scrolled.
  site->Repaint();
  dragObject->ShowFeedback();
  bool accepted = false;
  // The mouse may be still while the content moves under it, so the drag is evaluated again at the
  // present cursor position to find its new target. The accepted result is not needed here.
  site->DragAndDrop(site->ScreenToClient(cxGetCursorPos()), accepted);
}

TcxCustomGridDragOpenInfo* TcxGridTableController::GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) {
  // The inherited targets come first; the level tabs are tried only when there is none. The caller
  // receives a newly created object.
  if (TcxCustomGridDragOpenInfo* info = inherited::GetDragOpenInfo(AHitTest)) return info;
  auto* tab = dynamic_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest);
  auto* row = tab ? dynamic_cast<TcxGridMasterDataRow*>(tab->Owner) : nullptr;
  if (!row || !tab->Level) return nullptr;
  return new TcxGridDragOpenInfoMasterDataRowTab(tab->Level, row);
}

// --- Mouse.

void TcxGridTableController::CancelMouseOperations() {
  inherited::CancelMouseOperations();
  SetPressedColumn(nullptr);
}

void TcxGridTableController::EndDragAndDrop(bool Accepted) {
  // Scrolling is stopped first, so that no further tick acts on a drag that is ending.
  SetDragScrollDirection(TcxGridDirection::None);
  SetPressedColumn(nullptr);
  inherited::EndDragAndDrop(Accepted);
}

void TcxGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Taken first: the header cell's release ends its mouse capture, which cancels the
  // mouse operations and with them the pressed column.
  TcxGridColumn* column = FPressedColumn;
  // The release can run event handlers that destroy the view, so after the inherited call no
  // member is used until the guard confirms the view still exists.
  ViewDestroyGuard guard(GridView());
  inherited::MouseUp(Button, Shift, X, Y);
  if (!guard.Alive()) return;
  if (column && GridView()->IndexOfItem(column) < 0) column = nullptr;  // removed meanwhile
  // A release away from the press is a drag, not a click.
  if (column && Site()->IsWithinDragThreshold(X, Y) && column->CanSort()) sortByHeaderClick(column, Shift);
  if (guard.Alive()) SetPressedColumn(nullptr);
}

void TcxGridTableController::sortByHeaderClick(TcxGridColumn* AColumn, TShiftState AShift) {
  // A record being edited would keep its place among the sorted rows: its value is written
  // first, so that it takes its place in the new order with the rest.
  EndRecordEdit();
  {
    // Locks are released in reverse order, so the hourglass outlasts the update's end. The inner
    // block closes both before the focused record is looked for in the new order.
    GridHourglassLock hourglass;
    GridViewUpdateLock update(GridView());
    // Ctrl is tested first, so it removes the column's sorting even when Shift is held too.
    if (AShift.Contains(ssCtrl)) {
      AColumn->SetSortOrder(soNone);
    } else {
      // Read before the sorting is cleared, which would lose it and make every plain click sort
      // ascending. Ascending turns to descending; descending or unsorted turns to ascending.
      TcxDataSortOrder previous = AColumn->SortOrder();
      // A plain click sorts by this column alone; Shift adds it to the sorting. Grouped
      // columns keep their order either way.
      if (!AShift.Contains(ssShift) && AColumn->GroupIndex() == -1) GridView()->DataController()->ClearSorting(true);
      AColumn->SetSortOrder(previous == soAscending ? soDescending : soAscending);
    }
  }
  // Sorting may have carried the focused record out of the visible rows.
  MakeFocusedRecordVisible();
  NotifyDesignerModified();
}
