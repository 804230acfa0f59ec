// The native painter. Themed checks switch the light visual style that Wine ships on for
// the test (and off again after it) and compare the painter's output with the theme's own
// drawing of the class, part and state the painter must use. Unthemed checks show that
// every operation falls back to the standard painter's drawing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CxTestHelpers.h"
#include "cx/foundation/cxGraphics.h"
#include "cx/foundation/cxLookAndFeelPainters.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "cx/foundation/dxThemeManager.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/Themes.h"

#include <vssym32.h>

namespace {

// Both shortcuts hand out the painters' Instance(), so a test can check which painter was chosen
// by comparing pointers with native().
TcxWinXPLookAndFeelPainter* native() { return TcxWinXPLookAndFeelPainter::Instance(); }
TcxStandardLookAndFeelPainter* standardPainter() { return TcxStandardLookAndFeelPainter::Instance(); }

// Switches the light style on or off and lets the theme manager see the change.
bool switchThemes(bool AOn) {
  bool switched = SwitchTestVisualStyle(AOn);
  guitest::pumpFor(30);
  // True needs three things at once: the switch itself succeeded, and both theme flags now equal
  // AOn. The flags are read after the pump because before it they could still hold the old state.
  return switched && dxThemesActive == AOn && dxCanUseThemes() == AOn;
}

// Runs each test with themes on and leaves the system as it found it. FWasOn remembers the state
// before the test, so the style is switched only when it was off, and switched back only in that
// case.
class ThemedPainter : public ::testing::Test {
protected:
  void SetUp() override {
    FWasOn = dxThemesActive;
    // FAIL() is fatal in SetUp, so GoogleTest skips the test body and reports a failure. Without
    // it the comparisons would run with no theme to compare against.
    if (!FWasOn && !switchThemes(true)) FAIL() << "the light visual style could not be switched on: themed drawing would go untested";
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after a fatal failure in SetUp, so a switch that only half
    // succeeded is undone here too. The result is ignored because the test is already over.
    if (!FWasOn) switchThemes(false);
  }

private:
  bool FWasOn = false;
};

// The mirror image of ThemedPainter: themes are switched off only if they were on, and turned on
// again afterwards only in that case. Tests of both fixtures can therefore run in any order.
class UnthemedPainter : public ::testing::Test {
protected:
  void SetUp() override {
    FWasOn = dxThemesActive;
    if (FWasOn && !switchThemes(false)) FAIL() << "the visual style could not be switched off: unthemed drawing would go untested";
  }
  void TearDown() override {
    if (FWasOn) switchThemes(true);
  }

private:
  bool FWasOn = false;
};

// One theme part drawn as the theme draws it.
struct ThemePart {
  // Class selects the theme handle through dxGetThemeHandle; Part and State go unchanged to
  // dxDrawThemeBackground, so they hold the constants of vssym32.h rather than the painter's own
  // cxbs states.
  TdxThemeClassIndex Class;
  int Part, State;
};

// Used only in failure messages. It prints raw numbers, so a failing default push button reads as
// part 1 state 5, the values of BP_PUSHBUTTON and PBS_DEFAULTED.
std::string partText(const ThemePart& p) {
  return "class " + std::to_string(static_cast<int>(p.Class)) + " part " + std::to_string(p.Part) + " state " +
         std::to_string(p.State);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Painter choice.

TEST_F(ThemedPainter, NativeStyleChoosesTheNativePainterWhileItsClassesCanBeOpened) {
  std::unique_ptr<TcxLookAndFeel> lf(New<TcxLookAndFeel>(static_cast<TPersistent*>(nullptr)));
  // A kind other than the standard one makes the two outcomes distinguishable: the flat painter
  // means the kind decided, the native painter means the native style did.
  lf->SetKind(lfFlat);
  EXPECT_EQ(lf->GetPainterClass(), TcxFlatLookAndFeelPainter::Instance()) << "native style is off";
  lf->SetNativeStyle(true);
  EXPECT_EQ(lf->GetPainterClass(), native());
  EXPECT_EQ(lf->GetPainterClass()->GetPainterKind(), 3);
  // A painter can be asked for with the set of classes it will draw. The native painter is
  // returned here because the style can open both the button and the header class.
  EXPECT_EQ(lf->GetThemedPainterClass(TdxThemeClasses{totButton, totHeader}), native());
  // A null handle means the active style does not define the class. The check depends on that, so
  // it is left out when the style does have an explorer bar.
  if (dxGetThemeHandle(totExplorerBar) == nullptr) {
    // The button class alone could be opened, yet one unavailable class in the set is enough to
    // lose the native painter for the whole request.
    EXPECT_EQ(lf->GetThemedPainterClass(TdxThemeClasses{totButton, totExplorerBar}),
              TcxFlatLookAndFeelPainter::Instance())
        << "a class the style lacks makes the kind's painter draw";
  }
}

TEST_F(UnthemedPainter, NativeStyleWithoutThemesDrawsWithTheKindsPainter) {
  std::unique_ptr<TcxLookAndFeel> lf(New<TcxLookAndFeel>(static_cast<TPersistent*>(nullptr)));
  // Ultra-flat is chosen so that the result shows the kind's own painter being used, and not the
  // standard painter that the native painter falls back to.
  lf->SetKind(lfUltraFlat);
  lf->SetNativeStyle(true);
  EXPECT_EQ(lf->GetPainterClass(), TcxUltraFlatLookAndFeelPainter::Instance());
}

// ---------------------------------------------------------------------------------------
// Themed drawing.

TEST_F(ThemedPainter, EachElementIsTheThemePartInTheMappedState) {
  using Draw = std::function<void(TcxCanvas*, const TRect&)>;
  // One row of the table: the painter call, the theme parts that must give the same picture, and
  // the size used for both surfaces and for the rectangle handed to the call.
  struct Case {
    const char* Name;
    Draw DrawIt;
    std::vector<ThemePart> Parts;  // drawn one over the other on the whole rectangle
    int W, H;
  };
  // Each row pins one mapping from painter arguments to a theme part and state. Some are easy to
  // turn round by mistake: page up, before the thumb, is the LOWERTRACK part, and page down is
  // UPPERTRACK. The red and lime arguments are colours the theme would not use, so a painter that
  // filled with them would differ from the reference.
  const Case cases[] = {
      {"default push button", [](auto* c, auto& r) { native()->DrawButtonBackground(c, r, cxbsDefault); },
       {{totButton, BP_PUSHBUTTON, PBS_DEFAULTED}}, 40, 22},
      {"hot push button", [](auto* c, auto& r) { native()->DrawButtonBackground(c, r, cxbsHot); },
       {{totButton, BP_PUSHBUTTON, PBS_HOT}}, 40, 22},
      {"disabled push button", [](auto* c, auto& r) { native()->DrawButtonBackground(c, r, cxbsDisabled); },
       {{totButton, BP_PUSHBUTTON, PBS_DISABLED}}, 40, 22},
      {"pressed caption button without caption",
       [](auto* c, auto& r) { native()->DrawCaptionButton(c, r, "", cxbsPressed, true, clRed, clLime); },
       {{totButton, BP_PUSHBUTTON, PBS_PRESSED}}, 40, 22},
      {"hot left arrow button", [](auto* c, auto& r) { native()->DrawArrowButton(c, r, cxbsHot, adLeft); },
       {{totScrollBar, SBP_ARROWBTN, ABS_LEFTHOT}}, 17, 17},
      {"disabled down arrow button", [](auto* c, auto& r) { native()->DrawArrowButton(c, r, cxbsDisabled, adDown); },
       {{totScrollBar, SBP_ARROWBTN, ABS_DOWNDISABLED}}, 17, 17},
      {"checked hot check mark",
       [](auto* c, auto& r) { native()->DrawCheckMark(c, r, cxbsHot, true, clBlack); },
       {{totButton, BP_CHECKBOX, CBS_CHECKEDHOT}}, 13, 13},
      {"unchecked disabled check mark",
       [](auto* c, auto& r) { native()->DrawCheckMark(c, r, cxbsDisabled, false, clBlack); },
       {{totButton, BP_CHECKBOX, CBS_UNCHECKEDDISABLED}}, 13, 13},
      {"checked pressed check box (no separate frame)",
       [](auto* c, auto& r) { native()->DrawCheckBox(c, r, cxbsPressed, true); },
       {{totButton, BP_CHECKBOX, CBS_CHECKEDPRESSED}}, 13, 13},
      {"checked radio glyph", [](auto* c, auto&) { native()->DrawRadioButtonGlyph(c, 0, 0, cxbsDefault, true, false); },
       {{totButton, BP_RADIOBUTTON, RBS_CHECKEDNORMAL}}, 13, 13},
      {"expanded expand box", [](auto* c, auto& r) { native()->DrawExpandBox(c, r, true); },
       {{totTreeView, TVP_GLYPH, GLPS_OPENED}}, 9, 9},
      {"collapsed tree button",
       [](auto* c, auto& r) { native()->DrawTreeExpandButton(c, r, false, clRed, clLime); },
       {{totTreeView, TVP_GLYPH, GLPS_CLOSED}}, 9, 9},
      {"hot header without text",
       [](auto* c, auto& r) {
         // The same rectangle serves as the cell and as its text area. With an empty text the null
         // font is never needed, and only the header background remains to be compared.
         native()->DrawHeaderCell(c, r, r, TcxBorders(), cxBordersAll, cxbsHot, taLeftJustify, vaCenter, false, false,
                                  "", nullptr, clBlack, clRed);
       },
       {{totHeader, HP_HEADERITEM, HIS_HOT}}, 50, 20},
      {"disabled header draws normal",
       [](auto* c, auto& r) {
         // The header item part has no disabled state among its theme constants, so cxbsDisabled
         // has to end up as HIS_NORMAL and not as a state number the part lacks.
         native()->DrawHeaderCell(c, r, r, TcxBorders(), cxBordersAll, cxbsDisabled, taLeftJustify, vaCenter, false,
                                  false, "", nullptr, clBlack, clRed);
       },
       {{totHeader, HP_HEADERITEM, HIS_NORMAL}}, 50, 20},
      {"footer cell without text",
       [](auto* c, auto& r) {
         // The footer is drawn with the track of the track bar class, which is also where
         // GetFooterCellContentOffset takes its measure from in the test of the measures below.
         native()->DrawFooterCell(c, r, taLeftJustify, vaCenter, false, "", nullptr, clBlack, clRed);
       },
       {{totTrackBar, TKP_TRACK, TRS_NORMAL}}, 50, 20},
      {"pressed close button", [](auto* c, auto& r) { native()->DrawCloseButton(c, r, cxbsPressed); },
       {{totWindow, WP_SMALLCLOSEBUTTON, CBS_PUSHED}}, 17, 17},
      {"hot drop-down button", [](auto* c, auto& r) { native()->DrawDropDownButton(c, r, cxbsHot, true); },
       {{totComboBox, CP_DROPDOWNBUTTON, CBXS_HOT}}, 17, 21},
      {"hot vertical thumb with gripper",
       [](auto* c, auto& r) { native()->DrawScrollBarPart(c, false, r, sbpThumbnail, cxbsHot); },
       {{totScrollBar, SBP_THUMBBTNVERT, SCRBS_HOT}, {totScrollBar, SBP_GRIPPERVERT, 0}}, 17, 40},
      {"horizontal thumb with gripper",
       [](auto* c, auto& r) { native()->DrawScrollBarPart(c, true, r, sbpThumbnail, cxbsNormal); },
       {{totScrollBar, SBP_THUMBBTNHORZ, SCRBS_NORMAL}, {totScrollBar, SBP_GRIPPERHORZ, 0}}, 40, 17},
      {"pressed page before a horizontal thumb",
       [](auto* c, auto& r) { native()->DrawScrollBarPart(c, true, r, sbpPageUp, cxbsPressed); },
       {{totScrollBar, SBP_LOWERTRACKHORZ, SCRBS_PRESSED}}, 30, 17},
      {"page after a vertical thumb",
       [](auto* c, auto& r) { native()->DrawScrollBarPart(c, false, r, sbpPageDown, cxbsNormal); },
       {{totScrollBar, SBP_UPPERTRACKVERT, SCRBS_NORMAL}}, 17, 30},
      {"scroll-bar arrow button of a vertical bar",
       [](auto* c, auto& r) { native()->DrawScrollBarPart(c, false, r, sbpLineUp, cxbsDefault); },
       {{totScrollBar, SBP_ARROWBTN, ABS_UPNORMAL}}, 17, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRect r{0, 0, c.W, c.H};
    // Both surfaces start white and have the same size, so any pixel that differs later comes from
    // the drawing and not from the background.
    PaintSurface drawn(c.W, c.H), expected(c.W, c.H);
    c.DrawIt(drawn.cx(), r);
    // The order of Parts matters: a thumb comes before its gripper, because the later part is
    // painted over the earlier one. Reversed, the thumb would cover the gripper in the reference.
    for (const ThemePart& p : c.Parts) {
      TdxTheme theme = dxGetThemeHandle(p.Class);
      // A failed ASSERT leaves the whole test, not just this row, so the remaining rows are not
      // drawn once a class cannot be opened.
      ASSERT_NE(theme, nullptr) << partText(p);
      dxDrawThemeBackground(theme, expected.dc(), p.Part, p.State, &r, nullptr);
    }
    // Two blank surfaces would compare as equal. Requiring at least one pixel that is not white in
    // the reference keeps a row from passing when neither side drew anything.
    ASSERT_GT(countNot(expected.bmp, r, kWhite), 0) << "the theme draws nothing for " << partText(c.Parts[0]);
    // No tolerance is allowed: the painter must hand the theme the same part, state and rectangle
    // for every pixel to match.
    EXPECT_EQ(pixelDifferences(drawn.bmp, expected.bmp), 0) << partText(c.Parts[0]);
  }
}

// Backs up the table above. If the style drew PBS_NORMAL and PBS_DEFAULTED alike, a painter that
// confused the two would still match its reference, so the difference itself is tested here.
TEST_F(ThemedPainter, StatesThatLookDifferentAreMappedApart) {
  // The state maps are only worth checking where the style draws the states differently.
  TdxTheme button = dxGetThemeHandle(totButton);
  ASSERT_NE(button, nullptr);
  TRect r{0, 0, 40, 22};
  PaintSurface normal(40, 22), defaulted(40, 22);
  dxDrawThemeBackground(button, normal.dc(), BP_PUSHBUTTON, PBS_NORMAL, &r, nullptr);
  dxDrawThemeBackground(button, defaulted.dc(), BP_PUSHBUTTON, PBS_DEFAULTED, &r, nullptr);
  EXPECT_GT(pixelDifferences(normal.bmp, defaulted.bmp), 0);
  PaintSurface checked(13, 13), unchecked(13, 13);
  TRect c{0, 0, 13, 13};
  // This pair goes through the painter and not straight to the theme, so it shows that the checked
  // flag reaches the chosen state and does not get lost on the way.
  native()->DrawCheckMark(checked.cx(), c, cxbsNormal, true, clBlack);
  native()->DrawCheckMark(unchecked.cx(), c, cxbsNormal, false, clBlack);
  EXPECT_GT(pixelDifferences(checked.bmp, unchecked.bmp), 0) << "checked and unchecked rows";
}

TEST_F(ThemedPainter, CheckBoxesHaveNoSeparateFrame) {
  EXPECT_EQ(native()->GetCheckBoxBorderWidth(), 0);
  PaintSurface s(13, 13);
  // The themed check box part includes its own border. The frame call must therefore leave the
  // surface white, in agreement with a border width of 0; a frame drawn here would double the
  // border.
  native()->DrawCheckBoxFrame(s.cx(), TRect{0, 0, 13, 13}, cxbsNormal);
  EXPECT_EQ(countNot(s.bmp, TRect{0, 0, 13, 13}, kWhite), 0);
}

TEST_F(ThemedPainter, PressedHeaderMovesItsTextAndIsNotInverted) {
  // Magenta has equal red and blue bytes, so it reads the same in either byte order. It also
  // stands out from the header background, which lets colorBounds find the text alone.
  const uint32_t ink = 0xFF00FF;
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  // The text area lies 4 pixels in from the sides and 2 from the top and bottom, which leaves room
  // for the pressed text to move by one pixel without being cut off.
  TRect r{0, 0, 60, 20}, text{4, 2, 56, 18};
  PaintSurface normal(60, 20), pressed(60, 20);
  native()->DrawHeaderCell(normal.cx(), r, text, TcxBorders(), cxBordersAll, cxbsNormal, taLeftJustify, vaCenter,
                           false, false, "Col", &font, static_cast<TColor>(ink), clBtnFace);
  native()->DrawHeaderCell(pressed.cx(), r, text, TcxBorders(), cxBordersAll, cxbsPressed, taLeftJustify, vaCenter,
                           false, false, "Col", &font, static_cast<TColor>(ink), clBtnFace);
  TRect a = colorBounds(normal.bmp, ink), b = colorBounds(pressed.bmp, ink);
  ASSERT_GT(a.right, a.left) << "the text is drawn in the text colour";
  // Only the text moves, by one pixel right and, in the next check, one down. If the normal text
  // starts at column 6, the pressed text must start at column 7.
  EXPECT_EQ(b.left, a.left + 1) << rectText(a) << " vs " << rectText(b);
  EXPECT_EQ(b.top, a.top + 1) << rectText(a) << " vs " << rectText(b);

  PaintSurface before(60, 20);
  // The copy has to be taken before DrawHeaderPressed paints on the same surface, since afterwards
  // there would be nothing left to compare with.
  before.bmp.Canvas()->CopyRect(r, pressed.bmp.Canvas(), r);
  // The theme already shows the pressed state through the header part, so this call must change no
  // pixel. An inversion on top would spoil the themed picture.
  native()->DrawHeaderPressed(pressed.cx(), r);
  EXPECT_EQ(pixelDifferences(before.bmp, pressed.bmp), 0) << "the pressed header is not inverted";
  EXPECT_FALSE(native()->HeaderItemsFirst());
  EXPECT_TRUE(native()->HasHotTrackHeaders());
}

TEST_F(ThemedPainter, ThemedTextFollowsTheAlignment) {
  TdxTheme header = dxGetThemeHandle(totHeader);
  ASSERT_NE(header, nullptr);
  const uint32_t ink = 0x0000FF;
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  // The box is 100 by 50 inside a surface of 120 by 60, so there are 10 free pixels at the sides
  // and 5 above and below where text that leaves the box would show up.
  TRect box{10, 5, 110, 55};
  // The flags say which edges of the box the text must lie close to. For centred text all four are
  // false, which means it has to keep away from every edge.
  struct Case {
    TAlignment Horz;
    TcxAlignmentVert Vert;
    bool NearLeft, NearRight, NearTop, NearBottom;
  };
  const Case cases[] = {
      {taLeftJustify, vaTop, true, false, true, false},
      {taRightJustify, vaBottom, false, true, false, true},
      {taCenter, vaCenter, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("alignment " + std::to_string(static_cast<int>(c.Horz)) + "/" + std::to_string(static_cast<int>(c.Vert)));
    PaintSurface s(120, 60);
    native()->DrawThemedText(s.cx(), header, HP_HEADERITEM, HIS_NORMAL, box, box, c.Horz, c.Vert, false, false, "Mm",
                             &font, static_cast<TColor>(ink), clDefault);
    TRect t = colorBounds(s.bmp, ink);
    ASSERT_GT(t.right, t.left);
    EXPECT_GE(t.left, box.left);
    EXPECT_LE(t.right, box.right);
    // The distance test is compared with the flag, so closeness is checked both where it is wanted
    // and where it is not. Text starting at column 12 is 12 - 10 = 2 pixels from the left edge,
    // which counts as near.
    EXPECT_EQ(t.left - box.left < 4, c.NearLeft) << rectText(t);
    EXPECT_EQ(box.right - t.right < 4, c.NearRight) << rectText(t);
    // The vertical limit is 5 instead of 4 because a line of text carries empty space above and
    // below its letters, so the ink does not reach the edge even when the line does.
    EXPECT_EQ(t.top - box.top < 5, c.NearTop) << rectText(t);
    EXPECT_EQ(box.bottom - t.bottom < 5, c.NearBottom) << rectText(t);
  }
  // Multi-line text wraps inside a narrow rectangle; single-line text stays on one line.
  PaintSurface wrapped(120, 60), single(120, 60);
  // 40 pixels are too narrow for three words in one line, while the height of 60 leaves room for
  // the wrapped lines.
  TRect narrow{0, 0, 40, 60};
  native()->DrawThemedText(wrapped.cx(), header, HP_HEADERITEM, HIS_NORMAL, narrow, narrow, taLeftJustify, vaTop, true,
                           false, "Mmm Mmm Mmm", &font, static_cast<TColor>(ink), clDefault);
  native()->DrawThemedText(single.cx(), header, HP_HEADERITEM, HIS_NORMAL, narrow, narrow, taLeftJustify, vaTop, false,
                           false, "Mmm Mmm Mmm", &font, static_cast<TColor>(ink), clDefault);
  TRect w = colorBounds(wrapped.bmp, ink), o = colorBounds(single.bmp, ink);
  // The single line supplies the height of one row of ink. Two rows cover twice that height plus
  // the gap between them, so exceeding the double shows that the text really wrapped.
  EXPECT_GT(w.bottom - w.top, 2 * (o.bottom - o.top)) << rectText(w) << " vs " << rectText(o);
  // Nothing for an empty text.
  PaintSurface empty(120, 60);
  native()->DrawThemedText(empty.cx(), header, HP_HEADERITEM, HIS_NORMAL, box, box, taLeftJustify, vaTop, false, false,
                           "", &font, static_cast<TColor>(ink), clDefault);
  EXPECT_EQ(countNot(empty.bmp, TRect{0, 0, 120, 60}, kWhite), 0);
}

TEST_F(ThemedPainter, CaptionIsDrawnInsideTheThemedButton) {
  PaintSurface plain(60, 24), captioned(60, 24);
  TRect r{0, 0, 60, 24};
  // No text colour is passed, so the caption cannot be searched for by colour. The button without
  // a caption serves as background instead, and every pixel that differs from it belongs to the
  // caption.
  native()->DrawCaptionButton(plain.cx(), r, "", cxbsNormal);
  native()->DrawCaptionButton(captioned.cx(), r, "OK", cxbsNormal);
  // Starts inside out, with the left at 60 and the right at 0, so the first differing pixel sets
  // all four sides. If no pixel differs, right stays below left and the ASSERT after the loop
  // catches it.
  TRect changed{60, 24, 0, 0};
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 60; ++x)
      if (pixelOf(plain.bmp, x, y) != pixelOf(captioned.bmp, x, y)) {
        changed.left = std::min<LONG>(changed.left, x);
        changed.top = std::min<LONG>(changed.top, y);
        // One is added because the right and bottom of a TRect lie just outside it. A caption
        // whose last column is 39 gets a right side of 40.
        changed.right = std::max<LONG>(changed.right, x + 1);
        changed.bottom = std::max<LONG>(changed.bottom, y + 1);
      }
  ASSERT_GT(changed.right, changed.left) << "the caption is drawn";
  int border = native()->GetButtonBorderWidth(cxbsNormal);
  EXPECT_GE(changed.left, border);
  EXPECT_LE(changed.right, 60 - border);
  // For centred text the left and right sides add up to the width. Sides of 23 and 39 give 62,
  // which is 2 off; a sum less than 4 off means the centre is less than 2 pixels out.
  EXPECT_LT(std::abs((changed.left + changed.right) - 60), 4) << "centred: " << rectText(changed);
  EXPECT_LT(std::abs((changed.top + changed.bottom) - 24), 4) << "centred: " << rectText(changed);
}

TEST_F(ThemedPainter, ControlBorderIsTheListViewFrameAndLeavesTheInside) {
  ASSERT_NE(dxGetThemeHandle(totListView), nullptr);
  EXPECT_EQ(native()->GetControlBorderWidth(), 1);
  // A strong green background, which the frame is not expected to use, makes any painting inside
  // the border visible and separates it from the border itself.
  const TColor inside = static_cast<TColor>(0x00FF00);
  PaintSurface s(30, 20, inside), expected(30, 20, inside);
  TRect r{0, 0, 30, 20};
  native()->DrawControlBorder(s.cx(), r);
  // The reference is painted over the whole rectangle without sparing the inside, so the two
  // surfaces cannot be compared as a whole. Only the border pixels below are.
  dxDrawThemeBackground(dxGetThemeHandle(totListView), expected.dc(), 5, 0, &r, nullptr);
  EXPECT_EQ(countNot(s.bmp, TRect{1, 1, 29, 19}, 0x00FF00), 0) << "the inside keeps the control's painting";
  // One pixel from the middle of each side: left, top, right and bottom. The middles avoid the
  // corners.
  for (auto [x, y] : {std::pair{0, 10}, {15, 0}, {29, 10}, {15, 19}})
    EXPECT_EQ(pixelOf(s.bmp, x, y), pixelOf(expected.bmp, x, y)) << x << "," << y;
  EXPECT_GT(countNot(s.bmp, r, 0x00FF00), 0);
  // The clipping is given back: later painting reaches the inside again.
  s.canvas.SetBrushColor(clBlack);
  // The fill covers the full rectangle, border included. If the painter had left the inside
  // excluded from the device context, green pixels would survive there and the count would not be
  // 0.
  s.bmp.Canvas()->FillRect(r);
  EXPECT_EQ(countNot(s.bmp, r, 0x000000), 0);
}

TEST_F(ThemedPainter, MeasuresComeFromTheTheme) {
  TdxTheme button = dxGetThemeHandle(totButton), tree = dxGetThemeHandle(totTreeView),
           header = dxGetThemeHandle(totHeader), track = dxGetThemeHandle(totTrackBar),
           window = dxGetThemeHandle(totWindow);
  ASSERT_TRUE(button && tree && header && track && window);
  HDC dc = GetDC(nullptr);
  // A side of 100 makes the margins easy to read off: content of {3, 3, 97, 97} means a margin of
  // 3 on the left and 100 - 97 = 3 on the right.
  TRect hundred{0, 0, 100, 100}, content;
  // Despite its name this returns the content rectangle, not margins. Its left and top equal the
  // margins, but right and bottom have to be subtracted from 100 first, as the checks below do.
  auto insets = [&](TdxTheme t, int part, int state) {
    dxGetThemeBackgroundContentRect(t, dc, part, state, &hundred, &content);
    return content;
  };
  // No rectangle is given, so the theme reports the size of the part itself and not a size fitted
  // to some area.
  auto size = [&](TdxTheme t, int part, int state) {
    SIZE s{};
    dxGetThemePartSize(t, dc, part, state, nullptr, TS_TRUE, &s);
    return s;
  };
  TRect defaulted = insets(button, BP_PUSHBUTTON, PBS_DEFAULTED);
  TRect normal = insets(button, BP_PUSHBUTTON, PBS_NORMAL);
  TRect headerContent = insets(header, HP_HEADERITEM, HIS_NORMAL);
  TRect trackContent = insets(track, TKP_TRACK, TRS_NORMAL);
  SIZE glyph = size(tree, TVP_GLYPH, GLPS_OPENED), check = size(button, BP_CHECKBOX, CBS_CHECKEDNORMAL),
       close = size(window, WP_SMALLCLOSEBUTTON, 1);
  // A button part that is partly transparent widens each group margin by 1. With a content
  // rectangle of {3, 3, 97, 97} the expected margins are then {4, 4, 4, 4}, otherwise {3, 3, 3,
  // 3}.
  int grow = dxIsThemeBackgroundPartiallyTransparent(button, BP_PUSHBUTTON, PBS_NORMAL) ? 1 : 0;
  // Pairs with the GetDC above. All reference values have been taken by now, and the painter calls
  // that follow do not receive this device context.
  ReleaseDC(nullptr, dc);

  EXPECT_EQ(native()->GetButtonBorderWidth(cxbsDefault), defaulted.left);
  EXPECT_EQ(native()->GetButtonBorderWidth(cxbsNormal), normal.left);
  EXPECT_EQ(rectText(native()->GetButtonGroupMargins(3, 1)),
            rectText(TRect{normal.left + grow, normal.top + grow, 100 - normal.right + grow,
                           100 - normal.bottom + grow}));
  // The edge is the mean of the left and top margins in whole numbers, rounded down: margins of 3
  // and 0 give 1.
  EXPECT_EQ(native()->GetHeaderEdgeWidth(), (headerContent.left + headerContent.top) / 2);
  EXPECT_EQ(native()->GetFooterCellContentOffset(), trackContent.left);
  EXPECT_EQ(native()->GetExpandBoxSize(), glyph.cx);
  EXPECT_EQ(native()->GetTreeExpandButtonSize(), glyph.cx);
  EXPECT_EQ(native()->GetCheckBoxSize().cx, check.cx);
  EXPECT_EQ(native()->GetCheckBoxSize().cy, check.cy);
  // The painter adds 4 pixels to the theme's size in both directions, so a part of 13 by 13 is
  // reported as 17 by 17.
  EXPECT_EQ(native()->GetCloseButtonSize().cx, close.cx + 4);
  EXPECT_EQ(native()->GetCloseButtonSize().cy, close.cy + 4);
  EXPECT_FALSE(native()->ExpandBoxHasFrame());
  EXPECT_TRUE(native()->DrawsWholeTab(false));
  EXPECT_TRUE(native()->IsTabThemed(true));

  PaintSurface s(60, 24);
  TRect focus = native()->GetButtonFocusBounds(s.cx(), TRect{0, 0, 60, 24});
  // The margins measured on the square of 100 are carried over to a button of 60 by 24. With
  // content ending at 97, the right side is 60 - (100 - 97) = 57.
  EXPECT_EQ(rectText(focus),
            rectText(TRect{normal.left, normal.top, 60 - (100 - normal.right), 24 - (100 - normal.bottom)}))
      << "the content rectangle of the button";
}

TEST_F(ThemedPainter, SelectedTabReachesTheBottomRowAndOthersStopShortOfIt) {
  TRect r{0, 0, 50, 20};
  PaintSurface selected(50, 20), normal(50, 20);
  // For tabs cxbsPressed stands for the selected one. Its picture must cover row 19, the last of
  // the 20, while the normal tab has to leave that row untouched.
  native()->DrawTab(selected.cx(), r, cxBordersAll, "", cxbsPressed, false, nullptr, clBlack, clBtnFace);
  native()->DrawTab(normal.cx(), r, cxBordersAll, "", cxbsNormal, false, nullptr, clBlack, clBtnFace);
  EXPECT_GT(countNot(selected.bmp, TRect{0, 19, 50, 20}, kWhite), 0);
  EXPECT_EQ(countNot(normal.bmp, TRect{0, 19, 50, 20}, kWhite), 0) << "the last row belongs to the pane";
  // Keeps the check above from passing on an empty surface: the normal tab must have been drawn in
  // the rows over the free one.
  EXPECT_GT(countNot(normal.bmp, TRect{0, 0, 50, 19}, kWhite), 0);
}

TEST_F(ThemedPainter, VerticalTabIsTheHorizontalTabMirroredAtTheDiagonal) {
  for (TcxButtonState state : {cxbsNormal, cxbsPressed}) {
    SCOPED_TRACE("state " + std::to_string(static_cast<int>(state)));
    // A 20 by 50 vertical tab open at its bottom, and the 50 by 20 horizontal tab open at
    // its right, drawn at an offset so that the placement is checked too.
    PaintSurface vertical(40, 70), horizontal(50, 20);
    // Mirroring at the diagonal swaps left with top and right with bottom. The borders follow: the
    // vertical tab lacks the bottom border, so its horizontal partner lacks the right one.
    native()->DrawTab(vertical.cx(), TRect{10, 10, 30, 60}, TcxBorders{bLeft, bTop, bRight}, "", state, true,
                      nullptr, clBlack, clBtnFace);
    native()->DrawTab(horizontal.cx(), TRect{0, 0, 50, 20}, TcxBorders{bLeft, bTop, bBottom}, "", state, false,
                      nullptr, clBlack, clBtnFace);
    int mismatches = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 20; ++x)
        if (pixelOf(vertical.bmp, 10 + x, 10 + y) != pixelOf(horizontal.bmp, y, x)) ++mismatches;
    EXPECT_EQ(mismatches, 0);
    // Two empty surfaces would also give no mismatches, so the horizontal tab must have left
    // something on its surface.
    EXPECT_GT(countNot(horizontal.bmp, TRect{0, 0, 50, 20}, kWhite), 0);
    EXPECT_EQ(countNot(vertical.bmp, TRect{0, 0, 40, 10}, kWhite), 0) << "nothing outside the tab";
    EXPECT_EQ(countNot(vertical.bmp, TRect{30, 0, 40, 70}, kWhite), 0);
  }
}

TEST_F(ThemedPainter, TabTextIsCentredInTheTab) {
  const uint32_t ink = 0x0000FF;
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  PaintSurface s(60, 24);
  native()->DrawTab(s.cx(), TRect{0, 0, 60, 24}, cxBordersAll, "Tab", cxbsNormal, false, &font,
                    static_cast<TColor>(ink), clBtnFace);
  TRect t = colorBounds(s.bmp, ink);
  ASSERT_GT(t.right, t.left);
  EXPECT_LT(std::abs((t.left + t.right) - 60), 4) << rectText(t);
  EXPECT_LT(std::abs((t.top + t.bottom) - 24), 4) << rectText(t);

  // A vertical tab keeps its text upright, centred in the tab's own place.
  PaintSurface v(80, 100);
  // The tab is 40 wide and 80 high and lies away from the surface's origin, so text centred
  // without regard to the tab's position would fail. Centred text has sides that add up to 80
  // across and 100 down.
  TRect tab{20, 10, 60, 90};
  native()->DrawTab(v.cx(), tab, cxBordersAll, "Tab", cxbsNormal, true, &font, static_cast<TColor>(ink), clBtnFace);
  TRect u = colorBounds(v.bmp, ink);
  ASSERT_GT(u.right, u.left);
  EXPECT_LT(std::abs((u.left + u.right) - (tab.left + tab.right)), 4) << rectText(u);
  EXPECT_LT(std::abs((u.top + u.bottom) - (tab.top + tab.bottom)), 4) << rectText(u);
  // The word is wider than it is high when upright. Text turned along with the tab would be higher
  // than wide.
  EXPECT_LT(u.bottom - u.top, u.right - u.left) << "not turned";
}

TEST_F(ThemedPainter, TabsBackgroundStaysInsideItsArea) {
  PaintSurface s(80, 40);
  TRect area{10, 10, 70, 30};
  native()->DrawTabsBackground(s.cx(), area, cxBordersAll, false);
  EXPECT_GT(countNot(s.bmp, area, kWhite), 0);
  // The four strips together cover everything around the area. Counts cannot be negative, so a sum
  // of 0 means that each strip is untouched.
  EXPECT_EQ(countNot(s.bmp, TRect{0, 0, 80, 10}, kWhite) + countNot(s.bmp, TRect{0, 30, 80, 40}, kWhite) +
                countNot(s.bmp, TRect{0, 10, 10, 30}, kWhite) + countNot(s.bmp, TRect{70, 10, 80, 30}, kWhite),
            0);
}

TEST_F(ThemedPainter, PlusButtonIsAThemedButtonWithANavySign) {
  PaintSurface s(16, 16);
  native()->DrawPlusButton(s.cx(), TRect{0, 0, 16, 16}, cxbsNormal);
  // The search uses navy in TColor byte order, where blue is the highest byte. The sign has to
  // stay at least 2 pixels away from the left and right sides of the button.
  TRect sign = colorBounds(s.bmp, 0x800000);
  ASSERT_GT(sign.right, sign.left) << "the sign in navy";
  EXPECT_GE(sign.left, 2);
  EXPECT_LE(sign.right, 14);
  PaintSurface back(16, 16);
  TRect r{0, 0, 16, 16};
  dxDrawThemeBackground(dxGetThemeHandle(totButton), back.dc(), BP_PUSHBUTTON, PBS_NORMAL, &r, nullptr);
  // Column 0 at half height lies outside the sign, which starts at column 2 or later, so this
  // pixel shows the button background alone.
  EXPECT_EQ(pixelOf(s.bmp, 0, 8), pixelOf(back.bmp, 0, 8)) << "the themed button under the sign";
}

// ---------------------------------------------------------------------------------------
// Fallback per call.

TEST_F(ThemedPainter, AClassTheStyleLacksFallsBackWhileOthersStayThemed) {
  // The fallback can only be seen with a class the style lacks. A style that has the explorer bar
  // skips the test instead of failing it.
  if (dxGetThemeHandle(totExplorerBar) != nullptr) GTEST_SKIP() << "the style defines the explorer bar";
  EXPECT_EQ(native()->GetGroupToggleButtonWidth(), 15);
  EXPECT_EQ(native()->GetAutoHideButtonSize().cx, 16);
  EXPECT_EQ(native()->GetAutoHideButtonSize().cy, 14);
  EXPECT_TRUE(native()->IsPointInGroupToggleButton(TRect{0, 0, 15, 15}, TPoint{14, 14}));
  // The right side of the rectangle is exclusive: column 14 is the last one that hits the toggle
  // of 15 pixels, and column 15 already misses it.
  EXPECT_FALSE(native()->IsPointInGroupToggleButton(TRect{0, 0, 15, 15}, TPoint{15, 14}));
  for (TcxButtonState state : {cxbsNormal, cxbsHot, cxbsPressed}) {
    SCOPED_TRACE("state " + std::to_string(static_cast<int>(state)));
    PaintSurface a(15, 15), b(15, 15);
    native()->DrawGroupToggleButton(a.cx(), TRect{0, 0, 15, 15}, true, state);
    standardPainter()->DrawGroupToggleButton(b.cx(), TRect{0, 0, 15, 15}, true, state);
    EXPECT_EQ(pixelDifferences(a.bmp, b.bmp), 0) << "the standard painter's toggle";
    EXPECT_GT(countNot(a.bmp, TRect{0, 0, 15, 15}, kWhite), 0);
  }
  PaintSurface pin(20, 20);
  native()->DrawAutoHideButton(pin.cx(), TRect{0, 0, 20, 20}, cxbsNormal, 0);
  // The count leaves out the outer two pixels on every side, so a drawn edge alone would not
  // satisfy it.
  EXPECT_GT(countNot(pin.bmp, TRect{2, 2, 18, 18}, kWhite), 0) << "the auto-hide bitmap on a plain button";

  // The button class is there: buttons stay themed.
  PaintSurface themed(40, 22), plain(40, 22);
  // Shows that the fallback is decided for each class. While the explorer bar elements are drawn
  // the standard way, a button must still differ from the standard painter's.
  native()->DrawButtonBackground(themed.cx(), TRect{0, 0, 40, 22}, cxbsNormal);
  standardPainter()->DrawButtonBackground(plain.cx(), TRect{0, 0, 40, 22}, cxbsNormal);
  EXPECT_GT(pixelDifferences(themed.bmp, plain.bmp), 0);
}

TEST_F(UnthemedPainter, WithoutThemesEveryOperationDrawsTheStandardWay) {
  // With themes still usable, the comparison with the standard painter would mean nothing, so the
  // test ends here in that case.
  ASSERT_FALSE(dxCanUseThemes());
  using Draw = std::function<void(TcxCustomLookAndFeelPainter*, TcxCanvas*, const TRect&)>;
  TFont font;
  font.SetName("Tahoma");
  font.SetSize(8);
  // The table's lambdas copy this pointer, not the font. That works because the font is declared
  // before the table in the same scope and outlives it.
  TFont* f = &font;
  struct Case {
    const char* Name;
    Draw DrawIt;
  };
  const Case cases[] = {
      {"control border", [](auto* p, auto* c, auto& r) { p->DrawControlBorder(c, r); }},
      {"button background", [](auto* p, auto* c, auto& r) { p->DrawButtonBackground(c, r, cxbsDefault); }},
      {"caption button", [](auto* p, auto* c, auto& r) { p->DrawCaptionButton(c, r, "&OK", cxbsNormal); }},
      {"arrow button", [](auto* p, auto* c, auto& r) { p->DrawArrowButton(c, r, cxbsHot, adRight); }},
      {"check box", [](auto* p, auto* c, auto& r) { p->DrawCheckBox(c, TRect{0, 0, 13, 13}, cxbsNormal, true); }},
      {"radio glyph", [](auto* p, auto* c, auto&) { p->DrawRadioButtonGlyph(c, 2, 2, cxbsHot, true, false, clWhite); }},
      {"expand box", [](auto* p, auto* c, auto&) { p->DrawExpandBox(c, TRect{0, 0, 12, 12}, false); }},
      {"group toggle", [](auto* p, auto* c, auto&) { p->DrawGroupToggleButton(c, TRect{0, 0, 15, 15}, true, cxbsHot); }},
      {"header",
       [f](auto* p, auto* c, auto& r) {
         p->DrawHeaderCell(c, r, TRect{2, 2, 48, 22}, TcxBorders{bRight}, cxBordersAll, cxbsNormal, taLeftJustify,
                           vaCenter, false, false, "Col", f, clBlack, clBtnFace);
       }},
      {"footer",
       [f](auto* p, auto* c, auto& r) {
         p->DrawFooterCell(c, r, taRightJustify, vaCenter, false, "12", f, clBlack, clWindow);
       }},
      {"raised edge", [](auto* p, auto* c, auto& r) { p->DrawRaisedEdge(c, r); }},
      {"close button", [](auto* p, auto* c, auto&) { p->DrawCloseButton(c, TRect{0, 0, 16, 14}, cxbsNormal); }},
      {"drop-down button", [](auto* p, auto* c, auto&) { p->DrawDropDownButton(c, TRect{0, 0, 17, 20}, cxbsPressed, true); }},
      {"tab frame", [](auto* p, auto* c, auto& r) { p->DrawTabFrame(c, r, 1, cxBordersAll, false); }},
      {"tabs background", [](auto* p, auto* c, auto& r) { p->DrawTabsBackground(c, r, cxBordersAll, false); }},
      {"scroll thumb", [](auto* p, auto* c, auto&) { p->DrawScrollBarPart(c, false, TRect{0, 0, 16, 24}, sbpThumbnail, cxbsNormal); }},
      {"scroll arrow", [](auto* p, auto* c, auto&) { p->DrawScrollBarPart(c, true, TRect{0, 0, 16, 16}, sbpLineUp, cxbsHot); }},
      {"scroll page", [](auto* p, auto* c, auto& r) { p->DrawScrollBarPart(c, true, r, sbpPageDown, cxbsPressed); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // On green, so that white strokes show too.
    TRect r{0, 0, 50, 24};
    const TColor green = static_cast<TColor>(0x00C000);
    // Both painters get the same call on equal surfaces, so the standard painter's picture is the
    // reference and no theme drawing is involved.
    PaintSurface a(50, 24, green), b(50, 24, green);
    c.DrawIt(native(), a.cx(), r);
    c.DrawIt(standardPainter(), b.cx(), r);
    // The standard painter must have changed the green somewhere. Together with the equality
    // below, this also proves that the native painter drew something.
    EXPECT_GT(countNot(b.bmp, r, 0x00C000), 0);
    EXPECT_EQ(pixelDifferences(a.bmp, b.bmp), 0);
  }
  // The tree button falls back to the frame and sign without a fill.
  PaintSurface tree(9, 9);
  // Red is the frame colour and lime the fill. The middle of the left edge must be red, while the
  // corner just inside the frame stays white and not lime.
  native()->DrawTreeExpandButton(tree.cx(), TRect{0, 0, 9, 9}, false, clRed, clLime);
  EXPECT_TRUE(PixelIs(tree.bmp, 0, 4, 0x0000FF)) << "framed in the frame colour";
  EXPECT_TRUE(PixelIs(tree.bmp, 1, 1, kWhite)) << "not filled";
  // Themed tabs are not drawn at all without the tab theme.
  PaintSurface tab(50, 20);
  // Unlike the operations in the table, the tab has no standard drawing to fall back to. Even with
  // a caption and a font the surface stays white.
  native()->DrawTab(tab.cx(), TRect{0, 0, 50, 20}, cxBordersAll, "Tab", cxbsNormal, false, &font, clBlack, clBtnFace);
  EXPECT_EQ(countNot(tab.bmp, TRect{0, 0, 50, 20}, kWhite), 0);

  struct Metric {
    const char* Name;
    int Native, Expected;
  };
  // The native values are taken while the table is built, and the expected numbers are written out
  // instead of being asked from the standard painter, so a change there would be noticed too.
  const Metric metrics[] = {
      {"control border", native()->GetControlBorderWidth(), 2},
      {"button border", native()->GetButtonBorderWidth(cxbsNormal), 2},
      {"default button border", native()->GetButtonBorderWidth(cxbsDefault), 2},
      {"check box border", native()->GetCheckBoxBorderWidth(), 2},
      {"expand box", native()->GetExpandBoxSize(), 12},
      {"tree button", native()->GetTreeExpandButtonSize(), 9},
      {"group toggle", native()->GetGroupToggleButtonWidth(), 15},
      {"header edge", native()->GetHeaderEdgeWidth(), 1},
      {"footer content offset", native()->GetFooterCellContentOffset(), 1},
      {"check box size", int(native()->GetCheckBoxSize().cx), 13},
      {"close button height", int(native()->GetCloseButtonSize().cy), 14},
      {"auto-hide button width", int(native()->GetAutoHideButtonSize().cx), 16},
      {"tab frame", native()->GetTabFrameWidth(false), 1},
      {"whole tabs", int(native()->DrawsWholeTab(false)), 0},
  };
  for (const Metric& m : metrics) EXPECT_EQ(m.Native, m.Expected) << m.Name;
  EXPECT_EQ(rectText(native()->GetButtonGroupMargins(3, 0)), rectText(TRect{2, 2, 2, 2}));
  EXPECT_EQ(native()->GetButtonFaceColor(cxbsHot), clBtnFace);
  EXPECT_EQ(native()->GetButtonGlyphColor(cxbsDisabled), clBtnShadow);
  // Without a theme the focus rectangle is simply the button reduced by 4 on each side, 20 - 4 =
  // 16 at the right and bottom. No canvas is needed for that, so null can be passed.
  EXPECT_EQ(rectText(native()->GetButtonFocusBounds(nullptr, TRect{0, 0, 20, 20})), rectText(TRect{4, 4, 16, 16}));
}
