// A control's own scroll bars under real windows: the rules of SetScrollBarInfo, the
// negotiation of which bars show (with the show/hide cycle and pixel-scrolled content),
// the placing of the bars and the size grip, clicks on the bars reaching the control,
// scrolling by direction, the reaction to a changed system scroll-bar size, and the
// middle-button auto-scroll mode with its anchor window, cursors and speed.
#include <functional>
#include <string>
#include <vector>

#include "CxTestHelpers.h"
#include "ScrollTestSupport.h"
#include "cx/foundation/cxControls.h"
#include "platform/gui/GuiTestSupport.h"

using namespace guitest;

namespace {

// A control that scrolls content of a given pixel size, one position per pixel, and
// writes down what reaches it.
class TScrolledControl : public TcxControl {
  RTL_DECLARE_CLASS(TScrolledControl, TcxControl)
public:
  explicit TScrolledControl(TComponent* AOwner) : TcxControl(AOwner) {}
  Integer ContentWidth = 0;
  Integer ContentHeight = 0;
  // HPos and VPos are the positions reported to the bars. Scroll only logs and writes nothing back
  // here, so a test has to set them before the bars are updated.
  Integer HPos = 0;
  Integer VPos = 0;
  // The answer IsPixelScrollBar gives for both kinds of bar.
  bool Pixel = false;
  // Lays the content out for the client area it has on screen (not for the bars being
  // negotiated), like a view that measures itself only when it is resized.
  bool UseScreenClient = false;
  // Replaces the content rules when set.
  std::function<void(TScrolledControl*)> Rules;
  // One call of Scroll as it arrived. Position is the value handed in, and the log keeps the order
  // of arrival across both kinds.
  struct ScrollCall {
    TScrollBarKind Kind;
    TScrollCode Code;
    Integer Position;
    DWORD Time;
    // The timer ticks handed to the control before the scroll: the middle-button mode scrolls
    // on a tick before it hands the tick on, so a scroll on a tick comes on tick Ticks + 1.
    Integer Ticks;
  };
  std::vector<ScrollCall> Scrolls;
  // Counts calls of BoundsChanged. Showing the form can raise it too, so tests that judge it set
  // it to zero right before the action they measure.
  Integer BoundsChanges = 0;
  Integer InitCalls = 0;
  // The timer ticks handed to the control (the middle-button mode's), and each mouse move with
  // the ticks handed on before it (screen points).
  Integer Ticks = 0;
  struct MoveCall {
    TPoint At;
    Integer Ticks;
  };
  std::vector<MoveCall> Moves;
  // The ticks handed on before the first move to ScreenPoint; -1 when none came.
  Integer TicksBeforeMoveTo(const TPoint& ScreenPoint) const {
    // Moves are logged in screen coordinates, so the very point given to sendMouseMove is the one
    // to look up. Both coordinates must match exactly and the earliest match wins.
    for (const MoveCall& m : Moves)
      if (m.At.x == ScreenPoint.x && m.At.y == ScreenPoint.y) return m.Ticks;
    return -1;
  }
  // Logs before passing the message on, so a move is stamped with the ticks counted up to then,
  // and a tick is counted before the inherited handling sees it.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_TIMER) ++Ticks;
    if (Message.Msg == WM_MOUSEMOVE) {
      // The coordinates are signed: a captured mouse left of or above the control gives negative
      // values. A low word of 0xFFEC has to become -20, where plain LOWORD would give 65516 and a
      // wrong screen point.
      const TPoint at{static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam))};
      Moves.push_back({ClientToScreen(at), Ticks});
    }
    TcxControl::WndProc(Message);
  }

  // Rules, when set, replaces the content sizes completely. Otherwise the range is inclusive,
  // hence the -1: content 100 pixels wide is 0..99, and a page of 200 covers it, so no bar is
  // needed. A content size of 0 gives Max -1, below Min, which is not a valid range.
  void InitScrollBarsParameters() override {
    ++InitCalls;
    if (Rules) {
      Rules(this);
      return;
    }
    TRect client = UseScreenClient ? screenClient() : GetClientBounds();
    SetScrollBarInfo(sbHorizontal, 0, ContentWidth - 1, 1, client.right - client.left, HPos, true, true);
    SetScrollBarInfo(sbVertical, 0, ContentHeight - 1, 1, client.bottom - client.top, VPos, true, true);
  }
  bool IsPixelScrollBar(TScrollBarKind) override { return Pixel; }
  // Pos comes by reference and is left as it is, so the log holds what the caller passed and the
  // control accepts that position unchanged.
  void Scroll(TScrollBarKind Kind, TScrollCode Code, Integer& Pos) override {
    Scrolls.push_back({Kind, Code, Pos, GetTickCount(), Ticks});
  }
  void BoundsChanged() override {
    ++BoundsChanges;
    TcxControl::BoundsChanged();
  }
  // Takes the whole client rectangle and cuts off whichever bars are visible at this moment. A 200
  // x 150 control with both bars gives 200 - vw() by 150 - hh(), even while the negotiation is
  // trying a layout without them.
  TRect screenClient() {
    TRect r = ClientRect();
    if (HScrollBar()->Visible()) r.bottom -= HScrollBar()->Height();
    if (VScrollBar()->Visible()) r.right -= VScrollBar()->Width();
    return r;
  }
  // Joins the calls of one kind in order, as in "LineDown@1 EndScroll@1". No calls give an empty
  // string, which is how tests assert that an axis was left alone.
  std::string Calls(TScrollBarKind Kind) const {
    std::string s;
    for (const ScrollCall& c : Scrolls)
      if (c.Kind == Kind) s += (s.empty() ? "" : " ") + scrollCodeName(c.Code) + "@" + std::to_string(c.Position);
    return s;
  }
  // The time window is half open: a call at From counts, one at To does not.
  size_t Count(TScrollBarKind Kind, TScrollCode Code, DWORD From = 0, DWORD To = 0xFFFFFFFF) const {
    size_t n = 0;
    for (const ScrollCall& c : Scrolls)
      if (c.Kind == Kind && c.Code == Code && c.Time >= From && c.Time < To) ++n;
    return n;
  }

protected:
  // A plain white content area. The pixel tests rely on it, both for the content colour and for
  // telling the anchor picture from what lies under it.
  void Paint() override {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(GetClientBounds());
  }
};

