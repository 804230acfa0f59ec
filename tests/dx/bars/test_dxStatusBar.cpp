// The status bar: panel layout against widths worked out by hand, clicks on panels, the
// width rules of a panel, the size grip (where it shows, its hit test and a real drag that
// sizes the form), the paint styles by pixels, the keyboard-state panel following real
// Caps Lock presses, the state-indicator and text styles, and stored descriptions (one
// naming an unknown panel style is refused and leaves nothing behind).
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/foundation/dxOffice11.h"
#include "dx/bars/dxStatusBar.h"
#include "lib/ThemeTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

// A panel's horizontal extent with the right edge excluded, so the 2-pixel separator between {0,
// 52} and {54, 106} is the columns 52 and 53. The equality lets whole layouts be compared as
// vectors in one expectation.
struct Span {
  Integer Left, Right;
  bool operator==(const Span& o) const { return Left == o.Left && Right == o.Right; }
};

// Lets a failed layout comparison print extents such as [0,52) instead of raw memory.
std::ostream& operator<<(std::ostream& os, const Span& s) { return os << "[" << s.Left << "," << s.Right << ")"; }

// A sizeable form with a status bar at its bottom; the form's client width is the bar's.
class StatusBarTest : public GuiTest {
protected:
  // SetBounds sets the outer size, so the client size is set after it and wins: the bar is 400
  // wide in the pixel arithmetic of the tests below. The form is left unshown so that a test can
  // configure the bar first. The bar's name matters too, because the container test expects a name
  // built from it.
  void SetUp() override {
    GuiTest::SetUp();
    form = own(New<TForm>(nullptr));
    form->SetBounds(60, 60, 300, 200);
    form->SetClientWidth(400);
    form->SetClientHeight(120);
    form->SetCaption("Status");
    bar = new TdxStatusBar(form);
    bar->SetName("dxStatusBar1");
    bar->SetParent(form);
  }
  // Pumping until idle lets pending layout and paint messages run, so what a test measures or
  // captures next is the settled state.
  void show() {
    showAndActivate(form);
    pumpUntilIdle();
  }
  // Width leaves out the 2 pixels that a bevelled text panel gains in the layout: panel(98) takes
  // up 100 pixels, which is why the painting tests use 98.
  TdxStatusBarPanel* panel(Integer Width, bool Fixed = true) {
    TdxStatusBarPanel* p = bar->Panels()->Add();
    p->SetWidth(Width);
    p->SetFixed(Fixed);
    return p;
  }
  // Asks the bar to compute its layout for the current panels area, so it needs no painting and
  // reflects a change made just before. Places that carry no panel are skipped; the order is the
  // bar's own.
  std::vector<Span> panelSpans() {
    std::vector<Span> spans;
    for (const TdxStatusBarPanelPlace& place : bar->CalculatePanelBounds(bar->GetPanelsArea()))
      if (place.Panel) spans.push_back(Span{place.Bounds.left, place.Bounds.right});
    return spans;
  }
  void capture(TBitmap& B) { captureClient(bar, B); }

  TForm* form = nullptr;
  TdxStatusBar* bar = nullptr;
};

// --- Layout.

TEST_F(StatusBarTest, PanelsAreLaidOutAsWorkedOutByHand) {
  // Each run-time panel is a text panel: its width gains 2 for its bevel; separators are 2
  // wide. Without a stretching panel the last one takes the rest; with one, only it does.
  // Stretching panels share what the fixed ones leave in proportion to their widths.
  struct Case {
    const char* Name;
    Integer BarWidth;
    std::vector<std::pair<Integer, bool>> Panels;  // width, fixed
    std::vector<Span> Expected;
  };
  // Trace of the third row: the fixed panel takes 50 + 2 and the two separators 4, so 356 - 56 =
  // 300 is left. The stretching panels weigh 48 + 2 = 50 and 98 + 2 = 100, and so get 100 and 200.
  // In the second row 400 - 52 - 52 - 4 = 292 goes to the middle panel, from 54 to 346.
  const Case cases[] = {
      {"three fixed: the last stretches", 400, {{50, true}, {50, true}, {50, true}}, {{0, 52}, {54, 106}, {108, 400}}},
      {"the middle one stretches", 400, {{50, true}, {50, false}, {50, true}}, {{0, 52}, {54, 346}, {348, 400}}},
      {"two share 300 as 100:200", 356, {{48, false}, {98, false}, {50, true}}, {{0, 100}, {102, 302}, {304, 356}}},
      {"a single panel fills the bar", 250, {{30, true}}, {{0, 250}}},
  };
  // With the grip shown the last panel would be 16 wider and the expected spans would no longer
  // hold.
  bar->SetSizeGrip(false);
  show();
  for (const Case& c : cases) {
    bar->Panels()->Clear();
    form->SetClientWidth(c.BarWidth);
    pumpUntilIdle();
    for (auto [width, fixed] : c.Panels) panel(width, fixed);
    // Asserted before the spans, since they mean something only if the form really took the
    // requested client width and the bar followed it.
    ASSERT_EQ(bar->Width(), c.BarWidth) << c.Name;
    EXPECT_EQ(panelSpans(), c.Expected) << c.Name;
  }
}

TEST_F(StatusBarTest, TheLastPanelMakesRoomForTheSizeGrip) {
  show();
  ASSERT_TRUE(bar->IsSizeGripVisible());
  panel(50, false);
  panel(50, true);
  // The fixed last panel is 50 + 2 (bevel) + 16 (grip) wide: 400 - 68 - 2 leave 330.
  EXPECT_EQ(panelSpans(), (std::vector<Span>{{0, 330}, {332, 400}}));
  // Without the grip the last panel shrinks back to 50 + 2, so the stretching one ends at 400 - 52
  // - 2 = 346.
  bar->SetSizeGrip(false);
  EXPECT_EQ(panelSpans(), (std::vector<Span>{{0, 346}, {348, 400}}));
}

TEST_F(StatusBarTest, PanelWidthRules) {
  TdxStatusBarPanel* p = panel(50);
  // The panel is still 50 wide here, above the new minimum, so it is the SetWidth(10) after this
  // that meets the limit.
  p->SetMinWidth(30);
  p->SetWidth(10);
  EXPECT_EQ(p->Width(), 30) << "a width below the minimum is stored as the minimum";
  // The stored width is 30 at this point, so the new minimum has to lift it without another
  // SetWidth.
  p->SetMinWidth(80);
  EXPECT_EQ(p->Width(), 80) << "raising the minimum above the width raises the width";
  p->SetMinWidth(-5);
  EXPECT_EQ(p->MinWidth(), 0) << "a negative minimum becomes 0";
  // A style that cannot be sized ignores the stored width and fixed flag.
  p->SetFixed(false);
  p->SetPanelStyleClassName("TdxStatusBarStateIndicatorPanelStyle");
  EXPECT_EQ(p->Width(), 20) << "an indicator panel without lamps is 20 wide";
  EXPECT_TRUE(p->Fixed());
}

