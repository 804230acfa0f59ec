// The table controller's scrolling and header clicks on a real window: sorting by clicks on
// the column headers (with Ctrl and Shift, and accented texts), the scroll bars of a view of
// 5000 rows driven with the mouse on the bars, the wheel and the keys, the horizontal
// position (its limits, the pixels it moves without a new layout, a column brought into
// view) and the auto-scroll while a header is dragged near an edge.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"

using namespace controllertest;
using namespace guitest;

namespace {

void sendMouseInput(DWORD AFlags, DWORD AData = 0) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = AFlags;
  input.mi.mouseData = AData;
  SendInput(1, &input, sizeof(INPUT));
  pumpUntilInputTaken();
}

// The left positions a view reported, in order.
class LeftPosLog : public TObject {
public:
  explicit LeftPosLog(TcxGridTableController* AController) : Controller(AController) {}
  void Changed(TObject*) { Positions.push_back(Controller->LeftPos()); }
  TcxGridTableController* Controller;
  std::vector<Integer> Positions;
};

class TableScrollingTest : public TableControllerFixture {
protected:
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridHeaderViewInfo* header() { return static_cast<TcxGridHeaderViewInfo*>(viewInfo()->HeaderViewInfo()); }
  TcxGridColumn* column(TcxCustomGridTableItem* AItem) { return static_cast<TcxGridColumn*>(AItem); }
  TPoint headerCenter(TcxCustomGridTableItem* AItem) {
    TRect b = header()->GetItem(AItem->VisibleIndex())->Bounds;
    return guitest::centreOf(b);
  }
  // A click on a column's header with the modifier keys held. The pause before it keeps
  // two clicks on one header from making a double click.
  void clickHeader(TcxCustomGridTableItem* AItem, std::initializer_list<WORD> AModifiers = {}) {
    waitPastDoubleClickTime();
    for (WORD key : AModifiers) sendModifier(key, false);
    clickAt(view->Site(), headerCenter(AItem));
    for (WORD key : AModifiers) sendModifier(key, true);
    pumpFor(30);
  }
  // A modifier key with its scan code: the system puts Shift into the mouse messages'
  // key flags only when it knows which physical key is down.
  static void sendModifier(WORD AKey, bool AUp) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = AKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(AKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = AUp ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(INPUT));
    pumpUntilInputTaken();
  }
  Integer maxLeftPos() { return viewInfo()->GetDataWidth() - viewInfo()->ClientWidth(); }
  // Columns wide enough that the rows are wider than the client area.
  void makeWide() {
    nome->SetWidth(250);
    idade->SetWidth(250);
    cidade->SetWidth(250);
    grid->LayoutChanged();
    pumpFor(30);
  }
  TcxControlScrollBar* vbar() { return view->Site()->VScrollBar(); }
  TcxControlScrollBar* hbar() { return view->Site()->HScrollBar(); }
};

// ---------------------------------------------------------------------------------------
// Header clicks.

