// The preview of a data row: the preview column's value in a block of lines across the
// row's cells area.
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewInfo.h"

TcxGridPreview* TcxGridPreviewCellViewInfo::Preview() const { return RowViewInfo()->TableView()->Preview(); }

// The record's cache item keeps the height between layouts; a row without an item (or in a
// view whose cache keeps no previews) measures once for this layout.
Integer TcxGridPreviewCellViewInfo::PreviewHeight() {
  auto* item = dynamic_cast<TcxGridTableViewInfoCacheItem*>(RowViewInfo()->CacheItem());
  if (item) {
    if (!item->IsPreviewHeightAssigned()) item->SetPreviewHeight(CalculateHeight());
    return item->PreviewHeight();
  }
  if (FHeight == -1) FHeight = CalculateHeight();
  return FHeight;
}

// Its own text's height, or a fixed number of lines; an empty preview stays 0 high.
Integer TcxGridPreviewCellViewInfo::CalculateHeight() {
  Integer height;
  if (Preview()->AutoHeight()) {
    height = inherited::CalculateHeight();
  } else {
    CalculateParamsIfNeeded();
    height = GridViewInfo()->GetFontHeight(Params.Font) * Preview()->MaxLineCount() + 4;
  }
  return height == 0 ? 0 : RowViewInfo()->RowsViewInfo()->AdjustRowHeight(height);
}

// The row's cells area; before the row is placed, what that area will be.
Integer TcxGridPreviewCellViewInfo::CalculateWidth() {
  TcxGridDataRowViewInfo* row = RowViewInfo();
  if (row->Bounds.right > row->Bounds.left) return row->GetCellsAreaWidth();
  return row->RowsViewInfo()->GetDataWidth() - row->GetRowIndentWidth();
}

bool TcxGridPreviewCellViewInfo::IsAutoHeight() { return Preview()->AutoHeight(); }

Integer TcxGridPreviewCellViewInfo::GetMaxLineCount() { return Preview()->MaxLineCount(); }

TBitmap* TcxGridPreviewCellViewInfo::GetBackgroundBitmap() {
  return RowViewInfo()->TableView()->BackgroundBitmaps()->GetBitmap(bbPreview);
}

TcxGridBorders TcxGridPreviewCellViewInfo::GetBorders() { return TableViewInfo()->GetCellBorders(true); }

// The editor keeps one pixel inside these bounds, so its text starts at the indents.
void TcxGridPreviewCellViewInfo::GetEditBounds(TRect& R) {
  R = GetContentBounds();
  R.left += Preview()->LeftIndent() - 1;
  R.right -= Preview()->RightIndent() - 1;
}

void TcxGridPreviewCellViewInfo::GetTextAreaBounds(TRect& R) {
  R = GetContentBounds();
  R.left += Preview()->LeftIndent();
  R.right -= Preview()->RightIndent();
}

// The preview's own style (with its event), whatever the preview column's styles say.
void TcxGridPreviewCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  RowViewInfo()->TableView()->Styles()->GetPreviewParams(GridRecord(), Item(), AParams);
}

TClass TcxGridPreviewCellViewInfo::GetPainterClass() { return TcxGridPreviewCellPainter::StaticClass(); }

void TcxGridPreviewCellPainter::DrawContent() {
  TcxGridTableDataCellViewInfo* info = CellViewInfo();
  if (!info->HasBackgroundBitmap()) {
    TColor color = info->EditViewInfo() ? info->EditViewInfo()->BackgroundColor : info->Params.Color;
    Canvas()->Brush()->SetColor(color);
    Canvas()->FillRectangle(info->GetContentBounds());
  }
  inherited::DrawContent();
}

RTL_IMPLEMENT_CLASS(TcxGridPreviewCellPainter)
