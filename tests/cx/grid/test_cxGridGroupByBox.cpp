// The group-by box of the tabular view on a real window: its height and the staircase of
// its cells against numbers worked out by hand, its hint text, its hit tests and its
// pixels (cells, connectors, hint) in the standard and flat looks.
#include <string>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/foundation/cxClasses.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "platform/gui/GuiTestSupport.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

// Groups a small three-column table by one, two or three columns and compares the box above the
// header with rectangles derived from its own item height and font. The fixture fixes look, size,
// caption and rows; a test then changes grouping, widths or options and calls relayout before it
// reads bounds, because positions are only compared after a new layout. Painting tests also
// repaint before they capture the window. Layout objects are reached through viewInfo and box,
// which ask the view again at each call.
class TGroupByBoxTableView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TGroupByBoxTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
};
RTL_IMPLEMENT_CLASS(TGroupByBoxTableView)

class GridGroupByBoxTest : public TableViewFixture<TGroupByBoxTableView> {
protected:
  void SetUp() override {
    TableViewFixture<TGroupByBoxTableView>::SetUp();
    // Set before the first layout, so the hint can be compared with a fixed text.
    cxSetResourceString(&scxGridGroupByBoxCaption, "Arraste uma coluna para aqui");
    grid->LookAndFeel()->SetKind(lfStandard);
    // Without native style the cells get the classic edge colours that the pixel test looks for.
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->SetBounds(0, 0, 360, 220);
    view->OptionsView()->SetDataRowHeight(20);
    cidade = addTextColumn(view, "Cidade", 80);
    nome = addTextColumn(view, "Nome", 60);
    valor = addTextColumn(view, "Valor", 60);
    TcxCustomDataController* dc = view->DataController();
    // The records must exist before SetValue can address them by index. Rows become Rio/nome0/0,
    // SP/nome1/1 and Rio/nome2/2, so Cidade holds a repeated value.
    dc->SetRecordCount(3);
    for (Integer i = 0; i < 3; ++i) {
      dc->SetValue(i, 0, std::string(i == 1 ? "SP" : "Rio"));
      dc->SetValue(i, 1, std::string("nome") + std::to_string(i));
      dc->SetValue(i, 2, std::to_string(i));
    }
    relayout();
  }
  void relayout() {
    grid->LayoutChanged();
    pumpFor(20);
  }
  // Invalidate only marks the window for painting; Update makes it paint at once, before a
  // capture.
  void repaint() {
    view->Site()->Invalidate();
    view->Site()->Update();
  }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  // Gives null when the view's box is of another type, which the first test rules out before using
  // it.
  TcxGridGroupByBoxViewInfo* box() { return dynamic_cast<TcxGridGroupByBoxViewInfo*>(viewInfo()->GroupByBoxViewInfo()); }
  // Turns system colours such as clBtnFace into real RGB values, which a captured pixel can be
  // compared with.
  static std::string rgb(TColor AColor) { return hexOf(static_cast<uint32_t>(ColorToRGB(AColor))); }
  // The parameters must be calculated before their font is read. The font stays selected on the
  // canvas afterwards; with none set, the canvas measures with the one it has.
  Integer boxFontTextHeight() {
    TcxCanvas* canvas = viewInfo()->Canvas();
    box()->CalculateParamsIfNeeded();
    if (box()->Params.Font) canvas->SetFont(box()->Params.Font);
    return canvas->TextHeight("Qq");
  }

  TcxGridColumn* cidade = nullptr;
  TcxGridColumn* nome = nullptr;
  TcxGridColumn* valor = nullptr;
};

