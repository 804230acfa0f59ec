// The progress bar editor.
#include "cx/editors/scales/cxProgressBar.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cx/editors/cxEditUtils.h"
#include "cx/editors/cxSpinEdit.h"
#include "cx/editors/support/cxExtEditUtils.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Rounds toward zero, so 39.93 gives 39 and -0.6 gives 0. Every fractional pixel length and colour
// step in this unit goes through here.
Integer truncated(double AValue) { return static_cast<Integer>(std::trunc(AValue)); }

// The colour at step g of n between two colours, per byte of the resolved colours; a value
// outside 0..255 keeps its low byte. A zero divisor gives the first colour.
TColor gradientColor(TColor AFrom, TColor ATo, Integer G, Integer N) {
  // System colours are resolved to real RGB first, because the channel lambda picks plain bytes
  // out of the value.
  const COLORREF from = ColorToRGB(AFrom);
  const COLORREF to = ColorToRGB(ATo);
  auto channel = [&](Integer AShift) -> COLORREF {
    const double c1 = (from >> AShift) & 0xFF;
    const double c2 = (to >> AShift) & 0xFF;
    // Linear step in floating point: from 0 to 255 with G = 50 and N = 100 gives 127.5, cut to
    // 127.
    const Integer value = N == 0 ? static_cast<Integer>(c1) : truncated(G * (c2 - c1) / N + c1);
    return static_cast<COLORREF>(value & 0xFF) << AShift;
  };
  return static_cast<TColor>(channel(0) | channel(8) | channel(16));
}

// Leaves the brush solid and both brush and pen at AColor, so a caller that wants clear text or
// another pen must set that again afterwards.
void fillCanvasRect(TCanvas* ACanvas, const TRect& R, TColor AColor) {
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(AColor);
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->FillRect(R);
}

// R is taken by value because DrawEdge wants a writable rectangle; the caller's copy stays as it
// is. Any kind other than none and lowered is drawn raised.
void bevel(TCanvas* ACanvas, TRect R, TcxProgressBarBevelOuter AKind) {
  if (AKind == cxbvNone) return;
  const UINT edge = AKind == cxbvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
  DrawEdge(ACanvas->Handle(), &R, edge, BF_LEFT | BF_TOP);
  DrawEdge(ACanvas->Handle(), &R, edge, BF_RIGHT | BF_BOTTOM);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxCustomProgressBarProperties.

RTL_IMPLEMENT_CLASS(TcxCustomProgressBarProperties)

RTL_BEGIN_CLASS(TcxProgressBarProperties)
  using T = TcxProgressBarProperties;
  // The defaults in this list equal the field initialisers in the class declaration. Change both
  // together, or a new object and the published default disagree.
  PUBLISH(BeginColor).Default(clNavy);
  PUBLISH(BarBevelOuter).Default(cxbvNone);
  PUBLISH(EndColor).Default(clWhite);
  PUBLISH(ForegroundImage);
  // The floating-point properties use a predicate in place of a default; those predicates compare
  // with the same numbers the fields start with (0, 100, 80 and 0).
  PUBLISH(Min).Stored(&T::IsMinStored);
  PUBLISH(Max).Stored(&T::IsMaxStored);
  PUBLISH(Orientation).Default(cxorHorizontal);
  PUBLISH(ShowText).Default(true);
  PUBLISH(ShowTextStyle).Default(cxtsPercent);
  PUBLISH(TextOrientation).Default(cxorHorizontal);
  PUBLISH(SolidTextColor).Default(false);
  PUBLISH(BarStyle).Default(cxbsSolid);
  PUBLISH(TransparentImage).Default(true);
  PUBLISH(BorderWidth).Default(0);
  PUBLISH(OverloadValue).Stored(&T::IsOverloadValueStored);
  PUBLISH(ShowOverload).Default(false);
  PUBLISH(OverloadBeginColor).Default(static_cast<TColor>(0x8080FF));
  PUBLISH(OverloadEndColor).Default(clFuchsia);
  PUBLISH(PeakValue).Stored(&T::IsPeakValueStored);
  PUBLISH(ShowPeak).Default(false);
  PUBLISH(PeakColor).Default(clRed);
  PUBLISH(PeakSize).Default(2);
  PUBLISH(Transparent).Default(false);
RTL_END_CLASS

TcxCustomProgressBarProperties::~TcxCustomProgressBarProperties() { FreeAndNil(FForegroundImage); }

void TcxCustomProgressBarProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomProgressBarProperties*>(Source);
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // The writers below each call Changed on a real difference; the bracket holds for all of them
  // until the method returns.
  UpdateLock<TcxCustomProgressBarProperties> bracket(this);
  TcxCustomEditProperties::Assign(Source);
  SetBeginColor(source->BeginColor());
  SetBarBevelOuter(source->BarBevelOuter());
  SetEndColor(source->EndColor());
  // Reads the field, not the getter, because the getter would create an empty bitmap in the
  // source. A null field then frees the target's image too.
  SetForegroundImage(source->FForegroundImage);
  // Min goes before Max because SetMax ignores a value not above the current Min. Taking -100..-50
  // into a target at 0..100, SetMax(-50) would be dropped if it came first; after SetMin(-100) it
  // is accepted.
  SetMin(source->Min());
  SetMax(source->Max());
  SetMin(source->Min());
  SetOrientation(source->Orientation());
  SetShowText(source->ShowText());
  SetShowTextStyle(source->ShowTextStyle());
  SetTextOrientation(source->TextOrientation());
  SetSolidTextColor(source->SolidTextColor());
  SetBarStyle(source->BarStyle());
  SetTransparentImage(source->TransparentImage());
  SetBorderWidth(source->BorderWidth());
  // Must follow the range, since the writer limits the value to the Min and Max in force at that
  // moment.
  SetOverloadValue(source->OverloadValue());
  SetShowOverload(source->ShowOverload());
  SetOverloadBeginColor(source->OverloadBeginColor());
  SetOverloadEndColor(source->OverloadEndColor());
  // Also after the range: SetMin and SetMax move the stored peak, so a peak copied earlier could
  // be changed by them.
  SetPeakValue(source->PeakValue());
  SetShowPeak(source->ShowPeak());
  SetPeakColor(source->PeakColor());
  SetPeakSize(source->PeakSize());
  SetTransparent(source->Transparent());
}

