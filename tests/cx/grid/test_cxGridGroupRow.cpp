// Group rows of the tabular view on a real window: which rows are laid out and where, the
// group cell and its expand button against numbers worked out by hand, expanding and
// collapsing by the mouse and by keys with the focus kept on its record, and the pixels of
// painted group rows in the standard and flat looks.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewIndicatorInfo.h"
#include "cx/grid/cxGridViewData.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiTestSupport.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

class TGroupedTableView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TGroupedTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
};
RTL_IMPLEMENT_CLASS(TGroupedTableView)

// Columns "Cidade" (80 px), "Nome" (60 px) and "Valor" (60 px) over six records; grouped by
// Cidade they make the groups BH (1 record), Rio (3) and SP (2), in that order.
class GridGroupRowTest : public TableViewFixture<TGroupedTableView> {
protected:
  void SetUp() override {
    TableViewFixture<TGroupedTableView>::SetUp();
    grid->LookAndFeel()->SetKind(lfStandard);
    grid->LookAndFeel()->SetNativeStyle(false);
    view->OptionsView()->SetDataRowHeight(20);
    view->OptionsView()->SetGroupRowHeight(22);
    view->OptionsView()->SetGroupByBox(false);
    grid->SetBounds(0, 0, 300, 260);
    cidade = addTextColumn(view, "Cidade", 80);
    nome = addTextColumn(view, "Nome", 60);
    valor = addTextColumn(view, "Valor", 60);
    const char* cities[] = {"Rio", "SP", "Rio", "BH", "SP", "Rio"};
    const char* names[] = {"ana", "bia", "caio", "davi", "eva", "fabio"};
    TcxCustomDataController* dc = view->DataController();
    dc->SetRecordCount(6);
    for (Integer i = 0; i < 6; ++i) {
      dc->SetValue(i, 0, std::string(cities[i]));
      dc->SetValue(i, 1, std::string(names[i]));
      dc->SetValue(i, 2, std::to_string(10 * (i + 1)));
    }
    relayout();
  }
  void relayout() {
    grid->LayoutChanged();
    pumpFor(20);
  }
  void repaint() {
    view->Site()->Invalidate();
    view->Site()->Update();
  }
  void groupByCidade() {
    cidade->SetGroupIndex(0);
    relayout();
  }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridRowsViewInfo* rows() { return viewInfo()->GetRowsViewInfo(); }
  TcxCustomGridRowViewInfo* row(Integer APosition) { return rows()->Row(APosition); }
  TcxGridGroupRowViewInfo* groupRow(Integer APosition) { return dynamic_cast<TcxGridGroupRowViewInfo*>(row(APosition)); }
  // What the laid-out rows show: a group row as "[text]", a data row as its Nome.
  std::string shown() {
    std::string s;
    for (Integer i = 0; i < rows()->Count(); ++i) {
      TcxCustomGridRowViewInfo* r = row(i);
      if (!s.empty()) s += " ";
      if (auto* g = dynamic_cast<TcxGridGroupRowViewInfo*>(r))
        s += "[" + g->GroupCell()->GetText() + "]";
      else
        s += r->GridRecord()->GetDisplayText(nome->Index());
    }
    return s;
  }
  TcxCustomGridRecord* focused() { return view->Controller()->FocusedRecord(); }
  std::string focusedText() {
    TcxCustomGridRecord* r = focused();
    if (!r) return "none";
    if (auto* g = dynamic_cast<TcxGridGroupRow*>(r)) return "[" + g->GetText() + "]";
    return r->GetDisplayText(nome->Index());
  }
  static std::string rgb(TColor AColor) { return hexOf(static_cast<uint32_t>(ColorToRGB(AColor))); }

  TcxGridColumn* cidade = nullptr;
  TcxGridColumn* nome = nullptr;
  TcxGridColumn* valor = nullptr;
};

// ---------------------------------------------------------------------------------------
// Layout.

