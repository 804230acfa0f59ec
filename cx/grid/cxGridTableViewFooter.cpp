// The tabular view's footer: its part, its cells, their painters and the indicator's cell
// beside it.
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewIndicatorInfo.h"
#include "cx/grid/cxGridTableViewPainter.h"

// ---------------------------------------------------------------------------------------
// The footer part.

TClass TcxGridTableViewInfo::GetFooterViewInfoClass() { return TcxGridFooterViewInfo::StaticClass(); }
TClass TcxGridTableViewInfo::GetFooterPainterClass() { return TcxGridFooterPainter::StaticClass(); }

// Gives null when the view has no header part or one of another class. GetVisible then hides the
// footer, and IsItemVisible turns false before any header cell is asked for.
TcxGridHeaderViewInfo* TcxGridFooterViewInfo::HeaderPart() const {
  return dynamic_cast<TcxGridHeaderViewInfo*>(TableViewInfo()->HeaderViewInfo());
}

// The left edge follows the header's cell and the height follows the view's row cells; no width is
// worked out here, so -1 is passed.
void TcxGridFooterViewInfo::CalculateItem(Integer AIndex) {
  GetItem(AIndex)->Calculate(GetItemLeft(AIndex), GetItemTop(AIndex), -1, GetItemHeightAt(AIndex));
}

// The separator occupies the top of Bounds, so only the top edge moves. With Bounds.top at 100 and
// a separator of 2, the separator covers 100 to 102 and the rest begins at 102.
void TcxGridFooterViewInfo::GetBoundsWithoutSeparator(TRect& R) {
  R = Bounds;
  if (HasSeparator()) R.top += GetSeparatorWidth();
}

Integer TcxGridFooterViewInfo::GetItemHeightAt(Integer AIndex) {
  return TableViewInfo()->GetRowCellHeight(AIndex, GetItemHeight());
}

Integer TcxGridFooterViewInfo::GetItemLeft(Integer AIndex) {
  // The first cell starts at the content edge, inside the left border, and not at the header
  // cell's edge. GetColumnWidth takes the same border off its width, so its right edge still meets
  // the header's: a header cell from 0 to 100 with a border of 2 gives 2 to 100.
  if (AIndex == 0) {
    TRect area;
    GetItemsAreaBounds(area);
    return area.left;
  }
  return HeaderPart()->GetItem(AIndex)->GetVisibleLeft();
}

Integer TcxGridFooterViewInfo::GetItemTop(Integer AIndex) {
  TRect area;
  GetItemsAreaBounds(area);
  return TableViewInfo()->GetCellTopOffset(AIndex, GetItemHeight()) + area.top;
}

void TcxGridFooterViewInfo::GetSeparatorBounds(TRect& R) {
  R = Bounds;
  R.bottom = R.top + GetSeparatorWidth();
}

TColor TcxGridFooterViewInfo::GetSeparatorColor() { return TableViewInfo()->GetGridLineColor(); }

// The header part is tested first because its cells are dereferenced next. The answer is about the
// header cell, not about whether the column has a summary; the footer cell's CheckVisibility
// settles that.
bool TcxGridFooterViewInfo::IsItemVisible(Integer AIndex) {
  return HeaderPart() && HeaderPart()->GetItem(AIndex)->Visible;
}

// One item height plus what CalculateContentBounds takes off again, so the two must change
// together. With borders of 1, items of 20 and a separator of 2 the footer is 1 + 20 + 1 + 2 = 24
// high.
Integer TcxGridFooterViewInfo::CalculateHeight() {
  CalculateParamsIfNeeded();
  Integer height = GetBorderWidthOf(bTop) + Specific()->GetItemHeight() + GetBorderWidthOf(bBottom);
  if (HasSeparator()) height += GetSeparatorWidth();
  return height;
}

// Adds room for a frame above and below the cell, which AfterCalculateBounds in the cell takes
// away again. An inherited height of 18 and a frame of 1 give 20.
Integer TcxGridFooterViewInfo::CalculateItemHeight() {
  return inherited::CalculateItemHeight() + 2 * LookAndFeelPainter()->GetTrackBarFrameWidth();
}

