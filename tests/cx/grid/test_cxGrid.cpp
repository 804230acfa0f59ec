// The grid control: its update queue (duplicates and superseded requests dropped, the rest
// run in order at the last unlock), the view changes as they reach views, focus and active
// level, levels with child levels, renaming, and the grid site passing real input on.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/grid/cxGridDBTableView.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiTestSupport.h"

using namespace gridtest;
using namespace guitest;

namespace {

// A change that writes its name to a shared log when it runs and when it is freed.
struct ChangeLog {
  // Names in the order the changes ran. A change that raises is in here too, because Execute logs
  // the name first.
  std::vector<std::string> Run;
  // Counts destructor runs, whether or not the change was executed. Comparing it with the number
  // of changes handed over shows a leak (too few) or a double free (too many).
  Integer Freed = 0;
  // Joins the names with single spaces, so an empty log gives "" and the entries a, b give "a b".
  // Tests compare order and count in one string this way.
  std::string RunText() const {
    std::string s;
    for (const auto& e : Run) s += (s.empty() ? "" : " ") + e;
    return s;
  }
};

// The queue asks a change four things: may it be dropped as a duplicate, may it wait, is it equal
// to another, is it covered by a later one. Here the answers come from plain fields, so a test can
// set up a combination without real views. The change keeps a reference to its log, so the log has
// to outlive it.
class TRecordingChange : public TcxCustomGridChange {
public:
  TRecordingChange(ChangeLog& ALog, std::string AName) : Log(ALog), Name(std::move(AName)) {}
  ~TRecordingChange() override { ++Log.Freed; }
  // The name is logged before the throw, so a failing change still shows in RunText and a test can
  // see how far the processing got.
  void Execute() override {
    Log.Run.push_back(Name);
    if (Throws) throw Exception("change failed");
  }
  bool CanMerge() override { return Droppable; }
  bool CanQueue() override { return Queueable; }
  // Equal when both carry the same key; a change is covered by a later one whose key is
  // its Covers.
  bool IsEqual(TcxCustomGridChange* AChange) override {
    // The cast gives null for another class of change, such as a layout request of a view waiting
    // in the same queue. Such a change is then simply not equal.
    auto* other = dynamic_cast<TRecordingChange*>(AChange);
    return other && other->Key == Key;
  }
  bool IsCoveredBy(TcxCustomGridChange* ALaterChange) override {
    auto* later = dynamic_cast<TRecordingChange*>(ALaterChange);
    // The test for an empty Covers is needed because a change built directly, not through
    // change(), has an empty Key. Without it, two such changes would match on "" and the earlier
    // would count as covered.
    return later && !Covers.empty() && Covers == later->Key;
  }
  ChangeLog& Log;
  std::string Name;
  // What IsEqual compares. Two changes can have different names and the same key, which lets a
  // test tell which of two equal ones survived.
  std::string Key;
  std::string Covers;
  bool Droppable = true;
  bool Queueable = true;
  bool Throws = false;
};

// One row of a queue table. It holds values and not a change, because the grid frees the changes
// it is given. Its field order lets a row stop early: {"a2", "a"} sets name and key and leaves the
// rest at their defaults.
struct QueuedChange {
  std::string Name, Key, Covers;
  bool Droppable = true;
  bool Queueable = true;
};

class GridTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    form = own(TForm::CreateNew(nullptr));
    form->SetBounds(100, 100, 400, 300);
    grid = New<TcxGrid>(form);
    grid->SetName("Grade");
    grid->SetParent(form);
    grid->SetBounds(0, 0, 300, 200);
    // Layout notices of the grid are collected here: a view's own layout shows as its name, a
    // grid-wide one as "grid". Building and showing the form also causes layouts, so tests clear
    // Entries before the part they measure.
    grid->OnLayoutChanged = TcxGridLayoutChangedEvent(&layouts, &LayoutLog::LayoutChanged);
  }
  // Builds a change on the heap; whoever receives it through AddChange takes it over. An empty key
  // falls back to the name, so {"a"} and {"b"} differ while {"a1", "a"} and {"a2", "a"} are equal.
  TRecordingChange* change(const QueuedChange& c) {
    auto* result = new TRecordingChange(log, c.Name);
    result->Key = c.Key.empty() ? c.Name : c.Key;
    result->Covers = c.Covers;
    result->Droppable = c.Droppable;
    result->Queueable = c.Queueable;
    return result;
  }
  TForm* form = nullptr;
  TcxGrid* grid = nullptr;
  LayoutLog layouts;
  ChangeLog log;
};

// ---------------------------------------------------------------------------------------
// The queue.

TEST_F(GridTest, QueueDropsDuplicatesAndCoveredChangesAndRunsTheRestInOrderAtTheLastUnlock) {
  struct Case {
    const char* What;
    std::vector<QueuedChange> Changes;
    std::string Expected;
  };
  // The last row depends on the order of the two passes. Dropping duplicates first removes a2 and
  // c2, leaving a1 c1 d; then a1, which names c as its cover, goes because c1 follows it: "c1 d".
  // Covering first would remove a1, a2 would have no earlier equal left, and the result would be
  // "c1 a2 d".
  const std::vector<Case> cases = {
      {"distinct changes run in submission order", {{"a"}, {"b"}, {"c"}}, "a b c"},
      {"an equal later change is dropped, the first kept", {{"a1", "a"}, {"b"}, {"a2", "a"}}, "a1 b"},
      {"a change that may not be dropped runs twice", {{"r1", "r", "", false}, {"r2", "r", "", false}}, "r1 r2"},
      {"a change covered by a later one goes", {{"small", "", "big"}, {"x"}, {"big"}}, "x big"},
      {"two changes covered in a row both go", {{"s1", "", "big"}, {"s2", "", "big"}, {"big"}}, "big"},
      {"a later change does not cover an earlier one backwards", {{"big"}, {"small", "", "big"}}, "big small"},
      {"duplicates go before covering is judged",
       {{"a1", "a", "c"}, {"c1", "c"}, {"a2", "a"}, {"c2", "c"}, {"d"}},
       "c1 d"},
  };
  for (const Case& c : cases) {
    // The log is reset in place, so changes built for this case refer to the same object with its
    // counters back at zero.
    log = ChangeLog();
    grid->BeginUpdate();
    // A second, nested lock: the first EndUpdate below takes the count from 2 to 1 and must not
    // run the queue.
    grid->BeginUpdate();
    for (const QueuedChange& q : c.Changes) grid->AddChange(change(q));
    grid->EndUpdate();
    EXPECT_TRUE(log.Run.empty()) << c.What << ": nothing runs before the last unlock";
    grid->EndUpdate();
    EXPECT_EQ(log.RunText(), c.Expected) << c.What;
    // Dropped changes count as well as executed ones. With s1, s2 and big, one change runs but
    // three are freed.
    EXPECT_EQ(log.Freed, static_cast<Integer>(c.Changes.size())) << c.What << ": every change is freed";
    EXPECT_EQ(grid->ChangeCount(), 0) << c.What;
  }
}

