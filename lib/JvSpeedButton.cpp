/*
 * Draws and runs a clickable button that has no window of its own, with latching groups,
 * auto-repeat, a drop-down menu and hot-tracking, plus a variant that takes its picture from an
 * image list. Mouse handlers move a draw state between up, down and latched, and Paint combines
 * that state with the enabled, flat and mouse-inside conditions to choose frame, font and glyph. A
 * press begun in MouseDown ends in FinishPress, which toggles the latch or resets the state and
 * then clicks. Grouped buttons know nothing of each other: they agree through a message broadcast
 * by their common parent. The action link carries an action's checked state, group and image index
 * to the button for as long as both still agree.
 */
#include "lib/JvSpeedButton.h"

#include <algorithm>

#include "lib/JvThemes.h"
#include "lib/JvUtils.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Themes.h"
#include "platform/rtl/Scoped.h"

namespace {

// Reaches a parent's own window painting (without its non-windowed children), which the
// class library keeps protected.
struct WindowPainter : TWinControl {
  // Naming the member through the derived struct passes the access check, but the resulting
  // pointer belongs to the base class. It can therefore be called on Control as it is, without
  // pretending that Control is a WindowPainter.
  static void paint(TWinControl* Control, HDC DC) { (Control->*(&WindowPainter::PaintWindow))(DC); }
};

// Param points to a pair of the window sought and a found flag. Returning FALSE ends the
// enumeration at the first match; TRUE asks for the next window.
BOOL CALLBACK matchActiveWindow(HWND Window, LPARAM Param) {
  auto* found = reinterpret_cast<std::pair<HWND, bool>*>(Param);
  if (Window != found->first) return TRUE;
  found->second = true;
  return FALSE;
}

// ColorToRGB comes first because a system colour is an index, not channel values. Each channel is
// clamped rather than wrapped: 212 + 64 = 276 becomes 255, and 40 - 64 = -24 becomes 0.
TColor shiftChannels(TColor Color, Integer Delta) {
  const COLORREF rgb = static_cast<COLORREF>(ColorToRGB(Color));
  auto channel = [Delta](Integer v) { return static_cast<BYTE>(std::clamp(v + Delta, 0, 255)); };
  return TColor(RGB(channel(GetRValue(rgb)), channel(GetGValue(rgb)), channel(GetBValue(rgb))));
}

}  // namespace

// =======================================================================================
// Routines
// =======================================================================================

void JvApplyTrackFont(TFont* TrackFont, TFont* Font, TJvTrackFontOptions Options) {
  // Without hoFollowFont the track font is independent and nothing is copied. With it, each
  // attribute is copied unless its own preserve option is set, so the published default (follow,
  // preserve colour and style) copies charset, height, name and pitch.
  if (!TrackFont || !Font || !Options.Contains(hoFollowFont)) return;
  if (!Options.Contains(hoPreserveCharSet)) TrackFont->SetCharset(Font->Charset());
  if (!Options.Contains(hoPreserveColor)) TrackFont->SetColor(Font->Color());
  if (!Options.Contains(hoPreserveHeight)) TrackFont->SetHeight(Font->Height());
  if (!Options.Contains(hoPreserveName)) TrackFont->SetName(Font->Name());
  if (!Options.Contains(hoPreservePitch)) TrackFont->SetPitch(Font->Pitch());
  if (!Options.Contains(hoPreserveStyle)) TrackFont->SetStyle(Font->Style());
}

// Imitates transparency by having the parent, and then the siblings lying underneath, paint into
// the control's canvas. Without a parent nothing is painted. csPaintCopy marks whoever is painting
// into a foreign DC, and the scope guards take it off again even when a paint handler throws.
void JvPaintParentImage(TControl* Control, TCanvas* Canvas) {
  TWinControl* parent = Control->Parent();
  if (!parent) return;
  HDC dc = Canvas->Handle();
  parent->SetControlState(parent->ControlState() + TControlState{csPaintCopy});
  ScopeExit endPaintCopy(
      [parent] { parent->SetControlState(parent->ControlState() - TControlState{csPaintCopy}); });
  // The parent's background and window, at the control's coordinates.
  const int saved = SaveDC(dc);
  {
    ScopeExit atEnd([&] { RestoreDC(dc, saved); });
    // The origin moves so that the parent's point (Left, Top) falls on the control's (0, 0). The
    // clip rectangle is given in the shifted coordinates, so it has to follow the shift.
    OffsetViewportOrgEx(dc, -Control->Left(), -Control->Top(), nullptr);
    IntersectClipRect(dc, 0, 0, parent->ClientWidth(), parent->ClientHeight());
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dc));
    WindowPainter::paint(parent, dc);
  }
  // The non-windowed siblings below the control that overlap it.
  const TRect self = Control->BoundsRect();
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* sibling = parent->Controls(i);
    // Controls are listed from back to front, so whatever follows the control lies above it and
    // must not show through.
    if (sibling == Control) break;
    // A windowed sibling paints in its own window, so it is no part of the background drawn here.
    if (dynamic_cast<TWinControl*>(sibling) || !sibling->Visible()) continue;
    TRect both;
    const TRect other = sibling->BoundsRect();
    if (!IntersectRect(&both, &self, &other)) continue;
    sibling->SetControlState(sibling->ControlState() + TControlState{csPaintCopy});
    const int siblingSaved = SaveDC(dc);
    {
      // DC and control state are put back for each sibling, so the next offset starts again from
      // the control's own origin and shifts do not add up.
      ScopeExit atEnd([&] { RestoreDC(dc, siblingSaved); sibling->SetControlState(sibling->ControlState() - TControlState{csPaintCopy}); });
      // The shift is relative to the control: with the control at Left 100 and the sibling at Left
      // 90 it is -10, which leaves the sibling's first ten pixels outside.
      OffsetViewportOrgEx(dc, sibling->Left() - Control->Left(), sibling->Top() - Control->Top(), nullptr);
      IntersectClipRect(dc, 0, 0, sibling->Width(), sibling->Height());
      sibling->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    }
  }
}

