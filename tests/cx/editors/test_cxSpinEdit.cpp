// The spin editor: step targets (range, overflow, value types), text conversion and
// validation, and, on real windows, stepping by the buttons (clicked and held), the keys and
// the wheel, the refusal of letters, and pastes that go in whole or not at all.
#include <cmath>
#include <string>

#include "TestFramework.h"
#include "tests/cx/editors/EditButtonTestSupport.h"
#include "cx/editors/cxSpinEdit.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/Clipbrd.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"

using namespace guitest;
// A spin button's index is its kind (skUp, skDown ...).
using edittest::buttonCentre;

namespace {

// Builds the windows for the tests. The form is registered with the fixture through own, and the
// controls are created with the form as their owner, so tests do not free them; the one exception
// is the test that frees its editor on purpose.
class SpinEditTest : public GuiTest {
protected:
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, 360, 160);
    form->SetColor(clBtnFace);
    return form;
  }
  // The owner passed to New and the parent set afterwards are separate things: the parent gives
  // the editor its place in the window. Y leaves room for a second editor on the same form.
  TcxSpinEdit* newEdit(TForm* Form, Integer Y = 10) {
    auto* edit = New<TcxSpinEdit>(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, Y, 120, 21);
    return edit;
  }
  // A plain edit that can take the focus away from the spin editor. It lies to the right of the
  // spin editors, which end at x = 130, so it does not cover their buttons.
  TEdit* focusHolder(TForm* Form) {
    TEdit* edit = New<TEdit>(Form);
    edit->SetParent(Form);
    edit->SetBounds(250, 100, 60, 22);
    return edit;
  }
  void focusAndWait(TcxCustomSpinEdit* Edit) {
    Edit->SetFocus();
    // Keyboard input goes to the window that has the focus, which is the inner edit and not the
    // spin editor around it. A failed assertion here returns from this helper only; the calling
    // test goes on and fails at its own checks.
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == Edit->InnerEdit()->WindowHandle(); }));
    pumpFor(20);
  }
  static double number(TcxCustomSpinEdit* Edit) { return static_cast<double>(Edit->Value()); }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Steps and values

TEST(SpinEditProperties, PropertiesMadeOnTheStackKeepAndCopyTheirAssignedValues) {
  // Objects of automatic storage never see AfterConstruction.
  TcxSpinEditProperties source(nullptr), target(nullptr);
  // The values are set on an object that has not gone through AfterConstruction, and they must
  // still count as assigned.
  source.SetReadOnly(true);
  source.SetValueType(vtFloat);
  // Assign has to carry over both the values and the record that they were assigned; the stored
  // checks below look at the second part.
  target.Assign(&source);
  EXPECT_TRUE(target.GetReadOnly());
  EXPECT_TRUE(target.IsReadOnlyStored());
  EXPECT_EQ(target.ValueType(), vtFloat);
  EXPECT_TRUE(target.IsValueTypeStored());
  // The counterpart: without an assignment the stored checks are false. Otherwise the two checks
  // on target would prove nothing.
  TcxSpinEditProperties untouched(nullptr);
  EXPECT_FALSE(untouched.IsReadOnlyStored());
  EXPECT_FALSE(untouched.IsValueTypeStored());
}

