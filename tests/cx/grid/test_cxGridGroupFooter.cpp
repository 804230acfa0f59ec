// Group footers on a real window: which rows carry which footers in each GroupFooters mode,
// expanded and collapsed, their summary texts against sums worked out by hand, where the
// footers and their cells lie (by hand), hit tests, a real click that opens a group and
// shows its footer, and the painted footer in the standard and flat looks.
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxDataStorage.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridViewData.h"
#include "platform/gui/GuiTestSupport.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

class TGroupFooterTestView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TGroupFooterTestView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
};
RTL_IMPLEMENT_CLASS(TGroupFooterTestView)

// Columns Cidade (80), Nome (60) and Valor (60, integers) over six records:
//   Cidade Nome  Valor
//   Rio    ana    10
//   SP     bia    20
//   Rio    caio   30
//   BH     davi   40
//   SP     eva    50
//   Rio    fabio  60
// Grouped by Cidade the groups are BH {davi}, Rio {ana, caio, fabio}, SP {bia, eva}; the group
// footers show the sum of Valor (BH 40, Rio 10+30+60 = 100, SP 20+50 = 70) and the count of Nome.
class GridGroupFooterTest : public TableViewFixture<TGroupFooterTestView> {
protected:
  void SetUp() override {
    TableViewFixture<TGroupFooterTestView>::SetUp();
    grid->LookAndFeel()->SetKind(lfStandard);
    grid->LookAndFeel()->SetNativeStyle(false);
    view->OptionsView()->SetDataRowHeight(20);
    view->OptionsView()->SetGroupRowHeight(22);
    view->OptionsView()->SetGroupByBox(false);
    grid->SetBounds(0, 0, 320, 420);
    cidade = addTextColumn(view, "Cidade", 80);
    nome = addTextColumn(view, "Nome", 60);
    valor = addTextColumn(view, "Valor", 60);
    valor->DataBinding()->SetValueTypeClass(TcxIntegerValueType::Instance());
    const char* cities[] = {"Rio", "SP", "Rio", "BH", "SP", "Rio"};
    const char* names[] = {"ana", "bia", "caio", "davi", "eva", "fabio"};
    TcxCustomDataController* dc = view->DataController();
    {
      UpdateLock<TcxCustomDataController> lock(dc);
      dc->SetRecordCount(6);
      for (Integer i = 0; i < 6; ++i) {
        dc->SetValue(i, cidade->Index(), std::string(cities[i]));
        dc->SetValue(i, nome->Index(), std::string(names[i]));
        dc->SetValue(i, valor->Index(), 10 * (i + 1));
      }
    }
    addGroupFooterItem(skSum, valor);
    addGroupFooterItem(skCount, nome);
    cidade->SetGroupIndex(0);
    relayout();
  }
  void addGroupFooterItem(TcxSummaryKind AKind, TcxGridColumn* AColumn) {
    auto* item = As<TcxGridTableSummaryItem>(view->DataController()->Summary()->DefaultGroupSummaryItems()->Add());
    item->SetKind(AKind);
    item->SetColumn(AColumn);
    item->SetPosition(spFooter);
  }
  void relayout() {
    grid->LayoutChanged();
    pumpFor(20);
  }
  void setMode(TcxGridGroupFootersMode AMode) {
    view->OptionsView()->SetGroupFooters(AMode);
    relayout();
  }
  void expand(Integer ARecordIndex) {
    view->ViewData()->Records(ARecordIndex)->Expand(false);
    relayout();
  }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridRowsViewInfo* rows() { return viewInfo()->GetRowsViewInfo(); }
  TcxCustomGridRowViewInfo* row(Integer APosition) { return rows()->Row(APosition); }
  TcxGridHeaderViewInfo* header() { return dynamic_cast<TcxGridHeaderViewInfo*>(viewInfo()->HeaderViewInfo()); }
  std::string rowName(TcxCustomGridRowViewInfo* r) {
    if (dynamic_cast<TcxGridGroupRowViewInfo*>(r)) return "[" + r->GridRecord()->GetDisplayText(cidade->Index()) + "]";
    return r->GridRecord()->GetDisplayText(nome->Index());
  }
  // A footer's cells as "Cidade|Nome|Valor" texts, "-" where a column shows no cell.
  static std::string cellTexts(TcxGridRowFooterViewInfo* AFooter) {
    std::string s;
    for (Integer i = 0; i < AFooter->GetItemCount(); ++i) {
      TcxGridColumnHeaderViewInfo* c = AFooter->GetItem(i);
      s += (i ? "|" : "") + (c->GetVisible() ? c->Text : std::string("-"));
    }
    return s;
  }
  // Every laid-out row, followed by its footers as {index:texts}.
  std::string shown() {
    std::string s;
    for (Integer i = 0; i < rows()->Count(); ++i) {
      TcxCustomGridRowViewInfo* r = row(i);
      if (!s.empty()) s += " ";
      s += rowName(r);
      TcxGridRowFootersViewInfo* footers = r->RowFooters();
      for (Integer f = 0; f < footers->GetCount(); ++f)
        s += "{" + std::to_string(footers->GetItem(f)->Index()) + ":" + cellTexts(footers->GetItem(f)) + "}";
    }
    return s;
  }
  TcxCustomGridRowViewInfo* rowNamed(const std::string& AName) {
    for (Integer i = 0; i < rows()->Count(); ++i)
      if (rowName(row(i)) == AName) return row(i);
    return nullptr;
  }
  // A footer's height in the standard and flat looks: its raised edge (1 above and below),
  // the cell's text height + 4, the cell's sunken edge (1 either side) and its inset (1).
  Integer footerHeight(TcxGridRowFooterViewInfo* AFooter) {
    return 1 + viewInfo()->GetFontHeight(AFooter->Params.Font) + 4 + 2 + 2 + 1;
  }

