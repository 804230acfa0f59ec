// Customization mode of the bar managers: switching it on and off, the selection of item
// controls while customizing, the bar windows' customizing gestures and drop positions,
// and the drag of items and links with its insertion mark and drop rules.
#include <algorithm>
#include <cstdlib>

#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxBarWindowItems.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"
#include "cx/foundation/cxClasses.h"
#include "dx/bars/dxBarStrs.h"

namespace {
// The customizing form the form's unit registered, null while there is none.
dxBarCustomizingFormAccess* registeredCustomizingForm = nullptr;
}  // namespace

dxBarCustomizingFormAccess* dxBarCustomizingForm() { return registeredCustomizingForm; }

void dxBarRegisterCustomizingForm(dxBarCustomizingFormAccess* Form) { registeredCustomizingForm = Form; }

HWND dxBarCustomizingFormWindow() { return registeredCustomizingForm ? registeredCustomizingForm->FormWindow() : nullptr; }

namespace {

// The toolbar a control's chain of menus was opened from (the control's own window when
// that is a toolbar); null for a popup menu's chain.
TCustomdxBarControl* rootToolbarOf(const TdxBarItemControl* Control) {
  TCustomdxBarControl* window = Control ? Control->Parent() : nullptr;
  while (window && window->IsMenu()) window = window->ParentBarControl();
  return window;
}

// Every links collection of a manager whose shown lists depend on the customizing state.
template <class F> void forEachLinks(TdxBarManager* Manager, F Action) {
  for (Integer i = 0; i < Manager->Bars()->Count(); ++i) Action(Manager->Bars()->Items(i)->ItemLinks());
  for (Integer i = 0; i < Manager->ItemCount(); ++i)
    if (auto* sub = dynamic_cast<TdxBarSubItem*>(Manager->Items(i))) Action(sub->ItemLinks());
}

// The bar window of this manager under a screen point, null when there is none.
TCustomdxBarControl* barWindowAt(TdxBarManager* Manager, const TPoint& ScreenPoint) {
  POINT p{ScreenPoint.x, ScreenPoint.y};
  HWND window = WindowFromPoint(p);
  if (window) {
    auto* bar = dynamic_cast<TCustomdxBarControl*>(FindControl(window));
    if (bar && TCustomdxBarControl::IsBarControlAlive(bar)) return bar->BarManager() == Manager ? bar : nullptr;
  }
  // The forms may be disabled while the customizing form is open: a bar window then is not
  // the window the system answers for the point.
  HWND form = dxBarCustomizingFormWindow();
  RECT formRect{};
  if (form && GetWindowRect(form, &formRect) && PtInRect(&formRect, p)) return nullptr;
  for (Integer i = 0; i < Manager->Bars()->Count(); ++i) {
    TdxBarControl* control = Manager->Bars()->Items(i)->Control();
    if (!control || !control->HandleAllocated() || !IsWindowVisible(control->Handle())) continue;
    RECT r{};
    GetWindowRect(control->Handle(), &r);
    if (PtInRect(&r, p)) return control;
  }
  return nullptr;
}

bool ctrlDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

// The insertion mark: six two-point lines in the shape of an I, 6 pixels thick, drawn
// inverted so that drawing it again erases it.
void drawMarkLines(HDC DC, const TRect& R, bool Vertical, bool Leading) {
  POINT pts[12];
  if (Vertical) {
    const LONG y = Leading ? R.top : R.bottom - 6;
    const POINT v[12] = {{R.left, y},          {R.left, y + 6},      {R.left + 1, y + 1},  {R.left + 1, y + 5},
                         {R.left + 2, y + 2},  {R.right - 2, y + 2}, {R.left + 2, y + 3},  {R.right - 2, y + 3},
                         {R.right - 2, y + 1}, {R.right - 2, y + 5}, {R.right - 1, y},     {R.right - 1, y + 6}};
    std::copy(std::begin(v), std::end(v), pts);
  } else {
    const LONG x = Leading ? R.left : R.right - 6;
    const POINT h[12] = {{x, R.top},          {x + 6, R.top},      {x + 1, R.top + 1},  {x + 5, R.top + 1},
                         {x + 2, R.top + 2},  {x + 2, R.bottom - 2}, {x + 3, R.top + 2}, {x + 3, R.bottom - 2},
                         {x + 1, R.bottom - 2}, {x + 5, R.bottom - 2}, {x, R.bottom - 1}, {x + 6, R.bottom - 1}};
    std::copy(std::begin(h), std::end(h), pts);
  }
  const DWORD counts[6] = {2, 2, 2, 2, 2, 2};
  const int oldRop = SetROP2(DC, R2_NOT);
  PolyPolyline(DC, pts, counts, 6);
  SetROP2(DC, oldRop == 0 ? R2_COPYPEN : oldRop);
}

// A window DC of a bar window's client area for the scope.
class ClientDC {
public:
  explicit ClientDC(HWND Window) : FWindow(Window), FDc(GetDC(Window)) {}
  ~ClientDC() {
    if (FDc) ReleaseDC(FWindow, FDc);
  }
  ClientDC(const ClientDC&) = delete;
  ClientDC& operator=(const ClientDC&) = delete;
  HDC Handle() const { return FDc; }

private:
  HWND FWindow;
  HDC FDc;
};

Integer shownIndex(const TdxBarItemLink* Link) {
  const auto& shown = Link->Links()->ShownLinks();
  auto it = std::find(shown.begin(), shown.end(), Link);
  return it == shown.end() ? -1 : static_cast<Integer>(it - shown.begin());
}

}  // namespace

// =======================================================================================
// Customizing mode
// =======================================================================================

void TdxBarManager::SetCustomizing(bool Value) {
  if (FCustomizing == Value) return;
  if (Value && dxBarCustomizingFormWindow()) return;
  HideAll();
  // The bar windows drop their item controls and make them again for the shown links of
  // the new mode: while customizing every visible link shows.
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control()) control->DestroyControls();
  FSelectedItemControl = nullptr;
  FCustomizing = Value;
  forEachLinks(this, [](TdxBarItemLinks* Links) { Links->RebuildShownLists(); });
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control()) control->CreateControls();
  if (Value) {
    if (FOnShowCustomizingForm) FOnShowCustomizingForm(this);
    if (dxBarCustomizingFormAccess* customizingForm = dxBarCustomizingForm()) {
      // The other managers' forms wait while the customizing form is open. This manager's
      // own form stays enabled: a disabled window's children take no mouse input, so its
      // bars could not be dragged from or right-clicked while they are customized.
      if (dxBarManagerList())
        for (Integer i = 0; i < dxBarManagerList()->Count(); ++i) {
          TCustomForm* form = dxBarManagerList()->Items(i)->OwnerForm();
          if (form && form != OwnerForm() && form->HandleAllocated() && IsWindowEnabled(form->Handle())) {
            EnableWindow(form->Handle(), FALSE);
            FDisabledForms.push_back(form->Handle());
          }
        }
      customizingForm->ShowCustomizingForm(this, true);
    }
  } else {
    for (HWND form : FDisabledForms)
      if (IsWindow(form)) EnableWindow(form, TRUE);
    FDisabledForms.clear();
    if (dxBarCustomizingFormAccess* customizingForm = dxBarCustomizingForm())
      customizingForm->ShowCustomizingForm(this, false);
    if (FOnHideCustomizingForm) FOnHideCustomizingForm(this);
  }
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TdxBarControl* control = FBars->Items(i)->Control()) control->Rebuild();
}

void TdxBarManager::SetSelectedItemControl(TdxBarItemControl* Control) {
  if (FSelectedItemControl == Control) return;
  TdxBarItemControl* previous = FSelectedItemControl;
  FSelectedItemControl = Control;
  if (IsCustomizing() && previous) {
    TCustomdxBarControl* oldRoot = rootToolbarOf(previous);
    if (oldRoot && (!Control || rootToolbarOf(Control) != oldRoot) && oldRoot->SelectedControl())
      oldRoot->SelectControl(nullptr, false);
  }
  if (previous && !FDragging && TCustomdxBarControl::IsBarControlAlive(previous->Parent())) previous->Repaint();
  if (Control && !FDragging && IsCustomizing()) Control->Repaint();
}

