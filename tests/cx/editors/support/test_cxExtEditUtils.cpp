// The drawing routines of the extended editors, drawn into bitmaps and read back by pixel:
// colour boxes of every style and of sizes down to nothing, the bevel frame, the thumbs of
// both routines in both orientations, the text flags of both flavours, and the rotated font.
#include <string>
#include <vector>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "TestFramework.h"
#include "cx/editors/support/cxExtEditUtils.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

// TColor keeps red in its low byte and blue in its third, so 0x00FFFF is yellow and 0xFF0000 is
// blue. The four colours all differ, so one pixel read tells which part of a drawing covered it
// last, or that nothing did.
constexpr TColor kBack = static_cast<TColor>(0x00FFFF);    // yellow
constexpr TColor kFrame = static_cast<TColor>(0x000080);   // maroon
constexpr TColor kColor = static_cast<TColor>(0xFF0000);   // blue
constexpr TColor kPaper = static_cast<TColor>(0xFFFFFF);

// A white bitmap to draw on.
class Paper {
public:
  // The pixel format is set before anything is drawn: with 24 bits a pixel keeps its colour
  // exactly, so it can be compared for equality when read back.
  Paper(Integer AWidth, Integer AHeight) : canvas_(bitmap_.Canvas()) {
    bitmap_.SetPixelFormat(pf24bit);
    bitmap_.SetSize(AWidth, AHeight);
    bitmap_.Canvas()->Brush()->SetColor(kPaper);
    bitmap_.Canvas()->FillRect(TRect{0, 0, AWidth, AHeight});
  }
  TcxCanvas* Canvas() { return &canvas_; }
  TColor At(Integer X, Integer Y) { return bitmap_.Canvas()->Pixels(X, Y); }
  TBitmap& Bitmap() { return bitmap_; }

private:
  // The bitmap must stay declared before the canvas. Members are built in the order of their
  // declaration and destroyed in reverse, and canvas_ is built from the canvas that bitmap_ hands
  // out.
  TBitmap bitmap_;
  TcxCanvas canvas_;
};

// The mask drops the top byte, so only the three colour bytes are compared, and a mismatch prints
// as readable text instead of a bare number.
std::string colorText(TColor C) { return hexColor(static_cast<uint32_t>(C) & 0xFFFFFF); }
// System colours such as clBtnHighlight are not RGB values themselves. They have to be resolved
// first to compare equal to a pixel, which holds the real colour.
TColor resolvedColor(TColor C) { return static_cast<TColor>(rgbOfColor(C)); }

}  // namespace

TEST(ExtEditUtilsTest, AColourBoxDrawsTwoFramesAndItsInsideByStyle) {
  struct Case {
    TcxDefaultColorStyle Style;
    TColor Inside;
  };
  const Case cases[] = {
      {cxdcClear, kBack}, {cxdcColor, kColor}, {cxdcText, kColor}, {cxdcCustom, kColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Style));
    Paper paper(20, 20);
    // Right and bottom are exclusive here, so the box covers columns 2 to 11 and rows 2 to 9. The
    // outer frame in kBack takes its border, the frame in kFrame the next ring from (3, 3) to (10,
    // 8), and the inside is left with (4, 4) to (9, 7). The pixels below are the opposite corners
    // of each ring.
    cxDrawColorBox(paper.Canvas(), TRect{2, 2, 12, 10}, kFrame, c.Style, kBack, kColor);
    EXPECT_EQ(colorText(paper.At(2, 2)), colorText(kBack));
    EXPECT_EQ(colorText(paper.At(11, 9)), colorText(kBack));
    EXPECT_EQ(colorText(paper.At(3, 3)), colorText(kFrame));
    EXPECT_EQ(colorText(paper.At(10, 8)), colorText(kFrame));
    EXPECT_EQ(colorText(paper.At(4, 4)), colorText(c.Inside));
    EXPECT_EQ(colorText(paper.At(9, 7)), colorText(c.Inside));
    EXPECT_EQ(colorText(paper.At(12, 10)), colorText(kPaper)) << "nothing beyond the box";
  }
}

