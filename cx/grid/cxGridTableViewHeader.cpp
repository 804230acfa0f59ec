// cxGridTableViewHeader: column header cells and areas, column containers, the header part and its sizing edges.
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewIndicatorInfo.h"
#include "cx/grid/cxGridTableViewPainter.h"

#include <limits>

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

// Lays out, paints and hit-tests column header cells. A container makes one cell per column on
// first use, and each cell makes its small areas when it is constructed. Layout starts in the
// header part: CalculateVisible fits the widths first, then Calculate places the cells from left
// to right, and each cell lets its areas cut room out of its text rectangle. Hit tests go the
// other way, asking cells before the container and areas before the cell. Painters read the bounds
// and states left by the layout, so the layout has to run first.
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderHorzSizingEdgeHitTest)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderAreaViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderSortingMarkViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderHorzSizingEdgeViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderFilterButtonViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderGlyphViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridColumnContainerViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridHeaderViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridColumnContainerPainter)
RTL_IMPLEMENT_CLASS(TcxGridHeaderPainter)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderPainter)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderAreaPainter)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderSortingMarkPainter)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderFilterButtonPainter)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderGlyphPainter)
RTL_IMPLEMENT_CLASS(TcxGridRowSizingEdgeHitTest)

// =======================================================================================
// Column header cells and their areas.

TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo(TcxGridColumnHeaderViewInfo* AHeaderViewInfo)
    : TcxCustomGridViewCellViewInfo(AHeaderViewInfo->GridViewInfo()), FHeaderViewInfo(AHeaderViewInfo) {}

TcxGridColumn* TcxGridColumnHeaderAreaViewInfo::Column() const { return FHeaderViewInfo->Column(); }

// Places the area in what is left of the text area, or in the whole header bounds if it takes no
// room. With a text area from 10 to 110, a right-justified area 16 wide gets 94 to 110 and the
// text then ends at 94, so the next right-justified area lands to its left. A centred area leaves
// the text area unchanged.
void TcxGridColumnHeaderAreaViewInfo::CalculateArea(const TRect& ABounds, TRect& ATextArea) {
  TRect r = OccupiesSpace() ? ATextArea : ABounds;
  Integer width = CalculateWidth();
  if (width != 0) {
    switch (GetAlignmentHorz()) {
      case taLeftJustify:
        r.right = r.left + width;
        if (OccupiesSpace()) ATextArea.left = r.right;
        break;
      case taRightJustify:
        r.left = r.right - width;
        if (OccupiesSpace()) ATextArea.right = r.left;
        break;
      case taCenter:
        r.left = (r.left + r.right - width) / 2;
        r.right = r.left + width;
        break;
    }
  }
  // A zero width or height means the area spans the full extent in that direction. The sizing edge
  // relies on this: its height of 0 makes it as tall as the header.
  Integer height = CalculateHeight();
  if (height != 0) {
    switch (GetAlignmentVert()) {
      case vaTop:
        r.bottom = r.top + height;
        break;
      case vaBottom:
        r.top = r.bottom - height;
        break;
      case vaCenter:
        r.top = (r.top + r.bottom - height) / 2;
        r.bottom = r.top + height;
        break;
    }
  }
  CalculateBounds(r);
}

bool TcxGridColumnHeaderAreaViewInfo::IsHitTestOfCell(TcxCustomGridHitTest* AHitTest) {
  if (!inherited::IsHitTestOfCell(AHitTest)) return false;
  auto* hitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(AHitTest);
  // One column can have cells in several containers, such as the header and the group-by box, so
  // the column alone does not identify the cell.
  return hitTest && hitTest->Column == Column() &&
         hitTest->ColumnContainerKind == FHeaderViewInfo->Container()->GetContainerKind();
}

void TcxGridColumnHeaderAreaViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  // The header cell fills in Column and ColumnContainerKind, the two values IsHitTestOfCell
  // compares.
  FHeaderViewInfo->InitHitTest(AHitTest);
  inherited::InitHitTest(AHitTest);
}

Integer TcxGridColumnHeaderSortingMarkViewInfo::CalculateHeight() {
  return LookAndFeelPainter()->GetSortingMarkAreaSize().cy;
}
Integer TcxGridColumnHeaderSortingMarkViewInfo::CalculateWidth() {
  return LookAndFeelPainter()->GetSortingMarkAreaSize().cx;
}
TClass TcxGridColumnHeaderSortingMarkViewInfo::GetPainterClass() {
  return TcxGridColumnHeaderSortingMarkPainter::StaticClass();
}

// The inherited placement puts the edge against the right of the full bounds, and the shift then
// moves it by half its width. For a header ending at 100 and a width of 8, 92 to 100 becomes 96 to
// 104.
void TcxGridColumnHeaderHorzSizingEdgeViewInfo::CalculateArea(const TRect& ABounds, TRect& ATextArea) {
  inherited::CalculateArea(ABounds, ATextArea);
  // Half over the next header, so that the edge is easy to catch.
  MoveBy(CalculateWidth() / 2, 0);
}

