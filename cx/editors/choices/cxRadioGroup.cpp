/*
 * Draws radio buttons and joins them into an editor whose edit value, item index and checked
 * button are kept in step. A click or a focus change reaches a group button, whose choose() asks
 * the group for the new index; the group converts the index to a value, and FItemIndex follows in
 * InternalSetEditValue once the value is accepted. Flags held for the length of a focus message
 * separate merely entering the group from choosing an item. Grid cells have no button windows: the
 * view data works out the item index and the theme states, and the view info paints from them.
 */
#include "cx/editors/choices/cxRadioGroup.h"

#include <algorithm>

#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxVariants.h"
#include "cx/foundation/dxThemeManager.h"
#include "cx/foundation/dxUxTheme.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"

namespace {

constexpr int themeRadioPart = 1;  // BP_RADIOBUTTON of the button class

// Theme states: unchecked disabled 4, hot 2, normal 1, pressed 3; checked adds 4.
int radioItemThemeState(bool AChecked, Integer AMouseState) {
  int state;
  switch (AMouseState) {
    case cxRadioStateDisabled: state = 4; break;
    case cxRadioStateHot: state = 2; break;
    case cxRadioStatePressed: state = 3; break;
    default: state = 1; break;
  }
  return AChecked ? state + 4 : state;
}

TcxButtonState painterState(Integer AMouseState) {
  switch (AMouseState) {
    case cxRadioStateDisabled: return cxbsDisabled;
    case cxRadioStateHot: return cxbsHot;
    case cxRadioStatePressed: return cxbsPressed;
    default: return cxbsNormal;
  }
}

void fillDC(HDC ADC, const TRect& R, TColor AColor) {
  // ColorToRGB is needed because a TColor may be a system colour constant, which GDI does not
  // understand. The guard owns the brush and frees it on return.
  const GdiBrush brush(CreateSolidBrush(ColorToRGB(AColor)));
  RECT r = R;
  FillRect(ADC, &r, brush.Handle());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The radio button.

RTL_BEGIN_CLASS(TcxRadioButton)
  b.Message(CN_DRAWITEM, &TcxRadioButton::CNDrawItem);
  // The messages listed here reach their handlers through this table, so a handler without an
  // entry would not run.
  b.Message(WM_ERASEBKGND, &TcxRadioButton::WMEraseBkgnd);
  b.Message(BM_SETCHECK, &TcxRadioButton::BMSetCheck);
  b.Message(CM_MOUSEENTER, &TcxRadioButton::CMMouseEnter);
  b.Message(CM_MOUSELEAVE, &TcxRadioButton::CMMouseLeave);
  b.Message(CM_ENABLEDCHANGED, &TcxRadioButton::CMEnabledChanged);
  b.Message(CM_SYSCOLORCHANGE, &TcxRadioButton::CMSysColorChange);
  using T = TcxRadioButton;
  PUBLISH(LookAndFeel);
  PUBLISH(PopupMenu);
  PUBLISH(ParentBackground).Default(true);
RTL_END_CLASS

TcxRadioButton::TcxRadioButton(TComponent* AOwner)
    : TRadioButton(AOwner),
      FCanvas(MakeControlCanvas(this)),
      FcxCanvas(std::make_unique<TcxCanvas>(FCanvas.get())),
      FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)) {
  // Called before the change handler is attached, so nothing it does can reach lookAndFeelChanged
  // on a button still under construction.
  FLookAndFeel->AfterConstruction();
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxRadioButton::lookAndFeelChanged));
  controlStyle_.Include(csDoubleClicks);
}

TcxRadioButton::~TcxRadioButton() {
  // Tracking holds a pointer to this button as its caller, so it must end before the button goes.
  // The look-and-feel handler is detached for the same reason: the member is destroyed after this
  // body has run.
  cxEndMouseTracking(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent());
}