// With Min equal to Max the position passes unlimited, so code that uses it later, such as the
// percentage text, has to cope with values outside the range.
void TcxCustomProgressBarProperties::ClampPosition(TcxCustomProgressBarViewInfo* AViewInfo) {
  if (FMin < FMax) AViewInfo->Position = std::min(std::max(AViewInfo->Position, FMin), FMax);
}

// These three answers tie the parts together. The view data and the control cast the view info
// with static_cast, so a descendant that returns other classes must derive them from the ones
// here.
TClass TcxCustomProgressBarProperties::GetEditClass() { return TcxProgressBar::StaticClass(); }
TClass TcxCustomProgressBarProperties::GetViewDataClass() { return TcxCustomProgressBarViewData::StaticClass(); }
TClass TcxCustomProgressBarProperties::GetViewInfoClass() { return TcxCustomProgressBarViewInfo::StaticClass(); }

void TcxCustomProgressBarProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                               bool) {
  // Zero is set first, so text that does not convert and types that neither branch takes, such as
  // null, need no handling of their own. The callers can then read the result as a double.
  ADisplayValue = Variant(static_cast<Byte>(0));
  const TVarType type = AEditValue.VType();
  if (type == varString || type == varOleStr) {
    double value;
    if (TryStrToFloat(AEditValue.RawString(), value)) ADisplayValue = Variant(value);
  } else if (cxIsNumericVariant(AEditValue) || cxIsDateTimeVariant(AEditValue)) {
    // Dates pass through as well as numbers and keep their variant type.
    ADisplayValue = AEditValue;
  }
}

// Puts the sign after the value itself without working out a share of the range. The text painted
// on the bar does not come from here but from drawText, which computes the percentage.
void TcxCustomProgressBarProperties::GetDisplayText(const Variant& AEditValue, std::string& AText) {
  Variant display;
  ConvertEditToDisplayValue(AEditValue, display, false);
  AText = display.AsString();
  if (FShowTextStyle == cxtsPercent) AText += " %";
}

// The lower limit of 1 keeps LengthOf from dividing by zero when Min equals Max. It also applies
// to narrow ranges: 0..0.5 is divided by 1.
double TcxCustomProgressBarProperties::Range() const { return std::max(FMax - FMin, 1.0); }

// With 0..100, a value of 33 on 121 pixels gives 39.93 and so 39. Nothing is limited here: a value
// above Max gives more than ALength and one below Min a negative length, so callers limit the
// value or the result.
Integer TcxCustomProgressBarProperties::LengthOf(double AValue, Integer ALength) const {
  return truncated((AValue - FMin) * ALength / Range());
}

void TcxCustomProgressBarProperties::SetBeginColor(TColor Value) { setValue(FBeginColor, Value); }
void TcxCustomProgressBarProperties::SetBarBevelOuter(TcxProgressBarBevelOuter Value) {
  setValue(FBarBevelOuter, Value);
}
void TcxCustomProgressBarProperties::SetEndColor(TColor Value) { setValue(FEndColor, Value); }

// Code that just wants to know whether there is an image should ask HasForegroundImage, because
// calling this creates one. The handler set here makes edits to the returned bitmap reach Changed.
TBitmap* TcxCustomProgressBarProperties::ForegroundImage() {
  if (!FForegroundImage) {
    FForegroundImage = new TBitmap();
    FForegroundImage->SetOnChange(TNotifyEvent(this, &TcxCustomProgressBarProperties::imageChanged));
  }
  return FForegroundImage;
}

void TcxCustomProgressBarProperties::SetForegroundImage(TBitmap* Value) {
  if (Value)
    ForegroundImage()->Assign(Value);
  else
    FreeAndNil(FForegroundImage);
  // Reported without comparing old and new, unlike the writers that go through setValue.
  Changed();
}

// Pushes the dependent values up directly in their fields, so one call reports one change.
// SetMin(150) on 0..100 leaves Max, OverloadValue and PeakValue at 150 or above. Together with the
// test in SetMax this keeps FMin <= FMax.
void TcxCustomProgressBarProperties::SetMin(double Value) {
  if (Value == FMin) return;
  FMin = Value;
  FMax = std::max(FMax, FMin);
  FOverloadValue = std::max(FOverloadValue, FMin);
  FPeakValue = std::max(FPeakValue, FMin);
  Changed();
}

// A value at or below Min is dropped silently, so Min and Max become equal through SetMin and not
// here. Lowering is not undone: SetMax(50) takes an OverloadValue of 80 down to 50, and a later
// SetMax(100) leaves it at 50.
void TcxCustomProgressBarProperties::SetMax(double Value) {
  if (Value == FMax || Value <= FMin) return;
  FMax = Value;
  FOverloadValue = std::min(FOverloadValue, FMax);
  FPeakValue = std::min(FPeakValue, FMax);
  Changed();
}