// Takes the active window and looks for it among the top-level windows of the current thread. With
// no active window the answer is false.
bool JvIsForegroundThread() {
  std::pair<HWND, bool> found{GetActiveWindow(), false};
  if (!found.first) return false;
  EnumThreadWindows(GetCurrentThreadId(), matchActiveWindow, reinterpret_cast<LPARAM>(&found));
  return found.second;
}

TColor JvLightenColor(TColor Color) { return shiftChannels(Color, 64); }

TColor JvDarkenColor(TColor Color) { return shiftChannels(Color, -64); }

// Draws the border lines and returns the rectangle left for the content. Each Frame3D call draws a
// one-pixel line and shrinks r by one, and a last pixel is taken off at the end. For a 25 by 25
// client, a raised new-style button has two lines and returns (3, 3, 22, 22), while a flat one has
// a single line and returns (2, 2, 23, 23).
TRect JvDrawSpeedButtonFrame(TCanvas* Canvas, const TRect& Client, bool Down, bool Flat, TButtonStyle Style,
                             TColor Color) {
  const bool newStyle = Style == bsNew || (Style == bsAutoDetect && NewStyleControls);
  const TColor light = JvLightenColor(Color), dark = JvDarkenColor(Color);
  TRect r = Client;
  auto frame = [&](TColor topLeft, TColor bottomRight) { Frame3D(Canvas, r, topLeft, bottomRight, 1); };
  if (Down) {
    if (newStyle && !Flat) {
      frame(clWindowFrame, light);
      frame(dark, Color);
    } else if (newStyle) {
      frame(dark, light);
    } else if (Flat) {
      frame(clWindowFrame, light);
    } else {
      frame(clWindowFrame, clWindowFrame);
      Canvas->Pen()->SetColor(clBtnShadow);
      // This shadow runs along the left and top edge inside the frame just drawn. It does not
      // shrink r, unlike a second frame.
      Canvas->Polyline({Point(r.left, r.bottom - 1), Point(r.left, r.top), Point(r.right, r.top)});
    }
  } else {
    if (newStyle && !Flat) {
      frame(light, clWindowFrame);
      frame(Color, dark);
    } else if (newStyle) {
      frame(light, dark);
    } else if (Flat) {
      frame(light, clWindowFrame);
    } else {
      frame(clWindowFrame, clWindowFrame);
      frame(light, dark);
    }
  }
  // One pixel of space between frame and content. Paint insets a flat button without a frame by 2,
  // the same as one line plus this pixel, so the content of a new-style flat button stays in place
  // when its frame appears.
  InflateRect(&r, -1, -1);
  return r;
}

// =======================================================================================
// TJvSpeedButtonHotTrackOptions
// =======================================================================================

RTL_BEGIN_CLASS(TJvSpeedButtonHotTrackOptions)
  using T = TJvSpeedButtonHotTrackOptions;
  PUBLISH(Enabled).Default(false);
  PUBLISH(Color).Default(TColor(0xD2BDB6));
  PUBLISH(FrameColor).Default(TColor(0x6A240A));
RTL_END_CLASS

void TJvSpeedButtonHotTrackOptions::Assign(TPersistent* Source) {
  // Copies the fields directly, without any change notice. A source of another type is left to the
  // base class.
  if (auto* other = dynamic_cast<TJvSpeedButtonHotTrackOptions*>(Source)) {
    enabled_ = other->enabled_;
    color_ = other->color_;
    frameColor_ = other->frameColor_;
    return;
  }
  TPersistent::Assign(Source);
}

// =======================================================================================
// TJvCustomSpeedButton
// =======================================================================================

RTL_BEGIN_CLASS(TJvCustomSpeedButton)
  b.Message(WM_PAINT, &TJvCustomSpeedButton::WMPaint);
  b.Message(WM_LBUTTONDBLCLK, &TJvCustomSpeedButton::WMLButtonDblClk);
  b.Message(CM_SYSCOLORCHANGE, &TJvCustomSpeedButton::CMSysColorChange);
  // Sent by NotifyGroupPressed through the parent; this entry is how a button hears of the others
  // in its group.
  b.Message(CM_JVBUTTONPRESSED, &TJvCustomSpeedButton::HandleGroupPressed);
  using T = TJvCustomSpeedButton;
  // A value equal to its default is not written to a stored form, so each default here has to
  // match what a newly constructed button holds. Changing one side alone would make stored forms
  // load with a different value.
  PUBLISH(AllowAllUp).Default(false);
  PUBLISH(GroupIndex).Default(0);
  PUBLISH(Down).Default(false);
  PUBLISH(AllowTimer).Default(false);
  PUBLISH(InitPause).Default(500);
  PUBLISH(RepeatInterval).Default(100);
  PUBLISH(DropDownMenu);
  PUBLISH(MenuPosition).Default(dmpBottom);
  PUBLISH(MarkDropDown).Default(true);
  PUBLISH(Flat).Default(false);
  PUBLISH(Transparent).Default(false);
  PUBLISH(Style).Default(bsAutoDetect);
  PUBLISH(Layout).Default(blGlyphTop);
  PUBLISH(Margin).Default(-1);
  PUBLISH(Spacing).Default(1);
  PUBLISH(Alignment).Default(taCenter);
  PUBLISH(WordWrap).Default(false);
  PUBLISH(GrayNewStyle).Default(true);
  PUBLISH(GrayedInactive).Default(true);
  PUBLISH(HotTrack).Default(false);
  PUBLISH(HotTrackFont);
  PUBLISH(HotTrackFontOptions).Default(TJvTrackFontOptions{hoFollowFont, hoPreserveColor, hoPreserveStyle});
  PUBLISH(HotFrameOptions);
  PUBLISH(ModalResult).Default(0);
  PUBLISH(HintColor).Default(clDefault);
  PUBLISH(OnMouseEnter);
  PUBLISH(OnMouseLeave);
  PUBLISH(OnParentColorChange);
  // What every control of the library publishes.
  PUBLISH(Action);
  publishPlacement(b);
  // The Stored functions decide at run time whether a value is written, apart from any comparison
  // with a default.
  PUBLISH(BiDiMode).Stored(&T::IsBiDiModeStored);
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  PUBLISH(Color).Default(clBtnFace).Stored(&T::IsColorStored);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(Font).Stored(&T::IsFontStored);
  PUBLISH(ParentBiDiMode).Default(true);
  PUBLISH(ParentColor).Default(false);
  PUBLISH(ParentFont).Default(true);
  PUBLISH(ParentShowHint).Default(false);
  PUBLISH(PopupMenu);
  PUBLISH(ShowHint).Default(true);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnClick).Stored(&T::IsOnClickStored);
  PUBLISH(OnDblClick);
  publishDragEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

