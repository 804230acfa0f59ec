#pragma once
// cxGridTableViewInfo: the tabular view's layout: the layout cache that keeps the rows'
// measured sizes between calculations, the base of the parts stacked above and below the
// rows, the view's layout object and the rows area.
#include <vector>

#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomView.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"

// ---------------------------------------------------------------------------------------
// The layout cache: what a row measured at its last calculation.

// A row's preview height besides its record height. A layout reads a stored value and
// measures (and stores) only while the value is unassigned.
class TcxGridTableViewInfoCacheItem : public TcxCustomGridTableViewInfoCacheItem {
  RTL_DECLARE_CLASS(TcxGridTableViewInfoCacheItem, TcxCustomGridTableViewInfoCacheItem)
public:
  using TcxCustomGridTableViewInfoCacheItem::TcxCustomGridTableViewInfoCacheItem;
  void UnassignValues(bool AMasterUnchanged) override;
  // The view record of the item's index; null when the view has no such row.
  TcxCustomGridRecord* GetDataRow() const;

  bool IsPreviewHeightAssigned() const { return FIsPreviewHeightAssigned; }
  Integer PreviewHeight() const { return FPreviewHeight; }
  void SetPreviewHeight(Integer Value);

private:
  bool FIsPreviewHeightAssigned = false;
  Integer FPreviewHeight = 0;
};

// The item of a master view's row: also the sizes of the row's details site. Forgetting
// them makes the active detail view of the row forget its own sizes too.
class TcxGridMasterTableViewInfoCacheItem : public TcxGridTableViewInfoCacheItem {
  RTL_DECLARE_CLASS(TcxGridMasterTableViewInfoCacheItem, TcxGridTableViewInfoCacheItem)
public:
  using TcxGridTableViewInfoCacheItem::TcxGridTableViewInfoCacheItem;
  // Nothing while it runs already: a detail cache that passes the invalidation back up to
  // this row ends here.
  void UnassignValues(bool AMasterUnchanged) override;

  bool IsDetailsHeightAssigned() const { return FIsDetailsHeightAssigned; }
  bool IsDetailsNormalHeightAssigned() const { return FIsDetailsNormalHeightAssigned; }
  bool IsDetailsWidthAssigned() const { return FIsDetailsWidthAssigned; }
  Integer DetailsHeight() const { return FDetailsHeight; }
  Integer DetailsNormalHeight() const { return FDetailsNormalHeight; }
  Integer DetailsWidth() const { return FDetailsWidth; }
  void SetDetailsHeight(Integer Value);
  void SetDetailsNormalHeight(Integer Value);
  void SetDetailsWidth(Integer Value);
  // Whether the details fitted whole when their height was stored.
  bool DetailsFullyVisible() const { return FDetailsFullyVisible; }
  void SetDetailsFullyVisible(bool Value) { FDetailsFullyVisible = Value; }

private:
  bool FDetailsFullyVisible = true;
  bool FIsDetailsHeightAssigned = false;
  bool FIsDetailsNormalHeightAssigned = false;
  bool FIsDetailsWidthAssigned = false;
  Integer FDetailsHeight = 0;
  Integer FDetailsNormalHeight = 0;
  Integer FDetailsWidth = 0;
  bool FUnassigning = false;
};

// The tabular view's cache: master items while the view's level has a visible child
// level, plain items otherwise (the choice is made for each item as it is created).
class TcxGridTableViewInfoCache : public TcxCustomGridTableViewInfoCache {
  RTL_DECLARE_CLASS(TcxGridTableViewInfoCache, TcxCustomGridTableViewInfoCache)
public:
  using TcxCustomGridTableViewInfoCache::TcxCustomGridTableViewInfoCache;
  TClass GetItemClass() override;
};

// =======================================================================================
// Layout of the tabular view: the parts stacked above and below the rows, the view's
// layout object, and the rows area.

