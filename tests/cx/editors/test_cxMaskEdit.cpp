// The masked editor: its mask settings (effective mask, bad expressions, kind changes), the
// value shown focused and unfocused, completeness in validation, and, on a real window under
// real keys, the overwrite editing of a fixed-position mask.
#include <string>

#include "TestFramework.h"
#include "cx/editors/cxMaskEdit.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"

using namespace guitest;

namespace {

// Runs the validation directly on the text now displayed, so a test can look at the error without
// moving the focus and getting a message box. The error text is returned and the flag comes back
// in AError.
std::string validationError(TcxCustomMaskEdit* Edit, bool& AError) {
  Variant display(Edit->GetDisplayText());
  std::string text;
  // The flag goes in as false, so a value left from an earlier call cannot pass for an error.
  AError = false;
  Edit->GetActiveMaskProperties()->ValidateDisplayValue(display, text, AError, Edit);
  return text;
}

class MaskEditTest : public GuiTest {
protected:
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, 360, 160);
    form->SetColor(clBtnFace);
    return form;
  }
  TcxMaskEdit* newEdit(TForm* Form, const std::string& AMask, Integer Y = 10) {
    auto* edit = New<TcxMaskEdit>(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, Y, 160, 21);
    edit->Properties()->SetEditMask(AMask);
    return edit;
  }
  TEdit* focusHolder(TForm* Form) {
    TEdit* edit = New<TEdit>(Form);
    edit->SetParent(Form);
    edit->SetBounds(250, 100, 60, 22);
    return edit;
  }
  // The inner edit is the window that receives the keys, so its focus counts. The short pump after
  // it lets messages that follow the focus change run before a test types.
  void focusAndWait(TcxCustomMaskEdit* Edit) {
    Edit->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == Edit->InnerEdit()->WindowHandle(); }));
    pumpFor(20);
  }
  // The text as displayed, where a focused editor draws blanks as "_". Text() gives the same
  // blanks as spaces: "12-3_" here is "12-3 " there.
  static std::string shown(TcxCustomMaskEdit* Edit) { return Edit->GetDisplayText(); }
  // A focused editor of mask "00-00" on a shown form, "1234" typed into it from its start.
  TcxMaskEdit* typedDigits() {
    TForm* form = newForm();
    TcxMaskEdit* edit = newEdit(form, "00-00");
    showAndActivate(form);
    focusAndWait(edit);
    // Home gives typing a fixed starting point, wherever the focus change left the caret.
    pressKey(VK_HOME);
    typeText("1234");
    // Returned without waiting for the result, so a caller that depends on "12-34" checks it
    // first.
    return edit;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Settings

TEST(cxMaskEditProperties, BlankMasksLeaveTheEditorUnmasked) {
  TObjectPtr<TcxMaskEditProperties> properties(New<TcxMaskEditProperties>(nullptr));
  struct Case {
    const char* Mask;
    bool Masked;
  };
  // A mask of nothing but white space counts as no mask. " 0" has one other character, and that is
  // enough to make it one.
  const Case cases[] = {{"", false}, {" \t\r\n\f", false}, {"00-00", true}, {" 0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("mask \"") + c.Mask + "\"");
    properties->SetEditMask(c.Mask);
    EXPECT_EQ(properties->IsMasked(), c.Masked);
  }
  properties->SetEditMask("");
  properties->SetMaxLength(5);
  EXPECT_EQ(properties->GetMaxLength(), 5) << "an unmasked editor keeps its maximum length";
  properties->SetEditMask("00-00");
  properties->SetMaxLength(5);
  EXPECT_EQ(properties->GetMaxLength(), 0) << "a masked editor has no maximum length of its own";
  EXPECT_TRUE(properties->ValidateOnEnter());
}

