/*
 * Keeps the grid control's levels, views, focus and pending work together, and routes painting,
 * mouse and drag input to its controller, painter and view info. Requests for layout, size or
 * repaint become change objects: AddChange runs them at once or queues them while an update lock
 * is held, and the last EndUpdate merges and runs the queue. The root level must exist before the
 * handlers, since the view info builds its top site from it. The active level decides what is
 * shown, while the focused view, possibly a detail further down, receives focus and answers the
 * navigator calls.
 */
#include "cx/grid/cxGrid.h"

#include <algorithm>

#include "cx/foundation/cxClasses.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

const TResStringRec scxGridGroupByBoxCaption = {nullptr, 64698};

// =======================================================================================
// View changes.

bool TcxCustomGridViewChange::IsEqual(TcxCustomGridChange* AChange) {
  // Two grid-wide requests, both with a null view, match here as well, so the second can be
  // dropped from the queue. The cast is reached after the inherited comparison has accepted the
  // other change.
  return inherited::IsEqual(AChange) && static_cast<TcxCustomGridViewChange*>(AChange)->GridView() == FGridView;
}

// With a null view the whole grid is laid out and its sites are invalidated; otherwise just the
// view is recalculated within its site's current bounds. The layout event fires on both paths,
// even when the view could not update or its site is empty, and it gets null for a grid-wide
// change.
void TcxGridLayoutChange::Execute() {
  TcxCustomGridView* view = GridView();
  if (!view) {
    if (Control() && Control()->ViewInfo()) {
      Control()->ViewInfo()->Calculate();
      Control()->Painter()->Invalidate(true);
    }
  } else if (view->CanUpdate()) {
    TcxGridSite* site = view->Site();
    // A site with an empty rectangle has no area to lay the view out in, so calculation and
    // repaint are skipped.
    if (!IsRectEmpty(site->BoundsRect())) {
      view->ViewInfo()->Calculate(site->BoundsRect());
      site->Invalidate();
    }
  }
  if (Control()) Control()->DoLayoutChanged(view);
}

namespace {
// Whether ALater (a layout or size change) covers a layout change of AView: a grid-wide
// request covers everything, a view's request covers its details.
bool coversView(TcxCustomGridView* AView, TcxCustomGridChange* ALater) {
  // Both change classes are view changes, so once one of the two casts succeeds the static cast
  // below is valid. Other kinds, such as a plain repaint, cover nothing because they do not
  // recalculate a layout.
  if (!dynamic_cast<TcxGridLayoutChange*>(ALater) && !dynamic_cast<TcxGridSizeChange*>(ALater)) return false;
  TcxCustomGridView* laterView = static_cast<TcxCustomGridViewChange*>(ALater)->GridView();
  // A null AView means the earlier request was grid-wide; it is covered just by another grid-wide
  // one, since a single view's layout would leave the rest of the grid stale.
  return !laterView || (AView && AView->HasAsMaster(laterView));
}
}  // namespace

bool TcxGridLayoutChange::IsCoveredBy(TcxCustomGridChange* ALaterChange) {
  return coversView(GridView(), ALaterChange);
}

// A size change climbs. A detail view passes it to its master, the master to its own master, and
// the topmost view asks the grid for a full layout, because a detail's new height moves the rows
// around it. A grid-wide change starts from the active view, or lays out the grid if there is
// none.
void TcxGridSizeChange::Execute() {
  TcxCustomGridView* view = GridView();
  if (!view) {
    if (!Control()) return;
    if (TcxCustomGridView* active = Control()->ActiveView())
      active->SizeChanged(false, FMasterUnchanged);
    else
      Control()->LayoutChanged();
    return;
  }
  if (!view->CanUpdate()) return;
  // Cached sizes are dropped before any layout is requested; otherwise the new layout would be
  // calculated from the old values.
  view->ViewInfoCache()->UnassignValues(FMasterUnchanged);
  // The short way needs both flags: the change concerns this view alone and its master keeps its
  // layout. With either one false the request goes up the chain.
  if (FViewOnly && FMasterUnchanged) {
    view->LayoutChanged(true);
  } else if (TcxCustomGridView* master = view->MasterGridView()) {
    // A master that returns false has not taken the request over, so the detail lays itself out
    // instead of staying with the old layout.
    if (!master->SizeChanged(false, FMasterUnchanged)) view->LayoutChanged(true);
  } else if (TcxCustomGrid* grid = view->Grid()) {
    grid->LayoutChanged();
  } else {
    view->LayoutChanged(true);
  }
}

// The comparison is not symmetric. If the kept change has FMasterUnchanged true and the later one
// false, they differ and both stay; the other way round the kept one already does the larger work
// and the later one goes. FViewOnly must agree in either case.
bool TcxGridSizeChange::IsEqual(TcxCustomGridChange* AChange) {
  if (!inherited::IsEqual(AChange)) return false;
  auto* other = static_cast<TcxGridSizeChange*>(AChange);
  // Kept earlier (this) and submitted later (other): the later one may be dropped unless
  // it asks for more (a master re-layout) than the kept one does.
  return other->FViewOnly == FViewOnly && !(FMasterUnchanged && !other->FMasterUnchanged);
}

