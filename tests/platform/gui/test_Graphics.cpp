/*
 * Checks the graphics classes mostly by their results: a test draws on a TBitmap through its
 * canvas, then compares single pixels with literal values in GDI order, 0x00BBGGRR, so pure red
 * reads 0x0000FF. Fonts, pens and brushes are checked by asking GDI what a handle holds. Storage
 * tests write to a memory stream, rewind it, load into a fresh object and compare, since writing
 * leaves the position at the end. Some state is shared by the whole process (cached GDI handles,
 * the system's colours, the registered picture formats), so a test that changes the colours or the
 * formats puts them back before it ends.
 */
#include "platform/gui/Graphics.h"

#include <windows.h>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "GuiTestHelpers.h"
#include "TestFramework.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"
#include "platform/gui/GraphicsSystemColors.h"
#include "platform/rtl/Scoped.h"

namespace {

// Counts the events it is wired to.
class EventCounter : public TObject {
public:
  // Kept apart from changings so that a test can see whether the notice before a change and the
  // one after it come in pairs.
  int changes = 0;
  int changings = 0;
  void Change(TObject*) { ++changes; }
  void Changing(TObject*) { ++changings; }
  // The event carries this counter's address, so the counter has to be alive whenever the wired
  // object fires it.
  TNotifyEvent onChange() { return TNotifyEvent(this, &EventCounter::Change); }
  TNotifyEvent onChanging() { return TNotifyEvent(this, &EventCounter::Changing); }
};

// Reads back the description GDI keeps for a font. The structure starts zeroed, so if GetObjectA
// fails the caller compares against zeros and an empty face name, not against stack leftovers.
LOGFONTA logFontOf(HFONT h) {
  LOGFONTA lf{};
  GetObjectA(h, sizeof lf, &lf);
  return lf;
}

}  // namespace

// =======================================================================================
// Colours
// =======================================================================================

TEST(GraphicsColors, ColorToRGBResolvesSystemColorsAndKeepsOtherValues) {
  // System colours depend on the user's settings, so their expected values are asked of Windows at
  // run time. The other rows are fixed: clNone, clDefault and 0x020000FF have bits set in the top
  // byte but not the 0x80000000 flag of a system colour, and so must come back unchanged.
  struct Case {
    TColor color;
    uint32_t expected;
  } cases[] = {
      {clBtnFace, GetSysColor(COLOR_BTNFACE)},   {clWindowText, GetSysColor(COLOR_WINDOWTEXT)},
      {clHighlight, GetSysColor(COLOR_HIGHLIGHT)}, {clInfoBk, GetSysColor(COLOR_INFOBK)},
      {clMenuBar, GetSysColor(COLOR_MENUBAR)},   {clRed, 0x0000FF},
      {clNone, 0x1FFFFFFF},                      {clDefault, 0x20000000},
      {TColor(0x020000FF), 0x020000FF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<uint32_t>(ColorToRGB(c.color)), c.expected) << ColorToString(c.color);
  // The system colours are distinct values here, so a wrong index would show.
  EXPECT_NE(ColorToRGB(clBtnFace), ColorToRGB(clWindowText));
}

// A system colour is 0x80000000 plus the index GetSysColor takes: COLOR_BTNFACE is 15, which gives
// 0x8000000F, and COLOR_INFOBK is 24, which gives 0x80000018. These numbers are what binary data
// holds, so renumbering a constant would change the meaning of data already written.
TEST(GraphicsColors, MarkerAndSystemColorValuesAreTheStoredOnes) {
  EXPECT_EQ(static_cast<uint32_t>(clNone), 0x1FFFFFFFu);
  EXPECT_EQ(static_cast<uint32_t>(clDefault), 0x20000000u);
  EXPECT_EQ(static_cast<uint32_t>(clScrollBar), 0x80000000u);
  EXPECT_EQ(static_cast<uint32_t>(clBtnFace), 0x8000000Fu);
  EXPECT_EQ(static_cast<uint32_t>(clInfoBk), 0x80000018u);
  EXPECT_EQ(static_cast<uint32_t>(clMenuBar), 0x8000001Eu);
  EXPECT_EQ(static_cast<uint32_t>(clMoneyGreen), 0xC0DCC0u);
}

// A value with a known name gives the name; the rest become a dollar sign and eight hex digits,
// padded with zeros and read as unsigned. So 0x123456 gives $00123456, and -2 gives $FFFFFFFE
// instead of a minus sign.
TEST(GraphicsColors, ColorToStringNamesKnownColorsAndWritesHexOtherwise) {
  struct Case {
    TColor color;
    const char* text;
  } cases[] = {{clBtnFace, "clBtnFace"},   {clRed, "clRed"},         {clSilver, "clSilver"},
               {clNone, "clNone"},         {clDefault, "clDefault"}, {TColor(0x123456), "$00123456"},
               {TColor(-2), "$FFFFFFFE"}};
  for (const Case& c : cases) EXPECT_EQ(ColorToString(c.color), c.text);
}

// Numbers are read in GDI order with blue in the highest of the three colour bytes, so $00FF0000
// is blue and decimal 255, which is 0xFF, is red. Text that is neither a name nor a number raises
// instead of falling back to some colour.
TEST(GraphicsColors, StringToColorAcceptsNamesHexAndDecimal) {
  EXPECT_EQ(StringToColor("clWindow"), clWindow);
  EXPECT_EQ(StringToColor("CLWINDOW"), clWindow) << "names match without regard to case";
  EXPECT_EQ(StringToColor("$00FF0000"), clBlue);
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_THROW(StringToColor("clNotAColour"), EConvertError);
}

// Takes each listed name to its value and back. ColorToIdent can give one name per value, so the
// trip fails if two listed names share a value; a new alias for an existing colour must therefore
// stay out of the list.
TEST(GraphicsColors, ColorNamesRoundTripAndAreListedOnce) {
  std::vector<std::string> names;
  GetColorValues([&](const std::string& n) { names.push_back(n); });
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "clBlack");
  std::set<std::string> seen;
  for (const std::string& name : names) {
    EXPECT_TRUE(seen.insert(name).second) << name << " listed twice";
    Integer value = 0;
    ASSERT_TRUE(IdentToColor(name, value)) << name;
    std::string back;
    ASSERT_TRUE(ColorToIdent(value, back)) << name;
    EXPECT_EQ(back, name) << "value " << value << " names another colour";
  }
  std::string ident;
  EXPECT_FALSE(ColorToIdent(0x123456, ident));
}

TEST(GraphicsColors, CharsetNamesRoundTrip) {
  std::vector<std::string> names;
  GetCharsetValues([&](const std::string& n) { names.push_back(n); });
  for (const std::string& name : names) {
    // ANSI_CHARSET is 0, so a start value of 0 would hide a converter that reports success without
    // writing its result. No charset is -1.
    Integer value = -1;
    ASSERT_TRUE(IdentToCharset(name, value)) << name;
    std::string back;
    ASSERT_TRUE(CharsetToIdent(value, back)) << name;
    EXPECT_EQ(back, name);
  }
  Integer value = -1;
  EXPECT_TRUE(IdentToCharset("DEFAULT_CHARSET", value));
  EXPECT_EQ(value, DEFAULT_CHARSET);
}

// The converters are found by the type of a property, not by its name. A colour property declared
// as a plain integer would find none, and would be stored as a number where the name is expected.
TEST(GraphicsColors, ColourAndCharsetNamesAreRegisteredForStoredForms) {
  TIdentToInt toColor = FindIdentToInt(TypeInfo<TColor>());
  ASSERT_TRUE(toColor);
  Integer value = 0;
  EXPECT_TRUE(toColor("clBtnFace", value));
  EXPECT_EQ(value, clBtnFace);
  TIntToIdent toCharset = FindIntToIdent(TypeInfo<TFontCharset>());
  ASSERT_TRUE(toCharset);
  std::string name;
  EXPECT_TRUE(toCharset(DEFAULT_CHARSET, name));
  EXPECT_EQ(name, "DEFAULT_CHARSET");
}

// =======================================================================================
// Fonts, pens and brushes
// =======================================================================================

TEST(GraphicsFont, DefaultsToMsSansSerifEightPoint) {
  // The height follows from the size and the resolution: 8 * 96 / 72 is 10.67, rounded to 11, and
  // negative because GDI takes a negative height as the character height without internal leading.
  // The figures hold on a screen of 96 pixels per inch.
  TFont font;
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  EXPECT_EQ(font.PixelsPerInch(), 96);
  EXPECT_EQ(font.Size(), 8);
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Charset(), TFontCharset(DEFAULT_CHARSET));
  EXPECT_EQ(font.Color(), clWindowText);
  EXPECT_TRUE(font.Style().Empty());
  EXPECT_EQ(font.Pitch(), fpDefault);
}

TEST(GraphicsFont, NewFontsTakeTheScreensResolution) {
  // The resolution is read from the screen once; every font made afterwards still agrees
  // with a fresh reading.
  HDC dc = GetDC(nullptr);
  // LOGPIXELSY is the vertical resolution, the one that counts for a font's height. It is read
  // here independently of the font class, so that a wrong cached value would show.
  const Integer screenY = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  for (int i = 0; i < 3; ++i) {
    TFont font;
    EXPECT_EQ(font.PixelsPerInch(), screenY) << "font " << i;
    EXPECT_EQ(font.Height(), -MulDiv(8, screenY, 72)) << "font " << i;
  }
}

// Size to height is -(size * ppi / 72), rounded to nearest: 10 points at 120 ppi is 16.67, so -17.
// Back again, 17 * 72 / 120 is 10.2, which gives 10. Cutting off the fraction would fail in both
// directions: 10 points at 96 ppi is 13.33 and gives -13, but 13 * 72 / 96 is 9.75 and must still
// give 10.
TEST(GraphicsFont, SizeAndHeightConvertAtPixelsPerInch) {
  struct Case {
    Integer ppi, size, height;
  } cases[] = {{96, 8, -11}, {96, 10, -13}, {96, 12, -16}, {96, 20, -27}, {120, 10, -17}, {72, 9, -9}};
  for (const Case& c : cases) {
    TFont font;
    // The resolution goes first, because SetSize works out the height from the resolution in force
    // at that moment.
    font.SetPixelsPerInch(c.ppi);
    font.SetSize(c.size);
    EXPECT_EQ(font.Height(), c.height) << "size " << c.size << " at " << c.ppi << " ppi";
    font.SetHeight(c.height);
    EXPECT_EQ(font.Size(), c.size) << "height " << c.height << " at " << c.ppi << " ppi";
  }
}

TEST(GraphicsFont, HandleIsMadeOnceAndSharedByEqualFonts) {
  // An unusual height, so that no font alive elsewhere in the program (the screen's, a
  // form's) already shares the handle these two will get.
  TFont a, b;
  a.SetHeight(-37);
  b.SetHeight(-37);
  // Setting attributes makes no GDI object; the first call of Handle does. That lets several
  // attributes be set in a row at the cost of one font.
  EXPECT_FALSE(a.HandleAllocated());
  HFONT h = a.Handle();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(a.HandleAllocated());
  EXPECT_EQ(a.Handle(), h) << "the handle is cached";
  EXPECT_EQ(b.Handle(), h) << "equal fonts share one GDI font";

  // A changed attribute moves this font to another shared handle and must leave the old one alone,
  // because b still uses it. If the change deleted h outright, b would be left with a dead handle.
  a.SetStyle({fsBold});
  HFONT bold = a.Handle();
  EXPECT_NE(bold, h);
  EXPECT_EQ(logFontOf(bold).lfWeight, FW_BOLD);
  EXPECT_EQ(b.Handle(), h) << "the other font keeps its handle";
  EXPECT_EQ(logFontOf(h).lfWeight, FW_NORMAL) << "the shared handle is still alive";
}

// Each attribute set here differs from the default of a new font, so a field that was left out on
// the way to the LOGFONTA would show. The weight stays normal because fsBold is not in the style
// set.
TEST(GraphicsFont, HandleCarriesEveryAttribute) {
  TFont font;
  font.SetName("Arial");
  font.SetHeight(-20);
  font.SetStyle({fsItalic, fsUnderline, fsStrikeOut});
  font.SetCharset(TFontCharset(ANSI_CHARSET));
  font.SetPitch(fpVariable);
  font.SetOrientation(900);
  LOGFONTA lf = logFontOf(font.Handle());
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfHeight, -20);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_TRUE(lf.lfItalic);
  EXPECT_TRUE(lf.lfUnderline);
  EXPECT_TRUE(lf.lfStrikeOut);
  EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
  // The low bits hold the pitch and the high four bits the font family. The mask drops the family,
  // which this test does not set.
  EXPECT_EQ(lf.lfPitchAndFamily & 0x0F, VARIABLE_PITCH);
  // Angles are in tenths of a degree, so 900 is a quarter turn, and the orientation of the font
  // class ends up in GDI's escapement, the angle of the whole text line.
  EXPECT_EQ(lf.lfEscapement, 900);
}