TEST_F(GridGroupRowTest, GroupRowsAreLaidOutWithTheirCellAndButtonPlacedByHand) {
  groupByCidade();
  ASSERT_EQ(shown(), "[Cidade : BH] [Cidade : Rio] [Cidade : SP]") << "groups start collapsed";
  Integer indent = viewInfo()->LevelIndent();
  ASSERT_EQ(indent, 12 + 2 * 3) << "standard look: expand box 12, 3 pixels either side";
  TRect area = rows()->DataArea();
  // Grid lines glBoth, no separator: every group row is GroupRowHeight high, one under the
  // other from the top of the rows.
  for (Integer i = 0; i < 3; ++i) {
    TcxGridGroupRowViewInfo* g = groupRow(i);
    ASSERT_NE(g, nullptr) << i;
    EXPECT_EQ(txt(g->Bounds), txt(TRect{area.left, area.top + 22 * i, area.left + g->Bounds.right - g->Bounds.left,
                                        area.top + 22 * (i + 1)}));
    // Level 0: no row indent; the cell spans the row, less its right and bottom lines.
    TcxGridGroupCellViewInfo* cell = g->GroupCell();
    EXPECT_EQ(txt(cell->Bounds), txt(g->Bounds));
    TRect content = cell->GetContentBounds();
    EXPECT_EQ(txt(content), txt(TRect{cell->Bounds.left, cell->Bounds.top, cell->Bounds.right - 1, cell->Bounds.bottom - 1}));
    // The button: 3 pixels in, 12 wide, centred in the 21 pixels of content: top 4 (+ 4).
    EXPECT_EQ(txt(g->ExpandButtonBounds),
              txt(TRect{content.left + 3, content.top + 4, content.left + 15, content.top + 16}));
    // The text starts one level indent right of the cell's text margin.
    TRect text;
    cell->GetTextAreaBounds(text);
    EXPECT_EQ(text.left, content.left + 2 + indent);
  }
  // The data width reserves one level indent in front of the first column.
  EXPECT_EQ(groupRow(0)->Bounds.right - groupRow(0)->Bounds.left, indent + 80 + 60 + 60);
}

TEST_F(GridGroupRowTest, AnExpandedGroupIndentsItsRowsAndShortensItsBottomLine) {
  groupByCidade();
  view->ViewData()->Records(1)->Expand(false);
  relayout();
  ASSERT_EQ(shown(), "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]");
  Integer indent = viewInfo()->LevelIndent();
  TcxGridGroupRowViewInfo* rio = groupRow(1);
  EXPECT_TRUE(rio->Expanded());
  // The bottom line of the expanded group starts at the vertical line of its expand column.
  TRect bottom;
  rio->GroupCell()->GetBorderBounds(bBottom, bottom);
  EXPECT_EQ(bottom.left, rio->Bounds.left + indent - 1);
  EXPECT_EQ(bottom.top, rio->Bounds.bottom - 1);
  TRect collapsed;
  groupRow(0)->GroupCell()->GetBorderBounds(bBottom, collapsed);
  EXPECT_EQ(collapsed.left, groupRow(0)->Bounds.left) << "a collapsed group's line runs the whole row";
  // Its data rows sit one level indent in, 20 pixels high, right under the group row.
  TcxCustomGridRowViewInfo* ana = row(2);
  EXPECT_EQ(ana->GetDataLeft() - ana->Bounds.left, indent);
  EXPECT_EQ(ana->Bounds.top, rio->Bounds.bottom);
  EXPECT_EQ(ana->Bounds.bottom - ana->Bounds.top, 20);
  EXPECT_EQ(row(5)->Bounds.top, rio->Bounds.bottom + 3 * 20);
  // With a separator, an expanded group's separator starts where its children's indent
  // begins; the piece under the expand column is the indent's.
  view->OptionsView()->SetRowSeparatorWidth(3);
  relayout();
  rio = groupRow(1);
  TRect separator;
  TRect piece;
  rio->GetSeparatorBounds(separator);
  rio->GetSeparatorIndentBounds(piece);
  EXPECT_EQ(separator.left, rio->Bounds.left + indent);
  EXPECT_EQ(txt(piece), txt(TRect{rio->Bounds.left, separator.top, separator.left, separator.bottom}));
  EXPECT_EQ(rio->Bounds.bottom - rio->Bounds.top, 22 + 3);
  TRect none;
  groupRow(0)->GetSeparatorIndentBounds(none);
  EXPECT_TRUE(IsRectEmpty(none)) << "a collapsed group has no indent piece";

  // Painted: the piece carries the indent column's vertical grid line, which runs on down
  // beside the group's rows, and the level's colour left of it.
  repaint();
  TBitmap shot;
  captureClient(view->Site(), shot);
  auto rgbOf = [](TColor AColor) { return hexOf(static_cast<uint32_t>(ColorToRGB(AColor)) & 0xFFFFFF); };
  Integer y = (piece.top + piece.bottom) / 2;
  std::string line = rgbOf(viewInfo()->GetGridLineColor());
  std::string png = savePng(shot, "group_separator_indent");
  EXPECT_EQ(hexOf(pixelAt(shot, piece.right - 1, y)), line) << png;
  EXPECT_EQ(hexOf(pixelAt(shot, piece.right - 1, row(2)->Bounds.top + 5)), line) << "the same line beside ana";
  EXPECT_EQ(hexOf(pixelAt(shot, piece.left + 2, y)), rgbOf(viewInfo()->GetLevelColor(0)));
}

