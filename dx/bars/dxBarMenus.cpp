// dxBarMenus: the chain of open bar windows, the keyboard order of the views in a bar
// window, menu mode of toolbars, sub-item views that open their menus (at once or after
// the hover delay), the menu window (layout, placement against the work area, scrolling,
// its keys and mouse rules) and the drawing of menus in the Standard and Enhanced looks.
#include <algorithm>
#include <climits>
#include <cctype>

#include <mmsystem.h>

#include "dx/bars/dxBar.h"
#include "dx/bars/dxBarInternal.h"
#include "platform/gui/Menus.h"

namespace {

// The head of the chain of open bar windows: the innermost one.
TCustomdxBarControl* activeBarControl = nullptr;

// The one sub-item view waiting for its delayed opening or closing, and its thread timer.
TdxBarSubItemControl* pendingSubItem = nullptr;
UINT_PTR pendingTimer = 0;

constexpr UINT_PTR ScrollTimerId = 1;

bool emptyRect(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

Integer textWidth(HFONT Font, const std::string& Text) {
  HDC dc = GetDC(nullptr);
  ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
  GdiSelection font(dc, Font);
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
  return size.cx;
}

TRect screenRectOf(const TCustomdxBarControl* Bar, const TRect& R) {
  HWND window = const_cast<TCustomdxBarControl*>(Bar)->Handle();
  POINT a{R.left, R.top}, b{R.right, R.bottom};
  ::ClientToScreen(window, &a);
  ::ClientToScreen(window, &b);
  return Rect(a.x, a.y, b.x, b.y);
}

bool isSubItemView(const TdxBarItemControl* Control) {
  return dynamic_cast<const TdxBarSubItemControl*>(Control) != nullptr;
}

// The mnemonic of a caption: the character after its last single "&" ("&&" is a literal
// ampersand); 0 when it has none.
char mnemonicOf(const std::string& Caption) {
  char result = 0;
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    result = Caption[i + 1];
  }
  return result;
}

// Whether the mnemonic Accelerator answers Key with the pressed Shift (bit 1) and Ctrl
// (bit 4): a digit without either; a letter through the keyboard layout, where an
// upper-case mnemonic answers with or without Shift.
bool mnemonicMatches(char Accelerator, Word Key, Integer Shift) {
  if (!Accelerator) return false;
  char lower = Accelerator;
  CharLowerBuffA(&lower, 1);
  if (lower >= '0' && lower <= '9') return Key == static_cast<Word>(lower) && (Shift & 5) == 0;
  SHORT scan = VkKeyScanA(lower);
  if (scan == -1 || LOBYTE(scan) != Key) return false;
  bool wantShift = (HIBYTE(scan) & 1) != 0, wantCtrl = (HIBYTE(scan) & 2) != 0;
  bool shift = (Shift & 1) != 0, ctrl = (Shift & 4) != 0;
  if (lower != Accelerator) shift = wantShift;
  return shift == wantShift && ctrl == wantCtrl;
}

}  // namespace

TCustomdxBarControl* dxBarActiveBarControl() { return activeBarControl; }

// =======================================================================================
// The chain of open bar windows
// =======================================================================================

void TCustomdxBarControl::SetActive(bool Value) {
  manager_->UpdateHint(false, "");
  if (active_ == Value) return;
  if (Value) {
    active_ = true;
    previousActive_ = activeBarControl;
    activeBarControl = this;
    return;
  }
  // The selection goes first: an open menu of the selected view closes with it.
  SelectControlByKey(nullptr);
  if (!IsBarControlAlive(this)) return;
  dropFromChain();
}

// Takes the window out of the chain wherever it stands.
void TCustomdxBarControl::dropFromChain() {
  if (activeBarControl == this) {
    activeBarControl = previousActive_;
  } else {
    for (TCustomdxBarControl* c = activeBarControl; c; c = c->previousActive_)
      if (c->previousActive_ == this) {
        c->previousActive_ = previousActive_;
        break;
      }
  }
  previousActive_ = nullptr;
  active_ = false;
  if (activeBarControl && !activeBarControl->active_) activeBarControl = nullptr;
}

bool TCustomdxBarControl::IsChildOf(const TCustomdxBarControl* Control) const {
  for (const TCustomdxBarControl* c = Control; c; c = c->parentBar_)
    if (c == this) return true;
  return false;
}

void TCustomdxBarControl::SelectControlByKey(TdxBarItemControl* Control) {
  TdxBarItemControl* old = SelectedControl();
  if (old == Control) return;
  if (old && old->Active()) {
    old->CloseUp(true);
    if (!IsBarControlAlive(this)) return;
  }
  SelectControl(Control, false);
}

void TCustomdxBarControl::SelectControlByMouse(TdxBarItemControl* Control) {
  if (!HandleAllocated()) return;
  TdxBarItemControl* old = SelectedControl();
  if (old == Control) {
    if (!Control) return;
    Control->SetHotSelected(true);
    // Coming back to a sub-item cancels its pending close.
    if (isSubItemView(Control)) Control->DropDown(false);
    return;
  }
  if (!Control) {
    // An active toolbar keeps its selection, and so does a sub-item with its menu open.
    if (active_ && !IsMenu()) return;
    if (old && old->Active() && old->GetSubMenu()) return;
  }
  if (old && old->Active()) {
    old->CloseUp(false);
    if (!IsBarControlAlive(this)) return;
  }
  SelectControl(Control, true);
  if (Control && isSubItemView(Control) && HoldsControl(Control)) Control->DropDown(false);
}

bool TCustomdxBarControl::IsMouseStill(Integer X, Integer Y) {
  if (!HandleAllocated()) return false;
  POINT p{X, Y};
  ::ClientToScreen(Handle(), &p);
  if (p.x == lastCursor_.x && p.y == lastCursor_.y) return true;
  lastCursor_ = Point(p.x, p.y);
  return false;
}

