// cxGridTableViewIndicator: the indicator column, its items and their painters.
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewIndicatorInfo.h"
#include "cx/grid/cxGridTableViewPainter.h"

#include <limits>

#include "cx/data/cxCustomDataController.h"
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

// Lays out, hit-tests and paints the column of cells that runs beside a grid's header, rows and
// footer. The column builds its own header and footer cells in Calculate, while row cells are
// created and placed through separate calls that take the row. Each cell joins one shared list
// when it is created and leaves it in BeforeDestruction, so the column must outlive its cells. Hit
// tests and painting both walk that list in order of creation. A row cell draws its state and
// hit-test data from the row it was given.
RTL_IMPLEMENT_CLASS(TcxGridRowIndicatorHitTest)
RTL_IMPLEMENT_CLASS(TcxGridIndicatorViewInfo)
RTL_IMPLEMENT_CLASS(TcxCustomGridIndicatorItemViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridIndicatorHeaderItemViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridIndicatorRowItemViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridIndicatorPainter)
RTL_IMPLEMENT_CLASS(TcxCustomGridIndicatorItemPainter)
RTL_IMPLEMENT_CLASS(TcxGridIndicatorHeaderItemPainter)
RTL_IMPLEMENT_CLASS(TcxGridIndicatorRowItemPainter)

// =======================================================================================
// The indicator column.

TcxGridIndicatorViewInfo::TcxGridIndicatorViewInfo(TcxGridTableViewInfo* AGridViewInfo)
    : TcxCustomGridViewCellViewInfo(AGridViewInfo) {}

TcxGridIndicatorViewInfo::~TcxGridIndicatorViewInfo() {
  // These two cells are owned by smart pointers, so they go before the loop. Left in the list,
  // they would be freed by the loop and then again by their pointers.
  FHeaderItem.reset();
  FFooterItem.reset();
  // Cells whose rows outlive the column: each one leaves the list (and its row) as it goes.
  while (!FItems.empty()) FItems.back()->Free();
}

TcxGridTableViewInfo* TcxGridIndicatorViewInfo::TableViewInfo() const {
  return static_cast<TcxGridTableViewInfo*>(GridViewInfo());
}
TcxGridTableView* TcxGridIndicatorViewInfo::TableView() const { return TableViewInfo()->TableView(); }

// CreateInstance passes the column to the cell's constructor, which is how the cell can later take
// itself off the list.
TcxCustomGridIndicatorItemViewInfo* TcxGridIndicatorViewInfo::AddItem(TClass AClass) {
  auto* item = As<TcxCustomGridIndicatorItemViewInfo>(AClass->CreateInstance(this));
  FItems.push_back(item);
  return item;
}

TcxCustomGridIndicatorItemViewInfo* TcxGridIndicatorViewInfo::AddItemAt(Integer ATop, Integer AHeight, TClass AClass) {
  TcxCustomGridIndicatorItemViewInfo* item = AddItem(AClass);
  // Left edge and width come from the column, so the column's own Bounds must be set before this
  // is called.
  item->Calculate(Bounds.left, ATop, GetWidth(), AHeight);
  return item;
}

// The row is attached straight after creation because the cell's hit tests and state lookup use it
// without a null check. The cell has no position until PlaceRowItem runs.
TcxGridIndicatorRowItemViewInfo* TcxGridIndicatorViewInfo::CreateRowItem(TcxCustomGridRowViewInfo* ARow) {
  auto* item = static_cast<TcxGridIndicatorRowItemViewInfo*>(AddItem(TcxGridIndicatorRowItemViewInfo::StaticClass()));
  item->SetRow(ARow);
  return item;
}

void TcxGridIndicatorViewInfo::PlaceRowItem(TcxCustomGridRowViewInfo* ARow, TcxGridIndicatorRowItemViewInfo* AItem) {
  // Top and height are read from the row, so the row must be laid out first and the cell placed
  // again whenever the row moves or changes height.
  AItem->Calculate(Bounds.left, ARow->Bounds.top, GetWidth(), ARow->GetHeight());
}

void TcxGridIndicatorViewInfo::GetRowItemBounds(TcxCustomGridRecord* ARecord, TRect& R) {
  R = TRect{0, 0, 0, 0};
  for (TcxCustomGridIndicatorItemViewInfo* item : FItems)
    if (auto* rowItem = dynamic_cast<TcxGridIndicatorRowItemViewInfo*>(item))
      if (rowItem->Row() && rowItem->Row()->GridRecord() == ARecord) {
        R = rowItem->Bounds;
        return;
      }
}

// Does nothing for a cell that is not listed. Erasing keeps the order of the others, which decides
// who answers a hit test first.
void TcxGridIndicatorViewInfo::RemoveItem(TcxCustomGridIndicatorItemViewInfo* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it != FItems.end()) FItems.erase(it);
}

