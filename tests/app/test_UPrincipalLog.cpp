// The calculation log's page after a large run: the page shows at once, its first and last lines
// come into view with Ctrl+Home and Ctrl+End, and what is selected there copies as written.
#include <cstring>
#include <string>

#include "app/UPrincipal.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/Scoped.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

class MainWindowLogTest : public MainWindowTestBase {
protected:
  // Opens the sample table and runs "Gerar Estrato" with a click, as a user does: income by
  // region and zone, proportional allocation, the extra condition Extra. Returns once the run
  // has ended; the log's page has not been shown.
  void runOnSample(const std::string& Extra) {
    form->EdArquivo->SetFileName(mainwindowtest::sampleDatabase());
    form->edTabela->SetText("domicilios");
    form->BtnAbrirBanco->Click();
    ASSERT_TRUE(form->Tabela->Active()) << "the sample table should open";
    check(form->CamposDependentes, {"renda"});
    check(form->CamposIndependentes, {"regiao", "zona"});
    form->GrTipo->SetItemIndex(1);
    form->clausula->SetText(Extra);
    TcxButton* run = form->BtnGerarEstrato;
    guitest::clickAt(run, guitest::centreOf(run));
    ASSERT_TRUE(guitest::pumpUntil([&] { return form->tvArvore->Items()->Count() > 1 && !form->Running(); }))
        << "the run should split the sample";
    ASSERT_EQ(form->mm1->Lines()->Strings(form->mm1->Lines()->Count() - 1), "FIM");
  }

  // Shows the log's page with a click on its tab and waits until it is drawn.
  TMemo* showLog() {
    TPageControl* pages = form->Paginas;
    guitest::clickAt(pages, guitest::centreOf(pages->TabRect(form->Detalhes->PageIndex())));
    TMemo* log = form->mm1;
    RECT dirty;
    EXPECT_TRUE(guitest::pumpUntil(
        [&] { return IsWindowVisible(log->Handle()) && !GetUpdateRect(log->Handle(), &dirty, FALSE); }))
        << "the log's page shows and is drawn";
    return log;
  }
};

// The dark pixels the screen shows over a rectangle of a control's client area.
Integer inkInClient(TWinControl* Control, const TRect& Client) {
  const TPoint origin = Control->ClientToScreen(TPoint{0, 0});
  return guitest::inkOnScreen(
      TRect(origin.x + Client.left, origin.y + Client.top, origin.x + Client.right, origin.y + Client.bottom));
}

Integer topLine(TMemo* Memo) { return static_cast<Integer>(SendMessageA(Memo->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0)); }

