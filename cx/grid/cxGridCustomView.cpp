/*
 * Implements the base on which grid views are built: hit testing, mouse and hint control, cell
 * layout and painting, the site window and the view component that owns them. The site receives
 * window input and passes it to the controller, which asks the view info for a hit test and
 * forwards the mouse to the cell found. Changes to the view become change objects, given to the
 * grid or executed at once without one. A calculation sets the bounds that painting reads, so the
 * site does not paint while one runs. Options and handlers are created in AfterConstruction and
 * freed in BeforeDestruction.
 */
#include "cx/grid/cxGridCustomView.h"

#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridLevel.h"
#include "cx/grid/cxGridCustomTableViewDataController.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

namespace {
// One shared set of hit test objects serves all views. It is made on first use and deleted by
// Finalize.
TGridHitTests* gHitTests = nullptr;
TcxRegisteredClasses* gRegisteredViews = nullptr;

// Runs AFn and then AFinally, also when AFn raises.
template <class F, class G> void runThen(F&& AFn, G&& AFinally) {
  // The guard has to exist before AFn is called, because leaving its scope is what runs AFinally,
  // on a normal return as well as on an exception.
  ScopeExit finally(std::forward<G>(AFinally));
  AFn();
}
}  // namespace

// =======================================================================================
// Hit tests.

TcxCustomGridHitTest* TcxCustomGridHitTest::Instance(TClass AClass, const TPoint& APoint) {
  // The object is shared by all callers that ask for the same class, so a result is good only
  // until the next hit test of that class. Copy Pos or other members if they are needed longer.
  TcxCustomGridHitTest* result = GridHitTests()->GetInstance(AClass);
  result->Pos = APoint;
  return result;
}

TGridHitTests::~TGridHitTests() {
  for (TcxCustomGridHitTest* item : FItems) item->Free();
}

// Compares for the exact class, not for ancestry, so a hit test class and a class derived from it
// have separate instances.
TcxCustomGridHitTest* TGridHitTests::FindInstance(TClass AClass) const {
  for (TcxCustomGridHitTest* item : FItems)
    if (item->ClassType() == AClass) return item;
  return nullptr;
}

TcxCustomGridHitTest* TGridHitTests::GetInstance(TClass AClass) {
  if (TcxCustomGridHitTest* found = FindInstance(AClass)) return found;
  TObject* object = AClass->CreateInstance();
  auto* result = dynamic_cast<TcxCustomGridHitTest*>(object);
  // The class reference may name any class. An object that turns out not to be a hit test is freed
  // before the exception leaves, so it does not leak.
  if (!result) {
    FreeObject(object);
    throw EInvalidCast("Invalid class typecast");
  }
  // From here the registry owns the object and keeps it until its own destructor frees it.
  FItems.push_back(result);
  return result;
}

TGridHitTests* GridHitTests() {
  // The registry exists between the unit's start and end; a query outside that time
  // (a test without the start-up list) still gets one.
  if (!gHitTests) gHitTests = new TGridHitTests();
  return gHitTests;
}

// =======================================================================================
// Handlers.

TcxGridViewHandler::TcxGridViewHandler(TcxCustomGridView* AGridView)
    : TcxInterfacedPersistent(AGridView), FGridView(AGridView) {}

// These accessors ask the view at the time of the call and store nothing, so they stay right when
// the view moves to another grid. Control() is null while the view has no grid.
TcxCustomGrid* TcxGridViewHandler::Control() const { return FGridView->Grid(); }
TcxCustomGridController* TcxGridViewHandler::Controller() const { return FGridView->Controller(); }
TcxCustomDataController* TcxGridViewHandler::DataController() const { return FGridView->DataController(); }
TcxCustomGridPainter* TcxGridViewHandler::Painter() const { return FGridView->Painter(); }
TcxGridSite* TcxGridViewHandler::Site() const { return FGridView->Site(); }
TcxCustomGridViewData* TcxGridViewHandler::ViewData() const { return FGridView->ViewData(); }
TcxCustomGridViewInfo* TcxGridViewHandler::ViewInfo() const { return FGridView->ViewInfo(); }
TcxCustomLookAndFeelPainterClass TcxGridViewHandler::LookAndFeelPainter() const {
  return FGridView->LookAndFeelPainter();
}
// Goes through the view, which locks the grid and the data controller together. A BeginUpdate
// needs its matching EndUpdate.
void TcxGridViewHandler::BeginUpdate() { FGridView->BeginUpdate(); }
void TcxGridViewHandler::EndUpdate() { FGridView->EndUpdate(); }

// The cast is unchecked, so a drag object of this class may only be run by a control that is a
// TcxGridSite.
TcxGridSite* TcxCustomGridDragAndDropObject::Site() const { return static_cast<TcxGridSite*>(Control()); }
TcxCustomGridView* TcxCustomGridDragAndDropObject::GridView() const { return Site()->View(); }
TcxCustomGridController* TcxCustomGridDragAndDropObject::Controller() const { return GridView()->Controller(); }

// ---------------------------------------------------------------------------------------
// Controller.

RTL_BEGIN_CLASS(TcxCustomGridController)
  b.Interface<IcxMouseTrackingCaller>();
RTL_END_CLASS

TcxCustomGridController::~TcxCustomGridController() { HideHint(); }

// Counterpart of BeforePaint: the drag feedback taken off before the view paints is shown again on
// the finished picture. Both do nothing unless the site has a drag in process.
void TcxCustomGridController::AfterPaint() {
  if (Site() && Site()->DragAndDropState() == ddsInProcess) {
    if (TcxDragAndDropObject* object = Site()->DragAndDropObject()) object->ShowFeedback();
  }
}

void TcxCustomGridController::BeforePaint() {
  if (Site() && Site()->DragAndDropState() == ddsInProcess) {
    if (TcxDragAndDropObject* object = Site()->DragAndDropObject()) object->HideFeedback();
  }
}

// A hit test that belongs to no view is accepted, while one that belongs to a view must name this
// view, so a master does not act on a hit in its detail. Null passes here too;
// HasDragAndDropObject is what turns it down.
bool TcxCustomGridController::CanHandleHitTest(TcxCustomGridHitTest* AHitTest) {
  auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(AHitTest);
  return !viewHitTest || viewHitTest->GridView == GridView();
}

bool TcxCustomGridController::HasDragAndDropObject(TcxCustomGridHitTest* AHitTest) {
  return AHitTest && AHitTest->DragAndDropObjectClass() != nullptr;
}

void TcxCustomGridController::FocusLost() {
  // Called first, while the site may still be set up as the focused one, so that pending work can
  // be finished before the view changes.
  BeforeKillFocus();
  GridView()->SetTabStop(false);
  // A hidden view that held the focus keeps its site parented but parked (see SetSiteVisible).
  // Once the focus is gone the site can leave its parent.
  if (!GridView()->IsVisible() && Site()) Site()->SetParent(nullptr);
}

void TcxCustomGridController::FocusGained() {
  GridView()->SetTabStop(true);
  // The site needs its parent before it can take the focus below, and a hidden view may have none.
  ViewInfo()->UpdateSiteVisibility(true);
  TcxCustomGrid* grid = Control();
  // The window focus follows only when the grid already has it. Making a view the focused one in
  // code therefore does not pull the focus away from another control on the form.
  if (grid && grid->IsFocused() && Site() && Site()->CanFocusWithParentForm()) Site()->SetFocus();
  // The master learns which of its details has the focus. Its controller decides what to do with
  // that.
  if (TcxCustomGridView* master = GridView()->MasterGridView()) master->Controller()->DetailFocused(GridView());
}

void TcxCustomGridController::ControlFocusChanged() { ViewInfo()->ControlFocusChanged(); }

// Answers crDefault for a hit in another view; TcxGridSite::GetCurrentCursor takes that value to
// mean no choice and falls back to the inherited cursor.
TCursor TcxCustomGridController::GetCursor(Integer X, Integer Y) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(X, Y);
  return CanHandleHitTest(hitTest) ? hitTest->Cursor() : crDefault;
}

bool TcxCustomGridController::StartDragAndDrop(const TPoint& P) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(P);
  // Returning false leaves the site without a grid drag. That happens for another view's hit test
  // and for a spot whose hit test names no drag class.
  if (!CanHandleHitTest(hitTest) || !HasDragAndDropObject(hitTest)) return false;
  // The class is set before the site is asked for its drag object, because the object read next
  // has to be the one for this hit. An object that is not a TcxCustomGridDragAndDropObject still
  // starts, only without InitFromHitTest.
  Site()->SetDragAndDropObjectClass(hitTest->DragAndDropObjectClass());
  if (auto* object = dynamic_cast<TcxCustomGridDragAndDropObject*>(Site()->DragAndDropObject()))
    object->InitFromHitTest(P, hitTest);
  return true;
}

namespace {

// The hint lies over the cell under the pointer: the wheel, clicks and moves go to the
// grid below it, not to the hint. A window that only answers HTTRANSPARENT is not enough
// where the system picks the window under the pointer by its rectangle alone; a layered,
// transparent window is passed over, and a constant full opacity keeps its look.
void letMouseThrough(HWND Window) {
  SetWindowLongA(Window, GWL_EXSTYLE, GetWindowLongA(Window, GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_TRANSPARENT);
  // Windows does not show a layered window until its attributes have been set, so this call has to
  // follow the style change.
  SetLayeredWindowAttributes(Window, 0, 255, LWA_ALPHA);
}

}  // namespace

// The application's own hint class is preferred; without an application or a class set there, the
// plain hint window is used.
TClass TcxCustomGridController::GetHintWindowClass() {
  TClass cls = Application ? Application->HintWindowClass() : nullptr;
  return cls ? cls : THintWindow::StaticClass();
}

void TcxCustomGridController::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Noted before the cell gets the click, so code that runs from the cell's MouseDown can already
  // ask whether this is a double click.
  FIsDblClick = Shift.Contains(ssDouble);
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(X, Y);
  // ViewInfo is null where no cell lies under the pointer, as set by
  // TcxCustomGridViewInfo::GetHitTest; the click is then dropped.
  if (hitTest->ViewInfo) hitTest->ViewInfo->MouseDown(hitTest, Button, Shift);
}

void TcxCustomGridController::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(X, Y);
  // A cell holding the mouse capture gets the moves even when the pointer is elsewhere. It
  // receives the hit test of the real position, from which its MouseMove tells whether the pointer
  // is still over it and picks the pressed or the hot state.
  if (TcxCustomGridCellViewInfo* capture = GetMouseCaptureViewInfo())
    capture->MouseMove(hitTest, Shift);
  else if (hitTest->ViewInfo)
    hitTest->ViewInfo->MouseMove(hitTest, Shift);
}

void TcxCustomGridController::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(X, Y);
  // As in MouseMove the capturing cell comes first, so a cell pressed earlier also learns of a
  // release outside its bounds.
  if (TcxCustomGridCellViewInfo* capture = GetMouseCaptureViewInfo())
    capture->MouseUp(hitTest, Button, Shift);
  else if (hitTest->ViewInfo)
    hitTest->ViewInfo->MouseUp(hitTest, Button, Shift);
}

