// cxGridCustomTableViewInfo: navigator site, layout, painters, records area, record layout and cells of record views.
#include "cx/grid/cxGridCustomTableViewInfo.h"

#include <algorithm>

#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridCustomTableViewPainter.h"
#include "cx/editors/cxTextEdit.h"
#include "platform/gui/Forms.h"

// =======================================================================================
// Navigator site.

TcxCustomGridTableViewInfo* TcxNavigatorSiteViewInfo::TableViewInfo() const {
  // The cast relies on this site being created by TcxCustomGridTableViewInfo::CreateViewInfos,
  // which passes itself as the owner; the width and offset read below exist on that class alone.
  return static_cast<TcxCustomGridTableViewInfo*>(GridViewInfo());
}

// The site is wider than its bar: the offset is the free strip between the bar and the scroll bar.
// GetNavigatorBarBounds takes the same offset off again to get the bar's own rectangle.
Integer TcxNavigatorSiteViewInfo::CalculateWidth() {
  return TableViewInfo()->GetNavigatorOffset() + TableViewInfo()->NavigatorWidth();
}

TClass TcxNavigatorSiteViewInfo::GetPainterClass() { return TcxNavigatorSitePainter::StaticClass(); }

bool TcxNavigatorSiteViewInfo::GetVisible() {
  return static_cast<TcxCustomGridTableView*>(GridView())->OptionsView()->Navigator();
}

void TcxNavigatorSiteViewInfo::GetViewParams(TcxViewParams& AParams) {
  AParams.Color = clBtnFace;
  AParams.TextColor = clBtnText;
  AParams.Font = nullptr;
}

// =======================================================================================
// View layout of record views.

TcxCustomGridTableView* TcxCustomGridTableViewInfo::GridView() const {
  return static_cast<TcxCustomGridTableView*>(inherited::GridView());
}
TcxCustomGridTableController* TcxCustomGridTableViewInfo::Controller() const { return GridView()->Controller(); }
TcxCustomGridTableViewData* TcxCustomGridTableViewInfo::ViewData() const { return GridView()->ViewData(); }

// -1 means that no override is set and the controller's top record counts. While an override is
// set, IsInternalState is true as well, so a layout made for another top record leaves the
// controller alone.
Integer TcxCustomGridTableViewInfo::GetTopRecordIndex() {
  return FTopRecordIndexOverride != -1 ? FTopRecordIndexOverride : Controller()->TopRecordIndex();
}

bool TcxCustomGridTableViewInfo::IsInternalState() { return IsInternalUse() || FTopRecordIndexOverride != -1; }

void TcxCustomGridTableViewInfo::CreateViewInfos() {
  inherited::CreateViewInfos();
  // The owner is converted to the type the created class expects before it goes into
  // CreateInstance. The same is done with the IcxNavigatorOwner pointer below.
  FNavigatorSiteViewInfo.reset(As<TcxNavigatorSiteViewInfo>(GetNavigatorSiteViewInfoClass()->CreateInstance(static_cast<TcxCustomGridViewInfo*>(this))));
  // The bar may still be there: DestroyViewInfos keeps it when the layouts are only being
  // re-created. Making a new one here without the check would lose the state that was kept on
  // purpose.
  if (!FNavigatorViewInfo) {
    IcxNavigatorOwner* owner = this;
    FNavigatorViewInfo.reset(As<TcxNavigatorViewInfo>(GetNavigatorViewInfoClass()->CreateInstance(owner)));
  }
  FRecordsViewInfo.reset(As<TcxCustomGridRecordsViewInfo>(GetRecordsViewInfoClass()->CreateInstance(this)));
}

TClass TcxCustomGridTableViewInfo::GetNavigatorViewInfoClass() { return TcxNavigatorViewInfo::StaticClass(); }

void TcxCustomGridTableViewInfo::DestroyViewInfos(bool AIsRecreating) {
  // Record layouts go first, while the rest of the view layout still exists, since destroying them
  // reaches back to their records and items.
  FRecordsViewInfo.reset();
  // A re-created set of layouts finds the bar as it was.
  if (!AIsRecreating) FNavigatorViewInfo.reset();
  FNavigatorSiteViewInfo.reset();
  inherited::DestroyViewInfos(AIsRecreating);
}

void TcxCustomGridTableViewInfo::GetNavigatorBarBounds(TRect& R) {
  R = FNavigatorSiteViewInfo->Bounds;
  R.right -= GetNavigatorOffset();
}

void TcxCustomGridTableViewInfo::ResetFocusedCell() {
  if (FRecordsViewInfo) FRecordsViewInfo->ResetFocusedCell();
}

Integer TcxCustomGridTableViewInfo::GetNavigatorOffset() { return GridView()->OptionsView()->NavigatorOffset(); }

// The site ends where the horizontal scroll bar starts and has the bar's top and bottom. With an
// offset of 50, a navigator 100 wide and a scroll bar starting at x = 150, the site covers 0 to
// 150 and GetNavigatorBarBounds answers 0 to 100. AdjustHScrollBarBounds makes the room by moving
// the scroll bar's left edge by the same CalculateWidth, so the two must keep using the same
// width.
void TcxCustomGridTableViewInfo::GetNavigatorSiteBounds(TRect& R) {
  R = Site()->GetHScrollBarBounds();
  R.right = R.left;
  R.left -= FNavigatorSiteViewInfo->CalculateWidth();
}

void TcxCustomGridTableViewInfo::AdjustHScrollBarBounds(TRect& R) {
  // The navigator site takes its width in front of the scroll bar.
  if (FNavigatorSiteViewInfo && FNavigatorSiteViewInfo->GetVisible()) R.left += FNavigatorSiteViewInfo->CalculateWidth();
}

void TcxCustomGridTableViewInfo::ScrollRecords(Integer ADistance) { FRecordsViewInfo->Scroll(ADistance); }

void TcxCustomGridTableViewInfo::OffsetRecords(Integer DX, Integer DY) { FRecordsViewInfo->Offset(DX, DY); }

// The area holds the box with the indent on both sides: a box of 9 gives 9 + 2 * 3 = 15.
// CalculateExpandButtonBounds reads the indent for every record with a button, so BeforeCalculate
// runs this before anything is laid out.
void TcxCustomGridTableViewInfo::CalculateExpandButtonParams() {
  FExpandButtonIndent = 3;
  FExpandButtonAreaWidth = LookAndFeelPainter()->GetExpandBoxSize() + 2 * FExpandButtonIndent;
}

