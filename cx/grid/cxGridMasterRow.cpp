// The layout and painting of the tabular view's master rows: the expand button column, the
// details site that shows the active detail view under the row's cells, and the area that
// frames it.
#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridLevel.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridViewData.h"

// =======================================================================================
// Expand button column.

TcxGridMasterDataRowViewInfo* TcxGridExpandButtonCellViewInfo::MasterRowViewInfo() const {
  return static_cast<TcxGridMasterDataRowViewInfo*>(RecordViewInfo());
}

Integer TcxGridExpandButtonCellViewInfo::GetButtonColumnWidth() { return MasterRowViewInfo()->LevelIndent(); }

Integer TcxGridExpandButtonCellViewInfo::CalculateHeight() {
  TcxGridMasterDataRowViewInfo* row = MasterRowViewInfo();
  Integer height = row->GetDataHeight();
  if (row->DetailsSiteVisible()) height += row->DetailsAreaViewInfo()->CalculateHeight();
  return height;
}

// Measured from the client's left edge, not from the row: while the rows are scrolled
// sideways the column grows to the left and its right edge stays put.
Integer TcxGridExpandButtonCellViewInfo::CalculateWidth() {
  TcxGridMasterDataRowViewInfo* row = MasterRowViewInfo();
  return row->TableViewInfo()->ClientBounds().left + row->GetRowIndentWidth() + GetButtonColumnWidth() -
         row->GetDataLeft();
}

TBitmap* TcxGridExpandButtonCellViewInfo::GetBackgroundBitmap() { return MasterRowViewInfo()->GetBackgroundBitmap(); }

TcxGridBorders TcxGridExpandButtonCellViewInfo::GetBorders() {
  TcxGridBorders borders = TableViewInfo()->GetCellBorders(true);
  if (GridRecord()->Expanded() && borders.Contains(bBottom))
    borders.Include(bRight);
  else
    borders.Exclude(bRight);
  return borders;
}

void TcxGridExpandButtonCellViewInfo::GetBorderBounds(TcxBorder ASide, TRect& R) {
  inherited::GetBorderBounds(ASide, R);
  if (ASide != bRight) return;
  R.top += MasterRowViewInfo()->GetDataHeight();
  if (Borders.Contains(bBottom)) R.top -= GetBorderWidth(bBottom);
}

TClass TcxGridExpandButtonCellViewInfo::GetPainterClass() { return TcxGridExpandButtonCellPainter::StaticClass(); }

void TcxGridExpandButtonCellPainter::DrawBorder(TcxBorder ASide) {
  inherited::DrawBorder(ASide);
  if (ASide != bRight) return;
  // Beside the data part the column and the row's first cell meet without a line.
  TRect line;
  ViewInfo()->GetBorderBounds(bRight, line);
  TRect beside{line.left, ViewInfo()->Bounds.top, line.right, line.top};
  if (IsRectEmpty(beside)) return;
  Canvas()->Brush()->SetColor(ViewInfo()->Params.Color);
  Canvas()->FillRectangle(beside);
}

// =======================================================================================
// Details area.

TcxGridMasterDataRowViewInfo* TcxGridDetailsAreaViewInfo::MasterRowViewInfo() const {
  return static_cast<TcxGridMasterDataRowViewInfo*>(RecordViewInfo());
}

Integer TcxGridDetailsAreaViewInfo::CalculateHeight() { return MasterRowViewInfo()->DetailsSiteViewInfo()->GetHeight(); }
Integer TcxGridDetailsAreaViewInfo::CalculateWidth() {
  return MasterRowViewInfo()->DetailsSiteViewInfo()->GetMaxWidth();
}

TcxGridBorders TcxGridDetailsAreaViewInfo::GetBorders() {
  TcxGridLines lines = MasterRowViewInfo()->TableView()->OptionsView()->GridLines();
  return lines == glBoth || lines == glHorizontal ? TcxGridBorders{bBottom} : TcxGridBorders{};
}

// =======================================================================================
// Details site.

TcxGridDetailsSiteViewInfo::TcxGridDetailsSiteViewInfo(TcxGridMasterDataRowViewInfo* AMasterRow)
    : TcxCustomGridDetailsSiteViewInfo(AMasterRow->TableView()->Level()), FMasterRow(AMasterRow) {}

TcxGridMasterDataRow* TcxGridDetailsSiteViewInfo::MasterRecord() const { return FMasterRow->MasterRecord(); }

TcxGridMasterTableViewInfoCacheItem* TcxGridDetailsSiteViewInfo::cacheItem() const {
  return dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(FMasterRow->CacheItem());
}