TEST_F(TableScrollingTest, HeaderClicksSortAscendingThenDescendingCtrlClearsAndShiftAddsAColumn) {
  fill({{"Carla", 30}, {"Ana", 45}, {"Bruno", 30}, {"Eva", 19}});
  showFocused();
  clickHeader(nome);
  EXPECT_EQ(nome->SortOrder(), soAscending);
  EXPECT_EQ(columnTextsOf(0), "Ana,Bruno,Carla,Eva");
  EXPECT_EQ(controller()->PressedColumn(), nullptr) << "the press ends with the click";

  clickHeader(nome);
  EXPECT_EQ(nome->SortOrder(), soDescending) << "a second click turns the order";
  EXPECT_EQ(columnTextsOf(0), "Eva,Carla,Bruno,Ana");

  clickHeader(nome, {VK_CONTROL});
  EXPECT_EQ(nome->SortOrder(), soNone) << "Ctrl+click removes the sorting";

  // A plain click on another column sorts by it alone; Shift+click adds a second key.
  clickHeader(nome);
  clickHeader(idade);
  EXPECT_EQ(nome->SortOrder(), soNone) << "a plain click drops the other column's sorting";
  EXPECT_EQ(idade->SortOrder(), soAscending);
  // Shift from synthesized keys does not reach the mouse messages' key flags under this
  // system; the click is posted with the flag, as the system would deliver it.
  waitPastDoubleClickTime();
  TPoint p = headerCenter(nome);
  HWND site = view->Site()->Handle();
  PostMessageA(site, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(p.x, p.y));
  PostMessageA(site, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(p.x, p.y));
  pumpUntil([&] { return nome->SortOrder() == soAscending && controller()->PressedColumn() == nullptr; });
  EXPECT_EQ(idade->SortOrder(), soAscending) << "Shift keeps the first column";
  EXPECT_EQ(nome->SortOrder(), soAscending);
  EXPECT_EQ(columnTextsOf(0), "Eva,Bruno,Carla,Ana") << "by age, then by name among the two of 30";
  EXPECT_EQ(controller()->PressedColumn(), nullptr);
}

TEST_F(TableScrollingTest, AHeaderThatCannotSortOnlyLosesItsPressedState) {
  fill({{"Carla", 30}, {"Ana", 45}});
  showFocused();
  nome->Options()->SetSorting(false);
  clickHeader(nome);
  EXPECT_EQ(nome->SortOrder(), soNone);
  EXPECT_EQ(columnTextsOf(0), "Carla,Ana");
  EXPECT_EQ(controller()->PressedColumn(), nullptr);
}

TEST_F(TableScrollingTest, ThePressedHeaderIsRecordedUntilTheButtonIsReleasedAwayFromIt) {
  fill({{"Carla", 30}, {"Ana", 45}});
  showFocused();
  TPoint p = headerCenter(nome);
  moveMouseTo(view->Site()->ClientToScreen(p));
  sendMouseInput(MOUSEEVENTF_LEFTDOWN);
  EXPECT_EQ(controller()->PressedColumn(), nome);
  EXPECT_TRUE(header()->GetItem(0)->IsPressed());
  // Released beyond the drag threshold: no sorting, and the press is over.
  moveMouseTo(view->Site()->ClientToScreen(TPoint{p.x + 30, p.y + 40}));
  sendMouseInput(MOUSEEVENTF_LEFTUP);
  EXPECT_EQ(nome->SortOrder(), soNone);
  EXPECT_EQ(controller()->PressedColumn(), nullptr);
  EXPECT_FALSE(header()->GetItem(0)->IsPressed());
}

// The ANSI sort compares texts with the system's collation, where an accented letter sorts
// with its plain letter ("ábaco" < "Árvore" < "Avião", "Ônibus" before "Zebra"); without it
// the cp1252 bytes decide, and every accented capital (0xC1, 0xD4) and small letter (0xE1)
// comes after "Z".
TEST_F(TableScrollingTest, AccentedTextsSortByTheCollationWithTheAnsiSortOption) {
  struct Case {
    bool Ansi;
    const char* Expected;
  };
  for (const Case& c : {Case{true, "ábaco,Árvore,Avião,Ônibus,Zebra"}, Case{false, "Avião,Zebra,Árvore,Ônibus,ábaco"}}) {
    SCOPED_TRACE(c.Ansi ? "ansi sort" : "byte order");
    TcxCustomDataController* dc = view->DataController();
    TcxDataControllerOptions options = dc->Options();
    if (c.Ansi)
      options.Include(dcoAnsiSort);
    else
      options.Exclude(dcoAnsiSort);
    dc->SetOptions(options);
    nome->SetSortOrder(soNone);
    fill({{"Árvore", 1}, {"Avião", 2}, {"Zebra", 3}, {"ábaco", 4}, {"Ônibus", 5}});
    showFocused();
    clickHeader(nome);
    EXPECT_EQ(columnTextsOf(0), c.Expected);
  }
}

