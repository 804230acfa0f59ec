// The track bar editor.
#include "cx/editors/scales/cxTrackBar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "cx/editors/cxEditUtils.h"
#include "cx/editors/cxSpinEdit.h"
#include "cx/editors/support/cxExtEditUtils.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxGraphics.h"
#include "cx/foundation/dxThemeManager.h"
#include "cx/foundation/dxUxTheme.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Truncation toward zero of a coordinate computed in double precision.
Integer truncToInteger(double AValue) { return static_cast<Integer>(std::trunc(AValue)); }

// A font of the canvas's current font turned by 90 degrees; a font that is not TrueType
// becomes "Arial" first, so that it can turn.
void selectVerticalFont(TCanvas* ACanvas, TFont* AFont) {
  // Works on a copy because DrawTicks passes the canvas's own font as AFont; changing the name on
  // the original would alter the font being read.
  TFont font;
  font.Assign(AFont);
  // GetTextMetricsA reports on the font selected in the device context, so the copy has to be on
  // the canvas before its metrics are read.
  ACanvas->Font()->Assign(&font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(ACanvas->Handle(), &metrics);
  if ((metrics.tmPitchAndFamily & TMPF_TRUETYPE) == 0) font.SetName("Arial");
  cxSelectRotatedFont(ACanvas, &font, 90);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxCustomTrackBarProperties.

RTL_IMPLEMENT_CLASS(TcxCustomTrackBarProperties)

RTL_BEGIN_CLASS(TcxTrackBarProperties)
  using T = TcxTrackBarProperties;
  PUBLISH(AutoSize).Default(true);
  PUBLISH(BorderWidth).Default(0);
  PUBLISH(Frequency).Default(1);
  PUBLISH(Min).Default(0);
  PUBLISH(Max).Default(10);
  PUBLISH(Orientation).Default(tboHorizontal);
  PUBLISH(TextOrientation).Default(tbtoHorizontal);
  PUBLISH(PageSize).Default(1);
  PUBLISH(SelectionStart).Default(0);
  PUBLISH(SelectionEnd).Default(0);
  PUBLISH(SelectionColor).Default(clHighlight);
  PUBLISH(ShowTicks).Default(true);
  PUBLISH(ThumbType).Default(cxttRegular);
  PUBLISH(ShowTrack).Default(true);
  PUBLISH(TickColor).Default(clWindowText);
  PUBLISH(TickType).Default(tbttTicks);
  PUBLISH(TickMarks).Default(cxtmBottomRight);
  PUBLISH(TickSize).Default(3);
  PUBLISH(TrackColor).Default(clWindow);
  PUBLISH(TrackSize).Default(5);
  PUBLISH(ThumbHeight).Default(12);
  PUBLISH(ThumbWidth).Default(7);
  PUBLISH(ThumbColor).Default(clBtnFace);
  PUBLISH(ThumbHighlightColor).Default(clSilver);
  PUBLISH(ThumbStep).Default(cxtsNormal);
  PUBLISH(OnChange);
  PUBLISH(OnGetThumbRect);
  PUBLISH(OnDrawThumb);
RTL_END_CLASS

void TcxCustomTrackBarProperties::Assign(TPersistent* Source) {
  // A source of another class has no track bar settings to copy, so the base class alone decides
  // what to do with it.
  auto* source = dynamic_cast<TcxCustomTrackBarProperties*>(Source);
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // The lock lives until the method returns and so spans the base assignment and all the setters
  // below.
  UpdateLock<TcxCustomTrackBarProperties> bracket(this);
  TcxCustomEditProperties::Assign(Source);
  SetAutoSize(source->AutoSize());
  SetBorderWidth(source->BorderWidth());
  SetFrequency(source->Frequency());
  // Min first may raise Max; Max then takes the source's value (greater than its Min).
  SetMin(source->Min());
  // With a target of 0..10 and a source of 20..30, SetMin(20) lifts Max to 20 and SetMax(30) is
  // then accepted. Calling SetMax first would also work here, but for a source of -30..-20 it
  // would be ignored, since -20 is below the old Min of 0.
  SetMax(source->Max());
  SetMin(source->Min());
  SetOrientation(source->Orientation());
  SetTextOrientation(source->TextOrientation());
  SetPageSize(source->PageSize());
  SetSelectionStart(source->SelectionStart());
  SetSelectionEnd(source->SelectionEnd());
  SetSelectionColor(source->SelectionColor());
  SetShowTicks(source->ShowTicks());
  SetThumbType(source->ThumbType());
  SetShowTrack(source->ShowTrack());
  SetTickColor(source->TickColor());
  SetTickType(source->TickType());
  SetTickMarks(source->TickMarks());
  SetTickSize(source->TickSize());
  SetTrackColor(source->TrackColor());
  SetTrackSize(source->TrackSize());
  SetThumbHeight(source->ThumbHeight());
  SetThumbWidth(source->ThumbWidth());
  SetThumbColor(source->ThumbColor());
  SetThumbHighlightColor(source->ThumbHighlightColor());
  // The handlers are copied along with the settings, so both property objects call the same
  // handlers afterwards.
  SetOnChange(source->OnChange());
  SetOnGetThumbRect(source->OnGetThumbRect());
  SetOnDrawThumb(source->OnDrawThumb());
}

// Relies on Min <= Max, which SetMin and SetMax keep. In a range of 0..10, -3 gives 0, 14 gives 10
// and 7 stays 7.
Integer TcxCustomTrackBarProperties::ClampValue(Integer Value) {
  if (Value < FMin) return FMin;
  if (Value > FMax) return FMax;
  return Value;
}

TClass TcxCustomTrackBarProperties::GetEditClass() { return TcxTrackBar::StaticClass(); }
TClass TcxCustomTrackBarProperties::GetStyleClass() { return TcxTrackBarStyle::StaticClass(); }
TClass TcxCustomTrackBarProperties::GetViewDataClass() { return TcxCustomTrackBarViewData::StaticClass(); }
// The view data casts its view info statically to TcxCustomTrackBarViewInfo, so a descendant that
// returns another class here must still derive from that one.
TClass TcxCustomTrackBarProperties::GetViewInfoClass() { return TcxCustomTrackBarViewInfo::StaticClass(); }

// Integer variants are taken as they are and integer text is parsed; anything else counts as Min.
// The result is not limited to Min..Max, so callers that need a position on the track pass it
// through ClampValue.
Integer TcxCustomTrackBarProperties::PositionOf(const Variant& AValue) const {
  if (cxIsIntegerVariant(AValue)) return static_cast<Integer>(AValue.RawOrdinal());
  const TVarType type = AValue.VType();
  if (type == varString || type == varOleStr) {
    const std::string& text = AValue.RawString();
    return cxIsIntegerText(text) ? cxTextToInteger(text, false) : FMin;
  }
  return FMin;
}

void TcxCustomTrackBarProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                            bool) {
  SetChangeLocked(true);
  // Runs on every way out, so the change lock does not stay on if the conversion throws.
  ScopeExit unlock([this] { SetChangeLocked(false); });
  // Limits the position for display and leaves the edit value alone: with a range of 0..10, the
  // text "15" is parsed to 15 and shown as 10.
  ADisplayValue = Variant(ClampValue(PositionOf(AEditValue)));
}

// The text is that of the limited position, not of the raw edit value, so it agrees with where the
// thumb stands.
void TcxCustomTrackBarProperties::GetDisplayText(const Variant& AEditValue, std::string& AText) {
  Variant display;
  ConvertEditToDisplayValue(AEditValue, display, false);
  AText = display.AsString();
}

void TcxCustomTrackBarProperties::SetAutoSize(bool Value) { setValue(FAutoSize, Value); }
void TcxCustomTrackBarProperties::SetBorderWidth(Integer Value) { setValue(FBorderWidth, std::max(Value, 0)); }
// Zero is allowed and means no ticks between the two ends; DrawTicks tests for it before it
// divides by the frequency.
void TcxCustomTrackBarProperties::SetFrequency(Integer Value) { setValue(FFrequency, std::max(Value, 0)); }

// Min wins over Max: a Min above the current Max pulls Max up with it, so the range may become a
// single value but not a reversed one. The edit value is not touched here; it is limited when it
// is converted for display.
void TcxCustomTrackBarProperties::SetMin(Integer Value) {
  if (Value == FMin) return;
  FMin = Value;
  // Written straight to the field because SetMax refuses a value equal to Min, and so that both
  // changes are announced by the one Changed call below.
  if (FMax < FMin) FMax = FMin;
  Changed();
}

void TcxCustomTrackBarProperties::SetMax(Integer Value) {
  // A Max at or below Min is ignored without notice, while SetMin pushes Max along. To move 0..10
  // to -20..-10, Min must therefore be set first: SetMax(-10) would be dropped while Min is still
  // 0.
  if (Value == FMax || Value <= FMin) return;
  FMax = Value;
  Changed();
}

void TcxCustomTrackBarProperties::SetOrientation(TcxTrackBarOrientation Value) { setValue(FOrientation, Value); }
void TcxCustomTrackBarProperties::SetTextOrientation(TcxTrackBarTextOrientation Value) {
  setValue(FTextOrientation, Value);
}
void TcxCustomTrackBarProperties::SetPageSize(TcxNaturalNumber Value) {
  setValue(FPageSize, std::max(Value, cxNaturalNumberMin));
}
// The selection bounds are stored as given, even when they are reversed or outside Min..Max.
// CalculateSelectionRect limits them at layout time, so a later change of the range can bring a
// stored selection back into view.
void TcxCustomTrackBarProperties::SetSelectionStart(Integer Value) { setValue(FSelectionStart, Value); }
void TcxCustomTrackBarProperties::SetSelectionEnd(Integer Value) { setValue(FSelectionEnd, Value); }
void TcxCustomTrackBarProperties::SetSelectionColor(TColor Value) { setValue(FSelectionColor, Value); }
void TcxCustomTrackBarProperties::SetShowTicks(bool Value) { setValue(FShowTicks, Value); }
void TcxCustomTrackBarProperties::SetThumbType(TcxTrackBarThumbType Value) { setValue(FThumbType, Value); }
void TcxCustomTrackBarProperties::SetShowTrack(bool Value) { setValue(FShowTrack, Value); }
void TcxCustomTrackBarProperties::SetTickColor(TColor Value) { setValue(FTickColor, Value); }
void TcxCustomTrackBarProperties::SetTickType(TcxTrackBarTickType Value) { setValue(FTickType, Value); }
void TcxCustomTrackBarProperties::SetTickMarks(TcxTrackBarTickMarks Value) { setValue(FTickMarks, Value); }
void TcxCustomTrackBarProperties::SetTickSize(TcxNaturalNumber Value) {
  setValue(FTickSize, std::max(Value, cxNaturalNumberMin));
}
void TcxCustomTrackBarProperties::SetTrackColor(TColor Value) { setValue(FTrackColor, Value); }
// With AutoSize on, the layout replaces this value in the view info with half the channel's width;
// the property itself keeps what was set.
void TcxCustomTrackBarProperties::SetTrackSize(Integer Value) { setValue(FTrackSize, Value); }
// Height is measured across the track and width along it, in both orientations. The two sizes take
// effect only with AutoSize off and without a custom thumb rectangle.
void TcxCustomTrackBarProperties::SetThumbHeight(Integer Value) { setValue(FThumbHeight, Value); }
void TcxCustomTrackBarProperties::SetThumbWidth(Integer Value) { setValue(FThumbWidth, Value); }
void TcxCustomTrackBarProperties::SetThumbColor(TColor Value) { setValue(FThumbColor, Value); }
void TcxCustomTrackBarProperties::SetThumbHighlightColor(TColor Value) { setValue(FThumbHighlightColor, Value); }
// Read by MouseDown: cxtsNormal moves the thumb one unit per click beside it, any other value
// sends it to the place that was clicked.
void TcxCustomTrackBarProperties::SetThumbStep(TcxTrackBarThumbStep Value) { setValue(FThumbStep, Value); }

// ---------------------------------------------------------------------------------------
// TcxTrackBarStyle.

RTL_IMPLEMENT_CLASS(TcxTrackBarStyle)

void TcxTrackBarStyle::RestoreDefaults() {
  TcxEditStyle::RestoreDefaults();
  // A style without an owner editor has no parent colour to go back to, so the inherited defaults
  // are all it gets.
  TcxCustomEdit* edit = GetOwnerEdit();
  if (!edit) return;
  TColor controllerColor;
  TcxStyleController* controller = ActiveStyleController();
  // Only the fact that the controller assigns a colour matters; the colour received is not used.
  // Turning ParentColor on in that case would let the parent's colour compete with the
  // controller's.
  bool controllerAssignsColor =
      controller && controller->Style() && controller->Style()->FindAssignedColor(controllerColor);
  if (!controllerAssignsColor) edit->SetParentColor(true);
}

// ---------------------------------------------------------------------------------------
// TcxCustomTrackBarViewInfo.

RTL_IMPLEMENT_CLASS(TcxCustomTrackBarViewInfo)

TcxCustomTrackBarViewInfo::TcxCustomTrackBarViewInfo()
    : FBitmap(std::make_unique<TBitmap>()), FBitmapCanvas(std::make_unique<TcxCanvas>(FBitmap->Canvas())) {
  // FBitmapCanvas wraps the canvas of FBitmap, so the bitmap object must stay the same for the
  // life of the view info; Draw resizes it and does not replace it.
  FBitmap->SetPixelFormat(pfDevice);
}

TcxCustomTrackBarViewInfo::~TcxCustomTrackBarViewInfo() = default;

// Both the drawing code and CalculateThumbRect ask this, so LookAndFeelNative must be set before
// the layout starts; otherwise the thumb would be placed for one look and painted in another.
bool TcxCustomTrackBarViewInfo::IsNative() const { return LookAndFeelNative && dxCanUseThemes({totTrackBar}); }

// Copies the settings and the position. Layout results such as TrackRect, ThumbRect and Scale are
// not among the fields copied here; CalculateLayout produces them.
void TcxCustomTrackBarViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  if (auto* source = dynamic_cast<TcxCustomTrackBarViewInfo*>(Source)) {
    LookAndFeelKind = source->LookAndFeelKind;
    LookAndFeelNative = source->LookAndFeelNative;
    Min = source->Min;
    Max = source->Max;
    Frequency = source->Frequency;
    Orientation = source->Orientation;
    TextOrientation = source->TextOrientation;
    SelectionStart = source->SelectionStart;
    SelectionEnd = source->SelectionEnd;
    SelectionColor = source->SelectionColor;
    ShowTicks = source->ShowTicks;
    ShowTrack = source->ShowTrack;
    ThumbType = source->ThumbType;
    TickColor = source->TickColor;
    TickType = source->TickType;
    TickMarks = source->TickMarks;
    TickSize = source->TickSize;
    TrackColor = source->TrackColor;
    TrackSize = source->TrackSize;
    ThumbHeight = source->ThumbHeight;
    ThumbWidth = source->ThumbWidth;
    ThumbColor = source->ThumbColor;
    ThumbHighlightColor = source->ThumbHighlightColor;
    AutoSize = source->AutoSize;
    // Only the pointer is copied: both view infos then refer to the same properties object, whose
    // OnDrawThumb handler DrawContent calls.
    Properties = source->Properties;
    Position = source->Position;
  }
  TcxCustomTextEditViewInfo::AssignFrom(Source);
}

