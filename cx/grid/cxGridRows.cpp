/*
 * Lays out, hit-tests and paints table rows: a base part with level indents, group footers,
 * separator and indicator cell, and a data row that adds column cells and a preview. Calculate
 * settles the row's Bounds first and places the parts inside them; Offset shifts those parts when
 * the rows scroll, and the painters draw from the resulting rectangles. Heights are additive: the
 * data part is what the total leaves after footers, separator and bottom line, so these are
 * measured before the cells are placed. Column cells are made on demand, so a slot may be empty,
 * and painting and hit testing have to allow for that.
 */
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableViewPainter.h"

#include <algorithm>

#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridViewData.h"

// =======================================================================================
// Row layout base.

TcxCustomGridRowViewInfo::TcxCustomGridRowViewInfo(const TArgs* AArgs) : TcxCustomGridRecordViewInfo(AArgs) {
  // A second layout of a record already laid out (a measuring copy) gets no cell: the
  // column would list two cells for one row.
  if (IsShared()) return;
  // Without an indicator column the cast gives null and FIndicatorItem stays empty, which is why
  // each later use tests it first.
  if (auto* indicator = dynamic_cast<TcxGridIndicatorViewInfo*>(TableViewInfo()->IndicatorViewInfo()))
    FIndicatorItem.reset(indicator->CreateRowItem(this));
}

void TcxCustomGridRowViewInfo::BeforeDestruction() {
  // The footers keep a bare pointer to this row, so they go while the row is still whole, before
  // the inherited teardown.
  FFooters.reset();
  FIndicatorItem.reset();
  inherited::BeforeDestruction();
}

void TcxCustomGridRowViewInfo::IndicatorItemDestroyed(TcxGridIndicatorRowItemViewInfo* AItem) {
  // Released, not reset: the column is already freeing the cell, and a reset would delete it a
  // second time. The comparison leaves the pointer alone when some other cell is reported.
  if (FIndicatorItem.get() == AItem) static_cast<void>(FIndicatorItem.release());
}

bool TcxCustomGridRowViewInfo::GroupEndsHere(Integer ADepth) {
  TcxCustomGridRecord* record = GridRecord();
  // A record outside the numbered list, with a negative index, has no following record to compare
  // with and closes no group.
  if (record->Index() < 0) return false;
  TcxCustomGridRecord* next = record->ViewData()->GetRecordByIndex(record->Index() + 1);
  // A group ends when the next record lies at a shallower level than the group's rows. For a row
  // at level 2 followed by one at level 1, depth 0 closes (1 < 2) but depth 1 does not (1 < 1).
  // After the last record all groups close. If a depth closes, so do all smaller depths, and
  // GetSeparatorBounds relies on this to stop at the first open group.
  return !next || next->Level() < Level() - ADepth;
}

bool TcxCustomGridRowViewInfo::HasFooter(Integer AIndex) {
  TcxGridGroupFootersMode mode = TableView()->OptionsView()->GroupFooters();
  if (mode == gfInvisible) return false;
  // In this mode the footer indexes are shifted by one against the group depths. At level 2,
  // indexes 1 and 2 stand for depths 0 and 1, and index 0 becomes -1 and gets no footer here. In
  // the other visible modes indexes 0 and 1 stand for those depths directly.
  if (mode == gfAlwaysVisible) --AIndex;
  return AIndex >= 0 && AIndex < Level() && GroupEndsHere(AIndex);
}

bool TcxCustomGridRowViewInfo::HasBottomGridLine() {
  return RowsViewInfo()->HasLastHorzGridLine(this) && GridRecord()->IsLast();
}

TcxGridRowFootersViewInfo* TcxCustomGridRowViewInfo::RowFooters() {
  // Asking for any height that includes the non-data part ends up here, so the footers can come
  // into being before Calculate has run. Calculate drops them and has them made again.
  if (!FFooters)
    FFooters.reset(As<TcxGridRowFootersViewInfo>(GetRowFootersViewInfoClass()->CreateInstance(this)));
  return FFooters.get();
}

