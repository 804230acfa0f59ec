// The result pages after a run on the sample table, as a user reads them: the stratum list shows
// the run's strata, which select and copy as a memo's, without its lines going to a window that
// lays out every one of them; the pages out of sight are not laid out again while the window is
// maximised and restored; the report, shown by its tab, saves the file the rich edit writes.
#include <map>
#include <string>
#include <vector>

#include "app/UPrincipal.h"
#include "lib/JvDialogs.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/Scoped.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

// How many new sizes the windows of Controls are given while it lives (a change of the client
// area alone, as a scroll bar that shows, is none).
class SizesGiven : public TWindowMessageObserver {
public:
  explicit SizesGiven(const std::vector<TWinControl*>& Controls) {
    for (TWinControl* control : Controls) {
      RECT r;
      GetWindowRect(control->Handle(), &r);
      sizes_[control->Handle()] = {r.right - r.left, r.bottom - r.top, 0};
    }
    AddWindowMessageObserver(this);
  }
  ~SizesGiven() override { RemoveWindowMessageObserver(this); }
  SizesGiven(const SizesGiven&) = delete;
  SizesGiven& operator=(const SizesGiven&) = delete;

  void WindowMessage(HWND Window, const TMessage& Message, bool) override {
    if (Message.Msg != WM_WINDOWPOSCHANGED) return;
    const auto found = sizes_.find(Window);
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(Message.LParam);
    if (found == sizes_.end() || (pos->flags & SWP_NOSIZE)) return;
    Size& size = found->second;
    if (pos->cx == size.Width && pos->cy == size.Height) return;
    size = {pos->cx, pos->cy, size.Changes + 1};
  }
  int Of(TWinControl* Control) const { return sizes_.at(Control->Handle()).Changes; }

private:
  struct Size {
    int Width, Height, Changes;
  };
  std::map<HWND, Size> sizes_;
};

class ResultPagesTest : public SampleWindowTestBase {
protected:
  void TearDown() override {
    TJvSaveDialog::ExecuteHook() = nullptr;
    SampleWindowTestBase::TearDown();
  }

  // A run of renda by regiao, zona and moradores, three levels, started by a click on "Gerar
  // Estrato" while "Dados" is in front; returns once it has ended with its report.
  void run() {
    check(form->CamposDependentes, {"renda"});
    check(form->CamposIndependentes, {"regiao", "zona", "moradores"});
    form->GrTipo->SetItemIndex(1);
    form->cxNiveis->SetValue(Variant(3));
    guitest::clickAt(form->BtnGerarEstrato, guitest::centreOf(form->BtnGerarEstrato));
    ASSERT_TRUE(guitest::pumpUntil([&] { return !form->Running() && form->Redit1->Lines()->Count() > 0; }, 120000))
        << "the run ends with its report";
    ASSERT_TRUE(guitest::pumpUntilIdle());
    ASSERT_EQ(form->Paginas->ActivePage(), form->Dados);
    ASSERT_TRUE(boxes().Calls().empty());
  }

  // Shows Page by a click on its tab, and waits until it is drawn.
  void showPage(TTabSheet* Page, TWinControl* Control) {
    TPageControl* pages = form->Paginas;
    guitest::clickAt(pages, guitest::centreOf(pages->TabRect(Page->TabIndex())));
    ASSERT_EQ(pages->ActivePage(), Page);
    RECT dirty;
    ASSERT_TRUE(guitest::pumpUntil(
        [&] { return IsWindowVisible(Control->Handle()) && !GetUpdateRect(Control->Handle(), &dirty, FALSE); }))
        << "the page shows and is drawn";
  }
};

// The number of leaves under the tree's first node: one stratum each.
Integer leaves(TTreeView* Tree) {
  Integer n = 0;
  for (TTreeNode* node = Tree->Items()->GetFirstNode(); node; node = node->GetNext())
    if (node->Level() > 0 && !node->HasChildren()) ++n;
  return n;
}