HWND TdxBarManager::GetDragCaptureWindow() const {
  if (FCustomizing)
    if (HWND form = dxBarCustomizingFormWindow()) return form;
  if (Application && Application->Handle() && IsWindowVisible(Application->Handle())) return Application->Handle();
  return FOwnerForm && FOwnerForm->HandleAllocated() ? FOwnerForm->Handle() : nullptr;
}

void TdxBarManager::ItemChanged(TdxBarItem* Item) {
  if (!Item || Item->Category() < 0 || !IsDesigning() || IsLoading() || IsDestroying()) return;
  if (dxBarCustomizingFormAccess* customizingForm = dxBarCustomizingForm()) customizingForm->RefreshCommands(Item);
}

// =======================================================================================
// The insertion mark
// =======================================================================================

void TdxBarManager::DrawInsertionMark(TdxBarItemControl* Control, bool OutsideItem, bool Vertical, bool Before) {
  if (!Control || !Control->ItemLink() || !Control->Parent()) return;
  TCustomdxBarControl* window = Control->Parent();
  if (!window->HandleAllocated()) return;
  TdxBarItemLinks* links = window->ItemLinks();
  if (!links) return;
  const auto& shown = links->ShownLinks();
  Integer index = shownIndex(Control->ItemLink());
  if (index < 0) return;
  TdxBarItemLink* chosen = Control->ItemLink();
  bool leading = Before;
  if (OutsideItem) {
    // On the separator: the mark stands at the far edge of the control before it, or at
    // the control's own leading edge.
    if (Before && index > 0) {
      chosen = shown[index - 1];
      leading = false;
    } else {
      leading = true;
    }
  } else if (!Before && index + 1 < static_cast<Integer>(shown.size()) && !shown[index + 1]->BeginGroup()) {
    chosen = shown[index + 1];
    leading = true;
  }
  ClientDC dc(window->Handle());
  if (!dc.Handle()) return;
  drawMarkLines(dc.Handle(), chosen->ItemRect(), Vertical, leading);
}

// =======================================================================================
// Dragging items and links
// =======================================================================================

namespace {

// The state of one drag, local to DragItemOrLink.
struct DragState {
  TCustomdxBarControl* window = nullptr;
  TdxBarItemControl* control = nullptr;
  bool outside = false, vertical = false, before = false;
  // The same as they were when the mark was last drawn.
  TdxBarItemControl* markControl = nullptr;
  bool markOutside = false, markVertical = false, markBefore = false;
  bool markDrawn = false;
  bool categoryDrop = false;
  bool copyChanged = false;
  bool moved = false;
  bool released = false;
  bool copy = false;
  TPoint pressOffset{0, 0};
};

// Whether a drop where the state points would change anything: no mark is shown where the
// link would stay where it is.
bool shouldDrawMark(const DragState& S, TdxBarItemLink* Link) {
  if (!S.control || !S.control->ItemLink()) return false;
  if (!Link || S.copy) return true;
  TdxBarItemLink* target = S.control->ItemLink();
  if (target == Link) return S.outside && S.before;
  if (target->Links() == Link->Links()) {
    const auto& shown = Link->Links()->ShownLinks();
    Integer index = shownIndex(Link);
    if (index >= 0) {
      TdxBarItemLink* previous = index > 0 ? shown[index - 1] : nullptr;
      TdxBarItemLink* next = index + 1 < static_cast<Integer>(shown.size()) ? shown[index + 1] : nullptr;
      if (target == previous && !Link->BeginGroup() && !S.outside && !S.before) return false;
      if (!next) return true;
      if (target == next && ((S.outside && S.before) || (!target->BeginGroup() && S.before))) return false;
    }
  }
  return true;
}

void eraseMark(TdxBarManager* Manager, DragState& S) {
  if (!S.markDrawn) return;
  S.markDrawn = false;
  if (TCustomdxBarControl::IsBarControlAlive(S.markControl ? S.markControl->Parent() : nullptr))
    Manager->DrawInsertionMark(S.markControl, S.markOutside, S.markVertical, S.markBefore);
}

void drawMark(TdxBarManager* Manager, DragState& S) {
  // The selection just moved: its window paints first, so that the painting does not
  // cover the mark (and a later erase does not invert the fresh paint).
  if (S.control && S.control->Parent() && S.control->Parent()->HandleAllocated())
    UpdateWindow(S.control->Parent()->Handle());
  S.markControl = S.control;
  S.markOutside = S.outside;
  S.markVertical = S.vertical;
  S.markBefore = S.before;
  Manager->DrawInsertionMark(S.markControl, S.markOutside, S.markVertical, S.markBefore);
  S.markDrawn = true;
}

// Frees the dragged link; its separator stays where the user sees it: the next link takes
// the group start over (or gives up one that the first link's place makes meaningless).
void freeDraggedLink(TdxBarItemLink* Link) {
  TdxBarItemLink* regroup = nullptr;
  if (TdxBarItemLinks* links = Link->Links()) {
    const auto& canShow = links->CanShowLinks();
    auto it = std::find(canShow.begin(), canShow.end(), Link);
    if (it != canShow.end() && it + 1 != canShow.end()) {
      TdxBarItemLink* next = *(it + 1);
      const bool first = it == canShow.begin();
      if ((first && next->BeginGroupFlag()) || (Link->BeginGroupFlag() && !next->BeginGroupFlag())) regroup = next;
    }
  }
  Link->Free();
  if (regroup) regroup->SetBeginGroup(!regroup->BeginGroupFlag());
}

bool isSubItemControl(const TdxBarItemControl* Control) {
  return dynamic_cast<const TdxBarSubItemControl*>(Control) != nullptr;
}

// Whether the control sits in a menu opened from a sub-item.
bool inSubItemMenu(const TdxBarItemControl* Control) {
  auto* menu = dynamic_cast<TdxBarSubMenuControl*>(Control ? Control->Parent() : nullptr);
  return menu && menu->OwnerSubItemControl();
}

// One drag of an item (from the customizing form) or of a link (from a bar window) with the
// mouse: it follows the pointer over the bar windows and the customizing form's category
// list, drawing the insertion mark, and then drops the item where the button was released.
class BarItemDragSession {
public:
  BarItemDragSession(TdxBarManager* Manager, TdxBarItem* Item, TdxBarItemLink* Link, const POINT& PressPoint)
      : FManager(Manager), FItem(Item), FLink(Link), FCustomizingForm(dxBarCustomizingForm()) {
    if (Link && Link->BarControl() && Link->BarControl()->HandleAllocated()) {
      POINT c = PressPoint;
      ScreenToClient(Link->BarControl()->Handle(), &c);
      FState.pressOffset = Point(c.x - Link->ItemRect().left, c.y - Link->ItemRect().top);
    }
    // An item dragged from the form at design time may also be dropped on a category.
    FDesignDrop = Manager->IsDesigning() && dxBarCustomizingFormWindow() && !Link;
    FState.copy = ctrlDown();
  }

