// cxGridCustomTableViewNavigator: the record view's navigator: the view's answers to its
// navigator buttons and their actions, the buttons and the notifier the view owns, and the
// view layout as the owner of the navigator bar in its navigator site.
#include "cx/grid/cxGridCustomTableView.h"

#include "cx/grid/cxGrid.h"

#include "cx/data/cxCustomDataController.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewDataController.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/grid/cxGridCustomTableViewInternal.h"

// =======================================================================================
// The view.

RTL_BEGIN_CLASS(TcxCustomGridTableView)
  using T = TcxCustomGridTableView;
  b.Interface<IcxNavigator>();
  b.Interface<IcxFilterControl>();
  // The strings are the names the properties are published under. NavigatorButtons is an object
  // owned by the view; the entries after it are event handlers and use one member name for both
  // reading and writing.
  b.Property("NavigatorButtons", &T::NavigatorButtons, &T::SetNavigatorButtons);
  b.Property("OnCanSelectRecord", &T::OnCanSelectRecord, &T::OnCanSelectRecord);
  b.Property("OnCellClick", &T::OnCellClick, &T::OnCellClick);
  b.Property("OnCustomDrawCell", &T::OnCustomDrawCell, &T::OnCustomDrawCell);
  b.Property("OnEditing", &T::OnEditing, &T::OnEditing);
  b.Property("OnEditChanged", &T::OnEditChanged, &T::OnEditChanged);
  b.Property("OnEditValueChanged", &T::OnEditValueChanged, &T::OnEditValueChanged);
  b.Property("OnFocusedItemChanged", &T::OnFocusedItemChanged, &T::OnFocusedItemChanged);
  b.Property("OnFocusedRecordChanged", &T::OnFocusedRecordChanged, &T::OnFocusedRecordChanged);
  b.Property("OnInitEdit", &T::OnInitEdit, &T::OnInitEdit);
  b.Property("OnSelectionChanged", &T::OnSelectionChanged, &T::OnSelectionChanged);
  b.Property("OnTopRecordIndexChanged", &T::OnTopRecordIndexChanged, &T::OnTopRecordIndexChanged);
RTL_END_CLASS

TcxCustomGridTableView::TcxCustomGridTableView(TComponent* AOwner) : TcxCustomGridView(AOwner) {}

// IUnknown's methods reach the view through its base class and through the interfaces it
// implements. These three overrides send them all to the base class, so a reference taken through
// any interface goes into the same count.
HRESULT STDMETHODCALLTYPE TcxCustomGridTableView::QueryInterface(const ::IID& riid, void** obj) {
  return TcxCustomGridView::QueryInterface(riid, obj);
}
ULONG STDMETHODCALLTYPE TcxCustomGridTableView::_AddRef() { return TcxCustomGridView::_AddRef(); }
ULONG STDMETHODCALLTYPE TcxCustomGridTableView::_Release() { return TcxCustomGridView::_Release(); }

// Creates the notifier, the inherited handlers and then the buttons. The order matters for the
// buttons: their owner is the view layout, so ViewInfo() is read only after the inherited call.
// Each button set asks getNavigator for the navigator it works on.
void TcxCustomGridTableView::CreateHandlers() {
  FNavigatorNotifier.reset(new TcxNavigatorControlNotifier());
  inherited::CreateHandlers();
  // A view whose layout is not a record layout has no bar: its buttons have no owner.
  IcxNavigatorOwner* owner = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  FNavigatorButtons.reset(As<TcxNavigatorControlButtons>(GetNavigatorButtonsClass()->CreateInstance(owner)));
  FNavigatorButtons->OnGetNavigator = TcxGetNavigatorEvent(this, &TcxCustomGridTableView::getNavigator);
  // The buttons themselves do not ask before deleting. The record view has its own
  // DeletingConfirmation option for that question.
  FNavigatorButtons->SetConfirmDelete(false);
}

// Drops the reference to the buttons' image list when that component is being removed, so that the
// buttons do not keep a dangling pointer. FNavigatorButtons is tested because a notification can
// arrive while the view has no buttons.
void TcxCustomGridTableView::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && FNavigatorButtons && AComponent &&
      static_cast<TComponent*>(FNavigatorButtons->Images()) == AComponent)
    FNavigatorButtons->SetImages(nullptr);
}

