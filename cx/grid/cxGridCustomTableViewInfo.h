#pragma once
// cxGridCustomTableViewInfo: the layout of record views: the cache of record heights, the
// navigator site, the view layout that owns the navigator bar, the records area with one
// layout object per visible record, the record layout and the cells inside a record
// (cxGridCustomTableViewInfo.cpp, the view layout as the bar's owner in
// cxGridCustomTableViewNavigator.cpp).
#include <string>
#include <vector>

#include "cx/editors/Forward.h"
#include "cx/editors/cxEditViewInfo.h"
#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomView.h"
#include "cx/grid/cxNavigator.h"

// =======================================================================================
// Layout of record views: the view layout with its navigator site, the cache of record
// heights, the records area with one layout object per visible record and the cells inside
// a record.

// Per row: the record's height from its last calculation, while assigned.
class TcxCustomGridTableViewInfoCacheItem : public TcxCustomGridViewInfoCacheItem {
  RTL_DECLARE_CLASS(TcxCustomGridTableViewInfoCacheItem, TcxCustomGridViewInfoCacheItem)
public:
  using TcxCustomGridViewInfoCacheItem::TcxCustomGridViewInfoCacheItem;
  void UnassignValues(bool AMasterUnchanged) override { IsHeightAssigned = false; }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) {
    FHeight = Value;
    IsHeightAssigned = true;
  }
  bool IsHeightAssigned = false;

private:
  Integer FHeight = 0;
};

class TcxCustomGridTableViewInfoCache : public TcxCustomGridViewInfoCache {
  RTL_DECLARE_CLASS(TcxCustomGridTableViewInfoCache, TcxCustomGridViewInfoCache)
public:
  using TcxCustomGridViewInfoCache::TcxCustomGridViewInfoCache;
  TClass GetItemClass() override { return TcxCustomGridTableViewInfoCacheItem::StaticClass(); }
};

// The cell left of the horizontal scroll bar that hosts the navigator bar: the bar's
// buttons, then the navigator offset before the scroll bar. It hands the mouse to the bar.
class TcxNavigatorSiteViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_DECLARE_CLASS(TcxNavigatorSiteViewInfo, TcxCustomGridViewCellViewInfo)
public:
  using TConstructorArg = TcxCustomGridViewInfo*;
  using TcxCustomGridViewCellViewInfo::TcxCustomGridViewCellViewInfo;
  TcxCustomGridTableViewInfo* TableViewInfo() const;
  Integer CalculateHeight() override { return 0; }
  Integer CalculateWidth() override;
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  Integer GetBorderWidth(TcxBorder) override { return 0; }
  TClass GetHitTestClass() override { return TcxGridNavigatorHitTest::StaticClass(); }
  TClass GetPainterClass() override;
  bool GetVisible() override;
  bool IsHotTrackEnabled() override { return true; }
  bool IsMouseSensitive() override { return true; }
  // The bar repaints its own buttons.
  bool InvalidateOnStateChange() override { return false; }
  void GetViewParams(TcxViewParams& AParams) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) override;
  bool MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  void MouseLeave() override;
};

// The layout object of a record view: the records area and the navigator site with its
// bar, whose owner it is.
class TcxCustomGridTableViewInfo : public TcxCustomGridViewInfo, public IcxNavigatorOwner {
  RTL_DECLARE_CLASS(TcxCustomGridTableViewInfo, TcxCustomGridViewInfo)
public:
  using TcxCustomGridViewInfo::TcxCustomGridViewInfo;
  RTL_IINTERFACE_METHODS