TJvCustomSpeedButton::TJvCustomSpeedButton(TComponent* AOwner)
    : TJvGraphicControl(AOwner),
      glyph_(new TJvxButtonGlyph()),
      hotTrackFont_(new TFont()),
      hotFrameOptions_(new TJvSpeedButtonHotTrackOptions()) {
  // The glyph is configured before its change handler is attached, so this first setting does not
  // call back into a button still under construction.
  glyph_->SetGrayNewStyle(true);
  glyph_->SetOnChange(TNotifyEvent(this, &TJvCustomSpeedButton::glyphChanged));
  // csOpaque promises that the button covers its whole area itself, which Paint does by filling
  // the face or by drawing the parent's image first. csCaptureMouse keeps mouse moves coming while
  // a press is dragged outside.
  controlStyle_ = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csReplicatable};
  SetBounds(0, 0, 25, 25);
  // Colour and hint settings are given explicit values and then detached from the parent, in
  // agreement with the published defaults.
  SetColor(clBtnFace);
  SetParentColor(false);
  SetShowHint(true);
  SetParentShowHint(false);
}

TJvCustomSpeedButton::~TJvCustomSpeedButton() {
  // The timer goes first, while the button is still whole, so that no tick can reach a
  // half-destroyed one.
  FreeAndNil(autoRepeatTimer_);
}

void TJvCustomSpeedButton::glyphChanged(TObject*) { Invalidate(); }

// Shared by the boolean setters whose value affects the look: an unchanged value costs no repaint.
void TJvCustomSpeedButton::setStoredAndInvalidate(bool& Field, bool Value) {
  if (Field == Value) return;
  Field = Value;
  Invalidate();
}

void TJvCustomSpeedButton::Click() {
  // The form's modal result is set before the inherited click, so a click handler runs with it in
  // place and may still replace it. A button whose result is 0 writes that 0 too.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TJvGraphicControl::Click();
}

void TJvCustomSpeedButton::prepareGlyphForState() {
  // Picks the state in which the button rests: disabled, inactive for a flat button, otherwise up.
  // The returned index is not needed here.
  glyph_->GlyphIndexForState(!Enabled() ? sdsDisabled : flat_ ? sdsInactive : sdsUp);
}

void TJvCustomSpeedButton::Loaded() {
  TJvGraphicControl::Loaded();
  // Waits until the stored properties are read, because the choice depends on Enabled and Flat.
  prepareGlyphForState();
}

// --- Setters -------------------------------------------------------------------------

void TJvCustomSpeedButton::SetAllowAllUp(bool Value) {
  allowAllUp_ = Value;
  // The other buttons of the group copy this value when the message arrives, so setting it on one
  // button sets it for the group.
  NotifyGroupPressed();
}

void TJvCustomSpeedButton::SetGroupIndex(Integer Value) {
  groupIndex_ = Value;
  // Announced under the new index. If this button is latched, a latched button already in that
  // group is released, and the group takes over this button's AllowAllUp.
  NotifyGroupPressed();
}

void TJvCustomSpeedButton::SetDown(bool Value) {
  // A button outside any group cannot latch, so a request to set it down turns into false.
  if (groupIndex_ == 0) Value = false;
  // With AllowAllUp off, a latched button refuses to be released from here. It comes up when
  // another button of the group goes down, and HandleGroupPressed then writes the fields directly,
  // past this check.
  if (Value == down_ || (down_ && !allowAllUp_)) return;
  down_ = Value;
  if (Value) {
    if (drawState_ == sdsUp) Invalidate();
    drawState_ = sdsExclusive;
  } else {
    drawState_ = sdsUp;
  }
  Repaint();
  // The message goes out after down_ is set, because the receivers read Down() from the sender to
  // decide whether to release themselves.
  if (Value) NotifyGroupPressed();
  Invalidate();
}

void TJvCustomSpeedButton::SetAllowTimer(bool Value) {
  allowTimer_ = Value;
  // Deleting the timer also ends a repeat that is running. MouseDown creates a new one when it is
  // needed.
  if (!Value) FreeAndNil(autoRepeatTimer_);
}

void TJvCustomSpeedButton::SetDropDownMenu(TPopupMenu* Value) {
  dropDownMenu_ = Value;
  // Asks the menu to report its destruction, upon which Notification clears the pointer.
  if (Value) Value->FreeNotification(this);
  if (markDropDown_) Invalidate();
}

void TJvCustomSpeedButton::SetMarkDropDown(bool Value) { setStoredAndInvalidate(markDropDown_, Value); }

