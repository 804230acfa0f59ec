#pragma once
// cxGridRows: the layout of the tabular view's rows. A row's rectangle holds, from left
// to right, one level indent per grouping level the row is nested in and the data part;
// from top to bottom the data part, the row separator and, for the last row of some
// grid-line settings, a bottom grid line. A data row divides its data part into one cell
// per visible column, placed under the column's header, and decides its height from the
// options or from its cells' content. A row owns its cell in the indicator column.
//
// Under its data part a row lays out the footers of the groups that close after it, one per
// group, the innermost first. A data row with a preview puts it above or below its cells.
#include <vector>

#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/grid/cxGridCustomTableViewPainter.h"
#include "cx/grid/cxGridDetailsSite.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewIndicatorInfo.h"

class TcxGridDataRowViewInfo;

class TcxCustomGridRowViewInfo;
class TcxGridRowFootersViewInfo;

// The footer of one group under the row that closes it: the group summaries shown in the
// footer under their columns. Index 0 is the innermost group the row belongs to; a footer
// of an outer group starts one level indent further left and ends where the row ends.
class TcxGridRowFooterViewInfo : public TcxGridFooterViewInfo {
  RTL_DECLARE_CLASS(TcxGridRowFooterViewInfo, TcxGridFooterViewInfo)
public:
  struct TArgs {
    TcxGridRowFootersViewInfo* Owner;
    Integer Index;
  };
  using TConstructorArg = const TArgs*;
  explicit TcxGridRowFooterViewInfo(const TArgs* AArgs);

  TcxGridRowFootersViewInfo* Owner() const { return FOwner; }
  Integer Index() const { return FIndex; }
  TcxCustomGridRowViewInfo* GetRow() const;
  TcxCustomGridRecord* GetRecord() const;
  // How far right of the row's left edge the footer starts.
  Integer GetIndent();
  // The grouping level whose summaries the footer shows.
  Integer GetGroupLevel();

  bool IsPartOfLayout() override { return false; }
  void GetBounds(TRect& R) override { R = Bounds; }
  bool GetVisible() override { return true; }
  bool HasSeparator() override { return false; }
  Integer CalculateWidth() override;
  Integer GetWidth() override { return Bounds.right - Bounds.left; }
  Integer GetColumnWidth(TcxGridColumn* AColumn) override;
  TClass GetItemClass() override;
  void GetViewParams(TcxViewParams& AParams) override;
  TClass GetHitTestClass() override { return TcxGridGroupFooterHitTest::StaticClass(); }

private:
  TcxGridRowFootersViewInfo* FOwner;
  Integer FIndex;
};

// A cell of a group footer: the column's group summary for the footer's group.
class TcxGridRowFooterCellViewInfo : public TcxGridFooterCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridRowFooterCellViewInfo, TcxGridFooterCellViewInfo)
public:
  using TcxGridFooterCellViewInfo::TcxGridFooterCellViewInfo;
  TcxGridRowFooterViewInfo* RowFooter() const { return static_cast<TcxGridRowFooterViewInfo*>(Container()); }

  Integer GetSummaryItemIndex() override;
  std::string GetText() override;
  void GetViewParams(TcxViewParams& AParams) override;
  TClass GetHitTestClass() override { return TcxGridGroupFooterCellHitTest::StaticClass(); }
};

// The group footers of one row, stacked from the innermost group outwards.
class TcxGridRowFootersViewInfo : public TObject {
  RTL_DECLARE_CLASS(TcxGridRowFootersViewInfo, TObject)
public:
  using TConstructorArg = TcxCustomGridRowViewInfo*;
  explicit TcxGridRowFootersViewInfo(TcxCustomGridRowViewInfo* ARow) : FRow(ARow) {}
  void AfterConstruction() override;

