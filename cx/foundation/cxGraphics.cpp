/*
 * Paints through a wrapped class-library canvas and falls back on direct GDI calls for clipping,
 * text layout and greyed glyphs. Colours pass from the library's form to a plain RGB value before
 * GDI creates a brush or sets a pixel with them. Text flags are translated to DT_ bits, which both
 * drawing and measuring use, so a measured rectangle follows the same rules as the drawn text.
 * Solid brushes come from one shared cache that exists between Initialize and Finalize; it keeps
 * three parallel arrays in colour order and owns the handles it gives out. Several painting
 * methods leave the brush, font or copy mode changed, so callers should set what they need before
 * each step.
 */
#include "cx/foundation/cxGraphics.h"

#include <algorithm>
#include <memory>
#include "platform/rtl/UnitPtr.h"

// Left and top alignment have no branch because DT_LEFT and DT_TOP are zero. For example,
// cxAlignHCenter | cxSingleLine (4 + 64) becomes DT_NOPREFIX | DT_CENTER | DT_SINGLELINE.
UINT cxTextFlagsToDrawTextFlags(Integer AFlags) {
  UINT result = DT_NOPREFIX;
  if (AFlags & cxAlignRight) result |= DT_RIGHT;
  if (AFlags & cxAlignHCenter) result |= DT_CENTER;
  if (AFlags & cxAlignBottom) result |= DT_BOTTOM;
  if (AFlags & cxAlignVCenter) result |= DT_VCENTER;
  if (AFlags & cxSingleLine) result |= DT_SINGLELINE;
  if (AFlags & cxDontClip) result |= DT_NOCLIP;
  if (AFlags & cxExpandTabs) result |= DT_EXPANDTABS;
  // Prefix handling is on by default in DrawText, so the bit set at the start has to be taken out
  // again here; otherwise an ampersand would be drawn as it stands.
  if (AFlags & cxShowPrefix) result &= ~UINT(DT_NOPREFIX);
  if (AFlags & cxWordBreak) result |= DT_WORDBREAK | DT_EDITCONTROL;
  if (AFlags & cxShowEndEllipsis) result |= DT_END_ELLIPSIS;
  if (AFlags & cxDontPrint) result |= DT_CALCRECT;
  if (AFlags & cxShowPathEllipsis) result |= DT_PATH_ELLIPSIS;
  return result;
}

namespace {
Integer widthOf(const TRect& R) { return R.right - R.left; }
Integer heightOf(const TRect& R) { return R.bottom - R.top; }
// Resolves a system colour to its current RGB value and drops the top byte, which GDI would read
// as a palette marker.
COLORREF rgbOf(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)) & 0xFFFFFF; }
}  // namespace

// ---------------------------------------------------------------------------------------
// TcxRegion

RTL_IMPLEMENT_CLASS(TcxRegion)

TcxRegion::TcxRegion(const TRect& ABounds) : FRegionHandle(CreateRectRgnIndirect(&ABounds)) {}

TcxRegion::TcxRegion(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom)
    : FRegionHandle(CreateRectRgn(ALeft, ATop, ARight, ABottom)) {}

// Even an empty region needs a real handle, since CombineRgn and GetClipRgn write into an existing
// region and do not make one.
TcxRegion::TcxRegion() : FRegionHandle(CreateRectRgn(0, 0, 0, 0)) {}

// ARegion must not be null. With ADestroyRegion, which is the default, the caller must not touch
// ARegion after the call.
void TcxRegion::Combine(TcxRegion* ARegion, TcxRegionOperation AOperation, bool ADestroyRegion) {
  // Indexed by the operation, so the entries must stay in the order of TcxRegionOperation.
  static const int kModes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};
  // RGN_COPY copies the first source only, so a set has to pass ARegion there; the general call
  // below passes this region first, which would copy it onto itself. For roSubtract the same order
  // gives this minus ARegion.
  if (AOperation == roSet)
    CombineRgn(RegionHandle(), ARegion->RegionHandle(), nullptr, RGN_COPY);
  else
    CombineRgn(RegionHandle(), RegionHandle(), ARegion->RegionHandle(), kModes[AOperation]);
  if (ADestroyRegion) FreeObject(ARegion);
}

