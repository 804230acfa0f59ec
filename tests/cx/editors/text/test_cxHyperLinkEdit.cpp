// The hyperlink editor on real windows: the shell call made by the start key, a double
// click or a single click (checked through the replaceable shell call, so no browser
// starts), the texts that are refused or not opened, OnStartClick, the hand cursor, and the
// link colour and underline by pixels.
#include <memory>
#include <string>
#include <vector>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "tests/cx/editors/EditButtonTestSupport.h"
#include "TestFramework.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "cx/editors/text/cxHyperLinkEdit.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

using namespace guitest;

namespace {

// The fixture swaps the editor's shell call for a recorder, so opening a link becomes an entry in
// a global list instead of a started program. A typical test gives the editor a text, focuses it,
// presses the start key or clicks, pumps messages and then checks the recorded calls and any
// message box. The answer returned to the editor is a global too, which lets a test play a failing
// shell. Both globals outlive a single test, so they are reset before each one, and the former
// shell call is put back afterwards.
struct ShellCall {
  HWND Owner;
  std::string Verb;
  std::string File;
  bool HasParameters;
  bool HasDirectory;
  INT Show;
};

std::vector<ShellCall> shellCalls;
// ShellExecute reports success with a value above 32, so the default of 42 means the link was
// opened.
INT_PTR shellAnswer = 42;

HINSTANCE recordShell(HWND AOwner, const char* AVerb, const char* AFile, const char* AParameters,
                      const char* ADirectory, INT AShow) {
  // A std::string cannot be built from a null pointer, so null texts are stored as "". For the
  // parameters and the directory only their presence is kept, since the tests ask just whether
  // they were passed.
  shellCalls.push_back({AOwner, AVerb ? AVerb : "", AFile ? AFile : "", AParameters != nullptr,
                        ADirectory != nullptr, AShow});
  return reinterpret_cast<HINSTANCE>(shellAnswer);
}

class StartLog : public TObject {
public:
  Integer Count = 0;
  TObject* Sender = nullptr;
  void Start(TObject* ASender) {
    ++Count;
    Sender = ASender;
  }
};

class HyperLinkEditTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    shellCalls.clear();
    shellAnswer = 42;
    // The setter returns the function installed before, which is kept so that TearDown can restore
    // it.
    previous_ = setHyperLinkShellOpen(&recordShell);
  }
  void TearDown() override {
    setHyperLinkShellOpen(previous_);
    GuiTest::TearDown();
  }
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, 420, 240);
    form->SetColor(clBtnFace);
    // This plain edit takes the focus from the editors. It stands at the lower right, clear of the
    // editors, which end at x = 230.
    other_ = New<TEdit>(form);
    other_->SetParent(form);
    other_->SetBounds(300, 180, 60, 22);
    return form;
  }
  TcxHyperLinkEdit* newEdit(TForm* Form, Integer Y = 10) {
    auto* edit = New<TcxHyperLinkEdit>(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, Y, 220, 21);
    return edit;
  }
  void focusEdit(TcxHyperLinkEdit* Edit) {
    Edit->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == Edit->InnerEdit()->WindowHandle(); }));
    pumpFor(20);
  }
  // The message of the one box shown since the last call ("" when none).
  std::string takeBox() {
    // Pumping first lets a box that is still pending be recorded. The text is then copied out
    // before expectBoxes() deals with the list.
    pumpUntilIdle();
    std::string text = boxes().Calls().empty() ? std::string() : boxes().Calls()[0].Text;
    EXPECT_LE(boxes().Calls().size(), 1u);
    expectBoxes();
    return text;
  }
  // A point on the text, away from its end.
  static TPoint onText(TcxHyperLinkEdit* Edit) { return TPoint{20, Edit->Height() / 2}; }

  TEdit* other_ = nullptr;

private:
  HyperLinkShellOpen previous_ = nullptr;
};

}  // namespace

