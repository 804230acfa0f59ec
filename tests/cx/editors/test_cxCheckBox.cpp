// The check box editor: the value mapping of its three states, the guarded state values,
// toggling by a real click, Space and the caption's accelerator, the events it raises,
// its caption that follows the control's name, what it stores, its layout numbers and its
// pixels in every look-and-feel kind and state (saved as PNG for a person to look at).
#include <string>
#include <vector>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "cx/editors/cxCheckBox.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/dxThemeManager.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/Themes.h"
#include "platform/rtl/TypInfo.h"

using namespace guitest;

namespace {

// Records the events of a check box in order.
class CheckBoxEventLog : public TObject {
public:
  // Handlers append a short tag as they run, so a test compares the whole sequence and a missing,
  // doubled or reordered event fails the same assertion.
  std::vector<std::string> Events;
  void Click(TObject*) { Events.push_back("click"); }
  void Change(TObject*) { Events.push_back("change"); }
  void EditValueChanged(TObject*) { Events.push_back("value"); }
  // Logs the question before answering it, so a refused edit still leaves "editing" in the log.
  // The answer goes back through the CanEdit reference; AllowEditing set to false refuses the
  // edit.
  void Editing(TObject*, bool& CanEdit) {
    Events.push_back("editing");
    CanEdit = AllowEditing;
  }
  bool AllowEditing = true;
  // Joins the tags with commas. The comma goes in front of a tag when s already has text, so
  // "click" and "change" give "click,change" and an untouched log gives "".
  std::string Text() const {
    std::string s;
    for (const auto& e : Events) s += (s.empty() ? "" : ",") + e;
    return s;
  }
};

class CheckBoxTest : public GuiTest {
protected:
  // Restoring the visual style here, not at the end of a test, also covers tests that leave early
  // through a failed ASSERT or GTEST_SKIP. It runs before the base class tears down.
  void TearDown() override {
    if (ThemeServices()->ThemesEnabled()) SwitchTestVisualStyle(false);
    GuiTest::TearDown();
  }
  // The colour is set explicitly because a pixel test expects clBtnFace at the corner of a box,
  // which takes its background from this form.
  TForm* newForm(Integer W = 420, Integer H = 240) {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, W, H);
    form->SetColor(clBtnFace);
    return form;
  }
  // An empty ACaption leaves the caption unassigned, which the name and action tests depend on.
  // The width of 150 is the base of the layout numbers (148 and 146 below); the height is left to
  // the box's auto-sizing.
  TcxCheckBox* newBox(TForm* Form, Integer X, Integer Y, const std::string& ACaption = "Opção") {
    TcxCheckBox* box = New<TcxCheckBox>(Form);
    box->SetParent(Form);
    box->SetLeft(X);
    box->SetTop(Y);
    box->SetWidth(150);
    if (!ACaption.empty()) box->Properties()->SetCaption(ACaption);
    return box;
  }
  // An edit that takes the focus away from the boxes.
  TEdit* focusHolder(TForm* Form) {
    // Placed from the client size at the bottom right, clear of the boxes at the top left, so the
    // form must already have its bounds.
    TEdit* edit = New<TEdit>(Form);
    edit->SetParent(Form);
    edit->SetBounds(Form->ClientWidth() - 70, Form->ClientHeight() - 30, 60, 22);
    return edit;
  }
  // OnClick belongs to the box itself while the two change events hang on its Properties.
  // OnEditing is not connected here; the test that needs it does so itself.
  void listen(TcxCheckBox* Box, CheckBoxEventLog& Log) {
    Box->SetOnClick(TNotifyEvent(&Log, &CheckBoxEventLog::Click));
    Box->Properties()->SetOnChange(TNotifyEvent(&Log, &CheckBoxEventLog::Change));
    Box->Properties()->SetOnEditValueChanged(TNotifyEvent(&Log, &CheckBoxEventLog::EditValueChanged));
  }
  // Returns client coordinates read from the view info at the moment of the call, so call it after
  // the form has been shown and the layout calculated.
  TPoint checkCentre(TcxCheckBox* Box) {
    const TRect& r = Box->GetCheckViewInfo()->CheckBoxRect;
    return guitest::centreOf(r);
  }
};

