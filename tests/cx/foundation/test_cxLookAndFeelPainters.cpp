// The painter interface and the standard painter, checked against the pixels they leave
// on a bitmap.
#include <string>

#include "CxTestHelpers.h"
#include "cx/foundation/cxGraphics.h"
#include "cx/foundation/cxLookAndFeelPainters.h"
#include "cx/foundation/cxStyles.h"

namespace {

// Both helpers return instances the tests share, so nothing here frees them and no test should
// change their state.
TcxStandardLookAndFeelPainter* standard() { return TcxStandardLookAndFeelPainter::Instance(); }
TcxCustomLookAndFeelPainter* base() { return TcxCustomLookAndFeelPainter::Instance(); }

// A white bitmap with a canvas wrapper around it.
struct Surface {
  TBitmap bmp;
  TcxCanvas canvas;
  Surface(int w, int h) : canvas(nullptr) {
    makeFilled(bmp, w, h, clWhite);
    new (&canvas) TcxCanvas(bmp.Canvas());
  }
  TcxCanvas* cx() { return &canvas; }
  // True when at least one pixel of r has exactly this colour: countNot counts the pixels that
  // differ, so a count below the area means a match. In a 10 by 8 area, 79 of 80 differing means
  // one hit. An empty r gives 0 < 0, which is false.
  bool has(uint32_t rgb, const TRect& r) { return countNot(bmp, r, rgb) < (r.right - r.left) * (r.bottom - r.top); }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Borders and edges.

TEST(StandardPainter, ControlBorderIsTwoRings) {
  Surface s(20, 20);
  ASSERT_EQ(standard()->GetControlBorderWidth(), 2);
  standard()->DrawControlBorder(s.cx(), TRect{0, 0, 20, 20});
  // Outer ring: shadow on the left and top, highlight on the right and bottom, which makes the
  // control look sunken.
  EXPECT_TRUE(PixelIs(s.bmp, 0, 8, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(s.bmp, 8, 0, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(s.bmp, 19, 8, rgbOfColor(clBtnHighlight)));
  EXPECT_TRUE(PixelIs(s.bmp, 8, 19, rgbOfColor(clBtnHighlight)));
  // Inner ring, one pixel further in, with the darker shadow on the left and the softer light on
  // the right.
  EXPECT_TRUE(PixelIs(s.bmp, 1, 8, rgbOfColor(cl3DDkShadow)));
  EXPECT_TRUE(PixelIs(s.bmp, 18, 8, rgbOfColor(cl3DLight)));
  EXPECT_TRUE(PixelIs(s.bmp, 2, 8, kWhite)) << "the border must stay two pixels wide";
}

TEST(StandardPainter, BaseDrawsNoControlBorder) {
  Surface s(20, 20);
  // The width that is reported and the pixels that are drawn must agree: a width of 0 goes with an
  // untouched bitmap.
  EXPECT_EQ(base()->GetControlBorderWidth(), 0);
  base()->DrawControlBorder(s.cx(), TRect{0, 0, 20, 20});
  EXPECT_EQ(countNot(s.bmp, TRect{0, 0, 20, 20}, kWhite), 0);
}

TEST(StandardPainter, ButtonEdgesFollowTheState) {
  struct Case {
    TcxButtonState State;
    TColor Columns[4];  // x = 0, 1, 2 and the last column
  };
  // The default state puts a black ring around the normal edges and so moves them in by one:
  // highlight goes from column 0 to 1 and light from 1 to 2. That is why its border width is 3 and
  // not 2.
  const Case cases[] = {
      {cxbsNormal, {clBtnHighlight, cl3DLight, clWhite, cl3DDkShadow}},
      {cxbsHot, {clBtnHighlight, cl3DLight, clWhite, cl3DDkShadow}},
      {cxbsDisabled, {clBtnHighlight, cl3DLight, clWhite, cl3DDkShadow}},
      {cxbsPressed, {clBlack, clBtnShadow, clWhite, clBlack}},
      {cxbsDefault, {clBlack, clBtnHighlight, cl3DLight, clBlack}},
  };
  for (const Case& c : cases) {
    // A new surface for each state, since a white column 2 means something only if no earlier
    // state painted there.
    Surface s(30, 20);
    standard()->DrawButtonEdges(s.cx(), TRect{0, 0, 30, 20}, c.State);
    SCOPED_TRACE("state " + std::to_string(static_cast<int>(c.State)));
    EXPECT_TRUE(PixelIs(s.bmp, 0, 10, rgbOfColor(c.Columns[0])));
    EXPECT_TRUE(PixelIs(s.bmp, 1, 10, rgbOfColor(c.Columns[1])));
    EXPECT_TRUE(PixelIs(s.bmp, 2, 10, rgbOfColor(c.Columns[2])));
    EXPECT_TRUE(PixelIs(s.bmp, 29, 10, rgbOfColor(c.Columns[3])));
  }
  EXPECT_EQ(standard()->GetButtonBorderWidth(cxbsDefault), 3);
  EXPECT_EQ(standard()->GetButtonBorderWidth(cxbsNormal), 2);
}

TEST(StandardPainter, CaptionButtonWithDefaultColoursTakesTheStateColours) {
  Surface s(60, 24);
  TRect r{0, 0, 60, 24};
  s.canvas.Font()->SetName("Tahoma");
  s.canvas.Font()->SetSize(8);
  standard()->DrawCaptionButton(s.cx(), r, "MMM", cxbsNormal, true, clDefault, clDefault);
  // Point (3, 3) lies just inside the two-pixel edges and outside the area searched for the
  // caption.
  EXPECT_TRUE(PixelIs(s.bmp, 3, 3, rgbOfColor(clBtnFace))) << "the face inside the edges";
  // The search wants an exact match, so pixels of the letters that are blended with the face do
  // not count.
  EXPECT_TRUE(s.has(rgbOfColor(clBtnText), TRect{10, 4, 50, 20})) << "the caption in the glyph colour";

  // Explicit colours win.
  Surface t(60, 24);
  t.canvas.Font()->SetName("Tahoma");
  // Green face and red caption, in the byte order with red lowest.
  standard()->DrawCaptionButton(t.cx(), r, "MMM", cxbsNormal, true, static_cast<TColor>(0x00FF00),
                                static_cast<TColor>(0x0000FF));
  EXPECT_TRUE(PixelIs(t.bmp, 3, 3, 0x00FF00));
  EXPECT_TRUE(t.has(0x0000FF, TRect{10, 4, 50, 20}));
}

TEST(StandardPainter, PressedCaptionMovesTheTextByThePressedShift) {
  Surface normal(60, 24), pressed(60, 24);
  for (Surface* s : {&normal, &pressed}) {
    s->canvas.Font()->SetName("Tahoma");
    s->canvas.Font()->SetSize(8);
  }
  // A white face without edges on a white bitmap leaves the caption as the only ink, so the ink
  // boxes give the position of the text.
  standard()->DrawCaptionButton(normal.cx(), TRect{0, 0, 60, 24}, "Ab", cxbsNormal, false, clWhite, clBlack);
  standard()->DrawCaptionButton(pressed.cx(), TRect{0, 0, 60, 24}, "Ab", cxbsPressed, false, clWhite, clBlack);
  TRect a = inkBounds(normal.bmp, kWhite), b = inkBounds(pressed.bmp, kWhite);
  // Both boxes hold the same letters, so their top-left corners differ by the shift alone, one
  // pixel each way.
  EXPECT_EQ(b.left, a.left + 1) << rectText(a) << " vs " << rectText(b);
  EXPECT_EQ(b.top, a.top + 1) << rectText(a) << " vs " << rectText(b);
}

TEST(StandardPainter, CheckBoxShowsStateColours) {
  struct Case {
    TcxButtonState State;
    TColor Inside;
    TColor Mark;
  };
  // Pressed and disabled boxes are filled with the face colour instead of the window colour, and
  // only the disabled one greys its mark.
  const Case cases[] = {
      {cxbsNormal, clWindow, clBtnText},
      {cxbsHot, clWindow, clBtnText},
      {cxbsPressed, clBtnFace, clBtnText},
      {cxbsDisabled, clBtnFace, clGrayText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("state " + std::to_string(static_cast<int>(c.State)));
    Surface s(13, 13);
    // Two rings on each side of a 13-pixel box use columns 0, 1, 11 and 12. That leaves a 9 by 9
    // inside from 2 to 10, where the mark is looked for.
    standard()->DrawCheckBox(s.cx(), TRect{0, 0, 13, 13}, c.State, true);
    EXPECT_TRUE(PixelIs(s.bmp, 0, 6, rgbOfColor(clBtnShadow))) << "sunken outer ring";
    EXPECT_TRUE(PixelIs(s.bmp, 1, 6, rgbOfColor(cl3DDkShadow))) << "sunken inner ring";
    EXPECT_TRUE(PixelIs(s.bmp, 12, 6, rgbOfColor(clBtnHighlight)));
    EXPECT_TRUE(PixelIs(s.bmp, 11, 6, rgbOfColor(cl3DLight)));
    // The corner of the inside is checked while the box is ticked, so the mark must not reach it.
    EXPECT_TRUE(PixelIs(s.bmp, 2, 2, rgbOfColor(c.Inside)));
    EXPECT_TRUE(s.has(rgbOfColor(c.Mark), TRect{2, 2, 11, 11})) << "the check mark";
  }
  // Unchecked: no mark at all.
  Surface s(13, 13);
  standard()->DrawCheckBox(s.cx(), TRect{0, 0, 13, 13}, cxbsNormal, false);
  // Counting every pixel that is not window colour also catches a faint or misplaced mark, which a
  // search for the mark's colour could miss.
  EXPECT_EQ(countNot(s.bmp, TRect{2, 2, 11, 11}, rgbOfColor(clWindow)), 0);
}

TEST(StandardPainter, DropDownButtonShowsActiveArrowAndPressedEdge) {
  Surface active(16, 16), pressed(16, 16);
  standard()->DrawDropDownButton(active.cx(), TRect{0, 0, 16, 16}, cxbsNormal, true);
  standard()->DrawDropDownButton(pressed.cx(), TRect{0, 0, 16, 16}, cxbsPressed, false);
  // 0xFF0000 is blue because blue is the third byte. The area starts one pixel in, so the outer
  // edge cannot supply the match.
  EXPECT_TRUE(active.has(0xFF0000, TRect{1, 1, 15, 15})) << "an active button has a blue arrow";
  EXPECT_FALSE(pressed.has(0xFF0000, TRect{1, 1, 15, 15}));
  EXPECT_TRUE(pressed.has(rgbOfColor(clBtnText), TRect{1, 1, 15, 15}));
  // The light colour is on the left of the raised button and moves to the right on the pressed
  // one, which turns the edge from raised to sunken.
  EXPECT_TRUE(PixelIs(active.bmp, 0, 8, rgbOfColor(cl3DLight))) << "raised outer edge";
  EXPECT_TRUE(PixelIs(pressed.bmp, 0, 8, rgbOfColor(cl3DDkShadow))) << "sunken inner edge";
  EXPECT_TRUE(PixelIs(pressed.bmp, 15, 8, rgbOfColor(cl3DLight)));
}

TEST(PainterGeometry, DropDownArrowPlacement) {
  Surface s(20, 20);
  // Ink boxes exclude their right and bottom, so 11 columns from 4 end at 15 and 6 rows from 7 end
  // at 13.
  base()->DrawDropDownArrow(s.cx(), TRect{0, 0, 20, 20}, clBlack);
  // Width 10 made odd is 11, height 11 div 2 + 1 = 6, left (20 - 11) div 2 = 4, top 14 / 2 = 7.
  EXPECT_EQ(rectText(inkBounds(s.bmp, kWhite)), rectText(TRect{4, 7, 15, 13}));
}

TEST(PainterGeometry, PlusAndMinusSigns) {
  Surface plus(13, 13), minus(13, 13);
  // False draws both strokes and true the horizontal one alone. The strokes run from 2 to 10 in a
  // 13-pixel box, and the minus fills just row 6, the middle one.
  cxDrawPlusMinusSign(plus.cx(), TRect{0, 0, 13, 13}, false, clBlack);
  cxDrawPlusMinusSign(minus.cx(), TRect{0, 0, 13, 13}, true, clBlack);
  EXPECT_EQ(rectText(inkBounds(plus.bmp, kWhite)), rectText(TRect{2, 2, 11, 11}));
  EXPECT_EQ(rectText(inkBounds(minus.bmp, kWhite)), rectText(TRect{2, 6, 11, 7}));
}

TEST(PainterGeometry, ButtonFocusBoundsShrinkUnlessThatEmptiesThem) {
  // Four pixels come off each side, so 20 becomes 4 to 16. At a width of 8 nothing would be left,
  // and the rectangle comes back as it was. The canvas may be null here.
  EXPECT_EQ(rectText(base()->GetButtonFocusBounds(nullptr, TRect{0, 0, 20, 20})), rectText(TRect{4, 4, 16, 16}));
  EXPECT_EQ(rectText(base()->GetButtonFocusBounds(nullptr, TRect{0, 0, 8, 20})), rectText(TRect{0, 0, 8, 20}));
}

TEST(PainterGeometry, ArrowPointsAreCentredWithAnOddBase) {
  // The first two points are the ends of the base and the third is the apex.
  TPoint p[3];
  cxGetArrowPoints(TRect{0, 0, 11, 11}, adDown, false, p);
  // Base (11 - 1) div 2 = 5 (odd), height 3, centred.
  EXPECT_EQ(p[0].x, 3);
  EXPECT_EQ(p[1].x, 7);
  EXPECT_EQ(p[0].y, p[1].y);
  EXPECT_EQ(p[2].x, 5);
  // The apex is two rows from the base, since a height of 3 counts the base row as well.
  EXPECT_EQ(p[2].y, p[0].y + 2);
  // The proportional arrow works in a square with the side of the shorter edge, 11. It starts at
  // (40 - 11) div 2 = 14, and its centre column is 14 + 5 = 19.
  cxGetArrowPoints(TRect{0, 0, 40, 11}, adUp, true, p);
  EXPECT_EQ(p[2].x, 19) << "a proportional arrow is centred in the square (columns 14 to 24)";
  cxGetArrowPoints(TRect{0, 0, 11, 11}, adRight, false, p);
  EXPECT_GT(p[2].x, p[0].x) << "a right arrow has its apex on the right";
}

// ---------------------------------------------------------------------------------------
// Headers, footers, indicators.

TEST(StandardPainter, HeaderCellHasRaisedEdgesBackgroundAndText) {
  Surface s(60, 20);
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  TRect r{0, 0, 60, 20};
  // The first border set, bRight, names the side where another header adjoins, and the second,
  // cxBordersAll, the sides that get an edge.
  standard()->DrawHeaderCell(s.cx(), r, TRect{3, 2, 57, 18}, TcxBorders{bRight}, cxBordersAll, cxbsNormal,
                             taLeftJustify, vaCenter, false, false, "Head", &font, clBlack, clBtnFace);
  EXPECT_TRUE(PixelIs(s.bmp, 0, 10, rgbOfColor(cl3DLight)));
  EXPECT_TRUE(PixelIs(s.bmp, 59, 10, rgbOfColor(cl3DDkShadow)));
  EXPECT_TRUE(PixelIs(s.bmp, 30, 19, rgbOfColor(cl3DDkShadow)));
  EXPECT_TRUE(PixelIs(s.bmp, 1, 1, rgbOfColor(clBtnFace))) << "content background";
  // A right neighbour softens the right corners.
  EXPECT_TRUE(PixelIs(s.bmp, 59, 0, rgbOfColor(clBtnHighlight)));
  // With a neighbour on the right, the dark line in the last column is broken at its ends: row 0
  // is highlight, rows 1 and 18 are face, and row 10 above is still dark shadow.
  EXPECT_TRUE(PixelIs(s.bmp, 59, 1, rgbOfColor(clBtnFace)));
  EXPECT_TRUE(PixelIs(s.bmp, 59, 18, rgbOfColor(clBtnFace)));
  // One pixel in from every side, so the dark edges are left out of the search for black text.
  TRect ink{1, 1, 59, 19};
  EXPECT_TRUE(s.has(0x000000, ink)) << "the text";
}

TEST(StandardPainter, HeaderBackgroundEventCanPaintInsteadOfThePainter) {
  struct Painter : TObject {
    int Calls = 0;
    bool Draw(TcxCanvas* C, const TRect& R) {
      ++Calls;
      C->SetBrushColor(static_cast<TColor>(0x00FF00));
      C->Canvas()->FillRect(R);
      // True reports the background as painted, so the painter does not put clBtnFace over the
      // green.
      return true;
    }
  } painter;
  Surface s(40, 20);
  // The text is empty, so the font can be null.
  standard()->DrawHeaderCell(s.cx(), TRect{0, 0, 40, 20}, TRect{2, 2, 38, 18}, TcxBorders(), cxBordersAll,
                             cxbsNormal, taLeftJustify, vaCenter, false, false, "", nullptr, clBlack, clBtnFace,
                             TcxDrawBackgroundEvent(&painter, &Painter::Draw));
  EXPECT_EQ(painter.Calls, 1);
  EXPECT_TRUE(PixelIs(s.bmp, 5, 5, 0x00FF00));
}

TEST(StandardPainter, HeaderWidthAddsEdgesByBorders) {
  Surface s(10, 10);
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  // The expected widths are measured with the same font that the painter is given; a different
  // font would make the sums meaningless.
  s.canvas.Font()->Assign(&font);
  Integer text = s.canvas.TextWidth("Column");
  struct Case {
    TcxBorders Borders;
    Integer Expected;
  };
  // Four pixels are added in every case. A left border alone adds one more, a right border alone
  // takes one away, and the two together cancel out. A text 40 wide gives 45, 43, 44 and 44.
  const Case cases[] = {
      {TcxBorders{bLeft}, text + 1 + 4},
      {TcxBorders{bRight}, text + 4 - 1},
      {TcxBorders(), text + 4},
      {TcxBorders{bLeft, bRight}, text + 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(standard()->GetHeaderWidth(s.cx(), c.Borders, "Column", &font), c.Expected)
        << "borders " << c.Borders.ToBits();
  // The standard painter asks for two pixels more than the base one: 19 against 17 for a text 13
  // high.
  EXPECT_EQ(standard()->GetHeaderHeight(13), 13 + 2 + 4);
  EXPECT_EQ(base()->GetHeaderHeight(13), 13 + 4);
}

TEST(StandardPainter, HeaderBoundsMoveBySidesInBorders) {
  TRect r{10, 10, 50, 30};
  // Each side in the set moves inward by one, left from 10 to 11 and bottom from 30 to 29, while
  // the sides not named stay where they are.
  EXPECT_EQ(rectText(standard()->GetHeaderContentBounds(r, TcxBorders{bLeft, bBottom})),
            rectText(TRect{11, 10, 50, 29}));
  // The standard painter draws all four sides whatever the neighbours, so nothing widens.
  EXPECT_EQ(rectText(standard()->GetHeaderDrawBounds(r, TcxBorders{bLeft}, cxBordersAll)), rectText(r));
}

TEST(StandardPainter, SortArrowsAreOutlinedLightAndDark) {
  // On green, so that the light (white) strokes show.
  Surface up(16, 16), down(16, 16);
  makeFilled(up.bmp, 16, 16, static_cast<TColor>(0x00FF00));
  makeFilled(down.bmp, 16, 16, static_cast<TColor>(0x00FF00));
  standard()->DrawSortArrow(up.cx(), TRect{0, 0, 16, 16}, true);
  standard()->DrawSortArrow(down.cx(), TRect{0, 0, 16, 16}, false);
  TRect upInk = inkBounds(up.bmp, 0x00FF00), downInk = inkBounds(down.bmp, 0x00FF00);
  // The ink box excludes its bottom, so the last painted row checked below is bottom - 1, while
  // the first row is top itself.
  EXPECT_EQ(upInk.right - upInk.left, 8);
  EXPECT_EQ(upInk.bottom - upInk.top, 7);
  // Ascending: the base (bottom row) is light; descending: the base (top row) is dark.
  EXPECT_TRUE(PixelIs(up.bmp, (upInk.left + upInk.right) / 2, upInk.bottom - 1, rgbOfColor(clBtnHighlight)));
  EXPECT_TRUE(PixelIs(down.bmp, (downInk.left + downInk.right) / 2, downInk.top, rgbOfColor(clBtnShadow)));
}

TEST(StandardPainter, FooterCellIsSunkenWithContentInside) {
  Surface s(40, 20);
  standard()->DrawFooterCell(s.cx(), TRect{0, 0, 40, 20}, taLeftJustify, vaCenter, false, "", nullptr, clBlack,
                             static_cast<TColor>(0x00FFFF));
  // Dark on the left and light on the right is the header cell's edge reversed, which makes the
  // footer look sunken.
  EXPECT_TRUE(PixelIs(s.bmp, 0, 10, rgbOfColor(cl3DDkShadow)));
  EXPECT_TRUE(PixelIs(s.bmp, 39, 10, rgbOfColor(cl3DLight)));
  EXPECT_TRUE(PixelIs(s.bmp, 1, 1, 0x00FFFF)) << "background inside the one-pixel content offset";
  // The text area lies 3 pixels in from each side: 40 by 20 leaves 3 to 37 across and 3 to 17
  // down.
  EXPECT_EQ(rectText(standard()->GetFooterCellTextAreaBounds(TRect{0, 0, 40, 20})), rectText(TRect{3, 3, 37, 17}));
}

TEST(StandardPainter, IndicatorDrawsTheImageOfItsKind) {
  // Asserted rather than expected, because the next line calls through the pointer.
  ASSERT_NE(cxIndicatorImages(), nullptr);
  EXPECT_EQ(cxIndicatorImages()->Count(), 5);
  Surface none(20, 20), arrow(20, 20);
  standard()->DrawIndicatorItem(none.cx(), TRect{0, 0, 20, 20}, ikNone, clBtnFace);
  standard()->DrawIndicatorItem(arrow.cx(), TRect{0, 0, 20, 20}, ikArrow, clBtnFace);
  // Three pixels in from each side keeps the cell's edges out of both counts, so any differing
  // pixel belongs to an image.
  TRect inside{3, 3, 17, 17};
  EXPECT_EQ(countNot(none.bmp, inside, rgbOfColor(clBtnFace)), 0) << "no image for ikNone";
  // Asks for more than a few differing pixels instead of an exact shape, so a redrawn arrow image
  // would still pass.
  EXPECT_GT(countNot(arrow.bmp, inside, rgbOfColor(clBtnFace)), 5) << "the arrow image";
  EXPECT_TRUE(PixelIs(arrow.bmp, 0, 10, rgbOfColor(cl3DLight))) << "header edges around the cell";
}

// ---------------------------------------------------------------------------------------
// Scroll-bar parts and small buttons.

TEST(StandardPainter, ScrollBarPageAreaIsACheckerboard) {
  Surface normal(16, 16), pressed(16, 16);
  standard()->DrawScrollBarPart(normal.cx(), false, TRect{0, 0, 16, 16}, sbpPageUp, cxbsNormal);
  standard()->DrawScrollBarPart(pressed.cx(), false, TRect{0, 0, 16, 16}, sbpPageDown, cxbsPressed);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      // The first colour falls where x + y is odd: (1, 0) is highlight and (1, 1) is face. Nine
      // pixels are enough to show a pattern that repeats every two.
      bool first = (x % 2) != (y % 2);
      EXPECT_TRUE(PixelIs(normal.bmp, x, y, rgbOfColor(first ? clBtnHighlight : clBtnFace)));
      // A pressed page area keeps the same layout and changes its colours to dark shadow and
      // black.
      EXPECT_TRUE(PixelIs(pressed.bmp, x, y, first ? rgbOfColor(cl3DDkShadow) : 0x000000));
    }
}

TEST(StandardPainter, ScrollBarThumbAndArrowButtons) {
  Surface thumb(16, 30), disabled(16, 30), arrow(16, 16), pressedArrow(16, 16), empty(16, 16);
  standard()->DrawScrollBarPart(thumb.cx(), false, TRect{0, 0, 16, 30}, sbpThumbnail, cxbsNormal);
  EXPECT_TRUE(PixelIs(thumb.bmp, 0, 15, rgbOfColor(clBtnFace)));
  EXPECT_TRUE(PixelIs(thumb.bmp, 15, 15, rgbOfColor(cl3DDkShadow)));
  // The highlight is in column 1, inside an outer line of face colour. On a push button it is in
  // column 0, so the two kinds of edge cannot share one expectation.
  EXPECT_TRUE(PixelIs(thumb.bmp, 1, 15, rgbOfColor(clBtnHighlight)));
  EXPECT_TRUE(PixelIs(thumb.bmp, 8, 15, rgbOfColor(clBtnFace)));

  // Nothing at all is painted, not even a background, so what was on the surface before stays
  // visible.
  standard()->DrawScrollBarPart(disabled.cx(), false, TRect{0, 0, 16, 30}, sbpThumbnail, cxbsDisabled);
  EXPECT_EQ(countNot(disabled.bmp, TRect{0, 0, 16, 30}, kWhite), 0) << "a disabled thumb is not drawn";
  // This rectangle is 5 high but 0 wide; one empty side is enough for the part to be skipped.
  standard()->DrawScrollBarPart(empty.cx(), false, TRect{5, 5, 5, 10}, sbpLineUp, cxbsNormal);
  EXPECT_EQ(countNot(empty.bmp, TRect{0, 0, 16, 16}, kWhite), 0) << "an empty rectangle draws nothing";

  standard()->DrawScrollBarPart(arrow.cx(), false, TRect{0, 0, 16, 16}, sbpLineUp, cxbsNormal);
  EXPECT_TRUE(PixelIs(arrow.bmp, 0, 8, rgbOfColor(clBtnFace)));
  EXPECT_TRUE(PixelIs(arrow.bmp, 15, 8, rgbOfColor(cl3DDkShadow)));
  EXPECT_TRUE(PixelIs(arrow.bmp, 1, 8, rgbOfColor(clBtnHighlight)));
  // A normal arrow button has two lines on its right side, shadow inside dark shadow.
  EXPECT_TRUE(PixelIs(arrow.bmp, 14, 8, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(arrow.has(0x000000, TRect{3, 3, 13, 13})) << "the arrow glyph";

  // Pressing replaces the raised edges with a flat frame: shadow in both outer columns and plain
  // face right inside, with no highlight.
  standard()->DrawScrollBarPart(pressedArrow.cx(), false, TRect{0, 0, 16, 16}, sbpLineDown, cxbsPressed);
  EXPECT_TRUE(PixelIs(pressedArrow.bmp, 0, 8, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(pressedArrow.bmp, 15, 8, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(pressedArrow.bmp, 1, 8, rgbOfColor(clBtnFace)));
}

TEST(StandardPainter, ExpandBoxShowsPlusOrMinusAndProtectsItsArea) {
  Surface collapsed(12, 12), expanded(12, 12);
  standard()->DrawExpandBox(collapsed.cx(), TRect{0, 0, 12, 12}, false);
  standard()->DrawExpandBox(expanded.cx(), TRect{0, 0, 12, 12}, true);
  // The vertical stroke of the plus passes above the centre row.
  EXPECT_TRUE(collapsed.has(rgbOfColor(clBtnText), TRect{5, 2, 6, 4}));
  // This area is column 5, rows 2 and 3, where only a vertical stroke could leave ink.
  EXPECT_FALSE(expanded.has(rgbOfColor(clBtnText), TRect{5, 2, 6, 4}));
  // Row 5 holds the horizontal stroke, which both states share, so an expanded box still shows a
  // minus.
  EXPECT_TRUE(expanded.has(rgbOfColor(clBtnText), TRect{1, 5, 10, 6}));
  // Later painting over the whole bitmap leaves the box alone.
  expanded.canvas.SetBrushColor(static_cast<TColor>(0x00FF00));
  // Filled through the bitmap's own canvas, the one that the painter narrowed, so its clip applies
  // to this fill.
  expanded.bmp.Canvas()->FillRect(TRect{0, 0, 12, 12});
  // 144 is 12 times 12, so not one pixel turned green. The exclusion outlasts the call, and code
  // that paints the same area afterwards on that canvas has to reckon with it.
  EXPECT_EQ(countNot(expanded.bmp, TRect{0, 0, 12, 12}, 0x00FF00), 144) << "the box area is excluded from the clip";
}

TEST(StandardPainter, CloseAndPlusButtonsDrawTheirSymbols) {
  Surface close(16, 14), plus(16, 14), disabledPlus(16, 14);
  standard()->DrawCloseButton(close.cx(), TRect{0, 0, 16, 14}, cxbsNormal);
  standard()->DrawPlusButton(plus.cx(), TRect{0, 0, 16, 14}, cxbsNormal);
  standard()->DrawPlusButton(disabledPlus.cx(), TRect{0, 0, 16, 14}, cxbsDisabled);
  // The searched area leaves out three pixels on each side, so the button's edges cannot supply
  // the match.
  EXPECT_TRUE(close.has(rgbOfColor(clBtnText), TRect{3, 3, 13, 11})) << "the cross";
  // The plus takes the window text colour and the cross the button text colour. Where a theme
  // makes the two equal, these checks cannot tell them apart.
  EXPECT_TRUE(plus.has(rgbOfColor(clWindowText), TRect{3, 3, 13, 11})) << "the plus sign";
  // Shadow and highlight must both be there: an embossed sign is drawn in two colours, and either
  // one alone would fail.
  EXPECT_TRUE(disabledPlus.has(rgbOfColor(clBtnShadow), TRect{3, 3, 13, 11}));
  EXPECT_TRUE(disabledPlus.has(rgbOfColor(clBtnHighlight), TRect{3, 3, 13, 11})) << "a disabled sign is embossed";
}

TEST(PainterResources, PageBitmapsFollowTheSystemColours) {
  // Rebuilt first, so that the bitmap holds the system colours in force now and not those of an
  // earlier moment.
  cxRefreshScrollBarPageBitmaps();
  TBitmap* normal = cxScrollBarPageBitmap(false);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->Width(), 8);
  EXPECT_EQ(normal->Height(), 8);
  // The same rule as in the page area: highlight where x + y is odd, face where it is even.
  EXPECT_TRUE(PixelIs(*normal, 1, 0, rgbOfColor(clBtnHighlight)));
  EXPECT_TRUE(PixelIs(*normal, 1, 1, rgbOfColor(clBtnFace)));
  ASSERT_NE(cxAutoHideBitmap(0), nullptr);
  ASSERT_NE(cxAutoHideBitmap(1), nullptr);
  EXPECT_EQ(cxAutoHideBitmap(1)->Width(), 16);
  // Only 0 and 1 have a bitmap; an index past them answers null, so callers must check before
  // drawing.
  EXPECT_EQ(cxAutoHideBitmap(2), nullptr);
}
