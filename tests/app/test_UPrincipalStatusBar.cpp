// The main window's status bar: what the stored form gives it (no panels, its own font, its
// height and place at the bottom, nothing else but defaults), the one lowered panel and the
// size grip it paints over its whole width (by pixels), and a real drag on the grip that
// enlarges the window and leaves nothing stale in the bar. The window goes to a PNG for a
// person to look at.
#include <string>
#include <utility>
#include <vector>

#include "app/UPrincipal.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxStatusBar.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

uint32_t rgb(TColor Color) { return static_cast<uint32_t>(ColorToRGB(Color)) & 0xFFFFFF; }

// A rectangle of the bar that must show one colour.
struct Area {
  std::string What;
  TRect Bounds;
  uint32_t Color;
};

// The first pixel of Areas that is not its area's colour, "" when there is none.
std::string firstWrongPixel(TBitmap& Shot, const std::vector<Area>& Areas) {
  for (const Area& a : Areas)
    for (Integer y = a.Bounds.top; y < a.Bounds.bottom; ++y)
      for (Integer x = a.Bounds.left; x < a.Bounds.right; ++x)
        if (guitest::pixelAt(Shot, x, y) != a.Color)
          return a.What + ": " + guitest::hexOf(guitest::pixelAt(Shot, x, y)) + " at " + std::to_string(x) + "," +
                 std::to_string(y) + " instead of " + guitest::hexOf(a.Color);
  return "";
}

// The system's size grip, 16 x 16, drawn on the button face.
void referenceGrip(TBitmap& Grip) {
  Grip.SetPixelFormat(pf24bit);
  Grip.SetSize(16, 16);
  Grip.Canvas()->Brush()->SetColor(clBtnFace);
  Grip.Canvas()->FillRect(Rect(0, 0, 16, 16));
  RECT r{0, 0, 16, 16};
  DrawFrameControl(Grip.Canvas()->Handle(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
}

// What a status bar of Width x 20 without panels shows: a two-pixel strip of the face on
// top, below it one lowered panel over the whole width (shadow on its top and left edges,
// light on its bottom and right edges, the face inside), and the grip in the panel's
// bottom-right corner, where the panel's edges give way to the face. Extra lists further
// areas of the face (where something stood before). Returns the first fault, "" when none.
std::string emptyBarFault(TBitmap& Shot, Integer Width, std::vector<Area> Extra = {}) {
  const uint32_t face = rgb(clBtnFace), shadow = rgb(clBtnShadow), light = rgb(clBtnHighlight);
  if (Shot.Width() != Width || Shot.Height() != 20)
    return "the bar is " + std::to_string(Shot.Width()) + " x " + std::to_string(Shot.Height());
  const Integer W = Width;
  std::vector<Area> areas = std::move(Extra);
  areas.insert(areas.end(), {
      {"top strip", Rect(0, 0, W, 2), face},
      {"panel's top edge", Rect(1, 2, W - 1, 3), shadow},
      {"panel's left edge", Rect(0, 3, 1, 19), shadow},
      {"panel's bottom edge", Rect(1, 19, W - 13, 20), light},
      {"panel's right edge above the grip", Rect(W - 1, 3, W, 7), light},
      {"bottom edge under the grip's corner", Rect(W - 13, 19, W, 20), face},
      {"right edge beside the grip", Rect(W - 1, 7, W, 19), face},
      {"inside the panel, left of the grip", Rect(1, 3, W - 17, 19), face},
  });
  std::string fault = firstWrongPixel(Shot, areas);
  if (!fault.empty()) return fault;

  // The grip fills the last 16 x 16 pixels inside the panel's edges, on the panel's face.
  TBitmap grip;
  referenceGrip(grip);
  Integer lines = 0;
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x) lines += guitest::pixelAt(grip, x, y) == shadow;
  if (lines < 10) return "the system's grip has no lines to compare with";
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x)
      if (guitest::pixelAt(Shot, W - 17 + x, 3 + y) != guitest::pixelAt(grip, x, y))
        return "grip pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
               guitest::hexOf(guitest::pixelAt(Shot, W - 17 + x, 3 + y)) + " instead of " +
               guitest::hexOf(guitest::pixelAt(grip, x, y));
  return "";
}