void TcxCustomProgressBarProperties::SetOrientation(TcxProgressBarOrientation Value) { setValue(FOrientation, Value); }
void TcxCustomProgressBarProperties::SetShowText(bool Value) { setValue(FShowText, Value); }
void TcxCustomProgressBarProperties::SetShowTextStyle(TcxProgressBarTextStyle Value) {
  setValue(FShowTextStyle, Value);
}
void TcxCustomProgressBarProperties::SetTextOrientation(TcxProgressBarOrientation Value) {
  setValue(FTextOrientation, Value);
}
void TcxCustomProgressBarProperties::SetSolidTextColor(bool Value) { setValue(FSolidTextColor, Value); }
void TcxCustomProgressBarProperties::SetBarStyle(TcxProgressBarBarStyle Value) { setValue(FBarStyle, Value); }
void TcxCustomProgressBarProperties::SetTransparentImage(bool Value) { setValue(FTransparentImage, Value); }
void TcxCustomProgressBarProperties::SetBorderWidth(TcxBorderWidth Value) {
  // Holds the range that the TcxBorderWidth alias promises but, being a plain Integer, cannot
  // enforce.
  setValue(FBorderWidth, std::clamp<Integer>(Value, 0, 65535));
}

void TcxCustomProgressBarProperties::SetOverloadValue(double Value) {
  if (Value == FOverloadValue) return;
  // Relies on FMin <= FMax. With 0..100, 150 is stored as 100 and -5 as 0.
  FOverloadValue = std::min(std::max(Value, FMin), FMax);
  Changed();
}

void TcxCustomProgressBarProperties::SetShowOverload(bool Value) { setValue(FShowOverload, Value); }
void TcxCustomProgressBarProperties::SetOverloadBeginColor(TColor Value) { setValue(FOverloadBeginColor, Value); }
void TcxCustomProgressBarProperties::SetOverloadEndColor(TColor Value) { setValue(FOverloadEndColor, Value); }
// A peak outside the range is accepted here; CopyProperties limits it when it hands the value to
// the view info.
void TcxCustomProgressBarProperties::SetPeakValue(double Value) { setValue(FPeakValue, Value); }
void TcxCustomProgressBarProperties::SetShowPeak(bool Value) { setValue(FShowPeak, Value); }
void TcxCustomProgressBarProperties::SetPeakColor(TColor Value) { setValue(FPeakColor, Value); }
void TcxCustomProgressBarProperties::SetPeakSize(TcxNaturalNumber Value) {
  setValue(FPeakSize, std::max(Value, cxNaturalNumberMin));
}

// Written out instead of using setValue because the callback must run just on a real change, and
// after Changed. The callback may be unset.
void TcxCustomProgressBarProperties::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
  if (FOnTransparentChanged) FOnTransparentChanged(this);
}

// ---------------------------------------------------------------------------------------
// TcxCustomProgressBarViewInfo.

RTL_IMPLEMENT_CLASS(TcxCustomProgressBarViewInfo)

TcxCustomProgressBarViewInfo::TcxCustomProgressBarViewInfo() : FImage(std::make_unique<TBitmap>()) {}
TcxCustomProgressBarViewInfo::~TcxCustomProgressBarViewInfo() = default;

void TcxCustomProgressBarViewInfo::MoveBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::MoveBy(DX, DY);
  // These rectangles share one coordinate system, and DrawBar derives its shift into the bitmap
  // from BarRect alone. A rectangle added to the view info has to be moved here too, or it drifts
  // away from the bar.
  for (TRect* r : {&BarRect, &ProgressRect, &OverloadRect, &PeakRect}) OffsetRect(r, DX, DY);
}

void TcxCustomProgressBarViewInfo::Draw(TcxCanvas* ACanvas) {
  // A transparent in-place bar skips the edit's own drawing so that the pixels already on the
  // canvas survive; DrawBar copies them as its background.
  if (!(IsInplace && Transparent)) cxDrawEdit(ACanvas, this, true);
  DrawBar(ACanvas);
}

