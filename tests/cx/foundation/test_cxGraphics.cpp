/*
 * Draws on an in-memory bitmap and reads the pixels back to pin down a canvas wrapper: frames,
 * edges, tiled fills, aligned and disabled text, and clipping. The fixture supplies a white 120 by
 * 60 bitmap with the wrapper around its canvas, so any other colour is something the test painted.
 * Text flags, regions, colour mixing and the solid-brush cache are tested without the fixture.
 * Tests of the process-wide brush cache empty it through SystemPaletteChanged before they count
 * its entries.
 */
#include <set>

#include "CxTestHelpers.h"
#include "cx/foundation/cxGraphics.h"

namespace {
// Pixel values keep red in the low byte and blue in the third, the COLORREF order, so 0x0000FF is
// red.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;

struct CanvasFixture : ::testing::Test {
  TBitmap bmp;
  // Declared after bmp and so destroyed before it, which keeps the wrapper from outliving the
  // canvas it refers to.
  std::unique_ptr<TcxCanvas> canvas;
  void SetUp() override {
    makeFilled(bmp, 120, 60);
    canvas.reset(new TcxCanvas(bmp.Canvas()));
    bmp.Canvas()->Font()->SetName("Tahoma");
    // A negative height asks for the character height and leaves the internal leading out. Fixing
    // the font keeps the text tests independent of the default one.
    bmp.Canvas()->Font()->SetHeight(-11);
    bmp.Canvas()->Font()->SetColor(clBlack);
  }
};
}  // namespace

// Left and top add no bit. DT_NOPREFIX is present unless cxShowPrefix is given, so that flag alone
// yields 0. cxWordBreak also brings DT_EDITCONTROL, and cxDontPrint becomes DT_CALCRECT, which
// measures without drawing.
TEST(cxTextFlags, ConversionMapsEachFlagAndHidesPrefixesUnlessAsked) {
  struct Case {
    Integer flags;
    UINT expected;
  } cases[] = {
      {cxAlignLeft | cxAlignTop, DT_NOPREFIX},
      {cxAlignRight, DT_NOPREFIX | DT_RIGHT},
      {cxAlignHCenter | cxAlignVCenter | cxSingleLine, DT_NOPREFIX | DT_CENTER | DT_VCENTER | DT_SINGLELINE},
      {cxAlignBottom | cxDontClip | cxExpandTabs, DT_NOPREFIX | DT_BOTTOM | DT_NOCLIP | DT_EXPANDTABS},
      {cxShowPrefix, 0},
      {cxWordBreak, DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL},
      {cxShowEndEllipsis | cxDontPrint | cxShowPathEllipsis,
       DT_NOPREFIX | DT_END_ELLIPSIS | DT_CALCRECT | DT_PATH_ELLIPSIS},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cxTextFlagsToDrawTextFlags(c.flags), c.expected) << "flags " << c.flags;
}

TEST_F(CanvasFixture, FrameSidesGivesTheTopRightAndBottomLeftCornersToTheRightBottomColour) {
  // Right and bottom are exclusive, so the last painted column is 29. A width of 2 covers columns
  // 10 and 11 on the left and 28 and 29 on the right, leaving 12 to 27 untouched.
  canvas->FrameSides(TRect{10, 10, 30, 30}, TColor(kRed), TColor(kBlue), 2, cxBordersAll);
  EXPECT_TRUE(PixelIs(bmp, 10, 10, kRed)) << "top-left corner";
  EXPECT_TRUE(PixelIs(bmp, 29, 10, kBlue)) << "top-right corner";
  EXPECT_TRUE(PixelIs(bmp, 10, 29, kBlue)) << "bottom-left corner";
  EXPECT_TRUE(PixelIs(bmp, 29, 29, kBlue)) << "bottom-right corner";
  EXPECT_TRUE(PixelIs(bmp, 11, 20, kRed)) << "left strip is two pixels wide";
  EXPECT_TRUE(PixelIs(bmp, 12, 20, kWhite)) << "inside stays";
  EXPECT_TRUE(PixelIs(bmp, 20, 28, kBlue)) << "bottom strip";
}