TEST_F(ResultPagesTest, TheStratumListShowsTheRunsStrataToSelectAndCopy) {
  TcxCustomInnerMemo* list = form->Mestrato->InnerMemo();
  mainwindowtest::TextHandedToWindow handed(list->Handle());
  run();
  TStrings* strata = form->Mestrato->Lines();
  ASSERT_GT(strata->Count(), 2);
  EXPECT_EQ(strata->Count(), leaves(form->tvArvore)) << "one stratum a leaf";
  for (Integer i = 0; i < strata->Count(); ++i)
    EXPECT_EQ(strata->Strings(i).rfind("Select * from domicilios where (1=1)  and (", 0), 0u) << strata->Strings(i);

  showPage(form->Estrato, list);
  EXPECT_EQ(handed.Characters, 0u) << "the strata were handed to a window that lays out every line";
  // The screen shows the list's first line: text darker than the memo's background in its row.
  RECT client;
  GetClientRect(list->Handle(), &client);
  POINT corner{0, 0};
  ClientToScreen(list->Handle(), &corner);
  const TEXTMETRICA metrics = [&] {
    TEXTMETRICA m{};
    HDC dc = GetDC(list->Handle());
    ScopeExit release([&] { ReleaseDC(list->Handle(), dc); });
    SelectObject(dc, list->Font()->Handle());
    GetTextMetricsA(dc, &m);
    return m;
  }();
  TBitmap shot;
  guitest::captureScreen(TRect{corner.x, corner.y, corner.x + client.right, corner.y + metrics.tmHeight + 2}, shot);
  Integer dark = 0;
  for (Integer y = 0; y < shot.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(shot.ScanLine(y));
    for (Integer x = 0; x < shot.Width(); ++x)
      if (row[3 * x] + row[3 * x + 1] + row[3 * x + 2] < 3 * 0x60) ++dark;
  }
  EXPECT_GT(dark, 40) << "the first line is drawn on the screen";

  // A user selects the first line with the mouse and the keys, and copies it; then all of it.
  guitest::clickAt(list, TPoint{4, metrics.tmHeight / 2});
  ASSERT_EQ(GetFocus(), list->Handle());
  guitest::pressKey(VK_HOME);
  guitest::pressKey(VK_END, true);
  guitest::pressWith({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard()->AsText(), strata->Strings(0)) << "the first line";
  guitest::pressWith({VK_CONTROL}, 'A');
  guitest::pressWith({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard()->AsText(), strata->Text()) << "every stratum, each with its line break";
  EXPECT_TRUE(boxes().Calls().empty());
}

TEST_F(ResultPagesTest, AReportOutOfSightIsNotLaidOutOnMaximiseAndRestoreAndSavesTheRichEditsFile) {
  run();
  TWinControl* grid = form->GradeDBTableView1->Site();
  const std::vector<std::pair<const char*, TWinControl*>> results = {{"log", form->mm1},
                                                                     {"stratum list", form->Mestrato->InnerMemo()},
                                                                     {"tree", form->tvArvore},
                                                                     {"report", form->Redit1}};
  {
    std::vector<TWinControl*> watched{grid};
    for (const auto& [name, control] : results) watched.push_back(control);
    SizesGiven sizes(watched);
    ASSERT_TRUE(guitest::clickFrame(form->Handle(), HTMAXBUTTON));
    ASSERT_TRUE(guitest::pumpUntil([&] { return IsZoomed(form->Handle()) && guitest::pumpUntilIdle(); }))
        << "the window is maximised";
    ASSERT_TRUE(guitest::clickFrame(form->Handle(), HTMAXBUTTON));
    ASSERT_TRUE(guitest::pumpUntil([&] { return !IsZoomed(form->Handle()) && guitest::pumpUntilIdle(); }))
        << "the window is restored";
    EXPECT_GE(sizes.Of(grid), 2) << "the page in front follows the window";
    for (const auto& [name, control] : results) EXPECT_EQ(sizes.Of(control), 0) << "the " << name << " was laid out";
  }

  TRichEdit* report = form->Redit1;
  showPage(form->TabSheet2, report);
  RECT page, shown;
  GetClientRect(form->TabSheet2->Handle(), &page);
  GetWindowRect(report->Handle(), &shown);
  EXPECT_EQ(shown.right - shown.left, page.right) << "the report fills its page";
  EXPECT_EQ(shown.bottom - shown.top, page.bottom);
  EXPECT_EQ(report->Lines()->Strings(0), "RESUMO");

  // "Salvar" from the report's menu, opened by a right-click on it.
  const std::string file = ExtractFilePath(ParamStr(0)) + "relatorio-paginas.rtf";
  DeleteFile(file);
  ScopeExit removeFile([&] { DeleteFile(file); });
  TJvSaveDialog::ExecuteHook() = [&](TJvSaveDialog* Dialog) {
    Dialog->SetFileName(file);
    return true;
  };
  const TPoint at = report->ClientToScreen(TPoint{40, 40});
  guitest::playInput({{guitest::InputStep::Move, at},
                      {guitest::InputStep::RightDown, at},
                      {guitest::InputStep::RightUp, at},
                      {guitest::InputStep::Key, {0, 0}, VK_DOWN},
                      {guitest::InputStep::Key, {0, 0}, VK_RETURN}});
  ASSERT_TRUE(guitest::pumpUntil([&] { return FileExists(file); }))
      << "the report is saved" << (boxes().Calls().empty() ? std::string() : ": " + boxes().Calls().back().Text);
  ASSERT_TRUE(guitest::pumpUntilIdle());

  // The file the system's rich edit writes for the report's text, on the same page and font.
  std::unique_ptr<TRichEdit> system(New<TRichEdit>(nullptr));
  system->SetVisible(false);
  system->SetParent(form->TabSheet2);
  system->SetSelText(report->Text());
  TStringStream expected("");
  system->Lines()->SaveToStream(&expected);
  const std::string rtf = mainwindowtest::readFile(file);
  ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf.substr(0, 40);
  EXPECT_EQ(rtf, expected.DataString());
  EXPECT_TRUE(boxes().Calls().empty());
}

// A stratum's condition in the report, longer than the page is wide, shows wrapped at the page's
// width: its rows follow one another within the page, each drawn on the display.
TEST_F(ResultPagesTest, AStratumsConditionInTheReportWrapsAtThePagesWidth) {
  run();
  TRichEdit* report = form->Redit1;
  showPage(form->TabSheet2, report);
  // The longest line of the report, a stratum's condition, and where it starts in the text (a
  // rich edit counts each line's break as one character).
  std::vector<std::string> lines;
  for (Integer i = 0; i < report->Lines()->Count(); ++i) lines.push_back(report->Lines()->Strings(i));
  size_t longest = 0, start = 0, at = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > lines[longest].size()) {
      longest = i;
      start = at;
    }
    at += lines[i].size() + 1;
  }
  const std::string& condition = lines[longest];
  ASSERT_NE(condition.find(" and ("), std::string::npos) << condition;
  SIZE extent{};
  {
    HDC dc = GetDC(report->Handle());
    ScopeExit release([&] { ReleaseDC(report->Handle(), dc); });
    SelectObject(dc, report->Font()->Handle());
    GetTextExtentPoint32A(dc, condition.c_str(), static_cast<int>(condition.size()), &extent);
  }
  // The window made narrower by a drag of its border, until the condition is half again as wide
  // as the page.
  RECT client;
  GetClientRect(report->Handle(), &client);
  const Integer narrower = client.right - extent.cx * 2 / 3;
  if (narrower > 0) {
    RECT frame;
    GetWindowRect(form->Handle(), &frame);
    const TPoint border{frame.right - 2, (frame.top + frame.bottom) / 2};
    ASSERT_EQ(SendMessageA(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(border.x, border.y)), HTRIGHT);
    const Integer width = form->Width();
    guitest::dragWithOwnInput(border, TPoint{border.x - narrower, border.y});
    ASSERT_TRUE(guitest::pumpUntil([&] { return form->Width() < width && guitest::pumpUntilIdle(); }))
        << "the window takes the drag";
    GetClientRect(report->Handle(), &client);
  }
  ASSERT_GT(extent.cx, client.right) << "the condition is wider than the page";

  const auto send = [&](UINT Msg, WPARAM W) { return SendMessageA(report->Handle(), Msg, W, 0); };
  const LRESULT first = send(EM_LINEFROMCHAR, start);
  const LRESULT end = static_cast<LRESULT>(start + condition.size());
  std::vector<LRESULT> rows;
  for (LRESULT row = first; send(EM_LINEINDEX, row) >= 0 && send(EM_LINEINDEX, row) < end; ++row)
    rows.push_back(send(EM_LINEINDEX, row));
  ASSERT_GE(rows.size(), 2u) << "the condition takes rows";
  EXPECT_EQ(rows.front(), static_cast<LRESULT>(start));
  POINT corner{0, 0};
  ClientToScreen(report->Handle(), &corner);
  // Rows as far apart as the system's rich edit sets them in the report's font.
  Integer rowHeight = 0;
  {
    std::unique_ptr<TRichEdit> system(New<TRichEdit>(nullptr));
    system->SetParent(form->TabSheet2);
    system->Font()->Assign(report->Font());
    system->SetText("a\r\nb");
    POINTL first{}, second{};
    SendMessageA(system->Handle(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&first), 0);
    SendMessageA(system->Handle(), EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&second), 2);
    rowHeight = second.y - first.y;
  }
  // The page drawn again where that control stood.
  ASSERT_TRUE(guitest::pumpUntilIdle());
  ASSERT_GT(rowHeight, 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const LRESULT rowEnd = r + 1 < rows.size() ? rows[r + 1] : end;
    // Its last character that is not a blank ends within the page.
    LRESULT last = rowEnd - 1;
    while (last > rows[r] && condition[static_cast<size_t>(last) - start] == ' ') --last;
    const LRESULT where = send(EM_POSFROMCHAR, static_cast<WPARAM>(last));
    const auto x = static_cast<short>(LOWORD(where));
    const auto y = static_cast<short>(HIWORD(where));
    EXPECT_LT(x, client.right) << "the row ends within the page";
    EXPECT_EQ(y, static_cast<short>(HIWORD(send(EM_POSFROMCHAR, static_cast<WPARAM>(rows[r]))))) << "on one row";
    if (r > 0) {
      EXPECT_EQ(y - static_cast<short>(HIWORD(send(EM_POSFROMCHAR, static_cast<WPARAM>(rows[r - 1])))), rowHeight)
          << "under the row before";
      // The display shows the row once the X server has the page's repaint, which a busy
      // machine brings after the program's queue went idle.
      const TRect onScreen{corner.x, corner.y + y, corner.x + client.right, corner.y + y + rowHeight};
      if (y + rowHeight <= client.bottom)
        EXPECT_TRUE(guitest::pumpUntil([&] { return guitest::inkOnScreen(onScreen) > 20; }))
            << "the display shows the row (ink " << guitest::inkOnScreen(onScreen) << ")";
    }
  }
  SCROLLINFO bar{sizeof(bar), SIF_RANGE};
  GetScrollInfo(report->Handle(), SB_HORZ, &bar);
  EXPECT_EQ(bar.nMax, 0) << "nothing to scroll sideways";
  EXPECT_TRUE(boxes().Calls().empty());
}

}  // namespace
