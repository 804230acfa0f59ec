// The calculator control, its popup form and the calculator editor.
#include "cx/editors/numbers/cxCalc.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "cx/editors/cxEditRepository.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Caption colours of the button groups.
constexpr TColor kMaroon = static_cast<TColor>(0x000080);
// The low byte of a TColor is red and the third byte is blue, so 0x0000FF is pure red and 0xFF0000
// pure blue.
constexpr TColor kRed = static_cast<TColor>(0x0000FF);
constexpr TColor kBlue = static_cast<TColor>(0xFF0000);
constexpr TColor kNavy = static_cast<TColor>(0x800000);

struct ButtonDefinition {
  const char* Caption;
  TColor Color;
};

// Indexed by the button constants: the constructor copies entry i to FButtons[i], so the rows must
// stay in the order of those constants. The "," caption is a placeholder that LayoutButtons
// replaces with the current decimal separator.
const ButtonDefinition kButtonTable[calcButtonCount] = {
    {"Back", kMaroon}, {"CE", kMaroon}, {"C", kMaroon},  {"MC", kRed},  {"MR", kRed},    {"MS", kRed},
    {"M+", kRed},      {"0", kBlue},    {"1", kBlue},    {"2", kBlue},  {"3", kBlue},    {"4", kBlue},
    {"5", kBlue},      {"6", kBlue},    {"7", kBlue},    {"8", kBlue},  {"9", kBlue},    {"+/-", kBlue},
    {",", kBlue},      {"/", kRed},     {"*", kRed},     {"-", kRed},   {"+", kRed},     {"sqrt", kNavy},
    {"%", kNavy},      {"1/x", kNavy},  {"=", kRed},
};

// Percent and equals are left out on purpose: once one of them is pending, no second operand is
// awaited. The square root and reciprocal keys use this to decide whether their result is an
// operand or a finished number.
bool isArithmeticOperator(Integer AButton) {
  return AButton == cbDiv || AButton == cbMul || AButton == cbSub || AButton == cbAdd;
}

// The buttons of the main block by row (1..4) and column (0..4).
const Integer kMainBlock[4][5] = {
    {cbNum7, cbNum8, cbNum9, cbDiv, cbSqrt},
    {cbNum4, cbNum5, cbNum6, cbMul, cbPercent},
    {cbNum1, cbNum2, cbNum3, cbSub, cbRev},
    {cbNum0, cbSign, cbDecimal, cbAdd, cbEqual},
};

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxCustomCalculator.

RTL_BEGIN_CLASS(TcxCustomCalculator)
  b.Message(CM_ENABLEDCHANGED, &TcxCustomCalculator::CMEnabledChanged);
RTL_END_CLASS

TcxCustomCalculator::TcxCustomCalculator(TComponent* AOwner) : TcxControl(AOwner) {
  // csOpaque fits because Paint fills the background itself before it draws the buttons.
  controlStyle_ = TControlStyle{csCaptureMouse, csOpaque};
  SetBounds(Left(), Top(), 198, 131);
  SetColor(clBtnFace);
  SetParentColor(false);
  SetTabStop(true);
  SetWantedKeys(TcxKeys{kAll, kArrows, kChars, kTab});
  for (Integer i = 0; i < calcButtonCount; ++i) {
    FButtons[i].Caption = kButtonTable[i].Caption;
    FButtons[i].Color = kButtonTable[i].Color;
  }
  refreshMemoryButtons();
}

TcxCustomLookAndFeelPainterClass TcxCustomCalculator::GetPainter() {
  return TcxStandardLookAndFeelPainter::Instance();
}

void TcxCustomCalculator::HidePopup() {
  if (FOnHidePopup) FOnHidePopup(this);
}

// --- Engine.

Extended TcxCustomCalculator::GetDisplayValue() {
  // In the error state the display holds the message and not a number. Unlike readDisplay, this
  // getter turns unreadable text into 0 without entering the error state.
  if (FState == csError) return 0;
  std::string text = Trim(GetDisplayText());
  if (text.empty()) text = "0";
  Extended value = 0;
  return TryStrToFloat(text, value) ? value : 0;
}

// Gives the number on display as an operand. In the error state it reports success with 0; on
// unreadable or infinite text it enters the error state and returns false, and the caller must
// then stop.
bool TcxCustomCalculator::readDisplay(Extended& AValue) {
  AValue = 0;
  if (FState == csError) return true;
  std::string text = Trim(GetDisplayText());
  if (text.empty()) text = "0";
  if (TryStrToFloat(text, AValue) && std::isfinite(AValue)) return true;
  // A text typed into the editor that is no number (a lone "-") cannot take part in a
  // calculation: the calculator says so instead of failing.
  error();
  return false;
}

// The display text is also where the engine keeps its current number, so what is rounded here is
// what the next operation reads back. An unchanged text is not written again and raises no event.
void TcxCustomCalculator::SetDisplayValue(Extended Value) {
  const std::string text = FloatToStrF(Value, ffGeneral, std::max<Integer>(2, FPrecision), 0);
  if (text == GetDisplayText()) return;
  SetDisplayText(text);
  if (FOnDisplayChange) FOnDisplayChange(this);
}

bool TcxCustomCalculator::showResult(Extended AValue) {
  // The editor keeps its value as a double: a result beyond that range is no result.
  if (!std::isfinite(AValue) || std::fabs(AValue) > static_cast<Extended>(DBL_MAX)) {
    error();
    return false;
  }
  // Negating zero gives minus zero, which compares equal to 0; this passes on a plain 0 without
  // the sign.
  SetDisplayValue(AValue == 0 ? 0 : AValue);
  return true;
}

// Puts the message in place of the number and leaves the pending operator and the memory alone.
// ButtonClick calls it again for a button refused in the error state: the text then stays as it
// is, but the beep and FOnError are repeated.
void TcxCustomCalculator::error() {
  FState = csError;
  FNewEntry = false;
  const std::string text = cxGetResourceString(&scxEditCalcError);
  if (text != GetDisplayText()) {
    SetDisplayText(text);
    if (FOnDisplayChange) FOnDisplayChange(this);
  }
  if (FBeepOnError) MessageBeep(0);
  if (FOnError) FOnError(this);
}