// The level indent of a row (the area left of the cells of a row inside groups): a press
// there does not focus the row.
class TcxGridRowLevelIndentHitTest : public TcxGridRecordHitTest {
  RTL_DECLARE_CLASS(TcxGridRowLevelIndentHitTest, TcxGridRecordHitTest)
public:
  Integer HitTestCode() const override { return 216; }
  bool AllowsSelection() const override { return false; }
};

// The base of the view's parts: a part is placed by the view layout above (alignment 0) or
// below (1) the rows, in the order the parts were made: group-by box, header, filter box,
// footer (a part whose class the layout does not name is not made).
class TcxCustomGridPartViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_DECLARE_CLASS(TcxCustomGridPartViewInfo, TcxCustomGridViewCellViewInfo)
public:
  using TConstructorArg = TcxGridTableViewInfo*;
  explicit TcxCustomGridPartViewInfo(TcxGridTableViewInfo* AGridViewInfo);
  void AfterConstruction() override;
  void BeforeDestruction() override;

  TcxGridTableViewInfo* TableViewInfo() const;
  TcxGridTableView* TableView() const;
  Integer ComputedHeight() const { return FHeight; }
  void SetComputedHeight(Integer AHeight) { FHeight = AHeight; }

  virtual void GetBounds(TRect& R);
  virtual void CalculateInvisible();
  virtual void CalculateVisible();
  virtual Integer GetAlignment() = 0;
  virtual bool IsAutoWidth() = 0;
  virtual bool IsPartOfLayout() { return true; }
  virtual bool IsScrollable() = 0;
  void CalculatePart();

  Integer GetHeight() override;
  TClass GetPainterClass() override;
  bool HasCustomDrawBackground() override;
  bool CustomDrawBackground(TcxCanvas* ACanvas) override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;

private:
  Integer FHeight = 0;
  bool FRegistered = false;
};

// The layout object of one tabular view. Every calculation rebuilds all part objects;
// only the data width and the previous data row height carry over.
class TcxGridTableViewInfo : public TcxCustomGridTableViewInfo {
  RTL_DECLARE_CLASS(TcxGridTableViewInfo, TcxCustomGridTableViewInfo)
public:
  explicit TcxGridTableViewInfo(TcxCustomGridView* AGridView) : TcxCustomGridTableViewInfo(AGridView) {}

  TcxGridTableView* TableView() const;
  TcxCustomGridPartViewInfo* FooterViewInfo() const { return FFooter.get(); }
  TcxCustomGridPartViewInfo* FilterViewInfo() const { return FFilter.get(); }
  TcxCustomGridPartViewInfo* GroupByBoxViewInfo() const { return FGroupByBox.get(); }
  TcxCustomGridPartViewInfo* HeaderViewInfo() const { return FHeader.get(); }
  TcxCustomGridViewCellViewInfo* IndicatorViewInfo() const { return FIndicator.get(); }

  // The classes of the parts; a part whose class is null is not made.
  virtual TClass GetFooterPainterClass();
  virtual Integer CalculateDataWidth();
  virtual void GetPartBounds(TcxCustomGridPartViewInfo* APart, TRect& R);
  virtual TClass GetFilterViewInfoClass();
  virtual Integer GetLevelIndentsWidth();
  virtual TClass GetFooterViewInfoClass();
  virtual Integer GetGridLineWidth() { return 1; }
  virtual TClass GetGroupByBoxViewInfoClass();
  virtual TClass GetHeaderViewInfoClass();
  virtual TClass GetIndicatorViewInfoClass();
  virtual TColor GetGridLineColor();
  virtual TClass GetHeaderViewInfoSpecificClass();
  virtual Integer GetNonDataHeight(bool AWithScrollBar);
  virtual TcxBorders GetCellBorders(bool AIsRightmost);
  virtual Integer GetRowCellHeight(Integer AColumnIndex, Integer ARowHeight) { return ARowHeight; }
  virtual Integer GetCellTopOffset(Integer AColumnIndex, Integer ARowHeight) { return 0; }
  virtual void GetVertScrollRects(Integer ADelta, TRect& AExposedRect, TRect& AScrollRect);
  virtual void GetHorzScrollRects(Integer ADelta, TRect& AExposedRect, TRect& AScrollRect);

