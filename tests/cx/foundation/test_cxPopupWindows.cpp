// Popup windows of the container unit under real windows: opening beside the owner inside
// the work area, the focus-taking and non-activating kinds, the closing hooks (clicks
// elsewhere, the owner's area, application switches, a hidden owner, Alt+F4, system
// keys), Esc with the mouse captured, the own message loop, deactivation and the
// open/close messages; and the inner list box a container hosts (input forwarding, the
// dialog codes, the overlay scroll bars, owner drawing).
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CxTestHelpers.h"
#include "cx/foundation/cxContainer.h"
#include "platform/gui/GuiTestSupport.h"

using namespace guitest;

namespace {

// Points at the running test's event list. SetUp connects it and TearDown clears it, so lines
// written while the base fixture cleans up afterwards are dropped instead of going to a list that
// is about to disappear.
std::vector<std::string>* popupEventLog = nullptr;
void notePopupEvent(const std::string& s) {
  if (popupEventLog) popupEventLog->push_back(s);
}

// A container that writes down the input it gets and may swallow keys.
class TLoggingContainer : public TcxContainer {
  RTL_DECLARE_CLASS(TLoggingContainer, TcxContainer)
public:
  explicit TLoggingContainer(TComponent* AOwner) : TcxContainer(AOwner) {}
  // When set, KeyDown zeroes the key and skips the inherited handler. A zeroed key counts as
  // taken, which KeysGoToTheContainerFirst uses to show that the list does not move.
  bool ConsumeKeys = false;
  using TcxContainer::SetInnerControl;

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    // Logged before the inherited handler runs, with the flag as it stands at that moment. A press
    // at 11,6 that came through the inner control reads "MouseDown@11,6 inner", and one made
    // directly on the container lacks the suffix.
    notePopupEvent("MouseDown@" + std::to_string(X) + "," + std::to_string(Y) + (InnerMouseDown() ? " inner" : ""));
    TcxContainer::MouseDown(Button, Shift, X, Y);
  }
  void KeyDown(Word& Key, TShiftState Shift) override {
    notePopupEvent("KeyDown " + std::to_string(Key));
    if (ConsumeKeys) Key = 0;
    else TcxContainer::KeyDown(Key, Shift);
  }
  // The character is logged as its number, so 'q' gives "KeyPress 113" and control characters stay
  // readable. Like the two click handlers below, this one does not call the inherited method.
  void KeyPress(char& Key) override { notePopupEvent(std::string("KeyPress ") + std::to_string(static_cast<int>(Key))); }
  void Click() override { notePopupEvent("Click"); }
  void DblClick() override { notePopupEvent("DblClick"); }
};

// A container hosting an inner list box.
class TListContainer : public TLoggingContainer {
  RTL_DECLARE_CLASS(TListContainer, TLoggingContainer)
public:
  explicit TListContainer(TComponent* AOwner) : TLoggingContainer(AOwner) {}
  // Builds the list in three links: the list learns its container, becomes a child window of it,
  // and is registered as its inner control. The container is also its owner. A test that frees the
  // list early has to undo the last link itself, as FreeingTheListBoxTakesItsOverlaysAlong does.
  void AfterConstruction() override {
    TLoggingContainer::AfterConstruction();
    List = New<TcxCustomInnerListBox>(this);
    List->SetContainer(this);
    List->SetParent(this);
    SetInnerControl(List);
  }
  // Null until AfterConstruction has run. It is a plain pointer, so code that frees the list must
  // reset it by hand.
  TcxCustomInnerListBox* List = nullptr;
};

// A popup that lays out a single frame around its client area and writes down its events.
class TTestPopup : public TcxCustomPopupWindow {
  RTL_DECLARE_CLASS(TTestPopup, TcxCustomPopupWindow)
public:
  // Binds the four show and close events to the private writers below, so opening and closing
  // leave their lines in the log without any work in the tests.
  explicit TTestPopup(TWinControl* AOwnerControl) : TcxCustomPopupWindow(AOwnerControl) {
    SetOnBeforeShow(TNotifyEvent(this, &TTestPopup::beforeShow));
    SetOnAfterShow(TNotifyEvent(this, &TTestPopup::afterShow));
    SetOnBeforeClose(TcxPopupWindowCloseEvent(this, &TTestPopup::beforeClose));
    SetOnAfterClose(TcxPopupWindowCloseEvent(this, &TTestPopup::afterClose));
  }
  // Prefix of this popup's log lines. Tests with several popups give each its own name, so that
  // one list of strings shows the order among them.
  std::string Name = "popup";
  // Runs at the end of the after-show event, once its line is logged. With an own message loop
  // OpenPopup does not return until the popup closes, so this is where a test can act in the
  // meantime.
  std::function<void()> AfterShow;
  // Called first when the popup is asked about a system key.
  std::function<void(Word)> SysKeyCheck;
  // The container that fills the popup, not the list box itself, which is ListBox->List. Set by
  // the fixture's unownedPopup.
  TListContainer* ListBox = nullptr;

  // The check runs before the inherited decision. If it throws, that decision is not reached and
  // the exception goes on to whoever asked about the key.
  bool AcceptsSysKey(Word AKey) override {
    if (SysKeyCheck) SysKeyCheck(AKey);
    return TcxCustomPopupWindow::AcceptsSysKey(AKey);
  }