TEST_F(SpinEditTest, StepTargetsFollowTheRangeAndTheOverflowMode) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  // Float keeps 9.5 as it is. An integer editor would round it to 10 and the row would no longer
  // test a step that crosses the bound.
  edit->Properties()->SetValueType(vtFloat);
  struct Case {
    double Min, Max, Value;
    Integer Kind;
    bool Accepted;
    double Target;
  };
  // Examples with a step of 1: from 9.5 up would be 10.5, which is cut to the bound 10. From 12,
  // above the range, down gives 10 and not 11, since 11 would still be outside.
  const Case cases[] = {
      {0, 0, 0, skUp, true, 1},          // no range: never refused or clamped
      {0, 0, -5, skDown, true, -6},
      {0, 10, 10, skUp, true, 10},       // overflow mode 1 stops at the bound
      {0, 10, 9.5, skUp, true, 10},
      {0, 10, 5, skFastUp, true, 10},
      {0, 10, 12, skDown, true, 10},     // above the range: down goes to the top
      {0, 10, 12, skUp, false, 0},       // and up is refused
      {0, 10, -3, skUp, true, 0},        // below it: up goes to the bottom
      {0, 10, -3, skDown, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("range " + std::to_string(c.Min) + ".." + std::to_string(c.Max) + ", value " +
                 std::to_string(c.Value) + ", kind " + std::to_string(c.Kind));
    edit->Properties()->SetMinValue(c.Min);
    edit->Properties()->SetMaxValue(c.Max);
    // SetValue keeps a number outside the range. If 12 were cut to 10 here, the step down would
    // give 9 and the rows for values beyond the bounds would test nothing.
    edit->SetValue(Variant(c.Value));
    // -1 is not the target of any row, so an accepted step that leaves the result unwritten is
    // noticed.
    double target = -1;
    ASSERT_EQ(edit->ComputeSpinTarget(c.Kind, target), c.Accepted);
    if (c.Accepted) {
      EXPECT_DOUBLE_EQ(target, c.Target);
    }
  }
}

// A spin editor that refuses steps beyond its bounds instead of stopping at them.
class StrictSpinProperties : public TcxSpinEditProperties {
public:
  explicit StrictSpinProperties(TPersistent* AOwner) : TcxSpinEditProperties(AOwner) {}
  // Mode 0 refuses the step where the inherited mode 1 stops at the bound.
  Integer GetOverflowMode() override { return 0; }
};

TEST_F(SpinEditTest, WithoutClampingAStepBeyondABoundIsRefusedAndTheTextStays) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  TObjectPtr<StrictSpinProperties> strict(New<StrictSpinProperties>(nullptr));
  strict->SetMinValue(0);
  strict->SetMaxValue(10);
  edit->SetProperties(strict.get());
  edit->SetValue(Variant(10));
  showAndActivate(form);
  const std::string before = edit->GetDisplayText();
  // The value is already at the top. With the standard properties the same step is accepted with
  // target 10, as the table above shows; here it has to report failure.
  EXPECT_FALSE(edit->Spin(skUp));
  EXPECT_EQ(edit->GetDisplayText(), before);
  EXPECT_EQ(edit->Value().AsInteger(), 10);
}

TEST_F(SpinEditTest, IntegerStepsRoundHalvesToEvenAndAStandAloneEditorIsInteger) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  EXPECT_EQ(edit->Properties()->ValueType(), vtInt) << "a stand-alone editor holds whole numbers";
  struct Case {
    double Increment;
    double Step;
  };
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, where ordinary rounding
  // would give 3 and 4. An increment of 0.4 rounds to 0, a step that does not move the value.
  const Case cases[] = {{2.5, 2}, {3.5, 4}, {1, 1}, {0.4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("increment " + std::to_string(c.Increment));
    edit->Properties()->SetIncrement(c.Increment);
    EXPECT_DOUBLE_EQ(edit->GetIncrement(skUp), c.Step);
    // The downward step is the rounded increment with its sign changed. For 0.4 this compares with
    // -0.0, which equals 0.0.
    EXPECT_DOUBLE_EQ(edit->GetIncrement(skDown), -c.Step);
  }
  edit->Properties()->SetLargeIncrement(25);
  EXPECT_DOUBLE_EQ(edit->GetIncrement(skFastDown), -25);
  // Values take the type: a double becomes a 64-bit integer, halves to even.
  edit->SetValue(Variant(6.5));
  EXPECT_EQ(VarType(edit->Value()), varInt64);
  EXPECT_EQ(edit->Value().AsInteger(), 6);
  // The type is changed before the value is set again, because the 6.5 assigned above has already
  // become 6 and its fraction is lost.
  edit->Properties()->SetValueType(vtFloat);
  edit->SetValue(Variant(6.5));
  EXPECT_DOUBLE_EQ(number(edit), 6.5);
  EXPECT_EQ(VarType(edit->Value()), varDouble);
}