Integer TcxCustomGridRowViewInfo::GetNonDataHeight() {
  // GetDataHeight subtracts this sum from the row's height. With footers of 20, a separator of 2
  // and no bottom line it is 22, so a row 40 high keeps 18 for its data.
  return RowFooters()->GetHeight() + SeparatorWidth() + (HasBottomGridLine() ? GridLineWidth() : 0);
}

void TcxCustomGridRowViewInfo::GetBottomGridLineBounds(TRect& R) {
  R = Bounds;
  R.top = R.bottom - GridLineWidth();
}

void TcxCustomGridRowViewInfo::GetSeparatorBounds(TRect& R) {
  R.left = GetDataLeft();
  R.right = R.left + GetContentWidth();
  // The right edge is already fixed, so the separator only grows leftwards, by one indent for each
  // group that closes here. At level 2 with an indent of 20 and one closing group, a left edge of
  // 40 becomes 20.
  for (Integer i = 0; i < Level() && GroupEndsHere(i); ++i) R.left -= LevelIndent();
  R.bottom = Bounds.bottom;
  R.top = R.bottom - SeparatorWidth();
}

TColor TcxCustomGridRowViewInfo::GetSeparatorColor() { return TableView()->OptionsView()->GetRowSeparatorColor(); }

void TcxCustomGridRowViewInfo::GetLevelIndentBounds(Integer AIndex, TRect& R) {
  R = Bounds;
  // Index -1 asks for all indent columns together, over the full height of the row; 0 is the
  // outermost single column.
  if (AIndex == -1) {
    R.right = GetDataLeft();
    return;
  }
  // Columns count from the left edge, footers from the data part outwards, hence Level() - AIndex
  // below: at level 2, column 1 looks for footer 1 and column 0 for footer 2.
  R.left = Bounds.left + AIndex * LevelIndent();
  R.right = R.left + LevelIndent();
  // The column stops where the footer of its group begins.
  if (TcxGridRowFooterViewInfo* footer = RowFooters()->GetItemByIndex(Level() - AIndex)) R.bottom = footer->Bounds.top;
}

void TcxCustomGridRowViewInfo::GetLevelIndentBackgroundBounds(Integer AIndex, TRect& R) {
  TRect indent;
  GetLevelIndentBounds(AIndex, indent);
  R = indent;
  // Converts the column number, counted from the outside, into a group depth, counted from the
  // inside: at level 3, column 2 is depth 0 and column 0 is depth 2.
  bool closes = GroupEndsHere(Level() - AIndex - 1);
  TcxGridLines lines = TableViewInfo()->GetGridLines();
  if (lines == glBoth || lines == glHorizontal) {
    // The strip taken off the right is what GetLevelIndentVertLineBounds returns. The strip at the
    // bottom is reserved only where the group ends, so the column runs on unbroken into the next
    // row otherwise.
    R.right -= GridLineWidth();
    if (closes) R.bottom -= GridLineWidth();
  }
  // The separator reaches under the columns of closing groups, so its height is left free there. A
  // column with a footer was already cut at the footer's top and must not be shortened again.
  if (closes && !HasFooter(Level() - AIndex)) R.bottom -= SeparatorWidth();
}

void TcxCustomGridRowViewInfo::GetLevelIndentVertLineBounds(Integer AIndex, TRect& R) {
  TRect indent;
  TRect background;
  GetLevelIndentBounds(AIndex, indent);
  GetLevelIndentBackgroundBounds(AIndex, background);
  // The line is the gap between the background and the indent's right edge, and is empty when the
  // background fills the indent. It stops at the background's bottom, leaving the corner to the
  // horizontal line.
  R = TRect{background.right, indent.top, indent.right, background.bottom};
}

void TcxCustomGridRowViewInfo::GetLevelIndentHorzLineBounds(Integer AIndex, TRect& R) {
  TRect indent;
  TRect background;
  GetLevelIndentBounds(AIndex, indent);
  GetLevelIndentBackgroundBounds(AIndex, background);
  // With an indent ending at 100, a line of 1 and a separator of 4, the background ends at 95, the
  // line takes 95 to 96 and the separator the rest. Where the background reaches the indent's
  // bottom, the limit makes the line empty.
  R = TRect{indent.left, background.bottom, indent.right, std::min<Integer>(background.bottom + GridLineWidth(), indent.bottom)};
}

