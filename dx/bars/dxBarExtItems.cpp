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

// The size of "0" in the manager's bar font.
TSize zeroSize(const TCustomdxBarControl* Bar) {
  // A null window gives a device context for the whole screen, so text can be measured before the
  // bar has a window. The release guard is declared ahead of the font selection, and since locals
  // are destroyed in reverse order the selection ends before the context is released.
  HDC dc = GetDC(nullptr);
  ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
  // A null bar, or a bar without a manager, falls back to the stock GUI font, so callers still get
  // a size greater than nothing to work with.
  HFONT font = Bar && Bar->BarManager() ? Bar->BarManager()->FontHandle() : nullptr;
  GdiSelection select(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, "0", 1, &size);
  return TSize{size.cx, size.cy};
}

// Font takes a copy of the manager's bar font: a font adopts the handle it is given and
// frees it, and the manager's stays the manager's.
void takeBarFont(TFont* Font, TdxBarManager* Manager) {
  // GetObject returns the number of bytes it filled in. Anything but a full LOGFONT means the
  // handle is no usable font, and Font then keeps what it had.
  LOGFONTA lf{};
  if (!Manager || GetObjectA(Manager->FontHandle(), sizeof(lf), &lf) != sizeof(lf)) return;
  // The colour is put back after the handle is replaced, so a caller's own text colour outlives
  // the change of font.
  TColor color = Font->Color();
  Font->SetHandle(CreateFontIndirectA(&lf));
  Font->SetColor(color);
}

// Every character is counted, an ampersand included, so a caption has to go through
// RemoveAmpersands before it is measured here. The bar may be null, as in zeroSize.
Integer textWidthIn(const TCustomdxBarControl* Bar, const std::string& Text) {
  HDC dc = GetDC(nullptr);
  ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
  HFONT font = Bar && Bar->BarManager() ? Bar->BarManager()->FontHandle() : nullptr;
  GdiSelection select(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
  return size.cx;
}

// GetKeyState is negative while a key is down. It reports the keyboard as of the last message
// taken from the queue, which makes it fit the key message being handled rather than the physical
// state at this moment.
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
// The cast to short brings back the sign. With the mouse captured, a point 5 pixels above the
// client area arrives as 0xFFFB, which is 65531 as an unsigned word but -5 here.
Integer lparamY(LPARAM L) { return static_cast<short>(HIWORD(L)); }

// Every link that stands for another: a source link that goes clears them.
std::vector<TdxBarItemLink*>& standingLinks() {
  // The list is built on first use, so it does not depend on the order in which static objects are
  // initialized. It owns nothing: SetSourceLink enters and removes links, and
  // dxBarForgetSourceLink takes out those that go.
  static std::vector<TdxBarItemLink*> list;
  return list;
}

}  // namespace

// The painter turns the height of one digit into the height of the whole field, so edits grow with
// the bar font. Unlike zeroSize, this needs a bar that is not null, because its painter is asked.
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
  // A disabled field takes the colour of the bar behind it. Callers fill with a colour and not
  // with a brush, so the brush is read back as a LOGBRUSH, whose lbColor is the colour of a solid
  // brush. A view without a parent uses the button face brush.
  LOGBRUSH lb{};
  HBRUSH brush = Control->Parent() ? Control->Parent()->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
  GetObjectA(brush, sizeof(lb), &lb);
  Background = lb.lbColor;
}