// A control that declines scroll bars altogether. Its counter shows whether a scroll request got
// through in spite of that.
class TNoBarsControl : public TcxControl {
  RTL_DECLARE_CLASS(TNoBarsControl, TcxControl)
public:
  explicit TNoBarsControl(TComponent* AOwner) : TcxControl(AOwner) {}
  bool HasScrollBars() override { return false; }
  Integer Scrolls = 0;
  void Scroll(TScrollBarKind, TScrollCode, Integer&) override { ++Scrolls; }
};

// Keeps the buttons of the mouse-down events in order. A click swallowed by the middle-button mode
// leaves no entry, so a log holding just mbMiddle proves the ending click was not delivered.
class TMouseLog : public TObject {
public:
  std::vector<TMouseButton> Downs;
  void MouseDown(TObject*, TMouseButton Button, TShiftState, Integer, Integer) { Downs.push_back(Button); }
};

// Input while a modal loop runs: the test cannot act between that loop's messages, so the
// steps run from a timer, each after its delay; they only send input (no pumping).
class TScript : public TObject {
public:
  // Action runs Delay ms after the step before, and once Ready (when given) holds.
  struct Step {
    // A minimum, counted from when the previous step really ran, so a step held up by its Ready
    // pushes all later ones back.
    DWORD Delay;
    std::function<void()> Action;
    // Asked again on each timer tick once the delay is over, so it may do work such as retrying a
    // screen capture. While it stays false, no later step runs.
    std::function<bool()> Ready = {};
  };
  // The timer has no owner, so the destructor deletes it. It stays disabled until Start, otherwise
  // the delays would run before the test is ready.
  explicit TScript(std::vector<Step> ASteps) : steps(std::move(ASteps)) {
    timer = new TTimer(nullptr);
    timer->SetEnabled(false);
    timer->SetInterval(5);
    timer->SetOnTimer(TNotifyEvent(this, &TScript::tick));
  }
  ~TScript() override { delete timer; }
  // The first step's delay counts from here, not from the construction of the script.
  void Start() {
    last = GetTickCount();
    timer->SetEnabled(true);
  }
  // True from the moment the last action begins. The input it sent may still be waiting in the
  // queue.
  bool Done() const { return next >= steps.size(); }

private:
  // Runs at most one step per timer tick. Even steps with a delay of 0 are therefore separate
  // timer messages, and the modal loop gets its turn between them.
  void tick(TObject*) {
    if (Done()) {
      timer->SetEnabled(false);
      return;
    }
    // Unsigned subtraction, so the elapsed time stays right when GetTickCount wraps around to 0.
    if (GetTickCount() - last < steps[next].Delay) return;
    if (steps[next].Ready && !steps[next].Ready()) return;
    last = GetTickCount();
    // The index has moved on before the action's body runs, so an action that led to another tick
    // could not start the same step twice.
    steps[next++].Action();
  }
  std::vector<Step> steps;
  size_t next = 0;
  DWORD last = 0;
  TTimer* timer = nullptr;
};

}  // namespace

RTL_IMPLEMENT_CLASS(TScrolledControl)
RTL_IMPLEMENT_CLASS(TNoBarsControl)

