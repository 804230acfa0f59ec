// The radio group: the mapping between items, ItemIndex and the edit value, choices made
// with real clicks and arrow keys, a read-only group, the buttons following the items and
// standing where the view info lays them out, the group box's caption positions, and the
// painting in two look-and-feel kinds (saved as PNG for a person to look at).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "cx/editors/choices/cxRadioGroup.h"
#include "platform/gui/GuiTestSupport.h"

using namespace guitest;

namespace {

// Records the group's events as words in firing order. One object serves both OnClick and
// OnChange, so a test can check their order as well as how often each came. The sender is ignored.
class GroupLog : public TObject {
public:
  std::vector<std::string> Events;
  void Click(TObject*) { Events.push_back("click"); }
  void Change(TObject*) { Events.push_back("change"); }
  // Joins the events with commas, for example "click,change". An empty result means that neither
  // handler ran, which the tests use to show that a step was silent.
  std::string Text() const {
    std::string s;
    for (const auto& e : Events) s += (s.empty() ? "" : ",") + e;
    return s;
  }
};

class RadioGroupTest : public GuiTest {
protected:
  // The form goes to the fixture through own(), so the tests never delete it themselves. Its
  // colour is fixed to clBtnFace because the painting tests count every pixel of another colour as
  // ink.
  TForm* newForm(Integer W = 420, Integer H = 260) {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, W, H);
    form->SetColor(clBtnFace);
    return form;
  }
  // The main window's "Tipo" group.
  TcxRadioGroup* newGroup(TForm* Form, Integer X, Integer Y,
                          const std::vector<std::string>& Captions = {"Uniforme", "Proporcional", "Ótima", "GRD"}) {
    // The form is both owner and parent. Items are added in the order of Captions, so a caption's
    // position in the list is its item index: 0 to 3 for the default four.
    auto* g = New<TcxRadioGroup>(Form);
    g->SetParent(Form);
    g->SetBounds(X, Y, 120, 100);
    g->SetCaption("Tipo");
    // Only the caption is set. An item without a Value stands for its caption, which is why tests
    // using these groups compare the edit value with caption texts.
    for (const std::string& c : Captions) g->Properties()->Items()->Add()->SetCaption(c);
    return g;
  }
};

}  // namespace

TEST(cxRadioGroupProperties, IsRegisteredAsAnEditor) {
  EXPECT_EQ(cxGetEditorRegistry()->GetDescriptionByClass(TcxRadioGroupProperties::StaticClass()),
            "RadioGroup|Represents a group of radio buttons");
}

TEST_F(RadioGroupTest, CaptionsWithoutValuesMapToTheEditValueCaseSensitively) {
  TForm* form = newForm();
  TcxRadioGroup* group = newGroup(form, 10, 10);
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_TRUE(group->EditValue().IsNull());
  group->SetItemIndex(2);
  EXPECT_EQ(VarToStr(group->EditValue()), "Ótima");
  EXPECT_TRUE(group->RadioButtons(2)->Checked());
  // "ótima" differs from item 2 only in the case of its first letter and must not match. It
  // follows a matching value, so it also shows that an unmatched value clears the earlier choice.
  struct Case {
    Variant Value;
    Integer Index;
  } const cases[] = {{Variant("Proporcional"), 1}, {Variant("ótima"), -1}, {Variant("GRD"), 3}, {Null(), -1}};
  for (const Case& c : cases) {
    group->SetEditValue(c.Value);
    EXPECT_EQ(group->ItemIndex(), c.Index) << VarToStr(c.Value);
    // Exactly the button at the expected index may be checked. With index -1 no i is equal to it,
    // so every button must be unchecked.
    for (Integer i = 0; i < group->ButtonCount(); ++i)
      EXPECT_EQ(group->RadioButtons(i)->Checked(), i == c.Index) << VarToStr(c.Value) << " button " << i;
  }
  // Two equal captions: the first wins.
  group->Properties()->Items()->Items(3)->SetCaption("Proporcional");
  // Items 1 and 3 now share this caption. The last case left the value Null, so this write has to
  // look the item up again, and it must stop at 1.
  group->SetEditValue(Variant("Proporcional"));
  EXPECT_EQ(group->ItemIndex(), 1);
}