// A sunken edge around a selected view; otherwise the face ring, then a second ring in
// the window colour (the highlight colour when disabled).
void TdxBarItemControlPainter::DrawEditFrame(const TdxBarItemControl* Control, HDC DC, bool Selected,
                                             TdxBarPaintType PaintType, TRect& R) const {
  // R goes in as the whole field and comes out as its inside. The two InflateRect calls take two
  // pixels off each side, so a field of (0, 0, 100, 21) leaves (2, 2, 98, 19) for the text or the
  // edit window.
  TCustomdxBarControl* bar = Control->Parent();
  HBRUSH background = bar->BackgroundBrush();
  if (Selected) {
    // DrawEdge takes a rectangle it may write to, so it works on a copy and R is changed by the
    // InflateRect calls.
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
  // The caption takes the left of R and R.left moves past it, so what the caller draws next starts
  // behind the caption. With R.left at 10 and a 30 pixel text, the caption fills 10 to 42, the gap
  // 42 to 46, and R.left becomes 46.
  TCustomdxBarControl* bar = Control->Parent();
  std::string caption = Control->GetCaption();
  Integer width = textWidthIn(bar, RemoveAmpersands(caption));
  TRect captionRect = R;
  captionRect.right = R.left + width + 2;
  bool inMenu = PaintType == ptMenu;
  // The highlight covers the caption only in a menu. On a toolbar a selected view shows its state
  // through the frame, and the caption keeps the bar's background.
  HBRUSH brush = Selected && inMenu ? GetSelectedBrush(bar) : bar->BackgroundBrush();
  FillFace(Control, DC, inMenu && Selected, brush, captionRect);
  DrawCaption(Control, DC, false, true, false, Selected && inMenu, Control->GetEnabled(), 2, captionRect, caption);
  TRect gap = R;
  gap.left = captionRect.right;
  // The gap stops at R.right. When the caption alone is wider than R, R.left therefore ends at
  // R.right, and the empty rectangle that is left makes DrawEditContent return at once.
  gap.right = std::min<Integer>(R.right, gap.left + 4);
  FillFace(Control, DC, false, bar->BackgroundBrush(), gap);
  R.left = gap.right;
}

void TdxBarItemControlPainter::DrawEditContent(const TdxBarItemControl* Control, HDC DC, bool Show,
                                               const TRect& R) const {
  if (dxBarDraw::isEmptyRect(R)) return;
  auto* edit = dynamic_cast<TdxBarEdit*>(Control->Item());
  // A disabled view shows bare bar background unless Show asks for its value. The same fill serves
  // an item that is no edit at all.
  if (!edit || (!Show && !Control->GetEnabled())) {
    FillRect(DC, &R, Control->Parent()->BackgroundBrush());
    return;
  }
  COLORREF text, background;
  GetEditColors(Control, text, background);
  // SaveDC and RestoreDC bracket the clip region set below, so whatever DrawValue does outside R
  // is cut off and the caller's context comes back unchanged.
  int saved = SaveDC(DC);
  ScopeExit restore([DC, saved] { RestoreDC(DC, saved); });
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  TCanvas canvas;
  canvas.SetHandle(DC);
  // The canvas lets go of the context before it is destroyed, and this runs before the RestoreDC
  // guard declared earlier. The context belongs to the caller throughout.
  ScopeExit detach([&canvas] { canvas.SetHandle(nullptr); });
  canvas.Brush()->SetColor(static_cast<TColor>(background));
  takeBarFont(canvas.Font(), Control->BarManager());
  canvas.Font()->SetColor(static_cast<TColor>(text));
  edit->DrawValue(const_cast<TdxBarItemControl*>(Control), &canvas, R, Control->ItemLink());
}

// The text shown is the one being edited for the view being edited, else the item's.
void TdxBarItemControlPainter::DrawEditText(const TdxBarItemControl* Control, TdxBarEdit* Item, TCanvas* Canvas,
                                            const TRect& R) const {
  // The whole of R is filled first and the text inset afterwards, so the two pixel margins on the
  // left and right are painted too.
  Canvas->FillRect(R);
  TRect r = R;
  r.left += 2;
  r.right -= 2;
  AdjustEditTextRect(r);
  std::string text = Item->Text();
  // Another view of the same item keeps showing the committed text while one view is being typed
  // in. CurrentText leaves the string alone when the view has no window, which is why it is loaded
  // with the item's text first.
  if (Item->EditingLink() && Item->EditingLink() == Control->ItemLink()) Item->CurrentText(text);
  HDC dc = Canvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  RECT rr = r;
  // DT_NOPREFIX keeps an ampersand in a value visible as typed; without it DrawText would turn it
  // into an underline, as it does for captions.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rr, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
}

void TdxBarItemControlPainter::SelectEditText(const TdxBarItemControl*, HWND EditWindow, bool) const {
  SendMessageA(EditWindow, EM_SETSEL, 0, -1);
}

TRect TdxBarItemControlPainter::DrawComboButton(const TdxBarItemControl* Control, HDC, TdxBarPaintType, bool,
                                                const TRect& R) const {
  TRect part = R;
  // The base version draws nothing and only works out where the button lies. A field from 0 to 100
  // with a 13 pixel button gives 87 to 100; a field narrower than the button becomes button
  // entirely.
  part.left = std::max<Integer>(R.left, R.right - dxBarComboButtonWidth(Control->Parent()));
  return part;
}

void TdxBarItemControlPainter::DrawComboListItem(TdxBarCustomCombo* Combo, TCanvas* Canvas, Integer Index,
                                                 const TRect& R, TOwnerDrawState, bool) const {
  // A negative index stands for the item's own text, which covers a value that is not among the
  // rows. An index past the end draws an empty row instead of reading outside the list.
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
  // The margins are the same two pixels by which DrawEditText insets its text before
  // AdjustEditTextRect, which keeps the text in about the same place when the edit window replaces
  // the painted value.
  SendMessageA(EditWindow, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(2, 2));
}

// A raised (pressed: sunken) button in the rightmost combo-button-width pixels, a line left
// of it, and a down arrow centred in it.
TRect TdxBarItemControlStandardPainter::DrawComboButton(const TdxBarItemControl* Control, HDC DC,
                                                        TdxBarPaintType PaintType, bool Selected,
                                                        const TRect& R) const {
  // The base version supplies the button's rectangle. It is also the return value, which the combo
  // view keeps for its hit tests.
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
  // A selected, enabled view gets a three-dimensional edge, pressed in while the list is open. Any
  // other view gets a flat frame, and a disabled one has its frame drawn in the background so that
  // it disappears.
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
  // Shifting the arrow by one pixel goes with the sunken edge and makes the button look pushed.
  if (pressed) OffsetRect(&inner, 1, 1);
  // The arrow is half the part wide, made odd.
  Integer d = (part.right - part.left) / 2;
  // A 13 pixel button gives 6, made 7, and (7 + 1) / 2 = 4 is the size handed on. A 16 pixel
  // button gives 8, made 9, and the size is 5. The odd width makes the halving exact.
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
  // Setting the text it already has raises no event, so a handler that writes the same value back
  // does not start the change over again.
  if (Value == FText) return;
  FText = Value;
  RepaintViews();
  Change();
  // The change handler may free the item, so nothing of it is touched afterwards until IsAlive has
  // confirmed that it still exists.
  if (TdxBarItem::IsAlive(this)) RepaintViews();
}

// A link has no view while its bar has not built its controls, so links without one are passed
// over.
void TdxBarWindowItem::RepaintViews() {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (TdxBarItemControl* view = Links(i)->Control()) view->Repaint();
}

// The first link with an active view is taken. Other methods use this link to find the place where
// the item is in use, and they have to cope with nullptr when it is in use nowhere.
TdxBarItemLink* TdxBarWindowItem::ActiveLink() const {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (auto* view = dynamic_cast<TdxBarWinControl*>(Links(i)->Control()))
      if (view->Active()) return Links(i);
  return nullptr;
}

// This is narrower than ActiveLink: the active view must also hold the editing focus. Painting
// relies on the difference to decide between the window's text and the stored one.
TdxBarItemLink* TdxBarWindowItem::EditingLink() const {
  TdxBarItemLink* link = ActiveLink();
  auto* view = link ? dynamic_cast<TdxBarWinControl*>(link->Control()) : nullptr;
  return view && view->Focused() ? link : nullptr;
}

// With an active view the text comes from its window and may not be committed yet; otherwise it is
// the stored text. If the active view has no window, S keeps the value the caller put in, so load
// it beforehand.
void TdxBarWindowItem::CurrentText(std::string& S) const {
  TdxBarItemLink* link = ActiveLink();
  if (!link) {
    S = FText;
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
    // A bar whose window does not exist yet counts as not visible, and its handle is not asked
    // for. The search then goes on to the item's next link.
    if (VisibleOnly && !(bar->HandleAllocated() && IsWindowVisible(bar->Handle()))) continue;
    if (auto* toolbar = dynamic_cast<TdxBarControl*>(bar)) toolbar->EnterMenuMode(view);
    else bar->SelectControlByKey(view);
    // Entering menu mode or selecting the view can run code that rebuilds or frees the bar. The
    // bar is checked first because HoldsControl is called on it, and the view is used only if the
    // bar still has it.
    if (!TCustomdxBarControl::IsBarControlAlive(bar) || !bar->HoldsControl(view)) return;
    view->Execute(false);
    return;
  }
}

void TdxBarWindowItem::Change() {
  // The event stays silent while the form is being loaded, so reading the stored Text does not
  // look like a change by the user. CurChange has no such test; it follows typing in the window.
  if (!isLoading() && FOnChange) FOnChange(this);
}

void TdxBarWindowItem::CurChange() {
  if (FOnCurChange) FOnCurChange(this);
}

void TdxBarWindowItem::Enter() {
  if (FOnEnter) FOnEnter(this);
}

void TdxBarWindowItem::Exit() {
  if (FOnExit) FOnExit(this);
}

// Key is passed by reference so that a handler can replace it, or set it to 0 to swallow it.
// WndProc looks at the value after the call. KeyPress and KeyUp work in the same way.
void TdxBarWindowItem::KeyDown(Word& Key, TShiftState Shift) {
  if (FOnKeyDown) FOnKeyDown(this, Key, Shift);
}

void TdxBarWindowItem::KeyPress(char& Key) {
  if (FOnKeyPress) FOnKeyPress(this, Key);
}

void TdxBarWindowItem::KeyUp(Word& Key, TShiftState Shift) {
  if (FOnKeyUp) FOnKeyUp(this, Key, Shift);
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

// Showing or hiding the caption alters the width of a view, and its height too, so a repaint is
// not enough and the bars are told to lay the views out again.
void TdxBarEdit::relayoutViews() {
  for (Integer i = 0; i < LinkCount(); ++i)
    if (TdxBarItemControl* view = Links(i)->Control()) view->VisibleChanged();
}

void TdxBarEdit::SetShowCaption(bool Value) {
  FShowCaption = Value;
  if (!isLoading()) relayoutViews();
}

void TdxBarEdit::SetWidth(Integer Value) {
  // Anything below 20 is raised to 20 before the comparison, so setting 5 on an item that is 20
  // wide already changes nothing and causes no layout.
  Value = std::max<Integer>(Value, 20);
  if (Value == FWidth) return;
  FWidth = Value;
  if (!isLoading()) WidthChanged();
}

void TdxBarEdit::WidthChanged() {
  for (Integer i = 0; i < LinkCount(); ++i) {
    TdxBarItemLink* link = Links(i);
    // A link with a width of its own ignores the item's, as EffectiveWidth does, so its view need
    // not be laid out again.
    if (link->UserDefine().Contains(udWidth)) continue;
    if (auto* view = dynamic_cast<TdxBarEditControl*>(link->Control())) view->WidthChanged();
  }
}

Integer TdxBarEdit::EffectiveWidth(const TdxBarItemLink* Link) const {
  return Link && Link->UserDefine().Contains(udWidth) ? Link->UserWidth() : FWidth;
}

// Combos override this to draw a row in place of plain text; it is the single point through which
// DrawEditContent gets an item's value on the screen.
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
  // A link that has no view yet cannot show a caption, so on a toolbar it answers no mnemonic.
  auto* view = dynamic_cast<TdxBarButtonControl*>(Link->Control());
  return view && showsCaption(view->EffectivePaintStyle());
}

bool TdxBarEdit::AcceptsAccelerator(TdxBarItemLink* Link) const {
  // In a menu an edit shows its caption whatever ShowCaption says, as
  // TdxBarEditControl::ShowsCaption does, so there an enabled item answers without the property
  // being set.
  return Enabled() && (FShowCaption || !onToolbar(Link));
}

// =======================================================================================
// Window item views
// =======================================================================================

RTL_IMPLEMENT_CLASS(TdxBarWinControl)

TdxBarWinControl::TdxBarWinControl(TdxBarItemLink* Link) : TdxBarItemControl(Link) {}

TdxBarWinControl::~TdxBarWinControl() {
  *FAlive = false;
  // The derived parts of the view are destroyed by now, so the SetFocused(false) made inside runs
  // this class's version and not an override. The shared flag has been lowered first, which tells
  // passSystemKey that the view is gone.
  DestroyWindow();
}

void TdxBarWinControl::ensureWindow() {
  // The window is made late, because it needs the bar's window as its parent. When that is missing
  // nothing happens, so callers test FWindowHandle after the call.
  if (!FWindowHandle && FParent && FParent->HandleAllocated()) CreateWindow();
}

void TdxBarWinControl::subclassWindow() {
  // The procedure that was there before is kept for two uses: callDefault passes messages on to
  // it, and it is put back before the window is given up.
  FPrevProc = SubclassWindow(FWindowHandle, TWndMethod(this, &TdxBarWinControl::safeWndProc));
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
  // Once the window has been given up both members are null, so a message still being handled ends
  // here with its Result unchanged.
  if (!FWindowHandle || !FPrevProc) return;
  Message.Result = CallWindowProcA(FPrevProc, FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TdxBarWinControl::DestroyWindow() {
  if (!FWindowHandle) return;
  // Editing ends while the handle is still valid, because that step hides the window and may read
  // its text. Then the old procedure is put back and the handle cleared before the window is
  // destroyed, so its last messages no longer enter WndProc.
  SetFocused(false);
  HWND wnd = FWindowHandle;
  if (FPrevProc) RestoreWindowProc(wnd, FPrevProc);
  FPrevProc = nullptr;
  FWindowHandle = nullptr;
  ::DestroyWindow(wnd);
}

void TdxBarWinControl::GetWindowText(std::string& S) const {
  // Without a window S is left as it was, while an empty window makes it empty. Callers that
  // commit the result load S with the item's text first, so a missing window changes nothing.
  if (!FWindowHandle) return;
  char buffer[255];
  int n = ::GetWindowTextA(FWindowHandle, buffer, sizeof(buffer));
  S = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

void TdxBarWinControl::SetWindowText(const std::string& S) {
  if (!FWindowHandle) return;
  ::SetWindowTextA(FWindowHandle, S.c_str());
  // An item without an editor has a window of zero width, so new text becomes visible only when
  // the view paints it.
  if (WindowItem()->NoEditor()) Repaint();
}

void TdxBarWinControl::GetWindowRectForEdit(TRect& R) const {
  // A disabled view gets an empty rectangle. Without an editor the width is zero, but the window
  // still exists and can hold the keyboard focus, which is how such a combo receives its keys.
  if (!GetEnabled()) {
    R = Rect(0, 0, 0, 0);
    return;
  }
  R = FWindowRect;
  if (WindowItem()->NoEditor()) R.right = R.left;
}

// Painting places the window: it moves only when its rectangle changed, since the move
// and the new margins repaint it.
void TdxBarWinControl::PlaceWindow(const TRect& R) {
  // The rectangle is stored even when the window is hidden or cannot be made yet, because
  // SetFocused uses it to place the window when it is shown.
  FWindowRect = R;
  ensureWindow();
  if (!FWindowHandle || !IsWindowVisible(FWindowHandle)) return;
  TRect r;
  GetWindowRectForEdit(r);
  if (EqualRect(&r, &FPlacedRect)) return;
  FPlacedRect = r;
  SetWindowPos(FWindowHandle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  if (auto* edit = dynamic_cast<TdxBarEditControl*>(this)) Painter()->SetEditMargins(edit, FWindowHandle);
}

bool TdxBarWinControl::CanClick() const { return FParent && FParent->IsRotated(); }

void TdxBarWinControl::EnabledChanged() {
  // A view that is disabled during editing has to leave it first; otherwise the edit window would
  // stay up over a view that paints itself as disabled.
  if (!GetEnabled() && FFocused) CloseUp(false);
  TdxBarItemControl::EnabledChanged();
}

void TdxBarWinControl::CloseUp(bool) {
  // The flag is cleared here as well as in SetFocused, because SetFocused returns at once for a
  // view that is active without being focused.
  FActive = false;
  SetFocused(false);
}

void TdxBarWinControl::hideAll() {
  // The bar is kept in a local, since ending the edit can commit the text and run a change handler
  // that frees this view. After CloseUp only the local is used, and only if that bar still exists.
  TCustomdxBarControl* bar = FParent;
  CloseUp(false);
  if (TCustomdxBarControl::IsBarControlAlive(bar)) bar->HideAll();
}

void TdxBarWinControl::discardChars() {
  MSG msg;
  // The character of the key being handled has already been posted to the queue when its
  // WM_KEYDOWN arrives. Taking it out here keeps the Tab, Enter or Esc character from reaching the
  // edit after the key has done its work.
  while (FWindowHandle && PeekMessageA(&msg, FWindowHandle, WM_CHAR, WM_CHAR, PM_REMOVE)) {
  }
}

void TdxBarWinControl::SetFocused(bool Value) {
  // Ending the edit moves the focus, and the messages that follow can call back into this method.
  // The early return stops that, because the flag already has its new value by then.
  if (Value == FFocused) return;
  if (Value) {
    ensureWindow();
    if (!FWindowHandle) return;
    TCustomForm* form = BarManager() ? BarManager()->OwnerForm() : nullptr;
    // This has to be read before the window takes the focus further down. A previous window that
    // is hidden, or none at all, is replaced by the owner form.
    FPrevFocus = GetFocus();
    if (!FPrevFocus || !IsWindowVisible(FPrevFocus)) FPrevFocus = form && form->HandleAllocated() ? form->Handle() : nullptr;
    SendMessageA(FWindowHandle, WM_SETFONT, reinterpret_cast<WPARAM>(BarManager()->FontHandle()), 0);
    // Both flags are raised before the window is shown and focused, so the messages and painting
    // this sets off find the view in its editing state.
    FActive = true;
    FFocused = true;
    if (FParent) FParent->ForgetPressed();
    TRect r;
    GetWindowRectForEdit(r);
    // Noting the rectangle as placed keeps the next PlaceWindow from moving the window to where it
    // already is.
    FPlacedRect = r;
    SetWindowPos(FWindowHandle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (auto* edit = dynamic_cast<TdxBarEditControl*>(this)) Painter()->SetEditMargins(edit, FWindowHandle);
    {
      // Loading the item's text makes the edit control report a change just as typing does. The
      // flag tells WindowChanged to ignore it, and the guard restores its former value even if
      // something raises.
      ScopedRestore raise(FSettingText);
      FSettingText = true;
      SetWindowText(WindowItem()->Text());
    }
    ::SetFocus(FWindowHandle);
    Repaint();
    return;
  }
  // The flags are lowered before the window is hidden and the focus goes back. The WM_KILLFOCUS
  // that results then takes the branch for a view that gave up the focus itself, and does not
  // close the bars a second time through hideAll.
  FFocused = false;
  FActive = false;
  if (FWindowHandle) ShowWindow(FWindowHandle, SW_HIDE);
  restoreFocus();
  Repaint();
  // Leaving other than by Esc (Esc with Ctrl or Alt counts) commits the text.
  TdxBarManager* manager = BarManager();
  // The state of the key is read here because CloseUp is not told why editing ends. A plain Esc
  // discards the text; with Ctrl or Alt held the combination belongs to something else and the
  // text is kept.
  bool esc = GetKeyState(VK_ESCAPE) < 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
  if (manager && manager->AlwaysSaveText() && !esc && FWindowHandle) {
    // Committing comes last, since SetText runs the change event, and by then the window is hidden
    // and the focus restored. Loading the item's text first means that a failed read commits no
    // difference.
    std::string text = WindowItem()->Text();
    GetWindowText(text);
    WindowItem()->SetText(text);
  }
}

// Shift+F10 is swallowed; any other key goes to the hook with the bar windows closed, so
// that Alt+letter reaches the menus' accelerators and a lone Alt the main menu. What the
// hook leaves gets the window's own handling, unless closing the bars freed the view.
bool TdxBarWinControl::passSystemKey(TMessage& Message, bool AltPressed) {
  FSysKeyCount = 0;
  // The view may be freed while the bars close, so the flag is held through a copy of the shared
  // pointer. The member itself could not be read afterwards.
  std::shared_ptr<bool> alive = FAlive;
  hideAll();
  if (Message.WParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) return true;
  if (dxBarHandleInPlaceKey(Message.WParam, Message.LParam, AltPressed)) return true;
  if (*alive) callDefault(Message);
  return false;
}

// Four things must hold: the focused window's parent is a bar, that bar belongs to this manager,
// its selected view is being edited, and the focus is on that view's own window and not on some
// other child of the bar.
bool dxBarInPlaceWindowFocused(const TdxBarManager* Manager) {
  HWND focus = GetFocus();
  auto* bar = focus ? dynamic_cast<TCustomdxBarControl*>(FindControl(GetParent(focus))) : nullptr;
  if (!bar || bar->BarManager() != Manager) return false;
  auto* view = dynamic_cast<TdxBarWinControl*>(bar->SelectedControl());
  return view && view->Focused() && view->WindowHandle() == focus;
}

void TdxBarWinControl::restoreFocus() {
  // The remembered window is cleared before the focus moves, because setting the focus runs other
  // handlers that may come back here. If that window is gone or hidden, the owner form gets the
  // focus, or the next window in the Z order when the form is not visible.
  HWND target = FPrevFocus;
  FPrevFocus = nullptr;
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
  // The item is fetched at the start, because after the bars have been closed in WM_KILLFOCUS the
  // view may be gone, and the item is then checked through IsAlive before its exit event.
  TdxBarWindowItem* item = WindowItem();
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Tab, Enter and Esc are the view's keys, not the form's dialog keys.
      callDefault(Message);
      // The flags are added to what the edit control answers by itself, so its own wishes for
      // arrows and characters are kept.
      Message.Result |= DLGC_WANTALLKEYS | DLGC_WANTTAB;
      return;
    case WM_SETFOCUS:
      item->Enter();
      callDefault(Message);
      return;
    case WM_KILLFOCUS: {
      callDefault(Message);
      // With the flag still set the focus was taken away by something outside, and all bar windows
      // close. With it cleared the view has given the focus up itself, and what happens next
      // depends on who receives it.
      if (FFocused) {
        hideAll();
      } else if (auto* bar = dynamic_cast<TdxBarControl*>(FParent)) {
        HWND to = reinterpret_cast<HWND>(Message.WParam);
        HWND toParent = to ? GetParent(to) : nullptr;
        // The focus counts as staying on the toolbar when it goes to the bar, to a child of it, or
        // to a child of such a child, provided the window in between is not a toolbar itself. For
        // any other target the bars close.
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
      // A handler that sets the key to 0 has used it, so neither the view nor the edit control
      // sees it.
      if (key == 0) {
        Message.Result = 0;
        return;
      }
      // The bar is kept in a local because closing the edit can free the view; after that only the
      // bar, once found alive, may be asked about it.
      TCustomdxBarControl* bar = FParent;
      switch (key) {
        case VK_TAB:
          discardChars();
          SendMessageA(bar->Handle(), WM_KEYDOWN, key, Message.LParam);
          // The bar moves its selection on; this view leaves editing either way.
          if (TCustomdxBarControl::IsBarControlAlive(bar) && bar->HoldsControl(this) && FFocused) CloseUp(false);
          return;
        case VK_RETURN:
        case VK_ESCAPE:
          // Both keys end the edit first, and their character is dropped so that the edit does not
          // receive it. Esc then goes back one step, selecting the view on its bar again, while
          // Enter closes all bar windows.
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
          // The handler may have put another key in place of the pressed one, so the edit control
          // is given the value that came back.
          Message.WParam = key;
          callDefault(Message);
          return;
      }
    }
    case WM_KEYUP: {
      // The release of Alt counts as a system key's release, whichever message brings it:
      // one whose press the window did not see would otherwise read as a lone Alt tap.
      if (Message.WParam == VK_MENU) {
        if (FSysKeyCount == 0) return;
        --FSysKeyCount;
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
      // A plain char can be negative. Character 0xE9 is -23 as a signed char and would spread into
      // the high bits of WParam; going through Byte passes on 233.
      Message.WParam = static_cast<Byte>(c);
      callDefault(Message);
      return;
    }
    case WM_SYSKEYDOWN:
      // Each press is counted so that a release can be matched to a press this window saw.
      // passSystemKey sets the count back to 0, which keeps the releases that follow a used key
      // from being taken for keys of their own.
      ++FSysKeyCount;
      if (Message.WParam == VK_MENU) {
        // Alt by itself does nothing yet, since it may be the start of a combination. Whether it
        // was a lone tap is decided when it is released.
        callDefault(Message);
        return;
      }
      passSystemKey(Message, false);
      return;
    case WM_SYSKEYUP:
      // A release whose press the window did not see (or that a key in between used) is
      // not the window's.
      if (FSysKeyCount == 0) return;
      --FSysKeyCount;
      passSystemKey(Message, Message.WParam == VK_MENU);
      return;
    case WM_RBUTTONDOWN: {
      // A right click on the window is the bar's (its run-time customizing popup).
      TCustomdxBarControl* bar = FParent;
      if (!bar || !bar->HandleAllocated()) return;
      POINT p{lparamX(Message.LParam), lparamY(Message.LParam)};
      // The message carries coordinates relative to the edit window, and the bar expects its own
      // client coordinates, so the point is converted before it is sent on.
      MapWindowPoints(FWindowHandle, bar->Handle(), &p, 1);
      SendMessageA(bar->Handle(), WM_RBUTTONDOWN, Message.WParam, MAKELPARAM(p.x, p.y));
      return;
    }
    case WM_DESTROY: {
      // This is the path for a window destroyed from outside, for instance along with its parent;
      // the view's own DestroyWindow takes the procedure off beforehand. The default handling runs
      // while the old procedure is still known. Clearing the handle lets ensureWindow make a new
      // window later.
      SetFocused(false);
      callDefault(Message);
      HWND wnd = FWindowHandle;
      if (wnd && FPrevProc) RestoreWindowProc(wnd, FPrevProc);
      FPrevProc = nullptr;
      FWindowHandle = nullptr;
      return;
    }
    default:
      break;
  }
  // Mouse messages over the caption part (outside the window, inside the view) are not
  // the window's, unless it holds the mouse.
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL &&
      GetCapture() != FWindowHandle && FParent && FLink) {
    // The point is converted to the bar's coordinates, in which both FWindowRect and the link's
    // rectangle are kept. The wheel message is left out of the test above because it carries
    // screen coordinates.
    POINT p{lparamX(Message.LParam), lparamY(Message.LParam)};
    MapWindowPoints(FWindowHandle, FParent->Handle(), &p, 1);
    TRect itemRect = FLink->ItemRect();
    if (!PtInRect(&FWindowRect, p) && PtInRect(&itemRect, p)) return;
  }
  callDefault(Message);
}

// --- Edit view.

RTL_IMPLEMENT_CLASS(TdxBarEditControl)

TdxBarEditControl::TdxBarEditControl(TdxBarItemLink* Link) : TdxBarWinControl(Link) { ensureWindow(); }

void TdxBarEditControl::CreateWindow() {
  if (FWindowHandle || !FParent || !FParent->HandleAllocated()) return;
  // The position and size are placeholders; SetFocused and PlaceWindow set the real ones from the
  // painted rectangle.
  FWindowHandle = CreateWindowExA(0, "EDIT", "", Painter()->GetEditStyle() | WS_CHILD, 0, 0, 100, 100,
                                  FParent->Handle(), nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!FWindowHandle) return;
  {
    // Loading the item's text is no typing.
    ScopedRestore raise(FSettingText);
    FSettingText = true;
    ::SetWindowTextA(FWindowHandle, Edit()->Text().c_str());
  }
  // The limit applies to what the user types, not to text set by the program, so a longer stored
  // text still loads whole. A MaxLength of 0 gives the edit control's own default limit.
  SendMessageA(FWindowHandle, EM_LIMITTEXT, static_cast<WPARAM>(Edit()->MaxLength()), 0);
  // The view's procedure is put in last, so the messages of creation and of the first text are
  // handled by the edit control alone.
  subclassWindow();
}

void TdxBarEditControl::SetWindowText(const std::string& S) {
  // The old text is read before it is replaced, so the painter can be told whether the text really
  // changed when it sets the selection.
  std::string old;
  TdxBarWinControl::GetWindowText(old);
  TdxBarWinControl::SetWindowText(S);
  if (FWindowHandle) Painter()->SelectEditText(this, FWindowHandle, old != S);
}

void TdxBarEditControl::SetFocused(bool Value) {
  // The read-only state is set each time editing starts, so a ReadOnly or NoEditor value changed
  // since the last time takes effect. The window has to exist before it can be told.
  if (Value && !Focused()) {
    ensureWindow();
    if (FWindowHandle)
      SendMessageA(FWindowHandle, EM_SETREADONLY, Edit()->ReadOnly() || Edit()->NoEditor() ? TRUE : FALSE, 0);
  }
  TdxBarWinControl::SetFocused(Value);
  // Selecting everything comes after the inherited call, which loads the text. Focused() is asked
  // again because that call does nothing when no window could be made.
  if (Value && Focused() && FWindowHandle) SendMessageA(FWindowHandle, EM_SETSEL, 0, -1);
}

void TdxBarEditControl::WindowChanged() {
  if (!FSettingText) Edit()->CurChange();
}

// Enter and Tab commit the window's text before the item hears of the key; a handler that
// closes the window ends the key there.
void TdxBarEditControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN && (Message.WParam == VK_RETURN || Message.WParam == VK_TAB)) {
    // Enter counts as a use of the link, while Tab commits the text without counting one.
    if (Message.WParam == VK_RETURN && FLink) FLink->UseLink(1);
    std::string text = Edit()->Text();
    GetWindowText(text);
    Edit()->SetText(text);
    if (!FWindowHandle || !IsWindowVisible(FWindowHandle)) return;
  }
  TdxBarWinControl::WndProc(Message);
}

bool TdxBarEditControl::ShowsCaption() const { return FParent && (FParent->IsMenu() || Edit()->ShowCaption()); }

Integer TdxBarEditControl::CaptionWidth() const {
  if (!ShowsCaption()) return 0;
  // The caption is measured without its ampersands, and the painter adds its spacing. Without a
  // caption the width is 0, so GetWidth and the list's position need no case of their own.
  return Painter()->GetEditCaptionWidth(this, textWidthIn(FParent, RemoveAmpersands(GetCaption())));
}

Integer TdxBarEditControl::GetHeight() const {
  Integer h = dxBarEditHeight(FParent);
  // A caption in a large font can be taller than the field, so the view takes the greater of the
  // two heights.
  if (ShowsCaption()) h = std::max(h, FParent->TextSize());
  return h;
}

Integer TdxBarEditControl::GetWidth() const { return CaptionWidth() + Edit()->EffectiveWidth(FLink); }

void TdxBarEditControl::drawContent(HDC DC, bool Show, const TRect& R) {
  Painter()->DrawEditContent(this, DC, Show, R);
}

void TdxBarEditControl::Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) {
  if (dxBarDraw::isEmptyRect(R)) return;
  const TdxBarItemControlPainter* painter = Painter();
  // The rectangle shrinks step by step: the caption moves its left edge, the frame takes its
  // border off, and the edit window gets what is left. The order of the calls therefore decides
  // where the window lands.
  TRect r = R;
  bool selected = IsDrawnSelected();
  if (ShowsCaption()) painter->DrawEditCaption(this, DC, selected, PaintType, r);
  painter->DrawEditFrame(this, DC, selected, PaintType, r);
  if (GetEnabled()) PlaceWindow(r);
  // While the view is being edited, its window covers the field and paints itself, so drawing the
  // value underneath would only flicker.
  if (!Focused() || !GetEnabled()) drawContent(DC, false, r);
}

void TCustomdxBarControl::WMCommand(TMessage& Message) {
  HWND from = reinterpret_cast<HWND>(Message.LParam);
  // Windows sends an edit's notifications to its parent, with the code in the high word of WParam
  // and the sender's handle in LParam. The bar finds the view by that handle.
  if (from && FLinks && HIWORD(Message.WParam) == EN_CHANGE)
    for (TdxBarItemLink* link : FLinks->ShownLinks())
      if (auto* view = dynamic_cast<TdxBarEditControl*>(link->Control()))
        if (view->WindowHandle() == from) {
          // The loop ends right after the call, since an application handler may rebuild the list
          // of links being walked.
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
  // By default every key except Tab, Enter and Esc goes to the open window. The event gets that
  // answer to start from and can turn it round for a single key.
  bool accept = Key != VK_TAB && Key != VK_RETURN && Key != VK_ESCAPE;
  if (FOnCheckKey) FOnCheckKey(this, Key, Shift, accept);
  return accept;
}

HWND TCustomdxBarCombo::GetDropDownWindow() {
  // The handler receives a null handle to fill in. If it stays null there is no window to open,
  // and DropDown stops after its event.
  HWND window = nullptr;
  if (FOnGetDropDownWindow) FOnGetDropDownWindow(this, window);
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
  // The event comes first so that a handler can fill the items or create the window before either
  // is looked at.
  if (FOnDropDown) FOnDropDown(this);
  HWND window = GetDropDownWindow();
  if (!window) return;
  // The size is set here, so it has to come before the window's rectangle is read for the
  // placement below.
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
    // X is the right edge of the view, and w0 its width. With a work area from 0 to 1920, X =
    // 1850, w = 200 and w0 = 100, the right has 70 pixels and the left 1750, so X becomes 1550 and
    // the list ends at 1750, where the view begins. It flips only towards the side with more room.
    if (X + w > work.right && work.right - X < X - w0 - work.left) X = X - w - w0;
    if (Y + h > work.bottom) Y = work.bottom - h;
  } else {
    if (X + w > work.right) X = work.right - w;
    // Y is the view's lower edge. With the work area from 0 to 1040, Y = 1000, h = 150 and h0 =
    // 20, there are 40 pixels below and 980 above, so Y becomes 830 and the list ends at 980, the
    // top of the view.
    if (Y + h > work.bottom && work.bottom - Y < Y - h0 - work.top) Y = Y - h0 - h;
  }
  // This correction comes last, so a window larger than the work area keeps its left and top edges
  // in view and runs over on the far side.
  X = std::max<Integer>(X, work.left);
  Y = std::max<Integer>(Y, work.top);
  // Neither this call nor SW_SHOWNA activates the window. The focus stays in the combo's edit,
  // whose WndProc passes keys to the list.
  SetWindowPos(window, nullptr, X, Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window, SW_SHOWNA);
  AfterDropDown();
}

void TCustomdxBarCombo::CloseUp() {
  // The window is hidden and not destroyed, so the next DropDown can use it again.
  if (HWND window = GetDropDownWindow()) ShowWindow(window, SW_HIDE);
  if (FOnCloseUp) FOnCloseUp(this);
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
    : TCustomdxBarCombo(AOwner), FItems(std::make_unique<TStringList>()) {
  FItems->SetOnChange(TNotifyEvent(this, &TdxBarCustomCombo::itemsChange));
  // The list has no component owner; FList holds it, and the destructor frees it there.
  FList.reset(New<TdxBarDropDownListBox>(nullptr));
  FList->SetCombo(this);
}

TdxBarCustomCombo::~TdxBarCustomCombo() {
  // The list goes first because it draws and measures its rows through this combo. The canvas then
  // lets go of the memory context it does not own, and the items stop reporting changes to an
  // object that is being taken apart.
  FList.reset();
  if (FMeasureCanvas) FMeasureCanvas->SetHandle(nullptr);
  FItems->SetOnChange(TNotifyEvent());
}

void TdxBarCustomCombo::SetItemIndex(Integer Value) {
  if (Value == FItemIndex) return;
  if (Value < 0 || Value >= FItems->Count()) Value = -1;
  // The index is set before the text, so that SetText keeps it when several rows read the same.
  // With rows "a", "b", "a" and the text "b", choosing row 2 stays at 2, where a search for "a"
  // would give 0.
  FItemIndex = Value;
  std::string text = Value >= 0 ? FItems->Strings(Value) : std::string();
  if (text != Text()) {
    SetText(text);
    return;
  }
  // Another row with the same text leaves Text as it is, so SetText would do nothing. The change
  // is still reported from here, because the index is new.
  RepaintViews();
  Change();
  if (TdxBarItem::IsAlive(this)) RepaintViews();
}

void TdxBarCustomCombo::SetSorted(bool Value) {
  FSorted = Value;
  FItems->SetSorted(Value);
  // Sorting moves the rows, so the index is looked up again by the text, which itself stays the
  // same.
  FItemIndex = FItems->IndexOf(Text());
}

void TdxBarCustomCombo::ItemsChanged() {
  // An index left beyond the end is reset to -1, which also empties the text. One that is still in
  // range stays and the views are only repainted.
  if (FItemIndex > FItems->Count() - 1) SetItemIndex(-1);
  else RepaintViews();
}

void TdxBarCustomCombo::SetText(const std::string& Value) {
  // The present index is kept if its row already reads Value; a search happens only when it does
  // not. Text that is in no row gives -1.
  if (FItemIndex == -1 || FItemIndex >= FItems->Count() || FItems->Strings(FItemIndex) != Value)
    FItemIndex = FItems->IndexOf(Value);
  TCustomdxBarCombo::SetText(Value);
}

bool TdxBarCustomCombo::CheckKeyForDropDownWindow(Word Key, TShiftState Shift) {
  // Only unmodified arrow and page keys go to the list. Everything else stays with the edit, so
  // typing, Home and End and the Shift selections work while the list is open.
  return (Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) && Shift.Empty();
}

HWND TdxBarCustomCombo::GetDropDownWindow() {
  HWND window = TCustomdxBarCombo::GetDropDownWindow();
  // A window supplied by the event wins over the built-in list. The list's handle is asked for
  // only once it has a parent window, which DropDown gives it.
  if (!window && FList->ParentWindow()) window = FList->Handle();
  return window;
}

void TdxBarCustomCombo::DropDown(Integer X, Integer Y) {
  TCustomForm* form = BarManager() ? BarManager()->OwnerForm() : nullptr;
  // The parent has to be set before the inherited call, which asks for the window at once. The
  // selection is matched afterwards, when the rows have been filled in.
  if (form && form->HandleAllocated()) FList->SetParentWindow(form->Handle());
  TCustomdxBarCombo::DropDown(X, Y);
  SyncListSelection();
}

void TdxBarCustomCombo::AfterDropDown() {
  // GetAsyncKeyState reports the physical buttons, so with swapped buttons the one that opened the
  // list is the right one. If it is still held, the user can drag straight from the button into
  // the list.
  bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  if (GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) < 0) FList->StartPendingPress();
}

void TdxBarCustomCombo::CloseUp() { TCustomdxBarCombo::CloseUp(); }

// The list takes the strings and is sized to its rows: at most DropDownCount of them.
void TdxBarCustomCombo::InitDropDownWindow() {
  // The rows must be in the list before their heights are sent, since each height is set by index.
  FList->Items()->Assign(FItems.get());
  Integer width = GetDropDownWidth();
  Integer height = 4;
  Integer rows = std::min(FItems->Count(), FDropDownCount);
  for (Integer i = 0; i < FItems->Count(); ++i) {
    Integer h = 0;
    MeasureItemHeight(i, h);
    if (FList->HandleAllocated()) SendMessageA(FList->Handle(), LB_SETITEMHEIGHT, i, h);
    // All rows get their height, but only the first ones add to the window's. With 20 rows of 13
    // pixels and a DropDownCount of 8, the height is 4 + 8 * 13 = 108.
    if (i < rows) height += h;
  }
  SetWindowPos(FList->Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Integer TdxBarCustomCombo::GetDropDownWidth() {
  // A scroll bar is expected only when there are more rows than DropDownCount, and its width is
  // then added so that it does not cover the text.
  Integer scroll = FItems->Count() > FDropDownCount ? GetSystemMetrics(SM_CXVSCROLL) : 0;
  Integer w = FDropDownWidth;
  if (w <= 0) {
    w = 0;
    if (TdxBarItemLink* link = ActiveLink()) {
      auto* view = dynamic_cast<TdxBarEditControl*>(link->Control());
      w = link->ItemRect().right - link->ItemRect().left - (view ? view->CaptionWidth() : 0) - 4;
    }
    // The list starts as wide as the field and grows for a wider row. For a 120 pixel view without
    // caption and with a 17 pixel scroll bar, w starts at 120 - 4 - 17 = 99; a widest row of 130
    // gives 130 + 4 + 17 = 151, and shorter rows give 120 again.
    w -= scroll;
    for (Integer i = 0; i < FItems->Count(); ++i) {
      Integer iw = 0;
      MeasureItemWidth(i, iw);
      w = std::max(w, iw);
    }
  }
  return w + 4 + scroll;
}

void TdxBarCustomCombo::MeasureItemHeight(Integer Index, Integer& Height) {
  // A fixed ItemHeight is used as it is; otherwise the height comes from the bar font. The event
  // runs last and can change either, row by row.
  Height = FItemHeight > 0 ? FItemHeight : GetDrawCanvas()->TextHeight("Qq");
  if (FOnMeasureItem) FOnMeasureItem(this, Index, Height);
}

void TdxBarCustomCombo::MeasureItemWidth(Integer Index, Integer& Width) {
  // The two extra pixels match the inset at which DrawComboListItem places the text.
  Width = GetDrawCanvas()->TextWidth(FItems->Strings(Index)) + 2;
}

// Outside drawing, rows are measured on a canvas of the combo's own over a memory device
// context, in the bar font.
TCanvas* TdxBarCustomCombo::GetDrawCanvas() {
  // During drawing this is the canvas being drawn on, set by DrawValue or DrawItemOn, so handlers
  // and painters that ask for it reach the right surface.
  if (FDrawCanvas) return FDrawCanvas;
  if (!FMeasureCanvas) {
    FMeasureDC = std::make_unique<MemoryDC>(nullptr);
    FMeasureCanvas = std::make_unique<TCanvas>();
    FMeasureCanvas->SetHandle(FMeasureDC->Handle());
  }
  // The font is taken on every call and not just when the canvas is made, so a change of the
  // manager's font shows in the next measurement.
  takeBarFont(FMeasureCanvas->Font(), BarManager());
  return FMeasureCanvas.get();
}

void TdxBarCustomCombo::DrawItem(Integer Index, const TRect& R, TOwnerDrawState State) {
  TCanvas* canvas = GetDrawCanvas();
  // A handler replaces the painter completely. The focus rectangle is added here in either case,
  // if the state asks for it.
  if (FOnDrawItem) FOnDrawItem(this, Index, R, State);
  else if (BarManager()) BarManager()->PainterClass()->DrawComboListItem(this, canvas, Index, R, State, FDrawingValue);
  if (State.Contains(odFocused)) canvas->DrawFocusRect(R);
}

void TdxBarCustomCombo::DrawValue(TdxBarItemControl* View, TCanvas* Canvas, const TRect& R, TdxBarItemLink* Link) {
  // The view being edited may have stepped to a row that is not committed yet, so it shows its own
  // index, while other views keep the item's.
  Integer index = FItemIndex;
  if (Link && Link == EditingLink())
    if (auto* view = dynamic_cast<TdxBarComboControl*>(Link->Control())) index = view->CurItemIndex();
  // Both members are put back when the scope ends, even if a drawing handler raises, so a later
  // measurement does not pick up a canvas that is gone.
  ScopedRestore restore(FDrawingValue, FDrawCanvas);
  FDrawingValue = true;
  FDrawCanvas = Canvas;
  DrawItem(index, R, TOwnerDrawState());
}

void TdxBarCustomCombo::CurChange() {
  TCustomdxBarCombo::CurChange();
  // The application's handler runs first and may free the item, hence the check before the list is
  // matched to the typed text.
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
  // A stored row stands as long as its text is exactly what the window holds, which keeps the
  // right one among equal rows. Otherwise the best match for the text is looked up.
  if (i < 0 || FItems->Count() == 0 || i >= FItems->Count() || FItems->Strings(i) != text) i = FindByPrefix(text);
  view->StoreCurItemIndex(i);
  if (!view->DroppedDown() || !FList->HandleAllocated()) return;
  // Only a full match, without regard to case, is selected; a partial one is just scrolled to.
  // With rows "Arial", "Courier" and "Times", typing "co" brings "Courier" to the top unselected,
  // and "courier" selects it.
  if (i >= 0 && upper(FItems->Strings(i)) == upper(text)) {
    FList->SetItemIndex(i);
  } else {
    FList->SetItemIndex(-1);
    if (i >= 0) FList->SetTopIndex(i);
  }
}

// A row counts only when it keeps the longest prefix found so far and extends it.
Integer TdxBarCustomCombo::FindByPrefix(const std::string& S) const {
  // For "tab" against "Tea", "Table", "Tab", the first row matches 1 letter, the second all 3, and
  // the search ends with row 1. Among equally good rows the first is kept. A partial match counts
  // too, so "tax" also finds "Table"; empty text finds nothing.
  if (S.empty()) return -1;
  std::string s = upper(S);
  Integer best = -1;
  size_t length = 0;
  for (Integer i = 0; i < FItems->Count(); ++i) {
    std::string row = upper(FItems->Strings(i));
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
  // Rows may differ in height, so the list asks for each one through MeasureItem. It stays hidden
  // until DropDown shows its window.
  SetStyle(lbOwnerDrawVariable);
  SetVisible(false);
}

// A top-level tool window above the others, owned by the form it drops down over.
void TdxBarDropDownListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  // As a child the list would be cut off at the form's edge; as a popup it can reach beyond it.
  Params.Style = (Params.Style & ~(WS_CHILD | WS_BORDER)) | WS_POPUP;
  Params.ExStyle = (Params.ExStyle & ~WS_EX_CLIENTEDGE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TdxBarDropDownListBox::CreateWnd() {
  TCustomListBox::CreateWnd();
  if (FCombo && FCombo->BarManager()) {
    // The font can be taken once the window exists and the combo has a manager. The colour is set
    // afterwards because takeBarFont keeps whatever colour the font had.
    takeBarFont(Font(), FCombo->BarManager());
    Font()->SetColor(clWindowText);
  }
}

static const TdxBarItemControlPainter* listPainter(const TdxBarCustomCombo* Combo) {
  // Window messages can arrive while the list has no combo, or the combo no manager. The border
  // still needs a painter then, so a default one steps in.
  return Combo && Combo->BarManager() ? Combo->BarManager()->PainterClass() : dxBarPainterOf(bmsEnhanced);
}

void TdxBarDropDownListBox::WMNCCalcSize(TWMNCCalcSize& Message) {
  // Whichever structure the message carries, it begins with the window's rectangle, so one cast
  // serves both forms. The border comes off after the inherited handling has taken its own share.
  auto* r = reinterpret_cast<RECT*>(Message.CalcSize_Params);
  Integer border = listPainter(FCombo)->GetListBorderWidth();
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
  // A window context has its origin at the window's upper left corner, so the screen rectangle is
  // used only for its size.
  listPainter(FCombo)->DrawListBorder(this, dc, Rect(0, 0, window.right - window.left, window.bottom - window.top));
}

void TdxBarDropDownListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (!FCombo) return;
  // The list draws the focus rectangle itself.
  State >> odFocused;
  FCombo->DrawItemOn(Canvas(), Index, Rect, State);
}

void TdxBarCustomCombo::DrawItemOn(TCanvas* Canvas, Integer Index, const TRect& R, TOwnerDrawState State) {
  // The list's canvas is lent to the combo for a single row and the former one restored, since
  // this can run while the combo is drawing or measuring elsewhere.
  ScopedRestore restore(FDrawCanvas);
  FDrawCanvas = Canvas;
  DrawItem(Index, R, State);
}

void TdxBarDropDownListBox::MeasureItem(Integer Index, Integer& Height) {
  if (FCombo) FCombo->MeasureItemHeight(Index, Height);
}

// The row chosen by key or mouse shows in the combo's view.
void TdxBarDropDownListBox::Click() {
  TCustomListBox::Click();
  if (!FCombo) return;
  Integer index = ItemIndex();
  TdxBarItemLink* link = FCombo->ActiveLink();
  if (auto* view = link ? dynamic_cast<TdxBarComboControl*>(link->Control()) : nullptr) {
    // This is a preview: the view's text and index follow the row, but the combo's own ItemIndex
    // does not change until commit().
    if (index >= 0) view->SetCurItemIndex(index);
  }
}

void TdxBarDropDownListBox::StartPendingPress() {
  // The list takes the mouse although the press fell on the combo's button, so the moves and the
  // release reach it. The press stays pending until the mouse enters the list.
  SetCapture(Handle());
  FPending = true;
}

void TdxBarDropDownListBox::WMCaptureChanged(TMessage& Message) {
  // When the capture is lost the press is over, whoever took it, so neither state may carry over
  // into the next one.
  FPending = false;
  FTracking = false;
  INHERITED_MESSAGE(Message);
}

void TdxBarDropDownListBox::selectAt(const TPoint& P) {
  RECT client;
  ::GetClientRect(Handle(), &client);
  if (!PtInRect(&client, P)) return;
  Integer index = ItemAtPos(P, true);
  // Click is called only when the row changes, so moving within one row does not load the edit's
  // text again and again. Rows follow the mouse even without a button held.
  if (index >= 0 && index != ItemIndex()) {
    SetItemIndex(index);
    Click();
  }
}

// The use is recorded, the bar windows close, then the row becomes the combo's.
void TdxBarDropDownListBox::commit() {
  // Everything needed later is copied into locals, because closing the bars can free the combo and
  // this list with it. The link has to be used before CloseUp, after which the item no longer has
  // an active view.
  Integer index = ItemIndex();
  TdxBarCustomCombo* combo = FCombo;
  if (!combo) return;
  if (TdxBarItemLink* link = combo->ActiveLink()) {
    link->UseLink(1);
    if (auto* view = dynamic_cast<TdxBarWinControl*>(link->Control())) {
      TCustomdxBarControl* bar = view->Parent();
      view->CloseUp(true);
      if (TCustomdxBarControl::IsBarControlAlive(bar)) bar->HideAll();
    }
  }
  // An index of -1 closes the list without choosing a row. The combo is asked only if it has
  // survived the closing.
  if (index >= 0 && TdxBarItem::IsAlive(combo)) combo->SetItemIndex(index);
}

// The list follows the mouse itself: a press never takes the focus from the combo's edit.
void TdxBarDropDownListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TPoint p = Point(lparamX(Message.LParam), lparamY(Message.LParam));
      FPending = false;
      SetCapture(Handle());
      FTracking = true;
      selectAt(p);
      Message.Result = 0;
      return;
    }
    case WM_MOUSEMOVE: {
      TPoint p = Point(lparamX(Message.LParam), lparamY(Message.LParam));
      RECT client;
      ::GetClientRect(Handle(), &client);
      // The button held since the combo was pressed has now reached the list, so from here it
      // counts as a press in the list and its release chooses a row.
      if (FPending && GetCapture() == Handle() && PtInRect(&client, p)) {
        FPending = false;
        FTracking = true;
      }
      selectAt(p);
      Message.Result = 0;
      return;
    }
    case WM_LBUTTONUP: {
      // A release before the mouse ever entered the list just ends the press that opened it. The
      // list stays open and nothing is committed.
      if (FPending) {
        FPending = false;
        ReleaseCapture();
        return;
      }
      TPoint p = Point(lparamX(Message.LParam), lparamY(Message.LParam));
      RECT client;
      ::GetClientRect(Handle(), &client);
      bool over = PtInRect(&client, p) && ItemAtPos(p, true) >= 0;
      FTracking = false;
      if (GetCapture() == Handle()) ReleaseCapture();
      // Letting go outside the rows clears the selection, so commit() closes the list and leaves
      // the combo's value alone.
      if (!over) SetItemIndex(-1);
      commit();
      return;
    }
    case WM_KEYDOWN:
      // When the typed text matches a row only in part, the list is scrolled there without a
      // selection. Selecting the top row first makes an arrow key start from that place and not
      // from the beginning of the list.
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
  if (Value == FDroppedDown || Combo()->ReadOnly()) return;
  // The flag changes before the item's events run, so a handler that asks sees the new state, and
  // a nested call with the same value returns at once.
  FDroppedDown = Value;
  Repaint();
  if (!Value) {
    Combo()->CloseUp();
    return;
  }
  if (!FParent || !FParent->HandleAllocated() || !FLink) return;
  TRect r = FLink->ItemRect();
  // The point is the corner from which DropDown works: the upper right beside a view in a menu or
  // on a vertical bar, the lower left past the caption otherwise. DropDown takes the view's size
  // off again when it flips to the other side.
  POINT p = FParent->IsMenu() || FParent->IsVertical() ? POINT{r.right, r.top} : POINT{r.left + CaptionWidth(), r.bottom};
  ClientToScreen(FParent->Handle(), &p);
  Combo()->DropDown(p.x, p.y);
}

void TCustomdxBarComboControl::CloseUp(bool ByMouse) {
  // The list goes before the edit, while the view is still active and the item's ActiveLink can
  // still be found by the closing event.
  SetDroppedDown(false);
  TdxBarEditControl::CloseUp(ByMouse);
}

bool TCustomdxBarComboControl::inButton(const TPoint& P) const {
  TRect r = FButtonRect;
  // Without an editor there is nothing to click into, so the whole field acts as the button. P is
  // in the bar's client coordinates, like the two rectangles stored by the last Paint.
  if (Combo()->NoEditor()) UnionRect(&r, &r, &FEditArea);
  return PtInRect(&r, P) != FALSE;
}

// A press on the button of a closed list opens it; on an open list the release closes it.
void TCustomdxBarComboControl::ControlActivate(bool ByMouse) {
  // The state is noted before anything can open the list. ControlClick reads it on release;
  // without it, the release of the very press that opened the list would close it again.
  FWasDroppedDown = FDroppedDown;
  TdxBarEditControl::ControlActivate(ByMouse);
  if (!ByMouse || !FParent || !FParent->HandleAllocated()) return;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(FParent->Handle(), &p);
  if (!FWasDroppedDown && inButton(Point(p.x, p.y))) SetDroppedDown(true);
}

void TCustomdxBarComboControl::ControlClick(bool ByMouse) {
  if (!ByMouse || !FWasDroppedDown || !FParent || !FParent->HandleAllocated()) return;
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(FParent->Handle(), &p);
  if (inButton(Point(p.x, p.y))) SetDroppedDown(false);
}

void TCustomdxBarComboControl::Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) {
  if (dxBarDraw::isEmptyRect(R)) return;
  const TdxBarItemControlPainter* painter = Painter();
  bool selected = IsDrawnSelected();
  TRect r = R;
  if (ShowsCaption()) painter->DrawEditCaption(this, DC, selected, PaintType, r);
  painter->DrawEditFrame(this, DC, selected, PaintType, r);
  TRect edit = r;
  // The edit ends where the button begins, and one pixel earlier for painters with a flat button.
  // With a field from 2 to 98 and a 13 pixel button, it ends at 85, or at 84 if flat.
  edit.right -= dxBarComboButtonWidth(FParent) + (painter->DrawsComboButtonFlat() ? 1 : 0);
  FEditArea = edit;
  if (GetEnabled()) PlaceWindow(edit);
  // Without an editor the window has no width, so the value must be painted even while the view
  // has the focus.
  if (!GetEnabled() || !Focused() || Combo()->NoEditor()) drawContent(DC, false, edit);
  // The painter reports where it put the button, and that rectangle is what inButton tests, so
  // presses go by the last painting.
  FButtonRect = painter->DrawComboButton(this, DC, PaintType, selected, r);
}

void TCustomdxBarComboControl::WndProc(TMessage& Message) {
  UINT msg = Message.Msg;
  bool keyMessage = msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR;
  if (keyMessage) {
    // F4 opens or closes the list in any state and is used up here, before the item's key events.
    if (msg == WM_KEYDOWN && Message.WParam == VK_F4) {
      SetDroppedDown(!FDroppedDown);
      Message.Result = 0;
      return;
    }
    HWND dropDown = FDroppedDown ? Combo()->GetDropDownWindow() : nullptr;
    // Typed characters stay in the edit for the item's own list, which finds its row by the
    // edit's text; a window the application supplies gets those its item accepts.
    auto* strings = dynamic_cast<TdxBarCustomCombo*>(Combo());
    // Characters and keys share numbers: "(" is 40, the same as VK_DOWN. On a keyboard that types
    // it without Shift, the key test would accept it and send it to the list, so characters are
    // kept away from the item's own list.
    bool ownList = strings && strings->DropDownList()->HandleAllocated() && dropDown == strings->DropDownList()->Handle();
    if (dropDown && !(msg == WM_CHAR && ownList) &&
        Combo()->CheckKeyForDropDownWindow(static_cast<Word>(Message.WParam), currentShift())) {
      Message.Result = SendMessageA(dropDown, msg, Message.WParam, Message.LParam);
      return;
    }
  }
  if ((msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP) && (Message.WParam == VK_UP || Message.WParam == VK_DOWN) &&
      GetKeyState(VK_MENU) < 0) {
    // The press toggles the list, and the release is swallowed as well, so neither reaches
    // passSystemKey, which would close the bars. The flag remembers that Alt was part of a
    // combination.
    if (msg == WM_SYSKEYDOWN) SetDroppedDown(!FDroppedDown);
    FAltArrowTaken = true;
    Message.Result = 0;
    return;
  }
  // The window never saw the arrow: its Alt release would read as a lone Alt tap and open
  // the form's menu.
  if ((msg == WM_KEYUP || msg == WM_SYSKEYUP) && Message.WParam == VK_MENU && FAltArrowTaken) {
    FAltArrowTaken = false;
    Message.Result = 0;
    return;
  }
  // The handle is noted beforehand, so if the handling closed or replaced the window, the click is
  // not carried on to the button.
  HWND wnd = FWindowHandle;
  TdxBarEditControl::WndProc(Message);
  if (!wnd || FWindowHandle != wnd || !IsWindowVisible(wnd)) return;
  if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) FWasDroppedDown = FDroppedDown;
  // This follows the rule of ControlActivate and ControlClick for clicks that reach the edit
  // window: a press opens a closed list, and a release closes one that was open before the press.
  bool press = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && !FWasDroppedDown;
  bool release = msg == WM_LBUTTONUP && FWasDroppedDown;
  if (!press && !release) return;
  POINT p{lparamX(Message.LParam), lparamY(Message.LParam)};
  MapWindowPoints(wnd, FParent->Handle(), &p, 1);
  if (inButton(Point(p.x, p.y))) SetDroppedDown(!FDroppedDown);
}

// --- String combo view.

RTL_IMPLEMENT_CLASS(TdxBarComboControl)

void TdxBarComboControl::SetCurItemIndex(Integer I) {
  // The index is set before the text. Changing the text leads to SyncListSelection, which keeps
  // the index when its row reads the same, so stepping through equal rows does not jump back to
  // the first. The combo's own index is not touched.
  FCurItemIndex = I;
  TdxBarCustomCombo* combo = StringCombo();
  std::string text = I >= 0 && I < combo->Items()->Count() ? combo->Items()->Strings(I) : combo->Text();
  SetWindowText(text);
  if (combo->NoEditor()) Repaint();
}

void TdxBarComboControl::SetFocused(bool Value) {
  if (Value && !Focused()) {
    // Loading the row is not typing, so the change event is held back. The inherited call comes
    // afterwards and shows the window with its index already set.
    ScopedRestore raise(FSettingText);
    FSettingText = true;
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
      // The text counts as typed when there is no valid current row or the window no longer reads
      // like it. It is then committed as text by the edit view and its index searched for.
      bool typed = FCurItemIndex == -1 || FCurItemIndex >= combo->Items()->Count() ||
                   combo->Items()->Strings(FCurItemIndex) != text;
      if (!typed) {
        // The row stepped to is committed by index, so that a row with the same text as
        // another still reports its change.
        combo->SetItemIndex(FCurItemIndex);
        if (!FWindowHandle || !IsWindowVisible(FWindowHandle)) return;
      }
      // After a commit by index the edit view sets the same text again, which SetText ignores, so
      // the change is reported once.
      TCustomdxBarComboControl::WndProc(Message);
      return;
    }
    // With the list closed the arrows step through the rows and stop at both ends. From -1, Down
    // goes to row 0. The key is used up so that the caret does not move as well.
    if (!DroppedDown() && (key == VK_UP || key == VK_DOWN) && noShiftKeys()) {
      if (key == VK_UP && FCurItemIndex > 0) SetCurItemIndex(FCurItemIndex - 1);
      if (key == VK_DOWN && FCurItemIndex < combo->Items()->Count() - 1) SetCurItemIndex(FCurItemIndex + 1);
      Message.Result = 0;
      return;
    }
  }
  if (Message.Msg == WM_MOUSEWHEEL) {
    // A negative wheel delta means the wheel was turned towards the user, which goes down the
    // list.
    bool towardsUser = GET_WHEEL_DELTA_WPARAM(Message.WParam) <= 0;
    HWND list = combo->GetDropDownWindow();
    if (DroppedDown() && list) {
      // An open list is scrolled by one line without changing the selection; with a closed list
      // the same turn steps to the neighbouring row.
      SendMessageA(list, WM_VSCROLL, towardsUser ? SB_LINEDOWN : SB_LINEUP, 0);
    } else if (towardsUser) {
      if (FCurItemIndex < combo->Items()->Count() - 1) SetCurItemIndex(FCurItemIndex + 1);
    } else if (FCurItemIndex > 0) {
      SetCurItemIndex(FCurItemIndex - 1);
    }
  }
  TCustomdxBarComboControl::WndProc(Message);
}

// =======================================================================================
// Links generated for a container item's link
// =======================================================================================

void TdxBarItemLink::SetSourceLink(TdxBarItemLink* Value) {
  if (Value == FSourceLink) return;
  auto& list = standingLinks();
  // The link is taken out before it may be added again, so it is in the list at most once, and a
  // link without a source is not in it.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  FSourceLink = Value;
  if (Value) list.push_back(this);
}

void TdxBarItemLink::CopyUsage(TdxBarItemLink* Source) {
  if (!Source) return;
  // Generated links are made afresh at each opening and have no history, so they take over that of
  // the link they stand for.
  FUseCount = Source->UseCount();
  FMostRecentlyUsed = Source->MostRecentlyUsed();
}

void dxBarForgetSourceLink(TdxBarItemLink* Link) {
  auto& list = standingLinks();
  list.erase(std::remove(list.begin(), list.end(), Link), list.end());
  // The loop runs over a copy because SetSourceLink removes the entry from the list itself. The
  // departing link was taken out before, in case it stood for another one.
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
  // This happens before destruction begins because ClearGeneratedData is overridden in derived
  // classes; called from this class's destructor, it would no longer reach them.
  if (FHasGeneratedLinks) ClearGeneratedData();
  TCustomdxBarSubItem::BeforeDestruction();
}

// An exception of OnGetData is dropped: the links are generated from what there is.
void TCustomdxBarContainerItem::AddLinks(TdxBarItemLinks*, Integer, bool CallGetData, TdxBarItemLink*) {
  // Data left from the last opening is cleared now and not when the menu closed, so the generated
  // buttons outlast their menu until the next opening.
  if (FHasGeneratedLinks) ClearGeneratedData();
  if (!CallGetData || !FOnGetData) return;
  // The flag is raised before the event, so whatever the handler does to the data does not make
  // the views lay themselves out while the menu is being filled.
  FDataFromEvent = true;
  try {
    FOnGetData(this);
  } catch (...) {
    FDataFromEvent = false;
  }
}

void TCustomdxBarContainerItem::DataChanged() {
  if (!FDataFromEvent) VisibleChanged();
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
    : TCustomdxBarContainerItem(AOwner), FItems(std::make_unique<TStringList>()) {
  FItems->SetOnChange(TNotifyEvent(this, &TdxBarListItem::itemsChange));
}

TdxBarListItem::~TdxBarListItem() {
  FItems->SetOnChange(TNotifyEvent());
  freeButtons();
}

void TdxBarListItem::itemsChange(TObject*) {
  if (!FDataFromEvent) VisibleChanged();
}

Integer TdxBarListItem::DataIndex() const {
  if (FItemIndex < 0 || FItemIndex >= FItems->Count()) return -1;
  Integer n = 0;
  // Separators are not counted. With "A", "-", "B" and ItemIndex 2, two entries are found and the
  // result is 1.
  for (Integer i = 0; i <= FItemIndex; ++i)
    if (FItems->Strings(i) != "-") ++n;
  return n - 1;
}

void TdxBarListItem::SetDataIndex(Integer Value) {
  Integer n = -1;
  // The same count in reverse: for "A", "-", "B" a Value of 1 passes "A" as 0, skips the separator
  // and stops at row 2. A Value that matches no entry leaves FItemIndex one past the end, which
  // DataIndex() reads as -1.
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (FItems->Strings(i) != "-" && ++n == Value) {
      FItemIndex = i;
      return;
    }
  FItemIndex = FItems->Count() > 0 ? FItems->Count() : -1;
}

bool TdxBarListItem::HasContent() const { return OnGetData() || FItems->Count() > 0; }

// The buttons belong to the form, which may free them first (it frees its components
// while this item still lists them).
void TdxBarListItem::freeButtons() {
  while (!FButtons.empty()) {
    TdxBarButton* button = FButtons.back();
    // Each button leaves the list before it is freed, so the loop goes on correctly whatever
    // notifications the freeing causes. A button the form has freed already is just dropped.
    FButtons.pop_back();
    if (!TdxBarItem::IsAlive(button)) continue;
    button->RemoveFreeNotification(this);
    button->Free();
  }
}

void TdxBarListItem::pruneButtons() {
  FButtons.erase(std::remove_if(FButtons.begin(), FButtons.end(),
                                [](TdxBarButton* b) { return !TdxBarItem::IsAlive(b); }),
                 FButtons.end());
}

void TdxBarListItem::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomdxBarContainerItem::Notification(AComponent, Operation);
  // The pointer is only compared, not used, since the component is on its way out.
  if (Operation == opRemove) FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), AComponent), FButtons.end());
}

