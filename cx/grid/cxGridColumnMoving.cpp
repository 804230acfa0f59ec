// Moving a column of the tabular view by dragging its header: the floating picture of the
// header and the arrows on the screen, and where the column goes when it is dropped.
#include <algorithm>

#include "cx/foundation/cxGraphics.h"
#include "platform/gui/GdiGuards.h"
#include "cx/grid/cxGridCustomizationForm.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"

namespace {

// The size of one arrow across its direction and along it.
constexpr Integer arrowWidth = 11;
// The numbers in arrowPoints' shape run 0..10 across and 0..8 along, so they fill exactly
// arrowWidth by arrowLength. Change the sizes and the shape together.
constexpr Integer arrowLength = 9;

// The arrow of kind 1 (pointing down) in the rectangle R; the other kinds are the same
// shape turned: 3 points up, 0 points right, 2 points left.
std::vector<TPoint> arrowPoints(Integer AKind, const TRect& R) {
  // In the frame of a down-pointing arrow: x across (0..10), y along (0..8).
  const TPoint shape[] = {{3, 0}, {6, 0}, {6, 3}, {9, 3}, {5, 8}, {0, 3}, {3, 3}};
  std::vector<TPoint> result;
  for (const TPoint& p : shape) {
    // The turned kinds mirror with "- 1" because right and bottom lie just outside the rectangle.
    // The tip {5, 8} in an 11 by 9 rectangle at the origin lands at y = 8 for kind 1 and at y = 9
    // - 1 - 8 = 0 for kind 3. Kinds 0 and 2 swap x and y, so they expect a rectangle 9 wide and 11
    // high.
    switch (AKind) {
      case 1:
        result.push_back(TPoint{R.left + p.x, R.top + p.y});
        break;
      case 3:
        result.push_back(TPoint{R.left + p.x, R.bottom - 1 - p.y});
        break;
      case 0:
        result.push_back(TPoint{R.left + p.y, R.top + p.x});
        break;
      default:
        result.push_back(TPoint{R.right - 1 - p.y, R.top + p.x});
        break;
    }
  }
  return result;
}

// Only the top-left corner is converted; the size is carried over unchanged.
TRect screenRect(TControl* AControl, const TRect& R) {
  TPoint topLeft = AControl->ClientToScreen(TPoint{R.left, R.top});
  return TRect{topLeft.x, topLeft.y, topLeft.x + (R.right - R.left), topLeft.y + (R.bottom - R.top)};
}

// Finds the cell by its column, not by position. A null part, a part that is no column container
// and a null column all give null, as does a column without a cell there, so callers may pass
// whatever the view info returns.
TcxGridColumnHeaderViewInfo* cellOf(TcxCustomGridPartViewInfo* APart, TcxGridColumn* AColumn) {
  auto* container = dynamic_cast<TcxGridColumnContainerViewInfo*>(APart);
  if (!container || !AColumn) return nullptr;
  for (Integer i = 0; i < container->GetItemCount(); ++i)
    if (container->GetItem(i)->Column() == AColumn) return container->GetItem(i);
  return nullptr;
}

}  // namespace

// =======================================================================================
// The floating picture and the arrows.

TcxCustomGridMovingObject::~TcxCustomGridMovingObject() {
  // A drag cut short still takes its picture and arrows off the screen.
  freeImage();
  hideArrows();
}

// The hot spot is the grabbed point measured inside the picture, scaled from the source's size to
// the picture's. With a source 120 wide starting at x = 200, a picture 120 wide and a grab at x =
// 230, P.x is 30 * 120 / 120 = 30. The picture must already have its size, and the minimum of 1
// keeps an empty source from dividing by zero.
void TcxCustomGridMovingObject::GetHotSpot(TPoint& P) {
  TRect source;
  GetSourceBounds(source);
  Integer width = std::max<Integer>(source.right - source.left, 1);
  Integer height = std::max<Integer>(source.bottom - source.top, 1);
  P.x = (SourcePoint().x - source.left) * FDragImage->Width() / width;
  P.y = (SourcePoint().y - source.top) * FDragImage->Height() / height;
}

void TcxCustomGridMovingObject::GetArrowsArea(TRect& R) { R = ViewInfo()->Bounds(); }