HRESULT STDMETHODCALLTYPE TcxRadioButton::QueryInterface(const ::IID& riid, void** obj) {
  if (IsEqualGUID(riid, IcxMouseTrackingCaller::IID())) {
    *obj = static_cast<IcxMouseTrackingCaller*>(this);
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

void TcxRadioButton::CreateParams(TCreateParams& Params) {
  TRadioButton::CreateParams(Params);
  // The low four bits hold the button type, and they must be cleared before BS_OWNERDRAW is added,
  // or the two types would mix into another one. BS_LEFTTEXT goes too, since PaintButton places
  // the caption itself. With this style Windows sends the draw request that CNDrawItem answers.
  Params.Style = (Params.Style & ~(0x0Fu | BS_LEFTTEXT)) | BS_OWNERDRAW;
}

void TcxRadioButton::CreateWnd() {
  TRadioButton::CreateWnd();
  // The new window may appear under a resting cursor, with no mouse move to report it, so the
  // state is worked out at once.
  UpdateMouseState(mbLeft, cxGetKeyboardShiftState(), ScreenToClient(cxGetCursorPos()));
}

bool TcxRadioButton::IsNativeStyle() {
  // The theme handle is part of the test, so code that sees true here can pass the handle on
  // without checking it for null.
  return FLookAndFeel->NativeStyle() && dxCanUseThemes() && dxGetThemeHandle(totButton) != nullptr;
}

// Gives the glyph's place in client coordinates, centred vertically: a height of 17 and a glyph of
// 13 give top 2 and bottom 15. Painting, caption layout and the partial repaints all start from
// this rectangle, so they stay in agreement.
TRect TcxRadioButton::GlyphRect() {
  TSize size = FLookAndFeel->GetPainterClass()->GetRadioButtonSize();
  if (IsNativeStyle()) {
    SIZE s{0, 0};
    HDC dc = GetDC(nullptr);
    // The painter's size stays in use if the theme cannot give one. The screen DC serves only for
    // this query and has to be released on both outcomes.
    if (SUCCEEDED(dxGetThemePartSize(dxGetThemeHandle(totButton), dc, themeRadioPart, 1, nullptr, TS_TRUE, &s)))
      size = TSize{s.cx, s.cy};
    ReleaseDC(nullptr, dc);
  }
  TRect r;
  r.top = (Height() - size.cy) / 2;
  r.bottom = r.top + size.cy;
  if (Alignment() == taRightJustify) {
    // Only a painted glyph outside a grid cell is set in by one pixel; themed and in-place ones
    // start at the edge.
    r.left = (!IsNativeStyle() && !IsInplace()) ? 1 : 0;
    r.right = r.left + size.cx;
  } else {
    r.right = Width();
    r.left = r.right - size.cx;
  }
  return r;
}

// The four numbers are left, top, right and bottom distances between the text area and the
// caption; PaintButton adds the first two and subtracts the last two. A -1 at the top therefore
// raises the upper edge by one pixel. For a painted, standalone, single-line button with its glyph
// from 1 to 14, the caption starts at 14 + 5 = 19.
TRect TcxRadioButton::GetTextMargins() {
  const bool native = IsNativeStyle();
  const bool left = Alignment() == taLeftJustify;
  if (IsInplace()) return native ? TRect{3, 0, 0, 0} : TRect{5, 0, 1, 0};
  if (native) {
    if (!WordWrap()) return left ? TRect{0, -1, 1, 0} : TRect{3, -1, 0, 0};
    return left ? TRect{0, -1, 3, 0} : TRect{3, -1, 0, 0};
  }
  if (!WordWrap()) return left ? TRect{2, -1, 1, 0} : TRect{5, -1, 0, 0};
  return left ? TRect{2, -1, 6, 0} : TRect{5, -1, 2, 0};
}

void TcxRadioButton::PaintButton(TcxCanvas* ACanvas) {
  HDC dc = ACanvas->Canvas()->Handle();
  const TRect client{0, 0, Width(), Height()};
  const TRect glyph = GlyphRect();
  if (IsNativeStyle()) {
    RECT r = client;
    // The parent's background is drawn only for a themed button outside a cell; an in-place one is
    // filled with its own colour. One of the two has to cover the whole client area, because
    // WMEraseBkgnd erases nothing.
    if (ParentBackground() && !IsInplace()) dxDrawThemeParentBackground(WindowHandle(), dc, &r);
    else fillDC(dc, client, Color());
    RECT g = glyph;
    dxDrawThemeBackground(dxGetThemeHandle(totButton), dc, themeRadioPart, radioItemThemeState(Checked(), FMouseState),
                          &g, nullptr);
  } else {
    fillDC(dc, client, Color());
    TcxCustomLookAndFeelPainter* painter = FLookAndFeel->GetThemedPainterClass(TdxThemeClasses{totButton});
    painter->DrawRadioButtonGlyph(ACanvas, glyph.left, glyph.top, painterState(FMouseState), Checked(), Focused(),
                                  Color(), ComponentState().Contains(csDesigning));
  }

  // The caption beside the glyph.
  const std::string caption = Caption();
  TRect text = client;
  if (Alignment() == taRightJustify) text.left = glyph.right;
  else text.right = glyph.left;
  const TRect m = GetTextMargins();
  text = TRect{text.left + m.left, text.top + m.top, text.right - m.right, text.bottom - m.bottom};
  // DT_VCENTER takes effect only together with DT_SINGLELINE, so a wrapped caption starts at the
  // top of its rectangle.
  UINT flags = DT_LEFT | DT_VCENTER | (WordWrap() ? (DT_WORDBREAK | DT_NOCLIP) : DT_SINGLELINE);
  const GdiSelection font(dc, Font()->Handle());
  SetBkMode(dc, TRANSPARENT);
  RECT tr = text;
  if (!Enabled()) {
    // The disabled caption is drawn twice, first in the highlight colour one pixel down and right,
    // then in the shadow colour on top, which looks engraved. Inside a container only the second
    // pass is made.
    if (!IsContainerInnerControl()) {
      RECT er = tr;
      OffsetRect(&er, 1, 1);
      SetTextColor(dc, ColorToRGB(clBtnHighlight));
      DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &er, flags);
    }
    SetTextColor(dc, ColorToRGB(clBtnShadow));
  } else {
    SetTextColor(dc, ColorToRGB(Font()->Color()));
  }
  DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &tr, flags);
  if (Focused() && !caption.empty()) {
    RECT f = text;
    // DT_CALCRECT only measures: it shrinks the rectangle to the text and draws nothing.
    DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &f, flags | DT_CALCRECT);
    if (!WordWrap()) {  // DT_CALCRECT drops the vertical centring of a single line
      const LONG h = f.bottom - f.top;
      f.top = text.top + (text.bottom - text.top - h) / 2;
      f.bottom = f.top + h;
    }
    InflateRect(&f, 1, 1);
    f.bottom += 1;
    f.left = std::max<LONG>(f.left, 0);
    f.top = std::max<LONG>(f.top, IsInplace() ? 1 : 0);
    // The limits keep the frame inside the button, and off the glyph when that stands on the right
    // outside a cell.
    f.right = std::min<LONG>(f.right, Alignment() == taLeftJustify && !IsInplace() ? glyph.left : Width());
    f.bottom = std::min<LONG>(f.bottom, IsInplace() ? Height() - 1 : Height());
    // DrawFocusRect combines its pattern with the pixels according to the DC's text and background
    // colours, so black and white are set to replace the caption's colour.
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &f);
  }
}

void TcxRadioButton::CNDrawItem(TWMDrawItem& Message) {
  // The canvas borrows the DC of the draw message for this one painting. The handle is taken back
  // afterwards because the DC belongs to the sender and is not valid later.
  FCanvas->SetHandle(Message.DrawItemStruct->hDC);
  PaintButton(FcxCanvas.get());
  FCanvas->SetHandle(nullptr);
  Message.Result = 1;
}

// A nonzero result tells Windows that the background is done. PaintButton fills the full client
// area anyway, and erasing first would only flicker.
void TcxRadioButton::WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }

void TcxRadioButton::BMSetCheck(TMessage& Message) {
  // The base handles the message first. An owner-drawn button does not redraw its own check mark,
  // so the glyph area, one pixel larger on each side, is invalidated here, without erasing.
  INHERITED_MESSAGE(Message);
  if (!WindowHandle()) return;
  TRect r = GlyphRect();
  InflateRect(&r, 1, 1);
  InvalidateRect(WindowHandle(), &r, FALSE);
}