TcxCanvas* TcxGridDetailsSiteViewInfo::GetCanvas() { return FMasterRow->TableViewInfo()->Canvas(); }

TcxCustomLookAndFeelPainterClass TcxGridDetailsSiteViewInfo::GetLookAndFeelPainter() {
  return FMasterRow->TableViewInfo()->LookAndFeelPainter();
}

// One measurement gives the height, the normal height and whether the details fit whole;
// the three are stored together. The detail view's trial layout keeps the width it had: a
// view never laid out yet is first laid out off the screen at the width the site gives it,
// or the trial would find it too narrow and count a horizontal scroll bar it will not show.
Integer TcxGridDetailsSiteViewInfo::GetHeight() {
  TcxGridMasterTableViewInfoCacheItem* item = cacheItem();
  if (item && item->IsDetailsHeightAssigned() && CachedHeightFits(item)) {
    FullyVisible = item->DetailsFullyVisible();
    if (item->IsDetailsNormalHeightAssigned()) NormalHeight = item->DetailsNormalHeight();
    return item->DetailsHeight();
  }
  if (TcxCustomGridView* view = GetActiveView()) {
    const Integer clientWidth = GetWidth() - NonClientWidth();
    const TRect bounds = view->ViewInfo()->Bounds();
    if (bounds.right - bounds.left != clientWidth)
      view->ViewInfo()->Calculate(TRect{cxGridParkedSiteLeft, 0, cxGridParkedSiteLeft + clientWidth,
                                        std::max(0, GetMaxHeight() - NonClientHeight())});
  }
  const Integer height = CalculateHeight();
  if (item) {
    item->SetDetailsHeight(height);
    item->SetDetailsFullyVisible(FullyVisible);
    if (!item->IsDetailsNormalHeightAssigned()) item->SetDetailsNormalHeight(NormalHeight);
  }
  return height;
}

// A stored height holds while the room the row gives its details allows it: details cut off
// at the room they had are measured again when the room changed (the master scrolled them
// further into view, or back), and whole details again when they no longer fit.
bool TcxGridDetailsSiteViewInfo::CachedHeightFits(TcxGridMasterTableViewInfoCacheItem* AItem) {
  const Integer height = AItem->DetailsHeight();
  const Integer room = GetMaxHeight();
  return height <= room && (AItem->DetailsFullyVisible() || height == room);
}

Integer TcxGridDetailsSiteViewInfo::GetNormalHeight() {
  TcxGridMasterTableViewInfoCacheItem* item = cacheItem();
  if (item && item->IsDetailsNormalHeightAssigned()) return item->DetailsNormalHeight();
  GetHeight();
  return NormalHeight;
}

Integer TcxGridDetailsSiteViewInfo::GetWidth() {
  TcxGridMasterTableViewInfoCacheItem* item = cacheItem();
  if (item && item->IsDetailsWidthAssigned()) return item->DetailsWidth();
  const Integer width = inherited::GetWidth();
  if (item) item->SetDetailsWidth(width);
  return width;
}

Integer TcxGridDetailsSiteViewInfo::GetMaxHeight() {
  Integer height = FMasterRow->MaxDetailsHeight();
  Level()->CheckHeight(height);
  return height;
}

Integer TcxGridDetailsSiteViewInfo::GetMaxNormalHeight() {
  Integer height = 2147483647;
  Level()->CheckHeight(height);
  return height;
}

Integer TcxGridDetailsSiteViewInfo::GetMaxWidth() {
  const TRect client = FMasterRow->TableViewInfo()->ClientBounds();
  return client.right - client.left - FMasterRow->GetRowIndentWidth() - FMasterRow->LevelIndent();
}

// Asked only while the row is expanded: a collapsed row makes no detail view. Nor does a
// layout that runs while the data controller is being updated: the update may be freeing
// the detail views.
TcxCustomGridView* TcxGridDetailsSiteViewInfo::FindActiveView() {
  TcxGridMasterDataRow* row = MasterRecord();
  if (!row || !row->Expanded()) return nullptr;
  if (row->DataController()->IsUpdateLocked()) return row->ExistingActiveDetailGridView();
  return row->ActiveDetailGridView();
}

TcxGridLevel* TcxGridDetailsSiteViewInfo::GetActiveLevel() {
  TcxGridMasterDataRow* row = MasterRecord();
  return row ? row->ActiveDetailLevel() : nullptr;
}

bool TcxGridDetailsSiteViewInfo::GetVisible() {
  TcxGridMasterDataRow* row = MasterRecord();
  return row && row->Expanded() && inherited::GetVisible();
}