// Kinds 1 and 3 sit above and below the place and are centred on its left edge; kinds 0 and 2 sit
// left and right of it and are centred on its top edge. For a place with left 100 and top 40, kind
// 1 gets x 95..106 and y 31..40, so its tip, 5 across and 8 down, points at x = 100 from just
// above the place.
void TcxCustomGridMovingObject::GetArrowBounds(Integer AKind, TRect& R) {
  TRect place;
  GetArrowPlace(place);
  TRect area;
  GetArrowsArea(area);
  // Only the horizontal position is held inside the area. The right edge is exclusive, hence the
  // "- 1": a place at the very end still points at the last column of pixels inside.
  place.left = std::min(std::max(place.left, area.left), area.right - 1);
  place.right = std::min(std::max(place.right, area.left), area.right - 1);
  switch (AKind) {
    case 0:
    case 2:
      R.top = place.top - 5;
      R.bottom = R.top + arrowWidth;
      R.left = AKind == 0 ? place.left - arrowLength : place.right;
      R.right = R.left + arrowLength;
      break;
    default:
      R.left = place.left - 5;
      R.right = R.left + arrowWidth;
      R.top = AKind == 1 ? place.top - arrowLength : place.bottom;
      R.bottom = R.top + arrowLength;
      break;
  }
  // The arrows are windows of their own on the screen, so the site's client coordinates end here.
  R = screenRect(Site(), R);
}

// P is in the site's client coordinates. Subtracting the hot spot keeps the grabbed spot of the
// picture under the pointer. Without a picture the result is an empty rectangle at that corner.
void TcxCustomGridMovingObject::GetDragImageScreenBounds(const TPoint& P, TRect& R) {
  TPoint screen = Site()->ClientToScreen(P);
  R.left = screen.x - FHotSpot.x;
  R.top = screen.y - FHotSpot.y;
  R.right = R.left + (FDragImage ? FDragImage->Width() : 0);
  R.bottom = R.top + (FDragImage ? FDragImage->Height() : 0);
}

// The bounds are in the site's client coordinates, the same frame as the cell's own. They stay
// empty when there is neither a source cell nor a list item for the dragged item, and the callers
// then fall back to a size of 1.
void TcxCustomGridMovingObject::GetSourceBounds(TRect& R) {
  TcxCustomGridCellViewInfo* cell = GetSourceCellViewInfo();
  R = TRect{0, 0, 0, 0};
  if (cell) {
    R = cell->Bounds;
  } else if (IsSourceCustomizationForm()) {
    TcxCustomGridTableItemsListBox* list = GetSourceListBox();
    Integer index = list ? list->Items()->IndexOfObject(GetSourceItem()) : -1;
    if (index < 0) return;
    TRect item = list->ItemRect(index);
    // The list is a different control from the site, so its item goes through screen coordinates
    // to reach the site's frame.
    TPoint topLeft = Site()->ScreenToClient(list->ClientToScreen(TPoint{item.left, item.top}));
    R = TRect{topLeft.x, topLeft.y, topLeft.x + (item.right - item.left), topLeft.y + (item.bottom - item.top)};
  }
}

