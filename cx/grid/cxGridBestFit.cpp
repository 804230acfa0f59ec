// Best fit: the width an item needs to show its values whole, and a column sized to it by a
// double click on its header's right edge.
#include <algorithm>

#include "cx/editors/cxEditViewInfo.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewData.h"

Integer TcxCustomGridTableItem::GetBestFitWidth() {
  if (!FGridView) return 0;
  TcxCustomEditProperties* properties = GetProperties();
  if (!properties) return 0;
  TcxCanvas* canvas = FGridView->Painter()->Canvas();
  TcxCustomGridTableViewData* viewData = FGridView->ViewData();
  TcxCustomEditStyle* style = GetEditStyle();
  TcxEditSizeProperties limits;
  limits.MaxLineCount = 0;
  limits.Width = -1;

  Integer maxCount = FGridView->OptionsBehavior()->BestFitMaxRecordCount();
  Integer first = 0;
  Integer last = viewData->RecordCount() - 1;
  if (maxCount != 0) {
    first = std::max<Integer>(FGridView->Controller()->TopRecordIndex(), 0);
    last = std::min(last, first + maxCount - 1);
  }

  Integer widest = 0;
  for (Integer i = first; i <= last; ++i) {
    TcxCustomGridRecord* record = viewData->GetRecordByIndex(i);
    if (!record || !record->HasCells()) continue;
    TcxViewParams params;
    FGridView->Styles()->GetContentParams(record, this, params);
    InitStyle(style, params, false);
    if (params.Font) canvas->SetFont(params.Font);
    TObjectPtr<TcxCustomEditViewData> editViewData(properties->CreateViewData(style, true));
    Variant value = properties->GetEditValueKind(false) == evsValue ? record->GetValue(FIndex)
                                                                     : Variant(record->GetDisplayText(FIndex));
    widest = std::max(widest, static_cast<Integer>(editViewData->GetEditContentSize(canvas, value, limits).cx));
  }

  TcxViewParams params;
  FGridView->Styles()->GetContentParams(nullptr, this, params);
  InitStyle(style, params, false);
  if (params.Font) canvas->SetFont(params.Font);
  TObjectPtr<TcxCustomEditViewData> editViewData(properties->CreateViewData(style, true));
  TSize minContent{0, 0};
  TSize fixed{0, 0};
  editViewData->GetFixedPartSize(canvas, limits, minContent, fixed, nullptr);
  Integer result = std::max(widest, static_cast<Integer>(minContent.cx)) + fixed.cx;
  return result == 0 ? 0 : result + 2;
}

void TcxCustomGridTableItem::ApplyBestFit() {
  if (!FGridView || FGridView->IsPattern()) return;
  GridHourglassLock hourglass;
  ForceWidth(GetBestFitWidth());
  Changed(true);
}

Integer TcxGridColumn::GetBestFitWidth() {
  Integer content = inherited::GetBestFitWidth();
  TcxGridTableView* view = GridView();
  auto* viewInfo = view ? dynamic_cast<TcxGridTableViewInfo*>(view->ViewInfo()) : nullptr;
  bool rightmost = view && VisibleIndex() == view->VisibleItemCount() - 1;
  Integer result = content;
  if (viewInfo) {
    TcxBorders borders = viewInfo->GetCellBorders(rightmost);
    if (borders.Contains(bLeft)) result += viewInfo->GetGridLineWidth();
    if (borders.Contains(bRight)) result += viewInfo->GetGridLineWidth();
  }
  if (!viewInfo || !Visible() || VisibleIndex() < 0 || !viewInfo->HasBounds()) return result;

  auto bestOf = [this](TcxCustomGridPartViewInfo* APart) -> Integer {
    auto* container = dynamic_cast<TcxGridColumnContainerViewInfo*>(APart);
    if (!container || VisibleIndex() >= container->GetItemCount()) return 0;
    TcxGridColumnHeaderViewInfo* cell = container->GetItem(VisibleIndex());
    return cell && cell->Column() == this ? cell->GetBestFitWidth() : 0;
  };
  if (view->OptionsView()->Header()) result = std::max(result, bestOf(viewInfo->HeaderViewInfo()));
  if (view->OptionsView()->Footer()) result = std::max(result, bestOf(viewInfo->FooterViewInfo()));
  // The rows: the column's cells in the group footers of the laid-out rows need their room
  // too. The level indents in front of the first column's data cells are not part of its
  // Width (its header cell adds them), so the data cells need the content only. A first
  // column's footer cell starts at its footer's indent and ends at the header cell's right
  // edge, which lies the level indents beyond the column's Width.
  if (TcxGridRowsViewInfo* rows = viewInfo->GetRowsViewInfo()) {
    Integer footers = rows->GetFooterCellsBestFitWidth(VisibleIndex());
    if (VisibleIndex() == 0 && footers > 0) footers -= viewInfo->GetLevelIndentsWidth();
    result = std::max(result, footers);
  }
  return result;
}

bool TcxGridColumnHeaderHorzSizingEdgeViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton,
                                                          TShiftState AShift) {
  bool result = inherited::MouseDown(AHitTest, AButton, AShift);
  if (AButton == mbLeft && AShift.Contains(ssDouble)) {
    Column()->ApplyBestFit();
    result = true;
  }
  return result;
}