TEST_F(HyperLinkEditTest, TheStartKeyOpensTheLinkThroughTheShell) {
  TForm* form = newForm();
  TcxHyperLinkEdit* edit = newEdit(form);
  showAndActivate(form);
  struct Case {
    const char* Text;
    bool Opened;
  };
  const Case cases[] = {
      {"http://example.com/a?b=1", true},
      {"  https://example.org/  ", true},  // executed with its blanks
      {"www.example.com.br", true},
      {"mailto:alguem@example.com", true},
      {"FTP://files.example.com", true},  // the scheme in any case
      {"   ", false},                      // blanks only: nothing happens
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.Text + "'");
    // The fixture clears the list once per test, not once per case, so each round has to start it
    // afresh.
    shellCalls.clear();
    edit->SetEditValue(Variant(std::string(c.Text)));
    focusEdit(edit);
    pressWith({VK_CONTROL}, VK_RETURN);
    pumpUntilIdle();
    // Checked before the cases part, so a blank text must neither open anything nor bring up a
    // message.
    EXPECT_EQ(takeBox(), "");
    if (!c.Opened) {
      EXPECT_TRUE(shellCalls.empty());
      // With no call recorded, the checks below would have no first element to read.
      continue;
    }
    ASSERT_EQ(shellCalls.size(), 1u);
    const ShellCall& call = shellCalls[0];
    // The call is made without an owner window, and further down also without parameters or a
    // directory: the link text is all that reaches the shell besides the verb and the show mode.
    EXPECT_EQ(call.Owner, nullptr);
    EXPECT_EQ(call.Verb, "OPEN");
    EXPECT_EQ(call.File, c.Text);
    EXPECT_FALSE(call.HasParameters);
    EXPECT_FALSE(call.HasDirectory);
    EXPECT_EQ(call.Show, SW_SHOWMAXIMIZED);
    EXPECT_EQ(edit->GetDisplayText(), c.Text) << "the key typed nothing";
  }
}

TEST_F(HyperLinkEditTest, TextsThatAreNoWebOrMailAddressAreRefusedWithAMessage) {
  TForm* form = newForm();
  TcxHyperLinkEdit* edit = newEdit(form);
  showAndActivate(form);
  const char* texts[] = {
      "C:\\Windows\\system32\\calc.exe", "\\\\servidor\\pasta\\programa.exe", "notepad", "file:///etc/passwd",
      "javascript:alert(1)",             "http://",                                 "cmd /c del x",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    edit->SetEditValue(Variant(std::string(text)));
    focusEdit(edit);
    pressWith({VK_CONTROL}, VK_RETURN);
    const std::string box = takeBox();
    // The message has to quote the refused text as it was entered.
    EXPECT_NE(box.find(text), std::string::npos) << box;
    EXPECT_NE(box.find("não é um endereço"), std::string::npos) << box;
    EXPECT_TRUE(shellCalls.empty()) << "the shell never sees it";
  }
}

TEST_F(HyperLinkEditTest, ALinkTheShellCannotOpenIsReported) {
  TForm* form = newForm();
  TcxHyperLinkEdit* edit = newEdit(form);
  showAndActivate(form);
  // SE_ERR_NOASSOC is 31 and so falls into the range of failures. It must be set before the key is
  // pressed, because the recorder returns it from that very call.
  shellAnswer = SE_ERR_NOASSOC;
  edit->SetEditValue(Variant(std::string("http://example.com")));
  focusEdit(edit);
  pressWith({VK_CONTROL}, VK_RETURN);
  // One call is recorded here, unlike for a refused text: the link passed the check and failed
  // only in the shell.
  EXPECT_EQ(shellCalls.size(), 1u);
  const std::string box = takeBox();
  EXPECT_NE(box.find("Não foi possível abrir o link \"http://example.com\""), std::string::npos) << box;
}

TEST_F(HyperLinkEditTest, OnStartClickReplacesTheShellAndStartKeyCanBeChangedOrSwitchedOff) {
  TForm* form = newForm();
  TcxHyperLinkEdit* edit = newEdit(form);
  StartLog log;
  showAndActivate(form);
  // Without a handler this text would be refused with a message. With one, neither the message nor
  // the shell call may happen.
  edit->SetEditValue(Variant(std::string("C:\\programa.exe")));
  edit->Properties()->SetOnStartClick(TNotifyEvent(&log, &StartLog::Start));
  focusEdit(edit);
  pressWith({VK_CONTROL}, VK_RETURN);
  pumpUntilIdle();
  EXPECT_EQ(log.Count, 1);
  EXPECT_EQ(log.Sender, edit);
  EXPECT_TRUE(shellCalls.empty());
  EXPECT_EQ(takeBox(), "") << "the application decides about the text";

  // An empty event removes the handler, so the following keys take the way through the shell
  // again.
  edit->Properties()->SetOnStartClick(TNotifyEvent());
  edit->SetEditValue(Variant(std::string("http://example.com")));
  edit->Properties()->SetStartKey(0);
  pressWith({VK_CONTROL}, VK_RETURN);
  pumpUntilIdle();
  EXPECT_TRUE(shellCalls.empty()) << "no key forms the shortcut 0";
  edit->Properties()->SetStartKey(ShortCut(VK_F2, TShiftState{}));
  pressKey(VK_F2);
  pumpUntilIdle();
  // Exactly one call also proves that the earlier Ctrl+Enter left nothing behind, as the list was
  // not cleared in between.
  EXPECT_EQ(shellCalls.size(), 1u);
}