TEST(ExtEditUtilsTest, AHatchedColourBoxMixesBothColoursAndLeavesASolidBrush) {
  Paper paper(30, 30);
  cxDrawColorBox(paper.Canvas(), TRect{0, 0, 24, 24}, kFrame, cxdcHatched, kBack, kColor);
  // The two frames take rings 0 and 1 of the 24 x 24 box, so the inside is columns and rows 2 to
  // 21, or 400 pixels. The limits are far below that total, so the check asks only that both
  // colours are present in quantity and does not depend on the exact hatch pattern.
  Integer hatch = 0, back = 0;
  for (Integer y = 2; y < 22; ++y)
    for (Integer x = 2; x < 22; ++x) {
      hatch += paper.At(x, y) == kColor ? 1 : 0;
      back += paper.At(x, y) == kBack ? 1 : 0;
    }
  EXPECT_GT(hatch, 20);
  EXPECT_GT(back, 100);
  // The frame around the inside is drawn again over the hatch's outline.
  for (TPoint p : {TPoint{1, 1}, TPoint{22, 1}, TPoint{22, 22}, TPoint{1, 22}, TPoint{12, 1}, TPoint{1, 12}})
    EXPECT_EQ(colorText(paper.At(p.x, p.y)), colorText(kFrame)) << p.x << "," << p.y;
  // The canvas is shared with whatever is drawn next, so a hatch style left in the brush would
  // show up in later fills.
  EXPECT_EQ(paper.Canvas()->Brush()->Style(), bsSolid);
}

TEST(ExtEditUtilsTest, AColourBoxSmallerThanItsFramesNeverDrawsOutsideItself) {
  struct Case {
    TRect Box;
    Integer Painted;  // pixels of the box that change
  };
  // In each case that has an area, Painted is the whole area of the box. A box one or two pixels
  // thick is all border: 1 x 7 gives 7, 2 x 2 gives 4 and 4 x 2 gives 8. At 3 x 3 the outer frame
  // takes 8 pixels and the inner one the remaining 1.
  const Case cases[] = {
      {TRect{5, 5, 5, 12}, 0},   // no width: nothing
      {TRect{5, 5, 12, 5}, 0},   // no height: nothing
      {TRect{5, 5, 6, 12}, 7},   // one column: the outer frame alone
      {TRect{5, 5, 7, 7}, 4},    // 2 x 2: the outer frame alone
      {TRect{5, 5, 8, 8}, 9},    // 3 x 3: both frames, the inner one a single pixel
      {TRect{5, 5, 9, 7}, 8},    // 4 x 2: the outer frame alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Box.right - c.Box.left) + "x" + std::to_string(c.Box.bottom - c.Box.top));
    Paper paper(20, 20);
    cxDrawColorBox(paper.Canvas(), c.Box, kFrame, cxdcColor, kBack, kColor);
    Integer inside = 0;
    // The whole paper is scanned and not just the surroundings of the box, so a stray pixel
    // anywhere fails with its position. The membership test uses the same exclusive right and
    // bottom as the drawing.
    for (Integer y = 0; y < 20; ++y)
      for (Integer x = 0; x < 20; ++x) {
        const bool in = x >= c.Box.left && x < c.Box.right && y >= c.Box.top && y < c.Box.bottom;
        if (in)
          inside += paper.At(x, y) != kPaper ? 1 : 0;
        else
          EXPECT_EQ(colorText(paper.At(x, y)), colorText(kPaper)) << "outside at " << x << "," << y;
      }
    EXPECT_EQ(inside, c.Painted);
  }
  // The count above cannot tell which colour the middle pixel got, because any colour but white
  // counts. This drawing settles that it is the frame's and not the fill's.
  Paper paper(20, 20);
  cxDrawColorBox(paper.Canvas(), TRect{5, 5, 8, 8}, kFrame, cxdcColor, kBack, kColor);
  EXPECT_EQ(colorText(paper.At(6, 6)), colorText(kFrame)) << "3 x 3: the frame colour in the middle";
}

