// The looks of the bars: the painter family's drawing of item controls and bar windows,
// the glyph routine every item image goes through, the arrow routine and the dither brush.
#include <algorithm>
#include <memory>
#include <vector>

#include "cx/foundation/dxOffice11.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarLookPainters.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarTypes.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"

namespace dxBarDraw {

// The painters hold bars as const, but ClientWidth is called through a non-const pointer, so these
// two helpers keep the cast in one place.
Integer clientWidthOf(const TdxBarControl* Bar) { return const_cast<TdxBarControl*>(Bar)->ClientWidth(); }
Integer clientHeightOf(const TdxBarControl* Bar) { return const_cast<TdxBarControl*>(Bar)->ClientHeight(); }

// Inverted rectangles count as empty too, which matters because callers shrink rectangles and can
// push one edge past the other.
bool isEmptyRect(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// The brush is made for this one call and released by its guard, so callers pass a plain COLORREF
// and own nothing afterwards.
void fillColor(HDC DC, const TRect& R, COLORREF Color) {
  if (isEmptyRect(R)) return;
  GdiBrush brush(CreateSolidBrush(Color));
  FillRect(DC, &R, brush.Handle());
}

// Outlines use a one-pixel pen in the given colour. A filled shape therefore includes its corner
// points, while an open one goes through Polyline, which leaves the last point unlit. Callers give
// open shapes an end point one step beyond the last pixel they want.
void polygonIn(HDC DC, COLORREF Color, const std::vector<POINT>& Points, bool Filled) {
  GdiPen pen(CreatePen(PS_SOLID, 1, Color));
  GdiBrush brush(Filled ? CreateSolidBrush(Color) : nullptr);
  // The selections are declared after the pen and brush, so they are undone first on the way out;
  // GDI cannot delete an object that is still selected into a DC.
  GdiSelection selectPen(DC, pen.Handle());
  GdiSelection selectBrush(DC, brush ? static_cast<HGDIOBJ>(brush.Handle()) : GetStockObject(NULL_BRUSH));
  if (Filled) Polygon(DC, Points.data(), static_cast<int>(Points.size()));
  else Polyline(DC, Points.data(), static_cast<int>(Points.size()));
}

// The end point (X2, Y2) is not drawn: a line from (0, 0) to (4, 0) lights x = 0 to 3.
void lineIn(HDC DC, COLORREF Color, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  polygonIn(DC, Color, {{X1, Y1}, {X2, Y2}}, false);
}

// Draws a triangle five pixels along its base and three deep. On a vertical bar the apex is at x -
// 2, so it points left; on a horizontal bar it points down.
void markArrow(const TdxBarControl* Bar, HDC DC, const TRect& R, COLORREF Color) {
  if (Bar->IsVertical()) {
    Integer x = R.left + 5, y = R.top + 3;
    polygonIn(DC, Color, {{x, y}, {x, y + 4}, {x - 2, y + 2}}, true);
  } else {
    Integer x = R.left + 3, y = R.bottom - 7;
    polygonIn(DC, Color, {{x, y}, {x + 4, y}, {x + 2, y + 2}}, true);
  }
}

// X is the position along the bar, so it is used as a y coordinate on vertical bars. Each chevron
// is the same stroke drawn twice, one pixel apart, to make it two pixels thick.
void markChevron(const TdxBarControl* Bar, HDC DC, Integer X) {
  COLORREF text = GetSysColor(COLOR_BTNTEXT);
  if (Bar->IsVertical()) {
    Integer w = clientWidthOf(Bar);
    polygonIn(DC, text, {{w - 8, X}, {w - 6, X + 2}, {w - 3, X - 1}}, false);
    polygonIn(DC, text, {{w - 8, X + 1}, {w - 6, X + 3}, {w - 3, X}}, false);
  } else {
    // With X = 10 this lights (10, 4), (11, 5), (12, 6), (11, 7) and (10, 8), a chevron pointing
    // right; the end point (9, 9) stays unlit.
    polygonIn(DC, text, {{X, 4}, {X + 2, 6}, {X - 1, 9}}, false);
    polygonIn(DC, text, {{X + 1, 4}, {X + 3, 6}, {X, 9}}, false);
  }
}

}  // namespace dxBarDraw

using namespace dxBarDraw;

namespace {

// The one cached dither brush, which stays owned here. Create replaces it, so a handle from
// dxBarDitherBrush should be used at once and neither stored nor deleted.
GdiBrush ditherBrush;
// The face and highlight colours the dither was made from.
COLORREF ditherFace = CLR_INVALID, ditherHighlight = CLR_INVALID;

// One shared instance of each look; dxBarPainterOf hands out their addresses, so callers must not
// delete them.
const TdxBarItemControlStandardPainter standardPainter;
const TdxBarItemControlEnhancedPainter enhancedPainter;

// The clip region of a DC, kept and put back by scope.
class ClipRegionScope {
public:
  // GetClipRgn copies into a region that already exists, hence the empty region made up front.
  explicit ClipRegionScope(HDC DC) : FDc(DC), FRegion(CreateRectRgn(0, 0, 0, 0)) {
    // GetClipRgn returns 1 only when the DC has a clip region; 0 means none and -1 an error, and
    // both are kept as "no region".
    FExists = GetClipRgn(FDc, FRegion.Handle()) == 1;
  }
  // Selecting a null region removes clipping altogether, which is the right state to return to
  // when the DC had no clip region at the start.
  ~ClipRegionScope() { SelectClipRgn(FDc, FExists ? FRegion.Handle() : nullptr); }
  // A copy would put the clip region back a second time, at a moment the first scope does not
  // expect.
  ClipRegionScope(const ClipRegionScope&) = delete;
  ClipRegionScope& operator=(const ClipRegionScope&) = delete;

private:
  HDC FDc;
  GdiRegion FRegion;
  bool FExists = false;
};

// A top-down 32-bit picture of W x H pixels (0x00RRGGBB in memory order B, G, R).
class PixelBuffer {
public:
  // Sizes below 1 are raised to 1 so that a bitmap can be created; Width and Height report the
  // raised values.
  PixelBuffer(Integer W, Integer H)
      : FW(std::max<Integer>(W, 1)), FH(std::max<Integer>(H, 1)), FDc(nullptr),
        FBitmap(createSection(FDc, FW, FH, FBits)), FSelectBitmap(FDc, FBitmap.Handle()) {}
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;
  HDC DC() const { return FDc; }
  Integer Width() const { return FW; }
  Integer Height() const { return FH; }
  // As a COLORREF (0x00BBGGRR).
  COLORREF At(Integer X, Integer Y) const {
    // There is no range check here, unlike in Put, so X and Y must lie inside the picture. A
    // stored 0x00FF8000 comes back as RGB(255, 128, 0), because a COLORREF keeps red in its low
    // byte.
    uint32_t v = FBits[Y * FW + X];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  void Put(Integer X, Integer Y, COLORREF C) {
    // Pixels outside the picture are dropped, so the glyph routine can draw shifted shadows and
    // oversized glyphs without clipping them itself.
    if (X < 0 || Y < 0 || X >= FW || Y >= FH) return;
    FBits[Y * FW + X] = (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C);
  }

private:
  // Bits receives the address of the pixel memory. That memory belongs to the bitmap and goes away
  // with it.
  static HBITMAP createSection(HDC DC, Integer W, Integer H, uint32_t*& Bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = W;
    // A negative height makes the rows run from the top down, and 32-bit rows need no padding, so
    // pixel (X, Y) is simply Bits[Y * W + X].
    info.bmiHeader.biHeight = -H;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(DC, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&Bits), nullptr, 0);
  }
  // In this order: the bitmap is deselected before the DC and the bitmap go.
  Integer FW, FH;
  // Must stay declared before FBitmap. Members are initialised in declaration order and
  // createSection writes the address here; declared later, the nullptr initialiser would wipe it
  // out.
  uint32_t* FBits = nullptr;
  MemoryDC FDc;
  GdiBitmap FBitmap;
  GdiSelection FSelectBitmap;
};

// Recolours a glyph pixel to three quarters Fade and one quarter its own brightness, so the shape
// stays readable in a single hue.
COLORREF tint(COLORREF C, COLORREF Fade) {
  // The weights add up to 256, so the shift brings the brightness back to 0 to 255.
  Integer y = (77 * GetRValue(C) + 151 * GetGValue(C) + 28 * GetBValue(C)) >> 8;
  // Squeezes the brightness into 63 to 255, so even black glyph pixels add some light. With a Fade
  // channel of 128, black gives (128 * 192 + 63 * 64) >> 8 = 111 and white gives 159.
  Integer l = (y * 192 + 16320) >> 8;
  auto channel = [l](Integer f) { return static_cast<BYTE>((f * 192 + l * 64) >> 8); };
  return RGB(channel(GetRValue(Fade)), channel(GetGValue(Fade)), channel(GetBValue(Fade)));
}

// A plain average without brightness weights: pure red, green and blue all become 85.
COLORREF grey(COLORREF C) {
  BYTE v = static_cast<BYTE>((GetRValue(C) + GetGValue(C) + GetBValue(C)) / 3);
  return RGB(v, v, v);
}

COLORREF fade(COLORREF C) {
  // Moves a channel three tenths of the way to white, rounded to nearest: 0 becomes 77, 100
  // becomes 147 and 255 stays 255.
  auto channel = [](Integer c) { return static_cast<BYTE>(c + MulDiv(255 - c, 3, 10)); };
  return RGB(channel(GetRValue(C)), channel(GetGValue(C)), channel(GetBValue(C)));
}

}  // namespace

// The dither, made again when the system colours it was made from have changed since,
// whether or not a window heard of the change.
HBRUSH dxBarDitherBrush() {
  // A brush that was never made, or was destroyed, is not made here: the result is then null and
  // the caller needs a fallback, as GetDownBrush has.
  if (ditherBrush && (ditherFace != GetSysColor(COLOR_BTNFACE) || ditherHighlight != GetSysColor(COLOR_BTNHIGHLIGHT)))
    dxBarPaintObjects::Create();
  return ditherBrush.Handle();
}

namespace dxBarPaintObjects {

// Safe to call repeatedly, since the old brush is released first. The two colours are recorded
// along with the pattern so that dxBarDitherBrush can tell when the brush is out of date.
void Create() {
  Destroy();
  // An 8 x 8 checkerboard: highlight, with face where row and column share their parity.
  ditherFace = GetSysColor(COLOR_BTNFACE);
  ditherHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  PixelBuffer pattern(8, 8);
  for (Integer y = 0; y < 8; ++y)
    for (Integer x = 0; x < 8; ++x) pattern.Put(x, y, (x % 2) == (y % 2) ? ditherFace : ditherHighlight);
  GdiBitmap bitmap(CreateCompatibleBitmap(pattern.DC(), 8, 8));
  {
    // This scope ends before the brush is made, so the bitmap is no longer selected into a DC when
    // CreatePatternBrush reads it.
    MemoryDC dc(nullptr);
    GdiSelection selectBitmap(dc, bitmap.Handle());
    BitBlt(dc, 0, 0, 8, 8, pattern.DC(), 0, 0, SRCCOPY);
  }
  // The pattern brush keeps its own copy of the pixels, so the local bitmap may go when the
  // function returns.
  ditherBrush.Reset(CreatePatternBrush(bitmap.Handle()));
}

// Until Create runs again, dxBarDitherBrush returns null.
void Destroy() { ditherBrush.Reset(); }

}  // namespace dxBarPaintObjects

// The result is never owned by the caller. Styles without a case of their own get the enhanced
// look.
const TdxBarItemControlPainter* dxBarPainterOf(TdxBarManagerStyle Style, bool ThemesUsable) {
  switch (Style) {
    case bmsStandard: return &standardPainter;
    case bmsFlat: return dxBarInternal::FlatPainter();
    case bmsOffice11: return dxBarInternal::Office11Painter();
    // The XP look needs usable themes; without them the bar falls back to the enhanced look.
    case bmsXP: return ThemesUsable ? dxBarInternal::XPPainter() : &enhancedPainter;
    default: return &enhancedPainter;
  }
}

// =======================================================================================
// Shared routines
// =======================================================================================

void dxBarDrawGlyph(HDC DC, HBRUSH BackgroundBrush, const TRect& R, TColor ImageListBkColor, TColor FadeColor,
                    bool CopyBackground, bool ShadowStyle, bool Pressed, bool Down, bool Hot, bool Flat, bool Grey,
                    bool Enabled, Integer ImageIndex, TCustomImageList* Images, TBitmap* Glyph,
                    const TRect& GlyphRect) {
  Integer w = R.right - R.left, h = R.bottom - R.top;
  if (w <= 0 || h <= 0) return;
  // Everything is drawn off screen and copied in one go.
  PixelBuffer target(w, h);
  // With CopyBackground the caller must have painted the face into DC beforehand, because those
  // pixels become the backdrop. Otherwise the brush fills it, with the button face standing in for
  // a null brush.
  if (CopyBackground) BitBlt(target.DC(), 0, 0, w, h, DC, R.left, R.top, SRCCOPY);
  else {
    TRect all = Rect(0, 0, w, h);
    FillRect(target.DC(), &all, BackgroundBrush ? BackgroundBrush : GetSysColorBrush(COLOR_BTNFACE));
  }
  // A non-empty bitmap wins over the image list. If neither can supply a picture, the routine
  // still paints the background and copies it out.
  bool fromBitmap = Glyph && !Glyph->Empty();
  bool fromList = !fromBitmap && Images && ImageIndex >= 0 && ImageIndex < Images->Count() && Images->Handle();
  if (fromBitmap || fromList) {
    Integer gw = fromBitmap ? Glyph->Width() : Images->Width(), gh = fromBitmap ? Glyph->Height() : Images->Height();
    PixelBuffer image(gw, gh);
    if (fromBitmap) BitBlt(image.DC(), 0, 0, gw, gh, Glyph->Canvas()->Handle(), 0, 0, SRCCOPY);
    else {
      // The list's image on its background colour: that colour becomes the transparent one.
      fillColor(image.DC(), Rect(0, 0, gw, gh), ColorToRGB(ImageListBkColor));
      ImageList_Draw(Images->Handle(), ImageIndex, image.DC(), 0, 0, ILD_NORMAL);
    }
    // The bottom-left pixel names the transparent colour, and every pixel of that colour is
    // skipped wherever it lies in the picture. A glyph that reaches this corner loses that colour
    // throughout.
    COLORREF transparent = image.At(0, gh - 1);
    TRect dest = GlyphRect;
    // GlyphRect is in the coordinates of DC, while the off-screen picture starts at R's corner.
    OffsetRect(&dest, -R.left, -R.top);
    Integer dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    // Each pixel of the destination rectangle takes the glyph pixel it stretches from.
    auto place = [&](Integer Dx, Integer Dy, auto&& ColorOf) {
      // If the destination has no width or height the loops do not run, so the divisions by dw and
      // dh are never reached with zero.
      for (Integer y = 0; y < dh; ++y)
        for (Integer x = 0; x < dw; ++x) {
          // Nearest-pixel stretching: a 16-pixel glyph in a 32-pixel rectangle maps x = 0 and 1 to
          // column 0 and x = 31 to column 15. As x is below dw, the result stays below gw.
          Integer sx = x * gw / dw, sy = y * gh / dh;
          COLORREF c = image.At(sx, sy);
          if (c == transparent) continue;
          target.Put(dest.left + x + Dx, dest.top + y + Dy, ColorOf(c));
        }
    };
    bool fadeGiven = FadeColor != clNone;
    // The embossed drawing is left for one case only: a disabled image with no fade colour. An
    // enabled image ignores the fade colour, as the tint also asks for !Enabled.
    if (fadeGiven || Enabled) {
      bool tinted = fadeGiven && !Enabled;
      COLORREF fadeRGB = tinted ? static_cast<COLORREF>(ColorToRGB(FadeColor)) : 0;
      HDC screen = GetDC(nullptr);
      // The lighter drawing of idle flat images is used only on screens with more than 256
      // colours.
      bool manyColours = GetDeviceCaps(screen, BITSPIXEL) > 8;
      ReleaseDC(nullptr, screen);
      // In this branch a missing fade colour implies Enabled, so lightening applies to enabled
      // images only. Tint, grey and lighten therefore never combine on one pixel.
      bool lighten = (Enabled || !fadeGiven) && Flat && !Hot && !Down && !Grey && manyColours;
      auto transform = [&](COLORREF c) {
        if (tinted) c = tint(c, fadeRGB);
        else if (Grey) c = grey(c);
        if (lighten) c = fade(c);
        return c;
      };
      // The raised look of a hot flat image: its shadow goes two pixels down and right, and the
      // image itself one pixel up and left.
      if (Flat && ShadowStyle && Hot && !Pressed) {
        COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        // The shadow must come first, because the image is then drawn over the part they share.
        place(2, 2, [shadow](COLORREF) { return shadow; });
        place(-1, -1, transform);
      } else {
        place(0, 0, transform);
      }
    } else {
      // Embossed: the glyph's shape in the highlight colour one pixel down and right
      // (not in the flat look), then in the shadow colour in its place.
      COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
      // The highlight goes first so that the shadow-coloured shape covers it, leaving only a lit
      // rim at the lower right.
      if (!Flat) place(1, 1, [highlight](COLORREF) { return highlight; });
      place(0, 0, [shadow](COLORREF) { return shadow; });
    }
  }
  // The screen changes in this single copy, so the background is never seen without its glyph.
  BitBlt(DC, R.left, R.top, w, h, target.DC(), 0, 0, SRCCOPY);
}

// Paints only where R and OriginRect overlap, and leaves the DC untouched when there is no bitmap
// or no overlap.
void TileBitmap(HDC DC, const TRect& R, const TRect& OriginRect, TBitmap* Bitmap) {
  if (!Bitmap || Bitmap->Empty() || isEmptyRect(OriginRect)) return;
  Integer w = Bitmap->Width(), h = Bitmap->Height();
  if (w <= 0 || h <= 0) return;
  TRect area;
  if (!IntersectRect(&area, &R, &OriginRect)) return;
  ClipRegionScope clip(DC);
  // Whole tiles are copied and the clip region trims them, so tiles cut by an edge need no special
  // source rectangle.
  IntersectClipRect(DC, area.left, area.top, area.right, area.bottom);
  HDC source = Bitmap->Canvas()->Handle();
  // The first tile that reaches the area, counted from the origin's corner.
  Integer firstX = OriginRect.left + (area.left - OriginRect.left) / w * w;
  // Tiles are counted from the origin's corner, not from R, so pieces of one bar painted at
  // different times join without a seam. With the origin at 0, tiles 16 high and an area starting
  // at 40, the first tile starts at 40 / 16 * 16 = 32.
  Integer firstY = OriginRect.top + (area.top - OriginRect.top) / h * h;
  for (Integer y = firstY; y < area.bottom; y += h)
    for (Integer x = firstX; x < area.right; x += w) BitBlt(DC, x, y, w, h, source, 0, 0, SRCCOPY);
}

// A bitmap takes precedence over the brush, and the brush over the colour. With a bitmap, any part
// of R outside OriginRect is left unpainted.
void FillBackground(HDC DC, const TRect& R, const TRect& OriginRect, TBitmap* Bitmap, TColor Color, HBRUSH Brush) {
  if (Bitmap && !Bitmap->Empty()) {
    TileBitmap(DC, R, OriginRect, Bitmap);
    return;
  }
  if (Brush) FillRect(DC, &R, Brush);
  else fillColor(DC, R, ColorToRGB(Color));
}

// Derives the arrow's depth from the room left after margins: 8 pixels of the width when pointing
// down, 6 of the height when pointing right.
void DrawArrow(HDC DC, const TRect& R, bool PointsDown, bool NoHighlight, bool Selected, bool Enabled) {
  Integer e = PointsDown ? R.right - R.left - 8 : R.bottom - R.top - 6;
  // A width of 19 leaves e = 11 and gives s = 10 / 2 + 1 = 6, a base of 2 * 6 - 1 = 11 pixels. A
  // width of 18 leaves e = 10 and gives s = 4. Small or negative room ends at the minimum of 3.
  Integer s = std::max<Integer>((e - 1) / 2 + (e % 2 != 0 ? 1 : 0), 3);
  DrawArrowSized(DC, R, s, PointsDown, NoHighlight, Selected, Enabled);
}

// The arrow is s pixels deep with a base of 2 * s - 1, always odd, so the tip falls on a whole
// pixel. It points down or, with PointsDown false, to the right.
void DrawArrowSized(HDC DC, const TRect& R, Integer s, bool PointsDown, bool NoHighlight, bool Selected,
                    bool Enabled) {
  COLORREF color;
  if (!Enabled) color = GetSysColor(COLOR_BTNSHADOW);
  else if (Selected) color = GetSysColor(dxIsButtonFaceWhite() ? COLOR_BTNFACE : COLOR_HIGHLIGHTTEXT);
  else color = GetSysColor(COLOR_BTNTEXT);
  Integer x0, y0;
  if (PointsDown) {
    // Centres the base in R: for s = 4 and R from 0 to 20, x0 = (20 - 7) / 2 = 6, so the base
    // covers columns 6 to 12.
    x0 = (R.left + R.right - (2 * s - 1)) / 2;
    y0 = (R.top + R.bottom - s) / 2;
    polygonIn(DC, color, {{x0, y0}, {x0 + 2 * s - 2, y0}, {x0 + s - 1, y0 + s - 1}}, true);
  } else {
    x0 = (R.left + R.right - s) / 2;
    y0 = (R.top + R.bottom - (2 * s - 1)) / 2;
    polygonIn(DC, color, {{x0, y0}, {x0, y0 + 2 * s - 2}, {x0 + s - 1, y0 + s - 1}}, true);
  }
  // Only a disabled arrow whose caller has not asked for NoHighlight goes on to get the light edge
  // that makes it look engraved.
  if (Enabled || NoHighlight) return;
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  if (PointsDown) {
    // The two light lines follow the lower right side, one pixel to its right and then one pixel
    // right and down. Their end points on row y0 stay unlit.
    lineIn(DC, light, x0 + s, y0 + s - 1, x0 + 2 * s - 1, y0);
    lineIn(DC, light, x0 + s, y0 + s, x0 + 2 * s, y0);
  } else {
    lineIn(DC, light, x0 + s - 1, y0 + s, x0, y0 + 2 * s - 1);
    lineIn(DC, light, x0 + s, y0 + s, x0, y0 + 2 * s);
  }
}

// =======================================================================================
// Base painter
// =======================================================================================

Integer TdxBarItemControlPainter::GetButtonArrowWidth(const TdxBarManager* Manager) const {
  // The result is always odd, to suit the arrow's odd base: with large icons 11 becomes 22 and
  // then 23.
  Integer width = Manager->ButtonArrowWidth();
  if (Manager->LargeIcons()) width *= 2;
  if (width % 2 == 0) ++width;
  return width;
}

HBRUSH TdxBarItemControlPainter::GetBarBrush(const TCustomdxBarControl*) const {
  // System colour brushes belong to Windows; callers must not delete them, here or in the other
  // brush methods that return one.
  return GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TdxBarItemControlPainter::GetDownBrush(const TCustomdxBarControl*) const {
  // The dither brush can be null before Create or after Destroy, and the highlight colour then
  // stands in for it.
  HBRUSH dither = dxBarDitherBrush();
  return dither ? dither : GetSysColorBrush(COLOR_BTNHIGHLIGHT);
}

HBRUSH TdxBarItemControlPainter::GetDownSelectedBrush(const TCustomdxBarControl*) const {
  return GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TdxBarItemControlPainter::GetSelectedBrush(const TCustomdxBarControl*) const {
  return GetSysColorBrush(COLOR_HIGHLIGHT);
}

TColor TdxBarItemControlPainter::GetDisabledFadeColor(const TCustomdxBarControl* Bar) const {
  // clNone tells dxBarDrawGlyph to emboss a disabled image instead of tinting it.
  if (!Bar || !Bar->BarManager()->MakeDisabledImagesFaded()) return clNone;
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  // Mixes 70 percent of the shadow colour with 30 percent white: a channel of 128 becomes (8960 +
  // 7650) / 100 = 166.
  auto channel = [](Integer c) { return static_cast<BYTE>((c * 70 + 255 * 30) / 100); };
  return static_cast<TColor>(RGB(channel(GetRValue(shadow)), channel(GetGValue(shadow)), channel(GetBValue(shadow))));
}

void TdxBarItemControlPainter::GetTextColors(const TdxBarItemControl*, bool Enabled, bool Selected, bool FlatPlain,
                                             COLORREF& Main, COLORREF& Offset) const {
  // Equal colours mean the caption is drawn once. When they differ, the caption routines first
  // draw the text in Offset, one pixel down and right, and then in Main; this happens only for
  // disabled text that is neither selected nor flat.
  if (Enabled) Main = Offset = GetSysColor(Selected && !FlatPlain ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
  else if (Selected || FlatPlain) Main = Offset = GetSysColor(COLOR_GRAYTEXT);
  else {
    Main = GetSysColor(COLOR_BTNSHADOW);
    Offset = GetSysColor(COLOR_BTNHIGHLIGHT);
  }
}

void TdxBarItemControlPainter::GetItemTextColorAndBrush(const TdxBarItemControl* Control, TdxBarPaintType, bool,
                                                        bool, bool, COLORREF& TextColor, HBRUSH& Brush) const {
  TextColor = GetSysColor(COLOR_BTNTEXT);
  // An item without a bar has no background to match, so it uses the button face; the glyph brush
  // follows the same rule.
  Brush = Control->Parent() ? Control->Parent()->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH TdxBarItemControlPainter::GetGlyphBrush(const TdxBarItemControl* Control, TdxBarPaintType, bool, bool, bool,
                                               bool, bool) const {
  return Control->Parent() ? Control->Parent()->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

void TdxBarItemControlPainter::FillFace(const TdxBarItemControl* Control, HDC DC, bool Selected, HBRUSH Brush,
                                        const TRect& R) const {
  if (isEmptyRect(R)) return;
  // An unselected face goes through the bar's own DrawBackground so that it matches the bar around
  // it; a selected face, or one without a bar, is a plain fill with the brush.
  if (Selected || !Control->Parent()) FillRect(DC, &R, Brush);
  else Control->Parent()->DrawBackground(DC, R, Brush);
}

void TdxBarItemControlPainter::FrameFace(const TdxBarItemControl* Control, HDC DC, bool Selected, HBRUSH Brush,
                                         const TRect& R) const {
  if (Selected) {
    FrameRect(DC, &R, Brush);
    return;
  }
  ClipRegionScope clip(DC);
  // The inside is cut out of the clip region, so filling all of R touches only its one-pixel
  // border. This gives a frame of the bar's background, which FrameRect with a single brush could
  // not promise.
  ExcludeClipRect(DC, R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
  FillFace(Control, DC, false, Brush, R);
}

void TdxBarItemControlPainter::DrawEtchedLine(HDC DC, const TRect& R) const {
  fillColor(DC, R, GetSysColor(COLOR_BTNSHADOW));
}

void TdxBarItemControlPainter::DrawCheckedFace(const TdxBarItemControl* Control, HDC DC, bool Pressed, bool Down,
                                               bool Hot, TdxBarPaintType Kind, bool Fits, HBRUSH Brush,
                                               const TRect& R) const {
  TRect face = R;
  // When there is room, the outermost pixel is left to the frame that DrawButtonFrame paints.
  if (Fits) InflateRect(&face, -1, -1);
  // Painters that paint the face first have already filled it in DrawButtonFrame, and a second
  // fill here would cover that work.
  if (!PaintsFaceFirst()) FillFace(Control, DC, !KeepsFaceOnHighlight() && (Pressed || Down || Hot), Brush, face);
  if (Kind != ptMenu || !Down) return;
  // Menus of large fonts take the mark at twice the size.
  Integer scale = Control->Parent() && Control->Parent()->PointSize() >= 16 ? 2 : 1;
  // DrawCheckMark takes the top before the left. The mark's cell is 9 by 7 pixels times the scale:
  // in a face from 0 to 20 at scale 1 it starts at row 6 and column 5.
  DrawCheckMark(Control, DC, scale, (face.top + face.bottom - 7 * scale) / 2, (face.left + face.right - 9 * scale) / 2);
}

void TdxBarItemControlPainter::DrawGlyph(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType, bool Pressed,
                                         bool Down, bool Hot, Integer ImageIndex, TCustomImageList* Images,
                                         TBitmap* Glyph, const TRect& GlyphRect, const TRect& Face, bool Fits,
                                         HBRUSH Brush) const {
  TRect face = Face;
  if (Fits) InflateRect(&face, -1, -1);
  bool copyBackground = false;
  // On double-buffered bars a plain face is painted first and then used as the glyph's backdrop
  // through copyBackground, as a brush alone would not reproduce the bar's own background.
  if (Control->Parent() && Control->Parent()->NeedsDoubleBuffering()) {
    // A face that is not down shows the window's own background under the glyph.
    bool selected = !KeepsFaceOnHighlight() && (Pressed || Down || Hot);
    bool plainFace = !Down && !selected;
    if (plainFace) {
      FillFace(Control, DC, false, Brush, face);
      copyBackground = true;
    }
  }
  // An image from the disabled list is drawn as it is; a disabled view's own bitmap is
  // still drawn disabled, as the disabled list has nothing to show for it.
  bool asIs = Control->HasStateImages() && (Control->GetEnabled() || !Glyph || Glyph->Empty());
  // Without a manager, fuchsia is the list background, and so normally the transparent colour.
  TdxBarManager* manager = Control->BarManager();
  // ShadowStyle, Flat and Grey are fixed to false here, so no hover shadow or lightening occurs on
  // this path, and a disabled image without a fade colour gets the full emboss.
  dxBarDrawGlyph(DC, Brush, face, manager ? manager->ImageListBkColor() : clFuchsia,
                 GetDisabledFadeColor(Control->Parent()), copyBackground, false, Pressed, Down, Hot, false, false,
                 asIs, ImageIndex, Images, Glyph, GlyphRect);
}

void TdxBarItemControlPainter::DrawItemGlyph(const TdxBarItemControl* Control, HDC DC, const TRect& Face,
                                             bool DropDown, bool Pressed, bool Down, bool Hot, bool NoGlyph,
                                             TdxBarPaintType Kind) const {
  TdxBarManager* manager = Control->BarManager();
  // The glyph centres in a glyph-sized face at the start of the item.
  Integer faceW = Face.right - Face.left, faceH = Face.bottom - Face.top;
  // On a toolbar the face may also hold a caption, so only the glyph cell counts for centring: its
  // width on horizontal bars, its height on vertical ones. In a menu the whole face is the cell.
  if (Kind == ptHorz) faceW = manager->ButtonGlyphWidth();
  else if (Kind == ptVert) faceH = manager->ButtonGlyphHeight();
  TBitmap* glyph = NoGlyph ? nullptr : Control->GetGlyph();
  bool hasBitmap = glyph && !glyph->Empty();
  // Without a bitmap the image comes from the list for the view's place and state: the hot
  // list while hot when it has the image, else the view's own list.
  Integer imageIndex = Control->GetImageIndex();
  TCustomImageList* images = nullptr;
  if (!hasBitmap && !NoGlyph && Control->HasValidImage()) {
    TCustomImageList* hot = Control->GetHotImages();
    if (Hot && Control->GetEnabled() && hot && imageIndex < hot->Count()) images = hot;
    else images = Control->GetImages(Kind != ptMenu);
    // If the chosen list is too short for the index, the list from GetImages(false) is used
    // instead.
    if (imageIndex >= images->Count()) images = Control->GetImages(false);
  }
  bool hasGlyph = hasBitmap || images;
  TRect glyphRect = Rect(0, 0, 0, 0);
  if (hasGlyph) {
    Integer gw = hasBitmap ? glyph->Width() : images->Width(), gh = hasBitmap ? glyph->Height() : images->Height();
    // Images that already come from the large list must not be doubled again below.
    bool largeList = images && images == Control->GetImages(true) && manager->UsesLargeImages();
    // With large icons, bitmaps and small-list images get a destination twice their size, and
    // dxBarDrawGlyph does the stretching.
    if (Kind != ptMenu && manager->LargeIcons() && !largeList) {
      gw *= 2;
      gh *= 2;
    }
    Integer x = Face.left + (faceW - gw) / 2, y = Face.top + (faceH - gh) / 2;
    // The pressed and down offsets add up, so an item that is both moves by their sum.
    if (Pressed) {
      x += GetPressedGlyphOffset();
      y += GetPressedGlyphOffset();
    }
    if (Down) {
      x += GetDownGlyphOffset(Pressed);
      y += GetDownGlyphOffset(Pressed);
    }
    glyphRect = Bounds(x, y, gw, gh);
  }
  // An item whose glyph could not be found is passed on as NoGlyph, so it gets the checked face
  // instead of an image.
  DrawGlyphFace(Control, DC, Face, DropDown, Pressed, Down, Hot, NoGlyph || !hasGlyph, imageIndex, images, glyph,
                Kind, glyphRect);
}

void TdxBarItemControlPainter::DrawGlyphFace(const TdxBarItemControl* Control, HDC DC, const TRect& Face,
                                             bool DropDown, bool Pressed, bool Down, bool Hot, bool NoGlyph,
                                             Integer ImageIndex, TCustomImageList* Images, TBitmap* Glyph,
                                             TdxBarPaintType Kind, const TRect& GlyphRect) const {
  HBRUSH brush = GetGlyphBrush(Control, Kind, DropDown, Pressed, Down, Hot, NoGlyph);
  Integer faceW = Face.right - Face.left, faceH = Face.bottom - Face.top;
  // Without a glyph the manager's image size stands in, so that faces with and without an image
  // decide alike about the frame.
  Integer needW = NoGlyph ? Control->BarManager()->ImageSize() : GlyphRect.right - GlyphRect.left;
  Integer needH = NoGlyph ? Control->BarManager()->ImageSize() : GlyphRect.bottom - GlyphRect.top;
  // Fits means that a one-pixel frame has room around the glyph: a 16-pixel glyph needs a face of
  // at least 18 each way.
  bool fits = faceW >= needW + 2 && faceH >= needH + 2;
  // The frame is drawn exactly once, before the face or after it as PaintsFaceFirst says. Fits
  // must agree between the two steps, since it tells the face to leave the border pixel to the
  // frame.
  if (PaintsFaceFirst()) DrawButtonFrame(Control, DC, DropDown, Pressed, Down, Hot, NoGlyph, Kind, Face, fits, brush);
  if (NoGlyph) DrawCheckedFace(Control, DC, Pressed, Down, Hot, Kind, fits, brush, Face);
  else DrawGlyph(Control, DC, Kind, Pressed, Down, Hot, ImageIndex, Images, Glyph, GlyphRect, Face, fits, brush);
  if (!PaintsFaceFirst()) DrawButtonFrame(Control, DC, DropDown, Pressed, Down, Hot, NoGlyph, Kind, Face, fits, brush);
}

void TdxBarItemControlPainter::DrawCaption(const TdxBarItemControl* Control, HDC DC, bool Plain, bool Clip,
                                           bool Vertical, bool Selected, bool Enabled, Integer Alignment,
                                           const TRect& R, const std::string& Text) const {
  if (Vertical) {
    drawVerticalCaption(Control, DC, Plain, Clip, Selected, Enabled, Alignment, R, Text);
    return;
  }
  // Alignment is 0, 1 or 2 for left, centre and right; values outside that range are clamped to
  // the nearest.
  static const UINT aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  GdiSelection font(DC, Control->Parent() ? Control->Parent()->GetFontHandle() : Control->BarManager()->FontHandle());
  int oldMode = SetBkMode(DC, TRANSPARENT);
  COLORREF oldColor = GetTextColor(DC);
  // Without DT_NOPREFIX the text routine underlines the mnemonic and shows "&&" as "&".
  UINT format = DT_SINGLELINE | DT_VCENTER | aligns[std::clamp<Integer>(Alignment, 0, 2)] | (Clip ? 0 : DT_NOCLIP);
  COLORREF main, offset;
  // Plain matters only to painters with a split drop-down; for the others the text colours depend
  // on Enabled and Selected alone.
  GetTextColors(Control, Enabled, Selected, HasSplitDropDown() && Plain, main, offset);
  // The offset text goes first so that the main text lies on top of it.
  if (offset != main) {
    TRect shifted = R;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(DC, offset);
    DrawTextA(DC, Text.c_str(), static_cast<int>(Text.size()), &shifted, format);
  }
  TRect r = R;
  SetTextColor(DC, main);
  DrawTextA(DC, Text.c_str(), static_cast<int>(Text.size()), &r, format);
  // The text colour and mode are put back because the DC belongs to the caller, who goes on
  // drawing with it.
  SetTextColor(DC, oldColor);
  SetBkMode(DC, oldMode);
}

// Text turned to read downwards, its tops to the right: the text routine cannot underline
// the mnemonic there, so the markers are taken out and the underline is a line of its own
// beside the letter.
void TdxBarItemControlPainter::drawVerticalCaption(const TdxBarItemControl* Control, HDC DC, bool Plain, bool Clip,
                                                   bool Selected, bool Enabled, Integer Alignment, const TRect& R,
                                                   const std::string& Text) const {
  std::string plain;
  Integer mnemonic = -1;
  for (size_t i = 0; i < Text.size(); ++i) {
    // A double "&&" becomes one "&". The first single "&" with a character after it marks the
    // mnemonic; later single ones and a trailing one are simply dropped.
    if (Text[i] == '&') {
      if (i + 1 < Text.size() && Text[i + 1] == '&') {
        plain += '&';
        ++i;
      } else if (mnemonic < 0 && i + 1 < Text.size()) {
        // The index counts in the stripped text, not in Text: "Save &As" gives "Save As" with
        // mnemonic 5.
        mnemonic = static_cast<Integer>(plain.size());
      }
      continue;
    }
    plain += Text[i];
  }
  TdxBarManager* manager = Control->BarManager();
  // All measuring is done with the upright font, whose horizontal extents are the lengths along
  // the turned text. Only then is the rotated font selected for drawing.
  GdiSelection font(DC, manager->FontHandle());
  SIZE extent{0, 0}, before{0, 0}, letter{0, 0};
  GetTextExtentPoint32A(DC, plain.c_str(), static_cast<int>(plain.size()), &extent);
  TEXTMETRICA tm{};
  GetTextMetricsA(DC, &tm);
  if (mnemonic >= 0) {
    // The width of the text before the mnemonic tells how far down its letter starts, and the
    // letter's own width gives the underline's length.
    GetTextExtentPoint32A(DC, plain.c_str(), mnemonic, &before);
    GetTextExtentPoint32A(DC, plain.c_str() + mnemonic, 1, &letter);
  }
  font.Select(manager->RotatedFontHandle());
  Integer height = R.bottom - R.top;
  Integer along = Alignment == 1 ? (height - extent.cx) / 2 : Alignment == 2 ? height - extent.cx : 0;
  // The text's top (its right edge) centres the text's height across the rectangle.
  Integer x = R.left + (R.right - R.left + tm.tmHeight) / 2, y = R.top + along;
  COLORREF main, offset;
  GetTextColors(Control, Enabled, Selected, HasSplitDropDown() && Plain, main, offset);
  int oldMode = SetBkMode(DC, TRANSPARENT);
  // The alignment decides which corner x and y name. Top-left of the text becomes its upper right
  // corner on screen once the text is turned.
  UINT oldAlign = SetTextAlign(DC, TA_TOP | TA_LEFT);
  COLORREF oldColor = GetTextColor(DC);
  // Held by pointer because clipping is optional; it is released after the drawing to give the DC
  // its old clip region back.
  std::unique_ptr<ClipRegionScope> clip;
  if (Clip) {
    clip = std::make_unique<ClipRegionScope>(DC);
    IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  }
  // Dx shifts the text both across and down, giving the embossed copy the same diagonal offset as
  // horizontal captions have.
  auto draw = [&](Integer Dx, COLORREF Color) {
    SetTextColor(DC, Color);
    ExtTextOutA(DC, x + Dx, y + Dx, 0, nullptr, plain.c_str(), static_cast<UINT>(plain.size()), nullptr);
    if (mnemonic >= 0) {
      // The baseline lies tmAscent to the left of the text's top, and the underline sits one pixel
      // beyond it.
      Integer ux = x + Dx - tm.tmAscent - 1;
      lineIn(DC, Color, ux, y + Dx + before.cx, ux, y + Dx + before.cx + letter.cx);
    }
  };
  if (offset != main) draw(1, offset);
  draw(0, main);
  clip.reset();
  SetTextColor(DC, oldColor);
  SetTextAlign(DC, oldAlign);
  SetBkMode(DC, oldMode);
}

void TdxBarItemControlPainter::DrawItemArrow(HDC DC, const TRect& R, bool Flat, bool Selected, bool Enabled,
                                             bool PointsDown) const {
  // Flat is passed as NoHighlight, so a flat look has no light edge on disabled arrows.
  DrawArrow(DC, R, PointsDown, Flat, Selected, Enabled);
}

void TdxBarItemControlPainter::DrawItemArrowSized(HDC DC, const TRect& R, bool Flat, bool Enabled, bool Selected,
                                                  Integer Size, bool PointsDown) const {
  // Selected and Enabled change places here: this method takes Enabled first, DrawArrowSized takes
  // Selected first. Both are bool, so the compiler will not catch a mix-up.
  DrawArrowSized(DC, R, Size, PointsDown, Flat, Selected, Enabled);
}

namespace {

// The bar window font's height value (negative for character heights).
Integer barFontHeight(const TCustomdxBarControl* Bar) {
  LOGFONTA font{};
  GetObjectA(Bar->GetFontHandle(), sizeof(font), &font);
  return font.lfHeight;
}

bool subItemShowsCaption(const TdxBarItemControl* Control) {
  auto* sub = dynamic_cast<const TCustomdxBarSubItem*>(Control->Item());
  // Items that are not sub-items have no such setting and count as showing their caption.
  return !sub || sub->ShowCaption();
}

}  // namespace

Integer TdxBarItemControlPainter::GetSubItemArrowSize(const TdxBarItemControl* Control) const {
  // Half the character height, relying on the negative font height of a character-sized font: a
  // height of -12 gives 6.
  return -barFontHeight(Control->Parent()) / 2;
}

// On a toolbar: a glyph square when the view shows a glyph or no caption, never below the
// text size while the caption shows.
Integer TdxBarItemControlPainter::GetSubItemHeight(const TdxBarItemControl* Control) const {
  TCustomdxBarControl* bar = Control->Parent();
  if (bar->IsMenu()) return bar->TextSize();
  TdxBarManager* manager = Control->BarManager();
  bool caption = subItemShowsCaption(Control);
  Integer h = 0;
  // On vertical bars the glyph cell is turned, so its width serves as the height.
  if (Control->HasImage() || !caption) h = bar->IsVertical() ? manager->ButtonGlyphWidth() : manager->ButtonGlyphHeight();
  // With a glyph cell of 16 and a text size of 19, the item is 19 high with its caption and 16
  // without.
  return h == 0 || (caption && h < bar->TextSize()) ? bar->TextSize() : h;
}

// The caption while it shows, then room for the glyph or for the arrow's margins, and the
// arrow itself on bars other than the main menu.
Integer TdxBarItemControlPainter::GetSubItemWidth(const TdxBarItemControl* Control) const {
  TCustomdxBarControl* bar = Control->Parent();
  TdxBarManager* manager = Control->BarManager();
  // Menu rows are always measured with their caption, whatever the sub-item's own setting.
  bool caption = subItemShowsCaption(Control) || bar->IsMenu();
  Integer w = 0;
  if (caption) {
    std::string text = RemoveAmpersands(Control->GetCaption());
    SIZE size{0, 0};
    HDC dc = GetDC(nullptr);
    // Declared before the font selection, so the font is deselected before the DC is released.
    ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
    GdiSelection font(dc, bar->GetFontHandle());
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    w = size.cx;
  }
  if (bar->IsMenu()) return w + 2 * bar->TextSize() + 3;
  // With a 40-pixel caption and a 23-pixel glyph cell this comes to 40 + 23 + 4 = 67. The 4-pixel
  // gap is added only when the caption shows.
  if (Control->HasImage() || !caption)
    w += (bar->IsVertical() ? manager->ButtonGlyphHeight() : manager->ButtonGlyphWidth()) + (caption ? 4 : 0);
  else w += 2 * GetSubItemArrowSize(Control);
  // A bar that is not a TdxBarControl cannot be the main menu, so it gets room for the arrow too.
  auto* toolbar = dynamic_cast<TdxBarControl*>(bar);
  if (!toolbar || !toolbar->Bar()->IsMainMenu()) w += bar->TextSize() / 2;
  return w;
}

// On a toolbar: the face and glyph, the caption after the glyph (or the arrow's margin)
// and, except on the main menu bar, a small arrow at the end.
void TdxBarItemControlPainter::DrawSubItem(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType Kind, bool Down,
                                           bool Selected, const TRect& R) const {
  TCustomdxBarControl* bar = Control->Parent();
  TdxBarManager* manager = Control->BarManager();
  bool hasGlyph = Control->HasImage(), caption = subItemShowsCaption(Control);
  SubItemLook look = GetSubItemLook(Kind, Down, Selected);
  if (Kind == ptMenu) {
    // The row's glyph column and caption, then the arrow pointing at the sub-menu.
    TRect text = R;
    DrawMenuItemHeader(Control, DC, false, hasGlyph, Selected, text);
    Integer size = bar->SeparatorBase();
    TRect arrow = Rect(R.right - (bar->TextSize() - size), R.top, R.right, R.bottom);
    DrawItemArrowSized(DC, arrow, look.FlatArrow, Control->GetEnabled(), look.ArrowHighlighted, size, false);
    return;
  }
  // The opened state is passed as Down, not Pressed, and a disabled item is never drawn as hot.
  DrawItemGlyph(Control, DC, R, false, false, Down, Selected && Control->GetEnabled(), !hasGlyph, Kind);
  if (caption) {
    TRect text = R;
    // The caption starts after the same extent that GetSubItemWidth reserved: the glyph cell if
    // there is one, otherwise the arrow's margin.
    if (Kind == ptVert) text.top += hasGlyph ? manager->ButtonGlyphHeight() : GetSubItemArrowSize(Control);
    else text.left += hasGlyph ? manager->ButtonGlyphWidth() : GetSubItemArrowSize(Control);
    if (Down && look.MovesWhenDown) OffsetRect(&text, 1, 1);
    // Being on a vertical bar is not enough for turned text; the bar must also be rotated.
    DrawCaption(Control, DC, look.Plain, false, Kind == ptVert && bar->IsRotated(), look.CaptionSelected,
                Control->GetEnabled(), 0, text, Control->GetCaption());
  }
  auto* toolbar = dynamic_cast<TdxBarControl*>(bar);
  if (toolbar && toolbar->Bar()->IsMainMenu()) return;
  Integer size = bar->SeparatorBase() - 1;
  Integer box = bar->TextSize() / 2 + std::abs(barFontHeight(bar)) / 2;
  TRect arrow = Kind == ptVert ? Rect(R.left, R.bottom - box, R.right, R.bottom) : Rect(R.right - box, R.top, R.right, R.bottom);
  // The arrow points down on horizontal bars and to the right on vertical ones.
  DrawItemArrowSized(DC, arrow, look.FlatArrow, Control->GetEnabled(), look.ArrowHighlighted, size, Kind != ptVert);
}

// An etched line across the middle of the separator's room, the bar's own background on
// both sides of it.
void TdxBarItemControlPainter::DrawSeparator(const TCustomdxBarControl* Bar, HDC DC, bool HorizontalLine,
                                             HBRUSH Brush, const TRect& R) const {
  // The same indent is used on both sides, and the strips beside the line are painted here, so the
  // whole of R is covered without erasing it first.
  Integer indent = GetSeparatorIndent(Bar, HorizontalLine);
  TRect line = R;
  if (HorizontalLine) {
    Bar->DrawBackground(DC, Rect(R.left, R.top, R.right, R.top + indent), Brush);
    Bar->DrawBackground(DC, Rect(R.left, R.bottom - indent, R.right, R.bottom), Brush);
    line.top += indent;
    line.bottom -= indent;
    // Only the top edge is drawn, which gives one etched line rather than a box.
    DrawEdge(DC, &line, EDGE_ETCHED, BF_TOP);
  } else {
    Bar->DrawBackground(DC, Rect(R.left, R.top, R.left + indent, R.bottom), Brush);
    Bar->DrawBackground(DC, Rect(R.right - indent, R.top, R.right, R.bottom), Brush);
    line.left += indent;
    line.right -= indent;
    DrawEdge(DC, &line, EDGE_ETCHED, BF_LEFT);
  }
}

void TdxBarItemControlPainter::DrawMark(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {
  // The face must come before the glyphs, as it paints over the whole mark.
  DrawMarkFace(Bar, DC, Brush, R);
  DrawMarkGlyphs(Bar, DC, R);
}

// Two chevrons tell that links were left out for want of room.
void TdxBarItemControlPainter::DrawMarkGlyphs(const TdxBarControl* Bar, HDC DC, const TRect& R) const {
  if (!Bar->LinksHidden()) return;
  if (Bar->IsVertical()) {
    // The two chevrons are placed four pixels apart along the bar, at its far end on vertical bars
    // and from the mark's left edge on horizontal ones.
    DrawMarkChevron(Bar, DC, R.bottom - 9);
    DrawMarkChevron(Bar, DC, R.bottom - 5);
  } else {
    DrawMarkChevron(Bar, DC, R.left + 2);
    DrawMarkChevron(Bar, DC, R.left + 6);
  }
}

// --- Floating caption.

Integer TdxBarItemControlPainter::GetCaptionHeight() const {
  NONCLIENTMETRICSA metrics{};
  // The call checks the structure by its size, so cbSize has to be set before it.
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  return metrics.iSmCaptionHeight;
}

COLORREF TdxBarItemControlPainter::GetCaptionColor(const TdxBarControl*, bool Active) const {
  return GetSysColor(Active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
}

void TdxBarItemControlPainter::GetCaptionTextStart(const TdxBarControl*, Integer& Left, const TRect& R) const {
  Left = R.left + CaptionMarkWidth + 3;
}

// Steps: the pixel row under the band in the line brush, the close button at the right
// end, the caption text (the system's small-caption font; the bar font's face when the
// manager does not use the system font) and the mark at the left.
void TdxBarItemControlPainter::DrawFloatingCaption(const TdxBarControl* Bar, HDC DC, HBRUSH LineBrush, HBRUSH Brush,
                                                   const TRect& R) const {
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  // This row lies just below R, so the caller must allow for one more pixel than the band's own
  // height.
  TRect line = Rect(R.left, R.bottom, R.right, R.bottom + 1);
  FillRect(DC, &line, LineBrush);
  if (DrawsCaptionBackground()) DrawCaptionBackground(Bar, DC, Brush, R);
  TRect r = R;
  if (Bar->Bar()->AllowClose()) {
    // The close button is as wide as the caption is high. Shrinking r here keeps the mark and text
    // out of its way.
    r.right -= GetCaptionHeight();
    DrawCloseButton(Bar, DC, Rect(r.right, R.top, R.right, R.bottom));
  }
  bool hasMark = Bar->Bar()->ShowMark();
  Integer left = r.left + 2;
  if (hasMark) GetCaptionTextStart(Bar, left, r);
  TRect text = Rect(left, r.top, r.right, r.bottom);
  TRect mark = hasMark ? GetCaptionMarkRect(Bar, r) : Rect(0, 0, 0, 0);
  // A mark at the right end ends the text.
  if (hasMark && mark.left > text.left) text.right = std::min(text.right, mark.left);
  COLORREF background = GetCaptionColor(Bar, Bar->IsFormActive());
  // The band in front of the text (mark and gap) takes the caption colour too.
  if (!DrawsCaptionBackground()) fillColor(DC, Rect(r.left, r.top, std::min(text.left, r.right), r.bottom), background);
  // On a very narrow window nothing may be left for the text; the font work is then skipped, but
  // the mark is still drawn.
  if (text.right > text.left) {
    LOGFONTA lf = metrics.lfSmCaptionFont;
    TdxBarManager* manager = Bar->BarManager();
    if (!manager->UseSystemFont()) {
      // lstrcpynA cuts a long font name to fit the fixed field and still ends it with a zero.
      lstrcpynA(lf.lfFaceName, manager->Font()->Name().c_str(), LF_FACESIZE);
      // Keeps a replaced font readable: heights of -10 and smaller sizes, such as -8, become -11.
      if (lf.lfHeight >= -10) lf.lfHeight = -11;
    }
    GdiFont font(CreateFontIndirectA(&lf));
    GdiSelection selectFont(DC, font.Handle());
    SIZE size{0, 0};
    const std::string& caption = Bar->Bar()->Caption();
    GetTextExtentPoint32A(DC, caption.c_str(), static_cast<int>(caption.size()), &size);
    COLORREF oldText = SetTextColor(DC, GetCaptionTextColor(Bar));
    COLORREF oldBack = SetBkColor(DC, background);
    // When the painter has no caption background of its own, the text call also fills the text
    // rectangle with the caption colour, so band and text appear together. Otherwise the text must
    // leave the background showing.
    int oldMode = SetBkMode(DC, DrawsCaptionBackground() ? TRANSPARENT : OPAQUE);
    Integer y = (text.top + text.bottom - size.cy) / 2;
    ExtTextOutA(DC, text.left, y, ETO_CLIPPED | (DrawsCaptionBackground() ? 0 : ETO_OPAQUE), &text, caption.c_str(),
                static_cast<UINT>(caption.size()), nullptr);
    SetBkMode(DC, oldMode);
    SetBkColor(DC, oldBack);
    SetTextColor(DC, oldText);
  }
  // The mark comes last because the band fill above covers the area in front of the text, where a
  // left-hand mark sits.
  if (hasMark) {
    DrawCaptionMark(Bar, DC, mark);
  }
}

void TdxBarItemControlPainter::DrawCloseButtonFace(const TdxBarControl* Bar, HDC DC, Integer State,
                                                   const TRect& R) const {
  // State 0 shows no button face, just the caption colour. State 1 takes the selected brush and
  // any other value the down-selected one, both inside a highlight frame.
  if (State == 0) {
    fillColor(DC, R, GetCaptionColor(Bar, Bar->IsFormActive()));
    return;
  }
  FrameRect(DC, &R, GetSysColorBrush(COLOR_HIGHLIGHT));
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  FillRect(DC, &inner, State == 1 ? GetSelectedBrush(Bar) : GetDownSelectedBrush(Bar));
}

// A triangle 7 pixels wide pointing down, one pixel lower when the band's middle falls
// between two rows.
void TdxBarItemControlPainter::DrawCaptionMarkArrow(const TdxBarControl* Bar, HDC DC, const TRect& R) const {
  Integer x = (R.left + R.right - 7) / 2;
  Integer d = R.top + R.bottom - 4;
  // Half pixels are rounded up: a band from 0 to 16 gives d = 12 and y = 6, and one from 0 to 17
  // gives d = 13 and y = 7.
  Integer y = d / 2 + d % 2;
  polygonIn(DC, GetCaptionButtonColor(Bar, Bar->MarkState()), {{x, y}, {x + 6, y}, {x + 3, y + 3}}, true);
}

// =======================================================================================
// Standard look
// =======================================================================================

HBRUSH TdxBarItemControlStandardPainter::GetGlyphBrush(const TdxBarItemControl* Control, TdxBarPaintType Kind,
                                                       bool DropDown, bool Pressed, bool Down, bool Hot,
                                                       bool NoGlyph) const {
  // A checked, enabled item shows the dither, or the plain down-selected face while hot. A
  // disabled one keeps the ordinary background even when down.
  if (Down && Control->GetEnabled())
    return Hot ? GetDownSelectedBrush(Control->Parent()) : GetDownBrush(Control->Parent());
  // A hot menu row without a glyph takes the highlight brush in its glyph cell; DrawButtonFrame
  // leaves out the raised edge in the same case.
  if (Hot && Kind == ptMenu && NoGlyph && !Down) return GetSelectedBrush(Control->Parent());
  return TdxBarItemControlPainter::GetGlyphBrush(Control, Kind, DropDown, Pressed, Down, Hot, NoGlyph);
}

void TdxBarItemControlStandardPainter::DrawEtchedLine(HDC DC, const TRect& R) const {
  TRect lit = R;
  // The light copy reaches one pixel beyond R to the right and below, so callers need that much
  // spare room. It goes first, and the shadow line then covers the overlap.
  OffsetRect(&lit, 1, 1);
  fillColor(DC, lit, GetSysColor(COLOR_BTNHIGHLIGHT));
  fillColor(DC, R, GetSysColor(COLOR_BTNSHADOW));
}

void TdxBarItemControlStandardPainter::DrawButtonFrame(const TdxBarItemControl* Control, HDC DC, bool, bool Pressed,
                                                       bool Down, bool Hot, bool NoGlyph, TdxBarPaintType Kind,
                                                       const TRect& R, bool Fits, HBRUSH Brush) const {
  // Down or pressed gives a sunken edge and merely hot a raised one.
  if (Down || (Hot && !(Kind == ptMenu && NoGlyph))) {
    TRect r = R;
    DrawEdge(DC, &r, Pressed || Down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  } else if (Fits) {
    // With no edge to show, the border pixel that the face left out still has to be painted. When
    // Fits is false the face already covered all of R, so nothing remains to do.
    FrameFace(Control, DC, Down || Hot || Pressed, Brush, R);
  }
}

void TdxBarItemControlStandardPainter::DrawLoweredBorder(const TdxBarItemControl*, HDC DC, TRect& R) const {
  TRect r = R;
  DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT);
  // R is handed back one pixel smaller on each side, ready for the caller to draw inside the
  // border.
  InflateRect(&R, -1, -1);
}

void TdxBarItemControlStandardPainter::DrawDropDownPart(const TdxBarItemControl* Control, HDC DC,
                                                        TdxBarPaintType PaintType, bool DropDownEnabled,
                                                        bool DroppedDown, bool, bool Selected, HBRUSH Brush,
                                                        const TRect& R) const {
  FillFace(Control, DC, false, Brush, R);
  if (Selected) {
    TRect r = R;
    DrawEdge(DC, &r, DroppedDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  } else if (PaintType == ptMenu) {
    // The etched divider straddles the left edge, so it takes one pixel of the part to the left of
    // R.
    TRect line = Rect(R.left - 1, R.top, R.left + 1, R.bottom);
    DrawEdge(DC, &line, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
  }
  bool enabled = Control->GetEnabled() && DropDownEnabled;
  TRect arrow = R;
  // The arrow moves with the opened button, but on a toolbar only if the part is wider than 9
  // pixels.
  if (DroppedDown && (PaintType == ptMenu || R.right - R.left > 9)) OffsetRect(&arrow, 1, 1);
  DrawItemArrow(DC, arrow, false, false, enabled, PaintType != ptMenu);
}

void TdxBarItemControlStandardPainter::OffsetPressedButtonGlyph(bool Down, bool Pressed, TRect& R) const {
  // An item both down and pressed moves by two pixels, one for each state.
  Integer offset = (Down ? 1 : 0) + (Pressed ? 1 : 0);
  OffsetRect(&R, offset, offset);
}

void TdxBarItemControlStandardPainter::drawGripBar(HDC DC, const TRect& R, bool Vertical) const {
  TRect bar = R;
  DrawEdge(DC, &bar, BDR_RAISEDINNER, BF_RECT);
  if (Vertical) SetPixel(DC, R.right - 1, R.top, GetSysColor(COLOR_BTNHIGHLIGHT));
  else SetPixel(DC, R.left, R.bottom - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  InflateRect(&bar, -1, -1);
  fillColor(DC, bar, GetSysColor(COLOR_BTNFACE));
  // The grip is taken out of the DC's clip region and stays out after this returns, so later
  // background painting on the same DC does not cover it.
  ExcludeClipRect(DC, R.left, R.top, R.right, R.bottom);
}

// A raised edge around the bar, then two grip bars across its inside.
void TdxBarItemControlStandardPainter::DrawDragMark(const TdxBarControl* Bar, HDC DC, HBRUSH, const TRect& R) const {
  TRect r = R;
  DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  // One pixel for the edge just drawn and one as a gap before the grips.
  InflateRect(&r, -2, -2);
  if (!Bar->Bar()->CanMove()) return;
  bool vertical = Bar->IsVertical();
  Integer width = GetDragMarkWidth();
  for (int i = 0; i < 2; ++i) {
    // The second grip starts exactly where the first one ends, one grip width further along.
    Integer start = GetDragMarkOffset() + i * width;
    TRect grip = vertical ? Rect(r.left, r.top + start, r.right, r.top + start + width)
                          : Rect(r.left + start, r.top, r.left + start + width, r.bottom);
    drawGripBar(DC, grip, vertical);
  }
}

void TdxBarItemControlStandardPainter::DrawFloatingBorder(const TdxBarControl*, HDC DC, HBRUSH, const TRect& R) const {
  TRect r = R;
  DrawEdge(DC, &r, EDGE_RAISED, BF_RECT);
  // EDGE_RAISED is two pixels thick, and the two face frames after it bring the border to four
  // pixels a side.
  InflateRect(&r, -2, -2);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FrameRect(DC, &r, face);
  InflateRect(&r, -1, -1);
  FrameRect(DC, &r, face);
}

void TdxBarItemControlStandardPainter::DrawCloseButton(const TdxBarControl* Bar, HDC DC, const TRect& R) const {
  GdiBrush frame(CreateSolidBrush(GetCaptionColor(Bar, Bar->IsFormActive())));
  FrameRect(DC, &R, frame.Handle());
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  DrawFrameControl(DC, &inner, DFC_CAPTION, DFCS_CAPTIONCLOSE | (Bar->CloseButtonState() == 2 ? DFCS_PUSHED : 0));
}

TRect TdxBarItemControlStandardPainter::GetMarkRect(const TdxBarControl* Bar) const {
  Integer w = clientWidthOf(Bar), h = clientHeightOf(Bar);
  // A fixed box at the far end of the bar: 11 by 9 pixels in the top right corner, or 9 by 11 in
  // the bottom right corner of a vertical bar.
  return Bar->IsVertical() ? Rect(w - 9, h - 11, w, h) : Rect(w - 11, 0, w, 9);
}

void TdxBarItemControlStandardPainter::DrawMarkFace(const TdxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                    const TRect& R) const {
  Bar->DrawBackground(DC, R, Brush);
}

void TdxBarItemControlStandardPainter::DrawMarkChevron(const TdxBarControl* Bar, HDC DC, Integer A) const {
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  if (Bar->IsVertical()) {
    Integer w = clientWidthOf(Bar);
    lineIn(DC, shadow, w - 8, A, w - 4, A + 4);
    lineIn(DC, shadow, w - 4, A + 1, w - 2, A - 1);
    polygonIn(DC, light, {{w - 7, A}, {w - 5, A + 2}, {w - 4, A + 2}, {w - 1, A - 1}}, false);
  } else {
    lineIn(DC, light, A - 1, 1, A + 2, 4);
    lineIn(DC, light, A + 3, 4, A - 1, 8);
    // With A = 10 the dark stroke lights (10, 1), (11, 2), (12, 3), (12, 4), (11, 5) and (10, 6),
    // pointing right. The light lines run beside it without sharing a pixel.
    polygonIn(DC, shadow, {{A, 1}, {A + 2, 3}, {A + 2, 4}, {A - 1, 7}}, false);
  }
}

// =======================================================================================
// Enhanced look
// =======================================================================================

// One grip bar, a pixel shorter at each end than the bar's inside.
void TdxBarItemControlEnhancedPainter::DrawDragMark(const TdxBarControl* Bar, HDC DC, HBRUSH, const TRect& R) const {
  TRect r = R;
  DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  InflateRect(&r, -2, -2);
  if (!Bar->Bar()->CanMove()) return;
  Integer start = GetDragMarkOffset(), width = GetDragMarkWidth();
  // The grip keeps one pixel clear of the inside at both ends, and its start is measured from the
  // inset rectangle r, not from R.
  TRect grip = Bar->IsVertical() ? Rect(r.left + 1, r.top + start, r.right - 1, r.top + start + width)
                                 : Rect(r.left + start, r.top + 1, r.left + start + width, r.bottom - 1);
  TRect edge = grip;
  DrawEdge(DC, &edge, BDR_RAISEDINNER, BF_RECT);
  InflateRect(&edge, -1, -1);
  fillColor(DC, edge, GetSysColor(COLOR_BTNFACE));
  // As with the standard grips, the clip region stays reduced for the caller, which protects the
  // grip from the background painted later.
  ExcludeClipRect(DC, grip.left, grip.top, grip.right, grip.bottom);
}

TRect TdxBarItemControlEnhancedPainter::GetMarkRect(const TdxBarControl* Bar) const {
  Integer w = clientWidthOf(Bar), h = clientHeightOf(Bar);
  // The mark takes the bar's full thickness here, MarkSize pixels long at the far end.
  return Bar->IsVertical() ? Rect(0, h - TdxBarControl::MarkSize, w, h) : Rect(w - TdxBarControl::MarkSize, 0, w, h);
}

void TdxBarItemControlEnhancedPainter::DrawMarkFace(const TdxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                    const TRect& R) const {
  TRect r = R;
  // State 1 is drawn raised and state 2 sunken; otherwise the one-pixel border is filled with the
  // brush, so an old edge does not linger.
  switch (Bar->MarkState()) {
    case 1: DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT); break;
    case 2: DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT); break;
    default: FrameRect(DC, &r, Brush); break;
  }
  InflateRect(&r, -1, -1);
  Bar->DrawBackground(DC, r, Brush);
}

// A small arrow (the mark's menu), then the chevrons of hidden links.
void TdxBarItemControlEnhancedPainter::DrawMarkGlyphs(const TdxBarControl* Bar, HDC DC, const TRect& R) const {
  // The arrow is drawn in every case, while the base method adds chevrons only if the bar has
  // hidden links.
  markArrow(Bar, DC, R, GetSysColor(GetMarkArrowColorIndex(Bar)));
  TdxBarItemControlPainter::DrawMarkGlyphs(Bar, DC, R);
}

void TdxBarItemControlEnhancedPainter::DrawMarkChevron(const TdxBarControl* Bar, HDC DC, Integer X) const {
  markChevron(Bar, DC, X);
}

// =======================================================================================
// Check marks, spin buttons, MDI buttons, progress bars, quick-customization rows and the
// grip of bars shown as status bars
// =======================================================================================

Integer TdxBarItemControlPainter::GetMenuTextIndent(const TdxBarItemControl* Control) const {
  TCustomdxBarControl* bar = Control->Parent();
  return bar && bar->IsMenu() ? bar->TextSize() + 1 : 0;
}

void TdxBarItemControlPainter::GetQuickCheckRect(const TdxBarItemControl*, HDC, bool, Integer& NextLeft,
                                                 TRect& R) const {
  // The check cell is a square as wide as the row is high: a row 20 high starting at 4 ends its
  // cell at 24, where the next part begins.
  R.right = R.left + (R.bottom - R.top);
  NextLeft = R.right;
}

// The filled part runs from the start; blocks two thirds of the thickness wide with
// two-pixel gaps unless Solid.
void TdxBarItemControlPainter::DrawProgressBar(const TdxBarItemControl* Control, HDC DC, Integer Max, Integer Min,
                                               Integer Position, bool Solid, bool Vertical, COLORREF Color,
                                               const TRect& R) const {
  Integer length = Vertical ? R.bottom - R.top : R.right - R.left;
  Integer thickness = Vertical ? R.right - R.left : R.bottom - R.top;
  // Max not above Min counts as empty, which avoids both a division by zero and clamping to a
  // reversed range. A position of 25 in 0 to 100 on a 200-pixel bar fills 50; positions outside
  // the range are clamped.
  Integer filled = Max > Min ? MulDiv(length, std::clamp(Position, Min, Max) - Min, Max - Min) : 0;
  HBRUSH background = Control->Parent() ? Control->Parent()->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
  // Along the bar: from the bottom on vertical bars, from the left otherwise.
  auto piece = [&](Integer From, Integer To) {
    // On a vertical bar with its bottom at 100, the piece from 0 to 30 covers rows 70 to 100.
    return Vertical ? Rect(R.left, R.bottom - To, R.right, R.bottom - From) : Rect(R.left + From, R.top, R.left + To, R.bottom);
  };
  if (Solid) {
    fillColor(DC, piece(0, filled), Color);
  } else {
    // At least one pixel, so that the bars of very thin items still show blocks.
    Integer block = std::max<Integer>(thickness * 2 / 3, 1);
    // A thickness of 15 gives blocks of 10. With 50 pixels filled they cover 0-10, 12-22, 24-34,
    // 36-46 and a cut-off 48-50.
    for (Integer at = 0; at < filled; at += block + 2) {
      fillColor(DC, piece(at, std::min(at + block, filled)), Color);
      // The gap is limited to the filled part as well; after the last block it can be empty, which
      // FillFace ignores.
      FillFace(Control, DC, false, background, piece(std::min(at + block, filled), std::min(at + block + 2, filled)));
    }
  }
  // Blocks, gaps and this remainder together cover the bar once, so the caller need not erase it
  // first.
  FillFace(Control, DC, false, background, piece(filled, length));
}

void TdxBarItemControlPainter::DrawStatusGrip(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {
  TRect grip = R;
  // The grip sits at the bottom and never starts above R, even when the bar is lower than the
  // grip's own height; the strip above it gets the bar's background.
  grip.top = std::max<Integer>(R.top, R.bottom - GetSizeGripSize(Bar->BarManager()).cy);
  DrawBarSizeGrip(Bar, DC, Brush, grip);
  Bar->DrawBackground(DC, Rect(R.left, R.top, R.right, grip.top), Brush);
}

void TdxBarItemControlPainter::DrawBarSizeGrip(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {
  Bar->DrawBackground(DC, R, Brush);
  DrawSizeGripTransparent(DC, R);
}

void TdxBarItemControlPainter::DrawStatusBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {
  Bar->DrawBackground(DC, R, Brush);
}

void TdxBarItemControlPainter::DrawStatusBackground(const TdxBarControl*, HDC DC, TColor Color, HBRUSH Brush,
                                                    const TRect& Origin, const TRect& Paint) const {
  // No bitmap is passed, so the brush is used if there is one and the colour otherwise, and Origin
  // has no effect.
  FillBackground(DC, Paint, Origin, nullptr, Color, Brush);
}

namespace {

// Stroke I of the check mark at scale S from (X, Y).
void checkStroke(HDC DC, COLORREF Color, Integer S, Integer Y, Integer X, Integer I) {
  polygonIn(DC, Color, {{X + S, Y + 2 * S + I}, {X + 3 * S, Y + 4 * S + I}, {X + 8 * S, Y - S + I}}, false);
}

}  // namespace

// Strokes in silver, black and white (black and white swapped on a black face); disabled:
// shadow strokes lit from below.
void TdxBarItemControlStandardPainter::DrawCheckMark(const TdxBarItemControl* Control, HDC DC, Integer S, Integer Y,
                                                     Integer X) const {
  if (Control->GetEnabled()) {
    bool blackFace = dxIsButtonFaceBlack();
    COLORREF dark = blackFace ? RGB(255, 255, 255) : RGB(0, 0, 0), light = blackFace ? RGB(0, 0, 0) : RGB(255, 255, 255);
    // The counter runs on through the three loops, so the strokes stack downwards: at scale 1 one
    // silver, two dark and one light, and at scale 2 twice as many of each.
    Integer i = 0;
    for (; i < S; ++i) checkStroke(DC, RGB(192, 192, 192), S, Y, X, i);
    for (; i < 3 * S; ++i) checkStroke(DC, dark, S, Y, X, i);
    for (; i < 4 * S; ++i) checkStroke(DC, light, S, Y, X, i);
    // These two lines close the mark's left and right ends in the light colour.
    lineIn(DC, light, X + S - 1, Y + 2 * S + 1, X + S - 1, Y + 6 * S - 1);
    lineIn(DC, light, X + 8 * S, Y - S + 2, X + 8 * S, Y + 3 * S);
    return;
  }
  for (Integer i = 1; i <= 2 * S; ++i) checkStroke(DC, GetSysColor(COLOR_BTNSHADOW), S, Y, X, i);
  COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (Integer k = 0; k < S; ++k) {
    // The highlight lines follow the long stroke's lower side; they repeat S times so that the rim
    // grows with the mark.
    lineIn(DC, highlight, X + 3 * S + 1, Y + 7 * S - k - 1, X + 9 * S, Y + S - k);
    lineIn(DC, highlight, X + 4 * S, Y + 7 * S - k, X + 9 * S, Y + 2 * S - k);
  }
}

void TdxBarItemControlStandardPainter::DrawSpinButtonFrame(const TdxBarItemControl* Control, HDC DC, bool Pressed,
                                                           bool Hot, bool, TRect& R) const {
  HBRUSH background = Control->Parent() ? Control->Parent()->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
  RECT r = R;
  if (Hot) DrawEdge(DC, &r, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  else FrameRect(DC, &r, background);
  // R comes back one pixel smaller on each side and already filled, ready for the caller to draw
  // the arrow in.
  InflateRect(&R, -1, -1);
  FillRect(DC, &R, background);
}

void TdxBarItemControlStandardPainter::DrawMDIButton(const TdxBarControl* Bar, Integer Button, const TRect& R, HDC DC,
                                                     bool Pressed, bool Hot, bool Enabled) const {
  static const UINT kinds[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
  UINT state = kinds[std::clamp<Integer>(Button, 0, 2)];
  if (!Enabled) state |= DFCS_INACTIVE;
  // The button looks pushed only while the mouse is held and still over it; moving off lets it
  // rise again.
  if (Pressed && Hot) state |= DFCS_PUSHED;
  RECT r = R;
  // The manager's flat close button beside an MDI child's buttons: the system glyph on a
  // flat face inside a thin raised (or, held, sunken) edge.
  bool flatClose = Button == 2 && Bar && Bar->BarManager() && Bar->BarManager()->FlatCloseButton() &&
                   Bar->HasMdiButtons();
  if (!flatClose) {
    DrawFrameControl(DC, &r, DFC_CAPTION, state);
    return;
  }
  RECT inner = r;
  InflateRect(&inner, -1, -1);
  int saved = SaveDC(DC);
  // The system button is drawn at full size, but clipping to the inside cuts off its outer pixel,
  // which is left for the thin edge.
  IntersectClipRect(DC, inner.left, inner.top, inner.right, inner.bottom);
  DrawFrameControl(DC, &r, DFC_CAPTION, state | DFCS_FLAT);
  // Restoring must come before DrawEdge, because the edge lies on the very pixels the clipping
  // shut out.
  RestoreDC(DC, saved);
  DrawEdge(DC, &r, Pressed && Hot ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}