void TcxCustomGridController::ShowHint(const TRect& AAreaBounds, const TRect& ATextBounds, TFont* AFont,
                                       bool AMultiLine, const std::string& AText) {
  // Moves within the same cell arrive here again and again; an unchanged hint is left alone so
  // that it does not flicker. The comparison uses ATextBounds, since that is what FHintAreaBounds
  // stores below.
  if (FHintWindow && FHintText == AText && EqualRect(&FHintAreaBounds, &ATextBounds)) return;
  if (FHintWindow) {
    // The window is reused for the new text, but tracking of the former area has to end before the
    // new one is registered at the end of this method.
    cxEndMouseTracking(this);
  } else {
    FHintWindow.reset(As<THintWindow>(GetHintWindowClass()->CreateInstance(nullptr)));
    if (Application) FHintWindow->SetColor(Application->HintColor());
    // Asking for Handle() creates the window, so the styles that let the mouse through are in
    // place before the hint is first shown.
    letMouseThrough(FHintWindow->Handle());
  }
  FHintAreaBounds = ATextBounds;
  FHintText = AText;
  FHintWindow->Canvas()->SetFont(AFont);

  // A multi-line hint wraps at the width of the cell's text, so its lines break as in the cell. A
  // single-line hint gets a limit so wide that it does not wrap.
  TRect r = FHintWindow->CalcHintRect(AMultiLine ? ATextBounds.right - ATextBounds.left : 107374182, AText, nullptr);
  r.right -= 6;
  r.bottom -= 2;
  // The hint rectangle is measured from zero. Adding the screen position of the text's corner puts
  // it over the cell.
  TPoint origin = Site()->ClientToScreen(TPoint{ATextBounds.left, ATextBounds.top});
  OffsetRect(r, origin.x, origin.y);
  // The hint's client area lands on the cell's text: grow by the window's client offset.
  Integer offsetX = 2, offsetY = 2;
  if (FHintWindow->HandleAllocated()) {
    RECT window, client;
    GetWindowRect(FHintWindow->Handle(), &window);
    // The distance from the window's corner to its client origin is added to the offsets. With a
    // window at x 100 and a client origin at x 103, offsetX is 2 + 3 = 5: the rectangle grows by 5
    // to each side, and the client area starts 2 pixels left of the text.
    POINT p{0, 0};
    ClientToScreen(FHintWindow->Handle(), &p);
    GetClientRect(FHintWindow->Handle(), &client);
    offsetX += p.x - window.left;
    offsetY += p.y - window.top;
  }
  InflateRect(r, offsetX, offsetY);
  TRect work = cxGetMonitorWorkArea(TPoint{r.left, r.top});
  // Right and bottom are corrected before left and top, so a hint larger than the work area keeps
  // its beginning in view. In a work area from 0 to 1000, a hint from 100 to 1300 first moves to
  // -200..1000 and then to 0..1200.
  if (r.right > work.right) OffsetRect(r, work.right - r.right, 0);
  if (r.bottom > work.bottom) OffsetRect(r, 0, work.bottom - r.bottom);
  if (r.left < work.left) OffsetRect(r, work.left - r.left, 0);
  if (r.top < work.top) OffsetRect(r, 0, work.top - r.top);
  r.bottom -= 4;
  FHintWindow->ActivateHint(r, AText);
  // Tracking covers the area given by the caller, which can differ from the text bounds used to
  // place the hint.
  cxBeginMouseTracking(Site(), AAreaBounds, this);
}

// Also called from the destructor and when no hint is shown. Tracking has to end here because the
// tracker was given this controller as its caller.
void TcxCustomGridController::HideHint() {
  cxEndMouseTracking(this);
  FHintWindow.reset();
  FHintText.clear();
}

// Null when no drag object exists or when it is of a class outside the grid's own drag objects.
TcxCustomGridDragAndDropObject* TcxCustomGridController::GetDragAndDropObject() {
  return dynamic_cast<TcxCustomGridDragAndDropObject*>(Site()->DragAndDropObject());
}
bool TcxCustomGridController::IsDragging() { return Site()->DragAndDropState() == ddsInProcess; }
// Null without a site, without a capture, and also when the capturing object is not a grid cell.
TcxCustomGridCellViewInfo* TcxCustomGridController::GetMouseCaptureViewInfo() {
  return Site() ? dynamic_cast<TcxCustomGridCellViewInfo*>(Site()->MouseCaptureObject()) : nullptr;
}
void TcxCustomGridController::SetDragAndDropObjectClass(TClass AClass) { Site()->SetDragAndDropObjectClass(AClass); }
void TcxCustomGridController::UpdateScrollBars() { Site()->UpdateScrollBars(); }
void TcxCustomGridController::SetScrollBarInfo(TScrollBarKind AKind, Integer AMin, Integer AMax, Integer AStep,
                                               Integer APage, Integer APosition, bool AAllowShow, bool AAllowHide) {
  Site()->SetScrollBarInfo(AKind, AMin, AMax, AStep, APage, APosition, AAllowShow, AAllowHide);
}

// ---------------------------------------------------------------------------------------
// Painter.

TcxCustomGridPainter::~TcxCustomGridPainter() = default;

TcxCanvas* TcxCustomGridPainter::Canvas() const { return ViewInfo()->Canvas(); }

// AfterPaint runs even if painting the content raises, so the canvas gets its clip region back and
// the drag feedback reappears.
void TcxCustomGridPainter::Paint() {
  BeforePaint();
  runThen([this] { PaintContent(); }, [this] { AfterPaint(); });
}

void TcxCustomGridPainter::BeforePaint() {
  Controller()->BeforePaint();
  // The clip region is kept because cells may cut themselves out of it while painting
  // (ExcludeFromClipRect).
  FSavedClipRegion.reset(Canvas()->GetClipRegion());
  // Starts as the whole view. ExcludeFromBackground takes away the parts the content covers, and
  // DrawBackground fills what is left.
  FBackgroundRegion.reset(new TcxRegion(ViewInfo()->Bounds()));
}

void TcxCustomGridPainter::AfterPaint() {
  DrawBackground();
  // release() hands the saved region over to the canvas, and roSet replaces the clip region
  // whatever the painting did to it.
  if (FSavedClipRegion) Canvas()->SetClipRegion(FSavedClipRegion.release(), roSet);
  Controller()->AfterPaint();
}

void TcxCustomGridPainter::ExcludeFromBackground(const TRect& R) {
  if (FBackgroundRegion) FBackgroundRegion->Combine(new TcxRegion(R), roSubtract);
}

void TcxCustomGridPainter::DrawBackground() {
  // The region exists only from BeforePaint until the background is drawn. If a painter draws the
  // background earlier itself, the call from AfterPaint finds nothing left to do.
  if (!FBackgroundRegion) return;
  TcxCanvas* canvas = Canvas();
  if (TBitmap* bitmap = ViewInfo()->GetBackgroundBitmap()) {
    TcxRegion* saved = canvas->GetClipRegion();
    auto* area = new TcxRegion();
    // FBackgroundRegion stays owned by this painter and is freed below, so a copy is made for
    // clipping and Combine is told with false not to take the source over.
    area->Combine(FBackgroundRegion.get(), roSet, false);
    canvas->SetClipRegion(area, roIntersect);
    // The bitmap is filled over the full bounds and the clip region limits it to the background
    // left over.
    canvas->FillRectangle(ViewInfo()->Bounds(), bitmap);
    canvas->SetClipRegion(saved, roSet);
  } else {
    canvas->Brush()->SetColor(ViewInfo()->GetBackgroundColor());
    FillRgn(canvas->Handle(), FBackgroundRegion->RegionHandle(), canvas->Brush()->Handle());
  }
  FBackgroundRegion.reset();
  // After the background nothing more may be painted inside the view during this pass. AfterPaint
  // lifts this when it sets the saved clip region.
  canvas->ExcludeFromClip(ViewInfo()->Bounds());
}

void TcxCustomGridPainter::DrawFocusRect(const TRect& R, bool AHideFocusRect) {
  // With the focus in the grid the normal frame is drawn. Without it the cell is either left
  // unmarked or marked by a one-pixel inverted outline, depending on AHideFocusRect.
  if (GridView()->IsControlFocused()) {
    Canvas()->DrawFocusFrame(R);
  } else if (!AHideFocusRect) {
    Canvas()->InvertArea(TRect{R.left, R.top, R.right, R.top + 1});
    Canvas()->InvertArea(TRect{R.left, R.bottom - 1, R.right, R.bottom});
    // The side lines leave out the corners, since inverting a pixel twice would restore it. For a
    // rectangle from 0,0 to 10,5 the top and bottom lines cover rows 0 and 4 in full, and the
    // sides cover rows 1 to 3.
    Canvas()->InvertArea(TRect{R.left, R.top + 1, R.left + 1, R.bottom - 1});
    Canvas()->InvertArea(TRect{R.right - 1, R.top + 1, R.right, R.bottom - 1});
  }
}

void TcxCustomGridPainter::Invalidate() {
  if (Site()) Site()->Invalidate();
}
void TcxCustomGridPainter::InvalidateRect(const TRect& R) {
  if (Site()) Site()->InvalidateArea(R, false);
}

// =======================================================================================
// View info.

void TcxCustomGridViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  // The site comes before the cells, because view cells take their canvas and their control from
  // it.
  FSite = As<TcxGridSite>(GetSiteClass()->CreateInstance(this));
  CreateViewInfos();
}

void TcxCustomGridViewInfo::BeforeDestruction() {
  // The cells go while the site still exists: a cell being destroyed gives up its mouse capture
  // and tracking through the site, which the destructor frees afterwards.
  DestroyViewInfos(false);
  inherited::BeforeDestruction();
}

TcxCustomGridViewInfo::~TcxCustomGridViewInfo() { FreeAndNil(FSite); }

TClass TcxCustomGridViewInfo::GetSiteClass() { return TcxGridSite::StaticClass(); }

TcxCanvas* TcxCustomGridViewInfo::Canvas() const { return FSite->GetCanvas(); }

// Bounds set with SetClientBounds win until RecreateViewInfos drops them; otherwise the default is
// computed on each call.
TRect TcxCustomGridViewInfo::ClientBounds() {
  return FHasExplicitClientBounds ? FExplicitClientBounds : GetDefaultClientBounds();
}

// The question is passed up the chain of masters: a detail view counts as internally used when any
// view above it does.
bool TcxCustomGridViewInfo::IsInternalUse() {
  if (InternalUse()) return true;
  TcxCustomGridView* master = GridView()->MasterGridView();
  return master && master->ViewInfo()->IsInternalUse();
}

// The site of a detail view is a child window of its master's site, not of the grid. Removing a
// master's site therefore takes the details' windows with it, which SetSiteVisible has to allow
// for.
TWinControl* TcxCustomGridViewInfo::SiteParent() const {
  if (TcxCustomGridView* master = GridView()->MasterGridView()) return master->Site();
  return GridView()->Grid();
}

void TcxCustomGridViewInfo::RecreateViewInfos() {
  FHasExplicitClientBounds = false;
  DestroyViewInfos(true);
  CreateViewInfos();
}

void TcxCustomGridViewInfo::Calculate(const TRect& R) {
  // Placing the site below can lead back here through its size handling; such a nested request is
  // ignored.
  if (FIsCalculating) return;
  BeforeCalculate();
  // While this is set the view drops change requests (TcxCustomGridView::Changed), and the site
  // neither paints nor updates its scroll bars.
  FIsCalculating = true;
  runThen(
      [&] {
        // The site is placed first because its client bounds are the area in which DoCalculate
        // lays out the view.
        FSite->SetBoundsRect(R);
        FBounds = FSite->GetClientBounds();
        TcxCustomGrid::FocusSnapshot focus(FSite->Grid());
        DoCalculate();
      },
      [this] {
        // Has to be cleared before AfterCalculate: that call updates the scroll bars, and
        // TcxGridSite::UpdateScrollBars returns at once while a calculation is marked as running.
        FIsCalculating = false;
        AfterCalculate();
        // Comes last, so that the site is shown with its new bounds and after the scroll bars were
        // updated.
        UpdateSiteVisibility(true);
      });
}

void TcxCustomGridViewInfo::Recalculate() { Calculate(FSite->BoundsRect()); }

void TcxCustomGridViewInfo::AfterCalculate() {
  if (!IsInternalUse()) Controller()->UpdateScrollBars();
}

void TcxCustomGridViewInfo::SetClientBounds(const TRect& R) {
  FExplicitClientBounds = R;
  FHasExplicitClientBounds = true;
}

// Adds to the height passed in rather than setting it. The base knows only the horizontal scroll
// bar; the content's height has to come from derived classes.
void TcxCustomGridViewInfo::CalculateHeight(const TPoint&, Integer& AHeight, bool& AFullyVisible) {
  if (FSite->IsHScrollBarVisible()) AHeight += FSite->GetHScrollBarBounds().bottom - FSite->GetHScrollBarBounds().top;
}

void TcxCustomGridViewInfo::CalculateWidth(Integer AMaxSize, Integer& AWidth) {
  if (FSite->IsVScrollBarVisible()) AWidth += FSite->GetVScrollBarBounds().right - FSite->GetVScrollBarBounds().left;
  // The scroll bar counts towards the width and the limit applies to the sum: 290 plus a bar of 17
  // with a limit of 300 gives 300.
  AWidth = std::min(AWidth, AMaxSize);
}

