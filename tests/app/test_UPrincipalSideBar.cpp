// The main window's side bar, as the stored form makes it: one group "Projetos" with the
// items "Abrir" and "Salvar", their hints and large images from the form's large image
// list. The pointer resting on an item shows the item's hint below it; an item click has no
// handler and changes nothing. The whole window goes to a PNG for a person to look at.
#include "app/UPrincipal.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

class MainWindowSideBarTest : public MainWindowTestBase {};

TEST_F(MainWindowSideBarTest, TheStoredFormGivesTheGroupItsItemsHintsAndImages) {
  TdxSideBar* bar = form->dxSideBar1;
  ASSERT_EQ(bar->Groups()->Count(), 1);
  TdxSideGroup* g = bar->Groups()->Items(0);
  EXPECT_EQ(g->Caption(), "Projetos");
  EXPECT_EQ(bar->ActiveGroup(), g);
  EXPECT_EQ(bar->LargeImages(), form->LIGrandes);
  EXPECT_EQ(bar->Width(), 105);
  EXPECT_EQ(bar->Align(), alLeft);
  EXPECT_EQ(bar->PaintStyle(), sbpsFlat);
  EXPECT_EQ(bar->GroupFont()->Name(), "MS Sans Serif");
  EXPECT_EQ(bar->ItemFont()->Color(), clWindow);
  struct Expected {
    const char* caption;
    const char* customData;
    const char* hint;
    Integer largeImage;
  } items[] = {{"Abrir", "Abrir Projetos", "Abrir projetos", 1}, {"Salvar", "Salvar", "Salvar Projetos", 2}};
  ASSERT_EQ(g->ItemCount(), 2);
  for (Integer i = 0; i < 2; ++i) {
    TdxSideBarItem* item = g->Items()->Items(i);
    EXPECT_EQ(item->Caption(), items[i].caption);
    EXPECT_EQ(item->CustomData(), items[i].customData);
    EXPECT_EQ(item->Hint(), items[i].hint);
    EXPECT_EQ(item->LargeImage(), items[i].largeImage);
    EXPECT_EQ(item->StoredItem(), nullptr);
  }
}

TEST_F(MainWindowSideBarTest, RestingOnAnItemShowsItsHintAndAClickChangesNothing) {
  TdxSideBar* bar = form->dxSideBar1;
  TdxSideBarItem* salvar = bar->Groups()->Items(0)->Items()->Items(1);
  TdxSideItemViewInfo* info = bar->ViewInfo()->FindItemViewInfo(salvar);
  ASSERT_NE(info, nullptr) << "both items fit the side bar";
  const TRect c = info->CaptionArea;
  const TPoint onCaption{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
  guitest::moveMouseTo(bar->ClientToScreen(onCaption));
  ASSERT_TRUE(guitest::pumpUntil([&] { return bar->HintShown(); }, 1000));
  EXPECT_EQ(bar->HintWindow()->Caption(), "Salvar Projetos");
  TBitmap shot;
  guitest::captureWindow(form->Handle(), shot);
  guitest::savePng(shot, "main-window-sidebar-hint");

  guitest::clickAt(bar, onCaption);
  guitest::pumpUntilIdle(500);
  EXPECT_EQ(bar->Groups()->Items(0)->ItemCount(), 2);
  EXPECT_TRUE(boxes().Calls().empty()) << "an item click has no handler in this window";
  EXPECT_FALSE(bar->HintShown()) << "the click takes the hint away";
}

}  // namespace
