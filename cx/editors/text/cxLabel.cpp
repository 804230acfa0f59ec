// The label editor.
#include "cx/editors/text/cxLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cx/editors/cxEditUtils.h"
#include "cx/editors/support/cxExtEditUtils.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/dxThemeManager.h"
#include "cx/foundation/dxUxTheme.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr double pi = 3.14159265358979323846;

// Brings an angle into 0..359, negative ones included: -90 % 360 is -90, plus 360 is 270, and the
// last modulo leaves 270. A full turn comes out as 0, which the callers take as flat text.
Integer normalizedAngle(Integer AAngle) { return (AAngle % 360 + 360) % 360; }

// Reads the metrics of the font selected in ADC at the time of the call, so the wanted font must
// be selected first. If the metrics cannot be read, the zeroed structure makes the answer false
// and the text is handled as flat.
bool isTrueType(HDC ADC) {
  TEXTMETRICA metrics{};
  GetTextMetricsA(ADC, &metrics);
  return (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

Integer signOf(Integer AValue) { return AValue > 0 ? 1 : (AValue < 0 ? -1 : 0); }

// The colour at step i of n from AFrom to ATo, per byte of the resolved colours.
TColor blendColor(TColor AFrom, TColor ATo, Integer I, Integer N) {
  // N must not be 0. At I == N the result is ATo itself. For a channel going from 200 to 100 in 4
  // steps, step 1 gives 1 * -100 / 4 + 200 = 175.
  const COLORREF from = ColorToRGB(AFrom);
  const COLORREF to = ColorToRGB(ATo);
  auto channel = [&](Integer AShift) -> COLORREF {
    const double c1 = (from >> AShift) & 0xFF;
    const double c2 = (to >> AShift) & 0xFF;
    const Integer value = static_cast<Integer>(std::trunc(I * (c2 - c1) / N + c1));
    return static_cast<COLORREF>(value & 0xFF) << AShift;
  };
  return static_cast<TColor>(channel(0) | channel(8) | channel(16));
}

// The raised and lowered faces need room for their offset copies: one pixel for small
// fonts, two from 12 points on.
Integer styleExtra(TcxLabelStyle AStyle, Integer AFontSize) {
  // The room returned here is used twice: GetEditContentSize adds it to the label's size, and
  // render starts the depth copies beyond it. A change to the offsets of the raised and lowered
  // faces in render has to be matched here.
  if (AStyle != cxlsRaised && AStyle != cxlsLowered) return 0;
  return AFontSize < 12 ? 1 : 2;
}

// Paints AControl (a windowed control) into ADC as it shows on the screen, its non-client
// edge first, then its windowed children over it; ADC's origin is AControl's window origin.
void paintWindowedCopy(TWinControl* AControl, HDC ADC) {
  // A control without a window is left out, as there is nothing to send the paint messages to.
  if (!AControl->HandleAllocated()) return;
  HWND window = AControl->WindowHandle();
  RECT windowRect;
  GetWindowRect(window, &windowRect);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  const int saved = SaveDC(ADC);
  ScopeExit restore([&] { RestoreDC(ADC, saved); });
  RECT frame{0, 0, windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
  const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);
  const LONG style = GetWindowLongA(window, GWL_STYLE);
  if (exStyle & WS_EX_CLIENTEDGE)
    DrawEdge(ADC, &frame, EDGE_SUNKEN, BF_RECT);
  else if (style & WS_BORDER)
    DrawEdge(ADC, &frame, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MONO);
  // Moves the origin from the window corner to the client corner, because the control paints in
  // client coordinates. With a client area 2 pixels inside the window the origin becomes -2, so
  // that client point 0 lands on pixel 2, inside the edge drawn above.
  OffsetWindowOrgEx(ADC, -(client.x - windowRect.left), -(client.y - windowRect.top), nullptr);
  {
    // While csPaintCopy is set a control can tell that it paints into a foreign device context; a
    // transparent label then draws straight onto it (see DrawLabel). The former state comes back
    // at the end of the block, even if painting throws.
    const TControlState state = AControl->ControlState();
    ScopeExit restoreState([&] { AControl->SetControlState(state); });
    TControlState copying = state;
    copying.Include(csPaintCopy);
    AControl->SetControlState(copying);
    // Both messages carry the device context in WParam, and the erase goes first, so that the
    // control's content lands on its background.
    SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ADC), 0);
    SendMessageA(window, WM_PAINT, reinterpret_cast<WPARAM>(ADC), 0);
  }
  for (Integer i = 0; i < AControl->ControlCount(); ++i) {
    auto* child = dynamic_cast<TWinControl*>(AControl->Controls(i));
    if (!child || !child->Visible()) continue;
    // Each child gets its own saved state, so its origin shift is undone before the next child.
    // The shifts add up through the recursion, which places grandchildren relative to their own
    // parent.
    const int childSaved = SaveDC(ADC);
    ScopeExit childRestore([&] { RestoreDC(ADC, childSaved); });
    OffsetWindowOrgEx(ADC, -child->Left(), -child->Top(), nullptr);
    paintWindowedCopy(child, ADC);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxCustomLabelProperties.

RTL_IMPLEMENT_CLASS(TcxCustomLabelProperties)

RTL_BEGIN_CLASS(TcxLabelProperties)
  using T = TcxLabelProperties;
  b.Property("Alignment", &T::GetAlignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  PUBLISH(Angle).Default(0);
  PUBLISH(Depth).Default(0);
  b.Property("Glyph", &T::Glyph, &T::SetGlyph).Stored(&T::IsGlyphStored);
  PUBLISH(LabelEffect).Default(cxleNormal);
  PUBLISH(LabelStyle).Default(cxlsNormal);
  PUBLISH(Orientation).Default(cxoRightBottom);
  PUBLISH(PenWidth).Default(1);
  PUBLISH(ShadowedColor).Default(clGrayText);
  // Not stored: the property can be set, but it is not written out with the label.
  PUBLISH(ShowEndEllipsis).Stored(false);
  PUBLISH(Transparent).Default(false);
  PUBLISH(WordWrap).Default(false);
RTL_END_CLASS

TcxCustomLabelProperties::~TcxCustomLabelProperties() { FreeAndNil(FGlyph); }

// A source of another class passes on just what the base class can copy. A label source is copied
// property by property within one update bracket, so the setters' change notices are held together
// until the end.
void TcxCustomLabelProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomLabelProperties*>(Source);
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  UpdateLock<TcxCustomLabelProperties> bracket(this);
  TcxCustomEditProperties::Assign(Source);
  SetLabelEffect(source->LabelEffect());
  SetLabelStyle(source->LabelStyle());
  SetOrientation(source->Orientation());
  SetDepth(source->Depth());
  SetShadowedColor(source->ShadowedColor());
  SetAngle(source->Angle());
  SetPenWidth(source->PenWidth());
  // Reads the field, not Glyph(), which would create an empty bitmap in the source. A null field
  // makes SetGlyph free this object's bitmap too, so "no glyph" is copied as such.
  SetGlyph(source->FGlyph);
  SetWordWrap(source->WordWrap());
  SetTransparent(source->Transparent());
}

// Gives the size of the depth along each axis, without a direction: Depth 4 gives (4, 0) for
// cxoLeft as well as cxoRight, and (4, 4) for the corner orientations. render applies the sign
// from the orientation, while GetEditContentSize needs just the extra room.
void TcxCustomLabelProperties::GetDepthOffset(TPoint& P) {
  P = TPoint{0, 0};
  if (FLabelEffect == cxleNormal) return;
  switch (FOrientation) {
    case cxoLeft:
    case cxoRight:
      P = TPoint{FDepth, 0};
      break;
    case cxoTop:
    case cxoBottom:
      P = TPoint{0, FDepth};
      break;
    default:
      P = TPoint{FDepth, FDepth};
      break;
  }
}

TClass TcxCustomLabelProperties::GetEditClass() { return TcxLabel::StaticClass(); }
TClass TcxCustomLabelProperties::GetViewDataClass() { return TcxCustomLabelViewData::StaticClass(); }
TClass TcxCustomLabelProperties::GetViewInfoClass() { return TcxCustomLabelViewInfo::StaticClass(); }
TClass TcxCustomLabelProperties::GetStyleClass() { return TcxLabelEditStyle::StaticClass(); }

void TcxCustomLabelProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool) {
  // The earlier lock state is kept and put back, so that a call made while changes are already
  // locked does not unlock them on return.
  const bool locked = IsChangeLocked();
  SetChangeLocked(true);
  ScopeExit unlock([&] { SetChangeLocked(locked); });
  ADisplayValue = Variant(cxVarIsBlank(AEditValue) ? std::string() : AEditValue.AsString());
}

void TcxCustomLabelProperties::GetDisplayText(const Variant& AEditValue, std::string& AText) {
  Variant display;
  ConvertEditToDisplayValue(AEditValue, display, false);
  AText = display.AsString();
}

// The bitmap is made at the first request and belongs to this object. Code that just wants to know
// whether there is a glyph should ask HasGlyph, as Calculate does, since calling this creates one.
// Later edits of the bitmap are reported through glyphChanged.
TBitmap* TcxCustomLabelProperties::Glyph() {
  if (!FGlyph) {
    FGlyph = new TBitmap();
    FGlyph->SetOnChange(TNotifyEvent(this, &TcxCustomLabelProperties::glyphChanged));
  }
  return FGlyph;
}

// The picture is copied into the object's own bitmap and the caller keeps Value. Null drops the
// bitmap, so pointers obtained earlier from Glyph() are no longer valid.
void TcxCustomLabelProperties::SetGlyph(TBitmap* Value) {
  if (Value)
    Glyph()->Assign(Value);
  else
    FreeAndNil(FGlyph);
  Changed();
}

// ---------------------------------------------------------------------------------------
// TcxLabelEditStyle.

RTL_IMPLEMENT_CLASS(TcxLabelEditStyle)

void TcxLabelEditStyle::RestoreDefaults() {
  // After the reset a label goes back to its parent's colour, unless the active style controller
  // assigns a colour, which then stays in force. controllerColor just receives the lookup's
  // output; its value is not used.
  TcxEditStyle::RestoreDefaults();
  TcxCustomEdit* edit = GetOwnerEdit();
  if (!edit) return;
  TColor controllerColor;
  TcxStyleController* controller = ActiveStyleController();
  const bool controllerAssignsColor =
      controller && controller->Style() && controller->Style()->FindAssignedColor(controllerColor);
  if (!controllerAssignsColor) edit->SetParentColor(true);
}

// ---------------------------------------------------------------------------------------
// TcxCustomLabelViewInfo.

RTL_IMPLEMENT_CLASS(TcxCustomLabelViewInfo)

TcxCustomLabelViewInfo::TcxCustomLabelViewInfo()
    : FAlignment(std::make_unique<TcxEditAlignment>(nullptr)), FBitmap(std::make_unique<TBitmap>()) {}
TcxCustomLabelViewInfo::~TcxCustomLabelViewInfo() = default;

// The background colour is painted into the cached bitmap, so a change has to mark the bitmap for
// rendering again.
void TcxCustomLabelViewInfo::SetBackgroundColor(TColor Value) {
  TcxCustomTextEditViewInfo::SetBackgroundColor(Value);
  Dirty = true;
}

// The rectangles must move by the same amount: paintParentBackground relies on the distance
// between LabelRect and Bounds to find the label's place in the parent.
void TcxCustomLabelViewInfo::MoveBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::MoveBy(DX, DY);
  OffsetRect(&TextRect, DX, DY);
  OffsetRect(&LabelRect, DX, DY);
  OffsetRect(&Bounds, DX, DY);
  // A transparent label's bitmap holds what lies behind it, and that differs at the new place.
  if (Transparent) Dirty = true;
}