namespace {

class ControlScrollBarsTest : public GuiTest {
protected:
  // A test that stops early may leave the left button pressed, and the button state belongs to the
  // system, not to the window. The release is sent and dispatched before the base class takes the
  // windows down.
  void TearDown() override {
    sendMouseInput(MOUSEEVENTF_LEFTUP);
    pumpFor(20);
    GuiTest::TearDown();
  }
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(100, 100, 460, 340);
    return form;
  }
  // The look is fixed to lfStandard so that results do not hang on the default one. The control
  // stays without a border, which is why the placing tests count from 0. A second control on the
  // same form starts at the same spot and has to be moved by its test.
  TScrolledControl* newControl(TForm* Form, Integer W = 200, Integer H = 150) {
    TScrolledControl* c = New<TScrolledControl>(Form);
    c->SetParent(Form);
    c->SetBounds(20, 20, W, H);
    c->LookAndFeel()->SetKind(lfStandard);
    return c;
  }
  // Content of the given size, the form shown and the bars settled.
  void showContent(TForm* Form, TScrolledControl* C, Integer AWidth, Integer AHeight) {
    C->ContentWidth = AWidth;
    C->ContentHeight = AHeight;
    showAndActivate(Form);
    // Setting the content fields tells the control nothing, so the negotiation has to be asked
    // for.
    C->UpdateScrollBars();
  }
  // Bar sizes are read at each call, so the expected rectangles follow the system's setting
  // instead of a fixed number.
  static Integer vw() { return cxGetScrollBarSize().cx; }
  static Integer hh() { return cxGetScrollBarSize().cy; }
  // One letter per visible part, a dash for a hidden one: "HVG" is both bars with the grip, "-V-"
  // the vertical bar alone. The control must have scroll bars, since the pointers are used without
  // a check.
  static std::string bars(TcxControl* C) {
    return std::string(C->HScrollBar()->Visible() ? "H" : "-") + (C->VScrollBar()->Visible() ? "V" : "-") +
           (C->SizeGrip()->Visible() ? "G" : "-");
  }
  // Runs the middle-button mode as the user would: the press (and, unless held, the
  // release) of the middle button at APoint, then the script's input, until the mode
  // ended and the script ran out.
  void middleScroll(TcxControl* C, const TPoint& APoint, bool AHoldButton, TScript& AScript) {
    // The cursor has to be in place before the press, because the button input carries no position
    // of its own.
    moveMouseTo(C->ClientToScreen(APoint));
    // Started before the press: once the press is dispatched the mode's own loop runs, and from
    // then on only the script's timer can act for the test.
    AScript.Start();
    sendMouseInput(MOUSEEVENTF_MIDDLEDOWN);
    if (!AHoldButton) sendMouseInput(MOUSEEVENTF_MIDDLEUP);
    // Both conditions are needed. Before the press is dispatched the mode is off as well, so that
    // alone would end the wait at once; a finished script alone says nothing about whether the
    // mode ended.
    EXPECT_TRUE(pumpUntil([&] { return AScript.Done() && !C->IsMiddleButtonScrolling(); }))
        << "the mode did not end";
    // Lets the script's last input, such as the button release after the ending click, be
    // dispatched before the test looks at the results.
    pumpFor(30);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The pending parameters and the visibility they lead to.

TEST_F(ControlScrollBarsTest, ScrollBarInfoShowsValidRangesAndKeepsOrHidesTheOthers) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form);
  showAndActivate(form);
  struct Case {
    const char* What;
    TScrollStyle Style;
    TScrollBarKind Kind;
    Integer Min, Max, Page, Pos;
    bool AllowShow, AllowHide;
    bool Visible, Enabled;
  };
  // A bar is needed when the range holds more positions than the page: 0..299 is 300 positions
  // against a page of 100, while 0..99 is exactly 100 and is covered. -10..5 is 16 positions
  // against 10, so a negative minimum still shows the bar. Without permission to hide, an unneeded
  // bar stays visible but disabled.
  const Case cases[] = {
      {"a valid range", ssBoth, sbVertical, 0, 299, 100, 20, true, true, true, true},
      {"a page that covers the range, may hide", ssBoth, sbVertical, 0, 99, 100, 0, true, true, false, false},
      {"a page that covers the range, may not hide", ssBoth, sbVertical, 0, 99, 100, 0, true, false, true, false},
      {"a position below the minimum", ssBoth, sbVertical, 0, 299, 100, -1, true, true, false, false},
      {"Max below Min, may not hide", ssBoth, sbHorizontal, 10, 5, 1, 10, true, false, true, false},
      {"not allowed to show", ssBoth, sbVertical, 0, 299, 100, 0, false, false, false, false},
      {"a kind the control does not scroll", ssVertical, sbHorizontal, 0, 299, 100, 0, true, false, false, false},
      {"a range with a negative minimum", ssBoth, sbVertical, -10, 5, 10, -10, true, true, true, true},
      {"a page beyond 16 bits", ssBoth, sbVertical, 0, 99999, 40000, 0, true, true, true, true},
  };
  for (const Case& k : cases) {
    c->SetScrollBars(k.Style);
    c->Rules = [&](TScrolledControl* s) {
      s->SetScrollBarInfo(k.Kind, k.Min, k.Max, 3, k.Page, k.Pos, k.AllowShow, k.AllowHide);
      // The other bar is kept out of the way with an empty range and no permission to show, so the
      // client area and the result depend on the bar under test alone.
      s->SetScrollBarInfo(k.Kind == sbVertical ? sbHorizontal : sbVertical, 0, 0, 1, 0, 0, false, true);
    };
    // Invalid ranges, such as Max 5 below Min 10, must lead to a hidden or disabled bar and not to
    // an exception.
    ASSERT_NO_THROW(c->UpdateScrollBars()) << k.What;
    TcxControlScrollBar* bar = k.Kind == sbVertical ? c->VScrollBar() : c->HScrollBar();
    EXPECT_EQ(bar->Visible(), k.Visible) << k.What;
    // The parameters are compared for a visible, enabled bar. For a hidden or disabled one the
    // test expects nothing further of them.
    if (!k.Visible) continue;
    EXPECT_EQ(bar->Enabled(), k.Enabled) << k.What;
    if (!k.Enabled) continue;
    EXPECT_EQ(bar->Min(), k.Min) << k.What;
    EXPECT_EQ(bar->Max(), k.Max) << k.What;
    EXPECT_EQ(bar->PageSize(), k.Page) << k.What;
    EXPECT_EQ(bar->Position(), k.Pos) << k.What;
    EXPECT_EQ(bar->SmallChange(), 3) << k.What;
    EXPECT_EQ(bar->LargeChange(), k.Page) << k.What << ": a page per large step";
    EXPECT_FALSE(rectText(bar->ThumbnailRect()) == rectText(TRect{0, 0, 0, 0})) << k.What << ": a thumb";
  }
}

TEST_F(ControlScrollBarsTest, BarsAndGripArePlacedInsideTheBorderAtTheClientEdges) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form, 200, 150);
  // Twice the control's size each way, so both bars are needed. With 17-pixel bars, for instance,
  // the horizontal one is 0,133 to 183,150, the vertical one 183,0 to 200,133, and the grip fills
  // the 17 x 17 corner between them.
  showContent(form, c, 400, 300);
  EXPECT_EQ(bars(c), "HVG");
  EXPECT_EQ(rectText(c->HScrollBar()->BoundsRect()), rectText(TRect{0, 150 - hh(), 200 - vw(), 150}));
  EXPECT_EQ(rectText(c->VScrollBar()->BoundsRect()), rectText(TRect{200 - vw(), 0, 200, 150 - hh()}));
  EXPECT_EQ(rectText(c->SizeGrip()->BoundsRect()), rectText(TRect{200 - vw(), 150 - hh(), 200, 150}));
  EXPECT_EQ(rectText(c->GetClientBounds()), rectText(TRect{0, 0, 200 - vw(), 150 - hh()}));
  EXPECT_EQ(c->HScrollBar()->PageSize(), 200 - vw()) << "the page is what the client area shows";
  EXPECT_EQ(c->HScrollBar()->Parent(), c);
  EXPECT_TRUE(c->IsInternalControl(c->HScrollBar()));
  EXPECT_TRUE(c->IsInternalControl(c->VScrollBar()));
  EXPECT_TRUE(c->IsInternalControl(c->SizeGrip()));
  EXPECT_FALSE(c->IsInternalControl(form));

  c->SetBorderStyle(cxcbsDefault);
  EXPECT_EQ(rectText(c->VScrollBar()->BoundsRect()), rectText(TRect{198 - vw(), 2, 198, 148 - hh()}))
      << "inside the standard two-pixel border";
  // Back to no border, so the last rectangle can again be counted from the full 200 x 150.
  c->SetBorderStyle(cxcbsNone);

  // A width of 100 fits beside the vertical bar. With the horizontal bar gone, the vertical one
  // runs the full height of 150 and there is no corner for a grip.
  c->ContentWidth = 100;
  c->UpdateScrollBars();
  EXPECT_EQ(bars(c), "-V-") << "one bar, no grip";
  EXPECT_EQ(rectText(c->VScrollBar()->BoundsRect()), rectText(TRect{200 - vw(), 0, 200, 150}));
}