  TcxCustomGridRowViewInfo* Row() const { return FRow; }
  Integer GetCount() const { return static_cast<Integer>(FItems.size()); }
  TcxGridRowFooterViewInfo* GetItem(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
  // The footer of that group index; null when the row has none there.
  TcxGridRowFooterViewInfo* GetItemByIndex(Integer AFooterIndex) const;
  Integer GetHeight();
  // The widest cell of the column (by visible index) over the footers; for the first
  // column with the footer's indent, the room the column needs for that cell.
  Integer GetCellsBestFitWidth(Integer AColumnIndex);
  void Paint(TcxCanvas* ACanvas);

  virtual void InvalidateParams();
  virtual void Calculate(Integer ALeft, Integer ATop);
  virtual Integer CalculateHeight();
  virtual TClass GetItemClass() { return TcxGridRowFooterViewInfo::StaticClass(); }
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual void Offset(Integer DX, Integer DY);

private:
  TcxCustomGridRowViewInfo* FRow;
  std::vector<TObjectPtr<TcxGridRowFooterViewInfo>> FItems;
  Integer FHeight = -1;
};

// The common layout of every row of a tabular view.
class TcxCustomGridRowViewInfo : public TcxCustomGridRecordViewInfo {
  RTL_DECLARE_CLASS(TcxCustomGridRowViewInfo, TcxCustomGridRecordViewInfo)
public:
  explicit TcxCustomGridRowViewInfo(const TArgs* AArgs);
  void BeforeDestruction() override;

  TcxGridRowsViewInfo* RowsViewInfo() const { return static_cast<TcxGridRowsViewInfo*>(RecordsViewInfo()); }
  TcxGridTableViewInfo* TableViewInfo() const { return RowsViewInfo()->TableViewInfo(); }
  TcxGridTableView* TableView() const { return RowsViewInfo()->TableView(); }
  Integer Level() { return GridRecord()->Level(); }
  Integer LevelIndent() { return TableViewInfo()->LevelIndent(); }
  Integer SeparatorWidth() { return HasSeparator() ? TableView()->OptionsView()->RowSeparatorWidth() : 0; }
  Integer GridLineWidth() { return TableViewInfo()->GetGridLineWidth(); }

  virtual bool CanSize() { return false; }
  virtual void CheckHeight(Integer& AHeight) = 0;
  virtual Integer GetSizableHeight() { return GetDataHeight(); }
  virtual Integer GetNonDataHeight();
  virtual Integer GetDataLeft() { return Bounds.left + GetRowIndentWidth(); }
  virtual Integer GetDataHeight() { return GetHeight() - GetNonDataHeight(); }
  virtual Integer GetCellsAreaLeft() { return GetDataLeft(); }
  virtual Integer GetCellsAreaWidth() { return GetContentWidth(); }
  virtual void GetBottomGridLineBounds(TRect& R);
  virtual Integer GetHeightInLayout() { return GetHeight(); }
  virtual Integer GetFixedHeight() { return GetHeight() - GetSizableHeight(); }
  virtual Integer GetCurrentHeight() { return GetHeight(); }
  virtual void GetSeparatorBounds(TRect& R);
  virtual TColor GetSeparatorColor();
  virtual bool HasSeparator() { return true; }
  virtual bool HasFooter(Integer AIndex);
  virtual bool HasBottomGridLine();
  virtual void SetHeight(Integer AHeight) = 0;

  // Whether the group of nesting depth ADepth (0 = innermost) ends after this row.
  bool GroupEndsHere(Integer ADepth);
  Integer GetRowIndentWidth() { return Level() * LevelIndent(); }
  void GetLevelIndentBounds(Integer AIndex, TRect& R);
  void GetLevelIndentBackgroundBounds(Integer AIndex, TRect& R);
  void GetLevelIndentVertLineBounds(Integer AIndex, TRect& R);
  void GetLevelIndentHorzLineBounds(Integer AIndex, TRect& R);
  // The row's cell in the indicator column; null when the view has no indicator column.
  TcxGridIndicatorRowItemViewInfo* IndicatorItem() const { return FIndicatorItem.get(); }
  // The indicator cell is going (its column frees it): the row forgets it.
  void IndicatorItemDestroyed(TcxGridIndicatorRowItemViewInfo* AItem);
  // The group footers closing after this row (made on first use, remade by each calculation).
  TcxGridRowFootersViewInfo* RowFooters();
  virtual TClass GetRowFootersViewInfoClass() { return TcxGridRowFootersViewInfo::StaticClass(); }

