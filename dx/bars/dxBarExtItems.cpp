// The bar items with an in-place window (edit and combo items and their views, the
// combo's drop-down list), the container and list items whose links are generated when
// they open, and the item groups.
#include <algorithm>

#include "cx/foundation/cxClasses.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarContainerItems.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarCustomizing.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarLookPainters.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarStrs.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxBarWindowItems.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool isEmptyRect(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// The size of "0" in the manager's bar font.
TSize zeroSize(const TCustomdxBarControl* Bar) {
  HDC dc = GetDC(nullptr);
  ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
  HFONT font = Bar && Bar->BarManager() ? Bar->BarManager()->FontHandle() : nullptr;
  GdiSelection select(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, "0", 1, &size);
  return TSize{size.cx, size.cy};
}

// Font takes a copy of the manager's bar font: a font adopts the handle it is given and
// frees it, and the manager's stays the manager's.
void takeBarFont(TFont* Font, TdxBarManager* Manager) {
  LOGFONTA lf{};
  if (!Manager || GetObjectA(Manager->FontHandle(), sizeof(lf), &lf) != sizeof(lf)) return;
  TColor color = Font->Color();
  Font->SetHandle(CreateFontIndirectA(&lf));
  Font->SetColor(color);
}

Integer textWidthIn(const TCustomdxBarControl* Bar, const std::string& Text) {
  HDC dc = GetDC(nullptr);
  ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
  HFONT font = Bar && Bar->BarManager() ? Bar->BarManager()->FontHandle() : nullptr;
  GdiSelection select(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
  return size.cx;
}

TShiftState currentShift() {
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift << ssShift;
  if (GetKeyState(VK_CONTROL) < 0) shift << ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift << ssAlt;
  return shift;
}

bool noShiftKeys() { return GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0; }

std::string upper(const std::string& S) { return AnsiUpperCase(S); }

// The signed coordinates a mouse message carries.
Integer lparamX(LPARAM L) { return static_cast<short>(LOWORD(L)); }
Integer lparamY(LPARAM L) { return static_cast<short>(HIWORD(L)); }

// Every link that stands for another: a source link that goes clears them.
std::vector<TdxBarItemLink*>& standingLinks() {
  static std::vector<TdxBarItemLink*> list;
  return list;
}

}  // namespace

Integer dxBarEditHeight(const TCustomdxBarControl* Bar) {
  return Bar->Painter()->GetEditHeight(zeroSize(Bar).cy);
}

Integer dxBarComboButtonWidth(const TCustomdxBarControl* Bar) {
  return Bar->Painter()->GetComboButtonWidth(zeroSize(Bar).cx);
}

// =======================================================================================
// Painters: the edit and combo parts
// =======================================================================================

void TdxBarItemControlPainter::GetEditColors(const TdxBarItemControl* Control, COLORREF& Text,
                                             COLORREF& Background) const {
  if (Control->GetEnabled()) {
    Text = GetSysColor(COLOR_WINDOWTEXT);
    Background = GetSysColor(COLOR_WINDOW);
    return;
  }
  Text = GetSysColor(COLOR_GRAYTEXT);
  LOGBRUSH lb{};
  HBRUSH brush = Control->Parent() ? Control->Parent()->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
  GetObjectA(brush, sizeof(lb), &lb);
  Background = lb.lbColor;
}

// A sunken edge around a selected view; otherwise the face ring, then a second ring in
// the window colour (the highlight colour when disabled).
void TdxBarItemControlPainter::DrawEditFrame(const TdxBarItemControl* Control, HDC DC, bool Selected,
                                             TdxBarPaintType PaintType, TRect& R) const {
  TCustomdxBarControl* bar = Control->Parent();
  HBRUSH background = bar->BackgroundBrush();
  if (Selected) {
    RECT r = R;
    DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT);
  } else {
    FrameFace(Control, DC, false, background, R);
  }
  InflateRect(&R, -1, -1);
  HBRUSH ring = Control->GetEnabled() ? GetSysColorBrush(COLOR_WINDOW) : GetSysColorBrush(COLOR_BTNHIGHLIGHT);
  bool plain = Selected || !Control->GetEnabled();
  if (plain) FrameRect(DC, &R, ring);
  else FrameFace(Control, DC, false, ring, R);
  InflateRect(&R, -1, -1);
}

void TdxBarItemControlPainter::DrawEditCaption(const TdxBarItemControl* Control, HDC DC, bool Selected,
                                               TdxBarPaintType PaintType, TRect& R) const {
  TCustomdxBarControl* bar = Control->Parent();
  std::string caption = Control->GetCaption();
  Integer width = textWidthIn(bar, RemoveAmpersands(caption));
  TRect captionRect = R;
  captionRect.right = R.left + width + 2;
  bool inMenu = PaintType == ptMenu;
  HBRUSH brush = Selected && inMenu ? GetSelectedBrush(bar) : bar->BackgroundBrush();
  FillFace(Control, DC, inMenu && Selected, brush, captionRect);
  DrawCaption(Control, DC, false, true, false, Selected && inMenu, Control->GetEnabled(), 2, captionRect, caption);
  TRect gap = R;
  gap.left = captionRect.right;
  gap.right = std::min<Integer>(R.right, gap.left + 4);
  FillFace(Control, DC, false, bar->BackgroundBrush(), gap);
  R.left = gap.right;
}

void TdxBarItemControlPainter::DrawEditContent(const TdxBarItemControl* Control, HDC DC, bool Show,
                                               const TRect& R) const {
  if (isEmptyRect(R)) return;
  auto* edit = dynamic_cast<TdxBarEdit*>(Control->Item());
  if (!edit || (!Show && !Control->GetEnabled())) {
    FillRect(DC, &R, Control->Parent()->BackgroundBrush());
    return;
  }
  COLORREF text, background;
  GetEditColors(Control, text, background);
  int saved = SaveDC(DC);
  ScopeExit restore([DC, saved] { RestoreDC(DC, saved); });
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  TCanvas canvas;
  canvas.SetHandle(DC);
  ScopeExit detach([&canvas] { canvas.SetHandle(nullptr); });
  canvas.Brush()->SetColor(static_cast<TColor>(background));
  takeBarFont(canvas.Font(), Control->BarManager());
  canvas.Font()->SetColor(static_cast<TColor>(text));
  edit->DrawValue(const_cast<TdxBarItemControl*>(Control), &canvas, R, Control->ItemLink());
}

// The text shown is the one being edited for the view being edited, else the item's.
void TdxBarItemControlPainter::DrawEditText(const TdxBarItemControl* Control, TdxBarEdit* Item, TCanvas* Canvas,
                                            const TRect& R) const {
  Canvas->FillRect(R);
  TRect r = R;
  r.left += 2;
  r.right -= 2;
  AdjustEditTextRect(r);
  std::string text = Item->Text();
  if (Item->EditingLink() && Item->EditingLink() == Control->ItemLink()) Item->CurrentText(text);
  HDC dc = Canvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  RECT rr = r;
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rr, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
}

void TdxBarItemControlPainter::SelectEditText(const TdxBarItemControl*, HWND EditWindow, bool) const {
  SendMessageA(EditWindow, EM_SETSEL, 0, -1);
}

TRect TdxBarItemControlPainter::DrawComboButton(const TdxBarItemControl* Control, HDC, TdxBarPaintType, bool,
                                                const TRect& R) const {
  TRect part = R;
  part.left = std::max<Integer>(R.left, R.right - dxBarComboButtonWidth(Control->Parent()));
  return part;
}

void TdxBarItemControlPainter::DrawComboListItem(TdxBarCustomCombo* Combo, TCanvas* Canvas, Integer Index,
                                                 const TRect& R, TOwnerDrawState, bool) const {
  std::string text = Index < 0 ? Combo->Text()
                     : Index < Combo->Items()->Count() ? Combo->Items()->Strings(Index)
                                                        : std::string();
  Canvas->FillRect(R);
  Canvas->TextOut(R.left + 2, R.top, text);
}

void TdxBarItemControlStandardPainter::DrawListBorder(const TdxBarDropDownListBox*, HDC DC, const TRect& R) const {
  RECT r = R;
  DrawEdge(DC, &r, EDGE_RAISED, BF_RECT);
}

void TdxBarItemControlStandardPainter::SetEditMargins(const TdxBarItemControl*, HWND EditWindow) const {
  SendMessageA(EditWindow, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(2, 2));
}