// Once items carry values, the edit value is matched against 10 and 20 while the captions serve
// only for display.
TEST_F(RadioGroupTest, ItemValuesDefaultValueAndClamping) {
  TForm* form = newForm();
  TcxRadioGroup* group = newGroup(form, 10, 10, {"Dez", "Vinte"});
  group->Properties()->Items()->Items(0)->SetValue(Variant(10));
  group->Properties()->Items()->Items(1)->SetValue(Variant(20));
  group->Properties()->SetDefaultCaption("(nenhum)");
  group->Properties()->SetDefaultValue(Variant(0));
  group->SetEditValue(Variant(20));
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(group->GetDisplayText(), "Vinte");
  // 30 belongs to no item: the index drops to -1 and the default caption is displayed, but the
  // value itself is not replaced by DefaultValue.
  group->SetEditValue(Variant(30));
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_EQ(static_cast<Integer>(group->EditValue()), 30) << "an unmatched value stays";
  EXPECT_EQ(group->GetDisplayText(), "(nenhum)");
  // An index past the end is clamped to the last item: 7 becomes 1 with two items, and the edit
  // value follows to 20.
  group->SetItemIndex(7);
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_EQ(static_cast<Integer>(group->EditValue()), 20);
  // Anything below -1 is clamped to -1. Unlike an unmatched edit value, removing the choice by
  // index does write DefaultValue, here 0, which is no item's value and so leaves the index at -1.
  group->SetItemIndex(-5);
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_EQ(static_cast<Integer>(group->EditValue()), 0) << "no choice gives DefaultValue";
  // Re-writing the same index clears Modified.
  group->SetModified(true);
  // The index is already -1 from the clamped -5, so this write changes no choice. Modified must be
  // cleared all the same.
  group->SetItemIndex(-1);
  EXPECT_FALSE(group->Modified());
  // The result depends on whether there are items: 415 with two of them and 399 for the empty
  // group below, a difference of the single bit 16.
  EXPECT_EQ(group->GetRadioProperties()->GetCapabilities(), 415);
  TcxRadioGroup* empty = newGroup(form, 150, 10, {});
  EXPECT_EQ(empty->GetRadioProperties()->GetCapabilities(), 399);
  // Without items the highest index is -1, so even 0 is clamped to -1.
  empty->SetItemIndex(0);
  EXPECT_EQ(empty->ItemIndex(), -1);
}

TEST_F(RadioGroupTest, ClickingAButtonChoosesItOnceWithOneClickAndOneChange) {
  TForm* form = newForm();
  TcxRadioGroup* group = newGroup(form, 10, 10);
  GroupLog log;
  group->SetOnClick(TNotifyEvent(&log, &GroupLog::Click));
  group->Properties()->SetOnChange(TNotifyEvent(&log, &GroupLog::Change));
  showAndActivate(form);
  TcxCustomRadioGroupButton* third = group->RadioButtons(2);
  // The point is in the button's own coordinates: 8 pixels from its left edge, at half its height.
  clickAt(third, TPoint{8, third->Height() / 2});
  pumpFor(50);
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_EQ(VarToStr(group->EditValue()), "Ótima");
  EXPECT_EQ(log.Text(), "click,change");
  // The log is emptied so that the second click is judged alone. Without this the first click's
  // events would still be in the text.
  log.Events.clear();
  clickAt(third, TPoint{8, third->Height() / 2});
  pumpFor(50);
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_EQ(log.Text(), "") << "clicking the chosen button changes nothing";
}