// Starts a new operand if the display holds a finished or computed number, and does nothing while
// an operand is being typed. After "12 +" the state is csFirst with 12 on display; pressing 5
// first puts "0" there, and the digit branch then turns it into "5".
void TcxCustomCalculator::beginEntry() {
  if (FState != csFirst && !FNewEntry) return;
  FState = csValid;
  FNewEntry = false;
  // Written without FOnDisplayChange, since the caller goes on to put its own text there and
  // reports that one.
  SetDisplayText("0");
}

// MC and MR are enabled while the memory is not zero. A button is redrawn when its flag really
// changes, so calling this often costs little.
void TcxCustomCalculator::refreshMemoryButtons() {
  const bool empty = FMemory == 0;
  for (Integer b : {cbMC, cbMR}) {
    if (FButtons[b].Disabled == empty) continue;
    FButtons[b].Disabled = empty;
    invalidateButton(b);
  }
}

// Clears the memory too, unlike the C button, but leaves the display alone. The number already
// shown thus becomes the first operand: with 7 on display, "+ 2 =" gives 9.
void TcxCustomCalculator::ResetRegisters() {
  FState = csFirst;
  FNewEntry = false;
  FPendingOperator = cbEqual;
  FAccumulator = 0;
  FMemory = 0;
  refreshMemoryButtons();
}

// A state machine that works from left to right without precedence. csValid means the display
// holds an operand not yet used, csFirst that it holds a finished number. An operator applies the
// pending one and then becomes pending itself: "2 + 3 * 4 =" shows 5 at the "*" and 20 at the "=".
void TcxCustomCalculator::ButtonClick(Integer AButton) {
  // The event comes before the checks, so a handler also hears of clicks that are then refused,
  // and sees the display as it was before the click.
  if (FOnButtonClick) FOnButtonClick(this, AButton);
  if (AButton < 0 || AButton >= calcButtonCount) return;
  // Once in the error state, CE and C are the ways out; another button just repeats the error
  // signal.
  if (FState == csError && AButton != cbCancel && AButton != cbClear) {
    error();
    return;
  }
  const auto changeText = [this](const std::string& AText) {
    if (AText == GetDisplayText()) return;
    SetDisplayText(AText);
    if (FOnDisplayChange) FOnDisplayChange(this);
  };
  // The same lower limit of 2 as in SetDisplayValue, so typed and computed numbers follow one
  // limit.
  const Integer precision = std::max<Integer>(2, FPrecision);
  switch (AButton) {
    case cbDecimal: {
      beginEntry();
      const std::string text = GetDisplayText();
      // After beginEntry the text is "0", so a separator pressed first gives "0" followed by the
      // separator. A second separator in the same number is ignored.
      if (text.find(DecimalSeparator) == std::string::npos) changeText(text + DecimalSeparator);
      break;
    }
    case cbBack: {
      beginEntry();
      const std::string text = GetDisplayText();
      // The display must not become empty or a lone minus: "125" becomes "12", but "5" and "-5"
      // both become "0".
      if (text.size() <= 1 || (text.size() == 2 && text[0] == '-'))
        changeText("0");
      else
        changeText(text.substr(0, text.size() - 1));
      break;
    }
    case cbSign: {
      Extended value;
      if (readDisplay(value)) showResult(-value);
      break;
    }
    // The accumulator needs no reset: with cbEqual pending, the next operator applies nothing and
    // loads it from the display. The memory is kept.
    case cbCancel:
    case cbClear:
      FState = csFirst;
      FNewEntry = false;
      SetDisplayValue(0);
      FPendingOperator = cbEqual;
      break;
    case cbSqrt:
    case cbRev: {
      // With an arithmetic operator pending the result is its second operand, so the state must be
      // csValid for the next operator to use it: "2 + 9 sqrt =" gives 2 + 3 = 5. Otherwise the
      // result is a finished number.
      FState = isArithmeticOperator(FPendingOperator) ? csValid : csFirst;
      Extended value;
      if (!readDisplay(value)) break;
      // The square root refuses negative numbers and the reciprocal refuses zero; the square root
      // of 0 is allowed.
      if (AButton == cbSqrt ? value < 0 : value == 0) {
        error();
        break;
      }
      // A computed operand is not an entry being typed: the next digit starts a new one.
      if (showResult(AButton == cbSqrt ? std::sqrt(value) : 1 / value)) FNewEntry = true;
      break;
    }
    case cbMS:
    case cbMP: {
      Extended value;
      if (!readDisplay(value)) break;
      const Extended memory = AButton == cbMS ? value : FMemory + value;
      // Tested before FMemory is assigned, so that a sum out of range leaves the old memory in
      // place.
      if (!std::isfinite(memory) || std::fabs(memory) > static_cast<Extended>(DBL_MAX)) {
        error();
        break;
      }
      FMemory = memory;
      // The next digit starts a new number instead of extending the one just stored.
      FState = csFirst;
      FNewEntry = false;
      refreshMemoryButtons();
      break;
    }
    case cbMC:
      FMemory = 0;
      refreshMemoryButtons();
      break;
    case cbMR:
      // Passing through csFirst makes beginEntry do its work, which leaves the state at csValid,
      // so the next operator uses the recalled number as an operand.
      FState = csFirst;
      beginEntry();
      SetDisplayValue(FMemory);
      // The recalled number is an operand, but typing replaces it rather than extending it.
      FNewEntry = true;
      break;
    case cbDiv:
    case cbMul:
    case cbSub:
    case cbAdd:
    case cbPercent:
    case cbEqual: {
      // Without a new operand nothing is calculated. In "5 + *" the second operator finds csFirst
      // and merely replaces the pending "+".
      if (FState == csValid) {
        // Set before the calculation because error() may change the state to csError, which the
        // test further down must still see.
        FState = csFirst;
        FNewEntry = false;
        Extended value;
        if (!readDisplay(value)) break;
        // With "*" or "/" pending the percentage is a plain factor: "200 * 10 %" multiplies by 0.1
        // and gives 20. With "+" or "-" it is a share of the accumulator: "200 + 10 %" adds 20 and
        // gives 220.
        if (AButton == cbPercent) {
          if (FPendingOperator == cbDiv || FPendingOperator == cbMul)
            value = value / 100;
          else if (FPendingOperator == cbSub || FPendingOperator == cbAdd)
            value = FAccumulator * value / 100;
        }
        switch (FPendingOperator) {
          case cbDiv:
            if (value == 0)
              error();
            else
              showResult(FAccumulator / value);
            break;
          case cbMul:
            showResult(FAccumulator * value);
            break;
          case cbSub:
            showResult(FAccumulator - value);
            break;
          case cbAdd:
            showResult(FAccumulator + value);
            break;
          // With cbEqual or cbPercent pending there is nothing to apply, and the number on display
          // stands as it is.
          default:
            break;
        }
      }
      FPendingOperator = AButton;
      if (FState == csError) {
        FAccumulator = 0;
      } else {
        // The accumulator is read back from the display and so takes over its rounding. At
        // precision 15, "1 / 3 * 3 =" goes on from 0.333333333333333 and ends at
        // 0.999999999999999.
        Extended value;
        if (!readDisplay(value)) {
          FAccumulator = 0;
          break;
        }
        FAccumulator = value;
      }
      // Raised last, when the display and the accumulator already hold the outcome. The four
      // arithmetic operators also show intermediate results but do not raise it.
      if ((AButton == cbPercent || AButton == cbEqual) && FOnResult) FOnResult(this);
      break;
    }
    default:
      // The digit is computed as an offset from cbNum0, so the constants cbNum0 to cbNum9 must
      // stay consecutive.
      if (AButton >= cbNum0 && AButton <= cbNum9) {
        beginEntry();
        std::string text = GetDisplayText();
        // A lone zero is dropped so that the number gets no leading zero.
        if (text == "0") text.clear();
        const size_t minus = text.find('-');
        // The minus sign does not count against the precision, but the decimal separator does.
        // With precision 3, "-12" still takes a digit, while "1.2" is full.
        const size_t minusPosition = minus == std::string::npos ? 0 : minus + 1;
        if (text.size() < minusPosition + static_cast<size_t>(precision)) {
          changeText(text + static_cast<char>('0' + (AButton - cbNum0)));
        } else {
          if (text.empty()) changeText("0");
          if (FBeepOnError) MessageBeep(0);
        }
      }
      break;
  }
}