// ---------------------------------------------------------------------------------------
// Vertical scrolling.

TEST_F(TableScrollingTest, TheVerticalBarShowsTheRowsAndFollowsClicksOnItsArrowsAndPageArea) {
  fillMany(5000);
  showFocused();
  ASSERT_NE(vbar(), nullptr);
  ASSERT_TRUE(vbar()->Visible());
  Integer visible = controller()->VisibleRecordCount();
  ASSERT_GT(visible, 3);
  EXPECT_LT(visible, 5000);
  EXPECT_EQ(vbar()->Min(), 0);
  EXPECT_EQ(vbar()->Max(), 4999);
  EXPECT_EQ(vbar()->PageSize(), visible);
  EXPECT_EQ(vbar()->Position(), 0);

  Integer w = vbar()->Width();
  Integer h = vbar()->Height();
  quickClickAt(vbar(), TPoint{w / 2, h - w / 2});  // the down arrow
  EXPECT_EQ(controller()->TopRecordIndex(), 1);
  EXPECT_EQ(vbar()->Position(), 1);
  quickClickAt(vbar(), TPoint{w / 2, w / 2});  // the up arrow
  EXPECT_EQ(controller()->TopRecordIndex(), 0);

  quickClickAt(vbar(), TPoint{w / 2, h - w - 4});  // the page area below the thumb
  EXPECT_EQ(controller()->TopRecordIndex(), visible - 1) << "a page down keeps the last row in view";
  EXPECT_EQ(vbar()->Position(), visible - 1);
}

TEST_F(TableScrollingTest, DraggingTheThumbToTheBottomShowsTheLastRow) {
  fillMany(5000);
  showFocused();
  Integer w = vbar()->Width();
  Integer h = vbar()->Height();
  // The bar follows its thumb in a loop of its own until the button is released: the
  // whole drag is queued before any of it is handled.
  moveMouseTo(vbar()->ClientToScreen(TPoint{w / 2, w + 3}));
  INPUT inputs[4] = {};
  for (INPUT& input : inputs) input.type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  auto absolute = [](INPUT& AInput, const TPoint& AScreen) {
    AInput.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    AInput.mi.dx = AScreen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    AInput.mi.dy = AScreen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
  };
  absolute(inputs[1], vbar()->ClientToScreen(TPoint{w / 2, h / 2}));
  absolute(inputs[2], vbar()->ClientToScreen(TPoint{w / 2, h - w - 1}));  // the bottom of the track
  inputs[3].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(4, inputs, sizeof(INPUT));
  pumpUntil([&] { return controller()->LastVisibleRecordIndex() == 4999; });
  Integer top = controller()->TopRecordIndex();
  EXPECT_GT(top, 0);
  EXPECT_EQ(top, controller()->GetMaxTopRecordIndex());
  EXPECT_EQ(controller()->LastVisibleRecordIndex(), 4999);
  EXPECT_EQ(vbar()->Position(), top);
}

TEST_F(TableScrollingTest, TheWheelAndTheKeysReachTheLastOfFiveThousandRows) {
  fillMany(5000);
  showFocused();
  moveMouseTo(view->Site()->ClientToScreen(cellCenter(2, nome)));
  sendMouseInput(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA));
  Integer afterWheel = controller()->TopRecordIndex();
  EXPECT_GT(afterWheel, 0) << "the wheel scrolls the rows down";
  EXPECT_EQ(vbar()->Position(), afterWheel);
  sendMouseInput(MOUSEEVENTF_WHEEL, static_cast<DWORD>(WHEEL_DELTA));
  EXPECT_EQ(controller()->TopRecordIndex(), 0);

  pressWith({VK_CONTROL}, VK_END);
  EXPECT_EQ(focusedRow(), 4999);
  EXPECT_EQ(controller()->LastVisibleRecordIndex(), 4999);
  EXPECT_EQ(vbar()->Position(), controller()->TopRecordIndex());

  pressWith({VK_CONTROL}, VK_HOME);
  Integer presses = 0;
  while (focusedRow() != 4999 && presses++ < 1000) pressKey(VK_NEXT);
  EXPECT_EQ(focusedRow(), 4999);
  EXPECT_EQ(controller()->TopRecordIndex(), controller()->GetMaxTopRecordIndex());
}