void TcxCustomGridViewInfo::CalculateHeightFor(const TPoint& AMaxSize, Integer& AHeight, bool& AFullyVisible) {
  // Measuring must not show or hide the view. UpdateSiteVisibility returns early while this flag
  // is set, and runThen clears it also after an exception.
  FIsCalculatingSize = true;
  runThen([&] { CalculateHeight(AMaxSize, AHeight, AFullyVisible); }, [this] { FIsCalculatingSize = false; });
}

void TcxCustomGridViewInfo::CalculateWidthFor(Integer AMaxSize, Integer& AWidth) {
  FIsCalculatingSize = true;
  runThen([&] { CalculateWidth(AMaxSize, AWidth); }, [this] { FIsCalculatingSize = false; });
}

Integer TcxCustomGridViewInfo::GetFontHeight(TFont* AFont) { return Canvas()->GetFontHeight(AFont); }

// The guard list lets code find out whether a cell outlived a call: register the cell, make the
// call, then ask IsCellGuarded. A view cell takes itself off the list when it is destroyed. The
// lookup compares pointers only, so it also works with the address of a cell that is gone.
void TcxCustomGridViewInfo::RegisterCellGuard(TcxCustomGridCellViewInfo* ACell) { FGuardedCells.push_back(ACell); }
bool TcxCustomGridViewInfo::IsCellGuarded(TcxCustomGridCellViewInfo* ACell) const {
  return std::find(FGuardedCells.begin(), FGuardedCells.end(), ACell) != FGuardedCells.end();
}
void TcxCustomGridViewInfo::UnregisterCellGuard(TcxCustomGridCellViewInfo* ACell) {
  auto it = std::find(FGuardedCells.begin(), FGuardedCells.end(), ACell);
  // View cells call this on destruction whether or not they were guarded, so a missing entry is
  // normal.
  if (it != FGuardedCells.end()) FGuardedCells.erase(it);
}

void TcxCustomGridViewInfo::UpdateMousePos() {
  // A parked site lies away from its real place, so a position taken relative to it would be
  // meaningless; the last one is kept.
  if (FSite->IsParked()) return;
  // Without a window, or at design time, the position is set to a point far outside any layout, so
  // AfterCalculateBounds finds no cell under the mouse and none turns hot.
  if (FSite->HandleAllocated() && !(Control() && Control()->IsDesigning()))
    FMousePos = FSite->ScreenToClient(cxGetCursorPos());
  else
    FMousePos = TPoint{2147483647, 2147483647};
}

TBitmap* TcxCustomGridViewInfo::GetBackgroundBitmap() { return GridView()->BackgroundBitmaps()->GetBitmap(bbBackground); }

TColor TcxCustomGridViewInfo::GetBackgroundColor() {
  TcxViewParams params;
  GridView()->Styles()->GetVisualParams(vsBackground, nullptr, nullptr, params);
  return params.Color;
}

// Marks the hit test with this view. CanHandleHitTest and IsHitTestOfCell compare that mark to
// tell apart views which share the same hit test objects.
void TcxCustomGridViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  if (auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(AHitTest)) viewHitTest->GridView = GridView();
}

// The base answer is a hit on nothing in this view, and it is never null. ViewInfo is cleared
// because the shared object may still point to a cell from an earlier use.
TcxCustomGridHitTest* TcxCustomGridViewInfo::GetHitTest(const TPoint& P) {
  TcxCustomGridHitTest* result = TcxCustomGridHitTest::Instance(TcxGridViewNoneHitTest::StaticClass(), P);
  result->ViewInfo = nullptr;
  InitHitTest(result);
  return result;
}

void TcxCustomGridViewInfo::UpdateSiteVisibility(bool ACanShow) {
  // A view used internally, or one that is only being measured, must not put its site on screen or
  // remove it.
  if (IsInternalUse() || FIsCalculatingSize) return;
  FUpdatingSiteVisibility = true;
  runThen([&] { SetSiteVisible(ACanShow && GridView()->IsVisible()); }, [this] { FUpdatingSiteVisibility = false; });
}

void TcxCustomGridViewInfo::SetSiteVisible(bool AVisible) {
  UpdateMousePos();
  if (AVisible) {
    // Repeating this is cheap: TcxGridSite::SetParent returns at once when the parent is
    // unchanged.
    FSite->SetParent(SiteParent());
    return;
  }
  TcxCustomGrid* grid = GridView()->Grid();
  bool holdsFocus = false;
  // Without a grid or during destruction there is no focus to preserve, so the site is simply
  // taken out of its parent.
  if (grid && !GridView()->IsDestroying()) {
    holdsFocus = FSite->IsFocused();
    TcxCustomGridView* focused = grid->FocusedView();
    // The focus may also be in a detail view whose window lies inside this site. Taking this site
    // out would remove that window too, so it counts as holding the focus.
    if (!holdsFocus && focused && focused != GridView() && focused->Site() && FSite->HandleAllocated() &&
        focused->Site()->HandleAllocated())
      holdsFocus = IsChild(FSite->Handle(), focused->Site()->Handle());
  }
  // A site that holds the focus keeps its parent and is moved out of sight, because removing a
  // focused window would lose the focus. FocusLost takes it out later, and the next Calculate
  // gives it proper bounds again.
  if (holdsFocus)
    FSite->SetLeft(cxGridParkedSiteLeft);
  else
    FSite->SetParent(nullptr);
}

// ---------------------------------------------------------------------------------------
// View-info cache.

TcxCustomGridViewInfoCache::~TcxCustomGridViewInfoCache() { Clear(); }

// Returns null both for an index outside the list and for an item that has not been created yet.
TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCache::GetItem(Integer AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FItems[static_cast<size_t>(AIndex)] : nullptr;
}

// Items are made when first needed. Asking for index 5 in a list of 2 grows it to 6 slots: 2 to 4
// stay null and 5 gets its item. Only a negative index gives null.
TcxCustomGridViewInfoCacheItem* TcxCustomGridViewInfoCache::GetOrCreateItem(Integer AIndex) {
  if (AIndex < 0) return nullptr;
  if (AIndex >= Count()) FItems.resize(static_cast<size_t>(AIndex) + 1, nullptr);
  // This refers into the vector, so creating the item must not resize the same cache; the
  // reference would no longer be valid for the assignment.
  TcxCustomGridViewInfoCacheItem*& item = FItems[static_cast<size_t>(AIndex)];
  if (!item) {
    // A local structure that lives only for the construction; the item must not keep its address.
    TcxGridViewInfoCacheItemArgs args{this, AIndex};
    item = As<TcxCustomGridViewInfoCacheItem>(GetItemClass()->CreateInstance(const_cast<TcxGridViewInfoCacheItemArgs*>(&args)));
  }
  return item;
}

// Existing items are dropped even when the count stays the same, because values cached for the old
// records may not fit the new ones. A negative count is taken as 0.
void TcxCustomGridViewInfoCache::SetCount(Integer ACount) {
  Clear();
  FItems.assign(static_cast<size_t>(std::max(ACount, 0)), nullptr);
}

void TcxCustomGridViewInfoCache::Clear() {
  std::vector<TcxCustomGridViewInfoCacheItem*> items;
  // The list is emptied before the items are freed, so code running from an item's destructor
  // finds an empty cache and not items already deleted.
  items.swap(FItems);
  for (TcxCustomGridViewInfoCacheItem* item : items) FreeObject(item);
}

void TcxCustomGridViewInfoCache::UnassignValues(bool AMasterUnchanged) {
  // Forgetting values in one item can lead back to this cache through the detail views; the flag
  // ends that circle.
  if (FUnassigningValues) return;
  FUnassigningValues = true;
  // Only this view's rows forget their values here (a master row's item also makes the
  // detail views of its expanded row forget theirs). A detail view's master row is measured
  // again through the size change that reaches the master view (TcxGridSizeChange).
  runThen(
      [&] {
        for (TcxCustomGridViewInfoCacheItem* item : FItems)
          if (item) item->UnassignValues(AMasterUnchanged);
      },
      [this] { FUnassigningValues = false; });
}

// =======================================================================================
// Grid site.

RTL_BEGIN_CLASS(TcxGridSite)
  b.Message(WM_CXGRIDSITESIZECHANGED, &TcxGridSite::WMDeferredSizeChange);
RTL_END_CLASS

TcxGridSite::TcxGridSite(TcxCustomGridViewInfo* AViewInfo) : TcxControl(nullptr), FViewInfo(AViewInfo) {
  {
    TControlStyle style = ControlStyle();
    style.Include(csNoDesignVisible);
    SetControlStyle(style);
  }
  // Without this a form would use the arrow keys to move between its controls, and the site would
  // not see them.
  SetWantedKeys({kArrows, kChars});
  SetParentColor(false);
}

TcxCustomGridView* TcxGridSite::View() const { return FViewInfo->GridView(); }
TcxCustomGrid* TcxGridSite::Grid() const { return View()->Grid(); }
TcxCustomGridController* TcxGridSite::Controller() const { return View()->Controller(); }
TcxCustomGridPainter* TcxGridSite::Painter() const { return View()->Painter(); }

void TcxGridSite::refreshLastClientSize() {
  TRect r = GetClientBounds();
  FLastClientWidth = r.right - r.left;
  FLastClientHeight = r.bottom - r.top;
}

void TcxGridSite::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Compared before the inherited call, which changes Width() and Height().
  const bool sizeChanged = AWidth != Width() || AHeight != Height();
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Remembers a size set from here as known, so that a later BoundsChanged with the same client
  // area does not start another size change.
  if (sizeChanged) refreshLastClientSize();
}

void TcxGridSite::BoundsChanged() {
  // The old values have to be read before the refresh, as they are what the new client size is
  // compared with.
  const Integer oldWidth = FLastClientWidth, oldHeight = FLastClientHeight;
  refreshLastClientSize();
  // Going from 0 by 0 to a first size is not treated as a change; after that a difference in width
  // or height is enough.
  if ((oldWidth != 0 || oldHeight != 0) && (oldWidth != FLastClientWidth || oldHeight != FLastClientHeight)) {
    // A size change of a detail can reach the views above it, so the whole chain of masters has to
    // be idle as well.
    bool idle = FViewInfo->IsCalculationIdle();
    for (TcxCustomGridView* master = View()->MasterGridView(); idle && master; master = master->MasterGridView())
      idle = master->ViewInfo()->IsCalculationIdle();
    if (idle)
      View()->SiteSizeChanged(true, false);
    else if (IsUpdatingScrollBars() && HandleAllocated())
      PostMessage(Handle(), WM_CXGRIDSITESIZECHANGED, 0, 0);
  }
  inherited::BoundsChanged();
}

void TcxGridSite::WMDeferredSizeChange(TMessage& Message) {
  MSG msg;
  // Takes the remaining messages of this kind out of the queue, so that several posted during one
  // calculation lead to a single size change. If three were posted, the first arrives here, two
  // are removed and the view is resized once.
  while (PeekMessage(&msg, Handle(), WM_CXGRIDSITESIZECHANGED, WM_CXGRIDSITESIZECHANGED, PM_REMOVE)) {
  }
  View()->SiteSizeChanged(true, true);
}

void TcxGridSite::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  // A site entering a parent takes over the grid's look, and it becomes a tab stop only when its
  // level is a top one.
  if (AParent) {
    if (TcxCustomGrid* grid = Grid()) LookAndFeel()->SetMasterLookAndFeel(grid->LookAndFeel());
    if (TcxGridLevel* level = View()->Level()) View()->SetTabStop(level->IsTop());
  } else if (TWinControl* oldParent = Parent()) {
    TcxCustomGrid* grid = Grid();
    // The focus goes to the old parent before this window leaves it, otherwise it would be lost.
    // That is done only when this view really has the focus and the parent is able to take it and
    // is not being destroyed.
    if (grid && grid->FocusedView() == View() && !oldParent->ComponentState().Contains(csDestroying) &&
        oldParent->CanFocus() && IsFocused())
      oldParent->SetFocus();
  }
  inherited::SetParent(AParent);
}