// The track, thumb and selection rectangles are relative to the corner of the bitmap, so they need
// no shift when the editor moves. Draw uses only the width and height of BitmapRect, which the
// shift leaves unchanged.
void TcxCustomTrackBarViewInfo::MoveBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::MoveBy(DX, DY);
  OffsetRect(&BitmapRect, DX, DY);
}

void TcxCustomTrackBarViewInfo::fillTransparentBackground() {
  TCanvas* canvas = FBitmap->Canvas();
  const Integer width = BitmapRect.right - BitmapRect.left;
  const Integer height = BitmapRect.bottom - BitmapRect.top;
  // An in-place editor takes its background from the canvas it is being drawn on, which already
  // holds what lies beneath it. FTarget is set only while Draw runs. Without a target or a window
  // handle, the solid colour filled in by Draw remains.
  if (IsInplace && FTarget) {
    BitBlt(canvas->Handle(), 0, 0, width, height, FTarget->Handle(), ClientRect.left, ClientRect.top, SRCCOPY);
  } else if (WindowHandle) {
    RECT window;
    GetWindowRect(WindowHandle, &window);
    HDC screen = GetDC(nullptr);
    // A DC obtained with GetDC has to be given back with ReleaseDC, whichever way the function is
    // left.
    ScopeExit release([screen] { ReleaseDC(nullptr, screen); });
    BitBlt(canvas->Handle(), 0, 0, width, height, screen, window.left + 2, window.top + 2, SRCCOPY);
  }
}

