// The looks of the bars: which painter each style gets (with and without the visual style
// Wine ships), a docked toolbar's pixels in each look, the painters' menu drawing on a
// bitmap, the frame of drop-down windows, and the bar unit's shared window routines.
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/foundation/dxOffice11.h"
#include "cx/foundation/dxThemeManager.h"
#include "cx/foundation/dxUxTheme.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarLookPainters.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxBarWindowItems.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/dx/bars/BarTestSupport.h"
#include "platform/gui/Themes.h"

using namespace guitest;

namespace {

// Switches the light visual style on or off; true when the switch took effect.
bool switchThemes(bool On) {
  // The switch sends notices to the windows, and these need a running message loop, so messages
  // are pumped before the result is judged. Success takes both answers: the switch reports that it
  // worked, and dxCanUseThemes then agrees with On. A switch that reports success but leaves the
  // theme state as it was still gives false.
  bool switched = SwitchTestVisualStyle(On);
  pumpFor(30);
  return switched && dxCanUseThemes() == On;
}

// A bitmap to paint on, filled with one colour.
struct Canvas {
  // Owns the pixels and the device context behind dc(), so a Canvas has to outlive the handles
  // taken from it.
  TBitmap bmp;
  // The bitmap is given 24 bits a pixel so that a colour painted is read back as the same three
  // bytes. With fewer bits the exact comparisons in the tests would meet rounded colours. The
  // default fill is white; tests that look for unpainted places pass a colour that the painters do
  // not use.
  Canvas(Integer W, Integer H, COLORREF Fill = RGB(255, 255, 255)) {
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(W, H);
    TRect all = Rect(0, 0, W, H);
    HBRUSH brush = CreateSolidBrush(Fill);
    // FillRect leaves out the right and bottom edges of its rectangle, so 0, 0, W, H covers the
    // bitmap exactly. The brush is not selected into the DC by this call and can be deleted
    // straight after it.
    FillRect(dc(), &all, brush);
    DeleteObject(brush);
  }
  // The handle belongs to the bitmap's canvas. Callers draw with it but neither release nor delete
  // it.
  HDC dc() { return bmp.Canvas()->Handle(); }
  // The value has the byte order of a COLORREF, red lowest, so it compares directly with RGB(...)
  // and GetSysColor; black is 0 and white 0xFFFFFF.
  uint32_t at(Integer X, Integer Y) { return pixelAt(bmp, X, Y); }
  // Counts over the half-open rectangle, so Rect(0, 0, 130, 12) looks at 130 * 12 = 1560 pixels. R
  // is not clipped to the bitmap; callers keep it inside. Each comparison adds 0 or 1 to the sum.
  Integer count(const TRect& R, uint32_t Color) {
    Integer n = 0;
    for (Integer y = R.top; y < R.bottom; ++y)
      for (Integer x = R.left; x < R.right; ++x) n += at(x, y) == Color;
    return n;
  }
};

// The base of the themed and unthemed fixtures. It holds one form with a bar manager on it; the
// derived fixtures set the visual style before calling this SetUp, because the manager is created
// here and takes up the state it finds.
class LookTest : public ::testing::Test {
protected:
  // Makes the form and its manager but shows nothing. Until showToolbar (or checkItemParts) has
  // set bar, window() would go through a null pointer, so tests build a bar first.
  void SetUp() override {
    form.reset(New<TForm>(nullptr));
    form->SetBounds(40, 40, 460, 200);
    form->SetCaption("Estilos");
    // The form is the owner, so the manager is not deleted here; it goes when the form is reset.
    manager = new TdxBarManager(form.get());
  }
  // A test may already have reset the form to watch the manager go; resetting the empty pointer
  // again does nothing.
  void TearDown() override { form.reset(); }

  // A docked toolbar with two caption buttons, shown on the form.
  void showToolbar() {
    // The order of the links matters to the tests: Items(0) is the "Gera" button and Items(1) the
    // "Salva" button, and a test that adds an item of its own finds it at Items(2).
    gera = new TdxBarButton(form.get());
    gera->SetName("Gera");
    gera->SetCaption("Gerar estrato");
    salva = new TdxBarButton(form.get());
    salva->SetName("Salva");
    salva->SetCaption("Salvar");
    bar = manager->Bars()->Add();
    bar->SetCaption("Principal");
    bar->SetDockingStyle(dsTop);
    bar->ItemLinks()->Add()->SetItem(gera);
    bar->ItemLinks()->Add()->SetItem(salva);
    bar->SetVisible(true);
    // The bar's window and the item rectangles are needed right after this call, so the form is
    // shown and its messages are handled before returning. Reading pixels earlier would find a bar
    // that is not yet laid out.
    showAndActivate(form.get());
    pumpUntilIdle();
  }
  // The toolbar, and a bar shown as the form's status bar (no border, docked at the bottom
  // over its row) with "Gerar estrato" on it; the dock colour is teal.
  TdxBar* showStatusBar() {
    // The ordinary toolbar comes first, so gera ends up with two links, one on each bar. The dock
    // colour is set to a strong one so that a status bar which lets its dock show through can be
    // told from one that paints its own background.
    showToolbar();
    manager->SetDockColor(clTeal);
    TdxBar* status = manager->Bars()->Add();
    status->SetCaption("Estado");
    status->SetBorderStyle(bbsNone);
    status->SetDockingStyle(dsBottom);
    status->SetWholeRow(true);
    status->ItemLinks()->Add()->SetItem(gera);
    status->SetVisible(true);
    pumpUntilIdle();
    return status;
  }
  // The window is asked for at each use and not kept, because a change of docking style can
  // replace it; the floating test waits until this gives a floating, visible window again.
  TdxBarControl* window() { return bar->Control(); }
  TPoint screenCentre(Integer i) { return bartest::linkScreenCentre(bar->ItemLinks()->Items(i)); }
  // The whole toolbar window (frame and grip included) in Style, the mouse away from it.
  void shoot(TdxBarManagerStyle Style, TBitmap& Shot, const std::string& Name) {
    // The style is set before the mouse is moved, so the layout of the new look is in place when
    // the test waits for the selection to go. A control that is still hot would put its hot
    // colours into the picture.
    manager->SetStyle(Style);
    moveMouseTo(Point(5, 700));
    pumpUntil([&] { return window()->SelectedControl() == nullptr; });
    // RDW_FRAME is needed beside RDW_INVALIDATE: the grip and the border lie in the non-client
    // area, which an invalidated client area alone does not repaint. RDW_UPDATENOW paints before
    // the call returns.
    RedrawWindow(window()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    pumpUntilIdle();
    captureWindow(window()->Handle(), Shot);
    savePng(Shot, Name);
  }
  // Where the client area starts inside the window.
  TPoint clientOffset() {
    // Both points are in screen coordinates, so their difference is the width of the frame at the
    // left and top. In the Office11 look x comes to 10: a frame of 2 and a grip of 8. The result
    // depends on the current style and has to be taken after SetStyle.
    RECT w;
    GetWindowRect(window()->Handle(), &w);
    TPoint p = Point(0, 0);
    ClientToScreen(window()->Handle(), &p);
    return Point(p.x - w.left, p.y - w.top);
  }

  // What a 1-pixel-bordered menu of W x H tells the painters.
  BarMenuView view(Integer W, Integer H) {
    // The sizes are fixed numbers and not measured ones, so the expectations can be worked out by
    // hand. view(122, 202), for example, gives a client of 120 x 200. Control comes from window(),
    // so the toolbar must be shown first.
    BarMenuView v;
    v.Control = window();
    v.Client = TSize{W - 2, H - 2};
    v.Window = TSize{W, H};
    v.TextSize = 19;
    v.GlyphColumnWidth = 24;
    v.SeparatorHeight = 9;
    return v;
  }
  // These four bodies sit in the common base so that the unthemed and the themed fixture can run
  // the same checks. Suffix keeps the screenshots of one run from replacing those of the other.
  void checkToolbarLooks(const std::string& Suffix);
  void checkMenuLooks(const std::string& Suffix);
  void checkDropDownFrames(const std::string& Suffix);
  void checkItemParts(const std::string& Suffix);

  // The owner of the objects below; the plain pointers are valid only while it lives and are not
  // deleted by the fixture.
  std::unique_ptr<TForm> form;
  TdxBarManager* manager = nullptr;
  TdxBarButton* gera = nullptr;
  TdxBarButton* salva = nullptr;
  TdxBar* bar = nullptr;
};

// Runs the test body with the visual style off (the usual state), switching it off when a
// previous test left it on.
class UnthemedLookTest : public LookTest {
protected:
  void SetUp() override {
    // The state found is remembered before it is changed, so that TearDown can put it back for the
    // tests that follow.
    wasOn_ = dxCanUseThemes();
    // FAIL returns from SetUp at once, so the form is not made. GoogleTest then skips the test
    // body but still runs TearDown, which copes with an empty form and tries to bring the style
    // back.
    if (wasOn_ && !switchThemes(false)) FAIL() << "the visual style could not be switched off";
    LookTest::SetUp();
  }
  void TearDown() override {
    // The form goes before the style is switched back, so the second switch finds no manager of
    // this test that would have to choose its painter and repaint.
    LookTest::TearDown();
    if (wasOn_) switchThemes(true);
  }

private:
  bool wasOn_ = false;
};

// The mirror of UnthemedLookTest: it needs the visual style on and switches it off afterwards only
// if it was off before. In both fixtures wasOn_ holds the state before the test, not the state the
// test runs in.
class ThemedLookTest : public LookTest {
protected:
  void SetUp() override {
    wasOn_ = dxCanUseThemes();
    if (!wasOn_ && !switchThemes(true)) FAIL() << "the light visual style could not be switched on";
    LookTest::SetUp();
  }
  void TearDown() override {
    LookTest::TearDown();
    if (!wasOn_) switchThemes(false);
  }

private:
  bool wasOn_ = false;
};

// --- Choosing the painter.

TEST_F(UnthemedLookTest, EachStyleHasItsPainterAndXPFallsBackToEnhancedWithoutThemes) {
  // The drag mark size is part of the choice: the same bar needs 9 pixels for the grip in
  // Standard, 6 in Enhanced and Flat, and 8 in Office11. The bmsXP row repeats the Enhanced values
  // because it gets that painter here.
  struct Case {
    TdxBarManagerStyle style;
    const char* painter;
    Integer dragMarkSize;
  };
  // The bmsXP row below holds only while themes are unusable, so the test stops here if the
  // fixture did not bring that about.
  ASSERT_FALSE(manager->ThemesUsable());
  for (const Case& c : {Case{bmsStandard, "Standard", 9}, Case{bmsEnhanced, "Enhanced", 6}, Case{bmsFlat, "Flat", 6},
                        Case{bmsOffice11, "Office11", 8}, Case{bmsXP, "Enhanced", 6}}) {
    manager->SetStyle(c.style);
    EXPECT_STREQ(manager->PainterClass()->Name(), c.painter) << c.style;
    EXPECT_EQ(manager->DragMarkSize(), c.dragMarkSize) << c.style;
  }
  EXPECT_EQ(manager->ThemeToolbarBrush(), nullptr) << "no theme brush without themes";
  EXPECT_GT(dxOffice11ColorsRefCount(), 0) << "a live manager holds the office colours";
  // The count before the form goes is kept and compared with one less, not with zero, so the check
  // does not depend on whether something else holds the colours too. After the reset the manager
  // pointer is stale and is not used again.
  Integer held = dxOffice11ColorsRefCount();
  form.reset();
  EXPECT_EQ(dxOffice11ColorsRefCount(), held - 1) << "and gives them back when it goes";
}

// The expected width and colour are asked from the theme in the same way in which the look must
// get them, so the test does not depend on the numbers of one particular theme.
TEST_F(ThemedLookTest, WithThemesXPDrawsThemedAndTheBarBrushIsTheToolbarFillColour) {
  ASSERT_TRUE(manager->ThemesUsable());
  manager->SetStyle(bmsXP);
  EXPECT_STREQ(manager->PainterClass()->Name(), "XP");
  SIZE gripper{0, 0};
  HDC screen = GetDC(nullptr);
  // TS_TRUE asks for the size at which the theme draws the part without stretching it. No
  // rectangle is passed because none is needed for that size. The DC of the whole screen serves
  // for measuring and is given back at once.
  dxGetThemePartSize(dxGetThemeHandle(totRebar), screen, 1, 1, nullptr, TS_TRUE, &gripper);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(manager->DragMarkSize(), gripper.cx + 2) << "the themed gripper's width, and two";
  ASSERT_NE(manager->ThemeToolbarBrush(), nullptr);
  COLORREF fill = 0;
  // A theme need not define this colour. The expectation then falls back to the button face, as
  // the manager's brush is expected to.
  COLORREF expected = SUCCEEDED(dxGetThemeColor(dxGetThemeHandle(totToolBar), 0, 0, 3802, &fill)) ? fill
                                                                                                 : GetSysColor(COLOR_BTNFACE);
  // The mask drops the top byte of the COLORREF, so that only red, green and blue are compared.
  EXPECT_EQ(hexOf(bartest::brushColor(manager->ThemeToolbarBrush())), hexOf(expected & 0xFFFFFF));
  // The XP painter is reached a second way: the style leaves the choice to the look-and-feel
  // object, and its native setting leads to the same painter as bmsXP.
  manager->SetStyle(bmsUseLookAndFeel);
  manager->LookAndFeel()->SetNativeStyle(true);
  EXPECT_STREQ(manager->PainterClass()->Name(), "XP") << "the native look-and-feel gives the themed look";
}

// The manager follows a theme switch made while it lives.
TEST_F(UnthemedLookTest, SwitchingThemesOnAndOffChoosesThePainterAgain) {
  // The style stays bmsXP throughout; just the theme state changes. The painter therefore goes
  // from Enhanced to XP and back without another SetStyle.
  manager->SetStyle(bmsXP);
  ASSERT_STREQ(manager->PainterClass()->Name(), "Enhanced");
  if (!switchThemes(true)) FAIL() << "the light visual style could not be switched on";
  // switchThemes looks at the global state; the manager learns of the change through its own
  // messages. The test waits for the manager's view before asking for the painter.
  pumpUntil([&] { return manager->ThemesUsable(); });
  EXPECT_STREQ(manager->PainterClass()->Name(), "XP");
  // The fixture restores the style only if it was on before the test. A style switched on by the
  // test itself has to be switched off here, or the later tests would inherit it.
  ASSERT_TRUE(switchThemes(false));
  pumpUntil([&] { return !manager->ThemesUsable(); });
  EXPECT_STREQ(manager->PainterClass()->Name(), "Enhanced");
}

// --- A docked toolbar in each look.

// A docked toolbar's pixels in each look; Suffix names the screenshots.
void LookTest::checkToolbarLooks(const std::string& Suffix) {
  // One toolbar goes through the looks in turn, and shot is written over by each shoot. Pixel
  // positions are window coordinates with the frame included, except where the client offset is
  // added by hand.
  showToolbar();
  TBitmap shot;
  // Read here and not at file scope, because the system colours depend on the visual style that
  // the fixture has set.
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), face = GetSysColor(COLOR_BTNFACE);