// A log of 300 000 lines written as a run writes it, while another page shows: line by line, in
// one update. The page is then shown by a click on its tab and read with real keys.
TEST_F(MainWindowLogTest, ALargeLogShowsAtOnceAndKeysReachItsFirstAndLastLines) {
  constexpr int kLines = 300000;
  TMemo* log = form->mm1;
  form->Paginas->SetActivePage(form->Dados);
  ASSERT_TRUE(guitest::pumpUntil([&] { return form->Paginas->ActivePage() == form->Dados && guitest::pumpUntilIdle(); }));
  mainwindowtest::TextHandedToWindow handed(log->Handle());
  {
    UpdateLock lock(log->Lines());
    for (int i = 0; i < kLines; ++i)
      log->Lines()->Add("   [ and (regiao = 'Sul')] renda <= " + std::to_string(i) + " Qtde = 38");
  }

  TPageControl* pages = form->Paginas;
  const Integer tab = form->Detalhes->PageIndex();
  guitest::clickAt(pages, guitest::centreOf(pages->TabRect(tab)));
  ASSERT_EQ(pages->ActivePage(), form->Detalhes);
  // Drawing the page is a matter of the lines in view: the lines never go to a window that would
  // lay out every one of them.
  RECT dirty;
  EXPECT_TRUE(guitest::pumpUntil(
      [&] { return IsWindowVisible(log->Handle()) && !GetUpdateRect(log->Handle(), &dirty, FALSE); }, 120000))
      << "the page shows and is drawn";
  EXPECT_EQ(handed.Characters, 0u) << "the log's lines were handed to the window";
  // The run's lines leave the caret after the last, in view, as the edit control leaves it.
  EXPECT_GT(topLine(log), kLines - 100);

  guitest::clickAt(log, guitest::centreOf(log));
  ASSERT_EQ(GetFocus(), log->Handle());
  guitest::pressWith({VK_CONTROL}, VK_HOME);
  EXPECT_EQ(topLine(log), 0);
  guitest::pressKey(VK_END, true);
  guitest::pressWith({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard()->AsText(), "   [ and (regiao = 'Sul')] renda <= 0 Qtde = 38") << "the first line";
  TBitmap shot;
  guitest::pumpUntil([&] { return !GetUpdateRect(log->Handle(), &dirty, FALSE); });
  guitest::captureWindow(form->Handle(), shot);
  guitest::savePng(shot, "main-window-log-first-lines");

  guitest::pressWith({VK_CONTROL}, VK_END);
  EXPECT_EQ(log->CaretPos().y, kLines) << "after the last line's break";
  SCROLLINFO bar{};
  bar.cbSize = sizeof(bar);
  bar.fMask = SIF_ALL;
  GetScrollInfo(log->Handle(), SB_VERT, &bar);
  EXPECT_EQ(bar.nMax, kLines) << "the bar counts every line";
  EXPECT_EQ(topLine(log), kLines + 1 - static_cast<Integer>(bar.nPage)) << "the last lines fill the page";
  EXPECT_EQ(bar.nPos, topLine(log));
  guitest::pressKey(VK_UP, true);
  guitest::pressKey(VK_UP, true);
  guitest::pressWith({VK_CONTROL}, 'C');
  EXPECT_EQ(Clipboard()->AsText(), "   [ and (regiao = 'Sul')] renda <= 299998 Qtde = 38\r\n"
                                   "   [ and (regiao = 'Sul')] renda <= 299999 Qtde = 38\r\n")
      << "the last two lines, with their breaks";
  guitest::pumpUntil([&] { return !GetUpdateRect(log->Handle(), &dirty, FALSE); });
  guitest::captureWindow(form->Handle(), shot);
  guitest::savePng(shot, "main-window-log-last-lines");
  EXPECT_TRUE(boxes().Calls().empty());
}

// The first run of a session, its log then shown: the page ends at the log's end, "FIM" on the
// row above the empty last line, and no rows past the end. Inside the log's sunken edge, as in the
// system's edit control, the page keeps a pixel above and below its rows.
TEST_F(MainWindowLogTest, TheLogsFirstPageAfterTheFirstRunEndsAtItsLastLine) {
  runOnSample("");
  TMemo* log = showLog();
  const int row = guitest::rowHeightOf(log->Font());
  ASSERT_GT(row, 0);
  ASSERT_EQ(log->BorderStyle(), bsSingle) << "the log has a sunken edge";
  ASSERT_GE(log->ClientHeight(), row + 2);
  const Integer rows = (log->ClientHeight() - 2) / row;
  const auto lines = static_cast<Integer>(SendMessageA(log->Handle(), EM_GETLINECOUNT, 0, 0));
  ASSERT_GT(lines, rows) << "the log fills more than a page";
  EXPECT_EQ(topLine(log), lines - rows) << "the last line on the last whole row";
  SCROLLINFO bar{};
  bar.cbSize = sizeof(bar);
  bar.fMask = SIF_ALL;
  GetScrollInfo(log->Handle(), SB_VERT, &bar);
  EXPECT_EQ(bar.nPos + static_cast<Integer>(bar.nPage), bar.nMax + 1) << "the thumb at the bar's end";
  TBitmap shot;
  guitest::captureWindow(form->Handle(), shot);
  guitest::savePng(shot, "main-window-log-after-first-run");
  // What the screen shows: "FIM" on the row above the last one.
  const int fim = 1 + (rows - 2) * row;
  const TRect fimRow(0, fim, log->ClientWidth() / 2, fim + row);
  EXPECT_TRUE(guitest::pumpUntil([&] { return inkInClient(log, fimRow) > 10; }))
      << "FIM on the last row but one";
}

// A condition of 90 capitals makes the log's widest lines: the horizontal bar dragged to its
// end shows the end of the widest one.
TEST_F(MainWindowLogTest, TheLogsHorizontalBarReachesTheEndOfItsWidestLine) {
  runOnSample(" and regiao <> '" + std::string(90, 'W') + "'");
  TMemo* log = showLog();
  // The widest line as the font draws it, tabs at every eight average characters.
  HDC dc = GetDC(log->Handle());
  HGDIOBJ old = SelectObject(dc, log->Font()->Handle());
  Integer widest = 0, widestWidth = 0;
  for (Integer i = 0; i < log->Lines()->Count(); ++i) {
    const std::string line = log->Lines()->Strings(i);
    const Integer width = LOWORD(GetTabbedTextExtentA(dc, line.c_str(), static_cast<int>(line.size()), 0, nullptr));
    if (width > widestWidth) {
      widest = i;
      widestWidth = width;
    }
  }
  SelectObject(dc, old);
  ReleaseDC(log->Handle(), dc);
  ASSERT_GT(widestWidth, log->ClientWidth()) << "the widest line is wider than the page";

  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  ASSERT_TRUE(GetScrollBarInfo(log->Handle(), OBJID_HSCROLL, &bar));
  const int y = (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2;
  guitest::dragWithOwnInput(TPoint{bar.rcScrollBar.left + (bar.xyThumbTop + bar.xyThumbBottom) / 2, y},
                            TPoint{bar.rcScrollBar.right - 2, y});
  // The widest line brought into view: its last character lies whole in the client area and
  // the screen shows its ink.
  const auto start = static_cast<Integer>(SendMessageA(log->Handle(), EM_LINEINDEX, widest, 0));
  const auto end = start + static_cast<Integer>(log->Lines()->Strings(widest).size());
  ASSERT_GE(widest, topLine(log)) << "the widest line shows on the page the run leaves in view";
  ASSERT_LT(widest, topLine(log) + log->ClientHeight() / guitest::rowHeightOf(log->Font()));
  const LRESULT last = SendMessageA(log->Handle(), EM_POSFROMCHAR, end - 1, 0);
  const int x = static_cast<short>(LOWORD(last)), top = static_cast<short>(HIWORD(last));
  const int right = static_cast<short>(LOWORD(SendMessageA(log->Handle(), EM_POSFROMCHAR, end, 0)));
  EXPECT_LE(right, log->ClientWidth()) << "the widest line's end is cut";
  const TRect lastCharacter(x, top, right, top + guitest::rowHeightOf(log->Font()));
  EXPECT_TRUE(guitest::pumpUntil([&] { return inkInClient(log, lastCharacter) > 3; }))
      << "its last character shows on the screen at " << x << "," << top;
  TBitmap shot;
  guitest::captureWindow(form->Handle(), shot);
  guitest::savePng(shot, "main-window-log-widest-line-end");
}

}  // namespace