// Three setters with new values give three notices before and three after. The repeated calls must
// give none, or an owner that repaints on each notice would do needless work, and one that sets
// the same value from its handler would never come to rest.
TEST(GraphicsFont, ChangesNotifyOnlyWhenSomethingChanges) {
  TFont font;
  EventCounter counter;
  font.SetOnChange(counter.onChange());
  font.SetOnChanging(counter.onChanging());
  font.SetName("Arial");
  font.SetColor(clRed);
  font.SetSize(12);
  EXPECT_EQ(counter.changes, 3);
  EXPECT_EQ(counter.changings, 3);
  font.SetName("Arial");
  font.SetColor(clRed);
  font.SetSize(12);
  EXPECT_EQ(counter.changes, 3) << "setting the current value is no change";
}

TEST(GraphicsFont, SetHandleAdoptsTheFontAndReadsItsAttributes) {
  LOGFONTA lf{};
  lf.lfHeight = -20;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = TRUE;
  lf.lfCharSet = ANSI_CHARSET;
  lstrcpyA(lf.lfFaceName, "Arial");
  HFONT h = CreateFontIndirectA(&lf);
  TFont font;
  // The handle is taken as it is, not copied: Handle returns the same value afterwards. The
  // attributes are then read back from GDI, bold from the weight and italic from its flag.
  font.SetHandle(h);
  EXPECT_EQ(font.Handle(), h);
  EXPECT_EQ(font.Name(), "Arial");
  EXPECT_EQ(font.Height(), -20);
  EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(font.Charset(), TFontCharset(ANSI_CHARSET));
  // At 96 ppi 30 points is a height of -40, which differs from the -20 of the adopted font, so the
  // font can no longer use that handle.
  font.SetSize(30);
  EXPECT_NE(font.Handle(), h) << "a change makes a new font";
}

// With equal resolutions the height is carried over as it is. With different ones the point size
// counts: 12 points is -16 at 96 ppi but 12 * 300 / 72 = 50 at 300 ppi. Copying -16 to the 300 ppi
// font would shrink it to about 4 points.
TEST(GraphicsFont, AssignCopiesAttributesAndKeepsPointSizeAcrossResolutions) {
  TFont source;
  source.SetName("Arial");
  source.SetSize(12);
  source.SetColor(clGreen);
  source.SetStyle({fsBold});
  TFont same;
  same.Assign(&source);
  EXPECT_EQ(same.Name(), "Arial");
  EXPECT_EQ(same.Height(), source.Height());
  EXPECT_EQ(same.Color(), clGreen);
  EXPECT_EQ(same.Style(), TFontStyles{fsBold});
  // Equal attributes lead both fonts to the same shared handle. The text colour is no part of a
  // GDI font, so it does not matter here.
  EXPECT_EQ(same.Handle(), source.Handle());

  TFont printer;
  printer.SetPixelsPerInch(300);
  printer.Assign(&source);
  EXPECT_EQ(printer.Size(), 12);
  EXPECT_EQ(printer.Height(), -50);

  TPen pen;
  EXPECT_THROW(same.Assign(&pen), EConvertError);
}

// The type names are what tie a property to its registered text converter, so they are checked by
// name. The properties are then set through the type information, as a form reader does, to show
// that this path reaches the same setters.
TEST(GraphicsFont, PublishedPropertiesHaveTheirStoredTypes) {
  TFont font;
  PPropInfo color = GetPropInfo(&font, "Color");
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->PropType->Name, "TColor");
  PPropInfo charset = GetPropInfo(&font, "Charset");
  ASSERT_NE(charset, nullptr);
  EXPECT_EQ(charset->PropType->Name, "TFontCharset");
  SetOrdProp(&font, "Color", clBtnFace);
  EXPECT_EQ(font.Color(), clBtnFace);
  SetSetProp(&font, "Style", "fsBold,fsItalic");
  EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_FALSE(IsStoredProp(&font, "Size")) << "Height is stored, Size is derived";

  TPen pen;
  // Width 1 equals the declared default and 3 does not. A writer leaves out values that equal the
  // default, so the declared default and the value a new pen starts with must agree.
  EXPECT_TRUE(IsDefaultPropValue(&pen, GetPropInfo(&pen, "Width")));
  pen.SetWidth(3);
  EXPECT_FALSE(IsDefaultPropValue(&pen, GetPropInfo(&pen, "Width")));
}

TEST(GraphicsPen, HandleFollowsColorWidthAndStyle) {
  TPen pen;
  EXPECT_EQ(pen.Color(), clBlack);
  EXPECT_EQ(pen.Width(), 1);
  EXPECT_EQ(pen.Style(), psSolid);
  EXPECT_EQ(pen.Mode(), pmCopy);
  // A system colour, width 3 and a style that survives at that width: CreatePen turns dashed and
  // dotted styles into solid ones when the pen is wider than one pixel, but keeps PS_INSIDEFRAME.
  pen.SetColor(clBtnShadow);
  pen.SetWidth(3);
  pen.SetStyle(psInsideFrame);
  LOGPEN lp{};
  ASSERT_EQ(GetObjectA(pen.Handle(), sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnColor, GetSysColor(COLOR_BTNSHADOW)) << "system colours are resolved";
  // LOGPEN keeps the width in a POINT of which GDI uses x alone, so y is not compared.
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_INSIDEFRAME));
  pen.SetStyle(psClear);
  GetObjectA(pen.Handle(), sizeof lp, &lp);
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_NULL));
}

TEST(GraphicsBrush, HandleFollowsStyleAndColor) {
  TBrush brush;
  EXPECT_EQ(brush.Color(), clWhite);
  EXPECT_EQ(brush.Style(), bsSolid);
  struct Case {
    TBrushStyle style;
    UINT lbStyle;
    ULONG_PTR hatch;
  } cases[] = {{bsSolid, BS_SOLID, 0},
               {bsClear, BS_NULL, 0},
               {bsHorizontal, BS_HATCHED, HS_HORIZONTAL},
               {bsBDiagonal, BS_HATCHED, HS_BDIAGONAL},
               {bsDiagCross, BS_HATCHED, HS_DIAGCROSS}};
  for (const Case& c : cases) {
    brush.SetStyle(c.style);
    brush.SetColor(clRed);
    // The style is set a second time because setting the colour can change it: a clear brush turns
    // solid when given a colour. Without this line the bsClear row could end up testing a solid
    // brush.
    brush.SetStyle(c.style);
    LOGBRUSH lb{};
    ASSERT_NE(GetObjectA(brush.Handle(), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, c.lbStyle) << "style " << c.style;
    // Hatch and colour mean something in a LOGBRUSH only for hatched brushes here, so the solid
    // and clear rows compare just the style.
    if (c.lbStyle == BS_HATCHED) {
      EXPECT_EQ(lb.lbHatch, c.hatch) << "style " << c.style;
      EXPECT_EQ(lb.lbColor, 0x0000FFu) << "style " << c.style;
    }
  }
}

// Giving a clear brush a colour turns it solid, since a clear brush has no use for one. Drawing
// code relies on the order: to get a clear brush, set the style after the colour.
TEST(GraphicsBrush, SettingColorOfClearBrushMakesItSolid) {
  TBrush brush;
  brush.SetStyle(bsClear);
  brush.SetColor(clYellow);
  EXPECT_EQ(brush.Style(), bsSolid);
  brush.SetStyle(bsCross);
  brush.SetColor(clRed);
  EXPECT_EQ(brush.Style(), bsCross) << "only a clear brush turns solid";
}

// Brushes and pens of a system colour take the system's new colours once told of the change:
// directly, and through the notice a window receives.
TEST(GraphicsBrush, SystemColourBrushesAndPensFollowAChangeOfTheSystemsColours) {
  const int element = COLOR_BTNFACE;
  const COLORREF saved = GetSysColor(element);
  // The first test colour must differ from the one in force, or the later comparison would pass
  // without anything having changed. If the system already uses 10, 20, 30, then 40, 50, 60 is
  // taken instead.
  const COLORREF first = saved == RGB(10, 20, 30) ? RGB(40, 50, 60) : RGB(10, 20, 30);
  const COLORREF second = RGB(200, 100, 50);
  // The system's colour comes back however the test ends.
  ScopeExit restore([&] {
    // Both steps are needed: setting the colour back restores the desktop, and the notice makes
    // brushes and pens cached with the test colours give way to ones with the real colour.
    SetSysColors(1, &element, &saved);
    GraphicsSystemColorsChanged();
  });
  TBrush brush;
  brush.SetColor(clBtnFace);
  TPen pen;
  pen.SetColor(clBtnFace);
  TBrush other;  // an ordinary colour keeps its object
  other.SetColor(clRed);
  // Asks the brush for its handle at each call instead of keeping one, because the handle is
  // replaced when the system's colours change.
  auto brushColour = [&] {
    LOGBRUSH lb{};
    EXPECT_NE(GetObjectA(brush.Handle(), sizeof lb, &lb), 0);
    return lb.lbColor;
  };
  auto penColour = [&] {
    LOGPEN lp{};
    EXPECT_NE(GetObjectA(pen.Handle(), sizeof lp, &lp), 0);
    return lp.lopnColor;
  };
  EXPECT_EQ(brushColour(), saved);
  HBRUSH red = other.Handle();

  SetSysColors(1, &element, &first);
  // A cached brush keeps the colour it was made with. Changing the system's colour alone is not
  // enough; the graphics code has to be told, which the next line does.
  EXPECT_EQ(brushColour(), saved) << "made before the change";
  GraphicsSystemColorsChanged();
  EXPECT_EQ(brushColour(), first);
  EXPECT_EQ(penColour(), first);
  // The notice must drop only what depends on a system colour. A plain red brush keeps its very
  // handle.
  EXPECT_EQ(other.Handle(), red);

  SetSysColors(1, &element, &second);
  {
    // The form is there only to receive the message. Perform hands the message straight to the
    // form's own handling and returns when it is done, with no message loop, and the smart pointer
    // frees the form at the end of the block.
    TObjectPtr<TForm> form(TForm::CreateNew(nullptr));
    form->Perform(WM_SYSCOLORCHANGE, 0, 0);
  }
  EXPECT_EQ(brushColour(), second) << "a window's notice of the change";
  EXPECT_EQ(penColour(), second);

  // Going back through the same path shows that a third change is followed too. The scope guard
  // repeats these two calls at the end, which then sets the colour that is already in force.
  SetSysColors(1, &element, &saved);
  GraphicsSystemColorsChanged();
  EXPECT_EQ(brushColour(), saved);
}

// =======================================================================================
// Canvas on a bitmap
// =======================================================================================

class CanvasOnBitmap : public ::testing::Test {
protected:
  // Each test gets a fresh white bitmap of 100 by 60. White serves as the empty colour, so any
  // other value counts as ink in the two counters below.
  void SetUp() override { makeWhite(bmp, 100, 60); }
  TCanvas* canvas() { return bmp.Canvas(); }
  // Pixels inside r that are not white, and whether any non-white pixel lies outside r.
  int inkInside(const TRect& r) {
    // Right and bottom are outside the rect, as in GDI, and each comparison adds 1 or 0. The rect
    // must lie within the bitmap, as the loops do not clip it.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += pixelOf(bmp, x, y) != 0xFFFFFF;
    return n;
  }
  // Walks the whole bitmap and skips the pixels inside r, so a result of 0 proves that a drawing
  // call stayed within the rect.
  int inkOutside(const TRect& r) {
    int n = 0;
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x)
        if (!(x >= r.left && x < r.right && y >= r.top && y < r.bottom)) n += pixelOf(bmp, x, y) != 0xFFFFFF;
    return n;
  }
  TBitmap bmp;
};

TEST_F(CanvasOnBitmap, FillRectPaintsTheBrushColourInsideTheRectOnly) {
  canvas()->Brush()->SetColor(clRed);
  // The rect covers x from 10 to 29 and y from 10 to 19. The checks below take the first and last
  // pixel inside and their neighbours just outside, where an error of one pixel would show.
  canvas()->FillRect(Rect(10, 10, 30, 20));
  EXPECT_TRUE(PixelIs(bmp, 10, 10, 0x0000FF));
  EXPECT_TRUE(PixelIs(bmp, 29, 19, 0x0000FF));
  EXPECT_TRUE(PixelIs(bmp, 30, 19, 0xFFFFFF)) << "the right edge is outside";
  EXPECT_TRUE(PixelIs(bmp, 29, 20, 0xFFFFFF)) << "the bottom edge is outside";
  EXPECT_EQ(inkOutside(Rect(10, 10, 30, 20)), 0);

  canvas()->Brush()->SetColor(clBtnFace);
  canvas()->FillRect(Rect(0, 0, 5, 5));
  EXPECT_TRUE(PixelIs(bmp, 2, 2, GetSysColor(COLOR_BTNFACE)));

  canvas()->Brush()->SetStyle(bsClear);
  canvas()->FillRect(Rect(50, 40, 60, 50));
  EXPECT_TRUE(PixelIs(bmp, 55, 45, 0xFFFFFF)) << "a clear brush paints nothing";
}