// A raised (pressed: sunken) button in the rightmost combo-button-width pixels, a line left
// of it, and a down arrow centred in it.
TRect TdxBarItemControlStandardPainter::DrawComboButton(const TdxBarItemControl* Control, HDC DC,
                                                        TdxBarPaintType PaintType, bool Selected,
                                                        const TRect& R) const {
  TRect part = TdxBarItemControlPainter::DrawComboButton(Control, DC, PaintType, Selected, R);
  bool enabled = Control->GetEnabled();
  bool pressed = false;
  if (auto* combo = dynamic_cast<const TCustomdxBarComboControl*>(Control)) pressed = combo->DroppedDown();
  COLORREF color;
  HBRUSH brush;
  GetComboButtonColors(Control, PaintType, color, brush, pressed, Selected, enabled);
  HBRUSH background = Control->Parent()->BackgroundBrush();
  HBRUSH line;
  RECT r = part;
  if (Selected && enabled) {
    DrawEdge(DC, &r, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    line = background;
  } else {
    line = enabled ? GetSysColorBrush(COLOR_BTNHIGHLIGHT) : background;
    FrameRect(DC, &r, line);
  }
  RECT column{part.left - 1, part.top, part.left, part.bottom};
  if (column.left >= R.left - 1) FillRect(DC, &column, line);
  TRect inner = part;
  InflateRect(&inner, -1, -1);
  FillRect(DC, &inner, brush);
  if (pressed) OffsetRect(&inner, 1, 1);
  // The arrow is half the part wide, made odd.
  Integer d = (part.right - part.left) / 2;
  if (d % 2 == 0) ++d;
  DrawArrowSized(DC, inner, (d + 1) / 2, true, enabled, false, enabled);
  return part;
}

// =======================================================================================
// Window items
// =======================================================================================

RTL_BEGIN_CLASS(TdxBarWindowItem)
  using T = TdxBarWindowItem;
  PUBLISH(Text);
  PUBLISH(OnChange);
  PUBLISH(OnCurChange);
  PUBLISH(OnEnter);
  PUBLISH(OnExit);
  PUBLISH(OnKeyDown);
  PUBLISH(OnKeyPress);
  PUBLISH(OnKeyUp);
RTL_END_CLASS

TdxBarWindowItem::TdxBarWindowItem(TComponent* AOwner) : TdxBarItem(AOwner) {}

// Views are repainted before and after the change event: a handler sees them current.
void TdxBarWindowItem::SetText(const std::string& Value) {
  if (Value == text_) return;
  text_ = Value;
  RepaintViews();
  Change();
  if (TdxBarItem::IsAlive(this)) RepaintViews();
}

void TdxBarWindowItem::RepaintViews() {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (TdxBarItemControl* view = Links(i)->Control()) view->Repaint();
}

TdxBarItemLink* TdxBarWindowItem::ActiveLink() const {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (auto* view = dynamic_cast<TdxBarWinControl*>(Links(i)->Control()))
      if (view->Active()) return Links(i);
  return nullptr;
}

TdxBarItemLink* TdxBarWindowItem::EditingLink() const {
  TdxBarItemLink* link = ActiveLink();
  auto* view = link ? dynamic_cast<TdxBarWinControl*>(link->Control()) : nullptr;
  return view && view->Focused() ? link : nullptr;
}

void TdxBarWindowItem::CurrentText(std::string& S) const {
  TdxBarItemLink* link = ActiveLink();
  if (!link) {
    S = text_;
    return;
  }
  if (auto* view = dynamic_cast<TdxBarWinControl*>(link->Control())) view->GetWindowText(S);
}

// A toolbar takes the keyboard (menu mode) with the view selected; a view in an open menu
// is selected there, the menu being in use already. Then the view is run as from the
// keyboard, which shows and focuses its window.
void TdxBarWindowItem::SetFocus(bool VisibleOnly) {
  for (Integer i = 0; i < LinkCount(); ++i) {
    auto* view = dynamic_cast<TdxBarWinControl*>(Links(i)->Control());
    TCustomdxBarControl* bar = view ? view->Parent() : nullptr;
    if (!bar) continue;
    if (VisibleOnly && !(bar->HandleAllocated() && IsWindowVisible(bar->Handle()))) continue;
    if (auto* toolbar = dynamic_cast<TdxBarControl*>(bar)) toolbar->EnterMenuMode(view);
    else bar->SelectControlByKey(view);
    if (!TCustomdxBarControl::IsBarControlAlive(bar) || !bar->HoldsControl(view)) return;
    view->Execute(false);
    return;
  }
}

void TdxBarWindowItem::Change() {
  if (!isLoading() && onChange_) onChange_(this);
}

void TdxBarWindowItem::CurChange() {
  if (onCurChange_) onCurChange_(this);
}

void TdxBarWindowItem::Enter() {
  if (onEnter_) onEnter_(this);
}

void TdxBarWindowItem::Exit() {
  if (onExit_) onExit_(this);
}

void TdxBarWindowItem::KeyDown(Word& Key, TShiftState Shift) {
  if (onKeyDown_) onKeyDown_(this, Key, Shift);
}

void TdxBarWindowItem::KeyPress(char& Key) {
  if (onKeyPress_) onKeyPress_(this, Key);
}

void TdxBarWindowItem::KeyUp(Word& Key, TShiftState Shift) {
  if (onKeyUp_) onKeyUp_(this, Key, Shift);
}

// --- Edit item.

RTL_BEGIN_CLASS(TdxBarEdit)
  using T = TdxBarEdit;
  PUBLISH(Glyph);
  PUBLISH(ImageIndex).Default(-1).Stored(&T::IsImageIndexStored);
  PUBLISH(MaxLength).Default(0);
  PUBLISH(ReadOnly).Default(false);
  PUBLISH(ShowCaption).Default(false);
  PUBLISH(Width);
  PUBLISH(OnClick);
RTL_END_CLASS

TdxBarEdit::TdxBarEdit(TComponent* AOwner) : TdxBarWindowItem(AOwner) {}

void TdxBarEdit::relayoutViews() {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (TdxBarItemControl* view = Links(i)->Control()) view->VisibleChanged();
}

void TdxBarEdit::SetShowCaption(bool Value) {
  showCaption_ = Value;
  if (!isLoading()) relayoutViews();
}

void TdxBarEdit::SetWidth(Integer Value) {
  Value = std::max<Integer>(Value, 20);
  if (Value == width_) return;
  width_ = Value;
  if (!isLoading()) WidthChanged();
}

void TdxBarEdit::WidthChanged() {
  for (Integer i = 0; i < LinkCount(); ++i) {
    TdxBarItemLink* link = Links(i);
    if (link->UserDefine().Contains(udWidth)) continue;
    if (auto* view = dynamic_cast<TdxBarEditControl*>(link->Control())) view->WidthChanged();
  }
}

Integer TdxBarEdit::EffectiveWidth(const TdxBarItemLink* Link) const {
  return Link && Link->UserDefine().Contains(udWidth) ? Link->UserWidth() : width_;
}

void TdxBarEdit::DrawValue(TdxBarItemControl* View, TCanvas* Canvas, const TRect& R, TdxBarItemLink*) {
  View->Painter()->DrawEditText(View, this, Canvas, R);
}

// =======================================================================================
// Accelerators: whether a link answers the mnemonic of its caption
// =======================================================================================

namespace {
// Links of a bar are toolbar links; those of sub-items and popup menus lie in menus.
bool onToolbar(const TdxBarItemLink* Link) {
  return Link && Link->Links() && dynamic_cast<TdxBar*>(Link->Links()->Owner()) != nullptr;
}
bool showsCaption(TdxBarPaintStyle Style) { return Style == psCaption || Style == psCaptionGlyph; }
}  // namespace

bool TdxBarItem::AcceptsAccelerator(TdxBarItemLink*) const { return Enabled(); }

// Menus always show captions; on a toolbar the link's own style decides, and a link whose
// style shows none answers only when its view shows the caption anyway (no image).
bool TdxBarButton::AcceptsAccelerator(TdxBarItemLink* Link) const {
  if (!Enabled()) return false;
  if (!onToolbar(Link)) return true;
  if (showsCaption(Link->PaintStyle())) return true;
  auto* view = dynamic_cast<TdxBarButtonControl*>(Link->Control());
  return view && showsCaption(view->EffectivePaintStyle());
}

bool TdxBarEdit::AcceptsAccelerator(TdxBarItemLink* Link) const {
  return Enabled() && (showCaption_ || !onToolbar(Link));
}

// =======================================================================================
// Window item views
// =======================================================================================

RTL_IMPLEMENT_CLASS(TdxBarWinControl)

TdxBarWinControl::TdxBarWinControl(TdxBarItemLink* Link) : TdxBarItemControl(Link) {}

TdxBarWinControl::~TdxBarWinControl() {
  *alive_ = false;
  DestroyWindow();
}

void TdxBarWinControl::ensureWindow() {
  if (!windowHandle_ && parent_ && parent_->HandleAllocated()) CreateWindow();
}

void TdxBarWinControl::subclassWindow() {
  prevProc_ = SubclassWindow(windowHandle_, TWndMethod(this, &TdxBarWinControl::safeWndProc));
}

// No exception may leave the window's procedure: it goes to the application's handler.
void TdxBarWinControl::safeWndProc(TMessage& Message) {
  try {
    WndProc(Message);
  } catch (Exception&) {
    if (Application) Application->HandleException(nullptr);
  } catch (...) {
    handleCallbackException();
  }
}

void TdxBarWinControl::callDefault(TMessage& Message) {
  if (!windowHandle_ || !prevProc_) return;
  Message.Result = CallWindowProcA(prevProc_, windowHandle_, Message.Msg, Message.WParam, Message.LParam);
}

void TdxBarWinControl::DestroyWindow() {
  if (!windowHandle_) return;
  SetFocused(false);
  HWND wnd = windowHandle_;
  if (prevProc_) RestoreWindowProc(wnd, prevProc_);
  prevProc_ = nullptr;
  windowHandle_ = nullptr;
  ::DestroyWindow(wnd);
}

void TdxBarWinControl::GetWindowText(std::string& S) const {
  if (!windowHandle_) return;
  char buffer[255];
  int n = ::GetWindowTextA(windowHandle_, buffer, sizeof(buffer));
  S = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

void TdxBarWinControl::SetWindowText(const std::string& S) {
  if (!windowHandle_) return;
  ::SetWindowTextA(windowHandle_, S.c_str());
  if (WindowItem()->NoEditor()) Repaint();
}

void TdxBarWinControl::GetWindowRectForEdit(TRect& R) const {
  if (!GetEnabled()) {
    R = Rect(0, 0, 0, 0);
    return;
  }
  R = windowRect_;
  if (WindowItem()->NoEditor()) R.right = R.left;
}

// Painting places the window: it moves only when its rectangle changed, since the move
// and the new margins repaint it.
void TdxBarWinControl::PlaceWindow(const TRect& R) {
  windowRect_ = R;
  ensureWindow();
  if (!windowHandle_ || !IsWindowVisible(windowHandle_)) return;
  TRect r;
  GetWindowRectForEdit(r);
  if (EqualRect(&r, &placedRect_)) return;
  placedRect_ = r;
  SetWindowPos(windowHandle_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (auto* edit = dynamic_cast<TdxBarEditControl*>(this)) Painter()->SetEditMargins(edit, windowHandle_);
}

bool TdxBarWinControl::CanClick() const { return parent_ && parent_->IsRotated(); }

void TdxBarWinControl::EnabledChanged() {
  if (!GetEnabled() && focused_) CloseUp(false);
  TdxBarItemControl::EnabledChanged();
}

void TdxBarWinControl::CloseUp(bool) {
  active_ = false;
  SetFocused(false);
}

void TdxBarWinControl::hideAll() {
  TCustomdxBarControl* bar = parent_;
  CloseUp(false);
  if (TCustomdxBarControl::IsBarControlAlive(bar)) bar->HideAll();
}

void TdxBarWinControl::discardChars() {
  MSG msg;
  while (windowHandle_ && PeekMessageA(&msg, windowHandle_, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
}

void TdxBarWinControl::SetFocused(bool Value) {
  if (Value == focused_) return;
  if (Value) {
    ensureWindow();
    if (!windowHandle_) return;
    TCustomForm* form = BarManager() ? BarManager()->OwnerForm() : nullptr;
    prevFocus_ = GetFocus();
    if (!prevFocus_ || !IsWindowVisible(prevFocus_)) prevFocus_ = form && form->HandleAllocated() ? form->Handle() : nullptr;
    SendMessageA(windowHandle_, WM_SETFONT, reinterpret_cast<WPARAM>(BarManager()->FontHandle()), 0);
    active_ = true;
    focused_ = true;
    if (parent_) parent_->ForgetPressed();
    TRect r;
    GetWindowRectForEdit(r);
    placedRect_ = r;
    SetWindowPos(windowHandle_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (auto* edit = dynamic_cast<TdxBarEditControl*>(this)) Painter()->SetEditMargins(edit, windowHandle_);
    {
      ScopedRestore raise(settingText_);
      settingText_ = true;
      SetWindowText(WindowItem()->Text());
    }
    ::SetFocus(windowHandle_);
    Repaint();
    return;
  }
  focused_ = false;
  active_ = false;
  if (windowHandle_) ShowWindow(windowHandle_, SW_HIDE);
  restoreFocus();
  Repaint();
  // Leaving other than by Esc (Esc with Ctrl or Alt counts) commits the text.
  TdxBarManager* manager = BarManager();
  bool esc = GetKeyState(VK_ESCAPE) < 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
  if (manager && manager->AlwaysSaveText() && !esc && windowHandle_) {
    std::string text = WindowItem()->Text();
    GetWindowText(text);
    WindowItem()->SetText(text);
  }
}

// Shift+F10 is swallowed; any other key goes to the hook with the bar windows closed, so
// that Alt+letter reaches the menus' accelerators and a lone Alt the main menu. What the
// hook leaves gets the window's own handling, unless closing the bars freed the view.
bool TdxBarWinControl::passSystemKey(TMessage& Message, bool AltPressed) {
  sysKeyCount_ = 0;
  std::shared_ptr<bool> alive = alive_;
  hideAll();
  if (Message.WParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) return true;
  if (dxBarHandleInPlaceKey(Message.WParam, Message.LParam, AltPressed)) return true;
  if (*alive) callDefault(Message);
  return false;
}

bool dxBarInPlaceWindowFocused(const TdxBarManager* Manager) {
  HWND focus = GetFocus();
  auto* bar = focus ? dynamic_cast<TCustomdxBarControl*>(FindControl(GetParent(focus))) : nullptr;
  if (!bar || bar->BarManager() != Manager) return false;
  auto* view = dynamic_cast<TdxBarWinControl*>(bar->SelectedControl());
  return view && view->Focused() && view->WindowHandle() == focus;
}

void TdxBarWinControl::restoreFocus() {
  HWND target = prevFocus_;
  prevFocus_ = nullptr;
  if (target && IsWindow(target) && IsWindowVisible(target)) {
    ::SetFocus(target);
    return;
  }
  TCustomForm* form = BarManager() ? BarManager()->OwnerForm() : nullptr;
  if (!form || !form->HandleAllocated()) return;
  if (IsWindowVisible(form->Handle())) ::SetFocus(form->Handle());
  else if (HWND next = GetWindow(form->Handle(), GW_HWNDNEXT)) ::SetFocus(next);
}

void TdxBarWinControl::WndProc(TMessage& Message) {
  TdxBarWindowItem* item = WindowItem();
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Tab, Enter and Esc are the view's keys, not the form's dialog keys.
      callDefault(Message);
      Message.Result |= DLGC_WANTALLKEYS | DLGC_WANTTAB;
      return;
    case WM_SETFOCUS:
      item->Enter();
      callDefault(Message);
      return;
    case WM_KILLFOCUS: {
      callDefault(Message);
      if (focused_) {
        hideAll();
      } else if (auto* bar = dynamic_cast<TdxBarControl*>(parent_)) {
        HWND to = reinterpret_cast<HWND>(Message.WParam);
        HWND toParent = to ? GetParent(to) : nullptr;
        bool toolbar = bar->HandleAllocated() &&
                       (to == bar->Handle() || toParent == bar->Handle() ||
                        (toParent && !dynamic_cast<TdxBarControl*>(FindControl(toParent)) &&
                         GetParent(toParent) == bar->Handle()));
        if (!toolbar) {
          discardChars();
          bar->HideAll();
        }
      }
      if (TdxBarItem::IsAlive(item)) item->Exit();
      return;
    }
    case WM_KEYDOWN: {
      Word key = static_cast<Word>(Message.WParam);
      item->KeyDown(key, currentShift());
      if (key == 0) {
        Message.Result = 0;
        return;
      }
      TCustomdxBarControl* bar = parent_;
      switch (key) {
        case VK_TAB:
          discardChars();
          SendMessageA(bar->Handle(), WM_KEYDOWN, key, Message.LParam);
          // The bar moves its selection on; this view leaves editing either way.
          if (TCustomdxBarControl::IsBarControlAlive(bar) && bar->HoldsControl(this) && focused_) CloseUp(false);
          return;
        case VK_RETURN:
        case VK_ESCAPE:
          CloseUp(false);
          discardChars();
          if (!TCustomdxBarControl::IsBarControlAlive(bar)) return;
          if (key == VK_ESCAPE) {
            if (bar->HoldsControl(this)) bar->SelectControl(this, false);
          } else {
            bar->HideAll();
          }
          return;
        default:
          Message.WParam = key;
          callDefault(Message);
          return;
      }
    }
    case WM_KEYUP: {
      // The release of Alt counts as a system key's release, whichever message brings it:
      // one whose press the window did not see would otherwise read as a lone Alt tap.
      if (Message.WParam == VK_MENU) {
        if (sysKeyCount_ == 0) return;
        --sysKeyCount_;
        passSystemKey(Message, true);
        return;
      }
      Word key = static_cast<Word>(Message.WParam);
      item->KeyUp(key, currentShift());
      if (key == 0) return;
      Message.WParam = key;
      callDefault(Message);
      return;
    }
    case WM_CHAR: {
      char c = static_cast<char>(Message.WParam);
      item->KeyPress(c);
      if (c == 0) return;
      Message.WParam = static_cast<Byte>(c);
      callDefault(Message);
      return;
    }
    case WM_SYSKEYDOWN:
      ++sysKeyCount_;
      if (Message.WParam == VK_MENU) {
        callDefault(Message);
        return;
      }
      passSystemKey(Message, false);
      return;
    case WM_SYSKEYUP:
      // A release whose press the window did not see (or that a key in between used) is
      // not the window's.
      if (sysKeyCount_ == 0) return;
      --sysKeyCount_;
      passSystemKey(Message, Message.WParam == VK_MENU);
      return;
    case WM_RBUTTONDOWN: {
      // A right click on the window is the bar's (its run-time customizing popup).
      TCustomdxBarControl* bar = parent_;
      if (!bar || !bar->HandleAllocated()) return;
      POINT p{lparamX(Message.LParam), lparamY(Message.LParam)};
      MapWindowPoints(windowHandle_, bar->Handle(), &p, 1);
      SendMessageA(bar->Handle(), WM_RBUTTONDOWN, Message.WParam, MAKELPARAM(p.x, p.y));
      return;
    }
    case WM_DESTROY: {
      SetFocused(false);
      callDefault(Message);
      HWND wnd = windowHandle_;
      if (wnd && prevProc_) RestoreWindowProc(wnd, prevProc_);
      prevProc_ = nullptr;
      windowHandle_ = nullptr;
      return;
    }
    default:
      break;
  }
  // Mouse messages over the caption part (outside the window, inside the view) are not
  // the window's, unless it holds the mouse.
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL &&
      GetCapture() != windowHandle_ && parent_ && link_) {
    POINT p{lparamX(Message.LParam), lparamY(Message.LParam)};
    MapWindowPoints(windowHandle_, parent_->Handle(), &p, 1);
    TRect itemRect = link_->ItemRect();
    if (!PtInRect(&windowRect_, p) && PtInRect(&itemRect, p)) return;
  }
  callDefault(Message);
}

// --- Edit view.

RTL_IMPLEMENT_CLASS(TdxBarEditControl)

TdxBarEditControl::TdxBarEditControl(TdxBarItemLink* Link) : TdxBarWinControl(Link) { ensureWindow(); }

void TdxBarEditControl::CreateWindow() {
  if (windowHandle_ || !parent_ || !parent_->HandleAllocated()) return;
  windowHandle_ = CreateWindowExA(0, "EDIT", "", Painter()->GetEditStyle() | WS_CHILD, 0, 0, 100, 100,
                                  parent_->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!windowHandle_) return;
  {
    // Loading the item's text is no typing.
    ScopedRestore raise(settingText_);
    settingText_ = true;
    ::SetWindowTextA(windowHandle_, Edit()->Text().c_str());
  }
  SendMessageA(windowHandle_, EM_LIMITTEXT, static_cast<WPARAM>(Edit()->MaxLength()), 0);
  subclassWindow();
}

void TdxBarEditControl::SetWindowText(const std::string& S) {
  std::string old;
  TdxBarWinControl::GetWindowText(old);
  TdxBarWinControl::SetWindowText(S);
  if (windowHandle_) Painter()->SelectEditText(this, windowHandle_, old != S);
}

void TdxBarEditControl::SetFocused(bool Value) {
  if (Value && !Focused()) {
    ensureWindow();
    if (windowHandle_)
      SendMessageA(windowHandle_, EM_SETREADONLY, Edit()->ReadOnly() || Edit()->NoEditor() ? TRUE : FALSE, 0);
  }
  TdxBarWinControl::SetFocused(Value);
  if (Value && Focused() && windowHandle_) SendMessageA(windowHandle_, EM_SETSEL, 0, -1);
}

void TdxBarEditControl::WindowChanged() {
  if (!settingText_) Edit()->CurChange();
}

// Enter and Tab commit the window's text before the item hears of the key; a handler that
// closes the window ends the key there.
void TdxBarEditControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN && (Message.WParam == VK_RETURN || Message.WParam == VK_TAB)) {
    if (Message.WParam == VK_RETURN && link_) link_->UseLink(1);
    std::string text = Edit()->Text();
    GetWindowText(text);
    Edit()->SetText(text);
    if (!windowHandle_ || !IsWindowVisible(windowHandle_)) return;
  }
  TdxBarWinControl::WndProc(Message);
}

bool TdxBarEditControl::ShowsCaption() const { return parent_ && (parent_->IsMenu() || Edit()->ShowCaption()); }

Integer TdxBarEditControl::CaptionWidth() const {
  if (!ShowsCaption()) return 0;
  return Painter()->GetEditCaptionWidth(this, textWidthIn(parent_, RemoveAmpersands(GetCaption())));
}

Integer TdxBarEditControl::GetHeight() const {
  Integer h = dxBarEditHeight(parent_);
  if (ShowsCaption()) h = std::max(h, parent_->TextSize());
  return h;
}

Integer TdxBarEditControl::GetWidth() const { return CaptionWidth() + Edit()->EffectiveWidth(link_); }

void TdxBarEditControl::drawContent(HDC DC, bool Show, const TRect& R) {
  Painter()->DrawEditContent(this, DC, Show, R);
}

void TdxBarEditControl::Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) {
  if (isEmptyRect(R)) return;
  const TdxBarItemControlPainter* painter = Painter();
  TRect r = R;
  bool selected = IsDrawnSelected();
  if (ShowsCaption()) painter->DrawEditCaption(this, DC, selected, PaintType, r);
  painter->DrawEditFrame(this, DC, selected, PaintType, r);
  if (GetEnabled()) PlaceWindow(r);
  if (!Focused() || !GetEnabled()) drawContent(DC, false, r);
}

void TCustomdxBarControl::WMCommand(TMessage& Message) {
  HWND from = reinterpret_cast<HWND>(Message.LParam);
  if (from && links_ && HIWORD(Message.WParam) == EN_CHANGE)
    for (TdxBarItemLink* link : links_->ShownLinks())
      if (auto* view = dynamic_cast<TdxBarEditControl*>(link->Control()))
        if (view->WindowHandle() == from) {
          view->WindowChanged();
          return;
        }
  INHERITED_MESSAGE(Message);
}

// =======================================================================================
// Combo items
// =======================================================================================

RTL_BEGIN_CLASS(TCustomdxBarCombo)
  using T = TCustomdxBarCombo;
  PUBLISH(ShowEditor).Default(true);
RTL_END_CLASS

void TCustomdxBarCombo::SetShowEditor(bool Value) {
  if (Value == ShowEditor()) return;
  setNoEditor(!Value);
  RepaintViews();
}

bool TCustomdxBarCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  bool accept = Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE;
  if (onCheckKey_) onCheckKey_(this, Key, Shift, accept);
  return accept;
}