  // The drag's own message loop, while Capture holds the mouse: the pointer's moves and Ctrl
  // are followed; the button's release ends it with a drop, Esc without one.
  void Track(HWND Capture) {
    MSG msg;
    while (Capture && GetCapture() == Capture) {
      if (!GetMessageA(&msg, nullptr, 0, 0)) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
        if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_CONTROL) {
          FState.copyChanged = true;
          FState.copy = msg.message == WM_KEYDOWN;
          followCursor();
          continue;
        }
        if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_ESCAPE) break;
        continue;
      }
      // The key messages tell when Ctrl goes up; a mouse message may be the first to say it
      // is down.
      if (msg.message == WM_LBUTTONUP) {
        if (msg.wParam & MK_CONTROL) FState.copy = true;
        FState.released = true;
        break;
      }
      if (msg.message == WM_MOUSEMOVE) {
        if (msg.wParam & MK_CONTROL) FState.copy = true;
        followCursor();
        continue;
      }
      TranslateMessage(&msg);
      DispatchQueuedMessage(msg);
    }
  }

  // The loop is over: the mark goes from the selected control; elsewhere the repainting of
  // the bar windows removes it.
  void EraseMark() {
    if (FState.markDrawn && FState.markControl == FManager->SelectedItemControl()) eraseMark(FManager, FState);
    else FState.markDrawn = false;
  }

  // A drag that moved and was released drops: on a category of the form's list, off every
  // bar window, into a bar window, or onto the dragged link itself.
  void Drop() {
    if (!FState.moved || !FState.released) return;
    if (FState.categoryDrop) dropOnCategory();
    else if (!FState.window || !TCustomdxBarControl::IsBarControlAlive(FState.window)) dropOffBars();
    else if (!FState.control || !FLink || (FLink != FState.control->ItemLink() && shouldDrawMark(FState, FLink)) || FState.copy ||
             (FState.outside && FState.before))
      dropOnBarWindow();
    else
      dropOntoItself();
  }

  // The dragged link, null when the drop freed it.
  TdxBarItemLink* Link() const { return FLink; }

private:
  void followCursor() {
    POINT c;
    GetCursorPos(&c);
    followPointer(Point(c.x, c.y));
  }

  void followPointer(const TPoint& P) {
    FState.moved = true;
    if (FDesignDrop && followOverCategoryList(P)) return;
    POINT p{P.x, P.y};
    HWND editor = FCustomizingForm ? FCustomizingForm->SubMenuEditorWindow() : nullptr;
    if (editor && WindowFromPoint(p) == editor) SendMessageA(editor, CM_ACTIVATE, 0, 0);
    followOverBarWindows(P);
  }

  // Over the form's category list the category under the pointer shows selected (the
  // item's own when there is none); leaving the list selects the item's own again. Whether
  // the pointer is over the list.
  bool followOverCategoryList(const TPoint& P) {
    HWND list = FCustomizingForm->CategoryListWindow();
    POINT p{P.x, P.y};
    HWND under = WindowFromPoint(p);
    if (list && under == list) {
      FState.categoryDrop = true;
      Integer category = FCustomizingForm->CategoryAt(P);
      if (category >= 0) {
        FCustomizingForm->SelectCategory(category);
        SetCursor(Screen->Cursors(crdxBarDrag));
      } else {
        FCustomizingForm->SelectCategory(FItem->Category());
        SetCursor(Screen->Cursors(crdxBarDragNoDrop));
      }
      return true;
    }
    if (FState.categoryDrop) FCustomizingForm->SelectCategory(FItem->Category());
    FState.categoryDrop = false;
    return false;
  }

  // Over a bar window that allows customizing: the drop position under the pointer is
  // selected and marked, the cursor tells whether a drop there copies, moves or is refused,
  // and a menu under the pointer hears the move (to open or close its sub-menus).
  void followOverBarWindows(const TPoint& P) {
    TCustomdxBarControl* window = barWindowAt(FManager, P);
    if (window && !window->AllowsCustomizing()) window = nullptr;
    TdxBarItemControl* control = nullptr;
    bool outside = false, vertical = false, before = false;
    if (window) {
      TPoint c = window->ScreenToClient(P);
      control = window->GetDropPosition(c, outside, vertical, before);
    }
    if (!window || (window->ItemLinks() && window->ItemLinks()->Count() > 0 && !control))
      SetCursor(Screen->Cursors(crdxBarDragNoDrop));
    else
      SetCursor(Screen->Cursors(FLink && !FState.copy ? crdxBarDrag : crdxBarDragCopy));
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(window);
    const bool menuClosing = menu && menu->IsClosing();
    const bool changed = control != FState.control || outside != FState.outside || vertical != FState.vertical ||
                         before != FState.before || FState.copyChanged;
    FState.copyChanged = false;
    FState.window = window;
    if (!menuClosing && changed) moveDropPosition(window, control, outside, vertical, before);
    if (menu && TCustomdxBarControl::IsBarControlAlive(menu)) {
      TPoint c = menu->ScreenToClient(P);
      SendMessageA(menu->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
      if (menu->IsClosing()) {
        eraseMark(FManager, FState);
        FState.control = nullptr;
      }
    }
  }

  // The drop position changed: the old mark goes, the control there is selected (a sub-item
  // or a row of its menu as the mouse would select it, opening the menu) and the new mark is
  // drawn where a drop would change anything.
  void moveDropPosition(TCustomdxBarControl* Window, TdxBarItemControl* Control, bool Outside, bool Vertical,
                        bool Before) {
    eraseMark(FManager, FState);
    FState.control = Control;
    FState.outside = Outside;
    FState.vertical = Vertical;
    FState.before = Before;
    if (Control) {
      if (isSubItemControl(Control) || inSubItemMenu(Control)) {
        if (Control->Parent()->SelectedControl() != Control) Control->Parent()->SelectControlByMouse(Control);
      } else {
        Control->Parent()->SelectControl(Control, true);
      }
      if (TCustomdxBarControl::IsBarControlAlive(Window)) FManager->SetSelectedItemControl(Control);
    }
    if (shouldDrawMark(FState, FLink)) drawMark(FManager, FState);
  }

  // The item moves behind the last item of the chosen category (or to the end of the list)
  // and joins that category.
  void dropOnCategory() {
    Integer category = FCustomizingForm ? FCustomizingForm->SelectedCategory() : -1;
    if (category < 0 || category == FItem->Category()) return;
    Integer to = -1;
    for (Integer i = 0; i < FManager->ItemCount(); ++i)
      if (FManager->Items(i) != FItem && FManager->Items(i)->Category() == category) to = i;
    Integer from = 0;
    while (from < FManager->ItemCount() && FManager->Items(from) != FItem) ++from;
    if (to < 0) to = FManager->ItemCount() - 1;
    else if (to < from) ++to;
    FManager->MoveItem(from, to);
    FItem->SetCategory(category);
  }

  // Dropped off every bar window: a moved link is deleted, a copy or an item goes nowhere.
  void dropOffBars() {
    if (FLink && !FState.copy) freeDraggedLink(FLink);
    FLink = nullptr;
    if (TdxBarItemControl* selected = FManager->SelectedItemControl())
      if (auto* bar = dynamic_cast<TdxBarControl*>(selected->Parent())) bar->Rebuild();
    FManager->SetSelectedItemControl(nullptr);
  }

  // A new link of the item stands at the drop position (a copy of the dragged link's
  // settings, the group separator kept where the user sees it); a moved link goes.
  void dropOnBarWindow() {
    TdxBarItemLinks* links = FState.window->ItemLinks();
    POINT c;
    GetCursorPos(&c);
    TPoint client = FState.window->ScreenToClient(Point(c.x, c.y));
    const TRect clientRect = FState.window->ClientRect();
    if (!links || (!FState.control && (links->Count() != 0 || !PtInRect(&clientRect, client)))) {
      FManager->SetSelectedItemControl(nullptr);
      return;
    }
    // A sub-item cannot go into its own menu (nor into one it holds): such a drop leaves
    // everything as it was.
    if (!TCustomdxBarSubItem::CanContainItem(links->Owner(), FItem)) return;
    TdxBarItemLink* target = FState.control ? FState.control->ItemLink() : nullptr;
    TdxBarItemLink* added = nullptr;
    {
      UpdateLock<TdxBarItemLinks> lock(links);
      added = links->Add();
      // A link the item refuses goes again: no empty link is left behind.
      ScopeExit dropAdded([added] { added->Free(); });
      added->SetItem(FItem);
      dropAdded.Dismiss();
      if (FLink) {
        added->Assign(FLink);
        added->SetBeginGroup(false);
      }
      if (target) {
        added->SetIndex(target->Index() + (!FState.outside && !FState.before ? 1 : 0));
        if ((FState.outside && !FState.before) || (!FState.outside && FState.before && target->BeginGroup())) {
          target->SetBeginGroup(false);
          added->SetBeginGroup(true);
        }
      }
    }
    // A move: the dragged link goes once the new one stands in its place.
    if (FLink && !FState.copy) {
      TdxBarItemLink* moving = FLink;
      FLink = nullptr;
      freeDraggedLink(moving);
    }
    added->UseLink(1);
    if (auto* bar = dynamic_cast<TdxBarControl*>(FState.window)) bar->Rebuild();
    added->CreateControl();
    if (TdxBarItemControl* control = added->Control()) {
      FState.window->SelectControl(control, false);
      FManager->SetSelectedItemControl(control);
    }
  }

  // Dropped onto itself: a move along the bar beyond 3 pixels sets (forward) or clears
  // (backward) the link's group separator.
  void dropOntoItself() {
    TCustomdxBarControl* window = FLink->BarControl();
    if (!window || !window->HandleAllocated()) return;
    POINT c;
    GetCursorPos(&c);
    ScreenToClient(window->Handle(), &c);
    const bool vertical = window->IsMenu() || window->IsVertical();
    const Integer along = vertical ? (c.y - FLink->ItemRect().top) - FState.pressOffset.y
                                   : (c.x - FLink->ItemRect().left) - FState.pressOffset.x;
    if (FLink->Control()) {
      window->SelectControl(FLink->Control(), false);
      FManager->SetSelectedItemControl(FLink->Control());
    }
    if (std::abs(along) > 3 && FLink->BeginGroup() != (along > 0)) FLink->SetBeginGroup(along > 0);
  }

  TdxBarManager* FManager;
  TdxBarItem* FItem;
  TdxBarItemLink* FLink;
  dxBarCustomizingFormAccess* FCustomizingForm;
  bool FDesignDrop = false;
  DragState FState;
};

}  // namespace