TEST(cxMaskEditProperties, ABadExpressionIsRefusedWithTheCompilersMessagesAndTheMaskStays) {
  TObjectPtr<TcxMaskEditProperties> properties(New<TcxMaskEditProperties>(nullptr));
  properties->SetMaskKind(emkRegExpr);
  properties->SetEditMask("[0-9]+");
  // Caught by hand because the message is examined as well as the type of the exception.
  try {
    properties->SetEditMask("(ab");
    FAIL() << "an unclosed group is no expression";
  } catch (const EcxMaskEditError& e) {
    const std::string heading = cxGetResourceString(&scxRegExprErrors);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // message begins with the heading.
    EXPECT_EQ(e.Message().rfind(heading + "\r\n", 0), 0u) << e.Message();
    EXPECT_GT(e.Message().size(), heading.size() + 2) << "each error follows on its own line";
  }
  // The failed call must not have stored anything: the earlier mask is still the one in force.
  EXPECT_EQ(properties->GetEditMask(), "[0-9]+");
  // The fixed-position kind takes any text: it has no compiler.
  properties->SetMaskKind(emkStandard);
  EXPECT_NO_THROW(properties->SetEditMask("(ab"));
}

TEST(cxMaskEditProperties, UnfocusedStandardValuesShowWithoutBlanksUnlessAsked) {
  TObjectPtr<TcxMaskEditProperties> properties(New<TcxMaskEditProperties>(nullptr));
  properties->SetEditMask("00-00");
  struct Case {
    const char* Value;
    bool Focused;
    bool AlwaysShow;
    const char* Shown;
  };
  // Blanks become "_" when the editor is focused or asked to show them always, and otherwise stay
  // spaces. An empty value is still spread over the whole mask, so its literal shows: two spaces,
  // the hyphen, two spaces.
  const Case cases[] = {
      {"12-3 ", true, false, "12-3_"},
      {"12-3 ", false, false, "12-3 "},
      {"12-3 ", false, true, "12-3_"},
      {"", true, false, "__-__"},
      {"", false, false, "  -  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("value \"") + c.Value + "\"" + (c.Focused ? " focused" : " unfocused") +
                 (c.AlwaysShow ? " always showing blanks" : ""));
    properties->SetAlwaysShowBlanksAndLiterals(c.AlwaysShow);
    Variant display;
    // The focus is passed in as an argument, so these cases need no window.
    properties->ConvertEditToDisplayValue(Variant(std::string(c.Value)), display, c.Focused);
    EXPECT_EQ(VarToStr(display), c.Shown);
  }
}

// ---------------------------------------------------------------------------------------
// The editor under real keys

TEST_F(MaskEditTest, AnEmptyMaskEditsLikeTheTextEditorMaxLengthIncluded) {
  TForm* form = newForm();
  TcxMaskEdit* edit = newEdit(form, "");
  edit->Properties()->SetMaxLength(4);
  showAndActivate(form);
  focusAndWait(edit);
  typeText("abcdef");
  EXPECT_EQ(edit->Text(), "abcd");
  // Left moves the caret from the end to before the "d", so Backspace takes the "c" and leaves
  // "abd".
  pressKey(VK_LEFT);
  pressKey(VK_BACK);
  // The result of the wait is not used: if it runs out, the check after it reports the text
  // actually there.
  pumpUntil([&] { return edit->Text() == "abd"; });
  EXPECT_EQ(edit->Text(), "abd") << "Backspace deletes as in a plain edit";
}

TEST_F(MaskEditTest, TypingOverwritesSkipsLiteralsAndRefusesWrongCharacters) {
  TForm* form = newForm();
  TcxMaskEdit* edit = newEdit(form, "00-00");
  showAndActivate(form);
  focusAndWait(edit);
  EXPECT_EQ(shown(edit), "__-__") << "focused, the blanks show";
  pressKey(VK_HOME);
  // Positions 0 and 1 take "1" and "2", 2 is the hyphen, and "3" goes to 3, so the caret ends on
  // 4.
  typeText("123");
  EXPECT_EQ(shown(edit), "12-3_");
  EXPECT_EQ(edit->GetSelectionStart(), 4) << "the caret skipped the literal";
  EXPECT_EQ(edit->GetSelectionLength(), 1) << "the caret is a one-character selection";
  typeText("x");
  EXPECT_EQ(shown(edit), "12-3_") << "a letter has no place in a digit position";
  EXPECT_EQ(edit->GetSelectionStart(), 4);
  // Typing over a filled position replaces it.
  pressKey(VK_HOME);
  typeText("9");
  EXPECT_EQ(shown(edit), "92-3_");
  // The caret moves on by one position only, and the digits after it keep their places.
  EXPECT_EQ(edit->GetSelectionStart(), 1);
  EXPECT_EQ(edit->Text(), "92-3 ") << "the control text has blanks as spaces";
}