TEST_F(ControlScrollBarsTest, ABarThatNarrowsTheClientAreaCanCallForTheOther) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form, 200, 150);
  showAndActivate(form);
  struct Case {
    Integer Width, Height;
    const char* Bars;
  };
  // With 17-pixel bars, 200 x 150 shrinks to 183 x 133. A width of 195 fits 200 but not 183, so a
  // height of 200 brings both bars; a width of 178 fits either way. A height of 138 likewise fits
  // 150 but not 133, and 128 fits both.
  const Case cases[] = {
      {195, 145, "---"},             // fits the whole area
      {195, 200, "HVG"},             // the vertical bar leaves too little width
      {200 - vw() - 5, 200, "-V-"},  // fits beside the vertical bar
      {400, 150 - hh() + 5, "HVG"},  // the horizontal bar leaves too little height
      {400, 145 - hh(), "H--"},
  };
  // The same control goes through the cases in turn, so each negotiation starts from the bars the
  // previous case left on screen.
  for (const Case& k : cases) {
    c->ContentWidth = k.Width;
    c->ContentHeight = k.Height;
    c->UpdateScrollBars();
    EXPECT_EQ(bars(c), k.Bars) << k.Width << " x " << k.Height;
  }
}

TEST_F(ControlScrollBarsTest, AShowHideCycleEndsWithTheBarShownDisabled) {
  // Content that fits exactly once the vertical bar is gone, measured with the width the
  // bar leaves on screen: shown, the bar is not needed; hidden, it is.
  TForm* form = newForm();
  TScrolledControl* c = newControl(form);
  showAndActivate(form);
  c->Rules = [](TScrolledControl* s) {
    // The answer contradicts the state it is asked in: a hidden bar gets 300 positions for a page
    // of 100 and must show, a shown one gets 100 and could go. No visibility satisfies both.
    bool needed = !s->VScrollBar()->Visible();
    s->SetScrollBarInfo(sbVertical, 0, needed ? 299 : 99, 1, 100, 0, true, true);
    s->SetScrollBarInfo(sbHorizontal, 0, 0, 1, 0, 0, false, true);
  };
  // Drops the changes counted while the form was being shown.
  c->BoundsChanges = 0;
  c->UpdateScrollBars();
  EXPECT_TRUE(c->VScrollBar()->Visible());
  EXPECT_FALSE(c->VScrollBar()->Enabled()) << "the cycle leaves the bar on screen, disabled";
  EXPECT_LE(c->BoundsChanges, 3) << "no flipping on and off";
  // This time the negotiation starts with the bar already visible, the state in which the rule
  // says it is not needed. It must not vanish then.
  c->UpdateScrollBars();
  EXPECT_TRUE(c->VScrollBar()->Visible()) << "and it stays so";
  EXPECT_FALSE(c->VScrollBar()->Enabled());
}

TEST_F(ControlScrollBarsTest, ADescendantWhoseAnswersNeverSettleDoesNotHangTheNegotiation) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form);
  showAndActivate(form);
  Integer calls = 0;
  c->Rules = [&](TScrolledControl* s) {
    // The answer alternates with the number of calls and ignores the bars: 299 on odd calls, 99 on
    // even ones. A negotiation that waits for two equal answers in a row would never end.
    s->SetScrollBarInfo(sbVertical, 0, ++calls % 2 ? 299 : 99, 1, 100, 0, true, true);
    s->SetScrollBarInfo(sbHorizontal, 0, 0, 1, 0, 0, false, true);
  };
  c->UpdateScrollBars();
  EXPECT_LT(calls, 200) << "the negotiation gave up asking";
}

TEST_F(ControlScrollBarsTest, PixelScrolledContentThatFitsWithoutBothBarsShowsNone) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form, 200, 150);
  c->UseScreenClient = true;
  // The layout is measured from the bars on screen, so the test first has to bring both there with
  // content that plainly needs them.
  showContent(form, c, 400, 300);
  ASSERT_EQ(bars(c), "HVG");
  // The sizes below lie between the two areas only if a bar is thicker than ten pixels. With
  // 17-pixel bars the content is 193 x 143: too large for 183 x 133, small enough for 200 x 150.
  ASSERT_GT(vw(), 10);
  ASSERT_GT(hh(), 10);
  // Ten pixels too wide and too high for the area the bars leave, but smaller than the
  // whole area.
  c->ContentWidth = 200 - vw() + 10;
  c->ContentHeight = 150 - hh() + 10;
  c->UpdateScrollBars();
  EXPECT_EQ(bars(c), "HVG") << "content scrolled by items keeps its bars";
  // Nothing but the answer of IsPixelScrollBar changes here, so the different outcome comes from
  // that alone.
  c->Pixel = true;
  c->UpdateScrollBars();
  EXPECT_EQ(bars(c), "---") << "pixel-scrolled content that fits once both bars are gone shows none";
  // With no bars on screen the measured area is the whole 200 x 150. The content fits it, so the
  // result has to hold on a second round.
  c->UpdateScrollBars();
  EXPECT_EQ(bars(c), "---");
}

TEST_F(ControlScrollBarsTest, BarsDrawWithTheControlsLookAndFeel) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form);
  // Set after the control was made, so the bars have to follow a change and not merely take over a
  // starting value.
  c->LookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(c->HScrollBar()->LookAndFeel()->Kind(), lfFlat);
  EXPECT_EQ(c->VScrollBar()->LookAndFeel()->Kind(), lfFlat);
  c->LookAndFeel()->SetKind(lfUltraFlat);
  EXPECT_EQ(c->VScrollBar()->LookAndFeel()->Kind(), lfUltraFlat);
}

TEST_F(ControlScrollBarsTest, ControlWithoutScrollBarsHasNoneAndIgnoresScrollRequests) {
  TForm* form = newForm();
  // The count is compared with a value taken before the control exists, since other controls may
  // be registered already.
  Integer registered = cxGetSettingsController()->ControlCount();
  TNoBarsControl* c = New<TNoBarsControl>(form);
  c->SetParent(form);
  c->SetBounds(10, 10, 100, 100);
  showAndActivate(form);
  EXPECT_EQ(c->HScrollBar(), nullptr);
  EXPECT_EQ(c->SizeGrip(), nullptr);
  EXPECT_EQ(cxGetSettingsController()->ControlCount(), registered) << "not registered for setting changes";
  // Range 0..100 with a page of 10 would show a bar on a control that has them. Here there is no
  // bar object to receive it, and the calls must still go through.
  c->SetScrollBarInfo(sbVertical, 0, 100, 1, 10, 0, true, true);
  c->UpdateScrollBars();
  EXPECT_FALSE(c->IsVScrollBarVisible());
  c->ScrollInDirection(dirDown);
  EXPECT_EQ(c->Scrolls, 0);
  EXPECT_EQ(rectText(c->GetClientBounds()), rectText(c->ClientRect()));
}

