// StdCtrls: the standard controls over the system's control classes.
#include "platform/gui/StdCtrls.h"

#include <algorithm>
#include <cstring>

#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/MemoTextStrings.h"
#include "platform/gui/MemoTextView.h"
#include "platform/gui/QueuedCharacters.h"
#include "platform/gui/Themes.h"
#include "platform/native/JetText.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/UnitPtr.h"

namespace {

// Puts components over the system's EDIT, COMBOBOX, LISTBOX, BUTTON, SCROLLBAR and STATIC windows,
// and paints labels and group boxes itself. CreateParams turns stored fields into window styles
// and CreateWnd sends the remaining state to the new window; edits, combo boxes and list boxes
// save in DestroyWnd what a later window needs, so a setter for a creation style can just call
// RecreateWnd. Notifications arrive as CN_ messages through the message maps and end in methods
// such as Change, Click or Select, which call the event handlers. The line and item lists work on
// their control's window, on its text view or, for a virtual list, on its data events. Initialize
// registers the concrete classes, and Finalize frees the shared measuring DC and takes them off
// again.
const char* const SListIndexError = "List index out of bounds (%d)";
const char* const SInsertLineError = "Unable to insert a line";
const char* const SScrollBarRange = "Scrollbar property out of range";

// The style bit of a left, right or centred text in an EDIT window.
DWORD editAlignmentStyle(TAlignment Value) {
  switch (Value) {
    case taRightJustify: return ES_RIGHT;
    case taCenter: return ES_CENTER;
    default: return ES_LEFT;
  }
}

// The result is ORed into the style when the window is created, so SetCharCase has to recreate the
// window. 0 leaves the text in the case it was typed in.
DWORD charCaseStyle(TEditCharCase Value) {
  switch (Value) {
    case ecUpperCase: return ES_UPPERCASE;
    case ecLowerCase: return ES_LOWERCASE;
    default: return 0;
  }
}

// A value without a case of its own gives no scroll bar. The memo ORs the result into its creation
// style, which is why SetScrollBars recreates the window.
DWORD scrollBarStyle(TScrollStyle Value) {
  switch (Value) {
    case ssHorizontal: return WS_HSCROLL;
    case ssVertical: return WS_VSCROLL;
    case ssBoth: return WS_HSCROLL | WS_VSCROLL;
    default: return 0;
  }
}

// A window with a single border becomes a sunken 3D one in the newer look.
void applyBorderStyle(TCreateParams& Params, TBorderStyle Style, bool Ctl3D) {
  // Styles other than bsSingle leave Params as the caller built it.
  if (Style != bsSingle) return;
  if (NewStyleControls && Ctl3D) {
    // The flat border goes when the sunken edge comes, or the window would show both frames.
    Params.Style &= ~WS_BORDER;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  } else {
    Params.Style |= WS_BORDER;
  }
}

// The height of one line of Font's text (tmHeight) on the screen.
Integer fontLineHeight(TFont* Font) {
  // Works on a screen DC, so a control can be sized before it has a window. The metrics start at
  // zero, so a failed query gives a height of 0 rather than a random one.
  HDC dc = GetDC(nullptr);
  TEXTMETRICA tm{};
  {
    // The inner block ends the font's selection before the DC is given back.
    const GdiSelection font(dc, Font->Handle());
    GetTextMetricsA(dc, &tm);
  }
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

// GetWindowTextA counts the terminator in its buffer size but not in its result: "abc" has length
// 3, gets a buffer of 4 and returns 3. The string is cut to what was really copied, as the
// reported length is an upper bound; a negative result is taken as 0.
std::string windowText(HWND Window) {
  int len = GetWindowTextLengthA(Window);
  std::string s(static_cast<size_t>(len) + 1, '\0');
  int got = GetWindowTextA(Window, s.data(), len + 1);
  s.resize(static_cast<size_t>(std::max(0, got)));
  return s;
}

}  // namespace

// Finds the first '&' that marks a letter and compares that letter with VK, both in upper case.
// For "Save && E&xit" the doubled mark is skipped and 'x' is tested, so VK 'X' matches. The first
// mark decides: later ones are not looked at. A lone '&' at the end marks nothing, because the
// loop stops one character before the end.
bool IsAccel(Word VK, const std::string& Str) {
  for (size_t i = 0; i + 1 < Str.size(); ++i) {
    if (Str[i] != '&') continue;
    if (Str[i + 1] == '&') {
      // Steps over the second half of "&&"; otherwise it would be read as a mark for the character
      // after it.
      ++i;
      continue;
    }
    return AnsiUpperCase(std::string(1, Str[i + 1])) == AnsiUpperCase(std::string(1, static_cast<char>(VK)));
  }
  return false;
}

// =======================================================================================
// Group box
// =======================================================================================

RTL_BEGIN_CLASS(TCustomGroupBox)
  b.Message(CM_DIALOGCHAR, &TCustomGroupBox::CMDialogChar);
  b.Message(CM_TEXTCHANGED, &TCustomGroupBox::CMTextChanged);
  b.Message(CM_CTL3DCHANGED, &TCustomGroupBox::CMCtl3DChanged);
  b.Message(WM_SIZE, &TCustomGroupBox::WMSize);
RTL_END_CLASS

TCustomGroupBox::TCustomGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
  // The set is assigned, not added to, so none of the base class's flags remain unless they are
  // named here. csAcceptsControls is what lets the box hold other controls.
  controlStyle_ = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks,
                                csReplicatable, csParentBackground};
  width_ = 185;
  height_ = 105;
}

void TCustomGroupBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // The window class does not ask for a full repaint on a size change; WMSize invalidates the box
  // itself.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// Keeps aligned children clear of the caption and frame. If the base leaves a rectangle of 185 by
// 105 unchanged and a line is 13 high, the top moves to 13, and two insets of 1 with Ctl3D give
// left 2, top 15, right 183, bottom 103. Paint measures the caption with the same font and the
// same "0", so the two must be changed together.
void TCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  Canvas()->SetFont(Font());
  Rect.top += Canvas()->TextHeight("0");
  InflateRect(Rect, -1, -1);
  if (Ctl3D()) InflateRect(Rect, -1, -1);
}

// Draws the frame first and then covers part of its top line with the caption. The frame starts at
// h / 2 - 1, so it runs through the middle of the text: a line height of 13 puts it at 5. The
// themed and the plain look are separate paths; the themed one returns early.
void TCustomGroupBox::Paint() {
  TCanvas* canvas = Canvas();
  canvas->SetFont(Font());
  Integer h = canvas->TextHeight("0");
  std::string text = Caption();
  TThemeServices* themes = ThemeServices();
  if (themes->ThemesEnabled()) {
    TThemedElementDetails details =
        themes->GetElementDetails(Enabled() ? tbGroupBoxNormal : tbGroupBoxDisabled);
    TRect frame = Rect(0, h / 2 - 1, Width(), Height());
    themes->DrawElement(canvas->Handle(), details, frame);
    if (!text.empty()) {
      TRect captionRect = Rect(8, 0, 0, h);
      // With DT_CALCRECT nothing is drawn: right and bottom are filled in from the text, starting
      // at left 8. The fill that follows needs that size to blank out the frame behind the
      // caption.
      DrawTextA(canvas->Handle(), text.c_str(), -1, &captionRect, DrawTextBiDiModeFlags(DT_SINGLELINE | DT_CALCRECT));
      canvas->Brush()->SetColor(Color());
      canvas->FillRect(captionRect);
      themes->DrawText(canvas->Handle(), details, text, captionRect, DrawTextBiDiModeFlags(DT_SINGLELINE), 0);
    }
    return;
  }
  TRect r = Rect(0, h / 2 - 1, Width(), Height());
  // The etched look is two frames one pixel apart. For a box of 185 by 105 with the top at 5, the
  // highlight frame is (1, 6, 185, 105) and the shadow frame, drawn over it, is (0, 5, 184, 104).
  // Without Ctl3D one frame in a single colour is enough.
  if (Ctl3D()) {
    ++r.left;
    ++r.top;
    canvas->Brush()->SetColor(clBtnHighlight);
    canvas->FrameRect(r);
    OffsetRect(r, -1, -1);
    canvas->Brush()->SetColor(clBtnShadow);
  } else {
    canvas->Brush()->SetColor(clWindowFrame);
  }
  canvas->FrameRect(r);
  if (text.empty()) return;
  // Right-to-left text keeps the 8 pixel distance from the right edge instead: with r.right 184
  // and a text 40 wide, it starts at 136. The right side given as 0 is filled in by the
  // DT_CALCRECT call below.
  TRect captionRect = UseRightToLeftAlignment() ? Rect(r.right - canvas->TextWidth(text) - 8, 0, 0, h) : Rect(8, 0, 0, h);
  UINT flags = DrawTextBiDiModeFlags(DT_SINGLELINE);
  DrawTextA(canvas->Handle(), text.c_str(), -1, &captionRect, flags | DT_CALCRECT);
  canvas->Brush()->SetColor(Color());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(captionRect);
  if (!Enabled()) canvas->Font()->SetColor(clGrayText);
  // The caption's rectangle has just been filled, so the text is drawn without a background of its
  // own.
  SetBkMode(canvas->Handle(), TRANSPARENT);
  DrawTextA(canvas->Handle(), text.c_str(), -1, &captionRect, flags);
}

// A result of 1 tells the sender that the character has been used. The box does not take the focus
// for itself but passes it to a control inside through SelectFirst; in the other case the
// inherited handler gets the character.
void TCustomGroupBox::CMDialogChar(TCMDialogChar& Message) {
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    SelectFirst();
    Message.Result = 1;
  } else {
    INHERITED_MESSAGE(Message);
  }
}

void TCustomGroupBox::CMTextChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
  Realign();
}

// Ctl3D changes the frame and also the inset that AdjustClientRect takes, 2 pixels against 1, so
// the children have to be laid out again as well as the box repainted.
void TCustomGroupBox::CMCtl3DChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
  Realign();
}

// The frame follows the right and bottom edges, so a new size makes the old picture wrong as a
// whole, not just in the strip that was uncovered.
void TCustomGroupBox::WMSize(TWMSize& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

// =======================================================================================
// Label
// =======================================================================================

namespace {

// A memory DC for measuring label texts, made once: asking the system for a screen DC costs a
// round trip to the window server on every text change. A one-pixel bitmap of the screen's
// colour depth is selected into it, so fonts are set up (and measure) as on the screen.
// The DC keeps the last font it measured with selected, as a copy of its own: a label whose
// text changes hundreds of times is measured with no font selected or deselected in between
// (each selection makes the display driver look its settings up again).
class MeasuringDC {
public:
  MeasuringDC() {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, 1, 1);
    ReleaseDC(nullptr, screen);
    // old_ is set only when the bitmap really went in, and WithFont takes a null old_ as a sign
    // that the DC cannot be used.
    if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
  }
  // A GDI object must not be deleted while a DC has it selected. So the DC's first font goes back
  // before font_ is deleted, its first bitmap before bitmap_ is, and the DC itself goes last.
  ~MeasuringDC() {
    if (dc_ && oldFont_) SelectObject(dc_, oldFont_);
    if (font_) DeleteObject(font_);
    if (dc_ && old_) SelectObject(dc_, old_);
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
  }
  MeasuringDC(const MeasuringDC&) = delete;
  MeasuringDC& operator=(const MeasuringDC&) = delete;

  // The DC with a font like Font selected, or null when there is none to be had.
  HDC WithFont(TFont* Font) {
    if (!dc_ || !old_) return nullptr;
    LOGFONTA wanted;
    // The descriptions are compared byte by byte below, so bytes that GetObjectA leaves unwritten
    // must have a known value, or equal fonts could look different.
    std::memset(&wanted, 0, sizeof wanted);
    if (!GetObjectA(Font->Handle(), sizeof wanted, &wanted)) return nullptr;
    // Equal descriptions mean the selected copy can be used again, even when Font has a new handle
    // by now.
    if (font_ && std::memcmp(&wanted, &logFont_, sizeof wanted) == 0) return dc_;
    HFONT font = CreateFontIndirectA(&wanted);
    if (!font) return nullptr;
    HGDIOBJ previous = SelectObject(dc_, font);
    // When the selection fails the new font is dropped and the former one stays selected with its
    // description, so the next call can still match it.
    if (!previous || previous == HGDI_ERROR) {
      DeleteObject(font);
      return nullptr;
    }
    // The first selection displaces the font the DC was made with, and the destructor must put
    // that one back. Later selections displace the former font_, which is deleted on the next line
    // and must not be remembered.
    if (!oldFont_) oldFont_ = previous;
    if (font_) DeleteObject(font_);
    font_ = font;
    // Stored last, after the selection has succeeded, so that logFont_ describes the font that is
    // in the DC.
    logFont_ = wanted;
    return dc_;
  }

private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  // The bitmap the DC was made with; it doubles as the mark that the constructor succeeded.
  HGDIOBJ old_ = nullptr;
  // The class's own copy of the font last measured with. It belongs to this object, so a TFont may
  // change or go away without touching the DC.
  HFONT font_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
  // The description font_ was made from; it is meaningful only while font_ is set.
  LOGFONTA logFont_{};
};

// Made on the first measure and freed when the unit ends (UnitPtr).
UnitPtr<MeasuringDC> labelMeasuringDC;

MeasuringDC& measuringDC() {
  if (!labelMeasuringDC) labelMeasuringDC = std::make_unique<MeasuringDC>();
  return *labelMeasuringDC;
}

}  // namespace

RTL_BEGIN_CLASS(TCustomLabel)
  b.Message(CM_TEXTCHANGED, &TCustomLabel::CMTextChanged);
  b.Message(CM_FONTCHANGED, &TCustomLabel::CMFontChanged);
  b.Message(CM_DIALOGCHAR, &TCustomLabel::CMDialogChar);
RTL_END_CLASS

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // Adds to the set of the base class instead of replacing it, unlike the windowed controls here.
  controlStyle_ += TControlStyle{csOpaque, csReplicatable};
  width_ = 65;
  height_ = 17;
  // The base version is named so that the label's own SetAutoSize, which measures at once, does
  // not run during construction.
  TControl::SetAutoSize(true);
}

std::string TCustomLabel::GetLabelText() { return Caption(); }

// Serves measuring as well as painting: with DT_CALCRECT it changes Rect and draws nothing.
// AdjustBounds sets measuring_ first, which sends the work to the shared DC, as there may be no
// paint DC then. Paint also measures, for its vertical layout, but does so on the canvas it is
// painting on.
void TCustomLabel::DoDrawText(TRect& Rect, Integer Flags) {
  std::string text = GetLabelText();
  // An empty text (or a lone accelerator mark) still measures one line high.
  if ((Flags & DT_CALCRECT) && (text.empty() || (showAccelChar_ && text == "&"))) text += ' ';
  // Without accelerator marks an '&' is an ordinary character, so DrawTextA must neither drop it
  // nor underline what follows, while measuring as well as while painting.
  if (!showAccelChar_) Flags |= DT_NOPREFIX;
  Flags = DrawTextBiDiModeFlags(Flags);
  TCanvas* canvas = Canvas();
  // Measuring for AutoSize: on the measuring DC with the label's font, or, failing that, on a
  // screen DC through the canvas.
  HDC screen = nullptr;
  if ((Flags & DT_CALCRECT) && measuring_) {
    if (HDC dc = measuringDC().WithFont(Font())) {
      DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &Rect, Flags);
      return;
    }
    screen = GetDC(nullptr);
    canvas->SetHandle(screen);
  }
  // Runs on every way out of the function. The canvas lets go of the DC before the DC is given
  // back, so it is not left with a handle that is no longer valid.
  ScopeExit releaseScreen([canvas, screen] {
    if (!screen) return;
    canvas->SetHandle(nullptr);
    ReleaseDC(nullptr, screen);
  });
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsClear);
  if (!Enabled()) {
    // Disabled text looks engraved: one copy in the highlight colour a pixel down and to the
    // right, then one in the shadow colour at the proper place. The second OffsetRect undoes the
    // first, so the caller's rectangle does not drift.
    OffsetRect(Rect, 1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    // DrawTextA goes past the canvas, so the canvas has to put its font and brush into the DC
    // beforehand.
    canvas->RequiredState(TCanvasStates{csHandleValid, csFontValid, csBrushValid});
    DrawTextA(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &Rect, Flags);
    OffsetRect(Rect, -1, -1);
    canvas->Font()->SetColor(clBtnShadow);
  }
  // Asked for again because the font's colour may have changed since the first copy was drawn.
  canvas->RequiredState(TCanvasStates{csHandleValid, csFontValid, csBrushValid});
  DrawTextA(canvas->Handle(), text.c_str(), static_cast<int>(text.size()), &Rect, Flags);
}