void TcxRadioButton::DoEnter() {
  TRadioButton::DoEnter();
  if (!Checked()) {
    // Clicks are switched off while the check is set, so that SetChecked runs no click of its own.
    // The single explicit call below then stands for the choice, and it is left out while the form
    // is loading.
    SetClicksDisabled(true);
    SetChecked(true);
    SetClicksDisabled(false);
    if (!ComponentState().Contains(csLoading)) Click();
  }
}

void TcxRadioButton::setMouseState(Integer AState) {
  // Mouse moves arrive in quick succession; leaving early on an unchanged state saves a repaint
  // for each of them.
  if (FMouseState == AState) return;
  FMouseState = AState;
  if (!WindowHandle()) return;
  TRect r = GlyphRect();
  InflateRect(&r, 1, 1);
  InvalidateRect(WindowHandle(), &r, FALSE);
}

// The checks run in order of rank: disabled first, then design time, then the mouse. While the
// button holds the capture it looks pressed with the cursor inside and hot with the cursor dragged
// out. Without the capture it is hot only if the cursor is inside and no key or mouse button is in
// the shift state. The mouse button argument plays no part.
void TcxRadioButton::UpdateMouseState(TMouseButton, TShiftState AShift, const TPoint& P) {
  if (!Enabled()) return setMouseState(cxRadioStateDisabled);
  if (ComponentState().Contains(csDesigning)) return setMouseState(cxRadioStateNormal);
  const bool inside = PtInRect(TRect{0, 0, Width(), Height()}, P);
  if (WindowHandle() && GetCapture() == WindowHandle()) {
    setMouseState(inside ? cxRadioStatePressed : cxRadioStateHot);
  } else {
    setMouseState(inside && AShift.Empty() ? cxRadioStateHot : cxRadioStateNormal);
  }
}

void TcxRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TRadioButton::MouseDown(Button, Shift, X, Y);
  UpdateMouseState(Button, Shift, TPoint{X, Y});
}

void TcxRadioButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TRadioButton::MouseMove(Shift, X, Y);
  UpdateMouseState(mbLeft, Shift, TPoint{X, Y});
  // Tracking is asked for on moves as well as on entry, so leaving is noticed even when no enter
  // message came first.
  if (WindowHandle()) cxBeginMouseTracking(this, TRect{0, 0, Width(), Height()}, this);
}

void TcxRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TRadioButton::MouseUp(Button, Shift, X, Y);
  // The button is released: the shift state no longer holds it.
  TShiftState after = Shift;
  after.Exclude(ssLeft);
  UpdateMouseState(Button, after, TPoint{X, Y});
}

void TcxRadioButton::CMMouseEnter(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  UpdateMouseState(mbLeft, cxGetKeyboardShiftState(), ScreenToClient(cxGetCursorPos()));
  if (WindowHandle()) cxBeginMouseTracking(this, TRect{0, 0, Width(), Height()}, this);
}

void TcxRadioButton::CMMouseLeave(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  MouseLeave();
}

void TcxRadioButton::MouseLeave() {
  // The point -1, -1 lies outside every client rectangle, so the state falls back to normal unless
  // the button is disabled or still holds the capture.
  UpdateMouseState(mbLeft, TShiftState(), TPoint{-1, -1});
  cxEndMouseTracking(this);
}

void TcxRadioButton::CMEnabledChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // Without a window there is nothing to convert the cursor position against, so a point outside
  // stands in for it.
  UpdateMouseState(mbLeft, cxGetKeyboardShiftState(),
                   WindowHandle() ? ScreenToClient(cxGetCursorPos()) : TPoint{-1, -1});
  Invalidate();
}