void TdxBarListItem::ClearGeneratedData() {
  pruneButtons();
  // While the first button still has links, the buttons are in use in some menu, so they are kept
  // and AddLinks uses them again.
  if (!FButtons.empty() && FButtons.front()->LinkCount() == 0) freeButtons();
  TCustomdxBarContainerItem::ClearGeneratedData();
}

// The entries are numbered 1 to 9, then A, B, C ...
static std::string entryNumber(Integer Ordinal) {
  // Ordinal counts from 0: 0 gives "1", 8 gives "9" and 9 gives "A".
  return Ordinal < 9 ? std::string(1, static_cast<char>('1' + Ordinal)) : std::string(1, static_cast<char>('A' + Ordinal - 9));
}

void TdxBarListItem::AddLinks(TdxBarItemLinks* Links, Integer Index, bool CallGetData, TdxBarItemLink* SourceLink) {
  TCustomdxBarContainerItem::AddLinks(Links, Index, CallGetData, SourceLink);
  pruneButtons();
  // Buttons that survived clearing are used again, and only their links are made anew below.
  if (FButtons.empty()) {
    TComponent* owner = BarManager() && BarManager()->OwnerForm() ? static_cast<TComponent*>(BarManager()->OwnerForm())
                                                                 : Owner();
    Integer ordinal = 0;
    // Two counters run here: i counts the rows with their separators, ordinal the buttons. "Open",
    // "-", "Save" gives two buttons numbered 1 and 2, whose tags are 0 and 2, so a click leads
    // back to the right row.
    for (Integer i = 0; i < FItems->Count(); ++i) {
      const std::string& s = FItems->Strings(i);
      if (s == "-") continue;
      auto* button = new TdxBarButton(owner);
      button->FreeNotification(this);
      FButtons.push_back(button);
      if (FShowCheck && i == FItemIndex) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
      }
      std::string text;
      GetDisplayText(s, text);
      // The caption alone: a generated button's hint does not follow it.
      button->SetCaption(FShowNumbers ? "&" + entryNumber(ordinal) + " " + text : text);
      button->SetHint("");
      button->SetTag(i);
      button->SetOnClick(TNotifyEvent(this, &TdxBarListItem::generatedClick));
      button->SetEnabled(Enabled());
      ++ordinal;
    }
  }
  Integer ordinal = 0;
  bool afterSeparator = true;
  // The bound on ordinal matters when buttons are used again: Items may hold more entries by now
  // than there are buttons.
  for (Integer i = 0; i < FItems->Count() && ordinal < ButtonCount(); ++i) {
    if (FItems->Strings(i) == "-") {
      afterSeparator = true;
      continue;
    }
    TdxBarItemLink* link = Links->Add();
    link->SetItem(FButtons[ordinal]);
    link->SetSourceLink(SourceLink);
    // Add places the link in the collection, and this moves it to its place behind the links made
    // before it, so the entries keep their order.
    link->SetIndex(Index + ordinal);
    link->SetVisible(true);
    // A separator becomes the start of a group at the next entry and gets no link of its own. The
    // first entry starts a group as well, which sets the generated links apart from what stands
    // before them.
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
    return std::find(FButtons.begin(), FButtons.end(), Link->Item()) != FButtons.end();
  };
  // Index stays the same because the following links move up as each one is freed. The loop ends
  // at the first link that is not one of the generated buttons.
  for (Integer n = ButtonCount(); n > 0 && Index < Links->Count() && generated(Links->Items(Index)); --n)
    Links->Items(Index)->Free();
}

