// The custom-drawn scroll bar under real windows: the range rules, the layout of arrows,
// thumb and page areas, scrolling by code and by reflected notifications, the auto-repeat
// of arrows and page areas with its timing, thumb tracking with the snap-back zone, the
// end of a press by cancel mode, disabling, hiding or the loss of the capture, and the
// pixels the standard painter leaves.
#include <functional>
#include <string>
#include <vector>

#include "CxTestHelpers.h"
#include "ScrollTestSupport.h"
#include "cx/foundation/cxControls.h"
#include "platform/gui/GuiTestSupport.h"

using namespace guitest;

namespace {

// Writes down the bar's events with the time they came.
class TBarEvents : public TObject {
public:
  // One OnScroll call. Position is the value after any override by ForcedPosition, and Time is in
  // GetTickCount milliseconds.
  struct Event {
    TScrollCode Code;
    Integer Position;
    DWORD Time;
  };
  std::vector<Event> Scrolls;
  Integer Changes = 0;
  // When set, OnScroll moves every new position to this one.
  Integer ForcedPosition = -1;

  void Scroll(TObject*, TScrollCode Code, Integer& Pos) {
    // Pos is a reference, so writing it changes what the bar goes on to use. A negative
    // ForcedPosition means no override, which is why only positions from 0 up can be forced.
    if (ForcedPosition >= 0) Pos = ForcedPosition;
    Scrolls.push_back({Code, Pos, GetTickCount()});
  }
  void Change(TObject*) { ++Changes; }

  // Filters by code but keeps the order of arrival, so the times of the result can be compared
  // step by step.
  std::vector<Event> Of(TScrollCode Code) const {
    std::vector<Event> r;
    for (const Event& e : Scrolls)
      if (e.Code == Code) r.push_back(e);
    return r;
  }
  // Joins the events into one line such as "PageDown@10 Bottom@100", used both as an expected
  // value and as the text of a failure.
  std::string Codes() const {
    std::string s;
    for (const Event& e : Scrolls) s += (s.empty() ? "" : " ") + scrollCodeName(e.Code) + "@" + std::to_string(e.Position);
    return s;
  }
};

Integer arrowLength() { return cxGetScrollBarSize().cy; }

class ScrollBarTest : public GuiTest {
protected:
  // A test that stops at a failed ASSERT may leave the left button down. Lifting it and pumping
  // messages before the base class cleans up keeps the held button from reaching the next test.
  void TearDown() override {
    sendMouseInput(MOUSEEVENTF_LEFTUP);
    pumpFor(20);
    GuiTest::TearDown();
  }
  // Freed at the end of the test unless AOwned is false.
  TForm* newForm(bool AOwned = true) {
    // With AOwned false the caller has to free the form itself, as the loop over the ways to end a
    // press does.
    TForm* form = New<TForm>(nullptr, 0);
    if (AOwned) own(form);
    form->SetBounds(100, 100, 420, 260);
    return form;
  }
  // A horizontal bar whose track (between the arrows) is ATrack pixels long.
  TcxScrollBar* newBar(TForm* Form, Integer ATrack = 100, TScrollBarKind AKind = sbHorizontal) {
    TcxScrollBar* bar = New<TcxScrollBar>(Form);
    bar->SetParent(Form);
    bar->LookAndFeel()->SetKind(lfStandard);
    bar->SetKind(AKind);
    // The two arrows are added to the wanted track, so tests can reckon in track pixels whatever
    // the system's scroll bar size. With 17-pixel arrows, a track of 100 makes a bar 134 pixels
    // long.
    Integer length = ATrack + 2 * (AKind == sbHorizontal ? arrowLength() : cxGetScrollBarSize().cx);
    if (AKind == sbHorizontal)
      bar->SetBounds(20, 20, length, cxGetScrollBarSize().cy);
    else
      bar->SetBounds(20, 20, cxGetScrollBarSize().cx, length);
    // The handlers are attached last, so setting up the bar records nothing. Bars made in the same
    // test all report to the one events member.
    bar->SetOnScroll(TScrollEvent(&events, &TBarEvents::Scroll));
    bar->SetOnChange(TNotifyEvent(&events, &TBarEvents::Change));
    return bar;
  }
  // Leaves the button down, so release() has to follow. The 30 ms of pumping is far below the 400
  // ms before the auto-repeat starts, so normally only the step of the press itself has happened
  // on return.
  void press(TcxScrollBar* Bar, const TPoint& P) {
    moveMouseTo(Bar->ClientToScreen(P));
    sendMouseInput(MOUSEEVENTF_LEFTDOWN);
    pumpUntilInputTaken();
    pumpFor(30);
  }
  void moveTo(TcxScrollBar* Bar, const TPoint& P) { moveMouseTo(Bar->ClientToScreen(P)); }
  void release() {
    sendMouseInput(MOUSEEVENTF_LEFTUP);
    pumpUntilInputTaken();
    pumpFor(40);
  }
  TBarEvents events;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Range, position and page.

TEST_F(ScrollBarTest, RangeSettersRefuseAMaxBelowMinOrPageAndKeepTheValues) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form);
  bar->SetScrollParams(0, 100, 40, 10);
  struct Case {
    const char* What;
    std::function<void()> Set;
  };
  // Each call breaks one rule against the valid 0..100 with page 10. In the last one Max 20 lies
  // below both Min 50 and the page of 30.
  const Case cases[] = {
      {"Max below PageSize", [&] { bar->SetMax(5); }},
      {"PageSize above Max", [&] { bar->SetPageSize(101); }},
      {"Min above Max", [&] { bar->SetMin(101); }},
      {"all at once", [&] { bar->SetScrollParams(50, 20, 30, 0); }},
  };
  for (const Case& c : cases) {
    try {
      c.Set();
      ADD_FAILURE() << c.What << ": no error";
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), "Scrollbar property out of range") << c.What;
    }
    // All four values are read after every refusal, because a setter that stored some of them
    // before raising the error would leave the bar half changed.
    EXPECT_EQ(bar->Min(), 0) << c.What;
    EXPECT_EQ(bar->Max(), 100) << c.What;
    EXPECT_EQ(bar->Position(), 40) << c.What;
    EXPECT_EQ(bar->PageSize(), 10) << c.What;
  }
  EXPECT_EQ(events.Changes, 1) << "only the first, valid call changed the position";
}