TEST_F(GridTest, AChangeThatMayNotWaitRunsAtOnceWhileTheGridIsLocked) {
  grid->BeginUpdate();
  grid->AddChange(change({"queued"}));
  // The last two values are Droppable = true and Queueable = false. This change is submitted
  // second yet runs first, while the lock is still held, and the waiting one keeps its place for
  // the unlock.
  grid->AddChange(change({"now", "", "", true, false}));
  EXPECT_EQ(log.RunText(), "now");
  grid->EndUpdate();
  EXPECT_EQ(log.RunText(), "now queued");
}

TEST_F(GridTest, UnbalancedUnlocksDoNothingAndCancelDiscardsTheQueue) {
  // Both calls come with no lock open. If they took the count to -2, the two BeginUpdate calls
  // below would bring it back to 0 and the grid would not be locked at all.
  grid->EndUpdate();
  grid->CancelUpdate();
  EXPECT_EQ(grid->UpdateLockCount(), 0) << "the lock count never goes below 0";
  grid->BeginUpdate();
  grid->BeginUpdate();
  grid->AddChange(change({"a"}));
  // Takes the lock count from 2 to 1. The outer bracket still stands, so its queued change must
  // survive.
  grid->CancelUpdate();
  EXPECT_EQ(grid->ChangeCount(), 1) << "an inner cancel keeps the queue";
  grid->CancelUpdate();
  EXPECT_TRUE(log.Run.empty()) << "cancelling at the outermost level runs nothing";
  // Discarding means freeing: the change is destroyed although it never ran.
  EXPECT_EQ(log.Freed, 1);
  EXPECT_EQ(grid->ChangeCount(), 0);
}

// A change that raises ends the processing: the later ones are freed without running and
// are not left for the next unlock.
TEST_F(GridTest, AChangeThatRaisesEndsTheProcessingAndTheRestAreFreedUnrun) {
  grid->BeginUpdate();
  grid->AddChange(change({"a"}));
  // Held by its own type so that Throws can be set before the grid takes the change over. After
  // EndUpdate the pointer refers to a freed object.
  auto* failing = change({"fails"});
  failing->Throws = true;
  grid->AddChange(failing);
  grid->AddChange(change({"c"}));
  EXPECT_THROW(grid->EndUpdate(), Exception);
  EXPECT_EQ(log.RunText(), "a fails");
  // The three are the one that ran, the one that raised and the one that never got its turn.
  EXPECT_EQ(log.Freed, 3) << "no change is lost in memory";
  // An empty bracket that would run anything still queued. It also needs the failed EndUpdate to
  // have released its lock; otherwise this pair would be nested and prove nothing.
  grid->BeginUpdate();
  grid->EndUpdate();
  EXPECT_EQ(log.RunText(), "a fails") << "nothing of the failed burst runs later";
}

TEST_F(GridTest, TenLayoutRequestsOfAViewInOneBracketEndInOneLayout) {
  TTestView* view = addViewOnLevel(grid, form);
  view->SetName("Vista");
  form->Show();
  // Brings the view to a settled layout first, so that what follows measures the bracket and not
  // the first showing of the form.
  grid->LayoutChanged();
  // A baseline, since setting up has already caused some calculations. The check below uses the
  // difference.
  const Integer before = view->TestViewInfo()->Calculations;
  layouts.Entries.clear();
  view->BeginUpdate();
  // Ten equal requests enter the queue through the view's own bracket. The first is kept and the
  // nine after it are dropped as duplicates, which gives one calculation and one notice.
  for (int i = 0; i < 10; ++i) view->LayoutChanged(true);
  view->EndUpdate();
  EXPECT_EQ(view->TestViewInfo()->Calculations - before, 1);
  EXPECT_EQ(layouts.Text(), "Vista");
}

TEST_F(GridTest, AViewLayoutFollowedByAGridSizeChangeEndsInOneGridWideLayout) {
  TTestView* view = addViewOnLevel(grid, form);
  view->SetName("Vista");
  form->Show();
  grid->LayoutChanged();
  layouts.Entries.clear();
  grid->BeginUpdate();
  view->LayoutChanged(true);
  // This later, wider request covers the view layout waiting before it. If that layout ran as
  // well, the log would read "Vista grid".
  grid->SizeChanged();
  grid->EndUpdate();
  // The size change runs: the view's size request climbs to the grid, which lays out once.
  EXPECT_EQ(layouts.Text(), "grid");
}

// Of two size requests of one view, a later one that must re-lay the master out is not
// swallowed by an earlier one that keeps the master unchanged.
TEST_F(GridTest, ASizeRequestThatReachesTheMasterIsNotDroppedForAnEarlierViewOnlyOne) {
  TTestView* view = addViewOnLevel(grid, form);
  view->SetName("Vista");
  form->Show();
  grid->LayoutChanged();
  layouts.Entries.clear();
  grid->BeginUpdate();
  // With true as the second argument the request stays within the view and is logged as "Vista";
  // with false it climbs and is logged as "grid". Both run here, because the narrow one queued
  // first cannot stand for the broad one.
  view->SizeChanged(true, true);
  view->SizeChanged(true, false);
  grid->EndUpdate();
  EXPECT_EQ(layouts.Text(), "Vista grid");

  layouts.Entries.clear();
  grid->BeginUpdate();
  view->SizeChanged(true, false);
  // The same two requests in the other order. Now the later one asks for nothing the first does
  // not cover and is dropped, so whether two size requests count as equal depends on which came
  // first.
  view->SizeChanged(true, true);
  grid->EndUpdate();
  EXPECT_EQ(layouts.Text(), "grid") << "the broader request kept first stands for the narrower later one";
}