void TcxGridSite::SetFocus() {
  TcxControl* guard = this;
  // The other view's BeforeKillFocus can run code that destroys this site. In that case guard
  // becomes null, which is tested before this object is used again.
  AddDestroyGuard(&guard);
  runThen(
      [&] {
        TcxCustomGrid* grid = Grid();
        if (grid && grid->FocusedView() && grid->FocusedView() != View())
          grid->FocusedView()->Controller()->BeforeKillFocus();
        if (guard) inherited::SetFocus();
      },
      [&] {
        // Only a site that still exists has a guard list to be removed from.
        if (guard) RemoveDestroyGuard(&guard);
      });
}

void TcxGridSite::FocusChanged() {
  // The grid is told before the steps below ask where the focus is.
  if (Grid()) Grid()->FocusMoved();
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  runThen(
      [&] {
        inherited::FocusChanged();
        // The guard is tested again before each step, since the inherited handling and the change
        // of the focused view can both end in the destruction of this site.
        if (guard && IsFocused()) View()->SetFocused(true);
        if (guard && Grid()) Grid()->SetControlFocused(View()->IsControlFocused());
      },
      [&] {
        if (guard) RemoveDestroyGuard(&guard);
      });
}

// The focus in a child such as an editor counts as focus of the site, so the view does not look
// unfocused while a value is edited.
bool TcxGridSite::IsFocused() { return inherited::IsFocused() || Controller()->HasFocusedChild(); }
bool TcxGridSite::AcceptsFocus() { return inherited::AcceptsFocus() && Controller()->MayFocus(); }
// A click on a child does not make the site take the focus when the grid already has it.
bool TcxGridSite::CanFocusOnChildClick() {
  return inherited::CanFocusOnChildClick() && !(Grid() && Grid()->IsFocused());
}
// The site is created without an owner, so design mode is asked from the grid; the inherited
// answer serves only a view without one.
bool TcxGridSite::IsDesigning() { return Grid() ? Grid()->IsDesigning() : inherited::IsDesigning(); }

void TcxGridSite::CancelMouseOperations() {
  inherited::CancelMouseOperations();
  Controller()->CancelMouseOperations();
}

TCursor TcxGridSite::GetCurrentCursor(Integer X, Integer Y) {
  TCursor result = Controller()->GetCursor(X, Y);
  return result != crDefault ? result : inherited::GetCurrentCursor(X, Y);
}

// At design time a left click on something that can be dragged goes to the site, so it can be
// dragged in the designer too.
bool TcxGridSite::AllowDesignHitTest(const TPoint& P, TShiftState AShift) {
  if (inherited::AllowDesignHitTest(P, AShift)) return true;
  return AShift.Contains(ssLeft) && Controller()->HasDragAndDropObject(FViewInfo->GetHitTest(P));
}

TcxMouseWheelScrollingKind TcxGridSite::GetMouseWheelScrollingKind() { return Controller()->GetMouseWheelScrollingKind(); }
bool TcxGridSite::IsPixelScrollBar(TScrollBarKind AKind) { return Controller()->IsPixelScrollBar(AKind); }
void TcxGridSite::InitScrollBarsParameters() { Controller()->InitScrollBarsParameters(); }
void TcxGridSite::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  Controller()->Scroll(AScrollBarKind, AScrollCode, AScrollPos);
}

TRect TcxGridSite::GetHScrollBarBounds() {
  TRect r = inherited::GetHScrollBarBounds();
  FViewInfo->AdjustHScrollBarBounds(r);
  return r;
}

void TcxGridSite::UpdateScrollBars() {
  // Bars set from a half-finished layout would be wrong and could resize the client area in the
  // middle of it. TcxCustomGridViewInfo::AfterCalculate makes the call again when the layout is
  // done.
  if (FViewInfo->IsCalculating()) return;
  inherited::UpdateScrollBars();
}

bool TcxGridSite::CanBeginStandardDrag(Integer X, Integer Y) {
  return inherited::CanBeginStandardDrag(X, Y) && Controller()->CanBeginStandardDrag(X, Y);
}

void TcxGridSite::BeginDragAndDrop() {
  // The controller prepares before the inherited start of the drag. In DragAndDrop the order is
  // reversed, so there the controller has the last word on Accepted.
  Controller()->BeginDragAndDrop();
  inherited::BeginDragAndDrop();
}
void TcxGridSite::DragAndDrop(const TPoint& P, bool& Accepted) {
  inherited::DragAndDrop(P, Accepted);
  Controller()->DragAndDrop(P, Accepted);
}
void TcxGridSite::EndDragAndDrop(bool Accepted) {
  Controller()->EndDragAndDrop(Accepted);
  inherited::EndDragAndDrop(Accepted);
}
bool TcxGridSite::StartDragAndDrop(const TPoint& P) { return Controller()->StartDragAndDrop(P); }

void TcxGridSite::DoStartDrag(TDragObject*& DragObject) {
  // Three steps: the controller prepares, the inherited call runs the start-drag event, and the
  // controller then sees the drag object the event may have supplied.
  Controller()->BeforeStartDrag();
  inherited::DoStartDrag(DragObject);
  Controller()->StartDrag(DragObject);
}
void TcxGridSite::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  Controller()->EndDrag(Target, X, Y);
  inherited::DoEndDrag(Target, X, Y);
}
void TcxGridSite::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // The inherited call, with the drag-over event, goes first; the controller receives its answer
  // in Accept and may change it.
  inherited::DragOver(Source, X, Y, State, Accept);
  Controller()->DragOver(Source, X, Y, State, Accept);
}
void TcxGridSite::DragDrop(TObject* Source, Integer X, Integer Y) {
  Controller()->DragDrop(Source, X, Y);
  inherited::DragDrop(Source, X, Y);
}

bool TcxGridSite::ExecuteAction(TBasicAction* Action) {
  // The data controller takes no actions of its own: only the inherited answer.
  return inherited::ExecuteAction(Action);
}
bool TcxGridSite::UpdateAction(TBasicAction* Action) { return inherited::UpdateAction(Action); }

void TcxGridSite::WndProc(TMessage& Message) {
  // The controller sees a message before the site handles it, and may change it. The check covers
  // a view that has no controller at the moment.
  if (Controller()) Controller()->WndProc(Message);
  inherited::WndProc(Message);
}

void TcxGridSite::KeyDown(Word& Key, TShiftState Shift) {
  // A key moves the focused record and redraws what it leaves and reaches: the grid's focus,
  // asked by each of those steps, is asked once.
  TcxCustomGrid::FocusSnapshot focus(Grid());
  // The inherited call runs the key event first. A handler may set Key to 0, and the controller
  // then receives the key as the handler left it.
  inherited::KeyDown(Key, Shift);
  Controller()->KeyDown(Key, Shift);
}
void TcxGridSite::KeyPress(char& Key) {
  inherited::KeyPress(Key);
  Controller()->KeyPress(Key);
}
void TcxGridSite::KeyUp(Word& Key, TShiftState Shift) {
  inherited::KeyUp(Key, Shift);
  Controller()->KeyUp(Key, Shift);
}
void TcxGridSite::ProcessMouseDown(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  inherited::ProcessMouseDown(AButton, AShift, X, Y);
  // An event handler run by the inherited call may have removed the window; the controller is then
  // no longer told of the click.
  if (HandleAllocated()) Controller()->MouseDown(AButton, AShift, X, Y);
}
void TcxGridSite::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  // During a drag the moves belong to the drag object, so cells do not turn hot under the pointer.
  if (DragAndDropState() == ddsNone) Controller()->MouseMove(Shift, X, Y);
}
void TcxGridSite::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // With a drag under way the inherited handling goes first, before the controller sees the
  // release. For an ordinary click the controller and its cell act before the mouse-up event runs.
  if (DragAndDropState() != ddsNone) {
    inherited::MouseUp(Button, Shift, X, Y);
    Controller()->MouseUp(Button, Shift, X, Y);
  } else {
    Controller()->MouseUp(Button, Shift, X, Y);
    inherited::MouseUp(Button, Shift, X, Y);
  }
}
void TcxGridSite::DoEnter() {
  // DoEnter lets the inherited code go first and DoExit lets the controller go first, so the
  // controller's work lies inside the enter and exit events.
  inherited::DoEnter();
  Controller()->DoEnter();
}
void TcxGridSite::DoExit() {
  Controller()->DoExit();
  inherited::DoExit();
}

void TcxGridSite::Paint() {
  // During a calculation the cells may have bounds that are only partly set, and a parked site
  // belongs to a hidden view.
  if (FViewInfo->IsCalculating() || IsParked()) return;
  TcxCustomGrid::FocusSnapshot focus(Grid());
  Painter()->Paint();
}

// =======================================================================================
// Cells.

RTL_BEGIN_CLASS(TcxCustomGridCellViewInfo)
  b.Interface<IcxMouseTrackingCaller>();
  b.Interface<IcxMouseCaptureObject>();
RTL_END_CLASS

HRESULT STDMETHODCALLTYPE TcxCustomGridCellViewInfo::QueryInterface(const ::IID& riid, void** obj) {
  return GetInterface(riid, obj) ? S_OK : E_NOINTERFACE;
}

void TcxCustomGridCellViewInfo::BeforeDestruction() {
  // Set before the state is changed below: view cells check it in Invalidate and do not ask a view
  // for a repaint on behalf of a dying cell.
  FIsDestroying = true;
  // Releases the capture so that the control does not keep a pointer to a deleted cell.
  SetMouseCapture(false);
  SetState(gcsNormal);
  inherited::BeforeDestruction();
}

// Ends tracking once more, because SetState does nothing for a cell that was already in the normal
// state.
TcxCustomGridCellViewInfo::~TcxCustomGridCellViewInfo() { cxEndMouseTracking(this); }

void TcxCustomGridCellViewInfo::MouseLeave() {
  // A cell that holds the capture keeps its state when the pointer leaves; its own MouseMove
  // decides in that case.
  if (!HasMouseCapture() && FState == gcsHot) SetState(gcsNormal);
}

void TcxCustomGridCellViewInfo::ReadParamsFromCanvas(TcxCanvas* ACanvas) {
  Params.Color = ACanvas->Brush()->Color();
  Params.Font = ACanvas->Font();
  Params.TextColor = ACanvas->Font()->Color();
}

void TcxCustomGridCellViewInfo::ApplyParamsToCanvas(TcxCanvas* ACanvas) {
  ACanvas->Brush()->SetColor(Params.Color);
  if (Params.Font) ACanvas->SetFont(Params.Font);
  ACanvas->Font()->SetColor(Params.TextColor);
}

// Takes off only the borders the cell has. Bounds of 100 by 20 with a right and a bottom border of
// 1 leave a content area from 0,0 to 99,19.
void TcxCustomGridCellViewInfo::CalculateContentBounds(TRect& R) {
  R = Bounds;
  R.left += GetBorderWidthOf(bLeft);
  R.top += GetBorderWidthOf(bTop);
  R.right -= GetBorderWidthOf(bRight);
  R.bottom -= GetBorderWidthOf(bBottom);
}

void TcxCustomGridCellViewInfo::CalculateParams() {
  AlignmentHorz = GetAlignmentHorz();
  AlignmentVert = GetAlignmentVert();
  // The order matters: view parameters, borders and text come first, since measuring a cell's
  // width or height works from the font, the borders and the text stored here.
  GetViewParams(Params);
  Borders = GetBorders();
  Text = GetText();
  MultiLine = CalculateMultiLine();
  MultiLinePainting = GetMultiLinePainting();
  SetWidth(CalculateWidth());
}

void TcxCustomGridCellViewInfo::CalculateParamsIfNeeded() {
  // Measuring text calls this method again, and it may itself be called from CalculateParams.
  // Without the second flag the two would call each other without end.
  if (ParamsCalculated || FCalculatingParams) return;
  FCalculatingParams = true;
  runThen([this] { CalculateParams(); },
          [this] {
            FCalculatingParams = false;
            ParamsCalculated = true;
          });
}

bool TcxCustomGridCellViewInfo::DoCustomDraw(TcxCanvas* ACanvas) {
  if (!HasCustomDraw()) return false;
  ApplyParamsToCanvas(ACanvas);
  const bool done = CustomDraw(ACanvas);
  // A handler that did not finish the cell may still have changed the brush or the font. Those
  // settings are read back so that the default drawing uses them; DoPaint restores the original
  // parameters afterwards.
  if (!done) ReadParamsFromCanvas(ACanvas);
  return done;
}

