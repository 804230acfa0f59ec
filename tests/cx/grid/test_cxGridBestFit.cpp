// Best fit by a real double click on a header's right edge: the column takes the width of
// its widest content among the cells, the header and the footer, worked out by hand from
// text widths in the standard look.
#include <string>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/Scoped.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

class TBestFitTestView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TBestFitTestView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetViewInfoCacheClass() override { return TRecordingViewInfoCache::StaticClass(); }
  TRecordingViewInfoCache* Cache() const { return static_cast<TRecordingViewInfoCache*>(ViewInfoCache()); }
};
RTL_IMPLEMENT_CLASS(TBestFitTestView)

// Columns Nome (120) and Idade (60) over three records, without the indicator, so that
// Nome's right edge is at x 119..123.
class GridBestFitTest : public TableViewFixture<TBestFitTestView> {
protected:
  void SetUp() override {
    TableViewFixture<TBestFitTestView>::SetUp();
    grid->LookAndFeel()->SetKind(lfStandard);
    grid->LookAndFeel()->SetNativeStyle(false);
    view->OptionsView()->SetDataRowHeight(20);
    nome = addTextColumn(view, "Nome", 120);
    idade = addTextColumn(view, "Idade", 60);
    setNames({"ana", "bia", "caio"});
  }
  void setNames(std::initializer_list<const char*> ANames) {
    TcxCustomDataController* dc = view->DataController();
    UpdateLock<TcxCustomDataController> lock(dc);
    dc->SetRecordCount(static_cast<Integer>(ANames.size()));
    Integer r = 0;
    for (const char* name : ANames) dc->SetValue(r++, nome->Index(), std::string(name));
  }
  void relayout() {
    grid->LayoutChanged();
    pumpFor(20);
  }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridHeaderViewInfo* header() { return dynamic_cast<TcxGridHeaderViewInfo*>(viewInfo()->HeaderViewInfo()); }
  Integer headerMiddle() { return (header()->Bounds.top + header()->Bounds.bottom) / 2; }
  // The width of a text in the grid's font (content, header and footer all use it here).
  Integer textWidth(const std::string& AText) {
    TBitmap bitmap;
    bitmap.Canvas()->SetFont(grid->Font());
    return bitmap.Canvas()->TextWidth(AText);
  }
  // A header cell: 1 (left edge) + caption + 4 + 1 (right edge), + 2 beside the right-hand
  // area and the 15 px of the filter button that area holds.
  Integer headerBestFit(const std::string& ACaption) { return 1 + textWidth(ACaption) + 4 + 1 + 2 + 15; }
  void doubleClickNomeEdge() {
    waitPastDoubleClickTime();
    doubleClickAt(view->Site(), TPoint{120 - 1, headerMiddle()});
    pumpFor(20);
  }

  TcxGridColumn* nome = nullptr;
  TcxGridColumn* idade = nullptr;
};

