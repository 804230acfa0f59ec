// A memo that keeps its lines and draws them itself: its lines list and the edit control's
// messages answer as a memo over the edit control does, and a user reads, scrolls, selects,
// copies and edits its text with real keys, the wheel, the bars and the mouse.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlsTestTypes.h"
#include "GuiTestHelpers.h"
#include "GuiTestSupport.h"
#include "TestFramework.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Scoped.h"

using namespace guitest;

namespace {

class TMemoLog : public TEventLog {
  RTL_DECLARE_CLASS(TMemoLog, TEventLog)
public:
  void Change(TObject* Sender) { Events.push_back("Change " + nameOf(Sender)); }
};

TMemo* newMemo(TForm* Form, bool OwnLines, Integer Left = 10) {
  TMemo* memo = New<TMemo>(Form);
  memo->SetParent(Form);
  memo->SetBounds(Left, 10, 300, 200);
  memo->SetWordWrap(false);
  memo->SetScrollBars(ssBoth);
  memo->SetDrawsOwnLines(OwnLines);
  return memo;
}

// Lines "linha 0" ... "linha Count-1", each followed by a line break, added as a log adds them.
std::string fillLines(TMemo* Memo, int Count) {
  std::string text;
  UpdateLock lock(Memo->Lines());
  for (int i = 0; i < Count; ++i) {
    Memo->Lines()->Add("linha " + std::to_string(i));
    text += "linha " + std::to_string(i) + "\r\n";
  }
  return text;
}

LRESULT send(TMemo* Memo, UINT Msg, WPARAM W = 0, LPARAM L = 0) { return SendMessageA(Memo->Handle(), Msg, W, L); }

Integer topLine(TMemo* Memo) { return static_cast<Integer>(send(Memo, EM_GETFIRSTVISIBLELINE)); }

// Everything a caller of the memo reads, in one text, so that two memos compare at once.
std::string observed(TMemo* Memo) {
  std::string s = "text [" + Memo->Text() + "] lines";
  for (const std::string& line : linesOf(Memo->Lines())) s += " [" + line + "]";
  s += " sel " + std::to_string(Memo->SelStart()) + "+" + std::to_string(Memo->SelLength());
  s += " caret " + std::to_string(Memo->CaretPos().x) + "," + std::to_string(Memo->CaretPos().y);
  s += " modified " + std::to_string(Memo->Modified());
  const auto count = static_cast<Integer>(send(Memo, EM_GETLINECOUNT));
  s += " count " + std::to_string(count) + " starts";
  for (Integer line = 0; line <= count; ++line) s += " " + std::to_string(send(Memo, EM_LINEINDEX, line));
  s += " line/length of each position";
  for (size_t pos = 0; pos <= Memo->Text().size(); ++pos)
    s += " " + std::to_string(send(Memo, EM_LINEFROMCHAR, pos)) + "/" + std::to_string(send(Memo, EM_LINELENGTH, pos));
  for (Integer line = 0; line < count; ++line) {
    char buffer[64] = {};
    *reinterpret_cast<WORD*>(buffer) = sizeof buffer;
    const auto got = static_cast<size_t>(send(Memo, EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer)));
    s += " <" + std::string(buffer, got) + ">";
  }
  return s;
}

}  // namespace

RTL_IMPLEMENT_CLASS(TMemoLog)

class MemoTextViewTest : public GuiTest {};

// The same edits, through the lines list, the memo's properties and the edit control's messages,
// on a memo over the edit control and on one drawing its own lines: every reading the same, and
// the same changes told.
TEST_F(MemoTextViewTest, OwnLinesMemoAnswersAsTheEditControlDoes) {
  TForm* form = own(newForm(700, 300));
  TObjectPtr<TMemoLog> log(new TMemoLog());
  TMemo* edit = newMemo(form, false, 10);
  TMemo* own = newMemo(form, true, 350);
  form->Show();
  ASSERT_TRUE(pumpUntil([&] { return IsWindowVisible(form->Handle()) && pumpUntilIdle(); }));
  struct Step {
    const char* what;
    std::function<void(TMemo*)> run;
  };
  const std::vector<Step> steps = {
      {"text set", [](TMemo* m) { m->SetText("a\r\nb"); }},
      {"a line added after a last line without a break", [](TMemo* m) { m->Lines()->Add("c"); }},
      {"an empty line added", [](TMemo* m) { m->Lines()->Add(""); }},
      {"a line added after a final break", [](TMemo* m) { m->Lines()->Add("d"); }},
      {"a line inserted", [](TMemo* m) { m->Lines()->Insert(1, "no meio"); }},
      {"the first line deleted", [](TMemo* m) { m->Lines()->Delete(0); }},
      {"a line replaced", [](TMemo* m) { m->Lines()->SetStrings(2, "última"); }},
      {"a line holding a break added", [](TMemo* m) { m->Lines()->Add("dois\r\nem uma"); }},
      {"lines added in an update",
       [](TMemo* m) {
         UpdateLock lock(m->Lines());
         for (const char* s : {"e", "", "f"}) m->Lines()->Add(s);
         m->Lines()->Insert(0, "topo");
       }},
      {"a selection made",
       [](TMemo* m) {
         m->SetSelStart(3);
         m->SetSelLength(9);
       }},
      {"the selection replaced across a break", [](TMemo* m) { m->SetSelText("X\r\nY"); }},
      {"a selection set by message", [](TMemo* m) { send(m, EM_SETSEL, 2, 6); }},
      {"the selection cleared", [](TMemo* m) { send(m, WM_CLEAR); }},
      {"everything selected", [](TMemo* m) { m->SelectAll(); }},
      {"the modified mark cleared", [](TMemo* m) { m->SetModified(false); }},
      {"the last line deleted", [](TMemo* m) { m->Lines()->Delete(m->Lines()->Count() - 1); }},
      {"the list's text set", [](TMemo* m) { m->Lines()->SetText("um\ndois\r\ntrês"); }},
      {"the caret placed", [](TMemo* m) { m->SetCaretPos(TPoint{2, 1}); }},
      {"the list cleared", [](TMemo* m) { m->Lines()->Clear(); }},
      {"a line added to an empty memo", [](TMemo* m) { m->Lines()->Add("só"); }},
  };
  for (const Step& step : steps) {
    // Whether a change was told: the edit control tells a change of an update once for each
    // piece it gets, so the counts may differ.
    bool told[2] = {};
    for (int i = 0; i < 2; ++i) {
      TMemo* memo = i == 0 ? edit : own;
      log->Events.clear();
      memo->SetOnChange(TNotifyEvent(log.get(), &TMemoLog::Change));
      step.run(memo);
      memo->SetOnChange(TNotifyEvent());
      told[i] = !log->Events.empty();
    }
    EXPECT_EQ(observed(own), observed(edit)) << "after " << step.what;
    EXPECT_EQ(told[1], told[0]) << "a change told after " << step.what;
  }
  EXPECT_EQ(own->Text(), "só\r\n");
}