  Integer CalculateHeight() override { return GetNonDataHeight(); }
  Integer CalculateWidth() override { return 0; }
  Integer GetContentWidth() override { return Bounds.right - Bounds.left - GetRowIndentWidth(); }
  bool IsAutoHeight() override { return TableView()->OptionsView()->CellAutoHeight(); }
  bool HasCellBackgroundBitmap(TcxGridTableCellViewInfo* ACell) override {
    return HasBackgroundBitmap() && !ACell->GetSelected();
  }
  // A partly shown last row counts as visible.
  bool GetVisible() override;
  void CalculateContentBounds(TRect& R) override;
  TRect GetFocusRectBounds() override;
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  void Offset(Integer DX, Integer DY) override;
  // The whole row reaches over its indicator cell.
  void GetBoundsForInvalidate(TcxCustomGridTableItem* AItem, TRect& R) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void InvalidateParams() override;
  TClass GetPainterClass() override;

private:
  TObjectPtr<TcxGridIndicatorRowItemViewInfo> FIndicatorItem;
  TObjectPtr<TcxGridRowFootersViewInfo> FFooters;
};

// Paints what every row has besides its data: level indents, the bottom grid line and
// the separator; then the record's own after-paint (focus frame, background exclusion).
class TcxCustomGridRowPainter : public TcxCustomGridRecordPainter {
  RTL_DECLARE_CLASS(TcxCustomGridRowPainter, TcxCustomGridRecordPainter)
public:
  using TcxCustomGridRecordPainter::TcxCustomGridRecordPainter;
  TcxCustomGridRowViewInfo* RowViewInfo() const { return static_cast<TcxCustomGridRowViewInfo*>(ViewInfo()); }

protected:
  void DrawContent() override;
  virtual void DrawFooters();
  virtual void DrawLevelIndents();
  // A piece of the indent column of ALevel in R, where that level's group goes on below:
  // the level's background and, with horizontal grid lines, the column's vertical line on
  // its right.
  virtual void DrawIndentPart(Integer ALevel, const TRect& R);
  virtual void DrawBottomGridLine();
  virtual void DrawSeparator();
};

// The common base of the cells that live in a row.
class TcxGridCellViewInfo : public TcxGridTableCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridCellViewInfo, TcxGridTableCellViewInfo)
public:
  using TcxGridTableCellViewInfo::TcxGridTableCellViewInfo;
  TcxCustomGridRowViewInfo* RowViewInfo() const { return static_cast<TcxCustomGridRowViewInfo*>(RecordViewInfo()); }
  TcxGridTableViewInfo* TableViewInfo() const { return RowViewInfo()->TableViewInfo(); }
  TColor GetBorderColor(TcxBorder) override { return TableViewInfo()->GetGridLineColor(); }
  Integer GetBorderWidth(TcxBorder) override { return TableViewInfo()->GetGridLineWidth(); }
  void GetViewParams(TcxViewParams& AParams) override;
};

// The data part of a row in a view without visible columns.
class TcxGridDataRowCellsAreaViewInfo : public TcxGridCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridDataRowCellsAreaViewInfo, TcxGridCellViewInfo)
public:
  explicit TcxGridDataRowCellsAreaViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo);
  Integer CalculateHeight() override { return 0; }
  Integer CalculateWidth() override { return 0; }
  TcxGridBorders GetBorders() override { return TableViewInfo()->GetCellBorders(true); }
  bool GetVisible() override { return FVisibleWithoutColumns; }
  bool IsVisibleWithoutColumns();

private:
  bool FVisibleWithoutColumns = false;
};

