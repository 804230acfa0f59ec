/*
 * Checks the Office 11 colour slots, the brushes and bitmaps derived from them, and the routines
 * that paint gradients, grips, arrows and frames with them. The slots and the user count are
 * global state shared by the tests, so a test first calculates the colours or adds a user before
 * it reads a slot. Painting is judged by drawing into an in-memory bitmap and reading pixels back.
 * Tests that add a user release it at the end, and those that load a colour scheme go back to
 * scheme 0 through the fixture.
 */
#include "CxTestHelpers.h"
#include "cx/foundation/dxOffice11.h"

namespace {
// Packs red into the lowest byte, the layout GDI uses: rgbTriple(1, 2, 3) gives 0x030201.
constexpr uint32_t rgbTriple(int r, int g, int b) { return uint32_t(r | (g << 8) | (b << 16)); }
// The top byte is masked off so that a slot can be compared directly with a plain RGB value.
uint32_t slot(int i) { return static_cast<uint32_t>(dxOffice11Colors[i]) & 0xFFFFFF; }
uint32_t sysColorRgb(int index) { return GetSysColor(index) & 0xFFFFFF; }
// Puts an expected colour through the same nearest-colour mapping that the blend result is
// compared under.
uint32_t nearest(uint32_t c) { return static_cast<uint32_t>(dxGetNearestColor(TColor(c))) & 0xFFFFFF; }
// A shift of 0 picks red, 8 green and 16 blue.
int channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }

// Restores the system-colour slots after a test that computes a scheme.
struct SchemeFixture : ::testing::Test {
  // GoogleTest runs TearDown even after a fatal assertion, so a failing scheme test does not leak
  // its colours into later tests.
  void TearDown() override { calculateOffice11ColorsForScheme(0); }
};
}  // namespace

