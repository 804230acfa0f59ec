// cxGridTableViewInfo: the parts of the tabular layout, the layout, the rows area and the painter.
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewIndicatorInfo.h"
#include "cx/grid/cxGridTableViewPainter.h"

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

// Lays out and paints a tabular view: parts above and below the client area, an indicator column
// at the left, and the rows in between. Each part registers itself with the layout, which adds up
// the part heights to find the client bounds and places each part outward from them. DoCalculate
// rebuilds the parts, calculates them, sets the client bounds and only then runs the inherited
// layout, since the rows take their bounds from the client area. The painter draws the parts
// before the records, and scrolls by moving window pixels and invalidating the strip that comes
// free.
RTL_IMPLEMENT_CLASS(TcxGridHeaderViewInfoSpecific)
RTL_IMPLEMENT_CLASS(TcxCustomGridPartViewInfo)
RTL_IMPLEMENT_CLASS(TcxCustomGridPartPainter)
RTL_IMPLEMENT_CLASS(TcxGridTableViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridRowsViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridTablePainter)
RTL_IMPLEMENT_CLASS(TcxGridCustomozationFormHitTest)

// =======================================================================================
// Parts of the tabular layout.

TcxCustomGridPartViewInfo::TcxCustomGridPartViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo) {}

void TcxCustomGridPartViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  // Registered once complete: IsPartOfLayout is a descendant's answer.
  if (IsPartOfLayout()) {
    TableViewInfo()->AddPart(this);
    FRegistered = true;
  }
}

// FRegistered records what AfterConstruction did, so removal matches registration without asking
// the virtual IsPartOfLayout again.
void TcxCustomGridPartViewInfo::BeforeDestruction() {
  if (FRegistered) TableViewInfo()->RemovePart(this);
  inherited::BeforeDestruction();
}

TcxGridTableViewInfo* TcxCustomGridPartViewInfo::TableViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(GridViewInfo());
}
TcxGridTableView* TcxCustomGridPartViewInfo::TableView() const { return TableViewInfo()->TableView(); }

void TcxCustomGridPartViewInfo::GetBounds(TRect& R) { TableViewInfo()->GetPartBounds(this, R); }

// Clears the height as well as the rectangle: GetHeight falls back to FHeight when the bounds are
// empty, so a leftover value would still reserve room for a hidden part.
void TcxCustomGridPartViewInfo::CalculateInvisible() {
  FHeight = 0;
  Calculate(0, 0, 0, 0);
}

