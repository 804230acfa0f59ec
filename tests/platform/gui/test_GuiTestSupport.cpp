// The timing of the window tests' own helpers holds however late a busy machine runs the test's
// thread: a played step's rest and the steps a test makes from timers are counted on that
// thread's timers, which the system hands out in the order they fall due. Each case holds the
// thread for a while at the worst moment, as a loaded machine does.
#include <windows.h>

#include "GuiTestSupport.h"
#include "TestFramework.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/native/XWindowManager.h"

using namespace guitest;

namespace {

// While it lives, each mouse move Form handles with the left button down starts a short timer of
// the thread (as a bar dragged over a site starts the rest it needs before it docks), and the
// release of the button notes whether that timer had run by then.
class RestWatch : public TObject {
public:
  explicit RestWatch(TControl* Form) : form_(Form), previous_(Form->WindowProc()) {
    current_ = this;
    Form->SetWindowProc(TWndMethod(this, &RestWatch::Proc));
  }
  ~RestWatch() override {
    form_->SetWindowProc(previous_);
    if (timer_) KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  RestWatch(const RestWatch&) = delete;
  RestWatch& operator=(const RestWatch&) = delete;

  static constexpr UINT kRestMs = 21;
  int Rests = 0;
  int Releases = 0;
  bool RestRanBeforeRelease = false;

private:
  void Proc(TMessage& Message) {
    previous_(Message);
    if (Message.Msg == WM_MOUSEMOVE && (Message.WParam & MK_LBUTTON)) {
      if (timer_) KillTimer(nullptr, timer_);
      timer_ = SetTimer(nullptr, 0, kRestMs, restOver);
      restRan_ = false;
    } else if (Message.Msg == WM_LBUTTONUP) {
      ++Releases;
      RestRanBeforeRelease = restRan_;
    }
  }
  static void CALLBACK restOver(HWND, UINT, UINT_PTR Id, DWORD) {
    KillTimer(nullptr, Id);
    if (!current_ || Id != current_->timer_) return;
    current_->timer_ = 0;
    current_->restRan_ = true;
    ++current_->Rests;
  }

  static inline RestWatch* current_ = nullptr;
  TControl* form_;
  TWndMethod previous_;
  UINT_PTR timer_ = 0;
  bool restRan_ = false;
};

class TimingHelpersTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    form = own(TForm::CreateNew(nullptr));
    form->SetBounds(100, 100, 320, 220);
    showAndActivate(form);
  }
  TForm* form = nullptr;
};

// The release is played after a rest longer than the timer the move started; the thread is held
// each time it has taken a step, so that a rest counted on the player's own clock would be over
// before the thread ran again, and the release would then come first (input goes before timers).
TEST_F(TimingHelpersTest, APlayedRestOutlastsAShorterTimerTheStepStartedThoughTheThreadIsHeld) {
  RestWatch watch(form);
  const TPoint from = form->ClientToScreen(TPoint{60, 60}), to = form->ClientToScreen(TPoint{160, 110});
  moveMouseTo(from);
  playInput({{InputStep::Down, from}, {InputStep::Move, to, 0, 3 * RestWatch::kRestMs}, {InputStep::Up, to}},
            [](int) { Sleep(300); });
  ASSERT_EQ(watch.Releases, 1) << "the release reached the form";
  EXPECT_TRUE(watch.RestRanBeforeRelease) << "the release came before the rest the move started had run";
}

// A timer a step starts for longer than the wait before the next step has not run when the
// next step is made, though the thread was held past both between them.
bool laterTimerRan = false;
void CALLBACK noteLaterTimer(HWND, UINT, UINT_PTR Id, DWORD) {
  KillTimer(nullptr, Id);
  laterTimerRan = true;
}

TEST_F(TimingHelpersTest, AStepOnATimerComesBeforeALongerTimerTheStepBeforeStarted) {
  laterTimerRan = false;
  bool ranBeforeStep = true;
  UINT_PTR later = 0;
  actOnTimers({{0,
                [&] {
                  later = SetTimer(nullptr, 0, 400, noteLaterTimer);
                  // Held past both timers, as a busy machine holds the thread.
                  Sleep(700);
                }},
               {200, [&] { ranBeforeStep = laterTimerRan; }}});
  EXPECT_FALSE(ranBeforeStep) << "a timer due after the step's wait ran before the step";
  EXPECT_TRUE(pumpUntil([] { return laterTimerRan; })) << "the longer timer runs after it";
  KillTimer(nullptr, later);
}

// The application's loop skips a look at the queue that comes right after one that found it
// empty. A message posted just then is still handled by the shortest pump, as by any pump that
// ended on a busy machine before the loop looked again.
TEST_F(TimingHelpersTest, AShortPumpHandlesWhatWasPostedRightAfterTheQueueWasFoundEmpty) {
  constexpr UINT kPing = WM_APP + 7;
  for (DWORD ms : {0u, 1u, 5u}) {
    SCOPED_TRACE(ms);
    pumpUntilIdle();  // its last look found the queue empty
    AfterMessage ping(form, kPing, [] {});
    PostMessageA(form->Handle(), kPing, 0, 0);
    pumpFor(ms);
    EXPECT_TRUE(ping.Seen()) << "the posted message was still waiting after the pump";
  }
}

class ClickCount : public TObject {
public:
  int Clicks = 0;
  void Click(TObject*) { ++Clicks; }
};

// A window manager a test starts is ready once the wait for it is over: a user's click given at
// that very moment reaches the button under the pointer. A manager announces itself on the root
// window before its start is over, and one that is still starting (metacity) swallows a click
// given then, which never reaches any window of the program. Each manager is started a few times
// on the same display, as the tests that run one after the other do.
TEST_F(TimingHelpersTest, AClickGivenOnceTheWindowManagerIsFoundManagingReachesTheButton) {
  TButton* button = New<TButton>(form);
  button->SetParent(form);
  button->SetBounds(40, 40, 120, 32);
  TObjectPtr<ClickCount> count(new ClickCount());
  button->SetOnClick(TNotifyEvent(count.get(), &ClickCount::Click));
  for (const char* program : {"metacity", "openbox"})
    for (int start = 1; start <= 3; ++start) {
      SCOPED_TRACE(std::string(program) + ", start " + std::to_string(start));
      showAndActivate(form);
      const int before = count->Clicks;
      xserver::WindowManager desktop(program);
      ASSERT_TRUE(desktop.Started()) << program << " is installed (tools/setup.sh installs it)";
      ASSERT_TRUE(desktop.WaitUntilManaging()) << program << " manages the display";
      const TPoint centre = button->ClientToScreen(centreOf(button));
      clickOnDisplay(centre);
      EXPECT_TRUE(pumpUntil([&] { return count->Clicks > before; })) << "the click reached the button";
    }
}

}  // namespace
