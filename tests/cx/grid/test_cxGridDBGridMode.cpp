// A data-set view in grid mode over a SQLite table of 100 000 numbered records, driven by real
// keys and clicks: Page Down walks the data set page by page through many windows with the
// focus on the data set's record, Ctrl+End and Ctrl+Home reach its ends, Shift+click selects
// a range reaching outside the window, Delete removes exactly those records, typing finds a
// record far outside the window, and the grid-mode hooks of the view's data controller.
#include <memory>
#include <string>

#include "DBGridTestSupport.h"
#include "GridTestSupport.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/data/cxDBDataSelectionFiltering.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridTableViewController.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/data/NumbersTable.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"

using namespace datatest;
using namespace gridtest;
using namespace guitest;

namespace {

constexpr Integer kRecords = 100000;

class GridDBGridModeTest : public DBGridFileTest {
protected:
  static void SetUpTestSuite() {
    templateDir = MakeTempDir();
    templatePath = templateDir + "\\numeros.db";
    WriteNumbersFile(templatePath, kRecords);
  }
  static void TearDownTestSuite() { RemoveTree(templateDir); }

  void SetUp() override {
    GuiTest::SetUp();
    openGrid(templatePath, "select Id, Nome from Numeros order by Id", Bounds(100, 100, 420, 320),
             Bounds(0, 0, 400, 280), [this] { dc()->DataModeController()->SetGridMode(true); });
    view->OptionsData()->SetEditing(false);  // a browsing view: clicks and letters open no editor
    view->OptionsData()->SetDeletingConfirmation(false);
    view->OptionsSelection()->SetMultiSelect(true);
    showGrid(true);
  }

