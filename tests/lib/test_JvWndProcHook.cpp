// Window procedure hooks: chains of before and after handlers around a control's own
// window procedure, changes to the chains during a dispatch, nesting, and the deferred
// freeing of the chains of a destroyed control.
#include <string>
#include <vector>

#include "TestFramework.h"
#include "lib/JvWndProcHook.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"

namespace {

// Only these two messages are logged, so whatever else the framework sends the control cannot
// disturb the expected logs.
constexpr UINT kPing = WM_USER + 1;
constexpr UINT kPong = WM_USER + 2;

using HookLog = std::vector<std::string>;

// A control that writes every kPing / kPong its own window procedure gets into a log.
class LoggingControl : public TGraphicControl {
  RTL_DECLARE_CLASS(LoggingControl, TGraphicControl)
public:
  explicit LoggingControl(TComponent* AOwner) : TGraphicControl(AOwner) {}
  // Stays null for controls made outside the fixture, which then log nothing. The log is not owned
  // and must outlive the control.
  HookLog* log = nullptr;

protected:
  void WndProc(TMessage& Msg) override {
    if (log && (Msg.Msg == kPing || Msg.Msg == kPong)) log->push_back(Msg.Msg == kPing ? "control" : "control-pong");
    TGraphicControl::WndProc(Msg);
  }
};
RTL_IMPLEMENT_CLASS(LoggingControl)

// One party watching the control: its handler logs its name and does what the test asks.
class Watcher : public TObject {
  RTL_DECLARE_CLASS(Watcher, TObject)
public:
  Watcher(std::string name, HookLog& log) : name_(std::move(name)), log_(log) {}
  // Writes the name before running the action, so messages sent from inside the action appear
  // after it in the log. Other messages return false and pass on untouched. The value of handled
  // is read after the action and decides whether the message goes further.
  bool Handle(TMessage& Msg) {
    if (Msg.Msg != kPing && Msg.Msg != kPong) return false;
    log_.push_back(name_ + (Msg.Msg == kPong ? "-pong" : ""));
    if (action) action(Msg);
    return handled;
  }
  // Builds a new value on each call. Unregistering still finds the earlier entry, because hooks
  // match by object and method, not by identity.
  TJvControlHook Hook() { return TJvControlHook(this, &Watcher::Handle); }

  std::function<void(TMessage&)> action;
  bool handled = false;

private:
  std::string name_;
  HookLog& log_;
};
RTL_IMPLEMENT_CLASS(Watcher)

std::string hookLogText(const HookLog& log) {
  std::string s;
  for (const std::string& e : log) s += (s.empty() ? "" : ",") + e;
  return s;
}

class JvWndProcHookTest : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    control = new LoggingControl(nullptr);
    control->log = &log;
  }
  // Handlers are taken out before the control is deleted, and messages are pumped so that chains
  // waiting for release can go. The watchers are deleted last, because hooks point at them. A test
  // that deletes the control itself must set it to null, or it would be deleted twice here.
  void TearDown() override {
    if (control) {
      for (Watcher* w : watchers) unregisterEverywhere(w);
      delete control;
    }
    guitest::pumpFor(20);
    for (Watcher* w : watchers) delete w;
    GuiTest::TearDown();
  }
  // The watcher belongs to the fixture and lives until TearDown, even when a test unregisters it
  // or deletes the control.
  Watcher* watcher(const std::string& name) {
    watchers.push_back(new Watcher(name, log));
    return watchers.back();
  }
  bool reg(Watcher* w, TJvHookOrder order) { return JvGlobalWndProcHook()->RegisterHandler(control, order, w->Hook()); }
  bool unreg(Watcher* w, TJvHookOrder order) {
    return JvGlobalWndProcHook()->UnregisterHandler(control, order, w->Hook());
  }
  // Results are ignored, because a watcher need not be in either chain.
  void unregisterEverywhere(Watcher* w) {
    for (int i = 0; i < 4; ++i) {
      unreg(w, hoBeforeMsg);
      unreg(w, hoAfterMsg);
    }
  }

  // The control and the watchers write into this one list, so it shows the order across them.
  HookLog log;
  LoggingControl* control = nullptr;
  std::vector<Watcher*> watchers;
};

TEST_F(JvWndProcHookTest, HandlersRunAroundTheControlInRegistrationOrderPerPhase) {
  Watcher* a = watcher("a");
  Watcher* b = watcher("b");
  // The two chains are filled in opposite orders: a then b after the control, b then a before it.
  // A single shared chain could not give the expected log.
  ASSERT_TRUE(reg(a, hoAfterMsg));
  ASSERT_TRUE(reg(b, hoBeforeMsg));
  ASSERT_TRUE(reg(b, hoAfterMsg));
  ASSERT_TRUE(reg(a, hoBeforeMsg));
  control->Perform(kPing, 0, 0);
  EXPECT_EQ("b,a,control,a,b", hookLogText(log));
}