void TCustomLabel::Paint() {
  TCanvas* canvas = Canvas();
  if (!Transparent()) {
    canvas->Brush()->SetColor(Color());
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(ClientRect());
  }
  canvas->Brush()->SetStyle(bsClear);
  TRect rect = ClientRect();
  Integer alignFlags = alignment_ == taRightJustify ? DT_RIGHT : alignment_ == taCenter ? DT_CENTER : DT_LEFT;
  Integer style = DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0) | alignFlags;
  // DrawTextA has no vertical alignment for text of several lines, so the height is measured first
  // and the rectangle moved. With a label 40 high and a text 13 high, tlBottom moves it down by 27
  // and the centred layout by 13. The measuring works on a copy, as DT_CALCRECT overwrites right
  // and bottom.
  if (layout_ != tlTop) {
    TRect calc = rect;
    DoDrawText(calc, style | DT_CALCRECT);
    if (layout_ == tlBottom) OffsetRect(rect, 0, Height() - calc.bottom);
    else OffsetRect(rect, 0, (Height() - calc.bottom) / 2);
  }
  DoDrawText(rect, style);
}

// Sizes the label to its text. It does nothing while the label is being loaded, when the text,
// font and position may arrive one by one; Loaded calls it once at the end.
void TCustomLabel::AdjustBounds() {
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !AutoSize()) return;
  // The current width goes in as the limit for wrapping; without WordWrap the measuring replaces
  // it with the width of the text.
  TRect rect = ClientRect();
  {
    // DoDrawText measures on the measuring DC while this runs (see there).
    measuring_ = true;
    // Resets the flag even when the measuring throws; otherwise later painting that asks for a
    // size would go to the wrong DC.
    ScopeExit measured([this] { measuring_ = false; });
    DoDrawText(rect, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : 0));
  }
  Integer x = Left();
  TAlignment alignment = alignment_;
  if (UseRightToLeftAlignment()) ChangeBiDiModeAlignment(alignment);
  // The edge the text is aligned to stays in place. With Left 10, Width 65 and a text 50 wide, a
  // right-aligned label moves to 10 + 15 = 25 and a centred one to 10 + 7 = 17. A centred label
  // that wraps keeps its left side.
  if (alignment == taRightJustify) x += Width() - rect.right;
  else if (alignment == taCenter && !wordWrap_) x += (Width() - rect.right) / 2;
  SetBounds(x, Top(), rect.right, rect.bottom);
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (AutoSize() == Value) return;
  TControl::SetAutoSize(Value);
  AdjustBounds();
}

// Asks to be told when the linked control is freed, and withdraws that request from the former
// one. Notification relies on it to clear the pointer.
void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (focusControl_ == Value) return;
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (layout_ == Value) return;
  layout_ = Value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (showAccelChar_ == Value) return;
  showAccelChar_ = Value;
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (Transparent() == Value) return;
  // A transparent label is one without csOpaque, so the flag is the reverse of Value.
  if (Value) controlStyle_.Exclude(csOpaque);
  else controlStyle_.Include(csOpaque);
  Invalidate();
}

// Wrapping changes the height as well as the look, so the bounds are worked out again before the
// repaint.
void TCustomLabel::SetWordWrap(bool Value) {
  if (wordWrap_ == Value) return;
  wordWrap_ = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // The linked control may be freed before the label; without this, the next accelerator key would
  // use a dead pointer.
  if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TCustomLabel::CMTextChanged(TMessage&) {
  const TRect before = BoundsRect();
  AdjustBounds();
  // A label that changed its bounds has had its old and its new place invalidated.
  const TRect after = BoundsRect();
  if (after.left == before.left && after.top == before.top && after.right == before.right &&
      after.bottom == before.bottom)
    Invalidate();
}

void TCustomLabel::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  AdjustBounds();
}

void TCustomLabel::CMDialogChar(TCMDialogChar& Message) {
  if (focusControl_ && Enabled() && showAccelChar_ && IsAccel(Message.CharCode, Caption()) &&
      focusControl_->CanFocus()) {
    // The label cannot take the focus itself, so its accelerator key hands it to the linked
    // control. The tests above require the link, an enabled label and a target that can be
    // focused.
    focusControl_->SetFocus();
    Message.Result = 1;
  }
}

// =======================================================================================
// Edit
// =======================================================================================

RTL_BEGIN_CLASS(TCustomEdit)
  b.Message(CN_COMMAND, &TCustomEdit::CNCommand);
  b.Message(CM_ENTER, &TCustomEdit::CMEnter);
  b.Message(CM_FONTCHANGED, &TCustomEdit::CMFontChanged);
  b.Message(CM_CTL3DCHANGED, &TCustomEdit::CMCtl3DChanged);
  b.Message(CM_TEXTCHANGED, &TCustomEdit::CMTextChanged);
  b.Message(WM_SETFONT, &TCustomEdit::WMSetFont);
  b.Message(WM_CONTEXTMENU, &TCustomEdit::WMContextMenu);
RTL_END_CLASS

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  controlStyle_ = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  width_ = 121;
  height_ = 25;
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  TControl::SetAutoSize(true);
  // The height of 25 is provisional: this call replaces it with the height of one line of the font
  // plus the border.
  AdjustHeight();
}

namespace {

// The clipboard message a key stands for in an edit, 0 for any other key. The native edit
// cuts on Shift+Delete, pastes on Shift+Insert and copies on Ctrl+Insert by itself, without
// these messages; sent as messages, the keys take the path of Ctrl+X, Ctrl+V and Ctrl+C
// through every handler an edit puts on the clipboard (a mask, a filter, a read-only rule).
// The modifier and read-only tests are the native edit's own.
UINT clipboardMessageOfKey(HWND AEdit, WPARAM AKey) {
  // GetKeyState sets the high bit of a 16-bit signed value while a key is down, so a negative
  // result means pressed.
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool readOnly = (GetWindowLongA(AEdit, GWL_STYLE) & ES_READONLY) != 0;
  if (AKey == VK_DELETE && shift && !ctrl && !readOnly) {
    // Without a selection Shift+Delete deletes the character before the caret, as the
    // native edit does.
    DWORD start = 0, end = 0;
    SendMessageA(AEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // 0 sends the key on to the edit control unchanged, which then does its own single-character
    // deletion.
    return start != end ? WM_CUT : 0;
  }
  // Shift is tested before Ctrl, so with both down Insert counts as a paste. In a read-only edit
  // it gives 0 instead; copying below needs no such test because it changes nothing.
  if (AKey == VK_INSERT && shift) return readOnly ? 0 : WM_PASTE;
  if (AKey == VK_INSERT && ctrl) return WM_COPY;
  return 0;
}

}  // namespace

namespace {

// The program's 8-bit text (cp1252, a character it lacks held as the database layer's escape) as
// UTF-16, and back. (UTF-16 is held in std::u16string: wchar_t is the system's 16-bit type here,
// which the standard library's own wide strings do not take.)
std::u16string wideOfProgramText(std::string_view Text) {
  // Goes through UTF-8, since the helper that understands the escapes produces that.
  // MultiByteToWideChar is then called twice: with no buffer to learn the length, and again to
  // fill a string of that size.
  const std::string utf8 = native::text::cp1252ToUtf8(Text);
  // The conversion call reports a length of 0 as an error, so empty text is answered here.
  if (utf8.empty()) return std::u16string();
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::u16string wide(static_cast<size_t>(std::max(0, n)), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), reinterpret_cast<LPWSTR>(wide.data()), n);
  return wide;
}

// The way back, with the same two calls for length and content. A character outside the code page
// comes out as its escape, so the result can be longer than Wide.
std::string programTextOfWide(std::u16string_view Wide) {
  if (Wide.empty()) return std::string();
  const auto* units = reinterpret_cast<LPCWCH>(Wide.data());
  const int n = WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(Wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(std::max(0, n)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, units, static_cast<int>(Wide.size()), utf8.data(), n, nullptr, nullptr);
  return native::text::utf8ToCp1252(utf8);
}

// The system edit control's procedures: the one its class gives 8-bit callers, and its own for
// UTF-16 (the 8-bit one is a plain function that CallWindowProcW would hand UTF-16 to unchanged).
struct SystemEditProcedures {
  WNDPROC Narrow = nullptr, Wide = nullptr;
};
// The system is asked once, on the first call, and the answer kept for the life of the program. A
// class that is not found leaves its pointer null, and DefaultHandler leaves its UTF-16 path alone
// while Wide is null.
const SystemEditProcedures& systemEditProcedures() {
  static const SystemEditProcedures procedures = [] {
    SystemEditProcedures p;
    WNDCLASSA narrow{};
    if (GetClassInfoA(nullptr, "EDIT", &narrow)) p.Narrow = narrow.lpfnWndProc;
    WNDCLASSW wide{};
    if (GetClassInfoW(nullptr, reinterpret_cast<LPCWSTR>(u"EDIT"), &wide)) p.Wide = wide.lpfnWndProc;
    return p;
  }();
  return procedures;
}

// A box that writes its letters in one case (ES_LOWERCASE, ES_UPPERCASE) does so for the code
// page's letters, as it always has; a character the code page lacks stays as it was given (the
// database compares such characters as they are: in another case it would name another table).
// While this lives, the box's system procedure changes no case.
class CaseStyleSuspended {
public:
  // cased_ keeps just the case bits that were set, so 0 means there is nothing to take off or to
  // put back.
  explicit CaseStyleSuspended(HWND Window)
      : window_(Window), cased_(GetWindowLongA(Window, GWL_STYLE) & (ES_LOWERCASE | ES_UPPERCASE)) {
    if (cased_) SetWindowLongA(window_, GWL_STYLE, GetWindowLongA(window_, GWL_STYLE) & ~cased_);
  }
  // Puts the saved bits back into the style as it is now, not as it was at the start, so that
  // other style changes made in between survive.
  ~CaseStyleSuspended() {
    if (cased_) SetWindowLongA(window_, GWL_STYLE, GetWindowLongA(window_, GWL_STYLE) | cased_);
  }
  CaseStyleSuspended(const CaseStyleSuspended&) = delete;
  CaseStyleSuspended& operator=(const CaseStyleSuspended&) = delete;
  // Text in the box's case, for the code page's letters.
  std::string Cased(const std::string& Text) const {
    if (cased_ & ES_LOWERCASE) return AnsiLowerCase(Text);
    if (cased_ & ES_UPPERCASE) return AnsiUpperCase(Text);
    return Text;
  }

private:
  HWND window_;
  LONG cased_;
};

// The wide text of a window, read through its system procedure, in the program's 8-bit form.
std::string wideWindowText(HWND Window, WNDPROC Procedure) {
  // WM_GETTEXTLENGTH leaves the terminator out while WM_GETTEXT counts it in the buffer size,
  // hence the extra unit. The result is clamped to the announced length, which also turns a
  // negative answer into empty text.
  const LRESULT length = CallWindowProcW(Procedure, Window, WM_GETTEXTLENGTH, 0, 0);
  std::u16string wide(static_cast<size_t>(std::max<LRESULT>(0, length)) + 1, u'\0');
  const LRESULT got = CallWindowProcW(Procedure, Window, WM_GETTEXT, static_cast<WPARAM>(wide.size()),
                                      reinterpret_cast<LPARAM>(wide.data()));
  wide.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, length)));
  return programTextOfWide(wide);
}

}  // namespace

// Does its own work for clipboard keys and for the text of a single-line box, and passes the rest
// on. The text messages have to agree with each other: length, reading and writing use the same
// 8-bit form, so a caller that sizes its buffer by WM_GETTEXTLENGTH gets the whole text.
void TCustomEdit::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_KEYDOWN && WindowHandle()) {
    if (UINT command = clipboardMessageOfKey(WindowHandle(), Message.WParam)) {
      // Performing the message sends it through the control's own handlers; what they leave comes
      // back here as a clipboard message and reaches the window.
      Perform(command, 0, 0);
      Message.Result = 0;
      return;
    }
  }
  // A line's box holds what the user types or pastes as the system gives it, a character the
  // code page lacks too (a pasted one reaches the window whole; a typed one lost it on its way
  // here, and is handed to the window as it was typed). Its text, read and written, is the
  // program's 8-bit text: such a character is held as the database layer's escape, so it is
  // saved with the settings and names a table as the user sees it.
  const SystemEditProcedures& system = systemEditProcedures();
  // The UTF-16 path is taken only when the procedure below the control is the system's own 8-bit
  // one. A window with another procedure underneath would be bypassed by a direct call to
  // system.Wide.
  if (WindowHandle() && !isMultiLine() && system.Wide && DefWndProc() == system.Narrow) {
    const HWND window = WindowHandle();
    switch (Message.Msg) {
      case WM_CHAR:
      case WM_IME_CHAR:
        // A zero result means there is no wide form to be had; the key then goes on as the 8-bit
        // character it came as.
        if (const WCHAR typed = TakeQueuedWideCharacter(window, Message.Msg, Message.WParam, Message.LParam)) {
          // The character is inserted as typed, so the case style must be off for the length of
          // this one call; the destructor restores it on return.
          const CaseStyleSuspended asTyped(window);
          Message.Result = CallWindowProcW(system.Wide, window, Message.Msg, typed, Message.LParam);
          return;
        }
        break;
      case WM_GETTEXTLENGTH:
        // The text is converted just to be counted, because an escape takes more characters than
        // the single character it stands for and the window's own count would be too small.
        Message.Result = static_cast<LRESULT>(wideWindowText(window, system.Wide).size());
        return;
      case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(Message.LParam);
        const size_t room = static_cast<size_t>(Message.WParam);
        if (!buffer || room == 0) {
          Message.Result = 0;
          return;
        }
        const std::string text = wideWindowText(window, system.Wide);
        // One place is kept for the terminator: with room for 4, "abcdef" is cut to "abc" and the
        // result is 3.
        const size_t n = std::min(text.size(), room - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        Message.Result = static_cast<LRESULT>(n);
        return;
      }
      case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(Message.LParam);
        const CaseStyleSuspended caseOfCodePageOnly(window);
        // The case is applied to the 8-bit form before it is widened, and the window's own case
        // style is off meanwhile. Characters the code page lacks therefore get through unchanged
        // in the window's hands. A null pointer counts as empty text.
        const std::u16string wide = wideOfProgramText(caseOfCodePageOnly.Cased(text ? text : ""));
        Message.Result = CallWindowProcW(system.Wide, window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        return;
      }
    }
  }
  TWinControl::DefaultHandler(Message);
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // Takes the system class as the base of the control's window class; the style bits below are the
  // ones that class understands.
  CreateSubClass(Params, "EDIT");
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | charCaseStyle(charCase_);
  // The window's style says the opposite of the property: it is set when the selection is to stay
  // visible without the focus.
  if (!hideSelection_) Params.Style |= ES_NOHIDESEL;
  if (oemConvert_) Params.Style |= ES_OEMCONVERT;
  if (readOnly_) Params.Style |= ES_READONLY;
  applyBorderStyle(Params, borderStyle_, Ctl3D());
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// creating_ is true while the window is being made, so the EN_CHANGE notices caused by giving it
// its first text do not reach Change. The flag is cleared even when the creation throws.
void TCustomEdit::CreateWnd() {
  creating_ = true;
  {
    ScopeExit atEnd([&] { creating_ = false; });
    TWinControl::CreateWnd();
  }
  // These settings have no creation style and must be sent to each new window. A limit of 0 stands
  // for the largest one the control allows.
  SendMessageA(WindowHandle(), EM_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  // The new window starts as unmodified, so the flag saved by DestroyWnd is put back after the
  // text has been set.
  SendMessageA(WindowHandle(), EM_SETMODIFY, modified_ ? TRUE : FALSE, 0);
  if (passwordChar_ != '\0')
    SendMessageA(WindowHandle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(passwordChar_), 0);
}

void TCustomEdit::DestroyWnd() {
  // The flag lives in the window, so it must be read before the inherited call takes the window
  // away.
  modified_ = Modified();
  TWinControl::DestroyWnd();
}

void TCustomEdit::Loaded() {
  TWinControl::Loaded();
  if (AutoSize() && !isMultiLine()) AdjustHeight();
}

// One line of text plus room for the border. With a line of 13 and a border metric of 1, the
// height is 21 with Ctl3D, 19 with a flat border and 15 with none. Multi-line edits and those
// without AutoSize keep the height they have.
void TCustomEdit::AdjustHeight() {
  if (isMultiLine() || !AutoSize()) return;
  Integer border = borderStyle_ == bsNone ? 0 : GetSystemMetrics(SM_CYBORDER) * (Ctl3D() ? 8 : 6);
  if (borderStyle_ == bsNone) border = 2;
  SetHeight(fontLineHeight(Font()) + border);
}

void TCustomEdit::SetAutoSize(bool Value) {
  if (AutoSize() == Value) return;
  TControl::SetAutoSize(Value);
  AdjustHeight();
}

void TCustomEdit::Change() {
  TControl::Changed();
  if (onChange_) onChange_(this);
}

void TCustomEdit::CNCommand(TWMCommand& Message) {
  // Notices from the creation of the window are left out, or recreating it for a new style would
  // look like typing by the user.
  if (Message.NotifyCode == EN_CHANGE && !creating_) Change();
}

void TCustomEdit::CMEnter(TCMEnter& Message) {
  // The text is selected when the focus comes by keyboard or code. With the mouse button down the
  // click is placing the caret, and selecting everything would undo that.
  if (autoSelect_ && !controlState_.Contains(csLButtonDown) && WindowHandle() &&
      !(GetWindowLongA(WindowHandle(), GWL_STYLE) & ES_MULTILINE))
    SelectAll();
  INHERITED_MESSAGE(Message);
}

void TCustomEdit::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // While loading, the font may still change; Loaded then sets the height once.
  if (!ComponentState().Contains(csLoading)) AdjustHeight();
}