bool TcxCustomGridCellViewInfo::DoCustomDrawBackground(TcxCanvas* ACanvas) {
  if (!HasCustomDrawBackground()) return false;
  ApplyParamsToCanvas(ACanvas);
  const bool done = CustomDrawBackground(ACanvas);
  // As in DoCustomDraw, colors and font set by the handler carry over, here to the text and the
  // default background.
  if (!done) ReadParamsFromCanvas(ACanvas);
  return done;
}

void TcxCustomGridCellViewInfo::GetBorderBounds(TcxBorder ASide, TRect& R) {
  // Borders lie around the content area. In a cell of 100 by 20 with all borders 1 wide the
  // content is 1,1 to 99,19: the top border is 1,0 to 99,1, and the left one is first 0,1 to 1,19
  // and then extended to 0,0 to 1,20.
  R = GetContentBounds();
  switch (ASide) {
    case bLeft:
      R.right = R.left;
      R.left -= GetBorderWidthOf(bLeft);
      break;
    case bTop:
      R.bottom = R.top;
      R.top -= GetBorderWidthOf(bTop);
      break;
    case bRight:
      R.left = R.right;
      R.right += GetBorderWidthOf(bRight);
      break;
    case bBottom:
      R.top = R.bottom;
      R.bottom += GetBorderWidthOf(bBottom);
      break;
  }
  // Vertical borders cover the corners.
  if (ASide == bLeft || ASide == bRight) {
    if (Borders.Contains(bTop)) R.top -= GetBorderWidthOf(bTop);
    if (Borders.Contains(bBottom)) R.bottom += GetBorderWidthOf(bBottom);
  }
}

Integer TcxCustomGridCellViewInfo::GetContentHeight() {
  TRect r = GetContentBounds();
  return r.bottom - r.top;
}
Integer TcxCustomGridCellViewInfo::GetContentWidth() {
  TRect r = GetContentBounds();
  return r.right - r.left;
}

// A plain cell has no control, so capture, tracking and invalidation do nothing until a derived
// class supplies one.
TcxControl* TcxCustomGridCellViewInfo::GetControl() { return nullptr; }

bool TcxCustomGridCellViewInfo::HasMouseCapture() {
  TcxControl* control = GetControl();
  return control && control->MouseCaptureObject() == this;
}

TClass TcxCustomGridCellViewInfo::GetPainterClass() { return TcxCustomGridCellPainter::StaticClass(); }

void TcxCustomGridCellViewInfo::GetTextAreaBounds(TRect& R) {
  R = GetContentBounds();
  // Leaves 2 pixels free on each side between the text and the content area.
  InflateRect(R, -2, -2);
}

Integer TcxCustomGridCellViewInfo::GetCellHeightFor(TcxCustomGridViewInfo* AViewInfo, Integer AParam) {
  CalculateParamsIfNeeded();
  // Wrapped text is measured within the text area and so depends on the cell's width; a single
  // line needs no more than the font height.
  const Integer textHeight = MultiLine ? CalculateTextHeight() : AViewInfo->GetFontHeight(Params.Font);
  return GetCellHeight(textHeight, AParam);
}

bool TcxCustomGridCellViewInfo::IsHitTestOfCell(TcxCustomGridHitTest* AHitTest) {
  TClass cls = GetHitTestClass();
  // A hit test of a derived class counts as a hit on the cell too.
  return AHitTest && cls && AHitTest->InheritsFrom(cls);
}

void TcxCustomGridCellViewInfo::Offset(Integer DX, Integer DY) {
  OffsetRect(Bounds, DX, DY);
  // An empty rectangle means the content bounds have not been worked out yet; shifting it is
  // pointless, and it will be computed from the moved Bounds.
  if (!IsRectEmpty(FContentBoundsCache)) OffsetRect(FContentBoundsCache, DX, DY);
}

void TcxCustomGridCellViewInfo::SetMouseCapture(bool AValue) {
  TcxControl* control = GetControl();
  // Nothing happens when the state is already as asked. In particular a cell without the capture
  // cannot clear the capture of another one.
  if (!control || AValue == HasMouseCapture()) return;
  control->SetMouseCaptureObject(AValue ? this : nullptr);
}

void TcxCustomGridCellViewInfo::StateChanged() {
  if (InvalidateOnStateChange()) Invalidate();
  // Tracking follows the state: it ends in the normal state, starts in the hot one and is left as
  // it is while the cell is pressed.
  if (FState == gcsNormal) {
    cxEndMouseTracking(this);
  } else if (FState == gcsHot) {
    if (TcxControl* control = GetControl()) cxBeginMouseTracking(control, Bounds, this);
  }
}

void TcxCustomGridCellViewInfo::SetState(TcxGridCellState AState) {
  if (FState == AState) return;
  // Runs while FState still holds the old state; StateChanged then sees the new one.
  BeforeStateChange();
  FState = AState;
  StateChanged();
}

void TcxCustomGridCellViewInfo::Calculate(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  CalculateParamsIfNeeded();
  // A size of -1 asks the cell to measure itself. Calculate(10, 5, -1, 20) for a cell 80 wide
  // gives bounds from 10,5 to 90,25.
  if (AWidth == -1) AWidth = CalculateWidth();
  if (AHeight == -1) AHeight = CalculateHeight();
  Bounds = TRect{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
  // Emptying the cache makes GetContentBounds work out the content area from the new bounds; the
  // old one would belong to the former place.
  FContentBoundsCache = TRect{0, 0, 0, 0};
  AfterCalculateBounds(Bounds);
  Calculated = true;
}

TcxCustomGridHitTest* TcxCustomGridCellViewInfo::GetHitTest(const TPoint& P) {
  TClass cls = GetHitTestClass();
  // Null means no hit, either because the cell has no hit test class or because the point is
  // outside. The right and bottom edges are already outside for PtInRect.
  if (!cls || !PtInRect(Bounds, P)) return nullptr;
  TcxCustomGridHitTest* result = TcxCustomGridHitTest::Instance(cls, P);
  InitHitTest(result);
  return result;
}

void TcxCustomGridCellViewInfo::Invalidate() {
  if (TcxControl* control = GetControl()) control->InvalidateArea(Bounds, false);
}

bool TcxCustomGridCellViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  if (!IsMouseSensitive() || AButton != mbLeft) return false;
  // An ordinary button is pressed while the mouse is held. One that keeps its pressed state
  // toggles with each click, and when released goes back to hot, since the pointer is still over
  // it.
  if (!KeepsPressedState())
    SetState(gcsPressed);
  else
    SetState(FState == gcsPressed ? gcsHot : gcsPressed);
  return true;
}

bool TcxCustomGridCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) {
  if (!IsMouseSensitive()) return false;
  // For an ordinary cell, over it means pressed with the capture and hot without; away from it
  // means hot with the capture and normal without. A cell that keeps its pressed state only turns
  // hot and is not released by a move.
  if (!KeepsPressedState()) {
    if (IsHitTestOfCell(AHitTest))
      SetState(HasMouseCapture() ? gcsPressed : gcsHot);
    else
      SetState(HasMouseCapture() ? gcsHot : gcsNormal);
  } else if (FState != gcsPressed) {
    SetState(gcsHot);
  }
  return true;
}

bool TcxCustomGridCellViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  if (!IsMouseSensitive() || KeepsPressedState()) return false;
  // Read before SetState resets it: only a cell still shown as pressed counts as clicked, so
  // moving off a captured cell before releasing cancels the click.
  const bool wasPressed = FState == gcsPressed;
  SetState(gcsNormal);
  // Comes last, after the state is reset. The return value is a local, so this method does not
  // touch the cell again should Click destroy it.
  if (wasPressed) Click();
  return wasPressed;
}

void TcxCustomGridCellViewInfo::Paint(TcxCanvas* ACanvas) {
  TClass cls = GetPainterClass();
  if (!GetVisible() || !cls) return;
  // The painter lives for one paint only. A null canvas stands for the cell's own canvas.
  TcxGridCellPainterArgs args{ACanvas ? ACanvas : GetCanvas(), this};
  TObjectPtr<TcxCustomGridCellPainter> painter(
      As<TcxCustomGridCellPainter>(cls->CreateInstance(const_cast<TcxGridCellPainterArgs*>(&args))));
  painter->Paint();
}

TRect TcxCustomGridCellViewInfo::GetContentBounds() {
  // Worked out on first use and kept. Empty serves as the mark for not calculated, so a cell whose
  // content really is empty goes through the calculation on each call.
  if (IsRectEmpty(FContentBoundsCache)) CalculateContentBounds(FContentBoundsCache);
  return FContentBoundsCache;
}

Integer TcxCustomGridCellViewInfo::GetBorderWidthOf(TcxBorder ASide) {
  return Borders.Contains(ASide) ? GetBorderWidth(ASide) : 0;
}

Integer TcxCustomGridCellViewInfo::CalculateTextHeight() {
  CalculateParamsIfNeeded();
  TRect r;
  GetTextAreaBounds(r);
  TcxCanvas* canvas = GetCanvas();
  if (Params.Font) canvas->SetFont(Params.Font);
  // The rectangle goes in with the width available to the text and comes back fitted to it, so its
  // height is the result.
  canvas->CalculateTextRect(Text, r, GetTextFlags(false));
  return r.bottom - r.top;
}

Integer TcxCustomGridCellViewInfo::CalculateTextWidth() {
  CalculateParamsIfNeeded();
  TcxCanvas* canvas = GetCanvas();
  if (Params.Font) canvas->SetFont(Params.Font);
  return canvas->TextWidth(Text);
}

Integer TcxCustomGridCellViewInfo::GetTextFlags(bool APainting) {
  Integer result = 0;
  switch (AlignmentHorz) {
    case taLeftJustify: result |= cxAlignLeft; break;
    case taRightJustify: result |= cxAlignRight; break;
    case taCenter: result |= cxAlignHCenter; break;
  }
  switch (AlignmentVert) {
    case vaTop: result |= cxAlignTop; break;
    case vaBottom: result |= cxAlignBottom; break;
    case vaCenter: result |= cxAlignVCenter; break;
  }
  // Measuring and painting are decided separately: MultiLine governs the height of the cell,
  // MultiLinePainting how the text is drawn into it.
  result |= (APainting ? MultiLinePainting : MultiLine) ? cxWordBreak : cxSingleLine;
  if (GetShowEndEllipsis()) result |= cxShowEndEllipsis;
  return result;
}

void TcxCustomGridCellViewInfo::MoveBy(Integer DX, Integer DY) {
  Offset(DX, DY);
  // After the move the pointer no longer lies where it was on the cell, so the hot or pressed
  // state is dropped.
  SetState(gcsNormal);
  MouseLeave();
}

void TcxCustomGridCellViewInfo::Recalculate() {
  // The parameters are thrown away first, so that the same bounds are filled with fresh text, font
  // and borders.
  InvalidateParams();
  CalculateBounds(Bounds);
}

// ---------------------------------------------------------------------------------------
// View cells.

void TcxCustomGridViewCellViewInfo::BeforeDestruction() {
  // Takes the cell off the guard list, which is how code that registered it notices that it is
  // gone.
  FGridViewInfo->UnregisterCellGuard(this);
  inherited::BeforeDestruction();
}

TcxCustomGridView* TcxCustomGridViewCellViewInfo::GridView() const { return FGridViewInfo->GridView(); }
TcxCustomGridController* TcxCustomGridViewCellViewInfo::Controller() const { return GridView()->Controller(); }
TcxCustomLookAndFeelPainterClass TcxCustomGridViewCellViewInfo::LookAndFeelPainter() const {
  return GridView()->LookAndFeelPainter();
}
TcxCanvas* TcxCustomGridViewCellViewInfo::GetCanvas() { return FGridViewInfo->Canvas(); }
TcxControl* TcxCustomGridViewCellViewInfo::GetControl() { return FGridViewInfo->Site(); }

