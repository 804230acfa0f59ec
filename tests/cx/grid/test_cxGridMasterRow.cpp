// Master rows of a grid with a child level, on real windows over a SQLite file: expanding
// and collapsing by a click on the expand button and by keys, the row, its expand button
// column and its details site against numbers worked out by hand, the details' height
// limits and cache, the row's details following a scroll, and the pixels of the expand
// button, the column's lines and the site's frame in the standard and flat looks.
#include <functional>
#include <string>

#include "GridTestSupport.h"
#include "MasterDetailTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxNavigator.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"

using namespace gridtest;
using namespace guitest;
using namespace mdtest;

namespace {

// Ana (orders 10, 11), Bruno (20) and Carla (none) in the master view; both views without a
// group-by box, with 20-pixel data rows and horizontal and vertical grid lines.
class MasterRowTest : public MasterDetailTest {
protected:
  void SetUp() override {
    MasterDetailTest::SetUp();
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->LookAndFeel()->SetKind(lfStandard);
    for (TcxGridDBTableView* v : {master, detail}) {
      v->OptionsView()->SetGroupByBox(false);
      v->OptionsView()->SetDataRowHeight(20);
    }
  }
  void show() {
    open();
    showAndActivate(form);
    pumpUntilIdle();
  }
  void relayout() {
    grid->LayoutChanged();
    pumpUntilIdle();
  }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(master->ViewInfo()); }
  TcxGridRowsViewInfo* rows() { return viewInfo()->GetRowsViewInfo(); }
  TcxGridMasterDataRowViewInfo* row(Integer APosition) {
    return dynamic_cast<TcxGridMasterDataRowViewInfo*>(rows()->Row(APosition));
  }
  TcxGridMasterDataRow* record(Integer AIndex) {
    return dynamic_cast<TcxGridMasterDataRow*>(master->ViewData()->GetRecordByIndex(AIndex));
  }
  // The detail view of a master record is on the screen: in the master's site, visible.
  bool detailShown(Integer AIndex) {
    TcxGridDBTableView* clone = cloneOf(AIndex);
    if (!record(AIndex)->Expanded() || !clone) return false;
    TcxGridSite* site = clone->Site();
    return site->Parent() == master->Site() && site->HandleAllocated() && IsWindowVisible(site->Handle()) &&
           !site->IsParked();
  }
  // Whether the detail window of a record is off the screen (or was never made).
  bool detailHidden(Integer AIndex) {
    if (!master->DataController()->HasDetailLinkObject(AIndex, 0)) return true;
    TcxGridSite* site = cloneOf(AIndex)->Site();
    return site->Parent() == nullptr || !site->HandleAllocated() || !IsWindowVisible(site->Handle());
  }
  void clickExpandButton(Integer APosition) {
    TcxGridMasterDataRowViewInfo* r = row(APosition);
    ASSERT_NE(r, nullptr);
    ASSERT_FALSE(IsRectEmpty(r->ExpandButtonBounds));
    clickAt(master->Site(), guitest::centreOf(r->ExpandButtonBounds));
  }
  // A click on the data row at APosition of a detail view.
  void clickDetailRow(TcxGridDBTableView* AView, Integer APosition) {
    ASSERT_NE(AView, nullptr);
    auto* info = static_cast<TcxGridTableViewInfo*>(AView->ViewInfo());
    TcxCustomGridRowViewInfo* r = info->GetRowsViewInfo()->Row(APosition);
    ASSERT_NE(r, nullptr);
    clickAt(AView->Site(), TPoint{r->Bounds.right - 20, (r->Bounds.top + r->Bounds.bottom) / 2});
  }
  // The Num value of a view's focused record; "none" without one.
  static std::string focusedNumber(TcxGridDBTableView* AView) {
    if (!AView) return "no view";
    Integer record = AView->DataController()->GetFocusedRecordIndex();
    return record < 0 ? "none" : VarToStr(AView->DataController()->Values(record, 0));
  }
  std::string focusedMaster() {
    Integer record = masterDC()->GetFocusedRecordIndex();
    return record < 0 ? "none" : VarToStr(masterDC()->Values(record, 1));
  }
  // A second child level ("Valores", the same orders) beside the first ("Pedidos"), tabs on
  // top; shows the grid with Ana expanded on the first level. Answers the second level.
  TcxGridLevel* showWithTwoLevels() {
    childLevel->SetCaption("Pedidos");
    auto* second = New<TcxGridDBTableView>(form);
    second->SetControl(grid);
    second->OptionsView()->SetGroupByBox(false);
    auto* secondLevel = New<TcxGridLevel>(form);
    secondLevel->SetParentComponent(topLevel);
    secondLevel->SetGridView(second);
    secondLevel->SetCaption("Valores");
    second->DataController()->SetKeyFieldNames("Num");
    second->DataController()->SetDetailKeyFieldNames("Cliente");
    second->DataController()->SetMasterKeyFieldNames("Id");
    second->DataController()->SetDataSource(detailSource);
    topLevel->Options()->SetDetailTabsPosition(dtpTop);
    open();
    second->DataController()->CreateItemsForAllFields();
    showAndActivate(form);
    // Making the second level's columns after opening syncs the shared detail data set's
    // position back to its master, which may already have expanded Ana on that level: start
    // from her first level.
    masterDC()->ChangeDetailActiveRelationIndex(0, 0);
    record(0)->Expand(false);
    EXPECT_TRUE(pumpUntil([&] { return detailShown(0); }));
    pumpUntilIdle();
    return secondLevel;
  }
  static std::string rgb(TColor AColor) { return hexOf(static_cast<uint32_t>(ColorToRGB(AColor))); }
  // The bounds of a window in its parent's client coordinates.
  static TRect windowRect(TWinControl* AControl) {
    RECT r;
    GetWindowRect(AControl->Handle(), &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(AControl->Handle()), reinterpret_cast<POINT*>(&r), 2);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
};

// ---------------------------------------------------------------------------------------
// Expanding and collapsing.

// A real click on a row's expand button shows that row's orders in a detail view under its
// cells, a second row's details come under that row, and a click on an expanded row's button
// takes its details off the screen.
TEST_F(MasterRowTest, ClickingTheExpandButtonShowsAndHidesTheRowsDetails) {
  show();
  ASSERT_NE(row(0), nullptr) << "the rows of a view with a child level are master rows";
  EXPECT_FALSE(record(0)->Expanded());
  EXPECT_TRUE(detailHidden(0));

  clickExpandButton(0);
  ASSERT_TRUE(pumpUntil([&] { return detailShown(0); })) << "Ana's orders are shown after the click";
  pumpUntilIdle();
  EXPECT_EQ(numbers(cloneOf(0)), "10,11");
  TcxGridMasterDataRowViewInfo* ana = row(0);
  ASSERT_TRUE(ana->DetailsSiteVisible());
  EXPECT_EQ(txt(windowRect(cloneOf(0)->Site())), txt(ana->DetailsSiteViewInfo()->ClientBounds()))
      << "the detail view's window fills the site's client area";
  EXPECT_EQ(row(1)->Bounds.top, ana->Bounds.bottom) << "Bruno's row comes after Ana's details";

  clickExpandButton(1);
  ASSERT_TRUE(pumpUntil([&] { return detailShown(1); })) << "Bruno's orders are shown too";
  pumpUntilIdle();
  EXPECT_EQ(numbers(cloneOf(1)), "20");
  EXPECT_TRUE(detailShown(0)) << "Ana's details stay";
  TcxGridMasterDataRowViewInfo* bruno = row(1);
  EXPECT_EQ(txt(windowRect(cloneOf(1)->Site())), txt(bruno->DetailsSiteViewInfo()->ClientBounds()));
  EXPECT_EQ(bruno->DetailsSiteViewInfo()->Bounds.top, bruno->Bounds.top + 20);

  clickExpandButton(0);
  ASSERT_TRUE(pumpUntil([&] { return !record(0)->Expanded() && detailHidden(0); }))
      << "a click on Ana's button again takes her orders away";
  pumpUntilIdle();
  EXPECT_FALSE(row(0)->DetailsSiteVisible());
  EXPECT_EQ(row(0)->Bounds.bottom - row(0)->Bounds.top, 20) << "collapsed, the row is a data row again";
  EXPECT_TRUE(detailShown(1)) << "Bruno's details moved up with his row";
  EXPECT_EQ(txt(windowRect(cloneOf(1)->Site())), txt(row(1)->DetailsSiteViewInfo()->ClientBounds()));
}

// The keys of the focused master row, pressed on the keyboard: numeric-pad plus and minus,
// and Right and Left while the rows are selected whole.
TEST_F(MasterRowTest, KeysExpandAndCollapseTheFocusedRow) {
  master->OptionsSelection()->SetCellSelect(false);
  show();
  master->Site()->SetFocus();
  master->Controller()->SetFocusedRecordIndex(1);
  ASSERT_TRUE(pumpUntil([&] { return master->Site()->Focused(); }));
  struct Case {
    WORD key;
    const char* name;
    bool expanded;
  } cases[] = {{VK_ADD, "numpad plus", true},
               {VK_SUBTRACT, "numpad minus", false},
               {VK_RIGHT, "Right", true},
               {VK_LEFT, "Left", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pressKey(c.key);
    ASSERT_TRUE(pumpUntil([&] { return record(1)->Expanded() == c.expanded; }));
    pumpUntilIdle();
    if (c.expanded) {
      EXPECT_TRUE(detailShown(1));
      EXPECT_EQ(numbers(cloneOf(1)), "20");
    } else {
      EXPECT_TRUE(detailHidden(1));
    }
    EXPECT_EQ(master->Controller()->FocusedRecordIndex(), 1) << "the focus stays on Bruno";
    EXPECT_FALSE(record(0)->Expanded()) << "the other rows are left alone";
  }
}

// With two child levels the site shows a tab per level over the details; a real click on
// the second tab makes its level the row's active detail level and shows its view instead.
TEST_F(MasterRowTest, ALevelTabSwitchesTheRowsDetails) {
  TcxGridLevel* secondLevel = showWithTwoLevels();
  if (HasFailure()) return;
  TcxCustomGridDetailsSiteTabsViewInfo* tabs = row(0)->DetailsSiteViewInfo()->TabsViewInfo();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->Count(), 2);
  EXPECT_EQ(tabs->Items(0)->GetText(), "Pedidos");
  EXPECT_EQ(tabs->Items(1)->GetText(), "Valores");
  EXPECT_TRUE(tabs->Items(0)->IsActive());
  EXPECT_LE(tabs->Bounds.bottom, row(0)->DetailsSiteViewInfo()->ClientBounds().top) << "the tabs stand above the view";

  clickAt(master->Site(), guitest::centreOf(tabs->Items(1)->Bounds));
  auto valores = [&]() -> TcxGridDBTableView* {
    return masterDC()->HasDetailLinkObject(0, 1)
               ? dynamic_cast<TcxGridDBTableView*>(masterDC()->GetDetailLinkObject(0, 1))
               : nullptr;
  };
  ASSERT_TRUE(pumpUntil([&] {
    TcxGridDBTableView* v = valores();
    return record(0)->ActiveDetailLevel() == secondLevel && v && v->Site()->Parent() == master->Site() &&
           v->Site()->HandleAllocated() && IsWindowVisible(v->Site()->Handle());
  })) << "the second level's view shows after the click";
  pumpUntilIdle();
  EXPECT_EQ(numbers(valores()), "10,11");
  EXPECT_TRUE(detailHidden(0)) << "the first level's view left the row";
  EXPECT_EQ(txt(windowRect(valores()->Site())), txt(row(0)->DetailsSiteViewInfo()->ClientBounds()));
  EXPECT_TRUE(row(0)->DetailsSiteViewInfo()->TabsViewInfo()->Items(1)->IsActive());
  TBitmap shot;
  captureClient(master->Site(), shot);
  savePng(shot, "master_detail_tabs");
}

// A drag resting on the second level's tab of Ana's details opens that level in her row
// after the grid's wait, and one resting on Bruno's expand button expands his row; with the
// view's drag opening off, neither opens however long the drag rests. The drag then ends
// with Escape.
TEST_F(MasterRowTest, ADragRestingOnALevelTabOrAnExpandButtonOpensIt) {
  struct Case {
    const char* Name;
    bool OverTab;
    bool ViewDragOpening;
  };
  const Case cases[] = {{"over the tab", true, true},
                        {"over the expand button", false, true},
                        {"over the tab, the view's drag opening off", true, false},
                        {"over the expand button, the view's drag opening off", false, false}};
  grid->SetBounds(0, 0, 440, 380);
  grid->SetDragOpeningWaitTime(100);
  auto* source = New<TPanel>(form);
  source->SetParent(form);
  source->SetBounds(450, 10, 40, 40);
  TcxGridLevel* secondLevel = showWithTwoLevels();
  if (HasFailure()) return;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    record(0)->SetActiveDetailIndex(0);
    record(1)->Collapse(false);
    master->OptionsBehavior()->SetDragOpening(c.ViewDragOpening);
    pumpUntilIdle();
    ASSERT_EQ(record(0)->ActiveDetailLevel(), childLevel);
    ASSERT_FALSE(record(1)->Expanded());
    TRect target;
    if (c.OverTab) {
      TcxCustomGridDetailsSiteTabsViewInfo* tabs = row(0)->DetailsSiteViewInfo()->TabsViewInfo();
      ASSERT_NE(tabs, nullptr);
      target = tabs->Items(1)->Bounds;
    } else {
      ASSERT_NE(row(1), nullptr);
      target = row(1)->ExpandButtonBounds;
      ASSERT_FALSE(IsRectEmpty(&target));
    }
    auto opened = [&] { return c.OverTab ? record(0)->ActiveDetailLevel() == secondLevel : record(1)->Expanded(); };
    const TPoint at = master->Site()->ClientToScreen(guitest::centreOf(target));
    moveMouseTo(source->ClientToScreen(TPoint{20, 20}));
    source->BeginDrag(true);
    moveMouseTo(at);
    moveMouseTo(TPoint{at.x + 1, at.y});
    if (c.ViewDragOpening) {
      EXPECT_TRUE(pumpUntil(opened)) << "the place under the resting drag opens";
    } else {
      EXPECT_EQ(grid->Controller()->DragOpenTimer(), nullptr) << "nothing waits";
      // The drag goes on over the place: still nothing is asked to wait, so nothing can open.
      moveMouseTo(at);
      pumpUntilIdle();
      EXPECT_EQ(grid->Controller()->DragOpenTimer(), nullptr) << "nothing waits after a further move";
      EXPECT_FALSE(opened()) << "nothing opens while the view's drag opening is off";
    }
    pressKey(VK_ESCAPE);
    pumpUntil([&] { return grid->Controller()->DragOpenTimer() == nullptr; });
    EXPECT_EQ(grid->Controller()->DragOpenInfo(), nullptr);
    EXPECT_FALSE(record(2)->Expanded()) << "no other row was touched";
    if (c.OverTab) EXPECT_FALSE(record(1)->Expanded());
  }
}