// These three answers come from the controller. DoAction does not ask them again before it acts,
// so a caller that wants the limits respected has to ask first.
bool TcxCustomGridTableView::CanDelete() { return Controller()->CanDelete(true); }
bool TcxCustomGridTableView::CanEdit() { return Controller()->CanEdit(); }
bool TcxCustomGridTableView::CanInsert() { return Controller()->CanInsert(true); }

// Start and end of the data are known only to the data controller's grid link. Without a link both
// IsBof and IsEof answer false, so neither end is reported as reached.
bool TcxCustomGridTableView::IsBof() {
  IcxGridDataControllerLink* link = cxGridDataControllerLink(DataController());
  return link && link->IsBOF();
}

bool TcxCustomGridTableView::IsEof() {
  IcxGridDataControllerLink* link = cxGridDataControllerLink(DataController());
  return link && link->IsEOF();
}

bool TcxCustomGridTableView::IsBookmarkAvailable() { return DataController()->IsBookmarkAvailable(); }
bool TcxCustomGridTableView::IsEditing() { return DataController()->IsEditing(); }
void TcxCustomGridTableView::ClearBookmark() { DataController()->ClearBookmark(); }

// Carries out a navigator button. Movement, insertion and deletion go to the controller, which
// works with focus and selection; posting, cancelling, refreshing and bookmarks go to the data
// controller. An index without a case is ignored.
void TcxCustomGridTableView::DoAction(Integer AButtonIndex) {
  namespace nb = navigator_button;
  TcxCustomGridTableController* controller = Controller();
  TcxCustomDataController* dataController = DataController();
  switch (AButtonIndex) {
    case nb::First:
      controller->GoToFirst();
      break;
    case nb::PriorPage:
      controller->GoToPrevPage(true);
      break;
    case nb::Prior:
      controller->GoToPrev();
      break;
    case nb::Next:
      controller->GoToNext();
      break;
    case nb::NextPage:
      controller->GoToNextPage(true);
      break;
    case nb::Last:
      controller->GoToLast();
      break;
    case nb::Insert:
      controller->CreateNewRecord(false);
      break;
    case nb::Delete:
      controller->DeleteSelection();
      break;
    case nb::Edit:
      // The record enters edit mode first, then the focused item opens its editor. With no focused
      // item the record is still put into edit mode, but no editor is shown.
      dataController->Edit();
      if (TcxCustomGridTableItem* item = controller->FocusedItem()) item->SetEditing(true);
      break;
    case nb::Post:
      // The value in the open editor has to reach the record before Post; in the opposite order
      // the record would be posted without the latest input.
      controller->EditingController()->UpdateValue();
      dataController->Post();
      break;
    case nb::Cancel:
      dataController->Cancel();
      break;
    case nb::Refresh:
      dataController->RefreshExternalData();
      break;
    case nb::SaveBookmark:
      dataController->SaveBookmark();
      break;
    case nb::GotoBookmark:
      dataController->GotoBookmark();
      break;
    case nb::Filter:
      // Passing no item makes RunCustomizeDialog choose the filter control dialog for the whole
      // filter instead of the dialog for a single item.
      Filtering()->RunCustomizeDialog(nullptr);
      break;
    default:
      break;
  }
}

// Brings up to three listeners up to date: the view's own bar if its site is visible, navigators
// attached to the view's notifier, and those attached to the grid. The option setters call it when
// a change affects what the buttons may do.
void TcxCustomGridTableView::RefreshNavigators() {
  auto* viewInfo = dynamic_cast<TcxCustomGridTableViewInfo*>(ViewInfo());
  if (viewInfo && viewInfo->NavigatorSiteViewInfo() && viewInfo->NavigatorSiteViewInfo()->GetVisible())
    viewInfo->RefreshButtonStates();
  if (FNavigatorNotifier) FNavigatorNotifier->Notify();
  // A navigator linked to the grid shows the state of the grid's focused view.
  TcxCustomGrid* grid = Grid();
  if (grid && grid->FocusedView() == this)
    if (TcxNavigatorControlNotifier* notifier = grid->GetNotifier()) notifier->Notify();
}

// =======================================================================================
// The view layout as the bar's owner.

HRESULT STDMETHODCALLTYPE TcxCustomGridTableViewInfo::QueryInterface(const ::IID& riid, void** obj) {
  return TcxCustomGridViewInfo::QueryInterface(riid, obj);
}
ULONG STDMETHODCALLTYPE TcxCustomGridTableViewInfo::_AddRef() { return TcxCustomGridViewInfo::_AddRef(); }
ULONG STDMETHODCALLTYPE TcxCustomGridTableViewInfo::_Release() { return TcxCustomGridViewInfo::_Release(); }