void TCustomEdit::CMCtl3DChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // The border is part of the creation style, so the window is made again, and the height follows
  // because AdjustHeight allows a different border for each look.
  RecreateWnd();
  AdjustHeight();
}

void TCustomEdit::CMTextChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // Without a window no EN_CHANGE comes; a memo's window sends none for WM_SETTEXT either.
  if (!WindowHandle() || (GetWindowLongA(WindowHandle(), GWL_STYLE) & ES_MULTILINE)) Change();
}

void TCustomEdit::WMSetFont(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (WindowHandle() && !(GetWindowLongA(WindowHandle(), GWL_STYLE) & ES_MULTILINE))
    SendMessageA(WindowHandle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
}

void TCustomEdit::WMContextMenu(TWMContextMenu& Message) {
  // The edit's own menu (Undo, Cut, Copy ...) unless a popup menu of the control's takes it.
  SetFocus();
  INHERITED_MESSAGE(Message);
}

void TCustomEdit::Clear() { SetText(""); }

void TCustomEdit::ClearSelection() { SendMessageA(Handle(), WM_CLEAR, 0, 0); }

void TCustomEdit::ClearUndo() { SendMessageA(Handle(), EM_EMPTYUNDOBUFFER, 0, 0); }

// With no window there is nothing to undo, so this answers false from WindowHandle() instead of
// asking for a window through Handle() as the commands around it do.
bool TCustomEdit::CanUndo() { return WindowHandle() && SendMessageA(WindowHandle(), EM_CANUNDO, 0, 0) != 0; }

void TCustomEdit::Undo() { SendMessageA(Handle(), WM_UNDO, 0, 0); }

void TCustomEdit::CopyToClipboard() { SendMessageA(Handle(), WM_COPY, 0, 0); }

void TCustomEdit::CutToClipboard() { SendMessageA(Handle(), WM_CUT, 0, 0); }

void TCustomEdit::PasteFromClipboard() { SendMessageA(Handle(), WM_PASTE, 0, 0); }

// A range from 0 to -1 is the edit control's way of saying the whole text.
void TCustomEdit::SelectAll() { SendMessageA(Handle(), EM_SETSEL, 0, static_cast<LPARAM>(-1)); }

// Copies as much as fits and terminates it: a selection "abcdef" with BufSize 5 gives "abcd" and
// returns 4. A null buffer, or one without room even for the terminator, returns 0 and is not
// touched.
Integer TCustomEdit::GetSelTextBuf(char* Buffer, Integer BufSize) {
  std::string s = SelText();
  if (!Buffer || BufSize <= 0) return 0;
  Integer n = std::min<Integer>(static_cast<Integer>(s.size()), BufSize - 1);
  std::memcpy(Buffer, s.data(), static_cast<size_t>(n));
  Buffer[n] = '\0';
  return n;
}

void TCustomEdit::SetSelTextBuf(const char* Buffer) {
  // A null Buffer is sent as empty text, which deletes the selection. The 0 before it means that
  // the replacement cannot be undone.
  SendMessageA(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Buffer ? Buffer : ""));
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  AdjustHeight();
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (charCase_ == Value) return;
  charCase_ = Value;
  RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (hideSelection_ == Value) return;
  hideSelection_ = Value;
  RecreateWnd();
}

// The limit can be changed on a living window, so unlike the style setters this one needs no new
// window; CreateWnd sends it again to a later one.
void TCustomEdit::SetMaxLength(Integer Value) {
  if (maxLength_ == Value) return;
  maxLength_ = Value;
  if (WindowHandle()) SendMessageA(WindowHandle(), EM_LIMITTEXT, static_cast<WPARAM>(Value), 0);
}

// While there is a window it holds the true flag, as typing changes it there; the field counts
// between windows.
bool TCustomEdit::Modified() {
  if (WindowHandle()) return SendMessageA(WindowHandle(), EM_GETMODIFY, 0, 0) != 0;
  return modified_;
}

void TCustomEdit::SetModified(bool Value) {
  modified_ = Value;
  if (WindowHandle()) SendMessageA(WindowHandle(), EM_SETMODIFY, Value ? TRUE : FALSE, 0);
}

void TCustomEdit::SetOEMConvert(bool Value) {
  if (oemConvert_ == Value) return;
  oemConvert_ = Value;
  RecreateWnd();
}

void TCustomEdit::SetPasswordChar(char Value) {
  if (passwordChar_ == Value) return;
  passwordChar_ = Value;
  if (WindowHandle()) {
    SendMessageA(WindowHandle(), EM_SETPASSWORDCHAR, static_cast<unsigned char>(Value), 0);
    InvalidateRect(WindowHandle(), nullptr, TRUE);
  }
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (readOnly_ == Value) return;
  readOnly_ = Value;
  if (WindowHandle()) SendMessageA(WindowHandle(), EM_SETREADONLY, Value ? TRUE : FALSE, 0);
}

// The positions are fetched through pointers because the message's packed result has just 16 bits
// for each of them.
Integer TCustomEdit::SelStart() {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<Integer>(start);
}

// Equal ends place the caret without selecting anything, so setting SelStart also drops the
// selection.
void TCustomEdit::SetSelStart(Integer Value) { SendMessageA(Handle(), EM_SETSEL, Value, Value); }

Integer TCustomEdit::SelLength() {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<Integer>(end - start);
}

// The start stays and the end is set Value characters further on: start 3 and Value 4 select 3 to
// 7. Set SelStart before SelLength, since SetSelStart collapses the selection.
void TCustomEdit::SetSelLength(Integer Value) {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  SendMessageA(Handle(), EM_SETSEL, start, static_cast<LPARAM>(start + Value));
  SendMessageA(Handle(), EM_SCROLLCARET, 0, 0);
}

// Cuts the selected range out of the whole text. The end is limited to the size of the text, and a
// start beyond it or an empty range gives an empty string.
std::string TCustomEdit::SelText() {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  std::string text = Text();
  if (start >= text.size() || end <= start) return "";
  return text.substr(start, std::min<size_t>(end, text.size()) - start);
}

void TCustomEdit::SetSelText(const std::string& Value) {
  SendMessageA(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

// =======================================================================================
// Memo
// =======================================================================================

namespace {

// The lines of a memo, read from and written to its window.
class TMemoStrings : public TStrings {
  RTL_DECLARE_CLASS(TMemoStrings, TStrings)
public:
  explicit TMemoStrings(TCustomMemo* Memo) : memo_(Memo) {}

  // Lines added at the end while an update is in progress wait here and reach the window
  // in one piece when the update ends, or before anything else asks the window (each edit
  // of a long text costs the edit control time in proportion to the whole text). The window
  // then tells of one change instead of one per line. An update that ends while the window
  // cannot be seen (its page hidden) leaves them waiting until the window is shown or asked:
  // handing a long log to the edit control costs it a measure of every line.
  bool HasPending() const { return pendingCount_ > 0; }
  // Const because the reading methods call it; the waiting fields are mutable for the same reason.
  // The lines go in as one block at the index the first of them was given.
  void Flush() const {
    if (pendingCount_ == 0) return;
    std::string block = std::move(pending_);
    const Integer index = pendingBase_;
    // Must come before the insertion. The messages insertNow sends pass through
    // TCustomMemo::WndProc, which flushes when lines are waiting; with the count already 0 they
    // find nothing and do not start over.
    clearPending();
    const_cast<TMemoStrings*>(this)->insertNow(index, block);
  }

  std::string Get(Integer Index) const override {
    Flush();
    HWND h = memo_->Handle();
    if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
    LRESULT start = SendMessageA(h, EM_LINEINDEX, Index, 0);
    // EM_LINELENGTH takes a character position, not a line number, hence the step through
    // EM_LINEINDEX.
    LRESULT len = SendMessageA(h, EM_LINELENGTH, start, 0);
    // EM_GETLINE takes the buffer size in its first WORD; the line is not null-terminated.
    std::string buffer(static_cast<size_t>(std::max<LRESULT>(len, 2)) + 1, '\0');
    *reinterpret_cast<WORD*>(buffer.data()) = static_cast<WORD>(buffer.size());
    LRESULT got = SendMessageA(h, EM_GETLINE, Index, reinterpret_cast<LPARAM>(buffer.data()));
    // Cut to what was copied, but at most the line's own length: an empty line still gets a 3-byte
    // buffer, as the size word needs room, and must come out empty.
    buffer.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, len)));
    return buffer;
  }

  // With lines waiting the answer comes from the fields alone: 10 lines in the window and 3
  // waiting give 13. Asking the window would flush them and defeat the collecting, since Insert
  // calls this for each line it adds.
  Integer GetCount() const override {
    if (pendingCount_ > 0) return pendingBase_ + pendingCount_;
    HWND h = memo_->Handle();
    // The window counts a line after the last line break too: "a", "b" and a final break are 3
    // lines to it and 2 here. An empty memo is 1 line to the window and 0 here.
    auto count = static_cast<Integer>(SendMessageA(h, EM_GETLINECOUNT, 0, 0));
    // The empty line after a final line break is not a line of the list.
    if (count > 0 && SendMessageA(h, EM_LINELENGTH, SendMessageA(h, EM_LINEINDEX, count - 1, 0), 0) == 0) --count;
    return count;
  }

  // Selects the line's text without its line break and types over it, so the lines after it stay
  // separate. A start below 0 means the window has no such line.
  void Put(Integer Index, const std::string& S) override {
    Flush();
    HWND h = memo_->Handle();
    LRESULT start = SendMessageA(h, EM_LINEINDEX, Index, 0);
    if (start < 0) Error(SListIndexError, Index);
    LRESULT len = SendMessageA(h, EM_LINELENGTH, start, 0);
    SendMessageA(h, EM_SETSEL, start, start + len);
    SendMessageA(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(S.c_str()));
  }

  // Lines wait only during an update, only at the very end of the list and only when they hold no
  // line break of their own; one that does would make pendingCount_ wrong. Anything else first
  // hands over what is waiting, so the index refers to the real text. A negative Index is ignored.
  void Insert(Integer Index, const std::string& S) override {
    if (Index < 0) return;
    if (UpdateCount() > 0 && S.find_first_of("\r\n") == std::string::npos && Index == GetCount()) {
      // One block for all of them: a run logs tens of thousands of lines between the
      // statements it issues, and a string of its own for each would scatter them through
      // the heap the engine allocates from.
      if (pendingCount_ == 0) pendingBase_ = Index;
      else pending_ += "\r\n";
      pending_ += S;
      // The count, not the string, tells whether something is waiting: a single empty line leaves
      // pending_ empty but still has to reach the window.
      ++pendingCount_;
      return;
    }
    Flush();
    insertNow(Index, S);
  }

  void insertNow(Integer Index, const std::string& S) {
    HWND h = memo_->Handle();
    LRESULT start = SendMessageA(h, EM_LINEINDEX, Index, 0);
    std::string line;
    if (start >= 0) {
      line = S + "\r\n";
    } else {
      // After the last line, which has no line break yet.
      start = SendMessageA(h, EM_LINEINDEX, Index - 1, 0);
      if (start < 0) Error(SListIndexError, Index);
      LRESULT len = SendMessageA(h, EM_LINELENGTH, start, 0);
      // The last line is empty, so the list ends before it and Index lies beyond the end of the
      // list.
      if (len == 0) Error(SListIndexError, Index);
      start += len;
      line = "\r\n" + S;
    }
    SendMessageA(h, EM_SETSEL, start, start);
    SendMessageA(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }

  void Delete(Integer Index) override {
    Flush();
    HWND h = memo_->Handle();
    LRESULT start = SendMessageA(h, EM_LINEINDEX, Index, 0);
    if (start < 0 || Index >= GetCount()) Error(SListIndexError, Index);
    LRESULT end = SendMessageA(h, EM_LINEINDEX, Index + 1, 0);
    if (end < 0) end = start + SendMessageA(h, EM_LINELENGTH, start, 0);
    SendMessageA(h, EM_SETSEL, start, end);
    SendMessageA(h, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
  }

  // The waiting lines are dropped first; otherwise the messages that empty the window would write
  // them into it beforehand.
  void Clear() override {
    clearPending();
    memo_->Clear();
  }

  // Waiting lines are dropped, as the new text replaces them too. Text equal to the window's is
  // not written again, which saves a repaint and a change notice. The notice is sent by hand
  // because the window gives none when a memo's text is set.
  void SetTextStr(const std::string& Value) override {
    clearPending();
    std::string text = AdjustLineBreaks(Value);
    if (text != memo_->Text()) {
      SendMessageA(memo_->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      memo_->Perform(CM_TEXTCHANGED, 0, 0);
    }
  }

  std::string GetTextStr() const override {
    Flush();
    // The window's text, with a final line break when there are lines.
    std::string text = windowText(memo_->Handle());
    if (!text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)) text += "\r\n";
    return text;
  }

protected:
  void SetUpdateState(bool Updating) override {
    // The lines go in while drawing is still off, so the window paints once, at the Refresh below.
    // A hidden window keeps them waiting; its first message that needs the text brings them in.
    if (!Updating && (!memo_->HandleAllocated() || windowShown())) Flush();
    if (!memo_->HandleAllocated()) return;
    SendMessageA(memo_->WindowHandle(), WM_SETREDRAW, Updating ? FALSE : TRUE, 0);
    // A window with lines still waiting is hidden: it paints when it is shown.
    if (!Updating && pendingCount_ == 0) memo_->Refresh();
  }

  // Whether the memo's window can be seen. Its own visible style is off while an update
  // runs (redrawing is off), so its parent's chain decides.
  bool windowShown() const {
    if (!memo_->Visible()) return false;
    HWND parent = GetParent(memo_->WindowHandle());
    return !parent || IsWindowVisible(parent);
  }

private:
  TCustomMemo* memo_;
  void clearPending() const {
    // A new string instead of clear(), which would keep the memory of a long log reserved.
    pending_ = std::string();
    pendingCount_ = 0;
  }

  mutable std::string pending_;  // the waiting lines, joined by line breaks
  mutable Integer pendingCount_ = 0;
  Integer pendingBase_ = 0;  // the index the first waiting line will have
};

}  // namespace

RTL_IMPLEMENT_CLASS(TMemoStrings)
RTL_IMPLEMENT_CLASS(TMemoTextStrings)

// ---------------------------------------------------------------------------------------
// The lines of a memo that keeps them itself.

std::string TMemoTextStrings::Get(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
  return text().Line(static_cast<size_t>(Index));
}

Integer TMemoTextStrings::GetCount() const {
  // The empty line after a final line break is not a line of the list.
  const size_t count = text().LineCount();
  // The last line is looked at to decide whether it counts, so the view must report at least one
  // line even for empty text, or count - 1 would wrap round.
  return static_cast<Integer>(text().LineLength(count - 1) == 0 ? count - 1 : count);
}

void TMemoTextStrings::Put(Integer Index, const std::string& S) {
  if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
  const size_t start = text().LineStart(static_cast<size_t>(Index));
  // The range covers the line's text and stops before its break, so neighbouring lines do not run
  // together.
  view_->ReplaceRange(start, start + text().LineLength(static_cast<size_t>(Index)), S);
}

void TMemoTextStrings::Insert(Integer Index, const std::string& S) {
  if (Index < 0) return;
  const auto line = static_cast<size_t>(Index);
  // Accepts the same positions as the window-based list. A line the text has, including the empty
  // one after a final break, gets the new line before it; the place just after a last line with
  // text gets a break first. Other positions are errors, and a negative one is ignored.
  if (line < text().LineCount()) {
    const size_t start = text().LineStart(line);
    view_->ReplaceRange(start, start, S + "\r\n");
  } else if (line == text().LineCount() && text().LineLength(line - 1) > 0) {
    // After the last line, which has no line break yet.
    view_->ReplaceRange(text().Size(), text().Size(), "\r\n" + S);
  } else {
    Error(SListIndexError, Index);
  }
}

void TMemoTextStrings::Delete(Integer Index) {
  if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
  const auto line = static_cast<size_t>(Index);
  const size_t start = text().LineStart(line);
  // The range runs to the start of the next line and so takes the break along; the last line ends
  // with its own text.
  const size_t end = line + 1 < text().LineCount() ? text().LineStart(line + 1) : start + text().LineLength(line);
  view_->ReplaceRange(start, end, "");
}

void TMemoTextStrings::Clear() { memo_->Clear(); }

void TMemoTextStrings::SetTextStr(const std::string& Value) {
  std::string value = AdjustLineBreaks(Value);
  if (value != text().Text()) {
    // Goes through the memo instead of straight to the view, so the control's message handlers see
    // the new text as they do with an edit window.
    memo_->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value.c_str()));
    memo_->Perform(CM_TEXTCHANGED, 0, 0);
  }
}