void TcxRadioButton::CMSysColorChange(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

// Accepts a TPopupMenu or a component that offers IcxPopupMenu. Anything else is turned into null,
// which also clears a menu set earlier.
void TcxRadioButton::SetPopupMenu(TComponent* Value) {
  if (Value && !dynamic_cast<TPopupMenu*>(Value)) {
    void* intf = nullptr;
    auto* unknown = dynamic_cast<IInterface*>(Value);
    if (!unknown || unknown->QueryInterface(IcxPopupMenu::IID(), &intf) != S_OK || !intf) Value = nullptr;
  }
  if (FPopupMenu == Value) return;
  // The free notification moves from the old menu to the new one. It makes Notification run when
  // the menu is destroyed, and that is where the pointer is cleared so that it does not dangle.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TcxRadioButton::Notification(TComponent* AComponent, TOperation Operation) {
  TRadioButton::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxRadioButton::DoContextPopup(TPoint MousePos, bool& Handled) {
  TRadioButton::DoContextPopup(MousePos, Handled);
  if (Handled || !FPopupMenu) return;
  // Windows passes -1, -1 when the context menu is opened from the keyboard; the menu then appears
  // at the button's top left corner.
  TPoint p = (MousePos.x == -1 && MousePos.y == -1) ? TPoint{0, 0} : MousePos;
  TPoint s = ClientToScreen(p);
  Handled = cxShowPopupMenu(this, FPopupMenu, s.x, s.y);
}

// ---------------------------------------------------------------------------------------
// The group's buttons.

RTL_BEGIN_CLASS(TcxCustomRadioGroupButton)
  b.Message(CN_COMMAND, &TcxCustomRadioGroupButton::CNCommand);
  b.Message(WM_GETDLGCODE, &TcxCustomRadioGroupButton::WMGetDlgCode);
RTL_END_CLASS

TcxCustomRadioGroupButton::TcxCustomRadioGroupButton(TComponent* AOwner)
    : TcxRadioButton(AOwner), FGroup(dynamic_cast<TcxCustomRadioGroup*>(AOwner)) {
  if (FGroup) {
    // The button enters itself in the group's list here and leaves it in the destructor, so the
    // list holds no button that is gone. With an owner that is not a radio group FGroup stays
    // null, and the methods below test for that.
    FGroup->addButton(this);
    FLookAndFeel->SetMasterLookAndFeel(FGroup->Style()->LookAndFeel());
  }
}

TcxCustomRadioGroupButton::~TcxCustomRadioGroupButton() {
  if (FGroup) FGroup->removeButton(this);
}

bool TcxCustomRadioGroupButton::IsInplace() { return FGroup && FGroup->IsInplace(); }

// The position is searched on each call and not stored, so it stays right when buttons are added
// or removed. -1 means no group or not in its list.
Integer TcxCustomRadioGroupButton::index() {
  if (!FGroup) return -1;
  for (Integer i = 0; i < FGroup->ButtonCount(); ++i)
    if (FGroup->Buttons(i) == this) return i;
  return -1;
}

void TcxCustomRadioGroupButton::WndProc(TMessage& Message) {
  if (Message.Msg != WM_SETFOCUS) {
    TcxRadioButton::WndProc(Message);
    return;
  }
  // The entry (DoEnter) runs inside the focus message, and so does the system's click that
  // an unchecked button may send when it gets the focus.
  ScopedRestore<bool> entering(FEnteringWithoutChoice);
  // WParam of the focus message is the window that loses the focus, or null when there is none.
  // The guard restores the flag afterwards, so a later click on the same button chooses normally.
  FEnteringWithoutChoice = entersWithoutChoice(reinterpret_cast<HWND>(Message.WParam));
  TcxRadioButton::WndProc(Message);
}

bool TcxCustomRadioGroupButton::entersWithoutChoice(HWND From) {
  // In a grid cell an entry counts as a choice whatever caused it, so the tests below are not
  // reached.
  if (!FGroup || IsInplace()) return false;
  // Tab, and the focus given to the group itself, only enter the group.
  if (GetKeyState(VK_TAB) < 0 || FGroup->FFocusingWithoutChoice) return true;
  // So does the focus that comes from outside the form: its activation focusing its first
  // Tab stop, or the form's own window handing the focus on to its first control.
  TCustomForm* form = GetParentForm(this);
  if (!form || !form->HandleAllocated()) return true;
  return !From || From == form->Handle() || !IsChild(form->Handle(), From);
}

void TcxCustomRadioGroupButton::DoEnter() {
  // Calls TRadioButton and passes over TcxRadioButton::DoEnter on purpose: that one checks the
  // button on every entry, while here the decision lies with choose() and the entry flag.
  TRadioButton::DoEnter();
  if (!FGroup) return;
  FGroup->RefreshAtCursor(false);
  if (!FEnteringWithoutChoice) choose();
}

// Hands this button's index to the group and, with ImmediatePost, posts the result. Choosing the
// current item again returns before any event or posting.
void TcxCustomRadioGroupButton::choose() {
  const Integer i = index();
  if (i == FGroup->ItemIndex()) return;
  // The group's change events fire once, at the end of the choice and its posting.
  FGroup->LockChangeEvents(true);
  ScopeExit unlock([this] { FGroup->LockChangeEvents(false); });
  // Nothing is chosen while the group itself is refreshing its buttons. A focused button also
  // needs the group's consent to start editing; if that is refused, the index stays as it is.
  if (!FGroup->IsUpdatingButtons() && (!Focused() || FGroup->RequestEditing())) FGroup->setItemIndexFromFocus(i);
  // The order matters: ValidateInput runs only once the button has the focus, immediate posting is
  // on and the group can post.
  if (Focused() && FGroup->GetRadioProperties()->ImmediatePost() && FGroup->CanPostEditValue() &&
      FGroup->ValidateInput())
    FGroup->PostEditValue();
}

void TcxCustomRadioGroupButton::DoExit() {
  TRadioButton::DoExit();
  if (FGroup) FGroup->RefreshAtCursor(false);
}

void TcxCustomRadioGroupButton::CNCommand(TWMCommand& Message) {
  // The system may click an unchecked radio button that gets the focus: an entry that
  // chooses nothing lets no such click through.
  if (!FGroup || FInClick || FEnteringWithoutChoice) return;
  if (Message.NotifyCode != BN_CLICKED && Message.NotifyCode != BN_DOUBLECLICKED) return;
  // A button that is already checked goes on without asking, since its click changes no value. An
  // unchecked one needs a group that can be modified and agrees to edit.
  if (!Checked() && !(FGroup->CanModify() && FGroup->RequestEditing())) return;
  ScopedRestore<bool> guard(FInClick);
  // Checking the button and running the click can send the same notification again; the flag makes
  // the nested one return at the top.
  FInClick = true;
  try {
    // Space (or a click) on the focused button that is not checked, which its entry did not
    // choose: the group takes the choice, checking the button and running the click once.
    if (Message.NotifyCode == BN_CLICKED && !Checked() && Focused()) {
      choose();
      if (FGroup->ItemIndex() != index()) return;  // refused: the button stays unchecked
    }
    INHERITED_MESSAGE(Message);
  } catch (...) {
    // No exception may leave the window procedure of the notification.
    Application->HandleException(this);
  }
}

void TcxCustomRadioGroupButton::Click() {
  TRadioButton::Click();
  if (FGroup && !FGroup->ComponentState().Contains(csLoading) && FGroup->OnClick()) FGroup->OnClick()(FGroup);
}

void TcxCustomRadioGroupButton::KeyPress(char& Key) {
  // The key is zeroed before the base sees it, so a group that cannot be modified does not react
  // to Space or Backspace. KeyDown does the same for Space, because the button reacts to the key
  // going down as well as to the character.
  if ((Key == ' ' || Key == '\b') && FGroup && !FGroup->CanModify()) Key = 0;
  TRadioButton::KeyPress(Key);
}

void TcxCustomRadioGroupButton::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_SPACE && FGroup && !FGroup->CanModify()) Key = 0;
  TRadioButton::KeyDown(Key, Shift);
}

void TcxCustomRadioGroupButton::WMGetDlgCode(TWMGetDlgCode& Message) {
  INHERITED_MESSAGE(Message);
  // Without this flag the dialog handling would take the arrow keys to move between controls; in a
  // cell they have to arrive at the button.
  if (IsInplace()) Message.Result |= DLGC_WANTARROWS;
}

