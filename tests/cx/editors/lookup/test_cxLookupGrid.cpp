// The lookup grid over a real table: a SQLite file of Brazilian states the test writes. Its
// columns and rows, the layout worked out from the header and row heights, sorting by header
// clicks, keys, the focus following the mouse in popup mode, the close-up on release,
// automatic scrolling past the rows, and the picture in the standard and flat looks.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataTypes.h"
#include "tests/cx/editors/lookup/LookupTestSupport.h"
#include "TestFramework.h"
#include "cx/editors/lookup/cxLookupDBGrid.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"

using namespace guitest;
using namespace datatest;
using namespace lookuptest;

namespace {

uint32_t colorRefOf(TColor AColor) { return static_cast<uint32_t>(ColorToRGB(AColor)); }

// A grid that keeps every focused-row change it is told of.
class RecordingGrid : public TcxLookupDBGrid {
public:
  explicit RecordingGrid(TComponent* AOwner) : TcxLookupDBGrid(AOwner) {}
  void HandleFocusedRowChange(Integer APrevRowIndex, Integer ARowIndex) override {
    focused.push_back(ARowIndex);
    TcxLookupDBGrid::HandleFocusedRowChange(APrevRowIndex, ARowIndex);
  }
  void closeUp(TObject*, bool AAccept) { closeUps.push_back(AAccept); }

  std::vector<Integer> focused;
  std::vector<bool> closeUps;
};

class LookupGridTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    states = std::make_unique<StatesTable>();
    query = states->query.get();
    source = states->source.get();
    form = own(New<TForm>(nullptr, 0));
    form->SetBounds(40, 40, 420, 340);
    form->SetColor(clBtnFace);
  }
  void TearDown() override {
    // The mouse leaves the test's windows: later tests draw hot states under it.
    moveMouseTo(TPoint{1270, 1010});
    GuiTest::TearDown();
    states.reset();
  }
  // A grid of Sigla and Nome, shown in the form.
  RecordingGrid* newGrid(Integer AHeight = 200, bool APopupMode = true) {
    grid = New<RecordingGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(10, 10, 250, AHeight);
    grid->SetPopupMode(APopupMode);
    grid->SetDataSource(source);
    grid->SetKeyFieldNames("Sigla");
    grid->SetListFieldNames("Sigla;Nome");
    grid->OnListCloseUp = TcxLookupGridCloseUpEvent(grid, &RecordingGrid::closeUp);
    showAndActivate(form);
    pumpUntilIdle();
    return grid;
  }
  std::string rowText(Integer ARow, Integer AColumn = 1) {
    TcxCustomDataController* dc = grid->DataController();
    return dc->DisplayTexts(dc->GetRowInfo(ARow).RecordIndex, AColumn);
  }
  std::string focusedText() { return rowText(grid->FocusedRowIndex()); }
  // The centre of a row as laid out now.
  TPoint rowPoint(Integer ARow) {
    TcxLookupGridRowViewInfo* row = grid->ViewInfo()->FindRow(ARow);
    EXPECT_NE(row, nullptr) << "row " << ARow << " is not laid out";
    if (!row) return TPoint{0, 0};
    return TPoint{(row->Bounds.left + row->Bounds.right) / 2, (row->Bounds.top + row->Bounds.bottom) / 2};
  }
  TPoint headerPoint(Integer AColumn) {
    const TRect r = grid->ViewInfo()->Columns()[AColumn]->Bounds;
    return guitest::centreOf(r);
  }
  TPoint toScreen(const TPoint& P) { return grid->ClientToScreen(P); }
  // A click on a column's header with modifier keys held (sent with their scan codes, so
  // that the system puts them into the mouse message's key flags); clicks are kept apart
  // so that two of them never make a double click.
  void clickHeader(Integer AColumn, std::initializer_list<WORD> AModifiers = {}) {
    waitPastDoubleClickTime();
    // The mouse goes there first: a move made with the keys held could bring the display's
    // own key state back, without them.
    moveMouseTo(toScreen(headerPoint(AColumn)));
    pumpUntilIdle();
    for (WORD key : AModifiers) sendModifier(key, false);
    pumpUntilIdle();
    clickAt(grid, headerPoint(AColumn));
    for (WORD key : AModifiers) sendModifier(key, true);
    pumpUntilIdle();
  }
  static void sendModifier(WORD AKey, bool AUp) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = AKey;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(AKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = AUp ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(INPUT));
  }

  FormatGuard formats;
  std::unique_ptr<StatesTable> states;
  TADOQuery* query = nullptr;
  TDataSource* source = nullptr;
  TForm* form = nullptr;
  RecordingGrid* grid = nullptr;
};

}  // namespace

