// The footers of groups: laid out under the row that closes a group, inside the row's
// height, with the group summaries under their columns.
#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridViewData.h"

// ---------------------------------------------------------------------------------------
// One group footer.

TcxGridRowFooterViewInfo::TcxGridRowFooterViewInfo(const TArgs* AArgs)
    : TcxGridFooterViewInfo(AArgs->Owner->Row()->TableViewInfo()), FOwner(AArgs->Owner), FIndex(AArgs->Index) {}

TcxCustomGridRowViewInfo* TcxGridRowFooterViewInfo::GetRow() const { return FOwner->Row(); }

TcxCustomGridRecord* TcxGridRowFooterViewInfo::GetRecord() const { return GetRow()->GridRecord(); }

// Index 0 is the innermost footer and is indented most. For a row at level 2 with a level indent
// of 20, indexes 0, 1 and 2 give 40, 20 and 0.
Integer TcxGridRowFooterViewInfo::GetIndent() { return GetRow()->LevelIndent() * (GetRow()->Level() - FIndex); }

// Translates the footer's index into the group level its summaries are looked up by. For a row at
// level 2, index 0 means level 2, or level 1 under gfVisibleWhenExpanded.
Integer TcxGridRowFooterViewInfo::GetGroupLevel() {
  Integer level = GetRow()->Level() - FIndex;
  if (TableView()->OptionsView()->GroupFooters() == gfVisibleWhenExpanded) --level;
  return level;
}

Integer TcxGridRowFooterViewInfo::CalculateWidth() { return GetRow()->RowsViewInfo()->GetDataWidth() - GetIndent(); }

// Only the first column gives up the indent, which keeps the others under their headers. A first
// header cell of 100 with a border of 1 and an indent of 40 leaves 59, if other columns follow.
Integer TcxGridRowFooterViewInfo::GetColumnWidth(TcxGridColumn* AColumn) {
  Integer width = inherited::GetColumnWidth(AColumn);
  if (AColumn->VisibleIndex() == 0) width -= GetIndent();
  return width;
}

TClass TcxGridRowFooterViewInfo::GetItemClass() { return TcxGridRowFooterCellViewInfo::StaticClass(); }

void TcxGridRowFooterViewInfo::GetViewParams(TcxViewParams& AParams) {
  TableView()->Styles()->GetFooterParams(GetRecord(), nullptr, AParams);
}

// ---------------------------------------------------------------------------------------
// Its cells.

Integer TcxGridRowFooterCellViewInfo::GetSummaryItemIndex() {
  TcxDataSummary* summary = TableViewInfo()->TableView()->DataController()->Summary();
  return summary ? summary->IndexOfGroupFooterItem(RowFooter()->GetGroupLevel(), Column()) : -1;
}

// The index is looked up for one group level and column, so the same level has to go along with it
// when the text is fetched.
std::string TcxGridRowFooterCellViewInfo::GetText() {
  Integer index = GetSummaryItemIndex();
  if (index == -1) return std::string();
  TcxGridRowFooterViewInfo* footer = RowFooter();
  return TableViewInfo()->TableView()->DataController()->Summary()->GetGroupFooterSummaryText(
      footer->GetRecord()->Index(), footer->GetGroupLevel(), index);
}

void TcxGridRowFooterCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  Column()->Styles()->GetFooterParams(RowFooter()->GetRecord(), AParams);
}

// ---------------------------------------------------------------------------------------
// The footers of a row.

void TcxGridRowFootersViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  // Runs up to and including the row's own level, from the innermost footer outwards; Calculate
  // stacks the items downwards in this order.
  for (Integer index = 0; index <= FRow->Level(); ++index) {
    if (!FRow->HasFooter(index)) continue;
    // The arguments live only for this pass of the loop; the footer's constructor copies the owner
    // pointer and the index out of them.
    TcxGridRowFooterViewInfo::TArgs args{this, index};
    FItems.emplace_back(As<TcxGridRowFooterViewInfo>(
        GetItemClass()->CreateInstance(const_cast<TcxGridRowFooterViewInfo::TArgs*>(&args))));
  }
}