// FHeight must be set before GetBounds, because GetPartBounds asks this same part for its height
// while its rectangle may still be empty.
void TcxCustomGridPartViewInfo::CalculateVisible() {
  FHeight = CalculateHeight();
  TRect r;
  GetBounds(r);
  Calculate(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TcxCustomGridPartViewInfo::CalculatePart() {
  if (GetVisible())
    CalculateVisible();
  else
    CalculateInvisible();
}

// Non-empty bounds win over FHeight, so a newly stored FHeight only counts while the part has no
// rectangle yet.
Integer TcxCustomGridPartViewInfo::GetHeight() { return IsRectEmpty(Bounds) ? FHeight : Bounds.bottom - Bounds.top; }

TClass TcxCustomGridPartViewInfo::GetPainterClass() { return TcxCustomGridPartPainter::StaticClass(); }

bool TcxCustomGridPartViewInfo::HasCustomDrawBackground() { return TableView()->HasCustomDrawPartBackground(); }

// The inherited drawing has the first say; the view's custom draw is asked only if that did not
// finish the background.
bool TcxCustomGridPartViewInfo::CustomDrawBackground(TcxCanvas* ACanvas) {
  bool done = inherited::CustomDrawBackground(ACanvas);
  if (!done) TableView()->DoCustomDrawPartBackground(ACanvas, this, done);
  return done;
}

void TcxCustomGridPartViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  TableViewInfo()->InitHitTest(AHitTest);
}

// =======================================================================================
// The tabular view's layout.

TcxGridTableView* TcxGridTableViewInfo::TableView() const { return static_cast<TcxGridTableView*>(GridView()); }

// The cast is unchecked, so a descendant that overrides GetRecordsViewInfoClass must return a
// class derived from TcxGridRowsViewInfo.
TcxGridRowsViewInfo* TcxGridTableViewInfo::GetRowsViewInfo() const {
  return static_cast<TcxGridRowsViewInfo*>(RecordsViewInfo());
}

// A part that is not in the list is ignored.
void TcxGridTableViewInfo::RemovePart(TcxCustomGridPartViewInfo* APart) {
  auto it = std::find(FParts.begin(), FParts.end(), APart);
  if (it != FParts.end()) FParts.erase(it);
}

// A null class means the view has no such part, and the result is null. The caller takes ownership
// of the new object.
TcxCustomGridPartViewInfo* TcxGridTableViewInfo::createPart(TClass AClass) {
  return AClass ? As<TcxCustomGridPartViewInfo>(AClass->CreateInstance(this)) : nullptr;
}

// Any of these pointers may stay empty when its class getter returns null, so users of a part test
// it first. The indicator is created directly rather than through createPart, as it is a plain
// cell and not a part that takes height.
void TcxGridTableViewInfo::CreateViewInfos() {
  FGroupByBox.reset(createPart(GetGroupByBoxViewInfoClass()));
  FHeader.reset(createPart(GetHeaderViewInfoClass()));
  FFilter.reset(createPart(GetFilterViewInfoClass()));
  FFooter.reset(createPart(GetFooterViewInfoClass()));
  if (TClass indicatorClass = GetIndicatorViewInfoClass())
    FIndicator.reset(As<TcxCustomGridViewCellViewInfo>(indicatorClass->CreateInstance(this)));
  inherited::CreateViewInfos();
}

// Registered parts take themselves out of FParts as they are destroyed, so that list must still be
// alive here.
void TcxGridTableViewInfo::DestroyViewInfos(bool AIsRecreating) {
  inherited::DestroyViewInfos(AIsRecreating);
  FIndicator.reset();
  FFooter.reset();
  FHeader.reset();
  FGroupByBox.reset();
  FFilter.reset();
}

// Zero marks the cached data width as unknown. It has to be dropped here because the widths may
// come from the header cells that are about to be replaced.
void TcxGridTableViewInfo::RecreateViewInfos() {
  FDataWidth = 0;
  inherited::RecreateViewInfos();
}

// The header's items and the view's visible items must correspond index by index:
// CalculateDataRowHeight counts with this method and then reads VisibleItems(i).
Integer TcxGridTableViewInfo::columnCount() {
  if (auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(FHeader.get())) return header->GetItemCount();
  return TableView()->VisibleItemCount();
}

// AIndex must be below columnCount(). The header cells are preferred as the source, because they
// hold the laid-out position and width of the data.
void TcxGridTableViewInfo::columnDataSpan(Integer AIndex, Integer& ALeft, Integer& AWidth) {
  if (auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(FHeader.get())) {
    TcxGridColumnHeaderViewInfo* cell = header->GetItem(AIndex);
    ALeft = cell->GetDataCellLeft();
    AWidth = cell->GetDataWidth();
    return;
  }
  // Without a header part the columns follow each other from the rows' left edge, the
  // first one after the level indents.
  ALeft = ClientBounds().left - GetLeftPos() + GetLevelIndentsWidth();
  // With a client left of 12, a scroll position of 30, indents of 20 and a first column 80 wide,
  // column 1 starts at 12 - 30 + 20 + 80 = 82.
  for (Integer i = 0; i < AIndex; ++i) ALeft += TableView()->VisibleItems(i)->Width();
  AWidth = TableView()->VisibleItems(AIndex)->Width();
}

bool TcxGridTableViewInfo::isColumnVisible(Integer AIndex) {
  if (auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(FHeader.get())) return header->GetItem(AIndex)->Visible;
  Integer left = 0;
  Integer width = 0;
  columnDataSpan(AIndex, left, width);
  // The first column also owns the level indents before its data, so its left edge moves back by
  // them and the test below adds them to the width again; the right edge stays where it was. A
  // column that merely touches a client edge is not visible.
  if (AIndex == 0) left -= GetLevelIndentsWidth();
  TRect client = ClientBounds();
  return left < client.right && left + width + (AIndex == 0 ? GetLevelIndentsWidth() : 0) > client.left;
}

Integer TcxGridTableViewInfo::CalculateDataWidth() {
  Integer width = 0;
  Integer count = columnCount();
  for (Integer i = 0; i < count; ++i) {
    Integer left = 0;
    Integer columnWidth = 0;
    columnDataSpan(i, left, columnWidth);
    width += columnWidth;
  }
  // The indents are counted once for the whole row, and not at all without columns. Two columns of
  // 80 and 100 with indents of 20 give 200.
  if (count > 0) width += GetLevelIndentsWidth();
  if (width == 0 && TableView()->OptionsView()->ColumnAutoWidth()) width = ClientWidth();
  return width;
}

Integer TcxGridTableViewInfo::GetDataWidth() {
  // A width that comes out as zero is not remembered, so it is calculated again on the next call.
  if (FDataWidth == 0) FDataWidth = CalculateDataWidth();
  return FDataWidth;
}

TcxGridLines TcxGridTableViewInfo::GetGridLines() { return TableView()->OptionsView()->GridLines(); }

// The horizontal scroll position belongs to the table controller.
Integer TcxGridTableViewInfo::GetLeftPos() {
  auto* controller = dynamic_cast<TcxGridTableController*>(TableView()->Controller());
  return controller ? controller->LeftPos() : 0;
}

TBitmap* TcxGridTableViewInfo::GetGroupBackgroundBitmap() {
  return GetRowsViewInfo() ? GetRowsViewInfo()->BackgroundBitmap() : nullptr;
}

TColor TcxGridTableViewInfo::GetLevelColor(Integer ALevel) {
  TcxViewParams params;
  TableView()->Styles()->GetGroupParams(nullptr, ALevel, params);
  return params.Color;
}

// Alignment 0 stands above the client area and alignment 1 below it; a part with another value
// adds to neither sum. A hidden part adds 0 once it has been calculated.
Integer TcxGridTableViewInfo::GetTopPartsHeight() {
  Integer height = 0;
  for (TcxCustomGridPartViewInfo* part : FParts)
    if (part->GetAlignment() == 0) height += part->GetHeight();
  return height;
}

Integer TcxGridTableViewInfo::GetBottomPartsHeight() {
  Integer height = 0;
  for (TcxCustomGridPartViewInfo* part : FParts)
    if (part->GetAlignment() == 1) height += part->GetHeight();
  return height;
}

// A hidden indicator gives 0, so callers can add or subtract the width without testing the option
// themselves.
Integer TcxGridTableViewInfo::IndicatorWidth() {
  TcxGridTableOptionsView* options = TableView()->OptionsView();
  return options->Indicator() ? options->IndicatorWidth() : 0;
}

// One indent per grouped item, plus one for a master view. With two grouped items, a master view
// and a level indent of 20 this is (2 + 1) * 20 = 60.
Integer TcxGridTableViewInfo::GetLevelIndentsWidth() {
  return (TableView()->GroupedItemCount() + (TableView()->IsMaster() ? 1 : 0)) * LevelIndent();
}

TColor TcxGridTableViewInfo::GetGridLineColor() { return TableView()->OptionsView()->GetGridLineColor(); }

// Counts the new item row as well, since it takes room above the data rows without being a
// registered part. The scroll bar is added only on request and only while it shows.
Integer TcxGridTableViewInfo::GetNonDataHeight(bool AWithScrollBar) {
  Integer height = GetTopPartsHeight() + GetBottomPartsHeight();
  if (GetRowsViewInfo())
    if (TcxGridNewItemRowViewInfo* row = GetRowsViewInfo()->GetNewItemRow()) height += row->GetHeight();
  if (AWithScrollBar && Site()->IsHScrollBarVisible()) {
    TRect bar = Site()->GetHScrollBarBounds();
    height += bar.bottom - bar.top;
  }
  return height;
}

TcxBorders TcxGridTableViewInfo::GetCellBorders(bool AIsRightmost) {
  switch (GetGridLines()) {
    case glBoth:
      return TcxBorders{bRight, bBottom};
    case glNone:
      return TcxBorders{};
    case glVertical:
      return TcxBorders{bRight};
    case glHorizontal:
      // Without vertical lines only the rightmost cell draws a right border, which closes the grid
      // at its right edge.
      return AIsRightmost ? TcxBorders{bRight, bBottom} : TcxBorders{bBottom};
  }
  return TcxBorders{};
}

void TcxGridTableViewInfo::GetPartBounds(TcxCustomGridPartViewInfo* APart, TRect& R) {
  R = IsCalculating() ? ClientBounds() : GetDefaultClientBounds();
  // A scrollable part shifts left with the horizontal scroll position. An auto-width part that
  // does not scroll spans the full view instead, the indicator column included.
  if (APart->IsScrollable()) {
    R.left -= GetLeftPos();
  } else if (APart->IsAutoWidth()) {
    R.left = Bounds().left;
    R.right = Bounds().right;
  }
  if (!APart->IsAutoWidth()) R.right = R.left + APart->CalculateWidth();
  // Walks from the last part back to the wanted one, moving outward by each height, so parts later
  // in the list lie nearer the client area. Starting at a top of 60, with a first part 40 high and
  // a second 20 high, the second gets 40 to 60 and the first 0 to 40. Parts of the other alignment
  // move only the opposite edge, which is then set again from this part's own height.
  for (Integer i = GetPartCount() - 1; i >= 0; --i) {
    TcxCustomGridPartViewInfo* part = GetPart(i);
    if (part->GetAlignment() == 0)
      R.top -= part->GetHeight();
    else if (part->GetAlignment() == 1)
      R.bottom += part->GetHeight();
    if (part == APart) break;
  }
  if (APart->GetAlignment() == 0)
    R.bottom = R.top + APart->GetHeight();
  else if (APart->GetAlignment() == 1)
    R.top = R.bottom - APart->GetHeight();
}

// Depends on the part heights, so it gives the final client area only after all parts have been
// calculated.
TRect TcxGridTableViewInfo::GetDefaultClientBounds() {
  TRect r = Bounds();
  r.left += IndicatorWidth();
  r.top += GetTopPartsHeight();
  r.bottom -= GetBottomPartsHeight();
  return r;
}

void TcxGridTableViewInfo::AfterCalculate() {
  inherited::AfterCalculate();
  // Rows of another height fit the screen another number of times: the data set's grid-mode
  // window is sized again once this layout is done (the controller does nothing outside
  // grid mode). The height is compared with the one the window was last sized for, not with
  // the one before this layout: a layout run again inside this one (a scroll bar shown or
  // hidden) has already seen the new height.
  if (IsInternalUse() || IsCalculatingSize() || !GetRowsViewInfo()) return;
  Integer height = GetRowsViewInfo()->DataRowHeight();
  if (height == FGridModeRowHeight) return;
  // Stored before the check is posted, so the next layout with the same row height stops at the
  // test above and posts nothing.
  FGridModeRowHeight = height;
  Controller()->PostGridModeBufferCountCheck();
}

// The order matters: part heights decide the client bounds, and the indicator and the rows are
// placed by those bounds.
void TcxGridTableViewInfo::DoCalculate() {
  RecreateViewInfos();
  for (TcxCustomGridPartViewInfo* part : {FGroupByBox.get(), FHeader.get(), FFilter.get(), FFooter.get()})
    if (part) part->CalculatePart();
  SetClientBounds(GetDefaultClientBounds());
  if (FIndicator) {
    // The indicator starts beside the header, not at the first row: a client top of 60 and a
    // header height of 20 put it at 40. Without a header it starts at the client top.
    Integer headerHeight = FHeader ? FHeader->GetHeight() : 0;
    FIndicator->Calculate(Bounds().left, ClientBounds().top - headerHeight);
  }
  inherited::DoCalculate();
}

TClass TcxGridTableViewInfo::GetIndicatorViewInfoClass() { return TcxGridIndicatorViewInfo::StaticClass(); }
TClass TcxGridTableViewInfo::GetHeaderViewInfoClass() { return TcxGridHeaderViewInfo::StaticClass(); }
TClass TcxGridTableViewInfo::GetHeaderViewInfoSpecificClass() { return TcxGridHeaderViewInfoSpecific::StaticClass(); }

TClass TcxGridTableViewInfo::GetRecordsViewInfoClass() { return TcxGridRowsViewInfo::StaticClass(); }

// Header and footer are included because they move sideways with the columns; the indicator stays
// put and is left out.
void TcxGridTableViewInfo::GetHorizontalScrollableArea(TRect& R) {
  R = ClientBounds();
  if (FHeader) R.top -= FHeader->GetHeight();
  if (FFooter) R.bottom += FFooter->GetHeight();
}

// The indicator is included because its cells follow the rows. The area begins at the data area,
// below the new item row, which therefore stays in place.
void TcxGridTableViewInfo::GetVerticalScrollableArea(TRect& R) {
  R = ClientBounds();
  R.left -= IndicatorWidth();
  if (GetRowsViewInfo()) R.top = GetRowsViewInfo()->DataArea().top;
}

// Scrollable parts follow the rows sideways only; DY is left to the inherited method.
void TcxGridTableViewInfo::OffsetRecords(Integer DX, Integer DY) {
  for (TcxCustomGridPartViewInfo* part : FParts)
    if (part->IsScrollable()) part->Offset(DX, 0);
  inherited::OffsetRecords(DX, DY);
}

// Negative ADelta moves the rows up, positive moves them down. AScrollRect is given in positions
// before the move, AExposedRect in positions after it.
void TcxGridTableViewInfo::GetVertScrollRects(Integer ADelta, TRect& AExposedRect, TRect& AScrollRect) {
  TRect area;
  GetVerticalScrollableArea(area);
  TcxGridRowsViewInfo* rows = GetRowsViewInfo();
  AScrollRect = area;
  AExposedRect = area;
  if (ADelta < 0) {
    AScrollRect.top -= ADelta;
    // Stops at the last row but one, because the last visible row may be cut off and has to be
    // painted anew. With an area of 100 to 300, ten rows of 20 and a delta of -20, rows at 120 to
    // 280 move to 100 to 260, and 260 to 300 is exposed.
    if (rows->VisibleCount() > 1) AScrollRect.bottom = rows->Row(rows->VisibleCount() - 2)->Bounds.bottom;
    AExposedRect.top = AScrollRect.bottom + ADelta;
  } else {
    AScrollRect.bottom -= ADelta;
    // The first row is left out of the scrolled part and repainted. In the same area with a delta
    // of 20, 120 to 280 is scrolled and 100 to 140 is exposed.
    if (rows->Count() > 1 && rows->Row(1)) AScrollRect.top = rows->Row(1)->Bounds.top;
    AExposedRect.bottom = AScrollRect.top + ADelta;
  }
}

// The sign works as in the vertical case. With an area from 12 to 412 and a delta of -30, 42 to
// 412 is scrolled and 382 to 412 is exposed.
void TcxGridTableViewInfo::GetHorzScrollRects(Integer ADelta, TRect& AExposedRect, TRect& AScrollRect) {
  TRect area;
  GetHorizontalScrollableArea(area);
  AScrollRect = area;
  AExposedRect = area;
  if (ADelta < 0) {
    AScrollRect.left -= ADelta;
    AExposedRect.left = AScrollRect.right + ADelta;
  } else {
    AScrollRect.right -= ADelta;
    AExposedRect.right = AScrollRect.left + ADelta;
  }
}

// Counts whole rows only, ignores the scroll bar, and needs an existing rows area. A view 400 high
// with 60 of non-data height, rows of 20 and separators of 2 gives 340 / 22 = 15.
Integer TcxGridTableViewInfo::GetVisibleRecordCountEstimate() {
  Integer step = GetRowsViewInfo()->DataRowHeight() + TableView()->OptionsView()->RowSeparatorWidth();
  if (step <= 0) return 0;
  return (Bounds().bottom - Bounds().top - GetNonDataHeight(false)) / step;
}

Integer TcxGridTableViewInfo::GetGridModeBufferCountEstimate() {
  Integer height = GetRowsViewInfo() ? GetRowsViewInfo()->DataRowHeight() : 0;
  if (height == 0) {
    // Not laid out yet: the window is sized again once the rows know their height.
    Controller()->PostGridModeBufferCountCheck();
    return 0;
  }
  // Uses the screen height, not the view's, so resizing the view does not change the count. A
  // screen of 1080 and rows of 20 give 54 + 2 = 56.
  return GetSystemMetrics(SM_CYSCREEN) / height + 2;
}

// Finds the height that holds as many whole rows as fit, but no more than there are records plus
// AExtraRows. With 250 available, 50 of non-data and rows of 20, ten fit; with six records and one
// extra row the answer is 50 + 7 * 20 = 190. At least one row is assumed to fit, so the result can
// exceed the available height.
Integer TcxGridTableViewInfo::GetHeightForRowCount(Integer AAvailableHeight, Integer AExtraRows) {
  Integer rowHeight = std::max<Integer>(GetRowsViewInfo()->DataRowHeight(), 1);
  Integer nonData = GetNonDataHeight(true);
  Integer n = std::max<Integer>((AAvailableHeight - nonData) / rowHeight, 1);
  if (AExtraRows + ViewData()->RecordCount() < n) n = ViewData()->RecordCount() + AExtraRows;
  return nonData + n * rowHeight;
}

Integer TcxGridTableViewInfo::GetHeightOfRows(Integer ACount) {
  return GetNonDataHeight(true) + ACount * GetRowsViewInfo()->DataRowHeight();
}

// Runs a real layout in a rectangle at the parked position, replacing the current one. The
// rectangle's top is 0, so the bottom of the last visible row is already a height and only the
// bottom parts have to be added.
void TcxGridTableViewInfo::CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, bool& AFullyVisible) {
  Calculate(TRect{cxGridParkedSiteLeft, 0, cxGridParkedSiteLeft + AMaxSize.x, AMaxSize.y});
  TcxGridRowsViewInfo* rows = GetRowsViewInfo();
  if (rows->VisibleCount() > 0) {
    AHeight = rows->Row(rows->VisibleCount() - 1)->Bounds.bottom + GetBottomPartsHeight();
    // Every row from the top shows, and the last one whole (an expanded last row's details
    // included).
    auto* controller = dynamic_cast<TcxGridTableController*>(TableView()->Controller());
    AFullyVisible = ViewData()->RecordCount() - GetTopRecordIndex() == rows->VisibleCount() &&
                    !(controller && controller->IsLastDetailPartlyVisible(true));
  } else {
    // Without rows, room for one data row is kept.
    AHeight = GetNonDataHeight(false) + rows->DataRowHeight();
    AFullyVisible = true;
  }
  inherited::CalculateHeight(AMaxSize, AHeight, AFullyVisible);
}

