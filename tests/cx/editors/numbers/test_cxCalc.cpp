// The calculator and the calculator editor on real windows: arithmetic and memory typed on
// the keyboard (a table of key sequences worked out by hand) and clicked with the mouse,
// division by zero, results beyond the value range and a display that is no number, the
// button layout from the control's size, the popup opened and closed by keys and clicks,
// characters the editor refuses, copying and pasting through the clipboard, and the painting
// in the standard and flat looks.
#include <functional>
#include <string>
#include <vector>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "tests/cx/editors/EditButtonTestSupport.h"
#include "TestFramework.h"
#include "cx/editors/numbers/cxCalc.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

// A calculator whose number is a text of its own, as a host would give it.
class DisplayCalculator : public TcxCustomCalculator {
public:
  // Keeps the number as plain text in the test object, so the tests can compare what the
  // calculator wrote and can also put their own text behind its back.
  explicit DisplayCalculator(TComponent* AOwner) : TcxCustomCalculator(AOwner) {}
  std::string GetDisplayText() override { return Text; }
  void SetDisplayText(const std::string& Value) override { Text = Value; }
  std::string Text = "0";
};

// Counts notifications for the calculator's two events. The fixture holds one log per test, so the
// counts add up over all cases of a table; tests compare with a count taken earlier or with a
// running total.
class CalcEventLog : public TObject {
public:
  Integer Errors = 0;
  Integer Results = 0;
  void Error(TObject*) { ++Errors; }
  void Result(TObject*) { ++Results; }
};

// One step of a key sequence: typed text, or a key with modifiers.
struct Key {
  // A non-empty Text wins: send() then types it and looks at neither VirtualKey nor Modifiers.
  std::string Text;
  WORD VirtualKey = 0;
  // Only the first entry is held down by send(), so a step can carry one modifier; chords of two
  // need a direct pressWith().
  std::vector<WORD> Modifiers;
};
Key typed(const std::string& AText) { return Key{AText, 0, {}}; }
Key K(WORD AKey) { return Key{"", AKey, {}}; }
Key Ctrl(WORD AKey) { return Key{"", AKey, {VK_CONTROL}}; }

// Plays the steps in order and pumps once at the end, so every key has been handled by the time
// the caller checks the display.
void send(const std::vector<Key>& Keys) {
  for (const Key& k : Keys) {
    if (!k.Text.empty()) {
      typeText(k.Text);
    } else if (k.Modifiers.empty()) {
      pressKey(k.VirtualKey);
    } else {
      pressWith({k.Modifiers[0]}, k.VirtualKey);
    }
  }
  pumpUntilIdle();
}

// Gives each test comma-decimal settings, builders for calculator and editor, and waits that keep
// keyboard input from arriving before the right window has the focus.
class CalcTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The settings are global to the program, so they are saved before the first change and put
    // back in TearDown; otherwise the comma would leak into later tests.
    savedSettings_ = FormatSettings;
    // The expected texts, such as "0,25" and "4,5", and the typed sequences with commas all depend
    // on this separator.
    DecimalSeparator = ',';
  }
  void TearDown() override {
    GuiTest::TearDown();
    FormatSettings = savedSettings_;
  }
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, 460, 360);
    form->SetColor(clBtnFace);
    return form;
  }
  // Leaves the size alone on purpose: the layout test works out its numbers from the control's
  // default size. Both events are bound to log_.
  DisplayCalculator* newCalculator(TForm* Form) {
    auto* calc = New<DisplayCalculator>(Form);
    calc->SetParent(Form);
    calc->SetLeft(10);
    calc->SetTop(10);
    calc->SetOnError(TNotifyEvent(&log_, &CalcEventLog::Error));
    calc->SetOnResult(TNotifyEvent(&log_, &CalcEventLog::Result));
    return calc;
  }
  DisplayCalculator* shownCalculator() {
    TForm* form = newForm();
    DisplayCalculator* calc = newCalculator(form);
    showAndActivate(form);
    calc->SetFocus();
    // Keys go to whichever window has the focus, so no test may type before the calculator has it.
    EXPECT_TRUE(pumpUntil([&] { return calc->Focused(); }));
    return calc;
  }
  TcxCalcEdit* newEdit(TForm* Form) {
    auto* edit = New<TcxCalcEdit>(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 150, 21);
    return edit;
  }
  void focusEdit(TcxCalcEdit* Edit) {
    Edit->SetFocus();
    // The keyboard focus lands on the inner edit's window, not on the TcxCalcEdit itself, so that
    // handle is the one to wait for.
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == Edit->InnerEdit()->WindowHandle(); }));
    pumpFor(20);
  }
  // Waits first for a visible popup window and then for the calculator's focus. Keys sent between
  // the two would still reach the editor's text. HasPopupWindow() is tested first so that
  // PopupWindow() is only used once there is one.
  void waitOpen(TcxCalcEdit* Edit) {
    ASSERT_TRUE(pumpUntil([&] { return Edit->HasPopupWindow() && IsWindowVisible(Edit->PopupWindow()->Handle()); }));
    ASSERT_TRUE(pumpUntil([&] { return Edit->Calculator()->Focused(); }));
    pumpFor(30);
  }
  void waitClosed(TcxCalcEdit* Edit) { ASSERT_TRUE(pumpUntil([&] { return !Edit->HasPopupWindow(); })); }
  // Read from the resource string, so the tests hold whatever the wording of the message is.
  std::string errorText() { return cxGetResourceString(&scxEditCalcError); }

  CalcEventLog log_;