void TcxCustomCalculator::CopyToClipboard() { Clipboard()->SetAsText(GetDisplayText()); }

void TcxCustomCalculator::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  try {
    // The currency sign is removed wherever it stands, so that a copied amount can be read as a
    // plain number.
    const std::string text = Trim(StringReplace(Clipboard()->AsText(), CurrencyString, "", {rfReplaceAll}));
    const Extended value = StrToFloat(text);
    // A number out of range has already put the calculator into the error state, which must not be
    // overwritten by csValid below.
    if (!showResult(value)) return;
    // The pasted number counts as a typed operand: a pending operator will use it, and further
    // digits extend it.
    FState = csValid;
    FNewEntry = false;
  } catch (const Exception&) {
    // StrToFloat raises an exception on text that is no number; the display then shows 0.
    SetDisplayValue(0);
  }
}

Integer TcxCustomCalculator::HitTest(Integer X, Integer Y) const {
  for (Integer i = 0; i < calcButtonCount; ++i) {
    const TRect& r = FButtons[i].Bounds;
    // The right and bottom edges are exclusive, as usual for a TRect. Disabled buttons are
    // reported as well, so MouseDown has to test for them itself.
    if (X >= r.left && X < r.right && Y >= r.top && Y < r.bottom) return i;
  }
  return cbNone;
}

// --- Sizes and layout.

void TcxCustomCalculator::SetAutoFontSize(bool Value) {
  if (FAutoFontSize == Value) return;
  FAutoFontSize = Value;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TcxCustomCalculator::SetCalcBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border takes effect in CreateParams, so an existing window must be created anew. Without
  // one, the new value is picked up when the window is made.
  if (HandleAllocated()) RecreateWnd();
}

void TcxCustomCalculator::SetShowFocusRect(bool Value) {
  if (FShowFocusRect == Value) return;
  FShowFocusRect = Value;
  // The focus frame is drawn inside the "=" button, so no other part needs repainting.
  invalidateButton(cbEqual);
}

// Derives all sizes from the button height h. For h = 22 the buttons are 28 wide, the gap is 3,
// the wide buttons are 48, the font size is 8 and the whole is 196 by 128. MulDiv rounds to the
// nearest integer.
void TcxCustomCalculator::CalculateSizes() {
  Integer h = 22;
  if (FAutoFontSize) {
    // The height aimed at is the smaller of the client height and the height that suits the client
    // width. The loop grows h from 22 as long as the total comes closer: for 131, h = 22 gives
    // 128, 23 gives 133 and 24 gives 138, so it stops at 23. Heights below 22 are not tried.
    const Integer target = std::min<Integer>(MulDiv(ClientWidth(), 131, 198), ClientHeight());
    auto distance = [target](Integer H) { return std::abs(5 * H + 6 * MulDiv(H, 3, 22) - target); };
    while (distance(h + 1) < distance(h)) ++h;
  } else {
    TcxCanvas* canvas = GetCanvas();
    canvas->SetFont(Font());
    // With a fixed font the layout follows the text instead of the window: a button is twice as
    // high as a digit.
    h = 2 * canvas->TextHeight("0");
  }
  FButtonHeight = h;
  FButtonWidth = MulDiv(h, 28, 22);
  FGap = MulDiv(h, 3, 22);
  FWideButtonWidth = MulDiv(FButtonWidth, 17, 10);
  FFontSize = MulDiv(h, 8, 22);
  FTotalHeight = 5 * h + 6 * FGap;
  // One memory column and five main columns, eight gaps, and 4 extra pixels between the two
  // blocks. It must agree with the positions computed in LayoutButtons.
  FTotalWidth = 6 * FButtonWidth + 8 * FGap + 4;
}