// An empty FInvalidRect stands for the whole site; any other rectangle limits the repaint to that
// area.
void TcxGridViewChange::Execute() {
  TcxCustomGridView* view = GridView();
  if (!view || !view->Site()) return;
  if (IsRectEmpty(FInvalidRect))
    view->Site()->Invalidate();
  else
    view->Site()->InvalidateArea(FInvalidRect, false);
}

void TcxGridControlFocusChange::Execute() {
  TcxCustomGridView* view = GridView();
  if (view && view->CanUpdate()) view->Controller()->ControlFocusChanged();
}

// =======================================================================================
// The grid's handlers.

TcxCustomGridView* TcxCustomGridHandler::ActiveView() const { return FControl->ActiveView(); }

// Null when the grid has no active view, so callers test the result before using it.
TcxCustomGridController* TcxCustomGridHandler::ActiveController() const {
  TcxCustomGridView* view = ActiveView();
  return view ? view->Controller() : nullptr;
}

TcxGridViewInfo* TcxCustomGridHandler::ViewInfo() const { return FControl->ViewInfo(); }

// --- Drag-opening requests.

bool TcxGridDragOpenInfoTab::Equals(TcxCustomGridDragOpenInfo* AInfo) {
  return inherited::Equals(AInfo) && static_cast<TcxGridDragOpenInfoTab*>(AInfo)->FLevel == FLevel;
}

void TcxGridDragOpenInfoTab::Run() { FLevel->SetActive(true); }

// --- Controller.

void TcxGridController::CancelMouseOperations() {
  if (TcxCustomGridController* controller = ActiveController()) controller->CancelMouseOperations();
}

// The notice travels as a change through the view instead of being a direct call, so it follows
// the view's handling of changes and reaches the view's controller in
// TcxGridControlFocusChange::Execute.
void TcxGridController::ControlFocusChanged() {
  if (TcxCustomGridView* view = ActiveView()) view->Changed(new TcxGridControlFocusChange(view));
}

void TcxGridController::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A press may activate another level; the layout that follows (which makes the tabs
  // anew) waits until the pressed cell has finished.
  UpdateLock<TcxCustomGrid> lock(Control());
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(X, Y);
  // Over empty grid area GetHitTest returns a result whose ViewInfo is null, and the press ends
  // here.
  if (hitTest->ViewInfo) hitTest->ViewInfo->MouseDown(hitTest, Button, Shift);
}

// Returns a new object that the caller must own, or null where nothing can be opened. The hit test
// is cast after its code has been checked, because Level belongs to the tab hit test class.
TcxCustomGridDragOpenInfo* TcxGridController::GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) {
  if (AHitTest->HitTestCode() != 50) return nullptr;
  return new TcxGridDragOpenInfoTab(static_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest)->Level);
}

// Runs for each drag movement. A tab under the pointer starts or continues the wait; leaving the
// control or moving off the tab yields no request and so cancels the pending one. Accept is left
// as the caller set it.
void TcxGridController::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  if (!Control()->DragOpening()) return;
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(X, Y);
  TcxCustomGridDragOpenInfo* info = State != dsDragLeave ? GetDragOpenInfo(hitTest) : nullptr;
  if (info)
    StartDragOpen(info);
  else
    StopDragOpen();
}

void TcxGridController::EndDrag(TObject* Target, Integer X, Integer Y) { StopDragOpen(); }

// Takes ownership of AInfo at once, so the request is freed when drag opening is switched off. A
// null AInfo cancels whatever is waiting.
void TcxGridController::RequestDragOpen(TcxCustomGridDragOpenInfo* AInfo) {
  TObjectPtr<TcxCustomGridDragOpenInfo> info(AInfo);
  if (info && Control()->DragOpening())
    StartDragOpen(info.release());
  else
    StopDragOpen();
}

// Owns AInfo from the first line. If the same request is already waiting, the new object is freed
// on return and the running timer is untouched; restarting it on each mouse move would keep the
// tab from opening while the pointer moves over it.
void TcxGridController::StartDragOpen(TcxCustomGridDragOpenInfo* AInfo) {
  TObjectPtr<TcxCustomGridDragOpenInfo> info(AInfo);
  // The same request goes on waiting undisturbed.
  if (FDragOpenInfo && FDragOpenInfo->IsSameRequest(info.get())) return;
  FDragOpenInfo = std::move(info);
  if (FDragOpenTimer) {
    // A new request waits the full time again.
    FDragOpenTimer->SetEnabled(false);
    FDragOpenTimer->SetEnabled(true);
  } else {
    FDragOpenTimer.reset(new TTimer(nullptr));
    // The wait time is read when the timer is created. A restart keeps that interval, and a
    // changed DragOpeningWaitTime takes effect after StopDragOpen has dropped the timer.
    FDragOpenTimer->SetInterval(static_cast<Cardinal>(Control()->DragOpeningWaitTime()));
    FDragOpenTimer->SetOnTimer(TNotifyEvent(this, &TcxGridController::dragOpenTimerHandler));
  }
}

void TcxGridController::StopDragOpen() {
  FDragOpenTimer.reset();
  FDragOpenInfo.reset();
}

void TcxGridController::dragOpenTimerHandler(TObject*) {
  // The request and its timer go whether or not opening succeeds.
  ScopeExit stop([this] { StopDragOpen(); });
  if (FDragOpenInfo) FDragOpenInfo->Open();
}