void TdxBarManager::DragItemOrLink(TdxBarItem* Item, TdxBarItemLink* Link) {
  if (!Item || FDragging) return;
  FDraggingItem = Item;
  FDraggingItemLink = Link;
  FDragging = true;
  // However the drag ends (a drop that fails included), nothing is left being dragged.
  ScopeExit clearDrag([this] {
    FDragging = false;
    FDraggingItem = nullptr;
    FDraggingItemLink = nullptr;
  });
  POINT press{};
  GetCursorPos(&press);
  if (FHasDragStartPoint) press = POINT{FDragStartPoint.x, FDragStartPoint.y};
  FHasDragStartPoint = false;
  BarItemDragSession drag(this, Item, Link, press);
  HCURSOR savedCursor = GetCursor();
  HWND capture = GetDragCaptureWindow();
  if (capture) SetCapture(capture);
  drag.Track(capture);

  drag.EraseMark();
  if (capture && GetCapture() == capture) ReleaseCapture();
  SetCursor(savedCursor);
  if (FDragWindow) {
    DestroyWindow(FDragWindow);
    FDragWindow = nullptr;
  }
  FDragging = false;

  drag.Drop();
  FDraggingItem = nullptr;
  TdxBarItemLink* dragged = drag.Link();
  if (dragged && FDraggingItemLink == dragged && dragged->Control()) dragged->Control()->Repaint();
  FDraggingItemLink = nullptr;
}

// =======================================================================================
// The bar windows while customizing
// =======================================================================================

TRect TCustomdxBarControl::GetItemRegionRect(const TdxBarItemControl* Control) const {
  if (!Control || !Control->ItemLink()) return TRect{0, 0, 0, 0};
  TRect r = Control->ItemLink()->ItemRect();
  const TRect& sep = Control->SeparatorRect();
  if (sep.right > sep.left && sep.bottom > sep.top) UnionRect(&r, &r, &sep);
  return r;
}

TdxBarItemControl* TCustomdxBarControl::GetDropPosition(const TPoint& P, bool& OutsideItem, bool& Vertical,
                                                        bool& Before) const {
  OutsideItem = false;
  Before = false;
  Vertical = IsVertical() || IsMenu();
  if (!FLinks) return nullptr;
  for (TdxBarItemLink* link : FLinks->ShownLinks()) {
    TdxBarItemControl* control = link->Control();
    if (!control || !control->IsOwnItem()) continue;
    TRect region = GetItemRegionRect(control);
    if (!PtInRect(&region, P)) continue;
    TRect r = link->ItemRect();
    if (!PtInRect(&r, P)) {
      OutsideItem = true;
      if (P.y < r.top) Vertical = true;
      r = control->SeparatorRect();
    }
    Before = Vertical ? P.y - r.top < r.bottom - P.y : P.x - r.left < r.right - P.x;
    return control;
  }
  return nullptr;
}

TdxBarItemControl* TdxBarControl::GetDropPosition(const TPoint& P, bool& OutsideItem, bool& Vertical,
                                                  bool& Before) const {
  if (TdxBarItemControl* control = TCustomdxBarControl::GetDropPosition(P, OutsideItem, Vertical, Before))
    return control;
  OutsideItem = false;
  Before = false;
  if (!FLinks) return nullptr;
  RECT client{};
  if (HandleAllocated()) ::GetClientRect(const_cast<TdxBarControl*>(this)->Handle(), &client);
  if (!PtInRect(&client, POINT{P.x, P.y})) return nullptr;
  // The free room after the last item of a line (or in front of a centred or
  // right-aligned one) belongs to that item.
  for (TdxBarItemLink* link : FLinks->ShownLinks()) {
    TdxBarItemControl* control = link->Control();
    if (!control || !control->IsOwnItem() || !control->LastInRow()) continue;
    const TRect& r = link->ItemRect();
    const bool across = IsVertical() ? P.x >= r.left && P.x < r.right : P.y >= r.top && P.y < r.bottom;
    if (!across) continue;
    const Integer along = IsVertical() ? P.y : P.x, start = IsVertical() ? r.top : r.left;
    if (along >= start) return control;
    Before = true;
    const TdxBarItemAlign align = control->EffectiveAlign();
    if (align == iaCenter || align == iaRight) return control;
  }
  Before = false;
  return nullptr;
}

void TCustomdxBarControl::DrawCustomizingFrame(HDC DC, const TdxBarItemControl* Control) const {
  if (!IsCustomizing() || !Control || !Control->ItemLink()) return;
  const bool selected = Control == FSelected && Control == FManager->SelectedItemControl();
  if (!selected && Control->ItemLink() != FManager->DraggingItemLink()) return;
  TRect r = Control->ItemLink()->ItemRect();
  if (IsMenu() && dynamic_cast<const TdxBarSubItemControl*>(Control)) {
    // Two nested inverted outlines.
    const int oldRop = SetROP2(DC, R2_NOT);
    GdiSelection brush(DC, GetStockObject(NULL_BRUSH));
    Rectangle(DC, r.left, r.top, r.right, r.bottom);
    Rectangle(DC, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    SetROP2(DC, oldRop == 0 ? R2_COPYPEN : oldRop);
    return;
  }
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWTEXT);
  FrameRect(DC, &r, frame);
  InflateRect(&r, -1, -1);
  FrameRect(DC, &r, frame);
}

void TCustomdxBarControl::cancelPendingDrag() {
  if (!FDragPending) return;
  FDragPending = false;
  FManager->SetDraggingItem(nullptr, nullptr);
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
}

void TCustomdxBarControl::CustomizingMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TPoint p = Point(X, Y);
  TdxBarItemControl* control = ControlAt(p);
  if (control && !control->IsOwnItem()) return;
  if (Button == mbLeft) {
    const TRect client = ClientRect();
    if (!control && PtInRect(&client, p)) return;
    if (control && control == FSelected) {
      if (control->Active()) control->CloseUp(true);
      else control->DropDown(true);
      if (!IsBarControlAlive(this)) return;
    }
    SelectControlByMouse(control);
    if (!IsBarControlAlive(this)) return;
    FManager->SetSelectedItemControl(control);
    if (control && ControlAt(p) == control) {
      InvalidateItem(control);
      FMouseDownPoint = p;
      FManager->SetDraggingItem(control->Item(), control->ItemLink());
      FDragPending = true;
      SetCapture(Handle());
    }
    return;
  }
  if (Button == mbRight) {
    if (FSelected && FSelected->Active()) FSelected->CloseUp(true);
    if (!IsBarControlAlive(this)) return;
    SelectControl(control, false);
    FManager->SetSelectedItemControl(control);
    if (control && control->ItemLink()) {
      POINT p;
      GetCursorPos(&p);
      ShowCustomizingPopup(FManager, control->ItemLink(), Point(p.x, p.y));
    }
  }
}