void TcxCustomLabelViewInfo::Draw(TcxCanvas* ACanvas) {
  cxDrawEdit(ACanvas, this, true);
  DrawLabel(ACanvas);
}

// Paints through a cached bitmap, rendered again when the label is dirty, transparent, moved or
// resized, and otherwise copied as it is. A native standalone label uses the content rectangle of
// the edit theme; if the theme cannot give one, LabelRect stays in use.
void TcxCustomLabelViewInfo::DrawLabel(TcxCanvas* ACanvas) {
  TRect R = LabelRect;
  if (!IsInplace && Native) {
    TdxTheme theme = dxGetThemeHandle(totEdit);
    if (theme) {
      RECT content;
      if (SUCCEEDED(dxGetThemeBackgroundContentRect(theme, ACanvas->Handle(), 1, 1, &Bounds, &content))) R = content;
    }
  }
  const Integer width = R.right - R.left;
  const Integer height = R.bottom - R.top;
  // An empty rectangle ends here, before a bitmap of zero or negative size would be asked for.
  if (width <= 0 || height <= 0) return;
  // When a transparent label is painted as part of a copy, it draws directly on the target. What
  // is already there serves as its background, so no bitmap is placed over it, and the device
  // context is restored afterwards.
  if (!IsInplace && Transparent && EditControl && EditControl->ControlState().Contains(csPaintCopy)) {
    const int saved = SaveDC(ACanvas->Handle());
    ScopeExit restore([&] { RestoreDC(ACanvas->Handle(), saved); });
    render(ACanvas->Canvas(), R, ACanvas, R);
    return;
  }
  // Transparent is among the conditions because what lies behind the label can change without the
  // label being told; an opaque label relies on Dirty, its offset and its size.
  const TPoint offset{Bounds.left, Bounds.top};
  if (offset.x != FRenderedOffset.x || offset.y != FRenderedOffset.y || Dirty || Transparent ||
      FBitmap->Width() != width || FBitmap->Height() != height) {
    FBitmap->SetSize(width, height);
    render(FBitmap->Canvas(), TRect{0, 0, width, height}, ACanvas, R);
    Dirty = false;
    FRenderedOffset = offset;
  }
  BitBlt(ACanvas->Handle(), R.left, R.top, width, height, FBitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// Builds the background of a standalone transparent label: the parent paints itself into ADC, then
// the windowed siblings beneath the label are painted over that. Without a parent window nothing
// is drawn.
void TcxCustomLabelViewInfo::paintParentBackground(HDC ADC, const TRect& R) {
  TWinControl* parent = EditControl ? EditControl->Parent() : nullptr;
  if (!parent || !parent->HandleAllocated()) return;
  // The bitmap's R shows the parent's client area at the label rectangle's place.
  const Integer originX = EditPosition.x + LabelRect.left - Bounds.left - R.left;
  // With the editor at (10, 20), a label rectangle 2 pixels inside its bounds and R at (0, 0), the
  // origin is (12, 22): that point of the parent lands on the bitmap's first pixel.
  const Integer originY = EditPosition.y + LabelRect.top - Bounds.top - R.top;
  const int saved = SaveDC(ADC);
  ScopeExit restore([&] { RestoreDC(ADC, saved); });
  OffsetWindowOrgEx(ADC, originX, originY, nullptr);
  SendMessageA(parent->WindowHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(ADC), 0);
  SendMessageA(parent->WindowHandle(), WM_PAINT, reinterpret_cast<WPARAM>(ADC), 0);
  const TRect area{EditPosition.x, EditPosition.y, EditPosition.x + EditControl->Width(),
                   EditPosition.y + EditControl->Height()};
  for (Integer i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    // The walk stops at the label itself. Controls after it in the list lie above it, and must not
    // show up in its background.
    if (control == EditControl) break;
    auto* sibling = dynamic_cast<TWinControl*>(control);
    if (!sibling || !sibling->Visible()) continue;
    const TRect siblingArea = sibling->BoundsRect();
    RECT overlap;
    // Siblings that do not touch the editor's area are skipped, which spares painting whole
    // windows for nothing.
    if (!IntersectRect(&overlap, &area, &siblingArea)) continue;
    const int siblingSaved = SaveDC(ADC);
    ScopeExit siblingRestore([&] { RestoreDC(ADC, siblingSaved); });
    OffsetWindowOrgEx(ADC, -sibling->Left(), -sibling->Top(), nullptr);
    paintWindowedCopy(sibling, ADC);
  }
}

// Paints the label in layers: background, depth copies, then the face in its style. ACanvas is
// either the cached bitmap or, for a paint copy, the target itself, so the brush and pen settings
// changed here are put back for later users.
void TcxCustomLabelViewInfo::render(TCanvas* ACanvas, TRect R, TcxCanvas* ATarget, const TRect& ATargetRect) {
  HDC dc = ACanvas->Handle();
  const bool paintCopy = EditControl && EditControl->ControlState().Contains(csPaintCopy);
  // Background.
  if (Transparent && (!IsInplace || !Focused)) {
    if (IsInplace)
      BitBlt(dc, R.left, R.top, R.right - R.left, R.bottom - R.top, ATarget->Handle(), ATargetRect.left,
             ATargetRect.top, SRCCOPY);
    else if (!paintCopy)
      paintParentBackground(dc, R);
  } else {
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(BackgroundColor);
    ACanvas->FillRect(R);
  }
  if (IsInplace || Native) {
    // R is adjusted after the background is done, so that the background still covers the whole
    // rectangle and just the text keeps the margins.
    const TRect margins = cxLookupTextMargins(FAlignment->Horz(), IsInplace);
    R = inflateSides(R, margins.left, margins.top, -margins.right, -margins.bottom);
  }

  // The font, turned when it is TrueType.
  TFont styleFont;
  if (Font) styleFont.Assign(Font);
  const bool trueType = cxSelectRotatedFont(ACanvas, &styleFont, Angle);
  // A font that cannot be turned is drawn flat whatever Angle says; GetEditContentSize makes the
  // same choice, so that size and drawing agree.
  const Integer angle = trueType ? normalizedAngle(Angle) : 0;
  const Integer fontSize = ACanvas->Font()->Size();
  // The turned text goes out through ExtTextOutA, which gives accelerator marks no meaning and
  // would print them. The flat path passes Text with its marks to the formatter.
  const std::string plain = cxRemoveAccelChars(Text);
  const Integer dx = DepthOffset.x;
  const Integer dy = DepthOffset.y;

  // The text origin: a turned text is centred in the label rectangle.
  TPoint origin{0, 0};
  if (angle != 0) {
    RECT measure{R.left, R.top, R.right - dx, R.bottom - dy};
    // Measured with the plain font: the turned one reports the same run length.
    TFont flat;
    if (Font) flat.Assign(Font);
    // A canvas of its own is used for measuring, so that the turned font selected in ACanvas is
    // not disturbed.
    TBitmap probe;
    probe.SetSize(1, 1);
    probe.Canvas()->Font()->Assign(&flat);
    probe.Canvas()->RequiredState({csHandleValid, csFontValid});
    ::DrawTextA(probe.Canvas()->Handle(), plain.c_str(), static_cast<int>(plain.size()), &measure,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
    const double w = measure.right - measure.left;
    const double h = measure.bottom - measure.top;
    const double c = std::cos(angle * pi / 180);
    const double s = std::sin(angle * pi / 180);
    // ExtTextOutA takes the text's own top left corner, which turns with it, so the turned half
    // width and half height are subtracted from the centre. For 90 degrees, a 100 by 100 rectangle
    // and text of 60 by 20, the origin is (50 - 10, 50 + 30) = (40, 80), and the text runs up from
    // 80 to 20.
    origin.x = static_cast<Integer>(std::nearbyint((R.left + R.right - dx) / 2.0 - c * w / 2 - s * h / 2));
    origin.y = static_cast<Integer>(std::nearbyint((R.top + R.bottom - dy) / 2.0 + s * w / 2 - c * h / 2));
  }

  TcxCanvas canvas(ACanvas);
  const Integer formatFlags =
      cxMakeTextFlags(0, FAlignment->Horz(), FAlignment->Vert(), true, false, 0, WordWrap,
                      (TextFlags & DT_END_ELLIPSIS) != 0 && IsInplace);
  // P means two things: for turned text it is the absolute starting point, for flat text a shift
  // of the box inside R. origin follows the same rule, starting as the computed corner or as (0,
  // 0), so the code below can add offsets to it in both cases.
  auto drawCaption = [&](const TPoint& P, TColor AColor) {
    ACanvas->Brush()->SetStyle(bsClear);
    if (angle != 0) {
      // The turned font's handle is the canvas font's own: its colour goes to the device
      // context, so that the font is not made again unturned.
      ACanvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
      SetTextColor(dc, ColorToRGB(AColor));
      SetBkMode(dc, TRANSPARENT);
      ExtTextOutA(dc, P.x, P.y, 0, nullptr, plain.c_str(), static_cast<UINT>(plain.size()), nullptr);
    } else {
      ACanvas->Font()->SetColor(AColor);
      // The depth is taken off the right and bottom before shifting. With R 100 wide and a depth
      // of 4, the box is 0..96 at P.x = 0 and 4..100 at P.x = 4, so the farthest copy still fits.
      TRect box{R.left + P.x, R.top + P.y, R.right - dx + P.x, R.bottom - dy + P.y};
      canvas.DrawFormattedText(Text, box, formatFlags, true);
    }
  };
  const bool hasGlyph = Glyph && Glyph->Width() > 0 && Glyph->Height() > 0;
  // The face: the glyph through the letters' shape, or the caption in the text colour.
  auto drawFace = [&](const TPoint& P, bool ACaption) {
    // The glyph needs the letters' outlines as a clip region, so it is used with TrueType fonts.
    // Otherwise the caption is drawn, or nothing when ACaption is false. The saved state removes
    // the clip again, which would cut off later drawing.
    if (hasGlyph && trueType) {
      const int saved = SaveDC(dc);
      ScopeExit restore([&] { RestoreDC(dc, saved); });
      BeginPath(dc);
      drawCaption(P, TextColor);
      EndPath(dc);
      SelectClipPath(dc, RGN_COPY);
      canvas.FillRectangle(R, Glyph);
    } else if (ACaption) {
      drawCaption(P, TextColor);
    }
  };

  // The depth copies, from the far one to the one beside the face.
  const Integer extra = styleExtra(LabelStyle, fontSize);
  TPoint step{0, 0};
  if (LabelEffect != cxleNormal && Depth != 0) {
    // For right and bottom orientations the copies start at the far side and step back to the
    // face; for the others they start at the origin and the face ends up shifted by the depth.
    // Extrude with Depth 4 to cxoRight draws at 4, 3, 2, 1 and leaves the face at 0; to cxoLeft it
    // draws at 0, 1, 2, 3 with the face at 4.
    step = DepthOffset;
    if (Orientation == cxoRight || Orientation == cxoRightTop || Orientation == cxoRightBottom) {
      origin.x += extra + dx;
      step.x = -step.x;
    }
    if (Orientation == cxoBottom || Orientation == cxoLeftBottom || Orientation == cxoRightBottom) {
      origin.y += extra + dy;
      step.y = -step.y;
    }
    // These two effects advance one pixel at a time and so draw Depth copies. Any other effect
    // keeps the full offset as its step, which gives a single copy at the far end.
    if (LabelEffect == cxleFun || LabelEffect == cxleExtrude) step = TPoint{signOf(step.x), signOf(step.y)};
    const Integer unit = std::abs(step.x != 0 ? step.x : step.y);
    // A zero offset gives a count of 0, which avoids the division and skips the copies.
    const Integer count = unit == 0 ? 0 : Depth / unit;
    for (Integer i = 1; i <= count; ++i) {
      // cxleFun fades from near the background at the far copy to the full ShadowedColor at the
      // last one, where i equals count.
      const TColor color =
          LabelEffect == cxleFun ? blendColor(BackgroundColor, ShadowedColor, i, count) : ShadowedColor;
      drawCaption(origin, color);
      origin.x += step.x;
      origin.y += step.y;
    }
  }
  // Takes back the room added before the loop. It kept the depth copies clear of the raised or
  // lowered face, which itself starts at the unshifted origin.
  if (step.x < 0) origin.x -= extra;
  if (step.y < 0) origin.y -= extra;

  switch (LabelStyle) {
    case cxlsNormal:
      drawFace(origin, true);
      break;
    case cxlsRaised:
      // The order matters, since each layer covers the one before: highlight at the upper left,
      // shadow two pixels lower right for larger fonts, and the face between them on top.
      drawCaption(origin, clBtnHighlight);
      if (fontSize >= 12) drawCaption(TPoint{origin.x + 2, origin.y + 2}, clBtnShadow);
      drawFace(TPoint{origin.x + 1, origin.y + 1}, true);
      break;
    case cxlsLowered:
      // The lowered face swaps the two colours, with the shadow at the upper left and the
      // highlight at the lower right.
      if (fontSize >= 12) drawCaption(origin, clBtnShadow);
      drawCaption(TPoint{origin.x + 2, origin.y + 2}, clBtnHighlight);
      drawFace(TPoint{origin.x + 1, origin.y + 1}, true);
      break;
    case cxlsOutLine:
      // With a TrueType font the inside of the letters is filled just when there is a glyph, and
      // the outline is stroked below. Other fonts get the plain caption instead.
      drawFace(origin, !trueType);
      if (trueType) {
        BeginPath(dc);
        drawCaption(origin, TextColor);
        EndPath(dc);
        ACanvas->Pen()->SetStyle(psSolid);
        ACanvas->Pen()->SetColor(TextColor);
        ACanvas->Pen()->SetWidth(PenWidth);
        // StrokePath uses the pen selected in the device context, so the canvas has to select the
        // new pen before the call.
        ACanvas->RequiredState({csHandleValid, csPenValid});
        StrokePath(dc);
        ACanvas->Pen()->SetWidth(1);
      }
      break;
  }
  // drawCaption leaves the brush clear; a solid one is put back for whoever uses the canvas next.
  ACanvas->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------
// TcxCustomLabelViewData.

RTL_IMPLEMENT_CLASS(TcxCustomLabelViewData)

Integer TcxCustomLabelViewData::GetDrawTextFlags() {
  // Word wrap is dropped for a turned label, as turned text is drawn in a single line.
  TcxCustomLabelProperties* p = labelProperties();
  TcxEditAlignment* alignment = p->GetAlignment();
  return cxMakeTextFlags(0, alignment->Horz(), alignment->Vert(), false, true, 0,
                         p->WordWrap() && p->Angle() % 360 == 0, (PaintOptions & epoShowEndEllipsis) != 0);
}

void TcxCustomLabelViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                       TcxMouseButton AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                       bool AIsMouseEvent) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  constexpr Integer measuring = INT_MAX;
  // Bounds of INT_MAX come from in-place measuring, where there is no real rectangle to lay out.
  // The label's own fields then keep their earlier values.
  if (IsInplace() && (ABounds.right == measuring || ABounds.bottom == measuring)) return;
  auto* vi = static_cast<TcxCustomLabelViewInfo*>(AViewInfo);
  TcxCustomLabelProperties* p = labelProperties();
  vi->TextFlags = GetDrawTextFlags();
  vi->Native = NativeStyle && EditBorderStyle != ebsNone;
  // In place the property is not applied here, and the view info keeps the value it already has.
  if (!IsInplace()) vi->Transparent = p->Transparent();
  // The view info borrows this font, as it does the glyph below; neither is its own to free.
  vi->Font = GetStyle()->Font();
  vi->Alignment()->Assign(p->GetAlignment());
  vi->LabelEffect = p->LabelEffect();
  vi->LabelStyle = p->LabelStyle();
  vi->Orientation = p->Orientation();
  vi->Depth = p->Depth();
  vi->ShadowedColor = p->ShadowedColor();
  vi->Angle = p->Angle();
  vi->PenWidth = p->PenWidth();
  vi->WordWrap = p->WordWrap();
  vi->Glyph = p->HasGlyph() ? p->Glyph() : nullptr;
  p->GetDepthOffset(vi->DepthOffset);
  // A standalone or focused label shows the control's caption. Other in-place cells keep the text
  // that PrepareDrawValue set from the cell's value.
  if (Edit && (!IsInplace() || Focused)) vi->Text = Edit->Caption();
  vi->TextRect = vi->ClientRect;
  vi->LabelRect = vi->ClientRect;
  InflateRect(&vi->LabelRect, -vi->BorderWidth, -vi->BorderWidth);
  vi->EditControl = Edit;
  // Recorded for paintParentBackground, which needs the editor's place in its parent; a move
  // therefore has to be followed by a new calculation.
  vi->EditPosition = Edit ? TPoint{Edit->Left(), Edit->Top()} : TPoint{0, 0};
  vi->Dirty = true;
}

void TcxCustomLabelViewData::PrepareDrawValue(TcxCanvas*, const Variant& AEditValue,
                                              TcxCustomEditViewInfo* AViewInfo) {
  std::string text;
  labelProperties()->GetDisplayText(AEditValue, text);
  static_cast<TcxCustomLabelViewInfo*>(AViewInfo)->Text = text;
}

// Measures the text, turns the measured box if needed, then adds the room for style and depth that
// render will use. The two must stay in step, or the drawn text is cut off.
TSize TcxCustomLabelViewData::GetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                 const TcxEditSizeProperties& AEditSizeProperties) {
  TcxCustomLabelProperties* p = labelProperties();
  std::string text;
  p->GetDisplayText(AEditValue, text);
  // A blank stands in for empty text, so that the label keeps the height of a line.
  if (text.empty()) text = " ";
  TCanvas* canvas = ACanvas->Canvas();
  // An in-place style without a font measures in the default font, as the label draws.
  TFont defaultFont;
  canvas->Font()->Assign(GetStyle()->Font() ? GetStyle()->Font() : &defaultFont);
  // The font must be selected in the device context before isTrueType and DrawTextA look at it.
  canvas->RequiredState({csHandleValid, csFontValid});
  const Integer angle = isTrueType(canvas->Handle()) ? normalizedAngle(p->Angle()) : 0;
  TPoint depth;
  p->GetDepthOffset(depth);
  const Integer extra = styleExtra(p->LabelStyle(), canvas->Font()->Size());
  const TSize inset = cxGetEditTextPadding(this);

  // A label aligned in its parent takes the parent's width or height.
  Integer width = AEditSizeProperties.Width;
  Integer alignedHeight = -1;
  bool alignsWidth = false;
  bool alignsHeight = false;
  if (Edit && Edit->Parent()) {
    const TAlign align = Edit->Align();
    const TRect extent = GetEditExtent(Edit->GetViewInfo());
    alignsWidth = align == alTop || align == alBottom || align == alClient;
    alignsHeight = align == alLeft || align == alRight || align == alClient;
    if (alignsWidth) width = Edit->Width() - extent.left - extent.right;
    if (alignsHeight) alignedHeight = Edit->Height() - extent.top - extent.bottom;
  }
  bool wrap = p->WordWrap() && angle == 0;
  RECT measure{0, 0, width, std::max<Integer>(alignedHeight, 0)};
  // Room for style and depth is taken off before wrapping and added back at the end. With a width
  // of 100, extra 2 and depth 4, lines break at 94 and a full line brings the size back to 100.
  if (width >= 0) {
    measure.right -= extra + depth.x;
    if (IsInplace()) measure.right -= inset.cx;
  } else if (IsInplace()) {
    // Without a given width an in-place label has nothing to wrap to, so it is measured unwrapped.
    wrap = false;
  }
  const std::string measured = angle != 0 ? cxRemoveAccelChars(text) : text;
  UINT flags = DT_CALCRECT | DT_LEFT | DT_TOP;
  if (angle != 0) flags |= DT_NOPREFIX;
  if (wrap) flags |= DT_WORDBREAK;
  DrawTextA(canvas->Handle(), measured.c_str(), static_cast<int>(measured.size()), &measure, flags);
  Integer w = measure.right - measure.left;
  Integer h = measure.bottom - measure.top;
  if (angle != 0) {
    const double c = std::cos(angle * pi / 180);
    const double s = std::sin(angle * pi / 180);
    // Size of the upright box around the turned text, rounded to the nearest pixel. Text of 60 by
    // 20 becomes 20 by 60 at 90 degrees and 57 by 57 at 45. The absolute values keep it positive
    // in every quadrant.
    const Integer turnedW = static_cast<Integer>(std::trunc(std::fabs(w * c) + std::fabs(h * s) + 0.5));
    const Integer turnedH = static_cast<Integer>(std::trunc(std::fabs(w * s) + std::fabs(h * c) + 0.5));
    w = turnedW;
    h = turnedH;
  }
  TSize size{w + extra + depth.x, h + extra + depth.y};
  if (IsInplace()) {
    size.cx += inset.cx;
    size.cy += inset.cy;
  }
  // In an aligned direction the parent decides the size, so the measured value is replaced last,
  // after the insets are added.
  if (alignsWidth) size.cx = width;
  if (alignsHeight) size.cy = alignedHeight;
  return size;
}

// ---------------------------------------------------------------------------------------
// TcxCustomLabel.

RTL_BEGIN_CLASS(TcxLabel)
  using T = TcxLabel;
  publishPlacement(b);
  PUBLISH(AutoSize).Default(true);
  PUBLISH(Caption);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(FocusControl);
  PUBLISH(ParentColor).Default(true);
  publishParentFlags(b);
  PUBLISH(PopupMenu);
  b.Property("Properties", &T::Properties, &T::SetProperties);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(Style);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  PUBLISH(OnDblClick);
  publishDragEvents(b);
  publishMouseEvents(b);
  PUBLISH(OnMouseEnter);
  PUBLISH(OnMouseLeave);
RTL_END_CLASS

RTL_BEGIN_CLASS(TcxCustomLabel)
  b.Message(CM_TEXTCHANGED, &TcxCustomLabel::CMTextChanged);
  b.Message(CM_DIALOGCHAR, &TcxCustomLabel::CMDialogChar);
  b.Message(CM_PARENTCOLORCHANGED, &TcxCustomLabel::CMParentColorChanged);
  b.Message(WM_LBUTTONUP, &TcxCustomLabel::WMLButtonUp);
  b.Message(WM_WINDOWPOSCHANGED, &TcxCustomLabel::WMWindowPosChanged);
RTL_END_CLASS

TcxCustomLabel::TcxCustomLabel(TComponent* AOwner) : TcxCustomEdit(AOwner) {
  controlStyle_.Exclude(csAcceptsControls);
  controlStyle_.Exclude(csCaptureMouse);
  if (!IsInplace()) SetParentColor(true);
  SetBounds(Left(), Top(), 121, 21);
}

// Clearing the focus control takes this label off that control's notification list, so it is not
// notified after its own destruction.
TcxCustomLabel::~TcxCustomLabel() { SetFocusControl(nullptr); }

TClass TcxCustomLabel::GetPropertiesClass() { return TcxLabelProperties::StaticClass(); }

// The label registers with the control to learn of its destruction, and leaves the former
// control's list first. A label cannot be its own focus control; such a call changes nothing.
void TcxCustomLabel::SetFocusControl(TWinControl* Value) {
  if (Value == this || Value == FFocusControl) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TcxCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomEdit::Notification(AComponent, Operation);
  // The control is being destroyed, so the pointer is dropped before CMDialogChar could use it.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

// Value and caption mirror each other: this method copies the value to the caption, and
// CMTextChanged copies the caption to the value. FSyncingFromCaption is set during either copy, so
// that the answering change stops at once instead of going round.
void TcxCustomLabel::InternalSetEditValue(const Variant& Value) {
  TcxCustomEdit::InternalSetEditValue(Value);
  if (FSyncingFromCaption) return;
  {
    // The caption follows the value; its change notice must not hand the text back.
    ScopedRestore<bool> syncing(FSyncingFromCaption);
    FSyncingFromCaption = true;
    SetCaption(cxVarIsBlank(Value) ? std::string() : Value.AsString());
  }
  RefreshAtCursor(false);
}

void TcxCustomLabel::PropertiesChanged(TObject* Sender) {
  // The text was made under the former properties; Calculate or PrepareDrawValue fills it in
  // again.
  GetLabelViewInfo()->Text.clear();
  TcxCustomEdit::PropertiesChanged(Sender);
}

void TcxCustomLabel::CMTextChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (FSyncingFromCaption) return;
  ScopedRestore<bool> syncing(FSyncingFromCaption);
  FSyncingFromCaption = true;
  SetInternalEditValue(Variant(Caption()));
  RefreshAtCursor(false);
  Invalidate();
}

void TcxCustomLabel::CMDialogChar(TMessage& Message) {
  if (!IsAccel(static_cast<Word>(Message.WParam), Caption())) {
    INHERITED_MESSAGE(Message);
    return;
  }
  // The accelerator moves the focus to the linked control, or beeps when there is none that can
  // take it. In both cases the result is 1, which marks the character as handled.
  if (FFocusControl && FFocusControl->CanFocus())
    FFocusControl->SetFocus();
  else
    MessageBeep(0);
  Message.Result = 1;
}

void TcxCustomLabel::CMParentColorChanged(TMessage& Message) {
  // A transparent label shows its parent's surface even when its own colour is not the parent's,
  // so it has to be rendered again here.
  if (GetActiveLabelProperties()->Transparent() && !ParentColor()) {
    GetLabelViewInfo()->Dirty = true;
    RefreshAtCursor(false);
    Invalidate();
  }
  INHERITED_MESSAGE(Message);
}

void TcxCustomLabel::WMLButtonUp(TMessage& Message) {
  // Set before the inherited handler runs, which turns the button's release into a click when it
  // finds this flag.
  controlState_.Include(csClicked);
  INHERITED_MESSAGE(Message);
}

void TcxCustomLabel::WMWindowPosChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // The inherited call comes first, so that the refresh works with the label's new position.
  // In-place labels and labels being destroyed are left out.
  if (!IsInplace() && GetActiveLabelProperties()->Transparent() && !IsDestroying()) {
    RefreshAtCursor(false);
    // A moved transparent label shows another part of its parent.
    Invalidate();
  }
}

namespace cxLabelUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxLabelProperties::StaticClass(), cxGetResourceString(&scxEditRegLabel));
  // The filter controller may be absent; the label is then registered as an editor alone.
  if (TcxFilterEditsController* controller = cxGetFilterEditsController())
    controller->Register(TcxLabelProperties::StaticClass(), TcxFilterTextEditHelper::Instance());
}

void Finalize() {
  if (TcxFilterEditsController* controller = cxGetFilterEditsController())
    controller->Unregister(TcxLabelProperties::StaticClass(), TcxFilterTextEditHelper::Instance());
  // The registry is asked for just while the properties list still exists, so that shutting down
  // in another order does not reach for it afterwards.
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxLabelProperties::StaticClass());
}

}  // namespace cxLabelUnit