bool TcxCustomGridRowViewInfo::GetVisible() {
  Integer position = Position();
  // A position of -1 marks a row that is not among those laid out; the others are counted from 0,
  // so the count itself is already outside.
  return position != -1 && position < RowsViewInfo()->LaidOutCount();
}

void TcxCustomGridRowViewInfo::CalculateContentBounds(TRect& R) {
  R = Bounds;
  R.left = GetDataLeft();
  R.bottom = R.top + GetDataHeight();
}

TRect TcxCustomGridRowViewInfo::GetFocusRectBounds() {
  TRect r = Bounds;
  // Starts at the cells rather than at the data part, so a descendant that puts something before
  // its cells keeps it out of the focus frame. The grid lines at the right and bottom are left out
  // as well.
  r.left = GetCellsAreaLeft();
  TcxGridLines lines = TableViewInfo()->GetGridLines();
  if (lines != glNone) r.right -= GridLineWidth();
  r.bottom = r.top + GetDataHeight();
  if (lines == glBoth || lines == glHorizontal) r.bottom -= GridLineWidth();
  return r;
}

void TcxCustomGridRowViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Which groups close here may have changed since the last calculation.
  FFooters.reset();
  // A width of -1 stands for the width of the rows' data area.
  if (AWidth == -1) AWidth = RowsViewInfo()->GetDataWidth();
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  if (FIndicatorItem) FIndicatorItem->Indicator()->PlaceRowItem(this, FIndicatorItem.get());
  // Needs the Bounds settled by the inherited call. In a row from 0 to 100 with footers of 20 and
  // a separator of 2, the footers start at 78, right under the data, and the separator takes 98 to
  // 100.
  RowFooters()->Calculate(GetDataLeft(), Bounds.bottom - GetNonDataHeight());
}

void TcxCustomGridRowViewInfo::GetBoundsForInvalidate(TcxCustomGridTableItem* AItem, TRect& R) {
  inherited::GetBoundsForInvalidate(AItem, R);
  if (!AItem && FIndicatorItem && FIndicatorItem->Indicator()->GetVisible() && FIndicatorItem->Bounds.left < R.left)
    R.left = FIndicatorItem->Bounds.left;
}

void TcxCustomGridRowViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  // The indicator column does not scroll sideways.
  if (FIndicatorItem) FIndicatorItem->MoveBy(0, DY);
  if (FFooters) FFooters->Offset(DX, DY);
}

void TcxCustomGridRowViewInfo::InvalidateParams() {
  inherited::InvalidateParams();
  if (FFooters) FFooters->InvalidateParams();
}

bool TcxCustomGridRowViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  ViewDestroyGuard guard(GridView());
  // Expanding or collapsing (the expand button's press) rebuilds the records and their
  // layouts, this one included: what is needed afterwards is taken now, and the record is
  // found again by its row.
  TcxCustomGridTableViewData* viewData = GridRecord()->ViewData();
  Integer index = GridRecord()->Index();
  bool isNewItem = GridRecord()->IsNewItemRecord();
  bool result = inherited::MouseDown(AHitTest, AButton, AShift);
  // The guard is tested before viewData is touched, since a handler may have destroyed the view.
  // From the inherited call on, only local values are used, because this layout may be gone too.
  if (!guard.Alive() || isNewItem) return result;
  // The lookup can give null or a record that is no row, for instance when the press removed
  // records; the cast then yields null and nothing is toggled.
  auto* row = AShift.Contains(ssDouble) ? dynamic_cast<TcxCustomGridRow*>(viewData->GetRecordByIndex(index)) : nullptr;
  if (row && row->CanExpandOnDblClick()) {
    if (row->Expanded())
      row->Collapse(false);
    else
      row->Expand(false);
    result = true;
  }
  return result;
}