// ---------------------------------------------------------------------------------------
// Layout.

// Standard look: expand box 12, level indent 12 + 2 * 3 = 18; no indicator, so the client
// (and the rows) start at the view's left edge. Data rows 20 high, glBoth, no separator.
TEST_F(MasterRowTest, TheRowItsExpandColumnAndItsSiteArePlacedByHand) {
  show();
  ASSERT_EQ(viewInfo()->LevelIndent(), 18);
  const TRect client = viewInfo()->ClientBounds();
  const TRect area = rows()->DataArea();
  ASSERT_EQ(area.left, client.left);

  // Collapsed: the data row's height, an expand column one level indent wide, the cells
  // after it.
  TcxGridMasterDataRowViewInfo* carla = row(2);
  ASSERT_NE(carla, nullptr);
  EXPECT_EQ(txt(carla->Bounds), txt(TRect{area.left, area.top + 40, carla->Bounds.right, area.top + 60}));
  EXPECT_EQ(txt(carla->ExpandButtonCellViewInfo()->Bounds), txt(TRect{area.left, area.top + 40, area.left + 18, area.top + 60}));
  EXPECT_EQ(carla->GetCellsAreaLeft(), area.left + 18);
  EXPECT_EQ(carla->GetCellsAreaWidth(), carla->Bounds.right - carla->Bounds.left - 18);
  // The box: 3 pixels in, 12 square, centred in the 20 pixels of the data part.
  EXPECT_EQ(txt(carla->ExpandButtonBounds), txt(TRect{area.left + 3, area.top + 44, area.left + 15, area.top + 56}));
  EXPECT_EQ(carla->GetCell(0)->Bounds.left, area.left + 18) << "the first cell starts after the expand column";

  // Expanded: the site under the data part, right of the expand column, as wide as the
  // client less that column; as high as the detail view's header and two rows plus the
  // frame (1 pixel a side).
  record(0)->Expand(false);
  pumpUntilIdle();
  TcxGridMasterDataRowViewInfo* ana = row(0);
  TcxGridDetailsSiteViewInfo* site = ana->DetailsSiteViewInfo();
  auto* detailInfo = static_cast<TcxGridTableViewInfo*>(cloneOf(0)->ViewInfo());
  const Integer header = detailInfo->HeaderViewInfo()->GetHeight();
  const Integer siteHeight = 1 + header + 2 * 20 + 1;
  const Integer clientWidth = client.right - client.left;
  EXPECT_EQ(txt(site->Bounds), txt(TRect{area.left + 18, area.top + 20, client.left + clientWidth, area.top + 20 + siteHeight}));
  EXPECT_EQ(txt(site->ClientBounds()), txt(TRect{area.left + 19, area.top + 21, client.right - 1, area.top + 19 + siteHeight}));
  EXPECT_EQ(ana->GetDataHeight(), 20);
  EXPECT_EQ(ana->Bounds.bottom - ana->Bounds.top, 20 + siteHeight);
  EXPECT_EQ(txt(ana->DetailsAreaViewInfo()->Bounds), txt(site->Bounds)) << "the area frames the site exactly";
  // The expand column runs beside the details; the box stays centred on the data part.
  TcxGridExpandButtonCellViewInfo* cell = ana->ExpandButtonCellViewInfo();
  EXPECT_EQ(txt(cell->Bounds), txt(TRect{area.left, area.top, area.left + 18, area.top + 20 + siteHeight}));
  EXPECT_EQ(txt(ana->ExpandButtonBounds), txt(TRect{area.left + 3, area.top + 4, area.left + 15, area.top + 16}));
  // Its lines: the bottom one along the whole column, the right one only beside the
  // details, from the data part's bottom line down.
  EXPECT_TRUE(cell->Borders.Contains(bBottom));
  EXPECT_TRUE(cell->Borders.Contains(bRight));
  EXPECT_FALSE(carla->ExpandButtonCellViewInfo()->Borders.Contains(bRight)) << "no right line while collapsed";
  TRect right;
  cell->GetBorderBounds(bRight, right);
  EXPECT_EQ(txt(right), txt(TRect{area.left + 17, area.top + 19, area.left + 18, area.top + 20 + siteHeight}));
  EXPECT_EQ(row(1)->Bounds.top, ana->Bounds.bottom);
}