TEST_F(JvWndProcHookTest, BeforeHandlerThatHandlesSuppressesControlAndAfterHandlers) {
  Watcher* a = watcher("a");
  Watcher* after = watcher("after");
  a->handled = true;
  a->action = [](TMessage& m) { m.Result = 42; };
  reg(a, hoBeforeMsg);
  reg(after, hoAfterMsg);
  EXPECT_EQ(42, control->Perform(kPing, 0, 0)) << "the result is what the handler left";
  EXPECT_EQ("a", hookLogText(log));

  log.clear();
  // Without an action the watcher still answers handled but leaves Result alone, so the initial
  // value becomes visible.
  a->action = nullptr;
  EXPECT_EQ(0, control->Perform(kPing, 0, 0)) << "a handled message's result starts at 0";
}

TEST_F(JvWndProcHookTest, HandlerRemovingItselfAndItsSuccessorDuringDispatchDoesNotBreakIt) {
  Watcher* a = watcher("a");
  Watcher* b = watcher("b");
  Watcher* c = watcher("c");
  reg(a, hoBeforeMsg);
  reg(b, hoBeforeMsg);
  reg(c, hoBeforeMsg);
  // Runs while the before chain is being walked and removes both the current entry and the one due
  // next. The walk has to continue with c without touching b.
  a->action = [&](TMessage&) {
    unreg(a, hoBeforeMsg);
    unreg(b, hoBeforeMsg);
  };
  control->Perform(kPing, 0, 0);
  EXPECT_EQ("a,c,control", hookLogText(log)) << "the removed successor must not be called";
  log.clear();
  control->Perform(kPing, 0, 0);
  EXPECT_EQ("c,control", hookLogText(log));
}

TEST_F(JvWndProcHookTest, HandlerAddedByTheLastHandlerOfAPhaseRunsInTheSameDispatch) {
  Watcher* a = watcher("a");
  Watcher* late = watcher("late");
  reg(a, hoAfterMsg);
  a->action = [&](TMessage&) {
    // When a runs, the log holds "control" and "a", so its size is 2 and late is added behind the
    // running handler, where the walk still reaches it. The limit keeps later runs from adding it
    // again.
    if (log.size() < 3) reg(late, hoAfterMsg);
  };
  control->Perform(kPing, 0, 0);
  EXPECT_EQ("control,a,late", hookLogText(log));
}

TEST_F(JvWndProcHookTest, NestedDispatchesKeepTheirOwnCursors) {
  Watcher* a = watcher("a");
  Watcher* b = watcher("b");
  reg(a, hoBeforeMsg);
  reg(b, hoBeforeMsg);
  // a sends the control a second message while the first is being dispatched.
  a->action = [&](TMessage& m) {
    // The check for kPing is needed: a receives the kPong too, and answering that with another
    // would recurse without end.
    if (m.Msg == kPing) control->Perform(kPong, 0, 0);
  };
  control->Perform(kPing, 0, 0);
  // The inner message runs through both handlers and the control before the outer one resumes at
  // b, so the position in the chain must be kept per dispatch.
  EXPECT_EQ("a,a-pong,b-pong,control-pong,b,control", hookLogText(log));
}

TEST_F(JvWndProcHookTest, UnregisteringTheLastHandlerGivesTheControlItsWindowProcBack) {
  // Taken before the first registration, since registering replaces the control's window
  // procedure.
  const TWndMethod original = control->WindowProc();
  Watcher* a = watcher("a");
  reg(a, hoBeforeMsg);
  reg(a, hoAfterMsg);
  EXPECT_FALSE(control->WindowProc() == original) << "registering must hook the control";
  unreg(a, hoBeforeMsg);
  EXPECT_FALSE(control->WindowProc() == original) << "one chain still holds a handler";
  unreg(a, hoAfterMsg);
  EXPECT_TRUE(control->WindowProc() == original);
  control->Perform(kPing, 0, 0);
  EXPECT_EQ("control", hookLogText(log));
}

TEST_F(JvWndProcHookTest, RegistrationRefusesMissingPartsAndUnregistrationReportsHookedControls) {
  Watcher* a = watcher("a");
  TJvWndProcHook* hook = JvGlobalWndProcHook();
  EXPECT_FALSE(hook->RegisterHandler(nullptr, hoBeforeMsg, a->Hook()));
  EXPECT_FALSE(hook->RegisterHandler(control, hoBeforeMsg, TJvControlHook()));
  // Also shows that the refused registration above left no chains behind, as a hooked control
  // would answer true.
  EXPECT_FALSE(unreg(a, hoBeforeMsg)) << "a control without chains";

  Watcher* b = watcher("b");
  reg(b, hoAfterMsg);
  EXPECT_TRUE(unreg(a, hoBeforeMsg)) << "a hooked control answers true even for a handler it never had";

  auto* dying = new LoggingControl(nullptr);
  // Puts the control into its destroying state while the object is still valid, so the refusal can
  // be tested without using freed memory.
  dying->Destroying();
  EXPECT_FALSE(hook->RegisterHandler(dying, hoBeforeMsg, a->Hook())) << "a control being destroyed";
  delete dying;
}