TEST_F(ScrollBarTest, PositionIsClampedIntoTheRangeAndOnlyAChangedPositionNotifies) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form);
  // A new bar runs from 0 to 100 and stands at 0, so 150 moves it to 100 and -5 moves it back to
  // 0: two changes.
  bar->SetPosition(150);
  EXPECT_EQ(bar->Position(), 100);
  bar->SetPosition(-5);
  EXPECT_EQ(bar->Position(), 0);
  EXPECT_EQ(events.Changes, 2);
  bar->SetScrollParams(0, 100, 0, 0);
  EXPECT_EQ(events.Changes, 2) << "the same values change nothing";
  bar->SetMax(50);
  EXPECT_EQ(events.Changes, 2) << "a new range with the same position is no position change";
  EXPECT_TRUE(events.Scrolls.empty()) << "setting values by code raises no OnScroll";
}

TEST_F(ScrollBarTest, APositionChangeByCodeEnablesADisabledBar) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form);
  bar->SetEnabled(false);
  // The page changes here but the position stays 0, which shows that the move to 30 below is what
  // enables the bar, not the call as such.
  bar->SetScrollParams(0, 100, 0, 20);
  EXPECT_FALSE(bar->Enabled()) << "without a position change the bar stays disabled";
  bar->SetScrollParams(0, 100, 30, 20);
  EXPECT_TRUE(bar->Enabled());
  EXPECT_EQ(events.Changes, 1);
}

// ---------------------------------------------------------------------------------------
// Layout.

TEST_F(ScrollBarTest, ThumbWithAPageIsProportionalAndStaysWithinTheTrack) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 100);
  const Integer a = arrowLength();
  EXPECT_EQ(rectText(bar->LineUpRect()), rectText(TRect{0, 0, a, bar->Height()}));
  EXPECT_EQ(rectText(bar->LineDownRect()), rectText(TRect{a + 100, 0, 2 * a + 100, bar->Height()}));
  // Range 0..99 with a page of 25 on a 100-pixel track: a 25-pixel thumb with 75 positions
  // to move over, one pixel each.
  struct Case {
    Integer Position;
    Integer ThumbStart;  // from the track's start
  };
  const Case cases[] = {{0, 0}, {30, 30}, {75, 75}, {99, 75}};
  for (const Case& c : cases) {
    // Position 99 lies beyond the last place the thumb can take: with a page of 25 that is 99 - 25
    // + 1 = 75, so both positions draw the same thumb.
    bar->SetScrollParams(0, 99, c.Position, 25);
    TRect thumb = bar->ThumbnailRect();
    EXPECT_EQ(thumb.left - a, c.ThumbStart) << "position " << c.Position;
    EXPECT_EQ(thumb.right - thumb.left, 25) << "position " << c.Position;
    // The page areas fill whatever lies between the arrows and the thumb. At either end of the
    // range one of them is empty, with equal left and right edges.
    EXPECT_EQ(rectText(bar->PageUpRect()), rectText(TRect{a, 0, thumb.left, bar->Height()}));
    EXPECT_EQ(rectText(bar->PageDownRect()), rectText(TRect{thumb.right, 0, a + 100, bar->Height()}));
  }
  // In proportion, 10 of 1000 positions on 100 pixels would leave a thumb one pixel long, so the
  // minimum length of 8 takes over.
  bar->SetScrollParams(0, 999, 0, 10);
  EXPECT_EQ(bar->ThumbnailRect().right - bar->ThumbnailRect().left, bar->ThumbnailMinSize())
      << "a small page gets the shortest thumb";
  EXPECT_EQ(bar->ThumbnailMinSize(), 8);
}