void TdxBarListItem::generatedClick(TObject* Sender) {
  // The tag holds the row's index, so ItemIndex is set by the time the item's own click event
  // runs.
  if (auto* button = dynamic_cast<TdxBarButton*>(Sender)) FItemIndex = static_cast<Integer>(button->Tag());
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
  // In the menu of its own links the item has nothing to copy. Adding to the collection being read
  // would also make the loop below run on without end.
  if (Links == ItemLinks()) return;
  for (Integer i = 0; i < ItemLinks()->Count(); ++i) {
    TdxBarItemLink* link = Links->Add();
    // Assign copies the original link first, and the source, position and usage set after it apply
    // to the copy alone.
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
    // The comparison by item stops at the first link that does not belong to the copies, so links
    // of the menu itself stay even if the container's links have changed in the meantime.
    if (Links->Items(Index)->Item() != ItemLinks()->Items(i)->Item()) break;
    Links->Items(Index)->Free();
  }
}

bool TdxBarContainerItem::HasVisibleLinks() const {
  if (ItemLinks()->Count() == 0) return false;
  // Links without an item are passed over. If no link has an item the answer is true, and if there
  // are items but none is visible it is false.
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
  // Links are put inline only in a menu, and only if the container asks for it. Everywhere else
  // the view opens a menu of its own.
  return !FParent || !FParent->IsMenu() || !container || !container->InsertsInline();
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
  // While customizing no menu is made, so the application's data event does not run at design of
  // the bars.
  if (!container || !manager || manager->IsCustomizing()) return nullptr;
  TdxBarItemLinks* links = container->ItemLinks();
  // A menu that is already there is returned as it is, and the links are not generated into it a
  // second time.
  if (auto* existing = dynamic_cast<TdxBarSubMenuControl*>(links->BarControl())) return existing;
  auto* menu = new TContainerItemSubMenuControl(manager, container);
  links->RebuildShownLists();
  container->AddLinks(links, 0, true, FLink);
  return menu;
}

