#pragma once
// cxGridCustomTableViewPainter: the painters of record views: the view (navigator site,
// then the records), the navigator site, the records area, a record and a data cell
// (cxGridCustomTableViewInfo.cpp).
#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomView.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"

// Paints a record view: the navigator site, then the records; scrolls the records region.
class TcxCustomGridTablePainter : public TcxCustomGridPainter {
  RTL_DECLARE_CLASS(TcxCustomGridTablePainter, TcxCustomGridPainter)
public:
  using TcxCustomGridPainter::TcxCustomGridPainter;
  TcxCustomGridTableViewInfo* ViewInfo() const;

  virtual bool CanScrollRecordsRegion();
  virtual void DrawNavigator();
  virtual void DrawRecords();
  virtual void ScrollRecordsRegionBy(Integer ADistance) { GridView()->ViewChanged(); }
  virtual void ScrollRecordsRegionByPixels(Integer DX, Integer DY) { GridView()->ViewChanged(); }
  // Moves the records' pixels when it may, else repaints the view.
  void ScrollRecordsRegion(Integer ADistance, Integer DX, Integer DY);

protected:
  void DrawBackground() override;
  void PaintContent() override;
};

class TcxNavigatorSitePainter : public TcxCustomGridCellPainter {
  RTL_DECLARE_CLASS(TcxNavigatorSitePainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  bool ExcludeFromClipRect() override { return true; }
};

// Paints every calculated record layout in position order.
class TcxCustomGridRecordsPainter : public TObject {
  RTL_DECLARE_CLASS(TcxCustomGridRecordsPainter, TObject)
public:
  struct TArgs {
    TcxCanvas* Canvas;
    TcxCustomGridRecordsViewInfo* ViewInfo;
  };
  using TConstructorArg = const TArgs*;
  explicit TcxCustomGridRecordsPainter(const TArgs* AArgs) : FCanvas(AArgs->Canvas), FViewInfo(AArgs->ViewInfo) {}
  TcxCustomGridRecordsPainter(const TcxCustomGridRecordsPainter&) = delete;
  TcxCustomGridRecordsPainter& operator=(const TcxCustomGridRecordsPainter&) = delete;
  TcxCanvas* Canvas() const { return FCanvas; }
  TcxCustomGridRecordsViewInfo* ViewInfo() const { return FViewInfo; }
  virtual void Paint();

private:
  TcxCanvas* FCanvas;
  TcxCustomGridRecordsViewInfo* FViewInfo;
};

class TcxCustomGridRecordPainter : public TcxCustomGridCellPainter {
  RTL_DECLARE_CLASS(TcxCustomGridRecordPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxCustomGridRecordViewInfo* RecordViewInfo() const { return static_cast<TcxCustomGridRecordViewInfo*>(ViewInfo()); }

protected:
  void BeforePaint() override;
  void DrawContent() override {}
  void DrawBorders() override {}
  void AfterPaint() override;
  virtual void DrawFocusRect();
};

// Draws a data cell: its background bitmap, the editor's painting of the value, then the
// focus frame of the focused cell.
class TcxGridTableDataCellPainter : public TcxCustomGridCellPainter {
  RTL_DECLARE_CLASS(TcxGridTableDataCellPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxGridTableDataCellViewInfo* CellViewInfo() const { return static_cast<TcxGridTableDataCellViewInfo*>(ViewInfo()); }

protected:
  void DrawContent() override;
  void AfterPaint() override;
  virtual void DrawFocusRect();
};