// --- Mouse.

class PanelClickLog : public TObject {
public:
  std::vector<std::string> log;
  // The cast is unchecked, so these handlers may be attached only to events whose sender is a
  // panel. The panel's text identifies it in the log, and both handlers write to the same log so
  // that the order of clicks and double clicks can be compared.
  void Click(TObject* Sender) { log.push_back("click:" + static_cast<TdxStatusBarPanel*>(Sender)->Text()); }
  void DblClick(TObject* Sender) { log.push_back("dbl:" + static_cast<TdxStatusBarPanel*>(Sender)->Text()); }
};

TEST_F(StatusBarTest, ClicksReachThePanelUnderTheMouse) {
  PanelClickLog rec;
  for (const char* text : {"A", "B"}) {
    TdxStatusBarPanel* p = panel(100);
    p->SetText(text);
    p->SetOnClick(TNotifyEvent(&rec, &PanelClickLog::Click));
    p->SetOnDblClick(TNotifyEvent(&rec, &PanelClickLog::DblClick));
  }
  show();
  // A spans [0, 102); the separator is [102, 104); B the rest.
  clickAt(bar, TPoint{50, 10});
  clickAt(bar, TPoint{103, 10});
  clickAt(bar, TPoint{200, 10});
  pumpUntilIdle();
  EXPECT_EQ(rec.log, (std::vector<std::string>{"click:A", "click:B"})) << "the separator is no panel";
  rec.log.clear();
  // The last click above is recent enough to be paired with the next press. Waiting makes the
  // first press of the double click count as a fresh single click.
  waitPastDoubleClickTime();
  doubleClickAt(bar, TPoint{50, 10});
  // A double click yields three entries: the click of the first press, the double click, and the
  // click of the second release. The wait's result is not checked, because the comparison after it
  // shows which entries are absent.
  pumpUntil([&] { return rec.log.size() >= 3; });
  EXPECT_EQ(rec.log, (std::vector<std::string>{"click:A", "dbl:A", "click:A"}));
}

// --- Size grip.

TEST_F(StatusBarTest, TheSizeGripShowsOnlyInTheCornerOfASizeableNormalForm) {
  show();
  struct Case {
    const char* Name;
    // Each change is applied to the same starting state, which the loop restores after the check,
    // so a row depends on no other row and can be moved or removed.
    std::function<void()> Change;
    bool Visible;
  };
  const Case cases[] = {
      {"sizeable, normal, in the corner", [] {}, true},
      {"SizeGrip off", [&] { bar->SetSizeGrip(false); }, false},
      {"single border", [&] { form->SetBorderStyle(bsSingle); }, false},
      {"sizeable tool window", [&] { form->SetBorderStyle(bsSizeToolWin); }, true},
      {"maximized", [&] { form->SetWindowState(wsMaximized); }, false},
      {"not in the corner", [&] {
         // The alignment has to go first: while the bar is aligned to the bottom, the form would
         // put it back there and override the bounds. At 200 by 20 in the top left, its corner is
         // not the form's corner.
         bar->SetAlign(alNone);
         bar->SetBounds(0, 0, 200, 20);
       }, false},
  };
  for (const Case& c : cases) {
    c.Change();
    pumpUntilIdle();
    EXPECT_EQ(bar->IsSizeGripVisible(), c.Visible) << c.Name;
    // Back to the first case's state.
    form->SetWindowState(wsNormal);
    // All the properties that the cases touch are reset, whichever one was changed, so a new case
    // that alters something else needs its own reset here.
    form->SetBorderStyle(bsSizeable);
    bar->SetSizeGrip(true);
    bar->SetAlign(alBottom);
    pumpUntilIdle();
  }
}