// The cell of one column in a data row.
class TcxGridDataCellViewInfo : public TcxGridTableDataCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridDataCellViewInfo, TcxGridTableDataCellViewInfo)
public:
  using TcxGridTableDataCellViewInfo::TcxGridTableDataCellViewInfo;
  TcxGridDataRowViewInfo* RowViewInfo() const;
  TcxGridTableViewInfo* TableViewInfo() const;
  TColor GetBorderColor(TcxBorder) override;
  Integer GetBorderWidth(TcxBorder) override;
  Integer CalculateWidth() override;
  TcxGridBorders GetBorders() override;
  bool CalculateMultiLine() override;
  TClass GetPainterClass() override;
};

// A press on a row's preview.
class TcxGridPreviewHitTest : public TcxGridRecordCellHitTest {
  RTL_DECLARE_CLASS(TcxGridPreviewHitTest, TcxGridRecordCellHitTest)
public:
  Integer HitTestCode() const override { return 231; }
};

// The preview of a data row: the preview column's value as a block of text lines across
// the row's cells area, above or below the cells, indented on both sides.
class TcxGridPreviewCellViewInfo : public TcxGridDataCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridPreviewCellViewInfo, TcxGridDataCellViewInfo)
public:
  using TcxGridDataCellViewInfo::TcxGridDataCellViewInfo;
  TcxGridPreview* Preview() const;
  // The height: the record's cached value, measured and stored while there is none.
  Integer PreviewHeight();

  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  bool IsAutoHeight() override;
  bool CalculateMultiLine() override { return true; }
  Integer GetMaxLineCount() override;
  TBitmap* GetBackgroundBitmap() override;
  TcxGridBorders GetBorders() override;
  void GetEditBounds(TRect& R) override;
  void GetTextAreaBounds(TRect& R) override;
  TClass GetHitTestClass() override { return TcxGridPreviewHitTest::StaticClass(); }
  void GetViewParams(TcxViewParams& AParams) override;
  TClass GetPainterClass() override;

private:
  Integer FHeight = -1;
};

// The layout of a data row.
class TcxGridDataRowViewInfo : public TcxCustomGridRowViewInfo {
  RTL_DECLARE_CLASS(TcxGridDataRowViewInfo, TcxCustomGridRowViewInfo)
public:
  explicit TcxGridDataRowViewInfo(const TArgs* AArgs);
  void BeforeDestruction() override;

  TRect CellsAreaBounds() const { return FCellsAreaBounds; }
  Integer CellsHeight() const { return FCellsHeight; }
  TcxGridDataRowCellsAreaViewInfo* CellsAreaViewInfo() const { return FCellsArea.get(); }
  TcxGridPreviewCellViewInfo* PreviewViewInfo() const { return FPreview.get(); }
  void AfterConstruction() override;

  void SetHeight(Integer AHeight) override;
  // The row's data part; a preview with a bitmap of its own is left to that bitmap.
  TRect GetBackgroundBitmapBounds() override;
  virtual void CalculateCell(Integer AIndex);
  virtual Integer GetRowCellHeight(Integer AIndex);
  virtual Integer CalculateCellsHeight();
  virtual Integer GetCellLeft(Integer AIndex);
  virtual Integer GetCellTop(Integer AIndex);
  virtual void GetCellsAreaBounds(TRect& R);
  virtual TClass GetCellsAreaViewInfoClass() { return RowsViewInfo()->GetCellsAreaViewInfoClass(); }
  virtual TClass GetCellViewInfoClass(Integer AIndex);
  virtual Integer GetCellWidth(Integer AIndex);
  virtual bool HasPreview();
  virtual TClass GetPreviewViewInfoClass();
  virtual bool IsCellVisible(Integer AIndex);
  virtual void CellParamsInvalidated(TcxGridDataCellViewInfo* ACell) {}
  virtual TcxBorders GetCellBorders(bool AIsRightmost) { return TableViewInfo()->GetCellBorders(AIsRightmost); }

  // The cell of a column by visible index, made on first access.
  TcxGridDataCellViewInfo* GetCell(Integer AIndex);
  Integer GetCellCount() override { return static_cast<Integer>(FCells.size()); }
  // The cell of a column when it exists (not made here).
  TcxGridDataCellViewInfo* FindCell(Integer AIndex) const;
  Integer GetNewItemRowSeparatorWidth() { return TableView()->OptionsView()->NewItemRowSeparatorWidth(); }