// The group's change events, held back while a clicked button is entered, fire when it is;
// a handler that fails there is shown by the application and the group goes on working.
TEST_F(RadioGroupTest, AFailingHandlerOfAClickedChoiceIsShownAndTheGroupGoesOn) {
  // Handlers for both events, of which only the one named in Fails throws. One object can thus
  // make either event fail, and with Fails empty neither does.
  struct Failing : TObject {
    std::string Fails;
    void Raise(const std::string& Event) {
      if (Event == Fails) throw EConvertError("Falha em " + Event);
    }
    void Click(TObject*) { Raise("click"); }
    void Change(TObject*) { Raise("change"); }
  };
  // Each event fails in a pass of its own, on a fresh form and group, so that one failure cannot
  // hide the other.
  for (const char* event : {"click", "change"}) {
    SCOPED_TRACE(event);
    TForm* form = newForm();
    TcxRadioGroup* group = newGroup(form, 10, 10);
    Failing handlers;
    handlers.Fails = event;
    group->SetOnClick(TNotifyEvent(&handlers, &Failing::Click));
    group->Properties()->SetOnChange(TNotifyEvent(&handlers, &Failing::Change));
    showAndActivate(form);
    TcxCustomRadioGroupButton* third = group->RadioButtons(2);
    clickAt(third, TPoint{8, third->Height() / 2});
    pumpFor(50);
    ASSERT_EQ(boxes().Calls().size(), 1u);
    // The exception's text has no full stop at its end; the message box shows it with one added.
    EXPECT_EQ(boxes().Calls()[0].Text, std::string("Falha em ") + event + ".");
    expectBoxes();
    // The failure comes after the choice is made and does not take it back, whichever of the two
    // handlers threw.
    EXPECT_EQ(group->ItemIndex(), 2);
    // From here neither handler throws, so the next click tests only whether the group still
    // reacts after the failure.
    handlers.Fails.clear();
    TcxCustomRadioGroupButton* first = group->RadioButtons(0);
    clickAt(first, TPoint{8, first->Height() / 2});
    pumpFor(50);
    EXPECT_EQ(group->ItemIndex(), 0) << "the next click chooses again";
    // The handlers object ends with this pass while the form is not deleted here, so the group
    // must let go of both events first.
    group->SetOnClick(TNotifyEvent());
    group->Properties()->SetOnChange(TNotifyEvent());
  }
}

TEST_F(RadioGroupTest, ArrowKeysMoveTheChoiceThroughColumns) {
  TForm* form = newForm();
  TcxRadioGroup* group = newGroup(form, 10, 10, {"a", "b", "c", "d", "e"});
  group->SetWidth(240);
  group->Properties()->SetColumns(2);
  showAndActivate(form);
  // 5 items in 2 columns: 0-2 on the left, 3-4 on the right.
  EXPECT_EQ(group->RowCount(), 3);
  // Item 2 ends the left column and item 3 starts the right one, level with item 0.
  EXPECT_LT(group->ButtonRect(2).left, group->ButtonRect(3).left);
  EXPECT_EQ(group->ButtonRect(3).top, group->ButtonRect(0).top);
  // Nothing was chosen before, so index 1 can only come from the focus that the program gives to
  // this button.
  group->RadioButtons(1)->SetFocus();
  pumpFor(30);
  EXPECT_EQ(group->ItemIndex(), 1) << "focus entry chooses";
  // The group's own key step (what an in-place group, which wants the arrows, gets): by
  // columns. The key goes to the focused button, which passes it on to the group.
  struct Step {
    WORD Key;
    Integer Expected;
  } const steps[] = {{VK_RIGHT, 4}, {VK_DOWN, 4}, {VK_LEFT, 1}, {VK_DOWN, 2}, {VK_RIGHT, 2}, {VK_UP, 1}, {VK_UP, 0}};
  // With three rows, Right adds 3 and Left takes 3 away: 1 goes to 4 and back. Down from 4 and
  // Right from 2 would both lead to item 5, which does not exist, so the choice stays. This step
  // does not wrap round.
  for (const Step& s : steps) {
    // The focus moves with the choice, so the receiver of the next key is looked up again in each
    // pass.
    Integer focused = group->FocusedButtonIndex();
    ASSERT_GE(focused, 0);
    // Perform hands the message straight to the button. A key sent through the message loop would
    // be taken by the form's navigation, which the end of this test covers.
    group->Buttons(focused)->Perform(WM_KEYDOWN, s.Key, 0);
    pumpFor(30);
    EXPECT_EQ(group->ItemIndex(), s.Expected) << "key " << s.Key;
    EXPECT_TRUE(group->RadioButtons(s.Expected)->Focused());
  }
  // Standalone, real arrow keys go to the form's navigation: the buttons in item order.
  pressKey(VK_DOWN);
  pumpFor(30);
  EXPECT_EQ(group->ItemIndex(), 1);
  // Right goes from 1 to 2, the next item in order. The group's own step by columns would have
  // gone to 4.
  pressKey(VK_RIGHT);
  pumpFor(30);
  EXPECT_EQ(group->ItemIndex(), 2);
}