HWND TCustomdxBarCombo::GetDropDownWindow() {
  HWND window = nullptr;
  if (onGetDropDownWindow_) onGetDropDownWindow_(this, window);
  return window;
}

bool TCustomdxBarCombo::IsDroppedDown() const {
  TdxBarItemLink* link = ActiveLink();
  auto* view = link ? dynamic_cast<TCustomdxBarComboControl*>(link->Control()) : nullptr;
  return view && view->DroppedDown();
}

// The window opens beside a view in a menu or on a vertical bar, below one on a
// horizontal bar, moved or flipped to stay on the work area of the monitor at the point.
void TCustomdxBarCombo::DropDown(Integer X, Integer Y) {
  if (onDropDown_) onDropDown_(this);
  HWND window = GetDropDownWindow();
  if (!window) return;
  InitDropDownWindow();
  RECT work{};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  POINT at{X, Y};
  if (GetMonitorInfoA(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
  else SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT windowRect{};
  GetWindowRect(window, &windowRect);
  Integer w = windowRect.right - windowRect.left, h = windowRect.bottom - windowRect.top;
  TdxBarItemLink* link = ActiveLink();
  TRect viewRect = link ? link->ItemRect() : Rect(0, 0, 0, 0);
  Integer w0 = viewRect.right - viewRect.left, h0 = viewRect.bottom - viewRect.top;
  TCustomdxBarControl* bar = link ? link->BarControl() : nullptr;
  bool beside = bar && (bar->IsMenu() || bar->IsVertical());
  if (beside) {
    if (X + w > work.right && work.right - X < X - w0 - work.left) X = X - w - w0;
    if (Y + h > work.bottom) Y = work.bottom - h;
  } else {
    if (X + w > work.right) X = work.right - w;
    if (Y + h > work.bottom && work.bottom - Y < Y - h0 - work.top) Y = Y - h0 - h;
  }
  X = std::max<Integer>(X, work.left);
  Y = std::max<Integer>(Y, work.top);
  SetWindowPos(window, nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window, SW_SHOWNA);
  AfterDropDown();
}

void TCustomdxBarCombo::CloseUp() {
  if (HWND window = GetDropDownWindow()) ShowWindow(window, SW_HIDE);
  if (onCloseUp_) onCloseUp_(this);
}

// --- String combo.

RTL_BEGIN_CLASS(TdxBarCustomCombo)
  using T = TdxBarCustomCombo;
  PUBLISH(DropDownCount).Default(8);
  PUBLISH(DropDownWidth).Default(0);
  PUBLISH(OnDrawItem);
  PUBLISH(OnMeasureItem);
RTL_END_CLASS

TdxBarCustomCombo::TdxBarCustomCombo(TComponent* AOwner)
    : TCustomdxBarCombo(AOwner), items_(std::make_unique<TStringList>()) {
  items_->SetOnChange(TNotifyEvent(this, &TdxBarCustomCombo::itemsChange));
  list_.reset(New<TdxBarDropDownListBox>(nullptr));
  list_->SetCombo(this);
}

TdxBarCustomCombo::~TdxBarCustomCombo() {
  list_.reset();
  if (measureCanvas_) measureCanvas_->SetHandle(nullptr);
  items_->SetOnChange(TNotifyEvent());
}

void TdxBarCustomCombo::SetItemIndex(Integer Value) {
  if (Value == itemIndex_) return;
  if (Value < 0 || Value >= items_->Count()) Value = -1;
  itemIndex_ = Value;
  std::string text = Value >= 0 ? items_->Strings(Value) : std::string();
  if (text != Text()) {
    SetText(text);
    return;
  }
  RepaintViews();
  Change();
  if (TdxBarItem::IsAlive(this)) RepaintViews();
}

void TdxBarCustomCombo::SetSorted(bool Value) {
  sorted_ = Value;
  items_->SetSorted(Value);
  itemIndex_ = items_->IndexOf(Text());
}

void TdxBarCustomCombo::ItemsChanged() {
  if (itemIndex_ > items_->Count() - 1) SetItemIndex(-1);
  else RepaintViews();
}

void TdxBarCustomCombo::SetText(const std::string& Value) {
  if (itemIndex_ == -1 || itemIndex_ >= items_->Count() || items_->Strings(itemIndex_) != Value)
    itemIndex_ = items_->IndexOf(Value);
  TCustomdxBarCombo::SetText(Value);
}

bool TdxBarCustomCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  return (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) && Shift.Empty();
}

HWND TdxBarCustomCombo::GetDropDownWindow() {
  HWND window = TCustomdxBarCombo::GetDropDownWindow();
  if (!window && list_->ParentWindow()) window = list_->Handle();
  return window;
}

void TdxBarCustomCombo::DropDown(Integer X, Integer Y) {
  TCustomForm* form = BarManager() ? BarManager()->OwnerForm() : nullptr;
  if (form && form->HandleAllocated()) list_->SetParentWindow(form->Handle());
  TCustomdxBarCombo::DropDown(X, Y);
  SyncListSelection();
}

void TdxBarCustomCombo::AfterDropDown() {
  bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  if (GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) < 0) list_->StartPendingPress();
}

