// ExtCtrls under real windows: Frame3D, panels, bevels, shapes, images and radio groups.
#include <string>
#include <vector>

#include "ControlsTestTypes.h"
#include "GuiTestHelpers.h"
#include "GuiTestSupport.h"
#include "TestFramework.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"

using namespace guitest;

class ExtCtrlsTest : public GuiTest {};

TEST_F(ExtCtrlsTest, Frame3DDrawsTopLeftAndBottomRightFramesAndShrinksTheRect) {
  TBitmap bmp;
  makeWhite(bmp, 10, 10);
  // The right and bottom sides are exclusive. Width 2 draws two frames of one pixel, on the outer
  // rows and columns 0 and 9 and then on 1 and 8, which leaves 2, 2, 8, 8.
  TRect r = Rect(0, 0, 10, 10);
  Frame3D(bmp.Canvas(), r, clRed, clBlue, 2);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 8);
  EXPECT_EQ(r.bottom, 8);
  // Pixel values have red in the low byte, so 0x0000FF is clRed and 0xFF0000 is clBlue.
  EXPECT_TRUE(PixelIs(bmp, 0, 0, 0x0000FF)) << "outer top-left corner";
  EXPECT_TRUE(PixelIs(bmp, 0, 8, 0x0000FF)) << "the left edge runs down to the bottom edge";
  EXPECT_TRUE(PixelIs(bmp, 0, 9, 0xFF0000)) << "the bottom edge takes the bottom-left corner";
  EXPECT_TRUE(PixelIs(bmp, 9, 0, 0xFF0000)) << "the right edge starts at the top";
  EXPECT_TRUE(PixelIs(bmp, 5, 9, 0xFF0000));
  EXPECT_TRUE(PixelIs(bmp, 1, 5, 0x0000FF)) << "second frame";
  EXPECT_TRUE(PixelIs(bmp, 8, 5, 0xFF0000));
  EXPECT_TRUE(PixelIs(bmp, 2, 2, 0xFFFFFF)) << "the inside is left alone";
}

TEST_F(ExtCtrlsTest, PanelChildrenFillTheInsideOfItsBevelsAndBorder) {
  TForm* form = own(newForm(300, 200));
  TPanel* panel = New<TPanel>(form);
  panel->SetParent(form);
  panel->SetBounds(10, 10, 200, 120);
  panel->SetBevelOuter(bvRaised);
  panel->SetBevelInner(bvLowered);
  panel->SetBevelWidth(2);
  panel->SetBorderWidth(3);
  TTestPad* pad = New<TTestPad>(form);
  pad->SetParent(panel);
  pad->SetAlign(alClient);
  showAndActivate(form);
  TRect client = panel->ClientRect();
  // 200 less 3 on both sides gives 194. The child, inset by 4, then runs from 4 to 190 across.
  EXPECT_EQ(client.right, 200 - 2 * 3) << "BorderWidth lies outside the client area";
  EXPECT_EQ(rectText(pad->BoundsRect()), rectText(Rect(4, 4, client.right - 4, client.bottom - 4)))
      << "both bevels (2 + 2) are inside";
  // Hidden before the capture, because it covers the inside and the last check looks at the
  // panel's own face at (10, 10).
  pad->SetVisible(false);
  TBitmap shot;
  captureClient(panel, shot);
  EXPECT_TRUE(PixelIs(shot, 0, 0, rgbOf(clBtnHighlight))) << "raised outer bevel: light top-left";
  EXPECT_TRUE(PixelIs(shot, client.right - 1, client.bottom - 1, rgbOf(clBtnShadow)));
  // The outer bevel takes pixels 0 and 1, so the inner one starts at 2.
  EXPECT_TRUE(PixelIs(shot, 2, 2, rgbOf(clBtnShadow))) << "lowered inner bevel: dark top-left";
  EXPECT_TRUE(PixelIs(shot, 10, 10, rgbOf(clBtnFace)));
}

