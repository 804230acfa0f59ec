// The tabular view's customization form and its list of columns that are not shown.
#include "cx/grid/cxGridCustomizationForm.h"

#include <algorithm>

#include "cx/foundation/cxControls.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "platform/gui/FormsApplication.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

const TResStringRec scxGridCustomizationFormCaption = {nullptr, 64696};
const TResStringRec scxGridCustomizationFormColumnsPageCaption = {nullptr, 64697};

namespace {

// Leaves AFont selected in the canvas afterwards. "Qq" joins a capital to a letter with a
// descender, so the height covers both extremes of a line.
Integer fontTextHeight(TCanvas* ACanvas, TFont* AFont) {
  ACanvas->SetFont(AFont);
  return ACanvas->TextHeight("Qq");
}

}  // namespace

// =======================================================================================
// The items list.

RTL_BEGIN_CLASS(TcxCustomGridTableItemsListBox)
  using T = TcxCustomGridTableItemsListBox;
  // What the constructor sets differs from the list box's own defaults.
  PUBLISH(Style).Default(lbOwnerDrawFixed);
  PUBLISH(BorderStyle).Default(bsNone);
  PUBLISH(Color).Default(clBtnFace);
  PUBLISH(Sorted).Default(true);
  b.Message(WM_NCCALCSIZE, &TcxCustomGridTableItemsListBox::WMNCCalcSize);
  b.Message(WM_NCPAINT, &TcxCustomGridTableItemsListBox::WMNCPaint);
  b.Message(WM_CANCELMODE, &TcxCustomGridTableItemsListBox::WMCancelMode);
RTL_END_CLASS

TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox(TComponent* AOwner) : TListBox(AOwner) {
  // The border is chosen last because it depends on the view, found through the owner: the form
  // must already be the owner and hold its controller when the list is created.
  SetColor(clBtnFace);
  SetSorted(true);
  SetStyle(lbOwnerDrawFixed);
  FCanvas.reset(new TcxCanvas(Canvas()));
  SetBorderStyle(hasOwnBorder() ? bsSingle : bsNone);
}

// Null when the owner is some other component. GridView() then returns null too, and the callers
// test for that instead of assuming a form.
TcxGridTableCustomizationForm* TcxCustomGridTableItemsListBox::Form() const {
  return dynamic_cast<TcxGridTableCustomizationForm*>(Owner());
}

TcxGridTableView* TcxCustomGridTableItemsListBox::GridView() const { return Form() ? Form()->GridView() : nullptr; }

// A painter whose header edges are wider than one pixel gets a real window border. With thinner
// edges, or no view, the style is bsNone and the two non-client handlers below supply a one-pixel
// edge.
bool TcxCustomGridTableItemsListBox::hasOwnBorder() {
  TcxGridTableView* view = GridView();
  return view && view->LookAndFeelPainter()->GetHeaderEdgeWidth() > 1;
}

void TcxCustomGridTableItemsListBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Each row is a header cell drawn across the full width, so a change of width has to repaint the
  // whole window. Without this style the old right-hand edges would stay in the middle of the
  // rows.
  Params.WindowClass.style |= CS_HREDRAW;
}

void TcxCustomGridTableItemsListBox::CreateWnd() {
  inherited::CreateWnd();
  // recalcItemHeight does nothing until a window handle exists, so the height is worked out here,
  // each time the window is created.
  recalcItemHeight();
}

void TcxCustomGridTableItemsListBox::recalcItemHeight() {
  TcxGridTableView* view = GridView();
  if (!view || !HandleAllocated()) return;
  Integer edge = view->LookAndFeelPainter()->GetHeaderEdgeWidth();
  // With a text height of 13 and an edge of 2 this gives 13 + 4 + 4 = 21. DrawItem takes the edge
  // off top and bottom, leaving 17 pixels for the text.
  SetItemHeight(fontTextHeight(Canvas(), Font()) + 2 * edge + 4);
}

void TcxCustomGridTableItemsListBox::RefreshItems() {
  // The painter may have changed since the last refresh, so the border and the row height are
  // derived again before a descendant refills the list.
  SetBorderStyle(hasOwnBorder() ? bsSingle : bsNone);
  recalcItemHeight();
}

// Without a border of its own the list draws a thin sunken edge inside its window.
void TcxCustomGridTableItemsListBox::WMNCCalcSize(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (BorderStyle() == bsNone) {
    // The message carries either a full NCCALCSIZE_PARAMS or a single RECT. Since rgrc[0] is the
    // first member, its address is right for both. The inherited handler has already turned it
    // into the client area, which now loses one pixel on each side for WMNCPaint to draw in.
    auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(Message.LParam);
    InflateRect(&params->rgrc[0], -1, -1);
  }
}

