// The memo editor: the value kept equal to the lines, line breaks of inserted text, Enter
// and Ctrl+A under real keys, the single-line display text, word wrap, the own scroll bars
// over the native ones under a real mouse, the user's paste within MaxLength and a long text
// added inside an update.
#include <chrono>
#include <string>
#include <vector>

#include "cx/editors/cxMemo.h"
#include "cx/foundation/cxContainer.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Scoped.h"

using namespace guitest;

namespace {

// Collects the names of the memo's notifications in the order they arrive, so a test can check
// both that one came and that no other did.
class MemoLog : public TObject {
public:
  std::vector<std::string> Events;
  void Change(TObject*) { Events.push_back("change"); }
  void EditValueChanged(TObject*) { Events.push_back("value"); }
};

// Fixture for the memo tests. Lines, value and text are read through the memo, while the native
// edit window inside it is asked directly where wrapping, scrolling or raw insertion matters.
class MemoTest : public GuiTest {
protected:
  TForm* newForm(Integer W = 420, Integer H = 260) {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, W, H);
    form->SetColor(clBtnFace);
    return form;
  }
  TcxMemo* newMemo(TForm* Form, Integer X, Integer Y, Integer W = 200, Integer H = 120) {
    auto* memo = New<TcxMemo>(Form);
    memo->SetParent(Form);
    memo->SetBounds(X, Y, W, H);
    return memo;
  }
  // Gives the focus somewhere to go, so that a test can leave the memo. The edit sits in the lower
  // right corner, its left edge 70 and its top 30 pixels from the client area's edges.
  TEdit* focusHolder(TForm* Form) {
    TEdit* edit = New<TEdit>(Form);
    edit->SetParent(Form);
    edit->SetBounds(Form->ClientWidth() - 70, Form->ClientHeight() - 30, 60, 22);
    return edit;
  }
  // Waits for the inner window, which is the one that receives keys. A failed ASSERT ends only
  // this helper, and the calling test goes on.
  void focusAndWait(TcxMemo* Memo) {
    Memo->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == Memo->InnerEdit()->WindowHandle(); }));
  }
  // Counts lines as the native control displays them: a wrapped line counts several times, and so
  // does the empty line after a final break. It can therefore differ from Lines()->Count().
  Integer nativeLineCount(TcxMemo* Memo) {
    return static_cast<Integer>(SendMessageA(Memo->InnerEdit()->WindowHandle(), EM_GETLINECOUNT, 0, 0));
  }
};

}  // namespace

TEST_F(MemoTest, AddedLinesBecomeTheValueWithoutChangeEvents) {
  TForm* form = newForm();
  auto* memo = newMemo(form, 10, 10);
  MemoLog log;
  memo->Properties()->SetOnChange(TNotifyEvent(&log, &MemoLog::Change));
  memo->Properties()->SetOnEditValueChanged(TNotifyEvent(&log, &MemoLog::EditValueChanged));
  showAndActivate(form);
  // Lines added by the program go into the value at once and without either notification. Each one
  // carries its own break, so the value ends with "\r\n" after the last line too.
  memo->Lines()->Add("select * from casas");
  memo->Lines()->Add("where (1=1) and região = 'Sul'");
  EXPECT_EQ(VarToStr(memo->EditValue()), "select * from casas\r\nwhere (1=1) and região = 'Sul'\r\n");
  EXPECT_EQ(memo->Text(), "select * from casas\r\nwhere (1=1) and região = 'Sul'\r\n");
  EXPECT_TRUE(log.Events.empty());
  memo->Lines()->Clear();
  EXPECT_EQ(VarToStr(memo->EditValue()), "");
  EXPECT_EQ(memo->Lines()->Count(), 0);
}