// Paints the content on a bitmap and copies it over in one step, so the track, ticks and thumb do
// not appear one after another on the screen. The border and the editor's own background come
// first, directly on ACanvas.
void TcxCustomTrackBarViewInfo::Draw(TcxCanvas* ACanvas) {
  cxDrawEdit(ACanvas, this, true);
  const Integer width = BitmapRect.right - BitmapRect.left;
  const Integer height = BitmapRect.bottom - BitmapRect.top;
  // An empty client area leaves nothing to paint, and the bitmap keeps its previous size.
  if (width <= 0 || height <= 0) return;
  FBitmap->SetSize(width, height);
  TCanvas* canvas = FBitmap->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  // The bitmap still holds the previous drawing, so it is filled completely before anything else.
  // For a transparent editor, this colour is what remains if no background can be fetched.
  canvas->Brush()->SetColor(BackgroundColor);
  canvas->FillRect(TRect{0, 0, width, height});
  FTarget = ACanvas;
  if (Transparent) fillTransparentBackground();
  DrawContent(FBitmapCanvas.get());
  // The target canvas belongs to the caller and may be gone after this call, so the pointer is not
  // kept.
  FTarget = nullptr;
  // This copy is where bitmap coordinates become editor coordinates. The mouse handlers make the
  // reverse step by subtracting ClientRect.left and ClientRect.top before they test against the
  // thumb.
  BitBlt(ACanvas->Handle(), ClientRect.left, ClientRect.top, width, height, canvas->Handle(), 0, 0, SRCCOPY);
}

// The order is the stacking order: the selection lies on the track and the thumb covers both.
// Hiding the track hides the selection too.
void TcxCustomTrackBarViewInfo::DrawContent(TcxCanvas* ACanvas) {
  if (ShowTrack) {
    DrawTrack(ACanvas);
    if (HasSelection()) DrawSelection(ACanvas);
  }
  if (ShowTicks) DrawTicks(ACanvas);
  // A custom thumb is left entirely to the OnDrawThumb handler, which receives the bitmap's canvas
  // and a rectangle in bitmap coordinates. Without a handler, or with any other type, no thumb is
  // painted.
  if (ThumbType == cxttRegular) {
    DrawThumb(ACanvas);
  } else if (ThumbType == cxttCustom && Properties && Properties->OnDrawThumb()) {
    Properties->OnDrawThumb()(Properties, ACanvas, ThumbRect);
  }
}

void TcxCustomTrackBarViewInfo::DrawTrack(TcxCanvas* ACanvas) {
  // The theme paints the whole track, so TrackColor and the bevels below apply only to the
  // unthemed look.
  if (IsNative()) {
    dxDrawThemeBackground(dxGetThemeHandle(totTrackBar), ACanvas->Handle(), Orientation == tboHorizontal ? 1 : 2,
                          ThumbState, &TrackRect, nullptr);
    return;
  }
  TRect r = TrackRect;
  r.right -= 1;
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(TrackColor);
  ACanvas->Canvas()->FillRect(r);
  TRect inner;
  // Each call hands back in inner the rectangle left inside its frame, and the second call draws
  // the next ring there. The ultra-flat look has a single ring; kinds not listed keep the plain
  // fill.
  switch (LookAndFeelKind) {
    case lfFlat:
      cxDrawBevelFrame(ACanvas, r, clBtnShadow, inner, clBtnHighlight);
      cxDrawBevelFrame(ACanvas, inner, clBtnFace, inner, clBtnFace);
      break;
    case lfStandard:
      cxDrawBevelFrame(ACanvas, r, clBtnShadow, inner, clBtnHighlight);
      cxDrawBevelFrame(ACanvas, inner, cl3DDkShadow, inner, cl3DLight);
      break;
    case lfUltraFlat:
      cxDrawBevelFrame(ACanvas, r, clWindowFrame, inner, clWindowFrame);
      break;
    default:
      break;
  }
}

void TcxCustomTrackBarViewInfo::DrawSelection(TcxCanvas* ACanvas) {
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(SelectionColor);
  ACanvas->Canvas()->FillRect(SelectionRect);
}

// C is the coordinate along the track and T the length of the tick. Ticks start from the edges of
// the thumb, not of the track, so they stay clear of the thumb wherever it stands.
void TcxCustomTrackBarViewInfo::drawTickLine(TcxCanvas* ACanvas, Integer C, Integer T) {
  const bool topLeft = TickMarks == cxtmBoth || TickMarks == cxtmTopLeft;
  const bool bottomRight = TickMarks == cxtmBoth || TickMarks == cxtmBottomRight;
  TCanvas* canvas = ACanvas->Canvas();
  if (Orientation == tboHorizontal) {
    if (bottomRight) {
      canvas->MoveTo(C, ThumbRect.bottom + 2);
      // LineTo leaves out its end point, so exactly T pixels are drawn: with a bottom of 30 and T
      // of 3, these are rows 32, 33 and 34.
      canvas->LineTo(C, ThumbRect.bottom + T + 2);
    }
    if (topLeft) {
      // Drawn toward the thumb: with a top of 10 and T of 3, the rows are 6, 7 and 8, and the end
      // point 9 stays empty.
      canvas->MoveTo(C, ThumbRect.top - T - 1);
      canvas->LineTo(C, ThumbRect.top - 1);
    }
  } else {
    if (bottomRight) {
      canvas->MoveTo(ThumbRect.right + 2, C);
      canvas->LineTo(ThumbRect.right + T + 2, C);
    }
    if (topLeft) {
      canvas->MoveTo(ThumbRect.left - T - 1, C);
      canvas->LineTo(ThumbRect.left - 1, C);
    }
  }
}

void TcxCustomTrackBarViewInfo::drawTickNumber(TcxCanvas* ACanvas, Integer C, Integer AValue) {
  const std::string text = IntToStr(AValue);
  // The extent of the unturned text: a turned font reports the same extent.
  const TSize size = ACanvas->GetTextExtent(text);
  const Integer w = size.cx;
  const Integer h = size.cy;
  const bool topLeft = TickMarks == cxtmBoth || TickMarks == cxtmTopLeft;
  const bool bottomRight = TickMarks == cxtmBoth || TickMarks == cxtmBottomRight;
  // X and Y give the point where the text begins. For upright text that is its upper left corner;
  // text turned by 90 degrees runs upward from it, which is why the vertical cases below add
  // lengths where the upright ones subtract them.
  auto drawAt = [&](Integer X, Integer Y) {
    ACanvas->DrawFormattedText(text, TRect{X, Y, X + w + 2, Y + h + 2}, 0, true);
  };
  const bool vertical = TextOrientation == tbtoVertical;
  if (Orientation == tboHorizontal) {
    if (!vertical) {
      // Half the width to the left centres the number on its tick: a text 12 pixels wide starts at
      // C - 6.
      if (bottomRight) drawAt(C - w / 2, ThumbRect.bottom + 1);
      if (topLeft) drawAt(C - w / 2, ThumbRect.top - h - 1);
    } else {
      // The turned text climbs from its starting point, so it begins a full text width below the
      // thumb: with a bottom of 30 and a width of 12, it starts at 43 and rises to 31. Across the
      // tick it is centred by its height.
      if (bottomRight) drawAt(C - (h / 2 - 1), ThumbRect.bottom + w + 1);
      // On the upper side the text already runs away from the thumb, so it can start right above
      // it.
      if (topLeft) drawAt(C - (h / 2 - 1), ThumbRect.top - 1);
    }
  } else {
    if (vertical) {
      // Starting half a width below C and running upward centres the number on C.
      if (bottomRight) drawAt(ThumbRect.right + 2, C + w / 2);
      // Across the track a turned text takes up its height, so that is the room kept to the left
      // of the thumb.
      if (topLeft) drawAt(ThumbRect.left - h - 1, C + w / 2);
    } else {
      if (bottomRight) drawAt(ThumbRect.right + 2, C - h / 2);
      if (topLeft) drawAt(ThumbRect.left - w - 1, C - h / 2);
    }
  }
}