  // Standard: two grip bars; Enhanced: one; the raised frame lights the left column.
  shoot(bmsStandard, shot, "looks-standard" + Suffix);
  // The highlights of the two Standard grip bars are three columns apart, at x 4 and x 7.
  // Enhanced, checked next, has its one bar's highlight at x 3.
  EXPECT_EQ(hexOf(pixelAt(shot, 4, 10)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(hexOf(pixelAt(shot, 7, 10)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
  shoot(bmsEnhanced, shot, "looks-enhanced" + Suffix);
  // A copy of the Enhanced picture that survives the following shots; the comparison with the
  // unthemed XP look at the end needs it.
  TBitmap enhanced;
  captureWindow(window()->Handle(), enhanced);
  EXPECT_EQ(hexOf(pixelAt(shot, 3, 10)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT)));

  // Flat: a face frame with cut corners, and a grip band that starts with a shadow row at
  // x 3..5 from y 5 (frame 2, then 3 short of the ends), alternating with the bar brush.
  shoot(bmsFlat, shot, "looks-flat" + Suffix);
  // The brush is read after shoot has set the Flat style, so it is the one the bar was painted
  // with.
  COLORREF flatBar = bartest::brushColor(manager->Brush(TdxBarManager::pbFlatBar));
  EXPECT_EQ(hexOf(pixelAt(shot, 0, 10)), hexOf(face)) << "the frame";
  EXPECT_EQ(hexOf(pixelAt(shot, 1, 1)), hexOf(face)) << "a cut corner";
  // Rows 5, 7 and 9 are expected in the shadow colour and rows 6, 8 and 10 in the bar brush. The
  // remainder of (y - 5) by 2 makes the choice.
  for (Integer y = 5; y < 11; ++y)
    EXPECT_EQ(hexOf(pixelAt(shot, 4, y)), hexOf((y - 5) % 2 == 0 ? shadow : flatBar)) << "grip row " << y;
  // Rows 3 and 4 are both plain bar background. If the band began a row too early, row 4 would be
  // shadow and the two would differ.
  EXPECT_EQ(hexOf(pixelAt(shot, 4, 4)), hexOf(pixelAt(shot, 4, 3))) << "the band stops 3 short of the top";

  // Office11: the dock shows a left-to-right gradient, the bar a gradient across it with a
  // shadow line under it and grip dots; its mark is the mark gradient.
  shoot(bmsOffice11, shot, "looks-office11" + Suffix);
  // Taken again for this look, since the grip and frame decide where the client area begins.
  TPoint origin = clientOffset();
  EXPECT_EQ(origin.x, 2 + 8) << "frame and the 8-pixel grip";
  // The last rows of the window have fixed roles here: h - 2 is the shadow line and h - 3 is the
  // last row of the gradient above it.
  Integer h = window()->Height(), w = window()->Width();
  EXPECT_EQ(hexOf(pixelAt(shot, w / 2, h - 2)), hexOf(rgbOf(Office11BarShadowColor))) << "the shadow line";
  uint32_t top = pixelAt(shot, w / 2 - 20, origin.y), bottom = pixelAt(shot, w / 2 - 20, h - 3);
  EXPECT_NE(hexOf(top), hexOf(bottom)) << "a gradient across the bar";
  // The flag between the two colours gives the direction: false runs the gradient down the
  // rectangle, true across it. Position 0 in a one-pixel strip of the client's height therefore
  // gives the colour of the bar's first client row.
  EXPECT_EQ(hexOf(top), hexOf(rgbOf(dxGetGradientColorAt(Rect(0, 0, 1, window()->ClientHeight()), 0, Office11BarColor1,
                                                    false, Office11BarColor2))))
      << "starting from the first bar colour";
  // The dots are looked for in columns 4 to 7 of the grip and counted, with a lower bound only, so
  // that the check does not fix how many dots fit a bar of this height.
  Integer dots = 0;
  for (Integer y = 2; y < h - 2; ++y)
    for (Integer x = 4; x < 8; ++x) dots += pixelAt(shot, x, y) == bartest::brushColor(dxOffice11Brushes[0]);
  EXPECT_GT(dots, 3) << "the grip dots";
  // The mark: after two columns of the bar's own background, the double gradient of the
  // mark colours across the bar, reaching 2 pixels into the frame above and below.
  TRect mark = window()->MarkRect();
  // The mark's rectangle is in client coordinates and the painting goes 2 pixels beyond it at
  // either end, hence 4 more rows. Client row y is row y - mark.top + 2 of the strip.
  Integer span = mark.bottom - mark.top + 4;
  Canvas expectedMark(1, span);
  dxFillDoubleGradientRect(expectedMark.dc(), Rect(0, 0, 1, span), dxOffice11Colors[4], false, dxOffice11Colors[7]);
  // The rows reach from just outside the mark to the strip's last row. With a mark 22 high the
  // span is 26; mark.top - 1 reads strip row 1 and mark.bottom + 1 reads row 22 + 1 + 2 = 25.
  for (Integer y : {mark.top - 1, mark.top + 1, (mark.top + mark.bottom) / 2, mark.bottom + 1})
    EXPECT_EQ(hexOf(pixelAt(shot, origin.x + mark.left + 4, origin.y + y)), hexOf(expectedMark.at(0, y - mark.top + 2)))
        << "the mark gradient at row " << y;
  // A mark filled with one colour must not pass, so a row near its top and one near its bottom are
  // required to differ.
  EXPECT_NE(hexOf(pixelAt(shot, origin.x + mark.left + 4, origin.y + mark.top + 1)),
            hexOf(pixelAt(shot, origin.x + mark.left + 4, origin.y + mark.bottom - 2)));
  TBitmap dock;
  // The dock is captured separately, because its free part to the right of the bar lies outside
  // the bar's window. Column dockW - 2 is near the far end, where the second dock colour
  // dominates.
  captureClient(manager->BuiltInDockControl(dsTop), dock);
  Integer dockW = manager->BuiltInDockControl(dsTop)->Width();
  EXPECT_EQ(hexOf(pixelAt(dock, dockW - 2, 1)),
            hexOf(rgbOf(dxGetGradientColorAt(Rect(0, 0, dockW, 1), dockW - 2, Office11DockColor1, true,
                                           Office11DockColor2))))
      << "the dock's gradient beyond the bar";

  // XP without themes: the Enhanced look, pixel for pixel.
  if (manager->ThemesUsable()) return;
  // Reached only without themes; with them bmsXP has a painter of its own and is checked in other
  // tests. That is also why the name carries no suffix.
  shoot(bmsXP, shot, "looks-xp-unthemed");
  Integer differences = 0;
  // Whole windows are compared, frame and grip included, against the copy taken earlier. A single
  // differing pixel shows that the fallback is not quite the Enhanced painter.
  for (Integer y = 0; y < shot.Height(); ++y)
    for (Integer x = 0; x < shot.Width(); ++x) differences += pixelAt(shot, x, y) != pixelAt(enhanced, x, y);
  EXPECT_EQ(differences, 0);
}

TEST_F(UnthemedLookTest, ToolbarPixelsInEachLook) { checkToolbarLooks(""); }

// The button is made hot by moving the real mouse over it, so the path from mouse message to
// selected control to repaint is tested along with the painter.
TEST_F(UnthemedLookTest, HotAndDownFacesInTheFlatAndOffice11Looks) {
  showToolbar();
  const TRect r = bar->ItemLinks()->Items(0)->ItemRect();
  for (TdxBarManagerStyle style : {bmsFlat, bmsOffice11}) {
    manager->SetStyle(style);
    moveMouseTo(screenCentre(0));
    // The selection changes only as the mouse messages are handled, and the repaint follows after
    // that. Hence the wait for the selected control and then for idle before the capture.
    pumpUntil([&] { return window()->SelectedControl() != nullptr; });
    pumpUntilIdle();
    TBitmap shot;
    captureClient(window(), shot);
    savePng(shot, std::string("looks-hot-") + (style == bmsFlat ? "flat" : "office11"));
    COLORREF frame = style == bmsFlat ? GetSysColor(COLOR_HIGHLIGHT) : bartest::brushColor(dxOffice11Brushes[5]);
    EXPECT_EQ(hexOf(pixelAt(shot, r.left, (r.top + r.bottom) / 2)), hexOf(frame)) << style << ": the hot frame";
    // Two pixels in from the corner is one pixel inside the frame. The Office11 gradient fills the
    // rectangle without its frame, from r.top + 1 to r.bottom - 1, so this point lies on the
    // gradient's second row.
    uint32_t inside = pixelAt(shot, r.left + 2, r.top + 2);
    if (style == bmsFlat)
      EXPECT_EQ(hexOf(inside), hexOf(bartest::brushColor(manager->Brush(TdxBarManager::pbFlatSelected)))) << "the selected brush";
    else
      EXPECT_EQ(hexOf(inside), hexOf(rgbOf(dxGetGradientColorAt(Rect(0, r.top + 1, 1, r.bottom - 1), r.top + 2,
                                                              dxOffice11Colors[42], false, dxOffice11Colors[43]))))
          << "the hot gradient";
    // Leaves the button before the next look is set. Otherwise the selection would already be
    // there and the wait at the head of the loop would be met without any new mouse movement.
    moveMouseTo(Point(5, 700));
    pumpUntil([&] { return window()->SelectedControl() == nullptr; });
  }
  // A checked button that is down, not hot: without a colour scheme the pressed pair is one
  // colour, so the face shows the down colour.
  gera->SetButtonStyle(bsChecked);
  gera->SetDown(true);
  pumpUntilIdle();
  TBitmap shot;
  captureClient(window(), shot);
  // With an active colour scheme the pressed face could be a gradient of two colours. The single
  // colour expected below holds only without one.
  ASSERT_FALSE(dxIsOffice11ThemeScheme());
  EXPECT_EQ(hexOf(pixelAt(shot, r.left + 3, r.top + 3)), hexOf(rgbOf(Office11DownColor)));
}

// The Office11 mark reaches into the frame, so a hot mark repaints its part of the frame
// in the hot colours too.
TEST_F(UnthemedLookTest, TheOffice11MarkTurnsHotInsideTheFrameToo) {
  // The mark is painted partly by the frame and partly by the client area. The test follows one
  // column through both parts, from normal to hot and back, so that a state change which repaints
  // only the client area is noticed.
  showToolbar();
  manager->SetStyle(bmsOffice11);
  pumpUntilIdle();
  TRect mark = window()->MarkRect();
  TPoint origin = clientOffset();
  // Column 4 of the mark lies past its two background columns. The row is one above the client
  // part of the mark and so in the window's frame.
  Integer x = origin.x + mark.left + 4, aboveMark = origin.y + mark.top - 1;
  Integer span = mark.bottom - mark.top + 4;
  // State 0 is the normal mark and 1 the hot one; they take colour slots 4 and 7, or 5 and 8. Y is
  // a window row: for aboveMark, Y - (origin.y + mark.top) is -1, which gives row 1 of the strip.
  auto expectedAt = [&](Integer State, Integer Y) {
    Canvas c(1, span);
    dxFillDoubleGradientRect(c.dc(), Rect(0, 0, 1, span), dxOffice11Colors[4 + State], false, dxOffice11Colors[7 + State]);
    return c.at(0, Y - (origin.y + mark.top) + 2);
  };
  TBitmap shot;
  captureWindow(window()->Handle(), shot);
  EXPECT_EQ(hexOf(pixelAt(shot, x, aboveMark)), hexOf(expectedAt(0, aboveMark)));
  TPoint p = guitest::centreOf(mark);
  ClientToScreen(window()->Handle(), &p);
  moveMouseTo(p);
  // Waiting for the state is not enough for the picture: the state is set first and the painting
  // comes with later messages, so the loop is pumped until idle before the capture.
  ASSERT_TRUE(pumpUntil([&] { return window()->MarkState() == 1; }));
  pumpUntilIdle();
  captureWindow(window()->Handle(), shot);
  savePng(shot, "looks-office11-mark-hot");
  // If both states had the same colour at this row, the next check would pass without any repaint
  // of the frame.
  ASSERT_NE(expectedAt(0, aboveMark), expectedAt(1, aboveMark)) << "normal and hot mark colours differ";
  EXPECT_EQ(hexOf(pixelAt(shot, x, aboveMark)), hexOf(expectedAt(1, aboveMark))) << "the frame's part of the mark";
  EXPECT_EQ(hexOf(pixelAt(shot, x, origin.y + mark.top + 3)), hexOf(expectedAt(1, origin.y + mark.top + 3)))
      << "the client's part";
  // Leaving must repaint the frame part as well; a hot remainder above the mark would be seen
  // here.
  moveMouseTo(Point(5, 700));
  ASSERT_TRUE(pumpUntil([&] { return window()->MarkState() == 0; }));
  pumpUntilIdle();
  captureWindow(window()->Handle(), shot);
  EXPECT_EQ(hexOf(pixelAt(shot, x, aboveMark)), hexOf(expectedAt(0, aboveMark))) << "back to normal";
}

// The expected pixels are drawn by the theme itself onto a separate bitmap and compared one by one
// with the window. The window is thus checked for the right part, state and position without fixed
// colours.
TEST_F(ThemedLookTest, ThemedToolbarDrawsTheRebarGripperAndToolbarParts) {
  showToolbar();
  TBitmap shot;
  shoot(bmsXP, shot, "looks-xp-themed");
  ASSERT_STREQ(manager->PainterClass()->Name(), "XP");
  // The gripper: the rebar part drawn in the frame shrunk by 2, from offset 0.
  Integer h = window()->Height();
  // The painter's own drag mark width is used, since the gripper is stretched to that width. The
  // height is the window's less the frame of 2 at top and bottom.
  Integer width = manager->PainterClass()->GetDragMarkWidth();
  // The part is drawn over the bar's background, which shows in the frame's outer ring.
  Canvas expected(width, h - 4, pixelAt(shot, 1, 1));
  // The same ground without the part. Comparing it with expected tells how many pixels the theme
  // really draws.
  Canvas bare(width, h - 4, pixelAt(shot, 1, 1));
  TRect part = Rect(0, 0, width, h - 4);
  dxDrawThemeBackground(dxGetThemeHandle(totRebar), expected.dc(), 1, 1, &part, nullptr);
  Integer drawn = 0, differences = 0;
  for (Integer y = 0; y < h - 4; ++y)
    for (Integer x = 0; x < width; ++x) {
      drawn += expected.at(x, y) != bare.at(x, y);
      // The offset 2, 2 is the frame around the gripper: pixel 0, 0 of the part appears at 2, 2 of
      // the window.
      differences += pixelAt(shot, 2 + x, 2 + y) != expected.at(x, y);
    }
  // Without this check a theme with an empty gripper would make the comparison a mere match of
  // backgrounds.
  ASSERT_GT(drawn, 0) << "the theme draws a gripper";
  EXPECT_EQ(differences, 0);
  // A hot button is the toolbar's hot button part.
  moveMouseTo(screenCentre(0));
  pumpUntil([&] { return window()->SelectedControl() != nullptr; });
  pumpUntilIdle();
  TBitmap hot;
  captureClient(window(), hot);
  savePng(hot, "looks-xp-themed-hot");
  const TRect r = bar->ItemLinks()->Items(0)->ItemRect();
  // The ground is an odd colour on purpose. Where the part leaves a pixel unpainted, this colour
  // stays and cannot be mistaken for a theme colour.
  Canvas button(r.right - r.left, r.bottom - r.top, 0x123456);
  TRect face = Rect(0, 0, r.right - r.left, r.bottom - r.top);
  dxDrawThemeBackground(dxGetThemeHandle(totToolBar), button.dc(), 1, 2, &face, nullptr);
  // The two rows are the same place: half the height counted from the button's top, once in the
  // bar's client coordinates and once in the bitmap's.
  EXPECT_EQ(hexOf(pixelAt(hot, r.left, (r.top + r.bottom) / 2)), hexOf(button.at(0, face.bottom / 2)))
      << "the hot part's left edge";
}

// The themed dock: the rebar background, with lines between rows but none against the
// form's border.
TEST_F(ThemedLookTest, ThemedDockRowsAreSetOffByLinesExceptAtTheOuterEdges) {
  // Two rows are needed at the top to have a boundary between rows, and a bar at the bottom to
  // have a dock whose outer edge is on the other side.
  showToolbar();
  TdxBar* second = manager->Bars()->Add();
  second->SetCaption("Segunda");
  second->SetDockingStyle(dsTop);
  // A row of its own is asked for as well as row number 1. If both bars shared a row, there would
  // be no line between rows to look at.
  second->SetOneOnRow(true);
  second->SetRow(1);
  second->ItemLinks()->Add()->SetItem(salva);
  second->SetVisible(true);
  TdxBar* bottom = manager->Bars()->Add();
  bottom->SetCaption("Baixo");
  bottom->SetDockingStyle(dsBottom);
  bottom->ItemLinks()->Add()->SetItem(gera);
  bottom->SetVisible(true);
  manager->SetStyle(bmsXP);
  pumpUntilIdle();
  ASSERT_STREQ(manager->PainterClass()->Name(), "XP");
  TdxDockControl* top = manager->BuiltInDockControl(dsTop);
  // The height of the first bar is used as the row boundary below; that is right only if the
  // second bar begins exactly there.
  ASSERT_EQ(second->Control()->Top(), window()->Height()) << "the second bar is on a row of its own";
  RedrawWindow(top->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  TBitmap shot;
  captureClient(top, shot);
  savePng(shot, "dock-xp-themed");
  // The column is near the dock's right end, clear of the short bars, so the dock's own painting
  // is seen. rowEnd is the first pixel row of the second bar row.
  Integer x = top->Width() - 3, rowEnd = window()->Height();
  Canvas rebar(top->Width(), top->Height());
  TRect all = Rect(0, 0, top->Width(), top->Height());
  // Theme parts may have transparent places. The face colour is laid under the part first, so that
  // the bitmap shows what a dock painted on that ground shows.
  FillRect(rebar.dc(), &all, GetSysColorBrush(COLOR_BTNFACE));
  dxDrawThemeBackground(dxGetThemeHandle(totRebar), rebar.dc(), 0, 1, &all, nullptr);
  EXPECT_EQ(hexOf(pixelAt(shot, x, 0)), hexOf(rebar.at(x, 0))) << "no highlight above the first row of a top dock";
  // The line between rows is two pixels high and belongs to both: the upper row ends with a shadow
  // at rowEnd - 1 and the lower row starts with a highlight at rowEnd.
  EXPECT_EQ(hexOf(pixelAt(shot, x, rowEnd - 1)), hexOf(GetSysColor(COLOR_BTNSHADOW))) << "shadow below row 1";
  EXPECT_EQ(hexOf(pixelAt(shot, x, rowEnd)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT))) << "highlight above row 2";
  EXPECT_EQ(hexOf(pixelAt(shot, x, top->Height() - 1)), hexOf(rebar.at(x, top->Height() - 1)))
      << "no shadow below the last row of a top dock";
  TdxDockControl* low = manager->BuiltInDockControl(dsBottom);
  captureClient(low, shot);
  // For a bottom dock the sides are exchanged: its first row borders on the form's inside and has
  // its highlight, and its last row lies against the form's edge and has no shadow.
  Integer lx = low->Width() - 3;
  EXPECT_EQ(hexOf(pixelAt(shot, lx, 0)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT))) << "a bottom dock's first row";
  EXPECT_NE(hexOf(pixelAt(shot, lx, low->Height() - 1)), hexOf(GetSysColor(COLOR_BTNSHADOW)))
      << "no shadow against the form's bottom border";
}

// With the visual style on, the XP look (and Office11, which hands status bars to it) fills
// a status bar with the theme's status bar background.
TEST_F(ThemedLookTest, AThemedStatusBarHasTheThemesStatusBackground) {
  TdxBar* status = showStatusBar();
  // Whether a bar counts as a status bar follows from its border, docking side and whole row
  // together. If that were not met, the background checks would examine an ordinary bar.
  ASSERT_TRUE(status->IsStatusBar());
  for (TdxBarManagerStyle style : {bmsXP, bmsOffice11}) {
    manager->SetStyle(style);
    moveMouseTo(Point(5, 700));
    pumpUntilIdle();
    ASSERT_TRUE(manager->ThemesUsable());
    TdxBarControl* w = status->Control();
    // The name comes from the bar's control and not from the manager, so the trace and the
    // screenshot tell which painter was at work on this bar.
    SCOPED_TRACE(w->Painter()->Name());
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    pumpUntilIdle();
    TBitmap shot;
    captureClient(w, shot);
    savePng(shot, std::string("status-bar-themed-") + w->Painter()->Name());
    // The ground is the same teal as the dock's. Where the status part leaves something unpainted,
    // both pictures show the dock colour and still agree.
    Canvas themed(w->ClientWidth(), w->ClientHeight(), RGB(0, 128, 128));
    TRect all = Rect(0, 0, w->ClientWidth(), w->ClientHeight());
    dxDrawThemeBackground(dxGetThemeHandle(totStatus), themed.dc(), 0, 0, &all, nullptr);
    // The free room between the item and the bar's mark.
    const Integer x = (status->ItemLinks()->Items(0)->ItemRect().right + w->ClientWidth()) / 2;
    // Three heights are sampled because the theme's background need not be one colour from top to
    // bottom; a fill with a single brush could match one row by chance.
    for (Integer y : {1, w->ClientHeight() / 2, w->ClientHeight() - 2})
      EXPECT_EQ(hexOf(pixelAt(shot, x, y)), hexOf(themed.at(x, y))) << "at y " << y;
  }
}

// A disabled sub-item: embossed caption and arrow in the Enhanced look, plain grey text and
// a flat arrow in the Flat look.
TEST_F(UnthemedLookTest, FlatSubItemsAreDrawnPlain) {
  // The two looks are told apart by colour counts inside the item. Embossing draws the caption a
  // second time in the highlight colour, shifted, so highlight pixels appear only where a caption
  // or arrow is embossed.
  showToolbar();
  auto* sub = new TdxBarSubItem(form.get());
  sub->SetName("Mais");
  sub->SetCaption("Mais");
  // Disabled before it is put on the bar; only a disabled item is drawn in the embossed or grey
  // way that this test looks for.
  sub->SetEnabled(false);
  bar->ItemLinks()->Add()->SetItem(sub);
  pumpUntilIdle();
  // Index 2, after the two buttons of showToolbar.
  TdxBarItemLink* link = bar->ItemLinks()->Items(2);
  ASSERT_NE(link->Control(), nullptr);
  for (TdxBarManagerStyle style : {bmsEnhanced, bmsFlat}) {
    manager->SetStyle(style);
    pumpUntilIdle();
    RedrawWindow(window()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    TBitmap shot;
    captureClient(window(), shot);
    savePng(shot, std::string("looks-subitem-") + manager->PainterClass()->Name());
    // Read after the style has been set and the messages handled, because the looks give items
    // different sizes.
    const TRect& r = link->ItemRect();
    Integer light = 0, grey = 0;
    for (Integer y = r.top; y < r.bottom; ++y)
      for (Integer x = r.left; x < r.right; ++x) {
        light += pixelAt(shot, x, y) == GetSysColor(COLOR_BTNHIGHLIGHT);
        grey += pixelAt(shot, x, y) == GetSysColor(COLOR_GRAYTEXT);
      }
    if (style == bmsFlat) {
      // In the flat look no pixel of the item may have the highlight colour, neither from the text
      // nor from the arrow. The other bounds are loose so that they hold for different fonts.
      EXPECT_EQ(light, 0) << "no embossing in the flat look";
      EXPECT_GT(grey, 5) << "grey text";
    } else {
      EXPECT_GT(light, 5) << "embossed caption and arrow";
    }
  }
}

// --- The floating caption of the flat looks.

TEST_F(UnthemedLookTest, FlatCaptionKeepsTheInactiveColourAndPutsTheMarkAtTheRight) {
  // The caption is painted straight onto a bitmap by calling the painter, without making the bar
  // float. The toolbar supplies only the settings, caption text and brushes.
  showToolbar();
  // The form has to be active here; with an inactive form the inactive colour would be no surprise
  // and the check would prove nothing.
  ASSERT_TRUE(window()->IsFormActive());
  // Close button and mark are both switched on, since each takes a square of the band at the right
  // and the mark's place depends on the button's.
  bar->SetAllowClose(true);
  bar->SetShowMark(true);
  const TdxBarItemControlPainter* flat = dxBarPainterOf(bmsFlat);
  Integer h = flat->GetCaptionHeight();
  Integer width = 200;
  // One row more than the caption, to hold the line drawn below the band. The line brush is red so
  // that the row cannot be confused with the caption colours.
  Canvas c(width, h + 1);
  GdiBrush line(CreateSolidBrush(RGB(255, 0, 0)));
  flat->DrawFloatingCaption(window(), c.dc(), line.Handle(), window()->BackgroundBrush(), Rect(0, 0, width, h));
  savePng(c.bmp, "looks-flat-caption");
  COLORREF inactive = GetSysColor(COLOR_INACTIVECAPTION);
  EXPECT_EQ(hexOf(c.at(width / 2, h / 2)), hexOf(inactive)) << "inactive colour although the form is active";
  EXPECT_EQ(hexOf(c.at(width / 2, h)), hexOf(RGB(255, 0, 0))) << "the line under the band";
  // The mark's arrow sits in the square before the close button, not at the left.
  TRect mark = flat->GetCaptionMarkRect(window(), Rect(0, 0, width - h, h));
  EXPECT_EQ(mark.right, width - h - 1);
  EXPECT_EQ(mark.right - mark.left, h);
  COLORREF arrow = GetSysColor(COLOR_CAPTIONTEXT);
  EXPECT_GT(c.count(mark, arrow), 3) << "the mark's arrow";
  EXPECT_GT(c.count(Rect(2, 0, 13, h), arrow), 0) << "the caption text starts at the left";
  // The close button's cross: two pixels thick in the caption text colour at rest.
  EXPECT_GT(c.count(Rect(width - h, 0, width, h), arrow), 8);
}

// The borders of floating bars: Flat's frame, highlight ring and brush rings to the frame's
// width; Office11's two outer rings and an inner ring with its corners in the outer colour.
TEST_F(UnthemedLookTest, FloatingBordersOfTheFlatLooks) {
  showToolbar();
  // A colour that is not in the looks' palettes marks the rings painted with the brush handed in,
  // as against those with colours of the painter's own.
  GdiBrush brush(CreateSolidBrush(RGB(10, 200, 30)));
  const TRect all = Rect(0, 0, 40, 30);
  {
    const TdxBarItemControlPainter* flat = dxBarPainterOf(bmsFlat);
    Canvas c(40, 30);
    flat->DrawFloatingBorder(window(), c.dc(), brush.Handle(), all);
    EXPECT_EQ(hexOf(c.at(20, 0)), hexOf(bartest::brushColor(manager->Brush(TdxBarManager::pbFlatFrame))));
    EXPECT_EQ(hexOf(c.at(20, 1)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
    // The number of brush rings follows from the frame width: ring 0 is the frame colour, ring 1
    // the highlight, and the rest up to width - 1 take the brush. The pixel at width must still be
    // the white of the empty bitmap.
    Integer width = flat->GetFloatingFrameWidth();
    for (Integer i = 2; i < width; ++i) EXPECT_EQ(hexOf(c.at(20, i)), hexOf(RGB(10, 200, 30))) << "ring " << i;
    EXPECT_EQ(hexOf(c.at(20, width)), hexOf(RGB(255, 255, 255))) << "nothing inside the frame";
  }
  {
    const TdxBarItemControlPainter* office = dxBarPainterOf(bmsOffice11);
    EXPECT_EQ(office->GetFloatingFrameWidth(), 3);
    Canvas c(40, 30);
    office->DrawFloatingBorder(window(), c.dc(), brush.Handle(), all);
    COLORREF outer = rgbOf(Office11FloatBorderColor), inner = rgbOf(Office11FloatBorderInnerColor);
    EXPECT_EQ(hexOf(c.at(20, 0)), hexOf(outer));
    EXPECT_EQ(hexOf(c.at(20, 1)), hexOf(outer));
    EXPECT_EQ(hexOf(c.at(20, 2)), hexOf(inner));
    // The inner ring is ring 2, so in a 40 x 30 rectangle its corners are at 2, 2 and at 40 - 3,
    // 30 - 3 = 37, 27. They take the outer colour, which makes the inside look rounded.
    EXPECT_EQ(hexOf(c.at(2, 2)), hexOf(outer)) << "the inner ring's corner";
    EXPECT_EQ(hexOf(c.at(37, 27)), hexOf(outer));
  }
}

// The Office11 mark's far end is rounded: the outermost row stops two pixels short (the
// dock shows there), the row below one pixel short.
TEST_F(UnthemedLookTest, TheOffice11MarkIsRoundedAtItsFarEnd) {
  // Works on single pixels at the end of the mark. A full row of the mark would end at column w -
  // 2; the outermost row ends at w - 4 and the one below it at w - 3.
  showToolbar();
  manager->SetStyle(bmsOffice11);
  moveMouseTo(Point(5, 700));
  pumpUntilIdle();
  TBitmap shot;
  captureWindow(window()->Handle(), shot);
  savePng(shot, "looks-office11-mark-end");
  TRect mark = window()->MarkRect();
  TPoint origin = clientOffset();
  // The mark's outermost row lies 2 pixels above its client rectangle, in the frame. It is row 0
  // of the gradient strip built below.
  Integer w = shot.Width(), top = origin.y + mark.top - 2;
  Integer span = mark.bottom - mark.top + 4;
  Canvas gradient(1, span);
  dxFillDoubleGradientRect(gradient.dc(), Rect(0, 0, 1, span), dxOffice11Colors[4], false, dxOffice11Colors[7]);
  TdxDockControl* dock = manager->BuiltInDockControl(dsTop);
  // The dock's gradient is reckoned over the dock's width, so a column of the bar's window is
  // first moved by the bar's left edge inside the dock.
  auto dockAt = [&](Integer X) {
    return rgbOf(dxGetGradientColorAt(Rect(0, 0, dock->Width(), 1), window()->Left() + X, Office11DockColor1, true,
                                    Office11DockColor2));
  };
  // The dock and the mark must differ in colour here, or the cut corner could not be seen.
  ASSERT_NE(dockAt(w - 3), gradient.at(0, 0));
  EXPECT_EQ(hexOf(pixelAt(shot, w - 4, top)), hexOf(gradient.at(0, 0))) << "the mark's outermost row";
  EXPECT_EQ(hexOf(pixelAt(shot, w - 3, top)), hexOf(dockAt(w - 3))) << "stops two pixels short of its end";
  EXPECT_EQ(hexOf(pixelAt(shot, w - 3, top + 1)), hexOf(gradient.at(0, 1))) << "the next row one pixel short";
  EXPECT_NE(hexOf(pixelAt(shot, w - 2, top + 1)), hexOf(gradient.at(0, 1)));
}

// Under a toolbar without border the Office11 dock's gradient runs on.
TEST_F(UnthemedLookTest, TheOffice11DockGradientRunsOnUnderBarsWithoutBorder) {
  // The bar has to continue its dock's gradient at the right place: it computes the colours over
  // the dock's width and not over its own, so that no seam shows where the bar begins.
  showToolbar();
  manager->SetStyle(bmsOffice11);
  bar->SetBorderStyle(bbsNone);
  moveMouseTo(Point(5, 700));
  pumpUntilIdle();
  RedrawWindow(window()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  pumpUntilIdle();
  TBitmap shot;
  captureClient(window(), shot);
  savePng(shot, "looks-office11-no-border");
  TdxDockControl* dock = manager->BuiltInDockControl(dsTop);
  POINT at{0, 0};
  // Turns the bar's client origin into dock coordinates. at.x is then the distance by which a
  // column of the bar is shifted inside the dock's gradient.
  MapWindowPoints(window()->Handle(), dock->Handle(), &at, 1);
  auto dockAt = [&](Integer X) {
    return hexOf(rgbOf(dxGetGradientColorAt(Rect(0, 0, dock->Width(), 1), at.x + X, Office11DockColor1, true,
                                          Office11DockColor2)));
  };
  // If the gradient had the same colour at both ends of the bar, a bar filled with one colour
  // would pass as well.
  ASSERT_NE(dockAt(1), dockAt(window()->ClientWidth() - 2)) << "the dock's gradient changes along the bar";
  EXPECT_EQ(hexOf(pixelAt(shot, 1, 1)), dockAt(1)) << "the start of the bar";
  const TRect second = bar->ItemLinks()->Items(1)->ItemRect();
  // A button at rest has no face of its own in this look, so the dock's gradient is expected even
  // inside its rectangle, here near the upper right corner away from the caption.
  EXPECT_EQ(hexOf(pixelAt(shot, second.right - 1, second.top + 1)), dockAt(second.right - 1)) << "under the last button";
}

// A bar shown as the form's status bar (no border, docked at the bottom over its row) has
// the look's status background: the toolbar brush, not the dock's colour or gradient that
// other bars without border let run on under them.
TEST_F(UnthemedLookTest, AStatusBarHasTheToolbarBrushInEveryLook) {
  TdxBar* status = showStatusBar();
  ASSERT_TRUE(status->IsStatusBar());
  for (const auto& [style, name] : bartest::allLooks) {
    SCOPED_TRACE(name);
    manager->SetStyle(style);
    moveMouseTo(Point(5, 700));
    pumpUntilIdle();
    // Asked again in each round, after the style change has been handled, so that a control from
    // the round before is not used.
    TdxBarControl* w = status->Control();
    ASSERT_NE(w, nullptr);
    RedrawWindow(w->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    pumpUntilIdle();
    TBitmap shot;
    captureClient(w, shot);
    savePng(shot, std::string("status-bar-") + name);
    // The brush comes from the control's own painter, so the same check fits all the looks in the
    // list.
    const COLORREF toolbar = bartest::brushColor(w->Painter()->GetToolbarBrush(w));
    // A toolbar brush that happened to be teal would make the status bar look like its dock, and
    // the two checks below could not tell one from the other.
    EXPECT_NE(hexOf(toolbar), hexOf(ColorToRGB(clTeal)));
    // The free room between the item and the bar's mark.
    const TRect item = status->ItemLinks()->Items(0)->ItemRect();
    // Halfway between the item's right edge and the end of the client area, where neither the item
    // nor the bar's mark is drawn.
    const Integer x = (item.right + w->ClientWidth()) / 2;
    EXPECT_EQ(hexOf(pixelAt(shot, x, 1)), hexOf(toolbar)) << "at the top";
    EXPECT_EQ(hexOf(pixelAt(shot, x, w->ClientHeight() - 2)), hexOf(toolbar)) << "at the bottom";
  }
}

// An open popup under an item: the flat frame stays open along the popup's client span,
// the joint there takes the owner brush, the corners and the other sides keep the frame.
TEST_F(UnthemedLookTest, AnOwnerItemsFrameOpensWhereItsPopupTouchesIt) {
  // The joint is painted directly by the flat painter, with a plain window standing in for a
  // submenu. The painter takes the place of contact from the popup's window rectangle, so a real
  // window in the right place is enough.
  showToolbar();
  manager->SetStyle(bmsFlat);
  pumpUntilIdle();
  TdxBarItemControl* control = bar->ItemLinks()->Items(0)->Control();
  TRect item = bar->ItemLinks()->Items(0)->ItemRect();
  // A bordered popup just below the item, wider than it.
  TPoint below = Point(item.left, item.bottom);
  ClientToScreen(window()->Handle(), &below);
  // The popup's top edge is the item's bottom edge on the screen and the left edges agree, so the
  // two touch. With a width of 200 it reaches past the item's right side.
  HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_BORDER, below.x, below.y, 200, 60,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(popup, nullptr);
  // The popup has no owner to destroy it. This guard does it when the test returns, also when an
  // assertion ends the test early.
  struct DestroyPopup {
    HWND window;
    ~DestroyPopup() { DestroyWindow(window); }
  } destroy{popup};
  // Shown without activation, so that the form stays the active window.
  ShowWindow(popup, SW_SHOWNOACTIVATE);
  pumpUntilIdle();
  // The cast is needed because DrawOwnerJoint is called through the flat painter's own type, while
  // dxBarPainterOf gives the common base.
  auto* flat = static_cast<const TdxBarItemControlFlatPainter*>(dxBarPainterOf(bmsFlat));
  Canvas c(window()->ClientWidth(), window()->ClientHeight());
  flat->DrawOwnerJoint(window(), c.dc(), control, popup, item);
  COLORREF frame = bartest::brushColor(manager->Brush(TdxBarManager::pbFlatFrame));
  COLORREF owner = bartest::brushColor(manager->Brush(TdxBarManager::pbFlatBar));
  Integer midX = (item.left + item.right) / 2;
  EXPECT_EQ(hexOf(c.at(midX, item.bottom - 1)), hexOf(owner)) << "no frame line where the popup touches the item";
  // The popup's client area starts one pixel to the right of its window edge. The opening follows
  // the client span, so the item's corner pixel is over the popup's border and stays in the frame
  // colour.
  EXPECT_EQ(hexOf(c.at(item.left, item.bottom - 1)), hexOf(frame)) << "the corner over the popup's own border";
  EXPECT_EQ(hexOf(c.at(midX, item.top)), hexOf(frame)) << "the far side keeps its frame";
  EXPECT_EQ(hexOf(c.at(item.right - 1, (item.top + item.bottom) / 2)), hexOf(frame));
  // Without a popup the frame is whole.
  Canvas closed(window()->ClientWidth(), window()->ClientHeight());
  // The same call with no popup window draws a closed frame; the bottom line that was open above
  // is now expected in the frame colour.
  flat->DrawOwnerJoint(window(), closed.dc(), control, nullptr, item);
  EXPECT_EQ(hexOf(closed.at(midX, item.bottom - 1)), hexOf(frame));
}

// A floating bar in the Office11 look runs the bar gradient from its top to its bottom.
TEST_F(UnthemedLookTest, FloatingOffice11BarsShowTheBarGradient) {
  showToolbar();
  manager->SetStyle(bmsOffice11);
  // The floating position is set before the docking style, so the bar appears at once below the
  // form, clear of the form's own picture.
  bar->SetFloatLeft(form->Left() + 120);
  bar->SetFloatTop(form->Top() + 260);
  bar->SetDockingStyle(dsNone);
  // Undocking changes the bar's window. The null check comes first because there may be none for a
  // moment, and the window must be visible before it is captured.
  ASSERT_TRUE(pumpUntil([&] { return window() && window()->IsFloating() && IsWindowVisible(window()->Handle()); }));
  moveMouseTo(Point(5, 700));
  pumpUntilIdle();
  TBitmap shot;
  captureClient(window(), shot);
  savePng(shot, "looks-office11-floating");
  Integer h = window()->ClientHeight();
  TRect whole = Rect(0, 0, window()->ClientWidth(), h);
  // Equal end colours would let a bar of one flat colour pass the three rows below.
  ASSERT_NE(rgbOf(Office11BarColor1), rgbOf(Office11BarColor2));
  // The first, middle and last client rows are read at column 0, where no item covers the
  // background.
  for (Integer y : {0, h / 2, h - 1})
    EXPECT_EQ(hexOf(pixelAt(shot, 0, y)),
              hexOf(rgbOf(dxGetGradientColorAt(whole, y, Office11BarColor1, false, Office11BarColor2))))
        << "row " << y;
}

// The Office11 mark takes the mouse in the border pixels next to it as well; the
// Enhanced mark only over itself.
TEST_F(UnthemedLookTest, TheOffice11MarkIsHitInTheBorderNextToIt) {
  // The pointer is put one pixel above the mark. Enhanced must stay normal there and Office11 must
  // turn hot, because its mark is painted into the border and has to react wherever it is seen.
  showToolbar();
  for (TdxBarManagerStyle style : {bmsEnhanced, bmsOffice11}) {
    manager->SetStyle(style);
    moveMouseTo(Point(5, 700));
    // Each look starts with the mark at rest; a state left over from the round before would make
    // the result below meaningless.
    ASSERT_TRUE(pumpUntil([&] { return window()->MarkState() == 0; }));
    TRect mark = window()->MarkRect();
    TPoint above = Point((mark.left + mark.right) / 2, mark.top - 1);
    ClientToScreen(window()->Handle(), &above);
    moveMouseTo(above);
    pumpUntilIdle();
    if (style == bmsOffice11) {
      EXPECT_TRUE(pumpUntil([&] { return window()->MarkState() == 1; })) << "the border pixel above the mark";
      // The hit rectangle is larger than the painted client rectangle: one pixel more at the top
      // and two at the right, which covers the border beside the mark.
      EXPECT_EQ(manager->PainterClass()->GetMarkHitRect(window()).top, mark.top - 1);
      EXPECT_EQ(manager->PainterClass()->GetMarkHitRect(window()).right, mark.right + 2);
    } else {
      EXPECT_EQ(window()->MarkState(), 0) << "outside the Enhanced mark";
    }
  }
}

// --- Menus drawn by the painters.

class MenuPaintTest : public UnthemedLookTest {};

// Checks two steps of a menu's layout. GetMenuClientRect gives the area for the rows and the
// lowest row limit, and GetMenuSize turns the measured contents into a client size.
TEST_F(MenuPaintTest, RowAreaAndSizeFollowTheLook) {
  showToolbar();
  struct Case {
    TdxBarManagerStyle style;
    TRect rows;           // with a 10-pixel side band, in a 120 x 200 client
    Integer limit;        // bottom limit with the expand band shown
    TSize size;           // for a measured width of 80 and extra height 50, with a detach caption of 8
  };
  // The looks differ by their margins, 2 pixels in Standard and Enhanced and 1 in the flat ones.
  // With the 10-pixel band the rows run from 12 to 118 or from 11 to 119, and the limits are 200 -
  // 2 - 19 = 179 and 200 - 1 - 19 = 180.
  for (const Case& c : {Case{bmsStandard, Rect(12, 2, 118, 2), 200 - 2 - 19, TSize{80 + 10 + 6, 50 + 19 + 4 + 11}},
                        Case{bmsEnhanced, Rect(12, 2, 118, 2), 200 - 2 - 19, TSize{96, 50 + 19 + 4 + 11}},
                        Case{bmsFlat, Rect(11, 1, 119, 1), 200 - 1 - 19, TSize{80 + 10 + 4, 50 + 19 + 3 + 9}},
                        Case{bmsOffice11, Rect(11, 1, 119, 1), 200 - 1 - 19, TSize{94, 50 + 19 + 3 + 13}}}) {
    const TdxBarItemControlPainter* p = dxBarPainterOf(c.style);
    BarMenuView v = view(122, 202);
    v.BandWidth = 10;
    v.ExpandShown = true;
    TRect r;
    Integer limit = 0;
    // A null width pointer means the real layout. The rectangle comes back with its bottom equal
    // to its top, as no row has been placed yet.
    p->GetMenuClientRect(v, nullptr, limit, r);
    EXPECT_EQ(r.left, c.rows.left) << p->Name();
    EXPECT_EQ(r.right, c.rows.right) << p->Name();
    EXPECT_EQ(r.top, c.rows.top) << p->Name();
    EXPECT_EQ(r.bottom, r.top) << p->Name();
    EXPECT_EQ(limit, c.limit) << p->Name();
    // The width starts at 5 to show that measuring sets it to 0 itself. While measuring there is
    // no lower limit, since the menu's height is what is being looked for.
    Integer width = 5;
    p->GetMenuClientRect(v, &width, limit, r);
    EXPECT_EQ(width, 0) << p->Name() << ": measuring";
    EXPECT_EQ(limit, std::numeric_limits<Integer>::max()) << p->Name();
    v.HasDetachCaption = true;
    v.DetachBandSize = 8;
    // The size goes in as the measured width and comes out complete. For Standard that is 80 + 10
    // + 6 = 96 wide and 50 + 19 + 4 + 11 = 84 high; the Flat look gives 94 and 81.
    TSize size{80, 0};
    p->GetMenuSize(v, size, 50);
    EXPECT_EQ(size.cx, c.size.cx) << p->Name();
    EXPECT_EQ(size.cy, c.size.cy) << p->Name();
    // A measured width of 0 stands for a menu without rows. It gets a fixed width of 100, and the
    // side band and margins are not added to it.
    TSize empty{0, 0};
    p->GetMenuSize(v, empty, 50);
    EXPECT_EQ(empty.cx, 100) << p->Name() << ": an empty menu is 100 wide";
  }
}

// The band height depends on the font, so the expectations are computed from the height of "0" by
// the same rules and not written down as numbers.
TEST_F(MenuPaintTest, RowMetricsFollowTheLook) {
  showToolbar();
  Canvas c(10, 10);
  // The manager's font must be selected while measuring; with the DC's default font the height of
  // "0" would be another one.
  GdiSelection font(c.dc(), manager->FontHandle());
  SIZE zero{0, 0};
  GetTextExtentPoint32A(c.dc(), "0", 1, &zero);
  // The base band fits its chevrons: an odd chevron size takes 2 n + 4.
  Integer baseBand = zero.cy + 1, n = (baseBand - 6) / 2;
  if (n % 2 != 0) baseBand = 2 * n + 4;
  // Flat measures its chevrons for the "0" height less 1 (and makes sizes from 5 even).
  Integer flatBand = zero.cy + 1, f = (zero.cy - 1 - 4) / 2;
  if (f >= 5) f -= f % 2;
  if (f % 2 != 0) flatBand = 2 * f + 4;
  struct Case {
    TdxBarManagerStyle style;
    Integer text, arrow, band, glyph;
  };
  for (const Case& k : {Case{bmsEnhanced, 19, 13, baseBand, 19}, Case{bmsFlat, 20, 16, flatBand, 20},
                        Case{bmsOffice11, 20, 16, dxOffice11SubMenuExpandBitmap->Height() + 2, 20}}) {
    // text is both input and result: the flat looks raise the 19 passed in to 20 and Enhanced
    // leaves it. The other three are results only and start at 0 so that a value not set would be
    // seen.
    Integer text = 19, arrow = 0, band = 0, glyph = 0;
    dxBarPainterOf(k.style)->GetMenuRowMetrics(c.dc(), text, arrow, band, glyph);
    EXPECT_EQ(text, k.text) << k.style;
    EXPECT_EQ(arrow, k.arrow) << k.style;
    EXPECT_EQ(band, k.band) << k.style;
    EXPECT_EQ(glyph, k.glyph) << k.style;
  }
}

TEST_F(MenuPaintTest, ExpandChevronsAreSizedByTheLook) {
  showToolbar();
  struct Case {
    Integer height, base, flat;
  };
  // Base: (h - 6) div 2. Flat: (h - 4) div 2, made even from 5 up.
  for (const Case& c : {Case{12, 3, 4}, Case{14, 4, 4}, Case{16, 5, 6}, Case{18, 6, 6}, Case{8, 1, 2}}) {
    EXPECT_EQ(dxBarPainterOf(bmsEnhanced)->GetExpandChevronSize(c.height), c.base) << c.height;
    EXPECT_EQ(dxBarPainterOf(bmsFlat)->GetExpandChevronSize(c.height), c.flat) << c.height;
  }
  // Two chevrons in button text, pointing down, with a gap between them.
  Canvas c(40, 20, GetSysColor(COLOR_WINDOW));
  BarMenuView v = view(40, 20);
  dxBarPainterOf(bmsFlat)->DrawExpandButton(v, c.dc(), false, Rect(0, 0, 40, 20));
  savePng(c.bmp, "menu-expand-flat");
  Integer n = dxBarPainterOf(bmsFlat)->GetExpandChevronSize(20);  // 8
  // With n = 8 this gives x0 = 31 / 2 = 15 and start = 4 / 2 = 2. The first chevron begins at 15,
  // 2 and has its point at 19, 6; the second begins at 15, 10.
  Integer x0 = (40 - n - 1) / 2, start = (20 - 2 * n) / 2;
  uint32_t text = GetSysColor(COLOR_BTNTEXT);
  EXPECT_EQ(hexOf(c.at(x0, start)), hexOf(text)) << "first chevron's first line";
  EXPECT_EQ(hexOf(c.at(x0 + n / 2, start + n / 2)), hexOf(text)) << "its point";
  EXPECT_EQ(hexOf(c.at(x0, start + n / 2)), hexOf(GetSysColor(COLOR_WINDOW))) << "the gap";
  EXPECT_EQ(hexOf(c.at(x0, start + n)), hexOf(text)) << "the second chevron";
}

// The border, background and a group separator of a menu in each unthemed-drawing look.
void LookTest::checkMenuLooks(const std::string& Suffix) {
  // The menu is painted on a bitmap in the order a window would do it: border, background inside
  // it, then a separator. The order matters, as the separator is drawn over the background and
  // would be covered by it otherwise.
  showToolbar();
  const Integer W = 120, H = 80;
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  for (TdxBarManagerStyle style : {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11}) {
    const TdxBarItemControlPainter* p = dxBarPainterOf(style);
    BarMenuView v = view(W, H);
    v.Brush = p->GetMenuBrush();
    // The start colour is nearly black but is no system or office colour, so a place that was not
    // painted does not match an expectation by accident.
    Canvas c(W, H, RGB(1, 2, 3));
    TRect all = Rect(0, 0, W, H);
    p->DrawMenuBorder(v, c.dc(), all);
    // The border is one pixel wide, so the background begins at 1, 1. A background over the full
    // rectangle would wipe out the border pixels checked below.
    TRect client = Rect(1, 1, W - 1, H - 1);
    p->DrawMenuBackground(v, c.dc(), v.Brush, false, client);
    BarMenuRow row;
    row.TextIndent = v.GlyphColumnWidth;
    // The separator takes its room from above the row passed in: with the row at 40 and a height
    // of 9 it covers rows 31 to 39. The returned rectangle is that room.
    TRect separator = p->DrawMenuSeparator(v, row, true, Rect(1, 40, W - 1, 59), c.dc());
    savePng(c.bmp, std::string("menu-") + p->Name() + Suffix);
    EXPECT_EQ(separator.top, 40 - v.SeparatorHeight) << p->Name() << ": the separator's room above the row";
    EXPECT_EQ(separator.bottom, 40) << p->Name();
    // (31 + 40) / 2 = 35, the row of the line itself. For the etched looks this is separator.top +
    // 4 in shadow, with the highlight one row below at 36.
    Integer middle = (separator.top + separator.bottom) / 2;
    switch (style) {
      case bmsStandard:
      case bmsEnhanced:
        EXPECT_EQ(hexOf(c.at(0, 10)), hexOf(GetSysColor(COLOR_BTNFACE))) << p->Name() << ": left column";
        EXPECT_EQ(hexOf(c.at(W - 1, 10)), hexOf(GetSysColor(COLOR_3DDKSHADOW))) << p->Name() << ": raised outer edge";
        EXPECT_EQ(hexOf(c.at(60, separator.top + 4)), hexOf(shadow)) << p->Name() << ": etched line";
        EXPECT_EQ(hexOf(c.at(60, separator.top + 5)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT))) << p->Name();
        break;
      case bmsFlat:
        EXPECT_EQ(hexOf(c.at(0, 10)), hexOf(bartest::brushColor(manager->Brush(TdxBarManager::pbFlatFrame)))) << "flat frame";
        EXPECT_EQ(hexOf(c.at(10, middle)), hexOf(bartest::brushColor(manager->Brush(TdxBarManager::pbFlatBar))))
            << "the glyph column of the separator";
        // The client starts at 1 and the text indent is 24; the line begins 8 pixels after that,
        // at 1 + 24 + 8 = 33. Column 32 must still show the window colour.
        EXPECT_EQ(hexOf(c.at(v.GlyphColumnWidth + 1 + 8, middle)), hexOf(shadow)) << "the line after the indent";
        EXPECT_EQ(hexOf(c.at(v.GlyphColumnWidth + 1 + 7, middle)), hexOf(GetSysColor(COLOR_WINDOW)))
            << "not before it";
        EXPECT_EQ(hexOf(c.at(60, 20)), hexOf(GetSysColor(COLOR_WINDOW))) << "window-coloured menu";
        break;
      default:
        EXPECT_EQ(hexOf(c.at(0, 10)), hexOf(bartest::brushColor(dxOffice11Brushes[10]))) << "office frame";
        {
          Canvas column(v.GlyphColumnWidth, 1);
          dxFillDoubleGradientRect(column.dc(), Rect(0, 0, v.GlyphColumnWidth, 1), Office11BarColor1, true,
                                   Office11BarColor2);
          // The columns 1, 12 and 23 are near the start, the middle and the end of a glyph column
          // 24 wide. The same x is read in both bitmaps.
          for (Integer x : {1, 12, 23})
            EXPECT_EQ(hexOf(c.at(x, 20)), hexOf(column.at(x, 0))) << "the glyph column's gradient at " << x;
          // The gradient must change across the column; equal colours at its ends would also fit a
          // plain fill.
          EXPECT_NE(hexOf(c.at(1, 20)), hexOf(c.at(23, 20))) << "runs across the column";
        }
        EXPECT_EQ(hexOf(c.at(60, 20)), hexOf(bartest::brushColor(dxOffice11Brushes[4]))) << "the menu brush after it";
        EXPECT_EQ(hexOf(c.at(v.GlyphColumnWidth + 1 + 8, middle)), hexOf(bartest::brushColor(dxOffice11Brushes[0])))
            << "the dark separator line";
        break;
    }
  }
}

// The Office11 expand button is the office expand glyph, centred in the band.
TEST_F(MenuPaintTest, TheOfficeExpandButtonIsTheExpandGlyph) {
  showToolbar();
  // The glyph bitmap is loaded with the office colours that a live manager holds. Its size is used
  // next, so a null pointer has to stop the test here.
  ASSERT_NE(dxOffice11SubMenuExpandBitmap, nullptr);
  Integer gw = dxOffice11SubMenuExpandBitmap->Width(), gh = dxOffice11SubMenuExpandBitmap->Height();
  // Three pixels are left above and below the glyph, so that drawing outside its place can be
  // noticed there.
  const Integer W = 60, H = gh + 6;
  Canvas c(W, H, RGB(0, 0, 255));
  dxBarPainterOf(bmsOffice11)->DrawExpandButton(view(W, H), c.dc(), false, Rect(0, 0, W, H));
  savePng(c.bmp, "menu-expand-office11");
  // The place is centred within the one-pixel border of the view: (60 - gw) / 2 across, and 1 + (H
  // - 2 - gh) / 2 = 1 + 4 / 2 = 3 down.
  TRect place = Bounds((1 + W - 1 - gw) / 2, 1 + (H - 2 - gh) / 2, gw, gh);
  Integer inside = 0, outside = 0;
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) {
      // A pixel counts as drawn when it is no longer the blue ground, and is then added to the
      // count for inside or outside the place.
      bool changed = c.at(x, y) != RGB(0, 0, 255);
      POINT p{x, y};
      (PtInRect(&place, p) ? inside : outside) += changed;
    }
  EXPECT_GT(inside, 4) << "the glyph";
  EXPECT_EQ(outside, 0) << "nothing around it";
}

// The view carries its own brush and sizes, so this needs no open menu window.
TEST_F(MenuPaintTest, BordersFramesAndSeparatorsInEachLook) { checkMenuLooks(""); }

// The background is painted twice on one bitmap, the upper half as recent rows and the lower half
// as rarely used ones. Only the flag differs between the calls, so a difference in the column
// comes from it.
TEST_F(MenuPaintTest, RarelyUsedRowsDarkenTheOfficeGlyphColumn) {
  showToolbar();
  const TdxBarItemControlPainter* p = dxBarPainterOf(bmsOffice11);
  BarMenuView v = view(80, 40);
  Canvas c(80, 40);
  p->DrawMenuBackground(v, c.dc(), p->GetMenuBrush(), false, Rect(0, 0, 80, 20));
  p->DrawMenuBackground(v, c.dc(), p->GetMenuBrush(), true, Rect(0, 20, 80, 40));
  Canvas recent(v.GlyphColumnWidth, 1), rare(v.GlyphColumnWidth, 1);
  dxFillDoubleGradientRect(recent.dc(), Rect(0, 0, v.GlyphColumnWidth, 1), Office11BarColor1, true, Office11BarColor2);
  dxFillDoubleGradientRect(rare.dc(), Rect(0, 0, v.GlyphColumnWidth, 1), Office11RarelyUsedColumnColor1, true,
                           Office11RarelyUsedColumnColor2);
  for (Integer x : {0, 20}) {
    EXPECT_EQ(hexOf(c.at(x, 5)), hexOf(recent.at(x, 0))) << x;
    EXPECT_EQ(hexOf(c.at(x, 25)), hexOf(rare.at(x, 0))) << x;
  }
  // The two colour pairs must differ to the eye; otherwise the checks above could not tell whether
  // the flag had any effect.
  EXPECT_NE(hexOf(c.at(0, 5)), hexOf(c.at(0, 25))) << "rarely-used rows get the darker column";
  EXPECT_EQ(hexOf(c.at(60, 25)), hexOf(bartest::brushColor(dxOffice11Brushes[4]))) << "the menu brush beyond the column";
}

// A menu scrolled down with hidden rows: both scroll arrows, the line where the last row
// starts a run of rarely-used rows, the space under it and the hot expand band; worked out
// for a 120 x 120 client, text size 19, no side band.
TEST_F(MenuPaintTest, MenuBandsScrollArrowsAndTheExpandBand) {
  // The menu's state is put together by hand in the view, and DrawMenu is called on a bitmap. In
  // this way arrows, run line and hot expand band can be tested at once without scrolling a real
  // menu.
  showToolbar();
  const COLORREF paper = RGB(250, 250, 200), rare = RGB(0, 128, 0), untouched = RGB(1, 2, 3);
  // Paper and rare are invented colours for the two brushes, and untouched marks what DrawMenu
  // leaves alone. The three can therefore be told from each other and from the system colours.
  GdiBrush menuBrush(CreateSolidBrush(paper)), rareBrush(CreateSolidBrush(rare));
  BarMenuView v = view(122, 122);
  v.Brush = menuBrush.Handle();
  v.RarelyUsedBrush = rareBrush.Handle();
  v.TopScrollBand = Rect(2, 2, 118, 21);
  v.LastRow = Rect(2, 60, 118, 79);
  // These flags lead to the arrow inside the last row and the line above it. The last row is at 60
  // to 79, so the line is expected at y 59, just above it.
  v.BottomScrollShown = true;
  v.LastRowStartsRun = true;
  v.LastRowRecent = false;
  v.ExpandShown = true;
  v.ExpandBandHeight = 9;
  // State 1 is the hot expand band. The test expects a raised edge for it in Enhanced and a
  // highlight frame in Flat.
  v.MarkState = 1;
  COLORREF text = GetSysColor(COLOR_BTNTEXT);
  {
    Canvas c(120, 120, untouched);
    dxBarPainterOf(bmsEnhanced)->DrawMenu(v, c.dc());
    savePng(c.bmp, "menu-bands-enhanced");
    // Up arrow: x 60, c = 5, base line y = 11, half width 4, tip at y 7.
    EXPECT_EQ(hexOf(c.at(60, 8)), hexOf(text)) << "the up arrow";
    EXPECT_EQ(hexOf(c.at(57, 11)), hexOf(text));
    // The band of the up arrow is expected in the button face although the view carries the paper
    // brush. Only the later bands show paper.
    EXPECT_EQ(hexOf(c.at(20, 10)), hexOf(GetSysColor(COLOR_BTNFACE))) << "the top band in the menu brush";
    // Down arrow in the last row: base line 79 - 7 - 5 = 67, tip at 71.
    EXPECT_EQ(hexOf(c.at(60, 70)), hexOf(text)) << "the down arrow";
    EXPECT_EQ(hexOf(c.at(20, 59)), hexOf(GetSysColor(COLOR_BTNSHADOW))) << "a rarely-used run starts";
    EXPECT_EQ(hexOf(c.at(1, 59)), hexOf(GetSysColor(COLOR_BTNSHADOW))) << "one pixel wider";
    EXPECT_EQ(hexOf(c.at(20, 65)), hexOf(paper)) << "the rest of the band";
    // The free space between the last row and the expand band runs from 79 to the limit 120 - 2 -
    // 19 = 99. It is painted too, since nothing else covers it after rows have been scrolled away.
    EXPECT_EQ(hexOf(c.at(20, 90)), hexOf(paper)) << "under the last row, down to 120 - 2 - 19";
    EXPECT_EQ(hexOf(c.at(20, 99)), hexOf(paper)) << "above the expand band";
    EXPECT_EQ(hexOf(c.at(2, 109)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT))) << "hot: a raised edge";
    EXPECT_EQ(hexOf(c.at(4, 111)), hexOf(rare)) << "on the rarely-used brush";
    // Enhanced keeps a margin of 2 at the bottom, so the band ends at 118 and row 119 still has
    // the start colour.
    EXPECT_EQ(hexOf(c.at(20, 119)), hexOf(untouched)) << "the bottom margin is left alone";
  }
  {
    Canvas c(120, 120, untouched);
    dxBarPainterOf(bmsFlat)->DrawMenu(v, c.dc());
    savePng(c.bmp, "menu-bands-flat");
    // Flat gets the same view with LastRowStartsRun set and yet leaves the row above the last one
    // untouched.
    EXPECT_EQ(hexOf(c.at(20, 59)), hexOf(untouched)) << "no run-start line in the flat look";
    EXPECT_EQ(hexOf(c.at(20, 100)), hexOf(paper)) << "limit 120 - 1 - 19";
    EXPECT_EQ(hexOf(c.at(1, 110)), hexOf(GetSysColor(COLOR_HIGHLIGHT))) << "hot: the highlight frame";
    EXPECT_EQ(hexOf(c.at(3, 112)), hexOf(bartest::brushColor(manager->Brush(TdxBarManager::pbFlatSelected))))
        << "on the selected brush";
    EXPECT_EQ(hexOf(c.at(0, 112)), hexOf(paper)) << "the band's left column is background";
  }
}

TEST_F(MenuPaintTest, DetachCaptionsShowActiveAndInactive) {
  showToolbar();
  struct Case {
    TdxBarManagerStyle style;
    bool active;
    COLORREF face;  // in the caption away from its grip
  };
  COLORREF flatSelected = bartest::brushColor(manager->Brush(TdxBarManager::pbFlatSelected));
  COLORREF flatBar = bartest::brushColor(manager->Brush(TdxBarManager::pbFlatBar));
  // Each look takes active and inactive colours from another source: Enhanced from the system's
  // caption colours, Flat from the manager's brushes and Office11 from the office brushes.
  for (const Case& c : {Case{bmsEnhanced, true, GetSysColor(COLOR_ACTIVECAPTION)},
                        Case{bmsEnhanced, false, GetSysColor(COLOR_INACTIVECAPTION)},
                        Case{bmsFlat, true, flatSelected}, Case{bmsFlat, false, flatBar},
                        Case{bmsOffice11, true, bartest::brushColor(dxOffice11Brushes[6])},
                        Case{bmsOffice11, false, bartest::brushColor(dxOffice11Brushes[12])}}) {
    const TdxBarItemControlPainter* p = dxBarPainterOf(c.style);
    BarMenuView v = view(120, 40);
    v.Active = c.active;
    v.DetachBandSize = 8;
    Canvas canvas(120, 20);
    p->DrawDetachCaption(v, canvas.dc(), Rect(2, 2, 118, 12));
    // The point 5, 6 lies inside the caption near its left end, well away from the centred grip,
    // which begins at 43.
    EXPECT_EQ(hexOf(canvas.at(5, 6)), hexOf(c.face)) << p->Name() << (c.active ? " active" : " inactive");
    if (c.style == bmsFlat) {
      // A 33-pixel grip of every other row, centred.
      COLORREF grip = GetSysColor(c.active ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
      // (2 + 118 - 33) / 2 = 43, so the grip covers columns 43 to 75. Rows 3 and 5 carry grip
      // lines and row 4 the face; column 42 is just outside.
      Integer left = (2 + 118 - 33) / 2;
      EXPECT_EQ(hexOf(canvas.at(left, 3)), hexOf(grip));
      EXPECT_EQ(hexOf(canvas.at(left + 32, 5)), hexOf(grip));
      EXPECT_NE(hexOf(canvas.at(left, 4)), hexOf(grip));
      EXPECT_NE(hexOf(canvas.at(left - 1, 3)), hexOf(grip));
    }
  }
}

TEST_F(ThemedLookTest, ThemedMenuSeparatorIsTheToolbarSeparatorPart) {
  showToolbar();
  manager->SetStyle(bmsXP);
  const TdxBarItemControlPainter* p = manager->PainterClass();
  ASSERT_STREQ(p->Name(), "XP");
  // The view is filled by hand with the three things this drawing needs; nothing else of a menu is
  // set.
  BarMenuView v;
  v.Control = window();
  v.SeparatorHeight = 8;
  v.Brush = p->GetMenuBrush();
  Canvas c(100, 30, 0x123456), expected(100, 30, 0x123456);
  BarMenuRow row;
  TRect s = p->DrawMenuSeparator(v, row, true, Rect(0, 20, 100, 30), c.dc());
  // The row begins at 20 and the separator is 8 high, so it takes rows 12 to 19.
  EXPECT_EQ(s.top, 12);
  TRect face = s;
  // The part may be transparent in places, so the menu colour is laid under it in the expected
  // picture as well. Without this the odd ground colour would show through there.
  FillRect(expected.dc(), &face, GetSysColorBrush(COLOR_MENU));
  dxDrawThemeBackground(dxGetThemeHandle(totToolBar), expected.dc(), 6, 1, &face, nullptr);
  Integer differences = 0;
  for (Integer y = s.top; y < s.bottom; ++y)
    for (Integer x = 0; x < 100; ++x) differences += c.at(x, y) != expected.at(x, y);
  EXPECT_EQ(differences, 0);
  Canvas border(60, 40, 0x123456);
  p->DrawMenuBorder(v, border.dc(), Rect(0, 0, 60, 40));
  EXPECT_EQ(hexOf(border.at(0, 20)), hexOf(GetSysColor(COLOR_BTNSHADOW)));
  savePng(c.bmp, "menu-xp-separator");
}

// --- Drop-down window frames.

// A popup whose non-client area holds a one-pixel border and the band at the bottom or top.
class DropDownWindow {
public:
  // Only the window's shape is of interest: its non-client area is laid out as a drop-down's would
  // be, and the painter under test draws into it. ExtraStyle adds scroll bar styles for the test
  // of their corner.
  DropDownWindow(Integer BandHeight, bool BandAtTop, DWORD ExtraStyle = 0) {
    // A window class can be registered once per process under its name, so the flag outlives the
    // single objects.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &DropDownWindow::proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "Paint46DropDown";
      wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      RegisterClassA(&wc);
      registered = true;
    }
    // Both values must be set before CreateWindowExA, because WM_NCCALCSIZE arrives during that
    // call, when the handle is not yet known. They are shared by the class, so one such window is
    // open at a time and the tests give each a block of its own.
    band_ = BandHeight;
    top_ = BandAtTop;
    // Topmost, so that other windows do not cover it when its pixels are captured, and shown
    // without taking the activation from the form.
    handle = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "Paint46DropDown", "", WS_POPUP | ExtraStyle, 300, 300,
                             160, 120, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(handle, SW_SHOWNOACTIVATE);
    UpdateWindow(handle);
    pumpUntilIdle();
  }
  ~DropDownWindow() { DestroyWindow(handle); }
  HWND handle = nullptr;

private:
  static inline Integer band_ = 0;
  static inline bool top_ = false;
  static LRESULT CALLBACK proc(HWND W, UINT Msg, WPARAM WP, LPARAM LP) {
    if (Msg == WM_NCCALCSIZE) {
      // The message passes either a RECT or an NCCALCSIZE_PARAMS, depending on WP. The second
      // begins with a RECT, the proposed window rectangle, so the same cast serves for both.
      auto* r = reinterpret_cast<RECT*>(LP);
      InflateRect(r, -1, -1);
      // The band is taken off the client area on one side, after the one-pixel border. A window
      // 120 high with a band of 19 at the bottom keeps client rows 1 to 99.
      if (top_) r->top += band_;
      else r->bottom -= band_;
      return 0;
    }
    // The default frame is not drawn. What a capture shows in the non-client area is therefore the
    // painter's work and is not drawn over by Windows.
    if (Msg == WM_NCPAINT) return 0;
    return DefWindowProcA(W, Msg, WP, LP);
  }
};

TEST(DropDownFrame, CornerBandHeightAndTheirRules) {
  struct Case {
    TRect edit, dropDown;
    Byte corner;
  };
  // The result can be read as two choices: 2 is added when the list lies below the edit and 1 when
  // it reaches to the right. Below and right gives 3, below and left 2, above and right 1, above
  // and left 0.
  for (const Case& c : {Case{Rect(10, 10, 50, 30), Rect(10, 30, 80, 90), 3}, Case{Rect(10, 10, 50, 30), Rect(-40, 30, 5, 90), 2},
                        Case{Rect(10, 100, 50, 120), Rect(10, 20, 80, 100), 1},
                        Case{Rect(10, 100, 50, 120), Rect(-60, 20, 5, 100), 0}})
    EXPECT_EQ(DropDownCorner(c.edit, c.dropDown), c.corner);
  // The band must hold the size grip with a pixel on either side or the caption button, whichever
  // is higher, and one line more. With metrics of 16 and 18 that is max(18, 18) + 1 = 19.
  EXPECT_EQ(DropDownGripBandHeight(),
            std::max(GetSystemMetrics(SM_CYHSCROLL) + 2, GetSystemMetrics(SM_CYSIZE)) + 1);
}

// Adds nothing to the unthemed fixture; it gives the frame tests a group name of their own.
class DropDownFrameTest : public UnthemedLookTest {};

// Frame, band, grip and close button of a drop-down window in each look that draws them
// with the system's frame controls.
void LookTest::checkDropDownFrames(const std::string& Suffix) {
  // Each look paints a real popup window, and the picture is compared with the rectangles that the
  // painter gives back for the grip and the close button.
  showToolbar();
  struct Case {
    TdxBarManagerStyle style;
    COLORREF frame;
  };
  for (const Case& c : {Case{bmsStandard, GetSysColor(COLOR_WINDOWFRAME)}, Case{bmsEnhanced, GetSysColor(COLOR_WINDOWFRAME)},
                        Case{bmsFlat, GetSysColor(COLOR_BTNSHADOW)}, Case{bmsOffice11, GetSysColor(COLOR_BTNSHADOW)},
                        Case{bmsXP, GetSysColor(COLOR_WINDOWFRAME)}}) {
    // The themed look's frame has a test of its own.
    if (c.style == bmsXP && manager->ThemesUsable()) continue;
    // The second argument asks for the painter that works without themes. The screenshot name for
    // bmsXP is spelt out below because that painter reports the name Enhanced and its picture
    // would replace the one of the Enhanced look.
    const TdxBarItemControlPainter* p = dxBarPainterOf(c.style, false);
    Integer band = p->GetDropDownFrameHeight();
    EXPECT_EQ(band, DropDownGripBandHeight()) << p->Name();
    DropDownWindow popup(band, false);
    TRect grip, close;
    // The frame is drawn at once into the window and grip and close are filled in by the call, so
    // the capture follows without pumping messages. The 3 is the corner: a list below its edit and
    // reaching right, with the grip at the bottom right.
    p->DrawDropDownFrame(popup.handle, true, false, grip, close, 3, false);
    TBitmap shot;
    captureWindow(popup.handle, shot);
    savePng(shot, std::string("dropdown-") + (c.style == bmsXP ? "XP-unthemed" : p->Name()) + Suffix);
    RECT w;
    GetWindowRect(popup.handle, &w);
    Integer W = w.right - w.left, H = w.bottom - w.top;
    EXPECT_EQ(hexOf(pixelAt(shot, 0, 0)), hexOf(c.frame)) << p->Name() << ": the frame";
    // The client area ends at H - 1 - band, so this row is the first one below it; the dividing
    // line lies there.
    EXPECT_EQ(hexOf(pixelAt(shot, W / 2, H - band - 1)), hexOf(c.frame)) << p->Name() << ": the line above the band";
    EXPECT_EQ(hexOf(pixelAt(shot, W / 2, H - band / 2)), hexOf(GetSysColor(COLOR_BTNFACE))) << p->Name() << ": band";
    // The grip at the bottom right, the close button at the left, both in screen
    // coordinates; the grip grown by 2 and kept inside the band.
    Integer gw = GetSystemMetrics(SM_CXVSCROLL);
    // Inside the border the grip would end at w.right - 1. Grown by 2 it reaches one pixel beyond
    // the window at the right, while at the bottom it is cut off at the border.
    EXPECT_EQ(grip.right, w.right - 1 + 2) << p->Name();
    EXPECT_EQ(grip.left, w.right - 1 - gw - 2) << p->Name();
    EXPECT_EQ(grip.bottom, w.bottom - 1) << p->Name();
    EXPECT_GE(grip.top, w.bottom - band) << p->Name();
    EXPECT_LT(close.right, w.left + W / 2) << p->Name() << ": the close button opposite the grip";
    EXPECT_GE(close.top, w.bottom - band) << p->Name();
    TRect closeInWindow = close;
    // The rectangles are in screen coordinates and the picture starts at the window's corner, so
    // the window's position is subtracted first.
    OffsetRect(&closeInWindow, -w.left, -w.top);
    Integer cross = 0;
    for (Integer y = closeInWindow.top; y < closeInWindow.bottom; ++y)
      for (Integer x = closeInWindow.left; x < closeInWindow.right; ++x)
        cross += pixelAt(shot, x, y) == GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(cross, 4) << p->Name() << ": the close glyph";
    // The lines of the grip are counted in the band's right part only, as wide as a scroll bar,
    // leaving out the frame column at the edge, which can have the same shadow colour.
    Integer gripLines = 0;
    for (Integer y = H - band; y < H - 1; ++y)
      for (Integer x = W - 1 - gw; x < W - 1; ++x) gripLines += pixelAt(shot, x, y) == GetSysColor(COLOR_BTNSHADOW);
    EXPECT_GT(gripLines, 3) << p->Name() << ": the size grip's lines";
  }
}

TEST_F(DropDownFrameTest, FrameGripAndCloseButtonInEachUnthemedLook) { checkDropDownFrames(""); }

TEST_F(DropDownFrameTest, BandAtTheTopWithoutBandAndTheScrollBarCorner) {
  showToolbar();
  const TdxBarItemControlPainter* p = dxBarPainterOf(bmsFlat);
  Integer band = p->GetDropDownFrameHeight();
  {
    // Opened above its item and to its right: corner 1, band and grip at the top right.
    DropDownWindow popup(band, true);
    // With corner 1 everything is turned over: the band is above the client area and the grip lies
    // against the top border, so its top is cut off at w.top + 1 in the way the bottom was for
    // corner 3.
    TRect grip, close;
    p->DrawDropDownFrame(popup.handle, true, false, grip, close, 1, false);
    RECT w;
    GetWindowRect(popup.handle, &w);
    EXPECT_EQ(grip.top, w.top + 1);
    EXPECT_EQ(grip.right, w.right + 1);
    EXPECT_LT(close.right, (w.left + w.right) / 2);
    TBitmap shot;
    captureWindow(popup.handle, shot);
    savePng(shot, "dropdown-corner1");
    // Row 0 is the border and rows 1 to band belong to the band, so row band is the last before
    // the client area and carries the line.
    EXPECT_EQ(hexOf(pixelAt(shot, (w.right - w.left) / 2, band)), hexOf(GetSysColor(COLOR_BTNSHADOW)))
        << "the line under a top band";
  }
  {
    DropDownWindow popup(0, false);
    // Both rectangles go in non-empty, which shows that the painter clears them when there is no
    // band. A caller must not be left with an old grip to test the mouse against.
    TRect grip = Rect(1, 1, 2, 2), close = Rect(1, 1, 2, 2);
    p->DrawDropDownFrame(popup.handle, false, false, grip, close, 3, false);
    EXPECT_TRUE(IsRectEmpty(&grip)) << "no band, no grip";
    EXPECT_TRUE(IsRectEmpty(&close));
    TBitmap shot;
    captureWindow(popup.handle, shot);
    EXPECT_EQ(hexOf(pixelAt(shot, 0, 30)), hexOf(GetSysColor(COLOR_BTNSHADOW))) << "only the frame";
  }
  {
    DropDownWindow popup(band, false, WS_VSCROLL | WS_HSCROLL);
    TRect grip, close;
    p->DrawDropDownFrame(popup.handle, true, false, grip, close, 3, false);
    TBitmap shot;
    captureWindow(popup.handle, shot);
    savePng(shot, "dropdown-scrollbars");
    RECT w;
    GetWindowRect(popup.handle, &w);
    Integer W = w.right - w.left, H = w.bottom - w.top;
    Integer cw = GetSystemMetrics(SM_CXVSCROLL), ch = GetSystemMetrics(SM_CYHSCROLL);
    // This comes to H - band, the first row below the dividing line. The square of the scroll bars
    // is above it; its centre is half a scroll bar up from the line and half a scroll bar in from
    // the right border.
    Integer bandTop = H - 1 - band + 1;
    EXPECT_EQ(hexOf(pixelAt(shot, W - 1 - cw / 2, bandTop - 1 - ch / 2)), hexOf(GetSysColor(COLOR_BTNFACE)))
        << "the square where the scroll bars meet";
  }
}

TEST_F(ThemedLookTest, ThemedDropDownFrameUsesTheThemeParts) {
  showToolbar();
  manager->SetStyle(bmsXP);
  const TdxBarItemControlPainter* p = manager->PainterClass();
  ASSERT_STREQ(p->Name(), "XP");
  HDC screen = GetDC(nullptr);
  SIZE closeSize{0, 0}, boxSize{0, 0};
  // The sizes are asked for with the theme's true size, in the same way as the gripper above, so
  // the expected band height follows the theme in use.
  dxGetThemePartSize(dxGetThemeHandle(totWindow), screen, 19, 1, nullptr, TS_TRUE, &closeSize);
  dxGetThemePartSize(dxGetThemeHandle(totScrollBar), screen, 10, 1, nullptr, TS_TRUE, &boxSize);
  ReleaseDC(nullptr, screen);
  Integer band = p->GetDropDownFrameHeight();
  // The close button needs 4 pixels of room and the size box 2; the larger need counts, plus one
  // for the line.
  EXPECT_EQ(band, std::max<Integer>(closeSize.cy + 4, boxSize.cy + 2) + 1);
  DropDownWindow popup(band, false);
  TRect grip, close;
  // The second flag marks the close button as hot, which is why state 2 of the part is drawn for
  // comparison below.
  p->DrawDropDownFrame(popup.handle, true, true, grip, close, 3, false);
  TBitmap shot;
  captureWindow(popup.handle, shot);
  savePng(shot, "dropdown-XP-themed");
  RECT w;
  GetWindowRect(popup.handle, &w);
  EXPECT_EQ(hexOf(pixelAt(shot, 0, 0)), hexOf(GetSysColor(COLOR_BTNSHADOW))) << "the themed frame is button shadow";
  EXPECT_EQ(close.right - close.left, closeSize.cx) << "the close part at its true size";
  EXPECT_EQ(close.bottom - close.top, closeSize.cy);
  // The hot close part as the theme draws it.
  Canvas expected(closeSize.cx, closeSize.cy, GetSysColor(COLOR_BTNFACE));
  TRect part = Rect(0, 0, closeSize.cx, closeSize.cy);
  dxDrawThemeBackground(dxGetThemeHandle(totWindow), expected.dc(), 19, 2, &part, nullptr);
  Integer differences = 0;
  for (Integer y = 0; y < closeSize.cy; ++y)
    for (Integer x = 0; x < closeSize.cx; ++x)
      differences += pixelAt(shot, close.left - w.left + x, close.top - w.top + y) != expected.at(x, y);
  EXPECT_EQ(differences, 0);
  EXPECT_GT(grip.right, (w.left + w.right) / 2) << "the grip at the right";
}

// --- The same looks with the visual style switched on (its system colours).

TEST_F(ThemedLookTest, ToolbarPixelsInEachLookWithTheVisualStyle) { checkToolbarLooks("-themed"); }
TEST_F(ThemedLookTest, MenuDrawingInEachLookWithTheVisualStyle) { checkMenuLooks("-themed"); }
TEST_F(ThemedLookTest, DropDownFramesInEachLookWithTheVisualStyle) { checkDropDownFrames("-themed"); }

// --- Sizes of the item parts in each look.

TEST_F(UnthemedLookTest, ItemPartSizesOfEachLook) {
  // The painters are asked for numbers only and nothing is drawn. The control stands on a toolbar,
  // so the answers that depend on a menu, such as the text indent, are 0.
  showToolbar();
  TdxBarItemControl* control = bar->ItemLinks()->Items(0)->Control();
  struct Case {
    TdxBarManagerStyle style;
    Integer editExtra, comboButton, captionWidth, listBorder, menuSeparator, menuEdge, heightAdded, widthAdded;
    DWORD editStyle;
  };
  // A zero 10 pixels wide and a caption 40 wide; the view is on a toolbar (no menu indent).
  for (const Case& c : {Case{bmsStandard, 6, 19, 46, 2, 10, 3, 0, 0, 0x80}, Case{bmsEnhanced, 6, 19, 46, 2, 10, 3, 0, 0, 0x80},
                        Case{bmsFlat, 7, 19, 51, 2, 5, 2, 2, 9, 0x84}, Case{bmsOffice11, 7, 13, 51, 2, 5, 2, 2, 9, 0x84},
                        Case{bmsXP, 6, 19, 46, 2, 10, 3, 0, 0, 0x80}}) {
    manager->SetStyle(c.style);
    const TdxBarItemControlPainter* p = manager->PainterClass();
    SCOPED_TRACE(std::string(p->Name()) + (c.style == bmsXP ? " for the themed style" : ""));
    EXPECT_EQ(p->GetEditExtraHeight(), c.editExtra);
    EXPECT_EQ(p->GetComboButtonWidth(10), c.comboButton);
    EXPECT_EQ(p->GetEditCaptionWidth(control, 40), c.captionWidth);
    EXPECT_EQ(p->GetListBorderWidth(), c.listBorder);
    EXPECT_EQ(p->GetMenuSeparatorHeight(), c.menuSeparator);
    EXPECT_EQ(p->GetMenuEdgeSize(), c.menuEdge);
    EXPECT_EQ(p->GetEditStyle(), c.editStyle);
    EXPECT_EQ(p->GetMenuTextIndent(control), 0) << "outside menus";
    // Both values are changed in place. The flat looks turn 19 and 100 into 21 and 109, and the
    // others leave them alone.
    Integer height = 19, width = 100;
    p->AdjustMenuItemHeight(height);
    p->AdjustMenuItemWidth(control, width);
    EXPECT_EQ(height, 19 + c.heightAdded);
    EXPECT_EQ(width, 100 + c.widthAdded);
    TRect text = Rect(0, 0, 50, 20);
    p->AdjustEditTextRect(text);
    // The text rectangle starts at top 0; the flat looks push it down by 2 pixels.
    EXPECT_EQ(text.top, c.style == bmsFlat || c.style == bmsOffice11 ? 2 : 0);
  }
}

// The themed look measures its parts with the theme.
TEST_F(ThemedLookTest, ThemedItemPartSizesComeFromTheTheme) {
  showToolbar();
  manager->SetStyle(bmsXP);
  const TdxBarItemControlPainter* p = manager->PainterClass();
  ASSERT_STREQ(p->Name(), "XP");
  HDC screen = GetDC(nullptr);
  SIZE button{0, 0}, separator{0, 0};
  dxGetThemePartSize(dxGetThemeHandle(totComboBox), screen, 1, 1, nullptr, TS_TRUE, &button);
  dxGetThemePartSize(dxGetThemeHandle(totToolBar), screen, 6, 1, nullptr, TS_TRUE, &separator);
  // The theme shrinks the 100-pixel box to its content area, and what is missing from 100 is the
  // sum of the margins. content starts equal to the box, so a failed call would count as no
  // margins.
  RECT box{0, 0, 100, 100}, content{0, 0, 100, 100};
  dxGetThemeBackgroundContentRect(dxGetThemeHandle(totEdit), screen, 1, 1, &box, &content);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(p->GetComboButtonWidth(10), button.cx);
  EXPECT_EQ(p->GetMenuSeparatorHeight(), separator.cy);
  // With margins of 1 on each side the content is 98 wide and the expected extra height is 2 + 5 =
  // 7.
  EXPECT_EQ(p->GetEditExtraHeight(), 100 - (content.right - content.left) + 5) << "the left and right margins, and 5";
  EXPECT_EQ(p->GetEditStyle(), static_cast<DWORD>(ES_AUTOHSCROLL | ES_MULTILINE));
  EXPECT_FALSE(p->DrawsComboButtonFlat());
  EXPECT_EQ(p->GetMenuEdgeSize(), 1);
  Integer height = 19;
  p->AdjustMenuItemHeight(height);
  EXPECT_EQ(height, 20);
}

// In the themed look a menu's button rows are one pixel higher than its text size (its
// sub-item rows keep it), and the rows start 1 pixel inside the client area.
TEST_F(ThemedLookTest, ThemedMenuButtonRowsAreOnePixelHigher) {
  // A real menu is opened with a button, a sub-item and another button, so that the third row's
  // position shows the sum of the two different row heights above it.
  showToolbar();
  manager->SetStyle(bmsXP);
  ASSERT_STREQ(manager->PainterClass()->Name(), "XP");
  auto* recentes = new TdxBarSubItem(form.get());
  recentes->SetCaption("Recentes");
  auto* arquivos = new TdxBarSubItem(form.get());
  arquivos->SetCaption("Arquivos");
  arquivos->ItemLinks()->Add()->SetItem(gera);
  arquivos->ItemLinks()->Add()->SetItem(recentes);
  arquivos->ItemLinks()->Add()->SetItem(salva);
  bar->ItemLinks()->Add()->SetItem(arquivos);
  pumpUntilIdle();
  // clickAt takes client coordinates, so the link's centre on the screen is turned back into the
  // bar's client area. Index 2 is the new sub-item.
  clickAt(window(), window()->ScreenToClient(screenCentre(2)));
  TdxBarSubMenuControl* menu = nullptr;
  // The menu's control may not be there right after the click, so it is looked up again at each
  // poll. The chain of conditions keeps Handle() from being asked before a handle exists.
  ASSERT_TRUE(pumpUntil([&] {
    menu = dynamic_cast<TdxBarSubMenuControl*>(arquivos->ItemLinks()->BarControl());
    return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle());
  }));
  pumpUntilIdle();
  HDC dc = GetDC(nullptr);
  // The old font is selected back before the DC is released, because a font in use by a DC must
  // not be left there.
  HGDIOBJ old = SelectObject(dc, manager->FontHandle());
  SIZE zero{0, 0}, caption{0, 0};
  GetTextExtentPoint32A(dc, "0", 1, &zero);
  GetTextExtentPoint32A(dc, "Gerar estrato", 13, &caption);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The text size of a row is the height of "0" in the manager's font plus 6. The expected
  // positions below are built from this one value.
  const Integer t = zero.cy + 6;
  EXPECT_EQ(menu->TextSize(), t);
  auto rect = [&](Integer i) { return arquivos->ItemLinks()->Items(i)->ItemRect(); };
  EXPECT_EQ(rect(0).top, 1);
  EXPECT_EQ(rect(0).left, 1);
  EXPECT_EQ(rect(0).bottom - rect(0).top, t + 1) << "a button row";
  EXPECT_EQ(rect(1).bottom - rect(1).top, t) << "a sub-item row";
  // Row 0 starts at 1 and is t + 1 high, row 1 is t high: 1 + (t + 1) + t. With t = 19 the third
  // row starts at 40.
  EXPECT_EQ(rect(2).top, 1 + 2 * t + 1);
  // gera has a link on the toolbar and one in the menu. The menu's was added last, so the last
  // link gives the control in the menu. Its width is the caption's plus two squares of the text
  // size and 6.
  EXPECT_EQ(gera->Links(gera->LinkCount() - 1)->Control()->GetWidth(), caption.cx + 2 * t + 6);
  TBitmap shot;
  captureWindow(menu->Handle(), shot);
  savePng(shot, "menu-rows-xp");
  // The menu is closed before the test ends, and the wait goes on until no bar is active, so that
  // the form is not taken down during the menu's modal state.
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return dxBarActiveBarControl() == nullptr; });
}

// --- Edits, combos and check marks in each look.

// The pure-black pixels of R in Shot: their bounding box (empty when none).
TRect blackBox(TBitmap& Shot, const TRect& R) {
  // Edges are exclusive at the right and bottom, as in other rectangles. Black pixels at 3, 4 and
  // 6, 5 give Rect(3, 4, 7, 6), which is 4 wide and 2 high.
  TRect box = Rect(0, 0, 0, 0);
  bool any = false;
  for (Integer y = R.top; y < R.bottom; ++y)
    for (Integer x = R.left; x < R.right; ++x) {
      if (pixelAt(Shot, x, y) != 0) continue;
      // The first black pixel sets the box. Starting from 0, 0, 0, 0 and only growing it would
      // always keep the bitmap's corner inside the box.
      if (!any) box = Rect(x, y, x + 1, y + 1);
      box.left = std::min<Integer>(box.left, x);
      box.top = std::min<Integer>(box.top, y);
      box.right = std::max<Integer>(box.right, x + 1);
      box.bottom = std::max<Integer>(box.bottom, y + 1);
      any = true;
    }
  return box;
}

SIZE themePartSizeOf(TdxThemeClassIndex Class, int Part) {
  // Asks for state 1 of the part. The size starts at zero, so a part that the theme does not have
  // comes back as 0 x 0.
  SIZE size{0, 0};
  HDC screen = GetDC(nullptr);
  dxGetThemePartSize(dxGetThemeHandle(Class), screen, Part, 1, nullptr, TS_TRUE, &size);
  ReleaseDC(nullptr, screen);
  return size;
}

// Measures in the manager's font, from which the looks without a theme part derive the width of a
// combo button.
Integer zeroWidthOf(TdxBarManager* Manager) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Manager->FontHandle());
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, "0", 1, &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

// A themed part drawn alone on a bitmap of W x H: what the look must show there.
uint32_t themedPixel(TdxThemeClassIndex Class, int Part, int State, Integer W, Integer H, Integer X, Integer Y,
                     COLORREF Under) {
  // Under is what the part is laid on. It must be the colour that is really behind the part in the
  // bar, because transparent pixels show it. Each call draws the whole part anew and reads a
  // single pixel.
  Canvas c(W, H, Under);
  TRect r = Rect(0, 0, W, H);
  dxDrawThemeBackground(dxGetThemeHandle(Class), c.dc(), Part, State, &r, nullptr);
  return c.at(X, Y);
}

// A toolbar with an edit, a combo and a sub-item whose menu holds a checked and an
// unchecked button without glyphs: their pixels at rest, hot, and the menu's check mark,
// in each look.
void LookTest::checkItemParts(const std::string& Suffix) {
  // Builds a bar of its own and not the one from showToolbar, so gera and salva stay null here. It
  // does set bar, which shoot and window depend on.
  auto* nome = new TdxBarEdit(form.get());
  nome->SetName("Nome");
  nome->SetCaption("Nome");
  nome->SetText("Estrato");
  auto* metodo = new TdxBarCombo(form.get());
  metodo->SetName("Metodo");
  metodo->SetCaption("Método");
  for (const char* s : {"Proporcional", "Neyman", "Igual"}) metodo->Items()->Add(s);
  metodo->SetItemIndex(1);
  auto* ordenar = new TdxBarButton(form.get());
  ordenar->SetName("Ordenar");
  ordenar->SetCaption("Ordenar");
  ordenar->SetButtonStyle(bsChecked);
  // One checked button that is down and one that is not, so the menu shows a mark on the first row
  // and must show none on the second.
  ordenar->SetDown(true);
  auto* agrupar = new TdxBarButton(form.get());
  agrupar->SetName("Agrupar");
  agrupar->SetCaption("Agrupar");
  agrupar->SetButtonStyle(bsChecked);
  auto* opcoes = new TdxBarSubItem(form.get());
  opcoes->SetName("Opcoes");
  opcoes->SetCaption("Opções");
  opcoes->ItemLinks()->Add()->SetItem(ordenar);
  opcoes->ItemLinks()->Add()->SetItem(agrupar);
  bar = manager->Bars()->Add();
  bar->SetCaption("Parâmetros");
  bar->SetDockingStyle(dsTop);
  for (TdxBarItem* i : std::initializer_list<TdxBarItem*>{nome, metodo, opcoes}) bar->ItemLinks()->Add()->SetItem(i);
  bar->SetVisible(true);
  showAndActivate(form.get());
  pumpUntilIdle();

  // The theme state does not change during the loop, so it is asked once. It decides whether bmsXP
  // is judged by theme parts or by the rules of the Enhanced look.
  bool themed = manager->ThemesUsable();
  COLORREF windowColour = GetSysColor(COLOR_WINDOW), highlight = GetSysColor(COLOR_HIGHLIGHT);
  struct Case {
    TdxBarManagerStyle style;
    const char* name;
  };
  for (const Case& c : {Case{bmsStandard, "standard"}, Case{bmsEnhanced, "enhanced"}, Case{bmsFlat, "flat"},
                        Case{bmsOffice11, "office11"}, Case{bmsXP, "xp"}}) {
    SCOPED_TRACE(c.name);
    manager->SetStyle(c.style);
    bool xpThemed = c.style == bmsXP && themed;
    std::string look = std::string(c.name) + (c.style == bmsXP && !themed ? "-unthemed" : "") + Suffix;
    TBitmap shot;
    shoot(c.style, shot, "parts-" + look);
    // shoot captures the whole window for the screenshot. The item and button rectangles are in
    // client coordinates, so the client area is captured again for the pixel checks.
    captureClient(window(), shot);
    TRect er = bar->ItemLinks()->Items(0)->ItemRect();
    auto* cv = dynamic_cast<TdxBarComboControl*>(bar->ItemLinks()->Items(1)->Control());
    ASSERT_NE(cv, nullptr);
    TRect br = cv->ButtonRect();
    Integer midE = (er.top + er.bottom) / 2, midB = (br.top + br.bottom) / 2;

    // At rest: the value on the window colour, the combo button as wide as the look says,
    // its arrow in the text colour.
    EXPECT_EQ(hexOf(pixelAt(shot, er.right - 4, midE)), hexOf(windowColour)) << "the edit's value background";
    // Without theme parts the width is 2 * zero width - 1, so 11 for a "0" 6 pixels wide. Office11
    // does not depend on the font.
    Integer expectedWidth = xpThemed                        ? themePartSizeOf(totComboBox, 1).cx
                            : c.style == bmsOffice11        ? 13
                                                            : 2 * zeroWidthOf(manager) - 1;
    EXPECT_EQ(br.right - br.left, expectedWidth) << "the combo button's width";
    if (xpThemed) {
      EXPECT_EQ(hexOf(pixelAt(shot, (br.left + br.right) / 2, br.top + 1)),
                hexOf(themedPixel(totComboBox, 1, 1, br.right - br.left, br.bottom - br.top, (br.right - br.left) / 2, 1,
                                  windowColour)))
          << "the themed drop-down button";
    } else {
      COLORREF frame = c.style == bmsOffice11 ? windowColour : GetSysColor(COLOR_BTNHIGHLIGHT);
      EXPECT_EQ(hexOf(pixelAt(shot, br.left, midB)), hexOf(frame)) << "the button's frame";
      // The arrow's row depends on the button's height, so the middle column is searched from top
      // to bottom. Two pixels are left out at each end to keep the button's edges from counting.
      bool arrow = false;
      for (Integer y = br.top + 2; y < br.bottom - 2 && !arrow; ++y)
        arrow = pixelAt(shot, (br.left + br.right) / 2, y) == GetSysColor(COLOR_BTNTEXT);
      EXPECT_TRUE(arrow) << "the arrow in the middle of the button";
    }

    // Hot edit: the look's frame around it.
    TPoint at = Point(er.right - 6, midE);
    ClientToScreen(window()->Handle(), &at);
    moveMouseTo(at);
    // It has to be this very control that is hot. Moving on from another item, a selection as such
    // would already be there and prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return window()->SelectedControl() == bar->ItemLinks()->Items(0)->Control(); }));
    pumpUntilIdle();
    captureClient(window(), shot);
    savePng(shot, "parts-hot-edit-" + look);
    // The left edge at mid height is the one pixel where the looks differ for certain: a theme
    // border, a highlight frame, the office frame brush or a sunken edge.
    uint32_t left = pixelAt(shot, er.left, midE);
    if (xpThemed)
      EXPECT_EQ(hexOf(left), hexOf(themedPixel(totEdit, 1, 1, er.right - er.left, er.bottom - er.top, 0,
                                               (er.bottom - er.top) / 2, GetSysColor(COLOR_BTNFACE))))
          << "the themed edit part";
    else if (c.style == bmsFlat)
      EXPECT_EQ(hexOf(left), hexOf(highlight)) << "the hot frame";
    else if (c.style == bmsOffice11)
      EXPECT_EQ(hexOf(left), hexOf(bartest::brushColor(dxOffice11Brushes[5]))) << "the scheme frame";
    else
      EXPECT_EQ(hexOf(left), hexOf(GetSysColor(COLOR_BTNSHADOW))) << "a sunken edge";

    // Hot combo: the button is raised, framed as a hot face, or the themed hot part.
    at = Point((br.left + br.right) / 2, midB);
    ClientToScreen(window()->Handle(), &at);
    moveMouseTo(at);
    ASSERT_TRUE(pumpUntil([&] { return window()->SelectedControl() == cv; }));
    pumpUntilIdle();
    captureClient(window(), shot);
    savePng(shot, "parts-hot-combo-" + look);
    if (xpThemed) {
      EXPECT_EQ(hexOf(pixelAt(shot, (br.left + br.right) / 2, br.top + 1)),
                hexOf(themedPixel(totComboBox, 1, 2, br.right - br.left, br.bottom - br.top, (br.right - br.left) / 2, 1,
                                  windowColour)))
          << "the themed hot drop-down button";
    } else if (c.style == bmsFlat) {
      // In the flat looks the hot frame of the button lies one pixel outside its rectangle, so
      // br.left itself is already on the face.
      EXPECT_EQ(hexOf(pixelAt(shot, br.left - 1, midB)), hexOf(highlight)) << "the hot frame, one pixel out";
      EXPECT_EQ(hexOf(pixelAt(shot, br.left + 1, br.top + 1)),
                hexOf(bartest::brushColor(manager->Brush(TdxBarManager::pbFlatSelected))))
          << "the selected brush inside";
    } else if (c.style == bmsOffice11) {
      EXPECT_EQ(hexOf(pixelAt(shot, br.left - 1, midB)), hexOf(bartest::brushColor(dxOffice11Brushes[5]))) << "the scheme frame";
      // The face fills the button's full height here, so its first row is br.top and has the
      // gradient's start colour unchanged.
      EXPECT_EQ(hexOf(pixelAt(shot, br.left + 1, br.top)), hexOf(rgbOf(dxOffice11Colors[42])))
          << "the hot gradient starts at the first hot colour";
    } else {
      // A raised edge has light at the left and shadow at the right, so both sides are read.
      EXPECT_EQ(hexOf(pixelAt(shot, br.left, midB)), hexOf(GetSysColor(COLOR_BTNHIGHLIGHT))) << "a raised edge";
      EXPECT_EQ(hexOf(pixelAt(shot, br.right - 1, midB)), hexOf(GetSysColor(COLOR_BTNSHADOW)));
    }

    // The menu: a check mark of 7 x 6 black pixels (scale 1) centred in the checked row's
    // glyph square, none in the unchecked row's.
    TdxBarItemLink* opcoesLink = bar->ItemLinks()->Items(2);
    TRect sr = opcoesLink->ItemRect();
    at = guitest::centreOf(sr);
    ClientToScreen(window()->Handle(), &at);
    // The mouse is moved over the sub-item before the click, so the opening follows the same way
    // as a user's.
    moveMouseTo(at);
    clickAt(window(), guitest::centreOf(sr));
    auto* menu = dynamic_cast<TdxBarSubMenuControl*>(opcoes->ItemLinks()->BarControl());
    ASSERT_TRUE(pumpUntil([&] { return menu && menu->HandleAllocated() && IsWindowVisible(menu->Handle()); }));
    // The mouse goes below the menu so that no row is hot.
    TRect mr;
    GetWindowRect(menu->Handle(), &mr);
    // The mouse is left below the menu's lower edge. A hot row would be painted on the selected
    // brush and with a frame, which could disturb the search for black pixels.
    moveMouseTo(Point(mr.left + 5, mr.bottom + 40));
    pumpUntilIdle();
    captureClient(menu, shot);
    savePng(shot, "parts-menu-" + look);
    TRect checkedRow = opcoes->ItemLinks()->Items(0)->ItemRect();
    TRect plainRow = opcoes->ItemLinks()->Items(1)->ItemRect();
    Integer h = checkedRow.bottom - checkedRow.top;
    // The glyph square is as wide as the row is high, with one column more. The first and last
    // rows are left out.
    TRect square = Rect(checkedRow.left, checkedRow.top + 1, checkedRow.left + h + 1, checkedRow.bottom - 1);
    TRect mark = blackBox(shot, square);
    EXPECT_EQ(mark.right - mark.left, 7) << "the mark's width";
    EXPECT_EQ(mark.bottom - mark.top, 6) << "the mark's height";
    // Twice the centres are compared, which avoids halves: a difference of 4 in the sums is 2
    // pixels of distance.
    EXPECT_LE(std::abs((mark.left + mark.right) - (square.left + square.right)), 4) << "centred across the square";
    EXPECT_LE(std::abs((mark.top + mark.bottom) - (checkedRow.top + checkedRow.bottom)), 4) << "and along it";
    TRect plainSquare = Rect(plainRow.left, plainRow.top + 1, plainRow.left + h + 1, plainRow.bottom - 1);
    TRect plainMark = blackBox(shot, plainSquare);
    EXPECT_TRUE(IsRectEmpty(&plainMark)) << "no mark on the unchecked row";
    // The Standard mark, which unthemed XP shares, has white strokes below the black ones. They
    // are looked for in the two rows under the black box.
    if (c.style == bmsStandard || (c.style == bmsXP && !themed)) {
      Integer white = 0;
      for (Integer y = mark.bottom; y < mark.bottom + 2; ++y)
        for (Integer x = mark.left; x < mark.right; ++x) white += pixelAt(shot, x, y) == RGB(255, 255, 255);
      EXPECT_GT(white, 2) << "the three-colour mark's white strokes under its black ones";
    }
    // A hot row: framed as a hot face in the flat looks, on the selected brush in all.
    TPoint rowCentre = guitest::centreOf(checkedRow);
    ClientToScreen(menu->Handle(), &rowCentre);
    moveMouseTo(rowCentre);
    ASSERT_TRUE(pumpUntil([&] { return menu->SelectedControl() == opcoes->ItemLinks()->Items(0)->Control(); }));
    pumpUntilIdle();
    captureClient(menu, shot);
    savePng(shot, "parts-menu-hot-" + look);
    Integer midRow = (checkedRow.top + checkedRow.bottom) / 2;
    const TdxBarItemControlPainter* painter = manager->PainterClass();
    // The point is near the right end of the row, clear of caption and glyph. The brush is asked
    // from the painter for this menu, so one check serves the look in use.
    EXPECT_EQ(hexOf(pixelAt(shot, checkedRow.right - 3, midRow)), hexOf(bartest::brushColor(painter->GetSelectedBrush(menu))))
        << "the hot row's text area";
    if (c.style == bmsFlat)
      EXPECT_EQ(hexOf(pixelAt(shot, checkedRow.left, midRow)), hexOf(highlight)) << "the hot row's frame";
    if (c.style == bmsOffice11)
      EXPECT_EQ(hexOf(pixelAt(shot, checkedRow.left, midRow)), hexOf(bartest::brushColor(dxOffice11Brushes[5])))
          << "the hot row's scheme frame";
    // The menu window may go with its menu: only its handle is watched.
    HWND menuWindow = menu->Handle();
    // The handle was taken before the keys because the menu object may be gone afterwards.
    // IsWindow can still be asked about a destroyed window's handle, whereas calling the object
    // could not be allowed.
    pressKey(VK_ESCAPE);
    pressKey(VK_ESCAPE);
    pumpUntil([&] { return !IsWindow(menuWindow) || !IsWindowVisible(menuWindow); });
    pumpUntilIdle();
  }
}

TEST_F(UnthemedLookTest, EditComboAndCheckMarkInEachLook) { checkItemParts(""); }
TEST_F(ThemedLookTest, EditComboAndCheckMarkInEachLookWithTheVisualStyle) { checkItemParts("-themed"); }

// The check mark at both scales: black strokes 7s wide and 7s - 1 high in the Standard
// mark (between silver and white ones) and in the flat looks' mark; a disabled mark has no
// black, only shadow strokes.
TEST_F(UnthemedLookTest, CheckMarksAtBothScalesEnabledAndDisabled) {
  // The painter is called directly with a scale, so the doubled mark is tested without a large
  // font. The last two arguments are y = 20 and x = 10.
  showToolbar();
  TdxBarItemControl* control = bar->ItemLinks()->Items(0)->Control();
  COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  // Black strokes are found by their colour; on a black button face the whole bitmap would count
  // as the mark.
  ASSERT_NE(face, RGB(0, 0, 0));
  for (bool enabled : {true, false}) {
    gera->SetEnabled(enabled);
    for (TdxBarManagerStyle style : {bmsStandard, bmsFlat, bmsOffice11}) {
      for (Integer s : {1, 2}) {
        const TdxBarItemControlPainter* p = dxBarPainterOf(style);
        SCOPED_TRACE(std::string(p->Name()) + (enabled ? " enabled, scale " : " disabled, scale ") + std::to_string(s));
        Canvas c(60, 60, face);
        p->DrawCheckMark(control, c.dc(), s, 20, 10);
        TRect black = blackBox(c.bmp, Rect(0, 0, 60, 60));
        if (enabled) {
          // At scale 2 the black strokes are 14 wide and 13 high and start at x 12. The height is
          // one less than seven times the scale.
          EXPECT_EQ(black.right - black.left, 7 * s);
          EXPECT_EQ(black.bottom - black.top, 7 * s - 1);
          EXPECT_EQ(black.left, 10 + s) << "the strokes start s to the right of X";
          if (style == bmsStandard) EXPECT_GT(c.count(Rect(0, 0, 60, 60), RGB(192, 192, 192)), 0) << "silver strokes";
        } else {
          EXPECT_TRUE(IsRectEmpty(&black)) << "no black on a disabled mark";
          // The lower bound grows with the scale, 7 and 14 pixels, while the exact number is left
          // to the look.
          EXPECT_GE(c.count(Rect(0, 0, 60, 60), shadow), 7 * s) << "the shadow strokes";
        }
      }
    }
  }
}

// MDI child buttons on the menu bar: the close glyph in each look; the flat looks frame a
// hot button as a hot face on the selected brush.
TEST_F(UnthemedLookTest, MDIButtonsInEachLook) {
  showToolbar();
  const TRect r = Rect(2, 2, 18, 16);
  COLORREF face = GetSysColor(COLOR_BTNFACE), text = GetSysColor(COLOR_BTNTEXT);
  for (TdxBarManagerStyle style : {bmsStandard, bmsFlat, bmsOffice11}) {
    manager->SetStyle(style);
    const TdxBarItemControlPainter* p = manager->PainterClass();
    SCOPED_TRACE(p->Name());
    // Three bitmaps for the same button: at rest, hot and disabled. The last two flags of the
    // calls are hot and enabled.
    Canvas rest(20, 18, face), hot(20, 18, face), off(20, 18, face);
    p->DrawMDIButton(window(), 2, r, rest.dc(), false, false, true);
    p->DrawMDIButton(window(), 2, r, hot.dc(), false, true, true);
    p->DrawMDIButton(window(), 2, r, off.dc(), false, false, false);
    savePng(hot.bmp, std::string("mdi-close-hot-") + p->Name());
    // Two pixels are cut off on each side, so that an edge or frame in the text colour is not
    // counted as part of the cross.
    TRect inner = Rect(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    EXPECT_GT(rest.count(inner, text), 4) << "the cross";
    EXPECT_EQ(off.count(inner, text), 0) << "a disabled button's cross is not in the text colour";
    // The frame and brush checks below apply to the flat looks only; the Standard button has no
    // such hot face.
    if (style == bmsStandard) continue;
    COLORREF frame = style == bmsFlat ? GetSysColor(COLOR_HIGHLIGHT) : bartest::brushColor(dxOffice11Brushes[5]);
    EXPECT_EQ(hexOf(hot.at(r.left, (r.top + r.bottom) / 2)), hexOf(frame)) << "the hot frame";
    EXPECT_EQ(hexOf(hot.at(r.left + 1, r.top + 1)), hexOf(bartest::brushColor(p->GetSelectedBrush(window()))))
        << "on the selected brush";
  }
}

// A bar shown as a status bar: the size grip's lines in the bottom grip-sized part of the
// rectangle, the bar's own background above it.
TEST_F(UnthemedLookTest, StatusGripsSitAtTheBottom) {
  showToolbar();
  for (TdxBarManagerStyle style : {bmsEnhanced, bmsFlat, bmsOffice11}) {
    manager->SetStyle(style);
    const TdxBarItemControlPainter* p = manager->PainterClass();
    SCOPED_TRACE(p->Name());
    TSize grip = p->GetSizeGripSize(manager);
    EXPECT_EQ(grip.cx, GetSystemMetrics(SM_CXHSCROLL));
    // As high as the bar's client area, whose background the look paints.
    Integer h = window()->ClientHeight();
    // The background above the grip is checked too, which needs a rectangle higher than the grip.
    ASSERT_GT(h, grip.cy);
    // Magenta is no colour of the looks, so a single pixel left of it shows a place that neither
    // the background nor the grip has covered.
    Canvas c(grip.cx, h, RGB(255, 0, 255));
    p->DrawStatusGrip(window(), c.dc(), window()->BackgroundBrush(), Rect(0, 0, grip.cx, h));
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_GT(c.count(Rect(0, h - grip.cy, grip.cx, h), shadow), 3) << "the grip's lines";
    EXPECT_EQ(c.count(Rect(0, 0, grip.cx, h - grip.cy), shadow), 0) << "nothing of the grip above it";
    EXPECT_EQ(c.count(Rect(0, 0, grip.cx, h), RGB(255, 0, 255)), 0) << "all of it painted";
  }
}

// With themes usable the status grip is the themed gripper, in the Office11 look too.
TEST_F(ThemedLookTest, StatusGripsAreThemedInTheOffice11LookWithThemes) {
  showToolbar();
  SIZE part{0, 0};
  HDC screen = GetDC(nullptr);
  // Here the theme's minimum size counts and not its true size; the painters must report the same.
  dxGetThemePartSize(dxGetThemeHandle(totStatus), screen, 3, 0, nullptr, TS_MIN, &part);
  ReleaseDC(nullptr, screen);
  for (TdxBarManagerStyle style : {bmsXP, bmsOffice11}) {
    manager->SetStyle(style);
    const TdxBarItemControlPainter* p = manager->PainterClass();
    SCOPED_TRACE(p->Name());
    TSize grip = p->GetSizeGripSize(manager);
    EXPECT_EQ(grip.cx, part.cx);
    EXPECT_EQ(grip.cy, part.cy);
  }
}

// The check square of a quick-customization row: the base takes the row's left square; the
// flat looks one pixel in, ringed in the bar brush when unticked, and leave a pixel before
// the rest of the row; ticked, they frame it as a hot face with a two-pixel selected column.
TEST_F(UnthemedLookTest, QuickCustomizationCheckSquares) {
  showToolbar();
  TdxBarItemControl* control = bar->ItemLinks()->Items(0)->Control();
  // The row is 20 high, so the numbers come out simply: the base look takes a square of 20 and the
  // rest of the row starts at 20.
  const TRect row = Rect(0, 0, 120, 20);
  {
    TRect r = row;
    Integer next = 0;
    Canvas c(120, 20);
    dxBarPainterOf(bmsEnhanced)->GetQuickCheckRect(control, c.dc(), false, next, r);
    EXPECT_EQ(r.right - r.left, 20);
    EXPECT_EQ(next, 20);
  }
  for (TdxBarManagerStyle style : {bmsFlat, bmsOffice11}) {
    manager->SetStyle(style);
    const TdxBarItemControlPainter* p = manager->PainterClass();
    SCOPED_TRACE(p->Name());
    Canvas c(120, 20);
    TRect r = row;
    Integer next = 0;
    p->GetQuickCheckRect(control, c.dc(), false, next, r);
    // One pixel of ring all round leaves a square from 1 to 19. next is 20, so column 19 stays
    // free between the square and the rest of the row.
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right - r.left, 18) << "a square of the row's height less the ring";
    EXPECT_EQ(next, r.right + 1);
    // With the tick flag false the call paints the ring as well as measuring, so the bitmap's
    // column 0 already has the bar brush.
    EXPECT_EQ(hexOf(c.at(0, 10)), hexOf(bartest::brushColor(p->GetBarBrush(window())))) << "the unticked ring";
    Canvas ticked(120, 20);
    p->DrawQuickCheckFrame(control, ticked.dc(), true, r, row);
    COLORREF frame = style == bmsFlat ? GetSysColor(COLOR_HIGHLIGHT) : bartest::brushColor(dxOffice11Brushes[5]);
    EXPECT_EQ(hexOf(ticked.at(r.left, 10)), hexOf(frame));
    // The selected column covers r.right and r.right + 1, here 19 and 20. Column 21 must still be
    // the white of the bitmap.
    EXPECT_EQ(hexOf(ticked.at(r.right + 1, 10)), hexOf(bartest::brushColor(p->GetSelectedBrush(window()))));
    EXPECT_EQ(hexOf(ticked.at(r.right + 2, 10)), hexOf(RGB(255, 255, 255))) << "two pixels only";
  }
}

// Progress bars fill their share of the length; a position outside the range fills all or
// nothing, and an empty range (maximum equal to minimum) fills nothing.
TEST_F(UnthemedLookTest, ProgressBarsFillTheirShareOfTheRange) {
  showToolbar();
  TdxBarItemControl* control = bar->ItemLinks()->Items(0)->Control();
  const COLORREF fill = RGB(200, 30, 40);
  struct Case {
    Integer min, max, position, filled;
  };
  // Each bar is 100 pixels long, so the filled length is also the percentage: 15 between 10 and 20
  // is 5 of 10 and fills 50. The positions 150 and -5 are held to the ends, and 7..7 would divide
  // by zero if it were not treated apart.
  for (const Case& c : {Case{0, 100, 50, 50}, Case{10, 20, 15, 50}, Case{0, 100, 150, 100}, Case{0, 100, -5, 0},
                        Case{7, 7, 7, 0}}) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " at " + std::to_string(c.position));
    // The bars lie inside larger canvases, so that a fill beyond them would show.
    Canvas h(130, 12), v(12, 140);
    // The maximum comes before the minimum in the arguments. The flag before the colour makes the
    // bar upright.
    dxBarPainterOf(bmsEnhanced)->DrawProgressBar(control, h.dc(), c.max, c.min, c.position, true, false, fill,
                                                 Rect(10, 0, 110, 12));
    dxBarPainterOf(bmsEnhanced)->DrawProgressBar(control, v.dc(), c.max, c.min, c.position, true, true, fill,
                                                 Rect(0, 20, 12, 120));
    // Two counts together fix the place: the whole bitmap has as many filled pixels as expected,
    // and the expected rectangle has that number too, so there is none outside it. Half a bar is
    // 50 * 12 = 600 pixels.
    EXPECT_EQ(h.count(Rect(0, 0, 130, 12), fill), c.filled * 12);
    EXPECT_EQ(h.count(Rect(10, 0, 10 + c.filled, 12), fill), c.filled * 12) << "from the left";
    EXPECT_EQ(v.count(Rect(0, 0, 12, 140), fill), c.filled * 12);
    // An upright bar fills upwards from its bottom edge at 120, so at one half the filled rows are
    // 70 to 119.
    EXPECT_EQ(v.count(Rect(0, 120 - c.filled, 12, 120), fill), c.filled * 12) << "from the bottom";
  }
}