TEST_F(CanvasOnBitmap, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  canvas()->Pen()->SetColor(clBlue);
  canvas()->Brush()->SetColor(clYellow);
  // Right and bottom are exclusive for the outline as well, so the last column of the blue frame
  // is 39 and the last row 29, and (40, 30) stays white.
  canvas()->Rectangle(10, 10, 40, 30);
  EXPECT_TRUE(PixelIs(bmp, 10, 10, 0xFF0000));
  EXPECT_TRUE(PixelIs(bmp, 39, 29, 0xFF0000));
  EXPECT_TRUE(PixelIs(bmp, 25, 10, 0xFF0000));
  EXPECT_TRUE(PixelIs(bmp, 20, 20, 0x00FFFF));
  EXPECT_TRUE(PixelIs(bmp, 40, 30, 0xFFFFFF));

  // A pen of width 3 is centred on the edge at x = 50 and covers 49 to 51. Column 51 tells it from
  // a pen of width 1, which would leave that column white.
  canvas()->Pen()->SetWidth(3);
  canvas()->Brush()->SetStyle(bsClear);
  canvas()->Rectangle(Rect(50, 10, 80, 40));
  EXPECT_TRUE(PixelIs(bmp, 51, 25, 0xFF0000)) << "a wider pen draws a thicker edge";
  EXPECT_TRUE(PixelIs(bmp, 65, 25, 0xFFFFFF)) << "a clear brush leaves the inside";
}

TEST_F(CanvasOnBitmap, LineToDrawsFromThePenPositionAndMovesIt) {
  canvas()->Pen()->SetColor(clRed);
  canvas()->MoveTo(0, 5);
  canvas()->LineTo(50, 5);
  for (int x = 0; x < 50; ++x) ASSERT_TRUE(PixelIs(bmp, x, 5, 0x0000FF));
  EXPECT_TRUE(PixelIs(bmp, 50, 5, 0xFFFFFF)) << "the end point is not drawn";
  TPoint p = canvas()->PenPos();
  EXPECT_EQ(p.x, 50);
  EXPECT_EQ(p.y, 5);
  // This line starts at (50, 5), the point the first line stopped short of. The pen position has
  // to carry over between calls, or the vertical line would start somewhere else.
  canvas()->LineTo(50, 30);
  EXPECT_TRUE(PixelIs(bmp, 50, 20, 0x0000FF)) << "the next line starts where the last ended";
  // One check lies on each leg of the bend at (90, 50), so a polyline that drew only its first
  // segment would fail.
  canvas()->Polyline({Point(60, 50), Point(90, 50), Point(90, 55)});
  EXPECT_TRUE(PixelIs(bmp, 75, 50, 0x0000FF));
  EXPECT_TRUE(PixelIs(bmp, 90, 52, 0x0000FF));
}

TEST_F(CanvasOnBitmap, PenModesCombineWithTheBackground) {
  canvas()->Brush()->SetColor(clRed);
  canvas()->FillRect(Rect(0, 0, 100, 10));
  // pmNot ignores the pen's colour and inverts what is there: red 0x0000FF becomes 0xFFFF00.
  canvas()->Pen()->SetMode(pmNot);
  canvas()->MoveTo(0, 5);
  canvas()->LineTo(100, 5);
  EXPECT_TRUE(PixelIs(bmp, 10, 5, 0xFFFF00)) << "pmNot inverts red to aqua";
  // Red xor white is 0x0000FF ^ 0xFFFFFF = 0xFFFF00, and the same again gives 0x0000FF. That is
  // why one line can be drawn and later removed with the same call.
  canvas()->Pen()->SetMode(pmXor);
  canvas()->Pen()->SetColor(clWhite);
  canvas()->MoveTo(0, 2);
  canvas()->LineTo(100, 2);
  // The pen has moved to the end of the first line, so it must go back to the start for the second
  // pass to cover the same pixels.
  canvas()->MoveTo(0, 2);
  canvas()->LineTo(100, 2);
  EXPECT_TRUE(PixelIs(bmp, 10, 2, 0x0000FF)) << "xor twice restores";
}

TEST_F(CanvasOnBitmap, ShapesFillTheirInside) {
  canvas()->Pen()->SetColor(clBlack);
  canvas()->Brush()->SetColor(clLime);
  // The slanted side runs along x + y = 50. (15, 15) adds up to 30 and is inside, (35, 35) adds up
  // to 70 and is outside though still within the bounding box.
  canvas()->Polygon({Point(10, 10), Point(40, 10), Point(10, 40)});
  EXPECT_TRUE(PixelIs(bmp, 15, 15, 0x00FF00));
  EXPECT_TRUE(PixelIs(bmp, 35, 35, 0xFFFFFF)) << "outside the triangle";
  // The ellipse fits the box from (50, 10) to (90, 50) with its centre at (70, 30). A pixel next
  // to the box's corner shows that the box itself was not filled.
  canvas()->Ellipse(50, 10, 90, 50);
  EXPECT_TRUE(PixelIs(bmp, 70, 30, 0x00FF00));
  EXPECT_TRUE(PixelIs(bmp, 51, 11, 0xFFFFFF)) << "the ellipse's corner is outside it";
}

TEST_F(CanvasOnBitmap, FloodFillFillsSurfaceOrUpToBorder) {
  canvas()->Pen()->SetColor(clRed);
  // The outline is drawn with a clear brush so that the inside stays white for the fill to work
  // on. The next SetColor turns the brush solid again, so no style has to be set for FloodFill.
  canvas()->Brush()->SetStyle(bsClear);
  canvas()->Rectangle(10, 10, 30, 30);
  canvas()->Brush()->SetColor(clBlue);
  // With fsBorder the colour named is the one to stop at, and the fill runs over whatever else it
  // meets. With fsSurface further down it is the colour to replace, and the fill stops at anything
  // different.
  canvas()->FloodFill(20, 20, clRed, fsBorder);
  EXPECT_TRUE(PixelIs(bmp, 20, 20, 0xFF0000));
  EXPECT_TRUE(PixelIs(bmp, 10, 20, 0x0000FF)) << "the border stays";
  EXPECT_TRUE(PixelIs(bmp, 5, 5, 0xFFFFFF)) << "outside the border stays";
  canvas()->Brush()->SetColor(clYellow);
  canvas()->FloodFill(5, 5, clWhite, fsSurface);
  EXPECT_TRUE(PixelIs(bmp, 5, 5, 0x00FFFF));
  EXPECT_TRUE(PixelIs(bmp, 20, 20, 0xFF0000)) << "a surface fill stops at other colours";
}

// Reading gives back a plain RGB value and not the constant written: clBtnShadow comes back as the
// colour Windows has for it at present. The pixel between the two shows that neither write spread
// to its neighbour.
TEST_F(CanvasOnBitmap, PixelsReadWhatWasWritten) {
  canvas()->SetPixels(3, 4, clFuchsia);
  canvas()->SetPixels(5, 4, clBtnShadow);
  EXPECT_EQ(static_cast<uint32_t>(canvas()->Pixels(3, 4)), 0xFF00FFu);
  EXPECT_EQ(static_cast<uint32_t>(canvas()->Pixels(5, 4)), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(static_cast<uint32_t>(canvas()->Pixels(4, 4)), 0xFFFFFFu);
}

TEST_F(CanvasOnBitmap, TextOutDrawsInTheFontColourWithinItsExtent) {
  canvas()->Font()->SetColor(clBlack);
  // A clear brush keeps the text background from being painted, so that the ink counted below
  // consists of glyph pixels alone.
  canvas()->Brush()->SetStyle(bsClear);
  TSize extent = canvas()->TextExtent("Hello");
  canvas()->TextOut(5, 5, "Hello");
  TRect box = Rect(5, 5, 5 + extent.cx, 5 + extent.cy);
  EXPECT_GT(inkInside(box), 15) << "glyphs are drawn";
  EXPECT_EQ(inkOutside(box), 0) << "nothing is drawn outside the text's extent";
  EXPECT_TRUE(PixelIs(bmp, box.right - 1, box.top, 0xFFFFFF)) << "a clear brush leaves the background";
  TPoint p = canvas()->PenPos();
  // TextOut leaves the pen at 5 plus the measured width, so a caller can print the next piece of
  // text from PenPos without measuring again.
  EXPECT_EQ(p.x, 5 + extent.cx) << "the pen ends after the text";

  // The colour also turns the clear brush solid. The pixel checked afterwards is the top right one
  // of the text's box, which this text leaves to the background colour.
  canvas()->Brush()->SetColor(clYellow);
  canvas()->TextOut(5, 30, "Hi");
  TSize hi = canvas()->TextExtent("Hi");
  EXPECT_TRUE(PixelIs(bmp, 5 + hi.cx - 1, 30, 0x00FFFF)) << "a solid brush paints the text background";
}

TEST_F(CanvasOnBitmap, TextRectClipsToTheRect) {
  canvas()->Font()->SetColor(clBlack);
  canvas()->Brush()->SetColor(clAqua);
  // Ten wide letters need far more than the 20 pixels of the rect, so the text would run out on
  // the right if it were not clipped.
  canvas()->TextRect(Rect(10, 10, 30, 30), 10, 10, "WWWWWWWWWW");
  EXPECT_EQ(inkOutside(Rect(10, 10, 30, 30)), 0) << "the text is clipped";
  EXPECT_TRUE(PixelIs(bmp, 29, 29, 0xFFFF00)) << "the rect is filled with the brush";
  // Filling the rect alone would satisfy the two checks above. Counting the black pixels proves
  // that part of the text was drawn as well.
  int black = 0;
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 30; ++x) black += pixelOf(bmp, x, y) == 0;
  EXPECT_GT(black, 10);
}

TEST(GraphicsCanvasText, TextExtentIsSaneForBitmapAndOutlineFonts) {
  TBitmap bmp;  // an empty bitmap's canvas still measures
  TCanvas* c = bmp.Canvas();
  // One bitmap font and one outline font, which Windows scales in different ways. The limits are
  // ranges because the exact widths depend on the fonts installed; at 96 ppi 8 points is a
  // character height of 11 pixels and 20 points one of 27, before leading is added.
  for (const char* face : {"MS Sans Serif", "Arial"}) {
    c->Font()->SetName(face);
    c->Font()->SetSize(8);
    TSize narrow = c->TextExtent("Hello World");
    EXPECT_GE(narrow.cy, 10) << face;
    EXPECT_LE(narrow.cy, 18) << face;
    EXPECT_GE(narrow.cx, 40) << face;
    EXPECT_LE(narrow.cx, 90) << face;
    EXPECT_GT(c->TextWidth("WWWW"), c->TextWidth("iiii")) << face << " is proportional";
    EXPECT_EQ(c->TextWidth(""), 0) << face;
    c->Font()->SetSize(20);
    TSize large = c->TextExtent("Hello World");
    EXPECT_GE(large.cy, 24) << face;
    EXPECT_LE(large.cy, 40) << face;
    // From 8 to 20 points the text should grow about 2.5 times in width. Asking for more than 1.5
    // times allows for rounding but catches a font that kept its old size.
    EXPECT_GT(large.cx, narrow.cx * 3 / 2) << face;
    EXPECT_EQ(c->TextHeight("Hello World"), large.cy) << face;
  }
}

TEST_F(CanvasOnBitmap, CopyRectCopiesAndStretches) {
  TBitmap source;
  makeWhite(source, 10, 10);
  source.Canvas()->Brush()->SetColor(clRed);
  source.Canvas()->FillRect(Rect(0, 0, 5, 10));
  // Ten source columns are spread over twenty, so the five red ones cover x from 0 to 9 and the
  // white half begins at 10. Both sides of that edge are checked.
  canvas()->CopyRect(Rect(0, 0, 20, 20), source.Canvas(), Rect(0, 0, 10, 10));
  EXPECT_TRUE(PixelIs(bmp, 9, 19, 0x0000FF)) << "left half red, doubled";
  EXPECT_TRUE(PixelIs(bmp, 10, 0, 0xFFFFFF));
  EXPECT_TRUE(PixelIs(bmp, 19, 19, 0xFFFFFF));
  // The copy mode stays with the canvas until it is set again. cmNotSrcCopy inverts the source
  // while copying, so red 0x0000FF arrives as 0xFFFF00.
  canvas()->SetCopyMode(cmNotSrcCopy);
  canvas()->CopyRect(Rect(30, 0, 40, 10), source.Canvas(), Rect(0, 0, 10, 10));
  EXPECT_TRUE(PixelIs(bmp, 31, 1, 0xFFFF00)) << "the copy mode applies";
}

TEST_F(CanvasOnBitmap, BrushCopyPaintsTheBrushWhereTheBitmapHasTheColour) {
  TBitmap source;
  makeWhite(source, 10, 10);
  source.Canvas()->Brush()->SetColor(clRed);
  source.Canvas()->FillRect(Rect(0, 0, 5, 10));
  canvas()->Brush()->SetColor(clGreen);
  // The last argument names the source colour to replace. The white right half takes the brush's
  // green, while the red left half is copied as it is.
  canvas()->BrushCopy(Rect(0, 0, 10, 10), &source, Rect(0, 0, 10, 10), clWhite);
  EXPECT_TRUE(PixelIs(bmp, 2, 2, 0x0000FF)) << "other colours are copied";
  EXPECT_TRUE(PixelIs(bmp, 7, 7, 0x008000)) << "the colour is replaced by the brush";
}