// The site takes what the rows area has left under the row's data part, and no more than
// the level's MaxDetailHeight; limited, the detail view shows what fits.
TEST_F(MasterRowTest, TheDetailsHeightIsLimitedByTheRestOfTheRowsAndTheLevel) {
  show();
  record(0)->Expand(false);
  pumpUntilIdle();
  const Integer full = row(0)->DetailsSiteViewInfo()->GetHeight();
  ASSERT_GT(full, 45);
  struct Case {
    const char* name;
    Integer gridHeight;  // 0: unchanged
    Integer maxDetailHeight;
    bool byRest;
  } cases[] = {{"MaxDetailHeight 45", 0, 45, false}, {"a grid too low for the details", 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    topLevel->SetMaxDetailHeight(c.maxDetailHeight);
    if (c.byRest) grid->SetBounds(0, 0, 500, grid->Height() - (rows()->DataArea().bottom - rows()->DataArea().top) + 20 + full - 15);
    pumpUntilIdle();
    TcxGridMasterDataRowViewInfo* ana = row(0);
    const TRect area = rows()->DataArea();
    const Integer expected = c.byRest ? (area.bottom - area.top) - 20 : c.maxDetailHeight;
    EXPECT_EQ(ana->DetailsSiteViewInfo()->GetHeight(), expected);
    EXPECT_EQ(ana->Bounds.bottom - ana->Bounds.top, 20 + expected);
    EXPECT_EQ(ana->GetDataHeight(), 20);
    EXPECT_FALSE(ana->DetailsSiteViewInfo()->FullyVisible) << "two orders do not fit";
    EXPECT_EQ(windowRect(cloneOf(0)->Site()).bottom, ana->Bounds.bottom - 1) << "the detail window ends at the frame";
  }
}

// A layout that changes no record takes the details' sizes from the cache: a value planted
// there shows in the row; a size change forgets it and measures again.
TEST_F(MasterRowTest, RelayingOutTakesTheDetailsSizesFromTheCache) {
  show();
  record(0)->Expand(false);
  pumpUntilIdle();
  const Integer measured = row(0)->DetailsSiteViewInfo()->GetHeight();
  auto* item = dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(master->ViewInfoCache()->GetItem(0));
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->IsDetailsHeightAssigned());
  EXPECT_EQ(item->DetailsHeight(), measured);
  EXPECT_TRUE(item->IsDetailsWidthAssigned());
  item->SetDetailsHeight(measured + 7);
  item->IsHeightAssigned = false;
  relayout();
  EXPECT_EQ(row(0)->Bounds.bottom - row(0)->Bounds.top, 20 + measured + 7) << "the stored height is used";
  grid->SizeChanged();
  pumpUntilIdle();
  EXPECT_EQ(row(0)->Bounds.bottom - row(0)->Bounds.top, 20 + measured) << "measured again after a size change";
}

