// The view framework: shared hit-test instances and their codes at points worked out by
// hand, cell layout and borders, cell painting with custom draw, the view painter's
// background, the view-info cache, and styles resolving through view, level and grid.
#include <string>
#include <vector>

#include "../foundation/CxTestHelpers.h"
#include "GridTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"

using namespace gridtest;
using namespace guitest;

namespace {

// Fixture for the tests that need a live view: a form with a 300 by 200 grid, one level and one
// test view, built afresh for each test. The tests then go straight to the view's controller, view
// info, painter and styles. Points such as (10,20) are relative to the view's site, not to the
// grid, so a test that asks the grid has to add the site's left and top first.
class GridViewTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    form = own(TForm::CreateNew(nullptr));
    form->SetBounds(100, 100, 400, 300);
    grid = New<TcxGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 300, 200);
    // The level comes back through the last argument. Tests that add a second view leave that
    // argument out because they need only the view.
    view = addViewOnLevel(grid, form, &level);
    form->Show();
    // Lays the grid out once more after the form is shown, because the tests read cell bounds and
    // site positions without triggering a layout themselves.
    grid->LayoutChanged();
  }
  TForm* form = nullptr;
  TcxGrid* grid = nullptr;
  TcxGridLevel* level = nullptr;
  TTestView* view = nullptr;
};

// ---------------------------------------------------------------------------------------
// Hit tests.

TEST(GridHitTests, OneSharedInstancePerExactClassOverwrittenByEachQuery) {
  TcxCustomGridHitTest* first = TcxCustomGridHitTest::Instance(TcxGridNoneHitTest::StaticClass(), TPoint{1, 2});
  TcxCustomGridHitTest* second = TcxCustomGridHitTest::Instance(TcxGridNoneHitTest::StaticClass(), TPoint{7, 9});
  // Both queries return one object, so by now first->Pos also reads (7,9). A caller has to use a
  // hit test before the next query for the same class, or copy what it needs.
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->Pos.x, 7);
  EXPECT_EQ(second->Pos.y, 9);

  TGridHitTests* registry = GridHitTests();
  // The descendant is fetched before the record class, so a lookup that also accepted descendants
  // would have this instance to return by mistake.
  TcxCustomGridHitTest* preview = registry->GetInstance(TcxGridExpandButtonHitTest::StaticClass());
  // FindInstance is only compared with the descendant, not with null, so the check holds whether
  // or not a record instance already exists in the shared registry.
  EXPECT_EQ(registry->FindInstance(TcxGridRecordHitTest::StaticClass()) == preview, false);
  TcxCustomGridHitTest* record = registry->GetInstance(TcxGridRecordHitTest::StaticClass());
  EXPECT_NE(record, preview) << "a descendant's instance does not answer for its ancestor";
  EXPECT_EQ(record->ClassType(), TcxGridRecordHitTest::StaticClass());
}