TEST_F(MemoTest, FiftyThousandLinesAddedInsideAnUpdateTakeUnderASecondOfWorkAndReachTheValue) {
  // As the main window's strata memo: on a page that is not shown while a run writes it.
  TForm* form = newForm();
  auto* page = New<TPanel>(form);
  page->SetParent(form);
  page->SetBounds(0, 0, 300, 200);
  auto* memo = New<TcxMemo>(form);
  memo->SetParent(page);
  memo->SetBounds(10, 10, 250, 150);
  memo->Properties()->SetScrollBars(ssBoth);
  showAndActivate(form);
  // Hidden only after the form has been shown, so the lines are added to a memo that has already
  // been on screen.
  page->SetVisible(false);
  auto line = [](int i) { return "Select * from casas where (1=1)  and quartos = " + std::to_string(i); };
  // The thread's own processor time, which other programs on a loaded machine do not stretch
  // as they stretch the clock: handing each line to the edit control as it comes takes many
  // seconds of it, keeping the lines until the update ends a small fraction of one.
  auto threadSeconds = [] {
    // Kernel and user time are added up, since work done inside the edit control may fall under
    // either. FILETIME counts in units of 100 nanoseconds, so dividing by 1e7 gives seconds.
    FILETIME created, ended, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    auto ticks = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return double(ticks(kernel) + ticks(user)) / 1e7;
  };
  const double start = threadSeconds();
  {
    // The lock ends with this block, before the time is read again, so the work done when the
    // update closes is measured along with the adding.
    UpdateLock lock(memo->Lines());
    for (int i = 0; i < 50000; ++i) memo->Lines()->Add(line(i));
  }
  const double seconds = threadSeconds() - start;
  std::printf("50000 lines inside an update: %.3f s of processor time\n", seconds);
  EXPECT_LT(seconds, 1.0);
  EXPECT_EQ(memo->Lines()->Count(), 50000);
  // The value is the whole text once asked, also before the page is shown.
  const std::string value = VarToStr(memo->EditValue());
  EXPECT_EQ(value.size(), memo->Lines()->Text().size());
  // Seven characters are the five digits of the last number and its line break, which shows that
  // the end of the text arrived.
  EXPECT_EQ(value.substr(value.size() - 7), "49999\r\n");
  // Showing the page again shows the same lines.
  page->SetVisible(true);
  pumpFor(20);
  EXPECT_EQ(memo->Lines()->Strings(49999), line(49999));
  EXPECT_EQ(memo->Lines()->Strings(0), line(0));
}

TEST_F(MemoTest, AReversedLineBreakMakesTwoLinesAndCrLfOne) {
  TForm* form = newForm();
  auto* memo = newMemo(form, 10, 10);
  showAndActivate(form);
  HWND wnd = memo->InnerEdit()->WindowHandle();
  // Sent straight to the native window, so the text arrives as an insertion into the control and
  // not through Lines(). The break leaves one empty line; what follows a final break is not
  // counted as another.
  SendMessageA(wnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\r\n"));
  EXPECT_EQ(memo->Lines()->Count(), 1);
  EXPECT_EQ(memo->Lines()->Strings(0), "");
  memo->Lines()->Clear();
  // In this order the two characters do not form a pair, so each one breaks a line by itself and
  // two empty lines result.
  SendMessageA(wnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("\n\r"));
  ASSERT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Text(), "\r\n\r\n");
  memo->Lines()->Clear();
  // The \n ends "a", the \r ends an empty line, the \r\n pair ends "b", and "c" is the fourth line
  // without any break after it.
  SendMessageA(wnd, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("a\n\rb\r\nc"));
  ASSERT_EQ(memo->Lines()->Count(), 4);
  EXPECT_EQ(memo->Lines()->Strings(0), "a");
  EXPECT_EQ(memo->Lines()->Strings(1), "");
  EXPECT_EQ(memo->Lines()->Strings(2), "b");
  EXPECT_EQ(memo->Lines()->Strings(3), "c");
  EXPECT_EQ(VarToStr(memo->EditValue()), memo->Lines()->Text());
}

TEST_F(MemoTest, EnterBreaksTheLineCtrlASelectsAllAndTheTypedTextIsPostedOnExit) {
  TForm* form = newForm();
  auto* memo = newMemo(form, 10, 10);
  TEdit* other = focusHolder(form);
  MemoLog log;
  memo->Properties()->SetOnEditValueChanged(TNotifyEvent(&log, &MemoLog::EditValueChanged));
  showAndActivate(form);
  focusAndWait(memo);
  typeText("and");
  pressKey(VK_RETURN);
  typeText("x");
  // The memo's text closes the last line with a break even though none was typed after the x. The
  // inner control does not hold that break, as the check after leaving shows.
  EXPECT_EQ(memo->Text(), "and\r\nx\r\n");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  pressWith({VK_CONTROL}, 'A');
  pumpFor(20);
  EXPECT_EQ(memo->GetSelectionStart(), 0);
  // Six is what the inner control holds: three letters, two characters for the break and the x.
  EXPECT_EQ(memo->GetSelectionLength(), 6);
  other->SetFocus();
  pumpFor(30);
  EXPECT_EQ(VarToStr(memo->EditValue()), "and\r\nx\r\n");
  EXPECT_EQ(memo->InnerMemo()->Text(), "and\r\nx") << "leaving the editor adds no line break to what it shows";
  EXPECT_EQ(memo->Lines()->Count(), 2);
  // Leaving the memo has posted the whole edit as one value change; the five keys did not each
  // cause one.
  EXPECT_EQ(log.Events, std::vector<std::string>{"value"});
}