TEST_F(RadioGroupTest, AReadOnlyGroupKeepsItsChoice) {
  TForm* form = newForm();
  TcxRadioGroup* group = newGroup(form, 10, 10);
  // The choice is made before the group becomes read-only, so there is something to keep.
  group->SetItemIndex(0);
  group->Properties()->SetReadOnly(true);
  showAndActivate(form);
  TcxCustomRadioGroupButton* second = group->RadioButtons(1);
  clickAt(second, TPoint{8, second->Height() / 2});
  pumpFor(50);
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_TRUE(group->RadioButtons(0)->Checked());
  // The clicked button must not stay checked on its own: its state has to agree with the group's
  // unchanged index.
  EXPECT_FALSE(second->Checked());
  // Space goes to whatever control the click left focused, and must not choose either.
  pressKey(VK_SPACE);
  pumpFor(30);
  EXPECT_EQ(group->ItemIndex(), 0);
}

TEST_F(RadioGroupTest, ButtonsFollowTheItemsOneForOne) {
  TForm* form = newForm();
  TcxRadioGroup* group = newGroup(form, 10, 10);
  showAndActivate(form);
  std::vector<TWinControl*> before;
  // The button pointers are kept to compare identity after the deletion. Captions alone would not
  // show whether the group had rebuilt all its buttons.
  for (Integer i = 0; i < group->ButtonCount(); ++i) before.push_back(group->Buttons(i));
  group->SetItemIndex(3);
  // Deleting the item takes it out of the collection, and the group drops its button at once, with
  // no messages pumped. The old before[1] is not used again after this.
  delete group->Properties()->Items()->Items(1);
  ASSERT_EQ(group->ButtonCount(), 3);
  EXPECT_EQ(group->Buttons(0), before[0]);
  EXPECT_EQ(group->Buttons(1), before[2]) << "exactly the middle button went";
  EXPECT_EQ(group->Buttons(2), before[3]);
  EXPECT_EQ(group->RadioButtons(1)->Caption(), "Ótima");
  group->Properties()->Items()->Items(0)->SetEnabled(false);
  EXPECT_FALSE(group->Buttons(0)->Enabled());
  group->Properties()->Items()->Add()->SetCaption("Nova");
  EXPECT_EQ(group->ButtonCount(), 4);
  EXPECT_EQ(group->RadioButtons(3)->Caption(), "Nova");
}