  // Fills the view info by hand after the inherited calculation. A popup of 150 by 90 gets the
  // bounds 0,0,150,90 and a border and client rectangle of 1,1,149,89, which leaves a one-pixel
  // frame around a client area of 148 by 88. Realign comes last, when the new rectangles are in
  // place.
  void CalculateSize() override {
    TcxCustomPopupWindow::CalculateSize();
    TcxContainerViewInfo* vi = ViewInfo();
    vi->Bounds = TRect{0, 0, Width(), Height()};
    vi->BorderRect = TRect{1, 1, Width() - 1, Height() - 1};
    vi->ClientRect = vi->BorderRect;
    vi->BorderStyle = cbsSingle;
    vi->BorderWidth = 1;
    vi->BorderColor = clBlack;
    vi->BackgroundColor = clWindow;
    Realign();
  }

private:
  void beforeShow(TObject*) { notePopupEvent(Name + " BeforeShow"); }
  void afterShow(TObject*) {
    notePopupEvent(Name + " AfterShow");
    if (AfterShow) AfterShow();
  }
  // The suffix tells a close that asks first from a plain one. The tests compare whole strings, so
  // a close that arrives with the query flag where a plain one is expected fails them.
  void beforeClose(TObject*, bool AQuery) { notePopupEvent(Name + " BeforeClose" + (AQuery ? " query" : "")); }
  void afterClose(TObject*, bool AQuery) { notePopupEvent(Name + " AfterClose" + (AQuery ? " query" : "")); }
};

// A form that writes down when its caption is told to look inactive.
class TCaptionForm : public TForm {
  RTL_DECLARE_CLASS(TCaptionForm, TForm)
public:
  TCaptionForm(TComponent* AOwner, Integer Dummy) : TForm(AOwner, Dummy) {}
  Integer CaptionDeactivations = 0;

protected:
  // A zero WParam asks the window to draw its caption as inactive. The message is counted and then
  // passed on, so the form still behaves like an ordinary one.
  void WMNCActivate(TMessage& Message) {
    if (Message.WParam == 0) ++CaptionDeactivations;
    INHERITED_MESSAGE(Message);
  }
};

}  // namespace

// The handler is reached through this message table. Without the entry the count would stay 0, and
// the check that the caption stays active would pass whatever happened.
RTL_BEGIN_CLASS(TCaptionForm)
  b.Message(WM_NCACTIVATE, &TCaptionForm::WMNCActivate);
RTL_END_CLASS
RTL_IMPLEMENT_CLASS(TLoggingContainer)
RTL_IMPLEMENT_CLASS(TListContainer)
RTL_IMPLEMENT_CLASS(TTestPopup)

namespace {

// Scene and helpers shared by the popup and list box tests. Objects passed through own() belong to
// the fixture, and containers belong to the control they are placed on. Helpers that open a popup
// keep its own message loop off, so that OpenPopup returns to the test.
class CxPopupTest : public GuiTest {
protected:
  // Whether Alt with AKey, posted to the form and taken from the queue as the message loop
  // takes it, arrives as a system key (the key hook turns a discarded one into WM_NULL).
  bool sysKeyArrives(WPARAM AKey) {
    // Needs the member form, so showOwner must have run. Tests that declare a local form leave the
    // member null.
    MSG m{};
    // Empties the queue of older system keys first, so that a leftover from an earlier call is not
    // taken for the key posted below.
    while (PeekMessageA(&m, form->Handle(), WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE)) {
    }
    // Posted rather than sent, because a sent message goes straight to the window procedure and
    // would not be found by PeekMessage.
    PostMessageA(form->Handle(), WM_SYSKEYDOWN, AKey, 0x20000001);
    // Starts as WM_NULL, so a key that does not turn up within 20 messages gives the same answer
    // as a discarded one.
    UINT seen = WM_NULL;
    // Takes messages without dispatching them, so unrelated ones met on the way are dropped. The
    // key is recognised by its wParam, which is still there after the hook has changed the message
    // to WM_NULL.
    for (Integer i = 0; i < 20 && PeekMessageA(&m, form->Handle(), 0, 0, PM_REMOVE); ++i)
      if (m.wParam == AKey && (m.message == WM_SYSKEYDOWN || m.message == WM_NULL)) {
        seen = m.message;
        break;
      }
    return seen == WM_SYSKEYDOWN;
  }
  void SetUp() override {
    GuiTest::SetUp();
    popupEventLog = &events;
  }
  void TearDown() override {
    // Closing a popup takes it out of the open list, so the loop walks a copy. This happens while
    // the log is still connected and before the base fixture cleans up.
    for (TcxCustomPopupWindow* p : std::vector<TcxCustomPopupWindow*>(cxOpenPopupWindows())) p->CloseUp(false);
    popupEventLog = nullptr;
    GuiTest::TearDown();
  }
  TForm* newForm(Integer X = 100, Integer Y = 100, Integer W = 360, Integer H = 260) {
    // This local hides the member of the same name. Only showOwner stores a form in the member.
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(X, Y, W, H);
    return form;
  }
  template <class C = TLoggingContainer> C* newContainer(TWinControl* Parent, const TRect& R) {
    // The parent is also the owner, so the container goes when its parent is freed.
    C* c = New<C>(Parent);
    c->SetParent(Parent);
    // The rectangle gives edges while SetBounds wants a size: 20,20,140,44 becomes a control of
    // 120 by 24 at 20,20.
    c->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    return c;
  }
  // A popup beside AOwner, AWidth by AHeight, holding a list container; freed at the end.
  TTestPopup* newPopup(TWinControl* AOwner, bool ATakesFocus, Integer AWidth = 150, Integer AHeight = 90) {
    return own(unownedPopup(AOwner, ATakesFocus, AWidth, AHeight));
  }
  // The same popup for a test that frees it itself.
  TTestPopup* unownedPopup(TWinControl* AOwner, bool ATakesFocus, Integer AWidth = 150, Integer AHeight = 90) {
    TTestPopup* popup = New<TTestPopup>(AOwner);
    popup->SetTakesFocus(ATakesFocus);
    // Without this a focus-taking popup would keep OpenPopup from returning until it closes. A
    // test that wants the loop turns it on itself.
    popup->SetRunsModalLoop(false);
    popup->SetAnchorParent(AOwner);
    // The anchor is the owner's whole area in the owner's own coordinates. It is measured here, so
    // the owner needs its final size before the popup is made.
    popup->SetAnchorBounds(TRect{0, 0, AOwner->Width(), AOwner->Height()});
    // Sizing to the content is turned off so that the width and height given next are the ones the
    // popup opens with.
    popup->SetAutoSizeToContent(false);
    popup->SetBounds(0, 0, AWidth, AHeight);
    // Two pixels less each way matches the client area that CalculateSize leaves inside the
    // one-pixel frame.
    TListContainer* list = newContainer<TListContainer>(popup, TRect{0, 0, AWidth - 2, AHeight - 2});
    list->SetAlign(alClient);
    // Twenty items are more than the popup shows at once, which OpenPopupShowsItsFrameAndList
    // needs to find a visible scroll bar.
    for (Integer i = 0; i < 20; ++i) list->List->Items()->Add("Item " + std::to_string(i));
    popup->ListBox = list;
    return popup;
  }
  TTestPopup* namedPopup(TWinControl* AOwner, bool ATakesFocus, const char* AName) {
    TTestPopup* popup = newPopup(AOwner, ATakesFocus);
    popup->Name = AName;
    return popup;
  }
  // The usual scene: a shown form with an owner container at its top left.
  void showOwner() {
    // Fills the members form and owner, which the tests that call this rely on. The owner is 120
    // by 24 pixels.
    form = newForm();
    owner = newContainer(form, TRect{20, 20, 140, 44});
    showAndActivate(form);
  }
  // A popup beside AOwner, opened: a focus-taking one for no given control, and active.
  TTestPopup* openPopup(TWinControl* AOwner, bool ATakesFocus) {
    TTestPopup* popup = newPopup(AOwner, ATakesFocus);
    // A focus-taking popup gets null and picks the control to focus itself. The other kind gets
    // its owner, which keeps the focus. Only the first kind can be awaited through Active, and the
    // second is just given time to appear.
    popup->OpenPopup(ATakesFocus ? nullptr : AOwner);
    if (ATakesFocus)
      EXPECT_TRUE(pumpUntil([&] { return popup->Active(); })) << "the popup took the activation";
    else
      pumpFor(30);
    return popup;
  }
  // Asks for both the popup's own state and the real window, so a popup that believes it is open
  // but shows nothing does not count.
  static bool isOpen(TcxCustomPopupWindow* P) { return P->IsOpen() && IsWindowVisible(P->Handle()); }
  // Lines in the order they happened. Tests clear the list after the set-up steps, so that
  // comparisons cover just the action under test.
  std::vector<std::string> events;
  // Null until showOwner has run. Several tests use locals of the same names instead, and the
  // helpers that read the members do not work there.
  TForm* form = nullptr;
  TLoggingContainer* owner = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Opening.

TEST_F(CxPopupTest, NonActivatingPopupOpensBelowItsOwnerAndLeavesTheFocusThere) {
  showOwner();
  // The owner gets the focus before the popup opens. Otherwise the later check that it still has
  // the focus would prove nothing.
  owner->SetFocus();
  pumpUntil([&] { return owner->Focused(); });
  TTestPopup* popup = newPopup(owner, false);
  popup->OpenPopup(owner);
  pumpUntil([&] { return isOpen(popup); });
  ASSERT_TRUE(isOpen(popup));
  EXPECT_EQ(cxOpenPopupWindows().back(), popup);
  // The owner is 24 pixels high (44 - 20), so this point is the first pixel row under its left
  // edge.
  TPoint below = owner->ClientToScreen(Point(0, 24));
  RECT r;
  GetWindowRect(popup->Handle(), &r);
  EXPECT_EQ(r.left, below.x);
  EXPECT_EQ(r.top, below.y) << "below the owner, left-aligned";
  EXPECT_TRUE(owner->HasFocus()) << "the focus stays with the owner";
  EXPECT_EQ(GetActiveWindow(), form->Handle()) << "the owner's form stays active";
  LONG style = GetWindowLongA(popup->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD) << "a child window that cannot be activated";
  EXPECT_TRUE(GetWindowLongA(popup->Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetAncestor(popup->Handle(), GA_PARENT), GetDesktopWindow()) << "detached from its first parent";
  EXPECT_EQ(popup->ControlToFocus(), owner);
  EXPECT_EQ(events, (std::vector<std::string>{"popup BeforeShow", "popup AfterShow"}));
  popup->OpenPopup(owner);
  // Two lines are already there from the first opening. A second opening would add another pair
  // and make it four.
  EXPECT_EQ(events.size(), 2u) << "an open popup does not open again";
  popup->CloseUp(false);
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(IsWindowVisible(popup->Handle()));
}

TEST_F(CxPopupTest, PopupOpensInsideTheWorkAreaAboveAnOwnerNearTheBottom) {
  TForm* probe = newForm();
  TRect work = cxGetMonitorWorkArea(TPoint{200, 200});
  // Leaves too little room both ways. The owner's bottom edge is at most 66 pixels above the end
  // of the work area (120 - 54) while the popup needs 150, and its left edge is at most 140 pixels
  // from the right end (200 - 60) while the popup needs 220.
  TForm* form = newForm(work.right - 200, work.bottom - 120, 190, 100);
  TLoggingContainer* owner = newContainer(form, TRect{60, 30, 180, 54});
  showAndActivate(form);
  TTestPopup* popup = newPopup(owner, false, 220, 150);
  popup->OpenPopup(owner);
  pumpFor(30);
  RECT r;
  GetWindowRect(popup->Handle(), &r);
  TPoint ownerTop = owner->ClientToScreen(Point(0, 0));
  EXPECT_EQ(r.bottom, ownerTop.y) << "above the owner: no room below";
  EXPECT_LE(r.right, work.right) << "pushed back into the work area";
  EXPECT_GE(r.left, work.left);
  EXPECT_GE(r.top, work.top);
  (void)probe;
}

TEST_F(CxPopupTest, FocusTakingPopupIsOwnedByTheOwnersFormAndFocusesItsFirstTabStop) {
  TCaptionForm* form = own(New<TCaptionForm>(nullptr, 0));
  form->SetBounds(100, 100, 360, 260);
  TLoggingContainer* owner = newContainer(form, TRect{20, 20, 140, 44});
  showAndActivate(form);
  TTestPopup* popup = newPopup(owner, true);
  popup->SetTopmostWithOwner(true);
  // Showing and activating the form may already have sent caption messages, so counting starts
  // just before the popup opens.
  form->CaptionDeactivations = 0;
  popup->OpenPopup(nullptr);
  ASSERT_TRUE(pumpUntil([&] { return popup->Active(); }));
  EXPECT_EQ(form->CaptionDeactivations, 0) << "the owner form's caption stays active while its popup has the focus";
  EXPECT_EQ(GetWindow(popup->Handle(), GW_OWNER), form->Handle());
  EXPECT_TRUE(GetWindowLongA(popup->Handle(), GWL_STYLE) & WS_POPUP);
  EXPECT_FALSE(GetWindowLongA(popup->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) << "the owner's form is not topmost";
  EXPECT_EQ(popup->ControlToFocus(), popup->ListBox) << "no control given: the popup's first tab stop";
  EXPECT_TRUE(popup->ListBox->List->Focused()) << "which hands the focus to its inner list";
  EXPECT_TRUE(popup->HasFocus());
  EXPECT_EQ(GetActiveWindow(), popup->Handle());
  // The choice of the control to focus.
  EXPECT_EQ(popup->GetControlToFocus(owner), owner) << "a given tab stop that can take the focus";
  owner->SetTabStop(false);
  EXPECT_EQ(popup->GetControlToFocus(owner), popup->ListBox->List)
      << "not a tab stop: the popup's first one (the focused inner list stands in for its container)";
  // Both have to go, because the inner list is a tab stop of its own and would still be found
  // after the container was ruled out.
  popup->ListBox->SetTabStop(false);
  popup->ListBox->List->SetTabStop(false);
  EXPECT_EQ(popup->GetControlToFocus(nullptr), popup) << "no tab stop at all: the popup itself";
  popup->CloseUp(false);

  // The counterpart of the topmost check above: the popup has the same setting, but this time the
  // owner's form stays on top, so the popup has to follow it.
  TForm* topmostForm = newForm(500, 100, 200, 120);
  topmostForm->SetFormStyle(fsStayOnTop);
  TLoggingContainer* topmostOwner = newContainer(topmostForm, TRect{10, 10, 100, 34});
  showAndActivate(topmostForm);
  TTestPopup* topmost = newPopup(topmostOwner, true);
  topmost->SetTopmostWithOwner(true);
  topmost->OpenPopup(nullptr);
  EXPECT_TRUE(GetWindowLongA(topmost->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) << "topmost with its topmost owner form";
}

// ---------------------------------------------------------------------------------------
// The closing hooks.

TEST_F(CxPopupTest, ClickElsewhereClosesAndAClickOnTheOwnerIsMarkedAndLetThrough) {
  TForm* form = newForm();
  TLoggingContainer* owner = newContainer(form, TRect{20, 20, 140, 44});
  // Lies clear of the popup. That opens under the owner and covers 20 to 170 across and 44 to 134
  // down in the form, so a click at this control lands on it and not on the popup.
  TLoggingContainer* other = newContainer(form, TRect{200, 180, 300, 204});
  showAndActivate(form);
  TTestPopup* popup = newPopup(owner, false);
  popup->OpenPopup(owner);
  pumpFor(30);
  clickAt(popup->ListBox->List, Point(20, 20));
  EXPECT_TRUE(isOpen(popup)) << "a click inside the popup";
  // Drops the lines from opening and from the click inside, so that front() below is the first
  // effect of the next click.
  events.clear();
  clickAt(other, Point(10, 10));
  EXPECT_FALSE(popup->IsOpen()) << "a click elsewhere on the owner's form";
  EXPECT_FALSE(popup->ClosedByOwnerClick());
  // The close line stands first, which shows that the popup closes before the click is delivered
  // to the control under the mouse.
  EXPECT_EQ(events.front(), "popup BeforeClose");
  EXPECT_NE(std::find(events.begin(), events.end(), "MouseDown@10,10"), events.end()) << "the click goes on";

  popup->OpenPopup(owner);
  pumpFor(30);
  // Cleared again, so that the press found below belongs to the click on the owner.
  events.clear();
  clickAt(owner, Point(30, 10));
  EXPECT_FALSE(popup->IsOpen()) << "a click on the owner closes";
  EXPECT_TRUE(popup->ClosedByOwnerClick()) << "and tells the owner not to reopen on it";
  EXPECT_NE(std::find(events.begin(), events.end(), "MouseDown@30,10"), events.end()) << "the click reaches the owner";
}

TEST_F(CxPopupTest, ThreadHooksWatchOnlyWhilePopupsAreOpenAndComeBackWithTheNextOne) {
  TForm* form = newForm();
  TLoggingContainer* owner = newContainer(form, TRect{20, 20, 140, 44});
  TLoggingContainer* other = newContainer(form, TRect{200, 180, 300, 204});
  showAndActivate(form);
  TTestPopup* first = namedPopup(owner, false, "first");
  TTestPopup* second = namedPopup(other, false, "second");
  // Asked while two popups already exist, so creating one is not enough to set the hooks.
  EXPECT_FALSE(cxPopupHooksInstalled()) << "no popup open: the thread is not hooked";

  first->OpenPopup(owner);
  second->OpenPopup(other);
  pumpUntil([&] { return cxPopupHooksInstalled() && isOpen(first) && isOpen(second); });
  EXPECT_TRUE(cxPopupHooksInstalled()) << "popups open";
  // Closed directly and not by a click, which leaves one popup open and makes the control it
  // belonged to a neutral place to click.
  second->CloseUp(false);
  EXPECT_TRUE(cxPopupHooksInstalled()) << "one popup still open";
  // The last popup closes inside the mouse hook: the hooks go while one of them runs.
  clickAt(other, Point(10, 10));
  EXPECT_FALSE(first->IsOpen());
  EXPECT_FALSE(cxPopupHooksInstalled()) << "the last popup closed by a click";
  pumpFor(30);

  // A popup opened afterwards is watched again: a click elsewhere still closes it.
  first->OpenPopup(owner);
  pumpUntil([&] { return cxPopupHooksInstalled() && isOpen(first); });
  EXPECT_TRUE(cxPopupHooksInstalled());
  clickAt(other, Point(10, 10));
  EXPECT_FALSE(first->IsOpen()) << "the hooks came back with the popup";
  EXPECT_FALSE(cxPopupHooksInstalled());

  // A popup freed while open takes the hooks with it.
  TTestPopup* doomed = unownedPopup(other, false);
  doomed->OpenPopup(other);
  pumpUntil([&] { return cxPopupHooksInstalled() && isOpen(doomed); });
  ASSERT_TRUE(cxPopupHooksInstalled());
  doomed->Free();
  EXPECT_FALSE(cxPopupHooksInstalled()) << "the freed popup was the last one open";
}

TEST_F(CxPopupTest, HidingTheOwnerClosesItsPopupAndThoseOpenedAfterIt) {
  TForm* form = newForm();
  TLoggingContainer* owner = newContainer(form, TRect{20, 20, 140, 44});
  TLoggingContainer* bystander = newContainer(form, TRect{200, 20, 320, 44});
  showAndActivate(form);
  TTestPopup* unrelated = namedPopup(bystander, false, "unrelated");
  TTestPopup* first = namedPopup(owner, false, "first");
  // Owned by the list container inside the first popup, which makes a chain: hiding the outermost
  // owner has to take down both.
  TTestPopup* second = namedPopup(first->ListBox, false, "second");
  // The opening order decides the result. The open list is unrelated, first, second, and closing
  // reaches back from the end to the popup whose owner was hidden, so the one before it stays.
  unrelated->OpenPopup(bystander);
  first->OpenPopup(owner);
  second->OpenPopup(first->ListBox);
  pumpFor(30);
  ASSERT_EQ(cxOpenPopupWindows().size(), 3u);
  // Six show lines are in the log by now. They are dropped so that the comparison holds just the
  // closing order.
  events.clear();
  owner->Hide();
  pumpUntil([&] { return !first->IsOpen() && !second->IsOpen(); });
  EXPECT_FALSE(first->IsOpen());
  EXPECT_FALSE(second->IsOpen());
  EXPECT_TRUE(unrelated->IsOpen()) << "a popup opened before, of another owner";
  EXPECT_EQ(events, (std::vector<std::string>{"second BeforeClose", "second AfterClose", "first BeforeClose",
                                              "first AfterClose"}))
      << "the last first";
}

TEST_F(CxPopupTest, ApplicationSwitchClosesEveryPopupButAnActiveFocusTakingOne) {
  TForm* form = newForm();
  TLoggingContainer* a = newContainer(form, TRect{20, 20, 140, 44});
  TLoggingContainer* b = newContainer(form, TRect{200, 20, 320, 44});
  showAndActivate(form);
  TTestPopup* quiet = namedPopup(a, false, "quiet");
  TTestPopup* inactive = namedPopup(b, true, "inactive");
  // Opened from inside the other focus-taking popup, so taking the activation from it does not
  // close it. That gives one active and one inactive popup at the same time.
  TTestPopup* active = namedPopup(inactive->ListBox, true, "active");
  quiet->OpenPopup(a);
  inactive->OpenPopup(nullptr);
  ASSERT_TRUE(pumpUntil([&] { return inactive->Active(); }));
  active->OpenPopup(nullptr);
  ASSERT_TRUE(pumpUntil([&] { return active->Active(); }));
  ASSERT_TRUE(inactive->IsOpen()) << "losing the activation to a popup opened from it keeps it open";
  events.clear();
  // FALSE tells the form that its application is losing the activation. Just the message is sent
  // and no real switch takes place, so the last popup is still the active window when the hook
  // looks at it.
  SendMessageA(form->Handle(), WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(quiet->IsOpen());
  EXPECT_FALSE(inactive->IsOpen()) << "a focus-taking popup that is not active";
  EXPECT_TRUE(active->IsOpen()) << "the active focus-taking popup stays";
  // The order is the reverse of the hidden-owner case: here the list is walked from the oldest
  // popup on.
  EXPECT_EQ(events, (std::vector<std::string>{"quiet BeforeClose", "quiet AfterClose", "inactive BeforeClose",
                                              "inactive AfterClose"}))
      << "in opening order";
}

TEST_F(CxPopupTest, ClosingAFocusTakingPopupsWindowClosesItThenItsOwnersForm) {
  showOwner();
  TTestPopup* popup = openPopup(owner, true);
  // Alt+F4 comes to the window as the close command.
  SendMessageA(popup->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  // Both conditions are awaited together, since the form closes after the popup and need not be
  // done when SendMessage returns.
  pumpUntil([&] { return !popup->IsOpen() && !form->Visible(); });
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_FALSE(form->Visible()) << "the owner's form closed after the popup";
  EXPECT_EQ(events.back(), "popup AfterClose");
}

TEST_F(CxPopupTest, SystemKeysReachOnlyPopupsThatAcceptThem) {
  showOwner();
  TTestPopup* popup = openPopup(owner, false);
  auto arrives = [&](WPARAM AKey) { return sysKeyArrives(AKey); };
  for (WPARAM key : {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_F4})
    EXPECT_TRUE(arrives(key)) << "Alt with key " << key;
  // The refused keys include ones that Windows itself uses together with Alt, such as the space
  // bar for the window menu.
  for (WPARAM key : {WPARAM('A'), WPARAM(VK_MENU), WPARAM(VK_F10), WPARAM(VK_SPACE)})
    EXPECT_FALSE(arrives(key)) << "Alt with key " << key << " is discarded";
  // A focus-taking popup with its own loop decides on its keys itself.
  popup->CloseUp(false);
  TTestPopup* looping = newPopup(owner, true);
  looping->OpenPopup(nullptr);
  // Switched on after opening. Had it been set before, OpenPopup would have stayed in the loop and
  // the test could not have posted its keys.
  looping->SetRunsModalLoop(true);
  EXPECT_TRUE(arrives('A'));
  looping->CloseUp(false);
  EXPECT_TRUE(arrives('A')) << "no popup open: nothing is discarded";
}

// A popup that fails while it is asked about a system key: the failure stays in the key hook
// (the message is taken from the queue as the message loop takes it), the key goes on, and the
// next keys are sorted as usual.
TEST_F(CxPopupTest, APopupFailingOnASystemKeyLeavesTheKeyAndTheNextKeysWork) {
  showOwner();
  TTestPopup* popup = openPopup(owner, false);
  ASSERT_TRUE(pumpUntil([&] { return isOpen(popup); }));
  int asked = 0;
  popup->SysKeyCheck = [&](Word AKey) {
    // Fails for this one key. The others pass on to the inherited decision, so the later checks
    // see the normal sorting.
    if (AKey != 'A') return;
    ++asked;
    throw Exception("tecla recusada");
  };
  auto arrives = [&](WPARAM AKey) { return sysKeyArrives(AKey); };
  // This key is normally refused by such a popup, as the test above shows, so its arrival can be
  // put down to the failed check.
  EXPECT_TRUE(arrives('A')) << "a key whose check failed is not discarded";
  EXPECT_EQ(asked, 1) << "the popup was asked about the key";
  EXPECT_TRUE(isOpen(popup));
  EXPECT_TRUE(arrives(VK_DOWN));
  EXPECT_FALSE(arrives(VK_SPACE)) << "the hook still discards the keys the popup refuses";
  // The window goes on answering typed keys.
  owner->SetFocus();
  pumpUntil([&] { return owner->Focused(); });
  pressKey(VK_DOWN);
  pumpFor(30);
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

TEST_F(CxPopupTest, EscWithTheMouseCapturedOnlyReleasesTheCapture) {
  showOwner();
  TTestPopup* popup = openPopup(owner, true);
  SetCapture(popup->Handle());
  ASSERT_TRUE(popup->HasCapture());
  // The key reaches the popup first (it previews its controls' keys).
  ASSERT_TRUE(popup->ListBox->List->Focused());
  // Sent to the inner list because that is where the focus is. From there the popup sees it before
  // the container around the list.
  popup->ListBox->List->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(popup->IsOpen());
  // Looks for a line that begins with "KeyDown". The container writes one for each key it
  // receives, so finding none means the key stopped at the popup.
  EXPECT_TRUE(events.end() == std::find_if(events.begin(), events.end(), [](const std::string& e) {
                return e.rfind("KeyDown", 0) == 0;
              })) << "the key was swallowed";
}

TEST_F(CxPopupTest, FocusTakingPopupRunsItsOwnLoopUntilItCloses) {
  showOwner();
  TTestPopup* popup = newPopup(owner, true);
  popup->SetRunsModalLoop(true);
  Integer queries = 0;
  // Derives from TObject so that an event can be bound to its method. It lives on the stack, which
  // works because OpenPopup returns before the test leaves this scope.
  struct Query : TObject {
    Integer* Count;
    TTestPopup* Popup;
    void CloseQuery(TObject*, bool& CanClose) {
      ++*Count;
      notePopupEvent("CloseQuery");
      // The path through the loop: mrOk starts a close, this answer refuses it, the modal result
      // goes back to mrNone, and the posted message then closes the popup without asking again.
      // That is why the count ends at 1.
      CanClose = false;
      // Refused once; the close message ends the loop afterwards.
      cxPostPopupCloseMessage(Popup);
    }
  } query;
  query.Count = &queries;
  query.Popup = popup;
  popup->SetOnCloseQuery(TCloseQueryEvent(&query, &Query::CloseQuery));
  bool focusedInside = false;
  // Runs while OpenPopup is still busy. The focus is noted here and checked after the loop, when
  // the popup is closed and no longer holds it.
  popup->AfterShow = [&] {
    focusedInside = popup->ListBox->List->Focused();
    popup->SetModalResult(mrOk);
  };
  popup->OpenPopup(nullptr);  // returns when the loop ends
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_TRUE(focusedInside);
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(popup->ModalResult(), mrNone) << "a refused close clears the modal result";
  EXPECT_EQ(events, (std::vector<std::string>{"popup BeforeShow", "popup AfterShow", "CloseQuery",
                                              "popup BeforeClose", "popup AfterClose"}));
}

TEST_F(CxPopupTest, ActivatingAnotherFormClosesAFocusTakingPopup) {
  TForm* form = newForm();
  TLoggingContainer* owner = newContainer(form, TRect{20, 20, 140, 44});
  // Created but not yet shown. Showing it later moves the activation to a window that was not
  // opened from the popup, unlike the nested popup in the application switch test.
  TForm* second = newForm(500, 100, 200, 150);
  showAndActivate(form);
  TTestPopup* popup = newPopup(owner, true);
  popup->OpenPopup(nullptr);
  ASSERT_TRUE(pumpUntil([&] { return popup->Active(); }));
  showAndActivate(second);
  EXPECT_TRUE(pumpUntil([&] { return !popup->IsOpen(); }));
}

TEST_F(CxPopupTest, OpenAndCloseMessages) {
  showOwner();
  TTestPopup* popup = newPopup(owner, false);
  // The wParam carries the control to focus. The message is sent, so the popup is already open
  // when the call returns and no pumping is needed.
  SendMessageA(popup->Handle(), WM_CXSHOWPOPUPWINDOW, reinterpret_cast<WPARAM>(owner), 0);
  EXPECT_TRUE(popup->IsOpen());
  EXPECT_EQ(popup->ControlToFocus(), owner);
  cxPostPopupCloseMessage(popup);
  EXPECT_TRUE(popup->IsOpen()) << "posted: closes when handled";
  EXPECT_TRUE(pumpUntil([&] { return !popup->IsOpen(); }));
  // The flag marks a close that is under way because of the message, and it must be down again
  // once that close is done.
  EXPECT_FALSE(popup->ClosingByMessage());
}

TEST_F(CxPopupTest, FreeingTheOwnerOfAnOpenPopupClosesIt) {
  showOwner();
  TTestPopup* popup = openPopup(owner, false);
  // The popup belongs to the fixture and not to this control, so it lives on and can still be
  // asked below. The member owner dangles from here on and must not be used.
  owner->Free();
  EXPECT_FALSE(popup->IsOpen());
  EXPECT_EQ(popup->OwnerControl(), nullptr);
  clickAt(form, Point(300, 200));  // the hooks must not reach the freed owner
  EXPECT_TRUE(cxOpenPopupWindows().empty());
}

TEST_F(CxPopupTest, OpenPopupShowsItsFrameAndList) {
  TForm* form = newForm();
  TLoggingContainer* owner = newContainer(form, TRect{20, 20, 160, 44});
  showAndActivate(form);
  TTestPopup* popup = newPopup(owner, false, 160, 100);
  popup->OpenPopup(owner);
  pumpFor(100);
  TBitmap shot;
  // Takes the whole desktop, because the popup is a window of its own and would be missing from a
  // picture of the form.
  captureWindow(GetDesktopWindow(), shot);
  RECT r;
  GetWindowRect(form->Handle(), &r);
  TBitmap area;
  area.SetPixelFormat(pf24bit);
  // Leaves a margin of 20 pixels around the form, which is why the copy starts 20 pixels up and to
  // the left: a form at 100,100 is copied from 80,80.
  area.SetSize(r.right - r.left + 40, r.bottom - r.top + 40);
  BitBlt(area.Canvas()->Handle(), 0, 0, area.Width(), area.Height(), shot.Canvas()->Handle(), r.left - 20, r.top - 20,
         SRCCOPY);
  // The picture is for looking at and is not compared with anything. The checks below use a
  // separate capture of the popup.
  savePng(area, "cxContainer_open_popup");
  TBitmap bmp;
  captureClient(popup, bmp);
  // The popup is 160 pixels wide, so columns 0 and 159 are its outermost ones. Row 40 is well away
  // from the corners.
  EXPECT_EQ(pixelAt(bmp, 0, 40), rgbOfColor(clBlack)) << "the view info's frame";
  EXPECT_EQ(pixelAt(bmp, 159, 40), rgbOfColor(clBlack));
  TcxScrollBar* bar = popup->ListBox->List->VScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Visible()) << "the list's own scroll bar lies over the native one";
}

// ---------------------------------------------------------------------------------------
// The inner list box.

namespace {

// Reuses the popup fixture for its log and helpers, although these tests open no popups.
class CxInnerListBoxTest : public CxPopupTest {
protected:
  // The container is 150 by 100 unless a rectangle is given. The item count sets the scene: 40
  // items are enough to bring up the vertical scroll bar.
  TListContainer* newList(TForm* Form, Integer Items, const TRect& R = TRect{20, 20, 170, 120}) {
    TListContainer* c = newContainer<TListContainer>(Form, R);
    for (Integer i = 0; i < Items; ++i) c->List->Items()->Add("Item " + std::to_string(i));
    return c;
  }
};

}  // namespace

TEST_F(CxInnerListBoxTest, MouseInputGoesToTheContainerInItsCoordinates) {
  TForm* form = newForm();
  TListContainer* c = newList(form, 5);
  showAndActivate(form);
  // Where the list sits inside its container. Forwarded positions are shifted by this much, so
  // with an offset of 2,2 a click at 10,5 in the list must be logged as 12,7.
  TPoint origin{c->List->Left(), c->List->Top()};
  events.clear();
  clickAt(c->List, Point(10, 5));
  std::string down = "MouseDown@" + std::to_string(10 + origin.x) + "," + std::to_string(5 + origin.y) + " inner";
  pumpUntil([&] { return std::find(events.begin(), events.end(), down) != events.end(); });
  EXPECT_NE(std::find(events.begin(), events.end(), down), events.end()) << "forwarded with the container's flag";
  EXPECT_NE(std::find(events.begin(), events.end(), "Click"), events.end());
  EXPECT_FALSE(c->InnerMouseDown()) << "only while the press is handled";
  EXPECT_TRUE(c->List->Focused());
  EXPECT_TRUE(c->HasFocus());
  EXPECT_EQ(c->ViewInfo()->ContainerState & csFocused, csFocused) << "the container was told of the focus";
  events.clear();
  doubleClickAt(c->List, Point(10, 5));
  pumpUntil([&] { return std::find(events.begin(), events.end(), "DblClick") != events.end(); });
  EXPECT_NE(std::find(events.begin(), events.end(), "DblClick"), events.end());
}

TEST_F(CxInnerListBoxTest, KeysGoToTheContainerFirst) {
  TForm* form = newForm();
  TListContainer* c = newList(form, 5);
  showAndActivate(form);
  c->List->SetFocus();
  // Starts at the first item, so that the key has somewhere to go: the index stays 0 if the
  // container takes it and becomes 1 if not.
  c->List->SetItemIndex(0);
  pumpFor(20);
  c->ConsumeKeys = true;
  events.clear();
  pressKey(VK_DOWN);
  EXPECT_EQ(events, std::vector<std::string>{"KeyDown " + std::to_string(VK_DOWN)});
  EXPECT_EQ(c->List->ItemIndex(), 0) << "a key the container took never reaches the list";
  c->ConsumeKeys = false;
  pressKey(VK_DOWN);
  EXPECT_EQ(c->List->ItemIndex(), 1);
  events.clear();
  // The characters are handed straight to the list's window procedure, so no dialog navigation can
  // take Tab or Enter on the way.
  c->List->Perform(WM_CHAR, '\t', 0);
  c->List->Perform(WM_CHAR, 'q', 0);
  c->List->Perform(WM_CHAR, '\r', 0);
  EXPECT_EQ(events, (std::vector<std::string>{"KeyPress 113", "KeyPress 13"})) << "Tab is dropped before the container";
  LRESULT code = c->List->Perform(WM_GETDLGCODE, 0, 0);
  EXPECT_TRUE(code & DLGC_WANTCHARS);
  EXPECT_TRUE(code & DLGC_WANTTAB);
  // Has a parent but no container, which is the one difference to the list above that matters for
  // the Tab answer.
  TcxCustomInnerListBox* alone = New<TcxCustomInnerListBox>(form);
  alone->SetParent(form);
  EXPECT_FALSE(alone->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB) << "only inside a container";
}

TEST_F(CxInnerListBoxTest, OverlayScrollBarsLieOverTheNativeOnesAndDriveThem) {
  if (!cxCanGetScrollBarInfo()) GTEST_SKIP() << "no scroll-bar information on this system";
  TForm* form = newForm();
  TListContainer* c = newList(form, 40);
  showAndActivate(form);
  pumpFor(30);
  TcxCustomInnerListBox* list = c->List;
  TcxScrollBar* v = list->VScrollBar();
  TcxScrollBar* h = list->HScrollBar();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->Visible());
  EXPECT_FALSE(h->Visible()) << "no native horizontal bar";
  EXPECT_EQ(v->Parent(), c) << "a sibling of the list box in its parent";
  SCROLLBARINFO info;
  ASSERT_TRUE(cxGetScrollBarInfo(list->Handle(), OBJID_VSCROLL, info));
  TRect native = info.rcScrollBar;
  // The system reports the bar in screen coordinates, while the overlay's bounds are relative to
  // the container. The count of 2 converts the rectangle as its two corner points.
  MapWindowPoints(nullptr, c->Handle(), reinterpret_cast<POINT*>(&native), 2);
  EXPECT_EQ(rectText(v->BoundsRect()), rectText(native)) << "over the native bar";
  // The range runs over item indexes, so 40 items give 0 to 39.
  EXPECT_EQ(v->Max(), 39);
  EXPECT_EQ(v->Position(), 0);

  list->SetTopIndex(10);
  EXPECT_EQ(v->Position(), 10) << "follows the list";
  // The opposite direction to the step before. The overlay asks for one line down, the list moves
  // from 10 to 11, and the overlay has to end at the same place.
  v->DoScroll(scLineDown);
  EXPECT_EQ(list->TopIndex(), 11) << "scrolling the overlay scrolls the list";
  EXPECT_EQ(v->Position(), 11);
  list->SetFocus();
  list->SetItemIndex(11);
  pressKey(VK_END);
  // Equality alone already holds at 11 before the key has acted, so the wait also asks for a top
  // index beyond it.
  pumpUntil([&] { return v->Position() == list->TopIndex() && list->TopIndex() > 11; });
  EXPECT_EQ(v->Position(), list->TopIndex()) << "keyboard scrolling moves the overlay too";
  EXPECT_GT(list->TopIndex(), 11);
  list->Items()->Clear();
  pumpUntil([&] { return !v->Visible(); });
  EXPECT_FALSE(v->Visible()) << "no native bar: the overlay hides";
}

TEST_F(CxInnerListBoxTest, FreeingTheListBoxTakesItsOverlaysAlong) {
  if (!cxCanGetScrollBarInfo()) GTEST_SKIP() << "no scroll-bar information on this system";
  TForm* form = newForm();
  TListContainer* c = newList(form, 40);
  showAndActivate(form);
  pumpFor(30);
  ASSERT_EQ(c->List->VScrollBar()->Parent(), c);
  // Counted before the list goes. The overlays are siblings of the list in the container, so all
  // three are among these children.
  Integer children = c->ControlCount();
  c->List->Free();
  c->List = nullptr;
  // Clears the container's link to the freed list, so that the message handling below does not
  // meet a dead control.
  c->SetInnerControl(nullptr);
  EXPECT_EQ(c->ControlCount(), children - 3) << "the list box and both overlays are gone";
  pumpFor(30);
}

TEST_F(CxInnerListBoxTest, OwnerDrawnItemsShowTheSelection) {
  TForm* form = newForm();
  TListContainer* c = newList(form, 5);
  c->List->SetStyle(lbOwnerDrawFixed);
  c->List->SetItemHeight(18);
  showAndActivate(form);
  c->List->SetItemIndex(1);
  pumpFor(50);
  TBitmap bmp;
  captureClient(c->List, bmp);
  // Items are 18 pixels high, so item 1 covers rows 18 to 35 and row 27 is its middle. Thirty
  // pixels from the right edge the short item text does not reach the sampled point.
  EXPECT_EQ(pixelAt(bmp, c->List->Width() - 30, 18 + 9), rgbOfColor(clHighlight)) << "the selected item";
  EXPECT_EQ(pixelAt(bmp, c->List->Width() - 30, 9), rgbOfColor(c->List->Color())) << "an item that is not selected";
}