// Scrolling the master rows by one record moves the kept rows' details with them: their
// detail window and their expand button follow.
TEST_F(MasterRowTest, ScrollingKeepsTheDetailsWithTheirRow) {
  show();
  // Rows area 70 pixels high: Ana and part of Bruno's details; scrolled by one, Bruno with
  // his (limited) details and Carla.
  const Integer delta = rows()->DataArea().bottom - rows()->DataArea().top - 70;
  grid->SetBounds(0, 0, 500, grid->Height() - delta);
  record(1)->Expand(false);
  pumpUntilIdle();
  ASSERT_TRUE(detailShown(1));
  master->Controller()->SetTopRecordIndex(1);
  pumpUntilIdle();
  TcxGridMasterDataRowViewInfo* bruno = row(0);
  ASSERT_EQ(bruno->GridRecord()->Index(), 1);
  const TRect area = rows()->DataArea();
  EXPECT_EQ(bruno->Bounds.top, area.top);
  EXPECT_EQ(txt(bruno->ExpandButtonBounds), txt(TRect{area.left + 3, area.top + 4, area.left + 15, area.top + 16}));
  EXPECT_EQ(txt(windowRect(cloneOf(1)->Site())), txt(bruno->DetailsSiteViewInfo()->ClientBounds()));
  clickExpandButton(0);
  ASSERT_TRUE(pumpUntil([&] { return !record(1)->Expanded(); })) << "the moved button is where it is drawn";
}