TEST_F(ExtCtrlsTest, PanelCaptionIsDrawnInTheMiddle) {
  TForm* form = own(newForm(300, 200));
  form->SetColor(clWhite);
  TPanel* panel = New<TPanel>(form);
  panel->SetParent(form);
  panel->SetBounds(10, 10, 200, 60);
  // White ground, black text and no bevel leave the caption as the source of black pixels for the
  // counts below.
  panel->SetColor(clWhite);
  panel->SetBevelOuter(bvNone);
  panel->SetCaption("MMMMMMMM");
  panel->Font()->SetColor(clBlack);
  showAndActivate(form);
  TBitmap shot;
  captureClient(panel, shot);
  // Counts the pure black pixels in columns x0 up to but not including x1, over the panel's 60
  // rows. Smoothed grey edges of letters do not count, hence the modest threshold of 20.
  auto darkInColumns = [&](Integer x0, Integer x1) {
    Integer n = 0;
    for (Integer x = x0; x < x1; ++x)
      for (Integer y = 0; y < 60; ++y) n += pixelAt(shot, x, y) == 0 ? 1 : 0;
    return n;
  };
  EXPECT_GT(darkInColumns(80, 120), 20) << "text in the middle";
  EXPECT_EQ(darkInColumns(0, 30), 0) << "nothing at the left edge";
  panel->SetAlignment(taLeftJustify);
  // Captured again because the bitmap still holds the centred caption.
  captureClient(panel, shot);
  EXPECT_GT(darkInColumns(0, 30), 20) << "left-justified text starts at the left";
}