// --- Paint objects and the office colours.

// A system colour change reaches the manager through its form: the shared brushes, the
// office colours and the bars are made again from the new colours.
TEST_F(UnthemedLookTest, ASystemColourChangeRebuildsTheBrushesAndRepaints) {
  showToolbar();
  manager->SetStyle(bmsOffice11);
  COLORREF oldFace = GetSysColor(COLOR_BTNFACE);
  // The new face must really be new, so a second colour is held ready in case the system already
  // uses the first.
  COLORREF newFace = oldFace == RGB(200, 180, 120) ? RGB(190, 170, 110) : RGB(200, 180, 120);
  // The old colour comes back with its notice, so that no cached system pen or brush keeps
  // the test's colour for the tests after this one.
  SystemColourChange change(COLOR_BTNFACE, newFace);
  ASSERT_EQ(GetSysColor(COLOR_BTNFACE), newFace);
  // MulDiv rounds to the nearest number. For the face 200, 180, 120 the brush becomes 200 + 9 =
  // 209, 180 + 12 = 192 and 120 + 22 = 142.
  auto lighter = [](Integer v) { return static_cast<BYTE>(v + MulDiv(255 - v, 16, 100)); };
  EXPECT_EQ(hexOf(bartest::brushColor(manager->Brush(TdxBarManager::pbFlatBar))),
            hexOf(RGB(lighter(GetRValue(newFace)), lighter(GetGValue(newFace)), lighter(GetBValue(newFace)))))
      << "the flat bar brush is the new face, 16 % nearer white";
  EXPECT_EQ(hexOf(rgbOf(Office11DockColor1)), hexOf(newFace)) << "the office colours follow the face";
  TdxDockControl* dock = manager->BuiltInDockControl(dsTop);
  TBitmap shot;
  captureClient(dock, shot);
  Integer w = dock->Width();
  // The colours in memory could be new while the window still shows the old ones. This pixel
  // proves that the dock was painted again.
  EXPECT_EQ(hexOf(pixelAt(shot, w - 2, 1)),
            hexOf(rgbOf(dxGetGradientColorAt(Rect(0, 0, w, 1), w - 2, Office11DockColor1, true, Office11DockColor2))))
      << "the dock site repainted in the new colours";
}