// Hiding the only child level at run time (Ana's details open) makes the rows plain data
// rows, and showing it again master rows, whose expand buttons open their details on a
// click again.
TEST_F(MasterRowTest, HidingAndShowingTheOnlyChildLevelChangesTheKindOfRows) {
  show();
  ASSERT_NE(row(0), nullptr);
  clickExpandButton(0);
  ASSERT_TRUE(pumpUntil([&] { return detailShown(0); }));
  pumpUntilIdle();
  childLevel->SetVisible(false);
  pumpUntilIdle();
  EXPECT_FALSE(master->IsMaster());
  EXPECT_EQ(row(0), nullptr);
  EXPECT_EQ(dynamic_cast<TcxGridMasterDataRow*>(master->ViewData()->Records(0)), nullptr);
  childLevel->SetVisible(true);
  pumpUntilIdle();
  EXPECT_TRUE(master->IsMaster());
  ASSERT_NE(row(0), nullptr);
  clickExpandButton(1);
  EXPECT_TRUE(pumpUntil([&] { return detailShown(1); })) << "Bruno's button opens his orders";
  pumpUntilIdle();
  ASSERT_TRUE(masterDC()->HasDetailLinkObject(1, 0));
  EXPECT_EQ(numbers(cloneOf(1)), "20");
}