// Turns the sizes from CalculateSizes into button rectangles, so it must run after it. Painting
// and hit testing both rely on these rectangles.
void TcxCustomCalculator::LayoutButtons() {
  const Integer H = FButtonHeight, W = FButtonWidth, G = FGap;
  auto rowTop = [&](Integer r) { return r == 0 ? G : r * (H + G) + G; };
  auto place = [&](Integer AButton, Integer ALeft, Integer ARow, Integer AWidth) {
    FButtons[AButton].Bounds = TRect{ALeft, rowTop(ARow), ALeft + AWidth, rowTop(ARow) + H};
  };
  const Integer memoryButtons[] = {cbMC, cbMR, cbMS, cbMP};
  for (Integer r = 1; r <= 4; ++r) place(memoryButtons[r - 1], G, r, W);
  // The left edge of the main block, past the memory column. For W = 28 and G = 3 it is 38, and
  // the first main column starts at 41.
  const Integer x0 = W + 2 * G + 4;
  for (Integer r = 1; r <= 4; ++r)
    for (Integer c = 0; c < 5; ++c) place(kMainBlock[r - 1][c], x0 + G + c * (W + G), r, W);
  // The right edge of the last main column. The three wide buttons of the top row are placed
  // leftwards from here, so that both blocks end flush: at 193 for W = 28 and G = 3.
  const Integer right = x0 + 5 * (W + G);
  const Integer wide = FWideButtonWidth;
  place(cbClear, right - wide, 0, wide);
  place(cbCancel, right - 2 * wide - G, 0, wide);
  place(cbBack, right - 3 * wide - 2 * G, 0, wide);
  // Read again at each layout, so the caption shows the separator that the keyboard and number
  // parsing use.
  FButtons[cbDecimal].Caption = std::string(1, DecimalSeparator);
}

void TcxCustomCalculator::Resize() {
  TcxControl::Resize();
  // Setting the client size below can lead back into Resize; the flag ends that nested call. The
  // guard is created before the flag is set, so that it restores the old value on leaving.
  if (FResizing) return;
  ScopedRestore<bool> resizing(FResizing);
  FResizing = true;
  CalculateSizes();
  LayoutButtons();
  SetClientWidth(FTotalWidth);
  SetClientHeight(FTotalHeight);
  refreshMemoryButtons();
  Invalidate();
}

void TcxCustomCalculator::FontChanged() {
  TcxControl::FontChanged();
  // A font of its own ends the tie to the parent's font, except while loading, when the stored
  // settings must not be overridden.
  if (!IsLoading()) SetParentFont(false);
  // Without a window there is no new layout here, so a caller that needs one must have the handle
  // created first, as SetupPopupWindow does.
  if (HandleAllocated()) Resize();
}

// --- Window.