void TcxRegion::Offset(Integer DX, Integer DY) { OffsetRgn(RegionHandle(), DX, DY); }

bool TcxRegion::IsEmptyRegion() const {
  // The box is needed only for the call; the answer is in the return value. A failed query returns
  // ERROR, not NULLREGION, and so counts as not empty.
  RECT box;
  return GetRgnBox(RegionHandle(), &box) == NULLREGION;
}

TRect TcxRegion::BoundsRect() const {
  // Zeroed first, so a failed query gives 0,0,0,0 and not stack contents.
  RECT box{};
  GetRgnBox(RegionHandle(), &box);
  return box;
}

// ---------------------------------------------------------------------------------------
// TcxCanvas

RTL_IMPLEMENT_CLASS(TcxCanvas)

TPoint TcxCanvas::GetWindowOrg() const {
  POINT p{0, 0};
  GetWindowOrgEx(FCanvas->Handle(), &p);
  return p;
}

void TcxCanvas::SetBrushColor(TColor Value) {
  if (Brush()->Color() != Value) Brush()->SetColor(Value);
}

void TcxCanvas::FillRectangle(const TRect& R, TBitmap* ABitmap) {
  if (ABitmap == nullptr || ABitmap->Empty()) {
    FCanvas->FillRect(R);
    return;
  }
  // Both sizes are divisors below; the empty-bitmap test above comes first for that reason.
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  // The tile grid is anchored at the canvas origin, not at R, so that neighbouring fills
  // continue each other's pattern.
  for (Integer col = R.left / w; col * w < R.right; ++col)
    for (Integer row = R.top / h; row * h < R.bottom; ++row) {
      // With 8-pixel tiles and R starting at x = 10, the first column is 10 / 8 = 1 and spans 8 to
      // 16. The intersection keeps 10 to 16, and subtracting the tile's left gives source columns
      // 2 to 8, so the pattern keeps its phase at the cut edge.
      TRect tile{col * w, row * h, col * w + w, row * h + h};
      TRect part;
      if (!IntersectRect(part, tile, R)) continue;
      TRect source{part.left - tile.left, part.top - tile.top, part.right - tile.left, part.bottom - tile.top};
      FCanvas->CopyRect(part, ABitmap->Canvas(), source);
    }
}

void TcxCanvas::FrameSides(const TRect& R, TColor ALeftTopColor, TColor ARightBottomColor, Integer AWidth,
                           TcxBorders ASides) {
  // The brush is changed only for a side that is painted, and it keeps the colour of the last one
  // afterwards.
  auto strip = [&](TcxBorder side, TColor color, const TRect& r) {
    if (!ASides.Contains(side)) return;
    SetBrushColor(color);
    FCanvas->FillRect(r);
  };
  strip(bLeft, ALeftTopColor, TRect{R.left, R.top, R.left + AWidth, R.bottom});
  strip(bTop, ALeftTopColor, TRect{R.left, R.top, R.right, R.top + AWidth});
  strip(bRight, ARightBottomColor, TRect{R.right - AWidth, R.top, R.right, R.bottom});
  strip(bBottom, ARightBottomColor, TRect{R.left, R.bottom - AWidth, R.right, R.bottom});
}

void TcxCanvas::Draw3DEdge(const TRect& R, bool ASunken, bool AOuter, TcxBorders ASides) {
  TColor leftTop, rightBottom;
  // A raised edge is light at the left and top and dark at the right and bottom; a sunken one
  // swaps the two. AOuter picks the shade for the outer or the inner line of a two-line edge.
  if (ASunken) {
    leftTop = AOuter ? clBtnShadow : cl3DDkShadow;
    rightBottom = AOuter ? clBtnHighlight : cl3DLight;
  } else {
    leftTop = AOuter ? cl3DLight : clBtnHighlight;
    rightBottom = AOuter ? cl3DDkShadow : clBtnShadow;
  }
  FrameSides(R, leftTop, rightBottom, 1, ASides);
}

