// The tabular view's new-item row: its place in the rows area, its layout and its painter.
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewPainter.h"
#include "cx/grid/cxGridCustomTableViewData.h"

// ---------------------------------------------------------------------------------------
// The rows area's part.

TClass TcxGridRowsViewInfo::GetNewItemRowViewInfoClass() { return TcxGridNewItemRowViewInfo::StaticClass(); }

// The row is made here and not in the constructor because the virtual calls must reach a
// descendant's overrides, and the row is handed this rows area as its owner argument. Without the
// option, the record or a class, FNewItemRow stays null and the area has data rows only.
void TcxGridRowsViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  TcxCustomGridRecord* record = ViewData()->NewItemRecord();
  TClass cls = GetNewItemRowViewInfoClass();
  if (!HasNewItemRow() || !record || !cls) return;
  TcxCustomGridRecordViewInfo::TArgs args{this, record};
  FNewItemRow.reset(As<TcxGridNewItemRowViewInfo>(cls->CreateInstance(&args)));
}

// The row goes first, while the rows area it was made with is still whole.
void TcxGridRowsViewInfo::BeforeDestruction() {
  FNewItemRow.reset();
  inherited::BeforeDestruction();
}

// A row that has lost its record is reported as null. Code that gets the row from here can
// therefore rely on GridRecord(), as IsInfoTextShown does without a test. The static cast rests on
// the class asked for in AfterConstruction.
TcxGridNewItemRowViewInfo* TcxGridRowsViewInfo::GetNewItemRow() const {
  return FNewItemRow && FNewItemRow->GridRecord() ? static_cast<TcxGridNewItemRowViewInfo*>(FNewItemRow.get())
                                                  : nullptr;
}

// The inherited test has the first say; the new-item row answers only for points it left
// unclaimed, and only once it has been laid out.
TcxCustomGridHitTest* TcxGridRowsViewInfo::GetHitTest(const TPoint& P) {
  if (TcxCustomGridHitTest* result = inherited::GetHitTest(P)) return result;
  TcxGridNewItemRowViewInfo* row = GetNewItemRow();
  return row && row->Calculated ? row->GetHitTest(P) : nullptr;
}

TcxCustomGridRecordViewInfo* TcxGridRowsViewInfo::GetRecordViewInfo(TcxCustomGridRecord* ARecord,
                                                                     Integer ARecordIndex) {
  TcxGridNewItemRowViewInfo* row = GetNewItemRow();
  // Both the index -1 and the record itself must match, so another record passed with -1 still
  // goes to the inherited lookup.
  if (ARecordIndex == -1 && ARecord && row && ARecord == ViewData()->NewItemRecord()) return row;
  return inherited::GetRecordViewInfo(ARecord, ARecordIndex);
}

void TcxGridRowsPainter::Paint() {
  auto* rows = static_cast<TcxGridRowsViewInfo*>(ViewInfo());
  if (TcxGridNewItemRowViewInfo* row = rows->GetNewItemRow())
    if (row->Calculated) row->Paint(Canvas());
  inherited::Paint();
}

// The new-item row's hint is centred in the part of the rows in view, so it has to stay put while
// the content moves sideways. The test looks at the text alone, not at whether the focus hides it
// at the moment; an empty text does not stand in the way.
bool TcxGridTablePainter::canScrollSideways() {
  auto* view = static_cast<TcxGridTableView*>(GridView());
  if (view->IsMaster() || view->BackgroundBitmaps()->GetBitmap(bbHeader)) return false;
  TcxGridRowsViewInfo* rows = TableViewInfo()->GetRowsViewInfo();
  return !(rows && rows->GetNewItemRow() && !view->OptionsView()->NewItemRowInfoText().empty());
}

// ---------------------------------------------------------------------------------------
// The row.

void TcxGridNewItemRowViewInfo::GetNewItemRowSeparatorBounds(TRect& R) {
  // The separator is the lowest strip of the row's own bounds: a row from 10 to 40 with a width of
  // 6 has it from 34 to 40.
  R = Bounds;
  R.top = R.bottom - GetNewItemRowSeparatorWidth();
}

// The hint gives way only when the record, the view and the control all have the focus. Cells and
// hint exclude each other, as NeedsCellsDrawing is the negation of this.
bool TcxGridNewItemRowViewInfo::IsInfoTextShown() {
  return !(GridRecord()->Focused() && GridView()->Focused() && GridView()->IsControlFocused());
}

// Measured once: the row keeps its height while it lives.
Integer TcxGridNewItemRowViewInfo::GetHeight() {
  // 0 stands for "not measured yet".
  if (FHeight != 0) return FHeight;
  Integer height = CalculateHeight();
  // Before the rows area knows its row height the answer is not final.
  if (RowsViewInfo()->DataRowHeight() != 0) FHeight = height;
  return height;
}