TcxCustomGridHitTest* TcxCustomGridRowViewInfo::GetHitTest(const TPoint& P) {
  // Footers lie inside the row's own bounds, so they are asked first; otherwise the inherited test
  // could claim the point for the record.
  if (FFooters)
    if (TcxCustomGridHitTest* footer = FFooters->GetHitTest(P)) return footer;
  TcxCustomGridHitTest* result = inherited::GetHitTest(P);
  // A plain record hit left of the data part is turned into a level indent hit. The expand button
  // is exempt so that a press on it still reaches the button.
  if (result && IsRecordHitTest(result) && !dynamic_cast<TcxGridExpandButtonHitTest*>(result) &&
      P.x >= Bounds.left && P.x < GetDataLeft()) {
    result = TcxCustomGridHitTest::Instance(TcxGridRowLevelIndentHitTest::StaticClass(), P);
    InitHitTest(result);
  }
  return result;
}

TClass TcxCustomGridRowViewInfo::GetPainterClass() { return TcxCustomGridRowPainter::StaticClass(); }

// --- Row painter.

void TcxCustomGridRowPainter::DrawContent() {
  DrawFooters();
  DrawLevelIndents();
  if (RowViewInfo()->HasBottomGridLine()) DrawBottomGridLine();
  if (RowViewInfo()->SeparatorWidth() != 0) DrawSeparator();
}

void TcxCustomGridRowPainter::DrawLevelIndents() {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  TcxGridTableViewInfo* table = row->TableViewInfo();
  for (Integer i = 0; i < row->Level(); ++i) {
    TRect r;
    row->GetLevelIndentBackgroundBounds(i, r);
    // A group background bitmap replaces the level colours in all indent columns; the grid lines
    // keep their own colour in both cases.
    if (TBitmap* bitmap = table->GetGroupBackgroundBitmap()) {
      Canvas()->FillRectangle(r, bitmap);
    } else {
      Canvas()->Brush()->SetColor(table->GetLevelColor(i));
      Canvas()->FillRectangle(r);
    }
    Canvas()->Brush()->SetColor(table->GetGridLineColor());
    row->GetLevelIndentVertLineBounds(i, r);
    Canvas()->FillRectangle(r);
    row->GetLevelIndentHorzLineBounds(i, r);
    Canvas()->FillRectangle(r);
  }
}

void TcxCustomGridRowPainter::DrawIndentPart(Integer ALevel, const TRect& R) {
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  TcxGridTableViewInfo* table = row->TableViewInfo();
  TRect background = R;
  TcxGridLines lines = table->GetGridLines();
  if (lines == glBoth || lines == glHorizontal) background.right -= row->GridLineWidth();
  if (TBitmap* bitmap = table->GetGroupBackgroundBitmap()) {
    Canvas()->FillRectangle(background, bitmap);
  } else {
    Canvas()->Brush()->SetColor(table->GetLevelColor(ALevel));
    Canvas()->FillRectangle(background);
  }
  TRect line{background.right, R.top, R.right, R.bottom};
  // Without horizontal grid lines nothing was taken off the background, so there is no line to
  // draw. With a line of 1, a piece from 20 to 40 gets background up to 39 and the line from 39 to
  // 40.
  if (IsRectEmpty(line)) return;
  Canvas()->Brush()->SetColor(table->GetGridLineColor());
  Canvas()->FillRectangle(line);
}

void TcxCustomGridRowPainter::DrawBottomGridLine() {
  TRect r;
  RowViewInfo()->GetBottomGridLineBounds(r);
  Canvas()->Brush()->SetColor(RowViewInfo()->TableViewInfo()->GetGridLineColor());
  Canvas()->FillRectangle(r);
}

void TcxCustomGridRowPainter::DrawSeparator() {
  TRect r;
  RowViewInfo()->GetSeparatorBounds(r);
  Canvas()->Brush()->SetColor(RowViewInfo()->GetSeparatorColor());
  Canvas()->FillRectangle(r);
}

// =======================================================================================
// Cells of rows.

void TcxGridCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  RowViewInfo()->TableView()->Styles()->GetRecordContentParams(GridRecord(), nullptr, AParams);
}