// In a menu the view is the row that stands for the inline links while customizing: a
// plain header row.
void TdxBarContainerItemControl::Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) {
  if (PaintType != ptMenu || ActsAsSubItem()) {
    TdxBarSubItemControl::Paint(DC, R, PaintType);
    return;
  }
  if (dxBarDraw::isEmptyRect(R)) return;
  TRect text = R;
  Painter()->DrawMenuItemHeader(this, DC, false, HasImage(), false, text);
}

// --- The menu of a container's toolbar view.

RTL_BEGIN_CLASS(TContainerItemSubMenuControl)
  b.Message(WM_SHOWWINDOW, &TContainerItemSubMenuControl::WMShowWindow);
RTL_END_CLASS

TContainerItemSubMenuControl::TContainerItemSubMenuControl(TdxBarManager* Manager,
                                                           TCustomdxBarContainerItem* Container)
    : TdxBarSubMenuControl(Manager, Container->ItemLinks()), FContainer(Container) {
  Container->ItemLinks()->AttachBarControl(this);
}

// A menu freed without being hidden takes the generated links out all the same, so the
// next opening does not find them twice.
TContainerItemSubMenuControl::~TContainerItemSubMenuControl() {
  // If the menu was hidden before, this does nothing, since the links went then.
  removeLinks();
  if (TdxBarItem::IsAlive(FContainer) && !FContainer->ComponentState().Contains(csDestroying))
    FContainer->SetHasGeneratedLinks(true);
}