// The cells' room: below the separator and inside the borders.
void TcxGridFooterViewInfo::CalculateContentBounds(TRect& R) {
  // Must come first: it sets R from Bounds, and the border widths are then taken off that result.
  GetBoundsWithoutSeparator(R);
  R.left += GetBorderWidthOf(bLeft);
  R.top += GetBorderWidthOf(bTop);
  R.right -= GetBorderWidthOf(bRight);
  R.bottom -= GetBorderWidthOf(bBottom);
}

// Exactly under the header, also when the header itself is hidden: its cells still say
// where the columns are.
void TcxGridFooterViewInfo::GetBounds(TRect& R) {
  inherited::GetBounds(R);
  // Without a header there are no columns to line up with, so the inherited bounds stand.
  if (!HeaderPart()) return;
  TRect header;
  HeaderPart()->GetBounds(header);
  R.left = header.left;
  R.right = header.right;
}

// Cells follow the header's columns, so the header answers this and the next question. Without one
// the footer counts as not auto-width but as scrollable.
bool TcxGridFooterViewInfo::IsAutoWidth() { return HeaderPart() && HeaderPart()->IsAutoWidth(); }
bool TcxGridFooterViewInfo::IsScrollable() { return !HeaderPart() || HeaderPart()->IsScrollable(); }

Integer TcxGridFooterViewInfo::GetColumnWidth(TcxGridColumn* AColumn) {
  Integer index = AColumn->VisibleIndex();
  if (!HeaderPart()) return inherited::GetColumnWidth(AColumn);
  CalculateParamsIfNeeded();
  Integer width = HeaderPart()->GetItem(index)->GetWidth();
  // Only the outermost cells give up room to the footer's borders. Header cells of 100, 80 and 60
  // with borders of 1 give 99, 80 and 59; a single column of 100 loses both sides and gets 98.
  if (index == 0) width -= GetBorderWidthOf(bLeft);
  if (index == GetColumnCount() - 1) width -= GetBorderWidthOf(bRight);
  return width;
}

TClass TcxGridFooterViewInfo::GetItemClass() { return TcxGridFooterCellViewInfo::StaticClass(); }

void TcxGridFooterViewInfo::GetItemsAreaBounds(TRect& R) { CalculateContentBounds(R); }

void TcxGridFooterViewInfo::CalculateItems() {
  // A hidden footer shows no text: its cells are not made.
  if (!GetVisible()) return;
  for (Integer i = 0; i < GetItemCount(); ++i)
    if (IsItemVisible(i)) CalculateItem(i);
}

TcxGridBorders TcxGridFooterViewInfo::GetBorders() { return LookAndFeelPainter()->GetFooterBorders(); }

Integer TcxGridFooterViewInfo::GetBorderWidth(TcxBorder) { return LookAndFeelPainter()->GetEditFrameWidth(); }

TBitmap* TcxGridFooterViewInfo::GetBackgroundBitmap() { return TableView()->BackgroundBitmaps()->GetBitmap(bbFooter); }

// This footer belongs to no record, so null goes where TcxGridRowFooterViewInfo passes the record
// of its row.
void TcxGridFooterViewInfo::GetViewParams(TcxViewParams& AParams) {
  TableView()->Styles()->GetFooterParams(nullptr, nullptr, AParams);
}

// The option alone is not enough: the cells take their places from the header part, so the footer
// needs that too.
bool TcxGridFooterViewInfo::GetVisible() { return TableView()->OptionsView()->Footer() && HeaderPart(); }

TClass TcxGridFooterViewInfo::GetPainterClass() { return TableViewInfo()->GetFooterPainterClass(); }

// Sideways scrolling keeps cells only under header cells that are in view.
void TcxGridFooterViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  // A purely vertical move cannot change which columns are in view.
  if (DX == 0) return;
  for (Integer i = 0; i < GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* cell = GetItem(i);
    // Clearing Calculated makes the cell's GetVisible false, which also takes it out of hit
    // testing. A cell coming into view is calculated afresh, and one already calculated is left
    // alone. The header cells' Visible flags are read here, so they must already match the new
    // scroll position.
    if (!IsItemVisible(i))
      cell->Calculated = false;
    else if (!cell->Calculated)
      CalculateItem(i);
  }
}