// Carla, the last master row, has 30 orders; expanded, her details are cut off at the bottom
// of the rows. Clicks on the bar's down arrow scroll the master one row further each time,
// past the page the base rule allows, until her row is at the top.
TEST_F(MasterRowTest, TheLastRowsCutOffDetailsGetMoreRoomByScrolling) {
  {
    native::JetDatabase db(datatest::UnixPath(path));
    for (Integer i = 0; i < 30; ++i)
      db.execute("insert into Pedidos values (" + std::to_string(300 + i) + ", 3, " + std::to_string(i) + ")");
  }
  show();
  const Integer delta = rows()->DataArea().bottom - rows()->DataArea().top - 160;
  grid->SetBounds(0, 0, 500, grid->Height() - delta);
  pumpUntilIdle();
  clickExpandButton(2);
  ASSERT_TRUE(pumpUntil([&] { return detailShown(2); }));
  pumpUntilIdle();
  TcxGridTableController* controller = static_cast<TcxGridTableController*>(master->Controller());
  TcxCustomGridTableController* carla = cloneOf(2)->Controller();
  ASSERT_EQ(controller->TopRecordIndex(), 0);
  ASSERT_EQ(controller->VisibleRecordCount(), 3) << "the three clients fit, Carla's details cut off";
  ASSERT_FALSE(carla->AllContentVisible(true));
  EXPECT_FALSE(controller->AllContentVisible(false));
  TcxControlScrollBar* bar = master->Site()->VScrollBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->Visible()) << "the bar offers the step that gives the details more room";
  EXPECT_EQ(bar->Max(), 3);
  Integer shown = carla->VisibleRecordCount();
  Integer height = row(2)->DetailsSiteViewInfo()->GetHeight();
  // Each step up to her row at the top gives her details one more row of room, which they
  // fill with one more order; a click past that moves nothing.
  const struct {
    Integer top;
    bool grows;
  } steps[] = {{1, true}, {2, true}, {2, false}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.top);
    Integer w = bar->Width(), h = bar->Height();
    clickAt(bar, TPoint{w / 2, h - w / 2});  // the down arrow
    pumpUntilIdle();
    ASSERT_EQ(controller->TopRecordIndex(), step.top);
    TcxGridMasterDataRowViewInfo* carlaRow = row(2 - step.top);
    ASSERT_NE(carlaRow, nullptr);
    ASSERT_EQ(carlaRow->GridRecord()->Index(), 2);
    const Integer newHeight = carlaRow->DetailsSiteViewInfo()->GetHeight();
    // Her detail view's window fills the site's client area each time, so the orders it
    // measured for the room are the ones it shows.
    EXPECT_EQ(txt(windowRect(cloneOf(2)->Site())), txt(carlaRow->DetailsSiteViewInfo()->ClientBounds()))
        << "the detail window follows its site";
    if (step.grows) {
      EXPECT_EQ(newHeight, height + 20) << "the site takes the room of the row that left";
      EXPECT_EQ(carla->VisibleRecordCount(), shown + 1) << "her details show one more order";
    } else {
      EXPECT_EQ(newHeight, height);
      EXPECT_EQ(carla->VisibleRecordCount(), shown);
    }
    height = newHeight;
    shown = carla->VisibleRecordCount();
  }
  EXPECT_EQ(carla->TopRecordIndex(), 0);
}