void TcxGridTableViewInfo::CalculateWidth(Integer AMaxSize, Integer& AWidth) {
  if (TableView()->OptionsView()->ColumnAutoWidth())
    AWidth = Site()->ClientWidth();
  else
    AWidth = IndicatorWidth() + GetDataWidth();
  inherited::CalculateWidth(AMaxSize, AWidth);
}

// The order decides who gets a point: the customization form, then the indicator, then the visible
// parts in list order, and last the inherited test. Indicator and parts are asked only for points
// inside the site's client rectangle.
TcxCustomGridHitTest* TcxGridTableViewInfo::GetHitTest(const TPoint& P) {
  // The open customization form lies above the grid: a point over it is the form's.
  auto* controller = dynamic_cast<TcxGridTableController*>(TableView()->Controller());
  if (controller && controller->IsPointOverCustomizationForm(P)) {
    auto* hit = static_cast<TcxGridCustomozationFormHitTest*>(
        TcxCustomGridHitTest::Instance(TcxGridCustomozationFormHitTest::StaticClass(), P));
    // The form is not a cell of this layout, so code that reads this hit must expect a null
    // ViewInfo and use GridView instead.
    hit->ViewInfo = nullptr;
    hit->GridView = TableView();
    return hit;
  }
  if (PtInRect(Site()->ClientRect(), P)) {
    if (FIndicator)
      if (TcxCustomGridHitTest* result = FIndicator->GetHitTest(P)) return result;
    for (TcxCustomGridPartViewInfo* part : FParts)
      if (part->GetVisible())
        if (TcxCustomGridHitTest* result = part->GetHitTest(P)) return result;
  }
  return inherited::GetHitTest(P);
}