private:
  TFormatSettings savedSettings_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The engine, by keys

TEST_F(CalcTest, KeySequencesGiveTheResultsWorkedOutByHand) {
  DisplayCalculator* calc = shownCalculator();
  struct Case {
    const char* Name;
    std::vector<Key> Keys;
    const char* Shown;
  };
  // Some traces: 2+3*4 runs as (2+3)*4 = 20. In 200+10% the percent is 10% of 200, so 200+20 =
  // 220, while 50/10% divides by 0,1 and gives 500. In 2+9@4= the root 3 is replaced by the 4, so
  // 2+4 = 6. Delete drops the pending addition as well: 12+5, Delete, 3= gives 3 and not 15.
  const std::vector<Case> cases = {
      {"left to right, no precedence", {typed("2+3*4=")}, "20"},
      {"a second operator replaces the first", {typed("5+-3=")}, "2"},
      {"repeated equals computes nothing", {typed("7*2===")}, "14"},
      {"percent of the accumulator with +", {typed("200+10%")}, "220"},
      {"percent with *", {typed("50*10%")}, "5"},
      {"percent with /", {typed("50/10%")}, "500"},
      {"equals after a percent changes nothing", {typed("50/10%=")}, "500"},
      {"a fraction", {typed("1/4=")}, "0,25"},
      {"a negative result", {typed("3-5=")}, "-2"},
      {"decimal digits", {typed("0,1+0,2=")}, "0,3"},
      {"one separator only", {typed("1,,5")}, "1,5"},
      {"square root by @", {typed("9@")}, "3"},
      {"a square root as the operand", {typed("2+9@=")}, "5"},
      {"a digit after a square root starts a new operand", {typed("2+9@4=")}, "6"},
      {"reciprocal by R", {typed("4"), K('R')}, "0,25"},
      {"sign by F9", {typed("5"), K(VK_F9)}, "-5"},
      {"Enter is equals", {typed("6*7"), K(VK_RETURN)}, "42"},
      {"Backspace removes the last digit", {typed("123"), K(VK_BACK)}, "12"},
      {"Backspace on -5 leaves 0", {typed("5"), K(VK_F9), K(VK_BACK)}, "0"},
      {"Delete clears the entry", {typed("12+5"), K(VK_DELETE), typed("3=")}, "3"},
      {"at most 15 digits", {typed("12345678901234567")}, "123456789012345"},
      {"the separator counts as a character", {typed("1234567890,1234567")}, "1234567890,1234"},
      {"a negative entry holds one more", {typed("1"), K(VK_F9), typed("23456789012345678")}, "-123456789012345"},
      {"memory store and recall", {typed("7"), Ctrl('M'), K(VK_ESCAPE), typed("2+"), Ctrl('R'), typed("=")}, "9"},
      {"memory add", {typed("3"), Ctrl('M'), typed("4"), Ctrl('P'), K(VK_ESCAPE), Ctrl('R')}, "7"},
      {"a digit after MR starts a new entry", {typed("7"), Ctrl('M'), K(VK_ESCAPE), Ctrl('R'), typed("5")}, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Esc clears the display and the pending operation but keeps the memory, which the memory
    // cases rely on: 7 stored, Esc, 2+ and recall gives 9. The memory therefore needs its own MC
    // click, or one case's store would reach the next.
    send({K(VK_ESCAPE)});
    calc->ButtonClick(cbMC);
    send(c.Keys);
    EXPECT_EQ(calc->Text, c.Shown);
  }
  // The log is never reset between the cases, so this one check covers every sequence above.
  EXPECT_EQ(log_.Errors, 0);
}

TEST_F(CalcTest, ErrorsShowTheErrorTextUntilCOrCE) {
  DisplayCalculator* calc = shownCalculator();
  struct Case {
    const char* Name;
    std::vector<Key> Keys;
  };
  // 15 nines squared five times passes the largest double (1E480); the other cases are the
  // undefined operations.
  std::vector<Key> overflow = {typed("999999999999999")};
  // Each round squares the display: Ctrl+M stores it, * takes it as the left operand, Ctrl+R
  // brings it back as the right one and = multiplies. The powers of ten go 15, 30, 60, 120, 240,
  // 480, so the first four rounds stay in range and only the fifth fails.
  for (int i = 0; i < 5; ++i) {
    overflow.push_back(Ctrl('M'));
    overflow.push_back(typed("*"));
    overflow.push_back(Ctrl('R'));
    overflow.push_back(typed("="));
  }
  const std::vector<Case> cases = {
      {"division by zero", {typed("5/0=")}},
      {"percent of zero as divisor", {typed("5/0%")}},
      {"reciprocal of zero", {typed("0"), K('R')}},
      {"square root of a negative number", {typed("4"), K(VK_F9), typed("@")}},
      {"a result beyond the value range", overflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    send({K(VK_ESCAPE)});
    // The log counts across all cases, so each case measures from its own start.
    const Integer errors = log_.Errors;
    send(c.Keys);
    EXPECT_EQ(calc->Text, errorText());
    EXPECT_EQ(calc->State(), csError);
    // One sequence raises exactly one error, the overflow too, whose four earlier results are
    // valid.
    EXPECT_EQ(log_.Errors, errors + 1);
    // Every other button shows the error again.
    send({typed("5+")});
    EXPECT_EQ(calc->Text, errorText());
    // One error from the sequence itself, then one each for the 5 and the +, makes three.
    EXPECT_EQ(log_.Errors, errors + 3);
    send({K('C')});
    EXPECT_EQ(calc->Text, "0");
    // The sum also shows that clearing dropped the failed operation: nothing from before takes
    // part in 2+2.
    send({typed("2+2=")});
    EXPECT_EQ(calc->Text, "4") << "the calculator works again";
  }
}

TEST_F(CalcTest, ADisplayThatIsNoNumberGivesTheErrorState) {
  DisplayCalculator* calc = shownCalculator();
  for (const char* text : {"-", "abc", "1e"}) {
    SCOPED_TRACE(text);
    // The pending addition matters: = then has to convert the display into the right operand, and
    // that conversion is what fails.
    send({K(VK_ESCAPE), typed("3+")});
    // Changes the host's text directly, without the calculator taking part, so it must read the
    // display afresh when = arrives. "-" and "1e" are beginnings of numbers, "abc" is none at all.
    calc->Text = text;
    send({typed("=")});
    EXPECT_EQ(calc->Text, errorText());
    EXPECT_EQ(calc->State(), csError);
  }
  EXPECT_TRUE(boxes().Calls().empty()) << "nothing escaped the key handler";
}

TEST_F(CalcTest, CtrlCCopiesTheDisplayAndCtrlVPastesANumberThroughTheClipboard) {
  // The paste cases with "R$" need this as the currency sign, since it is the sign that gets
  // stripped from the text.
  CurrencyString = "R$";
  DisplayCalculator* calc = shownCalculator();
  send({K(VK_ESCAPE), typed("42")});
  // Emptied first, so that the "42" found afterwards can only come from the copy.
  Clipboard()->Clear();
  send({Ctrl('C')});
  EXPECT_EQ(Clipboard()->AsText(), "42");
  struct Case {
    const char* Clip;
    const char* Shown;
  };
  const Case cases[] = {
      {"12,5", "12,5"},
      {"  R$ 7,25 ", "7,25"},  // the money sign and the blanks go
      {"-3", "-3"},
      {"abc", "0"},            // no number
      {"R$", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Clip);
    // The 9 makes the refused texts tell something: "0" after pasting "abc" means the paste
    // replaced the entry, whereas an ignored paste would leave "9".
    send({K(VK_ESCAPE), typed("9")});
    Clipboard()->SetAsText(c.Clip);
    send({Ctrl('V')});
    EXPECT_EQ(calc->Text, c.Shown);
  }
  // A pasted number takes part in the calculation.
  send({K(VK_ESCAPE), typed("3+")});
  Clipboard()->SetAsText("1,5");
  send({Ctrl('V'), typed("=")});
  EXPECT_EQ(calc->Text, "4,5");
  // A clipboard without text leaves the display alone.
  Clipboard()->Clear();
  send({Ctrl('V')});
  EXPECT_EQ(calc->Text, "4,5");
  EXPECT_TRUE(boxes().Calls().empty());
}

TEST_F(CalcTest, ThePopupCalculatorCopiesWithCtrlInsertAndPastesWithShiftInsert) {
  TForm* form = newForm();
  TcxCalcEdit* edit = newEdit(form);
  showAndActivate(form);
  edit->SetValue(2);
  focusEdit(edit);
  pressKey(VK_F4);
  waitOpen(edit);
  // The display is now 4 with 8* pending, so the copy below yields the operand and not the product
  // 32.
  typeText("8*4");
  pumpUntilIdle();
  Clipboard()->Clear();
  pressWith({VK_CONTROL}, VK_INSERT);
  pumpUntilIdle();
  EXPECT_EQ(Clipboard()->AsText(), "4") << "Ctrl+Insert copies the display";
  Clipboard()->SetAsText("2,5");
  // The second argument holds Shift. The pasted 2,5 takes the place of the 4 as the right operand,
  // and 8* stays pending.
  pressKey(VK_INSERT, true);
  pumpUntilIdle();
  EXPECT_EQ(edit->GetDisplayText(), "2,5") << "Shift+Insert pastes";
  // Insert with both modifiers, or none, does neither.
  Clipboard()->SetAsText("7");
  // The 7 on the clipboard shows up either mistake: a paste would change the display to 7, and a
  // copy would replace the clipboard's 7 with 2,5.
  pressWith({VK_CONTROL, VK_SHIFT}, VK_INSERT);
  pressKey(VK_INSERT);
  pumpUntilIdle();
  EXPECT_EQ(edit->GetDisplayText(), "2,5");
  EXPECT_EQ(Clipboard()->AsText(), "7");
  pressKey(VK_RETURN);
  waitClosed(edit);
  EXPECT_EQ(edit->GetDisplayText(), "20") << "8 times the pasted 2,5";
}

// Typing operands and an operator announces nothing; only a finished calculation does. The counts
// are running totals, so the percent brings the second result.
TEST_F(CalcTest, ResultsAreAnnouncedAfterEqualsAndPercent) {
  DisplayCalculator* calc = shownCalculator();
  send({typed("2+3")});
  EXPECT_EQ(log_.Results, 0);
  send({typed("=")});
  EXPECT_EQ(log_.Results, 1);
  send({typed("10%")});
  EXPECT_EQ(log_.Results, 2);
  EXPECT_EQ(calc->PendingOperator(), cbPercent);
}

TEST_F(CalcTest, AHeldKeyActsOnceButBackspaceRepeats) {
  DisplayCalculator* calc = shownCalculator();
  send({typed("12345")});
  // The key's auto-repeat: WM_KEYDOWN and WM_CHAR again without a release.
  HWND window = calc->WindowHandle();
  // The messages are sent straight to the window procedure, so each is handled before the next
  // line and no pumping is needed. The lParam is what matters here: bit 30 is clear for a first
  // press and set when the key was already down, and bit 31 is set as well on a release.
  SendMessageA(window, WM_KEYDOWN, '6', 0);
  SendMessageA(window, WM_CHAR, '6', 0);
  SendMessageA(window, WM_KEYDOWN, '6', 0x40000000);
  SendMessageA(window, WM_CHAR, '6', 0x40000000);
  EXPECT_EQ(calc->Buttons(cbNum6).Pressed, true) << "drawn pressed while held";
  SendMessageA(window, WM_KEYUP, '6', 0xC0000000);
  // Two WM_KEYDOWN and WM_CHAR pairs arrived, but the repeated one is ignored, so the 6 is added
  // once.
  EXPECT_EQ(calc->Text, "123456");
  EXPECT_FALSE(calc->Buttons(cbNum6).Pressed);
  SendMessageA(window, WM_KEYDOWN, VK_BACK, 0);
  SendMessageA(window, WM_CHAR, '\b', 0);
  SendMessageA(window, WM_KEYDOWN, VK_BACK, 0x40000000);
  SendMessageA(window, WM_CHAR, '\b', 0x40000000);
  SendMessageA(window, WM_KEYDOWN, VK_BACK, 0x40000000);
  SendMessageA(window, WM_CHAR, '\b', 0x40000000);
  SendMessageA(window, WM_KEYUP, VK_BACK, 0xC0000000);
  // One press and two repeats each remove a digit: 123456, 12345, 1234, 123.
  EXPECT_EQ(calc->Text, "123");
}

// ---------------------------------------------------------------------------------------
// Mouse and memory buttons

TEST_F(CalcTest, ClickedButtonsCalculateAndDisabledMemoryButtonsCannotBeClicked) {
  DisplayCalculator* calc = shownCalculator();
  // Takes the bounds from the control at each click, so the clicks follow the actual layout rather
  // than fixed coordinates.
  auto click = [&](Integer AButton) { clickAt(calc, guitest::centreOf(calc->Buttons(AButton).Bounds)); };
  for (Integer b : {cbNum7, cbAdd, cbNum8, cbEqual}) click(b);
  pumpUntilIdle();
  EXPECT_EQ(calc->Text, "15");
  // Memory 0: MC and MR are disabled and a click on them does nothing.
  EXPECT_TRUE(calc->Buttons(cbMC).Disabled);
  EXPECT_TRUE(calc->Buttons(cbMR).Disabled);
  click(cbClear);
  click(cbMR);
  pumpUntilIdle();
  EXPECT_EQ(calc->Text, "0");
  for (Integer b : {cbNum7, cbMS}) click(b);
  pumpUntilIdle();
  EXPECT_FALSE(calc->Buttons(cbMC).Disabled) << "MS of 7 enables them";
  EXPECT_FALSE(calc->Buttons(cbMR).Disabled);
  // C clears the entry but not the memory, MR brings the 7 back, and the 2 then starts a new
  // entry, so the display reads "2" and not "72".
  for (Integer b : {cbClear, cbMR, cbNum2}) click(b);
  pumpUntilIdle();
  EXPECT_EQ(calc->Text, "2");
  click(cbMC);
  pumpUntilIdle();
  // MC sets the memory to zero, and that disables MR again; the button state follows the memory's
  // value.
  EXPECT_EQ(calc->Memory(), 0);
  EXPECT_TRUE(calc->Buttons(cbMR).Disabled);
}

TEST_F(CalcTest, APressDraggedOffTheButtonDoesNotRunIt) {
  DisplayCalculator* calc = shownCalculator();
  const TRect five = calc->Buttons(cbNum5).Bounds;
  // The press starts on the 5 and ends 40 pixels right of it and 20 above, outside its bounds.
  // Where the mouse is at the release decides whether the button runs, not where it was pressed.
  pressAndDrag(calc, guitest::centreOf(five), TPoint{five.right + 40, five.top - 20});
  EXPECT_FALSE(calc->Buttons(cbNum5).Pressed) << "drawn up while the mouse is off it";
  releaseMouse();
  pumpUntilIdle();
  EXPECT_EQ(calc->Text, "0");
  // Back over it before the release: it runs.
  pressAndDrag(calc, guitest::centreOf(five), TPoint{five.left + 2, five.top + 2});
  EXPECT_TRUE(calc->Buttons(cbNum5).Pressed);
  releaseMouse();
  pumpUntilIdle();
  EXPECT_EQ(calc->Text, "5");
}

// ---------------------------------------------------------------------------------------
// Layout

TEST_F(CalcTest, TheButtonsAreLaidOutFromTheControlSize) {
  TForm* form = newForm();
  DisplayCalculator* calc = newCalculator(form);
  // Creates the window without showing the form; the layout is worked out by then, so this test
  // needs neither focus nor pumping.
  calc->HandleNeeded();
  // 198 x 131: the target height is 131; 5H + 6 MulDiv(H, 3, 22) comes nearest at H = 23
  // (133), so W = 29, G = 3, the wide buttons 49, and the control becomes 202 x 133.
  EXPECT_EQ(calc->ButtonHeight(), 23);
  EXPECT_EQ(calc->ButtonWidth(), 29);
  EXPECT_EQ(calc->Gap(), 3);
  EXPECT_EQ(calc->WideButtonWidth(), 49);
  // Across: a gap of 3, the memory column of 29, 10 up to the digits, five columns of 29 with four
  // gaps of 3 between them, and a last gap of 3: 3+29+10+145+12+3 = 202.
  EXPECT_EQ(calc->ClientWidth(), 202);
  EXPECT_EQ(calc->ClientHeight(), 133);
  struct Place {
    Integer Button;
    TRect Bounds;
  };
  // Rows start every 26 pixels (23+3): 3, 29, 55, 81, 107. The digit block's columns start every
  // 32 (29+3) from 42, so the last one is at 170. The wide buttons line up with the right edge at
  // 199 and step left by 52 (49+3): 150, 98, 46.
  const Place places[] = {
      {cbMC, {3, 29, 32, 52}},       {cbMP, {3, 107, 32, 130}},    {cbNum7, {42, 29, 71, 52}},
      {cbSqrt, {170, 29, 199, 52}},  {cbEqual, {170, 107, 199, 130}}, {cbNum0, {42, 107, 71, 130}},
      {cbClear, {150, 3, 199, 26}},  {cbCancel, {98, 3, 147, 26}},  {cbBack, {46, 3, 95, 26}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(calc->Buttons(p.Button).Caption);
    const TRect r = calc->Buttons(p.Button).Bounds;
    // Compared as whole lists, so a failure reports all four edges together.
    EXPECT_EQ(std::vector<Integer>({r.left, r.top, r.right, r.bottom}),
              std::vector<Integer>({p.Bounds.left, p.Bounds.top, p.Bounds.right, p.Bounds.bottom}));
  }
  // The 7 spans 42 to 71 with the right edge left out, and the next button starts at 74, so x = 72
  // belongs to no button.
  EXPECT_EQ(calc->HitTest(45, 30), cbNum7);
  EXPECT_EQ(calc->HitTest(72, 30), cbNone) << "the gap between two buttons";
  EXPECT_EQ(calc->Buttons(cbDecimal).Caption, ",") << "the locale's separator";

  // 300 x 200: the target is 198; H = 34 gives 200, so W = 43, G = 5 and 302 x 200.
  calc->SetBounds(10, 10, 300, 200);
  // MulDiv rounds 34*3/22 = 4,64 to a gap of 5, and 5*34 + 6*5 = 200. H = 33 would give 195,
  // further from the target of 198.
  EXPECT_EQ(calc->ButtonHeight(), 34);
  EXPECT_EQ(calc->ClientWidth(), 302);
  EXPECT_EQ(calc->ClientHeight(), 200);
}

TEST_F(CalcTest, ResizingKeepsTheMemoryAndThePendingCalculation) {
  DisplayCalculator* calc = shownCalculator();
  // Leaves three things for the resize to preserve: 7 in the memory, 2 waiting with its +, and 3
  // on the display.
  send({typed("7"), Ctrl('M'), typed("2+3")});
  calc->SetBounds(10, 10, 300, 200);
  pumpUntilIdle();
  EXPECT_EQ(calc->Memory(), 7);
  EXPECT_FALSE(calc->Buttons(cbMR).Disabled);
  send({typed("=")});
  EXPECT_EQ(calc->Text, "5");
}

TEST_F(CalcTest, WithoutAutoFontSizeTheButtonsFollowTheFont) {
  TForm* form = newForm();
  DisplayCalculator* calc = newCalculator(form);
  // Turns the layout round: the button height now comes from the font instead of the control's
  // size. It is set together with the font before the handle is created, so the first layout
  // already uses both.
  calc->SetAutoFontSize(false);
  calc->Font()->SetSize(12);
  calc->HandleNeeded();
  TBitmap probe;
  // Measures the same font on a separate canvas, so the expected height of two text lines does not
  // depend on the fonts installed.
  probe.Canvas()->SetFont(calc->Font());
  const Integer h = 2 * probe.Canvas()->TextHeight("0");
  EXPECT_EQ(calc->ButtonHeight(), h);
  // Five button rows and six gaps, the same sum as in the size-driven layout, only with H given by
  // the font.
  EXPECT_EQ(calc->ClientHeight(), 5 * h + 6 * MulDiv(h, 3, 22));
  EXPECT_FALSE(calc->ParentFont()) << "a font of its own";
}

// ---------------------------------------------------------------------------------------
// The calculator editor

TEST_F(CalcTest, ANewEditorHoldsZeroAndAnEmptyTextIsNull) {
  TForm* form = newForm();
  TcxCalcEdit* edit = newEdit(form);
  showAndActivate(form);
  EXPECT_EQ(edit->Value(), 0);
  EXPECT_EQ(edit->GetDisplayText(), "0");
  EXPECT_FALSE(VarIsNull(edit->EditValue()));
  focusEdit(edit);
  // End puts the caret behind the 0, Backspace removes it, and Enter posts the empty text. The
  // edit value becomes Null while Value() still reads as 0, so only EditValue() can tell an empty
  // editor from a zero.
  pressKey(VK_END);
  pressKey(VK_BACK);
  pressKey(VK_RETURN);
  pumpUntilIdle();
  EXPECT_TRUE(VarIsNull(edit->EditValue()));
  EXPECT_EQ(edit->Value(), 0);
}

TEST_F(CalcTest, TypedCharactersMustKeepTheTextANumber) {
  TForm* form = newForm();
  TcxCalcEdit* edit = newEdit(form);
  showAndActivate(form);
  focusEdit(edit);
  struct Case {
    const char* Typed;
    const char* Shown;
  };
  // Each character is judged by the text it would produce. For "12e3" the e would make "12e",
  // which is refused, and the 3 then makes "123". The lone minus is let through because a negative
  // number has to begin with it.
  const Case cases[] = {
      {"-", "-"},          // a lone minus into an empty text
      {"12e", "12"},       // "12e" is no number
      {"12e3", "123"},     // the e is refused, the 3 is not
      {"1.5", "1,5"},      // the point becomes the locale's separator
      {"1,5,", "1,5"},     // a second separator is no number
      {"abc7", "7"},       // letters other than e are refused
      {"+", ""},           // a lone plus is no number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    // Every case has to begin with an empty text, since leftovers of the one before would change
    // which characters are accepted.
    edit->SelectAllText();
    pressKey(VK_DELETE);
    typeText(c.Typed);
    pumpUntilIdle();
    EXPECT_EQ(edit->GetDisplayText(), c.Shown);
  }
}

TEST_F(CalcTest, PrecisionReadsAtMost15AndAssignedFlagsTravelWithAssign) {
  auto* properties = New<TcxCalcEditProperties>(nullptr);
  // Created without an owner component, so the smart pointer is what frees the object, also when
  // an assertion ends the test early.
  std::unique_ptr<TcxCalcEditProperties> owner(properties);
  EXPECT_EQ(properties->Precision(), 15);
  EXPECT_FALSE(properties->IsPrecisionStored());
  properties->SetPrecision(20);
  EXPECT_EQ(properties->Precision(), 15);
  properties->SetPrecision(6);
  auto* copy = New<TcxCalcEditProperties>(nullptr);
  std::unique_ptr<TcxCalcEditProperties> copyOwner(copy);
  copy->Assign(properties);
  EXPECT_EQ(copy->Precision(), 6);
  EXPECT_TRUE(copy->IsPrecisionStored());
  // The copy still holds an assigned 6 here. Assigning from a source with defaults must clear that
  // flag too, which brings the copy back to 15.
  properties->RestoreDefaults();
  copy->Assign(properties);
  EXPECT_FALSE(copy->IsPrecisionStored()) << "an unassigned precision is not copied as assigned";
  EXPECT_EQ(copy->Precision(), 15);
}

TEST_F(CalcTest, ThePopupCalculatesInTheEditorTextAndEnterAcceptsIt) {
  TForm* form = newForm();
  TcxCalcEdit* edit = newEdit(form);
  // A second control that can take the focus, so that Tab has somewhere to go and the editor is
  // really left.
  TEdit* other = New<TEdit>(form);
  other->SetParent(form);
  other->SetBounds(250, 250, 60, 22);
  showAndActivate(form);
  edit->SetValue(2);
  focusEdit(edit);
  pressKey(VK_F4);
  waitOpen(edit);
  typeText("5");
  pumpUntilIdle();
  EXPECT_EQ(edit->GetDisplayText(), "5") << "a digit starts a new number";
  typeText("*3");
  // Enter both finishes the calculation, 5*3, and closes the popup.
  pressKey(VK_RETURN);
  waitClosed(edit);
  EXPECT_EQ(edit->GetDisplayText(), "15");
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  pressKey(VK_TAB);
  ASSERT_TRUE(pumpUntil([&] { return GetFocus() == other->WindowHandle(); }));
  EXPECT_EQ(edit->Value(), 15) << "leaving the editor takes the text as the value";

  // Opened by the button, worked by clicks, closed by Alt+Up.
  focusEdit(edit);
  TcxCustomEditViewInfo* vi = edit->GetViewInfo();
  ASSERT_GT(vi->ButtonCount(), 0);
  clickAt(edit, guitest::centreOf(vi->Button(0)->Bounds));
  waitOpen(edit);
  TcxPopupCalculator* calc = edit->Calculator();
  // The + takes the editor's text, 15, as its left operand, so the clicks compute 15+5 = 20.
  for (Integer b : {cbAdd, cbNum5, cbEqual}) clickAt(calc, guitest::centreOf(calc->Buttons(b).Bounds));
  pumpUntilIdle();
  EXPECT_EQ(edit->GetDisplayText(), "20");
  EXPECT_TRUE(edit->HasPopupWindow()) << "equals does not close without QuickClose";
  pressWith({VK_MENU}, VK_UP);
  waitClosed(edit);
  EXPECT_EQ(edit->GetDisplayText(), "20");
}

TEST_F(CalcTest, KeysThatCloseThePopup) {
  TForm* form = newForm();
  TcxCalcEdit* edit = newEdit(form);
  showAndActivate(form);
  focusEdit(edit);
  struct Case {
    const char* Name;
    // The closing input is stored as a function because the cases differ in kind: a plain key, a
    // key with Alt, or typed text.
    std::function<void()> Close;
    bool QuickClose;
  };
  const Case cases[] = {
      {"Esc", [] { pressKey(VK_ESCAPE); }, false},
      {"F4", [] { pressKey(VK_F4); }, false},
      {"Alt+Down", [] { pressWith({VK_MENU}, VK_DOWN); }, false},
      {"= with QuickClose", [] { typeText("="); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set for every case, before the opening, so that = closes the popup in the last case only and
    // the others show that their keys work without it.
    edit->Properties()->SetQuickClose(c.QuickClose);
    pressWith({VK_MENU}, VK_DOWN);
    waitOpen(edit);
    c.Close();
    waitClosed(edit);
    // The focus must come back to the inner edit, also because the next case's Alt+Down has to
    // reach the editor.
    EXPECT_EQ(GetFocus(), edit->InnerEdit()->WindowHandle());
  }
}

// Stores 7 in one opening and looks for it in the next. Enabled memory buttons in the first
// opening prove there was something to forget.
TEST_F(CalcTest, EachOpeningStartsWithAnEmptyMemory) {
  TForm* form = newForm();
  TcxCalcEdit* edit = newEdit(form);
  showAndActivate(form);
  focusEdit(edit);
  pressKey(VK_F4);
  waitOpen(edit);
  send({typed("7"), Ctrl('M')});
  EXPECT_FALSE(edit->Calculator()->Buttons(cbMR).Disabled);
  pressKey(VK_ESCAPE);
  waitClosed(edit);
  pressKey(VK_F4);
  waitOpen(edit);
  EXPECT_TRUE(edit->Calculator()->Buttons(cbMR).Disabled);
  EXPECT_TRUE(edit->Calculator()->Buttons(cbMC).Disabled);
  EXPECT_EQ(edit->Calculator()->Memory(), 0);
  pressKey(VK_ESCAPE);
  waitClosed(edit);
}

TEST_F(CalcTest, ClosingInTheErrorStateKeepsTheValueFromBeforeTheOpening) {
  TForm* form = newForm();
  TcxCalcEdit* edit = newEdit(form);
  edit->Properties()->SetImmediatePost(true);
  showAndActivate(form);
  edit->SetValue(8);
  focusEdit(edit);
  pressKey(VK_F4);
  waitOpen(edit);
  // The popup starts from the editor's 8, so this calculates 8/0.
  typeText("/0=");
  pumpUntilIdle();
  EXPECT_EQ(edit->GetDisplayText(), errorText());
  pressKey(VK_ESCAPE);
  waitClosed(edit);
  EXPECT_EQ(edit->Value(), 8) << "no calculation result: the value stays";
  EXPECT_EQ(edit->GetDisplayText(), "8");
  EXPECT_TRUE(boxes().Calls().empty());
}

TEST_F(CalcTest, AnOperatorOnATypedMinusShowsTheError) {
  TForm* form = newForm();
  TcxCalcEdit* edit = newEdit(form);
  showAndActivate(form);
  focusEdit(edit);
  edit->SelectAllText();
  // The editor accepts this unfinished text, but the calculator cannot turn it into a left operand
  // when the + arrives, and that has to end in the error text.
  typeText("-");
  ASSERT_EQ(edit->GetDisplayText(), "-");
  pressKey(VK_F4);
  waitOpen(edit);
  typeText("+");
  pumpUntilIdle();
  EXPECT_EQ(edit->GetDisplayText(), errorText());
  EXPECT_TRUE(boxes().Calls().empty()) << "no conversion error escaped";
  pressKey(VK_ESCAPE);
  waitClosed(edit);
}

TEST_F(CalcTest, TheCalculatorPaintsItsButtonsInBothLooks) {
  TForm* form = newForm();
  TcxCalcEdit* edit = newEdit(form);
  showAndActivate(form);
  // One frame pixel for each look, collected in the loop and compared after it.
  std::vector<uint32_t> corners;
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    SCOPED_TRACE(kind == lfFlat ? "flat" : "standard");
    edit->Style()->LookAndFeel()->SetKind(kind);
    edit->SetValue(7);
    focusEdit(edit);
    pressKey(VK_F4);
    waitOpen(edit);
    typeText("7");
    pumpUntilIdle();
    TcxPopupCalculator* calc = edit->Calculator();
    TBitmap shot;
    captureClient(calc, shot);
    savePng(shot, kind == lfFlat ? "cx-calc-popup-flat" : "cx-calc-popup-standard");
    TBitmap screen;
    // The picture of the whole screen is only saved for viewing; the checks below read the
    // calculator's own capture.
    captureWindow(GetDesktopWindow(), screen);
    savePng(screen, kind == lfFlat ? "cx-calc-screen-flat" : "cx-calc-screen-standard");
    // Each caption in its group's colour: digits blue, memory red, C maroon; the disabled
    // MR shows no red.
    auto count = [&](Integer AButton, uint32_t AColor) {
      // Counts the button's pixels of exactly one colour. Colours are in COLORREF order, with blue
      // in the high byte: 0xFF0000 is blue, 0x0000FF red and 0x000080 maroon.
      const TRect r = calc->Buttons(AButton).Bounds;
      Integer n = 0;
      for (Integer y = r.top; y < r.bottom; ++y)
        for (Integer x = r.left; x < r.right; ++x) n += pixelAt(shot, x, y) == AColor ? 1 : 0;
      return n;
    };
    // A low bound is enough: the number of pure-coloured pixels varies with the font, but a
    // caption in another colour would give none.
    EXPECT_GT(count(cbNum7, 0xFF0000), 3);
    EXPECT_GT(count(cbMS, 0x0000FF), 3);
    EXPECT_GT(count(cbClear, 0x000080), 3);
    // Relies on the memory being empty at each opening, which keeps MR disabled here.
    EXPECT_EQ(count(cbMR, 0x0000FF), 0);
    // The face of a button between caption and frame.
    const TRect seven = calc->Buttons(cbNum7).Bounds;
    EXPECT_EQ(hexColor(pixelAt(shot, seven.left + 3, seven.top + 3)), hexColor(rgbOfColor(clBtnFace)));
    // Right and bottom lie just outside the bounds, so minus one gives the last pixel of the
    // frame's corner.
    corners.push_back(pixelAt(shot, seven.right - 1, seven.bottom - 1));
    // Closed before the look changes, so the next pass opens the popup again with the new look.
    pressKey(VK_ESCAPE);
    waitClosed(edit);
  }
  EXPECT_NE(hexColor(corners[0]), hexColor(corners[1])) << "the looks differ in the button frames";
}

TEST_F(CalcTest, TheRepositoryItemHoldsCalculatorProperties) {
  auto* item = New<TcxEditRepositoryCalcItem>(nullptr);
  std::unique_ptr<TcxEditRepositoryCalcItem> owner(item);
  EXPECT_EQ(item->Properties()->ClassType(), TcxCalcEditProperties::StaticClass());
  auto* source = New<TcxCalcEditProperties>(nullptr);
  std::unique_ptr<TcxCalcEditProperties> sourceOwner(source);
  source->SetQuickClose(true);
  // The item copies the settings into properties of its own, so the source stays with the test's
  // smart pointer: the objects differ, but QuickClose has come across.
  item->SetProperties(source);
  EXPECT_NE(item->Properties(), source);
  EXPECT_TRUE(item->Properties()->QuickClose());
  // The class must be registered, so that it can be found by its name.
  EXPECT_EQ(GetClass("TcxEditRepositoryCalcItem"), TcxEditRepositoryCalcItem::StaticClass());
}