  TcxGridColumn* cidade = nullptr;
  TcxGridColumn* nome = nullptr;
  TcxGridColumn* valor = nullptr;
};

// ---------------------------------------------------------------------------------------
// Which rows carry footers, and what they say.

TEST_F(GridGroupFooterTest, TheModeAndTheExpandedGroupsDecideWhichRowsCarryFooters) {
  struct Case {
    TcxGridGroupFootersMode Mode;
    bool ExpandRio;
    const char* Shown;
  } cases[] = {
      {gfInvisible, false, "[BH] [Rio] [SP]"},
      {gfInvisible, true, "[BH] [Rio] ana caio fabio [SP]"},
      {gfVisibleWhenExpanded, false, "[BH] [Rio] [SP]"},
      // The last row of the open group closes it: the footer of group level 0 is its index 0.
      {gfVisibleWhenExpanded, true, "[BH] [Rio] ana caio fabio{0:-|3|100.00} [SP]"},
      // Always: a closed group shows its footer under its group row ...
      {gfAlwaysVisible, false, "[BH]{0:-|1|40.00} [Rio]{0:-|3|100.00} [SP]{0:-|2|70.00}"},
      // ... an open one under its last row, where the group's footer is index 1.
      {gfAlwaysVisible, true, "[BH]{0:-|1|40.00} [Rio] ana caio fabio{1:-|3|100.00} [SP]{0:-|2|70.00}"},
  };
  for (const Case& c : cases) {
    setMode(c.Mode);
    if (c.ExpandRio) expand(1);
    EXPECT_EQ(shown(), c.Shown) << "mode " << static_cast<int>(c.Mode) << " Rio open " << c.ExpandRio;
    if (c.ExpandRio) {
      view->ViewData()->Records(1)->Collapse(false);
      relayout();
    }
  }
}

TEST_F(GridGroupFooterTest, TwoLevelsStackTheInnerFooterAboveTheOuterOneFurtherLeft) {
  grid->SetBounds(0, 0, 320, 640);  // room for every row
  setMode(gfVisibleWhenExpanded);
  nome->SetGroupIndex(1);
  view->DataController()->Groups()->FullExpand();
  relayout();
  // Each Nome group holds one record: its footer counts 1 and sums that record's Valor; the
  // last record of a city also closes the city: Rio 10+30+60, SP 20+50.
  EXPECT_EQ(shown(),
            "[BH] [davi] davi{0:-|1|40.00}{1:-|1|40.00} [Rio] [ana] ana{0:-|1|10.00} [caio] caio{0:-|1|30.00} "
            "[fabio] fabio{0:-|1|60.00}{1:-|3|100.00} [SP] [bia] bia{0:-|1|20.00} [eva] eva{0:-|1|50.00}{1:-|2|70.00}");
}