TEST_F(CanvasOnBitmap, DrawingFiresCanvasAndBitmapEvents) {
  EventCounter canvasEvents, bitmapEvents;
  // These handlers take the place of the ones the bitmap put on its own canvas, which cuts the
  // bitmap off from its drawing events. That is why the second half of the test uses another
  // bitmap.
  canvas()->SetOnChange(canvasEvents.onChange());
  canvas()->SetOnChanging(canvasEvents.onChanging());
  TCanvas* c = canvas();
  c->FillRect(Rect(0, 0, 5, 5));
  c->TextOut(0, 0, "x");
  // One notice before and one after for each drawing call: a FillRect and a TextOut make two of
  // each.
  EXPECT_EQ(canvasEvents.changings, 2);
  EXPECT_EQ(canvasEvents.changes, 2);
  // The bitmap's own canvas reports to the bitmap (a fresh one, whose wiring is untouched).
  TBitmap other;
  makeWhite(other, 10, 10);
  // Wired after makeWhite, so that filling the background is not counted and the single LineTo
  // gives exactly one change.
  other.SetOnChange(bitmapEvents.onChange());
  other.Canvas()->LineTo(5, 5);
  EXPECT_EQ(bitmapEvents.changes, 1);
  EXPECT_TRUE(other.Modified());
}

// A canvas that was given no device context has nowhere to draw. It must say so with an exception,
// because GDI calls on a null context fail quietly and the drawing would just be missing.
TEST(GraphicsCanvas, CanvasWithoutDeviceContextRefusesToDraw) {
  TCanvas canvas;
  try {
    canvas.FillRect(Rect(0, 0, 1, 1));
    FAIL() << "expected EInvalidOperation";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Canvas does not allow drawing");
  }
}

TEST(GraphicsCanvas, SelectsObjectsOnDemandAndGivesThemBackWhenTheyChangeOrTheDCGoes) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(GetDC(nullptr), 20, 20);
  // The former bitmap is kept because it has to go back into the DC before target is deleted; GDI
  // does not delete a bitmap that is still selected.
  HGDIOBJ oldBitmap = SelectObject(dc, target);
  HGDIOBJ stockFont = GetCurrentObject(dc, OBJ_FONT);
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    // Taking a DC makes only the handle valid. Font, pen and brush are selected when a drawing
    // call needs them, and each has its own flag in State.
    EXPECT_EQ(canvas.State(), TCanvasStates{csHandleValid}) << "nothing is selected before it is needed";
    canvas.TextOut(0, 0, "x");
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), canvas.Font()->Handle());
    EXPECT_TRUE(canvas.State().Contains(csFontValid));

    HFONT before = canvas.Font()->Handle();
    // Changing the size gives up the old GDI font. It must leave the DC first, since deleting a
    // selected object would leave the DC with a dead one; the flag is cleared so that the next
    // TextOut selects the new font.
    canvas.Font()->SetSize(20);
    EXPECT_NE(GetCurrentObject(dc, OBJ_FONT), before) << "a changing font is deselected first";
    EXPECT_FALSE(canvas.State().Contains(csFontValid));
    canvas.TextOut(0, 0, "x");
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), canvas.Font()->Handle());

    canvas.Brush()->SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), canvas.Brush()->Handle());

    // Letting go of the DC puts its own objects back. The DC belongs to the test and outlives the
    // canvas, so it must not keep objects that are deleted along with the canvas.
    canvas.SetHandle(nullptr);
    EXPECT_FALSE(canvas.HandleAllocated());
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), stockFont) << "the DC gets its stock font back";
    EXPECT_NE(GetCurrentObject(dc, OBJ_BRUSH), canvas.Brush()->Handle());
  }
  // The order matters: put the old bitmap back, delete the now free target, then delete the DC.
  SelectObject(dc, oldBitmap);
  DeleteObject(target);
  DeleteDC(dc);
}

namespace {
// Reports through the thread's exit code: 1 if the canvas could be locked, 0 if not. It tries
// instead of waiting, because the test waits for this thread and a blocking Lock would leave both
// stuck. The lock is given back by the thread that took it.
DWORD WINAPI tryLockFromOtherThread(LPVOID param) {
  auto* canvas = static_cast<TCanvas*>(param);
  if (!canvas->TryLock()) return 0;
  canvas->Unlock();
  return 1;
}
}  // namespace

TEST(GraphicsCanvas, LockExcludesOtherThreadsAndCountsNesting) {
  TCanvas canvas;
  // The second Lock from the same thread returns at once and only raises the count. Because of
  // this nesting the lock can be tested only from another thread.
  canvas.Lock();
  canvas.Lock();
  EXPECT_EQ(canvas.LockCount(), 2);
  HANDLE thread = CreateThread(nullptr, 0, tryLockFromOtherThread, &canvas, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  // Starts at 2, which the thread function does not return, so an exit code that was never fetched
  // cannot pass for a result.
  DWORD locked = 2;
  GetExitCodeThread(thread, &locked);
  CloseHandle(thread);
  EXPECT_EQ(locked, 0u) << "another thread cannot take a locked canvas";
  // One Unlock for each Lock: after the first the count is still 1 and the canvas would still be
  // held.
  canvas.Unlock();
  canvas.Unlock();
  EXPECT_EQ(canvas.LockCount(), 0);
  thread = CreateThread(nullptr, 0, tryLockFromOtherThread, &canvas, 0, nullptr);
  WaitForSingleObject(thread, INFINITE);
  GetExitCodeThread(thread, &locked);
  CloseHandle(thread);
  EXPECT_EQ(locked, 1u) << "an unlocked canvas can be taken";
}

// =======================================================================================
// Bitmaps
// =======================================================================================

TEST(GraphicsBitmap, NewAreasAreWhiteAndResizingKeepsTheTopLeft) {
  // Black and white exist in all these formats, so the same checks serve from one bit up to 32
  // bits per pixel.
  for (TPixelFormat format : {pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit}) {
    TBitmap bmp;
    bmp.SetPixelFormat(format);
    bmp.SetSize(10, 10);
    EXPECT_TRUE(PixelIs(bmp, 5, 5, 0xFFFFFF)) << "format " << format;
    bmp.Canvas()->Brush()->SetColor(clBlack);
    bmp.Canvas()->FillRect(Rect(0, 0, 10, 10));
    // Growing from 10 by 10 to 20 by 15 must keep the old pixels, of which (9, 9) is the last, and
    // fill the new strip, of which (15, 12) is a part, with white instead of leaving it undefined.
    bmp.SetSize(20, 15);
    EXPECT_EQ(bmp.PixelFormat(), format);
    EXPECT_TRUE(PixelIs(bmp, 9, 9, 0x000000)) << "format " << format;
    EXPECT_TRUE(PixelIs(bmp, 15, 12, 0xFFFFFF)) << "format " << format;
  }
}

// Each row gives the format, the kind of bitmap it leads to and what red turns into. Only pfDevice
// is a device-dependent bitmap. One bit per pixel has no red, so the pixel becomes black, while 15
// and 16 bits still hold pure red exactly.
TEST(GraphicsBitmap, PixelFormatConversionKeepsColoursTheFormatCanHold) {
  struct Case {
    TPixelFormat format;
    TBitmapHandleType type;
    uint32_t red;  // what pure red becomes
  } cases[] = {{pfDevice, bmDDB, 0x0000FF}, {pf4bit, bmDIB, 0x0000FF},  {pf8bit, bmDIB, 0x0000FF},
               {pf15bit, bmDIB, 0x0000FF},  {pf16bit, bmDIB, 0x0000FF}, {pf24bit, bmDIB, 0x0000FF},
               {pf32bit, bmDIB, 0x0000FF},  {pf1bit, bmDIB, 0x000000}};
  for (const Case& c : cases) {
    TBitmap bmp;
    makeWhite(bmp, 8, 8);
    bmp.Canvas()->SetPixels(2, 2, clRed);
    bmp.SetPixelFormat(c.format);
    EXPECT_EQ(bmp.PixelFormat(), c.format);
    EXPECT_EQ(bmp.HandleType(), c.type) << "format " << c.format;
    EXPECT_TRUE(PixelIs(bmp, 2, 2, c.red)) << "format " << c.format;
    EXPECT_TRUE(PixelIs(bmp, 5, 5, 0xFFFFFF)) << "format " << c.format;
  }
}

TEST(GraphicsBitmap, MonochromeTurnsTheImageBlackAndWhite) {
  TBitmap bmp;
  makeWhite(bmp, 8, 8);
  bmp.Canvas()->SetPixels(1, 1, clRed);
  // Unlike pf1bit, which gives a DIB, this makes a device-dependent bitmap of one bit per pixel.
  // Red counts as dark and turns black.
  bmp.SetMonochrome(true);
  EXPECT_TRUE(bmp.Monochrome());
  EXPECT_EQ(bmp.HandleType(), bmDDB);
  EXPECT_TRUE(PixelIs(bmp, 1, 1, 0x000000));
  EXPECT_TRUE(PixelIs(bmp, 4, 4, 0xFFFFFF));
  BITMAP info{};
  GetObjectA(bmp.Handle(), sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
}

TEST(GraphicsBitmap, ScanLineWritesShowInPixelsAndRowsRunBottomUp) {
  TBitmap bmp;
  // A row of 16 pixels at three bytes each takes 48 bytes, already a multiple of four, so no
  // padding enters the distance checked below.
  makeWhite(bmp, 16, 8, pf24bit);
  auto* row3 = static_cast<uint8_t*>(bmp.ScanLine(3));
  // Pixel 5 starts at byte 15. Memory holds blue, green, red in that order, so 0x11, 0x22, 0x33
  // read back as 0x112233 in GDI's order.
  row3[5 * 3] = 0x11;      // blue
  row3[5 * 3 + 1] = 0x22;  // green
  row3[5 * 3 + 2] = 0x33;  // red
  EXPECT_TRUE(PixelIs(bmp, 5, 3, 0x112233));
  auto* row0 = static_cast<uint8_t*>(bmp.ScanLine(0));
  auto* row1 = static_cast<uint8_t*>(bmp.ScanLine(1));
  // Row 0 lies 48 bytes above row 1. Code that walks down the image by pointer has to subtract the
  // row length, or ask for each ScanLine.
  EXPECT_EQ(row0 - row1, 48) << "rows are bottom-up, 48 bytes apart";

  TBitmap wide;
  makeWhite(wide, 4, 4, pf32bit);
  // Read as a 32-bit number a pixel is red, green, blue from the top: 80, 40, 20. GDI's order is
  // the reverse, which gives 0x204080.
  static_cast<uint32_t*>(wide.ScanLine(2))[1] = 0x00804020;  // 0x00RRGGBB
  EXPECT_TRUE(PixelIs(wide, 1, 2, 0x204080));

  // The bitmap has 8 rows, so 0 to 7 are valid. An index outside must raise, because the caller
  // writes through the returned pointer.
  EXPECT_THROW(bmp.ScanLine(8), EInvalidGraphicOperation);
  EXPECT_THROW(bmp.ScanLine(-1), EInvalidGraphicOperation);

  TBitmap device;
  makeWhite(device, 4, 4, pfDevice);
  // Merely asking for a scan line turns a device bitmap into a DIB, since only a DIB has its
  // pixels in memory the program can reach. The handle type checked next is the lasting effect.
  ASSERT_NE(device.ScanLine(0), nullptr);
  EXPECT_EQ(device.HandleType(), bmDIB) << "scan lines need a DIB";
}

TEST(GraphicsBitmap, SavedBmpLoadsBackWithSamePixelsAndFormat) {
  for (TPixelFormat format : {pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfDevice}) {
    TBitmap bmp;
    // A width of 13 leaves rows that do not end on four bytes: at 24 bits 39 bytes are padded to
    // 40, at 8 bits 13 to 16. Wrong padding would slant the loaded image.
    makeWhite(bmp, 13, 7, pf24bit);
    bmp.Canvas()->Brush()->SetColor(clBlack);
    bmp.Canvas()->FillRect(Rect(0, 0, 6, 3));
    bmp.Canvas()->SetPixels(12, 6, clBlack);
    // Left out for one bit per pixel, where the image holds black and white alone.
    if (format != pf1bit) bmp.Canvas()->SetPixels(8, 4, clRed);
    bmp.SetPixelFormat(format);
    TMemoryStream stream;
    bmp.SaveToStream(&stream);
    std::vector<uint8_t> bytes = bytesOf(stream);
    // 54 bytes are the file header of 14 and the info header of 40, so a longer file has at least
    // something after them.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The size in the header is stored low byte first at offset 2 and must match the number of
    // bytes written.
    uint32_t fileSize = bytes[2] | bytes[3] << 8 | bytes[4] << 16 | bytes[5] << 24;
    EXPECT_EQ(fileSize, bytes.size()) << "format " << format;

    stream.SetPosition(0);
    TBitmap loaded;
    loaded.LoadFromStream(&stream);
    EXPECT_EQ(stream.Position(), stream.Size()) << "the whole bitmap is read";
    EXPECT_EQ(loaded.Width(), 13);
    EXPECT_EQ(loaded.Height(), 7);
    // A device bitmap has no file format of its own and is written with 24 bits per pixel, so it
    // comes back as pf24bit.
    EXPECT_EQ(loaded.PixelFormat(), format == pfDevice ? pf24bit : format) << "format " << format;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(pixelOf(loaded, x, y), pixelOf(bmp, x, y)) << format << " at " << x << "," << y;
  }
}

TEST(GraphicsBitmap, LoadsBitmapsOfOtherWriters) {
  // 8-bit, run-length encoded, written by another program: red left half, blue right half.
  TBitmap rle;
  // Run-length encoding is a compression this test can only read from a fixture. The format stays
  // pf8bit after loading, with one red and one blue pixel taken from either half.
  rle.LoadFromFile(FixturePath("gui/rle8.bmp"));
  EXPECT_EQ(rle.Width(), 24);
  EXPECT_EQ(rle.Height(), 12);
  EXPECT_EQ(rle.PixelFormat(), pf8bit);
  EXPECT_TRUE(PixelIs(rle, 3, 3, 0x0000FF));
  EXPECT_TRUE(PixelIs(rle, 20, 10, 0xFF0000));

  // A top-down 24-bit bitmap made by hand: 2 x 2, top row red/green, bottom row blue/white.
  std::vector<uint8_t> file = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                               40, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF,  // width 2, height -2
                               1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 255, 0, 255, 0, 0, 0,          // top row: red, green, padding
                               255, 0, 0, 255, 255, 255, 0, 0};     // bottom row: blue, white, padding
  // Each row is two pixels of three bytes plus two of padding, 8 bytes in all, so the pixels take
  // 16 bytes and the file 54 + 16 = 70, the size given in its header.
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), static_cast<Integer>(file.size()));
  stream.SetPosition(0);
  TBitmap topDown;
  topDown.LoadFromStream(&stream);
  EXPECT_TRUE(PixelIs(topDown, 0, 0, 0x0000FF));
  EXPECT_TRUE(PixelIs(topDown, 1, 0, 0x00FF00));
  EXPECT_TRUE(PixelIs(topDown, 0, 1, 0xFF0000));
  EXPECT_TRUE(PixelIs(topDown, 1, 1, 0xFFFFFF));
  EXPECT_EQ(static_cast<uint8_t*>(topDown.ScanLine(0))[2], 255) << "rows are stored bottom-up after loading";
}