TEST_F(JvWndProcHookTest, DestroyingTheControlInsideADispatchFreesItsChainsOnlyLater) {
  Watcher* a = watcher("a");
  Watcher* after = watcher("after");
  reg(a, hoBeforeMsg);
  reg(after, hoAfterMsg);
  // Fetched while the control is alive, because the lookup finds nothing afterwards. Later the
  // pointer serves only as a key for IsWaiting.
  TJvHookInfos* infos = JvGlobalWndProcHook()->FindHookInfos(control);
  ASSERT_NE(nullptr, infos);
  a->action = [&](TMessage&) {
    // Deletes the control from inside its own dispatch. The chains are still being walked at that
    // moment, so freeing them here would pull them away from the running loop.
    delete control;
    control = nullptr;
  };
  // Keeps the address, since the action sets control to null. After the deletion it is used only
  // as a lookup key.
  LoggingControl* doomed = control;
  doomed->Perform(kPing, 0, 0);
  EXPECT_EQ("a", hookLogText(log)) << "the dispatch stops once the control is gone";
  EXPECT_EQ(nullptr, JvGlobalWndProcHook()->FindHookInfos(doomed));
  EXPECT_TRUE(JvReleaserInstance()->IsWaiting(infos)) << "the chains wait for the release message";
  // The release arrives as a posted message, so the wait ends only if messages are pumped.
  EXPECT_TRUE(guitest::pumpUntil([&] { return !JvReleaserInstance()->IsWaiting(infos); }));
}

// --- The component face.

class HookHost : public TObject {
  RTL_DECLARE_CLASS(HookHost, TObject)
public:
  // Sets Handled only for kPing, and to swallow, so one host can play both the passing and the
  // blocking handler.
  void Before(TObject*, TMessage& Msg, bool& Handled) {
    if (Msg.Msg == kPing) {
      ++before;
      Handled = swallow;
    }
  }
  void After(TObject*, TMessage& Msg, bool&) {
    if (Msg.Msg == kPing) ++after;
  }
  int before = 0;
  int after = 0;
  bool swallow = false;
};
RTL_IMPLEMENT_CLASS(HookHost)

TEST_F(JvWndProcHookTest, WindowHookFiresItsEventsAndFollowsActiveAndControl) {
  HookHost host;
  auto* hook = new TJvWindowHook(nullptr);
  hook->SetBeforeMessage(TJvHookMessageEvent(&host, &HookHost::Before));
  hook->SetAfterMessage(TJvHookMessageEvent(&host, &HookHost::After));
  hook->SetControl(control);
  // The events fire without a call to SetActive: assigning a control is enough to start the hook.
  control->Perform(kPing, 0, 0);
  EXPECT_EQ(1, host.before);
  EXPECT_EQ(1, host.after);

  host.swallow = true;
  log.clear();
  control->Perform(kPing, 0, 0);
  EXPECT_EQ(2, host.before);
  EXPECT_EQ(1, host.after) << "a handled before event skips the after event";
  EXPECT_EQ("", hookLogText(log)) << "and the control's own handling";

  hook->SetActive(false);
  control->Perform(kPing, 0, 0);
  EXPECT_EQ(2, host.before) << "an inactive hook sees nothing";
  delete hook;
  log.clear();
  // The host would still swallow the message, so "control" in the log proves that the deleted hook
  // is no longer asked.
  control->Perform(kPing, 0, 0);
  EXPECT_EQ("control", hookLogText(log));
}

TEST_F(JvWndProcHookTest, WindowHookOnAControlBeingDestroyedStaysEmptyAndOff) {
  auto* hook = new TJvWindowHook(nullptr);
  auto* dying = new LoggingControl(nullptr);
  dying->Destroying();
  // The hook takes over neither the control nor the active state, in line with RegisterHandler,
  // which refuses a control being destroyed.
  hook->SetControl(dying);
  EXPECT_EQ(nullptr, hook->Control());
  EXPECT_FALSE(hook->Active());
  delete dying;
  delete hook;
}

TEST_F(JvWndProcHookTest, WindowHookForgetsItsControlWhenTheControlGoes) {
  HookHost host;
  auto* hook = new TJvWindowHook(nullptr);
  hook->SetAfterMessage(TJvHookMessageEvent(&host, &HookHost::After));
  hook->SetControl(control);
  // The control goes first here, so the hook must drop its pointer by itself; otherwise deleting
  // the hook below would reach into freed memory.
  delete control;
  control = nullptr;
  EXPECT_EQ(nullptr, hook->Control());
  delete hook;
}

}  // namespace
