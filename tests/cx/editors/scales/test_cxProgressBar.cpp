// The progress bar editor: its limits, the filled length worked out by hand, the overload
// zone, the peak that holds, the text, and the six bar styles in the standard and flat
// looks by pixels (saved as PNG for a person to look at).
#include <string>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "cx/editors/cxSpinEdit.h"
#include "cx/editors/scales/cxProgressBar.h"
#include "platform/gui/GuiTestSupport.h"

using namespace guitest;

namespace {

// A 125 x 25 bar: the editor's 2-pixel transparent border leaves a 121 x 21 client area at
// (2, 2), which is the bar and fill area. A value v fills Trunc(v * 121 / 100) pixels.
class ProgressBarTest : public GuiTest {
protected:
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, 420, 300);
    form->SetColor(clBtnFace);
    return form;
  }
  TcxProgressBar* newBar(TForm* Form, Integer X, Integer Y) {
    auto* bar = New<TcxProgressBar>(Form);
    bar->SetParent(Form);
    bar->SetAutoSize(false);
    bar->SetBounds(X, Y, 125, 25);
    bar->Style()->LookAndFeel()->SetKind(lfStandard);
    return bar;
  }
};

TEST(ProgressBarProperties, LimitsFollowMin) {
  TObjectPtr<TcxProgressBarProperties> p(New<TcxProgressBarProperties>(nullptr));
  p->SetMax(0);  // equal to Min: ignored
  EXPECT_EQ(100, p->Max());
  p->SetPeakValue(50);
  p->SetMin(120);  // above Max: Max, overload and peak follow
  EXPECT_EQ(120, p->Max());
  EXPECT_EQ(120, p->OverloadValue());
  EXPECT_EQ(120, p->PeakValue());
  p->SetMax(200);
  p->SetOverloadValue(500);  // limited to Max
  EXPECT_EQ(200, p->OverloadValue());
  p->SetMax(150);  // lowers the overload value with it
  EXPECT_EQ(150, p->OverloadValue());
}

TEST(ProgressBarProperties, DisplayValuesAndText) {
  TObjectPtr<TcxProgressBarProperties> p(New<TcxProgressBarProperties>(nullptr));
  struct Case {
    Variant Value;
    std::string Text;
  };
  const Case cases[] = {{Variant(42), "42 %"}, {Variant(std::string("12.5")), "12.5 %"},
                        {Variant(std::string("12abc")), "0 %"}, {Null(), "0 %"}};
  for (const Case& c : cases) {
    std::string text;
    p->GetDisplayText(c.Value, text);
    EXPECT_EQ(c.Text, text);
  }
}

TEST_F(ProgressBarTest, SolidFillAndOverload) {
  TForm* form = newForm();
  TcxProgressBar* bar = newBar(form, 10, 10);
  bar->Properties()->SetShowText(false);
  bar->Properties()->SetBeginColor(clNavy);
  bar->SetPosition(50);
  showAndActivate(form);
  pumpUntilIdle();
  // 50 fills Trunc(60.5) = 60 pixels: columns 2 .. 61.
  TcxCustomProgressBarViewInfo* vi = bar->GetBarViewInfo();
  EXPECT_EQ(rectText(TRect{2, 2, 62, 23}), rectText(vi->ProgressRect));
  TBitmap shot;
  captureClient(bar, shot);
  EXPECT_EQ(hexOf(ColorToRGB(clNavy)), hexOf(pixelAt(shot, 61, 12)));
  EXPECT_EQ(hexOf(ColorToRGB(clBtnFace)), hexOf(pixelAt(shot, 62, 12)));

  // Overload from 80 (Trunc(96.8) = 96, column 98) to 90 (Trunc(108.9) = 108, column 110).
  bar->Properties()->SetShowOverload(true);
  bar->SetPosition(90);
  pumpUntilIdle();
  EXPECT_EQ(rectText(TRect{2, 2, 98, 23}), rectText(vi->ProgressRect));
  EXPECT_EQ(rectText(TRect{98, 2, 110, 23}), rectText(vi->OverloadRect));
  captureClient(bar, shot);
  EXPECT_EQ(hexOf(ColorToRGB(clNavy)), hexOf(pixelAt(shot, 97, 12)));
  EXPECT_EQ(hexOf(0x8080FF), hexOf(pixelAt(shot, 98, 12)));
  EXPECT_EQ(hexOf(0x8080FF), hexOf(pixelAt(shot, 109, 12)));
  EXPECT_EQ(hexOf(ColorToRGB(clBtnFace)), hexOf(pixelAt(shot, 110, 12)));
}

TEST_F(ProgressBarTest, PositionIsClampedAndTheRangeIsAtLeastOne) {
  TForm* form = newForm();
  TcxProgressBar* bar = newBar(form, 10, 10);
  showAndActivate(form);
  bar->SetEditValue(Variant(150.0));
  pumpUntilIdle();
  EXPECT_EQ(100, bar->Position());
  bar->SetPosition(-20);
  EXPECT_EQ(0, bar->Position());
  // Min 0, Max 0.5: the range counts as 1, so 0.5 fills half and reads "50 %".
  bar->Properties()->SetMax(0.5);
  bar->SetPosition(0.5);
  pumpUntilIdle();
  EXPECT_EQ(rectText(TRect{2, 2, 62, 23}), rectText(bar->GetBarViewInfo()->ProgressRect));
}

