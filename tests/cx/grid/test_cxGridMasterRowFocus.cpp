// Up and Down, pressed on the keyboard, moving the focus between a master view and the
// detail views of its expanded rows on real windows over a SQLite file: entering a detail
// at its first or last order, leaving it at either end, and the grid's focused view and
// keyboard focus following the move.
#include <string>

#include "MasterDetailTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "platform/rtl/Scoped.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxNavigator.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "platform/gui/GuiTestSupport.h"

using namespace guitest;
using namespace mdtest;

namespace {

// A navigator linked to a notifier: counts the calls that ask it to look at the buttons'
// states again.
class TLinkedNavigator : public IcxNavigatorOwner {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID&, void** obj) override {
    if (obj) *obj = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE _AddRef() override { return static_cast<ULONG>(-1); }
  ULONG STDMETHODCALLTYPE _Release() override { return static_cast<ULONG>(-1); }
  void GetBarBounds(TRect& R) override { R = TRect{0, 0, 0, 0}; }
  TcxCustomNavigatorButtons* GetButtons() override { return nullptr; }
  TCanvas* GetHostCanvas() override { return nullptr; }
  TWinControl* GetHostControl() override { return nullptr; }
  bool IsBarFocused() override { return false; }
  TcxLookAndFeel* GetLookAndFeel() override { return nullptr; }
  TComponent* GetOwnerComponent() override { return nullptr; }
  bool ShowsHints() override { return false; }
  bool CanFocusBar() override { return false; }
  void RefreshButtonStates() override { ++Refreshes; }
  void BarChanged() override {}
  Integer Refreshes = 0;
};

// Ana (orders 10, 11), Bruno (20) and Carla (none), rows selected whole.
class MasterRowFocusTest : public MasterDetailTest {
protected:
  void SetUp() override {
    MasterDetailTest::SetUp();
    for (TcxGridDBTableView* v : {master, detail}) {
      v->OptionsView()->SetGroupByBox(false);
      v->OptionsSelection()->SetCellSelect(false);
    }
  }
  // Shows the grid with the given master rows expanded and the keyboard focus on AFocusedRow.
  void showExpanded(std::initializer_list<Integer> AExpanded, Integer AFocusedRow) {
    open();
    showAndActivate(form);
    pumpUntilIdle();
    for (Integer r : AExpanded) {
      record(r)->Expand(false);
      ASSERT_TRUE(pumpUntil([&] { return cloneOf(r) && cloneOf(r)->Site()->HandleAllocated(); }));
    }
    master->Site()->SetFocus();
    master->Controller()->SetFocusedRecordIndex(AFocusedRow);
    ASSERT_TRUE(pumpUntil([&] { return master->Site()->Focused(); }));
    pumpUntilIdle();
  }
  TcxGridMasterDataRow* record(Integer AIndex) {
    return dynamic_cast<TcxGridMasterDataRow*>(master->ViewData()->GetRecordByIndex(AIndex));
  }
  // "Ana", "Bruno", "Carla" for a master row; the order number for a detail row; the view
  // is the grid's focused view and its site holds the keyboard focus.
  std::string focusedAt() {
    auto* view = dynamic_cast<TcxGridDBTableView*>(grid->FocusedView());
    if (!view) return "no focused view";
    TcxCustomGridRecord* rec = view->Controller()->FocusedRecord();
    if (!rec) return "no focused record";
    std::string where = view == master          ? "master " + VarToStr(masterDC()->Values(rec->RecordIndex(), 1))
                        : rec->IsNewItemRecord() ? "new order row"
                                                 : "order " + VarToStr(view->DataController()->Values(rec->RecordIndex(), 0));
    if (!view->Site()->Focused()) where += " (site without the keyboard focus)";
    return where;
  }
  // Presses AKey and waits for the focus to reach AExpected.
  void pressAndExpect(WORD AKey, const std::string& AExpected) {
    pressKey(AKey);
    pumpUntil([&] { return focusedAt() == AExpected; });
    EXPECT_EQ(focusedAt(), AExpected);
  }
};

// Down from an expanded master row enters its detail at the first order, runs through the
// orders, and past the last one continues at the next master row; a collapsed row is
// passed without entering anything.
TEST_F(MasterRowFocusTest, DownEntersTheExpandedDetailAndLeavesItAtTheNextMasterRow) {
  showExpanded({0}, 0);
  ASSERT_EQ(focusedAt(), "master Ana");
  pressAndExpect(VK_DOWN, "order 10");
  EXPECT_EQ(grid->FocusedView(), cloneOf(0));
  EXPECT_EQ(master->Controller()->FocusedRecordIndex(), 0) << "the master row stays on Ana";
  pumpUntilIdle();
  TBitmap shot;
  captureClient(master->Site(), shot);
  savePng(shot, "master_row_focus_in_detail");
  pressAndExpect(VK_DOWN, "order 11");
  pressAndExpect(VK_DOWN, "master Bruno");
  EXPECT_EQ(grid->FocusedView(), master);
  pressAndExpect(VK_DOWN, "master Carla");
  pressKey(VK_DOWN);
  pumpUntilIdle();
  EXPECT_EQ(focusedAt(), "master Carla") << "the last master row has nowhere to go";
}

// Up from a master row whose previous row is expanded enters that detail at its last order;
// Up from the detail's first order focuses the master row that owns it.
TEST_F(MasterRowFocusTest, UpEntersThePreviousDetailAtItsLastOrderAndLeavesItAtItsMasterRow) {
  showExpanded({0}, 1);
  ASSERT_EQ(focusedAt(), "master Bruno");
  pressAndExpect(VK_UP, "order 11");
  EXPECT_EQ(grid->FocusedView(), cloneOf(0));
  pressAndExpect(VK_UP, "order 10");
  pressAndExpect(VK_UP, "master Ana");
  EXPECT_EQ(grid->FocusedView(), master);
}

// Two expanded rows in a row: Down from the first detail's last order lands on Bruno, and
// the next Down enters Bruno's own detail; Up from it goes back through Bruno into Ana's.
TEST_F(MasterRowFocusTest, AdjacentExpandedRowsAreWalkedThroughInBothDirections) {
  showExpanded({0, 1}, 0);
  const char* down[] = {"order 10", "order 11", "master Bruno", "order 20", "master Carla"};
  for (const char* expected : down) {
    SCOPED_TRACE(expected);
    pressAndExpect(VK_DOWN, expected);
  }
  const char* up[] = {"order 20", "master Bruno", "order 11", "order 10", "master Ana"};
  for (const char* expected : up) {
    SCOPED_TRACE(expected);
    pressAndExpect(VK_UP, expected);
  }
}

// The grid answers a navigator for the view that has the focus: the master's rows, then,
// once Down entered Ana's details, her orders; a navigator linked to the grid hears of each
// change of the focused view, and the grid's actions reach the focused view.
TEST_F(MasterRowFocusTest, TheGridsNavigatorFollowsTheFocusedView) {
  showExpanded({0}, 1);
  IcxNavigator* navigator = grid;
  ASSERT_EQ(focusedAt(), "master Bruno");
  EXPECT_FALSE(navigator->IsBof());
  EXPECT_FALSE(navigator->IsEof());
  EXPECT_TRUE(navigator->IsActive());
  TLinkedNavigator linked;
  ASSERT_NE(navigator->GetNotifier(), nullptr);
  navigator->GetNotifier()->AddNavigator(&linked);
  pressAndExpect(VK_UP, "order 11");
  EXPECT_GE(linked.Refreshes, 1) << "the focused view changed";
  EXPECT_TRUE(navigator->IsEof()) << "Ana's last order";
  EXPECT_FALSE(navigator->IsBof());
  // A move inside the focused view: the linked navigator hears of it too.
  Integer before = linked.Refreshes;
  pressAndExpect(VK_UP, "order 10");
  EXPECT_GT(linked.Refreshes, before) << "the focused view's record changed";
  EXPECT_TRUE(navigator->IsBof());
  navigator->DoAction(navigator_button::Next);
  pumpUntilIdle();
  EXPECT_EQ(focusedAt(), "order 11");
  EXPECT_TRUE(navigator->IsEof());
  navigator->DoAction(navigator_button::Prior);
  pumpUntilIdle();
  EXPECT_EQ(focusedAt(), "order 10");
  EXPECT_TRUE(navigator->IsBof());
  // The master's state changes while its details have the focus: only the focused view
  // speaks to the grid's navigators.
  before = linked.Refreshes;
  master->RefreshNavigators();
  EXPECT_EQ(linked.Refreshes, before);
  navigator->GetNotifier()->RemoveNavigator(&linked);

  // A grid without views answers no and does nothing.
  auto* empty = New<TcxGrid>(form);
  empty->SetParent(form);
  IcxNavigator* none = empty;
  EXPECT_EQ(empty->FocusedView(), nullptr);
  EXPECT_FALSE(none->IsBof());
  EXPECT_FALSE(none->IsEof());
  EXPECT_FALSE(none->CanInsert());
  EXPECT_FALSE(none->CanDelete());
  none->DoAction(navigator_button::Next);
  none->ClearBookmark();
}

// Unbound master rows (0, 10, 20) whose details (a view with a new-item row and no records)
// are expanded under the first row: Down from it reaches the details' new-item row, the next
// Down the second row; Up from there enters the details at the new-item row (they have no
// rows) and the next Up goes back to the first row.
TEST(MasterRowNewItemFocus, TheDetailsNewItemRowIsWalkedThroughByTheKeys) {
  TForm* form = TForm::CreateNew(nullptr);
  ScopeExit freeForm([&] { form->Free(); });
  form->SetBounds(60, 60, 420, 320);
  auto* grid = New<TcxGrid>(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 400, 280);
  auto* master = New<TcxGridTableView>(form);
  master->SetControl(grid);
  auto* top = New<TcxGridLevel>(form);
  top->SetParentComponent(grid);
  top->SetGridView(master);
  auto* detail = New<TcxGridTableView>(form);
  detail->SetControl(grid);
  auto* child = New<TcxGridLevel>(form);
  child->SetParentComponent(top);
  child->SetGridView(detail);
  tabletest::addTextColumn(master, "Valor", 80);
  tabletest::addTextColumn(detail, "Pedido", 80);
  detail->OptionsView()->SetNewItemRow(true);
  for (TcxGridTableView* v : {master, detail}) {
    v->OptionsView()->SetGroupByBox(false);
    v->OptionsSelection()->SetCellSelect(false);
  }
  master->DataController()->SetRecordCount(3);
  for (Integer i = 0; i < 3; ++i) master->DataController()->SetValue(i, 0, Variant(IntToStr(i * 10)));
  showAndActivate(form);
  pumpUntilIdle();
  auto* first = dynamic_cast<TcxGridMasterDataRow*>(master->ViewData()->GetRecordByIndex(0));
  ASSERT_NE(first, nullptr);
  first->Expand(false);
  auto clone = [&] { return dynamic_cast<TcxGridTableView*>(master->DataController()->GetDetailLinkObject(0, 0)); };
  ASSERT_TRUE(pumpUntil([&] { return clone() && clone()->Site()->HandleAllocated(); }));
  ASSERT_TRUE(clone()->ViewData()->HasNewItemRecord());
  master->Site()->SetFocus();
  master->Controller()->SetFocusedRecordIndex(0);
  ASSERT_TRUE(pumpUntil([&] { return master->Site()->Focused(); }));
  pumpUntilIdle();
  auto focusedAt = [&]() -> std::string {
    auto* view = dynamic_cast<TcxGridTableView*>(grid->FocusedView());
    TcxCustomGridRecord* rec = view ? view->Controller()->FocusedRecord() : nullptr;
    if (!rec) return "nothing";
    if (view != master) return rec->IsNewItemRecord() ? "new row of the details" : "a detail row";
    return "master " + VarToStr(master->DataController()->Values(rec->RecordIndex(), 0));
  };
  const struct {
    WORD key;
    const char* expected;
  } steps[] = {{VK_DOWN, "new row of the details"},
               {VK_DOWN, "master 10"},
               {VK_UP, "new row of the details"},
               {VK_UP, "master 0"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.expected);
    pressKey(step.key);
    pumpUntil([&] { return focusedAt() == step.expected; });
    EXPECT_EQ(focusedAt(), step.expected);
  }
}

// With multi-select on, the view the focus leaves drops its focused order from the
// selection, and the view it enters selects its focused record.
TEST_F(MasterRowFocusTest, ChangingTheFocusedViewMovesTheSelection) {
  for (TcxGridDBTableView* v : {master, detail}) v->OptionsSelection()->SetMultiSelect(true);
  showExpanded({0}, 0);
  pressAndExpect(VK_DOWN, "order 10");
  TcxGridDBTableView* ana = cloneOf(0);
  ASSERT_NE(ana, nullptr);
  pressAndExpect(VK_DOWN, "order 11");
  ASSERT_TRUE(ana->Controller()->FocusedRecord()->Selected());
  pressAndExpect(VK_DOWN, "master Bruno");
  EXPECT_FALSE(ana->ViewData()->GetRecordByIndex(1)->Selected()) << "order 11 is unselected on exit";
  EXPECT_TRUE(record(1)->Selected()) << "Bruno is selected";
  EXPECT_EQ(ana->Controller()->SelectedRecordCount(), 0);
}

}  // namespace