TEST_F(ScrollBarTest, VerticalBarLaysItsPartsOutDownwards) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 100, sbVertical);
  const Integer a = cxGetScrollBarSize().cx;
  // Position 50 of the 75 the thumb can move over puts it at pixels 50 to 75 of the track. The hit
  // tests below take one point in each part behind the first arrow, and one just outside the bar.
  bar->SetScrollParams(0, 99, 50, 25);
  EXPECT_EQ(rectText(bar->LineUpRect()), rectText(TRect{0, 0, bar->Width(), a}));
  EXPECT_EQ(rectText(bar->LineDownRect()), rectText(TRect{0, a + 100, bar->Width(), 2 * a + 100}));
  EXPECT_EQ(rectText(bar->ThumbnailRect()), rectText(TRect{0, a + 50, bar->Width(), a + 75}));
  EXPECT_EQ(bar->HitTest(TPoint{2, a + 10}), sbpPageUp);
  EXPECT_EQ(bar->HitTest(TPoint{2, a + 60}), sbpThumbnail);
  EXPECT_EQ(bar->HitTest(TPoint{2, a + 90}), sbpPageDown);
  EXPECT_EQ(bar->HitTest(TPoint{2, a + 101}), sbpLineDown);
  EXPECT_EQ(bar->HitTest(TPoint{2, -1}), sbpNone);
}

TEST_F(ScrollBarTest, ThumbWithoutAPageHasTheSystemLengthAndSpansTheTrackEnds) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 100);
  const Integer a = arrowLength();
  const Integer thumbLength = GetSystemMetrics(SM_CXHTHUMB);
  bar->SetScrollParams(0, 100, 0, 0);
  EXPECT_EQ(bar->ThumbnailRect().left, a);
  EXPECT_EQ(bar->ThumbnailRect().right - bar->ThumbnailRect().left, thumbLength);
  bar->SetPosition(100);
  EXPECT_EQ(bar->ThumbnailRect().right, a + 100) << "the last position puts the thumb at the track's end";
  bar->SetPosition(50);
  Integer middle = (bar->ThumbnailRect().left + bar->ThumbnailRect().right) / 2;
  // With a thumb of length L the free way is 100 - L, so position 50 starts it at (100 - L) / 2
  // and its centre falls on 50. One pixel is allowed for rounding.
  EXPECT_NEAR(middle, a + 50, 1) << "the middle position centres the thumb";
  // Max - Min is 2^32 - 1 here, which does not fit a 32-bit Integer. A layout that subtracted in
  // that type would overflow and misplace the thumb.
  bar->SetScrollParams(INT32_MIN, INT32_MAX, 0, 0);
  middle = (bar->ThumbnailRect().left + bar->ThumbnailRect().right) / 2;
  EXPECT_NEAR(middle, a + 50, 1) << "the whole Integer range: 0 lies in the middle";
  bar->SetPosition(INT32_MAX);
  EXPECT_EQ(bar->ThumbnailRect().right, a + 100);
}