TEST_F(GridTest, ChangesOfALoadingViewAreDroppedAndAViewWithoutAGridRunsItsOwnAtOnce) {
  TTestView* view = addViewOnLevel(grid, form);
  form->Show();
  grid->LayoutChanged();
  const Integer before = view->TestViewInfo()->Calculations;
  view->SetLoading(true);
  // The false result tells the caller that the request was refused. It is not kept for later
  // either: the calculation count is still unchanged once loading has ended.
  EXPECT_FALSE(view->LayoutChanged(true));
  view->SetLoading(false);
  EXPECT_EQ(view->TestViewInfo()->Calculations, before);

  auto* loose = New<TTestView>(form);
  // A log of its own for this change. The name hides the own() helper used in SetUp for the rest
  // of this test.
  ChangeLog own;
  auto* c = new TRecordingChange(own, "loose");
  // With no grid there is no queue to wait in, so Changed runs the change and frees it before it
  // returns. The pointer c must not be used after this line.
  EXPECT_TRUE(loose->Changed(c));
  EXPECT_EQ(own.RunText(), "loose");
  EXPECT_EQ(own.Freed, 1);
  EXPECT_TRUE(loose->ViewChanged(TRect{0, 0, 0, 0})) << "an empty repaint is accepted and submits nothing";
}

TEST_F(GridTest, AViewLeavingTheGridTakesItsQueuedChangesWithIt) {
  // A view of the grid that no level shows: leaving submits nothing of its own.
  auto* view = New<TTestView>(form);
  view->SetControl(grid);
  grid->BeginUpdate();
  view->LayoutChanged(true);
  view->ViewChanged();
  grid->AddChange(change({"other"}));
  // The three are the view's layout, its repaint and the change that has nothing to do with the
  // view.
  EXPECT_EQ(grid->ChangeCount(), 3);
  // The view is freed while the bracket is still open. If its two requests stayed queued,
  // EndUpdate would run them against a destroyed view.
  view->Free();
  EXPECT_EQ(grid->ChangeCount(), 1);
  grid->EndUpdate();
  EXPECT_EQ(log.RunText(), "other");
}

TEST_F(GridTest, LoadedRunsOneGridWideLayout) {
  grid->SetLoading(true);
  grid->LayoutChanged();
  grid->SizeChanged();
  EXPECT_TRUE(layouts.Entries.empty()) << "no requests while loading";
  // Ends the loading state and makes up for the refused requests with a single layout, however
  // many there were.
  grid->Loaded();
  EXPECT_EQ(layouts.Text(), "grid");
}

// ---------------------------------------------------------------------------------------
// Views, focus and levels.

TEST_F(GridTest, AViewCreatesItsCompanionsThroughItsClassOperations) {
  TTestView* view = addViewOnLevel(grid, form);
  EXPECT_TRUE(Is<TTestController>(view->Controller()));
  EXPECT_TRUE(Is<TTestDataController>(view->DataController()));
  EXPECT_TRUE(Is<TTestPainter>(view->Painter()));
  EXPECT_TRUE(Is<TTestViewData>(view->ViewData()));
  EXPECT_TRUE(Is<TTestViewInfo>(view->ViewInfo()));
  // TTestView puts its own class in the places checked above but keeps the stock cache, hence the
  // comparison with the base class itself.
  EXPECT_EQ(view->ViewInfoCache()->ClassType(), TcxCustomGridViewInfoCache::StaticClass());
  ASSERT_NE(view->Site(), nullptr);
  EXPECT_EQ(view->Site()->ViewInfo(), view->ViewInfo());
  // This and the next check look at the links back: the companions have to know the view they
  // serve, not just be reachable from it.
  EXPECT_EQ(view->DataController()->Owner(), view);
  EXPECT_EQ(view->Controller()->GridView(), view);
  EXPECT_EQ(view->OptionsCount(), 3) << "background bitmaps, selection and view options are registered";
  EXPECT_TRUE(Is<TcxCustomGridViewStyles>(view->Styles()));
  EXPECT_EQ(grid->GetViewCount(), 1);
  EXPECT_EQ(grid->GetView(0), view);
  EXPECT_EQ(view->GetParentComponent(), grid) << "the grid is the view's parent in stored forms";
}

TEST_F(GridTest, TheFirstLevelWithAViewBecomesActiveAndItsViewFocused) {
  EXPECT_EQ(grid->ActiveLevel(), nullptr);
  EXPECT_EQ(grid->FocusedView(), nullptr);
  TcxGridLevel* level = nullptr;
  TTestView* view = addViewOnLevel(grid, form, &level);
  EXPECT_EQ(grid->ActiveLevel(), level);
  EXPECT_EQ(grid->ActiveView(), view);
  EXPECT_EQ(grid->FocusedView(), view);
  EXPECT_TRUE(level->IsTop());
  EXPECT_TRUE(grid->RootLevel()->IsRoot());
  EXPECT_EQ(level->GetParentComponent(), grid);
}

// A grid whose levels are of a class of its own makes its root of that class as it is built:
// the grid's, without a frame or tabs, holding the levels a program adds.
class TMarkedLevel : public TcxGridLevel {
  // Gives the class its own class object and name. The grid picks its level class through a TClass
  // value, so a level class without this declaration could not be told apart from TcxGridLevel.
  RTL_DECLARE_CLASS(TMarkedLevel, TcxGridLevel)
public:
  using TcxGridLevel::TcxGridLevel;
};
RTL_IMPLEMENT_CLASS(TMarkedLevel)

class TMarkedLevelGrid : public TcxGrid {
  RTL_DECLARE_CLASS(TMarkedLevelGrid, TcxGrid)
public:
  using TcxGrid::TcxGrid;
  // In C++ a virtual call made inside TcxGrid's constructor would not reach this override. The
  // root therefore has to be requested after the constructors have finished, or it would be a
  // plain TcxGridLevel.
  TClass GetLevelClass() override { return TMarkedLevel::StaticClass(); }
};
RTL_IMPLEMENT_CLASS(TMarkedLevelGrid)