// FDragImage must exist already. Its size is set here from the source, at least 1 by 1, and
// GetHotSpot later relies on that size.
void TcxCustomGridMovingObject::PaintDragImage() {
  TRect source;
  GetSourceBounds(source);
  FDragImage->SetSize(std::max<Integer>(source.right - source.left, 1), std::max<Integer>(source.bottom - source.top, 1));
  TcxCustomGridCellViewInfo* cell = GetSourceCellViewInfo();
  if (!cell) {
    // An item of the customization form's list: drawn as its header at rest.
    TcxCustomGridTableItemsListBox* list = GetSourceListBox();
    Integer index = list && IsSourceCustomizationForm() ? list->Items()->IndexOfObject(GetSourceItem()) : -1;
    // Without a cell or a list item the picture keeps its size but nothing is drawn on it.
    if (index < 0) return;
    TcxCanvas canvas(FDragImage->Canvas());
    TcxCustomLookAndFeelPainterClass painter = GridView()->LookAndFeelPainter();
    Integer edge = painter->GetHeaderEdgeWidth();
    TRect all{0, 0, FDragImage->Width(), FDragImage->Height()};
    TRect text = all;
    InflateRect(text, -(edge + 2), -edge);
    painter->DrawHeaderCell(&canvas, all, text, TcxBorders{}, cxBordersAll, cxbsNormal, taLeftJustify, vaCenter,
                            false, GridView()->OptionsView()->HeaderEndEllipsis(), list->Items()->Strings(index),
                            list->Font(), clBtnText, clBtnFace);
    return;
  }
  TcxCanvas canvas(FDragImage->Canvas());
  HDC dc = canvas.Handle();
  POINT old;
  // The cell paints itself at its place in the site, so the origin is shifted to bring that place
  // to the picture's corner: a cell at x = 200 is drawn at 200 - 200 = 0.
  SetViewportOrgEx(dc, -source.left, -source.top, &old);
  cell->Paint(&canvas);
  // The origin has to go back, because showImage copies from (0, 0) of this same canvas and BitBlt
  // reads that point through the viewport origin.
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

// The picture and the arrows are small top-level windows above everything else: they never
// take the focus or the mouse (the site holds the capture while dragging), and hiding them
// leaves nothing painted on the screen.
void TcxCustomGridMovingObject::FeedbackWindow::Reset(HWND AWindow) {
  // The window goes before its picture, since a STATIC control does not own the bitmap it was
  // given and may still refer to it. As Picture is emptied here, a caller must store the new
  // picture after Reset, not before.
  if (Handle) DestroyWindow(Handle);
  Handle = AWindow;
  Picture.Reset();
}

namespace {

HWND createFeedbackWindow(const TRect& R, HBITMAP APicture) {
  // Clears the thread's last error, so that a code left by an earlier call is not reported if the
  // creation fails.
  SetLastError(ERROR_SUCCESS);
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, "STATIC", "",
                                WS_POPUP | SS_BITMAP, R.left, R.top, R.right - R.left, R.bottom - R.top, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!window) RaiseOSError("CreateWindowExA (drag feedback window)", GetLastError());
  // The window only borrows the bitmap. The caller keeps it alive in FeedbackWindow::Picture for
  // as long as the window exists.
  SendMessageA(window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(APicture));
  return window;
}

// Shows without activating, so the keyboard focus stays where it is during the drag. UpdateWindow
// paints at once instead of waiting for the message loop.
void showFeedbackWindow(HWND AWindow, const TRect& R) {
  SetWindowPos(AWindow, HWND_TOPMOST, R.left, R.top, R.right - R.left, R.bottom - R.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(AWindow);
}

}  // namespace

// Does nothing while the picture is already shown, even for another position, so moving it takes a
// hideImage first. The window is made at the first showing and reused until freeImage.
void TcxCustomGridMovingObject::showImage(const TPoint& AScreenPos) {
  if (!FDragImage || FImageShown) return;
  TRect r{AScreenPos.x, AScreenPos.y, AScreenPos.x + FDragImage->Width(), AScreenPos.y + FDragImage->Height()};
  if (!FImageWindow.Handle) {
    // A copy of the picture of its own: the window shows it while the bitmap's canvas keeps
    // its own selected.
    TcxScreenCanvas screen;
    GdiBitmap picture(CreateCompatibleBitmap(screen.Handle(), FDragImage->Width(), FDragImage->Height()));
    {
      // The inner scope ends the selection before the bitmap is handed to the window; a bitmap
      // should not stay selected in a device context while something else uses it.
      MemoryDC dc(screen.Handle());
      GdiSelection select(dc, picture.Handle());
      BitBlt(dc, 0, 0, FDragImage->Width(), FDragImage->Height(), FDragImage->Canvas()->Handle(), 0, 0, SRCCOPY);
    }
    FImageWindow.Reset(createFeedbackWindow(r, picture.Handle()));
    FImageWindow.Picture = std::move(picture);
  }
  showFeedbackWindow(FImageWindow.Handle, r);
  FImagePos = AScreenPos;
  FImageShown = true;
}

// Only hides the window, which keeps its picture for the next showImage.
void TcxCustomGridMovingObject::hideImage() {
  if (!FImageShown) return;
  FImageShown = false;
  if (FImageWindow.Handle) ShowWindow(FImageWindow.Handle, SW_HIDE);
}

// AreArrowsVertical picks the pair: kinds 1 and 3 (down from above, up from below) or kinds 0 and
// 2 (right from the left, left from the right). The rectangles are worked out only here, so arrows
// already on the screen do not follow a changed place until hideArrows has run.
void TcxCustomGridMovingObject::showArrows() {
  if (FArrowsShown) return;
  Integer first = AreArrowsVertical() ? 1 : 0;
  GetArrowBounds(first, FArrowRects[0]);
  GetArrowBounds(first + 2, FArrowRects[1]);
  TcxScreenCanvas screen;
  for (Integer i = 0; i < 2; ++i) {
    const TRect& r = FArrowRects[i];
    TRect local{0, 0, r.right - r.left, r.bottom - r.top};
    // The points are relative to the arrow's own corner because both the bitmap and the window
    // region are measured from there.
    std::vector<TPoint> points = arrowPoints(first + 2 * i, local);
    GdiBitmap picture(CreateCompatibleBitmap(screen.Handle(), local.right, local.bottom));
    {
      MemoryDC dc(screen.Handle());
      GdiSelection select(dc, picture.Handle());
      GdiBrush lime(CreateSolidBrush(ColorToRGB(clLime)));
      GdiBrush black(CreateSolidBrush(RGB(0, 0, 0)));
      RECT all{0, 0, local.right, local.bottom};
      FillRect(dc, &all, black.Handle());
      GdiSelection brush(dc, lime.Handle());
      GdiSelection pen(dc, GetStockObject(BLACK_PEN));
      Polygon(dc, points.data(), static_cast<int>(points.size()));
    }
    FeedbackWindow& window = FArrowWindows[i];
    window.Reset(createFeedbackWindow(r, picture.Handle()));
    window.Picture = std::move(picture);
    // Only the arrow itself shows: the window takes the arrow's shape (the system owns the
    // region from here).
    SetWindowRgn(window.Handle, CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING), FALSE);
    // Shown only after the region is set; otherwise the black rectangle around the arrow could
    // flash up.
    showFeedbackWindow(window.Handle, r);
  }
  FArrowsShown = true;
}