TEST(GridHitTests, EachClassAnswersItsCode) {
  struct Case {
    TClass Class;
    Integer Code;
  };
  // Codes do not identify a class: both custom base classes answer -1, and the grid's and the
  // view's none hit tests both answer 0. Code that must tell the last two apart has to compare the
  // class as well.
  const std::vector<Case> cases = {
      {TcxCustomGridHitTest::StaticClass(), -1},        {TcxGridNoneHitTest::StaticClass(), 0},
      {TcxCustomGridViewHitTest::StaticClass(), -1},    {TcxGridViewNoneHitTest::StaticClass(), 0},
      {TcxGridDetailsSiteTabHitTest::StaticClass(), 50}, {TcxGridRecordHitTest::StaticClass(), 101},
      {TcxGridRecordCellHitTest::StaticClass(), 102},   {TcxGridExpandButtonHitTest::StaticClass(), 103},
      {TcxGridNavigatorHitTest::StaticClass(), 104},
  };
  for (const Case& c : cases) {
    // GetInstance takes no point, so only answers that belong to the class are checked here. The
    // class name added to each expectation shows which row failed.
    TcxCustomGridHitTest* hitTest = GridHitTests()->GetInstance(c.Class);
    EXPECT_EQ(hitTest->HitTestCode(), c.Code) << c.Class->ClassName();
    EXPECT_EQ(hitTest->Cursor(), crDefault) << c.Class->ClassName();
    EXPECT_EQ(hitTest->DragAndDropObjectClass(), nullptr) << c.Class->ClassName();
  }
  EXPECT_TRUE(static_cast<TcxGridRecordHitTest*>(GridHitTests()->GetInstance(TcxGridRecordHitTest::StaticClass()))
                  ->AllowsSelection());
  // The cast is again to the record class although the object is an expand button. The same call
  // through the same static type now gives false, which shows that the descendant's override
  // decides.
  EXPECT_FALSE(
      static_cast<TcxGridRecordHitTest*>(GridHitTests()->GetInstance(TcxGridExpandButtonHitTest::StaticClass()))
          ->AllowsSelection());
}

// The test view's cell covers (10,20)-(60,36): right and bottom edges are outside.
TEST_F(GridViewTest, PointsResolveToTheCellOrToTheViewsNoneHitTest) {
  struct Case {
    TPoint P;
    Integer Code;
    bool OnCell;
  };
  // The rows probe the edges: (10,20) is the first pixel inside and (59,35) the last. With x 60 =
  // 10 + 50 or y 36 = 20 + 16 the point is already outside, and (9,20) misses by one pixel on the
  // left.
  const std::vector<Case> cases = {
      {{10, 20}, 101, true},  {{59, 35}, 101, true},  {{35, 28}, 101, true},  {{60, 28}, 0, false},
      {{35, 36}, 0, false},   {{9, 20}, 0, false},    {{200, 150}, 0, false},
  };
  for (const Case& c : cases) {
    // The result is a shared object, so all checks on it are made before the next round asks
    // again.
    TcxCustomGridHitTest* hitTest = view->ViewInfo()->GetHitTest(c.P);
    const std::string where = std::to_string(c.P.x) + "," + std::to_string(c.P.y);
    EXPECT_EQ(hitTest->HitTestCode(), c.Code) << where;
    // Comparing two truth values covers both directions: a hit must name the cell, and a miss must
    // not keep the cell from an earlier query.
    EXPECT_EQ(hitTest->ViewInfo == view->TestViewInfo()->Cell, c.OnCell) << where;
    // A miss must also be a view hit test that knows its view. The assertion stops the test before
    // a null pointer is used.
    auto* viewHitTest = dynamic_cast<TcxCustomGridViewHitTest*>(hitTest);
    ASSERT_NE(viewHitTest, nullptr) << where;
    EXPECT_EQ(viewHitTest->GridView, view) << where;
  }
  // The grid passes a point of the view's area on to the view, moved into its site.
  const TRect site = view->Site()->BoundsRect();
  // Offset (35,28) is one of the points in the table above, so the grid has to arrive at the same
  // code and the same cell as the view did.
  TcxCustomGridHitTest* gridHitTest = grid->ViewInfo()->GetHitTest(site.left + 35, site.top + 28);
  EXPECT_EQ(gridHitTest->HitTestCode(), 101);
  EXPECT_EQ(gridHitTest->ViewInfo, view->TestViewInfo()->Cell);
  // Outside every site the grid answers itself.
  gridHitTest = grid->ViewInfo()->GetHitTest(site.right + 5, site.top + 5);
  // The class is checked as well as the code, because code 0 could equally come from the view's
  // own none hit test.
  EXPECT_EQ(gridHitTest->ClassType(), TcxGridNoneHitTest::StaticClass());
  EXPECT_EQ(gridHitTest->HitTestCode(), 0);
}