// Each office colour the painters use by name is the slot derived for that use (here from
// the system colours, as no colour scheme is active).
TEST_F(UnthemedLookTest, OfficeColourNamesReadTheSlotsDerivedForThem) {
  // An active colour scheme would fill the slots from its own table, and the mixtures of system
  // colours expected below would not apply.
  ASSERT_FALSE(dxIsOffice11ThemeScheme());
  showToolbar();
  manager->SetStyle(bmsOffice11);
  const TdxBarItemControlPainter* p = manager->PainterClass();
  ASSERT_STREQ(p->Name(), "Office11");
  TColor face = static_cast<TColor>(GetSysColor(COLOR_BTNFACE)), windowColour = static_cast<TColor>(GetSysColor(COLOR_WINDOW)),
         shadow = static_cast<TColor>(GetSysColor(COLOR_BTNSHADOW));
  TdxBarItemControl* control = bar->ItemLinks()->Items(0)->Control();
  COLORREF editText = 0, editBack = 0;
  p->GetEditColors(control, editText, editBack);
  struct Case {
    const char* name;
    COLORREF got, expected;
  };
  // Getters and brushes are gathered in one table, so that a name reading the wrong slot is
  // reported with its use. The mixes are calculated with the same routines that derive the slots.
  for (const Case& c : {
           Case{"caption", p->GetCaptionColor(window(), true), GetSysColor(COLOR_BTNSHADOW)},
           Case{"caption text", p->GetCaptionTextColor(window()), GetSysColor(COLOR_BTNHIGHLIGHT)},
           Case{"hot caption button", p->GetCaptionButtonColor(window(), 1), GetSysColor(COLOR_BTNTEXT)},
           Case{"pressed caption button", p->GetCaptionButtonColor(window(), 2), GetSysColor(COLOR_BTNTEXT)},
           Case{"menu", bartest::brushColor(p->GetMenuBrush()), GetSysColor(COLOR_WINDOW)},
           Case{"frame", bartest::brushColor(p->GetFrameBrush(window())), GetSysColor(COLOR_BTNSHADOW)},
           Case{"selected", bartest::brushColor(p->GetSelectedBrush(window())), rgbOf(dxGetNearestColor(dxMixSystemColors(-2, 30, 72)))},
           Case{"down and selected", bartest::brushColor(p->GetDownSelectedBrush(window())),
                rgbOf(dxGetNearestColor(dxMixSystemColors(14, 44, 40)))},
           Case{"down", bartest::brushColor(p->GetDownBrush(window())), rgbOf(dxMixSystemColors(41, 11, 48))},
           Case{"open owner", bartest::brushColor(p->GetOwnerBrush(window())), rgbOf(dxBlendColors(face, windowColour, 96))},
           Case{"menu separator", bartest::brushColor(static_cast<const TdxBarItemControlFlatPainter*>(p)->GetMenuSeparatorBrush()),
                rgbOf(dxBlendColors(shadow, windowColour, 76))},
           Case{"disabled fade", rgbOf(p->GetDisabledFadeColor(window())), rgbOf(dxBlendColors(shadow, windowColour, 74))},
           Case{"edit text", editText & 0xFFFFFF, GetSysColor(COLOR_BTNTEXT)},
       })
    EXPECT_EQ(hexOf(c.got & 0xFFFFFF), hexOf(c.expected & 0xFFFFFF)) << c.name;
  // The colours are fetched a second time after the item is disabled, since the first pair belongs
  // to the enabled item.
  gera->SetEnabled(false);
  p->GetEditColors(control, editText, editBack);
  EXPECT_EQ(hexOf(editText & 0xFFFFFF), hexOf(GetSysColor(COLOR_GRAYTEXT))) << "disabled edit text";
  EXPECT_EQ(hexOf(editBack & 0xFFFFFF), hexOf(GetSysColor(COLOR_BTNFACE))) << "on the face colour";
}