TEST_F(MemoTest, TheSingleLineDisplayTextIsTheFirstLineOfAtMost250Characters) {
  auto properties = TObjectPtr<TcxMemoProperties>(New<TcxMemoProperties>(nullptr));
  struct Case {
    std::string Value;
    std::string Shown;
  };
  // Longer than the limit, so the shown text is cut at 250 characters, both when the value is a
  // single line and when a break follows. A lone "\n" ends the first line just as "\r\n" does.
  const std::string long300(300, 'x');
  const std::vector<Case> cases = {
      {"primeira\r\nsegunda", "primeira"},
      {"só\numa", "só"},
      {long300, std::string(250, 'x')},
      {long300 + "\r\nfim", std::string(250, 'x')},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string shown;
    properties->GetDisplayText(Variant(c.Value), shown);
    EXPECT_EQ(shown, c.Shown) << c.Value.substr(0, 20);
    // With true as the second argument the same call returns the value whole, with its breaks and
    // beyond 250 characters.
    properties->GetDisplayText(Variant(c.Value), true, shown);
    EXPECT_EQ(shown, c.Value);
  }
}

TEST_F(MemoTest, WordWrapFollowsTheHorizontalScrollBar) {
  TForm* form = newForm();
  auto* wrapped = newMemo(form, 10, 10, 150, 100);
  auto* scrolled = newMemo(form, 200, 10, 150, 100);
  wrapped->Properties()->SetScrollBars(ssVertical);
  scrolled->Properties()->SetScrollBars(ssBoth);
  scrolled->Properties()->SetWordWrap(false);
  const std::string longLine = "uma linha longa o bastante para quebrar em mais de uma linha visível";
  showAndActivate(form);
  // Added once the form is shown, so the native control already has its width and the line counts
  // reflect real wrapping.
  wrapped->Lines()->Add(longLine);
  scrolled->Lines()->Add(longLine);
  EXPECT_GT(nativeLineCount(wrapped), 1);
  EXPECT_EQ(nativeLineCount(scrolled), 2) << "one line and the empty one after its break";
  EXPECT_EQ(VarToStr(wrapped->EditValue()), longLine + "\r\n") << "wrapping does not change the value";
}

