/*
 * Checks a message-driven timer against the real clock: its pace, its stopping and restarting,
 * exceptions from its handler and its stored properties. In the firing tests a recorder is wired
 * to the timer as its handler, and the test then pumps the thread's messages, without which no
 * tick arrives. Each tick adds a time to the recorder, and the tests judge by the number and
 * spacing of those times. The storage test needs no ticks and sends a timer through a stream
 * instead.
 */
#include "platform/gui/ExtCtrlsTimer.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "MenusTestSupport.h"
#include "TestFramework.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/TypInfo.h"

namespace {

// Records when the timer it is wired to fires; may raise from the handler.
class Ticks : public TObject {
public:
  std::vector<DWORD> times;
  TObject* sender = nullptr;
  bool raise = false;
  // The tick is recorded before the exception is thrown, so a raising handler still counts its
  // ticks.
  void Tick(TObject* Sender) {
    times.push_back(GetTickCount());
    sender = Sender;
    if (raise) throw EConvertError("Valor inválido no temporizador");
  }
  // The event keeps a bare pointer to this object. The tests declare the recorder before a local
  // timer, so the timer is destroyed first.
  TNotifyEvent onTimer() { return TNotifyEvent(this, &Ticks::Tick); }
};

}  // namespace

TEST(TimerFiring, FiresAtAboutItsIntervalWhileMessagesArePumped) {
  Ticks ticks;
  // Taken before the timer exists, so the measured delays can only come out longer than the real
  // ones.
  const DWORD start = GetTickCount();
  TTimer timer(nullptr);
  timer.SetInterval(50);
  timer.SetOnTimer(ticks.onTimer());
  // With 50 ms and 20 ms of slack, the first tick may come from 30 ms on and the eighth from 380
  // ms on. The unsigned subtraction stays right even if the tick count wraps round.
  ASSERT_TRUE(pumpMessagesUntil([&] { return ticks.times.size() >= 8; })) << "the timer keeps firing";
  EXPECT_EQ(ticks.sender, &timer);
  // A busy machine makes ticks late or drops them, never brings them early: the k-th tick comes
  // no sooner than k intervals after the start (a few milliseconds of the clock's grain allowed).
  for (size_t k = 0; k < ticks.times.size(); ++k)
    EXPECT_GE(ticks.times[k] - start, 50u * (k + 1) - 20u) << "tick " << k << " came too soon";
}

TEST(TimerFiring, NoTicksWithoutMessagePumping) {
  Ticks ticks;
  TTimer timer(nullptr);
  timer.SetInterval(20);
  timer.SetOnTimer(ticks.onTimer());
  // Sleep blocks the thread without handling messages; 150 ms is time enough for seven intervals
  // of 20 ms.
  Sleep(150);
  EXPECT_TRUE(ticks.times.empty()) << "ticks arrive as messages of the thread";
  EXPECT_TRUE(pumpMessagesUntil([&] { return !ticks.times.empty(); })) << "the tick due comes with the messages";
}

TEST(TimerControl, DisablingStopsAndEnablingRestarts) {
  Ticks ticks;
  TTimer timer(nullptr);
  timer.SetInterval(30);
  timer.SetOnTimer(ticks.onTimer());
  ASSERT_TRUE(pumpMessagesUntil([&] { return ticks.times.size() >= 2; }));
  timer.SetEnabled(false);
  // No messages are pumped between disabling and this count, so a later tick would show up as a
  // difference.
  size_t stopped = ticks.times.size();
  pumpMessagesFor(250);
  EXPECT_EQ(ticks.times.size(), stopped) << "a disabled timer does not fire";

  timer.SetEnabled(true);
  EXPECT_TRUE(pumpMessagesUntil([&] { return ticks.times.size() > stopped; }));
}

TEST(TimerControl, ZeroIntervalOrNoHandlerMeansNoTimer) {
  Ticks ticks;
  TTimer timer(nullptr);
  timer.SetInterval(0);
  timer.SetOnTimer(ticks.onTimer());
  pumpMessagesFor(150);
  EXPECT_TRUE(ticks.times.empty());
  // The handler is still set, so a nonzero interval alone must be enough to start the timer.
  timer.SetInterval(20);
  EXPECT_TRUE(pumpMessagesUntil([&] { return !ticks.times.empty(); }));

  // Freeing a running timer stops it for good.
  auto* freed = new TTimer(nullptr);
  Ticks other;
  freed->SetInterval(10);
  freed->SetOnTimer(other.onTimer());
  // Freed before any message is pumped, so not even a first tick may reach the recorder in the
  // next 100 ms, ten intervals long.
  freed->Free();
  pumpMessagesFor(100);
  EXPECT_TRUE(other.times.empty());
}

TEST(TimerErrors, ExceptionInOnTimerReachesTheApplicationHandler) {
  CaughtExceptions caught;
  Ticks ticks;
  ticks.raise = true;
  TTimer timer(nullptr);
  timer.SetInterval(20);
  timer.SetOnTimer(ticks.onTimer());
  // The second message is the proof: it needs a tick that came after the first exception.
  ASSERT_TRUE(pumpMessagesUntil([&] { return caught.Messages().size() >= 2; }))
      << "the timer keeps running after an exception";
  EXPECT_EQ(caught.Messages()[0], "Valor inválido no temporizador");
  timer.SetEnabled(false);
}

TEST(TimerStorage, PublishedPropertiesAreStoredWhenNotDefault) {
  auto* root = new StreamRoot(nullptr);
  // The root owns the timer, so freeing the root at the end frees it too. The name is what the
  // copy is looked up by.
  auto* timer = new TTimer(root);
  timer->SetName("Timer1");
  std::string text = textFormOf(root);
  EXPECT_EQ(text.find("Interval"), std::string::npos) << "defaults (1000 ms, enabled) are not written:\n" << text;
  EXPECT_EQ(text.find("Enabled"), std::string::npos) << text;

  // Both values now differ from their defaults, so both have to travel through the stream to reach
  // the copy.
  timer->SetInterval(250);
  timer->SetEnabled(false);
  auto* target = new StreamRoot(nullptr);
  copyThroughStream(root, target);
  auto* copy = dynamic_cast<TTimer*>(target->FindComponent("Timer1"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Interval(), 250u);
  EXPECT_FALSE(copy->Enabled());
  root->Free();
  target->Free();
}