void TJvCustomSpeedButton::SetFlat(bool Value) { setStoredAndInvalidate(flat_, Value); }

void TJvCustomSpeedButton::SetTransparent(bool Value) { setStoredAndInvalidate(transparent_, Value); }

void TJvCustomSpeedButton::SetGrayedInactive(bool Value) { setStoredAndInvalidate(grayedInactive_, Value); }

void TJvCustomSpeedButton::SetStyle(TButtonStyle Value) {
  if (style_ == Value) return;
  style_ = Value;
  Invalidate();
}

void TJvCustomSpeedButton::SetLayout(TButtonLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TJvCustomSpeedButton::SetMargin(Integer Value) {
  // -1 is the lowest value accepted and also the default; anything below it is ignored and the old
  // margin stays.
  if (Value == margin_ || Value < -1) return;
  margin_ = Value;
  Invalidate();
}

void TJvCustomSpeedButton::SetSpacing(Integer Value) {
  if (Value == spacing_) return;
  spacing_ = Value;
  Invalidate();
}

void TJvCustomSpeedButton::SetAlignment(TAlignment Value) {
  // Alignment, word wrap and the new-style graying are kept in the glyph alone, so the comparison
  // asks the glyph and no second copy can drift from it.
  if (Value == glyph_->Alignment()) return;
  glyph_->SetAlignment(Value);
  Invalidate();
}

void TJvCustomSpeedButton::SetWordWrap(bool Value) {
  if (Value == glyph_->WordWrap()) return;
  glyph_->SetWordWrap(Value);
  Invalidate();
}

void TJvCustomSpeedButton::SetGrayNewStyle(bool Value) {
  if (Value == glyph_->GrayNewStyle()) return;
  glyph_->SetGrayNewStyle(Value);
  Invalidate();
}

void TJvCustomSpeedButton::SetGlyph(TBitmap* Value) {
  glyph_->SetGlyph(Value);
  Invalidate();
}

void TJvCustomSpeedButton::SetNumGlyphs(Byte Value) {
  glyph_->SetNumGlyphs(Value);
  Invalidate();
}

void TJvCustomSpeedButton::SetHotTrackFontOptions(TJvTrackFontOptions Value) {
  if (Value == hotTrackFontOptions_) return;
  hotTrackFontOptions_ = Value;
  // Applied at once to the existing track font. Adding a preserve option later stops further
  // copying, but does not bring back an attribute that was already overwritten.
  JvApplyTrackFont(hotTrackFont_.get(), Font(), hotTrackFontOptions_);
}

// --- Notifications -------------------------------------------------------------------

bool TJvCustomSpeedButton::AcceptsDialogChar(Word Key, TShiftState Shift, const std::string& Text) {
  // The accelerator counts only together with Alt and while the button is enabled. It goes
  // straight to Click without a press, so a grouped button is clicked but its latch does not
  // change.
  if (IsAccel(Key, Caption()) && Shift.Contains(ssAlt) && Enabled()) {
    Click();
    return true;
  }
  TJvGraphicControl::AcceptsDialogChar(Key, Shift, Text);
  return false;
}

void TJvCustomSpeedButton::NotifyEnabledChanged() {
  TJvGraphicControl::NotifyEnabledChanged();
  prepareGlyphForState();
  // Enter and leave are ignored while the button is disabled, so the mouse may have come or gone
  // unnoticed. On enabling, the inside flag is brought up to date before the repaint.
  UpdateMouseTracking();
  Repaint();
}

void TJvCustomSpeedButton::NotifyFontChanged() {
  // The track font follows the control's font here as well, within the limits of its options.
  JvApplyTrackFont(hotTrackFont_.get(), Font(), hotTrackFontOptions_);
  Invalidate();
}

void TJvCustomSpeedButton::NotifyTextChanged() { Invalidate(); }

void TJvCustomSpeedButton::NotifyVisibleChanged() {
  TJvGraphicControl::NotifyVisibleChanged();
  if (Visible()) UpdateMouseTracking();
}

void TJvCustomSpeedButton::HandleMouseEnter(TControl* Control) {
  // Being inside already makes a second enter a no-op, so UpdateMouseTracking and the normal mouse
  // messages may both report it.
  if (ComponentState().Contains(csDesigning) || MouseInside() || !Enabled()) return;
  // Entering changes the look under themes, with hot-tracking, or for a flat button that gains its
  // frame. The flat case waits while some window holds the mouse capture, so buttons do not light
  // up during a drag.
  const bool repaint = ThemeServices()->ThemesEnabled() || hotTrack_ ||
                       (flat_ && Enabled() && DragMode() != dmAutomatic && GetCapture() == nullptr);
  TJvGraphicControl::HandleMouseEnter(Control);
  if (repaint) Repaint();
}

void TJvCustomSpeedButton::HandleMouseLeave(TControl* Control) {
  if (!MouseInside() || !Enabled()) return;
  // A flat button that is being pressed is not repainted for a leave: MouseMove and FinishPress
  // take care of its look until the press ends.
  const bool repaint = ThemeServices()->ThemesEnabled() || hotTrack_ || (flat_ && Enabled() && !pressing_);
  TJvGraphicControl::HandleMouseLeave(Control);
  if (repaint) Repaint();
}

void TJvCustomSpeedButton::CMSysColorChange(TMessage&) {
  // The cached images may have been rendered with the old system colours, so a repaint alone would
  // show them again.
  glyph_->ReleaseCachedGlyphs();
  Invalidate();
}

void TJvCustomSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
  TJvGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == dropDownMenu_) dropDownMenu_ = nullptr;
}