// ---------------------------------------------------------------------------------------
// Items and properties.

RTL_BEGIN_CLASS(TcxRadioGroupItem)
  using T = TcxRadioGroupItem;
  PUBLISH(Value).Stored(&T::IsValueStored);
RTL_END_CLASS

void TcxRadioGroupItem::Assign(TPersistent* Source) {
  // Only another radio item has a value to copy; the base then takes what the two kinds of item
  // share.
  if (auto* src = dynamic_cast<TcxRadioGroupItem*>(Source)) SetValue(src->Value());
  TcxButtonGroupItem::Assign(Source);
}

void TcxRadioGroupItem::SetValue(const Variant& AValue) {
  if (cxVarEqualSameType(FValue, AValue)) return;
  FValue = AValue;
  // The collection hears only of real changes, as an equal value has returned above. An item
  // outside a collection changes silently.
  if (auto* items = dynamic_cast<TcxButtonGroupItems*>(Collection())) items->NotifyItem(Index(), bgiaChanged);
}

TcxCustomRadioGroupProperties::TcxCustomRadioGroupProperties(TPersistent* AOwner)
    : TcxCustomButtonGroupProperties(AOwner) {}

Integer TcxCustomRadioGroupProperties::GetColumnCount() {
  // There are never more columns than items, and never fewer than one when there are none: 3
  // columns with 2 items give 2, and no items give 1.
  Integer count = std::min(Columns(), Items() ? Items()->Count() : 0);
  return count == 0 ? 1 : count;
}

TcxEditSupportedOperations TcxCustomRadioGroupProperties::GetCapabilities() {
  TcxEditSupportedOperations result = 399;
  // Editing is offered only when there is at least one item to choose.
  if (Items() && Items()->Count() > 0) result |= esoEditing;
  return result;
}

TClass TcxCustomRadioGroupProperties::GetEditClass() { return TcxRadioGroup::StaticClass(); }

// Finds the first item that stands for the value, or -1. An item with a value of its own is
// matched by that value; one without is matched by its caption, so a value "Red" finds the item
// captioned Red. A null edit value matches no item by caption. With duplicates the lower index
// wins.
Integer TcxCustomRadioGroupProperties::IndexOfValue(const Variant& AEditValue) {
  for (Integer i = 0; i < Items()->Count(); ++i) {
    TcxRadioGroupItem* item = Items()->Items(i);
    if (item->Value().IsNull()) {
      if (!AEditValue.IsNull() && item->Caption() == VarToStr(AEditValue)) return i;
    } else if (cxVariantsEqual(item->Value(), AEditValue)) {
      return i;
    }
  }
  return -1;
}

void TcxCustomRadioGroupProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                              bool) {
  // The display value of this editor is the item index, with -1 for a value that no item stands
  // for.
  ADisplayValue = Variant(IndexOfValue(AEditValue));
}

void TcxCustomRadioGroupProperties::GetDisplayText(const Variant& AEditValue, std::string& AText) {
  Integer index = IndexOfValue(AEditValue);
  // The default caption takes over for a value without an item, and only an index of 0 or more is
  // used to look up an item.
  AText = index < 0 ? FDefaultCaption : Items()->Items(index)->Caption();
}

void TcxCustomRadioGroupProperties::SetDefaultCaption(const std::string& Value) {
  if (FDefaultCaption == Value) return;
  FDefaultCaption = Value;
  Changed();
}

bool TcxCustomRadioGroupProperties::IsDefaultCaptionStored() const { return !FDefaultCaption.empty(); }

void TcxCustomRadioGroupProperties::SetDefaultValue(const Variant& Value) {
  if (cxVarEqualSameType(FDefaultValue, Value)) return;
  FDefaultValue = Value;
  Changed();
}

void TcxCustomRadioGroupProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomRadioGroupProperties*>(Source);
  if (!src) {
    TcxCustomButtonGroupProperties::Assign(Source);
    return;
  }
  UpdateLock lock(this);
  TcxCustomButtonGroupProperties::Assign(Source);
  SetDefaultValue(src->DefaultValue());
  SetWordWrap(src->WordWrap());
}

// ---------------------------------------------------------------------------------------
// The radio group.

RTL_BEGIN_CLASS(TcxCustomRadioGroup)
  b.Message(CM_DIALOGCHAR, &TcxCustomRadioGroup::CMDialogChar);
  b.Message(CM_FOCUSRADIOBUTTON, &TcxCustomRadioGroup::CMFocusRadioButton);
  b.Message(WM_SETFOCUS, &TcxCustomRadioGroup::WMSetFocus);
RTL_END_CLASS

TcxCustomRadioGroup::TcxCustomRadioGroup(TComponent* AOwner) : TcxCustomButtonGroup(AOwner) {
  // The assignment below replaces the whole style set, so the parent background flag set by the
  // base is saved first and put back.
  const bool parentBackground = controlStyle_.Contains(csParentBackground);
  controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable};
  if (parentBackground) controlStyle_.Include(csParentBackground);
  SetWidth(185);
  SetHeight(105);
  SetParentColor(!IsInplace());
}

TWinControl* TcxCustomRadioGroup::CreateButton() { return new TcxCustomRadioGroupButton(this); }

// The reverse of IndexOfValue: an item without a value gives its caption, which IndexOfValue finds
// again by caption. An index outside the items, such as -1, gives DefaultValue.
Variant TcxCustomRadioGroup::valueOfIndex(Integer AIndex) {
  TcxCustomRadioGroupProperties* properties = GetRadioProperties();
  if (AIndex < 0 || AIndex >= properties->Items()->Count()) return properties->DefaultValue();
  TcxRadioGroupItem* item = properties->Items()->Items(AIndex);
  return item->Value().IsNull() ? Variant(item->Caption()) : item->Value();
}

void TcxCustomRadioGroup::ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  AEditValue = valueOfIndex(ADisplayValue.IsNull() ? -1 : static_cast<Integer>(ADisplayValue));
}