  Integer CalculateHeight() override;
  Integer GetSizableHeight() override;
  bool CanSize() override { return RowsViewInfo()->CanDataRowSize(); }
  void CheckHeight(Integer& AHeight) override;
  bool IsAutoHeight() override { return RowsViewInfo()->GetAutoRecordHeight(); }
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  void Offset(Integer DX, Integer DY) override;
  void GetCellBounds(TcxCustomGridTableItem* AItem, TRect& R) override;
  TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void InvalidateParams() override;
  TClass GetPainterClass() override;

private:
  void freeCell(Integer AIndex);
  Integer FCellsHeight = 0;
  TRect FCellsAreaBounds{0, 0, 0, 0};
  TObjectPtr<TcxGridDataRowCellsAreaViewInfo> FCellsArea;
  std::vector<TcxGridDataCellViewInfo*> FCells;
  TObjectPtr<TcxGridPreviewCellViewInfo> FPreview;
  Integer previewHeight() { return FPreview ? FPreview->PreviewHeight() : 0; }
};

class TcxGridDataRowPainter : public TcxCustomGridRowPainter {
  RTL_DECLARE_CLASS(TcxGridDataRowPainter, TcxCustomGridRowPainter)
public:
  using TcxCustomGridRowPainter::TcxCustomGridRowPainter;
  TcxGridDataRowViewInfo* DataRowViewInfo() const { return static_cast<TcxGridDataRowViewInfo*>(ViewInfo()); }
  virtual bool NeedsCellsDrawing() { return true; }

protected:
  void DrawContent() override;
};

// Hands the cell's grid lines to the view painter's list (drawn in one pass after the
// rows) unless the cell is painted outside that pass.
class TcxGridDataCellPainter : public TcxGridTableDataCellPainter {
  RTL_DECLARE_CLASS(TcxGridDataCellPainter, TcxGridTableDataCellPainter)
public:
  using TcxGridTableDataCellPainter::TcxGridTableDataCellPainter;

protected:
  void DrawBorder(TcxBorder ASide) override;
};

// =======================================================================================
// Group rows: an expand button and one cell spanning the row's data width with the
// grouping column's caption, the group value and the group's summary.

class TcxGridGroupRowViewInfo;

// The one cell of a group row. It starts right of the row's level indents; its text leaves
// one level indent at its left for the expand button.
class TcxGridGroupCellViewInfo : public TcxGridCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridGroupCellViewInfo, TcxGridCellViewInfo)
public:
  using TcxGridCellViewInfo::TcxGridCellViewInfo;
  TcxGridGroupRowViewInfo* GroupRowViewInfo() const;

  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  std::string GetText() override;
  void GetTextAreaBounds(TRect& R) override;
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  TBitmap* GetBackgroundBitmap() override;
  void GetViewParams(TcxViewParams& AParams) override;
  TcxGridBorders GetBorders() override { return TableViewInfo()->GetCellBorders(true); }
  // The bottom line of an expanded group starts right of the expand button column.
  void GetBorderBounds(TcxBorder ASide, TRect& R) override;
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  TClass GetPainterClass() override;
};

class TcxGridGroupRowViewInfo : public TcxCustomGridRowViewInfo {
  RTL_DECLARE_CLASS(TcxGridGroupRowViewInfo, TcxCustomGridRowViewInfo)
public:
  explicit TcxGridGroupRowViewInfo(const TArgs* AArgs);
  void BeforeDestruction() override;

  TcxGridGroupCellViewInfo* GroupCell() const { return FGroupCell.get(); }
  // The piece of the row's separator under the expand button column; empty unless the
  // group is expanded.
  virtual void GetSeparatorIndentBounds(TRect& R);