  // The columns the rows lay their cells under, by visible index: how many there are,
  // the left edge and width of a column's data part (its header less the level indents
  // in front of the first column) in site coordinates, and whether it lies in view.
  // They come from the header part; without one (a descendant whose header class is null)
  // the visible columns follow each other from the rows' left edge.
  virtual Integer columnCount();
  virtual void columnDataSpan(Integer AIndex, Integer& ALeft, Integer& AWidth);
  virtual bool isColumnVisible(Integer AIndex);

  Integer GetDataWidth();
  TcxGridLines GetGridLines();
  Integer GetLeftPos();
  TBitmap* GetGroupBackgroundBitmap();
  TColor GetLevelColor(Integer ALevel);
  Integer GetPartCount() const { return static_cast<Integer>(FParts.size()); }
  TcxCustomGridPartViewInfo* GetPart(Integer AIndex) const { return FParts.at(static_cast<size_t>(AIndex)); }
  Integer GetTopPartsHeight();
  Integer GetBottomPartsHeight();
  TcxGridRowsViewInfo* GetRowsViewInfo() const;
  Integer LevelIndent() { return ExpandButtonAreaWidth(); }
  Integer IndicatorWidth();
  void AddPart(TcxCustomGridPartViewInfo* APart) { FParts.push_back(APart); }
  void RemovePart(TcxCustomGridPartViewInfo* APart);

  Integer GetVisibleRecordCountEstimate();
  Integer GetGridModeBufferCountEstimate();
  Integer GetHeightForRowCount(Integer AAvailableHeight, Integer AExtraRows);
  Integer GetHeightOfRows(Integer ACount);
  void GetHorizontalScrollableArea(TRect& R);
  void GetVerticalScrollableArea(TRect& R);

  void CreateViewInfos() override;
  void DestroyViewInfos(bool AIsRecreating) override;
  void RecreateViewInfos() override;
  void AfterCalculate() override;
  void DoCalculate() override;
  TRect GetDefaultClientBounds() override;
  void CalculateHeight(const TPoint& AMaxSize, Integer& AHeight, bool& AFullyVisible) override;
  void CalculateWidth(Integer AMaxSize, Integer& AWidth) override;
  TClass GetRecordsViewInfoClass() override;
  void OffsetRecords(Integer DX, Integer DY) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;

private:
  TcxCustomGridPartViewInfo* createPart(TClass AClass);
  Integer FDataWidth = 0;
  TObjectPtr<TcxCustomGridPartViewInfo> FFooter;
  TObjectPtr<TcxCustomGridPartViewInfo> FFilter;
  TObjectPtr<TcxCustomGridPartViewInfo> FGroupByBox;
  TObjectPtr<TcxCustomGridPartViewInfo> FHeader;
  TObjectPtr<TcxCustomGridViewCellViewInfo> FIndicator;
  std::vector<TcxCustomGridPartViewInfo*> FParts;
  // The data row height the data set's grid-mode window was last sized for.
  Integer FGridModeRowHeight = 0;
};

// The rows area of a tabular view: default row heights, which rows from the top record are
// shown and where each one lies. With a new-item row, that row takes a strip at the top
// and the data area is the rest.
class TcxGridRowsViewInfo : public TcxCustomGridRecordsViewInfo {
  RTL_DECLARE_CLASS(TcxGridRowsViewInfo, TcxCustomGridRecordsViewInfo)
public:
  explicit TcxGridRowsViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
      : TcxCustomGridRecordsViewInfo(AGridViewInfo) {}