TEST_F(RadioGroupTest, EachButtonStandsOnItsItemsViewInfoRectangle) {
  TForm* form = newForm(460, 300);
  TcxRadioGroup* group = newGroup(form, 10, 10, {"Uniforme", "Proporcional", "Ótima", "GRD", "Neyman"});
  group->SetBounds(10, 10, 240, 130);
  group->Properties()->SetColumns(2);
  showAndActivate(form);
  // Every change that lays the group out again moves the buttons with the view info.
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"shown", [] {}},
      {"resized", [&] { group->SetBounds(10, 10, 300, 170); }},
      {"three columns", [&] { group->Properties()->SetColumns(3); }},
      {"caption on the left", [&] { group->SetAlignment(alLeftCenter); }},
      {"item added", [&] { group->Properties()->Items()->Add()->SetCaption("Sexta"); }},
  };
  // The changes add up, as nothing is undone between passes. The last pass therefore has six items
  // in three columns, 300 by 170 pixels, with the caption on the left.
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    change();
    pumpFor(20);
    // The view info is fetched anew after each change, so no pointer from before a new layout is
    // used.
    auto* viewInfo = dynamic_cast<TcxButtonGroupViewInfo*>(group->GetViewInfo());
    ASSERT_NE(viewInfo, nullptr);
    ASSERT_EQ(static_cast<Integer>(viewInfo->Items.size()), group->ButtonCount());
    const Integer columns = group->Properties()->GetColumnCount();
    // Division rounded up: 5 buttons in 2 columns give 6 / 2 = 3 rows, and 5 in 3 columns give 7 /
    // 3 = 2.
    const Integer rows = (group->ButtonCount() + columns - 1) / columns;
    for (Integer i = 0; i < group->ButtonCount(); ++i) {
      const TRect r = viewInfo->Items[static_cast<size_t>(i)].Bounds;
      TWinControl* button = group->Buttons(i);
      EXPECT_GT(r.right - r.left, 0) << i;
      EXPECT_EQ(button->Left(), r.left) << i;
      EXPECT_EQ(button->Top(), r.top) << i;
      EXPECT_EQ(button->Width(), r.right - r.left) << i;
      EXPECT_EQ(button->Height(), r.bottom - r.top) << i;
      EXPECT_TRUE(button->Visible()) << i;
      // Items fill a column top to bottom; columns touch (no gap between radio columns).
      const TRect first = viewInfo->Items[0].Bounds;
      // The quotient is the column and the remainder the row. With 3 rows, item 4 stands in column
      // 1, row 1, one item width and one item height from the first. This also demands equal sizes
      // for all items.
      EXPECT_EQ(r.left, first.left + (i / rows) * (first.right - first.left)) << i;
      EXPECT_EQ(r.top, first.top + (i % rows) * (first.bottom - first.top)) << i;
    }
  }
}