void TdxBarCustomCombo::CloseUp() { TCustomdxBarCombo::CloseUp(); }

// The list takes the strings and is sized to its rows: at most DropDownCount of them.
void TdxBarCustomCombo::InitDropDownWindow() {
  list_->Items()->Assign(items_.get());
  Integer width = GetDropDownWidth();
  Integer height = 4;
  Integer rows = std::min(items_->Count(), dropDownCount_);
  for (Integer i = 0; i < items_->Count(); ++i) {
    Integer h = 0;
    MeasureItemHeight(i, h);
    if (list_->HandleAllocated()) SendMessageA(list_->Handle(), LB_SETITEMHEIGHT, i, h);
    if (i < rows) height += h;
  }
  SetWindowPos(list_->Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Integer TdxBarCustomCombo::GetDropDownWidth() {
  Integer scroll = items_->Count() > dropDownCount_ ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  Integer w = dropDownWidth_;
  if (w <= 0) {
    w = 0;
    if (TdxBarItemLink* link = ActiveLink()) {
      auto* view = dynamic_cast<TdxBarEditControl*>(link->Control());
      w = link->ItemRect().right - link->ItemRect().left - (view ? view->CaptionWidth() : 0) - 4;
    }
    w -= scroll;
    for (Integer i = 0; i < items_->Count(); ++i) {
      Integer iw = 0;
      MeasureItemWidth(i, iw);
      w = std::max(w, iw);
    }
  }
  return w + 4 + scroll;
}

void TdxBarCustomCombo::MeasureItemHeight(Integer Index, Integer& Height) {
  Height = itemHeight_ > 0 ? itemHeight_ : GetDrawCanvas()->TextHeight("Qq");
  if (onMeasureItem_) onMeasureItem_(this, Index, Height);
}

void TdxBarCustomCombo::MeasureItemWidth(Integer Index, Integer& Width) {
  Width = GetDrawCanvas()->TextWidth(items_->Strings(Index)) + 2;
}

// Outside drawing, rows are measured on a canvas of the combo's own over a memory device
// context, in the bar font.
TCanvas* TdxBarCustomCombo::GetDrawCanvas() {
  if (drawCanvas_) return drawCanvas_;
  if (!measureCanvas_) {
    measureDC_ = std::make_unique<MemoryDC>(nullptr);
    measureCanvas_ = std::make_unique<TCanvas>();
    measureCanvas_->SetHandle(measureDC_->Handle());
  }
  takeBarFont(measureCanvas_->Font(), BarManager());
  return measureCanvas_.get();
}

void TdxBarCustomCombo::DrawItem(Integer Index, const TRect& R, TOwnerDrawState State) {
  TCanvas* canvas = GetDrawCanvas();
  if (onDrawItem_) onDrawItem_(this, Index, R, State);
  else if (BarManager()) BarManager()->PainterClass()->DrawComboListItem(this, canvas, Index, R, State, drawingValue_);
  if (State.Contains(odFocused)) canvas->DrawFocusRect(R);
}

void TdxBarCustomCombo::DrawValue(TdxBarItemControl* View, TCanvas* Canvas, const TRect& R, TdxBarItemLink* Link) {
  Integer index = itemIndex_;
  if (Link && Link == EditingLink())
    if (auto* view = dynamic_cast<TdxBarComboControl*>(Link->Control())) index = view->CurItemIndex();
  ScopedRestore restore(drawingValue_, drawCanvas_);
  drawingValue_ = true;
  drawCanvas_ = Canvas;
  DrawItem(index, R, TOwnerDrawState());
}

void TdxBarCustomCombo::CurChange() {
  TCustomdxBarCombo::CurChange();
  if (TdxBarItem::IsAlive(this)) SyncListSelection();
}

TdxBarComboControl* TdxBarCustomCombo::activeStringView() const {
  TdxBarItemLink* link = ActiveLink();
  return link ? dynamic_cast<TdxBarComboControl*>(link->Control()) : nullptr;
}

void TdxBarCustomCombo::SyncListSelection() {
  TdxBarComboControl* view = activeStringView();
  if (!view) return;
  std::string text;
  view->GetWindowText(text);
  Integer i = view->CurItemIndex();
  if (i < 0 || items_->Count() == 0 || i >= items_->Count() || items_->Strings(i) != text) i = FindByPrefix(text);
  view->StoreCurItemIndex(i);
  if (!view->DroppedDown() || !list_->HandleAllocated()) return;
  if (i >= 0 && upper(items_->Strings(i)) == upper(text)) {
    list_->SetItemIndex(i);
  } else {
    list_->SetItemIndex(-1);
    if (i >= 0) list_->SetTopIndex(i);
  }
}

// A row counts only when it keeps the longest prefix found so far and extends it.
Integer TdxBarCustomCombo::FindByPrefix(const std::string& S) const {
  if (S.empty()) return -1;
  std::string s = upper(S);
  Integer best = -1;
  size_t length = 0;
  for (Integer i = 0; i < items_->Count(); ++i) {
    std::string row = upper(items_->Strings(i));
    if (row.compare(0, length, s, 0, length) != 0 || row.size() < length) continue;
    size_t n = length;
    while (n < s.size() && n < row.size() && row[n] == s[n]) ++n;
    if (n <= length) continue;
    best = i;
    length = n;
    if (length == s.size()) break;
  }
  return best;
}

RTL_BEGIN_CLASS(TdxBarCombo)
  using T = TdxBarCombo;
  PUBLISH(ItemHeight).Default(0);
  PUBLISH(Items);
  PUBLISH(Sorted).Default(false);
  PUBLISH(ItemIndex);
RTL_END_CLASS

// =======================================================================================
// The combo's drop-down list
// =======================================================================================

RTL_BEGIN_CLASS(TdxBarDropDownListBox)
  b.Message(WM_NCCALCSIZE, &TdxBarDropDownListBox::WMNCCalcSize);
  b.Message(WM_NCPAINT, &TdxBarDropDownListBox::WMNCPaint);
  b.Message(WM_ERASEBKGND, &TdxBarDropDownListBox::WMEraseBkgnd);
  b.Message(WM_MOUSEACTIVATE, &TdxBarDropDownListBox::WMMouseActivate);
  b.Message(WM_CAPTURECHANGED, &TdxBarDropDownListBox::WMCaptureChanged);
RTL_END_CLASS

TdxBarDropDownListBox::TdxBarDropDownListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  SetStyle(lbOwnerDrawVariable);
  SetVisible(false);
}

// A top-level tool window above the others, owned by the form it drops down over.
void TdxBarDropDownListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  Params.Style = (Params.Style & ~(WS_CHILD | WS_BORDER)) | WS_POPUP;
  Params.ExStyle = (Params.ExStyle & ~WS_EX_CLIENTEDGE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TdxBarDropDownListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  if (combo_ && combo_->BarManager()) {
    takeBarFont(Font(), combo_->BarManager());
    Font()->SetColor(clWindowText);
  }
}

static const TdxBarItemControlPainter* listPainter(const TdxBarCustomCombo* Combo) {
  return Combo && Combo->BarManager() ? Combo->BarManager()->PainterClass() : dxBarPainterOf(bmsEnhanced);
}

void TdxBarDropDownListBox::WMNCCalcSize(TWMNCCalcSize& Message) {
  auto* r = reinterpret_cast<RECT*>(Message.CalcSize_Params);
  Integer border = listPainter(combo_)->GetListBorderWidth();
  INHERITED_MESSAGE(Message);
  if (r) InflateRect(r, -border, -border);
}

void TdxBarDropDownListBox::WMNCPaint(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  ScopeExit release([this, dc] { ReleaseDC(Handle(), dc); });
  RECT window;
  GetWindowRect(Handle(), &window);
  listPainter(combo_)->DrawListBorder(this, dc, Rect(0, 0, window.right - window.left, window.bottom - window.top));
}

void TdxBarDropDownListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (!combo_) return;
  // The list draws the focus rectangle itself.
  State >> odFocused;
  combo_->DrawItemOn(Canvas(), Index, Rect, State);
}