TcxGridDataRowCellsAreaViewInfo::TcxGridDataRowCellsAreaViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo)
    : TcxGridCellViewInfo(ARecordViewInfo) {
  // Asked once, when the row layout is made; a later change in the number of columns shows only in
  // a new layout.
  FVisibleWithoutColumns = IsVisibleWithoutColumns();
}

bool TcxGridDataRowCellsAreaViewInfo::IsVisibleWithoutColumns() { return TableViewInfo()->columnCount() == 0; }

TcxGridDataRowViewInfo* TcxGridDataCellViewInfo::RowViewInfo() const {
  return static_cast<TcxGridDataRowViewInfo*>(RecordViewInfo());
}
TcxGridTableViewInfo* TcxGridDataCellViewInfo::TableViewInfo() const { return RowViewInfo()->TableViewInfo(); }
TColor TcxGridDataCellViewInfo::GetBorderColor(TcxBorder) { return TableViewInfo()->GetGridLineColor(); }
Integer TcxGridDataCellViewInfo::GetBorderWidth(TcxBorder) { return TableViewInfo()->GetGridLineWidth(); }

Integer TcxGridDataCellViewInfo::CalculateWidth() {
  return Item() ? RowViewInfo()->GetCellWidth(Item()->VisibleIndex()) : 0;
}

TcxGridBorders TcxGridDataCellViewInfo::GetBorders() {
  // Visible indexes start at 0, so of three columns the one with index 2 is rightmost. A cell
  // without an item never counts as rightmost.
  bool rightmost = Item() && Item()->VisibleIndex() == TableViewInfo()->columnCount() - 1;
  return RowViewInfo()->GetCellBorders(rightmost);
}

bool TcxGridDataCellViewInfo::CalculateMultiLine() { return RowViewInfo()->IsAutoHeight(); }

TClass TcxGridDataCellViewInfo::GetPainterClass() { return TcxGridDataCellPainter::StaticClass(); }

// =======================================================================================
// Data row layout.

TcxGridDataRowViewInfo::TcxGridDataRowViewInfo(const TArgs* AArgs) : TcxCustomGridRowViewInfo(AArgs) {
  // Virtual calls made during construction stop at this class, so a descendant's own
  // GetCellsAreaViewInfoClass is not consulted here; the choice comes from the rows' layout.
  FCellsArea.reset(As<TcxGridDataRowCellsAreaViewInfo>(GetCellsAreaViewInfoClass()->CreateInstance(static_cast<TcxCustomGridRecordViewInfo*>(this))));
  // One empty slot per visible column. The number of slots is fixed for the life of this layout,
  // and GetCell fills them as they are needed.
  FCells.assign(static_cast<size_t>(TableViewInfo()->columnCount()), nullptr);
}

// The preview is made once the row is complete, so that a descendant's HasPreview is the
// one asked.
void TcxGridDataRowViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  if (HasPreview()) {
    TcxGridTableDataCellViewInfo::TArgs args{this, TableView()->Preview()->Column()};
    FPreview.reset(As<TcxGridPreviewCellViewInfo>(GetPreviewViewInfoClass()->CreateInstance(&args)));
  }
}

void TcxGridDataRowViewInfo::BeforeDestruction() {
  // FCells holds bare pointers, so the cells have to be freed by hand, and before the inherited
  // teardown of the row they refer to.
  for (Integer i = 0; i < GetCellCount(); ++i) freeCell(i);
  FPreview.reset();
  FCellsArea.reset();
  inherited::BeforeDestruction();
}

void TcxGridDataRowViewInfo::freeCell(Integer AIndex) {
  TcxGridDataCellViewInfo*& cell = FCells[static_cast<size_t>(AIndex)];
  FreeObject(cell);
  // Clearing the slot lets GetCell make a fresh cell later and keeps FindCell from returning a
  // freed one.
  cell = nullptr;
}

