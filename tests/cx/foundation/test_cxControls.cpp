// The base control and its interaction services under real windows: focus, keys, mouse,
// in-control drag and drop, scrolling hooks, look-and-feel changes, the context menu,
// destroy guards, mouse-leave tracking, the drag-detection loop, the hourglass, the
// cursors, and the popup window base.
#include <memory>
#include <string>
#include <vector>

#include "CxTestHelpers.h"
#include "cx/foundation/cxControls.h"
#include "platform/gui/GuiTestSupport.h"

using namespace guitest;

namespace {

// Points at the running fixture's events vector and is null outside a test. It is global because
// tests hand the control a drag object class, not an instance, so a drag object has no other way
// to reach the test's log.
std::vector<std::string>* eventLog = nullptr;
// Appends to the current log, or drops the text when no fixture is attached. Controls and drag
// objects share one list, so its order shows how their calls interleave.
void note(const std::string& s) {
  if (eventLog) eventLog->push_back(s);
}

// Writes down what the drag-and-drop engine asks of it.
class TTestDragObject : public TcxDragAndDropObject {
  RTL_DECLARE_CLASS(TTestDragObject, TcxDragAndDropObject)
public:
  using TcxDragAndDropObject::TcxDragAndDropObject;
  // Static because the tests have no drag object to set it on. It must be set before the button is
  // pressed, and SetUp puts it back to false so that one test's choice does not carry over to the
  // next.
  static bool ImmediateStart;
  bool GetImmediateStart() override { return ImmediateStart; }
  void BeginDragAndDrop() override {
    note("Begin");
    TcxDragAndDropObject::BeginDragAndDrop();
  }
  // Accepted is set before the inherited call, so the base already sees an accepted position. The
  // cancel test depends on this when it expects the drag cursor.
  void DragAndDrop(const TPoint& P, bool& Accepted) override {
    note("Drag@" + std::to_string(P.x) + "," + std::to_string(P.y));
    Accepted = true;
    TcxDragAndDropObject::DragAndDrop(P, Accepted);
  }
  void HideFeedback() override {
    note("HideFeedback");
    TcxDragAndDropObject::HideFeedback();
  }
  // Records the outcome and does not call the base. Since HideFeedback is noted separately, the
  // tests can check that the feedback goes away before the drag ends.
  void EndDragAndDrop(bool Accepted) override { note(std::string("End ") + (Accepted ? "accepted" : "cancelled")); }
};
bool TTestDragObject::ImmediateStart = false;

// A control that paints its client bounds and writes down the hooks it gets.
class TTestControl : public TcxControl {
  RTL_DECLARE_CLASS(TTestControl, TcxControl)
public:
  explicit TTestControl(TComponent* AOwner) : TcxControl(AOwner) {
    // The double click test needs csDoubleClicks, as without that style the second press would be
    // reported as an ordinary one and the handler would see no ssDouble.
    controlStyle_ = controlStyle_ + TControlStyle{csCaptureMouse, csClickEvents, csDoubleClicks};
  }
  bool AllowDrag = false;
  // Despite the name, this switches both scroll bars. Setting it does nothing by itself: it is
  // read in InitScrollBarsParameters, so a control that is already showing needs UpdateScrollBars
  // afterwards.
  bool ShowVBar = false;
  Integer BoundsChanges = 0;
  std::vector<std::string> Scrolls;
  std::vector<std::string> LookAndFeelChanges;
  TColor Fill = static_cast<TColor>(0x00C000);

  bool StartDragAndDrop(const TPoint&) override { return AllowDrag; }
  // Writes a letter for the bar and a sign for the direction, for example "V-" for a vertical line
  // up. Any code other than scLineUp gives "+", so the log cannot tell a line down from a page or
  // thumb move. The position parameter is left as it came.
  void Scroll(TScrollBarKind Kind, TScrollCode Code, Integer&) override {
    Scrolls.push_back(std::string(Kind == sbHorizontal ? "H" : "V") + (Code == scLineUp ? "-" : "+"));
  }
  void InitScrollBarsParameters() override {
    SetScrollBarInfo(sbVertical, 0, 100, 1, 10, 0, ShowVBar, true);
    SetScrollBarInfo(sbHorizontal, 0, 100, 1, 10, 0, ShowVBar, true);
  }
  // Counts the calls so that a test can compare the number before and after a step and prove that
  // a relayout did or did not happen.
  void BoundsChanged() override {
    ++BoundsChanges;
    TcxControl::BoundsChanged();
  }
  // Adds one entry per call, whatever the set holds. Kind wins when lfvKind is in it, and any
  // other set is logged as "NativeStyle".
  void LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues V) override {
    LookAndFeelChanges.push_back(V.Contains(lfvKind) ? "Kind" : "NativeStyle");
  }
  // Goes to the shared log rather than to a member, so the press can be ordered against the drag
  // object's entries. In the threshold test it has to come before "Begin".
  void ProcessMouseDown(TMouseButton, TShiftState, Integer X, Integer Y) override {
    note("ProcessMouseDown@" + std::to_string(X) + "," + std::to_string(Y));
  }

protected:
  // Fills the whole client rectangle with one known colour, so a captured pixel tells client
  // painting apart from the border around it.
  void Paint() override {
    GetCanvas()->SetBrushColor(Fill);
    Canvas()->FillRect(GetClientBounds());
  }
};