TEST_F(GridGroupRowTest, TwoGroupingLevelsNestTheirRowsAndIndents) {
  // Grouped by Cidade, then Nome: Rio holds three one-record groups.
  cidade->SetGroupIndex(0);
  nome->SetGroupIndex(1);
  view->DataController()->Groups()->FullExpand();
  relayout();
  ASSERT_EQ(shown(),
            "[Cidade : BH] [Nome : davi] davi [Cidade : Rio] [Nome : ana] ana [Nome : caio] caio [Nome : fabio] fabio "
            "[Cidade : SP] [Nome : bia]")
      << "the last row, cut off at the bottom, is laid out too";
  Integer indent = viewInfo()->LevelIndent();
  TcxGridGroupRowViewInfo* inner = groupRow(1);
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Level(), 1);
  EXPECT_EQ(inner->GroupCell()->Bounds.left, inner->Bounds.left + indent) << "the cell starts after one indent";
  EXPECT_EQ(inner->ExpandButtonBounds.left, inner->Bounds.left + indent + 3);
  EXPECT_EQ(row(2)->GetDataLeft() - row(2)->Bounds.left, 2 * indent) << "a data row two levels in";
  // Two level indents in front of the first column.
  EXPECT_EQ(inner->Bounds.right - inner->Bounds.left, 2 * indent + 80 + 60 + 60);
}

// A program expands and collapses every group of the view's data at once: the expansion
// reaches the inner groups the outer ones uncover, and the collapse leaves the outer groups
// only; the record index check follows the row count.
TEST_F(GridGroupRowTest, ExpandAllAndCollapseAllReachEveryGroup) {
  cidade->SetGroupIndex(0);
  nome->SetGroupIndex(1);
  relayout();
  auto* data = view->ViewData();
  ASSERT_EQ(shown(), "[Cidade : BH] [Cidade : Rio] [Cidade : SP]");
  EXPECT_TRUE(data->IsRecordIndexValid(2));
  EXPECT_FALSE(data->IsRecordIndexValid(3));
  EXPECT_FALSE(data->IsRecordIndexValid(-1));

  data->ExpandAll(false);
  relayout();
  EXPECT_EQ(data->RecordCount(), 15) << "3 cities, 6 names and 6 records";
  EXPECT_TRUE(data->IsRecordIndexValid(14));
  EXPECT_FALSE(data->IsRecordIndexValid(15));
  EXPECT_EQ(shown().rfind("[Cidade : BH] [Nome : davi] davi [Cidade : Rio] [Nome : ana] ana", 0), 0u) << shown();

  data->CollapseAll(false);
  relayout();
  EXPECT_EQ(shown(), "[Cidade : BH] [Cidade : Rio] [Cidade : SP]");
  EXPECT_FALSE(data->IsRecordIndexValid(3));

  data->ExpandAll(true);
  data->CollapseAll(true);
  data->Records(1)->Expand(false);
  relayout();
  EXPECT_EQ(shown(), "[Cidade : BH] [Cidade : Rio] [Nome : ana] [Nome : caio] [Nome : fabio] [Cidade : SP]")
      << "with recursion the inner groups were collapsed too";
}

