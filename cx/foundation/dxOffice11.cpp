/*
 * Keeps a global table of interface colours, the GDI brushes and small bitmaps made from it, and
 * the routines that paint frames, gradients, grips and arrows with them. The colours come from a
 * fixed scheme when a known visual style is active and otherwise from blends of the system
 * colours. The first dxOffice11ColorsAddRef fills the table and then creates the brushes, and the
 * last release destroys them. Routines that paint with the shared brushes therefore need a
 * reference to be held, while those taking colours as arguments make their own brushes. After a
 * change of theme or system colours, dxOffice11ColorsRecalculate rebuilds the table and any live
 * brushes.
 */
#include "cx/foundation/dxOffice11.h"

#include <algorithm>
#include <cstring>

#include "cx/foundation/cxGraphics.h"
#include "cx/foundation/dxThemeManager.h"
#include "platform/gui/GdiGuards.h"

// Indexed by slot number; calculateOffice11ColorsForScheme rewrites the slots. The values stay in
// place after the last release, whereas the brushes do not.
TColor dxOffice11Colors[dxOffice11ColorCount] = {};
// Says how far the middle colour of dxFillDoubleGradientRect moves from the first colour to the
// second: 100 would put it halfway, and smaller values keep it nearer the first.
Integer dxOffice11DoubleGradientPercent = 0;
// Some positions hold the same handle as another position, so code that deletes must not simply
// walk the array. The handles are null while no reference is held.
HBRUSH dxOffice11Brushes[dxOffice11BrushCount] = {};
// The three bitmaps are owned here and live exactly as long as the brushes.
TBitmap* dxOffice11SubMenuExpandBitmap = nullptr;
TBitmap* dxOffice11ExpandButtonMinusBitmap = nullptr;
TBitmap* dxOffice11ExpandButtonPlusBitmap = nullptr;

