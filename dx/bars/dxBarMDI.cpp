// dxBar, the main menu bar of an MDI frame: the caption buttons at the end of the bar (the
// minimize, restore and close buttons of a maximized MDI child, or a plain close button),
// the merging of the active child's main menu into the frame's main menu bar, and the
// sub-item that shows the child's system menu.
#include <algorithm>

#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarMDI.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarTypes.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Scoped.h"

namespace {

// An empty rectangle stands for "not there" in the caption button code: GetCaptionButtonRect
// returns one for a button the bar lacks, and its callers skip it.
bool hasNoArea(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// One caption button is held or hot at a time, over all bar windows.
struct CaptionButtonState {
  // Null while no bar has a held or hot button. Readers compare it with themselves before they
  // trust the other fields.
  TdxBarControl* bar = nullptr;
  // A button index from 0 to 2, or -1. A held button and a hot one exclude each other: setting
  // either puts the other back to -1.
  Integer pressed = -1;
  // Whether the cursor is still over the held button; it means nothing while pressed is -1.
  bool pressedHot = false;
  Integer hot = -1;
} captionButtons;

// Indexed by button: 0 minimizes, 1 restores, 2 closes. GetCaptionButtonRect and the painter call
// use the same numbering, so the order must not change.
constexpr UINT CaptionButtonCommand[3] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};

// Items made on the fly for the system-menu sub-item; each is freed once no link uses it.
// A watcher hears of items freed by their owner form first.
class TempItemWatcher : public TComponent {
public:
  TempItemWatcher() : TComponent(nullptr) {}
  std::vector<TdxBarItem*> items;

protected:
  // Deleting an item changes the list through this call, so code that deletes items must not be
  // iterating over it.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) items.erase(std::remove(items.begin(), items.end(), AComponent), items.end());
  }
};

// Lives from Register to Unregister. Outside that span the two functions for temporary items do
// nothing.
TempItemWatcher* tempItems = nullptr;


// The form the window belongs to when it is one of the class library's.
TCustomForm* formOfWindow(HWND Window) { return dynamic_cast<TCustomForm*>(FindControl(Window)); }

TdxBarManager* barManagerOfForm(TCustomForm* Form) {
  TdxBarManagerList* list = dxBarManagerList();
  return list && Form ? list->ManagerOf(Form) : nullptr;
}

// Turns the main menu bar's rebuilding off while its links change, and back as it was.
class MainMenuLock {
public:
  // Locks nest: an inner one finds the bar locked and puts that back, so only the outermost one
  // unlocks it. With KeepLocked the bar stays locked afterwards and an enclosing lock has to
  // restore it.
  explicit MainMenuLock(TdxBar* Bar, bool KeepLocked = false)
      : FBar(Bar), FWas(Bar && Bar->Lock()), FKeep(KeepLocked) {
    if (FBar) FBar->SetLock(true);
  }
  ~MainMenuLock() {
    if (FBar && !FKeep) FBar->SetLock(FWas);
  }
  // A copy would put the bar's state back a second time, perhaps in the middle of another change.
  MainMenuLock(const MainMenuLock&) = delete;
  MainMenuLock& operator=(const MainMenuLock&) = delete;

private:
  TdxBar* FBar;
  bool FWas, FKeep;
};

}  // namespace

void dxBarAddTemporaryItem(TdxBarItem* Item) {
  if (!tempItems || !Item) return;
  tempItems->items.push_back(Item);
  // The owner form may free the item at any time; this request is what brings the removal to the
  // watcher and keeps a dead pointer out of the list.
  Item->FreeNotification(tempItems);
}

// Collects first and deletes afterwards, since each deletion erases an entry from the watcher's
// list. The newest items go first. An item that loses its last link through these deletions waits
// for the next call.
void dxBarFreeUnusedTemporaryItems() {
  if (!tempItems) return;
  std::vector<TdxBarItem*> unused;
  for (auto it = tempItems->items.rbegin(); it != tempItems->items.rend(); ++it)
    if ((*it)->LinkCount() == 0) unused.push_back(*it);
  for (TdxBarItem* item : unused) delete item;
}

// =======================================================================================
// Caption buttons of the main menu bar
// =======================================================================================

