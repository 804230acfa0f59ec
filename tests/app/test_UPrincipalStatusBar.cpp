// The main window's status bar: the panels of the stored form (a hint line and the keyboard
// state), the hint of the control under the real pointer in the hint line, and a real drag
// on the size grip that enlarges the window and leaves nothing stale in the bar. The
// window goes to a PNG for a person to look at.
#include "app/UPrincipal.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

uint32_t rgb(TColor Color) { return static_cast<uint32_t>(ColorToRGB(Color)) & 0xFFFFFF; }

class MainWindowStatusBarTest : public MainWindowTestBase {
protected:
  TdxStatusBar* bar() { return form->dxStatusBar1; }
};

TEST_F(MainWindowStatusBarTest, TheStoredPanelsAreAHintLineAndTheKeyboardState) {
  ASSERT_EQ(bar()->Panels()->Count(), 2);
  auto* hints = dynamic_cast<TdxStatusBarTextPanelStyle*>(bar()->Panels()->Items(0)->PanelStyle());
  ASSERT_NE(hints, nullptr);
  EXPECT_TRUE(hints->AutoHint());
  auto* keys = dynamic_cast<TdxStatusBarKeyboardStatePanelStyle*>(bar()->Panels()->Items(1)->PanelStyle());
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->KeyboardStates(), (TdxStatusBarKeyboardStates{dxksCapsLock, dxksNumLock, dxksInsert}));
  EXPECT_TRUE(bar()->IsSizeGripVisible());
  EXPECT_EQ(bar()->Width(), form->ClientWidth());

  // The hint line takes the long hint of the control under the pointer.
  guitest::moveMouseTo(form->BtnAbrirBanco->ClientToScreen(TPoint{5, 5}));
  const std::string expected = "Clique aqui para iniciar a gera\xE7\xE3o de estrato.";
  EXPECT_TRUE(guitest::pumpUntil([&] { return bar()->Panels()->Items(0)->Text() == expected; }))
      << "hint line: '" << bar()->Panels()->Items(0)->Text() << "'";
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
  guitest::moveMouseTo(TPoint{2, 2});
  guitest::pumpUntilIdle();

  TBitmap shot;
  guitest::captureClient(bar(), shot);
  guitest::savePng(shot, "mainwindow-statusbar-enlarged");
  TBitmap window;
  guitest::captureWindow(form->Handle(), window);
  guitest::savePng(window, "mainwindow-enlarged");

  // The hint line stretches; the keyboard panel and the grip moved 80 pixels right. Where the
  // keyboard panel was is now only the hint line's face, between its top and bottom edges.
  const TdxStatusBarPanelPlace hintLine = bar()->CalculatePanelBounds(bar()->GetPanelsArea()).front();
  const Integer oldKeyboardLeft = oldWidth - (bar()->Width() - hintLine.Bounds.right);
  ASSERT_GT(hintLine.Bounds.right - 2, oldKeyboardLeft + 40) << "the hint line covers the old keyboard panel";
  const uint32_t face = rgb(clBtnFace);
  for (Integer x = oldKeyboardLeft; x < hintLine.Bounds.right - 2; ++x)
    for (Integer y = hintLine.Bounds.top + 1; y < hintLine.Bounds.bottom - 1; ++y)
      ASSERT_EQ(guitest::hexOf(guitest::pixelAt(shot, x, y)), guitest::hexOf(face)) << "stale pixel at " << x << "," << y;
  // The grip is drawn at the new corner.
  Integer grip = 0;
  for (Integer x = bar()->Width() - 17; x < bar()->Width(); ++x)
    for (Integer y = 2; y < bar()->Height(); ++y) grip += guitest::pixelAt(shot, x, y) == rgb(clBtnShadow);
  EXPECT_GT(grip, 5) << "the grip at the new corner";
}

}  // namespace