void TCustomdxBarControl::CustomizingMouseMove(TShiftState Shift, Integer X, Integer Y) {
  trackLeave();
  if (!FDragPending) return;
  if (!HandleAllocated() || GetCapture() != Handle()) {
    cancelPendingDrag();
    return;
  }
  const Integer dx = GetSystemMetrics(SM_CXDRAG), dy = GetSystemMetrics(SM_CYDRAG);
  if (std::abs(X - FMouseDownPoint.x) <= dx / 2 && std::abs(Y - FMouseDownPoint.y) <= dy / 2) return;
  FDragPending = false;
  ReleaseCapture();
  TdxBarItem* item = FManager->DraggingItem();
  TdxBarItemLink* link = FManager->DraggingItemLink();
  if (!item || !link) return;
  if (link->Control()) link->Control()->CloseUp(true);
  FManager->SetDragStartPoint(ClientToScreen(FMouseDownPoint));
  FManager->DragItemOrLink(item, link);
}

void TCustomdxBarControl::CustomizingMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft) cancelPendingDrag();
}

// =======================================================================================
// Edge sizing of edit items
// =======================================================================================

namespace {
// How far inside an edit item's edge the cursor sizes it.
constexpr Integer EditSizingEdge = 7;
}  // namespace

TdxBarEditControl* TdxBarControl::sizableEditControl() const {
  if (!IsCustomizing()) return nullptr;
  return dynamic_cast<TdxBarEditControl*>(SelectedControl());
}

Integer TdxBarControl::editEdgeAt(const TPoint& ClientPoint) const {
  TdxBarEditControl* edit = sizableEditControl();
  if (!edit || !edit->ItemLink()) return 0;
  const TRect& r = edit->ItemLink()->ItemRect();
  if (ClientPoint.y < r.top || ClientPoint.y >= r.bottom) return 0;
  if (ClientPoint.x >= r.left && ClientPoint.x < r.left + EditSizingEdge) return 1;
  if (ClientPoint.x < r.right && ClientPoint.x >= r.right - EditSizingEdge) return 2;
  return 0;
}

void TdxBarControl::WMSetCursor(TMessage& Message) {
  if (LOWORD(Message.LParam) == HTCLIENT && !GetCapture() && HandleAllocated()) {
    POINT p;
    GetCursorPos(&p);
    ::ScreenToClient(Handle(), &p);
    FEditSizingEdge = editEdgeAt(Point(p.x, p.y));
  }
  if (FEditSizingEdge || FEditSizing) {
    ::SetCursor(Screen->Cursors(crdxBarEditSizing));
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

bool TdxBarControl::beginEditSizing(const TPoint& ClientPoint) {
  FEditSizingEdge = editEdgeAt(ClientPoint);
  if (!FEditSizingEdge) return false;
  TdxBarEditControl* edit = sizableEditControl();
  FEditSizing = true;
  FEditSizingWidth = edit->ItemLink()->Width() ? edit->ItemLink()->Width() : edit->GetWidth() - edit->CaptionWidth();
  FEditSizingFrame = Rect(0, 0, 0, 0);
  SetCapture(Handle());
  return true;
}

// The new width: from the edge held to the cursor, less the caption, never below 20;
// the frame around the item widened to it follows on the screen. A move without the
// capture (it was taken away) ends the sizing.
void TdxBarControl::trackEditSizing(Integer X, bool Released) {
  TdxBarEditControl* edit = sizableEditControl();
  if (!edit || !HandleAllocated() || (!Released && GetCapture() != Handle())) {
    endEditSizing(false);
    return;
  }
  const TRect& r = edit->ItemLink()->ItemRect();
  Integer whole = FEditSizingEdge == 2 ? X - r.left : r.right - X;
  FEditSizingWidth = std::max<Integer>(whole - edit->CaptionWidth(), 20);
  invertEditSizingFrame();
  Integer width = edit->CaptionWidth() + FEditSizingWidth;
  TRect frame = FEditSizingEdge == 2 ? Rect(r.left, r.top, r.left + width, r.bottom)
                                     : Rect(r.right - width, r.top, r.right, r.bottom);
  TPoint topLeft = ClientToScreen(Point(frame.left, frame.top));
  FEditSizingFrame = Bounds(topLeft.x, topLeft.y, frame.right - frame.left, frame.bottom - frame.top);
  invertEditSizingFrame();
}

void TdxBarControl::endEditSizing(bool Apply) {
  if (!FEditSizing) return;
  FEditSizing = false;
  invertEditSizingFrame();
  FEditSizingFrame = Rect(0, 0, 0, 0);
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  TdxBarEditControl* edit = sizableEditControl();
  if (!Apply || !edit || !edit->ItemLink()) return;
  TdxBarItemLink* link = edit->ItemLink();
  if (FEditSizingWidth == link->Width()) InvalidateItem(edit);
  else link->SetUserWidth(FEditSizingWidth);
}

// Four strips two pixels wide, inverted on the screen: drawing them again takes them off.
void TdxBarControl::invertEditSizingFrame() {
  const TRect& f = FEditSizingFrame;
  if (f.right <= f.left || f.bottom <= f.top) return;
  HDC dc = GetDC(nullptr);
  PatBlt(dc, f.left, f.top, f.right - f.left, 2, DSTINVERT);
  PatBlt(dc, f.left, f.bottom - 2, f.right - f.left, 2, DSTINVERT);
  PatBlt(dc, f.left, f.top + 2, 2, f.bottom - f.top - 4, DSTINVERT);
  PatBlt(dc, f.right - 2, f.top + 2, 2, f.bottom - f.top - 4, DSTINVERT);
  ReleaseDC(nullptr, dc);
}

bool TdxBarItemControl::IsOwnItem() const {
  TdxBarItem* item = Item();
  TdxBarItemLinks* links = FLink ? FLink->Links() : nullptr;
  return item && links && links->BarManager() == item->BarManager();
}

void TCustomdxBarControl::AttachLinks(TdxBarItemLinks* Links) {
  FLinks = Links;
  if (Links) Links->AttachBarControl(this);
}

void TCustomdxBarControl::DetachLinks() {
  if (!FLinks) return;
  DestroyControls();
  FLinks->DetachBarControl(this);
  FLinks = nullptr;
}

// =======================================================================================
// Temporary items
// =======================================================================================

namespace {

// The commands of the popups: toggling a bar, "&Customize...".
class PopupCommands : public TObject {
public:
  // The bar whose index is the button's Tag shows or hides.
  void ToolbarClick(TObject* Sender) {
    auto* button = dynamic_cast<TdxBarButton*>(Sender);
    TdxBarManager* manager = button ? button->BarManager() : nullptr;
    if (!manager || button->Tag() < 0 || button->Tag() >= manager->Bars()->Count()) return;
    TdxBar* bar = manager->Bars()->Items(static_cast<Integer>(button->Tag()));
    bar->SetVisible(!bar->Visible());
  }
  void CustomizeClick(TObject* Sender) {
    auto* item = dynamic_cast<TdxBarItem*>(Sender);
    if (TdxBarManager* manager = item ? item->BarManager() : nullptr) manager->SetCustomizing(true);
  }
  // The bar whose index is the button's Tag (the menus have closed by now).
  void ResetToolbarClick(TObject* Sender) {
    auto* button = dynamic_cast<TdxBarButton*>(Sender);
    TdxBarManager* manager = button ? button->BarManager() : nullptr;
    if (!manager || button->Tag() < 0 || button->Tag() >= manager->Bars()->Count()) return;
    TdxBar* bar = manager->Bars()->Items(static_cast<Integer>(button->Tag()));
    manager->HideAll();
    if (TdxBarControl* toolbar = bar->Control()) toolbar->SetMarkState(0);
    bar->ResetWithConfirmation();
  }
};

PopupCommands& popupCommands() {
  static PopupCommands commands;
  return commands;
}

template <class T> T* newTemporaryItem(TdxBarManager* Manager) {
  T* item = new T(Manager->OwnerForm());
  dxBarAddTemporaryItem(item);
  return item;
}

// A temporary command button of a popup, linked at the end of Links; its Tag tells the
// command which bar it is for (1000: none).
template <class T>
T* addCommandButton(TdxBarManager* Manager, TdxBarItemLinks* Links, const std::string& Caption, Integer Tag,
                    void (PopupCommands::*Handler)(TObject*), bool BeginGroup) {
  auto* button = newTemporaryItem<T>(Manager);
  button->SetCaption(Caption);
  button->SetTag(Tag);
  button->SetOnClick(TNotifyEvent(&popupCommands(), Handler));
  TdxBarItemLink* link = Links->Add();
  link->SetItem(button);
  link->SetBeginGroup(BeginGroup);
  return button;
}

}  // namespace

// =======================================================================================
// Toolbars popup
// =======================================================================================

void TdxBarManager::AddCustomizeItem(TdxBarItemLinks* Links, bool BeginGroup) {
  if (!FCanCustomize) return;
  addCommandButton<TdxBarButton>(this, Links, cxGetResourceString(&dxSBAR_CUSTOMIZE), 1000,
                                 &PopupCommands::CustomizeClick, BeginGroup)
      ->SetEnabled(!dxBarCustomizingFormWindow());
}

void TdxBarManager::FillToolbarsPopup(TdxBarItemLinks* Links) {
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    if (!bar->AllowClose() || bar->IsMainMenu() || bar->Hidden()) continue;
    auto* button = newTemporaryItem<TdxBarButton>(this);
    button->SetButtonStyle(bsChecked);
    button->SetCaption(bar->Caption());
    button->SetTag(i);
    button->SetDown(bar->Visible());
    button->SetOnClick(TNotifyEvent(&popupCommands(), &PopupCommands::ToolbarClick));
    Links->Add()->SetItem(button);
  }
  AddCustomizeItem(Links, true);
  DoShowToolbarsPopup(Links);
}

RTL_BEGIN_CLASS(TdxBarToolbarsPopup)
RTL_END_CLASS

TdxBarToolbarsPopup::TdxBarToolbarsPopup(TdxBarManager* Manager) : TdxBarSubMenuControl(Manager, nullptr) {
  FOwnLinks = std::make_unique<TdxBarItemLinks>(Manager, this);
  // The bars' commands are used here for the list only: no recent-items ranking.
  FOwnLinks->SetUseRecentItems(false);
  AttachLinks(FOwnLinks.get());
}

TdxBarToolbarsPopup::~TdxBarToolbarsPopup() { DetachLinks(); }

void ShowToolbarsPopup(TWinControl* Window, TdxBarManager* Manager, const TPoint& ScreenPoint) {
  if (!Manager) return;
  dxBarFreeUnusedTemporaryItems();
  auto* popup = new TdxBarToolbarsPopup(Manager);
  Manager->FillToolbarsPopup(popup->ItemLinks());
  if (popup->ItemLinks()->Count() == 0) {
    popup->Free();
    return;
  }
  // The popup belongs to the manager's form, whichever window (toolbar or dock site) was
  // clicked.
  (void)Window;
  Manager->HideAll();
  popup->ShowAt(ScreenPoint.x, ScreenPoint.y);
}

void TdxDockControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbRight && FManager && !FManager->IsCustomizing())
    ShowToolbarsPopup(this, FManager, ClientToScreen(Point(X, Y)));
}