TEST_F(MemoTest, OwnScrollBarsCoverTheNativeOnesAndScrollTheTextUnderTheMouse) {
  TForm* form = newForm();
  auto* memo = newMemo(form, 10, 10, 220, 150);
  memo->Properties()->SetScrollBars(ssBoth);
  memo->Properties()->SetWordWrap(false);
  showAndActivate(form);
  {
    UpdateLock lock(memo->Lines());
    // Sixty rows overflow the height and the sixty dashes overflow the width, so both scroll bars
    // are needed.
    for (int i = 0; i < 60; ++i) memo->Lines()->Add("linha " + std::to_string(i) + std::string(60, '-'));
  }
  pumpFor(50);
  HWND inner = memo->InnerEdit()->WindowHandle();
  SendMessageA(inner, EM_SETSEL, 0, 0);
  SendMessageA(inner, EM_SCROLLCARET, 0, 0);
  pumpFor(50);
  TcxControlScrollBar* vbar = memo->VScrollBar();
  TcxControlScrollBar* hbar = memo->HScrollBar();
  ASSERT_TRUE(vbar && hbar);
  ASSERT_TRUE(vbar->Visible());
  ASSERT_TRUE(hbar->Visible());
  SCROLLBARINFO native{};
  ASSERT_TRUE(cxGetScrollBarInfo(inner, OBJID_VSCROLL, native));
  TRect nativeRect = native.rcScrollBar;
  // The native bar's rectangle comes in screen coordinates, while BoundsRect is relative to the
  // memo. Passing 2 converts both corners of the rectangle in one call.
  MapWindowPoints(nullptr, memo->WindowHandle(), reinterpret_cast<POINT*>(&nativeRect), 2);
  const TRect own = vbar->BoundsRect();
  EXPECT_TRUE(EqualRect(&own, &nativeRect)) << own.left << "," << own.top << " " << own.right << "," << own.bottom
                                            << " vs " << nativeRect.left << "," << nativeRect.top << " "
                                            << nativeRect.right << "," << nativeRect.bottom;
  EXPECT_EQ(SendMessageA(inner, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // A click on the own bar's lower arrow scrolls the text by one line.
  clickAt(vbar, TPoint{own.right - own.left - 2 - (own.right - own.left) / 2, own.bottom - own.top - 4});
  pumpFor(50);
  EXPECT_EQ(SendMessageA(inner, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  // Ctrl+End in the text moves the own bar's thumb with the native one.
  focusAndWait(memo);
  pressWith({VK_CONTROL}, VK_END);
  pumpFor(60);
  EXPECT_EQ(vbar->Position(), GetScrollPos(inner, SB_VERT));
  // Without this the comparison above would also pass if both positions had stayed at the top.
  EXPECT_GT(vbar->Position(), 30);
  TBitmap shot;
  captureClient(memo, shot);
  savePng(shot, "memo_scroll_bars");
}

TEST_F(MemoTest, AUserPasteStopsAtMaxLengthAndAProgramInsertDoesNot) {
  TForm* form = newForm();
  auto* memo = newMemo(form, 10, 10);
  memo->Properties()->SetMaxLength(10);
  showAndActivate(form);
  focusAndWait(memo);
  // The limit of ten is used up by the 4 letters of the first line, 2 for the break, and "fim"
  // with its space. The break at the end of Text() is not part of what was pasted and does not
  // count.
  Clipboard()->SetAsText("ação\r\nfim e mais");
  pressWith({VK_CONTROL}, 'V');
  pumpFor(20);
  EXPECT_EQ(memo->Text(), "ação\r\nfim \r\n") << "ten characters, the line break counting two";
  pressWith({VK_CONTROL}, 'V');
  pumpFor(20);
  EXPECT_EQ(memo->Text(), "ação\r\nfim \r\n") << "no room left";
  // A full memo still accepts deletion: the two keys remove the space and the m, which also shows
  // that the caret stood at the end of the pasted part.
  pressKey(VK_BACK);
  pressKey(VK_BACK);
  pumpFor(20);
  EXPECT_EQ(memo->Text(), "ação\r\nfi\r\n");
}

TEST_F(MemoTest, MemosInEveryLookAndFeelKind) {
  TForm* form = newForm(700, 170);
  const TcxLookAndFeelKind kinds[] = {lfFlat, lfStandard, lfUltraFlat};
  std::vector<TcxMemo*> memos;
  for (int i = 0; i < 3; ++i) {
    // The memos stand 230 apart and are 220 wide, at 10, 240 and 470, so all three fit side by
    // side in the 700 wide form.
    auto* memo = newMemo(form, 10 + i * 230, 10, 220, 140);
    memo->Style()->LookAndFeel()->SetKind(kinds[i]);
    memo->Properties()->SetScrollBars(i == 1 ? ssVertical : ssBoth);
    // The lines go in before the form is shown, so they must survive until then and the vertical
    // bar must be there from the first picture on.
    for (int l = 0; l < 12; ++l) memo->Lines()->Add("Linha " + std::to_string(l) + ": condição e região");
    memos.push_back(memo);
  }
  showAndActivate(form);
  pumpFor(80);
  TBitmap shot;
  captureClient(form, shot);
  savePng(shot, "memos_look_and_feel");
  for (TcxMemo* memo : memos) {
    EXPECT_TRUE(memo->VScrollBar()->Visible()) << "twelve lines overflow the memo";
    EXPECT_EQ(memo->Lines()->Count(), 12);
  }
}

// A memo keeps the size it is given, also once shown: filling a panel (aligned to its client
// area) it follows the panel as the user enlarges the window by its frame, and one placed by
// its bounds keeps them when its text changes, instead of shrinking to its text's height.
TEST_F(MemoTest, AShownMemoKeepsTheSizeItIsGivenWhenTheWindowIsEnlarged) {
  TForm* form = newForm(320, 240);
  auto* page = New<TPanel>(form);
  page->SetParent(form);
  page->SetAlign(alClient);
  page->SetBevelOuter(bvNone);
  auto* filling = New<TcxMemo>(form);
  filling->SetParent(page);
  filling->SetAlign(alClient);
  auto* placed = newMemo(form, 10, 10, 120, 90);
  placed->SetParent(page);
  placed->SetAlign(alNone);
  placed->SetBounds(10, 10, 120, 90);
  // Both memos share the panel and the other one fills it, so the placed memo has to be in front
  // to be seen.
  placed->BringToFront();
  showAndActivate(form);
  focusAndWait(placed);
  // Typing changes the text, which is the moment at which an editor that sizes itself would adjust
  // its height.
  typeText("x");
  pumpUntilIdle();
  EXPECT_FALSE(filling->AutoSize());
  RECT frame;
  GetWindowRect(form->Handle(), &frame);
  // Grabs the frame 2 pixels inside its lower right corner and moves it by 60 and 40, so the 320 x
  // 240 form has to become 380 x 280.
  dragWithOwnInput(TPoint{frame.right - 2, frame.bottom - 2}, TPoint{frame.right + 58, frame.bottom + 38});
  ASSERT_TRUE(pumpUntil([&] { return form->Width() == 380 && form->Height() == 280; }))
      << form->Width() << " x " << form->Height();
  pumpUntilIdle();
  EXPECT_EQ(filling->Width(), page->ClientWidth());
  EXPECT_EQ(filling->Height(), page->ClientHeight()) << "the memo fills its panel";
  EXPECT_EQ(placed->Width(), 120);
  EXPECT_EQ(placed->Height(), 90) << "the placed memo keeps its bounds";
}