  Integer CalculateHeight() override;
  bool CanSize() override;
  void CheckHeight(Integer& AHeight) override;
  void SetHeight(Integer AHeight) override;
  bool IsAutoHeight() override;
  TBitmap* GetBackgroundBitmap() override;
  void CalculateExpandButtonBounds(TRect& R) override;
  void GetSeparatorBounds(TRect& R) override;
  bool GetInvertSelect() override { return true; }
  bool HasFooter(Integer AIndex) override;
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  void Offset(Integer DX, Integer DY) override;
  void InvalidateParams() override;
  TClass GetPainterClass() override;

private:
  TObjectPtr<TcxGridGroupCellViewInfo> FGroupCell;
};

// Paints the group cell around the expand button, then the parts every row has.
class TcxGridGroupRowPainter : public TcxCustomGridRowPainter {
  RTL_DECLARE_CLASS(TcxGridGroupRowPainter, TcxCustomGridRowPainter)
public:
  using TcxCustomGridRowPainter::TcxCustomGridRowPainter;
  TcxGridGroupRowViewInfo* GroupRowViewInfo() const { return static_cast<TcxGridGroupRowViewInfo*>(ViewInfo()); }

protected:
  void DrawContent() override;
  void DrawSeparator() override;
};

// Grid lines go to the view painter's list like a data cell's; under an expanded group the
// piece left of the shortened bottom line takes the level's colour.
class TcxGridGroupCellPainter : public TcxCustomGridCellPainter {
  RTL_DECLARE_CLASS(TcxGridGroupCellPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;
  TcxGridGroupCellViewInfo* GroupCellViewInfo() const { return static_cast<TcxGridGroupCellViewInfo*>(ViewInfo()); }

protected:
  void DrawBorder(TcxBorder ASide) override;
};

// =======================================================================================
// Master rows: the data rows of a view whose level has visible child levels. An expand
// button column one level indent wide lies between the row's level indents and its cells;
// while the row is expanded, a details site under its cells shows the detail view of the
// row's active detail level (with level tabs when there are several).

class TcxGridMasterDataRow;
class TcxGridMasterDataRowViewInfo;

// The expand button column of a master row: beside the data part and, while the row is
// expanded, beside the details. Its right edge stays where the first column begins when
// the rows are scrolled sideways.
class TcxGridExpandButtonCellViewInfo : public TcxGridCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridExpandButtonCellViewInfo, TcxGridCellViewInfo)
public:
  using TcxGridCellViewInfo::TcxGridCellViewInfo;
  TcxGridMasterDataRowViewInfo* MasterRowViewInfo() const;
  virtual Integer GetButtonColumnWidth();

  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TBitmap* GetBackgroundBitmap() override;
  TcxGridBorders GetBorders() override;
  // The right line runs only beside the details.
  void GetBorderBounds(TcxBorder ASide, TRect& R) override;
  TClass GetPainterClass() override;
};

// Draws the column's background and borders; beside the data part, where the right line
// does not run, the right edge takes the background colour.
class TcxGridExpandButtonCellPainter : public TcxCustomGridCellPainter {
  RTL_DECLARE_CLASS(TcxGridExpandButtonCellPainter, TcxCustomGridCellPainter)
public:
  using TcxCustomGridCellPainter::TcxCustomGridCellPainter;

protected:
  void DrawBorder(TcxBorder ASide) override;
};

// The cell that frames the details: as high as the site and as wide as the site may be,
// with a bottom line under horizontal grid lines.
class TcxGridDetailsAreaViewInfo : public TcxGridCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridDetailsAreaViewInfo, TcxGridCellViewInfo)
public:
  using TcxGridCellViewInfo::TcxGridCellViewInfo;
  TcxGridMasterDataRowViewInfo* MasterRowViewInfo() const;
  Integer CalculateHeight() override;
  Integer CalculateWidth() override;
  TcxGridBorders GetBorders() override;
};