void TdxBarControl::ShowBarPopup(const TPoint& ScreenPoint) {
  if (FManager->IsCustomizing()) return;
  ShowToolbarsPopup(this, FManager, ScreenPoint);
}

// =======================================================================================
// Quick customization
// =======================================================================================

namespace {
TdxBarQuickControl* currentQuick = nullptr;
// The toolbar whose mark was pressed to close its quick window: that press must not open
// the window again.
TdxBarControl* ignoreMarkPress = nullptr;
}  // namespace

RTL_BEGIN_CLASS(TdxBarQuickCustItem)
RTL_END_CLASS

// Its rows answer their check state and keep the menu open themselves (their control).
TdxBarQuickCustItem::TdxBarQuickCustItem(TComponent* AOwner) : TdxBarButton(AOwner) {}

TdxBarItemLink* TdxBarQuickCustItem::TargetOf(const TdxBarItemLink* Link) const {
  for (const auto& [link, target] : FTargets)
    if (link == Link) return target;
  return nullptr;
}

void TdxBarQuickCustItem::SetTarget(TdxBarItemLink* Link, TdxBarItemLink* Target) {
  for (auto& entry : FTargets)
    if (entry.first == Link) {
      entry.second = Target;
      return;
    }
  FTargets.emplace_back(Link, Target);
}

RTL_BEGIN_CLASS(TdxBarQuickCustItemControl)
RTL_END_CLASS

TdxBarItemLink* TdxBarQuickCustItemControl::TargetLink() const {
  auto* item = dynamic_cast<TdxBarQuickCustItem*>(Item());
  return item ? item->TargetOf(FLink) : nullptr;
}

std::string TdxBarQuickCustItemControl::GetCaption() const {
  TdxBarItemLink* target = TargetLink();
  return target ? target->Caption() : std::string();
}

TBitmap* TdxBarQuickCustItemControl::GetGlyph() const {
  TdxBarItemLink* target = TargetLink();
  return target && target->Item() ? target->Item()->Glyph() : nullptr;
}

Integer TdxBarQuickCustItemControl::GetImageIndex() const {
  TdxBarItemLink* target = TargetLink();
  return target && target->Item() ? target->Item()->ImageIndex() : -1;
}

std::string TdxBarQuickCustItemControl::GetHint() const {
  TdxBarItemLink* target = TargetLink();
  return target && target->Item() ? target->Item()->Hint() : std::string();
}

TShortCut TdxBarQuickCustItemControl::GetShortCut() const {
  TdxBarItemLink* target = TargetLink();
  return target && target->Item() ? target->Item()->ShortCut() : 0;
}

bool TdxBarQuickCustItemControl::DownState() const {
  TdxBarItemLink* target = TargetLink();
  return target && target->Visible();
}

namespace {

// The check column of a quick-customization row: a square as high as the menu's rows.
Integer quickCheckColumnWidth(const TdxBarItemControl* Control) {
  Integer size = Control->Parent()->TextSize();
  Control->Painter()->AdjustMenuItemHeight(size);
  return size;
}

// A quick-customization row is as wide as the button's row and, in a menu, its check column.
Integer quickRowWidth(const TdxBarButtonControl* Control) {
  Integer w = Control->TdxBarButtonControl::GetWidth();
  return Control->Parent() && Control->Parent()->IsMenu() ? w + quickCheckColumnWidth(Control) : w;
}

// A row of "&Add or Remove Buttons" in a menu: the check square at its left (ticked or
// empty), the button's own row after it, then the look's frame around the square. Anywhere
// else the button paints as any button does.
void paintQuickRow(TdxBarButtonControl* Control, HDC DC, const TRect& R, TdxBarPaintType PaintType, bool Ticked) {
  if (PaintType != ptMenu || R.right <= R.left || R.bottom <= R.top) {
    Control->TdxBarButtonControl::Paint(DC, R, PaintType);
    return;
  }
  const TdxBarItemControlPainter* painter = Control->Painter();
  HBRUSH background = Control->Parent()->BackgroundBrush();
  painter->FillFace(Control, DC, false, background, R);
  TRect check = R;
  Integer next = R.left;
  painter->GetQuickCheckRect(Control, DC, Ticked, next, check);
  painter->DrawCheckedFace(Control, DC, false, Ticked, false, ptMenu, false, background, check);
  Control->paintMenuRow(DC, Rect(next, R.top, R.right, R.bottom), false);
  painter->DrawQuickCheckFrame(Control, DC, Ticked, check, R);
}

}  // namespace