TcxGridDataCellViewInfo* TcxGridDataRowViewInfo::FindCell(Integer AIndex) const {
  // An index out of range gives null, so callers may pass the -1 of a column that is not shown.
  return AIndex >= 0 && AIndex < static_cast<Integer>(FCells.size()) ? FCells[static_cast<size_t>(AIndex)] : nullptr;
}

TcxGridDataCellViewInfo* TcxGridDataRowViewInfo::GetCell(Integer AIndex) {
  // Unlike FindCell, an index out of range throws here: -1 turns into a huge unsigned value that
  // at() rejects.
  TcxGridDataCellViewInfo*& cell = FCells.at(static_cast<size_t>(AIndex));
  if (!cell) {
    TcxGridTableDataCellViewInfo::TArgs args{this, TableView()->VisibleItems(AIndex)};
    cell = As<TcxGridDataCellViewInfo>(GetCellViewInfoClass(AIndex)->CreateInstance(&args));
  }
  return cell;
}

void TcxGridDataRowViewInfo::SetHeight(Integer AHeight) {
  // The option belongs to the view, so resizing one row changes the height setting of its data
  // rows. It excludes the fixed part: with 12 for preview and separator, a requested height of 40
  // stores 28.
  if (AHeight != GetCurrentHeight()) TableView()->OptionsView()->SetDataRowHeight(AHeight - GetFixedHeight());
}

void TcxGridDataRowViewInfo::CheckHeight(Integer& AHeight) {
  AHeight -= GetFixedHeight();
  // Only the sizable part is limited, so a row cannot become lower than its fixed part: with 12
  // fixed, a request for 5 gives -7, then 0, and finally 12.
  if (AHeight < 0) AHeight = 0;
  AHeight += GetFixedHeight();
}

void TcxGridDataRowViewInfo::CalculateCell(Integer AIndex) {
  // Reads FCellsAreaBounds and FCellsHeight through GetCellTop and GetRowCellHeight, so both must
  // be up to date before a cell is placed.
  GetCell(AIndex)->Calculate(GetCellLeft(AIndex), GetCellTop(AIndex), -1, GetRowCellHeight(AIndex));
}

Integer TcxGridDataRowViewInfo::GetRowCellHeight(Integer AIndex) {
  return TableViewInfo()->GetRowCellHeight(AIndex, FCellsHeight);
}

Integer TcxGridDataRowViewInfo::CalculateCellsHeight() {
  if (IsAutoHeight()) return GetDataHeight() - previewHeight();
  return RowsViewInfo()->ContentRowHeight();
}

Integer TcxGridDataRowViewInfo::GetCellLeft(Integer AIndex) {
  Integer left = 0;
  Integer width = 0;
  // When the row lies 30 left of the data area, a column span starting at 100 places its cell at
  // 70.
  TableViewInfo()->columnDataSpan(AIndex, left, width);
  // The columns follow the row's horizontal position.
  return left + (Bounds.left - RowsViewInfo()->DataArea().left);
}

Integer TcxGridDataRowViewInfo::GetCellTop(Integer AIndex) {
  return TableViewInfo()->GetCellTopOffset(AIndex, FCellsHeight) + FCellsAreaBounds.top;
}

TRect TcxGridDataRowViewInfo::GetBackgroundBitmapBounds() {
  TRect r = GetContentBounds();
  if (FPreview && FPreview->GetBackgroundBitmap()) {
    r.top = FCellsAreaBounds.top;
    r.bottom = FCellsAreaBounds.bottom;
  }
  return r;
}

void TcxGridDataRowViewInfo::GetCellsAreaBounds(TRect& R) {
  R.left = GetCellsAreaLeft();
  R.right = R.left + GetCellsAreaWidth();
  R.top = Bounds.top;
  R.bottom = R.top + GetDataHeight();
  // With a data part from 0 to 50 and a preview of 20, the cells get 20 to 50 below the preview,
  // or 0 to 30 above it.
  if (!FPreview) return;
  if (TableView()->Preview()->Place() == ppTop)
    R.top += previewHeight();
  else
    R.bottom -= previewHeight();
}

TClass TcxGridDataRowViewInfo::GetPreviewViewInfoClass() { return TcxGridPreviewCellViewInfo::StaticClass(); }