class MainWindowStatusBarTest : public MainWindowTestBase {
protected:
  TdxStatusBar* bar() { return form->dxStatusBar1; }
  // The bar written back as a stored description, in text form.
  std::string writtenBar() {
    TMemoryStream binary;
    binary.WriteComponent(bar());
    binary.SetPosition(0);
    TStringStream text("");
    ObjectBinaryToText(&binary, &text);
    return text.DataString();
  }
};

TEST_F(MainWindowStatusBarTest, TheStoredFormGivesABarWithoutPanelsInItsOwnFontAtTheBottom) {
  EXPECT_EQ(bar()->Panels()->Count(), 0);
  EXPECT_EQ(bar()->Height(), 20);
  EXPECT_EQ(bar()->Align(), alBottom);
  EXPECT_EQ(bar()->Left(), 0);
  EXPECT_EQ(bar()->Width(), form->ClientWidth());
  EXPECT_EQ(bar()->Top() + bar()->Height(), form->ClientHeight()) << "the bar sits on the window's bottom edge";
  EXPECT_FALSE(bar()->ParentFont());
  EXPECT_EQ(bar()->Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(bar()->Font()->Height(), -11);
  EXPECT_TRUE(bar()->IsSizeGripVisible());

  // Written back, the bar keeps its place, its size and its font and nothing else: every
  // other property holds its default.
  const std::string expected = "object dxStatusBar1: TdxStatusBar\r\n"
                               "  Left = 0\r\n"
                               "  Top = " + std::to_string(bar()->Top()) + "\r\n"
                               "  Width = " + std::to_string(bar()->Width()) + "\r\n"
                               "  Height = 20\r\n"
                               "  Font.Charset = DEFAULT_CHARSET\r\n"
                               "  Font.Color = clWindowText\r\n"
                               "  Font.Height = -11\r\n"
                               "  Font.Name = 'MS Sans Serif'\r\n"
                               "  Font.Style = []\r\n"
                               "end\r\n";
  EXPECT_EQ(writtenBar(), expected);
}

TEST_F(MainWindowStatusBarTest, TheBarPaintsOneLoweredPanelOverItsWholeWidthAndTheGrip) {
  guitest::moveMouseTo(TPoint{2, 2});
  guitest::pumpUntilIdle();
  TBitmap shot;
  guitest::captureClient(bar(), shot);
  guitest::savePng(shot, "mainwindow-statusbar");
  TBitmap window;
  guitest::captureWindow(form->Handle(), window);
  guitest::savePng(window, "mainwindow");
  EXPECT_EQ(emptyBarFault(shot, form->ClientWidth()), "");
}

TEST_F(MainWindowStatusBarTest, DraggingTheGripEnlargesTheWindowAndLeavesNothingStale) {
  // Room on the screen for the larger window.
  form->SetBounds(10, 10, form->Width(), form->Height());
  guitest::moveMouseTo(TPoint{2, 2});
  guitest::pumpUntilIdle();
  const Integer oldWidth = bar()->Width();
  const Integer width = form->Width(), height = form->Height();
  const TRect C = bar()->GetClientBounds();
  guitest::dragWithOwnInput(bar()->ClientToScreen(TPoint{C.right - 5, C.bottom - 5}),
                            bar()->ClientToScreen(TPoint{C.right + 75, C.bottom + 35}));
  ASSERT_EQ(form->Width(), width + 80);
  ASSERT_EQ(form->Height(), height + 40);
  ASSERT_EQ(bar()->Width(), oldWidth + 80);
  EXPECT_EQ(bar()->Top() + bar()->Height(), form->ClientHeight()) << "the bar stays on the bottom edge";
  guitest::moveMouseTo(TPoint{2, 2});
  guitest::pumpUntilIdle();

  TBitmap shot;
  guitest::captureClient(bar(), shot);
  guitest::savePng(shot, "mainwindow-statusbar-enlarged");
  TBitmap window;
  guitest::captureWindow(form->Handle(), window);
  guitest::savePng(window, "mainwindow-enlarged");

  // The panel and the grip are drawn for the new width; where the old grip and the panel's
  // old right edge stood is now only the panel's face.
  const uint32_t face = rgb(clBtnFace);
  const std::vector<Area> before = {{"where the old grip was", Rect(oldWidth - 17, 3, oldWidth - 1, 19), face},
                                     {"where the old right edge was", Rect(oldWidth - 1, 3, oldWidth, 19), face}};
  EXPECT_EQ(emptyBarFault(shot, oldWidth + 80, before), "");
}

// The toolbar docked at the bottom by a real drag sits above the status bar, which stays on
// the window's bottom edge with its grip; moved away from the bottom again, the toolbar leaves
// the status bar where it was, its grip painted without waiting for a resize.
TEST_F(MainWindowStatusBarTest, AToolbarDockedAtTheBottomSitsAboveTheBarAndTheGripStays) {
  form->SetBounds(10, 10, form->Width(), form->Height());
  guitest::pumpUntilIdle();
  TdxBar* toolbar = form->dxBarManager1->Bars()->Items(0);
  ASSERT_EQ(toolbar->Caption(), "Principal");
  auto screenRect = [](HWND Wnd) {
    RECT r;
    GetWindowRect(Wnd, &r);
    return Rect(r.left, r.top, r.right, r.bottom);
  };
  const TPoint middle = form->ClientToScreen(Point(form->ClientWidth() / 2, form->ClientHeight() / 2));
  auto dockTo = [&](TdxBarDockingStyle Style, const TPoint& From, const TPoint& To) {
    guitest::dragWithOwnInput(From, To);
    ASSERT_TRUE(guitest::pumpUntil([&] { return toolbar->DockingStyle() == Style; })) << Style;
    guitest::moveMouseTo(TPoint{2, 2});
    guitest::pumpUntilIdle();
  };
  auto captionPoint = [&] {
    const TRect w = screenRect(toolbar->Control()->Handle());
    const TRect caption = toolbar->Control()->CaptionRect();
    return Point(w.left + caption.left + 20, w.top + caption.top + 4);
  };
  auto barOnTheBottomEdge = [&](const char* When) {
    SCOPED_TRACE(When);
    EXPECT_EQ(bar()->Top() + bar()->Height(), form->ClientHeight()) << "the status bar on the bottom edge";
    EXPECT_TRUE(bar()->IsSizeGripVisible());
    TBitmap shot;
    guitest::captureClient(bar(), shot);
    guitest::savePng(shot, std::string("mainwindow-statusbar-") + When);
    EXPECT_EQ(emptyBarFault(shot, form->ClientWidth()), "");
  };

  // Off the top into the middle, then by its caption onto the bottom site.
  const TRect r = screenRect(toolbar->Control()->Handle());
  dockTo(dsNone, Point(r.left + 4, r.top + 13), middle);
  TdxDockControl* bottom = form->dxBarManager1->BuiltInDockControl(dsBottom);
  const TRect site = screenRect(bottom->Handle());
  dockTo(dsBottom, captionPoint(), Point((site.left + site.right) / 2, site.bottom - 3));
  EXPECT_GT(bottom->Height(), 0);
  EXPECT_EQ(bottom->Top() + bottom->Height(), bar()->Top()) << "the toolbar's site right above the status bar";
  barOnTheBottomEdge("toolbar-at-bottom");
  TBitmap window;
  guitest::captureWindow(form->Handle(), window);
  guitest::savePng(window, "mainwindow-toolbar-at-bottom");

  // Moved away: floating in the middle of the window again.
  const TRect docked = screenRect(toolbar->Control()->Handle());
  dockTo(dsNone, Point(docked.left + 4, (docked.top + docked.bottom) / 2), middle);
  EXPECT_EQ(bottom->Height(), 0);
  barOnTheBottomEdge("toolbar-moved-away");
}

}  // namespace
