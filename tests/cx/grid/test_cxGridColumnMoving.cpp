// Moving columns of the tabular view by dragging their headers with the real mouse: within
// the header, into the group-by box (grouping) and back (ungrouping), out of the view, and
// what the drag shows on the way (arrows only at a new place, the cursor over no place).
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "HeaderDragTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridViewData.h"
#include "platform/gui/GuiTestSupport.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

// A column whose show-after-ungrouping rule a test sets.
class TRuledColumn : public TcxGridColumn {
  RTL_DECLARE_CLASS(TRuledColumn, TcxGridColumn)
public:
  using TcxGridColumn::TcxGridColumn;
  bool CanShowAfterUngrouping() override { return ShowAfterUngrouping; }
  bool ShowAfterUngrouping = true;
};
RTL_IMPLEMENT_CLASS(TRuledColumn)

class TMovingTableView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TMovingTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetItemClass() override { return TRuledColumn::StaticClass(); }
};
RTL_IMPLEMENT_CLASS(TMovingTableView)

struct PosChangedLog : TObject {
  void Changed(TcxGridTableView*, TcxCustomGridTableItem* AColumn) { Columns.push_back(AColumn->Caption()); }
  std::vector<std::string> Columns;
};

class GridColumnMovingTest : public ThreeColumnViewFixture<TMovingTableView> {
protected:
  void SetUp() override {
    ThreeColumnViewFixture<TMovingTableView>::SetUp();
    const char* cities[] = {"Rio", "SP", "Rio", "BH"};
    TcxCustomDataController* dc = view->DataController();
    dc->SetRecordCount(4);
    for (Integer i = 0; i < 4; ++i) {
      dc->SetValue(i, 0, std::string(cities[i]));
      dc->SetValue(i, 1, std::string("nome") + std::to_string(i));
      dc->SetValue(i, 2, std::to_string(i));
    }
    view->OnColumnPosChanged = TcxGridColumnEvent(&posChanged, &PosChangedLog::Changed);
    relayout();
  }
  TcxGridGroupByBoxViewInfo* box() { return dynamic_cast<TcxGridGroupByBoxViewInfo*>(viewInfo()->GroupByBoxViewInfo()); }
  std::string grouping() {
    std::string s;
    for (Integer i = 0; i < view->GroupedItemCount(); ++i) s += (s.empty() ? "" : " ") + view->GroupedItems(i)->Caption();
    return s;
  }
  // A point of the header just left of the right edge of the cell at AIndex (the place
  // after it), or in the middle of the empty header right of the cells for -1.
  TPoint afterHeaderCell(Integer AIndex) {
    TRect r = AIndex < 0 ? header()->Bounds : header()->GetItem(AIndex)->Bounds;
    if (AIndex < 0) return TPoint{r.right - 10, (r.top + r.bottom) / 2};
    return TPoint{r.right - 3, (r.top + r.bottom) / 2};
  }
  TPoint beforeHeaderCell(Integer AIndex) {
    TRect r = header()->GetItem(AIndex)->Bounds;
    return TPoint{r.left + 3, (r.top + r.bottom) / 2};
  }

  PosChangedLog posChanged;
};

struct HeaderMoveCase {
  const char* Column;
  Integer Target;  // the cell whose right part the header is dropped on; -1: past the last
  bool Before;     // dropped on the left part of that cell instead
  const char* Order;
};

