// Best fit by a real double click on a header's right edge: the column takes the width of
// its widest content among the cells, the header and the footer, worked out by hand from
// text widths in the standard look.
#include <string>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/grid/cxGridTableView.h"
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
    pumpFor(GetDoubleClickTime() + 50);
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

TEST_F(GridBestFitTest, OnlyADoubleClickOnTheEdgeFitsTheColumn) {
  setNames({"ana", "Maria Aparecida dos Santos Ferreira", "caio"});
  relayout();
  // A double click on the caption sorts (or does nothing), it does not fit.
  pumpFor(GetDoubleClickTime() + 50);
  doubleClickAt(view->Site(), TPoint{60, headerMiddle()});
  pumpFor(20);
  EXPECT_EQ(nome->Width(), 120);
  // One click on the edge neither.
  pumpFor(GetDoubleClickTime() + 50);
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
