// dxBarMenus: the chain of open bar windows, the keyboard order of the views in a bar
// window, menu mode of toolbars, sub-item views that open their menus (at once or after
// the hover delay), the menu window (layout, placement against the work area, scrolling,
// personalised menus and their expansion, its keys and mouse rules, drawing through the
// look's painter, the side band) and the glyph column of menu rows in the Standard look.
#include <algorithm>
#include <climits>
#include <cctype>

#include <mmsystem.h>

#include "cx/foundation/cxClasses.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarLookPainters.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarPopupMenu.h"
#include "dx/bars/dxBarShadows.h"
#include "dx/bars/dxBarStrs.h"
#include "dx/bars/dxBarTypes.h"
#include "platform/gui/Menus.h"

namespace {

// The head of the chain of open bar windows: the innermost one.
TCustomdxBarControl* activeBarControl = nullptr;

// The one sub-item view waiting for its delayed opening or closing, and its thread timer.
TdxBarSubItemControl* pendingSubItem = nullptr;
// Zero while no timer runs. The timer belongs to the thread and not to a window, so its id is
// whatever SetTimer returned and has to be kept here to kill it. It runs only while pendingSubItem
// is set, and the two are cleared together.
UINT_PTR pendingTimer = 0;

// Window timer of the scroll bands. It shares WMTimer with the expand button's timers 2 and 3, so
// the three ids must stay distinct.
constexpr UINT_PTR ScrollTimerId = 1;

// Whether every menu of the open chain shows all its links: set when a chain starts with
// the manager customizing, and by expanding any menu of the chain.
bool fullMenus = false;

// The layout marks a link without a row by an all-zero rectangle, so this is also the test for
// "not on screen": painting, scrolling and the keyboard order of toolbars rely on it.
bool emptyRect(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// Measures the text as it stands, ampersands included, so a caption goes through RemoveAmpersands
// first. The screen DC is released on every way out; the font selection, declared after it, is
// undone before that release.
Integer textWidth(HFONT Font, const std::string& Text) {
  HDC dc = GetDC(nullptr);
  ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
  GdiSelection font(dc, Font);
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
  return size.cx;
}

// Item rectangles are in client coordinates while menus are placed in screen coordinates. Both
// callers that open menus convert through here before they compute the opening point and the
// owner's size.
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

// A sub-item view selected by the mouse opens its menu, except while an item is dragged
// that may not be placed into that menu (it would hold itself).
bool opensBySelection(const TdxBarManager* Manager, const TdxBarItemControl* Control) {
  if (!isSubItemView(Control)) return false;
  TdxBarItem* dragged = Manager && Manager->Dragging() ? Manager->DraggingItem() : nullptr;
  return !dragged || TCustomdxBarSubItem::CanContainItem(Control->Item(), dragged);
}

// The mnemonic of a caption: the character after its last single "&" ("&&" is a literal
// ampersand); 0 when it has none.
char mnemonicOf(const std::string& Caption) {
  // The last match wins and an escaped pair is skipped whole: for "A&&B&C" the pair at 1 and 2 is
  // passed over, the "&" at 4 gives C. A "&" at the very end has no character after it and is not
  // looked at.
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
  // The virtual key code of a digit equals its character, so no layout lookup is needed. The mask
  // 5 is Shift (1) plus Ctrl (4): either of them held makes the digit fail.
  if (lower >= '0' && lower <= '9') return Key == static_cast<Word>(lower) && (Shift & 5) == 0;
  // VkKeyScan returns the virtual key in the low byte and the needed modifiers in the high byte,
  // or -1 when the layout has no key for the character. Its Ctrl bit is 2 while the Shift argument
  // here uses 4, hence the separate unpacking.
  SHORT scan = VkKeyScanA(lower);
  if (scan == -1 || LOBYTE(scan) != Key) return false;
  bool wantShift = (HIBYTE(scan) & 1) != 0, wantCtrl = (HIBYTE(scan) & 2) != 0;
  bool shift = (Shift & 1) != 0, ctrl = (Shift & 4) != 0;
  // Lower-casing changed the character, so the mnemonic was upper case and the Shift test is made
  // to pass. With "F", both F and Shift+F answer; with "f", Shift+F does not, as the layout wants
  // no Shift for it.
  if (lower != Accelerator) shift = wantShift;
  return shift == wantShift && ctrl == wantCtrl;
}

}  // namespace

TCustomdxBarControl* dxBarActiveBarControl() { return activeBarControl; }

// =======================================================================================
// The chain of open bar windows
// =======================================================================================

void TCustomdxBarControl::SetActive(bool Value) {
  FManager->UpdateHint(false, "");
  if (FActive == Value) return;
  if (Value) {
    // A new chain shows full menus only while the manager is customizing.
    if (!activeBarControl) fullMenus = FManager->IsCustomizing();
    // Pushes the window on the chain: the former head becomes its predecessor. The test for an
    // unchanged value above keeps a second activation out, which would make the window its own
    // predecessor and turn every walk along the chain into an endless loop.
    FActive = true;
    FPreviousActive = activeBarControl;
    activeBarControl = this;
    // The items show their actions' state as the window opens.
    if (!FManager->IsCustomizing() && FLinks) FLinks->RefreshItemActions();
    return;
  }
  // The selection goes first: an open menu of the selected view closes with it.
  SelectControlByKey(nullptr);
  // Clearing the selection can close menus and run their handlers, which may take this window away
  // as well. Nothing of the object may be touched before this test.
  if (!IsBarControlAlive(this)) return;
  dropFromChain();
}

// Takes the window out of the chain wherever it stands.
void TCustomdxBarControl::dropFromChain() {
  // The head gives way to its predecessor; a window further down is bridged. With A opened first,
  // then B, then C as head, removing B makes A the predecessor of C, and C stays the head.
  if (activeBarControl == this) {
    activeBarControl = FPreviousActive;
  } else {
    for (TCustomdxBarControl* c = activeBarControl; c; c = c->FPreviousActive)
      if (c->FPreviousActive == this) {
        c->FPreviousActive = FPreviousActive;
        break;
      }
  }
  FPreviousActive = nullptr;
  FActive = false;
  // A predecessor that has itself gone inactive cannot lead the chain, so the chain counts as
  // ended. The next activation then starts a new one and decides the full-menus flag afresh.
  if (activeBarControl && !activeBarControl->FActive) activeBarControl = nullptr;
}

// Walks from Control outwards through the parent links and answers true when it meets this window,
// Control itself included. WndProc uses it to find out whether this window lies on the path to the
// innermost open one.
bool TCustomdxBarControl::IsChildOf(const TCustomdxBarControl* Control) const {
  for (const TCustomdxBarControl* c = Control; c; c = c->FParentBar)
    if (c == this) return true;
  return false;
}

// Keyboard selection closes the old view's menu at once: CloseUp(true) skips the hover delay a
// sub-item in a menu would otherwise wait. Selecting the view that is already selected does
// nothing, so its open menu stays.
void TCustomdxBarControl::SelectControlByKey(TdxBarItemControl* Control) {
  TdxBarItemControl* old = SelectedControl();
  if (old == Control) return;
  if (old && old->Active()) {
    old->CloseUp(true);
    if (!IsBarControlAlive(this)) return;
  }
  SelectControl(Control, false);
}

// Mouse selection differs from keyboard selection in its timing: the old view closes with
// CloseUp(false) and the new sub-item opens with DropDown(false), and inside a menu both may be
// put off by the hover delay. A cursor that only crosses a row therefore opens and closes nothing
// right away.
void TCustomdxBarControl::SelectControlByMouse(TdxBarItemControl* Control) {
  if (!HandleAllocated()) return;
  TdxBarItemControl* old = SelectedControl();
  if (old == Control) {
    if (!Control) return;
    // The view may have been selected from the keyboard before; now the mouse holds it too,
    // although the selection itself does not change.
    Control->SetHotSelected(true);
    // Coming back to a sub-item cancels its pending close.
    if (opensBySelection(FManager, Control)) Control->DropDown(false);
    return;
  }
  if (!Control) {
    // An active toolbar keeps its selection, and so does a sub-item with its menu open.
    if (FActive && !IsMenu()) return;
    if (old && old->Active() && old->GetSubMenu()) return;
  }
  if (old && old->Active()) {
    old->CloseUp(false);
    // Closing the old view runs the item's close handler when its menu really goes, and that
    // handler may have closed this window.
    if (!IsBarControlAlive(this)) return;
  }
  SelectControl(Control, true);
  // HoldsControl is asked again because selecting may have replaced the views, and Control would
  // then point at one that is gone.
  if (Control && opensBySelection(FManager, Control) && HoldsControl(Control)) Control->DropDown(false);
}

// Compares screen positions, since a window that moves or grows under a resting cursor gets mouse
// moves with changing client coordinates. The call also records the new position, so asking twice
// for the same move answers false and then true.
bool TCustomdxBarControl::IsMouseStill(Integer X, Integer Y) {
  if (!HandleAllocated()) return false;
  POINT p{X, Y};
  ::ClientToScreen(Handle(), &p);
  if (p.x == FLastCursor.x && p.y == FLastCursor.y) return true;
  FLastCursor = Point(p.x, p.y);
  return false;
}

bool TCustomdxBarControl::NavigateByKey(Word& Key, TShiftState Shift) {
  if (!FLinks) return false;
  Word key = Key;
  // Key is set to zero as soon as the press counts as handled, but the second mnemonic search
  // below still needs the code that was pressed.
  const Word original = Key;
  // On a vertical toolbar the arrows trade axes, so that the tests below can be written for a
  // horizontal one: Down becomes Right and moves on, Up becomes Left and moves back, while Left
  // and Right become Up and Down and move nothing. Menus keep their arrows.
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
  // Ctrl+Tab leaves this window for the next bar, with Shift for the previous one. It is tested
  // before plain Tab, which moves inside the window.
  if (key == VK_TAB && Shift.Contains(ssCtrl)) {
    Key = 0;
    dxBarMoveToNextBar(this, !Shift.Contains(ssShift));
    return true;
  }
  if (key == VK_TAB && !Shift.Contains(ssCtrl)) move = Shift.Contains(ssShift) ? Previous : Next;
  if (key == VK_HOME) move = First;
  if (key == VK_END) move = Last;
  if (key == VK_MENU || (key == VK_F10 && FManager->UseF10ForMenu())) {
    Key = 0;
    HideAll();
    return true;
  }
  // The search works on links and not on views, and without a selection both Previous and Next
  // start at the first selectable link.
  TdxBarItemLink* current = SelectedControl() ? SelectedControl()->ItemLink() : nullptr;
  if (move != None) {
    TdxBarItemLink* link = nullptr;
    switch (move) {
      case First: link = FLinks->FirstSelectable(); break;
      case Last: link = FLinks->LastSelectable(); break;
      case Previous: link = current ? FLinks->PrevSelectable(current) : FLinks->FirstSelectable(); break;
      case Next: link = current ? FLinks->NextSelectable(current) : FLinks->FirstSelectable(); break;
      default: break;
    }
    // The key counts as used even when no link can be selected, so an arrow pressed in an empty
    // menu goes no further.
    Key = 0;
    if (link && link->Control()) SelectControlByKey(link->Control());
    return true;
  }
  // A mnemonic letter or digit: a unique one clicks its view, a shared one moves on.
  UINT ch = MapVirtualKeyA(Key, 2);
  // MapVirtualKey with mode 2 gives the unshifted character of the key. Keys outside A to Z and 0
  // to 9 go back to the caller unhandled; from here on every letter or digit is eaten, whether or
  // not a link answers it.
  if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) return false;
  Integer shift = (Shift.Contains(ssShift) ? 1 : 0) | (Shift.Contains(ssCtrl) ? 4 : 0);
  TdxBarItemLink* found = FLinks->FindLinkByAccelerator(Key, shift, current);
  Key = 0;
  if (!found || !found->Item() || !found->Item()->Enabled()) return true;
  // The second search starts after the link just found and reaches that link last, so getting it
  // back means no other one answers. With "&Copy" and "&Close", C pressed on Copy finds Close, the
  // repeat finds Copy, and the key only moves the selection.
  bool unique = FLinks->FindLinkByAccelerator(original, shift, found) == found;
  // A rarely used row hidden in a personalised menu shows when its mnemonic is pressed.
  auto* menu = dynamic_cast<TdxBarSubMenuControl*>(this);
  // The search covers links a personalised menu is hiding; such a link has no shown position.
  // State 2 shows the menu again with all its links, which gives the link a row to select.
  if (menu && found->ShownPosition() < 0 && FManager->IsRecentItemsStyle()) {
    menu->SetMarkState(2);
    if (!IsBarControlAlive(this)) return true;
  }
  if (!found->Control()) return true;
  SelectControlByKey(found->Control());
  if (!IsBarControlAlive(this)) return true;
  // The unique match is clicked by sending Enter through the window's own key handling. The
  // command may close and free this window, so nothing of the object is used after the call.
  if (unique && HandleAllocated()) SendMessageA(Handle(), WM_KEYDOWN, VK_RETURN, 0);
  return true;
}

// Bar windows count the messages they are handling, so that a window closed by one of its
// own handlers is freed only after the handler returned.
void TCustomdxBarControl::WndProc(TMessage& Message) {
  // The count must go down on every way out, exceptions too, or the window would seem busy for
  // good. The destructor of the guard still touches the object, which is why freeing has to wait
  // until the count is back at zero.
  ++FInHandler;
  ScopeExit leave([this] { --FInHandler; });
  bool mouse = (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSEWHEEL) ||
               (Message.Msg >= WM_NCMOUSEMOVE && Message.Msg <= WM_NCMBUTTONDBLCLK);
  // While a chain is open, only its innermost window and that window's parents hear the mouse. For
  // other bar windows the message is answered with zero and dropped, so they neither light up nor
  // take a press under an open menu.
  if (mouse && activeBarControl && !IsChildOf(activeBarControl)) {
    Message.Result = 0;
    return;
  }
  TCustomControl::WndProc(Message);
}

