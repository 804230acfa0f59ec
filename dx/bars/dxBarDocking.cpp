// dxBar, docking: the dock sites and the rows and columns of bars on them, the arrangement
// of a row's bars, the floating toolbar window (its frame, caption, close button and
// sizing), the bar drag between sites and the floating state, the owner form's messages
// that keep floating bars in step with the form (and F1 on items), the manager's options
// and events that belong with them, and the items' views and storing under the manager.
#include <algorithm>

#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarContainerItems.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarShadows.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxStatusBar.h"
#include "platform/gui/DisplayStacking.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The manager whose bar is being dragged; the docking timer finds the drag through it.
TdxBarManager* draggingManager = nullptr;

TPoint operator+(const TPoint& A, const TPoint& B) { return Point(A.x + B.x, A.y + B.y); }
TPoint operator-(const TPoint& A, const TPoint& B) { return Point(A.x - B.x, A.y - B.y); }
bool samePoint(const TPoint& A, const TPoint& B) { return A.x == B.x && A.y == B.y; }

bool isHorizontalStyle(TdxBarDockingStyle Style) { return Style == dsTop || Style == dsBottom; }
bool isVerticalStyle(TdxBarDockingStyle Style) { return Style == dsLeft || Style == dsRight; }

// Work that frees or re-creates a bar window must not run inside that window's own
// message handler: the window posts it here and it runs from the queue.
constexpr UINT WM_DOCKING_DRAG = WM_APP + 1;
constexpr UINT WM_DOCKING_TOGGLE = WM_APP + 2;
constexpr UINT WM_DOCKING_CLOSE = WM_APP + 3;

HWND helperWindow = nullptr;
Integer attachedManagers = 0;

LRESULT CALLBACK helperProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  if (Msg < WM_DOCKING_DRAG || Msg > WM_DOCKING_CLOSE) return DefWindowProcA(Wnd, Msg, WParam, LParam);
  auto* window = reinterpret_cast<TdxBarControl*>(WParam);
  if (!TCustomdxBarControl::IsBarControlAlive(window)) return 0;
  try {
    TdxBar* bar = window->Bar();
    TdxBarManager* manager = window->BarManager();
    switch (Msg) {
      case WM_DOCKING_DRAG:
        if (manager->Bars()) manager->Bars()->DragBar(window);
        break;
      case WM_DOCKING_TOGGLE: manager->Bars()->ToggleDocking(bar); break;
      case WM_DOCKING_CLOSE:
        bar->SetVisible(false);
        manager->DoBarClose(bar);
        break;
    }
  } catch (...) {
    handleCallbackException();
  }
  return 0;
}

HWND dockingHelper() {
  if (helperWindow) return helperWindow;
  WNDCLASSA wc{};
  wc.lpfnWndProc = helperProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "dxBarDockingHelper";
  RegisterClassA(&wc);
  helperWindow = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  return helperWindow;
}

// The work area of the monitor nearest Point.
TRect workAreaNear(const TPoint& Point) {
  RECT area{0, 0, 0, 0};
  POINT p{Point.x, Point.y};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (HMONITOR monitor = MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST); monitor && GetMonitorInfoA(monitor, &info))
    area = info.rcWork;
  else
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return Rect(area.left, area.top, area.right, area.bottom);
}

TRect windowBounds(HWND Wnd) {
  RECT r;
  GetWindowRect(Wnd, &r);
  return Rect(r.left, r.top, r.right, r.bottom);
}

// The application site Dock is, or null for none and for the form's own sites: a bar keeps
// only an application site, and the style stands for the form's own.
TdxBarDockControl* applicationSite(TdxDockControl* Dock) {
  return Dock && !Dock->IsBuiltIn() ? static_cast<TdxBarDockControl*>(Dock) : nullptr;
}

}  // namespace

void dxBarDockingAttach() { ++attachedManagers; }

// The helper window goes with the last manager.
void dxBarDockingDetach() {
  if (--attachedManagers > 0) return;
  if (helperWindow) DestroyWindow(helperWindow);
  helperWindow = nullptr;
}

// =======================================================================================
// Manager: docking permission, the dock-site list, update lock, owner-form messages
// =======================================================================================

void TdxBarManager::SetHideFloatingBarsWhenInactive(bool Value) {
  if (FHideFloatingBarsWhenInactive == Value) return;
  FHideFloatingBarsWhenInactive = Value;
  if (!IsLoading()) UpdateFloatingBars(FFormActive || !Value, false, nullptr);
}

void TdxBarManager::SetSunkenBorder(bool Value) {
  if (FSunkenBorder == Value) return;
  FSunkenBorder = Value;
  for (TdxDockControl* dock : FDockControls) dock->UpdateFrame();
}

bool TdxBarManager::CanDocking(TdxBar* Bar, TdxBarDockingStyle Style, TdxDockControl* DockControl) {
  bool result;
  if (Bar->NotDocking().Contains(Style)) result = false;
  else if (!DockControl || DockControl->IsBuiltIn()) result = !FNotDocking.Contains(Style);
  else result = DockControl->CanDockBar(Bar);
  if (FOnDocking) FOnDocking(Bar, Style, DockControl, result);
  return result;
}

void TdxBarManager::DoBarClose(TdxBar* Bar) {
  if (FOnBarClose) FOnBarClose(this, Bar);
}

void TdxBarManager::DoBarDockingStyleChange(TdxBar* Bar) {
  if (FBars && FBars->Restoring()) return;
  if (FOnBarDockingStyleChange) FOnBarDockingStyleChange(this, Bar);
}

void TdxBarManager::AddDockControl(TdxDockControl* DockControl) {
  if (std::find(FDockControls.begin(), FDockControls.end(), DockControl) != FDockControls.end()) return;
  FDockControls.push_back(DockControl);
  DockControl->FreeNotification(this);
}

void TdxBarManager::RemoveDockControl(TdxDockControl* DockControl) {
  auto it = std::find(FDockControls.begin(), FDockControls.end(), DockControl);
  if (it == FDockControls.end()) return;
  if (FBars)
    for (Integer i = 0; i < FBars->Count(); ++i) FBars->Items(i)->DockControlRemoved(DockControl);
  FDockControls.erase(std::find(FDockControls.begin(), FDockControls.end(), DockControl));
  if (FBars) FBars->DockControlRemoved(DockControl);
  if (!DockControl->ComponentState().Contains(csDestroying)) DockControl->SetParentColor(true);
}

void TdxBarManager::SetLockUpdate(bool Value) {
  if (FLockUpdate == Value) return;
  FLockUpdate = Value;
  for (TdxDockControl* dock : FDockControls)
    if (dock->HandleAllocated() && dock->Visible()) SendMessageA(dock->Handle(), WM_SETREDRAW, Value ? FALSE : TRUE, 0);
  // Docked bars take the lock in their flag (their sites rebuild them below); floating
  // ones through their lock, which rebuilds them on unlocking.
  if (FBars)
    for (Integer i = 0; i < FBars->Count(); ++i) {
      TdxBar* bar = FBars->Items(i);
      if (bar->DockingStyle() == dsNone) bar->SetLock(Value);
      else bar->SetLockFlag(Value);
    }
  if (Value) return;
  for (TdxDockControl* dock : FDockControls) {
    if (!dock->Visible()) continue;
    dock->UpdateDock();
    if (dock->HandleAllocated()) {
      SendMessageA(dock->Handle(), WM_NCPAINT, 1, 0);
      RedrawWindow(dock->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
  }
  if (FBars)
    for (Integer i = 0; i < FBars->Count(); ++i)
      if (TdxBarControl* window = FBars->Items(i)->Control()) window->Rebuild();
}

// =======================================================================================
// Manager: the remaining options and events
// =======================================================================================

RTL_BEGIN_CLASS(TdxBarBackgrounds)
  using T = TdxBarBackgrounds;
  PUBLISH(Bar);
  PUBLISH(SubMenu);
RTL_END_CLASS

TdxBarBackgrounds::TdxBarBackgrounds(TdxBarManager* Manager)
    : FManager(Manager), FBar(std::make_unique<TBitmap>()), FSubMenu(std::make_unique<TBitmap>()) {
  FBar->SetOnChange(TNotifyEvent(this, &TdxBarBackgrounds::barChanged));
}

TdxBarBackgrounds::~TdxBarBackgrounds() = default;

void TdxBarBackgrounds::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TdxBarBackgrounds*>(Source)) {
    SetBar(source->Bar());
    SetSubMenu(source->SubMenu());
    return;
  }
  TPersistent::Assign(Source);
}

// A bitmap put in or taken away changes the look of every bar (an empty one assigned over
// an empty one changes nothing).
void TdxBarBackgrounds::SetBar(TBitmap* Value) {
  bool wasEmpty = FBar->Empty();
  bool becomesEmpty = !Value || Value->Empty();
  if (wasEmpty && becomesEmpty) return;
  FBar->Assign(Value);
}

void TdxBarBackgrounds::barChanged(TObject*) {
  if (FManager) FManager->BackgroundsChanged();
}

void TdxBarManager::createDockingOptions() {
  FBackgrounds = std::make_unique<TdxBarBackgrounds>(this);
  FHelpButtonGlyph = std::make_unique<TBitmap>();
}

void TdxBarManager::BackgroundsChanged() {
  if (IsLoading() || IsDestroying()) return;
  for (TdxDockControl* dock : FDockControls) {
    dock->ClearBackgroundCache();
    dock->UpdateDoubleBuffered();
    dock->Invalidate();
  }
  StyleChanged();
}

void TdxBarManager::SetBackgrounds(TdxBarBackgrounds* Value) { FBackgrounds->Assign(Value); }

void TdxBarManager::ReadState(TReader* Reader) {
  ++FFormReads;
  TComponent::ReadState(Reader);
}

bool TdxBarManager::CanReset() const { return FFormReads == 1 && FAllowReset; }

void TdxBarManager::SetAutoHideEmptyBars(bool Value) {
  if (FAutoHideEmptyBars == Value) return;
  FAutoHideEmptyBars = Value;
  if (!Value && FBars)
    for (Integer i = 0; i < FBars->Count(); ++i) FBars->Items(i)->SetAutoHidden(false);
}

// The main menu bar's window makes room for the button, or gives it back.
void TdxBarManager::SetShowCloseButton(bool Value) {
  if (FShowCloseButton == Value) return;
  FShowCloseButton = Value;
  if (TdxBar* main = MainMenuBar())
    if (TdxBarControl* window = main->Control()) window->Rebuild();
}

void TdxBarManager::SetFlatCloseButton(bool Value) {
  if (FFlatCloseButton == Value) return;
  FFlatCloseButton = Value;
  if (TdxBar* main = MainMenuBar())
    if (TdxBarControl* window = main->Control()) window->Rebuild();
}

void TdxBarManager::SetLargeButtonArrowWidth(Integer Value) {
  if (Value < 2 || FLargeButtonArrowWidth == Value) return;
  FLargeButtonArrowWidth = Value;
  if (FBars)
    for (Integer i = 0; i < FBars->Count(); ++i)
      if (TdxBarControl* window = FBars->Items(i)->Control()) window->Rebuild();
}

void TdxBarManager::DoCloseButtonClick() {
  if (FOnCloseButtonClick) FOnCloseButtonClick(this);
}

void TdxBarManager::DoHelpButtonClick() {
  if (FOnHelpButtonClick) FOnHelpButtonClick(this);
}

void TdxBarManager::DoShowCustomizingPopup(TdxBarItemLinks* Links) {
  if (FOnShowCustomizingPopup) FOnShowCustomizingPopup(this, Links);
}

void TdxBarManager::DoShowToolbarsPopup(TdxBarItemLinks* Links) {
  if (FOnShowToolbarsPopup) FOnShowToolbarsPopup(this, Links);
}

void TdxBarManager::DoShowCustomizingForm() {
  if (FOnShowCustomizingForm) FOnShowCustomizingForm(this);
}

void TdxBarManager::DoHideCustomizingForm() {
  if (FOnHideCustomizingForm) FOnHideCustomizingForm(this);
}

void TdxBarManager::DoBarAdd(TdxBar* Bar) {
  if (!IsLoading() && FOnBarAdd) FOnBarAdd(this, Bar);
}

void TdxBarManager::DoBarDelete(TdxBar* Bar) {
  if (!IsDestroying() && FOnBarDelete) FOnBarDelete(this, Bar);
}

void TdxBarManager::DoItemLinkChange(TdxBarItemLink* Link) {
  if (!IsLoading() && !IsDestroying() && FOnItemLinkChange) FOnItemLinkChange(this, Link);
}

void TdxBarManager::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TdxBarItem* item : std::vector<TdxBarItem*>(FItems))
    if (item->Owner() == Root && item->Category() >= 0) Proc(item);
  for (TdxBarGroup* group : std::vector<TdxBarGroup*>(FGroups))
    if (group->Owner() == Root) Proc(group);
}

// =======================================================================================
// Items: views, and streaming through the manager
// =======================================================================================

TdxBarItemLink* TdxBarItem::ActiveLink() const {
  for (TdxBarItemLink* link : FLinks)
    if (link->Control() && link->Control()->Active()) return link;
  return nullptr;
}

bool TdxBarItem::HasViews() const {
  for (TdxBarItemLink* link : FLinks)
    if (link->Control()) return true;
  return false;
}

bool TdxBarItem::HasViewOnToolbar() const {
  for (TdxBarItemLink* link : FLinks)
    if (dynamic_cast<TdxBarControl*>(link->BarControl())) return true;
  return false;
}

TComponent* TdxBarItem::GetParentComponent() const { return FCategory >= 0 ? FBarManager : nullptr; }

// The manager the item is read under (or given as its parent) becomes its manager.
void TdxBarItem::SetParentComponent(TComponent* Value) {
  auto* manager = dynamic_cast<TdxBarManager*>(Value);
  if (!manager || ComponentState().Contains(csLoading) || manager == FBarManager) return;
  if (FBarManager) FBarManager->DetachItem(this);
  manager->AttachItem(this);
  FBarManager = manager;
}

void TdxBar::SetLock(bool Value) {
  if (FLock == Value) return;
  FLock = Value;
  if (!Value)
    if (TdxBarControl* window = Control()) window->Rebuild();
}

void TdxBarManager::SetFormActive(bool Active, bool Forced, HWND ActivatedWindow) {
  FFormActive = Active;
  UpdateFloatingBars(Active, Forced, ActivatedWindow);
}