  TcxGridTableViewInfo* TableViewInfo() const;
  TcxGridTableView* TableView() const;
  TRect DataArea() const { return FDataArea; }
  Integer DataRowHeight() const { return FDataRowHeight; }
  Integer GroupRowHeight() const { return FGroupRowHeight; }
  Integer ContentRowHeight() const { return FContentRowHeight; }
  Integer LaidOutCount() const { return FLaidOutCount; }
  TcxCustomGridRowViewInfo* Row(Integer AIndex) const;

  virtual void CalculateRowHeights();
  virtual void GetDataAreaBounds(TRect& R);
  virtual Integer GetDataRowHeight() { return FContentRowHeight; }
  virtual Integer CalculateGroupRowHeight();
  virtual Integer GetAvailableHeight(Integer ATop) { return FDataArea.bottom - ATop; }
  virtual Integer CalculateDataRowHeight();
  virtual Integer GetDataRowStep();
  virtual bool HasScrollableHeader() { return true; }
  virtual TClass GetNewItemRowViewInfoClass();
  virtual Integer GetDataWidth();
  virtual Integer GetSeparatorWidth();
  virtual bool HasNewItemRow();
  virtual bool HasLastHorzGridLine(TcxCustomGridRowViewInfo* ARow);
  virtual Integer GetRowHeightForFont(const TcxViewParams& AParams);
  virtual bool CanDataRowSize();
  virtual TClass GetCellsAreaViewInfoClass();
  virtual Integer GetRestHeight(Integer ATop);
  virtual bool IsDataRowHeightAssigned();
  Integer AdjustRowHeight(Integer AHeight);
  TcxGridLines GetGridLines();
  Integer GetPixelHeightOfRows(Integer ACount);
  // The new-item row when there is one with a record, else null.
  TcxGridNewItemRowViewInfo* GetNewItemRow() const;
  bool HasNewItemRecordRow() const { return GetNewItemRow() != nullptr; }
  // The widest cell of the column (by visible index) in the group footers of the laid-out
  // rows; 0 when none.
  Integer GetFooterCellsBestFitWidth(Integer AColumnIndex);

  void AfterConstruction() override;
  void BeforeDestruction() override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  TcxCustomGridRecordViewInfo* GetRecordViewInfo(TcxCustomGridRecord* ARecord, Integer ARecordIndex) override;

  TRect GetBounds() override;
  void CalculateBounds() override;
  void CalculateVisibleCount() override;
  Integer GetSpareRecordCount() override;
  bool GetAutoRecordHeight() override;
  TBitmap* GetBackgroundBitmap() override;
  Integer GetRecordLeft(Integer APosition) override { return FDataArea.left; }
  Integer GetRecordTop(Integer APosition) override;
  Integer GetScrollPixels(Integer ADistance) override { return GetPixelHeightOfRows(ADistance); }
  void OffsetRecord(Integer APosition, Integer APixels) override;
  TClass GetPainterClass() override;
  void Offset(Integer DX, Integer DY) override;

private:
  TRect FDataArea{0, 0, 0, 0};
  Integer FDataRowHeight = 0;
  Integer FGroupRowHeight = 0;
  Integer FRestHeight = 0;
  Integer FContentRowHeight = 0;
  Integer FLaidOutCount = 0;
  // Left below the last row when the records ran out first, and the tallest row laid out.
  Integer FSpareHeight = 0;
  Integer FTallestRowHeight = 0;
  bool FCalculatingRows = false;
  // A TcxGridNewItemRowViewInfo (or a descendant), made with the class the layout names.
  TObjectPtr<TcxCustomGridRecordViewInfo> FNewItemRow;
};

class TcxGridCustomozationFormHitTest : public TcxCustomGridViewHitTest {
  RTL_DECLARE_CLASS(TcxGridCustomozationFormHitTest, TcxCustomGridViewHitTest)
public:
  Integer HitTestCode() const override { return 217; }
};

