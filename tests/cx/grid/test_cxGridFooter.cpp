// The tabular view's footer: where it lies and where its cells go (worked out by hand for
// the standard, flat and ultra-flat looks), the summary texts against sums worked out by
// hand, the gap a column without a footer summary leaves, hit tests, sideways scrolling,
// the indicator's footer cell, and the painted footer in the standard and flat looks.
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxDataStorage.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewIndicatorInfo.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

class TFooterTestView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TFooterTestView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetViewInfoCacheClass() override { return TRecordingViewInfoCache::StaticClass(); }
  TRecordingViewInfoCache* Cache() const { return static_cast<TRecordingViewInfoCache*>(ViewInfoCache()); }
};
RTL_IMPLEMENT_CLASS(TFooterTestView)

// Three columns, Nome (80), Qtd (60) and Preco (50), over four records:
//   Nome   Qtd  Preco
//   "a"     3    2.5
//   "b"     4    null
//   "c"     5    1.5
//   "d"    10    4.0
class GridFooterTest : public TableViewFixture<TFooterTestView> {
protected:
  void SetUp() override {
    TableViewFixture<TFooterTestView>::SetUp();
    grid->LookAndFeel()->SetKind(lfStandard);
    grid->LookAndFeel()->SetNativeStyle(false);
    nome = addTextColumn(view, "Nome", 80);
    qtd = addTextColumn(view, "Qtd", 60);
    qtd->DataBinding()->SetValueTypeClass(TcxIntegerValueType::Instance());
    preco = addTextColumn(view, "Preco", 50);
    preco->DataBinding()->SetValueTypeClass(TcxFloatValueType::Instance());
    TcxCustomDataController* dc = view->DataController();
    {
      UpdateLock<TcxCustomDataController> lock(dc);
      dc->SetRecordCount(4);
      const char* names[] = {"a", "b", "c", "d"};
      const Integer quantities[] = {3, 4, 5, 10};
      const double prices[] = {2.5, -1, 1.5, 4.0};
      for (Integer r = 0; r < 4; ++r) {
        dc->SetValue(r, nome->Index(), std::string(names[r]));
        dc->SetValue(r, qtd->Index(), quantities[r]);
        if (prices[r] >= 0) dc->SetValue(r, preco->Index(), prices[r]);
      }
    }
    view->OptionsView()->SetFooter(true);
    relayout();
  }
  TcxGridTableSummaryItem* addFooterItem(TcxSummaryKind AKind, TcxGridColumn* AColumn) {
    auto* item = As<TcxGridTableSummaryItem>(view->DataController()->Summary()->FooterSummaryItems()->Add());
    item->SetKind(AKind);
    item->SetColumn(AColumn);
    return item;
  }
  void relayout() {
    grid->LayoutChanged();
    pumpFor(20);
  }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridFooterViewInfo* footer() { return dynamic_cast<TcxGridFooterViewInfo*>(viewInfo()->FooterViewInfo()); }
  TcxGridHeaderViewInfo* header() { return dynamic_cast<TcxGridHeaderViewInfo*>(viewInfo()->HeaderViewInfo()); }
  TcxGridFooterCellViewInfo* cell(Integer AIndex) {
    return static_cast<TcxGridFooterCellViewInfo*>(footer()->GetItem(AIndex));
  }
  // The footer's cell texts, "-" for a column that shows no cell.
  std::string cellTexts() {
    std::string s;
    for (Integer i = 0; i < footer()->GetItemCount(); ++i) {
      TcxGridFooterCellViewInfo* c = cell(i);
      s += (i ? "|" : "") + (c->GetVisible() ? c->Text : std::string("-"));
    }
    return s;
  }
  Integer fontHeight() { return viewInfo()->GetFontHeight(footer()->Params.Font); }

  TcxGridColumn* nome = nullptr;
  TcxGridColumn* qtd = nullptr;
  TcxGridColumn* preco = nullptr;
};