TEST_F(CanvasFixture, FrameSidesPaintsOnlyTheSidesAsked) {
  // Each colour goes with its sides even when some are left out: the top still takes the first
  // colour, the right the second.
  canvas->FrameSides(TRect{10, 10, 30, 30}, TColor(kRed), TColor(kBlue), 1, TcxBorders{bTop, bRight});
  EXPECT_TRUE(PixelIs(bmp, 10, 20, kWhite)) << "left side not asked";
  EXPECT_TRUE(PixelIs(bmp, 20, 29, kWhite)) << "bottom side not asked";
  EXPECT_TRUE(PixelIs(bmp, 20, 10, kRed));
  EXPECT_TRUE(PixelIs(bmp, 29, 20, kBlue));
}

// The sunken pairs are the raised ones reversed, with outer and inner exchanged: sunken outer is
// shadow then highlight, raised inner is highlight then shadow.
TEST_F(CanvasFixture, Draw3DEdgeUsesTheButtonEdgeColoursOfEachKind) {
  struct Case {
    bool sunken, outer;
    TColor leftTop, rightBottom;
  } cases[] = {
      {true, true, clBtnShadow, clBtnHighlight},
      {true, false, cl3DDkShadow, cl3DLight},
      {false, true, cl3DLight, cl3DDkShadow},
      {false, false, clBtnHighlight, clBtnShadow},
  };
  for (const Case& c : cases) {
    // Every row paints the same columns 0 and 19 again, so the bitmap needs no refill between
    // rows.
    canvas->Draw3DEdge(TRect{0, 0, 20, 20}, c.sunken, c.outer);
    EXPECT_TRUE(PixelIs(bmp, 0, 10, rgbOfColor(c.leftTop))) << "sunken " << c.sunken << " outer " << c.outer;
    EXPECT_TRUE(PixelIs(bmp, 19, 10, rgbOfColor(c.rightBottom))) << "sunken " << c.sunken << " outer " << c.outer;
  }
}

TEST_F(CanvasFixture, DrawFrameWithDefaultColourKeepsTheBrushColour) {
  canvas->SetBrushColor(TColor(kRed));
  // clDefault draws with the brush colour set just before. At width 3 the left strip covers
  // columns 5 to 7 and the bottom strip rows 22 to 24, so the two red checks hit the innermost
  // line of each.
  canvas->DrawFrame(TRect{5, 5, 25, 25}, clDefault, TcxBorders{bLeft, bBottom}, 3);
  EXPECT_TRUE(PixelIs(bmp, 7, 10, kRed));
  EXPECT_TRUE(PixelIs(bmp, 15, 22, kRed));
  EXPECT_TRUE(PixelIs(bmp, 15, 6, kWhite)) << "top not asked";
  canvas->DrawFrame(TRect{5, 5, 25, 25}, TColor(kBlue), TcxBorders{bTop}, 1);
  EXPECT_TRUE(PixelIs(bmp, 15, 5, kBlue));
}

TEST_F(CanvasFixture, FillRectangleTilesFromTheCanvasOrigin) {
  TBitmap tile;
  makeFilled(tile, 4, 4, TColor(kRed));
  // One blue pixel marks the origin of each tile. With tiles of 4, blue at 8 and 12 shows that
  // they are laid out from 0, not from the rectangle's corner at 5.
  tile.Canvas()->SetPixels(0, 0, TColor(kBlue));
  canvas->FillRectangle(TRect{5, 5, 15, 13}, &tile);
  EXPECT_TRUE(PixelIs(bmp, 8, 8, kBlue)) << "tiles start at multiples of the tile size";
  EXPECT_TRUE(PixelIs(bmp, 12, 12, kBlue));
  EXPECT_TRUE(PixelIs(bmp, 5, 5, kRed)) << "the rectangle's corner is not a tile origin";
  EXPECT_TRUE(PixelIs(bmp, 4, 8, kWhite)) << "nothing outside the rectangle";
  EXPECT_TRUE(PixelIs(bmp, 15, 8, kWhite));
}

TEST_F(CanvasFixture, InvertAreaInvertsExactlyTheRectangle) {
  canvas->InvertArea(TRect{2, 2, 6, 6});
  EXPECT_TRUE(PixelIs(bmp, 3, 3, 0x000000));
  EXPECT_TRUE(PixelIs(bmp, 6, 6, kWhite));
  // A copy mode left behind would change how later copies on this canvas combine with the pixels
  // below them.
  EXPECT_EQ(bmp.Canvas()->CopyMode(), cmSrcCopy) << "the copy mode is restored";
}