bool TcxCustomGridTableViewInfo::CanScrollRecordsBy(Integer ADistance) {
  return FRecordsViewInfo && FRecordsViewInfo->CanScrollBy(ADistance);
}

// Moves the existing layout instead of making a new one. A nonzero ADistance scrolls by records
// and DX and DY then do not move the layout; with ADistance 0 the area shifts by pixels. A move
// that CanScroll refuses falls back to a full recalculation.
void TcxCustomGridTableViewInfo::Scroll(Integer ADistance, Integer DX, Integer DY) {
  if (!CanScroll(ADistance, DX, DY)) {
    Recalculate();
    return;
  }
  // Pending painting is not done first: the window's update region moves with the pixels,
  // so what was asked for before the move is painted once, with the new layout, after it.
  Controller()->BeginScroll();
  // The remembered focused cell may belong to a record layout that ScrollRecords is about to free.
  // Without the reset GetFocusedCell would go on returning that pointer.
  ResetFocusedCell();
  if (ADistance != 0)
    ScrollRecords(ADistance);
  else
    OffsetRecords(DX, DY);
  // The pixels are moved after the layouts, so whatever the painter asks of the layout already
  // describes the new position.
  static_cast<TcxCustomGridTablePainter*>(Painter())->ScrollRecordsRegion(ADistance, DX, DY);
  Controller()->EndScroll();
}

void TcxCustomGridTableViewInfo::BeforeCalculate() {
  CalculateExpandButtonParams();
  inherited::BeforeCalculate();
  // An internal calculation must not touch the controller, whose state belongs to the layout on
  // screen. AfterCalculate makes the same check before it moves the editor or reports the layout.
  if (!IsInternalState()) Controller()->BeforeLayoutCalculate();
}

void TcxCustomGridTableViewInfo::DoCalculate() {
  inherited::DoCalculate();
  FRecordsViewInfo->Calculate();
  if (FNavigatorSiteViewInfo->GetVisible()) {
    // The width is found in two passes. With 0 the first GetNavigatorSiteBounds serves just to
    // read the height of the scroll bar; Calculate then sets the real width, and the second call
    // gives the final rectangle. Leaving out the reset would let the previous width into the first
    // pass.
    FNavigatorWidth = 0;
    TRect r;
    GetNavigatorSiteBounds(r);
    FNavigatorHeight = r.bottom - r.top;
    // The bar takes its buttons' natural width and at least the scroll bar's height.
    FNavigatorViewInfo->Calculate(FNavigatorWidth, FNavigatorHeight);
    GetNavigatorSiteBounds(r);
    FNavigatorSiteViewInfo->CalculateBounds(r);
    // The button states are worked out last, when the site and the bar have their final bounds.
    FNavigatorViewInfo->CalculateStates();
  }
}

void TcxCustomGridTableViewInfo::AfterCalculate() {
  inherited::AfterCalculate();
  if (IsInternalState()) return;
  // The in-place editor follows the focused cell of the item it edits.
  TcxGridEditingController* editing = Controller()->EditingController();
  TRect bounds;
  // The editor is moved before the controller hears of the new layout, and only when the focused
  // cell has edit bounds; otherwise it stays where it was.
  if (editing && editing->IsEditing() && Controller()->GetFocusedCellEditBounds(editing->EditingItem(), bounds))
    editing->UpdateEditPosition(bounds);
  Controller()->LayoutCalculated();
  // A shrink of the rows (filter, collapse, delete) or a taller client can leave the top
  // beyond the last full page: the controller pulls it back. Not while only measuring.
  if (!IsCalculatingSize()) Controller()->CheckCoordinates();
}

void TcxCustomGridTableViewInfo::ControlFocusChanged() {
  inherited::ControlFocusChanged();
  if (FRecordsViewInfo) FRecordsViewInfo->ControlFocusChanged();
}

void TcxCustomGridTableViewInfo::VisibilityChanged(bool AVisible) {
  if (FRecordsViewInfo) FRecordsViewInfo->VisibilityChanged(AVisible);
}

// The records answer only for points inside the client area, as their layouts can reach beyond it.
// The navigator site lies outside that area and is asked next, and the inherited test answers for
// what neither of them claims.
TcxCustomGridHitTest* TcxCustomGridTableViewInfo::GetHitTest(const TPoint& P) {
  TcxCustomGridHitTest* result = nullptr;
  if (PtInRect(ClientBounds(), P) && FRecordsViewInfo) result = FRecordsViewInfo->GetHitTest(P);
  if (!result && FNavigatorSiteViewInfo && FNavigatorSiteViewInfo->GetVisible())
    result = FNavigatorSiteViewInfo->GetHitTest(P);
  return result ? result : inherited::GetHitTest(P);
}

// ---------------------------------------------------------------------------------------
// Painter of record views.

TcxCustomGridTableViewInfo* TcxCustomGridTablePainter::ViewInfo() const {
  return static_cast<TcxCustomGridTableViewInfo*>(inherited::ViewInfo());
}

// A background bitmap, of the view or of the records area, rules out moving pixels: the picture
// would travel with the rows. ScrollRecordsRegion then has the view redrawn instead.
bool TcxCustomGridTablePainter::CanScrollRecordsRegion() {
  return !ViewInfo()->GetBackgroundBitmap() &&
         !(ViewInfo()->RecordsViewInfo() && ViewInfo()->RecordsViewInfo()->BackgroundBitmap());
}

void TcxCustomGridTablePainter::DrawNavigator() {
  TcxNavigatorSiteViewInfo* site = ViewInfo()->NavigatorSiteViewInfo();
  if (!site || !site->GetVisible()) return;
  if (TcxNavigatorViewInfo* bar = ViewInfo()->NavigatorViewInfo()) bar->Paint();
  site->Paint(Canvas());
}

void TcxCustomGridTablePainter::DrawRecords() {
  TcxCustomGridRecordsViewInfo* records = ViewInfo()->RecordsViewInfo();
  if (!records) return;
  TcxCustomGridRecordsPainter::TArgs args{Canvas(), records};
  // The painter is made for this one call, from the class the records layout names, and works on
  // the arguments above, which live on the stack until it is done.
  TObjectPtr<TcxCustomGridRecordsPainter> painter(
      As<TcxCustomGridRecordsPainter>(records->GetPainterClass()->CreateInstance(&args)));
  painter->Paint();
}