TEST_F(ScrollBarTest, ABarWithoutRoomOrRangeHasNoThumb) {
  TForm* form = newForm();
  TcxScrollBar* shortBar = newBar(form);
  const Integer a = arrowLength();
  // The bar is too short for two full arrows. With a = 17 it is 21 pixels wide: the arrows take
  // 0..10 and 11..21, and the odd pixel between them belongs to neither.
  shortBar->SetBounds(20, 60, a + 4, shortBar->Height());
  EXPECT_EQ(shortBar->LineUpRect().right, (a + 4) / 2) << "two arrows of half the bar";
  EXPECT_EQ(shortBar->LineDownRect().left, (a + 4) - (a + 4) / 2);
  EXPECT_EQ(rectText(shortBar->ThumbnailRect()), rectText(TRect{0, 0, 0, 0}));
  // The right edge of a rectangle is exclusive, so this is the last pixel that still belongs to
  // the first arrow.
  EXPECT_EQ(shortBar->HitTest(TPoint{(a + 4) / 2 - 1, 2}), sbpLineUp);

  TcxScrollBar* flat = newBar(form);
  flat->SetScrollParams(5, 5, 5, 1);
  EXPECT_EQ(rectText(flat->ThumbnailRect()), rectText(TRect{0, 0, 0, 0})) << "Max = Min with a page";

  TcxScrollBar* disabled = newBar(form);
  // Disabling takes away the page areas as well as the thumb, so the middle of the bar hits no
  // part at all.
  disabled->SetEnabled(false);
  EXPECT_EQ(rectText(disabled->ThumbnailRect()), rectText(TRect{0, 0, 0, 0}));
  EXPECT_EQ(rectText(disabled->PageUpRect()), rectText(TRect{0, 0, 0, 0}));
  EXPECT_EQ(disabled->HitTest(guitest::centreOf(TRect{0, 0, disabled->Width(), disabled->Height()})), sbpNone);
}

TEST_F(ScrollBarTest, APageCoveringARangeWithAPositiveMinimumKeepsTheThumbInTheTrack) {
  // Min 1, Max 10, page 10 passes the range check although the page covers all ten
  // positions: the thumb fills the track and stands for Min.
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 100);
  const Integer a = arrowLength();
  bar->SetScrollParams(1, 10, 1, 10);
  EXPECT_EQ(bar->ThumbnailRect().left, a);
  EXPECT_EQ(bar->ThumbnailRect().right, a + 100);
  EXPECT_EQ(bar->PositionFromThumb(), 1);
  // The page is checked against Max, not against the number of positions, so 8 is accepted for
  // 5..10. The thumb then has no way to move and reads back as Min, although the position was set
  // to 7.
  bar->SetScrollParams(5, 10, 7, 8);  // page larger than the six positions
  EXPECT_GE(bar->ThumbnailRect().left, a);
  EXPECT_LE(bar->ThumbnailRect().right, a + 100);
  EXPECT_EQ(bar->PositionFromThumb(), 5);
}

TEST_F(ScrollBarTest, KindChangeKeepsTheSizeAndLaysThePartsOutAgain) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 100);
  Integer w = bar->Width(), h = bar->Height();
  // The bar keeps its wide, low shape, so its height is now its length. That is too short for two
  // full arrows, and each gets half of it.
  bar->SetKind(sbVertical);
  EXPECT_EQ(bar->Width(), w);
  EXPECT_EQ(bar->Height(), h);
  EXPECT_EQ(rectText(bar->LineUpRect()), rectText(TRect{0, 0, w, std::min<Integer>(cxGetScrollBarSize().cx, h / 2)}));
}

// ---------------------------------------------------------------------------------------
// Scrolling by code.

TEST_F(ScrollBarTest, ScrollCodesMoveByTheStepsAndOnlyTrackingSkipsOnChange) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form);
  bar->SetScrollParams(0, 100, 50, 0);
  bar->SetSmallChange(3);
  bar->SetLargeChange(20);
  // Moving from 0 to 50 above already raised one OnChange, which must not count among the moves
  // below.
  events.Changes = 0;
  struct Case {
    TScrollCode Code;
    Integer Expected;
  };
  // The cases build on each other, as each starts where the one before ended: 50, 47, 50, 30, 50,
  // 0, 0, 100, 100, 100. The position differs from the one before six times. Reordering or adding
  // a case shifts the values after it.
  const Case cases[] = {{scLineUp, 47},  {scLineDown, 50}, {scPageUp, 30},  {scPageDown, 50},
                        {scTop, 0},      {scLineUp, 0},    {scBottom, 100}, {scPageDown, 100},
                        {scPosition, 100}};
  for (const Case& c : cases) {
    bar->DoScroll(c.Code);
    EXPECT_EQ(bar->Position(), c.Expected) << scrollCodeName(c.Code);
    EXPECT_EQ(events.Scrolls.back().Position, c.Expected) << "OnScroll sees the clamped position for " << scrollCodeName(c.Code);
  }
  EXPECT_EQ(events.Changes, 6) << "one change per move (the clamped steps and scPosition move nothing)";

  // From here the handler replaces the position the bar proposes, so the code passed to DoScroll
  // no longer decides where the bar goes, only whether OnChange follows.
  events.ForcedPosition = 42;
  events.Changes = 0;
  bar->DoScroll(scTrack);
  EXPECT_EQ(bar->Position(), 42) << "OnScroll decides the new position";
  EXPECT_EQ(events.Changes, 0) << "tracking stores the position without Change";
  events.ForcedPosition = 500;
  bar->DoScroll(scLineDown);
  EXPECT_EQ(bar->Position(), 100) << "what OnScroll answers is clamped into the range";
  EXPECT_EQ(events.Changes, 1);
}