TEST_F(GridViewTest, AHitTestOfAnotherViewGivesTheDefaultCursorAndNoDrag) {
  TTestView* other = addViewOnLevel(grid, form);
  TcxCustomGridHitTest* foreign = other->ViewInfo()->GetHitTest(TPoint{30, 28});
  // This check has to come before the next query. Hit tests are shared per class, so asking the
  // first view at the same point can refill the object that foreign points to, including its
  // GridView.
  EXPECT_FALSE(view->Controller()->CanHandleHitTest(foreign));
  EXPECT_TRUE(view->Controller()->CanHandleHitTest(view->ViewInfo()->GetHitTest(TPoint{30, 28})));
  EXPECT_FALSE(view->Controller()->StartDragAndDrop(TPoint{30, 28}));
  EXPECT_EQ(view->Controller()->GetCursor(30, 28), crDefault);
}

// ---------------------------------------------------------------------------------------
// Cells.

TEST_F(GridViewTest, CalculateAsksTheCellForTheSizesItWasNotGiven) {
  TTestCell* cell = view->TestViewInfo()->Cell;
  // Dropping the params forces the next Calculate to redo the params step. The counters are
  // cleared after that, so only requests made from the first Calculate on are counted.
  cell->InvalidateParams();
  cell->WidthAsked = cell->HeightAsked = 0;
  cell->Calculate(10, 20, 50, 16);
  // The params step sets the width once; given sizes are not asked for.
  EXPECT_EQ(cell->HeightAsked, 0);
  // The count so far is saved because the params step asks for the width on its own account. The
  // second Calculate is measured against it.
  const Integer widthAfterParams = cell->WidthAsked;
  // A size of -1 means not given, so the cell is asked for each once. Its answers are 50 and 16,
  // which gives right = 10 + 50 = 60 and bottom = 20 + 16 = 36.
  cell->Calculate(10, 20, -1, -1);
  EXPECT_EQ(cell->HeightAsked, 1);
  EXPECT_EQ(cell->WidthAsked, widthAfterParams + 1);
  EXPECT_EQ(cell->Bounds.right, 60);
  EXPECT_EQ(cell->Bounds.bottom, 36);
}

TEST_F(GridViewTest, VerticalBordersCoverTheCornersAndTheTextSitsTwoPixelsInside) {
  TTestCell* cell = view->TestViewInfo()->Cell;
  cell->CellBorders = TcxGridBorders{bLeft, bTop};
  cell->Recalculate();
  // Bounds (10,20)-(60,36); left border 2 wide, top border 1 high.
  TRect content = cell->GetContentBounds();
  // The content starts after the borders: 10 + 2 = 12 across and 20 + 1 = 21 down.
  EXPECT_EQ(content.left, 12);
  EXPECT_EQ(content.top, 21);
  TRect left, top;
  cell->GetBorderBounds(bLeft, left);
  cell->GetBorderBounds(bTop, top);
  // The two strips share the corner without overlap. The left one takes x 10 to 12 over the full
  // height 20 to 36, and the top one begins at x 12, so no corner pixel belongs to both or to
  // neither.
  EXPECT_EQ(left.left, 10);
  EXPECT_EQ(left.right, 12);
  EXPECT_EQ(left.top, 20) << "the left strip reaches up over the top border";
  EXPECT_EQ(left.bottom, 36);
  EXPECT_EQ(top.left, 12) << "the top strip starts after the left border";
  EXPECT_EQ(top.top, 20);
  EXPECT_EQ(top.bottom, 21);
  TRect text;
  cell->GetTextAreaBounds(text);
  // The text area is measured from the content, not from the cell bounds: 12 + 2 = 14 and 21 + 2 =
  // 23.
  EXPECT_EQ(text.left, 14);
  EXPECT_EQ(text.top, 23);
  cell->CellBorders = TcxGridBorders();
  cell->Recalculate();
}