TEST_F(HyperLinkEditTest, WithoutSingleClickADoubleClickOpensAndAClickOnlyPlacesTheCaret) {
  TForm* form = newForm();
  TcxHyperLinkEdit* edit = newEdit(form);
  showAndActivate(form);
  edit->SetEditValue(Variant(std::string("http://example.com")));
  clickAt(edit, onText(edit));
  pumpUntilIdle();
  EXPECT_TRUE(shellCalls.empty());
  // The click still does its usual work of bringing the focus into the inner edit.
  EXPECT_EQ(GetFocus(), edit->InnerEdit()->WindowHandle());
  doubleClickAt(edit, onText(edit));
  pumpUntilIdle();
  // A double click consists of two presses, yet the link may open only once.
  EXPECT_EQ(shellCalls.size(), 1u);
}

TEST_F(HyperLinkEditTest, WithSingleClickAPlainClickOpensButASelectionDoesNot) {
  TForm* form = newForm();
  TcxHyperLinkEdit* edit = newEdit(form);
  edit->Properties()->SetSingleClick(true);
  // The capabilities are a set of flags, so the one of interest is masked out.
  EXPECT_TRUE((edit->Properties()->GetCapabilities() & esoAlwaysHotTrack) != 0);
  showAndActivate(form);
  edit->SetEditValue(Variant(std::string("http://example.com")));
  // Over the editor the hand shows; off it the cursor comes back.
  moveMouseTo(edit->ClientToScreen(onText(edit)));
  ASSERT_TRUE(pumpUntil([&] { return edit->Cursor() == crHandPoint; }));
  // The inner edit is a window of its own lying over the text, so it needs the same cursor as the
  // editor around it.
  EXPECT_EQ(edit->InnerEdit()->Cursor(), crHandPoint);
  // The point (380, 120) is right of the editor and above the plain edit, so the mouse rests on
  // the bare form.
  moveMouseTo(form->ClientToScreen(TPoint{380, 120}));
  ASSERT_TRUE(pumpUntil([&] { return edit->Cursor() == crDefault; }));
  EXPECT_EQ(edit->InnerEdit()->Cursor(), crDefault);

  clickAt(edit, onText(edit));
  pumpUntilIdle();
  EXPECT_EQ(shellCalls.size(), 1u);
  // The plain click has already recorded a call. Clearing it lets the drag be judged alone.
  shellCalls.clear();
  pressAndDrag(edit, TPoint{8, edit->Height() / 2}, TPoint{90, edit->Height() / 2});
  releaseMouse();
  pumpUntilIdle();
  EXPECT_GT(edit->GetSelectionLength(), 0);
  EXPECT_TRUE(shellCalls.empty()) << "a click that ends a selection opens nothing";
}