void TcxCanvas::DrawFrame(const TRect& R, TColor AColor, TcxBorders ASides, Integer AWidth) {
  if (AColor != clDefault) SetBrushColor(AColor);
  if (ASides.Contains(bLeft)) FCanvas->FillRect(TRect{R.left, R.top, R.left + AWidth, R.bottom});
  if (ASides.Contains(bRight)) FCanvas->FillRect(TRect{R.right - AWidth, R.top, R.right, R.bottom});
  if (ASides.Contains(bTop)) FCanvas->FillRect(TRect{R.left, R.top, R.right, R.top + AWidth});
  if (ASides.Contains(bBottom)) FCanvas->FillRect(TRect{R.left, R.bottom - AWidth, R.right, R.bottom});
}

// The XOR result depends on the colours set in the device context, so brush and font get fixed
// ones first. They are not put back: the caller finds a white brush and a black font.
void TcxCanvas::DrawFocusFrame(const TRect& R) {
  SetBrushColor(clWhite);
  Font()->SetColor(clBlack);
  FCanvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
  FCanvas->DrawFocusRect(R);
}

// cmDstInvert works on the destination pixels alone, so the canvas can serve as its own source.
// The copy mode ends as cmSrcCopy, whatever it was before.
void TcxCanvas::InvertArea(const TRect& R) {
  FCanvas->SetCopyMode(cmDstInvert);
  FCanvas->CopyRect(R, FCanvas, R);
  FCanvas->SetCopyMode(cmSrcCopy);
}

namespace {

// The greyed look of a glyph: every pixel that is not the transparent colour is painted
// in the button highlight colour one pixel right and down, then in the button shadow
// colour in place (the class library's disabled image).
void drawGreyed(HDC dc, Integer X, Integer Y, TBitmap* glyph) {
  const Integer w = glyph->Width(), h = glyph->Height();
  const COLORREF transparent = static_cast<COLORREF>(glyph->TransparentColor()) & 0xFFFFFF;
  HDC src = glyph->Canvas()->Handle();
  // One flag per pixel, row by row, so the source is read once and both colour passes use the same
  // shape.
  std::vector<bool> shape(static_cast<size_t>(w * h));
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x)
      shape[static_cast<size_t>(y * w + x)] = (GetPixel(src, x, y) & 0xFFFFFF) != transparent;
  const COLORREF highlight = rgbOf(clBtnHighlight), shadow = rgbOf(clBtnShadow);
  // The shadow pass runs second and wins where the two overlap. For glyph pixels (0,0) and (1,1),
  // the first pass lights (1,1) and (2,2); the second darkens (0,0) and (1,1), so only (2,2) stays
  // light.
  for (int pass = 0; pass < 2; ++pass) {
    const Integer shift = pass == 0 ? 1 : 0;
    const COLORREF color = pass == 0 ? highlight : shadow;
    for (Integer y = 0; y < h; ++y)
      for (Integer x = 0; x < w; ++x)
        if (shape[static_cast<size_t>(y * w + x)]) ::SetPixel(dc, X + x + shift, Y + y + shift, color);
  }
}

}  // namespace

void TcxCanvas::DrawGlyph(Integer X, Integer Y, TBitmap* AGlyph, bool AEnabled, TColor ABackgroundColor) {
  if (AGlyph == nullptr || AGlyph->Empty()) return;
  const Integer w = AGlyph->Width(), h = AGlyph->Height();
  if (AEnabled) {
    // Only the brush style is saved and restored; a background colour set here stays on the brush.
    const TBrushStyle style = Brush()->Style();
    if (ABackgroundColor == clNone)
      Brush()->SetStyle(bsClear);
    else
      SetBrushColor(ABackgroundColor);
    FCanvas->BrushCopy(TRect{X, Y, X + w, Y + h}, AGlyph, TRect{0, 0, w, h}, AGlyph->TransparentColor());
    Brush()->SetStyle(style);
    return;
  }
  if (ABackgroundColor == clNone) {
    // The highlight is shifted by one, so it can reach column X + w and row Y + h, one pixel
    // beyond the glyph's own rectangle.
    drawGreyed(FCanvas->Handle(), X, Y, AGlyph);
    return;
  }
  // Composed off screen at the glyph's size, so highlight pixels that would fall one past the
  // right or bottom edge are cut off, unlike in the direct case above. The bitmap is freed on
  // return, after it has been drawn.
  TObjectPtr<TBitmap> back(new TBitmap);
  back->SetSize(w, h);
  back->Canvas()->Brush()->SetColor(ABackgroundColor);
  back->Canvas()->FillRect(TRect{0, 0, w, h});
  drawGreyed(back->Canvas()->Handle(), 0, 0, AGlyph);
  FCanvas->Draw(X, Y, back.get());
}

