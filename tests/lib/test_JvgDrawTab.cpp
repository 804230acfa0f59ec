// The tab style and the wallpaper with their notifications, and the tab painter: where the
// tab's box goes for each side and state, the gradient, the wallpaper in its three
// places, the glyph with its transparent colour, and the caption in four directions.
#include <optional>
#include <string>
#include <vector>

#include "JvgTestHelpers.h"
#include "lib/JvgDrawTab.h"
#include "lib/JvgUtils.h"
#include "platform/gui/ExtCtrls.h"

using jvgtest::kBlue;
using jvgtest::kRed;
using jvgtest::kWhite;
using jvgtest::boxText;
using jvgtest::colorBox;
using jvgtest::fillBitmap;
using jvgtest::hasColor;
using jvgtest::sysRgb;

namespace {

// The two counters are kept apart so that a test can show that a font change raises the font
// notification and leaves the other count alone.
class Notes : public TObject {
public:
  int Changes = 0;
  int FontChanges = 0;
  void Changed(TObject*) { ++Changes; }
  void FontChanged(TObject*) { ++FontChanges; }
};

// ---------------------------------------------------------------------------------------
// Tab style.

TEST(JvgTabStyle, StartsWithAllSidesNoBevelsButtonFaceAndTheControlsFont) {
  // The panel's font is set before the style is made, because the constructor is where the style
  // takes its font from the control. The size of 10 read back below has come through that step.
  TObjectPtr<TPanel> panel(New<TPanel>(nullptr));
  panel->Font()->SetName("Tahoma");
  panel->Font()->SetSize(10);
  TJvgTabStyle style(panel.get());
  EXPECT_EQ(AllGlSides(), style.Borders());
  EXPECT_EQ(bvNone, style.BevelInner());
  EXPECT_EQ(bvNone, style.BevelOuter());
  EXPECT_FALSE(style.Bold());
  EXPECT_EQ(clBtnFace, style.BackgrColor());
  EXPECT_EQ("Tahoma", style.Font()->Name());
  EXPECT_EQ(10, style.Font()->Size());
  EXPECT_EQ(fstNone, style.TextStyle());
  EXPECT_EQ(fhaLeft, style.CaptionHAlign());
  EXPECT_EQ(fvaCenter, style.CaptionVAlign());
  EXPECT_EQ(fhaLeft, style.GlyphHAlign());
  EXPECT_EQ(fvaCenter, style.GlyphVAlign());
  EXPECT_FALSE(style.Gradient()->Active());
}

TEST(JvgTabStyle, ChangesRaiseTheChangeNotificationAndFontChangesTheFontNotification) {
  // With no control behind it the style still has a font and a gradient of its own, and a font
  // change has no control to reach.
  TJvgTabStyle style(nullptr);
  Notes notes;
  style.SetOnChanged(TNotifyEvent(&notes, &Notes::Changed));
  style.SetOnFontChanged(TNotifyEvent(&notes, &Notes::FontChanged));
  // The same values again: nothing.
  style.SetBorders(AllGlSides());
  style.SetBevelOuter(bvNone);
  style.SetBackgrColor(clBtnFace);
  style.SetCaptionHAlign(fhaLeft);
  // A setter given the value it already holds stays silent. Without that comparison the four calls
  // above would have brought the count to 4, and the totals below would be off by as much.
  EXPECT_EQ(0, notes.Changes);
  // Ten setters follow, and each is given a value that differs from the default checked in the
  // first test, so each adds one to the count. A setter added here has to raise the 10 and the 11
  // below with it.
  style.SetBorders(TglSides{fsdLeft});
  style.SetBevelInner(bvRaised);
  style.SetBevelOuter(bvLowered);
  style.SetBold(true);
  style.SetBackgrColor(clRed);
  style.SetTextStyle(fstShadow);
  style.SetCaptionHAlign(fhaRight);
  style.SetCaptionVAlign(fvaBottom);
  style.SetGlyphHAlign(fhaCenter);
  style.SetGlyphVAlign(fvaTop);
  EXPECT_EQ(10, notes.Changes);
  style.Gradient()->SetActive(true);
  EXPECT_EQ(11, notes.Changes) << "the gradient's changes are the style's";
  EXPECT_EQ(0, notes.FontChanges);
  // Changing the font object in place is enough, with no call to SetFont. It goes through the font
  // notification alone, which is why Changes stays at 11.
  style.Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_EQ(1, notes.FontChanges);
  EXPECT_EQ(11, notes.Changes);
}

TEST(JvgTabStyle, SettingTheFontGrowsTheControlsFontButNeverShrinksIt) {
  TObjectPtr<TPanel> panel(New<TPanel>(nullptr));
  panel->Font()->SetName("Tahoma");
  panel->Font()->SetSize(8);
  TJvgTabStyle style(panel.get());
  TFont big;
  big.SetName("Arial");
  big.SetSize(14);
  // The new size 14 is above the panel's 8, so the panel takes over the font, its name as well as
  // its size.
  style.SetFont(&big);
  EXPECT_EQ("Arial", style.Font()->Name());
  EXPECT_EQ(14, panel->Font()->Size()) << "the control's font was smaller";
  EXPECT_EQ("Arial", panel->Font()->Name());
  TFont little;
  little.SetName("Courier New");
  little.SetSize(9);
  // Now 9 is below the panel's 14, so the style alone takes the font. The panel's name is checked
  // too, since a copy of the name without the size would also be wrong.
  style.SetFont(&little);
  EXPECT_EQ("Courier New", style.Font()->Name());
  EXPECT_EQ(14, panel->Font()->Size()) << "a larger control font stays";
  EXPECT_EQ("Arial", panel->Font()->Name());
}

TEST(JvgTabStyle, AssignCopiesEveryValueFontAndGradientIncluded) {
  TJvgTabStyle source(nullptr), target(nullptr);
  // The plain values set here differ from those of a new style. One left at its default would pass
  // the checks below even if Assign skipped it.
  source.SetBorders(TglSides{fsdTop, fsdRight});
  source.SetBevelInner(bvLowered);
  source.SetBevelOuter(bvSpace);
  source.SetBold(true);
  source.SetBackgrColor(clTeal);
  source.Font()->SetName("Courier New");
  source.SetTextStyle(fstRecessed);
  source.SetCaptionHAlign(fhaCenter);
  source.SetCaptionVAlign(fvaTop);
  source.SetGlyphHAlign(fhaRight);
  source.SetGlyphVAlign(fvaBottom);
  source.Gradient()->SetOrientation(fgdRectangle);
  target.Assign(&source);
  // The extra parentheses are needed: the preprocessor splits macro arguments at the comma inside
  // the braces, and they hold the set together as one argument.
  EXPECT_EQ((TglSides{fsdTop, fsdRight}), target.Borders());
  EXPECT_EQ(bvLowered, target.BevelInner());
  EXPECT_EQ(bvSpace, target.BevelOuter());
  EXPECT_TRUE(target.Bold());
  EXPECT_EQ(clTeal, target.BackgrColor());
  EXPECT_EQ("Courier New", target.Font()->Name());
  EXPECT_EQ(fstRecessed, target.TextStyle());
  EXPECT_EQ(fhaCenter, target.CaptionHAlign());
  EXPECT_EQ(fvaTop, target.CaptionVAlign());
  EXPECT_EQ(fhaRight, target.GlyphHAlign());
  EXPECT_EQ(fvaBottom, target.GlyphVAlign());
  EXPECT_EQ(fgdRectangle, target.Gradient()->Orientation());
}

// ---------------------------------------------------------------------------------------
// Wallpaper.

TEST(JvgTabsWallpaper, ThePictureInEffectIsTheOwnBitmapOrTheImagesBitmap) {
  TJvgTabsWallpaper wallpaper;
  Notes notes;
  wallpaper.SetOnChanged(TNotifyEvent(&notes, &Notes::Changed));
  EXPECT_TRUE(wallpaper.FillCaptions());
  EXPECT_FALSE(wallpaper.FillCaptionBakgr());
  EXPECT_FALSE(wallpaper.FillClient());
  EXPECT_TRUE(wallpaper.Tile());
  EXPECT_TRUE(wallpaper.IncludeBevels());
  // An empty wallpaper still answers with its own bitmap, so comparing ActiveBitmap with null does
  // not tell whether there is something to draw. HasPicture does.
  EXPECT_EQ(wallpaper.Bitmap(), wallpaper.ActiveBitmap());
  EXPECT_FALSE(wallpaper.HasPicture());

  TObjectPtr<TImage> image(New<TImage>(nullptr));
  // Linking an image counts as a change even when the bitmap in effect stays the same, as it does
  // here with an image that holds no picture.
  wallpaper.SetImage(image.get());
  EXPECT_EQ(1, notes.Changes);
  EXPECT_EQ(wallpaper.Bitmap(), wallpaper.ActiveBitmap()) << "an image without a bitmap leaves the own one";

  TBitmap picture;
  fillBitmap(picture, 8, 6, 0x00FFFF);
  image->Picture()->SetBitmap(&picture);
  wallpaper.SetImage(image.get());
  EXPECT_EQ(image->Picture()->Graphic(), wallpaper.ActiveBitmap());
  EXPECT_TRUE(wallpaper.HasPicture());
  // The image takes another picture: the wallpaper draws the new one.
  TBitmap other;
  fillBitmap(other, 3, 3, 0xFF0000);
  // No SetImage follows this call. The width of 3 instead of 8 therefore shows that the wallpaper
  // follows the image's present picture and does not hold on to the one it had when the image was
  // linked.
  image->Picture()->SetBitmap(&other);
  ASSERT_NE(nullptr, wallpaper.ActiveBitmap());
  EXPECT_EQ(3, wallpaper.ActiveBitmap()->Width());

  TBitmap own;
  fillBitmap(own, 5, 5, 0x0000FF);
  // Setting an own bitmap takes the lead from the image set before it. The pixels are copied, so
  // the caller keeps its bitmap and may let it go afterwards.
  wallpaper.SetBitmap(&own);
  EXPECT_EQ(wallpaper.Bitmap(), wallpaper.ActiveBitmap());
  EXPECT_NE(&own, wallpaper.Bitmap()) << "a copy";
  EXPECT_EQ(5, wallpaper.Bitmap()->Width());

  // The image set last leads again, although the own 5 x 5 bitmap is still there. PreferOwnBitmap
  // then turns the choice round without a new bitmap being set.
  wallpaper.SetImage(image.get());
  EXPECT_EQ(image->Picture()->Graphic(), wallpaper.ActiveBitmap());
  wallpaper.PreferOwnBitmap();
  EXPECT_EQ(wallpaper.Bitmap(), wallpaper.ActiveBitmap()) << "a loaded own bitmap wins";

  notes.Changes = 0;
  // Both flags are already true, so nothing is raised. The five calls further down each flip a
  // flag from its present value, which gives the 5.
  wallpaper.SetTile(true);
  wallpaper.SetFillCaptions(true);
  EXPECT_EQ(0, notes.Changes);
  wallpaper.SetTile(false);
  wallpaper.SetFillCaptions(false);
  wallpaper.SetFillCaptionBakgr(true);
  wallpaper.SetFillClient(true);
  wallpaper.SetIncludeBevels(false);
  EXPECT_EQ(5, notes.Changes);
}

// ---------------------------------------------------------------------------------------
// The tab painter. The tab (10,10)-(70,30) of two, on a white bitmap; the style draws a
// raised outer bevel on all sides over red, so the box's lines show where it went: left
// and top in the highlight colour, right and bottom in the shadow colour.

constexpr uint32_t kYellow = RGB(255, 255, 0);

// Holds one tab description and the bitmap it is painted on. A test changes the style, the
// wallpaper or the description and calls paint(). Nothing clears the bitmap between two paints, so
// a test that paints again has to fill it with white first, or it reads what the earlier paint
// left.
class JvgPaintTabTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The bitmap is larger than the client rectangle of 120 x 60 set below, so there is white
    // beyond its edges on which drawing that runs over can be seen.
    fillBitmap(bmp, 130, 110, kWhite);
    style.SetBackgrColor(clRed);
    style.SetBevelOuter(bvRaised);
    font.SetName("Arial");
    // A negative height asks for the height of the characters instead of the line cell, in pixels,
    // so the text size does not depend on the screen's resolution setting.
    font.SetHeight(-14);
    font.SetStyle(TFontStyles{fsBold});
    // Blue is kept for the caption. The tests find the text by looking for the rectangle that
    // holds blue pixels, so nothing else drawn here may use it.
    font.SetColor(clBlue);
    info.DrawItem.CtlType = ODT_TAB;
    info.DrawItem.itemID = 0;
    info.DrawItem.rcItem = Rect(10, 10, 70, 30);
    info.ClientR = Rect(0, 0, 120, 60);
    info.TabsCount = 2;
    // The description holds pointers to the fixture's own objects. A change to the wallpaper, the
    // style or the font between two paints therefore takes effect without setting these fields
    // again.
    info.Wallpaper = &wallpaper;
    info.Style = &style;
    info.Font = &font;
    info.BackgrColor = clRed;
  }
  void paint() {
    // The handle is asked for at each paint and not once in SetUp, because the bitmap is filled
    // again through its canvas between paints.
    info.DrawItem.hDC = bmp.Canvas()->Handle();
    PaintTab(info);
  }
  void setSelected(bool Selected) { info.DrawItem.itemState = Selected ? ODS_SELECTED : 0; }
  // The yellow 8 x 8 wallpaper.
  void giveWallpaper() {
    TBitmap yellow;
    fillBitmap(yellow, 8, 8, kYellow);
    // The local bitmap may go at the end of this method, since SetBitmap makes a copy.
    wallpaper.SetBitmap(&yellow);
  }
  ::testing::AssertionResult at(int X, int Y, uint32_t Color) { return PixelIs(bmp, X, Y, Color); }
  // The raised box (L, T, R, B): its four lines and the red inside.
  void expectBox(const TRect& B, const std::string& Label) {
    // The lines are read at their middle, away from the corners where a light and a dark line
    // meet. For the box (11, 12, 68, 30) that is x = 39 and y = 21.
    const int mx = (B.left + B.right) / 2, my = (B.top + B.bottom) / 2;
    EXPECT_TRUE(at(B.left, my, sysRgb(COLOR_BTNHIGHLIGHT))) << Label << " left line";
    EXPECT_TRUE(at(mx, B.top, sysRgb(COLOR_BTNHIGHLIGHT))) << Label << " top line";
    // Right and bottom name the line itself and not the pixel after it, as a rectangle usually
    // does. The shadow is therefore read at B.right and the red at B.right - 1.
    EXPECT_TRUE(at(B.right, my, sysRgb(COLOR_BTNSHADOW))) << Label << " right line";
    EXPECT_TRUE(at(mx, B.bottom, sysRgb(COLOR_BTNSHADOW))) << Label << " bottom line";
    EXPECT_TRUE(at(B.left + 1, B.top + 1, kRed)) << Label << " inside";
    EXPECT_TRUE(at(B.right - 1, B.bottom - 1, kRed)) << Label << " inside";
    EXPECT_TRUE(at(B.left - 1, my, kWhite) || at(B.left - 1, my, sysRgb(COLOR_BTNFACE))) << Label << " outside left";
    EXPECT_TRUE(at(mx, B.bottom + 1, kWhite)) << Label << " outside below";
  }
  TBitmap bmp;
  TJvgTabStyle style{nullptr};
  TJvgTabsWallpaper wallpaper;
  TFont font;
  TDRAWTABSTRUCT info;
};