void TcxCustomGridViewCellViewInfo::AfterCalculateBounds(TRect& R) {
  inherited::AfterCalculateBounds(R);
  // A layout can put a new cell under a mouse that stands still, and no move message follows. The
  // cell is therefore given a move at the last known position, so that it turns hot at once.
  if (IsHotTrackEnabled() && IsMouseSensitive() && PtInRect(Bounds, FGridViewInfo->MousePos())) {
    TcxCustomGridHitTest* hitTest = TcxCustomGridHitTest::Instance(GetHitTestClass(), FGridViewInfo->MousePos());
    InitHitTest(hitTest);
    MouseMove(hitTest, TShiftState());
  }
}

bool TcxCustomGridViewCellViewInfo::IsHitTestOfCell(TcxCustomGridHitTest* AHitTest) {
  auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(AHitTest);
  // Views share hit test classes, so the class alone does not tell whose cell was hit; the view is
  // compared as well.
  return inherited::IsHitTestOfCell(AHitTest) && viewHitTest && viewHitTest->GridView == GridView();
}

void TcxCustomGridViewCellViewInfo::InitHitTest(TcxCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  FGridViewInfo->InitHitTest(AHitTest);
}

void TcxCustomGridViewCellViewInfo::Invalidate() {
  // A dying cell asks for nothing, since its state is reset on the way out and would otherwise
  // cause a repaint request.
  if (IsDestroying()) return;
  CalculateParamsIfNeeded();
  GridView()->ViewChanged(Bounds);
}

bool TcxCustomGridViewCellViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) {
  const bool result = inherited::MouseMove(AHitTest, AShift);
  if (HasHint()) {
    std::string text;
    TRect textBounds{0, 0, 0, 0};
    bool multiLine = false;
    // Asked on each move, as the answer can depend on the position inside the cell. When no hint
    // is needed, one still showing is taken away.
    if (NeedsHint(AHitTest->Pos, text, textBounds, multiLine)) {
      TRect area;
      GetHintAreaBounds(area);
      Controller()->ShowHint(area, textBounds, Params.Font, multiLine, text);
    } else {
      Controller()->HideHint();
    }
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// Cell painter.

void TcxCustomGridCellPainter::Paint() {
  if (!IsVisibleOnCanvas()) return;
  BeforePaint();
  DoPaint();
  AfterPaint();
  // Keeps later painting off the finished cell, for cells such as the navigator site that ask for
  // it.
  if (ExcludeFromClipRect()) FCanvas->ExcludeFromClip(FViewInfo->Bounds);
}

bool TcxCustomGridCellPainter::IsVisibleOnCanvas() { return FCanvas->IsRectVisible(FViewInfo->Bounds); }

void TcxCustomGridCellPainter::DoPaint() {
  TcxViewParams saved;
  // Custom drawing may overwrite the cell's parameters with what it left on the canvas. They are
  // restored even after an exception, so the change holds for this paint only.
  FViewInfo->SaveParams(saved);
  runThen(
      [this] {
        if (!FViewInfo->DoCustomDraw(FCanvas)) DrawContent();
      },
      [&] { FViewInfo->RestoreParams(saved); });
  // Borders are drawn even when a handler painted the content itself, and after the parameters
  // have been restored.
  DrawBorders();
}

void TcxCustomGridCellPainter::DrawContent() {
  if (!FViewInfo->DoCustomDrawBackground(FCanvas)) DrawBackground();
  DrawText();
}

void TcxCustomGridCellPainter::DrawBackground() {
  // Bitmap or color fills only the content area; the borders are left to DrawBorders.
  if (FViewInfo->HasBackgroundBitmap()) {
    if (TBitmap* bitmap = FViewInfo->GetBackgroundBitmap()) FCanvas->FillRectangle(FViewInfo->GetContentBounds(), bitmap);
  } else {
    FCanvas->Brush()->SetColor(FViewInfo->Params.Color);
    FCanvas->FillRectangle(FViewInfo->GetContentBounds());
  }
}

bool TcxCustomGridCellPainter::DrawBackgroundBitmapIn(TcxCanvas* ACanvas, const TRect& R) {
  TBitmap* bitmap = FViewInfo->GetBackgroundBitmap();
  // False tells the caller that nothing was drawn, so that it can fill the area in another way.
  if (!bitmap) return false;
  ACanvas->FillRectangle(R, bitmap);
  return true;
}

void TcxCustomGridCellPainter::DrawText() {
  if (FViewInfo->Text.empty()) return;
  TRect r;
  FViewInfo->GetTextAreaBounds(r);
  if (FViewInfo->Params.Font) FCanvas->SetFont(FViewInfo->Params.Font);
  FCanvas->Font()->SetColor(FViewInfo->Params.TextColor);
  // A clear brush lets the text be drawn over the background without a box behind it. It is set
  // back to solid because the borders are filled with the same brush afterwards.
  FCanvas->Brush()->SetStyle(bsClear);
  FCanvas->DrawFormattedText(FViewInfo->Text, r, FViewInfo->GetTextFlags(true), true);
  FCanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomGridCellPainter::DrawBorders() {
  for (TcxBorder side : {bLeft, bTop, bRight, bBottom})
    if (FViewInfo->Borders.Contains(side)) DrawBorder(side);
}

void TcxCustomGridCellPainter::DrawBorder(TcxBorder ASide) {
  FCanvas->Brush()->SetColor(FViewInfo->GetBorderColor(ASide));
  TRect r;
  FViewInfo->GetBorderBounds(ASide, r);
  FCanvas->FillRectangle(r);
}

// =======================================================================================
// Options.

TcxCustomGridOptions::TcxCustomGridOptions(TcxCustomGridView* AGridView) : FGridView(AGridView) {
  // The view passes component notifications to registered options only, so an option group that
  // refers to other components depends on this.
  FGridView->RegisterOptions(this);
}
TcxCustomGridOptions::~TcxCustomGridOptions() { FGridView->UnregisterOptions(this); }
TPersistent* TcxCustomGridOptions::GetOwner() { return FGridView; }

void TcxCustomGridOptions::Assign(TPersistent* Source) {
  // End of the chain of Assign methods: derived groups copy their own values and then call up to
  // here. A source of another kind goes on to TPersistent, which raises an error for it.
  if (dynamic_cast<TcxCustomGridOptions*>(Source)) return;
  inherited::Assign(Source);
}

// An option change counts as a layout change of the whole view. The view drops it while it is
// loading or being destroyed.
void TcxCustomGridOptions::Changed() { FGridView->LayoutChanged(true); }

RTL_BEGIN_CLASS(TcxCustomGridBackgroundBitmaps)
  b.Property("Background", &TcxCustomGridBackgroundBitmaps::Background, &TcxCustomGridBackgroundBitmaps::SetBackground)
      .Stored(&TcxCustomGridBackgroundBitmaps::IsBackgroundStored);
RTL_END_CLASS

TcxCustomGridBackgroundBitmaps::~TcxCustomGridBackgroundBitmaps() {
  for (TBitmap* bitmap : FBitmaps) FreeObject(bitmap);
}

void TcxCustomGridBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomGridBackgroundBitmaps*>(Source)) SetValue(0, source->GetValue(0));
  inherited::Assign(Source);
}

TBitmap* TcxCustomGridBackgroundBitmaps::GetValue(Integer AIndex) {
  // The list grows to the index asked for, so index 1 in an empty list makes two slots. The bitmap
  // itself is made on first use, hence the result is never null.
  if (static_cast<Integer>(FBitmaps.size()) < AIndex + 1) FBitmaps.resize(static_cast<size_t>(AIndex) + 1, nullptr);
  TBitmap*& bitmap = FBitmaps[static_cast<size_t>(AIndex)];
  if (!bitmap) {
    bitmap = new TBitmap();
    // Hooked up on creation, so that editing the returned bitmap in place is noticed as well as
    // replacing it through SetValue.
    bitmap->SetOnChange(TNotifyEvent(this, &TcxCustomGridBackgroundBitmaps::bitmapChanged));
  }
  return bitmap;
}

// Copies into the bitmap kept here; the caller still owns ABitmap.
void TcxCustomGridBackgroundBitmaps::SetValue(Integer AIndex, TBitmap* ABitmap) { GetValue(AIndex)->Assign(ABitmap); }

TBitmap* TcxCustomGridBackgroundBitmaps::GetDefaultBitmap(Integer AIndex) {
  const Integer styleIndex = GetBitmapStyleIndex(AIndex);
  // A style index of -1 stands for a background that has no style behind it.
  return styleIndex == -1 ? nullptr : GridView()->Styles()->GetBitmap(styleIndex);
}

TBitmap* TcxCustomGridBackgroundBitmaps::GetBitmap(Integer AIndex) {
  TBitmap* own = GetValue(AIndex);
  // A bitmap set here wins; an empty one gives way to the bitmap of the matching style, which may
  // be null.
  return !own->Empty() ? own : GetDefaultBitmap(AIndex);
}

RTL_BEGIN_CLASS(TcxCustomGridOptionsView)
  b.Property("ScrollBars", &TcxCustomGridOptionsView::ScrollBars, &TcxCustomGridOptionsView::SetScrollBars)
      .Default(ssBoth);
RTL_END_CLASS

void TcxCustomGridOptionsView::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomGridOptionsView*>(Source)) SetScrollBars(source->ScrollBars());
  inherited::Assign(Source);
}

// The setting is kept by the site alone, so it can be read or changed only once CreateHandlers has
// made the view info with its site.
TScrollStyle TcxCustomGridOptionsView::ScrollBars() const { return GridView()->Site()->ScrollBars(); }
void TcxCustomGridOptionsView::SetScrollBars(TScrollStyle Value) { GridView()->Site()->SetScrollBars(Value); }

// ---------------------------------------------------------------------------------------
// Styles.

void TcxCustomGridStyles::Changed(Integer AIndex) {
  inherited::Changed(AIndex);
  if (TcxCustomGridView* view = GetGridView()) {
    // A style may come from a component on another form, so the design-time links are brought up
    // to date first. A size change follows because a new font can alter heights and widths.
    view->UpdateFakeLinks();
    view->SizeChanged(false, false);
  }
}

void TcxCustomGridStyles::GetDefaultVisualParams(Integer AIndex, TObject* AData, TcxViewParams& AParams) {
  inherited::GetDefaultVisualParams(AIndex, AData, AParams);
  TcxCustomGridView* view = GetGridView();
  // The font of the grid is the default. A view that has no grid but has its handlers falls back
  // to the font of its own canvas.
  if (view && view->Grid())
    AParams.Font = view->Grid()->Font();
  else if (view && view->Painter())
    AParams.Font = view->ViewInfo()->Canvas()->Font();
}

void TcxCustomGridStyles::GetFakeComponentLinks(TList* AList) {
  TcxCustomGridView* view = GetGridView();
  for (Integer i = 0; i < PairCount(); ++i) {
    TcxCustomStyle* style = PairAt(i).Item;
    TComponent* owner = style ? style->Owner() : nullptr;
    // Collects owners other than the view's own, that is, forms or modules on which the used
    // styles live. An owner already in the list is not added again.
    if (owner && (!view || owner != view->Owner()) && AList->IndexOf(owner) < 0) AList->Add(owner);
  }
}

TcxCustomLookAndFeelPainterClass TcxCustomGridStyles::GetLookAndFeelPainter() {
  TcxCustomGridView* view = GetGridView();
  return view ? view->LookAndFeelPainter() : TcxStandardLookAndFeelPainter::Instance();
}

RTL_BEGIN_CLASS(TcxCustomGridViewStyles)
  b.Property("Background", &TcxCustomGridViewStyles::Background, &TcxCustomGridViewStyles::SetBackground);
  b.Property("StyleSheet", &TcxCustomGridViewStyles::StyleSheet, &TcxCustomGridViewStyles::SetStyleSheet);
RTL_END_CLASS

TcxCustomGridViewStyles::TcxCustomGridViewStyles(TcxCustomGridView* AGridView) : TcxCustomGridStyles(AGridView) {}

TcxCustomGridView* TcxCustomGridViewStyles::GetGridView() {
  return dynamic_cast<TcxCustomGridView*>(OwnerPersistent());
}

void TcxCustomGridViewStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  if (auto* source = dynamic_cast<TcxCustomGridViewStyles*>(Source)) SetBackground(source->Background());
}

