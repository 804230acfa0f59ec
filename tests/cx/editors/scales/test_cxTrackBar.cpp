// The track bar editor: the limits of its properties, the position a value stands for, the
// layout numbers of both orientations (worked out by hand below), the thumb moved by real
// keys, clicks and drags, the selection that follows Shift, the ticks and thumbs by pixels
// in the standard and flat looks, and its filter value editor.
#include <string>
#include <vector>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "cx/editors/cxSpinEdit.h"
#include "cx/editors/support/cxFilterControlUtils.h"
#include "cx/editors/scales/cxTrackBar.h"
#include "platform/gui/GuiTestSupport.h"

using namespace guitest;

namespace {

// The editor's transparent border takes 2 pixels on every side: a 204 x 44 bar has a
// 200 x 40 client area starting at (2, 2), and points in it are given in client
// coordinates of the bar plus that offset (at()).
//
// Layout of a 200 x 40 horizontal bar with the default properties (ticks below, 3 pixels):
// tick areas 1 above (no ticks, no border) and 3 + 1 + 1 = 5 below, so 34 pixels remain and
// the band is 21 wide, starting at (34 - 21) div 2 + 1 = 7. With AutoSize the track is
// 21 div 2 = 10 wide at 7 + (21 - 10) div 2 = 12, and runs from 7 to 193 (186 pixels). The
// thumb is 10 long and 19 across; the scale is (186 - 10) / 10 = 17.6. The thumb of
// position p spans Trunc(17.6 p) + 7 .. + 10 and rows 12 + 5 - 9 = 8 .. 27.
TRect thumbAt(Integer P) {
  const Integer left = static_cast<Integer>(17.6 * P) + 7;
  return TRect{left, 8, left + 10, 27};
}

TPoint at(Integer X, Integer Y) { return TPoint{X + 2, Y + 2}; }

class TrackBarTest : public GuiTest {
protected:
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, 460, 320);
    form->SetColor(clBtnFace);
    return form;
  }
  TcxTrackBar* newBar(TForm* Form, Integer X, Integer Y, Integer W = 204, Integer H = 44) {
    auto* bar = New<TcxTrackBar>(Form);
    bar->SetParent(Form);
    bar->SetBounds(X, Y, W, H);
    bar->Style()->LookAndFeel()->SetKind(lfStandard);
    return bar;
  }
  void showAndFocus(TForm* Form, TcxTrackBar* Bar) {
    showAndActivate(Form);
    Bar->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == Bar->WindowHandle(); }));
    pumpUntilIdle();
  }
  // Moves the pressed mouse in 2-pixel steps, each move handled before the next.
  void dragInSteps(TcxTrackBar* Bar, TPoint From, TPoint To) {
    moveMouseTo(Bar->ClientToScreen(From));
    pressWithoutRelease();
    const Integer steps = std::max(std::abs(To.x - From.x), std::abs(To.y - From.y)) / 2;
    for (Integer i = 1; i <= steps; ++i) {
      moveMouseTo(Bar->ClientToScreen(
          TPoint{From.x + (To.x - From.x) * i / steps, From.y + (To.y - From.y) * i / steps}));
      pumpUntilIdle();
    }
    releaseMouse();
  }
  void pressWithoutRelease() {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &in, sizeof(INPUT));
    pumpUntilIdle();
  }
};

TEST(TrackBarProperties, LimitsKeepMinBelowMax) {
  TObjectPtr<TcxTrackBarProperties> owned(New<TcxTrackBarProperties>(nullptr));
  TcxTrackBarProperties& p = *owned;
  p.SetMax(0);  // equal to Min: ignored
  EXPECT_EQ(10, p.Max());
  p.SetMax(-5);  // below Min: ignored
  EXPECT_EQ(10, p.Max());
  p.SetMin(15);  // above Max: Max follows
  EXPECT_EQ(15, p.Min());
  EXPECT_EQ(15, p.Max());
  p.SetFrequency(-2);
  p.SetBorderWidth(-1);
  EXPECT_EQ(0, p.Frequency());
  EXPECT_EQ(0, p.BorderWidth());
  EXPECT_EQ(15, p.ClampValue(3));
  EXPECT_EQ(15, p.ClampValue(99));
}