// Unlike hideImage this destroys the windows, and the next showArrows builds them anew for the
// place of that moment.
void TcxCustomGridMovingObject::hideArrows() {
  if (!FArrowsShown) return;
  FArrowsShown = false;
  for (FeedbackWindow& window : FArrowWindows) window.Reset();
}

// Afterwards showImage does nothing, because it needs FDragImage. Calling this again is harmless,
// so both the end of the drag and the destructor can do it.
void TcxCustomGridMovingObject::freeImage() {
  hideImage();
  FImageWindow.Reset();
  FDragImage.reset();
}

void TcxCustomGridMovingObject::FeedbackChanged() {
  // The arrows go under the picture: the picture comes off first and goes on last.
  hideImage();
  if (!FeedbackHidden() && CanDrop())
    showArrows();
  else
    hideArrows();
  // The picture follows the pointer even where dropping is impossible; only the arrows depend on
  // CanDrop.
  if (!FeedbackHidden()) {
    TRect r;
    GetDragImageScreenBounds(CurrentPoint(), r);
    showImage(TPoint{r.left, r.top});
  }
}

// A place that is not accepted can still have a meaning: when CanRemove holds, the cursor
// announces the removal of the item instead of a refusal.
TCursor TcxCustomGridMovingObject::GetDragAndDropCursor(bool Accepted) {
  if (Accepted) return crArrow;
  return CanRemove() ? crcxRemove : crcxNoDrop;
}

// The order matters: PaintDragImage needs the new bitmap and gives it its size, and GetHotSpot
// divides the grabbed point by the source's size and scales it to that bitmap. The site's pending
// painting is finished before the inherited start of the drag.
void TcxCustomGridMovingObject::BeginDragAndDrop() {
  FDragImage.reset(new TBitmap);
  PaintDragImage();
  GetHotSpot(FHotSpot);
  Site()->Update();
  inherited::BeginDragAndDrop();
}

void TcxCustomGridMovingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  inherited::DragAndDrop(P, Accepted);
  TRect r;
  GetDragImageScreenBounds(P, r);
  // The picture is touched only when its corner really moved, which avoids flicker. It is hidden
  // first because showImage ignores a picture that is already shown.
  if (FImageShown && (r.left != FImagePos.x || r.top != FImagePos.y)) {
    hideImage();
    showImage(TPoint{r.left, r.top});
  }
  Controller()->headerDragScrollCheck(P);
}