TEST_F(RadioGroupTest, CaptionPositionsOnEveryEdge) {
  TForm* form = newForm(460, 300);
  TcxRadioGroup* group = newGroup(form, 10, 10);
  group->SetBounds(10, 10, 200, 160);
  showAndActivate(form);
  const Integer h = group->CaptionHeight();
  struct Case {
    TcxCaptionAlignment A;
    bool Vertical;
  } const cases[] = {{alTopLeft, false},   {alTopCenter, false}, {alTopRight, false},  {alBottomLeft, false},
                     {alBottomRight, false}, {alLeftTop, true},  {alLeftCenter, true}, {alRightBottom, true},
                     {alCenterCenter, false}};
  for (const Case& c : cases) {
    group->SetAlignment(c.A);
    group->Repaint();
    pumpFor(20);
    TRect r = group->CaptionRect();
    // The caption's length along its edge. On the left and right edges the rectangle stands
    // upright, so the length is its height there.
    const Integer w = c.Vertical ? r.bottom - r.top : r.right - r.left;
    ASSERT_GT(w, 0) << static_cast<int>(c.A);
    switch (c.A) {
      // The expected numbers come from the 200 by 160 bounds set above. Captions at a corner keep
      // 8 pixels from it along their edge.
      case alTopLeft: EXPECT_EQ(r.left, 8); EXPECT_EQ(r.top, 0); break;
      case alTopCenter: EXPECT_EQ(r.left, (200 - w) / 2); break;
      case alTopRight: EXPECT_EQ(r.right, 200 - 8); break;
      case alBottomLeft: EXPECT_EQ(r.top, 160 - h - 2); break;
      case alBottomRight: EXPECT_EQ(r.right, 192); EXPECT_EQ(r.bottom, 160 - 2); break;
      // The upright caption is h wide but starts one pixel outside the client area, so it ends at
      // h - 1.
      case alLeftTop: EXPECT_EQ(r.left, -1); EXPECT_EQ(r.top, 8); EXPECT_EQ(r.right, h - 1); break;
      // Centred from the bottom, which matters when the space left is odd: a length of 61 leaves
      // 99, of which 49 go below and 50 above.
      case alLeftCenter: EXPECT_EQ(r.bottom, 160 - (160 - w) / 2); break;
      // The mirror of the left edge: the rectangle is shifted one pixel outwards, to the right.
      case alRightBottom: EXPECT_EQ(r.bottom, 160 - 8); EXPECT_EQ(r.left, 200 - h + 1); break;
      case alCenterCenter: EXPECT_EQ(r.top, (160 - h) / 2); break;
      default: break;
    }
    // The caption's text is drawn inside its rectangle.
    TBitmap shot;
    captureClient(group, shot);
    // The rectangle can reach a pixel outside the group, as with the left edge's -1, so it is cut
    // to the captured area before pixels are counted.
    TRect inside{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, 200),
                 std::min<LONG>(r.bottom, 160)};
    // (A centred caption lies under the buttons.)
    if (c.A != alCenterCenter) {
      EXPECT_GT(countNot(shot, inside, rgbOfColor(clBtnFace)), 5) << "caption ink at " << static_cast<int>(c.A);
    }
    if (c.A == alLeftCenter) {
      EXPECT_FALSE(savePng(shot, "cx-groupbox-left-center").empty());
    }
  }
  // An empty caption leaves the frame whole.
  group->SetAlignment(alTopLeft);
  group->SetCaption("");
  group->Repaint();
  pumpFor(20);
  TBitmap shot;
  captureClient(group, shot);
  const Integer frameTop = group->FrameRect().top;
  // x = 20 lies where a top-left caption, starting at 8, would interrupt the line; x = 120 lies
  // further along it. Equal colours alone could also mean that no line was drawn, which the next
  // check rules out.
  EXPECT_EQ(pixelOf(shot, 20, frameTop), pixelOf(shot, 120, frameTop)) << "no gap in the top line";
  EXPECT_NE(pixelOf(shot, 20, frameTop), rgbOfColor(clBtnFace));
}

TEST_F(RadioGroupTest, GlyphsPaintInStandardFlatAndUltraFlatKinds) {
  TForm* form = newForm(420, 150);
  const TcxLookAndFeelKind kinds[] = {lfStandard, lfFlat, lfUltraFlat};
  std::vector<TcxRadioGroup*> groups;
  for (int k = 0; k < 3; ++k) {
    // The groups start at 8, 143 and 278 and are 130 wide, so 5 pixels stay free between them.
    TcxRadioGroup* g = newGroup(form, 8 + k * 135, 8);
    g->SetWidth(130);
    g->Style()->LookAndFeel()->SetKind(kinds[k]);
    g->SetItemIndex(1);
    groups.push_back(g);
  }
  showAndActivate(form);
  // The pointer is parked right of the last group, which ends at 408, and below all three, so that
  // no button is painted under the mouse.
  moveMouseTo(form->ClientToScreen(TPoint{410, 140}));
  pumpFor(60);
  TBitmap shot;
  captureClient(form, shot);
  EXPECT_FALSE(savePng(shot, "cx-radiogroup-kinds").empty());
  std::vector<int> checkedInk;
  for (TcxRadioGroup* g : groups) {
    TcxCustomRadioGroupButton* unchecked = g->RadioButtons(0);
    TcxCustomRadioGroupButton* checked = g->RadioButtons(1);
    TBitmap a, b;
    captureClient(unchecked, a);
    captureClient(checked, b);
    TRect glyph = checked->GlyphRect();
    EXPECT_GT(countNot(a, glyph, rgbOfColor(clBtnFace)), 10) << "an unchecked glyph is drawn";
    // Only the glyph's rectangle is compared, because the two buttons have different captions and
    // would differ there anyway.
    int differing = 0;
    for (int y = glyph.top; y < glyph.bottom; ++y)
      for (int x = glyph.left; x < glyph.right; ++x)
        if (pixelAt(a, x, y) != pixelAt(b, x, y)) ++differing;
    EXPECT_GT(differing, 3) << "the checked glyph shows its dot";
    // Starts 2 pixels right of the glyph, so that the glyph's own pixels do not count as caption.
    EXPECT_GT(countNot(b, TRect{glyph.right + 2, 0, b.Width(), b.Height()}, rgbOfColor(clBtnFace)), 10)
        << "the caption is drawn";
    checkedInk.push_back(countNot(b, glyph, rgbOfColor(clBtnFace)));
  }
  TBitmap s, f;
  captureClient(groups[0]->RadioButtons(1), s);
  captureClient(groups[1]->RadioButtons(1), f);
  EXPECT_GT(pixelDifferences(s, f), 0) << "standard and flat glyphs differ";
}