// Colours for child controls such as edit fields inside a bar. The returned brush is a system
// brush owned by Windows, so nobody has to delete it.
void TCustomdxBarControl::WMCtlColor(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  Message.Result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

// A bar window keeps the focus only when the selected view is a window control. Otherwise it hands
// the focus on: to the customizing form while that is in use, else to the owner form if visible,
// else to the next window in the Z order.
void TCustomdxBarControl::WMSetFocus(TMessage& Message) {
  if (dynamic_cast<TdxBarWinControl*>(SelectedControl())) {
    INHERITED_MESSAGE(Message);
    return;
  }
  Message.Result = 0;
  HWND own = HandleAllocated() ? Handle() : nullptr;
  if (HWND customizing = FManager->Customizing() ? dxBarCustomizingFormWindow() : nullptr) {
    // Topmost for the moment the focus moves, so the window stays above the form.
    if (own) SetWindowPos(own, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SetFocus(customizing);
    if (own) SetWindowPos(own, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return;
  }
  TCustomForm* form = FManager->OwnerForm();
  if (form && form->HandleAllocated() && IsWindowVisible(form->WindowHandle())) ::SetFocus(form->WindowHandle());
  else if (own)
    if (HWND next = GetWindow(own, GW_HWNDNEXT)) ::SetFocus(next);
}

void TCustomdxBarControl::WMKillFocus(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // WParam names the window that gets the focus. When there is none the whole chain closes; a move
  // to a named window, such as an edit field in the bar, leaves it open.
  if (!Message.WParam) HideAll();
}

// Activating a bar would make its parent's caption turn grey, so the parent is told to draw itself
// active as well. WParam is then forced to TRUE, so the bar's own frame is drawn active even when
// it is being deactivated.
void TCustomdxBarControl::WMNCActivate(TMessage& Message) {
  if (Message.WParam && !IsCustomizing() && HandleAllocated())
    if (HWND parent = GetParent(Handle())) SendMessageA(parent, WM_NCACTIVATE, TRUE, 0);
  Message.WParam = TRUE;
  INHERITED_MESSAGE(Message);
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
  // A toolbar without a window gets an empty client area, so no link with a real rectangle fits
  // and the result is empty.
  TRect client = bar->HandleAllocated() ? bar->ClientRect() : Rect(0, 0, 0, 0);
  for (TdxBarItemLink* link : Links->ShownLinks()) {
    const TRect& r = link->ItemRect();
    // The first link that is cut off or has no rectangle ends the list, even if a later one would
    // fit: the keyboard order is the unbroken run from the start of the bar.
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
  // Without a start the walk begins just outside the list: at -1 going forward, so the first step
  // lands on 0, and at n going back, so it lands on n - 1. With 4 links, a step back from index 0
  // gives ((0 - 1) % 4 + 4) % 4 = 3.
  Integer from = it == links.end() ? (Step > 0 ? -1 : n) : static_cast<Integer>(it - links.begin());
  for (Integer k = 1; k <= n; ++k) {
    Integer i = ((from + k * Step) % n + n) % n;
    if (selectable(links[i])) return links[i];
  }
  return nullptr;
}

}  // namespace

// First and last are the same cyclic walk begun without a start link; a null start is not in the
// list and so picks the outside position for its direction.
TdxBarItemLink* TdxBarItemLinks::FirstSelectable() const { return stepSelectable(this, nullptr, 1); }
TdxBarItemLink* TdxBarItemLinks::LastSelectable() const { return stepSelectable(this, nullptr, -1); }
TdxBarItemLink* TdxBarItemLinks::NextSelectable(TdxBarItemLink* Link) const { return stepSelectable(this, Link, 1); }
TdxBarItemLink* TdxBarItemLinks::PrevSelectable(TdxBarItemLink* Link) const { return stepSelectable(this, Link, -1); }

// Searches cyclically after Start and tests Start itself last, which the uniqueness test in
// NavigateByKey depends on. A toolbar offers only visible, selectable links and answers nothing
// while hidden; a menu offers all links it can show, those hidden by personalising included.
TdxBarItemLink* TdxBarItemLinks::FindLinkByAccelerator(Word Key, Integer Shift, TdxBarItemLink* Start) const {
  auto* toolbar = dynamic_cast<TdxBarControl*>(FBarControl);
  std::vector<TdxBarItemLink*> links;
  if (toolbar) {
    if (!toolbar->HandleAllocated() || !IsWindowVisible(toolbar->Handle())) return nullptr;
    for (TdxBarItemLink* link : fittingLinks(this))
      if (selectable(link)) links.push_back(link);
  } else {
    links = FCanShow;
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
  // An item bound to an action is enabled as the action says right now.
  RefreshItemActions();
  // A copy, because the searches in nested menus update actions too, and their handlers may
  // rebuild the list while this loop runs over it.
  std::vector<TdxBarItemLink*> links = FAvailable;
  for (TdxBarItemLink* link : links) {
    TdxBarItem* item = link->Item();
    if (!item || !item->Enabled()) continue;
    // Depth first in link order: a sub-item passes the search to its own links and its own
    // shortcut is not compared. The first enabled match is clicked and ends the search, so of two
    // items with one shortcut the earlier one wins.
    if (auto* sub = dynamic_cast<TCustomdxBarSubItem*>(item)) {
      if (sub->ItemLinks()->ExecuteShortCut(ShortCut)) return true;
    } else if (item->CanClickByShortCut() && item->ShortCut() == ShortCut) {
      item->DirectClick();
      return true;
    } else if (auto* button = dynamic_cast<TdxBarButton*>(item);
               button && button->ButtonStyle() == bsDropDown && button->DropDownMenu()) {
      if (button->DropDownMenu()->ItemLinks()->ExecuteShortCut(ShortCut)) return true;
    }
  }
  return false;
}

void TdxBarItemLinks::RefreshItemActions() {
  // The items are gathered before the first update, since an action's update handler may add or
  // delete links and items. Each one is then checked to be alive just before it is used.
  std::vector<TdxBarItem*> items;
  for (Integer i = 0; i < Count(); ++i)
    if (TdxBarItem* item = Items(i)->Item()) items.push_back(item);
  for (TdxBarItem* item : items)
    if (TdxBarItem::IsAlive(item) && item->ActionLink()) item->ActionLink()->Update();
}

TdxBarSubMenuControl* TdxBarItemLinks::CreateMenuWindow() {
  // One list of links has at most one window. An open menu is handed back as it is; links already
  // shown by a toolbar give null, because that window is no menu.
  if (FBarControl) return dynamic_cast<TdxBarSubMenuControl*>(FBarControl);
  if (!FManager) return nullptr;
  RebuildShownLists();
  auto* menu = new TdxBarSubMenuControl(FManager, this);
  // The links keep this pointer until the menu's CloseAndFree detaches it; while it is set, the
  // sub-item counts as open for every view of it.
  FBarControl = menu;
  return menu;
}

TdxBar* TdxBarManager::MainMenuBar() const {
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (FBars->Items(i)->IsMainMenu()) return FBars->Items(i);
  return nullptr;
}

bool TdxBarManager::ExecuteShortCut(TShortCut ShortCut) {
  // The main menu is asked first, and also when it is hidden. The other bars follow in their order
  // and only while visible, so a shortcut found in the main menu beats the same one on a toolbar.
  TdxBar* main = MainMenuBar();
  if (main && main->ItemLinks()->ExecuteShortCut(ShortCut)) return true;
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TdxBar* bar = FBars->Items(i);
    if (bar == main || !bar->Visible()) continue;
    if (bar->ItemLinks()->ExecuteShortCut(ShortCut)) return true;
  }
  return false;
}

void TCustomdxBarSubItem::Popup() {
  if (FOnPopup) FOnPopup(this);
}

void TCustomdxBarSubItem::CloseUp() {
  if (FOnCloseUp) FOnCloseUp(this);
}

// =======================================================================================
// Toolbar menu mode
// =======================================================================================

// The bar takes the keyboard from the one in menu mode before it, keeping the focused
// window to give back.
void TdxBarControl::takeMenuMode() {
  // Saved only on the way in: a bar that is already active keeps the window it noted first.
  if (!IsActive()) FSavedFocus = GetFocus();
  TdxBarControl* previous = FManager->MenuModeBar();
  // The earlier bar has to leave before this one is recorded, because LeaveMenuMode clears the
  // manager's menu mode bar and would wipe out the new entry.
  if (previous && previous != this) previous->LeaveMenuMode();
  SetActive(true);
  FManager->SetMenuModeBar(this);
}

void TdxBarControl::EnterMenuMode(TdxBarItemControl* Control) {
  if (!HandleAllocated()) return;
  // Another bar window under the cursor stops tracking it.
  if (TCustomForm* form = FManager->OwnerForm()) {
    if (form->HandleAllocated()) SendMessageA(form->Handle(), WM_CANCELMODE, 0, 0);
  }
  takeMenuMode();
  if (!Control) {
    for (TdxBarItemLink* link : FLinks ? FLinks->ShownLinks() : std::vector<TdxBarItemLink*>())
      if (link->Control()) {
        Control = link->Control();
        break;
      }
  }
  if (Control) SelectControlByKey(Control);
}

void TdxBarControl::LeaveMenuMode() {
  if (FManager->MenuModeBar() != this) return;
  // Cleared first to stop a recursion: SetActive(false) below calls LeaveMenuMode again, and that
  // call then returns at the test above. The same test lets the two be called in either order.
  FManager->SetMenuModeBar(nullptr);
  FMenusOpen = false;
  SelectControl(nullptr, false);
  if (IsActive()) SetActive(false);
  ForgetLastCursor();
  HWND focus = FSavedFocus;
  FSavedFocus = nullptr;
  TCustomForm* form = FManager->OwnerForm();
  // The focus goes back only if the saved window still exists and is visible and the owner form is
  // the active window. Otherwise leaving the menu would pull the focus away from a window the user
  // has switched to.
  if (focus && IsWindow(focus) && IsWindowVisible(focus) && form && form->HandleAllocated() &&
      GetActiveWindow() == form->Handle() && GetFocus() != focus)
    ::SetFocus(focus);
}

void TdxBarControl::SetActive(bool Value) {
  if (Value) {
    TCustomdxBarControl::SetActive(true);
    return;
  }
  if (!IsActive()) return;
  // Menus must count as closed before the base class clears the selection, or a sub-item touched
  // by the cursor would open its menu straight away again.
  FMenusOpen = false;
  TCustomdxBarControl::SetActive(false);
  if (!IsBarControlAlive(this)) return;
  LeaveMenuMode();
}

// Moving the keyboard selection while one of the bar's menus is open opens the menu of the
// newly selected sub-item, its first entry selected.
void TdxBarControl::SelectControlByKey(TdxBarItemControl* Control) {
  // Noted before the base call, which may change it. A view that was already active is not
  // activated a second time, since activating an open sub-item closes it in the Standard look.
  bool wasActive = Control && Control->Active();
  TCustomdxBarControl::SelectControlByKey(Control);
  if (!IsBarControlAlive(this) || !Control || SelectedControl() != Control || wasActive) return;
  if (FManager->IsCustomizing() || !isSubItemView(Control)) return;
  Control->ControlActivate(false);
}

void TdxBarControl::KeyDown(Word& Key, TShiftState Shift) {
  if (!IsActive()) {
    TCustomdxBarControl::KeyDown(Key, Shift);
    return;
  }
  TdxBarItemControl* selected = SelectedControl();
  // The arrows that point away from the bar open the menu: Right beside a vertical bar, Down or Up
  // at a horizontal one. Enter opens it on both.
  bool opensMenu = IsVertical() ? Key == VK_RETURN || Key == VK_RIGHT
                                : Key == VK_RETURN || Key == VK_DOWN || Key == VK_UP;
  if (selected && isSubItemView(selected) && opensMenu) {
    Key = 0;
    if (!selected->GetEnabled()) return;
    // Set before the activation, as a sub-item on a toolbar refuses to drop down while the bar's
    // menus count as closed.
    FMenusOpen = true;
    if (!selected->GetSubMenu()) selected->ControlActivate(false);
    return;
  }
  TCustomdxBarControl::KeyDown(Key, Shift);
}

// A press on a sub-item takes the bar into menu mode with its menus open; a press on
// anything else ends menu mode first.
bool TdxBarControl::MenuModeMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A press on a disabled view, or on none, counts as a press elsewhere and ends menu mode. False
  // tells the caller that closing the chain has destroyed the bar, so it must not go on with the
  // press.
  if (Button == mbLeft && !FLocked && !FManager->IsCustomizing()) {
    TdxBarItemControl* control = ControlAt(Point(X, Y));
    bool usable = control && control->GetEnabled() && control->AcceptsMouse();
    if (usable && isSubItemView(control)) {
      if (!IsActive()) takeMenuMode();
      FMenusOpen = true;
    } else if (IsActive()) {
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
  // Comes first, so the timer procedure cannot find a view that is being destroyed.
  cancelPending();
  TdxBarSubMenuControl* menu = GetSubMenu();
  auto* item = Item();
  if (menu && !(item && item->ComponentState().Contains(csDestroying))) {
    // The link is cut before the menu closes: CloseAndFree would otherwise hand the closing back
    // to this view, half destroyed by now. If the item itself is being destroyed, the menu is only
    // unlinked and not closed from here.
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
  // One sub-item can have views on several bars but only one menu window. The owner test makes
  // sure that only the view the menu was opened from calls it its own.
  return menu && menu->OwnerSubItemControl() == this ? menu : nullptr;
}

void TdxBarSubItemControl::cancelPending() {
  if (pendingSubItem != this) return;
  if (pendingTimer) KillTimer(nullptr, pendingTimer);
  pendingTimer = 0;
  pendingSubItem = nullptr;
}

void CALLBACK TdxBarSubItemControl::pendingTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  // A Windows timer repeats until it is killed, so it is stopped at its first tick. The pending
  // view is cleared too before anything runs, because opening or closing may start a new wait that
  // must not be wiped out afterwards.
  if (pendingTimer) KillTimer(nullptr, pendingTimer);
  pendingTimer = 0;
  TdxBarSubItemControl* view = pendingSubItem;
  pendingSubItem = nullptr;
  if (!view) return;
  // An exception must not travel through the system's callback frames, so it is handled here.
  try {
    if (view->FPendingOpen) view->DropDown(true);
    else view->CloseUp(true);
  } catch (...) {
    handleCallbackException();
  }
}

void TdxBarSubItemControl::startPending(bool Open) {
  // Only one view can wait. Another one's wait ends now, and that view closes at once whether it
  // was waiting to open or to close; its exceptions are handled here so that this view's own wait
  // still starts.
  if (pendingSubItem && pendingSubItem != this) {
    TdxBarSubItemControl* other = pendingSubItem;
    if (pendingTimer) KillTimer(nullptr, pendingTimer);
    pendingTimer = 0;
    pendingSubItem = nullptr;
    // The opener of the menu this view lies in stays open: its pending close is dropped.
    if (!(FParent && other->Parent() == FParent->ParentBarControl())) {
      try {
        other->CloseUp(true);
      } catch (...) {
        handleCallbackException();
      }
    }
  }
  if (pendingTimer) KillTimer(nullptr, pendingTimer);
  pendingSubItem = this;
  FPendingOpen = Open;
  // Without a window handle the system picks the timer id and calls the procedure from the
  // thread's message loop, so nothing opens or closes until messages are pumped again.
  pendingTimer = SetTimer(nullptr, 0, HoverDelay, &TdxBarSubItemControl::pendingTimerProc);
}

void TdxBarSubItemControl::DropDown(bool ByMouse) {
  auto* sub = dynamic_cast<TCustomdxBarSubItem*>(Item());
  TCustomdxBarControl* bar = FParent;
  if (!sub || !bar) return;
  TdxBarManager* manager = BarManager();
  if (auto* existing = dynamic_cast<TdxBarSubMenuControl*>(sub->ItemLinks()->BarControl())) {
    TdxBarSubItemControl* owner = existing->OwnerSubItemControl();
    // The menu is already open from this view, so the call only drops a pending close. MouseMove
    // of the menu window counts on this when the cursor comes into the menu in time.
    if (!owner || owner == this) {
      cancelPending();
      return;
    }
    // The menu is open from another view of the same item. Its single window has to close there
    // before it can open here, and the close handlers may take this bar or this view away.
    owner->CloseUp(true);
    if (!TCustomdxBarControl::IsBarControlAlive(bar) || !bar->HoldsControl(this)) return;
  }
  TdxBarItemControl::DropDown(ByMouse);
  if (!GetEnabled() && !manager->IsDesigning()) return;
  // Despite its name the flag decides about the delay: true opens now, false waits inside a menu.
  // A toolbar opens either way without delay, but only once its menus are open or while
  // customizing.
  bool immediate = ByMouse;
  if (auto* toolbar = dynamic_cast<TdxBarControl*>(bar)) {
    if (!toolbar->MenusOpen() && !manager->IsCustomizing()) return;
    immediate = true;
  }
  if (!immediate && !manager->IsCustomizing()) {
    startPending(true);
    return;
  }
  // From here on the menu opens for sure or not at all, so a wait begun earlier must not fire a
  // second time.
  cancelPending();
  // Opening runs the item's OnPopup and then its click; either may close this bar.
  sub->Popup();
  if (!TCustomdxBarControl::IsBarControlAlive(bar) || !bar->HoldsControl(this)) return;
  sub->Click();
  if (!TCustomdxBarControl::IsBarControlAlive(bar) || !bar->HoldsControl(this) || !bar->HandleAllocated()) return;
  TdxBarSubMenuControl* menu = CreateSubMenu();
  if (!menu) return;
  TRect r = screenRectOf(bar, FLink->ItemRect());
  Integer x, y;
  // The owner's size tells calcPosition across what the menu may flip: a width beside a menu row
  // or a vertical bar, a height below a horizontal bar. A button at (100, 10) to (160, 32) opens
  // its menu at (100, 32) with size (0, 22), so it can flip to end at 10.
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
  // Owner, parent, rectangle and animation flag have to be set before ShowAt, which reads them to
  // pick the font, place the menu, draw its border and choose how it appears.
  menu->SetOwnerSubItemControl(this);
  menu->SetParentBarControl(bar);
  // On a flat toolbar the menu takes the view in (its border opens there, and the shadow
  // falls around both).
  menu->SetOwnerRect(!bar->IsMenu() && Painter()->IsFlatPainting() ? r : Rect(0, 0, 0, 0));
  menu->SetAnimate(!FOpenedByKey);
  bar->SetChildSubMenu(menu);
  if (!bar->IsMenu()) Repaint();
  menu->ShowAt(x, y);
  if (Painter()->RedrawsAfterPopup() && TCustomdxBarControl::IsBarControlAlive(bar) && bar->HoldsControl(this))
    Repaint();
}

void TdxBarSubItemControl::CloseUp(bool ByMouse) {
  TdxBarSubMenuControl* menu = GetSubMenu();
  TdxBarManager* manager = BarManager();
  // The close waits only when the cursor left a row of a menu whose submenu is open and nothing
  // else is waiting. On a toolbar, while customizing, on a locked parent or with another wait
  // under way it happens now.
  if (!ByMouse && menu && FParent && FParent->IsMenu() && !pendingSubItem && !FParent->IsPaintLocked() &&
      !(manager && manager->IsCustomizing())) {
    startPending(false);
    return;
  }
  // The menu forgets its opener first. CloseAndFree of a menu that still has one calls this method
  // back and returns, so the two would call each other without the menu ever closing.
  if (menu) menu->SetOwnerSubItemControl(nullptr);
  TdxBarItemControl::CloseUp(ByMouse);
  cancelPending();
  auto* sub = dynamic_cast<TCustomdxBarSubItem*>(Item());
  if (menu) menu->CloseAndFree();
  if (FParent && !FParent->IsMenu()) Repaint();
  // The close event is raised only if a menu was really open, and last, when the menu is gone and
  // this view has no more work to do.
  if (menu && sub) sub->CloseUp();
}

void TdxBarSubItemControl::ControlActivate(bool ByMouse) {
  TdxBarManager* manager = BarManager();
  if (GetSubMenu()) {
    // A second press closes the menu only in the Standard look.
    if (manager->IsCustomizing() || manager->GetEffectiveStyle() == bmsStandard) CloseUp(true);
    return;
  }
  TCustomdxBarControl* bar = FParent;
  {
    // A menu opened from the keyboard shows without the animation worker.
    ScopedRestore<bool> restore(FOpenedByKey);
    FOpenedByKey = !ByMouse;
    // True here means without the hover delay, for mouse and keyboard alike. FOpenedByKey carries
    // the difference to DropDown, which turns the animation off for the keyboard.
    DropDown(true);
  }
  // A menu opened by key gets its first selectable entry selected, so the arrows work at once.
  // With the mouse nothing is selected until the cursor reaches a row.
  if (ByMouse || !TCustomdxBarControl::IsBarControlAlive(bar) || !bar->HoldsControl(this)) return;
  if (TdxBarSubMenuControl* menu = GetSubMenu())
    if (TdxBarItemLink* first = menu->ItemLinks()->FirstSelectable()) menu->SelectControlByKey(first->Control());
}

TdxBarSubMenuControl* TdxBarSubItemControl::CreateSubMenu() {
  auto* sub = dynamic_cast<TCustomdxBarSubItem*>(Item());
  return sub ? sub->ItemLinks()->CreateMenuWindow() : nullptr;
}

bool TdxBarSubItemControl::WantsKey(Word Key) const { return Key == VK_RIGHT && FParent && FParent->IsMenu(); }

void TdxBarSubItemControl::KeyDown(Word Key) {
  if (Key == VK_RIGHT) Execute(false);
}

// =======================================================================================
// Button views in menus
// =======================================================================================

Integer TdxBarButtonControl::menuRowWidth() const {
  Integer h = FParent->TextSize();
  HFONT font = FParent->GetFontHandle();
  // The row height stands in for the glyph column and margins. With height 20, a caption of 50 and
  // a shortcut of 40 the width is 50 + 40 + 6 = 96, then 96 + 40 + 14 = 150, before the look
  // adjusts it.
  Integer w = textWidth(font, RemoveAmpersands(GetCaption())) + 2 * h + 6;
  if (TShortCut shortCut = GetShortCut()) w += textWidth(font, ShortCutToText(shortCut)) + h - 6;
  Painter()->AdjustMenuItemWidth(this, w);
  return w;
}

void TdxBarButtonControl::paintMenuRow(HDC DC, const TRect& R, bool Down) {
  const TdxBarItemControlPainter* painter = Painter();
  TdxBarPaintStyle style = EffectivePaintStyle();
  bool withGlyph = style == psStandard || style == psCaptionGlyph;
  bool selected = IsDrawnSelected();
  TRect text = R;
  painter->DrawMenuItemHeader(this, DC, Down, withGlyph, selected, text);
  if (TShortCut shortCut = GetShortCut()) {
    // The shortcut ends a row's height and 5 pixels before the right edge, which keeps the submenu
    // arrows' side free: in a row 22 high that ends at 200, the text ends at 173.
    text.right -= (R.bottom - R.top) + 5;
    painter->DrawCaption(this, DC, false, false, false, selected, GetEnabled(), 2, text, ShortCutToText(shortCut));
  }
}

// =======================================================================================
// Menu window
// =======================================================================================

namespace {

// The expand button's delay timers: timer 2 makes the button hot, timer 3 expands.
constexpr UINT_PTR ExpandHotTimerId = 2;
// Timers 2 and 3 share FExpandTimer, so starting one stops the other. WMTimer tells them apart by
// id: 2 leads to mark state 1, 3 to state 2.
constexpr UINT_PTR ExpandTimerId = 3;

// Null when the links belong to something else, such as a popup menu or a bar. Band size, tear-off
// and customizing rights are then decided without a sub-item.
TdxBarSubItem* subItemOf(const TdxBarItemLinks* Links) {
  return Links ? dynamic_cast<TdxBarSubItem*>(Links->Owner()) : nullptr;
}

// Asks for the cursor's place now and not at the time of the last message, which matters when a
// timer or a state change calls it.
bool cursorIn(HWND Window, const TRect& R) {
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(Window, &p);
  return PtInRect(&R, p) != 0;
}

}  // namespace

bool TdxBarSubMenuControl::FullMenus() { return fullMenus; }

TdxBarSubMenuControl::TdxBarSubMenuControl(TdxBarManager* Manager, TdxBarItemLinks* Links)
    : TCustomdxBarControl(Manager, Links) {
  // The menu starts hidden and without width. Its window handle is made and its real bounds are
  // computed in ShowAt.
  SetVisible(false);
  SetBounds(100, 100, 0, 30);
}

TdxBarSubMenuControl::~TdxBarSubMenuControl() {
  // The worker draws into this window, so it has to end before anything is torn down. Only then is
  // the alive flag cleared, which tells a StopAnimation still waiting further up the stack that
  // the object has gone.
  stopGrowth(true);
  *FAlive = false;
  FShadow.reset();
  collapseContainers();
  TdxBarSubMenuControl* child = ChildSubMenu();
  // A child menu that outlives this one must not keep a pointer to it as its parent, since font,
  // keys and closing follow that pointer.
  if (child && IsBarControlAlive(child) && !child->ComponentState().Contains(csDestroying))
    child->SetParentBarControl(nullptr);
  leaveParent();
  releaseOwners();
}

// The parent window no longer holds this menu as its open child.
void TdxBarSubMenuControl::leaveParent() {
  TCustomdxBarControl* parent = ParentBarControl();
  if (parent && IsBarControlAlive(parent) && parent->ChildSubMenu() == this) parent->SetChildSubMenu(nullptr);
}

// The drop-down button or popup menu that opened this menu hears that it closed.
void TdxBarSubMenuControl::releaseOwners() {
  if (FOwnerButton) {
    // The field is cleared before the call, so that whatever the button does in answer finds this
    // menu without an owner and cannot report the closing twice. The popup menu below is handled
    // the same way.
    TdxBarButtonControl* button = FOwnerButton;
    FOwnerButton = nullptr;
    button->CloseDropDown();
  }
  if (FPopupMenu) {
    TdxBarPopupMenu* popup = FPopupMenu;
    FPopupMenu = nullptr;
    popup->MenuClosed();
  }
}

void TdxBarSubMenuControl::CreateParams(TCreateParams& Params) {
  TCustomdxBarControl::CreateParams(Params);
  // A menu has to reach beyond the form, so it is a popup window and not a child. The owner form
  // is passed as parent, which makes it the owner and keeps the menu above it; the tool window
  // style keeps it off the taskbar.
  Params.Style = (Params.Style & ~WS_CHILD) | WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
  TCustomForm* form = FManager->OwnerForm();
  Params.WndParent = form && form->HandleAllocated() ? form->Handle() : nullptr;
}

// The look paints the menu's background (its picture, its glyph column) wherever a row's
// face is not selected, so the rows sit on the same background as the margins.
void TdxBarSubMenuControl::DrawBackground(HDC DC, const TRect& R, HBRUSH Brush) const {
  if (emptyRect(R)) return;
  // During PaintClient the rows reuse the view computed once for that pass, together with the flag
  // for a rarely used row. Outside a pass there is no such view and a fresh one is built.
  if (FPaintView) Painter()->DrawMenuBackground(*FPaintView, DC, Brush, FPaintingRareRow, R);
  else Painter()->DrawMenuBackground(MenuView(), DC, Brush, false, R);
}

bool TdxBarSubMenuControl::NeedsDoubleBuffering() const { return GetBackgroundBitmap() != nullptr; }

bool TdxBarSubMenuControl::AllowsCustomizing() const {
  if (FManager->IsDesigning() || FPopupMenu) return true;
  TdxBarSubItem* sub = subItemOf(FLinks);
  return sub && sub->AllowCustomizing();
}

// The owner of the links can refuse to have them customized; this menu then behaves as in normal
// use even while the manager is customizing.
bool TdxBarSubMenuControl::IsCustomizing() const {
  auto* sub = FLinks ? dynamic_cast<TCustomdxBarSubItem*>(FLinks->Owner()) : nullptr;
  return TCustomdxBarControl::IsCustomizing() && !(sub && !sub->CanCustomizeLinks());
}

HBRUSH TdxBarSubMenuControl::BackgroundBrush() const {
  // PaintClient sets FRowBrush for the time it draws a rarely used row, so a view that asks for
  // the background gets the lighter shade without knowing about personalised menus.
  return FRowBrush ? FRowBrush : TCustomdxBarControl::BackgroundBrush();
}

void TdxBarSubMenuControl::SetActive(bool Value) {
  if (!Value) {
    stopScrollTimer();
    stopExpandTimer();
  }
  // Read before the base call, which sets the flag. The timer starts only on the change to active,
  // so a repeated activation does not put the expansion off.
  bool was = IsActive();
  TCustomdxBarControl::SetActive(Value);
  // A personalised menu left open shows its other links after a while.
  if (Value && !was && HandleAllocated() && FManager->IsPersonalisedMenus() && !fullMenus &&
      FManager->ShowFullMenusAfterDelay() && HasMark())
    startExpandTimer(ExpandTimerId, ExpandOpenDelay);
}

bool TdxBarSubMenuControl::rightButtonActsAsLeft() const {
  // No owner size and no opener means the menu was opened at a free point, as a context menu is;
  // there both buttons choose. Submenus ask their parent menu, so the whole chain follows its
  // root.
  if (FOwnerWidth == 0 && FOwnerHeight == 0 && !FOwnerSubItem) return true;
  auto* parent = dynamic_cast<TdxBarSubMenuControl*>(ParentBarControl());
  return parent && IsBarControlAlive(parent) && parent->rightButtonActsAsLeft();
}

Integer TdxBarSubMenuControl::BarSize() const {
  // Zero means no side band; painting, row positions and the glyph column all take this width as
  // it is.
  if (FPopupMenu) return FPopupMenu->BarSize();
  if (TdxBarSubItem* sub = subItemOf(FLinks)) return sub->BarSize();
  return 0;
}

bool TdxBarSubMenuControl::IsDetachable() const {
  TdxBarSubItem* sub = subItemOf(FLinks);
  // The menu can be torn off only if a bar is assigned to take its place; without one there is no
  // caption, and no height is kept for it.
  if (!sub || !sub->Detachable() || !sub->DetachingBarObject()) return false;
  // The bar the menu hangs from cannot be the one that floats in its place.
  for (const TCustomdxBarControl* c = ParentBarControl(); c; c = c->ParentBarControl())
    if (auto* toolbar = dynamic_cast<const TdxBarControl*>(c))
      if (toolbar->ItemLinks() == sub->DetachingBarObject()->ItemLinks()) return false;
  return true;
}

// Half the height of "Qq" in the menu's font, made odd.
static Integer detachBandSize(const TdxBarSubMenuControl* Menu) {
  HDC dc = GetDC(nullptr);
  ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
  GdiSelection font(dc, Menu->GetFontHandle());
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, "Qq", 2, &size);
  Integer h = size.cy / 2;
  // With a text height of 16 the half is 8 and becomes 9; with 14 it is 7 and stays.
  return h % 2 == 0 ? h + 1 : h;
}

HFONT TdxBarSubMenuControl::GetFontHandle() const {
  // The parent window's font comes first, so all menus of one chain look alike. A popup menu's own
  // font counts only at the start of a chain.
  if (IsBarControlAlive(ParentBarControl())) return ParentBarControl()->GetFontHandle();
  if (HFONT own = FPopupMenu ? FPopupMenu->OwnFontHandle() : nullptr) return own;
  return TCustomdxBarControl::GetFontHandle();
}

TBitmap* TdxBarSubMenuControl::GetBackgroundBitmap() const {
  TBitmap* own = FPopupMenu ? FPopupMenu->BackgroundBitmap() : nullptr;
  if (own && !own->Empty()) return own;
  TBitmap* shared = FManager->Backgrounds()->SubMenu();
  return shared && !shared->Empty() ? shared : nullptr;
}

// Gathers everything the look's painter needs in one value, so painters do not have to call back
// into the menu. It is a snapshot: after scrolling, resizing or a change of the expand mark it has
// to be built again.
BarMenuView TdxBarSubMenuControl::MenuView() const {
  auto* self = const_cast<TdxBarSubMenuControl*>(this);
  const TdxBarItemControlPainter* painter = Painter();
  BarMenuView v;
  v.Control = this;
  if (HandleAllocated()) {
    v.Client = TSize{self->ClientWidth(), self->ClientHeight()};
    RECT w;
    GetWindowRect(self->Handle(), &w);
    v.Window = TSize{w.right - w.left, w.bottom - w.top};
  }
  v.BandWidth = BarSize();
  v.HasSideBand = v.BandWidth > 0;
  v.TextSize = TextSize();
  // The look may change the column's width as it changes a row's height, and only then is the side
  // band added. With text size 20, no change by the look and a band of 24 the column ends at 46.
  v.GlyphColumnWidth = v.TextSize + 2;
  painter->AdjustMenuItemHeight(v.GlyphColumnWidth);
  v.GlyphColumnWidth += v.BandWidth;
  v.HasDetachCaption = IsDetachable();
  v.DetachBandSize = v.HasDetachCaption ? detachBandSize(this) : 0;
  v.SeparatorHeight = BeginGroupSize();
  v.Active = FDragCaptionHot;
  v.ExpandShown = HasMark();
  v.MarkState = FMarkState;
  v.Brush = painter->GetMenuBrush();
  v.BackgroundBitmap = GetBackgroundBitmap();
  v.ExpandBandHeight = FExpandHeight;
  v.RarelyUsedBrush = FRareBrush.Handle();
  // The border opens where the menu touches the item it hangs from.
  if (!emptyRect(FOwnerRect) && HandleAllocated()) {
    RECT w;
    GetWindowRect(self->Handle(), &w);
    // Owner and menu are compared in screen coordinates and the result is relative to the window.
    // An owner at (100, 10) to (160, 32) and a menu whose top left is (100, 32) share the line y =
    // 32: l is 0, r is 60, and the border opens at (1, 0, 59, 1). An overlap of 2 pixels or less
    // opens nothing.
    Integer l = std::max<Integer>(FOwnerRect.left, w.left) - w.left;
    Integer r = std::min<Integer>(FOwnerRect.right, w.right) - w.left;
    Integer t = std::max<Integer>(FOwnerRect.top, w.top) - w.top;
    Integer b = std::min<Integer>(FOwnerRect.bottom, w.bottom) - w.top;
    if (FOwnerRect.bottom == w.top && r - l > 2) v.OwnerEdge = Rect(l + 1, 0, r - 1, 1);
    else if (FOwnerRect.top == w.bottom && r - l > 2) v.OwnerEdge = Rect(l + 1, v.Window.cy - 1, r - 1, v.Window.cy);
    else if (FOwnerRect.right == w.left && b - t > 2) v.OwnerEdge = Rect(0, t + 1, 1, b - 1);
    else if (FOwnerRect.left == w.right && b - t > 2) v.OwnerEdge = Rect(v.Window.cx - 1, t + 1, v.Window.cx, b - 1);
  }
  v.TopScrollBand = ScrollUpRect();
  v.BottomScrollShown = FScrollDown;
  if (FLinks) {
    const TdxBarItemLink* last = nullptr;
    for (const TdxBarItemLink* link : FLinks->ShownLinks())
      if (!emptyRect(link->ItemRect())) last = link;
    // The last row is the lower scroll band when there is one, because it has taken over the
    // rectangle of the last link that fitted. A menu without rows reports a row of no height at
    // the top of its area, so the frame can still be drawn from it.
    if (FScrollDown) v.LastRow = FBandDown;
    else if (last) v.LastRow = last->ItemRect();
    else {
      Integer limit = 0;
      TRect area;
      painter->GetMenuClientRect(v, nullptr, limit, area);
      v.LastRow = Rect(area.left, area.top, area.right, area.top);
    }
    if (last) {
      v.LastRowRecent = !IsRarelyUsed(last);
      const auto& shown = FLinks->ShownLinks();
      auto it = std::find(shown.begin(), shown.end(), last);
      v.LastRowStartsRun = it != shown.begin() && it != shown.end() && IsRarelyUsed(*(it - 1)) != IsRarelyUsed(last);
    }
  }
  return v;
}

// --- Personalised menus.

bool TdxBarSubMenuControl::HasMark() const {
  // The expand button exists exactly while links are being held back: personalising is on, for
  // these links too, and fewer are shown than could be.
  if (!FLinks || !FManager->IsPersonalisedMenus() || !FLinks->IsRecentMode()) return false;
  return FLinks->ShownLinks().size() < FLinks->CanShowLinks().size();
}

// A shown link whose recency differs from the link above it; the first link only when it is
// rarely used below a detach caption.
bool TdxBarSubMenuControl::startsRun(Integer Index) const {
  const std::vector<TdxBarItemLink*>& shown = FLinks->ShownLinks();
  if (Index == 0) return IsDetachable() && IsRarelyUsed(shown[0]);
  // With the rows recent, recent, rare, rare, recent the runs start at index 2 and index 4. Index
  // must be a valid position in the shown list.
  return IsRarelyUsed(shown[Index - 1]) != IsRarelyUsed(shown[Index]);
}

bool TdxBarSubMenuControl::IsRarelyUsed(const TdxBarItemLink* Link) const {
  if (!FLinks || !fullMenus || !FManager->IsPersonalisedMenus() || !FLinks->IsRecentMode() || FRecentLinks < 0)
    return false;
  // Recent links have the indexes below the count: with 3 recent links, 0 to 2 are recent and 3 is
  // rarely used. The test above makes this matter only in a full menu, because a short one does
  // not show the others.
  return Link->RecentIndex() >= FRecentLinks;
}

// All links with the mode off or the chain's full-menus flag set; else the most recently
// used ones.
void TdxBarSubMenuControl::setRecentCount() {
  if (!FLinks) return;
  FLinks->RebuildShownLists();
  // Computed even when every link is shown, because IsRarelyUsed needs the number to tell the rows
  // apart in a full menu. -1 stands for "no limit" in the links and for "no distinction" here.
  FRecentLinks = FManager->IsPersonalisedMenus() ? FLinks->CalcRecentCount() : -1;
  bool all = !FManager->IsPersonalisedMenus() || fullMenus || FManager->IsCustomizing();
  FLinks->SetRecentCount(all ? -1 : FRecentLinks);
}

TRect TdxBarSubMenuControl::ExpandButtonRect() const {
  if (!HasMark() || !HandleAllocated()) return Rect(0, 0, 0, 0);
  auto* self = const_cast<TdxBarSubMenuControl*>(this);
  Integer margin = Painter()->GetMenuLeftMargin();
  // A strip at the bottom of the client area, inside the margins and right of the side band. For a
  // client of 200 by 150, margin 2, no band and height 16 it is (2, 132) to (198, 148).
  TRect r = Rect(margin + BarSize(), 0, self->ClientWidth() - margin, self->ClientHeight() - margin);
  r.top = r.bottom - FExpandHeight;
  return r;
}

void TdxBarSubMenuControl::startExpandTimer(UINT_PTR Id, UINT Delay) {
  stopExpandTimer();
  if (!HandleAllocated()) return;
  // The id is recorded only if Windows created the timer, so a failed start reads as no timer
  // running.
  FExpandTimer = SetTimer(Handle(), Id, Delay, nullptr) ? Id : 0;
}

void TdxBarSubMenuControl::stopExpandTimer() {
  if (FExpandTimer && HandleAllocated()) KillTimer(Handle(), FExpandTimer);
  FExpandTimer = 0;
}

void TdxBarSubMenuControl::SetMarkState(Integer Value) {
  if (FManager->IsCustomizing() || !HasMark()) return;
  // The states are 0 for resting, 1 for hot and 2 for expand, which is passed on at once: expand
  // sets the state back to 0. Without held-back links, or while customizing, requests are ignored.
  if (Value == FMarkState) return;
  FMarkState = Value;
  if (Value == 2) {
    expand();
    return;
  }
  TRect band = ExpandButtonRect();
  if (HandleAllocated()) InvalidateRect(Handle(), &band, FALSE);
  if (FManager->ShowFullMenusAfterDelay()) {
    stopExpandTimer();
    // Staying on the hot button expands the menu after the shorter delay. The cursor is checked
    // because the button can also turn hot by timer, with the cursor elsewhere, and must then only
    // change its look.
    if (Value == 1 && HandleAllocated() && cursorIn(Handle(), band)) startExpandTimer(ExpandTimerId, ExpandHotDelay);
  } else if (Value == 1) {
    FManager->UpdateHint(true, cxGetResourceString(&dxSBAR_EXPAND));
  } else {
    FManager->UpdateHint(false, "");
  }
}

// The menu is shown again, where it was asked for, with every link; the flag holds for the
// rest of the chain.
void TdxBarSubMenuControl::expand() {
  if (!HandleAllocated() || !FLinks) return;
  // Set before ShowAt, whose setRecentCount reads it. As it belongs to the chain, submenus opened
  // later show all their links too.
  fullMenus = true;
  stopExpandTimer();
  if (!StopAnimation()) return;
  FManager->UpdateHint(false, "");
  FMarkState = 0;
  // The link is kept and not the view, because ShowAt creates the views anew. Its new view, if it
  // has one, is selected again at the end.
  TdxBarItemLink* selected = SelectedControl() ? SelectedControl()->ItemLink() : nullptr;
  ShowWindow(Handle(), SW_HIDE);
  FAnimate = true;
  // The point first asked for is used and not the window's present corner: the taller menu may
  // need to flip or be cut differently.
  ShowAt(FAsked.x, FAsked.y);
  if (selected && selected->Control() && HoldsControl(selected->Control())) SelectControlByKey(selected->Control());
}

// --- Layout.

// Rows from the top index down; a row that would pass AvailableHeight and every row after
// it get no rectangle. The first and last rows of the window give way to the scroll
// bands when links lie above or below. Measuring (AvailableHeight MaxInt), the menu asks
// for the widest row.
void TdxBarSubMenuControl::calcItemRects(Integer AvailableHeight) {
  if (!FLinks) return;
  const TdxBarItemControlPainter* painter = Painter();
  BarMenuView view = MenuView();
  bool measuring = AvailableHeight == INT_MAX;
  Integer measured = 0, limit = 0;
  TRect area;
  painter->GetMenuClientRect(view, measuring ? &measured : nullptr, limit, area);
  if (!measuring) limit = std::min(limit, AvailableHeight);
  const std::vector<TdxBarItemLink*>& shown = FLinks->ShownLinks();
  // All rectangles are cleared first, so rows above the top index and rows that no longer fit do
  // not keep a place from an earlier layout.
  for (TdxBarItemLink* link : shown) link->SetItemRect(Rect(0, 0, 0, 0));
  Integer n = static_cast<Integer>(shown.size());
  FTopIndex = std::clamp<Integer>(FTopIndex, 0, std::max<Integer>(0, n - 1));
  Integer width = 0;
  for (TdxBarItemLink* link : shown)
    if (TdxBarItemControl* control = link->Control()) width = std::max(width, control->GetWidth());
  Integer left = area.left;
  Integer right = measuring ? left + width + 2 : area.right;
  Integer y = area.top;
  Integer rows = 0;
  for (Integer i = FTopIndex; i < n; ++i) {
    TdxBarItemLink* link = shown[i];
    TdxBarItemControl* control = link->Control();
    Integer h = control ? control->GetHeight() : TextSize();
    // The gap before a group is left out at the top row, and in a scrolled menu also at the next
    // one, since the top row lies under the scroll band and the next is the first to be seen.
    // PaintClient repeats this rule; if the two differ, separators land on rows.
    bool separated = link->BeginGroup() && i != FTopIndex && !(FTopIndex > 0 && i == FTopIndex + 1);
    Integer top = y + (separated ? BeginGroupSize() : 0) + (painter->HasThickMenuSeparator() && startsRun(i) ? 1 : 0);
    // With the area starting at 2, rows of 20 and a limit of 60, the rows take 2 to 22 and 22 to
    // 42. The third would end at 62, so it and all after it stay without a rectangle.
    if (top + h > limit) break;
    link->SetItemRect(Rect(left, top, right, top + h));
    y = top + h;
    ++rows;
  }
  // True when rows are left over at the bottom: of 10 links with the top index 3, 7 remain, and if
  // only 5 of them fit, the menu scrolls down.
  FScrollDown = rows < n - FTopIndex;
  TSize size{width, 0};
  painter->GetMenuSize(view, size, n == 0 ? 0 : y - area.top);
  FMenuSize = size;
}

TRect TdxBarSubMenuControl::ScrollUpRect() const {
  if (!HasScrollUp() || !FLinks || !HandleAllocated()) return Rect(0, 0, 0, 0);
  Integer limit = 0;
  TRect area;
  // Built by hand and not through MenuView, which itself asks for this rectangle: calling it here
  // would recurse without end. Only what the painter needs to find the client area is filled in.
  BarMenuView view;
  view.Control = this;
  view.BandWidth = BarSize();
  view.TextSize = TextSize();
  view.HasDetachCaption = IsDetachable();
  auto* self = const_cast<TdxBarSubMenuControl*>(this);
  view.Client = TSize{self->ClientWidth(), self->ClientHeight()};
  Painter()->GetMenuClientRect(view, nullptr, limit, area);
  return Rect(area.left, area.top, area.right, area.top + TextSize());
}

TRect TdxBarSubMenuControl::ScrollDownRect() const { return FScrollDown ? FBandDown : Rect(0, 0, 0, 0); }

void TdxBarSubMenuControl::CalcLayout() {
  if (!HandleAllocated()) return;
  // Cleared before the rows are computed, because calcItemRects builds a view of the menu, and
  // that view would otherwise pick up the band of the former layout.
  FBandDown = Rect(0, 0, 0, 0);
  calcItemRects(ClientHeight());
  if (!FLinks) return;
  // The rows under the scroll bands are not shown; their links have no rectangle.
  const std::vector<TdxBarItemLink*>& shown = FLinks->ShownLinks();
  if (HasScrollUp() && FTopIndex < static_cast<Integer>(shown.size()))
    shown[FTopIndex]->SetItemRect(Rect(0, 0, 0, 0));
  if (FScrollDown) {
    TdxBarItemLink* last = nullptr;
    for (TdxBarItemLink* link : shown)
      if (!emptyRect(link->ItemRect())) last = link;
    // The lower band takes the place of the last row that fitted, and that link loses its
    // rectangle. It can then be neither hit nor painted, and MakeVisible sees it as hidden.
    if (last) {
      FBandDown = last->ItemRect();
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
  FFlippedH = FFlippedV = false;
  Integer left = X, top = Y;
  if (left + W > work.right) {
    // Example: work area 0 to 1000, opener 800 to 900, menu 200 wide at X = 900. It would end at
    // 1100; left of the opener are 800 pixels, right of it 100, so it flips to 900 - 100 - 200 =
    // 600. Without an owner width it is only pushed back to the edge.
    if (FOwnerWidth == 0) left = work.right - W;
    else if (left - FOwnerWidth - work.left > work.right - left) {
      left = left - FOwnerWidth - W;
      FFlippedH = true;
    }
  }
  // The left edge is clamped again after the right one, so a menu wider than the work area loses
  // its right side and keeps the start of its rows.
  if (left < work.left) left = work.left;
  if (left + W > work.right) left = work.right - W;
  if (left < work.left) left = work.left;
  if (top + H > work.bottom) {
    // Below an opener the menu flips up if there is more room above, otherwise it is cut at the
    // bottom and scrolls. Beside an opener it slides up, since covering neighbouring rows' height
    // does no harm there. At a free point it opens upwards if it fits above, else it slides up
    // too.
    if (FOwnerHeight != 0) {
      if (top - FOwnerHeight - work.top > work.bottom - top) {
        top = top - FOwnerHeight - H;
        FFlippedV = true;
      } else {
        H = work.bottom - top;
      }
    } else if (FOwnerWidth != 0 || top - H < work.top) {
      top = work.bottom - H;
    } else {
      top = top - H;
      FFlippedV = true;
    }
  }
  if (top < work.top) {
    // The flipped menu is cut at the top so that its lower edge stays on the opener. With Y = 700,
    // owner height 20, H = 900 and work area 0 to 1000 the top would be -220; H becomes 680, the
    // top 0, and the menu ends at 680 where the opener starts.
    if (FFlippedV && FOwnerHeight != 0) H -= work.top - top;
    top = work.top;
    if (top + H > work.bottom) H = work.bottom - top;
  }
  // Only the wanted place is recorded. The caller sets the bounds, with W and H as cut here.
  FRequestedLeft = left;
  FRequestedTop = top;
}

void TdxBarSubMenuControl::ShowAt(Integer X, Integer Y) {
  if (!FLinks) return;
  FAsked = Point(X, Y);
  HandleNeeded();
  if (!FRareBrush) {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Each colour channel goes up by 20 and stops at 255, so 240 becomes 255 and does not wrap
    // round. The brush is made once and kept for later showings of this window.
    auto lighter = [](Integer C) { return std::min<Integer>(C + 20, 255); };
    FRareBrush.Reset(CreateSolidBrush(RGB(lighter(GetRValue(face)), lighter(GetGValue(face)), lighter(GetBValue(face)))));
  }
  // The order counts: the shown links decide which views are created, and the views are measured
  // with the font and the row metrics set next. Measuring before either would give a size for the
  // wrong rows.
  setRecentCount();
  CreateControls();
  CalcDrawingConsts();
  {
    Integer textSize = TextSize();
    HDC dc = GetDC(nullptr);
    ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
    GdiSelection font(dc, GetFontHandle());
    Painter()->GetMenuRowMetrics(dc, textSize, FArrowSize, FExpandHeight, FGlyphReference);
    SetTextSize(textSize);
  }
  FTopIndex = 0;
  // The first pass has no height limit and only finds the menu's natural size; calcPosition may
  // then cut the height, and CalcLayout places the rows in what is left.
  calcItemRects(INT_MAX);
  // The two pixels are the border, which WMNCCalcSize takes off the client area on each side.
  Integer w = FMenuSize.cx + 2, h = FMenuSize.cy + 2;
  calcPosition(X, Y, w, h);
  SetBounds(FRequestedLeft, FRequestedTop, w, h);
  // Makes Windows ask again for the client area, as the detach caption may have changed it.
  // CalcLayout right after reads the client height.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  CalcLayout();
  // The window joins the chain before it is shown, and rows and bounds are final by then: an
  // animated menu is painted whole off screen before its first frame appears.
  SetActive(true);
  showAnimated();
  PlayBarSound(0);
}

void TdxBarSubMenuControl::Rebuild() {
  if (FLocked || FRestoringContainers || FClosing || !FLinks || !HandleAllocated()) return;
  // A running growth holds the old picture and the old bounds, so it ends before either changes.
  // False means the menu was destroyed during the wait.
  if (!StopAnimation()) return;
  TdxBarItemLink* selected = SelectedControl() ? SelectedControl()->ItemLink() : nullptr;
  // While customizing, the selection is the manager's; it is given back to the new view.
  bool customizingSelection = IsCustomizing() && FManager->SelectedItemControl() &&
                              FManager->SelectedItemControl()->Parent() == this;
  // The manager's pointer is dropped before CreateControls replaces the views, or it would be left
  // pointing at one that is gone.
  if (customizingSelection) FManager->SetSelectedItemControl(nullptr);
  setRecentCount();
  CreateControls();
  if (!IsBarControlAlive(this) || !FLinks) return;
  Integer shown = static_cast<Integer>(FLinks->ShownLinks().size());
  if (FTopIndex >= shown) FTopIndex = 0;
  // The whole menu is measured from its first row, whatever is scrolled, and the scroll position
  // is put back afterwards. Measured from a later top index the window would come out too short.
  Integer top = FTopIndex;
  FTopIndex = 0;
  calcItemRects(INT_MAX);
  FTopIndex = top;
  Integer w = FMenuSize.cx + 2, h = FMenuSize.cy + 2;
  calcPosition(FAsked.x, FAsked.y, w, h);
  SetBounds(FRequestedLeft, FRequestedTop, w, h);
  CalcLayout();
  // Scrolled down further than the rows now need: back up while no row is cut off.
  while (FTopIndex > 0 && !FScrollDown) {
    // One row back at a time with a new layout; the step that pushes a row off the bottom is taken
    // back. With 10 equal rows, room for 8 and the top index at 6, the loop goes to 1, where the
    // last row is cut off, and settles at 2.
    --FTopIndex;
    CalcLayout();
    if (FScrollDown) {
      ++FTopIndex;
      CalcLayout();
      break;
    }
  }
  Invalidate();
  if (selected && selected->ShownPosition() >= 0 && selected->Control()) {
    if (customizingSelection) FManager->SetSelectedItemControl(selected->Control());
    else if (!SelectedControl()) SelectControl(selected->Control(), false);
  }
}

void TdxBarSubMenuControl::CloseAndFree() {
  if (FClosing) return;
  // A sub-item's menu closes through its view, which forgets it first.
  if (FOwnerSubItem) {
    FOwnerSubItem->CloseUp(true);
    return;
  }
  // Set before the wait below, in which window messages may be handled: a second request to close
  // then returns at the top, and Rebuild and the shadow update leave the menu alone.
  FClosing = true;
  if (!StopAnimation()) return;
  stopScrollTimer();
  stopExpandTimer();
  // Inner menus close before this one, so the chain is taken apart from its head and no child is
  // left with a parent that has gone.
  if (TdxBarSubMenuControl* child = ChildSubMenu(); child && IsBarControlAlive(child)) child->CloseAndFree();
  SetActive(false);
  FShadow.reset();
  if (HandleAllocated()) ShowWindow(Handle(), SW_HIDE);
  // Has to run while the parent pointer is still set, since it clears the parent's own pointer to
  // this menu; the line after it drops the other direction.
  leaveParent();
  SetParentBarControl(nullptr);
  releaseOwners();
  DestroyControls();
  if (FLinks && FLinks->BarControl() == this) {
    // The links get their usual count back and are freed for the next menu window. The views were
    // destroyed before this, as they work on these links.
    FLinks->RestoreRecentCount();
    FLinks->DetachBarControl(this);
  }
  ReleaseLinks();
}

void TdxBarSubMenuControl::HideAll() {
  // Read before the menu closes, because closing clears it. The call then climbs from menu to menu
  // up to the toolbar, which decides for itself how it leaves menu mode.
  TCustomdxBarControl* parent = ParentBarControl();
  CloseAndFree();
  if (parent && IsBarControlAlive(parent)) parent->HideAll();
}

void TdxBarSubMenuControl::SelectControlByKey(TdxBarItemControl* Control) {
  TCustomdxBarControl::SelectControlByKey(Control);
  // Only keyboard selection scrolls. A row under the mouse is visible already, and scrolling then
  // would move another row under the cursor.
  if (IsBarControlAlive(this) && Control && SelectedControl() == Control) MakeVisible(Control);
  if (IsBarControlAlive(this)) selectionChanged();
}

void TdxBarSubMenuControl::SelectControlByMouse(TdxBarItemControl* Control) {
  TCustomdxBarControl::SelectControlByMouse(Control);
  if (IsBarControlAlive(this)) selectionChanged();
}

// While the expand button rests, each new selection restarts the wait after which the
// button turns hot.
void TdxBarSubMenuControl::selectionChanged() {
  if (FMarkState != 0 || !HasMark() || fullMenus || !FManager->ShowFullMenusAfterDelay()) return;
  // The timer begun when the menu opened goes on until something is selected; clearing the
  // selection alone does not restart the wait.
  if (FExpandTimer == ExpandTimerId && !SelectedControl()) return;
  startExpandTimer(ExpandHotTimerId, ExpandOpenDelay);
}

void TdxBarSubMenuControl::MakeVisible(TdxBarItemControl* Control) {
  if (!FLinks || !Control || !HandleAllocated()) return;
  const std::vector<TdxBarItemLink*>& shown = FLinks->ShownLinks();
  Integer index = static_cast<Integer>(std::find(shown.begin(), shown.end(), Control->ItemLink()) - shown.begin());
  // A link that is not shown comes out of the search at the end position and is left alone.
  if (index >= static_cast<Integer>(shown.size())) return;
  Integer old = FTopIndex;
  // Going up, one row more than needed is scrolled, because the top row disappears under the upper
  // band: from top index 5, row 3 needs top index 2. Row 0 needs no spare row, as at index 0 there
  // is no band.
  if (HasScrollUp() && index <= FTopIndex) {
    FTopIndex = std::max<Integer>(0, index - 1);
    CalcLayout();
  }
  // Going down, the top moves until the row gets a rectangle. With 10 rows, room for 5 and row 7
  // wanted, top index 3 is not enough, as row 7 then turns into the lower band; at 4 the band
  // takes row 8 and row 7 shows.
  while (emptyRect(Control->ItemLink()->ItemRect()) && FTopIndex < index) {
    ++FTopIndex;
    CalcLayout();
  }
  if (FTopIndex != old) Invalidate();
}

void TdxBarSubMenuControl::ScrollBy(Integer Delta) {
  if (!FLinks) return;
  Integer n = static_cast<Integer>(FLinks->ShownLinks().size());
  Integer next = std::clamp<Integer>(FTopIndex + Delta, 0, std::max<Integer>(0, n - 1));
  // At the bottom there is nothing more to bring in, although the clamp alone would let the top
  // index run on to the last link.
  if (Delta > 0 && !FScrollDown) return;
  if (next == FTopIndex) return;
  FTopIndex = next;
  CalcLayout();
  Invalidate();
}

void TdxBarSubMenuControl::stopScrollTimer() {
  // The direction doubles as the flag for a running scroll timer: 0 means none, -1 up, 1 down.
  if (FScrollDirection != 0 && HandleAllocated()) KillTimer(Handle(), ScrollTimerId);
  FScrollDirection = 0;
}

void TdxBarSubMenuControl::WMTimer(TMessage& Message) {
  if (Message.WParam == ExpandTimerId || Message.WParam == ExpandHotTimerId) {
    UINT_PTR id = Message.WParam;
    // Both expand timers fire once. They are stopped before the state changes, because the change
    // may start the next wait.
    stopExpandTimer();
    // The opening delay or the hot delay has run out, so the menu expands. The other timer only
    // makes the button hot, and not while a submenu is open, which the later expansion would pull
    // away from under the user.
    if (id == ExpandTimerId) SetMarkState(2);
    else if (!(ChildSubMenu() && IsBarControlAlive(ChildSubMenu()))) SetMarkState(1);
    return;
  }
  if (Message.WParam != ScrollTimerId) {
    INHERITED_MESSAGE(Message);
    return;
  }
  POINT p;
  GetCursorPos(&p);
  ::ScreenToClient(Handle(), &p);
  TRect band = FScrollDirection < 0 ? ScrollUpRect() : ScrollDownRect();
  // The cursor is looked at on each tick, so scrolling ends when it has left the band without a
  // mouse message, and also at the end of the list, where the lower band goes away.
  if (FScrollDirection == 0 || !PtInRect(&band, p) || (FScrollDirection > 0 && !FScrollDown)) {
    stopScrollTimer();
    return;
  }
  ScrollBy(FScrollDirection);
}

void TdxBarSubMenuControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FAnimating) {
    // A growing window slides under a resting cursor and gets mouse moves for it. Only a real
    // movement ends the growth; otherwise the animation would stop itself at once.
    if (IsMouseStill(X, Y)) return;
    if (!StopAnimation()) return;
  }
  // The opener stays selected (and a pending close of it is dropped) while the cursor is
  // over its menu.
  if (FOwnerSubItem && IsBarControlAlive(ParentBarControl()) && ParentBarControl()->SelectedControl() != FOwnerSubItem)
    ParentBarControl()->SelectControl(FOwnerSubItem, true);
  // The cursor reached the menu before its opener's delay ran out. As the menu is already open,
  // DropDown only cancels that wait.
  if (FOwnerSubItem && pendingSubItem == FOwnerSubItem) FOwnerSubItem->DropDown(false);
  if (!IsBarControlAlive(this)) return;
  if (IsDetachable()) {
    bool hot = onDragCaption(X, Y);
    if (hot != FDragCaptionHot) setDragCaptionHot(hot);
    if (hot) {
      SelectControlByMouse(nullptr);
      return;
    }
  }
  POINT p{X, Y};
  TRect up = ScrollUpRect(), down = ScrollDownRect(), expandBand = ExpandButtonRect();
  Integer direction = PtInRect(&up, p) ? -1 : PtInRect(&down, p) ? 1 : 0;
  if (direction != 0) {
    // The timer starts on entering a band and not on each move inside it, since restarting it
    // would put the next step off for as long as the mouse keeps moving.
    if (FScrollDirection != direction) {
      stopScrollTimer();
      SelectControlByMouse(nullptr);
      if (!IsBarControlAlive(this)) return;
      FScrollDirection = direction;
      SetTimer(Handle(), ScrollTimerId, ScrollInterval, nullptr);
    }
    return;
  }
  if (FScrollDirection != 0) {
    stopScrollTimer();
    ForgetLastCursor();
  }
  if (PtInRect(&expandBand, p)) {
    if (FMarkState == 0) {
      SelectControlByMouse(nullptr);
      // Losing the selection closes an open submenu and can run handlers, so the menu is checked
      // before its mark changes.
      if (!IsBarControlAlive(this)) return;
      SetMarkState(1);
    }
    return;
  }
  if (FMarkState == 1) SetMarkState(0);
  TCustomdxBarControl::MouseMove(Shift, X, Y);
}

void TdxBarSubMenuControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (!StopAnimation()) return;
  // While the cursor is on a scroll band the timer does the scrolling, and a press there has no
  // meaning of its own.
  if (FScrollDirection != 0) return;
  if (Button == mbRight && rightButtonActsAsLeft()) Button = mbLeft;
  if (Button == mbLeft && FDragCaptionHot && onDragCaption(X, Y)) {
    FManager->SetDetaching(true);
    // The manager is captured and not the menu: tearing off closes the menu, and the flag must
    // still be reset when this object may be gone.
    ScopeExit done([manager = FManager] { manager->SetDetaching(false); });
    tearOff();
    return;
  }
  TRect expandBand = ExpandButtonRect();
  POINT p{X, Y};
  if (Button == mbLeft && PtInRect(&expandBand, p)) {
    // On a button that is hot the press expands; on a resting one it only makes it hot, which also
    // starts the wait for the expansion or shows the hint.
    if (FMarkState == 1) {
      SetMarkState(2);
    } else {
      SelectControlByMouse(nullptr);
      if (IsBarControlAlive(this)) SetMarkState(1);
    }
    return;
  }
  TCustomdxBarControl::MouseDown(Button, Shift, X, Y);
}

// A release over the selected row clicks it even when the press was elsewhere (a press on
// the opener, dragged into the menu).
void TdxBarSubMenuControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbRight && rightButtonActsAsLeft()) Button = mbLeft;
  // A press that began on a view of this menu is finished by the base class. What follows is only
  // for a release without such a press, and it needs the row to be selected and able to be
  // clicked.
  if (PressedControl() || Button != mbLeft) {
    TCustomdxBarControl::MouseUp(Button, Shift, X, Y);
    return;
  }
  TdxBarItemControl* control = ControlAt(Point(X, Y));
  if (!control || control != SelectedControl() || !control->GetEnabled() || !control->CanClick()) return;
  control->ControlClick(true);
}