void TdxBarCustomCombo::DrawItemOn(TCanvas* Canvas, Integer Index, const TRect& R, TOwnerDrawState State) {
  ScopedRestore restore(drawCanvas_);
  drawCanvas_ = Canvas;
  DrawItem(Index, R, State);
}

void TdxBarDropDownListBox::MeasureItem(Integer Index, Integer& Height) {
  if (combo_) combo_->MeasureItemHeight(Index, Height);
}

// The row chosen by key or mouse shows in the combo's view.
void TdxBarDropDownListBox::Click() {
  TCustomListBox::Click();
  if (!combo_) return;
  Integer index = ItemIndex();
  TdxBarItemLink* link = combo_->ActiveLink();
  if (auto* view = link ? dynamic_cast<TdxBarComboControl*>(link->Control()) : nullptr) {
    if (index >= 0) view->SetCurItemIndex(index);
  }
}

void TdxBarDropDownListBox::StartPendingPress() {
  SetCapture(Handle());
  pending_ = true;
}

void TdxBarDropDownListBox::WMCaptureChanged(TMessage& Message) {
  pending_ = false;
  tracking_ = false;
  INHERITED_MESSAGE(Message);
}

void TdxBarDropDownListBox::selectAt(const TPoint& P) {
  RECT client;
  ::GetClientRect(Handle(), &client);
  if (!PtInRect(&client, P)) return;
  Integer index = ItemAtPos(P, true);
  if (index >= 0 && index != ItemIndex()) {
    SetItemIndex(index);
    Click();
  }
}

// The use is recorded, the bar windows close, then the row becomes the combo's.
void TdxBarDropDownListBox::commit() {
  Integer index = ItemIndex();
  TdxBarCustomCombo* combo = combo_;
  if (!combo) return;
  if (TdxBarItemLink* link = combo->ActiveLink()) {
    link->UseLink(1);
    if (auto* view = dynamic_cast<TdxBarWinControl*>(link->Control())) {
      TCustomdxBarControl* bar = view->Parent();
      view->CloseUp(true);
      if (TCustomdxBarControl::IsBarControlAlive(bar)) bar->HideAll();
    }
  }
  if (index >= 0 && TdxBarItem::IsAlive(combo)) combo->SetItemIndex(index);
}

// The list follows the mouse itself: a press never takes the focus from the combo's edit.
void TdxBarDropDownListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TPoint p = Point(lparamX(Message.LParam), lparamY(Message.LParam));
      pending_ = false;
      SetCapture(Handle());
      tracking_ = true;
      selectAt(p);
      Message.Result = 0;
      return;
    }
    case WM_MOUSEMOVE: {
      TPoint p = Point(lparamX(Message.LParam), lparamY(Message.LParam));
      RECT client;
      ::GetClientRect(Handle(), &client);
      if (pending_ && GetCapture() == Handle() && PtInRect(&client, p)) {
        pending_ = false;
        tracking_ = true;
      }
      selectAt(p);
      Message.Result = 0;
      return;
    }
    case WM_LBUTTONUP: {
      if (pending_) {
        pending_ = false;
        ReleaseCapture();
        return;
      }
      TPoint p = Point(lparamX(Message.LParam), lparamY(Message.LParam));
      RECT client;
      ::GetClientRect(Handle(), &client);
      bool over = PtInRect(&client, p) && ItemAtPos(p, true) >= 0;
      tracking_ = false;
      if (GetCapture() == Handle()) ReleaseCapture();
      if (!over) SetItemIndex(-1);
      commit();
      return;
    }
    case WM_KEYDOWN:
      if (ItemIndex() < 0 && GetCount() > 0) SetItemIndex(TopIndex());
      break;
    default:
      break;
  }
  TCustomListBox::WndProc(Message);
}

// =======================================================================================
// Combo views
// =======================================================================================

RTL_IMPLEMENT_CLASS(TCustomdxBarComboControl)