// Compares where the cursor really is with the remembered inside flag and sends an enter or leave
// when they differ. This catches changes that bring no mouse move, such as a menu closing or the
// button becoming visible. The cursor counts as over the button only while the active window
// belongs to this thread.
void TJvCustomSpeedButton::UpdateMouseTracking() {
  POINT p;
  GetCursorPos(&p);
  const bool over = Enabled() && FindDragTarget(p, true) == this && JvIsForegroundThread();
  if (over != MouseInside()) Perform(over ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

// --- Groups --------------------------------------------------------------------------

void TJvCustomSpeedButton::NotifyGroupPressed() {
  // Group 0 means no group. The parent does the broadcasting, so buttons with the same index under
  // different parents do not affect each other.
  if (groupIndex_ == 0 || !Parent()) return;
  TMessage message;
  message.Msg = CM_JVBUTTONPRESSED;
  message.WParam = static_cast<WPARAM>(groupIndex_);
  // The pointer is converted to TObject before it becomes an integer, because the receiver reads
  // it back as a TObject. Both ends have to use the same type, or the address could be off for a
  // class with several bases.
  message.LParam = reinterpret_cast<LPARAM>(static_cast<TObject*>(this));
  message.Result = 0;
  Parent()->Broadcast(message);
}

void TJvCustomSpeedButton::HandleGroupPressed(TMessage& Message) {
  // The broadcast reaches controls of other groups too, so the index is checked first.
  if (static_cast<Integer>(Message.WParam) != groupIndex_ || !Parent() || !Parent()->HandleAllocated()) return;
  auto* sender = dynamic_cast<TJvCustomSpeedButton*>(reinterpret_cast<TObject*>(Message.LParam));
  if (!sender || sender == this) return;
  // A sender that is not down, one that merely changed its AllowAllUp for instance, releases
  // nobody. The fields are set directly because SetDown would refuse the release while AllowAllUp
  // is off.
  if (sender->Down() && down_) {
    down_ = false;
    drawState_ = sdsUp;
    Repaint();
  }
  // Copied into the field rather than through the setter, which would broadcast again and set the
  // whole group answering.
  allowAllUp_ = sender->AllowAllUp();
}

// --- Mouse ---------------------------------------------------------------------------

bool TJvCustomSpeedButton::insideClient(Integer X, Integer Y) {
  // The right and bottom edges are exclusive: in a 25 pixel wide button, X = 24 is inside and X =
  // 25 is not.
  return X >= 0 && X < ClientWidth() && Y >= 0 && Y < ClientHeight();
}

void TJvCustomSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The menu runs its own message loop inside this method, so another press can arrive before the
  // first call has returned.
  if (menuOpen_) return;
  TJvGraphicControl::MouseDown(Button, Shift, X, Y);
  // A press can come without an enter before it; the flag is set here so that a flat button still
  // shows its frame.
  if (!MouseInside() && Enabled()) {
    SetMouseInside(true);
    Invalidate();
  }
  if (Button == mbRight) UpdateMouseTracking();
  if (Button != mbLeft || !Enabled()) return;
  // A latched button keeps its latched look while it is pressed again.
  if (!down_) {
    drawState_ = sdsDown;
    Invalidate();
  }
  pressing_ = true;
  // Raised before the menu opens and lowered by the guard however the block ends. While it is set,
  // new presses and double clicks are ignored and FinishPress does not click.
  menuOpen_ = true;
  {
    ScopeExit atEnd([&] { menuOpen_ = false; });
    if (OpenDropDownMenu(DropDownMenuOrigin(), false)) {
      // The release that closes a normal press goes to the menu, so the press is ended here. A
      // grouped button can still toggle its latch, but no click follows.
      FinishPress(Button, X, Y);
      // The click that closed the menu over the button must not press it again.
      MSG next;
      // The message is only looked at, not removed. A click that landed elsewhere stays in the
      // queue for its own target.
      if (PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE) &&
          (next.message == WM_LBUTTONDOWN || next.message == WM_LBUTTONDBLCLK)) {
        const TPoint at = ScreenToClient(Point(next.pt.x, next.pt.y));
        if (insideClient(at.x, at.y)) JvDiscardMessage(next.hwnd, next.message);
      }
    }
  }
  // The first tick comes after InitPause, the following ones after RepeatInterval: with the
  // defaults, about 500, 600 and 700 ms after the press. The timer is created once and reused by
  // later presses.
  if (allowTimer_) {
    if (!autoRepeatTimer_) {
      autoRepeatTimer_ = New<TTimer>(this);
      autoRepeatTimer_->SetEnabled(false);
      autoRepeatTimer_->SetOnTimer(TNotifyEvent(this, &TJvCustomSpeedButton::RepeatTimerFired));
    }
    autoRepeatTimer_->SetInterval(initPause_);
    autoRepeatTimer_->SetEnabled(true);
  }
}

void TJvCustomSpeedButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TJvGraphicControl::MouseMove(Shift, X, Y);
  if (!pressing_) return;
  // Dragging off an ordinary button shows it up, and coming back shows it down again, while a
  // latched one stays latched either way. Repainting happens just when the state changes, not on
  // each move.
  TSpeedButtonDrawState state = down_ ? sdsExclusive : sdsUp;
  if (insideClient(X, Y)) state = down_ ? sdsExclusive : sdsDown;
  if (state != drawState_) {
    drawState_ = state;
    Repaint();
  }
}

void TJvCustomSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TJvGraphicControl::MouseUp(Button, Shift, X, Y);
  if (Button == mbRight) {
    UpdateMouseTracking();
    return;
  }
  // A release inside the button clicks once more, even after repeated clicks. FinishPress has by
  // then left the down state, so a tick that arrives while this click is being handled does
  // nothing.
  FinishPress(Button, X, Y);
  if (autoRepeatTimer_) autoRepeatTimer_->SetEnabled(false);
}