TEST_F(MaskEditTest, BackspaceDeleteAndArrowsWorkOnPositions) {
  TcxMaskEdit* edit = typedDigits();
  EXPECT_EQ(shown(edit), "12-34");
  // After four digits the caret stands at 5, behind the last position, so Backspace blanks 4 and
  // stops there.
  pressKey(VK_BACK);
  pumpUntil([&] { return shown(edit) == "12-3_"; });
  EXPECT_EQ(shown(edit), "12-3_") << "Backspace blanks the position before the caret";
  EXPECT_EQ(edit->GetSelectionStart(), 4);
  pressKey(VK_LEFT);
  pumpUntil([&] { return edit->GetSelectionStart() == 3; });
  EXPECT_EQ(edit->GetSelectionStart(), 3);
  // From 3 the next editable position to the left is 1, since 2 holds the hyphen.
  pressKey(VK_LEFT);
  pumpUntil([&] { return edit->GetSelectionStart() == 1; });
  EXPECT_EQ(edit->GetSelectionStart(), 1) << "Left skips the literal";
  pressKey(VK_DELETE);
  pumpUntil([&] { return shown(edit) == "1_-3_"; });
  EXPECT_EQ(shown(edit), "1_-3_") << "Delete blanks without moving";
  EXPECT_EQ(edit->GetSelectionStart(), 1);
  pressKey(VK_RIGHT);
  pumpUntil([&] { return edit->GetSelectionStart() == 3; });
  EXPECT_EQ(edit->GetSelectionStart(), 3) << "Right skips the literal";
  pressKey(VK_END);
  pumpUntil([&] { return edit->GetSelectionStart() == 5; });
  // End goes behind the last of the five characters, 0 to 4, where no position is left to
  // overwrite.
  EXPECT_EQ(edit->GetSelectionStart(), 5);
  pressKey(VK_HOME);
  pumpUntil([&] { return edit->GetSelectionStart() == 0; });
  EXPECT_EQ(edit->GetSelectionStart(), 0);
}

TEST_F(MaskEditTest, HomeSkipsALeadingLiteral) {
  TForm* form = newForm();
  TcxMaskEdit* edit = newEdit(form, "(000)");
  showAndActivate(form);
  focusAndWait(edit);
  // End comes first so that Home really has to move. Position 0 is the bracket, so the caret stops
  // at 1.
  pressKey(VK_END);
  pressKey(VK_HOME);
  pumpFor(20);
  EXPECT_EQ(edit->GetSelectionStart(), 1);
  typeText("42");
  EXPECT_EQ(shown(edit), "(42_)");
}

TEST_F(MaskEditTest, PastedTextOverwritesFromTheCaretAndIsFittedIntoTheMask) {
  TForm* form = newForm();
  TcxMaskEdit* edit = newEdit(form, "00-00");
  showAndActivate(form);
  focusAndWait(edit);
  pressKey(VK_HOME);
  // The text has no hyphen: its four digits must be spread over positions 0, 1, 3 and 4.
  Clipboard()->SetAsText("1234");
  pressWith({VK_CONTROL}, 'V');
  pumpUntil([&] { return shown(edit) == "12-34"; });
  EXPECT_EQ(shown(edit), "12-34") << "the digits went around the literal";
  // The caret stays on the last position after a paste that fills the mask, whereas typing the
  // last digit moves it to 5.
  EXPECT_EQ(edit->GetSelectionStart(), 4);
  // Characters the mask cannot take are dropped, not typed into digit positions.
  pressKey(VK_HOME);
  Clipboard()->SetAsText("ab");
  pressWith({VK_CONTROL}, 'V');
  pumpFor(30);
  EXPECT_EQ(shown(edit).find_first_of("ab"), std::string::npos) << shown(edit);
}