// Composes background, bar, peak and text in one bitmap and copies it out in a single step. It
// works from the view info's copies and rectangles, so Calculate must have filled them before.
void TcxCustomProgressBarViewInfo::DrawBar(TcxCanvas* ACanvas) {
  // A standalone bar gets a margin of 2 pixels on each side of the bitmap, an in-place bar none.
  const Integer r = IsInplace ? 0 : 2;
  // Every rectangle in the bitmap's coordinates: the bar rectangle starts at (r, r).
  const Integer dx = r - BarRect.left;
  // For example, with BarRect.top at 10 and r at 2 the shift is -8, which puts the bar's top edge
  // at 2.
  const Integer dy = r - BarRect.top;
  auto local = [&](TRect R) {
    OffsetRect(&R, dx, dy);
    return R;
  };
  const TRect bar = local(BarRect);
  const TRect progress = local(ProgressRect);
  const TRect overload = local(OverloadRect);
  const Integer width = BarRect.right - BarRect.left;
  const Integer height = BarRect.bottom - BarRect.top;
  // An empty bar leaves before a bitmap of no size is made.
  if (width <= 0 || height <= 0) return;
  TBitmap bitmap;
  bitmap.SetSize(width + 2 * r, height + 2 * r);
  TCanvas* canvas = bitmap.Canvas();
  if (Transparent && WindowHandle && !IsInplace) {
    // The whole bitmap, margin included, is filled from the screen, starting at the window's upper
    // left corner in screen coordinates.
    RECT window;
    GetWindowRect(WindowHandle, &window);
    HDC screen = GetDC(nullptr);
    // The screen DC must be given back to Windows; this happens at the end of this branch, after
    // the copy.
    ScopeExit release([screen] { ReleaseDC(nullptr, screen); });
    BitBlt(canvas->Handle(), 0, 0, bitmap.Width(), bitmap.Height(), screen, window.left, window.top, SRCCOPY);
  } else if (Transparent && IsInplace) {
    // The margin is 0 in place, so bitmap position (0, 0) matches the corner of BarRect on the
    // target canvas.
    BitBlt(canvas->Handle(), 0, 0, width, height, ACanvas->Handle(), BarRect.left, BarRect.top, SRCCOPY);
  } else {
    fillCanvasRect(canvas, TRect{0, 0, bitmap.Width(), bitmap.Height()}, BackgroundColor);
  }

  // e is the whole filled area. With progress at 0..80 and the overload zone at 80..90 it becomes
  // 0..90; without an active zone it is the progress rectangle.
  TRect e = progress;
  if (OverloadActive) UnionRect(&e, &progress, &overload);
  const bool horizontal = Orientation == cxorHorizontal;
  const bool atMax = Position >= Max;

  switch (BarStyle) {
    case cxbsSolid:
      if (OverloadActive) {
        fillCanvasRect(canvas, progress, BeginColor);
        fillCanvasRect(canvas, overload, OverloadBeginColor);
      } else {
        fillCanvasRect(canvas, e, BeginColor);
      }
      // One bevel goes round the whole fill, not round each colour zone.
      bevel(canvas, e, BarBevelOuter);
      break;
    case cxbsGradient:
      if (horizontal) {
        // The normal colours are spread over the full bar width, not over the filled part. A
        // column therefore keeps its colour as the bar grows, and EndColor is approached near a
        // full bar.
        for (Integer x = e.left; x < e.right; ++x) {
          TColor color;
          if (OverloadActive && x - e.left >= overload.left - 1)
            color = gradientColor(OverloadBeginColor, OverloadEndColor, x - overload.left, overload.left);
          else
            color = gradientColor(BeginColor, EndColor, x - e.left, width);
          canvas->Pen()->SetColor(color);
          canvas->MoveTo(x, e.top);
          // LineTo leaves out its end point, so this paints rows e.top to e.bottom - 1, exactly
          // the rows of the rectangle.
          canvas->LineTo(x, e.bottom);
        }
      } else {
        const Integer threshold = overload.bottom;
        // Runs upwards, so the first colour sits at the bottom, where a vertical bar starts. Rows
        // above the lower edge of the overload zone take the overload colours.
        for (Integer y = e.bottom - 1; y >= e.top; --y) {
          TColor color;
          if (OverloadActive && y < threshold)
            color = gradientColor(OverloadBeginColor, OverloadEndColor, threshold - y, threshold);
          else
            color = gradientColor(BeginColor, EndColor, e.bottom - y, height);
          canvas->Pen()->SetColor(color);
          canvas->MoveTo(e.left, y);
          canvas->LineTo(e.right, y);
        }
      }
      bevel(canvas, e, BarBevelOuter);
      break;
    case cxbsLEDs:
    case cxbsGradientLEDs: {
      const bool gradient = BarStyle == cxbsGradientLEDs;
      const Integer t = gradient ? (horizontal ? e.bottom - e.top : e.right - e.left) : (horizontal ? height : width);
      // s is the distance from one LED to the next: two thirds of the thickness plus a gap of 2. A
      // thickness of 21 gives 14 + 2 = 16.
      const Integer s = truncated(2.0 * t / 3) + 2;
      // One boundary coordinate decides the colour of a whole LED, so a gradient changes from LED
      // to LED and not inside one.
      auto ledColor = [&](Integer ABoundary) -> TColor {
        if (horizontal) {
          const bool over = OverloadActive && ABoundary >= overload.left - 1;
          if (!gradient) return over ? OverloadBeginColor : BeginColor;
          return over ? gradientColor(OverloadBeginColor, OverloadEndColor, ABoundary - overload.left, overload.left)
                      : gradientColor(BeginColor, EndColor, ABoundary - e.left, width);
        }
        const Integer threshold = overload.bottom;
        const bool over = OverloadActive && ABoundary < threshold;
        if (!gradient) return over ? OverloadBeginColor : BeginColor;
        return over ? gradientColor(OverloadBeginColor, OverloadEndColor, threshold - ABoundary, threshold)
                    : gradientColor(BeginColor, EndColor, e.bottom - ABoundary, height);
      };
      auto led = [&](const TRect& R, Integer ABoundary) {
        fillCanvasRect(canvas, R, ledColor(ABoundary));
        bevel(canvas, R, BarBevelOuter);
      };
      if (horizontal) {
        Integer last = e.left;
        for (Integer x = e.left; x < e.right; ++x) {
          if ((x - e.left) % s != 0) continue;
          // A boundary draws the LED that ends before it, less the gap. With e from 2 to 52 and s
          // = 16 the boundaries are 2, 18, 34 and 50, and the LEDs cover 2..16, 18..32 and 34..48.
          if (x - s >= e.left) {
            led(TRect{x - s, e.top, x - 2, e.bottom}, x);
            last = x;
          }
          // The last boundary also draws what remains to its right; in the same example that is
          // 50..52. The first boundary is excluded, so a fill shorter than one step shows no LED
          // yet.
          if (e.right - x - 2 < s && x > e.left) led(TRect{x, e.top, e.right, e.bottom}, x);
        }
        // At Max the bar must look full, so the rest is filled even when no boundary after the
        // first was reached, as with a fill 10 wide and s = 16.
        if (atMax && last < e.right) led(TRect{last, e.top, e.right, e.bottom}, last);
      } else {
        Integer last = e.bottom;
        for (Integer y = e.bottom - 1; y >= e.top; --y) {
          // The same scheme upwards from the lowest row. With e.bottom = 52 and s = 16 the
          // boundaries are rows 51, 35 and 19, and boundary 35 draws rows 37 to 50.
          if ((e.bottom - y - 1) % s != 0) continue;
          if (e.bottom >= y + s) {
            led(TRect{e.left, y + 2, e.right, y + s}, y);
            last = y;
          }
          if (y - e.top < s && y < e.bottom - 1) led(TRect{e.left, e.top, e.right, y}, y);
        }
        if (atMax && last > e.top) led(TRect{e.left, e.top, e.right, last}, last);
      }
      break;
    }
    case cxbsBitmap:
    case cxbsBitmapLEDs: {
      // prepareImage leaves an image of no size when there is nothing to tile. The bar is then not
      // filled, but peak and text are still drawn.
      if (FImage->Empty()) break;
      canvas->Brush()->SetBitmap(FImage.get());
      if (BarStyle == cxbsBitmap) {
        canvas->FillRect(e);
      } else {
        const Integer thickness = horizontal ? e.bottom - e.top : e.right - e.left;
        // A tiled LED is as long as the image along the bar, but no longer than the bar is thick:
        // an image 30 wide on a bar 17 thick gives 17, and a period of 19.
        const Integer o = std::min(horizontal ? FImage->Width() : FImage->Height(), thickness);
        const Integer period = o + 2;
        if (horizontal) {
          Integer previous = e.left;
          // The loop includes e.right so that an LED whose gap ends exactly at the edge is still
          // drawn: from 2 to 21 with a period of 19, x = 21 fills 2..19.
          for (Integer x = e.left; x <= e.right; ++x) {
            if ((x - e.left) % period != 0 || x == e.left) continue;
            canvas->FillRect(TRect{previous, e.top, x - 2, e.bottom});
            previous = x;
          }
          if (previous < e.right && (e.right - previous < o || atMax))
            canvas->FillRect(TRect{previous, e.top, e.right, e.bottom});
        } else {
          Integer previous = e.bottom;
          for (Integer y = e.bottom - 1; y >= e.top; --y) {
            if ((e.bottom - y - 1) % period != 0 || y == e.bottom - 1) continue;
            canvas->FillRect(TRect{e.left, y + 2, e.right, previous});
            previous = y + 1;
          }
          if (previous > e.top && (previous - e.top < o || atMax))
            canvas->FillRect(TRect{e.left, e.top, e.right, previous});
        }
      }
      // The brush must let go of the view info's image before the peak and the text use the same
      // canvas.
      canvas->Brush()->SetBitmap(nullptr);
      break;
    }
  }
  // The peak goes over the bar and the text over both, so this order matters. PeakRect is still in
  // the control's coordinates and needs the shift.
  if (ShowPeak) fillCanvasRect(canvas, local(PeakRect), PeakColor);
  if (ShowText) {
    TcxCanvas textCanvas(canvas);
    drawText(&textCanvas, r);
  }
  // Copies from (r, r), which drops the margin and leaves the area around BarRect untouched.
  BitBlt(ACanvas->Handle(), BarRect.left, BarRect.top, width, height, canvas->Handle(), r, r, SRCCOPY);
}