bool TCustomdxBarControl::NavigateByKey(Word& Key, TShiftState Shift) {
  if (!links_) return false;
  Word key = Key;
  const Word original = Key;
  if (!IsMenu() && IsVertical()) {
    switch (key) {
      case VK_LEFT: key = VK_UP; break;
      case VK_UP: key = VK_LEFT; break;
      case VK_RIGHT: key = VK_DOWN; break;
      case VK_DOWN: key = VK_RIGHT; break;
    }
  }
  enum { None, Previous, Next, First, Last } move = None;
  if (IsMenu()) {
    if (key == VK_UP) move = Previous;
    else if (key == VK_DOWN) move = Next;
  } else {
    if (key == VK_LEFT) move = Previous;
    else if (key == VK_RIGHT) move = Next;
  }
  if (key == VK_TAB && Shift.Contains(ssCtrl)) {
    Key = 0;
    dxBarMoveToNextBar(this, !Shift.Contains(ssShift));
    return true;
  }
  if (key == VK_TAB && !Shift.Contains(ssCtrl)) move = Shift.Contains(ssShift) ? Previous : Next;
  if (key == VK_HOME) move = First;
  if (key == VK_END) move = Last;
  if (key == VK_MENU || (key == VK_F10 && manager_->UseF10ForMenu())) {
    Key = 0;
    HideAll();
    return true;
  }
  TdxBarItemLink* current = SelectedControl() ? SelectedControl()->ItemLink() : nullptr;
  if (move != None) {
    TdxBarItemLink* link = nullptr;
    switch (move) {
      case First: link = links_->FirstSelectable(); break;
      case Last: link = links_->LastSelectable(); break;
      case Previous: link = current ? links_->PrevSelectable(current) : links_->FirstSelectable(); break;
      case Next: link = current ? links_->NextSelectable(current) : links_->FirstSelectable(); break;
      default: break;
    }
    Key = 0;
    if (link && link->Control()) SelectControlByKey(link->Control());
    return true;
  }
  // A mnemonic letter or digit: a unique one clicks its view, a shared one moves on.
  UINT ch = MapVirtualKeyA(Key, 2);
  if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) return false;
  Integer shift = (Shift.Contains(ssShift) ? 1 : 0) | (Shift.Contains(ssCtrl) ? 4 : 0);
  TdxBarItemLink* found = links_->FindLinkByAccelerator(Key, shift, current);
  Key = 0;
  if (!found || !found->Item() || !found->Item()->Enabled() || !found->Control()) return true;
  bool unique = links_->FindLinkByAccelerator(original, shift, found) == found;
  SelectControlByKey(found->Control());
  if (!IsBarControlAlive(this)) return true;
  if (unique && HandleAllocated()) SendMessageA(Handle(), WM_KEYDOWN, VK_RETURN, 0);
  return true;
}

// Bar windows count the messages they are handling, so that a window closed by one of its
// own handlers is freed only after the handler returned.
void TCustomdxBarControl::WndProc(TMessage& Message) {
  ++inHandler_;
  ScopeExit leave([this] { --inHandler_; });
  bool mouse = (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSEWHEEL) ||
               (Message.Msg >= WM_NCMOUSEMOVE && Message.Msg <= WM_NCMBUTTONDBLCLK);
  if (mouse && activeBarControl && !IsChildOf(activeBarControl)) {
    Message.Result = 0;
    return;
  }
  TCustomControl::WndProc(Message);
}

// =======================================================================================
// Links: selection order, mnemonics and shortcuts
// =======================================================================================

namespace {

// The leading shown links a toolbar shows whole; every shown link of a menu.
std::vector<TdxBarItemLink*> fittingLinks(const TdxBarItemLinks* Links) {
  std::vector<TdxBarItemLink*> result;
  TCustomdxBarControl* bar = Links->BarControl();
  if (!bar || bar->IsMenu()) return Links->ShownLinks();
  TRect client = bar->HandleAllocated() ? bar->ClientRect() : Rect(0, 0, 0, 0);
  for (TdxBarItemLink* link : Links->ShownLinks()) {
    const TRect& r = link->ItemRect();
    if (emptyRect(r) || r.left < client.left || r.top < client.top || r.right > client.right ||
        r.bottom > client.bottom)
      break;
    result.push_back(link);
  }
  return result;
}

bool selectable(const TdxBarItemLink* Link) { return Link->Control() && Link->Control()->CanSelect(); }

// The selectable link Step places (1 or -1) after Start, cyclic; Start itself when it is
// the only one, null when none.
TdxBarItemLink* stepSelectable(const TdxBarItemLinks* Links, TdxBarItemLink* Start, Integer Step) {
  std::vector<TdxBarItemLink*> links = fittingLinks(Links);
  Integer n = static_cast<Integer>(links.size());
  if (n == 0) return nullptr;
  auto it = std::find(links.begin(), links.end(), Start);
  Integer from = it == links.end() ? (Step > 0 ? -1 : n) : static_cast<Integer>(it - links.begin());
  for (Integer k = 1; k <= n; ++k) {
    Integer i = ((from + k * Step) % n + n) % n;
    if (selectable(links[i])) return links[i];
  }
  return nullptr;
}

}  // namespace

TdxBarItemLink* TdxBarItemLinks::FirstSelectable() const { return stepSelectable(this, nullptr, 1); }
TdxBarItemLink* TdxBarItemLinks::LastSelectable() const { return stepSelectable(this, nullptr, -1); }
TdxBarItemLink* TdxBarItemLinks::NextSelectable(TdxBarItemLink* Link) const { return stepSelectable(this, Link, 1); }
TdxBarItemLink* TdxBarItemLinks::PrevSelectable(TdxBarItemLink* Link) const { return stepSelectable(this, Link, -1); }

TdxBarItemLink* TdxBarItemLinks::FindLinkByAccelerator(Word Key, Integer Shift, TdxBarItemLink* Start) const {
  auto* toolbar = dynamic_cast<TdxBarControl*>(barControl_);
  std::vector<TdxBarItemLink*> links;
  if (toolbar) {
    if (!toolbar->HandleAllocated() || !IsWindowVisible(toolbar->Handle())) return nullptr;
    for (TdxBarItemLink* link : fittingLinks(this))
      if (selectable(link)) links.push_back(link);
  } else {
    links = canShow_;
  }
  Integer n = static_cast<Integer>(links.size());
  if (n == 0) return nullptr;
  auto it = std::find(links.begin(), links.end(), Start);
  Integer from = it == links.end() ? 0 : static_cast<Integer>(it - links.begin());
  for (Integer k = 1; k <= n; ++k) {
    TdxBarItemLink* link = links[(from + k) % n];
    if (!link->Item() || !link->Item()->AcceptsAccelerator(link)) continue;
    if (mnemonicMatches(mnemonicOf(link->Caption()), Key, Shift)) return link;
  }
  return nullptr;
}