Integer TcxGridColumnHeaderFilterButtonViewInfo::CalculateHeight() {
  return LookAndFeelPainter()->GetColumnFilterButtonSize().cy;
}
Integer TcxGridColumnHeaderFilterButtonViewInfo::CalculateWidth() {
  return LookAndFeelPainter()->GetColumnFilterButtonSize().cx;
}
TClass TcxGridColumnHeaderFilterButtonViewInfo::GetPainterClass() {
  return TcxGridColumnHeaderFilterButtonPainter::StaticClass();
}

Integer TcxGridColumnHeaderGlyphViewInfo::CalculateHeight() { return Column()->HeaderGlyph()->Height(); }
Integer TcxGridColumnHeaderGlyphViewInfo::CalculateWidth() { return Column()->HeaderGlyph()->Width(); }
// The column chooses the glyph's side, while the other areas listed in EnumAreaClasses are
// right-justified. Of those, only a glyph can make HasLeftAlignedArea true.
TAlignment TcxGridColumnHeaderGlyphViewInfo::GetAlignmentHorz() { return Column()->HeaderGlyphAlignmentHorz(); }
TcxAlignmentVert TcxGridColumnHeaderGlyphViewInfo::GetAlignmentVert() { return Column()->HeaderGlyphAlignmentVert(); }
TClass TcxGridColumnHeaderGlyphViewInfo::GetPainterClass() { return TcxGridColumnHeaderGlyphPainter::StaticClass(); }

// --- The header cell.

TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo(const TArgs* AArgs)
    : TcxCustomGridViewCellViewInfo(AArgs->Container->GridViewInfo()),
      FColumn(AArgs->Column),
      FContainer(AArgs->Container) {}

// The areas are made once the cell is complete, so that a descendant's answers to which
// areas it has are the ones asked.
void TcxGridColumnHeaderViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  // The set of areas is settled here for the life of the cell. A sort order or glyph set later
  // adds no area to an existing cell; that takes a new cell.
  EnumAreaClasses([this](TClass AClass) {
    FAreas.emplace_back(As<TcxGridColumnHeaderAreaViewInfo>(AClass->CreateInstance(this)));
  });
  // A width of -1 means not known yet; CalculateWidth then asks the container.
  FWidth = -1;
}

TcxGridTableViewInfo* TcxGridColumnHeaderViewInfo::TableViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(GridViewInfo());
}

// The order here decides placement, hit testing and painting. The filter button comes before the
// sorting mark and so sits outermost on the right, with the mark to its left. The sizing edge
// comes first and so wins the mouse where its inner half overlaps the button.
void TcxGridColumnHeaderViewInfo::EnumAreaClasses(const std::function<void(TClass)>& AProc) {
  if (HasHorzSizingEdge()) AProc(TcxGridColumnHeaderHorzSizingEdgeViewInfo::StaticClass());
  if (HasFilterButton()) AProc(TcxGridColumnHeaderFilterButtonViewInfo::StaticClass());
  if (HasSortingMark()) AProc(TcxGridColumnHeaderSortingMarkViewInfo::StaticClass());
  if (HasGlyph()) AProc(TcxGridColumnHeaderGlyphViewInfo::StaticClass());
}

// Areas that take no room are skipped, so the right-justified sizing edge alone does not cause a
// gap beside the text.
bool TcxGridColumnHeaderViewInfo::hasAlignedArea(TAlignment AAlignment) const {
  for (auto& area : FAreas)
    if (area->OccupiesSpace() && area->GetAlignmentHorz() == AAlignment) return true;
  return false;
}

bool TcxGridColumnHeaderViewInfo::HasLeftAlignedArea() { return hasAlignedArea(taLeftJustify); }

bool TcxGridColumnHeaderViewInfo::HasRightAlignedArea() { return hasAlignedArea(taRightJustify); }

// Starts 2 pixels inside the content and lets each area cut its room off, then leaves a 2 pixel
// gap next to the areas on either side. With content from 1 to 99 and a button 16 wide, the text
// starts as 3 to 97, the button takes 81 to 97 and the text ends at 79. CalculateParams must have
// set the two side flags. GetBestFitWidth adds up the same insets and gaps, so change both
// together.
void TcxGridColumnHeaderViewInfo::CalculateTextAreaBounds() {
  FTextAreaBounds = GetContentBounds();
  InflateRect(FTextAreaBounds, -2, -2);
  for (auto& area : FAreas) area->CalculateArea(Bounds, FTextAreaBounds);
  if (FHasLeftArea) FTextAreaBounds.left += 2;
  if (FHasRightArea) FTextAreaBounds.right -= 2;
}

void TcxGridColumnHeaderViewInfo::CheckVisibility(Integer ALeft, Integer AWidth) {
  TRect client = TableViewInfo()->ClientBounds();
  // Both comparisons are strict, so a cell that only touches the client area is hidden. With a
  // client area from 0 to 300, a cell starting at 300 is not visible, nor is one at -50 with a
  // width of 50.
  Visible = ALeft < client.right && client.left < ALeft + AWidth;
}