TEST_F(StatusBarTest, TheGripAnswersBottomRightAndADragSizesTheForm) {
  show();
  const TRect C = bar->GetClientBounds();
  auto hitTest = [&](Integer X, Integer Y) {
    // WM_NCHITTEST carries screen coordinates, so the client point is converted before it is
    // packed into the message.
    TPoint p = bar->ClientToScreen(TPoint{X, Y});
    return SendMessageA(bar->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  };
  // The grip area is 16 + 2 pixels from the right and bottom of the client bounds.
  EXPECT_EQ(hitTest(C.right - 1, C.bottom - 1), HTBOTTOMRIGHT);
  // The leftmost column of the grip area, 18 from the right edge, and a row 2 below the area's
  // top. The next probe moves one column further left, to 19 from the edge, and must already be
  // plain client area.
  EXPECT_EQ(hitTest(C.right - 18, C.bottom - 18 + 2), HTBOTTOMRIGHT);
  EXPECT_EQ(hitTest(C.right - 19, C.bottom - 1), HTCLIENT);
  EXPECT_EQ(hitTest(10, 10), HTCLIENT);

  // Taken before the drag, so the check is on the change in size and does not depend on how thick
  // the form's borders are.
  const Integer width = form->Width(), height = form->Height();
  // The drag starts 6 pixels inside the corner and ends 54 to the right of it and 34 below it, so
  // the mouse travels 6 + 54 = 60 across and 6 + 34 = 40 down. The form must grow by exactly that.
  dragWithOwnInput(bar->ClientToScreen(TPoint{C.right - 6, C.bottom - 6}),
                   bar->ClientToScreen(TPoint{C.right + 54, C.bottom + 34}));
  EXPECT_EQ(form->Width(), width + 60);
  EXPECT_EQ(form->Height(), height + 40);
  EXPECT_EQ(bar->Width(), form->ClientWidth()) << "the bar follows the form";
}

TEST_F(StatusBarTest, EnlargingTheFormLeavesNoStaleLinesInTheBar) {
  TdxStatusBarPanel* p = panel(80);
  p->SetText("Pronto");
  show();
  // The form grows only after the bar has been painted at 400, since the test is about leftovers
  // of that first painting.
  form->SetClientWidth(520);
  pumpUntilIdle();
  TBitmap shot;
  capture(shot);
  // The old bar ended at 400: its grip and the last panel's right edge were there. Now the
  // last panel stretches to 520; between them is only the panel's face.
  const uint32_t face = rgbOf(clBtnFace);
  // Columns 380 to 479 cover the old grip and the old right edge at 399, yet stay clear of the
  // text at the left and of the new grip, which starts beyond 500. Rows 4 to 16 keep away from the
  // panel's own top and bottom edges.
  for (Integer x = 380; x < 480; ++x)
    for (Integer y = 4; y < 17; ++y) ASSERT_EQ(pixelAt(shot, x, y), face) << "stale pixel at " << x << "," << y;
  // And the grip is drawn at the new corner: dark pixels in its 16x16 square.
  Integer dark = 0;
  for (Integer x = 520 - 17; x < 520; ++x)
    for (Integer y = 2; y < 20; ++y) dark += pixelAt(shot, x, y) == rgbOf(clBtnShadow);
  EXPECT_GT(dark, 5) << "the grip at the new corner";
}

// --- Painting.

TEST_F(StatusBarTest, StandardAndFlatPaintEdgesSeparatorsAndHiddenPanels) {
  bar->SetSizeGrip(false);
  TdxStatusBarPanel* lowered = panel(98);
  TdxStatusBarPanel* raised = panel(98);
  raised->SetBevel(dxpbRaised);
  TdxStatusBarPanel* hidden = panel(98);
  // A hidden panel keeps its room: it still occupies [204, 304) and the next one starts at 306.
  // The probes check that nothing of its bevel is drawn there.
  hidden->SetVisible(false);
  TdxStatusBarPanel* none = panel(98);
  none->SetBevel(dxpbNone);
  none->PanelStyle()->SetColor(clYellow);
  show();
  // Panels: [0,100) [102,202) [204,304) [306,400); the content starts at y = 2.
  const uint32_t face = rgbOf(clBtnFace), shadow = rgbOf(clBtnShadow), light = rgbOf(clBtnHighlight);
  // Holds one pixel with its expected colour under both paint styles, so a single layout is
  // captured twice and checked against the same list.
  struct Probe {
    const char* What;
    Integer X, Y;
    uint32_t Standard, Flat;
  };
  // The standard style draws a lowered panel with shadow at the top and left and highlight at the
  // bottom and right, and swaps the two for a raised one. In the flat style the probed edges of
  // both are shadow. The panel without a bevel shows its yellow at (306, 2), where the others have
  // their edge.
  const Probe probes[] = {
      {"top strip", 50, 0, face, face},
      {"top strip, second row", 50, 1, face, face},
      {"lowered: top edge", 50, 2, shadow, shadow},
      {"lowered: left edge", 0, 10, shadow, shadow},
      {"lowered: bottom edge", 50, 19, light, shadow},
      {"lowered: right edge", 99, 10, light, shadow},
      {"lowered: inside", 50, 10, face, face},
      {"separator", 100, 10, face, face},
      {"separator, second column", 101, 10, face, face},
      {"raised: top edge", 150, 2, light, shadow},
      {"raised: bottom edge", 150, 19, shadow, shadow},
      {"hidden: no top edge", 250, 2, face, face},
      {"hidden: no left edge", 204, 10, face, face},
      {"no bevel: filled in its colour to the edge", 306, 2, rgbOf(clYellow), rgbOf(clYellow)},
  };
  for (TdxStatusBarPaintStyle style : {stpsStandard, stpsFlat}) {
    bar->SetPaintStyle(style);
    pumpUntilIdle();
    TBitmap shot;
    capture(shot);
    savePng(shot, style == stpsStandard ? "statusbar-standard-probes" : "statusbar-flat-probes");
    // Colours are compared as hexadecimal text, so a failure shows readable values rather than
    // decimal numbers.
    for (const Probe& p : probes)
      EXPECT_EQ(hexOf(pixelAt(shot, p.X, p.Y)), hexOf(style == stpsStandard ? p.Standard : p.Flat))
          << (style == stpsStandard ? "standard: " : "flat: ") << p.What;
  }
}

TEST_F(StatusBarTest, BorderWidthMakesBandsAndMovesTheHitTest) {
  bar->SetSizeGrip(false);
  // With 30 rows there is space for the bands and a panel between them: it starts at 3 + 2 = 5,
  // below the band and the two-row top strip, and stops at 30 - 3 = 27.
  bar->SetHeight(30);
  bar->SetBorderWidth(3);
  TdxStatusBarPanel* p = panel(50);
  show();
  // Offsets (3, 5, 3, 3): the panel starts at x 3 and spans y 5 .. 27.
  EXPECT_EQ(bar->GetPanelAt(2, 15), nullptr);
  EXPECT_EQ(bar->GetPanelAt(3, 15), p);
  EXPECT_EQ(bar->GetPanelAt(10, 4), nullptr);
  EXPECT_EQ(bar->GetPanelAt(10, 5), p);
  // The right band is 3 wide, so the panel's last column is 400 - 3 - 1 = 396 and column 397
  // belongs to no panel.
  EXPECT_EQ(bar->GetPanelAt(396, 15), p);
  EXPECT_EQ(bar->GetPanelAt(397, 15), nullptr);
  TBitmap shot;
  capture(shot);
  EXPECT_EQ(hexOf(pixelAt(shot, 1, 15)), hexOf(rgbOf(clBtnFace))) << "left band";
  EXPECT_EQ(hexOf(pixelAt(shot, 3, 15)), hexOf(rgbOf(clBtnShadow))) << "the panel's edge after the band";
  // A negative border width is stored as 0, not kept and not refused with an error.
  bar->SetBorderWidth(-2);
  EXPECT_EQ(bar->BorderWidth(), 0);
}

class DrawPanelOverride : public TObject {
public:
  // Setting ADone tells the bar that the content has been drawn, so the style's own drawing is
  // left out. Only the first five columns are filled, which leaves the rest of the panel free to
  // show whether the style drew there anyway.
  void Draw(TdxStatusBarPanel*, TcxCanvas* ACanvas, const TRect& R, bool& ADone) {
    ACanvas->SetBrushColor(clRed);
    ACanvas->FillRectangle(Rect(R.left, R.top, R.left + 5, R.bottom));
    ADone = true;
  }
};

TEST_F(StatusBarTest, AnOwnDrawnPanelKeepsItsBevelButNotItsContent) {
  bar->SetSizeGrip(false);
  DrawPanelOverride drawer;
  TdxStatusBarPanel* p = panel(98);
  p->SetText("Nunca");
  // The colour acts as a marker: if the style's fill still ran after the handler, the pixel at
  // (50, 10) would be aqua.
  p->PanelStyle()->SetColor(clAqua);
  p->SetOnDrawPanel(TdxStatusBarDrawPanelEvent(&drawer, &DrawPanelOverride::Draw));
  // A second panel takes over the stretching as the last one, so the panel under test keeps its
  // 100 pixels.
  panel(50);
  show();
  TBitmap shot;
  capture(shot);
  EXPECT_EQ(hexOf(pixelAt(shot, 50, 2)), hexOf(rgbOf(clBtnShadow))) << "the bevel is drawn";
  EXPECT_EQ(hexOf(pixelAt(shot, 3, 10)), hexOf(rgbOf(clRed))) << "the handler drew";
  EXPECT_NE(hexOf(pixelAt(shot, 50, 10)), hexOf(rgbOf(clAqua))) << "the style's fill is not drawn";
}

TEST_F(StatusBarTest, TheClassicGripLeavesAColouredPanelBetweenItsLines) {
  TdxStatusBarPanel* p = panel(50);
  p->PanelStyle()->SetColor(clLime);
  show();
  TBitmap shot;
  capture(shot);
  savePng(shot, "statusbar-grip-over-lime");
  // The grip is in the last 16x16 pixels inside the content's one-pixel margin.
  Integer lime = 0, grip = 0;
  // Columns 383 to 398 and rows 3 to 18 give 256 pixels. Column 399 and the rows 2 and 19 are left
  // out because the bevel there uses the same shadow and highlight colours and would be counted as
  // grip lines.
  for (Integer x = 400 - 17; x < 399; ++x)
    for (Integer y = 3; y < 19; ++y) {
      uint32_t c = pixelAt(shot, x, y);
      lime += c == rgbOf(clLime);
      grip += c == rgbOf(clBtnShadow) || c == rgbOf(clBtnHighlight);
    }
  EXPECT_GT(lime, 60) << "the panel's colour shows between the grip's lines";
  EXPECT_GT(grip, 10) << "the grip's lines are drawn";
  // Row 19 is the panel's bottom edge, which is highlight elsewhere in the standard style; in the
  // grip's corner it must be plain face.
  EXPECT_EQ(hexOf(pixelAt(shot, 398, 19)), hexOf(rgbOf(clBtnFace))) << "the bevel under the corner is cleaned";
}

TEST_F(StatusBarTest, Office11PaintsAGradientWithDarkenedFramesAndNoSeparatorLines) {
  bar->SetSizeGrip(false);
  panel(98);
  panel(98);
  bar->SetPaintStyle(stpsOffice11);
  show();
  EXPECT_STREQ(bar->PainterClass()->Name(), "TdxStatusBarOffice11Painter");
  TBitmap shot;
  capture(shot);
  savePng(shot, "statusbar-office11");
  // The expected frame is computed with the same blend from the current bar colour, because that
  // colour depends on the system's scheme and a literal would fit only one of them.
  const uint32_t frame = rgbOf(dxBlendColors(Office11BarColor2, clBlack, 90));
  // The content is the bar shrunk by 1; the first panel is [1, 101).
  EXPECT_EQ(hexOf(pixelAt(shot, 1, 10)), hexOf(frame)) << "left frame";
  EXPECT_EQ(hexOf(pixelAt(shot, 50, 1)), hexOf(frame)) << "top frame";
  EXPECT_EQ(hexOf(pixelAt(shot, 100, 10)), hexOf(frame)) << "right frame";
  // Row 0 lies above the panel's frame and column 101 is the first one after the panel, so both
  // pixels show bare background. Equal colours along a row and different ones down the column mean
  // that the gradient runs from top to bottom.
  EXPECT_EQ(hexOf(pixelAt(shot, 50, 0)), hexOf(pixelAt(shot, 101, 0))) << "the gradient runs along each row";
  EXPECT_NE(hexOf(pixelAt(shot, 101, 2)), hexOf(pixelAt(shot, 101, 17))) << "the gap shows a vertical gradient";
  EXPECT_EQ(hexOf(pixelAt(shot, 50, 10)), hexOf(pixelAt(shot, 101, 10))) << "panels are not filled";
}

TEST_F(StatusBarTest, ThePaintStyleChoosesThePainter) {
  struct Case {
    bool Themes;
    TdxStatusBarPaintStyle Style;
    TcxLookAndFeelKind Kind;
    bool NativeStyle;
    const char* Painter;
  };
  // The XP style without themes falls back to the standard painter. With stpsUseLookAndFeel, a
  // native style picks the XP painter only while themes are on; otherwise the Kind decides, so
  // lfUltraFlat with NativeStyle gives the flat painter in one theme state and the XP painter in
  // the other.
  const Case cases[] = {
      {false, stpsStandard, lfFlat, false, "TdxStatusBarStandardPainter"},
      {false, stpsFlat, lfFlat, false, "TdxStatusBarFlatPainter"},
      {false, stpsOffice11, lfFlat, false, "TdxStatusBarOffice11Painter"},
      {false, stpsXP, lfFlat, false, "TdxStatusBarStandardPainter"},
      {false, stpsUseLookAndFeel, lfUltraFlat, true, "TdxStatusBarFlatPainter"},
      {false, stpsUseLookAndFeel, lfStandard, false, "TdxStatusBarStandardPainter"},
      {true, stpsXP, lfFlat, false, "TdxStatusBarXPPainter"},
      {true, stpsUseLookAndFeel, lfUltraFlat, true, "TdxStatusBarXPPainter"},
      {true, stpsUseLookAndFeel, lfUltraFlat, false, "TdxStatusBarFlatPainter"},
  };
  for (const Case& c : cases) {
    // The guard lives for one pass of the loop. The pumping after it lets the bar receive the
    // theme change before its painter is asked for.
    VisualStyleGuard style(c.Themes);
    ASSERT_TRUE(style.Ok());
    pumpUntilIdle();
    EXPECT_EQ(bar->ThemesAvailable(), c.Themes) << "the theme change reached the status bar";
    bar->SetPaintStyle(c.Style);
    bar->LookAndFeel()->SetKind(c.Kind);
    bar->LookAndFeel()->SetNativeStyle(c.NativeStyle);
    EXPECT_STREQ(bar->PainterClass()->Name(), c.Painter) << static_cast<int>(c.Style) << " themes " << c.Themes;
  }
}

TEST_F(StatusBarTest, TheThemedLookDrawsNoBevelsButTheThemesGrip) {
  VisualStyleGuard themed(true);
  ASSERT_TRUE(themed.Ok());
  panel(98);
  panel(98);
  bar->SetPaintStyle(stpsXP);
  show();
  ASSERT_STREQ(bar->PainterClass()->Name(), "TdxStatusBarXPPainter");
  TBitmap shot;
  capture(shot);
  savePng(shot, "statusbar-xp");
  // No bevels: along a row the first panel's edges show what its inside shows.
  const uint32_t inside = pixelAt(shot, 50, 10);
  EXPECT_EQ(hexOf(pixelAt(shot, 0, 10)), hexOf(inside)) << "no left edge";
  EXPECT_EQ(hexOf(pixelAt(shot, 1, 10)), hexOf(inside));
  // The theme's grip in the bottom-right corner: pixels that differ from the background.
  const TSize grip = bar->PainterClass()->GetSizeGripSize();
  // A grip of no width would leave the loop below without any column to look at, so the test stops
  // here in that case.
  ASSERT_GT(grip.cx, 0);
  Integer drawn = 0;
  // Each pixel is compared with column 200 of the same row, not with one fixed colour, since a
  // themed background may change from row to row. Column 200 lies in the second panel, which has
  // no text.
  for (Integer x = 400 - 1 - grip.cx; x < 399; ++x)
    for (Integer y = 20 - grip.cy; y < 20; ++y) drawn += pixelAt(shot, x, y) != pixelAt(shot, 200, y);
  EXPECT_GT(drawn, 5) << "the grip is drawn";
}

// --- Panel styles.

TEST_F(StatusBarTest, ARunTimePanelIsATextPanelFollowingTheBarsFont) {
  TdxStatusBarPanel* p = panel(50);
  auto* style = dynamic_cast<TdxStatusBarTextPanelStyle*>(p->PanelStyle());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(p->PanelStyleClassName(), "TdxStatusBarTextPanelStyle");
  EXPECT_EQ(style->Alignment(), taLeftJustify);
  EXPECT_EQ(style->ImageIndex(), -1);
  EXPECT_TRUE(style->ParentFont());
  bar->Font()->SetName("Tahoma");
  EXPECT_EQ(style->Font()->Name(), "Tahoma") << "the font follows the bar";
  EXPECT_TRUE(style->ParentFont());
  // Changing the style's own font ends the link to the bar but keeps the other attributes, so the
  // name stays Tahoma when the bar moves on to Arial. SetParentFont(true) drops the private font
  // and takes the bar's present one.
  style->Font()->SetSize(14);
  EXPECT_FALSE(style->ParentFont()) << "a font of its own";
  bar->Font()->SetName("Arial");
  EXPECT_EQ(style->Font()->Name(), "Tahoma");
  style->SetParentFont(true);
  EXPECT_EQ(style->Font()->Name(), "Arial");

  // Writing the colour it shows still makes it its own; RestoreDefaults lets it follow.
  style->SetColor(bar->Color());
  bar->SetColor(clSilver);
  EXPECT_EQ(style->Color(), clBtnFace);
  style->RestoreDefaults();
  EXPECT_EQ(style->Color(), clSilver);
}

TEST_F(StatusBarTest, OnlyOneTextPanelTakesTheHints) {
  auto* first = dynamic_cast<TdxStatusBarTextPanelStyle*>(panel(50)->PanelStyle());
  auto* second = dynamic_cast<TdxStatusBarTextPanelStyle*>(panel(50)->PanelStyle());
  first->SetAutoHint(true);
  // Turning the option on for one panel turns it off for the panel that had it, so the order of
  // these two calls decides which one remains.
  second->SetAutoHint(true);
  EXPECT_FALSE(first->AutoHint());
  EXPECT_TRUE(second->AutoHint());
}

class HintLog : public TObject {
public:
  // Counts calls only; the test needs to know that the handler ran, not for which sender.
  Integer calls = 0;
  void Hint(TObject*) { ++calls; }
};

TEST_F(StatusBarTest, TheAutoHintPanelShowsTheHintOfTheControlUnderTheMouse) {
  panel(80)->SetText("Pronto");
  TdxStatusBarPanel* hints = panel(200);
  dynamic_cast<TdxStatusBarTextPanelStyle*>(hints->PanelStyle())->SetAutoHint(true);
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 100, 30);
  // The part before the bar character is the short hint for the pop-up window and the part after
  // it the long one. The status bar is expected to show the long one.
  button->SetHint("Abrir|Abre um projeto salvo");
  auto* plain = new TButton(form);
  plain->SetParent(form);
  plain->SetBounds(150, 10, 100, 30);
  show();
  moveMouseTo(button->ClientToScreen(TPoint{50, 15}));
  EXPECT_TRUE(pumpUntil([&] { return hints->Text() == "Abre um projeto salvo"; })) << hints->Text();
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), "Pronto") << "only the AutoHint panel takes hints";
  moveMouseTo(plain->ClientToScreen(TPoint{50, 15}));
  EXPECT_TRUE(pumpUntil([&] { return hints->Text().empty(); })) << "a control without a hint clears it";

  // With the status bar's OnHint assigned the handler runs instead.
  HintLog log;
  // The panel's text is empty from the step before. It must stay empty while the mouse is over the
  // button again, which shows that the handler replaces the built-in display and does not just run
  // beside it.
  bar->SetOnHint(TNotifyEvent(&log, &HintLog::Hint));
  moveMouseTo(button->ClientToScreen(TPoint{50, 15}));
  EXPECT_TRUE(pumpUntil([&] { return log.calls > 0; }));
  EXPECT_EQ(hints->Text(), "");
  // Moves the mouse off the form, which starts at 60, 60, and handles the resulting messages while
  // the log that the handler points to still exists.
  moveMouseTo(TPoint{5, 5});
  pumpUntilIdle();
}