// --- Painter.

void TcxGridPainter::Paint() {
  DrawDetailsSite();
  DrawBackground();
}

void TcxGridPainter::DrawDetailsSite() {
  TcxGridTopDetailsSiteViewInfo* site = ViewInfo()->DetailsSiteViewInfo();
  if (site && site->GetVisible()) site->Paint(Control()->GetCanvas());
}

void TcxGridPainter::DrawBackground() {
  TcxCanvas* canvas = Control()->GetCanvas();
  canvas->Brush()->SetColor(ViewInfo()->BackgroundColor());
  canvas->FillRectangle(ViewInfo()->ClientBounds());
}

// InvalidateViews(false) marks the grid and the shown views for repainting without a new layout. A
// complete invalidation also goes through the child windows, since each site is a control of its
// own and is not repainted merely because the grid is.
void TcxGridPainter::Invalidate(bool ACompletely) {
  Control()->InvalidateViews(false);
  if (!ACompletely) return;
  for (Integer i = 0; i < Control()->ControlCount(); ++i)
    if (auto* site = dynamic_cast<TcxGridSite*>(Control()->Controls(i))) site->Invalidate();
}

void TcxGridPainter::InvalidateRect(const TRect& R) { Control()->InvalidateArea(R, false); }

// --- Top details site.

Integer TcxGridTopDetailsSiteViewInfo::CalculateHeight() {
  FullyVisible = true;
  NormalHeight = GetMaxHeight();
  return NormalHeight;
}

Integer TcxGridTopDetailsSiteViewInfo::CalculateWidth() { return GetMaxWidth(); }

TcxCanvas* TcxGridTopDetailsSiteViewInfo::GetCanvas() { return Grid()->GetCanvas(); }
TcxControl* TcxGridTopDetailsSiteViewInfo::GetControl() { return Grid(); }
TcxCustomLookAndFeelPainterClass TcxGridTopDetailsSiteViewInfo::GetLookAndFeelPainter() {
  return Grid()->LookAndFeelPainter();
}

Integer TcxGridTopDetailsSiteViewInfo::GetMaxHeight() {
  const TRect r = Grid()->GetClientBounds();
  return r.bottom - r.top;
}

Integer TcxGridTopDetailsSiteViewInfo::GetMaxWidth() {
  const TRect r = Grid()->GetClientBounds();
  return r.right - r.left;
}

TcxCustomGridView* TcxGridTopDetailsSiteViewInfo::FindActiveView() { return Grid()->ActiveView(); }
TcxGridLevel* TcxGridTopDetailsSiteViewInfo::GetActiveLevel() { return Grid()->ActiveLevel(); }

void TcxGridTopDetailsSiteViewInfo::InitTabHitTest(TcxGridDetailsSiteTabHitTest* AHitTest) { AHitTest->Owner = Grid(); }

void TcxGridTopDetailsSiteViewInfo::ActivateLevel(TcxGridLevel* ALevel) { Grid()->SetActiveLevel(ALevel); }

// When a layout replaces the site, the old one may report that it is going while its successor
// shows the same view. The grid's view info then already holds another site, and passing the
// report on would hide a view that is still in use. While the grid is being destroyed nothing is
// passed on.
void TcxGridTopDetailsSiteViewInfo::VisibilityChanged(bool AVisible) {
  TcxCustomGrid* grid = Grid();
  if (grid->IsDestroying()) return;
  if (!AVisible && GetActiveView() == grid->ActiveView() && grid->ViewInfo() &&
      grid->ViewInfo()->DetailsSiteViewInfo() != this)
    return;
  inherited::VisibilityChanged(AVisible);
}

// --- View info.

void TcxGridViewInfo::AfterConstruction() {
  inherited::AfterConstruction();
  CreateViewInfos();
}

void TcxGridViewInfo::BeforeDestruction() {
  DestroyViewInfos();
  inherited::BeforeDestruction();
}

// The site is created from the root level, so the grid's root level must exist by the time the
// view info is constructed.
void TcxGridViewInfo::CreateViewInfos() {
  FDetailsSiteViewInfo.reset(
      As<TcxGridTopDetailsSiteViewInfo>(GetDetailsSiteViewInfoClass()->CreateInstance(Control()->RootLevel())));
}

void TcxGridViewInfo::DestroyViewInfos() { FDetailsSiteViewInfo.reset(); }

TRect TcxGridViewInfo::ClientBounds() const { return Control()->GetClientBounds(); }
TColor TcxGridViewInfo::BackgroundColor() const { return Control()->Color(); }

void TcxGridViewInfo::Calculate() {
  // The new site is made before the old one goes, so that the old one knows it was
  // replaced and leaves the view both show alone.
  TObjectPtr<TcxGridTopDetailsSiteViewInfo> old = std::move(FDetailsSiteViewInfo);
  CreateViewInfos();
  old.reset();
  // A hidden site is created but not positioned; a visible one is laid out from the top left
  // corner of the client area.
  if (FDetailsSiteViewInfo->GetVisible()) {
    const TRect r = ClientBounds();
    FDetailsSiteViewInfo->Calculate(r.left, r.top);
  }
}