bool TcxGridColumnHeaderViewInfo::HasFilterButton() { return FColumn->CanFilter(true); }

bool TcxGridColumnHeaderViewInfo::HasHorzSizingEdge() {
  return FColumn->CanHorzSize() && FContainer->GetContainerKind() == columnContainerHeader;
}

bool TcxGridColumnHeaderViewInfo::HasSortingMark() { return FColumn->SortOrder() != soNone; }

void TcxGridColumnHeaderViewInfo::CheckWidth(Integer& AWidth) {
  // The minimum is applied last, so it wins if a descendant's maximum falls below it.
  AWidth = std::max(std::min(AWidth, GetMaxWidth()), GetMinWidth());
}

Integer TcxGridColumnHeaderViewInfo::GetCellBorderWidth(TcxCustomLookAndFeelPainterClass APainter) {
  return APainter->GetHeaderEdgeWidth();
}

// For the first visible column this lies to the right of the level indents, which are part of the
// header cell but not of the data width.
Integer TcxGridColumnHeaderViewInfo::GetDataCellLeft() { return Bounds.right - GetDataWidth(); }

bool TcxGridColumnHeaderViewInfo::IsPressed() {
  auto* controller = dynamic_cast<TcxGridTableController*>(TableViewInfo()->TableView()->Controller());
  // The controller remembers the pressed column, not the cell, so the cell counts as pressed even
  // when its own state is no longer gcsPressed. With another kind of controller only the cell's
  // state counts.
  return State() == gcsPressed || (controller && controller->PressedColumn() == FColumn);
}

// Without auto width there is no limit. Otherwise, take a client width of 300 and three columns of
// width 100 and minimum 20. The middle one may grow to 300 - 100 - 20 = 180, the last one to 300 -
// 20 - 20 = 260. If the others leave too little room, the column's own minimum is returned.
Integer TcxGridColumnHeaderViewInfo::GetMaxWidth() {
  TcxGridTableView* view = TableViewInfo()->TableView();
  if (!view->OptionsView()->ColumnAutoWidth()) return std::numeric_limits<Integer>::max();
  Integer result = TableViewInfo()->ClientWidth();
  Integer count = view->VisibleItemCount();
  Integer index = FColumn->VisibleIndex();
  for (Integer i = 0; i < count; ++i) {
    if (i == index) continue;
    auto* column = static_cast<TcxGridColumn*>(view->VisibleItems(i));
    // The last column leaves its predecessors their minimum widths; any other column
    // keeps the widths left of it and leaves the columns right of it their minima.
    if (i < index && index != count - 1)
      result -= FContainer->GetColumnWidth(column);
    else
      result -= FContainer->GetColumnMinWidth(column);
  }
  return std::max(result, GetMinWidth());
}

Integer TcxGridColumnHeaderViewInfo::GetMinWidth() { return FContainer->GetColumnMinWidth(FColumn); }

bool TcxGridColumnHeaderViewInfo::HasGlyph() { return !FColumn->HeaderGlyph()->Empty(); }

// The parameters must be current, because the side flags are set in CalculateParams. The 4 covers
// the two text insets of 2. With borders of 1, a text 50 wide and a right-justified button of 16,
// the result is 1 + 50 + 4 + 1 + 2 + 16 = 74. The left overlap is subtracted because GetWidth
// leaves it out as well.
Integer TcxGridColumnHeaderViewInfo::GetBestFitWidth() {
  CalculateParamsIfNeeded();
  Integer result = GetBorderWidthOf(bLeft) + CalculateTextWidth() + 4 + GetBorderWidthOf(bRight) - FLeftOverlap;
  if (FHasLeftArea) result += 2;
  if (FHasRightArea) result += 2;
  for (auto& area : FAreas)
    if (area->OccupiesSpace()) result += area->CalculateWidth();
  return result;
}

bool TcxGridColumnHeaderViewInfo::isFirstVisibleColumn() { return FColumn->VisibleIndex() == 0; }

Integer TcxGridColumnHeaderViewInfo::levelIndents() {
  return isFirstVisibleColumn() ? TableViewInfo()->GetLevelIndentsWidth() : 0;
}

// The cell width without the level indents: a first column 120 wide with indents of 20 gives 100.
// The value is cached with 0 meaning not calculated, and SetWidth resets it.
Integer TcxGridColumnHeaderViewInfo::GetDataWidth() {
  if (FDataWidth == 0) FDataWidth = CalculateWidth() - levelIndents();
  return FDataWidth;
}