TcxControl* TcxGridDetailsSiteViewInfo::GetControl() { return FMasterRow->GridView()->Site(); }

void TcxGridDetailsSiteViewInfo::InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) {
  AHitTest->Owner = MasterRecord();
}

void TcxGridDetailsSiteViewInfo::ActivateLevel(TcxGridLevel* ALevel) {
  if (TcxGridMasterDataRow* row = MasterRecord()) row->SetActiveDetailIndex(ALevel->Index());
}

void TcxGridDetailsSiteViewInfo::VisibilityChanged(bool AVisible) {
  if (!AVisible && !FMasterRow->DetailsPlaced()) return;
  TcxCustomGridView* master = FMasterRow->GridView();
  if (master->IsDestroying() || (master->Grid() && master->Grid()->IsDestroying())) return;
  inherited::VisibilityChanged(AVisible);
}

// =======================================================================================
// Master row.

void TcxGridMasterDataRowViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  auto* self = static_cast<TcxCustomGridRecordViewInfo*>(this);
  FDetailsArea.reset(As<TcxGridDetailsAreaViewInfo>(GetDetailsAreaViewInfoClass()->CreateInstance(self)));
  FDetailsSite.reset(As<TcxGridDetailsSiteViewInfo>(GetDetailsSiteViewInfoClass()->CreateInstance(this)));
  FExpandButtonCell.reset(
      As<TcxGridExpandButtonCellViewInfo>(GetExpandButtonCellViewInfoClass()->CreateInstance(self)));
}

void TcxGridMasterDataRowViewInfo::BeforeDestruction() {
  FExpandButtonCell.reset();
  FDetailsSite.reset();
  FDetailsArea.reset();
  inherited::BeforeDestruction();
}

TcxGridMasterDataRow* TcxGridMasterDataRowViewInfo::MasterRecord() const {
  return dynamic_cast<TcxGridMasterDataRow*>(GridRecord());
}

bool TcxGridMasterDataRowViewInfo::DetailsSiteVisible() { return FDetailsSite && FDetailsSite->GetVisible(); }

Integer TcxGridMasterDataRowViewInfo::CalculateMaxDetailsHeight(Integer ADataPartHeight) {
  return RowsViewInfo()->GetRestHeight(Bounds.top) - ADataPartHeight;
}

Integer TcxGridMasterDataRowViewInfo::CalculateHeight() {
  const Integer height = inherited::CalculateHeight();
  if (!DetailsSiteVisible()) return height;
  FMaxDetailsHeight = CalculateMaxDetailsHeight(height);
  return height + FDetailsSite->GetHeight();
}

void TcxGridMasterDataRowViewInfo::CheckDetailsRoom() {
  auto* item = dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(CacheItem());
  if (!item || !item->IsHeightAssigned || !item->IsDetailsHeightAssigned() || !DetailsSiteVisible()) return;
  FMaxDetailsHeight = CalculateMaxDetailsHeight(item->Height() - item->DetailsHeight());
  if (!FDetailsSite->CachedHeightFits(item)) {
    item->IsHeightAssigned = false;
    FDetailsRemeasured = true;
    // The row, laid out for the room it had, is laid out again at its new height, and the
    // detail view's window with it.
    Calculated = false;
  }
}

Integer TcxGridMasterDataRowViewInfo::GetDataHeight() {
  Integer height = inherited::GetDataHeight();
  if (DetailsSiteVisible()) height -= FDetailsSite->GetHeight();
  return height;
}

Integer TcxGridMasterDataRowViewInfo::GetCellsAreaLeft() { return inherited::GetCellsAreaLeft() + LevelIndent(); }
Integer TcxGridMasterDataRowViewInfo::GetCellsAreaWidth() { return inherited::GetCellsAreaWidth() - LevelIndent(); }

// Laid out upwards, a row after the first whose details do not fit is pushed out of the
// visible rows; otherwise the row counts with its details at full height.
Integer TcxGridMasterDataRowViewInfo::GetHeightInLayout() {
  const Integer height = GetHeight();
  if (!DetailsSiteVisible()) return height;
  const Integer siteHeight = FDetailsSite->GetHeight();
  if (!FDetailsSite->FullyVisible && !RowsViewInfo()->IsDirectionNormal() && Position() > 0) return 1073741823;
  return height + FDetailsSite->GetNormalHeight() - siteHeight;
}