// --- Shared routines.

TEST(BarRoutines, GradientRunsFromTheStartToTheEndColour) {
  // The height is 512 so that each of the 256 bands of the gradient is exactly 2 rows high.
  Canvas c(10, 512);
  FillGradient(c.bmp.Canvas(), Rect(0, 0, 10, 512), static_cast<TColor>(RGB(0, 0, 0)), static_cast<TColor>(RGB(255, 0, 100)));
  EXPECT_EQ(hexOf(c.at(5, 0)), hexOf(RGB(0, 0, 0)));
  EXPECT_EQ(hexOf(c.at(5, 511)), hexOf(RGB(255, 0, 100)));
  // Band 128 of 256 covers rows 256 and 257: each channel start + MulDiv(128, end - start, 255).
  EXPECT_EQ(hexOf(c.at(5, 256)), hexOf(RGB(MulDiv(128, 255, 255), 0, MulDiv(128, 100, 255))));
  EXPECT_EQ(c.at(5, 256), c.at(5, 257));
}

// Only the grip's lines are put over what the DC shows; its face colour stays out.
TEST(BarRoutines, TheTransparentSizeGripKeepsTheBackground) {
  const Integer size = 16;
  Canvas c(size, size, RGB(200, 0, 0));
  DrawSizeGripTransparent(c.dc(), Rect(0, 0, size, size));
  // The system's grip on a plain face serves as the pattern: a pixel that is not the face colour
  // belongs to a line.
  Canvas plain(size, size, GetSysColor(COLOR_BTNFACE));
  TRect all = Rect(0, 0, size, size);
  DrawFrameControl(plain.dc(), &all, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  Integer lines = 0, wrong = 0;
  for (Integer y = 0; y < size; ++y)
    for (Integer x = 0; x < size; ++x) {
      bool line = plain.at(x, y) != GetSysColor(COLOR_BTNFACE);
      lines += line;
      // A line pixel must look as the system draws it and any other pixel must still be the red
      // ground, so both missing lines and a painted face are counted as wrong.
      wrong += c.at(x, y) != (line ? plain.at(x, y) : RGB(200, 0, 0));
    }
  ASSERT_GT(lines, 0);
  EXPECT_EQ(wrong, 0);
}

TEST(BarRoutines, ClipRegionsAreSavedAndRestored) {
  Canvas c(40, 40);
  HDC dc = c.dc();
  HRGN region = nullptr;
  bool exists = true;
  // The flag starts as true so that the call has to set it. It tells RestoreClipRegion later
  // whether a region is to be put back or clipping removed altogether.
  SaveClipRegion(dc, region, exists);
  EXPECT_FALSE(exists) << "a fresh DC has no clip region";
  IntersectClipRect(dc, 0, 0, 10, 10);
  // The clip is now two separate squares. The test points lie in the first, in the second and in
  // the gap between them.
  IncludeClipRect(dc, Rect(20, 20, 30, 30));
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  TRect all = Rect(0, 0, 40, 40);
  FillRect(dc, &all, black);
  EXPECT_EQ(c.at(5, 5), 0u);
  EXPECT_EQ(c.at(25, 25), 0u) << "the included rectangle";
  EXPECT_EQ(c.at(15, 15), 0xFFFFFFu) << "outside both";
  // As there was no clip region when it was saved, restoring must remove the present one. The
  // second fill then reaches the point in the gap.
  RestoreClipRegion(dc, region, exists);
  FillRect(dc, &all, black);
  EXPECT_EQ(c.at(15, 15), 0u) << "no clip after restoring";
  GdiRegion r(CreateRectRgn(0, 0, 20, 20));
  // The upper half of a 20 x 20 region is taken out, so 5, 5 is no longer in it and 5, 15 still
  // is.
  ExcludeRectFromRegion(r.Handle(), Rect(0, 0, 20, 10));
  EXPECT_FALSE(PtInRegion(r.Handle(), 5, 5));
  EXPECT_TRUE(PtInRegion(r.Handle(), 5, 15));
}

TEST(BarRoutines, WindowAlphaOf255LeavesNoLayeredStyle) {
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  form->Show();
  HWND h = form->Handle();
  // An alpha below 255 needs the layered window style, and the value is read back from the window
  // itself.
  SetWindowAlpha(h, 128);
  EXPECT_TRUE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_LAYERED);
  BYTE alpha = 0;
  DWORD flags = 0;
  GetLayeredWindowAttributes(h, nullptr, &alpha, &flags);
  EXPECT_EQ(alpha, 128);
  // Full opacity is reached by removing the style and not by setting alpha to 255, so the window
  // is an ordinary one again.
  SetWindowAlpha(h, 255);
  EXPECT_FALSE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_LAYERED);
}