void TJvCustomSpeedButton::FinishPress(TMouseButton Button, Integer X, Integer Y) {
  // pressing_ makes the end of a press happen once: if the menu path has already ended it, a later
  // release falls through to the tracking update.
  if (pressing_ && Button == mbLeft) {
    pressing_ = false;
    const bool inside = insideClient(X, Y);
    if (groupIndex_ == 0) {
      drawState_ = sdsUp;
      // The button is first told that the mouse has left; UpdateMouseTracking at the end sends an
      // enter again if the cursor is still over it. This refreshes the hot look after the press.
      Perform(CM_MOUSELEAVE, 0, 0);
      Invalidate();
    } else if (inside) {
      // With AllowAllUp off, SetDown ignores the release of a latched button, so clicking it again
      // leaves it down.
      SetDown(!down_);
      if (down_) Repaint();
    } else {
      if (down_) drawState_ = sdsExclusive;
      Repaint();
    }
    // Comes after the latch has changed, so a click handler reads the new Down value.
    if (inside && !menuOpen_) Click();
  }
  UpdateMouseTracking();
}

void TJvCustomSpeedButton::WMLButtonDblClk(TWMMouse& Message) {
  if (menuOpen_) return;
  INHERITED_MESSAGE(Message);
  if (down_) DblClick();
}

void TJvCustomSpeedButton::RepeatTimerFired(TObject*) {
  autoRepeatTimer_->SetInterval(repeatInterval_);
  // While the mouse is dragged off, the ticks are skipped but the timer runs on, so repeating
  // resumes when it returns. A latched button never repeats, since its state is not sdsDown.
  if (drawState_ != sdsDown || GetCaptureControl() != this) return;
  // A failing click must not keep repeating.
  ScopeExit stopRepeat([this] {
    // The handler may have switched AllowTimer off, which deletes the timer, hence the check.
    if (autoRepeatTimer_) autoRepeatTimer_->SetEnabled(false);
  });
  Click();
  // Reached when the click returned normally: the guard is disarmed and the timer keeps running.
  stopRepeat.Dismiss();
}

// --- Drop-down menu ------------------------------------------------------------------

TPoint TJvCustomSpeedButton::DropDownMenuOrigin() {
  // Gives the menu's anchor in the button's coordinates, according to which side of the menu is
  // aligned to it. For a 25 by 25 button, a left-aligned menu opens at (-1, 25) below or (25, -1)
  // at the right; a right-aligned one at (26, 25) below or (-1, -1) at the left. A centred menu
  // opens at (12, 25) whatever MenuPosition says.
  if (!dropDownMenu_) return Point(0, 0);
  const Integer w = Width(), h = Height();
  switch (dropDownMenu_->Alignment()) {
    case paLeft: return menuPosition_ == dmpBottom ? Point(-1, h) : Point(w, -1);
    case paRight: return menuPosition_ == dmpBottom ? Point(w + 1, h) : Point(-1, -1);
    case paCenter: return Point(w / 2, h);
  }
  return Point(0, 0);
}

bool TJvCustomSpeedButton::OpenDropDownMenu(const TPoint& Point, bool Manual) {
  if (ComponentState().Contains(csDesigning) || !dropDownMenu_) return false;
  // AutoPopup governs the opening by a mouse press; a Manual call opens the menu regardless. The
  // result tells the caller whether a menu was shown.
  if (!Manual && !dropDownMenu_->AutoPopup()) return false;
  // Other controls of the form get to end what they have in progress, such as an open list or a
  // mouse capture, before the menu takes over.
  if (TCustomForm* form = GetParentForm(this)) form->SendCancelMode(nullptr);
  dropDownMenu_->SetPopupComponent(this);
  const TPoint screen = ClientToScreen(Point);
  dropDownMenu_->Popup(screen.x, screen.y);
  return true;
}

// --- Painting ------------------------------------------------------------------------

void TJvCustomSpeedButton::WMPaint(TWMPaint& Message) {
  // When double-buffered, the normal paint runs against a memory DC and the finished picture is
  // copied in one step, which avoids flicker. The whole bitmap is copied, so Paint has to cover
  // the full area.
  if (!doubleBuffered_) {
    INHERITED_MESSAGE(Message);
    return;
  }
  if (!Message.DC || Width() <= 0 || Height() <= 0) return;
  HDC real = Message.DC;
  // The order of these three matters: they are destroyed in reverse, so the bitmap is deselected
  // before the DC and the bitmap itself are deleted.
  const GdiBitmap bitmap(CreateCompatibleBitmap(real, Width(), Height()));
  const MemoryDC memory(real);
  const GdiSelection selectBitmap(memory, bitmap.Handle());
  const int saved = SaveDC(real);
  // The message gets its own DC back even when painting throws, because the caller goes on using
  // the message.
  ScopeExit giveBackReal([&] { Message.DC = real; });
  {
    ScopeExit restoreReal([&] { RestoreDC(real, saved); });
    Message.DC = memory;
    INHERITED_MESSAGE(Message);
  }
  JvBitBltForward(real, 0, 0, Width(), Height(), memory, 0, 0, SRCCOPY);
}

