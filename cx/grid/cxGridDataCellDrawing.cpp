// Drawing data cells: custom drawing (the item's handler is asked first, then the view's;
// colours and font a handler leaves on the canvas go to the editor that paints the value),
// and the hint that shows a cut-off value whole.
#include "cx/editors/cxEditViewInfo.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"

// A text editor paints in its own font and text colour; other editors take the colour only.
static bool paintsText(TcxCustomEditViewInfo* AViewInfo) {
  return dynamic_cast<TcxCustomTextEditViewInfo*>(AViewInfo) != nullptr;
}

void TcxCustomGridTableItem::DoCustomDrawCell(TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo,
                                              bool& ADone) {
  if (FOnCustomDrawCell) FOnCustomDrawCell(FGridView, ACanvas, AViewInfo, ADone);
}

void TcxCustomGridTableView::DoCustomDrawCell(TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo,
                                              bool& ADone) {
  if (OnCustomDrawCell) OnCustomDrawCell(this, ACanvas, AViewInfo, ADone);
}

bool TcxGridTableDataCellViewInfo::HasCustomDraw() {
  return (FItem && FItem->OnCustomDrawCell()) || GridView()->OnCustomDrawCell;
}

bool TcxGridTableDataCellViewInfo::CustomDraw(TcxCanvas* ACanvas) {
  bool done = false;
  if (FItem) FItem->DoCustomDrawCell(ACanvas, this, done);
  if (!done) GridView()->DoCustomDrawCell(ACanvas, this, done);
  return done;
}

void TcxGridTableDataCellViewInfo::ReadParamsFromCanvas(TcxCanvas* ACanvas) {
  inherited::ReadParamsFromCanvas(ACanvas);
  if (!FEditViewInfo) return;
  FEditViewInfo->BackgroundColor = Params.Color;
  if (paintsText(FEditViewInfo.get())) {
    FEditViewInfo->Font = Params.Font;
    FEditViewInfo->TextColor = Params.TextColor;
  }
}

void TcxGridTableDataCellViewInfo::SaveParams(TcxViewParams& AParams) {
  inherited::SaveParams(AParams);
  if (!FEditViewInfo) return;
  AParams.Color = FEditViewInfo->BackgroundColor;
  if (paintsText(FEditViewInfo.get())) {
    AParams.Font = FEditViewInfo->Font;
    AParams.TextColor = FEditViewInfo->TextColor;
  }
}

void TcxGridTableDataCellViewInfo::RestoreParams(const TcxViewParams& AParams) {
  inherited::RestoreParams(AParams);
  if (!FEditViewInfo) return;
  FEditViewInfo->BackgroundColor = AParams.Color;
  if (paintsText(FEditViewInfo.get())) {
    FEditViewInfo->Font = AParams.Font;
    FEditViewInfo->TextColor = AParams.TextColor;
  }
}

bool TcxGridTableDataCellViewInfo::HasHint() { return GridView()->OptionsBehavior()->CellHints(); }