TEST_F(ScrollBarTest, ReflectedScrollNotificationsScrollTheBar) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form);
  bar->SetLargeChange(10);
  // The bar answers CN_HSCROLL and CN_VSCROLL alike, whatever its own direction: the vertical
  // message below moves this horizontal bar too.
  bar->Perform(CN_HSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(bar->Position(), 10);
  bar->Perform(CN_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(bar->Position(), 100);
  bar->Perform(CN_HSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(bar->Position(), 99);
  EXPECT_EQ(events.Codes(), "PageDown@10 Bottom@100 LineUp@99");
}

// ---------------------------------------------------------------------------------------
// The mouse: arrows and page areas.

TEST_F(ScrollBarTest, HoldingAnArrowScrollsAtThePressThenAfter400MsThenEvery60Ms) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 200);
  // A range of 1000 in steps of 1 leaves room for the whole test. If the bar reached its end, the
  // position would no longer equal the number of steps.
  bar->SetScrollParams(0, 1000, 0, 0);
  showAndActivate(form);
  TPoint arrow = guitest::centreOf(bar->LineDownRect());
  size_t atPress = 0;
  {
    // Counts the steps right after the bar has handled the button message. Counting after press()
    // returns could include a timer step on a slow machine.
    TObjectPtr<AfterMessage> pressed(
        new AfterMessage(bar, WM_LBUTTONDOWN, [&] { atPress = events.Of(scLineDown).size(); }));
    press(bar, arrow);
    ASSERT_TRUE(pressed->Seen());
  }
  EXPECT_EQ(atPress, 1u) << "one step at the press";
  EXPECT_EQ(bar->State(), sbpLineDown);
  ASSERT_TRUE(pumpUntil([&] { return events.Of(scLineDown).size() >= 5; })) << "the repeat started";
  // A copy, so steps that come later do not disturb the check. Measured from the press, step 1 may
  // come no earlier than 390 ms, step 2 no earlier than 450 ms and step 3 no earlier than 510 ms.
  std::vector<TBarEvents::Event> steps = events.Of(scLineDown);
  // A busy machine makes the timer late, never early: each step's time is checked against the
  // earliest it may come (a few milliseconds of the clock's grain allowed).
  // The first step comes before the timer starts.
  for (size_t k = 1; k < steps.size(); ++k)
    EXPECT_GE(steps[k].Time - steps[0].Time, 400u + 60u * (k - 1) - 10u)
        << "step " << k << " came too soon: nothing before 400 ms, then a step each 60 ms at most";
  // Eight more steps come before a 2 s timer of this thread runs out: a step each 60 ms, not
  // each 400 ms.
  const size_t counted = events.Of(scLineDown).size();
  // Eight steps of 60 ms need about 480 ms and fit easily into the 2 seconds; at 400 ms each they
  // would need 3200 ms and fail.
  EXPECT_TRUE(pumpUntilBeforeTimer([&] { return events.Of(scLineDown).size() >= counted + 8; }, 2000))
      << "after the first pause, a step every 60 ms";
  EXPECT_EQ(bar->Position(), static_cast<Integer>(events.Of(scLineDown).size()));

  // Off the arrow the repeat pauses; back on it, it goes on.
  moveTo(bar, guitest::centreOf(bar->PageUpRect()));
  size_t paused = events.Of(scLineDown).size();
  // 300 ms is five repeat intervals, enough for a repeat that had not paused to show itself.
  pumpFor(300);
  EXPECT_EQ(events.Of(scLineDown).size(), paused) << "no repeat while the mouse is off the pressed arrow";
  EXPECT_EQ(bar->State(), sbpLineDown) << "the arrow is still the pressed part";
  moveTo(bar, arrow);
  EXPECT_TRUE(pumpUntil([&] { return events.Of(scLineDown).size() > paused + 2; }))
      << "back on the arrow the repeat resumes";

  release();
  EXPECT_EQ(bar->State(), sbpNone);
  EXPECT_EQ(events.Scrolls.back().Code, scEndScroll) << events.Codes();
  size_t afterRelease = events.Scrolls.size();
  pumpFor(200);
  EXPECT_EQ(events.Scrolls.size(), afterRelease) << "the repeat stopped with the release";
}