TEST(TrackBarProperties, PositionOfValues) {
  TObjectPtr<TcxTrackBarProperties> owned(New<TcxTrackBarProperties>(nullptr));
  TcxTrackBarProperties& p = *owned;
  p.SetMin(2);
  struct Case {
    Variant Value;
    Integer Position;
    Integer Display;
  };
  const Case cases[] = {
      {Variant(7), 7, 7},
      {Variant(std::string("7")), 7, 7},
      {Variant(std::string(" 8 ")), 8, 8},
      {Variant(std::string("abc")), 2, 2},
      {Null(), 2, 2},
      {Variant(), 2, 2},
      {Variant(4.7), 2, 2},  // not an integer kind
      {Variant(50), 50, 10},  // not clamped as a position, clamped for display
      {Variant(-3), -3, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Position, p.PositionOf(c.Value)) << c.Value.AsString();
    Variant display;
    p.ConvertEditToDisplayValue(c.Value, display, false);
    EXPECT_EQ(c.Display, display.AsInteger()) << c.Value.AsString();
    std::string text;
    p.GetDisplayText(c.Value, text);
    EXPECT_EQ(std::to_string(c.Display), text);
  }
}

TEST(TrackBarProperties, AssignCopiesSettingsAndEvents) {
  TObjectPtr<TcxTrackBarProperties> sourceOwned(New<TcxTrackBarProperties>(nullptr));
  TObjectPtr<TcxTrackBarProperties> targetOwned(New<TcxTrackBarProperties>(nullptr));
  TcxTrackBarProperties& source = *sourceOwned;
  TcxTrackBarProperties& target = *targetOwned;
  source.SetMin(20);
  source.SetMax(30);
  source.SetTickMarks(cxtmBoth);
  source.SetPageSize(4);
  source.SetThumbColor(clRed);
  target.Assign(&source);
  EXPECT_EQ(20, target.Min());
  EXPECT_EQ(30, target.Max());
  EXPECT_EQ(cxtmBoth, target.TickMarks());
  EXPECT_EQ(4, target.PageSize());
  EXPECT_EQ(clRed, target.ThumbColor());
}

TEST_F(TrackBarTest, HorizontalLayoutNumbers) {
  TForm* form = newForm();
  TcxTrackBar* bar = newBar(form, 10, 10);
  showAndActivate(form);
  pumpUntilIdle();
  TcxCustomTrackBarViewInfo* vi = bar->GetTrackViewInfo();
  EXPECT_EQ(rectText(TRect{7, 7, 193, 28}), rectText(vi->ChannelRect));
  EXPECT_EQ(rectText(TRect{7, 12, 193, 22}), rectText(vi->TrackRect));
  EXPECT_EQ(10, vi->ThumbLength);
  EXPECT_EQ(19, vi->ThumbExtent);
  EXPECT_DOUBLE_EQ(17.6, vi->Scale);
  EXPECT_EQ(rectText(thumbAt(0)), rectText(vi->ThumbRect));
  bar->SetPosition(7);
  pumpUntilIdle();
  EXPECT_EQ(rectText(thumbAt(7)), rectText(bar->GetTrackViewInfo()->ThumbRect));
}

TEST_F(TrackBarTest, VerticalLayoutNumbers) {
  TForm* form = newForm();
  TcxTrackBar* bar = newBar(form, 10, 10, 44, 204);
  bar->Properties()->SetOrientation(tboVertical);
  bar->SetPosition(5);
  showAndActivate(form);
  pumpUntilIdle();
  // Across: as the horizontal bar's rows; along: Trunc(17.6 * 5) + 7 = 95.
  TcxCustomTrackBarViewInfo* vi = bar->GetTrackViewInfo();
  EXPECT_EQ(rectText(TRect{12, 7, 22, 193}), rectText(vi->TrackRect));
  EXPECT_EQ(rectText(TRect{8, 95, 27, 105}), rectText(vi->ThumbRect));
}