  // --- Owner of the navigator bar.
  void GetBarBounds(TRect& R) override { GetNavigatorBarBounds(R); }
  TcxCustomNavigatorButtons* GetButtons() override;
  TCanvas* GetHostCanvas() override;
  TWinControl* GetHostControl() override;
  bool IsBarFocused() override { return false; }
  TcxLookAndFeel* GetLookAndFeel() override;
  TComponent* GetOwnerComponent() override;
  bool ShowsHints() override;
  bool CanFocusBar() override { return false; }
  void RefreshButtonStates() override;
  void BarChanged() override;
  TcxNavigatorViewInfo* NavigatorViewInfo() const { return FNavigatorViewInfo.get(); }

  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableController* Controller() const;
  TcxCustomGridTableViewData* ViewData() const;
  TcxCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo.get(); }
  TcxNavigatorSiteViewInfo* NavigatorSiteViewInfo() const { return FNavigatorSiteViewInfo.get(); }
  Integer NavigatorWidth() const { return FNavigatorWidth; }
  Integer NavigatorHeight() const { return FNavigatorHeight; }
  Integer ExpandButtonIndent() const { return FExpandButtonIndent; }
  Integer ExpandButtonAreaWidth() const { return FExpandButtonAreaWidth; }
  // The record index the layout starts from: the override when set, else the
  // controller's top record index.
  Integer GetTopRecordIndex();
  Integer TopRecordIndexOverride() const { return FTopRecordIndexOverride; }
  void SetTopRecordIndexOverride(Integer Value) { FTopRecordIndexOverride = Value; }
  bool IsRecordsVisible() const { return FRecordsVisible; }
  void SetRecordsVisible(bool Value) { FRecordsVisible = Value; }
  bool IsDirectionNormal() const { return FDirectionNormal; }
  void SetDirectionNormal(bool Value) { FDirectionNormal = Value; }
  // Internal use, or a top record override is set.
  bool IsInternalState();

  virtual void GetNavigatorBarBounds(TRect& R);
  virtual void ResetFocusedCell();
  virtual Integer GetNavigatorOffset();
  virtual void GetNavigatorSiteBounds(TRect& R);
  virtual TClass GetNavigatorSiteViewInfoClass() { return TcxNavigatorSiteViewInfo::StaticClass(); }
  // The class of the navigator bar's layout, made with this layout as its owner.
  virtual TClass GetNavigatorViewInfoClass();
  virtual TClass GetRecordsViewInfoClass() = 0;
  virtual void GetRecordsBounds(TRect& R) { R = ClientBounds(); }
  virtual void ScrollRecords(Integer ADistance);
  virtual void OffsetRecords(Integer DX, Integer DY);
  virtual void CalculateExpandButtonParams();
  virtual bool IsRecordsAreaVisible() { return FRecordsVisible && !IsInternalState(); }
  virtual bool CanScroll(Integer ADistance, Integer DX, Integer DY) { return true; }
  virtual bool CanScrollRecordsBy(Integer ADistance);
  virtual void Scroll(Integer ADistance, Integer DX, Integer DY);

  void CreateViewInfos() override;
  void DestroyViewInfos(bool AIsRecreating) override;
  void BeforeCalculate() override;
  void DoCalculate() override;
  void AfterCalculate() override;
  void AdjustHScrollBarBounds(TRect& R) override;
  void ControlFocusChanged() override;
  virtual void VisibilityChanged(bool AVisible);
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;

private:
  TObjectPtr<TcxNavigatorSiteViewInfo> FNavigatorSiteViewInfo;
  TObjectPtr<TcxNavigatorViewInfo> FNavigatorViewInfo;
  TObjectPtr<TcxCustomGridRecordsViewInfo> FRecordsViewInfo;
  Integer FNavigatorWidth = 0;
  Integer FNavigatorHeight = 0;
  Integer FExpandButtonIndent = 3;
  Integer FExpandButtonAreaWidth = 0;
  Integer FTopRecordIndexOverride = -1;
  bool FRecordsVisible = true;
  bool FDirectionNormal = true;
};