void TdxBarManager::UpdateFloatingBars(bool Show, bool Forced, HWND ActivatedWindow) {
  if (FUpdatingFloatingBars || !FBars) return;
  ScopedRestore<bool> restore(FUpdatingFloatingBars);
  FUpdatingFloatingBars = true;
  auto floatingWindows = [&] {
    std::vector<TdxBarControl*> list;
    for (Integer i = 0; i < FBars->Count(); ++i) {
      TdxBarControl* window = FBars->Items(i)->Control();
      if (window && window->IsFloating() && window->HandleAllocated() && FBars->Items(i)->Visible())
        list.push_back(window);
    }
    return list;
  };
  if (!FHideFloatingBarsWhenInactive && !Forced) {
    for (TdxBarControl* window : floatingWindows())
      RedrawWindow(window->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return;
  }
  TCustomForm* form = FOwnerForm;
  if (Show) {
    if (form && form->HandleAllocated() && IsIconic(form->WindowHandle())) return;
    for (TdxBarControl* window : floatingWindows()) ShowWindow(window->Handle(), SW_SHOWNOACTIVATE);
    return;
  }
  if (ActivatedWindow && form && form->HandleAllocated() && IsChild(form->WindowHandle(), ActivatedWindow)) return;
  // A window of this program that is not a form (a menu, a drop-down, a hint) leaves the
  // bars and their open menus.
  if (ActivatedWindow) {
    DWORD process = 0;
    GetWindowThreadProcessId(ActivatedWindow, &process);
    bool applicationWindow = Application && Application->Handle() == ActivatedWindow;
    if (process == GetCurrentProcessId() && !applicationWindow &&
        !dynamic_cast<TCustomForm*>(FindControl(ActivatedWindow)))
      return;
  }
  // The open menus of this manager's bars (or of an MDI child's, for the frame) close
  // before the bars go.
  if (TCustomdxBarControl* head = dxBarActiveBarControl()) {
    TCustomForm* chainForm = head->BarManager()->OwnerForm();
    bool childChain = form && form->FormStyle() == fsMDIForm && chainForm && chainForm->FormStyle() == fsMDIChild;
    if (head->BarManager() == this || childChain) dxBarCloseInnermost(head);
    // A floating bar that hides now leaves its menu mode: the keys must not go to a
    // window nobody sees.
    if (auto* toolbar = dynamic_cast<TdxBarControl*>(dxBarActiveBarControl()))
      if (toolbar->BarManager() == this && toolbar->IsFloating()) toolbar->HideAll();
  }
  for (TdxBarControl* window : floatingWindows())
    SetWindowPos(window->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (form && form->HandleAllocated()) SendMessageA(form->WindowHandle(), WM_NCACTIVATE, FALSE, 0);
}

void TdxBarManager::CheckFloatingBarsOnScreen() {
  if (!FBars || !FOwnerForm) return;
  TPoint centre = Point(FOwnerForm->Left() + FOwnerForm->Width() / 2, FOwnerForm->Top() + FOwnerForm->Height() / 2);
  if (FOwnerForm->HandleAllocated()) {
    TRect r = windowBounds(FOwnerForm->WindowHandle());
    centre = Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  TRect area = workAreaNear(centre);
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    if (bar->DockingStyle() != dsNone) continue;
    TdxBarControl* window = bar->Control();
    TRect r = window && window->HandleAllocated()
                  ? windowBounds(window->Handle())
                  : Bounds(bar->FloatLeft(), bar->FloatTop(), bar->FloatClientWidth() + bar->GetBorderWidth(dsNone),
                           bar->FloatClientHeight() + bar->GetBorderHeight(dsNone));
    Integer w = r.right - r.left, h = r.bottom - r.top;
    // Top and left are checked last, so they win when the bar is larger than the area.
    if (r.bottom > area.bottom) OffsetRect(&r, 0, area.bottom - r.bottom);
    if (r.top < area.top) OffsetRect(&r, 0, area.top - r.top);
    if (r.right > area.right) OffsetRect(&r, area.right - r.right, 0);
    if (r.left < area.left) OffsetRect(&r, area.left - r.left, 0);
    if (window && window->HandleAllocated())
      SetWindowPos(window->Handle(), nullptr, r.left, r.top, w, h, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    else {
      bar->SetFloatLeft(r.left);
      bar->SetFloatTop(r.top);
    }
  }
}

// The display stacks the program's top-level windows itself (no window manager arranges
// them): it raises a form above every window whenever a window of the form takes the
// keyboard or the form is mapped with the keyboard inside it, and it does not know of the
// form's owned windows. The system then takes that stacking into its own order when the
// display reports the uncovered part of the form. So each time a window of the form takes
// the keyboard, and each time the form shows, is activated or comes first in the system's
// order, the floating bars are raised again at once, the lowest first.
// The driver holds such a raise of the form unsent until its next sending, and sends every
// raise it makes of a window through the system's order as a sending of its own, waiting for
// the display's answer: raised through the system's order alone, only the lowest bar would
// reach the display with the form's raise, and each bar above it one sending later, with the
// form shown over it meanwhile. So the bars are first raised on the driver's own connection to
// the display, after the form's raise it holds unsent (RaiseAfterDriversPending): the display
// carries out the form's raise and the bars' in one go. Then they are brought first in the
// system's order too, which the driver passes on as raises the display has already made.
// Where the driver's connection cannot be reached, the system's order alone raises them: a bar
// already first would then not move, and a hidden window of the manager's own (the spacer) is
// brought first before, so each bar moves to the top and the driver raises it. The bars keep
// their order among themselves, and none goes into the system's topmost band: a bar just above
// its form cannot be taken out of that band again (the system keeps an owned window just above
// its owner, which there is where the bar already is), and a bar left there would stay above
// every window the program shows later over it (a message box, a popup, another form).
// The display must never hold the form over its bars, not even for the moment between a raise
// of the form and the bars' raise: between two of the driver's sendings it may show (and hand
// a click to) what lies between.
// So a form that shows has its bars shown first (showFloatingBarsBeforeForm), and the system's
// driver maps the form under them. The driver would still raise the form when it handles the
// display's notice of the map with the keyboard inside the form, after every message of the
// show and with no message after it; the notice is handled when the form is activated, before
// the keyboard goes in (settleFormMap), and then raises nothing. A raise that another program
// makes on the display itself reaches no window message: the display's watch puts the bars back
// from its own thread the moment the display reports it (keepBarsAboveOnDisplay), and
// DisplayRestacked answers what still comes through this thread's messages.
void TdxBarManager::KeepFloatingBarsAboveForm() {
  keepBarsAboveOnDisplay();
  std::vector<HWND> bars = floatingBarWindowsBottomUp();
  if (bars.empty()) return;
  DisplayStackingWatch* display = dxBarDisplayWatch();
  if (!(display && display->RaiseAfterDriversPending(bars)) && GetWindow(bars.front(), GW_HWNDFIRST) == bars.front())
    PrepareFloatingBarsRaise();
  for (HWND bar : bars) SetWindowPos(bar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The keyboard is about to go into the form, and the driver will raise the form at once and
// send the display nothing more until it has changed a window's position. The spacer is
// brought first now: that moves nothing on the display (the spacer is never shown), so when
// the bars are raised through the system's order alone, the lowest bar's raise is the first
// position change after the form's raise and goes to the display in the same sending. It
// leaves nothing to take back: a window of the form that takes the keyboard calls
// KeepFloatingBarsAboveForm, and a keyboard that never comes leaves the bars as they were.
void TdxBarManager::PrepareFloatingBarsRaise() {
  if (floatingBarWindowsBottomUp().empty()) return;
  if (!FRaiseSpacer) FRaiseSpacer.reset(AllocateHWnd(TWndMethod()));
  SetWindowPos(FRaiseSpacer.get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The shown floating bars' windows in the system's order, the lowest first.
std::vector<HWND> TdxBarManager::floatingBarWindowsBottomUp() const {
  std::vector<HWND> bars = shownFloatingBarWindows(), bottomUp;
  if (bars.empty()) return bottomUp;
  for (HWND w = GetWindow(FOwnerForm->WindowHandle(), GW_HWNDLAST); w; w = GetWindow(w, GW_HWNDPREV))
    if (std::find(bars.begin(), bars.end(), w) != bars.end()) bottomUp.push_back(w);
  return bottomUp;
}

void TdxBarManager::KeepFloatingBarsOverFormInSystemOrder() {
  std::vector<HWND> bars = shownFloatingBarWindows();
  if (bars.empty()) return;
  HWND form = FOwnerForm->WindowHandle();
  // Looked for from the form up: the bars usually lie just above it.
  size_t above = 0;
  for (HWND w = GetWindow(form, GW_HWNDPREV); w && above < bars.size(); w = GetWindow(w, GW_HWNDPREV))
    if (std::find(bars.begin(), bars.end(), w) != bars.end()) ++above;
  if (above == bars.size()) return;
  // The bars under the form, the highest first: each goes in just above the form, so the
  // next goes under it and they keep their order among themselves.
  std::vector<HWND> under;
  for (HWND w = GetWindow(form, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
    if (std::find(bars.begin(), bars.end(), w) != bars.end()) under.push_back(w);
  for (HWND bar : under) {
    HWND over = GetWindow(form, GW_HWNDPREV);
    SetWindowPos(bar, over ? over : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TdxBarManager::DisplayRestacked(DisplayStackingWatch& Display) {
  keepBarsAboveOnDisplay();
  for (HWND bar : shownFloatingBarWindows())
    if (Display.StacksAbove(bar, FOwnerForm->WindowHandle()) == false) {
      KeepFloatingBarsAboveForm();
      return;
    }
}

// The form is about to show or to come up in the system's order (Change: the form's position
// change): the floating bars that show with it are shown first, at the top of the system's
// order, so the display maps each above everything and then the form under them. They show
// with the form when it is (or becomes) the active form, or always when inactive forms keep
// their bars; a minimized form shows none. A raise that activates the form (another program's
// SetWindowPos or BringWindowToTop, carried out on the form's thread) would otherwise show the
// form on top and map the bars only at the activation after it.
void TdxBarManager::showFloatingBarsBeforeForm(const WINDOWPOS& Change) {
  if (!FBars || IsDestroying() || !FOwnerForm || !FOwnerForm->HandleAllocated()) return;
  HWND form = FOwnerForm->WindowHandle();
  if (IsIconic(form)) return;
  if (Change.flags & SWP_SHOWWINDOW) {
    if (IsWindowVisible(form)) return;
    FFormMapPending = true;
  } else if (!IsWindowVisible(form) || (Change.flags & SWP_NOZORDER)) {
    return;
  }
  if (FHideFloatingBarsWhenInactive && (Change.flags & SWP_NOACTIVATE) && !FFormActive) return;
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TdxBarControl* window = FBars->Items(i)->Control();
    if (window && window->IsFloating() && window->HandleAllocated() && FBars->Items(i)->Visible() &&
        GetWindow(window->Handle(), GW_OWNER) == form &&
        ((Change.flags & SWP_SHOWWINDOW) || !IsWindowVisible(window->Handle())))
      SetWindowPos(window->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// The form that has just shown is being activated: the driver hears of its map now, while
// the keyboard is not yet inside it, so the notice raises nothing over the bars.
void TdxBarManager::settleFormMap() {
  if (!FFormMapPending) return;
  FFormMapPending = false;
  if (DisplayStackingWatch* display = dxBarDisplayWatch(); display && FOwnerForm && FOwnerForm->HandleAllocated())
    display->SettleMap(FOwnerForm->WindowHandle());
}

// The windows of the floating bars over the form (owned by it), only the shown ones when
// ShownOnly.
std::vector<HWND> TdxBarManager::floatingBarWindows(bool ShownOnly) const {
  std::vector<HWND> bars;
  if (!FBars || IsDestroying() || !FOwnerForm || !FOwnerForm->HandleAllocated()) return bars;
  HWND form = FOwnerForm->WindowHandle();
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TdxBarControl* window = FBars->Items(i)->Control();
    if (window && window->IsFloating() && window->HandleAllocated() &&
        (!ShownOnly || IsWindowVisible(window->Handle())) && GetWindow(window->Handle(), GW_OWNER) == form)
      bars.push_back(window->Handle());
  }
  return bars;
}

// Another program may raise the form on the display itself, which the system never hears of:
// the display's watch then puts the bars back above the form from its own thread, at once. It
// is told the bars' windows again whenever they are kept above the form here.
void TdxBarManager::keepBarsAboveOnDisplay() {
  DisplayStackingWatch* display = dxBarDisplayWatch();
  if (!display || !FOwnerForm || !FOwnerForm->HandleAllocated()) return;
  display->KeepAbove(this, FOwnerForm->WindowHandle(), floatingBarWindows(false));
}

void TdxBarManager::OwnerFormMessage(UINT Message, WPARAM WParam, LPARAM LParam) {
  if (!FBars || IsDestroying()) return;
  TCustomForm* form = FOwnerForm;
  if (!form || form->ComponentState().Contains(csDestroying)) return;
  switch (Message) {
    case WM_CREATE:
      if (!FBarsToReshow.empty()) {
        for (TdxDockControl* dock : FDockControls) dock->HandleNeeded();
        std::vector<TdxBar*> pending;
        pending.swap(FBarsToReshow);
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) (*it)->SetVisible(true);
      }
      break;
    case WM_ACTIVATE: {
      bool active = LOWORD(WParam) != WA_INACTIVE;
      HWND other = reinterpret_cast<HWND>(LParam);
      // A window the form owns (its message box, a popup) is heard as the form; as it closes it
      // gives the activation back to the form, which is not the form going inactive.
      if (!active && other == form->WindowHandle()) return;
      if (!active && other)
        for (Integer i = 0; i < FBars->Count(); ++i) {
          TdxBarControl* window = FBars->Items(i)->Control();
          if (window && window->HandleAllocated() && window->Handle() == other) return;
        }
      if (active) settleFormMap();
      SetFormActive(active, false, other);
      // A window the form owns (a message box, a popup) is heard activated as the form is: its
      // bars stay, but under that window.
      if (active && GetActiveWindow() == form->WindowHandle()) {
        KeepFloatingBarsAboveForm();
        // The form's activation moves the keyboard into it next.
        PrepareFloatingBarsRaise();
      }
      // The customizing form, which disabled this form, is activated with it.
      if (active && FCustomizing && form->HandleAllocated() && !IsWindowEnabled(form->WindowHandle()))
        if (HWND customizing = dxBarCustomizingFormWindow())
          SendMessageA(customizing, WM_ACTIVATE, WParam, reinterpret_cast<LPARAM>(form->WindowHandle()));
      break;
    }
    case WM_ACTIVATEAPP:
      if (!WParam) {
        SetFormActive(false, false, nullptr);
        if (TdxBarItemControl* selected = FSelectedItemControl)
          if (selected->Parent() && selected->Parent()->HandleAllocated())
            SendMessageA(selected->Parent()->Handle(), WM_MOUSELEAVE, 0, 0);
        SetSelectedItemControl(nullptr);
      }
      break;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam);
      if (pos && (pos->flags & SWP_HIDEWINDOW)) SetFormActive(false, true, nullptr);
      if (pos && !(pos->flags & SWP_HIDEWINDOW)) showFloatingBarsBeforeForm(*pos);
      break;
    }
    case WM_SYSCOMMAND: {
      UINT command = static_cast<UINT>(WParam) & 0xFFF0;
      bool hide = command == SC_MINIMIZE || command == SC_CLOSE;
      bool show = command == SC_MAXIMIZE || command == SC_RESTORE;
      if (!hide && !show) break;
      for (Integer i = 0; i < FBars->Count(); ++i) {
        TdxBar* bar = FBars->Items(i);
        TdxBarControl* window = bar->Control();
        if (!bar->Visible() || !window || !window->IsFloating() || !window->HandleAllocated()) continue;
        ShowWindow(window->Handle(), hide ? SW_HIDE : SW_SHOWNOACTIVATE);
        if (show) UpdateWindow(window->Handle());
      }
      break;
    }
    case WM_MDIACTIVATE:
      // An MDI child's floating bars follow the child's own activation.
      if (form->FormStyle() == fsMDIChild && form->HandleAllocated())
        SetFormActive(reinterpret_cast<HWND>(LParam) == form->WindowHandle(), false, nullptr);
      break;
    case WM_SYSCOLORCHANGE:
      RefreshPaintObjects();
      // The children of an MDI frame hear of the change with it.
      if (form->FormStyle() == fsMDIForm)
        if (TdxBarManagerList* list = dxBarManagerList())
          for (Integer i = 0; i < list->Count(); ++i)
            if (TdxBarManager* other = list->Items(i); other && other != this && other->OwnerForm() &&
                                                       other->OwnerForm()->FormStyle() == fsMDIChild)
              other->OwnerFormMessage(Message, WParam, LParam);
      break;
    case WM_SETTINGCHANGE:
      if (WParam == SPI_SETNONCLIENTMETRICS) UpdateFontFromSystem();
      else if (WParam == SPI_SETWORKAREA) CheckFloatingBarsOnScreen();
      break;
    case WM_DISPLAYCHANGE: CheckFloatingBarsOnScreen(); break;
    case WM_WINDOWPOSCHANGED: {
      // The customizing form shows and hides with its owner.
      auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam);
      if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
        CustomizingFormFollowOwner(this, (pos->flags & SWP_SHOWWINDOW) != 0);
      // A show that activated nothing moved no keyboard into the form: its map's notice
      // raises nothing.
      if (pos && (pos->flags & SWP_SHOWWINDOW)) FFormMapPending = false;
      if (pos && (!(pos->flags & SWP_NOZORDER) || (pos->flags & SWP_SHOWWINDOW))) KeepFloatingBarsAboveForm();
      break;
    }
    case WM_HELP:
      if (!IsDesigning() && LParam) showItemHelp(*reinterpret_cast<const HELPINFO*>(LParam));
      break;
  }
}

// F1 over the bars: the help of the selected item of the open menus (or of the item that
// opened the nearest of them that has one), else of the bar window's item under the mouse.
// A popup of the context shows under the item when the form has the help border icon.
void TdxBarManager::showItemHelp(const HELPINFO& Info) {
  if (Info.iContextType != HELPINFO_WINDOW) return;
  THelpContext context = 0;
  TdxBarItemControl* control = nullptr;
  if (TCustomdxBarControl* active = dxBarActiveBarControl()) {
    auto contextOf = [](TdxBarItemControl* Control) -> THelpContext {
      return Control && Control->Item() ? Control->Item()->HelpContext() : 0;
    };
    control = active->SelectedControl();
    if (!contextOf(control))
      for (TCustomdxBarControl* c = active; c->ParentBarControl(); c = c->ParentBarControl())
        if (TdxBarItemControl* opener = c->ParentBarControl()->SelectedControl(); contextOf(opener)) {
          control = opener;
          break;
        }
    context = contextOf(control);
    if (!context) {
      TCustomdxBarControl* outermost = active;
      while (outermost->ParentBarControl()) outermost = outermost->ParentBarControl();
      THelpContext own = outermost->HelpContext();
      HideAll();
      if (own && Application) Application->HelpContext(own);
      return;
    }
  } else if (auto* window = dynamic_cast<TCustomdxBarControl*>(FindControl(static_cast<HWND>(Info.hItemHandle)))) {
    control = window->ControlAt(window->ScreenToClient(Point(Info.MousePos.x, Info.MousePos.y)));
    if (control && control->Item()) context = control->Item()->HelpContext();
  }
  if (!context || !control || !Application) return;
  TCustomdxBarControl* window = control->Parent();
  TRect r = control->ItemLink() ? control->ItemLink()->ItemRect() : Rect(0, 0, 0, 0);
  POINT at{(r.left + r.right) / 2, r.bottom};
  if (window && window->HandleAllocated()) ClientToScreen(window->Handle(), &at);
  HideAll();
  if (FOwnerForm->BorderIcons().Contains(biHelp)) {
    Application->HelpCommand(HELP_SETPOPUP_POS, static_cast<NativeInt>(MAKELONG(at.x, at.y)));
    Application->HelpCommand(HELP_CONTEXTPOPUP, context);
  } else {
    Application->HelpContext(context);
  }
}

// =======================================================================================
// Bars: docking, floating and the bar drag
// =======================================================================================

void TdxBar::fontChanged(TObject*) {
  if (!FFontGuard) FUseOwnFont = true;
  if (FUseOwnFont) rebuildOwnFont();
  if (TdxBarControl* window = Control()) {
    window->CalcDrawingConsts();
    window->Rebuild();
  }
}

GdiFont dxBarOwnFontOf(TFont* Font) {
  LOGFONTA lf{};
  lf.lfHeight = Font->Height();
  lf.lfWeight = Font->Style().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = Font->Style().Contains(fsItalic);
  lf.lfUnderline = Font->Style().Contains(fsUnderline);
  lf.lfStrikeOut = Font->Style().Contains(fsStrikeOut);
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, Font->Name().c_str(), LF_FACESIZE);
  return GdiFont(CreateFontIndirectA(&lf));
}

void TdxBar::rebuildOwnFont() { FOwnFontHandle = dxBarOwnFontOf(FFont.get()); }

void TdxBar::ManagerFontChanged() {
  if (FUseOwnFont) {
    rebuildOwnFont();
    return;
  }
  TdxBarManager* manager = BarManager();
  if (!manager) return;
  ScopedRestore<bool> restore(FFontGuard);
  FFontGuard = true;
  FFont->Assign(manager->Font());
}

void TdxBar::SetUseOwnFont(bool Value) {
  if (FUseOwnFont == Value) return;
  FUseOwnFont = Value;
  ScopedRestore<bool> restore(FFontGuard);
  FFontGuard = true;
  if (Value) rebuildOwnFont();
  else {
    if (TdxBarManager* manager = BarManager()) FFont->Assign(manager->Font());
    FOwnFontHandle = GdiFont();
  }
  if (TdxBarControl* window = Control()) {
    window->CalcDrawingConsts();
    window->Rebuild();
  }
}

void TdxBar::SetWholeRow(bool Value) {
  if (FWholeRow == Value) return;
  FWholeRow = Value;
  TdxBarManager* manager = BarManager();
  if (manager && manager->IsLoading()) return;
  if (Control() && FDockingStyle != dsNone) {
    hideWindow();
    showWindow();
  }
}

void TdxBar::SetAlphaBlendValue(Byte Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  if (Control() && Control()->IsFloating()) Control()->UpdateTransparency();
}

void TdxBar::SetDockControl(TdxBarDockControl* Value) {
  TdxBarManager* manager = BarManager();
  if (Value && Value->BarManager() != manager) return;
  if (manager && manager->IsLoading()) {
    FDockControl = Value;
    if (Value) FDockingStyle = Value->DockingStyle();
    return;
  }
  if (FDockControl == Value && (!Value || FDockingStyle == Value->DockingStyle())) return;
  bool reshow = false;
  if (!FDockingChange && Control()) {
    reshow = true;
    hideWindow();
  }
  FDockControl = Value;
  if (FItemLinks) FItemLinks->SetRecentCount(-1);
  {
    ScopedRestore<bool> restore(FDockingChange);
    FDockingChange = true;
    if (Value) FDockingStyle = Value->DockingStyle();
  }
  if (reshow) showWindow();
  if (manager && !FDockingChange) manager->DoBarDockingStyleChange(this);
}

void TdxBar::SetDockedDockControl(TdxBarDockControl* Value) {
  if (Value && Value->BarManager() != BarManager()) return;
  FDockedDockControl = Value;
  if (Value) FDockedDockingStyle = Value->DockingStyle();
}

void TdxBars::DockControlRemoved(const TComponent* DockControl) {
  for (auto& dock : FDocks)
    if (static_cast<TComponent*>(dock) == DockControl) dock = nullptr;
}

void TdxBar::DockControlRemoved(TdxDockControl* DockControl) {
  if (FDockedDockControl == DockControl) FDockedDockControl = nullptr;
  if (FDockControl == DockControl) {
    if (Control()) hideWindow();
    FDockControl = nullptr;
  }
  if (Control() && Control()->DockControl() == DockControl) hideWindow();
}

void TdxBar::RemakeWindow(TdxBarDockingStyle Style, TdxBarDockControl* Site, Integer OwnRow) {
  hideWindow();
  FDockingStyle = Style;
  FDockControl = Site;
  if (OwnRow >= 0) {
    FOneOnRow = true;
    FRow = OwnRow;
  }
  showWindow();
}

void TdxBar::WindowRedocked(TdxBarDockingStyle Style, TdxDockControl* DockControl) {
  FDockingStyle = Style;
  FDockControl = applicationSite(DockControl);
  if (DockControl) FWasDocked = true;
}

void TdxBar::SetDockingStyleAndControl(TdxBarDockingStyle Style, TdxDockControl* DockControl) {
  auto* site = dynamic_cast<TdxBarDockControl*>(DockControl);
  if (Style == FDockingStyle || (site && site != FDockControl)) SetDockControl(site);
  else SetDockingStyle(Style);
}

bool TdxBar::IsStatusBar() const { return FBorderStyle == bbsNone && FDockingStyle == dsBottom && FWholeRow; }

// The grip shows in the corner of a form that is not maximized: the bar's window ends
// where its site's client area ends, and so on up to the form.
bool TdxBar::IsSizeGripVisible() const {
  if (!IsStatusBar() || !FSizeGrip) return false;
  TdxBarManager* manager = BarManager();
  TCustomForm* form = manager ? manager->OwnerForm() : nullptr;
  if (!form || (form->HandleAllocated() && IsZoomed(form->WindowHandle()))) return false;
  TdxBarControl* window = Control();
  if (!window || !window->HandleAllocated()) return true;
  for (HWND h = window->Handle(); GetWindowLongA(h, GWL_STYLE) & WS_CHILD;) {
    HWND parent = GetParent(h);
    if (!parent) break;
    RECT r, client;
    GetWindowRect(h, &r);
    GetClientRect(parent, &client);
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (r.right != client.right || r.bottom != client.bottom) return false;
    auto* parentForm = dynamic_cast<TCustomForm*>(FindControl(parent));
    if (parentForm && parentForm->FormStyle() == fsMDIChild) break;
    h = parent;
  }
  return true;
}

Integer TdxBarManager::DragAreaSize(const TdxBar* Bar) const {
  return Bar->CanMove() ? FDragMarkSize : FPainter->GetDragAreaSize(Bar);
}

bool TdxBar::CanMove() const {
  return !(FNotDocking.Contains(dsNone) && FNotDocking.Contains(dsLeft) && FNotDocking.Contains(dsTop) &&
           FNotDocking.Contains(dsRight) && FNotDocking.Contains(dsBottom));
}

Integer TdxBar::GetBorderWidth(TdxBarDockingStyle Style) const {
  TdxBarManager* manager = BarManager();
  if (!manager) return 0;
  const TdxBarItemControlPainter* painter = manager->PainterClass();
  if (Style == dsNone) return 2 * (painter->GetFloatingFrameWidth() + painter->GetFloatingExtraBorder());
  if (FBorderStyle != bbsSingle) return IsSizeGripVisible() ? painter->GetSizeGripSize(manager).cx : 0;
  TRect r = painter->GetBarBorderRect(this, Style);
  return r.left + r.right + (isHorizontalStyle(Style) ? manager->DragAreaSize(this) : 0);
}

Integer TdxBar::GetBorderHeight(TdxBarDockingStyle Style) const {
  TdxBarManager* manager = BarManager();
  if (!manager) return 0;
  const TdxBarItemControlPainter* painter = manager->PainterClass();
  if (Style == dsNone)
    return 2 * painter->GetFloatingFrameHeight() + painter->GetFloatingCaptionHeight() + painter->GetCaptionExtraTop() +
           painter->GetCaptionExtraBottom();
  if (FBorderStyle != bbsSingle) return IsStatusBar() ? painter->GetStatusTopBorder(manager) : 0;
  TRect r = painter->GetBarBorderRect(this, Style);
  return r.top + r.bottom + (isVerticalStyle(Style) ? manager->DragAreaSize(this) : 0);
}

// Docked: the window goes on its site at the bar's stored row and offset. Floating: the
// window takes its floating size at the stored screen position and shows when the form
// lets it.
void TdxBar::showWindow() {
  if (!FItemLinks) return;
  TdxBarManager* manager = BarManager();
  if (!manager) return;
  TdxDockControl* dock = FDockingStyle == dsNone ? nullptr : RealDockControl();
  if (FDockingStyle != dsNone && !dock) return;
  TdxBarControl* window = FItemLinks->CreateBarWindow();
  if (!window) return;
  window->SetDocking(FDockingStyle, dock);
  TdxBarControl::TRecreateLock recreating(window);
  if (dock) {
    FWasDocked = true;
    window->SetParent(dock);
    window->CalcDrawingConsts();
    window->CreateControls();
    TSize size = window->CalcSizeForDockingStyle(FDockingStyle);
    window->SetBounds(FDockedLeft, FDockedTop, size.cx, size.cy);
    dock->InsertBar(window, dock->ClientToScreen(Point(FDockedLeft, FDockedTop)), true);
    window->SetVisible(true);
    return;
  }
  window->CalcDrawingConsts();
  window->CreateControls();
  TSize size = window->CalcSizeForDockingStyle(dsNone);
  window->SetBounds(FFloatLeft, FFloatTop, size.cx, size.cy);
  window->HandleNeeded();
  window->UpdateTransparency();
  window->Rebuild();
  TCustomForm* form = manager->OwnerForm();
  bool formShown = form && form->HandleAllocated() && IsWindowVisible(form->WindowHandle());
  // An MDI child is never the active window itself; its manager follows its activation.
  bool formActive = (form && form->HandleAllocated() && GetActiveWindow() == form->WindowHandle()) ||
                    (form && form->FormStyle() == fsMDIChild && manager->FormActive());
  if (formShown && (!manager->HideFloatingBarsWhenInactive() || formActive || manager->IsCustomizing()))
    SetWindowPos(window->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TdxBar::hideWindow() {
  TdxBarControl* window = Control();
  TdxDockControl* dock = window ? window->DockControl() : nullptr;
  if (dock) dock->RemoveBar(window, nullptr, false);
  if (window) window->SetHoldingSite(nullptr);
  {
    ScopedRestore<bool> restore(FWindowClosing);
    FWindowClosing = true;
    if (FItemLinks) FItemLinks->FreeBarWindow();
  }
  if (dock) dock->UpdateDock();
}

// --- The drag.

TdxDockControl* TdxBars::findTarget(const TPoint& Point, TdxBarDockingStyle& Style) {
  static const TdxBarDockingStyle order[] = {dsLeft, dsRight, dsTop, dsBottom};
  TdxBar* bar = FDraggingBarControl->Bar();
  for (TdxBarDockingStyle style : order)
    for (Integer i = 0; i < FManager->DockControlCount(); ++i) {
      TdxDockControl* dock = FManager->DockControls(i);
      if (dock->DockingStyle() != style || !dock->HandleAllocated() || !IsWindowVisible(dock->Handle()) ||
          !IsWindowEnabled(dock->Handle()))
        continue;
      if (!FManager->CanDocking(bar, style, dock->IsBuiltIn() ? nullptr : dock)) continue;
      TRect zone;
      dock->GetDockingZone(zone);
      if (PtInRect(&zone, Point)) {
        Style = style;
        return dock;
      }
    }
  return nullptr;
}

void CALLBACK TdxBars::dockingTimerProc(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  TdxBarManager* manager = draggingManager;
  if (!manager || !manager->Bars()) return;
  TdxBars* bars = manager->Bars();
  if (bars->FDockingTimer != Id) return;
  bars->FDockingTimer = 0;
  if (!bars->FDragging || !bars->FDraggingBarControl) return;
  try {
    POINT cursor;
    GetCursorPos(&cursor);
    bars->PlaceDraggedBar(Point(cursor.x + bars->FGrabOffset.x, cursor.y + bars->FGrabOffset.y), true);
  } catch (...) {
    handleCallbackException();
  }
}

void TdxBars::PlaceDraggedBar(const TPoint& Point, bool FromTimer) {
  TdxBarControl* window = FDraggingBarControl;
  if (!window) return;
  TdxBar* bar = window->Bar();
  TdxBarDockingStyle style = dsNone;
  TdxDockControl* target = nullptr;
  // The key as the user holds it now: the drag loop drops key messages, so the thread's
  // own key state may lag behind.
  bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0;
  if (!ctrl) {
    target = findTarget(Point, style);
    if (!target) target = findTarget(Point - FGrabOffset, style);
  }
  if (!target) style = dsNone;
  if (!FManager->CanDocking(bar, style, target && !target->IsBuiltIn() ? target : nullptr)) return;
  TPoint p = Point;
  if (window->IsFloating() && target && !FromTimer) {
    // The bar docks once the cursor has rested on the site; meanwhile it keeps floating.
    if (FDockingTimer) KillTimer(nullptr, FDockingTimer);
    FDockingTimer = SetTimer(nullptr, 0, static_cast<UINT>(FManager->WaitForDockingTime()), dockingTimerProc);
    target = nullptr;
    style = dsNone;
  } else if (!target && FDockingTimer) {
    KillTimer(nullptr, FDockingTimer);
    FDockingTimer = 0;
  }
  // The grab offset holds the cursor in the middle of the row it started in; along the
  // rows of a site turned the other way it has no meaning.
  if (!target) p = Point - FGrabOffset;
  else if (target->IsVertical()) p.y = Point.y - FGrabOffset.y;
  else p.x = Point.x - FGrabOffset.x;
  if (target == window->DockControl() && style == window->DockingStyle()) {
    if (target) target->MoveBar(window, p);
    else {
      TPoint grab = window->GetGrabPoint(dsNone);
      SetWindowPos(window->Handle(), nullptr, p.x - grab.x, p.y - grab.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return;
  }
  if (window->HandleAllocated()) ShowWindow(window->Handle(), SW_HIDE);
  if (TdxDockControl* old = window->DockControl()) {
    old->RemoveBar(window, nullptr, true);
    if (bar->ItemLinks()) bar->ItemLinks()->SetRecentCount(-1);
  }
  window->Redock(style, target);
  if (target) target->InsertBar(window, p, true);
  else {
    TSize size = window->CalcSizeForDockingStyle(dsNone);
    TPoint grab = window->GetGrabPoint(dsNone);
    window->SetBounds(p.x - grab.x, p.y - grab.y, size.cx, size.cy);
  }
  window->SetVisible(true);
  if (window->HandleAllocated())
    SetWindowPos(window->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void TdxBars::DragBar(TdxBarControl* BarWindow) {
  if (FDragging || !BarWindow->Bar()->CanMove() || !BarWindow->HandleAllocated()) return;
  TCustomForm* form = FManager->OwnerForm();
  if (!form || !form->HandleAllocated()) return;
  HWND capture = form->WindowHandle();
  POINT cursor;
  GetCursorPos(&cursor);
  TRect r = windowBounds(BarWindow->Handle());
  BarWindow->SetGrab(Point(cursor.x, cursor.y), r);
  FDragging = true;
  FDraggingBarControl = BarWindow;
  FDragStartStyle = BarWindow->DockingStyle();
  FGrabOffset = Point(0, 0);
  draggingManager = FManager;
  ScopeExit finish([&] {
    if (FDockingTimer) KillTimer(nullptr, FDockingTimer);
    FDockingTimer = 0;
    if (GetCapture() == capture) ReleaseCapture();
    TdxBarControl* window = FDraggingBarControl;
    FDragging = false;
    FDraggingBarControl = nullptr;
    draggingManager = nullptr;
    if (TCustomdxBarControl::IsBarControlAlive(window)) {
      window->SetDragging(false);
      if (TdxDockControl* dock = window->DockControl()) dock->UpdateDock();
      window->SaveBarPosition();
    }
  });
  BarWindow->SetDragging(true);
  // The cursor is moved into the middle of the bar's row, so that holding still keeps the
  // bar where it is.
  if (TdxDockControl* dock = BarWindow->DockControl())
    if (TdxDockCol* col = dock->FindCol(BarWindow)) {
      TPoint p = Point(cursor.x, cursor.y);
      dock->SnapToRow(dock->IndexOfRow(col->Row()), col->Row()->ColCount() == 1, p);
      FGrabOffset = dock->IsVertical() ? Point(p.x - cursor.x, 0) : Point(0, p.y - cursor.y);
    }
  FLastDragPoint = Point(cursor.x, cursor.y);
  UpdateWindow(form->WindowHandle());
  SetCapture(capture);
  MSG msg;
  while (GetCapture() == capture && TCustomdxBarControl::IsBarControlAlive(FDraggingBarControl)) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL) {
      POINT c;
      GetCursorPos(&c);
      PlaceDraggedBar(Point(c.x + FGrabOffset.x, c.y + FGrabOffset.y), false);
      continue;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    if (msg.message == WM_LBUTTONUP) break;
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
    if (msg.message == WM_MOUSEMOVE) {
      TPoint at = Point(msg.pt.x, msg.pt.y);
      if (samePoint(at, FLastDragPoint)) continue;
      FLastDragPoint = at;
      PlaceDraggedBar(at + FGrabOffset, false);
      continue;
    }
    TranslateMessage(&msg);
    DispatchQueuedMessage(msg);
  }
}

// =======================================================================================
// Rows and columns
// =======================================================================================

void TdxDockCol::RememberPosition() { FPos = Point(FBarControl->Left(), FBarControl->Top()); }

Integer TdxDockRow::IndexOf(const TdxDockCol* Col) const {
  for (size_t i = 0; i < FCols.size(); ++i)
    if (FCols[i].get() == Col) return static_cast<Integer>(i);
  return -1;
}

TdxDockCol* TdxDockRow::InsertCol(Integer Index, TdxBarControl* BarControl) {
  Index = std::clamp<Integer>(Index, 0, ColCount());
  auto col = std::make_unique<TdxDockCol>(this, BarControl);
  TdxDockCol* result = col.get();
  FCols.insert(FCols.begin() + Index, std::move(col));
  return result;
}

void TdxDockRow::RemoveCol(TdxDockCol* Col) {
  Integer i = IndexOf(Col);
  if (i >= 0) FCols.erase(FCols.begin() + i);
}

// =======================================================================================
// Dock sites
// =======================================================================================

RTL_BEGIN_CLASS(TdxDockControl)
  using T = TdxDockControl;
  b.Message(WM_ERASEBKGND, &T::WMEraseBkgnd);
  b.Message(WM_MOUSEACTIVATE, &T::WMMouseActivate);
  b.Message(WM_LBUTTONDBLCLK, &T::WMLButtonDblClk);
  b.Message(WM_NCCALCSIZE, &T::WMNCCalcSize);
  b.Message(WM_NCPAINT, &T::WMNCPaint);
  b.Message(WM_SIZE, &T::WMSize);
  b.Message(WM_WINDOWPOSCHANGED, &T::WMWindowPosChanged);
RTL_END_CLASS

TdxDockControl::TdxDockControl(TComponent* AOwner)
    : TCustomControl(AOwner), FBackgroundBitmap(std::make_unique<TBitmap>()),
      FBackgroundCache(std::make_unique<TBitmap>()) {
  FBackgroundBitmap->SetOnChange(TNotifyEvent(this, &TdxDockControl::backgroundChanged));
  SetParentColor(true);
}

TdxDockControl::TdxDockControl(TdxBarManager* Manager, TdxBarDockingStyle Style) : TdxDockControl(Manager) {
  static const TAlign aligns[] = {alNone, alLeft, alTop, alRight, alBottom};
  FOwnEdge = Style;
  FManager = Manager;
  TControlStyle style = ControlStyle();
  style.Include(csNoDesignVisible);
  // The top site brings the actions of the manager's items in while the application idles.
  if (Style == dsTop) style.Include(csActionClient);
  SetControlStyle(style);
  TCustomControl::SetAlign(aligns[Style]);
  if (IsVertical()) SetWidth(0);
  else SetHeight(0);
  Manager->AddDockControl(this);
  SetParent(Manager->OwnerForm());
}

void TdxDockControl::BeforeDestruction() {
  TCustomControl::BeforeDestruction();
  if (FManager && !FManager->IsDestroying()) FManager->RemoveDockControl(this);
  FManager = nullptr;
}

TdxDockControl::~TdxDockControl() {
  for (auto& row : FRows)
    for (Integer i = 0; i < row->ColCount(); ++i) row->Cols(i)->BarControl()->SetHoldingSite(nullptr);
  FRows.clear();
}

TdxBarDockingStyle TdxDockControl::DockingStyle() const {
  if (FOwnEdge != dsNone) return FOwnEdge;
  switch (TCustomControl::Align()) {
    case alBottom: return dsBottom;
    case alLeft: return dsLeft;
    case alRight: return dsRight;
    default: return dsTop;
  }
}

void TdxDockControl::setBarManager(TdxBarManager* Value) {
  if (FManager == Value) return;
  if (FManager) FManager->RemoveDockControl(this);
  FManager = Value;
  if (Value) Value->AddDockControl(this);
  BarManagerChanged();
}

void TdxDockControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FManager) {
    FManager = nullptr;
    if (!ComponentState().Contains(csDestroying)) BarManagerChanged();
  }
}

void TdxDockControl::backgroundChanged(TObject*) {
  ClearBackgroundCache();
  UpdateDoubleBuffered();
  Invalidate();
  RepaintBars();
}

Integer TdxDockControl::IndexOfRow(const TdxDockRow* Row) const {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].get() == Row) return static_cast<Integer>(i);
  return -1;
}

TdxDockCol* TdxDockControl::FindCol(const TdxBarControl* BarControl) const {
  for (const auto& row : FRows)
    for (Integer i = 0; i < row->ColCount(); ++i)
      if (row->Cols(i)->BarControl() == BarControl) return row->Cols(i);
  return nullptr;
}

void TdxDockControl::BarManagerChanged() { ClearBackgroundCache(); }

bool TdxDockControl::CanDockBar(TdxBar*) { return FAllowDocking; }

void TdxDockControl::UpdateColor() {
  TColor color = !FManager || FManager->AutoDockColor() ? (Parent() ? Parent()->Color() : Color()) : FManager->DockColor();
  if (color != Color()) SetColor(color);
}

Integer TdxDockControl::rowThickness(Integer Row) const {
  if (Row < 0 || Row >= RowCount()) return 0;
  Integer thickness = 0;
  const TdxDockRow* row = FRows[Row].get();
  for (Integer i = 0; i < row->ColCount(); ++i) {
    TdxBarControl* window = row->Cols(i)->BarControl();
    thickness = std::max(thickness, IsVertical() ? window->Width() : window->Height());
  }
  return thickness;
}

Integer TdxDockControl::GetRowsSize() {
  Integer size = 0;
  for (Integer i = 0; i < RowCount(); ++i) size += rowThickness(i);
  return size;
}

bool TdxDockControl::SunkenBorder() const { return FManager && FManager->SunkenBorder(); }

bool TdxDockControl::HasBackgroundBitmap() const { return !FBackgroundBitmap->Empty(); }

bool TdxDockControl::HasBackground() const {
  return HasBackgroundBitmap() || (FManager && FManager->PainterClass()->PaintsFaceFirst()) ||
         (FManager && !FManager->Backgrounds()->Bar()->Empty());
}

void TdxDockControl::UpdateDoubleBuffered() { SetDoubleBuffered(HasBackground()); }

void TdxDockControl::ClearBackgroundCache() { FBackgroundCache->Assign(nullptr); }

// A tiled bitmap (the site's own, else the manager's bar background) is drawn once over
// the whole client area into the background cache, which the site's painting then copies
// from until its size or bitmap changes.
void TdxDockControl::DrawBackground(HDC DC, const TRect& R, TColor Color, HBRUSH Brush, const TRect& Origin) {
  if (dxBarDraw::isEmptyRect(R)) return;
  TBitmap* tile = HasBackgroundBitmap() ? FBackgroundBitmap.get()
                  : FManager && !FManager->Backgrounds()->Bar()->Empty() ? FManager->Backgrounds()->Bar()
                                                                         : nullptr;
  if (tile) {
    TRect client = HandleAllocated() ? ClientRect() : Rect(0, 0, 0, 0);
    bool wholeClient = Origin.left == client.left && Origin.top == client.top && Origin.right == client.right &&
                       Origin.bottom == client.bottom && !dxBarDraw::isEmptyRect(client);
    if (!wholeClient) {
      FillBackground(DC, R, Origin, tile, Color, Brush);
      return;
    }
    if (FBackgroundCache->Width() != client.right || FBackgroundCache->Height() != client.bottom) {
      FBackgroundCache->SetPixelFormat(pf24bit);
      FBackgroundCache->SetSize(client.right, client.bottom);
      FillBackground(FBackgroundCache->Canvas()->Handle(), client, client, tile, Color, Brush);
    }
    BitBlt(DC, R.left, R.top, R.right - R.left, R.bottom - R.top, FBackgroundCache->Canvas()->Handle(), R.left, R.top,
           SRCCOPY);
    return;
  }
  GdiBrush own(CreateSolidBrush(ColorToRGB(Color)));
  FillRect(DC, &R, Brush ? Brush : own.Handle());
}

void TdxDockControl::RepaintBars() {
  for (auto& row : FRows)
    for (Integer i = 0; i < row->ColCount(); ++i) {
      TdxBarControl* window = row->Cols(i)->BarControl();
      if (!window->HandleAllocated()) continue;
      SendMessageA(window->Handle(), WM_NCPAINT, 1, 0);
      window->Invalidate();
    }
}

void TdxDockControl::RememberPositions() {
  for (auto& row : FRows)
    for (Integer i = 0; i < row->ColCount(); ++i) row->Cols(i)->RememberPosition();
}

Integer TdxDockControl::GetDockSize() {
  Integer size = GetRowsSize();
  if (size > 0 && SunkenBorder()) size += 2;
  return size;
}

void TdxDockControl::UpdateSize() {
  Integer size = GetDockSize();
  Integer old = IsVertical() ? Width() : Height();
  if (size != old) {
    bool farSide = DockingStyle() == dsRight || DockingStyle() == dsBottom;
    bool floatingSite = TCustomControl::Align() == alNone;
    if (Parent()) Parent()->DisableAlign();
    ScopeExit enable([&] {
      if (Parent()) Parent()->EnableAlign();
    });
    if (IsVertical()) {
      if (farSide && floatingSite) SetBounds(Left() - (size - old), Top(), size, Height());
      else SetWidth(size);
    } else if (farSide && floatingSite) {
      SetBounds(Left(), Top() - (size - old), Width(), size);
    } else if (farSide && TCustomControl::Align() == alBottom) {
      // The bottom site grows upwards and stays above a status bar at the form's bottom: the
      // parent lays its bottom-aligned controls out in the order of their bottom edges.
      Integer bottom = Top() + old;
      if (Parent())
        for (Integer i = 0; i < Parent()->ControlCount(); ++i)
          if (auto* status = dynamic_cast<TdxCustomStatusBar*>(Parent()->Controls(i));
              status && status->Visible() && status->Align() == alBottom)
            bottom = std::min(bottom, status->Top());
      SetBounds(Left(), bottom - size, Width(), size);
    } else {
      SetHeight(size);
    }
    closeChainAfterResize();
  }
}

// The open menus hang from places that moved with the site: they close, unless the user
// is holding them (a captured mouse) or it is the quick-customization window. An
// application site closes only a chain whose toolbar lives on an application site. A
// toolbar in menu mode with no menu open stays where the keyboard left it.
void TdxDockControl::closeChainAfterResize() {
  TCustomdxBarControl* head = dxBarActiveBarControl();
  if (!head || !head->HandleAllocated() || !head->IsMenu() || dynamic_cast<TdxBarQuickControl*>(head)) return;
  if (GetCapture() == head->Handle()) return;
  TCustomdxBarControl* root = head;
  while (root->ParentBarControl()) root = root->ParentBarControl();
  if (dynamic_cast<TdxBarDockControl*>(this)) {
    auto* toolbar = dynamic_cast<TdxBarControl*>(root);
    if (!toolbar || !dynamic_cast<TdxBarDockControl*>(toolbar->DockControl())) return;
  }
  head->HideAll();
}

void TdxDockControl::UpdateDock() {
  if (!FManager || FManager->IsDestroying() || FManager->LockUpdate()) return;
  if (FManager->OwnerForm() && FManager->OwnerForm()->ComponentState().Contains(csDestroying)) return;
  ArrangeBars();
  UpdateSize();
}

void TdxDockControl::UpdateFrame() {
  if (!HandleAllocated()) return;
  constexpr UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, flags);
  for (auto& row : FRows)
    for (Integer i = 0; i < row->ColCount(); ++i) {
      TdxBarControl* window = row->Cols(i)->BarControl();
      if (window->HandleAllocated()) SetWindowPos(window->Handle(), nullptr, 0, 0, 0, 0, flags);
    }
  UpdateDock();
}

void TdxDockControl::Resize() {
  TCustomControl::Resize();
  if (FManager && !FManager->LockUpdate()) UpdateDock();
}

void TdxDockControl::AlignControls(TControl* AControl, TRect& Rect) {
  if (FManager && !FManager->LockUpdate()) UpdateDock();
}

// --- Zones and rows.

void TdxDockControl::GetDockingZone(TRect& R) {
  R = HandleAllocated() ? windowBounds(Handle()) : BoundsRect();
  constexpr Integer depth = TdxBars::ZoneDepth;
  R.left -= depth;
  R.right += depth;
  if (!IsVertical()) {
    R.top -= depth;
    R.bottom += depth;
  }
}

Integer TdxDockControl::rowStart(Integer Row) {
  bool farSide = DockingStyle() == dsRight || DockingStyle() == dsBottom;
  TdxBars* bars = FManager ? FManager->Bars() : nullptr;
  if (farSide && bars && bars->Dragging()) {
    Integer size = IsVertical() ? ClientWidth() : ClientHeight();
    for (Integer i = Row; i < RowCount(); ++i) size -= rowThickness(i);
    return size;
  }
  Integer start = 0;
  for (Integer i = 0; i < Row; ++i) start += rowThickness(i);
  return start;
}

void TdxDockControl::GetRowRect(Integer Row, TRect& R) {
  R = Rect(0, 0, 0, 0);
  if (Row < 0 || Row >= RowCount()) return;
  Integer start = rowStart(Row), thickness = rowThickness(Row);
  R = IsVertical() ? Rect(start, 0, start + thickness, ClientHeight()) : Rect(0, start, ClientWidth(), start + thickness);
}

// Each row, and the gaps before the first and after the last, is a band across the site
// cut in three: the part that joins the row, a 5-pixel band that opens a new row after it,
// and the part that joins the next row.
void TdxDockControl::GetRowZone(Integer Row, Integer Part, Integer& Start, Integer& End) {
  constexpr Integer depth = TdxBars::ZoneDepth, band = 5, marker = (depth - band) / 2;
  bool farSide = DockingStyle() == dsRight || DockingStyle() == dsBottom;
  Integer total = 0;
  for (Integer i = 0; i < RowCount(); ++i) total += rowThickness(i);
  Integer size = IsVertical() ? ClientWidth() : ClientHeight();
  if (Row < 0) {
    Start = farSide ? size - total - depth : -depth;
    End = Start + depth;
  } else if (Row >= RowCount()) {
    Start = farSide ? size : total;
    End = Start + depth;
  } else {
    TRect r;
    GetRowRect(Row, r);
    Start = IsVertical() ? r.left : r.top;
    End = IsVertical() ? r.right : r.bottom;
  }
  Integer m = farSide ? End - marker - band : Start + marker;
  switch (Part) {
    case 0: End = m; break;
    case 1:
      Start = m;
      End = m + band;
      break;
    default: Start = m + band; break;
  }
}

Integer TdxDockControl::RowAtPoint(const TPoint& ScreenPoint, bool& NewRow) {
  NewRow = true;
  if (FRows.empty()) return 0;
  TPoint p = ScreenToClient(ScreenPoint);
  Integer c = IsVertical() ? p.x : p.y;
  Integer result = -1;
  bool found = false;
  for (Integer r = -1; r < RowCount() && !found; ++r)
    for (Integer part = 0; part < 3; ++part) {
      Integer s, e;
      GetRowZone(r, part, s, e);
      if (c < s || c >= e) continue;
      found = true;
      if (r == -1 && part == 0) break;
      result = part == 0 ? r : r + 1;
      NewRow = part == 1;
      break;
    }
  if (result < 0) {
    NewRow = true;
    return c < GetRowsSize() ? 0 : RowCount();
  }
  if (result >= RowCount()) NewRow = true;
  return result;
}

Integer TdxDockControl::ColumnAtPoint(Integer Row, const TPoint& ScreenPoint) {
  if (Row < 0 || Row >= RowCount() || FRows[Row]->ColCount() == 0) return 0;
  TPoint p = ScreenToClient(ScreenPoint);
  Integer along = IsVertical() ? p.y : p.x;
  TdxDockRow* row = FRows[Row].get();
  for (Integer i = 0; i < row->ColCount(); ++i) {
    TdxBar* bar = row->Cols(i)->BarControl()->Bar();
    Integer at = row->Cols(i)->BarControl()->IsVertical() ? bar->DockedTop() : bar->DockedLeft();
    if (at >= along) return i;
  }
  return row->ColCount();
}

// The point's across coordinate picks the row; along the row the bar's leading edge lies
// where the cursor holds it (its grab point) during a drag, else at the point itself.
void TdxDockControl::InsertBar(TdxBarControl* BarControl, TPoint ScreenPoint, bool Update) {
  if (!FManager) return;
  TdxBar* bar = BarControl->Bar();
  TdxBars* bars = FManager->Bars();
  bool recreating = BarControl->IsRecreating();
  bool loading = recreating && bars && bars->Restoring();
  TPoint corner = ScreenPoint;
  if (!recreating && bars && bars->Dragging() && bars->DraggingBarControl() == BarControl) {
    TPoint grab = BarControl->GetGrabPoint(DockingStyle());
    if (IsVertical()) corner.y -= grab.y;
    else corner.x -= grab.x;
  }
  Integer row;
  bool newRow;
  if (recreating) {
    row = bar->Row();
    newRow = bar->OneOnRow();
  } else
    row = RowAtPoint(ScreenPoint, newRow);
  if (bar->WholeRow()) newRow = true;
  if (!loading) row = std::max<Integer>(0, newRow ? std::min(row, RowCount()) : std::min(row, RowCount() - 1));
  else
    while (RowCount() < row) FRows.push_back(std::make_unique<TdxDockRow>(this));
  if (row >= RowCount()) newRow = true;
  else if (!newRow)
    for (Integer i = 0; i < FRows[row]->ColCount(); ++i)
      if (FRows[row]->Cols(i)->BarControl()->Bar()->WholeRow()) newRow = true;
  TdxDockCol* col;
  if (newRow) {
    TdxDockRow* target;
    if (loading && row < RowCount() && FRows[row]->ColCount() == 0) target = FRows[row].get();
    else {
      FRows.insert(FRows.begin() + row, std::make_unique<TdxDockRow>(this));
      target = FRows[row].get();
    }
    col = target->InsertCol(target->ColCount(), BarControl);
  } else
    col = FRows[row]->InsertCol(ColumnAtPoint(row, corner), BarControl);
  TPoint pos = ScreenToClient(corner);
  if (IsVertical()) pos.y = std::max<Integer>(pos.y, 0);
  else pos.x = std::max<Integer>(pos.x, 0);
  col->SetPos(pos);
  BarControl->SetHoldingSite(this);
  if (!Update) return;
  if (!BarControl->IsDragging() || BarControl->Parent() != this)
    BarControl->SetBounds(pos.x, pos.y, BarControl->Width(), BarControl->Height());
  UpdateDock();
  if (!loading && FindCol(BarControl) == col) col->RememberPosition();
}

void TdxDockControl::freeColumn(TdxDockCol* Col) {
  TdxDockRow* row = Col->Row();
  row->RemoveCol(Col);
  if (row->ColCount() == 0) {
    Integer index = IndexOfRow(row);
    if (index >= 0) FRows.erase(FRows.begin() + index);
  }
}

void TdxDockControl::RemoveBar(TdxBarControl* BarControl, TdxDockCol* Col, bool Update) {
  if (!Col) Col = FindCol(BarControl);
  if (Col) freeColumn(Col);
  if (Update) UpdateDock();
}

void TdxDockControl::MoveBar(TdxBarControl* BarControl, const TPoint& ScreenPoint) {
  RemoveBar(BarControl, nullptr, false);
  InsertBar(BarControl, ScreenPoint, true);
  if (HasBackground()) {
    ClearBackgroundCache();
    RepaintBars();
  }
}

void TdxDockControl::SnapToRow(Integer Row, bool OneOnRow, TPoint& ScreenPoint) {
  if (Row == RowCount()) OneOnRow = false;
  Integer start, end;
  if (OneOnRow) GetRowZone(Row - 1, 1, start, end);
  else {
    Integer unused;
    GetRowZone(Row - 1, 2, start, unused);
    GetRowZone(Row, 0, unused, end);
    Integer rowBegin;
    GetRowZone(Row, 0, rowBegin, unused);
    // The part before the row's start is no longer than the part inside it.
    if (rowBegin - start > end - rowBegin) start = rowBegin - (end - rowBegin);
  }
  TPoint p = ScreenToClient(ScreenPoint);
  if (IsVertical()) p.x = (start + end) / 2;
  else p.y = (start + end) / 2;
  ScreenPoint = ClientToScreen(p);
}

// Rows are laid out one by one. When a row's bars are longer than the site, they are
// placed from the last to the first, each shortened to the room left but never below its
// smallest length; otherwise each keeps its place as far as the bars after it allow.
void TdxDockControl::ArrangeBars() {
  if (FArranging || FRows.empty() || !FManager || !FManager->Bars() || FManager->IsDestroying()) return;
  TdxBars* bars = FManager->Bars();
  if (bars->Restoring()) return;
  if (HandleAllocated() && !ComponentState().Contains(csDesigning))
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The alignment resumes after the arrangement is over, so what it changes (the site's
  // size) is arranged again.
  DisableAlign();
  ScopeExit enable([&] { EnableAlign(); });
  ScopedRestore<bool> restoreArranging(FArranging);
  FArranging = true;
  bool vertical = IsVertical();
  TdxBarDockingStyle style = DockingStyle();
  Integer L = vertical ? ClientHeight() : ClientWidth();
  TdxBarControl* dragged = bars->Dragging() ? bars->DraggingBarControl() : nullptr;
  for (Integer r = 0; r < RowCount(); ++r) {
    TdxDockRow* row = FRows[r].get();
    Integer n = row->ColCount();
    if (n == 0) continue;
    struct Placed {
      TdxBarControl* window;
      Integer min, full, pos, len;
    };
    std::vector<Placed> v(n);
    std::vector<Integer> minBefore(n + 1, 0), fullBefore(n + 1, 0);
    for (Integer i = 0; i < n; ++i) {
      TdxBarControl* window = row->Cols(i)->BarControl();
      window->ClearLinksHidden();
      Integer full = window->CalcFullLength(style);
      Integer min = window->CalcMinLength(style);
      v[i] = {window, min, full, 0, full};
      minBefore[i + 1] = minBefore[i] + min;
      fullBefore[i + 1] = fullBefore[i] + full;
    }
    auto colPos = [&](Integer i) {
      const TPoint& p = row->Cols(i)->Pos();
      return vertical ? p.y : p.x;
    };
    if (v[0].window->Bar()->WholeRow()) {
      v[0].pos = 0;
      v[0].len = std::max(L, v[0].min);
    } else if (fullBefore[n] > L) {
      Integer limit = L;
      for (Integer i = n - 1; i >= 0; --i) {
        Integer want = std::clamp(colPos(i), minBefore[i], fullBefore[i]);
        if (i > 0 && v[i - 1].window == dragged) {
          Integer draggedEnd = std::max(colPos(i - 1), minBefore[i - 1]) + v[i - 1].full;
          if (draggedEnd < want) {
            want = draggedEnd;
            TPoint p = row->Cols(i)->Pos();
            (vertical ? p.y : p.x) = want;
            row->Cols(i)->SetPos(p);
          }
        }
        Integer room = limit - want;
        Integer len = room < v[i].full ? std::max(v[i].min, room) : v[i].full;
        if (i == 0) len = std::max(len, limit);
        v[i].len = len;
        v[i].pos = std::clamp(limit - len, minBefore[i], fullBefore[i]);
        limit -= len;
      }
    } else {
      Integer limit = L;
      for (Integer i = n - 1; i >= 0; --i) {
        Integer pos = colPos(i);
        if (pos + v[i].full > limit) pos = limit - v[i].full;
        pos = std::max(pos, fullBefore[i]);
        v[i].pos = pos;
        v[i].len = v[i].full;
        limit = pos;
      }
    }
    for (Integer i = 0; i < n; ++i) {
      if (!v[i].window->Bar()->UseRestSpace()) continue;
      v[i].pos = i == 0 ? 0 : v[i - 1].pos + v[i - 1].len;
      Integer end = i == n - 1 ? L : v[i + 1].pos;
      v[i].len = std::max(end - v[i].pos, v[i].min);
    }
    // A last bar that had to leave links out reaches the row end.
    Placed& last = v[n - 1];
    if (!last.window->IsWrapping() && last.len < last.full) last.len = std::max(L - last.pos, last.min);
    Integer thickness = 0;
    std::vector<Integer> thick(n);
    for (Integer i = 0; i < n; ++i) {
      thick[i] = v[i].window->CalcThicknessForLength(v[i].len);
      thickness = std::max(thickness, thick[i]);
    }
    TRect rowRect;
    GetRowRect(r, rowRect);
    Integer across = vertical ? rowRect.left : rowRect.top;
    for (Integer i = 0; i < n; ++i) {
      TdxBarControl* window = v[i].window;
      TRect bounds = vertical ? Bounds(across, v[i].pos, thickness, v[i].len)
                              : Bounds(v[i].pos, across, v[i].len, thickness);
      TRect current = window->BoundsRect();
      if (!EqualRect(&bounds, &current)) window->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left,
                                                            bounds.bottom - bounds.top);
      window->CalcLayout();
      window->RepaintBar();
    }
  }
  Invalidate();
}

// --- Window.

void TdxDockControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle = 0;
  Params.WindowClass.style = CS_DBLCLKS;
}

void TdxDockControl::Paint() {
  TRect r = ClientRect();
  bool tiled = HasBackgroundBitmap() || (FManager && !FManager->Backgrounds()->Bar()->Empty());
  if (FManager && !tiled && FManager->PainterClass()->DrawDockBackground(this, Canvas()->Handle(), r)) return;
  TColor color = FManager && !(dynamic_cast<TdxBarDockControl*>(this) &&
                               static_cast<TdxBarDockControl*>(this)->UseOwnColor())
                     ? FManager->DockColor()
                     : Color();
  DrawBackground(Canvas()->Handle(), r, color, nullptr, r);
}

void TdxDockControl::WMEraseBkgnd(TMessage& Message) {
  Message.Result = 1;
}

void TdxDockControl::WMLButtonDblClk(TWMMouse& Message) {
  if (FManager && FManager->CanCustomize() && !ComponentState().Contains(csDesigning)) {
    FManager->SetCustomizing(true);
    return;
  }
  INHERITED_MESSAGE(Message);
}

void TdxDockControl::InitiateAction() {
  TCustomControl::InitiateAction();
  if (!FManager || FManager->IsDestroying()) return;
  TdxBars* bars = FManager->Bars();
  for (Integer i = 0; i < bars->Count(); ++i)
    if (bars->Items(i)->Visible()) bars->Items(i)->ItemLinks()->RefreshItemActions();
}

void TdxDockControl::WMMouseActivate(TMessage& Message) {
  if (!FManager || ComponentState().Contains(csDesigning)) {
    INHERITED_MESSAGE(Message);
    return;
  }
  Message.Result = MA_NOACTIVATE;
  if (TCustomForm* form = FManager->OwnerForm())
    if (form->HandleAllocated()) SetWindowPos(form->WindowHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TdxDockControl::WMNCCalcSize(TWMNCCalcSize& Message) {
  INHERITED_MESSAGE(Message);
  if (!SunkenBorder()) return;
  auto* r = reinterpret_cast<RECT*>(Message.CalcSize_Params);
  if (!r) return;
  InflateRect(r, -1, -1);
  r->right = std::max(r->left, r->right);
  r->bottom = std::max(r->top, r->bottom);
}

void TdxDockControl::WMNCPaint(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (!SunkenBorder()) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  TRect r = windowBounds(Handle());
  OffsetRect(&r, -r.left, -r.top);
  DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  ReleaseDC(Handle(), dc);
}

void TdxDockControl::WMSize(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  ClearBackgroundCache();
}

void TdxDockControl::WMWindowPosChanged(TWMWindowPosChanged& Message) {
  INHERITED_MESSAGE(Message);
  const WINDOWPOS* pos = Message.WindowPos;
  if (!pos || (pos->flags & SWP_NOMOVE && pos->flags & SWP_NOSIZE)) return;
  // A status-bar form bar's grip depends on where the site lies in its form.
  if (DockingStyle() == dsBottom && FManager)
    for (Integer i = 0; i < FManager->Bars()->Count(); ++i) {
      TdxBar* bar = FManager->Bars()->Items(i);
      TdxBarControl* window = bar->Control();
      if (bar->IsStatusBar() && window && window->DockControl() == this && window->HandleAllocated())
        SetWindowPos(window->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
  if (HasBackground()) {
    ClearBackgroundCache();
    RepaintBars();
  }
}

// =======================================================================================
// The application's dock site
// =======================================================================================

RTL_BEGIN_CLASS(TdxBarDockControl)
  using T = TdxBarDockControl;
  b.Message(WM_CREATE, &T::WMCreate);
  b.Message(WM_SIZE, &T::WMSize);
  b.Message(CM_COLORCHANGED, &T::CMColorChanged);
  b.Message(CM_PARENTCOLORCHANGED, &T::CMParentColorChanged);
  PUBLISH(Align).Default(dalTop);
  PUBLISH(AllowDocking).Default(true);
  PUBLISH(AllowZeroSizeInDesignTime).Default(false);
  PUBLISH(BarManager);
  PUBLISH(Color).Stored(&T::IsColorStored);
  PUBLISH(ParentColor);
  PUBLISH(SunkenBorder);
  PUBLISH(UseOwnColor).Default(false);
  PUBLISH(UseOwnSunkenBorder).Default(false);
  PUBLISH(BackgroundBitmap);
  PUBLISH(Anchors);
  PUBLISH(Visible).Default(true);
  PUBLISH(OnClick);
  PUBLISH(OnDblClick);
  PUBLISH(OnMouseDown);
  PUBLISH(OnMouseMove);
  PUBLISH(OnMouseUp);
  PUBLISH(OnResize);
RTL_END_CLASS

TdxBarDockControl::TdxBarDockControl(TComponent* AOwner) : TdxDockControl(AOwner) {
  TCustomControl::SetAlign(alTop);
  SetHeight(emptySize());
}

Integer TdxBarDockControl::emptySize() const {
  return ComponentState().Contains(csDesigning) && !FAllowZeroSizeInDesignTime ? 3 : 0;
}

void TdxBarDockControl::SetAlign(TdxBarDockAlign Value) {
  if (FDockAlign == Value) return;
  static const TAlign aligns[] = {alNone, alTop, alBottom, alLeft, alRight};
  FDockAlign = Value;
  TdxBarDockingStyle style = Value == dalBottom ? dsBottom : Value == dalLeft ? dsLeft : Value == dalRight ? dsRight : dsTop;
  std::vector<TdxBarControl*> windows;
  for (Integer r = 0; r < RowCount(); ++r)
    for (Integer i = 0; i < Rows(r)->ColCount(); ++i) windows.push_back(Rows(r)->Cols(i)->BarControl());
  bool wasLocked = FManager && FManager->LockUpdate();
  {
    ScopeExit restore([&] {
      if (FManager) FManager->SetLockUpdate(wasLocked);
      for (TdxBarControl* window : windows) window->RefreshStyle();
      if (Parent()) Parent()->Invalidate();
    });
    if (FManager) FManager->SetLockUpdate(true);
    for (TdxBarControl* window : windows) {
      window->SiteTurned(style);
    }
    TCustomControl::SetAlign(aligns[Value]);
  }
  UpdateDock();
}

void TdxBarDockControl::SetAllowZeroSizeInDesignTime(bool Value) {
  if (FAllowZeroSizeInDesignTime == Value) return;
  FAllowZeroSizeInDesignTime = Value;
  UpdateSize();
}

bool TdxBarDockControl::SunkenBorder() const {
  return FUseOwnSunkenBorder ? FOwnSunkenBorder : TdxDockControl::SunkenBorder();
}

void TdxBarDockControl::SetSunkenBorder(bool Value) {
  FOwnSunkenBorder = Value;
  FUseOwnSunkenBorder = true;
  UpdateFrame();
}

void TdxBarDockControl::SetUseOwnSunkenBorder(bool Value) {
  if (FUseOwnSunkenBorder == Value) return;
  bool before = SunkenBorder();
  if (Value) FOwnSunkenBorder = before;
  FUseOwnSunkenBorder = Value;
  if (SunkenBorder() != before) UpdateFrame();
}

void TdxBarDockControl::SetUseOwnColor(bool Value) {
  if (FUseOwnColor == Value) return;
  FUseOwnColor = Value;
  if (!Value) UpdateColor();
  Invalidate();
}

void TdxBarDockControl::CMColorChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  TdxBars* bars = FManager ? FManager->Bars() : nullptr;
  if (!FSettingColor && !ComponentState().Contains(csLoading) && !(bars && bars->Dragging()))
    FUseOwnColor = true;
  Invalidate();
}

// A colour taken from the parent is not the site's own.
void TdxBarDockControl::CMParentColorChanged(TMessage& Message) {
  ScopedRestore<bool> restore(FSettingColor);
  FSettingColor = true;
  INHERITED_MESSAGE(Message);
}

void TdxBarDockControl::BarManagerChanged() {
  TdxDockControl::BarManagerChanged();
  if (ComponentState().Contains(csDestroying)) return;
  UpdateColor();
  UpdateFrame();
}

bool TdxBarDockControl::CanDockBar(TdxBar* Bar) {
  if (!AllowDocking()) return false;
  TdxBarControl* window = Bar->Control();
  if (window && window->HandleAllocated() && HandleAllocated() && IsChild(window->Handle(), Handle())) return false;
  return true;
}

void TdxBarDockControl::UpdateColor() {
  if (FUseOwnColor) return;
  ScopedRestore<bool> restore(FSettingColor);
  FSettingColor = true;
  TdxDockControl::UpdateColor();
}

Integer TdxBarDockControl::GetRowsSize() {
  TdxBars* bars = FManager ? FManager->Bars() : nullptr;
  if (ComponentState().Contains(csLoading) || (bars && bars->Dragging()))
    return IsVertical() ? ClientWidth() : ClientHeight();
  if (RowCount() == 0) return emptySize();
  return TdxDockControl::GetRowsSize();
}

void TdxBarDockControl::CreateParams(TCreateParams& Params) {
  TdxDockControl::CreateParams(Params);
  if (ComponentState().Contains(csDesigning)) Params.WindowClass.style |= CS_VREDRAW | CS_HREDRAW;
}

void TdxBarDockControl::Paint() {
  TdxDockControl::Paint();
  if (!ComponentState().Contains(csDesigning)) return;
  TRect r = ClientRect();
  HDC dc = Canvas()->Handle();
  DrawFocusRect(dc, &r);
}

// Bars whose windows went with this site's window come back with the new one.
void TdxBarDockControl::WMCreate(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (!FManager) return;
  std::vector<TdxBar*>& pending = FManager->BarsToReshow();
  for (Integer i = static_cast<Integer>(pending.size()) - 1; i >= 0; --i) {
    TdxBar* bar = pending[i];
    if (bar->DockControl() != this) continue;
    pending.erase(pending.begin() + i);
    bar->SetVisible(true);
  }
}

void TdxBarDockControl::WMSize(TMessage& Message) {
  TdxDockControl::WMSize(Message);
  TdxBars* bars = FManager ? FManager->Bars() : nullptr;
  if (RowCount() == 0 && !ComponentState().Contains(csLoading) && !(bars && bars->Dragging())) {
    Integer empty = emptySize();
    if ((IsVertical() ? Width() : Height()) != empty) {
      if (IsVertical()) SetWidth(empty);
      else SetHeight(empty);
    }
  }
}

// --- Double click on the drag area.

void TdxBars::ToggleDocking(TdxBar* Bar) {
  if (!Bar->Control() || FManager->IsDesigning()) return;
  if (Bar->DockingStyle() != dsNone) {
    if (!FManager->CanDocking(Bar, dsNone, nullptr)) return;
    Bar->RemakeWindow(dsNone, nullptr, -1);
  } else {
    TdxBarDockingStyle style = Bar->DockedDockingStyle();
    TdxBarDockControl* site = Bar->DockedDockControl();
    if (!FManager->CanDocking(Bar, style, site)) return;
    TdxDockControl* target = site ? static_cast<TdxDockControl*>(site) : DockControls(style);
    if (!target) return;
    // A bar that was never docked opens a new last row on its own.
    Bar->RemakeWindow(style, site, Bar->WasDocked() ? -1 : target->RowCount());
  }
  FManager->DoBarDockingStyleChange(Bar);
}

// =======================================================================================
// Toolbar window: floating, sizing and the switch between forms
// =======================================================================================

HFONT TdxBarControl::GetFontHandle() const {
  return FBar->UseOwnFont() && FBar->OwnFontHandle() ? FBar->OwnFontHandle() : FManager->FontHandle();
}

TdxBarControl::~TdxBarControl() {
  // The hot or held caption button must not name a freed bar: the next bar the mouse moves
  // over would reset it.
  ResetCaptionButtons();
  if (FDockControl) FDockControl->RemoveBar(this, nullptr, false);
  FDockControl = nullptr;
}

void TdxBarControl::CreateParams(TCreateParams& Params) {
  TCustomdxBarControl::CreateParams(Params);
  if (!IsFloating()) return;
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_SYSMENU | WS_THICKFRAME;
  Params.ExStyle = 0;
  // Owned by the form, so the system keeps it above the form (the display's stacking is
  // kept so by KeepFloatingBarsAboveForm); a form read from its stored description has no
  // window yet when its floating bars show, and gets it now.
  TCustomForm* form = FManager->OwnerForm();
  if (form && !form->ComponentState().Contains(csDestroying)) Params.WndParent = form->Handle();
  else Params.WndParent = nullptr;
}

TRect TdxBarControl::FloatingExtent() const {
  const TdxBarItemControlPainter* painter = Painter();
  Integer side = painter->GetFloatingFrameWidth() + painter->GetFloatingExtraBorder();
  Integer frame = painter->GetFloatingFrameHeight();
  return Rect(side, frame + painter->GetCaptionExtraTop() + painter->GetFloatingCaptionHeight(), side,
              frame + painter->GetCaptionExtraBottom());
}

TRect TdxBarControl::CaptionRect() const {
  const TdxBarItemControlPainter* painter = Painter();
  TRect w = windowBounds(const_cast<TdxBarControl*>(this)->Handle());
  Integer side = painter->GetFloatingFrameWidth() + painter->GetFloatingExtraBorder();
  Integer top = painter->GetFloatingFrameHeight() + painter->GetCaptionExtraTop();
  return Rect(side, top, (w.right - w.left) - side, top + painter->GetCaptionHeight());
}

TRect TdxBarControl::MarkPressRect() const {
  if (!IsFloating()) return FHasMark ? Painter()->GetMarkHitRect(this) : Rect(0, 0, 0, 0);
  if (!FBar->ShowMark() || !const_cast<TdxBarControl*>(this)->HandleAllocated()) return Rect(0, 0, 0, 0);
  TRect band = CaptionRect();
  if (FBar->AllowClose()) band.right -= Painter()->GetCaptionHeight();
  TRect mark = Painter()->GetCaptionMarkRect(this, band);
  TRect ext = FloatingExtent();
  OffsetRect(&mark, -ext.left, -ext.top);
  return mark;
}

TRect TdxBarControl::CloseButtonRect() const {
  TRect caption = CaptionRect();
  Integer size = caption.bottom - caption.top;
  return Rect(caption.right - size, caption.top, caption.right, caption.bottom);
}

// The bar's links wrapped into a client area Width wide; a bar that never floated takes
// the width that holds all its links in one line.
TSize TdxBarControl::CalcFloatingClientSize(Integer Width) {
  ScopedRestore<TdxBarDockingStyle> restoreStyle(FDockingStyle);
  FDockingStyle = dsNone;
  CalcDrawingConsts();
  CreateControls();
  Integer line = 0, widest = 0;
  bool first = true;
  if (FLinks)
    for (TdxBarItemLink* link : FLinks->ShownLinks()) {
      TdxBarItemControl* control = link->Control();
      if (!control) continue;
      if (!first && link->BeginGroup()) line += BeginGroupSize();
      first = false;
      line += control->RealWidth();
      widest = std::max(widest, control->RealWidth());
    }
  TSize result{FManager->ButtonGlyphWidth(), FManager->ButtonGlyphHeight()};
  if (!first) {
    Integer width = Width > 0 ? std::max(Width, widest) : line;
    Integer height = CalcLayoutIn(Rect(0, 0, width, 100000));
    Integer longest = widest;
    for (TdxBarItemLink* link : FLinks->ShownLinks())
      if (link->Control()) longest = std::max<Integer>(longest, link->ItemRect().right);
    result = TSize{longest, height};
  }
  return result;
}

TSize TdxBarControl::CalcSizeForDockingStyle(TdxBarDockingStyle Style) {
  TSize result;
  if (Style == dsNone) {
    TSize client = CalcFloatingClientSize(FBar->FloatClientWidth());
    result = TSize{client.cx + FBar->GetBorderWidth(dsNone), client.cy + FBar->GetBorderHeight(dsNone)};
  } else {
    ScopedRestore<TdxBarDockingStyle> restoreStyle(FDockingStyle);
    FDockingStyle = Style;
    result = CalcFullSize();
    TdxDockControl* dock = FDockControl ? FDockControl : (FManager->Bars() ? FManager->Bars()->DockControls(Style) : nullptr);
    if (FBar->WholeRow() && dock) {
      if (isVerticalStyle(Style)) result.cy = std::max<Integer>(result.cy, dock->ClientHeight());
      else result.cx = std::max<Integer>(result.cx, dock->ClientWidth());
    }
  }
  if (HandleAllocated()) CalcLayout();
  return result;
}

Integer TdxBarControl::CalcFullLength(TdxBarDockingStyle Style) {
  ScopedRestore<TdxBarDockingStyle> restoreStyle(FDockingStyle);
  FDockingStyle = Style;
  TSize full = CalcFullSize();
  return isVerticalStyle(Style) ? full.cy : full.cx;
}

// One link (the most recently used one that shows) with the frame and grip, and room for
// the mark that shows when the bar is shortened.
Integer TdxBarControl::CalcMinLength(TdxBarDockingStyle Style) {
  ScopedRestore<TdxBarDockingStyle> restoreStyle(FDockingStyle);
  FDockingStyle = Style;
  Integer full = CalcFullLength(Style);
  bool vertical = isVerticalStyle(Style);
  TdxBarItemControl* single = nullptr;
  if (FLinks) {
    for (TdxBarItemLink* link : FLinks->RecencyList())
      if (link->ShownPosition() >= 0 && link->Control()) {
        single = link->Control();
        break;
      }
    if (!single)
      for (TdxBarItemLink* link : FLinks->ShownLinks())
        if (link->Control()) {
          single = link->Control();
          break;
        }
  }
  Integer length = single ? (vertical ? single->RealHeight() : single->RealWidth())
                          : (vertical ? FManager->ButtonGlyphHeight() : FManager->ButtonGlyphWidth());
  TRect nc = NonClientExtent();
  length += vertical ? nc.top + nc.bottom : nc.left + nc.right;
  if (markWanted(false) || length != full) length += MarkSize;
  return std::min(length, full);
}

TPoint TdxBarControl::GetGrabPoint(TdxBarDockingStyle Style) {
  TdxBars* bars = FManager->Bars();
  if (bars && bars->Dragging() && bars->DraggingBarControl() == this && Style == bars->DragStartStyle())
    return Point(FGrabOffsetX, FGrabOffsetY);
  TSize size = CalcSizeForDockingStyle(Style);
  return Point(MulDiv(size.cx, FGrabOffsetX, FGrabWidth), MulDiv(size.cy, FGrabOffsetY, FGrabHeight));
}

void TdxBarControl::SetGrab(const TPoint& Cursor, const TRect& WindowBounds) {
  FGrabOffsetX = Cursor.x - WindowBounds.left;
  FGrabOffsetY = Cursor.y - WindowBounds.top;
  FGrabWidth = std::max<Integer>(1, WindowBounds.right - WindowBounds.left);
  FGrabHeight = std::max<Integer>(1, WindowBounds.bottom - WindowBounds.top);
}

void TdxBarControl::SiteTurned(TdxBarDockingStyle Style) {
  FDockingStyle = Style;
  FBar->SiteTurned(Style);
  FLinksHidden = false;
}

void TdxBarControl::SaveBarPosition() {
  if (!FBar->Visible() || FDragging || FManager->IsLoading() || !HandleAllocated()) return;
  if (IsFloating()) {
    TRect r = windowBounds(Handle());
    FBar->SetFloatLeft(r.left);
    FBar->SetFloatTop(r.top);
    FBar->SetFloatClientWidth(ClientWidth());
    FBar->SetFloatClientHeight(ClientHeight());
    return;
  }
  FBar->RecordDockedSite(FDockingStyle, applicationSite(FDockControl));
  if (!FDockControl) return;
  if (TdxDockCol* col = FDockControl->FindCol(this)) {
    FBar->RecordRow(FDockControl->IndexOfRow(col->Row()), col->Row()->ColCount() == 1);
    FBar->SetDockedLeft(Left());
    FBar->SetDockedTop(Top());
  }
}

void TdxBarControl::SetDragging(bool Value) {
  if (FDragging == Value) return;
  FDragging = Value;
  ::SetCursor(LoadCursorA(nullptr, Value ? IDC_SIZEALL : IDC_ARROW));
  UpdateTransparency();
  updateShadow();
  if (!Value) SaveBarPosition();
}

void TdxBarControl::UpdateTransparency() {
  if (!HandleAllocated() || !IsFloating()) return;
  Byte alpha = FBar->AlphaBlendValue();
  LONG exStyle = GetWindowLongA(Handle(), GWL_EXSTYLE);
  if (alpha < 255) {
    SetWindowLongA(Handle(), GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
    SetLayeredWindowAttributes(Handle(), 0, alpha, LWA_ALPHA);
  } else if (exStyle & WS_EX_LAYERED)
    SetWindowLongA(Handle(), GWL_EXSTYLE, exStyle & ~WS_EX_LAYERED);
}

// The window leaves its form (a child of a site, or an owned popup) for the other one; the
// bar follows the window's style and site.
void TdxBarControl::Redock(TdxBarDockingStyle Style, TdxDockControl* DockControl) {
  if (!FManager->Bars() || ComponentState().Contains(csDestroying)) return;
  if (Style == FDockingStyle && DockControl == FDockControl) return;
  TRecreateLock recreating(this);
  bool wasFloating = IsFloating();
  SelectControl(nullptr, false);
  DestroyControls();
  if (wasFloating) DestroyHandle();
  FDockingStyle = Style;
  FDockControl = DockControl;
  FLinksHidden = false;
  FBar->WindowRedocked(Style, DockControl);
  if (DockControl) {
    SetParent(DockControl);
  } else {
    SetParent(nullptr);
    CalcDrawingConsts();
    HandleNeeded();
    UpdateTransparency();
  }
  CalcDrawingConsts();
  CreateControls();
  TSize size = CalcSizeForDockingStyle(Style);
  SetBounds(Left(), Top(), size.cx, size.cy);
  FManager->DoBarDockingStyleChange(FBar);
}

Integer TdxBarControl::floatingHitTest(const TPoint& ScreenPoint) {
  TRect w = windowBounds(Handle());
  TPoint p = Point(ScreenPoint.x - w.left, ScreenPoint.y - w.top);
  Integer width = w.right - w.left, height = w.bottom - w.top;
  TRect ext = FloatingExtent();
  TRect client = Rect(ext.left, ext.top, width - ext.right, height - ext.bottom);
  if (PtInRect(&client, p)) {
    TdxBarItemControl* control = ControlAt(Point(p.x - client.left, p.y - client.top));
    FHitCode = control && control->AcceptsMouse() ? 1 : 2;
    return HTCLIENT;
  }
  Integer frameW = Painter()->GetFloatingFrameWidth(), frameH = Painter()->GetFloatingFrameHeight();
  // No diagonal sizing: a corner sizes the edge of the band it lies in.
  Integer code = HTNOWHERE;
  if (p.y < frameH) code = HTTOP;
  else if (p.y >= height - frameH) code = HTBOTTOM;
  else if (p.x < frameW) code = HTLEFT;
  else if (p.x >= width - frameW) code = HTRIGHT;
  if (code != HTNOWHERE) {
    FHitCode = code;
    return code;
  }
  TRect close = CloseButtonRect();
  if (FBar->AllowClose() && PtInRect(&close, p)) {
    // The looks with the system's frame answer as the system's close button does; the
    // press is still followed by the bar's own button (WMNCLButtonDown).
    if (Painter()->UsesSystemCloseHit()) {
      FHitCode = 1;
      return HTCLOSE;
    }
    FHitCode = 20;
    return HTCLIENT;
  }
  TRect mark = MarkPressRect();
  OffsetRect(&mark, ext.left, ext.top);
  FHitCode = PtInRect(&mark, p) ? 1 : 2;
  return HTCLIENT;
}

void TdxBarControl::WMEraseBkgnd(TMessage& Message) {
  if (!IsFloating() || !FLinks) {
    INHERITED_MESSAGE(Message);
    return;
  }
  Message.Result = 1;
}

void TdxBarControl::paintFloatingFrame() {
  if (!HandleAllocated()) return;
  putFirstFrame();
  // Drawn off the screen and put on the window in one piece: the system may put the window's
  // drawing on the screen at any of its drawing calls.
  const TRect w = windowBounds(Handle());
  const Integer width = w.right - w.left, height = w.bottom - w.top;
  if (width <= 0 || height <= 0) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  {
    GdiBitmap bitmap(CreateCompatibleBitmap(dc, width, height));
    MemoryDC memory(dc);
    GdiSelection select(memory, bitmap.Handle());
    drawFloatingFrame(memory);
    const TRect ext = FloatingExtent();
    int saved = SaveDC(dc);
    ExcludeClipRect(dc, ext.left, ext.top, width - ext.right, height - ext.bottom);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    RestoreDC(dc, saved);
  }
  ReleaseDC(Handle(), dc);
}

void TdxBarControl::drawFloatingFrame(HDC DC) {
  TRect w = windowBounds(Handle());
  TRect whole = Rect(0, 0, w.right - w.left, w.bottom - w.top);
  TRect ext = FloatingExtent();
  int saved = SaveDC(DC);
  ExcludeClipRect(DC, ext.left, ext.top, whole.right - ext.right, whole.bottom - ext.bottom);
  HBRUSH brush = BackgroundBrush();
  FillRect(DC, &whole, brush);
  Painter()->DrawFloatingBorder(this, DC, brush, whole);
  Painter()->DrawFloatingCaption(this, DC, brush, brush, CaptionRect());
  RestoreDC(DC, saved);
}

GdiBitmap TdxBarControl::drawWholeWindow(Integer Width, Integer Height, void*& Bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = Width;
  info.bmiHeader.biHeight = -Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  Bits = nullptr;
  GdiBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &Bits, nullptr, 0));
  if (!bitmap.Handle() || !Bits) return GdiBitmap();
  MemoryDC dc(nullptr);
  GdiSelection select(dc, bitmap.Handle());
  drawFloatingFrame(dc);
  const TRect ext = FloatingExtent();
  POINT origin;
  SetViewportOrgEx(dc, ext.left, ext.top, &origin);
  IntersectClipRect(dc, 0, 0, Width - ext.left - ext.right, Height - ext.top - ext.bottom);
  Perform(WM_PAINT, reinterpret_cast<WPARAM>(static_cast<HDC>(dc)), 0);
  SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  GdiFlush();
  return bitmap;
}

void TdxBarControl::putFirstFrame() {
  if (!FFirstFrame.Handle()) return;
  GdiBitmap picture(FFirstFrame.Release());
  const TRect w = windowBounds(Handle());
  if (!IsWindowVisible(Handle()) || w.right - w.left != FFirstFrameSize.cx || w.bottom - w.top != FFirstFrameSize.cy) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  {
    MemoryDC memory(dc);
    GdiSelection select(memory, picture.Handle());
    BitBlt(dc, 0, 0, FFirstFrameSize.cx, FFirstFrameSize.cy, memory, 0, 0, SRCCOPY);
  }
  ReleaseDC(Handle(), dc);
}

// The system's driver maps a window the moment it shows and puts the window's drawing on the
// screen only later: the frame once the system has had it painted, the rest when the bar's
// paint message comes, which waits behind every other message of the show (the form's
// activation, its own painting). Until then the display would show whatever lay at the bar's
// place (the form, the desktop). So the display is given the bar's whole drawing first, made
// now off the screen as the bar paints itself, and paints the bar with it as it maps it; once
// shown, the bar paints itself at once (WMWindowPosChanged), so that the driver's first picture
// of it is the same drawing.
void TdxBarControl::giveDisplayFirstFrame(const WINDOWPOS& Change) {
  FFirstFrame = GdiBitmap();
  DisplayStackingWatch* display = dxBarDisplayWatch();
  if (!FLinks) return;
  const TRect w = windowBounds(Handle());
  const Integer width = w.right - w.left, height = w.bottom - w.top;
  // A show that also sizes the window is drawn at its new size only after it: the display then
  // paints nothing of its own, as a picture of the old size would be wrong.
  const bool sized = !(Change.flags & SWP_NOSIZE) && (Change.cx != width || Change.cy != height);
  if (sized || width <= 0 || height <= 0 || (GetWindowLongA(Handle(), GWL_EXSTYLE) & WS_EX_LAYERED)) {
    if (display) display->SetMapPicture(Handle(), 0, 0, {});
    return;
  }
  void* bits = nullptr;
  GdiBitmap picture = drawWholeWindow(width, height, bits);
  if (!picture.Handle()) return;
  if (display) {
    const auto* pixels = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> rgb(pixels, pixels + static_cast<size_t>(width) * height);
    for (uint32_t& p : rgb) p &= 0xFFFFFF;
    display->SetMapPicture(Handle(), width, height, rgb);
  }
  FFirstFrame = std::move(picture);
  FFirstFrameSize = TSize{width, height};
}

// The caption's close button follows the mouse while it is held: pressed inside, hot
// outside; releasing it inside closes the bar.
void TdxBarControl::closeButtonLoop() {
  HWND wnd = Handle();
  FCloseButtonState = 2;
  paintFloatingFrame();
  SetCapture(wnd);
  bool close = false;
  MSG msg;
  while (GetCapture() == wnd) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if (msg.message == WM_MOUSEMOVE && msg.hwnd == wnd) {
      TRect w = windowBounds(wnd);
      TRect r = CloseButtonRect();
      TPoint p = Point(msg.pt.x - w.left, msg.pt.y - w.top);
      Integer state = PtInRect(&r, p) ? 2 : 1;
      if (state != FCloseButtonState) {
        FCloseButtonState = state;
        paintFloatingFrame();
      }
      continue;
    }
    if (msg.message == WM_LBUTTONUP) {
      close = FCloseButtonState == 2;
      break;
    }
    TranslateMessage(&msg);
    DispatchQueuedMessage(msg);
  }
  if (GetCapture() == wnd) ReleaseCapture();
  if (!TCustomdxBarControl::IsBarControlAlive(this)) return;
  FCloseButtonState = 0;
  paintFloatingFrame();
  if (close) CloseByButton();
}

// In the looks that track it, the close button of a floating bar is hot while the mouse is
// over it and no bar window is active.
void TdxBarControl::trackCloseButton() {
  if (!IsFloating() || !HandleAllocated() || !FBar->AllowClose() || !Painter()->HotTracksCloseButton() ||
      dxBarActiveBarControl())
    return;
  POINT cursor;
  GetCursorPos(&cursor);
  TRect w = windowBounds(Handle());
  TRect close = CloseButtonRect();
  POINT p{cursor.x - w.left, cursor.y - w.top};
  Integer state = PtInRect(&close, p) ? 1 : 0;
  if (state == FCloseButtonState) return;
  FCloseButtonState = state;
  if (state == 1) BeginMouseTracking(Handle());
  paintFloatingFrame();
}

void TdxBarControl::CloseByButton() {
  PostMessageA(dockingHelper(), WM_DOCKING_CLOSE, reinterpret_cast<WPARAM>(this), 0);
}

void TdxBarControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && beginEditSizing(Point(X, Y))) return;
  if (Button == mbLeft && !FManager->IsDesigning()) {
    if (CaptionButtonsMouseDown(Point(X, Y))) return;
    if (FHitCode == 20 && IsFloating()) {
      closeButtonLoop();
      return;
    }
    if (FHitCode == 2) {
      UINT what = Shift.Contains(ssDouble) ? WM_DOCKING_TOGGLE : WM_DOCKING_DRAG;
      if (what == WM_DOCKING_TOGGLE || FBar->CanMove())
        PostMessageA(dockingHelper(), what, reinterpret_cast<WPARAM>(this), 0);
      return;
    }
  }
  if (!MenuModeMouseDown(Button, Shift, X, Y)) return;
  TCustomdxBarControl::MouseDown(Button, Shift, X, Y);
}

// Sizing a floating bar by an edge: the other side follows from the wrapped links; a
// corner is refused.
void TdxBarControl::WMSizing(TMessage& Message) {
  auto* r = reinterpret_cast<RECT*>(Message.LParam);
  if (!IsFloating() || !r) {
    INHERITED_MESSAGE(Message);
    return;
  }
  Integer bw = FBar->GetBorderWidth(dsNone), bh = FBar->GetBorderHeight(dsNone);
  // The asked size is where the cursor holds the edge: the system moves its rectangle by
  // the mouse's steps from the last answer, so an edge that snapped to the links would
  // otherwise run ahead of the cursor.
  POINT cursor;
  GetCursorPos(&cursor);
  switch (Message.WParam) {
    case WMSZ_LEFT: r->left = cursor.x; break;
    case WMSZ_RIGHT: r->right = cursor.x + 1; break;
    case WMSZ_TOP: r->top = cursor.y; break;
    case WMSZ_BOTTOM: r->bottom = cursor.y + 1; break;
  }
  switch (Message.WParam) {
    case WMSZ_LEFT:
    case WMSZ_RIGHT: {
      TSize size = CalcFloatingClientSize(std::max<Integer>(1, (r->right - r->left) - bw));
      if (Message.WParam == WMSZ_LEFT) r->left = r->right - (size.cx + bw);
      else r->right = r->left + size.cx + bw;
      r->bottom = r->top + size.cy + bh;
      break;
    }
    case WMSZ_TOP:
    case WMSZ_BOTTOM: {
      Integer wanted = (r->bottom - r->top) - bh;
      // From one line, narrower step by step until the lines reach the asked height.
      TSize size = CalcFloatingClientSize(0);
      while (size.cy < wanted) {
        TSize next = CalcFloatingClientSize(size.cx - 1);
        if (next.cx == size.cx || next.cx >= size.cx) break;
        size = next;
      }
      if (Message.WParam == WMSZ_TOP) r->top = r->bottom - (size.cy + bh);
      else r->bottom = r->top + size.cy + bh;
      r->right = r->left + size.cx + bw;
      break;
    }
    default: {
      TRect current = windowBounds(Handle());
      *r = current;
      break;
    }
  }
  if (r->top < -15) OffsetRect(r, 0, -15 - r->top);
  Message.Result = 1;
}

void TdxBarControl::WMGetMinMaxInfo(TMessage& Message) {
  auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
  INHERITED_MESSAGE(Message);
  if (!info) return;
  info->ptMinTrackSize = POINT{10, 10};
  info->ptMaxTrackSize = POINT{30000, 30000};
  info->ptMaxSize = POINT{30000, 30000};
  info->ptMaxPosition = POINT{30000, 30000};
}

// A floating bar always keeps a part on the work area under the cursor.
void TdxBarControl::WMWindowPosChanging(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  auto* pos = reinterpret_cast<WINDOWPOS*>(Message.LParam);
  if (!pos || !IsFloating() || !HandleAllocated()) return;
  if ((pos->flags & SWP_SHOWWINDOW) && !IsWindowVisible(Handle())) giveDisplayFirstFrame(*pos);
  if ((pos->flags & SWP_NOMOVE) && (pos->flags & SWP_NOSIZE)) return;
  TRect current = windowBounds(Handle());
  Integer x = pos->flags & SWP_NOMOVE ? current.left : pos->x;
  Integer y = pos->flags & SWP_NOMOVE ? current.top : pos->y;
  Integer w = pos->flags & SWP_NOSIZE ? current.right - current.left : pos->cx;
  Integer h = pos->flags & SWP_NOSIZE ? current.bottom - current.top : pos->cy;
  POINT cursor;
  GetCursorPos(&cursor);
  TRect area = workAreaNear(Point(cursor.x, cursor.y));
  Integer nx = x, ny = y;
  if (nx + w <= area.left) nx = area.left;
  if (ny + h <= area.top) ny = area.top;
  if (nx >= area.right) nx = area.right - w;
  if (ny >= area.bottom) ny = area.bottom - h;
  if (nx != x || ny != y) {
    pos->x = nx;
    pos->y = ny;
    pos->flags &= ~SWP_NOMOVE;
    if (pos->flags & SWP_NOSIZE) {
      pos->cx = w;
      pos->cy = h;
    }
  }
}

void TdxBarControl::WMWindowPosChanged(TWMWindowPosChanged& Message) {
  INHERITED_MESSAGE(Message);
  if (ComponentState().Contains(csDestroying)) return;
  // Just shown: painted now, before the driver puts anything of it on the screen.
  auto* pos = reinterpret_cast<const WINDOWPOS*>(reinterpret_cast<TMessage&>(Message).LParam);
  if (pos && (pos->flags & SWP_SHOWWINDOW) && IsFloating() && HandleAllocated()) {
    putFirstFrame();
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  updateShadow();
  if (IsRecreating() || !FLinks) return;
  SaveBarPosition();
}

void TdxBarControl::WMNCActivate(TMessage& Message) {
  if (!IsFloating()) {
    INHERITED_MESSAGE(Message);
    return;
  }
  if (Message.WParam && !IsCustomizing() && HandleAllocated())
    if (HWND parent = GetParent(Handle())) SendMessageA(parent, WM_NCACTIVATE, TRUE, 0);
  Message.Result = TRUE;
  paintFloatingFrame();
}

// A click on a floating bar brings it above the other windows without taking the
// activation from its form.
void TdxBarControl::WMMouseActivate(TMessage& Message) {
  if (IsFloating() && !IsActive() && HandleAllocated())
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Message.Result = MA_NOACTIVATE;
}

// Alt+F4 on a floating bar closes the bar, not its window.
void TdxBarControl::WMClose(TMessage& Message) {
  Message.Result = 0;
  CloseByButton();
}

// A window the system takes away (its form's window went) leaves the bar to be shown
// again when the form's window is made anew.
void TdxBarControl::WMDestroy(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (ControlState().Contains(csDestroyingHandle) || IsRecreating() || FBar->WindowClosing()) return;
  TCustomForm* form = FManager->OwnerForm();
  if (!form || form->ComponentState().Contains(csDestroying) || FManager->IsDestroying()) return;
  std::vector<TdxBar*>& pending = FManager->BarsToReshow();
  if (std::find(pending.begin(), pending.end(), FBar) == pending.end()) pending.push_back(FBar);
  FBar->WindowLost();
}