TEST_F(SpinEditTest, StepsWithoutARangeStopAtTheEndOfTheIntegerRange) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  edit->Properties()->SetLargeIncrement(1e18);
  // The sum would be 1e19, while the largest 64-bit integer is about 9.22e18. There is no range
  // that could clamp the step, so it has to be refused; a wrapped sum would turn negative.
  edit->SetValue(Variant(static_cast<long long>(9000000000000000000LL)));
  double target = 0;
  EXPECT_FALSE(edit->ComputeSpinTarget(skFastUp, target)) << "the step would leave the 64-bit range";
  EXPECT_FALSE(edit->Spin(skFastUp));
  // Compared as text, so that each digit counts and a detour through a less exact number would
  // show.
  EXPECT_EQ(VarToStr(edit->Value()), "9000000000000000000");
  // Down from the same value gives 8e18, which fits: the refusal depends on the result and not on
  // the size of the value or the increment.
  EXPECT_TRUE(edit->ComputeSpinTarget(skFastDown, target));
}

TEST_F(SpinEditTest, TextConversionReportsBadNumbersAndFallsBackToTheLastNumber) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  // 7 is the number that failed conversions must hand back. The row with "12" runs first and
  // converts well, yet later rows still expect 7: converting a text does not change the editor's
  // value.
  edit->SetValue(Variant(7));
  struct Case {
    const char* Text;
    bool Ok;
    const TResStringRec* Error;
  };
  const Case cases[] = {
      {"12", true, nullptr},
      {"", true, nullptr},
      {"5ab", false, &scxEditInvalidNumericValue},
      {"1e30", false, &scxEditValueOutOfBounds},  // beyond a 64-bit integer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.Text + "\"");
    std::string error;
    Variant value;
    // With false as its second argument the conversion reports failure through its result and the
    // error text. The same text with true raises an exception instead, which is checked below.
    EXPECT_EQ(edit->TextToValue(Variant(std::string(c.Text)), false, error, value), c.Ok);
    if (!c.Ok) {
      EXPECT_EQ(error, cxGetResourceString(c.Error));
      EXPECT_EQ(value.AsInteger(), 7) << "the last valid number stays";
      EXPECT_THROW(edit->TextToValue(Variant(std::string(c.Text)), true, error, value), Exception);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Real input

TEST_F(SpinEditTest, ArrowAndPageKeysStepAndLettersAreRefused) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  edit->Properties()->SetMinValue(0);
  edit->Properties()->SetMaxValue(100);
  // With these settings the keys take the value from 5 to 6, 4, 14, 4 and 0. The last Page Down
  // would reach -6 and stops at the minimum.
  edit->Properties()->SetLargeIncrement(10);
  edit->SetValue(Variant(5));
  showAndActivate(form);
  focusAndWait(edit);
  pressKey(VK_UP);
  // The result of the wait is not used: if the step does not come, the check that follows reports
  // the text actually shown.
  pumpUntil([&] { return edit->GetDisplayText() == "6"; });
  EXPECT_EQ(edit->GetDisplayText(), "6");
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  pumpUntil([&] { return edit->GetDisplayText() == "4"; });
  EXPECT_EQ(edit->GetDisplayText(), "4");
  pressKey(VK_PRIOR);
  pumpUntil([&] { return edit->GetDisplayText() == "14"; });
  EXPECT_EQ(edit->GetDisplayText(), "14");
  pressKey(VK_NEXT);
  pressKey(VK_NEXT);
  pumpUntil([&] { return edit->GetDisplayText() == "0"; });
  EXPECT_EQ(edit->GetDisplayText(), "0") << "clamped at the bottom of the range";
  EXPECT_EQ(edit->Value().AsInteger(), 0);
  // Typing: only number characters get in.
  pressKey(VK_END);
  // End puts the caret behind the 0, so the 5 follows it and the text is "05". The text is not
  // tidied while typing, but its value is already 5.
  typeText("5ab");
  EXPECT_EQ(edit->GetDisplayText(), "05");
  typeText(",");
  EXPECT_EQ(edit->GetDisplayText(), "05") << "an integer editor takes no decimal separator";
  EXPECT_EQ(edit->Value().AsInteger(), 5);
}

TEST_F(SpinEditTest, AFloatEditorTakesEitherDecimalMarkAsTheLocaleSeparator) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  edit->Properties()->SetValueType(vtFloat);
  edit->SetValue(Variant(0));
  showAndActivate(form);
  focusAndWait(edit);
  // End and Backspace remove the 0, so that the typed number stands alone.
  pressKey(VK_END);
  pressKey(VK_BACK);
  // A comma is typed whatever the locale says; the editor has to write the locale's own decimal
  // separator, which is why the expectation is built from FormatSettings.
  typeText("2,5");
  EXPECT_EQ(edit->GetDisplayText(), std::string("2") + FormatSettings.DecimalSeparator + "5");
  EXPECT_DOUBLE_EQ(number(edit), 2.5);
  edit->Properties()->SetIncrement(0.25);
  pressKey(VK_UP);
  // Comparing doubles with == works here because 2.5, 0.25 and 2.75 are exact in binary.
  pumpUntil([&] { return number(edit) == 2.75; });
  EXPECT_DOUBLE_EQ(number(edit), 2.75);
}