void TcxCustomGridTablePainter::DrawBackground() { inherited::DrawBackground(); }

void TcxCustomGridTablePainter::PaintContent() {
  // The navigator site lies outside the client area (beside the scroll bar): it paints
  // and takes itself out of the clip region first.
  DrawNavigator();
  DrawRecords();
}

// Brings the screen in line with a layout that has already moved. Without a window handle there
// are no pixels to move, so nothing is done. The choice between records and pixels follows the
// same ADistance test as TcxCustomGridTableViewInfo::Scroll.
void TcxCustomGridTablePainter::ScrollRecordsRegion(Integer ADistance, Integer DX, Integer DY) {
  if (!Site() || !Site()->HandleAllocated()) return;
  if (!CanScrollRecordsRegion())
    GridView()->ViewChanged();
  else if (ADistance != 0)
    ScrollRecordsRegionBy(ADistance);
  else
    ScrollRecordsRegionByPixels(DX, DY);
}

// =======================================================================================
// Records area.

TcxCustomGridRecordsViewInfo::TcxCustomGridRecordsViewInfo(TcxCustomGridTableViewInfo* AGridViewInfo)
    : FGridViewInfo(AGridViewInfo) {}

// The layouts are freed here rather than in the destructor, while this object is still whole: a
// record layout refers back to its records area.
void TcxCustomGridRecordsViewInfo::BeforeDestruction() {
  truncateItems(0);
  inherited::BeforeDestruction();
}

// Frees from the end, and takes each layout out of the list before freeing it, so the list does
// not hold a pointer to a destroyed object at any moment. Entries may be null, for positions
// without a layout.
void TcxCustomGridRecordsViewInfo::truncateItems(Integer ACount) {
  while (Count() > ACount) {
    TcxCustomGridRecordViewInfo* item = FItems.back();
    FItems.pop_back();
    FreeObject(item);
  }
}

// Positions count from the top record in the direction of the layout. With top record 10, position
// 2 is record 12 in the normal direction and record 8 in the reversed one. The result is not
// range-checked; createItem leaves that to GetRecordByIndex.
Integer TcxCustomGridRecordsViewInfo::GetRecordIndex(Integer APosition) {
  return IsDirectionNormal() ? TopRecordIndex() + APosition : TopRecordIndex() - APosition;
}

// The inverse of GetRecordIndex, with -1 for a record outside the list of layouts. With top record
// 10 and 5 layouts in the normal direction, record 12 gives 2, while records 9 and 15 both give
// -1.
Integer TcxCustomGridRecordsViewInfo::GetPosition(Integer ARecordIndex) {
  Integer result = IsDirectionNormal() ? ARecordIndex - TopRecordIndex() : TopRecordIndex() - ARecordIndex;
  return result < -1 || result >= Count() ? -1 : result;
}

// How many records there are from the top record to the end of the layout's direction, the top one
// included. With 10 records and top record 7 that is 3 normally and 8 when reversed (records 7
// down to 0). The lower bound of 0 covers a top record left beyond a list that has shrunk.
Integer TcxCustomGridRecordsViewInfo::GetAvailableRecordCount() {
  Integer top = TopRecordIndex();
  Integer count = ViewData()->RecordCount();
  if (top == -1 || count == 0) return 0;
  return std::max<Integer>(IsDirectionNormal() ? count - top : top + 1, 0);
}

// Null is an ordinary answer: the position has no record, or the record names no layout class and
// is not laid out. Users of the list have to expect null entries for this reason.
TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::createItem(Integer APosition) {
  TcxCustomGridRecord* record = ViewData()->GetRecordByIndex(GetRecordIndex(APosition));
  if (!record) return nullptr;
  TClass cls = record->GetViewInfoClass();
  if (!cls) return nullptr;
  TcxCustomGridRecordViewInfo::TArgs args{this, record};
  return As<TcxCustomGridRecordViewInfo>(cls->CreateInstance(&args));
}

// Asking for a position beyond the end makes the list longer, so Count() can grow through this
// call. A negative position gives null. The layout is returned as created; calculateItemAt is what
// gives it a place.
TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::GetItem(Integer APosition) {
  if (APosition < 0) return nullptr;
  if (APosition < Count()) return FItems[static_cast<size_t>(APosition)];
  // Positions in between (never asked for yet) stay empty until they are.
  while (Count() < APosition) FItems.push_back(nullptr);
  TcxCustomGridRecordViewInfo* item = createItem(APosition);
  FItems.push_back(item);
  return item;
}

void TcxCustomGridRecordsViewInfo::calculateItemAt(Integer APosition) {
  if (TcxCustomGridRecordViewInfo* item = GetItem(APosition))
    item->CalculateAt(GetRecordLeft(APosition), GetRecordTop(APosition));
}

bool TcxCustomGridRecordsViewInfo::IsCellAutoHeight() { return GridView()->OptionsView()->CellAutoHeight(); }
bool TcxCustomGridRecordsViewInfo::GetAutoRecordHeight() { return IsCellAutoHeight(); }

TBitmap* TcxCustomGridRecordsViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(bbContent);
}

void TcxCustomGridRecordsViewInfo::BeforeCalculate() {
  FBackgroundBitmap = GetBackgroundBitmap();
  // The editing controller and the items' per-calculation hooks join here once they exist.
}

void TcxCustomGridRecordsViewInfo::AfterCalculate() {}

// The cells' editors are laid out for the stored mouse position (see AfterCalculateBounds), and
// the focused cell is remembered between calls. Both have to be brought up to date before new cell
// layouts rely on them.
void TcxCustomGridRecordsViewInfo::ResetLayoutState() {
  FGridViewInfo->UpdateMousePos();
  ResetFocusedCell();
}

void TcxCustomGridRecordsViewInfo::CalculateBounds() { FBounds = GetBounds(); }

void TcxCustomGridRecordsViewInfo::Calculate() {
  BeforeCalculate();
  CalculateBounds();
  AfterCalculate();
}