TEST_F(JvgPaintTabTest, TheBoxFitsTheTabForEachSideStateAndLook) {
  struct Case {
    TglSide Side;
    bool Selected;
    bool Buttons;
    TRect Box;
  };
  // Read these against the tab (10, 10)-(70, 30). A normal top tab moves its left by 1, its top by
  // 2 and its right by -2, and keeps its bottom; selected, it goes 2 further in at the left, right
  // and bottom. A normal button is the tab's rectangle moved by -1 both ways and a selected one is
  // that rectangle itself, so a pressed button shifts by one pixel.
  const std::vector<Case> cases = {
      {fsdTop, false, false, Rect(11, 12, 68, 30)},    {fsdTop, true, false, Rect(13, 12, 66, 28)},
      {fsdLeft, false, false, Rect(12, 10, 70, 28)},   {fsdLeft, true, false, Rect(12, 12, 68, 26)},
      {fsdRight, false, false, Rect(10, 10, 66, 28)},  {fsdRight, true, false, Rect(10, 12, 66, 26)},
      {fsdBottom, false, false, Rect(11, 9, 68, 27)},  {fsdBottom, true, false, Rect(13, 10, 66, 27)},
      {fsdTop, false, true, Rect(9, 9, 69, 29)},       {fsdTop, true, true, Rect(10, 10, 70, 30)},
      {fsdLeft, false, true, Rect(9, 9, 69, 29)},
  };
  for (const Case& c : cases) {
    // Without the fresh white, lines left by the case before could pass for those of this one, or
    // spoil the checks outside the box.
    fillBitmap(bmp, 130, 110, kWhite);
    info.Position = c.Side;
    info.ButtonLook = c.Buttons;
    setSelected(c.Selected);
    paint();
    expectBox(c.Box, GetEnumName(TypeInfo<TglSide>(), c.Side) + (c.Selected ? " selected" : "") +
                         (c.Buttons ? " button" : ""));
  }
  // The selected tab on the right and at the bottom covers the frame it shares with the
  // page with two lines of the button face.
  const uint32_t face = sysRgb(COLOR_BTNFACE);
  fillBitmap(bmp, 130, 110, kWhite);
  info.Position = fsdRight;
  // The last case of the loop left the button look on and the tab unselected, so both have to be
  // set back before this paint.
  info.ButtonLook = false;
  setSelected(true);
  paint();
  EXPECT_TRUE(at(10, 10, face));
  EXPECT_TRUE(at(11, 11, face));
  EXPECT_TRUE(at(10, 27, face));
  EXPECT_TRUE(at(10, 28, kWhite)) << "the lines end two pixels above the bottom";
  fillBitmap(bmp, 130, 110, kWhite);
  // The tab is still selected from above. Here the two lines run across on rows 10 and 11 and end
  // two pixels before the right edge: 67 is the last face pixel and 68, which is 70 - 2, is white.
  info.Position = fsdBottom;
  paint();
  EXPECT_TRUE(at(10, 10, face));
  EXPECT_TRUE(at(12, 11, face));
  EXPECT_TRUE(at(67, 10, face));
  EXPECT_TRUE(at(68, 10, kWhite));
}