// The percentage weights the first colour and the rest goes to the second: at 50, (200, 100, 0)
// and (0, 0, 100) meet at (100, 50, 50). The last case pins the rounding, since 92 percent of 255
// is 234.6 and 235 is expected, not 234.
TEST(dxOffice11Colors, BlendTakesPPercentOfTheFirstColour) {
  struct Case {
    uint32_t a, b;
    int percent;
    uint32_t expected;
  } cases[] = {
      {rgbTriple(200, 100, 0), rgbTriple(0, 0, 0), 100, rgbTriple(200, 100, 0)},
      {rgbTriple(200, 100, 0), rgbTriple(10, 20, 30), 0, rgbTriple(10, 20, 30)},
      {rgbTriple(200, 100, 0), rgbTriple(0, 0, 100), 50, rgbTriple(100, 50, 50)},
      {rgbTriple(255, 255, 255), rgbTriple(0, 0, 0), 92, rgbTriple(235, 235, 235)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<uint32_t>(dxBlendColors(TColor(c.a), TColor(c.b), c.percent)), nearest(c.expected))
        << hexColor(c.a) << " with " << hexColor(c.b) << " at " << c.percent;
}

TEST(dxOffice11Colors, WithoutASchemeSlotsComeFromTheSystemColours) {
  // The expectations below hold only for scheme 0, so the test stops here under another one.
  ASSERT_EQ(dxGetOffice11Scheme(), 0) << "no scheme style in the test prefix";
  dxOffice11CalculateColors();
  EXPECT_FALSE(dxIsOffice11ThemeScheme());
  EXPECT_EQ(dxOffice11DoubleGradientPercent, 75);
  EXPECT_EQ(slot(0), sysColorRgb(COLOR_BTNFACE));
  EXPECT_EQ(slot(11), sysColorRgb(COLOR_BTNFACE));
  EXPECT_EQ(slot(19), sysColorRgb(COLOR_WINDOW));
  EXPECT_EQ(slot(41), sysColorRgb(COLOR_HIGHLIGHT));
  // The blend result is not masked, so equality also requires its top byte to be zero.
  EXPECT_EQ(slot(2), static_cast<uint32_t>(dxBlendColors(clBtnFace, clWindow, 22)));
  EXPECT_EQ(slot(3), static_cast<uint32_t>(dxBlendColors(clBtnFace, clWindow, 96)));
  // This slot is derived from slot 2, so slot 2 has to be filled before it.
  EXPECT_EQ(slot(36), static_cast<uint32_t>(dxBlendColors(TColor(slot(2)), clBlack, 92)));
  EXPECT_EQ(slot(47), static_cast<uint32_t>(dxMixSystemColors(41, 11, 48))) << "slot 47 is not mapped";
  EXPECT_EQ(slot(22), sysColorRgb(COLOR_BTNTEXT));
  EXPECT_EQ(slot(52), sysColorRgb(COLOR_GRAYTEXT));
  EXPECT_EQ(slot(55), slot(15));
  EXPECT_EQ(static_cast<uint32_t>(Office11BarColor1), slot(2)) << "the bar painters' name for slot 2";
}

TEST_F(SchemeFixture, BlueSchemeFillsSlotsFromItsTable) {
  calculateOffice11ColorsForScheme(1);
  EXPECT_TRUE(dxIsOffice11ThemeScheme());
  EXPECT_EQ(slot(2), rgbTriple(221, 236, 254));
  EXPECT_EQ(slot(3), rgbTriple(129, 169, 226));
  EXPECT_EQ(slot(41), rgbTriple(0, 0, 128));
  EXPECT_EQ(slot(22), rgbTriple(0, 0, 0));
  // Table order and slot order differ here: entries 34 and 35 land in slots 61 and 60, crosswise.
  EXPECT_EQ(slot(60), rgbTriple(0, 45, 150)) << "entry 35 fills slot 60";
  EXPECT_EQ(slot(61), rgbTriple(196, 218, 250)) << "entry 34 fills slot 61";
  // Slot 12 is computed from two other slots, 90 percent slot 4 and 10 percent slot 2, so it
  // depends on both being loaded first.
  EXPECT_EQ(slot(12), static_cast<uint32_t>(dxBlendColors(TColor(slot(4)), TColor(slot(2)), 90)));
  EXPECT_EQ(dxOffice11DoubleGradientPercent, 41);
}

TEST_F(SchemeFixture, OliveAndSilverPercentagesAndColours) {
  calculateOffice11ColorsForScheme(2);
  EXPECT_EQ(dxOffice11DoubleGradientPercent, 125);
  EXPECT_EQ(slot(0), rgbTriple(217, 217, 167));
  // Scheme 3 is loaded straight over scheme 2, so the percentage must be replaced and not kept
  // from the previous call.
  calculateOffice11ColorsForScheme(3);
  EXPECT_EQ(dxOffice11DoubleGradientPercent, 40);
  EXPECT_EQ(slot(31), rgbTriple(253, 250, 255));
}

TEST(dxOffice11Colors, BrushesAndBitmapsLiveWhileThereIsAUser) {
  // Relies on earlier tests having paired their AddRef and Release calls; a leftover user would
  // keep the brushes alive and spoil the null check below.
  ASSERT_EQ(dxOffice11ColorsRefCount(), 0);
  dxOffice11ColorsRecalculate();
  EXPECT_EQ(dxOffice11Brushes[0], nullptr) << "recalculating without a user creates no brushes";
  dxOffice11ColorsAddRef();
  // A second user makes the first release below leave the count at one, which must not free
  // anything.
  dxOffice11ColorsAddRef();
  ASSERT_NE(dxOffice11Brushes[0], nullptr);
  // These entries share a brush with another index, so cleanup must not free both entries of a
  // pair as if they were separate.
  EXPECT_EQ(dxOffice11Brushes[11], dxOffice11Brushes[4]);
  EXPECT_EQ(dxOffice11Brushes[13], dxOffice11Brushes[6]);
  EXPECT_EQ(dxOffice11Brushes[14], dxOffice11Brushes[10]);
  ASSERT_NE(dxOffice11SubMenuExpandBitmap, nullptr);
  EXPECT_EQ(dxOffice11SubMenuExpandBitmap->Width(), 16);
  ASSERT_NE(dxOffice11ExpandButtonPlusBitmap, nullptr);
  EXPECT_EQ(dxOffice11ExpandButtonPlusBitmap->Width(), 11);
  dxOffice11ColorsRelease();
  EXPECT_NE(dxOffice11Brushes[0], nullptr) << "one user is left";
  dxOffice11ColorsRelease();
  EXPECT_EQ(dxOffice11Brushes[0], nullptr);
  EXPECT_EQ(dxOffice11SubMenuExpandBitmap, nullptr);
  dxOffice11ColorsRelease();
  EXPECT_EQ(dxOffice11ColorsRefCount(), 0) << "an unpaired release does not drive the count below zero";
}

// Compares the recoloured glyph with a fresh copy of its resource. The first pass finds the range
// of grey shades, and the second checks both ends of it: the lightest shade becomes slot 2 and the
// darkest slot 3. Shades in between are not checked.
TEST(dxOffice11Colors, SubMenuExpandGlyphIsRecolouredAlongTheBarColours) {
  dxOffice11ColorsAddRef();
  TBitmap original;
  original.LoadFromResourceName(GetModuleHandleA(nullptr), "DXSUBMENUEXPAND");
  original.SetPixelFormat(pf24bit);
  // The reference is valid only while a user is registered, so the pixel reads must come before
  // the release at the end.
  TBitmap& glyph = *dxOffice11SubMenuExpandBitmap;
  // The top left pixel defines the background colour.
  const uint32_t background = pixelOf(original, 0, 0);
  // Starting at the opposite extremes lets the first shaded pixel set both bounds.
  int lightest = 0, darkest = 255;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint32_t p = pixelOf(original, x, y);
      // Background and black are kept out of the range; black would otherwise pull the darkest
      // value down to 0.
      if (p == background || p == 0) {
        EXPECT_EQ(pixelOf(glyph, x, y), p) << "background and black keep their colour at " << x << "," << y;
        continue;
      }
      // Red alone is enough to measure a grey, whose three channels are equal.
      lightest = std::max(lightest, channel(p, 0));
      darkest = std::min(darkest, channel(p, 0));
    }
  ASSERT_LT(darkest, lightest) << "the glyph has several grey shades";
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint32_t p = pixelOf(original, x, y);
      // The background may have the same red value as the lightest grey, so it is excluded
      // explicitly.
      if (channel(p, 0) == lightest && p != background) {
        EXPECT_EQ(pixelOf(glyph, x, y), static_cast<uint32_t>(dxBlendColors(TColor(slot(2)), TColor(slot(3)), 100)));
      }
      if (channel(p, 0) == darkest && p != 0) {
        EXPECT_EQ(pixelOf(glyph, x, y), static_cast<uint32_t>(dxBlendColors(TColor(slot(2)), TColor(slot(3)), 0)));
      }
    }
  dxOffice11ColorsRelease();
}