TEST_F(GridGroupByBoxTest, AnUngroupedBoxIsTheTopPartWithTheHintText) {
  ASSERT_NE(box(), nullptr);
  ASSERT_TRUE(box()->GetVisible());
  TRect b = box()->Bounds;
  // Text height plus 22: a text 13 pixels high gives a box of 35.
  EXPECT_EQ(txt(b), txt(TRect{0, 0, viewInfo()->Bounds().right, boxFontTextHeight() + 4 + 2 + 16}))
      << "the whole width, indicator included, at the top";
  EXPECT_EQ(viewInfo()->HeaderViewInfo()->Bounds.top, b.bottom) << "the header follows the box";
  EXPECT_EQ(box()->GetText(), "Arraste uma coluna para aqui");
  TRect text;
  box()->GetTextAreaBounds(text);
  EXPECT_EQ(text.left, b.left + 2 + 6) << "the text margin plus 6 pixels";
  EXPECT_EQ(box()->GetItemCount(), 0);
  // Switched off, the box takes no room.
  view->OptionsView()->SetGroupByBox(false);
  relayout();
  EXPECT_EQ(viewInfo()->HeaderViewInfo()->Bounds.top, 0);
}

TEST_F(GridGroupByBoxTest, GroupedColumnsStandInAStaircaseAsWideAsTheirContent) {
  // The grouping order is the reverse of the order in which the columns were added, so the checks
  // below can tell the two apart.
  nome->SetGroupIndex(0);
  cidade->SetGroupIndex(1);
  relayout();
  ASSERT_EQ(box()->GetItemCount(), 2);
  EXPECT_EQ(box()->GetText(), "") << "no hint once grouped";
  TcxGridColumnHeaderViewInfo* first = box()->GetItem(0);
  TcxGridColumnHeaderViewInfo* second = box()->GetItem(1);
  EXPECT_EQ(first->Column(), nome) << "in grouping order";
  EXPECT_EQ(second->Column(), cidade);
  Integer h = box()->GetItemHeight();
  TRect b = box()->Bounds;
  // One whole cell, half a cell for the second step, and 8 pixels above and below. With h = 21: 10
  // * 3 + 1 + 16 = 47.
  EXPECT_EQ(b.bottom - b.top, h / 2 * 3 + h % 2 + 16);
  EXPECT_EQ(first->Bounds.left, b.left + 6);
  EXPECT_EQ(first->Bounds.top, b.top + 8);
  EXPECT_EQ(first->Bounds.bottom - first->Bounds.top, h);
  EXPECT_EQ(second->Bounds.left, first->Bounds.right + 4);
  EXPECT_EQ(second->Bounds.top, first->Bounds.top + h / 2);
  // As wide as caption and areas need, whatever the column's width; no sizing edge.
  Integer width = second->Bounds.right - second->Bounds.left;
  EXPECT_EQ(width, second->GetBestFitWidth());
  cidade->SetWidth(250);
  relayout();
  // The cell is fetched again, since the layout has been redone since the earlier pointers were
  // taken.
  EXPECT_EQ(box()->GetItem(1)->Bounds.right - box()->GetItem(1)->Bounds.left, width);
  EXPECT_FALSE(box()->GetItem(1)->HasHorzSizingEdge());
  // The connector between the two: down from 8 left of the first's right edge, then across
  // to the second's left edge.
  TRect down;
  TRect across;
  box()->GetConnectorBounds(0, 0, down);
  box()->GetConnectorBounds(0, 1, across);
  TRect f = box()->GetItem(0)->Bounds;
  // Both lines are one pixel thick and share the corner pixel at f.bottom + 3. The one across is
  // 12 pixels long: 8 under the first cell and 4 over the gap.
  EXPECT_EQ(txt(down), txt(TRect{f.right - 8, f.bottom, f.right - 7, f.bottom + 4}));
  EXPECT_EQ(txt(across), txt(TRect{f.right - 8, f.bottom + 3, box()->GetItem(1)->Bounds.left, f.bottom + 4}));
  // A third level adds half a cell.
  valor->SetGroupIndex(2);
  relayout();
  // With h = 21: 10 * 4 + 1 + 16 = 57, ten more than for two levels.
  EXPECT_EQ(box()->Bounds.bottom - box()->Bounds.top, h / 2 * 4 + h % 2 + 16);
}