TEST_F(StatusBarTest, TextPanelsPlaceTheirTextAfterTheirImage) {
  bar->SetSizeGrip(false);
  TdxStatusBarPanel* p = panel(200);
  // A single upright stroke: its first dark column in row 10 tells where the text begins, without
  // knowing the font's metrics.
  p->SetText("|");
  std::unique_ptr<TImageList> images(New<TImageList>(nullptr));
  images->SetWidth(10);
  images->SetHeight(10);
  std::unique_ptr<TBitmap> image(New<TBitmap>());
  image->SetWidth(10);
  image->SetHeight(10);
  image->Canvas()->Brush()->SetColor(clBlue);
  image->Canvas()->FillRect(Rect(0, 0, 10, 10));
  images->Add(image.get(), nullptr);
  bar->SetImages(images.get());
  show();
  // Finds the first column holding the text colour in row 10. It starts at 1 to pass over the
  // panel's left edge and returns -1 when there is none, which the assertion on the plain picture
  // rules out before the difference is used.
  auto firstDark = [&](TBitmap& shot) {
    for (Integer x = 1; x < 100; ++x)
      if (pixelAt(shot, x, 10) == rgbOf(clWindowText)) return x;
    return -1;
  };
  auto* style = dynamic_cast<TdxStatusBarTextPanelStyle*>(p->PanelStyle());
  TBitmap plain;
  capture(plain);
  style->SetImageIndex(0);
  pumpUntilIdle();
  TBitmap withImage;
  capture(withImage);
  EXPECT_EQ(hexOf(pixelAt(withImage, 2, 10)), hexOf(rgbOf(clBlue))) << "the image at content left + 1";
  const Integer without = firstDark(plain), with = firstDark(withImage);
  ASSERT_GT(without, 0);
  EXPECT_EQ(with - without, 10 + 2) << "the text moves by the image's width + 2";
  // The list holds one image, so index 5 has nothing to draw. The text must also return to its
  // first place, with no room reserved for an image.
  style->SetImageIndex(5);
  pumpUntilIdle();
  TBitmap outOfRange;
  capture(outOfRange);
  EXPECT_EQ(firstDark(outOfRange), without) << "an index outside the list draws no image";
  // The image list is destroyed at the end of this test, before the form and its bar, so the bar
  // has to let go of it here.
  bar->SetImages(nullptr);
}