TEST(dxOffice11Colors, SingleGreyShadeBitmapIsLeftUnchanged) {
  dxOffice11CalculateColors();
  TBitmap bmp;
  makeFilled(bmp, 8, 8, TColor(rgbTriple(255, 0, 255)));
  // Both grey pixels have the same shade, so lightest equals darkest and a position within the
  // range would mean dividing by zero.
  bmp.Canvas()->SetPixels(2, 2, TColor(rgbTriple(128, 128, 128)));
  bmp.Canvas()->SetPixels(3, 3, TColor(rgbTriple(128, 128, 128)));
  bmp.Canvas()->SetPixels(4, 4, clBlack);
  dxRecolorSubMenuExpandBitmap(&bmp);
  EXPECT_TRUE(PixelIs(bmp, 2, 2, rgbTriple(128, 128, 128))) << "one shade leaves no range to spread over";
  EXPECT_TRUE(PixelIs(bmp, 3, 3, rgbTriple(128, 128, 128)));
  EXPECT_TRUE(PixelIs(bmp, 4, 4, 0));
  EXPECT_TRUE(PixelIs(bmp, 0, 0, rgbTriple(255, 0, 255)));
}

// ---------------------------------------------------------------------------------------
// Gradients

TEST(dxOffice11Gradients, EqualColoursFillSolidAndEmptyRectanglesPaintNothing) {
  TBitmap bmp;
  makeFilled(bmp, 40, 10);
  HDC dc = bmp.Canvas()->Handle();
  dxFillGradientRect(dc, TRect{0, 0, 30, 10}, TColor(0x123456), true, TColor(0x123456));
  EXPECT_EQ(countNot(bmp, TRect{0, 0, 30, 10}, 0x123456), 0);
  makeFilled(bmp, 40, 10);
  dc = bmp.Canvas()->Handle();
  // Left equals right, so the width is zero although the height is 10.
  dxFillGradientRect(dc, TRect{5, 0, 5, 10}, TColor(0), true, TColor(0xFFFFFF));
  dxFillDoubleGradientRect(dc, TRect{5, 0, 5, 10}, TColor(0), true, TColor(0xFFFFFF));
  EXPECT_EQ(countNot(bmp, TRect{0, 0, 40, 10}, 0xFFFFFF), 0);
  dxFillGradientRect(dc, TRect{7, 0, 8, 10}, TColor(rgbTriple(10, 20, 30)), true, TColor(0xFFFFFF));
  EXPECT_TRUE(PixelIs(bmp, 7, 5, rgbTriple(10, 20, 30))) << "one pixel wide is painted in the first colour";
}

