// Dragging side-bar items with the real mouse: a move within the group lands where the mark
// shows, Ctrl held at the drop copies, a drop on the item itself or outside every side bar
// changes nothing, a drop into a side bar without groups makes a group there, hovering a
// header while dragging opens that group, and the cursor follows the Ctrl key at once.
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "dx/bars/dxsbar.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"

using namespace guitest;

namespace {

class DropRecorder : public TObject {
public:
  std::vector<std::string> log;
  void DragDropItem(TObject*, TdxSideBarItem* Source, TdxSideBarItem* Target, bool IsCopy) {
    log.push_back((Source ? Source->Caption() : std::string("-")) + "->" + (Target ? Target->Caption() : "nil") +
                  (IsCopy ? " copy" : ""));
  }
};

class SideBarDragTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    form = own(New<TForm>(nullptr));
    form->SetBounds(30, 30, 420, 420);
    bar = newBar(0);
    TdxSideGroup* g = bar->Groups()->Add();
    g->SetCaption("Projetos");
    for (const char* c : {"A", "B", "C"}) g->Items()->Add()->SetCaption(c);
    TdxSideGroup* other = bar->Groups()->Add();
    other->SetCaption("Outros");
    other->Items()->Add()->SetCaption("X");
    bar->SetActiveGroup(g);
  }
  void TearDown() override {
    key(VK_CONTROL, true);
    GuiTest::TearDown();
  }
  TdxSideBar* newBar(Integer Left) {
    auto* b = new TdxSideBar(form);
    b->SetParent(form);
    b->SetAlign(alNone);
    b->SetBounds(Left, 0, 120, 360);
    b->SetDragMode(dmAutomatic);
    b->SetOnDragDropItem(TdxSideBarDragDropItemEvent(&rec, &DropRecorder::DragDropItem));
    return b;
  }
  void show() {
    showAndActivate(form);
    pumpUntilIdle();
  }
  std::string captions(TdxSideGroup* G) {
    std::string text;
    for (Integer i = 0; i < G->ItemCount(); ++i) text += G->Items()->Items(i)->Caption();
    return text;
  }
  TdxSideGroup* projetos() { return bar->Groups()->Items(0); }
  TdxSideItemViewInfo* info(Integer Index) {
    return bar->ViewInfo()->FindItemViewInfo(projetos()->Items()->Items(Index));
  }
  TPoint imageCentre(Integer Index) {
    const TRect r = info(Index)->ImageArea;
    return guitest::centreOf(r);
  }
  // Drags item From to P of Target (with Ctrl held at the drop when asked) and drops it.
  void dragTo(Integer From, TdxSideBar* Target, const TPoint& P, bool Ctrl = false) {
    pressAndDrag(bar, imageCentre(From), TPoint{imageCentre(From).x, imageCentre(From).y + 12});
    moveMouseTo(Target->ClientToScreen(TPoint{P.x, P.y - 2}));
    moveMouseTo(Target->ClientToScreen(P));
    if (Ctrl) key(VK_CONTROL, false);
    releaseMouse();
    if (Ctrl) key(VK_CONTROL, true);
    pumpUntilIdle();
  }

  TForm* form = nullptr;
  TdxSideBar* bar = nullptr;
  DropRecorder rec;
};

TEST_F(SideBarDragTest, AMoveWithinTheGroupLandsWhereTheMarkShows) {
  show();
  struct Case {
    const char* what;
    Integer from;
    std::function<TPoint()> where;
    const char* order;
  } cases[] = {
      // The gap above C: the mark is before C.
      {"A before C", 0, [&] { return TPoint{60, info(2)->Top() - 2}; }, "BAC"},
      // Below the last item: the mark is after it.
      {"B after the last item", 1, [&] { return TPoint{60, info(2)->Bottom() + 15}; }, "ACB"},
      // The gap above the first item.
      {"C before the first item", 2, [&] { return TPoint{60, info(0)->Top() - 2}; }, "CAB"},
  };
  for (const Case& c : cases) {
    // Each case starts from A, B, C again.
    for (Integer i = 0; i < 3; ++i) projetos()->Items()->Items(i)->SetCaption(std::string(1, char('A' + i)));
    rec.log.clear();
    dragTo(c.from, bar, c.where());
    EXPECT_EQ(captions(projetos()), c.order) << c.what;
    EXPECT_EQ(rec.log.size(), 1u) << c.what;
    EXPECT_EQ(bar->DropPosition(), dxsbDropNone) << c.what;
    EXPECT_EQ(CurrentSideBarDrag(), nullptr) << c.what;
  }
}