bool TdxBarItemLinks::ExecuteShortCut(TShortCut ShortCut) {
  if (ShortCut == 0) return false;
  std::vector<TdxBarItemLink*> links = available_;
  for (TdxBarItemLink* link : links) {
    TdxBarItem* item = link->Item();
    if (!item || !item->Enabled()) continue;
    if (auto* sub = dynamic_cast<TCustomdxBarSubItem*>(item)) {
      if (sub->ItemLinks()->ExecuteShortCut(ShortCut)) return true;
    } else if (item->CanClickByShortCut() && item->ShortCut() == ShortCut) {
      item->DirectClick();
      return true;
    }
  }
  return false;
}

TdxBarSubMenuControl* TdxBarItemLinks::CreateMenuWindow() {
  if (barControl_) return dynamic_cast<TdxBarSubMenuControl*>(barControl_);
  if (!manager_) return nullptr;
  RebuildShownLists();
  auto* menu = new TdxBarSubMenuControl(manager_, this);
  barControl_ = menu;
  return menu;
}

TdxBar* TdxBarManager::MainMenuBar() const {
  for (Integer i = 0; i < bars_->Count(); ++i)
    if (bars_->Items(i)->IsMainMenu()) return bars_->Items(i);
  return nullptr;
}

bool TdxBarManager::ExecuteShortCut(TShortCut ShortCut) {
  TdxBar* main = MainMenuBar();
  if (main && main->ItemLinks()->ExecuteShortCut(ShortCut)) return true;
  for (Integer i = 0; i < bars_->Count(); ++i) {
    TdxBar* bar = bars_->Items(i);
    if (bar == main || !bar->Visible()) continue;
    if (bar->ItemLinks()->ExecuteShortCut(ShortCut)) return true;
  }
  return false;
}

void TCustomdxBarSubItem::Popup() {
  if (onPopup_) onPopup_(this);
}

void TCustomdxBarSubItem::CloseUp() {
  if (onCloseUp_) onCloseUp_(this);
}

// =======================================================================================
// Toolbar menu mode
// =======================================================================================

void TdxBarControl::EnterMenuMode(TdxBarItemControl* Control) {
  if (!HandleAllocated()) return;
  // Another bar window under the cursor stops tracking it.
  if (TCustomForm* form = manager_->OwnerForm()) {
    if (form->HandleAllocated()) SendMessageA(form->Handle(), WM_CANCELMODE, 0, 0);
  }
  if (!active_) savedFocus_ = GetFocus();
  if (manager_->menuModeBar_ && manager_->menuModeBar_ != this) manager_->menuModeBar_->LeaveMenuMode();
  SetActive(true);
  manager_->menuModeBar_ = this;
  if (!Control) {
    for (TdxBarItemLink* link : links_ ? links_->ShownLinks() : std::vector<TdxBarItemLink*>())
      if (link->Control()) {
        Control = link->Control();
        break;
      }
  }
  if (Control) SelectControlByKey(Control);
}

void TdxBarControl::LeaveMenuMode() {
  if (manager_->menuModeBar_ != this) return;
  manager_->menuModeBar_ = nullptr;
  menusOpen_ = false;
  SelectControl(nullptr, false);
  if (active_) SetActive(false);
  lastCursor_ = Point(-1, -1);
  HWND focus = savedFocus_;
  savedFocus_ = nullptr;
  TCustomForm* form = manager_->OwnerForm();
  if (focus && IsWindow(focus) && IsWindowVisible(focus) && form && form->HandleAllocated() &&
      GetActiveWindow() == form->Handle() && GetFocus() != focus)
    ::SetFocus(focus);
}

void TdxBarControl::SetActive(bool Value) {
  if (Value) {
    TCustomdxBarControl::SetActive(true);
    return;
  }
  if (!active_) return;
  menusOpen_ = false;
  TCustomdxBarControl::SetActive(false);
  if (!IsBarControlAlive(this)) return;
  LeaveMenuMode();
}

// Moving the keyboard selection while one of the bar's menus is open opens the menu of the
// newly selected sub-item, its first entry selected.
void TdxBarControl::SelectControlByKey(TdxBarItemControl* Control) {
  bool wasActive = Control && Control->Active();
  TCustomdxBarControl::SelectControlByKey(Control);
  if (!IsBarControlAlive(this) || !Control || SelectedControl() != Control || wasActive) return;
  if (manager_->IsCustomizing() || !isSubItemView(Control)) return;
  Control->ControlActivate(false);
}

void TdxBarControl::KeyDown(Word& Key, TShiftState Shift) {
  if (!active_) {
    TCustomdxBarControl::KeyDown(Key, Shift);
    return;
  }
  TdxBarItemControl* selected = SelectedControl();
  bool opensMenu = IsVertical() ? Key == VK_RETURN || Key == VK_RIGHT
                                : Key == VK_RETURN || Key == VK_DOWN || Key == VK_UP;
  if (selected && isSubItemView(selected) && opensMenu) {
    Key = 0;
    if (!selected->GetEnabled()) return;
    menusOpen_ = true;
    if (!selected->GetSubMenu()) selected->ControlActivate(false);
    return;
  }
  TCustomdxBarControl::KeyDown(Key, Shift);
}

// A press on a sub-item takes the bar into menu mode with its menus open; a press on
// anything else ends menu mode first.
bool TdxBarControl::MenuModeMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && !locked_ && !manager_->IsCustomizing()) {
    TdxBarItemControl* control = ControlAt(Point(X, Y));
    bool usable = control && control->GetEnabled() && control->AcceptsMouse();
    if (usable && isSubItemView(control)) {
      if (!active_) {
        savedFocus_ = GetFocus();
        if (manager_->menuModeBar_ && manager_->menuModeBar_ != this) manager_->menuModeBar_->LeaveMenuMode();
        SetActive(true);
        manager_->menuModeBar_ = this;
      }
      menusOpen_ = true;
    } else if (active_) {
      HideAll();
      if (!IsBarControlAlive(this)) return false;
    }
  }
  return true;
}