void TContainerItemSubMenuControl::removeLinks() {
  if (FLinksRemoved) return;
  // The flag is set before the links are taken out, so hiding the menu and then destroying it
  // removes them once, and a call coming back during the removal ends at once.
  FLinksRemoved = true;
  if (!TdxBarItem::IsAlive(FContainer) || FContainer->ComponentState().Contains(csDestroying)) return;
  FContainer->RemoveLinks(FContainer->ItemLinks(), 0);
}

void TContainerItemSubMenuControl::WMShowWindow(TMessage& Message) {
  // A zero WParam means the window is being hidden. The links go before the inherited handling,
  // while the container can still be reached.
  if (!Message.WParam) removeLinks();
  INHERITED_MESSAGE(Message);
}

// =======================================================================================
// Container links expanded in a menu
// =======================================================================================

// Each container link the menu can show makes way for the links it generates, inserted
// after it; the links are noted so that they go again with the controls.
void TdxBarSubMenuControl::CreateControls() {
  if (FLinks && !FManager->IsCustomizing() && !FRestoringContainers) {
    // Adding links can make the menu build or drop its controls again. The flag keeps such a
    // nested call from expanding containers twice, and collapseContainers respects it too.
    ScopedRestore restore(FRestoringContainers);
    FRestoringContainers = true;
    for (Integer i = 0; i < FLinks->Count(); ++i) {
      TdxBarItemLink* link = FLinks->Items(i);
      auto* container = dynamic_cast<TCustomdxBarContainerItem*>(link->Item());
      if (!container || link->Expanded() || !container->InsertsInline() || link->CanShowPosition() < 0) continue;
      // The count before the call shows how many links were added. With links A, C, B, where C
      // generates three, the count goes from 3 to 6, i moves from 1 to 4 and the loop goes on at B
      // in place 5. Links just generated are not expanded in this pass.
      Integer before = FLinks->Count();
      link->SetExpanded(true);
      FContainerLinks.push_back(link);
      container->AddLinks(FLinks, i + 1, true, link);
      if (!IsBarControlAlive(this) || !FLinks) return;
      i += FLinks->Count() - before;
    }
    FLinks->RebuildShownLists();
  }
  TCustomdxBarControl::CreateControls();
}