void TcxCustomProgressBarViewInfo::drawText(TcxCanvas* ACanvas, Integer AMargin) {
  std::string text;
  if (ShowTextStyle == cxtsPosition) {
    text = FloatToStr(Position);
  } else {
    // In the default rounding mode halves go to the even number: 25 in 0..200 is 12.5 and shows as
    // 12.
    double percent = std::nearbyint((Position - Min) / range() * 100);
    // Needed because ClampPosition does nothing when Min equals Max. With both at 50, a position
    // of 60 would otherwise show 1000.
    if (percent > 100) percent = 100;
    text = FloatToStr(percent) + " %";
  }
  TCanvas* canvas = ACanvas->Canvas();
  if (Font) canvas->Font()->Assign(Font);
  canvas->Font()->SetColor(TextColor);
  canvas->Brush()->SetStyle(bsClear);
  const Integer barWidth = BarRect.right - BarRect.left;
  const Integer barHeight = BarRect.bottom - BarRect.top;
  const TSize size = ACanvas->GetTextExtent(text);
  TRect e = ProgressRect;
  if (OverloadActive) UnionRect(&e, &ProgressRect, &OverloadRect);
  // The same shift as in DrawBar, so the fill and the text are compared in bitmap coordinates.
  OffsetRect(&e, AMargin - BarRect.left, AMargin - BarRect.top);
  if (TextOrientation == cxorHorizontal) {
    // Centred on the bar, not on the fill: a text 31 wide on a bar 121 wide starts at 45 plus the
    // margin.
    const Integer x = (barWidth - size.cx) / 2 + AMargin;
    const Integer y = (barHeight - size.cy) / 2 + AMargin;
    const Integer filledEnd = Orientation == cxorHorizontal ? e.right : x + size.cx;
    // Plain text is enough when it starts beyond the fill, when one colour is asked for, or when
    // the bar is vertical.
    if (x >= filledEnd || SolidTextColor || Orientation != cxorHorizontal) {
      canvas->TextOut(x, y, text);
      return;
    }
    // The part of the text over the filled bar shows the bar's pixels inverted under its
    // glyphs; the rest keeps the text colour.
    const Integer maskWidth = std::min<Integer>(filledEnd - x, size.cx);
    TBitmap saved;
    saved.SetSize(maskWidth, size.cy);
    // Keeps the bar's pixels under the covered part. The text is then drawn whole and this part is
    // put back, which leaves text just where the bar is not filled.
    BitBlt(saved.Canvas()->Handle(), 0, 0, maskWidth, size.cy, canvas->Handle(), x, y, SRCCOPY);
    canvas->TextOut(x, y, text);
    BitBlt(canvas->Handle(), x, y, maskWidth, size.cy, saved.Canvas()->Handle(), 0, 0, SRCCOPY);
    TBitmap mask;
    mask.SetSize(maskWidth, size.cy);
    TCanvas* m = mask.Canvas();
    // The mask starts as black glyphs on white. Its font is copied from the canvas so that the
    // glyphs fall on the same pixels as the text drawn there.
    fillCanvasRect(m, TRect{0, 0, maskWidth, size.cy}, clWhite);
    m->Font()->Assign(canvas->Font());
    m->Font()->SetColor(clBlack);
    m->Brush()->SetStyle(bsClear);
    m->TextOut(0, 0, text);
    // Turns the mask into white glyphs on black. DSTINVERT reads no source, so the source DC may
    // be null.
    BitBlt(m->Handle(), 0, 0, maskWidth, size.cy, nullptr, 0, 0, DSTINVERT);
    // XOR with black keeps a pixel and XOR with white inverts it, so just the glyphs change. On a
    // navy bar, RGB (0, 0, 128) becomes (255, 255, 127).
    BitBlt(canvas->Handle(), x, y, maskWidth, size.cy, m->Handle(), 0, 0, SRCINVERT);
  } else {
    TFont font;
    font.Assign(canvas->Font());
    TEXTMETRICA metrics{};
    GetTextMetricsA(canvas->Handle(), &metrics);
    // GDI cannot turn raster fonts, so a font that is not TrueType is replaced in the local copy;
    // the canvas's font supplied the metrics.
    if ((metrics.tmPitchAndFamily & TMPF_TRUETYPE) == 0) font.SetName("Arial");
    cxSelectRotatedFont(canvas, &font, 270);
    canvas->Brush()->SetStyle(bsClear);
    // At 270 degrees the text runs downwards and its height extends to the left of the origin,
    // hence the added size.cy. With a bar 21 wide and text 13 high, x is 4 + 13 plus the margin.
    // Width and height swap roles in the centring.
    canvas->TextOut((barWidth - size.cy) / 2 + size.cy + AMargin, (barHeight - size.cx) / 2 + AMargin, text);
  }
}