TEST_F(GridTest, TheRootLevelIsMadeOfTheGridsLevelClassWithoutFrameOrTabs) {
  auto* own = New<TMarkedLevelGrid>(form);
  own->SetParent(form);
  TcxGridLevel* root = own->RootLevel();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->ClassName(), "TMarkedLevel");
  EXPECT_TRUE(root->IsRoot());
  EXPECT_EQ(root->Control(), own);
  EXPECT_EQ(root->Owner(), nullptr) << "the grid owns its root, not a component owner";
  EXPECT_EQ(root->Options()->DetailFrameWidth(), 0);
  EXPECT_EQ(root->Options()->DetailTabsPosition(), dtpNone);
  TcxGridLevel* level = nullptr;
  TTestView* view = addViewOnLevel(own, form, &level);
  EXPECT_EQ(level->Parent(), root);
  EXPECT_EQ(own->ActiveView(), view);
  // The fixture's ordinary grid still has a stock root, so the choice belongs to the grid's class
  // and is not a global setting.
  EXPECT_EQ(grid->RootLevel()->ClassName(), "TcxGridLevel");
}

TEST_F(GridTest, HidingTheActiveTopLevelActivatesTheNextAndHidingTheLastLeavesNone) {
  TcxGridLevel* first = nullptr;
  TcxGridLevel* second = nullptr;
  TTestView* view1 = addViewOnLevel(grid, form, &first);
  TTestView* view2 = addViewOnLevel(grid, form, &second);
  // Adding a second level does not move the activity; the first one keeps it until it is hidden.
  EXPECT_EQ(grid->ActiveLevel(), first);
  EXPECT_EQ(grid->FocusedView(), view1);

  first->SetVisible(false);
  EXPECT_EQ(grid->ActiveLevel(), second);
  EXPECT_EQ(grid->FocusedView(), view2);
  // Hiding the level takes its view out of reach for the focus although the view still exists.
  // SetFocused(true) is then ignored quietly and does not raise.
  EXPECT_FALSE(view1->CanFocus());
  view1->SetFocused(true);
  EXPECT_EQ(grid->FocusedView(), view2) << "a view of a hidden level cannot take the focus";

  second->SetVisible(false);
  EXPECT_EQ(grid->ActiveLevel(), nullptr);
  EXPECT_EQ(grid->FocusedView(), nullptr);

  first->SetVisible(true);
  EXPECT_EQ(grid->ActiveLevel(), first) << "showing a level of a grid without active level activates it";
}

TEST_F(GridTest, ChildLevelsFormATreeWithVisibleItemsInChildOrder) {
  TcxGridLevel* top = nullptr;
  addViewOnLevel(grid, form, &top);
  auto* a = New<TcxGridLevel>(form);
  auto* b = New<TcxGridLevel>(form);
  auto* c = New<TcxGridLevel>(form);
  // This is the call a form loader uses to place a child. Adding a, b, c in this order gives them
  // the indexes 0, 1 and 2.
  for (TcxGridLevel* child : {a, b, c}) child->SetParentComponent(top);
  auto* grandChild = New<TcxGridLevel>(form);
  grandChild->SetParentComponent(b);

  EXPECT_EQ(top->Count(), 3);
  EXPECT_EQ(c->Index(), 2);
  EXPECT_EQ(a->Parent(), top);
  EXPECT_EQ(grandChild->Control(), grid) << "a level added to the tree takes the grid";
  EXPECT_FALSE(a->IsTop());
  EXPECT_EQ(b->GetParentComponent(), top);
  EXPECT_TRUE(grandChild->IsVisibleInTree());

  // Hiding b does not remove it. The visible list becomes a, c, so c is visible item 1 while its
  // place among all children is still 2.
  b->SetVisible(false);
  EXPECT_EQ(top->VisibleCount(), 2);
  EXPECT_EQ(top->VisibleItems(1), c);
  EXPECT_EQ(b->VisibleIndex(), -1);
  // The grandchild's own Visible flag was not touched; the answer comes from the hidden level
  // above it.
  EXPECT_FALSE(grandChild->IsVisibleInTree()) << "a level under a hidden one is not visible";
  EXPECT_FALSE(grandChild->IsVisibleChain());

  b->Free();
  EXPECT_EQ(top->Count(), 2) << "a freed level leaves its parent";
  EXPECT_EQ(top->Items(1), c);

  std::vector<TComponent*> streamed;
  // The grid reports what hangs directly from it. The levels a and c are missing from the list
  // because they belong to top, and a form writer would store them twice if the grid named them
  // too.
  grid->GetChildren([&](TComponent* child) { streamed.push_back(child); }, form);
  ASSERT_EQ(streamed.size(), 2u) << "the view, then the top level (levels stream their own children)";
  EXPECT_TRUE(Is<TTestView>(streamed[0]));
  EXPECT_EQ(streamed[1], top);
}

TEST_F(GridTest, AViewGivenToASecondLevelLeavesTheFirst) {
  TcxGridLevel* first = nullptr;
  TTestView* view = addViewOnLevel(grid, form, &first);
  auto* second = New<TcxGridLevel>(form);
  second->SetParentComponent(grid);
  // A view sits on one level at a time. Giving it to the second level must clear the first one's
  // reference, or two levels would claim the same view.
  second->SetGridView(view);
  EXPECT_EQ(first->GridView(), nullptr);
  EXPECT_EQ(second->GridView(), view);
  EXPECT_EQ(view->Level(), second);
}