void TcxCustomTrackBarViewInfo::DrawTicks(TcxCanvas* ACanvas) {
  TCanvas* canvas = ACanvas->Canvas();
  if (Font) canvas->Font()->Assign(Font);
  canvas->Font()->SetColor(TextColor);
  canvas->Pen()->SetColor(Enabled ? TickColor : clBtnShadow);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Brush()->SetColor(clBtnFace);
  if (TextOrientation == tbtoVertical) selectVerticalFont(canvas, canvas->Font());
  // With a clear brush the background shows through behind the numbers instead of a filled box.
  canvas->Brush()->SetStyle(bsClear);
  const Integer trackStart = Orientation == tboHorizontal ? TrackRect.left : TrackRect.top;
  // The ticks at Min and Max are half as long again, rounded down: a size of 3 gives 4.
  const Integer longTick = TickSize + TickSize / 2;
  // Int64 steps: a track bar that ends at the largest Integer must not wrap around.
  for (Int64 n = Min; n <= Max; ++n) {
    const bool end = n == Min || n == Max;
    // Both ends are marked whatever the frequency. In between, multiples of Frequency count from
    // zero and not from Min: a range of 3..11 with a frequency of 5 is marked at 3, 5, 10 and 11.
    if (!end && !(Frequency > 0 && n % Frequency == 0)) continue;
    const Integer value = static_cast<Integer>(n);
    // The point where the centre of the thumb stands at value n. With a track starting at 7, a
    // thumb length of 10 and a scale of 17.2, value 3 gives trunc(51.6) + 7 + 5 = 63.
    // CalculateThumbRect and CalculateSelectionRect must use matching arithmetic, or ticks, thumb
    // and selection drift apart.
    const Integer c = truncToInteger(static_cast<double>(n - Min) * Scale) + trackStart + ThumbLength / 2;
    // With tbttValueNumber, the ends and the current position show numbers and the other ticks are
    // lines. A position that is not on a tick has been skipped above and gets no number.
    const bool number = TickType == tbttNumbers || (TickType == tbttValueNumber && (end || value == Position));
    if (number)
      drawTickNumber(ACanvas, c, value);
    else
      drawTickLine(ACanvas, c, end ? longTick : TickSize);
  }
  canvas->Brush()->SetStyle(bsSolid);
  // Puts the upright font back, since the canvas may still hold the turned one.
  if (Font) canvas->Font()->Assign(Font);
}

void TcxCustomTrackBarViewInfo::DrawThumb(TcxCanvas* ACanvas) {
  TColor color = ThumbColor;
  // Disabled outranks the other states. Hot and pressed look the same except in the ultra-flat
  // look, which has a colour of its own for each.
  if (ThumbState == cxTrackBarThumbDisabled) {
    color = clBtnShadow;
  } else if (ThumbState == cxTrackBarThumbHot || ThumbState == cxTrackBarThumbPressed) {
    if (LookAndFeelKind == lfUltraFlat)
      color = ThumbState == cxTrackBarThumbHot ? cxGetHighlightHotColor() : cxGetHighlightPressedColor();
    else
      color = ThumbHighlightColor;
  }
  const Integer orientation = Orientation == tboHorizontal ? 0 : 1;
  if (IsNative()) {
    // Rows are indexed by the value of TickMarks and columns by orientation, so the order of the
    // TcxTrackBarTickMarks enumerators must match the rows.
    static const Integer parts[3][2] = {{3, 6}, {5, 7}, {4, 8}};
    dxDrawThemeBackground(dxGetThemeHandle(totTrackBar), ACanvas->Handle(), parts[TickMarks][orientation],
                          ThumbState, &ThumbRect, nullptr);
    return;
  }
  // With ticks on one side only, a helper draws the whole thumb, frame and fill; the code further
  // down serves the thumb with ticks on both sides.
  if (TickMarks == cxtmBottomRight) {
    cxDrawThumbBottomRight(ACanvas, ThumbRect, orientation, color, LookAndFeelKind, ThumbLength);
    return;
  }
  if (TickMarks == cxtmTopLeft) {
    cxDrawThumbTopLeft(ACanvas, ThumbRect, orientation, color, LookAndFeelKind, ThumbLength);
    return;
  }
  // Starts as the full thumb so that a look without a frame is still filled.
  TRect inner = ThumbRect;
  switch (LookAndFeelKind) {
    case lfFlat:
      cxDrawBevelFrame(ACanvas, ThumbRect, clWindow, inner, clBtnShadow);
      break;
    case lfStandard:
      cxDrawBevelFrame(ACanvas, ThumbRect, clWindow, inner, clWindowFrame);
      cxDrawBevelFrame(ACanvas, inner, clBtnFace, inner, clBtnShadow);
      break;
    case lfUltraFlat:
      cxDrawBevelFrame(ACanvas, ThumbRect, clWindowFrame, inner, clWindowFrame);
      break;
    default:
      break;
  }
  // FillRect leaves out the right and bottom edges, so the rectangle grows by one pixel each way
  // to cover the last column and row.
  inner.right += 1;
  inner.bottom += 1;
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(color);
  ACanvas->Canvas()->FillRect(inner);
}

// ---------------------------------------------------------------------------------------
// TcxCustomTrackBarViewData.

RTL_IMPLEMENT_CLASS(TcxCustomTrackBarViewData)

void TcxCustomTrackBarViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TcxMouseButton AButton, TShiftState AShift,
                                          TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  constexpr Integer measuring = std::numeric_limits<Integer>::max();
  // Bounds at the largest Integer come from a size measurement, not from a real placement. Leaving
  // here keeps the last real TrackRect, ThumbRect and Scale in the properties, which the mouse
  // handlers go on using.
  if (ABounds.right == measuring || ABounds.bottom == measuring) return;
  auto* vi = static_cast<TcxCustomTrackBarViewInfo*>(AViewInfo);
  vi->Font = GetStyle()->Font();
  vi->LookAndFeelKind = GetStyle()->LookAndFeel()->Kind();
  vi->LookAndFeelNative = GetStyle()->LookAndFeel()->NativeStyle();
  vi->DrawTextFlags = GetDrawTextFlags();
  // Disabled beats pressed and pressed beats hot, so a thumb being dragged keeps its pressed look
  // when the pointer slips off it. The two flags are set by the editor's mouse handlers.
  if (!Enabled)
    vi->ThumbState = cxTrackBarThumbDisabled;
  else if (vi->ThumbPressed)
    vi->ThumbState = cxTrackBarThumbPressed;
  else if (vi->ThumbHot)
    vi->ThumbState = cxTrackBarThumbHot;
  else
    vi->ThumbState = cxTrackBarThumbNormal;
  // With an editor attached, the position comes from its value. Without one, Position stays as
  // PrepareDrawValue left it.
  if (Edit) {
    Variant display;
    trackProperties()->ConvertEditToDisplayValue(Edit->EditValue(), display, false);
    vi->Position = display.AsInteger();
  }
  // Must run before CalculateLayout, which reads most settings from the view info and overwrites
  // some of them.
  CopyProperties(vi);
  vi->SetBackgroundColor(Enabled ? GetStyle()->GetVisibleColor() : clBtnFace);
  CalculateLayout(vi, ACanvas);
}