void TcxCustomCalculator::CreateParams(TCreateParams& Params) {
  TcxControl::CreateParams(Params);
  // Without CS_DBLCLKS the second press of a quick double click arrives as an ordinary mouse down,
  // so fast clicking on a digit enters it each time.
  Params.WindowClass.style &= ~CS_DBLCLKS;
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // Both kinds of border are cleared first, so that at most one is added back below; a calculator
  // in a popup gets none of its own.
  Params.Style &= ~WS_BORDER;
  Params.ExStyle &= ~WS_EX_CLIENTEDGE;
  if (FIsPopup || FBorderStyle != bsSingle) return;
  if (NewStyleControls && Ctl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    Params.Style |= WS_BORDER;
}

void TcxCustomCalculator::CMEnabledChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

void TcxCustomCalculator::FocusChanged() {
  TcxControl::FocusChanged();
  invalidateButton(cbEqual);
}

// --- Painting.

void TcxCustomCalculator::invalidateButton(Integer AButton) {
  if (!HandleAllocated() || AButton < 0 || AButton >= calcButtonCount) return;
  const TRect& r = FButtons[AButton].Bounds;
  ::InvalidateRect(WindowHandle(), &r, FALSE);
}

// The order of the tests is the priority: disabled beats pressed, pressed beats hot, and hot beats
// the default look of "=". A button held down with the mouse moved off it is not drawn as hot.
TcxButtonState TcxCustomCalculator::buttonState(Integer AButton) {
  const Button& b = FButtons[AButton];
  if (b.Disabled || !Enabled()) return cxbsDisabled;
  if (b.Pressed) return cxbsPressed;
  if (AButton == FHotButton && AButton != FDownButton) return cxbsHot;
  if (AButton == cbEqual && Focused()) return cxbsDefault;
  return cxbsNormal;
}

void TcxCustomCalculator::Paint() {
  TcxCanvas* canvas = GetCanvas();
  canvas->SetBrushColor(Color());
  canvas->FillRectangle(FIsPopup ? GetClientRect() : TRect{0, 0, Width(), Height()});
  canvas->SetFont(Font());
  if (FAutoFontSize) {
    canvas->Font()->SetSize(FFontSize);
    TFontStyles style = canvas->Font()->Style();
    if (FFontSize >= 10)
      style.Include(fsBold);
    else
      style.Exclude(fsBold);
    canvas->Font()->SetStyle(style);
  }
  TcxCustomLookAndFeelPainter* painter = GetPainter();
  for (Integer i = 0; i < calcButtonCount; ++i) {
    const Button& b = FButtons[i];
    // Buttons have an empty rectangle until the first layout and are then not drawn.
    if (b.Bounds.right <= b.Bounds.left) continue;
    const TcxButtonState state = buttonState(i);
    // The painter draws the face with an empty caption; the caption follows separately, in the
    // colour of its button group.
    painter->DrawCaptionButton(canvas, b.Bounds, "", state, true, clDefault, clDefault);
    TRect text = b.Bounds;
    if (state == cxbsPressed) OffsetRect(&text, painter->GetPressedTextShift(), painter->GetPressedTextShift());
    canvas->Font()->SetColor(b.Color);
    // A clear brush keeps the text from painting a box over the button face; it goes back to solid
    // before the next button is drawn.
    canvas->Brush()->SetStyle(bsClear);
    canvas->DrawFormattedText(b.Caption, text, cxAlignCenter | cxSingleLine, state != cxbsDisabled);
    canvas->Brush()->SetStyle(bsSolid);
  }
  if (FShowFocusRect && Focused()) {
    TRect r = FButtons[cbEqual].Bounds;
    InflateRect(&r, -3, -3);
    canvas->DrawFocusFrame(r);
  }
}

// --- Keys.

void TcxCustomCalculator::setPressed(Integer AButton, bool AValue) {
  if (AButton < 0 || AButton >= calcButtonCount || FButtons[AButton].Pressed == AValue) return;
  FButtons[AButton].Pressed = AValue;
  invalidateButton(AButton);
}

// Shows a button as pressed for a key, and clicks it if ARun is set. While the key is held, its
// repeated messages stop at the first line, so one key press gives one click until KeyUp releases
// the button.
void TcxCustomCalculator::pressKeyButton(Integer AButton, bool ARun) {
  if (AButton == FKeyPressedButton) return;
  releaseKeyButton();
  FKeyPressedButton = AButton;
  setPressed(AButton, true);
  // Paints the pressed look at once, before the click runs its event handlers.
  if (HandleAllocated()) Update();
  if (ARun) ButtonClick(AButton);
}

void TcxCustomCalculator::releaseKeyButton() {
  if (FKeyPressedButton == cbNone) return;
  setPressed(FKeyPressedButton, false);
  FKeyPressedButton = cbNone;
}

void TcxCustomCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  const bool ctrl = Shift.Contains(ssCtrl);
  Integer button = cbNone;
  switch (Key) {
    case VK_RETURN: button = cbEqual; break;
    case VK_ESCAPE: button = cbClear; break;
    case VK_DELETE: button = cbCancel; break;
    case VK_F9: button = cbSign; break;
    case VK_BACK: button = cbBack; break;
    // Ctrl+C is left alone here because it arrives in KeyPress as the character '\x03', where it
    // copies.
    case 'C': if (!ctrl) button = cbClear; break;
    case 'R': button = ctrl ? cbMR : cbRev; break;
    case 'L': if (ctrl) button = cbMC; break;
    case 'M': if (ctrl) button = cbMS; break;
    case 'P': if (ctrl) button = cbMP; break;
    default: break;
  }
  if (button == cbNone) return;
  // Back waits for its character, so that it repeats with the keyboard.
  pressKeyButton(button, button != cbBack);
}

void TcxCustomCalculator::KeyPress(char& Key) {
  TcxControl::KeyPress(Key);
  Integer button = cbNone;
  switch (Key) {
    case '\b': button = cbBack; break;
    case '/': button = cbDiv; break;
    case '*': button = cbMul; break;
    case '-': button = cbSub; break;
    case '+': button = cbAdd; break;
    case '%': button = cbPercent; break;
    case '=': button = cbEqual; break;
    case '@': button = cbSqrt; break;
    // The control characters produced by Ctrl+V and Ctrl+C.
    case '\x16': PasteFromClipboard(); return;
    case '\x03': CopyToClipboard(); return;
    default:
      if (Key >= '0' && Key <= '9') button = cbNum0 + (Key - '0');
      else if (Key == DecimalSeparator) button = cbDecimal;
      break;
  }
  if (button == cbNone) return;
  // KeyDown has already marked Back as pressed, so pressKeyButton would return without a click.
  // Clicking directly deletes one character for each repeated '\b'.
  if (button == cbBack && FKeyPressedButton == cbBack)
    ButtonClick(cbBack);
  else
    pressKeyButton(button, true);
}

void TcxCustomCalculator::KeyUp(Word& Key, TShiftState Shift) {
  TcxControl::KeyUp(Key, Shift);
  releaseKeyButton();
}

// --- Mouse.

void TcxCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A calculator in a popup does not take the focus when clicked.
  if (!IsDesigning() && !FIsPopup && (CanFocus() || !GetParentForm(this))) SetFocus();
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const Integer button = HitTest(X, Y);
  if (button == cbNone || FButtons[button].Disabled) return;
  // The capture brings the mouse messages here even when the pointer leaves the control, so the
  // release is not missed.
  SetMouseCapture(true);
  FTracking = true;
  FDownButton = button;
  setPressed(button, true);
}

void TcxCustomCalculator::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  if (FTracking) {
    // Moving off the button raises it and moving back presses it again, so the user can cancel a
    // click by letting go elsewhere.
    setPressed(FDownButton, HitTest(X, Y) == FDownButton);
    return;
  }
  if (GetPainter()->HasHotTrackButtons() && Enabled() && !Dragging()) setHotButton(HitTest(X, Y));
}

void TcxCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  if (!FTracking) return;
  const Integer button = FDownButton;
  // Must be read before setPressed below clears the flag. Tracking and capture are also ended
  // before ButtonClick, so event handlers run with no drag in progress.
  const bool run = FButtons[button].Pressed && Button == mbLeft;
  FTracking = false;
  FDownButton = cbNone;
  setPressed(button, false);
  SetMouseCapture(false);
  if (run) ButtonClick(button);
}

void TcxCustomCalculator::setHotButton(Integer AButton) {
  if (FHotButton == AButton) return;
  const Integer old = FHotButton;
  FHotButton = AButton;
  for (Integer b : {old, AButton})
    if (b != cbNone && !FButtons[b].Disabled) invalidateButton(b);
}