// --- Columns and rows.

TEST_F(LookupGridTest, ListFieldNamesMakeColumnsOverTheTablesRows) {
  newGrid();
  ASSERT_EQ(grid->Columns()->Count(), 2);
  EXPECT_EQ(grid->Columns()->Items(0)->FieldName(), "Sigla");
  EXPECT_EQ(grid->Columns()->Items(1)->Caption(), "Nome") << "the field's display name";
  EXPECT_EQ(grid->RowCount(), kStateCount);
  for (Integer i = 0; i < kStateCount; ++i) EXPECT_EQ(rowText(i), kStates[i][1]) << "row " << i;
  EXPECT_EQ(grid->Columns()->GetColumnByFieldName("NOME"), grid->Columns()->Items(1)) << "names ignore case";
  EXPECT_EQ(grid->Columns()->GetColumnByFieldName("Capital"), nullptr);
  // The grid reads the records without moving the data set.
  query->First();
  grid->FocusRow(5);
  EXPECT_EQ(query->FieldByName("Sigla")->AsString(), "SP");

  grid->SetListFieldNames("Capital;Regiao");
  ASSERT_EQ(grid->Columns()->Count(), 2);
  TcxLookupDBGridColumn* missing = grid->Columns()->Items(0);
  EXPECT_EQ(missing->Caption(), "Capital") << "no such field: the name is the caption";
  EXPECT_EQ(missing->Width(), 64);
  missing->SetMinWidth(90);
  EXPECT_EQ(missing->Width(), 90) << "never narrower than MinWidth";
  EXPECT_EQ(rowText(3, 1), "Nordeste");

  grid->SetListFieldNames("");
  EXPECT_EQ(grid->Columns()->Count(), 0);
  pumpUntilIdle();
  EXPECT_TRUE(grid->ViewInfo()->Rows().empty()) << "no columns: no rows";
  EXPECT_EQ(grid->ViewInfo()->HeadersRect().bottom - grid->ViewInfo()->HeadersRect().top, 0) << "and no header";
}

// --- Layout.

TEST_F(LookupGridTest, RowsAndPopupHeightsFollowHeaderAndRowHeights) {
  newGrid(200);
  TcxLookupGridViewInfo* info = grid->ViewInfo();
  const Integer header = info->GetHeaderHeight();
  const Integer row = info->GetRowHeight();
  ASSERT_GT(header, 0);
  ASSERT_EQ(row, info->RowMinHeight() + 1) << "both grid lines: one line under every row";
  const TRect client = grid->GetClientBounds();
  EXPECT_EQ(client.left, 0) << "popup mode: no border";
  EXPECT_EQ(client.top, 0);
  EXPECT_EQ(client.right, grid->Width() - grid->VScrollBar()->Width()) << "the scroll bar on the right";
  EXPECT_EQ(client.bottom, 200);
  // Whole rows between the header and the bottom; one more cut off.
  const Integer fit = (200 - header) / row;
  EXPECT_EQ(info->VisibleRowCount(), fit);
  EXPECT_EQ(info->PartVisibleRowCount(), fit + 1);
  EXPECT_EQ(info->Rows()[0]->Bounds.top, header);
  EXPECT_EQ(info->Rows()[1]->Bounds.top, header + row);

  struct Case {
    Integer asked;
    Integer rows;
  } cases[] = {{1, 1}, {header + row - 1, 1}, {header + 3 * row + row / 2, 3}, {100000, kStateCount}};
  for (const Case& c : cases)
    EXPECT_EQ(grid->SnapPopupHeight(c.asked), header + c.rows * row) << "asked " << c.asked;
  EXPECT_EQ(grid->GetHeightForRows(4), header + 4 * row);

  grid->Options()->SetShowHeader(false);
  pumpUntilIdle();
  EXPECT_EQ(info->Rows()[0]->Bounds.top, 0) << "without the header rows start at the top";
  EXPECT_EQ(grid->GetHeightForRows(2), 2 * row);
}