TEST_F(GridColumnMovingTest, DraggingAHeaderWithinTheHeaderMovesTheColumn) {
  const HeaderMoveCase cases[] = {
      {"Cidade", 2, false, "Nome Valor Cidade"},  // to the end
      {"Cidade", 0, true, "Cidade Nome Valor"},   // back to the front
      {"Valor", 1, true, "Cidade Valor Nome"},    // before the middle one
      {"Cidade", -1, false, "Valor Nome Cidade"}, // past the last cell, on the empty header
  };
  for (const HeaderMoveCase& c : cases) {
    TcxGridColumn* column = std::string(c.Column) == "Cidade" ? cidade : std::string(c.Column) == "Nome" ? nome : valor;
    TPoint to = c.Target < 0 ? afterHeaderCell(-1) : c.Before ? beforeHeaderCell(c.Target) : afterHeaderCell(c.Target);
    bool arrows = false;
    drag(guitest::centreOf(headerCell(column)->Bounds), to, [&] {
      ASSERT_NE(moving(), nullptr) << "a drag of the header is running";
      EXPECT_EQ(moving()->DestinationKind(), columnMovingHeader);
      arrows = moving()->ArrowsShown();
      EXPECT_EQ(Screen->Cursor(), crArrow) << "a place to drop on";
    });
    EXPECT_TRUE(arrows) << c.Column << " shows the arrows at a new place";
    EXPECT_EQ(headerOrder(), c.Order) << c.Column << " to " << c.Target;
  }
  EXPECT_EQ(posChanged.Columns, (std::vector<std::string>{"Cidade", "Cidade", "Valor", "Cidade"}));
  EXPECT_EQ(grouping(), "") << "moving within the header groups nothing";
}

TEST_F(GridColumnMovingTest, TheDragShowsThePictureAndTheArrowsAndTakesThemAway) {
  TRect source = headerCell(cidade)->Bounds;
  TPoint from = guitest::centreOf(source);
  TPoint to = afterHeaderCell(2);
  HWND image = nullptr;
  HWND arrows[2] = {nullptr, nullptr};
  drag(from, to, [&] {
    ASSERT_NE(moving(), nullptr);
    // The site repaints under the drag (it hides the feedback while it paints): the picture
    // comes back after it.
    view->Site()->Invalidate();
    view->Site()->Update();
    pumpFor(30);
    image = moving()->ImageWindow();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(IsWindowVisible(image));
    // The picture is the header cell, held where it was taken: its top-left lies at the
    // pointer less the point of the cell that was pressed.
    RECT r;
    GetWindowRect(image, &r);
    TPoint pointer = view->Site()->ClientToScreen(to);
    EXPECT_EQ(r.right - r.left, source.right - source.left);
    EXPECT_EQ(r.bottom - r.top, source.bottom - source.top);
    EXPECT_EQ(r.left, pointer.x - (from.x - source.left));
    EXPECT_EQ(r.top, pointer.y - (from.y - source.top));
    TBitmap picture;
    captureWindow(image, picture);
    savePng(picture, "column_moving_picture");
    EXPECT_EQ(hexOf(pixelAt(picture, 0, 5)), hexOf(static_cast<uint32_t>(ColorToRGB(cl3DLight)))) << "the header's edge";
    EXPECT_EQ(hexOf(pixelAt(picture, 3, 3)), hexOf(static_cast<uint32_t>(ColorToRGB(clBtnFace)))) << "not pressed";
    // Two arrows, above and below the right edge of the last header cell, in green.
    TRect place = header()->GetItem(2)->Bounds;
    TPoint edge = view->Site()->ClientToScreen(TPoint{place.right, place.top});
    for (Integer i = 0; i < 2; ++i) {
      arrows[i] = moving()->ArrowWindow(i);
      ASSERT_NE(arrows[i], nullptr) << i;
      EXPECT_TRUE(IsWindowVisible(arrows[i])) << i;
      RECT a;
      GetWindowRect(arrows[i], &a);
      EXPECT_EQ(a.left, edge.x - 5) << i;
      EXPECT_EQ(a.right - a.left, 11) << i;
      EXPECT_EQ(a.bottom - a.top, 9) << i;
      EXPECT_EQ(i == 0 ? a.bottom : a.top, i == 0 ? edge.y : edge.y + (place.bottom - place.top)) << i;
      TBitmap arrow;
      captureWindow(arrows[i], arrow);
      EXPECT_EQ(hexOf(pixelAt(arrow, 5, i == 0 ? 3 : 5)), hexOf(static_cast<uint32_t>(ColorToRGB(clLime)))) << i;
    }
  });
  EXPECT_FALSE(IsWindow(image) && IsWindowVisible(image)) << "no picture left after the drop";
  for (HWND arrow : arrows) EXPECT_FALSE(IsWindow(arrow)) << "no arrow left after the drop";
  EXPECT_EQ(headerOrder(), "Nome Valor Cidade");
}