TEST_F(ScrollBarTest, HoldingAPageAreaPagesUntilTheThumbReachesTheMouse) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 200);
  // The thumb is 200 * 10 / 100 = 20 pixels long, and its 90 positions share the other 180 pixels,
  // 2 pixels each. A large change of 10 therefore moves it by exactly its own length.
  bar->SetScrollParams(0, 99, 0, 10);
  bar->SetLargeChange(10);
  showAndActivate(form);
  const Integer a = arrowLength();
  TPoint target{a + 120, bar->Height() / 2};
  ASSERT_EQ(bar->HitTest(target), sbpPageDown);
  press(bar, target);
  EXPECT_EQ(bar->Position(), 10) << "one page at the press";
  // Each page moves the thumb 20 pixels; it stops once the thumb lies under the mouse.
  TRect thumb;
  EXPECT_TRUE(pumpUntil(
      [&] {
        thumb = bar->ThumbnailRect();
        // PtInRect leaves out the right edge. At position 50 the thumb covers 100..120 of the
        // track and misses the mouse at 120; at position 60 it covers 120..140 and the paging
        // ends.
        return PtInRect(&thumb, target) != FALSE;
      }))
      << "thumb " << rectText(thumb);
  Integer stopped = bar->Position();
  // The bounds only demand that paging went on after the press and stopped before the end of the
  // range, so a different rounding of the layout does not break the test.
  EXPECT_GT(stopped, 10);
  EXPECT_LT(stopped, 89);
  pumpFor(300);
  EXPECT_EQ(bar->Position(), stopped) << "no more pages once the thumb is under the mouse";
  release();
  EXPECT_EQ(bar->State(), sbpNone);
}

TEST_F(ScrollBarTest, APressedArrowLooksPressedOnlyWhileTheMouseIsOnIt) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 200);
  bar->SetScrollParams(0, 1000, 500, 0);
  showAndActivate(form);
  TBitmap shot;
  captureClient(bar, shot);
  TRect arrow = bar->LineUpRect();
  // Two opposite corners tell the looks apart: a raised arrow has a light and a dark edge, a
  // pressed one has the same shadow colour at both.
  EXPECT_EQ(pixelAt(shot, arrow.left, arrow.top), rgbOfColor(clBtnFace)) << "a raised arrow";
  EXPECT_EQ(pixelAt(shot, arrow.right - 1, arrow.bottom - 1), rgbOfColor(cl3DDkShadow));

  press(bar, guitest::centreOf(arrow));
  captureClient(bar, shot);
  EXPECT_EQ(pixelAt(shot, arrow.left, arrow.top), rgbOfColor(clBtnShadow)) << "a pressed arrow";
  EXPECT_EQ(pixelAt(shot, arrow.right - 1, arrow.bottom - 1), rgbOfColor(clBtnShadow));
  // Five pixels past the arrow lies the page area. The button is still held, so the arrow stays
  // the pressed part and only its look changes.
  moveTo(bar, TPoint{arrow.right + 5, arrow.bottom / 2});
  pumpFor(30);
  captureClient(bar, shot);
  EXPECT_EQ(pixelAt(shot, arrow.left, arrow.top), rgbOfColor(clBtnFace)) << "off the arrow it looks raised";
  release();
}

TEST_F(ScrollBarTest, CancelModeDisablingHidingAndALostCaptureEndAPress) {
  struct Case {
    const char* What;
    std::function<void(TcxScrollBar*)> End;
  };
  // Each way of ending gets the bar as an argument because every case runs on its own form and
  // bar.
  const Case cases[] = {
      {"cancel mode", [](TcxScrollBar* b) { b->Perform(WM_CANCELMODE, 0, 0); }},
      {"disabled", [](TcxScrollBar* b) { b->SetEnabled(false); }},
      {"hidden", [](TcxScrollBar* b) { b->SetVisible(false); }},
      {"capture lost", [](TcxScrollBar*) { ReleaseCapture(); }},
  };
  for (const Case& c : cases) {
    TForm* form = newForm(false);
    // The recorder is shared by all cases, so what the case before left in it has to go.
    events.Scrolls.clear();
    events.Changes = 0;
    TcxScrollBar* bar = newBar(form, 200);
    bar->SetScrollParams(0, 1000, 0, 0);
    showAndActivate(form);
    press(bar, guitest::centreOf(bar->LineDownRect()));
    ASSERT_EQ(bar->State(), sbpLineDown) << c.What;
    c.End(bar);
    // Longer than the 400 ms before the first repeat, so a timer that survived the end of the
    // press would add a second scLineDown.
    pumpFor(500);
    EXPECT_EQ(bar->State(), sbpNone) << c.What;
    EXPECT_EQ(events.Of(scEndScroll).size(), 1u) << c.What << ": " << events.Codes();
    EXPECT_EQ(events.Of(scLineDown).size(), 1u) << c.What << ": no repeat after the press ended";
    // None of the four endings lifts the real mouse button. It has to go up before the form is
    // freed, or the next case would start with the button already down.
    release();
    form->Free();
    pumpFor(20);
  }
}