// A width or height of -1 asks the cell for its own. The drawn bounds may be larger than the place
// given: at left 100 with width 80 and a left border of 1 missing, the bounds run from 99 to 180
// and FLeftOverlap is 1. GetWidth still answers 80, so the next cell starts at 180.
void TcxGridColumnHeaderViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The overlap is added to below, so without this reset it would grow with each new calculation.
  FLeftOverlap = 0;
  if (AWidth == -1) AWidth = CalculateWidth();
  // Visibility is judged by the place given to the cell, before the bounds are widened over a
  // neighbour.
  CheckVisibility(ALeft, AWidth);
  CalculateParamsIfNeeded();
  if (AHeight == -1) AHeight = CalculateHeight();
  // A side the look-and-feel leaves to the neighbour is drawn over the neighbour's edge.
  if (!Borders.Contains(bLeft)) {
    Integer border = GetBorderWidth(bLeft);
    ALeft -= border;
    AWidth += border;
    FLeftOverlap += border;
  }
  if (!Borders.Contains(bTop)) {
    Integer border = GetBorderWidth(bTop);
    ATop -= border;
    AHeight += border;
  }
  // The bounds now include the neighbours' edges, so the cell counts as bordered on all sides from
  // here on.
  Borders = cxBordersAll;
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  CalculateTextAreaBounds();
}

void TcxGridColumnHeaderViewInfo::CalculateParams() {
  // The neighbours and side flags are set first because GetBorders passes the neighbours to the
  // look-and-feel and CalculateTextAreaBounds reads the flags.
  FNeighbors = FContainer->GetItemNeighbors(FColumn);
  FHasLeftArea = HasLeftAlignedArea();
  FHasRightArea = HasRightAlignedArea();
  inherited::CalculateParams();
  CalculateTextAreaBounds();
}

Integer TcxGridColumnHeaderViewInfo::CalculateHeight() { return GetCellHeightFor(GridViewInfo(), 0); }

Integer TcxGridColumnHeaderViewInfo::CalculateWidth() {
  // The container is asked once. After that the cached width holds until SetWidth replaces it,
  // which is how a fitted auto width reaches Calculate.
  if (FWidth == -1) FWidth = FContainer->GetColumnWidth(FColumn);
  return FWidth;
}

Integer TcxGridColumnHeaderViewInfo::GetCellHeight(Integer ATextHeight, Integer) {
  // The 4 is the text inset of 2 at top and bottom, as in CalculateTextAreaBounds. A text height
  // of 13 with edges of 1 gives 13 + 4 + 2 = 19.
  return ATextHeight + 4 + 2 * GetCellBorderWidth(LookAndFeelPainter());
}

bool TcxGridColumnHeaderViewInfo::CalculateMultiLine() { return FContainer->GetItemMultiLine(); }

bool TcxGridColumnHeaderViewInfo::GetMultiLinePainting() {
  return inherited::GetMultiLinePainting() || FContainer->GetItemMultiLinePainting();
}

bool TcxGridColumnHeaderViewInfo::GetShowEndEllipsis() {
  return TableViewInfo()->TableView()->OptionsView()->HeaderEndEllipsis();
}

bool TcxGridColumnHeaderViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  bool done = inherited::CustomDraw(ACanvas);
  // The column's handler goes before the view's, and each runs only if nothing before it has
  // reported the drawing as done.
  if (!done) FColumn->DoCustomDrawHeader(ACanvas, this, done);
  if (!done) TableViewInfo()->TableView()->DoCustomDrawColumnHeader(ACanvas, this, done);
  return done;
}

bool TcxGridColumnHeaderViewInfo::HasCustomDraw() {
  return FColumn->HasCustomDrawHeader() || TableViewInfo()->TableView()->HasCustomDrawColumnHeader();
}

TAlignment TcxGridColumnHeaderViewInfo::GetAlignmentHorz() { return FColumn->HeaderAlignmentHorz(); }
TcxAlignmentVert TcxGridColumnHeaderViewInfo::GetAlignmentVert() { return FColumn->HeaderAlignmentVert(); }

TBitmap* TcxGridColumnHeaderViewInfo::GetBackgroundBitmap() {
  return TableViewInfo()->TableView()->BackgroundBitmaps()->GetBitmap(bbHeader);
}

TcxGridBorders TcxGridColumnHeaderViewInfo::GetBorders() { return LookAndFeelPainter()->GetHeaderBorders(FNeighbors); }

Integer TcxGridColumnHeaderViewInfo::GetBorderWidth(TcxBorder) { return GetCellBorderWidth(LookAndFeelPainter()); }

std::string TcxGridColumnHeaderViewInfo::GetText() { return FColumn->Caption(); }

void TcxGridColumnHeaderViewInfo::GetViewParams(TcxViewParams& AParams) {
  FColumn->Styles()->GetHeaderParams(AParams);
}

bool TcxGridColumnHeaderViewInfo::IsMouseSensitive() { return LookAndFeelPainter()->IsHeaderHotTrack(); }

void TcxGridColumnHeaderViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  FContainer->InitHitTest(AHitTest);
  inherited::InitHitTest(AHitTest);
  if (auto* columnHitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(AHitTest)) columnHitTest->Column = FColumn;
}

void TcxGridColumnHeaderViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  // The text area is stored in the same coordinates as Bounds, not relative to them, so it has to
  // move along, and so do the areas.
  OffsetRect(FTextAreaBounds, DX, DY);
  for (auto& area : FAreas) area->MoveBy(DX, DY);
}

void TcxGridColumnHeaderViewInfo::SetWidth(Integer AWidth) {
  inherited::SetWidth(AWidth);
  FWidth = AWidth;
  // Dropping the cached data width makes GetDataWidth derive it from the new width.
  FDataWidth = 0;
}

void TcxGridColumnHeaderViewInfo::StateChanged() {
  inherited::StateChanged();
  // The mouse is captured while the cell is pressed and let go when it returns to normal. The hot
  // state leaves the capture as it is.
  if (State() == gcsPressed)
    SetMouseCapture(true);
  else if (State() == gcsNormal)
    SetMouseCapture(false);
}

// The areas are asked without first checking that P lies in the cell, because the sizing edge
// reaches past the cell's right side.
TcxCustomGridHitTest* TcxGridColumnHeaderViewInfo::GetHitTest(const TPoint& P) {
  for (auto& area : FAreas)
    if (TcxCustomGridHitTest* result = area->GetHitTest(P)) return result;
  return inherited::GetHitTest(P);
}

bool TcxGridColumnHeaderViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  bool result = inherited::MouseDown(AHitTest, AButton, AShift);
  // The second press of a double click is not reported as another header click. The controller
  // learns the pressed column before DoHeaderClick runs, so code called from there already sees it
  // as pressed.
  if (AButton == mbLeft && !AShift.Contains(ssDouble) && CanPress()) {
    if (auto* controller = dynamic_cast<TcxGridTableController*>(TableViewInfo()->TableView()->Controller()))
      controller->SetPressedColumn(FColumn);
    FColumn->DoHeaderClick();
    result = true;
  }
  return result;
}

TClass TcxGridColumnHeaderViewInfo::GetPainterClass() { return TcxGridColumnHeaderPainter::StaticClass(); }

// =======================================================================================
// Column containers and the header part.

void TcxGridColumnContainerViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  // The slots start empty and GetItem fills them. This cannot move to the constructor, where the
  // descendants' GetColumnCount would not be reached. The number of slots stays fixed, so a change
  // in the number of columns needs a new container.
  FItems.resize(static_cast<size_t>(GetColumnCount()));
}

Integer TcxGridColumnContainerViewInfo::CalculateItemHeight() {
  CalculateParamsIfNeeded();
  Integer textHeight = GridViewInfo()->GetFontHeight(Params.Font);
  return textHeight + 4 + 2 * LookAndFeelPainter()->GetHeaderEdgeWidth();
}

Integer TcxGridColumnContainerViewInfo::levelIndentsFor(TcxGridColumn* AColumn) {
  return AColumn->VisibleIndex() == 0 ? TableViewInfo()->GetLevelIndentsWidth() : 0;
}

Integer TcxGridColumnContainerViewInfo::GetColumnMinWidth(TcxGridColumn* AColumn) {
  // The first visible column also carries the level indents, here and in GetColumnWidth. A minimum
  // of 20 with indents of 30 makes its cell at least 50 wide.
  return levelIndentsFor(AColumn) + AColumn->MinWidth();
}

Integer TcxGridColumnContainerViewInfo::GetColumnWidth(TcxGridColumn* AColumn) {
  return levelIndentsFor(AColumn) + AColumn->Width();
}

void TcxGridColumnContainerViewInfo::GetZonesAreaBounds(TRect& R) {
  R = Bounds;
  // The area runs on to the right side of the client area, so a column can also be dropped past
  // the last cell.
  R.right = TableViewInfo()->ClientBounds().right;
}

// The slices change at the middle of each cell. With cells at 0 to 100 and 100 to 200 in an area
// ending at 300, x = 40 gives index 0, x = 120 gives 1 and x = 250 gives 2. The last index equals
// the item count and means after the last cell. A hidden container or a point outside the area
// gives null.
TcxGridColumnContainerZone* TcxGridColumnContainerViewInfo::GetZone(const TPoint& P) {
  if (!GetVisible()) return nullptr;
  TRect area;
  GetZonesAreaBounds(area);
  if (!PtInRect(area, P)) return nullptr;
  TRect slice = area;
  for (Integer i = 0; i <= GetItemCount(); ++i) {
    if (i > 0) slice.left = slice.right;
    if (i < GetItemCount()) {
      TRect cell = GetItem(i)->Bounds;
      slice.right = (cell.left + cell.right) / 2;
    } else {
      slice.right = area.right;
    }
    if (PtInRect(slice, P)) return new TcxGridColumnContainerZone(i);
  }
  return nullptr;
}

// Calculated once and then kept; InvalidateParams does not clear it. FItemHeight is still -1 while
// CalculateItemHeight runs, so that method must not ask a cell whose CalculateHeight calls back
// here, as the group-by box cells do, or the calls would never end.
Integer TcxGridColumnContainerViewInfo::GetItemHeight() {
  if (FItemHeight == -1) FItemHeight = CalculateItemHeight();
  return FItemHeight;
}