// ---------------------------------------------------------------------------------------
// Scrolling.

TEST_F(ControlScrollBarsTest, ClickingABarFocusesTheControlAndScrollsIt) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form);
  TScrolledControl* other = newControl(form);
  other->SetLeft(250);
  showContent(form, c, 100, 600);
  // The focus is parked on the other control, so that the click has a focus change to bring about.
  other->SetFocus();
  pumpFor(20);
  ASSERT_FALSE(c->IsFocused());
  TcxControlScrollBar* bar = c->VScrollBar();
  // The arrow's rectangle is relative to the bar, which is why the click is aimed at the bar and
  // not at the control.
  TRect arrow = bar->LineDownRect();
  clickAt(bar, guitest::centreOf(arrow));
  EXPECT_TRUE(c->IsFocused()) << "a click on the bar focuses its control";
  // The bar starts at 0, and a line is one position: the press reports LineDown with the new
  // position 1, the release EndScroll with the same.
  EXPECT_EQ(c->Calls(sbVertical), "LineDown@1 EndScroll@1");
  EXPECT_EQ(c->Calls(sbHorizontal), "");
}

TEST_F(ControlScrollBarsTest, ScrollInDirectionScrollsOneLineFromTheBarsPosition) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form);
  // Set before the bars are updated, so they stand at 7 and 5 when the scrolling starts.
  c->HPos = 7;
  c->VPos = 5;
  showContent(form, c, 600, 600);
  for (TcxDirection d : {dirNone, dirLeft, dirRight, dirUp, dirDown}) c->ScrollInDirection(d);
  // The position passed is the one the bar stands at, not the one after the step, so both
  // directions report 7. dirNone adds no call.
  EXPECT_EQ(c->Calls(sbHorizontal), "LineUp@7 LineDown@7");
  EXPECT_EQ(c->Calls(sbVertical), "LineUp@5 LineDown@5");
}

// ---------------------------------------------------------------------------------------
// System setting changes.

TEST_F(ControlScrollBarsTest, SettingsControllerWindowLivesWhileControlsAreRegistered) {
  Integer before = cxGetSettingsController()->ControlCount();
  // Not handed to own(), because the test frees the form itself to watch the count fall.
  TForm* form = New<TForm>(nullptr, 0);
  TScrolledControl* a = newControl(form);
  TScrolledControl* b = newControl(form);
  EXPECT_EQ(cxGetSettingsController()->ControlCount(), before + 2);
  EXPECT_TRUE(IsWindow(cxGetSettingsController()->WindowHandle()));
  a->Free();
  EXPECT_EQ(cxGetSettingsController()->ControlCount(), before + 1);
  (void)b;
  // The second control is owned by the form and goes with it, which takes the count back to where
  // it began.
  form->Free();
  EXPECT_EQ(cxGetSettingsController()->ControlCount(), before);
  // The window can be expected to be gone only if no other control was registered when the test
  // began.
  if (before == 0) EXPECT_EQ(cxGetSettingsController()->WindowHandle(), nullptr) << "no window without controls";
}

TEST_F(ControlScrollBarsTest, ANewSystemScrollBarWidthResizesTheBarsOfEveryControlOnce) {
  TForm* form = newForm();
  TScrolledControl* a = newControl(form);
  TScrolledControl* b = newControl(form);
  b->SetLeft(240);
  for (TScrolledControl* c : {a, b}) {
    c->ContentWidth = 100;
    c->ContentHeight = 600;
  }
  showAndActivate(form);
  a->UpdateScrollBars();
  b->UpdateScrollBars();
  // The system announces a change of the non-client metrics (Wine only when the change is
  // also written to the user's settings); the old metrics are put back however the test
  // ends.
  struct Metrics {
    NONCLIENTMETRICSA Saved{};
    Metrics() {
      // The structure's size has to be filled in before the call, as the system uses it to tell
      // which layout the caller has.
      Saved.cbSize = sizeof(Saved);
      SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(Saved), &Saved, 0);
    }
    static bool Set(NONCLIENTMETRICSA& M) {
      return SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof(M), &M, SPIF_SENDCHANGE | SPIF_UPDATEINIFILE);
    }
    // Runs at the end of the inner block, also when the assertion in it leaves the test early.
    ~Metrics() { Set(Saved); }
  };
  Integer oldWidth = GetSystemMetrics(SM_CXVSCROLL);
  Integer newWidth = 0, changesA = 0, changesB = 0, widthA = 0, widthB = 0;
  TRect clientA{0, 0, 0, 0};
  {
    Metrics metrics;
    NONCLIENTMETRICSA wider = metrics.Saved;
    wider.iScrollWidth = metrics.Saved.iScrollWidth + 7;
    // Reset right before the change, so that earlier layouts do not count towards the one
    // expected.
    a->BoundsChanges = b->BoundsChanges = 0;
    ASSERT_TRUE(Metrics::Set(wider));
    pumpFor(200);
    newWidth = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_NE(newWidth, oldWidth) << "the system took the new width";
    // Copied out while the wider bars are in force. Leaving the block restores the old metrics,
    // which lays the controls out again and raises the counters further.
    changesA = a->BoundsChanges;
    changesB = b->BoundsChanges;
    widthA = a->VScrollBar()->Width();
    widthB = b->VScrollBar()->Width();
    clientA = a->GetClientBounds();
  }
  // Gives the controls time to take in the restored metrics before the old width is checked at the
  // end.
  pumpFor(200);

  EXPECT_EQ(widthA, newWidth);
  EXPECT_EQ(widthB, newWidth);
  EXPECT_EQ(changesA, 1) << "one re-layout per control";
  EXPECT_EQ(changesB, 1);
  EXPECT_EQ(clientA.right, 200 - newWidth) << "the client area follows the new width";
  EXPECT_EQ(a->VScrollBar()->Width(), oldWidth) << "and back";
}