// ---------------------------------------------------------------------------------------
// Layout.

TEST_F(GridFooterTest, LiesUnderTheRowsWithItsCellsInsetUnderTheHeaderCells) {
  addFooterItem(skSum, qtd);
  addFooterItem(skCount, preco);
  struct Case {
    TcxLookAndFeelKind kind;
    const char* name;
    Integer border;      // the footer's left and top edges (0 where the look draws none)
    Integer inset;       // a cell's distance from its header cell's edges in the footer
    Integer cellBorder;  // a cell's own edge
  } cases[] = {
      {lfStandard, "standard", 1, 1, 1},
      {lfFlat, "flat", 1, 1, 1},
      // The ultra-flat footer has edges on its right and bottom only, and thicker cell edges.
      {lfUltraFlat, "ultra-flat", 0, 1, 2},
  };
  for (const Case& k : cases) {
    grid->LookAndFeel()->SetKind(k.kind);
    relayout();
    TRect client = viewInfo()->ClientBounds();
    // Item height: the text, 2 pixels above and below it, the cell's edges, the inset.
    Integer itemHeight = fontHeight() + 4 + 2 * k.cellBorder + 2 * k.inset;
    ASSERT_EQ(footer()->GetItemHeight(), itemHeight) << k.name;
    // Separator (1) + top edge + item + bottom edge (1).
    Integer height = 1 + k.border + itemHeight + 1;
    EXPECT_EQ(txt(footer()->Bounds), txt(TRect{0, client.bottom, 190, client.bottom + height})) << k.name;
    EXPECT_EQ(client.bottom + height, viewInfo()->Bounds().bottom) << k.name << ": the footer ends the view";
    Integer top = client.bottom + 1 + k.border + k.inset;
    Integer bottom = client.bottom + 1 + k.border + itemHeight - k.inset;
    // Qtd (header 80..140) and Preco (140..190, the last: less the right edge).
    EXPECT_EQ(txt(cell(1)->Bounds), txt(TRect{80 + k.inset, top, 140 - k.inset, bottom})) << k.name;
    EXPECT_EQ(txt(cell(2)->Bounds), txt(TRect{140 + k.inset, top, 189 - k.inset, bottom})) << k.name;
    // Nome has no footer summary: no cell shows there.
    EXPECT_FALSE(cell(0)->GetVisible()) << k.name;
    EXPECT_EQ(cell(0)->Bounds.left, k.border + k.inset) << k.name;
    // The best fit of a cell is its header-like fit plus the inset on both sides.
    EXPECT_EQ(cell(1)->GetBestFitWidth(), 2 * k.cellBorder + cell(1)->CalculateTextWidth() + 4 + 2 * k.inset)
        << k.name;
  }
}

TEST_F(GridFooterTest, HiddenFooterTakesNoRoomAndTheRowsReachTheBottom) {
  addFooterItem(skSum, qtd);
  view->OptionsView()->SetFooter(false);
  relayout();
  EXPECT_FALSE(footer()->GetVisible());
  EXPECT_EQ(viewInfo()->ClientBounds().bottom, viewInfo()->Bounds().bottom);
  view->OptionsView()->SetFooter(true);
  relayout();
  EXPECT_LT(viewInfo()->ClientBounds().bottom, viewInfo()->Bounds().bottom);
}

// The header's cells still place the columns when the header is hidden; the footer stays
// under the columns instead of shrinking to nothing.
TEST_F(GridFooterTest, WithTheHeaderHiddenTheFooterStaysUnderTheColumns) {
  addFooterItem(skSum, qtd);
  view->OptionsView()->SetHeader(false);
  relayout();
  EXPECT_EQ(footer()->Bounds.left, 0);
  EXPECT_EQ(footer()->Bounds.right, 190);
  EXPECT_EQ(cell(1)->Bounds.left, 81);
  EXPECT_EQ(cell(1)->Bounds.right, 139);
  EXPECT_EQ(cell(1)->Text, FormatFloat("0.00", 22));
}