// Found on the first request and then remembered, a null result included, which is why a separate
// flag tells whether it is known. ResetFocusedCell must follow a change of the layouts or of the
// focus. Null means that no item or record is focused, or that the focused record has no layout
// now.
TcxGridTableDataCellViewInfo* TcxCustomGridRecordsViewInfo::GetFocusedCell() {
  if (!FFocusedCellKnown) {
    FFocusedCell = nullptr;
    TcxCustomGridTableItem* item = Controller()->FocusedItem();
    TcxCustomGridRecord* record = Controller()->FocusedRecord();
    if (item && record && record->ViewInfo()) FFocusedCell = record->ViewInfo()->GetCellViewInfoByItem(item);
    FFocusedCellKnown = true;
  }
  return FFocusedCell;
}

void TcxCustomGridRecordsViewInfo::ControlFocusChanged() {
  for (TcxCustomGridRecordViewInfo* item : FItems)
    if (item) item->ControlFocusChanged();
}

void TcxCustomGridRecordsViewInfo::VisibilityChanged(bool AVisible) {
  for (TcxCustomGridRecordViewInfo* item : FItems)
    if (item) item->VisibilityChanged(AVisible);
}

TClass TcxCustomGridRecordsViewInfo::GetPainterClass() { return TcxCustomGridRecordsPainter::StaticClass(); }

// A scroll must leave at least one layout in place: with 5 layouts, distances up to 4 either way
// pass, and 5 does not, since nothing would be left to move.
bool TcxCustomGridRecordsViewInfo::CanScrollBy(Integer ADistance) {
  return Count() > 0 && std::abs(ADistance) < Count();
}

// A layout that has not been calculated has no usable bounds yet, so it is passed over, here as in
// the painter.
TcxCustomGridHitTest* TcxCustomGridRecordsViewInfo::GetHitTest(const TPoint& P) {
  for (TcxCustomGridRecordViewInfo* item : FItems)
    if (item && item->Calculated)
      if (TcxCustomGridHitTest* result = item->GetHitTest(P)) return result;
  return nullptr;
}

// Looks up an existing layout and does not create one: GetPosition answers positions inside the
// list or -1.
TcxCustomGridRecordViewInfo* TcxCustomGridRecordsViewInfo::GetRecordViewInfo(TcxCustomGridRecord* ARecord,
                                                                              Integer ARecordIndex) {
  Integer position = GetPosition(ARecordIndex);
  return position == -1 ? nullptr : GetItem(position);
}

// Needs the top record index to be the new one already, because createItem and
// GetAvailableRecordCount count from it. Example in the normal direction: 5 layouts, top record
// going from 10 to 12, ADistance 2. The layouts of records 10 and 11 are freed, those of 12 to 14
// move to positions 0 to 2, and records 15 and 16 get new layouts at positions 3 and 4.
void TcxCustomGridRecordsViewInfo::Scroll(Integer ADistance) {
  FScrollPixels = 0;
  if (ADistance == 0) return;
  const Integer distance = std::abs(ADistance);
  const Integer kept = std::max<Integer>(Count() - distance, 0);
  // For a forward move the pixel distance is asked for now, while the leaving layouts are still in
  // the list. For a backward move it has to wait until the layouts that come in on top have been
  // calculated.
  if (ADistance > 0) FScrollPixels = GetScrollPixels(ADistance);
  // The layouts that leave.
  std::vector<TcxCustomGridRecordViewInfo*> leaving;
  if (ADistance > 0) {
    leaving.assign(FItems.begin(), FItems.begin() + std::min<Integer>(distance, Count()));
    FItems.erase(FItems.begin(), FItems.begin() + std::min<Integer>(distance, Count()));
  } else {
    leaving.assign(FItems.begin() + kept, FItems.end());
    FItems.erase(FItems.begin() + kept, FItems.end());
  }
  // Freed before new layouts are made. A layout created while its record still has another one
  // counts as shared and is not entered in the record.
  for (TcxCustomGridRecordViewInfo* item : leaving) FreeObject(item);
  // The kept ones move by ADistance positions.
  if (ADistance > 0) {
    // The list returns to its former length, with empty places at the end for the records that
    // come into view; a backward move gets its empty places in front.
    FItems.resize(static_cast<size_t>(kept + distance), nullptr);
    for (Integer i = 0; i < kept; ++i) OffsetRecord(i, FScrollPixels);
  } else {
    FItems.insert(FItems.begin(), static_cast<size_t>(distance), nullptr);
  }
  // Near the end of the data there are fewer records than places. In the example above, with 16
  // records in all, 16 - 12 = 4 remain from the top on, so the fifth place is dropped and the loop
  // below stops at Count().
  const Integer available = GetAvailableRecordCount();
  if (Count() > available) truncateItems(available);
  // The exposed positions get new layouts.
  const Integer firstExposed = ADistance > 0 ? kept : 0;
  for (Integer p = firstExposed; p < firstExposed + distance && p < Count(); ++p) {
    FItems[static_cast<size_t>(p)] = createItem(p);
    calculateItemAt(p);
  }
  if (ADistance < 0) {
    // The new layouts on top have their heights by now, so the kept ones can be pushed along by
    // the distance they take up.
    FScrollPixels = GetScrollPixels(ADistance);
    for (Integer i = distance; i < distance + kept && i < Count(); ++i) OffsetRecord(i, FScrollPixels);
  }
  CalculateVisibleCount();
  // A layout that counting the rows made stale (a row whose details got another room) is
  // made again, and the ones after it follow it.
  bool following = false;
  for (Integer p = 0; p < Count(); ++p) {
    TcxCustomGridRecordViewInfo* item = FItems[static_cast<size_t>(p)];
    if (!item) continue;
    // A kept layout that has to be made again may change its height, so the layouts after it are
    // placed again too. An exposed one is recalculated without setting the flag. With exposed
    // positions 3 and 4, a stale position 1 brings 2 to 4 along, while a stale 3 leaves 4 as it is
    // unless that is stale itself.
    if (following || !item->Calculated) {
      calculateItemAt(p);
      following = following || p < firstExposed || p >= firstExposed + distance;
    }
  }
}

void TcxCustomGridRecordsViewInfo::Offset(Integer DX, Integer DY) { OffsetRect(FBounds, DX, DY); }

void TcxCustomGridRecordsPainter::Paint() {
  for (Integer i = 0; i < FViewInfo->Count(); ++i) {
    TcxCustomGridRecordViewInfo* item = FViewInfo->Items(i);
    if (item && item->Calculated) item->Paint(FCanvas);
  }
}