void TcxCustomGridViewStyles::GetDefaultVisualParams(Integer AIndex, TObject* AData, TcxViewParams& AParams) {
  inherited::GetDefaultVisualParams(AIndex, AData, AParams);
  // Only the background takes its color from the look and feel here; other indexes keep the
  // inherited defaults.
  if (AIndex == vsBackground) AParams.Color = GetLookAndFeelPainter()->GetContentColor();
}

// =======================================================================================
// The view.

RTL_BEGIN_CLASS(TcxCustomGridView)
  using T = TcxCustomGridView;
  b.Interface<IcxPropertyStoreObject>();
  b.Interface<IcxPropertyStoreParent>();
  b.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(dmManual);
  b.Property("DataControllerEvents", &T::DataControllerEvents, &T::SetDataControllerEvents);
  b.Property("StylesEvents", &T::StylesEvents, &T::SetStylesEvents);
  PUBLISH(OnDblClick);
  PUBLISH(OnDragDrop);
  PUBLISH(OnDragOver);
  PUBLISH(OnEndDrag);
  PUBLISH(OnKeyDown);
  PUBLISH(OnKeyPress);
  PUBLISH(OnKeyUp);
  PUBLISH(OnMouseDown);
  PUBLISH(OnMouseMove);
  PUBLISH(OnMouseUp);
  PUBLISH(OnMouseWheel);
  PUBLISH(OnMouseWheelDown);
  PUBLISH(OnMouseWheelUp);
  PUBLISH(OnStartDrag);
RTL_END_CLASS

TcxCustomGridView::TcxCustomGridView(TComponent* AOwner) : TcxControlChildComponent(AOwner) {}

HRESULT STDMETHODCALLTYPE TcxCustomGridView::QueryInterface(const ::IID& riid, void** obj) {
  return TComponent::QueryInterface(riid, obj);
}
ULONG STDMETHODCALLTYPE TcxCustomGridView::_AddRef() { return TComponent::_AddRef(); }
ULONG STDMETHODCALLTYPE TcxCustomGridView::_Release() { return TComponent::_Release(); }

std::string TcxCustomGridView::GetStoredObjectName() { return IsStorageNameMode() ? FStorageName : Name(); }

bool TcxCustomGridView::GetStoredProperties(TStrings* AProperties) {
  // Calls the overload without arguments, which supplies the names; this one only copies them into
  // the caller's list.
  for (const std::string& name : GetStoredProperties()) AProperties->Add(name);
  return true;
}

void TcxCustomGridView::DeleteStoredChild(const std::string&, TObject* AObject) {
  if (AObject) AObject->Free();
}

void TcxCustomGridView::AfterConstruction() {
  inherited::AfterConstruction();
  // Done here and not in the constructor: the class getters are virtual, and a base constructor
  // would not reach the overrides of a derived view.
  CreateOptions();
  CreateHandlers();
}

void TcxCustomGridView::BeforeDestruction() {
  // Destroying from here on, before the free notifications go out (the level would lose
  // its view and the grid could not hand the focus on).
  Destroying();
  // Given up while the view still has its grid and its level, through which the focus is handled.
  SetFocused(false);
  if (FPatternGridView) FPatternGridView->RemoveClone(this);
  // Clones outlive their pattern and only lose the link to it.
  for (TcxCustomGridView* clone : std::vector<TcxCustomGridView*>(FClones)) clone->FPatternGridView = nullptr;
  FClones.clear();
  // The level is told only if it still points to this view; it may have been given another one.
  if (FLevel && FLevel->GridView() == this) FLevel->SetGridView(nullptr);
  inherited::BeforeDestruction();
  // Handlers and options stay until the inherited call has sent out the notifications, since
  // Notification still reaches the options. The handlers go first because they may use the
  // options.
  DestroyHandlers();
  DestroyOptions();
  // Clears the variables of callers waiting to learn whether the view survived, so that they see
  // null instead of a dangling pointer.
  while (!FDestroyGuards.empty()) {
    *FDestroyGuards.back() = nullptr;
    FDestroyGuards.pop_back();
  }
  // Detach from the grid while the view is still whole, so the grid sees a view leave.
  SetControl(nullptr);
}

TcxCustomGridView::~TcxCustomGridView() = default;

void TcxCustomGridView::CreateOptions() {
  FBackgroundBitmaps.reset(As<TcxCustomGridBackgroundBitmaps>(GetBackgroundBitmapsClass()->CreateInstance(this)));
  FOptionsSelection.reset(As<TcxCustomGridOptionsSelection>(GetOptionsSelectionClass()->CreateInstance(this)));
  FOptionsView.reset(As<TcxCustomGridOptionsView>(GetOptionsViewClass()->CreateInstance(this)));
  FStyles.reset(As<TcxCustomGridViewStyles>(GetStylesClass()->CreateInstance(this)));
}

void TcxCustomGridView::DestroyOptions() {
  // The grid holds a pointer to the styles as a font listener; it has to be withdrawn before they
  // are freed.
  if (TcxCustomGrid* grid = Grid(); grid && FStyles) grid->RemoveFontListener(FStyles.get());
  FStyles.reset();
  FOptionsView.reset();
  FOptionsSelection.reset();
  FBackgroundBitmaps.reset();
}

void TcxCustomGridView::CreateHandlers() {
  FController.reset(As<TcxCustomGridController>(GetControllerClass()->CreateInstance(this)));
  FDataController.reset(
      As<TcxCustomDataController>(GetDataControllerClass()->CreateInstance(static_cast<TComponent*>(this))));
  // Connected right after creation, so that notifications sent while the other handlers are being
  // made already reach the view.
  ConnectDataController();
  FPainter.reset(As<TcxCustomGridPainter>(GetPainterClass()->CreateInstance(this)));
  FViewData.reset(As<TcxCustomGridViewData>(GetViewDataClass()->CreateInstance(this)));
  FViewInfo.reset(As<TcxCustomGridViewInfo>(GetViewInfoClass()->CreateInstance(this)));
  FViewInfoCache.reset(As<TcxCustomGridViewInfoCache>(GetViewInfoCacheClass()->CreateInstance(this)));
}

void TcxCustomGridView::ConnectDataController() {
  FDataController->OnUpdateControl = TcxUpdateControlEvent(this, &TcxCustomGridView::DataControllerNotify);
}

void TcxCustomGridView::DestroyHandlers() {
  // The controller goes last: the site, freed together with the view info, still passes its
  // messages and questions to it.
  FDataController.reset();
  FViewInfoCache.reset();
  FViewInfo.reset();
  FViewData.reset();
  FPainter.reset();
  FController.reset();
}

// Null before CreateHandlers and after DestroyHandlers, which is why many callers test the result.
TcxGridSite* TcxCustomGridView::Site() const { return FViewInfo ? FViewInfo->Site() : nullptr; }
// Null without a control, and also when the control is not a grid.
TcxCustomGrid* TcxCustomGridView::Grid() const { return dynamic_cast<TcxCustomGrid*>(Control()); }

TcxCustomLookAndFeelPainterClass TcxCustomGridView::LookAndFeelPainter() const {
  TcxCustomGrid* grid = Grid();
  return grid ? grid->LookAndFeelPainter() : TcxStandardLookAndFeelPainter::Instance();
}

void TcxCustomGridView::RegisterOptions(TcxCustomGridOptions* AOptions) { FOptionsList.push_back(AOptions); }
void TcxCustomGridView::UnregisterOptions(TcxCustomGridOptions* AOptions) {
  FOptionsList.erase(std::remove(FOptionsList.begin(), FOptionsList.end(), AOptions), FOptionsList.end());
}

bool TcxCustomGridView::Changed(TcxCustomGridChange* AChange) {
  if (IsLoading() || IsDestroying() || (FViewInfo && FViewInfo->IsCalculating())) {
    // Changed takes over the object in every case, so a refused change has to be freed here.
    // Callers must not use it after the call.
    AChange->Free();
    return false;
  }
  if (TcxCustomGrid* grid = Grid()) {
    // The grid takes the change over and decides when it is executed.
    grid->AddChange(AChange);
  } else {
    TObjectPtr<TcxCustomGridChange> change(AChange);
    // Without a grid there is nothing to collect changes, so it is executed at once with no
    // control and then freed.
    change->SetControl(nullptr);
    change->Execute();
  }
  return true;
}

// With false the change names no view and so is not tied to this one.
bool TcxCustomGridView::LayoutChanged(bool AOfView) { return Changed(new TcxGridLayoutChange(AOfView ? this : nullptr)); }

bool TcxCustomGridView::SizeChanged(bool AViewOnly, bool AMasterUnchanged) {
  // A view without a grid has nothing around it to resize, so the change is limited to the view.
  return Changed(new TcxGridSizeChange(this, AViewOnly || !Grid(), AMasterUnchanged));
}

bool TcxCustomGridView::ViewChanged() { return Changed(new TcxGridViewChange(this)); }

bool TcxCustomGridView::ViewChanged(const TRect& R) {
  // There is nothing to repaint in an empty rectangle. It counts as done, unlike a change that is
  // refused.
  if (IsRectEmpty(R)) return true;
  return Changed(new TcxGridViewChange(this, R));
}

void TcxCustomGridView::RefreshView(bool ALayout) {
  // A pattern is not shown itself; what it describes is visible in its clones, which are refreshed
  // in its place.
  if (IsPattern()) {
    for (TcxCustomGridView* clone : FClones) clone->RefreshView(ALayout);
  } else if (ALayout) {
    LayoutChanged(true);
  } else {
    ViewChanged();
  }
}

void TcxCustomGridView::BeginUpdate() {
  // The grid is locked first and, in EndUpdate, released last. Changes the data controller reports
  // when its own lock ends are thus still collected by the grid.
  if (TcxCustomGrid* grid = Grid()) grid->BeginUpdate();
  if (FDataController) FDataController->BeginUpdate();
}

void TcxCustomGridView::EndUpdate() {
  runThen(
      [this] {
        if (FDataController) FDataController->EndUpdate();
      },
      [this] {
        // Released even if ending the data update raises; otherwise the grid would stay locked.
        if (TcxCustomGrid* grid = Grid()) grid->EndUpdate();
      });
}

void TcxCustomGridView::CancelUpdate() {
  runThen(
      [this] {
        // Only the grid's side is cancelled. The data controller has to end its update normally to
        // balance BeginUpdate.
        if (FDataController) FDataController->EndUpdate();
      },
      [this] {
        if (TcxCustomGrid* grid = Grid()) grid->CancelUpdate();
      });
}

void TcxCustomGridView::Updating() {
  BeginUpdate();
  inherited::Updating();
}

void TcxCustomGridView::Updated() {
  // Mirrors Updating, so the inherited work lies inside the lock on both sides.
  inherited::Updated();
  EndUpdate();
}

bool TcxCustomGridView::Focused() const { return Grid() && Grid()->FocusedView() == this; }

// The grid holds the focused view and nothing is stored here, so the call has no effect without a
// grid.
void TcxCustomGridView::SetFocused(bool AValue) {
  if (AValue == Focused()) return;
  if (TcxCustomGrid* grid = Grid()) grid->SetFocusedView(AValue ? this : nullptr);
}

// Looks only at the views above; a view is not its own master.
bool TcxCustomGridView::HasAsMaster(TcxCustomGridView* AView) const {
  for (TcxCustomGridView* master = MasterGridView(); master; master = master->MasterGridView())
    if (master == AView) return true;
  return false;
}

bool TcxCustomGridView::IsMaster() const { return FLevel && FLevel->HasVisibleItems(); }

TcxCustomGridView* TcxCustomGridView::MasterGridView() const {
  // The relation is derived from the data controllers, so a top view, or one without a data
  // controller, has no master.
  TcxCustomDataController* master = FDataController ? FDataController->GetMasterDataController() : nullptr;
  return master ? cxGridViewOfDataController(master) : nullptr;
}

bool TcxCustomGridView::IsPattern() const { return FDataController && FDataController->IsPattern(); }

void TcxCustomGridView::AssignPattern(TcxCustomGridView* APattern) {
  // Lets code that runs during the assignment see that a pattern is being copied; it is cleared
  // also after an exception.
  FAssigningPattern = true;
  runThen([&] { Assign(APattern); }, [this] { FAssigningPattern = false; });
}

void TcxCustomGridView::AddClone(TcxCustomGridView* AClone) {
  FClones.push_back(AClone);
  AClone->FPatternGridView = this;
}

