// The main window at rest: the real pointer rests on a control that lights up under it ("Abrir",
// "Gerar Estrato", the condition's memo) and the window's timers are counted while nothing
// happens. The control still tells when the pointer leaves it.
#include "app/UPrincipal.h"
#include "cx/foundation/cxControls.h"
#include "tests/app/MainWindowTestSupport.h"
#include "platform/gui/GuiTestSupport.h"

namespace {

// The timer messages this thread took from its queue while a counter lives.
class TimerCount {
public:
  TimerCount() {
    count_ = 0;
    hook_ = SetWindowsHookExA(WH_GETMESSAGE, &TimerCount::hook, nullptr, GetCurrentThreadId());
  }
  ~TimerCount() { UnhookWindowsHookEx(hook_); }
  TimerCount(const TimerCount&) = delete;
  TimerCount& operator=(const TimerCount&) = delete;
  int Count() const { return count_; }

private:
  static LRESULT CALLBACK hook(int Code, WPARAM Remove, LPARAM Message) {
    if (Code == HC_ACTION && Remove == PM_REMOVE && reinterpret_cast<const MSG*>(Message)->message == WM_TIMER)
      ++count_;
    return CallNextHookEx(nullptr, Code, Remove, Message);
  }
  static inline int count_ = 0;
  HHOOK hook_;
};

class MainWindowIdleTest : public SampleWindowTestBase {};

}  // namespace

// Under a resting pointer the controls that light up keep watching for it to leave, but the
// window rests: over three seconds it takes a few timer messages (the watch's slow checks, a
// hint's), where checking every 10 ms would take hundreds (and took 35-52 in 5 s as measured in
// the program). The pointer moved away is still noticed: the control's watch ends.
TEST_F(MainWindowIdleTest, APointerRestingOnAHotControlLetsTheWindowRest) {
  struct Case {
    const char* Name;
    TWinControl* Control;
    IcxMouseTrackingCaller* Caller;
  };
  const Case cases[] = {
      {"Abrir", form->BtnAbrirBanco, form->BtnAbrirBanco},
      {"Gerar Estrato", form->BtnGerarEstrato, form->BtnGerarEstrato},
      {"the condition", form->clausula, form->clausula->MouseTrackingCaller()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    guitest::moveMouseTo(c.Control->ClientToScreen(guitest::centreOf(c.Control)));
    guitest::moveMouseTo(c.Control->ClientToScreen(TPoint{c.Control->Width() / 2 + 2, c.Control->Height() / 2 + 1}));
    ASSERT_TRUE(guitest::pumpUntil([&] { return cxIsMouseTracking(c.Caller); })) << "the control watches the pointer";
    ASSERT_TRUE(guitest::pumpUntil([&] {
      TMouseTrackingTimer* watch = cxFindMouseTrackingTimer(c.Caller);
      return watch && watch->Resting();
    })) << "the watch settles to its slow checks";
    int ticks = 0;
    {
      TimerCount count;
      guitest::pumpFor(3000);  // the time is what is measured: timer messages in 3 s
      ticks = count.Count();
    }
    EXPECT_TRUE(cxIsMouseTracking(c.Caller)) << "the pointer is still on the control";
    EXPECT_LE(ticks, 12) << "timer messages in 3 s under a resting pointer";
    guitest::moveMouseTo(form->Label1->ClientToScreen(TPoint{3, 3}));
    EXPECT_TRUE(guitest::pumpUntil([&] { return !cxIsMouseTracking(c.Caller); })) << "the pointer's leaving is seen";
  }
}