namespace {

// Records the outcome of the last calculation, so dxIsOffice11ThemeScheme reports the table's
// present state without asking the theme again.
bool schemeFlag = false;
// Number of holders of the brushes and bitmaps; they exist while it is above zero.
Integer refCount = 0;

// Red sits in the low byte, the order GDI uses in a COLORREF: rgb(0, 53, 145) is 0x913500.
constexpr TColor rgb(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }
constexpr TColor kBlack = rgb(0, 0, 0);
constexpr TColor kWhite = rgb(255, 255, 255);

// The scheme colours, 36 per scheme (blue, olive, silver); the comment of each row names
// the slot it fills.
const TColor kSchemeColors[3][36] = {
    {
        rgb(221, 236, 254), rgb(129, 169, 226), rgb(158, 190, 245), rgb(195, 218, 249),  // 2 3 0 1
        rgb(0, 53, 145), rgb(117, 166, 241), rgb(255, 193, 118), rgb(255, 248, 211),     // 7 4 8 5
        rgb(255, 221, 152), rgb(254, 149, 82), rgb(59, 97, 156), rgb(123, 164, 224),     // 9 6 10 11
        rgb(39, 65, 118), rgb(255, 255, 255), rgb(106, 140, 203), rgb(241, 249, 255),    // 18 19 20 21
        rgb(42, 102, 201), rgb(196, 219, 249), rgb(0, 45, 150), rgb(246, 246, 246),      // 24 25 38 31
        rgb(255, 238, 194), rgb(0, 0, 128), rgb(255, 244, 204), rgb(255, 208, 145),      // 40 41 42 43
        rgb(255, 211, 142), rgb(254, 145, 78), rgb(203, 225, 252), rgb(255, 192, 111),   // 44 45 46 47
        rgb(254, 128, 62), rgb(169, 199, 240), rgb(0, 0, 0), rgb(141, 141, 141),         // 48 49 51 52
        rgb(190, 218, 251), rgb(251, 230, 148), rgb(196, 218, 250), rgb(0, 45, 150),     // 58 59 61 60
    },
    {
        rgb(244, 247, 222), rgb(183, 198, 145), rgb(217, 217, 167), rgb(242, 240, 228),
        rgb(96, 119, 107), rgb(176, 194, 140), rgb(255, 193, 118), rgb(255, 248, 211),
        rgb(255, 221, 152), rgb(254, 149, 82), rgb(96, 128, 88), rgb(181, 196, 143),
        rgb(81, 94, 51), rgb(255, 255, 255), rgb(96, 128, 88), rgb(244, 247, 222),
        rgb(116, 134, 94), rgb(225, 222, 173), rgb(117, 141, 94), rgb(244, 244, 238),
        rgb(255, 238, 194), rgb(63, 93, 56), rgb(255, 244, 204), rgb(255, 208, 145),
        rgb(255, 211, 142), rgb(254, 145, 78), rgb(216, 227, 182), rgb(255, 192, 111),
        rgb(254, 128, 62), rgb(197, 212, 159), rgb(0, 0, 0), rgb(141, 141, 141),
        rgb(175, 186, 145), rgb(251, 230, 148), rgb(242, 241, 228), rgb(96, 128, 88),
    },
    {
        rgb(243, 244, 250), rgb(153, 151, 181), rgb(215, 215, 229), rgb(243, 243, 247),
        rgb(118, 116, 146), rgb(179, 178, 200), rgb(255, 193, 118), rgb(255, 248, 211),
        rgb(255, 221, 152), rgb(254, 149, 82), rgb(124, 124, 148), rgb(147, 145, 176),
        rgb(84, 84, 117), rgb(255, 255, 255), rgb(110, 109, 143), rgb(255, 255, 255),
        rgb(122, 121, 153), rgb(219, 218, 228), rgb(124, 124, 148), rgb(253, 250, 255),
        rgb(255, 238, 194), rgb(75, 75, 111), rgb(255, 244, 204), rgb(255, 208, 145),
        rgb(255, 211, 142), rgb(254, 145, 78), rgb(214, 211, 231), rgb(255, 192, 111),
        rgb(254, 128, 62), rgb(192, 192, 211), rgb(0, 0, 0), rgb(141, 141, 141),
        rgb(229, 229, 235), rgb(251, 230, 148), rgb(243, 243, 247), rgb(124, 124, 148),
    },
};
// In the same order as kSchemeColors, and indexed like it by the scheme number less one.
const Integer kDoubleGradientPercents[3] = {41, 125, 40};

// Brush positions and the slot each is made from; -1 marks a position that shares the
// brush of another position (kSharedPositions).
const int kBrushSlots[dxOffice11BrushCount] = {18, 19, 20, 21, 31, 41, 40, 46, 47, 48, 38, -1, 49, -1, -1, 55};
// Position 11 reuses the brush of 4, 13 that of 6 and 14 that of 10. A position named as a source
// must have a slot of its own in kBrushSlots, because the sharing is done in a single pass.
const int kSharedPositions[dxOffice11BrushCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 4, -1, 6, 10, -1};

int red(COLORREF c) { return c & 0xFF; }
int green(COLORREF c) { return (c >> 8) & 0xFF; }
int blue(COLORREF c) { return (c >> 16) & 0xFF; }
// ColorToRGB resolves symbolic system colours to real ones; the mask leaves the three channel
// bytes for the arithmetic.
COLORREF rgbOfColor(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)) & 0xFFFFFF; }
TColor sysRgb(int index) { return TColor(GetSysColor(index) & 0xFFFFFF); }

void fillSolid(HDC dc, const TRect& r, COLORREF color) {
  GdiBrush brush(CreateSolidBrush(color));
  // FillRect leaves out the right and bottom edges, so neighbouring bands that share a coordinate
  // neither overlap nor leave a gap.
  FillRect(dc, &r, brush.Handle());
}