// The site is asked first. Where it finds nothing, a hit test of the "none" class is returned in
// place of null, so callers can read its code and ViewInfo without testing the pointer.
TcxCustomGridHitTest* TcxGridViewInfo::GetHitTest(Integer X, Integer Y) {
  if (FDetailsSiteViewInfo)
    if (TcxCustomGridHitTest* result = FDetailsSiteViewInfo->GetHitTest(TPoint{X, Y})) return result;
  TcxCustomGridHitTest* result = TcxCustomGridHitTest::Instance(TcxGridNoneHitTest::StaticClass(), TPoint{X, Y});
  result->ViewInfo = nullptr;
  return result;
}

// =======================================================================================
// The grid control.

TcxCustomGrid::TcxCustomGrid(TComponent* AOwner) : TcxControl(AOwner) {
  SetBorderStyle(cxcbsDefault);
  // The focused view's site is the tab stop (TabStop passes on to it): the grid around it is
  // none, or Shift+Tab from the site would stop on the grid, which hands the focus back.
  TWinControl::SetTabStop(false);
}

// The root level comes before the handlers because creating the view info creates the top site
// from that level. The default size follows once both are in place.
void TcxCustomGrid::AfterConstruction() {
  inherited::AfterConstruction();
  CreateRootLevel();
  CreateHandlers();
  SetWidth(250);
  SetHeight(200);
}

// The root level is an invisible container for the top levels. It has no component owner,
// FRootLevel holds it, and its zero frame width and hidden tabs keep it from taking space around
// the first shown view.
void TcxCustomGrid::CreateRootLevel() {
  FRootLevel.reset(As<TcxGridLevel>(GetLevelClass()->CreateInstance(nullptr)));
  FRootLevel->setControl(this);
  FRootLevel->Options()->SetDetailFrameWidth(0);
  FRootLevel->Options()->SetDetailTabsPosition(dtpNone);
}

void TcxCustomGrid::CreateHandlers() {
  FController.reset(As<TcxGridController>(GetControllerClass()->CreateInstance(this)));
  FPainter.reset(As<TcxGridPainter>(GetPainterClass()->CreateInstance(this)));
  FViewInfo.reset(As<TcxGridViewInfo>(GetViewInfoClass()->CreateInstance(this)));
  FNavigatorNotifier.reset(new TcxNavigatorControlNotifier());
}

// Taken down in the reverse order of creation, so the view info goes before the painter and the
// controller.
void TcxCustomGrid::DestroyHandlers() {
  FNavigatorNotifier.reset();
  FViewInfo.reset();
  FPainter.reset();
  FController.reset();
}

void TcxCustomGrid::BeforeDestruction() {
  inherited::BeforeDestruction();
  // The views' sites are hidden while levels, views and view infos still exist; after
  // DestroyHandlers and the release of the root level they could no longer be reached this way.
  for (Integer i = 0; i < FRootLevel->VisibleCount(); ++i) {
    TcxCustomGridView* view = FRootLevel->VisibleItems(i)->GridView();
    if (view && view->ViewInfo()) view->ViewInfo()->UpdateSiteVisibility(false);
  }
  DestroyHandlers();
  FRootLevel.reset();
  // The views belong to the grid: freed last first (each leaves the list as it goes).
  while (!FViews.empty()) FViews.back()->Free();
  // Freed after the views, because a view that leaves calls RemoveViewChanges, which reads the
  // queued objects. What remains are changes not tied to a removed view, such as grid-wide ones.
  for (TcxCustomGridChange* change : FChanges) change->Free();
  FChanges.clear();
}

TcxCustomGrid::~TcxCustomGrid() = default;

// --- The update queue.

void TcxCustomGrid::EndUpdate() {
  if (FUpdateLockCount == 0) return;
  if (--FUpdateLockCount == 0) ProcessChanges();
}

// Discards the queue instead of running it, but just when the outermost lock goes. Cancelling an
// inner lock leaves the queued changes to the outer one, whose EndUpdate still runs them.
void TcxCustomGrid::CancelUpdate() {
  if (FUpdateLockCount == 0) return;
  if (--FUpdateLockCount == 0) {
    // The queue is emptied before the objects are freed, so FChanges holds no pointers to freed
    // changes in the meantime.
    std::vector<TcxCustomGridChange*> changes;
    changes.swap(FChanges);
    for (TcxCustomGridChange* change : changes) change->Free();
  }
}

// Takes ownership of AChange; the caller must not use it afterwards, as it may already have run
// and been freed. A change that cannot be queued runs at once even under a lock.
void TcxCustomGrid::AddChange(TcxCustomGridChange* AChange) {
  if (AChange->CanQueue() && FUpdateLockCount != 0)
    FChanges.push_back(AChange);
  else
    ExecuteChange(AChange);
}

// Frees the change whether it runs, raises or is dropped because the grid is being destroyed. The
// grid is handed to the change before Execute, since a change with a null view has no other way to
// reach it. The focus snapshot lets the focus questions asked during the run share one answer.
void TcxCustomGrid::ExecuteChange(TcxCustomGridChange* AChange) {
  TObjectPtr<TcxCustomGridChange> change(AChange);
  if (IsDestroying()) return;
  change->SetControl(this);
  FocusSnapshot focus(this);
  change->Execute();
}