TEST_F(JvgPaintTabTest, FlatButtonsDrawTheBoxThreePixelsOutside) {
  // The box now reaches past the item's rectangle, to 6 where the tab starts at 10 and to 72 where
  // it ends at 70. Whoever paints flat buttons has to leave room for that.
  info.FlatButtons = true;
  info.ButtonLook = true;
  paint();
  // The button box (9, 9, 69, 29) grown by 3.
  expectBox(Rect(6, 6, 72, 32), "flat button");
}

TEST_F(JvgPaintTabTest, AnActiveGradientFillsTheBoxAndTheBevelLeavesIt) {
  // Equal colours at both ends make the gradient one flat lime, so a single pixel can be compared
  // exactly wherever it lies. It is passed in the description, while the style's own gradient
  // stays inactive.
  TJvgGradient lime;
  lime.SetActive(true);
  lime.SetFromColor(clLime);
  lime.SetToColor(clLime);
  info.Gradient = &lime;
  paint();
  EXPECT_TRUE(at(40, 20, RGB(0, 255, 0))) << "inside the box";
  EXPECT_TRUE(at(11, 20, sysRgb(COLOR_BTNHIGHLIGHT))) << "the bevel still drawn";
  // The whole bitmap is searched, so even a thin strip of red between the gradient and the bevel
  // would fail.
  EXPECT_FALSE(hasColor(bmp, kRed)) << "no background fill";
  EXPECT_TRUE(at(40, 31, kWhite));
}

