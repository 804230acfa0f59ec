#pragma once
// cxGridTableViewIndicatorInfo: the layout of the indicator column left of the header
// and the rows, with its header, row and footer cells and the hit tests of its places.
#include <vector>

#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomView.h"

// A row's cell in the indicator column.
class TcxGridRowIndicatorHitTest : public TcxGridRecordHitTest {
  RTL_DECLARE_CLASS(TcxGridRowIndicatorHitTest, TcxGridRecordHitTest)
public:
  Integer HitTestCode() const override { return 213; }
};

// The band across a row's bottom edge in the indicator column: dragging it sizes the row.
class TcxGridRowSizingEdgeHitTest : public TcxGridRecordHitTest {
  RTL_DECLARE_CLASS(TcxGridRowSizingEdgeHitTest, TcxGridRecordHitTest)
public:
  Integer HitTestCode() const override { return 214; }
  TCursor Cursor() const override;
  TClass DragAndDropObjectClass() const override;
};

// The indicator column outside its row cells, and its header cell.
class TcxGridIndicatorHitTest : public TcxCustomGridViewHitTest {
  RTL_DECLARE_CLASS(TcxGridIndicatorHitTest, TcxCustomGridViewHitTest)
public:
  Integer HitTestCode() const override { return 215; }
};

// =======================================================================================
// The indicator column: the narrow column left of the header and the rows. It has a cell
// beside the header and one beside every row; a row's cell shows the record's state and
// carries the row's sizing edge. The rows own their cells; the column lists every cell
// and frees those still listed when it goes.

class TcxGridIndicatorViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridIndicatorViewInfo, TcxCustomGridViewCellViewInfo)
public:
  using TConstructorArg = TcxGridTableViewInfo*;
  explicit TcxGridIndicatorViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  ~TcxGridIndicatorViewInfo() override;

  TcxGridTableViewInfo* TableViewInfo() const;
  TcxGridTableView* TableView() const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxCustomGridIndicatorItemViewInfo* Items(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }

  // A new cell of AClass, listed; its owner is the caller unless the column frees it.
  TcxCustomGridIndicatorItemViewInfo* AddItem(TClass AClass);
  // AddItem, then the cell is laid out at (column left, ATop), AHeight high.
  TcxCustomGridIndicatorItemViewInfo* AddItemAt(Integer ATop, Integer AHeight, TClass AClass);
  // The cell of a row (the row keeps it).
  TcxGridIndicatorRowItemViewInfo* CreateRowItem(TcxCustomGridRowViewInfo* ARow);
  // Lays a row's cell out beside the row.
  void PlaceRowItem(TcxCustomGridRowViewInfo* ARow, TcxGridIndicatorRowItemViewInfo* AItem);
  // The bounds of the row cell of ARecord; empty when the record has none.
  void GetRowItemBounds(TcxCustomGridRecord* ARecord, TRect& R);
  // A cell leaving: it is no longer listed.
  void RemoveItem(TcxCustomGridIndicatorItemViewInfo* AItem);
  TcxCustomGridIndicatorItemViewInfo* HeaderItem() const { return FHeaderItem.get(); }
  TcxCustomGridIndicatorItemViewInfo* FooterItem() const { return FFooterItem.get(); }

  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  Integer GetWidth() override { return CalculateWidth(); }
  bool GetVisible() override;
  TBitmap* GetBackgroundBitmap() override;
  void GetViewParams(TcxViewParams& AParams) override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  Integer GetBorderWidth(TcxBorder) override { return 0; }
  TClass GetHitTestClass() override { return TcxGridIndicatorHitTest::StaticClass(); }
  TClass GetPainterClass() override;
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;

private:
  std::vector<TcxCustomGridIndicatorItemViewInfo*> FItems;
  // The header cell, which the column owns.
  TObjectPtr<TcxCustomGridIndicatorItemViewInfo> FHeaderItem;
  TObjectPtr<TcxCustomGridIndicatorItemViewInfo> FFooterItem;
};

class TcxCustomGridIndicatorItemViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_DECLARE_CLASS(TcxCustomGridIndicatorItemViewInfo, TcxCustomGridViewCellViewInfo)
public:
  using TConstructorArg = TcxGridIndicatorViewInfo*;
  explicit TcxCustomGridIndicatorItemViewInfo(TcxGridIndicatorViewInfo* AIndicator);
  void BeforeDestruction() override;

  TcxGridIndicatorViewInfo* Indicator() const { return FIndicator; }
  TcxGridTableView* TableView() const { return FIndicator->TableView(); }

  Integer CalculateHeight() override { return 0; }
  Integer CalculateWidth() override { return FIndicator->GetWidth(); }
  void GetViewParams(TcxViewParams& AParams) override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  Integer GetBorderWidth(TcxBorder) override { return 0; }
  bool CustomDraw(TcxCanvas* ACanvas) override;
  bool HasCustomDraw() override;
  TClass GetHitTestClass() override { return TcxGridIndicatorHitTest::StaticClass(); }
  TClass GetPainterClass() override;

private:
  TcxGridIndicatorViewInfo* FIndicator;
};

// The cell beside the header.
class TcxGridIndicatorHeaderItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  RTL_DECLARE_CLASS(TcxGridIndicatorHeaderItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
  using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
  TClass GetPainterClass() override;
};

// The cell beside a row: the record's state, and the row's sizing edge along its bottom.
class TcxGridIndicatorRowItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  RTL_DECLARE_CLASS(TcxGridIndicatorRowItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
  using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
  void BeforeDestruction() override;

  TcxCustomGridRowViewInfo* Row() const { return FRow; }
  void SetRow(TcxCustomGridRowViewInfo* ARow) { FRow = ARow; }

  virtual TcxIndicatorKind GetIndicatorKind();
  // An 8-pixel band centred on the row's bottom edge.
  virtual void GetRowSizingEdgeBounds(TRect& R);

  TBitmap* GetBackgroundBitmap() override;
  TClass GetHitTestClass() override { return TcxGridRowIndicatorHitTest::StaticClass(); }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  TClass GetPainterClass() override;

private:
  TcxCustomGridRowViewInfo* FRow = nullptr;
};

// The indicator's cell beside the footer: the footer's separator and a raised edge.
class TcxGridIndicatorFooterItemViewInfo : public TcxCustomGridIndicatorItemViewInfo {
  RTL_DECLARE_CLASS(TcxGridIndicatorFooterItemViewInfo, TcxCustomGridIndicatorItemViewInfo)
public:
  using TcxCustomGridIndicatorItemViewInfo::TcxCustomGridIndicatorItemViewInfo;
  TcxCustomGridPartViewInfo* FooterPart() const;
  // The footer part when it is the table's own footer (with its separator), else null.
  TcxGridFooterViewInfo* Footer() const;
  Integer SeparatorWidth() const;

  virtual void GetBoundsWithoutSeparator(TRect& R);
  virtual void GetSeparatorBounds(TRect& R);

  TBitmap* GetBackgroundBitmap() override;
  TcxGridBorders GetBorders() override;
  Integer GetBorderWidth(TcxBorder ASide) override;
  TClass GetPainterClass() override;
};