TEST_F(LookupGridTest, ScrolledToTheEndTheLastRowSitsAtTheBottom) {
  newGrid(200);
  TcxLookupGridViewInfo* info = grid->ViewInfo();
  const Integer visible = info->VisibleRowCount();
  grid->SetFirstVisibleRow(kStateCount - 1);
  EXPECT_EQ(grid->TopRowIndex(), kStateCount - visible) << "the list stays filled";
  const Integer bottom = grid->ViewInfo()->Rows().back()->Bounds.bottom;
  EXPECT_LE(bottom, grid->GetClientBounds().bottom);
  EXPECT_GT(bottom + grid->ViewInfo()->GetRowHeight(), grid->GetClientBounds().bottom) << "no room for another row";
  // The scroll bar's down arrow scrolls one row.
  grid->SetFirstVisibleRow(0);
  pumpUntilIdle();
  quickClickAt(grid->VScrollBar(), TPoint{grid->VScrollBar()->Width() / 2, grid->VScrollBar()->Height() - 5});
  pumpUntilIdle();
  EXPECT_EQ(grid->TopRowIndex(), 1);
  // The wheel scrolls too.
  moveMouseTo(toScreen(rowPoint(2)));
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA), 0);
  pumpUntilIdle();
  EXPECT_GT(grid->TopRowIndex(), 1);
}

// --- Sorting by header clicks.

TEST_F(LookupGridTest, HeaderClicksSortAscendingThenDescendingShiftAddsCtrlRemoves) {
  newGrid(200, false);
  grid->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return grid->Focused(); })) << "the keys held go to the grid's thread";
  grid->SetListFieldNames("Regiao;Nome");
  pumpUntilIdle();
  TcxLookupGridColumn* regiao = grid->Columns()->Items(0);
  TcxLookupGridColumn* nome = grid->Columns()->Items(1);
  auto pair = [&](Integer ARow) { return rowText(ARow, 0) + "/" + rowText(ARow); };
  clickHeader(1);
  EXPECT_EQ(nome->SortOrder(), soAscending);
  EXPECT_EQ(rowText(0), "Amazonas");
  EXPECT_EQ(rowText(kStateCount - 1), "Sao Paulo");
  clickHeader(1);
  EXPECT_EQ(nome->SortOrder(), soDescending) << "a second click turns the order";
  EXPECT_EQ(rowText(0), "Sao Paulo");

  clickHeader(0);
  EXPECT_EQ(regiao->SortOrder(), soAscending);
  EXPECT_EQ(nome->SortOrder(), soNone) << "a plain click sorts by that column alone";
  clickHeader(1, {VK_SHIFT});
  EXPECT_EQ(regiao->SortOrder(), soAscending) << "Shift keeps the first column's order";
  EXPECT_EQ(nome->SortOrder(), soAscending);
  EXPECT_EQ(pair(0), "Centro-Oeste/Goias");
  EXPECT_EQ(pair(1), "Nordeste/Bahia");
  EXPECT_EQ(pair(2), "Nordeste/Ceara");
  EXPECT_EQ(pair(3), "Nordeste/Pernambuco");

  clickHeader(0, {VK_CONTROL});
  EXPECT_EQ(regiao->SortOrder(), soNone) << "Ctrl-click removes the column's order";
  EXPECT_EQ(nome->SortOrder(), soAscending);
  EXPECT_EQ(rowText(0), "Amazonas");

  // Columns that may not be sorted, and a grid without column sorting, ignore the click.
  nome->SetSorting(false);
  clickHeader(1);
  EXPECT_EQ(nome->SortOrder(), soAscending);
  nome->SetSorting(true);
  grid->Options()->SetColumnSorting(false);
  clickHeader(1);
  EXPECT_EQ(nome->SortOrder(), soAscending);
}

// --- Keys.