std::string TcxCustomRadioGroup::GetDisplayText() {
  std::string text;
  GetRadioProperties()->GetDisplayText(EditValue(), text);
  return text;
}

// Changes one button's check without running its click, so the group alone decides when its events
// fire. An index out of range is ignored, which lets callers pass -1 for no item.
void TcxCustomRadioGroup::checkButton(Integer AIndex, bool AChecked) {
  if (AIndex < 0 || AIndex >= ButtonCount()) return;
  TcxCustomRadioGroupButton* button = RadioButtons(AIndex);
  button->SetClicksDisabled(true);
  button->SetChecked(AChecked);
  button->SetClicksDisabled(false);
  updateButtonTabStops();
}

Integer TcxCustomRadioGroup::tabStopButton() {
  // The chosen button takes the tab stop while it is enabled. Failing that, the first enabled and
  // visible button does, so Tab can still enter a group with no choice; -1 means none qualifies.
  if (FItemIndex >= 0 && FItemIndex < ButtonCount() && Buttons(FItemIndex)->Enabled()) return FItemIndex;
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->Enabled() && Buttons(i)->Visible()) return i;
  return -1;
}

void TcxCustomRadioGroup::updateButtonTabStops() {
  const Integer stop = tabStopButton();
  // Exactly one button or none is a tab stop, so Tab passes through the group in one step.
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetTabStop(i == stop);
}

void TcxCustomRadioGroup::SetItemIndex(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    // While loading, the items and buttons may not be complete, and clamping now could lose the
    // index. It is kept until Loaded applies it.
    FLoadedItemIndex = Value;
    return;
  }
  // With three buttons, 7 becomes 2 and -4 becomes -1, the value for no choice.
  Value = std::clamp<Integer>(Value, -1, ButtonCount() - 1);
  if (Value != FItemIndex) {
    // The old button is unchecked before the value is offered. If it is accepted,
    // InternalSetEditValue has moved FItemIndex by the time of the last call, which then checks
    // the new button; if not, that call checks the old one again.
    checkButton(FItemIndex, false);
    Variant value;
    ConvertDisplayToEditValue(Variant(Value), value, IsFocusedForDisplay());
    SetInternalEditValue(value);
    // A refused edit leaves the value, and so the index, as it was.
    checkButton(FItemIndex, true);
  } else if (!FFocusEntry) {
    // Setting the current index from code marks the editor as unmodified, but a choice made
    // through the focus must not lose its modified state this way.
    SetModified(false);
  }
}

void TcxCustomRadioGroup::setItemIndexFromFocus(Integer Value) {
  ScopedRestore<bool> entry(FFocusEntry);
  FFocusEntry = true;
  // The user chose the item: the editor is modified, so that leaving it (or the grid's
  // cell) stores the choice.
  const bool wasUserChange = IsUserChange();
  SetUserChange(true);
  // The earlier setting is put back on every way out, including an exception, so later changes
  // made by code do not count as the user's.
  ScopeExit restore([this, wasUserChange] { SetUserChange(wasUserChange); });
  SetItemIndex(Value);
}

void TcxCustomRadioGroup::InternalSetEditValue(const Variant& Value) {
  TcxCustomButtonGroup::InternalSetEditValue(Value);
  // The index is derived from the value the base has stored in FEditValue and not from the
  // argument, so it reflects what was really taken over.
  const Integer index = GetRadioProperties()->IndexOfValue(FEditValue);
  if (index != FItemIndex) {
    checkButton(FItemIndex, false);
    // Assigned between the two calls because checkButton also refreshes the tab stops, which are
    // worked out from FItemIndex.
    FItemIndex = index;
    checkButton(index, true);
    // OnClick runs for an item only, while DoChange also runs when the choice is lost and the
    // index becomes -1.
    if (index != -1 && OnClick()) OnClick()(this);
    DoChange();
  }
  RefreshAtCursor(false);
}

void TcxCustomRadioGroup::UpdateButtons() {
  TcxCustomButtonGroup::UpdateButtons();
  TcxRadioGroupItems* items = GetRadioProperties()->Items();
  TcxLookAndFeelKind kind = Style()->LookAndFeel()->Kind();
  // Both counts limit the loop, so buttons and items may differ in number without an access past
  // either end.
  for (Integer i = 0; i < ButtonCount() && i < items->Count(); ++i) {
    TcxCustomRadioGroupButton* button = RadioButtons(i);
    button->SetCaption(items->Items(i)->Caption());
    button->LookAndFeel()->SetKind(kind);
    button->SetWordWrap(GetRadioProperties()->WordWrap());
  }
  if (FItemIndex >= 0 && FItemIndex < ButtonCount()) {
    ScopedRestore<bool> updating(FUpdatingButtons);
    // While this flag is set, choose() does not change the index, so checking the current button
    // cannot be taken for a choice by the user.
    FUpdatingButtons = true;
    checkButton(FItemIndex, true);
  }
  updateButtonTabStops();
}

void TcxCustomRadioGroup::ArrangeButtons() {
  TcxCustomButtonGroup::ArrangeButtons();
  // The buttons fill column by column. With 3 rows, button 4 lands in column 4 / 3 = 1 and row 4 %
  // 3 = 1. At least one row is assumed, so the division is defined for an empty group.
  const Integer R = std::max<Integer>(RowCount(), 1);
  for (Integer i = 0; i < ButtonCount(); ++i) {
    RadioButtons(i)->Column = i / R;
    RadioButtons(i)->Row = i % R;
  }
}

void TcxCustomRadioGroup::Loaded() {
  TcxCustomButtonGroup::Loaded();
  // The index read from the form is applied only now, with loading over, so it goes through the
  // normal path and is clamped to the buttons that exist.
  SetItemIndex(FLoadedItemIndex);
}

void TcxCustomRadioGroup::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomButtonGroup::Activate(AEditData);
  // Without a choice the first button gets the focus.
  const Integer i = FItemIndex < 0 ? 0 : FItemIndex;
  if (i < ButtonCount() && Buttons(i)->CanFocus()) Buttons(i)->SetFocus();
}