TEST_F(CanvasFixture, EmptyTextDrawsNothingAndLeavesBrushAndFont) {
  canvas->Brush()->SetColor(TColor(kRed));
  // The last argument false asks for disabled text, the way of drawing that works with other
  // colours, so brush and font are checked as well as the pixels.
  canvas->DrawFormattedText("", TRect{0, 0, 100, 40}, cxSingleLine, false);
  EXPECT_EQ(countNot(bmp, TRect{0, 0, 120, 60}, kWhite), 0);
  EXPECT_EQ(canvas->Brush()->Color(), TColor(kRed));
  EXPECT_EQ(canvas->Font()->Color(), clBlack);
}

TEST_F(CanvasFixture, PositionedTextFollowsTheAlignmentFlags) {
  // A clear brush leaves the background of the text unpainted, so the ink box holds the glyphs
  // alone.
  canvas->Brush()->SetStyle(bsClear);
  canvas->DrawFormattedText("Wm", TRect{0, 0, 100, 30}, cxSingleLine | cxAlignRight, true);
  TRect ink = inkBounds(bmp, kWhite);
  EXPECT_LE(ink.right, 100) << "right aligned: ink " << rectText(ink);
  // The ink may end a few pixels short of 100, because a glyph can carry a blank margin at its
  // side.
  EXPECT_GT(ink.right, 96) << "right aligned ends at the right edge: ink " << rectText(ink);

  // Refilled each time, or the ink box would span the earlier text as well.
  makeFilled(bmp, 120, 60);
  canvas->DrawFormattedText("Wm", TRect{0, 0, 100, 30}, cxSingleLine | cxAlignLeft | cxAlignRight, true);
  ink = inkBounds(bmp, kWhite);
  EXPECT_LT(ink.left, 3) << "left and right together stay at the left edge: ink " << rectText(ink);

  makeFilled(bmp, 120, 60);
  canvas->DrawFormattedText("Wm", TRect{0, 0, 100, 30}, cxSingleLine | cxAlignBottom, true);
  ink = inkBounds(bmp, kWhite);
  EXPECT_GT(ink.top, 10) << "bottom aligned text sits low: ink " << rectText(ink);
  EXPECT_LE(ink.bottom, 30);
}

TEST_F(CanvasFixture, NarrowRightAlignedTextStartsAtTheLeftEdgeAndIsClipped) {
  canvas->Brush()->SetStyle(bsClear);
  const std::string text = "WWWWWWWWWW";
  // Checks the premise: the text has to be wider than the 30 pixels between 10 and 40, or the
  // overflow case is not reached.
  ASSERT_GT(canvas->TextWidth(text), 30);
  // Text that does not fit drops its right alignment, so the beginning stays readable and the end
  // is cut off.
  canvas->DrawFormattedText(text, TRect{10, 5, 40, 25}, cxSingleLine | cxAlignRight, true);
  TRect ink = inkBounds(bmp, kWhite);
  EXPECT_LT(ink.left, 13) << "the text begins at the rectangle's left: ink " << rectText(ink);
  EXPECT_LE(ink.right, 40) << "and is clipped at its right: ink " << rectText(ink);
}

TEST_F(CanvasFixture, DisabledTextIsEmbossedHighlightBelowRightThenShadow) {
  canvas->Brush()->SetStyle(bsClear);
  canvas->DrawFormattedText("I", TRect{0, 0, 40, 30}, cxSingleLine, false);
  const uint32_t shadow = rgbOfColor(clBtnShadow), highlight = rgbOfColor(clBtnHighlight);
  std::set<uint32_t> colours;
  bool offsetHighlight = false;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      uint32_t p = pixelOf(bmp, x, y);
      if (p == kWhite) continue;
      colours.insert(p);
      // A shadow pixel with highlight at its lower right proves the offset. The neighbour reaches
      // at most (40, 30), still inside the bitmap.
      if (p == shadow && pixelOf(bmp, x + 1, y + 1) == highlight) offsetHighlight = true;
    }
  EXPECT_TRUE(colours.count(shadow)) << "the shadow copy is drawn";
  // A white highlight cannot be told from the white background, so the offset is checked only when
  // the two colours differ.
  if (highlight != kWhite) {
    EXPECT_TRUE(offsetHighlight) << "the highlight copy lies one pixel right and down";
  }
  EXPECT_EQ(canvas->Font()->Color(), clBlack) << "the font colour is restored";
  EXPECT_EQ(canvas->Brush()->Style(), bsClear) << "the brush style is restored";
}