// Every page, row step, click and wheel turn leaves on screen what a full repaint of the
// site and its scroll bars shows: no row keeps its old focus, indicator or text after the
// pixels moved, and the thumb stands where a paint of the bar puts it.
TEST_F(TableScrollingTest, PagesKeysClicksAndTheWheelLeaveWhatAFullRepaintShows) {
  view->OptionsView()->SetIndicator(true);
  view->OptionsData()->SetEditing(false);  // a click focuses a row without opening an editor
  grid->SetHeight(240);
  TEdit* other = New<TEdit>(form);
  other->SetParent(form);
  other->SetBounds(10, 250, 100, 22);
  fillMany(300);
  showFocused();
  // The site and its scroll bars painted anew show what showed.
  auto expectFullRepaintLook = [&](const std::string& step) {
    EXPECT_EQ(differenceFromRepaint(view->Site(), "tvctl_stale_" + std::to_string(focusedRow())), "")
        << "after " << step << " (focused row " << focusedRow() << ", top " << controller()->TopRecordIndex() << ")";
  };
  for (int i = 1; i <= 3; ++i) {
    pressKey(VK_NEXT);
    expectFullRepaintLook("Page Down " + std::to_string(i));
  }
  ASSERT_GT(controller()->TopRecordIndex(), 0);
  pressKey(VK_PRIOR);
  expectFullRepaintLook("Page Up");
  for (WORD key : {VK_DOWN, VK_DOWN, VK_UP, VK_END, VK_HOME}) {
    pressKey(key);
    expectFullRepaintLook("key " + std::to_string(key));
  }
  pressWith({VK_CONTROL}, VK_END);
  expectFullRepaintLook("Ctrl+End");
  pressKey(VK_PRIOR);
  expectFullRepaintLook("Page Up from the end");
  Integer clicked = controller()->TopRecordIndex() + 2;
  clickCell(clicked, nome);
  EXPECT_EQ(focusedRow(), clicked) << "the click focuses the third row shown";
  expectFullRepaintLook("a click on the third row shown");
  Integer top = controller()->TopRecordIndex();
  moveMouseTo(view->Site()->ClientToScreen(cellCenter(top + 2, nome)));
  sendMouseInput(MOUSEEVENTF_WHEEL, static_cast<DWORD>(WHEEL_DELTA));
  EXPECT_LT(controller()->TopRecordIndex(), top) << "the wheel scrolls the rows up";
  expectFullRepaintLook("the wheel");
  pressKey(VK_NEXT);
  expectFullRepaintLook("Page Down after the wheel");
  clickAt(other, TPoint{5, 5});
  ASSERT_TRUE(pumpUntil([&] { return other->Focused(); })) << "the click takes the keyboard to the edit";
  expectFullRepaintLook("the keyboard gone to another control");
  clickCell(controller()->TopRecordIndex() + 1, nome);
  ASSERT_TRUE(pumpUntil([&] { return view->Site()->Focused(); })) << "the click brings the keyboard back";
  expectFullRepaintLook("the keyboard back on the grid");
  pressKey(VK_DOWN);
  expectFullRepaintLook("Down after the keyboard came back");
}