// The column spans the client area plus the header and footer: a client height of 200 with a
// header of 20 and a footer of 18 gives 238.
Integer TcxGridIndicatorViewInfo::CalculateHeight() {
  TcxGridTableViewInfo* table = TableViewInfo();
  TRect client = table->ClientBounds();
  Integer height = client.bottom - client.top;
  if (TcxCustomGridPartViewInfo* header = table->HeaderViewInfo()) height += header->GetHeight();
  if (TcxCustomGridPartViewInfo* footer = table->FooterViewInfo()) height += footer->GetHeight();
  return height;
}

Integer TcxGridIndicatorViewInfo::CalculateWidth() { return TableViewInfo()->IndicatorWidth(); }

bool TcxGridIndicatorViewInfo::GetVisible() { return TableView()->OptionsView()->Indicator(); }

TBitmap* TcxGridIndicatorViewInfo::GetBackgroundBitmap() { return TableViewInfo()->GetBackgroundBitmap(); }

void TcxGridIndicatorViewInfo::GetViewParams(TcxViewParams& AParams) {
  AParams.Color = TableViewInfo()->GetBackgroundColor();
}

TClass TcxGridIndicatorViewInfo::GetPainterClass() { return TcxGridIndicatorPainter::StaticClass(); }

void TcxGridIndicatorViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Must come first: the cells below are positioned from the Bounds it sets.
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
  TcxCustomGridPartViewInfo* header = TableViewInfo()->HeaderViewInfo();
  // The old cell is destroyed before a new one is added, so repeated layouts never list two header
  // cells. With no visible header the pointer stays null.
  FHeaderItem.reset();
  if (header && header->GetVisible())
    FHeaderItem.reset(AddItemAt(Bounds.top, header->GetHeight(), TcxGridIndicatorHeaderItemViewInfo::StaticClass()));
  TcxCustomGridPartViewInfo* footer = TableViewInfo()->FooterViewInfo();
  FFooterItem.reset();
  // The footer cell is aligned to the column's bottom: with Bounds.bottom at 300 and a footer 20
  // high, it starts at 280.
  if (footer && footer->GetVisible())
    FFooterItem.reset(AddItemAt(Bounds.bottom - footer->GetHeight(), footer->GetHeight(),
                                TcxGridIndicatorFooterItemViewInfo::StaticClass()));
}

TcxCustomGridHitTest* TcxGridIndicatorViewInfo::GetHitTest(const TPoint& P) {
  // The first cell to answer wins. This matters where a row's sizing band reaches 4 pixels into
  // the cell below: the cell listed earlier gets the point.
  for (TcxCustomGridIndicatorItemViewInfo* item : FItems)
    if (TcxCustomGridHitTest* result = item->GetHitTest(P)) return result;
  return inherited::GetHitTest(P);
}

// --- Cells.

TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo(TcxGridIndicatorViewInfo* AIndicator)
    : TcxCustomGridViewCellViewInfo(AIndicator->GridViewInfo()), FIndicator(AIndicator) {}

void TcxCustomGridIndicatorItemViewInfo::BeforeDestruction() {
  FIndicator->RemoveItem(this);
  inherited::BeforeDestruction();
}

void TcxCustomGridIndicatorItemViewInfo::GetViewParams(TcxViewParams& AParams) {
  TableView()->Styles()->GetVisualParams(vsIndicator, nullptr, nullptr, AParams);
}

bool TcxCustomGridIndicatorItemViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  bool done = inherited::CustomDraw(ACanvas);
  // The view's handler is asked only if the inherited drawing has not already finished the cell.
  if (!done) TableView()->DoCustomDrawIndicatorCell(ACanvas, this, done);
  return done;
}

bool TcxCustomGridIndicatorItemViewInfo::HasCustomDraw() {
  return inherited::HasCustomDraw() || TableView()->HasCustomDrawIndicatorCell();
}

TClass TcxCustomGridIndicatorItemViewInfo::GetPainterClass() {
  return TcxCustomGridIndicatorItemPainter::StaticClass();
}

TClass TcxGridIndicatorHeaderItemViewInfo::GetPainterClass() {
  return TcxGridIndicatorHeaderItemPainter::StaticClass();
}

void TcxGridIndicatorRowItemViewInfo::BeforeDestruction() {
  // The row is told before the cell goes, so that it does not keep a pointer to a destroyed cell.
  // FRow is null if SetRow was never called.
  if (FRow) FRow->IndicatorItemDestroyed(this);
  inherited::BeforeDestruction();
}