TEST_F(GridViewTest, ACustomDrawThatOnlyChangesTheBrushPaintsTheDefaultBackgroundInThatColour) {
  TTestCell* cell = view->TestViewInfo()->Cell;
  TBitmap bmp;
  // The bitmap is 80 by 50, large enough for the cell at (10,20)-(60,36), so the cell can be
  // painted off screen at its own coordinates.
  makeFilled(bmp, 80, 50, clWhite);
  TcxCanvas canvas(bmp.Canvas());
  cell->CustomDrawColor = clRed;
  cell->Paint(&canvas);
  cell->CustomDrawColor = clNone;
  EXPECT_TRUE(PixelIs(bmp, 12, 22, rgbOfColor(clRed))) << "background in the handler's colour";
  // The handler's colour may last for one paint only. If it stayed in Params, the next paint
  // without a handler would still be red.
  EXPECT_EQ(cell->Params.Color, clWhite) << "the cell's own params are restored after the paint";
  // Painting again without the handler gives the cell's own colour.
  cell->Paint(&canvas);
  EXPECT_TRUE(PixelIs(bmp, 12, 22, rgbOfColor(clWhite)));
  // The scanned area lies wholly inside the cell and the background is white again, so a pixel of
  // another colour there comes from the text.
  EXPECT_GT(countNot(bmp, TRect{14, 22, 58, 34}, rgbOfColor(clWhite)), 0) << "the text is drawn";
}

// The clip would hide whatever the painter drew, so the pixels alone cannot tell whether it
// drew: the custom draw, reached on every real paint, counts the paints.
TEST_F(GridViewTest, ACellOutsideTheClippingAreaPaintsNothing) {
  TTestCell* cell = view->TestViewInfo()->Cell;
  TBitmap bmp;
  // Lime is neither the cell's white nor the handler's red, so a stray paint of either kind would
  // show up in the count below.
  makeFilled(bmp, 80, 50, clLime);
  TcxCanvas canvas(bmp.Canvas());
  cell->CustomDrawColor = clRed;
  canvas.IntersectClip(TRect{0, 0, 5, 5});
  cell->Paint(&canvas);
  EXPECT_EQ(cell->CustomDraws, 0) << "a cell outside the clip is not painted at all";
  // The clip has to be replaced with roSet, since intersecting could only make it smaller. With
  // the wide clip the same cell must paint, which proves that the zero count above was due to the
  // clip and not to an idle counter.
  canvas.SetClipRegion(new TcxRegion(TRect{0, 0, 80, 50}), roSet);
  EXPECT_EQ(countNot(bmp, TRect{0, 0, 80, 50}, rgbOfColor(clLime)), 0);
  cell->Paint(&canvas);
  cell->CustomDrawColor = clNone;
  EXPECT_EQ(cell->CustomDraws, 1) << "inside the clip the cell is painted, through its custom draw";
  EXPECT_TRUE(PixelIs(bmp, 12, 22, rgbOfColor(clRed)));
}

TEST_F(GridViewTest, ACalculateFromInsideTheCalculationDoesNothing) {
  TTestViewInfo* info = view->TestViewInfo();
  // The fixture has already laid the view out, so the test counts from the current value and not
  // from zero.
  const Integer before = info->Calculations;
  info->CalculateAgainInside = true;
  info->Recalculate();
  info->CalculateAgainInside = false;
  // The nested call must neither recurse nor be counted, so exactly one calculation is added.
  EXPECT_EQ(info->Calculations, before + 1);
  // The calculating flag has to be cleared at the end, otherwise later calculations would be taken
  // for nested ones and ignored.
  EXPECT_FALSE(info->IsCalculating());
}

// ---------------------------------------------------------------------------------------
// Painting the view.