void TcxCanvas::DrawFormattedText(const std::string& AText, const TRect& ARect, Integer AFlags, bool AEnabled) {
  if (AText.empty()) return;
  TRect R = ARect;
  // Wrapping, prefixes and ellipses need DrawText. Plain single-line text is positioned here and
  // sent straight to ExtTextOut.
  const bool useDrawText =
      !(AFlags & cxSingleLine) || (AFlags & (cxShowPrefix | cxShowEndEllipsis | cxShowPathEllipsis));
  const TSize extent = GetTextExtent(AText);
  // The comparison is strict, so a roomy rectangle has at least one spare pixel each way, enough
  // for the shifted highlight of disabled text.
  const bool roomy = widthOf(R) > extent.cx && heightOf(R) > extent.cy;
  if (roomy) AFlags |= cxDontClip;
  const Integer disabledShift = AEnabled ? 0 : 1;

  UINT drawTextFlags = 0;
  UINT outputOptions = 0;
  if (useDrawText) {
    const bool bottom = AFlags & cxAlignBottom, vcenter = AFlags & cxAlignVCenter;
    // Runs only when exactly one of bottom and centre is set; with both or neither, the text
    // starts at the top of R.
    if (!(AFlags & cxSingleLine) && bottom != vcenter) {
      // DrawText places multi-line text at the top only; measure the wrapped text and move
      // the rectangle's top ourselves.
      TRect measured{R.left, R.top, R.right - disabledShift, R.bottom};
      FCanvas->RequiredState({csHandleValid, csFontValid});
      // The vertical flags are removed because the placement is worked out below. In a rectangle
      // from 0 to 100, text 30 high starts at 70 for bottom (69 when disabled) and at (0 + 100 -
      // 30) / 2 = 35 for centre.
      UINT f = (cxTextFlagsToDrawTextFlags(AFlags) & ~UINT(DT_BOTTOM | DT_VCENTER)) | DT_CALCRECT;
      DrawTextA(FCanvas->Handle(), AText.data(), static_cast<int>(AText.size()), &measured, f);
      const Integer textHeight = heightOf(measured);
      if (bottom)
        R.top = R.bottom - (textHeight + disabledShift);
      else
        R.top = (R.top + R.bottom - textHeight) / 2;
    }
    drawTextFlags = cxTextFlagsToDrawTextFlags(AFlags);
  } else {
    if (widthOf(R) > extent.cx) {
      // The mask 7 covers the three horizontal bits (1, 2, 4) and 56 the vertical ones (8, 16,
      // 32). Each test is for equality, so a contradictory pair such as right plus centre matches
      // neither and the text stays at the left. Right-aligned disabled text 40 wide in 0 to 100
      // starts at 59, and its shifted copy ends exactly at 100.
      if ((AFlags & 7) == cxAlignRight)
        R.left = R.right - extent.cx - disabledShift;
      else if ((AFlags & 7) == cxAlignHCenter)
        R.left = (R.left + R.right - extent.cx) / 2;
    }
    if (heightOf(R) > extent.cy) {
      if ((AFlags & 56) == cxAlignBottom)
        R.top = R.bottom - extent.cy - disabledShift;
      else if ((AFlags & 56) == cxAlignVCenter)
        R.top = (R.top + R.bottom - extent.cy) / 2;
    }
    outputOptions = roomy ? 0 : ETO_CLIPPED;
  }

  // Captures by reference, so each call uses R and the font colour as they are at that moment. The
  // state is requested anew on every call because the font and brush change between the two
  // passes.
  auto draw = [&]() {
    FCanvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    if (useDrawText)
      DrawTextA(FCanvas->Handle(), AText.data(), static_cast<int>(AText.size()), &R, drawTextFlags);
    else
      ExtTextOutA(FCanvas->Handle(), R.left, R.top, outputOptions, &R, AText.data(), static_cast<UINT>(AText.size()),
                  nullptr);
  };

  const TBrushStyle brushStyle = Brush()->Style();
  const TColor fontColor = Font()->Color();
  if (!AEnabled) {
    OffsetRect(R, 1, 1);
    // With a clear brush the second pass does not paint a background over the highlight left by
    // the first.
    Brush()->SetStyle(bsClear);
    Font()->SetColor(clBtnHighlight);
    draw();
    OffsetRect(R, -1, -1);
    Font()->SetColor(clBtnShadow);
  }
  draw();
  if (Brush()->Style() != brushStyle) Brush()->SetStyle(brushStyle);
  Font()->SetColor(fontColor);
}