// The tests run by priority: new-item row, then edited record, then focus and selection. A focused
// record being edited therefore shows ikEdit, not ikArrow. Selection counts only with MultiSelect
// on; without it a selected but unfocused record gives ikNone.
TcxIndicatorKind TcxGridIndicatorRowItemViewInfo::GetIndicatorKind() {
  TcxCustomGridRecord* record = FRow->GridRecord();
  TcxCustomDataController* dataController = TableView()->DataController();
  if (record->IsNewItemRecord()) return ikInsert;
  if (dataController->IsEditing() && record->RecordIndex() == dataController->GetEditingRecordIndex())
    return (dataController->GetEditState() & dceInsert) != 0 ? ikInsert : ikEdit;
  bool selected = TableView()->OptionsSelection()->MultiSelect() && record->Selected();
  if (record->Focused()) return selected ? ikMultiArrow : ikArrow;
  return selected ? ikMultiDot : ikNone;
}

void TcxGridIndicatorRowItemViewInfo::GetRowSizingEdgeBounds(TRect& R) {
  R = Bounds;
  // For a row ending at 40 the band runs from 36 to 44. R.bottom still holds the original edge
  // here, so top must be set before bottom is moved.
  R.top = R.bottom - 4;
  R.bottom += 4;
}

TBitmap* TcxGridIndicatorRowItemViewInfo::GetBackgroundBitmap() {
  return TableView()->BackgroundBitmaps()->GetBitmap(bbIndicator);
}

void TcxGridIndicatorRowItemViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  // The record's fields come from the row; the place that answers is this cell, except
  // for the row indicator itself, which hands the mouse to the row.
  FRow->InitHitTest(AHitTest);
  inherited::InitHitTest(AHitTest);
  if (AHitTest->ClassType() == TcxGridRowIndicatorHitTest::StaticClass()) AHitTest->ViewInfo = FRow;
}

TcxCustomGridHitTest* TcxGridIndicatorRowItemViewInfo::GetHitTest(const TPoint& P) {
  TRect edge;
  GetRowSizingEdgeBounds(edge);
  // The band is tested before the cell itself, since its upper half lies inside the cell and would
  // otherwise be reported as the plain row indicator. Rows that cannot be sized skip it.
  if (FRow->CanSize() && PtInRect(edge, P)) {
    TcxCustomGridHitTest* result = TcxCustomGridHitTest::Instance(TcxGridRowSizingEdgeHitTest::StaticClass(), P);
    InitHitTest(result);
    return result;
  }
  return inherited::GetHitTest(P);
}

bool TcxGridIndicatorRowItemViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                TShiftState AShift) {
  bool result = inherited::MouseDown(AHitTest, AButton, AShift);
  // The class is compared exactly, so a double click elsewhere in the cell leaves the height
  // alone.
  if (AButton == mbLeft && AShift.Contains(ssDouble) && AHitTest->ClassType() == TcxGridRowSizingEdgeHitTest::StaticClass()) {
    // Back to the automatic height.
    FRow->SetHeight(0);
    result = true;
  }
  return result;
}

TClass TcxGridIndicatorRowItemViewInfo::GetPainterClass() { return TcxGridIndicatorRowItemPainter::StaticClass(); }

// --- Painters.

void TcxGridIndicatorPainter::DrawItems() {
  TcxGridIndicatorViewInfo* indicator = IndicatorViewInfo();
  // A cell may repaint its row while painting: walk a copy of the list.
  std::vector<TcxCustomGridIndicatorItemViewInfo*> items;
  for (Integer i = 0; i < indicator->Count(); ++i) items.push_back(indicator->Items(i));
  for (TcxCustomGridIndicatorItemViewInfo* item : items) item->Paint(Canvas());
}

bool TcxGridIndicatorPainter::DrawItemsFirst() {
  return IndicatorViewInfo()->LookAndFeelPainter()->IndicatorDrawItemsFirst();
}

void TcxGridIndicatorPainter::DrawContent() {
  // The look and feel chooses whether the cells or the column's inherited content are painted
  // first.
  drawInOrder(DrawItemsFirst(), [this] { DrawItems(); }, [this] { inherited::DrawContent(); });
}

void TcxGridIndicatorHeaderItemPainter::DrawContent() {
  TcxCustomGridCellViewInfo* item = ViewInfo();
  auto* cell = static_cast<TcxCustomGridViewCellViewInfo*>(item);
  // The state is fixed at cxbsNormal, so this cell does not change its look with the mouse.
  cell->LookAndFeelPainter()->DrawHeaderCell(Canvas(), item->Bounds, item->Bounds, TcxBorders{}, cxBordersAll,
                                             cxbsNormal, taLeftJustify, vaTop, false, false, std::string(),
                                             item->Params.Font, item->Params.TextColor, item->Params.Color);
}

void TcxGridIndicatorRowItemPainter::DrawContent() {
  TcxGridIndicatorRowItemViewInfo* item = RowItemViewInfo();
  // The kind is worked out afresh on each paint, so a change of focus, selection or editing shows
  // once the cell is repainted.
  item->LookAndFeelPainter()->DrawIndicatorItem(Canvas(), item->Bounds, item->GetIndicatorKind(), item->Params.Color);
}