TEST_F(TableScrollingTest, PageScrollingKeepsTheOldEdgeRowInView) {
  fillMany(100);
  showFocused();
  Integer visible = controller()->VisibleRecordCount();
  controller()->ScrollPageDown();
  EXPECT_EQ(controller()->TopRecordIndex(), visible - 1);
  controller()->ScrollPageDown();
  Integer top = controller()->TopRecordIndex();
  EXPECT_EQ(top, 2 * (visible - 1));
  controller()->ScrollPageUp();
  EXPECT_EQ(controller()->TopRecordIndex(), top - visible + 1) << "the old top row becomes the last";
  controller()->SetTopRecordIndex(0);
  controller()->ScrollPageUp();
  EXPECT_EQ(controller()->TopRecordIndex(), 0);
  controller()->SetTopRecordIndex(1000);
  EXPECT_EQ(controller()->TopRecordIndex(), controller()->GetMaxTopRecordIndex()) << "the last page stays full";
  EXPECT_EQ(controller()->LastVisibleRecordIndex(), 99);
}

// ---------------------------------------------------------------------------------------
// Horizontal position.

TEST_F(TableScrollingTest, TheLeftPositionStaysBetweenZeroAndTheHiddenWidth) {
  fillPeople();
  showFocused();
  makeWide();
  Integer maxPos = maxLeftPos();
  ASSERT_GT(maxPos, 100);
  struct Case {
    Integer Value;
    Integer Expected;
  };
  for (const Case& c : {Case{-5, 0}, Case{37, 37}, Case{maxPos, maxPos}, Case{maxPos + 1, maxPos}, Case{100000, maxPos},
                        Case{0, 0}}) {
    controller()->SetLeftPos(c.Value);
    EXPECT_EQ(controller()->LeftPos(), c.Expected) << "asked for " << c.Value;
    EXPECT_EQ(viewInfo()->GetLeftPos(), c.Expected) << "the layout reads the controller's position";
  }
  // The horizontal bar shows the pixels.
  ASSERT_TRUE(hbar()->Visible());
  EXPECT_EQ(hbar()->Max(), viewInfo()->GetDataWidth() - 1);
  EXPECT_EQ(hbar()->PageSize(), viewInfo()->ClientWidth());

  // Right moves by 10 while the cells do not take it; at the right end nothing changes.
  view->OptionsSelection()->SetCellSelect(false);
  pressKey(VK_RIGHT);
  EXPECT_EQ(controller()->LeftPos(), 10);
  EXPECT_EQ(hbar()->Position(), 10);
  pressKey(VK_LEFT);
  EXPECT_EQ(controller()->LeftPos(), 0);
  controller()->SetLeftPos(maxPos);
  LeftPosLog log(controller());
  view->OnLeftPosChanged = TNotifyEvent(&log, &LeftPosLog::Changed);
  pressKey(VK_RIGHT);
  EXPECT_EQ(controller()->LeftPos(), maxPos);
  EXPECT_TRUE(log.Positions.empty()) << "no change is reported at the right end";

  // Narrow columns fit: the position stays 0.
  view->OnLeftPosChanged = TNotifyEvent();
  nome->SetWidth(60);
  idade->SetWidth(60);
  cidade->SetWidth(60);
  grid->LayoutChanged();
  pumpUntil([&] { return controller()->LeftPos() == 0; });
  EXPECT_EQ(controller()->LeftPos(), 0) << "the layout check brings the position back";
  controller()->SetLeftPos(20);
  EXPECT_EQ(controller()->LeftPos(), 0);
}