bool TdxBarControl::HasMdiButtons() const {
  // The maximized flag and the child's handle are only as fresh as the last MDIChildActivated, so
  // the window is checked again here before its system menu is asked for.
  if (!FBar->IsMainMenu() || !FManager->IsMDIChildMaximized()) return false;
  HWND child = FManager->LastActiveMDIChild();
  return child && IsWindow(child) && GetSystemMenu(child, FALSE);
}

bool TdxBarControl::HasCaptionButtons() const {
  return HasMdiButtons() || (FBar->IsMainMenu() && FManager->ShowCloseButton());
}

// The horizontal room, with CaptionButtonAreaThickness giving the vertical one: a vertical bar
// counts its three buttons there and not here. The extra 2 is the gap before the close button, so
// buttons 16 wide take 3 * 16 + 2 = 50.
Integer TdxBarControl::CaptionButtonAreaLength() const {
  return HasMdiButtons() && !IsVertical() ? 3 * CaptionButtonWidth() + 2 : CaptionButtonWidth();
}

Integer TdxBarControl::CaptionButtonAreaThickness() const {
  return HasMdiButtons() && IsVertical() ? 3 * CaptionButtonHeight() + 2 : CaptionButtonHeight();
}

// Worked out as for a horizontal bar (along the line, across it) and turned for a vertical
// one. A wrapping bar puts the buttons at its far edge across unless a link of the last
// line reaches into their band; then they centre on that line.
TRect TdxBarControl::GetCaptionButtonRect(Integer Index) const {
  if (Index < 0 || Index > 2 || !HasCaptionButtons()) return Rect(0, 0, 0, 0);
  bool mdi = HasMdiButtons();
  // Without a child's buttons only the plain close button exists, and it keeps index 2.
  if (!mdi && Index != 2) return Rect(0, 0, 0, 0);
  auto* self = const_cast<TdxBarControl*>(this);
  TRect client = self->ClientRect();
  bool vertical = IsVertical();
  Integer length = vertical ? client.bottom : client.right;
  Integer thickness = vertical ? client.right : client.bottom;
  // A docked bar with a mark keeps MarkSize free at its end, so the buttons stop before it.
  if (!IsFloating() && FHasMark) length -= MarkSize;
  Integer w = CaptionButtonWidth(), h = CaptionButtonHeight();
  // With a length of 200 and buttons 16 wide, the three start at 150, 166 and 184, and the last
  // ends at 200. The plain close button also starts at 184.
  Integer x = mdi ? length - (3 * w + 2) + Index * w + (Index == 2 ? 2 : 0) : length - w;
  Integer y = (thickness - h) / 2;
  if (IsWrapping()) {
    bool reaches = false;
    if (FLinks)
      for (TdxBarItemLink* link : FLinks->ShownLinks()) {
        const TRect& r = link->ItemRect();
        if (hasNoArea(r)) continue;
        // On a vertical bar the lines count from the right edge, so the distance across is
        // measured from there.
        Integer from = vertical ? thickness - r.right : r.top, to = vertical ? thickness - r.left : r.bottom;
        // Only links that start on the last line count, and only if they end inside the lowest h
        // pixels. With a thickness of 44, h of 14 and a last line from 22 to 44, a link filling
        // that line reaches past 30, so the buttons move from y = 30 to 22 + (22 - 14) / 2 = 26.
        if (from >= FLastLineOffset && to > thickness - h) reaches = true;
      }
    y = reaches ? FLastLineOffset + (FLastLineThickness - h) / 2 : thickness - h;
  }
  TRect r = Bounds(x, y, w, h);
  // A quarter turn: the position along the line becomes the vertical one, and the offset across
  // counts from the right edge. With a thickness of 30, (184, 8, 200, 22) becomes (8, 184, 22,
  // 200).
  if (vertical) return Rect(thickness - r.bottom, r.left, thickness - r.top, r.right);
  return r;
}