// ---------------------------------------------------------------------------------------
// TcxCustomProgressBarViewData.

RTL_IMPLEMENT_CLASS(TcxCustomProgressBarViewData)

void TcxCustomProgressBarViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                             TcxMouseButton AButton, TShiftState AShift,
                                             TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The inherited part runs first because the steps below use its results, such as ClientRect.
  // After it the order is fixed: CopyProperties sets the peak that calculateRects places.
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  constexpr Integer measuring = std::numeric_limits<Integer>::max();
  // Bounds at the largest Integer mean that a size is being measured. No real rectangles can come
  // from them, so the bar's own values stay as they are.
  if (ABounds.right == measuring || ABounds.bottom == measuring) return;
  auto* vi = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  vi->Font = GetStyle()->Font();
  CopyProperties(vi);
  calculateRects(vi);
  prepareImage(vi);
  if (!IsInplace()) vi->Bounds = ABounds;
}

// Sets the position that the peak and the rectangles are worked out from, so it has to run before
// they are calculated for a new value.
void TcxCustomProgressBarViewData::PrepareDrawValue(TcxCanvas*, const Variant& AEditValue,
                                                    TcxCustomEditViewInfo* AViewInfo) {
  Variant display;
  barProperties()->ConvertEditToDisplayValue(AEditValue, display, false);
  auto* vi = static_cast<TcxCustomProgressBarViewInfo*>(AViewInfo);
  vi->Position = display.AsDouble();
  barProperties()->ClampPosition(vi);
}

void TcxCustomProgressBarViewData::CopyProperties(TcxCustomProgressBarViewInfo* AViewInfo) {
  TcxCustomProgressBarProperties* p = barProperties();
  AViewInfo->BeginColor = p->BeginColor();
  AViewInfo->EndColor = p->EndColor();
  AViewInfo->BarBevelOuter = p->BarBevelOuter();
  AViewInfo->Min = p->Min();
  AViewInfo->Max = p->Max();
  AViewInfo->Orientation = p->Orientation();
  AViewInfo->ShowText = p->ShowText();
  AViewInfo->ShowTextStyle = p->ShowTextStyle();
  AViewInfo->TextOrientation = p->TextOrientation();
  AViewInfo->SolidTextColor = p->SolidTextColor();
  AViewInfo->BarStyle = p->BarStyle();
  AViewInfo->OverloadBeginColor = p->OverloadBeginColor();
  AViewInfo->OverloadEndColor = p->OverloadEndColor();
  AViewInfo->ShowPeak = p->ShowPeak();
  AViewInfo->PeakColor = p->PeakColor();
  // In place the flag is not taken from the properties and keeps the value it already has.
  if (!IsInplace()) AViewInfo->Transparent = p->Transparent();
  // The peak holds the highest position shown.
  double peak = std::min(std::max(p->PeakValue(), p->Min()), p->Max());
  // With a stored peak of 40, a position of 70 gives 70, and a later position of 20 still gives
  // 70.
  peak = std::max(peak, AViewInfo->Position);
  // Written back so that the next calculation starts from it, and without Changed because this
  // runs inside a calculation. A stored peak below Min is raised too; one above Max is limited in
  // the view info but kept in the properties.
  if (peak > p->PeakValue()) p->RaisePeak(peak);
  AViewInfo->PeakValue = peak;
}