TEST_F(JvgPaintTabTest, WallpaperUnderTheTabTheRowAndThePage) {
  // Under the tab (its bottom edge left for the row's frame), and inside the box, which
  // is then not filled.
  giveWallpaper();
  paint();
  EXPECT_TRUE(at(10, 20, kYellow));
  EXPECT_TRUE(at(40, 20, kYellow));
  EXPECT_TRUE(at(11, 20, sysRgb(COLOR_BTNHIGHLIGHT)));
  // Column 69 is the last one of the tab and lies outside the box, whose right line is at 68.
  // Yellow there shows that the wallpaper goes under the bevel, as IncludeBevels is on by default.
  EXPECT_TRUE(at(69, 28, kYellow));
  EXPECT_TRUE(at(40, 31, kWhite));
  EXPECT_FALSE(hasColor(bmp, kRed));
  EXPECT_TRUE(at(100, 5, kWhite)) << "not the last tab: the row is left alone";

  // The last tab with FillCaptionBakgr: the rest of the row, from the top to two below the
  // tab.
  fillBitmap(bmp, 130, 110, kWhite);
  wallpaper.SetFillCaptionBakgr(true);
  // With a TabsCount of 2, item 1 is the last tab. Its right edge, 70, is where the rest of the
  // row begins, and the filling runs to row 31, since 30 + 2 is the first row left out.
  info.DrawItem.itemID = 1;
  paint();
  EXPECT_TRUE(at(70, 0, kYellow));
  EXPECT_TRUE(at(119, 31, kYellow));
  EXPECT_TRUE(at(100, 32, kWhite));
  EXPECT_TRUE(at(120, 5, kWhite)) << "only to the client's right";

  // The page: the client rectangle less the tab's height and 5 at the top, one elsewhere.
  fillBitmap(bmp, 130, 110, kWhite);
  // The other two places are switched off so that yellow can come from the page alone.
  wallpaper.SetFillCaptionBakgr(false);
  wallpaper.SetFillCaptions(false);
  wallpaper.SetFillClient(true);
  paint();
  // The page's top is 0 + 20 + 5 = 25, from the client's top, the tab's height of 30 - 10 and the
  // 5. One pixel off the other sides makes it (1, 25)-(119, 59), and the checks sit on both sides
  // of those edges.
  EXPECT_TRUE(at(100, 25, kYellow));
  EXPECT_TRUE(at(100, 24, kWhite));
  EXPECT_TRUE(at(1, 58, kYellow));
  EXPECT_TRUE(at(0, 40, kWhite));
  EXPECT_TRUE(at(119, 40, kWhite));
  EXPECT_TRUE(at(60, 59, kWhite));
  EXPECT_TRUE(at(40, 20, kRed)) << "the tab itself is filled as usual";
}