// The records that are visible, one layout object per visible position.
class TcxCustomGridRecordsViewInfo : public TObject {
  RTL_DECLARE_CLASS(TcxCustomGridRecordsViewInfo, TObject)
public:
  using TConstructorArg = TcxCustomGridTableViewInfo*;
  explicit TcxCustomGridRecordsViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo);
  void BeforeDestruction() override;
  TcxCustomGridRecordsViewInfo(const TcxCustomGridRecordsViewInfo&) = delete;
  TcxCustomGridRecordsViewInfo& operator=(const TcxCustomGridRecordsViewInfo&) = delete;

  TcxCustomGridTableViewInfo* GridViewInfo() const { return FGridViewInfo; }
  TcxCustomGridTableView* GridView() const { return FGridViewInfo->GridView(); }
  TcxCustomGridTableController* Controller() const { return FGridViewInfo->Controller(); }
  TcxCustomGridTableViewData* ViewData() const { return FGridViewInfo->ViewData(); }
  TRect Bounds() const { return FBounds; }
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  // The layout at a position (null when it has no record).
  TcxCustomGridRecordViewInfo* Items(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  Integer VisibleCount() const { return FVisibleCount; }
  Integer ScrollPixels() const { return FScrollPixels; }
  Integer TopRecordIndex() const { return FGridViewInfo->GetTopRecordIndex(); }
  bool IsDirectionNormal() const { return FGridViewInfo->IsDirectionNormal(); }
  Integer GetRecordIndex(Integer APosition);
  Integer GetPosition(Integer ARecordIndex);
  Integer GetAvailableRecordCount();
  // The layout at APosition; made for its record when the position is at or past the end.
  TcxCustomGridRecordViewInfo* GetItem(Integer APosition);

  virtual void AfterCalculate();
  virtual void BeforeCalculate();
  virtual void ResetLayoutState();
  virtual void ResetFocusedCell() { FFocusedCellKnown = false; }
  virtual void CalculateBounds();
  virtual TRect GetBounds() { return FGridViewInfo->ClientBounds(); }
  virtual TcxGridTableDataCellViewInfo* GetFocusedCell();
  virtual void CalculateVisibleCount() {}
  // How many more records would fit after the last laid-out one when the layout ran out of
  // records before it ran out of room; 0 when the room is full.
  virtual Integer GetSpareRecordCount() { return 0; }
  virtual bool GetAutoRecordHeight();
  virtual bool IsCellAutoHeight();
  virtual TBitmap* GetBackgroundBitmap();
  virtual Integer GetRecordLeft(Integer APosition) = 0;
  virtual Integer GetScrollPixels(Integer ADistance) = 0;
  virtual Integer GetRecordTop(Integer APosition) = 0;
  virtual void OffsetRecord(Integer APosition, Integer APixels) = 0;
  virtual void ControlFocusChanged();
  virtual void VisibilityChanged(bool AVisible);
  virtual TClass GetPainterClass();
  virtual bool CanScrollBy(Integer ADistance);
  virtual TcxCustomGridHitTest* GetHitTest(const TPoint& P);
  virtual TcxCustomGridRecordViewInfo* GetRecordViewInfo(TcxCustomGridRecord* ARecord, Integer ARecordIndex);
  virtual void Calculate();
  virtual void Scroll(Integer ADistance);
  virtual void Offset(Integer DX, Integer DY);
  // Frees every record layout (their records are about to go).
  void Clear() {
    truncateItems(0);
    FVisibleCount = 0;
    FFocusedCellKnown = false;
  }

protected:
  // Shortens the list to ACount, freeing the layouts that go.
  void truncateItems(Integer ACount);
  void calculateItemAt(Integer APosition);
  Integer FVisibleCount = 0;
  TRect FBounds{0, 0, 0, 0};

private:
  TcxCustomGridRecordViewInfo* createItem(Integer APosition);
  TcxCustomGridTableViewInfo* FGridViewInfo;
  TBitmap* FBackgroundBitmap = nullptr;
  std::vector<TcxCustomGridRecordViewInfo*> FItems;
  TcxGridTableDataCellViewInfo* FFocusedCell = nullptr;
  bool FFocusedCellKnown = false;
  Integer FScrollPixels = 0;
};