// Gives readable failure messages and lets a series of states be compared as one string. Anything
// other than the two named states comes out as "grayed".
std::string stateName(TcxCheckBoxState S) {
  switch (S) {
    case cbsUnchecked: return "unchecked";
    case cbsChecked: return "checked";
    default: return "grayed";
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The value model.

TEST_F(CheckBoxTest, ValuesMapToStatesAndDisplayTexts) {
  TForm* form = newForm();
  TcxCheckBox* box = newBox(form, 10, 10);
  // The type is tested before the cast: a value of another type, such as the integer 0, would also
  // convert to False and hide the mistake.
  EXPECT_TRUE(VarType(box->EditValue()) == varBoolean && !static_cast<bool>(box->EditValue())) << "a new box holds False";
  EXPECT_EQ(box->GetState(), cbsUnchecked);
  struct Case {
    Variant Value;
    TcxCheckBoxState State;
    const char* Text;
  };
  const Case cases[] = {
      {Variant(true), cbsChecked, "Verdadeiro"},
      {Variant(false), cbsUnchecked, "Falso"},
      {Null(), cbsGrayed, ""},
      {Variant(5), cbsGrayed, ""},
      {Variant("x"), cbsGrayed, ""},
  };
  // The rows run on one box, so each write has to replace the state left by the row before. The
  // values 5 and "x" equal neither the checked nor the unchecked value and fall to grayed; 5 is
  // not taken as True for being non-zero.
  for (const Case& c : cases) {
    box->SetEditValue(c.Value);
    EXPECT_EQ(stateName(box->GetState()), stateName(c.State)) << VarToStr(c.Value);
    EXPECT_EQ(box->GetDisplayText(), c.Text) << VarToStr(c.Value);
  }
  // Own values and texts.
  box->Properties()->SetValueChecked(Variant("S"));
  // With both values replaced by texts, the mapping is tried in both directions: writing "S" must
  // give the checked state, and setting the unchecked state must write "N".
  box->Properties()->SetValueUnchecked(Variant("N"));
  box->Properties()->SetDisplayChecked("Sim");
  box->SetEditValue(Variant("S"));
  EXPECT_EQ(box->GetState(), cbsChecked);
  EXPECT_EQ(box->GetDisplayText(), "Sim");
  box->SetState(cbsUnchecked);
  EXPECT_EQ(VarToStr(box->EditValue()), "N") << "a state writes a copy of its value";
}

// The state is found by comparing the edit value with these three, so they must stay distinct. A
// refused setter raises nothing and leaves the former value, which is what the first three checks
// read back.
TEST_F(CheckBoxTest, StateValuesThatWouldMergeTwoStatesAreIgnored) {
  TcxCheckBoxProperties* p = New<TcxCheckBoxProperties>(nullptr);
  TObjectPtr<TcxCheckBoxProperties> owned(p);
  p->SetValueChecked(Null());
  EXPECT_TRUE(VarType(p->ValueChecked()) == varBoolean) << "Null is not a checked value";
  // False is still the unchecked value here, so accepting it would make one value stand for two
  // states. ValueChecked must remain True.
  p->SetValueChecked(Variant(false));
  EXPECT_TRUE(static_cast<bool>(p->ValueChecked())) << "the unchecked value cannot become the checked one";
  p->SetValueGrayed(Variant(true));
  EXPECT_TRUE(p->ValueGrayed().IsNull()) << "the checked value cannot become the grayed one";
  // The comparison takes the type into account. The integer 0 replaces the Boolean False as the
  // unchecked value, and the validity checks at the end build on that.
  p->SetValueUnchecked(Variant(0));
  EXPECT_EQ(VarType(p->ValueUnchecked()), varInteger) << "0 differs from True in type, so it is accepted";
  p->SetValueGrayed(Variant(2));
  EXPECT_EQ(static_cast<Integer>(p->ValueGrayed()), 2);
  // Valid values are exactly the three, with their types.
  Variant v(0);
  EXPECT_TRUE(p->IsEditValueValid(v));
  // False equals 0 when converted, but the unchecked value is now the integer 0, so a Boolean no
  // longer matches any of True, 0 and 2.
  Variant wrongType(false);
  EXPECT_FALSE(p->IsEditValueValid(wrongType));
}

TEST_F(CheckBoxTest, StoredPredicatesKeepDefaultsOutOfTheForm) {
  TcxCheckBoxProperties* p = New<TcxCheckBoxProperties>(nullptr);
  TObjectPtr<TcxCheckBoxProperties> owned(p);
  struct Row {
    const char* Name;
    bool Stored;
  };
  // Asks by property name whether a value would be written to the form; the second argument tells
  // in a failure message which of the two passes it came from.
  auto check = [&](std::initializer_list<Row> rows, const char* when) {
    for (const Row& r : rows) EXPECT_EQ(IsStoredProp(p, r.Name), r.Stored) << r.Name << " " << when;
  };
  check({{"DisplayChecked", false}, {"DisplayUnchecked", false}, {"DisplayGrayed", false}, {"ValueChecked", false},
         {"ValueUnchecked", false}, {"ValueGrayed", false}, {"Alignment", false}},
        "by default");
  // Differs from the default "Falso" in its first letter's case alone, so a comparison that
  // ignored case would wrongly leave it out.
  p->SetDisplayUnchecked("falso");
  p->SetDisplayGrayed("?");
  // The integer 1 must count as a change from the Boolean True, again because the type is
  // compared.
  p->SetValueChecked(Variant(1));
  p->SetValueGrayed(Variant(2));
  p->SetAlignment(taLeftJustify);
  check({{"DisplayUnchecked", true}, {"DisplayGrayed", true}, {"ValueChecked", true}, {"ValueGrayed", true},
         {"Alignment", true}},
        "after changes (case counts, an assigned alignment is stored even at its default)");
}

TEST_F(CheckBoxTest, ToggleCyclesThroughGrayedOnlyWhenAllowed) {
  TForm* form = newForm();
  TcxCheckBox* box = newBox(form, 10, 10);
  showAndActivate(form);
  std::string seen;
  for (int i = 0; i < 3; ++i) {
    // The state is noted before the click so that the pump can wait for a change, whichever state
    // comes next, rather than for a fixed time.
    const auto before = box->GetState();
    clickAt(box, checkCentre(box));
    pumpUntil([&] { return box->GetState() != before; });
    seen += stateName(box->GetState()) + " ";
  }
  EXPECT_EQ(seen, "checked unchecked checked ");
  // Three clicks ended on checked. The second series needs a known start, so the box goes back to
  // unchecked before graying is allowed.
  box->SetChecked(false);
  box->Properties()->SetAllowGrayed(true);
  seen.clear();
  for (int i = 0; i < 4; ++i) {
    const auto before = box->GetState();
    clickAt(box, checkCentre(box));
    pumpUntil([&] { return box->GetState() != before; });
    // Null is spelled out because its text would be empty. The other values print as "True" and
    // "False", not as the display texts, which shows that the edit value itself is being read.
    seen += stateName(box->GetState()) + "=" + (box->EditValue().IsNull() ? "Null" : VarToStr(box->EditValue())) + " ";
  }
  // From unchecked the cycle is grayed, checked, unchecked; the fourth click shows that it starts
  // over.
  EXPECT_EQ(seen, "grayed=Null checked=True unchecked=False grayed=Null ");
}

// ---------------------------------------------------------------------------------------
// Input and events.

TEST_F(CheckBoxTest, ClickRaisesClickChangeAndValueEventsOnceAndProgrammaticSetsAreSilentUnlessStateChanges) {
  TForm* form = newForm();
  TcxCheckBox* box = newBox(form, 10, 10);
  CheckBoxEventLog log;
  listen(box, log);
  showAndActivate(form);
  clickAt(box, checkCentre(box));
  // A fixed wait rather than a wait for the state: events still to come after the toggle, or
  // raised twice, must also have reached the log.
  pumpFor(30);
  // A toggle holds the change events back until the state is set: OnChange, then
  // OnEditValueChanged when it ends.
  EXPECT_EQ(log.Text(), "click,change,value");
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(box->ModifiedAfterEnter()) << "a click is a user change";
  // Emptied before each step so that the text compared next holds the events of that step alone.
  log.Events.clear();
  box->SetChecked(true);
  EXPECT_EQ(log.Text(), "") << "the same state again raises nothing";
  box->SetChecked(false);
  // The order differs from a click's: here the value event comes first and OnClick follows it,
  // whereas a click reports itself first and the value last.
  EXPECT_EQ(log.Text(), "value,click,change") << "Checked as the class library's check box: OnClick too";
  log.Events.clear();
  // The box was left unchecked by the previous step, so this is a real change of state. OnValue
  // and OnChange still fire, and the missing "click" is the point of the check.
  box->SetEditValue(Variant(true));
  EXPECT_EQ(log.Text(), "value,change") << "a write of EditValue locks the click";
}

// A handler that fails during a click's toggle (also one held back until the toggle ends)
// is shown by the application, and the box goes on working.
TEST_F(CheckBoxTest, AFailingEventHandlerOfAClickIsShownAndTheBoxGoesOn) {
  // All three handlers go through Raise, and just the one named in Fails throws, so a single class
  // serves the three rounds.
  struct Failing : TObject {
    std::string Fails;  // the event that raises
    void Raise(const std::string& Event) {
      if (Event == Fails) throw EConvertError("Falha em " + Event);
    }
    void Click(TObject*) { Raise("click"); }
    void Change(TObject*) { Raise("change"); }
    void EditValueChanged(TObject*) { Raise("value"); }
  };
  for (const char* event : {"click", "change", "value"}) {
    SCOPED_TRACE(event);
    TForm* form = newForm();
    TcxCheckBox* box = newBox(form, 10, 10);
    Failing handlers;
    handlers.Fails = event;
    box->SetOnClick(TNotifyEvent(&handlers, &Failing::Click));
    box->Properties()->SetOnChange(TNotifyEvent(&handlers, &Failing::Change));
    box->Properties()->SetOnEditValueChanged(TNotifyEvent(&handlers, &Failing::EditValueChanged));
    showAndActivate(form);
    clickAt(box, checkCentre(box));
    pumpFor(30);
    // Proves that the failure was shown exactly once, and guards the index on the next line:
    // ASSERT leaves the test when there is no call to read.
    ASSERT_EQ(boxes().Calls().size(), 1u);
    // The raised message has no full stop; the application adds it when showing the exception, so
    // "Falha em click" is expected as "Falha em click.".
    EXPECT_EQ(boxes().Calls()[0].Text, std::string("Falha em ") + event + ".");
    expectBoxes();
    // From here no handler throws, so the second click tests the box alone.
    handlers.Fails.clear();
    // The state is read, not assumed: the test makes no claim on whether the toggle with the
    // failing handler took effect, just that the next click flips whatever is there.
    const bool state = box->Checked();
    clickAt(box, checkCentre(box));
    pumpFor(30);
    EXPECT_NE(box->Checked(), state) << "the next click toggles again";
    // The handlers object ends with this round of the loop while the form is not freed here, so
    // the events are disconnected before they could point to a dead object.
    box->SetOnClick(TNotifyEvent());
    box->Properties()->SetOnChange(TNotifyEvent());
    box->Properties()->SetOnEditValueChanged(TNotifyEvent());
  }
}

TEST_F(CheckBoxTest, ReleasingOutsideAfterPressingDoesNotToggleAndHoldingShowsPressed) {
  TForm* form = newForm();
  TcxCheckBox* box = newBox(form, 10, 10);
  TEdit* holder = focusHolder(form);
  showAndActivate(form);
  // Starts with the focus elsewhere, so the press is the first contact with the box.
  holder->SetFocus();
  TPoint inside = box->ClientToScreen(checkCentre(box));
  moveMouseTo(inside);
  // Press and release are sent as separate inputs, because the test has to look at the box and
  // move the pointer while the button is held.
  INPUT down{};
  down.type = INPUT_MOUSE;
  down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &down, sizeof(INPUT));
  pumpUntil([&] { return box->GetCheckViewInfo()->CheckBoxState == cxCheckButtonPressed; });
  EXPECT_EQ(box->GetCheckViewInfo()->CheckBoxState, cxCheckButtonPressed) << "held inside";
  // 300 pixels to the right is well past the 150-pixel box. The button is still down, so the box
  // must follow the pointer outside its own area to drop the pressed look.
  moveMouseTo(TPoint{inside.x + 300, inside.y + 150});
  pumpUntil([&] { return box->GetCheckViewInfo()->CheckBoxState == cxCheckButtonNormal; });
  EXPECT_EQ(box->GetCheckViewInfo()->CheckBoxState, cxCheckButtonNormal) << "dragged outside";
  INPUT up{};
  up.type = INPUT_MOUSE;
  up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &up, sizeof(INPUT));
  // No toggle is expected, so there is no change of state to wait for; the test waits until the
  // release has been taken in before it checks that nothing happened.
  pumpUntilInputTaken();
  EXPECT_FALSE(box->Checked()) << "released outside: no toggle";
  // A right click presses nothing and toggles nothing.
  clickAt(box, checkCentre(box), mbRight);
  pumpFor(30);
  EXPECT_FALSE(box->Checked());
}