// =======================================================================================
// Record layout.

TcxCustomGridRecordViewInfo::TcxCustomGridRecordViewInfo(const TArgs* AArgs)
    : TcxCustomGridViewCellViewInfo(AArgs->RecordsViewInfo->GridViewInfo()),
      FRecordsViewInfo(AArgs->RecordsViewInfo),
      FRecord(AArgs->Record),
      FShared(AArgs->Record->ViewInfo() != nullptr) {
  // A record points to one layout. A layout made while the record already has one is marked shared
  // and does not register, so the first stays the one that record->ViewInfo() returns. To replace
  // a layout, free the old one before creating the new one.
  if (!FShared) FRecord->SetViewInfo(this);
}

void TcxCustomGridRecordViewInfo::BeforeDestruction() {
  // The link is cleared only by the layout that set it. A shared layout leaves it alone, or the
  // record would lose a layout that is still in use.
  if (!FShared && FRecord->ViewInfo() == this) FRecord->SetViewInfo(nullptr);
  inherited::BeforeDestruction();
}

// Remembered until InvalidateParams, so painting uses one answer throughout. CalculateAt does not
// reset it, unlike the selected state. Code that acts on the record, such as MouseDown, asks the
// record itself.
bool TcxCustomGridRecordViewInfo::Expanded() {
  if (!FExpandedKnown) {
    FExpanded = FRecord->Expanded();
    FExpandedKnown = true;
  }
  return FExpanded;
}

bool TcxCustomGridRecordViewInfo::Selected() {
  if (!FSelectedKnown) {
    FSelected = IsSelected();
    FSelectedKnown = true;
  }
  return FSelected;
}

void TcxCustomGridRecordViewInfo::InvalidateParams() {
  inherited::InvalidateParams();
  FSelectedKnown = false;
  FExpandedKnown = false;
}

// The cache is kept by row index, so the new-item record, whose index is -1, has no entry. A null
// result makes GetHeight calculate the height at each call.
TcxCustomGridTableViewInfoCacheItem* TcxCustomGridRecordViewInfo::CacheItem() {
  if (FRecord->Index() < 0) return nullptr;
  return dynamic_cast<TcxCustomGridTableViewInfoCacheItem*>(GridView()->ViewInfoCache()->GetOrCreateItem(FRecord->Index()));
}

Integer TcxCustomGridRecordViewInfo::Position() {
  for (Integer i = 0; i < FRecordsViewInfo->Count(); ++i)
    if (FRecordsViewInfo->Items(i) == this) return i;
  return -1;
}

// The height is kept in the view's cache and not in this object, so it outlives the layout: a row
// scrolled out and back in does not have to be measured again. A change that affects the height of
// a row must therefore clear its cache entry, or the old height is used.
Integer TcxCustomGridRecordViewInfo::GetHeight() {
  TcxCustomGridTableViewInfoCacheItem* item = CacheItem();
  if (item && item->IsHeightAssigned) return item->Height();
  Integer height = CalculateHeight();
  if (item) item->SetHeight(height);
  return height;
}

// The box stands one indent from the left of the content and is centred vertically. For content
// from (0, 0) with height 20, a box of 9 and an indent of 3, it covers x 3 to 12 and y (0 + 20 -
// 9) / 2 = 5 to 14. An empty record gives an empty rectangle.
void TcxCustomGridRecordViewInfo::CalculateExpandButtonBounds(TRect& R) {
  if (IsRectEmpty(Bounds)) {
    R = TRect{0, 0, 0, 0};
    return;
  }
  TRect content = GetContentBounds();
  Integer size = LookAndFeelPainter()->GetExpandBoxSize();
  R.left = content.left + GridViewInfo()->ExpandButtonIndent();
  R.right = R.left + size;
  R.top = (content.top + content.bottom - size) / 2;
  R.bottom = R.top + size;
}

bool TcxCustomGridRecordViewInfo::HasExpandButton() { return FRecord->Expandable(); }
bool TcxCustomGridRecordViewInfo::IsSelected() { return GridView()->DrawRecordSelected(FRecord); }
bool TcxCustomGridRecordViewInfo::GetHideFocusRect() { return GridView()->OptionsSelection()->HideFocusRect(); }
bool TcxCustomGridRecordViewInfo::GetInvertSelect() { return GridView()->OptionsSelection()->InvertSelect(); }

// The index alone is not enough to tell a record. Records of different views can have the same
// index, hence the comparison of the view data, and the new-item record is told apart by its flag.
bool TcxCustomGridRecordViewInfo::IsRecordHitTest(TcxCustomGridHitTest* AHitTest) {
  auto* recordHitTest = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
  return recordHitTest && recordHitTest->ViewData == FRecord->ViewData() &&
         recordHitTest->RecordIndex == FRecord->Index() && recordHitTest->IsNewItemRecord == FRecord->IsNewItemRecord();
}

void TcxCustomGridRecordViewInfo::GetBoundsForInvalidate(TcxCustomGridTableItem* AItem, TRect& R) {
  if (AItem)
    GetCellBounds(AItem, R);
  else
    R = Bounds;
}

// The button comes after Calculate because its place follows from the record's new bounds. A
// record without a button gets an empty rectangle, which the painter and Offset take as a sign to
// leave it out.
void TcxCustomGridRecordViewInfo::CalculateAt(Integer ALeft, Integer ATop) {
  FSelectedKnown = false;
  Calculate(ALeft, ATop, -1, GetHeight());
  if (HasExpandButton())
    CalculateExpandButtonBounds(ExpandButtonBounds);
  else
    ExpandButtonBounds = TRect{0, 0, 0, 0};
}

void TcxCustomGridRecordViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  if (!IsRectEmpty(ExpandButtonBounds)) OffsetRect(ExpandButtonBounds, DX, DY);
}

TClass TcxCustomGridRecordViewInfo::GetPainterClass() { return TcxCustomGridRecordPainter::StaticClass(); }

// Layouts can exist beyond the visible rows, so having a position is not enough: it must also be
// below the visible count.
bool TcxCustomGridRecordViewInfo::GetVisible() {
  Integer position = Position();
  return position != -1 && position < FRecordsViewInfo->VisibleCount();
}

void TcxCustomGridRecordViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  if (auto* recordHitTest = dynamic_cast<TcxGridRecordHitTest*>(AHitTest)) {
    recordHitTest->ViewData = FRecord->ViewData();
    recordHitTest->RecordIndex = FRecord->Index();
    recordHitTest->IsNewItemRecord = FRecord->IsNewItemRecord();
  }
}

TcxCustomGridHitTest* TcxCustomGridRecordViewInfo::GetHitTest(const TPoint& P) {
  // The button lies inside the record, so it is tested first; otherwise the record's own hit test
  // would answer for that point.
  if (HasExpandButton() && PtInRect(ExpandButtonBounds, P)) {
    TcxCustomGridHitTest* result = TcxCustomGridHitTest::Instance(TcxGridExpandButtonHitTest::StaticClass(), P);
    InitHitTest(result);
    return result;
  }
  return inherited::GetHitTest(P);
}

bool TcxCustomGridRecordViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  bool handled = inherited::MouseDown(AHitTest, AButton, AShift);
  // Only a left click on the button of this very record switches it. The state is read from the
  // record, not from the remembered Expanded().
  if (AButton == mbLeft && dynamic_cast<TcxGridExpandButtonHitTest*>(AHitTest) && IsRecordHitTest(AHitTest)) {
    if (FRecord->Expanded())
      FRecord->Collapse(false);
    else
      FRecord->Expand(false);
    // Expanding or collapsing can rebuild the layout and free this object, so nothing of it is
    // used after the call.
    return true;
  }
  return handled;
}

// --- Record painter.

void TcxCustomGridRecordPainter::BeforePaint() {
  TcxCustomGridRecordViewInfo* info = RecordViewInfo();
  if (info->HasExpandButton() && !IsRectEmpty(info->ExpandButtonBounds))
    info->LookAndFeelPainter()->DrawExpandBox(Canvas(), info->ExpandButtonBounds, info->Expanded());
  if (info->HasBackgroundBitmap())
    if (TBitmap* bitmap = info->GetBackgroundBitmap()) Canvas()->FillRectangle(info->GetBackgroundBitmapBounds(), bitmap);
}

void TcxCustomGridRecordPainter::AfterPaint() {
  // The focus rectangle is part of the record's picture and is drawn before the record's bounds
  // are taken out of the background.
  DrawFocusRect();
  RecordViewInfo()->GridView()->Painter()->ExcludeFromBackground(RecordViewInfo()->Bounds);
}

void TcxCustomGridRecordPainter::DrawFocusRect() {
  TcxCustomGridRecordViewInfo* info = RecordViewInfo();
  // With InvertSelect the focus rectangle surrounds the whole record. Without it the data cell
  // painter draws one around the focused cell; the two conditions are opposites, so both are not
  // drawn together.
  if (!info->GridRecord()->Focused() || !info->GetInvertSelect()) return;
  info->GridView()->Painter()->DrawFocusRect(info->GetFocusRectBounds(), info->GetHideFocusRect());
}

// =======================================================================================
// Cells of records.

TcxGridTableCellViewInfo::TcxGridTableCellViewInfo(TcxCustomGridRecordViewInfo* ARecordViewInfo)
    : TcxCustomGridViewCellViewInfo(ARecordViewInfo->GridViewInfo()), FRecordViewInfo(ARecordViewInfo) {}

// Remembered until the next Calculate. The null item tells the view that this cell does not stand
// for an item.
bool TcxGridTableCellViewInfo::GetSelected() {
  if (!FSelectedKnown) {
    FSelected = GridView()->DrawDataCellSelected(GridRecord(), nullptr, this);
    FSelectedKnown = true;
  }
  return FSelected;
}

void TcxGridTableCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  // The record fills in its own data first, then the cell puts itself in as the layout that was
  // hit. In the reverse order the record's call could overwrite the cell.
  FRecordViewInfo->InitHitTest(AHitTest);
  AHitTest->ViewInfo = this;
}

void TcxGridTableCellViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  FSelectedKnown = false;
  inherited::Calculate(ALeft, ATop, AWidth, AHeight);
}

// The record handles the press before the cell does, and the cell's own handling runs only if the
// record reports the press as handled.
bool TcxGridTableCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  GridViewUpdateLock lock(GridView());
  // Held in a local variable because this cell may be destroyed during the record's handling; from
  // then on members must not be read until the guard has confirmed that the cell still exists. If
  // it is gone, the record's result is returned as it is.
  TcxCustomGridViewInfo* viewInfo = GridViewInfo();
  viewInfo->RegisterCellGuard(this);
  bool result = FRecordViewInfo->MouseDown(AHitTest, AButton, AShift);
  // The record's handling may have rebuilt the layout: this cell may be gone.
  if (viewInfo->IsCellGuarded(this)) {
    viewInfo->UnregisterCellGuard(this);
    if (result) result = inherited::MouseDown(AHitTest, AButton, AShift);
  }
  return result;
}

// --- Data cells.

TcxGridTableDataCellViewInfo::TcxGridTableDataCellViewInfo(const TArgs* AArgs)
    : TcxGridTableCellViewInfo(AArgs->RecordViewInfo), FItem(AArgs->Item) {
  // The item knows its cells through this registration, and BeforeDestruction must undo it so that
  // the item is not left with a pointer to a freed cell.
  FItem->RegisterCell(this);
  // The editor properties are asked for per record, so cells of one item can have different
  // editors. Without properties there is no editor layout; the painter then fills the cell with
  // its colour.
  FProperties = FItem->GetProperties(GridRecord());
  if (FProperties)
    FEditViewInfo.reset(As<TcxCustomEditViewInfo>(FProperties->GetViewInfoClass()->CreateInstance()));
}

void TcxGridTableDataCellViewInfo::BeforeDestruction() {
  if (FItem) FItem->UnregisterCell(this);
  inherited::BeforeDestruction();
}

// An editor whose value kind is not evsValue works on the display text and gets that instead of
// the stored value. Measuring and drawing both go through here, so a cell is measured for what it
// shows.
Variant TcxGridTableDataCellViewInfo::Value() {
  if (!FItem) return Null();
  if (FProperties && FProperties->GetEditValueKind(false) != evsValue)
    return Variant(GridRecord()->GetDisplayText(FItem->Index()));
  return GridRecord()->GetValue(FItem->Index());
}