// The layout of one record.
class TcxCustomGridRecordViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_DECLARE_CLASS(TcxCustomGridRecordViewInfo, TcxCustomGridViewCellViewInfo)
public:
  struct TArgs {
    TcxCustomGridRecordsViewInfo* RecordsViewInfo;
    TcxCustomGridRecord* Record;
  };
  using TConstructorArg = const TArgs*;
  explicit TcxCustomGridRecordViewInfo(const TArgs* AArgs);
  void BeforeDestruction() override;

  TcxCustomGridRecordsViewInfo* RecordsViewInfo() const { return FRecordsViewInfo; }
  TcxCustomGridTableViewInfo* GridViewInfo() const { return FRecordsViewInfo->GridViewInfo(); }
  TcxCustomGridTableView* GridView() const { return FRecordsViewInfo->GridView(); }
  TcxCustomGridRecord* GridRecord() const { return FRecord; }
  bool IsShared() const { return FShared; }
  bool Expanded();
  bool Selected();
  TRect ExpandButtonBounds{0, 0, 0, 0};
  // The record's height cache entry (made on demand).
  TcxCustomGridTableViewInfoCacheItem* CacheItem();
  Integer Position();

  virtual void CalculateExpandButtonBounds(TRect& R);
  virtual bool IsSelected();
  virtual void ControlFocusChanged() {}
  virtual bool IsAutoHeight() { return false; }
  virtual TRect GetBackgroundBitmapBounds() { return Bounds; }
  virtual bool HasCellBackgroundBitmap(TcxGridTableCellViewInfo* ACell) { return HasBackgroundBitmap(); }
  virtual TRect GetFocusRectBounds() { return Bounds; }
  virtual bool GetHideFocusRect();
  virtual bool GetInvertSelect();
  virtual bool IsRecordHitTest(TcxCustomGridHitTest* AHitTest);
  virtual void VisibilityChanged(bool AVisible) {}
  virtual void GetCellBounds(TcxCustomGridTableItem* AItem, TRect& R) { R = TRect{0, 0, 0, 0}; }
  virtual Integer GetCellCount() { return 0; }
  virtual TcxGridTableDataCellViewInfo* GetCellViewInfoByItem(TcxCustomGridTableItem* AItem) { return nullptr; }
  virtual void CalculateAt(Integer ALeft, Integer ATop);
  virtual bool HasExpandButton();
  // Whether the record shows AView as its details (only master rows do).
  virtual bool IsDetailViewOf(TcxCustomGridView* AView) { return false; }
  // What to redraw for the record (AItem null) or for one item's cell.
  virtual void GetBoundsForInvalidate(TcxCustomGridTableItem* AItem, TRect& R);

  Integer GetHeight() override;
  TBitmap* GetBackgroundBitmap() override { return FRecordsViewInfo->BackgroundBitmap(); }
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  Integer GetBorderWidth(TcxBorder) override { return 0; }
  TClass GetHitTestClass() override { return TcxGridRecordHitTest::StaticClass(); }
  TClass GetPainterClass() override;
  bool GetVisible() override;
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  TcxCustomGridHitTest* GetHitTest(const TPoint& P) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;
  void InvalidateParams() override;
  // The expand button moves with the record.
  void Offset(Integer DX, Integer DY) override;

private:
  TcxCustomGridRecordsViewInfo* FRecordsViewInfo;
  TcxCustomGridRecord* FRecord;
  bool FShared;
  bool FExpandedKnown = false;
  bool FExpanded = false;
  bool FSelectedKnown = false;
  bool FSelected = false;
};

// A cell inside a record.
class TcxGridTableCellViewInfo : public TcxCustomGridViewCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridTableCellViewInfo, TcxCustomGridViewCellViewInfo)
public:
  using TConstructorArg = TcxCustomGridRecordViewInfo*;
  explicit TcxGridTableCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo);
  TcxCustomGridRecordViewInfo* RecordViewInfo() const { return FRecordViewInfo; }
  TcxCustomGridRecord* GridRecord() const { return FRecordViewInfo->GridRecord(); }
  TcxCustomGridTableView* GridView() const { return FRecordViewInfo->GridView(); }

  virtual bool GetSelected();
  virtual bool AlwaysSelected() { return false; }
  virtual bool IsDataCell() { return false; }

  TClass GetHitTestClass() override { return TcxGridRecordHitTest::StaticClass(); }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  bool HasBackgroundBitmap() override { return FRecordViewInfo->HasCellBackgroundBitmap(this); }
  TBitmap* GetBackgroundBitmap() override { return FRecordViewInfo->GetBackgroundBitmap(); }
  void Calculate(Integer ALeft, Integer ATop, Integer AWidth = -1, Integer AHeight = -1) override;
  bool MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) override;