TEST_F(StatusBarTest, StateIndicatorsTakeRoomOnlyForVisibleLamps) {
  TdxStatusBarPanel* p = panel(50);
  p->SetPanelStyleClassName("TdxStatusBarStateIndicatorPanelStyle");
  auto* style = dynamic_cast<TdxStatusBarStateIndicatorPanelStyle*>(p->PanelStyle());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->GetMinWidth(), 20) << "no lamps";
  for (int i = 0; i < 3; ++i) style->Indicators()->Add();
  // Each lamp is 17 wide and followed by a gap of 4, with one more gap in front: 4 + 3 * 21 = 67.
  // With one lamp hidden it is 46. Without lamps the width is the fixed 20, not the 4 that the
  // formula would give.
  EXPECT_EQ(style->GetMinWidth(), 4 + 3 * (17 + 4));
  style->Indicators()->Items(1)->SetVisible(false);
  EXPECT_EQ(style->GetMinWidth(), 4 + 2 * (17 + 4)) << "a hidden lamp takes no room";
  style->Indicators()->Items(0)->SetIndicatorType(sitRed);
  bar->SetSizeGrip(false);
  show();
  TBitmap shot;
  capture(shot);
  // The panel's content starts at x 1 (after its edge): the first lamp at 1 + 4, the lamps
  // 8 high centred in the rows 3 .. 18.
  // Its rows 7 .. 14; in row 10 the lamp is light from x 1 and dark from x 10.
  EXPECT_EQ(hexOf(pixelAt(shot, 5 + 10, 10)), hexOf(0x000080)) << "dark red in the lamp's lower right";
  // These literals hold red in the lowest byte, as Windows colour values do, so 0x0000FF is red
  // and 0x000080 dark red.
  EXPECT_EQ(hexOf(pixelAt(shot, 5 + 1, 10)), hexOf(0x0000FF)) << "light red in the lamp's upper left";
  EXPECT_EQ(hexOf(pixelAt(shot, 5 + 21 + 1, 10)), hexOf(0xC0C0C0)) << "the next visible lamp is grey";
  EXPECT_EQ(hexOf(pixelAt(shot, 5 + 1, 6)), hexOf(rgbOf(clBtnFace))) << "above the lamp";
  // A lamp switched while the bar shows is repainted at once.
  style->Indicators()->Items(2)->SetIndicatorType(sitGreen);
  EXPECT_TRUE(pumpUntil([&] {
    TBitmap now;
    capture(now);
    return pixelAt(now, 5 + 21 + 1, 10) == 0x00FF00;
  })) << "the second visible lamp turns green";
}