TEST_F(GridTest, LevelHeightLimitsAndStoredFrameWidths) {
  auto* level = New<TcxGridLevel>(form);
  level->SetParentComponent(grid);
  level->SetMaxDetailHeight(100);
  struct Case {
    Integer In, Out;
  };
  // CheckHeight changes its argument in place and keeps it within 0 and the limit of 100: 150
  // becomes 100, -5 becomes 0, while 80 and the limit itself pass unchanged.
  for (const Case& c : {Case{150, 100}, Case{-5, 0}, Case{80, 80}, Case{100, 100}}) {
    Integer h = c.In;
    level->CheckHeight(h);
    EXPECT_EQ(h, c.Out) << "height " << c.In;
  }
  level->SetMaxDetailHeight(-3);
  EXPECT_EQ(level->MaxDetailHeight(), 0);

  // The default frame width depends on the level: 1 for an ordinary level, 0 for the root. A width
  // counts as stored when it differs from that default, so 0 is stored for this level but not for
  // the root.
  EXPECT_EQ(level->Options()->DetailFrameWidth(), 1);
  EXPECT_FALSE(level->Options()->IsDetailFrameWidthStored());
  EXPECT_EQ(grid->RootLevel()->Options()->DetailFrameWidth(), 0);
  EXPECT_FALSE(grid->RootLevel()->Options()->IsDetailFrameWidthStored());
  level->Options()->SetDetailFrameWidth(0);
  EXPECT_TRUE(level->Options()->IsDetailFrameWidthStored());
  // A negative width is raised to 0, just as a negative height limit is above.
  level->Options()->SetDetailFrameWidth(-4);
  EXPECT_EQ(level->Options()->DetailFrameWidth(), 0);
  EXPECT_EQ(level->Options()->GetDetailFrameColor(), clBtnText);
}

TEST_F(GridTest, DestroyingTheFocusedViewMovesTheFocusAndClearsGuards) {
  TTestView* view1 = addViewOnLevel(grid, form);
  TTestView* view2 = addViewOnLevel(grid, form);
  view1->SetFocused(true);
  ASSERT_EQ(grid->FocusedView(), view1);
  TcxCustomGridView* guard1 = view1;
  TcxCustomGridView* guard2 = view1;
  // The view is given the address of a pointer and sets that pointer to null when it is destroyed.
  // Code that may free the view while using it can test the pointer afterwards. Two guards show
  // that the view keeps a list and not a single slot.
  view1->AddDestroyGuard(&guard1);
  view1->AddDestroyGuard(&guard2);
  view1->Free();
  EXPECT_EQ(guard1, nullptr);
  EXPECT_EQ(guard2, nullptr);
  EXPECT_EQ(grid->FocusedView(), view2);
  EXPECT_EQ(grid->GetViewCount(), 1);
}

TEST_F(GridTest, RenamingTheGridRenamesItsViewsAndLevelsByPrefix) {
  TcxGridLevel* level = nullptr;
  TTestView* view = addViewOnLevel(grid, form, &level);
  // The fixture named the grid "Grade", so this name is the old prefix plus "Vista". The new name
  // keeps the rest and becomes "Tabela" plus "Vista"; "Outra" does not begin with the prefix and
  // stays.
  view->SetName("GradeVista");
  level->SetName("GradeNivel");
  TTestView* other = addViewOnLevel(grid, form);
  other->SetName("Outra");
  grid->SetName("Tabela");
  EXPECT_EQ(view->Name(), "TabelaVista");
  EXPECT_EQ(level->Name(), "TabelaNivel");
  EXPECT_EQ(other->Name(), "Outra");
}

TEST(GridRename, ChildrenWhoseNameBeginsWithTheOldPrefixGetTheNewOne) {
  std::unique_ptr<TComponent, TObjectDeleter> owner(New<TComponent>(nullptr));
  // Occupies the name that "abe" would be renamed to. Component names are unique within an owner,
  // so that rename is refused and the child has to keep its old name.
  auto* taken = New<TComponent>(owner.get());
  taken->SetName("Xbe");
  struct Case {
    const char* Name;
    const char* Expected;
    const char* Why;
  };
  const std::vector<Case> cases = {
      {"Abc", "Xbc", "the prefix is replaced"},
      {"abd", "Xbd", "the prefix is compared without case"},
      {"A", "A", "a name not longer than the prefix stays"},
      {"Bcd", "Bcd", "another prefix stays"},
      {"abe", "abe", "a rename the component rules refuse is skipped"},
  };
  std::vector<TComponent*> children;
  for (const Case& c : cases) {
    auto* child = New<TComponent>(owner.get());
    child->SetName(c.Name);
    children.push_back(child);
  }
  // Its name begins with the old prefix "A", so only the difference in owner can keep it from
  // becoming "Xzz".
  std::unique_ptr<TComponent, TObjectDeleter> stranger(New<TComponent>(nullptr));
  stranger->SetName("Azz");
  children.push_back(stranger.get());
  // The children come through an index callback and a count, here six: five cases and the
  // stranger. "X" is the new prefix and the last argument is the old one.
  cxGridRenameChildComponents(nullptr, owner.get(), "X", [&](Integer i) { return children[static_cast<size_t>(i)]; },
                              static_cast<Integer>(children.size()), "A");
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(children[i]->Name(), cases[i].Expected) << cases[i].Why;
  EXPECT_EQ(stranger->Name(), "Azz") << "another owner's child keeps its name";
}

TEST(GridCommon, CellStatesMapToButtonStatesAndTextMarginsAddFour) {
  EXPECT_EQ(cxGridCellStateToButtonState(gcsNormal), cxbsNormal);
  EXPECT_EQ(cxGridCellStateToButtonState(gcsHot), cxbsHot);
  EXPECT_EQ(cxGridCellStateToButtonState(gcsPressed), cxbsPressed);
  Integer extent = 13;
  // Changes its argument in place: 13 + 4 = 17.
  cxGridAddTextOffsets(extent);
  EXPECT_EQ(extent, 17);
  EXPECT_EQ(cxGridHorzSizeCursor, static_cast<TCursor>(2110));
  EXPECT_EQ(cxGridVertSizeCursor, static_cast<TCursor>(2109));
  EXPECT_EQ(cxGridRemoveCursor, static_cast<TCursor>(2108));
  EXPECT_EQ(cxGridNoDropCursor, static_cast<TCursor>(2112));
  EXPECT_EQ(cxGridDragCursor, static_cast<TCursor>(2113));
  EXPECT_EQ(cxGridMultiDragCursor, static_cast<TCursor>(2111));
}