std::string TMemoTextStrings::GetTextStr() const {
  std::string value = text().Text();
  if (!value.empty() && (value.size() < 2 || value.compare(value.size() - 2, 2, "\r\n") != 0)) value += "\r\n";
  return value;
}

void TMemoTextStrings::SetUpdateState(bool Updating) { view_->SetUpdating(Updating); }

const MemoText& TMemoTextStrings::text() const { return view_->Text(); }

namespace {

// Whether a message to a memo needs its window to hold the lines still waiting: anything the
// edit control answers, except the notices of its size and place (waiting lines are laid out at
// the new size when they come) and of its redrawing. The class library's own notices (a focus
// change told to every control of a form, a font or colour handed down) read no text; a handler
// that does asks the lines or the window, which hands them over first. Handing a long log over
// costs the edit control a measure of every line, so a notice must not start it.
bool needsWaitingLines(UINT Msg) {
  switch (Msg) {
    case WM_SETREDRAW: case WM_WINDOWPOSCHANGING: case WM_WINDOWPOSCHANGED: case WM_MOVE: case WM_SIZE:
    case WM_NCCALCSIZE: case WM_GETMINMAXINFO:
      return false;
    default:
      // Messages from CM_BASE up are the class library's own and do not release the waiting lines.
      return Msg < CM_BASE;
  }
}

}  // namespace

// Every message to the control passes here first, which makes it the one place where waiting lines
// can be handed over before the window is asked. With a view, lines_ is not a TMemoStrings and the
// cast gives null.
void TCustomMemo::WndProc(TMessage& Message) {
  if (view_ && Message.Msg == WM_ERASEBKGND) {
    // The view paints every pixel of what it updates.
    Message.Result = 1;
    return;
  }
  // What reaches the window sees the lines still waiting to be added.
  if (needsWaitingLines(Message.Msg))
    if (auto* lines = dynamic_cast<TMemoStrings*>(lines_.get()); lines && lines->HasPending()) lines->Flush();
  TCustomEdit::WndProc(Message);
}

RTL_BEGIN_CLASS(TCustomMemo)
  b.Message(WM_GETDLGCODE, &TCustomMemo::WMGetDlgCode);
RTL_END_CLASS

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner) {
  // A memo is as high as it is made: the base constructor has already fitted the control to one
  // line, so the size is set anew and both kinds of height fitting are turned off.
  controlStyle_.Exclude(csFixedHeight);
  width_ = 185;
  height_ = 89;
  TControl::SetAutoSize(false);
  lines_ = std::make_unique<TMemoStrings>(this);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE | editAlignmentStyle(alignment_) | scrollBarStyle(scrollBars_);
  // An edit control wraps its lines when it may not scroll sideways by itself, so WordWrap is the
  // absence of this bit.
  if (wordWrap_) Params.Style &= ~ES_AUTOHSCROLL;
  if (view_) {
    // A window of the memo's own: the view answers what the edit control would, and holds the
    // text (the window has no caption to keep).
    Params.WindowClass.lpfnWndProc = DefWindowProcA;
    Params.WindowClass.cbClsExtra = 0;
    Params.WindowClass.cbWndExtra = 0;
    Params.WindowClass.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    // No background brush: WndProc answers WM_ERASEBKGND for a memo with a view, and erasing
    // before painting would flicker.
    Params.WindowClass.hbrBackground = nullptr;
    // Without this style the window would be sent no double-click messages.
    Params.WindowClass.style = CS_DBLCLKS;
    // A name of its own keeps this window class apart from the one based on EDIT, since a
    // registered class carries one window procedure for all its windows.
    Params.WinClassName = std::string(ClassName()) + "OwnLines";
    Params.Caption.clear();
  }
}

// Offers messages to the view first and falls back to the edit's handler for what the view
// declines. The special cases in front have to stay there, because the view would otherwise answer
// them itself.
void TCustomMemo::DefaultHandler(TMessage& Message) {
  if (view_) {
    // The view is attached on the first message of a new window, and so again after each
    // RecreateWnd. Wrapping, tab stops and margin are set before that, so the view has them when
    // it meets the window.
    if (view_->Window() != WindowHandle()) {
      view_->SetWraps(OwnLinesWrap());
      view_->SetTabStop(OwnLinesTabStop());
      view_->SetMargin(OwnLinesMargin());
      view_->Attach(WindowHandle());
    }
    if (Message.Msg == WM_SETFONT) {
      // A copy is changed, so the caller's message keeps the font it was sent with; just the
      // result is carried back.
      TMessage font = Message;
      font.WParam = reinterpret_cast<WPARAM>(OwnLinesFont());
      view_->Handle(font);
      Message.Result = font.Result;
      return;
    }
    // A control's popup menu, or its parent's answer, comes before the view's own menu.
    if (Message.Msg == WM_CONTEXTMENU && Parent()) {
      Message.Result = Parent()->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
      if (Message.Result != 0) return;
    }
    // The clipboard keys take the path of their messages, as for the edit control.
    if (Message.Msg == WM_KEYDOWN && WindowHandle())
      if (UINT command = clipboardMessageOfKey(WindowHandle(), Message.WParam)) {
        Perform(command, 0, 0);
        Message.Result = 0;
        return;
      }
    if (view_->Handle(Message)) return;
  }
  TCustomEdit::DefaultHandler(Message);
}

// Switches between an edit window and one whose text the view keeps. The text is read before
// anything changes and written back at the end, as neither the old window nor the old view
// survives. Other state, such as the selection, is not carried over here.
void TCustomMemo::SetDrawsOwnLines(bool Value) {
  if (Value == DrawsOwnLines()) return;
  const std::string text = Text();
  if (Value) {
    // The view reports a change in the form an edit window would use, with EN_CHANGE in the high
    // word, so it takes the same path through CNCommand to Change.
    view_ = std::make_unique<MemoTextView>([this] { Perform(CN_COMMAND, MAKEWPARAM(0, EN_CHANGE), 0); });
    view_->SetRichEditRules(OwnLinesRichEditRules());
  } else {
    view_.reset();
  }
  // Must follow the change of view_, because CreateLines picks the kind of list by it.
  lines_ = CreateLines();
  RecreateWnd();
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

bool TCustomMemo::OwnLinesWrap() const {
  // A memo that can scroll sideways does not wrap, even with WordWrap set: lines then run on under
  // the horizontal bar.
  return wordWrap_ && scrollBars_ != ssHorizontal && scrollBars_ != ssBoth;
}

std::unique_ptr<TStrings> TCustomMemo::CreateLines() {
  if (view_) return std::make_unique<TMemoTextStrings>(this, view_.get());
  return std::make_unique<TMemoStrings>(this);
}

// Sets the Tab answer both ways, whatever the inherited handler said. Without WantReturns the
// claim to all keys is taken back, so that Enter can reach the form's default button.
void TCustomMemo::WMGetDlgCode(TWMGetDlgCode& Message) {
  INHERITED_MESSAGE(Message);
  if (wantTabs_) Message.Result |= DLGC_WANTTAB;
  else Message.Result &= ~DLGC_WANTTAB;
  if (!wantReturns_) Message.Result &= ~DLGC_WANTALLKEYS;
}

void TCustomMemo::KeyPress(char& Key) {
  TCustomEdit::KeyPress(Key);
  // The base goes first, so a key handler still sees Enter; the zero then keeps it out of the
  // text.
  if (Key == VK_RETURN && !wantReturns_) Key = '\0';
}

void TCustomMemo::SetAlignment(TAlignment Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  RecreateWnd();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (scrollBars_ == Value) return;
  scrollBars_ = Value;
  RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (wordWrap_ == Value) return;
  wordWrap_ = Value;
  RecreateWnd();
}

TPoint TCustomMemo::CaretPos() {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  auto line = static_cast<Integer>(SendMessageA(Handle(), EM_LINEFROMCHAR, end, 0));
  auto lineStart = static_cast<Integer>(SendMessageA(Handle(), EM_LINEINDEX, line, 0));
  return Point(static_cast<Integer>(end) - lineStart, line);
}

// The reverse of CaretPos: the start of the line plus the column. Equal ends leave nothing
// selected.
void TCustomMemo::SetCaretPos(const TPoint& Value) {
  auto pos = static_cast<Integer>(SendMessageA(Handle(), EM_LINEINDEX, Value.y, 0)) + Value.x;
  SendMessageA(Handle(), EM_SETSEL, pos, pos);
}

// =======================================================================================
// List controls
// =======================================================================================

void TCustomListControl::MoveSelection(TCustomListControl* Destination) {
  // The copying comes first, because deleting removes both the items and the selection that tells
  // which they were.
  CopySelection(Destination);
  DeleteSelected();
}

// =======================================================================================
// Combo box
// =======================================================================================

namespace {

// The items of a combo box, kept by its window.
class TComboBoxStrings : public TStrings {
  RTL_DECLARE_CLASS(TComboBoxStrings, TStrings)
public:
  explicit TComboBoxStrings(TCustomComboBox* Combo) : combo_(Combo) {}

  Integer GetCount() const override { return static_cast<Integer>(SendMessageA(combo_->Handle(), CB_GETCOUNT, 0, 0)); }

  std::string Get(Integer Index) const override {
    HWND h = combo_->Handle();
    // The window checks the index: it answers CB_ERR for one out of range, so no count is needed
    // beforehand.
    LRESULT len = SendMessageA(h, CB_GETLBTEXTLEN, Index, 0);
    if (len == CB_ERR) Error(SListIndexError, Index);
    std::string s(static_cast<size_t>(len) + 1, '\0');
    LRESULT got = SendMessageA(h, CB_GETLBTEXT, Index, reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(std::max<LRESULT>(0, got)));
    return s;
  }

  TObject* GetObject(Integer Index) const override {
    // Checked against the count, as an error answer of -1 could not be told from stored data with
    // that value.
    if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
    return reinterpret_cast<TObject*>(SendMessageA(combo_->Handle(), CB_GETITEMDATA, Index, 0));
  }

  void PutObject(Integer Index, TObject* AObject) override {
    if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
    SendMessageA(combo_->Handle(), CB_SETITEMDATA, Index, reinterpret_cast<LPARAM>(AObject));
  }

  // Returns the place where the item ended up, which in a sorted box need not be the end. A
  // negative answer is a refusal by the window, mostly for want of memory, and is thrown.
  Integer Add(const std::string& S) override {
    LRESULT r = SendMessageA(combo_->Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()));
    if (r < 0) throw EOutOfResources(SInsertLineError);
    return static_cast<Integer>(r);
  }

  void Insert(Integer Index, const std::string& S) override {
    // Index may equal the count, which appends. This message puts the item where it is told even
    // in a sorted box, while Add lets the box choose.
    if (Index < 0 || Index > GetCount()) Error(SListIndexError, Index);
    LRESULT r = SendMessageA(combo_->Handle(), CB_INSERTSTRING, Index, reinterpret_cast<LPARAM>(S.c_str()));
    if (r < 0) throw EOutOfResources(SInsertLineError);
  }

  void Delete(Integer Index) override {
    if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
    SendMessageA(combo_->Handle(), CB_DELETESTRING, Index, 0);
  }

  void Clear() override {
    // The edit part keeps its text.
    std::string text = combo_->Text();
    SendMessageA(combo_->Handle(), CB_RESETCONTENT, 0, 0);
    combo_->SetText(text);
    combo_->Update();
  }

  // Searches from the start and compares the whole text without regard to case. The window's error
  // value is -1, which serves as "not found" as it stands.
  Integer IndexOf(const std::string& S) const override {
    return static_cast<Integer>(
        SendMessageA(combo_->Handle(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(S.c_str())));
  }

protected:
  void SetUpdateState(bool Updating) override {
    if (!combo_->HandleAllocated()) return;
    SendMessageA(combo_->WindowHandle(), WM_SETREDRAW, Updating ? FALSE : TRUE, 0);
    if (!Updating) combo_->Refresh();
  }

private:
  TCustomComboBox* combo_;
};

}  // namespace

RTL_IMPLEMENT_CLASS(TComboBoxStrings)

RTL_BEGIN_CLASS(TCustomComboBox)
  b.Message(CN_COMMAND, &TCustomComboBox::CNCommand);
  b.Message(CN_DRAWITEM, &TCustomComboBox::CNDrawItem);
  b.Message(CN_MEASUREITEM, &TCustomComboBox::CNMeasureItem);
  b.Message(WM_CTLCOLOREDIT, &TCustomComboBox::WMCtlColor);
  b.Message(WM_CTLCOLORLISTBOX, &TCustomComboBox::WMCtlColor);
  b.Message(CM_FONTCHANGED, &TCustomComboBox::CMFontChanged);
RTL_END_CLASS

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TCustomListControl(AOwner) {
  controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks, csFixedHeight, csReflector};
  width_ = 145;
  height_ = 21;
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  items_ = std::make_unique<TComboBoxStrings>(this);
  canvas_ = MakeControlCanvas(this);
}

TCustomComboBox::~TCustomComboBox() = default;

// The height passed on creation includes the dropped list: with items of 16, 8 of them and a
// height of 21 it is 16 * 8 + 21 + 2 = 151. What is seen of the closed box stays its own height. A
// csSimple box shows its list at all times and keeps the height it has.
void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TCustomListControl::CreateParams(Params);
  CreateSubClass(Params, "COMBOBOX");
  // CBS_HASSTRINGS keeps the texts in the window for the owner-drawn styles too, which the item
  // list depends on.
  DWORD style = WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL;
  switch (style_) {
    case csDropDown: style |= CBS_DROPDOWN; break;
    case csSimple: style |= CBS_SIMPLE; break;
    case csDropDownList: style |= CBS_DROPDOWNLIST; break;
    case csOwnerDrawFixed: style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED; break;
    case csOwnerDrawVariable: style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE; break;
  }
  if (sorted_) style |= CBS_SORT;
  if (charCase_ == ecUpperCase) style |= CBS_UPPERCASE;
  if (charCase_ == ecLowerCase) style |= CBS_LOWERCASE;
  Params.Style |= style;
  // The window's height at creation is the height of the dropped list.
  if (style_ != csSimple) Params.Height = std::max<Integer>(height_, itemHeight_ * dropDownCount_ + height_ + 2);
}