TEST_F(JvgPaintTabTest, WallpaperInsideTheBevelsOnlyAndNoPictureMeansAPlainTab) {
  wallpaper.SetIncludeBevels(false);
  paint();
  EXPECT_FALSE(hasColor(bmp, kYellow));
  EXPECT_TRUE(at(40, 20, kRed)) << "no picture: the tab is drawn with its background";
  EXPECT_TRUE(at(11, 20, sysRgb(COLOR_BTNHIGHLIGHT)));

  giveWallpaper();
  fillBitmap(bmp, 130, 110, kWhite);
  paint();
  // The same pixel is yellow in the test before, with IncludeBevels on. Now the wallpaper starts
  // at x = 12, just inside the left line at 11.
  EXPECT_TRUE(at(10, 20, kWhite)) << "not under the bevel";
  EXPECT_TRUE(at(11, 20, sysRgb(COLOR_BTNHIGHLIGHT)));
  EXPECT_TRUE(at(12, 20, kYellow));
  EXPECT_TRUE(at(66, 28, kYellow));
}

TEST_F(JvgPaintTabTest, TheGlyphsBottomLeftColourIsTransparentAndTheCaptionKeepsOutOfItsWay) {
  constexpr uint32_t kMagenta = RGB(255, 0, 255);
  TBitmap glyph;
  fillBitmap(glyph, 16, 16, kMagenta);
  glyph.Canvas()->Brush()->SetColor(clLime);
  // The square covers 5 to 10 both ways, as FillRect leaves out the right and bottom edge. With
  // the glyph placed at (13, 13), its corners land on 18 and 23, the two points checked below.
  glyph.Canvas()->FillRect(Rect(5, 5, 11, 11));
  info.Glyph = &glyph;
  info.Options = TglTabOptions{ftoExcludeGlyphs};
  info.Caption = "Dados";
  style.SetCaptionHAlign(fhaLeft);
  paint();
  // Inside the box (12, 13)-(67, 29): the glyph at one pixel from the left, rows 13 .. 28.
  EXPECT_FALSE(hasColor(bmp, kMagenta));
  EXPECT_TRUE(at(13, 13, kRed));
  EXPECT_TRUE(at(13, 28, kRed));
  EXPECT_TRUE(at(18, 18, RGB(0, 255, 0)));
  EXPECT_TRUE(at(23, 23, RGB(0, 255, 0)));
  // The text starts right of the glyph (its width and one), and one more.
  const TRect excluded = colorBox(bmp, kBlue);
  // The test stops here when no caption ink was found, since the left edge would then mean
  // nothing.
  ASSERT_GE(excluded.right, 0);
  EXPECT_GE(excluded.left, 12 + 16 + 1 + 1);

  info.Options = TglTabOptions{};
  fillBitmap(bmp, 130, 110, kWhite);
  paint();
  // The inside starts at 12 and the glyph is 16 wide, so ink left of 28 means that caption and
  // glyph overlap.
  EXPECT_LT(colorBox(bmp, kBlue).left, 12 + 16) << "without ftoExcludeGlyphs the caption uses the whole box";

  info.Options = TglTabOptions{ftoExcludeGlyphs, ftoHideGlyphs};
  fillBitmap(bmp, 130, 110, kWhite);
  paint();
  EXPECT_FALSE(hasColor(bmp, RGB(0, 255, 0))) << "hidden glyphs";
}