void TcxCustomRadioGroup::GetTabOrderList(TList* List) {
  // The buttons stand in the group's place, in their order and each once: the list of the
  // group's children holds them already, and a button listed twice would send Tab from it
  // back to itself.
  TcxCustomButtonGroup::GetTabOrderList(List);
  // With TabStop off the buttons are removed and not added back, so neither the group nor its
  // buttons take part.
  List->Remove(this);
  for (TWinControl* b : FButtons) List->Remove(b);
  if (TabStop())
    for (TWinControl* b : FButtons) List->Add(b);
}

void TcxCustomRadioGroup::WMSetFocus(TWMSetFocus& Message) {
  INHERITED_MESSAGE(Message);
  // The inherited handling may already have moved the focus elsewhere, so it is passed on only if
  // it still rests on the group's own window.
  if (IsInplace() || !HandleAllocated() || GetFocus() != WindowHandle()) return;
  const Integer i = tabStopButton();
  if (i < 0 || !Buttons(i)->CanFocus()) return;
  ScopedRestore<bool> focusing(FFocusingWithoutChoice);
  // Read by entersWithoutChoice during the button's focus message, which SetFocus sends before it
  // returns. The guard therefore has to live until after that call.
  FFocusingWithoutChoice = true;
  Buttons(i)->SetFocus();
}

void TcxCustomRadioGroup::CMDialogChar(TCMDialogChar& Message) {
  // The caption's accelerator focuses the first button whatever the current choice is. The message
  // counts as handled even if that button cannot take the focus.
  if (IsAccel(Message.CharCode, Caption()) && CanFocus() && ButtonCount() > 0) {
    FIsAccelCharHandling = true;
    if (Buttons(0)->CanFocus()) Buttons(0)->SetFocus();
    FIsAccelCharHandling = false;
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

void TcxCustomRadioGroup::CMFocusRadioButton(TMessage& Message) {
  const Integer i = static_cast<Integer>(Message.WParam);
  // The index comes from the message, so it is checked against the buttons before use.
  if (i >= 0 && i < ButtonCount() && Buttons(i)->CanFocus()) Buttons(i)->SetFocus();
}

// ---------------------------------------------------------------------------------------

RTL_IMPLEMENT_CLASS(TcxRadioGroupItems)
RTL_IMPLEMENT_CLASS(TcxCustomRadioGroupProperties)

RTL_BEGIN_CLASS(TcxRadioGroupProperties)
  using T = TcxRadioGroupProperties;
  PUBLISH(Columns).Default(1);
  PUBLISH(DefaultCaption).Stored(&T::IsDefaultCaptionStored);
  PUBLISH(DefaultValue).Stored(&T::IsDefaultValueStored);
  PUBLISH(ImmediatePost).Default(false);
  PUBLISH(Items);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(WordWrap).Default(false);
  PUBLISH(OnChange);
  PUBLISH(OnEditValueChanged);
RTL_END_CLASS

RTL_BEGIN_CLASS(TcxRadioGroup)
  using T = TcxRadioGroup;
  PUBLISH(Alignment).Default(alTopLeft);
  publishPlacement(b);
  PUBLISH(BiDiMode).Stored(&T::IsBiDiModeStored);
  PUBLISH(Caption);
  PUBLISH(Constraints);
  PUBLISH(Ctl3D).Stored(&T::IsCtl3DStored);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true);
  // A loaded value arrives in SetItemIndex and waits there for Loaded, so it need not follow the
  // items in the stream.
  PUBLISH(ItemIndex).Default(-1);
  PUBLISH(ParentBackground).Default(true);
  PUBLISH(ParentBiDiMode).Default(true);
  PUBLISH(ParentColor).Default(true);
  PUBLISH(ParentCtl3D).Default(true);
  PUBLISH(ParentFont).Default(true);
  PUBLISH(ParentShowHint).Default(true);
  PUBLISH(PopupMenu);
  PUBLISH(Properties);
  PUBLISH(ShowHint);
  PUBLISH(Style);
  PUBLISH(TabOrder).Default(-1);
  PUBLISH(TabStop).Default(true);
  PUBLISH(Visible).Default(true);
  PUBLISH(Hint);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  PUBLISH(OnEditing);
  publishFocusEvents(b);
RTL_END_CLASS

namespace cxRadioGroupUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxRadioGroupProperties::StaticClass(), cxGetResourceString(&scxEditRegRadioGroup));
}

void Finalize() {
  // The registry is touched only while the properties list still exists.
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxRadioGroupProperties::StaticClass());
}

}  // namespace cxRadioGroupUnit

// ---------------------------------------------------------------------------------------
// Painting in a grid cell.

namespace {

TcxButtonState itemPainterState(Integer AState) {
  switch (AState) {
    case cxGroupButtonDisabled: return cxbsDisabled;
    case cxGroupButtonHot: return cxbsHot;
    case cxGroupButtonPressed: return cxbsPressed;
    default: return cxbsNormal;
  }
}

// Only the flat and ultra-flat button styles have a look of their own here; every other style is
// painted as standard.
TcxLookAndFeelKind radioKindOfButtonStyle(TcxEditButtonStyle AStyle) {
  switch (AStyle) {
    case btsFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    default: return lfStandard;
  }
}

}  // namespace

RTL_IMPLEMENT_CLASS(TcxCustomRadioGroupViewInfo)

void TcxCustomRadioGroupViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  if (auto* source = dynamic_cast<TcxCustomRadioGroupViewInfo*>(Source)) {
    ItemIndex = source->ItemIndex;
    GlyphSize = source->GlyphSize;
  }
  TcxButtonGroupViewInfo::AssignFrom(Source);
}

// Places the full glyph at the item's left edge, centred vertically: an item from 10 to 30 and a
// glyph 13 high give a top of 10 + (20 - 13) / 2 = 13. The result can reach beyond a small item,
// so DrawItem has to clip.
TRect TcxCustomRadioGroupViewInfo::GlyphRect(Integer AIndex) const {
  const TRect& item = Items[static_cast<size_t>(AIndex)].Bounds;
  const Integer top = item.top + (item.bottom - item.top - GlyphSize.cy) / 2;
  return TRect{item.left, top, item.left + GlyphSize.cx, top + GlyphSize.cy};
}