TEST_F(GridGroupByBoxTest, HitTestsNameTheBoxAndItsColumns) {
  cidade->SetGroupIndex(0);
  relayout();
  TRect cell = box()->GetItem(0)->Bounds;
  TcxCustomGridHitTest* hit = viewInfo()->GetHitTest(TPoint{cell.left + 5, cell.top + 5});
  // The code is asserted before the cast, because static_cast does not check the hit test's type.
  ASSERT_EQ(hit->HitTestCode(), 202);
  auto* columnHit = static_cast<TcxCustomGridColumnHitTest*>(hit);
  EXPECT_EQ(columnHit->Column, cidade);
  EXPECT_EQ(columnHit->ColumnContainerKind, columnContainerGroupByBox);
  // Three pixels below the box's top is above every cell, as the first one starts 8 down.
  hit = viewInfo()->GetHitTest(TPoint{box()->Bounds.right - 10, box()->Bounds.top + 3});
  EXPECT_EQ(hit->HitTestCode(), 201);
}

// Reuses the fixture's set-up with the look as parameter; the plain tests above belong to the
// other suite and are not repeated.
class GridGroupByBoxPaintTest : public GridGroupByBoxTest, public ::testing::WithParamInterface<TcxLookAndFeelKind> {};

TEST_P(GridGroupByBoxPaintTest, CellsConnectorsAndHintArePainted) {
  grid->LookAndFeel()->SetKind(GetParam());
  relayout();
  repaint();
  TBitmap shot;
  captureClient(view->Site(), shot);
  TRect b = box()->Bounds;
  TRect text;
  box()->GetTextAreaBounds(text);
  bool ink = false;
  // One pixel unlike the box's top right corner, within the first 80 columns of the text area, is
  // enough, and both loops then stop. The corner itself is checked against the background colour
  // below.
  for (Integer y = text.top; y < text.bottom && !ink; ++y)
    for (Integer x = text.left; x < text.left + 80 && !ink; ++x)
      if (pixelAt(shot, x, y) != pixelAt(shot, b.right - 3, b.top + 3)) ink = true;
  EXPECT_TRUE(ink) << "the hint text";
  TcxViewParams params;
  view->Styles()->GetVisualParams(vsGroupByBox, nullptr, nullptr, params);
  EXPECT_EQ(hexOf(pixelAt(shot, b.right - 3, b.top + 3)), rgb(params.Color)) << "the box's background";

  cidade->SetGroupIndex(0);
  nome->SetGroupIndex(1);
  relayout();
  repaint();
  captureClient(view->Site(), shot);
  savePng(shot, GetParam() == lfFlat ? "group_by_box_flat" : "group_by_box_standard");
  TRect down;
  TRect across;
  box()->GetConnectorBounds(0, 0, down);
  box()->GetConnectorBounds(0, 1, across);
  // Samples lie away from the corner the lines share, so each proves its own line; the third, two
  // pixels to the left, shows that the line has not spread.
  EXPECT_EQ(hexOf(pixelAt(shot, down.left, down.top + 1)), rgb(clBtnText)) << "the connector going down";
  EXPECT_EQ(hexOf(pixelAt(shot, across.right - 2, across.top)), rgb(clBtnText)) << "the connector going across";
  EXPECT_EQ(hexOf(pixelAt(shot, down.left - 2, down.top + 1)), rgb(params.Color)) << "beside the connector";
  // Each cell is a header cell: raised edges around the button face.
  for (Integer i = 0; i < 2; ++i) {
    TRect c = box()->GetItem(i)->Bounds;
    EXPECT_EQ(hexOf(pixelAt(shot, c.left, c.top + 5)), rgb(cl3DLight)) << "left edge of cell " << i;
    // Right bounds are exclusive, so the last painted column is right - 1.
    EXPECT_EQ(hexOf(pixelAt(shot, c.right - 1, c.top + 5)), rgb(cl3DDkShadow)) << "right edge of cell " << i;
    EXPECT_EQ(hexOf(pixelAt(shot, c.left + 2, c.top + 2)), rgb(clBtnFace)) << "face of cell " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, GridGroupByBoxPaintTest, ::testing::Values(lfStandard, lfFlat));

}  // namespace