void TcxCustomCalculator::MouseLeave(TControl* AControl) {
  TcxControl::MouseLeave(AControl);
  setHotButton(cbNone);
}

// ---------------------------------------------------------------------------------------
// TcxPopupCalculator.

RTL_IMPLEMENT_CLASS(TcxPopupCalculator)

TcxPopupCalculator::TcxPopupCalculator(TComponent* AOwner) : TcxCustomCalculator(AOwner) { setIsPopup(true); }

TcxCustomLookAndFeelPainterClass TcxPopupCalculator::GetPainter() {
  // Takes the look of the editor it belongs to, and falls back to the standard painter while there
  // is none.
  if (FEdit) return FEdit->GetStyle()->LookAndFeel()->Painter();
  return TcxCustomCalculator::GetPainter();
}

// The popup calculator has no text of its own: the editor's display text serves as its display.
// Without an editor it is empty, which the engine reads as 0.
std::string TcxPopupCalculator::GetDisplayText() { return FEdit ? FEdit->GetDisplayText() : std::string(); }

void TcxPopupCalculator::SetDisplayText(const std::string& Value) {
  // If the editor refuses to be edited, nothing is written, and the caller gets no sign of it.
  if (!FEdit || !FEdit->RequestEditing()) return;
  FEdit->SetInternalDisplayValue(Variant(Value));
  FEdit->SetModifiedAfterEnter(true);
}

void TcxPopupCalculator::KeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  const bool shiftOnly = Shift.Contains(ssShift) && !Shift.Contains(ssCtrl) && !alt;
  const bool ctrlOnly = Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !alt;
  switch (Key) {
    case VK_ESCAPE:
      // Escape closes the popup here, whereas the base calculator clears the entry. The key is set
      // to 0 and the base handler is skipped, so the number survives.
      HidePopup();
      Key = 0;
      return;
    case VK_INSERT:
      if (shiftOnly) PasteFromClipboard();
      else if (ctrlOnly) CopyToClipboard();
      break;
    case VK_F4:
      // Alt+F4 is excluded, since that is the system's key for closing the window.
      if (!alt) HidePopup();
      break;
    case VK_UP:
    case VK_DOWN:
      if (alt) HidePopup();
      break;
    default:
      break;
  }
  TcxCustomCalculator::KeyDown(Key, Shift);
}

void TcxPopupCalculator::KeyPress(char& Key) {
  // The base handler goes first, so that "=" has put its result into the editor before the popup
  // is asked to close. For Return the calculation was already done in KeyDown.
  TcxCustomCalculator::KeyPress(Key);
  const bool quickClose = FEdit && FEdit->GetActiveCalcProperties()->QuickClose();
  if (Key == '\r' || (Key == '=' && quickClose)) HidePopup();
}

// ---------------------------------------------------------------------------------------
// TcxCalcEditPropertiesValues.

RTL_IMPLEMENT_CLASS(TcxCalcEditPropertiesValues)

void TcxCalcEditPropertiesValues::Assign(TPersistent* Source) {
  // FPrecision is a flag here: it tells whether the precision was assigned explicitly, and not how
  // large it is.
  if (auto* source = dynamic_cast<TcxCalcEditPropertiesValues*>(Source)) FPrecision = source->FPrecision;
  TcxTextEditPropertiesValues::Assign(Source);
}

void TcxCalcEditPropertiesValues::RestoreDefaults() {
  TcxTextEditPropertiesValues::RestoreDefaults();
  FPrecision = false;
}

// ---------------------------------------------------------------------------------------
// TcxCustomCalcEditProperties.

namespace {

// Both the default and the upper limit of Precision; the published default further down must stay
// equal to it.
constexpr Byte kMaxPrecision = 15;

// Whether the text reads as a number the editor can hold: 0, or a magnitude within the
// range of the value type.
bool isNumberText(const std::string& AText, Extended& AValue) {
  if (!TextToFloat(AText.c_str(), AValue, fvExtended)) return false;
  const Extended magnitude = std::fabs(AValue);
  // Zero needs its own test because it lies below the smallest allowed magnitude. A text such as
  // "1E400" is refused as too large.
  return AValue == 0 || (magnitude >= 5.0E-324L && magnitude <= 1.7976931348623157E308L);
}

}  // namespace

RTL_BEGIN_CLASS(TcxCustomCalcEditProperties)
RTL_END_CLASS

TcxCustomCalcEditProperties::TcxCustomCalcEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  // Matches the published default of BeepOnError.
  SetBeepOnError(true);
  SetPopupSizeable(false);
  SetImmediateDropDown(false);
}

RTL_BEGIN_CLASS(TcxCalcEditProperties)
  using T = TcxCalcEditProperties;
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(BeepOnError).Default(true);
  b.Property("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  PUBLISH(ImmediatePost).Default(false);
  // Written to the stream if the precision was assigned explicitly; otherwise it goes on following
  // the provider's default.
  PUBLISH(Precision).Default(15).Stored(&T::IsPrecisionStored);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(QuickClose).Default(false);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(ValidateOnEnter).Default(true);
  PUBLISH(OnChange);
  PUBLISH(OnCloseUp);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnInitPopup);
  PUBLISH(OnPopup);
  PUBLISH(OnValidate);
RTL_END_CLASS

TClass TcxCustomCalcEditProperties::GetEditClass() { return TcxCustomCalcEdit::StaticClass(); }

void TcxCustomCalcEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomCalcEditProperties*>(Source);
  if (!source || source == this) {
    TcxCustomPopupEditProperties::Assign(Source);
    return;
  }
  UpdateLock<TcxCustomEditProperties> update(this);
  TcxCustomPopupEditProperties::Assign(Source);
  SetBeepOnError(source->BeepOnError());
  if (source->IsPrecisionStored()) {
    SetPrecision(source->FPrecision);
  } else {
    // SetPrecision would mark the precision as assigned. For a source that never assigned it, the
    // flag is cleared instead, so this object also keeps following the default.
    calcValues()->SetPrecision(false);
    FPrecision = kMaxPrecision;
  }
  SetQuickClose(source->QuickClose());
}