TEST_F(CheckBoxTest, SpaceTogglesOnReleaseAndAReadOnlyOrRefusedBoxKeepsItsState) {
  TForm* form = newForm();
  TcxCheckBox* box = newBox(form, 10, 10);
  showAndActivate(form);
  box->SetFocus();
  pumpUntil([&] { return box->Focused(); });
  // Moves the pointer off the box so that the glyph state seen below comes from the keyboard and
  // not from hovering.
  moveMouseTo(form->ClientToScreen(TPoint{380, 200}));
  INPUT key{};
  key.type = INPUT_KEYBOARD;
  key.ki.wVk = VK_SPACE;
  SendInput(1, &key, sizeof(INPUT));
  pumpUntil([&] { return box->IsSpacePressed(); });
  EXPECT_TRUE(box->IsSpacePressed());
  EXPECT_EQ(box->GetCheckViewInfo()->CheckBoxState, cxCheckButtonPressed) << "Space held shows the pressed glyph";
  EXPECT_FALSE(box->Checked()) << "no toggle before the release";
  // The same input record is sent again with the key-up flag. The toggle belongs to the release,
  // and without it the key would also stay down for what follows.
  key.ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &key, sizeof(INPUT));
  pumpUntil([&] { return box->Checked(); });
  EXPECT_TRUE(box->Checked());
  EXPECT_FALSE(box->IsSpacePressed());

  // Once modified since entry the box may go on changing (the edit was granted); a new
  // edit asks again.
  box->SetModifiedAfterEnterFlag(false);
  box->Properties()->SetReadOnly(true);
  // Nothing should change, so there is no condition to wait for, and a short fixed pump follows.
  // The box is checked at this point; a toggle that got through would show as unchecked.
  pressKey(VK_SPACE);
  pumpFor(30);
  EXPECT_TRUE(box->Checked()) << "read-only";
  box->Properties()->SetReadOnly(false);

  CheckBoxEventLog log;
  log.AllowEditing = false;
  box->SetOnEditing(TcxEditEditingEvent(&log, &CheckBoxEventLog::Editing));
  box->SetModifiedAfterEnterFlag(false);
  pressKey(VK_SPACE);
  pumpFor(30);
  EXPECT_TRUE(box->Checked()) << "OnEditing refused";
  // The question was asked exactly once, so the state was kept by the refusal and not because the
  // key failed to reach the box.
  EXPECT_EQ(log.Text(), "editing");
}