void TdxBarSubMenuControl::DestroyControls() {
  // The controls go first, because they belong to links that the next step frees.
  TCustomdxBarControl::DestroyControls();
  collapseContainers();
}

// Last expanded first. A container or link freed meanwhile is passed over; the containers
// generate afresh next time.
void TdxBarSubMenuControl::collapseContainers() {
  if (FContainerLinks.empty() || FRestoringContainers) return;
  std::vector<TdxBarItemLink*> expanded;
  // Taking the list away before working on it means that a nested call finds it empty and returns.
  expanded.swap(FContainerLinks);
  if (!FLinks) return;
  ScopedRestore restore(FRestoringContainers);
  FRestoringContainers = true;
  for (auto it = expanded.rbegin(); it != expanded.rend(); ++it) {
    Integer index = -1;
    // The remembered pointer may belong to a link that is gone, so it is only compared with the
    // links present and not followed until it has been found.
    for (Integer i = 0; i < FLinks->Count(); ++i)
      if (FLinks->Items(i) == *it) index = i;
    if (index < 0) continue;
    TdxBarItemLink* link = FLinks->Items(index);
    link->SetExpanded(false);
    auto* container = dynamic_cast<TCustomdxBarContainerItem*>(link->Item());
    if (!container || !TdxBarItem::IsAlive(container) || container->ComponentState().Contains(csDestroying)) continue;
    container->RemoveLinks(FLinks, index + 1);
    // The links are gone but the data behind them, such as a list's buttons, is not. The mark
    // makes the next AddLinks clear it.
    container->SetHasGeneratedLinks(true);
  }
  FLinks->RebuildShownLists();
}