// A long text: Ctrl+End and Ctrl+Home bring its last and first lines into view, Page Down and
// Page Up move the caret a page, and a selection made with Shift and the keys, or Ctrl+A, copies the text
// as written.
TEST_F(MemoTextViewTest, KeysReachBothEndsOfALongTextAndCopyWhatTheySelect) {
  TForm* form = own(newForm(400, 300));
  TMemo* memo = newMemo(form, true);
  const std::string text = fillLines(memo, 100000);
  showAndActivate(form);
  memo->SetFocus();
  pumpUntil([&] { return memo->Focused(); });
  // The lines appended leave the caret after the last, in view.
  const Integer count = memo->Lines()->Count();
  ASSERT_EQ(count, 100000);

  pressWith({VK_CONTROL}, VK_HOME);
  EXPECT_EQ(topLine(memo), 0);
  EXPECT_EQ(memo->CaretPos().y, 0);
  RECT dirty;
  pumpUntil([&] { return !GetUpdateRect(memo->Handle(), &dirty, FALSE); });
  TBitmap top;
  captureClient(memo, top);
  savePng(top, "own-lines-memo-first-lines");

  pressKey(VK_NEXT);
  const Integer page = memo->CaretPos().y;
  EXPECT_GT(page, 5) << "a page is the lines in view";
  EXPECT_EQ(topLine(memo), 1) << "the caret on the bottom row";
  pressKey(VK_PRIOR);
  EXPECT_EQ(topLine(memo), 0);
  EXPECT_EQ(memo->CaretPos().y, 0);

  pressWith({VK_CONTROL}, VK_END);
  EXPECT_EQ(memo->CaretPos().y, count) << "the caret is after the last line's break";
  const Integer last = topLine(memo);
  EXPECT_EQ(last, count + 1 - page) << "the last lines fill the page";
  TBitmap bottom;
  pumpUntil([&] { return !GetUpdateRect(memo->Handle(), &dirty, FALSE); });
  captureClient(memo, bottom);
  savePng(bottom, "own-lines-memo-last-lines");

  // Shift with Up and Home selects the last two lines whole.
  pressKey(VK_UP, true);
  pressKey(VK_UP, true);
  pressWith({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard()->AsText(), "linha 99998\r\nlinha 99999\r\n");
  // From a line's middle across a break, with Shift+Right and Shift+End.
  pressWith({VK_CONTROL}, VK_HOME);
  pressKey(VK_DOWN);
  for (int i = 0; i < 3; ++i) pressKey(VK_RIGHT);
  pressKey(VK_DOWN, true);
  pressKey(VK_END, true);
  pressWith({VK_CONTROL}, VK_INSERT);
  EXPECT_EQ(Clipboard()->AsText(), "ha 1\r\nlinha 2");
  pressWith({VK_CONTROL}, 'A');
  pressWith({VK_CONTROL}, 'C');
  EXPECT_TRUE(Clipboard()->AsText() == text) << "Ctrl+A copies every line in order";
}

// The mouse: a drag from one line into another selects what lies between, a Shift+click moves the
// selection's end, and the copy is the text as written (tabs and breaks kept).
TEST_F(MemoTextViewTest, MouseDragSelectsTheTextAsWritten) {
  TForm* form = own(newForm(400, 300));
  TMemo* memo = newMemo(form, true);
  memo->SetText("primeira\tlinha\r\nsegunda linha\r\nterceira linha\r\n");
  showAndActivate(form);
  const int lineHeight = static_cast<short>(HIWORD(send(memo, EM_POSFROMCHAR, send(memo, EM_LINEINDEX, 1)))) -
                         static_cast<short>(HIWORD(send(memo, EM_POSFROMCHAR, 0)));
  ASSERT_GT(lineHeight, 0);
  // Just right of the character's left edge, half a line down: the nearest edge is its own.
  auto pointOf = [&](Integer Pos) {
    LRESULT p = send(memo, EM_POSFROMCHAR, Pos);
    return TPoint{static_cast<short>(LOWORD(p)) + 1, static_cast<short>(HIWORD(p)) + lineHeight / 2};
  };
  const std::string text = memo->Text();
  const auto from = static_cast<Integer>(text.find("eira\t")), to = static_cast<Integer>(text.find("ira linha"));
  pressAndDrag(memo, pointOf(from), pointOf(to));
  releaseMouse();
  EXPECT_TRUE(memo->Focused()) << "a click takes the focus";
  EXPECT_EQ(memo->SelStart(), from);
  EXPECT_EQ(memo->SelLength(), to - from);
  pressWith({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard()->AsText(), "eira\tlinha\r\nsegunda linha\r\nterce");

  // Shift+click: the anchor stays, the end moves.
  waitPastDoubleClickTime();
  const TPoint at = memo->ClientToScreen(pointOf(from + 3));
  playInput({{InputStep::KeyDown, at, VK_SHIFT}, {InputStep::Move, at}, {InputStep::Down, at}, {InputStep::Up, at},
             {InputStep::KeyUp, at, VK_SHIFT}});
  EXPECT_EQ(memo->SelStart(), from);
  EXPECT_EQ(memo->SelLength(), 3);
}

// Typing, Enter, Backspace and Delete across a break, cut, paste and undo; a read-only memo
// takes no edit but still copies.
TEST_F(MemoTextViewTest, TypingDeletingCuttingPastingAndUndoingEditTheText) {
  TForm* form = own(newForm(400, 300));
  TObjectPtr<TMemoLog> log(new TMemoLog());
  TMemo* memo = newMemo(form, true);
  memo->SetName("memo");
  memo->SetText("");
  memo->SetOnChange(TNotifyEvent(log.get(), &TMemoLog::Change));
  showAndActivate(form);
  memo->SetFocus();
  typeText("abc");
  pressKey(VK_RETURN);
  typeText("def");
  EXPECT_EQ(memo->Text(), "abc\r\ndef");
  EXPECT_EQ(log->Events.size(), 7u) << "a change for each key";
  EXPECT_TRUE(memo->Modified());
  pressKey(VK_LEFT);
  pressKey(VK_LEFT);
  pressKey(VK_BACK);
  EXPECT_EQ(memo->Text(), "abc\r\nef");
  pressKey(VK_HOME);
  pressKey(VK_BACK);
  EXPECT_EQ(memo->Text(), "abcef") << "Backspace at a line's start joins the lines";
  pressWith({VK_CONTROL}, 'Z');
  EXPECT_EQ(memo->Text(), "abc\r\nef") << "undone";
  pressKey(VK_LEFT);
  pressKey(VK_DELETE);
  EXPECT_EQ(memo->Text(), "abcef") << "Delete before a break joins the lines";
  pressKey(VK_END, true);
  EXPECT_EQ(memo->SelText(), "ef");
  pressWith({VK_CONTROL}, 'X');
  EXPECT_EQ(memo->Text(), "abc");
  EXPECT_EQ(Clipboard()->AsText(), "ef");
  Clipboard()->SetAsText("x\r\ny\nz");
  pressWith({VK_CONTROL}, 'V');
  EXPECT_EQ(memo->Text(), "abcx\r\ny\r\nz") << "pasted, every break a CR LF";
  EXPECT_EQ(memo->CaretPos().y, 2);
  pressKey(VK_UP);
  pressKey(VK_END);
  pressKey(VK_RIGHT, true);
  EXPECT_EQ(memo->SelText(), "\r\n") << "Shift+Right takes a line break whole";
  pressKey(VK_END, true);
  EXPECT_EQ(memo->SelText(), "\r\nz");

  memo->SetReadOnly(true);
  log->Events.clear();
  pressWith({VK_CONTROL}, VK_HOME);
  pressKey(VK_END, true);
  typeText("q");
  pressKey(VK_DELETE);
  pressKey(VK_BACK);
  pressWith({VK_CONTROL}, 'X');
  pressWith({VK_CONTROL}, 'V');
  pressWith({VK_CONTROL}, 'Z');
  EXPECT_EQ(memo->Text(), "abcx\r\ny\r\nz") << "a read-only memo keeps its text";
  EXPECT_TRUE(log->Events.empty()) << log->Joined();
  pressWith({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard()->AsText(), "abcx");
}

// The wheel, the vertical bar's arrow and the horizontal bar's arrow scroll the text; the caret
// stays where it was.
TEST_F(MemoTextViewTest, WheelAndBarsScrollTheText) {
  TForm* form = own(newForm(400, 300));
  TMemo* memo = newMemo(form, true);
  fillLines(memo, 200);
  memo->Lines()->Insert(0, std::string(300, 'w'));
  showAndActivate(form);
  memo->SetFocus();
  pressWith({VK_CONTROL}, VK_HOME);
  ASSERT_EQ(topLine(memo), 0);

  moveMouseTo(memo->ClientToScreen(centreOf(memo)));
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_WHEEL;
  in.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
  SendInput(1, &in, sizeof in);
  UINT wheelLines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &wheelLines, 0);
  EXPECT_TRUE(pumpUntil([&] { return topLine(memo) == static_cast<Integer>(wheelLines); }))
      << "a notch down scrolls the system's lines; top line " << topLine(memo);

  RECT window;
  GetWindowRect(memo->Handle(), &window);
  const int bar = GetSystemMetrics(SM_CXVSCROLL), arrow = GetSystemMetrics(SM_CYHSCROLL);
  const Integer before = topLine(memo);
  // The down arrow sits above the horizontal bar, at the right edge. The button goes down and up
  // at once: a bar tracks the mouse in a loop of its own until the button is up.
  quickClickAt(memo, memo->ScreenToClient(TPoint{window.right - 2 - bar / 2, window.bottom - 2 - arrow - bar / 2}));
  EXPECT_TRUE(pumpUntil([&] { return topLine(memo) > before; })) << "top line " << topLine(memo);

  const auto leftOf = [&] { return static_cast<short>(LOWORD(send(memo, EM_POSFROMCHAR, 0))); };
  const short x = leftOf();
  quickClickAt(memo, memo->ScreenToClient(TPoint{window.right - 2 - bar - arrow / 2, window.bottom - 2 - arrow / 2}));
  EXPECT_TRUE(pumpUntil([&] { return leftOf() < x; })) << "the right arrow scrolls the text left";
  EXPECT_EQ(memo->SelStart(), 0) << "scrolling leaves the caret";
}

// A line far wider than the system's 16-bit text extents: Ctrl+End shows its end, the caret sits
// after its last character, the text before the caret is drawn, and a double-click there takes
// the last word.
TEST_F(MemoTextViewTest, ALineWiderThanTheSystemMeasuresShowsAndSelectsItsEnd) {
  TForm* form = own(newForm(400, 300));
  TMemo* memo = newMemo(form, true);
  std::string line;
  for (int i = 0; i < 4000; ++i) line += "w" + std::to_string(10000 + i) + " ";
  line += "FIM";
  memo->SetText("primeira\r\n" + line);
  showAndActivate(form);
  memo->SetFocus();
  pumpUntil([&] { return memo->Focused(); });
  pressWith({VK_CONTROL}, VK_END);
  ASSERT_EQ(memo->SelStart(), static_cast<Integer>(memo->Text().size()));

  RECT client;
  GetClientRect(memo->Handle(), &client);
  POINT caret{};
  GetCaretPos(&caret);
  EXPECT_TRUE(caret.x > client.left && caret.x < client.right) << "the caret in view at x " << caret.x;
  const LRESULT end = send(memo, EM_POSFROMCHAR, memo->Text().size());
  EXPECT_EQ(static_cast<short>(LOWORD(end)), caret.x) << "the caret where the end is said to be";

  // The row left of the caret holds the text's ink.
  RECT dirty;
  pumpUntil([&] { return !GetUpdateRect(memo->Handle(), &dirty, FALSE); });
  TBitmap shot;
  captureClient(memo, shot);
  savePng(shot, "own-lines-memo-long-line-end");
  const int lineHeight = static_cast<short>(HIWORD(end)) - static_cast<short>(HIWORD(send(memo, EM_POSFROMCHAR, 0)));
  int ink = 0;
  for (int x = std::max(0, static_cast<int>(caret.x) - 60); x < caret.x; ++x)
    for (int y = caret.y; y < caret.y + lineHeight; ++y)
      if ((pixelAt(shot, x, y) & 0xFF) < 0x80) ++ink;
  EXPECT_GT(ink, 20) << "the last characters are drawn before the caret";

  doubleClickAt(memo, TPoint{static_cast<Integer>(caret.x) - 4, static_cast<Integer>(caret.y) + lineHeight / 2});
  EXPECT_EQ(memo->SelText(), "FIM");
}

// A text set, or the lines cleared, while an update holds the memo: when the update ends the
// bars count the new lines and the window is drawn again, though no change is told.
TEST_F(MemoTextViewTest, ATextSetInAnUpdateIsDrawnWhenItEnds) {
  TForm* form = own(newForm(400, 300));
  TMemo* memo = newMemo(form, true);
  fillLines(memo, 200);
  showAndActivate(form);
  struct Case {
    const char* what;
    std::function<void(TMemo*)> run;
    int lastLine;
  };
  const std::vector<Case> cases = {
      {"the lines cleared", [](TMemo* m) { m->Lines()->Clear(); }, 0},
      {"the text set", [](TMemo* m) { m->SetText("a\r\nb\r\nc"); }, 2},
      {"the list's text set", [](TMemo* m) { m->Lines()->SetText(std::string(50, '\n')); }, 50},
  };
  for (const Case& c : cases) {
    RECT dirty;
    ASSERT_TRUE(pumpUntil([&] { return !GetUpdateRect(memo->Handle(), &dirty, FALSE); })) << c.what;
    {
      UpdateLock lock(memo->Lines());
      c.run(memo);
    }
    SCROLLINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.fMask = SIF_ALL;
    GetScrollInfo(memo->Handle(), SB_VERT, &bar);
    EXPECT_EQ(bar.nMax, c.lastLine) << c.what;
    EXPECT_TRUE(GetUpdateRect(memo->Handle(), &dirty, FALSE)) << c.what << ": drawn again";
  }
}

// The clipboard held by another window: a cut copies nothing and so removes nothing, a paste
// puts nothing in, and the user is told the clipboard could not be opened.
TEST_F(MemoTextViewTest, ACutWhileTheClipboardIsHeldKeepsTheText) {
  TForm* form = own(newForm(400, 300));
  TMemo* memo = newMemo(form, true);
  memo->SetText("guardado\r\nlinha");
  showAndActivate(form);
  memo->SetFocus();
  pressWith({VK_CONTROL}, 'A');
  HWND holder = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(holder, nullptr);
  ScopeExit destroyHolder([&] { DestroyWindow(holder); });
  ASSERT_TRUE(OpenClipboard(holder));
  {
    ScopeExit closeClipboard([] { CloseClipboard(); });
    pressWith({VK_CONTROL}, 'X');
    EXPECT_EQ(memo->Text(), "guardado\r\nlinha") << "nothing cut";
    EXPECT_EQ(memo->SelLength(), static_cast<Integer>(memo->Text().size())) << "the selection kept";
    pressWith({VK_CONTROL}, 'V');
    EXPECT_EQ(memo->Text(), "guardado\r\nlinha") << "nothing pasted";
  }
  ASSERT_FALSE(boxes().Calls().empty());
  EXPECT_NE(boxes().Calls().front().Text.find("clipboard"), std::string::npos) << boxes().Calls().front().Text;
  expectBoxes();
}

namespace {

// Where a character of a memo lies: the client point a quarter of its width in from its left
// edge (Right false) or from its right edge, half a line down.
TPoint pointInCharacter(TMemo* Memo, Integer Pos, bool Right) {
  const LRESULT a = send(Memo, EM_POSFROMCHAR, Pos), b = send(Memo, EM_POSFROMCHAR, Pos + 1);
  const int x1 = static_cast<short>(LOWORD(a)), x2 = static_cast<short>(LOWORD(b));
  const int y = static_cast<short>(HIWORD(a));
  const int height = static_cast<short>(HIWORD(send(Memo, EM_POSFROMCHAR, send(Memo, EM_LINEINDEX, 1)))) -
                     static_cast<short>(HIWORD(send(Memo, EM_POSFROMCHAR, 0)));
  const int quarter = (x2 - x1) / 4;
  return TPoint{Right ? x2 - quarter : x1 + quarter, y + height / 2};
}

// The selection of a memo as "start+length [text]", so that two memos compare at once.
std::string selectionOf(TMemo* Memo) {
  return std::to_string(Memo->SelStart()) + "+" + std::to_string(Memo->SelLength()) + " [" + Memo->SelText() + "]";
}

// Whether one of the system's popup menus shows for this thread.
bool menuShows() {
  HWND window = FindWindowA("#32768", nullptr);
  return window && IsWindowVisible(window) && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

// The system's popup menu that opens while a step of the test runs, read from a thread timer,
// which the menu's own loop still serves: its items ("-" for a separator, "(off)" after an item
// that cannot be chosen) and where it showed. Then it is shut, or its item ChooseText is
// clicked as a user clicks it.
class OpenMenuReader {
public:
  explicit OpenMenuReader(std::string ChooseText = "") : choose_(std::move(ChooseText)) {
    reader_ = this;
    timer_ = SetTimer(nullptr, 0, 20, tick);
  }
  ~OpenMenuReader() {
    KillTimer(nullptr, timer_);
    reader_ = nullptr;
  }
  OpenMenuReader(const OpenMenuReader&) = delete;
  OpenMenuReader& operator=(const OpenMenuReader&) = delete;

  bool Read = false;
  std::string Items;
  TPoint At{0, 0};

private:
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    OpenMenuReader* self = reader_;
    if (!self || self->Read) return;
    if (!menuShows()) return;
    HWND window = FindWindowA("#32768", nullptr);
    auto menu = reinterpret_cast<HMENU>(SendMessageA(window, MN_GETHMENU, 0, 0));
    RECT place{};
    GetWindowRect(window, &place);
    self->At = TPoint{place.left, place.top};
    int chosen = -1;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      MENUITEMINFOA item{};
      item.cbSize = sizeof item;
      item.fMask = MIIM_FTYPE | MIIM_STATE;
      GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &item);
      char text[128] = {};
      GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      if (!self->Items.empty()) self->Items += " | ";
      self->Items += (item.fType & MFT_SEPARATOR) ? std::string("-") : std::string(text);
      if ((item.fState & MFS_GRAYED) && !(item.fType & MFT_SEPARATOR)) self->Items += "(off)";
      if (!self->choose_.empty() && self->choose_ == text) chosen = i;
    }
    self->Read = true;
    RECT r{};
    if (chosen < 0 || !GetMenuItemRect(nullptr, menu, static_cast<UINT>(chosen), &r)) {
      EndMenu();
      return;
    }
    clickFromModalLoop(centreOf(TRect(r)));
  }

  static inline OpenMenuReader* reader_ = nullptr;
  UINT_PTR timer_ = 0;
  std::string choose_;
};

// Opens Memo's menu as a user does, with a right click inside its text (or with the menu key,
// Key true), and reads it; At is made relative to the memo's client area. Returns once the menu
// is shut again.
std::string pointText(const TPoint& P) { return std::to_string(P.x) + "," + std::to_string(P.y); }

struct MenuSeen {
  std::string Items;
  TPoint At;
};
MenuSeen openMenu(TMemo* Memo, bool Key, const std::string& Choose = "") {
  OpenMenuReader reader(Choose);
  if (Key) {
    Memo->SetFocus();
    pressKey(VK_APPS);
  } else {
    rightClickAt(Memo, TPoint{30, 8});
  }
  EXPECT_TRUE(pumpUntil([&] { return reader.Read && !menuShows(); }))
      << "the menu opened and shut; read " << reader.Read;
  pumpUntilIdle();
  return MenuSeen{reader.Items, Memo->ScreenToClient(reader.At)};
}

}  // namespace