bool TdxBarControl::IsCaptionButtonEnabled(Integer Index) const {
  // Restore is enabled without asking the menu; the other two follow the child's system menu.
  if (Index == 1) return true;
  if (!HasMdiButtons()) return Index == 2;
  HMENU menu = GetSystemMenu(FManager->LastActiveMDIChild(), FALSE);
  UINT state = menu ? GetMenuState(menu, CaptionButtonCommand[Index], MF_BYCOMMAND) : static_cast<UINT>(-1);
  // GetMenuState answers -1 for a command the menu lacks. That value has every bit set, so it is
  // told apart before the flags are tested, and the button counts as disabled.
  return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

// The index of the button under P, enabled or not, or -1. The two-pixel gap before the close
// button belongs to none.
Integer TdxBarControl::CaptionButtonAt(const TPoint& P) const {
  if (!HasCaptionButtons()) return -1;
  for (Integer i = 0; i < 3; ++i) {
    TRect r = GetCaptionButtonRect(i);
    if (!hasNoArea(r) && PtInRect(&r, P)) return i;
  }
  return -1;
}

Integer TdxBarControl::PressedCaptionButton() const { return captionButtons.bar == this ? captionButtons.pressed : -1; }
Integer TdxBarControl::HotCaptionButton() const { return captionButtons.bar == this ? captionButtons.hot : -1; }

void TdxBarControl::DrawCaptionButtons(HDC DC) {
  if (!HasCaptionButtons()) return;
  for (Integer i = 0; i < 3; ++i) {
    TRect r = GetCaptionButtonRect(i);
    if (hasNoArea(r)) continue;
    bool pressed = PressedCaptionButton() == i;
    // A held button looks hot only while the cursor is over it, so dragging off shows that a
    // release would do nothing.
    bool hot = pressed ? captionButtons.pressedHot : HotCaptionButton() == i;
    Painter()->DrawMDIButton(this, i, r, DC, pressed, hot, IsCaptionButtonEnabled(i));
  }
}

bool TdxBarControl::CaptionButtonsMouseDown(const TPoint& P) {
  Integer button = CaptionButtonAt(P);
  if (button < 0) return false;
  // A press on a disabled button is used up without effect, so it does not go on to whatever else
  // the bar would do with it.
  if (!IsCaptionButtonEnabled(button)) return true;
  captionButtons = CaptionButtonState{this, button, true, -1};
  // With the capture, the release reaches MouseUp even when it happens outside the window.
  SetCapture(Handle());
  Invalidate();
  return true;
}

// While a button is held, only its own look can change and the move is reported as used. Otherwise
// the hot button is tracked and the result is false, so the caller can go on with the move.
bool TdxBarControl::CaptionButtonsMouseMove(const TPoint& P) {
  Integer under = CaptionButtonAt(P);
  if (PressedCaptionButton() >= 0) {
    bool hot = under == captionButtons.pressed;
    if (hot != captionButtons.pressedHot) {
      captionButtons.pressedHot = hot;
      Invalidate();
    }
    return true;
  }
  if (under >= 0 && !IsCaptionButtonEnabled(under)) under = -1;
  if (under != HotCaptionButton()) {
    // The other bar must reset itself before the shared state is overwritten: ResetCaptionButtons
    // does nothing for a bar that no longer owns the state, and its old hot button would stay
    // painted.
    if (captionButtons.bar && captionButtons.bar != this) captionButtons.bar->ResetCaptionButtons();
    captionButtons = CaptionButtonState{under >= 0 ? this : nullptr, -1, false, under};
    Invalidate();
  }
  return false;
}

TdxBarControl* TdxBarControl::CaptionButtonsBar() { return captionButtons.bar; }
bool TdxBarControl::CaptionButtonHeld() { return captionButtons.bar && captionButtons.pressed >= 0; }

// Forgets the held or hot button without running it. It does nothing when the state belongs to
// another bar, so it can be called at any time.
void TdxBarControl::ResetCaptionButtons() {
  if (captionButtons.bar != this) return;
  bool held = captionButtons.pressed >= 0;
  // Cleared before the capture is released, because ReleaseCapture notifies the window at once and
  // code running then must find no button held.
  captionButtons = CaptionButtonState{};
  if (held && HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  if (HandleAllocated()) Invalidate();
}

// A release over the button held down runs it: the child's system command, or the
// manager's close-button event. The command is posted: it may restore or close the child,
// which rebuilds this bar.
void TdxBarControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Sizing an edit takes the release before the caption buttons; only the left button completes it
  // with success.
  if (FEditSizing) {
    trackEditSizing(X, true);
    endEditSizing(Button == mbLeft);
    return;
  }
  Integer pressed = PressedCaptionButton();
  if (pressed < 0) {
    TCustomdxBarControl::MouseUp(Button, Shift, X, Y);
    return;
  }
  bool run = Button == mbLeft && CaptionButtonAt(Point(X, Y)) == pressed;
  // The button is let go before its command runs and also when it will not run, as after a release
  // elsewhere or with another mouse button.
  ResetCaptionButtons();
  if (!run) return;
  if (HasMdiButtons())
    PostMessageA(FManager->LastActiveMDIChild(), WM_SYSCOMMAND, CaptionButtonCommand[pressed], 0);
  else
    FManager->DoCloseButtonClick();
}

void TdxBarControl::WMCancelMode(TMessage& Message) {
  endEditSizing(false);
  ResetCaptionButtons();
  INHERITED_MESSAGE(Message);
}

// =======================================================================================
// MDI menu merging
// =======================================================================================

HWND TdxBarManager::GetActiveMDIChild() const {
  auto* form = dynamic_cast<TForm*>(FOwnerForm);
  // Only a form with an MDI client window can have children; for others there is no active child.
  if (!form || !form->ClientHandle()) return nullptr;
  return reinterpret_cast<HWND>(SendMessageA(form->ClientHandle(), WM_MDIGETACTIVE, 0, 0));
}

// Compares the active child with the one seen last. For the same child only a change of its
// maximized state matters; for a new one the old child's menu is taken out before the new one goes
// in. The last child is stored at the end, since the unmerging still needs it.
void TdxBarManager::MDIChildActivated() {
  if (IsDestroying() || !FBars) return;
  HWND active = GetActiveMDIChild();
  bool wasMaximized = FMdiChildMaximized;
  FMdiChildMaximized = active && IsZoomed(active);
  TdxBar* main = MainMenuBar();
  {
    // The inner block ends the lock before the bar is rebuilt below.
    MainMenuLock lock(main);
    if (active == FLastActiveMDIChild) {
      // With FAlwaysMerge the child's links stay on the bar whatever its size, so only the
      // system-menu item comes or goes.
      if (wasMaximized != FMdiChildMaximized) MergeChildMenu(active, FMdiChildMaximized, FAlwaysMerge, false);
    } else {
      // This must come first: the system-menu item is looked for at link 0 only, and
      // FChildMenuBarWasVisible has room for one child, so merging the new child would overwrite
      // what the old one needs.
      MergeChildMenu(FLastActiveMDIChild, false, false, true);
      MergeChildMenu(active, true, false, false);
    }
  }
  FLastActiveMDIChild = active;
  // The caption buttons come or go.
  if (wasMaximized != FMdiChildMaximized && main && main->Control()) main->Control()->Rebuild();
}

void TdxBarManager::setChildMenuBarVisible(TdxBarManager* Child, bool Visible) {
  TdxBar* bar = Child->MainMenuBar();
  TCustomForm* form = Child->OwnerForm();
  if (!bar || !form) return;
  // The child keeps its window where it is while its bar goes or comes.
  RECT before{};
  bool hasWindow = form->HandleAllocated();
  if (hasWindow) GetWindowRect(form->WindowHandle(), &before);
  bar->SetVisible(Visible);
  if (hasWindow) {
    RECT after{};
    GetWindowRect(form->WindowHandle(), &after);
    if (!EqualRect(&before, &after)) {
      POINT tl{before.left, before.top};
      // GetWindowRect gives screen coordinates, while SetWindowPos places a child window in its
      // parent's client coordinates.
      ScreenToClient(GetParent(form->WindowHandle()), &tl);
      SetWindowPos(form->WindowHandle(), nullptr, tl.x, tl.y, before.right - before.left, before.bottom - before.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

// Puts a child's menu on the main menu bar or takes it off. The system-menu item is dealt with
// first, so a child without a bar manager of its own still gets one when maximized. A null or dead
// window, or one that is not a form of the class library, changes nothing.
void TdxBarManager::MergeChildMenu(HWND ChildWindow, bool Merge, bool SystemMenuOnly, bool KeepLocked) {
  TdxBar* main = MainMenuBar();
  TCustomForm* childForm = ChildWindow && IsWindow(ChildWindow) ? formOfWindow(ChildWindow) : nullptr;
  if (!main || !childForm) return;
  if (Merge && IsZoomed(ChildWindow)) AddSystemMenuItem(ChildWindow);
  else if (!Merge) RemoveSystemMenuItem();
  if (SystemMenuOnly) return;
  TdxBarManager* child = barManagerOfForm(childForm);
  if (!child || child == this || !child->MainMenuBar()) return;
  TdxBar* childBar = child->MainMenuBar();
  if (Merge) {
    if (!FAlwaysMerge && !IsZoomed(ChildWindow)) return;
    // Noted before the bar is hidden below, so that unmerging does not show a bar that was hidden
    // already.
    FChildMenuBarWasVisible = childBar->Visible();
    if (FOnMenuMerge) {
      // A handler replaces the default merging altogether. On unmerging it is called after the
      // child's links have been removed.
      FOnMenuMerge(this, child, true);
    } else {
      MainMenuLock lock(main);
      TdxBarItemLinks* links = childBar->ItemLinks();
      std::vector<TdxBarItemLink*> canShow(links->CanShowLinks());
      // The new links are appended, so they follow the main menu's own and the system-menu item at
      // index 0.
      for (TdxBarItemLink* link : canShow) main->ItemLinks()->Add()->Assign(link);
    }
    setChildMenuBarVisible(child, false);
    return;
  }
  {
    MainMenuLock lock(main, KeepLocked);
    TdxBarItemLinks* links = main->ItemLinks();
    // Runs backwards because each deletion shifts the links after it. Merged links are recognised
    // by their item, which belongs to the child's manager.
    for (Integer i = links->Count() - 1; i >= 0; --i) {
      TdxBarItem* item = links->Items(i)->Item();
      if (item && item->BarManager() == child) delete links->Items(i);
    }
  }
  if (FOnMenuMerge) FOnMenuMerge(this, child, false);
  // With FAlwaysMerge the child's own bar stays hidden even after its links are gone from the main
  // menu.
  if (!FAlwaysMerge && !childBar->Visible() && FChildMenuBarWasVisible) setChildMenuBarVisible(child, true);
}

void TdxBarManager::AddSystemMenuItem(HWND ChildWindow) {
  TdxBar* main = MainMenuBar();
  if (!main || !GetSystemMenu(ChildWindow, FALSE)) return;
  MainMenuLock lock(main);
  // Must run before the new item is made: until that item has a link it counts as unused and would
  // be freed here.
  dxBarFreeUnusedTemporaryItems();
  auto* item = new TSystemMenuSubItem(FOwnerForm);
  dxBarAddTemporaryItem(item);
  item->SetChildWindow(ChildWindow);
  TdxBarItemLink* link = main->ItemLinks()->Add();
  // RemoveSystemMenuItem looks at the first link only, so the item has to stand at index 0.
  link->SetIndex(0);
  link->SetItem(item);
}

void TdxBarManager::RemoveSystemMenuItem() {
  TdxBar* main = MainMenuBar();
  if (!main || main->ItemLinks()->Count() == 0) return;
  auto* item = dynamic_cast<TSystemMenuSubItem*>(main->ItemLinks()->Items(0)->Item());
  if (!item) return;
  MainMenuLock lock(main);
  delete item;
  // Runs after the item is gone, to free the menu entries that are left without a link.
  dxBarFreeUnusedTemporaryItems();
}

// =======================================================================================
// The system-menu sub-item
// =======================================================================================

RTL_BEGIN_CLASS(TSystemMenuSubItem)
RTL_END_CLASS

TSystemMenuSubItem::TSystemMenuSubItem(TComponent* AOwner) : TdxBarSubItem(AOwner) {}

// The menu shows the child's system menu as it is when it opens.
void TSystemMenuSubItem::Popup() {
  dxBarFreeUnusedTemporaryItems();
  // Unlinks the entries of the last opening, so the call that follows can free those no other link
  // uses.
  ItemLinks()->Clear();
  dxBarFreeUnusedTemporaryItems();
  if (FChildWindow && IsWindow(FChildWindow))
    if (HMENU menu = GetSystemMenu(FChildWindow, FALSE)) BuildFromMenu(this, menu);
  TdxBarSubItem::Popup();
}

void TSystemMenuSubItem::CommandClick(TObject* Sender) {
  // The sender's Tag is the command number BuildFromMenu stored. The child may have gone while the
  // menu was open, so its window is checked again.
  auto* item = dynamic_cast<TComponent*>(Sender);
  if (item && FChildWindow && IsWindow(FChildWindow))
    PostMessageA(FChildWindow, WM_SYSCOMMAND, static_cast<WPARAM>(item->Tag()), 0);
}

namespace {
// BuildFromMenu takes the bitmap value less 8 as the index, so 10 gives DXBARMAXIMIZE; the order
// must follow the system's numbering.
const char* const SystemBitmapNames[4] = {"DXBARCLOSE", "DXBARRESTORE", "DXBARMAXIMIZE", "DXBARMINIMIZE"};

// The entry's check-mark bitmap (or its own bitmap) copied into Glyph.
void copyBitmapInto(HBITMAP Source, TBitmap* Glyph) {
  BITMAP info{};
  // A null handle, or one that GetObject cannot describe, leaves Glyph as it was, which lets the
  // caller try another bitmap.
  if (!Source || !GetObjectA(Source, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  Glyph->SetSize(info.bmWidth, info.bmHeight);
  MemoryDC source(Glyph->Canvas()->Handle());
  GdiSelection select(source, Source);
  BitBlt(Glyph->Canvas()->Handle(), 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
}
}  // namespace

// Calls itself for nested menus. Every button, however deep, reports to this object and so reaches
// the same child window. Nested sub-items are plain ones, filled here with the rest and not when
// they open. A failed count of -1 adds nothing.
void TSystemMenuSubItem::BuildFromMenu(TdxBarSubItem* SubItem, HMENU Menu) {
  char text[1024];
  bool beginGroup = false;
  Integer count = GetMenuItemCount(Menu);
  for (Integer i = 0; i < count; ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE;
    info.dwTypeData = text;
    // Set anew on each pass, since GetMenuItemInfo overwrites it with the length of the text it
    // found.
    info.cch = sizeof(text);
    // Keeps the previous entry's text from showing up as the caption of an entry that supplies
    // none.
    text[0] = 0;
    GetMenuItemInfoA(Menu, static_cast<UINT>(i), TRUE, &info);
    if (info.fType & MFT_SEPARATOR) {
      // A separator becomes no item but marks the next link as the start of a group. Several in a
      // row count once, and one at the end leaves no trace.
      beginGroup = true;
      continue;
    }
    std::string full;
    if (info.fType & MFT_BITMAP) {
      // For a bitmap entry dwTypeData comes back holding the bitmap's handle and not text, so the
      // text is asked for separately.
      if (GetMenuStringA(Menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION) > 0) full = text;
    } else {
      full = text;
    }
    std::string caption = full, shortCut;
    // Menu text carries its shortcut after a tab: "&Close\tAlt+F4" gives the caption "&Close" and
    // the shortcut "Alt+F4".
    if (auto tab = full.find('\t'); tab != std::string::npos) {
      caption = full.substr(0, tab);
      shortCut = full.substr(tab + 1);
    }
    TdxBarItem* item;
    if (info.hSubMenu) {
      auto* sub = new TdxBarSubItem(SubItem->Owner());
      dxBarAddTemporaryItem(sub);
      BuildFromMenu(sub, info.hSubMenu);
      item = sub;
    } else {
      auto* button = new TdxBarButton(SubItem->Owner());
      dxBarAddTemporaryItem(button);
      button->SetTag(static_cast<NativeInt>(info.wID));
      button->SetOnClick(TNotifyEvent(this, &TSystemMenuSubItem::CommandClick));
      if (info.fState & MFS_CHECKED) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
      }
      item = button;
    }
    item->SetCaption(caption);
    item->SetEnabled(!(info.fState & (MFS_GRAYED | MFS_DISABLED)));
    // The entry's item bitmap: the system's close, restore, maximize and minimize pictures
    // (HBMMENU_POPUP_CLOSE .. HBMMENU_POPUP_MINIMIZE) have glyphs of their own.
    auto bitmapValue = reinterpret_cast<UINT_PTR>(info.hbmpItem);
    if (bitmapValue >= 8 && bitmapValue <= 11) {
      if (HBITMAP system = LoadBitmapA(GetModuleHandleA(nullptr), SystemBitmapNames[bitmapValue - 8]))
        item->Glyph()->SetHandle(system);
    } else {
      copyBitmapInto((info.fState & MFS_CHECKED) ? info.hbmpChecked : info.hbmpUnchecked, item->Glyph());
      if (item->Glyph()->Empty() && (info.fType & MFT_BITMAP))
        copyBitmapInto(reinterpret_cast<HBITMAP>(info.dwTypeData), item->Glyph());
    }
    item->SetShortCut(TextToShortCut(shortCut));
    TdxBarItemLink* link = SubItem->ItemLinks()->Add();
    link->SetItem(item);
    link->SetBeginGroup(beginGroup);
    beginGroup = false;
  }
}

// --- Its view: the child's small icon.

RTL_BEGIN_CLASS(TSystemMenuSubItemControl)
RTL_END_CLASS

HWND TSystemMenuSubItemControl::ChildWindow() const {
  auto* item = dynamic_cast<TSystemMenuSubItem*>(Item());
  return item ? item->ChildWindow() : nullptr;
}

bool TSystemMenuSubItemControl::CanSelect() const { return BarManager() && !BarManager()->IsCustomizing(); }

void TSystemMenuSubItemControl::Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) {
  if (hasNoArea(R) || !Parent()) return;
  // Painted before the icon is looked for, so a child without one leaves a clean background and
  // not old pixels.
  Parent()->DrawBackground(DC, R, Parent()->BackgroundBrush());
  HWND child = ChildWindow();
  if (!child || !IsWindow(child)) return;
  auto icon = reinterpret_cast<HICON>(SendMessageA(child, WM_GETICON, ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<HICON>(SendMessageA(child, WM_GETICON, ICON_BIG, 0));
  if (!icon) return;
  // The icon from WM_GETICON belongs to the child's window and must not be destroyed; the 16 by 16
  // copy is ours and is destroyed after drawing.
  HICON iconCopy = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 16, 16, LR_COPYFROMRESOURCE));
  if (!iconCopy) return;
  Integer x = R.left + (R.right - R.left - 16) / 2, y = R.top + (R.bottom - R.top - 16) / 2;
  DrawIconEx(DC, x, y, iconCopy, 16, 16, 0, nullptr, DI_NORMAL);
  DestroyIcon(iconCopy);
}

// A double click runs the system menu's default command (closing the child).
void TSystemMenuSubItemControl::DblClick() {
  // Read before HideAll, so that nothing of this control is needed once the menus have closed.
  HWND child = ChildWindow();
  if (TdxBarManager* manager = BarManager()) manager->HideAll();
  if (!child || !IsWindow(child)) return;
  HMENU menu = GetSystemMenu(child, FALSE);
  UINT command = menu ? GetMenuDefaultItem(menu, FALSE, 0) : static_cast<UINT>(-1);
  // A menu without a default item answers -1, and then nothing is posted.
  if (command != static_cast<UINT>(-1)) PostMessageA(child, WM_SYSCOMMAND, command, 0);
}

namespace dxBarMDI {

void Register() {
  // The watcher has to exist before any system-menu item is made; without it dxBarAddTemporaryItem
  // ignores the item.
  tempItems = new TempItemWatcher();
  dxBarRegisterItem(TSystemMenuSubItem::StaticClass(), [](TdxBarItemLink* Link) -> std::unique_ptr<TdxBarItemControl> {
    return std::make_unique<TSystemMenuSubItemControl>(Link);
  });
}

void Unregister() {
  dxBarUnregisterItem(TSystemMenuSubItem::StaticClass());
  delete tempItems;
  // Cleared so that later calls for temporary items do nothing. Items still alive are not freed
  // here and remain with their owner.
  tempItems = nullptr;
}

}  // namespace dxBarMDI