void TcxCustomGrid::ProcessChanges() {
  // Duplicates: a change equal to one already kept goes.
  std::vector<TcxCustomGridChange*> work;
  std::vector<TcxCustomGridChange*> queued;
  // Swapping leaves FChanges empty, so changes queued while these run collect in a fresh list and
  // do not disturb the loop.
  queued.swap(FChanges);
  for (TcxCustomGridChange* change : queued) {
    const bool duplicate = change->CanMerge() &&
                           std::any_of(work.begin(), work.end(), [&](TcxCustomGridChange* kept) { return kept->IsEqual(change); });
    if (duplicate)
      change->Free();
    else
      work.push_back(change);
  }
  // Superseded: a change covered by a later kept one goes.
  for (size_t i = 0; i < work.size();) {
    bool covered = false;
    for (size_t j = i + 1; j < work.size() && !covered; ++j) covered = work[i]->IsCoveredBy(work[j]);
    if (covered) {
      work[i]->Free();
      work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  // The rest in order. A change that raises ends the processing; the changes after it
  // are freed unrun, so none is lost in memory or left to run at a later unlock.
  size_t next = 0;
  ScopeExit freeUnrun([&] {
    for (size_t j = next; j < work.size(); ++j) work[j]->Free();
  });
  while (next < work.size()) ExecuteChange(work[next++]);
}

// Drops the queued changes that point to a view leaving the grid, so that a later EndUpdate does
// not run them on it. The predicate frees as it selects, which works because remove_if applies it
// exactly once to each element.
void TcxCustomGrid::RemoveViewChanges(TcxCustomGridView* AView) {
  auto it = std::remove_if(FChanges.begin(), FChanges.end(), [&](TcxCustomGridChange* change) {
    auto* viewChange = dynamic_cast<TcxCustomGridViewChange*>(change);
    if (!viewChange || viewChange->GridView() != AView) return false;
    change->Free();
    return true;
  });
  FChanges.erase(it, FChanges.end());
}

// Requests made while the grid is being loaded are ignored, as the levels and views may be
// incomplete; Loaded asks for one layout at the end.
void TcxCustomGrid::LayoutChanged() {
  if (IsLoading()) return;
  AddChange(new TcxGridLayoutChange(nullptr));
}

void TcxCustomGrid::SizeChanged() {
  if (IsLoading()) return;
  AddChange(new TcxGridSizeChange(nullptr, false, false));
}

void TcxCustomGrid::InvalidateViews(bool ALayout) {
  if (ALayout)
    LayoutChanged();
  else
    Invalidate();
  // Refreshes the active view, then descends through the visible levels below each view it finds.
  // A level without a view ends its branch. The function object is captured by reference so that
  // it can call itself.
  std::function<void(TcxCustomGridView*)> refresh = [&](TcxCustomGridView* view) {
    if (!view) return;
    view->RefreshView(ALayout);
    if (TcxGridLevel* level = view->Level())
      for (Integer i = 0; i < level->VisibleCount(); ++i) refresh(level->VisibleItems(i)->GridView());
  };
  refresh(ActiveView());
}

// --- Levels and views.

Integer TcxCustomGrid::LevelCount() const { return FRootLevel ? FRootLevel->Count() : 0; }
TcxGridLevel* TcxCustomGrid::Levels(Integer Index) const { return FRootLevel->Items(Index); }

TcxCustomGridView* TcxCustomGrid::GetActiveView() const { return FActiveLevel ? FActiveLevel->GridView() : nullptr; }

// A null level asks for the first visible one, unless the grid is being destroyed. With no active
// level and a visible level L, passing null therefore activates L, which is why the first test
// returns early just for a non-null level.
void TcxCustomGrid::SetActiveLevel(TcxGridLevel* ALevel) {
  if (ALevel == FActiveLevel && ALevel) return;
  if (!ALevel && !IsDestroying() && FRootLevel && FRootLevel->VisibleCount() > 0) ALevel = FRootLevel->VisibleItems(0);
  if (ALevel == FActiveLevel) return;
  // Assigned before the size change and the focus move, since both find the active view through
  // FActiveLevel. The field is read again after the event, so a level chosen by the event's
  // handler is the one whose view gets the focus.
  FActiveLevel = ALevel;
  SizeChanged();
  if (!IsLoading() && FActiveLevel) DoActiveTabChanged(FActiveLevel);
  SetFocusedView(FActiveLevel ? FActiveLevel->GridView() : nullptr);
}

// Prefers the nearest master that is not being destroyed, then the first top level, visible or
// not, that has a living view. Null means that no view is left to take the focus.
TcxCustomGridView* TcxCustomGrid::FindFocusedViewReplacement(TcxCustomGridView* AOldFocusedView) {
  for (TcxCustomGridView* master = AOldFocusedView ? AOldFocusedView->MasterGridView() : nullptr; master;
       master = master->MasterGridView())
    if (!master->IsDestroying()) return master;
  for (Integer i = 0; FRootLevel && i < FRootLevel->Count(); ++i) {
    TcxCustomGridView* view = FRootLevel->Items(i)->GridView();
    if (view && !view->IsDestroying()) return view;
  }
  return nullptr;
}

// Moves the focus between views: the old one is told first, then the new one, then the grid's
// listeners. A view that cannot take focus changes nothing. Clearing the focus while an active
// view exists, or naming a view being destroyed, looks for a replacement: clearing it from detail
// D of master M focuses M.
void TcxCustomGrid::SetFocusedView(TcxCustomGridView* AView) {
  if (AView && !AView->CanFocus()) return;
  if (AView == FFocusedView) return;
  if (!IsDestroying() && ((!AView && ActiveView()) || (AView && AView->IsDestroying()))) {
    AView = FindFocusedViewReplacement(FFocusedView);
    // When the replacement is the view already focused, the request to leave it must still be met,
    // so the focus becomes empty. A lone top view that is cleared ends this way.
    if (AView && (AView == FFocusedView || AView->IsDestroying())) AView = nullptr;
    if (AView == FFocusedView) return;
  }
  TcxCustomGridView* old = FFocusedView;
  FFocusedView = AView;
  if (old) {
    // The keyboard focus is noted before the old view is told, as its reaction may give the focus
    // up. If it did, the grid's own window takes it, so that the keyboard does not leave the grid.
    // Should FocusChanged raise, the scope exit puts the old view back.
    const bool hadFocus = IsFocused();
    ScopeExit focusBack([this, old] { SetFocusedView(old); });
    old->FocusChanged(false);
    focusBack.Dismiss();
    if (hadFocus && !IsFocused() && CanFocus() && HandleAllocated()) SetFocus();
  }
  if (FFocusedView) {
    FFocusedView->FocusChanged(true);
    // FFocusedView is tested again because the notification before it can move or clear the focus.
    // Activating the level brings the view's tab to the front.
    if (FFocusedView && FFocusedView->Level()) FFocusedView->Level()->SetActive(true);
  } else if (Focused() && CanFocusWithParentForm()) {
    SetFocus();
  }
  FocusedViewChanged(old, FFocusedView);
}

// For use after a view's ability to take focus may have changed. The active view is preferred; if
// it cannot take focus either, SetFocusedView(nullptr) looks for a replacement.
void TcxCustomGrid::CheckFocusedView() {
  if (!FFocusedView || FFocusedView->CanFocus()) return;
  TcxCustomGridView* active = ActiveView();
  if (active && active->CanFocus())
    active->SetFocused(true);
  else
    SetFocusedView(nullptr);
}

// Adding a view twice has no effect. RemoveView erases one entry, so a duplicate would leave a
// pointer behind in the list.
void TcxCustomGrid::AddView(TcxCustomGridView* AView) {
  if (std::find(FViews.begin(), FViews.end(), AView) == FViews.end()) FViews.push_back(AView);
}

void TcxCustomGrid::RemoveView(TcxCustomGridView* AView) {
  auto it = std::find(FViews.begin(), FViews.end(), AView);
  if (it == FViews.end()) return;
  FViews.erase(it);
  RemoveViewChanges(AView);
  // The field is cleared before SetFocusedView runs, so the departing view is not treated as the
  // old one and gets no FocusChanged call. If no replacement exists, both values are null and
  // SetFocusedView returns at once.
  if (FFocusedView == AView) {
    // A view leaving the grid hands the focus on (to its master, or the first view).
    FFocusedView = nullptr;
    if (!IsDestroying()) SetFocusedView(FindFocusedViewReplacement(AView));
  }
}

void TcxCustomGrid::AddChildComponent(TComponent* AComponent) { inherited::AddChildComponent(AComponent); }
void TcxCustomGrid::RemoveChildComponent(TComponent* AComponent) { inherited::RemoveChildComponent(AComponent); }

// --- Focus.

TcxCustomGrid::FocusSnapshot::FocusSnapshot(TcxCustomGrid* AGrid) : FGrid(AGrid) {
  if (!AGrid) return;
  ++AGrid->FFocusSnapshots;
  AGrid->AddDestroyGuard(&FGrid);
}

TcxCustomGrid::FocusSnapshot::~FocusSnapshot() {
  if (!FGrid) return;
  auto* grid = static_cast<TcxCustomGrid*>(FGrid);
  grid->RemoveDestroyGuard(&FGrid);
  // Just the outermost snapshot forgets the answer, setting it to -1 for "not asked yet"; 0 and 1
  // are the known answers.
  if (--grid->FFocusSnapshots == 0) grid->FSnapshotFocused = -1;
}

// Inside a snapshot the system is asked on the first call and the stored answer serves the later
// ones, so a paint that asks many times costs one query. Outside a snapshot each call asks anew.
bool TcxCustomGrid::IsFocused() {
  if (FFocusSnapshots > 0) {
    if (FSnapshotFocused < 0) FSnapshotFocused = askFocused() ? 1 : 0;
    return FSnapshotFocused != 0;
  }
  return askFocused();
}

bool TcxCustomGrid::askFocused() {
  if (!HandleAllocated()) return false;
  // One question to the system serves the grid's window and the active control's.
  HWND focus = GetFocus();
  if (focus == WindowHandle()) return true;
  // The grid's own window did not have the focus, so the form's active control is looked at.
  // IsChild accepts descendants at any depth, which includes an editor inside a view's site.
  TCustomForm* form = GetParentForm(this);
  TWinControl* active = form ? form->ActiveControl() : nullptr;
  // The form's active control, inside the grid, holds the keyboard: asking it again would
  // be a second question to the system with the same answer.
  return active && active != this && active->HandleAllocated() && focus == active->WindowHandle() &&
         IsChild(WindowHandle(), focus);
}

void TcxCustomGrid::FocusChanged() {
  FocusMoved();
  inherited::FocusChanged();
  if (!IsDestroying() && Focused() && FFocusedView) FFocusedView->FocusChanged(true);
}

// Gaining focus is reported once. A loss is reported just when the keyboard has really left the
// grid, so moving from the grid's window to a site or editor within it does not count.
void TcxCustomGrid::SetControlFocused(bool AFocused) {
  if (IsDestroying()) return;
  if ((AFocused && !FControlFocused) || (!AFocused && !IsFocused())) {
    FControlFocused = AFocused;
    FController->ControlFocusChanged();
  }
}

void TcxCustomGrid::SetTabStop(bool Value) {
  FTabStop = Value;
  if (FFocusedView) FFocusedView->SetTabStop(true);
}

TcxGridLevelOptions* TcxCustomGrid::RootLevelOptions() const { return FRootLevel->Options(); }
TcxGridLevelStyles* TcxCustomGrid::RootLevelStyles() const { return FRootLevel->Styles(); }

// --- Streaming, renaming, painting, input.

void TcxCustomGrid::GetChildren(TGetChildProc Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  for (TcxCustomGridView* view : FViews)
    if (view->Owner() == Root) Proc(view);
  for (Integer i = 0; i < FRootLevel->Count(); ++i)
    if (FRootLevel->Items(i)->Owner() == Root) Proc(FRootLevel->Items(i));
}

void TcxCustomGrid::SetName(const std::string& NewName) {
  // The old name must be read before the inherited call replaces it. A first naming, with an empty
  // old name, or an unchanged name leaves the children as they are.
  const std::string oldName = Name();
  inherited::SetName(NewName);
  if (oldName.empty() || oldName == Name()) return;
  std::vector<TComponent*> children(FViews.begin(), FViews.end());
  // Collects named levels at any depth; an unnamed level is skipped but its sublevels are still
  // visited.
  std::function<void(TcxGridLevel*)> collect = [&](TcxGridLevel* level) {
    for (Integer i = 0; i < level->Count(); ++i) {
      if (!level->Items(i)->Name().empty()) children.push_back(level->Items(i));
      collect(level->Items(i));
    }
  };
  collect(FRootLevel.get());
  cxGridRenameChildComponents(
      this, Owner(), Name(), [&](Integer i) { return children[static_cast<size_t>(i)]; },
      static_cast<Integer>(children.size()), oldName);
}

// The inherited call comes first so that loading has ended before LayoutChanged tests for it.
void TcxCustomGrid::Loaded() {
  inherited::Loaded();
  BeginUpdate();
  LayoutChanged();
  EndUpdate();
}

void TcxCustomGrid::Paint() {
  FocusSnapshot focus(this);
  inherited::Paint();
  FPainter->Paint();
}

void TcxCustomGrid::BoundsChanged() {
  SizeChanged();
  inherited::BoundsChanged();
}

// The views take over the new look before the size change is submitted, so the layout measures
// with the new fonts and borders.
void TcxCustomGrid::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  inherited::LookAndFeelChanged(Sender, AChangedValues);
  for (TcxCustomGridView* view : FViews) view->LookAndFeelChanged();
  SizeChanged();
}

void TcxCustomGrid::CancelMouseOperations() {
  inherited::CancelMouseOperations();
  if (FController) FController->CancelMouseOperations();
}

// The controller's cursor wins; crDefault from it means no preference and leaves the choice to the
// inherited control.
TCursor TcxCustomGrid::GetCurrentCursor(Integer X, Integer Y) {
  TCursor result = FController ? FController->GetCursor(X, Y) : crDefault;
  return result != crDefault ? result : inherited::GetCurrentCursor(X, Y);
}

void TcxCustomGrid::KeyDown(Word& Key, TShiftState Shift) { inherited::KeyDown(Key, Shift); }

void TcxCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  FController->MouseDown(Button, Shift, X, Y);
}