TEST_F(GridColumnMovingTest, DroppingAHeaderOnItsOwnPlaceShowsNoArrowsAndChangesNothing) {
  std::string before = headerOrder();
  // The place right after the column is its own place too.
  for (TPoint to : {beforeHeaderCell(1), afterHeaderCell(1), beforeHeaderCell(2)}) {
    bool arrows = true;
    drag(guitest::centreOf(headerCell(nome)->Bounds), to, [&] {
      ASSERT_NE(moving(), nullptr);
      arrows = moving()->ArrowsShown();
    });
    EXPECT_FALSE(arrows);
    EXPECT_EQ(headerOrder(), before);
  }
  EXPECT_TRUE(posChanged.Columns.empty());
}

TEST_F(GridColumnMovingTest, DraggingHeadersIntoTheGroupByBoxGroupsAndBackUngroups) {
  // Into the empty box: grouped by Cidade, its header goes (hiding on grouping is on).
  drag(guitest::centreOf(headerCell(cidade)->Bounds), TPoint{box()->Bounds.left + 40, box()->Bounds.top + 10}, [&] {
    ASSERT_NE(moving(), nullptr);
    EXPECT_EQ(moving()->DestinationKind(), columnMovingGroupByBox);
    EXPECT_EQ(moving()->DestinationIndex(), 0);
    EXPECT_TRUE(moving()->ArrowsShown());
  });
  EXPECT_EQ(grouping(), "Cidade");
  EXPECT_FALSE(cidade->Visible());
  EXPECT_EQ(headerOrder(), "Nome Valor");
  ASSERT_GT(viewInfo()->GetRowsViewInfo()->Count(), 0);
  EXPECT_NE(dynamic_cast<TcxGridGroupRowViewInfo*>(viewInfo()->GetRowsViewInfo()->Row(0)), nullptr) << "group rows";
  // A second column after it: two grouping levels.
  TRect first = box()->GetItem(0)->Bounds;
  drag(guitest::centreOf(headerCell(valor)->Bounds), TPoint{first.right + 20, first.top + 4});
  EXPECT_EQ(grouping(), "Cidade Valor");
  // Valor before Cidade inside the box.
  drag(guitest::centreOf(box()->GetItem(1)->Bounds), TPoint{box()->GetItem(0)->Bounds.left + 3, box()->GetItem(0)->Bounds.top + 4});
  EXPECT_EQ(grouping(), "Valor Cidade");
  // Cidade out of the box onto the header's front: ungrouped and shown there.
  drag(guitest::centreOf(box()->GetItem(1)->Bounds), beforeHeaderCell(0));
  EXPECT_EQ(grouping(), "Valor");
  EXPECT_TRUE(cidade->Visible());
  EXPECT_EQ(headerOrder(), "Cidade Nome");
  // Valor out of the box onto the rows (no place): ungrouped, and shown again because it
  // was shown before it was grouped.
  TRect rows = viewInfo()->GetRowsViewInfo()->Bounds();
  drag(guitest::centreOf(box()->GetItem(0)->Bounds), TPoint{rows.left + 60, rows.bottom - 20}, [&] {
    ASSERT_NE(moving(), nullptr);
    EXPECT_EQ(moving()->DestinationKind(), columnMovingNone);
    EXPECT_FALSE(moving()->ArrowsShown());
    EXPECT_TRUE(moving()->CanRemove());
  });
  EXPECT_EQ(grouping(), "");
  EXPECT_TRUE(valor->Visible());
  EXPECT_EQ(view->ViewData()->RecordCount(), 4) << "data rows only";
}