// Finds the windows inside the new combo box, hooks the edit part and puts the saved items back.
// The items go in before the index, since an index means nothing in an empty list.
void TCustomComboBox::CreateWnd() {
  TCustomListControl::CreateWnd();
  HWND h = WindowHandle();
  SendMessageA(h, CB_LIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  editHandle_ = nullptr;
  listHandle_ = nullptr;
  if (GetComboBoxInfo(h, &info)) {
    // The other styles have no edit part, so editHandle_ stays null for them and the methods that
    // work on the edit test it.
    if (style_ == csDropDown || style_ == csSimple) editHandle_ = info.hwndItem;
    listHandle_ = info.hwndList;
  }
  if (editHandle_) editDefProc_ = SubclassWindow(editHandle_, TWndMethod(this, &TCustomComboBox::editWndProc));
  if (saveItems_) {
    items_->Assign(saveItems_.get());
    saveItems_.reset();
    // The saved index is checked against the restored count before it is used; -1 means nothing
    // was selected.
    if (saveItemIndex_ != -1 && saveItemIndex_ < items_->Count()) SetItemIndex(saveItemIndex_);
  }
}

// Saves the items for the next CreateWnd, which has to be done while the window can still be
// asked. A window without items saves nothing.
void TCustomComboBox::DestroyWnd() {
  if (WindowHandle()) {
    Integer count = static_cast<Integer>(SendMessageA(WindowHandle(), CB_GETCOUNT, 0, 0));
    if (count > 0) {
      saveItems_ = std::make_unique<TStringList>();
      saveItems_->Assign(items_.get());
      saveItemIndex_ = ItemIndex();
    }
  }
  // The edit gets its old procedure back before it is destroyed, so its last messages do not
  // arrive in editWndProc after the fields are cleared.
  if (editHandle_ && editDefProc_) RestoreWindowProc(editHandle_, editDefProc_);
  editDefProc_ = nullptr;
  editHandle_ = nullptr;
  listHandle_ = nullptr;
  TCustomListControl::DestroyWnd();
}

// Shows the combo box's edit part to the form and to key handlers as if it were the combo box. A
// key that a handler has used returns early and does not reach the edit; the rest goes on to the
// edit's former procedure.
void TCustomComboBox::editWndProc(TMessage& Message) {
  // Both are copied first: a key handler may change a property that recreates the window, and
  // DestroyWnd would clear the fields before the call at the end.
  HWND edit = editHandle_;
  WNDPROC previous = editDefProc_;
  switch (Message.Msg) {
    case WM_SETFOCUS:
      // When the form does not accept the change of focus, the edit must not see the message, or
      // it would show a caret without being the active control.
      if (TCustomForm* form = GetParentForm(this); form && !form->SetFocusedControl(this)) return;
      break;
    case WM_KILLFOCUS:
      if (controlState_.Contains(csFocusing)) return;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (DoKeyDown(reinterpret_cast<TWMKey&>(Message))) return;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(reinterpret_cast<TWMKey&>(Message))) return;
      break;
    case WM_CHAR:
      if (DoKeyPress(reinterpret_cast<TWMKey&>(Message))) return;
      break;
  }
  Message.Result = CallWindowProcA(previous, edit, Message.Msg, Message.WParam, Message.LParam);
}

void TCustomComboBox::AddItem(const std::string& Item, TObject* AObject) { items_->AddObject(Item, AObject); }

void TCustomComboBox::Clear() {
  // The text has to be cleared separately, because clearing the items keeps what stands in the
  // edit part.
  SetText("");
  items_->Clear();
}

void TCustomComboBox::ClearSelection() { SetItemIndex(-1); }

void TCustomComboBox::CopySelection(TCustomListControl* Destination) {
  Integer index = ItemIndex();
  if (index != -1 && Destination) Destination->AddItem(items_->Strings(index), items_->Objects(index));
}

void TCustomComboBox::DeleteSelected() {
  Integer index = ItemIndex();
  if (index != -1) items_->Delete(index);
}

void TCustomComboBox::SelectAll() {
  // The two 16-bit halves are start 0 and end -1, which selects the whole text. A box without an
  // edit part has no text to select.
  if (editHandle_) SendMessageA(Handle(), CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
}

Integer TCustomComboBox::ItemIndex() { return static_cast<Integer>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }

void TCustomComboBox::SetItemIndex(Integer Value) {
  // Setting the same index again is skipped; -1 clears the selection.
  if (ItemIndex() != Value) SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

Integer TCustomComboBox::GetCount() { return items_->Count(); }

void TCustomComboBox::SetItems(TStrings* Value) { items_->Assign(Value); }

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (style_ == Value) return;
  style_ = Value;
  // A csSimple box includes its list and may have any height; in the other styles the font and
  // item height decide.
  if (Value == csSimple) controlStyle_.Exclude(csFixedHeight);
  else controlStyle_.Include(csFixedHeight);
  RecreateWnd();
}

void TCustomComboBox::SetSorted(bool Value) {
  if (sorted_ == Value) return;
  sorted_ = Value;
  RecreateWnd();
}

bool TCustomComboBox::DroppedDown() {
  return WindowHandle() && SendMessageA(WindowHandle(), CB_GETDROPPEDSTATE, 0, 0) != 0;
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  SendMessageA(Handle(), CB_SHOWDROPDOWN, Value ? TRUE : FALSE, 0);
}

Integer TCustomComboBox::ItemHeight() {
  // For owner-drawn items the stored height is the one the control itself reports in
  // CNMeasureItem, so it counts before there is a window as well.
  if (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable || !WindowHandle()) return itemHeight_;
  return static_cast<Integer>(SendMessageA(WindowHandle(), CB_GETITEMHEIGHT, 0, 0));
}

void TCustomComboBox::SetItemHeight(Integer Value) {
  // Zero and negative heights are ignored without an error.
  if (Value <= 0 || itemHeight_ == Value) return;
  itemHeight_ = Value;
  RecreateWnd();
}

void TCustomComboBox::SetMaxLength(Integer Value) {
  if (Value < 0) Value = 0;
  if (maxLength_ == Value) return;
  maxLength_ = Value;
  if (WindowHandle()) SendMessageA(WindowHandle(), CB_LIMITTEXT, static_cast<WPARAM>(Value), 0);
}

void TCustomComboBox::SetCharCase(TEditCharCase Value) {
  if (charCase_ == Value) return;
  charCase_ = Value;
  RecreateWnd();
}

Integer TCustomComboBox::SelStart() {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<Integer>(start);
}

void TCustomComboBox::SetSelStart(Integer Value) {
  // Sent to the edit part directly; without one the call does nothing.
  if (editHandle_) SendMessageA(editHandle_, EM_SETSEL, Value, Value);
}

Integer TCustomComboBox::SelLength() {
  DWORD start = 0, end = 0;
  SendMessageA(Handle(), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<Integer>(end - start);
}

void TCustomComboBox::SetSelLength(Integer Value) {
  if (!editHandle_) return;
  DWORD start = 0, end = 0;
  SendMessageA(editHandle_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  SendMessageA(editHandle_, EM_SETSEL, start, static_cast<LPARAM>(start + Value));
}

// Takes start and length from the window and cuts them out of the text. substr stops at the end of
// the text by itself, so just the start has to be checked.
std::string TCustomComboBox::SelText() {
  Integer start = SelStart(), len = SelLength();
  std::string text = Text();
  if (start < 0 || static_cast<size_t>(start) >= text.size() || len <= 0) return "";
  return text.substr(static_cast<size_t>(start), static_cast<size_t>(len));
}

void TCustomComboBox::SetSelText(const std::string& Value) {
  if (editHandle_) SendMessageA(editHandle_, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomComboBox::Change() {
  TControl::Changed();
  if (onChange_) onChange_(this);
}

// A handler for OnSelect takes the place of OnChange when an item is picked; without one, picking
// counts as a change like any other.
void TCustomComboBox::Select() {
  if (onSelect_) onSelect_(this);
  else Change();
}

void TCustomComboBox::DropDown() {
  if (onDropDown_) onDropDown_(this);
}

void TCustomComboBox::CloseUp() {
  if (onCloseUp_) onCloseUp_(this);
}

void TCustomComboBox::CNCommand(TWMCommand& Message) {
  switch (Message.NotifyCode) {
    case CBN_DBLCLK:
      DblClick();
      break;
    case CBN_EDITCHANGE:
      Change();
      break;
    case CBN_DROPDOWN: {
      // The event comes before the size is worked out, so a handler may fill the list as it opens
      // and the new items are counted.
      DropDown();
      // The list shows DropDownCount items at most (one at least).
      Integer count = std::clamp<Integer>(items_->Count(), 1, std::max<Integer>(1, dropDownCount_));
      // The window's height sets that of the list: 5 items of 16 under a box of 21 give 16 * 5 +
      // 21 + 2 = 103. The box is hidden for the resizing and shown by the second call, both
      // without redrawing.
      SetWindowPos(WindowHandle(), nullptr, 0, 0, Width(), ItemHeight() * count + Height() + 2,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_HIDEWINDOW);
      SetWindowPos(WindowHandle(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_SHOWWINDOW);
      break;
    }
    case CBN_SELCHANGE: {
      Integer index = ItemIndex();
      // The system reports the choice before it updates the edit part, so the text is set here and
      // the handlers called next already read the new one.
      if (index >= 0 && editHandle_) SetText(items_->Strings(index));
      Click();
      Select();
      break;
    }
    case CBN_CLOSEUP:
      CloseUp();
      break;
  }
}

// Lends the system's DC to the canvas for one item and takes it back at the end, as the DC is not
// valid afterwards. Colours are set before DrawItem, so a handler that merely writes text gets the
// selected look without effort.
void TCustomComboBox::CNDrawItem(TWMDrawItem& Message) {
  DRAWITEMSTRUCT& dis = *Message.DrawItemStruct;
  TOwnerDrawState state = OwnerDrawStateOf(dis.itemState);
  if (dis.itemState & ODS_COMBOBOXEDIT) state.Include(odComboBoxEdit);
  canvas_->SetHandle(dis.hDC);
  canvas_->SetFont(Font());
  canvas_->SetBrush(Brush());
  // An item number of -1 arrives as a large unsigned value, and the cast makes it negative again.
  // It means there is no item to draw, as in an empty box, and then just the background is filled.
  if (static_cast<int>(dis.itemID) >= 0 && state.Contains(odSelected)) {
    canvas_->Brush()->SetColor(clHighlight);
    canvas_->Font()->SetColor(clHighlightText);
  }
  if (static_cast<int>(dis.itemID) >= 0) DrawItem(static_cast<Integer>(dis.itemID), dis.rcItem, state);
  else canvas_->FillRect(dis.rcItem);
  if (state.Contains(odFocused)) DrawFocusRect(dis.hDC, &dis.rcItem);
  canvas_->SetHandle(nullptr);
  Message.Result = 1;
}

// Reports the stored height, and for csOwnerDrawVariable lets a handler change it for each item.
// The number -1 stands for the box's closed part, which has no item to ask about and keeps the
// stored height.
void TCustomComboBox::CNMeasureItem(TWMMeasureItem& Message) {
  MEASUREITEMSTRUCT& mis = *Message.MeasureItemStruct;
  mis.itemHeight = static_cast<UINT>(itemHeight_);
  if (style_ == csOwnerDrawVariable && static_cast<int>(mis.itemID) >= 0) {
    Integer h = itemHeight_;
    MeasureItem(static_cast<Integer>(mis.itemID), h);
    mis.itemHeight = static_cast<UINT>(h);
  }
  Message.Result = 1;
}

void TCustomComboBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (onDrawItem_) {
    onDrawItem_(this, Index, Rect, State);
    return;
  }
  // Brush and font colour have been chosen by CNDrawItem, so the fill already shows whether the
  // item is selected.
  canvas_->FillRect(Rect);
  if (Index < items_->Count()) canvas_->TextOut(Rect.left + 2, Rect.top, items_->Strings(Index));
}

void TCustomComboBox::MeasureItem(Integer Index, Integer& Height) {
  if (onMeasureItem_) onMeasureItem_(this, Index, Height);
}

void TCustomComboBox::WMCtlColor(TWMCtlColor& Message) {
  // The colours of the edit part and the list: the combo box's own.
  SetTextColor(Message.ChildDC, ColorToRGB(Font()->Color()));
  SetBkColor(Message.ChildDC, ColorToRGB(Brush()->Color()));
  Message.Result = reinterpret_cast<LRESULT>(Brush()->Handle());
}

void TCustomComboBox::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // The system asks for the height of owner-drawn items while it creates the window, so a new font
  // needs a new window to be measured again.
  if (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) RecreateWnd();
}

void TCustomComboBox::KeyPress(char& Key) {
  TCustomListControl::KeyPress(Key);
  // 0 means a key handler has used the character, so the list stays closed.
  if (Key == 0) return;
  // Escape, Enter and Tab end the input rather than begin it, and do not open the list.
  if (autoDropDown_ && !DroppedDown() && Key != VK_ESCAPE && Key != VK_RETURN && Key != VK_TAB)
    SetDroppedDown(true);
}

// =======================================================================================
// Buttons
// =======================================================================================

bool TButtonActionLink::IsCheckedLinked() {
  auto* action = dynamic_cast<TCustomAction*>(Action());
  auto* button = dynamic_cast<TButtonControl*>(client_);
  // Still linked only while both agree: once the button's state has been set to something else by
  // hand, the action no longer governs it.
  return TWinControlActionLink::IsCheckedLinked() && action && button && button->Checked() == action->Checked();
}

// The state comes from the action, so the button must not answer with a click of its own, which
// could run the action again. Clicks are allowed again even when a handler throws.
void TButtonActionLink::SetChecked(bool Value) {
  auto* button = dynamic_cast<TButtonControl*>(client_);
  if (!button || !IsCheckedLinked()) return;
  button->SetClicksDisabled(true);
  {
    ScopeExit atEnd([&] { button->SetClicksDisabled(false); });
    button->SetChecked(Value);
  }
}

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TButtonControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  if (wordWrap_) Params.Style |= BS_MULTILINE;
}

void TButtonControl::SetWordWrap(bool Value) {
  if (wordWrap_ == Value) return;
  wordWrap_ = Value;
  RecreateWnd();
}

// A state that follows an action is not written out, since the action brings it along.
bool TButtonControl::IsCheckedStored() {
  auto* link = dynamic_cast<TButtonActionLink*>(ActionLink());
  return !link || !link->IsCheckedLinked();
}

void TButtonControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  TWinControl::ActionChange(Sender, CheckDefaults);
  // With CheckDefaults a button that is already checked keeps its state; otherwise the action's
  // value is taken over.
  if (auto* action = dynamic_cast<TCustomAction*>(Sender))
    if (!CheckDefaults || !Checked()) SetChecked(action->Checked());
}

TClass TButtonControl::GetActionLinkClass() { return TButtonActionLink::StaticClass(); }

RTL_BEGIN_CLASS(TButton)
  b.Message(CN_COMMAND, &TButton::CNCommand);
  b.Message(CM_DIALOGKEY, &TButton::CMDialogKey);
  b.Message(CM_DIALOGCHAR, &TButton::CMDialogChar);
  b.Message(CM_FOCUSCHANGED, &TButton::CMFocusChanged);
  using T = TButton;
  PUBLISH(Action);
  publishPlacement(b);
  PUBLISH(BiDiMode).Stored(&T::IsBiDiModeStored);
  PUBLISH(Cancel).Default(false);
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  PUBLISH(Constraints);
  PUBLISH(Default).Default(false);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(Font).Stored(&T::IsFontStored);
  PUBLISH(ModalResult).Default(0);
  publishParentFlags(b);
  PUBLISH(PopupMenu);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(TabOrder).Default(-1);
  // Defaults in these lists have to match what the constructor sets: a property at its default is
  // left out when a form is saved, so after loading it has the constructor's value.
  PUBLISH(TabStop).Default(true);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(WordWrap).Default(false);
  PUBLISH(OnClick).Stored(&T::IsOnClickStored);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishKeyEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks};
  width_ = 75;
  height_ = 25;
  SetTabStop(true);
}

void TButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, "BUTTON");
  Params.Style |= default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateWnd() {
  TButtonControl::CreateWnd();
  // Until the first change of focus is announced, the button set as Default is the one Enter
  // presses.
  active_ = default_;
}

void TButton::Click() {
  // The form's result is set before the event, so a click handler can still change it, for example
  // to keep a dialog open.
  if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
  TButtonControl::Click();
}

void TButton::SetButtonStyle(bool ADefault) {
  if (!WindowHandle()) return;
  // The kind of button is held in the lowest four bits of the style; the rest must not take part
  // in the comparison. An equal kind is left alone, which saves a repaint with each change of
  // focus.
  LONG style = GetWindowLongA(WindowHandle(), GWL_STYLE) & 0x0F;
  DWORD wanted = ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  if (static_cast<DWORD>(style) != wanted) SendMessageA(WindowHandle(), BM_SETSTYLE, wanted, TRUE);
}

void TButton::SetDefault(bool Value) {
  default_ = Value;
  if (!WindowHandle()) return;
  // Announces the present focus once more, so that the form's buttons work out anew which of them
  // is the active one, just as after a real change.
  if (TCustomForm* form = GetParentForm(this))
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
}