TEST_F(StatusBarTest, AContainerPanelHoldsControlsAndItsLossLeavesThePanelWithoutStyle) {
  // The stretching panel comes first to absorb the spare width; otherwise the container's panel,
  // being last, would stretch itself.
  panel(50, false);
  TdxStatusBarPanel* p = panel(120);
  p->SetPanelStyleClassName("TdxStatusBarContainerPanelStyle");
  auto* style = dynamic_cast<TdxStatusBarContainerPanelStyle*>(p->PanelStyle());
  ASSERT_NE(style, nullptr);
  TdxStatusBarContainerControl* container = style->Container();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->Name(), "dxStatusBar1Container1");
  // The form, not the bar, owns the container, which is why the lookup by name further down goes
  // through the form.
  EXPECT_EQ(container->Owner(), form);
  auto* edit = new TEdit(form);
  edit->SetParent(container);
  show();
  // The last panel is 120 + 2 + 16 wide at the right end: [262, 400), its content [263,
  // 399); the container ends before the grip.
  EXPECT_EQ(container->Left(), 263);
  // The content is 399 - 263 = 136 wide, and 136 - 16 leaves 120, so a hosted control does not
  // cover the grip.
  EXPECT_EQ(container->Width(), 120) << "its panel's content less the grip";
  EXPECT_EQ(edit->Width(), container->Width()) << "the control fills the container";

  // A container given in place of the first: the first is let go whole, so it can never
  // take the style (and the new container) with it later.
  auto* other = New<TdxStatusBarContainerControl>(form);
  other->SetName("Outro");
  other->SetParent(bar);
  // Frees the previous container, so the local pointer to it must not be used afterwards. The
  // check that follows therefore looks it up by name.
  style->SetContainer(other);
  EXPECT_EQ(form->FindComponent("dxStatusBar1Container1"), nullptr) << "the first container is freed";
  EXPECT_EQ(other->PanelStyle(), style);
  EXPECT_EQ(p->PanelStyle(), style);
  container = other;
  // Deleting the container that the style currently uses takes the style along. The panel itself
  // survives with a null style and an empty class name, and the pumping at the end makes the bar
  // handle its messages in that state.
  delete container;
  EXPECT_EQ(p->PanelStyle(), nullptr);
  EXPECT_EQ(p->PanelStyleClassName(), "");
  pumpUntilIdle();
}

TEST_F(StatusBarTest, AContainerFromAnAncestorFormIsKeptButItsPanelCanStillGo) {
  TdxStatusBarPanel* p = panel(120);
  p->SetPanelStyleClassName("TdxStatusBarContainerPanelStyle");
  TdxStatusBarPanelStyle* style = p->PanelStyle();
  // Marks the container as inherited from an ancestor form, which makes the style change below
  // raise an exception instead of freeing it.
  dynamic_cast<TdxStatusBarContainerPanelStyle*>(style)->Container()->SetAncestor(true);
  std::string error;
  // The message is kept for an exact comparison. If nothing is thrown it stays empty and the
  // comparison fails.
  try {
    p->SetPanelStyleClassName("TdxStatusBarTextPanelStyle");
  } catch (Exception& e) {
    error = e.Message();
  }
  EXPECT_EQ(error, "Selection contains a component introduced in an ancestor form which cannot be deleted");
  EXPECT_EQ(p->PanelStyle(), style) << "the style stays";
  // Freeing the panel cannot be refused: it goes, with its style, and nothing escapes.
  EXPECT_NO_THROW(delete p);
  EXPECT_EQ(bar->Panels()->Count(), 0);
}