void TCustomdxBarComboControl::SetDroppedDown(bool Value) {
  if (Value == droppedDown_ || Combo()->ReadOnly()) return;
  droppedDown_ = Value;
  Repaint();
  if (!Value) {
    Combo()->CloseUp();
    return;
  }
  if (!parent_ || !parent_->HandleAllocated() || !link_) return;
  TRect r = link_->ItemRect();
  POINT p = parent_->IsMenu() || parent_->IsVertical() ? POINT{r.right, r.top} : POINT{r.left + CaptionWidth(), r.bottom};
  ClientToScreen(parent_->Handle(), &p);
  Combo()->DropDown(p.x, p.y);
}

void TCustomdxBarComboControl::CloseUp(bool ByMouse) {
  SetDroppedDown(false);
  TdxBarEditControl::CloseUp(ByMouse);
}

bool TCustomdxBarComboControl::inButton(const TPoint& P) const {
  TRect r = buttonRect_;
  if (Combo()->NoEditor()) UnionRect(&r, &r, &editArea_);
  return PtInRect(&r, P) != FALSE;
}

// A press on the button of a closed list opens it; on an open list the release closes it.
void TCustomdxBarComboControl::ControlActivate(bool ByMouse) {
  wasDroppedDown_ = droppedDown_;
  TdxBarEditControl::ControlActivate(ByMouse);
  if (!ByMouse || !parent_ || !parent_->HandleAllocated()) return;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(parent_->Handle(), &p);
  if (!wasDroppedDown_ && inButton(Point(p.x, p.y))) SetDroppedDown(true);
}

void TCustomdxBarComboControl::ControlClick(bool ByMouse) {
  if (!ByMouse || !wasDroppedDown_ || !parent_ || !parent_->HandleAllocated()) return;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(parent_->Handle(), &p);
  if (inButton(Point(p.x, p.y))) SetDroppedDown(false);
}

void TCustomdxBarComboControl::Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) {
  if (isEmptyRect(R)) return;
  const TdxBarItemControlPainter* painter = Painter();
  bool selected = IsDrawnSelected();
  TRect r = R;
  if (ShowsCaption()) painter->DrawEditCaption(this, DC, selected, PaintType, r);
  painter->DrawEditFrame(this, DC, selected, PaintType, r);
  TRect edit = r;
  edit.right -= dxBarComboButtonWidth(parent_) + (painter->DrawsComboButtonFlat() ? 1 : 0);
  editArea_ = edit;
  if (GetEnabled()) PlaceWindow(edit);
  if (!GetEnabled() || !Focused() || Combo()->NoEditor()) drawContent(DC, false, edit);
  buttonRect_ = painter->DrawComboButton(this, DC, PaintType, selected, r);
}

void TCustomdxBarComboControl::WndProc(TMessage& Message) {
  UINT msg = Message.Msg;
  bool keyMessage = msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR;
  if (keyMessage) {
    if (msg == WM_KEYDOWN && Message.WParam == VK_F4) {
      SetDroppedDown(!droppedDown_);
      Message.Result = 0;
      return;
    }
    HWND dropDown = droppedDown_ ? Combo()->GetDropDownWindow() : nullptr;
    // Typed characters stay in the edit for the item's own list, which finds its row by the
    // edit's text; a window the application supplies gets those its item accepts.
    auto* strings = dynamic_cast<TdxBarCustomCombo*>(Combo());
    bool ownList = strings && strings->DropDownList()->HandleAllocated() && dropDown == strings->DropDownList()->Handle();
    if (dropDown && !(msg == WM_CHAR && ownList) &&
        Combo()->CheckKeyForDropDownWindow(static_cast<Word>(Message.WParam), currentShift())) {
      Message.Result = SendMessageA(dropDown, msg, Message.WParam, Message.LParam);
      return;
    }
  }
  if ((msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) && (Message.WParam == VK_UP || Message.WParam == VK_DOWN) &&
      GetKeyState(VK_MENU) < 0) {
    if (msg == WM_SYSKEYDOWN) SetDroppedDown(!droppedDown_);
    altArrowTaken_ = true;
    Message.Result = 0;
    return;
  }
  // The window never saw the arrow: its Alt release would read as a lone Alt tap and open
  // the form's menu.
  if ((msg == WM_KEYUP || msg == WM_SYSKEYUP) && Message.WParam == VK_MENU && altArrowTaken_) {
    altArrowTaken_ = false;
    Message.Result = 0;
    return;
  }
  HWND wnd = windowHandle_;
  TdxBarEditControl::WndProc(Message);
  if (!wnd || windowHandle_ != wnd || !IsWindowVisible(wnd)) return;
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) wasDroppedDown_ = droppedDown_;
  bool press = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && !wasDroppedDown_;
  bool release = msg == WM_LBUTTONUP && wasDroppedDown_;
  if (!press && !release) return;
  POINT p{lparamX(Message.LParam), lparamY(Message.LParam)};
  MapWindowPoints(wnd, parent_->Handle(), &p, 1);
  if (inButton(Point(p.x, p.y))) SetDroppedDown(!droppedDown_);
}

// --- String combo view.

RTL_IMPLEMENT_CLASS(TdxBarComboControl)

void TdxBarComboControl::SetCurItemIndex(Integer I) {
  curItemIndex_ = I;
  TdxBarCustomCombo* combo = StringCombo();
  std::string text = I >= 0 && I < combo->Items()->Count() ? combo->Items()->Strings(I) : combo->Text();
  SetWindowText(text);
  if (combo->NoEditor()) Repaint();
}

void TdxBarComboControl::SetFocused(bool Value) {
  if (Value && !Focused()) {
    ScopedRestore raise(settingText_);
    settingText_ = true;
    ensureWindow();
    SetCurItemIndex(StringCombo()->ItemIndex());
  }
  TCustomdxBarComboControl::SetFocused(Value);
}

void TdxBarComboControl::WndProc(TMessage& Message) {
  TdxBarCustomCombo* combo = StringCombo();
  if (Message.Msg == WM_KEYDOWN) {
    Word key = static_cast<Word>(Message.WParam);
    if (key == VK_RETURN || key == VK_TAB) {
      std::string text;
      GetWindowText(text);
      bool typed = curItemIndex_ == -1 || curItemIndex_ >= combo->Items()->Count() ||
                   combo->Items()->Strings(curItemIndex_) != text;
      if (!typed) {
        // The row stepped to is committed by index, so that a row with the same text as
        // another still reports its change.
        combo->SetItemIndex(curItemIndex_);
        if (!windowHandle_ || !IsWindowVisible(windowHandle_)) return;
      }
      TCustomdxBarComboControl::WndProc(Message);
      return;
    }
    if (!DroppedDown() && (key == VK_UP || key == VK_DOWN) && noShiftKeys()) {
      if (key == VK_UP && curItemIndex_ > 0) SetCurItemIndex(curItemIndex_ - 1);
      if (key == VK_DOWN && curItemIndex_ < combo->Items()->Count() - 1) SetCurItemIndex(curItemIndex_ + 1);
      Message.Result = 0;
      return;
    }
  }
  if (Message.Msg == WM_MOUSEWHEEL) {
    bool towardsUser = GET_WHEEL_DELTA_WPARAM(Message.WParam) <= 0;
    HWND list = combo->GetDropDownWindow();
    if (DroppedDown() && list) {
      SendMessageA(list, WM_VSCROLL, towardsUser ? SB_LINEDOWN : SB_LINEUP, 0);
    } else if (towardsUser) {
      if (curItemIndex_ < combo->Items()->Count() - 1) SetCurItemIndex(curItemIndex_ + 1);
    } else if (curItemIndex_ > 0) {
      SetCurItemIndex(curItemIndex_ - 1);
    }
  }
  TCustomdxBarComboControl::WndProc(Message);
}

// =======================================================================================
// Links generated for a container item's link
// =======================================================================================

void TdxBarItemLink::SetSourceLink(TdxBarItemLink* Value) {
  if (Value == sourceLink_) return;
  auto& list = standingLinks();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  sourceLink_ = Value;
  if (Value) list.push_back(this);
}

void TdxBarItemLink::CopyUsage(TdxBarItemLink* Source) {
  if (!Source) return;
  useCount_ = Source->UseCount();
  mostRecentlyUsed_ = Source->MostRecentlyUsed();
}

void dxBarForgetSourceLink(TdxBarItemLink* Link) {
  auto& list = standingLinks();
  list.erase(std::remove(list.begin(), list.end(), Link), list.end());
  for (TdxBarItemLink* standing : std::vector<TdxBarItemLink*>(list))
    if (standing->SourceLink() == Link) standing->SetSourceLink(nullptr);
}

// =======================================================================================
// Container items
// =======================================================================================

RTL_BEGIN_CLASS(TCustomdxBarContainerItem)
  using T = TCustomdxBarContainerItem;
  PUBLISH(OnGetData);
RTL_END_CLASS

TCustomdxBarContainerItem::~TCustomdxBarContainerItem() = default;

void TCustomdxBarContainerItem::BeforeDestruction() {
  if (hasGeneratedLinks_) ClearGeneratedData();
  TCustomdxBarSubItem::BeforeDestruction();
}

// An exception of OnGetData is dropped: the links are generated from what there is.
void TCustomdxBarContainerItem::AddLinks(TdxBarItemLinks*, Integer, bool CallGetData, TdxBarItemLink*) {
  if (hasGeneratedLinks_) ClearGeneratedData();
  if (!CallGetData || !onGetData_) return;
  dataFromEvent_ = true;
  try {
    onGetData_(this);
  } catch (...) {
    dataFromEvent_ = false;
  }
}

void TCustomdxBarContainerItem::DataChanged() {
  if (!dataFromEvent_) VisibleChanged();
}

// --- List item.

RTL_BEGIN_CLASS(TdxBarListItem)
  using T = TdxBarListItem;
  PUBLISH(DataIndex).Stored(&T::IsDataIndexStored);
  PUBLISH(ItemIndex).Default(-1);
  PUBLISH(Items);
  PUBLISH(ShowCheck).Default(false);
  PUBLISH(ShowNumbers).Default(true);