// ---------------------------------------------------------------------------------------
// Middle-button auto-scrolling.

TEST(MiddleButtonScroll, DirectionAndSpeedFollowTheMouseOutsideTheNeutralZone) {
  // The expected speeds fit 1 plus a fifth of the pixels beyond the zone's 14, capped at 12. 33
  // pixels out gives 1 + 19 / 5 = 4, 68 gives 1 + 54 / 5 = 11, and 69 gives 1 + 55 / 5 = 12, as
  // does any larger distance.
  struct Case {
    bool H, V;
    TPoint P;
    TcxDirection Direction;
    Integer Speed;
  };
  // Anchor (500, 400), a 29-pixel picture: the neutral zone is 486..514 on both axes.
  const Case cases[] = {
      {true, true, {510, 410}, dirNone, 0},     {true, true, {514, 386}, dirNone, 0},
      {true, true, {515, 400}, dirRight, 1},    {true, true, {485, 400}, dirLeft, 1},
      {true, true, {500, 433}, dirDown, 4},     {true, true, {500, 468}, dirDown, 11},
      {true, true, {500, 469}, dirDown, 12},    {true, true, {500, 900}, dirDown, 12},
      {true, true, {480, 380}, dirUp, 2},       {true, true, {400, 380}, dirLeft, 12},
      {true, false, {500, 900}, dirNone, 0},    {true, false, {530, 900}, dirRight, 4},
      {true, false, {470, 10}, dirLeft, 4},     {false, true, {900, 400}, dirNone, 0},
      {false, true, {900, 370}, dirUp, 4},      {false, true, {10, 430}, dirDown, 4},
  };
  for (const Case& k : cases) {
    MiddleButtonScrollState state;
    state.Anchor = TPoint{500, 400};
    state.HorzBar = k.H;
    state.VertBar = k.V;
    // With both bars the axis with the larger distance wins: 100 left and 20 up is left. An equal
    // distance goes to the vertical axis, so 20 left and 20 up is up. An axis without a bar is
    // ignored: at (530, 900) with a horizontal bar alone, the 500 pixels down do not count.
    cxMiddleScrollUpdateDirection(state, k.P);
    std::string where = std::string(k.H ? "H" : "-") + (k.V ? "V" : "-") + " at " + std::to_string(k.P.x) + "," +
                        std::to_string(k.P.y);
    EXPECT_EQ(state.Direction, k.Direction) << where;
    EXPECT_EQ(state.Speed, k.Speed) << where;
    EXPECT_EQ(state.Moved, k.Direction != dirNone) << where;
  }
  MiddleButtonScrollState state;
  state.Anchor = TPoint{500, 400};
  state.HorzBar = state.VertBar = true;
  // 60 pixels to the right is outside the zone, and the next call is back on the anchor. Direction
  // follows the mouse back to none, while Moved has to keep what happened before.
  cxMiddleScrollUpdateDirection(state, TPoint{560, 400});
  cxMiddleScrollUpdateDirection(state, TPoint{500, 400});
  EXPECT_EQ(state.Direction, dirNone);
  EXPECT_TRUE(state.Moved) << "once the mouse left the zone, a release ends the mode";
}

TEST(MiddleButtonScroll, NeutralZoneSpansTheScreenAlongAnAxisWithoutABar) {
  const Integer sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  MiddleButtonScrollState state;
  state.Anchor = TPoint{500, 400};
  state.HorzBar = state.VertBar = true;
  // The 29 pixels are centred on the anchor: 500 - 14 = 486, and 486 + 29 = 515. The right and
  // bottom edges are exclusive, so 514 is the last pixel inside.
  EXPECT_EQ(rectText(cxMiddleScrollNeutralZone(state)), rectText(TRect{486, 386, 515, 415}));
  state.VertBar = false;
  EXPECT_EQ(rectText(cxMiddleScrollNeutralZone(state)), rectText(TRect{486, 0, 515, sh}));
  state.VertBar = true;
  state.HorzBar = false;
  EXPECT_EQ(rectText(cxMiddleScrollNeutralZone(state)), rectText(TRect{0, 386, sw, 415}));
}

TEST(MiddleButtonScroll, CursorShowsTheDirectionOrTheScrollableAxes) {
  struct Case {
    bool H, V;
    TcxDirection Direction;
    TCursor Cursor;
  };
  // A direction decides the cursor by itself. Without one, the bars present choose between the
  // full, horizontal and vertical pictures.
  const Case cases[] = {
      {true, true, dirNone, crcxFullScroll},   {true, false, dirNone, crcxHorScroll},
      {false, true, dirNone, crcxVerScroll},   {true, true, dirLeft, crcxLeftScroll},
      {true, true, dirRight, crcxRightScroll}, {true, true, dirUp, crcxUpScroll},
      {true, true, dirDown, crcxDownScroll},
  };
  for (const Case& k : cases) {
    MiddleButtonScrollState state;
    state.HorzBar = k.H;
    state.VertBar = k.V;
    state.Direction = k.Direction;
    EXPECT_EQ(cxMiddleScrollCursor(state), k.Cursor) << k.H << k.V << " direction " << static_cast<int>(k.Direction);
  }
}

