// The layout and painting of the tabular view's group rows.
#include <algorithm>

#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableViewPainter.h"
#include "cx/grid/cxGridViewData.h"

// =======================================================================================
// Group cell.

TcxGridGroupRowViewInfo* TcxGridGroupCellViewInfo::GroupRowViewInfo() const {
  // The unchecked downcast holds because the group row's constructor creates this cell and passes
  // itself as the record view info.
  return static_cast<TcxGridGroupRowViewInfo*>(RecordViewInfo());
}

Integer TcxGridGroupCellViewInfo::CalculateHeight() { return RowViewInfo()->GetDataHeight(); }

Integer TcxGridGroupCellViewInfo::CalculateWidth() {
  // The width is read from the row's Bounds, so these must be set before the cell is laid out. A
  // row from 0 to 300 with an indent of 40 gives 260, and as the cell also starts at that indent,
  // it ends at the row's right edge.
  TcxCustomGridRowViewInfo* row = RowViewInfo();
  return row->Bounds.right - row->Bounds.left - row->GetRowIndentWidth();
}

std::string TcxGridGroupCellViewInfo::GetText() {
  // A record that is not a group row, or a null one, yields an empty caption.
  auto* row = dynamic_cast<TcxGridGroupRow*>(GridRecord());
  return row ? row->GetText() : std::string();
}

void TcxGridGroupCellViewInfo::GetTextAreaBounds(TRect& R) {
  inherited::GetTextAreaBounds(R);
  // The text starts one level indent further right, past the left part of the content where
  // CalculateExpandButtonBounds puts the button.
  R.left += RowViewInfo()->LevelIndent();
}

TBitmap* TcxGridGroupCellViewInfo::GetBackgroundBitmap() { return RowViewInfo()->GetBackgroundBitmap(); }

void TcxGridGroupCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  TcxGridTableView* view = RowViewInfo()->TableView();
  // Selection wins over the group style, which depends on the record's level.
  if (GetSelected())
    view->Styles()->GetVisualParams(vsSelection, GridRecord(), nullptr, AParams);
  else
    view->Styles()->GetGroupParams(GridRecord(), GridRecord()->Level(), AParams);
}

void TcxGridGroupCellViewInfo::GetBorderBounds(TcxBorder ASide, TRect& R) {
  inherited::GetBorderBounds(ASide, R);
  // Under an expanded group the bottom line starts at the vertical indent line of the group's
  // level. DrawBorder fills the piece this leaves at the left.
  if (ASide == bBottom && RowViewInfo()->Expanded()) {
    TRect line;
    RowViewInfo()->GetLevelIndentVertLineBounds(RowViewInfo()->Level(), line);
    R.left = line.left;
  }
}

bool TcxGridGroupCellViewInfo::HasCustomDraw() { return RowViewInfo()->TableView()->HasCustomDrawGroupCell(); }

bool TcxGridGroupCellViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  bool done = inherited::CustomDraw(ACanvas);
  // The view's handler gets its turn only if the inherited custom drawing has not already handled
  // the cell.
  if (!done) RowViewInfo()->TableView()->DoCustomDrawGroupCell(ACanvas, this, done);
  return done;
}

TClass TcxGridGroupCellViewInfo::GetPainterClass() { return TcxGridGroupCellPainter::StaticClass(); }

void TcxGridGroupCellPainter::DrawBorder(TcxBorder ASide) {
  TcxGridGroupCellViewInfo* cell = GroupCellViewInfo();
  TRect r;
  cell->GetBorderBounds(ASide, r);
  auto* painter = dynamic_cast<TcxGridTablePainter*>(cell->GridView()->Painter());
  // On the main canvas the line is first offered to the table painter, and it is drawn here only
  // if AddGridLine declines it. On another canvas, or with another kind of painter, it is drawn at
  // once.
  if (!(IsMainCanvas() && painter && painter->AddGridLine(r))) inherited::DrawBorder(ASide);
  if (ASide != bBottom || !cell->RowViewInfo()->Expanded()) return;
  // The piece the shortened bottom line leaves free belongs to the group's own indent.
  TRect full;
  // The qualified call bypasses the override and gives the unshortened line. If that runs from 20
  // to 300 and the shortened one starts at 40, the strip from 20 to 40 is filled below.
  cell->TcxGridCellViewInfo::GetBorderBounds(ASide, full);
  if (full.left >= r.left) return;
  full.right = r.left;
  TcxGridTableViewInfo* table = cell->TableViewInfo();
  if (TBitmap* bitmap = table->GetGroupBackgroundBitmap()) {
    Canvas()->FillRectangle(full, bitmap);
  } else {
    Canvas()->Brush()->SetColor(table->GetLevelColor(cell->GridRecord()->Level()));
    Canvas()->FillRectangle(full);
  }
}

// =======================================================================================
// Group row.

TcxGridGroupRowViewInfo::TcxGridGroupRowViewInfo(const TArgs* AArgs) : TcxCustomGridRowViewInfo(AArgs) {
  FGroupCell.reset(As<TcxGridGroupCellViewInfo>(
      TcxGridGroupCellViewInfo::StaticClass()->CreateInstance(static_cast<TcxCustomGridRecordViewInfo*>(this))));
}

void TcxGridGroupRowViewInfo::BeforeDestruction() {
  // The cell reaches its data through the row, so it is freed before the inherited teardown
  // begins.
  FGroupCell.reset();
  inherited::BeforeDestruction();
}