bool TcxGridTableDataCellViewInfo::IsAutoHeight() { return RecordViewInfo()->IsAutoHeight(); }

Integer TcxGridTableDataCellViewInfo::GetMaxLineCount() {
  return GridView()->OptionsView()->CellTextMaxLineCount();
}

bool TcxGridTableDataCellViewInfo::IsFocusedCell() {
  return FItem && FItem->Focused() && GridRecord()->Focused() && GridView()->DrawRecordFocused(GridRecord());
}

bool TcxGridTableDataCellViewInfo::IsFocusedCellForSelection() { return IsFocusedCell(); }

// Tells whether mouse movement can change the cell's look, so that the costly comparison in
// checkEditViewInfoChanged is made only where it matters. An item that shows its buttons qualifies
// at once. Otherwise the editor must ask for hot tracking, and either the immediate editor is on
// or this is the focused cell.
bool TcxGridTableDataCellViewInfo::IsHotTrackable() {
  if (!FItem || !FProperties) return false;
  if (FItem->ShowButtons(GridView()->DrawRecordFocused(GridRecord()))) return true;
  if ((FProperties->GetCapabilities() & esoAlwaysHotTrack) == 0) return false;
  return GridView()->OptionsBehavior()->ImmediateEditor() || IsFocusedCell();
}

void TcxGridTableDataCellViewInfo::GetViewParams(TcxViewParams& AParams) {
  GridView()->Styles()->GetDataCellParams(GridRecord(), FItem, this, AParams);
}


TcxCustomEditViewData* TcxGridTableDataCellViewInfo::createEditViewData(const TcxViewParams& AParams) {
  // Columns may share one editor properties object (the default editor of a value type),
  // whose defaults (the alignment) come from the column it was last prepared for: prepare it
  // for this cell's column again, since a single row may be laid out on its own.
  FItem->InitProperties(FProperties);
  TcxCustomEditStyle* style = FItem->GetEditStyle();
  FItem->InitStyle(style, AParams, GridView()->DrawRecordFocused(GridRecord()));
  return FProperties->CreateViewData(style, true);
}

Integer TcxGridTableDataCellViewInfo::CalculateHeight() {
  // The parameters come first because the font decides both the default height and the measured
  // one.
  CalculateParamsIfNeeded();
  if (!FItem || !FProperties) return 0;
  TcxCanvas* canvas = GetCanvas();
  // Without automatic height the item's default height holds and the value is not looked at.
  if (!FItem->CanAutoHeight() || !IsAutoHeight()) return FItem->GetDefaultCellHeight(canvas, Params.Font);
  TObjectPtr<TcxCustomEditViewData> viewData(createEditViewData(Params));
  viewData->MaxLineCount = GetMaxLineCount();
  viewData->PaintOptions |= epoAutoHeight;
  TRect textArea;
  GetTextAreaBounds(textArea);
  TcxEditSizeProperties limits;
  limits.MaxLineCount = GetMaxLineCount();
  // The editor is measured 2 pixels wider than the text area, and 2 pixels are added to the height
  // it reports. A text area of 80 gives a limit of 82, and a reported height of 17 gives a cell of
  // 19. A reported 0 stays 0, so it adds nothing to the record.
  limits.Width = textArea.right - textArea.left + 2;
  TSize size{0, 0};
  if (Params.Font) canvas->SetFont(Params.Font);
  viewData->GetEditSize(canvas, Value(), limits, size);
  return size.cy == 0 ? 0 : size.cy + 2;
}

// The target is a parameter because the same steps serve the cell's own editor layout and the
// temporary one that checkEditViewInfoChanged compares it with. AMousePoint decides which parts of
// the editor appear hot.
void TcxGridTableDataCellViewInfo::CalculateEditViewInfo(TcxCustomEditViewInfo* AEditViewInfo,
                                                         const TPoint& AMousePoint) {
  if (!FItem || !FProperties || !AEditViewInfo) return;
  CalculateParamsIfNeeded();
  TObjectPtr<TcxCustomEditViewData> viewData(createEditViewData(Params));
  viewData->InplaceEditParams = TRect{1, 1, 1, 1};
  if (IsAutoHeight() || MultiLine) {
    viewData->PaintOptions |= epoAutoHeight;
    viewData->MaxLineCount = GetMaxLineCount();
  }
  if (GridView()->OptionsView()->CellEndEllipsis()) viewData->PaintOptions |= epoShowEndEllipsis;
  // A selected cell's colours are already in Params (the Selection or Inactive style): the
  // editor does not paint its own highlight over them.
  viewData->IsSelected = false;
  viewData->Focused = IsFocusedCell();
  AEditViewInfo->Transparent = HasBackgroundBitmap();
  PrepareTextSelection(viewData.get());
  TcxCanvas* canvas = GetCanvas();
  if (Params.Font) canvas->SetFont(Params.Font);
  TRect editBounds;
  GetEditBounds(editBounds);
  // The value goes into the editor layout before the bounds are calculated, since the layout
  // depends on what is to be shown.
  viewData->PrepareDrawValue(canvas, Value(), AEditViewInfo);
  viewData->Calculate(canvas, editBounds, AMousePoint, cxmbNone, TShiftState(), AEditViewInfo, false);
}

// The selection is cleared first, so a cell that does not take part in the search is left without
// one. In the focused cell of the searched item it runs from the start of the text: after typing
// "ab", SelStart is 0 and SelLength is 2.
void TcxGridTableDataCellViewInfo::PrepareTextSelection(TcxCustomEditViewData* AViewData) {
  AViewData->SelStart = 0;
  AViewData->SelLength = 0;
  TcxCustomGridTableController* controller = GridView()->Controller();
  if (!IsFocusedCell() || !controller->IsIncSearching() || controller->IncSearchingItem() != FItem) return;
  // The typed part of the value shows selected, in the IncSearch style's colours.
  AViewData->SelLength = static_cast<Integer>(controller->IncSearchingText().size());
  TcxViewParams params;
  GridView()->Styles()->GetVisualParams(vsIncSearch, GridRecord(), nullptr, params);
  AViewData->SelTextColor = params.TextColor;
  AViewData->SelBackgroundColor = params.Color;
}