// Counts WM_MOUSELEAVE messages of its window.
class LeaveCounter : public TCustomControl {
public:
  explicit LeaveCounter(TComponent* AOwner) : TCustomControl(AOwner) {}
  Integer leaves = 0;

protected:
  void WndProc(TMessage& Message) override {
    // Counted before the inherited handling, and the message is passed on, so the control behaves
    // as it would without the counter.
    if (Message.Msg == WM_MOUSELEAVE) ++leaves;
    TCustomControl::WndProc(Message);
  }
};

TEST(BarRoutines, MouseTrackingEndsWithAMouseLeave) {
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  form->SetBounds(100, 100, 200, 150);
  auto* target = new LeaveCounter(form.get());
  target->SetParent(form.get());
  target->SetBounds(0, 0, 100, 100);
  showAndActivate(form.get());
  TPoint inside = Point(50, 50);
  ClientToScreen(target->Handle(), &inside);
  // The mouse has to be inside the window before tracking begins; otherwise the window could be
  // left at once and the tracking would end by itself.
  moveMouseTo(inside);
  pumpUntilIdle();
  BeginMouseTracking(target->Handle());
  EXPECT_TRUE(IsMouseTracked(target->Handle()));
  // Moving the mouse and showing the form may already have produced leave messages, so counting
  // starts afresh here.
  target->leaves = 0;
  EndMouseTracking(target->Handle());
  // No messages are pumped between the two lines: EndMouseTracking has to deliver the leave before
  // it returns.
  EXPECT_EQ(target->leaves, 1) << "ending sends the leave";
  EXPECT_FALSE(IsMouseTracked(target->Handle()));
  BeginMouseTracking(target->Handle());
  moveMouseTo(Point(5, 700));
  // The second leave comes from the real mouse and arrives through the message loop, so it is
  // waited for. The count of 2 includes the one from above.
  EXPECT_TRUE(pumpUntil([&] { return target->leaves == 2; })) << "leaving the window ends the tracking";
}

TEST(BarRoutines, UniqueItemNamesTakeTheSmallestFreeNumber) {
  // The names come from the items that the manager's form owns, so the buttons are created on that
  // form and put on no bar.
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  auto* manager = new TdxBarManager(form.get());
  std::string name;
  MakeUniqueItemName(manager, TdxBarButton::StaticClass(), name);
  EXPECT_EQ(name, "dxBarButton1");
  auto* taken = new TdxBarButton(form.get());
  // Number 1 is taken in capitals and number 3 in the usual spelling. The answer 2 shows that gaps
  // are filled; counting on from the highest number would give 4.
  taken->SetName("DXBARBUTTON1");
  auto* third = new TdxBarButton(form.get());
  third->SetName("dxBarButton3");
  MakeUniqueItemName(manager, TdxBarButton::StaticClass(), name);
  EXPECT_EQ(name, "dxBarButton2") << "names compare without regard to case; the smallest free number";
}

}  // namespace