// ---------------------------------------------------------------------------------------
// Layout by hand.

TEST_F(GridGroupFooterTest, AFooterLiesInsideItsRowUnderTheDataWithItsCellsUnderTheHeaderCells) {
  setMode(gfVisibleWhenExpanded);
  expand(1);
  Integer indent = viewInfo()->LevelIndent();
  TcxCustomGridRowViewInfo* fabio = rowNamed("fabio");
  ASSERT_NE(fabio, nullptr);
  ASSERT_EQ(fabio->RowFooters()->GetCount(), 1);
  TcxGridRowFooterViewInfo* footer = fabio->RowFooters()->GetItem(0);
  Integer height = footerHeight(footer);
  TRect r = fabio->Bounds;
  // The row is its 20 data pixels plus the footer; the footer starts right under the data
  // at the row's data left and ends with the row.
  EXPECT_EQ(r.bottom - r.top, 20 + height);
  EXPECT_EQ(fabio->GetDataHeight(), 20);
  EXPECT_EQ(txt(footer->Bounds), txt(TRect{r.left + indent, r.top + 20, r.right, r.bottom}));
  EXPECT_EQ(footer->GetGroupLevel(), 0);
  // The footer starts right of the level indent column, which runs down the whole row.
  TRect column;
  fabio->GetLevelIndentBounds(0, column);
  EXPECT_EQ(txt(column), txt(TRect{r.left, r.top, r.left + indent, r.bottom}));
  // The next row follows the footer.
  EXPECT_EQ(rowNamed("[SP]")->Bounds.top, r.bottom);
  // Cells: inset by 1 from the header cell's edges; the first column's cell starts inside
  // the footer's edge and is narrower by the level indent the footer leaves out.
  // The last column's cell also leaves out the footer's right edge.
  for (Integer i = 1; i < 3; ++i) {
    TRect h = header()->GetItem(i)->Bounds;
    TRect c = footer->GetItem(i)->Bounds;
    Integer left = header()->GetItem(i)->GetVisibleLeft();
    Integer right = h.right - 1 - (i == 2 ? 1 : 0);
    EXPECT_EQ(txt(c), txt(TRect{left + 1, footer->Bounds.top + 2, right, footer->Bounds.bottom - 2})) << i;
  }
  TRect first = footer->GetItem(0)->Bounds;
  EXPECT_EQ(first.left, footer->Bounds.left + 1 + 1);
  EXPECT_EQ(first.right, header()->GetItem(0)->Bounds.right - 1);
  // Rows without footers keep their height.
  EXPECT_EQ(rowNamed("caio")->Bounds.bottom - rowNamed("caio")->Bounds.top, 20);
}