void TcxCustomRadioGroupViewInfo::DrawItem(TcxCanvas* ACanvas, Integer AIndex) {
  const TcxGroupBoxButtonViewInfo& item = Items[static_cast<size_t>(AIndex)];
  const bool checked = AIndex == ItemIndex;
  TRect glyph = GlyphRect(AIndex);
  IntersectRect(&glyph, &glyph, &item.Bounds);
  HDC dc = ACanvas->Canvas()->Handle();
  ACanvas->SetBrushColor(item.BackgroundColor);
  ACanvas->FillRectangle(item.Bounds);
  // The saved state brackets the clipping to the item. The glyph is drawn at its full size inside
  // it, so a narrow cell cuts the picture off instead of squeezing it; restoring removes the clip
  // again.
  const Integer saved = SaveDC(dc);
  IntersectClipRect(dc, item.Bounds.left, item.Bounds.top, item.Bounds.right, item.Bounds.bottom);
  if (item.IsNative) {
    RECT r = GlyphRect(AIndex);
    dxDrawThemeBackground(dxGetThemeHandle(totButton), dc, themeRadioPart, item.NativeState, &r, nullptr);
  } else {
    const TRect full = GlyphRect(AIndex);
    cxLookAndFeelPainter(radioKindOfButtonStyle(item.ButtonStyle))
        ->DrawRadioButtonGlyph(ACanvas, full.left, full.top, itemPainterState(item.State), checked, false,
                               item.BackgroundColor, false);
  }
  RestoreDC(dc, saved);
  // The caption right of the glyph.
  const TRect m = item.IsNative ? TRect{3, -1, 0, -1} : TRect{5, 0, 1, 0};
  // The margins count inwards, so the -1 at the top and bottom of a themed item widens the text
  // area: bounds from 10 to 30 give 9 to 31.
  RECT text{glyph.right + m.left, item.Bounds.top + m.top, item.Bounds.right - m.right, item.Bounds.bottom - m.bottom};
  if (Font) SelectObject(dc, Font->Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(item.State == cxGroupButtonDisabled ? clBtnShadow : TextColor));
  ::DrawTextA(dc, item.Caption.c_str(), static_cast<int>(item.Caption.size()), &text,
            static_cast<UINT>(CaptionTextFlags));
}

RTL_IMPLEMENT_CLASS(TcxCustomRadioGroupViewData)

TSize TcxCustomRadioGroupViewData::glyphSize() {
  TSize size = cxLookAndFeelPainter(GetStyle()->LookAndFeel()->Kind())->GetRadioButtonSize();
  if (nativeButtons()) {
    SIZE s{0, 0};
    HDC dc = GetDC(nullptr);
    if (SUCCEEDED(dxGetThemePartSize(dxGetThemeHandle(totButton), dc, themeRadioPart, 1, nullptr, TS_TRUE, &s)))
      size = TSize{s.cx, s.cy};
    ReleaseDC(nullptr, dc);
  }
  return size;
}

void TcxCustomRadioGroupViewData::GetButtonMetrics(TcxButtonGroupMetrics& AMetrics) {
  const bool native = nativeButtons();
  // Layout and painting share one source for the size: Calculate stores the same glyphSize() in
  // the view info, where GlyphRect reads it.
  const TSize glyph = glyphSize();
  AMetrics.LeftOffset = IsInplace() ? 1 : 6;
  AMetrics.WidthAddition = IsInplace() ? -2 : -6;
  AMetrics.ColumnGap = 0;
  AMetrics.GlyphWidth = glyph.cx;
  AMetrics.GlyphHeight = glyph.cy;
  AMetrics.CaptionSpacing = native ? 5 : 7;
  AMetrics.CaptionGap = native ? 1 : 3;
  AMetrics.ExtraWidth = IsInplace() ? 1 : 6;
  AMetrics.WidthAdjustment = IsInplace() ? -5 : -6;
}

Integer TcxCustomRadioGroupViewData::CalculateButtonNativeState(TcxButtonGroupViewInfo* AViewInfo, Integer AIndex) {
  auto* vi = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  static const Integer unchecked[] = {4, 1, 3, 2};  // disabled, normal, pressed, hot
  // The item's state is the index into the table and is clamped to 0 to 3, so it cannot run past
  // the end. A pressed item has state 2, giving 3 when unchecked and 3 + 4 = 7 when it is the
  // chosen one.
  const Integer state = unchecked[std::clamp<Integer>(vi->Items[static_cast<size_t>(AIndex)].State, 0, 3)];
  return AIndex == vi->ItemIndex ? state + 4 : state;
}

void TcxCustomRadioGroupViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                            TcxMouseButton AButton, TShiftState AShift,
                                            TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* vi = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  // Set before the base calculates, so that anything it calls on the view info finds the current
  // size.
  vi->GlyphSize = glyphSize();
  TcxButtonGroupViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  // Runs after the base because it reads each item's IsNative and NativeState. Only in-place items
  // are asked for transparency, and only themed ones, for which the theme handle is meant.
  if (vi->IsInplace || IsInplace()) {
    for (TcxGroupBoxButtonViewInfo& item : vi->Items)
      if (item.IsNative)
        item.NativePartTransparent =
            dxIsThemeBackgroundPartiallyTransparent(dxGetThemeHandle(totButton), themeRadioPart, item.NativeState);
  }
}

void TcxCustomRadioGroupViewData::PrepareDrawValue(TcxCanvas*, const Variant& AEditValue,
                                                   TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxCustomRadioGroupViewInfo*>(AViewInfo);
  // The index has to be set before the loop, since CalculateButtonNativeState compares each item
  // with it to choose between the checked and unchecked states. With no matching item it is -1 and
  // all items come out unchecked.
  vi->ItemIndex = static_cast<TcxCustomRadioGroupProperties*>(GetProperties())->IndexOfValue(AEditValue);
  for (Integer i = 0; i < static_cast<Integer>(vi->Items.size()); ++i)
    vi->Items[static_cast<size_t>(i)].NativeState = CalculateButtonNativeState(vi, i);
}