TEST_F(LookupGridTest, ArrowPageHomeAndEndKeysMoveTheFocusedRow) {
  newGrid(200, false);
  grid->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return grid->Focused(); }));
  grid->FocusRow(0);
  const Integer visible = grid->ViewInfo()->VisibleRowCount();
  struct Step {
    WORD key;
    bool ctrl;
    Integer row;
  } steps[] = {
      {VK_DOWN, false, 1},
      {VK_DOWN, false, 2},
      {VK_UP, false, 1},
      {VK_NEXT, false, visible - 1},               // to the last visible row first
      {VK_NEXT, false, std::min(2 * visible - 2, kStateCount - 1)},  // then a page further
      {VK_END, false, kStateCount - 1},            // row select: the last row
      {VK_PRIOR, false, kStateCount - visible},    // to the top visible row
      {VK_HOME, false, 0},
      {VK_UP, false, 0},                           // stays at the first row
  };
  for (const Step& s : steps) {
    if (s.ctrl) pressWith({VK_CONTROL}, s.key);
    else pressKey(s.key);
    pumpUntilIdle();
    EXPECT_EQ(grid->FocusedRowIndex(), s.row) << "after key " << s.key;
    EXPECT_GE(grid->FocusedRowIndex(), grid->TopRowIndex()) << "the focused row stays in view";
    EXPECT_LT(grid->FocusedRowIndex(), grid->TopRowIndex() + visible);
  }
  // Without row select Home and End move between the columns, Ctrl with them between rows.
  grid->Options()->SetRowSelect(false);
  grid->FocusColumn(1);
  pressKey(VK_HOME);
  pumpUntilIdle();
  EXPECT_EQ(grid->FocusedColumn(), grid->Columns()->Items(0));
  EXPECT_EQ(grid->FocusedRowIndex(), 0);
  pressKey(VK_RIGHT);
  pumpUntilIdle();
  EXPECT_EQ(grid->FocusedColumn(), grid->Columns()->Items(1));
  pressWith({VK_CONTROL}, VK_END);
  pumpUntilIdle();
  EXPECT_EQ(grid->FocusedRowIndex(), kStateCount - 1);
  grid->Options()->SetRowSelect(true);
  EXPECT_EQ(grid->FocusedColumn(), nullptr) << "row select clears the focused column";
  pressKey(VK_RETURN);
  pumpUntilIdle();
  EXPECT_EQ(grid->closeUps, std::vector<bool>{true}) << "Enter closes up with a focused row";
}

// --- Mouse.

TEST_F(LookupGridTest, InPopupModeTheFocusFollowsTheMouseAndTheReleaseClosesUp) {
  newGrid(200, true);
  grid->FocusRow(0);
  pumpUntilIdle();
  moveMouseTo(toScreen(rowPoint(1)));  // the first move after a top-row change is swallowed
  moveMouseTo(toScreen(rowPoint(3)));
  pumpUntilIdle();
  EXPECT_EQ(grid->FocusedRowIndex(), 3) << "popup mode: no button needed";
  EXPECT_TRUE(grid->DataController()->IsRowSelected(3));

  clickAt(grid, rowPoint(2));
  pumpUntilIdle();
  EXPECT_EQ(grid->FocusedRowIndex(), 2);
  ASSERT_EQ(grid->closeUps.size(), 1u);
  EXPECT_TRUE(grid->closeUps[0]) << "released over a row";
}

TEST_F(LookupGridTest, InNormalModeMovingWithoutAButtonLeavesTheFocus) {
  newGrid(200, false);
  grid->FocusRow(0);
  pumpUntilIdle();
  moveMouseTo(toScreen(rowPoint(2)));
  moveMouseTo(toScreen(rowPoint(4)));
  pumpUntilIdle();
  EXPECT_EQ(grid->FocusedRowIndex(), 0);
  pressAndDrag(grid, rowPoint(1), rowPoint(3));
  pumpUntilIdle();
  EXPECT_EQ(grid->FocusedRowIndex(), 3) << "with the button held the focus follows";
  releaseMouse();
  pumpUntilIdle();
  EXPECT_EQ(grid->closeUps, std::vector<bool>{true});
}

TEST_F(LookupGridTest, DraggingBelowTheRowsScrollsOneRowPerTickAndReleasingThereRefuses) {
  // Room for four rows: the rest of the twelve come by auto-scrolling.
  newGrid(0, false);
  const Integer header = grid->ViewInfo()->GetHeaderHeight();
  grid->SetHeight(header + 4 * grid->ViewInfo()->GetRowHeight() + 2 * grid->GetBorderSize());
  pumpUntilIdle();
  ASSERT_EQ(grid->ViewInfo()->VisibleRowCount(), 4);
  grid->FocusRow(0);
  pumpUntilIdle();
  grid->focused.clear();
  pressAndDrag(grid, rowPoint(1), TPoint{rowPoint(1).x, grid->Height() + 30});
  ASSERT_TRUE(pumpUntil([&] { return grid->FocusedRowIndex() >= 7; })) << "auto-scroll runs";
  releaseMouse();
  pumpUntilIdle();
  EXPECT_EQ(grid->ScrollMode(), 0) << "the release stops scrolling";
  // Every tick focuses the row just under the visible ones: no row is skipped.
  ASSERT_GE(grid->focused.size(), 3u);
  for (size_t i = 1; i < grid->focused.size(); ++i)
    if (grid->focused[i - 1] >= 1 && grid->focused[i] > grid->focused[i - 1])
      EXPECT_EQ(grid->focused[i] - grid->focused[i - 1], 1) << "step " << i << " from row " << grid->focused[i - 1];
  EXPECT_EQ(grid->FocusedRowIndex(), grid->TopRowIndex() + 3) << "the focused row is the last visible one";
  EXPECT_EQ(grid->closeUps, std::vector<bool>{false}) << "released outside the rows";
}