TEST_F(CanvasFixture, CalculateTextRectShrinksAndCentresInsideTheOldRectangle) {
  TRect r{0, 0, 100, 40};
  const TSize extent = canvas->GetTextExtent("Abc");
  // The rectangle is both input and output: it shrinks to the size of the text and is then placed
  // by the flags. A text 20 wide would start at (100 - 20) / 2 = 40.
  canvas->CalculateTextRect("Abc", r, cxSingleLine | cxAlignHCenter | cxAlignBottom);
  EXPECT_EQ(r.right - r.left, extent.cx);
  EXPECT_EQ(r.left, (100 - extent.cx) / 2);
  EXPECT_EQ(r.bottom, 40) << "bottom alignment moves it down: " << rectText(r);
}

TEST_F(CanvasFixture, GetFontHeightAssignsTheFontAndMeasuresQq) {
  TFont font;
  font.SetName("Tahoma");
  font.SetHeight(-20);
  const Integer h = canvas->GetFontHeight(&font);
  EXPECT_EQ(canvas->Font()->Height(), -20) << "the font is assigned to the canvas";
  // The assigned font stays on the canvas after the call, so this measures with the same font.
  EXPECT_EQ(h, canvas->TextHeight("Qq"));
  EXPECT_GE(h, 20);
}

TEST_F(CanvasFixture, ClipRegionWithoutClippingIsUnlimitedAndIntersectsToTheGivenRegion) {
  TObjectPtr<TcxRegion> clip(canvas->GetClipRegion());
  // Without a clip the answer is a very large region, not an empty one, so that intersecting it
  // gives exactly the other region.
  EXPECT_EQ(rectText(clip->BoundsRect()), rectText(TRect{0, 0, 107374182, 107374182}));
  // Combine frees the region passed to it unless its last argument is false, so a bare new is
  // right here.
  clip->Combine(new TcxRegion(TRect{3, 4, 20, 30}), roIntersect);
  EXPECT_EQ(rectText(clip->BoundsRect()), rectText(TRect{3, 4, 20, 30}));
}

TEST_F(CanvasFixture, SavedClipIsRestoredAfterNarrowing) {
  // Taken before the clip is narrowed, since it is the record of the earlier state that roSet puts
  // back below.
  TcxRegion* saved = canvas->GetClipRegion();
  canvas->SetClipRegion(new TcxRegion(TRect{10, 10, 20, 20}), roIntersect);
  canvas->Brush()->SetColor(TColor(kRed));
  canvas->FillRectangle(TRect{0, 0, 120, 60});
  // The fill covers the whole bitmap, so the painted area is the clip itself.
  EXPECT_EQ(rectText(inkBounds(bmp, kWhite)), rectText(TRect{10, 10, 20, 20})) << "narrowed clip";
  EXPECT_FALSE(canvas->IsRectVisible(TRect{30, 30, 40, 40}));

  canvas->SetClipRegion(saved, roSet);
  canvas->Brush()->SetColor(TColor(kBlue));
  canvas->FillRectangle(TRect{0, 0, 120, 60});
  EXPECT_TRUE(PixelIs(bmp, 50, 50, kBlue)) << "the restored clip lets the whole bitmap be painted";
}

TEST_F(CanvasFixture, ExcludeFromClipAndSubtractLeaveHoles) {
  canvas->ExcludeFromClip(TRect{0, 0, 10, 10});
  canvas->SetClipRegion(new TcxRegion(TRect{20, 0, 30, 10}), roSubtract);
  canvas->Brush()->SetColor(TColor(kRed));
  // The fill spans columns 0 to 39; the holes at 0 to 9 and 20 to 29 stay white, and the two
  // strips between and after them turn red.
  canvas->FillRectangle(TRect{0, 0, 40, 10});
  EXPECT_TRUE(PixelIs(bmp, 5, 5, kWhite));
  EXPECT_TRUE(PixelIs(bmp, 25, 5, kWhite));
  EXPECT_TRUE(PixelIs(bmp, 15, 5, kRed));
  EXPECT_TRUE(PixelIs(bmp, 35, 5, kRed));
}