// A cell: text + 3 (text padding) + 2, + 1 for the cell's right grid line.
// The header: see headerBestFit.
// A footer cell: 1 + text + 4 + 1, + 2 x 1 (the cell's offset inside the footer).
TEST_F(GridBestFitTest, ADoubleClickOnTheHeaderEdgeFitsTheWidestOfCellsHeaderAndFooter) {
  struct Case {
    const char* what;
    const char* caption;
    const char* longName;
    bool footer;
  } cases[] = {
      {"cells", "Nome", "Maria Aparecida dos Santos Ferreira", false},
      {"header", "Nome completo do cliente cadastrado", "ana", false},
      {"footer", "Nome", "ana", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    nome->SetWidth(120);
    nome->SetCaption(k.caption);
    setNames({"ana", k.longName, "caio"});
    view->DataController()->Summary()->FooterSummaryItems()->Clear();
    view->OptionsView()->SetFooter(k.footer);
    if (k.footer) {
      auto* item = As<TcxGridTableSummaryItem>(view->DataController()->Summary()->FooterSummaryItems()->Add());
      item->SetKind(skCount);
      item->SetColumn(nome);
      item->SetFormat("Quantidade de registros na tabela: 0");
    }
    relayout();
    Integer cells = textWidth(k.longName) + 3 + 2 + 1;
    Integer head = headerBestFit(k.caption);
    Integer foot = 0;
    if (k.footer) {
      std::string text = view->DataController()->Summary()->GetFooterSummaryText(0);
      ASSERT_FALSE(text.empty());
      foot = 1 + textWidth(text) + 4 + 1 + 2;
    }
    Integer expected = std::max({cells, head, foot});
    ASSERT_NE(expected, 120) << "the case must change the width";
    doubleClickNomeEdge();
    EXPECT_EQ(nome->Width(), expected) << "cells " << cells << " header " << head << " footer " << foot;
    EXPECT_EQ(idade->Width(), 60);
    pumpUntil([&] { return header()->GetItem(1)->Bounds.left == expected; });
    EXPECT_EQ(header()->GetItem(1)->Bounds.left, expected) << "Idade follows Nome's new edge";
  }
}

// Grouped by Idade ("30": ana and caio, "40": bia) with a count of Nome in the group
// footers: the footer cell (1 + text + 4 + 1, + 2 x 1 offset) decides. Nome is the first
// column: its header cell is the level indent (one grouping column) wider than its Width,
// and its cell in a group footer runs from the footer's indent to that header's right edge.
// Under a collapsed group row the footer is not indented, so the Width needs the cell less
// the level indent; under the rows of an expanded group the footer is indented by one level
// indent, so the Width needs the cell's whole width.
TEST_F(GridBestFitTest, ADoubleClickOnTheHeaderEdgeFitsTheWidestGroupFooterCell) {
  grid->SetBounds(0, 0, 400, 300);
  view->OptionsView()->SetGroupByBox(false);
  {
    TcxCustomDataController* dc = view->DataController();
    UpdateLock<TcxCustomDataController> lock(dc);
    const char* ages[] = {"30", "40", "30"};
    for (Integer r = 0; r < 3; ++r) dc->SetValue(r, idade->Index(), std::string(ages[r]));
  }
  auto* item = As<TcxGridTableSummaryItem>(view->DataController()->Summary()->DefaultGroupSummaryItems()->Add());
  item->SetKind(skCount);
  item->SetColumn(nome);
  item->SetPosition(spFooter);
  item->SetFormat("Pessoas com esta idade: 0");
  idade->SetGroupIndex(0);
  relayout();
  ASSERT_EQ(nome->VisibleIndex(), 0);
  Integer foot = 1 + std::max(textWidth("Pessoas com esta idade: 2"), textWidth("Pessoas com esta idade: 1")) + 4 + 1 + 2;
  Integer indent = static_cast<TcxGridTableViewInfo*>(view->ViewInfo())->LevelIndent();
  ASSERT_GT(indent, 0);
  struct Case {
    const char* what;
    TcxGridGroupFootersMode mode;
    bool expanded;
    Integer footerIndent;
  } cases[] = {
      {"footers under the collapsed group rows", gfAlwaysVisible, false, 0},
      {"footers under the last rows of the expanded groups", gfVisibleWhenExpanded, true, indent},
  };
  auto nomeEdge = [&] { return header()->GetItem(0)->Bounds.right; };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    nome->SetWidth(120);
    view->OptionsView()->SetGroupFooters(k.mode);
    // Groups start collapsed; the expanded case comes second.
    if (k.expanded) view->DataController()->Groups()->FullExpand();
    relayout();
    Integer expected = foot + k.footerIndent - indent;
    ASSERT_GT(expected, headerBestFit("Nome"));
    ASSERT_GT(expected, textWidth("caio") + 6) << "the footer must be the widest";
    ASSERT_NE(expected, 120) << "the case must change the width";
    ASSERT_EQ(nomeEdge(), 120 + indent);
    doubleClickAt(view->Site(), TPoint{nomeEdge() - 1, headerMiddle()});
    pumpUntil([&] { return nome->Width() != 120; });
    EXPECT_EQ(nome->Width(), expected) << "footer cell " << foot << " indent " << k.footerIndent;
    relayout();
    TBitmap shot;
    captureClient(view->Site(), shot);
    savePng(shot, k.expanded ? "best_fit_group_footer_expanded" : "best_fit_group_footer_collapsed");
    waitPastDoubleClickTime();  // the next double click is one of its own
  }
  // Without group footers the cells and the header decide again.
  nome->SetWidth(120);
  view->OptionsView()->SetGroupFooters(gfInvisible);
  relayout();
  doubleClickAt(view->Site(), TPoint{nomeEdge() - 1, headerMiddle()});
  pumpUntil([&] { return nome->Width() != 120; });
  EXPECT_LT(nome->Width(), foot - indent);
}