TEST_F(GridViewTest, TheBackgroundFillsOnlyWhatTheCellsLeftAndFollowsTheBackgroundStyle) {
  // Lets waiting paint messages run, so the capture shows a painted site.
  pumpFor(30);
  TBitmap shot;
  captureClient(view->Site(), shot);
  EXPECT_TRUE(PixelIs(shot, 150, 150, rgbOfColor(clWindow))) << "the default background is the window colour";
  EXPECT_TRUE(PixelIs(shot, 12, 22, rgbOfColor(clWhite))) << "the cell keeps its own colour";

  auto* repository = New<TcxStyleRepository>(form);
  auto* style = static_cast<TcxStyle*>(repository->CreateItem(TcxStyle::StaticClass()));
  style->SetColor(clYellow);
  view->Styles()->SetBackground(style);
  EXPECT_EQ(view->ViewInfo()->GetBackgroundColor(), clYellow);
  // The repaint arrives through the message loop, so the site is captured again on each round
  // until the pixel turns yellow. The expectation afterwards repeats the test because the wait can
  // also end without success, and shot then holds the last capture.
  pumpUntil([&] {
    captureClient(view->Site(), shot);
    return static_cast<bool>(PixelIs(shot, 150, 150, rgbOfColor(clYellow)));
  });
  EXPECT_TRUE(PixelIs(shot, 150, 150, rgbOfColor(clYellow))) << "the style change repaints the view";
  EXPECT_TRUE(PixelIs(shot, 12, 22, rgbOfColor(clWhite))) << "cells are never painted over";
}

TEST_F(GridViewTest, AnUnfocusedViewDrawsAnInvertedFocusFrameThatASecondPaintRemoves) {
  // The focus goes to another control of the form, so the grid's view is unfocused.
  auto* edit = New<TEdit>(form);
  edit->SetParent(form);
  // The edit starts at x 310, to the right of the 300 wide grid, so it does not cover the area
  // that is captured.
  edit->SetBounds(310, 10, 60, 20);
  edit->SetFocus();
  pumpUntil([&] { return edit->Focused(); });
  ASSERT_FALSE(view->IsControlFocused());
  pumpFor(20);
  TBitmap a, b;
  captureClient(view->Site(), a);
  // The frame lies on plain background, away from the cell at (10,20)-(60,36). The right and
  // bottom edges are exclusive, so the last corner pixel is (119,89).
  view->Painter()->DrawFocusRect(TRect{80, 60, 120, 90}, false);
  captureClient(view->Site(), b);
  // If two sides of the frame both inverted the corner, it would end up unchanged after one paint
  // and this check would fail.
  EXPECT_NE(pixelOf(a, 80, 60), pixelOf(b, 80, 60)) << "top-left corner inverted";
  EXPECT_EQ(pixelOf(a, 100, 75), pixelOf(b, 100, 75)) << "the inside untouched";
  view->Painter()->DrawFocusRect(TRect{80, 60, 120, 90}, false);
  TBitmap c;
  captureClient(view->Site(), c);
  // The counted area is two pixels larger than the frame on every side. It compares how many
  // pixels differ from the background before and after, so a remnant on or just outside the frame
  // is noticed.
  EXPECT_EQ(countNot(c, TRect{78, 58, 122, 92}, pixelOf(a, 100, 75)), countNot(a, TRect{78, 58, 122, 92}, pixelOf(a, 100, 75)))
      << "painting it twice restores the pixels";
  EXPECT_EQ(pixelOf(a, 80, 60), pixelOf(c, 80, 60));
  EXPECT_EQ(pixelOf(a, 119, 89), pixelOf(c, 119, 89)) << "corners are inverted once, so they come back";
}

// ---------------------------------------------------------------------------------------
// Cache, options, styles.