TEST(cxRegion, CombineOperationsAndEmptiness) {
  TcxRegion a(TRect{0, 0, 10, 10});
  a.Combine(new TcxRegion(TRect{5, 0, 20, 10}), roAdd);
  EXPECT_EQ(rectText(a.BoundsRect()), rectText(TRect{0, 0, 20, 10}));
  a.Combine(new TcxRegion(TRect{10, 0, 20, 10}), roSubtract);
  EXPECT_EQ(rectText(a.BoundsRect()), rectText(TRect{0, 0, 10, 10}));
  a.Offset(5, 5);
  EXPECT_EQ(rectText(a.BoundsRect()), rectText(TRect{5, 5, 15, 15}));
  TcxRegion other(TRect{1, 1, 2, 2});
  // The false matters: other lives on the stack and must not be freed by Combine.
  a.Combine(&other, roSet, false);
  EXPECT_EQ(rectText(a.BoundsRect()), rectText(TRect{1, 1, 2, 2})) << "roSet copies";
  EXPECT_FALSE(other.IsEmptyRegion()) << "not freed when asked not to";
  EXPECT_TRUE(TcxRegion().IsEmptyRegion());
}

TEST(cxScreenCanvas, MeasuresWithoutAWindow) {
  TcxScreenCanvas screen;
  EXPECT_GT(screen.TextWidth("Hello"), 0);
  EXPECT_GT(screen.GetFontHeight(screen.Font()), 0);
}

TEST(cxColors, MixOfSystemColoursFollowsTheChannelFormula) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE), hl = GetSysColor(COLOR_HIGHLIGHT), win = GetSysColor(COLOR_WINDOW);
  if (face == 0 || face == 0xFFFFFF) GTEST_SKIP() << "the button face is black or white in this prefix";
  auto ch = [](COLORREF c, int s) { return int((c >> s) & 0xFF); };
  for (int s : {0, 8, 16}) {
    // Each channel is a weighted sum in percent, clamped to 0 to 255, and a weight may be
    // negative. Channels of 200, 100 and 255 give -4 + 30 + 184 = 210.
    int expected = std::clamp(MulDiv(ch(face, s), -2, 100) + MulDiv(ch(hl, s), 30, 100) + MulDiv(ch(win, s), 72, 100),
                              0, 255);
    EXPECT_EQ(ch(static_cast<COLORREF>(cxMixSystemColors(-2, 30, 72)), s), expected) << "channel at bit " << s;
  }
  // A weight of 100 on the highlight alone returns that colour unchanged.
  EXPECT_EQ(static_cast<uint32_t>(cxMixSystemColors(0, 100, 0)), uint32_t(hl & 0xFFFFFF));
}

// ---------------------------------------------------------------------------------------
// Brush cache

TEST(cxSolidBrushCache, FullCacheEvictsTheLeastUsedColour) {
  TObjectPtr<TcxSolidBrushCache> cache(TcxSolidBrushCache::CreateWithCapacity(4));
  const TColor colours[] = {TColor(0x10), TColor(0x20), TColor(0x30), TColor(0x40)};
  for (TColor c : colours) cache->GetBrush(c);
  // Every colour but 0x30 asked again: 0x30 is now the least used.
  cache->GetBrush(TColor(0x10));
  cache->GetBrush(TColor(0x20));
  cache->GetBrush(TColor(0x40));
  // The cache is full, so a fifth colour forces an eviction. As the lowest value it must also land
  // at index 0.
  cache->GetBrush(TColor(0x05));
  ASSERT_EQ(cache->Depth(), 4);
  std::vector<uint32_t> kept;
  for (Integer i = 0; i < cache->Depth(); ++i) kept.push_back(uint32_t(cache->ColorAt(i)));
  EXPECT_EQ(kept, (std::vector<uint32_t>{0x05, 0x10, 0x20, 0x40})) << "0x30 evicted, the rest sorted";
}