Integer TdxBarQuickCustItemControl::GetWidth() const { return quickRowWidth(this); }

void TdxBarQuickCustItemControl::Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) {
  paintQuickRow(this, DC, R, PaintType, DownState());
}

// The row shows or hides its target link on the toolbar and stays open with its new mark.
void TdxBarQuickCustItemControl::ControlClick(bool ByMouse) {
  TdxBarItemLink* target = TargetLink();
  if (!target) return;
  target->SetVisible(!target->Visible());
  if (TdxBarQuickControl* quick = TdxBarQuickControl::Current())
    if (TCustomdxBarControl::IsBarControlAlive(quick->OwnerToolbar())) quick->OwnerToolbar()->Rebuild();
  Repaint();
}

RTL_BEGIN_CLASS(TdxBarQuickCustExtButton)
RTL_END_CLASS

TdxBarQuickCustExtButton::TdxBarQuickCustExtButton(TComponent* AOwner) : TdxBarButton(AOwner) {}

RTL_BEGIN_CLASS(TdxBarQuickCustExtButtonControl)
RTL_END_CLASS

Integer TdxBarQuickCustExtButtonControl::GetWidth() const { return quickRowWidth(this); }

// The command's row after an empty check square.
void TdxBarQuickCustExtButtonControl::Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) {
  paintQuickRow(this, DC, R, PaintType, false);
}

RTL_BEGIN_CLASS(TdxBarQuickSubItem)
RTL_END_CLASS

void TdxBarQuickSubItem::Popup() {
  if (FQuickControl && TCustomdxBarControl::IsBarControlAlive(FQuickControl)) FQuickControl->FillAddRemoveLinks(ItemLinks());
  TdxBarSubItem::Popup();
}

RTL_BEGIN_CLASS(TdxBarQuickControl)
RTL_END_CLASS

TdxBarQuickControl* TdxBarQuickControl::Current() { return currentQuick; }

TdxBarQuickControl::TdxBarQuickControl(TdxBarManager* Manager, TdxBarControl* OwnerToolbar)
    : TdxBarSubMenuControl(Manager, nullptr), FOwnerToolbar(OwnerToolbar) {
  dxBarFreeUnusedTemporaryItems();
  if (currentQuick && currentQuick != this) currentQuick->CloseAndFree();
  currentQuick = this;
  FOwnLinks = std::make_unique<TdxBarItemLinks>(Manager, this);
  FOwnLinks->SetUseRecentItems(false);
  AttachLinks(FOwnLinks.get());
  FCheckItem = new TdxBarQuickCustItem(Manager->OwnerForm());
  // The toolbar's links that are visible but did not fit, in order.
  TdxBarItemLinks* barLinks = OwnerToolbar->ItemLinks();
  const auto& shown = barLinks->ShownLinks();
  for (TdxBarItemLink* link : barLinks->CanShowLinks()) {
    const bool inView = std::find(shown.begin(), shown.end(), link) != shown.end();
    const TRect& r = link->ItemRect();
    if (inView && r.right > r.left && r.bottom > r.top) continue;
    TdxBarItemLink* copy = FOwnLinks->Add();
    copy->Assign(link);
    copy->SetSourceLink(link);
  }
  FAddRemove = new TdxBarQuickSubItem(Manager->OwnerForm());
  FAddRemove->SetCaption(cxGetResourceString(&dxSBAR_ADDREMOVEBUTTONS));
  FAddRemove->SetEnabled(OwnerToolbar->Bar()->AllowQuickCustomizing());
  FAddRemove->SetQuickControl(this);
  FAddRemove->SetFixedLinks(true);
  TdxBarItemLink* last = FOwnLinks->Add();
  last->SetItem(FAddRemove);
  last->SetBeginGroup(true);
}