TEST(GraphicsBitmap, CorruptBmpStreamsRaiseEInvalidGraphic) {
  TBitmap good;
  makeWhite(good, 5, 5);
  TMemoryStream original;
  good.SaveToStream(&original);
  std::vector<uint8_t> bytes = bytesOf(original);

  // Works on a copy of the good file, so each case differs from a valid bitmap in one place and
  // the exception can only come from that place.
  auto withByte = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = bytes;
    b[at] = value;
    return b;
  };
  // Offsets into the file: 0 is the signature, 13 the top byte of the pixel offset, 14 the size of
  // the info header, 18 the low byte of the width, 28 the bits per pixel and 30 the compression.
  // The width is 5, so clearing its low byte makes it 0; 0x40 at 13 moves the pixel offset beyond
  // a billion.
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  } cases[] = {
      {"wrong signature", withByte(0, 'X')},
      {"file header only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 14)},
      {"pixels cut short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 10)},
      {"unknown header size", withByte(14, 41)},
      {"zero width", withByte(18, 0)},
      {"7 bits per pixel", withByte(28, 7)},
      {"unknown compression", withByte(30, 9)},
      {"pixel offset past the end", withByte(13, 0x40)},
      {"text", {'n', 'o', 't', ' ', 'a', ' ', 'b', 'i', 't', 'm', 'a', 'p', '!', '!', '!', '!', '!', '!'}},
  };
  for (const Case& c : cases) {
    TMemoryStream stream;
    stream.WriteBuffer(c.data.data(), static_cast<Integer>(c.data.size()));
    stream.SetPosition(0);
    TBitmap bmp;
    try {
      bmp.LoadFromStream(&stream);
      // ADD_FAILURE records the problem and goes on, so the remaining cases still run. FAIL would
      // leave the whole test at the first one.
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), "Bitmap image is not valid") << c.what;
    }
  }
}

// No data and no image correspond to each other in both directions. Loading nothing clears the
// four by four image that was there instead of raising, and saving an empty bitmap writes not even
// a header.
TEST(GraphicsBitmap, EmptyStreamGivesEmptyBitmapAndEmptyBitmapWritesNothing) {
  TBitmap bmp;
  makeWhite(bmp, 4, 4);
  TMemoryStream empty;
  bmp.LoadFromStream(&empty);
  EXPECT_TRUE(bmp.Empty());
  TMemoryStream out;
  bmp.SaveToStream(&out);
  EXPECT_EQ(out.Size(), 0);
}

// Two bitmaps lie one after the other in a stream, the second with a palette. The second load can
// succeed only if the first read its own bytes and not one more, which matters wherever an image
// is embedded among other data.
TEST(GraphicsBitmap, LoadingStopsAtTheEndOfTheBitmap) {
  TBitmap red, blue;
  makeWhite(red, 3, 3);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(Rect(0, 0, 3, 3));
  makeWhite(blue, 5, 2, pf8bit);
  blue.Canvas()->Brush()->SetColor(clBlue);
  blue.Canvas()->FillRect(Rect(0, 0, 5, 2));
  TMemoryStream stream;
  red.SaveToStream(&stream);
  blue.SaveToStream(&stream);
  stream.SetPosition(0);
  TBitmap first, second;
  first.LoadFromStream(&stream);
  second.LoadFromStream(&stream);
  EXPECT_EQ(first.Width(), 3);
  EXPECT_TRUE(PixelIs(first, 1, 1, 0x0000FF));
  EXPECT_EQ(second.Width(), 5);
  EXPECT_TRUE(PixelIs(second, 4, 1, 0xFF0000));
}

TEST(GraphicsBitmap, DataWithSizePrefixRoundTrips) {
  TBitmap bmp;
  makeWhite(bmp, 6, 6);
  bmp.Canvas()->SetPixels(2, 3, clTeal);
  TMemoryStream stream;
  bmp.WriteData(&stream);
  // A known number right behind the data. Reading it back correctly shows that ReadData stopped
  // exactly at the end; a byte too many or too few would give another value.
  Integer marker = 0x7A7A7A7A;
  stream.WriteBuffer(&marker, 4);
  stream.SetPosition(0);
  TBitmap copy;
  copy.ReadData(&stream);
  Integer after = 0;
  stream.ReadBuffer(&after, 4);
  EXPECT_EQ(after, marker) << "ReadData consumes exactly the data written";
  EXPECT_TRUE(PixelIs(copy, 2, 3, 0x808000));
}

// Sprite and scene share no colour, so after a draw each pixel tells whether it came from the
// sprite's background, its square or the scene.
class TransparentDraw : public ::testing::Test {
protected:
  // A 10 x 10 sprite: fuchsia background, blue square at (3,3)-(7,7).
  void SetUp() override {
    makeWhite(sprite, 10, 10);
    sprite.Canvas()->Brush()->SetColor(clFuchsia);
    sprite.Canvas()->FillRect(Rect(0, 0, 10, 10));
    sprite.Canvas()->Brush()->SetColor(clBlue);
    // The square covers 3 to 6 in both directions, which leaves the bottom left corner fuchsia for
    // the automatic transparent colour.
    sprite.Canvas()->FillRect(Rect(3, 3, 7, 7));
    makeWhite(scene, 30, 30);
    scene.Canvas()->Brush()->SetColor(clGreen);
    scene.Canvas()->FillRect(Rect(0, 0, 30, 30));
  }
  TBitmap sprite, scene;
};

TEST_F(TransparentDraw, AutoTransparentColourIsTheBottomLeftPixel) {
  EXPECT_EQ(sprite.TransparentMode(), tmAuto);
  // The result has 0x02 in its top byte above the fuchsia 0xFF00FF, the form the PALETTERGB macro
  // gives, so it must not be compared directly with a plain colour.
  EXPECT_EQ(static_cast<uint32_t>(sprite.TransparentColor()), 0x02FF00FFu);
  // Setting a colour also switches the mode to tmFixed. Going back to tmAuto drops the fixed
  // colour and takes the corner pixel again.
  sprite.SetTransparentColor(clBlue);
  EXPECT_EQ(sprite.TransparentMode(), tmFixed);
  EXPECT_EQ(static_cast<uint32_t>(sprite.TransparentColor()), 0x02FF0000u);
  sprite.SetTransparentMode(tmAuto);
  EXPECT_EQ(static_cast<uint32_t>(sprite.TransparentColor()), 0x02FF00FFu);
}

TEST_F(TransparentDraw, TransparentDrawLeavesTheBackgroundWhereTheColourWas) {
  sprite.SetTransparent(true);
  // Scene pixel (11, 11) falls on sprite pixel (1, 1), which is background, and (15, 15) falls on
  // (5, 5) inside the square.
  scene.Canvas()->Draw(10, 10, &sprite);
  EXPECT_TRUE(PixelIs(scene, 11, 11, 0x008000)) << "the transparent colour shows the scene";
  EXPECT_TRUE(PixelIs(scene, 15, 15, 0xFF0000)) << "the rest of the sprite is drawn";
  EXPECT_TRUE(PixelIs(scene, 25, 25, 0x008000));

  // The roles swap: with blue as the transparent colour the square lets the green scene through,
  // and the fuchsia background is now drawn.
  sprite.SetTransparentColor(clBlue);
  scene.Canvas()->Draw(0, 0, &sprite);
  EXPECT_TRUE(PixelIs(scene, 5, 5, 0x008000)) << "with a fixed colour the square is left out";
  EXPECT_TRUE(PixelIs(scene, 1, 1, 0xFF00FF));
}

TEST_F(TransparentDraw, OpaqueAndStretchedDrawsCoverTheirRect) {
  scene.Canvas()->Draw(0, 0, &sprite);
  EXPECT_TRUE(PixelIs(scene, 1, 1, 0xFF00FF)) << "an opaque draw copies every pixel";
  sprite.SetTransparent(true);
  // The sprite doubles from 10 to 20 pixels. (11, 11) and (25, 25) fall on its background on
  // either side of the square and must show the scene, so the mask has to be stretched together
  // with the image.
  scene.Canvas()->StretchDraw(Rect(10, 10, 30, 30), &sprite);
  EXPECT_TRUE(PixelIs(scene, 11, 11, 0x008000));
  EXPECT_TRUE(PixelIs(scene, 19, 19, 0xFF0000)) << "the square doubled: (16,16)-(24,24)";
  EXPECT_TRUE(PixelIs(scene, 25, 25, 0x008000));
}