TEST_F(SpinEditTest, WithCtrlIncrementPlainUpIsNoStep) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  edit->Properties()->SetUseCtrlIncrement(true);
  edit->SetValue(Variant(3));
  showAndActivate(form);
  focusAndWait(edit);
  pressKey(VK_UP);
  // Nothing is expected to happen, so there is no condition to wait for. A short pump gives a
  // wrong step the time to show before the value is checked.
  pumpFor(20);
  EXPECT_EQ(edit->Value().AsInteger(), 3);
  // The same key with Ctrl steps, which shows that the plain Up above was ignored because of the
  // setting and not because the key failed to arrive.
  pressWith({VK_CONTROL}, VK_UP);
  pumpUntil([&] { return edit->Value().AsInteger() == 4; });
  EXPECT_EQ(edit->Value().AsInteger(), 4);
}

TEST_F(SpinEditTest, TheWheelSteps) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  edit->SetValue(Variant(10));
  showAndActivate(form);
  focusAndWait(edit);
  const TPoint centre = edit->ClientToScreen(TPoint{20, 10});
  // The mouse is over the editor and the editor has the focus, so the wheel reaches it whether the
  // system sends it to the window under the pointer or to the focused one.
  moveMouseTo(centre);
  // One WHEEL_DELTA is one notch and one step. The negative value below is cast because the
  // parameter is unsigned; the receiver reads it as signed again.
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(WHEEL_DELTA), 0);
  pumpUntil([&] { return edit->Value().AsInteger() == 11; });
  EXPECT_EQ(edit->Value().AsInteger(), 11);
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA), 0);
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA), 0);
  pumpUntil([&] { return edit->Value().AsInteger() == 9; });
  EXPECT_EQ(edit->Value().AsInteger(), 9);
}