// R is both input and output: its width limits wrapping and its old size is the frame for
// alignment, so that size is saved before DrawText overwrites R.
void TcxCanvas::CalculateTextRect(const std::string& AText, TRect& R, Integer AFlags) {
  const Integer oldWidth = widthOf(R), oldHeight = heightOf(R);
  const UINT converted = cxTextFlagsToDrawTextFlags(AFlags);
  FCanvas->RequiredState({csHandleValid, csFontValid});
  DrawTextA(FCanvas->Handle(), AText.data(), static_cast<int>(AText.size()), &R,
            (converted & ~UINT(DT_VCENTER)) | DT_CALCRECT);
  // If R was 0 to 100 and the text measures 0 to 40, dx is 60: centring moves it to 30..70, right
  // alignment to 60..100. Text wider than the old R gives a negative dx and, when centred, extends
  // past both sides.
  const Integer dx = oldWidth - widthOf(R), dy = oldHeight - heightOf(R);
  if (converted & DT_CENTER)
    OffsetRect(R, dx / 2, 0);
  else if (converted & DT_RIGHT)
    OffsetRect(R, dx, 0);
  if (converted & DT_VCENTER)
    OffsetRect(R, 0, dy / 2);
  else if (converted & DT_BOTTOM)
    OffsetRect(R, 0, dy);
}

TSize TcxCanvas::GetTextExtent(const std::string& AText) { return FCanvas->TextExtent(AText); }

Integer TcxCanvas::GetFontHeight(TFont* AFont) {
  FCanvas->SetFont(AFont);
  return TextHeight("Qq");
}

// ExcludeClipRect and IntersectClipRect take logical coordinates, so R needs no correction for the
// window origin, unlike the regions in SetClipRegion.
void TcxCanvas::ExcludeFromClip(const TRect& R) { ExcludeClipRect(FCanvas->Handle(), R.left, R.top, R.right, R.bottom); }

void TcxCanvas::IntersectClip(const TRect& R) {
  IntersectClipRect(FCanvas->Handle(), R.left, R.top, R.right, R.bottom);
}

bool TcxCanvas::IsRectVisible(const TRect& R) { return RectVisible(FCanvas->Handle(), &R) != FALSE; }

TcxRegion* TcxCanvas::GetClipRegion() {
  auto* region = new TcxRegion();
  switch (GetClipRgn(FCanvas->Handle(), region->RegionHandle())) {
    case 1:
      break;
    case 0:  // no clipping region: the clip is unlimited
      SetRectRgn(region->RegionHandle(), 0, 0, 107374182, 107374182);
      break;
    default:  // the query failed: an empty region
      SetRectRgn(region->RegionHandle(), 0, 0, 0, 0);
      break;
  }
  return region;
}