// Sets only the position; the thumb's rectangle follows when CalculateLayout next runs.
void TcxCustomTrackBarViewData::PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                 TcxCustomEditViewInfo* AViewInfo) {
  Variant display;
  trackProperties()->ConvertEditToDisplayValue(AEditValue, display, false);
  static_cast<TcxCustomTrackBarViewInfo*>(AViewInfo)->Position = display.AsInteger();
}

// Besides handing the settings to the painting code, this undoes what the previous layout adjusted
// in the view info: the limited BorderWidth, the automatic TrackSize and the thumb sizes taken
// from a custom rectangle.
void TcxCustomTrackBarViewData::CopyProperties(TcxCustomTrackBarViewInfo* AViewInfo) {
  TcxCustomTrackBarProperties* p = trackProperties();
  AViewInfo->Properties = p;
  AViewInfo->AutoSize = p->AutoSize();
  AViewInfo->BorderWidth = p->BorderWidth();
  AViewInfo->Frequency = p->Frequency();
  AViewInfo->Min = p->Min();
  AViewInfo->Max = p->Max();
  AViewInfo->Orientation = p->Orientation();
  AViewInfo->TextOrientation = p->TextOrientation();
  AViewInfo->SelectionStart = p->SelectionStart();
  AViewInfo->SelectionEnd = p->SelectionEnd();
  AViewInfo->SelectionColor = p->SelectionColor();
  AViewInfo->ShowTicks = p->ShowTicks();
  AViewInfo->ShowTrack = p->ShowTrack();
  AViewInfo->ThumbType = p->ThumbType();
  AViewInfo->TickColor = Enabled ? p->TickColor() : clBtnShadow;
  AViewInfo->TickType = p->TickType();
  AViewInfo->TickMarks = p->TickMarks();
  AViewInfo->TickSize = p->TickSize();
  AViewInfo->TrackColor = p->TrackColor();
  AViewInfo->TrackSize = p->TrackSize();
  AViewInfo->ThumbHeight = p->ThumbHeight();
  AViewInfo->ThumbWidth = p->ThumbWidth();
  AViewInfo->ThumbColor = p->ThumbColor();
  AViewInfo->ThumbHighlightColor = p->ThumbHighlightColor();
}

// Each step feeds the next. The channel fixes the automatic track size, the track's length and the
// thumb's length give the scale, and the thumb and selection rectangles need that scale.
void TcxCustomTrackBarViewData::CalculateLayout(TcxCustomTrackBarViewInfo* AViewInfo, TcxCanvas* ACanvas) {
  CalculateBitmapRect(AViewInfo);
  CalculateChannelRect(ACanvas, AViewInfo);
  CalculateTrackRect(AViewInfo);
  CalculateThumbSize(AViewInfo);
  CalculateThumbRect(AViewInfo);
  CalculateSelectionRect(AViewInfo);
}

void TcxCustomTrackBarViewData::CalculateBitmapRect(TcxCustomTrackBarViewInfo* AViewInfo) {
  const TRect& client = AViewInfo->ClientRect;
  const Integer width = client.right - client.left;
  const Integer height = client.bottom - client.top;
  // The origin is zero and not the client corner, so all rectangles derived from this one are in
  // bitmap coordinates.
  AViewInfo->BitmapRect = TRect{0, 0, width, height};
  // Keeps the two borders from overlapping in a small editor: a width of 20 and a height of 9
  // limit a border of 10 to 4. A negative result is raised to zero.
  AViewInfo->BorderWidth = std::max(0, std::min({AViewInfo->BorderWidth, width / 2, height / 2}));
}

// Returns the pixels to keep free across the track on one side, for tick lines or for numbers.
Integer TcxCustomTrackBarViewData::GetTickAreaSize(TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo,
                                                   bool ATopLeft) {
  const TcxTrackBarTickMarks marks = AViewInfo->TickMarks;
  const bool onSide = marks == cxtmBoth || (ATopLeft ? marks == cxtmTopLeft : marks == cxtmBottomRight);
  Integer size = 0;
  if (onSide) {
    if (AViewInfo->TickType == tbttTicks) {
      size = AViewInfo->TickSize + 1;
    } else {
      if (AViewInfo->Font) ACanvas->Font()->Assign(AViewInfo->Font);
      const std::string minText = IntToStr(AViewInfo->Min);
      const std::string maxText = IntToStr(AViewInfo->Max);
      // True when the height of the text lies across the track, that is, when bar and text have
      // the same orientation. Otherwise the text stretches away from the track and its width
      // counts.
      const bool across = (AViewInfo->Orientation == tboHorizontal) == (AViewInfo->TextOrientation == tbtoHorizontal);
      if (across)
        size = ACanvas->TextHeight(minText);
      else
        size = ACanvas->TextWidth(minText.size() > maxText.size() ? minText : maxText);
    }
  }
  // Applies to a side without ticks too, so an editor without a border keeps at least one pixel
  // free on both sides.
  if (AViewInfo->BorderWidth == 0) size += 1;
  return size;
}

// Asks the OnGetThumbRect handler for the size of a custom thumb. The callers use only the width
// and height of the answer, since the place follows from the position. The handler runs twice per
// layout, once for the channel and once for the thumb, so it should give the same answer both
// times.
bool TcxCustomTrackBarViewData::customThumbRect(TcxCustomTrackBarViewInfo* AViewInfo, TRect& ARect) const {
  TcxCustomTrackBarProperties* p = trackProperties();
  if (AViewInfo->ThumbType != cxttCustom || !p->OnGetThumbRect()) return false;
  // A handler that leaves the rectangle alone thus yields an empty one rather than stray values.
  ARect = TRect{0, 0, 0, 0};
  p->OnGetThumbRect()(p, ARect);
  return true;
}

void TcxCustomTrackBarViewData::CalculateChannelRect(TcxCanvas* ACanvas, TcxCustomTrackBarViewInfo* AViewInfo) {
  const bool horizontal = AViewInfo->Orientation == tboHorizontal;
  const TRect& bitmap = AViewInfo->BitmapRect;
  const Integer t = GetTickAreaSize(ACanvas, AViewInfo, true);
  const Integer u = GetTickAreaSize(ACanvas, AViewInfo, false);
  const Integer across = horizontal ? bitmap.bottom - bitmap.top : bitmap.right - bitmap.left;
  const Integer along = horizontal ? bitmap.right - bitmap.left : bitmap.bottom - bitmap.top;
  const Integer avail = across - t - u;
  // The channel takes 21 pixels when 22 or more are free, all the free space from 10 to 21, and 10
  // when there is less, even if it then reaches into the tick areas.
  Integer b = avail >= 22 ? 21 : (avail >= 10 ? avail : 10);
  TRect custom;
  if (customThumbRect(AViewInfo, custom))
    b = std::max<Integer>(b, horizontal ? custom.bottom - custom.top : custom.right - custom.left);
  // Half the channel, rounded down: 21 gives a track of 10. The automatic thumb size is derived
  // from this value in turn.
  if (AViewInfo->AutoSize) AViewInfo->TrackSize = b / 2;
  // Centres the channel in the space between the tick areas. With a height of 76, t of 1 and u of
  // 5, 70 pixels are free, so start is (70 - 21) / 2 + 1 = 25.
  const Integer start = (avail - b) / 2 + t;
  // The same margin at both ends: 196 pixels without a border leave a channel from 7 to 189, which
  // is 182 long.
  const Integer first = AViewInfo->BorderWidth + 7;
  const Integer last = along - AViewInfo->BorderWidth - 7;
  if (horizontal)
    AViewInfo->ChannelRect = TRect{first, bitmap.top + start, last, bitmap.top + start + b};
  else
    AViewInfo->ChannelRect = TRect{bitmap.left + start, first, bitmap.left + start + b, last};
}