void TButton::CNCommand(TWMCommand& Message) {
  if (Message.NotifyCode == BN_CLICKED) Click();
}

void TButton::CMDialogKey(TCMDialogKey& Message) {
  // Enter belongs to the active button and Escape to the one marked Cancel. The next test requires
  // that no Shift, Ctrl or Alt is held, so such combinations stay free for other uses.
  bool mine = (Message.CharCode == VK_RETURN && active_) || (Message.CharCode == VK_ESCAPE && cancel_);
  if (mine && KeyDataToShiftState(Message.KeyData).Empty() && CanFocus()) {
    Click();
    Message.Result = 1;
  } else {
    INHERITED_MESSAGE(Message);
  }
}

void TButton::CMDialogChar(TCMDialogChar& Message) {
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    Click();
    Message.Result = 1;
  } else {
    INHERITED_MESSAGE(Message);
  }
}

// With the focus on another button, this one is not active even when it is the Default; with the
// focus on an edit, Default decides again. So at most one button answers Enter as long as one is
// marked Default.
void TButton::CMFocusChanged(TCMFocusChanged& Message) {
  // The focused button is the default one while it has the focus; otherwise Default says.
  if (auto* button = dynamic_cast<TButton*>(Message.Sender)) active_ = button == this;
  else active_ = default_;
  SetButtonStyle(active_);
  INHERITED_MESSAGE(Message);
}

RTL_BEGIN_CLASS(TCustomCheckBox)
  b.Message(CN_COMMAND, &TCustomCheckBox::CNCommand);
  b.Message(CM_DIALOGCHAR, &TCustomCheckBox::CMDialogChar);
RTL_END_CLASS

TCustomCheckBox::TCustomCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
  controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks};
  width_ = 97;
  height_ = 17;
  SetTabStop(true);
}

void TCustomCheckBox::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, "BUTTON");
  // This style does not change its mark by itself when clicked. CNCommand calls Toggle, and
  // SetState tells the window what to show, so state_ stays the one source.
  Params.Style |= BS_3STATE;
  // Right-to-left reading swaps the sides: taLeftJustify puts the text on the left, but with
  // right-to-left alignment both halves of the comparison are true and the text goes to the right.
  bool textLeft = (alignment_ == taLeftJustify) != UseRightToLeftAlignment();
  if (textLeft) Params.Style |= BS_LEFTTEXT;
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomCheckBox::CreateWnd() {
  TButtonControl::CreateWnd();
  // The enumeration's value is sent as it is, so its order has to follow the system's values for
  // unchecked, checked and grayed.
  SendMessageA(WindowHandle(), BM_SETCHECK, static_cast<WPARAM>(state_), 0);
}

// A change by code raises a click just like one by the user, unless clicks are disabled, as
// TButtonActionLink does. The field and the window are both up to date before the click handler
// runs.
void TCustomCheckBox::SetState(TCheckBoxState Value) {
  if (state_ == Value) return;
  state_ = Value;
  if (WindowHandle()) SendMessageA(WindowHandle(), BM_SETCHECK, static_cast<WPARAM>(state_), 0);
  if (!ClicksDisabled()) Click();
}

void TCustomCheckBox::SetAlignment(TLeftRight Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  RecreateWnd();
}

// With AllowGrayed the order is unchecked, grayed, checked and back to unchecked; without it the
// grayed step is left out. A box that is grayed anyway goes to checked.
void TCustomCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::CNCommand(TWMCommand& Message) {
  if (Message.NotifyCode == BN_CLICKED) Toggle();
}

void TCustomCheckBox::CMDialogChar(TCMDialogChar& Message) {
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    SetFocus();
    // A handler may have refused or moved the focus on the way; the box is then left as it was.
    if (Focused()) Toggle();
    Message.Result = 1;
  } else {
    INHERITED_MESSAGE(Message);
  }
}

RTL_BEGIN_CLASS(TRadioButton)
  b.Message(CN_COMMAND, &TRadioButton::CNCommand);
  b.Message(CM_DIALOGCHAR, &TRadioButton::CMDialogChar);
  using T = TRadioButton;
  PUBLISH(Action);
  PUBLISH(Alignment).Default(taRightJustify);
  publishPlacement(b);
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  PUBLISH(Checked).Default(false).Stored(&T::IsCheckedStored);
  publishLook(b, clBtnFace);
  publishDragProperties(b);
  PUBLISH(ParentColor).Default(true);
  publishParentFlags(b);
  publishWindowFlags(b, false);
  PUBLISH(WordWrap).Default(false);
  PUBLISH(OnClick).Stored(&T::IsOnClickStored);
  PUBLISH(OnContextPopup);
  PUBLISH(OnDblClick);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishKeyEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
  controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks};
  width_ = 113;
  height_ = 17;
}

void TRadioButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, "BUTTON");
  // As with the check box, the window does not set the mark itself; SetChecked does, and it also
  // clears the other buttons.
  Params.Style |= BS_RADIOBUTTON;
  bool textLeft = (alignment_ == taLeftJustify) != UseRightToLeftAlignment();
  if (textLeft) Params.Style |= BS_LEFTTEXT;
}

void TRadioButton::CreateWnd() {
  TButtonControl::CreateWnd();
  // A new window starts unchecked, so the stored state is sent to it.
  SendMessageA(WindowHandle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

// The group is made up of the radio buttons directly inside the same parent; two groups on one
// form therefore need separate containers. SetChecked(false) does not come back here, so the calls
// do not go in circles.
void TRadioButton::turnSiblingsOff() {
  if (!Parent()) return;
  for (Integer i = 0; i < Parent()->ControlCount(); ++i) {
    auto* sibling = dynamic_cast<TRadioButton*>(Parent()->Controls(i));
    if (!sibling || sibling == this) continue;
    // A sibling linked to an action of a group leaves the unchecking to the action.
    auto* link = dynamic_cast<TButtonActionLink*>(sibling->ActionLink());
    auto* action = link ? dynamic_cast<TCustomAction*>(link->Action()) : nullptr;
    if (action && action->GroupIndex() != 0) continue;
    sibling->SetChecked(false);
  }
}

// Checking a button unchecks its siblings and clicks once; unchecking makes no click. checked_ is
// set first, so a nested call with the same value returns at once.
void TRadioButton::SetChecked(bool Value) {
  if (checked_ == Value) return;
  checked_ = Value;
  // Only the checked button of a group is a tab stop, so Tab enters the group at the current
  // choice.
  SetTabStop(Value);
  if (WindowHandle()) SendMessageA(WindowHandle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
  if (Value) {
    turnSiblingsOff();
    TControl::Changed();
    if (!ClicksDisabled()) Click();
  }
}

void TRadioButton::SetAlignment(TLeftRight Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  RecreateWnd();
}

void TRadioButton::CNCommand(TWMCommand& Message) {
  // A click on the button that is already checked changes nothing and raises no Click, because
  // SetChecked returns early.
  if (Message.NotifyCode == BN_CLICKED) SetChecked(true);
  else if (Message.NotifyCode == BN_DOUBLECLICKED) DblClick();
}

void TRadioButton::CMDialogChar(TCMDialogChar& Message) {
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    SetFocus();
    Message.Result = 1;
  } else {
    INHERITED_MESSAGE(Message);
  }
}

// =======================================================================================
// List box
// =======================================================================================

// The items of a list box: the window's strings (or, for a virtual list, what OnData
// gives), with the objects in the items' data.
class TListBoxStrings : public TStrings {
  RTL_DECLARE_CLASS(TListBoxStrings, TStrings)
public:
  explicit TListBoxStrings(TCustomListBox* ListBox) : listBox_(ListBox) {}

  Integer GetCount() const override {
    // A virtual list keeps no strings in its window; its count is the one given through SetCount.
    if (!listBox_->holdsStrings()) return listBox_->count_;
    return static_cast<Integer>(SendMessageA(listBox_->Handle(), LB_GETCOUNT, 0, 0));
  }

  std::string Get(Integer Index) const override {
    if (!listBox_->holdsStrings()) {
      if (Index < 0 || Index >= listBox_->count_) Error(SListIndexError, Index);
      return listBox_->DoGetData(Index);
    }
    HWND h = listBox_->Handle();
    LRESULT len = SendMessageA(h, LB_GETTEXTLEN, Index, 0);
    if (len == LB_ERR) Error(SListIndexError, Index);
    std::string s(static_cast<size_t>(len) + 1, '\0');
    LRESULT got = SendMessageA(h, LB_GETTEXT, Index, reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(std::max<LRESULT>(0, got)));
    return s;
  }

  TObject* GetObject(Integer Index) const override {
    if (!listBox_->holdsStrings()) {
      if (Index < 0 || Index >= listBox_->count_) Error(SListIndexError, Index);
      return listBox_->DoGetDataObject(Index);
    }
    if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
    return reinterpret_cast<TObject*>(listBox_->GetItemData(Index));
  }

  void PutObject(Integer Index, TObject* AObject) override {
    // A virtual list has nowhere to keep an object; it asks OnDataObject for it when needed.
    if (!listBox_->holdsStrings()) return;
    if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
    listBox_->SetItemData(Index, reinterpret_cast<LPARAM>(AObject));
  }

  // A list box cannot change an item's text, so the item is deleted and inserted again at the same
  // place.
  void Put(Integer Index, const std::string& S) override {
    if (!listBox_->holdsStrings()) return;
    // The item keeps its data and the list its selection.
    Integer selected = listBox_->ItemIndex();
    LPARAM data = listBox_->InternalGetItemData(Index);
    // Zeroed so that deleting the item does not affect data that goes back to the new item two
    // steps later.
    listBox_->InternalSetItemData(Index, 0);
    Delete(Index);
    Insert(Index, S);
    listBox_->InternalSetItemData(Index, data);
    listBox_->SetItemIndex(selected);
  }

  Integer Add(const std::string& S) override {
    if (!listBox_->holdsStrings()) return -1;
    // Lets the window choose the place, which in a sorted list depends on the text; the result is
    // the index it chose.
    LRESULT r = SendMessageA(listBox_->Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str()));
    if (r < 0) throw EOutOfResources(SInsertLineError);
    return static_cast<Integer>(r);
  }

  void Insert(Integer Index, const std::string& S) override {
    if (!listBox_->holdsStrings()) return;
    if (Index < 0 || Index > GetCount()) Error(SListIndexError, Index);
    LRESULT r = SendMessageA(listBox_->Handle(), LB_INSERTSTRING, Index, reinterpret_cast<LPARAM>(S.c_str()));
    if (r < 0) throw EOutOfResources(SInsertLineError);
  }

  void Delete(Integer Index) override {
    if (Index < 0 || Index >= GetCount()) Error(SListIndexError, Index);
    listBox_->DeleteString(Index);
  }

  // Reads the texts and data of both items before replacing either. Each replacement deletes and
  // inserts at the same index, so the count is unchanged and the second index still fits. The lock
  // keeps the steps in between from showing.
  void Exchange(Integer Index1, Integer Index2) override {
    if (Index1 < 0 || Index1 >= GetCount()) Error(SListIndexError, Index1);
    if (Index2 < 0 || Index2 >= GetCount()) Error(SListIndexError, Index2);
    if (Index1 == Index2) return;
    {
      UpdateLock lock(this);
      std::string s1 = Get(Index1), s2 = Get(Index2);
      LPARAM d1 = listBox_->InternalGetItemData(Index1), d2 = listBox_->InternalGetItemData(Index2);
      replaceRaw(Index1, s2, d2);
      replaceRaw(Index2, s1, d1);
    }
  }

  // NewIndex is the place in the finished list. Moving 0 to 2 in a, b, c, d first leaves b, c, d,
  // and inserting at 2 gives b, c, a, d.
  void Move(Integer CurIndex, Integer NewIndex) override {
    if (CurIndex == NewIndex) return;
    if (CurIndex < 0 || CurIndex >= GetCount()) Error(SListIndexError, CurIndex);
    if (NewIndex < 0 || NewIndex >= GetCount()) Error(SListIndexError, NewIndex);
    {
      UpdateLock lock(this);
      std::string s = Get(CurIndex);
      LPARAM data = listBox_->InternalGetItemData(CurIndex);
      // Zero first: the item's data moves with it and is not released by the delete.
      listBox_->InternalSetItemData(CurIndex, 0);
      listBox_->DeleteString(CurIndex);
      SendMessageA(listBox_->Handle(), LB_INSERTSTRING, NewIndex, reinterpret_cast<LPARAM>(s.c_str()));
      listBox_->InternalSetItemData(NewIndex, data);
    }
  }

  void Clear() override { listBox_->ResetContent(); }

  Integer IndexOf(const std::string& S) const override {
    // The texts of a virtual list are known just to the program, so OnDataFind does the search.
    if (!listBox_->holdsStrings()) return listBox_->DoFindData(S);
    return static_cast<Integer>(SendMessageA(listBox_->Handle(), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(S.c_str())));
  }

protected:
  void SetUpdateState(bool Updating) override {
    if (!listBox_->HandleAllocated()) return;
    SendMessageA(listBox_->WindowHandle(), WM_SETREDRAW, Updating ? FALSE : TRUE, 0);
    if (!Updating) listBox_->Refresh();
  }

private:
  // Replaces item Index's text and data without the selection dance of Put.
  void replaceRaw(Integer Index, const std::string& S, LPARAM Data) {
    HWND h = listBox_->Handle();
    // Asked before the deletion, which takes the selection with it. It is put back only in a
    // multi-select list, where LB_SETSEL works.
    bool selected = SendMessageA(h, LB_GETSEL, Index, 0) > 0;
    listBox_->InternalSetItemData(Index, 0);
    listBox_->DeleteString(Index);
    SendMessageA(h, LB_INSERTSTRING, Index, reinterpret_cast<LPARAM>(S.c_str()));
    listBox_->InternalSetItemData(Index, Data);
    if (selected && listBox_->MultiSelect()) SendMessageA(h, LB_SETSEL, TRUE, Index);
  }

  TCustomListBox* listBox_;
};

RTL_IMPLEMENT_CLASS(TListBoxStrings)

RTL_BEGIN_CLASS(TCustomListBox)
  b.Message(CN_COMMAND, &TCustomListBox::CNCommand);
  b.Message(CN_DRAWITEM, &TCustomListBox::CNDrawItem);
  b.Message(CN_MEASUREITEM, &TCustomListBox::CNMeasureItem);
  b.Message(WM_SIZE, &TCustomListBox::WMSize);
RTL_END_CLASS

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomMultiSelectListControl(AOwner) {
  controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks, csOpaque};
  width_ = 121;
  height_ = 97;
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  items_ = std::make_unique<TListBoxStrings>(this);
  canvas_ = MakeControlCanvas(this);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TCustomMultiSelectListControl::CreateParams(Params);
  CreateSubClass(Params, "LISTBOX");
  // LBS_NOTIFY is needed for the selection and double-click notices that CNCommand waits for.
  DWORD style = WS_HSCROLL | WS_VSCROLL | LBS_NOTIFY;
  switch (style_) {
    case lbStandard: style |= LBS_HASSTRINGS; break;
    case lbOwnerDrawFixed: style |= LBS_HASSTRINGS | LBS_OWNERDRAWFIXED; break;
    case lbOwnerDrawVariable: style |= LBS_HASSTRINGS | LBS_OWNERDRAWVARIABLE; break;
    case lbVirtual:
    // The system accepts a list without data only when it is owner-drawn at a fixed height and has
    // no strings, so both virtual styles share these bits and DrawItem fetches the text.
    case lbVirtualOwnerDraw: style |= LBS_NODATA | LBS_OWNERDRAWFIXED; break;
  }
  if (sorted_) style |= LBS_SORT;
  if (multiSelect_) style |= extendedSelect_ ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (!integralHeight_) style |= LBS_NOINTEGRALHEIGHT;
  if (tabWidth_ != 0) style |= LBS_USETABSTOPS;
  if (columns_ > 0) style |= LBS_MULTICOLUMN;
  Params.Style |= style;
  applyBorderStyle(Params, borderStyle_, Ctl3D());
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// Sends the settings that have no creation style, then either the count of a virtual list or the
// saved items. The scroll position and current item come last, as they refer to items that must be
// there first.
void TCustomListBox::CreateWnd() {
  TCustomMultiSelectListControl::CreateWnd();
  HWND h = WindowHandle();
  // A single tab stop is repeated at the same distance across the line. The width is in dialog
  // units, not pixels.
  if (tabWidth_ != 0) SendMessageA(h, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabWidth_));
  setColumnWidth();
  if (scrollWidth_ > 0) SendMessageA(h, LB_SETHORIZONTALEXTENT, scrollWidth_, 0);
  if (!holdsStrings()) SendMessageA(h, LB_SETCOUNT, count_, 0);
  if (saveItems_) {
    items_->Assign(saveItems_.get());
    saveItems_.reset();
    SetTopIndex(saveTopIndex_);
    if (saveItemIndex_ >= 0 && saveItemIndex_ < items_->Count()) SetItemIndex(saveItemIndex_);
  }
}