// Levels without a footer are skipped on creation, so an item's position may differ from its
// index: with footers 0 and 2 only, index 2 sits at position 1. Null means the row has no such
// footer.
TcxGridRowFooterViewInfo* TcxGridRowFootersViewInfo::GetItemByIndex(Integer AFooterIndex) const {
  for (const auto& item : FItems)
    if (item->Index() == AFooterIndex) return item.get();
  return nullptr;
}

// -1 marks a height not yet worked out; a row without footers stores 0 and is not summed again.
Integer TcxGridRowFootersViewInfo::GetHeight() {
  if (FHeight == -1) FHeight = CalculateHeight();
  return FHeight;
}

Integer TcxGridRowFootersViewInfo::CalculateHeight() {
  Integer height = 0;
  for (const auto& item : FItems) height += item->CalculateHeight();
  return height;
}

// Footers of outer groups start further left; each ends where the row's data ends.
void TcxGridRowFootersViewInfo::Calculate(Integer ALeft, Integer ATop) {
  Integer indent = FRow->LevelIndent();
  for (const auto& item : FItems) {
    Integer height = item->CalculateHeight();
    // Moving left by index * indent matches the growth in CalculateWidth, so the right edge stays
    // put. With ALeft 40, indent 20, level 2 and a data width of 300, index 0 spans 40 to 300 and
    // index 1 spans 20 to 300.
    item->Calculate(ALeft - item->Index() * indent, ATop, item->CalculateWidth(), height);
    ATop += height;
  }
}

// Gives the column width the footers need, 0 if the row has none. For the first column a best fit
// of 50 in a footer indented by 40 asks for 90.
Integer TcxGridRowFootersViewInfo::GetCellsBestFitWidth(Integer AColumnIndex) {
  Integer result = 0;
  for (const auto& item : FItems) {
    Integer width = item->GetItem(AColumnIndex)->GetBestFitWidth();
    // The first column's cell is narrower than the column by the footer's indent.
    if (AColumnIndex == 0) width += item->GetIndent();
    result = std::max(result, width);
  }
  return result;
}

// The first footer to claim the point wins; null leaves it to the caller.
TcxCustomGridHitTest* TcxGridRowFootersViewInfo::GetHitTest(const TPoint& P) {
  for (const auto& item : FItems)
    if (TcxCustomGridHitTest* result = item->GetHitTest(P)) return result;
  return nullptr;
}

void TcxGridRowFootersViewInfo::InvalidateParams() {
  for (const auto& item : FItems) item->InvalidateParams();
}

void TcxGridRowFootersViewInfo::Offset(Integer DX, Integer DY) {
  for (const auto& item : FItems) item->MoveBy(DX, DY);
}

void TcxGridRowFootersViewInfo::Paint(TcxCanvas* ACanvas) {
  for (const auto& item : FItems) item->Paint(ACanvas);
}

// ---------------------------------------------------------------------------------------
// Painting under the row.

void TcxCustomGridRowPainter::DrawFooters() { RowViewInfo()->RowFooters()->Paint(Canvas()); }

// ---------------------------------------------------------------------------------------
// The widest group footer cell of a column over the laid-out rows.

Integer TcxGridRowsViewInfo::GetFooterCellsBestFitWidth(Integer AColumnIndex) {
  // Rows not laid out have no say in the width, and a null row is passed over. The result stays 0
  // if no row has footers.
  Integer result = 0;
  for (Integer i = 0; i < LaidOutCount() && i < Count(); ++i)
    if (TcxCustomGridRowViewInfo* row = Row(i))
      result = std::max(result, row->RowFooters()->GetCellsBestFitWidth(AColumnIndex));
  return result;
}

RTL_IMPLEMENT_CLASS(TcxGridRowFooterViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridRowFooterCellViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridRowFootersViewInfo)