void TcxCustomProgressBarViewData::calculateRects(TcxCustomProgressBarViewInfo* AViewInfo) {
  TcxCustomProgressBarProperties* p = barProperties();
  AViewInfo->Native = false;
  // The background covers this rectangle, while the fill below is measured in the client rectangle
  // less the border width.
  AViewInfo->BarRect = IsInplace() ? AViewInfo->Bounds : AViewInfo->ClientRect;
  TRect f = AViewInfo->ClientRect;
  InflateRect(&f, -p->BorderWidth(), -p->BorderWidth());
  const bool horizontal = p->Orientation() == cxorHorizontal;
  const double position = AViewInfo->Position;
  TRect progress = f;
  if (horizontal)
    progress.right = f.left + p->LengthOf(position, f.right - f.left);
  else
    progress.top = f.bottom - p->LengthOf(position, f.bottom - f.top);
  // Reaching the value exactly already counts as overload; the zone then has no length yet.
  AViewInfo->OverloadActive = p->ShowOverload() && position >= p->OverloadValue();
  // Cleared each time because the view info keeps its fields from one calculation to the next.
  AViewInfo->OverloadRect = TRect{0, 0, 0, 0};
  if (AViewInfo->OverloadActive) {
    // Starts from the untrimmed progress, then the two are split at the threshold. With a field of
    // 0..200, a range of 0..100, an overload value of 80 and a position of 90, progress becomes
    // 0..160 and the zone 160..180.
    TRect overload = progress;
    if (horizontal) {
      const Integer threshold = f.left + p->LengthOf(p->OverloadValue(), f.right - f.left);
      overload.left = threshold;
      overload.right = std::min<Integer>(overload.right, f.right);
      progress.right = threshold;
    } else {
      // Vertical lengths are taken off the bottom edge, so a larger value gives a smaller
      // coordinate. The limit keeps the threshold from rising above the field.
      const Integer threshold = std::max<Integer>(f.bottom - p->LengthOf(p->OverloadValue(), f.bottom - f.top), f.top);
      overload.bottom = threshold;
      progress.top = threshold;
    }
    AViewInfo->OverloadRect = overload;
  }
  AViewInfo->ProgressRect = progress;
  AViewInfo->PeakShown = p->ShowPeak();
  if (p->ShowPeak()) {
    TRect peak = progress;
    const Integer size = p->PeakSize();
    if (horizontal) {
      // Pulled back at the far end so that the marker stays whole: with a field of 0..200, a size
      // of 2 and the peak at Max, it covers 198..200.
      peak.left = std::min<Integer>(f.left + p->LengthOf(AViewInfo->PeakValue, f.right - f.left), f.right - size);
      peak.right = peak.left + size;
    } else {
      // The marker sits above the peak line. At Max its bottom is held at f.top + size, which puts
      // its top at f.top.
      peak.bottom = std::max<Integer>(f.bottom - p->LengthOf(AViewInfo->PeakValue, f.bottom - f.top), f.top + size);
      peak.top = peak.bottom - size;
    }
    // Across the bar as the progress rectangle, whose far end may have moved.
    if (horizontal) {
      peak.top = f.top;
      peak.bottom = f.bottom;
    } else {
      peak.left = f.left;
      peak.right = f.right;
    }
    AViewInfo->PeakRect = peak;
  }
}

void TcxCustomProgressBarViewData::prepareImage(TcxCustomProgressBarViewInfo* AViewInfo) {
  TcxCustomProgressBarProperties* p = barProperties();
  TBitmap* image = AViewInfo->Image();
  // The order of the tests matters: calling ForegroundImage first would create an image in the
  // properties.
  if (!p->HasForegroundImage() || p->ForegroundImage()->Empty()) {
    image->SetSize(0, 0);
    return;
  }
  // Works on a copy, since changing the properties' own bitmap would report a change of the
  // properties.
  image->Assign(p->ForegroundImage());
  if (p->TransparentImage()) {
    TBitmap flat;
    flat.SetSize(image->Width(), image->Height());
    // The image is tiled through a brush, which knows no transparency, so its transparent parts
    // are filled with the background colour beforehand.
    fillCanvasRect(flat.Canvas(), TRect{0, 0, image->Width(), image->Height()}, AViewInfo->BackgroundColor);
    image->SetTransparent(true);
    flat.Canvas()->Draw(0, 0, image);
    image->Assign(&flat);
  }
}

// ---------------------------------------------------------------------------------------
// TcxCustomProgressBar.

RTL_BEGIN_CLASS(TcxProgressBar)
  using T = TcxProgressBar;
  b.Property("Position", &T::Position, &T::SetPosition).Stored(&T::IsPositionStored);
  b.Property("Properties", &T::Properties, &T::SetProperties);
  PUBLISH(Style);
  publishPlacement(b);
  PUBLISH(AutoSize).Default(true);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(ParentColor).Default(true);
  publishParentFlags(b);
  PUBLISH(PopupMenu);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnMouseEnter);
  PUBLISH(OnMouseLeave);
RTL_END_CLASS

RTL_BEGIN_CLASS(TcxCustomProgressBar)
  b.Message(WM_ERASEBKGND, &TcxCustomProgressBar::WMEraseBkgnd);
RTL_END_CLASS

TcxCustomProgressBar::TcxCustomProgressBar(TComponent* AOwner) : TcxCustomEdit(AOwner) {
  controlStyle_.Exclude(csAcceptsControls);
  controlStyle_.Exclude(csCaptureMouse);
  controlStyle_.Exclude(csClickEvents);
  controlStyle_.Exclude(csDoubleClicks);
  // A standalone bar follows its parent's colour from the start; an in-place one is left as it is.
  if (!IsInplace()) SetParentColor(true);
  SetBounds(Left(), Top(), 121, 21);
}

TClass TcxCustomProgressBar::GetPropertiesClass() { return TcxProgressBarProperties::StaticClass(); }

TcxContainerStyleValues TcxCustomProgressBar::GetUnusedStyleValues() {
  TcxContainerStyleValues values;
  // Bit n of the mask stands for the enumerator with value n; here these are 1, 5, 8, 9 and 10.
  // The mask depends on the order of TcxContainerStyleValue and must change with it.
  for (Integer bit = 0; bit < 11; ++bit)
    if (0x722 & (1 << bit)) values.Include(static_cast<TcxContainerStyleValue>(bit));
  return values;
}