// The preview's height counts as fixed, so sizing a row changes only the room for its cells.
Integer TcxGridDataRowViewInfo::GetSizableHeight() { return inherited::GetSizableHeight() - previewHeight(); }

TClass TcxGridDataRowViewInfo::GetCellViewInfoClass(Integer AIndex) { return TcxGridDataCellViewInfo::StaticClass(); }

Integer TcxGridDataRowViewInfo::GetCellWidth(Integer AIndex) {
  Integer left = 0;
  Integer width = 0;
  TableViewInfo()->columnDataSpan(AIndex, left, width);
  return width;
}

bool TcxGridDataRowViewInfo::HasPreview() {
  return TableView()->Preview()->Visible() && TableView()->Preview()->Column() != nullptr;
}

bool TcxGridDataRowViewInfo::IsCellVisible(Integer AIndex) { return TableViewInfo()->isColumnVisible(AIndex); }

Integer TcxGridDataRowViewInfo::CalculateHeight() {
  TcxGridRowsViewInfo* rows = RowsViewInfo();
  Integer height;
  if (IsAutoHeight()) {
    height = 0;
    // Measuring needs the cells of all columns, including those scrolled out of view, so GetCell
    // makes the ones still absent. The highest cell decides, but the row never falls below the
    // standard data row height.
    for (Integer i = 0; i < GetCellCount(); ++i) height = std::max(height, GetCell(i)->CalculateHeight());
    height = std::max(rows->AdjustRowHeight(height), rows->DataRowHeight());
  } else {
    height = rows->DataRowHeight();
  }
  return height + previewHeight() + inherited::CalculateHeight();
}

void TcxGridDataRowViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  // The order matters: the inherited call sets Bounds, these give the cells area, a preview below
  // the cells starts at that area's bottom, and the cells need both the area and FCellsHeight.
  GetCellsAreaBounds(FCellsAreaBounds);
  if (FPreview) {
    Integer previewTop = TableView()->Preview()->Place() == ppTop ? Bounds.top : FCellsAreaBounds.bottom;
    FPreview->Calculate(FCellsAreaBounds.left, previewTop, -1, previewHeight());
  }
  FCellsHeight = CalculateCellsHeight();
  for (Integer i = 0; i < GetCellCount(); ++i)
    if (IsCellVisible(i)) CalculateCell(i);
  if (FCellsArea->GetVisible()) FCellsArea->CalculateBounds(FCellsAreaBounds);
}

void TcxGridDataRowViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  // Shifted before the loop, because a column that has just come into view is placed from these
  // bounds and must land at the row's new position.
  OffsetRect(FCellsAreaBounds, DX, DY);
  for (Integer i = 0; i < GetCellCount(); ++i) {
    TcxGridDataCellViewInfo* cell = FindCell(i);
    if (IsCellVisible(i)) {
      // A cell that was made only for measuring has no place yet, so it is calculated instead of
      // moved.
      if (cell && cell->Calculated)
        cell->MoveBy(DX, DY);
      else
        CalculateCell(i);
    } else if (cell && DX != 0) {
      // Cells of columns scrolled out sideways are dropped and made again on demand; purely
      // vertical scrolling keeps them.
      freeCell(i);
    }
  }
  FCellsArea->MoveBy(DX, DY);
  if (FPreview) FPreview->MoveBy(DX, DY);
}

void TcxGridDataRowViewInfo::GetCellBounds(TcxCustomGridTableItem* AItem, TRect& R) {
  TcxGridDataCellViewInfo* cell = AItem ? FindCell(AItem->VisibleIndex()) : nullptr;
  // A column without a cell, or no item at all, gives an empty rectangle.
  R = cell ? cell->Bounds : TRect{0, 0, 0, 0};
}