// =======================================================================================
// The rows area.

TcxGridTableViewInfo* TcxGridRowsViewInfo::TableViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(GridViewInfo());
}
TcxGridTableView* TcxGridRowsViewInfo::TableView() const { return TableViewInfo()->TableView(); }

// Gives null outside the range instead of failing, which lets callers ask for a neighbour without
// checking first.
TcxCustomGridRowViewInfo* TcxGridRowsViewInfo::Row(Integer AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? static_cast<TcxCustomGridRowViewInfo*>(Items(AIndex)) : nullptr;
}

void TcxGridRowsViewInfo::CalculateRowHeights() {
  FContentRowHeight = CalculateDataRowHeight();
  FDataRowHeight = GetDataRowHeight();
  FGroupRowHeight = CalculateGroupRowHeight();
}

void TcxGridRowsViewInfo::GetDataAreaBounds(TRect& R) {
  R = FBounds;
  if (TcxGridNewItemRowViewInfo* row = GetNewItemRow()) R.top += row->GetHeight();
}

// A height set in the options is taken as it is, with no grid line added; 0 means it is worked out
// from the group font.
Integer TcxGridRowsViewInfo::CalculateGroupRowHeight() {
  if (Integer height = TableView()->OptionsView()->GroupRowHeight()) return height;
  TcxViewParams params;
  TableView()->Styles()->GetGroupParams(nullptr, 0, params);
  return GetRowHeightForFont(params);
}