void TcxCanvas::SetClipRegion(TcxRegion* ARegion, TcxRegionOperation AOperation, bool ADestroyRegion) {
  if (AOperation == roSet) {
    // SelectClipRgn copies the region, so ARegion can be freed right afterwards. No origin shift
    // is made here, which suits a region saved by GetClipRegion, already in device units.
    SelectClipRgn(FCanvas->Handle(), ARegion->RegionHandle());
  } else {
    const TPoint origin = GetWindowOrg();
    // Clip regions are in device units, so the caller's logical region is moved first: with a
    // window origin of 10,0, a left edge at 25 becomes 15. ARegion itself is moved and stays so,
    // which matters to a caller that keeps it.
    ARegion->Offset(-origin.x, -origin.y);
    TObjectPtr<TcxRegion> clip(GetClipRegion());
    // The combined region is a temporary freed by its holder; ARegion is left to the flag below,
    // hence false.
    clip->Combine(ARegion, AOperation, false);
    SelectClipRgn(FCanvas->Handle(), clip->RegionHandle());
  }
  if (ADestroyRegion) FreeObject(ARegion);
}

void TcxCanvas::SetPixel(Integer X, Integer Y, TColor AColor) { FCanvas->SetPixels(X, Y, AColor); }

void TcxCanvas::CopyRectFrom(const TRect& ADest, TCanvas* ACanvas, const TRect& ASource) {
  FCanvas->CopyRect(ADest, ACanvas, ASource);
}

void TcxCanvas::DrawGraphic(Integer X, Integer Y, TGraphic* AGraphic) { FCanvas->Draw(X, Y, AGraphic); }
void TcxCanvas::MoveTo(Integer X, Integer Y) { FCanvas->MoveTo(X, Y); }
void TcxCanvas::LineTo(Integer X, Integer Y) { FCanvas->LineTo(X, Y); }
void TcxCanvas::Polygon(std::span<const TPoint> APoints) { FCanvas->Polygon(APoints); }
void TcxCanvas::Polyline(std::span<const TPoint> APoints) { FCanvas->Polyline(APoints); }

// ---------------------------------------------------------------------------------------
// TScreenCanvas, TcxScreenCanvas

RTL_IMPLEMENT_CLASS(TScreenCanvas)

TScreenCanvas::~TScreenCanvas() { FreeHandle(); }

void TScreenCanvas::CreateHandle() {
  FScreenDC = GetDC(nullptr);
  SetHandle(FScreenDC);
}

// Called by the destructor as well as by the canvas; the null test makes a second call do nothing.
// The canvas lets go of the context before it is returned to the system.
void TScreenCanvas::FreeHandle() {
  if (FScreenDC == nullptr) return;
  SetHandle(nullptr);
  ReleaseDC(nullptr, FScreenDC);
  FScreenDC = nullptr;
}

RTL_IMPLEMENT_CLASS(TcxScreenCanvas)

TcxScreenCanvas::TcxScreenCanvas() : TcxCanvas(new TScreenCanvas) {}

// The base class does not own its canvas, so it is freed here, which in turn releases the screen
// context.
TcxScreenCanvas::~TcxScreenCanvas() { FreeObject(Canvas()); }

// ---------------------------------------------------------------------------------------
// Colours

bool isSystemColor(TColor AColor, int& AIndex) {
  // The upper 24 bits must match one of the two markers exactly; the low byte is the index, so
  // 0x8000000F gives 15. Any index up to 255 passes, so callers check the range themselves. AIndex
  // is untouched when the answer is false.
  const uint32_t c = static_cast<uint32_t>(AColor);
  if ((c & 0xFFFFFF00u) != 0xFF000000u && (c & 0xFFFFFF00u) != 0x80000000u) return false;
  AIndex = static_cast<int>(c & 0xFF);
  return true;
}

TColor cxGetNearestScreenColor(TColor AColor) {
  HDC dc = GetDC(nullptr);
  COLORREF c = GetNearestColor(dc, rgbOf(AColor));
  ReleaseDC(nullptr, dc);
  return TColor(c);
}