// =======================================================================================
// Sub-item views
// =======================================================================================

TdxBarSubItemControl* TdxBarSubItemControl::PendingSubItem() { return pendingSubItem; }

TdxBarSubItemControl::~TdxBarSubItemControl() {
  cancelPending();
  TdxBarSubMenuControl* menu = GetSubMenu();
  auto* item = Item();
  if (menu && !(item && item->ComponentState().Contains(csDestroying))) {
    menu->SetOwnerSubItemControl(nullptr);
    menu->CloseAndFree();
  } else if (menu) {
    menu->SetOwnerSubItemControl(nullptr);
  }
}

TdxBarSubMenuControl* TdxBarSubItemControl::GetSubMenu() const {
  auto* sub = dynamic_cast<TCustomdxBarSubItem*>(Item());
  if (!sub) return nullptr;
  auto* menu = dynamic_cast<TdxBarSubMenuControl*>(sub->ItemLinks()->BarControl());
  return menu && menu->OwnerSubItemControl() == this ? menu : nullptr;
}

void TdxBarSubItemControl::cancelPending() {
  if (pendingSubItem != this) return;
  if (pendingTimer) KillTimer(nullptr, pendingTimer);
  pendingTimer = 0;
  pendingSubItem = nullptr;
}

void CALLBACK TdxBarSubItemControl::pendingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (pendingTimer) KillTimer(nullptr, pendingTimer);
  pendingTimer = 0;
  TdxBarSubItemControl* view = pendingSubItem;
  pendingSubItem = nullptr;
  if (!view) return;
  try {
    if (view->pendingOpen_) view->DropDown(true);
    else view->CloseUp(true);
  } catch (...) {
    handleCallbackException();
  }
}

void TdxBarSubItemControl::startPending(bool Open) {
  if (pendingSubItem && pendingSubItem != this) {
    TdxBarSubItemControl* other = pendingSubItem;
    if (pendingTimer) KillTimer(nullptr, pendingTimer);
    pendingTimer = 0;
    pendingSubItem = nullptr;
    // The opener of the menu this view lies in stays open: its pending close is dropped.
    if (!(parent_ && other->Parent() == parent_->ParentBarControl())) {
      try {
        other->CloseUp(true);
      } catch (...) {
        handleCallbackException();
      }
    }
  }
  if (pendingTimer) KillTimer(nullptr, pendingTimer);
  pendingSubItem = this;
  pendingOpen_ = Open;
  pendingTimer = SetTimer(nullptr, 0, HoverDelay, &TdxBarSubItemControl::pendingTimerProc);
}

void TdxBarSubItemControl::DropDown(bool ByMouse) {
  auto* sub = dynamic_cast<TCustomdxBarSubItem*>(Item());
  TCustomdxBarControl* bar = parent_;
  if (!sub || !bar) return;
  TdxBarManager* manager = BarManager();
  if (auto* existing = dynamic_cast<TdxBarSubMenuControl*>(sub->ItemLinks()->BarControl())) {
    TdxBarSubItemControl* owner = existing->OwnerSubItemControl();
    if (!owner || owner == this) {
      cancelPending();
      return;
    }
    owner->CloseUp(true);
    if (!TCustomdxBarControl::IsBarControlAlive(bar) || !bar->HoldsControl(this)) return;
  }
  TdxBarItemControl::DropDown(ByMouse);
  if (!GetEnabled() && !manager->IsDesigning()) return;
  bool immediate = ByMouse;
  if (auto* toolbar = dynamic_cast<TdxBarControl*>(bar)) {
    if (!toolbar->MenusOpen() && !manager->IsCustomizing()) return;
    immediate = true;
  }
  if (!immediate && !manager->IsCustomizing()) {
    startPending(true);
    return;
  }
  cancelPending();
  // Opening runs the item's OnPopup and then its click; either may close this bar.
  sub->Popup();
  if (!TCustomdxBarControl::IsBarControlAlive(bar) || !bar->HoldsControl(this)) return;
  sub->Click();
  if (!TCustomdxBarControl::IsBarControlAlive(bar) || !bar->HoldsControl(this) || !bar->HandleAllocated()) return;
  TdxBarSubMenuControl* menu = CreateSubMenu();
  if (!menu) return;
  TRect r = screenRectOf(bar, link_->ItemRect());
  Integer x, y;
  if (bar->IsMenu()) {
    x = r.right;
    y = r.top - Painter()->GetMenuEdgeSize();
    menu->SetOwnerSize(r.right - r.left, 0);
  } else if (bar->IsVertical()) {
    x = r.right;
    y = r.top;
    menu->SetOwnerSize(r.right - r.left, 0);
  } else {
    x = r.left;
    y = r.bottom;
    menu->SetOwnerSize(0, r.bottom - r.top);
  }
  menu->SetOwnerSubItemControl(this);
  menu->SetParentBarControl(bar);
  bar->SetChildSubMenu(menu);
  if (!bar->IsMenu()) Repaint();
  menu->ShowAt(x, y);
}

void TdxBarSubItemControl::CloseUp(bool ByMouse) {
  TdxBarSubMenuControl* menu = GetSubMenu();
  TdxBarManager* manager = BarManager();
  if (!ByMouse && menu && parent_ && parent_->IsMenu() && !pendingSubItem && !parent_->IsPaintLocked() &&
      !(manager && manager->IsCustomizing())) {
    startPending(false);
    return;
  }
  if (menu) menu->SetOwnerSubItemControl(nullptr);
  TdxBarItemControl::CloseUp(ByMouse);
  cancelPending();
  auto* sub = dynamic_cast<TCustomdxBarSubItem*>(Item());
  if (menu) menu->CloseAndFree();
  if (parent_ && !parent_->IsMenu()) Repaint();
  if (menu && sub) sub->CloseUp();
}

void TdxBarSubItemControl::ControlActivate(bool ByMouse) {
  TdxBarManager* manager = BarManager();
  if (GetSubMenu()) {
    // A second press closes the menu only in the Standard look.
    if (manager->IsCustomizing() || manager->GetEffectiveStyle() == bmsStandard) CloseUp(true);
    return;
  }
  TCustomdxBarControl* bar = parent_;
  DropDown(true);
  if (ByMouse || !TCustomdxBarControl::IsBarControlAlive(bar) || !bar->HoldsControl(this)) return;
  if (TdxBarSubMenuControl* menu = GetSubMenu())
    if (TdxBarItemLink* first = menu->ItemLinks()->FirstSelectable()) menu->SelectControlByKey(first->Control());
}