TEST_F(CheckBoxTest, CaptionAcceleratorFocusesAndToggles) {
  TForm* form = newForm();
  TcxCheckBox* box = newBox(form, 10, 10, "&Separar");
  // The focus starts in the edit, so that finding it on the box afterwards can be put down to the
  // accelerator.
  TEdit* holder = focusHolder(form);
  showAndActivate(form);
  holder->SetFocus();
  pumpUntil([&] { return holder->Focused(); });
  pressWith({VK_MENU}, 'S');
  // Waits for both effects together, since either one alone would let the checks run too early.
  pumpUntil([&] { return box->Focused() && box->Checked(); });
  EXPECT_TRUE(box->Focused());
  EXPECT_TRUE(box->Checked());
}

TEST_F(CheckBoxTest, InPlaceSpaceCharacterTogglesAtOnce) {
  TcxInplaceEditList list;
  TObjectPtr<TcxCheckBoxProperties> props(New<TcxCheckBoxProperties>(nullptr));
  // The edit is obtained from the list by its properties, and the cast relies on check box
  // properties yielding a TcxCheckBox.
  auto* box = static_cast<TcxCheckBox*>(list.GetEdit(props.get()));
  ASSERT_TRUE(box->IsInplace());
  TForm* form = newForm();
  box->SetParent(form);
  box->SetBounds(10, 10, 40, 20);
  showAndActivate(form);
  TcxCustomEditData* data = nullptr;
  // Passes the Space as the key that opened the editor. Unlike the stand-alone box, which toggles
  // when the key is released, the in-place one must change without a key-up.
  box->ActivateByKey(' ', data);
  pumpFor(20);
  EXPECT_TRUE(box->Checked()) << "the activating Space arrives as a character and toggles";
  EXPECT_EQ(box->GetCheckViewInfo()->Alignment, taCenter) << "in place only the centred glyph";
  // The box came from the edit list, not from the form, so it is taken off the form again before
  // the test ends.
  box->SetParent(nullptr);
}