// ---------------------------------------------------------------------------------------
// The mouse: the thumb.

TEST_F(ScrollBarTest, DraggingTheThumbTracksThePositionAndReportsItAtTheRelease) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 100);
  // A 100-pixel track and a thumb of the system length: 100 - L pixels for 0..100.
  bar->SetScrollParams(0, 100, 0, 0);
  showAndActivate(form);
  const Integer a = arrowLength();
  // The pixels the thumb can move over. With a thumb of 17 that is 83, and half of it, 41 pixels,
  // stands for position 49, hence the tolerance of 1 below.
  const Integer free = 100 - GetSystemMetrics(SM_CXHTHUMB);
  TPoint grip = guitest::centreOf(bar->ThumbnailRect());
  press(bar, grip);
  EXPECT_EQ(bar->State(), sbpThumbnail);
  // Gripping the thumb reports its unchanged position at once, before any movement.
  EXPECT_EQ(events.Codes(), "Track@0");
  moveTo(bar, TPoint{grip.x + free / 2, grip.y + 20});
  EXPECT_EQ(bar->ThumbnailRect().left, a + free / 2) << "the thumb follows the mouse along the bar";
  EXPECT_NEAR(bar->Position(), 50, 1);
  EXPECT_EQ(events.Scrolls.back().Code, scTrack);
  EXPECT_EQ(events.Changes, 0) << "tracking raises no OnChange";
  // 120 pixels is more than the free way, so the drag runs past the end and has to be held at the
  // last position.
  moveTo(bar, TPoint{grip.x + 120, grip.y});
  EXPECT_EQ(bar->ThumbnailRect().right, a + 100) << "the thumb stops at the track's end";
  EXPECT_EQ(bar->Position(), 100);
  release();
  EXPECT_EQ(bar->State(), sbpNone);
  ASSERT_GE(events.Scrolls.size(), 2u);
  // The release reports twice, first the final position with scPosition and then scEndScroll, so
  // the position is found in the last entry but one.
  EXPECT_EQ(events.Scrolls[events.Scrolls.size() - 2].Code, scPosition) << events.Codes();
  EXPECT_EQ(events.Scrolls[events.Scrolls.size() - 2].Position, 100);
  EXPECT_EQ(events.Scrolls.back().Code, scEndScroll);
}

TEST_F(ScrollBarTest, ThumbDraggedTooFarFromTheBarReturnsToItsStartAndKeepsItAtTheRelease) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 100);
  // More positions than pixels: reading the thumb's place back would round 337 away.
  bar->SetScrollParams(0, 1000, 337, 0);
  showAndActivate(form);
  TPoint grip = guitest::centreOf(bar->ThumbnailRect());
  press(bar, grip);
  moveTo(bar, TPoint{grip.x + 30, grip.y + 100});
  EXPECT_NE(bar->Position(), 337) << "within 136 pixels across the bar the thumb still follows";
  // The distance across the bar decides; the 30 pixels along it are the same as in the move
  // before.
  moveTo(bar, TPoint{grip.x + 30, grip.y + 200});
  EXPECT_EQ(bar->Position(), 337) << "200 pixels away the position of the press comes back";
  EXPECT_EQ(events.Scrolls.back().Code, scTrack);
  EXPECT_EQ(events.Scrolls.back().Position, 337);
  release();
  EXPECT_EQ(bar->Position(), 337) << "releasing there keeps it";

  // A click on the thumb, and a drag that comes back to the press point, keep it too.
  grip = guitest::centreOf(bar->ThumbnailRect());
  press(bar, grip);
  release();
  EXPECT_EQ(bar->Position(), 337) << "a click on the thumb moves nothing";
  press(bar, grip);
  moveTo(bar, TPoint{grip.x + 20, grip.y});
  EXPECT_NE(bar->Position(), 337);
  moveTo(bar, grip);
  EXPECT_EQ(bar->Position(), 337) << "back at the press point the thumb stands for the start";
  release();
  EXPECT_EQ(bar->Position(), 337);
}

TEST_F(ScrollBarTest, UnlimitedTrackingFollowsTheMouseAnywhere) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 100);
  bar->SetScrollParams(0, 100, 0, 0);
  bar->SetUnlimitedTracking(true);
  showAndActivate(form);
  TPoint grip = guitest::centreOf(bar->ThumbnailRect());
  press(bar, grip);
  // The free way is shorter than 100 pixels, so 40 pixels along the bar stand for at least 40
  // positions. A snap back would give 0.
  moveTo(bar, TPoint{grip.x + 40, grip.y + 200});
  EXPECT_GT(bar->Position(), 30) << "200 pixels away the thumb still follows";
  release();
  EXPECT_GT(bar->Position(), 30);
}