struct GroupRowHeightCase {
  Integer GroupRowHeight;
  bool CellAutoHeight;
  Integer FontHeight;
  Integer Expected;
};

TEST_F(GridGroupRowTest, TheGroupRowHeightComesFromTheOptionOrTheGroupFont) {
  std::unique_ptr<TcxStyle, TObjectDeleter> style(new TcxStyle(nullptr));
  style->Font()->SetName("Arial");
  view->Styles()->SetGroup(style.get());
  groupByCidade();
  const GroupRowHeightCase cases[] = {
      {30, false, 20, 30},   // the option, taken as it is
      {30, true, 20, 30},    // the option wins over auto height
      {0, false, 20, 20 + 4 + 1},  // the group font: its text height + 4 + the grid line
      {0, true, 20, 20 + 4 + 1},
      {0, false, 8, 12 + 4 + 1},  // a small font: the expand box size
  };
  for (const GroupRowHeightCase& c : cases) {
    style->Font()->SetHeight(c.FontHeight);
    view->OptionsView()->SetGroupRowHeight(c.GroupRowHeight);
    view->OptionsView()->SetCellAutoHeight(c.CellAutoHeight);
    relayout();
    TcxCanvas* canvas = viewInfo()->Canvas();
    canvas->SetFont(style->Font());
    if (c.FontHeight > 12)
      ASSERT_EQ(canvas->TextHeight("Qq"), c.FontHeight) << "the sample font is exactly that high";
    else
      ASSERT_LT(canvas->TextHeight("Qq"), 12) << "the sample font is lower than the expand box";
    TcxGridGroupRowViewInfo* g = groupRow(0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Bounds.bottom - g->Bounds.top, c.Expected)
        << "option " << c.GroupRowHeight << " auto " << c.CellAutoHeight << " font " << c.FontHeight;
  }
  view->Styles()->SetGroup(nullptr);
}

TEST_F(GridGroupRowTest, TheTextCarriesTheGroupSummary) {
  auto* count = As<TcxGridTableSummaryItem>(view->DataController()->Summary()->DefaultGroupSummaryItems()->Add());
  count->SetColumn(nome);
  count->SetKind(skCount);
  groupByCidade();
  ASSERT_EQ(shown(), "[Cidade : BH (COUNT=1)] [Cidade : Rio (COUNT=3)] [Cidade : SP (COUNT=2)]");
  view->DataController()->Summary()->DefaultGroupSummaryItems()->Clear();
  relayout();
  EXPECT_EQ(groupRow(1)->GroupCell()->GetText(), "Cidade : Rio") << "no trailing blank without a summary";
}