TdxBarQuickControl::~TdxBarQuickControl() {
  if (currentQuick == this) currentQuick = nullptr;
  DetachLinks();
  FOwnLinks.reset();
  TCustomForm* form = FManager->OwnerForm();
  const bool formGoing = form && form->ComponentState().Contains(csDestroying);
  if (!formGoing) {
    if (FAddRemove) FAddRemove->Free();
    if (FCheckItem) FCheckItem->Free();
  }
  if (TCustomdxBarControl::IsBarControlAlive(FOwnerToolbar)) {
    // A press on the mark that closes the window must not open it again when it reaches the
    // toolbar: the press closing the chain, or else a button held down over the mark now.
    POINT p;
    const POINT* press = dxBarClosingPress();
    if (press) p = *press;
    else GetCursorPos(&p);
    TPoint client = FOwnerToolbar->ScreenToClient(Point(p.x, p.y));
    TRect mark = FOwnerToolbar->MarkPressRect();
    const bool buttonDown =
        press || (GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
    if (buttonDown && PtInRect(&mark, client)) ignoreMarkPress = FOwnerToolbar;
    if (FOwnerToolbar->MarkState() == 2) FOwnerToolbar->SetMarkState(0);
  }
}

void TdxBarQuickControl::FillAddRemoveLinks(TdxBarItemLinks* Links) {
  dxBarFreeUnusedTemporaryItems();
  Links->Clear();
  FCheckItem->ClearTargets();
  if (!TCustomdxBarControl::IsBarControlAlive(FOwnerToolbar)) return;
  TdxBar* bar = FOwnerToolbar->Bar();
  for (TdxBarItemLink* target : bar->ItemLinks()->AvailableLinks()) {
    if (target->Control() && !target->Control()->IsOwnItem()) continue;
    TdxBarItemLink* link = Links->Add();
    link->SetItem(FCheckItem);
    FCheckItem->SetTarget(link, target);
  }
  bool reset = FManager->CanReset() && bar->AllowReset();
  if (reset)
    addCommandButton<TdxBarQuickCustExtButton>(FManager, Links, cxGetResourceString(&dxSBAR_RESETTOOLBAR),
                                               bar->Index(), &PopupCommands::ResetToolbarClick, true);
  if (FManager->CanCustomize())
    addCommandButton<TdxBarQuickCustExtButton>(FManager, Links, cxGetResourceString(&dxSBAR_CUSTOMIZE), 1000,
                                               &PopupCommands::CustomizeClick, !reset)
        ->SetEnabled(!dxBarCustomizingFormWindow());
}

// Below the mark of a horizontal toolbar, right-aligned with it (left-aligned for a
// floating bar in the looks that ask for it); beside the mark of a vertical one.
void TdxBarQuickControl::Place(const TRect& Mark) {
  // The mark is the item the window hangs from: the border opens towards it and the
  // shadow falls around both.
  SetOwnerRect(Mark);
  if (!FOwnerToolbar->IsVertical()) {
    SetOwnerSize(0, Mark.bottom - Mark.top);
    ShowAt(Mark.left, Mark.bottom);
    // The Flat look and those built on it, and the XP look, open it at the mark's left edge.
    const bool leftAligned = FOwnerToolbar->IsFloating() && FManager->GetEffectiveStyle() != bmsStandard &&
                             FManager->GetEffectiveStyle() != bmsEnhanced;
    if (!leftAligned && HandleAllocated() && !FlippedHorizontally()) {
      const Integer left = std::max<Integer>(Mark.right - Width(), 0);
      SetBounds(left, Top(), Width(), Height());
      // The border's opening towards the mark moved with the window.
      RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
  } else {
    SetOwnerSize(Mark.right - Mark.left, 0);
    ShowAt(Mark.right, Mark.top);
  }
}

TdxBarSubMenuControl* TdxBarControl::QuickControl() const {
  TdxBarQuickControl* quick = TdxBarQuickControl::Current();
  return quick && quick->OwnerToolbar() == this ? quick : nullptr;
}

// A press on the mark opens the quick-customization window, a second one closes it.
bool TdxBarControl::MarkMouseDown(const TPoint& ClientPoint) {
  if (FManager->IsCustomizing()) return false;
  TRect mark = MarkPressRect();
  if (!PtInRect(&mark, ClientPoint)) return false;
  if (ignoreMarkPress == this) {
    ignoreMarkPress = nullptr;
    return true;
  }
  ignoreMarkPress = nullptr;
  if (FMarkState == 2) {
    SetMarkState(1);
    return true;
  }
  // The press's capture goes: the window's mouse belongs to the quick window's chain now.
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  SetMarkState(2);
  if (!IsBarControlAlive(this) || FMarkState != 2) return true;
  FManager->HideAll();
  auto* quick = new TdxBarQuickControl(FManager, this);
  TPoint topLeft = ClientToScreen(Point(mark.left, mark.top));
  quick->Place(TRect{topLeft.x, topLeft.y, topLeft.x + (mark.right - mark.left), topLeft.y + (mark.bottom - mark.top)});
  return true;
}

namespace dxBarCustomize {

template <class View> std::unique_ptr<TdxBarItemControl> makeView(TdxBarItemLink* Link) {
  return std::make_unique<View>(Link);
}

void Register() {
  dxBarRegisterItem(TdxBarQuickCustItem::StaticClass(), &makeView<TdxBarQuickCustItemControl>);
  dxBarRegisterItem(TdxBarQuickCustExtButton::StaticClass(), &makeView<TdxBarQuickCustExtButtonControl>);
  dxBarRegisterItem(TdxBarQuickSubItem::StaticClass(), &makeView<TdxBarSubItemControl>);
  RegisterClasses({TdxBarQuickCustItem::StaticClass(), TdxBarQuickCustExtButton::StaticClass(),
                   TdxBarQuickSubItem::StaticClass()});
}

void Unregister() {
  dxBarUnregisterItem(TdxBarQuickSubItem::StaticClass());
  dxBarUnregisterItem(TdxBarQuickCustExtButton::StaticClass());
  dxBarUnregisterItem(TdxBarQuickCustItem::StaticClass());
}

}  // namespace dxBarCustomize

// =======================================================================================
// Customizing popup
// =======================================================================================

namespace {

TdxBarCustomizingPopup* currentCustomizing = nullptr;
TdxBarItemLink* clickedLink = nullptr;
TdxBarItemLinks* clickedLinks = nullptr;

// The entries' commands, by the entry's Tag.
class CustomizingCommands : public TObject {
public:
  void Click(TObject* Sender) {
    auto* item = dynamic_cast<TdxBarItem*>(Sender);
    TdxBarItemLink* link = clickedLink;
    if (!item || !link || !clickedLinks || link->Collection() != clickedLinks) return;
    switch (item->Tag()) {
      case 0: link->SetUserDefine(TdxBarUserDefines{}); break;
      case 1:
        clickedLink = nullptr;
        link->Free();
        break;
      case 3: link->SetUserPaintStyle(psStandard); break;
      case 4: link->SetUserPaintStyle(psCaption); break;
      case 5: link->SetUserPaintStyle(psCaptionInMenu); break;
      case 6: link->SetUserPaintStyle(psCaptionGlyph); break;
      case 7: link->SetBeginGroup(!link->BeginGroup()); break;
    }
  }
  // The name field: an empty name is refused; any other becomes the link's caption.
  void NameChange(TObject* Sender) {
    auto* edit = dynamic_cast<TdxBarEdit*>(Sender);
    TdxBarItemLink* link = clickedLink;
    if (!edit || !link) return;
    if (Trim(edit->Text()).empty()) {
      if (TdxBarManager* manager = edit->BarManager()) manager->HideAll();
      Application->MessageBox(cxGetResourceString(&dxSBAR_COMMANDNAMECANNOTBEBLANK), Application->Title(),
                              MB_ICONERROR);
      return;
    }
    link->SetUserCaption(edit->Text());
  }
};

CustomizingCommands& customizingCommands() {
  static CustomizingCommands commands;
  return commands;
}

TdxBarItemLink* addEntry(TdxBarItemLinks* Links, TdxBarItem* Item, Integer Tag, bool BeginGroup) {
  Item->SetTag(Tag);
  TdxBarItemLink* link = Links->Add();
  link->SetItem(Item);
  link->SetBeginGroup(BeginGroup);
  return link;
}

}  // namespace

RTL_BEGIN_CLASS(TdxBarCustomizingPopup)
RTL_END_CLASS

TdxBarCustomizingPopup* TdxBarCustomizingPopup::Current() { return currentCustomizing; }
TdxBarItemLink* TdxBarCustomizingPopup::ClickedLink() { return clickedLink; }

TdxBarCustomizingPopup::TdxBarCustomizingPopup(TdxBarManager* Manager, TdxBarItemLink* Link)
    : TdxBarSubMenuControl(Manager, nullptr) {
  dxBarFreeUnusedTemporaryItems();
  if (currentCustomizing && currentCustomizing != this) currentCustomizing->CloseAndFree();
  currentCustomizing = this;
  clickedLink = Link;
  clickedLinks = Link ? Link->Links() : nullptr;
  FOwnLinks = std::make_unique<TdxBarItemLinks>(Manager, this);
  FOwnLinks->SetUseRecentItems(false);
  AttachLinks(FOwnLinks.get());
  if (!Link) return;
  const TNotifyEvent click(&customizingCommands(), &CustomizingCommands::Click);
  auto button = [&](const TResStringRec& Caption, Integer Tag, bool BeginGroup) {
    auto* b = newTemporaryItem<TdxBarButton>(Manager);
    b->SetCaption(cxGetResourceString(&Caption));
    b->SetOnClick(click);
    addEntry(FOwnLinks.get(), b, Tag, BeginGroup);
    return b;
  };
  button(dxSBAR_CP_RESET, 0, true);
  button(dxSBAR_CP_DELETE, 1, false);
  auto* name = newTemporaryItem<TdxBarEdit>(Manager);
  name->SetCaption(cxGetResourceString(&dxSBAR_CP_NAME));
  name->SetShowCaption(true);
  name->SetText(Link->Caption());
  name->SetOnChange(TNotifyEvent(&customizingCommands(), &CustomizingCommands::NameChange));
  addEntry(FOwnLinks.get(), name, 2, true);
  // The paint styles, for a button: the link's own one (or the default) is down.
  auto* linkButton = dynamic_cast<TdxBarButton*>(Link->Item());
  const Integer styleTag = Link->UserDefine().Contains(udPaintStyle) ? 3 + static_cast<Integer>(Link->UserPaintStyle()) : 3;
  const TResStringRec* styles[] = {&dxSBAR_CP_DEFAULTSTYLE, &dxSBAR_CP_TEXTONLYALWAYS, &dxSBAR_CP_TEXTONLYINMENUS,
                                   &dxSBAR_CP_IMAGEANDTEXT};
  for (Integer i = 0; i < 4; ++i) {
    TdxBarButton* b = button(*styles[i], 3 + i, i == 0);
    b->SetButtonStyle(bsChecked);
    b->SetGroupIndex(-1000);
    b->SetDown(3 + i == styleTag);
    b->SetEnabled(linkButton != nullptr);
  }
  TdxBarButton* group = button(dxSBAR_CP_BEGINAGROUP, 7, true);
  group->SetButtonStyle(bsChecked);
  group->SetDown(Link->BeginGroup());
  group->SetEnabled(Link->Index() > 0);
  Manager->DoShowCustomizingPopup(FOwnLinks.get());
}

TdxBarCustomizingPopup::~TdxBarCustomizingPopup() {
  if (currentCustomizing == this) currentCustomizing = nullptr;
  DetachLinks();
}

void ShowCustomizingPopup(TdxBarManager* Manager, TdxBarItemLink* Link, const TPoint& ScreenPoint) {
  if (!Manager || !Link) return;
  auto* popup = new TdxBarCustomizingPopup(Manager, Link);
  popup->ShowAt(ScreenPoint.x, ScreenPoint.y);
}