// =======================================================================================
// Item groups
// =======================================================================================

namespace {
// Holds the manager's update lock for a scope and gives back the state it found, also
// when a member's setter raises.
class ManagerUpdateLock {
public:
  // The former state is read before the lock is set. In a group inside a group, the inner lock
  // finds it set and leaves it set, so the manager is released when the outermost scope ends.
  explicit ManagerUpdateLock(TdxBarManager* Manager) : FManager(Manager), FWas(Manager && Manager->LockUpdate()) {
    if (FManager) FManager->SetLockUpdate(true);
  }
  ~ManagerUpdateLock() {
    if (!FManager) return;
    // A destructor must not let an exception out, least of all while another one is passing
    // through, so it goes to the application's handler.
    try {
      FManager->SetLockUpdate(FWas);
    } catch (...) {
      handleCallbackException();
    }
  }
  ManagerUpdateLock(const ManagerUpdateLock&) = delete;
  ManagerUpdateLock& operator=(const ManagerUpdateLock&) = delete;

private:
  TdxBarManager* FManager;
  bool FWas;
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
  if (FManager) FManager->DetachGroup(this);
}

TdxBarGroup* TdxBarManager::AddGroup() {
  auto* group = new TdxBarGroup(OwnerForm() ? static_cast<TComponent*>(OwnerForm()) : Owner());
  // The constructor may have attached the group to a manager found through the form. This call
  // changes nothing if it was this one, and moves the group over if it was another.
  group->SetParentComponent(this);
  return group;
}

TComponent* TdxBarGroup::GetParentComponent() const { return FManager; }

void TdxBarGroup::SetParentComponent(TComponent* Value) {
  auto* manager = dynamic_cast<TdxBarManager*>(Value);
  // Null and components that are no manager are ignored, so a group that has a manager is not
  // detached this way. Otherwise it leaves the old manager before it joins the new one and is
  // listed by one at a time.
  if (!manager || manager == FManager) return;
  if (FManager) FManager->DetachGroup(this);
  FManager = manager;
  manager->AttachGroup(this);
}

Integer TdxBarGroup::Index() const { return FManager ? FManager->IndexOfGroup(this) : -1; }

void TdxBarGroup::SetIndex(Integer Value) {
  if (FManager) FManager->MoveGroup(this, Value);
}

Integer TdxBarManager::IndexOfGroup(const TdxBarGroup* Group) const {
  auto it = std::find(FGroups.begin(), FGroups.end(), Group);
  return it == FGroups.end() ? -1 : static_cast<Integer>(it - FGroups.begin());
}

void TdxBarManager::MoveGroup(TdxBarGroup* Group, Integer Index) {
  Integer current = IndexOfGroup(Group);
  if (current < 0) return;
  // The index is the place after the move. In A, B, C, moving A to 2 gives B, C, A, and an index
  // of 9 is limited to 2 with the same result.
  Index = std::clamp<Integer>(Index, 0, static_cast<Integer>(FGroups.size()) - 1);
  FGroups.erase(FGroups.begin() + current);
  FGroups.insert(FGroups.begin() + Index, Group);
}

Integer TdxBarGroup::IndexOfMember(TComponent* Member) const {
  auto it = std::find(FMembers.begin(), FMembers.end(), Member);
  return it == FMembers.end() ? -1 : static_cast<Integer>(it - FMembers.begin());
}

bool TdxBarGroup::Contains(const TdxBarGroup* Group) const {
  // The search goes down through nested groups. It comes to an end because AddMember refuses a
  // group that would close a circle.
  for (TComponent* member : FMembers)
    if (auto* sub = dynamic_cast<TdxBarGroup*>(member))
      if (sub == Group || sub->Contains(Group)) return true;
  return false;
}

void TdxBarGroup::AddMember(TComponent* Member) {
  // Null, a member already present and anything that is neither an item nor a group are ignored
  // without an error.
  if (!Member || IndexOfMember(Member) >= 0) return;
  auto* group = dynamic_cast<TdxBarGroup*>(Member);
  if (!group && !dynamic_cast<TdxBarItem*>(Member)) return;
  // If G1 holds G2, adding G1 to G2 is refused, since G1 already contains G2. A circle would make
  // Contains, SetEnabled and SetVisible call themselves without end.
  if (group && (group == this || group->Contains(this)))
    throw Exception(cxGetResourceString(&dxSBAR_RECURSIVEGROUPS));
  FMembers.push_back(Member);
  // The notification tells the group when a member is freed, so that Notification can drop it from
  // the list.
  Member->FreeNotification(this);
}

void TdxBarGroup::RemoveMember(TComponent* Member) {
  Integer i = IndexOfMember(Member);
  if (i < 0) return;
  FMembers.erase(FMembers.begin() + i);
  Member->RemoveFreeNotification(this);
}

void TdxBarGroup::MoveMember(Integer CurIndex, Integer NewIndex) {
  Integer n = Count();
  // Indexes out of range are ignored here, where MoveGroup limits them. NewIndex is the place the
  // member has after it was taken out.
  if (CurIndex < 0 || CurIndex >= n || NewIndex < 0 || NewIndex >= n || CurIndex == NewIndex) return;
  TComponent* member = FMembers[CurIndex];
  FMembers.erase(FMembers.begin() + CurIndex);
  FMembers.insert(FMembers.begin() + NewIndex, member);
}

void TdxBarGroup::SetEnabled(bool Value) {
  // The value is stored even when busy() keeps it from the members. It is not compared with the
  // old one, so setting it again brings back into line members that were changed one by one.
  FEnabled = Value;
  if (busy()) return;
  ManagerUpdateLock lock(FManager);
  // The loop runs over a copy, because a member's setter can lead to code that adds or removes
  // members. Nested groups pass the value on to their own members.
  for (TComponent* member : std::vector<TComponent*>(FMembers)) {
    if (auto* item = dynamic_cast<TdxBarItem*>(member)) item->SetEnabled(Value);
    else if (auto* group = dynamic_cast<TdxBarGroup*>(member)) group->SetEnabled(Value);
  }
}

void TdxBarGroup::SetVisible(TdxBarItemVisible Value) {
  FVisible = Value;
  if (busy()) return;
  // The lock holds back the manager's updates until all members have changed, so the bars need not
  // be laid out for each member.
  ManagerUpdateLock lock(FManager);
  for (TComponent* member : std::vector<TComponent*>(FMembers)) {
    if (auto* item = dynamic_cast<TdxBarItem*>(member)) item->SetVisible(Value);
    else if (auto* group = dynamic_cast<TdxBarGroup*>(member)) group->SetVisible(Value);
  }
}

void TdxBarGroup::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent == this) return;
  FMembers.erase(std::remove(FMembers.begin(), FMembers.end(), AComponent), FMembers.end());
}

// The member names are stored in member order, only when there are members.
void TdxBarGroup::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  Filer->DefineProperty(
      "Items",
      [this](TReader* r) {
        // The names are only collected here, because the components they refer to may come later
        // in the stream. Loaded turns them into members.
        FMemberNames = std::make_unique<TStringList>();
        r->ReadListBegin();
        while (!r->EndOfList()) FMemberNames->Add(r->ReadString());
        r->ReadListEnd();
      },
      [this](TWriter* w) {
        w->WriteListBegin();
        for (TComponent* member : FMembers) w->WriteString(member->Name());
        w->WriteListEnd();
      },
      !FMembers.empty());
}

// Stored names that no component of the form carries any more are skipped.
void TdxBarGroup::Loaded() {
  TComponent::Loaded();
  if (!FMemberNames) return;
  // The names are moved into a local, so they are resolved once and freed at the end, even if
  // AddMember raises.
  std::unique_ptr<TStringList> names = std::move(FMemberNames);
  TComponent* form = FManager && FManager->OwnerForm() ? static_cast<TComponent*>(FManager->OwnerForm()) : Owner();
  if (!form) return;
  for (Integer i = 0; i < names->Count(); ++i)
    if (TComponent* member = form->FindComponent(names->Strings(i))) AddMember(member);
}

// =======================================================================================
// Registration and cursors
// =======================================================================================

namespace dxBarExtItems {

namespace {
// Each cursor number is paired with the name of the resource that holds its picture.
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
  // A null module means the program's own executable, so the cursors are looked for in its
  // resources. A name that is not found there is skipped, and that number gets no cursor from
  // here.
  for (const auto& cursor : kCursors)
    if (HCURSOR handle = LoadCursorA(GetModuleHandleA(nullptr), cursor.Name)) Screen->SetCursors(cursor.Id, handle);
}

}  // namespace dxBarExtItems