TEST_F(TableScrollingTest, HorizontalScrollingMovesThePixelsWithoutANewLayout) {
  fillPeople();
  showFocused();
  makeWide();
  gridtest::LayoutLog layouts;
  grid->OnLayoutChanged = TcxGridLayoutChangedEvent(&layouts, &gridtest::LayoutLog::LayoutChanged);
  TBitmap before;
  captureClient(view->Site(), before);
  TRect client = viewInfo()->ClientBounds();
  TRect firstRow = view->ViewData()->Records(0)->ViewInfo()->Bounds;
  Integer secondHeaderLeft = header()->GetItem(1)->Bounds.left;

  Integer w = hbar()->Width();
  Integer h = hbar()->Height();
  for (int i = 0; i < 3; ++i) quickClickAt(hbar(), TPoint{w - h / 2, h / 2});  // the right arrow
  ASSERT_EQ(controller()->LeftPos(), 30);
  EXPECT_EQ(hbar()->Position(), 30);
  EXPECT_EQ(layouts.Text(), "") << "no layout pass";
  EXPECT_EQ(header()->GetItem(1)->Bounds.left, secondHeaderLeft - 30) << "the header cells moved with the pixels";

  TBitmap after;
  captureClient(view->Site(), after);
  // The rows and the header show what they showed 30 pixels further right.
  Integer mismatches = 0;
  Integer checked = 0;
  for (Integer y : {firstRow.top + 3, (firstRow.top + firstRow.bottom) / 2, firstRow.bottom - 3,
                    (header()->Bounds.top + header()->Bounds.bottom) / 2})
    for (Integer x = client.left; x < client.right - 30; ++x) {
      ++checked;
      if (pixelAt(after, x, y) != pixelAt(before, x + 30, y)) ++mismatches;
    }
  ASSERT_GT(checked, 0);
  EXPECT_EQ(mismatches, 0) << "of " << checked << " pixels; see " << savePng(after, "tvctl_hscroll");
}

TEST_F(TableScrollingTest, FocusingACellOutOfViewScrollsItsColumnIn) {
  fillPeople();
  showFocused();
  makeWide();
  TRect client = viewInfo()->ClientBounds();
  pressKey(VK_RIGHT);
  pressKey(VK_RIGHT);
  ASSERT_EQ(focusedItemName(), "GradeCidade");
  TRect b = header()->GetItem(2)->Bounds;
  EXPECT_GT(controller()->LeftPos(), 0);
  EXPECT_EQ(b.right, client.right) << "just enough to show the right edge";
  pressKey(VK_HOME);
  EXPECT_EQ(focusedItemName(), "GradeNome");
  EXPECT_EQ(controller()->LeftPos(), 0);
}

// ---------------------------------------------------------------------------------------
// Drag scrolling.