void TcxCustomGrid::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  inherited::DragOver(Source, X, Y, State, Accept);
  if (FController) FController->DragOver(Source, X, Y, State, Accept);
}

// The waiting drag-open request is dropped before the inherited handling, so a tab cannot open
// once the drag has ended.
void TcxCustomGrid::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  if (FController) FController->EndDrag(Target, X, Y);
  inherited::DoEndDrag(Target, X, Y);
}

void TcxCustomGrid::DoStartDrag(TDragObject*& DragObject) {
  inherited::DoStartDrag(DragObject);
  if (FController) FController->StartDrag(DragObject);
}

void TcxCustomGrid::DoActiveTabChanged(TcxGridLevel* ALevel) {
  if (OnActiveTabChanged) OnActiveTabChanged(this, ALevel);
}

void TcxCustomGrid::DoLayoutChanged(TcxCustomGridView* AGridView) {
  if (OnLayoutChanged) OnLayoutChanged(this, AGridView);
}

// Navigators are told before the event handler runs. Nothing is reported during destruction, when
// the views may be partly gone.
void TcxCustomGrid::FocusedViewChanged(TcxCustomGridView* APrevFocusedView, TcxCustomGridView* AFocusedView) {
  if (IsDestroying()) return;
  if (FNavigatorNotifier) FNavigatorNotifier->Notify();
  if (OnFocusedViewChanged) OnFocusedViewChanged(this, APrevFocusedView, AFocusedView);
}