TEST(GridViews, TheDataSetTableViewIsRegisteredAsDBTable) {
  TcxRegisteredClasses* views = cxGridRegisteredViews();
  EXPECT_EQ(views->FindByClassName("TcxGridDBTableView"), TcxGridDBTableView::StaticClass());
  EXPECT_EQ(views->GetDescriptionByClass(TcxGridDBTableView::StaticClass()), "DB Table");
  EXPECT_NE(FindClass("TcxGridLevel"), nullptr) << "levels can be created from stored forms";
}

// ---------------------------------------------------------------------------------------
// The site with real input.

class GridSiteTest : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    view = addViewOnLevel(grid, form);
    view->SetName("Vista");
    showAndActivate(form);
    // The site gets its window and its size while messages are processed. Sending the mouse to it
    // earlier would miss it.
    pumpUntil([&] { return view->Site()->HandleAllocated() && view->Site()->Width() > 0; });
    // Showing and activating the form may already have been logged; the tests start from an empty
    // record.
    view->TestController()->Log.clear();
  }
  TTestView* view = nullptr;
};

TEST_F(GridSiteTest, TheViewsSiteCoversTheGridAndAClickFocusesTheView) {
  TcxGridSite* site = view->Site();
  EXPECT_EQ(site->Parent(), grid);
  const TRect siteBounds = site->BoundsRect();
  const TRect client = grid->GetClientBounds();
  EXPECT_TRUE(EqualRect(&siteBounds, &client)) << "the site takes the grid's client bounds";
  clickAt(site, TPoint{100, 100});
  // The click arrives as real input, so the focus changes once the messages are pumped and not
  // when clickAt is called.
  pumpUntil([&] { return site->Focused(); });
  EXPECT_TRUE(site->Focused());
  EXPECT_TRUE(grid->IsFocused()) << "the grid counts as focused while its site is";
  EXPECT_EQ(grid->FocusedView(), view);
  const auto& logged = view->TestController()->Log;
  // Looks for the entry instead of comparing the whole log, since mouse moves and other input may
  // be logged around it. The coordinates are those of the site's client area.
  EXPECT_NE(std::find(logged.begin(), logged.end(), "down 100,100"), logged.end());
  EXPECT_NE(std::find(logged.begin(), logged.end(), "up 100,100"), logged.end());
}

TEST_F(GridSiteTest, KeysReachTheControllerOfTheFocusedView) {
  // Keyboard input goes to the window with the focus, so the site has to be clicked before a key
  // is pressed.
  clickAt(view->Site(), TPoint{100, 100});
  pumpUntil([&] { return view->Site()->Focused(); });
  view->TestController()->Log.clear();
  pressKey(VK_DOWN);
  pressKey('A');
  // A reference and not a copy: the log is still being filled while the wait below pumps messages.
  // The character is pressed last, so once it has arrived the arrow key has been handled too.
  const auto& logged = view->TestController()->Log;
  pumpUntil([&] { return std::find(logged.begin(), logged.end(), "char a") != logged.end(); });
  EXPECT_NE(std::find(logged.begin(), logged.end(), "key " + std::to_string(VK_DOWN)), logged.end())
      << "arrow keys are the site's (it wants them)";
  EXPECT_NE(std::find(logged.begin(), logged.end(), "char a"), logged.end());
}

TEST_F(GridSiteTest, ACellFollowsTheMouseThroughHotAndPressedAndClicksOnlyWhenReleasedOnIt) {
  TTestCell* cell = view->TestViewInfo()->Cell;
  TcxGridSite* site = view->Site();
  moveMouseTo(site->ClientToScreen(TPoint{30, 28}));
  pumpUntil([&] { return cell->State() == gcsHot; });
  EXPECT_EQ(cell->State(), gcsHot);
  // Leaving the cell inside the site: normal again.
  moveMouseTo(site->ClientToScreen(TPoint{150, 120}));
  pumpUntil([&] { return cell->State() == gcsNormal; });
  EXPECT_EQ(cell->State(), gcsNormal);

  clickAt(site, TPoint{30, 28});
  // The click is counted at the release, so waiting for it covers the pressed phase as well.
  pumpUntil([&] { return cell->Clicks > 0; });
  EXPECT_EQ(cell->Clicks, 1);
  EXPECT_EQ(cell->State(), gcsHot) << "after the release the mouse still rests on the cell";

  // Leaving the whole control: the hot cell turns normal within a tick.
  moveMouseTo(form->ClientToScreen(TPoint{350, 250}));
  pumpUntil([&] { return cell->State() == gcsNormal; });
  EXPECT_EQ(cell->State(), gcsNormal);
}

TEST_F(GridSiteTest, TheViewsMouseEventIsTheSitesAndAssignCopiesIt) {
  struct Sink : TObject {
    Integer Downs = 0;
    void MouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) { ++Downs; }
  } sink;
  view->SetOnMouseDown(TMouseEvent(&sink, &Sink::MouseDown));
  auto* copy = New<TTestView>(form);
  copy->Assign(view);
  // Two events are equal when they name the same object and the same method, so the copy reports
  // to the same sink.
  EXPECT_TRUE(copy->OnMouseDown() == view->OnMouseDown());
  // Show the copy in place of the original and click it for real.
  grid->ActiveLevel()->SetGridView(copy);
  grid->LayoutChanged();
  // The copy's site becomes a child of the grid and gets its size during the layout; before that
  // there is nothing to click.
  pumpUntil([&] { return copy->Site()->Parent() == grid && copy->Site()->Width() > 0; });
  clickAt(copy->Site(), TPoint{120, 120});
  pumpUntil([&] { return sink.Downs > 0; });
  EXPECT_EQ(sink.Downs, 1);
}

TEST_F(GridSiteTest, ResizingTheGridLaysTheViewOutAgainAtTheNewSize) {
  const Integer before = view->TestViewInfo()->Calculations;
  grid->SetBounds(0, 0, 250, 150);
  // The new size reaches the view through messages, so the test waits for a further calculation
  // before it compares widths.
  pumpUntil([&] { return view->TestViewInfo()->Calculations > before; });
  EXPECT_GT(view->TestViewInfo()->Calculations, before);
  const TRect client = grid->GetClientBounds();
  EXPECT_EQ(view->Site()->Width(), client.right - client.left);
  EXPECT_EQ(view->Site()->LastClientWidth(), view->Site()->GetClientBounds().right);
}