class TEvents : public TObject {
public:
  std::vector<std::string> Log;
  TcxControl* ToFree = nullptr;
  // Reads the focus state while the event is running, so the text also proves that IsFocused
  // already has its new value when the event fires. The cast requires the sender to be a
  // TcxControl.
  void FocusChanged(TObject* Sender) {
    Log.push_back(std::string("FocusChanged ") + (static_cast<TcxControl*>(Sender)->IsFocused() ? "in" : "out"));
  }
  // Marks a press that carries ssDouble. A double click at 21,22 gives "MouseDown(double)@21,22",
  // and a plain press there gives "MouseDown@21,22".
  void MouseDown(TObject*, TMouseButton, TShiftState Shift, Integer X, Integer Y) {
    Log.push_back(std::string("MouseDown") + (Shift.Contains(ssDouble) ? "(double)" : "") + "@" + std::to_string(X) +
                  "," + std::to_string(Y));
  }
  // Deletes the control that is calling this handler. The entry is written to this object's own
  // Log, which does not belong to the deleted control, so it can still be added after the delete.
  void FreeOnMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) {
    delete ToFree;
    Log.push_back("freed");
  }
  void Leave(TObject*, TControl*) { Log.push_back("MouseLeave"); }
};

// A component that is a popup menu through the interface.
class TInterfaceMenu : public TComponent, public IcxPopupMenu {
  RTL_DECLARE_CLASS(TInterfaceMenu, TComponent)
public:
  explicit TInterfaceMenu(TComponent* AOwner) : TComponent(AOwner) {}
  // TComponent and the interface both declare the three IUnknown methods, so the class overrides
  // them once and forwards to TComponent. The interface itself is announced in the class
  // registration below.
  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override {
    return TComponent::QueryInterface(riid, obj);
  }
  ULONG STDMETHODCALLTYPE _AddRef() override { return TComponent::_AddRef(); }
  ULONG STDMETHODCALLTYPE _Release() override { return TComponent::_Release(); }
  std::vector<TPoint> Shown;
  void Popup(Integer X, Integer Y) override { Shown.push_back(TPoint{X, Y}); }
};

// A mouse-leave tracking caller; with HitTest it decides itself (inside its left half).
class TTracker : public TComponent, public IcxMouseTrackingCallerHitTest {
  RTL_DECLARE_CLASS(TTracker, TComponent)
public:
  explicit TTracker(TComponent* AOwner) : TComponent(AOwner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override {
    // Denies the hit test interface while HitTest is false, so one class can play both a plain
    // caller and one that decides for itself. The tests set the flag before tracking begins.
    if (!HitTest && IsEqualGUID(riid, IcxMouseTrackingCallerHitTest::IID())) return E_NOINTERFACE;
    return TComponent::QueryInterface(riid, obj);
  }
  ULONG STDMETHODCALLTYPE _AddRef() override { return TComponent::_AddRef(); }
  ULONG STDMETHODCALLTYPE _Release() override { return TComponent::_Release(); }
  bool HitTest = false;
  Integer HalfWidth = 0;
  // A count rather than a flag, so a second notification for the same departure would show up.
  Integer Leaves = 0;
  void MouseLeave() override { ++Leaves; }
  // The range is half open and has no lower limit on y. With HalfWidth 50, x from 0 to 49 is
  // inside, so a point at 80 is outside the caller although the tracked bounds reach to 100.
  bool PtInCaller(const TPoint& P) override { return P.x >= 0 && P.x < HalfWidth && P.y >= 0; }
};

}  // namespace

RTL_IMPLEMENT_CLASS(TTestDragObject)
RTL_IMPLEMENT_CLASS(TTestControl)
RTL_BEGIN_CLASS(TInterfaceMenu)
  b.Interface<IcxPopupMenu>();
RTL_END_CLASS
RTL_BEGIN_CLASS(TTracker)
  b.Interface<IcxMouseTrackingCaller>();
  // Registered whatever HitTest says. The QueryInterface override of TTracker is what withholds it
  // when the flag is off.
  b.Interface<IcxMouseTrackingCallerHitTest>();
RTL_END_CLASS

namespace {

class CxControlTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    eventLog = &events;
    TTestDragObject::ImmediateStart = false;
  }
  void TearDown() override {
    // Detached before the base teardown runs, so anything noted from here on is dropped instead of
    // being added to a finished test's log.
    eventLog = nullptr;
    GuiTest::TearDown();
  }
  TForm* newForm(Integer W = 320, Integer H = 240) {
    // The form has no owner component and is handed to the fixture through own, so tests do not
    // delete it. It therefore outlives the locals of the test body.
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(100, 100, W, H);
    return form;
  }
  // R holds edges in the form's coordinates and is turned into a position and a size: {10, 10,
  // 110, 60} becomes a 100 by 50 control at 10,10. The form owns the result.
  TTestControl* newControl(TForm* Form, const TRect& R) {
    TTestControl* c = New<TTestControl>(Form);
    c->SetParent(Form);
    c->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
    return c;
  }
  // A press or a release of a mouse button, handled before the test goes on.
  static void mouseButton(DWORD Flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = Flags;
    SendInput(1, &in, sizeof in);
    // SendInput only queues the event, so without pumping here the next check would read the state
    // from before the press. No position is sent either: the button acts wherever the pointer is,
    // so callers move it first.
    pumpUntilInputTaken();
  }
  std::vector<std::string> events;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Focus, keys, mouse.

TEST_F(CxControlTest, ClickFocusesTheControlAndReportsFocusChanges) {
  TForm* form = newForm();
  TTestControl* a = newControl(form, TRect{10, 10, 110, 60});
  TTestControl* b = newControl(form, TRect{150, 10, 250, 60});
  TEvents log;
  a->SetOnFocusChanged(TNotifyEvent(&log, &TEvents::FocusChanged));
  showAndActivate(form);
  // Gives the focus to the other control first. If activating the form had already focused the
  // first one, clicking it would change nothing and no "in" event would come.
  b->SetFocus();
  pumpUntil([&] { return b->Focused(); });
  log.Log.clear();
  clickAt(a, Point(20, 20));
  EXPECT_TRUE(a->IsFocused());
  clickAt(b, Point(20, 20));
  EXPECT_TRUE(b->IsFocused());
  EXPECT_EQ(log.Log, (std::vector<std::string>{"FocusChanged in", "FocusChanged out"}));
  EXPECT_TRUE(a->TabStop()) << "a control that accepts the focus is a tab stop";
}