// The group by the keyboard alone, between two edits: Tab enters a group where nothing is
// chosen on its first button without choosing, Space chooses, the arrows move the choice
// within the group (round from the last button to the first), Tab and Shift+Tab leave it and
// come back to the chosen button. The focus the program gives the group itself goes on to a
// button, where Space and the arrows work, and chooses nothing.
TEST_F(RadioGroupTest, TheKeyboardEntersChoosesWithinAndLeavesTheGroup) {
  TForm* form = newForm();
  auto* before = New<TEdit>(form);
  before->SetParent(form);
  before->SetBounds(150, 10, 80, 22);
  TcxRadioGroup* group = newGroup(form, 10, 10, {"a", "b", "c"});
  auto* after = New<TEdit>(form);
  after->SetParent(form);
  after->SetBounds(150, 60, 80, 22);
  before->SetTabOrder(0);
  group->SetTabOrder(1);
  after->SetTabOrder(2);
  showAndActivate(form);
  // Asks Windows which window has the focus. HandleAllocated comes first so that Handle is read
  // only for a control whose window exists.
  auto focusOn = [](TWinControl* C) { return C->HandleAllocated() && GetFocus() == C->Handle(); };
  before->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return focusOn(before); }));

  TBitmap unfocused, focused;
  captureClient(group->RadioButtons(0), unfocused);
  pressKey(VK_TAB);
  EXPECT_TRUE(focusOn(group->Buttons(0))) << "Tab enters the group on its first button";
  EXPECT_EQ(group->ItemIndex(), -1) << "entering chooses nothing";
  captureClient(group->RadioButtons(0), focused);
  EXPECT_GT(pixelDifferences(unfocused, focused), 0) << "the focused button shows its focus";
  EXPECT_FALSE(savePng(focused, "cx-radiogroup-focused-unchosen").empty());
  pressKey(VK_SPACE);
  EXPECT_EQ(group->ItemIndex(), 0) << "Space chooses";
  struct Step {
    WORD Key;
    Integer Chosen;
  } const steps[] = {{VK_DOWN, 1}, {VK_DOWN, 2}, {VK_DOWN, 0}, {VK_UP, 2}, {VK_RIGHT, 0}, {VK_LEFT, 2}};
  // Each key starts from the choice the last one left. Here the ends are joined: Down goes from 2
  // to 0, Up from 0 to 2, and Right and Left do the same as Down and Up.
  for (const Step& s : steps) {
    pressKey(s.Key);
    EXPECT_EQ(group->ItemIndex(), s.Chosen) << "key " << s.Key;
    EXPECT_TRUE(focusOn(group->Buttons(s.Chosen))) << "key " << s.Key;
  }
  pressKey(VK_TAB);
  EXPECT_TRUE(focusOn(after)) << "Tab leaves the group";
  pressKey(VK_TAB, true);
  EXPECT_TRUE(focusOn(group->Buttons(2))) << "Shift+Tab comes back to the chosen button";
  // One press goes from button 2 straight to the edit before the group, not through buttons 1 and
  // 0: the group is a single Tab stop.
  pressKey(VK_TAB, true);
  EXPECT_TRUE(focusOn(before)) << "Shift+Tab leaves the group";
  EXPECT_EQ(group->ItemIndex(), 2);

  // Nothing chosen again, and the focus given to the group by the program.
  group->SetItemIndex(-1);
  group->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return focusOn(group->Buttons(0)); })) << "the focus goes on to the first button";
  EXPECT_EQ(group->ItemIndex(), -1);
  // The step counts from the focused button 0, not from the index -1, so the first Down chooses
  // item 1.
  pressKey(VK_DOWN);
  EXPECT_EQ(group->ItemIndex(), 1) << "the arrows stay in the group";
  EXPECT_TRUE(focusOn(group->Buttons(1)));
  group->SetItemIndex(-1);
  // Button 1 had the focus until now. With nothing chosen, focusing the group leads to the first
  // button and not back to that one.
  group->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return group->Buttons(0)->Focused(); }));
  pressKey(VK_SPACE);
  EXPECT_EQ(group->ItemIndex(), 0);
}