class TCountingItem : public TcxCustomGridViewInfoCacheItem {
public:
  using TcxCustomGridViewInfoCacheItem::TcxCustomGridViewInfoCacheItem;
  ~TCountingItem() override { ++Freed; }
  // Only counts the call: the argument is ignored and the inherited method is not run.
  void UnassignValues(bool) override { ++Unassigned; }
  static inline Integer Freed = 0;
  static inline Integer Unassigned = 0;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// Makes the cache create counting items: GetOrCreateItem builds an object of the class that
// GetItemClass returns.
class TCountingCache : public TcxCustomGridViewInfoCache {
public:
  using TcxCustomGridViewInfoCache::TcxCustomGridViewInfoCache;
  TClass GetItemClass() override { return TCountingItem::StaticClass(); }
};

// Defined outside the class because sizeof and the constructor helper need the complete type. The
// static descriptor is built on the first call and keeps one address, which serves as the class's
// identity.
TClass TCountingItem::StaticClass() {
  static TClassDesc desc("TCountingItem", TcxCustomGridViewInfoCacheItem::StaticClass(),
                         rtl_detail::ConstructorOf<TCountingItem>(), sizeof(TCountingItem));
  return &desc;
}

TEST_F(GridViewTest, TheCacheCreatesItemsOnDemandAndSetCountFreesThem) {
  TCountingCache cache(view);
  TCountingItem::Freed = TCountingItem::Unassigned = 0;
  // GetItem only looks and never creates, so a slot that was not requested before gives null.
  EXPECT_EQ(cache.GetItem(3), nullptr);
  TcxCustomGridViewInfoCacheItem* item = cache.GetOrCreateItem(3);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Index(), 3);
  EXPECT_EQ(item->Owner(), &cache);
  EXPECT_EQ(cache.GetOrCreateItem(3), item);
  cache.GetOrCreateItem(0);
  cache.UnassignValues(true);
  // Items exist at 0 and 3 only; the empty slots 1 and 2 are skipped, hence two calls and not
  // four.
  EXPECT_EQ(TCountingItem::Unassigned, 2) << "only existing items are told";
  // SetCount is a reset and not a resize: 0 and 3 would both fit into a count of 5, yet both items
  // are freed and all five slots start empty.
  cache.SetCount(5);
  EXPECT_EQ(TCountingItem::Freed, 2);
  EXPECT_EQ(cache.Count(), 5);
  for (Integer i = 0; i < 5; ++i) EXPECT_EQ(cache.GetItem(i), nullptr);
}

TEST_F(GridViewTest, OptionsAcceptOptionsAndRefuseOtherSources) {
  TFont font;
  // A font is no view options object, so Assign must raise an exception instead of silently
  // copying nothing.
  EXPECT_THROW(view->OptionsView()->Assign(&font), Exception);
  view->OptionsView()->SetScrollBars(ssNone);
  EXPECT_EQ(view->Site()->ScrollBars(), ssNone) << "the site keeps the setting";
  TTestView* other = addViewOnLevel(grid, form);
  other->OptionsView()->Assign(view->OptionsView());
  EXPECT_EQ(other->OptionsView()->ScrollBars(), ssNone);
}

TEST_F(GridViewTest, BackgroundBitmapsFallBackToTheBackgroundStylesBitmap) {
  TcxCustomGridBackgroundBitmaps* bitmaps = view->BackgroundBitmaps();
  EXPECT_NE(bitmaps->Background(), nullptr) << "reading Background makes an empty bitmap";
  EXPECT_TRUE(bitmaps->Background()->Empty());
  // The empty bitmap created by the read above must not count as an own picture, or it would hide
  // the style's picture later.
  EXPECT_EQ(bitmaps->GetBitmap(bbBackground), nullptr) << "no own picture and no style picture";
  auto* repository = New<TcxStyleRepository>(form);
  auto* style = static_cast<TcxStyle*>(repository->CreateItem(TcxStyle::StaticClass()));
  TBitmap picture;
  // The pictures differ in width, 4 for the style's and 6 for the view's own, so the width alone
  // tells which one GetBitmap chose.
  makeFilled(picture, 4, 4, clRed);
  style->SetBitmap(&picture);
  view->Styles()->SetBackground(style);
  ASSERT_NE(bitmaps->GetBitmap(bbBackground), nullptr);
  EXPECT_EQ(bitmaps->GetBitmap(bbBackground)->Width(), 4) << "the style's picture";
  TBitmap own;
  makeFilled(own, 6, 6, clBlue);
  // Read only now, after the style was attached, so a layout caused by the style cannot be
  // mistaken for the one the new picture must cause.
  const Integer before = view->TestViewInfo()->Calculations;
  bitmaps->SetBackground(&own);
  EXPECT_EQ(bitmaps->GetBitmap(bbBackground)->Width(), 6) << "an own picture wins";
  EXPECT_GT(view->TestViewInfo()->Calculations, before) << "a new picture re-lays the view out";
}