TEST_F(CxControlTest, DoubleClickDoesNotRefocusOrArmDragAndDrop) {
  TForm* form = newForm();
  TTestControl* a = newControl(form, TRect{10, 10, 110, 60});
  TTestControl* b = newControl(form, TRect{150, 10, 250, 60});
  // Dragging is fully enabled here, so that the later checks for ddsNone show a decision of the
  // control and not merely a control that cannot drag.
  a->AllowDrag = true;
  a->SetDragAndDropObjectClass(TTestDragObject::StaticClass());
  TEvents log;
  a->SetOnMouseDown(TMouseEvent(&log, &TEvents::MouseDown));
  showAndActivate(form);
  clickAt(a, Point(20, 20));
  ASSERT_TRUE(a->IsFocused());
  EXPECT_EQ(a->DragAndDropState(), ddsNone) << "the release disarms the pending drag";
  // The second press of a double click arrives while another control has the focus.
  a->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  a->Perform(WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
  b->SetFocus();
  pumpUntil([&] { return b->Focused(); });
  log.Log.clear();
  // The messages are sent directly instead of through real clicks, because the focus has to move
  // between the two presses of one double click.
  a->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(21, 22));
  EXPECT_TRUE(b->IsFocused()) << "the second click of a double click must not move the focus";
  EXPECT_EQ(a->DragAndDropState(), ddsNone) << "a double click must not arm a drag";
  EXPECT_EQ(log.Log, std::vector<std::string>{"MouseDown(double)@21,22"});
  // Pairs the double click with its release, so the control is not left in the pressed state when
  // the test ends.
  a->Perform(WM_LBUTTONUP, 0, MAKELPARAM(21, 22));
}

TEST_F(CxControlTest, WantedKeysGiveTheDialogCodes) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 110, 60});
  struct Case {
    TcxKeys Keys;
    LRESULT Code;
  };
  const Case cases[] = {
      {TcxKeys(), 0},
      {TcxKeys{kArrows}, DLGC_WANTARROWS},
      {TcxKeys{kChars, kTab}, DLGC_WANTCHARS | DLGC_WANTTAB},
      {TcxKeys{kAll, kArrows, kChars, kTab}, DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB},
  };
  for (const Case& k : cases) {
    c->SetWantedKeys(k.Keys);
    // Compares for equality, so an extra bit fails as well as a missing one. For kChars with kTab
    // the answer must be exactly 0x80 | 0x02, that is 0x82.
    EXPECT_EQ(c->Perform(WM_GETDLGCODE, 0, 0), k.Code) << "keys " << k.Keys.ToBits();
  }
}

TEST_F(CxControlTest, InControlDragStartsAfterTheThresholdAndEndsAcceptedOnRelease) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 210, 110});
  c->AllowDrag = true;
  c->SetDragAndDropObjectClass(TTestDragObject::StaticClass());
  showAndActivate(form);
  // The pointer has to be in place before the press, since the drag distance is measured from
  // there. The next two moves go 2 by 1 pixels and then 40 by 30 pixels away from this point.
  moveMouseTo(c->ClientToScreen(Point(20, 20)));
  mouseButton(MOUSEEVENTF_LEFTDOWN);
  EXPECT_EQ(c->DragAndDropState(), ddsStarting) << "armed, waiting for the drag threshold";
  moveMouseTo(c->ClientToScreen(Point(22, 21)));
  EXPECT_EQ(c->DragAndDropState(), ddsStarting) << "still within the threshold";
  moveMouseTo(c->ClientToScreen(Point(60, 50)));
  EXPECT_EQ(c->DragAndDropState(), ddsInProcess);
  mouseButton(MOUSEEVENTF_LEFTUP);
  EXPECT_EQ(c->DragAndDropState(), ddsNone);
  // Guards the indexing below. The number of "Drag@" entries depends on how many mouse moves get
  // delivered, so the checks look at the first two and the last two entries and leave the middle
  // open.
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events.front(), "ProcessMouseDown@20,20");
  EXPECT_EQ(events[1], "Begin");
  EXPECT_EQ(events[events.size() - 2], "HideFeedback");
  EXPECT_EQ(events.back(), "End accepted");
  EXPECT_EQ(GetCapture(), nullptr) << "the capture is released";
}

TEST_F(CxControlTest, EscCancelsADragAndRestoresTheScreenCursor) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 210, 110});
  c->AllowDrag = true;
  c->SetDragAndDropObjectClass(TTestDragObject::StaticClass());
  TTestDragObject::ImmediateStart = true;
  showAndActivate(form);
  // Starts from a known cursor, so the comparison after the cancel shows that the earlier one was
  // put back.
  Screen->SetCursor(crDefault);
  moveMouseTo(c->ClientToScreen(Point(30, 30)));
  mouseButton(MOUSEEVENTF_LEFTDOWN);
  ASSERT_EQ(c->DragAndDropState(), ddsInProcess) << "an immediate object starts at the press";
  moveMouseTo(c->ClientToScreen(Point(40, 40)));
  EXPECT_EQ(Screen->Cursor(), crDrag) << "an accepted drag shows the drag cursor";
  pressKey(VK_ESCAPE);
  EXPECT_EQ(c->DragAndDropState(), ddsNone);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "HideFeedback");
  EXPECT_EQ(events.back(), "End cancelled");
  // Escape ended the drag, but the injected button is still down for the system. Without this
  // release the next test would start with a pressed button.
  mouseButton(MOUSEEVENTF_LEFTUP);
}