TcxCustomNavigatorButtons* TcxCustomGridTableViewInfo::GetButtons() { return GridView()->NavigatorButtons(); }

TCanvas* TcxCustomGridTableViewInfo::GetHostCanvas() { return Site()->GetCanvas()->Canvas(); }

TWinControl* TcxCustomGridTableViewInfo::GetHostControl() { return Site(); }

// Returns null for a view that is not in a grid, so callers have to be ready for that.
TcxLookAndFeel* TcxCustomGridTableViewInfo::GetLookAndFeel() {
  TcxCustomGrid* grid = GridView()->Grid();
  return grid ? grid->LookAndFeel() : nullptr;
}

TComponent* TcxCustomGridTableViewInfo::GetOwnerComponent() { return GridView(); }

bool TcxCustomGridTableViewInfo::ShowsHints() { return GridView()->OptionsBehavior()->NavigatorHints(); }

// Refreshes the button states without a new layout. A dirty bar is passed over, since it still has
// to be calculated again.
void TcxCustomGridTableViewInfo::RefreshButtonStates() {
  if (FNavigatorViewInfo && !FNavigatorViewInfo->IsDirty()) FNavigatorViewInfo->RefreshStates();
}

// Recalculates the bar after its buttons changed. Nothing happens without a bar or while the view
// is loading or being destroyed.
void TcxCustomGridTableViewInfo::BarChanged() {
  TcxCustomGridTableView* view = GridView();
  if (!FNavigatorViewInfo || view->IsDestroying() || view->ComponentState().Contains(csLoading)) return;
  FNavigatorViewInfo->MakeDirty();
  // Calculate works on copies of the stored size, so the old size stays available for comparison.
  // If 200 by 20 becomes 220 by 20, the whole view is laid out again; if both numbers stay the
  // same, ViewChanged is enough.
  Integer width = FNavigatorWidth, height = FNavigatorHeight;
  FNavigatorViewInfo->Calculate(width, height);
  if (width != FNavigatorWidth || height != FNavigatorHeight)
    static_cast<TcxCustomGridView*>(view)->LayoutChanged(true);
  else
    view->ViewChanged();
}

// =======================================================================================
// The navigator site hands the mouse to the bar.

bool TcxNavigatorSiteViewInfo::MouseDown(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  TcxNavigatorViewInfo* bar = TableViewInfo()->NavigatorViewInfo();
  if (AButton == mbLeft && bar) {
    // The bar follows the button until it is released, also outside the site.
    SetMouseCapture(true);
    bar->MouseDown(AHitTest->Pos.x, AHitTest->Pos.y);
  }
  // The press is reported as handled for every mouse button, even if there is no bar.
  return true;
}

bool TcxNavigatorSiteViewInfo::MouseMove(TcxCustomGridHitTest* AHitTest, TShiftState AShift) {
  inherited::MouseMove(AHitTest, AShift);
  if (TcxNavigatorViewInfo* bar = TableViewInfo()->NavigatorViewInfo()) {
    // While the mouse is captured, moves outside the site arrive here too. The point (-1, -1) then
    // tells the bar that the mouse is over none of its buttons.
    if (IsHitTestOfCell(AHitTest))
      bar->MouseMove(AHitTest->Pos.x, AHitTest->Pos.y);
    else
      bar->MouseMove(-1, -1);
  }
  return true;
}

bool TcxNavigatorSiteViewInfo::MouseUp(TcxCustomGridHitTest* AHitTest, TMouseButton AButton, TShiftState AShift) {
  if (AButton != mbLeft) return true;
  // The capture is released before the bar hears of it, so whatever the bar does on release runs
  // without the capture. Releasing another mouse button leaves the capture as it is.
  SetMouseCapture(false);
  if (TcxNavigatorViewInfo* bar = TableViewInfo()->NavigatorViewInfo()) bar->MouseUp();
  return true;
}

void TcxNavigatorSiteViewInfo::MouseLeave() {
  inherited::MouseLeave();
  if (TcxNavigatorViewInfo* bar = TableViewInfo()->NavigatorViewInfo()) bar->MouseMove(-1, -1);
}