// A double click selects what the system's edit control selects for the same click on the same
// text: a number with its decimals, a hyphenated name up to its hyphen, a word with the blanks
// after it; at a word's left edge the word before it, at a line's start the last word of the line
// before with its break.
TEST_F(MemoTextViewTest, DoubleClickSelectsTheWordTheEditControlSelects) {
  TForm* form = own(newForm(700, 300));
  TMemo* edit = newMemo(form, false, 10);
  TMemo* own = newMemo(form, true, 350);
  const std::string text =
      "Estrato 1: 16612117.7635739 Centro-Oeste\r\n"
      "   [ and (regiao = 'Sul')] renda <= 1000 Qtde = 38\r\n"
      "a  b\tc x/y São-Paulo 1,5e-3\r\n"
      "fim";
  edit->SetText(text);
  own->SetText(text);
  showAndActivate(form);
  struct Case {
    const char* word;  // the first occurrence of it holds the character clicked
    int offset;        // the character's place in it
    bool right;        // clicked near its right edge, else near its left edge
  };
  const std::vector<Case> cases = {
      {"16612117.7635739", 3, false}, {"16612117.7635739", 10, true}, {"Centro-Oeste", 2, true},
      {"Centro-Oeste", 9, false},     {"Centro-Oeste", 6, false},     {"Qtde", 1, true},
      {"= 38", 0, false},             {"38", 1, true},                {"'Sul')]", 2, false},
      {"   [", 0, false},              {"   [", 0, true},              {"b\tc", 0, true},
      {"x/y", 2, false},              {"São", 1, true},               {"1,5e-3", 4, false},
      {"Estrato", 0, false},
  };
  for (const Case& c : cases) {
    const auto pos = static_cast<Integer>(text.find(c.word)) + c.offset;
    std::string selected[2];
    for (int i = 0; i < 2; ++i) {
      TMemo* memo = i == 0 ? edit : own;
      waitPastDoubleClickTime();
      doubleClickAt(memo, pointInCharacter(memo, pos, c.right));
      selected[i] = selectionOf(memo);
    }
    const std::string what =
        std::string("'") + c.word + "' at " + std::to_string(c.offset) + (c.right ? " right" : " left");
    EXPECT_GT(edit->SelLength(), 0) << what << ": the edit control selected something";
    EXPECT_EQ(selected[1], selected[0]) << what;
  }
}