TEST(ExtEditUtilsTest, TheBevelFrameIncludesItsLastColumnAndRow) {
  Paper paper(20, 20);
  TRect inner;
  // Unlike the colour box, right and bottom are inclusive here: column 10 and row 12 are drawn on.
  // The inner rectangle is the outer one with each side moved in by one, from (2, 3, 10, 12) to
  // (3, 4, 9, 11).
  cxDrawBevelFrame(paper.Canvas(), TRect{2, 3, 10, 12}, kFrame, inner, kColor);
  EXPECT_EQ(std::vector<Integer>({inner.left, inner.top, inner.right, inner.bottom}),
            std::vector<Integer>({3, 4, 9, 11}));
  struct Pixel {
    Integer X, Y;
    TColor Color;
  };
  // The corners show which edge wins. (10, 3) and (2, 12) belong to the top and left edges, so the
  // right edge starts one row lower at (10, 4) and the bottom edge one column further at (3, 12).
  const Pixel pixels[] = {
      {2, 3, kFrame},  {2, 12, kFrame}, {10, 3, kFrame},  // top and left, both ends included
      {10, 4, kColor}, {10, 11, kColor}, {3, 12, kColor}, {10, 12, kColor},  // right and bottom
      {5, 6, kPaper},  {11, 3, kPaper}, {2, 13, kPaper},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(colorText(paper.At(p.X, p.Y)), colorText(p.Color)) << p.X << "," << p.Y;
}

TEST(ExtEditUtilsTest, ThumbsPointTheirWayWithTheEdgesOfTheLook) {
  const TColor body = static_cast<TColor>(0x00C000);
  struct Case {
    const char* Name;
    bool BottomRight;
    Integer Orientation;
    TPoint Tip;        // the point's pixel
    TPoint Blunt;      // the corner opposite the point, on the highlight edge
    TColor TipColor;   // the dark edge at the point in the standard look
  };
  // R = (4, 4, 14, 24) for vertical thumbs and (4, 4, 24, 14) for horizontal ones, length 10.
  const Case cases[] = {
      {"down", true, 0, TPoint{9, 14}, TPoint{4, 4}, cl3DDkShadow},
      {"right", true, 1, TPoint{14, 9}, TPoint{4, 4}, clBtnHighlight},
      {"up", false, 0, TPoint{9, 4}, TPoint{4, 10}, cl3DDkShadow},
      {"left", false, 1, TPoint{4, 9}, TPoint{11, 4}, clBtnHighlight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Paper paper(40, 40);
    // Orientation 0 gets a box 20 wide and 10 high, orientation 1 one 10 wide and 20 high, so the
    // centre read below is (14, 9) or (9, 14). The tips of "down" and "right" lie on coordinate
    // 14, which is r.bottom or r.right itself, so these thumbs draw on that line too.
    const TRect r = c.Orientation == 0 ? TRect{4, 4, 24, 14} : TRect{4, 4, 14, 24};
    if (c.BottomRight)
      cxDrawThumbBottomRight(paper.Canvas(), r, c.Orientation, body, lfStandard, 10);
    else
      cxDrawThumbTopLeft(paper.Canvas(), r, c.Orientation, body, lfStandard, 10);
    const TPoint centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_EQ(colorText(paper.At(centre.x, centre.y)), colorText(body));
    EXPECT_EQ(colorText(paper.At(c.Tip.x, c.Tip.y)), colorText(resolvedColor(c.TipColor)));
    EXPECT_EQ(colorText(paper.At(c.Blunt.x, c.Blunt.y)), colorText(resolvedColor(clBtnHighlight)));
    EXPECT_EQ(colorText(paper.At(30, 30)), colorText(kPaper));
  }
  // The ultra-flat look draws its edges in the window text colour.
  Paper paper(40, 40);
  cxDrawThumbBottomRight(paper.Canvas(), TRect{4, 4, 24, 14}, 0, body, lfUltraFlat, 10);
  // The same corner carries clBtnHighlight in the standard look, so this pixel tells the two looks
  // apart.
  EXPECT_EQ(colorText(paper.At(4, 4)), colorText(resolvedColor(clWindowText)));
}

TEST(ExtEditUtilsTest, TextFlagsOfBothFlavours) {
  struct Case {
    TAlignment Horz;
    TcxEditVertAlignment Vert;
    bool ShowPrefix, Windows;
    Integer Tabs;
    bool WordBreak, EndEllipsis;
    Integer Expected;
  };
  // The first three cases use the bits of the Windows DT_ flags, where left and top are zero; the
  // other flavour gives them bits of their own, 0x1 and 0x8. The prefix works the other way round
  // as well: Windows adds 0x800 (DT_NOPREFIX) when prefixes are off, while the other flavour adds
  // nothing then.
  const Case cases[] = {
      {taLeftJustify, taTopJustify, false, true, 0, false, false, 0x800},
      {taRightJustify, taBottomJustify, true, true, 0, false, false, 0x2 | 0x8},
      {taCenter, taVCenter, false, true, 4, true, true, 0x1 | 0x4 | 0x800 | 0x40 | 0x80 | 0x10 | 0x8000},
      {taLeftJustify, taTopJustify, false, false, 0, false, false, 0x1 | 0x8},
      {taRightJustify, taBottomJustify, true, false, 0, true, false, 0x2 | 0x10 | 0x200 | 0x400},
      {taCenter, taVCenter, false, false, 2, false, true, 0x4 | 0x20 | 0x100 | 0x800},
  };
  // The starting value 0x10000 lies outside every expected bit, so finding it in the result proves
  // that the flags are added to the caller's and do not replace them.
  for (const Case& c : cases)
    EXPECT_EQ(cxMakeTextFlags(0x10000, c.Horz, c.Vert, c.ShowPrefix, c.Windows, c.Tabs, c.WordBreak, c.EndEllipsis),
              0x10000 | c.Expected);
}

namespace {

// The escapement of the font a canvas has selected now.
Integer escapementOf(TCanvas* ACanvas) {
  LOGFONTA logFont{};
  // The description is read from the font handle, so it gives the angle the font was really
  // created with. GDI counts lfEscapement in tenths of a degree, anticlockwise.
  GetObjectA(ACanvas->Font()->Handle(), sizeof(logFont), &logFont);
  return logFont.lfEscapement;
}

}  // namespace

TEST(ExtEditUtilsTest, ATrueTypeFontIsTurnedByANonZeroAngle) {
  struct Case {
    Integer Angle;
    Integer Escapement;
  };
  // The angle in degrees is first brought into 0 to 359 and then multiplied by ten: -90 becomes
  // 270 and so 2700, 450 becomes 90 and so 900, and whole turns such as 360 and -720 become 0.
  // Negative angles need care, as the C++ remainder of -90 by 360 is -90.
  const Case cases[] = {{-90, 2700}, {450, 900}, {360, 0}, {0, 0}, {-720, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Angle);
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    TFont font;
    font.SetName("Arial");
    font.SetSize(10);
    EXPECT_TRUE(cxSelectRotatedFont(bitmap.Canvas(), &font, c.Angle));
    EXPECT_EQ(escapementOf(bitmap.Canvas()), c.Escapement);
    // Turning the font must change nothing but its angle; name and size come through unaltered.
    EXPECT_EQ(bitmap.Canvas()->Font()->Name(), "Arial");
    EXPECT_EQ(bitmap.Canvas()->Font()->Size(), 10);
  }
}

TEST(ExtEditUtilsTest, RectangleHelpers) {
  // Each number is added to its own side, so a positive one moves a side right or down and not
  // always outwards: 10 - 1 = 9, 10 + 2 = 12, 20 + 3 = 23, 30 - 4 = 26.
  const TRect r = inflateSides(TRect{10, 10, 20, 30}, -1, 2, 3, -4);
  EXPECT_EQ(std::vector<Integer>({r.left, r.top, r.right, r.bottom}), std::vector<Integer>({9, 12, 23, 26}));
  // The right side lies left of the left one, 4 - 10 = -6, and the width is held at 0 instead of
  // going negative.
  EXPECT_EQ(clampedWidth(TRect{10, 0, 4, 5}), 0);
  EXPECT_EQ(clampedHeight(TRect{0, 2, 4, 7}), 5);
}

class ParentBackgroundTest : public GuiTest {};

TEST_F(ParentBackgroundTest, TheParentsBackgroundIsPaintedBehindTheControl) {
  TForm* form = own(New<TForm>(nullptr, 0));
  form->SetBounds(60, 60, 200, 160);
  form->SetColor(static_cast<TColor>(0x00C0FF));
  auto* control = New<TEdit>(form);
  control->SetParent(form);
  control->SetBounds(30, 40, 60, 22);
  showAndActivate(form);
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(60, 22);
  bitmap.Canvas()->Brush()->SetColor(kPaper);
  bitmap.Canvas()->FillRect(TRect{0, 0, 60, 22});
  // The call that must not draw comes first, while the bitmap is still white. After the second
  // call the pixel has the form's colour and could no longer show whether this one had drawn.
  cxDrawParentBackground(control, bitmap.Canvas()->Handle(), false);
  EXPECT_EQ(colorText(bitmap.Canvas()->Pixels(5, 5)), colorText(kPaper)) << "not asked to draw";
  cxDrawParentBackground(control, bitmap.Canvas()->Handle(), true);
  EXPECT_EQ(colorText(bitmap.Canvas()->Pixels(5, 5)), colorText(static_cast<TColor>(0x00C0FF)));
}