TEST_F(TransparentDraw, MaskIsWhiteWhereTheTransparentColourIs) {
  HBITMAP mask = sprite.MaskHandle();
  ASSERT_NE(mask, nullptr);
  BITMAP info{};
  GetObjectA(mask, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  // GetPixel works on a DC, so the mask is selected into a memory DC for reading and taken out
  // again before the DC is deleted.
  HGDIOBJ old = SelectObject(dc, mask);
  EXPECT_EQ(GetPixel(dc, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc, 5, 5), 0x000000u);
  SelectObject(dc, old);
  DeleteDC(dc);

  // Mask turns the sprite itself into a black and white image, using the colour passed in. Here
  // that is blue, so the square is white and the background black, the reverse of MaskHandle's
  // result above.
  sprite.Mask(clBlue);
  EXPECT_TRUE(sprite.Monochrome());
  EXPECT_TRUE(PixelIs(sprite, 5, 5, 0xFFFFFF)) << "the masked colour becomes white";
  EXPECT_TRUE(PixelIs(sprite, 0, 0, 0x000000));
}

TEST(GraphicsBitmap, AssignMakesAnIndependentCopy) {
  TBitmap original;
  makeWhite(original, 8, 8, pf8bit);
  original.Canvas()->SetPixels(1, 1, clRed);
  original.SetTransparentColor(clRed);
  TBitmap copy;
  // Besides the pixels the format and the fixed transparent colour setting come along, so the copy
  // draws like its source.
  copy.Assign(&original);
  EXPECT_EQ(copy.PixelFormat(), pf8bit);
  EXPECT_EQ(copy.TransparentMode(), tmFixed);
  EXPECT_TRUE(PixelIs(copy, 1, 1, 0x0000FF));
  // Drawing on the copy must not show in the original, however the two hold their images right
  // after Assign.
  copy.Canvas()->SetPixels(1, 1, clBlue);
  EXPECT_TRUE(PixelIs(original, 1, 1, 0x0000FF)) << "the original is untouched";
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
  TFont font;
  EXPECT_THROW(copy.Assign(&font), EConvertError);
}

TEST(GraphicsBitmap, DormantAndReleasedHandlesKeepOrHandOverTheImage) {
  TBitmap bmp;
  makeWhite(bmp, 8, 8);
  bmp.Canvas()->SetPixels(3, 3, clRed);
  // Dormant gives up the GDI handle but not the image. Reading a pixel afterwards brings a handle
  // back, in the same pixel format.
  bmp.Dormant();
  EXPECT_FALSE(bmp.HandleAllocated());
  EXPECT_TRUE(PixelIs(bmp, 3, 3, 0x0000FF)) << "a dormant bitmap comes back with its image";
  EXPECT_EQ(bmp.PixelFormat(), pf24bit);

  TBitmap device;
  makeWhite(device, 8, 8, pfDevice);
  device.Canvas()->SetPixels(4, 4, clGreen);
  device.Dormant();
  EXPECT_TRUE(PixelIs(device, 4, 4, 0x008000));
  EXPECT_EQ(device.HandleType(), bmDDB) << "a device bitmap comes back as one";

  // The handle, and the duty to delete it, pass to the caller. The bitmap keeps its size of 8 by 8
  // but no longer has an image.
  HBITMAP released = bmp.ReleaseHandle();
  ASSERT_NE(released, nullptr);
  EXPECT_FALSE(bmp.HandleAllocated());
  EXPECT_EQ(bmp.Width(), 8);
  BITMAP info{};
  EXPECT_EQ(GetObjectA(released, sizeof info, &info), static_cast<int>(sizeof(BITMAP))) << "the handle is still valid";
  // The caller's part of the bargain. The bitmap's next use makes a new white image and does not
  // touch the handle that was given away.
  DeleteObject(released);
  EXPECT_TRUE(PixelIs(bmp, 3, 3, 0xFFFFFF)) << "a new white image replaces the released one";
}

TEST(GraphicsBitmap, SetHandleAdoptsABitmap) {
  HDC screen = GetDC(nullptr);
  // Made from the screen's DC so that it has the screen's colours; from a fresh memory DC it would
  // be monochrome. The bitmap does not need the DC afterwards, which is why that can be released
  // at once.
  HBITMAP h = CreateCompatibleBitmap(screen, 12, 9);
  ReleaseDC(nullptr, screen);
  TBitmap bmp;
  bmp.SetHandle(h);
  EXPECT_EQ(bmp.Width(), 12);
  EXPECT_EQ(bmp.Height(), 9);
  EXPECT_EQ(bmp.HandleType(), bmDDB);
  EXPECT_EQ(bmp.Handle(), h);
}

TEST(GraphicsBitmap, LoadsBitmapResourcesAndReportsMissingOnes) {
  TBitmap bmp;
  // Already loaded in a program with windows, so the handle is looked up without loading the
  // library and needs no FreeLibrary.
  HINSTANCE user32 = GetModuleHandleA("user32.dll");
  bmp.LoadFromResourceID(user32, 32759);  // the check box images
  EXPECT_GT(bmp.Width(), 0);
  EXPECT_GT(bmp.Height(), 0);
  try {
    // The program itself has no such resource. The message must name it, since that is the one
    // clue to a misspelt resource name.
    bmp.LoadFromResourceName(GetModuleHandleA(nullptr), "NO_SUCH_BITMAP");
    FAIL() << "expected EResNotFound";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource NO_SUCH_BITMAP not found");
  }
}

TEST(GraphicsBitmap, ClipboardFormatRoundTripCopiesTheImage) {
  TBitmap bmp;
  makeWhite(bmp, 6, 6);
  bmp.Canvas()->SetPixels(2, 2, clMaroon);
  Word format = 0;
  THandle data = 0;
  HPALETTE palette = nullptr;
  bmp.SaveToClipboardFormat(format, data, palette);
  EXPECT_EQ(format, CF_BITMAP);
  TBitmap pasted;
  pasted.LoadFromClipboardFormat(format, data, palette);
  // Deleted before the pixel is read, so the check below also proves that loading made its own
  // copy and does not depend on the clipboard's handle.
  DeleteObject(reinterpret_cast<HBITMAP>(data));
  EXPECT_TRUE(PixelIs(pasted, 2, 2, 0x000080));
  // A bitmap cannot be made from text. The format is refused with the exception used for bad
  // images, whatever the handle is.
  EXPECT_THROW(pasted.LoadFromClipboardFormat(CF_TEXT, 0, nullptr), EInvalidGraphic);
}

TEST(GraphicsBitmap, BrushPatternPaintsTheBitmap) {
  TBitmap pattern;
  makeWhite(pattern, 8, 8);
  pattern.Canvas()->Brush()->SetColor(clRed);
  pattern.Canvas()->FillRect(Rect(0, 0, 4, 8));
  TBitmap bmp;
  makeWhite(bmp, 16, 8);
  bmp.Canvas()->Brush()->SetBitmap(&pattern);
  // The pattern is 8 pixels wide with the left four red. x = 9 falls on column 1 of the second
  // tile and is red again, while x = 5 is in the white half.
  bmp.Canvas()->FillRect(Rect(0, 0, 16, 8));
  EXPECT_TRUE(PixelIs(bmp, 1, 1, 0x0000FF));
  EXPECT_TRUE(PixelIs(bmp, 5, 1, 0xFFFFFF));
  EXPECT_TRUE(PixelIs(bmp, 9, 1, 0x0000FF)) << "the pattern repeats";
  // Takes the pattern off the brush while both bitmaps still exist, so the brush does not end its
  // life referring to it.
  bmp.Canvas()->Brush()->SetBitmap(nullptr);
}

TEST(GraphicsHelpers, PatternBitmapIsASharedCheckerboard) {
  TBitmap* p = AllocPatternBitmap(clWhite, clBlack);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Width(), 8);
  EXPECT_EQ(p->Height(), 8);
  // The second colour lies where x + y is even, at (0, 0) and (1, 1), and the first at (1, 0).
  EXPECT_TRUE(PixelIs(*p, 0, 0, 0x000000));
  EXPECT_TRUE(PixelIs(*p, 1, 0, 0xFFFFFF));
  EXPECT_TRUE(PixelIs(*p, 1, 1, 0x000000));
  // A second request with the same colours returns the same object. The result is therefore not
  // the caller's to delete or draw on, as other users of the pair would be affected.
  EXPECT_EQ(AllocPatternBitmap(clWhite, clBlack), p) << "the same colours share one bitmap";
  EXPECT_NE(AllocPatternBitmap(clBtnFace, clBtnHighlight), p);
}

TEST(GraphicsHelpers, CopyPaletteCopiesEntries) {
  EXPECT_EQ(CopyPalette(nullptr), nullptr);
  TBitmap bmp;
  // Eight bits per pixel, because such a bitmap has a palette to copy.
  makeWhite(bmp, 2, 2, pf8bit);
  HPALETTE copy = CopyPalette(bmp.Palette());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, bmp.Palette());
  PALETTEENTRY a[256], b[256];
  // Only the n entries actually read are compared; the rest of both arrays is uninitialised. The
  // copy is a separate GDI object, which the test deletes itself.
  UINT n = GetPaletteEntries(bmp.Palette(), 0, 256, a);
  EXPECT_EQ(GetPaletteEntries(copy, 0, 256, b), n);
  EXPECT_EQ(std::memcmp(a, b, n * sizeof(PALETTEENTRY)), 0);
  DeleteObject(copy);
}

// =======================================================================================
// Icons
// =======================================================================================

TEST(GraphicsIcon, IconMadeFromATransparentBitmapKeepsItsTransparencyThroughAFile) {
  TBitmap sprite;
  makeWhite(sprite, 32, 32);
  sprite.Canvas()->Brush()->SetColor(clFuchsia);
  sprite.Canvas()->FillRect(Rect(0, 0, 32, 32));
  sprite.Canvas()->Brush()->SetColor(clBlue);
  sprite.Canvas()->FillRect(Rect(8, 8, 24, 24));
  // Set before the icon takes the bitmap, because the icon's mask is made from the transparent
  // colour. Without it the fuchsia would be drawn as part of the icon.
  sprite.SetTransparent(true);
  TIcon icon;
  icon.Assign(&sprite);
  EXPECT_EQ(icon.Width(), 32);
  TMemoryStream stream;
  icon.SaveToStream(&stream);
  stream.SetPosition(0);
  TIcon loaded;
  loaded.LoadFromStream(&stream);
  EXPECT_EQ(loaded.Width(), 32);
  EXPECT_EQ(loaded.Height(), 32);
  TBitmap scene;
  makeWhite(scene, 40, 40);
  scene.Canvas()->Brush()->SetColor(clGreen);
  scene.Canvas()->FillRect(Rect(0, 0, 40, 40));
  // Drawn at (4, 4), so scene pixel (6, 6) shows icon pixel (2, 2) in the background, and (20, 20)
  // shows (16, 16) inside the blue square.
  scene.Canvas()->Draw(4, 4, &loaded);
  EXPECT_TRUE(PixelIs(scene, 6, 6, 0x008000)) << "the transparent colour shows the scene";
  EXPECT_TRUE(PixelIs(scene, 20, 20, 0xFF0000)) << "the rest is drawn";
  EXPECT_TRUE(loaded.Transparent());
}

TEST(GraphicsIcon, LoadsAMultiImageFileAtTheSystemSizeAndWritesItBackUnchanged) {
  TMemoryStream file;
  file.LoadFromFile(FixturePath("gui/sample.ico"));
  TIcon icon;
  icon.LoadFromStream(&file);
  // Out of several images the one of the system's icon size is chosen, so the expectation is asked
  // of Windows and not written as a number.
  EXPECT_EQ(icon.Width(), GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(icon.Height(), GetSystemMetrics(SM_CYICON));
  TBitmap scene;
  makeWhite(scene, 32, 32);
  scene.Canvas()->Draw(0, 0, &icon);
  EXPECT_TRUE(PixelIs(scene, 4, 16, 0xFF0000)) << "left half blue";
  EXPECT_TRUE(PixelIs(scene, 28, 16, 0x00FF00)) << "right half lime";
  TMemoryStream saved;
  icon.SaveToStream(&saved);
  // Saving must give back the whole file, with the images that were not chosen for display.
  // Writing only the chosen one would lose them each time a form is saved.
  EXPECT_EQ(bytesOf(saved), bytesOf(file));
}

TEST(GraphicsIcon, SizeCannotChangeAndCorruptFilesRaise) {
  TIcon icon;
  EXPECT_THROW(icon.SetWidth(10), EInvalidGraphicOperation);
  // A directory of 6 bytes and one entry of 16. The entry claims 65535 bytes of image at offset
  // 22, exactly where the data ends, so the loader has to check the claim against the stream
  // before it reads.
  std::vector<uint8_t> bad = {0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 32, 0, 0xFF, 0xFF, 0, 0, 22, 0, 0, 0};
  TMemoryStream stream;
  stream.WriteBuffer(bad.data(), static_cast<Integer>(bad.size()));
  stream.SetPosition(0);
  try {
    icon.LoadFromStream(&stream);
    FAIL() << "expected EInvalidGraphic";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Icon image is not valid");
  }
  // After a failed load nothing half read may remain.
  EXPECT_TRUE(icon.Empty());
}

// =======================================================================================
// Metafiles
// =======================================================================================

namespace {
// A 40 x 30 pixel metafile: red left half, blue right half.
void recordHalves(TMetafile& m) {
  // The size is set first, because the recording canvas takes its area from the metafile.
  m.SetWidth(40);
  m.SetHeight(30);
  // The recording is finished when this canvas goes out of scope. Until then the metafile has
  // nothing to play, so it must not be drawn inside this function.
  TMetafileCanvas canvas(&m, nullptr, "Gerador", "halves");
  canvas.Brush()->SetColor(clRed);
  canvas.FillRect(Rect(0, 0, 20, 30));
  canvas.Brush()->SetColor(clBlue);
  canvas.FillRect(Rect(20, 0, 40, 30));
}
}  // namespace

TEST(GraphicsMetafile, RecordedMetafilePlaysBackIntoAnyRect) {
  TMetafile m;
  recordHalves(m);
  ASSERT_FALSE(m.Empty());
  // One pixel either way is allowed, because a metafile keeps its frame in hundredths of a
  // millimetre and the conversion to pixels and back rounds.
  EXPECT_NEAR(m.Width(), 40, 1);
  EXPECT_NEAR(m.Height(), 30, 1);
  EXPECT_EQ(m.CreatedBy(), "Gerador");
  EXPECT_EQ(m.Description(), "halves");
  TBitmap scene;
  makeWhite(scene, 100, 60);
  // Stretched to twice its size, so the edge between the halves moves from 20 to 40. One pixel is
  // checked on each side of it and one beyond the right end at 80.
  scene.Canvas()->StretchDraw(Rect(0, 0, 80, 60), &m);
  EXPECT_TRUE(PixelIs(scene, 10, 30, 0x0000FF));
  EXPECT_TRUE(PixelIs(scene, 70, 30, 0xFF0000));
  EXPECT_TRUE(PixelIs(scene, 95, 30, 0xFFFFFF)) << "nothing outside the rect";
}

TEST(GraphicsMetafile, SavesAndLoadsEnhancedAndPlaceableFormats) {
  TMetafile m;
  recordHalves(m);
  for (bool enhanced : {true, false}) {
    m.SetEnhanced(enhanced);
    TMemoryStream stream;
    m.SaveToStream(&stream);
    std::vector<uint8_t> bytes = bytesOf(stream);
    ASSERT_GT(bytes.size(), 40u);
    // The first four bytes, low byte first, tell the formats apart: an enhanced metafile starts
    // with record type 1, a placeable one with its key. The top byte is made unsigned before the
    // shift, as 0x9A moved up 24 bits does not fit a signed int.
    uint32_t first = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
    EXPECT_EQ(first, enhanced ? 1u : 0x9AC6CDD7u) << "enhanced " << enhanced;
    stream.SetPosition(0);
    TMetafile loaded;
    loaded.LoadFromStream(&stream);
    EXPECT_EQ(loaded.Enhanced(), enhanced);
    EXPECT_NEAR(loaded.Width(), 40, 1) << "enhanced " << enhanced;
    EXPECT_NEAR(loaded.Height(), 30, 1) << "enhanced " << enhanced;
    TBitmap scene;
    makeWhite(scene, 40, 30);
    scene.Canvas()->Draw(0, 0, &loaded);
    EXPECT_TRUE(PixelIs(scene, 5, 15, 0x0000FF)) << "enhanced " << enhanced;
    EXPECT_TRUE(PixelIs(scene, 35, 15, 0xFF0000)) << "enhanced " << enhanced;
  }
}

TEST(GraphicsMetafile, CorruptStreamsRaise) {
  // 0x55 throughout matches the start of neither metafile format, so the stream must be refused at
  // its first bytes.
  std::vector<uint8_t> junk(64, 0x55);
  TMemoryStream stream;
  stream.WriteBuffer(junk.data(), 64);
  stream.SetPosition(0);
  TMetafile m;
  try {
    m.LoadFromStream(&stream);
    FAIL() << "expected EInvalidGraphic";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Metafile is not valid");
  }
  // A placeable header whose checksum is wrong.
  std::vector<uint8_t> placeable = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 40, 0, 30, 0, 96, 0, 0, 0, 0, 0, 0x12, 0x34};
  TMemoryStream bad;
  // The first four bytes are the right key, so this stream passes the test the junk fails and
  // reaches the check of the checksum.
  bad.WriteBuffer(placeable.data(), static_cast<Integer>(placeable.size()));
  bad.SetPosition(0);
  EXPECT_THROW(m.LoadFromStream(&bad), EInvalidGraphic);
}