void TcxCustomGridTableItemsListBox::WMNCPaint(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (BorderStyle() != bsNone) return;
  // The edge lies outside the client area, so a window device context is needed. Its origin is the
  // window's own corner, hence the shift: a window at (200,150)-(380,400) is drawn as
  // (0,0)-(180,250).
  HDC dc = GetWindowDC(Handle());
  RECT r;
  GetWindowRect(Handle(), &r);
  OffsetRect(&r, -r.left, -r.top);
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  ReleaseDC(Handle(), dc);
}

void TcxCustomGridTableItemsListBox::WMCancelMode(TMessage& Message) {
  // Forgets the pending press, so that a later mouse move can't start a drag from a press that was
  // cancelled.
  FPressedIndex = -1;
  INHERITED_MESSAGE(Message);
}

void TcxCustomGridTableItemsListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  TcxGridTableView* view = GridView();
  // An owner-drawn list can be asked to draw item -1, for instance to show the focus while it is
  // empty, so the index is checked before any text is read.
  if (!view || Index < 0 || Index >= Items()->Count()) return;
  TcxCustomLookAndFeelPainterClass painter = view->LookAndFeelPainter();
  Integer edge = painter->GetHeaderEdgeWidth();
  TRect text = Rect;
  // With an edge of 2 the text starts 4 pixels in from the left and right but only 2 from the top
  // and bottom.
  InflateRect(text, -(edge + 2), -edge);
  bool focused = State.Contains(odFocused) || State.Contains(odSelected);
  painter->DrawHeaderCell(FCanvas.get(), Rect, text, TcxBorders{}, cxBordersAll, focused ? cxbsHot : cxbsNormal,
                          taLeftJustify, vaCenter, false, view->OptionsView()->HeaderEndEllipsis(),
                          Items()->Strings(Index), Font(), clBtnText, clBtnFace);
  if (focused) {
    TRect pressed = Rect;
    InflateRect(pressed, -edge, -edge);
    painter->DrawHeaderPressed(FCanvas.get(), pressed);
    RECT frame = Rect;
    DrawFocusRect(Canvas()->Handle(), &frame);
  }
}

void TcxCustomGridTableItemsListBox::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  // The key arrives here, but the drag belongs to the grid's site, so Escape is passed on to it.
  // Key is tested after the inherited call, which may have changed it.
  if (Key == VK_ESCAPE && GridView() && GridView()->Site()) GridView()->Site()->FinishDragAndDrop(false);
}

void TcxCustomGridTableItemsListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A press only records the item and the point; MouseMove decides whether it becomes a drag. A
  // press below the last item gives -1 and records nothing.
  Integer index = ItemAtPos(TPoint{X, Y}, true);
  if (index < 0) return;
  FPressedIndex = index;
  FMouseDownPos = TPoint{X, Y};
}

void TcxCustomGridTableItemsListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (FPressedIndex < 0) return;
  TPoint p{X, Y};
  Integer under = ItemAtPos(p, true);
  // The press stays a click while the pointer is within the drag threshold and over the pressed
  // item or no item at all. Moving onto a neighbour starts the drag at once: press item 2 at its
  // lower edge, move one pixel down to item 3, and the test fails although the distance is tiny.
  if (cxIsPointInDragThreshold(FMouseDownPos, X, Y) && (under == FPressedIndex || under < 0)) return;
  TcxGridTableView* view = GridView();
  // The hit test has to be fetched before FPressedIndex is reset, because GetDragHitTest finds its
  // column through it. The reset comes before the exits below, so one press makes at most one
  // attempt to drag.
  TcxCustomGridHitTest* hitTest = GetDragHitTest();
  FPressedIndex = -1;
  if (!view || !hitTest || !hitTest->DragAndDropObjectClass()) return;
  TcxGridSite* site = view->Site();
  // The drag starts from where the button went down, not from where the pointer is now. The point
  // passes through screen coordinates because the list and the site are different windows.
  TPoint sitePoint = site->ScreenToClient(ClientToScreen(FMouseDownPos));
  site->SetDragAndDropObjectClass(hitTest->DragAndDropObjectClass());
  if (auto* object = dynamic_cast<TcxCustomGridDragAndDropObject*>(site->DragAndDropObject()))
    object->InitFromHitTest(sitePoint, hitTest);
  // The list gives the mouse up: the site follows it from here.
  if (GetCapture() == Handle()) ReleaseCapture();
  site->BeginDragAndDrop();
}

void TcxCustomGridTableItemsListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  FPressedIndex = -1;
}

// Describes the pressed item as if a column header had been hit, so the site can run its ordinary
// header drag. There is no header on screen for it, hence the null ViewInfo and the point (-1,-1);
// ColumnContainerKind records that the column comes from this form.
TcxCustomGridHitTest* TcxGridTableColumnsListBox::GetDragHitTest() {
  TcxGridColumn* column = ColumnAt(PressedIndex());
  if (!column) return nullptr;
  auto* hit = static_cast<TcxGridColumnHeaderHitTest*>(
      TcxCustomGridHitTest::Instance(TcxGridColumnHeaderHitTest::StaticClass(), TPoint{-1, -1}));
  hit->ViewInfo = nullptr;
  hit->GridView = GridView();
  hit->Column = column;
  hit->ColumnContainerKind = columnContainerCustomizationForm;
  return hit;
}

TcxGridColumn* TcxGridTableColumnsListBox::ColumnAt(Integer Index) const {
  // An index of -1, meaning nothing is pressed, gives null; GetDragHitTest then returns null as
  // well and no drag begins.
  if (Index < 0 || Index >= Items()->Count()) return nullptr;
  // The unchecked cast holds because RefreshItems stores nothing but TcxGridColumn pointers as the
  // objects.
  return static_cast<TcxGridColumn*>(Items()->Objects(Index));
}

void TcxGridTableColumnsListBox::RefreshItems() {
  inherited::RefreshItems();
  TcxGridTableView* view = GridView();
  TStrings* items = Items();
  items->BeginUpdate();
  // Ends the update on every way out, including the early return that leaves the list empty when
  // there is no view.
  ScopeExit endUpdate([items] { items->EndUpdate(); });
  items->Clear();
  if (!view) return;
  for (Integer i = 0; i < view->ItemCount(); ++i) {
    auto* column = dynamic_cast<TcxGridColumn*>(view->Items(i));
    // The list is sorted by caption, so a row's position says nothing about the item's index in
    // the view: "Zip" at item 0 and "City" at item 3 become rows 1 and 0. That is why the column
    // itself is stored beside its caption.
    if (column && !column->Hidden() && !column->Visible()) items->AddObject(column->Caption(), column);
  }
}

// =======================================================================================
// The form.

TcxGridTableCustomizationForm::TcxGridTableCustomizationForm(TcxGridTableController* AController)
    : TForm(nullptr, 0), FController(AController) {
  SetCaption(cxGetResourceString(&scxGridCustomizationFormCaption));
  SetBorderStyle(bsSizeToolWin);
  // The font must be set before CalculateMetrics, which derives the margin from it, and the margin
  // before CreateControls, which places the page control by it.
  if (GridView() && GridView()->Site()) Font()->Assign(GridView()->Site()->Font());
  CalculateMetrics();
  CreateControls();
}

TcxGridTableCustomizationForm::~TcxGridTableCustomizationForm() {
  // The timer goes first so that no tick reaches a form being destroyed. The controller is told
  // next; if it started the destruction itself, it has already cleared its pointer and ignores the
  // call.
  FVisibilityTimer.reset();
  if (FController) FController->customizationFormDestroyed(this);
}

TcxGridTableView* TcxGridTableCustomizationForm::GridView() const {
  return FController ? FController->GridView() : nullptr;
}

void TcxGridTableCustomizationForm::CalculateMetrics() {
  TBitmap measure;
  // Measured on a bitmap's canvas, which needs no window for the form. The division drops the
  // remainder: a text height of 13 gives a margin of 2.
  FMargin = fontTextHeight(measure.Canvas(), Font()) / 6;
}

void TcxGridTableCustomizationForm::CreateControls() {
  FPageControl = New<TPageControl>(this);
  TRect r;
  GetPageControlBounds(r);
  FPageControl->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
  FPageControl->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  FPageControl->SetParent(this);
  CreatePages();
  // The cast is unchecked, so an override of GetItemsListBoxClass must return
  // TcxGridTableColumnsListBox or a descendant. CreatePages has to run earlier because the list is
  // placed on FColumnsPage.
  FColumnsListBox = static_cast<TcxGridTableColumnsListBox*>(GetItemsListBoxClass()->CreateInstance(this));
  FColumnsListBox->SetAlign(alClient);
  FColumnsListBox->SetParent(FColumnsPage);
  FColumnsListBox->RefreshItems();
}