// ---------------------------------------------------------------------------------------
// Caption.

TEST_F(CheckBoxTest, AnUnassignedCaptionFollowsTheNameAndIsNotStored) {
  TForm* form = newForm();
  // The empty caption makes newBox skip SetCaption, which is what leaves the caption unassigned.
  TcxCheckBox* box = newBox(form, 10, 10, "");
  box->SetName("ckNome");
  EXPECT_EQ(box->Properties()->Caption(), "ckNome");
  EXPECT_FALSE(box->Properties()->IsCaptionAssigned());
  // The second name shows that the caption is not fixed at the first one: it keeps following until
  // SetCaption is called.
  box->SetName("ckOutro");
  std::string caption;
  box->GetCaption(true, caption);
  EXPECT_EQ(caption, "ckOutro") << "renaming updates an unassigned caption";
  box->Properties()->SetCaption("Texto");
  box->SetName("ckTerceiro");
  box->GetCaption(true, caption);
  EXPECT_EQ(caption, "Texto") << "an assigned caption stays";
  EXPECT_TRUE(box->Properties()->IsCaptionAssigned());
}

TEST_F(CheckBoxTest, TheStateIsStoredOnlyWhenNotUnchecked) {
  TForm* form = newForm();
  TcxCheckBox* box = newBox(form, 10, 10);
  EXPECT_FALSE(IsStoredProp(box, "State"));
  EXPECT_FALSE(IsStoredProp(box, "Checked"));
  box->SetChecked(true);
  EXPECT_TRUE(IsStoredProp(box, "State"));
  // Reads the state by property name, as an ordinal, so the published property is tested along
  // with the method.
  EXPECT_EQ(GetOrdProp(box, "State"), static_cast<Integer>(cbsChecked));
}

// ---------------------------------------------------------------------------------------
// Layout and pixels.

TEST_F(CheckBoxTest, LayoutNumbersWorkedOutByHand) {
  TForm* form = newForm();
  TcxCheckBox* box = newBox(form, 10, 10);
  box->Style()->LookAndFeel()->SetKind(lfStandard);
  showAndActivate(form);
  pumpFor(20);
  // Fetched once and read again after the height and alignment change, so the test relies on the
  // box recalculating this same object.
  TcxCustomCheckBoxViewInfo* vi = box->GetCheckViewInfo();
  // The glyph size comes from the system, and the expected numbers are built from it instead of
  // being fixed to one display setting.
  TSize cell = cxGetSystemCheckBoxCellSize();
  // Height: 2 + 2 around the content, the glyph and 2 on each side of it, against the
  // "Zg" row and 4 of padding.
  TBitmap probe;
  // The row height must be measured in the box's own font, or the text side of the height formula
  // would not match.
  probe.Canvas()->SetFont(box->Font());
  Integer row = probe.Canvas()->TextHeight("Zg");
  // With a 13-pixel glyph and a 15-pixel row this is 4 + max(17, 19) = 23; the taller of glyph and
  // text decides.
  EXPECT_EQ(box->Height(), 4 + std::max<Integer>(cell.cy + 4, row + 4)) << "auto height";
  EXPECT_EQ(rectText(vi->ContentRect), rectText(TRect{2, 2, 148, box->Height() - 2}));
  // The 4 is the border of 2 plus 2 of padding, taken off at top and bottom. For a height of 23
  // and a 13-pixel glyph: 4 + (15 - 13) / 2 = 5.
  Integer glyphTop = 4 + ((box->Height() - 8) - cell.cy) / 2;
  EXPECT_EQ(rectText(vi->CheckBoxRect), rectText(TRect{4, glyphTop, 4 + cell.cx, glyphTop + cell.cy}));
  EXPECT_EQ(vi->TextRect.left, 4 + cell.cx + 3) << "the caption 3 pixels after the glyph";
  EXPECT_EQ(vi->TextRect.right, 146);
  // A user cannot change the height of an auto-sized box.
  box->SetHeight(60);
  pumpFor(10);
  EXPECT_EQ(box->Height(), 4 + std::max<Integer>(cell.cy + 4, row + 4));
  // Right alignment: the glyph at the right end.
  box->Properties()->SetAlignment(taRightJustify);
  pumpFor(10);
  EXPECT_EQ(vi->CheckBoxRect.right, 146);
  // The mirror of the left layout: the caption now ends 3 pixels before the glyph, at 130 for a
  // 13-pixel glyph.
  EXPECT_EQ(vi->TextRect.right, 146 - cell.cx - 3);
}