// In grid mode the master's records are a window on the data set: when the window moves on,
// by Down past its last record (a scroll of the data set) or by Ctrl+End (a move to the
// data set's end, which reloads the window), the record index that held Ana now holds
// Bruno, and her expanded details do not pass to him; back at the start, Ana is collapsed
// too.
TEST_F(MasterRowTest, AMovingGridModeWindowForgetsTheDetailsOfTheRecordsThatLeft) {
  masterDC()->DataModeController()->SetGridMode(true);
  masterDC()->DataModeController()->SetGridModeBufferCount(2);
  master->OptionsSelection()->SetCellSelect(false);
  show();
  ASSERT_TRUE(masterDC()->IsGridMode());
  ASSERT_EQ(master->ViewData()->RecordCount(), 2);
  auto nameAt = [&](Integer ARecord) { return VarToStr(masterDC()->Values(ARecord, 1)); };
  const struct {
    const char* name;
    std::function<void()> forward, back;
  } cases[] = {{"Down past the window's end", [] { pressKey(VK_DOWN); },
                [] {
                  pressKey(VK_UP);
                  pressKey(VK_UP);
                }},
               {"Ctrl+End", [] { pressWith({VK_CONTROL}, VK_END); }, [] { pressWith({VK_CONTROL}, VK_HOME); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(nameAt(0), "Ana");
    master->Site()->SetFocus();
    master->Controller()->SetFocusedRecordIndex(0);
    ASSERT_TRUE(pumpUntil([&] { return master->Site()->Focused(); }));
    pressKey(VK_ADD);
    ASSERT_TRUE(pumpUntil([&] { return detailShown(0); }));
    pumpUntilIdle();
    ASSERT_EQ(numbers(cloneOf(0)), "10,11");
    master->Controller()->SetFocusedRecordIndex(1);
    pumpUntilIdle();
    c.forward();
    ASSERT_TRUE(pumpUntil([&] { return nameAt(0) == "Bruno"; })) << "the window moved on";
    pumpUntilIdle();
    EXPECT_FALSE(record(0)->Expanded()) << "Bruno does not take Ana's details";
    EXPECT_FALSE(masterDC()->HasDetailLinkObject(0, 0));
    EXPECT_TRUE(detailHidden(0));
    c.back();
    ASSERT_TRUE(pumpUntil([&] { return nameAt(0) == "Ana"; }));
    pumpUntilIdle();
    EXPECT_FALSE(record(0)->Expanded());
  }
}

// ---------------------------------------------------------------------------------------
// Details made from their level's view.

// A filter set on the child level's view (Valor above 6) filters the details of every row
// expanded by a click: Ana shows only her order 11, Bruno his 20; the filter the details
// hold is on, with the level's condition.
TEST_F(MasterRowTest, TheChildLevelsFilterFiltersEveryRowsDetails) {
  show();
  TcxDataFilterCriteria* levelFilter = detail->DataController()->Filter();
  levelFilter->AddItem(nullptr, detail->Items(2), foGreater, Variant(6), "6");
  levelFilter->SetActive(true);
  pumpUntilIdle();
  EXPECT_FALSE(record(0)->Expanded()) << "setting the level's filter opens no master row";
  for (Integer r : {0, 1}) {
    clickExpandButton(r);
    ASSERT_TRUE(pumpUntil([&] { return detailShown(r); })) << r;
  }
  pumpUntilIdle();
  for (Integer r : {0, 1}) {
    SCOPED_TRACE(r);
    TcxDataFilterCriteria* filter = cloneOf(r)->DataController()->Filter();
    EXPECT_TRUE(filter->Active());
    EXPECT_EQ(filter->GetFilterText(), levelFilter->GetFilterText());
  }
  EXPECT_EQ(numbers(cloneOf(0)), "10,11") << "the records are all read";
  EXPECT_EQ(shownNumbers(cloneOf(0)), "11");
  EXPECT_EQ(shownNumbers(cloneOf(1)), "20");
  EXPECT_EQ(cloneOf(0)->ViewData()->RecordCount(), 1) << "Ana's details show one row";
}

// Details of another level are not of the same level: Ana's orders keep their focused order
// 11 while her second level's tab is opened by a click and her first level's tab again.
TEST_F(MasterRowTest, OpeningAnotherLevelsTabKeepsTheFocusedOrderOfTheFirst) {
  TcxGridLevel* secondLevel = showWithTwoLevels();
  if (HasFailure()) return;
  clickDetailRow(cloneOf(0), 1);
  ASSERT_TRUE(pumpUntil([&] { return focusedNumber(cloneOf(0)) == "11"; })) << focusedNumber(cloneOf(0));
  pumpUntilIdle();
  for (Integer tab : {1, 0}) {
    SCOPED_TRACE(tab);
    TcxCustomGridDetailsSiteTabsViewInfo* tabs = row(0)->DetailsSiteViewInfo()->TabsViewInfo();
    ASSERT_NE(tabs, nullptr);
    clickAt(master->Site(), guitest::centreOf(tabs->Items(tab)->Bounds));
    ASSERT_TRUE(pumpUntil([&] { return record(0)->ActiveDetailLevel() == (tab ? secondLevel : childLevel); }));
    pumpUntilIdle();
    EXPECT_EQ(focusedNumber(cloneOf(0)), "11");
    EXPECT_EQ(focusedMaster(), "Ana");
  }
  EXPECT_TRUE(detailShown(0));
}

// Two clients' orders open at once share one orders data set. Clicking into one client's
// orders and then into the other's, back and forth, puts the orders data set on the order
// clicked and the clients on its client each time; the other client's orders show no
// focused order while the data set serves the one clicked.
TEST_F(MasterRowTest, ClicksIntoTwoOpenDetailsInTurnPutTheDataSetsOnTheOrderClicked) {
  show();
  clickExpandButton(0);
  ASSERT_TRUE(pumpUntil([&] { return detailShown(0); }));
  pumpUntilIdle();
  clickExpandButton(1);
  ASSERT_TRUE(pumpUntil([&] { return detailShown(1); }));
  pumpUntilIdle();
  struct Step {
    Integer client;  // the master record whose orders are clicked
    Integer row;     // the order's row in that detail
    const char* order;
    const char* name;
  };
  const Step steps[] = {{0, 1, "11", "Ana"}, {1, 0, "20", "Bruno"}, {0, 0, "10", "Ana"},
                        {1, 0, "20", "Bruno"}, {0, 1, "11", "Ana"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string("order ") + step.order);
    clickDetailRow(cloneOf(step.client), step.row);
    ASSERT_TRUE(pumpUntil([&] { return focusedNumber(cloneOf(step.client)) == step.order; }))
        << focusedNumber(cloneOf(step.client));
    pumpUntilIdle();
    EXPECT_EQ(focusedNumber(cloneOf(step.client)), step.order);
    EXPECT_EQ(detailQuery->FieldByName("Num")->AsString(), step.order) << "the orders data set rests on the order";
    EXPECT_EQ(focusedMaster(), step.name);
    EXPECT_EQ(masterQuery->FieldByName("Nome")->AsString(), step.name) << "the clients data set rests on its client";
    EXPECT_EQ(focusedNumber(cloneOf(1 - step.client)), "none") << "the other client's orders have no focused order";
    EXPECT_TRUE(detailShown(0) && detailShown(1)) << "both clients stay open";
  }
}

// ---------------------------------------------------------------------------------------
// Painting.

// The box's sign (plus while collapsed, minus while expanded), the expand column's
// background and lines and the site's frame, in the standard (box 12) and flat (box 11)
// looks. The expanded grid is saved for a person to look at.
TEST_F(MasterRowTest, TheExpandButtonColumnAndSiteArePaintedInEachLook) {
  show();
  // Carla has the focus, so Ana's and Bruno's rows show the content colours.
  master->Controller()->SetFocusedRecordIndex(2);
  record(0)->Expand(false);
  pumpUntilIdle();
  struct Case {
    TcxLookAndFeelKind kind;
    const char* name;
    Integer box;
  } cases[] = {{lfStandard, "master_detail_standard", 12}, {lfFlat, "master_detail_flat", 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->LookAndFeel()->SetKind(c.kind);
    pumpUntilIdle();
    ASSERT_EQ(viewInfo()->LevelIndent(), c.box + 6);
    ASSERT_TRUE(detailShown(0));
    TBitmap shot;
    captureClient(master->Site(), shot);
    savePng(shot, c.name);
    const std::string text = rgb(clBtnText), face = rgb(clBtnFace);
    const std::string content = rgb(clWindow), line = rgb(master->OptionsView()->GetGridLineColor());
    // The signs: the box's inner square starts one pixel in; its centre is 5 pixels in.
    for (Integer position : {0, 1}) {
      SCOPED_TRACE(position == 0 ? "Ana, expanded" : "Bruno, collapsed");
      const TRect b = row(position)->ExpandButtonBounds;
      ASSERT_EQ(b.right - b.left, c.box);
      EXPECT_EQ(hexOf(pixelAt(shot, b.left + 5, b.top + 5)), text) << "the sign's bar";
      EXPECT_EQ(hexOf(pixelAt(shot, b.left + 5, b.top + 3)), position == 0 ? face : text)
          << "the upright arm only in the plus";
      EXPECT_NE(hexOf(pixelAt(shot, b.left - 1, b.top + 5)), text) << "nothing left of the box";
      EXPECT_EQ(hexOf(pixelAt(shot, b.left - 2, b.top + 5)), content) << "the column's background";
    }
    TcxGridMasterDataRowViewInfo* ana = row(0);
    const TRect cell = ana->ExpandButtonCellViewInfo()->Bounds;
    const Integer dataBottom = ana->Bounds.top + 20;
    EXPECT_EQ(hexOf(pixelAt(shot, cell.right - 1, dataBottom - 5)), content)
        << "beside the data part the column meets the first cell without a line";
    EXPECT_EQ(hexOf(pixelAt(shot, cell.right - 1, dataBottom + 10)), line) << "the right line beside the details";
    EXPECT_EQ(hexOf(pixelAt(shot, cell.left + 5, dataBottom + 10)), content) << "the column beside the details";
    EXPECT_EQ(hexOf(pixelAt(shot, cell.left + 5, cell.bottom - 1)), line) << "the bottom line under the column";
    const TRect site = ana->DetailsSiteViewInfo()->Bounds;
    const std::string frame = rgb(topLevel->Options()->GetDetailFrameColor());
    EXPECT_EQ(hexOf(pixelAt(shot, site.left, site.top + 10)), frame) << "left of the frame";
    EXPECT_EQ(hexOf(pixelAt(shot, site.left + 30, site.top)), frame) << "top of the frame";
    EXPECT_EQ(hexOf(pixelAt(shot, site.right - 1, site.top + 10)), frame) << "right of the frame";
    EXPECT_EQ(hexOf(pixelAt(shot, site.left + 30, site.bottom - 1)), frame) << "bottom of the frame";
  }
}

// Both views with their navigators: the master's at the bottom of the grid, the detail's
// at the bottom of its window inside Ana's details. Saved in each look for a person to see.
TEST_F(MasterRowTest, NavigatorsOfAMasterAndItsDetailInEachLook) {
  master->OptionsView()->SetNavigator(true);
  detail->OptionsView()->SetNavigator(true);
  show();
  record(0)->Expand(false);
  pumpUntilIdle();
  ASSERT_TRUE(detailShown(0));
  struct Case {
    TcxLookAndFeelKind kind;
    const char* name;
  } cases[] = {{lfStandard, "master_detail_navigator_standard"},
               {lfFlat, "master_detail_navigator_flat"},
               {lfUltraFlat, "master_detail_navigator_ultraflat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->LookAndFeel()->SetKind(c.kind);
    pumpUntilIdle();
    TBitmap shot;
    captureClient(master->Site(), shot);
    savePng(shot, c.name);
    auto* detailInfo = static_cast<TcxGridTableViewInfo*>(cloneOf(0)->ViewInfo());
    ASSERT_TRUE(viewInfo()->NavigatorSiteViewInfo()->GetVisible());
    ASSERT_TRUE(detailInfo->NavigatorSiteViewInfo()->GetVisible());
    const TRect masterBar = viewInfo()->NavigatorSiteViewInfo()->Bounds;
    const TRect detailBar = detailInfo->NavigatorSiteViewInfo()->Bounds;
    EXPECT_EQ(txt(TRect{0, 0, detailBar.right - detailBar.left, detailBar.bottom - detailBar.top}),
              txt(TRect{0, 0, masterBar.right - masterBar.left, masterBar.bottom - masterBar.top}))
        << "the same buttons in the same look";
    // The detail's bar is drawn inside Ana's details: its first button shows as the
    // master's does, pixel for pixel along a line through the button.
    const TRect detailWindow = windowRect(cloneOf(0)->Site());
    const Integer dy = (detailBar.bottom - detailBar.top) / 2;
    for (Integer dx = 1; dx < 14; ++dx)
      EXPECT_EQ(hexOf(pixelAt(shot, detailWindow.left + detailBar.left + dx, detailWindow.top + detailBar.top + dy)),
                hexOf(pixelAt(shot, masterBar.left + dx, masterBar.top + dy)))
          << "x offset " << dx;
  }
}

}  // namespace