TEST_F(SpinEditTest, ClickedButtonsStepOnceAndAHeldButtonRepeatsAfterADelay) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  TEdit* other = focusHolder(form);
  edit->SetValue(Variant(0));
  showAndActivate(form);
  focusAndWait(edit);
  quickClickAt(edit, buttonCentre(edit, skUp));
  pumpUntil([&] { return edit->Value().AsInteger() == 1; });
  EXPECT_EQ(edit->Value().AsInteger(), 1);
  quickClickAt(edit, buttonCentre(edit, skDown));
  quickClickAt(edit, buttonCentre(edit, skDown));
  pumpUntil([&] { return edit->Value().AsInteger() == -1; });
  EXPECT_EQ(edit->Value().AsInteger(), -1);
  // A click shorter than the first pause must leave no timer behind, otherwise the value would go
  // on changing after the click.
  EXPECT_EQ(edit->RepeatTimer(), nullptr) << "no repeat after the button went up";

  // Held: one step at once, none before 400 ms, then one every 100 ms.
  moveMouseTo(edit->ClientToScreen(buttonCentre(edit, skUp)));
  long long atPress = 0;
  Cardinal firstPause = 0;
  // The value and the interval are read right after the editor has handled the press. Reading them
  // later from the test could already include a repeat or the changed interval.
  TObjectPtr<AfterMessage> pressed(new AfterMessage(edit, WM_LBUTTONDOWN, [&] {
    atPress = edit->Value().AsInteger();
    if (edit->RepeatTimer()) firstPause = edit->RepeatTimer()->Interval();
  }));
  // Taken before the press is sent, so the measured times can be too long but not too short, which
  // suits the lower limits checked below.
  const DWORD start = GetTickCount();
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return pressed->Seen(); })) << "the press reaches the editor";
  // The clicks before left the value at -1, so 0 means exactly one step. It also makes the value
  // equal to the number of repeats from here on, which the counting loop uses.
  EXPECT_EQ(atPress, 0) << "one step on the press";
  EXPECT_EQ(firstPause, 400u) << "the first repeat waits 400 ms";
  // The time each repeat is seen. A busy machine makes the timer late, never early: each repeat
  // is checked against the earliest time it may come (a few milliseconds of the clock's grain
  // allowed).
  std::vector<DWORD> repeats;
  // Each poll adds a time stamp until there are as many as the value shows. If two repeats came
  // between polls they get the same, later time, which cannot make a repeat look too early.
  ASSERT_TRUE(pumpUntil([&] {
    while (static_cast<long long>(repeats.size()) < edit->Value().AsInteger()) repeats.push_back(GetTickCount());
    return repeats.size() >= 4;
  })) << "held, the button repeats";
  // The limits are 390, 485, 580 and 675 ms for the first four repeats, against planned times of
  // 400, 500, 600 and 700 ms.
  for (size_t k = 0; k < repeats.size(); ++k)
    EXPECT_GE(repeats[k] - start, 390u + 95u * k) << "repeat " << k << " came too soon";
  ASSERT_NE(edit->RepeatTimer(), nullptr);
  EXPECT_EQ(edit->RepeatTimer()->Interval(), 100u) << "after the first pause, a step each 100 ms";
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  // The value is read only after the release has been processed, since a repeat might still arrive
  // before that.
  pumpUntilInputTaken();
  const long long released = edit->Value().AsInteger();
  // 400 ms would be enough for about four more repeats if the timer were still running.
  pumpFor(400);
  EXPECT_EQ(edit->Value().AsInteger(), released) << "releasing the button stops the repeat";
  EXPECT_EQ(edit->RepeatTimer(), nullptr);
  // Leaving the editor is what should carry the stepped value into EditValue.
  other->SetFocus();
  pumpFor(30);
  EXPECT_EQ(edit->EditValue().AsInteger(), released) << "the stepped value reaches the edit value";
}

TEST_F(SpinEditTest, ValidationReportsValuesOutsideTheRange) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  edit->Properties()->SetMinValue(1);
  edit->Properties()->SetMaxValue(10);
  showAndActivate(form);
  focusAndWait(edit);
  pressKey(VK_END);
  // Removes the last digit of the initial text, so that 42 replaces it and does not follow it.
  pressKey(VK_BACK);
  typeText("42");
  Variant display(edit->GetDisplayText());
  std::string error;
  bool failed = false;
  // Validation is called directly and not by leaving the editor, so its error text and failure
  // flag can be read without a message getting in the way.
  edit->Properties()->ValidateDisplayValue(display, error, failed, edit);
  EXPECT_TRUE(failed);
  EXPECT_EQ(error, cxGetResourceString(&scxEditValueOutOfBounds));
  // 42 is above the maximum of 10 but is not cut to it: validation reports the problem and leaves
  // the text to the user.
  EXPECT_EQ(edit->GetDisplayText(), "42") << "the typed value stays as typed";
}