TEST_F(CheckBoxTest, CheckFrameStyleFollowsTheHotStateTable) {
  struct Case {
    Integer Hot;
    TcxEditBorderStyle Edit;
    TcxContainerBorderStyle Expected;
  };
  const Case cases[] = {
      {cxHotStateIdle, ebsNone, cbsNone},    {cxHotStateIdle, ebs3D, cbs3D},
      {cxHotStateNone, ebsUltraFlat, cbsUltraFlat}, {cxHotStateActive, ebsNone, cbsFlat},
      {cxHotStateActive, ebsSingle, cbsThick}, {cxHotStateActive, ebsThick, cbsThick},
      {cxHotStateActive, ebsFlat, cbs3D},    {cxHotStateActive, ebs3D, cbs3D},
      {cxHotStateActive, ebsUltraFlat, cbsUltraFlat},
  };
  // In the rows that are not active the frame keeps the edit's own style. In the active rows it is
  // raised: none becomes flat, single becomes thick and flat becomes 3D, while thick, 3D and
  // ultra-flat stay as they are.
  for (const Case& c : cases)
    EXPECT_EQ(cxGetCheckBorderStyle(c.Hot, c.Edit), c.Expected) << c.Hot << " " << static_cast<int>(c.Edit);
  // Theme states by state and null style.
  EXPECT_EQ(cxGetNativeCheckState(cbsUnchecked, cxCheckButtonNormal, nssGrayedChecked), 1);
  EXPECT_EQ(cxGetNativeCheckState(cbsChecked, cxCheckButtonPressed, nssGrayedChecked), 7);
  EXPECT_EQ(cxGetNativeCheckState(cbsGrayed, cxCheckButtonHot, nssGrayedChecked), 10);
  // The null style decides which group a grayed box uses: here it is drawn as unchecked, so hot
  // gives 1 + 1 = 2.
  EXPECT_EQ(cxGetNativeCheckState(cbsGrayed, cxCheckButtonHot, nssUnchecked), 2);
  // The button state passed is already disabled, so this line does not tell what nssInactive gives
  // for the other button states.
  EXPECT_EQ(cxGetNativeCheckState(cbsGrayed, cxCheckButtonDisabled, nssInactive), 4);
}

namespace {

// Every look-and-feel kind (rows) in every state (columns) on one form.
struct Gallery {
  std::vector<TcxCheckBox*> Boxes;
};

}  // namespace

class CheckBoxPixelsTest : public CheckBoxTest {
protected:
  // Shows one row per kind: unchecked, checked, grayed, disabled checked, focused.
  void showGallery(TForm* Form, const std::vector<TcxLookAndFeelKind>& Kinds, bool Native,
                   std::vector<std::vector<TcxCheckBox*>>& Rows) {
    Integer y = 8;
    for (TcxLookAndFeelKind kind : Kinds) {
      std::vector<TcxCheckBox*> row;
      const char* names[] = {"Desmarcado", "Marcado", "Indefinido", "Desabilitado", "Foco"};
      for (int i = 0; i < 5; ++i) {
        // Columns are 124 apart for boxes 120 wide. The fifth ends at 8 + 4 * 124 + 120 = 624,
        // which is why callers make the form 640 wide.
        TcxCheckBox* box = newBox(Form, 8 + i * 124, y, names[i]);
        box->SetWidth(120);
        box->Style()->LookAndFeel()->SetKind(kind);
        box->Style()->LookAndFeel()->SetNativeStyle(Native);
        box->Properties()->SetAllowGrayed(true);
        if (i == 1 || i == 3 || i == 4) box->SetChecked(true);
        if (i == 2) box->SetState(cbsGrayed);
        // Disabled after being checked, so column 3 differs from column 1 in the enabled state
        // alone.
        if (i == 3) box->SetEnabled(false);
        row.push_back(box);
      }
      Rows.push_back(row);
      y += 30;
    }
    // The form has to be visible before SetFocus, as a hidden window cannot take the focus.
    showAndActivate(Form);
    // One control at a time can hold the focus, so it ends on the fifth box of the last row.
    // Checks of the focus rectangle must look there.
    for (auto& row : Rows) row[4]->SetFocus();
    Rows.back()[4]->SetFocus();
    // Parks the pointer at the right edge, clear of the first four columns, so that none of the
    // glyphs compared is drawn hot.
    moveMouseTo(Form->ClientToScreen(TPoint{Form->ClientWidth() - 5, Form->ClientHeight() - 5}));
    pumpFor(60);
  }
  // The number of pixels of the glyph that differ from the unchecked box's glyph.
  int glyphDifference(TcxCheckBox* A, TcxCheckBox* B) {
    TBitmap a, b;
    captureClient(A, a);
    captureClient(B, b);
    // A's rectangle is used for both pictures, so the two boxes must share the same layout;
    // callers compare boxes of one row. Staying inside the glyph also keeps the differing captions
    // out of the count.
    const TRect& r = A->GetCheckViewInfo()->CheckBoxRect;
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (pixelAt(a, x, y) != pixelAt(b, x, y)) ++n;
    return n;
  }
};