// An assigned value comes first, then the default of the values provider, then 15. The limit is
// applied on reading, so an assigned 20 is kept in the field but reads as 15.
Byte TcxCustomCalcEditProperties::Precision() {
  Integer value = kMaxPrecision;
  if (IsPrecisionStored())
    value = FPrecision;
  else if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider())
    value = provider->DefaultPrecision();
  return static_cast<Byte>(std::clamp<Integer>(value, 0, kMaxPrecision));
}

void TcxCustomCalcEditProperties::SetPrecision(Byte Value) {
  // The flag is tested too: assigning 15 while 15 is merely the default still has to mark the
  // precision as assigned.
  if (IsPrecisionStored() && Value == FPrecision) return;
  calcValues()->SetPrecision(true);
  FPrecision = Value;
  Changed();
}

// Null, an unset value and an empty string are valid and mean no number. Other strings must parse,
// and other types must be numeric.
bool TcxCustomCalcEditProperties::IsEditValueValid(Variant& AEditValue) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) return true;
  if (VarIsStr(AEditValue)) {
    const std::string text = VarToStr(AEditValue);
    Extended value = 0;
    return text.empty() || TextToFloat(text.c_str(), value, fvExtended);
  }
  return cxIsNumericVariant(AEditValue);
}

void TcxCustomCalcEditProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                            bool) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue) || (VarIsStr(AEditValue) && VarToStr(AEditValue).empty())) {
    ADisplayValue = Variant(std::string());
    return;
  }
  Extended value = 0;
  if (VarIsStr(AEditValue)) {
    if (!TextToFloat(VarToStr(AEditValue).c_str(), value, fvExtended)) {
      // Text that is no number is shown unchanged instead of being replaced.
      ADisplayValue = Variant(VarToStr(AEditValue));
      return;
    }
  } else {
    value = AEditValue.AsExtended();
  }
  ADisplayValue = Variant(FloatToStrF(value, ffGeneral, Precision(), 0));
}

void TcxCustomCalcEditProperties::ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // Cleared first, so that the inherited validation starts without an error.
  AError = false;
  TcxCustomPopupEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

TcxEditValueKind TcxCustomCalcEditProperties::GetEditValueKind(bool AFocused) {
  // While focused the editor works with the value itself; text is considered for an unfocused
  // editor, when its provider accepts even the control character '\x01'.
  if (AFocused) return evsValue;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider && provider->IsValidChar('\x01') ? evsText : evsValue;
}

// ---------------------------------------------------------------------------------------
// TcxCustomCalcEdit.

TcxCustomCalcEdit::TcxCustomCalcEdit(TComponent* AOwner) : TcxCustomPopupEdit(AOwner) {
  FCalculator = New<TcxPopupCalculator>(this);
  FCalculator->SetVisible(false);
  FCalculator->SetEdit(this);
  // The button size is to follow the font, which SetupPopupWindow takes from the editor's style,
  // and not the window size.
  FCalculator->SetAutoFontSize(false);
  FCalculator->SetOnHidePopup(TNotifyEvent(this, &TcxCustomCalcEdit::calculatorHidePopup));
}

void TcxCustomCalcEdit::AfterConstruction() {
  TcxCustomPopupEdit::AfterConstruction();
  attachCalculator();
  // A new editor thus starts with 0 and not with Null.
  SetValue(0);
}

void TcxCustomCalcEdit::BeforeDestruction() {
  if (FCalculator) {
    // Both links are cut before the inherited teardown, so the calculator can no longer call into
    // the editor. Without an editor its display is empty and writing to it does nothing.
    FCalculator->SetOnHidePopup(nullptr);
    FCalculator->SetEdit(nullptr);
  }
  TcxCustomPopupEdit::BeforeDestruction();
}

TcxCustomCalcEdit::~TcxCustomCalcEdit() {
  // The calculator goes before the editor's own parts: it reads the editor while it lives.
  if (FCalculator) {
    TcxPopupCalculator* calculator = FCalculator;
    FCalculator = nullptr;
    calculator->Free();
  }
}

TClass TcxCustomCalcEdit::GetPropertiesClass() { return TcxCalcEditProperties::StaticClass(); }

// Null, an empty string and unreadable text all count as 0, so a caller that must tell them from a
// real 0 has to look at EditValue.
Extended TcxCustomCalcEdit::Value() {
  const Variant value = EditValue();
  if (VarIsNull(value) || VarIsEmpty(value)) return 0;
  if (VarIsStr(value)) {
    const std::string text = VarToStr(value);
    Extended number = 0;
    if (text.empty() || !TextToFloat(text.c_str(), number, fvExtended)) return 0;
    return number;
  }
  return value.AsExtended();
}

void TcxCustomCalcEdit::SetValue(Extended Value) { SetInternalEditValue(Variant(Value)); }

// Makes the calculator the popup control of the active properties. It may be called at any time,
// as it returns at once when that is already so. Changes are locked meanwhile because
// PropertiesChanged calls this method itself; the previous lock state is then restored.
void TcxCustomCalcEdit::attachCalculator() {
  TcxCustomCalcEditProperties* properties = GetActiveCalcProperties();
  if (properties->PopupControl() == FCalculator) return;
  const bool locked = properties->IsChangeLocked();
  properties->SetChangeLocked(true);
  ScopeExit unlock([properties, locked] { properties->SetChangeLocked(locked); });
  properties->SetPopupControl(FCalculator);
}