bool TcxGridGroupRowViewInfo::IsAutoHeight() {
  TcxGridTableOptionsView* options = TableView()->OptionsView();
  // A nonzero group row height in the options turns automatic height off, even when cells size
  // themselves.
  return options->CellAutoHeight() && options->GroupRowHeight() == 0;
}

Integer TcxGridGroupRowViewInfo::CalculateHeight() {
  Integer height;
  if (IsAutoHeight()) {
    // The font measured on the next line comes from Params, so they must be up to date first.
    FGroupCell->CalculateParamsIfNeeded();
    height = RowsViewInfo()->GetRowHeightForFont(FGroupCell->Params);
  } else {
    height = RowsViewInfo()->GroupRowHeight();
  }
  return height + inherited::CalculateHeight();
}

bool TcxGridGroupRowViewInfo::CanSize() { return TableView()->OptionsCustomize()->GroupRowSizing(); }

void TcxGridGroupRowViewInfo::CheckHeight(Integer& AHeight) {
  // Only the part above the fixed height is clamped. With a fixed height of 5, a request for 3
  // becomes -2, then 0, and comes back as 5; a request for 30 stays 30.
  AHeight -= GetFixedHeight();
  if (AHeight < 0) AHeight = 0;
  AHeight += GetFixedHeight();
}

void TcxGridGroupRowViewInfo::SetHeight(Integer AHeight) {
  // The height is stored without its fixed part, in an option of the view rather than in this row.
  if (AHeight != GetCurrentHeight()) TableView()->OptionsView()->SetGroupRowHeight(AHeight - GetFixedHeight());
}

TBitmap* TcxGridGroupRowViewInfo::GetBackgroundBitmap() { return RowsViewInfo()->GetBackgroundBitmap(); }

void TcxGridGroupRowViewInfo::CalculateExpandButtonBounds(TRect& R) {
  // A row with empty bounds gets an empty button rectangle.
  if (IsRectEmpty(Bounds)) {
    R = TRect{0, 0, 0, 0};
    return;
  }
  TRect content = FGroupCell->GetContentBounds();
  Integer size = LookAndFeelPainter()->GetExpandBoxSize();
  R.left = content.left + GridViewInfo()->ExpandButtonIndent();
  R.right = R.left + size;
  // Centres the button vertically: content from 10 to 30 and a size of 9 give (40 - 9) / 2 = 15,
  // so it spans 15 to 24.
  R.top = (content.top + content.bottom - size) / 2;
  R.bottom = R.top + size;
}

void TcxGridGroupRowViewInfo::GetSeparatorBounds(TRect& R) {
  inherited::GetSeparatorBounds(R);
  // The separator of an expanded group starts where its children's indent begins.
  if (Expanded()) R.left += LevelIndent();
}

void TcxGridGroupRowViewInfo::GetSeparatorIndentBounds(TRect& R) {
  if (!Expanded()) {
    R = TRect{0, 0, 0, 0};
    return;
  }
  TRect own;
  // The strip is what the shortened separator leaves of the inherited one. If that starts at 20
  // and the level indent is 18, the separator starts at 38 and the strip runs from 20 to 38.
  GetSeparatorBounds(own);
  inherited::GetSeparatorBounds(R);
  R.right = own.left;
}

bool TcxGridGroupRowViewInfo::HasFooter(Integer AIndex) {
  if (inherited::HasFooter(AIndex)) return true;
  // A collapsed group shows its own footer right under its group row.
  return TableView()->OptionsView()->GroupFooters() == gfAlwaysVisible && AIndex == 0 && !Expanded();
}

void TcxGridGroupRowViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The inherited layout comes first because the cell's position and width are both derived from
  // the row's Bounds.
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  FGroupCell->Calculate(Bounds.left + GetRowIndentWidth(), Bounds.top);
}

void TcxGridGroupRowViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  // The cell keeps its own position, so it must move by the same distance as the row.
  FGroupCell->MoveBy(DX, DY);
}

void TcxGridGroupRowViewInfo::InvalidateParams() {
  inherited::InvalidateParams();
  // The cell holds its own Params, which would stay stale if only the row's were dropped.
  FGroupCell->InvalidateParams();
}

TClass TcxGridGroupRowViewInfo::GetPainterClass() { return TcxGridGroupRowPainter::StaticClass(); }

// --- Group row painter.

void TcxGridGroupRowPainter::DrawContent() {
  TcxGridGroupRowViewInfo* row = GroupRowViewInfo();
  // The expand button, drawn before, is already left out of the clipping area.
  row->GroupCell()->Paint(Canvas());
  inherited::DrawContent();
}

void TcxGridGroupRowPainter::DrawSeparator() {
  TcxGridGroupRowViewInfo* row = GroupRowViewInfo();
  TRect r;
  row->GetSeparatorIndentBounds(r);
  // The strip is empty for a collapsed group; otherwise it is painted as an indent of the group's
  // own level, beside the shortened separator.
  if (!IsRectEmpty(r)) DrawIndentPart(row->Level(), r);
  inherited::DrawSeparator();
}

RTL_IMPLEMENT_CLASS(TcxGridGroupCellViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridGroupCellPainter)
RTL_IMPLEMENT_CLASS(TcxGridGroupRowViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridGroupRowPainter)
