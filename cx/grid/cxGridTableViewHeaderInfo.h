#pragma once
// cxGridTableViewHeaderInfo: the layout of the column containers: a column's header cell
// with its small areas (sizing edge, filter button, sorting mark, glyph), the header part
// whose cells also say where every row puts its cells, the footer (cxGridTableViewFooter.cpp)
// and the group-by box (cxGridTableViewGroupByBox.cpp), with the hit tests of these places.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomView.h"
#include "cx/grid/cxGridTableViewInfo.h"

// =======================================================================================
// Column headers: one column's header cell with its small areas (sizing edge, filter
// button, sorting mark, glyph), the column containers that hold header cells, and the
// header part of the tabular view, whose cells also say where every row puts its cells.

// The kinds of column containers, as column hit tests carry them.
constexpr Integer columnContainerHeader = 1;
constexpr Integer columnContainerGroupByBox = 2;
constexpr Integer columnContainerCustomizationForm = 3;
constexpr Integer columnContainerFooter = 4;

// A place on a column: the column and the kind of container its cell lies in.
class TcxCustomGridColumnHitTest : public TcxCustomGridViewHitTest {
  RTL_DECLARE_CLASS(TcxCustomGridColumnHitTest, TcxCustomGridViewHitTest)
public:
  TcxGridColumn* Column = nullptr;
  Integer ColumnContainerKind = 0;
};

// Dragging it moves the column when the column may move.
class TcxGridColumnHeaderHitTest : public TcxCustomGridColumnHitTest {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderHitTest, TcxCustomGridColumnHitTest)
public:
  Integer HitTestCode() const override { return 202; }
  TClass DragAndDropObjectClass() const override;
};

// Dragging it sizes the column.
class TcxGridColumnHeaderHorzSizingEdgeHitTest : public TcxCustomGridColumnHitTest {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderHorzSizingEdgeHitTest, TcxCustomGridColumnHitTest)
public:
  Integer HitTestCode() const override { return 203; }
  TCursor Cursor() const override;
  TClass DragAndDropObjectClass() const override;
};

class TcxGridColumnHeaderFilterButtonHitTest : public TcxCustomGridColumnHitTest {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderFilterButtonHitTest, TcxCustomGridColumnHitTest)
public:
  Integer HitTestCode() const override { return 204; }
};

// The header part outside its cells.
class TcxGridHeaderHitTest : public TcxCustomGridViewHitTest {
  RTL_DECLARE_CLASS(TcxGridHeaderHitTest, TcxCustomGridViewHitTest)
public:
  Integer HitTestCode() const override { return 218; }
};

// A small cell inside a header cell. Areas are placed in creation order; one that
// occupies space takes its room out of the header's text area.
class TcxGridColumnHeaderAreaViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderAreaViewInfo, TcxCustomGridViewCellViewInfo)
public:
  using TConstructorArg = TcxGridColumnHeaderViewInfo*;
  explicit TcxGridColumnHeaderAreaViewInfo(TcxGridColumnHeaderViewInfo* AHeaderViewInfo);

  TcxGridColumnHeaderViewInfo* HeaderViewInfo() const { return FHeaderViewInfo; }
  TcxGridColumn* Column() const;

  virtual bool OccupiesSpace() { return true; }
  virtual void CalculateArea(const TRect& ABounds, TRect& ATextArea);

  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  Integer GetBorderWidth(TcxBorder) override { return 0; }
  TClass GetHitTestClass() override { return nullptr; }
  TClass GetPainterClass() override { return nullptr; }
  bool IsHitTestOfCell(TcxCustomGridHitTest* AHitTest) override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;

private:
  TcxGridColumnHeaderViewInfo* FHeaderViewInfo;
};

class TcxGridColumnHeaderSortingMarkViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderSortingMarkViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  TClass GetPainterClass() override;
};

// Straddles the header's right edge: half inside, half over the next header.
class TcxGridColumnHeaderHorzSizingEdgeViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderHorzSizingEdgeViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  bool OccupiesSpace() override { return false; }
  void CalculateArea(const TRect& ABounds, TRect& ATextArea) override;
  Integer CalculateHeight() override { return 0; }
  Integer CalculateWidth() override { return 8; }
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  TClass GetHitTestClass() override { return TcxGridColumnHeaderHorzSizingEdgeHitTest::StaticClass(); }
  // A double click sizes the column to its best fit.
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
};