// Counting the strip here makes the row taller by the separator's width instead of taking that
// room from the cells.
Integer TcxGridNewItemRowViewInfo::GetNonDataHeight() {
  return inherited::GetNonDataHeight() + GetNewItemRowSeparatorWidth();
}

// Null when the layout has no header part or one of another class; the cell's left edge and width
// then both come from the inherited layout.
TcxGridColumnHeaderViewInfo* TcxGridNewItemRowViewInfo::headerCell(Integer AIndex) {
  auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(TableViewInfo()->HeaderViewInfo());
  return header ? header->GetItem(AIndex) : nullptr;
}

// The row has no level indents: its first cell also covers the indents of the header's
// first cell.
Integer TcxGridNewItemRowViewInfo::GetCellLeft(Integer AIndex) {
  TcxGridColumnHeaderViewInfo* cell = headerCell(AIndex);
  return cell ? cell->GetVisibleLeft() : inherited::GetCellLeft(AIndex);
}

// Takes the header cell's whole width, level indents included, to match the left edge from
// GetCellLeft. The two must use the same source, or the first cell would end in the wrong place.
Integer TcxGridNewItemRowViewInfo::GetCellWidth(Integer AIndex) {
  TcxGridColumnHeaderViewInfo* cell = headerCell(AIndex);
  return cell ? cell->GetWidth() : inherited::GetCellWidth(AIndex);
}

std::string TcxGridNewItemRowViewInfo::GetText() {
  return IsInfoTextShown() ? TableView()->OptionsView()->NewItemRowInfoText() : std::string();
}

// Centred in the part of the rows in view, wherever the rows are scrolled to.
void TcxGridNewItemRowViewInfo::GetTextAreaBounds(TRect& R) {
  R = GetContentBounds();
  TRect area;
  TableViewInfo()->GetHorizontalScrollableArea(area);
  // With content from -100 to 500 and a scrollable area from 12 to 300, the text gets 12 to 300;
  // if the content ends at 200, it gets 12 to 200.
  R.left = area.left;
  R.right = std::min(R.right, area.right);
}

// Without a style of its own the hint falls back on the content's look with grey text, see
// GetDefaultVisualParams in the styles.
void TcxGridNewItemRowViewInfo::GetViewParams(TcxViewParams& AParams) {
  TcxGridTableViewStyles* styles = TableView()->Styles();
  styles->GetVisualParams(vsNewItemRowInfoText, GridRecord(), styles->NewItemRowInfoText(), AParams);
}

TClass TcxGridNewItemRowViewInfo::GetPainterClass() { return TcxGridNewItemRowPainter::StaticClass(); }

// ---------------------------------------------------------------------------------------
// Its painter.

bool TcxGridNewItemRowPainter::NeedsCellsDrawing() { return !NewItemRowViewInfo()->IsInfoTextShown(); }

// The strip is drawn as a header cell with an empty text and all borders, so it takes on the look
// and feel of the headers; only its fill colour can be set by option.
void TcxGridNewItemRowPainter::DrawSeparator() {
  TcxGridNewItemRowViewInfo* row = NewItemRowViewInfo();
  TRect r;
  row->GetNewItemRowSeparatorBounds(r);
  TcxCustomLookAndFeelPainterClass painter = row->LookAndFeelPainter();
  TColor color = row->TableView()->OptionsView()->NewItemRowSeparatorColor();
  if (color == clDefault) color = painter->GetDefaultNewItemRowSeparatorColor();
  painter->DrawHeaderCell(Canvas(), r, r, TcxBorders{}, cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false,
                          std::string(), row->Params.Font, painter->GetDefaultHeaderTextColor(), color);
}

void TcxGridNewItemRowPainter::DrawContent() {
  TcxGridNewItemRowViewInfo* row = NewItemRowViewInfo();
  bool cells = NeedsCellsDrawing();
  // The fill must precede the inherited drawing and the text, or it would cover them. It is left
  // out when the cells are drawn or a bitmap serves as background.
  if (!cells && !row->HasBackgroundBitmap()) {
    Canvas()->Brush()->SetColor(row->Params.Color);
    Canvas()->FillRectangle(row->GetContentBounds());
  }
  inherited::DrawContent();
  // Whether the hint shows follows the focus, which moves without a new layout.
  row->Text = row->GetText();
  DrawText();
  DrawSeparator();
}

RTL_IMPLEMENT_CLASS(TcxGridNewItemRowViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridNewItemRowPainter)
RTL_IMPLEMENT_CLASS(TcxGridRowsPainter)