TEST_F(GridViewTest, StylesResolveThroughViewLevelAndGrid) {
  // The view: the grid's font, the painter's content colour.
  TcxViewParams params;
  view->Styles()->GetVisualParams(vsBackground, nullptr, nullptr, params);
  // Compares pointers: the params refer to the grid's own font object, not to an equal copy.
  EXPECT_EQ(params.Font, grid->Font()) << "the view's default font is the grid's";
  EXPECT_EQ(params.Color, clWindow);

  // The level: tab colours from the painter, the grid's font; a tab style and then the
  // style the event gives win in that order.
  TcxViewParams tab;
  level->Styles()->GetTabParams(level, tab);
  EXPECT_EQ(tab.Color, clBtnFace);
  EXPECT_EQ(tab.TextColor, clBtnText);
  EXPECT_EQ(tab.Font, grid->Font());
  TcxViewParams tabs;
  level->Styles()->GetVisualParams(lsTabsBackground, nullptr, nullptr, tabs);
  EXPECT_EQ(tabs.Color, clBtnFace);

  auto* repository = New<TcxStyleRepository>(form);
  auto* tabStyle = static_cast<TcxStyle*>(repository->CreateItem(TcxStyle::StaticClass()));
  tabStyle->SetColor(clAqua);
  level->Styles()->SetTab(tabStyle);
  level->Styles()->GetTabParams(level, tab);
  EXPECT_EQ(tab.Color, clAqua);
  EXPECT_EQ(tab.TextColor, clBtnText) << "values the style does not set come from the defaults";

  // The event is bound to this local object and its method, so chooser has to stay alive for as
  // long as GetTabParams can call the event.
  struct Chooser : TObject {
    TcxStyle* Style = nullptr;
    void Get(TcxGridLevel*, TcxGridLevel*, TcxStyle*& AStyle) { AStyle = Style; }
  } chooser;
  chooser.Style = static_cast<TcxStyle*>(repository->CreateItem(TcxStyle::StaticClass()));
  chooser.Style->SetColor(clFuchsia);
  level->Styles()->OnGetTabStyle = TcxGridLevelGetTabStyleEvent(&chooser, &Chooser::Get);
  level->Styles()->GetTabParams(level, tab);
  // The aqua tab style is still set at this point, so fuchsia shows that the event's style takes
  // precedence over it.
  EXPECT_EQ(tab.Color, clFuchsia);

  // The grid's root level styles are the grid's published RootLevelStyles.
  EXPECT_EQ(grid->RootLevelStyles(), grid->RootLevel()->Styles());
}

TEST_F(GridViewTest, AGridFontChangeReachesTheViewStylesThatUseIt) {
  const Integer before = view->TestViewInfo()->Calculations;
  // Adding to the current size guarantees a real change whatever the default font size is.
  grid->Font()->SetSize(grid->Font()->Size() + 4);
  // The wait ends as soon as the count rises, so the test accepts a layout made at once as well as
  // one that comes through the message loop.
  pumpUntil([&] { return view->TestViewInfo()->Calculations > before; });
  EXPECT_GT(view->TestViewInfo()->Calculations, before) << "the styles listen to the grid's font";
}

}  // namespace