// Mouse-sensitive, hot-tracked, and keeps its pressed state between presses.
class TcxGridColumnHeaderFilterButtonViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderFilterButtonViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TAlignment GetAlignmentHorz() override { return taRightJustify; }
  TClass GetHitTestClass() override { return TcxGridColumnHeaderFilterButtonHitTest::StaticClass(); }
  TClass GetPainterClass() override;
  bool IsMouseSensitive() override { return true; }
  bool IsHotTrackEnabled() override { return true; }
  bool KeepsPressedState() override { return true; }
  // Pressed, it opens the table controller's filter drop-down for itself.
  void StateChanged() override;
  // A drop-down that belongs to the button lets it go (an open one closes).
  void BeforeDestruction() override;
};

class TcxGridColumnHeaderGlyphViewInfo : public TcxGridColumnHeaderAreaViewInfo {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderGlyphViewInfo, TcxGridColumnHeaderAreaViewInfo)
public:
  using TcxGridColumnHeaderAreaViewInfo::TcxGridColumnHeaderAreaViewInfo;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TAlignment GetAlignmentHorz() override;
  TcxAlignmentVert GetAlignmentVert() override;
  TClass GetPainterClass() override;
};

// The header cell of one column in a column container.
class TcxGridColumnHeaderViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderViewInfo, TcxCustomGridViewCellViewInfo)
public:
  struct TArgs {
    TcxGridColumnContainerViewInfo* Container;
    TcxGridColumn* Column;
  };
  using TConstructorArg = const TArgs*;
  explicit TcxGridColumnHeaderViewInfo(const TArgs* AArgs);
  void AfterConstruction() override;

  TcxGridColumn* Column() const { return FColumn; }
  TcxGridColumnContainerViewInfo* Container() const { return FContainer; }
  TcxGridTableViewInfo* TableViewInfo() const;
  TcxBorders Neighbors() const { return FNeighbors; }
  Integer LeftOverlap() const { return FLeftOverlap; }

  virtual bool HasLeftAlignedArea();
  virtual bool HasRightAlignedArea();
  virtual void CalculateTextAreaBounds();
  virtual void CheckVisibility(Integer ALeft, Integer AWidth);
  virtual bool HasFilterButton();
  virtual bool HasHorzSizingEdge();
  virtual bool CanPress() { return true; }
  virtual bool HasSortingMark();
  virtual void CheckWidth(Integer& AWidth);
  virtual void EnumAreaClasses(const std::function<void(TClass)>& AProc);
  virtual Integer GetCellBorderWidth(TcxCustomLookAndFeelPainterClass APainter);
  virtual Integer GetDataCellLeft();
  virtual bool IsPressed();
  virtual Integer GetMaxWidth();
  virtual Integer GetMinWidth();
  virtual bool HasGlyph();
  virtual Integer GetBestFitWidth();

  Integer GetDataWidth();
  Integer GetVisibleLeft() { return Bounds.left + FLeftOverlap; }
  Integer GetAreaCount() const { return static_cast<Integer>(FAreas.size()); }
  TcxGridColumnHeaderAreaViewInfo* GetArea(Integer AIndex) const { return FAreas.at(static_cast<size_t>(AIndex)).get(); }

  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  void CalculateParams() override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  Integer GetCellHeight(Integer ATextHeight, Integer AParam) override;
  bool CalculateMultiLine() override;
  bool GetMultiLinePainting() override;
  bool GetShowEndEllipsis() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  bool HasCustomDraw() override;
  TAlignment GetAlignmentHorz() override;
  TcxAlignmentVert GetAlignmentVert() override;
  TBitmap* GetBackgroundBitmap() override;
  TcxGridBorders GetBorders() override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  Integer GetBorderWidth(TcxBorder) override;
  std::string GetText() override;
  void GetTextAreaBounds(TRect& R) override { R = FTextAreaBounds; }
  void GetViewParams(TcxViewParams& AParams) override;
  bool IsMouseSensitive() override;
  TClass GetHitTestClass() override { return TcxGridColumnHeaderHitTest::StaticClass(); }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  Integer GetWidth() override { return Bounds.right - Bounds.left - FLeftOverlap; }
  void Offset(Integer DX, Integer DY) override;
  void SetWidth(Integer AWidth) override;
  void StateChanged() override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  TClass GetPainterClass() override;

private:
  // Whether an area that takes room lines up on that side.
  bool hasAlignedArea(TAlignment AAlignment) const;
  bool isFirstVisibleColumn();
  Integer levelIndents();

  Integer FLeftOverlap = 0;
  std::vector<std::unique_ptr<TcxGridColumnHeaderAreaViewInfo, TObjectDeleter>> FAreas;
  TcxGridColumn* FColumn;
  TcxGridColumnContainerViewInfo* FContainer;
  bool FHasLeftArea = false;
  bool FHasRightArea = false;
  TcxBorders FNeighbors;
  Integer FDataWidth = 0;
  TRect FTextAreaBounds{0, 0, 0, 0};
  Integer FWidth = -1;
};