// A double click on a group row's bottom edge in the indicator gives the option back to the
// group font: with a 20-pixel group font the rows are 20 + 4 + 1 high again, and the data
// rows keep their own option.
TEST_F(GridGroupRowTest, ADoubleClickOnAGroupRowsEdgeInTheIndicatorGoesBackToTheAutomaticHeight) {
  std::unique_ptr<TcxStyle, TObjectDeleter> style(new TcxStyle(nullptr));
  style->Font()->SetName("Arial");
  style->Font()->SetHeight(20);
  view->Styles()->SetGroup(style.get());
  view->OptionsView()->SetIndicator(true);
  view->OptionsView()->SetGroupRowHeight(30);
  view->OptionsCustomize()->SetGroupRowSizing(true);
  groupByCidade();
  view->ViewData()->Records(1)->Expand(false);
  relayout();
  ASSERT_EQ(shown(), "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]");
  ASSERT_EQ(groupRow(0)->Bounds.bottom - groupRow(0)->Bounds.top, 30) << "the option";
  ASSERT_GT(groupRow(0)->Bounds.left, 0) << "the indicator stands left of the rows";
  // The edge straddles the row's bottom: 4 pixels inside the row.
  Integer edgeY = groupRow(0)->Bounds.bottom - 2;
  TcxCustomGridHitTest* hit = viewInfo()->GetHitTest(TPoint{4, edgeY});
  ASSERT_EQ(hit->ClassType(), TcxGridRowSizingEdgeHitTest::StaticClass());
  waitPastDoubleClickTime();
  doubleClickAt(view->Site(), TPoint{4, edgeY});
  pumpUntil([&] { return view->OptionsView()->GroupRowHeight() == 0; });
  EXPECT_EQ(view->OptionsView()->GroupRowHeight(), 0);
  EXPECT_EQ(view->OptionsView()->DataRowHeight(), 20) << "the data rows keep their height";
  relayout();
  EXPECT_EQ(shown(), "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]") << "the double click toggles no group";
  for (Integer position : {0, 5})
    EXPECT_EQ(row(position)->Bounds.bottom - row(position)->Bounds.top, 20 + 4 + 1) << "row " << position;
  EXPECT_EQ(row(2)->Bounds.bottom - row(2)->Bounds.top, 20);
  // Without group row sizing the indicator has no edge on a group row.
  view->OptionsCustomize()->SetGroupRowSizing(false);
  relayout();
  EXPECT_NE(viewInfo()->GetHitTest(TPoint{4, groupRow(0)->Bounds.bottom - 2})->ClassType(),
            TcxGridRowSizingEdgeHitTest::StaticClass());
  view->Styles()->SetGroup(nullptr);
}

// ---------------------------------------------------------------------------------------
// Expanding, collapsing and the focus, by real input.

TEST_F(GridGroupRowTest, TheExpandButtonAndADoubleClickToggleAGroup) {
  groupByCidade();
  view->Controller()->SetFocusedRecordIndex(0);
  pumpFor(20);
  clickAt(view->Site(), guitest::centreOf(groupRow(1)->ExpandButtonBounds));
  pumpFor(30);
  EXPECT_EQ(shown(), "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]");
  EXPECT_EQ(focusedText(), "[Cidade : BH]") << "the expand button does not focus the row";
  // A press on the level indent of a data row leaves the focus where it is.
  clickAt(view->Site(), TPoint{row(3)->Bounds.left + 4, row(3)->Bounds.top + 5});
  pumpFor(30);
  EXPECT_EQ(focusedText(), "[Cidade : BH]") << "the level indent does not focus the row";
  waitPastDoubleClickTime();  // the next press is a click of its own
  clickAt(view->Site(), guitest::centreOf(groupRow(1)->ExpandButtonBounds));
  pumpFor(30);
  EXPECT_EQ(shown(), "[Cidade : BH] [Cidade : Rio] [Cidade : SP]");
  // A double click on the group cell expands it and focuses it.
  TRect text;
  groupRow(2)->GroupCell()->GetTextAreaBounds(text);
  doubleClickAt(view->Site(), TPoint{text.left + 20, (text.top + text.bottom) / 2});
  pumpFor(30);
  EXPECT_EQ(shown(), "[Cidade : BH] [Cidade : Rio] [Cidade : SP] bia eva");
  EXPECT_EQ(focusedText(), "[Cidade : SP]");
}

