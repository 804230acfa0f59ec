#pragma once
// cxGridTableViewPainter: the painters of the tabular view, its rows and its parts: the
// header and its cells, the filter box and its buttons, the indicator column, the footer
// and the group-by box.
#include <vector>

#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomTableViewPainter.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewFilterBoxInfo.h"
#include "cx/grid/cxGridTableViewIndicatorInfo.h"

class TcxCustomGridPartPainter : public TcxCustomGridCellPainter {
  RTL_DECLARE_CLASS(TcxCustomGridPartPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
};

// Paints the new-item row, then the rows.
class TcxGridRowsPainter : public TcxCustomGridRecordsPainter {
  RTL_DECLARE_CLASS(TcxGridRowsPainter, TcxCustomGridRecordsPainter)
public:
  using TcxCustomGridRecordsPainter::TcxCustomGridRecordsPainter;
  void Paint() override;
};

// Paints the tabular view: the parts, then the rows, whose cells hand their grid lines to
// one list drawn in a single pass; scrolls the rows by moving the window's pixels where
// the view allows it.
class TcxGridTablePainter : public TcxCustomGridTablePainter {
  RTL_DECLARE_CLASS(TcxGridTablePainter, TcxCustomGridTablePainter)
public:
  using TcxCustomGridTablePainter::TcxCustomGridTablePainter;
  TcxGridTableViewInfo* TableViewInfo() const;

  virtual void DrawFilterBox();
  virtual void DrawFooter();
  virtual void DrawGroupByBox();
  virtual void DrawHeader();
  virtual void DrawIndicator();
  // Collects a grid line while the records are drawn; false when no list is open.
  bool AddGridLine(const TRect& R);

  bool CanScrollRecordsRegion() override;
  void DrawRecords() override;
  void ScrollRecordsRegionBy(Integer ADistance) override;
  void ScrollRecordsRegionByPixels(Integer DX, Integer DY) override;

protected:
  void PaintContent() override;

private:
  // Moving the pixels sideways would carry along what stays put: the new-item row's hint
  // (centred in the visible part), a header bitmap, a master view's expand buttons.
  bool canScrollSideways();
  void drawGridLines();
  std::vector<TRect> FGridLines;
  bool FCollectingGridLines = false;
};

// Paints a column container's cells and its background inside its bounds.
class TcxGridColumnContainerPainter : public TcxCustomGridPartPainter {
  RTL_DECLARE_CLASS(TcxGridColumnContainerPainter, TcxCustomGridPartPainter)
public:
  using TcxCustomGridPartPainter::TcxCustomGridPartPainter;
  TcxGridColumnContainerViewInfo* ContainerViewInfo() const;

protected:
  virtual void DrawItems();
  virtual bool DrawItemsFirst() { return true; }
  void DrawContent() override;
  bool ExcludeFromClipRect() override { return true; }
};

class TcxGridHeaderPainter : public TcxGridColumnContainerPainter {
  RTL_DECLARE_CLASS(TcxGridHeaderPainter, TcxGridColumnContainerPainter)
public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;

protected:
  bool DrawItemsFirst() override;
  bool DrawBackgroundBitmapIn(TcxCanvas* ACanvas, const TRect& R) override;
};

// A header cell: the look-and-feel header with its edges, then its areas.
class TcxGridColumnHeaderPainter : public TcxCustomGridCellPainter {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxGridColumnHeaderViewInfo* HeaderViewInfo() const;

protected:
  virtual void DrawPressed();
  void DrawBorders() override {}
  void DrawContent() override;
  void DoPaint() override;
  bool ExcludeFromClipRect() override { return true; }
};

class TcxGridColumnHeaderAreaPainter : public TcxCustomGridCellPainter {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderAreaPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxGridColumnHeaderAreaViewInfo* AreaViewInfo() const;

protected:
  void DrawBorders() override {}
};

class TcxGridColumnHeaderSortingMarkPainter : public TcxGridColumnHeaderAreaPainter {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderSortingMarkPainter, TcxGridColumnHeaderAreaPainter)
public:
  using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;

protected:
  void DrawContent() override;
};

class TcxGridColumnHeaderFilterButtonPainter : public TcxGridColumnHeaderAreaPainter {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderFilterButtonPainter, TcxGridColumnHeaderAreaPainter)
public:
  using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;

protected:
  void DrawContent() override;
};

class TcxGridColumnHeaderGlyphPainter : public TcxGridColumnHeaderAreaPainter {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderGlyphPainter, TcxGridColumnHeaderAreaPainter)
public:
  using TcxGridColumnHeaderAreaPainter::TcxGridColumnHeaderAreaPainter;

protected:
  void DrawContent() override;
};

// The box (background and caption), then its buttons.
class TcxGridFilterPainter : public TcxCustomGridPartPainter {
  RTL_DECLARE_CLASS(TcxGridFilterPainter, TcxCustomGridPartPainter)
public:
  using TcxCustomGridPartPainter::TcxCustomGridPartPainter;

protected:
  virtual void DrawButtons();
  void DoPaint() override;
  bool ExcludeFromClipRect() override { return true; }
};