TEST_F(StatusBarTest, AssigningPanelsCopiesTheirStylesAndSettings) {
  TdxStatusBarPanel* text = panel(90);
  text->SetText("Pronto");
  text->SetBevel(dxpbRaised);
  text->PanelStyle()->SetAlignment(taRightJustify);
  text->PanelStyle()->SetColor(clYellow);
  // Made with the fixed flag off on purpose: the copy must still report itself as fixed, because
  // the keyboard style overrides the flag.
  TdxStatusBarPanel* keys = panel(50, false);
  keys->SetPanelStyleClassName("TdxStatusBarKeyboardStatePanelStyle");
  auto* keyStyle = dynamic_cast<TdxStatusBarKeyboardStatePanelStyle*>(keys->PanelStyle());
  keyStyle->SetFullRect(true);
  keyStyle->InsertKeyAppearance()->SetInactiveCaption("INSERIR");

  auto* copy = new TdxStatusBar(form);
  copy->SetParent(form);
  // Copies the values but not the style objects: the text panels are checked to have different
  // ones, so a later change in one bar does not show up in the other.
  copy->SetPanels(bar->Panels());
  ASSERT_EQ(copy->Panels()->Count(), 2);
  TdxStatusBarPanel* text2 = copy->Panels()->Items(0);
  EXPECT_EQ(text2->Text(), "Pronto");
  EXPECT_EQ(text2->Width(), 90);
  EXPECT_TRUE(text2->IsWidthStored());
  EXPECT_EQ(text2->Bevel(), dxpbRaised);
  EXPECT_EQ(text2->PanelStyle()->Alignment(), taRightJustify);
  EXPECT_EQ(text2->PanelStyle()->Color(), clYellow);
  EXPECT_NE(text2->PanelStyle(), text->PanelStyle());
  auto* keys2 = dynamic_cast<TdxStatusBarKeyboardStatePanelStyle*>(copy->Panels()->Items(1)->PanelStyle());
  ASSERT_NE(keys2, nullptr);
  EXPECT_TRUE(keys2->FullRect());
  EXPECT_EQ(keys2->InsertKeyAppearance()->InactiveCaption(), "INSERIR");
  EXPECT_TRUE(copy->Panels()->Items(1)->Fixed()) << "a keyboard panel is always fixed";
}

// --- Keyboard state.

class KeyboardStateTest : public StatusBarTest {
protected:
  void SetUp() override {
    StatusBarTest::SetUp();
    bar->SetSizeGrip(false);
    TdxStatusBarPanel* p = panel(50);
    p->SetPanelStyleClassName("TdxStatusBarKeyboardStatePanelStyle");
    style = dynamic_cast<TdxStatusBarKeyboardStatePanelStyle*>(p->PanelStyle());
    ASSERT_NE(style, nullptr);
  }
  // Lock states belong to the whole system and outlive the form. The low bit of GetKeyState is the
  // toggle state, so a key that is still on gets one more press, even when a test stopped halfway.
  void TearDown() override {
    for (WORD key : {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_INSERT})
      if (GetKeyState(key) & 1) pressKey(key);
    StatusBarTest::TearDown();
  }
  // The order of this array is the order of the cells from left to right and of the key list in
  // the test below; pixelsInCell relies on both. Index must be from 0 to 3.
  TdxStatusBarKeyStateAppearance* appearance(Integer Index) {
    TdxStatusBarKeyStateAppearance* all[] = {style->CapsLockKeyAppearance(), style->NumLockKeyAppearance(),
                                             style->ScrollLockKeyAppearance(), style->InsertKeyAppearance()};
    return all[Index];
  }
  // The canvas needs the style's font first, or the captions would be measured in another one.
  // Taking the wider caption keeps the cell's width the same when the key toggles; the 4 is
  // padding.
  Integer cellWidth(TdxStatusBarKeyStateAppearance* A) {
    TcxCanvas* canvas = bar->GetCanvas();
    canvas->SetFont(style->Font());
    return std::max(canvas->TextWidth(A->ActiveCaption()), canvas->TextWidth(A->InactiveCaption())) + 4;
  }
  // Pixels of the colour in the cell of the key (cells of width + 2 for their bevels, 2
  // apart, from the panel's content at x 1).
  Integer pixelsInCell(Integer Index, uint32_t Colour) {
    Integer left = 1;
    for (Integer i = 0; i < Index; ++i) left += cellWidth(appearance(i)) + 2 + 2;
    const Integer right = left + cellWidth(appearance(Index)) + 2;
    TBitmap shot;
    capture(shot);
    Integer count = 0;
    for (Integer x = left; x < right; ++x)
      for (Integer y = 3; y < 19; ++y) count += pixelAt(shot, x, y) == Colour;
    return count;
  }
  TdxStatusBarKeyboardStatePanelStyle* style = nullptr;
};

TEST_F(KeyboardStateTest, EachCellFollowsRealPressesOfItsKey) {
  // Active captions in red, inactive ones in blue; Insert says OVR when on, INS when off.
  const WORD keys[] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_INSERT};
  for (Integer i = 0; i < 4; ++i) {
    appearance(i)->SetActiveFontColor(clRed);
    appearance(i)->SetInactiveFontColor(clBlue);
    // A key may already be on when the test starts, so all four are switched off before the first
    // check.
    if (GetKeyState(keys[i]) & 1) pressKey(keys[i]);
  }
  show();
  for (Integer i = 0; i < 4; ++i) {
    const std::string name = appearance(i)->InactiveCaption();
    ASSERT_TRUE(pumpUntil([&] { return pixelsInCell(i, rgbOf(clBlue)) > 0; })) << name << " off";
    EXPECT_EQ(pixelsInCell(i, rgbOf(clRed)), 0) << name << " off";
    pressKey(keys[i]);
    ASSERT_EQ(GetKeyState(keys[i]) & 0xFF, 1) << name;
    EXPECT_TRUE(pumpUntil([&] { return pixelsInCell(i, rgbOf(clRed)) > 0; })) << name << ": the poll repaints it on";
    EXPECT_EQ(pixelsInCell(i, rgbOf(clBlue)), 0) << name << " on";
    // Compares the other cells too, which would catch a poll that repaints the wrong cell or marks
    // several keys as on.
    for (Integer other = 0; other < 4; ++other)
      if (other != i) EXPECT_EQ(pixelsInCell(other, rgbOf(clRed)), 0) << "only " << name << " is on";
    if (keys[i] == VK_CAPITAL) {
      TBitmap shot;
      capture(shot);
      savePng(shot, "statusbar-keyboard-caps-on");
    }
    // Switches the key off again, since the next round expects its own key to be the only one on.
    pressKey(keys[i]);
    EXPECT_TRUE(pumpUntil([&] { return pixelsInCell(i, rgbOf(clBlue)) > 0; })) << name << " off again";
  }
}