void TcxCustomProgressBar::SetPosition(double Value) {
  if (Value == Position()) return;
  TcxCustomProgressBarProperties* p = GetActiveBarProperties();
  // While loading, the value is taken as it comes, because the range it belongs to may not have
  // been read yet.
  if (!IsLoading() && p->Min() < p->Max()) Value = std::min(std::max(Value, p->Min()), p->Max());
  SetEditValue(Variant(Value));
}

// Rewrites the edit value just when it is out of range, so a value inside keeps its type, text
// included. Null converts to 0, so with Min at 10 it becomes 10.
void TcxCustomProgressBar::ClampEditValue() {
  TcxCustomProgressBarProperties* p = GetActiveBarProperties();
  if (!(p->Min() < p->Max())) return;
  ScopedRestore<bool> restore(FChangingValue);
  FChangingValue = true;
  Variant display;
  p->ConvertEditToDisplayValue(EditValue(), display, false);
  const double value = display.AsDouble();
  if (value < p->Min()) InternalSetEditValue(Variant(p->Min()));
  else if (value > p->Max()) InternalSetEditValue(Variant(p->Max()));
}

void TcxCustomProgressBar::ClampBoundValue() {
  if (IsInplace() || IsDestroyingOrInnerEditMissing()) return;
  IcxEditDefaultValuesProvider* provider = DataBinding()->GetDefaultValuesProvider();
  // Without a provider, or with a blob value, the edit value is left alone.
  if (provider && !provider->IsBlobValue()) ClampEditValue();
}

void TcxCustomProgressBar::SyncDisplayFromEditValue() {
  Variant display;
  ConvertEditToDisplayValue(EditValue(), display, false);
  TcxCustomProgressBarViewInfo* vi = GetBarViewInfo();
  // Only the displayed position is limited below; the edit value itself is not changed here.
  vi->Position = display.AsDouble();
  if (GetActiveBarProperties()->Transparent()) Invalidate();
  GetActiveBarProperties()->ClampPosition(vi);
  RefreshAtCursor(false);
}

void TcxCustomProgressBar::PropertiesChanged(TObject* Sender) {
  // The edit value and the displayed position are brought into the new range before the inherited
  // handling, so that it works with limited values.
  ClampBoundValue();
  GetActiveBarProperties()->ClampPosition(GetBarViewInfo());
  TcxCustomEdit::PropertiesChanged(Sender);
  if (GetActiveBarProperties()->Transparent()) Invalidate();
}

void TcxCustomProgressBar::GetEditSizeProperties(TcxEditSizeProperties& AProperties) {
  AProperties.MaxLineCount = 1;
  const TRect& text = GetBarViewInfo()->TextRect;
  AProperties.Width = text.right - text.left;
}

bool TcxCustomProgressBar::CanResize(Integer& NewWidth, Integer& NewHeight) {
  bool allowed = TcxContainer::CanResize(NewWidth, NewHeight);
  // The handle is required because the height is measured on the control's canvas. While loading,
  // the requested height is kept.
  if (allowed && AutoSize() && !IsLoading() && HandleAllocated()) {
    // The bar has no content size of its own: it is as high as a line of its font and 8.
    TcxCanvas* canvas = GetCanvas();
    canvas->Font()->Assign(GetStyle()->Font());
    NewHeight = canvas->TextHeight("Wg") + 8;
  }
  return allowed;
}

void TcxCustomProgressBar::WMEraseBkgnd(TMessage& Message) {
  if (GetActiveBarProperties()->Transparent()) {
    cxDrawParentBackground(this, reinterpret_cast<HDC>(Message.WParam), true);
    // A nonzero result tells Windows that the background has been erased, so it does not erase
    // again.
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

// ---------------------------------------------------------------------------------------
// TcxFilterProgressBarHelper.

RTL_IMPLEMENT_CLASS(TcxFilterProgressBarHelper)

TcxFilterProgressBarHelper* TcxFilterProgressBarHelper::Instance() {
  // Created on the first call and shared from then on, so Finalize unregisters the same object
  // that Initialize registered.
  static TcxFilterProgressBarHelper instance;
  return &instance;
}

TClass TcxFilterProgressBarHelper::GetValueEditorClass() { return TcxSpinEdit::StaticClass(); }

void TcxFilterProgressBarHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                            TcxCustomEditProperties* AEditProperties,
                                                            bool AKeepButtons) {
  TcxFilterSpinEditHelper::PrepareValueEditProperties(AProperties, AEditProperties, AKeepButtons);
  // Comes after the inherited preparation so that the limits are applied last. Properties of
  // another kind get no limits.
  if (auto* bar = dynamic_cast<TcxCustomProgressBarProperties*>(AEditProperties)) cxPrepareRangeSpin(AProperties, bar->Min(), bar->Max());
}

namespace cxProgressBarUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxProgressBarProperties::StaticClass(),
                                  cxGetResourceString(&scxEditRegProgressBar));
  // There may be no filter controller; the editor is then registered without a filter helper.
  if (TcxFilterEditsController* controller = cxGetFilterEditsController())
    controller->Register(TcxProgressBarProperties::StaticClass(), TcxFilterProgressBarHelper::Instance());
}

void Finalize() {
  if (TcxFilterEditsController* controller = cxGetFilterEditsController())
    controller->Unregister(TcxProgressBarProperties::StaticClass(), TcxFilterProgressBarHelper::Instance());
  // The registry is asked for just while the properties list exists, since this runs during
  // shutdown.
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxProgressBarProperties::StaticClass());
}

}  // namespace cxProgressBarUnit