// Makes the cell on first use, and the container owns it. The arguments live only during the
// creating call, and the cell's constructor copies both pointers out of them. An index out of
// range throws from at().
TcxGridColumnHeaderViewInfo* TcxGridColumnContainerViewInfo::GetItem(Integer AIndex) {
  auto& item = FItems.at(static_cast<size_t>(AIndex));
  if (!item) {
    TcxGridColumnHeaderViewInfo::TArgs args{this, GetColumn(AIndex)};
    item.reset(As<TcxGridColumnHeaderViewInfo>(
        GetItemClass()->CreateInstance(const_cast<TcxGridColumnHeaderViewInfo::TArgs*>(&args))));
  }
  return item.get();
}

TClass TcxGridColumnContainerViewInfo::GetPainterClass() { return TcxGridColumnContainerPainter::StaticClass(); }

void TcxGridColumnContainerViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  if (auto* columnHitTest = dynamic_cast<TcxCustomGridColumnHitTest*>(AHitTest))
    columnHitTest->ColumnContainerKind = GetContainerKind();
}

void TcxGridColumnContainerViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  for (Integer i = 0; i < GetItemCount(); ++i) GetItem(i)->MoveBy(DX, DY);
}

void TcxGridColumnContainerViewInfo::InvalidateParams() {
  inherited::InvalidateParams();
  for (auto& item : FItems)
    if (item) item->InvalidateParams();
}

// Cells are asked from left to right, so the half of a sizing edge that lies over the next header
// belongs to the column on its left.
TcxCustomGridHitTest* TcxGridColumnContainerViewInfo::GetHitTest(const TPoint& P) {
  for (Integer i = 0; i < GetItemCount(); ++i)
    if (TcxCustomGridHitTest* result = GetItem(i)->GetHitTest(P)) return result;
  return inherited::GetHitTest(P);
}

Integer TcxGridColumnContainerViewInfo::CalculateWidth() { return Bounds.right - Bounds.left; }

Integer TcxGridHeaderViewInfoSpecific::GetItemHeight() { return FHeaderViewInfo->GetItemHeight(); }

TcxGridHeaderViewInfo::TcxGridHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxGridColumnContainerViewInfo(AGridViewInfo) {
  // The helper receives this header before its item slots exist, so its constructor may keep the
  // pointer but must not ask for cells or heights.
  FSpecific.reset(As<TcxGridHeaderViewInfoSpecific>(
      AGridViewInfo->GetHeaderViewInfoSpecificClass()->CreateInstance(this)));
}

// Fits the cells to the client width using their minimum and current widths and the fixed flags.
// Only the cells change; the columns keep their own widths until ApplyAutoWidthsToColumns is
// called.
void TcxGridHeaderViewInfo::CalculateAutoWidths() {
  TcxAutoWidthObject distributor(GetItemCount());
  for (Integer i = 0; i < GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* cell = GetItem(i);
    TcxAutoWidthItem* item = distributor.AppendItem();
    item->MinWidth = cell->GetMinWidth();
    item->Width = cell->CalculateWidth();
    item->Fixed = cell->Column()->IsWidthFixed();
  }
  distributor.AvailableWidth = TableViewInfo()->ClientWidth();
  distributor.Calculate();
  for (Integer i = 0; i < GetItemCount(); ++i) GetItem(i)->SetWidth(distributor.ItemAt(i)->AutoWidth);
}

void TcxGridHeaderViewInfo::CalculateWidths() {
  if (IsColumnAutoWidth()) CalculateAutoWidths();
}

void TcxGridHeaderViewInfo::CalculateItems() {
  TRect area;
  GetItemsAreaBounds(area);
  Integer left = area.left;
  for (Integer i = 0; i < GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* cell = GetItem(i);
    // The -1 makes the cell use its cached or fitted width, so CalculateWidths has to run earlier.
    // GetWidth leaves out the left overlap: cells of 100 and 80 starting at 0 advance to 100 and
    // 180 even when their borders overlap.
    cell->Calculate(left, area.top, -1, GetItemHeight());
    left += cell->GetWidth();
  }
}

bool TcxGridHeaderViewInfo::IsColumnAutoWidth() { return TableView()->OptionsView()->ColumnAutoWidth(); }

bool TcxGridHeaderViewInfo::DrawBackgroundBitmap(TcxCanvas* ACanvas, const TRect& R) {
  TBitmap* bitmap = GetBackgroundBitmap();
  if (!bitmap) return false;
  ACanvas->FillRectangle(R, bitmap);
  return true;
}

TBitmap* TcxGridHeaderViewInfo::GetBackgroundBitmap() { return TableView()->BackgroundBitmaps()->GetBitmap(bbHeader); }

// A HeaderHeight of 0 means the height follows from the captions.
bool TcxGridHeaderViewInfo::IsHeightAssigned() { return TableView()->OptionsView()->HeaderHeight() != 0; }