  TcxGridDBDataController* dc() { return view->DataController(); }
  TcxGridTableController* controller() { return static_cast<TcxGridTableController*>(view->Controller()); }
  Integer rowId(Integer ARow) { return StrToInt(view->ViewData()->Records(ARow)->GetDisplayText(0)); }
  Integer focusedId() {
    Integer row = controller()->FocusedRowIndex();
    return row < 0 ? -1 : rowId(row);
  }
  Integer current() { return q->FieldByName("Id")->AsInteger(); }
  Integer visible() { return controller()->VisibleRecordCount(); }
  // The focused row is the data set's record and is shown.
  void expectFocusOnTheDataSetsRecord() {
    EXPECT_EQ(focusedId(), current());
    EXPECT_GE(controller()->FocusedRowIndex(), controller()->TopRecordIndex());
    EXPECT_LE(controller()->FocusedRowIndex(), controller()->LastVisibleRecordIndex());
  }
  void clickRow(Integer ARow) {
    TcxCustomGridRecordViewInfo* info = view->ViewData()->Records(ARow)->ViewInfo();
    ASSERT_NE(info, nullptr) << "row " << ARow << " is shown";
    TRect b = info->GetCellViewInfoByItem(view->Items(1))->Bounds;
    clickAt(view->Site(), guitest::centreOf(b));
    pumpFor(20);
  }
  // A click with Shift held. Shift from synthesized keys does not reach the mouse messages'
  // key flags under this system: the click is posted with the flag, as the system would
  // deliver it. The row's place is read once the wait before the click has handled what it
  // had to, and the click is waited for until the grid has handled its release.
  void shiftClickRow(Integer ARow) {
    waitPastDoubleClickTime();
    TcxCustomGridRecordViewInfo* info = view->ViewData()->Records(ARow)->ViewInfo();
    ASSERT_NE(info, nullptr) << "row " << ARow << " is shown";
    TRect b = info->GetCellViewInfoByItem(view->Items(1))->Bounds;
    LPARAM at = MAKELPARAM((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    AfterMessage released(view->Site(), WM_LBUTTONUP, [] {});
    HWND site = view->Site()->Handle();
    PostMessageA(site, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at);
    PostMessageA(site, WM_LBUTTONUP, MK_SHIFT, at);
    ASSERT_TRUE(pumpUntil([&] { return released.Seen(); })) << "the grid handled the click";
  }
  std::string stored(const std::string& sql) {
    native::JetDatabase db(UnixPath(path));
    return std::to_string(db.query(sql).at(0, 0).integerValue());
  }

  static inline std::string templateDir, templatePath;
  FormatGuard formats;
};

}  // namespace

TEST_F(GridDBGridModeTest, TheWindowIsWhatTheScreenCanShow) {
  ASSERT_TRUE(dc()->IsGridMode());
  auto* viewInfo = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  Integer estimate = viewInfo->GetGridModeBufferCountEstimate();
  EXPECT_EQ(estimate, GetSystemMetrics(SM_CYSCREEN) / viewInfo->GetRowsViewInfo()->DataRowHeight() + 2);
  EXPECT_EQ(dc()->GetDefaultGridModeBufferCount(), estimate);
  EXPECT_EQ(dc()->DBProvider()->DataLink()->BufferCount(), estimate);
  EXPECT_EQ(view->ViewData()->RecordCount(), estimate) << "the view shows the window's records only";
  EXPECT_LT(visible(), estimate) << "the window is larger than a page";
}

// The window follows the height of the rows both ways: higher rows need fewer records to
// fill the screen, lower rows more, and the lower part of the grid is never left empty.
TEST_F(GridDBGridModeTest, TheWindowFollowsTheRowHeight) {
  auto* viewInfo = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  auto buffer = [&] { return dc()->DBProvider()->DataLink()->BufferCount(); };
  for (Integer height : {100, 10}) {
    SCOPED_TRACE(height);
    view->OptionsView()->SetDataRowHeight(height);
    const Integer expected = GetSystemMetrics(SM_CYSCREEN) / height + 2;
    ASSERT_TRUE(pumpUntil([&] { return viewInfo->GetRowsViewInfo()->DataRowHeight() == height; }));
    pumpUntil([&] { return buffer() == expected; });
    EXPECT_EQ(buffer(), expected);
    EXPECT_EQ(view->ViewData()->RecordCount(), expected);
  }
  pumpUntilIdle();
  const TRect area = viewInfo->GetRowsViewInfo()->DataArea();
  EXPECT_EQ(visible(), (area.bottom - area.top) / 10) << "10-pixel rows fill the grid to its bottom";
}

// A font change that also shows (then hides) the horizontal scroll bar lays the view out
// again inside its own layout: the window still follows the new row height, and the rows
// fill the grid down to its bottom.
TEST_F(GridDBGridModeTest, TheWindowFollowsAFontChangeThatAlsoShowsOrHidesTheScrollBar) {
  auto* viewInfo = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  auto buffer = [&] { return dc()->DBProvider()->DataLink()->BufferCount(); };
  TcxControlScrollBar* hbar = view->Site()->HScrollBar();
  TcxGridColumn* nome = static_cast<TcxGridColumn*>(view->Items(1));
  const Integer narrow = nome->Width();
  const Integer startHeight = viewInfo->GetRowsViewInfo()->DataRowHeight();
  ASSERT_FALSE(hbar && hbar->Visible());
  struct Step {
    const char* Name;
    Integer FontSize;
    Integer NomeWidth;
    bool BarShown;
  };
  const Step steps[] = {{"a large font and a wide column", 28, 900, true},
                        {"a small font and the column narrow again", 6, narrow, false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    const Integer before = viewInfo->GetRowsViewInfo()->DataRowHeight();
    grid->BeginUpdate();
    grid->Font()->SetSize(step.FontSize);
    nome->SetWidth(step.NomeWidth);
    grid->EndUpdate();
    ASSERT_TRUE(pumpUntil([&] { return viewInfo->GetRowsViewInfo()->DataRowHeight() != before; }));
    hbar = view->Site()->HScrollBar();
    ASSERT_EQ(hbar && hbar->Visible(), step.BarShown);
    const Integer height = viewInfo->GetRowsViewInfo()->DataRowHeight();
    const Integer expected = GetSystemMetrics(SM_CYSCREEN) / height + 2;
    pumpUntil([&] { return buffer() == expected; });
    pumpUntilIdle();
    EXPECT_EQ(buffer(), expected) << "rows of " << height << " px (from " << before << ")";
    EXPECT_EQ(view->ViewData()->RecordCount(), expected);
    const TRect area = viewInfo->GetRowsViewInfo()->DataArea();
    const Integer step_ = height + view->OptionsView()->RowSeparatorWidth();
    EXPECT_EQ(visible(), (area.bottom - area.top) / step_) << "the rows fill the grid to its bottom";
  }
  EXPECT_LT(viewInfo->GetRowsViewInfo()->DataRowHeight(), startHeight);
}

TEST_F(GridDBGridModeTest, TheScrollBarStandsForTheWholeDataSet) {
  ASSERT_TRUE(dc()->IsSequencedGridMode());
  EXPECT_EQ(dc()->GetScrollBarRecordCount(), kRecords + visible() - 1);
  EXPECT_EQ(controller()->GetScrollBarPos(), 0);
  // A page of the bar moves the focus one page, as Page Down does.
  controller()->ScrollPage(true);
  pumpFor(5);
  EXPECT_EQ(focusedId(), visible());
  controller()->ScrollRecords(true, 1);
  pumpFor(5);
  EXPECT_EQ(focusedId(), visible() + 1) << "a step of the bar moves the focus one record";
  EXPECT_EQ(controller()->GetScrollBarPos(), visible()) << "the data set's record number - 1";
  // Dropping the thumb near the end takes the data set there.
  controller()->SetScrollBarPos(kRecords - 10);
  pumpFor(5);
  EXPECT_EQ(current(), kRecords - 9);
  expectFocusOnTheDataSetsRecord();
}

TEST_F(GridDBGridModeTest, PageDownWalksTheDataSetThroughManyWindows) {
  Integer window = dc()->DBProvider()->DataLink()->BufferCount();
  Integer page = visible();
  ASSERT_GT(page, 2);
  // Enough pages to cross the window's end several times.
  Integer presses = 4 * window / (page - 1) + 3;
  Integer expected = page;  // the first press goes to the page's last row
  for (Integer i = 0; i < presses; ++i) {
    SCOPED_TRACE(i);
    pressKey(VK_NEXT);
    pumpFor(5);
    ASSERT_EQ(focusedId(), expected);
    expectFocusOnTheDataSetsRecord();
    EXPECT_EQ(controller()->FocusedRowIndex(), controller()->LastVisibleRecordIndex());
    expected += page - 1;
  }
  // Page Up goes back one page the same way.
  Integer last = focusedId();
  pressKey(VK_PRIOR);
  pumpFor(5);
  EXPECT_EQ(focusedId(), last - page + 1) << "the top row";
  pressKey(VK_PRIOR);
  pumpFor(5);
  EXPECT_EQ(focusedId(), last - 2 * (page - 1));
  expectFocusOnTheDataSetsRecord();
}

TEST_F(GridDBGridModeTest, CtrlEndAndCtrlHomeReachTheDataSetsEnds) {
  pressWith({VK_CONTROL}, VK_END);
  pumpFor(10);
  EXPECT_EQ(focusedId(), kRecords);
  expectFocusOnTheDataSetsRecord();
  EXPECT_EQ(controller()->LastVisibleRecordIndex(), view->ViewData()->RecordCount() - 1);
  pressKey(VK_NEXT);  // nothing after the end
  pumpFor(5);
  EXPECT_EQ(focusedId(), kRecords);
  pressKey(VK_UP);
  pumpFor(5);
  EXPECT_EQ(focusedId(), kRecords - 1);
  pressWith({VK_CONTROL}, VK_HOME);
  pumpFor(10);
  EXPECT_EQ(focusedId(), 1);
  EXPECT_EQ(controller()->TopRecordIndex(), 0);
  expectFocusOnTheDataSetsRecord();
  pressKey(VK_UP);  // nothing before the start
  EXPECT_EQ(focusedId(), 1);
}

TEST_F(GridDBGridModeTest, ShiftClickSelectsARangeOutsideTheWindowAndDeleteRemovesIt) {
  clickRow(2);  // Id 3: selected, the anchor
  ASSERT_TRUE(pumpUntil([&] { return focusedId() == 3; })) << "the click focused Id 3";
  Integer window = dc()->DBProvider()->DataLink()->BufferCount();
  // Shift+Page Down past the window's end: the anchor's record leaves the window. Each key is
  // waited for until it has moved the focus: one still on its way would move the rows under
  // the click below.
  while (focusedId() < window + 5) {
    const Integer before = focusedId();
    pressKey(VK_NEXT, true);
    ASSERT_TRUE(pumpUntil([&] { return focusedId() != before; })) << "Shift+Page Down moved the focus";
  }
  EXPECT_EQ(dc()->GetSelectedCount(), focusedId() - 3 + 1) << "Shift+Page Down extends the range";
  ASSERT_GT(rowId(0), 3) << "the anchor's record is outside the window";
  Integer target = controller()->TopRecordIndex() + 1;
  Integer targetId = rowId(target);
  shiftClickRow(target);
  Integer count = targetId - 3 + 1;
  ASSERT_EQ(dc()->GetSelectedCount(), count) << "Ids 3 .. " << targetId;
  EXPECT_TRUE(dc()->IsRowSelected(target));
  EXPECT_TRUE(dc()->IsRowSelected(0));
  EXPECT_FALSE(dc()->IsRowSelected(target + 1));
  // The selected rows of the window are painted selected, the next one is not.
  TBitmap shot;
  captureClient(view->Site(), shot);
  savePng(shot, "grid-gridmode-selection");
  auto cellPixel = [&](Integer ARow) {
    TRect b = view->ViewData()->Records(ARow)->ViewInfo()->GetCellViewInfoByItem(view->Items(1))->Bounds;
    return pixelAt(shot, b.right - 3, (b.top + b.bottom) / 2);
  };
  Integer top = controller()->TopRecordIndex();
  ASSERT_EQ(target, top + 1);
  EXPECT_EQ(cellPixel(top), cellPixel(target)) << "two selected rows";
  EXPECT_NE(cellPixel(target), cellPixel(target + 1)) << "a selected row and one after the range";
  pressKey(VK_DELETE);
  pumpFor(20);
  EXPECT_EQ(stored("select count(*) from Numeros"), std::to_string(kRecords - count));
  EXPECT_EQ(stored("select count(*) from Numeros where Id between 3 and " + std::to_string(targetId)), "0");
  EXPECT_EQ(stored("select count(*) from Numeros where Id in (2, " + std::to_string(targetId + 1) + ")"), "2");
  // What stays selected is a record that is still there.
  for (Integer i = 0; i < dc()->GetSelectedCount(); ++i)
    EXPECT_TRUE(q->BookmarkValid(dc()->GetSelectedBookmark(i))) << i;
  expectFocusOnTheDataSetsRecord();
}

TEST_F(GridDBGridModeTest, TypingFindsARecordFarOutsideTheWindow) {
  view->OptionsBehavior()->SetIncSearch(true);
  controller()->SetFocusedItem(view->Items(1));
  typeText("N7777");
  pumpFor(20);
  EXPECT_EQ(focusedId(), 7777);
  expectFocusOnTheDataSetsRecord();
}

TEST_F(GridDBGridModeTest, StoredAutoDataSetFilterProperty) {
  Variant value;
  ASSERT_TRUE(dc()->GetStoredPropertyValue("FilterAutoDataSetFilter", value));
  EXPECT_FALSE(value.AsBoolean());
  EXPECT_TRUE(dc()->SetStoredPropertyValue("FilterAutoDataSetFilter", Variant(std::string("TRUE"))));
  EXPECT_TRUE(dc()->DBFilter()->AutoDataSetFilter());
  ASSERT_TRUE(dc()->GetStoredPropertyValue("FilterAutoDataSetFilter", value));
  EXPECT_TRUE(value.AsBoolean());
  EXPECT_FALSE(dc()->GetStoredPropertyValue("FilterOther", value));
  EXPECT_FALSE(dc()->SetStoredPropertyValue("FilterOther", Variant(std::string("TRUE"))));
}