void TJvCustomSpeedButton::Paint() {
  // The draw state is brought into line with Enabled here. Disabling drops a press in progress,
  // and enabling returns the button to latched or up according to down_.
  if (!Enabled()) {
    drawState_ = sdsDisabled;
    pressing_ = false;
  } else if (drawState_ == sdsDisabled) {
    drawState_ = down_ && groupIndex_ != 0 ? sdsExclusive : sdsUp;
  }
  const bool designing = ComponentState().Contains(csDesigning);
  // A flat button without the mouse is painted as inactive, except in the designer, where its
  // frame stays visible.
  const TSpeedButtonDrawState paintState = flat_ && !MouseInside() && !designing ? sdsInactive : drawState_;
  // With GrayedInactive off, the glyph ignores the inactive look and follows the real state. A
  // disabled button gets the disabled glyph either way.
  const TSpeedButtonDrawState glyphState =
      drawState_ == sdsDisabled || !grayedInactive_ ? drawState_ : paintState;
  const bool pressed = drawState_ == sdsDown || drawState_ == sdsExclusive;
  const bool hot = MouseInside() || pressing_;
  TCanvas* canvas = Canvas();
  const TRect client = Rect(0, 0, Width(), Height());
  TRect r = client;
  TPoint offset{0, 0};

  if (ThemeServices()->ThemesEnabled()) {
    // The themed shape may leave corners uncovered, so the parent's background goes down before it
    // in both cases.
    if (transparent_) JvPaintParentImage(this, canvas);
    else JvEraseWithParent(this, canvas->Handle());
    canvas->SetFont(hotTrack_ && hot ? hotTrackFont_.get() : Font());
    TThemeServices* themes = ThemeServices();
    TThemedElementDetails details;
    if (flat_) {
      details = themes->GetElementDetails(!Enabled() ? ttbButtonDisabled
                                          : pressed  ? ttbButtonPressed
                                          : hot      ? ttbButtonHot
                                                     : ttbButtonNormal);
    } else {
      details = themes->GetElementDetails(!Enabled() ? tbPushButtonDisabled
                                          : pressed  ? tbPushButtonPressed
                                          : hot      ? tbPushButtonHot
                                                     : tbPushButtonNormal);
    }
    themes->DrawElement(canvas->Handle(), details, client);
    // The theme decides how much of the client its border takes; the content is laid out in what
    // remains.
    r = themes->ContentRect(canvas->Handle(), details, client);
    if (pressed) offset = Point(1, 0);
  } else {
    if (transparent_) {
      JvPaintParentImage(this, canvas);
    } else {
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(client);
    }
    if (paintState != sdsInactive || drawState_ == sdsExclusive)
      r = JvDrawSpeedButtonFrame(canvas, client, pressed, flat_, style_, Color());
    else if (flat_)
      InflateRect(&r, -2, -2);
    // A flat latched button shows the dithered face while the mouse is away and the plain face
    // under it. The face is grown by one pixel to take back the gap that the frame routine leaves
    // between its lines and the content.
    if (drawState_ == sdsExclusive && !transparent_ && (!flat_ || paintState == sdsInactive)) {
      // A latched button shows a dithered face.
      TRect face = r;
      InflateRect(&face, 1, 1);
      canvas->Brush()->SetBitmap(AllocPatternBitmap(clBtnFace, clBtnHighlight));
      canvas->FillRect(face);
      canvas->Brush()->SetBitmap(nullptr);
    }
    if (pressed) offset = Point(1, 1);
    // The hot frame is drawn over the whole client, covering the frame and face painted above.
    // With the frame options enabled, a latched button keeps this look without the mouse, filled
    // with a checker of the hot colour and the window colour.
    if (hotTrack_ && (hot || (hotFrameOptions_->Enabled() && down_))) {
      canvas->SetFont(hotTrackFont_.get());
      if (hotFrameOptions_->Enabled()) {
        TObjectPtr<TBitmap> checker;
        if (down_) {
          checker.reset(JvCreateCheckerPattern(hotFrameOptions_->Color(), clWindow));
          canvas->Brush()->SetBitmap(checker.get());
        } else {
          canvas->Brush()->SetColor(hotFrameOptions_->Color());
          canvas->Brush()->SetStyle(bsSolid);
        }
        canvas->Pen()->SetColor(hotFrameOptions_->FrameColor());
        canvas->Rectangle(client);
        // The brush must let go of the pattern before checker deletes it at the end of this block.
        canvas->Brush()->SetBitmap(nullptr);
      }
    } else {
      canvas->SetFont(Font());
    }
  }
  PaintContent(canvas, r, markDropDown_ && dropDownMenu_, glyphState, offset);
}

// =======================================================================================
// TJvImageSpeedButtonActionLink
// =======================================================================================

namespace {
TCustomAction* customActionOf(TBasicAction* Action) { return dynamic_cast<TCustomAction*>(Action); }
}  // namespace

// AllowAllUp is required because without it SetDown could not release the button when the action
// becomes unchecked. As with the other links, the connection holds while both values agree: a
// button changed by hand is no longer overwritten by the action.
bool TJvImageSpeedButtonActionLink::IsCheckedLinked() {
  auto* button = dynamic_cast<TJvCustomSpeedButton*>(client_);
  TCustomAction* action = customActionOf(Action());
  return TControlActionLink::IsCheckedLinked() && button && action && button->GroupIndex() != 0 &&
         button->AllowAllUp() && button->Down() == action->Checked();
}

bool TJvImageSpeedButtonActionLink::IsGroupIndexLinked() {
  auto* button = dynamic_cast<TJvCustomSpeedButton*>(client_);
  TCustomAction* action = customActionOf(Action());
  return TControlActionLink::IsGroupIndexLinked() && button && action &&
         button->GroupIndex() == action->GroupIndex();
}

bool TJvImageSpeedButtonActionLink::IsImageIndexLinked() {
  auto* button = dynamic_cast<TJvImageSpeedButton*>(client_);
  TCustomAction* action = customActionOf(Action());
  return TControlActionLink::IsImageIndexLinked() && button && action &&
         button->ImageIndex() == action->ImageIndex();
}

void TJvImageSpeedButtonActionLink::SetChecked(bool Value) {
  // The linked test has already established the client's type by dynamic_cast, so the static_cast
  // here relies on it. The same holds for the two setters below.
  if (IsCheckedLinked()) static_cast<TJvCustomSpeedButton*>(client_)->SetDown(Value);
}