TdxBarSubMenuControl* TdxBarSubItemControl::CreateSubMenu() {
  auto* sub = dynamic_cast<TCustomdxBarSubItem*>(Item());
  return sub ? sub->ItemLinks()->CreateMenuWindow() : nullptr;
}

bool TdxBarSubItemControl::WantsKey(Word Key) const { return Key == VK_RIGHT && parent_ && parent_->IsMenu(); }

void TdxBarSubItemControl::KeyDown(Word Key) {
  if (Key == VK_RIGHT) Execute(false);
}

// =======================================================================================
// Button views in menus
// =======================================================================================

Integer TdxBarButtonControl::menuRowWidth() const {
  Integer h = parent_->TextSize();
  HFONT font = BarManager()->FontHandle();
  Integer w = textWidth(font, RemoveAmpersands(GetCaption())) + 2 * h + 6;
  if (TShortCut shortCut = GetShortCut()) w += textWidth(font, ShortCutToText(shortCut)) + h - 6;
  return w;
}

void TdxBarButtonControl::paintMenuRow(HDC DC, const TRect& R) {
  const TdxBarItemControlPainter* painter = Painter();
  TdxBarPaintStyle style = EffectivePaintStyle();
  bool withGlyph = style == psStandard || style == psCaptionGlyph;
  bool selected = IsDrawnSelected();
  TRect text = R;
  painter->DrawMenuItemHeader(this, DC, DownState(), withGlyph, selected, text);
  if (TShortCut shortCut = GetShortCut()) {
    text.right -= (R.bottom - R.top) + 5;
    painter->DrawCaption(this, DC, false, false, false, selected, GetEnabled(), 2, text, ShortCutToText(shortCut));
  }
}

// =======================================================================================
// Menu window
// =======================================================================================

TdxBarSubMenuControl::TdxBarSubMenuControl(TdxBarManager* Manager, TdxBarItemLinks* Links)
    : TCustomdxBarControl(Manager, Links) {
  SetVisible(false);
  SetBounds(100, 100, 0, 30);
}

TdxBarSubMenuControl::~TdxBarSubMenuControl() {
  collapseContainers();
  if (childSubMenu_ && IsBarControlAlive(childSubMenu_) && !childSubMenu_->ComponentState().Contains(csDestroying))
    childSubMenu_->parentBar_ = nullptr;
  if (parentBar_ && IsBarControlAlive(parentBar_) && parentBar_->childSubMenu_ == this)
    parentBar_->childSubMenu_ = nullptr;
  if (popupMenu_) {
    TdxBarPopupMenu* popup = popupMenu_;
    popupMenu_ = nullptr;
    popup->menuClosed();
  }
}

void TdxBarSubMenuControl::CreateParams(TCreateParams& Params) {
  TCustomdxBarControl::CreateParams(Params);
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
  TCustomForm* form = manager_->OwnerForm();
  Params.WndParent = form && form->HandleAllocated() ? form->Handle() : nullptr;
}

void TdxBarSubMenuControl::DrawBackground(HDC DC, const TRect& R, HBRUSH Brush) const {
  if (!emptyRect(R)) FillRect(DC, &R, Brush);
}

void TdxBarSubMenuControl::SetActive(bool Value) {
  if (!Value) stopScrollTimer();
  TCustomdxBarControl::SetActive(Value);
}

bool TdxBarSubMenuControl::rightButtonActsAsLeft() const {
  if (ownerWidth_ == 0 && ownerHeight_ == 0 && !ownerSubItem_) return true;
  auto* parent = dynamic_cast<TdxBarSubMenuControl*>(parentBar_);
  return parent && IsBarControlAlive(parent) && parent->rightButtonActsAsLeft();
}

// Rows from the top index down; a row that would pass AvailableHeight and every row after
// it get no rectangle. The first and last rows of the window give way to the scroll
// bands when links lie above or below.
void TdxBarSubMenuControl::calcItemRects(Integer AvailableHeight) {
  if (!links_) return;
  const std::vector<TdxBarItemLink*>& shown = links_->ShownLinks();
  for (TdxBarItemLink* link : shown) link->SetItemRect(Rect(0, 0, 0, 0));
  Integer n = static_cast<Integer>(shown.size());
  topIndex_ = std::clamp<Integer>(topIndex_, 0, std::max<Integer>(0, n - 1));
  Integer width = 0;
  for (TdxBarItemLink* link : shown)
    if (TdxBarItemControl* control = link->Control()) width = std::max(width, control->GetWidth());
  Integer left = 2;
  Integer right = HandleAllocated() && ClientWidth() > 0 ? ClientWidth() - 2 : left + width + 2;
  Integer y = 2;
  Integer rows = 0;
  for (Integer i = topIndex_; i < n; ++i) {
    TdxBarItemLink* link = shown[i];
    TdxBarItemControl* control = link->Control();
    Integer h = control ? control->GetHeight() : TextSize();
    bool separated = link->BeginGroup() && i != topIndex_ && !(topIndex_ > 0 && i == topIndex_ + 1);
    Integer top = y + (separated ? BeginGroupSize() : 0);
    if (top + h > AvailableHeight) break;
    link->SetItemRect(Rect(left, top, right, top + h));
    y = top + h;
    ++rows;
  }
  scrollDown_ = rows < n - topIndex_;
  // The asked-for client size: the widest row plus the margins, the rows plus 4.
  menuSize_.cx = (width == 0 ? 100 : width + 6);
  menuSize_.cy = (n == 0 ? TextSize() : y - 2) + 4;
}

TRect TdxBarSubMenuControl::ScrollUpRect() const {
  if (!HasScrollUp() || !links_) return Rect(0, 0, 0, 0);
  Integer h = TextSize();
  return Rect(2, 2, const_cast<TdxBarSubMenuControl*>(this)->ClientWidth() - 2, 2 + h);
}

TRect TdxBarSubMenuControl::ScrollDownRect() const { return scrollDown_ ? bandDown_ : Rect(0, 0, 0, 0); }