// Judges a character by the text it would produce: the selection is removed, the character
// inserted, and the result must be a number in range. A second decimal separator in "1.5" is thus
// refused.
bool TcxCustomCalcEdit::IsValidChar(char AChar) {
  const bool inSet = AChar == '+' || AChar == '-' || (AChar >= '0' && AChar <= '9') || AChar == 'E' || AChar == 'e' ||
                     AChar == DecimalSeparator;
  if (!inSet) return false;
  std::string text = GetDisplayText();
  // Keeps the selection inside the text, as erase and insert throw for a position past the end.
  const Integer start = std::clamp<Integer>(GetSelectionStart(), 0, static_cast<Integer>(text.size()));
  const Integer length = std::clamp<Integer>(GetSelectionLength(), 0, static_cast<Integer>(text.size()) - start);
  text.erase(static_cast<size_t>(start), static_cast<size_t>(length));
  // A lone minus is no number yet, but without this exception a negative number could not be
  // started.
  if (AChar == '-' && text.empty()) return true;
  text.insert(static_cast<size_t>(start), 1, AChar);
  Extended value = 0;
  return isNumberText(text, value);
}

void TcxCustomCalcEdit::KeyPress(char& Key) {
  // Either key gives the current separator, so the decimal key works whatever the keyboard layout.
  if (Key == ',' || Key == '.') Key = DecimalSeparator;
  // Control characters such as Back skip the test. The cast matters where char is signed:
  // characters above 127 would otherwise be negative and skip it too.
  if (static_cast<unsigned char>(Key) >= 32 && !IsValidChar(Key)) {
    Key = 0;
    if (GetActiveCalcProperties()->BeepOnError()) Beep();
    return;
  }
  TcxCustomPopupEdit::KeyPress(Key);
}

void TcxCustomCalcEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomCalcEditProperties* properties = GetActiveCalcProperties();
  if (Sender == properties && properties->IsFormatChanging()) return;
  TcxCustomPopupEdit::PropertiesChanged(Sender);
  // Notifications can also arrive while there is no calculator, since the destructor clears the
  // field before freeing it.
  if (IsDestroying() || !FCalculator) return;
  FCalculator->SetBeepOnError(properties->BeepOnError());
  FCalculator->SetPrecision(properties->Precision());
  attachCalculator();
}

void TcxCustomCalcEdit::ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  const std::string text = VarToStr(ADisplayValue);
  // Blank text and text that is no number both give Null, so a lone "-" left in the editor does
  // not become 0.
  if (Trim(text).empty()) {
    AEditValue = Null();
    return;
  }
  Extended value = 0;
  AEditValue = TextToFloat(text.c_str(), value, fvExtended) ? Variant(value) : Null();
}

void TcxCustomCalcEdit::PasteFromClipboard() {
  // Goes through the calculator, so the currency sign and the range are handled as they are there,
  // and its state matches the pasted number.
  if (RequestEditing() && FCalculator) FCalculator->PasteFromClipboard();
}

void TcxCustomCalcEdit::ReapplyPropertiesAndValue() { DataBinding()->RefreshDisplay(); }

bool TcxCustomCalcEdit::CanDropDown() { return !GetActiveCalcProperties()->GetReadOnly(); }

void TcxCustomCalcEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  if (!PopupWindow()) return;
  PopupWindow()->SetRunsModalLoop(false);
  // The calculator moves into the popup window, which exists only after the inherited call.
  if (FCalculator) FCalculator->SetParent(PopupWindow());
}

void TcxCustomCalcEdit::FireInitPopup() {
  TcxCustomPopupEdit::FireInitPopup();
  // Repeated after the inherited step, in case the popup control was changed during it.
  attachCalculator();
}

void TcxCustomCalcEdit::SetupPopupWindow() {
  TcxCustomPopupEdit::SetupPopupWindow();
  // Kept for PopupWindowClosed, which puts it back if the calculation ended in an error.
  FValueBeforePopup = EditValue();
  // The handle must exist before FontChanged, which otherwise skips the layout and leaves the
  // buttons without new sizes.
  FCalculator->HandleNeeded();
  FCalculator->Font()->Assign(GetStyle()->Font());
  FCalculator->FontChanged();
  // Each opening starts with an empty memory and no pending operator, and the editor's number
  // serves as first operand.
  FCalculator->ResetRegisters();
}

void TcxCustomCalcEdit::calculatorHidePopup(TObject*) {
  // Closing is posted and not done at once, because the calculator is still handling the key that
  // asked for it.
  if (PopupWindow()) cxPostPopupCloseMessage(PopupWindow());
}

void TcxCustomCalcEdit::PopupWindowClosed(TObject* Sender, bool ACloseQuery) {
  if (GetDisplayText() == cxGetResourceString(&scxEditCalcError)) {
    // A calculation that ended in the error state has no result: the editor keeps the
    // value it had before the calculator opened.
    SetInternalEditValue(FValueBeforePopup);
  }
  // Comes after the value may have been restored, so that the selection fits the final text.
  if (GetActiveCalcProperties()->AutoSelect())
    SelectAllText();
  else
    SetSelection(static_cast<Integer>(GetDisplayText().size()), 0);
  TcxCustomPopupEdit::PopupWindowClosed(Sender, ACloseQuery);
}

void TcxCustomCalcEdit::DoEnter() {
  SyncDisplayFromEditValue();
  TcxCustomPopupEdit::DoEnter();
}

void TcxCustomCalcEdit::DoExit() {
  TcxCustomPopupEdit::DoExit();
  // The display may differ with and without focus, as GetEditValueKind decides, so it is rebuilt
  // after the inherited step.
  DataBinding()->RefreshDisplay();
}

RTL_IMPLEMENT_CLASS(TcxCustomCalcEdit)

RTL_BEGIN_CLASS(TcxCalcEdit)
  using T = TcxCalcEdit;
  publishTextEditControl(b);
  // Not stored, because it is just a numeric view of EditValue.
  b.Property("Value", &T::Value, &T::SetValue).Stored(false);
RTL_END_CLASS

namespace cxCalcUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxCalcEditProperties::StaticClass(), cxGetResourceString(&scxEditRegCalcEdit));
}

void Finalize() {}

}  // namespace cxCalcUnit