// A grouped column dragged out of the box onto no place is shown again only when it was
// shown before grouping and its show-after-ungrouping rule allows it.
TEST_F(GridColumnMovingTest, UngroupingAsksTheColumnWhetherItMayShowAgain) {
  struct Case {
    const char* name;
    bool rule;
    bool shown;
  } cases[] = {{"the rule allows it", true, true}, {"the rule refuses it", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* column = dynamic_cast<TRuledColumn*>(valor);
    ASSERT_NE(column, nullptr);
    column->ShowAfterUngrouping = c.rule;
    drag(guitest::centreOf(headerCell(valor)->Bounds), TPoint{box()->Bounds.left + 40, box()->Bounds.top + 10});
    ASSERT_EQ(grouping(), "Valor");
    ASSERT_FALSE(valor->Visible()) << "hidden on grouping";
    TRect rows = viewInfo()->GetRowsViewInfo()->Bounds();
    drag(guitest::centreOf(box()->GetItem(0)->Bounds), TPoint{rows.left + 60, rows.bottom - 20});
    EXPECT_EQ(grouping(), "");
    EXPECT_EQ(valor->Visible(), c.shown);
    valor->SetVisible(true);
    relayout();
  }
}

TEST_F(GridColumnMovingTest, AHeaderDroppedAwayIsHiddenOnlyWhenHidingIsAllowed) {
  TRect rows = viewInfo()->GetRowsViewInfo()->Bounds();
  TPoint away{rows.left + 60, rows.bottom - 20};
  ASSERT_FALSE(view->OptionsCustomize()->ColumnHiding());
  drag(guitest::centreOf(headerCell(nome)->Bounds), away, [&] {
    ASSERT_NE(moving(), nullptr);
    EXPECT_FALSE(moving()->CanRemove());
  });
  EXPECT_TRUE(nome->Visible()) << "hiding is off";
  EXPECT_EQ(headerOrder(), "Cidade Nome Valor");
  view->OptionsCustomize()->SetColumnHiding(true);
  relayout();
  drag(guitest::centreOf(headerCell(nome)->Bounds), away);
  EXPECT_FALSE(nome->Visible());
  EXPECT_EQ(headerOrder(), "Cidade Valor");
  // The last visible column stays whatever the options.
  drag(guitest::centreOf(headerCell(valor)->Bounds), away);
  ASSERT_EQ(headerOrder(), "Cidade");
  drag(guitest::centreOf(headerCell(cidade)->Bounds), away, [&] {
    ASSERT_NE(moving(), nullptr);
    EXPECT_FALSE(moving()->CanRemove()) << "the only visible column";
  });
  EXPECT_TRUE(cidade->Visible());
}

TEST_F(GridColumnMovingTest, EscapeCancelsADragAndAColumnThatCannotMoveStartsNone) {
  pressAndDrag(view->Site(), guitest::centreOf(headerCell(cidade)->Bounds), afterHeaderCell(2));
  pumpFor(30);
  ASSERT_NE(moving(), nullptr);
  pressKey(VK_ESCAPE);
  pumpFor(30);
  EXPECT_EQ(moving(), nullptr);
  releaseMouse();
  relayout();
  EXPECT_EQ(headerOrder(), "Cidade Nome Valor") << "nothing moved";
  EXPECT_EQ(static_cast<TcxGridTableController*>(view->Controller())->MovingColumn(), nullptr);

  cidade->Options()->SetMoving(false);
  relayout();
  waitPastDoubleClickTime();
  pressAndDrag(view->Site(), guitest::centreOf(headerCell(cidade)->Bounds), afterHeaderCell(2));
  pumpFor(30);
  EXPECT_EQ(view->Site()->DragAndDropState(), ddsNone) << "no drag for a column that cannot move";
  releaseMouse();
  relayout();
  EXPECT_EQ(headerOrder(), "Cidade Nome Valor");
}

}  // namespace