// =======================================================================================
// The navigator of the focused view.

HRESULT STDMETHODCALLTYPE TcxCustomGrid::QueryInterface(const ::IID& riid, void** obj) {
  return TcxControl::QueryInterface(riid, obj);
}
ULONG STDMETHODCALLTYPE TcxCustomGrid::_AddRef() { return TcxControl::_AddRef(); }
ULONG STDMETHODCALLTYPE TcxCustomGrid::_Release() { return TcxControl::_Release(); }

// Looked up on each call, so the navigator follows the focused view without being attached again.
// With no focused view, or one that does not implement IcxNavigator, the result is null: the
// queries answer false, IsBof and IsEof included, and the actions do nothing.
IcxNavigator* TcxCustomGrid::focusedNavigator() const { return dynamic_cast<IcxNavigator*>(FFocusedView); }

bool TcxCustomGrid::CanDelete() {
  IcxNavigator* navigator = focusedNavigator();
  return navigator && navigator->CanDelete();
}
bool TcxCustomGrid::CanEdit() {
  IcxNavigator* navigator = focusedNavigator();
  return navigator && navigator->CanEdit();
}
bool TcxCustomGrid::CanInsert() {
  IcxNavigator* navigator = focusedNavigator();
  return navigator && navigator->CanInsert();
}
bool TcxCustomGrid::IsBof() {
  IcxNavigator* navigator = focusedNavigator();
  return navigator && navigator->IsBof();
}
bool TcxCustomGrid::IsBookmarkAvailable() {
  IcxNavigator* navigator = focusedNavigator();
  return navigator && navigator->IsBookmarkAvailable();
}
bool TcxCustomGrid::IsEditing() {
  IcxNavigator* navigator = focusedNavigator();
  return navigator && navigator->IsEditing();
}
bool TcxCustomGrid::IsEof() {
  IcxNavigator* navigator = focusedNavigator();
  return navigator && navigator->IsEof();
}
void TcxCustomGrid::ClearBookmark() {
  if (IcxNavigator* navigator = focusedNavigator()) navigator->ClearBookmark();
}
void TcxCustomGrid::DoAction(Integer AButtonIndex) {
  if (IcxNavigator* navigator = focusedNavigator()) navigator->DoAction(AButtonIndex);
}

