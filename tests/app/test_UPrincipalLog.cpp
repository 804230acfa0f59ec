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

class MainWindowLogTest : public MainWindowTestBase {};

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

}  // namespace