// Hiding the feedback (as every paint of the site does while dragging) keeps the picture for
// the next showing; the end of the drag frees it.
void TcxCustomGridMovingObject::EndDragAndDrop(bool Accepted) {
  freeImage();
  hideArrows();
  inherited::EndDragAndDrop(Accepted);
}

void TcxCustomGridMovingObject::AfterScrolling() { SetFeedbackHidden(false); }
void TcxCustomGridMovingObject::BeforeScrolling() { SetFeedbackHidden(true); }

// =======================================================================================
// Moving a column by its header.

TClass TcxGridColumnHeaderHitTest::DragAndDropObjectClass() const {
  // Null means there is no drag object for this header: the column is missing or may not move, or
  // the view's controller is not a table controller. Otherwise the controller chooses the class.
  if (!Column || !Column->CanMove()) return nullptr;
  auto* controller = dynamic_cast<TcxGridTableController*>(Column->GridView() ? Column->GridView()->Controller() : nullptr);
  return controller ? controller->GetColumnHeaderDragAndDropObjectClass() : nullptr;
}

TClass TcxGridTableController::GetColumnHeaderDragAndDropObjectClass() {
  return TcxGridColumnHeaderMovingObject::StaticClass();
}

void TcxGridColumnHeaderMovingObject::InitFromHitTest(const TPoint& P, TcxCustomGridHitTest* AHitTest) {
  inherited::InitFromHitTest(P, AHitTest);
  // FSourceKind remembers where the drag began and later decides which cell is pictured, what
  // counts as a new position and what a removal does. Any other hit test leaves both fields
  // untouched.
  if (auto* hit = dynamic_cast<TcxCustomGridColumnHitTest*>(AHitTest)) {
    FColumn = hit->Column;
    FSourceKind = hit->ColumnContainerKind;
  }
}

// Null while the customization form is not open, so callers must check.
TcxCustomGridTableItemsListBox* TcxGridColumnHeaderMovingObject::GetSourceListBox() {
  TcxGridTableCustomizationForm* form = Controller()->CustomizationForm();
  return form ? form->ColumnsListBox() : nullptr;
}

// Looks the cell up at each call instead of keeping a pointer to it. Null for a source other than
// the header or the group-by box; the picture and the bounds then come from the customization
// form's list.
TcxCustomGridCellViewInfo* TcxGridColumnHeaderMovingObject::GetSourceCellViewInfo() {
  if (FSourceKind == columnContainerHeader) return cellOf(ViewInfo()->HeaderViewInfo(), FColumn);
  if (FSourceKind == columnContainerGroupByBox) return cellOf(ViewInfo()->GroupByBoxViewInfo(), FColumn);
  return nullptr;
}

void TcxGridColumnHeaderMovingObject::BeginDragAndDrop() {
  if (TcxGridTableCustomizationForm* form = Controller()->CustomizationForm()) form->ActivatePage(form->ColumnsPage());
  // Set before the inherited start of the drag and cleared again in EndDragAndDrop, also when the
  // drag is not accepted.
  Controller()->SetMovingColumn(FColumn);
  inherited::BeginDragAndDrop();
}

// A zone is a gap: zone n lies before item n. For a column at visible index 2, zones 2 and 3 are
// the gaps on its own two sides and change nothing, while 1 or 4 would move it. A column coming
// from the group-by box is new to the header in each zone.
bool TcxGridColumnHeaderMovingObject::IsNewPosition() {
  Integer zone = DestinationIndex();
  if (FDestKind == columnMovingHeader) {
    Integer visibleIndex = FColumn->VisibleIndex();
    return FSourceKind == columnContainerGroupByBox || zone < visibleIndex || zone > visibleIndex + 1;
  }
  if (FDestKind == columnMovingGroupByBox) {
    Integer groupIndex = FColumn->GroupIndex();
    return zone < groupIndex || zone > groupIndex + 1;
  }
  return false;
}

// A hidden column dropped on the header, or an ungrouped one dropped on the group-by box, changes
// something at whatever zone it lands, so the position is only asked for the others.
bool TcxGridColumnHeaderMovingObject::CanDrop() {
  if (!FColumn) return false;
  if (FDestKind == columnMovingHeader) return !FColumn->Visible() || IsNewPosition();
  if (FDestKind == columnMovingGroupByBox) return FColumn->GroupIndex() == -1 || IsNewPosition();
  return false;
}