void TcxGridTableCustomizationForm::GetColumnsPageClientBounds(TRect& R) { R = FColumnsPage->ClientRect(); }

TClass TcxGridTableCustomizationForm::GetItemsListBoxClass() { return TcxGridTableColumnsListBox::StaticClass(); }

void TcxGridTableCustomizationForm::GetPageControlBounds(TRect& R) {
  R = ClientRect();
  InflateRect(R, -FMargin, -FMargin);
}

void TcxGridTableCustomizationForm::CreatePages() {
  TcxGridTableView* view = GridView();
  // The page is created even when columns may not be moved; only its tab is hidden. FColumnsPage
  // can therefore serve as the list's parent in both cases.
  FColumnsPage = CreatePage(cxGetResourceString(&scxGridCustomizationFormColumnsPageCaption),
                            view && view->OptionsCustomize()->ColumnMoving());
}

TTabSheet* TcxGridTableCustomizationForm::CreatePage(const std::string& ACaption, bool AVisible) {
  TTabSheet* page = New<TTabSheet>(this);
  page->SetCaption(ACaption);
  page->SetPageControl(FPageControl);
  page->SetTabVisible(AVisible);
  return page;
}

void TcxGridTableCustomizationForm::ActivatePage(TTabSheet* APage) {
  if (APage && APage->TabVisible()) FPageControl->SetActivePage(APage);
}

void TcxGridTableCustomizationForm::RefreshLists() {
  if (FColumnsListBox) FColumnsListBox->RefreshItems();
}

// A pop-up whose parent is the grid's window: it stays above the grid.
void TcxGridTableCustomizationForm::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= WS_POPUP;
  TcxGridTableView* view = GridView();
  // For a WS_POPUP window this handle names the owner, which keepAboveOwner later reads back with
  // GW_OWNER.
  if (view && view->Site()) Params.WndParent = view->Site()->Handle();
}

void TcxGridTableCustomizationForm::DoShow() {
  if (!FVisibilityTimer) {
    // Made without an owner component, so FVisibilityTimer alone frees it. It ticks ten times a
    // second and is created again if the form is shown after a close.
    FVisibilityTimer.reset(New<TTimer>(nullptr));
    FVisibilityTimer->SetInterval(100);
    FVisibilityTimer->SetOnTimer(TNotifyEvent(this, &TcxGridTableCustomizationForm::timerTick));
  }
  inherited::DoShow();
}

void TcxGridTableCustomizationForm::DoClose(TCloseAction& Action) {
  FVisibilityTimer.reset();
  // caFree makes closing destroy the form, and its destructor then lets the controller leave
  // customization mode. The inherited call gets Action by reference and can still change it.
  Action = caFree;
  inherited::DoClose(Action);
}

void TcxGridTableCustomizationForm::CheckVisibility() {
  TcxGridTableView* view = GridView();
  HWND mainWindow = Application->MainForm() && Application->MainForm()->HandleAllocated()
                        ? Application->MainForm()->Handle()
                        : nullptr;
  // A minimised main window only hides the form and leaves customization on, so a later tick can
  // bring it back. A grid that is gone or not visible ends customization altogether.
  if (mainWindow && IsIconic(mainWindow)) {
    if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
    return;
  }
  if (!view || !view->Site() || !view->Site()->HandleAllocated() || !IsWindowVisible(view->Site()->Handle())) {
    // Frees this form.
    FController->SetCustomization(false);
    // The form no longer exists here, so no member may be touched after the call above.
    return;
  }
  if (HandleAllocated() && !IsWindowVisible(Handle())) {
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    SetVisible(true);
  }
  keepAboveOwner();
}