TEST_F(GridGroupFooterTest, AnInnerGroupFooterStartsOneLevelIndentRightOfTheOuterOne) {
  setMode(gfVisibleWhenExpanded);
  nome->SetGroupIndex(1);
  view->DataController()->Groups()->FullExpand();
  relayout();
  Integer indent = viewInfo()->LevelIndent();
  TcxCustomGridRowViewInfo* fabio = rowNamed("fabio");
  ASSERT_NE(fabio, nullptr);
  TcxGridRowFootersViewInfo* footers = fabio->RowFooters();
  ASSERT_EQ(footers->GetCount(), 2);
  TcxGridRowFooterViewInfo* inner = footers->GetItemByIndex(0);
  TcxGridRowFooterViewInfo* outer = footers->GetItemByIndex(1);
  ASSERT_TRUE(inner && outer);
  EXPECT_EQ(inner->GetGroupLevel(), 1);
  EXPECT_EQ(outer->GetGroupLevel(), 0);
  TRect r = fabio->Bounds;
  Integer hi = footerHeight(inner), ho = footerHeight(outer);
  EXPECT_EQ(r.bottom - r.top, 20 + hi + ho);
  EXPECT_EQ(txt(inner->Bounds), txt(TRect{r.left + 2 * indent, r.top + 20, r.right, r.top + 20 + hi}));
  EXPECT_EQ(txt(outer->Bounds), txt(TRect{r.left + indent, r.top + 20 + hi, r.right, r.bottom}));
  // The outer indent column stops at the outer footer, the inner one at the inner footer.
  TRect column;
  fabio->GetLevelIndentBounds(0, column);
  EXPECT_EQ(column.bottom, r.bottom);
  fabio->GetLevelIndentBounds(1, column);
  EXPECT_EQ(column.bottom, outer->Bounds.top);
  // The Valor cells line up on the right in both footers.
  EXPECT_EQ(inner->GetItem(2)->Bounds.right, outer->GetItem(2)->Bounds.right);
  // The widest Valor footer cell over the laid-out rows is the outer "100.00" one.
  Integer widest = rows()->GetFooterCellsBestFitWidth(2);
  EXPECT_EQ(widest, outer->GetItem(2)->GetBestFitWidth());
  EXPECT_GT(widest, inner->GetItem(2)->GetBestFitWidth());
}

TEST_F(GridGroupFooterTest, PointsInAFooterHitTestAsGroupFooterOrItsCell) {
  setMode(gfAlwaysVisible);
  TcxCustomGridRowViewInfo* rio = rowNamed("[Rio]");
  ASSERT_NE(rio, nullptr);
  TcxGridRowFooterViewInfo* footer = rio->RowFooters()->GetItem(0);
  struct Case {
    TPoint P;
    Integer Code;
  } cases[] = {
      {guitest::centreOf(footer->GetItem(2)->Bounds), 208},                                       // the Valor cell
      {TPoint{footer->GetItem(0)->Bounds.left + 20, guitest::centreOf(footer->Bounds).y}, 207},  // no cell under Cidade
  };
  for (const Case& c : cases) {
    TcxCustomGridHitTest* hit = viewInfo()->GetHitTest(c.P);
    ASSERT_NE(hit, nullptr) << c.P.x << "," << c.P.y;
    EXPECT_EQ(hit->HitTestCode(), c.Code) << c.P.x << "," << c.P.y;
  }
  // Above the footer the group row answers for its record.
  auto* hit = dynamic_cast<TcxGridRecordHitTest*>(
      viewInfo()->GetHitTest(TPoint{footer->GetItem(2)->Bounds.left + 5, rio->Bounds.top + 5}));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->RecordIndex, rio->GridRecord()->Index());
}

TEST_F(GridGroupFooterTest, ScrollingSidewaysKeepsFooterCellsExactlyUnderTheHeaderCellsInView) {
  addGroupFooterItem(skMax, cidade);
  cidade->SetWidth(200);
  nome->SetWidth(200);
  valor->SetWidth(200);
  setMode(gfAlwaysVisible);
  ASSERT_LT(viewInfo()->ClientWidth(), 600);
  auto* controller = static_cast<TcxGridTableController*>(view->Controller());
  for (Integer pos : {0, 150, 250, 400, 0}) {
    controller->SetLeftPos(pos);
    pumpFor(20);
    Integer leftPos = controller->LeftPos();
    TcxGridRowFooterViewInfo* footer = rowNamed("[Rio]")->RowFooters()->GetItem(0);
    for (Integer i = 0; i < 3; ++i) {
      TcxGridColumnHeaderViewInfo* headerCell = header()->GetItem(i);
      TcxGridColumnHeaderViewInfo* c = footer->GetItem(i);
      EXPECT_EQ(c->GetVisible(), headerCell->Visible) << "left pos " << leftPos << ", column " << i;
      if (!headerCell->Visible) continue;
      EXPECT_EQ(c->Bounds.right, headerCell->Bounds.right - 1 - (i == 2 ? 1 : 0))
          << "left pos " << leftPos << ", column " << i;
      EXPECT_EQ(c->Bounds.left, headerCell->GetVisibleLeft() + 1 + (i == 0 ? 1 : 0))
          << "left pos " << leftPos << ", column " << i;
    }
  }
}