// ---------------------------------------------------------------------------------------
// Painting.

TEST_F(ScrollBarTest, StandardPainterDrawsArrowsThumbAndCheckeredPageAreas) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 200);
  bar->SetScrollParams(0, 99, 40, 20);
  TcxScrollBar* disabled = newBar(form, 200);
  // newBar() puts both bars in the same place, so the second is moved down to keep both visible.
  disabled->SetTop(60);
  disabled->SetEnabled(false);
  showAndActivate(form);
  pumpFor(30);
  TBitmap shot;
  captureClient(form, shot);
  savePng(shot, "cxScrollBar_standard");

  // The page pattern alternates between two colours, and which one a given pixel gets depends on
  // its place, so single pixels are checked against both.
  auto isPagePattern = [](uint32_t c) { return c == rgbOfColor(clBtnHighlight) || c == rgbOfColor(clBtnFace); };
  captureClient(bar, shot);
  TRect thumb = bar->ThumbnailRect();
  // The row 2 pixels below the top stays clear of the thumb's horizontal edges, so only its left
  // and right edges are read.
  EXPECT_EQ(pixelAt(shot, thumb.left, thumb.top + 2), rgbOfColor(clBtnFace)) << "the thumb's raised edge";
  EXPECT_EQ(pixelAt(shot, thumb.left + 1, thumb.top + 2), rgbOfColor(clBtnHighlight));
  EXPECT_EQ(pixelAt(shot, thumb.right - 1, thumb.top + 2), rgbOfColor(cl3DDkShadow));
  TPoint page = guitest::centreOf(bar->PageUpRect());
  EXPECT_TRUE(isPagePattern(pixelAt(shot, page.x, page.y))) << hexOf(pixelAt(shot, page.x, page.y));
  EXPECT_NE(pixelAt(shot, page.x, page.y), pixelAt(shot, page.x + 1, page.y)) << "a checkerboard";

  // A disabled bar: page pattern across the whole track, no thumb, inactive arrows.
  captureClient(disabled, shot);
  const Integer a = arrowLength();
  // The odd step of 17 lands on both colours of the checkerboard in turn. The samples run across
  // the full track, where a thumb would interrupt the pattern.
  for (Integer x = a; x < a + 200; x += 17)
    EXPECT_TRUE(isPagePattern(pixelAt(shot, x, disabled->Height() / 2))) << "x " << x;
  TRect arrow = disabled->LineUpRect();
  // Leaves out the 2-pixel frame on each side, so the arrow's edges cannot be taken for its glyph.
  EXPECT_GT(countNot(shot, TRect{arrow.left + 2, arrow.top + 2, arrow.right - 2, arrow.bottom - 2},
                     rgbOfColor(clBtnFace)),
            0)
      << "the arrow glyph is drawn";
  bool blackGlyph = false;
  for (Integer y = arrow.top + 2; y < arrow.bottom - 2; ++y)
    for (Integer x = arrow.left + 2; x < arrow.right - 2; ++x)
      if (pixelAt(shot, x, y) == 0x000000) blackGlyph = true;
  EXPECT_FALSE(blackGlyph) << "a disabled arrow is drawn inactive (grey), not black";
}

TEST_F(ScrollBarTest, PressedPageAreaTakesThePressedPattern) {
  TForm* form = newForm();
  TcxScrollBar* bar = newBar(form, 200);
  bar->SetScrollParams(0, 99, 0, 5);
  // Small pages keep the thumb away from the mouse: it is 10 pixels long and each step moves it
  // about 2 pixels, while the press lies 5 pixels before the far arrow. The page area is therefore
  // still pressed when the picture is taken.
  bar->SetLargeChange(1);
  showAndActivate(form);
  TPoint target{bar->LineDownRect().left - 5, bar->Height() / 2};
  press(bar, target);
  TBitmap shot;
  captureClient(bar, shot);
  uint32_t c = pixelAt(shot, target.x, target.y);
  EXPECT_TRUE(c == rgbOfColor(cl3DDkShadow) || c == 0x000000) << hexOf(c);
  release();
  // After the release the same pixel must be back in the normal pattern, so the pressed look does
  // not outlast the press.
  captureClient(bar, shot);
  c = pixelAt(shot, target.x, target.y);
  EXPECT_TRUE(c == rgbOfColor(clBtnHighlight) || c == rgbOfColor(clBtnFace)) << hexOf(c);
}