TEST_F(MaskEditTest, ShiftDeleteCutsThroughTheMaskAndShiftInsertPastesThroughIt) {
  TcxMaskEdit* edit = typedDigits();
  // The selection below depends on the typed text, so the test stops here if it has not arrived.
  ASSERT_TRUE(pumpUntil([&] { return shown(edit) == "12-34"; })) << shown(edit);
  // "2-3" selected by keys: Home, Right, then Shift+Right until three characters are
  // selected (the overwrite caret is itself a one-character selection).
  pressKey(VK_HOME);
  pressKey(VK_RIGHT);
  // The limit of four presses ends the loop even if the selection never grows, and the assertion
  // below then reports what was reached.
  for (int i = 0; i < 4 && edit->GetSelectionLength() < 3; ++i) {
    pressKey(VK_RIGHT, true);
    // Everything the key leads to is handled before the selection is read again.
    pumpUntilIdle();
  }
  ASSERT_TRUE(pumpUntil([&] { return edit->GetSelectionStart() == 1 && edit->GetSelectionLength() == 3; }))
      << edit->GetSelectionStart() << "+" << edit->GetSelectionLength();
  // A known text goes in first, so "2-3" found there later must come from the cut.
  Clipboard()->SetAsText("old");
  pressWith({VK_SHIFT}, VK_DELETE);
  EXPECT_TRUE(pumpUntil([&] { return shown(edit) == "1_-_4"; }))
      << "the cut blanks the digits and keeps the literal, got \"" << shown(edit) << "\"";
  EXPECT_EQ(Clipboard()->AsText(), "2-3");
  // Shift+Insert pastes as Ctrl+V does: over the caret, around the literal, and only what
  // the digits take.
  pressKey(VK_HOME);
  // Two digits replace positions 0 and 1 of "1_-_4". The hyphen, the blank and the 4 after them
  // stay.
  Clipboard()->SetAsText("98");
  pressWith({VK_SHIFT}, VK_INSERT);
  EXPECT_TRUE(pumpUntil([&] { return shown(edit) == "98-_4"; })) << shown(edit);
  // Ctrl+Insert copies the selection: the overwrite caret's character.
  pressKey(VK_HOME);
  ASSERT_TRUE(pumpUntil([&] { return edit->GetSelectionStart() == 0 && edit->GetSelectionLength() == 1; }));
  pressWith({VK_CONTROL}, VK_INSERT);
  EXPECT_TRUE(pumpUntil([&] { return Clipboard()->AsText() == "9"; })) << Clipboard()->AsText();
  EXPECT_EQ(shown(edit), "98-_4");
  Clipboard()->SetAsText("ab");
  pressWith({VK_SHIFT}, VK_INSERT);
  // Keys are handled in order, so once the caret has reached 5 the paste before it has been dealt
  // with and the text can be checked.
  pressKey(VK_END);
  ASSERT_TRUE(pumpUntil([&] { return edit->GetSelectionStart() == 5; }));
  EXPECT_EQ(shown(edit).find_first_of("ab"), std::string::npos) << "letters never reach digit positions: " << shown(edit);
}

TEST_F(MaskEditTest, APasteIsFittedInItsOwnOrder) {
  TForm* form = newForm();
  // The mask takes a letter and then a digit, so the order of the pasted characters makes a
  // difference.
  TcxMaskEdit* edit = newEdit(form, "L0");
  showAndActivate(form);
  focusAndWait(edit);
  struct Case {
    const char* Pasted;
    const char* Shown;
  };
  // A character never goes back into a position an earlier one skipped: "1a" is no "a1".
  const Case cases[] = {{"a1", "a1"}, {"1a", "_1"}, {"a", "a_"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("pasted \"") + c.Pasted + "\"");
    // Blanks both positions by keys, then returns to the start, so each case begins with an empty
    // mask and the caret at 0.
    pressKey(VK_HOME);
    pressKey(VK_DELETE);
    pressKey(VK_RIGHT);
    pressKey(VK_DELETE);
    pressKey(VK_HOME);
    pumpFor(20);
    ASSERT_EQ(shown(edit), "__");
    Clipboard()->SetAsText(c.Pasted);
    pressWith({VK_CONTROL}, 'V');
    pumpFor(30);
    EXPECT_EQ(shown(edit), c.Shown);
  }
}