TcxGridTableDataCellViewInfo* TcxGridDataRowViewInfo::GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) {
  // Comes before the visible index test, since that test would turn away a preview column that is
  // not shown as an ordinary column.
  if (FPreview && AItem && AItem == FPreview->Item()) return FPreview.get();
  if (!AItem || AItem->VisibleIndex() < 0) return nullptr;
  TcxCustomGrid* grid = GridView()->Grid();
  // During a locked update the columns' visible indexes may already differ from the order in which
  // FCells was filled, so no column cell is handed out.
  if (grid && grid->UpdateLockCount() != 0) return nullptr;
  return FindCell(AItem->VisibleIndex());
}

TcxCustomGridHitTest* TcxGridDataRowViewInfo::GetHitTest(const TPoint& P) {
  TcxCustomGridHitTest* result = inherited::GetHitTest(P);
  // The cells are asked only when the hit belongs to the row itself; a footer or expand button hit
  // stands. Cells not yet calculated are skipped, as their bounds mean nothing.
  if (result && result->ViewInfo == this && !dynamic_cast<TcxGridExpandButtonHitTest*>(result)) {
    for (TcxGridDataCellViewInfo* cell : FCells)
      if (cell && cell->Calculated)
        if (TcxCustomGridHitTest* cellResult = cell->GetHitTest(P)) return cellResult;
    if (FPreview && FPreview->Calculated)
      if (TcxCustomGridHitTest* previewResult = FPreview->GetHitTest(P)) return previewResult;
  }
  return result;
}

void TcxGridDataRowViewInfo::InvalidateParams() {
  inherited::InvalidateParams();
  FCellsArea->InvalidateParams();
  for (TcxGridDataCellViewInfo* cell : FCells)
    if (cell) cell->InvalidateParams();
  if (FPreview) FPreview->InvalidateParams();
}

TClass TcxGridDataRowViewInfo::GetPainterClass() { return TcxGridDataRowPainter::StaticClass(); }

// --- Data row painter.

void TcxGridDataRowPainter::DrawContent() {
  TcxGridDataRowViewInfo* row = DataRowViewInfo();
  if (NeedsCellsDrawing()) {
    // Painting the cells may change the clip region, so the one in force is kept and put back
    // before the footers, indents and separator are drawn.
    std::unique_ptr<TcxRegion, TObjectDeleter> saved(Canvas()->GetClipRegion());
    // Uses FindCell so that painting never creates cells; a cell must also be calculated and its
    // column in view.
    for (Integer i = 0; i < row->GetCellCount(); ++i)
      if (TcxGridDataCellViewInfo* cell = row->FindCell(i))
        if (cell->Calculated && row->IsCellVisible(i)) cell->Paint(Canvas());
    if (row->CellsAreaViewInfo()->GetVisible()) row->CellsAreaViewInfo()->Paint(Canvas());
    if (TcxGridPreviewCellViewInfo* preview = row->PreviewViewInfo())
      if (preview->Calculated && preview->PreviewHeight() != 0) preview->Paint(Canvas());
    // release() hands the region over to the canvas, so the smart pointer no longer frees it.
    Canvas()->SetClipRegion(saved.release(), roSet);
  }
  inherited::DrawContent();
}

void TcxGridDataCellPainter::DrawBorder(TcxBorder ASide) {
  auto* painter = dynamic_cast<TcxGridTablePainter*>(CellViewInfo()->GridView()->Painter());
  TRect r;
  ViewInfo()->GetBorderBounds(ASide, r);
  // If the canvas is not the main one, the view has another kind of painter, or the list does not
  // accept the line, the border is drawn at once.
  if (IsMainCanvas() && painter && painter->AddGridLine(r)) return;
  inherited::DrawBorder(ASide);
}

RTL_IMPLEMENT_CLASS(TcxCustomGridRowViewInfo)
RTL_IMPLEMENT_CLASS(TcxCustomGridRowPainter)
RTL_IMPLEMENT_CLASS(TcxGridCellViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridDataRowCellsAreaViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridDataCellViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridDataRowViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridDataRowPainter)
RTL_IMPLEMENT_CLASS(TcxGridDataCellPainter)
RTL_IMPLEMENT_CLASS(TcxGridPreviewHitTest)
RTL_IMPLEMENT_CLASS(TcxGridPreviewCellViewInfo)