TEST_F(CheckBoxPixelsTest, EveryKindDrawsDistinctGlyphsPerStateAndTheCaption) {
  TForm* form = newForm(640, 150);
  std::vector<std::vector<TcxCheckBox*>> rows;
  showGallery(form, {lfStandard, lfFlat, lfUltraFlat}, false, rows);
  TBitmap shot;
  captureClient(form, shot);
  EXPECT_FALSE(savePng(shot, "cx-checkbox-kinds").empty());
  const char* kinds[] = {"standard", "flat", "ultra-flat"};
  for (size_t k = 0; k < rows.size(); ++k) {
    auto& row = rows[k];
    EXPECT_GT(glyphDifference(row[0], row[1]), 5) << kinds[k] << ": checked differs from unchecked";
    EXPECT_GT(glyphDifference(row[1], row[2]), 3) << kinds[k] << ": grayed differs from checked";
    // Compared with column 1 because the disabled box is checked too; against the unchecked box
    // the mark alone would make the difference.
    EXPECT_GT(glyphDifference(row[1], row[3]), 3) << kinds[k] << ": disabled differs from enabled";
    // The caption is drawn in the text colour right of the glyph.
    TBitmap bmp;
    captureClient(row[0], bmp);
    const TRect& text = row[0]->GetCheckViewInfo()->TextRect;
    EXPECT_GT(countNot(bmp, text, rgbOfColor(row[0]->GetCheckViewInfo()->BackgroundColor)), 20) << kinds[k];
    // The background is the button face (the box follows its parent's colour).
    EXPECT_TRUE(PixelIs(bmp, 1, 1, rgbOfColor(clBtnFace))) << kinds[k];
  }
  // The focused box shows a focus rectangle around its caption.
  TcxCustomCheckBoxViewInfo* focused = rows.back()[4]->GetCheckViewInfo();
  EXPECT_FALSE(IsRectEmpty(&focused->FocusRect));
  // Same row and same kind, but without the focus, so the rectangle found above comes from the
  // focus and not from the kind.
  TcxCustomCheckBoxViewInfo* other = rows.back()[1]->GetCheckViewInfo();
  EXPECT_TRUE(IsRectEmpty(&other->FocusRect));
  // Standard draws the 3D frame: the top-left of the glyph is the button shadow.
  TBitmap standard;
  captureClient(rows[0][0], standard);
  const TRect& g = rows[0][0]->GetCheckViewInfo()->CheckBoxRect;
  EXPECT_TRUE(PixelIs(standard, g.left, g.top, rgbOfColor(clBtnShadow)));
  // Ultra-flat: a one-pixel frame in the button shadow (not hot) and a window fill.
  TBitmap ultra;
  captureClient(rows[2][0], ultra);
  const TRect& u = rows[2][0]->GetCheckViewInfo()->CheckBoxRect;
  EXPECT_TRUE(PixelIs(ultra, u.left, u.top, rgbOfColor(clBtnShadow)));
  // Two pixels in is past the one-pixel frame, and the box is unchecked, so no mark can cover the
  // fill.
  EXPECT_TRUE(PixelIs(ultra, u.left + 2, u.top + 2, rgbOfColor(clWindow)));
}

// The check mark is a tick in every look and frame style, as the look-and-feel painters and
// the check lists draw it; the frames this unit draws itself (single, thick, ultra-flat)
// once took the system bitmap's mark, which can be a cross.
TEST_F(CheckBoxPixelsTest, TheCheckMarkIsATickInEveryLookAndFrameStyle) {
  struct Case {
    const char* Name;
    TcxLookAndFeelKind Kind;
    bool OwnBorder;
    TcxEditBorderStyle Border;
  };
  const Case cases[] = {
      {"standard", lfStandard, false, ebsNone},     {"flat", lfFlat, false, ebsNone},
      {"ultra-flat", lfUltraFlat, false, ebsNone},  {"single frame", lfStandard, true, ebsSingle},
      {"thick frame", lfStandard, true, ebsThick},  {"flat frame", lfStandard, true, ebsFlat},
      {"3D frame", lfStandard, true, ebs3D},        {"ultra-flat frame", lfFlat, true, ebsUltraFlat},
  };
  // Eight cases at 30 pixels each plus 40 give a height of 280; the 30 must match the step of y
  // below.
  TForm* form = newForm(380, 40 + 30 * static_cast<Integer>(std::size(cases)));
  std::vector<std::pair<TcxCheckBox*, TcxCheckBox*>> boxes;  // checked, unchecked
  Integer y = 8;
  for (const Case& c : cases) {
    std::pair<TcxCheckBox*, TcxCheckBox*> pair;
    // Looping over the addresses of both members lets one body create the pair, and the address
    // tells the column: checked at 8, unchecked at 150.
    for (TcxCheckBox** box : {&pair.first, &pair.second}) {
      *box = newBox(form, box == &pair.first ? 8 : 150, y, c.Name);
      (*box)->SetWidth(130);
      (*box)->Style()->LookAndFeel()->SetKind(c.Kind);
      (*box)->Style()->LookAndFeel()->SetNativeStyle(false);
      // Without an own border the frame follows from the look-and-feel kind, which is what the
      // first three cases test.
      if (c.OwnBorder) (*box)->Style()->SetBorderStyle(c.Border);
    }
    pair.first->SetChecked(true);
    boxes.push_back(pair);
    y += 30;
  }
  TEdit* holder = focusHolder(form);
  showAndActivate(form);
  // Focus and pointer are kept off the boxes, so that the two of a pair differ in nothing but the
  // mark.
  holder->SetFocus();
  moveMouseTo(form->ClientToScreen(TPoint{form->ClientWidth() - 2, 2}));
  pumpFor(60);
  TBitmap shot;
  captureClient(form, shot);
  EXPECT_FALSE(savePng(shot, "cx-checkbox-marks").empty());
  for (size_t i = 0; i < boxes.size(); ++i) {
    TBitmap checked, unchecked;
    captureClient(boxes[i].first, checked);
    captureClient(boxes[i].second, unchecked);
    const TRect& box = boxes[i].first->GetCheckViewInfo()->CheckBoxRect;
    // The shape is read by laying one picture over the other, which makes sense only when both
    // glyphs lie in the same place; hence ASSERT.
    ASSERT_EQ(rectText(box), rectText(boxes[i].second->GetCheckViewInfo()->CheckBoxRect)) << cases[i].Name;
    EXPECT_EQ(checkMarkShape(checked, box, unchecked, TPoint{box.left, box.top}), "tick") << cases[i].Name;
  }
}