// A form whose first Tab stop is a group where nothing is chosen: its activation, and its
// activation again after another window had the focus, put the focus on the first button
// without choosing (no click, no change); Space then chooses, once.
TEST_F(RadioGroupTest, TheFormsActivationEntersTheGroupWithoutChoosing) {
  TForm* form = newForm();
  TcxRadioGroup* group = newGroup(form, 10, 10);
  GroupLog log;
  group->SetOnClick(TNotifyEvent(&log, &GroupLog::Click));
  group->Properties()->SetOnChange(TNotifyEvent(&log, &GroupLog::Change));
  TForm* other = newForm(200, 100);
  // The first form reaches from 60 to 480, so at 500 the second one does not cover it.
  other->SetLeft(500);
  auto* otherEdit = New<TEdit>(other);
  otherEdit->SetParent(other);
  auto focusOn = [](TWinControl* C) { return C->HandleAllocated() && GetFocus() == C->Handle(); };
  // Each pass ends with the other form active, which makes the second pass a true return to the
  // first form.
  for (const char* when : {"first activation", "activation again"}) {
    SCOPED_TRACE(when);
    showAndActivate(form);
    ASSERT_TRUE(pumpUntil([&] { return focusOn(group->Buttons(0)); }));
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_FALSE(group->RadioButtons(0)->Checked());
    EXPECT_EQ(log.Text(), "");
    showAndActivate(other);
    ASSERT_TRUE(pumpUntil([&] { return focusOn(otherEdit); }));
  }
  showAndActivate(form);
  ASSERT_TRUE(pumpUntil([&] { return focusOn(group->Buttons(0)); }));
  // Space, or a click, on the focused button that nothing chose: one click, one change.
  TcxCustomRadioGroupButton* first = group->RadioButtons(0);
  const std::vector<std::pair<std::string, std::function<void()>>> ways = {
      {"Space", [] { pressKey(VK_SPACE); }},
      {"click", [&] { clickAt(first, TPoint{8, first->Height() / 2}); }},
  };
  for (const auto& [name, choose] : ways) {
    SCOPED_TRACE(name);
    // Undoes the previous way's choice. The log is emptied only afterwards, so that events of this
    // reset are not counted.
    group->SetItemIndex(-1);
    log.Events.clear();
    // Taking the choice away must leave the focus on the button. Since it is already focused, the
    // choice below cannot come from focus entering it.
    ASSERT_TRUE(focusOn(first));
    choose();
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_TRUE(first->Checked());
    EXPECT_EQ(log.Text(), "click,change");
  }
}