TEST_F(TrackBarTest, KeysMoveTheThumbWithinLimits) {
  TForm* form = newForm();
  TcxTrackBar* bar = newBar(form, 10, 10);
  bar->Properties()->SetPageSize(3);
  showAndFocus(form, bar);
  struct Step {
    WORD Key;
    Integer Position;
  };
  const Step steps[] = {{VK_RIGHT, 1}, {VK_DOWN, 2}, {VK_NEXT, 5}, {VK_LEFT, 4}, {VK_UP, 3}, {VK_PRIOR, 0},
                        {VK_LEFT, 0},  {VK_END, 10}, {VK_RIGHT, 10}, {VK_NEXT, 10}, {VK_HOME, 0}};
  for (const Step& s : steps) {
    pressKey(s.Key);
    ASSERT_TRUE(pumpUntil([&] { return bar->Position() == s.Position; }))
        << "key " << s.Key << ": expected " << s.Position << ", came " << bar->Position();
  }
  pressKey(VK_NEXT);
  ASSERT_TRUE(pumpUntil([&] { return bar->Position() == 3; }));
  pumpUntilIdle();
  EXPECT_EQ(rectText(thumbAt(3)), rectText(bar->GetTrackViewInfo()->ThumbRect));
  EXPECT_TRUE(bar->Modified());
}