TEST_F(CheckBoxPixelsTest, ThemedKindDrawsTheThemeGlyphs) {
  bool switched = SwitchTestVisualStyle(true);
  pumpFor(30);
  // Skipping leaves the test at once, but TearDown still runs and switches the style back if
  // themes were enabled.
  if (!switched || !dxCanUseThemes()) GTEST_SKIP() << "the light visual style could not be switched on";
  TForm* form = newForm(640, 60);
  std::vector<std::vector<TcxCheckBox*>> rows;
  showGallery(form, {lfStandard}, true, rows);
  TBitmap shot;
  captureClient(form, shot);
  EXPECT_FALSE(savePng(shot, "cx-checkbox-themed").empty());
  auto& row = rows[0];
  EXPECT_TRUE(row[0]->GetCheckViewInfo()->NativeStyle);
  // The normal states open their groups of four: 1 unchecked, 5 checked, 9 mixed. The disabled
  // checked box is the last of the checked group, 5 + 3 = 8.
  EXPECT_EQ(row[0]->GetCheckViewInfo()->NativeCheckState, 1);
  EXPECT_EQ(row[1]->GetCheckViewInfo()->NativeCheckState, 5);
  EXPECT_EQ(row[2]->GetCheckViewInfo()->NativeCheckState, 9);
  EXPECT_EQ(row[3]->GetCheckViewInfo()->NativeCheckState, 8);
  EXPECT_GT(glyphDifference(row[0], row[1]), 5);
  EXPECT_GT(glyphDifference(row[1], row[2]), 3);
}

TEST_F(CheckBoxPixelsTest, HoveringRepaintsOnlyTheGlyphAndShowsTheHotFrame) {
  TForm* form = newForm(300, 80);
  TcxCheckBox* box = newBox(form, 10, 10);
  box->Style()->LookAndFeel()->SetKind(lfUltraFlat);
  TEdit* holder = focusHolder(form);
  showAndActivate(form);
  holder->SetFocus();
  moveMouseTo(form->ClientToScreen(TPoint{290, 5}));
  pumpFor(40);
  // Copied, not held by reference, so both pictures are probed at the same place even if hovering
  // recalculates the layout.
  const TRect g = box->GetCheckViewInfo()->CheckBoxRect;
  TBitmap cold;
  captureClient(box, cold);
  EXPECT_TRUE(PixelIs(cold, g.left, g.top, rgbOfColor(clBtnShadow)));
  // Aims near the right end of the box, away from the glyph, to show that hovering over the rest
  // of the box lights the frame too.
  moveMouseTo(box->ClientToScreen(TPoint{box->Width() - 10, box->Height() / 2}));
  pumpUntil([&] { return box->GetCheckViewInfo()->CheckBoxState == cxCheckButtonHot; });
  EXPECT_EQ(box->GetCheckViewInfo()->CheckBoxState, cxCheckButtonHot);
  TBitmap hot;
  captureClient(box, hot);
  EXPECT_TRUE(PixelIs(hot, g.left, g.top, rgbOfColor(clHighlight))) << "the hot ultra-flat frame";
  // Outside the glyph and the caption nothing changed.
  EXPECT_EQ(pixelAt(hot, box->Width() - 3, 1), pixelAt(cold, box->Width() - 3, 1));
}

TEST_F(CheckBoxTest, AnActionGivesItsCheckedStateAndItsCaptionToAnUnassignedCaption) {
  TForm* form = newForm();
  TcxCheckBox* box = newBox(form, 10, 10, "");
  // Gives the unassigned caption a name to fall back on, so the later check shows that the
  // action's caption takes precedence over the name.
  box->SetName("ckAcao");
  TAction* action = New<TAction>(form);
  action->SetCaption("Da ação");
  action->SetChecked(true);
  box->SetAction(action);
  EXPECT_TRUE(box->Checked()) << "the action's Checked";
  std::string caption;
  box->GetCaption(true, caption);
  EXPECT_EQ(caption, "Da ação");
  // The box is checked here, which without an action would be stored.
  EXPECT_FALSE(IsStoredProp(box, "State")) << "the state follows the action";
  // The box is not touched: the change has to reach it through the link made by SetAction.
  action->SetChecked(false);
  EXPECT_FALSE(box->Checked()) << "linked while equal and not grayed";
  box->Properties()->SetCaption("Própria");
  box->GetCaption(true, caption);
  EXPECT_EQ(caption, "Própria") << "an assigned caption wins over the action";
  box->SetAction(nullptr);
}