RTL_END_CLASS

TdxBarListItem::TdxBarListItem(TComponent* AOwner)
    : TCustomdxBarContainerItem(AOwner), items_(std::make_unique<TStringList>()) {
  items_->SetOnChange(TNotifyEvent(this, &TdxBarListItem::itemsChange));
}

TdxBarListItem::~TdxBarListItem() {
  items_->SetOnChange(TNotifyEvent());
  freeButtons();
}

void TdxBarListItem::itemsChange(TObject*) {
  if (!dataFromEvent_) VisibleChanged();
}

Integer TdxBarListItem::DataIndex() const {
  if (itemIndex_ < 0 || itemIndex_ >= items_->Count()) return -1;
  Integer n = 0;
  for (Integer i = 0; i <= itemIndex_; ++i)
    if (items_->Strings(i) != "-") ++n;
  return n - 1;
}

void TdxBarListItem::SetDataIndex(Integer Value) {
  Integer n = -1;
  for (Integer i = 0; i < items_->Count(); ++i)
    if (items_->Strings(i) != "-" && ++n == Value) {
      itemIndex_ = i;
      return;
    }
  itemIndex_ = items_->Count() > 0 ? items_->Count() : -1;
}

bool TdxBarListItem::HasContent() const { return OnGetData() || items_->Count() > 0; }

// The buttons belong to the form, which may free them first (it frees its components
// while this item still lists them).
void TdxBarListItem::freeButtons() {
  while (!buttons_.empty()) {
    TdxBarButton* button = buttons_.back();
    buttons_.pop_back();
    if (!TdxBarItem::IsAlive(button)) continue;
    button->RemoveFreeNotification(this);
    button->Free();
  }
}

void TdxBarListItem::pruneButtons() {
  buttons_.erase(std::remove_if(buttons_.begin(), buttons_.end(),
                                [](TdxBarButton* b) { return !TdxBarItem::IsAlive(b); }),
                 buttons_.end());
}

void TdxBarListItem::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomdxBarContainerItem::Notification(AComponent, Operation);
  if (Operation == opRemove) buttons_.erase(std::remove(buttons_.begin(), buttons_.end(), AComponent), buttons_.end());
}

void TdxBarListItem::ClearGeneratedData() {
  pruneButtons();
  if (!buttons_.empty() && buttons_.front()->LinkCount() == 0) freeButtons();
  TCustomdxBarContainerItem::ClearGeneratedData();
}

// The entries are numbered 1 to 9, then A, B, C ...
static std::string entryNumber(Integer Ordinal) {
  return Ordinal < 9 ? std::string(1, static_cast<char>('1' + Ordinal)) : std::string(1, static_cast<char>('A' + Ordinal - 9));
}

void TdxBarListItem::AddLinks(TdxBarItemLinks* Links, Integer Index, bool CallGetData, TdxBarItemLink* SourceLink) {
  TCustomdxBarContainerItem::AddLinks(Links, Index, CallGetData, SourceLink);
  pruneButtons();
  if (buttons_.empty()) {
    TComponent* owner = BarManager() && BarManager()->OwnerForm() ? static_cast<TComponent*>(BarManager()->OwnerForm())
                                                                 : Owner();
    Integer ordinal = 0;
    for (Integer i = 0; i < items_->Count(); ++i) {
      const std::string& s = items_->Strings(i);
      if (s == "-") continue;
      auto* button = new TdxBarButton(owner);
      button->FreeNotification(this);
      buttons_.push_back(button);
      if (showCheck_ && i == itemIndex_) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
      }
      std::string text;
      GetDisplayText(s, text);
      // The caption alone: a generated button's hint does not follow it.
      button->SetCaption(showNumbers_ ? "&" + entryNumber(ordinal) + " " + text : text);
      button->SetHint("");
      button->SetTag(i);
      button->SetOnClick(TNotifyEvent(this, &TdxBarListItem::generatedClick));
      button->SetEnabled(Enabled());
      ++ordinal;
    }
  }
  Integer ordinal = 0;
  bool afterSeparator = true;
  for (Integer i = 0; i < items_->Count() && ordinal < ButtonCount(); ++i) {
    if (items_->Strings(i) == "-") {
      afterSeparator = true;
      continue;
    }
    TdxBarItemLink* link = Links->Add();
    link->SetItem(buttons_[ordinal]);
    link->SetSourceLink(SourceLink);
    link->SetIndex(Index + ordinal);
    link->SetVisible(true);
    link->SetBeginGroup(afterSeparator);
    link->CopyUsage(SourceLink);
    afterSeparator = false;
    ++ordinal;
  }
}

// Only links of the generated buttons go: Items may have changed since they were made, and
// a button freed meanwhile took its link with it.
void TdxBarListItem::RemoveLinks(TdxBarItemLinks* Links, Integer Index) {
  auto generated = [this](const TdxBarItemLink* Link) {
    return std::find(buttons_.begin(), buttons_.end(), Link->Item()) != buttons_.end();
  };
  for (Integer n = ButtonCount(); n > 0 && Index < Links->Count() && generated(Links->Items(Index)); --n)
    Links->Items(Index)->Free();
}

void TdxBarListItem::generatedClick(TObject* Sender) {
  if (auto* button = dynamic_cast<TdxBarButton*>(Sender)) itemIndex_ = static_cast<Integer>(button->Tag());
  Click();
}

void TdxBarListItem::Click() {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (TdxBarItemControl* view = Links(i)->Control())
      if (view->Active()) return;
  TCustomdxBarContainerItem::Click();
}

// --- Container item.

RTL_BEGIN_CLASS(TdxBarContainerItem)
  using T = TdxBarContainerItem;
  PUBLISH(ItemLinks);
RTL_END_CLASS

void TdxBarContainerItem::AddLinks(TdxBarItemLinks* Links, Integer Index, bool CallGetData,
                                   TdxBarItemLink* SourceLink) {
  TCustomdxBarContainerItem::AddLinks(Links, Index, CallGetData, SourceLink);
  if (Links == ItemLinks()) return;
  for (Integer i = 0; i < ItemLinks()->Count(); ++i) {
    TdxBarItemLink* link = Links->Add();
    link->Assign(ItemLinks()->Items(i));
    link->SetSourceLink(SourceLink);
    link->SetIndex(Index + i);
    if (i == 0) link->SetBeginGroup(true);
    link->CopyUsage(SourceLink);
  }
}

// The copies go while they still follow the item's own links in order.
void TdxBarContainerItem::RemoveLinks(TdxBarItemLinks* Links, Integer Index) {
  if (Links == ItemLinks()) return;
  for (Integer i = 0; i < ItemLinks()->Count() && Index < Links->Count(); ++i) {
    if (Links->Items(Index)->Item() != ItemLinks()->Items(i)->Item()) break;
    Links->Items(Index)->Free();
  }
}

bool TdxBarContainerItem::HasVisibleLinks() const {
  if (ItemLinks()->Count() == 0) return false;
  bool anyItem = false;
  for (Integer i = 0; i < ItemLinks()->Count(); ++i)
    if (TdxBarItem* item = ItemLinks()->Items(i)->Item()) {
      anyItem = true;
      if (item->IsVisibleInMode()) return true;
    }
  return !anyItem;
}

bool TdxBarContainerItem::HasContent() const { return OnGetData() || HasVisibleLinks(); }

// --- Container view.

RTL_IMPLEMENT_CLASS(TdxBarContainerItemControl)

bool TdxBarContainerItemControl::ActsAsSubItem() const {
  auto* container = dynamic_cast<TCustomdxBarContainerItem*>(Item());
  return !parent_ || !parent_->IsMenu() || !container || !container->InsertsInline();
}

std::string TdxBarContainerItemControl::GetCaption() const {
  std::string caption = TdxBarSubItemControl::GetCaption();
  return ActsAsSubItem() ? caption : "(" + caption + ")";
}

bool TdxBarContainerItemControl::HandlesDblClick() const { return !(BarManager() && BarManager()->IsCustomizing()); }

// The menu shows the item's own links, which the item fills: a list item generates its
// buttons there, a container item's links are shown as they are.
TdxBarSubMenuControl* TdxBarContainerItemControl::CreateSubMenu() {
  auto* container = dynamic_cast<TCustomdxBarContainerItem*>(Item());
  TdxBarManager* manager = BarManager();
  if (!container || !manager || manager->IsCustomizing()) return nullptr;
  TdxBarItemLinks* links = container->ItemLinks();
  if (auto* existing = dynamic_cast<TdxBarSubMenuControl*>(links->BarControl())) return existing;
  auto* menu = new TContainerItemSubMenuControl(manager, container);
  links->RebuildShownLists();
  container->AddLinks(links, 0, true, link_);
  return menu;
}

// In a menu the view is the row that stands for the inline links while customizing: a
// plain header row.
void TdxBarContainerItemControl::Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) {
  if (PaintType != ptMenu || ActsAsSubItem()) {
    TdxBarSubItemControl::Paint(DC, R, PaintType);
    return;
  }
  if (isEmptyRect(R)) return;
  TRect text = R;
  Painter()->DrawMenuItemHeader(this, DC, false, HasImage(), false, text);
}

// --- The menu of a container's toolbar view.

RTL_BEGIN_CLASS(TContainerItemSubMenuControl)
  b.Message(WM_SHOWWINDOW, &TContainerItemSubMenuControl::WMShowWindow);
RTL_END_CLASS

TContainerItemSubMenuControl::TContainerItemSubMenuControl(TdxBarManager* Manager,
                                                           TCustomdxBarContainerItem* Container)
    : TdxBarSubMenuControl(Manager, Container->ItemLinks()), container_(Container) {
  Container->ItemLinks()->barControl_ = this;
}

// A menu freed without being hidden takes the generated links out all the same, so the
// next opening does not find them twice.
TContainerItemSubMenuControl::~TContainerItemSubMenuControl() {
  removeLinks();
  if (TdxBarItem::IsAlive(container_) && !container_->ComponentState().Contains(csDestroying))
    container_->SetHasGeneratedLinks(true);
}