void TcxGridHeaderViewInfo::ApplyAutoWidthsToColumns() {
  TcxGridTableView* view = TableView();
  view->BeginUpdate();
  ScopeExit endUpdate([view] { view->EndUpdate(); });
  // The data width is used because GetColumnWidth adds the level indents again. A first cell of
  // 120 with indents of 20 stores 100; storing 120 would make the next layout 140. The scope guard
  // ends the update even if SetWidth throws.
  for (Integer i = 0; i < GetItemCount(); ++i) GetItem(i)->Column()->SetWidth(GetItem(i)->GetDataWidth());
}

Integer TcxGridHeaderViewInfo::CalculateWidth() { return TableViewInfo()->GetDataWidth(); }

Integer TcxGridHeaderViewInfo::GetWidth() {
  Integer result = 0;
  for (Integer i = 0; i < GetItemCount(); ++i) result += GetItem(i)->GetWidth();
  return result;
}

// An assigned height wins, then the tallest cell counts. With no visible columns the result would
// be 0, so the inherited height of one text line is used and the header does not collapse.
Integer TcxGridHeaderViewInfo::CalculateItemHeight() {
  if (IsHeightAssigned()) return TableView()->OptionsView()->HeaderHeight();
  Integer result = 0;
  for (Integer i = 0; i < GetItemCount(); ++i) result = std::max(result, GetItem(i)->CalculateHeight());
  return result != 0 ? result : inherited::CalculateItemHeight();
}

bool TcxGridHeaderViewInfo::GetItemMultiLine() { return TableView()->OptionsView()->HeaderAutoHeight(); }

TcxGridColumn* TcxGridHeaderViewInfo::GetColumn(Integer AIndex) {
  return static_cast<TcxGridColumn*>(TableView()->VisibleItems(AIndex));
}

Integer TcxGridHeaderViewInfo::GetColumnCount() { return TableView()->VisibleItemCount(); }

// With three columns the first has a neighbour on the right, the second on both sides and the last
// on the left. A single column has none.
TcxBorders TcxGridHeaderViewInfo::GetItemNeighbors(TcxGridColumn* AColumn) {
  TcxBorders result;
  if (AColumn->VisibleIndex() != 0) result.Include(bLeft);
  if (AColumn->VisibleIndex() != GetColumnCount() - 1) result.Include(bRight);
  return result;
}

void TcxGridHeaderViewInfo::GetZonesAreaBounds(TRect& R) {
  inherited::GetZonesAreaBounds(R);
  // A column dragged near the header still finds its place.
  InflateRect(R, 0, 15);
}

TClass TcxGridHeaderViewInfo::GetPainterClass() { return TcxGridHeaderPainter::StaticClass(); }

void TcxGridHeaderViewInfo::GetViewParams(TcxViewParams& AParams) {
  TableView()->Styles()->GetHeaderParams(nullptr, AParams);
}

bool TcxGridHeaderViewInfo::GetVisible() { return TableView()->OptionsView()->Header(); }

void TcxGridHeaderViewInfo::CalculateVisible() {
  // The widths must be settled before the cells are placed, since each cell's left depends on the
  // widths before it.
  CalculateWidths();
  inherited::CalculateVisible();
}

void TcxGridHeaderViewInfo::CalculateInvisible() {
  if (!CalculateWhenHidden()) {
    inherited::CalculateInvisible();
    return;
  }
  // The cells still get their places: the rows put their cells under them.
  CalculateVisible();
  // Clearing has to follow CalculateVisible, which places the part as if it were shown. Only the
  // part's own height and bounds are emptied; the cells keep theirs.
  SetComputedHeight(0);
  Bounds = TRect{0, 0, 0, 0};
}

void TcxGridHeaderViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The part's bounds come first, because the cells are laid out inside them.
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  CalculateItems();
}

void TcxGridHeaderViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  // The cells have already been moved by the inherited call. Scrolling can bring them into or out
  // of the client area, so their visibility is worked out again from the new bounds.
  for (Integer i = 0; i < GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* cell = GetItem(i);
    cell->CheckVisibility(cell->Bounds.left, cell->Bounds.right - cell->Bounds.left);
  }
}

// --- Painters.

TcxGridColumnContainerViewInfo* TcxGridColumnContainerPainter::ContainerViewInfo() const {
  return static_cast<TcxGridColumnContainerViewInfo*>(ViewInfo());
}

void TcxGridColumnContainerPainter::DrawItems() {
  TcxGridColumnContainerViewInfo* container = ContainerViewInfo();
  for (Integer i = 0; i < container->GetItemCount(); ++i) container->GetItem(i)->Paint(Canvas());
}