void TcxCustomTrackBarViewData::CalculateTrackRect(TcxCustomTrackBarViewInfo* AViewInfo) {
  const TRect& channel = AViewInfo->ChannelRect;
  const Integer size = AViewInfo->TrackSize;
  TRect track = channel;
  if (AViewInfo->Orientation == tboHorizontal) {
    // Centres the track across the channel: from 25 to 46 with a size of 10, it runs from 30 to
    // 40. Its length stays that of the channel.
    track.top = channel.top + (channel.bottom - channel.top - size) / 2;
    track.bottom = track.top + size;
  } else {
    track.left = channel.left + (channel.right - channel.left - size) / 2;
    track.right = track.left + size;
  }
  AViewInfo->TrackRect = track;
  // The properties keep a copy of the geometry because MouseDown works from it when it turns a
  // click into a value.
  trackProperties()->TrackRect = track;
}

void TcxCustomTrackBarViewData::CalculateThumbSize(TcxCustomTrackBarViewInfo* AViewInfo) {
  const bool horizontal = AViewInfo->Orientation == tboHorizontal;
  Integer range = AViewInfo->Max - AViewInfo->Min;
  // A range of a single value would otherwise divide by zero when the scale is computed.
  if (range == 0) range = 1;
  Integer length;
  Integer extent;
  TRect custom;
  if (customThumbRect(AViewInfo, custom)) {
    const Integer w = custom.right - custom.left;
    const Integer h = custom.bottom - custom.top;
    length = horizontal ? w : h;
    extent = horizontal ? h : w;
    AViewInfo->ThumbWidth = length;
    AViewInfo->ThumbHeight = extent;
  } else if (AViewInfo->AutoSize) {
    const Integer s = AViewInfo->TrackSize;
    // The length is made even because CalculateThumbRect builds the thumb from two equal halves.
    // An odd 7 becomes 8 on a horizontal bar and 6 on a vertical one; the extent across is then 15
    // or 11.
    length = s % 2 == 0 ? s : (horizontal ? s + 1 : s - 1);
    extent = 2 * length - 1;
  } else {
    length = AViewInfo->ThumbWidth;
    extent = AViewInfo->ThumbHeight - 1;
  }
  const TRect& track = AViewInfo->TrackRect;
  const Integer trackLength = horizontal ? track.right - track.left : track.bottom - track.top;
  AViewInfo->ThumbLength = length;
  AViewInfo->ThumbExtent = extent;
  // Pixels per unit. The thumb's own length is taken off so that it ends flush with the track at
  // Max: a track of 182, a thumb of 10 and a range of 10 give 17.2.
  AViewInfo->Scale = static_cast<double>(trackLength - length) / range;
  trackProperties()->Scale = AViewInfo->Scale;
  trackProperties()->ThumbLength = length;
}

void TcxCustomTrackBarViewData::CalculateThumbRect(TcxCustomTrackBarViewInfo* AViewInfo) {
  const TRect& track = AViewInfo->TrackRect;
  const Integer h = AViewInfo->ThumbLength / 2;
  const Integer e = AViewInfo->ThumbExtent;
  // The subtraction is done in double precision so that a wide range cannot overflow Integer.
  const double offset = static_cast<double>(AViewInfo->Position) - AViewInfo->Min;
  TRect r;
  if (AViewInfo->Orientation == tboHorizontal) {
    // With a track from 7 to 189, a scale of 17.2 and a thumb of 10, position 10 puts the left
    // edge at 179 and the right edge at 189, the end of the track.
    r.left = truncToInteger(offset * AViewInfo->Scale + track.left);
    r.right = r.left + 2 * h;
    // Centres the thumb across the track: a track at 30 with size 10 and an extent of 19 gives 30
    // + 5 - 9 = 26, and a bottom of 45.
    r.top = track.top + AViewInfo->TrackSize / 2 - e / 2;
    r.bottom = r.top + e;
  } else {
    r.top = truncToInteger(offset * AViewInfo->Scale + track.top);
    r.bottom = r.top + 2 * h;
    // With ticks on the left of a vertical bar, the thumb starts one pixel further left and is one
    // pixel narrower. For a track at 30, size 10 and extent 19, it runs from 25 to 43 instead of
    // 26 to 45.
    const Integer k = AViewInfo->TickMarks == cxtmTopLeft ? -1 : 0;
    r.left = track.left + AViewInfo->TrackSize / 2 + k - e / 2;
    r.right = r.left + e + k;
  }
  if (AViewInfo->IsNative()) {
    if (AViewInfo->Orientation == tboHorizontal)
      OffsetRect(&r, 1, 0);
    else
      OffsetRect(&r, 0, 1);
  }
  AViewInfo->ThumbRect = r;
  // The mouse handlers test clicks and hovering against this copy, so they see the thumb of the
  // latest layout.
  trackProperties()->ThumbRect = r;
}

void TcxCustomTrackBarViewData::CalculateSelectionRect(TcxCustomTrackBarViewInfo* AViewInfo) {
  const Integer lo = AViewInfo->Min;
  const Integer hi = AViewInfo->Max;
  // Limits both ends to the range: in 0..10 a selection of 8..20 shows as 8..10, while 12..20
  // collapses to 10..10.
  const Integer s = std::min(std::max(AViewInfo->SelectionStart, lo), hi);
  const Integer e = std::min(std::max(AViewInfo->SelectionEnd, lo), hi);
  // Covers reversed bounds and empty selections as well as those lying wholly outside the range.
  if (s >= e) {
    AViewInfo->SelectionRect = TRect{0, 0, 0, 0};
    return;
  }
  const TRect& track = AViewInfo->TrackRect;
  const Integer half = AViewInfo->ThumbLength / 2;
  const double scale = AViewInfo->Scale;
  // Gives the centre of the thumb at a value, so the selection runs from tick to tick. With the
  // track at 7, scale 17.2 and half a thumb of 5, values 2 and 5 give 46 and 98.
  auto at = [&](Integer AValue, Integer AStart) {
    return truncToInteger((static_cast<double>(AValue) - lo) * scale + AStart) + half;
  };
  // FillRect leaves out the far edge, so one pixel is added to include the end value's own tick
  // position. The insets across the track leave its frame visible.
  if (AViewInfo->Orientation == tboHorizontal)
    AViewInfo->SelectionRect = TRect{at(s, track.left), track.top + 2, at(e, track.left) + 1, track.bottom - 1};
  else
    AViewInfo->SelectionRect = TRect{track.left + 2, at(s, track.top), track.right - 2, at(e, track.top) + 1};
}

// ---------------------------------------------------------------------------------------
// TcxCustomTrackBar.

RTL_BEGIN_CLASS(TcxTrackBar)
  using T = TcxTrackBar;
  b.Property("Position", &T::Position, &T::SetPosition).Stored(&T::IsPositionStored);
  b.Property("Properties", &T::Properties, &T::SetProperties);
  PUBLISH(Style);
  publishPlacement(b);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(ParentColor).Default(true);
  publishParentFlags(b);
  PUBLISH(PopupMenu);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(TabOrder).Default(-1);
  PUBLISH(TabStop).Default(true);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  PUBLISH(OnEditing);
  publishFocusEvents(b);
  publishKeyEvents(b);
  publishMouseEvents(b);
  PUBLISH(OnMouseEnter);
  PUBLISH(OnMouseLeave);
RTL_END_CLASS

RTL_BEGIN_CLASS(TcxCustomTrackBar)
  b.Message(WM_GETDLGCODE, &TcxCustomTrackBar::WMGetDlgCode);
  b.Message(WM_LBUTTONUP, &TcxCustomTrackBar::WMLButtonUp);
  b.Message(WM_ERASEBKGND, &TcxCustomTrackBar::WMEraseBkgnd);
RTL_END_CLASS