TEST_F(SpinEditTest, Screenshot) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  edit->SetValue(Variant(200));
  TcxSpinEdit* fast = newEdit(form, 50);
  // The second editor shows the fast buttons and the horizontal layout, so one picture covers both
  // arrangements.
  fast->Properties()->SpinButtons()->SetShowFastButtons(true);
  fast->Properties()->SpinButtons()->SetPosition(sbpHorzRight);
  fast->SetValue(Variant(6));
  showAndActivate(form);
  // The mouse rests away from the editors: a button under it would show hot.
  moveMouseTo(form->ClientToScreen(TPoint{form->ClientWidth() - 5, form->ClientHeight() - 5}));
  pumpFor(60);
  TBitmap bitmap;
  captureClient(form, bitmap);
  const std::string path = savePng(bitmap, "spin_edit");
  EXPECT_FALSE(path.empty());
  // The up button shows a dark arrow on its face colour (an unpainted face would be dark
  // all over).
  const TPoint up = buttonCentre(edit, skUp);
  Integer arrowPixels = 0;
  Integer facePixels = 0;
  // Looks at 9 by 5 = 45 pixels around the middle of the up button, a spot small enough to hold
  // both arrow and face.
  for (Integer dx = -4; dx <= 4; ++dx)
    for (Integer dy = -2; dy <= 2; ++dy) {
      // The button's centre is relative to the editor while the bitmap covers the form's client
      // area, hence the editor's own position is added.
      const uint32_t c = pixelAt(bitmap, edit->Left() + up.x + dx, edit->Top() + up.y + dy);
      if (c == static_cast<uint32_t>(ColorToRGB(clBtnText))) ++arrowPixels;
      if (c == static_cast<uint32_t>(ColorToRGB(clBtnFace))) ++facePixels;
    }
  // Both colours have to be present, with the face in the majority. A button that is all dark has
  // no face pixels and fails, and one without an arrow fails the first half.
  const bool arrow = arrowPixels > 0 && facePixels > arrowPixels;
  EXPECT_TRUE(arrow) << "an arrow in the up button, " << path;
}


// A button held while the editor goes away: the pending repeat must not step a freed editor.
TEST_F(SpinEditTest, AnEditorFreedWhileAButtonIsHeldStepsNoMore) {
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  showAndActivate(form);
  focusAndWait(edit);
  moveMouseTo(edit->ClientToScreen(buttonCentre(edit, skUp)));
  bool pending = false;
  long long atPress = 0;
  {
    // The watcher refers to the editor, so the inner block ends it before the editor is freed
    // below.
    TObjectPtr<AfterMessage> pressed(new AfterMessage(edit, WM_LBUTTONDOWN, [&] {
      pending = edit->RepeatTimer() != nullptr;
      atPress = edit->Value().AsInteger();
    }));
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return pressed->Seen(); })) << "the press reaches the editor";
  }
  // Without a pending repeat, freeing the editor would pass without testing anything, so the test
  // stops here in that case.
  ASSERT_TRUE(pending) << "the repeat is pending";
  EXPECT_EQ(atPress, 1);
  edit->Free();
  // Covers the first pause of 400 ms and about three further intervals of 100 ms, during which a
  // surviving timer would fire.
  pumpFor(700);
  // The button is still down for the whole system; it has to be released or the tests that follow
  // would start with a pressed mouse.
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  pumpFor(50);
  EXPECT_EQ(form->ControlCount(), 0) << "the editor is gone and nothing stepped it afterwards";
}