TEST_F(GridGroupRowTest, KeysExpandAndCollapseTheFocusedGroupAndTheFocusStaysOnItsRecord) {
  groupByCidade();
  clickAt(view->Site(), guitest::centreOf(groupRow(1)->GroupCell()->Bounds));
  pumpFor(30);
  ASSERT_EQ(focusedText(), "[Cidade : Rio]");
  struct Step {
    WORD Key;
    const char* Shown;
    const char* Focused;
  };
  const Step steps[] = {
      {VK_RIGHT, "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]", "[Cidade : Rio]"},
      {VK_LEFT, "[Cidade : BH] [Cidade : Rio] [Cidade : SP]", "[Cidade : Rio]"},
      {VK_ADD, "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]", "[Cidade : Rio]"},
      {VK_DOWN, "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]", "ana"},
      {VK_DOWN, "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]", "caio"},
      {VK_UP, "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]", "ana"},
      {VK_UP, "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]", "[Cidade : Rio]"},
      {VK_UP, "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]", "[Cidade : BH]"},
      // Expanding the group above moves the rows down; the focus stays on BH.
      {VK_RIGHT, "[Cidade : BH] davi [Cidade : Rio] ana caio fabio [Cidade : SP]", "[Cidade : BH]"},
      {VK_SUBTRACT, "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]", "[Cidade : BH]"},
  };
  for (const Step& s : steps) {
    pressKey(s.Key);
    pumpFor(30);
    EXPECT_EQ(shown(), s.Shown) << "after key " << s.Key;
    EXPECT_EQ(focusedText(), s.Focused) << "after key " << s.Key;
  }
  // A data row keeps the focus while a group above it opens and closes.
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  pumpFor(30);
  ASSERT_EQ(focusedText(), "caio");
  clickAt(view->Site(), guitest::centreOf(groupRow(0)->ExpandButtonBounds));
  pumpFor(30);
  EXPECT_EQ(shown(), "[Cidade : BH] davi [Cidade : Rio] ana caio fabio [Cidade : SP]");
  EXPECT_EQ(focusedText(), "caio");
  EXPECT_EQ(view->Controller()->FocusedRowIndex(), 4);
}

// The focus leaving an expanded group row for its first record and coming back: the group
// row shows the focus (its focus rectangle and the indicator's arrow) only while it has it.
// After each key the grid shows what a full repaint shows.
TEST_F(GridGroupRowTest, AnExpandedGroupRowShowsTheFocusOnlyWhileItHasIt) {
  view->OptionsView()->SetIndicator(true);
  view->OptionsData()->SetEditing(false);
  groupByCidade();
  showAndActivate(form);
  view->Site()->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return view->Site()->Focused(); }));
  struct Step {
    const char* Name;
    std::function<void()> Press;
    const char* Focused;
  };
  const Step steps[] = {
      {"Ctrl+Home", [] { pressWith({VK_CONTROL}, VK_HOME); }, "[Cidade : BH]"},
      {"+", [] { pressKey(VK_ADD); }, "[Cidade : BH]"},
      {"Down", [] { pressKey(VK_DOWN); }, "davi"},
      {"Up", [] { pressKey(VK_UP); }, "[Cidade : BH]"},
      {"Down to the next group row", [] { pressKey(VK_DOWN); pressKey(VK_DOWN); }, "[Cidade : Rio]"},
  };
  Integer n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Press();
    ASSERT_TRUE(pumpUntilIdle());
    EXPECT_EQ(focusedText(), s.Focused);
    EXPECT_EQ(differenceFromRepaint(view->Site(), "group_row_focus_" + std::to_string(n++)), "");
  }
  EXPECT_EQ(shown(), "[Cidade : BH] davi [Cidade : Rio] [Cidade : SP]");
}