TEST_F(TrackBarTest, ShiftArrowsExtendTheSelection) {
  TForm* form = newForm();
  TcxTrackBar* bar = newBar(form, 10, 10);
  bar->SetPosition(2);
  showAndFocus(form, bar);
  // Shift stays down over the three presses.
  std::vector<INPUT> inputs;
  auto key = [&](WORD AKey, bool AUp) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = AKey;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(AKey, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = AUp ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  };
  key(VK_SHIFT, false);
  for (int i = 0; i < 3; ++i) {
    key(VK_RIGHT, false);
    key(VK_RIGHT, true);
  }
  key(VK_SHIFT, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  ASSERT_TRUE(pumpUntil([&] { return bar->Position() == 5; }));
  EXPECT_EQ(2, bar->Properties()->SelectionStart());
  EXPECT_EQ(5, bar->Properties()->SelectionEnd());
  // Without Shift the selection stays where it is.
  pressKey(VK_LEFT);
  ASSERT_TRUE(pumpUntil([&] { return bar->Position() == 4; }));
  EXPECT_EQ(2, bar->Properties()->SelectionStart());
  EXPECT_EQ(5, bar->Properties()->SelectionEnd());
  // The selection is drawn: from Trunc(17.6 * 2) + 7 + 5 = 47 to Trunc(17.6 * 5) + 7 + 5 + 1 = 101.
  pumpUntilIdle();
  EXPECT_EQ(rectText(TRect{47, 14, 101, 21}), rectText(bar->GetTrackViewInfo()->SelectionRect));
  TBitmap shot;
  captureClient(bar, shot);
  EXPECT_EQ(hexOf(ColorToRGB(clHighlight)), hexOf(pixelAt(shot, 2 + 60, 2 + 17)));
}

TEST_F(TrackBarTest, ClicksBesideTheThumbStepOrJump) {
  TForm* form = newForm();
  TcxTrackBar* bar = newBar(form, 10, 10);
  showAndFocus(form, bar);
  clickAt(bar, at(150, 17));
  ASSERT_TRUE(pumpUntil([&] { return bar->Position() == 1; }));
  clickAt(bar, at(3, 17));
  ASSERT_TRUE(pumpUntil([&] { return bar->Position() == 0; }));
  clickAt(bar, at(3, 17));  // already at Min
  pumpUntilIdle();
  EXPECT_EQ(0, bar->Position());

  bar->SetPosition(10);
  pumpUntilIdle();
  clickAt(bar, at(196, 17));  // beyond the thumb at Max: stays at Max
  pumpUntilIdle();
  EXPECT_EQ(10, bar->Position());

  // Jump: Min + Trunc((x - track start) / scale); 10 .. 20 over 186 pixels gives a scale of
  // 17.6 as well, so the middle of the track (x = 100) is 10 + Trunc(93 / 17.6) = 15.
  bar->Properties()->SetMin(10);
  bar->Properties()->SetMax(20);
  bar->Properties()->SetThumbStep(cxtsJump);
  bar->SetPosition(10);
  pumpUntilIdle();
  clickAt(bar, at(100, 17));
  ASSERT_TRUE(pumpUntil([&] { return bar->Position() == 15; })) << bar->Position();
}

TEST_F(TrackBarTest, DraggingTheThumbFollowsTheMouse) {
  TForm* form = newForm();
  TcxTrackBar* bar = newBar(form, 10, 10);
  showAndFocus(form, bar);
  // Each move shifts the position by round(10 / 204 * (x - thumb centre)), 204 being the control width: the thumb follows
  // until its centre (Trunc(17.6 p) + 12) is less than 10 pixels from the pointer, which at
  // x = 100 is position 5 (centre 100).
  dragInSteps(bar, at(12, 17), at(100, 17));
  EXPECT_EQ(5, bar->Position());
  EXPECT_FALSE(bar->GetTrackViewInfo()->ThumbPressed);
  // Past the ends the thumb stops at the limits.
  dragInSteps(bar, at(100, 17), at(240, 17));
  EXPECT_EQ(10, bar->Position());
  dragInSteps(bar, at(188, 17), at(-40, 17));
  EXPECT_EQ(0, bar->Position());
}

TEST_F(TrackBarTest, DraggingAVerticalThumb) {
  TForm* form = newForm();
  TcxTrackBar* bar = newBar(form, 10, 10, 44, 204);
  bar->Properties()->SetOrientation(tboVertical);
  showAndFocus(form, bar);
  dragInSteps(bar, at(17, 12), at(17, 100));
  EXPECT_EQ(5, bar->Position());
  EXPECT_EQ(rectText(TRect{8, 95, 27, 105}), rectText(bar->GetTrackViewInfo()->ThumbRect));
}

TEST_F(TrackBarTest, TicksByPixels) {
  TForm* form = newForm();
  TcxTrackBar* bar = newBar(form, 10, 10);
  bar->Properties()->SetFrequency(5);
  bar->Properties()->SetTickColor(clRed);
  bar->SetPosition(10);
  showAndActivate(form);
  pumpUntilIdle();
  TBitmap shot;
  captureClient(bar, shot);
  const std::string red = hexOf(ColorToRGB(clRed));
  const std::string face = hexOf(ColorToRGB(clBtnFace));
  // Ticks at 0, 5 and 10 only: columns Trunc(17.6 n) + 12 = 12, 100, 188, starting at the
  // thumb's bottom + 2 = 29; 3 long in the middle, 4 long (3 + 3 div 2) at the ends.
  for (Integer row = 29; row <= 31; ++row) EXPECT_EQ(red, hexOf(pixelAt(shot, 2 + 100, 2 + row))) << row;
  EXPECT_EQ(face, hexOf(pixelAt(shot, 2 + 100, 2 + 32)));
  for (Integer column : {12, 188}) {
    EXPECT_EQ(red, hexOf(pixelAt(shot, 2 + column, 2 + 32))) << column;
    EXPECT_EQ(face, hexOf(pixelAt(shot, 2 + column, 2 + 33))) << column;
  }
  // No tick at 3 (Trunc(52.8) + 12 = 64).
  EXPECT_EQ(face, hexOf(pixelAt(shot, 2 + 64, 2 + 30)));

  // Frequency 0: only the ends.
  bar->Properties()->SetFrequency(0);
  pumpUntilIdle();
  captureClient(bar, shot);
  EXPECT_EQ(face, hexOf(pixelAt(shot, 2 + 100, 2 + 30)));
  EXPECT_EQ(red, hexOf(pixelAt(shot, 2 + 12, 2 + 30)));
}

TEST_F(TrackBarTest, EqualLimitsDrawOneLongTickAtTheStart) {
  TForm* form = newForm();
  TcxTrackBar* bar = newBar(form, 10, 10);
  bar->Properties()->SetMax(5);
  bar->Properties()->SetMin(5);  // Min may reach Max
  bar->Properties()->SetMax(5);
  EXPECT_EQ(5, bar->Properties()->Min());
  EXPECT_EQ(5, bar->Properties()->Max());
  bar->Properties()->SetTickColor(clRed);
  showAndActivate(form);
  pumpUntilIdle();
  // The range counts as 1: the scale is 176 and the thumb sits at the track start.
  EXPECT_EQ(rectText(thumbAt(0)), rectText(bar->GetTrackViewInfo()->ThumbRect));
  TBitmap shot;
  captureClient(bar, shot);
  EXPECT_EQ(hexOf(ColorToRGB(clRed)), hexOf(pixelAt(shot, 2 + 12, 2 + 32)));
}

// A rectangular thumb (ticks on both sides) in both looks: its right column is the bottom-
// right bevel colour, its inside the thumb colour; hot over the mouse.
TEST_F(TrackBarTest, RectangularThumbInStandardAndFlatLooks) {
  TForm* form = newForm();
  TcxTrackBar* standard = newBar(form, 10, 10, 200, 50);
  TcxTrackBar* flat = newBar(form, 10, 80, 200, 50);
  for (TcxTrackBar* bar : {standard, flat}) {
    bar->Properties()->SetTickMarks(cxtmBoth);
    bar->Properties()->SetThumbColor(clYellow);
    bar->Properties()->SetThumbHighlightColor(clLime);
    bar->SetPosition(5);
  }
  standard->Style()->LookAndFeel()->SetKind(lfStandard);
  flat->Style()->LookAndFeel()->SetKind(lfFlat);
  showAndActivate(form);
  pumpUntilIdle();
  for (TcxTrackBar* bar : {standard, flat}) {
    const bool isFlat = bar == flat;
    const TRect thumb = bar->GetTrackViewInfo()->ThumbRect;
    TBitmap shot;
    captureClient(bar, shot);
    const Integer middle = (thumb.top + thumb.bottom) / 2;
    EXPECT_EQ(hexOf(ColorToRGB(clWindow)), hexOf(pixelAt(shot, 2 + thumb.left, 2 + middle)));
    EXPECT_EQ(hexOf(ColorToRGB(isFlat ? clBtnShadow : clWindowFrame)), hexOf(pixelAt(shot, 2 + thumb.right, 2 + middle)));
    // Standard has a second bevel inside (its right edge in clBtnShadow).
    if (!isFlat) EXPECT_EQ(hexOf(ColorToRGB(clBtnShadow)), hexOf(pixelAt(shot, 2 + thumb.right - 1, 2 + middle)));
    EXPECT_EQ(hexOf(ColorToRGB(clYellow)), hexOf(pixelAt(shot, 2 + thumb.left + 3, 2 + middle)));
    savePng(shot, isFlat ? "cx-trackbar-flat" : "cx-trackbar-standard");

    moveMouseTo(bar->ClientToScreen(at(thumb.left + 4, middle)));
    ASSERT_TRUE(pumpUntil([&] { return bar->GetTrackViewInfo()->ThumbState == cxTrackBarThumbHot; }));
    pumpUntilIdle();
    captureClient(bar, shot);
    EXPECT_EQ(hexOf(ColorToRGB(clLime)), hexOf(pixelAt(shot, 2 + thumb.left + 3, 2 + middle)));
    moveMouseTo(form->ClientToScreen(TPoint{400, 300}));
    ASSERT_TRUE(pumpUntil([&] { return bar->GetTrackViewInfo()->ThumbState == cxTrackBarThumbNormal; }));
  }
}

TEST_F(TrackBarTest, PointedThumbsAndNumbersScreenshot) {
  TForm* form = newForm();
  TcxTrackBar* below = newBar(form, 10, 10, 200, 50);
  TcxTrackBar* numbers = newBar(form, 10, 70, 200, 60);
  TcxTrackBar* vertical = newBar(form, 230, 10, 70, 200);
  TcxTrackBar* disabled = newBar(form, 10, 140, 200, 50);
  numbers->Properties()->SetTickType(tbttValueNumber);
  numbers->Properties()->SetMin(-300);
  numbers->Properties()->SetMax(300);
  numbers->Properties()->SetFrequency(100);
  numbers->Properties()->SetTickMarks(cxtmTopLeft);
  vertical->Properties()->SetOrientation(tboVertical);
  vertical->Properties()->SetTickType(tbttNumbers);
  vertical->Properties()->SetTickMarks(cxtmBoth);
  vertical->Style()->LookAndFeel()->SetKind(lfFlat);
  disabled->SetEnabled(false);
  below->SetPosition(3);
  numbers->SetPosition(100);
  vertical->SetPosition(8);
  showAndActivate(form);
  pumpUntilIdle();
  // A pointed thumb pointing down: its tip row (the thumb's bottom) is drawn at the middle
  // column, the track background beside it.
  const TRect thumb = below->GetTrackViewInfo()->ThumbRect;
  TBitmap shot;
  captureClient(below, shot);
  EXPECT_NE(hexOf(ColorToRGB(clBtnFace)), hexOf(pixelAt(shot, 2 + thumb.left + 5, 2 + thumb.bottom)));
  EXPECT_EQ(hexOf(ColorToRGB(clBtnFace)), hexOf(pixelAt(shot, 2 + thumb.left, 2 + thumb.bottom)));
  // A disabled bar draws its thumb in clBtnShadow.
  EXPECT_EQ(cxTrackBarThumbDisabled, disabled->GetTrackViewInfo()->ThumbState);
  TBitmap all;
  captureClient(form, all);
  EXPECT_FALSE(savePng(all, "cx-trackbar-kinds").empty());
}

TEST_F(TrackBarTest, CustomThumbRectWidensTheBand) {
  TForm* form = newForm();
  TcxTrackBar* bar = newBar(form, 10, 10, 204, 64);
  struct Handler : TObject {
    bool Drawn = false;
    void GetRect(TObject*, TRect& R) { R = TRect{0, 0, 12, 30}; }
    void Draw(TObject*, TcxCanvas*, const TRect&) { Drawn = true; }
  } handler;
  bar->Properties()->SetThumbType(cxttCustom);
  bar->Properties()->SetOnGetThumbRect(TcxGetThumbRectEvent(&handler, &Handler::GetRect));
  showAndActivate(form);
  pumpUntilIdle();
  // Without OnDrawThumb nothing is drawn for the thumb; the band grows to 30 and the thumb
  // takes the event's size: 60 - 1 - 5 = 54 available, band start (54 - 30) div 2 + 1 = 13.
  TcxCustomTrackBarViewInfo* vi = bar->GetTrackViewInfo();
  EXPECT_EQ(13, vi->ChannelRect.top);
  EXPECT_EQ(43, vi->ChannelRect.bottom);
  EXPECT_EQ(12, vi->ThumbLength);
  bar->Properties()->SetOnDrawThumb(TcxDrawThumbEvent(&handler, &Handler::Draw));
  bar->Invalidate();
  ASSERT_TRUE(pumpUntil([&] { return handler.Drawn; }));
}

TEST(TrackBarFilter, ValueEditorIsALimitedSpinEdit) {
  TcxCustomFilterEditHelper* helper = cxGetFilterEditsController()->FindHelper(TcxTrackBarProperties::StaticClass());
  ASSERT_EQ(TcxFilterTrackBarHelper::Instance(), helper);
  TObjectPtr<TcxTrackBarProperties> trackOwned(New<TcxTrackBarProperties>(nullptr));
  TcxTrackBarProperties& track = *trackOwned;
  track.SetMin(-4);
  track.SetMax(40);
  track.SetPageSize(7);
  TObjectPtr<TcxCustomEdit> editor(helper->CreateValueEditor(&track));
  auto* spin = dynamic_cast<TcxSpinEdit*>(editor.get());
  ASSERT_NE(nullptr, spin);
  auto* properties = static_cast<TcxCustomSpinEditProperties*>(spin->GetProperties());
  EXPECT_EQ(-4, properties->GetMinValue());
  EXPECT_EQ(40, properties->GetMaxValue());
  EXPECT_EQ(7, properties->LargeIncrement());
  EXPECT_EQ(2, properties->Buttons()->Count());
}

TEST(TrackBarRegistry, RegisteredWithItsText) {
  TcxRegisteredClasses* registry = cxGetEditorRegistry();
  ASSERT_EQ(TcxTrackBarProperties::StaticClass(), registry->FindByClassName("TcxTrackBarProperties"));
  EXPECT_EQ("TrackBar|Represents a TrackBar", registry->GetDescriptionByClass(TcxTrackBarProperties::StaticClass()));
}

}  // namespace