TEST_F(TableScrollingTest, AHeaderDraggedNearAnEdgeScrollsByTenEvery35MsUntilTheEnd) {
  fillPeople();
  showFocused();
  makeWide();
  TRect area;
  viewInfo()->GetHorizontalScrollableArea(area);
  Integer y = (header()->Bounds.top + header()->Bounds.bottom) / 2;

  controller()->SetLeftPos(35);
  LeftPosLog log(controller());
  std::vector<Integer>& positions = log.Positions;
  view->OnLeftPosChanged = TNotifyEvent(&log, &LeftPosLog::Changed);
  DWORD start = GetTickCount();
  controller()->headerDragScrollCheck(TPoint{area.left + 14, y});
  EXPECT_EQ(controller()->DragScrollDirection(), TcxGridDirection::Left);
  EXPECT_TRUE(controller()->IsDragScrollTimerRunning());
  ASSERT_TRUE(pumpUntil([&] { return controller()->LeftPos() == 0; }));
  DWORD elapsed = GetTickCount() - start;
  EXPECT_EQ(positions, (std::vector<Integer>{25, 15, 5, 0}));
  EXPECT_GE(elapsed, 3u * 35u - 10u) << "four ticks of 35 ms";
  pumpFor(120);
  EXPECT_EQ(positions.size(), 4u) << "at 0 the ticks change nothing";

  // Past the left strip nothing scrolls; near the right edge the view scrolls right.
  controller()->headerDragScrollCheck(TPoint{area.left + 15, y});
  EXPECT_EQ(controller()->DragScrollDirection(), TcxGridDirection::None);
  EXPECT_FALSE(controller()->IsDragScrollTimerRunning());
  controller()->headerDragScrollCheck(TPoint{area.right - 16, y});
  EXPECT_EQ(controller()->DragScrollDirection(), TcxGridDirection::None);
  controller()->headerDragScrollCheck(TPoint{area.right - 15, y});
  EXPECT_EQ(controller()->DragScrollDirection(), TcxGridDirection::Right);
  EXPECT_TRUE(pumpUntil([&] { return controller()->LeftPos() >= 20; }));
  controller()->headerDragScrollCheck(TPoint{area.right + 5, y});
  EXPECT_EQ(controller()->DragScrollDirection(), TcxGridDirection::None) << "outside the area nothing scrolls";
  controller()->SetDragScrollDirection(TcxGridDirection::Left);
  controller()->EndDragAndDrop(false);
  EXPECT_EQ(controller()->DragScrollDirection(), TcxGridDirection::None) << "the end of a drag stops the timer";
  view->OnLeftPosChanged = TNotifyEvent();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The top row after the rows shrink under a view scrolled to the end.

TEST_F(TableScrollingTest, AfterTheRowsShrinkUnderTheEndTheLastPageIsFullAgain) {
  struct Case {
    const char* name;
    Integer rowsLeft;
    std::function<void()> shrink;
    bool grouped = false;
  };
  auto filterBelow = [this](Integer AAge) {
    return [this, AAge] {
      TcxDataFilterCriteria* filter = view->DataController()->Filter();
      filter->BeginUpdate();
      filter->AddItem(nullptr, idade, foLess, Variant(AAge), std::to_string(AAge));
      filter->SetActive(true);
      filter->EndUpdate();
    };
  };
  const Case cases[] = {
      {"a filter leaving 200 rows", 200, filterBelow(200)},
      {"a filter leaving fewer rows than a page", 3, filterBelow(3)},
      {"deleting all but 150 records", 150, [this] { view->DataController()->SetRecordCount(150); }},
      // Two groups of 2500 under the name: the last group collapsed leaves the first's rows and
      // the two group rows.
      {"collapsing the last group", 2502,
       [this] {
         TcxCustomGridTableViewData* data = view->ViewData();
         for (Integer r = data->RecordCount() - 1; r >= 0; --r)
           if (data->Records(r)->Expandable()) {
             data->Records(r)->Collapse(false);
             break;
           }
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->DataController()->Filter()->Clear();
    if (c.grouped) {
      std::vector<std::pair<std::string, Integer>> people;
      for (Integer i = 0; i < 5000; ++i) people.emplace_back(i < 2500 ? "A" : "B", i);
      fill(people);
      nome->SetGroupIndex(0);
      view->DataController()->Groups()->FullExpand();
    } else
      fillMany(5000);
    showFocused();
    pressWith({VK_CONTROL}, VK_END);
    const Integer before = view->ViewData()->RecordCount();
    ASSERT_EQ(controller()->LastVisibleRecordIndex(), before - 1);
    const Integer page = controller()->VisibleRecordCount();
    ASSERT_GT(page, 3);

    c.shrink();
    pumpFor(50);

    ASSERT_EQ(view->ViewData()->RecordCount(), c.rowsLeft);
    // The filter box may take some of the room: the page is what the new layout holds.
    const Integer shown = controller()->VisibleRecordCount();
    EXPECT_EQ(controller()->LastVisibleRecordIndex(), c.rowsLeft - 1);
    EXPECT_EQ(controller()->TopRecordIndex(), c.rowsLeft - shown);
    TcxCustomGridRecordsViewInfo* rows = viewInfo()->RecordsViewInfo();
    if (c.rowsLeft >= page) {
      EXPECT_GE(shown, page - 2);
      EXPECT_EQ(rows->GetSpareRecordCount(), 0) << "no room for another row below the last";
      EXPECT_TRUE(vbar()->Visible());
      EXPECT_EQ(vbar()->Position(), controller()->TopRecordIndex());
    } else {
      EXPECT_EQ(controller()->TopRecordIndex(), 0);
      EXPECT_EQ(shown, c.rowsLeft);
    }
    // The laid-out rows start at the top of the rows area, with no gap before the first.
    ASSERT_GT(rows->Count(), 0);
    ASSERT_NE(rows->Items(0), nullptr);
    EXPECT_EQ(rows->Items(0)->Bounds.top, rows->GetRecordTop(0));
  }
}