// The horizontal bar reaches the end of a line as drawn: wide capitals, or tabs that stand for
// many characters' room. Its thumb dragged to the bar's end shows the line's last character,
// with the range the system's edit control gives the same line.
TEST_F(MemoTextViewTest, TheHorizontalBarDraggedToItsEndShowsTheWidestLinesEnd) {
  TForm* form = own(newForm(700, 300));
  showAndActivate(form);
  struct Case {
    const char* what;
    std::string font;  // "" for the form's
    std::string line;
  };
  const std::vector<Case> cases = {
      {"200 capitals", "", std::string(200, 'W')},
      {"60 tabs", "", std::string(60, '\t') + "WX"},
      // A scalable font, whose characters' widths are not whole pixels.
      {"200 capitals in Arial", "Arial", std::string(200, 'W')},
      {"a log line in Arial", "Arial",
       "   [ and regiao <> '" + std::string(90, 'W') +
           "' AND (regiao <> 'Nordeste') AND (zona <> 'Rural') AND (regiao <> 'Norte') AND "
           "(regiao <> 'Centro-Oeste')] regiao  = Sudeste Qtde = 1707 Variância = 10956918.4582243"},
  };
  for (const Case& c : cases) {
    const std::string text = "curta\r\n" + c.line + "\r\nfim";
    const auto last = static_cast<Integer>(text.find(c.line) + c.line.size()) - 1;
    const std::string what = c.what;
    // New memos for each line: the edit control's range never narrows once a wider text was in.
    std::unique_ptr<TMemo> memos[2] = {std::unique_ptr<TMemo>(newMemo(form, false, 10)),
                                       std::unique_ptr<TMemo>(newMemo(form, true, 350))};
    Integer range[2] = {};
    for (int i = 0; i < 2; ++i) {
      TMemo* memo = memos[i].get();
      if (!c.font.empty()) memo->Font()->SetName(c.font);
      memo->SetText(text);
      SCROLLBARINFO bar{};
      bar.cbSize = sizeof bar;
      ASSERT_TRUE(GetScrollBarInfo(memo->Handle(), OBJID_HSCROLL, &bar));
      const int y = (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2;
      const TPoint from{bar.rcScrollBar.left + (bar.xyThumbTop + bar.xyThumbBottom) / 2, y};
      // To the bar's right end (the mouse kept on the bar, or the thumb springs back).
      dragWithOwnInput(from, TPoint{bar.rcScrollBar.right - 2, y});
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      GetScrollInfo(memo->Handle(), SB_HORZ, &info);
      range[i] = info.nMax;
      EXPECT_EQ(info.nPos, info.nMax + 1 - static_cast<Integer>(info.nPage)) << what << ": the thumb at the bar's end";

      // The last character lies whole inside the client area, near its right edge.
      const LRESULT at = send(memo, EM_POSFROMCHAR, last);
      const int x = static_cast<short>(LOWORD(at)), top = static_cast<short>(HIWORD(at));
      const int width = static_cast<short>(LOWORD(send(memo, EM_POSFROMCHAR, last + 1))) - x;
      const Integer right = memo->ClientWidth();
      EXPECT_GT(width, 0) << what;
      EXPECT_LE(x + width, right) << what << (i ? " (own lines)" : " (edit control)") << ": the end is cut";
      EXPECT_GT(x, right / 2) << what << ": the end is near the right edge";
      if (i == 0) continue;
      // What the screen shows there: the last capital's ink.
      const TPoint origin = memo->ClientToScreen(TPoint{x, top});
      const TRect ink(origin.x, origin.y, origin.x + width, origin.y + rowHeightOf(memo->Font()));
      EXPECT_TRUE(pumpUntil([&] { return inkOnScreen(ink) > 4; })) << what << ": the last character shows";
    }
    EXPECT_EQ(range[1], range[0]) << what << ": the bar's range";
  }
}

// The right-click menu, and the menu key's, are the system's edit control's: the same commands
// in the same order, in the user's language, each offered when the edit control offers it, and
// the one chosen done.
TEST_F(MemoTextViewTest, TheContextMenuIsTheEditControlsInTheUsersLanguage) {
  TForm* form = own(newForm(700, 300));
  TMemo* edit = newMemo(form, false, 10);
  TMemo* own = newMemo(form, true, 350);
  showAndActivate(form);
  Clipboard()->Clear();
  struct Case {
    const char* what;
    std::function<void(TMemo*)> prepare;
    bool key;
  };
  const std::vector<Case> cases = {
      {"a part selected",
       [](TMemo* m) {
         m->SetText("abc def\r\nghi");
         m->SetSelStart(0);
         m->SetSelLength(3);
       },
       false},
      {"everything selected", [](TMemo* m) { m->SelectAll(); }, false},
      {"nothing selected", [](TMemo* m) { m->SetSelStart(2); }, false},
      {"the menu key, a part of the second line selected",
       [](TMemo* m) {
         m->SetSelStart(9);
         m->SetSelLength(2);
       },
       true},
      {"read only",
       [](TMemo* m) {
         m->SetReadOnly(true);
         m->SelectAll();
       },
       false},
      {"an edit to undo and a text to paste",
       [](TMemo* m) {
         m->SetReadOnly(false);
         m->SetFocus();
         m->SetSelStart(0);
         m->SetSelLength(3);
         typeText("x");
         Clipboard()->SetAsText("colado");
         m->SetSelStart(0);
         m->SetSelLength(1);
       },
       false},
      {"the text emptied", [](TMemo* m) { m->SetText(""); }, false},
  };
  for (const Case& c : cases) {
    MenuSeen seen[2];
    for (int i = 0; i < 2; ++i) {
      TMemo* memo = i == 0 ? edit : own;
      c.prepare(memo);
      seen[i] = openMenu(memo, c.key);
    }
    EXPECT_FALSE(seen[0].Items.empty()) << c.what << ": the edit control's menu was read";
    EXPECT_EQ(seen[1].Items, seen[0].Items) << c.what;
    if (c.key) EXPECT_EQ(pointText(seen[1].At), pointText(seen[0].At)) << c.what << ": where the menu shows";
  }

  // In Portuguese, as a user of that language sees it, and each command does its work.
  const LCID before = GetThreadLocale();
  SetThreadLocale(MAKELCID(MAKELANGID(LANG_PORTUGUESE, SUBLANG_PORTUGUESE_BRAZILIAN), SORT_DEFAULT));
  ScopeExit restoreLocale([before] { SetThreadLocale(before); });
  for (TMemo* memo : {edit, own}) {
    memo->SetText("abc def\r\nghi");
    memo->SetSelStart(4);
    memo->SetSelLength(3);
  }
  Clipboard()->SetAsText("colado");
  const std::string portuguese =
      "&Desfazer(off) | - | Recor&tar | &Copiar | C&olar | &Excluir | - | Selecionar &Tudo";
  EXPECT_EQ(openMenu(edit, false).Items, portuguese) << "the edit control's menu";
  EXPECT_EQ(openMenu(own, false, "&Copiar").Items, portuguese);
  EXPECT_EQ(Clipboard()->AsText(), "def") << "copied";
  openMenu(own, false, "Recor&tar");
  EXPECT_EQ(own->Text(), "abc \r\nghi") << "cut";
  openMenu(own, false, "&Desfazer");
  EXPECT_EQ(own->Text(), "abc def\r\nghi") << "undone";
  openMenu(own, false, "Selecionar &Tudo");
  EXPECT_EQ(own->SelLength(), static_cast<Integer>(own->Text().size())) << "everything selected";
  openMenu(own, false, "&Excluir");
  EXPECT_EQ(own->Text(), "") << "deleted";
  openMenu(own, false, "C&olar");
  EXPECT_EQ(own->Text(), "def") << "pasted";
}

// The memo's font changes while its caret is after the last line, as it does when the window
// is made and the font handed to it: with smaller rows the page still ends at the last line,
// with larger ones the caret's line stays in view.
TEST_F(MemoTextViewTest, AFontChangeKeepsThePageWithinTheTextAndTheCaretInView) {
  TForm* form = own(newForm(400, 300));
  TMemo* memo = newMemo(form, true);
  fillLines(memo, 100);
  showAndActivate(form);
  const auto lines = static_cast<Integer>(send(memo, EM_GETLINECOUNT));
  for (Integer size : {6, 16, 8}) {
    memo->Font()->SetSize(size);
    const Integer rows = memo->ClientHeight() / rowHeightOf(memo->Font());
    EXPECT_EQ(topLine(memo), lines - rows) << "size " << size << ": the last line on the last whole row of " << rows;
  }
}

namespace {

// Where a memo stands as the user sees it: its top line, how far its text is scrolled sideways
// (where its first character shows), and its selection, so that two memos compare at once.
std::string placeOf(TMemo* Memo) {
  const LRESULT first = send(Memo, EM_POSFROMCHAR, send(Memo, EM_LINEINDEX, topLine(Memo)));
  return "top " + std::to_string(topLine(Memo)) + " left " + std::to_string(static_cast<short>(LOWORD(first))) + " sel " +
         std::to_string(Memo->SelStart()) + "+" + std::to_string(Memo->SelLength()) + " caret " +
         std::to_string(Memo->CaretPos().x) + "," + std::to_string(Memo->CaretPos().y);
}

// The rows of a memo's text area.
Integer rowsInView(TMemo* Memo) {
  RECT area{};
  send(Memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  const int height = static_cast<short>(HIWORD(send(Memo, EM_POSFROMCHAR, send(Memo, EM_LINEINDEX, 1)))) -
                     static_cast<short>(HIWORD(send(Memo, EM_POSFROMCHAR, 0)));
  return height > 0 ? (area.bottom - area.top) / height : 0;
}

}  // namespace

// Page Up and Page Down, with and without Shift, from places all over a text of lines of many
// lengths: the caret, the selection and the page go where the system's edit control puts them
// (the caret goes a page up or down at its own x, halfway between two characters to the later,
// and the page follows it only as far as it must).
TEST_F(MemoTextViewTest, PageKeysPlaceTheCaretAndThePageAsTheEditControlDoes) {
  TForm* form = own(newForm(700, 300));
  TMemo* edit = newMemo(form, false, 10);
  TMemo* own = newMemo(form, true, 350);
  std::string text;
  for (int i = 0; i < 60; ++i) text += "linha " + std::to_string(i) + " " + std::string((i * 7) % 25, 'x') + "\r\n";
  text += "fim";
  edit->SetText(text);
  own->SetText(text);
  showAndActivate(form);
  const Integer rows = rowsInView(edit);
  ASSERT_GT(rows, 4);
  ASSERT_EQ(rowsInView(own), rows);
  struct Start {
    Integer top, row, column;
  };
  std::vector<Start> starts;
  for (Integer top : {0, 1, rows / 2, 25, 60 - rows})
    for (Integer row : {Integer{0}, Integer{1}, rows / 2, rows - 1})
      for (Integer column : {0, 12}) starts.push_back({top, row, column});
  for (const Start& start : starts) {
    for (WORD key : {WORD{VK_PRIOR}, WORD{VK_NEXT}}) {
      for (bool shift : {false, true}) {
        std::string seen[2];
        for (int i = 0; i < 2; ++i) {
          TMemo* memo = i == 0 ? edit : own;
          memo->SetFocus();
          pumpUntil([&] { return memo->Focused(); });
          send(memo, EM_SETSEL, 0, 0);
          send(memo, EM_SCROLLCARET);
          send(memo, EM_LINESCROLL, 0, start.top);
          const auto line = static_cast<Integer>(send(memo, EM_LINEINDEX, topLine(memo) + start.row));
          const auto length = static_cast<Integer>(send(memo, EM_LINELENGTH, line));
          const Integer at = line + std::min(start.column, length);
          send(memo, EM_SETSEL, at, at);
          const std::string before = placeOf(memo);
          pressKey(key, shift);
          seen[i] = before + " -> " + placeOf(memo);
        }
        EXPECT_EQ(seen[1], seen[0]) << (key == VK_PRIOR ? "PgUp" : "PgDn") << (shift ? " with Shift" : "") << " from top "
                                    << start.top << " row " << start.row << " column " << start.column;
      }
    }
  }
}

// Ctrl+End to the end of a long line, from the text's start or from far along a wider line: the
// text scrolls sideways to where the system's edit control scrolls it, and Ctrl+Home back.
TEST_F(MemoTextViewTest, CtrlEndScrollsSidewaysAsTheEditControlDoes) {
  TForm* form = own(newForm(700, 300));
  showAndActivate(form);
  std::vector<Integer> lengths;
  for (Integer length = 34; length <= 52; length += 2) lengths.push_back(length);
  for (Integer length : {60, 75, 100, 160, 400}) lengths.push_back(length);
  for (Integer length : lengths) {
    // Words of several widths, so that the end falls anywhere within a character's width.
    std::string last;
    for (Integer i = 0; static_cast<Integer>(last.size()) < length; ++i) last += std::string(1 + i % 4, "mwil"[i % 4]) + " ";
    last.resize(static_cast<size_t>(length));
    const std::string text = std::string(500, 'W') + "\r\ncurta\r\n" + last;
    std::unique_ptr<TMemo> memos[2] = {std::unique_ptr<TMemo>(newMemo(form, false, 10)),
                                       std::unique_ptr<TMemo>(newMemo(form, true, 350))};
    for (bool fromFarRight : {false, true}) {
      std::string seen[2];
      for (int i = 0; i < 2; ++i) {
        TMemo* memo = memos[i].get();
        memo->SetText(text);
        memo->SetFocus();
        pumpUntil([&] { return memo->Focused(); });
        pressWith({VK_CONTROL}, VK_HOME);
        if (fromFarRight) pressKey(VK_END);
        const std::string before = placeOf(memo);
        pressWith({VK_CONTROL}, VK_END);
        seen[i] = before + " -> " + placeOf(memo) + " last character at " +
                  std::to_string(static_cast<short>(LOWORD(send(memo, EM_POSFROMCHAR, memo->Text().size() - 1))));
        pressWith({VK_CONTROL}, VK_HOME);
        seen[i] += " -> " + placeOf(memo);
      }
      EXPECT_EQ(seen[1], seen[0]) << "a last line of " << length << (fromFarRight ? ", from the first line's end" : "");
    }
  }
}

namespace {

// Whether a row of the memo's has a character after its first, but the blanks and the line
// break that end it, start at or past the right edge of the memo's text area.
bool aRowEndsPastTheTextArea(TMemo* Memo) {
  RECT area{};
  send(Memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
  const std::vector<LRESULT> rows = rowStarts(Memo->Handle());
  const std::string text = Memo->Text();
  for (size_t r = 0; r < rows.size(); ++r) {
    auto last = static_cast<size_t>(r + 1 < rows.size() ? rows[r + 1] : static_cast<LRESULT>(text.size()));
    while (last > static_cast<size_t>(rows[r]) && std::strchr(" \r\n", text[last - 1])) --last;
    if (last > static_cast<size_t>(rows[r]) + 1 &&
        static_cast<short>(LOWORD(send(Memo, EM_POSFROMCHAR, last - 1))) >= area.right)
      return true;
  }
  return false;
}

}  // namespace

// Wrapped lines holding runs of tabs among words, blanks and breaks, at every width from 20 to
// 140 pixels: the memo drawing its own lines starts each row where the system's edit control
// beside it does. When no break lets a row fit, the system measures what fits from the end of
// the line back, against the width of the last row it tried; a row it tried that ended in a
// run of tabs reaching past the width so leaves the characters after it more room, and the
// row it makes may hold tabs that reach past the width ("\t\tcoluna" at a width of 78 is a
// row of its two tabs, then the word). Where the system lets a row's last character but blanks
// start past the text area, where no one could read it, the memo's rows all fit instead.
TEST_F(MemoTextViewTest, AWrappedMemoBreaksRowsHoldingRunsOfTabsWhereTheEditControlDoes) {
  TForm* form = own(newForm(700, 300));
  TMemo* edit = newMemo(form, false, 10);
  TMemo* own = newMemo(form, true, 350);
  for (TMemo* memo : {edit, own}) {
    memo->SetScrollBars(ssNone);
    memo->SetWordWrap(true);
  }
  showAndActivate(form);
  const std::vector<std::string> texts = {
      "\t\tcoluna",
      "\t\t\t\t\tcoluna\t",
      "\t\t\t\t\t\t\t\t\t\txRendaRenda",
      "Estrato:\t\tvalorx\t",
      "ab\t\t\t\t\tWRenda",
      "WWWW\t\t\t\t\tEstrato:",
      "    \t\t    \tiiii",
      "     \t\t\t\tab Estrato:",
      "x12.5\t  \t\t\t\t\tWEstrato:coluna\r\n\t\t\t\t\t\t\t",
      "W\r\n\r\n\t\tW  Estrato: ",
      "iiiicoluna\r\nEstrato:iiii\t\t\t\t\t\tcoluna\t",
      "\t\t\t\t\t\r\nWWWW\t\t\t\t\t\r\n12.5\t\t\t\t\tcoluna",
  };
  std::vector<int> compared(texts.size());
  for (Integer width = 20; width <= 140; ++width) {
    for (TMemo* memo : {edit, own}) memo->SetWidth(width + memo->Width() - memo->ClientWidth());
    ASSERT_EQ(edit->ClientWidth(), width);
    for (size_t t = 0; t < texts.size(); ++t) {
      SCOPED_TRACE(::testing::PrintToString(texts[t]) + " at width " + std::to_string(width));
      for (TMemo* memo : {edit, own}) memo->SetText(texts[t]);
      if (aRowEndsPastTheTextArea(edit)) {
        EXPECT_FALSE(aRowEndsPastTheTextArea(own)) << listed(rowStarts(own->Handle()));
        continue;
      }
      ++compared[t];
      EXPECT_EQ(listed(rowStarts(own->Handle())), listed(rowStarts(edit->Handle())));
    }
  }
  for (size_t t = 0; t < texts.size(); ++t)
    EXPECT_GT(compared[t], 0) << ::testing::PrintToString(texts[t]) << " was compared at no width";
}