TEST_F(ProgressBarTest, PeakHoldsTheHighestPosition) {
  TForm* form = newForm();
  TcxProgressBar* bar = newBar(form, 10, 10);
  bar->Properties()->SetShowPeak(true);
  bar->Properties()->SetShowText(false);
  showAndActivate(form);
  bar->SetPosition(70);
  pumpUntilIdle();
  bar->SetPosition(30);
  pumpUntilIdle();
  EXPECT_EQ(70, bar->Properties()->PeakValue());
  // The marker: PeakSize 2 pixels from 2 + Trunc(84.7) = 86.
  EXPECT_EQ(rectText(TRect{86, 2, 88, 23}), rectText(bar->GetBarViewInfo()->PeakRect));
  TBitmap shot;
  captureClient(bar, shot);
  EXPECT_EQ(hexOf(ColorToRGB(clRed)), hexOf(pixelAt(shot, 86, 12)));
}

TEST_F(ProgressBarTest, TextOverTheFilledPartIsInverted) {
  TForm* form = newForm();
  TcxProgressBar* bar = newBar(form, 10, 10);
  bar->Properties()->SetBeginColor(clBlack);
  bar->SetPosition(100);
  showAndActivate(form);
  pumpUntilIdle();
  // A full black bar: the text's glyphs invert it to white; nothing else is white.
  TBitmap shot;
  captureClient(bar, shot);
  bool white = false;
  for (Integer x = 2; x < 123; ++x)
    for (Integer y = 2; y < 23; ++y) white = white || pixelAt(shot, x, y) == 0xFFFFFF;
  EXPECT_TRUE(white);
  bar->Properties()->SetSolidTextColor(true);
  pumpUntilIdle();
  captureClient(bar, shot);
  white = false;
  for (Integer x = 2; x < 123; ++x)
    for (Integer y = 2; y < 23; ++y) white = white || pixelAt(shot, x, y) == 0xFFFFFF;
  EXPECT_FALSE(white);
}

// Every style at 60 % in the standard and flat looks: the filled part differs from the
// background and the rest shows it.
TEST_F(ProgressBarTest, SixStylesInBothLooks) {
  TForm* form = newForm();
  TBitmap image;
  image.SetSize(4, 4);
  image.Canvas()->Brush()->SetColor(clGreen);
  image.Canvas()->FillRect(TRect{0, 0, 4, 4});
  const TcxProgressBarBarStyle styles[] = {cxbsSolid, cxbsLEDs, cxbsGradient, cxbsGradientLEDs, cxbsBitmap,
                                           cxbsBitmapLEDs};
  std::vector<TcxProgressBar*> bars;
  for (Integer i = 0; i < 6; ++i)
    for (Integer look = 0; look < 2; ++look) {
      TcxProgressBar* bar = newBar(form, 10 + look * 140, 10 + i * 35);
      bar->Style()->LookAndFeel()->SetKind(look == 0 ? lfStandard : lfFlat);
      bar->Properties()->SetBarStyle(styles[i]);
      bar->Properties()->SetForegroundImage(&image);
      // A one-colour image would be all transparent colour.
      bar->Properties()->SetTransparentImage(false);
      bar->Properties()->SetShowText(false);
      bar->SetPosition(60);
      bars.push_back(bar);
    }
  showAndActivate(form);
  pumpUntilIdle();
  for (TcxProgressBar* bar : bars) {
    TBitmap shot;
    captureClient(bar, shot);
    EXPECT_NE(hexOf(ColorToRGB(clBtnFace)), hexOf(pixelAt(shot, 4, 12))) << bar->Properties()->BarStyle();
    EXPECT_EQ(hexOf(ColorToRGB(clBtnFace)), hexOf(pixelAt(shot, 110, 12))) << bar->Properties()->BarStyle();
  }
  // LEDs: step Trunc(2 * 21 / 3) + 2 = 16, LEDs 14 long with 2-pixel gaps from column 2.
  TBitmap leds;
  captureClient(bars[2], leds);
  EXPECT_EQ(hexOf(ColorToRGB(clNavy)), hexOf(pixelAt(leds, 15, 12)));
  EXPECT_EQ(hexOf(ColorToRGB(clBtnFace)), hexOf(pixelAt(leds, 16, 12)));
  TBitmap all;
  captureClient(form, all);
  EXPECT_FALSE(savePng(all, "cx-progressbar-styles").empty());
}

TEST(ProgressBarFilter, ValueEditorIsALimitedSpinEdit) {
  TcxCustomFilterEditHelper* helper =
      cxGetFilterEditsController()->FindHelper(TcxProgressBarProperties::StaticClass());
  ASSERT_EQ(TcxFilterProgressBarHelper::Instance(), helper);
  TObjectPtr<TcxProgressBarProperties> bar(New<TcxProgressBarProperties>(nullptr));
  bar->SetMin(5);
  bar->SetMax(55);
  TObjectPtr<TcxCustomEdit> editor(helper->CreateValueEditor(bar.get()));
  auto* properties = static_cast<TcxCustomSpinEditProperties*>(editor->GetProperties());
  EXPECT_EQ(5, properties->GetMinValue());
  EXPECT_EQ(55, properties->GetMaxValue());
}

}  // namespace