TEST_F(ControlScrollBarsTest, MiddleScrollingWithOnlyAHorizontalBarNeverScrollsVertically) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form);
  TMouseLog mouse;
  c->SetOnMouseDown(TMouseEvent(&mouse, &TMouseLog::MouseDown));
  showContent(form, c, 2000, 100);
  ASSERT_EQ(bars(c), "H--");
  TPoint anchor = c->ClientToScreen(TPoint{100, 60});
  // A value the test cannot pass with, so a script step that did not run is not mistaken for "no
  // scrolls".
  size_t whileInZone = 99;
  HWND anchorWindow = nullptr;
  TRect anchorRect{0, 0, 0, 0};
  bool topmost = false;
  TBitmap picture;
  makeFilled(picture, 29, 29, clWhite);
  HCURSOR cursorInZone = nullptr, cursorRight = nullptr;
  // The screen under the anchor window, once the window system shows what was drawn into
  // it: on a loaded machine that comes some time after the window is made.
  auto anchorShown = [&] {
    anchorWindow = cxScrollingAnchorWindow();
    if (!anchorWindow) return false;
    GetWindowRect(anchorWindow, &anchorRect);
    HDC screen = GetDC(nullptr);
    BitBlt(picture.Canvas()->Handle(), 0, 0, 29, 29, screen, anchorRect.left, anchorRect.top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    // The control paints white under the anchor window, so the first pixel of another colour shows
    // that the picture has reached the screen.
    for (Integer y = 0; y < 29; ++y)
      for (Integer x = 0; x < 29; ++x)
        if (pixelOf(picture, x, y) != 0xFFFFFFu) return true;
    return false;
  };
  TScript script({
      {100,
       [&] {
         // The step runs once anchorShown has returned true, so the handle is set by then. It must
         // be read now, as the window is gone when the mode ends.
         topmost = (GetWindowLongA(anchorWindow, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
         // 3 pixels sideways is within the zone's 14, and 250 down does not count without a
         // vertical bar.
         sendMouseMove(TPoint{anchor.x + 3, anchor.y + 250});
       },
       anchorShown},
      {400,
       [&] {
         whileInZone = c->Scrolls.size();
         cursorInZone = GetCursor();
         // 100 pixels to the right sets the direction at full speed. The 200 pixels up are the
         // larger distance and would win if there were a vertical bar.
         sendMouseMove(TPoint{anchor.x + 100, anchor.y - 200});
       }},
      // Read once it has been scrolling right for a while, however slow the machine.
      {0, [&] { cursorRight = GetCursor(); }, [&] { return c->Count(sbHorizontal, scLineDown) > 5; }},
      {0, [&] { sendMouseInput(MOUSEEVENTF_LEFTDOWN); }},
      {30, [&] { sendMouseInput(MOUSEEVENTF_LEFTUP); }},
  });
  middleScroll(c, TPoint{100, 60}, false, script);
  EXPECT_FALSE(c->IsMiddleButtonScrolling());
  EXPECT_EQ(whileInZone, 0u) << "far below the anchor is still the neutral zone";
  EXPECT_GT(c->Count(sbHorizontal, scLineDown), 5u) << "to the right it scrolls right";
  EXPECT_EQ(c->Calls(sbVertical), "") << "never vertically";
  EXPECT_EQ(c->Count(sbHorizontal, scLineUp), 0u);
  EXPECT_EQ(cursorInZone, Screen->Cursors(crcxHorScroll));
  EXPECT_EQ(cursorRight, Screen->Cursors(crcxRightScroll));
  // The anchor window: the picture's size, centred on the press, on top.
  ASSERT_NE(anchorWindow, nullptr);
  EXPECT_EQ(anchorRect.right - anchorRect.left, 29);
  EXPECT_EQ(anchorRect.bottom - anchorRect.top, 29);
  // The width is odd, so the division drops a half: an anchor at 500 gives edges 486 and 515, and
  // 1001 / 2 is 500.
  EXPECT_EQ((anchorRect.left + anchorRect.right) / 2, anchor.x);
  EXPECT_EQ((anchorRect.top + anchorRect.bottom) / 2, anchor.y);
  EXPECT_TRUE(topmost);
  savePng(picture, "cxScrollingAnchor_horizontal");
  EXPECT_EQ(pixelOf(picture, 14, 14), 0x000000u) << "the centre mark";
  EXPECT_EQ(pixelOf(picture, 5, 14), 0x000000u) << "the left arrow";
  EXPECT_EQ(pixelOf(picture, 14, 4), 0xFFFFFFu) << "no up arrow without a vertical bar";
  EXPECT_EQ(pixelOf(picture, 14, 0), rgbOfColor(clWindowText)) << "the outline";
  EXPECT_FALSE(IsWindow(anchorWindow)) << "destroyed when the mode ends";
  EXPECT_EQ(cxScrollingAnchorWindow(), nullptr);
  EXPECT_NE(GetCapture(), c->Handle()) << "the capture is released";
  EXPECT_EQ(mouse.Downs, std::vector<TMouseButton>{mbMiddle}) << "the click that ended the mode was not delivered";
}

TEST_F(ControlScrollBarsTest, MiddleClickWithoutMovingKeepsTheModeUntilTheNextClick) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form);
  TMouseLog mouse;
  c->SetOnMouseDown(TMouseEvent(&mouse, &TMouseLog::MouseDown));
  showContent(form, c, 600, 600);
  bool onAfterRelease = false;
  // The button is pressed and released before the first step, without a move in between. The later
  // right click is the input that has to end the mode.
  TScript script({
      {300, [&] { onAfterRelease = c->IsMiddleButtonScrolling(); }},
      {0, [&] { sendMouseInput(MOUSEEVENTF_RIGHTDOWN); }},
      {30, [&] { sendMouseInput(MOUSEEVENTF_RIGHTUP); }},
  });
  middleScroll(c, TPoint{80, 60}, false, script);
  EXPECT_TRUE(onAfterRelease) << "the release without a move leaves the mode on";
  EXPECT_FALSE(c->IsMiddleButtonScrolling()) << "the next click ends it";
  EXPECT_EQ(mouse.Downs, std::vector<TMouseButton>{mbMiddle}) << "that click is not delivered";
  EXPECT_TRUE(c->Scrolls.empty()) << "no scrolling without a direction";
}