TEST_F(HyperLinkEditTest, TheLinkIsDrawnUnderlinedInTheLinkColour) {
  TForm* form = newForm();
  TcxHyperLinkEdit* left = newEdit(form, 10);
  TcxHyperLinkEdit* right = newEdit(form, 50);
  // Right-aligned and unfocused, the text is painted by the editor itself.
  right->Properties()->SetHorzAlignment(taRightJustify);
  for (TcxHyperLinkEdit* edit : {left, right}) {
    edit->Properties()->SetLinkColor(clRed);
    edit->SetEditValue(Variant(std::string("http://example.com")));
  }
  showAndActivate(form);
  other_->SetFocus();
  pumpUntilIdle();
  // The captured pixels hold red in the lowest byte, so pure red reads as 0x0000FF.
  const uint32_t red = 0x0000FF;
  // The longest run of link-coloured pixels on one row: the underline is longer than any
  // stroke of a letter.
  auto longestRun = [&](TcxHyperLinkEdit* AEdit, const char* AShot) {
    TBitmap shot;
    captureClient(AEdit, shot);
    savePng(shot, AShot);
    Integer best = 0;
    for (Integer y = 0; y < shot.Height(); ++y) {
      Integer run = 0;
      for (Integer x = 0; x < shot.Width(); ++x) {
        // A pixel of another colour sets the run back to 0. A row with three red pixels, a gap and
        // two more counts 1, 2, 3, 0, 1, 2 and leaves 3 as the best.
        run = pixelAt(shot, x, y) == red ? run + 1 : 0;
        best = std::max(best, run);
      }
    }
    return best;
  };
  EXPECT_GT(longestRun(left, "cx-hyperlink-unfocused"), 60);
  EXPECT_GT(longestRun(right, "cx-hyperlink-right-unfocused"), 60);
  focusEdit(left);
  EXPECT_GT(longestRun(left, "cx-hyperlink-focused"), 60);
  TBitmap screen;
  // The picture of the whole form is only saved for viewing; no check depends on it.
  captureWindow(form->Handle(), screen);
  savePng(screen, "cx-hyperlink-form");
}

TEST_F(HyperLinkEditTest, ASelectedCellNotBeingEditedKeepsTheSelectionTextColour) {
  struct Case {
    bool Inplace, Selected, Focused;
    bool LinkColour;
  };
  // Only the last case loses the link colour: in place, selected and not focused. The second case
  // is selected and unfocused too, but it is no in-place editor and so keeps the link colour.
  const Case cases[] = {
      {false, false, false, true}, {false, true, false, true}, {true, false, false, true},
      {true, true, true, true},    {true, true, false, false},
  };
  TBitmap bitmap;
  TcxCanvas canvas(bitmap.Canvas());
  for (const Case& c : cases) {
    // The three flags are traced as digits, so a failure in the last case shows up as "110".
    SCOPED_TRACE(std::to_string(c.Inplace) + std::to_string(c.Selected) + std::to_string(c.Focused));
    TcxHyperLinkEditViewInfo info;
    info.LinkColor = clRed;
    info.IsInplace = c.Inplace;
    info.IsSelected = c.Selected;
    info.Focused = c.Focused;
    // All cases share one canvas, and preparing the font changes it. Without this reset the
    // underline and the red of one case would still be there in the next and hide a wrong result.
    canvas.Font()->SetColor(clHighlightText);
    canvas.Font()->SetStyle(TFontStyles{});
    info.PrepareCanvasFont(&canvas);
    EXPECT_TRUE(canvas.Font()->Style().Contains(fsUnderline));
    EXPECT_EQ(canvas.Font()->Color(), c.LinkColour ? clRed : clHighlightText);
  }
}

TEST_F(HyperLinkEditTest, TheRepositoryItemHoldsHyperLinkProperties) {
  auto* item = New<TcxEditRepositoryHyperLinkItem>(nullptr);
  // The item was created without an owner, so the smart pointer has to free it.
  std::unique_ptr<TcxEditRepositoryHyperLinkItem> owner(item);
  EXPECT_EQ(item->Properties()->ClassType(), TcxHyperLinkEditProperties::StaticClass());
  EXPECT_FALSE(item->Properties()->AutoSelect());
  auto* source = New<TcxHyperLinkEditProperties>(nullptr);
  std::unique_ptr<TcxHyperLinkEditProperties> sourceOwner(source);
  source->SetLinkColor(clGreen);
  source->SetSingleClick(true);
  source->SetStartKey(ShortCut(VK_F3, TShiftState{}));
  item->SetProperties(source);
  EXPECT_EQ(item->Properties()->LinkColor(), clGreen);
  EXPECT_TRUE(item->Properties()->SingleClick());
  EXPECT_EQ(item->Properties()->StartKey(), ShortCut(VK_F3, TShiftState{}));
  // Finding the class by its name shows that it is registered, which reading a stored form relies
  // on.
  EXPECT_EQ(GetClass("TcxEditRepositoryHyperLinkItem"), TcxEditRepositoryHyperLinkItem::StaticClass());
}