// ---------------------------------------------------------------------------------------
// A real click and the painted footer.

class GridGroupFooterPaintTest : public GridGroupFooterTest,
                                 public ::testing::WithParamInterface<TcxLookAndFeelKind> {};

TEST_P(GridGroupFooterPaintTest, ClickingTheExpandButtonShowsThePaintedFooterUnderTheLastRow) {
  const std::string name = GetParam() == lfStandard ? "standard" : "flat";
  grid->LookAndFeel()->SetKind(GetParam());
  setMode(gfVisibleWhenExpanded);
  ASSERT_EQ(shown(), "[BH] [Rio] [SP]");
  auto* rio = dynamic_cast<TcxGridGroupRowViewInfo*>(rowNamed("[Rio]"));
  ASSERT_NE(rio, nullptr);
  clickAt(view->Site(), guitest::centreOf(rio->ExpandButtonBounds));
  pumpFor(30);
  ASSERT_EQ(shown(), "[BH] [Rio] ana caio fabio{0:-|3|100.00} [SP]");
  view->Site()->Invalidate();
  view->Site()->Update();
  TBitmap shot;
  captureClient(view->Site(), shot);
  savePng(shot, "grid-group-footer-" + name);
  TcxCustomGridRowViewInfo* fabio = rowNamed("fabio");
  TcxGridRowFooterViewInfo* footer = fabio->RowFooters()->GetItem(0);
  TRect f = footer->Bounds;
  TRect c = footer->GetItem(2)->Bounds;
  const uint32_t face = rgbOf(clBtnFace), shadow = rgbOf(cl3DDkShadow), highlight = rgbOf(cl3DLight);
  // The footer's raised edge: light on its top and left, dark on its bottom.
  EXPECT_EQ(hexOf(pixelAt(shot, f.left + 30, f.top)), hexOf(highlight)) << name;
  EXPECT_EQ(hexOf(pixelAt(shot, f.left, f.top + 5)), hexOf(highlight)) << name;
  EXPECT_EQ(hexOf(pixelAt(shot, f.left + 30, f.bottom - 1)), hexOf(shadow)) << name;
  // The Valor cell is sunken: dark on its top and left, light on its bottom and right.
  EXPECT_EQ(hexOf(pixelAt(shot, c.left + 10, c.top)), hexOf(shadow)) << name;
  EXPECT_EQ(hexOf(pixelAt(shot, c.left, c.top + 3)), hexOf(shadow)) << name;
  EXPECT_EQ(hexOf(pixelAt(shot, c.left + 10, c.bottom - 1)), hexOf(highlight)) << name;
  EXPECT_EQ(hexOf(pixelAt(shot, c.right - 1, c.top + 3)), hexOf(highlight)) << name;
  // The sum's text is inked inside the cell.
  Integer ink = 0;
  for (Integer y = c.top + 1; y < c.bottom - 1; ++y)
    for (Integer x = c.left + 1; x < c.right - 1; ++x)
      if (pixelAt(shot, x, y) != face) ++ink;
  EXPECT_GT(ink, 10) << name;
  // Under Cidade there is no cell: the footer's face with no edges.
  for (Integer x = f.left + 3; x < footer->GetItem(0)->Bounds.right - 3; x += 7)
    for (Integer y = c.top; y < c.bottom; y += 3)
      ASSERT_EQ(hexOf(pixelAt(shot, x, y)), hexOf(face)) << name << " at " << x << "," << y;
  // Left of the footer the group's indent goes on in the level's colour down to the row's end.
  uint32_t level = rgbOf(viewInfo()->GetLevelColor(0));
  EXPECT_EQ(hexOf(pixelAt(shot, fabio->Bounds.left + 4, (f.top + f.bottom) / 2)), hexOf(level)) << name;
}

INSTANTIATE_TEST_SUITE_P(Looks, GridGroupFooterPaintTest, ::testing::Values(lfStandard, lfFlat));

}  // namespace