TEST(GraphicsMetafile, AssignRecordsOtherGraphics) {
  TBitmap bmp;
  makeWhite(bmp, 20, 10);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(Rect(0, 0, 10, 10));
  TMetafile m;
  // The bitmap is drawn into a new recording. On the green scene the right half must come out
  // white, which shows that the whole bitmap was recorded as opaque and not just its red part.
  m.Assign(&bmp);
  ASSERT_FALSE(m.Empty());
  TBitmap scene;
  makeWhite(scene, 20, 10);
  scene.Canvas()->Brush()->SetColor(clGreen);
  scene.Canvas()->FillRect(Rect(0, 0, 20, 10));
  scene.Canvas()->Draw(0, 0, &m);
  EXPECT_TRUE(PixelIs(scene, 4, 5, 0x0000FF));
  EXPECT_TRUE(PixelIs(scene, 15, 5, 0xFFFFFF));
}

// =======================================================================================
// Pictures
// =======================================================================================

TEST(GraphicsPicture, LoadsFilesByExtensionWithTheRegisteredClass) {
  TBitmap bmp;
  makeWhite(bmp, 7, 5);
  bmp.Canvas()->SetPixels(1, 1, clNavy);
  // The extension is in capitals on purpose for the lookup, which has to find the class without
  // regard to case.
  std::string path = tempFile("picture.BMP");
  bmp.SaveToFile(path);
  TPicture picture;
  picture.LoadFromFile(path);
  // The file can go at once: the picture has read it completely and the checks below work on
  // memory alone.
  DeleteFileA(path.c_str());
  ASSERT_NE(picture.Graphic(), nullptr);
  EXPECT_EQ(picture.Graphic()->ClassName(), "TBitmap");
  EXPECT_EQ(picture.Width(), 7);
  EXPECT_EQ(picture.Height(), 5);
  EXPECT_TRUE(PixelIs(*picture.Bitmap(), 1, 1, 0x800000));

  std::string icoPath = FixturePath("gui/sample.ico");
  // Loading another kind of file replaces the graphic object by one of the other class, so a
  // pointer taken from Graphic before is no longer the picture's.
  picture.LoadFromFile(icoPath);
  EXPECT_EQ(picture.Graphic()->ClassName(), "TIcon");

  try {
    // No such file is made by the test. The error is about the extension, so the class is looked
    // up before the file is opened, and the old graphic is given up only once a new one is there.
    picture.LoadFromFile("picture.xyz");
    FAIL() << "expected EInvalidGraphic";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), "Unknown picture file extension (.xyz)");
  }
  EXPECT_EQ(picture.Graphic()->ClassName(), "TIcon") << "a failed load leaves the picture as it was";
}

TEST(GraphicsPicture, BitmapAccessorConvertsTheGraphic) {
  TPicture picture;
  // Asking an empty picture for its bitmap creates one, so callers can draw without checking for
  // null. It does change the picture, which now has a graphic.
  TBitmap* empty = picture.Bitmap();
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->Empty());
  picture.LoadFromFile(FixturePath("gui/sample.ico"));
  // The accessor converts in place: the icon is replaced by a bitmap with its image. Merely
  // reading Bitmap or Metafile therefore changes what the picture stores, and after the call to
  // Metafile below the pointer in converted is out of date.
  TBitmap* converted = picture.Bitmap();
  EXPECT_EQ(picture.Graphic(), converted);
  EXPECT_EQ(converted->Width(), 32);
  EXPECT_TRUE(PixelIs(*converted, 4, 16, 0xFF0000)) << "the icon's image is kept";
  TMetafile* m = picture.Metafile();
  EXPECT_EQ(picture.Graphic()->ClassName(), "TMetafile");
  EXPECT_NEAR(m->Width(), 32, 1);
}

TEST(GraphicsPicture, KeepsACopyAndReportsChanges) {
  TPicture picture;
  EventCounter counter;
  picture.SetOnChange(counter.onChange());
  TBitmap bmp;
  makeWhite(bmp, 4, 4);
  picture.SetGraphic(&bmp);
  EXPECT_EQ(counter.changes, 1);
  EXPECT_NE(picture.Graphic(), &bmp) << "the picture holds its own copy";
  // The notice travels from the canvas to its bitmap and on to the picture, so the picture's owner
  // hears of drawing it did not start.
  picture.Bitmap()->Canvas()->SetPixels(0, 0, clRed);
  EXPECT_EQ(counter.changes, 2) << "drawing on the picture's bitmap is a change";
  EXPECT_TRUE(PixelIs(bmp, 0, 0, 0xFFFFFF));

  TPicture other;
  other.Assign(&picture);
  EXPECT_TRUE(PixelIs(*other.Bitmap(), 0, 0, 0x0000FF));
  TBitmap target;
  // A bitmap accepts a picture as its source and takes the graphic inside it, so callers need not
  // unwrap it.
  target.Assign(&picture);
  EXPECT_TRUE(PixelIs(target, 0, 0, 0x0000FF)) << "a bitmap takes the picture's bitmap";
  // Assigning null removes the graphic, after which the size is 0 instead of an error.
  picture.Assign(nullptr);
  EXPECT_EQ(picture.Graphic(), nullptr);
  EXPECT_EQ(picture.Width(), 0);
}

TEST(GraphicsPicture, DataNamesTheClassAndRoundTrips) {
  TPicture picture;
  makeWhite(*picture.Bitmap(), 3, 3);
  picture.Bitmap()->Canvas()->SetPixels(1, 1, clOlive);
  TMemoryStream stream;
  picture.WriteData(&stream);
  std::vector<uint8_t> bytes = bytesOf(stream);
  ASSERT_GT(bytes.size(), 8u);
  // The data begins with the class name as a length byte and its characters: 7, then TBitmap in
  // bytes 1 to 7, then the image. The reader needs the name to know which class to create.
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 8), "TBitmap");
  stream.SetPosition(0);
  TPicture copy;
  copy.ReadData(&stream);
  EXPECT_TRUE(PixelIs(*copy.Bitmap(), 1, 1, 0x008080));

  TMemoryStream none;
  TPicture empty;
  empty.WriteData(&none);
  // An empty picture still writes its length byte, 0, with no name after it. Reading that clears
  // whatever the target held, so an empty picture overrides an older one.
  EXPECT_EQ(none.Size(), 1);
  none.SetPosition(0);
  copy.ReadData(&none);
  EXPECT_EQ(copy.Graphic(), nullptr);
}

namespace {
// A filer that only records what an object defines, so a test can call the procedures
// the way the form reader and writer would.
struct Defined {
  std::string name;
  // Both procedures work on the object that defined them, so they may be called only while that
  // object exists.
  TStreamProc read, write;
  bool hasData = false;
};
class RecordingFiler : public TFiler {
public:
  explicit RecordingFiler(TStream* stream) : TFiler(stream) {}
  // Properties written as text values are ignored, as the tests look at binary ones alone.
  void DefineProperty(const std::string&, TReaderProc, TWriterProc, bool) override {}
  // Keeps the last definition only, which is enough for a class that defines a single binary
  // property. One with several would show just the final one.
  void DefineBinaryProperty(const std::string& Name, TStreamProc Read, TStreamProc Write, bool HasData) override {
    defined = {Name, Read, Write, HasData};
  }
  Defined defined;
};

// A picture and a bitmap whose DefineProperties the tests may call, as the filers do.
class TestPicture : public TPicture {
public:
  using TPicture::DefineProperties;
};
class TestBitmap : public TBitmap {
public:
  using TBitmap::DefineProperties;
};

// What DefineProperties of obj defines, against an optional ancestor.
template <class T> Defined definedBy(T& obj, TPersistent* ancestor = nullptr) {
  // The filer's constructor wants a stream, but nothing is read from or written to this one.
  TMemoryStream unused;
  RecordingFiler filer(&unused);
  // Must come before DefineProperties, which compares the object with the ancestor to decide
  // whether there is anything to store. Null means that there is no ancestor.
  filer.SetAncestor(ancestor);
  obj.DefineProperties(&filer);
  return filer.defined;
}
}  // namespace

TEST(GraphicsPicture, StoresItsDataInFormsOnlyWhenThereIsSomethingToStore) {
  TestPicture empty;
  EXPECT_FALSE(definedBy(empty).hasData);

  TestPicture picture;
  makeWhite(*picture.Bitmap(), 4, 3);
  picture.Bitmap()->Canvas()->SetPixels(2, 1, clPurple);
  // A property is defined whether or not it has data, and hasData decides if it is written. Here
  // the write procedure fills a stream, and the read procedure of another picture then takes it
  // in.
  Defined filer = definedBy(picture);
  EXPECT_EQ(filer.name, "Data");
  ASSERT_TRUE(filer.hasData);
  TMemoryStream data;
  filer.write(&data);
  data.SetPosition(0);
  TestPicture restored;
  definedBy(restored).read(&data);
  EXPECT_TRUE(PixelIs(*restored.Bitmap(), 2, 1, 0x800080));

  TestPicture same;
  same.Assign(&picture);
  EXPECT_FALSE(definedBy(same, &picture).hasData) << "equal to the ancestor: nothing to store";
  // A single changed pixel is enough to differ from the ancestor, so the comparison must look at
  // the image and not only at class and size.
  same.Bitmap()->Canvas()->SetPixels(0, 0, clRed);
  EXPECT_TRUE(definedBy(same, &picture).hasData);

  TestBitmap glyph;
  EXPECT_FALSE(definedBy(glyph).hasData) << "an empty graphic stores nothing";
  makeWhite(glyph, 2, 2);
  EXPECT_TRUE(definedBy(glyph).hasData);
}

TEST(GraphicsPicture, FiltersAndExtensionsListTheRegisteredFormats) {
  EXPECT_EQ(GraphicExtension(TBitmap::StaticClass()), "bmp");
  // With two extensions registered for one class the first is the one suggested for new files,
  // while the mask lists both.
  EXPECT_EQ(GraphicExtension(TMetafile::StaticClass()), "emf");
  EXPECT_EQ(GraphicFileMask(TMetafile::StaticClass()), "*.emf;*.wmf");
  EXPECT_EQ(GraphicFilter(TIcon::StaticClass()), "All (*.ico)|*.ico|Icons (*.ico)|*.ico");
  std::string all = GraphicFilter(TGraphic::StaticClass());
  // Asking rfind for position 0 tests whether the string starts with this text. The list is exact,
  // so it needs the JPEG formats to be registered and fails if a test leaves a format of its own
  // behind.
  EXPECT_EQ(all.rfind("All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|", 0), 0u) << all;
  EXPECT_NE(all.find("|Bitmaps (*.bmp)|*.bmp"), std::string::npos) << all;
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_BITMAP));
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_ENHMETAFILE));
  EXPECT_FALSE(TPicture::SupportsClipboardFormat(CF_TEXT));
}

namespace {
// A graphic class of the tests' own, registered and unregistered without touching the
// formats the unit registers.
class TTestGraphic : public TBitmap {
  // Gives the class its own name and class reference. The registry works with these, so without
  // them it could not be told from TBitmap.
  RTL_DECLARE_CLASS(TTestGraphic, TBitmap)
};
}  // namespace
RTL_IMPLEMENT_CLASS(TTestGraphic)