// The details site of a master row. Its measured sizes are kept in the record's cache item,
// so a layout that changes no record does not measure the detail view again.
class TcxGridDetailsSiteViewInfo : public TcxCustomGridDetailsSiteViewInfo {
  RTL_DECLARE_CLASS(TcxGridDetailsSiteViewInfo, TcxCustomGridDetailsSiteViewInfo)
public:
  using TConstructorArg = TcxGridMasterDataRowViewInfo*;
  explicit TcxGridDetailsSiteViewInfo(TcxGridMasterDataRowViewInfo* AMasterRow);
  TcxGridMasterDataRowViewInfo* MasterRow() const { return FMasterRow; }
  TcxGridMasterDataRow* MasterRecord() const;

  TcxCanvas* GetCanvas() override;
  TcxCustomLookAndFeelPainterClass GetLookAndFeelPainter() override;
  Integer GetHeight() override;
  Integer GetNormalHeight() override;
  Integer GetWidth() override;
  Integer GetMaxHeight() override;
  Integer GetMaxNormalHeight() override;
  Integer GetMaxWidth() override;
  TcxCustomGridView* FindActiveView() override;
  TcxGridLevel* GetActiveLevel() override;
  bool GetVisible() override;
  TcxControl* GetControl() override;
  void InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) override;
  void ActivateLevel(TcxGridLevel* ALevel) override;
  // Hiding concerns only a detail view this row's layout placed: the records may be
  // changing, and asking them for the view could make one. Nothing while the master view
  // goes: its layout, which the detail view asks, is half gone, and the detail view goes
  // with it.
  void VisibilityChanged(bool AVisible) override;

  // Whether the details' stored height holds for the room the row now gives them.
  bool CachedHeightFits(TcxGridMasterTableViewInfoCacheItem* AItem);

private:
  TcxGridMasterTableViewInfoCacheItem* cacheItem() const;
  TcxGridMasterDataRowViewInfo* FMasterRow;
};

// The layout of a master row: the data row, the expand button column and, while expanded,
// the details site and the area that frames it.
class TcxGridMasterDataRowViewInfo : public TcxGridDataRowViewInfo {
  RTL_DECLARE_CLASS(TcxGridMasterDataRowViewInfo, TcxGridDataRowViewInfo)
public:
  using TcxGridDataRowViewInfo::TcxGridDataRowViewInfo;
  // The three parts are made once the row is complete (their classes are virtual choices).
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TcxGridDetailsAreaViewInfo* DetailsAreaViewInfo() const { return FDetailsArea.get(); }
  TcxGridDetailsSiteViewInfo* DetailsSiteViewInfo() const { return FDetailsSite.get(); }
  TcxGridExpandButtonCellViewInfo* ExpandButtonCellViewInfo() const { return FExpandButtonCell.get(); }
  Integer MaxDetailsHeight() const { return FMaxDetailsHeight; }
  // Whether this layout placed the details (and so showed the detail view).
  bool DetailsPlaced() const { return FDetailsPlaced; }
  TcxGridMasterDataRow* MasterRecord() const;
  bool DetailsSiteVisible();
  // Asked while the rows are laid out, with the room left under the row's top: a stored
  // height of the row whose details that room no longer suits (cut off at another room, or
  // whole and now too high) is dropped, so that the row is measured again.
  void CheckDetailsRoom();

  virtual Integer CalculateMaxDetailsHeight(Integer ADataPartHeight);
  virtual TClass GetDetailsAreaViewInfoClass() { return TcxGridDetailsAreaViewInfo::StaticClass(); }
  virtual TClass GetDetailsSiteViewInfoClass() { return TcxGridDetailsSiteViewInfo::StaticClass(); }
  virtual TClass GetExpandButtonCellViewInfoClass() { return TcxGridExpandButtonCellViewInfo::StaticClass(); }
  // Whether this layout placed AView as the row's details. Asked while records change, so it
  // reads only what the layout kept.
  bool IsDetailViewOf(TcxCustomGridView* AView) override;