TEST_F(GridSiteTest, SeveralDeferredSizeNoticesEndInOneRequest) {
  LayoutLog local;
  grid->OnLayoutChanged = TcxGridLayoutChangedEvent(&local, &LayoutLog::LayoutChanged);
  HWND h = view->Site()->Handle();
  // PostMessage returns at once, so three notices are waiting before the first is handled.
  // Handling one must therefore use up the others, or the log would hold "Vista" three times.
  for (int i = 0; i < 3; ++i) PostMessage(h, WM_CXGRIDSITESIZECHANGED, 0, 0);
  pumpFor(50);
  EXPECT_EQ(local.Text(), "Vista") << "one view-only layout for the three notices";
}

TEST_F(GridSiteTest, HidingTheFocusedViewParksItsSiteAndShowingItBringsItBack) {
  clickAt(view->Site(), TPoint{100, 100});
  pumpUntil([&] { return view->Site()->Focused(); });
  // The site is moved aside to a parked position instead of losing its parent, so the next layout
  // only has to set its bounds to bring it back.
  view->ViewInfo()->SetSiteVisible(false);
  EXPECT_EQ(view->Site()->Left(), cxGridParkedSiteLeft) << "the site keeps its parent and the focus";
  EXPECT_EQ(view->Site()->Parent(), grid);
  grid->LayoutChanged();
  EXPECT_EQ(view->Site()->Left(), grid->GetClientBounds().left);
}

// ---------------------------------------------------------------------------------------
// Drag-opening of level tabs.

// A request whose opening fails.
class TFailingOpenInfo : public TcxGridDragOpenInfoTab {
public:
  using TcxGridDragOpenInfoTab::TcxGridDragOpenInfoTab;
  void Run() override { throw Exception("não abriu"); }
};

// A controller whose tab requests fail when asked to.
class TFailingOpenController : public TcxGridController {
  RTL_DECLARE_CLASS(TFailingOpenController, TcxGridController)
public:
  using TcxGridController::TcxGridController;
  TcxCustomGridDragOpenInfo* GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) override {
    // The hit code has to be checked before the cast in the next line: static_cast does not verify
    // the type, and Level exists on the tab hit test alone.
    if (!Fail || AHitTest->HitTestCode() != 50) return TcxGridController::GetDragOpenInfo(AHitTest);
    return new TFailingOpenInfo(static_cast<TcxGridDetailsSiteTabHitTest*>(AHitTest)->Level);
  }
  // Shared by the controllers of this class, because a test has no say in how the grid creates its
  // controller. It outlives a test, so TearDown sets it back.
  static inline bool Fail = false;
};

class TFailingOpenGrid : public TcxGrid {
  RTL_DECLARE_CLASS(TFailingOpenGrid, TcxGrid)
public:
  using TcxGrid::TcxGrid;
  TClass GetControllerClass() override { return TFailingOpenController::StaticClass(); }
};

class DragOpeningTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    form = own(TForm::CreateNew(nullptr));
    form->SetBounds(100, 100, 420, 320);
    grid = New<TFailingOpenGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 360, 240);
    for (const char* caption : {"Um", "Dois", "Três"}) {
      TcxGridLevel* level = nullptr;
      addViewOnLevel(grid, form, &level);
      level->SetCaption(caption);
      levels.push_back(level);
    }
    grid->SetActiveLevel(levels[0]);
    // The root shows no tabs by default, so without this line there would be nothing to drag over.
    grid->RootLevelOptions()->SetDetailTabsPosition(dtpTop);
    showAndActivate(form);
    // Lets the layout with the three tabs take place; tabCentre reads the tab bounds from its
    // result.
    pumpFor(30);
  }
  void TearDown() override {
    TFailingOpenController::Fail = false;
    GuiTest::TearDown();
  }
  // The centre of the tab of level AIndex, in grid client coordinates.
  TPoint tabCentre(Integer AIndex) {
    const TRect r = grid->ViewInfo()->DetailsSiteViewInfo()->TabsViewInfo()->Items(AIndex)->Bounds;
    return guitest::centreOf(r);
  }
  // Calls the controller directly, without a drag source or mouse. The tests get exact control
  // over position and state, and the accept answer is not looked at.
  void dragOver(const TPoint& P, TDragState AState = dsDragMove) {
    bool accept = false;
    grid->Controller()->DragOver(nullptr, P.x, P.y, AState, accept);
  }
  // Null means either that no request is waiting or that the waiting one is not for a tab.
  TcxGridLevel* pendingLevel() {
    auto* info = dynamic_cast<TcxGridDragOpenInfoTab*>(grid->Controller()->DragOpenInfo());
    return info ? info->Level() : nullptr;
  }
  TForm* form = nullptr;
  TFailingOpenGrid* grid = nullptr;
  std::vector<TcxGridLevel*> levels;
};

TEST_F(DragOpeningTest, RestingOverOneTabKeepsOneRequestAndOneTimerUntilTheLevelOpens) {
  grid->SetDragOpeningWaitTime(150);
  dragOver(tabCentre(1));
  TcxCustomGridDragOpenInfo* info = grid->Controller()->DragOpenInfo();
  TTimer* timer = grid->Controller()->DragOpenTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(pendingLevel(), levels[1]);
  EXPECT_EQ(timer->Interval(), 150u) << "the grid's wait time";
  // Two pixels to the right is still the same tab. The controller has to recognise the level it is
  // already waiting for, or each small mouse move would start the wait again and the tab would not
  // open.
  dragOver(TPoint{tabCentre(1).x + 2, tabCentre(1).y});
  EXPECT_EQ(grid->Controller()->DragOpenInfo(), info) << "the same request goes on waiting";
  EXPECT_EQ(grid->Controller()->DragOpenTimer(), timer);
  EXPECT_EQ(grid->ActiveLevel(), levels[0]) << "nothing opens before the wait";
  // Opening frees the request and the timer, so the pointers info and timer must not be followed
  // after this line. The checks below ask the controller again.
  EXPECT_TRUE(pumpUntil([&] { return grid->ActiveLevel() == levels[1]; }));
  EXPECT_EQ(grid->Controller()->DragOpenInfo(), nullptr) << "the request is freed once opened";
  EXPECT_EQ(grid->Controller()->DragOpenTimer(), nullptr);
}