// An assigned height wins unchanged. Otherwise the tallest default cell among the columns decides,
// plus the horizontal grid line: cells of 17 and 21 with a line of 1 give 22. With no columns, one
// text line in the record font plus 4 pixels stands in.
Integer TcxGridRowsViewInfo::CalculateDataRowHeight() {
  if (Integer height = TableView()->OptionsView()->DataRowHeight()) return height;
  TcxGridTableViewInfo* viewInfo = TableViewInfo();
  Integer count = viewInfo->columnCount();
  Integer height = 0;
  if (count > 0) {
    for (Integer i = 0; i < count; ++i) {
      TcxCustomGridTableItem* item = TableView()->VisibleItems(i);
      TcxViewParams params;
      item->Styles()->GetContentParams(nullptr, params);
      height = std::max(height, item->GetDefaultCellHeight(viewInfo->Canvas(), params.Font));
    }
  } else {
    TcxViewParams params;
    TableView()->Styles()->GetRecordContentParams(nullptr, nullptr, params);
    if (params.Font) viewInfo->Canvas()->SetFont(params.Font);
    height = viewInfo->Canvas()->TextHeight("Qq") + 4;
  }
  return AdjustRowHeight(height);
}

Integer TcxGridRowsViewInfo::GetDataRowStep() { return GetSeparatorWidth() + FDataRowHeight; }

