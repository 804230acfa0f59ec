// The flat and ultra-flat painters, checked against the pixels they leave on a bitmap, and
// the painter each look-and-feel kind draws with.
#include <functional>
#include <memory>
#include <string>

#include "CxTestHelpers.h"
#include "cx/foundation/cxGraphics.h"
#include "cx/foundation/cxLookAndFeelPainters.h"
#include "cx/foundation/cxLookAndFeels.h"

namespace {

// Shorthand for the two shared painter instances. The tests at the end compare these pointers for
// identity, so they rely on Instance() returning the same object on each call.
TcxFlatLookAndFeelPainter* flat() { return TcxFlatLookAndFeelPainter::Instance(); }
TcxUltraFlatLookAndFeelPainter* ultraFlat() { return TcxUltraFlatLookAndFeelPainter::Instance(); }

// Colours here are in the 0x00BBGGRR order of TColor, so 0x800000 is blue at 128 with no green or
// red.
const uint32_t kNavy = 0x800000;

// Gives the ordinal of the state for trace messages, so a failing row in a table of states can be
// told from its neighbours.
std::string stateName(TcxButtonState s) { return "state " + std::to_string(static_cast<int>(s)); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Metrics that callers lay out with.

TEST(FlatPainters, MetricsOfBothPainters) {
  // Get takes the base class pointer, so one getter serves both painters and the calls go through
  // the common interface. Flat and UltraFlat are the values expected from each.
  struct Case {
    const char* Name;
    std::function<int(TcxCustomLookAndFeelPainter*)> Get;
    int Flat, UltraFlat;
  };
  // Everything is brought to int so that one table can hold it: flags become 0 or 1 and a set of
  // sides becomes its bits. For the footer sides, 15 is binary 1111, four sides, and 12 is binary
  // 1100, two of them.
  const Case cases[] = {
      {"painter kind", [](auto* p) { return p->GetPainterKind(); }, 0, 2},
      {"control border", [](auto* p) { return p->GetControlBorderWidth(); }, 1, 1},
      {"default button border", [](auto* p) { return p->GetButtonBorderWidth(cxbsDefault); }, 2, 2},
      {"button border", [](auto* p) { return p->GetButtonBorderWidth(cxbsPressed); }, 1, 1},
      {"button text indent", [](auto* p) { return p->GetButtonTextIndent(); }, 1, 2},
      {"pressed text shift", [](auto* p) { return p->GetPressedTextShift(); }, 1, 0},
      {"expand box", [](auto* p) { return p->GetExpandBoxSize(); }, 11, 11},
      {"hot-track buttons", [](auto* p) { return int(p->HasHotTrackButtons()); }, 0, 1},
      {"header edge", [](auto* p) { return p->GetHeaderEdgeWidth(); }, 1, 1},
      {"sort arrow width", [](auto* p) { return int(p->GetSortArrowSize().cx); }, 8, 7},
      {"sort arrow height", [](auto* p) { return int(p->GetSortArrowSize().cy); }, 7, 8},
      {"footer border", [](auto* p) { return p->GetFooterBorderWidth(); }, 1, 1},
      {"footer content offset", [](auto* p) { return p->GetFooterCellContentOffset(); }, 1, 1},
      {"footer cell border", [](auto* p) { return p->GetFooterCellBorderWidth(); }, 1, 2},
      {"footer sides", [](auto* p) { return int(p->GetFooterBorders().ToBits()); }, 15, 12},
      {"close button height", [](auto* p) { return int(p->GetCloseButtonSize().cy); }, 14, 15},
      {"small button", [](auto* p) { return int(p->GetSmallButtonSize().cx); }, 13, 12},
      {"tab frame", [](auto* p) { return p->GetTabFrameWidth(false); }, 1, 1},
  };
  // EXPECT rather than ASSERT, so one wrong metric does not hide the rows after it. The row's name
  // is in the message because all rows share these two lines.
  for (const Case& c : cases) {
    EXPECT_EQ(c.Get(flat()), c.Flat) << "flat " << c.Name;
    EXPECT_EQ(c.Get(ultraFlat()), c.UltraFlat) << "ultra-flat " << c.Name;
  }
  // The flat painter must return the symbolic system colour itself, while the ultra-flat sign is
  // compared after resolving to RGB, so any TColor that resolves to navy passes.
  EXPECT_EQ(flat()->GetPlusSignColor(), clWindowText);
  EXPECT_EQ(rgbOfColor(ultraFlat()->GetPlusSignColor()), kNavy);
}

// ---------------------------------------------------------------------------------------
// Flat painter.

TEST(FlatPainter, BordersAreOnePixelSunkenEdges) {
  // A new surface is white, which is how the checks below recognise a pixel that was left alone.
  // TRect excludes its right and bottom, so on a 20-pixel surface the last column and row are 19.
  PaintSurface border(20, 20), sunken(20, 20), raised(20, 20);
  flat()->DrawControlBorder(border.cx(), TRect{0, 0, 20, 20});
  flat()->DrawSunkenEdge(sunken.cx(), TRect{0, 0, 20, 20});
  flat()->DrawRaisedEdge(raised.cx(), TRect{0, 0, 20, 20});
  // The control border and the sunken edge are held to the same pixels: dark on the left and top,
  // light on the right and bottom. Sampling at 8 stays clear of the corners, where the two colours
  // meet.
  for (PaintSurface* s : {&border, &sunken}) {
    EXPECT_TRUE(PixelIs(s->bmp, 0, 8, rgbOfColor(cl3DDkShadow)));
    EXPECT_TRUE(PixelIs(s->bmp, 8, 0, rgbOfColor(cl3DDkShadow)));
    EXPECT_TRUE(PixelIs(s->bmp, 19, 8, rgbOfColor(cl3DLight)));
    EXPECT_TRUE(PixelIs(s->bmp, 8, 19, rgbOfColor(cl3DLight)));
    EXPECT_TRUE(PixelIs(s->bmp, 1, 8, kWhite)) << "one pixel only";
  }
  // Raised is the same edge with the light and dark sides exchanged.
  EXPECT_TRUE(PixelIs(raised.bmp, 0, 8, rgbOfColor(cl3DLight)));
  EXPECT_TRUE(PixelIs(raised.bmp, 19, 8, rgbOfColor(cl3DDkShadow)));
  EXPECT_TRUE(PixelIs(raised.bmp, 1, 8, kWhite));
}

TEST(FlatPainter, ButtonEdgesFollowTheState) {
  struct Case {
    TcxButtonState State;
    TColor Columns[4];  // x = 0, 1, 28 and 29 of a 30-pixel-wide button
  };
  // clWhite marks columns the call must leave unpainted. The default button alone uses all four: a
  // black frame at 0 and 29 pushes the highlight and shadow in to 1 and 28, which agrees with its
  // border width of 2 against 1 for the pressed state.
  const Case cases[] = {
      {cxbsNormal, {clBtnHighlight, clWhite, clWhite, clBtnShadow}},
      {cxbsHot, {clBtnHighlight, clWhite, clWhite, clBtnShadow}},
      {cxbsDisabled, {clBtnHighlight, clWhite, clWhite, clBtnShadow}},
      {cxbsPressed, {clBtnShadow, clWhite, clWhite, clBtnHighlight}},
      {cxbsDefault, {clBlack, clBtnHighlight, clBtnShadow, clBlack}},
  };
  const int columns[4] = {0, 1, 28, 29};
  for (const Case& c : cases) {
    SCOPED_TRACE(stateName(c.State));
    // Each state needs a fresh surface, because the edges leave the inside untouched and a ring
    // from an earlier state would still be there.
    PaintSurface s(30, 20);
    flat()->DrawButtonEdges(s.cx(), TRect{0, 0, 30, 20}, c.State);
    // Row 10 is halfway down the 20-pixel button, so the top and bottom edges cannot affect the
    // sampled columns.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(PixelIs(s.bmp, columns[i], 10, rgbOfColor(c.Columns[i])));
  }
}

TEST(FlatPainter, CheckBoxFrameIsASunkenEdgeAndAFrameInTheInsideColour) {
  struct Case {
    TcxButtonState State;
    TColor Inside;
  };
  // The normal box has the window colour inside. Pressed and disabled boxes share the button face
  // and differ in the mark, which is grey when disabled.
  const Case cases[] = {{cxbsNormal, clWindow}, {cxbsPressed, clBtnFace}, {cxbsDisabled, clBtnFace}};
  for (const Case& c : cases) {
    SCOPED_TRACE(stateName(c.State));
    PaintSurface s(13, 13);
    flat()->DrawCheckBox(s.cx(), TRect{0, 0, 13, 13}, c.State, true);
    EXPECT_TRUE(PixelIs(s.bmp, 0, 6, rgbOfColor(cl3DDkShadow)));
    EXPECT_TRUE(PixelIs(s.bmp, 12, 6, rgbOfColor(cl3DLight)));
    EXPECT_TRUE(PixelIs(s.bmp, 1, 1, rgbOfColor(c.Inside))) << "second ring in the inside colour";
    EXPECT_TRUE(PixelIs(s.bmp, 11, 11, rgbOfColor(c.Inside)));
    // The search area starts at 2 and ends before 11, inside both one-pixel rings of the 13-pixel
    // box, so a ring cannot be taken for the mark.
    EXPECT_TRUE(s.has(rgbOfColor(c.State == cxbsDisabled ? clGrayText : clBtnText), TRect{2, 2, 11, 11})) << "the mark";
  }
}

TEST(FlatPainter, ExpandBoxIsAFlatButtonWithASignAndProtectsItsArea) {
  PaintSurface s(11, 11);
  // The false argument asks for the collapsed box, which shows a plus. The face colour is a bright
  // yellow so that it stands apart from the button colours of the edges.
  flat()->DrawExpandBox(s.cx(), TRect{0, 0, 11, 11}, false, static_cast<TColor>(0x00FFFF));
  EXPECT_TRUE(PixelIs(s.bmp, 0, 3, rgbOfColor(clBtnHighlight)));
  EXPECT_TRUE(PixelIs(s.bmp, 10, 3, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(s.bmp, 2, 2, 0x00FFFF)) << "the face in the colour asked for";
  // Column 5 is the middle of the 11-pixel box and row 3 lies above its middle row, 5, so the
  // horizontal stroke alone could not colour this pixel.
  EXPECT_TRUE(PixelIs(s.bmp, 5, 3, rgbOfColor(clBtnText))) << "the vertical stroke of the plus";
  // This fill has to come after DrawExpandBox, since it tests the clip region that call leaves
  // behind. Callers use the same order: draw the box first, then paint the background around it.
  s.canvas.SetBrushColor(static_cast<TColor>(0x00FF00));
  s.bmp.Canvas()->FillRect(TRect{0, 0, 11, 11});
  // The box has 11 * 11 = 121 pixels, so a count of 121 that are not green means the fill reached
  // none of them.
  EXPECT_EQ(countNot(s.bmp, TRect{0, 0, 11, 11}, 0x00FF00), 121) << "the box area is excluded from the clip";
}

TEST(FlatPainter, HeaderCellHasRaisedEdgesLikeTheStandardPainter) {
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  PaintSurface a(60, 20), b(60, 20);
  // Both painters get exactly the same arguments, each on its own surface, so any difference
  // between the bitmaps comes from the painter.
  for (auto [painter, surface] : {std::pair<TcxCustomLookAndFeelPainter*, PaintSurface*>{flat(), &a},
                                  {TcxStandardLookAndFeelPainter::Instance(), &b}})
    painter->DrawHeaderCell(surface->cx(), TRect{0, 0, 60, 20}, TRect{3, 2, 57, 18}, TcxBorders{bLeft, bRight},
                            cxBordersAll, cxbsNormal, taLeftJustify, vaCenter, false, false, "Head", &font, clBlack,
                            clBtnFace);
  // With the bitmaps proved equal, the pixel checks that follow need only one of them and hold for
  // the standard painter too.
  EXPECT_TRUE(pixelDifferences(a.bmp, b.bmp) == 0);
  EXPECT_TRUE(PixelIs(a.bmp, 0, 0, rgbOfColor(cl3DLight)));
  // With a left neighbour the left edge is not a full light line: the corner at row 0 stays light
  // as part of the top line, but from row 1 the column has the face colour.
  EXPECT_TRUE(PixelIs(a.bmp, 0, 1, rgbOfColor(clBtnFace))) << "softened next to the left neighbour";
  EXPECT_TRUE(a.has(0x000000, TRect{1, 1, 59, 19})) << "the text";
}

TEST(FlatPainter, ScrollBarButtonsAreFlatButtonsAndHotDrawsAsNormal) {
  PaintSurface normal(16, 16), hot(16, 16), pressed(16, 16), thumb(16, 30), disabledThumb(16, 30), page(16, 16);
  // The second argument chooses the direction of the bar: false is vertical, so sbpLineUp gives an
  // up arrow, and true is horizontal.
  flat()->DrawScrollBarPart(normal.cx(), false, TRect{0, 0, 16, 16}, sbpLineUp, cxbsNormal);
  flat()->DrawScrollBarPart(hot.cx(), false, TRect{0, 0, 16, 16}, sbpLineUp, cxbsHot);
  flat()->DrawScrollBarPart(pressed.cx(), false, TRect{0, 0, 16, 16}, sbpLineUp, cxbsPressed);
  EXPECT_TRUE(pixelDifferences(normal.bmp, hot.bmp) == 0);
  EXPECT_TRUE(PixelIs(normal.bmp, 0, 8, rgbOfColor(clBtnHighlight)));
  EXPECT_TRUE(PixelIs(normal.bmp, 15, 8, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(normal.bmp, 1, 1, rgbOfColor(clBtnFace)));
  // An up arrow: a single pixel at the top, the base at the bottom.
  TRect ink = colorBounds(normal.bmp, rgbOfColor(clBtnText));
  // Stops the test if no arrow was found, since the row and shift checks below are all measured
  // from its bounds.
  ASSERT_GT(ink.bottom - ink.top, 1);
  // The strip runs from column 1 up to 15, which is 14 pixels. If 13 of them are not in the arrow
  // colour, exactly one is.
  EXPECT_EQ(countNot(normal.bmp, TRect{1, ink.top, 15, ink.top + 1}, rgbOfColor(clBtnText)), 13) << "apex of one pixel";
  TRect pressedInk = colorBounds(pressed.bmp, rgbOfColor(clBtnText));
  // The flat painter's pressed shift is 1, and it applies to both axes, so left and top each grow
  // by one.
  EXPECT_EQ(pressedInk.left, ink.left + 1) << "the pressed arrow moves by the pressed shift";
  EXPECT_EQ(pressedInk.top, ink.top + 1);
  EXPECT_TRUE(PixelIs(pressed.bmp, 0, 8, rgbOfColor(clBtnShadow)));

  flat()->DrawScrollBarPart(thumb.cx(), false, TRect{0, 0, 16, 30}, sbpThumbnail, cxbsNormal);
  EXPECT_TRUE(PixelIs(thumb.bmp, 0, 15, rgbOfColor(clBtnHighlight)));
  EXPECT_TRUE(PixelIs(thumb.bmp, 8, 15, rgbOfColor(clBtnFace)));
  // The thumb gets a surface of its own so that the count below can show it was left entirely
  // white, without even a face or an edge.
  flat()->DrawScrollBarPart(disabledThumb.cx(), false, TRect{0, 0, 16, 30}, sbpThumbnail, cxbsDisabled);
  EXPECT_EQ(countNot(disabledThumb.bmp, TRect{0, 0, 16, 30}, kWhite), 0) << "a disabled thumb is not drawn";
  flat()->DrawScrollBarPart(page.cx(), true, TRect{0, 0, 16, 16}, sbpPageDown, cxbsNormal);
  // Two neighbouring pixels of the page area take different colours, highlight and face, so the
  // area is patterned rather than filled with one colour.
  EXPECT_TRUE(PixelIs(page.bmp, 1, 0, rgbOfColor(clBtnHighlight)));
  EXPECT_TRUE(PixelIs(page.bmp, 0, 0, rgbOfColor(clBtnFace)));
}

TEST(FlatPainter, GroupToggleIsAFlatButtonWithChevronsAndTheStandardPainterSharesIt) {
  for (TcxButtonState state : {cxbsDefault, cxbsNormal, cxbsPressed}) {
    SCOPED_TRACE(stateName(state));
    PaintSurface a(15, 15), b(15, 15);
    flat()->DrawGroupToggleButton(a.cx(), TRect{0, 0, 15, 15}, false, state);
    TcxStandardLookAndFeelPainter::Instance()->DrawGroupToggleButton(b.cx(), TRect{0, 0, 15, 15}, false, state);
    EXPECT_TRUE(pixelDifferences(a.bmp, b.bmp) == 0);
    // The right column tells the three states apart: highlight when pressed because the edges are
    // reversed, black for the default button's outer frame, and shadow for a normal one.
    EXPECT_TRUE(PixelIs(a.bmp, 14, 7, rgbOfColor(state == cxbsPressed ? clBtnHighlight : state == cxbsDefault ? clBlack
                                                                                                       : clBtnShadow)));
    EXPECT_TRUE(a.has(rgbOfColor(clBtnText), TRect{3, 3, 12, 12})) << "the chevrons";
  }
}

TEST(FlatPainter, TabsBackgroundIsARaisedEdgeOnTheGivenSides) {
  PaintSurface s(40, 20);
  // With bTop as the one side given, only the top row may change. The left column and bottom row
  // must stay white, which also shows that the area is not filled.
  flat()->DrawTabsBackground(s.cx(), TRect{0, 0, 40, 20}, TcxBorders{bTop}, false);
  EXPECT_TRUE(PixelIs(s.bmp, 20, 0, rgbOfColor(cl3DLight)));
  EXPECT_TRUE(PixelIs(s.bmp, 0, 10, kWhite));
  EXPECT_TRUE(PixelIs(s.bmp, 20, 19, kWhite));
}

// ---------------------------------------------------------------------------------------
// Ultra-flat painter.

TEST(UltraFlatPainter, BordersAreOnePixelLinesInTheSeparatorColour) {
  PaintSurface border(20, 20), sunken(20, 20), raised(20, 20);
  ultraFlat()->DrawControlBorder(border.cx(), TRect{0, 0, 20, 20});
  ultraFlat()->DrawSunkenEdge(sunken.cx(), TRect{0, 0, 20, 20});
  ultraFlat()->DrawRaisedEdge(raised.cx(), TRect{0, 0, 20, 20});
  for (PaintSurface* s : {&border, &sunken}) {
    // Unlike the flat painter's two-tone edge, all four sides have one colour, so sunken and plain
    // borders look alike here.
    for (auto [x, y] : {std::pair{0, 8}, {8, 0}, {19, 8}, {8, 19}}) EXPECT_TRUE(PixelIs(s->bmp, x, y, rgbOfColor(clBtnShadow)));
    EXPECT_TRUE(PixelIs(s->bmp, 1, 8, kWhite));
  }
  // The raised edge has only its right and bottom lines.
  EXPECT_TRUE(PixelIs(raised.bmp, 19, 8, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(raised.bmp, 8, 19, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(raised.bmp, 0, 8, kWhite));
  EXPECT_TRUE(PixelIs(raised.bmp, 8, 0, kWhite));
}

TEST(UltraFlatPainter, ButtonEdgesAndFacesFollowTheState) {
  struct Case {
    TcxButtonState State;
    TColor Frame, Second;  // the outer ring and the ring one pixel inside
    TColor Face;
  };
  // The default button repeats its frame colour in the second ring, which makes the two-pixel
  // border. In the other rows the second ring is already the face. A disabled button keeps the
  // highlight frame, but around the plain button face.
  const Case cases[] = {
      {cxbsDefault, clWindowFrame, clWindowFrame, clBtnFace},
      {cxbsNormal, clBtnText, clBtnFace, clBtnFace},
      {cxbsHot, clHighlight, cxGetHighlightHotColor(), cxGetHighlightHotColor()},
      {cxbsPressed, clHighlight, cxGetHighlightPressedColor(), cxGetHighlightPressedColor()},
      {cxbsDisabled, clHighlight, clBtnFace, clBtnFace},
  };
  // If the two colours resolved to the same RGB, the hot and pressed rows could not be told apart
  // and the table would prove nothing about them.
  ASSERT_NE(rgbOfColor(cxGetHighlightHotColor()), rgbOfColor(cxGetHighlightPressedColor()));
  for (const Case& c : cases) {
    SCOPED_TRACE(stateName(c.State));
    PaintSurface s(30, 20);
    ultraFlat()->DrawButtonBackground(s.cx(), TRect{0, 0, 30, 20}, c.State);
    EXPECT_TRUE(PixelIs(s.bmp, 0, 10, rgbOfColor(c.Frame)));
    // The corner is sampled too: it belongs to the frame, not to a gap between the lines.
    EXPECT_TRUE(PixelIs(s.bmp, 29, 0, rgbOfColor(c.Frame)));
    EXPECT_TRUE(PixelIs(s.bmp, 1, 10, rgbOfColor(c.Second)));
    EXPECT_TRUE(PixelIs(s.bmp, 15, 10, rgbOfColor(c.Face)));
    // The symbolic colours are compared, unresolved, so the getter has to agree with what
    // DrawButtonBackground has just painted for the same state.
    EXPECT_EQ(ultraFlat()->GetButtonFaceColor(c.State), c.Face);
  }
}

TEST(UltraFlatPainter, PressedCaptionIsHighlightTextAndDoesNotMove) {
  PaintSurface framed(60, 24), normal(60, 24), pressed(60, 24);
  // The caption is drawn with the canvas font, so each surface gets the same one. Otherwise the
  // text bounds compared below could differ for reasons unrelated to the state.
  for (PaintSurface* s : {&framed, &normal, &pressed}) {
    s->canvas.Font()->SetName("Tahoma");
    s->canvas.Font()->SetSize(8);
  }
  // The last argument is left out here, and the button comes out framed. Passing false, as below,
  // leaves the frame off.
  ultraFlat()->DrawCaptionButton(framed.cx(), TRect{0, 0, 60, 24}, "Ab", cxbsPressed);
  EXPECT_TRUE(PixelIs(framed.bmp, 0, 12, rgbOfColor(clHighlight)));
  EXPECT_TRUE(PixelIs(framed.bmp, 2, 2, rgbOfColor(cxGetHighlightPressedColor())));
  EXPECT_TRUE(framed.has(rgbOfColor(clHighlightText), TRect{2, 2, 58, 22}));
  // Unframed, so that only the text has the glyph colours.
  ultraFlat()->DrawCaptionButton(normal.cx(), TRect{0, 0, 60, 24}, "Ab", cxbsNormal, false);
  ultraFlat()->DrawCaptionButton(pressed.cx(), TRect{0, 0, 60, 24}, "Ab", cxbsPressed, false);
  // Each caption is searched for in its own glyph colour, since a pressed button writes in
  // highlight text.
  TRect a = colorBounds(normal.bmp, rgbOfColor(clBtnText)), b = colorBounds(pressed.bmp, rgbOfColor(clHighlightText));
  // Guards the comparison: if neither search found any text, two empty rectangles would compare
  // equal and the test would pass without a caption.
  ASSERT_GT(a.right, a.left);
  EXPECT_EQ(rectText(b), rectText(a)) << "no pressed shift";
}

TEST(UltraFlatPainter, CloseCrossAndPlusSignNeverMove) {
  // Only the inside is searched: a normal button's frame is in the text colour too.
  TRect inner{1, 1, 15, 13};
  PaintSurface closeNormal(16, 15), plusNormal(16, 14);
  ultraFlat()->DrawCloseButton(closeNormal.cx(), TRect{0, 0, 16, 15}, cxbsNormal);
  ultraFlat()->DrawPlusButton(plusNormal.cx(), TRect{0, 0, 16, 14}, cxbsNormal);
  // The cross is looked for in the text colour and the plus in navy, the ultra-flat plus sign
  // colour checked with the metrics. These normal-state bounds are the reference for every other
  // state.
  TRect cross = colorBounds(closeNormal.bmp, rgbOfColor(clBtnText), inner), plus = colorBounds(plusNormal.bmp, kNavy, inner);
  ASSERT_GT(cross.right, cross.left);
  ASSERT_GT(plus.right, plus.left);
  for (TcxButtonState s : {cxbsHot, cxbsPressed}) {
    SCOPED_TRACE(stateName(s));
    PaintSurface close(16, 15), plusButton(16, 14);
    ultraFlat()->DrawCloseButton(close.cx(), TRect{0, 0, 16, 15}, s);
    ultraFlat()->DrawPlusButton(plusButton.cx(), TRect{0, 0, 16, 14}, s);
    // Searching for the same colour checks two things at once: a cross that moved gives other
    // bounds, and one that changed colour would not be found in its old place.
    EXPECT_EQ(rectText(colorBounds(close.bmp, rgbOfColor(clBtnText), inner)), rectText(cross))
        << "the cross keeps its place and its colour";
    EXPECT_EQ(rectText(colorBounds(plusButton.bmp, kNavy, inner)), rectText(plus));
  }
  // Disabled: the cross stays in the text colour, not greyed.
  PaintSurface disabled(16, 15);
  ultraFlat()->DrawCloseButton(disabled.cx(), TRect{0, 0, 16, 15}, cxbsDisabled);
  EXPECT_EQ(rectText(colorBounds(disabled.bmp, rgbOfColor(clBtnText), inner)), rectText(cross));
}

TEST(UltraFlatPainter, GroupedButtonsShareTheirFrames) {
  // A strong red that is easy to tell from the system colours, so a frame drawn in the caller's
  // colour is recognised as such.
  const uint32_t frame = 0x0000FF;
  struct Case {
    const char* Name;
    TcxButtonState State;
    int Count, Index;
    TColor FrameColor;
    // Pixels and Expected go in pairs by position: Expected[i] is the colour wanted at Pixels[i].
    std::pair<int, int> Pixels[5];
    uint32_t Expected[5];
  };
  const uint32_t hot = rgbOfColor(cxGetHighlightHotColor()), face = rgbOfColor(clBtnFace), light = rgbOfColor(clHighlight);
  // Index counts from 0 within Count buttons. The hot rows pass red as the frame colour yet expect
  // none of it: a hot button is separated by highlight columns instead. The row with clDefault
  // expects the painter's own colour, clBtnShadow. Right and bottom are excluded, so r = (0, 1,
  // 19, 15) has its last column at 18 and its last row at 14.
  const Case cases[] = {
      // r = (1, 1, 20, 15): framed, left column and top row stay untouched.
      {"first of three, normal", cxbsNormal, 3, 0, static_cast<TColor>(frame),
       {{0, 8}, {1, 8}, {19, 8}, {10, 0}, {10, 8}}, {kWhite, frame, frame, kWhite, face}},
      // r = (0, 1, 19, 15) framed in the painter's own colour for a normal button.
      {"last of three, own frame colour", cxbsNormal, 3, 2, clDefault,
       {{0, 8}, {18, 8}, {19, 8}, {10, 15}, {10, 8}}, {rgbOfColor(clBtnShadow), rgbOfColor(clBtnShadow), kWhite, kWhite, face}},
      // A hot middle button: highlight columns on both sides, the hot face between.
      {"middle of three, hot", cxbsHot, 3, 1, static_cast<TColor>(frame),
       {{0, 8}, {19, 8}, {1, 8}, {10, 8}, {10, 0}}, {light, light, hot, hot, kWhite}},
      // A hot single button has no neighbour to separate from.
      {"single, hot", cxbsHot, 1, 0, static_cast<TColor>(frame),
       {{0, 8}, {1, 8}, {18, 8}, {19, 8}, {10, 15}}, {kWhite, hot, hot, kWhite, kWhite}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PaintSurface s(20, 16);
    ultraFlat()->DrawGroupedButton(s.cx(), TRect{0, 0, 20, 16}, c.State, c.Count, c.Index, c.FrameColor);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(PixelIs(s.bmp, c.Pixels[i].first, c.Pixels[i].second, c.Expected[i]));
  }
  struct Margins {
    int Count, Index;
    TRect Expected;
  };
  // The rectangles hold four margins, not positions. A side facing a neighbour gets 1 and an outer
  // side 2: the first of three has 2 on the left and 1 on the right, the last the reverse. A
  // single button gets the same margins as the first of a group, with 1 on the right.
  for (const Margins& m : {Margins{3, 0, {2, 2, 1, 2}}, Margins{3, 1, {1, 2, 1, 2}}, Margins{3, 2, {1, 2, 2, 2}},
                           Margins{1, 0, {2, 2, 1, 2}}})
    EXPECT_EQ(rectText(ultraFlat()->GetButtonGroupMargins(m.Count, m.Index)), rectText(m.Expected))
        << m.Index << " of " << m.Count;
  // The focus rectangle lies 3 pixels inside the button on every side: 20 becomes 3 to 17. The
  // null first argument means the calculation has to work without a canvas.
  EXPECT_EQ(rectText(ultraFlat()->GetButtonFocusBounds(nullptr, TRect{0, 0, 20, 20})), rectText(TRect{3, 3, 17, 17}));
  // Taking 3 from both sides of a width of 6 leaves 0, so the button's own bounds come back
  // unchanged instead of an empty rectangle.
  EXPECT_EQ(rectText(ultraFlat()->GetButtonFocusBounds(nullptr, TRect{0, 0, 6, 20})), rectText(TRect{0, 0, 6, 20}));
}

TEST(UltraFlatPainter, HeaderLinesFollowBordersAndNeighbours) {
  const TcxBorders rightAndBottom{bRight, bBottom};
  // A left or top neighbour takes away the cell's own line on that side, while a right neighbour
  // takes away nothing. Each cell thus owns its right and bottom lines, and a shared line is drawn
  // once.
  EXPECT_EQ(ultraFlat()->GetHeaderBorders(TcxBorders{bLeft, bTop}).ToBits(), rightAndBottom.ToBits());
  EXPECT_EQ(ultraFlat()->GetHeaderBorders(TcxBorders{bRight}).ToBits(), cxBordersAll.ToBits());
  const uint32_t text = rgbOfColor(clBtnText), back = 0x00FFFF;
  // A cell with a left neighbour: the neighbour's line serves, no left line of its own.
  TcxBorders neighbours{bLeft};
  // The borders passed to DrawHeaderCell come from GetHeaderBorders for the same neighbours. The
  // two must match, or a shared line is doubled or lost.
  TcxBorders borders = ultraFlat()->GetHeaderBorders(neighbours);
  PaintSurface s(40, 20);
  // The text is empty and the font null, so that only the lines and the background can leave
  // pixels.
  ultraFlat()->DrawHeaderCell(s.cx(), TRect{0, 0, 40, 20}, TRect{2, 2, 38, 18}, neighbours, borders, cxbsNormal,
                              taLeftJustify, vaCenter, false, false, "", nullptr, clBlack,
                              static_cast<TColor>(back));
  EXPECT_TRUE(PixelIs(s.bmp, 0, 10, back)) << "no left line";
  EXPECT_TRUE(PixelIs(s.bmp, 20, 0, text));
  EXPECT_TRUE(PixelIs(s.bmp, 39, 10, text));
  EXPECT_TRUE(PixelIs(s.bmp, 20, 19, text));
  EXPECT_TRUE(PixelIs(s.bmp, 1, 1, back));
  // Without top and left in the borders the right and bottom lines are still drawn.
  PaintSurface edges(40, 20);
  // Both sets are empty. The right and bottom lines appear regardless of the borders, while the
  // left and top ones need their side in the set.
  ultraFlat()->DrawHeaderEdges(edges.cx(), TRect{0, 0, 40, 20}, TcxBorders(), TcxBorders());
  EXPECT_TRUE(PixelIs(edges.bmp, 39, 10, text));
  EXPECT_TRUE(PixelIs(edges.bmp, 20, 19, text));
  EXPECT_TRUE(PixelIs(edges.bmp, 0, 10, kWhite));
  EXPECT_TRUE(PixelIs(edges.bmp, 20, 0, kWhite));
  // A section draws its lines one pixel inside its bounds.
  PaintSurface section(40, 20);
  // In the 40-pixel section the outermost columns, 0 and 39, are background and the lines stand at
  // 1 and 38, where a header cell has its right line at 39.
  ultraFlat()->DrawHeaderSection(section.cx(), TRect{0, 0, 40, 20}, TRect{2, 2, 38, 18}, TcxBorders(), cxBordersAll,
                                 cxbsNormal, taLeftJustify, vaCenter, false, false, "", nullptr, clBlack,
                                 static_cast<TColor>(back));
  EXPECT_TRUE(PixelIs(section.bmp, 0, 10, back));
  EXPECT_TRUE(PixelIs(section.bmp, 1, 10, text));
  EXPECT_TRUE(PixelIs(section.bmp, 38, 10, text));
  EXPECT_TRUE(PixelIs(section.bmp, 39, 10, back));
}

TEST(UltraFlatPainter, SortArrowIsOutlinedInShadowOnly) {
  PaintSurface s(16, 16);
  ultraFlat()->DrawSortArrow(s.cx(), TRect{0, 0, 16, 16}, true);
  // Takes the bounds of everything that is not white, so the size checked next covers any stray
  // pixel as well. The 7 by 8 must agree with GetSortArrowSize, which callers use to reserve the
  // space.
  TRect ink = inkBounds(s.bmp, kWhite);
  EXPECT_EQ(ink.right - ink.left, 7);
  EXPECT_EQ(ink.bottom - ink.top, 8);
  // A shadow pixel is counted once, by the white count, and a white one once, by the shadow count,
  // while a pixel of any third colour is counted twice. The sum equals the 7 * 8 = 56 pixels of
  // the area only if there is no third colour; three such pixels would make it 59.
  EXPECT_EQ(countNot(s.bmp, ink, rgbOfColor(clBtnShadow)) + countNot(s.bmp, ink, kWhite),
            (ink.right - ink.left) * (ink.bottom - ink.top))
      << "every stroke pixel is the shadow colour";
}

TEST(UltraFlatPainter, FooterCellHasATwoPixelFrameWidthAndAShadowFrame) {
  PaintSurface s(40, 20);
  ultraFlat()->DrawFooterCell(s.cx(), TRect{0, 0, 40, 20}, taLeftJustify, vaCenter, false, "", nullptr, clBlack,
                              static_cast<TColor>(0x00FFFF));
  EXPECT_TRUE(PixelIs(s.bmp, 0, 10, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(s.bmp, 39, 10, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(s.bmp, 1, 1, 0x00FFFF));
  // The width of 2 is space, not line thickness: the shadow line takes one pixel and the next
  // ring, sampled at (1, 1), already has the background colour.
  EXPECT_EQ(ultraFlat()->GetFooterCellBorderWidth(), 2);
}

TEST(UltraFlatPainter, CheckBoxAndExpandBoxAreFramed) {
  PaintSurface check(13, 13), box(11, 11);
  ultraFlat()->DrawCheckBox(check.cx(), TRect{0, 0, 13, 13}, cxbsPressed, false);
  EXPECT_TRUE(PixelIs(check.bmp, 0, 6, rgbOfColor(clBtnText)));
  EXPECT_TRUE(PixelIs(check.bmp, 12, 6, rgbOfColor(clBtnText)));
  // The inside is 11 by 11 pixels, and a count of 0 requires every one of them to be button face.
  // That rules out a mark, as the box is drawn unchecked.
  EXPECT_EQ(countNot(check.bmp, TRect{1, 1, 12, 12}, rgbOfColor(clBtnFace)), 0) << "pressed: button face inside, no mark";

  // The colour argument is left out, so this also covers the default face. The true argument asks
  // for the expanded box, which shows a minus.
  ultraFlat()->DrawExpandBox(box.cx(), TRect{0, 0, 11, 11}, true);
  EXPECT_TRUE(PixelIs(box.bmp, 0, 5, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(box.bmp, 1, 1, rgbOfColor(clBtnFace))) << "clDefault fills in the button face";
  // The area is one row high, row 5, the middle of the box. The next check looks at column 5 above
  // that row, where only a plus would have ink.
  EXPECT_TRUE(box.has(rgbOfColor(clBtnText), TRect{1, 5, 10, 6})) << "the minus sign";
  EXPECT_FALSE(box.has(rgbOfColor(clBtnText), TRect{5, 1, 6, 4})) << "no vertical stroke when expanded";
}

TEST(UltraFlatPainter, DropDownButtonFrameFaceAndArrowFollowTheState) {
  struct Case {
    TcxButtonState State;
    bool Active;
    TColor Frame, Face, Arrow;
  };
  // The active hot button has a pure blue arrow, 0xFF0000 in the blue-first colour order. The
  // pressed one uses highlight text, as pressed captions do.
  const Case cases[] = {
      {cxbsNormal, false, clBtnShadow, clBtnFace, clBtnText},
      {cxbsHot, true, clHighlight, cxGetHighlightHotColor(), static_cast<TColor>(0xFF0000)},
      {cxbsPressed, false, clHighlight, cxGetHighlightPressedColor(), clHighlightText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(stateName(c.State));
    PaintSurface s(17, 20);
    ultraFlat()->DrawDropDownButton(s.cx(), TRect{0, 0, 17, 20}, c.State, c.Active);
    EXPECT_TRUE(PixelIs(s.bmp, 0, 10, rgbOfColor(c.Frame)));
    EXPECT_TRUE(PixelIs(s.bmp, 2, 2, rgbOfColor(c.Face)));
    // The area leaves out the outer ring, so the frame cannot be mistaken for the arrow.
    EXPECT_TRUE(s.has(rgbOfColor(c.Arrow), TRect{1, 1, 16, 19})) << "the arrow";
  }
}

TEST(UltraFlatPainter, NavigatorBorderColourByFocusAndSelection) {
  struct Case {
    bool Focused, Selected;
    TColor Color;
  };
  // Focus together with selection gives the text colour, selection alone the highlight, and
  // neither the shadow colour. The message prints the two flags as digits, so 01 means selected
  // without focus.
  for (const Case& c : {Case{true, true, clBtnText}, Case{false, true, clHighlight}, Case{false, false, clBtnShadow}}) {
    PaintSurface s(20, 20);
    ultraFlat()->DrawNavigatorBorder(s.cx(), TRect{0, 0, 20, 20}, c.Focused, c.Selected);
    EXPECT_TRUE(PixelIs(s.bmp, 0, 10, rgbOfColor(c.Color))) << c.Focused << c.Selected;
    EXPECT_TRUE(PixelIs(s.bmp, 1, 10, kWhite));
  }
  // The same call on the flat painter, with both flags set, has to leave all 400 pixels white.
  PaintSurface base(20, 20);
  flat()->DrawNavigatorBorder(base.cx(), TRect{0, 0, 20, 20}, true, true);
  EXPECT_EQ(countNot(base.bmp, TRect{0, 0, 20, 20}, kWhite), 0) << "the flat painter draws no navigator border";
}

TEST(UltraFlatPainter, TabFramesAndBackground) {
  // The right strip of a horizontal tab is the selected frame colour and stops one pixel
  // above the bottom; the other strips are the tab frame colour.
  PaintSurface right(30, 20), left(30, 20), bottom(20, 30), background(40, 20);
  // The number after the bounds picks the strip: 0 is left, 2 right and 3 bottom. The last
  // argument is true for a vertical tab.
  ultraFlat()->DrawTabFrame(right.cx(), TRect{0, 0, 30, 20}, 2, cxBordersAll, false);
  EXPECT_TRUE(PixelIs(right.bmp, 29, 10, rgbOfColor(clBtnText)));
  EXPECT_TRUE(PixelIs(right.bmp, 29, 18, rgbOfColor(clBtnText)));
  EXPECT_TRUE(PixelIs(right.bmp, 29, 19, kWhite));
  EXPECT_TRUE(PixelIs(right.bmp, 28, 10, kWhite));
  // Unlike the right strip, the left one reaches the last row, 19.
  ultraFlat()->DrawTabFrame(left.cx(), TRect{0, 0, 30, 20}, 0, cxBordersAll, false);
  EXPECT_TRUE(PixelIs(left.bmp, 0, 19, rgbOfColor(clBtnShadow)));
  // On a vertical tab the bottom strip takes the selected frame colour, and it runs to the last
  // column instead of stopping a pixel short.
  ultraFlat()->DrawTabFrame(bottom.cx(), TRect{0, 0, 20, 30}, 3, cxBordersAll, true);
  EXPECT_TRUE(PixelIs(bottom.bmp, 10, 29, rgbOfColor(clBtnText))) << "the bottom of a vertical tab";
  EXPECT_TRUE(PixelIs(bottom.bmp, 19, 29, rgbOfColor(clBtnText)));

  ultraFlat()->DrawTabsBackground(background.cx(), TRect{0, 0, 40, 20}, TcxBorders{bLeft, bBottom}, false);
  EXPECT_TRUE(PixelIs(background.bmp, 0, 10, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(background.bmp, 20, 19, rgbOfColor(clBtnShadow)));
  EXPECT_TRUE(PixelIs(background.bmp, 20, 0, kWhite));
  EXPECT_TRUE(PixelIs(background.bmp, 39, 10, kWhite));
}

TEST(UltraFlatPainter, ScrollArrowIsDrawnOnTheWholeButton) {
  // On an 18-pixel button the flat painter's arrow (inside the one-pixel border) has a
  // base of 7 pixels, the ultra-flat painter's (on the whole button) one of 9.
  PaintSurface flatArrow(18, 18), ultraArrow(18, 18);
  flat()->DrawScrollBarPart(flatArrow.cx(), true, TRect{0, 0, 18, 18}, sbpLineDown, cxbsNormal);
  ultraFlat()->DrawScrollBarPart(ultraArrow.cx(), true, TRect{0, 0, 18, 18}, sbpLineDown, cxbsNormal);
  // The outer ring must be left out: a normal ultra-flat button has its frame in the arrow's
  // colour, and with it the bounds would span the whole button.
  TRect inner{1, 1, 17, 17};
  TRect a = colorBounds(flatArrow.bmp, rgbOfColor(clBtnText), inner), b = colorBounds(ultraArrow.bmp, rgbOfColor(clBtnText), inner);
  // The arrow points right, so its base is upright and is measured as height. The flat painter has
  // 18 - 2 = 16 pixels to place it in, the ultra-flat one all 18.
  EXPECT_EQ(a.bottom - a.top, 7) << "right arrow of the flat painter " << rectText(a);
  EXPECT_EQ(b.bottom - b.top, 9) << "right arrow of the ultra-flat painter " << rectText(b);
  EXPECT_TRUE(PixelIs(ultraArrow.bmp, 0, 9, rgbOfColor(clBtnText))) << "normal ultra-flat buttons are framed in text colour";
}

// ---------------------------------------------------------------------------------------
// The painter of each look-and-feel kind.

TEST(PainterChoice, EachKindDrawsWithItsPainter) {
  // Painters are compared by address, so a second instance of the right class would fail.
  EXPECT_EQ(cxLookAndFeelPainter(lfFlat), flat());
  EXPECT_EQ(cxLookAndFeelPainter(lfStandard), TcxStandardLookAndFeelPainter::Instance());
  EXPECT_EQ(cxLookAndFeelPainter(lfUltraFlat), ultraFlat());
  EXPECT_EQ(cxNativeLookAndFeelPainter(), TcxWinXPLookAndFeelPainter::Instance());

  // The root is shared state that other tests may have changed, so it is reset before its default
  // is checked through a new object.
  cxRootLookAndFeel()->Reset();
  // The cast gives the null argument a pointer type, which a bare nullptr passed through the New
  // template would not carry.
  std::unique_ptr<TcxLookAndFeel> lf(New<TcxLookAndFeel>(static_cast<TPersistent*>(nullptr)));
  // This has to run before the first SetKind, while the object has no kind of its own and still
  // takes the root's.
  EXPECT_EQ(lf->GetPainterClass(), ultraFlat()) << "the root's default kind is ultra-flat";
  struct Case {
    TcxLookAndFeelKind Kind;
    TcxCustomLookAndFeelPainter* Painter;
    int PainterKind;
  };
  for (const Case& c : {Case{lfFlat, flat(), 0}, Case{lfStandard, TcxStandardLookAndFeelPainter::Instance(), 1},
                        Case{lfUltraFlat, ultraFlat(), 2}}) {
    // One object goes through all the kinds, which shows that the painter follows each change and
    // is not kept from the kind before.
    lf->SetKind(c.Kind);
    EXPECT_EQ(lf->GetPainterClass(), c.Painter) << "kind " << static_cast<int>(c.Kind);
    EXPECT_EQ(lf->GetPainterClass()->GetPainterKind(), c.PainterKind);
  }
}
