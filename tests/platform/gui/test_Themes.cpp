// Theme services: element details, and drawing with the platform's light visual style
// switched on for the test (and off again after it).
#include <string>

#include "ControlsTestTypes.h"
#include "GuiTestHelpers.h"
#include "GuiTestSupport.h"
#include "TestFramework.h"
#include "platform/gui/Themes.h"

using namespace guitest;

namespace {

// The number of distinct colours of a bitmap.
size_t colourCount(TBitmap& bmp) {
  // A linear search per pixel is enough here: the tests use 60 by 24 bitmaps, 1440 pixels with few
  // colours. An empty bitmap gives 0, a plain one 1.
  std::vector<uint32_t> seen;
  for (Integer y = 0; y < bmp.Height(); ++y)
    for (Integer x = 0; x < bmp.Width(); ++x) {
      uint32_t c = pixelOf(bmp, x, y);
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
    }
  return seen.size();
}

}  // namespace

class ThemesTest : public GuiTest {
protected:
  // Runs even when an ASSERT has left the test early, so a style switched on there does not leak
  // into the next test. The style goes off before the base class tears down its own part.
  void TearDown() override {
    if (ThemeServices()->ThemesEnabled()) SwitchTestVisualStyle(false);
    GuiTest::TearDown();
  }
};

TEST_F(ThemesTest, ElementDetailsGiveTheClassPartAndState) {
  struct Case {
    TThemedElementDetails details;
    TThemedElement element;
    Integer part, state;
  };
  TThemeServices* t = ThemeServices();
  // Each row pairs one enumerator with the numbers the system's theme functions take. Check box
  // states run in fours (normal, hot, pressed, disabled) for unchecked, checked and mixed, so
  // mixed and disabled is 12. Body and chunk have no states and give 0; the root element gives
  // part 0 as well.
  const Case cases[] = {
      {t->GetElementDetails(tbPushButtonNormal), teButton, 1, 1},
      {t->GetElementDetails(tbPushButtonDefaulted), teButton, 1, 5},
      {t->GetElementDetails(tbRadioButtonCheckedHot), teButton, 2, 6},
      {t->GetElementDetails(tbCheckBoxMixedDisabled), teButton, 3, 12},
      {t->GetElementDetails(tbGroupBoxDisabled), teButton, 4, 2},
      {t->GetElementDetails(tcDropDownButtonPressed), teComboBox, 1, 3},
      {t->GetElementDetails(teEditTextReadOnly), teEdit, 1, 6},
      {t->GetElementDetails(ttbSeparatorVertNormal), teToolBar, 6, 1},
      {t->GetElementDetails(ttbButtonCheckedHot), teToolBar, 1, 6},
      {t->GetElementDetails(ttBody), teTab, 10, 0},
      {t->GetElementDetails(tpChunk), teProgress, 3, 0},
      {t->GetElementDetails(tsUpHorzDisabled), teSpin, 3, 4},
      {t->GetElementDetails(tbButtonRoot), teButton, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.details.Element, c.element);
    EXPECT_EQ(c.details.Part, c.part);
    EXPECT_EQ(c.details.State, c.state) << "part " << c.part;
  }
}

TEST_F(ThemesTest, WithoutAVisualStyleNothingIsDrawn) {
  ASSERT_FALSE(ThemeServices()->ThemesEnabled()) << "the prefix runs without a visual style";
  TBitmap bmp;
  makeWhite(bmp, 60, 24);
  TThemeServices* t = ThemeServices();
  // The bitmap starts all white, so a single colour afterwards shows that the call painted nothing
  // over it.
  t->DrawElement(bmp.Canvas()->Handle(), t->GetElementDetails(tbPushButtonNormal), Rect(0, 0, 60, 24));
  EXPECT_EQ(colourCount(bmp), 1u);
  TRect r = Rect(0, 0, 60, 24);
  TRect content = t->ContentRect(bmp.Canvas()->Handle(), t->GetElementDetails(tbPushButtonNormal), r);
  EXPECT_TRUE(EqualRect(&content, &r)) << "no style: the content is the whole rectangle";
}

// Switched off, the style leaves the system's look as it found it: the tests after it start
// from the same colours, scroll bars and fonts as when it had not run.
TEST_F(ThemesTest, TestVisualStyleSwitchesOnDrawsElementsAndSwitchesOff) {
  // Must be read before the style goes on, as it is the reference for every comparison at the end.
  const SystemLook before = SystemLook::Current();
  ASSERT_TRUE(SwitchTestVisualStyle(true)) << "the light style could not be switched on";
  TThemeServices* t = ThemeServices();
  EXPECT_TRUE(t->ThemesEnabled());
  EXPECT_NE(t->Theme(teButton), nullptr);
  TBitmap bmp;
  makeWhite(bmp, 60, 24);
  TThemedElementDetails button = t->GetElementDetails(tbPushButtonNormal);
  t->DrawElement(bmp.Canvas()->Handle(), button, Rect(0, 0, 60, 24));
  // More than two means at least three colours: the white ground alone would give one, and a flat
  // box on it two.
  EXPECT_GT(colourCount(bmp), 2u) << "a themed push button has a border and a face";
  TRect r = Rect(0, 0, 60, 24);
  TRect content = t->ContentRect(bmp.Canvas()->Handle(), button, r);
  EXPECT_GT(content.left, r.left);
  EXPECT_LT(content.right, r.right);
  // Switched off here and not left to TearDown, because the checks below need the restored look.
  // TearDown then finds the themes disabled and does not switch again.
  ASSERT_TRUE(SwitchTestVisualStyle(false));
  EXPECT_FALSE(t->ThemesEnabled());
  EXPECT_EQ(t->Theme(teButton), nullptr);
  const SystemLook after = SystemLook::Current();
  EXPECT_EQ(after.Metrics.iScrollWidth, before.Metrics.iScrollWidth) << "the vertical scroll bar's width";
  // Asks the system directly too, so the check does not rest on the recorded metrics alone.
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), before.Metrics.iScrollWidth);
  EXPECT_TRUE(after.SameMetrics(before)) << "the non-client metrics";
  // COLOR_MENUBAR is the highest system colour index, 30, so the loop compares indexes 0 to 30.
  for (int element = 0; element <= COLOR_MENUBAR; ++element)
    EXPECT_EQ(hexOf(after.Colours[element]), hexOf(before.Colours[element])) << "system colour " << element;
}