void TcxGridTableDataCellViewInfo::AfterCalculateBounds(TRect& R) {
  inherited::AfterCalculateBounds(R);
  // The editor is laid out with the last known mouse position, so a part under the mouse stays hot
  // after a recalculation.
  CalculateEditViewInfo(FEditViewInfo.get(), GridViewInfo()->MousePos());
  // Only text editors offer a text; for another editor, or none at all, Text becomes empty rather
  // than keeping the one from an earlier calculation.
  auto* textInfo = dynamic_cast<TcxCustomTextEditViewInfo*>(FEditViewInfo.get());
  Text = textInfo ? textInfo->Text : std::string();
}

void TcxGridTableDataCellViewInfo::Offset(Integer DX, Integer DY) {
  inherited::Offset(DX, DY);
  // The editor layout holds coordinates of its own, so it must move along with the cell; otherwise
  // a scrolled cell would paint its content at the old place.
  if (FEditViewInfo) FEditViewInfo->MoveBy(DX, DY);
}

void TcxGridTableDataCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  if (auto* cellHitTest = dynamic_cast<TcxGridRecordCellHitTest*>(AHitTest)) cellHitTest->Item = FItem;
}

TClass TcxGridTableDataCellViewInfo::GetPainterClass() { return TcxGridTableDataCellPainter::StaticClass(); }

void TcxGridTableDataCellViewInfo::InvalidateCell(bool ARecalculate) {
  if (ARecalculate) Recalculate();
  Invalidate();
}

// Lays out a second editor for the new mouse point and compares it with the current one. The cell
// is recalculated and redrawn only if the changed region is not empty, so moving the mouse within
// one part of the editor costs no repaint.
void TcxGridTableDataCellViewInfo::checkEditViewInfoChanged(const TPoint& AMousePoint) {
  if (!FEditViewInfo || !FProperties) return;
  TObjectPtr<TcxCustomEditViewInfo> fresh(As<TcxCustomEditViewInfo>(FProperties->GetViewInfoClass()->CreateInstance()));
  CalculateEditViewInfo(fresh.get(), AMousePoint);
  std::unique_ptr<TcxRegion, TObjectDeleter> region(FEditViewInfo->GetChangedRegion(fresh.get()));
  if (region && !region->IsEmptyRegion()) InvalidateCell(true);
}

bool TcxGridTableDataCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) {
  bool result = inherited::MouseMove(AHitTest, AShift);
  // Without a hit test the cell's right bottom corner stands in for the mouse. For bounds (10, 0,
  // 60, 20) that is (60, 20), which PtInRect counts as outside, so no part of the editor is hot.
  // MouseLeave and StateChanged use the same point.
  if (IsHotTrackable()) checkEditViewInfoChanged(AHitTest ? AHitTest->Pos : TPoint{Bounds.right, Bounds.bottom});
  return result;
}

void TcxGridTableDataCellViewInfo::MouseLeave() {
  inherited::MouseLeave();
  if (IsHotTrackable()) checkEditViewInfoChanged(TPoint{Bounds.right, Bounds.bottom});
}

void TcxGridTableDataCellViewInfo::StateChanged() {
  inherited::StateChanged();
  // Going back to the normal state takes the hot look off the editor even when no mouse message
  // comes with the change.
  if (State() == gcsNormal && IsHotTrackable()) checkEditViewInfoChanged(TPoint{Bounds.right, Bounds.bottom});
}

// Hints are shown only while the form that holds the grid is active. The editor layout then
// decides within the view's client area, so text cut off by the edge of the view counts as well.
bool TcxGridTableDataCellViewInfo::NeedsHint(const TPoint& P, std::string& AText, TRect& ATextBounds,
                                             bool& AMultiLine) {
  if (!FEditViewInfo) return false;
  TcxCustomGrid* grid = GridView()->Grid();
  TCustomForm* form = grid ? GetParentForm(grid) : nullptr;
  if (!form || !form->Active()) return false;
  return FEditViewInfo->NeedShowHintInBounds(GetCanvas(), P, GridViewInfo()->ClientBounds(), AText, AMultiLine,
                                             ATextBounds);
}

// --- Data cell painter.

void TcxGridTableDataCellPainter::DrawContent() {
  TcxGridTableDataCellViewInfo* info = CellViewInfo();
  // The bitmap goes under the editor, which CalculateEditViewInfo has made transparent on the same
  // HasBackgroundBitmap condition.
  if (info->HasBackgroundBitmap())
    if (TBitmap* bitmap = info->GetBackgroundBitmap()) Canvas()->FillRectangle(info->GetContentBounds(), bitmap);
  if (info->EditViewInfo()) {
    info->EditViewInfo()->Paint(Canvas());
  } else {
    Canvas()->Brush()->SetColor(info->Params.Color);
    Canvas()->FillRectangle(info->GetContentBounds());
  }
}

void TcxGridTableDataCellPainter::AfterPaint() { DrawFocusRect(); }

void TcxGridTableDataCellPainter::DrawFocusRect() {
  TcxGridTableDataCellViewInfo* info = CellViewInfo();
  // Counterpart of the record painter's test: the cell has its own focus rectangle only while
  // InvertSelect is off.
  if (!info->IsFocusedCell() || info->RecordViewInfo()->GetInvertSelect()) return;
  info->GridView()->Painter()->DrawFocusRect(info->GetContentBounds(), info->RecordViewInfo()->GetHideFocusRect());
}

RTL_IMPLEMENT_CLASS(TcxCustomGridTableViewInfoCacheItem)
RTL_IMPLEMENT_CLASS(TcxCustomGridTableViewInfoCache)
RTL_IMPLEMENT_CLASS(TcxNavigatorSiteViewInfo)
RTL_IMPLEMENT_CLASS(TcxNavigatorSitePainter)
RTL_IMPLEMENT_CLASS(TcxCustomGridTableViewInfo)
RTL_IMPLEMENT_CLASS(TcxCustomGridTablePainter)
RTL_IMPLEMENT_CLASS(TcxCustomGridRecordsViewInfo)
RTL_IMPLEMENT_CLASS(TcxCustomGridRecordsPainter)
RTL_IMPLEMENT_CLASS(TcxCustomGridRecordViewInfo)
RTL_IMPLEMENT_CLASS(TcxCustomGridRecordPainter)
RTL_IMPLEMENT_CLASS(TcxGridTableCellViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridTableDataCellViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridTableDataCellPainter)