// Leaving the group-by box means ungrouping, so CanGroup decides. A column dragged from the
// customization form's list has no place to leave and gives False.
bool TcxGridColumnHeaderMovingObject::CanRemove() {
  if (!FColumn) return false;
  if (FSourceKind == columnContainerGroupByBox) return FColumn->CanGroup();
  // A header may be dropped away when hiding is allowed or the customization form is open.
  return FSourceKind == columnContainerHeader && FColumn->CanMoveItem() &&
         (GridView()->OptionsCustomize()->ColumnHiding() || Controller()->Customization());
}

// Without a header the place is empty, and a header without items gives its whole bounds.
void TcxGridColumnHeaderMovingObject::GetHeaderArrowPlace(TRect& R) {
  auto* header = dynamic_cast<TcxGridColumnContainerViewInfo*>(ViewInfo()->HeaderViewInfo());
  Integer count = header ? header->GetItemCount() : 0;
  Integer zone = DestinationIndex();
  if (!header) {
    R = TRect{0, 0, 0, 0};
  } else if (zone >= count) {
    if (count > 0) {
      R = header->GetItem(count - 1)->Bounds;
      // The gap after the last header is its right edge, so the place shrinks to zero width there:
      // a last header spanning 300..380 gives a place at 380.
      R.left = R.right;
    } else {
      R = header->Bounds;
    }
  } else {
    // A negative index is taken as the first header.
    R = header->GetItem(std::max<Integer>(zone, 0))->Bounds;
  }
}

// Whatever the destination, if it is not the group-by box the place is looked up in the header.
void TcxGridColumnHeaderMovingObject::GetArrowPlace(TRect& R) {
  auto* box = dynamic_cast<TcxGridGroupByBoxViewInfo*>(ViewInfo()->GroupByBoxViewInfo());
  if (FDestKind != columnMovingGroupByBox || !box) {
    GetHeaderArrowPlace(R);
    return;
  }
  Integer zone = DestinationIndex();
  Integer count = box->GetItemCount();
  if (zone < count) {
    R = box->GetItem(zone)->Bounds;
    R.left -= 2;
    // Before the first item the place is level with that item; before a later one it rises by half
    // a step, so a step height of 20 lifts it by 10.
    if (zone > 0) OffsetRect(R, 0, -(box->GetStepHeight() / 2));
  } else if (count > 0) {
    R = box->GetItem(count - 1)->Bounds;
    R.left = R.right + 2;
  } else {
    // With no items yet, the place is the box itself, moved in a little from its left, top and
    // bottom edges.
    R = box->Bounds;
    R.left += 6;
    R.top += 8;
    R.bottom -= 8;
  }
}

// Works out the destination in a fixed order: the customization form, then the group-by box, then
// the header, so the header is asked only when the box has no zone at the point. The zone objects
// are owned here, and the one in use moves to FDestZone.
void TcxGridColumnHeaderMovingObject::DragAndDrop(const TPoint& P, bool& Accepted) {
  Integer kind = columnMovingNone;
  TObjectPtr<TcxGridColumnContainerZone> zone;
  TcxCustomGridHitTest* hit = ViewInfo()->GetHitTest(P);
  if (hit && hit->HitTestCode() == 217) {
    kind = columnMovingCustomizationForm;
  } else {
    if (auto* box = dynamic_cast<TcxGridColumnContainerViewInfo*>(ViewInfo()->GroupByBoxViewInfo()))
      zone.reset(box->GetZone(P));
    if (zone) {
      kind = columnMovingGroupByBox;
    } else if (auto* header = dynamic_cast<TcxGridColumnContainerViewInfo*>(ViewInfo()->HeaderViewInfo())) {
      zone.reset(header->GetZone(P));
      if (zone) kind = columnMovingHeader;
    }
  }
  // Both zones are missing, or each reports the other as equal. Asking both ways keeps a one-sided
  // IsEqual from passing two different zones as the same.
  bool sameZone = (!zone && !FDestZone) || (zone && FDestZone && zone->IsEqual(FDestZone.get()) && FDestZone->IsEqual(zone.get()));
  if (kind != FDestKind || !sameZone) {
    // Off with the old place's arrows before the place changes.
    SetFeedbackHidden(true);
    FDestKind = kind;
    FDestZone = std::move(zone);
  }
  // Over the customization form only a column that can leave its place is taken.
  Accepted = FDestKind == columnMovingCustomizationForm ? CanRemove() : FDestKind != columnMovingNone;
  // The inherited step comes last, so it works with the new destination and with the answer just
  // computed.
  inherited::DragAndDrop(P, Accepted);
}