TEST_F(SideBarDragTest, DroppingAnItemOnItselfChangesNothing) {
  show();
  dragTo(1, bar, TPoint{imageCentre(1).x + 3, imageCentre(1).y + 3});
  EXPECT_EQ(captions(projetos()), "ABC");
  EXPECT_EQ(rec.log, std::vector<std::string>{"B->nil"});
}

TEST_F(SideBarDragTest, CtrlHeldAtTheDropInsertsACopyAfterTheMarkedItem) {
  show();
  dragTo(0, bar, TPoint{60, info(2)->Bottom() + 15}, true);
  EXPECT_EQ(captions(projetos()), "ABCA");
  EXPECT_EQ(rec.log, std::vector<std::string>{"A->A copy"});
  EXPECT_NE(projetos()->Items()->Items(3), projetos()->Items()->Items(0));
}

TEST_F(SideBarDragTest, ADropIntoASideBarWithoutGroupsMakesAGroupAndMovesTheItem) {
  TdxSideBar* target = newBar(200);
  show();
  dragTo(0, target, TPoint{60, 100});
  ASSERT_EQ(target->Groups()->Count(), 1);
  EXPECT_EQ(target->Groups()->Items(0)->Caption(), "New Group");
  EXPECT_EQ(captions(target->Groups()->Items(0)), "A");
  EXPECT_EQ(captions(projetos()), "BC") << "a move to another side bar frees the source item";
}

TEST_F(SideBarDragTest, ADropOutsideEverySideBarChangesNothing) {
  show();
  dragTo(0, bar, TPoint{300, 200});  // the form's empty client area, right of the side bar
  EXPECT_EQ(captions(projetos()), "ABC");
  EXPECT_TRUE(rec.log.empty());
  EXPECT_EQ(CurrentSideBarDrag(), nullptr);
}

TEST_F(SideBarDragTest, HoveringAHeaderWhileDraggingOpensThatGroup) {
  show();
  TdxSideGroup* outros = bar->Groups()->Items(1);
  const TRect header = bar->ViewInfo()->FindGroupViewInfo(outros)->HeaderRect;
  dragTo(0, bar, TPoint{60, (header.top + header.bottom) / 2});
  EXPECT_EQ(bar->ActiveGroup(), outros);
}

TEST_F(SideBarDragTest, TheCursorFollowsTheCtrlKeyAtOnce) {
  show();
  ASSERT_NE(Screen->Cursors(crdxSideBarDragCursor), Screen->Cursors(crdxSideBarDragCopyCursor))
      << "the move and copy cursors are loaded";
  pressAndDrag(bar, imageCentre(0), TPoint{imageCentre(0).x, info(2)->Bottom() + 10});
  ASSERT_NE(CurrentSideBarDrag(), nullptr);
  EXPECT_EQ(GetCursor(), Screen->Cursors(crdxSideBarDragCursor));
  key(VK_CONTROL, false);  // no mouse move: the key alone switches the cursor
  EXPECT_EQ(GetCursor(), Screen->Cursors(crdxSideBarDragCopyCursor));
  key(VK_CONTROL, true);
  EXPECT_EQ(GetCursor(), Screen->Cursors(crdxSideBarDragCursor));
  releaseMouse();
  pumpUntilIdle();
}

}  // namespace
