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
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The manager whose bar is being dragged; the docking timer finds the drag through it.
TdxBarManager* draggingManager = nullptr;

TPoint operator+(const TPoint& A, const TPoint& B) { return Point(A.x + B.x, A.y + B.y); }
TPoint operator-(const TPoint& A, const TPoint& B) { return Point(A.x - B.x, A.y - B.y); }
bool samePoint(const TPoint& A, const TPoint& B) { return A.x == B.x && A.y == B.y; }
bool isEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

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
  if (hideFloatingBarsWhenInactive_ == Value) return;
  hideFloatingBarsWhenInactive_ = Value;
  if (!IsLoading()) UpdateFloatingBars(formActive_ || !Value, false, nullptr);
}

void TdxBarManager::SetSunkenBorder(bool Value) {
  if (sunkenBorder_ == Value) return;
  sunkenBorder_ = Value;
  for (TdxDockControl* dock : dockControls_) dock->UpdateFrame();
}

bool TdxBarManager::CanDocking(TdxBar* Bar, TdxBarDockingStyle Style, TdxDockControl* DockControl) {
  bool result;
  if (Bar->NotDocking().Contains(Style)) result = false;
  else if (!DockControl || DockControl->IsBuiltIn()) result = !notDocking_.Contains(Style);
  else result = DockControl->CanDockBar(Bar);
  if (onDocking_) onDocking_(Bar, Style, DockControl, result);
  return result;
}

void TdxBarManager::DoBarClose(TdxBar* Bar) {
  if (onBarClose_) onBarClose_(this, Bar);
}

void TdxBarManager::DoBarDockingStyleChange(TdxBar* Bar) {
  if (bars_ && bars_->restoring_) return;
  if (onBarDockingStyleChange_) onBarDockingStyleChange_(this, Bar);
}

void TdxBarManager::AddDockControl(TdxDockControl* DockControl) {
  if (std::find(dockControls_.begin(), dockControls_.end(), DockControl) != dockControls_.end()) return;
  dockControls_.push_back(DockControl);
  DockControl->FreeNotification(this);
}

void TdxBarManager::RemoveDockControl(TdxDockControl* DockControl) {
  auto it = std::find(dockControls_.begin(), dockControls_.end(), DockControl);
  if (it == dockControls_.end()) return;
  if (bars_)
    for (Integer i = 0; i < bars_->Count(); ++i) {
      TdxBar* bar = bars_->Items(i);
      if (bar->dockedDockControl_ == DockControl) bar->dockedDockControl_ = nullptr;
      if (bar->dockControl_ == DockControl) {
        if (bar->Control()) bar->hideWindow();
        bar->dockControl_ = nullptr;
      }
      if (bar->Control() && bar->Control()->DockControl() == DockControl) bar->hideWindow();
    }
  dockControls_.erase(std::find(dockControls_.begin(), dockControls_.end(), DockControl));
  if (bars_)
    for (auto& dock : bars_->docks_)
      if (dock == DockControl) dock = nullptr;
  if (!DockControl->ComponentState().Contains(csDestroying)) DockControl->SetParentColor(true);
}