TEST_F(GridFooterTest, ScrollingSidewaysKeepsCellsExactlyUnderTheHeaderCellsInView) {
  addFooterItem(skSum, qtd);
  addFooterItem(skMax, preco);
  addFooterItem(skCount, nome);
  nome->SetWidth(200);
  qtd->SetWidth(200);
  preco->SetWidth(200);
  relayout();
  ASSERT_LT(viewInfo()->ClientWidth(), 600);
  auto* controller = static_cast<TcxGridTableController*>(view->Controller());
  for (Integer pos : {0, 150, 250, 400, 0}) {
    controller->SetLeftPos(pos);
    pumpFor(20);
    Integer leftPos = controller->LeftPos();
    for (Integer i = 0; i < 3; ++i) {
      TcxGridColumnHeaderViewInfo* headerCell = header()->GetItem(i);
      EXPECT_EQ(cell(i)->GetVisible(), headerCell->Visible) << "left pos " << leftPos << ", column " << i;
      if (!headerCell->Visible) continue;
      EXPECT_EQ(cell(i)->Bounds.right, headerCell->Bounds.right - 1 - (i == 2 ? 1 : 0))
          << "left pos " << leftPos << ", column " << i;
      // The first cell also keeps off the footer's left edge.
      EXPECT_EQ(cell(i)->Bounds.left, headerCell->Bounds.left + 1 + (i == 0 ? 1 : 0))
          << "left pos " << leftPos << ", column " << i;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Texts and hit tests.

TEST_F(GridFooterTest, CellsShowTheSummariesWorkedOutByHand) {
  struct Case {
    TcxSummaryKind qtdKind, precoKind;
    bool nullIgnore;
    std::string expected;
  } cases[] = {
      // Qtd: 3 + 4 + 5 + 10 = 22; Preco (b is null): 2.5 + 1.5 + 4.0 = 8.
      {skSum, skSum, false, "-|" + FormatFloat("0.00", 22) + "|" + FormatFloat("0.00", 8)},
      {skMin, skMax, false, "-|" + FormatFloat("MIN=0.00", 3) + "|" + FormatFloat("MAX=0.00", 4)},
      // The null counts as a record unless nulls are left out.
      {skCount, skCount, false, "-|4|4"},
      {skCount, skCount, true, "-|4|3"},
      // 22 / 4 = 5.5; 8 / 4 = 2, or 8 / 3 = 2.666... without the null.
      {skAverage, skAverage, false, "-|" + FormatFloat("AVG=0.00", 5.5) + "|" + FormatFloat("AVG=0.00", 2)},
      {skAverage, skAverage, true, "-|" + FormatFloat("AVG=0.00", 5.5) + "|" + FormatFloat("AVG=0.00", 8.0 / 3)},
  };
  TcxGridTableSummaryItem* onQtd = addFooterItem(skSum, qtd);
  TcxGridTableSummaryItem* onPreco = addFooterItem(skSum, preco);
  TcxDataSummary* summary = view->DataController()->Summary();
  for (const Case& k : cases) {
    onQtd->SetKind(k.qtdKind);
    onPreco->SetKind(k.precoKind);
    summary->SetOptions(k.nullIgnore ? TcxSummaryOptions{soNullIgnore} : TcxSummaryOptions{});
    relayout();
    EXPECT_EQ(cellTexts(), k.expected) << "null ignore " << k.nullIgnore;
  }
  // A value changed in the data reaches the footer.
  view->DataController()->SetValue(3, qtd->Index(), 20);
  relayout();
  EXPECT_EQ(cell(1)->Text, FormatFloat("AVG=0.00", 8.0));
}

// The least and greatest of a text column are texts; a sum over texts (their joined
// characters) shows as such too, rather than stopping the painting.
TEST_F(GridFooterTest, TextColumnsShowTheirLeastAndGreatestText) {
  TcxGridTableSummaryItem* onNome = addFooterItem(skMin, nome);
  relayout();
  EXPECT_EQ(cell(0)->Text, "a");
  onNome->SetKind(skMax);
  relayout();
  EXPECT_EQ(cell(0)->Text, "d");
  onNome->SetKind(skSum);
  relayout();
  EXPECT_EQ(cell(0)->Text, "abcd");
  view->Site()->Repaint();
  EXPECT_TRUE(boxes().Calls().empty());
}

TEST_F(GridFooterTest, FooterCellsAlignAsTheColumnSays) {
  addFooterItem(skSum, qtd);
  relayout();
  EXPECT_EQ(cell(1)->AlignmentHorz, qtd->FooterAlignmentHorz());
  qtd->SetFooterAlignmentHorz(taCenter);
  relayout();
  EXPECT_EQ(cell(1)->AlignmentHorz, taCenter);
}

TEST_F(GridFooterTest, HitTestsNameTheFooterItsCellsAndTheirColumns) {
  addFooterItem(skSum, qtd);
  relayout();
  TRect b = cell(1)->Bounds;
  TcxCustomGridHitTest* onCell = viewInfo()->GetHitTest(guitest::centreOf(b));
  ASSERT_EQ(onCell->HitTestCode(), 206);
  EXPECT_EQ(static_cast<TcxCustomGridColumnHitTest*>(onCell)->Column, qtd);
  EXPECT_EQ(static_cast<TcxCustomGridColumnHitTest*>(onCell)->ColumnContainerKind, columnContainerFooter);
  // Under Nome there is no cell: the point is the footer's.
  EXPECT_EQ(viewInfo()->GetHitTest(TPoint{40, (b.top + b.bottom) / 2})->HitTestCode(), 205);
  // Right of the columns the footer does not reach.
  EXPECT_NE(viewInfo()->GetHitTest(TPoint{250, (b.top + b.bottom) / 2})->HitTestCode(), 205);
}

TEST_F(GridFooterTest, CustomDrawOfAFooterCellAsksTheColumnThenTheView) {
  addFooterItem(skSum, qtd);
  std::vector<std::string> calls;
  bool columnDone = false;
  struct Recorder : TObject {
    std::vector<std::string>* calls;
    bool* columnDone;
    void Column(TcxGridTableView*, TcxCanvas*, TcxCustomGridCellViewInfo*, bool& ADone) {
      calls->push_back("column");
      ADone = *columnDone;
    }
    void View(TcxGridTableView*, TcxCanvas*, TcxCustomGridCellViewInfo* ACell, bool&) {
      calls->push_back(std::string("view ") + ACell->ClassName());
    }
  } recorder;
  recorder.calls = &calls;
  recorder.columnDone = &columnDone;
  qtd->OnCustomDrawFooterCell = TcxGridColumnCustomDrawHeaderEvent(&recorder, &Recorder::Column);
  view->OnCustomDrawFooterCell = TcxGridColumnCustomDrawHeaderEvent(&recorder, &Recorder::View);
  relayout();
  ASSERT_TRUE(cell(1)->HasCustomDraw());
  calls.clear();
  view->Site()->Repaint();
  EXPECT_EQ(calls, (std::vector<std::string>{"column", "view TcxGridFooterCellViewInfo"}));
  calls.clear();
  columnDone = true;
  view->Site()->Repaint();
  EXPECT_EQ(calls, (std::vector<std::string>{"column"}));
}

// ---------------------------------------------------------------------------------------
// The indicator's footer cell and the painted footer.

TEST_F(GridFooterTest, IndicatorHasACellBesideTheFooter) {
  addFooterItem(skSum, qtd);
  view->OptionsView()->SetIndicator(true);
  relayout();
  auto* indicator = static_cast<TcxGridIndicatorViewInfo*>(viewInfo()->IndicatorViewInfo());
  ASSERT_NE(indicator->FooterItem(), nullptr);
  TRect f = footer()->Bounds;
  EXPECT_EQ(txt(indicator->FooterItem()->Bounds), txt(TRect{0, f.top, view->OptionsView()->IndicatorWidth(), f.bottom}));
  EXPECT_EQ(indicator->Bounds.bottom, f.bottom);
  view->OptionsView()->SetFooter(false);
  relayout();
  EXPECT_EQ(static_cast<TcxGridIndicatorViewInfo*>(viewInfo()->IndicatorViewInfo())->FooterItem(), nullptr);
}

TEST_F(GridFooterTest, PaintsSeparatorRaisedEdgeAndSunkenCellsInTheStandardAndFlatLooks) {
  addFooterItem(skSum, qtd);
  addFooterItem(skCount, preco);
  view->OptionsView()->SetIndicator(true);
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    const std::string name = kind == lfStandard ? "standard" : "flat";
    grid->LookAndFeel()->SetKind(kind);
    relayout();
    TBitmap shot;
    captureClient(view->Site(), shot);
    savePng(shot, "grid-footer-" + name);
    TRect f = footer()->Bounds;
    TRect c = cell(1)->Bounds;
    const uint32_t face = rgbOf(clBtnFace), shadow = rgbOf(cl3DDkShadow), highlight = rgbOf(cl3DLight);
    // The separator in the grid-line colour along the top, over the indicator cell too.
    EXPECT_EQ(hexOf(pixelAt(shot, f.left + 5, f.top)), hexOf(rgbOf(view->OptionsView()->GetGridLineColor()))) << name;
    EXPECT_EQ(hexOf(pixelAt(shot, 3, f.top)), hexOf(rgbOf(view->OptionsView()->GetGridLineColor()))) << name;
    // The raised edge (outer ring): light on the top and left, dark on the bottom and right.
    EXPECT_EQ(hexOf(pixelAt(shot, f.left + 30, f.top + 1)), hexOf(highlight)) << name;
    EXPECT_EQ(hexOf(pixelAt(shot, f.left, f.top + 5)), hexOf(highlight)) << name;
    EXPECT_EQ(hexOf(pixelAt(shot, f.left + 30, f.bottom - 1)), hexOf(shadow)) << name;
    // The indicator's footer cell has the face colour inside its raised edge.
    EXPECT_EQ(hexOf(pixelAt(shot, 5, (f.top + f.bottom) / 2)), hexOf(face)) << name;
    EXPECT_EQ(hexOf(pixelAt(shot, 0, f.top + 3)), hexOf(highlight)) << name;
    // A cell is sunken (inner ring): dark on its top and left, light on its bottom and right.
    EXPECT_EQ(hexOf(pixelAt(shot, c.left + 10, c.top)), hexOf(shadow)) << name;
    EXPECT_EQ(hexOf(pixelAt(shot, c.left, c.top + 3)), hexOf(shadow)) << name;
    EXPECT_EQ(hexOf(pixelAt(shot, c.left + 10, c.bottom - 1)), hexOf(highlight)) << name;
    EXPECT_EQ(hexOf(pixelAt(shot, c.right - 1, c.top + 3)), hexOf(highlight)) << name;
    // The sum's text is drawn inside the cell.
    Integer ink = 0;
    for (Integer y = c.top + 1; y < c.bottom - 1; ++y)
      for (Integer x = c.left + 1; x < c.right - 1; ++x)
        if (pixelAt(shot, x, y) != face) ++ink;
    EXPECT_GT(ink, 10) << name;
    // Under Nome there is no cell: the footer's face shows there with no edges.
    for (Integer x = f.left + 3; x < f.left + 77; x += 7)
      for (Integer y = c.top; y < c.bottom; y += 3)
        ASSERT_EQ(hexOf(pixelAt(shot, x, y)), hexOf(face)) << name << " at " << x << "," << y;
  }
}

}  // namespace