void TContainerItemSubMenuControl::removeLinks() {
  if (linksRemoved_) return;
  linksRemoved_ = true;
  if (!TdxBarItem::IsAlive(container_) || container_->ComponentState().Contains(csDestroying)) return;
  container_->RemoveLinks(container_->ItemLinks(), 0);
}

void TContainerItemSubMenuControl::WMShowWindow(TMessage& Message) {
  if (!Message.WParam) removeLinks();
  INHERITED_MESSAGE(Message);
}

// =======================================================================================
// Container links expanded in a menu
// =======================================================================================

// Each container link the menu can show makes way for the links it generates, inserted
// after it; the links are noted so that they go again with the controls.
void TdxBarSubMenuControl::CreateControls() {
  if (links_ && !manager_->IsCustomizing() && !restoringContainers_) {
    ScopedRestore restore(restoringContainers_);
    restoringContainers_ = true;
    for (Integer i = 0; i < links_->Count(); ++i) {
      TdxBarItemLink* link = links_->Items(i);
      auto* container = dynamic_cast<TCustomdxBarContainerItem*>(link->Item());
      if (!container || link->Expanded() || !container->InsertsInline() || link->CanShowPosition() < 0) continue;
      Integer before = links_->Count();
      link->SetExpanded(true);
      containerLinks_.push_back(link);
      container->AddLinks(links_, i + 1, true, link);
      if (!IsBarControlAlive(this) || !links_) return;
      i += links_->Count() - before;
    }
    links_->RebuildShownLists();
  }
  TCustomdxBarControl::CreateControls();
}

void TdxBarSubMenuControl::DestroyControls() {
  TCustomdxBarControl::DestroyControls();
  collapseContainers();
}

// Last expanded first. A container or link freed meanwhile is passed over; the containers
// generate afresh next time.
void TdxBarSubMenuControl::collapseContainers() {
  if (containerLinks_.empty() || restoringContainers_) return;
  std::vector<TdxBarItemLink*> expanded;
  expanded.swap(containerLinks_);
  if (!links_) return;
  ScopedRestore restore(restoringContainers_);
  restoringContainers_ = true;
  for (auto it = expanded.rbegin(); it != expanded.rend(); ++it) {
    Integer index = -1;
    for (Integer i = 0; i < links_->Count(); ++i)
      if (links_->Items(i) == *it) index = i;
    if (index < 0) continue;
    TdxBarItemLink* link = links_->Items(index);
    link->SetExpanded(false);
    auto* container = dynamic_cast<TCustomdxBarContainerItem*>(link->Item());
    if (!container || !TdxBarItem::IsAlive(container) || container->ComponentState().Contains(csDestroying)) continue;
    container->RemoveLinks(links_, index + 1);
    container->SetHasGeneratedLinks(true);
  }
  links_->RebuildShownLists();
}

// =======================================================================================
// Item groups
// =======================================================================================

namespace {
// Holds the manager's update lock for a scope and gives back the state it found, also
// when a member's setter raises.
class ManagerUpdateLock {
public:
  explicit ManagerUpdateLock(TdxBarManager* Manager) : manager_(Manager), was_(Manager && Manager->LockUpdate()) {
    if (manager_) manager_->SetLockUpdate(true);
  }
  ~ManagerUpdateLock() {
    if (!manager_) return;
    try {
      manager_->SetLockUpdate(was_);
    } catch (...) {
      handleCallbackException();
    }
  }
  ManagerUpdateLock(const ManagerUpdateLock&) = delete;
  ManagerUpdateLock& operator=(const ManagerUpdateLock&) = delete;

private:
  TdxBarManager* manager_;
  bool was_;
};
}  // namespace

RTL_BEGIN_CLASS(TdxBarGroup)
  using T = TdxBarGroup;
  PUBLISH(Enabled).Default(true);
  PUBLISH(Visible).Default(ivAlways);
RTL_END_CLASS

// A group made on a form belongs to the form's bar manager.
TdxBarGroup::TdxBarGroup(TComponent* AOwner) : TComponent(AOwner) {
  if (TdxBarManagerList* managers = dxBarManagerList())
    if (TdxBarManager* manager = managers->ManagerOf(AOwner)) SetParentComponent(manager);
}

TdxBarGroup::~TdxBarGroup() {
  if (manager_) {
    auto& groups = manager_->groups_;
    groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
  }
}

TdxBarGroup* TdxBarManager::AddGroup() {
  auto* group = new TdxBarGroup(OwnerForm() ? static_cast<TComponent*>(OwnerForm()) : Owner());
  group->SetParentComponent(this);
  return group;
}

TComponent* TdxBarGroup::GetParentComponent() const { return manager_; }

void TdxBarGroup::SetParentComponent(TComponent* Value) {
  auto* manager = dynamic_cast<TdxBarManager*>(Value);
  if (!manager || manager == manager_) return;
  if (manager_) {
    auto& old = manager_->groups_;
    old.erase(std::remove(old.begin(), old.end(), this), old.end());
  }
  manager_ = manager;
  manager->groups_.push_back(this);
}

Integer TdxBarGroup::Index() const {
  if (!manager_) return -1;
  auto& groups = manager_->groups_;
  auto it = std::find(groups.begin(), groups.end(), this);
  return it == groups.end() ? -1 : static_cast<Integer>(it - groups.begin());
}

void TdxBarGroup::SetIndex(Integer Value) {
  Integer current = Index();
  if (current < 0) return;
  auto& groups = manager_->groups_;
  Value = std::clamp<Integer>(Value, 0, static_cast<Integer>(groups.size()) - 1);
  groups.erase(groups.begin() + current);
  groups.insert(groups.begin() + Value, this);
}

Integer TdxBarGroup::IndexOfMember(TComponent* Member) const {
  auto it = std::find(members_.begin(), members_.end(), Member);
  return it == members_.end() ? -1 : static_cast<Integer>(it - members_.begin());
}

bool TdxBarGroup::Contains(const TdxBarGroup* Group) const {
  for (TComponent* member : members_)
    if (auto* sub = dynamic_cast<TdxBarGroup*>(member))
      if (sub == Group || sub->Contains(Group)) return true;
  return false;
}

void TdxBarGroup::AddMember(TComponent* Member) {
  if (!Member || IndexOfMember(Member) >= 0) return;
  auto* group = dynamic_cast<TdxBarGroup*>(Member);
  if (!group && !dynamic_cast<TdxBarItem*>(Member)) return;
  if (group && (group == this || group->Contains(this)))
    throw Exception(cxGetResourceString(&dxSBAR_RECURSIVEGROUPS));
  members_.push_back(Member);
  Member->FreeNotification(this);
}

void TdxBarGroup::RemoveMember(TComponent* Member) {
  Integer i = IndexOfMember(Member);
  if (i < 0) return;
  members_.erase(members_.begin() + i);
  Member->RemoveFreeNotification(this);
}

void TdxBarGroup::MoveMember(Integer CurIndex, Integer NewIndex) {
  Integer n = Count();
  if (CurIndex < 0 || CurIndex >= n || NewIndex < 0 || NewIndex >= n || CurIndex == NewIndex) return;
  TComponent* member = members_[CurIndex];
  members_.erase(members_.begin() + CurIndex);
  members_.insert(members_.begin() + NewIndex, member);
}

void TdxBarGroup::SetEnabled(bool Value) {
  enabled_ = Value;
  if (busy()) return;
  ManagerUpdateLock lock(manager_);
  for (TComponent* member : std::vector<TComponent*>(members_)) {
    if (auto* item = dynamic_cast<TdxBarItem*>(member)) item->SetEnabled(Value);
    else if (auto* group = dynamic_cast<TdxBarGroup*>(member)) group->SetEnabled(Value);
  }
}

void TdxBarGroup::SetVisible(TdxBarItemVisible Value) {
  visible_ = Value;
  if (busy()) return;
  ManagerUpdateLock lock(manager_);
  for (TComponent* member : std::vector<TComponent*>(members_)) {
    if (auto* item = dynamic_cast<TdxBarItem*>(member)) item->SetVisible(Value);
    else if (auto* group = dynamic_cast<TdxBarGroup*>(member)) group->SetVisible(Value);
  }
}

void TdxBarGroup::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == this) return;
  members_.erase(std::remove(members_.begin(), members_.end(), AComponent), members_.end());
}

// The member names are stored in member order, only when there are members.
void TdxBarGroup::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      "Items",
      [this](TReader* r) {
        memberNames_ = std::make_unique<TStringList>();
        r->ReadListBegin();
        while (!r->EndOfList()) memberNames_->Add(r->ReadString());
        r->ReadListEnd();
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        for (TComponent* member : members_) w->WriteString(member->Name());
        w->WriteListEnd();
      },
      !members_.empty());
}

// Stored names that no component of the form carries any more are skipped.
void TdxBarGroup::Loaded() {
  TComponent::Loaded();
  if (!memberNames_) return;
  std::unique_ptr<TStringList> names = std::move(memberNames_);
  TComponent* form = manager_ && manager_->OwnerForm() ? static_cast<TComponent*>(manager_->OwnerForm()) : Owner();
  if (!form) return;
  for (Integer i = 0; i < names->Count(); ++i)
    if (TComponent* member = form->FindComponent(names->Strings(i))) AddMember(member);
}

// =======================================================================================
// Registration and cursors
// =======================================================================================

namespace dxBarExtItems {

namespace {
constexpr struct {
  TCursor Id;
  const char* Name;
} kCursors[] = {{crdxBarDrag, "DXBARDRAGCURSOR"},
                {crdxBarDragCopy, "DXBARDRAGCOPYCURSOR"},
                {crdxBarDragNoDrop, "DXBARDRAGNODROPCURSOR"},
                {crdxBarEditSizing, "DXBAREDITSIZINGCURSOR"}};
}  // namespace

// The screen keeps the cursors it is given and frees them.
void Register() {
  if (!Screen) return;
  for (const auto& cursor : kCursors)
    if (HCURSOR handle = LoadCursorA(GetModuleHandleA(nullptr), cursor.Name)) Screen->SetCursors(cursor.Id, handle);
}

}  // namespace dxBarExtItems