void TdxBarManager::SetLockUpdate(bool Value) {
  if (lockUpdate_ == Value) return;
  lockUpdate_ = Value;
  for (TdxDockControl* dock : dockControls_)
    if (dock->HandleAllocated() && dock->Visible()) SendMessageA(dock->Handle(), WM_SETREDRAW, Value ? FALSE : TRUE, 0);
  // Docked bars take the lock in their flag (their sites rebuild them below); floating
  // ones through their lock, which rebuilds them on unlocking.
  if (bars_)
    for (Integer i = 0; i < bars_->Count(); ++i) {
      TdxBar* bar = bars_->Items(i);
      if (bar->DockingStyle() == dsNone) bar->SetLock(Value);
      else bar->lock_ = Value;
    }
  if (Value) return;
  for (TdxDockControl* dock : dockControls_) {
    if (!dock->Visible()) continue;
    dock->UpdateDock();
    if (dock->HandleAllocated()) {
      SendMessageA(dock->Handle(), WM_NCPAINT, 1, 0);
      RedrawWindow(dock->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
  }
  if (bars_)
    for (Integer i = 0; i < bars_->Count(); ++i)
      if (TdxBarControl* window = bars_->Items(i)->Control()) window->Rebuild();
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
    : manager_(Manager), bar_(std::make_unique<TBitmap>()), subMenu_(std::make_unique<TBitmap>()) {
  bar_->SetOnChange(TNotifyEvent(this, &TdxBarBackgrounds::barChanged));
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
  bool wasEmpty = bar_->Empty();
  bool becomesEmpty = !Value || Value->Empty();
  if (wasEmpty && becomesEmpty) return;
  bar_->Assign(Value);
}

void TdxBarBackgrounds::barChanged(TObject*) {
  if (manager_) manager_->backgroundsChanged();
}

void TdxBarManager::createDockingOptions() {
  backgrounds_ = std::make_unique<TdxBarBackgrounds>(this);
  helpButtonGlyph_ = std::make_unique<TBitmap>();
}

void TdxBarManager::backgroundsChanged() {
  if (IsLoading() || IsDestroying()) return;
  for (TdxDockControl* dock : dockControls_) {
    dock->ClearBackgroundCache();
    dock->UpdateDoubleBuffered();
    dock->Invalidate();
  }
  StyleChanged();
}

void TdxBarManager::SetBackgrounds(TdxBarBackgrounds* Value) { backgrounds_->Assign(Value); }

void TdxBarManager::ReadState(TReader* Reader) {
  ++formReads_;
  TComponent::ReadState(Reader);
}

bool TdxBarManager::CanReset() const { return formReads_ == 1 && allowReset_; }

void TdxBarManager::SetAutoHideEmptyBars(bool Value) {
  if (autoHideEmptyBars_ == Value) return;
  autoHideEmptyBars_ = Value;
  if (!Value && bars_)
    for (Integer i = 0; i < bars_->Count(); ++i) bars_->Items(i)->SetAutoHidden(false);
}

// The main menu bar's window makes room for the button, or gives it back.
void TdxBarManager::SetShowCloseButton(bool Value) {
  if (showCloseButton_ == Value) return;
  showCloseButton_ = Value;
  if (TdxBar* main = MainMenuBar())
    if (TdxBarControl* window = main->Control()) window->Rebuild();
}

void TdxBarManager::SetFlatCloseButton(bool Value) {
  if (flatCloseButton_ == Value) return;
  flatCloseButton_ = Value;
  if (TdxBar* main = MainMenuBar())
    if (TdxBarControl* window = main->Control()) window->Rebuild();
}

void TdxBarManager::SetLargeButtonArrowWidth(Integer Value) {
  if (Value < 2 || largeButtonArrowWidth_ == Value) return;
  largeButtonArrowWidth_ = Value;
  if (bars_)
    for (Integer i = 0; i < bars_->Count(); ++i)
      if (TdxBarControl* window = bars_->Items(i)->Control()) window->Rebuild();
}

void TdxBarManager::DoCloseButtonClick() {
  if (onCloseButtonClick_) onCloseButtonClick_(this);
}

void TdxBarManager::DoHelpButtonClick() {
  if (onHelpButtonClick_) onHelpButtonClick_(this);
}

void TdxBarManager::DoShowCustomizingPopup(TdxBarItemLinks* Links) {
  if (onShowCustomizingPopup_) onShowCustomizingPopup_(this, Links);
}

void TdxBarManager::DoShowToolbarsPopup(TdxBarItemLinks* Links) {
  if (onShowToolbarsPopup_) onShowToolbarsPopup_(this, Links);
}

void TdxBarManager::DoShowCustomizingForm() {
  if (onShowCustomizingForm_) onShowCustomizingForm_(this);
}

void TdxBarManager::DoHideCustomizingForm() {
  if (onHideCustomizingForm_) onHideCustomizingForm_(this);
}

void TdxBarManager::DoBarAdd(TdxBar* Bar) {
  if (!IsLoading() && onBarAdd_) onBarAdd_(this, Bar);
}

void TdxBarManager::DoBarDelete(TdxBar* Bar) {
  if (!IsDestroying() && onBarDelete_) onBarDelete_(this, Bar);
}

void TdxBarManager::DoItemLinkChange(TdxBarItemLink* Link) {
  if (!IsLoading() && !IsDestroying() && onItemLinkChange_) onItemLinkChange_(this, Link);
}

void TdxBarManager::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TdxBarItem* item : std::vector<TdxBarItem*>(items_))
    if (item->Owner() == Root && item->Category() >= 0) Proc(item);
  for (TdxBarGroup* group : std::vector<TdxBarGroup*>(groups_))
    if (group->Owner() == Root) Proc(group);
}

// =======================================================================================
// Items: views, and streaming through the manager
// =======================================================================================

TdxBarItemLink* TdxBarItem::ActiveLink() const {
  for (TdxBarItemLink* link : links_)
    if (link->Control() && link->Control()->Active()) return link;
  return nullptr;
}

bool TdxBarItem::HasViews() const {
  for (TdxBarItemLink* link : links_)
    if (link->Control()) return true;
  return false;
}

bool TdxBarItem::HasViewOnToolbar() const {
  for (TdxBarItemLink* link : links_)
    if (dynamic_cast<TdxBarControl*>(link->BarControl())) return true;
  return false;
}

TComponent* TdxBarItem::GetParentComponent() const { return category_ >= 0 ? barManager_ : nullptr; }

// The manager the item is read under (or given as its parent) becomes its manager.
void TdxBarItem::SetParentComponent(TComponent* Value) {
  auto* manager = dynamic_cast<TdxBarManager*>(Value);
  if (!manager || ComponentState().Contains(csLoading) || manager == barManager_) return;
  if (barManager_) std::erase(barManager_->items_, this);
  manager->items_.push_back(this);
  barManager_ = manager;
}

void TdxBar::SetLock(bool Value) {
  if (lock_ == Value) return;
  lock_ = Value;
  if (!Value)
    if (TdxBarControl* window = Control()) window->Rebuild();
}

void TdxBarManager::SetFormActive(bool Active, bool Forced, HWND ActivatedWindow) {
  formActive_ = Active;
  UpdateFloatingBars(Active, Forced, ActivatedWindow);
}

void TdxBarManager::UpdateFloatingBars(bool Show, bool Forced, HWND ActivatedWindow) {
  if (updatingFloatingBars_ || !bars_) return;
  ScopedRestore<bool> restore(updatingFloatingBars_);
  updatingFloatingBars_ = true;
  auto floatingWindows = [&] {
    std::vector<TdxBarControl*> list;
    for (Integer i = 0; i < bars_->Count(); ++i) {
      TdxBarControl* window = bars_->Items(i)->Control();
      if (window && window->IsFloating() && window->HandleAllocated() && bars_->Items(i)->Visible())
        list.push_back(window);
    }
    return list;
  };
  if (!hideFloatingBarsWhenInactive_ && !Forced) {
    for (TdxBarControl* window : floatingWindows())
      RedrawWindow(window->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return;
  }
  TCustomForm* form = ownerForm_;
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
  }
  for (TdxBarControl* window : floatingWindows())
    SetWindowPos(window->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (form && form->HandleAllocated()) SendMessageA(form->WindowHandle(), WM_NCACTIVATE, FALSE, 0);
}

void TdxBarManager::CheckFloatingBarsOnScreen() {
  if (!bars_ || !ownerForm_) return;
  TPoint centre = Point(ownerForm_->Left() + ownerForm_->Width() / 2, ownerForm_->Top() + ownerForm_->Height() / 2);
  if (ownerForm_->HandleAllocated()) {
    TRect r = windowBounds(ownerForm_->WindowHandle());
    centre = Point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  TRect area = workAreaNear(centre);
  for (Integer i = 0; i < bars_->Count(); ++i) {
    TdxBar* bar = bars_->Items(i);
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

void TdxBarManager::OwnerFormMessage(UINT Message, WPARAM WParam, LPARAM LParam) {
  if (!bars_ || IsDestroying()) return;
  TCustomForm* form = ownerForm_;
  if (!form || form->ComponentState().Contains(csDestroying)) return;
  switch (Message) {
    case WM_CREATE:
      if (!barsToReshow_.empty()) {
        for (TdxDockControl* dock : dockControls_) dock->HandleNeeded();
        std::vector<TdxBar*> pending;
        pending.swap(barsToReshow_);
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) (*it)->SetVisible(true);
      }
      break;
    case WM_ACTIVATE: {
      bool active = LOWORD(WParam) != WA_INACTIVE;
      HWND other = reinterpret_cast<HWND>(LParam);
      if (!active && other)
        for (Integer i = 0; i < bars_->Count(); ++i) {
          TdxBarControl* window = bars_->Items(i)->Control();
          if (window && window->HandleAllocated() && window->Handle() == other) return;
        }
      SetFormActive(active, false, other);
      break;
    }
    case WM_ACTIVATEAPP:
      if (!WParam) {
        SetFormActive(false, false, nullptr);
        if (TdxBarItemControl* selected = selectedItemControl_)
          if (selected->Parent() && selected->Parent()->HandleAllocated())
            SendMessageA(selected->Parent()->Handle(), WM_MOUSELEAVE, 0, 0);
        SetSelectedItemControl(nullptr);
      }
      break;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<const WINDOWPOS*>(LParam);
      if (pos && (pos->flags & SWP_HIDEWINDOW)) SetFormActive(false, true, nullptr);
      break;
    }
    case WM_SYSCOMMAND: {
      UINT command = static_cast<UINT>(WParam) & 0xFFF0;
      bool hide = command == SC_MINIMIZE || command == SC_CLOSE;
      bool show = command == SC_MAXIMIZE || command == SC_RESTORE;
      if (!hide && !show) break;
      for (Integer i = 0; i < bars_->Count(); ++i) {
        TdxBar* bar = bars_->Items(i);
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
  if (ownerForm_->BorderIcons().Contains(biHelp)) {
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
  if (!fontGuard_) useOwnFont_ = true;
  if (useOwnFont_) rebuildOwnFont();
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

void TdxBar::rebuildOwnFont() { ownFontHandle_ = dxBarOwnFontOf(font_.get()); }

void TdxBar::SetUseOwnFont(bool Value) {
  if (useOwnFont_ == Value) return;
  useOwnFont_ = Value;
  ScopedRestore<bool> restore(fontGuard_);
  fontGuard_ = true;
  if (Value) rebuildOwnFont();
  else {
    if (TdxBarManager* manager = BarManager()) font_->Assign(manager->Font());
    ownFontHandle_ = GdiFont();
  }
  if (TdxBarControl* window = Control()) {
    window->CalcDrawingConsts();
    window->Rebuild();
  }
}

void TdxBar::SetWholeRow(bool Value) {
  if (wholeRow_ == Value) return;
  wholeRow_ = Value;
  TdxBarManager* manager = BarManager();
  if (manager && manager->IsLoading()) return;
  if (Control() && dockingStyle_ != dsNone) {
    hideWindow();
    showWindow();
  }
}

void TdxBar::SetAlphaBlendValue(Byte Value) {
  if (alphaBlendValue_ == Value) return;
  alphaBlendValue_ = Value;
  if (Control() && Control()->IsFloating()) Control()->UpdateTransparency();
}

void TdxBar::SetDockControl(TdxBarDockControl* Value) {
  TdxBarManager* manager = BarManager();
  if (Value && Value->BarManager() != manager) return;
  if (manager && manager->IsLoading()) {
    dockControl_ = Value;
    if (Value) dockingStyle_ = Value->DockingStyle();
    return;
  }
  if (dockControl_ == Value && (!Value || dockingStyle_ == Value->DockingStyle())) return;
  bool reshow = false;
  if (!dockingChange_ && Control()) {
    reshow = true;
    hideWindow();
  }
  dockControl_ = Value;
  if (itemLinks_) itemLinks_->SetRecentCount(-1);
  {
    ScopedRestore<bool> restore(dockingChange_);
    dockingChange_ = true;
    if (Value) dockingStyle_ = Value->DockingStyle();
  }
  if (reshow) showWindow();
  if (manager && !dockingChange_) manager->DoBarDockingStyleChange(this);
}

void TdxBar::SetDockedDockControl(TdxBarDockControl* Value) {
  if (Value && Value->BarManager() != BarManager()) return;
  dockedDockControl_ = Value;
  if (Value) dockedDockingStyle_ = Value->DockingStyle();
}

void TdxBar::SetDockingStyleAndControl(TdxBarDockingStyle Style, TdxDockControl* DockControl) {
  auto* site = dynamic_cast<TdxBarDockControl*>(DockControl);
  if (Style == dockingStyle_ || (site && site != dockControl_)) SetDockControl(site);
  else SetDockingStyle(Style);
}

bool TdxBar::IsStatusBar() const { return borderStyle_ == bbsNone && dockingStyle_ == dsBottom && wholeRow_; }

// The grip shows in the corner of a form that is not maximized: the bar's window ends
// where its site's client area ends, and so on up to the form.
bool TdxBar::IsSizeGripVisible() const {
  if (!IsStatusBar() || !sizeGrip_) return false;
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
  return Bar->CanMove() ? dragMarkSize_ : painter_->GetDragAreaSize(Bar);
}

bool TdxBar::CanMove() const {
  return !(notDocking_.Contains(dsNone) && notDocking_.Contains(dsLeft) && notDocking_.Contains(dsTop) &&
           notDocking_.Contains(dsRight) && notDocking_.Contains(dsBottom));
}

Integer TdxBar::GetBorderWidth(TdxBarDockingStyle Style) const {
  TdxBarManager* manager = BarManager();
  if (!manager) return 0;
  const TdxBarItemControlPainter* painter = manager->PainterClass();
  if (Style == dsNone) return 2 * (painter->GetFloatingFrameWidth() + painter->GetFloatingExtraBorder());
  if (borderStyle_ != bbsSingle) return IsSizeGripVisible() ? painter->GetSizeGripSize(manager).cx : 0;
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
  if (borderStyle_ != bbsSingle) return IsStatusBar() ? painter->GetStatusTopBorder(manager) : 0;
  TRect r = painter->GetBarBorderRect(this, Style);
  return r.top + r.bottom + (isVerticalStyle(Style) ? manager->DragAreaSize(this) : 0);
}

// Docked: the window goes on its site at the bar's stored row and offset. Floating: the
// window takes its floating size at the stored screen position and shows when the form
// lets it.
void TdxBar::showWindow() {
  if (!itemLinks_) return;
  TdxBarManager* manager = BarManager();
  if (!manager) return;
  TdxDockControl* dock = dockingStyle_ == dsNone ? nullptr : RealDockControl();
  if (dockingStyle_ != dsNone && !dock) return;
  TdxBarControl* window = itemLinks_->CreateBarWindow();
  if (!window) return;
  window->dockingStyle_ = dockingStyle_;
  window->dockControl_ = dock;
  ++window->recreateLock_;
  ScopeExit unlock([&] { --window->recreateLock_; });
  if (dock) {
    wasDocked_ = true;
    window->SetParent(dock);
    window->CalcDrawingConsts();
    window->CreateControls();
    TSize size = window->CalcSizeForDockingStyle(dockingStyle_);
    window->SetBounds(dockedLeft_, dockedTop_, size.cx, size.cy);
    dock->InsertBar(window, dock->ClientToScreen(Point(dockedLeft_, dockedTop_)), true);
    window->SetVisible(true);
    return;
  }
  window->CalcDrawingConsts();
  window->CreateControls();
  TSize size = window->CalcSizeForDockingStyle(dsNone);
  window->SetBounds(floatLeft_, floatTop_, size.cx, size.cy);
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
  TdxDockControl* dock = window ? window->dockControl_ : nullptr;
  if (dock) dock->RemoveBar(window, nullptr, false);
  if (window) window->dockControl_ = nullptr;
  {
    ScopedRestore<bool> restore(windowClosing_);
    windowClosing_ = true;
    if (itemLinks_) itemLinks_->FreeBarWindow();
  }
  if (dock) dock->UpdateDock();
}

// --- The drag.

TdxDockControl* TdxBars::findTarget(const TPoint& Point, TdxBarDockingStyle& Style) {
  static const TdxBarDockingStyle order[] = {dsLeft, dsRight, dsTop, dsBottom};
  TdxBar* bar = draggingBarControl_->Bar();
  for (TdxBarDockingStyle style : order)
    for (Integer i = 0; i < manager_->DockControlCount(); ++i) {
      TdxDockControl* dock = manager_->DockControls(i);
      if (dock->DockingStyle() != style || !dock->HandleAllocated() || !IsWindowVisible(dock->Handle()) ||
          !IsWindowEnabled(dock->Handle()))
        continue;
      if (!manager_->CanDocking(bar, style, dock->IsBuiltIn() ? nullptr : dock)) continue;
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
  if (bars->dockingTimer_ != Id) return;
  bars->dockingTimer_ = 0;
  if (!bars->dragging_ || !bars->draggingBarControl_) return;
  try {
    POINT cursor;
    GetCursorPos(&cursor);
    bars->PlaceDraggedBar(Point(cursor.x + bars->grabOffset_.x, cursor.y + bars->grabOffset_.y), true);
  } catch (...) {
    handleCallbackException();
  }
}

void TdxBars::PlaceDraggedBar(const TPoint& Point, bool FromTimer) {
  TdxBarControl* window = draggingBarControl_;
  if (!window) return;
  TdxBar* bar = window->Bar();
  TdxBarDockingStyle style = dsNone;
  TdxDockControl* target = nullptr;
  // The key as the user holds it now: the drag loop drops key messages, so the thread's
  // own key state may lag behind.
  bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0;
  if (!ctrl) {
    target = findTarget(Point, style);
    if (!target) target = findTarget(Point - grabOffset_, style);
  }
  if (!target) style = dsNone;
  if (!manager_->CanDocking(bar, style, target && !target->IsBuiltIn() ? target : nullptr)) return;
  TPoint p = Point;
  if (window->IsFloating() && target && !FromTimer) {
    // The bar docks once the cursor has rested on the site; meanwhile it keeps floating.
    if (dockingTimer_) KillTimer(nullptr, dockingTimer_);
    dockingTimer_ = SetTimer(nullptr, 0, static_cast<UINT>(manager_->WaitForDockingTime()), dockingTimerProc);
    target = nullptr;
    style = dsNone;
  } else if (!target && dockingTimer_) {
    KillTimer(nullptr, dockingTimer_);
    dockingTimer_ = 0;
  }
  // The grab offset holds the cursor in the middle of the row it started in; along the
  // rows of a site turned the other way it has no meaning.
  if (!target) p = Point - grabOffset_;
  else if (target->IsVertical()) p.y = Point.y - grabOffset_.y;
  else p.x = Point.x - grabOffset_.x;
  if (target == window->dockControl_ && style == window->DockingStyle()) {
    if (target) target->MoveBar(window, p);
    else {
      TPoint grab = window->GetGrabPoint(dsNone);
      SetWindowPos(window->Handle(), nullptr, p.x - grab.x, p.y - grab.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return;
  }
  if (window->HandleAllocated()) ShowWindow(window->Handle(), SW_HIDE);
  if (TdxDockControl* old = window->dockControl_) {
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
  if (dragging_ || !BarWindow->Bar()->CanMove() || !BarWindow->HandleAllocated()) return;
  TCustomForm* form = manager_->OwnerForm();
  if (!form || !form->HandleAllocated()) return;
  HWND capture = form->WindowHandle();
  POINT cursor;
  GetCursorPos(&cursor);
  TRect r = windowBounds(BarWindow->Handle());
  BarWindow->grabOffsetX_ = cursor.x - r.left;
  BarWindow->grabOffsetY_ = cursor.y - r.top;
  BarWindow->grabWidth_ = std::max<Integer>(1, r.right - r.left);
  BarWindow->grabHeight_ = std::max<Integer>(1, r.bottom - r.top);
  dragging_ = true;
  draggingBarControl_ = BarWindow;
  dragStartStyle_ = BarWindow->DockingStyle();
  grabOffset_ = Point(0, 0);
  draggingManager = manager_;
  ScopeExit finish([&] {
    if (dockingTimer_) KillTimer(nullptr, dockingTimer_);
    dockingTimer_ = 0;
    if (GetCapture() == capture) ReleaseCapture();
    TdxBarControl* window = draggingBarControl_;
    dragging_ = false;
    draggingBarControl_ = nullptr;
    draggingManager = nullptr;
    if (TCustomdxBarControl::IsBarControlAlive(window)) {
      window->SetDragging(false);
      if (TdxDockControl* dock = window->dockControl_) dock->UpdateDock();
      window->SaveBarPosition();
    }
  });
  BarWindow->SetDragging(true);
  // The cursor is moved into the middle of the bar's row, so that holding still keeps the
  // bar where it is.
  if (TdxDockControl* dock = BarWindow->dockControl_)
    if (TdxDockCol* col = dock->FindCol(BarWindow)) {
      TPoint p = Point(cursor.x, cursor.y);
      dock->SnapToRow(dock->IndexOfRow(col->Row()), col->Row()->ColCount() == 1, p);
      grabOffset_ = dock->IsVertical() ? Point(p.x - cursor.x, 0) : Point(0, p.y - cursor.y);
    }
  lastDragPoint_ = Point(cursor.x, cursor.y);
  UpdateWindow(form->WindowHandle());
  SetCapture(capture);
  MSG msg;
  while (GetCapture() == capture && TCustomdxBarControl::IsBarControlAlive(draggingBarControl_)) {
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL) {
      POINT c;
      GetCursorPos(&c);
      PlaceDraggedBar(Point(c.x + grabOffset_.x, c.y + grabOffset_.y), false);
      continue;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    if (msg.message == WM_LBUTTONUP) break;
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
    if (msg.message == WM_MOUSEMOVE) {
      TPoint at = Point(msg.pt.x, msg.pt.y);
      if (samePoint(at, lastDragPoint_)) continue;
      lastDragPoint_ = at;
      PlaceDraggedBar(at + grabOffset_, false);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// =======================================================================================
// Rows and columns
// =======================================================================================

void TdxDockCol::RememberPosition() { pos_ = Point(barControl_->Left(), barControl_->Top()); }

Integer TdxDockRow::IndexOf(const TdxDockCol* Col) const {
  for (size_t i = 0; i < cols_.size(); ++i)
    if (cols_[i].get() == Col) return static_cast<Integer>(i);
  return -1;
}

TdxDockCol* TdxDockRow::InsertCol(Integer Index, TdxBarControl* BarControl) {
  Index = std::clamp<Integer>(Index, 0, ColCount());
  auto col = std::make_unique<TdxDockCol>(this, BarControl);
  TdxDockCol* result = col.get();
  cols_.insert(cols_.begin() + Index, std::move(col));
  return result;
}

void TdxDockRow::RemoveCol(TdxDockCol* Col) {
  Integer i = IndexOf(Col);
  if (i >= 0) cols_.erase(cols_.begin() + i);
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
    : TCustomControl(AOwner), backgroundBitmap_(std::make_unique<TBitmap>()),
      backgroundCache_(std::make_unique<TBitmap>()) {
  backgroundBitmap_->SetOnChange(TNotifyEvent(this, &TdxDockControl::backgroundChanged));
  SetParentColor(true);
}

TdxDockControl::TdxDockControl(TdxBarManager* Manager, TdxBarDockingStyle Style) : TdxDockControl(Manager) {
  static const TAlign aligns[] = {alNone, alLeft, alTop, alRight, alBottom};
  ownEdge_ = Style;
  manager_ = Manager;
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
  if (manager_ && !manager_->IsDestroying()) manager_->RemoveDockControl(this);
  manager_ = nullptr;
}

TdxDockControl::~TdxDockControl() {
  for (auto& row : rows_)
    for (Integer i = 0; i < row->ColCount(); ++i) row->Cols(i)->BarControl()->dockControl_ = nullptr;
  rows_.clear();
}

TdxBarDockingStyle TdxDockControl::DockingStyle() const {
  if (ownEdge_ != dsNone) return ownEdge_;
  switch (TCustomControl::Align()) {
    case alBottom: return dsBottom;
    case alLeft: return dsLeft;
    case alRight: return dsRight;
    default: return dsTop;
  }
}

void TdxDockControl::setBarManager(TdxBarManager* Value) {
  if (manager_ == Value) return;
  if (manager_) manager_->RemoveDockControl(this);
  manager_ = Value;
  if (Value) Value->AddDockControl(this);
  BarManagerChanged();
}

void TdxDockControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == manager_) {
    manager_ = nullptr;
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
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].get() == Row) return static_cast<Integer>(i);
  return -1;
}

TdxDockCol* TdxDockControl::FindCol(const TdxBarControl* BarControl) const {
  for (const auto& row : rows_)
    for (Integer i = 0; i < row->ColCount(); ++i)
      if (row->Cols(i)->BarControl() == BarControl) return row->Cols(i);
  return nullptr;
}

void TdxDockControl::BarManagerChanged() { ClearBackgroundCache(); }

bool TdxDockControl::CanDockBar(TdxBar*) { return allowDocking_; }

void TdxDockControl::UpdateColor() {
  TColor color = !manager_ || manager_->AutoDockColor() ? (Parent() ? Parent()->Color() : Color()) : manager_->DockColor();
  if (color != Color()) SetColor(color);
}

Integer TdxDockControl::rowThickness(Integer Row) const {
  if (Row < 0 || Row >= RowCount()) return 0;
  Integer thickness = 0;
  const TdxDockRow* row = rows_[Row].get();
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

bool TdxDockControl::SunkenBorder() const { return manager_ && manager_->SunkenBorder(); }

bool TdxDockControl::HasBackgroundBitmap() const { return !backgroundBitmap_->Empty(); }

bool TdxDockControl::HasBackground() const {
  return HasBackgroundBitmap() || (manager_ && manager_->PainterClass()->PaintsFaceFirst()) ||
         (manager_ && !manager_->Backgrounds()->Bar()->Empty());
}

void TdxDockControl::UpdateDoubleBuffered() { SetDoubleBuffered(HasBackground()); }

void TdxDockControl::ClearBackgroundCache() { backgroundCache_->Assign(nullptr); }

// A tiled bitmap (the site's own, else the manager's bar background) is drawn once over
// the whole client area into the background cache, which the site's painting then copies
// from until its size or bitmap changes.
void TdxDockControl::DrawBackground(HDC DC, const TRect& R, TColor Color, HBRUSH Brush, const TRect& Origin) {
  if (isEmpty(R)) return;
  TBitmap* tile = HasBackgroundBitmap() ? backgroundBitmap_.get()
                  : manager_ && !manager_->Backgrounds()->Bar()->Empty() ? manager_->Backgrounds()->Bar()
                                                                         : nullptr;
  if (tile) {
    TRect client = HandleAllocated() ? ClientRect() : Rect(0, 0, 0, 0);
    bool wholeClient = Origin.left == client.left && Origin.top == client.top && Origin.right == client.right &&
                       Origin.bottom == client.bottom && !isEmpty(client);
    if (!wholeClient) {
      FillBackground(DC, R, Origin, tile, Color, Brush);
      return;
    }
    if (backgroundCache_->Width() != client.right || backgroundCache_->Height() != client.bottom) {
      backgroundCache_->SetPixelFormat(pf24bit);
      backgroundCache_->SetSize(client.right, client.bottom);
      FillBackground(backgroundCache_->Canvas()->Handle(), client, client, tile, Color, Brush);
    }
    BitBlt(DC, R.left, R.top, R.right - R.left, R.bottom - R.top, backgroundCache_->Canvas()->Handle(), R.left, R.top,
           SRCCOPY);
    return;
  }
  GdiBrush own(CreateSolidBrush(ColorToRGB(Color)));
  FillRect(DC, &R, Brush ? Brush : own.Handle());
}

void TdxDockControl::RepaintBars() {
  for (auto& row : rows_)
    for (Integer i = 0; i < row->ColCount(); ++i) {
      TdxBarControl* window = row->Cols(i)->BarControl();
      if (!window->HandleAllocated()) continue;
      SendMessageA(window->Handle(), WM_NCPAINT, 1, 0);
      window->Invalidate();
    }
}

void TdxDockControl::RememberPositions() {
  for (auto& row : rows_)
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
  }
}

void TdxDockControl::UpdateDock() {
  if (!manager_ || manager_->IsDestroying() || manager_->LockUpdate()) return;
  if (manager_->OwnerForm() && manager_->OwnerForm()->ComponentState().Contains(csDestroying)) return;
  ArrangeBars();
  UpdateSize();
}

void TdxDockControl::UpdateFrame() {
  if (!HandleAllocated()) return;
  constexpr UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED;
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, flags);
  for (auto& row : rows_)
    for (Integer i = 0; i < row->ColCount(); ++i) {
      TdxBarControl* window = row->Cols(i)->BarControl();
      if (window->HandleAllocated()) SetWindowPos(window->Handle(), nullptr, 0, 0, 0, 0, flags);
    }
  UpdateDock();
}

void TdxDockControl::Resize() {
  TCustomControl::Resize();
  if (manager_ && !manager_->LockUpdate()) UpdateDock();
}

void TdxDockControl::AlignControls(TControl* AControl, TRect& Rect) {
  if (manager_ && !manager_->LockUpdate()) UpdateDock();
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
  TdxBars* bars = manager_ ? manager_->Bars() : nullptr;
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
  if (rows_.empty()) return 0;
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
  if (Row < 0 || Row >= RowCount() || rows_[Row]->ColCount() == 0) return 0;
  TPoint p = ScreenToClient(ScreenPoint);
  Integer along = IsVertical() ? p.y : p.x;
  TdxDockRow* row = rows_[Row].get();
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
  if (!manager_) return;
  TdxBar* bar = BarControl->Bar();
  TdxBars* bars = manager_->Bars();
  bool recreating = BarControl->IsRecreating();
  bool loading = recreating && bars && bars->restoring_;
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
    while (RowCount() < row) rows_.push_back(std::make_unique<TdxDockRow>(this));
  if (row >= RowCount()) newRow = true;
  else if (!newRow)
    for (Integer i = 0; i < rows_[row]->ColCount(); ++i)
      if (rows_[row]->Cols(i)->BarControl()->Bar()->WholeRow()) newRow = true;
  TdxDockCol* col;
  if (newRow) {
    TdxDockRow* target;
    if (loading && row < RowCount() && rows_[row]->ColCount() == 0) target = rows_[row].get();
    else {
      rows_.insert(rows_.begin() + row, std::make_unique<TdxDockRow>(this));
      target = rows_[row].get();
    }
    col = target->InsertCol(target->ColCount(), BarControl);
  } else
    col = rows_[row]->InsertCol(ColumnAtPoint(row, corner), BarControl);
  TPoint pos = ScreenToClient(corner);
  if (IsVertical()) pos.y = std::max<Integer>(pos.y, 0);
  else pos.x = std::max<Integer>(pos.x, 0);
  col->SetPos(pos);
  BarControl->dockControl_ = this;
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
    if (index >= 0) rows_.erase(rows_.begin() + index);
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
  if (arranging_ || rows_.empty() || !manager_ || !manager_->Bars() || manager_->IsDestroying()) return;
  TdxBars* bars = manager_->Bars();
  if (bars->restoring_) return;
  if (HandleAllocated() && !ComponentState().Contains(csDesigning))
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The alignment resumes after the arrangement is over, so what it changes (the site's
  // size) is arranged again.
  DisableAlign();
  ScopeExit enable([&] { EnableAlign(); });
  ScopedRestore<bool> restoreArranging(arranging_);
  arranging_ = true;
  bool vertical = IsVertical();
  TdxBarDockingStyle style = DockingStyle();
  Integer L = vertical ? ClientHeight() : ClientWidth();
  TdxBarControl* dragged = bars->Dragging() ? bars->DraggingBarControl() : nullptr;
  for (Integer r = 0; r < RowCount(); ++r) {
    TdxDockRow* row = rows_[r].get();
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
      window->linksHidden_ = false;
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
  bool tiled = HasBackgroundBitmap() || (manager_ && !manager_->Backgrounds()->Bar()->Empty());
  if (manager_ && !tiled && manager_->PainterClass()->DrawDockBackground(this, Canvas()->Handle(), r)) return;
  TColor color = manager_ && !(dynamic_cast<TdxBarDockControl*>(this) &&
                               static_cast<TdxBarDockControl*>(this)->UseOwnColor())
                     ? manager_->DockColor()
                     : Color();
  DrawBackground(Canvas()->Handle(), r, color, nullptr, r);
}

void TdxDockControl::WMEraseBkgnd(TMessage& Message) {
  Message.Result = 1;
}

void TdxDockControl::WMLButtonDblClk(TWMMouse& Message) {
  if (manager_ && manager_->CanCustomize() && !ComponentState().Contains(csDesigning)) {
    manager_->SetCustomizing(true);
    return;
  }
  INHERITED_MESSAGE(Message);
}

void TdxDockControl::InitiateAction() {
  TCustomControl::InitiateAction();
  if (!manager_ || manager_->IsDestroying()) return;
  TdxBars* bars = manager_->Bars();
  for (Integer i = 0; i < bars->Count(); ++i)
    if (bars->Items(i)->Visible()) bars->Items(i)->ItemLinks()->RefreshItemActions();
}

void TdxDockControl::WMMouseActivate(TMessage& Message) {
  if (!manager_ || ComponentState().Contains(csDesigning)) {
    INHERITED_MESSAGE(Message);
    return;
  }
  Message.Result = MA_NOACTIVATE;
  if (TCustomForm* form = manager_->OwnerForm())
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
  if (DockingStyle() == dsBottom && manager_)
    for (Integer i = 0; i < manager_->Bars()->Count(); ++i) {
      TdxBar* bar = manager_->Bars()->Items(i);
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
  return ComponentState().Contains(csDesigning) && !allowZeroSizeInDesignTime_ ? 3 : 0;
}

void TdxBarDockControl::SetAlign(TdxBarDockAlign Value) {
  if (dockAlign_ == Value) return;
  static const TAlign aligns[] = {alNone, alTop, alBottom, alLeft, alRight};
  dockAlign_ = Value;
  TdxBarDockingStyle style = Value == dalBottom ? dsBottom : Value == dalLeft ? dsLeft : Value == dalRight ? dsRight : dsTop;
  std::vector<TdxBarControl*> windows;
  for (Integer r = 0; r < RowCount(); ++r)
    for (Integer i = 0; i < Rows(r)->ColCount(); ++i) windows.push_back(Rows(r)->Cols(i)->BarControl());
  bool wasLocked = manager_ && manager_->LockUpdate();
  {
    ScopeExit restore([&] {
      if (manager_) manager_->SetLockUpdate(wasLocked);
      for (TdxBarControl* window : windows) window->RefreshStyle();
      if (Parent()) Parent()->Invalidate();
    });
    if (manager_) manager_->SetLockUpdate(true);
    for (TdxBarControl* window : windows) {
      window->dockingStyle_ = style;
      window->Bar()->dockingStyle_ = style;
      window->linksHidden_ = false;
    }
    TCustomControl::SetAlign(aligns[Value]);
  }
  UpdateDock();
}

void TdxBarDockControl::SetAllowZeroSizeInDesignTime(bool Value) {
  if (allowZeroSizeInDesignTime_ == Value) return;
  allowZeroSizeInDesignTime_ = Value;
  UpdateSize();
}

bool TdxBarDockControl::SunkenBorder() const {
  return useOwnSunkenBorder_ ? ownSunkenBorder_ : TdxDockControl::SunkenBorder();
}

void TdxBarDockControl::SetSunkenBorder(bool Value) {
  ownSunkenBorder_ = Value;
  useOwnSunkenBorder_ = true;
  UpdateFrame();
}

void TdxBarDockControl::SetUseOwnSunkenBorder(bool Value) {
  if (useOwnSunkenBorder_ == Value) return;
  bool before = SunkenBorder();
  if (Value) ownSunkenBorder_ = before;
  useOwnSunkenBorder_ = Value;
  if (SunkenBorder() != before) UpdateFrame();
}

void TdxBarDockControl::SetUseOwnColor(bool Value) {
  if (useOwnColor_ == Value) return;
  useOwnColor_ = Value;
  if (!Value) UpdateColor();
  Invalidate();
}

void TdxBarDockControl::CMColorChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  TdxBars* bars = manager_ ? manager_->Bars() : nullptr;
  if (!settingColor_ && !ComponentState().Contains(csLoading) && !(bars && bars->Dragging()))
    useOwnColor_ = true;
  Invalidate();
}

// A colour taken from the parent is not the site's own.
void TdxBarDockControl::CMParentColorChanged(TMessage& Message) {
  ScopedRestore<bool> restore(settingColor_);
  settingColor_ = true;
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
  if (useOwnColor_) return;
  ScopedRestore<bool> restore(settingColor_);
  settingColor_ = true;
  TdxDockControl::UpdateColor();
}

Integer TdxBarDockControl::GetRowsSize() {
  TdxBars* bars = manager_ ? manager_->Bars() : nullptr;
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
  if (!manager_) return;
  std::vector<TdxBar*>& pending = manager_->BarsToReshow();
  for (Integer i = static_cast<Integer>(pending.size()) - 1; i >= 0; --i) {
    TdxBar* bar = pending[i];
    if (bar->DockControl() != this) continue;
    pending.erase(pending.begin() + i);
    bar->SetVisible(true);
  }
}

void TdxBarDockControl::WMSize(TMessage& Message) {
  TdxDockControl::WMSize(Message);
  TdxBars* bars = manager_ ? manager_->Bars() : nullptr;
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
  if (!Bar->Control() || manager_->IsDesigning()) return;
  if (Bar->DockingStyle() != dsNone) {
    if (!manager_->CanDocking(Bar, dsNone, nullptr)) return;
    Bar->hideWindow();
    Bar->dockingStyle_ = dsNone;
    Bar->dockControl_ = nullptr;
    Bar->showWindow();
  } else {
    TdxBarDockingStyle style = Bar->DockedDockingStyle();
    TdxBarDockControl* site = Bar->DockedDockControl();
    if (!manager_->CanDocking(Bar, style, site)) return;
    TdxDockControl* target = site ? static_cast<TdxDockControl*>(site) : DockControls(style);
    if (!target) return;
    bool neverDocked = !Bar->wasDocked_;
    Bar->hideWindow();
    Bar->dockingStyle_ = style;
    Bar->dockControl_ = site;
    // A bar that was never docked opens a new last row on its own.
    if (neverDocked) {
      Bar->oneOnRow_ = true;
      Bar->row_ = target->RowCount();
    }
    Bar->showWindow();
  }
  manager_->DoBarDockingStyleChange(Bar);
}

// =======================================================================================
// Toolbar window: floating, sizing and the switch between forms
// =======================================================================================

HFONT TdxBarControl::GetFontHandle() const {
  return bar_->UseOwnFont() && bar_->OwnFontHandle() ? bar_->OwnFontHandle() : manager_->FontHandle();
}

TdxBarControl::~TdxBarControl() {
  if (dockControl_) dockControl_->RemoveBar(this, nullptr, false);
  dockControl_ = nullptr;
}

void TdxBarControl::CreateParams(TCreateParams& Params) {
  TCustomdxBarControl::CreateParams(Params);
  if (!IsFloating()) return;
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_SYSMENU | WS_THICKFRAME;
  Params.ExStyle = 0;
  TCustomForm* form = manager_->OwnerForm();
  Params.WndParent = form && form->HandleAllocated() ? form->WindowHandle() : nullptr;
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
  if (!IsFloating()) return hasMark_ ? Painter()->GetMarkHitRect(this) : Rect(0, 0, 0, 0);
  if (!bar_->ShowMark() || !const_cast<TdxBarControl*>(this)->HandleAllocated()) return Rect(0, 0, 0, 0);
  TRect band = CaptionRect();
  if (bar_->AllowClose()) band.right -= Painter()->GetCaptionHeight();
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
  ScopedRestore<TdxBarDockingStyle> restoreStyle(dockingStyle_);
  dockingStyle_ = dsNone;
  CalcDrawingConsts();
  CreateControls();
  Integer line = 0, widest = 0;
  bool first = true;
  if (links_)
    for (TdxBarItemLink* link : links_->ShownLinks()) {
      TdxBarItemControl* control = link->Control();
      if (!control) continue;
      if (!first && link->BeginGroup()) line += BeginGroupSize();
      first = false;
      line += control->RealWidth();
      widest = std::max(widest, control->RealWidth());
    }
  TSize result{manager_->ButtonGlyphWidth(), manager_->ButtonGlyphHeight()};
  if (!first) {
    Integer width = Width > 0 ? std::max(Width, widest) : line;
    Integer height = CalcLayoutIn(Rect(0, 0, width, 100000));
    Integer longest = widest;
    for (TdxBarItemLink* link : links_->ShownLinks())
      if (link->Control()) longest = std::max<Integer>(longest, link->ItemRect().right);
    result = TSize{longest, height};
  }
  return result;
}

TSize TdxBarControl::CalcSizeForDockingStyle(TdxBarDockingStyle Style) {
  TSize result;
  if (Style == dsNone) {
    TSize client = CalcFloatingClientSize(bar_->FloatClientWidth());
    result = TSize{client.cx + bar_->GetBorderWidth(dsNone), client.cy + bar_->GetBorderHeight(dsNone)};
  } else {
    ScopedRestore<TdxBarDockingStyle> restoreStyle(dockingStyle_);
    dockingStyle_ = Style;
    result = CalcFullSize();
    TdxDockControl* dock = dockControl_ ? dockControl_ : (manager_->Bars() ? manager_->Bars()->DockControls(Style) : nullptr);
    if (bar_->WholeRow() && dock) {
      if (isVerticalStyle(Style)) result.cy = std::max<Integer>(result.cy, dock->ClientHeight());
      else result.cx = std::max<Integer>(result.cx, dock->ClientWidth());
    }
  }
  if (HandleAllocated()) CalcLayout();
  return result;
}

Integer TdxBarControl::CalcFullLength(TdxBarDockingStyle Style) {
  ScopedRestore<TdxBarDockingStyle> restoreStyle(dockingStyle_);
  dockingStyle_ = Style;
  TSize full = CalcFullSize();
  return isVerticalStyle(Style) ? full.cy : full.cx;
}

// One link (the most recently used one that shows) with the frame and grip, and room for
// the mark that shows when the bar is shortened.
Integer TdxBarControl::CalcMinLength(TdxBarDockingStyle Style) {
  ScopedRestore<TdxBarDockingStyle> restoreStyle(dockingStyle_);
  dockingStyle_ = Style;
  Integer full = CalcFullLength(Style);
  bool vertical = isVerticalStyle(Style);
  TdxBarItemControl* single = nullptr;
  if (links_) {
    for (TdxBarItemLink* link : links_->RecencyList())
      if (link->ShownPosition() >= 0 && link->Control()) {
        single = link->Control();
        break;
      }
    if (!single)
      for (TdxBarItemLink* link : links_->ShownLinks())
        if (link->Control()) {
          single = link->Control();
          break;
        }
  }
  Integer length = single ? (vertical ? single->RealHeight() : single->RealWidth())
                          : (vertical ? manager_->ButtonGlyphHeight() : manager_->ButtonGlyphWidth());
  TRect nc = NonClientExtent();
  length += vertical ? nc.top + nc.bottom : nc.left + nc.right;
  if (markWanted(false) || length != full) length += MarkSize;
  return std::min(length, full);
}

TPoint TdxBarControl::GetGrabPoint(TdxBarDockingStyle Style) {
  TdxBars* bars = manager_->Bars();
  if (bars && bars->Dragging() && bars->DraggingBarControl() == this && Style == bars->DragStartStyle())
    return Point(grabOffsetX_, grabOffsetY_);
  TSize size = CalcSizeForDockingStyle(Style);
  return Point(MulDiv(size.cx, grabOffsetX_, grabWidth_), MulDiv(size.cy, grabOffsetY_, grabHeight_));
}

void TdxBarControl::SaveBarPosition() {
  if (!bar_->Visible() || dragging_ || manager_->IsLoading() || !HandleAllocated()) return;
  if (IsFloating()) {
    TRect r = windowBounds(Handle());
    bar_->floatLeft_ = r.left;
    bar_->floatTop_ = r.top;
    bar_->floatClientWidth_ = ClientWidth();
    bar_->floatClientHeight_ = ClientHeight();
    return;
  }
  bar_->dockedDockingStyle_ = dockingStyle_;
  bar_->dockedDockControl_ = dockControl_ && !dockControl_->IsBuiltIn() ? static_cast<TdxBarDockControl*>(dockControl_) : nullptr;
  if (!dockControl_) return;
  if (TdxDockCol* col = dockControl_->FindCol(this)) {
    bar_->row_ = dockControl_->IndexOfRow(col->Row());
    bar_->oneOnRow_ = col->Row()->ColCount() == 1;
    bar_->dockedLeft_ = std::max<Integer>(0, Left());
    bar_->dockedTop_ = std::max<Integer>(0, Top());
  }
}

void TdxBarControl::SetDragging(bool Value) {
  if (dragging_ == Value) return;
  dragging_ = Value;
  ::SetCursor(LoadCursorA(nullptr, Value ? IDC_SIZEALL : IDC_ARROW));
  UpdateTransparency();
  updateShadow();
  if (!Value) SaveBarPosition();
}

void TdxBarControl::UpdateTransparency() {
  if (!HandleAllocated() || !IsFloating()) return;
  Byte alpha = bar_->AlphaBlendValue();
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
  if (!manager_->Bars() || ComponentState().Contains(csDestroying)) return;
  if (Style == dockingStyle_ && DockControl == dockControl_) return;
  ++recreateLock_;
  ScopeExit unlock([&] { --recreateLock_; });
  bool wasFloating = IsFloating();
  SelectControl(nullptr, false);
  DestroyControls();
  if (wasFloating) DestroyHandle();
  dockingStyle_ = Style;
  dockControl_ = DockControl;
  linksHidden_ = false;
  bar_->dockingStyle_ = Style;
  bar_->dockControl_ = DockControl && !DockControl->IsBuiltIn() ? static_cast<TdxBarDockControl*>(DockControl) : nullptr;
  if (DockControl) {
    bar_->wasDocked_ = true;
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
  manager_->DoBarDockingStyleChange(bar_);
}

Integer TdxBarControl::floatingHitTest(const TPoint& ScreenPoint) {
  TRect w = windowBounds(Handle());
  TPoint p = Point(ScreenPoint.x - w.left, ScreenPoint.y - w.top);
  Integer width = w.right - w.left, height = w.bottom - w.top;
  TRect ext = FloatingExtent();
  TRect client = Rect(ext.left, ext.top, width - ext.right, height - ext.bottom);
  if (PtInRect(&client, p)) {
    TdxBarItemControl* control = ControlAt(Point(p.x - client.left, p.y - client.top));
    hitCode_ = control && control->AcceptsMouse() ? 1 : 2;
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
    hitCode_ = code;
    return code;
  }
  TRect close = CloseButtonRect();
  if (bar_->AllowClose() && PtInRect(&close, p)) {
    hitCode_ = 20;
    return HTCLIENT;
  }
  TRect mark = MarkPressRect();
  OffsetRect(&mark, ext.left, ext.top);
  hitCode_ = PtInRect(&mark, p) ? 1 : 2;
  return HTCLIENT;
}

void TdxBarControl::paintFloatingFrame() {
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  TRect w = windowBounds(Handle());
  TRect whole = Rect(0, 0, w.right - w.left, w.bottom - w.top);
  TRect ext = FloatingExtent();
  int saved = SaveDC(dc);
  ExcludeClipRect(dc, ext.left, ext.top, whole.right - ext.right, whole.bottom - ext.bottom);
  HBRUSH brush = BackgroundBrush();
  FillRect(dc, &whole, brush);
  Painter()->DrawFloatingBorder(this, dc, brush, whole);
  Painter()->DrawFloatingCaption(this, dc, brush, brush, CaptionRect());
  RestoreDC(dc, saved);
  ReleaseDC(Handle(), dc);
}

// The caption's close button follows the mouse while it is held: pressed inside, hot
// outside; releasing it inside closes the bar.
void TdxBarControl::closeButtonLoop() {
  HWND wnd = Handle();
  closeButtonState_ = 2;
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
      if (state != closeButtonState_) {
        closeButtonState_ = state;
        paintFloatingFrame();
      }
      continue;
    }
    if (msg.message == WM_LBUTTONUP) {
      close = closeButtonState_ == 2;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (GetCapture() == wnd) ReleaseCapture();
  if (!TCustomdxBarControl::IsBarControlAlive(this)) return;
  closeButtonState_ = 0;
  paintFloatingFrame();
  if (close) CloseByButton();
}

// In the looks that track it, the close button of a floating bar is hot while the mouse is
// over it and no bar window is active.
void TdxBarControl::trackCloseButton() {
  if (!IsFloating() || !HandleAllocated() || !bar_->AllowClose() || !Painter()->HotTracksCloseButton() ||
      dxBarActiveBarControl())
    return;
  POINT cursor;
  GetCursorPos(&cursor);
  TRect w = windowBounds(Handle());
  TRect close = CloseButtonRect();
  POINT p{cursor.x - w.left, cursor.y - w.top};
  Integer state = PtInRect(&close, p) ? 1 : 0;
  if (state == closeButtonState_) return;
  closeButtonState_ = state;
  if (state == 1) BeginMouseTracking(Handle());
  paintFloatingFrame();
}

void TdxBarControl::CloseByButton() {
  PostMessageA(dockingHelper(), WM_DOCKING_CLOSE, reinterpret_cast<WPARAM>(this), 0);
}

void TdxBarControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && beginEditSizing(Point(X, Y))) return;
  if (Button == mbLeft && !manager_->IsDesigning()) {
    if (CaptionButtonsMouseDown(Point(X, Y))) return;
    if (hitCode_ == 20 && IsFloating()) {
      closeButtonLoop();
      return;
    }
    if (hitCode_ == 2) {
      UINT what = Shift.Contains(ssDouble) ? WM_DOCKING_TOGGLE : WM_DOCKING_DRAG;
      if (what == WM_DOCKING_TOGGLE || bar_->CanMove())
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
  Integer bw = bar_->GetBorderWidth(dsNone), bh = bar_->GetBorderHeight(dsNone);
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
  updateShadow();
  if (IsRecreating() || !links_) return;
  SaveBarPosition();
}

void TdxBarControl::WMNCActivate(TMessage& Message) {
  if (!IsFloating()) {
    INHERITED_MESSAGE(Message);
    return;
  }
  Message.Result = TRUE;
  paintFloatingFrame();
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
  if (ControlState().Contains(csDestroyingHandle) || IsRecreating() || bar_->windowClosing_) return;
  TCustomForm* form = manager_->OwnerForm();
  if (!form || form->ComponentState().Contains(csDestroying) || manager_->IsDestroying()) return;
  std::vector<TdxBar*>& pending = manager_->BarsToReshow();
  if (std::find(pending.begin(), pending.end(), bar_) == pending.end()) pending.push_back(bar_);
  bar_->visible_ = false;
}