// Where a dragged column would go: before the cell of this index.
class TcxGridColumnContainerZone : public TObject {
  RTL_DECLARE_CLASS(TcxGridColumnContainerZone, TObject)
public:
  explicit TcxGridColumnContainerZone(Integer AItemIndex) : ItemIndex(AItemIndex) {}
  virtual bool IsEqual(TcxGridColumnContainerZone* AZone) { return AZone && AZone->ItemIndex == ItemIndex; }
  Integer ItemIndex;
};

// A part showing one header cell per column of a list of columns.
class TcxGridColumnContainerViewInfo : public TcxCustomGridPartViewInfo {
  RTL_DECLARE_CLASS(TcxGridColumnContainerViewInfo, TcxCustomGridPartViewInfo)
public:
  using TcxCustomGridPartViewInfo::TcxCustomGridPartViewInfo;
  void AfterConstruction() override;

  virtual Integer CalculateItemHeight();
  virtual bool GetItemMultiLine() { return false; }
  virtual TcxGridColumn* GetColumn(Integer AIndex) = 0;
  virtual Integer GetColumnCount() = 0;
  virtual Integer GetColumnMinWidth(TcxGridColumn* AColumn);
  virtual TcxBorders GetItemNeighbors(TcxGridColumn* AColumn) { return TcxBorders{}; }
  virtual Integer GetColumnWidth(TcxGridColumn* AColumn);
  virtual TClass GetItemClass() { return TcxGridColumnHeaderViewInfo::StaticClass(); }
  virtual bool GetItemMultiLinePainting() { return false; }
  virtual void GetItemsAreaBounds(TRect& R) { R = Bounds; }
  virtual Integer GetContainerKind() = 0;
  virtual void GetZonesAreaBounds(TRect& R);
  // The insertion place for a column dragged to P (the caller's object), or null.
  virtual TcxGridColumnContainerZone* GetZone(const TPoint& P);

  Integer GetItemHeight();
  TcxGridColumnHeaderViewInfo* GetItem(Integer AIndex);
  Integer GetItemCount() const { return static_cast<Integer>(FItems.size()); }

  TClass GetPainterClass() override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  void Offset(Integer DX, Integer DY) override;
  void InvalidateParams() override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  Integer GetBorderWidth(TcxBorder) override { return 0; }
  Integer CalculateHeight() override { return GetItemHeight(); }
  Integer CalculateWidth() override;

private:
  Integer levelIndentsFor(TcxGridColumn* AColumn);
  Integer FItemHeight = -1;
  std::vector<std::unique_ptr<TcxGridColumnHeaderViewInfo, TObjectDeleter>> FItems;
};

// Answers the header's height; a header with several rows of cells would answer otherwise.
class TcxGridHeaderViewInfoSpecific : public TObject {
  RTL_DECLARE_CLASS(TcxGridHeaderViewInfoSpecific, TObject)
public:
  using TConstructorArg = TcxGridHeaderViewInfo*;
  explicit TcxGridHeaderViewInfoSpecific(TcxGridHeaderViewInfo* AHeaderViewInfo) : FHeaderViewInfo(AHeaderViewInfo) {}
  TcxGridHeaderViewInfo* HeaderViewInfo() const { return FHeaderViewInfo; }
  virtual Integer GetItemHeight();
  virtual Integer GetHeight() { return GetItemHeight(); }

private:
  TcxGridHeaderViewInfo* FHeaderViewInfo;
};

// The header part: fits the columns to the client width in auto-width mode and places
// the cells side by side. It is calculated even when hidden, because rows put their
// cells under its cells.
class TcxGridHeaderViewInfo : public TcxGridColumnContainerViewInfo {
  RTL_DECLARE_CLASS(TcxGridHeaderViewInfo, TcxGridColumnContainerViewInfo)
public:
  explicit TcxGridHeaderViewInfo(TcxGridTableViewInfo* AGridViewInfo);

  TcxGridHeaderViewInfoSpecific* Specific() const { return FSpecific.get(); }

  virtual void CalculateAutoWidths();
  virtual void CalculateWidths();
  virtual void CalculateItems();
  virtual bool IsColumnAutoWidth();
  virtual bool DrawBackgroundBitmap(TcxCanvas* ACanvas, const TRect& R);
  TBitmap* GetBackgroundBitmap() override;
  virtual bool CalculateWhenHidden() { return true; }
  virtual bool IsHeightAssigned();
  // Makes the fitted widths the columns' own widths.
  void ApplyAutoWidthsToColumns();