TBitmap* TcxGridRowsViewInfo::GetBackgroundBitmap() { return TableView()->BackgroundBitmaps()->GetBitmap(bbGroup); }

Integer TcxGridRowsViewInfo::GetDataWidth() { return TableViewInfo()->GetDataWidth(); }
Integer TcxGridRowsViewInfo::GetSeparatorWidth() { return TableView()->OptionsView()->RowSeparatorWidth(); }
bool TcxGridRowsViewInfo::HasNewItemRow() { return TableView()->OptionsView()->NewItemRow(); }
bool TcxGridRowsViewInfo::CanDataRowSize() { return TableView()->OptionsCustomize()->DataRowSizing(); }
TcxGridLines TcxGridRowsViewInfo::GetGridLines() { return TableView()->OptionsView()->GridLines(); }
bool TcxGridRowsViewInfo::IsDataRowHeightAssigned() { return TableView()->OptionsView()->DataRowHeight() != 0; }
TClass TcxGridRowsViewInfo::GetCellsAreaViewInfoClass() { return TcxGridDataRowCellsAreaViewInfo::StaticClass(); }
TClass TcxGridRowsViewInfo::GetPainterClass() { return TcxGridRowsPainter::StaticClass(); }

// With vertical lines only, cells draw no bottom border, so an extra line is wanted to close the
// rows. A separator makes it unnecessary. A null row asks for the view's general separator width.
bool TcxGridRowsViewInfo::HasLastHorzGridLine(TcxCustomGridRowViewInfo* ARow) {
  if (GetGridLines() != glVertical) return false;
  return ARow ? ARow->SeparatorWidth() == 0 : GetSeparatorWidth() == 0;
}

// The row has to hold the expand button as well as the text, so the larger decides. Text of 13, a
// button of 9 and a horizontal line of 1 give 13 + 4 + 1 = 18.
Integer TcxGridRowsViewInfo::GetRowHeightForFont(const TcxViewParams& AParams) {
  TcxCanvas* canvas = TableViewInfo()->Canvas();
  if (AParams.Font) canvas->SetFont(AParams.Font);
  Integer height = std::max(canvas->TextHeight("Qq"), TableViewInfo()->LookAndFeelPainter()->GetExpandBoxSize());
  return AdjustRowHeight(height + 4);
}

// During the counting pass in CalculateVisibleCount the room left is already known for the row
// being measured, so that value is returned and ATop is not looked at.
Integer TcxGridRowsViewInfo::GetRestHeight(Integer ATop) {
  return FCalculatingRows ? FRestHeight : GetAvailableHeight(ATop);
}

Integer TcxGridRowsViewInfo::AdjustRowHeight(Integer AHeight) {
  TcxGridLines lines = GetGridLines();
  return lines == glBoth || lines == glHorizontal ? AHeight + TableViewInfo()->GetGridLineWidth() : AHeight;
}

// The sign is turned into a scroll direction: 2 rows of 20 give -40, as the contents move up, and
// -2 gives 40. Both directions measure from the first laid-out row, and rows beyond Count() add
// nothing.
Integer TcxGridRowsViewInfo::GetPixelHeightOfRows(Integer ACount) {
  Integer height = 0;
  for (Integer i = 0; i < std::abs(ACount) && i < Count(); ++i)
    if (TcxCustomGridRecordViewInfo* row = Items(i)) height += row->GetHeight();
  return ACount > 0 ? -height : height;
}

// With a scrollable header the rows take the full data width and shift by the scroll position, so
// that they stay under their columns.
TRect TcxGridRowsViewInfo::GetBounds() {
  TRect r = TableViewInfo()->ClientBounds();
  if (HasScrollableHeader()) {
    r.left -= TableViewInfo()->GetLeftPos();
    r.right = r.left + GetDataWidth();
  }
  return r;
}