// A paste (Ctrl+V or Shift+Insert, from the real clipboard) goes in whole when it makes a
// number of the editor's type with characters the editor takes typed; otherwise nothing
// changes: no character-by-character filtering, no silent rounding, no raw text that fails
// later.
TEST_F(SpinEditTest, APasteIsTakenWholeWhenItIsAValueOfTheEditorAndRefusedWholeOtherwise) {
  const char savedSeparator = FormatSettings.DecimalSeparator, savedThousands = FormatSettings.ThousandSeparator;
  // The separators are global. This puts them back on each way out, including a fatal assertion in
  // the middle of the loop.
  ScopeExit restore([&] {
    FormatSettings.DecimalSeparator = savedSeparator;
    FormatSettings.ThousandSeparator = savedThousands;
  });
  struct Case {
    TcxSpinEditValueType Type;
    char Separator;
    const char* Pasted;
    bool OverAll;         // over the whole text "5", else at its start
    const char* Expected; // the text after the paste; nullptr: refused, "5" stays
  };
  // An integer editor judges the resulting number: "1e3" is 1000 and is taken as written, while
  // "5e-1" is 0.5 and is refused. What counts is the text after the paste, so a lone "-" at the
  // start of "5" is accepted as "-5". In the float rows a thousands separator is refused, so "1,5"
  // is valid only where the comma is the decimal mark.
  const Case cases[] = {
      {vtInt, '.', "12.7", true, nullptr},   {vtInt, '.', "0x10", true, nullptr},
      {vtInt, '.', "1,5", true, nullptr},    {vtInt, ',', "1,5", true, nullptr},
      {vtInt, '.', "5e-1", true, nullptr},   {vtInt, '.', " 7", true, nullptr},
      {vtInt, '.', "42", true, "42"},        {vtInt, '.', "-3", true, "-3"},
      {vtInt, '.', "1e3", true, "1e3"},      {vtInt, '.', "-", false, "-5"},
      {vtInt, '.', "4", false, "45"},        {vtInt, '.', "x", false, nullptr},
      {vtFloat, '.', "12.7", true, "12.7"},  {vtFloat, '.', "1,5", true, nullptr},
      {vtFloat, '.', "-0.25", true, "-0.25"}, {vtFloat, ',', "1,5", true, "1,5"},
      {vtFloat, ',', "12.7", true, nullptr}, {vtFloat, ',', "1.000", true, nullptr},
  };
  TForm* form = newForm();
  TcxSpinEdit* edit = newEdit(form);
  showAndActivate(form);
  for (bool shiftInsert : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(shiftInsert ? "Shift+Insert" : "Ctrl+V") + " \"" + c.Pasted + "\" into " +
                   (c.Type == vtInt ? "an integer" : "a float") + " editor, separator '" + c.Separator + "'");
      FormatSettings.DecimalSeparator = c.Separator;
      // The two separators must differ; otherwise "1,5" could be read either way and the rows
      // would not say which rule refused it.
      FormatSettings.ThousandSeparator = c.Separator == '.' ? ',' : '.';
      edit->Properties()->SetValueType(c.Type);
      // Each row starts again from "5", so the result of one paste cannot influence the next.
      edit->SetValue(Variant(5));
      focusAndWait(edit);
      if (c.OverAll)
        edit->SelectAllText();
      else
        pressKey(VK_HOME);
      Clipboard()->SetAsText(c.Pasted);
      if (shiftInsert)
        pressWith({VK_SHIFT}, VK_INSERT);
      else
        pressWith({VK_CONTROL}, 'V');
      pumpFor(20);
      const std::string expected = c.Expected ? c.Expected : "5";
      EXPECT_EQ(edit->GetDisplayText(), expected);
      double value = 0;
      // The expected text is converted with the separators of this row and compared with the
      // editor's value: "1e3" has to count as 1000 and not merely be displayed.
      ASSERT_TRUE(TryStrToFloat(expected, value));
      EXPECT_DOUBLE_EQ(number(edit), value);
      pressKey(VK_ESCAPE);
    }
  }
}