void TdxBarSubMenuControl::WMMouseLeave(TMessage& Message) {
  if (FDragCaptionHot) setDragCaptionHot(false);
  if (FScrollDirection != 0) stopScrollTimer();
  if (FMarkState == 1) SetMarkState(0);
  INHERITED_MESSAGE(Message);
}

void TdxBarSubMenuControl::KeyDown(Word& Key, TShiftState Shift) {
  if (!StopAnimation()) return;
  if (FLocked || !FLinks) return;
  // Ctrl+Down, and Tab or Down on the last shown link, expand a personalised menu; the
  // plain key then moves on into the links just shown.
  if (HasMark()) {
    // Only the key without modifiers is repeated after the expansion. It is sent to the window
    // afresh so that it meets the new links: Down on the last short-menu link then lands on the
    // one after it.
    bool plain = !Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt);
    bool onLast = SelectedControl() && SelectedControl()->ItemLink() == FLinks->LastSelectable();
    if ((Key == VK_DOWN && Shift.Contains(ssCtrl)) || (plain && onLast && (Key == VK_DOWN || Key == VK_TAB))) {
      Word key = Key;
      Key = 0;
      SetMarkState(2);
      if (plain && IsBarControlAlive(this) && HandleAllocated()) SendMessageA(Handle(), WM_KEYDOWN, key, 0);
      return;
    }
  }
  TCustomdxBarControl* parent = IsBarControlAlive(ParentBarControl()) ? ParentBarControl() : nullptr;
  // The root of the chain: the toolbar the menus hang from, if any.
  TCustomdxBarControl* root = this;
  while (root->ParentBarControl() && IsBarControlAlive(root->ParentBarControl())) root = root->ParentBarControl();
  // A root that is no menu is a toolbar. A context menu has no toolbar at its root, and Left and
  // Right then have no bar to move along.
  auto* rootBar = root->IsMenu() ? nullptr : static_cast<TdxBarControl*>(root);
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      // Esc closes one level: the opener shuts this menu and stays selected in its parent. On a
      // toolbar the menus also count as closed, so moving along the bar with the mouse no longer
      // opens them.
      if (parent && parent->SelectedControl() && parent->SelectedControl() == FOwnerSubItem) {
        if (auto* toolbar = dynamic_cast<TdxBarControl*>(parent)) toolbar->SetMenusOpen(false);
        FOwnerSubItem->CloseUp(true);
      } else {
        CloseAndFree();
      }
      return;
    case VK_LEFT:
      Key = 0;
      // In a submenu Left goes back one level. In the first menu under a horizontal bar the key is
      // sent to the bar, which selects the neighbour and opens its menu; under a vertical bar Left
      // points back at the bar and works as Esc.
      if (parent && parent->IsMenu()) {
        if (FOwnerSubItem) FOwnerSubItem->CloseUp(true);
      } else if (rootBar && rootBar->IsVertical()) {
        SendMessageA(Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
      } else if (rootBar && rootBar->HandleAllocated()) {
        SendMessageA(rootBar->Handle(), WM_KEYDOWN, VK_LEFT, 0);
      }
      return;
    case VK_RIGHT:
      // The selected row has the first claim, as a sub-item opens its menu with Right. If it does
      // not want the key, a horizontal bar at the root moves on to its next item. The window may
      // be gone after that, so the method returns at once.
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

// --- Non-client area: a one-pixel border, and the tear-off caption of a detachable menu.

void TdxBarSubMenuControl::WMNCCalcSize(TWMNCCalcSize& Message) {
  auto* r = reinterpret_cast<RECT*>(Message.CalcSize_Params);
  Message.Result = 0;
  if (!r) return;
  InflateRect(r, -1, -1);
  // The caption's height comes off the client area, so the rows start below it. DragCaptionRect
  // and onDragCaption therefore work in window coordinates.
  if (IsDetachable()) r->top += Painter()->GetDetachCaptionHeight(MenuView());
}

void TdxBarSubMenuControl::WMNCPaint(TMessage&) {
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  ScopeExit release([this, dc] { ReleaseDC(Handle(), dc); });
  BarMenuView view = MenuView();
  Painter()->DrawMenuBorder(view, dc, Rect(0, 0, view.Window.cx, view.Window.cy));
}

// The caption answers as client area, so that the menu's own mouse handling sees it.
void TdxBarSubMenuControl::WMNCHitTest(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (Message.Result == HTNOWHERE || Message.Result == HTBORDER || Message.Result == HTCAPTION) {
    // The coordinates are read as signed 16-bit values, as they are negative on a monitor left of
    // or above the main one.
    POINT p{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
    RECT w;
    GetWindowRect(Handle(), &w);
    if (PtInRect(&w, p)) Message.Result = HTCLIENT;
  }
}

TRect TdxBarSubMenuControl::DragCaptionRect() const {
  if (!IsDetachable() || !HandleAllocated()) return Rect(0, 0, 0, 0);
  RECT w;
  GetWindowRect(const_cast<TdxBarSubMenuControl*>(this)->Handle(), &w);
  TRect inset = Painter()->GetDetachCaptionInset();
  TRect r = Rect(inset.left, inset.top, w.right - w.left - inset.right, 0);
  // In window coordinates, with the band's own height and not that of the area reserved for it:
  // the look's insets lie around it.
  r.bottom = r.top + detachBandSize(this);
  return r;
}

void TdxBarSubMenuControl::WMPrintClient(TMessage& Message) {
  // AnimateWindow asks for the picture through this message when the menu fades in. The growth
  // takes its picture from the same method, so both show what a normal paint shows.
  PaintClient(reinterpret_cast<HDC>(Message.WParam));
  Message.Result = 0;
}

void TdxBarSubMenuControl::WMWindowPosChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // During a growth every frame moves the window, and the shadow would have to follow each one. It
  // is brought up to date once, when the growth ends.
  if (!FClosing && !FAnimating) updateShadow();
}

void TdxBarSubMenuControl::WMDestroy(TMessage& Message) {
  // The worker must have finished with the window before its handle goes. False means this object
  // was destroyed during the wait, so not even the inherited handler may run.
  if (!stopGrowth(true)) return;
  FShadow.reset();
  INHERITED_MESSAGE(Message);
}

// --- Painting.

void TdxBarSubMenuControl::Paint() {
  // While the menu grows, its window shows parts of the prepared picture; a normal paint would
  // draw the rows at their final places in a window of another size. PaintClient itself does not
  // test this, because the picture is made through it.
  if (FAnimating || FLocked || !FLinks) return;
  PaintClient(Canvas()->Handle());
}

void TdxBarSubMenuControl::PaintClient(HDC DC) {
  if (FLocked || !FLinks || !HandleAllocated()) return;
  const TdxBarItemControlPainter* painter = Painter();
  TRect client = ClientRect();
  // The band goes on last, also when a row's drawing fails.
  ScopeExit band([this, DC] { paintBand(DC); });
  BarMenuView view = MenuView();
  // The rows' backgrounds are drawn through this pointer to a local value. The guard clears it
  // also after an exception, so it cannot outlive the view it points to.
  FPaintView = &view;
  ScopeExit forgetView([this] {
    FPaintView = nullptr;
    FPaintingRareRow = false;
  });
  painter->DrawMenuBackground(view, DC, view.Brush, false, client);
  painter->DrawMenuFrame(view, DC, TCustomdxBarControl::BackgroundBrush(), client);
  const std::vector<TdxBarItemLink*>& shown = FLinks->ShownLinks();
  if (shown.empty()) return;
  {
    int saved = SaveDC(DC);
    ScopeExit restore([DC, saved] { RestoreDC(DC, saved); });
    painter->DrawMenu(view, DC);
  }
  const auto* flat = dynamic_cast<const TdxBarItemControlFlatPainter*>(painter);
  bool ownRareLook = flat && flat->HasOwnRarelyUsedLook();
  // In a scrolled menu the top link lies under the upper band and has no rectangle, so the first
  // visible row is the one after it.
  Integer firstRow = FTopIndex + (HasScrollUp() ? 1 : 0), lastRow = -1;
  for (Integer i = firstRow; i < static_cast<Integer>(shown.size()); ++i)
    if (shown[i]->Control() && !emptyRect(shown[i]->ItemRect())) lastRow = i;
  for (Integer i = firstRow; i < static_cast<Integer>(shown.size()); ++i) {
    TdxBarItemLink* link = shown[i];
    TdxBarItemControl* control = link->Control();
    const TRect& r = link->ItemRect();
    if (!control || emptyRect(r)) continue;
    BarMenuRow row;
    row.NonRecent = IsRarelyUsed(link);
    row.StartsRun = startsRun(i);
    row.TextIndent = control->GetTextIndent();
    row.First = i == firstRow;
    row.Last = i == lastRow;
    // The lighter brush is used only for looks that do not paint rarely used rows in their own
    // way. The guard below resets it after each row, so the next recent row does not inherit it.
    FRowBrush = row.NonRecent && !ownRareLook ? FRareBrush.Handle() : nullptr;
    FPaintingRareRow = row.NonRecent;
    ScopeExit clearBrush([this] {
      FRowBrush = nullptr;
      FPaintingRareRow = false;
    });
    // The same condition as in calcItemRects, which left the gap this separator is drawn into.
    bool separated = link->BeginGroup() && i != FTopIndex && !(HasScrollUp() && i == FTopIndex + 1);
    if (separated) row.Separator = painter->DrawMenuSeparator(view, row, BarSize() == 0, r, DC);
    control->SetSeparatorRect(row.Separator, true);
    painter->DrawMenuRowExtras(view, row, BarSize() == 0, r, DC);
    int saved = SaveDC(DC);
    ScopeExit restore([DC, saved] { RestoreDC(DC, saved); });
    // A view cannot draw outside its row. The saved DC state also undoes whatever font, colour or
    // clipping the view leaves behind.
    IntersectClipRect(DC, r.left, r.top, r.right, r.bottom);
    control->Paint(DC, r, ptMenu);
    DrawCustomizingFrame(DC, control);
  }
}

// The side band inside the frame's one-pixel margin, painted by its owner's OnPaintBar.
void TdxBarSubMenuControl::paintBand(HDC DC) {
  Integer size = BarSize();
  if (size <= 0 || !HandleAllocated()) return;
  TRect r = Rect(1, 1, 1 + size, ClientHeight() - 1);
  // The canvas only borrows the DC for the event handler; it is detached again before the canvas
  // is destroyed.
  TCanvas canvas;
  canvas.SetHandle(DC);
  ScopeExit detach([&canvas] { canvas.SetHandle(nullptr); });
  int saved = SaveDC(DC);
  ScopeExit restore([DC, saved] { RestoreDC(DC, saved); });
  IntersectClipRect(DC, r.left, r.top, r.right, r.bottom);
  // PaintClient calls this from a scope guard, perhaps while another exception is on its way. An
  // exception leaving here would end the program, so it is handled on the spot.
  try {
    if (FPopupMenu) FPopupMenu->DoPaintBar(&canvas, r);
    else if (TdxBarSubItem* sub = subItemOf(FLinks)) sub->PaintBar(&canvas, r);
  } catch (...) {
    handleCallbackException();
  }
}

RTL_BEGIN_CLASS(TdxBarSubMenuControl)
  b.Message(WM_NCCALCSIZE, &TdxBarSubMenuControl::WMNCCalcSize);
  b.Message(WM_NCPAINT, &TdxBarSubMenuControl::WMNCPaint);
  b.Message(WM_NCHITTEST, &TdxBarSubMenuControl::WMNCHitTest);
  b.Message(WM_TIMER, &TdxBarSubMenuControl::WMTimer);
  b.Message(WM_MOUSELEAVE, &TdxBarSubMenuControl::WMMouseLeave);
  b.Message(WM_MOUSEACTIVATE, &TdxBarSubMenuControl::WMMouseActivate);
  b.Message(WM_PRINTCLIENT, &TdxBarSubMenuControl::WMPrintClient);
  b.Message(WM_WINDOWPOSCHANGED, &TdxBarSubMenuControl::WMWindowPosChanged);
  b.Message(WM_DESTROY, &TdxBarSubMenuControl::WMDestroy);
  // Posted by the growth's worker, so it arrives through the queue on the GUI thread, and
  // WMGrowthEnded compares the serial in WParam with the current growth.
  b.Message(TdxBarSubMenuControl::WM_GROWTHENDED, &TdxBarSubMenuControl::WMGrowthEnded);
RTL_END_CLASS

// --- Sub-items: the band and the tear-off.

void TCustomdxBarSubItem::PaintBar(TCanvas* Canvas, const TRect& R) {
  if (FOnPaintBar) FOnPaintBar(this, Canvas, R);
}

void TCustomdxBarSubItem::Detaching() {
  if (FOnDetaching) FOnDetaching(this);
}

// =======================================================================================
// Menu drawing
// =======================================================================================

void TdxBarItemControlPainter::DrawMenuItemHeader(const TdxBarItemControl*, HDC, bool, bool, bool, TRect&) const {}

void TdxBarItemControlStandardPainter::DrawMenuItemHeader(const TdxBarItemControl* Control, HDC DC, bool Down,
                                                          bool WithGlyph, bool Selected, TRect& R) const {
  dxBarDraw::columnMenuItemHeader(this, Control, DC, Down, WithGlyph, Selected, R);
}

// A shadow line above the first rarely-used row of a run and a highlight line above the
// first recent row after one; the rarely-used rows are inset by the menu's own background
// (A pixels at the left, 2 at the right) down to the client's bottom after the last one.
void TdxBarItemControlStandardPainter::DrawMenuRowExtras(const BarMenuView& Menu, const BarMenuRow& Row,
                                                         bool NoSideBand, const TRect& R, HDC DC) const {
  // Without a side band the inset covers one pixel left of the row; with one that pixel belongs to
  // the band and is left alone.
  Integer a = NoSideBand ? 1 : 0;
  HBRUSH background = Menu.Brush ? Menu.Brush : GetMenuBrush();
  auto fill = [DC](const TRect& Area, HBRUSH Brush) {
    if (Area.right > Area.left && Area.bottom > Area.top) FillRect(DC, &Area, Brush);
  };
  if (Row.StartsRun) {
    bool separated = !emptyRect(Row.Separator);
    // Where a recent run starts with a group separator, the highlight goes above the separator and
    // not between it and the row, so it closes off the rare rows directly.
    Integer y = !Row.NonRecent && separated ? Row.Separator.top - 1 : R.top - 1;
    fill(Rect(R.left - a, y, R.right + 1, y + 1), GetSysColorBrush(Row.NonRecent ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
  }
  if (!Row.NonRecent) return;
  if (Row.First && !Menu.HasDetachCaption) {
    fill(Rect(R.left - a, R.top - 1, R.right + 2, R.top), background);
    SetPixel(DC, R.right + 1, R.top - 2, GetSysColor(COLOR_BTNHIGHLIGHT));
  }
  // For a row at (3, 40) to (197, 60) without a side band, the strips are x from 2 to 3 and from
  // 197 to 199, which makes the lighter rows look sunk into the menu.
  fill(Rect(R.left - a, R.top, R.left, R.bottom), background);
  fill(Rect(R.right, R.top, R.right + 2, R.bottom), background);
  // Below the last rare row no further row would cover the lighter area, so the menu's background
  // is filled in down to the bottom of the client area.
  if (Row.Last) {
    fill(Rect(R.left - a, R.bottom, R.right + 2, Menu.Client.cy), background);
    if (a == 1) SetPixel(DC, R.left - 2, Menu.Client.cy - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  }
}

// =======================================================================================
// Drop-down buttons
// =======================================================================================

void TdxBarButton::SetDropDownMenu(TdxBarPopupMenu* Value) {
  // The button asks to be told when the menu is freed, and Notification then clears the pointer.
  // The old menu's request is withdrawn first, unless the same menu is set again.
  if (FDropDownMenu && FDropDownMenu != Value) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TdxBarButton::SetDropDownEnabled(bool Value) {
  if (FDropDownEnabled == Value) return;
  FDropDownEnabled = Value;
  if (!ComponentState().Contains(csLoading)) repaintViews();
}

void TdxBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

// The menu avoids the view on a bar that paints flat (menus never do), and aligns with the
// view's width beside a menu or vertical toolbar, with its height below a horizontal one.
void TdxBarButton::DropDown(TdxBarButtonControl* View, Integer X, Integer Y, bool ByMouse) {
  TdxBarPopupMenu* menu = FDropDownMenu;
  TCustomdxBarControl* bar = View ? View->Parent() : nullptr;
  if (!menu || !bar) return;
  TRect r = screenRectOf(bar, View->ItemLink()->ItemRect());
  TRect exclusion = !bar->IsMenu() && bar->Painter()->IsFlatPainting() ? r : Rect(0, 0, 0, 0);
  bool beside = bar->IsMenu() || bar->IsVertical();
  // Set only for the time of PopupEx; the guard clears it even if opening throws, so a later popup
  // at a free point does not take this bar for its owner.
  menu->SetDropDownOwner(bar);
  ScopeExit clear([menu] { menu->SetDropDownOwner(nullptr); });
  menu->PopupEx(X, Y, exclusion, ByMouse, beside ? r.right - r.left : 0, beside ? 0 : r.bottom - r.top);
  TdxBarSubMenuControl* window = menu->MenuWindow();
  // Without a window the menu did not open or has closed again, and DropDownMenu of the view then
  // resets its pressed state.
  if (!window) return;
  window->SetOwnerButtonControl(View);
  if (!ByMouse)
    if (TdxBarItemLink* first = window->ItemLinks()->FirstSelectable()) window->SelectControlByKey(first->Control());
  if (bar->IsMenu() && TCustomdxBarControl::IsBarControlAlive(bar)) bar->SetChildSubMenu(window);
}

bool TdxBarButtonControl::DropDownEnabled() const {
  auto* button = dynamic_cast<TdxBarButton*>(Item());
  return button && button->DropDownEnabled();
}

Integer TdxBarButtonControl::ArrowWidth() const {
  if (FParent && FParent->IsMenu())
    if (auto* menu = dynamic_cast<TdxBarSubMenuControl*>(FParent)) return menu->ArrowSize();
  return BarManager()->ArrowWidth();
}

bool TdxBarButtonControl::IsMouseOverArrow() const {
  if (ButtonStyle() != bsDropDown || !FParent || !FParent->HandleAllocated() || !FLink) return false;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(FParent->Handle(), &p);
  TRect r = FLink->ItemRect();
  // The arrow is the right end of the item: with an item from 100 to 140 and an arrow of 11 the
  // cursor has to be between 129 and 140.
  r.left = r.right - ArrowWidth();
  return PtInRect(&r, p) != 0;
}

TdxBarSubMenuControl* TdxBarButtonControl::DropDownMenuWindow() const {
  auto* button = dynamic_cast<TdxBarButton*>(Item());
  TdxBarPopupMenu* menu = button ? button->DropDownMenu() : nullptr;
  TdxBarSubMenuControl* window = menu ? menu->MenuWindow() : nullptr;
  // Several buttons may share one popup menu, so only the button that opened the present window
  // gets it as its own.
  return window && window->OwnerButtonControl() == this ? window : nullptr;
}

void TdxBarButtonControl::DropDownMenu(bool ByMouse) {
  auto* button = dynamic_cast<TdxBarButton*>(Item());
  if (FDroppedDown || !GetEnabled() || !button || !button->DropDownEnabled() || !button->DropDownMenu()) return;
  TCustomdxBarControl* bar = FParent;
  // Set before anything opens: a second call during the opening returns at the test above, and the
  // repaint below already draws the button pressed.
  FDroppedDown = true;
  // The menu takes the mouse from here on: the press the bar window began is over.
  bar->ForgetPressed();
  if (GetCapture() == bar->Handle()) ReleaseCapture();
  if (!Active()) TdxBarItemControl::DropDown(true);
  Repaint();
  TRect r = screenRectOf(bar, FLink->ItemRect());
  Integer x, y;
  if (bar->IsMenu()) {
    x = r.right;
    y = r.top - Painter()->GetMenuEdgeSize();
  } else if (bar->IsVertical()) {
    x = r.right;
    y = r.top;
  } else {
    x = r.left;
    y = r.bottom;
  }
  button->DropDown(this, x, y, ByMouse);
  if (!TCustomdxBarControl::IsBarControlAlive(bar) || !bar->HoldsControl(this)) return;
  // Nothing opened, or the menu closed again during its opening; the button must not stay drawn as
  // dropped down.
  if (!DropDownMenuWindow()) CloseDropDown();
  else if (Painter()->RedrawsAfterPopup()) Repaint();
}

void TdxBarButtonControl::CloseDropDown() {
  if (!FDroppedDown) return;
  // Cleared first, so a repeated call does nothing. The menu window calls this when it closes, and
  // the base class's CloseUp is used because this class's own version would try to close that
  // window again.
  FDroppedDown = false;
  if (FParent && TCustomdxBarControl::IsBarControlAlive(FParent) && FParent->HoldsControl(this)) {
    if (Active()) TdxBarItemControl::CloseUp(true);
    Repaint();
  }
}

void TdxBarButtonControl::CloseUp(bool ByMouse) {
  TdxBarItemControl::CloseUp(ByMouse);
  if (ButtonStyle() == bsDropDown && FDroppedDown)
    if (TdxBarSubMenuControl* window = DropDownMenuWindow()) window->CloseAndFree();
}

bool TdxBarButtonControl::WantsKey(Word Key) const {
  if (ButtonStyle() != bsDropDown || !FParent) return false;
  // In a menu Up and Down move between the rows, so Right opens the drop-down there; on a bar Up
  // and Down are free for it.
  return FParent->IsMenu() ? Key == VK_RIGHT : (Key == VK_UP || Key == VK_DOWN);
}

void TdxBarButtonControl::KeyDown(Word Key) {
  if (Key == VK_UP || Key == VK_DOWN || Key == VK_RIGHT) DropDownMenu(false);
}

// =======================================================================================
// Tear-off
// =======================================================================================

Integer TCustomdxBarSubItem::DetachingBar() const {
  if (ComponentState().Contains(csLoading)) return FLoadedDetachingBar;
  TdxBarManager* manager = BarManager();
  // The bar is kept as a pointer and its index looked up on demand, so the number stays right when
  // bars are added, removed or moved. -1 means no bar.
  if (!FDetachingBar || !manager) return -1;
  TdxBars* bars = manager->Bars();
  for (Integer i = 0; i < bars->Count(); ++i)
    if (bars->Items(i) == FDetachingBar) return i;
  return -1;
}

namespace {
// Holds each sub-item that points at a bar, so BarRemoved can clear the pointers without searching
// all items. SetDetachingBar keeps it in step: an item is taken out before it may be added, so it
// is in the list once at most.
std::vector<TCustomdxBarSubItem*>& detachingSubItems() {
  static std::vector<TCustomdxBarSubItem*> list;
  return list;
}
}  // namespace

void TCustomdxBarSubItem::SetDetachingBar(Integer Value) {
  // The bars may be read after the item: the index is checked once they are there.
  if (ComponentState().Contains(csLoading)) {
    FLoadedDetachingBar = Value;
    return;
  }
  TdxBarManager* manager = BarManager();
  Integer count = manager ? manager->Bars()->Count() : 0;
  // An index outside the present bars counts as none: with 3 bars, 3 and -2 both become -1.
  if (Value < -1 || Value >= count) Value = -1;
  if (Value == DetachingBar()) return;
  auto& list = detachingSubItems();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  FDetachingBar = Value >= 0 ? manager->Bars()->Items(Value) : nullptr;
  if (FDetachingBar) list.push_back(this);
}

void TCustomdxBarSubItem::Loaded() {
  TdxBarItem::Loaded();
  Integer index = FLoadedDetachingBar;
  // Reset before it is applied. By now the inherited Loaded must have ended the loading state, or
  // SetDetachingBar would merely store the number again.
  FLoadedDetachingBar = -1;
  SetDetachingBar(index);
}

void TCustomdxBarSubItem::BarRemoved(TdxBar* Bar) {
  auto& list = detachingSubItems();
  for (auto it = list.begin(); it != list.end();) {
    if ((*it)->FDetachingBar == Bar) {
      (*it)->FDetachingBar = nullptr;
      // erase returns the next position, so the iterator moves on only in the other branch;
      // stepping after an erase would skip an entry.
      it = list.erase(it);
    } else {
      ++it;
    }
  }
}

bool TdxBarSubMenuControl::onDragCaption(Integer X, Integer Y) const {
  if (!HandleAllocated()) return false;
  HWND window = const_cast<TdxBarSubMenuControl*>(this)->Handle();
  POINT p{X, Y};
  ::ClientToScreen(window, &p);
  RECT w;
  GetWindowRect(window, &w);
  TRect caption = DragCaptionRect();
  // The caption lies above the client area, so Y is negative there. The point goes through screen
  // coordinates to the window's own corner, in which DragCaptionRect is given.
  POINT inWindow{p.x - w.left, p.y - w.top};
  return PtInRect(&caption, inWindow) != 0;
}

void TdxBarSubMenuControl::setDragCaptionHot(bool Value) {
  if (FDragCaptionHot == Value || !HandleAllocated()) return;
  FDragCaptionHot = Value;
  // The frame is recalculated without drawing, and the redraw after it paints the frame and the
  // client area once, without erasing and so without flicker.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
  if (Value) {
    ::SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
    FManager->UpdateHint(true, cxGetResourceString(&dxSBAR_DRAGTOMAKEMENUFLOAT));
  } else if (!SelectedControl()) {
    FManager->UpdateHint(false, "");
  }
}

// The detaching bar follows the cursor once it has left the caption widened by 15 pixels;
// coming back into that area, or Esc, gives the menu back.
void TdxBarSubMenuControl::tearOff() {
  TdxBarSubItem* sub = subItemOf(FLinks);
  // Opener, parent, bar and manager are taken into locals, because closing the menu in the loop
  // below may free this object. From that point on the method uses none of its members.
  TdxBarSubItemControl* opener = FOwnerSubItem;
  TCustomdxBarControl* parent = ParentBarControl();
  if (!sub || !opener || !parent || !IsBarControlAlive(parent) || !parent->HandleAllocated()) return;
  TdxBar* bar = sub->DetachingBarObject();
  if (!bar) return;
  sub->Detaching();
  // The event handler may have closed the menu; then there is nothing left to tear off.
  if (!IsBarControlAlive(this)) return;
  TdxBarManager* manager = FManager;
  TRect area = DragCaptionRect();
  RECT w;
  GetWindowRect(Handle(), &w);
  OffsetRect(&area, w.left, w.top);
  InflateRect(&area, 15, 15);
  Integer captionHalf = manager->PainterClass()->GetCaptionHeight() / 2;
  // The parent window holds the mouse and not the menu, as the menu's window disappears once the
  // bar comes loose, and the capture would be lost with it.
  HWND captureWindow = parent->Handle();
  SetCapture(captureWindow);
  bool detached = false, dropped = false, reopen = false;
  // Puts the floating window with its caption under the cursor: a window 200 wide with the cursor
  // at 500 gets its left edge at 400. It moves the root window, in which a floating bar lies.
  auto moveBarTo = [&](POINT P) {
    if (TdxBarControl* window = bar->Control())
      if (window->HandleAllocated()) {
        HWND floating = GetAncestor(window->Handle(), GA_ROOT);
        RECT r;
        GetWindowRect(floating, &r);
        SetWindowPos(floating, nullptr, P.x - (r.right - r.left) / 2, P.y - captionHalf, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
  };
  MSG msg;
  // A position no cursor has, so the first mouse move is taken as a movement.
  POINT last{-100000, -100000};
  // A message loop of its own that runs until the button goes up, Esc is pressed, the cursor comes
  // back or something else takes the mouse. Other keys are swallowed, and messages that are
  // neither keys nor mouse moves are dispatched as usual.
  while (GetCapture() == captureWindow) {
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // The quit message belongs to the main loop, so it is posted again before this one ends.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
        msg.message == WM_SYSKEYUP || msg.message == WM_CHAR) {
      if (msg.wParam == VK_ESCAPE && (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP)) {
        reopen = true;
        break;
      }
      continue;
    }
    if (msg.message == WM_MOUSEMOVE) {
      POINT p;
      GetCursorPos(&p);
      if (p.x == last.x && p.y == last.y) continue;
      last = p;
      bool inside = PtInRect(&area, p) != 0;
      if (!detached && !inside) {
        detached = true;
        // The menu closes before its bar shows, since both present the same links. The parent menu
        // or bar stays open, as it holds the mouse.
        opener->CloseUp(true);
        // A docked bar is hidden before it is set floating, so it does not jump about on screen;
        // the block below then places it at the cursor and shows it.
        if (bar->DockingStyle() != dsNone) {
          bar->SetVisible(false);
          bar->SetDockingStyle(dsNone);
        }
        if (!bar->Visible()) {
          bar->SetFloatLeft(p.x - 100);
          bar->SetFloatTop(p.y - captionHalf);
          bar->SetVisible(true);
        }
        moveBarTo(p);
        // Closing the menu and showing the bar may have taken the mouse away.
        if (GetCapture() != captureWindow) SetCapture(captureWindow);
      } else if (detached && inside) {
        // Back in the caption's area the bar is hidden again and the loop ends; the menu is opened
        // anew at the end of the method.
        bar->SetVisible(false);
        detached = false;
        reopen = true;
        break;
      } else if (detached) {
        moveBarTo(p);
      }
      continue;
    }
    if (msg.message == WM_LBUTTONUP) {
      dropped = true;
      break;
    }
    DispatchQueuedMessage(msg);
  }
  if (GetCapture() == captureWindow) ReleaseCapture();
  // After a drop the bar stays and the rest of the open chain closes. If the loop ended in another
  // way, by Esc or a lost capture, the bar is hidden, so it does not stay half moved.
  if (detached && dropped) {
    if (TCustomdxBarControl* head = dxBarActiveBarControl()) head->HideAll();
  } else if (detached) {
    bar->SetVisible(false);
  }
  if (reopen && TCustomdxBarControl::IsBarControlAlive(parent) && parent->HoldsControl(opener) && !opener->GetSubMenu())
    opener->DropDown(true);
}