  Integer CalculateHeight() override { return FSpecific->GetHeight(); }
  Integer CalculateWidth() override;
  Integer GetWidth() override;
  Integer CalculateItemHeight() override;
  bool GetItemMultiLine() override;
  bool GetItemMultiLinePainting() override { return IsHeightAssigned(); }
  TcxGridColumn* GetColumn(Integer AIndex) override;
  Integer GetColumnCount() override;
  TcxBorders GetItemNeighbors(TcxGridColumn* AColumn) override;
  Integer GetContainerKind() override { return columnContainerHeader; }
  Integer GetAlignment() override { return 0; }
  bool IsAutoWidth() override { return false; }
  bool IsScrollable() override { return true; }
  void GetZonesAreaBounds(TRect& R) override;
  TClass GetHitTestClass() override { return TcxGridHeaderHitTest::StaticClass(); }
  TClass GetPainterClass() override;
  void GetViewParams(TcxViewParams& AParams) override;
  bool GetVisible() override;
  void CalculateVisible() override;
  void CalculateInvisible() override;
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  void Offset(Integer DX, Integer DY) override;

private:
  std::unique_ptr<TcxGridHeaderViewInfoSpecific, TObjectDeleter> FSpecific;
};

// =======================================================================================
// The remaining places of the tabular view a hit test can name, with their codes: the
// group-by box, the footer and group footers, the filter box and its buttons, the indicator
// and the customization form.

class TcxGridGroupByBoxHitTest : public TcxCustomGridViewHitTest {
  RTL_DECLARE_CLASS(TcxGridGroupByBoxHitTest, TcxCustomGridViewHitTest)
public:
  Integer HitTestCode() const override { return 201; }
};

class TcxGridFooterHitTest : public TcxCustomGridViewHitTest {
  RTL_DECLARE_CLASS(TcxGridFooterHitTest, TcxCustomGridViewHitTest)
public:
  Integer HitTestCode() const override { return 205; }
};

class TcxGridFooterCellHitTest : public TcxCustomGridColumnHitTest {
  RTL_DECLARE_CLASS(TcxGridFooterCellHitTest, TcxCustomGridColumnHitTest)
public:
  Integer HitTestCode() const override { return 206; }
};

class TcxGridGroupFooterHitTest : public TcxGridFooterHitTest {
  RTL_DECLARE_CLASS(TcxGridGroupFooterHitTest, TcxGridFooterHitTest)
public:
  Integer HitTestCode() const override { return 207; }
};

class TcxGridGroupFooterCellHitTest : public TcxGridFooterCellHitTest {
  RTL_DECLARE_CLASS(TcxGridGroupFooterCellHitTest, TcxGridFooterCellHitTest)
public:
  Integer HitTestCode() const override { return 208; }
};

// =======================================================================================
// The footer: under every visible column, in line with its header cell, the text of the
// column's footer summary. It lies right below the rows and scrolls sideways with them; a
// column without a footer summary leaves a gap.

class TcxGridFooterViewInfo : public TcxGridHeaderViewInfo {
  RTL_DECLARE_CLASS(TcxGridFooterViewInfo, TcxGridHeaderViewInfo)
public:
  using TcxGridHeaderViewInfo::TcxGridHeaderViewInfo;

  // The header part the cells line up with.
  TcxGridHeaderViewInfo* HeaderPart() const;

  virtual void CalculateItem(Integer AIndex);
  virtual void GetBoundsWithoutSeparator(TRect& R);
  virtual Integer GetItemHeightAt(Integer AIndex);
  virtual Integer GetItemLeft(Integer AIndex);
  virtual Integer GetItemTop(Integer AIndex);
  virtual void GetSeparatorBounds(TRect& R);
  virtual TColor GetSeparatorColor();
  virtual Integer GetSeparatorWidth() { return 1; }
  virtual bool HasSeparator() { return true; }
  virtual bool IsItemVisible(Integer AIndex);