TEST(cxSolidBrushCache, EqualUseCountsEvictTheLowestColourAndHitsCountUses) {
  TObjectPtr<TcxSolidBrushCache> cache(TcxSolidBrushCache::CreateWithCapacity(3));
  HBRUSH first = cache->GetBrush(TColor(0x300));
  EXPECT_EQ(cache->GetBrush(TColor(0x300)), first) << "a hit answers the same brush";
  cache->GetBrush(TColor(0x200));
  cache->GetBrush(TColor(0x100));
  // Entries are sorted by colour, which puts 0x300 at index 2 behind 0x100 and 0x200. The count
  // starts at 0 with the first request, so two requests leave 1.
  EXPECT_EQ(cache->UseCountAt(2), 1u) << "0x300 was asked twice";
  cache->GetBrush(TColor(0x400));
  std::vector<uint32_t> kept;
  for (Integer i = 0; i < cache->Depth(); ++i) kept.push_back(uint32_t(cache->ColorAt(i)));
  EXPECT_EQ(kept, (std::vector<uint32_t>{0x200, 0x300, 0x400})) << "0x100 and 0x200 tie; the lower goes";
}

TEST(cxSolidBrushCache, GlobalCacheHolds128AndThe129thColourEvicts) {
  TcxSolidBrushCache* cache = cxSolidBrushCache();
  ASSERT_NE(cache, nullptr);
  // The cache outlives a single test, so it is emptied for the depth to count this test's colours
  // alone.
  cache->SystemPaletteChanged();
  for (int i = 0; i < 128; ++i) cxGetSolidBrush(TColor(0x1000 + i));
  EXPECT_EQ(cache->Depth(), 128);
  cxGetSolidBrush(TColor(0x1000 + 5));  // one colour used once more
  // 0x1005 now has one use more than the other 127, which tie, so the lowest of those has to make
  // room.
  cxGetSolidBrush(TColor(0x9000));
  EXPECT_EQ(cache->Depth(), 128) << "the cache never grows past 128";
  EXPECT_EQ(uint32_t(cache->ColorAt(0)), 0x1001u) << "0x1000, the lowest of the least used, was evicted";
  cache->SystemPaletteChanged();
  EXPECT_EQ(cache->Depth(), 0) << "a palette change empties the cache";
}

TEST(cxSolidBrushCache, SystemColoursAnswerTheSystemBrushesOutsideTheCache) {
  TcxSolidBrushCache* cache = cxSolidBrushCache();
  cache->SystemPaletteChanged();
  // The high byte marks a system colour and the low byte 0x0F is its index, 15, which is
  // COLOR_BTNFACE.
  EXPECT_EQ(cxGetSolidBrush(TColor(static_cast<int32_t>(0xFF00000F))), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(cxGetSolidBrush(clBtnFace), GetSysColorBrush(COLOR_BTNFACE)) << "either system-colour encoding";
  EXPECT_EQ(cache->Depth(), 0) << "system colours never enter the cache";
  // After the system colours change, the brushes of the new colours.
  const int element = COLOR_BTNFACE;
  const COLORREF old = GetSysColor(element);
  // Picks a colour that differs from the current one, as the test would prove nothing without a
  // real change.
  const COLORREF changed = old == RGB(10, 200, 30) ? RGB(30, 20, 10) : RGB(10, 200, 30);
  // System colours are shared by the whole desktop session, so they are put back even if the test
  // ends early.
  ScopeExit restore([&] { SetSysColors(1, &element, &old); });
  SetSysColors(1, &element, &changed);
  const HBRUSH afterChange = cxGetSolidBrush(clBtnFace);
  LOGBRUSH painted{};
  GetObjectA(afterChange, sizeof(painted), &painted);
  const HBRUSH systemAfterChange = GetSysColorBrush(COLOR_BTNFACE);
  // Restored before the checks. The brush's colour was already copied into painted, so it still
  // shows the changed value.
  SetSysColors(1, &element, &old);
  EXPECT_EQ(afterChange, systemAfterChange);
  EXPECT_EQ(painted.lbColor, changed) << "the brush paints in the new colour";
  TBitmap bmp;
  makeFilled(bmp, 4, 4);
  // For a bitmap canvas and a plain colour, the canvas variant answers the same cached brush.
  EXPECT_EQ(cxGetSolidBrushForCanvas(bmp.Canvas(), TColor(0x123456)), cxGetSolidBrush(TColor(0x123456)));
}
#include "platform/rtl/Scoped.h"