void TcxCustomGridView::RemoveClone(TcxCustomGridView* AClone) {
  FClones.erase(std::remove(FClones.begin(), FClones.end(), AClone), FClones.end());
  // Cleared only if the clone still points here, so a clone already given to another pattern keeps
  // its new link.
  if (AClone->FPatternGridView == this) AClone->FPatternGridView = nullptr;
}

void TcxCustomGridView::AddDestroyGuard(TcxCustomGridView** AVariable) { FDestroyGuards.push_back(AVariable); }
void TcxCustomGridView::RemoveDestroyGuard(TcxCustomGridView** AVariable) {
  // Searches from the end, so with nested use of one variable the guard added last goes first.
  // next(it).base() turns the reverse position into the forward one of the same entry.
  auto it = std::find(FDestroyGuards.rbegin(), FDestroyGuards.rend(), AVariable);
  if (it != FDestroyGuards.rend()) FDestroyGuards.erase(std::next(it).base());
}

bool TcxCustomGridView::CanShow(bool ALevelVisible) {
  // A pattern is never shown; only its clones are. A detail view must also be accepted by its
  // master.
  if (!ALevelVisible || IsPattern()) return false;
  if (TcxCustomGridView* master = MasterGridView()) return master->CanShowDetail(this);
  return true;
}

bool TcxCustomGridView::IsVisible() {
  return !IsDestroying() && FLevel && FLevel->IsVisibleInTree() && CanShow(true);
}

bool TcxCustomGridView::CanFocus() { return FLevel && CanShow(FLevel->IsVisibleChain()); }

// Patterns count although they are not visible, since an update of theirs is carried on to their
// clones.
bool TcxCustomGridView::CanUpdate() { return (IsVisible() || IsPattern()) && Grid(); }

bool TcxCustomGridView::GetTabStop() { return Grid() && Grid()->TabStop(); }

void TcxCustomGridView::SetTabStop(bool AValue) {
  // The site can be a tab stop only if the grid is one.
  if (Site()) Site()->SetTabStop(AValue && GetTabStop());
}

void TcxCustomGridView::SetLevel(TcxGridLevel* ALevel) {
  if (FLevel == ALevel) return;
  FLevel = ALevel;
  // A site without a parent is left alone; TcxGridSite::SetParent sets the tab stop when it gets
  // one.
  if (Site() && Site()->Parent() && FLevel) SetTabStop(FLevel->IsTop());
}

bool TcxCustomGridView::IsControlFocused() { return Grid() && Grid()->IsFocused(); }

void TcxCustomGridView::FocusChanged(bool AFocused) {
  if (AFocused)
    FController->FocusGained();
  else
    FController->FocusLost();
}

void TcxCustomGridView::LookAndFeelChanged() {
  for (TcxCustomGridView* clone : FClones) clone->LookAndFeelChanged();
}

void TcxCustomGridView::SiteSizeChanged(bool AViewOnly, bool AMasterUnchanged) {
  // A view whose layout does not depend on the site's size needs no new measuring, only a new
  // layout.
  if (DependsOnSiteSize())
    SizeChanged(AViewOnly, AMasterUnchanged);
  else
    LayoutChanged(AViewOnly);
}

bool TcxCustomGridView::IsDestroying() {
  if (ComponentState().Contains(csDestroying)) return true;
  // A detail counts as being destroyed as soon as any view above it is, so it does not post
  // changes into a tree that is coming down.
  TcxCustomGridView* master = MasterGridView();
  return master && master->IsDestroying();
}

void TcxCustomGridView::SetControl(TcxControl* Value) {
  TcxCustomGrid* oldGrid = Grid();
  if (Value == Control()) return;
  if (oldGrid) {
    // Has to happen before the control is switched, and while the styles exist. During destruction
    // they are already gone and DestroyOptions has done this.
    if (FStyles) oldGrid->RemoveFontListener(FStyles.get());
    // The site does not stay a child window of a grid the view left.
    if (Site() && Site()->Parent() == oldGrid) Site()->SetParent(nullptr);
  }
  inherited::SetControl(Value);
  // Called after the switch, so while the old grid removes the view, Grid() no longer answers with
  // it.
  if (oldGrid) oldGrid->RemoveView(this);
  if (TcxCustomGrid* grid = Grid()) {
    // Only the first grid is remembered; moving the view to another grid does not change it.
    if (!FStorageControl) FStorageControl = grid;
    grid->AddView(this);
    if (FStyles) grid->AddFontListener(FStyles.get());
  }
}

void TcxCustomGridView::Loaded() {
  inherited::Loaded();
  UpdateAfterLoad();
  if (FDataController) FDataController->Loaded();
  AfterLoadOrAssign();
}

void TcxCustomGridView::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomGridView*>(Source);
  // A source that is not a view goes to the inherited method, which raises an error if it cannot
  // copy it.
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // The lock collects the many changes of the copy, and runThen releases it even if a step raises.
  BeginUpdate();
  runThen(
      [&] {
        BeforeAssign(source);
        DoAssign(source);
        AfterAssign(source);
      },
      [this] { EndUpdate(); });
}

// The data controller is copied before DoAssign, so that the properties set there meet its
// settings, and again in AfterAssign, which has the last word over anything changed in between.
void TcxCustomGridView::BeforeAssign(TcxCustomGridView* ASource) { FDataController->Assign(ASource->DataController()); }

void TcxCustomGridView::DoAssign(TcxCustomGridView* ASource) {
  FBackgroundBitmaps->Assign(ASource->BackgroundBitmaps());
  SetDragMode(ASource->DragMode());
  FOptionsSelection->Assign(ASource->OptionsSelection());
  FOptionsView->Assign(ASource->OptionsView());
  FStyles->Assign(ASource->Styles());
  SetOnDblClick(ASource->OnDblClick());
  SetOnDragDrop(ASource->OnDragDrop());
  SetOnDragOver(ASource->OnDragOver());
  SetOnEndDrag(ASource->OnEndDrag());
  SetOnKeyDown(ASource->OnKeyDown());
  SetOnKeyPress(ASource->OnKeyPress());
  SetOnKeyUp(ASource->OnKeyUp());
  SetOnMouseDown(ASource->OnMouseDown());
  SetOnMouseMove(ASource->OnMouseMove());
  SetOnMouseUp(ASource->OnMouseUp());
  SetOnMouseWheel(ASource->OnMouseWheel());
  SetOnMouseWheelDown(ASource->OnMouseWheelDown());
  SetOnMouseWheelUp(ASource->OnMouseWheelUp());
  SetOnStartDrag(ASource->OnStartDrag());
  // Shared with Loaded, so a view that was copied is completed in the same way as one read from a
  // stream.
  AfterLoadOrAssign();
}

void TcxCustomGridView::AfterAssign(TcxCustomGridView* ASource) { FDataController->Assign(ASource->DataController()); }

void TcxCustomGridView::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Works on a copy, because an option group may register or unregister while it reacts.
  for (TcxCustomGridOptions* options : std::vector<TcxCustomGridOptions*>(FOptionsList))
    options->Notification(AComponent, Operation);
}

void TcxCustomGridView::ReadState(TReader* Reader) {
  // The parent is set before the properties are read, so that they are read into a view which
  // already knows its grid.
  if (auto* control = dynamic_cast<TcxControl*>(Reader->Parent())) SetParentComponent(control);
  inherited::ReadState(Reader);
}

void TcxCustomGridView::GetFakeComponentLinks(TList* List) {
  inherited::GetFakeComponentLinks(List);
  // Not every data controller belongs to a grid view; one without such an owner adds no links.
  if (IcxGridDataControllerOwner* owner = cxGridDataControllerOwner(DataController()))
    owner->GetFakeComponentLinks(List);
  if (FStyles) FStyles->GetFakeComponentLinks(List);
}

// Drag mode and the events below are kept by the site, which is what raises them. The view has no
// copy, so they can be used only while the site exists, between CreateHandlers and
// DestroyHandlers.
TDragMode TcxCustomGridView::DragMode() const { return Site()->DragMode(); }
void TcxCustomGridView::SetDragMode(TDragMode Value) { Site()->SetDragMode(Value); }

#define CX_GRID_VIEW_EVENT(Name, Type)                                          \
  Type TcxCustomGridView::Name() const { return Site()->Name(); }              \
  void TcxCustomGridView::Set##Name(Type Value) { Site()->Set##Name(Value); }
CX_GRID_VIEW_EVENT(OnDblClick, TNotifyEvent)
CX_GRID_VIEW_EVENT(OnDragDrop, TDragDropEvent)
CX_GRID_VIEW_EVENT(OnDragOver, TDragOverEvent)
CX_GRID_VIEW_EVENT(OnEndDrag, TEndDragEvent)
CX_GRID_VIEW_EVENT(OnKeyDown, TKeyEvent)
CX_GRID_VIEW_EVENT(OnKeyPress, TKeyPressEvent)
CX_GRID_VIEW_EVENT(OnKeyUp, TKeyEvent)
CX_GRID_VIEW_EVENT(OnMouseDown, TMouseEvent)
CX_GRID_VIEW_EVENT(OnMouseMove, TMouseMoveEvent)
CX_GRID_VIEW_EVENT(OnMouseUp, TMouseEvent)
CX_GRID_VIEW_EVENT(OnMouseWheel, TMouseWheelEvent)
CX_GRID_VIEW_EVENT(OnMouseWheelDown, TMouseWheelUpDownEvent)
CX_GRID_VIEW_EVENT(OnMouseWheelUp, TMouseWheelUpDownEvent)
CX_GRID_VIEW_EVENT(OnStartDrag, TStartDragEvent)
#undef CX_GRID_VIEW_EVENT

TcxRegisteredClasses* cxGridRegisteredViews() {
  // Made on demand like the hit test registry, so a view can be registered before Initialize has
  // run.
  if (!gRegisteredViews) gRegisteredViews = new TcxRegisteredClasses(true);
  return gRegisteredViews;
}

// =======================================================================================
// Class descriptors.

RTL_IMPLEMENT_CLASS(TcxCustomGridHitTest)
RTL_IMPLEMENT_CLASS(TcxGridNoneHitTest)
RTL_IMPLEMENT_CLASS(TcxCustomGridViewHitTest)
RTL_IMPLEMENT_CLASS(TcxGridViewNoneHitTest)
RTL_IMPLEMENT_CLASS(TcxGridDetailsSiteTabHitTest)
RTL_IMPLEMENT_CLASS(TcxGridRecordHitTest)
RTL_IMPLEMENT_CLASS(TcxGridRecordCellHitTest)
RTL_IMPLEMENT_CLASS(TcxGridExpandButtonHitTest)
RTL_IMPLEMENT_CLASS(TcxGridNavigatorHitTest)
RTL_IMPLEMENT_CLASS(TGridHitTests)
RTL_IMPLEMENT_CLASS(TcxGridViewHandler)
RTL_IMPLEMENT_CLASS(TcxCustomGridDragAndDropObject)
RTL_IMPLEMENT_CLASS(TcxCustomGridPainter)
RTL_IMPLEMENT_CLASS(TcxCustomGridViewData)
RTL_IMPLEMENT_CLASS(TcxCustomGridViewInfo)
RTL_IMPLEMENT_CLASS(TcxCustomGridViewInfoCacheItem)
RTL_IMPLEMENT_CLASS(TcxCustomGridViewInfoCache)
RTL_IMPLEMENT_CLASS(TcxCustomGridViewCellViewInfo)
RTL_IMPLEMENT_CLASS(TcxCustomGridCellPainter)
RTL_IMPLEMENT_CLASS(TcxCustomGridOptions)
RTL_IMPLEMENT_CLASS(TcxCustomGridOptionsSelection)
RTL_IMPLEMENT_CLASS(TcxCustomGridStyles)

namespace cxGridCustomViewUnit {
void Initialize() {
  GridHitTests();
  cxGridRegisteredViews();
}
// The pointers are reset as well as deleted, so a request that comes later makes a new registry
// instead of using a freed one.
void Finalize() {
  delete gRegisteredViews;
  gRegisteredViews = nullptr;
  delete gHitTests;
  gHitTests = nullptr;
}
}  // namespace cxGridCustomViewUnit