TEST_F(MaskEditTest, AnIgnoredBlankMaskValidatesButAHalfFilledOneDoesNot) {
  TForm* form = newForm();
  TcxMaskEdit* lenient = newEdit(form, "00-00");
  // The setting excuses only a mask with nothing filled in. One typed digit makes it a partial
  // value, which is an error again.
  lenient->Properties()->SetIgnoreMaskBlank(true);
  showAndActivate(form);
  focusAndWait(lenient);
  bool error = false;
  std::string text = validationError(lenient, error);
  EXPECT_FALSE(error) << "an untouched editor is accepted when blanks are ignored: " << text;
  pressKey(VK_HOME);
  typeText("1");
  text = validationError(lenient, error);
  EXPECT_TRUE(error) << "a half-filled one is not";
  EXPECT_EQ(text, cxGetResourceString(&scxMaskInvalidEditValue));
  // Discards the single digit before the test ends, as leaving the editor with it would count as
  // an error.
  pressKey(VK_ESCAPE);
  pumpFor(20);
}

TEST_F(MaskEditTest, LeavingAnIncompleteEditorReportsTheErrorAndACompleteOnePostsItsValue) {
  TForm* form = newForm();
  TcxMaskEdit* edit = newEdit(form, "00-00");
  TEdit* other = focusHolder(form);
  showAndActivate(form);
  focusAndWait(edit);
  pressKey(VK_HOME);
  typeText("123");
  EXPECT_EQ(edit->Text(), "12-3 ") << "the control text has blanks as spaces";
  other->SetFocus();
  // The attempt to leave is answered with a message box. The test support records it, so its text
  // can be compared.
  pumpUntil([&] { return !boxes().Calls().empty(); });
  ASSERT_EQ(boxes().Calls().size(), 1u) << "an incomplete text cannot leave";
  EXPECT_EQ(boxes().Calls()[0].Text.rfind(cxGetResourceString(&scxMaskInvalidEditValue), 0), 0u)
      << boxes().Calls()[0].Text;
  expectBoxes();
  EXPECT_TRUE(VarToStr(edit->EditValue()).empty()) << "nothing was posted";
  // The refused text was never posted, so the editor is entered again and filled completely from
  // its first position.
  focusAndWait(edit);
  pressKey(VK_HOME);
  typeText("1234");
  EXPECT_EQ(edit->GetDisplayText(), "12-34");
  other->SetFocus();
  pumpUntil([&] { return VarToStr(edit->EditValue()) == "12-34"; });
  EXPECT_EQ(VarToStr(edit->EditValue()), "12-34");
  EXPECT_EQ(edit->GetDisplayText(), "12-34");
  // A value set from outside shows without blanks while unfocused and with them focused.
  edit->SetEditValue(Variant(std::string("9")));
  pumpFor(20);
  // The single digit fills position 0, and the rest of the mask is shown around it as spaces and
  // the hyphen.
  EXPECT_EQ(edit->GetDisplayText(), "9 -  ");
  focusAndWait(edit);
  EXPECT_EQ(edit->GetDisplayText(), "9_-__");
  pressKey(VK_ESCAPE);
  pumpFor(20);
}

TEST_F(MaskEditTest, SwitchingBetweenStandardAndExpressionKindsClearsTheMask) {
  TForm* form = newForm();
  TcxMaskEdit* edit = newEdit(form, "00-00");
  // The form is never shown here: the change of kind works on the settings and the editor's mode
  // without a focused window.
  edit->Properties()->SetMaskKind(emkRegExpr);
  EXPECT_EQ(edit->Properties()->GetEditMask(), "") << "a fixed-position mask means nothing as an expression";
  EXPECT_FALSE(edit->IsMasked());
  edit->Properties()->SetEditMask("[0-9]+");
  edit->Properties()->SetMaskKind(emkRegExprEx);
  EXPECT_EQ(edit->Properties()->GetEditMask(), "[0-9]+") << "both expression kinds read the same mask";
  // The mode belongs to the editor and not to its properties, so this shows that the new kind has
  // reached the editor too.
  EXPECT_EQ(edit->Mode()->ModeKind(), emkRegExprEx);
}