// --- Painting.

TEST_F(LookupGridTest, HeaderLinesSelectionAndEmptyAreaColoursInStandardAndFlatLooks) {
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    SCOPED_TRACE(kind == lfStandard ? "standard" : "flat");
    moveMouseTo(TPoint{1270, 1010});  // a popup-mode list follows the mouse
    newGrid(300, true);
    grid->LookAndFeel()->SetKind(kind);
    grid->Columns()->Items(0)->SetWidth(40);
    grid->Columns()->Items(1)->SetWidth(110);
    grid->FocusRow(1);
    grid->SetFocusedRowSelected(true);
    pumpUntilIdle();
    TBitmap shot;
    captureClient(grid, shot);
    savePng(shot, kind == lfStandard ? "lookup_grid_standard" : "lookup_grid_flat");
    TcxLookupGridViewInfo* info = grid->ViewInfo();
    const TRect header = info->Columns()[1]->Bounds;
    EXPECT_EQ(pixelAt(shot, header.left + 20, header.top + 3), colorRefOf(clBtnFace)) << "header face";
    TcxLookupGridRowViewInfo* row0 = info->FindRow(0);
    TcxLookupGridRowViewInfo* row1 = info->FindRow(1);
    EXPECT_EQ(pixelAt(shot, 45, row0->Bounds.bottom - 1), colorRefOf(clBtnFace)) << "line under a row";
    EXPECT_EQ(pixelAt(shot, 39, row0->Bounds.top + 3), colorRefOf(clBtnFace)) << "line between the columns";
    EXPECT_EQ(pixelAt(shot, 100, row0->Bounds.top + 2), colorRefOf(clWindow)) << "an unselected cell";
    EXPECT_EQ(pixelAt(shot, 140, row1->Bounds.top + 3), colorRefOf(clHighlight)) << "the selected row";
    EXPECT_EQ(pixelAt(shot, 200, 5), colorRefOf(clWindow)) << "right of the columns";
    const Integer below = info->Rows().back()->Bounds.bottom + 4;
    ASSERT_LT(below, 300);
    EXPECT_EQ(pixelAt(shot, 100, below), colorRefOf(clWindow)) << "under the last row";
    grid->Free();
    grid = nullptr;
  }
}

TEST_F(LookupGridTest, GridLineKindsDecideTheLinesDrawn) {
  moveMouseTo(TPoint{1270, 1010});  // a popup-mode list follows the mouse
  newGrid(300, true);
  grid->Columns()->Items(0)->SetWidth(40);
  grid->Columns()->Items(1)->SetWidth(110);
  struct Case {
    TcxGridLines lines;
    bool vertical;    // the line between the two columns
    bool horizontal;  // the line under the first row
  } cases[] = {{glBoth, true, true}, {glNone, false, false}, {glVertical, true, false}, {glHorizontal, false, true}};
  for (const Case& c : cases) {
    grid->Options()->SetGridLines(c.lines);
    pumpUntilIdle();
    TBitmap shot;
    captureClient(grid, shot);
    TcxLookupGridRowViewInfo* row0 = grid->ViewInfo()->FindRow(0);
    const uint32_t line = colorRefOf(clBtnFace);
    EXPECT_EQ(pixelAt(shot, 39, row0->Bounds.top + 3) == line, c.vertical) << "lines " << c.lines;
    EXPECT_EQ(pixelAt(shot, 60, row0->Bounds.bottom - 1) == line, c.horizontal) << "lines " << c.lines;
    EXPECT_EQ(grid->ViewInfo()->GetRowHeight(), grid->ViewInfo()->RowMinHeight() + (c.horizontal ? 1 : 0));
  }
  // Vertical lines only: the last row alone gets a bottom line, when it ends above the bottom.
  grid->Options()->SetGridLines(glVertical);
  pumpUntilIdle();
  TcxLookupGridRowViewInfo* last = grid->ViewInfo()->Rows().back().get();
  EXPECT_EQ(last->RowIndex, kStateCount - 1);
  EXPECT_EQ(last->Bounds.bottom - last->Bounds.top, grid->ViewInfo()->RowMinHeight() + 1);
}