TEST_F(KeyboardStateTest, CellsSeparatorsAndWidths) {
  const Integer separator = 2;
  auto* caps = style->CapsLockKeyAppearance();
  auto* num = style->NumLockKeyAppearance();
  auto* scroll = style->ScrollLockKeyAppearance();
  auto* insert = style->InsertKeyAppearance();
  EXPECT_EQ(insert->ActiveCaption(), "OVR");
  EXPECT_EQ(insert->InactiveCaption(), "INS");
  // Four cells with 2 pixels of bevel each and three separators of 2 between them. This is the
  // same spacing that pixelsInCell walks over.
  const Integer all = cellWidth(caps) + cellWidth(num) + cellWidth(scroll) + cellWidth(insert) + 4 * 2 + 3 * separator;
  EXPECT_EQ(style->GetMinWidth(), all) << "four cells with their bevels and three separators";
  // Leaving out Num Lock saves its caption cell, its 2 pixels of bevel and one separator. The list
  // of polled keys does not shrink with the displayed set.
  style->SetKeyboardStates(TdxStatusBarKeyboardStates{dxksCapsLock, dxksScrollLock, dxksInsert});
  EXPECT_EQ(style->GetMinWidth(), all - cellWidth(num) - 2 - separator) << "without Num Lock";
  EXPECT_EQ(style->Notifier()->WatchedKeys(), (std::vector<Integer>{VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_INSERT}))
      << "every key is still polled";
  style->SetFullRect(true);
  EXPECT_EQ(style->GetMinWidth(), all - cellWidth(num) - 2 - separator - 3 * 2) << "FullRect: no cell bevels";
  EXPECT_FALSE(style->HasOwnBevels());
  // An empty set does not shrink the panel to nothing; the minimum is then 50.
  style->SetKeyboardStates(TdxStatusBarKeyboardStates());
  EXPECT_EQ(style->GetMinWidth(), 50);
  caps->SetActiveFontColor(clRed);
  // Brings back the full set of keys only. FullRect and the colours keep what was set above, so
  // calling this is not a complete reset.
  style->RestoreDefaults();
  EXPECT_EQ(style->KeyboardStates(), (TdxStatusBarKeyboardStates{dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert}));
  EXPECT_TRUE(style->FullRect()) << "RestoreDefaults keeps FullRect";
  EXPECT_EQ(caps->ActiveFontColor(), clRed) << "and the colours";
}

// --- Stored descriptions.

class StoredStatusBarTest : public GuiTest {
protected:
  // Builds a new form for each call and frees the one before, so pointers from an earlier read
  // become invalid. Only the panel list varies; the paint style after it shows that reading goes
  // on past the list. The result is the error text, empty on success.
  std::string read(const std::string& Panels) {
    form.reset(New<TForm>(nullptr));
    const std::string text = "object Form1: TForm\n"
                             "  object dxStatusBar1: TdxStatusBar\n"
                             "    Left = 0\n"
                             "    Top = 100\n"
                             "    Width = 300\n"
                             "    Height = 20\n"
                             "    Panels = <" + Panels + ">\n"
                             "    PaintStyle = stpsFlat\n"
                             "  end\n"
                             "end\n";
    return readDescription(form.get(), text);
  }
  // Gives null when the form has no such component, which the test for the refused description
  // depends on.
  TdxStatusBar* bar() { return dynamic_cast<TdxStatusBar*>(form->FindComponent("dxStatusBar1")); }
  std::unique_ptr<TForm> form;
};

TEST_F(StoredStatusBarTest, PanelsAndTheirStylesAreReadBack) {
  // The class name stands before the dotted PanelStyle lines because setting it replaces the style
  // object, and the dotted properties have to be read into the new one.
  ASSERT_EQ(read("\n      item\n"
                 "        PanelStyleClassName = 'TdxStatusBarTextPanelStyle'\n"
                 "        PanelStyle.Alignment = taCenter\n"
                 "        Text = 'Pronto'\n"
                 "        Width = 120\n"
                 "      end\n"
                 "      item\n"
                 "        PanelStyleClassName = 'TdxStatusBarKeyboardStatePanelStyle'\n"
                 "        PanelStyle.FullRect = True\n"
                 "        PanelStyle.CapsLockKeyAppearance.ActiveCaption = 'MAI'\n"
                 "      end"),
            "");
  ASSERT_NE(bar(), nullptr);
  EXPECT_EQ(bar()->PaintStyle(), stpsFlat);
  ASSERT_EQ(bar()->Panels()->Count(), 2);
  TdxStatusBarPanel* text = bar()->Panels()->Items(0);
  EXPECT_EQ(text->Text(), "Pronto");
  EXPECT_EQ(text->Width(), 120);
  EXPECT_EQ(text->PanelStyle()->Alignment(), taCenter);
  auto* keys = dynamic_cast<TdxStatusBarKeyboardStatePanelStyle*>(bar()->Panels()->Items(1)->PanelStyle());
  ASSERT_NE(keys, nullptr);
  EXPECT_TRUE(keys->FullRect());
  EXPECT_EQ(keys->CapsLockKeyAppearance()->ActiveCaption(), "MAI");
}

TEST_F(StoredStatusBarTest, AnUnknownPanelStyleIsRefusedNamingItAndNothingStays) {
  // The first item is valid and the second is not, so the error arises when the bar already holds
  // a panel. That makes the checks below cover the removal of a partly read bar.
  const std::string error = read("\n      item\n"
                                 "        Text = 'Um'\n"
                                 "      end\n"
                                 "      item\n"
                                 "        PanelStyleClassName = 'TdxStatusBarClockPanelStyle'\n"
                                 "      end");
  EXPECT_NE(error.find("TdxStatusBarClockPanelStyle"), std::string::npos) << error;
  EXPECT_EQ(bar(), nullptr) << "no half-read status bar is left on the form";
  // Components and child controls are separate lists, one by owner and one by parent, so both have
  // to be empty.
  EXPECT_EQ(form->ComponentCount(), 0);
  EXPECT_EQ(form->ControlCount(), 0);
}

}  // namespace