// Red runs from 0 to 255, so neighbouring bands differ by one step and can be told apart.
// Spreading 1000 pixels over 256 bands gives 232 bands of 4 pixels and 24 of 3, hence the allowed
// difference of 1.
TEST(dxOffice11Gradients, WideGradientHas256NearlyEqualBandsEndingInTheSecondColour) {
  TBitmap bmp;
  makeFilled(bmp, 1000, 2);
  const TColor c1 = TColor(rgbTriple(0, 0, 0)), c2 = TColor(rgbTriple(255, 0, 0));
  dxFillGradientRect(bmp.Canvas()->Handle(), TRect{0, 0, 1000, 2}, c1, true, c2);
  std::vector<int> widths;
  uint32_t current = pixelOf(bmp, 0, 0);
  int run = 0;
  for (int x = 0; x < 1000; ++x) {
    uint32_t p = pixelOf(bmp, x, 0);
    if (p != current) {
      widths.push_back(run);
      current = p;
      run = 0;
    }
    ++run;
  }
  // No colour change follows the last band, so its width is added after the loop.
  widths.push_back(run);
  EXPECT_EQ(widths.size(), 256u);
  EXPECT_LE(*std::max_element(widths.begin(), widths.end()) - *std::min_element(widths.begin(), widths.end()), 1);
  EXPECT_TRUE(PixelIs(bmp, 0, 0, 0));
  EXPECT_TRUE(PixelIs(bmp, 999, 0, rgbTriple(255, 0, 0)));
}

TEST(dxOffice11Gradients, ColourAtEndsIsFirstAndSecondColour) {
  const TColor c1 = TColor(rgbTriple(10, 200, 30)), c2 = TColor(rgbTriple(250, 0, 90));
  // The extents cover the smallest with two distinct ends and both sides of the 256-band limit.
  for (int extent : {2, 3, 17, 255, 256, 257, 1000}) {
    const TRect r{5, 7, 5 + extent, 9};
    EXPECT_EQ(static_cast<uint32_t>(dxGetGradientColorAt(r, 5, c1, true, c2)), uint32_t(c1)) << "extent " << extent;
    // The right edge is exclusive, so the last pixel is one before it: for extent 2 the ends are 5
    // and 6.
    EXPECT_EQ(static_cast<uint32_t>(dxGetGradientColorAt(r, 5 + extent - 1, c1, true, c2)), uint32_t(c2))
        << "extent " << extent;
  }
  const TRect vertical{0, 10, 4, 30};
  EXPECT_EQ(static_cast<uint32_t>(dxGetGradientColorAt(vertical, 29, c1, false, c2)), uint32_t(c2));
}