TEST_F(JvgPaintTabTest, TurnedCaptionsStartWhereTheirDirectionAndAlignmentPutThem) {
  // A tall tab on the left: the box (12, 10)-(40, 98), its inside (13, 11)-(39, 97); the
  // text rectangle is one pixel taller: (13, 11)-(39, 98).
  info.Position = fsdLeft;
  info.DrawItem.rcItem = Rect(10, 10, 40, 100);
  info.Caption = "Dados";
  TFont measure;
  // The text is measured upright, with a copy of the untouched font. The width and height found
  // here are then used along and across the turned text.
  measure.Assign(&font);
  HDC dc = bmp.Canvas()->Handle();
  HGDIOBJ old = SelectObject(dc, measure.Handle());
  SIZE extent{};
  GetTextExtentPoint32A(dc, "Dados", 5, &extent);
  // The old font goes back into the device context, which belongs to the bitmap's canvas. The
  // measuring font must not stay selected there.
  SelectObject(dc, old);

  TFont turned;
  turned.SetColor(clBlue);
  // The painter gets the direction and a font that is already turned, and the two have to agree:
  // it places the text by the direction, while the font does the turning. Escapements are tenths
  // of a degree, counter-clockwise, so 900 runs upwards.
  auto paintTurned = [&](TglLabelDir Direction, Integer Escapement, TglHorAlign HA, TglVertAlign VA) {
    fillBitmap(bmp, 130, 110, kWhite);
    turned.SetHandle(MakeRotatedFont(&font, Escapement));
    // The colour is set again because a Windows font handle carries none.
    turned.SetColor(clBlue);
    info.Font = &turned;
    info.FontDirection = Direction;
    style.SetCaptionHAlign(HA);
    style.SetCaptionVAlign(VA);
    paint();
    return colorBox(bmp, kBlue);
  };

  // Bottom up, left-aligned: from (L + (R - L - cy) / 2, B - 4) upwards.
  TRect box = paintTurned(fldDownUp, 900, fhaLeft, fvaCenter);
  ASSERT_GE(box.right, 0);
  EXPECT_GT(RectHeight(box), RectWidth(box)) << boxText(box);
  // The text starts at 98 - 4 = 94. The next check allows 3 pixels less, as the ink of a letter
  // need not begin right at the text's origin.
  EXPECT_LE(box.bottom, 98 - 4);
  EXPECT_GE(box.bottom, 98 - 4 - 3);
  EXPECT_GE(box.left, 13 + (26 - extent.cy) / 2 - 1);

  // Top down, right-aligned: the text ends 3 above the bottom.
  box = paintTurned(fldUpDown, -900, fhaRight, fvaTop);
  // Alignment follows the direction of reading: for text that runs down, right means the bottom of
  // the tab. The ink must end by 95 and begin no more than the text's width above that, with one
  // pixel to spare.
  ASSERT_GE(box.right, 0);
  EXPECT_GT(RectHeight(box), RectWidth(box)) << boxText(box);
  EXPECT_LE(box.bottom, 98 - 3);
  EXPECT_GE(box.top, 98 - 3 - extent.cx - 1);
  EXPECT_LE(box.right, 39);

  // Upside down, right-aligned: it starts at the left plus the text width and runs left.
  info.Position = fsdTop;
  info.DrawItem.rcItem = Rect(10, 10, 110, 40);  // box (11, 12)-(108, 40), text (12, 13)-(107, 40)
  // For upside-down text the right end lies at the tab's left. The text therefore starts at 12
  // plus its width and its last letter ends close to 12.
  box = paintTurned(fldRightLeft, -1800, fhaRight, fvaCenter);
  ASSERT_GE(box.right, 0);
  EXPECT_GT(RectWidth(box), RectHeight(box)) << boxText(box);
  EXPECT_LE(box.right, 12 + extent.cx);
  EXPECT_GE(box.left, 12 - 1);
  EXPECT_LE(box.left, 12 + 3);
}