void TJvImageSpeedButtonActionLink::SetGroupIndex(Integer Value) {
  if (IsGroupIndexLinked()) static_cast<TJvCustomSpeedButton*>(client_)->SetGroupIndex(Value);
}

void TJvImageSpeedButtonActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) static_cast<TJvImageSpeedButton*>(client_)->SetImageIndex(Value);
}

// =======================================================================================
// TJvImageSpeedButton
// =======================================================================================

RTL_BEGIN_CLASS(TJvImageSpeedButton)
  using T = TJvImageSpeedButton;
  PUBLISH(Images);
  PUBLISH(ImageIndex).Default(-1).Stored(&T::IsImageIndexStored);
  PUBLISH(HotTrackImageIndex).Default(-1);
RTL_END_CLASS

TJvImageSpeedButton::TJvImageSpeedButton(TComponent* AOwner)
    : TJvCustomSpeedButton(AOwner), imageChangeLink_(new TChangeLink()) {
  imageChangeLink_->SetOnChange(TNotifyEvent(this, &TJvImageSpeedButton::imageListChange));
}

TJvImageSpeedButton::~TJvImageSpeedButton() {
  // Unregisters only if the link is still attached to this very list, so the list does not keep a
  // pointer to a link that is about to be deleted.
  if (images_ && imageChangeLink_->Sender() == images_) images_->UnRegisterChanges(imageChangeLink_.get());
}

void TJvImageSpeedButton::imageListChange(TObject*) {
  // The cached disabled and grayed images were made from the old pictures.
  ButtonGlyph()->ReleaseCachedGlyphs();
  Invalidate();
}

bool TJvImageSpeedButton::hotTrackImageShown() {
  // The hot picture needs hot-tracking, the mouse inside or a press in progress, and an index
  // other than -1; otherwise the normal picture is used.
  return HotTrack() && (MouseInside() || Pressing()) && hotTrackImageIndex_ != -1;
}

void TJvImageSpeedButton::SetImages(TCustomImageList* Value) {
  // The old list is left before the pointer changes, or its later changes would still reach this
  // button.
  if (images_ && imageChangeLink_->Sender() == images_) images_->UnRegisterChanges(imageChangeLink_.get());
  images_ = Value;
  ButtonGlyph()->ReleaseCachedGlyphs();
  if (images_) {
    images_->RegisterChanges(imageChangeLink_.get());
    images_->FreeNotification(this);
  } else {
    // An index means nothing without a list, so it is reset along with it.
    SetImageIndex(-1);
  }
  Invalidate();
}

void TJvImageSpeedButton::SetImageIndex(TImageIndex Value) {
  if (Value == imageIndex_) return;
  imageIndex_ = Value;
  // While the hot picture is showing, a new normal index changes nothing visible.
  // SetHotTrackImageIndex applies the opposite test.
  if (!hotTrackImageShown()) Invalidate();
}

void TJvImageSpeedButton::SetHotTrackImageIndex(TImageIndex Value) {
  if (Value == hotTrackImageIndex_) return;
  hotTrackImageIndex_ = Value;
  if (hotTrackImageShown()) Invalidate();
}

bool TJvImageSpeedButton::IsImageIndexStored() {
  // An index that comes from the action is not stored with the button, since the action supplies
  // it again.
  return !ActionLink() || !ActionLink()->IsImageIndexLinked();
}

void TJvImageSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
  TJvCustomSpeedButton::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != images_) return;
  // The list is going and has already let go of its change links: only forget it.
  images_ = nullptr;
  ButtonGlyph()->ReleaseCachedGlyphs();
  SetImageIndex(-1);
  Invalidate();
}

TClass TJvImageSpeedButton::GetActionLinkClass() { return TJvImageSpeedButtonActionLink::StaticClass(); }

void TJvImageSpeedButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TJvCustomSpeedButton::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  // With CheckDefaults, values the button already has are kept and just the unset ones are filled
  // in. The list goes before the index because setting an empty list resets the index to -1, which
  // would wipe an index assigned earlier.
  if (action->ActionList() && (!CheckDefaults || !images_)) SetImages(action->ActionList()->Images());
  if (!CheckDefaults || imageIndex_ == -1) SetImageIndex(action->ImageIndex());
}

void TJvImageSpeedButton::PaintContent(TCanvas* Canvas, const TRect& Rect, bool PopupMark,
                                       TSpeedButtonDrawState State, const TPoint& Offset) {
  const TImageIndex index = hotTrackImageShown() ? hotTrackImageIndex_ : imageIndex_;
  // Indexed by the alignment's ordinal, in the order left, right, centre. DrawTextBiDiModeFlags
  // then adapts the flag to the reading direction.
  static const Integer alignmentFlags[] = {0, DT_RIGHT, DT_CENTER};
  const Integer flags = DrawTextBiDiModeFlags(alignmentFlags[Alignment()]);
  ButtonGlyph()->DrawAll(Canvas, Rect, Offset, Caption(), Layout(), Margin(), Spacing(), PopupMark, images_, index,
                         State, flags);
}

// =======================================================================================
// Class descriptors
// =======================================================================================

RTL_IMPLEMENT_CLASS(TJvImageSpeedButtonActionLink)

namespace JvSpeedButtonUnit {

namespace {
// One list serves both registering and unregistering, so the two cannot differ. Registration lets
// a stored form find the class by its name.
std::vector<TClass> jvSpeedButtonClasses() { return {TJvImageSpeedButton::StaticClass()}; }
}  // namespace

void Initialize() { RegisterClasses(jvSpeedButtonClasses()); }

void Finalize() { UnRegisterClasses(jvSpeedButtonClasses()); }

}  // namespace JvSpeedButtonUnit