void TdxBarSubMenuControl::CalcLayout() {
  if (!HandleAllocated()) return;
  bandDown_ = Rect(0, 0, 0, 0);
  calcItemRects(ClientHeight() - 2);
  if (!links_) return;
  // The rows under the scroll bands are not shown; their links have no rectangle.
  const std::vector<TdxBarItemLink*>& shown = links_->ShownLinks();
  if (HasScrollUp() && topIndex_ < static_cast<Integer>(shown.size()))
    shown[topIndex_]->SetItemRect(Rect(0, 0, 0, 0));
  if (scrollDown_) {
    TdxBarItemLink* last = nullptr;
    for (TdxBarItemLink* link : shown)
      if (!emptyRect(link->ItemRect())) last = link;
    if (last) {
      bandDown_ = last->ItemRect();
      last->SetItemRect(Rect(0, 0, 0, 0));
    }
  }
}

// Work area of the monitor nearest the point; the menu flips to the other side of its
// owner item when there is more room there, and is cut (to scroll) when taller than the
// room it has.
void TdxBarSubMenuControl::calcPosition(Integer X, Integer Y, Integer& W, Integer& H) {
  POINT p{X, Y};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  RECT work;
  if (GetMonitorInfoA(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
  else SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  flippedH_ = flippedV_ = false;
  Integer left = X, top = Y;
  if (left + W > work.right) {
    if (ownerWidth_ == 0) left = work.right - W;
    else if (left - ownerWidth_ - work.left > work.right - left) {
      left = left - ownerWidth_ - W;
      flippedH_ = true;
    }
  }
  if (left < work.left) left = work.left;
  if (left + W > work.right) left = work.right - W;
  if (left < work.left) left = work.left;
  if (top + H > work.bottom) {
    if (ownerHeight_ != 0) {
      if (top - ownerHeight_ - work.top > work.bottom - top) {
        top = top - ownerHeight_ - H;
        flippedV_ = true;
      } else {
        H = work.bottom - top;
      }
    } else if (ownerWidth_ != 0 || top - H < work.top) {
      top = work.bottom - H;
    } else {
      top = top - H;
      flippedV_ = true;
    }
  }
  if (top < work.top) {
    if (flippedV_ && ownerHeight_ != 0) H -= work.top - top;
    top = work.top;
    if (top + H > work.bottom) H = work.bottom - top;
  }
  requestedLeft_ = left;
  requestedTop_ = top;
}

void TdxBarSubMenuControl::ShowAt(Integer X, Integer Y) {
  if (!links_) return;
  HandleNeeded();
  links_->RebuildShownLists();
  CreateControls();
  CalcDrawingConsts();
  Integer textSize = TextSize();
  Painter()->GetMenuRowMetrics(this, textSize, arrowSize_, expandHeight_, glyphReference_);
  textSize_ = textSize;
  topIndex_ = 0;
  calcItemRects(INT_MAX);
  Integer w = menuSize_.cx + 2, h = menuSize_.cy + 2;
  calcPosition(X, Y, w, h);
  SetBounds(requestedLeft_, requestedTop_, w, h);
  CalcLayout();
  SetActive(true);
  SetWindowPos(Handle(), HWND_TOPMOST, requestedLeft_, requestedTop_, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  PlaySoundA("MenuPopup", nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT);
}

void TdxBarSubMenuControl::CloseAndFree() {
  if (closing_) return;
  // A sub-item's menu closes through its view, which forgets it first.
  if (ownerSubItem_) {
    ownerSubItem_->CloseUp(true);
    return;
  }
  closing_ = true;
  stopScrollTimer();
  if (childSubMenu_ && IsBarControlAlive(childSubMenu_)) childSubMenu_->CloseAndFree();
  SetActive(false);
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  if (parentBar_ && IsBarControlAlive(parentBar_) && parentBar_->childSubMenu_ == this)
    parentBar_->childSubMenu_ = nullptr;
  parentBar_ = nullptr;
  if (popupMenu_) {
    TdxBarPopupMenu* popup = popupMenu_;
    popupMenu_ = nullptr;
    popup->menuClosed();
  }
  DestroyControls();
  if (links_ && links_->barControl_ == this) links_->barControl_ = nullptr;
  releaseLinks();
}

void TdxBarSubMenuControl::HideAll() {
  TCustomdxBarControl* parent = parentBar_;
  CloseAndFree();
  if (parent && IsBarControlAlive(parent)) parent->HideAll();
}

void TdxBarSubMenuControl::SelectControlByKey(TdxBarItemControl* Control) {
  TCustomdxBarControl::SelectControlByKey(Control);
  if (IsBarControlAlive(this) && Control && SelectedControl() == Control) MakeVisible(Control);
}

void TdxBarSubMenuControl::SelectControlByMouse(TdxBarItemControl* Control) {
  TCustomdxBarControl::SelectControlByMouse(Control);
}

void TdxBarSubMenuControl::MakeVisible(TdxBarItemControl* Control) {
  if (!links_ || !Control || !HandleAllocated()) return;
  const std::vector<TdxBarItemLink*>& shown = links_->ShownLinks();
  Integer index = static_cast<Integer>(std::find(shown.begin(), shown.end(), Control->ItemLink()) - shown.begin());
  if (index >= static_cast<Integer>(shown.size())) return;
  Integer old = topIndex_;
  if (HasScrollUp() && index <= topIndex_) {
    topIndex_ = std::max<Integer>(0, index - 1);
    CalcLayout();
  }
  while (emptyRect(Control->ItemLink()->ItemRect()) && topIndex_ < index) {
    ++topIndex_;
    CalcLayout();
  }
  if (topIndex_ != old) Invalidate();
}

void TdxBarSubMenuControl::ScrollBy(Integer Delta) {
  if (!links_) return;
  Integer n = static_cast<Integer>(links_->ShownLinks().size());
  Integer next = std::clamp<Integer>(topIndex_ + Delta, 0, std::max<Integer>(0, n - 1));
  if (Delta > 0 && !scrollDown_) return;
  if (next == topIndex_) return;
  topIndex_ = next;
  CalcLayout();
  Invalidate();
}

void TdxBarSubMenuControl::stopScrollTimer() {
  if (scrollDirection_ != 0 && HandleAllocated()) KillTimer(Handle(), ScrollTimerId);
  scrollDirection_ = 0;
}

void TdxBarSubMenuControl::WMTimer(TMessage& Message) {
  if (Message.WParam != ScrollTimerId) {
    INHERITED_MESSAGE(Message);
    return;
  }
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  TRect band = scrollDirection_ < 0 ? ScrollUpRect() : ScrollDownRect();
  if (scrollDirection_ == 0 || !PtInRect(&band, p) || (scrollDirection_ > 0 && !scrollDown_)) {
    stopScrollTimer();
    return;
  }
  ScrollBy(scrollDirection_);
}

void TdxBarSubMenuControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // The opener stays selected (and a pending close of it is dropped) while the cursor is
  // over its menu.
  if (ownerSubItem_ && parentBar_ && IsBarControlAlive(parentBar_) && parentBar_->SelectedControl() != ownerSubItem_)
    parentBar_->SelectControl(ownerSubItem_, true);
  if (ownerSubItem_ && pendingSubItem == ownerSubItem_) ownerSubItem_->DropDown(false);
  if (!IsBarControlAlive(this)) return;
  POINT p{X, Y};
  TRect up = ScrollUpRect(), down = ScrollDownRect();
  Integer direction = PtInRect(&up, p) ? -1 : PtInRect(&down, p) ? 1 : 0;
  if (direction != 0) {
    if (scrollDirection_ != direction) {
      stopScrollTimer();
      SelectControlByMouse(nullptr);
      if (!IsBarControlAlive(this)) return;
      scrollDirection_ = direction;
      SetTimer(Handle(), ScrollTimerId, ScrollInterval, nullptr);
    }
    return;
  }
  if (scrollDirection_ != 0) {
    stopScrollTimer();
    lastCursor_ = Point(-1, -1);
  }
  TCustomdxBarControl::MouseMove(Shift, X, Y);
}

void TdxBarSubMenuControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (scrollDirection_ != 0) return;
  if (Button == mbRight && rightButtonActsAsLeft()) Button = mbLeft;
  TCustomdxBarControl::MouseDown(Button, Shift, X, Y);
}

// A release over the selected row clicks it even when the press was elsewhere (a press on
// the opener, dragged into the menu).
void TdxBarSubMenuControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbRight && rightButtonActsAsLeft()) Button = mbLeft;
  if (PressedControl() || Button != mbLeft) {
    TCustomdxBarControl::MouseUp(Button, Shift, X, Y);
    return;
  }
  TdxBarItemControl* control = ControlAt(Point(X, Y));
  if (!control || control != SelectedControl() || !control->GetEnabled() || !control->CanClick()) return;
  control->ControlClick(true);
}