TEST_F(DragOpeningTest, MovingToAnotherTabRestartsTheFullWaitForThatTab) {
  // The wait is longer than one step of 350 ms but shorter than two. At 700 ms a timer that had
  // not been restarted would have fired at 600; a restarted one has used 350 of its 600 and still
  // waits.
  grid->SetDragOpeningWaitTime(600);
  TTimer* timer = nullptr;
  TTimer* restarted = nullptr;
  TcxGridLevel* pending = nullptr;
  TcxGridLevel* atSecondTab = nullptr;
  TcxGridLevel* later = nullptr;
  // The grid's timer and the test's steps run on one thread's timers, which a busy machine makes
  // late together: 350 ms on the first tab, then 350 on the second.
  actOnTimers({{0,
                [&] {
                  dragOver(tabCentre(1));
                  timer = grid->Controller()->DragOpenTimer();
                }},
               {350,
                [&] {
                  atSecondTab = grid->ActiveLevel();
                  dragOver(tabCentre(2));
                  pending = pendingLevel();
                  restarted = grid->Controller()->DragOpenTimer();
                }},
               {350, [&] { later = grid->ActiveLevel(); }}});
  EXPECT_EQ(atSecondTab, levels[0]) << "350 ms on the first tab: still waiting";
  EXPECT_EQ(pending, levels[2]);
  EXPECT_EQ(restarted, timer) << "the running timer is restarted, not replaced";
  EXPECT_EQ(later, levels[0]) << "700 ms after the first tab, 350 after the second: still waiting";
  EXPECT_TRUE(pumpUntil([&] { return grid->ActiveLevel() == levels[2]; })) << "the second tab opens";
}

TEST_F(DragOpeningTest, LeavingTheTabsEndingTheDragOrTurningTheOptionOffOpensNothing) {
  grid->SetDragOpeningWaitTime(100);
  const TRect client = grid->GetClientBounds();
  struct Case {
    const char* What;
    std::function<void()> Then;
  };
  const std::vector<Case> cases = {
      {"moved onto the view", [&] { dragOver(TPoint{client.left + 50, client.bottom - 20}); }},
      {"the drag left the grid", [&] { dragOver(tabCentre(1), dsDragLeave); }},
      {"the drag ended", [&] { grid->Controller()->EndDrag(nullptr, 0, 0); }},
  };
  for (const Case& c : cases) {
    dragOver(tabCentre(1));
    // Makes sure a request was really waiting. Otherwise the checks after the step would pass
    // without testing anything.
    ASSERT_NE(grid->Controller()->DragOpenTimer(), nullptr) << c.What;
    c.Then();
    EXPECT_EQ(grid->Controller()->DragOpenInfo(), nullptr) << c.What;
    EXPECT_EQ(grid->Controller()->DragOpenTimer(), nullptr) << c.What;
    // Longer than the wait of 100 ms, so a timer left running would have opened the second level
    // by now.
    pumpFor(250);
    EXPECT_EQ(grid->ActiveLevel(), levels[0]) << c.What;
  }

  // With the option off no request is made in the first place, so there is nothing to cancel.
  grid->SetDragOpening(false);
  dragOver(tabCentre(2));
  EXPECT_EQ(grid->Controller()->DragOpenInfo(), nullptr) << "DragOpening off";
  EXPECT_EQ(grid->Controller()->DragOpenTimer(), nullptr) << "DragOpening off";
  pumpFor(250);
  EXPECT_EQ(grid->ActiveLevel(), levels[0]);
}

TEST_F(DragOpeningTest, AFailedOpeningStillFreesTheRequestAndTheTimer) {
  grid->SetDragOpeningWaitTime(50);
  // Has to be set before the drag, because the controller reads it when it creates the request,
  // not when the timer fires.
  TFailingOpenController::Fail = true;
  dragOver(tabCentre(1));
  ASSERT_NE(grid->Controller()->DragOpenTimer(), nullptr);
  // The exception is raised inside the timer's handler while messages are pumped, so it does not
  // reach the test as an exception. It shows up as a message box, which the test support records.
  EXPECT_TRUE(pumpUntil([&] { return !boxes().Calls().empty(); })) << "the failure is reported";
  ASSERT_EQ(boxes().Calls().size(), 1u);
  EXPECT_NE(boxes().Calls()[0].Text.find("não abriu"), std::string::npos);
  // Accepts the recorded box and empties the record, so the last check of this test sees new boxes
  // only.
  expectBoxes();
  EXPECT_EQ(grid->Controller()->DragOpenInfo(), nullptr);
  EXPECT_EQ(grid->Controller()->DragOpenTimer(), nullptr);
  // Three times the wait of 50 ms, enough for a surviving timer to fire and report again.
  pumpFor(150);
  EXPECT_TRUE(boxes().Calls().empty()) << "the timer does not fire again";
}

TEST_F(DragOpeningTest, ARealDragOverATabOpensItsLevel) {
  grid->SetDragOpeningWaitTime(100);
  auto* source = New<TPanel>(form);
  source->SetParent(form);
  // Placed at x = 370, to the right of the grid, which ends at 360. The drag therefore starts
  // outside and has to enter the grid.
  source->SetBounds(370, 10, 40, 40);
  pumpFor(30);
  moveMouseTo(source->ClientToScreen(TPoint{20, 20}));
  // True starts the drag at once, without waiting for the mouse to travel a certain distance.
  source->BeginDrag(true);
  moveMouseTo(grid->ClientToScreen(tabCentre(2)));
  EXPECT_TRUE(pumpUntil([&] { return grid->ActiveLevel() == levels[2]; })) << "the tab under the drag opens";
  // Escape cancels the drag. Without it the drag would still be going on when the test tears its
  // form down.
  pressKey(VK_ESCAPE);
  pumpUntil([&] { return grid->Controller()->DragOpenTimer() == nullptr; });
  EXPECT_EQ(grid->Controller()->DragOpenTimer(), nullptr);
}

RTL_IMPLEMENT_CLASS(TFailingOpenController)
RTL_IMPLEMENT_CLASS(TFailingOpenGrid)

}  // namespace