// A click on the grid's window may raise it over the form: the form goes back on top of it,
// without taking the focus.
void TcxGridTableCustomizationForm::keepAboveOwner() {
  if (!HandleAllocated() || !IsWindowVisible(Handle())) return;
  HWND owner = GetWindow(Handle(), GW_OWNER);
  if (!owner) return;
  // Walks the windows above the form. Only if the owner is among them is the form moved, so an
  // ordinary tick leaves the stacking order alone.
  for (HWND above = GetWindow(Handle(), GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
    if (above == owner) {
      SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return;
    }
  }
}

RTL_IMPLEMENT_CLASS(TcxGridTableColumnsListBox)
RTL_IMPLEMENT_CLASS(TcxGridTableCustomizationForm)

// =======================================================================================
// The controller's side.

TcxGridTableController::~TcxGridTableController() { CloseCustomizationFormQuietly(); }

// Closes the form without calling the view's DoCustomization. The pointer is cleared before the
// form is freed, so the call back from its destructor finds no match and returns.
void TcxGridTableController::CloseCustomizationFormQuietly() {
  FCustomization = false;
  TcxGridTableCustomizationForm* form = FCustomizationForm;
  FCustomizationForm = nullptr;
  FreeObject(form);
}

TClass TcxGridTableController::GetCustomizationFormClass() { return TcxGridTableCustomizationForm::StaticClass(); }

void TcxGridTableController::GetCustomizationFormDefaultBounds(TRect& R) {
  TcxGridSite* site = GridView()->Site();
  TRect client = site->ClientRect();
  TPoint bottomRight = site->ClientToScreen(TPoint{client.right, client.bottom});
  R = TRect{bottomRight.x - 180, bottomRight.y - 300, bottomRight.x, bottomRight.y};
  auto* viewInfo = dynamic_cast<TcxGridTableViewInfo*>(GridView()->ViewInfo());
  if (viewInfo && viewInfo->HeaderViewInfo()) {
    Integer headerBottom = site->ClientToScreen(TPoint{0, viewInfo->HeaderViewInfo()->Bounds.bottom}).y;
    // The form moves down whole, keeping its size. With the client corner at (900,500) it starts
    // as (720,200)-(900,500); a header ending at 260 shifts it by 60 to (720,260)-(900,560).
    if (R.top < headerBottom) OffsetRect(R, 0, headerBottom - R.top);
  }
}

void TcxGridTableController::SetCustomization(bool Value) {
  if (FCustomization == Value) return;
  if (Value) {
    TcxGridTableView* view = GridView();
    if (!view || !view->Site()) return;
    TObject* object = GetCustomizationFormClass()->CreateInstance(this);
    // Owns the form until it has been shown, so an exception in between frees it.
    // FCustomizationForm is still null then, and the destructor's notice is ignored.
    TObjectPtr<TcxGridTableCustomizationForm> form(dynamic_cast<TcxGridTableCustomizationForm*>(object));
    if (!form) {
      FreeObject(object);
      return;
    }
    TRect r = FCustomizationFormBounds;
    if (IsRectEmpty(r)) GetCustomizationFormDefaultBounds(r);
    form->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    form->Show();
    FCustomizationForm = form.release();
    FCustomization = true;
  } else {
    // State and pointer are cleared before Free, which keeps the destructor's notice from entering
    // here again. When the form is already in its destructor, FCustomizationFormDestroying
    // prevents a second free.
    FCustomization = false;
    TcxGridTableCustomizationForm* form = FCustomizationForm;
    FCustomizationForm = nullptr;
    if (form && !FCustomizationFormDestroying) form->Free();
  }
  if (GridView()) GridView()->DoCustomization();
}

// Reached from the form's destructor. It does its work only when the form went away by itself, for
// example closed by the user; SetCustomization then updates the state and notifies the view.
void TcxGridTableController::customizationFormDestroyed(TcxGridTableCustomizationForm* AForm) {
  if (AForm != FCustomizationForm) return;
  FCustomizationFormDestroying = true;
  ScopeExit done([this] { FCustomizationFormDestroying = false; });
  SetCustomization(false);
}

// P is in the site's client coordinates and is converted to the screen, where the form's rectangle
// is given. A hidden form never counts as being under the point.
bool TcxGridTableController::IsPointOverCustomizationForm(const TPoint& P) {
  if (!FCustomizationForm || !FCustomizationForm->HandleAllocated() || !IsWindowVisible(FCustomizationForm->Handle()))
    return false;
  TcxGridSite* site = GridView() ? GridView()->Site() : nullptr;
  if (!site || !site->HandleAllocated()) return false;
  RECT r;
  GetWindowRect(FCustomizationForm->Handle(), &r);
  POINT screen{P.x, P.y};
  ClientToScreen(site->Handle(), &screen);
  return PtInRect(&r, screen);
}

void TcxGridTableView::BeforeDestruction() {
  // The form finds its view and site through the controller, so it is closed while all of these
  // still exist.
  if (auto* controller = dynamic_cast<TcxGridTableController*>(Controller())) controller->CloseCustomizationFormQuietly();
  inherited::BeforeDestruction();
}