TColor cxMixSystemColors(Integer AFacePercent, Integer AHighlightPercent, Integer AWindowPercent) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), highlight = GetSysColor(COLOR_HIGHLIGHT),
                 window = GetSysColor(COLOR_WINDOW);
  if (face == 0 || face == 0xFFFFFF) return TColor(highlight);
  // The shifts 0, 8 and 16 select red, green and blue, and the mixed value goes back to the same
  // position.
  auto channel = [&](int shift) {
    auto part = [shift](COLORREF c) { return static_cast<int>((c >> shift) & 0xFF); };
    // MulDiv rounds each share separately, so the sum can leave the byte range even when the
    // percentages add up to 100. With 255 in all three colours, -2, 30 and 72 percent give -5 + 77
    // + 184 = 256, which is clamped to 255; without that it would spill into the next channel.
    int v = MulDiv(part(face), AFacePercent, 100) + MulDiv(part(highlight), AHighlightPercent, 100) +
            MulDiv(part(window), AWindowPercent, 100);
    return static_cast<COLORREF>(std::clamp(v, 0, 255)) << shift;
  };
  return TColor(channel(0) | channel(8) | channel(16));
}

TColor cxGetHighlightHotColor() { return cxGetNearestScreenColor(cxMixSystemColors(-2, 30, 72)); }
TColor cxGetHighlightPressedColor() { return cxGetNearestScreenColor(cxMixSystemColors(14, 44, 40)); }

// ---------------------------------------------------------------------------------------
// TcxSolidBrushCache

namespace {
constexpr int kSystemBrushCount = 31;
bool systemColorBrushesTaken = false;
UnitPtr<TcxSolidBrushCache> globalBrushCache;

// Search order and insertion order both rest on this key. As unsigned values, colours marked
// 0x80000000 or 0xFF000000 sort after all plain RGB ones.
uint32_t colorKey(TColor c) { return static_cast<uint32_t>(c); }
}  // namespace

void cxInitSystemColorBrushes() { systemColorBrushesTaken = true; }

RTL_IMPLEMENT_CLASS(TcxSolidBrushCache)

TcxSolidBrushCache::TcxSolidBrushCache(Integer ACapacity) : FMaxDepth(std::max<Integer>(ACapacity, 1)) {
  // The arrays get their full size once and do not grow; only the first FDepth slots are in use. A
  // capacity below 1 is raised to 1, so a full cache has an entry to evict.
  FColors.resize(static_cast<size_t>(FMaxDepth));
  FBrushes.resize(static_cast<size_t>(FMaxDepth));
  FUsage.resize(static_cast<size_t>(FMaxDepth));
}

TcxSolidBrushCache::~TcxSolidBrushCache() { SystemPaletteChanged(); }

void TcxSolidBrushCache::SystemPaletteChanged() {
  for (Integer i = 0; i < FDepth; ++i) FBrushes[static_cast<size_t>(i)].Reset();
  // Old colours and counts stay in the arrays, but lookups stop at FDepth and later insertions
  // overwrite them.
  FDepth = 0;
}

HBRUSH TcxSolidBrushCache::GetBrush(TColor AColor) {
  int index;
  // Asked each time: a change of the system colours can give the system brushes new handles,
  // and a handle taken before would paint in the old colour.
  if (systemColorBrushesTaken && isSystemColor(AColor, index) && index < kSystemBrushCount)
    return GetSysColorBrush(index);
  // On a miss FindColor leaves the insertion point here, and AddBrush relies on it to keep the
  // order.
  Integer i;
  if (FindColor(AColor, i)) {
    // Only repeat requests count: a colour asked for three times has a count of 2.
    ++FUsage[static_cast<size_t>(i)];
    return FBrushes[static_cast<size_t>(i)].Handle();
  }
  return AddBrush(AColor, i);
}