void TcxGridColumnContainerPainter::DrawContent() {
  std::unique_ptr<TcxRegion, TObjectDeleter> saved(Canvas()->GetClipRegion());
  // The old clip region comes back even if drawing throws, and release() hands the region over so
  // that it is not freed twice. The clipping keeps cells from painting outside the part.
  ScopeExit restoreClip([&] { Canvas()->SetClipRegion(saved.release(), roSet); });
  Canvas()->IntersectClip(ViewInfo()->Bounds);
  drawInOrder(DrawItemsFirst(), [this] { DrawItems(); }, [this] { inherited::DrawContent(); });
}

bool TcxGridHeaderPainter::DrawItemsFirst() {
  return static_cast<TcxGridHeaderViewInfo*>(ViewInfo())->LookAndFeelPainter()->HeaderDrawCellsFirst();
}

bool TcxGridHeaderPainter::DrawBackgroundBitmapIn(TcxCanvas* ACanvas, const TRect& R) {
  return static_cast<TcxGridHeaderViewInfo*>(ViewInfo())->DrawBackgroundBitmap(ACanvas, R);
}

TcxGridColumnHeaderViewInfo* TcxGridColumnHeaderPainter::HeaderViewInfo() const {
  return static_cast<TcxGridColumnHeaderViewInfo*>(ViewInfo());
}

namespace {
TcxButtonState headerButtonState(TcxGridCellState AState) {
  switch (AState) {
    case gcsHot:
      return cxbsHot;
    case gcsPressed:
      return cxbsPressed;
    default:
      return cxbsNormal;
  }
}
}  // namespace

void TcxGridColumnHeaderPainter::DrawContent() {
  TcxGridColumnHeaderViewInfo* header = HeaderViewInfo();
  TcxButtonState state = cxbsNormal;
  // A header drawn into another canvas (a drag image) is drawn at rest.
  if (IsMainCanvas()) state = header->IsPressed() ? cxbsPressed : headerButtonState(header->State());
  TRect textArea;
  header->GetTextAreaBounds(textArea);
  header->LookAndFeelPainter()->DrawHeaderCell(
      Canvas(), header->Bounds, textArea, header->Neighbors(), header->Borders, state, header->AlignmentHorz,
      header->AlignmentVert, header->MultiLinePainting, header->GetShowEndEllipsis(), header->Text,
      header->Params.Font, header->Params.TextColor, header->Params.Color);
  // The areas are painted after the cell, so its background does not cover them.
  for (Integer i = 0; i < header->GetAreaCount(); ++i) header->GetArea(i)->Paint(Canvas());
}

void TcxGridColumnHeaderPainter::DoPaint() {
  inherited::DoPaint();
  // Drawn last, so the pressed effect lies over the finished cell, and only on the main canvas,
  // which keeps it out of drag images.
  if (HeaderViewInfo()->IsPressed() && IsMainCanvas()) DrawPressed();
}

void TcxGridColumnHeaderPainter::DrawPressed() {
  HeaderViewInfo()->LookAndFeelPainter()->DrawHeaderPressed(Canvas(), HeaderViewInfo()->Bounds);
}

TcxGridColumnHeaderAreaViewInfo* TcxGridColumnHeaderAreaPainter::AreaViewInfo() const {
  return static_cast<TcxGridColumnHeaderAreaViewInfo*>(ViewInfo());
}

void TcxGridColumnHeaderSortingMarkPainter::DrawContent() {
  TcxGridColumnHeaderAreaViewInfo* area = AreaViewInfo();
  // Whatever is not ascending is drawn as descending. An unsorted column gets no mark in
  // HasSortingMark.
  area->LookAndFeelPainter()->DrawSortArrow(Canvas(), area->Bounds, area->Column()->SortOrder() == soAscending);
}

void TcxGridColumnHeaderFilterButtonPainter::DrawContent() {
  TcxGridColumnHeaderAreaViewInfo* area = AreaViewInfo();
  // The button shows its own hot or pressed state, not the header's, and is told whether the
  // column is filtered.
  area->LookAndFeelPainter()->DrawDropDownButton(Canvas(), area->Bounds, headerButtonState(area->State()),
                                                 area->Column()->DataBinding()->Filtered());
}

void TcxGridColumnHeaderGlyphPainter::DrawContent() {
  TcxGridColumnHeaderAreaViewInfo* area = AreaViewInfo();
  Canvas()->DrawGlyph(area->Bounds.left, area->Bounds.top, area->Column()->HeaderGlyph(), true, clNone);
}

// =======================================================================================
// Hit tests of the sizing edges.

TCursor TcxGridColumnHeaderHorzSizingEdgeHitTest::Cursor() const { return cxGridHorzSizeCursor; }
// The hit test names the class of the drag object that does the sizing, so another way of dragging
// this edge is chosen here. The row sizing edge below works the same way.
TClass TcxGridColumnHeaderHorzSizingEdgeHitTest::DragAndDropObjectClass() const {
  return TcxGridColumnHorzSizingObject::StaticClass();
}

TCursor TcxGridRowSizingEdgeHitTest::Cursor() const { return cxGridVertSizeCursor; }
TClass TcxGridRowSizingEdgeHitTest::DragAndDropObjectClass() const { return TcxGridRowSizingObject::StaticClass(); }