// =======================================================================================
// Class descriptors.

RTL_IMPLEMENT_CLASS(TcxCustomGridViewChange)
RTL_IMPLEMENT_CLASS(TcxGridLayoutChange)
RTL_IMPLEMENT_CLASS(TcxGridSizeChange)
RTL_IMPLEMENT_CLASS(TcxGridViewChange)
RTL_IMPLEMENT_CLASS(TcxGridControlFocusChange)
RTL_IMPLEMENT_CLASS(TcxCustomGridHandler)
RTL_IMPLEMENT_CLASS(TcxGridDragOpenInfoTab)
RTL_IMPLEMENT_CLASS(TcxGridController)
RTL_IMPLEMENT_CLASS(TcxGridTopDetailsSiteViewInfo)
RTL_IMPLEMENT_CLASS(TcxGridPainter)
RTL_IMPLEMENT_CLASS(TcxGridViewInfo)
RTL_BEGIN_CLASS(TcxCustomGrid)
  b.Interface<IcxNavigator>();
RTL_END_CLASS

RTL_BEGIN_CLASS(TcxGrid)
  using T = TcxGrid;
  publishPlacement(b);
  // The defaults here tell the streaming system which values need not be stored; they do not set
  // anything. Each must agree with the value a new grid starts with, as cxcbsDefault does with the
  // constructor, or a saved form would load differently.
  b.Property("BorderStyle", &T::BorderStyle, &T::SetBorderStyle).Default(cxcbsDefault);
  b.Property("DragOpening", &T::DragOpening, &T::SetDragOpening).Default(true);
  b.Property("DragOpeningWaitTime", &T::DragOpeningWaitTime, &T::SetDragOpeningWaitTime).Default(500);
  PUBLISH(TabOrder).Default(-1);
  PUBLISH(TabStop).Default(true);
  PUBLISH(Visible).Default(true);
  // GetChildren hands on the root level's children but not the root level, so its options and
  // styles are stored as properties of the grid.
  b.Property("RootLevelOptions", &T::RootLevelOptions, &T::SetRootLevelOptions);
  b.Property("RootLevelStyles", &T::RootLevelStyles, &T::SetRootLevelStyles);
  b.Property("RootLevelStylesEvents", &T::RootLevelStylesEvents, &T::SetRootLevelStylesEvents);
  b.Property("OnActiveTabChanged", &T::OnActiveTabChanged, &T::OnActiveTabChanged);
  b.Property("OnFocusedViewChanged", &T::OnFocusedViewChanged, &T::OnFocusedViewChanged);
  b.Property("OnLayoutChanged", &T::OnLayoutChanged, &T::OnLayoutChanged);
RTL_END_CLASS

namespace cxGridUnit {
// Registration lets a form description create the grid from its class name, so it has to happen
// before such a form is loaded.
void Initialize() { RegisterClass(TcxGrid::StaticClass()); }
void Finalize() {}
}  // namespace cxGridUnit