TEST_F(CxControlTest, FreeingTheControlInItsMouseDownEventStopsTheHandlerSafely) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 110, 60});
  TEvents log;
  log.ToFree = c;
  c->SetOnMouseDown(TMouseEvent(&log, &TEvents::FreeOnMouseDown));
  // A second pointer to the control, registered by address so that destruction can write null into
  // it. The variable c is not registered and keeps its old value, so it must not be used after the
  // click.
  TcxControl* guard = c;
  c->AddDestroyGuard(&guard);
  showAndActivate(form);
  clickAt(c, Point(10, 10));
  EXPECT_EQ(log.Log, std::vector<std::string>{"freed"});
  EXPECT_EQ(guard, nullptr) << "the caller's guard cell is cleared";
  // Shows that the form has also dropped the deleted control from its children, and would not
  // touch it again during teardown.
  EXPECT_EQ(form->ControlCount(), 0);
}

TEST_F(CxControlTest, WheelScrollsOneLinePerConfiguredLineWithAVisibleVerticalBar) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 210, 110});
  showAndActivate(form);
  // Wheel messages carry the pointer in screen coordinates, unlike button messages, so the client
  // point is converted before it is packed.
  TPoint p = c->ClientToScreen(Point(5, 5));
  LPARAM pos = MAKELPARAM(p.x, p.y);
  c->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), pos);
  EXPECT_TRUE(c->Scrolls.empty()) << "without a vertical bar the wheel scrolls nothing";

  c->ShowVBar = true;
  // Makes the control read ShowVBar again. Without this call the bar would stay hidden and the
  // wheel would still scroll nothing.
  c->UpdateScrollBars();
  ASSERT_TRUE(c->IsVScrollBarVisible());
  EXPECT_EQ(c->GetMouseWheelScrollingKind(), mwskVertical);
  c->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), pos);
  // Built from the system's wheel setting so the test does not depend on the machine. With a
  // setting of 3 the log must hold "V-" three times.
  std::vector<std::string> up(static_cast<size_t>(Mouse->WheelScrollLines()), "V-");
  EXPECT_EQ(c->Scrolls, up) << "forward rotation scrolls up, one line per wheel line";
  c->Scrolls.clear();
  // The rotation travels in the high word as a signed 16-bit value. Minus 120 becomes 0xFF88 as a
  // WORD, and the receiver has to read it back as negative to scroll down.
  c->Perform(CM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), pos);
  std::vector<std::string> down(static_cast<size_t>(Mouse->WheelScrollLines()), "V+");
  EXPECT_EQ(c->Scrolls, down);
}

TEST_F(CxControlTest, ClientBoundsLeaveOutTheBorderAndVisibleBars) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 210, 110});
  c->ShowVBar = true;
  // Fixes the kind so that the border width and the ring colours checked below do not depend on
  // the look the machine would otherwise give.
  c->LookAndFeel()->SetKind(lfStandard);
  showAndActivate(form);
  // Creating and showing the control has already caused some bounds changes, so the test counts
  // from here instead of from zero.
  Integer changes = c->BoundsChanges;
  c->SetBorderStyle(cxcbsDefault);
  EXPECT_EQ(c->BoundsChanges, changes + 1);
  c->SetBorderStyle(cxcbsDefault);
  EXPECT_EQ(c->BoundsChanges, changes + 1) << "setting the current border style causes no relayout";
  ASSERT_TRUE(c->IsHScrollBarVisible());
  ASSERT_TRUE(c->IsVScrollBarVisible());
  TRect client = c->ClientRect();
  // Takes 2 pixels of border from each side, then the bar widths from the right and the bottom. A
  // 200 by 100 client with 17 pixel bars leaves {2, 2, 181, 81}.
  TRect expected{2, 2, client.right - 2 - GetSystemMetrics(SM_CXVSCROLL),
                 client.bottom - 2 - GetSystemMetrics(SM_CYHSCROLL)};
  EXPECT_EQ(rectText(c->GetClientBounds()), rectText(expected));

  // The painted border and the clipped client painting.
  c->Repaint();
  pumpFor(20);
  TBitmap shot;
  captureClient(c, shot);
  // The samples are taken at half height, away from the corners: x 0 and 1 are the two border
  // rings, and x 5 is past them in the area that Paint fills.
  EXPECT_EQ(pixelAt(shot, 0, 50), rgbOfColor(clBtnShadow)) << "the standard border's outer ring";
  EXPECT_EQ(pixelAt(shot, 1, 50), rgbOfColor(cl3DDkShadow));
  EXPECT_EQ(pixelAt(shot, 5, 50), 0x00C000u) << "the client painting";
}

TEST_F(CxControlTest, LookAndFeelChangesReachTheControl) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 110, 60});
  // The root look and feel is shared by the controls in the process. It is reset here for a known
  // start and again at the end, so the kinds set in this test do not leak into others.
  cxRootLookAndFeel()->Reset();
  cxRootLookAndFeel()->SetKind(lfStandard);
  EXPECT_EQ(c->LookAndFeelChanges, std::vector<std::string>{"Kind"});
  EXPECT_EQ(c->GetPainter(), TcxStandardLookAndFeelPainter::Instance());
  // Sets the kind the control already inherits, so no change is reported. It still counts as the
  // control's own choice, and that is why the root's move to lfFlat no longer gets through.
  c->LookAndFeel()->SetKind(lfStandard);
  cxRootLookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(c->LookAndFeelChanges, std::vector<std::string>{"Kind"}) << "the control chose its own kind";
  cxRootLookAndFeel()->Reset();
}

TEST_F(CxControlTest, PopupMenuAcceptsOnlyMenusAndIsClearedWhenTheMenuGoes) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 110, 60});
  auto* notAMenu = new TComponent(nullptr);
  // A plain component does not offer IcxPopupMenu, so the assignment leaves the property null
  // instead of keeping a component that could not be shown as a menu.
  c->SetPopupMenu(notAMenu);
  EXPECT_EQ(c->PopupMenu(), nullptr);
  delete notAMenu;
  auto* menu = New<TInterfaceMenu>(static_cast<TComponent*>(nullptr));
  c->SetPopupMenu(menu);
  EXPECT_EQ(c->PopupMenu(), menu);
  delete menu;
  EXPECT_EQ(c->PopupMenu(), nullptr) << "destroying the menu clears the property";
}

TEST_F(CxControlTest, KeyboardContextMenuShowsAtTheClientOrigin) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{30, 20, 130, 80});
  std::unique_ptr<TInterfaceMenu> menu(New<TInterfaceMenu>(static_cast<TComponent*>(nullptr)));
  c->SetPopupMenu(menu.get());
  showAndActivate(form);
  // Both coordinates are minus one when read as signed 16-bit values, which is how Windows marks a
  // context menu asked for from the keyboard. There is no pointer position to use, so the client
  // origin stands in.
  LRESULT handled = c->Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(c->Handle()), MAKELPARAM(0xFFFF, 0xFFFF));
  ASSERT_EQ(menu->Shown.size(), 1u);
  TPoint origin = c->ClientToScreen(Point(0, 0));
  EXPECT_EQ(menu->Shown[0].x, origin.x);
  EXPECT_EQ(menu->Shown[0].y, origin.y);
  EXPECT_EQ(handled, 1);
  // A mouse request outside the client area shows nothing.
  TPoint outside = c->ClientToScreen(Point(300, 300));
  c->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(outside.x, outside.y));
  // The count is still the one from the keyboard request. The control is 100 by 60, so the point
  // 300,300 lies well outside it.
  EXPECT_EQ(menu->Shown.size(), 1u);
  c->SetPopupMenu(nullptr);
}

TEST_F(CxControlTest, FontListenersHearFontChangesInOrder) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 110, 60});
  // A listener that lives on the stack and has no owner. It appends its own name and the new font
  // name, so a shared log shows both who was told and in which order.
  struct Listener : TcxInterfacedPersistent, IcxFontListener {
    Listener(std::vector<std::string>* L, const char* N) : TcxInterfacedPersistent(nullptr), Log(L), Name(N) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override {
      return TcxInterfacedPersistent::QueryInterface(riid, obj);
    }
    ULONG STDMETHODCALLTYPE _AddRef() override { return TcxInterfacedPersistent::_AddRef(); }
    ULONG STDMETHODCALLTYPE _Release() override { return TcxInterfacedPersistent::_Release(); }
    void FontChanged(TObject* Sender, TFont* F) override { Log->push_back(Name + " " + F->Name()); }
    std::vector<std::string>* Log;
    std::string Name;
  };
  std::vector<std::string> log;
  Listener first(&log, "first"), second(&log, "second");
  c->AddFontListener(&first);
  c->AddFontListener(&second);
  c->Font()->SetName("Arial");
  EXPECT_EQ(log, (std::vector<std::string>{"first Arial", "second Arial"}));
  c->RemoveFontListener(&first);
  log.clear();
  c->Font()->SetName("Tahoma");
  EXPECT_EQ(log, std::vector<std::string>{"second Tahoma"});
  // The listeners are locals, while the form and its control live until the fixture's teardown.
  // Both are removed so that a later font change cannot reach a destroyed listener.
  c->RemoveFontListener(&second);
}

TEST_F(CxControlTest, CanvasBeforeTheWindowMeasuresOnTheScreen) {
  // With neither an owner nor a parent the control has no window to take a device context from,
  // which is the situation this test is about.
  std::unique_ptr<TTestControl> c(New<TTestControl>(static_cast<TComponent*>(nullptr)));
  TcxCanvas* early = c->GetCanvas();
  ASSERT_NE(early, nullptr);
  EXPECT_GT(early->TextWidth("Wide text"), 0) << "a window-less control can still measure";
  EXPECT_EQ(c->GetCanvas(), early) << "the screen canvas is kept until the window exists";
}

// ---------------------------------------------------------------------------------------
// Mouse tracking.

TEST_F(CxControlTest, MouseTrackingEndsWhenThePointerLeaves) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 110, 60});
  TEvents log;
  c->SetOnMouseLeave(TcxControl::TcxMouseEnterLeaveEvent(&log, &TEvents::Leave));
  showAndActivate(form);
  std::unique_ptr<TTracker> tracker(New<TTracker>(static_cast<TComponent*>(nullptr)));
  pointerTo(c->ClientToScreen(Point(20, 20)));
  cxBeginMouseTracking(c, TRect{0, 0, 100, 50}, tracker.get());
  // The repeated call is deliberate: the same caller must reuse its timer, otherwise one departure
  // would be reported twice.
  cxBeginMouseTracking(c, TRect{0, 0, 100, 50}, tracker.get());
  EXPECT_EQ(cxGetMouseTrackingTimers().size(), 1u) << "a caller tracked twice has one timer";
  // Gives the tracking timer time to run while the pointer is inside, so that the zero below is a
  // real answer and not just a timer that has not fired yet.
  pumpFor(60);
  EXPECT_EQ(tracker->Leaves, 0) << "the pointer is still inside";
  TPoint away = form->ClientToScreen(Point(250, 200));
  pointerTo(away);
  EXPECT_TRUE(pumpUntil([&] { return tracker->Leaves > 0; }));
  EXPECT_EQ(tracker->Leaves, 1);
  EXPECT_FALSE(cxIsMouseTracking(tracker.get()));
  // The control's own leave event is separate from the tracker's notification and may come later,
  // so it gets a wait of its own.
  pumpUntil([&] { return !log.Log.empty(); });
  EXPECT_FALSE(log.Log.empty()) << "the control hears the mouse leave";
  cxEndMouseTracking(tracker.get());  // not tracked any more: nothing happens
  EXPECT_TRUE(cxGetMouseTrackingTimers().empty());
}

TEST_F(CxControlTest, HitTestingCallerDecidesAndOneWithoutAWindowLeavesAtOnce) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 110, 60});
  showAndActivate(form);
  std::unique_ptr<TTracker> tracker(New<TTracker>(static_cast<TComponent*>(nullptr)));
  tracker->HitTest = true;
  tracker->HalfWidth = 50;
  TPoint inside = c->ClientToScreen(Point(10, 10));
  pointerTo(inside);
  cxBeginMouseTracking(c, TRect{0, 0, 100, 50}, tracker.get());
  pumpFor(50);
  EXPECT_EQ(tracker->Leaves, 0);
  TPoint rightHalf = c->ClientToScreen(Point(80, 10));  // inside the bounds, outside the caller
  pointerTo(rightHalf);
  EXPECT_TRUE(pumpUntil([&] { return tracker->Leaves > 0; })) << "the caller's own hit test decides";

  std::unique_ptr<TTestControl> windowless(New<TTestControl>(static_cast<TComponent*>(nullptr)));
  std::unique_ptr<TTracker> second(New<TTracker>(static_cast<TComponent*>(nullptr)));
  second->HitTest = true;
  // Wide enough for the caller's own test to accept a large part of the screen. The leave is still
  // expected, because a control without a window ends the tracking whatever the caller would
  // answer.
  second->HalfWidth = 1000;
  cxBeginMouseTracking(windowless.get(), TRect{0, 0, 2000, 2000}, second.get());
  EXPECT_TRUE(pumpUntil([&] { return second->Leaves > 0; }));
  EXPECT_FALSE(cxIsMouseTracking(second.get()));
}

TEST_F(CxControlTest, ModuleEndEndsForgottenTrackersInsteadOfFailing) {
  std::unique_ptr<TTracker> tracker(New<TTracker>(static_cast<TComponent*>(nullptr)));
  // The huge rectangle keeps the pointer inside, so the tracker is still registered when the
  // module is finalized and does not end by an ordinary leave.
  cxBeginMouseTracking(nullptr, TRect{-5000, -5000, 5000, 5000}, tracker.get());
  ASSERT_TRUE(cxIsMouseTracking(tracker.get()));
  EXPECT_NO_THROW(cxControlsFinalize());
  EXPECT_FALSE(cxIsMouseTracking(tracker.get()));
  // Later tests in the same process use the module again, so it has to be initialized after being
  // shut down here.
  cxControlsInitialize();
}

// ---------------------------------------------------------------------------------------
// Drag detection, hourglass, cursors.

TEST_F(CxControlTest, DragDetectAnswersMoveReleaseOrEscape) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 210, 110});
  showAndActivate(form);
  TPoint start = c->ClientToScreen(Point(50, 50));
  // The cases measure their moves from 50,50, so the real pointer is put on that spot before the
  // detection starts.
  pointerTo(start);
  pumpFor(20);
  HWND h = c->Handle();
  // Read from the system so the cases fit any setting. With a threshold of 5 the first two moves
  // go to 56,50 and 50,44, each one pixel past the limit on one axis.
  Integer t = Mouse->DragThreshold();
  struct Case {
    UINT Msg;
    WPARAM W;
    LPARAM L;
    Integer Expected;
  };
  const Case cases[] = {
      {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50 + t + 1, 50), 1},
      {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 50 - t - 1), 1},
      {WM_LBUTTONUP, 0, MAKELPARAM(50, 50), 0},
      {WM_KEYDOWN, VK_ESCAPE, 0, 2},
  };
  for (const Case& k : cases) {
    // The detection runs its own message loop and returns only with an answer, so its messages
    // must be queued beforehand. This small move must be passed over, leaving the second message
    // to decide: 1 for a move, 0 for a release, 2 for Escape.
    PostMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(51, 50));  // within the still zone
    PostMessageA(h, k.Msg, k.W, k.L);
    EXPECT_EQ(cxDragDetect(h), k.Expected) << "message " << std::hex << k.Msg;
    EXPECT_NE(GetCapture(), h) << "the capture is released";
  }
  // The limit itself is already outside. With a threshold of 5 around 10,10, the point 14,6 is
  // still within and 15,10 is not.
  EXPECT_TRUE(cxIsPointInDragThreshold(TPoint{10, 10}, 10 + t - 1, 10 - t + 1));
  EXPECT_FALSE(cxIsPointInDragThreshold(TPoint{10, 10}, 10 + t, 10));
}

TEST_F(CxControlTest, NestedHourglassRestoresTheFirstCursorAtTheLastHide) {
  // Differs from the default cursor, so the test can tell restoring the saved cursor from simply
  // resetting it.
  Screen->SetCursor(crHandPoint);
  cxShowHourglass();
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  cxShowHourglass();
  // With two shows pending, this change must survive the inner hide and be overwritten by the
  // outer one, which brings back the cursor saved at the first show.
  Screen->SetCursor(crCross);  // changed by someone meanwhile
  cxHideHourglass();
  EXPECT_EQ(Screen->Cursor(), crCross) << "an inner hide restores nothing";
  cxHideHourglass();
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  cxHideHourglass();  // an extra hide is ignored
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  Screen->SetCursor(crDefault);
}

TEST_F(CxControlTest, ControlCursorsAreRegisteredFromResources) {
  HCURSOR arrow = Screen->Cursors(crDefault);
  std::vector<HCURSOR> seen;
  // Checks three things for each number: a handle exists, it is not the arrow returned for an
  // unregistered number, and no earlier number gave the same handle.
  for (Integer id = 2100; id <= 2113; ++id) {
    HCURSOR h = Screen->Cursors(id);
    EXPECT_NE(h, nullptr) << id;
    EXPECT_NE(h, arrow) << "cursor " << id << " falls back to the arrow: its resource is missing";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), h), 0) << "cursor " << id << " repeats another";
    seen.push_back(h);
  }
}

TEST_F(CxControlTest, CopyDragCursorWhileCtrlIsDown) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 110, 60});
  TcxDragControlObject* object = new TcxDragControlObject(c);
  BYTE keys[256];
  // SetKeyboardState replaces the whole table, so the current one is read first and just the Ctrl
  // entry is changed.
  GetKeyboardState(keys);
  BYTE saved = keys[VK_CONTROL];
  // The high bit of an entry means the key is down. The table belongs to the calling thread, so no
  // key press is sent to other programs.
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  EXPECT_EQ(object->GetDragCursor(true, 0, 0), crcxDragCopy);
  EXPECT_NE(object->GetDragCursor(false, 0, 0), crcxDragCopy);
  keys[VK_CONTROL] = saved;
  SetKeyboardState(keys);
  EXPECT_NE(object->GetDragCursor(true, 0, 0), crcxDragCopy);
  delete object;
}

// ---------------------------------------------------------------------------------------
// Popup windows.

TEST_F(CxControlTest, PopupOpensAboveWhenThereIsMoreRoomElseIsClampedToTheWorkArea) {
  TForm* form = newForm(300, 200);
  showAndActivate(form);
  TRect work = cxGetMonitorWorkArea(form->ClientToScreen(Point(0, 0)));
  TPoint origin = form->ClientToScreen(Point(0, 0));
  struct Case {
    const char* Name;
    Integer OwnerBottomFromWorkBottom;  // owner rectangle ends this far above the work bottom
    Integer PopupHeight;
    Integer ExpectedTop;  // screen, computed below
  };
  std::unique_ptr<TcxPopupWindow> popup(new TcxPopupWindow(nullptr));
  popup->SetAnchorParent(form);
  auto placeOwner = [&](Integer ownerBottom) {
    // The owner rectangle is 20 high and ends at ownerBottom (screen).
    popup->SetAnchorBounds(TRect{10, ownerBottom - 20 - origin.y, 110, ownerBottom - origin.y});
  };
  // Near the bottom with plenty of room above: opens above.
  popup->SetBounds(0, 0, 120, 100);
  // With a work area ending at 1040, the owner spans 1010 to 1030. Only 10 pixels remain below it,
  // so the 100 pixel popup has to start at 910.
  placeOwner(work.bottom - 10);
  TPoint p{0, 0};
  popup->CalculatePosition(p);
  EXPECT_EQ(p.y, work.bottom - 10 - 20 - 100) << "opens above the owner";
  EXPECT_EQ(p.x, 10 + origin.x) << "left aligned with the owner";
  // Near the top with the popup too tall for the room above: stays below, clamped.
  Integer tall = work.bottom - work.top - 60;
  popup->SetBounds(0, 0, 120, tall);
  // Leaves 60 pixels above the owner, less than there is below. In a work area from 0 to 1040 the
  // popup is 980 high and would start at 80, so it is pushed up to 60 and covers the owner.
  placeOwner(work.top + 80);
  p = TPoint{0, 0};
  popup->CalculatePosition(p);
  EXPECT_EQ(p.y, work.bottom - tall) << "stays below the owner and is clamped to the work area's bottom";
  EXPECT_GE(p.y, work.top);
}

TEST_F(CxControlTest, PopupSizeFollowsItsChildrenAndFrame) {
  std::unique_ptr<TcxPopupWindow> popup(new TcxPopupWindow(nullptr));
  popup->SetBounds(0, 0, 77, 66);
  popup->CalculateSize();
  EXPECT_EQ(popup->Width(), 77) << "no children: the size stays";
  EXPECT_EQ(popup->Height(), 66);
  TTestControl* child = New<TTestControl>(popup.get());
  child->SetParent(popup.get());
  child->SetBounds(0, 0, 50, 20);
  popup->SetFrameStyle(pfsDoubleRaised);
  popup->SetFrameSpacing(1);
  // The frame and its spacing come to 3 pixels on each side here, so a child of 50 by 20 gives a
  // popup of 56 by 26 and is itself moved to 3.
  popup->CalculateSize();
  EXPECT_EQ(popup->Width(), 3 + 50 + 3);
  EXPECT_EQ(popup->Height(), 3 + 20 + 3);
  EXPECT_EQ(child->Left(), 3);
  popup->SetFrameStyle(pfsNone);
  // There is no CalculateSize call in between: setting the frame style has to move the children by
  // itself.
  EXPECT_EQ(child->Left(), 0) << "changing the frame moves the children back";
  EXPECT_EQ(popup->GetHorzClientIndent(), 2);
}

TEST_F(CxControlTest, PopupClosesOnAClickOutside) {
  TForm* form = newForm(300, 200);
  TTestControl* c = newControl(form, TRect{10, 10, 110, 40});
  showAndActivate(form);
  TcxPopupWindow* popup = own(new TcxPopupWindow(nullptr));
  popup->SetAnchorParent(c);
  popup->SetAnchorBounds(TRect{0, 0, 100, 30});
  popup->SetBounds(0, 0, 100, 60);
  popup->SetFrameStyle(pfsSingle);
  popup->Popup();
  pumpUntil([&] { return popup->Visible(); });
  ASSERT_TRUE(popup->Visible());
  // The anchor rectangle is 30 high, so its lower left corner in the control is 0,30. That is
  // where the popup's top left corner must land on the screen.
  TPoint expected = c->ClientToScreen(Point(0, 30));
  EXPECT_EQ(popup->Left(), expected.x);
  EXPECT_EQ(popup->Top(), expected.y) << "below the owner, left aligned";
  // The popup is brought to the foreground first, so that the click on the form also takes the
  // activation away from it.
  SetForegroundWindow(popup->Handle());
  pumpFor(30);
  clickAt(form, Point(250, 150));
  EXPECT_TRUE(pumpUntil([&] { return !popup->Visible(); })) << "a click outside closes the popup";
}

TEST_F(CxControlTest, ControlWiderThanThePackedCoordinatesGetsTrueMousePoints) {
  TForm* form = newForm(300, 150);
  // Most of the control lies left of the form, so that a point with a very large x is still on the
  // visible part: 39100 in the control is 100 in the form.
  TTestControl* c = newControl(form, TRect{-39000, 10, 1000, 60});
  showAndActivate(form);
  ASSERT_EQ(c->Width(), 40000);
  RECT r;
  GetClientRect(c->Handle(), &r);
  // The width stored in the control can be larger than the window really got, so the system's own
  // answer decides whether the test can run.
  if (r.right < 40000) GTEST_SKIP() << "the system limits this window to " << r.right << " pixels";
  clickAt(c, Point(39100, 20));
  // A signed 16-bit value ends at 32767, so 39100 would have come back as -26436.
  EXPECT_EQ(events.front(), "ProcessMouseDown@39100,20") << "a packed 16-bit point would have wrapped";
  EXPECT_EQ(c->MouseDownPos().x, 39100);
}

TEST_F(CxControlTest, ChildComponentsAttachToTheirControl) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 110, 60});
  TcxControlChildComponent* owned = TcxControlChildComponent::CreateForControl(c, true);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(owned->Owner(), form) << "the control's owner owns the child";
  EXPECT_EQ(owned->Control(), c);
  EXPECT_EQ(owned->GetParentComponent(), c);
  EXPECT_TRUE(owned->HasParent());
  // Without an owner nobody else frees the child, so the test holds it in a unique_ptr.
  std::unique_ptr<TcxControlChildComponent> loose(TcxControlChildComponent::CreateForControl(c, false));
  EXPECT_EQ(loose->Owner(), nullptr);
  // Reading a form attaches a child through its parent component.
  std::unique_ptr<TcxControlChildComponent> read(New<TcxControlChildComponent>(static_cast<TComponent*>(nullptr)));
  EXPECT_FALSE(read->HasParent());
  read->SetParentComponent(c);
  EXPECT_EQ(read->Control(), c);
  // Removing detaches the child without destroying it, so it can still be asked for its control
  // and is freed by its unique_ptr.
  c->RemoveChildComponent(read.get());
  EXPECT_EQ(read->Control(), nullptr);
  delete owned;
}

TEST_F(CxControlTest, DragImagesAreMadeFromTheControlsDrawing) {
  struct TImageControl : TTestControl {
    using TTestControl::TTestControl;
    bool HasDragImages() override { return true; }
    TSize GetDragImagesSize() override { return TSize{20, 10}; }
    // Fills the rectangle it is given. The size comes from GetDragImagesSize, which is why the
    // resulting list must be 20 by 10.
    void DrawDragImage(TcxCanvas* C, const TRect& R) override {
      C->SetBrushColor(clRed);
      C->Canvas()->FillRect(R);
    }
  };
  TForm* form = newForm();
  auto* c = new TImageControl(form);
  c->SetParent(form);
  TDragImageList* images = c->GetDragImages();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->Count(), 1);
  EXPECT_EQ(images->Width(), 20);
  EXPECT_EQ(images->Height(), 10);
  // Compares the pointers, so building a second list with the same contents would fail.
  EXPECT_EQ(c->GetDragImages(), images) << "made once and kept until the drag ends";
  TTestControl* plain = newControl(form, TRect{0, 0, 10, 10});
  EXPECT_EQ(plain->GetDragImages(), nullptr);
}

namespace {
class TCaptureHolder : public TComponent, public IcxMouseCaptureObject {
  RTL_DECLARE_CLASS(TCaptureHolder, TComponent)
public:
  explicit TCaptureHolder(TComponent* AOwner) : TComponent(AOwner) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override {
    return TComponent::QueryInterface(riid, obj);
  }
  ULONG STDMETHODCALLTYPE _AddRef() override { return TComponent::_AddRef(); }
  ULONG STDMETHODCALLTYPE _Release() override { return TComponent::_Release(); }
  // Counts the notifications, so the test can tell none, one and a repeated one apart.
  Integer Lost = 0;
  void CaptureLost() override { ++Lost; }
};
}  // namespace
RTL_BEGIN_CLASS(TCaptureHolder)
  b.Interface<IcxMouseCaptureObject>();
RTL_END_CLASS

TEST_F(CxControlTest, MouseCaptureObjectTellsTheOldHolderAndFollowsWithTheWindowCapture) {
  TForm* form = newForm();
  TTestControl* c = newControl(form, TRect{10, 10, 110, 60});
  showAndActivate(form);
  std::unique_ptr<TCaptureHolder> first(New<TCaptureHolder>(static_cast<TComponent*>(nullptr)));
  std::unique_ptr<TCaptureHolder> second(New<TCaptureHolder>(static_cast<TComponent*>(nullptr)));
  // Naming a holder also takes the window capture for the control, so the two are checked together
  // here and again after the cancel.
  c->SetMouseCaptureObject(first.get());
  EXPECT_EQ(GetCapture(), c->Handle());
  c->SetMouseCaptureObject(first.get());
  EXPECT_EQ(first->Lost, 0) << "setting the same holder again changes nothing";
  c->SetMouseCaptureObject(second.get());
  EXPECT_EQ(first->Lost, 1);
  // Windows sends this message when a window has to give up modes such as mouse capture. The
  // current holder must be told, the reference cleared and the window capture given back.
  c->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_EQ(c->MouseCaptureObject(), nullptr) << "cancel mode clears the holder";
  EXPECT_EQ(second->Lost, 1);
  EXPECT_NE(GetCapture(), c->Handle());
}