  Integer CalculateHeight() override;
  Integer GetDataHeight() override;
  Integer GetCellsAreaLeft() override;
  Integer GetCellsAreaWidth() override;
  Integer GetHeightInLayout() override;
  void CalculateExpandButtonBounds(TRect& R) override;
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  void Offset(Integer DX, Integer DY) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  void InvalidateParams() override;
  TClass GetPainterClass() override;

private:
  // Places the site and the area under the data part, right of the expand button column.
  void placeDetails();
  TObjectPtr<TcxGridDetailsAreaViewInfo> FDetailsArea;
  TObjectPtr<TcxGridDetailsSiteViewInfo> FDetailsSite;
  TObjectPtr<TcxGridExpandButtonCellViewInfo> FExpandButtonCell;
  Integer FMaxDetailsHeight = 0;
  bool FDetailsRemeasured = false;  // this layout measured the details anew for their room
  bool FDetailsPlaced = false;
};

// Paints the expand button column, then the details site and its area, then the data row.
class TcxGridMasterDataRowPainter : public TcxGridDataRowPainter {
  RTL_DECLARE_CLASS(TcxGridMasterDataRowPainter, TcxGridDataRowPainter)
public:
  using TcxGridDataRowPainter::TcxGridDataRowPainter;
  TcxGridMasterDataRowViewInfo* MasterDataRowViewInfo() const {
    return static_cast<TcxGridMasterDataRowViewInfo*>(ViewInfo());
  }

protected:
  // The details area may reach past the row's own bounds.
  bool IsVisibleOnCanvas() override;
  void DrawContent() override;
  virtual void DrawDetailsSite();
  virtual void DrawDetailsArea();
  virtual void DrawExpandButtonCell();
};

// The row for entering a new record, in its strip above the data rows. Until its record is
// the focused record of the focused view it shows a hint text centred in the visible part
// of the rows; then it shows cells like a data row, each under the whole header cell. A
// strip drawn like a header cell closes it at the bottom.
class TcxGridNewItemRowViewInfo : public TcxGridDataRowViewInfo {
  RTL_DECLARE_CLASS(TcxGridNewItemRowViewInfo, TcxGridDataRowViewInfo)
public:
  using TcxGridDataRowViewInfo::TcxGridDataRowViewInfo;

  virtual void GetNewItemRowSeparatorBounds(TRect& R);
  virtual bool IsInfoTextShown();

  Integer GetHeight() override;
  Integer GetNonDataHeight() override;
  bool HasSeparator() override { return false; }
  bool HasBottomGridLine() override { return false; }
  bool HasPreview() override { return false; }
  bool IsAutoHeight() override { return false; }
  bool CanSize() override { return false; }
  bool GetVisible() override { return true; }
  Integer GetCellLeft(Integer AIndex) override;
  Integer GetCellWidth(Integer AIndex) override;
  std::string GetText() override;
  TAlignment GetAlignmentHorz() override { return taCenter; }
  TcxAlignmentVert GetAlignmentVert() override { return vaCenter; }
  void GetTextAreaBounds(TRect& R) override;
  void GetViewParams(TcxViewParams& AParams) override;
  TClass GetPainterClass() override;

private:
  TcxGridColumnHeaderViewInfo* headerCell(Integer AIndex);
  Integer FHeight = 0;
};

class TcxGridNewItemRowPainter : public TcxGridDataRowPainter {
  RTL_DECLARE_CLASS(TcxGridNewItemRowPainter, TcxGridDataRowPainter)
public:
  using TcxGridDataRowPainter::TcxGridDataRowPainter;
  TcxGridNewItemRowViewInfo* NewItemRowViewInfo() const {
    return static_cast<TcxGridNewItemRowViewInfo*>(ViewInfo());
  }
  bool NeedsCellsDrawing() override;

protected:
  virtual void DrawSeparator();
  void DrawContent() override;
};


// The preview's indents take the colour of its text's background before the text is drawn.
class TcxGridPreviewCellPainter : public TcxGridDataCellPainter {
  RTL_DECLARE_CLASS(TcxGridPreviewCellPainter, TcxGridDataCellPainter)
public:
  using TcxGridDataCellPainter::TcxGridDataCellPainter;

protected:
  void DrawContent() override;
};