// ---------------------------------------------------------------------------------------
// Footer cells.

Integer TcxGridFooterCellViewInfo::GetSummaryItemIndex() {
  // A missing summary object gives -1 as well, so callers have a single value to test for a column
  // with nothing to show.
  TcxDataSummary* summary = TableViewInfo()->TableView()->DataController()->Summary();
  return summary ? summary->FooterSummaryItems()->IndexOfItemLink(Column()) : -1;
}

// Shrinks the cell by the frame on all four sides before the inherited step sees the rectangle.
// With a frame of 1, a cell from 10 to 30 becomes 11 to 29.
void TcxGridFooterCellViewInfo::AfterCalculateBounds(TRect& R) {
  Integer offset = LookAndFeelPainter()->GetTrackBarFrameWidth();
  InflateRect(R, -offset, -offset);
  inherited::AfterCalculateBounds(R);
}

// Both arguments are ignored: Visible says only whether the column has a footer summary. Scrolling
// is tracked through Calculated instead.
void TcxGridFooterCellViewInfo::CheckVisibility(Integer, Integer) { Visible = GetSummaryItemIndex() != -1; }

bool TcxGridFooterCellViewInfo::GetVisible() { return Calculated && Visible; }

Integer TcxGridFooterCellViewInfo::GetCellBorderWidth(TcxCustomLookAndFeelPainterClass APainter) {
  return APainter->GetTrackBarThemeInset();
}

// Makes up for the frame that AfterCalculateBounds removes left and right; an inherited width of
// 50 with a frame of 1 needs 52.
Integer TcxGridFooterCellViewInfo::GetBestFitWidth() {
  return inherited::GetBestFitWidth() + 2 * LookAndFeelPainter()->GetTrackBarFrameWidth();
}

std::string TcxGridFooterCellViewInfo::GetText() {
  Integer index = GetSummaryItemIndex();
  if (index == -1) return std::string();
  return TableViewInfo()->TableView()->DataController()->Summary()->GetFooterSummaryText(index);
}

TAlignment TcxGridFooterCellViewInfo::GetAlignmentHorz() { return Column()->FooterAlignmentHorz(); }

TBitmap* TcxGridFooterCellViewInfo::GetBackgroundBitmap() { return Footer()->GetBackgroundBitmap(); }

void TcxGridFooterCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  Column()->Styles()->GetFooterParams(nullptr, AParams);
}

// Handlers run from the general to the footer's own: base cell, column, then view, and the first
// to set done stops the rest. The base is named outright, so overrides in classes between it and
// this one are passed over.
bool TcxGridFooterCellViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  bool done = TcxCustomGridViewCellViewInfo::CustomDraw(ACanvas);
  if (!done) Column()->DoCustomDrawFooterCell(ACanvas, this, done);
  if (!done) TableViewInfo()->TableView()->DoCustomDrawFooterCell(ACanvas, this, done);
  return done;
}

// Has to cover the same two sources, column and view, that CustomDraw calls.
bool TcxGridFooterCellViewInfo::HasCustomDraw() {
  return Column()->HasCustomDrawFooterCell() || TableViewInfo()->TableView()->HasCustomDrawFooterCell();
}

// A column without a footer summary shows no cell: the point belongs to the footer.
TcxCustomGridHitTest* TcxGridFooterCellViewInfo::GetHitTest(const TPoint& P) {
  return GetVisible() ? inherited::GetHitTest(P) : nullptr;
}

TClass TcxGridFooterCellViewInfo::GetPainterClass() { return TcxGridFooterCellPainter::StaticClass(); }

// ---------------------------------------------------------------------------------------
// Painters.

void TcxGridFooterPainter::DrawSeparator() {
  TcxGridFooterViewInfo* footer = FooterViewInfo();
  TRect r;
  footer->GetSeparatorBounds(r);
  Canvas()->Brush()->SetColor(footer->GetSeparatorColor());
  Canvas()->FillRectangle(r);
}