void TdxBarSubMenuControl::WMMouseLeave(TMessage& Message) {
  if (scrollDirection_ != 0) stopScrollTimer();
  INHERITED_MESSAGE(Message);
}

void TdxBarSubMenuControl::KeyDown(Word& Key, TShiftState Shift) {
  if (locked_ || !links_) return;
  TCustomdxBarControl* parent = parentBar_ && IsBarControlAlive(parentBar_) ? parentBar_ : nullptr;
  // The root of the chain: the toolbar the menus hang from, if any.
  TCustomdxBarControl* root = this;
  while (root->ParentBarControl() && IsBarControlAlive(root->ParentBarControl())) root = root->ParentBarControl();
  auto* rootBar = root->IsMenu() ? nullptr : static_cast<TdxBarControl*>(root);
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      if (parent && parent->SelectedControl() && parent->SelectedControl() == ownerSubItem_) {
        if (auto* toolbar = dynamic_cast<TdxBarControl*>(parent)) toolbar->SetMenusOpen(false);
        ownerSubItem_->CloseUp(true);
      } else {
        CloseAndFree();
      }
      return;
    case VK_LEFT:
      Key = 0;
      if (parent && parent->IsMenu()) {
        if (ownerSubItem_) ownerSubItem_->CloseUp(true);
      } else if (rootBar && rootBar->IsVertical()) {
        SendMessageA(Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
      } else if (rootBar && rootBar->HandleAllocated()) {
        SendMessageA(rootBar->Handle(), WM_KEYDOWN, VK_LEFT, 0);
      }
      return;
    case VK_RIGHT:
      if (PassKeyToSelected(VK_RIGHT)) {
        Key = 0;
        return;
      }
      Key = 0;
      if (rootBar && !rootBar->IsVertical() && rootBar->HandleAllocated())
        SendMessageA(rootBar->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
      return;
  }
  TCustomdxBarControl::KeyDown(Key, Shift);
}

void TdxBarSubMenuControl::WMNCCalcSize(TWMNCCalcSize& Message) {
  auto* r = reinterpret_cast<RECT*>(Message.CalcSize_Params);
  Message.Result = 0;
  if (!r) return;
  InflateRect(r, -1, -1);
}

void TdxBarSubMenuControl::WMNCPaint(TMessage&) {
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  ScopeExit release([this, dc] { ReleaseDC(Handle(), dc); });
  RECT window;
  GetWindowRect(Handle(), &window);
  Painter()->DrawMenuBorder(this, dc, Rect(0, 0, window.right - window.left, window.bottom - window.top));
}

void TdxBarSubMenuControl::Paint() {
  if (locked_ || !links_) return;
  HDC dc = Canvas()->Handle();
  const TdxBarItemControlPainter* painter = Painter();
  HBRUSH brush = painter->GetMenuBrush(this);
  TRect client = ClientRect();
  painter->DrawMenuFrame(this, dc, brush, client);
  TRect inner = client;
  InflateRect(&inner, -2, -2);
  FillRect(dc, &inner, brush);
  const std::vector<TdxBarItemLink*>& shown = links_->ShownLinks();
  Integer firstRow = topIndex_ + (HasScrollUp() ? 1 : 0);
  for (Integer i = firstRow; i < static_cast<Integer>(shown.size()); ++i) {
    TdxBarItemLink* link = shown[i];
    TdxBarItemControl* control = link->Control();
    const TRect& r = link->ItemRect();
    if (!control || emptyRect(r)) continue;
    bool separated = link->BeginGroup() && i != topIndex_ && !(HasScrollUp() && i == topIndex_ + 1);
    if (separated) painter->DrawMenuSeparator(this, control, r, dc);
    else control->SetSeparatorRect(Rect(0, 0, 0, 0), true);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    control->Paint(dc, r, ptMenu);
    RestoreDC(dc, saved);
  }
  if (HasScrollUp()) painter->DrawScrollArrow(this, dc, true, ScrollUpRect());
  if (HasScrollDown()) painter->DrawScrollArrow(this, dc, false, ScrollDownRect());
}

RTL_BEGIN_CLASS(TdxBarSubMenuControl)
  b.Message(WM_NCCALCSIZE, &TdxBarSubMenuControl::WMNCCalcSize);
  b.Message(WM_NCPAINT, &TdxBarSubMenuControl::WMNCPaint);
  b.Message(WM_TIMER, &TdxBarSubMenuControl::WMTimer);
  b.Message(WM_MOUSELEAVE, &TdxBarSubMenuControl::WMMouseLeave);
  b.Message(WM_MOUSEACTIVATE, &TdxBarSubMenuControl::WMMouseActivate);
RTL_END_CLASS

// =======================================================================================
// Menu drawing
// =======================================================================================

void TdxBarItemControlPainter::GetMenuRowMetrics(const TdxBarSubMenuControl* Menu, Integer& TextSize,
                                                 Integer& ArrowSize, Integer& ExpandHeight,
                                                 Integer& GlyphReference) const {
  ArrowSize = (TextSize / 4) * 3 + 1;
  HDC dc = GetDC(nullptr);
  ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
  GdiSelection font(dc, Menu->BarManager()->FontHandle());
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, "0", 1, &size);
  ExpandHeight = size.cy + 1;
  Integer chevron = (ExpandHeight - 6) / 2;
  if (chevron % 2 != 0) ExpandHeight = 2 * chevron + 4;
  GlyphReference = 19;
}