private:
  TcxCustomGridRecordViewInfo* FRecordViewInfo;
  bool FSelectedKnown = false;
  bool FSelected = false;
};

// The cell of one item in one record: shows the value through the item's editor kind.
class TcxGridTableDataCellViewInfo : public TcxGridTableCellViewInfo {
  RTL_DECLARE_CLASS(TcxGridTableDataCellViewInfo, TcxGridTableCellViewInfo)
public:
  struct TArgs {
    TcxCustomGridRecordViewInfo* RecordViewInfo;
    TcxCustomGridTableItem* Item;
  };
  using TConstructorArg = const TArgs*;
  explicit TcxGridTableDataCellViewInfo(const TArgs* AArgs);
  void BeforeDestruction() override;

  TcxCustomGridTableItem* Item() const { return FItem; }
  // The item forgets the cell (the item is going away).
  void ItemDestroyed() { FItem = nullptr; }
  TcxCustomEditProperties* Properties() const { return FProperties; }
  TcxCustomEditViewInfo* EditViewInfo() const { return FEditViewInfo.get(); }
  Variant Value();

  virtual void CalculateEditViewInfo(TcxCustomEditViewInfo* AEditViewInfo, const TPoint& AMousePoint);
  virtual bool IsHotTrackable();
  virtual bool UseRecordHotTrack() { return false; }
  virtual void GetDisplayValue(Variant& AValue) { AValue = Value(); }
  virtual void GetEditBounds(TRect& R) { R = GetContentBounds(); }
  virtual void GetEditContentOffsets(TRect& R) { R = TRect{1, 1, 1, 1}; }
  // Whether the cell's height follows its text (its record's answer unless it has its own).
  virtual bool IsAutoHeight();
  virtual Integer GetMaxLineCount();
  virtual bool IsFocusedCellForSelection();
  virtual bool IsFocusedCell();
  // The incremental search's typed text, from the start of the focused cell's value, is
  // drawn selected.
  virtual void PrepareTextSelection(TcxCustomEditViewData* AViewData);
  virtual void InvalidateCell(bool ARecalculate);

  bool IsDataCell() override { return true; }
  Integer CalculateHeight() override;
  Integer CalculateWidth() override { return 0; }
  TColor GetBorderColor(TcxBorder) override { return clNone; }
  Integer GetBorderWidth(TcxBorder) override { return 0; }
  TClass GetHitTestClass() override { return TcxGridRecordCellHitTest::StaticClass(); }
  void InitHitTest(TcxCustomGridHitTest* AHitTest) override;
  TClass GetPainterClass() override;
  void GetViewParams(TcxViewParams& AParams) override;
  bool HasCustomDraw() override;
  bool CustomDraw(TcxCanvas* ACanvas) override;
  void SaveParams(TcxViewParams& AParams) override;
  void RestoreParams(const TcxViewParams& AParams) override;
  void ReadParamsFromCanvas(TcxCanvas* ACanvas) override;
  bool IsMouseSensitive() override { return IsHotTrackable(); }
  bool InvalidateOnStateChange() override { return false; }
  void StateChanged() override;
  void AfterCalculateBounds(TRect& R) override;
  void Offset(Integer DX, Integer DY) override;
  bool MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) override;
  void MouseLeave() override;
  // A cut-off value shows whole in a hint only when the view's CellHints option says so.
  bool HasHint() override;
  bool NeedsHint(const TPoint& P, std::string& AText, TRect& ATextBounds, bool& AMultiLine) override;

private:
  TcxCustomEditViewData* createEditViewData(const TcxViewParams& AParams);
  void checkEditViewInfoChanged(const TPoint& AMousePoint);
  TcxCustomGridTableItem* FItem;
  TcxCustomEditProperties* FProperties = nullptr;
  TObjectPtr<TcxCustomEditViewInfo> FEditViewInfo;
};