// A panel enlarged, then made smaller, in steps, each step painted before the next as when
// its form's border is dragged, shows each time exactly what a full repaint draws: its bevel
// and its caption move with its size and leave nothing at their old places.
TEST_F(ExtCtrlsTest, PanelResizedInStepsLeavesNoOldBevelOrCaptionBehind) {
  struct Case {
    const char* name;
    TBevelCut outer, inner;
    const char* caption;
    bool fullRepaint;
  };
  const Case cases[] = {
      {"lowered bevel", bvLowered, bvNone, "", true},
      {"two bevels and a caption", bvRaised, bvLowered, "MMMM", true},
      {"caption without full repaint", bvRaised, bvNone, "MMMM", false},
      {"bevels without full repaint", bvRaised, bvLowered, "", false},
  };
  for (const Case& c : cases) {
    TForm* form = own(newForm(200, 120));
    TPanel* panel = New<TPanel>(form);
    panel->SetParent(form);
    // The panel follows the form's client area, so resizing the form resizes it.
    panel->SetAlign(alClient);
    panel->SetBevelOuter(c.outer);
    panel->SetBevelInner(c.inner);
    panel->SetBevelWidth(2);
    panel->SetCaption(c.caption);
    panel->SetFullRepaint(c.fullRepaint);
    showAndActivate(form);
    pumpFor(50);
    // Six steps of 13 widen the form by 78, and six of -11 then narrow it by 66. The height
    // changes by two thirds in integer arithmetic: 13 gives 8 and -11 gives -7, as division drops
    // the fraction towards zero.
    for (int step : {13, -11}) {
      SCOPED_TRACE(std::string(c.name) + (step > 0 ? ", enlarged" : ", made smaller"));
      for (int i = 1; i <= 6; ++i) {
        form->SetBounds(form->Left(), form->Top(), form->Width() + step, form->Height() + step * 2 / 3);
        // Lets this step be painted before the next; without it the steps could merge into a
        // single repaint and hide what a partial one leaves behind.
        pumpFor(20);
      }
      TBitmap shown, repainted;
      // Must come before RedrawWindow, which erases and repaints the panel at once and so would
      // wipe out the stale pixels. The second capture is the reference.
      captureClient(panel, shown);
      RedrawWindow(panel->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      captureClient(panel, repainted);
      // The loops below take their bounds from one bitmap and read both, so the sizes must agree
      // before going on.
      ASSERT_EQ(shown.Width(), repainted.Width());
      ASSERT_EQ(shown.Height(), repainted.Height());
      // The count goes up only where the pixels differ. The post-increment makes the first
      // difference, in order of rows, the one described.
      Integer stale = 0;
      std::string first;
      for (Integer y = 0; y < shown.Height(); ++y)
        for (Integer x = 0; x < shown.Width(); ++x)
          if (pixelAt(shown, x, y) != pixelAt(repainted, x, y) && stale++ == 0)
            first = "(" + std::to_string(x) + "," + std::to_string(y) + ") shows " + hexOf(pixelAt(shown, x, y)) +
                    " instead of " + hexOf(pixelAt(repainted, x, y));
      EXPECT_EQ(stale, 0) << "stale pixels, the first at " << first;
      // Of the four cases this picks the last, two bevels without full repaint, and saves it after
      // the enlarging.
      if (c.inner != bvNone && !c.fullRepaint && step > 0) savePng(shown, "panel-enlarged-in-steps");
    }
  }
}

TEST_F(ExtCtrlsTest, BevelAndShapePaintTheirShapes) {
  TForm* form = own(newForm(300, 200));
  form->SetColor(clWhite);
  TBevel* line = New<TBevel>(form);
  line->SetParent(form);
  line->SetBounds(10, 10, 100, 10);
  line->SetShape(bsTopLine);
  TShape* circle = New<TShape>(form);
  circle->SetParent(form);
  // A circle in 60 by 40 has a diameter of 40 and is centred, so it spans x 160 to 200 with its
  // middle at (180, 30). That leaves 10 pixels on either side, where (155, 30) is checked.
  circle->SetBounds(150, 10, 60, 40);
  circle->SetShape(stCircle);
  circle->Brush()->SetColor(clRed);
  circle->Pen()->SetColor(clBlue);
  showAndActivate(form);
  TBitmap shot;
  // The form is captured, not the controls, so the points below are in the form's coordinates.
  captureClient(form, shot);
  EXPECT_TRUE(PixelIs(shot, 50, 10, rgbOf(clBtnShadow))) << "a lowered top line: shadow first";
  EXPECT_TRUE(PixelIs(shot, 50, 11, rgbOf(clBtnHighlight)));
  EXPECT_TRUE(PixelIs(shot, 50, 15, 0xFFFFFF)) << "nothing below the line";
  EXPECT_TRUE(PixelIs(shot, 180, 30, 0x0000FF)) << "the circle's middle";
  EXPECT_TRUE(PixelIs(shot, 151, 11, 0xFFFFFF)) << "a circle leaves the corners";
  EXPECT_TRUE(PixelIs(shot, 155, 30, 0xFFFFFF)) << "a circle is as wide as the shape is high";
}

TEST_F(ExtCtrlsTest, ImageDestRectCentresStretchesOrShrinksKeepingProportions) {
  TObjectPtr<TImage> image(New<TImage>(nullptr));
  image->SetBounds(0, 0, 100, 50);
  TObjectPtr<TBitmap> bmp(new TBitmap());
  bmp->SetSize(40, 20);
  image->Picture()->SetBitmap(bmp.get());
  struct Case {
    bool stretch, center, proportional;
    TRect expected;
  };
  // The control is 100 by 50 and the bitmap 40 by 20. Centred, the margins are (100 - 40) / 2 = 30
  // and (50 - 20) / 2 = 15. Both have the ratio 2 to 1, so stretching with or without proportions
  // fills the same rectangle.
  const Case cases[] = {
      {false, false, false, Rect(0, 0, 40, 20)},
      {false, true, false, Rect(30, 15, 70, 35)},
      {true, false, false, Rect(0, 0, 100, 50)},
      {true, false, true, Rect(0, 0, 100, 50)},
  };
  for (const Case& c : cases) {
    image->SetStretch(c.stretch);
    image->SetCenter(c.center);
    image->SetProportional(c.proportional);
    EXPECT_EQ(rectText(image->DestRect()), rectText(c.expected))
        << "stretch " << c.stretch << " center " << c.center << " proportional " << c.proportional;
  }
  // At 200 by 50 the width decides: halved to fit 100, the height becomes 25. The top margin is
  // (50 - 25) / 2 = 12 in whole pixels, and the bottom 12 + 25 = 37.
  bmp->SetSize(200, 50);
  image->Picture()->SetBitmap(bmp.get());
  image->SetStretch(false);
  image->SetProportional(true);
  image->SetCenter(true);
  EXPECT_EQ(rectText(image->DestRect()), rectText(Rect(0, 12, 100, 37))) << "too wide: shrunk to the width, centred";
}

TEST_F(ExtCtrlsTest, ImageCanvasDrawsOnItsBitmapAndRefusesOtherGraphics) {
  TObjectPtr<TImage> image(New<TImage>(nullptr));
  image->SetBounds(0, 0, 30, 20);
  // Nothing is loaded yet: asking for the canvas is what makes the bitmap, as wide as the control.
  image->Canvas()->Brush()->SetColor(clRed);
  image->Canvas()->FillRect(Rect(0, 0, 30, 20));
  ASSERT_NE(dynamic_cast<TBitmap*>(image->Picture()->Graphic()), nullptr) << "an empty image makes a bitmap";
  EXPECT_EQ(image->Picture()->Width(), 30);
  EXPECT_TRUE(PixelIs(*image->Picture()->Bitmap(), 5, 5, 0x0000FF));
  TObjectPtr<TIcon> icon(new TIcon());
  icon->SetHandle(LoadIconA(nullptr, IDI_APPLICATION));
  image->Picture()->SetIcon(icon.get());
  // The picture now holds an icon, so merely asking for the canvas raises the error.
  EXPECT_EQ(RaisedMessage<EInvalidOperation>([&] { image->Canvas(); }),
            "Can only modify an image if it contains a bitmap");
}

namespace {

// A radio group whose user may not change the choice.
class TLockedRadioGroup : public TRadioGroup {
  RTL_DECLARE_CLASS(TLockedRadioGroup, TRadioGroup)
public:
  using TRadioGroup::TRadioGroup;
  bool Locked = false;

protected:
  // Consulted for a user's click. Setting ItemIndex from code goes through even while this answers
  // false, as the test shows.
  bool CanModify() override { return !Locked; }
};

}  // namespace

RTL_IMPLEMENT_CLASS(TLockedRadioGroup)

TEST_F(ExtCtrlsTest, RadioGroupHasAButtonPerItemAndItemIndexFollowsTheClickedOne) {
  TForm* form = own(newForm(300, 200));
  TObjectPtr<TEventLog> log(new TEventLog());
  auto* group = New<TLockedRadioGroup>(form);
  // The log writes the sender's name, so the expected entry is "Click group".
  group->SetName("group");
  group->SetParent(form);
  group->SetBounds(10, 10, 200, 120);
  group->SetCaption("Alocação");
  group->Items()->Add("Uniforme");
  group->Items()->Add("Proporcional");
  group->Items()->Add("Ótima");
  // Chosen before OnClick is attached, so this change cannot appear in the log.
  group->SetItemIndex(1);
  group->SetOnClick(TNotifyEvent(log.get(), &TEventLog::Click));
  showAndActivate(form);
  ASSERT_EQ(group->ButtonCount(), 3);
  EXPECT_EQ(group->Buttons(2)->Caption(), "Ótima");
  EXPECT_TRUE(group->Buttons(1)->Checked());
  EXPECT_GT(group->Buttons(1)->Top(), group->Buttons(0)->Top()) << "one column: the buttons stack";
  // Six pixels from the left, at half height, is on the button's round mark.
  clickAt(group->Buttons(2), Point(6, group->Buttons(2)->Height() / 2));
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_FALSE(group->Buttons(1)->Checked());
  // One entry, though two buttons changed state: the one turned off adds no click of its own.
  EXPECT_EQ(log->Events, std::vector<std::string>{"Click group"});
  group->Locked = true;
  clickAt(group->Buttons(0), Point(6, group->Buttons(0)->Height() / 2));
  EXPECT_EQ(group->ItemIndex(), 2) << "CanModify false keeps the choice";
  EXPECT_FALSE(group->Buttons(0)->Checked());
  group->SetItemIndex(0);
  EXPECT_TRUE(group->Buttons(0)->Checked()) << "code may still change it";
  group->SetColumns(3);
  EXPECT_EQ(group->Buttons(1)->Top(), group->Buttons(0)->Top()) << "three columns: one row";
  // The buttons follow the items: of three, two are left with indexes 0 and 1, so index 2, valid
  // until now, raises the list error.
  group->Items()->Delete(0);
  EXPECT_EQ(group->ButtonCount(), 2);
  EXPECT_EQ(RaisedMessage<EListError>([&] { group->Buttons(2); }), "List index out of bounds (2)");
}