// The left column and top row in the face colour, a raised outer edge right and below.
void TdxBarItemControlPainter::DrawMenuBorder(const TdxBarSubMenuControl*, HDC DC, const TRect& R) const {
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  TRect column = Rect(R.left, R.top, R.left + 1, R.bottom - 1);
  FillRect(DC, &column, face);
  TRect row = Rect(R.left + 1, R.top, R.right - 1, R.top + 1);
  FillRect(DC, &row, face);
  TRect edge = R;
  DrawEdge(DC, &edge, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
}

void TdxBarItemControlPainter::DrawMenuFrame(const TdxBarSubMenuControl*, HDC DC, HBRUSH Brush, const TRect& R) const {
  TRect r = R;
  DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  InflateRect(&r, -1, -1);
  FrameRect(DC, &r, Brush);
}

// Four strips of background around an etched line inset by the menu separator indent.
void TdxBarItemControlPainter::DrawMenuSeparator(const TdxBarSubMenuControl* Menu, TdxBarItemControl* Control,
                                                 const TRect& Row, HDC DC) const {
  Integer height = Menu->BeginGroupSize();
  TRect r = Rect(Row.left, Row.top - height, Row.right, Row.top);
  Control->SetSeparatorRect(r, true);
  HBRUSH brush = GetMenuBrush(Menu);
  Integer indent = GetMenuSeparatorIndent();
  FillFace(Control, DC, false, brush, Rect(r.left, r.top, r.right, r.top + 4));
  FillFace(Control, DC, false, brush, Rect(r.left, r.bottom - 4, r.right, r.bottom));
  FillFace(Control, DC, false, brush, Rect(r.left, r.top + 4, r.left + indent, r.bottom - 4));
  FillFace(Control, DC, false, brush, Rect(r.right - indent, r.top + 4, r.right, r.bottom - 4));
  TRect line = Rect(r.left + indent, r.top + 4, r.right - indent, r.bottom - 4);
  DrawEdge(DC, &line, EDGE_ETCHED, BF_TOP);
}

// A small triangle in the button-text colour centred across the band.
void TdxBarItemControlPainter::DrawScrollArrow(const TdxBarSubMenuControl* Menu, HDC DC, bool Up,
                                               const TRect& R) const {
  FillRect(DC, &R, GetMenuBrush(Menu));
  Integer t = Menu->TextSize();
  Integer c = t / 3 - 1;
  Integer h = std::max<Integer>(t / 3 - 2, 1);
  Integer x = (R.left + R.right) / 2;
  Integer y = Up ? R.top + (t - c) / 2 + c - 1 : R.bottom - (t - c) / 2 - c;
  POINT points[3] = {{x - h, y}, {x + h, y}, {x, Up ? y - h : y + h}};
  GdiPen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT)));
  GdiSelection selectPen(DC, pen.Handle());
  GdiSelection selectBrush(DC, GetSysColorBrush(COLOR_BTNTEXT));
  Polygon(DC, points, 3);
}

void TdxBarItemControlPainter::DrawMenuItemHeader(const TdxBarItemControl*, HDC, bool, bool, bool, TRect&) const {}

// The glyph square as wide as the row is high, a one-pixel column, then the text area
// with the caption two pixels in.
void TdxBarItemControlStandardPainter::DrawMenuItemHeader(const TdxBarItemControl* Control, HDC DC, bool Down,
                                                          bool WithGlyph, bool Selected, TRect& R) const {
  TCustomdxBarControl* bar = Control->Parent();
  bool noGlyph = !(WithGlyph && Control->HasImage());
  TRect square = R;
  square.right = square.left + (R.bottom - R.top);
  DrawItemGlyph(Control, DC, square, false, false, Down, Selected, noGlyph, ptMenu);
  HBRUSH background = bar->BackgroundBrush();
  HBRUSH selectedBrush = GetSelectedBrush(bar);
  TRect column = Rect(square.right, R.top, square.right + 1, R.bottom);
  FillFace(Control, DC, Selected, Selected && noGlyph && !Down ? selectedBrush : background, column);
  TRect text = Rect(square.right + 1, R.top, R.right, R.bottom);
  FillFace(Control, DC, Selected, Selected ? selectedBrush : background, text);
  R.left = square.right + 1 + 2;
  DrawCaption(Control, DC, false, false, false, Selected, Control->GetEnabled(), 0, R, Control->GetCaption());
}