TEST_F(JvgPaintTabTest, HorizontalCaptionsAreCentredAndWrapWhenAsked) {
  info.DrawItem.rcItem = Rect(10, 10, 70, 50);
  // The escape ends at the n, which is no hexadecimal digit, so it gives a single byte.
  info.Caption = "Valores Cont\xEDnuos";
  style.SetCaptionHAlign(fhaCenter);
  paint();
  TRect oneLine = colorBox(bmp, kBlue);
  ASSERT_GE(oneLine.right, 0);
  // A centred line wider than the box would begin left of it, so the check on 12 shows that it is
  // cut there.
  EXPECT_GE(oneLine.left, 12) << "cut to the box, not wrapped";
  const Integer lineHeight = RectHeight(oneLine);

  info.Options = TglTabOptions{ftoWordWrap};
  fillBitmap(bmp, 130, 110, kWhite);
  paint();
  const TRect wrapped = colorBox(bmp, kBlue);
  // Some pixels more than one line's height are asked for, so that a small difference in the ink
  // is not taken for a second line.
  EXPECT_GT(RectHeight(wrapped), lineHeight + 5) << "two lines: " << boxText(wrapped);
  // The tab runs from 10 to 70, which puts its middle at 40.
  EXPECT_NEAR(40, (wrapped.left + wrapped.right) / 2, 3) << "centred";
}

}  // namespace
