// The group-by box of the tabular view: its layout and painting.
#include <algorithm>

#include "cx/foundation/cxClasses.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewPainter.h"

// Lays out and paints the box that shows the grouped columns as a falling staircase of header
// cells joined by thin connectors. The view's grouped items supply the columns, so a cell's index
// is its column's group index. The box's height follows from the item height and the number of
// steps; Calculate then places the cells left to right, each a step lower. The painter reads the
// finished cell bounds, so layout has to come first. With nothing grouped, a caption takes the
// cells' place and its font sets the height.
TClass TcxGridTableViewInfo::GetGroupByBoxViewInfoClass() { return TcxGridGroupByBoxViewInfo::StaticClass(); }

// The margins of the box: the first cell's place and the gaps of the staircase.
namespace {
constexpr Integer boxLeftIndent = 6;
constexpr Integer boxTopIndent = 8;
constexpr Integer boxVertMargins = 16;
constexpr Integer cellsGap = 4;
}  // namespace

TcxGridColumn* TcxGridGroupByBoxViewInfo::GetColumn(Integer AIndex) {
  return static_cast<TcxGridColumn*>(TableView()->GroupedItems(AIndex));
}

Integer TcxGridGroupByBoxViewInfo::GetColumnCount() { return TableView()->GroupedItemCount(); }

TClass TcxGridGroupByBoxViewInfo::GetItemClass() { return TcxGridGroupByBoxColumnHeaderViewInfo::StaticClass(); }

// The column must be grouped, since its group index picks the cell. The width is the cell's best
// fit, not the column's width in the view.
Integer TcxGridGroupByBoxViewInfo::GetColumnWidth(TcxGridColumn* AColumn) {
  return GetItem(AColumn->GroupIndex())->GetBestFitWidth();
}

// The tallest cell sets the height for all; an empty box falls back on the inherited height
// instead of 0.
Integer TcxGridGroupByBoxViewInfo::CalculateItemHeight() {
  Integer height = 0;
  for (Integer i = 0; i < GetItemCount(); ++i)
    height = std::max(height, static_cast<TcxGridGroupByBoxColumnHeaderViewInfo*>(GetItem(i))->GetStandardHeight());
  return GetItemCount() == 0 ? inherited::CalculateItemHeight() : height;
}

Integer TcxGridGroupByBoxViewInfo::CalculateHeight() {
  Integer count = GetItemCount();
  if (count == 0) {
    CalculateParamsIfNeeded();
    TcxCanvas* canvas = GridViewInfo()->Canvas();
    // TextHeight measures with the canvas's current font, so the box's own font has to be selected
    // first.
    if (Params.Font) canvas->SetFont(Params.Font);
    return canvas->TextHeight("Qq") + 4 + 2 + boxVertMargins;
  }
  Integer h = GetItemHeight();
  // Each cell after the first adds half a height, and h % 2 returns the pixel lost in halving. For
  // h = 21 and three cells: 10 * 4 + 1 + 16 = 57.
  return h / 2 * (count + 1) + h % 2 + boxVertMargins;
}

Integer TcxGridGroupByBoxViewInfo::CalculateWidth() { return TableViewInfo()->ClientWidth(); }

TBitmap* TcxGridGroupByBoxViewInfo::GetBackgroundBitmap() {
  return TableView()->BackgroundBitmaps()->GetBitmap(bbGroupByBox);
}

void TcxGridGroupByBoxViewInfo::GetViewParams(TcxViewParams& AParams) {
  TableView()->Styles()->GetVisualParams(vsGroupByBox, nullptr, nullptr, AParams);
}

bool TcxGridGroupByBoxViewInfo::GetVisible() { return TableView()->OptionsView()->GroupByBox(); }

TClass TcxGridGroupByBoxViewInfo::GetPainterClass() { return TcxGridGroupByBoxPainter::StaticClass(); }

std::string TcxGridGroupByBoxViewInfo::GetText() {
  return GetColumnCount() == 0 ? cxGetResourceString(&scxGridGroupByBoxCaption) : std::string();
}

void TcxGridGroupByBoxViewInfo::GetTextAreaBounds(TRect& R) {
  inherited::GetTextAreaBounds(R);
  R.left += boxLeftIndent;
}

void TcxGridGroupByBoxViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Sets Bounds, from which the staircase starts.
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  Integer left = Bounds.left + boxLeftIndent;
  Integer top = Bounds.top + boxTopIndent;
  for (Integer i = 0; i < GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* cell = GetItem(i);
    cell->Calculate(left, top);
    // With Bounds at 0, 0 and a first cell 80 wide, that cell starts at 6 and the next at 6 + 80 +
    // 4 = 90.
    left += cell->GetWidth() + cellsGap;
    top += GetStepHeight();
  }
}

// Piece 0 is the upright, any other the horizontal stroke, and they share the corner pixel. For a
// cell with right 86 and bottom 29, the upright covers x 78 to 79 and y 29 to 33; the stroke
// covers x 78 to 90 and y 32 to 33, ending where the next cell begins.
void TcxGridGroupByBoxViewInfo::GetConnectorBounds(Integer AIndex, Integer APiece, TRect& R) {
  TRect cell = GetItem(AIndex)->Bounds;
  R.left = cell.right - 8;
  if (APiece == 0) {
    R.right = R.left + 1;
    R.top = cell.bottom;
    R.bottom = cell.bottom + 4;
  } else {
    R.right = cell.right + cellsGap;
    R.top = cell.bottom + 3;
    R.bottom = cell.bottom + 4;
  }
}

void TcxGridGroupByBoxPainter::DrawContent() {
  inherited::DrawContent();
  auto* box = static_cast<TcxGridGroupByBoxViewInfo*>(ViewInfo());
  Canvas()->Brush()->SetColor(clBtnText);
  // The last cell has no successor to join, so one cell or none draws no connector.
  for (Integer i = 0; i + 1 < box->GetItemCount(); ++i)
    for (Integer piece = 0; piece < 2; ++piece) {
      TRect r;
      box->GetConnectorBounds(i, piece, r);
      Canvas()->FillRectangle(r);
    }
}

RTL_IMPLEMENT_CLASS(TcxGridGroupByBoxViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridGroupByBoxColumnHeaderViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridGroupByBoxPainter)