TcxCustomTrackBar::TcxCustomTrackBar(TComponent* AOwner) : TcxCustomEdit(AOwner) {
  controlStyle_.Exclude(csAcceptsControls);
  // MouseDown captures the mouse itself, and only for the left button on an enabled editor, so the
  // automatic capture is turned off.
  controlStyle_.Exclude(csCaptureMouse);
  controlStyle_.Exclude(csClickEvents);
  controlStyle_.Exclude(csDoubleClicks);
  // An in-place editor does not take on its parent's colour.
  if (!IsInplace()) SetParentColor(true);
  SetBounds(Left(), Top(), 196, 76);
}

void TcxCustomTrackBar::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  TcxCustomEdit::SetAutoSize(false);
  // Written to the field and not through SetPosition, so that creating the editor does not fire
  // OnChange.
  FEditValue = Variant(0);
}

TClass TcxCustomTrackBar::GetPropertiesClass() { return TcxTrackBarProperties::StaticClass(); }

// The position as the edit value gives it, which may lie outside Min..Max; the view info holds the
// limited one.
Integer TcxCustomTrackBar::Position() { return GetActiveTrackProperties()->PositionOf(EditValue()); }

// Does not limit Value: the key and mouse handlers do so before they call, and a value set from
// code is limited for display only.
void TcxCustomTrackBar::SetPosition(Integer Value) {
  // An unchanged value ends here without asking for edit permission, so OnChange does not fire for
  // it.
  if (Value == Position() || !RequestEditing()) return;
  // The value is stored before OnChange runs, so the handler already reads the new Position.
  SetInternalEditValue(Variant(Value));
  TcxCustomTrackBarProperties* properties = GetActiveTrackProperties();
  if (properties->OnChange()) properties->OnChange()(this);
  properties->Changed();
  SetModifiedAfterEnter(true);
  PostEditValue(false);
}

void TcxCustomTrackBar::SyncDisplayFromEditValue() {
  Variant display;
  ConvertEditToDisplayValue(EditValue(), display, IsFocusedForDisplay());
  GetTrackViewInfo()->Position = display.AsInteger();
  GetActiveProperties()->Changed();
}

void TcxCustomTrackBar::PropertiesChanged(TObject* Sender) {
  GetTrackViewInfo()->Text.clear();
  TcxCustomEdit::PropertiesChanged(Sender);
}

void TcxCustomTrackBar::GetEditSizeProperties(TcxEditSizeProperties& AProperties) {
  AProperties.MaxLineCount = 1;
  const TRect& text = GetTrackViewInfo()->TextRect;
  AProperties.Width = text.right - text.left;
}

void TcxCustomTrackBar::moveTo(Integer ANewPosition) {
  if (ANewPosition == Position()) return;
  if (FSelectionMode) {
    // The selection always runs from the smaller to the larger value, whichever side of the anchor
    // the thumb is on: with an anchor of 5, moving to 3 selects 3..5 and moving on to 8 selects
    // 5..8. The fields are set directly, since SetPosition announces the change afterwards.
    TcxCustomTrackBarProperties* properties = GetActiveTrackProperties();
    properties->FSelectionStart = std::min(FSelectionAnchor, ANewPosition);
    properties->FSelectionEnd = std::max(FSelectionAnchor, ANewPosition);
  }
  SetPosition(ANewPosition);
}

void TcxCustomTrackBar::KeyDown(Word& Key, TShiftState Shift) {
  if (Enabled()) {
    TcxCustomTrackBarProperties* properties = GetActiveTrackProperties();
    // The anchor is taken once, when Shift first appears. A held key repeats, and taking it again
    // each time would drag the anchor along with the thumb.
    if ((Key == VK_SHIFT || Shift.Contains(ssShift)) && !FSelectionMode) {
      FSelectionMode = true;
      FSelectionAnchor = Position();
    }
    // Int64 so that a step past the Integer range clamps instead of wrapping.
    const Int64 position = Position();
    // Stays empty for keys that do not move the thumb, which is different from a target equal to
    // the current position.
    std::optional<Int64> target;
    switch (Key) {
      case VK_PRIOR: target = position - properties->PageSize(); break;
      case VK_NEXT: target = position + properties->PageSize(); break;
      case VK_LEFT:
      case VK_UP: target = position - 1; break;
      case VK_RIGHT:
      case VK_DOWN: target = position + 1; break;
      case VK_HOME: target = properties->Min(); break;
      case VK_END: target = properties->Max(); break;
      default: break;
    }
    if (target) {
      // Needs Min <= Max, as the setters ensure. After this step the value fits into Integer for
      // the cast below.
      const Int64 limited = std::clamp<Int64>(*target, properties->Min(), properties->Max());
      moveTo(properties->ClampValue(static_cast<Integer>(limited)));
    }
  }
  // The key is passed on unchanged, also when it has moved the thumb or when the editor is
  // disabled.
  TcxCustomEdit::KeyDown(Key, Shift);
}

void TcxCustomTrackBar::KeyUp(Word& Key, TShiftState Shift) {
  // Ends the extending of the selection but keeps what is selected; the next press of Shift sets a
  // new anchor.
  if (Key == VK_SHIFT) FSelectionMode = false;
  TcxCustomEdit::KeyUp(Key, Shift);
}

void TcxCustomTrackBar::updateThumbHot(Integer X, Integer Y) {
  TcxCustomTrackBarViewInfo* vi = GetTrackViewInfo();
  // ThumbRect is in bitmap coordinates, so the pointer is moved into them first.
  TPoint p{X - vi->ClientRect.left, Y - vi->ClientRect.top};
  const TRect& thumb = GetActiveTrackProperties()->ThumbRect;
  const bool hot = PtInRect(&thumb, p) != FALSE;
  // Mouse moves arrive in quick succession; repainting only when the state flips avoids needless
  // drawing.
  if (hot == vi->ThumbHot) return;
  vi->ThumbHot = hot;
  RefreshAtCursor(false);
}

void TcxCustomTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The inherited call can run handlers that destroy this editor. The guard is then cleared, and
  // no member may be touched after that.
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  TcxCustomEdit::MouseDown(Button, Shift, X, Y);
  if (!guard) return;
  // The guard points to a local variable, so it must be taken off before the method returns.
  RemoveDestroyGuard(&guard);
  if (Button != mbLeft || !Enabled()) return;
  // With the capture, a drag goes on receiving moves and the button release when the pointer
  // leaves the editor.
  if (HandleAllocated()) SetCapture(WindowHandle());
  TcxCustomTrackBarViewInfo* vi = GetTrackViewInfo();
  TcxCustomTrackBarProperties* properties = GetActiveTrackProperties();
  const TPoint p{X - vi->ClientRect.left, Y - vi->ClientRect.top};
  const TRect& thumb = properties->ThumbRect;
  if (PtInRect(&thumb, p)) {
    vi->ThumbPressed = true;
    // A Ctrl click on the thumb clears the selection: 0..0 is empty for CalculateSelectionRect
    // whatever the range is.
    if (Shift.Contains(ssCtrl)) {
      FSelectionMode = false;
      properties->FSelectionStart = 0;
      properties->FSelectionEnd = 0;
    }
    RefreshAtCursor(true);
    return;
  }
  // ClientRect is in editor coordinates, so the untranslated pointer is tested here, unlike for
  // the thumb above.
  if (!PtInRect(&vi->ClientRect, TPoint{X, Y})) return;
  const bool horizontal = properties->Orientation() == tboHorizontal;
  const Integer coordinate = horizontal ? p.x : p.y;
  const Integer nearEnd = horizontal ? thumb.left : thumb.top;
  const Integer farEnd = horizontal ? thumb.right : thumb.bottom;
  const Integer trackStart = horizontal ? properties->TrackRect.left : properties->TrackRect.top;
  auto jump = [&]() -> Int64 {
    // A track exactly as long as the thumb has no scale: such a click goes to Min.
    if (properties->Scale <= 0) return properties->Min();
    // Reverses the scale: with the track at 7, a scale of 17.2 and a click at 100, 93 / 17.2 is
    // 5.4, which gives Min + 5. A click before the start of the track gives Min or less and is
    // limited below.
    return properties->Min() + static_cast<Int64>(std::trunc((coordinate - trackStart) / properties->Scale));
  };
  const Int64 position = Position();
  std::optional<Int64> target;
  // Only the coordinate along the track counts. A click level with the thumb but beside it has no
  // target and changes nothing. A normal step is one unit; PageSize applies to the keyboard only.
  if (coordinate > farEnd)
    target = properties->ThumbStep() == cxtsNormal ? position + 1 : jump();
  else if (coordinate < nearEnd)
    target = properties->ThumbStep() == cxtsNormal ? position - 1 : jump();
  if (!target) return;
  const Int64 limited = std::clamp<Int64>(*target, properties->Min(), properties->Max());
  const Integer next = properties->ClampValue(static_cast<Integer>(limited));
  if (next != Position()) SetPosition(next);
}

void TcxCustomTrackBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomEdit::MouseMove(Shift, X, Y);
  TcxCustomTrackBarViewInfo* vi = GetTrackViewInfo();
  if (!vi->ThumbPressed) {
    updateThumbHot(X, Y);
    return;
  }
  const TShiftState state = cxGetShiftState();
  // Tests the button's present state and not the Shift argument; without the left button down, a
  // thumb still marked as pressed does not follow the pointer.
  if (!state.Contains(ssLeft)) return;
  TcxCustomTrackBarProperties* properties = GetActiveTrackProperties();
  const TRect& thumb = properties->ThumbRect;
  const bool horizontal = properties->Orientation() == tboHorizontal;
  // In double precision, so that the widest Integer range does not overflow.
  const double range = static_cast<double>(properties->Max()) - properties->Min();
  const Integer extent = horizontal ? Width() : Height();
  if (extent <= 0) return;
  const Integer pointer = horizontal ? X - vi->ClientRect.left : Y - vi->ClientRect.top;
  const Integer thumbCentre = horizontal ? thumb.left + (thumb.right - thumb.left) / 2
                                         : thumb.top + (thumb.bottom - thumb.top) / 2;
  // The drag is relative: the distance from the thumb's centre is turned into units over the whole
  // width or height of the editor, then rounded. With a range of 10 and a width of 196, a pointer
  // 40 pixels ahead gives 2.04, so two units; 9 pixels give 0.46 and no move.
  const double d = std::nearbyint(range / extent * (pointer - thumbCentre));
  // Limited while still a double, because casting a value outside the Integer range is undefined.
  const double wanted = std::clamp<double>(Position() + d, properties->Min(), properties->Max());
  const Integer next = properties->ClampValue(static_cast<Integer>(wanted));
  if (next == Position()) return;
  // Dragging extends the selection only while Shift is down and KeyDown has set an anchor;
  // otherwise just the position moves.
  if (state.Contains(ssShift) && FSelectionMode)
    moveTo(next);
  else
    SetPosition(next);
}

void TcxCustomTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Same guard as in MouseDown: handlers run by the inherited call may destroy the editor.
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  TcxCustomEdit::MouseUp(Button, Shift, X, Y);
  if (!guard) return;
  RemoveDestroyGuard(&guard);
  TcxCustomTrackBarViewInfo* vi = GetTrackViewInfo();
  // Remembered before the flag is cleared, because the end of a press needs a repaint even if the
  // hot state stays the same.
  const bool wasPressed = vi->ThumbPressed;
  vi->ThumbPressed = false;
  const TPoint p{X - vi->ClientRect.left, Y - vi->ClientRect.top};
  const TRect& thumb = GetActiveTrackProperties()->ThumbRect;
  const bool hot = PtInRect(&thumb, p) != FALSE;
  if (wasPressed || hot != vi->ThumbHot) {
    vi->ThumbHot = hot;
    RefreshAtCursor(false);
  }
  // Releases the capture only if this window holds it, so that another window's capture is left
  // alone.
  if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
}

void TcxCustomTrackBar::MouseEnter(TControl* AControl) {
  TcxCustomEdit::MouseEnter(AControl);
  TcxCustomTrackBarViewInfo* vi = GetTrackViewInfo();
  vi->MouseInControl = true;
  // If the button was let go where this editor did not receive the release, the thumb would still
  // count as pressed; coming back without the button ends the drag.
  if (vi->ThumbPressed && !cxGetShiftState().Contains(ssLeft)) {
    vi->ThumbPressed = false;
    vi->ThumbHot = false;
    RefreshAtCursor(false);
  }
}

void TcxCustomTrackBar::MouseLeave(TControl* AControl) {
  TcxCustomEdit::MouseLeave(AControl);
  TcxCustomTrackBarViewInfo* vi = GetTrackViewInfo();
  vi->MouseInControl = false;
  // A pointer that leaves straight from the thumb sends no move inside the control: the
  // thumb would otherwise stay lit.
  if (vi->ThumbHot && !vi->ThumbPressed) {
    vi->ThumbHot = false;
    RefreshAtCursor(false);
  }
}

// Without this answer, a dialog would use the arrow keys to move the focus and KeyDown would not
// receive them.
void TcxCustomTrackBar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS; }

void TcxCustomTrackBar::WMLButtonUp(TMessage& Message) {
  TControlState state = ControlState();
  // Cleared before the inherited handler runs, since that handler raises a click when it finds the
  // flag set.
  state.Exclude(csClicked);
  SetControlState(state);
  INHERITED_MESSAGE(Message);
}

void TcxCustomTrackBar::WMEraseBkgnd(TMessage& Message) {
  if (GetTrackViewInfo()->Transparent) {
    cxDrawParentBackground(this, reinterpret_cast<HDC>(Message.WParam), true);
    // A nonzero result tells Windows that the background is done, so it does not erase it again
    // over the parent's image.
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

// ---------------------------------------------------------------------------------------
// TcxFilterTrackBarHelper.

RTL_IMPLEMENT_CLASS(TcxFilterTrackBarHelper)

TcxFilterTrackBarHelper* TcxFilterTrackBarHelper::Instance() {
  // Created on the first call and shared from then on, so Initialize and Finalize pass the same
  // pointer to the controller.
  static TcxFilterTrackBarHelper instance;
  return &instance;
}

// Filter values are typed into a spin editor, which PrepareValueEditProperties limits to the range
// of the track bar.
TClass TcxFilterTrackBarHelper::GetValueEditorClass() { return TcxSpinEdit::StaticClass(); }

void TcxFilterTrackBarHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* AEditProperties,
                                                         bool AKeepButtons) {
  TcxFilterSpinEditHelper::PrepareValueEditProperties(AProperties, AEditProperties, AKeepButtons);
  auto* track = dynamic_cast<TcxCustomTrackBarProperties*>(AEditProperties);
  // Properties of another kind carry no range, so the settings made by the base class stand.
  if (!track) return;
  // The page size becomes the spin editor's large increment, so both editors take the same large
  // step. The increment is set only when the helper returns spin properties.
  if (auto* spin = cxPrepareRangeSpin(AProperties, track->Min(), track->Max())) spin->SetLargeIncrement(track->PageSize());
}

namespace cxTrackBarUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxTrackBarProperties::StaticClass(), cxGetResourceString(&scxEditRegTrackBar));
  // The filter controller may be absent; the editor is then registered without a filter helper.
  if (TcxFilterEditsController* controller = cxGetFilterEditsController())
    controller->Register(TcxTrackBarProperties::StaticClass(), TcxFilterTrackBarHelper::Instance());
}

void Finalize() {
  // Undoes Initialize in reverse order, the filter helper first and the editor class after it.
  if (TcxFilterEditsController* controller = cxGetFilterEditsController())
    controller->Unregister(TcxTrackBarProperties::StaticClass(), TcxFilterTrackBarHelper::Instance());
  // The list is tested first so that the registry is not asked for once the list is gone.
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxTrackBarProperties::StaticClass());
}

}  // namespace cxTrackBarUnit