// An assigned data row height switches automatic height off, even when the cell option is on.
bool TcxGridRowsViewInfo::GetAutoRecordHeight() {
  return TableView()->OptionsView()->CellAutoHeight() && !IsDataRowHeightAssigned();
}

// Reads the bottom of the row before, so rows have to be placed in ascending order. If that row
// has no layout, the top of the data area is used.
Integer TcxGridRowsViewInfo::GetRecordTop(Integer APosition) {
  if (APosition == 0) return FDataArea.top;
  TcxCustomGridRecordViewInfo* previous = GetItem(APosition - 1);
  return previous ? previous->Bounds.bottom : FDataArea.top;
}

void TcxGridRowsViewInfo::OffsetRecord(Integer APosition, Integer APixels) {
  if (TcxCustomGridRecordViewInfo* row = Items(APosition)) row->MoveBy(0, APixels);
}

// Measures rows downward until the data area is full. FVisibleCount counts rows that fit whole,
// while FLaidOutCount also includes a last row that is cut off. In an area from 100 to 170 with
// rows of 20, four are laid out and three count as visible.
void TcxGridRowsViewInfo::CalculateVisibleCount() {
  FVisibleCount = 0;
  FLaidOutCount = 0;
  FSpareHeight = 0;
  FTallestRowHeight = 0;
  if (TopRecordIndex() == -1) return;
  Integer top = FDataArea.top;
  Integer n = GetAvailableRecordCount();
  FCalculatingRows = true;
  for (Integer i = 0; i < n; ++i) {
    ++FLaidOutCount;
    // Must be set before the row is fetched and measured, because GetRestHeight hands it out while
    // FCalculatingRows is on.
    FRestHeight = GetAvailableHeight(top);
    TcxCustomGridRowViewInfo* row = static_cast<TcxCustomGridRowViewInfo*>(GetItem(i));
    // A record without a layout of its own (a kind of row not laid out) ends the rows.
    if (!row) {
      --FLaidOutCount;
      break;
    }
    // Comes before the height is read, so that the height follows the master row's check of the
    // room for its details.
    if (auto* master = dynamic_cast<TcxGridMasterDataRowViewInfo*>(row)) master->CheckDetailsRoom();
    Integer height = row->GetHeightInLayout();
    FTallestRowHeight = std::max(FTallestRowHeight, height);
    top += height;
    if (top > FDataArea.bottom) break;
    ++FVisibleCount;
    // A row ending exactly at the bottom fills the area; going on would lay out a row of which
    // nothing shows.
    if (top == FDataArea.bottom) break;
  }
  FCalculatingRows = false;
  // Room is spare only when all available records fit whole. Three rows of 20 in an area of 90
  // leave 30, which GetSpareRecordCount turns into 30 / 20 = 1.
  if (FVisibleCount == n) FSpareHeight = std::max<Integer>(0, FDataArea.bottom - top);
  // A first row taller than the whole area still counts as visible, so callers do not take the
  // view for an empty one.
  if (FVisibleCount == 0 && FLaidOutCount > 0) FVisibleCount = 1;
  truncateItems(FLaidOutCount);
}

// Counted with the tallest row laid out, so that the answer never promises more rows than
// fit: a page worked out from it is at most full.
Integer TcxGridRowsViewInfo::GetSpareRecordCount() {
  return FTallestRowHeight > 0 ? FSpareHeight / FTallestRowHeight : 0;
}

// Heights come first since the later steps depend on them, then the bounds, the data area below
// the new item row, and the count. Rows are placed last, when it is known how many there are.
void TcxGridRowsViewInfo::CalculateBounds() {
  CalculateRowHeights();
  inherited::CalculateBounds();
  GetDataAreaBounds(FDataArea);
  if (IsDirectionNormal())
    if (TcxGridNewItemRowViewInfo* row = GetNewItemRow()) row->CalculateAt(FDataArea.left, FBounds.top);
  CalculateVisibleCount();
  if (IsDirectionNormal() && TopRecordIndex() != -1)
    for (Integer i = 0; i < FLaidOutCount; ++i) calculateItemAt(i);
}

// Only DX is applied to the data area, the new item row and the rows here; DY goes no further than
// the inherited call.
void TcxGridRowsViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  OffsetRect(FDataArea, DX, 0);
  if (TcxGridNewItemRowViewInfo* row = GetNewItemRow()) row->MoveBy(DX, 0);
  for (Integer i = 0; i < Count(); ++i)
    if (TcxCustomGridRecordViewInfo* row = Items(i)) row->MoveBy(DX, 0);
}

// =======================================================================================
// The tabular view's painter.

TcxGridTableViewInfo* TcxGridTablePainter::TableViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(ViewInfo());
}

// A view without this part draws nothing here. The same holds for the footer, group-by box, header
// and indicator below.
void TcxGridTablePainter::DrawFilterBox() {
  if (TcxCustomGridPartViewInfo* part = TableViewInfo()->FilterViewInfo()) part->Paint(Canvas());
}
void TcxGridTablePainter::DrawFooter() {
  if (TcxCustomGridPartViewInfo* part = TableViewInfo()->FooterViewInfo()) part->Paint(Canvas());
}
void TcxGridTablePainter::DrawGroupByBox() {
  if (TcxCustomGridPartViewInfo* part = TableViewInfo()->GroupByBoxViewInfo()) part->Paint(Canvas());
}
void TcxGridTablePainter::DrawHeader() {
  if (TcxCustomGridPartViewInfo* part = TableViewInfo()->HeaderViewInfo()) part->Paint(Canvas());
}
void TcxGridTablePainter::DrawIndicator() {
  if (TcxCustomGridViewCellViewInfo* indicator = TableViewInfo()->IndicatorViewInfo()) indicator->Paint(Canvas());
}