TEST_F(SchemeFixture, DoubleGradientPassesTheMiddleColourAndEndsInTheSecond) {
  calculateOffice11ColorsForScheme(2);  // 125 per cent: the middle lies beyond halfway
  TBitmap bmp;
  makeFilled(bmp, 1000, 2);
  const uint32_t c1 = rgbTriple(0, 0, 0), c2 = rgbTriple(200, 0, 0);
  dxFillDoubleGradientRect(bmp.Canvas()->Handle(), TRect{0, 0, 1000, 2}, TColor(c1), true, TColor(c2));
  EXPECT_TRUE(PixelIs(bmp, 0, 0, c1));
  EXPECT_TRUE(PixelIs(bmp, 999, 0, c2)) << "the double gradient still ends in the second colour";
  // The divisor is 200 because the percentage applies to half the difference: 100 would give the
  // halfway colour 100, while 125 gives 125. Red thus climbs from 0 to 125 in the first half and
  // from 125 to 200 in the second.
  const int middle = 0 - MulDiv(0 - 200, 125, 200);  // 125
  EXPECT_TRUE(PixelIs(bmp, 500, 0, rgbTriple(middle, 0, 0))) << "the split band has the middle colour";
  EXPECT_GT(middle, 100) << "beyond the halfway colour";
}

// ---------------------------------------------------------------------------------------
// Grips and arrows

namespace {
// The x (or y) positions of the dark dots along a strip.
std::vector<int> darkDots(TBitmap& bmp, bool vertical, int length) {
  // Only the start of a dark run is recorded, so a dot several pixels long counts once. The test
  // for position 0 comes first to avoid reading pixel -1.
  std::vector<int> at;
  const uint32_t dark = slot(18);
  for (int i = 0; i < length; ++i)
    if ((vertical ? pixelOf(bmp, 0, i) : pixelOf(bmp, i, 0)) == dark &&
        (i == 0 || (vertical ? pixelOf(bmp, 0, i - 1) : pixelOf(bmp, i - 1, 0)) != dark))
      at.push_back(i);
  return at;
}
}  // namespace

// Length 12 is a multiple of four and starts at 0; lengths 13 to 15 all start at 1 and still hold
// three dots.
TEST(dxOffice11Grips, DotsEveryFourPixelsShiftedByTheRemainder) {
  dxOffice11ColorsAddRef();
  struct Case {
    int length;
    std::vector<int> expected;
  } cases[] = {
      {12, {0, 4, 8}},
      {13, {1, 5, 9}},
      {14, {1, 5, 9}},
      {15, {1, 5, 9}},
      {3, {1}},
  };
  for (const Case& c : cases)
    for (bool vertical : {false, true}) {
      TBitmap bmp;
      // The strip is 20 long, more than any tested length, so dots painted past the rectangle
      // would be found too.
      makeFilled(bmp, vertical ? 4 : 20, vertical ? 20 : 4);
      dxDrawOffice11GripDots(bmp.Canvas()->Handle(), vertical ? TRect{0, 0, 4, c.length} : TRect{0, 0, c.length, 4},
                             vertical);
      EXPECT_EQ(darkDots(bmp, vertical, 20), c.expected) << "length " << c.length << (vertical ? " vertical" : "");
    }
  dxOffice11ColorsRelease();
}