void TcxGridMasterDataRowViewInfo::CalculateExpandButtonBounds(TRect& R) {
  if (IsRectEmpty(Bounds)) {
    R = TRect{0, 0, 0, 0};
    return;
  }
  const TRect area{GetDataLeft(), Bounds.top, GetCellsAreaLeft(), Bounds.top + GetDataHeight()};
  const Integer size = LookAndFeelPainter()->GetExpandBoxSize();
  R.left = area.left + GridViewInfo()->ExpandButtonIndent();
  R.right = R.left + size;
  R.top = (area.top + area.bottom - size) / 2;
  R.bottom = R.top + size;
}

bool TcxGridMasterDataRowViewInfo::IsDetailViewOf(TcxCustomGridView* AView) {
  return AView && FDetailsPlaced && FDetailsSite->GetActiveView() == AView;
}

void TcxGridMasterDataRowViewInfo::placeDetails() {
  // Set first: the detail view asks whether it may show while it is laid out.
  FDetailsPlaced = true;
  const Integer left = FExpandButtonCell->Bounds.right;
  const Integer top = Bounds.top + GetDataHeight();
  FDetailsSite->Calculate(left, top);
  FDetailsArea->Calculate(left, top);
}

// The detail view is laid out again only by the view's main calculation, when the room
// for the details changed, or when its site is not shown where it belongs (parked while it
// held the focus, or taken off the view when an earlier layout of this row went).
void TcxGridMasterDataRowViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  FExpandButtonCell->Calculate(GetDataLeft(), Bounds.top);
  if (!DetailsSiteVisible()) return;
  TcxCustomGridView* view = FDetailsSite->GetActiveView();
  TcxGridSite* site = view ? view->Site() : nullptr;
  // A remeasure asks for one placing: the layouts after it find the details where they are.
  const bool remeasured = FDetailsRemeasured;
  FDetailsRemeasured = false;
  if (TableViewInfo()->IsCalculating() || remeasured || (site && (site->IsParked() || !site->Parent())))
    placeDetails();
}

// The expand button column keeps its right edge; the details follow the row, and their
// view's site window with them.
void TcxGridMasterDataRowViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  FExpandButtonCell->Calculate(GetDataLeft(), Bounds.top);
  if (DetailsSiteVisible() && FDetailsArea->Calculated) placeDetails();
}

TcxCustomGridHitTest* TcxGridMasterDataRowViewInfo::GetHitTest(const TPoint& P) {
  if (DetailsSiteVisible() && PtInRect(FDetailsSite->Bounds, P)) return FDetailsSite->GetHitTest(P);
  return inherited::GetHitTest(P);
}

void TcxGridMasterDataRowViewInfo::InvalidateParams() {
  inherited::InvalidateParams();
  if (FDetailsArea) FDetailsArea->InvalidateParams();
  if (FExpandButtonCell) FExpandButtonCell->InvalidateParams();
}

TClass TcxGridMasterDataRowViewInfo::GetPainterClass() { return TcxGridMasterDataRowPainter::StaticClass(); }

// --- Master row painter.

bool TcxGridMasterDataRowPainter::IsVisibleOnCanvas() {
  if (inherited::IsVisibleOnCanvas()) return true;
  TcxGridDetailsAreaViewInfo* area = MasterDataRowViewInfo()->DetailsAreaViewInfo();
  return area->Calculated && Canvas()->IsRectVisible(area->Bounds);
}

void TcxGridMasterDataRowPainter::DrawContent() {
  DrawExpandButtonCell();
  if (MasterDataRowViewInfo()->DetailsSiteVisible()) {
    DrawDetailsSite();
    DrawDetailsArea();
  }
  inherited::DrawContent();
}

void TcxGridMasterDataRowPainter::DrawDetailsSite() {
  TcxGridDetailsSiteViewInfo* site = MasterDataRowViewInfo()->DetailsSiteViewInfo();
  if (!IsRectEmpty(site->Bounds)) site->Paint(Canvas());
}

void TcxGridMasterDataRowPainter::DrawDetailsArea() {
  TcxGridDetailsAreaViewInfo* area = MasterDataRowViewInfo()->DetailsAreaViewInfo();
  if (area->Calculated) area->Paint(Canvas());
}

void TcxGridMasterDataRowPainter::DrawExpandButtonCell() {
  TcxGridExpandButtonCellViewInfo* cell = MasterDataRowViewInfo()->ExpandButtonCellViewInfo();
  if (cell->Calculated) cell->Paint(Canvas());
}

RTL_IMPLEMENT_CLASS(TcxGridExpandButtonCellViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridExpandButtonCellPainter)
RTL_IMPLEMENT_CLASS(TcxGridDetailsAreaViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridDetailsSiteViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridMasterDataRowViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridMasterDataRowPainter)
