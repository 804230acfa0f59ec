// A one-line edit and the characters the program's code page lacks: typed (as an input method
// or a keyboard layout hands them to the window) or pasted, they stay in the box as the user
// sees them, and the edit's text carries them in the program's 8-bit form, which gives them back.
#include <cstring>
#include <string>

#include "GuiTestHelpers.h"
#include "GuiTestSupport.h"
#include "TestFramework.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/native/JetText.h"

using namespace guitest;

namespace {

void putOnClipboard(const std::u16string& Text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (Text.size() + 1) * sizeof(char16_t));
  std::memcpy(GlobalLock(memory), Text.c_str(), (Text.size() + 1) * sizeof(char16_t));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

}  // namespace

class EditWideTextTest : public GuiTest {};

// Typed or pasted, "ř" and an emoji are in the box as themselves, beside the code page's own
// letters; the text reads them as the program's escapes (what the database layer and the settings
// file turn back into the characters), and that text set anew shows the same characters.
TEST_F(EditWideTextTest, ACharacterTheCodePageLacksStaysInTheBoxAndInItsText) {
  const std::string program = native::text::utf8ToCp1252("tabela \xC5\x99\xF0\x9F\x98\x80 s\xC3\xA3o");
  ASSERT_NE(program.find('\x81'), std::string::npos) << "the program's form escapes them";
  struct Case {
    const char* What;
    void (*Give)();
  };
  const Case cases[] = {
      {"typed", [] { typeCharacters(u"tabela \u0159\U0001F600 s\u00E3o"); }},
      {"pasted",
       [] {
         putOnClipboard(u"tabela \u0159\U0001F600 s\u00E3o");
         pressWith({VK_CONTROL}, 'V');
         pumpUntilInputTaken();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TForm* form = own(newForm());
    TEdit* edit = New<TEdit>(form);
    edit->SetParent(form);
    edit->SetWidth(300);
    showAndActivate(form);
    edit->SetFocus();
    c.Give();
    EXPECT_EQ(editTextWide(edit->Handle()), u"tabela \u0159\U0001F600 s\u00E3o") << "the box shows what the user gave";
    EXPECT_EQ(edit->Text(), program);
    EXPECT_EQ(static_cast<size_t>(GetWindowTextLengthA(edit->Handle())), program.size());

    edit->SetText("");
    edit->SetText(program);
    EXPECT_EQ(editTextWide(edit->Handle()), u"tabela \u0159\U0001F600 s\u00E3o") << "the text set shows the characters";
    EXPECT_EQ(edit->Text(), program);
  }
}

// The code page's own letters typed keep reaching the box and its handlers as before: a key
// handler sees "ã" as its 8-bit letter and may turn it into another.
TEST_F(EditWideTextTest, ALetterOfTheCodePageTypedIsHandledAsItsOwnByte) {
  TForm* form = own(newForm());
  TEdit* edit = New<TEdit>(form);
  edit->SetParent(form);
  showAndActivate(form);
  edit->SetFocus();
  typeCharacters(u"s\u00E3o");
  EXPECT_EQ(edit->Text(), "são");
  EXPECT_EQ(editTextWide(edit->Handle()), u"s\u00E3o");
}