TEST(dxOffice11Grips, SizeGripRisesInRowsOfThreeTwoAndOne) {
  dxOffice11ColorsAddRef();
  TBitmap bmp;
  makeFilled(bmp, 30, 30);
  dxDrawOffice11SizeGrip(bmp.Canvas()->Handle(), TRect{0, 0, 30, 30});
  const uint32_t dark = slot(18);
  // Counts the starts of dark runs across one row, so wide dots are not counted twice.
  auto dotsInRow = [&](int y) {
    int n = 0;
    for (int x = 0; x < 30; ++x)
      if (pixelOf(bmp, x, y) == dark && (x == 0 || pixelOf(bmp, x - 1, y) != dark)) ++n;
    return n;
  };
  // The rows lie four pixels apart, going up from the bottom edge at 30.
  EXPECT_EQ(dotsInRow(27), 3);
  EXPECT_EQ(dotsInRow(23), 2);
  EXPECT_EQ(dotsInRow(19), 1);
  dxOffice11ColorsRelease();
}

// The height stays at 20 and the size changes between widths 16 and 17. An arrow of size n is 2n -
// 1 wide and n high, so size 3 inks 5 by 3 pixels and size 5 inks 9 by 5.
TEST(dxOffice11Arrows, SizeFollowsTheRectangle) {
  dxOffice11CalculateColors();
  struct Case {
    int width;
    int size;
  } cases[] = {{16, 3}, {17, 5}, {10, 3}, {20, 5}};
  for (const Case& c : cases) {
    TBitmap bmp;
    makeFilled(bmp, 30, 30);
    dxDrawOffice11Arrow(bmp.Canvas()->Handle(), TRect{0, 0, c.width, 20}, true, true, false);
    TRect ink = inkBounds(bmp, 0xFFFFFF);
    EXPECT_EQ(ink.right - ink.left, 2 * c.size - 1) << "width " << c.width << ": ink " << rectText(ink);
    EXPECT_EQ(ink.bottom - ink.top, c.size) << "width " << c.width << ": ink " << rectText(ink);
    // The ink's right edge is exclusive, hence the - 1 when finding the centre column.
    EXPECT_TRUE(PixelIs(bmp, (ink.left + ink.right - 1) / 2, ink.top, slot(51))) << "enabled arrows use slot 51";
  }
  TBitmap disabled;
  makeFilled(disabled, 30, 30);
  dxDrawOffice11ArrowSized(disabled.Canvas()->Handle(), TRect{0, 0, 20, 20}, false, 4, false, false);
  TRect ink = inkBounds(disabled, 0xFFFFFF);
  // Width and height swap roles for a sideways arrow: size 4 gives 4 by 7.
  EXPECT_EQ(ink.right - ink.left, 4) << "right-pointing: as wide as the size";
  EXPECT_EQ(ink.bottom - ink.top, 7);
  EXPECT_TRUE(PixelIs(disabled, ink.left, (ink.top + ink.bottom - 1) / 2, slot(52))) << "disabled arrows use slot 52";
}

TEST(dxOffice11Frames, FillAndFrameWithTemporaryBrushes) {
  TBitmap bmp;
  makeFilled(bmp, 20, 20);
  HDC dc = bmp.Canvas()->Handle();
  // clBtnShadow names a system colour and is no RGB value, so it must be looked up before a brush
  // is made from it.
  dxFillRectColor(dc, TRect{2, 2, 6, 6}, clBtnShadow);
  EXPECT_TRUE(PixelIs(bmp, 3, 3, sysColorRgb(COLOR_BTNSHADOW))) << "system colours are resolved";
  dxFrameRectColor(dc, TRect{8, 8, 14, 14}, TColor(rgbTriple(1, 2, 3)));
  EXPECT_TRUE(PixelIs(bmp, 8, 10, rgbTriple(1, 2, 3)));
  EXPECT_TRUE(PixelIs(bmp, 10, 10, 0xFFFFFF)) << "a frame leaves the inside";
}