// With keys 10, 20, 30 and a search for 25, the probe at 1 sets low to 2, the probe at 2 sets high
// to 1, and the loop ends with position 2, between 20 and 30. In an empty cache the loop does not
// run and the position is 0.
bool TcxSolidBrushCache::FindColor(TColor AColor, Integer& AIndex) const {
  Integer low = 0, high = FDepth - 1;
  const uint32_t key = colorKey(AColor);
  while (low <= high) {
    Integer mid = (low + high) / 2;
    uint32_t c = colorKey(FColors[static_cast<size_t>(mid)]);
    if (c == key) {
      AIndex = mid;
      return true;
    }
    if (c < key)
      low = mid + 1;
    else
      high = mid - 1;
  }
  AIndex = low;
  return false;
}

Integer TcxSolidBrushCache::LeastUsedIndex() const {
  Integer result = 0;
  for (Integer i = 1; i < FDepth; ++i)
    if (FUsage[static_cast<size_t>(i)] < FUsage[static_cast<size_t>(result)]) result = i;
  return result;
}

// The brush is deleted first, then the later entries move down one slot in all three arrays
// together. Brushes are moved, not copied, so each handle keeps a single owner.
void TcxSolidBrushCache::Delete(Integer AIndex) {
  FBrushes[static_cast<size_t>(AIndex)].Reset();
  for (Integer i = AIndex; i < FDepth - 1; ++i) {
    FColors[static_cast<size_t>(i)] = FColors[static_cast<size_t>(i + 1)];
    FBrushes[static_cast<size_t>(i)] = std::move(FBrushes[static_cast<size_t>(i + 1)]);
    FUsage[static_cast<size_t>(i)] = FUsage[static_cast<size_t>(i + 1)];
  }
  --FDepth;
}

HBRUSH TcxSolidBrushCache::AddBrush(TColor AColor, Integer AIndex) {
  if (FDepth == FMaxDepth) {
    Integer evicted = LeastUsedIndex();
    Delete(evicted);
    // Removing an entry below the insertion point shifts that point down. In a full cache of 10,
    // 20, 30, adding 25 at position 2 and evicting 10 leaves 20, 30, so 25 must go to position 1.
    if (evicted < AIndex) --AIndex;
  }
  // Runs from the top down so that no entry is overwritten before it has moved up.
  for (Integer i = FDepth; i > AIndex; --i) {
    FColors[static_cast<size_t>(i)] = FColors[static_cast<size_t>(i - 1)];
    FBrushes[static_cast<size_t>(i)] = std::move(FBrushes[static_cast<size_t>(i - 1)]);
    FUsage[static_cast<size_t>(i)] = FUsage[static_cast<size_t>(i - 1)];
  }
  // The brush gets the resolved RGB value, while the unresolved AColor is stored as the key so
  // that the same request finds it again. A system colour cached this way keeps its old shade
  // until the cache is emptied.
  HBRUSH brush = CreateSolidBrush(rgbOf(AColor));
  FColors[static_cast<size_t>(AIndex)] = AColor;
  FBrushes[static_cast<size_t>(AIndex)].Reset(brush);
  FUsage[static_cast<size_t>(AIndex)] = 0;
  ++FDepth;
  return brush;
}

TcxSolidBrushCache* cxSolidBrushCache() { return globalBrushCache.get(); }

// Null before Initialize and after Finalize, so callers at start or shutdown must expect it.
HBRUSH cxGetSolidBrush(TColor AColor) { return globalBrushCache ? globalBrushCache->GetBrush(AColor) : nullptr; }
HBRUSH cxGetSolidBrushForCanvas(TCanvas*, TColor AColor) { return cxGetSolidBrush(AColor); }
HBRUSH cxGetSolidBrushForCxCanvas(TcxCanvas*, TColor AColor) { return cxGetSolidBrush(AColor); }

namespace cxGraphicsUnit {
void Initialize() {
  cxInitSystemColorBrushes();
  // A repeated call keeps the existing cache, and with it the handles already given out.
  if (!globalBrushCache) globalBrushCache.reset(TcxSolidBrushCache::Create());
}
void Finalize() {
  // Deletes the cached brushes, so no handle from the cache may still be in use, for instance
  // selected into a device context.
  globalBrushCache.reset();
  systemColorBrushesTaken = false;
}
}  // namespace cxGraphicsUnit