class TcxCustomGridFilterButtonPainter : public TcxCustomGridCellPainter {
  RTL_DECLARE_CLASS(TcxCustomGridFilterButtonPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxCustomGridFilterButtonViewInfo* ButtonViewInfo() const;

protected:
  void DrawBorders() override {}
  bool ExcludeFromClipRect() override { return true; }
};

class TcxGridFilterCloseButtonPainter : public TcxCustomGridFilterButtonPainter {
  RTL_DECLARE_CLASS(TcxGridFilterCloseButtonPainter, TcxCustomGridFilterButtonPainter)
public:
  using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;

protected:
  void DrawContent() override;
};

class TcxGridFilterActivateButtonPainter : public TcxCustomGridFilterButtonPainter {
  RTL_DECLARE_CLASS(TcxGridFilterActivateButtonPainter, TcxCustomGridFilterButtonPainter)
public:
  using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;

protected:
  void DrawContent() override;
};

class TcxGridFilterCustomizeButtonPainter : public TcxCustomGridFilterButtonPainter {
  RTL_DECLARE_CLASS(TcxGridFilterCustomizeButtonPainter, TcxCustomGridFilterButtonPainter)
public:
  using TcxCustomGridFilterButtonPainter::TcxCustomGridFilterButtonPainter;

protected:
  void DrawContent() override;
};

// Draws the column's cells and its background (in the order the look and feel asks).
class TcxGridIndicatorPainter : public TcxCustomGridCellPainter {
  RTL_DECLARE_CLASS(TcxGridIndicatorPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxGridIndicatorViewInfo* IndicatorViewInfo() const { return static_cast<TcxGridIndicatorViewInfo*>(ViewInfo()); }

protected:
  virtual void DrawItems();
  virtual bool DrawItemsFirst();
  void DrawContent() override;
  void DrawBorders() override {}
  bool ExcludeFromClipRect() override { return true; }
};

class TcxCustomGridIndicatorItemPainter : public TcxCustomGridCellPainter {
  RTL_DECLARE_CLASS(TcxCustomGridIndicatorItemPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DrawBorders() override {}
  bool ExcludeFromClipRect() override { return true; }
};

// A header cell without text, edges on all four sides.
class TcxGridIndicatorHeaderItemPainter : public TcxCustomGridIndicatorItemPainter {
  RTL_DECLARE_CLASS(TcxGridIndicatorHeaderItemPainter, TcxCustomGridIndicatorItemPainter)
public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;

protected:
  void DrawContent() override;
};

// The look and feel's indicator cell with the image of the record's state.
class TcxGridIndicatorRowItemPainter : public TcxCustomGridIndicatorItemPainter {
  RTL_DECLARE_CLASS(TcxGridIndicatorRowItemPainter, TcxCustomGridIndicatorItemPainter)
public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;
  TcxGridIndicatorRowItemViewInfo* RowItemViewInfo() const {
    return static_cast<TcxGridIndicatorRowItemViewInfo*>(ViewInfo());
  }

protected:
  void DrawContent() override;
};

// The footer's cells and background, then its separator line and its raised edge.
class TcxGridFooterPainter : public TcxGridColumnContainerPainter {
  RTL_DECLARE_CLASS(TcxGridFooterPainter, TcxGridColumnContainerPainter)
public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;
  TcxGridFooterViewInfo* FooterViewInfo() const { return static_cast<TcxGridFooterViewInfo*>(ViewInfo()); }

protected:
  virtual void DrawSeparator();
  void DrawBorders() override;
  bool DrawItemsFirst() override;
};

class TcxGridFooterCellPainter : public TcxGridColumnHeaderPainter {
  RTL_DECLARE_CLASS(TcxGridFooterCellPainter, TcxGridColumnHeaderPainter)
public:
  using TcxGridColumnHeaderPainter::TcxGridColumnHeaderPainter;

protected:
  void DrawContent() override;
};

class TcxGridIndicatorFooterItemPainter : public TcxCustomGridIndicatorItemPainter {
  RTL_DECLARE_CLASS(TcxGridIndicatorFooterItemPainter, TcxCustomGridIndicatorItemPainter)
public:
  using TcxCustomGridIndicatorItemPainter::TcxCustomGridIndicatorItemPainter;
  TcxGridIndicatorFooterItemViewInfo* FooterItemViewInfo() const {
    return static_cast<TcxGridIndicatorFooterItemViewInfo*>(ViewInfo());
  }

protected:
  void DrawContent() override;
};

// The box's cells and background, then the connectors in the button-text colour.
class TcxGridGroupByBoxPainter : public TcxGridColumnContainerPainter {
  RTL_DECLARE_CLASS(TcxGridGroupByBoxPainter, TcxGridColumnContainerPainter)
public:
  using TcxGridColumnContainerPainter::TcxGridColumnContainerPainter;

protected:
  void DrawContent() override;
};