// Keeps texts, objects and position for the next window. A virtual list needs nothing saved,
// because count_ is a field and the data stays with the program.
void TCustomListBox::DestroyWnd() {
  if (WindowHandle() && holdsStrings() && SendMessageA(WindowHandle(), LB_GETCOUNT, 0, 0) > 0) {
    saveItems_ = std::make_unique<TStringList>();
    saveItems_->Assign(items_.get());
    saveTopIndex_ = TopIndex();
    saveItemIndex_ = ItemIndex();
  }
  TCustomMultiSelectListControl::DestroyWnd();
}

void TCustomListBox::checkIndex(Integer Index) {
  if (Index < 0 || Index >= items_->Count()) throw EListError(Format(SListIndexError, Index));
}

// Does the same as InternalGetItemData here. The item list uses this pair for an item's object and
// the internal pair when it moves the raw data to another place.
LPARAM TCustomListBox::GetItemData(Integer Index) { return InternalGetItemData(Index); }

void TCustomListBox::SetItemData(Integer Index, LPARAM AData) { InternalSetItemData(Index, AData); }

LPARAM TCustomListBox::InternalGetItemData(Integer Index) {
  return static_cast<LPARAM>(SendMessageA(Handle(), LB_GETITEMDATA, Index, 0));
}

void TCustomListBox::InternalSetItemData(Integer Index, LPARAM AData) {
  SendMessageA(Handle(), LB_SETITEMDATA, Index, AData);
}

// A virtual list is emptied by setting its count to 0; there are no strings to remove.
void TCustomListBox::ResetContent() {
  if (!holdsStrings()) {
    SetCount(0);
    return;
  }
  SendMessageA(Handle(), LB_RESETCONTENT, 0, 0);
}

void TCustomListBox::DeleteString(Integer Index) { SendMessageA(Handle(), LB_DELETESTRING, Index, 0); }

void TCustomListBox::AddItem(const std::string& Item, TObject* AObject) { items_->AddObject(Item, AObject); }

void TCustomListBox::Clear() { items_->Clear(); }

void TCustomListBox::ClearSelection() {
  if (multiSelect_) {
    for (Integer i = 0; i < items_->Count(); ++i) SetSelected(i, false);
  } else {
    SetItemIndex(-1);
  }
}

void TCustomListBox::CopySelection(TCustomListControl* Destination) {
  if (!Destination) return;
  if (multiSelect_) {
    for (Integer i = 0; i < items_->Count(); ++i)
      if (Selected(i)) Destination->AddItem(items_->Strings(i), items_->Objects(i));
  } else if (Integer index = ItemIndex(); index != -1) {
    Destination->AddItem(items_->Strings(index), items_->Objects(index));
  }
}

void TCustomListBox::DeleteSelected() {
  if (multiSelect_) {
    // Goes from the end, since a deletion moves the items after it up by one and would make a
    // forward loop skip items.
    for (Integer i = items_->Count() - 1; i >= 0; --i)
      if (Selected(i)) items_->Delete(i);
  } else if (Integer index = ItemIndex(); index != -1) {
    items_->Delete(index);
  }
}

void TCustomListBox::SelectAll() {
  // -1 stands for all items. A single-select list has no way to select more than one, so nothing
  // happens there.
  if (multiSelect_) SendMessageA(Handle(), LB_SETSEL, TRUE, static_cast<LPARAM>(-1));
}

Integer TCustomListBox::ItemIndex() {
  // In a multi-select list this is the item with the focus rectangle, which need not be selected;
  // Selected and SelCount tell about the selection.
  return static_cast<Integer>(SendMessageA(Handle(), multiSelect_ ? LB_GETCARETINDEX : LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(Integer Value) {
  if (ItemIndex() == Value) return;
  if (multiSelect_) SendMessageA(Handle(), LB_SETCARETINDEX, Value, FALSE);
  else SendMessageA(Handle(), LB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

Integer TCustomListBox::GetCount() { return items_->Count(); }

void TCustomListBox::SetMultiSelect(bool Value) {
  if (multiSelect_ == Value) return;
  multiSelect_ = Value;
  RecreateWnd();
}

Integer TCustomListBox::SelCount() {
  if (!multiSelect_) return ItemIndex() != -1 ? 1 : 0;
  return static_cast<Integer>(SendMessageA(Handle(), LB_GETSELCOUNT, 0, 0));
}

bool TCustomListBox::Selected(Integer Index) {
  LRESULT r = SendMessageA(Handle(), LB_GETSEL, Index, 0);
  if (r == LB_ERR) throw EListError(Format(SListIndexError, Index));
  return r != 0;
}

// In a single-select list, true moves the selection to Index and false clears it only if Index is
// the selected item; otherwise the call changes nothing.
void TCustomListBox::SetSelected(Integer Index, bool Value) {
  checkIndex(Index);
  if (multiSelect_) {
    if (SendMessageA(Handle(), LB_SETSEL, Value ? TRUE : FALSE, Index) == LB_ERR)
      throw EListError(Format(SListIndexError, Index));
  } else if (Value) {
    SetItemIndex(Index);
  } else if (ItemIndex() == Index) {
    SetItemIndex(-1);
  }
}

// Goes down from the first visible item until one contains the point. A point inside the list but
// below the last item gives -1 with Existing, or else the count, which can be used as a place to
// insert. A point outside gives -1 in both cases.
Integer TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) {
  TRect client = ClientRect();
  if (PtInRect(client, Pos)) {
    Integer count = items_->Count();
    for (Integer i = TopIndex(); i < count; ++i) {
      TRect r{};
      SendMessageA(Handle(), LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
      if (PtInRect(r, Pos)) return i;
    }
    if (!Existing) return count;
  }
  return -1;
}

// An Index equal to the count gives the place where the next item would go: a last item from 32 to
// 48 gives 48 to 64. Index 0 is sent to the window even for an empty list, and an Index further
// out gives an empty rectangle.
TRect TCustomListBox::ItemRect(Integer Index) {
  TRect r{0, 0, 0, 0};
  Integer count = items_->Count();
  if (Index == 0 || (Index > 0 && Index < count)) {
    SendMessageA(Handle(), LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&r));
  } else if (Index == count) {
    SendMessageA(Handle(), LB_GETITEMRECT, Index - 1, reinterpret_cast<LPARAM>(&r));
    OffsetRect(r, 0, r.bottom - r.top);
  }
  return r;
}

void TCustomListBox::SetItems(TStrings* Value) {
  // A virtual list takes over just the number of items; their texts keep coming from OnData.
  if (!holdsStrings() && Value) {
    SetCount(Value->Count());
    return;
  }
  items_->Assign(Value);
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (style_ == Value) return;
  style_ = Value;
  RecreateWnd();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (extendedSelect_ == Value) return;
  extendedSelect_ = Value;
  RecreateWnd();
}

void TCustomListBox::SetSorted(bool Value) {
  if (sorted_ == Value) return;
  sorted_ = Value;
  RecreateWnd();
}

void TCustomListBox::SetIntegralHeight(bool Value) {
  if (integralHeight_ == Value) return;
  integralHeight_ = Value;
  RecreateWnd();
}

Integer TCustomListBox::ItemHeight() {
  // In the standard style the window works out the height from the font; in the others the stored
  // one is what CNMeasureItem reports.
  if (style_ == lbStandard && WindowHandle())
    return static_cast<Integer>(SendMessageA(WindowHandle(), LB_GETITEMHEIGHT, 0, 0));
  return itemHeight_;
}

void TCustomListBox::SetItemHeight(Integer Value) {
  if (Value <= 0 || itemHeight_ == Value) return;
  itemHeight_ = Value;
  RecreateWnd();
}

Integer TCustomListBox::TopIndex() { return static_cast<Integer>(SendMessageA(Handle(), LB_GETTOPINDEX, 0, 0)); }

void TCustomListBox::SetTopIndex(Integer Value) {
  if (TopIndex() != Value) SendMessageA(Handle(), LB_SETTOPINDEX, Value, 0);
}

void TCustomListBox::SetColumns(Integer Value) {
  if (columns_ == Value) return;
  bool wasMulti = columns_ > 0;
  columns_ = Value;
  // Having columns at all is a creation style, so a new window is needed only when the value
  // crosses zero. From 2 to 3 columns just the width changes.
  if (wasMulti != (Value > 0)) RecreateWnd();
  else setColumnWidth();
}

// Divides the control's width among the columns and is repeated after each change of size. With a
// width of 121, 3 columns are (121 + 3 - 3) / 3 = 40 wide and 2 columns (121 + 2 - 3) / 2 = 60.
// The width is at least 1, even in a very narrow list.
void TCustomListBox::setColumnWidth() {
  if (columns_ <= 0 || !WindowHandle()) return;
  Integer width = (Width() + columns_ - 3) / columns_;
  if (width < 1) width = 1;
  SendMessageA(WindowHandle(), LB_SETCOLUMNWIDTH, width, 0);
}

void TCustomListBox::SetTabWidth(Integer Value) {
  if (Value < 0) Value = 0;
  if (tabWidth_ == Value) return;
  tabWidth_ = Value;
  RecreateWnd();
}

// The window's value is asked for while there is one; the field is what the next window will be
// given.
Integer TCustomListBox::ScrollWidth() {
  if (WindowHandle()) return static_cast<Integer>(SendMessageA(WindowHandle(), LB_GETHORIZONTALEXTENT, 0, 0));
  return scrollWidth_;
}

void TCustomListBox::SetScrollWidth(Integer Value) {
  scrollWidth_ = Value;
  if (WindowHandle()) SendMessageA(WindowHandle(), LB_SETHORIZONTALEXTENT, Value, 0);
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  RecreateWnd();
}

Integer TCustomListBox::Count() { return holdsStrings() ? items_->Count() : count_; }

// For virtual lists only; a list with strings counts its own and ignores the call. A negative
// count becomes 0.
void TCustomListBox::SetCount(Integer Value) {
  if (holdsStrings()) return;
  count_ = std::max(0, Value);
  if (WindowHandle()) SendMessageA(WindowHandle(), LB_SETCOUNT, count_, 0);
}

// Without a handler the item's text is empty, not an error.
std::string TCustomListBox::DoGetData(Integer Index) {
  std::string data;
  if (onData_) onData_(this, Index, data);
  return data;
}

TObject* TCustomListBox::DoGetDataObject(Integer Index) {
  TObject* object = nullptr;
  if (onDataObject_) onDataObject_(this, Index, object);
  return object;
}

Integer TCustomListBox::DoFindData(const std::string& Data) {
  if (onDataFind_) return onDataFind_(this, Data);
  return -1;
}

// A handler takes over the whole item, background included. Otherwise the text is centred
// vertically, 2 pixels in from the side where reading starts, and an '&' in it is shown as it is.
void TCustomListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (onDrawItem_) {
    onDrawItem_(this, Index, Rect, State);
    return;
  }
  canvas_->FillRect(Rect);
  if (Index < Count()) {
    Integer flags = DrawTextBiDiModeFlags(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    TRect text = Rect;
    text.left += 2;
    if (UseRightToLeftAlignment()) {
      text.left = Rect.left;
      text.right -= 2;
    }
    std::string s = items_->Strings(Index);
    // The background is already filled, so the brush is made clear, and RequiredState brings it
    // and the font into the DC before DrawTextA goes past the canvas.
    canvas_->Brush()->SetStyle(bsClear);
    canvas_->RequiredState(TCanvasStates{csHandleValid, csFontValid, csBrushValid});
    DrawTextA(canvas_->Handle(), s.c_str(), static_cast<int>(s.size()), &text, flags);
  }
}

void TCustomListBox::MeasureItem(Integer Index, Integer& Height) {
  if (onMeasureItem_) onMeasureItem_(this, Index, Height);
}

void TCustomListBox::CNCommand(TWMCommand& Message) {
  switch (Message.NotifyCode) {
    case LBN_SELCHANGE:
      TControl::Changed();
      Click();
      break;
    case LBN_DBLCLK:
      DblClick();
      break;
  }
}

void TCustomListBox::CNDrawItem(TWMDrawItem& Message) {
  DRAWITEMSTRUCT& dis = *Message.DrawItemStruct;
  TOwnerDrawState state = OwnerDrawStateOf(dis.itemState);
  canvas_->SetHandle(dis.hDC);
  canvas_->SetFont(Font());
  canvas_->SetBrush(Brush());
  if (static_cast<int>(dis.itemID) >= 0 && state.Contains(odSelected)) {
    canvas_->Brush()->SetColor(clHighlight);
    canvas_->Font()->SetColor(clHighlightText);
  }
  if (static_cast<int>(dis.itemID) >= 0) DrawItem(static_cast<Integer>(dis.itemID), dis.rcItem, state);
  else canvas_->FillRect(dis.rcItem);
  if (state.Contains(odFocused)) DrawFocusRect(dis.hDC, &dis.rcItem);
  canvas_->SetHandle(nullptr);
  Message.Result = 1;
}

// The stored height is the answer for all styles but lbOwnerDrawVariable, where each item may have
// its own; without a handler MeasureItem leaves the stored value.
void TCustomListBox::CNMeasureItem(TWMMeasureItem& Message) {
  MEASUREITEMSTRUCT& mis = *Message.MeasureItemStruct;
  mis.itemHeight = static_cast<UINT>(itemHeight_);
  if (style_ == lbOwnerDrawVariable) {
    Integer h = itemHeight_;
    MeasureItem(static_cast<Integer>(mis.itemID), h);
    mis.itemHeight = static_cast<UINT>(h);
  }
  Message.Result = 1;
}

void TCustomListBox::WMSize(TWMSize& Message) {
  INHERITED_MESSAGE(Message);
  setColumnWidth();
}

// Collects typed characters in filter_ and looks for an item that begins with them: 's' and then
// 'm' within half a second search for "sm". It works on the window's strings and so leaves virtual
// lists out. A key that a handler has set to 0 is not looked at.
void TCustomListBox::KeyPress(char& Key) {
  TCustomMultiSelectListControl::KeyPress(Key);
  if (!autoComplete_ || Key == 0 || !holdsStrings()) return;
  // Typing selects the first item that starts with what was typed in the last half second.
  DWORD now = GetTickCount();
  // The subtraction is unsigned and stays right when the tick counter wraps: a last time 100
  // before the wrap and a present time 100 after it give 200.
  if (now - lastKeyTime_ >= 500) filter_.clear();
  lastKeyTime_ = now;
  if (Key == VK_BACK) {
    if (!filter_.empty()) filter_.pop_back();
  } else if (static_cast<unsigned char>(Key) >= ' ') {
    filter_ += Key;
  } else {
    return;
  }
  if (filter_.empty()) return;
  auto index = static_cast<Integer>(SendMessageA(Handle(), LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>(filter_.c_str())));
  if (index != LB_ERR) {
    if (multiSelect_) {
      // Moving the current item does not select it in a multi-select list, so the old selection is
      // cleared and the found item selected explicitly.
      ClearSelection();
      SetSelected(index, true);
    }
    SetItemIndex(index);
    Click();
  }
  // The character is used up; left alone, the list box would run its own search by first letter
  // and move the selection again.
  Key = '\0';
}

// =======================================================================================
// Scroll bar
// =======================================================================================

RTL_BEGIN_CLASS(TScrollBar)
  b.Message(CN_HSCROLL, &TScrollBar::CNHScroll);
  b.Message(CN_VSCROLL, &TScrollBar::CNVScroll);
  using T = TScrollBar;
  publishPlacement(b);
  PUBLISH(BiDiMode).Stored(&T::IsBiDiModeStored);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(Kind).Default(sbHorizontal);
  PUBLISH(LargeChange).Default(1);
  PUBLISH(Max).Default(100);
  PUBLISH(Min).Default(0);
  PUBLISH(PageSize).Default(0);
  PUBLISH(ParentBiDiMode).Default(true);
  PUBLISH(ParentShowHint).Default(true);
  PUBLISH(PopupMenu);
  PUBLISH(Position).Default(0);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(SmallChange).Default(1);
  publishWindowFlags(b, true);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnChange);
  PUBLISH(OnContextPopup);
  PUBLISH(OnScroll);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishKeyEvents(b);
RTL_END_CLASS

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
  controlStyle_ = TControlStyle{csFramed, csDoubleClicks, csOpaque};
  width_ = 121;
  // As high as the system's own horizontal scroll bars.
  height_ = GetSystemMetrics(SM_CYHSCROLL);
  SetTabStop(true);
}

void TScrollBar::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "SCROLLBAR");
  Params.Style |= kind_ == sbHorizontal ? SBS_HORZ : SBS_VERT;
}