// Grouped by Idade, Nome is the first column: the level indent stands in front of its data
// cells and its header cell is that much wider than its Width. Fitting it sizes the Width to
// the cells' content; the indent is not added again.
TEST_F(GridBestFitTest, TheFirstColumnOfAGroupedViewFitsItsCellsWithoutTheLevelIndent) {
  grid->SetBounds(0, 0, 400, 300);
  view->OptionsView()->SetGroupByBox(false);
  const char* longName = "Maria Aparecida dos Santos Ferreira";
  setNames({"ana", longName, "caio"});
  {
    TcxCustomDataController* dc = view->DataController();
    UpdateLock<TcxCustomDataController> lock(dc);
    const char* ages[] = {"30", "40", "30"};
    for (Integer r = 0; r < 3; ++r) dc->SetValue(r, idade->Index(), std::string(ages[r]));
  }
  idade->SetGroupIndex(0);
  view->DataController()->Groups()->FullExpand();
  relayout();
  ASSERT_EQ(nome->VisibleIndex(), 0);
  Integer indent = viewInfo()->LevelIndent();
  ASSERT_GT(indent, 0);
  Integer cells = textWidth(longName) + 3 + 2 + 1;
  ASSERT_GT(cells, headerBestFit("Nome"));
  auto nomeEdge = [&] { return header()->GetItem(0)->Bounds.right; };
  ASSERT_EQ(nomeEdge(), 120 + indent);
  doubleClickAt(view->Site(), TPoint{nomeEdge() - 1, headerMiddle()});
  pumpUntil([&] { return nome->Width() != 120; });
  EXPECT_EQ(nome->Width(), cells) << "the level indent " << indent << " is not part of the Width";
  relayout();
  EXPECT_EQ(nomeEdge(), cells + indent) << "the header cell adds the indent in front of the data cells";
}

TEST_F(GridBestFitTest, OnlyADoubleClickOnTheEdgeFitsTheColumn) {
  setNames({"ana", "Maria Aparecida dos Santos Ferreira", "caio"});
  relayout();
  // A double click on the caption sorts (or does nothing), it does not fit.
  waitPastDoubleClickTime();
  doubleClickAt(view->Site(), TPoint{60, headerMiddle()});
  pumpFor(20);
  EXPECT_EQ(nome->Width(), 120);
  // One click on the edge neither.
  waitPastDoubleClickTime();
  clickAt(view->Site(), TPoint{119, headerMiddle()});
  pumpFor(20);
  EXPECT_EQ(nome->Width(), 120);
}

TEST_F(GridBestFitTest, BestFitMaxRecordCountMeasuresOnlyThatManyRecordsFromTheTop) {
  setNames({"ana", "bia", "Maria Aparecida dos Santos Ferreira"});
  view->OptionsBehavior()->SetBestFitMaxRecordCount(2);
  relayout();
  doubleClickNomeEdge();
  // "ana" and "bia" are narrower than the header "Nome" with its filter button: the header
  // decides.
  ASSERT_GT(headerBestFit("Nome"), std::max(textWidth("ana"), textWidth("bia")) + 6);
  EXPECT_EQ(nome->Width(), headerBestFit("Nome"));
  view->OptionsBehavior()->SetBestFitMaxRecordCount(0);
  nome->SetWidth(120);
  relayout();
  doubleClickNomeEdge();
  EXPECT_EQ(nome->Width(), textWidth("Maria Aparecida dos Santos Ferreira") + 6) << "every record";
}

}  // namespace