  Integer CalculateHeight() override;
  Integer CalculateItemHeight() override;
  void CalculateContentBounds(TRect& R) override;
  void GetBounds(TRect& R) override;
  Integer GetAlignment() override { return 1; }
  bool IsAutoWidth() override;
  bool IsScrollable() override;
  bool IsColumnAutoWidth() override { return false; }
  bool CalculateWhenHidden() override { return false; }
  bool IsHeightAssigned() override { return false; }
  bool GetItemMultiLine() override { return false; }
  bool GetItemMultiLinePainting() override { return false; }
  Integer GetColumnWidth(TcxGridColumn* AColumn) override;
  TClass GetItemClass() override;
  void GetItemsAreaBounds(TRect& R) override;
  Integer GetContainerKind() override { return columnContainerFooter; }
  void CalculateItems() override;
  TcxGridBorders GetBorders() override;
  Integer GetBorderWidth(TcxBorder) override;
  TBitmap* GetBackgroundBitmap() override;
  void GetViewParams(TcxViewParams& AParams) override;
  bool GetVisible() override;
  TClass GetHitTestClass() override { return TcxGridFooterHitTest::StaticClass(); }
  TClass GetPainterClass() override;
  void Offset(Integer DX, Integer DY) override;
};

// One footer cell: the formatted footer summary of its column, inset in the footer.
class TcxGridFooterCellViewInfo : public TcxGridColumnHeaderViewInfo {
  RTL_DECLARE_CLASS(TcxGridFooterCellViewInfo, TcxGridColumnHeaderViewInfo)
public:
  using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;

  TcxGridFooterViewInfo* Footer() const { return static_cast<TcxGridFooterViewInfo*>(Container()); }
  // The index of the column's item among the footer summary items; -1 when it has none.
  virtual Integer GetSummaryItemIndex();

  void AfterCalculateBounds(TRect& R) override;
  void CheckVisibility(Integer ALeft, Integer AWidth) override;
  bool GetVisible() override;
  void EnumAreaClasses(const std::function<void(TClass)>&) override {}
  bool CanPress() override { return false; }
  bool IsPressed() override { return false; }
  Integer GetCellBorderWidth(TcxCustomLookAndFeelPainterClass APainter) override;
  Integer GetBestFitWidth() override;
  std::string GetText() override;
  TAlignment GetAlignmentHorz() override;
  TBitmap* GetBackgroundBitmap() override;
  TcxGridBorders GetBorders() override { return cxBordersAll; }
  void GetViewParams(TcxViewParams& AParams) override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  bool HasCustomDraw() override;
  TClass GetHitTestClass() override { return TcxGridFooterCellHitTest::StaticClass(); }
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TClass GetPainterClass() override;
};

// =======================================================================================
// The group-by box: the top-most part of the view, with one header cell per grouping
// column in grouping order, laid out as a descending staircase joined by small connector
// lines; with no grouping column it shows a hint text.

class TcxGridGroupByBoxViewInfo : public TcxGridColumnContainerViewInfo {
  RTL_DECLARE_CLASS(TcxGridGroupByBoxViewInfo, TcxGridColumnContainerViewInfo)
public:
  using TcxGridColumnContainerViewInfo::TcxGridColumnContainerViewInfo;

  // Half the cell height: how much lower each further cell starts.
  Integer GetStepHeight() { return GetItemHeight() / 2; }
  // The connector between cell AIndex and the next one: piece 0 runs down from the cell's
  // bottom, piece 1 across to the next cell.
  void GetConnectorBounds(Integer AIndex, Integer APiece, TRect& R);

  TcxGridColumn* GetColumn(Integer AIndex) override;
  Integer GetColumnCount() override;
  TClass GetItemClass() override;
  Integer GetColumnWidth(TcxGridColumn* AColumn) override;
  Integer CalculateItemHeight() override;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  Integer GetContainerKind() override { return columnContainerGroupByBox; }
  Integer GetAlignment() override { return 0; }
  bool IsAutoWidth() override { return true; }
  bool IsScrollable() override { return false; }
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TBitmap* GetBackgroundBitmap() override;
  void GetViewParams(TcxViewParams& AParams) override;
  bool GetVisible() override;
  TClass GetHitTestClass() override { return TcxGridGroupByBoxHitTest::StaticClass(); }
  TClass GetPainterClass() override;
  std::string GetText() override;
  void GetTextAreaBounds(TRect& R) override;
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
};

// A grouping column's cell in the group-by box: as wide as its content, as high as the
// box's cells.
class TcxGridGroupByBoxColumnHeaderViewInfo : public TcxGridColumnHeaderViewInfo {
  RTL_DECLARE_CLASS(TcxGridGroupByBoxColumnHeaderViewInfo, TcxGridColumnHeaderViewInfo)
public:
  using TcxGridColumnHeaderViewInfo::TcxGridColumnHeaderViewInfo;
  // The height the caption alone asks for.
  Integer GetStandardHeight() { return TcxGridColumnHeaderViewInfo::CalculateHeight(); }
  Integer CalculateHeight() override { return Container()->GetItemHeight(); }
};