TEST(GraphicsPicture, RegisteredClassLoadsItsExtensionUntilUnregistered) {
  TBitmap bmp;
  makeWhite(bmp, 3, 2);
  std::string path = tempFile("picture.tstg");
  bmp.SaveToFile(path);
  // Registered with a dot and in small letters, then looked up as TSTG without one: both forms
  // must lead to the same entry.
  TPicture::RegisterFileFormat(".tstg", "Test graphics", TTestGraphic::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass("TSTG"), TTestGraphic::StaticClass());
  TPicture picture;
  // The file is an ordinary bitmap under another extension. The test class inherits its loading
  // from TBitmap, so what decides the class created is the extension and not the content.
  picture.LoadFromFile(path);
  EXPECT_EQ(picture.Graphic()->ClassName(), "TTestGraphic");
  EXPECT_EQ(GraphicExtension(TTestGraphic::StaticClass()), "tstg");
  // Puts the registry back as it was, on which the exact list of extensions in the test above
  // depends. Both the lookup and loading must then fail again.
  TPicture::UnregisterGraphicClass(TTestGraphic::StaticClass());
  EXPECT_EQ(TPicture::FileFormatClass("tstg"), nullptr);
  EXPECT_THROW(picture.LoadFromFile(path), EInvalidGraphic);
  EXPECT_EQ(GraphicExtension(TBitmap::StaticClass()), "bmp") << "other classes stay registered";
  DeleteFileA(path.c_str());
}

// =======================================================================================
// Stored forms
// =======================================================================================

namespace {
// A component with the kinds of graphic properties controls publish.
class TGraphicHolder : public TComponent {
  RTL_DECLARE_CLASS(TGraphicHolder, TComponent)
public:
  // Font and picture are made by the field initialisers below, so Font and Picture return an
  // object from the start, and a reader can fill in their properties without creating anything.
  explicit TGraphicHolder(TComponent* AOwner) : TComponent(AOwner) {}
  ~TGraphicHolder() override {
    delete font_;
    delete picture_;
  }
  TColor Color() const { return color_; }
  void SetColor(TColor Value) { color_ = Value; }
  TFont* Font() const { return font_; }
  // Copies the attributes into the holder's own font. The caller keeps its object, and the holder
  // deletes only what it made itself.
  void SetFont(TFont* Value) { font_->Assign(Value); }
  TPicture* Picture() const { return picture_; }
  void SetPicture(TPicture* Value) { picture_->Assign(Value); }

private:
  // Must equal the default given in the registration of Color. A value equal to the default is not
  // written, so on loading the constructor's value has to stand in for it.
  TColor color_ = clWindow;
  TFont* font_ = new TFont();
  TPicture* picture_ = new TPicture();
};
}  // namespace

// Registers what the streaming code can see. Font and Picture have no default, being objects whose
// own properties are stored under names such as Font.Color.
RTL_BEGIN_CLASS(TGraphicHolder)
b.Property("Color", &TGraphicHolder::Color, &TGraphicHolder::SetColor).Default(clWindow);
b.Property("Font", &TGraphicHolder::Font, &TGraphicHolder::SetFont);
b.Property("Picture", &TGraphicHolder::Picture, &TGraphicHolder::SetPicture);
RTL_END_CLASS

TEST(GraphicsStoredForm, ColoursFontsAndPicturesSurviveAStoredForm) {
  TGraphicHolder holder(nullptr);
  holder.SetName("Holder");
  // Differs from the default clWindow, which would be left out of the form and so could not be
  // looked for in the text.
  holder.SetColor(clBtnFace);
  holder.Font()->SetName("Arial");
  holder.Font()->SetColor(clHighlight);
  holder.Font()->SetStyle({fsBold});
  makeWhite(*holder.Picture()->Bitmap(), 5, 4);
  holder.Picture()->Bitmap()->Canvas()->SetPixels(3, 2, clTeal);

  TMemoryStream binary;
  binary.WriteComponent(&holder);
  binary.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&binary, &text);
  // The stream's memory has no terminating zero, so the length must be passed along.
  std::string form(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
  // Colours and charsets must appear by name, which takes the registered converters. Numbers in
  // their place would load just as well but would make the form hard to read and compare.
  for (const char* line : {"Color = clBtnFace", "Font.Charset = DEFAULT_CHARSET", "Font.Color = clHighlight",
                           "Font.Name = 'Arial'", "Font.Style = [fsBold]", "Picture.Data = {"})
    EXPECT_NE(form.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << form;
  EXPECT_EQ(form.find("Font.Size"), std::string::npos) << "Size is not stored:\n" << form;

  // Converting to text has moved the position to the end, so the same binary data is rewound to be
  // read a second time.
  binary.SetPosition(0);
  TGraphicHolder copy(nullptr);
  binary.ReadComponent(&copy);
  EXPECT_EQ(copy.Color(), clBtnFace);
  EXPECT_EQ(copy.Font()->Name(), "Arial");
  EXPECT_EQ(copy.Font()->Color(), clHighlight);
  EXPECT_EQ(copy.Font()->Style(), TFontStyles{fsBold});
  ASSERT_NE(copy.Picture()->Graphic(), nullptr);
  EXPECT_TRUE(PixelIs(*copy.Picture()->Bitmap(), 3, 2, 0x808000));
}

// =======================================================================================
// A sample sheet of canvas operations, written beside the test program for looking at
// (canvas-sample.bmp in the build tree). Each operation draws in its own cell; the test checks that each
// drew something and stayed inside its cell.
// =======================================================================================

TEST(GraphicsSample, EveryOperationDrawsInsideItsOwnCell) {
  // Five columns by four rows give room for 20 operations. With a margin of 4 on each side, 82 by
  // 62 pixels of a cell are for drawing and the frame around them must stay white.
  const int cellW = 90, cellH = 70, cols = 5, rows = 4, margin = 4;
  TBitmap sheet;
  makeWhite(sheet, cellW * cols, cellH * rows);
  TCanvas* c = sheet.Canvas();

  TBitmap sprite;
  makeWhite(sprite, 20, 20);
  sprite.Canvas()->Brush()->SetColor(clFuchsia);
  sprite.Canvas()->FillRect(Rect(0, 0, 20, 20));
  sprite.Canvas()->Brush()->SetColor(clNavy);
  sprite.Canvas()->Ellipse(2, 2, 18, 18);
  sprite.SetTransparent(true);
  TMetafile meta;
  meta.SetWidth(40);
  meta.SetHeight(30);
  {
    // In a block of its own so that the recording is finished before the metafile is drawn on the
    // sheet.
    TMetafileCanvas mc(&meta, nullptr);
    mc.Brush()->SetColor(clTeal);
    mc.Ellipse(0, 0, 40, 30);
  }
  TIcon icon;
  icon.Assign(&sprite);

  using Op = std::function<void(const TRect&)>;
  // All operations share one canvas and leave their pens, brushes and fonts behind. Starting each
  // from the same state keeps them independent, so one can be added or moved without changing what
  // the others draw.
  auto reset = [c] {
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetWidth(1);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clWhite);
    c->Font()->SetName("MS Sans Serif");
    c->Font()->SetSize(8);
    c->Font()->SetStyle({});
    c->Font()->SetColor(clBlack);
  };
  // The functions hold the canvas pointer and references to sprite, meta and icon, which are
  // declared earlier and so outlive this list.
  std::vector<std::pair<const char*, Op>> ops = {
      {"FillRect", [c](const TRect& r) { c->Brush()->SetColor(clRed); c->FillRect(r); }},
      {"Rectangle", [c](const TRect& r) { c->Pen()->SetColor(clBlue); c->Brush()->SetColor(clYellow); c->Rectangle(r); }},
      {"RoundRect", [c](const TRect& r) { c->Brush()->SetColor(clLime); c->RoundRect(r.left, r.top, r.right, r.bottom, 20, 20); }},
      {"Ellipse", [c](const TRect& r) { c->Pen()->SetWidth(3); c->Pen()->SetStyle(psInsideFrame); c->Brush()->SetColor(clAqua); c->Ellipse(r); }},
      {"Arc", [c](const TRect& r) { c->Pen()->SetColor(clMaroon); c->Arc(r.left, r.top, r.right, r.bottom, r.right, r.top, r.left, r.top); }},
      {"Chord", [c](const TRect& r) { c->Brush()->SetColor(clSilver); c->Chord(r.left, r.top, r.right, r.bottom, r.right, r.top, r.left, r.bottom); }},
      {"Pie", [c](const TRect& r) { c->Brush()->SetColor(clOlive); c->Pie(r.left, r.top, r.right, r.bottom, r.right, r.top, r.left, r.top); }},
      {"Polygon", [c](const TRect& r) { c->Brush()->SetColor(clPurple); c->Polygon({Point(r.left, r.bottom - 1), Point((r.left + r.right) / 2, r.top), Point(r.right - 1, r.bottom - 1)}); }},
      {"Polyline", [c](const TRect& r) { c->Pen()->SetColor(clGreen); c->Polyline({Point(r.left, r.top), Point(r.right - 1, r.top), Point(r.left, r.bottom - 1), Point(r.right - 1, r.bottom - 1)}); }},
      {"PolyBezier", [c](const TRect& r) { c->Pen()->SetColor(clRed); c->PolyBezier({Point(r.left, r.bottom - 1), Point(r.left, r.top), Point(r.right - 1, r.top), Point(r.right - 1, r.bottom - 1)}); }},
      {"DashPen", [c](const TRect& r) { c->Pen()->SetStyle(psDash); c->Brush()->SetStyle(bsClear); c->Rectangle(r); }},
      {"Hatches", [c](const TRect& r) { c->Brush()->SetColor(clBlue); c->Brush()->SetStyle(bsDiagCross); c->FillRect(r); }},
      {"TextOut", [c](const TRect& r) { c->TextOut(r.left, r.top, "Canvas ação"); }},
      {"Arial", [c](const TRect& r) { c->Font()->SetName("Arial"); c->Font()->SetSize(14); c->Font()->SetStyle({fsBold, fsItalic}); c->Font()->SetColor(clNavy); c->Brush()->SetStyle(bsClear); c->TextOut(r.left + 4, r.top, "Arial"); }},
      {"TextRect", [c](const TRect& r) { c->Brush()->SetColor(clInfoBk); c->TextRect(Rect(r.left, r.top, r.right, r.top + 20), r.left + 2, r.top + 2, "Clipped text that is too long"); }},
      {"FrameFocus", [c](const TRect& r) { c->Brush()->SetColor(clBlack); c->FrameRect(r); c->DrawFocusRect(Rect(r.left + 5, r.top + 5, r.right - 5, r.bottom - 5)); }},
      {"Transparent", [c, &sprite](const TRect& r) { c->Brush()->SetColor(clYellow); c->FillRect(r); c->Draw(r.left + 5, r.top + 5, &sprite); c->StretchDraw(Rect(r.left + 30, r.top + 5, r.left + 70, r.top + 45), &sprite); }},
      // A stretched pen grows with the picture: keep a pixel or two of room.
      {"Metafile", [c, &meta](const TRect& r) { c->StretchDraw(Rect(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2), &meta); }},
      {"Icon", [c, &icon](const TRect& r) { c->Draw(r.left + 10, r.top + 10, &icon); }},
      {"FloodFill", [c](const TRect& r) { c->Pen()->SetColor(clRed); c->Brush()->SetStyle(bsClear); c->Ellipse(r); c->Brush()->SetColor(clSkyBlue); c->FloodFill((r.left + r.right) / 2, (r.top + r.bottom) / 2, clRed, fsBorder); }},
  };
  // An operation too many would land in a fifth row, at y = 280, just below the sheet, and would
  // seem to draw nothing.
  ASSERT_LE(ops.size(), size_t(cols * rows));
  std::vector<TRect> cells;
  for (size_t i = 0; i < ops.size(); ++i) {
    // Cells fill row by row. Index 7 is column 2, row 1, so its cell starts at (180, 70) and its
    // drawing area runs from (184, 74) to (266, 136).
    int x = static_cast<int>(i % cols) * cellW, y = static_cast<int>(i / cols) * cellH;
    TRect r = Rect(x + margin, y + margin, x + cellW - margin, y + cellH - margin);
    cells.push_back(r);
    reset();
    ops[i].second(r);
  }
  // Beside the test program, in the build tree.
  char module[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  std::string dir = ExtractFilePath(module);
  // Written before the checks below, so the sheet is there to look at when one of them fails.
  // Without a directory the file is skipped and the checks still run.
  if (!dir.empty()) sheet.SaveToFile(dir + "canvas-sample.bmp");

  // A second loop, run when the sheet is complete: an operation that strays into a cell checked
  // earlier would otherwise go unnoticed.
  for (size_t i = 0; i < ops.size(); ++i) {
    const TRect& r = cells[i];
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ink += pixelOf(sheet, x, y) != 0xFFFFFF;
    EXPECT_GT(ink, 20) << ops[i].first << " drew (almost) nothing";
    int x0 = static_cast<int>(i % cols) * cellW, y0 = static_cast<int>(i / cols) * cellH;
    for (int y = y0; y < y0 + cellH; ++y)
      for (int x = x0; x < x0 + cellW; ++x) {
        // Skips the drawing area, which leaves the four pixel frame of the cell. The neighbouring
        // frames meet, so there are eight white pixels between two drawings, and the first one
        // that is not white ends the test with its position.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) continue;
        ASSERT_EQ(pixelOf(sheet, x, y), 0xFFFFFFu) << ops[i].first << " drew outside its cell at " << x << "," << y;
      }
  }
}
