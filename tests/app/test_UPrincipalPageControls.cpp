// The main window's two gradient page controls: read from the stored form, drawing their
// own tabs in the normal and selected styles, and changing pages when a tab is clicked.
// The whole window goes to a PNG for a person to look at.
#include <utility>
#include <vector>

#include "app/UPrincipal.h"
#include "dx/bars/dxStatusBar.h"
#include "tests/app/MainWindowTestSupport.h"
#include "platform/gui/GuiTestSupport.h"

using guitest::GuiTest;

namespace {

class MainWindowPageControlsTest : public MainWindowTestBase {
protected:
  void SetUp() override {
    MainWindowTestBase::SetUp();
  }
  // How many pixels of tab Index of Pages have Color, as the control shows now.
  int inTab(TJvgPageControl* Pages, Integer Index, uint32_t Color) {
    TBitmap shot;
    guitest::captureClient(Pages, shot);
    const TRect r = Pages->TabRect(Index);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (guitest::pixelAt(shot, x, y) == Color) ++n;
    return n;
  }
};

uint32_t sysRgb(int Index) { return GetSysColor(Index) & 0xFFFFFF; }

TEST_F(MainWindowPageControlsTest, BothPageControlsDrawTheirTabsInTheirStyles) {
  TBitmap window;
  guitest::captureWindow(form->Handle(), window);
  EXPECT_FALSE(guitest::savePng(window, "main-window-page-controls").empty());

  for (TJvgPageControl* pages : {form->JvgPageControl1, form->JvgPageControl2}) {
    ASSERT_TRUE(pages->HandleAllocated()) << pages->Name();
    EXPECT_TRUE(GetWindowLongA(pages->Handle(), GWL_STYLE) & TCS_OWNERDRAWFIXED) << pages->Name();
    EXPECT_GT(inTab(pages, 0, sysRgb(COLOR_BTNFACE)), 30) << pages->Name() << ": the selected tab";
  }
  EXPECT_EQ(form->TabConfiguracao, form->JvgPageControl1->ActivePage());
  EXPECT_EQ(form->TabValoresContinuos, form->JvgPageControl2->ActivePage());
  for (Integer i : {1, 2}) {
    EXPECT_GT(inTab(form->JvgPageControl2, i, sysRgb(COLOR_BTNSHADOW)), 30) << "tab " << i << " in the normal style";
    EXPECT_GT(inTab(form->JvgPageControl2, i, sysRgb(COLOR_BTNHIGHLIGHT)), 5) << "tab " << i << " caption";
  }
  EXPECT_TRUE(boxes().Calls().empty());
}

TEST_F(MainWindowPageControlsTest, ClickingATabOfTheInnerControlShowsItsPage) {
  TJvgPageControl* pages = form->JvgPageControl2;
  const TRect r = pages->TabRect(1);
  guitest::clickAt(pages, guitest::centreOf(r));
  EXPECT_EQ(form->TabTipoAmostragem, pages->ActivePage());
  EXPECT_TRUE(IsWindowVisible(form->GrTipo->Handle())) << "the page's radio group shows";
  EXPECT_GT(inTab(pages, 1, sysRgb(COLOR_BTNFACE)), 30) << "the clicked tab is drawn selected";
  EXPECT_GT(inTab(pages, 0, sysRgb(COLOR_BTNSHADOW)), 30) << "the first tab is drawn normal";
  TBitmap window;
  guitest::captureWindow(form->Handle(), window);
  guitest::savePng(window, "main-window-tipo-amostragem");
  EXPECT_TRUE(boxes().Calls().empty());
}

// A tab chosen with the keyboard leaves the control answering the mouse: after a click on a
// tab and Right, clicks on other tabs (the first one clicked included) change the page at once.
TEST_F(MainWindowPageControlsTest, ClicksChangeThePageAfterATabWasChosenWithTheKeyboard) {
  TPageControl* pages = form->Paginas;
  ASSERT_EQ(pages->PageCount(), 5);
  auto clickTab = [&](Integer Index) {
    const TRect r = pages->TabRect(Index);
    guitest::clickAt(pages, guitest::centreOf(r));
  };
  struct Case {
    Integer first;                 // the tab clicked before Right
    std::vector<Integer> clicks;  // the tabs clicked after it
  } cases[] = {{2, {0, 2, 4}}, {0, {2, 0, 1}}, {3, {1, 3}}};
  for (const Case& c : cases) {
    clickTab(c.first);
    ASSERT_EQ(pages->ActivePage(), pages->Pages(c.first)) << "a click on tab " << c.first;
    ASSERT_EQ(GetFocus(), pages->Handle()) << "the click gives the tabs the focus";
    guitest::pressKey(VK_RIGHT);
    EXPECT_EQ(pages->ActivePage(), pages->Pages(c.first + 1)) << "Right from tab " << c.first;
    for (Integer index : c.clicks) {
      clickTab(index);
      EXPECT_EQ(pages->ActivePage(), pages->Pages(index)) << "after Right from tab " << c.first << ", a click on tab " << index;
      EXPECT_EQ(pages->TabIndex(), index);
      EXPECT_TRUE(IsWindowVisible(pages->Pages(index)->Handle())) << "page " << index << " shows";
    }
  }
  EXPECT_TRUE(boxes().Calls().empty());
}

// The window enlarged by the status bar's grip after each result page was shown: every page's
// control (the grid, the log, the strata's SQL, the tree and the report) still fills its page,
// instead of shrinking to its text's height once it has been shown.
TEST_F(MainWindowPageControlsTest, EachResultPageStillFillsItsPageWhenTheWindowIsEnlargedAfterItShowed) {
  TPageControl* pages = form->Paginas;
  const std::vector<std::pair<TTabSheet*, TWinControl*>> controls = {{form->Dados, form->Grade},
                                                                      {form->Detalhes, form->mm1},
                                                                      {form->Estrato, form->Mestrato},
                                                                      {form->TabSheet1, form->tvArvore},
                                                                      {form->TabSheet2, form->Redit1}};
  // Room on the screen for five steps of growth.
  form->SetBounds(0, 0, form->Width() - 150, form->Height() - 150);
  guitest::pumpUntilIdle();
  auto clickTab = [&](TTabSheet* Sheet) {
    const TRect r = pages->TabRect(Sheet->PageIndex());
    guitest::clickAt(pages, guitest::centreOf(r));
    ASSERT_TRUE(guitest::pumpUntil([&] { return pages->ActivePage() == Sheet; })) << Sheet->Caption();
    guitest::pumpUntilIdle();
  };
  auto fills = [](TTabSheet* Sheet, TWinControl* Control) {
    return Control->Left() == 0 && Control->Top() == 0 && Control->Width() == Sheet->ClientWidth() &&
           Control->Height() == Sheet->ClientHeight();
  };
  for (const auto& [sheet, control] : controls) {
    SCOPED_TRACE(sheet->Caption());
    clickTab(sheet);
    ASSERT_TRUE(fills(sheet, control));
    const Integer width = form->Width(), height = form->Height();
    TdxStatusBar* bar = form->dxStatusBar1;
    const TRect C = bar->GetClientBounds();
    guitest::dragWithOwnInput(bar->ClientToScreen(TPoint{C.right - 5, C.bottom - 5}),
                              bar->ClientToScreen(TPoint{C.right + 25, C.bottom + 25}));
    ASSERT_TRUE(guitest::pumpUntil([&] { return form->Width() == width + 30 && form->Height() == height + 30; }))
        << form->Width() << " x " << form->Height();
    guitest::pumpUntilIdle();
    EXPECT_TRUE(fills(sheet, control)) << control->Name() << " is " << control->Width() << " x " << control->Height()
                                       << " on a page of " << sheet->ClientWidth() << " x " << sheet->ClientHeight();
  }
  for (const auto& [sheet, control] : controls) {
    clickTab(sheet);
    EXPECT_TRUE(fills(sheet, control)) << control->Name() << " is " << control->Width() << " x " << control->Height()
                                       << " on a page of " << sheet->ClientWidth() << " x " << sheet->ClientHeight();
  }
  TBitmap window;
  guitest::captureWindow(form->Handle(), window);
  guitest::savePng(window, "main-window-enlarged-report");
  EXPECT_TRUE(boxes().Calls().empty());
}

}  // namespace