// Channels kept to 8 bits, as a byte cell keeps them.
COLORREF packTruncated(int r, int g, int b) {
  return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The band rectangle from prevEnd to end along the axis, spanning R across it.
TRect bandRect(const TRect& R, bool horizontal, Integer from, Integer to) {
  return horizontal ? TRect{from, R.top, to, R.bottom} : TRect{R.left, from, R.right, to};
}

TBitmap* loadBitmap(const char* name) {
  // The guard holds the bitmap while the resource loads; release then hands it to the caller, who
  // has to free it.
  TObjectPtr<TBitmap> bitmap(new TBitmap);
  // A null module name means the running executable, so the resources must be linked there, even
  // if this code sits in a library.
  bitmap->LoadFromResourceName(GetModuleHandleA(nullptr), name);
  return bitmap.release();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Colour arithmetic

TColor dxGetNearestColor(TColor AColor) { return cxGetNearestScreenColor(AColor); }

TColor dxBlendColors(TColor AColor1, TColor AColor2, Integer APercent) {
  // APercent is the share of AColor1. Channels 200 and 100 at 90 percent give 180 + 10 = 190. The
  // two parts are rounded separately, and a percentage outside 0..100 can overshoot, hence the
  // clamp.
  const COLORREF a = rgbOfColor(AColor1), b = rgbOfColor(AColor2);
  auto channel = [&](int ca, int cb) {
    // Kept within 0..255 on both sides, so a channel never spills into its neighbour.
    return std::clamp(MulDiv(cb, 100 - APercent, 100) + MulDiv(ca, APercent, 100), 0, 255);
  };
  COLORREF mixed = static_cast<COLORREF>(channel(red(a), red(b)) | (channel(green(a), green(b)) << 8) |
                                         (channel(blue(a), blue(b)) << 16));
  return dxGetNearestColor(TColor(mixed));
}

TColor dxMixSystemColors(Integer AFacePercent, Integer AHighlightPercent, Integer AWindowPercent) {
  return cxMixSystemColors(AFacePercent, AHighlightPercent, AWindowPercent);
}

bool dxIsButtonFaceBlack() { return (GetSysColor(COLOR_BTNFACE) & 0xFFFFFF) == 0; }
bool dxIsButtonFaceWhite() { return (GetSysColor(COLOR_BTNFACE) & 0xFFFFFF) == 0xFFFFFF; }
bool dxIsBlackFaceWithDarkText() {
  // Button text of any colour other than pure white counts as dark here.
  return dxIsButtonFaceBlack() && (GetSysColor(COLOR_BTNTEXT) & 0xFFFFFF) != 0xFFFFFF;
}

// ---------------------------------------------------------------------------------------
// Scheme and colour table

Integer dxGetOffice11Scheme() {
  // The result 0 means that the system colours are to be used; it is returned when themes are off,
  // the name query fails, or the style or its colour variant is not recognised.
  if (!dxCanUseThemes()) return 0;
  WCHAR fileName[1024] = {}, colorName[1024] = {}, sizeName[1024] = {};
  if (FAILED(dxGetCurrentThemeName(fileName, 1024, colorName, 1024, sizeName, 1024))) return 0;
  // Just ASCII letters are raised, so the result does not depend on the locale. Other characters
  // become '?', which cannot match the names compared below.
  auto upperAscii = [](const WCHAR* text) {
    std::string s;
    for (const WCHAR* p = text; *p; ++p) {
      WCHAR c = *p;
      if (c >= 'a' && c <= 'z') c = static_cast<WCHAR>(c - 'a' + 'A');
      s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return s;
  };
  // Advances past the last separator so that the file name alone is compared:
  // Themes\Luna\Luna.msstyles leaves Luna.msstyles.
  const WCHAR* name = fileName;
  for (const WCHAR* p = fileName; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  if (upperAscii(name) != "LUNA.MSSTYLES") return 0;
  const std::string variant = upperAscii(colorName);
  // The numbers 1 to 3 are the rows of kSchemeColors plus one: blue, olive, silver.
  if (variant == "NORMALCOLOR") return 1;
  if (variant == "HOMESTEAD") return 2;
  if (variant == "METALLIC") return 3;
  return 0;
}

bool dxIsOffice11ThemeScheme() { return schemeFlag; }

void calculateOffice11ColorsForScheme(Integer AScheme) {
  TColor* c = dxOffice11Colors;
  // A number outside 1..3 falls back to the system colours, which also keeps the table index below
  // in range.
  const bool scheme = AScheme >= 1 && AScheme <= 3;
  schemeFlag = scheme;
  // The system colours are read once at the start, so the slots below are derived from the same
  // set.
  const TColor face = sysRgb(COLOR_BTNFACE), window = sysRgb(COLOR_WINDOW), shadow = sysRgb(COLOR_BTNSHADOW),
               text = sysRgb(COLOR_BTNTEXT), btnHighlight = sysRgb(COLOR_BTNHIGHLIGHT),
               highlight = sysRgb(COLOR_HIGHLIGHT), gray = sysRgb(COLOR_GRAYTEXT);
  auto blend = dxBlendColors;
  auto nearest = dxGetNearestColor;
  auto mix = dxMixSystemColors;

  if (scheme) {
    const TColor* S = kSchemeColors[AScheme - 1];
    // The source rows are not in slot order, so the indices on the two sides differ. Slots 12 to
    // 14 then use slots 2 and 4 to 6, which have to be set by that point.
    c[0] = S[2], c[1] = S[3], c[2] = S[0], c[3] = S[1], c[4] = S[5], c[5] = S[7], c[6] = S[9], c[7] = S[4];
    c[8] = S[6], c[9] = S[8], c[10] = S[10], c[11] = S[11];
    // For the first scheme the red channel of slot 12 is 90 percent of 117 plus 10 percent of 221:
    // 105 + 22 = 127, before mapping to a screen colour.
    c[12] = blend(c[4], c[2], 90), c[13] = blend(c[5], c[2], 90), c[14] = blend(c[6], c[2], 90);
    c[18] = S[12], c[19] = S[13], c[20] = S[14], c[21] = S[15], c[22] = kBlack, c[23] = kWhite;
    c[24] = S[16], c[25] = S[17], c[28] = kWhite, c[29] = kBlack, c[30] = kBlack, c[31] = S[19];
    c[38] = S[18], c[40] = S[20], c[41] = S[21], c[42] = S[22], c[43] = S[23], c[44] = S[24], c[45] = S[25];
    c[46] = S[26], c[47] = S[27], c[48] = S[28], c[49] = S[29], c[51] = S[30], c[52] = S[31];
    c[58] = S[32], c[59] = S[33], c[60] = S[35], c[61] = S[34];
    dxOffice11DoubleGradientPercent = kDoubleGradientPercents[AScheme - 1];
  } else {
    c[0] = face, c[1] = blend(face, window, 20), c[2] = blend(face, window, 22), c[3] = blend(face, window, 96);
    // The order matters from here on: slot 7 must precede 4 and 12, slots 5 and 6 must precede 8
    // and 9, and further down 40 and 48 precede their copies. A moved line would pick up values
    // from the previous calculation.
    c[7] = shadow, c[4] = blend(c[7], window, 74), c[5] = nearest(mix(-15, 29, 86)), c[6] = nearest(mix(42, 11, 47));
    c[8] = c[5], c[9] = c[6], c[10] = blend(face, window, 85), c[11] = face;
    c[12] = blend(c[7], window, 50), c[13] = blend(c[8], window, 50), c[14] = blend(c[9], window, 50);
    c[18] = blend(shadow, window, 76), c[19] = window, c[20] = blend(shadow, window, 70), c[21] = kWhite;
    c[22] = text, c[23] = window, c[24] = shadow, c[25] = c[3];
    c[28] = btnHighlight, c[29] = text, c[30] = text, c[31] = window, c[38] = shadow;
    c[40] = nearest(mix(-2, 30, 72)), c[41] = highlight, c[42] = c[40], c[43] = c[40];
    c[48] = nearest(mix(14, 44, 40)), c[44] = c[48], c[45] = c[48], c[46] = c[3];
    c[47] = mix(41, 11, 48);  // deliberately not mapped to the nearest colour
    c[49] = c[46], c[51] = text, c[52] = gray, c[58] = face, c[59] = c[47], c[60] = c[38], c[61] = c[0];
    dxOffice11DoubleGradientPercent = 75;
  }
  // Slots both columns derive the same way.
  c[15] = blend(c[7], c[11], 50), c[16] = blend(c[8], c[11], 50), c[17] = blend(c[9], c[11], 50);
  // These lines read slots set by either branch, so they have to stay after both. Together with
  // the branches they cover slots 0 to 61; a slot added to one branch needs a value in the other
  // too, or a change of scheme leaves the old colour there.
  c[26] = c[2], c[27] = c[24], c[32] = c[2], c[33] = c[3], c[34] = c[2], c[35] = c[3];
  // Mixing with black darkens by eight percent: a channel of 200 becomes 184.
  c[36] = blend(c[34], kBlack, 92), c[37] = blend(c[35], kBlack, 92), c[39] = c[31];
  c[50] = c[40], c[53] = c[38], c[54] = c[0], c[55] = c[15], c[56] = c[28], c[57] = c[38];
}

// Refreshes the table alone. Brushes already made keep their old colours until
// dxOffice11ColorsRecalculate replaces them.
void dxOffice11CalculateColors() {
  const Integer scheme = dxGetOffice11Scheme();
  calculateOffice11ColorsForScheme(dxCanUseThemes() && scheme != 0 ? scheme : 0);
}

// ---------------------------------------------------------------------------------------
// Brushes and bitmaps

void dxRecolorSubMenuExpandBitmap(TBitmap* ABitmap) {
  if (ABitmap == nullptr || ABitmap->Empty()) return;
  // Pixels are rewritten with arbitrary colours: a palette bitmap would map them to its
  // nearest entries, so work in true colour.
  ABitmap->SetPixelFormat(pf24bit);
  TCanvas* canvas = ABitmap->Canvas();
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  // The top-left pixel defines the background. That colour and pure black are left alone; the
  // remaining pixels are taken as shades to be replaced.
  const COLORREF background = static_cast<COLORREF>(canvas->Pixels(0, 0)) & 0xFFFFFF;
  const TColor c1 = dxOffice11Colors[2];
  TColor c2 = dxOffice11Colors[3];
  // With two equal colours the picture would lose its shading, so the second one becomes black or
  // white, whichever differs from the first.
  if (c1 == c2) c2 = c1 == kBlack ? kWhite : kBlack;
  auto recoloured = [&](COLORREF p) { return p != background && p != 0; };

  // The whole range must be known before any pixel changes, hence two passes. The start values are
  // crossed, so if no pixel qualifies, largest stays below smallest and the function returns. The
  // red channel stands for the shade.
  int smallest = 255, largest = 1;
  for (Integer x = 0; x < w; ++x)
    for (Integer y = 0; y < h; ++y) {
      COLORREF p = static_cast<COLORREF>(canvas->Pixels(x, y)) & 0xFFFFFF;
      if (!recoloured(p)) continue;
      smallest = std::min(smallest, red(p));
      largest = std::max(largest, red(p));
    }
  // One grey shade (or none) leaves no range to spread the colours over.
  if (largest <= smallest) return;
  for (Integer x = 0; x < w; ++x)
    for (Integer y = 0; y < h; ++y) {
      COLORREF p = static_cast<COLORREF>(canvas->Pixels(x, y)) & 0xFFFFFF;
      if (!recoloured(p)) continue;
      // The brightest shade gets c1 and the darkest c2. With a range of 100 to 200, a pixel of 150
      // gives 50 percent, an even mix.
      canvas->SetPixels(x, y, dxBlendColors(c1, c2, MulDiv(red(p) - smallest, 100, largest - smallest)));
    }
}

void dxCreateOffice11Brushes() {
  // Old handles are overwritten without being deleted, so the table must be empty on entry; AddRef
  // and Recalculate see to that. Own brushes come first, since the second loop copies handles made
  // by this one.
  for (int i = 0; i < dxOffice11BrushCount; ++i)
    if (kBrushSlots[i] >= 0) dxOffice11Brushes[i] = CreateSolidBrush(rgbOfColor(dxOffice11Colors[kBrushSlots[i]]));
  for (int i = 0; i < dxOffice11BrushCount; ++i)
    if (kSharedPositions[i] >= 0) dxOffice11Brushes[i] = dxOffice11Brushes[kSharedPositions[i]];
  dxOffice11SubMenuExpandBitmap = loadBitmap("DXSUBMENUEXPAND");
  // Reads colour slots 2 and 3, so the colours must have been calculated before the brushes are
  // created.
  dxRecolorSubMenuExpandBitmap(dxOffice11SubMenuExpandBitmap);
  dxOffice11ExpandButtonMinusBitmap = loadBitmap("DXEXPANDBUTTON_MINUS");
  dxOffice11ExpandButtonPlusBitmap = loadBitmap("DXEXPANDBUTTON_PLUS");
}

void dxDestroyOffice11Brushes() {
  FreeAndNil(dxOffice11SubMenuExpandBitmap);
  FreeAndNil(dxOffice11ExpandButtonMinusBitmap);
  FreeAndNil(dxOffice11ExpandButtonPlusBitmap);
  for (int i = 0; i < dxOffice11BrushCount; ++i) {
    // Just the positions with a slot of their own are deleted. The sharing positions hold the same
    // handles, and deleting through them would free a brush twice.
    if (kBrushSlots[i] >= 0 && dxOffice11Brushes[i] != nullptr) DeleteObject(dxOffice11Brushes[i]);
  }
  // Clears the sharing positions too, so that no deleted handle remains in the table.
  for (HBRUSH& b : dxOffice11Brushes) b = nullptr;
}

void dxOffice11ColorsAddRef() {
  if (refCount == 0) {
    dxOffice11CalculateColors();
    dxCreateOffice11Brushes();
  }
  // The count rises after the creation, so if that raises an exception the count stays 0 and the
  // next call tries again.
  ++refCount;
}

void dxOffice11ColorsRelease() {
  if (refCount == 0) return;  // an unpaired release must not drive the count below zero
  // The colour table is not cleared; a later first AddRef recalculates it anyway.
  if (--refCount == 0) dxDestroyOffice11Brushes();
}

void dxOffice11ColorsRecalculate() {
  dxOffice11CalculateColors();
  // Without holders just the colours are refreshed. With holders the handles are replaced, so a
  // caller must read them from the array for each use and not keep a copy.
  if (refCount > 0) {
    dxDestroyOffice11Brushes();
    dxCreateOffice11Brushes();
  }
}

Integer dxOffice11ColorsRefCount() { return refCount; }

// ---------------------------------------------------------------------------------------
// Drawing

void dxFillRectColor(HDC DC, const TRect& R, TColor AColor) { fillSolid(DC, R, rgbOfColor(AColor)); }

void dxFrameRectColor(HDC DC, const TRect& R, TColor AColor) {
  GdiBrush brush(CreateSolidBrush(rgbOfColor(AColor)));
  FrameRect(DC, &R, brush.Handle());
}

void dxFrameOffice11Rect(HDC DC, const TRect& R) {
  // On a black button face the frame takes the highlight text colour with a brush of its own. The
  // other branch uses shared brush 5, made from slot 41, and needs a reference to be held.
  if (dxIsButtonFaceBlack())
    dxFrameRectColor(DC, R, clHighlightText);
  else
    FrameRect(DC, &R, dxOffice11Brushes[5]);
}

void dxFillGradientRect(HDC DC, const TRect& R, TColor AColor1, bool AHorizontal, TColor AColor2) {
  const COLORREF c1 = rgbOfColor(AColor1), c2 = rgbOfColor(AColor2);
  if (c1 == c2) {
    fillSolid(DC, R, c1);
    return;
  }
  const Integer start = AHorizontal ? R.left : R.top, farEdge = AHorizontal ? R.right : R.bottom;
  const Integer extent = farEdge - start;
  // One band per pixel up to 256; a channel has just 256 levels, so more bands could add hardly
  // any shades.
  const Integer n = std::min<Integer>(extent, 256);
  if (n < 1) return;
  Integer from = start;
  for (Integer i = 0; i < n; ++i) {
    // Edges are computed from the start and not added up, so rounding does not accumulate and the
    // last band ends exactly at the far edge. An extent of 600 in 256 bands has its first edges at
    // 2, 5 and 7.
    const Integer to = start + MulDiv(i + 1, extent, n);
    // Dividing by n - 1 makes the last band exactly the second colour: 0 to 100 in five bands
    // gives 0, 25, 50, 75, 100. A single band takes the first colour, which avoids a division by
    // zero.
    auto channel = [&](int a, int b) { return n == 1 ? a : a + MulDiv(i, b - a, n - 1); };
    const TRect band = bandRect(R, AHorizontal, from, to);
    if (!IsRectEmpty(band))
      fillSolid(DC, band, packTruncated(channel(red(c1), red(c2)), channel(green(c1), green(c2)),
                                        channel(blue(c1), blue(c2))));
    from = to;
    if (to >= farEdge) break;
  }
}

TColor dxGetGradientColorAt(const TRect& R, Integer ACoord, TColor AColor1, bool AHorizontal, TColor AColor2) {
  const COLORREF c1 = rgbOfColor(AColor1), c2 = rgbOfColor(AColor2);
  const Integer start = AHorizontal ? R.left : R.top;
  const Integer extent = AHorizontal ? R.right - R.left : R.bottom - R.top;
  const Integer n = std::min<Integer>(extent, 256);
  if (n <= 1) return TColor(c1);
  // Turns a coordinate back into a band index. Up to an extent of 256 each pixel has its own band,
  // so offset 10 gives band 10; offset 599 of 600 gives band 255. At the start of a long rectangle
  // the rounding can yield -1, which max lifts to 0.
  const Integer band = std::max<Integer>(MulDiv(ACoord - start + 1, n, extent) - 1, 0);
  auto channel = [&](int a, int b) { return a + MulDiv(band, b - a, n - 1); };
  return TColor(packTruncated(channel(red(c1), red(c2)), channel(green(c1), green(c2)), channel(blue(c1), blue(c2))));
}

void dxFillDoubleGradientRect(HDC DC, const TRect& R, TColor AColor1, bool AHorizontal, TColor AColor2) {
  const COLORREF c1 = rgbOfColor(AColor1), c2 = rgbOfColor(AColor2);
  if (c1 == c2) {
    fillSolid(DC, R, c1);
    return;
  }
  const Integer start = AHorizontal ? R.left : R.top, farEdge = AHorizontal ? R.right : R.bottom;
  const Integer extent = farEdge - start;
  const Integer half = extent / 2;
  const Integer percent = dxOffice11DoubleGradientPercent;
  // Per channel: the middle colour M, the colour the first phase heads for (E) and the
  // colour the second phase comes from (F), so each phase runs over the whole band count.
  struct Phase {
    int c1, c2, m, e, f;
  };
  auto phase = [&](int a, int b) {
    Phase p{a, b, 0, 0, 0};
    // With 200 to 100, percent 40 and extent 100, M is 180, E is 160 and F is 260. E and F are the
    // ends the two lines would reach over the full extent. F may lie outside 0..255, since the
    // second line is used just from the middle onwards.
    p.m = a - MulDiv(a - b, percent, 200);
    p.e = a - MulDiv(a - p.m, extent, half);
    p.f = b + MulDiv(p.m - b, extent, half);
    return p;
  };
  const Phase pr = phase(red(c1), red(c2)), pg = phase(green(c1), green(c2)), pb = phase(blue(c1), blue(c2));
  const Integer n = std::min<Integer>(extent, 256);
  if (n < 1) return;
  const Integer split = n / 2;
  Integer from = start;
  for (Integer i = 0; i < n; ++i) {
    const Integer to = start + MulDiv(i + 1, extent, n);
    auto channel = [&](const Phase& p) {
      // In that example band 25 gives 190, band 50 the middle value 180, band 75 gives 139 and
      // band 99 ends on 100.
      if (i < split) return p.c1 + MulDiv(i, p.e - p.c1, n - 1);
      if (i == split) return p.m;
      return p.f + MulDiv(i, p.c2 - p.f, n - 1);
    };
    const TRect band = bandRect(R, AHorizontal, from, to);
    if (!IsRectEmpty(band)) fillSolid(DC, band, packTruncated(channel(pr), channel(pg), channel(pb)));
    from = to;
    if (to >= farEdge) break;
  }
}

void dxDrawOffice11GripDots(HDC DC, const TRect& R, bool AVertical) {
  TRect cell{R.left, R.top, R.left + 4, R.top + 4};
  // Dots repeat every 4 pixels, and what does not divide evenly is split to centre them: a length
  // of 14 leaves 2 over and starts 1 pixel in.
  const Integer remainder = (AVertical ? R.bottom - R.top : R.right - R.left) % 4;
  const Integer shift = remainder <= 1 ? remainder : remainder / 2;
  if (AVertical)
    OffsetRect(cell, 0, shift);
  else
    OffsetRect(cell, shift, 0);
  // The fit is tested after the step to the next cell, so one dot is drawn even in a rectangle
  // shorter than 4 pixels.
  do {
    TRect light{cell.left + 1, cell.top + 1, cell.left + 3, cell.top + 3};
    TRect dark{cell.left, cell.top, cell.left + 2, cell.top + 2};
    // The light square lies one pixel right of and below the dark one. It is painted first, so the
    // dark square covers the pixel they share and the light one shows as an edge.
    FillRect(DC, &light, dxOffice11Brushes[1]);
    FillRect(DC, &dark, dxOffice11Brushes[0]);
    if (AVertical)
      OffsetRect(cell, 0, 4);
    else
      OffsetRect(cell, 4, 0);
  } while ((AVertical ? R.bottom >= cell.bottom : R.right >= cell.right));
}

void dxDrawOffice11SizeGrip(HDC DC, const TRect& R) {
  // The strip starts 12 pixels wide and loses 4 on the left with each row upwards, so the rows
  // hold 3, 2 and 1 dots, a triangle in the bottom right corner.
  TRect strip{R.right - 12, R.bottom - 3, R.right, R.bottom};
  for (int row = 0; row < 3; ++row) {
    dxDrawOffice11GripDots(DC, strip, false);
    strip.left += 4;
    OffsetRect(strip, 0, -4);
  }
}

void dxDrawOffice11Arrow(HDC DC, const TRect& R, bool ADown, bool AEnabled, bool AHighlighted) {
  // Derives the size from the rectangle less a margin of 8 or 6 pixels, and never below 3. A width
  // of 17 leaves 9 and gives size 5, whose base of 2 * 5 - 1 fills those 9 pixels.
  const Integer f = ADown ? R.right - R.left - 8 : R.bottom - R.top - 6;
  Integer size = (f - 1) / 2 + (f % 2 != 0 ? 1 : 0);
  if (size < 3) size = 3;
  // The two functions take AEnabled and AHighlighted in opposite order. Both are bool, so the
  // compiler would accept a mix-up.
  dxDrawOffice11ArrowSized(DC, R, ADown, size, AHighlighted, AEnabled);
}

void dxDrawOffice11ArrowSized(HDC DC, const TRect& R, bool ADown, Integer ASize, bool AHighlighted, bool AEnabled) {
  TColor color;
  // Disabled takes precedence over highlighted. A highlighted arrow turns white just when the
  // button face is pure white.
  if (!AEnabled)
    color = dxOffice11Colors[52];
  else
    color = AHighlighted && dxIsButtonFaceWhite() ? kWhite : dxOffice11Colors[51];
  const Integer s = ASize;
  POINT points[3];
  if (ADown) {
    // The triangle is 2s - 1 wide and s high, centred in R. Size 3 in a 16 by 16 square gives
    // (5,6), (9,6) and the tip (7,8).
    const Integer x0 = (R.left + R.right - (2 * s - 1)) / 2, y0 = (R.top + R.bottom - s) / 2;
    points[0] = {x0, y0};
    points[1] = {x0 + 2 * s - 2, y0};
    points[2] = {x0 + s - 1, y0 + s - 1};
  } else {
    // The same shape turned a quarter, with its tip to the right.
    const Integer x0 = (R.left + R.right - s) / 2, y0 = (R.top + R.bottom - (2 * s - 1)) / 2;
    points[0] = {x0, y0};
    points[1] = {x0, y0 + 2 * s - 2};
    points[2] = {x0 + s - 1, y0 + s - 1};
  }
  GdiPen pen(CreatePen(PS_SOLID, 1, rgbOfColor(color)));
  GdiBrush brush(CreateSolidBrush(rgbOfColor(color)));
  // Polygon outlines with the pen and fills with the brush, so both have the same colour. Locals
  // are destroyed in reverse order, so the selections end before the pen and brush do; keep the
  // declarations in this order.
  GdiSelection selectPen(DC, pen.Handle());
  GdiSelection selectBrush(DC, brush.Handle());
  ::Polygon(DC, points, 3);
}

namespace dxOffice11Unit {
// Nothing to prepare, since the first AddRef fills the table.
void Initialize() {}
void Finalize() {
  // Frees the brushes even if holders remain. With the count set to 0, a release that arrives
  // later returns at once and does not destroy them again.
  if (refCount > 0) dxDestroyOffice11Brushes();
  refCount = 0;
}
}  // namespace dxOffice11Unit