void TcxGridFooterPainter::DrawBorders() {
  TcxGridFooterViewInfo* footer = FooterViewInfo();
  if (footer->HasSeparator()) DrawSeparator();
  TRect r;
  // The raised edge goes around the part below the separator, so the separator stays a plain strip
  // above it.
  footer->GetBoundsWithoutSeparator(r);
  footer->LookAndFeelPainter()->DrawRaisedEdge(Canvas(), r);
}

bool TcxGridFooterPainter::DrawItemsFirst() { return FooterViewInfo()->LookAndFeelPainter()->FooterDrawCellsFirst(); }

void TcxGridFooterCellPainter::DrawContent() {
  TcxGridColumnHeaderViewInfo* cell = HeaderViewInfo();
  cell->LookAndFeelPainter()->DrawFooterCell(Canvas(), cell->Bounds, cell->AlignmentHorz, cell->AlignmentVert,
                                             cell->MultiLine, cell->Text, cell->Params.Font, cell->Params.TextColor,
                                             cell->Params.Color);
}

// ---------------------------------------------------------------------------------------
// The indicator's footer cell.

TcxCustomGridPartViewInfo* TcxGridIndicatorFooterItemViewInfo::FooterPart() const {
  return Indicator()->TableViewInfo()->FooterViewInfo();
}

// Null when the footer part is of another class, in which case SeparatorWidth reports 0.
TcxGridFooterViewInfo* TcxGridIndicatorFooterItemViewInfo::Footer() const {
  return dynamic_cast<TcxGridFooterViewInfo*>(FooterPart());
}

// Zero stands for no separator, so the bounds methods can add it without a test of their own.
Integer TcxGridIndicatorFooterItemViewInfo::SeparatorWidth() const {
  TcxGridFooterViewInfo* footer = Footer();
  return footer && footer->HasSeparator() ? footer->GetSeparatorWidth() : 0;
}

void TcxGridIndicatorFooterItemViewInfo::GetBoundsWithoutSeparator(TRect& R) {
  R = Bounds;
  R.top += SeparatorWidth();
}

void TcxGridIndicatorFooterItemViewInfo::GetSeparatorBounds(TRect& R) {
  R = Bounds;
  R.bottom = R.top + SeparatorWidth();
}

TBitmap* TcxGridIndicatorFooterItemViewInfo::GetBackgroundBitmap() { return FooterPart()->GetBackgroundBitmap(); }

TcxGridBorders TcxGridIndicatorFooterItemViewInfo::GetBorders() { return LookAndFeelPainter()->GetFooterBorders(); }

// The separator counts as part of the top border here, whereas the footer keeps it apart. With a
// frame of 1 and a separator of 2 the top is 3 and the other sides 1.
Integer TcxGridIndicatorFooterItemViewInfo::GetBorderWidth(TcxBorder ASide) {
  Integer width = LookAndFeelPainter()->GetEditFrameWidth();
  if (ASide == bTop) width += SeparatorWidth();
  return width;
}

TClass TcxGridIndicatorFooterItemViewInfo::GetPainterClass() {
  return TcxGridIndicatorFooterItemPainter::StaticClass();
}

// The cell's face first (nothing else paints it: the indicator leaves its cells out), then
// the separator and the raised edge.
void TcxGridIndicatorFooterItemPainter::DrawContent() {
  TcxGridIndicatorFooterItemViewInfo* item = FooterItemViewInfo();
  DrawBackground();
  if (item->SeparatorWidth() > 0) {
    TRect separator;
    item->GetSeparatorBounds(separator);
    // Footer() cannot be null here, as a separator width above 0 comes only from a footer that was
    // found.
    Canvas()->Brush()->SetColor(item->Footer()->GetSeparatorColor());
    Canvas()->FillRectangle(separator);
  }
  TRect r;
  item->GetBoundsWithoutSeparator(r);
  item->LookAndFeelPainter()->DrawRaisedEdge(Canvas(), r);
}

RTL_IMPLEMENT_CLASS(TcxGridFooterViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridFooterCellViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridFooterPainter)
RTL_IMPLEMENT_CLASS(TcxGridFooterCellPainter)
RTL_IMPLEMENT_CLASS(TcxGridIndicatorFooterItemViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridIndicatorFooterItemPainter)
