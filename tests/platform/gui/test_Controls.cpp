// Controls under real windows: notification order, layout, mouse and keyboard, focus,
// painting, reflection of child notifications, drag and drop, hints.
#include <string>
#include <vector>

#include "ControlsTestTypes.h"
#include "GuiTestHelpers.h"
#include "GuiTestSupport.h"
#include "TestFramework.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Scoped.h"

using namespace guitest;

namespace {

// A container that writes down the insert/remove notifications it gets, with whether the
// control was in its list at that moment.
class TListWatcher : public TCustomControl {
  RTL_DECLARE_CLASS(TListWatcher, TCustomControl)
public:
  using TCustomControl::TCustomControl;
  // Entries stand in the order the notifications came in, for example "ListChange+ child
  // unlisted". A test that compares the whole vector clears it before each pass, because old
  // entries would shift the expected ones.
  std::vector<std::string> Notes;

protected:
  void CMControlListChange(TCMControlListChange& M) { note("ListChange", M); }
  // Both handlers end in note, which takes a TCMControlListChange&, so the record of the second
  // message has to bind to that type as well. Neither handler changes the message.
  void CMControlChange(TCMControlChange& M) { note("Change", M); }

private:
  void note(const char* what, TCMControlListChange& M) {
    bool inList = false;
    // The list is searched while the notification is still being handled, since SetParent goes on
    // to change it afterwards. A later look could not tell whether the message came before or
    // after the control was in the list.
    for (Integer i = 0; i < ControlCount(); ++i) inList = inList || Controls(i) == M.Control;
    Notes.push_back(std::string(what) + (M.Inserting ? "+" : "-") + " " + M.Control->Name() +
                    (inList ? " listed" : " unlisted"));
  }
};

}  // namespace

RTL_BEGIN_CLASS(TListWatcher)
b.Message(CM_CONTROLLISTCHANGE, &TListWatcher::CMControlListChange);
// Nothing in this class calls the handlers by name, so they run through these entries. A handler
// without its entry would leave Notes short, and the comparison with the expected order would
// fail.
b.Message(CM_CONTROLCHANGE, &TListWatcher::CMControlChange);
RTL_END_CLASS

class ControlsTest : public GuiTest {};

// ---------------------------------------------------------------------------------------
// Insertion and removal notifications.

TEST_F(ControlsTest, InsertAndRemoveNotifyListChangeOutsideAndControlChangeInside) {
  TObjectPtr<TListWatcher> box(New<TListWatcher>(nullptr));
  for (bool windowed : {false, true}) {
    SCOPED_TRACE(windowed ? "windowed child" : "graphic child");
    box->Notes.clear();
    // The two branches of the conditional have unrelated pointer types. Casting one to TControl*
    // lets the other convert to it; without the cast the expression would not compile.
    TControl* child = windowed ? static_cast<TControl*>(New<TTestPad>(nullptr)) : New<TTestSwatch>(nullptr);
    // The name is given before the parent, because note reads it at the moment each message comes
    // in.
    child->SetName("child");
    child->SetParent(box.get());
    child->SetParent(nullptr);
    // The two messages mirror each other. On the way in, ListChange comes before the control is
    // listed and Change after; on the way out, Change comes while it is still listed and
    // ListChange once it is gone. Windowed and graphic children must give the same four entries.
    std::vector<std::string> expected = {"ListChange+ child unlisted", "Change+ child listed", "Change- child listed",
                                         "ListChange- child unlisted"};
    EXPECT_EQ(box->Notes, expected);
    // The child was made without an owner and has no parent by now, so neither would free it. The
    // test does so before the next pass makes another.
    child->Free();
  }
}

TEST_F(ControlsTest, FreeingAChildTakesItOutOfItsParent) {
  TObjectPtr<TListWatcher> box(New<TListWatcher>(nullptr));
  TTestPad* pad = New<TTestPad>(nullptr);
  TTestSwatch* swatch = New<TTestSwatch>(nullptr);
  pad->SetParent(box.get());
  swatch->SetParent(box.get());
  ASSERT_EQ(box->ControlCount(), 2);
  // The pad is freed with its parent still set. If it did not take itself out, the box would keep
  // a pointer to a dead object; instead the count goes from 2 to 1 and the swatch is what is left
  // at index 0.
  pad->Free();
  ASSERT_EQ(box->ControlCount(), 1);
  EXPECT_EQ(box->Controls(0), swatch);
  swatch->Free();
  EXPECT_EQ(box->ControlCount(), 0);
}

// ---------------------------------------------------------------------------------------
// Layout.

TEST_F(ControlsTest, AlignPlacesTopBottomLeftRightThenClient) {
  TForm* form = own(newForm(400, 300));
  form->HandleNeeded();
  struct Part {
    const char* name;
    TAlign align;
    TRect bounds;  // before alignment
  };
  // The two alTop pads stack in the order of their Top, whatever the insertion order.
  std::vector<Part> parts = {{"top2", alTop, Bounds(0, 50, 10, 20)},   {"top1", alTop, Bounds(0, 0, 10, 15)},
                             {"bottom", alBottom, Bounds(0, 0, 10, 30)}, {"left", alLeft, Bounds(0, 0, 50, 10)},
                             {"right", alRight, Bounds(0, 0, 40, 10)},   {"client", alClient, Bounds(0, 0, 1, 1)}};
  // The pads go in the order of parts, so index i means the same control in parts, pads and
  // expected. The checks after the form is widened rely on this: pads[4] is "right" and pads[5] is
  // "client".
  std::vector<TTestPad*> pads;
  for (const Part& p : parts) {
    TTestPad* pad = New<TTestPad>(form);
    pad->SetName(p.name);
    // Bounds and alignment are set before the parent, so each pad joins the form with the Top from
    // the table. That Top settles the stacking: top2 comes first in the table but has Top 50
    // against 0 for top1.
    pad->SetBoundsRect(p.bounds);
    pad->SetAlign(p.align);
    pad->SetParent(form);
    pads.push_back(pad);
  }
  TRect c = form->ClientRect();
  // The expected places are worked out from the real client area, not from the size asked of
  // newForm. The top bars take 15 + 20 = 35 and the bottom bar 30; left and right share the height
  // between them. In a client area of 400 x 300, the client pad would get 50,35 to 360,270.
  std::vector<TRect> expected = {
      Rect(0, 15, c.right, 35),                               // top2, under top1
      Rect(0, 0, c.right, 15),                                // top1
      Rect(0, c.bottom - 30, c.right, c.bottom),              // bottom
      Rect(0, 35, 50, c.bottom - 30),                         // left, between the bars
      Rect(c.right - 40, 35, c.right, c.bottom - 30),         // right
      Rect(50, 35, c.right - 40, c.bottom - 30),              // client: what is left
  };
  for (size_t i = 0; i < pads.size(); ++i)
    EXPECT_EQ(rectText(pads[i]->BoundsRect()), rectText(expected[i])) << parts[i].name;

  // A wider form: the right pad follows the edge, the client pad takes the rest.
  form->SetClientWidth(c.right + 100);
  // c still holds the client area from before the form grew by 100. The right pad is 40 wide and
  // ends at the new edge c.right + 100, so it starts at c.right + 60, which is also where the
  // client pad now ends.
  EXPECT_EQ(rectText(pads[4]->BoundsRect()), rectText(Rect(c.right + 60, 35, c.right + 100, c.bottom - 30)));
  EXPECT_EQ(rectText(pads[5]->BoundsRect()), rectText(Rect(50, 35, c.right + 60, c.bottom - 30)));
}

TEST_F(ControlsTest, AnchoredControlKeepsItsDistanceToTheAnchoredEdges) {
  TForm* form = own(newForm(300, 200));
  form->HandleNeeded();
  TTestPad* stretch = place<TTestPad>(form, "", Bounds(10, 10, 100, 20));
  // Anchored left and right, the pad has to stretch: the form grows by 60, so its width goes from
  // 100 to 160. It is anchored at the top and not at the bottom, so the 25 pixels of extra height
  // leave it 20 high.
  stretch->SetAnchors(TAnchors{akLeft, akTop, akRight});
  TTestPad* corner = New<TTestPad>(form);
  corner->SetParent(form);
  TRect c = form->ClientRect();
  // The corner pad is placed before its anchors change, so the distances to keep are those of this
  // place. Without akLeft and akTop it moves instead of stretching: left goes from c.right - 50 to
  // c.right + 10, top from c.bottom - 40 to c.bottom - 15.
  corner->SetBounds(c.right - 50, c.bottom - 40, 40, 30);
  corner->SetAnchors(TAnchors{akRight, akBottom});
  form->SetClientWidth(c.right + 60);
  form->SetClientHeight(c.bottom + 25);
  EXPECT_EQ(rectText(stretch->BoundsRect()), rectText(Bounds(10, 10, 160, 20)));
  EXPECT_EQ(rectText(corner->BoundsRect()), rectText(Bounds(c.right + 10, c.bottom - 15, 40, 30)));
}

TEST_F(ControlsTest, DisabledAlignmentWaitsForTheLastEnable) {
  TForm* form = own(newForm(300, 200));
  form->HandleNeeded();
  TTestPad* pad = New<TTestPad>(form);
  pad->SetParent(form);
  // The calls nest. After two disables the first EnableAlign still leaves one outstanding, so the
  // alClient set in between has no effect yet; the second one must carry out the alignment that
  // was held back.
  form->DisableAlign();
  form->DisableAlign();
  pad->SetAlign(alClient);
  form->EnableAlign();
  // The pad was given no bounds, so 40 is the width it starts with. Any other value here means the
  // alignment ran too early.
  EXPECT_EQ(pad->Width(), 40) << "aligned while alignment was still disabled";
  form->EnableAlign();
  EXPECT_EQ(pad->Width(), form->ClientWidth());
}

TEST_F(ControlsTest, CustomAlignmentAsksTheContainerForOrderAndPlace) {
  // The container lays its alCustom children out in a row, ordered by their names.
  struct Layout : TObject {
    // A strict comparison, as an ordering needs: for two equal names neither goes before the
    // other.
    void InsertBefore(TWinControl*, TControl* C1, TControl* C2, bool& Result) { Result = C1->Name() < C2->Name(); }
    // Info.ControlIndex counts places in the order InsertBefore settled, not the order of
    // insertion, so a, b and c get 0, 50 and 100. The width and height parameters are left
    // untouched, which keeps the control's own size. AlignRect is not reduced either, so each
    // child measures from the same left edge.
    void Position(TWinControl*, TControl*, Integer& NewLeft, Integer& NewTop, Integer&, Integer&, TRect& AlignRect,
                  TAlignInfo Info) {
      NewLeft = AlignRect.left + Info.ControlIndex * 50;
      NewTop = 5;
    }
  };
  TObjectPtr<Layout> layout(new Layout());
  TForm* form = own(newForm(300, 200));
  form->SetOnAlignInsertBefore(TAlignInsertBeforeEvent(layout.get(), &Layout::InsertBefore));
  form->SetOnAlignPosition(TAlignPositionEvent(layout.get(), &Layout::Position));
  form->HandleNeeded();
  std::vector<TTestPad*> pads;
  // The names go in as c, a, b, so that plain insertion order would put c at 0 and fail. It also
  // means pads[0] is c, pads[1] is a and pads[2] is b in the checks.
  for (const char* name : {"c", "a", "b"}) {
    TTestPad* pad = New<TTestPad>(form);
    pad->SetName(name);
    pad->SetParent(form);
    pad->SetAlign(alCustom);
    pads.push_back(pad);
  }
  // Setting alCustom on one pad at a time can lay out a row that is still incomplete. This pass
  // runs with the three pads in place, so the checks do not depend on the steps before.
  form->Realign();
  EXPECT_EQ(pads[1]->Left(), 0) << "a";
  EXPECT_EQ(pads[2]->Left(), 50) << "b";
  EXPECT_EQ(pads[0]->Left(), 100) << "c";
  EXPECT_EQ(pads[0]->Top(), 5);
  EXPECT_EQ(pads[0]->Width(), 40) << "alCustom keeps the control's own size";
}

// ---------------------------------------------------------------------------------------
// Mouse.

TEST_F(ControlsTest, ClickReachesOnClickOnceAndDoubleClickReachesOnDblClick) {
  TForm* form = own(newForm());
  TObjectPtr<TEventLog> log(new TEventLog());
  TTestPad* pad = place<TTestPad>(form, "pad", Bounds(20, 20, 80, 40));
  TTestSwatch* swatch = place<TTestSwatch>(form, "swatch", Bounds(150, 20, 60, 40));
  // The pad has a window of its own and the swatch is drawn by its parent, so their mouse messages
  // arrive by different ways. The same handlers on both show that the order of events does not
  // differ.
  for (TControl* c : std::initializer_list<TControl*>{pad, swatch}) {
    c->SetOnClick(TNotifyEvent(log.get(), &TEventLog::Click));
    c->SetOnDblClick(TNotifyEvent(log.get(), &TEventLog::DblClick));
    c->SetOnMouseDown(TMouseEvent(log.get(), &TEventLog::MouseDown));
    c->SetOnMouseUp(TMouseEvent(log.get(), &TEventLog::MouseUp));
  }
  showAndActivate(form);

  for (TControl* c : std::initializer_list<TControl*>{pad, swatch}) {
    SCOPED_TRACE(nameOf(c));
    std::string n = nameOf(c);
    log->Events.clear();
    clickAt(c, Point(5, 6));
    // OnClick is raised while the release is being handled, ahead of OnMouseUp, so Click stands
    // between the two mouse events. The coordinates are the control's own, also for the swatch,
    // which has no window.
    std::vector<std::string> click = {"MouseDown@5,6 " + n, "Click " + n, "MouseUp@5,6 " + n};
    EXPECT_EQ(log->Events, click);

    log->Events.clear();
    doubleClickAt(c, Point(7, 8));
    // The first press and release are an ordinary click. The second press gives DblClick and then
    // a MouseDown marked as double, and its release gives no second Click. Code that acts on both
    // OnClick and OnDblClick therefore runs once for each.
    std::vector<std::string> dbl = {"MouseDown@7,8 " + n, "Click " + n, "MouseUp@7,8 " + n, "DblClick " + n,
                                    "MouseDown(double)@7,8 " + n, "MouseUp@7,8 " + n};
    EXPECT_EQ(log->Events, dbl);
  }
}

TEST_F(ControlsTest, ReleasingTheButtonOutsideTheControlIsNoClick) {
  TForm* form = own(newForm());
  TObjectPtr<TEventLog> log(new TEventLog());
  TTestPad* pad = place<TTestPad>(form, "pad", Bounds(20, 20, 50, 30));
  pad->SetOnClick(TNotifyEvent(log.get(), &TEventLog::Click));
  pad->SetOnMouseUp(TMouseEvent(log.get(), &TEventLog::MouseUp));
  showAndActivate(form);
  moveMouseTo(pad->ClientToScreen(Point(10, 10)));
  // No movement flag is set in this record, so the button events happen wherever the pointer
  // already is. The same record serves for press and release with just dwFlags changed.
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &in, sizeof in);
  // SendInput merely queues the press; the pad captures the mouse when the message is handled.
  // Without this wait the pointer could leave before the capture, and the release would then go to
  // whatever lies under it.
  pumpUntil([&] { return pad->MouseCapture(); });
  EXPECT_TRUE(pad->MouseCapture()) << "the press should capture the mouse (csCaptureMouse)";
  // The pad is 50 wide, so x = 120 is well outside it. Thanks to the capture the coordinates still
  // count from the pad's own corner.
  moveMouseTo(pad->ClientToScreen(Point(120, 10)));
  in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &in, sizeof in);
  pumpUntil([&] { return !log->Events.empty(); });
  // The release still reaches the pad (it held the mouse), at its point outside.
  EXPECT_EQ(log->Events, std::vector<std::string>{"MouseUp@120,10 pad"});
  EXPECT_FALSE(pad->MouseCapture());
}

TEST_F(ControlsTest, MouseEnterAndLeaveFollowThePointerAcrossControls) {
  TForm* form = own(newForm(300, 150));
  TObjectPtr<TEventLog> log(new TEventLog());
  TTestPad* pad = place<TTestPad>(form, "pad", Bounds(10, 10, 60, 40));
  TTestSwatch* swatch = place<TTestSwatch>(form, "swatch", Bounds(100, 10, 60, 40));
  for (TControl* c : std::initializer_list<TControl*>{form, pad, swatch}) {
    c->SetOnMouseEnter(TNotifyEvent(log.get(), &TEventLog::MouseEnter));
    c->SetOnMouseLeave(TNotifyEvent(log.get(), &TEventLog::MouseLeave));
  }
  form->SetName("form");
  showAndActivate(form);
  // The pointer has to start off the form, and the log is cleared after that move. Otherwise the
  // first move onto the form might not count as entering, or an earlier event would shift the
  // list.
  moveMouseTo(Point(5, 5));  // off the form
  log->Events.clear();

  moveMouseTo(form->ClientToScreen(Point(200, 100)));
  moveMouseTo(pad->ClientToScreen(Point(20, 20)));
  moveMouseTo(swatch->ClientToScreen(Point(20, 20)));
  moveMouseTo(form->ClientToScreen(Point(200, 100)));
  moveMouseTo(Point(5, 5));
  // Five moves give eight events. The first one only enters and the last one only leaves, while
  // the three between give a leave followed by an enter. Going onto a child counts as leaving the
  // form, even though the child lies within it.
  std::vector<std::string> expected = {"MouseEnter form",  "MouseLeave form", "MouseEnter pad",
                                       "MouseLeave pad",   "MouseEnter swatch", "MouseLeave swatch",
                                       "MouseEnter form",  "MouseLeave form"};
  EXPECT_EQ(log->Events, expected);
}

// ---------------------------------------------------------------------------------------
// Keyboard and focus.

TEST_F(ControlsTest, TabMovesTheFocusInTabOrderSkippingWhatCannotTakeIt) {
  TForm* form = own(newForm(400, 150));
  TObjectPtr<TEventLog> log(new TEventLog());
  const char* names[] = {"a", "b", "c", "d", "e"};
  std::vector<TTestPad*> pads;
  for (int i = 0; i < 5; ++i) {
    TTestPad* pad = New<TTestPad>(form);
    pad->SetName(names[i]);
    pad->SetParent(form);
    pad->SetBounds(10 + i * 60, 10, 50, 30);
    pad->SetOnEnter(TNotifyEvent(log.get(), &TEventLog::Enter));
    pad->SetOnExit(TNotifyEvent(log.get(), &TEventLog::Exit));
    pads.push_back(pad);
  }
  // Tab order c, a, e, b, d; b takes no tab stop and d is hidden.
  pads[2]->SetTabOrder(0);
  // Each SetTabOrder moves one pad and shifts the rest. From a b c d e, moving c to 0 gives c a b
  // d e; a is then already at 1; moving e to 2 gives c a e b d. Doing the calls in another order
  // could end differently.
  pads[0]->SetTabOrder(1);
  pads[4]->SetTabOrder(2);
  // Two separate reasons to be passed over: b is visible but takes no tab stop, d could take one
  // but is hidden. The cycle left is c, a, e, which the key presses go round once forward and one
  // step back.
  pads[1]->SetTabStop(false);
  pads[3]->SetVisible(false);
  showAndActivate(form);
  ASSERT_TRUE(pads[2]->Focused()) << "the form should focus the first control of its tab order";
  EXPECT_EQ(form->ActiveControl(), pads[2]);

  // Showing the form already put the focus on c, so what that logged is dropped before the Tab
  // presses are counted.
  log->Events.clear();
  pressKey(VK_TAB);
  EXPECT_TRUE(pads[0]->Focused());
  pressKey(VK_TAB);
  EXPECT_TRUE(pads[4]->Focused());
  pressKey(VK_TAB);
  EXPECT_TRUE(pads[2]->Focused()) << "the order wraps round";
  pressKey(VK_TAB, true);
  EXPECT_TRUE(pads[4]->Focused()) << "Shift+Tab goes back";
  // Every move of the focus logs the exit of the old control before the entry of the new one. Four
  // presses give four such pairs, and neither b nor d turns up in them.
  std::vector<std::string> expected = {"Exit c", "Enter a", "Exit a", "Enter e",
                                       "Exit e", "Enter c", "Exit c", "Enter e"};
  EXPECT_EQ(log->Events, expected);
  EXPECT_EQ(form->ActiveControl(), pads[4]);
}

TEST_F(ControlsTest, KeysReachASystemEditBehindItsControlAndTabStillLeavesIt) {
  TForm* form = own(newForm(300, 120));
  TTestEdit* edit = place<TTestEdit>(form, "edit", Bounds(10, 10, 150, 22));
  TTestPad* next = place<TTestPad>(form, "next", Bounds(10, 50, 50, 30));
  showAndActivate(form);
  ASSERT_TRUE(edit->Focused());
  pressKey('O');
  // The second argument holds Shift down. The first key therefore gives a small o and this one a
  // capital K, which shows that the shift state reaches the system edit too.
  pressKey('K', true);
  EXPECT_EQ(edit->Text(), "oK") << "the system edit got the characters";
  pressKey(VK_TAB);
  EXPECT_TRUE(next->Focused()) << "a single-line edit does not want Tab: the form moves the focus";
  EXPECT_EQ(edit->Text(), "oK") << "and no tab character went into the edit";
}

// ---------------------------------------------------------------------------------------
// Painting.

TEST_F(ControlsTest, CustomAndGraphicControlsPaintTheirOwnPixels) {
  TForm* form = own(newForm(200, 120));
  form->SetColor(clWhite);
  TTestPad* pad = place<TTestPad>(form, "", Bounds(10, 10, 40, 30));
  TTestSwatch* swatch = place<TTestSwatch>(form, "", Bounds(70, 10, 40, 30));
  showAndActivate(form);

  TBitmap shot;
  captureClient(form, shot);
  struct Probe {
    const char* where;
    Integer x, y;
    // The colour is in the order of a COLORREF, 0x00BBGGRR, despite the name of the field.
    // 0x0000FF is red and 0xFF0000 is blue; likewise clYellow is compared with 0x00FFFF further
    // down.
    uint32_t rgb;
  };
  // The probes sit on both sides of the edges. The pad starts at 10,10 and is 40 x 30, so 49,39 is
  // its last pixel and x = 50 belongs to the form. The swatch covers x 70 to 109, and y = 40 is
  // the first row below it.
  Probe probes[] = {{"pad", 15, 15, 0x0000FF},     {"pad's last pixel", 49, 39, 0x0000FF},
                    {"swatch", 80, 20, 0xFF0000},  {"swatch's last pixel", 109, 39, 0xFF0000},
                    {"form right of pad", 50, 15, 0xFFFFFF}, {"form under swatch", 80, 40, 0xFFFFFF}};
  for (const Probe& p : probes)
    EXPECT_EQ(hexOf(pixelAt(shot, p.x, p.y)), hexOf(p.rgb)) << p.where << " at " << p.x << "," << p.y;

  // A change of colour repaints.
  pad->SetFill(clLime);
  swatch->SetFill(clYellow);
  captureClient(form, shot);
  EXPECT_EQ(hexOf(pixelAt(shot, 15, 15)), hexOf(0x00FF00));
  EXPECT_EQ(hexOf(pixelAt(shot, 80, 20)), hexOf(0x00FFFF));
}

// A graphic control that moves or changes size repaints its new place and clears the one it
// left, whether the two overlap or lie apart; places apart are not merged into the space
// between them.
TEST_F(ControlsTest, AMovedGraphicControlClearsItsOldPlaceAndPaintsItsNewOne) {
  struct Case {
    const char* what;
    TRect before, after;
    // Set when the old and new places do not touch, which is when the space between them can be
    // checked for staying valid.
    bool apart;
  };
  const Case cases[] = {
      {"grows in place", Bounds(20, 20, 40, 20), Bounds(20, 20, 90, 30), false},
      {"shrinks in place", Bounds(20, 20, 90, 30), Bounds(20, 20, 40, 20), false},
      {"moves a little", Bounds(20, 20, 40, 30), Bounds(40, 30, 40, 30), false},
      {"moves far", Bounds(10, 10, 30, 20), Bounds(150, 80, 30, 20), true},
  };
  for (const Case& c : cases) {
    // Each case gets a form of its own, so no update region or pixel of the case before can make
    // it pass or fail.
    TForm* form = own(newForm(220, 140));
    form->SetColor(clWhite);
    TTestSwatch* swatch = place<TTestSwatch>(form, "", c.before);
    swatch->SetFill(clRed);
    showAndActivate(form);
    // Paints what showing the form left pending. The update region read after the move then holds
    // what the move itself invalidated.
    form->Update();
    swatch->SetBoundsRect(c.after);

    // GetUpdateRgn copies into a region that must already exist, hence the empty one made here,
    // which the test deletes afterwards. The region is read before anything paints, because
    // painting validates it.
    HRGN dirty = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(form->Handle(), dirty, FALSE);
    for (const TRect& r : {c.before, c.after})
      for (const POINT& p : {POINT{r.left, r.top}, POINT{r.right - 1, r.bottom - 1}})
        EXPECT_TRUE(PtInRegion(dirty, p.x, p.y)) << c.what << ": " << p.x << "," << p.y << " is to be painted";
    // The far move goes from 10,10 to 150,80 with a size of 30 x 20. One rectangle around both
    // places would run from 10,10 to 180,100 and contain 100,50, so this point tells a merged
    // invalidation from two separate ones.
    if (c.apart) EXPECT_FALSE(PtInRegion(dirty, 100, 50)) << c.what << ": the space between stays valid";
    DeleteObject(dirty);

    form->Update();
    TBitmap shot;
    captureClient(form, shot);
    const TRect now = swatch->BoundsRect();
    EXPECT_EQ(hexOf(pixelAt(shot, now.left, now.top)), hexOf(0x0000FF)) << c.what;
    EXPECT_EQ(hexOf(pixelAt(shot, now.right - 1, now.bottom - 1)), hexOf(0x0000FF)) << c.what;
    // Counts the pixels of the old place that are neither inside the new one nor white. In the
    // shrinking case the old place is 90 x 30 and the new one 40 x 20, so the strips to the right
    // and below are what gets checked. PtInRect leaves out the right and bottom edges, in line
    // with the loops.
    Integer leftBehind = 0;
    for (Integer x = c.before.left; x < c.before.right; ++x)
      for (Integer y = c.before.top; y < c.before.bottom; ++y)
        if (!PtInRect(&now, POINT{x, y}) && pixelAt(shot, x, y) != 0xFFFFFF) ++leftBehind;
    EXPECT_EQ(leftBehind, 0) << c.what << ": " << savePng(shot, "moved-swatch");
  }
}

TEST_F(ControlsTest, DoubleBufferedControlPaintsTheSamePixels) {
  TForm* form = own(newForm(200, 120));
  TTestPad* pad = place<TTestPad>(form, "", Bounds(10, 10, 60, 40));
  pad->SetFill(clFuchsia);
  pad->SetDoubleBuffered(true);
  TTestSwatch* inside = place<TTestSwatch>(pad, "", Bounds(5, 5, 10, 10));
  showAndActivate(form);
  pad->Repaint();
  TBitmap shot;
  // The capture is of the pad and not the form, so the points count from the pad's corner. The
  // swatch covers 5 to 14 both ways: 8,8 lies on it and 30,30 on the pad alone.
  captureClient(pad, shot);
  EXPECT_EQ(hexOf(pixelAt(shot, 30, 30)), hexOf(0xFF00FF)) << "the pad's own painting";
  EXPECT_EQ(hexOf(pixelAt(shot, 8, 8)), hexOf(0xFF0000)) << "its graphic child, painted into the same buffer";
}

// ---------------------------------------------------------------------------------------
// Messages: reflection, window procedures, exceptions.

TEST_F(ControlsTest, ChildNotificationComesBackToTheChildAsCNCommand) {
  TForm* form = own(newForm());
  TTestButton* button = New<TTestButton>(form);
  button->SetParent(form);
  button->SetCaption("Gerar");
  showAndActivate(form);
  // The system's button sends BN_CLICKED to its parent, which hands it back.
  SendMessageA(button->Handle(), BM_CLICK, 0, 0);
  pumpUntil([&] { return !button->NotifyCodes.empty(); });
  // Exactly one code is expected. A second entry would mean that the notification was handed back
  // twice, and an OnClick built on it would run twice.
  EXPECT_EQ(button->NotifyCodes, std::vector<Word>{BN_CLICKED});
  // The system class still does its own work behind the control.
  char text[32] = {};
  GetWindowTextA(button->Handle(), text, sizeof text);
  EXPECT_STREQ(text, "Gerar");
  EXPECT_EQ(button->Caption(), "Gerar");
}

namespace {

// Replaces a control's WindowProc and counts what passes, handing everything on.
class TProcSpy : public TObject {
  // The control must outlive the spy, because the destructor still writes to it. Two spies on one
  // control would have to go in the reverse order of their making, since each puts back the
  // procedure it found.
  RTL_DECLARE_CLASS(TProcSpy, TObject)
public:
  // The old procedure is read in the initialiser list, before the body installs the new one. The
  // other way round, previous would be Proc itself and the first message passed on would recurse
  // without end.
  explicit TProcSpy(TControl* c) : control(c), previous(c->WindowProc()) {
    c->SetWindowProc(TWndMethod(this, &TProcSpy::Proc));
  }
  ~TProcSpy() override { control->SetWindowProc(previous); }
  // Messages are counted before they are handed on, so a count includes changes the control is
  // still carrying out. A swallowed colour change returns early and leaves the message's result as
  // it came.
  void Proc(TMessage& m) {
    if (m.Msg == CM_TEXTCHANGED) ++textChanges;
    if (m.Msg == WM_WINDOWPOSCHANGING) ++positionChanges;
    if (m.Msg == CM_COLORCHANGED && swallowColor) return;
    previous(m);
  }
  TControl* control;
  TWndMethod previous;
  int textChanges = 0;
  int positionChanges = 0;
  bool swallowColor = false;
};

}  // namespace
RTL_IMPLEMENT_CLASS(TProcSpy)

TEST_F(ControlsTest, AChildMovingLeavesTheUnchangedParentWindowsAlone) {
  TForm* form = own(newForm(300, 200));
  TTestPad* outer = place<TTestPad>(form, "", Bounds(10, 10, 200, 150));
  TTestPad* inner = place<TTestPad>(outer, "", Bounds(5, 5, 40, 30));
  TTestPad* filler = place<TTestPad>(outer, "", Bounds(0, 0, 1, 1));
  filler->SetAlign(alClient);
  form->Show();
  // Gives the messages from showing the form time to pass, so the spies installed next start from
  // a window at rest and their counts belong to the move alone.
  pumpFor(50);
  TProcSpy formSpy(form), outerSpy(outer);
  // The move may make the outer pad lay out its children again, filler included. None of that may
  // touch the windows of the outer pad or the form, whose sizes stay as they are.
  inner->SetBounds(20, 25, 40, 30);
  EXPECT_EQ(formSpy.positionChanges, 0);
  EXPECT_EQ(outerSpy.positionChanges, 0);
  RECT r{};
  GetWindowRect(inner->Handle(), &r);
  // The window rectangle comes in screen coordinates. A RECT is two points one after the other, so
  // mapping two points turns it into the client coordinates of the outer pad, the ones SetBounds
  // was given.
  MapWindowPoints(nullptr, outer->Handle(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(rectText(Rect(r.left, r.top, r.right, r.bottom)), rectText(Bounds(20, 25, 40, 30)));

  // A size that does change still reaches the window, and the children realign to it.
  outer->SetWidth(240);
  // At least one and not exactly one: how many messages the system sends for a change of size is
  // not the point. The checks that follow settle that the window really is 240 wide and that the
  // aligned child fills it again.
  EXPECT_GE(outerSpy.positionChanges, 1);
  GetWindowRect(outer->Handle(), &r);
  EXPECT_EQ(r.right - r.left, 240);
  EXPECT_EQ(filler->Width(), outer->ClientWidth());
}

TEST_F(ControlsTest, ReplacedWindowProcSeesAndFiltersTheControlsMessages) {
  TObjectPtr<TTestSwatch> swatch(New<TTestSwatch>(nullptr));
  {
    // The inner block ends the life of this spy before the swatch is freed, so its destructor
    // still finds the control.
    TProcSpy spy(swatch.get());
    swatch->SetCaption("um");
    swatch->SetCaption("um");  // no change, no notification
    swatch->SetCaption("dois");
    EXPECT_EQ(spy.textChanges, 2);
    EXPECT_EQ(swatch->Caption(), "dois");
  }
  // Messages the replaced procedure swallows do not reach the control's handlers.
  TObjectPtr<TListWatcher> box(New<TListWatcher>(nullptr));
  TTestSwatch* child = New<TTestSwatch>(box.get());
  child->SetParent(box.get());
  // Declared after the box that owns the child, so it is destroyed first and can still put the
  // child's old procedure back.
  TProcSpy spy(child);
  spy.swallowColor = true;
  // The box's new colour reaches the child by way of its parent, and the child then announces its
  // own change with CM_COLORCHANGED. The spy stops only that announcement, so the colour itself
  // must already be stored, with ParentColor still on.
  box->SetColor(clAqua);
  EXPECT_EQ(child->Color(), clAqua) << "the child took the colour before its own notification";
  EXPECT_TRUE(child->ParentColor());
}

TEST_F(ControlsTest, ParentColorAndFontFollowTheParentUntilSetOnTheChild) {
  TObjectPtr<TListWatcher> box(New<TListWatcher>(nullptr));
  box->SetColor(clYellow);
  box->Font()->SetName("Arial");
  TTestSwatch* follower = New<TTestSwatch>(box.get());
  follower->SetParent(box.get());
  TTestPad* own = New<TTestPad>(box.get());
  own->SetParent(box.get());
  // Setting a colour, or changing the font, on the child itself ends its following of the parent.
  // The later changes to the box must then pass it by, until ParentColor is switched on again.
  own->SetColor(clGreen);
  own->Font()->SetSize(14);
  EXPECT_EQ(follower->Color(), clYellow) << "a new child takes the parent's colour";
  EXPECT_EQ(follower->Font()->Name(), "Arial");

  box->SetColor(clNavy);
  // Changes a property inside the parent's font without assigning a new font object. The follower
  // must notice this kind of change too.
  box->Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_EQ(follower->Color(), clNavy);
  EXPECT_TRUE(follower->Font()->Style().Contains(fsBold));
  EXPECT_EQ(own->Color(), clGreen) << "a child with its own colour keeps it";
  EXPECT_FALSE(own->ParentColor());
  EXPECT_FALSE(own->Font()->Style().Contains(fsBold)) << "a child with its own font keeps it";
  EXPECT_EQ(own->Font()->Size(), 14);

  own->SetParentColor(true);
  EXPECT_EQ(own->Color(), clNavy) << "ParentColor set again takes the parent's colour";
}

TEST_F(ControlsTest, ExceptionInAHandlerIsShownByTheApplicationAndTheProgramGoesOn) {
  struct Thrower : TObject {
    int clicks = 0;
    // The three clicks go three ways: the first throws an error to be shown, the second throws
    // EAbort through Abort, and the third returns normally and proves that the control still
    // works.
    void Click(TObject*) {
      if (++clicks == 1) throw EConvertError("Valor inválido para o campo");
      if (clicks == 2) Abort();
    }
  };
  TForm* form = own(newForm());
  TObjectPtr<Thrower> thrower(new Thrower());
  TTestPad* pad = place<TTestPad>(form, "", Bounds(10, 10, 50, 30));
  pad->SetOnClick(TNotifyEvent(thrower.get(), &Thrower::Click));
  showAndActivate(form);

  clickAt(pad, Point(5, 5));
  ASSERT_EQ(boxes().Calls().size(), 1u);
  // The shown text has a full stop that the thrown message lacks: "campo" becomes "campo." in the
  // box. Whoever compares box texts must count on it.
  EXPECT_EQ(boxes().Calls()[0].Text, "Valor inválido para o campo.");
  EXPECT_EQ(boxes().Calls()[0].Caption, Application->Title());
  EXPECT_EQ(boxes().Calls()[0].Flags, MB_OK | MB_ICONSTOP);
  // The check for silence after Abort needs an empty record, so the box seen here has to be dealt
  // with first.
  expectBoxes();

  // Clicks apart from each other, so that no two make a double click.
  clickAt(pad, Point(40, 5));  // Abort: silent
  EXPECT_TRUE(boxes().Calls().empty()) << "EAbort must not show a box";
  clickAt(pad, Point(5, 25));
  EXPECT_EQ(thrower->clicks, 3) << "the control keeps working after the exceptions";
  // The exception leaves the handler in the middle of the release of the button. Had the capture
  // survived it, the pad would go on taking mouse input meant for other controls.
  EXPECT_FALSE(pad->MouseCapture()) << "the mouse was released after the exception";
}

namespace {

// A control whose window can be told to refuse its creation (WM_NCCREATE answered 0, as a
// window that cannot set itself up answers).
class TRefusingPad : public TCustomControl {
  RTL_DECLARE_CLASS(TRefusingPad, TCustomControl)
public:
  using TCustomControl::TCustomControl;
  // Has to be set before the window is made, since WM_NCCREATE comes once, during creation.
  // Changing it later affects the next window and not the present one.
  bool Refuse = false;

protected:
  void WndProc(TMessage& M) override {
    // A zero answer to WM_NCCREATE makes CreateWindowExA return null. The base class must not see
    // the message, because its own answer would let the creation go ahead.
    if (Refuse && M.Msg == WM_NCCREATE) {
      M.Result = 0;
      return;
    }
    TCustomControl::WndProc(M);
  }
};

}  // namespace
RTL_IMPLEMENT_CLASS(TRefusingPad)

// A window is made or refused by what the creation returns: an error code an earlier call
// left behind neither fails a creation that gave a window nor names the failure of one that
// gave none.
TEST_F(ControlsTest, WindowCreationFailsOnlyWithoutAWindowAndWithItsOwnErrorCode) {
  constexpr DWORD kStale = ERROR_ENVVAR_NOT_FOUND;  // 203
  struct Case {
    const char* Name;
    bool OnForm;          // on a form, else parented to the window Parent
    // Read only when OnForm is false; the cases on a form leave it null.
    HWND Parent;
    bool Refuse;
    bool Fails;
    const char* Code;     // the error code the failure must name ("" when none is known)
  };
  const Case cases[] = {
      {"a child window on a form", true, nullptr, false, false, ""},
      {"a window refused by its own procedure", true, nullptr, true, true, ""},
      {"a window whose parent window does not exist", false, reinterpret_cast<HWND>(0x7ff0), false, true,
       "Code: 1400."},
  };
  TForm* form = own(newForm());
  form->HandleNeeded();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TObjectPtr<TRefusingPad> pad(New<TRefusingPad>(nullptr));
    pad->SetBounds(5, 5, 40, 20);
    // Set before the control gets a parent, as that step may already make the window.
    pad->Refuse = c.Refuse;
    std::string failure;
    bool failed = false;
    try {
      // Placing the control may make its window at once.
      SetLastError(kStale);
      if (c.OnForm) pad->SetParent(form);
      else pad->SetParentWindow(c.Parent);
      // If the first step made no window, the last error is set to the stale code again, because
      // calls in between may have changed it. HandleNeeded then starts its creation with 203 in
      // place. Where the window already exists, there is nothing left to provoke.
      if (!pad->HandleAllocated()) SetLastError(kStale);
      pad->HandleNeeded();
    } catch (const EOSError& e) {
      failed = true;
      failure = e.Message();
    }
    EXPECT_EQ(failed, c.Fails) << failure;
    EXPECT_EQ(pad->HandleAllocated(), !c.Fails);
    // A creation that worked has no message to examine. For a failed one, the checks below want
    // the text to name the call that failed and not to carry the stale code.
    if (!c.Fails) continue;
    EXPECT_EQ(failure.find("Code: 203."), std::string::npos) << "a stale error code was reported: " << failure;
    EXPECT_NE(failure.find("CreateWindowExA ("), std::string::npos) << "the failure does not say what failed: " << failure;
    // The window refused by its own procedure has no code listed, so for that case it is enough
    // that 203 is not reported.
    if (*c.Code) EXPECT_NE(failure.find(c.Code), std::string::npos) << failure;
    // Takes the refusing pad off the form, which would otherwise keep a child whose window cannot
    // be made.
    if (c.OnForm) pad->SetParent(nullptr);
  }
}

TEST_F(ControlsTest, ApplicationOnExceptionReplacesTheMessageBox) {
  struct Handler : TObject {
    std::vector<std::string> seen;
    void OnException(TObject* Sender, const Exception& E) { seen.push_back(nameOf(Sender) + ": " + E.Message()); }
  };
  TObjectPtr<Handler> handler(new Handler());
  Application->SetOnException(TExceptionEvent(handler.get(), &Handler::OnException));
  TForm* form = own(newForm());
  form->SetName("frm");
  form->HandleNeeded();
  struct Painter : TObject {
    void Paint(TObject*) { throw Exception("sem tinta"); }
  };
  TObjectPtr<Painter> painter(new Painter());
  form->SetOnPaint(TNotifyEvent(painter.get(), &Painter::Paint));
  showAndActivate(form);
  form->Repaint();
  // The event is cleared before the first ASSERT. An ASSERT that fails leaves the test at once,
  // and the Application, which the other tests share, would be left with an event pointing at a
  // handler that is gone.
  Application->SetOnException(TExceptionEvent());
  ASSERT_FALSE(handler->seen.empty());
  // Showing the form and repainting it can each run OnPaint, so there may be several entries. The
  // first is enough to show the sender and the unchanged message, without the full stop the
  // message box adds.
  EXPECT_EQ(handler->seen[0], "frm: sem tinta");
  EXPECT_TRUE(boxes().Calls().empty());
}

// ---------------------------------------------------------------------------------------
// Text and windows.

TEST_F(ControlsTest, WindowedControlKeepsItsTextAcrossANewWindow) {
  TForm* form = own(newForm());
  TTestButton* button = New<TTestButton>(form);
  button->SetParent(form);
  button->SetCaption("Antes");
  // The caption was set before any window existed, so it has to travel with the creation of the
  // window. The second caption is set on a live window and must survive its replacement.
  form->HandleNeeded();
  HWND first = button->Handle();
  char text[32] = {};
  GetWindowTextA(first, text, sizeof text);
  EXPECT_STREQ(text, "Antes") << "the window is made with the control's text";
  button->SetCaption("Depois");
  button->RecreateWnd();
  HWND second = button->Handle();
  EXPECT_NE(first, second);
  EXPECT_FALSE(IsWindow(first));
  GetWindowTextA(second, text, sizeof text);
  EXPECT_STREQ(text, "Depois");
  EXPECT_EQ(FindControl(second), button);
  // The old handle must be forgotten along with its window. Windows can give a handle value out
  // again, and a leftover entry would then lead messages of a strange window to this button.
  EXPECT_EQ(FindControl(first), nullptr);
}

TEST_F(ControlsTest, HidingAContainerHidesTheWindowsInsideIt) {
  TForm* form = own(newForm());
  TTestPad* outer = place<TTestPad>(form, "", Bounds(10, 10, 100, 80));
  TTestPad* inner = New<TTestPad>(form);
  inner->SetParent(outer);
  showAndActivate(form);
  ASSERT_TRUE(inner->Showing());
  EXPECT_TRUE(IsWindowVisible(inner->Handle()));
  outer->Hide();
  EXPECT_FALSE(outer->Showing());
  // IsWindowVisible also takes the parent windows into account, so hiding the outer window is
  // enough to make it false. Visible is the control's own setting and does not change, which is
  // why showing the outer pad brings the inner one back by itself.
  EXPECT_FALSE(IsWindowVisible(inner->Handle()));
  EXPECT_TRUE(inner->Visible()) << "the inner control itself stays Visible";
  outer->Show();
  EXPECT_TRUE(IsWindowVisible(inner->Handle()));
}

// ---------------------------------------------------------------------------------------
// Keyboard.

TEST_F(ControlsTest, KeyPreviewLetsTheFormSeeAndEatKeysFirst) {
  struct Keys : TObject {
    std::vector<std::string> seen;
    void FormKey(TObject*, Word& Key, TShiftState) {
      seen.push_back("form " + std::to_string(Key));
      // Setting Key to 0 is how a handler eats a key; the parameter is a reference, so the change
      // reaches the caller. For other keys it stays as it is and the pad gets its turn.
      if (Key == 'X') Key = 0;
    }
    void PadKey(TObject*, Word& Key, TShiftState) { seen.push_back("pad " + std::to_string(Key)); }
    void PadChar(TObject*, char& Key) { seen.push_back(std::string("char ") + Key); }
  };
  TObjectPtr<Keys> keys(new Keys());
  TForm* form = own(newForm());
  TTestPad* pad = New<TTestPad>(form);
  pad->SetParent(form);
  pad->SetOnKeyDown(TKeyEvent(keys.get(), &Keys::PadKey));
  pad->SetOnKeyPress(TKeyPressEvent(keys.get(), &Keys::PadChar));
  form->SetOnKeyDown(TKeyEvent(keys.get(), &Keys::FormKey));
  showAndActivate(form);
  pressKey('A');
  form->SetKeyPreview(true);
  pressKey('B');
  pressKey('X');
  // The form ate the key down of X: the pad never saw it. (Its character was made from the
  // key before anyone saw the key, so it still comes.)
  std::vector<std::string> expected = {"pad 65", "char a", "form 66", "pad 66", "char b", "form 88", "char x"};
  EXPECT_EQ(keys->seen, expected);
}

TEST_F(ControlsTest, MouseWheelGoesToTheFocusedControlAndItsParents) {
  struct Wheel : TObject {
    std::vector<std::string> seen;
    void OnWheel(TObject* Sender, TShiftState, Integer Delta, TPoint, bool& Handled) {
      seen.push_back(nameOf(Sender) + " " + std::to_string(Delta));
      // Only the outer pad claims the wheel. The inner one declines here and again in its down
      // handler, and that is what sends the message on to its parent.
      Handled = nameOf(Sender) == "outer";
    }
    void OnDown(TObject* Sender, TShiftState, TPoint, bool& Handled) {
      seen.push_back(nameOf(Sender) + " down");
      Handled = false;
    }
  };
  TObjectPtr<Wheel> wheel(new Wheel());
  TForm* form = own(newForm());
  TTestPad* outer = place<TTestPad>(form, "outer", Bounds(10, 10, 150, 100));
  TTestPad* inner = New<TTestPad>(form);
  inner->SetName("inner");
  inner->SetParent(outer);
  inner->SetOnMouseWheel(TMouseWheelEvent(wheel.get(), &Wheel::OnWheel));
  inner->SetOnMouseWheelDown(TMouseWheelUpDownEvent(wheel.get(), &Wheel::OnDown));
  outer->SetOnMouseWheel(TMouseWheelEvent(wheel.get(), &Wheel::OnWheel));
  showAndActivate(form);
  inner->SetFocus();
  pumpUntil([&] { return inner->Focused(); });
  ASSERT_TRUE(inner->Focused());
  // The pointer is put over the inner pad as well. The wheel then arrives there whether the system
  // sends it to the focused window or to the one under the pointer.
  moveMouseTo(inner->ClientToScreen(Point(5, 5)));
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_WHEEL;
  // mouseData is unsigned, so the negative step for turning the wheel down needs a cast. The
  // handlers still receive -120, as a signed value.
  in.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
  SendInput(1, &in, sizeof in);
  pumpUntil([&] { return wheel->seen.size() >= 3; });
  // The focused control did not take it (its down handler declined), so its parent did.
  std::vector<std::string> expected = {"inner -120", "inner down", "outer -120"};
  EXPECT_EQ(wheel->seen, expected);
}

// ---------------------------------------------------------------------------------------
// Context popups.

TEST_F(ControlsTest, ContextPopupGetsClientCoordinatesAlsoForGraphicChildren) {
  struct Popups : TObject {
    std::vector<std::string> seen;
    void OnPopup(TObject* Sender, TPoint P, bool& Handled) {
      seen.push_back(nameOf(Sender) + "@" + std::to_string(P.x) + "," + std::to_string(P.y));
      // Marks the request as dealt with. Left false, it could go on from the swatch to the pad
      // around it and be noted twice.
      Handled = true;
    }
  };
  TObjectPtr<Popups> popups(new Popups());
  TForm* form = own(newForm());
  TTestPad* pad = place<TTestPad>(form, "pad", Bounds(10, 10, 120, 80));
  TTestSwatch* swatch = place<TTestSwatch>(pad, "swatch", Bounds(50, 20, 30, 20));
  pad->SetOnContextPopup(TContextPopupEvent(popups.get(), &Popups::OnPopup));
  swatch->SetOnContextPopup(TContextPopupEvent(popups.get(), &Popups::OnPopup));
  showAndActivate(form);
  clickAt(pad, Point(5, 6), mbRight);
  // The swatch lies at 50,20 within the pad, so the pad's point 55,27 is 5,7 in the swatch. The
  // graphic child gets the event itself, in its own coordinates, although the click arrives at the
  // pad's window.
  clickAt(pad, Point(55, 27), mbRight);
  std::vector<std::string> expected = {"pad@5,6", "swatch@5,7"};
  EXPECT_EQ(popups->seen, expected);
}

// ---------------------------------------------------------------------------------------
// Drag and drop.

namespace {

class TDragLog : public TObject {
  RTL_DECLARE_CLASS(TDragLog, TObject)
public:
  std::vector<std::string> seen;
  bool accept = true;
  void Over(TObject* Sender, TObject* Source, Integer, Integer, TDragState State, bool& Accept) {
    const char* state = State == dsDragEnter ? "enter" : State == dsDragLeave ? "leave" : "move";
    // One pointer movement can bring several identical reports, and how many is a matter of
    // timing. Equal entries in a row are kept as one, so the expected lists stay the same from run
    // to run.
    if (seen.empty() || seen.back() != std::string("over ") + state + " " + nameOf(Sender) + " from " + nameOf(Source))
      seen.push_back(std::string("over ") + state + " " + nameOf(Sender) + " from " + nameOf(Source));
    Accept = accept;
  }
  void Drop(TObject* Sender, TObject* Source, Integer X, Integer Y) {
    seen.push_back("drop " + nameOf(Sender) + " from " + nameOf(Source) + " @" + std::to_string(X) + "," +
                   std::to_string(Y));
  }
  // Target is null when nothing took the drop, and the entry then reads "on nil". The coordinates
  // are 0,0 in that case.
  void End(TObject* Sender, TObject* Target, Integer X, Integer Y) {
    seen.push_back("end " + nameOf(Sender) + " on " + nameOf(Target) + " @" + std::to_string(X) + "," +
                   std::to_string(Y));
  }
};

}  // namespace
RTL_IMPLEMENT_CLASS(TDragLog)

TEST_F(ControlsTest, DragOfAControlDropsOnAnAcceptingTargetAndEndsOnTheSource) {
  TForm* form = own(newForm(400, 200));
  TObjectPtr<TDragLog> log(new TDragLog());
  TTestPad* source = place<TTestPad>(form, "source", Bounds(10, 10, 60, 40));
  // With dmAutomatic the press of the button starts the drag by itself, so no BeginDrag is needed
  // here.
  source->SetDragMode(dmAutomatic);
  source->SetOnEndDrag(TEndDragEvent(log.get(), &TDragLog::End));
  TTestSwatch* target = place<TTestSwatch>(form, "target", Bounds(200, 10, 80, 60));
  target->SetOnDragOver(TDragOverEvent(log.get(), &TDragLog::Over));
  target->SetOnDragDrop(TDragDropEvent(log.get(), &TDragLog::Drop));
  showAndActivate(form);

  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "accepted" : "refused");
    log->seen.clear();
    log->accept = accept;
    moveMouseTo(source->ClientToScreen(Point(10, 10)));
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &in, sizeof in);
    pumpUntil([&] { return source->Dragging(); });
    EXPECT_TRUE(source->Dragging());
    moveMouseTo(target->ClientToScreen(Point(20, 30)));
    // The second move stays within the target. The first gives the enter and this one the plain
    // move, and 25,31 is the point the drop and the end must report.
    moveMouseTo(target->ClientToScreen(Point(25, 31)));
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &in, sizeof in);
    pumpUntil([&] { return !source->Dragging(); });
    EXPECT_FALSE(source->Dragging());
    // The target is left before the drop is delivered, so a handler that clears its highlight on
    // leave has done so by then. A refusal gives the same three over entries, but no drop, and the
    // end comes without a target.
    std::vector<std::string> expected;
    if (accept)
      expected = {"over enter target from source", "over move target from source", "over leave target from source",
                  "drop target from source @25,31", "end source on target @25,31"};
    else
      expected = {"over enter target from source", "over move target from source", "over leave target from source",
                  "end source on nil @0,0"};
    EXPECT_EQ(log->seen, expected);
  }
}

TEST_F(ControlsTest, EscapeCancelsADragWithoutADrop) {
  TForm* form = own(newForm(400, 200));
  TObjectPtr<TDragLog> log(new TDragLog());
  TTestPad* source = place<TTestPad>(form, "source", Bounds(10, 10, 60, 40));
  source->SetOnEndDrag(TEndDragEvent(log.get(), &TDragLog::End));
  TTestSwatch* target = place<TTestSwatch>(form, "target", Bounds(200, 10, 80, 60));
  target->SetOnDragOver(TDragOverEvent(log.get(), &TDragLog::Over));
  target->SetOnDragDrop(TDragDropEvent(log.get(), &TDragLog::Drop));
  showAndActivate(form);
  moveMouseTo(source->ClientToScreen(Point(10, 10)));
  source->BeginDrag(false, 5);  // a manual drag that starts after 5 pixels
  // From 10,10 to 12,12 is 2 pixels each way, below the threshold of 5. The target's handler must
  // still be silent; the move onto the target then crosses the threshold and starts the drag.
  moveMouseTo(source->ClientToScreen(Point(12, 12)));
  EXPECT_TRUE(log->seen.empty()) << "moved less than the threshold: the drag has not started";
  moveMouseTo(target->ClientToScreen(Point(20, 20)));
  pressKey(VK_ESCAPE);
  EXPECT_FALSE(source->Dragging());
  // Escape lets the target see a leave, so it can clean up, and the source still gets its end
  // event. That event looks just like the one after a refused drop.
  std::vector<std::string> expected = {"over enter target from source", "over move target from source",
                                       "over leave target from source", "end source on nil @0,0"};
  EXPECT_EQ(log->seen, expected);
}

// ---------------------------------------------------------------------------------------
// Hints.

TEST_F(ControlsTest, HintShowsTheShortHintAfterThePauseAndTheLongOneGoesToApplicationHint) {
  TForm* form = own(newForm(300, 150));
  TTestPad* pad = place<TTestPad>(form, "", Bounds(20, 20, 80, 40));
  // The bar parts the two texts: "Gerar" before it appears in the hint window, and the rest goes
  // to Application->Hint.
  pad->SetHint("Gerar|Gera os estratos da tabela");
  pad->SetShowHint(true);
  Application->SetHintPause(100);
  showAndActivate(form);
  // The pointer goes away first, so that the next move really enters the pad and starts the pause.
  moveMouseTo(Point(2, 2));
  moveMouseTo(pad->ClientToScreen(Point(10, 10)));
  bool shown = pumpUntil(
      [] {
        // Looked up on every round, because the window may not exist until the first hint is
        // shown. The null and handle checks guard against asking about a window that is not there
        // yet.
        THintWindow* w = Application->HintWindow();
        return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
      });
  // The pause is set back before the ASSERT, which leaves the test if it fails. The short pause
  // would otherwise stay in force for the tests that follow.
  Application->SetHintPause(500);
  ASSERT_TRUE(shown) << "no hint window after the pause";
  EXPECT_EQ(Application->HintWindow()->Caption(), "Gerar");
  EXPECT_EQ(Application->Hint(), "Gera os estratos da tabela");
  moveMouseTo(Point(2, 2));
  pumpUntil([&] { return !IsWindowVisible(Application->HintWindow()->Handle()); });
  EXPECT_FALSE(IsWindowVisible(Application->HintWindow()->Handle())) << "leaving the control hides the hint";
  // The hint window goes, so the next tests start without it.
  Application->SetShowHint(false);
  Application->SetShowHint(true);
}

// A form's ShowHint reaches every level of the controls that follow their parent, whenever it
// changes; a control with its own setting keeps it.
TEST_F(ControlsTest, ShowHintReachesNestedControlsThatFollowTheirParent) {
  TForm* form = own(newForm(300, 200));
  TPanel* outer = place<TPanel>(form, "", Bounds(0, 0, 300, 200));
  TPanel* inner = place<TPanel>(outer, "", Bounds(10, 10, 200, 150));
  TTestPad* follows = place<TTestPad>(inner, "", Bounds(10, 10, 50, 50));
  TTestSwatch* graphic = place<TTestSwatch>(inner, "", Bounds(70, 10, 50, 50));
  TTestPad* own = place<TTestPad>(inner, "", Bounds(130, 10, 50, 50));
  own->SetParentShowHint(false);
  // On, off and on again, so that both directions of the change are seen to reach the nested
  // controls, and not just the first one.
  for (bool value : {true, false, true}) {
    form->SetShowHint(value);
    for (TControl* c : std::initializer_list<TControl*>{outer, inner, follows, graphic})
      EXPECT_EQ(c->ShowHint(), value) << "form's ShowHint " << value << ": " << c->ClassName();
    EXPECT_FALSE(own->ShowHint()) << "form's ShowHint " << value << ": the control with its own setting";
    EXPECT_TRUE(follows->ParentShowHint());
  }
}

// The system sends the mouse over a disabled child window to its parent; the disabled
// control's hint shows all the same.
TEST_F(ControlsTest, ADisabledWindowedControlShowsItsHint) {
  TForm* form = own(newForm(300, 150));
  TPanel* panel = place<TPanel>(form, "", Bounds(0, 0, 300, 150));
  TTestButton* button = place<TTestButton>(panel, "", Bounds(20, 20, 100, 30));
  button->SetHint("Espera uma tabela");
  button->SetEnabled(false);
  button->SetShowHint(true);
  Application->SetHintPause(100);
  showAndActivate(form);
  moveMouseTo(Point(2, 2));
  moveMouseTo(button->ClientToScreen(Point(10, 10)));
  bool shown = pumpUntil(
      [] {
        THintWindow* w = Application->HintWindow();
        // The caption is compared as well, so a hint window still visible for some other control
        // does not count as this button's hint.
        return w && w->HandleAllocated() && IsWindowVisible(w->Handle()) && w->Caption() == "Espera uma tabela";
      });
  Application->SetHintPause(500);
  EXPECT_TRUE(shown) << "no hint for the disabled button";
  // The button covers x 20 to 119 and y 20 to 49 of the panel, so 250,120 is on the panel and
  // clear of the button.
  moveMouseTo(panel->ClientToScreen(Point(250, 120)));
  EXPECT_TRUE(pumpUntil([] { return !IsWindowVisible(Application->HintWindow()->Handle()); }))
      << "leaving the button hides its hint";
  Application->SetShowHint(false);
  Application->SetShowHint(true);
}

// ---------------------------------------------------------------------------------------
// Painting off the screen and outside WM_PAINT.

TEST_F(ControlsTest, PaintToDrawsTheControlAndItsChildrenIntoAnotherDC) {
  TForm* form = own(newForm(200, 120));
  form->SetColor(clWhite);
  TTestPad* pad = place<TTestPad>(form, "", Bounds(10, 10, 40, 30));
  TTestSwatch* swatch = place<TTestSwatch>(pad, "", Bounds(20, 10, 10, 10));
  form->HandleNeeded();  // the windows exist but never showed
  // The caller owns the bitmap that GetFormImage returns, hence the unique_ptr.
  std::unique_ptr<TBitmap> image(form->GetFormImage());
  ASSERT_EQ(image->Width(), form->ClientWidth());
  EXPECT_EQ(hexOf(pixelAt(*image, 5, 5)), hexOf(0xFFFFFF)) << "form";
  EXPECT_EQ(hexOf(pixelAt(*image, 12, 12)), hexOf(0x0000FF)) << "pad";
  // The places add up through the parents: the swatch is at 20,10 in a pad at 10,10, so it covers
  // 30,20 to 39,29 of the form. A child drawn without its parent's offset would miss the point
  // 35,25.
  EXPECT_EQ(hexOf(pixelAt(*image, 35, 25)), hexOf(0xFF0000)) << "the pad's graphic child";
}

TEST_F(ControlsTest, ControlCanvasDrawsAtTheControlsPlaceOutsidePainting) {
  TForm* form = own(newForm(200, 120));
  form->SetColor(clWhite);
  TTestSwatch* swatch = place<TTestSwatch>(form, "", Bounds(50, 40, 30, 20));
  // The swatch paints itself white like the form, so red in the picture can only come from the
  // drawing done through its canvas.
  swatch->SetFill(clWhite);
  showAndActivate(form);
  // Drawing on the graphic control's canvas lands on the parent's window at its place,
  // clipped to its bounds.
  swatch->Canvas()->Brush()->SetColor(clRed);
  // The rectangle is far larger than the 30 x 20 swatch on purpose. At 50,40 the swatch ends at
  // 79,59, so red must reach that pixel and stop there, and the probes at 81 and 49 would catch
  // any spill.
  swatch->Canvas()->FillRect(Rect(0, 0, 100, 100));
  TBitmap shot;
  captureClient(form, shot);
  EXPECT_EQ(hexOf(pixelAt(shot, 50, 40)), hexOf(0x0000FF));
  EXPECT_EQ(hexOf(pixelAt(shot, 79, 59)), hexOf(0x0000FF));
  EXPECT_EQ(hexOf(pixelAt(shot, 81, 45)), hexOf(0xFFFFFF)) << "nothing right of the control";
  EXPECT_EQ(hexOf(pixelAt(shot, 49, 45)), hexOf(0xFFFFFF)) << "nothing left of the control";
}

// ---------------------------------------------------------------------------------------
// Size constraints.

TEST_F(ControlsTest, ConstraintsBoundTheSizeAWindowOrCodeCanGive) {
  TForm* form = own(newForm(300, 200));
  TTestPad* pad = New<TTestPad>(form);
  pad->SetParent(form);
  pad->Constraints()->SetMinWidth(30);
  pad->Constraints()->SetMaxWidth(100);
  pad->Constraints()->SetMaxHeight(50);
  form->HandleNeeded();
  struct Case {
    Integer w, h, expectW, expectH;
  };
  // The first case is raised to the minimum width; its height stays 10, since no minimum height is
  // set. The second is cut to 100 x 50, and the third lies within the limits and passes unchanged.
  Case cases[] = {{10, 10, 30, 10}, {500, 500, 100, 50}, {60, 40, 60, 40}};
  for (const Case& c : cases) {
    pad->SetBounds(0, 0, c.w, c.h);
    EXPECT_EQ(pad->Width(), c.expectW) << c.w << "x" << c.h;
    EXPECT_EQ(pad->Height(), c.expectH) << c.w << "x" << c.h;
    // The window is measured as well as the control, because a limit applied to the stored size
    // alone would leave the two in disagreement.
    RECT r;
    GetWindowRect(pad->Handle(), &r);
    EXPECT_EQ(r.right - r.left, c.expectW) << "the window agrees";
  }
  // An aligned control is constrained too: alClient cannot pass MaxWidth.
  pad->SetAlign(alClient);
  EXPECT_EQ(pad->Width(), 100);
}

// ---------------------------------------------------------------------------------------
// Actions.

TEST_F(ControlsTest, ActionDrivesTheControlAndTheClickRunsIt) {
  struct Runner : TObject {
    int runs = 0;
    void Execute(TObject*) { ++runs; }
  };
  TObjectPtr<Runner> runner(new Runner());
  TForm* form = own(newForm());
  auto* action = new TAction(form);
  action->SetCaption("Gerar");
  action->SetHint("Gera os estratos");
  action->SetOnExecute(TNotifyEvent(runner.get(), &Runner::Execute));
  TTestPad* pad = place<TTestPad>(form, "", Bounds(10, 10, 80, 30));
  pad->SetAction(action);
  EXPECT_EQ(pad->Caption(), "Gerar");
  EXPECT_EQ(pad->Hint(), "Gera os estratos");
  // Reports whether the caption is the control's own. As long as it merely repeats the action's,
  // storing it would freeze a text that is meant to change with the action.
  EXPECT_FALSE(pad->IsCaptionStored()) << "a caption that follows the action is not stored";
  action->SetCaption("Gerar estratos");
  action->SetEnabled(false);
  EXPECT_EQ(pad->Caption(), "Gerar estratos");
  EXPECT_FALSE(pad->Enabled());
  action->SetEnabled(true);
  showAndActivate(form);
  clickAt(pad, Point(5, 5));
  EXPECT_EQ(runner->runs, 1);
  // Freeing the action leaves the control without one.
  delete action;
  // The pad must drop its pointer when the action dies, as the click that follows would otherwise
  // reach a deleted object. That click is made at another point, so it cannot pair with the first
  // one as a double click.
  EXPECT_EQ(pad->Action(), nullptr);
  clickAt(pad, Point(50, 20));
  EXPECT_EQ(runner->runs, 1);
}

// ---------------------------------------------------------------------------------------
// Popup menus.

namespace {

// Ends the menu loop a popup menu runs, shortly after it starts.
void CALLBACK endMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer set without a window repeats until it is killed, and it is known by the id passed in
  // here. Left running, it would go on to close the menus of later clicks.
  KillTimer(nullptr, id);
  EndMenu();
}

class TPopupWatch : public TObject {
  RTL_DECLARE_CLASS(TPopupWatch, TObject)
public:
  // Must be set before the first click, since Popup reads the point and the component from it.
  TPopupMenu* menu = nullptr;
  std::vector<std::string> seen;
  void Popup(TObject*) {
    TPoint p = menu->PopupPoint();
    seen.push_back("popup for " + nameOf(menu->PopupComponent()) + " @" + std::to_string(p.x) + "," +
                   std::to_string(p.y));
    // An open popup menu runs a message loop of its own and does not return until it is closed.
    // The timer is started just before the menu opens; that loop delivers it after about 50 ms,
    // and the test gets control back.
    SetTimer(nullptr, 0, 50, endMenuSoon);
  }
};

}  // namespace
RTL_IMPLEMENT_CLASS(TPopupWatch)

TEST_F(ControlsTest, RightClickPopsUpTheControlsPopupMenuForIt) {
  TForm* form = own(newForm(300, 200));
  TObjectPtr<TPopupWatch> watch(new TPopupWatch());
  auto* menu = new TPopupMenu(form);
  menu->Items()->Add(NewItem("Copiar", 0, false, true, TNotifyEvent(), 0, "copiar"));
  menu->SetOnPopup(TNotifyEvent(watch.get(), &TPopupWatch::Popup));
  watch->menu = menu;
  TTestPad* pad = place<TTestPad>(form, "pad", Bounds(20, 20, 100, 60));
  pad->SetPopupMenu(menu);
  TTestSwatch* swatch = place<TTestSwatch>(form, "swatch", Bounds(150, 20, 60, 40));
  swatch->SetPopupMenu(menu);
  showAndActivate(form);
  clickAt(pad, Point(10, 12), mbRight);
  clickAt(swatch, Point(5, 6), mbRight);
  // PopupPoint is in screen coordinates, so the client points of the clicks are converted before
  // the comparison.
  TPoint padPoint = pad->ClientToScreen(Point(10, 12));
  TPoint swatchPoint = swatch->ClientToScreen(Point(5, 6));
  std::vector<std::string> expected = {
      "popup for pad @" + std::to_string(padPoint.x) + "," + std::to_string(padPoint.y),
      "popup for swatch @" + std::to_string(swatchPoint.x) + "," + std::to_string(swatchPoint.y)};
  EXPECT_EQ(watch->seen, expected);
  // A menu whose AutoPopup is off stays closed.
  menu->SetAutoPopup(false);
  clickAt(pad, Point(10, 12), mbRight);
  // The list was not cleared, so it must still hold the two entries from before.
  EXPECT_EQ(watch->seen.size(), 2u);
}

// The mouse opens the popup menu at the pointer and Shift+F10 at the control's corner, on
// native controls that handle the right button themselves as on our own.
TEST_F(ControlsTest, RightClickAndShiftF10OpenThePopupMenuOfEveryKindOfControl) {
  TForm* form = own(newForm(520, 260));
  TObjectPtr<TPopupWatch> watch(new TPopupWatch());
  auto* menu = new TPopupMenu(form);
  menu->Items()->Add(NewItem("Salvar", 0, false, true, TNotifyEvent(), 0, "salvar"));
  menu->SetOnPopup(TNotifyEvent(watch.get(), &TPopupWatch::Popup));
  watch->menu = menu;
  auto* tree = place<TTreeView>(form, "tree", Bounds(10, 10, 150, 100));
  TTreeNode* root = tree->Items()->Add(nullptr, "Início");
  tree->Items()->AddChild(root, "(regiao = 'Norte')");
  tree->FullExpand();
  auto* memo = place<TMemo>(form, "memo", Bounds(170, 10, 150, 100));
  memo->Lines()->Add("Estrato 1");
  auto* rich = place<TRichEdit>(form, "rich", Bounds(330, 10, 150, 100));
  rich->Lines()->Add("RESUMO");
  auto* pad = place<TTestPad>(form, "pad", Bounds(10, 130, 150, 100));
  std::vector<TWinControl*> controls = {tree, memo, rich, pad};
  for (TWinControl* c : controls) c->SetPopupMenu(menu);
  showAndActivate(form);

  for (TWinControl* c : controls) {
    // Two places in each control, one near the first line of its content and one further down, as
    // a native control may treat a click differently depending on what lies under it.
    for (TPoint at : {Point(20, 8), Point(90, 60)}) {
      watch->seen.clear();
      rightClickAt(c, at);
      TPoint screen = c->ClientToScreen(at);
      std::vector<std::string> expected = {"popup for " + c->Name() + " @" + std::to_string(screen.x) + "," +
                                           std::to_string(screen.y)};
      EXPECT_EQ(watch->seen, expected) << "right-click on " << c->Name();
    }
    watch->seen.clear();
    c->SetFocus();
    pumpUntil([&] { return c->Focused(); });
    pressWith({VK_SHIFT}, VK_F10);
    pumpUntil([&] { return !watch->seen.empty(); });
    // From the keyboard there is no pointer position to use, so the menu must open at the corner
    // of the client area, wherever the last right-click happened.
    TPoint corner = c->ClientToScreen(Point(0, 0));
    std::vector<std::string> expected = {"popup for " + c->Name() + " @" + std::to_string(corner.x) + "," +
                                         std::to_string(corner.y)};
    EXPECT_EQ(watch->seen, expected) << "Shift+F10 on " << c->Name();
  }
  // F10 alone is not a request for the popup menu.
  watch->seen.clear();
  tree->SetFocus();
  pressKey(VK_F10);
  pumpFor(100);
  // F10 alone is the system's key for a window's menu bar. Escape ends whatever menu state it
  // started, so it does not swallow the input of the next test.
  pressKey(VK_ESCAPE);
  pumpFor(50);
  EXPECT_TRUE(watch->seen.empty());
}

// ---------------------------------------------------------------------------------------
// Window message observers.

namespace {

// From WM_APP on, the numbers are free for applications, so no system message can be mistaken for
// this one.
constexpr UINT kObservedMessage = WM_APP + 17;

// Keeps the observed messages of kObservedMessage as "<wParam> sent|posted"; removes Other
// (or itself) when it hears wParam 99.
class TestObserver : public TWindowMessageObserver {
public:
  void WindowMessage(HWND Window, const TMessage& Message, bool Posted) override {
    // The windows get many messages of their own while the test runs. Filtering here keeps the
    // lists down to the ones the test sends.
    if (Message.Msg != kObservedMessage) return;
    heard.push_back(std::to_string(Message.WParam) + (Posted ? " posted" : " sent") +
                    (Window == expectedWindow ? "" : " elsewhere"));
    if (Message.WParam == 99 && removes) RemoveWindowMessageObserver(removes);
  }
  std::vector<std::string> heard;
  // A message heard for any other window gets " elsewhere" added, which makes the comparison fail
  // and shows what went wrong.
  HWND expectedWindow = nullptr;
  TWindowMessageObserver* removes = nullptr;
};

}  // namespace

// An observer hears the messages of the library's windows before they are handled, sent or
// posted, and nothing of other windows; after its removal, nothing more, even when another
// observer takes it out while a message is being heard.
TEST_F(ControlsTest, AWindowMessageObserverHearsTheLibraryWindowsMessagesUntilItIsRemoved) {
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  form->SetBounds(20, 20, 200, 120);
  form->HandleNeeded();
  HWND own = form->Handle();
  // A plain system window made directly, not through the library, so its messages must not be
  // heard.
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  TestObserver first, second;
  first.expectedWindow = second.expectedWindow = own;
  AddWindowMessageObserver(&first);
  AddWindowMessageObserver(&second);
  // Registering twice must not count twice: with two entries, the first observer would hear "1
  // sent" two times and its list would differ from the expected one.
  AddWindowMessageObserver(&first);  // registered once
  // Declared after the observers, so it runs before they are destroyed, also when the test ends
  // early. By then both may already have been removed, so removing an observer again must do no
  // harm.
  ScopeExit cleanup([&] {
    RemoveWindowMessageObserver(&first);
    RemoveWindowMessageObserver(&second);
    DestroyWindow(other);
  });

  SendMessageA(own, kObservedMessage, 1, 0);
  PostMessageA(own, kObservedMessage, 2, 0);
  SendMessageA(other, kObservedMessage, 3, 0);
  PostMessageA(other, kObservedMessage, 4, 0);
  // Sent messages are handled at once, posted ones wait in the queue. Without pumping, number 2
  // would be missing, and number 4 could not show that the other window goes unheard.
  pumpUntilIdle();
  std::vector<std::string> expected = {"1 sent", "2 posted"};
  EXPECT_EQ(first.heard, expected);
  EXPECT_EQ(second.heard, expected);

  // The first observer takes the second out while the message is being heard: the second
  // hears neither that message nor the next (it may be gone once removed).
  first.heard.clear();
  second.heard.clear();
  // The first observer was registered first, so it hears 99 before the second one does. The round
  // of calls for that message is still going on when the second is taken out, and it must skip it
  // rather than call an object that may no longer exist.
  first.removes = &second;
  SendMessageA(own, kObservedMessage, 99, 0);
  SendMessageA(own, kObservedMessage, 5, 0);
  EXPECT_EQ(first.heard, (std::vector<std::string>{"99 sent", "5 sent"}));
  EXPECT_EQ(second.heard, (std::vector<std::string>{}));

  RemoveWindowMessageObserver(&first);
  SendMessageA(own, kObservedMessage, 6, 0);
  EXPECT_EQ(first.heard, (std::vector<std::string>{"99 sent", "5 sent"})) << "a removed observer hears nothing";
}