// A drag resting on a collapsed group row's expand button expands that group after the
// grid's wait, and only that one.
TEST_F(GridGroupRowTest, ADragRestingOnAGroupRowsExpandButtonExpandsIt) {
  grid->SetDragOpeningWaitTime(100);
  view->OptionsBehavior()->SetDragOpening(true);
  auto* source = New<TPanel>(form);
  source->SetParent(form);
  source->SetBounds(320, 10, 40, 40);
  source->SetDragMode(dmAutomatic);
  groupByCidade();
  showAndActivate(form);
  ASSERT_EQ(shown(), "[Cidade : BH] [Cidade : Rio] [Cidade : SP]");
  const TPoint at = view->Site()->ClientToScreen(guitest::centreOf(groupRow(1)->ExpandButtonBounds));

  pressAndDrag(source, TPoint{20, 20}, source->ScreenToClient(at));
  ASSERT_TRUE(source->Dragging()) << "the press and the moves drag the panel";
  moveMouseTo(TPoint{at.x + 1, at.y});
  EXPECT_TRUE(pumpUntil([&] { return view->ViewData()->Records(1)->Expanded(); }))
      << "the group under the resting drag opens";
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return !source->Dragging(); }));
  releaseMouse();
  pumpUntilIdle();
  EXPECT_EQ(shown(), "[Cidade : BH] [Cidade : Rio] ana caio fabio [Cidade : SP]") << "only Rio opened";
  EXPECT_EQ(grid->Controller()->DragOpenInfo(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Painting.

class GridGroupRowPaintTest : public GridGroupRowTest, public ::testing::WithParamInterface<TcxLookAndFeelKind> {};

TEST_P(GridGroupRowPaintTest, GroupCellButtonIndentsAndLinesArePainted) {
  grid->LookAndFeel()->SetKind(GetParam());
  groupByCidade();
  view->ViewData()->Records(1)->Expand(false);
  view->Controller()->SetFocusedRecordIndex(0);
  relayout();
  repaint();
  TBitmap shot;
  captureClient(view->Site(), shot);
  savePng(shot, GetParam() == lfFlat ? "group_rows_flat" : "group_rows_standard");
  TColor group = viewInfo()->LookAndFeelPainter()->GetGroupColor();
  TColor lines = viewInfo()->GetGridLineColor();
  TcxGridGroupRowViewInfo* rio = groupRow(1);
  TRect cell = rio->GroupCell()->Bounds;
  // The cell's face in the group colour, right of the text.
  EXPECT_EQ(hexOf(pixelAt(shot, cell.right - 5, cell.top + 3)), rgb(group));
  // The text is drawn: some dark ink in the text area.
  TRect text;
  rio->GroupCell()->GetTextAreaBounds(text);
  bool ink = false;
  for (Integer y = text.top; y < text.bottom && !ink; ++y)
    for (Integer x = text.left; x < text.left + 60 && !ink; ++x)
      if (hexOf(pixelAt(shot, x, y)) == rgb(clBtnText)) ink = true;
  EXPECT_TRUE(ink) << "group text";
  // The expand box: the minus sign's ink at its middle row, edges around it.
  TRect box = rio->ExpandButtonBounds;
  Integer my = (box.top + box.bottom) / 2;
  bool sign = false;
  for (Integer y = my - 1; y <= my; ++y)
    for (Integer x = box.left + 3; x < box.right - 3; ++x)
      if (hexOf(pixelAt(shot, x, y)) == rgb(clBtnText)) sign = true;
  EXPECT_TRUE(sign) << "minus sign of the expanded group";
  bool plusOfCollapsed = false;
  TRect bh = groupRow(0)->ExpandButtonBounds;
  Integer mx = (bh.left + bh.right) / 2;
  for (Integer x = mx - 1; x <= mx; ++x)
    if (hexOf(pixelAt(shot, x, bh.top + 3)) == rgb(clBtnText)) plusOfCollapsed = true;
  EXPECT_TRUE(plusOfCollapsed) << "the collapsed group's plus has its upright stroke";
  for (Integer x = mx - 1; x <= mx; ++x)
    EXPECT_NE(hexOf(pixelAt(shot, x, box.top + 3)), rgb(clBtnText)) << "the minus has no upright stroke";
  // The bottom line: under the cell right of the expand column, not under the expand column.
  Integer indent = viewInfo()->LevelIndent();
  EXPECT_EQ(hexOf(pixelAt(shot, cell.left + indent + 5, cell.bottom - 1)), rgb(lines));
  EXPECT_EQ(hexOf(pixelAt(shot, cell.left + 5, cell.bottom - 1)), rgb(group)) << "the indent column continues";
  EXPECT_EQ(hexOf(pixelAt(shot, groupRow(0)->Bounds.left + 5, groupRow(0)->Bounds.bottom - 1)), rgb(lines))
      << "a collapsed group's line runs under the button too";
  // The data rows' level indent: group colour with its vertical line at its right.
  TcxCustomGridRowViewInfo* ana = row(2);
  EXPECT_EQ(hexOf(pixelAt(shot, ana->Bounds.left + 5, ana->Bounds.top + 10)), rgb(group));
  EXPECT_EQ(hexOf(pixelAt(shot, ana->Bounds.left + indent - 1, ana->Bounds.top + 10)), rgb(lines));
  // The focused group row is drawn selected.
  TcxGridGroupRowViewInfo* focusedRow = groupRow(0);
  EXPECT_EQ(hexOf(pixelAt(shot, focusedRow->GroupCell()->Bounds.right - 5, focusedRow->Bounds.top + 3)),
            rgb(viewInfo()->LookAndFeelPainter()->GetSelectionColor()));
}


// The view's group cell event: the Rio cell is filled by the handler (no text, no lines of
// the painter over it), the other cells are only offered and drawn as usual.
struct GroupCellDrawLog : TObject {
  std::vector<std::string> Asked;
  void Draw(TcxCustomGridTableView*, TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone) {
    auto* cell = dynamic_cast<TcxGridGroupCellViewInfo*>(AViewInfo);
    ASSERT_NE(cell, nullptr) << "the event gets the group cell";
    std::string text = cell->GetText();
    Asked.push_back(text);
    if (text == "Cidade : Rio") {
      ACanvas->Brush()->SetColor(clLime);
      ACanvas->FillRectangle(AViewInfo->Bounds);
      ADone = true;
    }
  }
};

TEST_P(GridGroupRowPaintTest, TheViewsGroupCellEventDrawsTheCellsItFinishes) {
  grid->LookAndFeel()->SetKind(GetParam());
  groupByCidade();
  view->Controller()->SetFocusedRecordIndex(-1);
  GroupCellDrawLog log;
  view->OnCustomDrawGroupCell = TcxGridTableCellCustomDrawEvent(&log, &GroupCellDrawLog::Draw);
  relayout();
  repaint();
  TBitmap shot;
  captureClient(view->Site(), shot);
  savePng(shot, GetParam() == lfFlat ? "group_cell_custom_draw_flat" : "group_cell_custom_draw_standard");
  for (const char* text : {"Cidade : BH", "Cidade : Rio", "Cidade : SP"})
    EXPECT_NE(std::find(log.Asked.begin(), log.Asked.end(), text), log.Asked.end()) << text << " offered";
  TcxGridGroupCellViewInfo* rio = groupRow(1)->GroupCell();
  TRect text;
  rio->GetTextAreaBounds(text);
  Integer middle = (text.top + text.bottom) / 2;
  // The expand button is the row's and is drawn over the cell, the borders are drawn after
  // the handler; between them, the fill alone.
  for (Integer x = text.left; x < rio->Bounds.right - viewInfo()->GetGridLineWidth(); ++x)
    ASSERT_EQ(hexOf(pixelAt(shot, x, middle)), rgb(clLime)) << "x " << x << ": the handler's fill, no text";
  EXPECT_EQ(hexOf(pixelAt(shot, text.left + 20, rio->Bounds.bottom - 1)), rgb(viewInfo()->GetGridLineColor()))
      << "the bottom border";
  // BH is drawn by the painter: group colour and its text's ink.
  TColor group = viewInfo()->LookAndFeelPainter()->GetGroupColor();
  TcxGridGroupCellViewInfo* bh = groupRow(0)->GroupCell();
  EXPECT_EQ(hexOf(pixelAt(shot, bh->Bounds.right - 5, bh->Bounds.top + 3)), rgb(group));
  bh->GetTextAreaBounds(text);
  bool ink = false;
  for (Integer y = text.top; y < text.bottom && !ink; ++y)
    for (Integer x = text.left; x < text.left + 60 && !ink; ++x)
      if (hexOf(pixelAt(shot, x, y)) == rgb(clBtnText)) ink = true;
  EXPECT_TRUE(ink) << "BH's text";
  // Without the handler Rio is a group cell again.
  view->OnCustomDrawGroupCell = TcxGridTableCellCustomDrawEvent();
  repaint();
  TBitmap after;
  captureClient(view->Site(), after);
  EXPECT_EQ(hexOf(pixelAt(after, rio->Bounds.right - 5, rio->Bounds.top + 3)), rgb(group));
}

INSTANTIATE_TEST_SUITE_P(Looks, GridGroupRowPaintTest, ::testing::Values(lfStandard, lfFlat));

}  // namespace