TEST_F(ControlScrollBarsTest, MiddleScrollingSpeedGrowsWithTheDistanceAndTheReleaseAfterAMoveEndsIt) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form);
  showContent(form, c, 5000, 5000);
  TPoint anchor = c->ClientToScreen(TPoint{80, 60});
  // The speed is a number of the mode's own timer ticks per step: a busy machine makes the ticks
  // late, never changes how many a step takes. Each phase lasts a number of ticks.
  const TPoint slowAt{anchor.x + 15, anchor.y};   // speed 1: a step every 12 ticks
  const TPoint fastAt{anchor.x + 120, anchor.y};  // speed 12: a step every tick
  // Gives -1 until the move has reached the control, so a step waiting for a number of ticks also
  // waits for the move itself.
  auto ticksSinceMoveTo = [c](const TPoint& At) {
    const Integer before = c->TicksBeforeMoveTo(At);
    return before < 0 ? -1 : c->Ticks - before;
  };
  TScript script({
      {50, [&] { sendMouseMove(slowAt); }},
      {0, [&] { sendMouseMove(fastAt); }, [&] { return ticksSinceMoveTo(slowAt) >= 40; }},
      {0, [&] { sendMouseInput(MOUSEEVENTF_MIDDLEUP); }, [&] { return ticksSinceMoveTo(fastAt) >= 12; }},
  });
  // The button stays down through both phases. The script's release comes after the mouse has left
  // the zone, and that is what makes it end the mode.
  middleScroll(c, TPoint{80, 60}, true, script);
  EXPECT_FALSE(c->IsMiddleButtonScrolling()) << "releasing the button after moving ended the mode";
  const Integer slowFrom = c->TicksBeforeMoveTo(slowAt), fastFrom = c->TicksBeforeMoveTo(fastAt);
  ASSERT_GE(slowFrom, 0) << "the move near the anchor reached the control";
  ASSERT_GT(fastFrom, slowFrom) << "the move far from the anchor reached the control";
  // The tick of each step, by the phase it came in.
  std::vector<Integer> slow, fast;
  for (const TScrolledControl::ScrollCall& call : c->Scrolls) {
    ASSERT_EQ(call.Kind, sbHorizontal) << "only to the right";
    ASSERT_EQ(call.Code, scLineDown) << "only to the right";
    // A scroll comes before its tick is counted, so the tick it belongs to is one more than the
    // number logged.
    const Integer tick = call.Ticks + 1;
    ASSERT_GT(tick, slowFrom) << "no step before a direction";
    (tick <= fastFrom ? slow : fast).push_back(tick);
  }
  // Steps fall on multiples of 12 counted from the first tick, not from the move. For a move after
  // tick 10 and the next after tick 52 that is 52 / 12 - 10 / 12 = 4 steps, at ticks 12, 24, 36
  // and 48.
  EXPECT_EQ(static_cast<Integer>(slow.size()), fastFrom / 12 - slowFrom / 12)
      << "near the anchor, a step every 12 ticks";
  for (Integer tick : slow) EXPECT_EQ(tick % 12, 0) << "tick " << tick;
  // Each tick after the far move brings one step, up to the last tick the control saw. The script
  // waited for 12 of them before the release.
  EXPECT_EQ(static_cast<Integer>(fast.size()), c->Ticks - fastFrom) << "far from the anchor, a step every tick";
  EXPECT_GE(fast.size(), 12u);
}

TEST_F(ControlScrollBarsTest, MiddleScrollingEndsOnEscAndNeedsAVisibleBar) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form);
  showContent(form, c, 100, 100);
  ASSERT_EQ(bars(c), "---");
  TMouseLog mouse;
  c->SetOnMouseDown(TMouseEvent(&mouse, &TMouseLog::MouseDown));
  // Content of 100 x 100 fits, so the middle click finds no bar to scroll and must remain an
  // ordinary click.
  clickAt(c, TPoint{120, 100}, mbMiddle);
  EXPECT_FALSE(c->IsMiddleButtonScrolling()) << "no mode without a visible bar";
  EXPECT_EQ(cxScrollingAnchorWindow(), nullptr);

  // The same control now gets a vertical bar, so the bar is what makes the next middle click start
  // the mode.
  c->ContentHeight = 900;
  c->UpdateScrollBars();
  ASSERT_EQ(bars(c), "-V-");
  bool on = false;
  TScript script({
      {200, [&] { on = c->IsMiddleButtonScrolling(); }},
      {0, [&] { sendKeyInput(VK_ESCAPE); }},
  });
  middleScroll(c, TPoint{50, 50}, false, script);
  EXPECT_TRUE(on);
  EXPECT_FALSE(c->IsMiddleButtonScrolling()) << "Esc ends the mode";
}

TEST_F(ControlScrollBarsTest, QuitDuringMiddleScrollingEndsTheModeAndIsPostedAgain) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form);
  showContent(form, c, 900, 900);
  moveMouseTo(c->ClientToScreen(TPoint{50, 50}));
  // The quit is posted first and the mode is then started by a direct call. Going through the
  // mouse would need the test's own pumping, which could take the quit before the mode's loop sees
  // it.
  PostQuitMessage(7);
  c->ScrollByMiddleButton();
  EXPECT_FALSE(c->IsMiddleButtonScrolling());
  EXPECT_EQ(cxScrollingAnchorWindow(), nullptr);
  EXPECT_NE(GetCapture(), c->Handle());
  MSG msg;
  // Taking the message out also keeps the quit from reaching the pumping done when the test is
  // torn down. The exit code 7 shows that the original value was carried over.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is posted again";
  EXPECT_EQ(msg.wParam, 7u);
}

// ---------------------------------------------------------------------------------------
// The look of a control with both bars.

TEST_F(ControlScrollBarsTest, ControlWithBothBarsAndTheGripInTheStandardLook) {
  TForm* form = newForm();
  TScrolledControl* c = newControl(form, 240, 180);
  // A third of the way into the 720 pixels of content, so the thumb stands clear of the left
  // arrow.
  c->HPos = 240;
  c->SetBorderStyle(cxcbsDefault);
  showContent(form, c, 720, 540);
  // The capture reads what has been drawn, so the painting has to be finished first.
  c->Repaint();
  pumpFor(50);
  TBitmap shot;
  captureClient(c, shot);
  savePng(shot, "cxControl_scrollbars_standard");
  TRect grip = c->SizeGrip()->BoundsRect();
  EXPECT_EQ(countNot(shot, grip, rgbOfColor(clBtnFace)), 0) << "the grip is a plain button-face square";
  TRect h = c->HScrollBar()->BoundsRect();
  TRect thumb = c->HScrollBar()->ThumbnailRect();
  // The thumb's rectangle is relative to the bar, so the bar's own left and top are added to reach
  // the pixel in the control's picture.
  EXPECT_EQ(pixelAt(shot, h.left + thumb.left + 1, h.top + 3), rgbOfColor(clBtnHighlight))
      << "the horizontal thumb's raised edge";
  EXPECT_EQ(pixelAt(shot, 0, 60), rgbOfColor(clBtnShadow)) << "the control's border around the bars";
  EXPECT_EQ(pixelAt(shot, 60, 60), 0xFFFFFFu) << "the content";
}