void TScrollBar::CreateWnd() {
  TWinControl::CreateWnd();
  applyToWindow();
}

// Sends range, page and position in one call, so the window does not see a new range with an old
// position in between. Without a window it does nothing, and CreateWnd calls it again.
void TScrollBar::applyToWindow() {
  if (!WindowHandle()) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = min_;
  si.nMax = max_;
  si.nPage = static_cast<UINT>(pageSize_);
  si.nPos = position_;
  SetScrollInfo(WindowHandle(), SB_CTL, &si, TRUE);
  EnableScrollBar(WindowHandle(), SB_CTL, Enabled() ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void TScrollBar::SetKind(TScrollBarKind Value) {
  if (kind_ == Value) return;
  kind_ = Value;
  // Turning the bar swaps its sides, so 121 by 17 becomes 17 by 121. While a form is loading, the
  // sizes read from it already belong to the new direction.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  RecreateWnd();
}

// A position above the maximum or a range turned round is an error, while one below the minimum is
// raised to it. Everything is stored before the window is told, and Change comes last and only for
// a moved position, so its handler sees a finished state.
void TScrollBar::SetParams(Integer APosition, Integer AMin, Integer AMax) {
  if (AMax < AMin || AMax < APosition) throw EInvalidOperation(SScrollBarRange);
  if (APosition < AMin) APosition = AMin;
  bool rangeChanged = min_ != AMin || max_ != AMax;
  min_ = AMin;
  max_ = AMax;
  bool moved = position_ != APosition;
  position_ = APosition;
  if (rangeChanged || moved) applyToWindow();
  if (moved) Change();
}

void TScrollBar::SetPageSize(Integer Value) {
  if (pageSize_ == Value) return;
  // The page can be at most as large as the number of positions, both ends included: 101 for a
  // range of 0 to 100.
  if (Value < 0 || Value > max_ - min_ + 1) throw EInvalidOperation(SScrollBarRange);
  pageSize_ = Value;
  applyToWindow();
}

void TScrollBar::Change() {
  TControl::Changed();
  if (onChange_) onChange_(this);
}

void TScrollBar::Scroll(TScrollCode ScrollCode, Integer& ScrollPos) {
  if (onScroll_) onScroll_(this, ScrollCode, ScrollPos);
}

// Works out the new position, lets OnScroll change it and then stores it. scEndScroll leaves the
// position alone but is still reported, so a handler can tell when the movement is over.
void TScrollBar::doScroll(TWMScroll& Message) {
  Integer pos = position_;
  auto code = static_cast<TScrollCode>(Message.ScrollCode);
  switch (code) {
    case scLineUp: pos -= smallChange_; break;
    case scLineDown: pos += smallChange_; break;
    case scPageUp: pos -= largeChange_; break;
    case scPageDown: pos += largeChange_; break;
    case scPosition:
    case scTrack: {
      // The position in the message has just 16 bits, so while the thumb is dragged the full value
      // is asked from the window.
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      GetScrollInfo(WindowHandle(), SB_CTL, &si);
      pos = si.nTrackPos;
      break;
    }
    case scTop: pos = min_; break;
    case scBottom: pos = max_; break;
    case scEndScroll: break;
  }
  // A thumb with a page size stops where its far end meets the maximum: with 0 to 100 and a page
  // of 10 the highest position is 91.
  Integer highest = pageSize_ > 0 ? max_ - pageSize_ + 1 : max_;
  // The inner max keeps the upper limit from falling below min_, which std::clamp does not allow.
  pos = std::clamp(pos, min_, std::max(min_, highest));
  Scroll(code, pos);
  // Limited again because the handler may have written any value into pos; it may go beyond the
  // thumb's last place, but not outside the range.
  SetPosition(std::clamp(pos, min_, max_));
}

void TScrollBar::CNHScroll(TWMScroll& Message) { doScroll(Message); }

void TScrollBar::CNVScroll(TWMScroll& Message) { doScroll(Message); }

// =======================================================================================
// Static text
// =======================================================================================

RTL_BEGIN_CLASS(TCustomStaticText)
  b.Message(CM_DIALOGCHAR, &TCustomStaticText::CMDialogChar);
  b.Message(CM_FONTCHANGED, &TCustomStaticText::CMFontChanged);
  b.Message(CM_TEXTCHANGED, &TCustomStaticText::CMTextChanged);
RTL_END_CLASS

TCustomStaticText::TCustomStaticText(TComponent* AOwner) : TWinControl(AOwner) {
  controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csReplicatable, csDoubleClicks};
  width_ = 65;
  height_ = 17;
  TControl::SetAutoSize(true);
}

void TCustomStaticText::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "STATIC");
  // Without this style a STATIC window reports no clicks to its parent.
  Params.Style |= SS_NOTIFY;
  switch (alignment_) {
    case taRightJustify: Params.Style |= SS_RIGHT; break;
    case taCenter: Params.Style |= SS_CENTER; break;
    default: Params.Style |= SS_LEFT; break;
  }
  if (borderStyle_ == sbsSingle) Params.Style |= WS_BORDER;
  if (borderStyle_ == sbsSunken) Params.Style |= SS_SUNKEN;
  if (!showAccelChar_) Params.Style |= SS_NOPREFIX;
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// Measures on a screen DC and sets the size to the text plus the frame. Loading is left out, as
// Loaded calls it at the end. An empty caption is measured as a space, so the control keeps the
// height of one line.
void TCustomStaticText::AdjustBounds() {
  if (ComponentState().Contains(csReading) || ComponentState().Contains(csLoading) || !AutoSize()) return;
  std::string text = Caption();
  if (text.empty()) text = " ";
  HDC dc = GetDC(nullptr);
  TRect r = Rect(0, 0, 0, 0);
  {
    const GdiSelection font(dc, Font()->Handle());
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_EXPANDTABS | (showAccelChar_ ? 0 : DT_NOPREFIX));
  }
  ReleaseDC(nullptr, dc);
  // The frame takes 1 pixel on each side for a single border and 2 for a sunken one: a text of 50
  // by 13 becomes 52 by 15 or 54 by 17.
  Integer frame = borderStyle_ == sbsNone ? 0 : borderStyle_ == sbsSingle ? 2 : 4;
  SetBounds(Left(), Top(), r.right + frame, r.bottom + frame);
}

void TCustomStaticText::SetAlignment(TAlignment Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  RecreateWnd();
}

void TCustomStaticText::SetAutoSize(bool Value) {
  if (AutoSize() == Value) return;
  TControl::SetAutoSize(Value);
  AdjustBounds();
}

void TCustomStaticText::SetBorderStyle(TStaticBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  // The border is a creation style, and the size depends on it too, so both steps are needed.
  RecreateWnd();
  AdjustBounds();
}

// Works as in the label: the request for a notice moves from the old control to the new one, and
// Notification clears the pointer when the linked control is freed.
void TCustomStaticText::SetFocusControl(TWinControl* Value) {
  if (focusControl_ == Value) return;
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomStaticText::SetShowAccelChar(bool Value) {
  if (showAccelChar_ == Value) return;
  showAccelChar_ = Value;
  RecreateWnd();
  AdjustBounds();
}

void TCustomStaticText::Loaded() {
  TWinControl::Loaded();
  AdjustBounds();
}

void TCustomStaticText::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

void TCustomStaticText::CMDialogChar(TCMDialogChar& Message) {
  // The STATIC window cannot use the key itself; it goes to the linked control if there is one
  // that can take the focus, and otherwise on to the inherited handler.
  if (focusControl_ && Enabled() && showAccelChar_ && IsAccel(Message.CharCode, Caption()) &&
      focusControl_->CanFocus()) {
    focusControl_->SetFocus();
    Message.Result = 1;
  } else {
    INHERITED_MESSAGE(Message);
  }
}

void TCustomStaticText::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  AdjustBounds();
}

void TCustomStaticText::CMTextChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  AdjustBounds();
  Invalidate();
}

// =======================================================================================
// Class descriptors: published properties and message maps
// =======================================================================================

RTL_BEGIN_CLASS(TGroupBox)
  using T = TGroupBox;
  publishPlacement(b);
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  publishLook(b, clBtnFace);
  publishDragProperties(b);
  PUBLISH(ParentBackground).Default(true);
  PUBLISH(ParentColor).Default(true);
  publishParentFlags(b);
  publishWindowFlags(b, false);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  PUBLISH(OnDblClick);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

RTL_BEGIN_CLASS(TLabel)
  using T = TLabel;
  publishPlacement(b);
  PUBLISH(Alignment).Default(taLeftJustify);
  PUBLISH(AutoSize).Default(true);
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  publishLook(b, clBtnFace);
  publishDragProperties(b);
  PUBLISH(FocusControl);
  PUBLISH(ParentColor).Default(true);
  publishParentFlags(b);
  PUBLISH(ShowAccelChar).Default(true);
  PUBLISH(Transparent).Default(false);
  PUBLISH(Layout).Default(tlTop);
  PUBLISH(WordWrap).Default(false);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  PUBLISH(OnDblClick);
  publishDragEvents(b);
  publishMouseEvents(b);
  PUBLISH(OnMouseEnter);
  PUBLISH(OnMouseLeave);
RTL_END_CLASS

RTL_BEGIN_CLASS(TEdit)
  using T = TEdit;
  publishPlacement(b);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(AutoSize).Default(true);
  publishBevels(b);
  PUBLISH(BorderStyle).Default(bsSingle);
  PUBLISH(CharCase).Default(ecNormal);
  publishLook(b);
  publishDragProperties(b);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(ImeMode).Default(imDontCare);
  PUBLISH(ImeName);
  PUBLISH(MaxLength).Default(0);
  PUBLISH(OEMConvert).Default(false);
  PUBLISH(ParentColor).Default(false);
  publishParentFlags(b);
  PUBLISH(PasswordChar).Default(0);
  PUBLISH(ReadOnly).Default(false);
  publishWindowFlags(b, true);
  PUBLISH(Text);
  publishEditEvents(b);
RTL_END_CLASS

RTL_BEGIN_CLASS(TMemo)
  using T = TMemo;
  publishPlacement(b);
  PUBLISH(Alignment).Default(taLeftJustify);
  publishBevels(b);
  PUBLISH(BorderStyle).Default(bsSingle);
  publishLook(b);
  publishDragProperties(b);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(ImeMode).Default(imDontCare);
  PUBLISH(ImeName);
  PUBLISH(Lines);
  PUBLISH(MaxLength).Default(0);
  PUBLISH(OEMConvert).Default(false);
  PUBLISH(ParentColor).Default(false);
  publishParentFlags(b);
  PUBLISH(ReadOnly).Default(false);
  PUBLISH(ScrollBars).Default(ssNone);
  publishWindowFlags(b, true);
  PUBLISH(WantReturns).Default(true);
  PUBLISH(WantTabs).Default(false);
  PUBLISH(WordWrap).Default(true);
  publishEditEvents(b);
RTL_END_CLASS

RTL_IMPLEMENT_CLASS(TCustomListControl)
RTL_IMPLEMENT_CLASS(TCustomMultiSelectListControl)

RTL_BEGIN_CLASS(TComboBox)
  using T = TComboBox;
  PUBLISH(AutoComplete).Default(true);
  PUBLISH(AutoDropDown).Default(false);
  PUBLISH(Style).Default(csDropDown);
  publishPlacement(b);
  publishBevels(b);
  PUBLISH(CharCase).Default(ecNormal);
  publishLook(b);
  publishDragProperties(b);
  PUBLISH(DropDownCount).Default(8);
  PUBLISH(ImeMode).Default(imDontCare);
  PUBLISH(ImeName);
  PUBLISH(ItemHeight).Default(16);
  PUBLISH(MaxLength).Default(0);
  PUBLISH(ParentColor).Default(false);
  publishParentFlags(b);
  PUBLISH(Sorted).Default(false);
  publishWindowFlags(b, true);
  // Items come before ItemIndex and Text, which refer to them when read.
  PUBLISH(Items);
  PUBLISH(ItemIndex).Default(-1);
  PUBLISH(Text);
  PUBLISH(OnChange);
  PUBLISH(OnClick);
  PUBLISH(OnCloseUp);
  PUBLISH(OnContextPopup);
  PUBLISH(OnDblClick);
  PUBLISH(OnDrawItem);
  PUBLISH(OnDropDown);
  PUBLISH(OnMeasureItem);
  PUBLISH(OnSelect);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishKeyEvents(b);
RTL_END_CLASS

RTL_IMPLEMENT_CLASS(TButtonActionLink)
RTL_IMPLEMENT_CLASS(TButtonControl)

RTL_BEGIN_CLASS(TCheckBox)
  using T = TCheckBox;
  PUBLISH(Action);
  PUBLISH(Alignment).Default(taRightJustify);
  PUBLISH(AllowGrayed).Default(false);
  publishPlacement(b);
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  PUBLISH(Checked).Stored(false);
  publishLook(b, clBtnFace);
  publishDragProperties(b);
  PUBLISH(ParentColor).Default(true);
  publishParentFlags(b);
  PUBLISH(State).Default(cbUnchecked);
  publishWindowFlags(b, true);
  PUBLISH(WordWrap).Default(false);
  PUBLISH(OnClick).Stored(&T::IsOnClickStored);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishKeyEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

RTL_BEGIN_CLASS(TListBox)
  using T = TListBox;
  PUBLISH(Style).Default(lbStandard);
  PUBLISH(AutoComplete).Default(true);
  publishPlacement(b);
  publishBevels(b);
  PUBLISH(BorderStyle).Default(bsSingle);
  PUBLISH(Columns).Default(0);
  publishLook(b);
  publishDragProperties(b);
  PUBLISH(ExtendedSelect).Default(true);
  PUBLISH(ImeMode).Default(imDontCare);
  PUBLISH(ImeName);
  PUBLISH(IntegralHeight).Default(false);
  PUBLISH(ItemHeight).Default(16);
  PUBLISH(Items);
  PUBLISH(MultiSelect).Default(false);
  PUBLISH(ParentColor).Default(false);
  publishParentFlags(b);
  PUBLISH(ScrollWidth).Default(0);
  PUBLISH(Sorted).Default(false);
  publishWindowFlags(b, true);
  PUBLISH(TabWidth).Default(0);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  PUBLISH(OnData);
  PUBLISH(OnDataFind);
  PUBLISH(OnDataObject);
  PUBLISH(OnDblClick);
  PUBLISH(OnDrawItem);
  PUBLISH(OnMeasureItem);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishKeyEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

RTL_BEGIN_CLASS(TStaticText)
  using T = TStaticText;
  publishPlacement(b);
  PUBLISH(Alignment).Default(taLeftJustify);
  PUBLISH(AutoSize).Default(true);
  PUBLISH(BorderStyle).Default(sbsNone);
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  publishLook(b, clBtnFace);
  publishDragProperties(b);
  PUBLISH(FocusControl);
  PUBLISH(ParentColor).Default(true);
  publishParentFlags(b);
  PUBLISH(ShowAccelChar).Default(true);
  PUBLISH(TabOrder).Default(-1);
  PUBLISH(TabStop).Default(false);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  PUBLISH(OnDblClick);
  publishDragEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

namespace StdCtrlsUnit {

namespace {
// One list for registering and unregistering, so that the two cannot differ. A new concrete
// control has to be added here to be registered.
std::vector<TClass> stdCtrlsClasses() {
  return {TGroupBox::StaticClass(),  TLabel::StaticClass(),       TEdit::StaticClass(),    TMemo::StaticClass(),
          TComboBox::StaticClass(),  TButton::StaticClass(),      TCheckBox::StaticClass(), TRadioButton::StaticClass(),
          TListBox::StaticClass(),   TScrollBar::StaticClass(),   TStaticText::StaticClass()};
}
}  // namespace

void Initialize() {
  RegisterClasses(stdCtrlsClasses());
}

void Finalize() {
  // Frees the measuring DC at a defined moment; a label measured after this would make a new one
  // through measuringDC().
  labelMeasuringDC.reset();
  UnRegisterClasses(stdCtrlsClasses());
}

}  // namespace StdCtrlsUnit