// The zone counts visible columns, while SetIndex counts all of them, hidden ones included. Take
// A, B, C, D with B hidden: dropping A in zone 2, before D, finds D's index 3. A stands before D
// and its removal shifts D down by one, so the target becomes 2 and the order B, C, A, D. Dropping
// D in zone 1, before C, needs no such step and gives 2. A zone past the last visible column gives
// the last index of all.
void TcxGridColumnHeaderMovingObject::MoveToHeaderPosition() {
  TcxGridTableView* view = GridView();
  Integer zone = DestinationIndex();
  Integer target;
  if (zone >= view->VisibleItemCount()) {
    target = view->ItemCount() - 1;
  } else {
    target = view->VisibleItems(zone)->Index();
    if (FColumn->Index() < target) --target;
  }
  FColumn->SetIndex(target);
}

void TcxGridColumnHeaderMovingObject::EndDragAndDrop(bool Accepted) {
  TcxGridTableController* controller = Controller();
  // Done before the early return, so a drag that is not accepted also leaves no moving column
  // behind.
  controller->SetMovingColumn(nullptr);
  inherited::EndDragAndDrop(Accepted);
  if (!Accepted || !FColumn) return;
  TcxGridTableView* view = GridView();
  TcxGridColumn* column = FColumn;
  // Kept from before the changes: it corrects the target index below and tells afterwards whether
  // the grouping changed.
  Integer groupIndex = column->GroupIndex();
  bool changed = false;
  {
    // The rows are grouped again when the update ends, which takes a while on a large table:
    // the hourglass shows until then.
    GridHourglassLock hourglass;
    GridViewUpdateLock lock(view);
    if (FDestKind == columnMovingHeader && CanDrop()) {
      // The move comes before the column is ungrouped or shown: the zone was counted with the
      // visible columns as they stood during the drag, and another visible column could shift what
      // it points at.
      MoveToHeaderPosition();
      if (FSourceKind == columnContainerGroupByBox && column->CanGroup()) column->SetGroupIndex(-1);
      column->SetVisible(true);
      changed = true;
    } else if (FDestKind == columnMovingGroupByBox && CanDrop() && column->CanGroup()) {
      Integer index = DestinationIndex();
      // Taking the column out of its old place moves the later groups down by one: a column
      // grouped at 0 and dropped in zone 2 ends at index 1. An ungrouped column (-1) leaves no
      // gap, so its index stays as it is.
      if (groupIndex != -1 && groupIndex < index) --index;
      column->SetGroupIndex(index);
      if (column->HideOnGrouping() && column->CanMoveItem()) column->SetVisible(false);
      changed = true;
    } else if ((FDestKind == columnMovingNone || FDestKind == columnMovingCustomizationForm) && CanRemove()) {
      if (FSourceKind == columnContainerHeader) {
        if (column->CanMoveItem()) column->SetVisible(false);
      } else if (FSourceKind == columnContainerGroupByBox && column->CanGroup()) {
        // Asked before SetGroupIndex(-1), since ungrouping may change the answer.
        bool wasVisible = column->WasVisibleBeforeGrouping();
        column->SetGroupIndex(-1);
        // A column dropped on the customization form is only ungrouped, not made visible here.
        if (FDestKind != columnMovingCustomizationForm && wasVisible && column->CanShowAfterUngrouping())
          column->SetVisible(true);
      }
      changed = true;
    }
  }
  // Runs after the update lock has gone out of scope, because the focused record can only be
  // scrolled to among the regrouped rows.
  if (column->GroupIndex() != groupIndex) controller->MakeFocusedRecordVisible();
  if (changed) view->DoColumnPosChanged(column);
}

RTL_IMPLEMENT_CLASS(TcxCustomGridMovingObject)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderMovingObject)