void TcxGridTablePainter::PaintContent() {
  DrawGroupByBox();
  DrawFilterBox();
  DrawIndicator();
  DrawHeader();
  DrawFooter();
  inherited::PaintContent();
}

// True means the line has been taken over and will be drawn after the records. On false, outside
// DrawRecords, the caller has to draw it itself.
bool TcxGridTablePainter::AddGridLine(const TRect& R) {
  if (!FCollectingGridLines) return false;
  FGridLines.push_back(R);
  return true;
}

// Lines are collected while the records paint and drawn in one call afterwards, so they lie on top
// of the row backgrounds.
void TcxGridTablePainter::DrawRecords() {
  FGridLines.clear();
  FCollectingGridLines = true;
  // Runs on every way out, an exception included, so lines of an unfinished paint do not turn up
  // in the next one.
  ScopeExit stopCollecting([this] {
    FCollectingGridLines = false;
    FGridLines.clear();
  });
  inherited::DrawRecords();
  drawGridLines();
}

void TcxGridTablePainter::drawGridLines() {
  if (FGridLines.empty()) return;
  // One polyline of two points per line: a one-pixel-high rectangle is a horizontal line
  // along its top, any other a vertical line down its left edge.
  std::vector<POINT> points;
  std::vector<DWORD> counts(FGridLines.size(), 2);
  points.reserve(FGridLines.size() * 2);
  // GDI leaves out the end point of a line, which suits rectangles whose right and bottom are
  // exclusive: a rectangle from 10 to 110 across and 40 to 41 down covers pixels 10 to 109 of row
  // 40.
  for (const TRect& r : FGridLines) {
    if (r.bottom - r.top == 1) {
      points.push_back(POINT{r.left, r.top});
      points.push_back(POINT{r.right, r.top});
    } else {
      points.push_back(POINT{r.left, r.top});
      points.push_back(POINT{r.left, r.bottom});
    }
  }
  HDC dc = Canvas()->Handle();
  GdiPen pen(CreatePen(PS_SOLID, 1, ColorToRGB(TableViewInfo()->GetGridLineColor())));
  // Declared after the pen, so it is destroyed first: the pen must be out of the device context
  // before it is deleted.
  GdiSelection selectPen(dc, pen.Handle());
  PolyPolyline(dc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
}

// A background bitmap rules out moving pixels, since the picture would travel with the rows.
bool TcxGridTablePainter::CanScrollRecordsRegion() {
  if (!inherited::CanScrollRecordsRegion()) return false;
  TcxGridTableBackgroundBitmaps* bitmaps = static_cast<TcxGridTableView*>(GridView())->BackgroundBitmaps();
  return !bitmaps->GetBitmap(bbGroup) && !bitmaps->GetBitmap(bbFooter);
}

void TcxGridTablePainter::ScrollRecordsRegionBy(Integer ADistance) {
  TcxGridRowsViewInfo* rows = TableViewInfo()->GetRowsViewInfo();
  Integer dy = rows ? rows->ScrollPixels() : 0;
  // Without a pixel distance from the rows area there is nothing to move, so the whole view is
  // refreshed instead.
  if (dy == 0) {
    GridView()->ViewChanged();
    return;
  }
  ScrollRecordsRegionByPixels(0, dy);
}

void TcxGridTablePainter::ScrollRecordsRegionByPixels(Integer DX, Integer DY) {
  if (DX != 0 && !canScrollSideways()) {
    GridView()->ViewChanged();
    return;
  }
  TRect exposed;
  TRect scrolled;
  TRect area;
  // One direction per call is expected: a DY other than 0 selects the vertical rectangles whatever
  // DX is.
  if (DY != 0) {
    TableViewInfo()->GetVertScrollRects(DY, exposed, scrolled);
    TableViewInfo()->GetVerticalScrollableArea(area);
  } else {
    TableViewInfo()->GetHorzScrollRects(DX, exposed, scrolled);
    TableViewInfo()->GetHorizontalScrollableArea(area);
  }
  // The whole scrollable area moves: moving only the scrolled rectangle, clipped to
  // itself, would drop the pixels that leave it and leave the strip they should cover
  // showing the old rows. What the move uncovers is invalidated with the exposed strip.
  HWND handle = Site()->Handle();
  RECT clip = area;
  ScrollWindowEx(handle, DX, DY, &clip, &clip, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  Site()->WindowContentsMoved();
  // The exposed strip is in positions after the move, so it is invalidated once the pixels have
  // been shifted. It can be larger than what the move uncovers, as it also takes in the edge row
  // that was left out of the scrolled part.
  RECT invalid = exposed;
  ::InvalidateRect(handle, &invalid, FALSE);
  // Sideways scrolling paints the strip at once instead of waiting for the next paint message.
  if (DX != 0) Site()->Update();
}
