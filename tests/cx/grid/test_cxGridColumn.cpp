// The tabular view's column: what the view's and the column's options let the user do,
// the widths the automatic distribution must leave alone, the hidden flag and the preview
// column, header and footer styles, the header glyph, the header click, copying a column
// and its stored-property names.
#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxDataStorage.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "platform/gui/GuiTestSupport.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

// Fixture for the column tests. The base fixture supplies the view, grid, form and layout log.
// Most tests build their columns with addColumn, change one option or property, and read the
// result back through the column's own getters. Columns are created in call order, and that order
// is also their left-to-right order, which the edge and forced-width tests depend on.
class GridColumnTest : public TableViewFixture<TcxGridTableView> {
protected:
  TcxGridColumn* addColumn(const std::string& AName) {
    // CreateItem is declared for items in general, so the cast also checks that this view hands
    // out columns.
    auto* column = dynamic_cast<TcxGridColumn*>(view->CreateItem());
    EXPECT_NE(column, nullptr) << "the table view's items are columns";
    column->SetName(AName);
    column->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
    // Text editing: sorting, grouping and filtering are the editor's to allow.
    column->SetPropertiesClass(TcxTextEditProperties::StaticClass());
    return column;
  }
  // Searches the view's current filterable list by pointer on each call, so a test can ask before
  // and after a change and see whether the list was rebuilt.
  bool isFilterable(TcxCustomGridTableItem* AItem) {
    for (Integer i = 0; i < view->FilterableItemCount(); ++i)
      if (view->FilterableItems(i) == AItem) return true;
    return false;
  }
};

// Pins the defaults that later tests start from: sizing allowed, not hidden, and a minimum width
// of 20, which is the value a too small width is raised to.
TEST_F(GridColumnTest, TheTableViewsItemsAreColumns) {
  EXPECT_EQ(view->GetItemClass(), TcxGridColumn::StaticClass());
  TcxGridColumn* column = addColumn("Nome");
  EXPECT_EQ(column->Options()->ClassType(), TcxGridColumnOptions::StaticClass());
  EXPECT_EQ(column->Styles()->ClassType(), TcxGridColumnStyles::StaticClass());
  EXPECT_EQ(column->HeaderGlyphAlignmentHorz(), taLeftJustify);
  EXPECT_EQ(column->HeaderGlyphAlignmentVert(), vaCenter);
  EXPECT_TRUE(column->Options()->HorzSizing());
  EXPECT_FALSE(column->Hidden());
  EXPECT_EQ(column->MinWidth(), 20);
}

// What one column may do under the view's and its own options. The view's options apply
// to every column at once; a column's own option can only take a permission away.
TEST_F(GridColumnTest, CustomizationRulesFollowTheViewAndTheColumnOptions) {
  // One row is a change to make and the seven answers expected after it. The two filter answers
  // are separate because CanFilter takes a flag: filterVisually is the answer for true, filter the
  // answer for false.
  struct Case {
    const char* name;
    std::function<void(TcxGridTableView*, TcxGridColumn*)> setUp;
    bool horzSize, sort, group, move, filterVisually, filter, widthFixed;
  };
  // Two pairs of rows show that view and column options are not interchangeable. Filtering off in
  // the view refuses only CanFilter(true), while filtering off in the column refuses both calls.
  // Sizing off in the view leaves IsWidthFixed false, while sizing off in the column makes it
  // true.
  const std::vector<Case> cases = {
      {"defaults", [](TcxGridTableView*, TcxGridColumn*) {}, true, true, true, true, true, true, false},
      {"view: no column sizing",
       [](TcxGridTableView* v, TcxGridColumn*) { v->OptionsCustomize()->SetColumnHorzSizing(false); }, false, true,
       true, true, true, true, false},
      {"column: no sizing", [](TcxGridTableView*, TcxGridColumn* c) { c->Options()->SetHorzSizing(false); }, false,
       true, true, true, true, true, true},
      {"view: no sizing, column: sizing",
       [](TcxGridTableView* v, TcxGridColumn* c) {
         // The view's refusal must win even though the column's own option is explicitly on, so
         // CanHorzSize is expected to be false here.
         v->OptionsCustomize()->SetColumnHorzSizing(false);
         c->Options()->SetHorzSizing(true);
       },
       false, true, true, true, true, true, false},
      {"view: no column filtering",
       [](TcxGridTableView* v, TcxGridColumn*) { v->OptionsCustomize()->SetColumnFiltering(false); }, true, true,
       true, true, false, true, false},
      {"column: no filtering", [](TcxGridTableView*, TcxGridColumn* c) { c->Options()->SetFiltering(false); }, true,
       true, true, true, false, false, false},
      {"view: no column sorting",
       [](TcxGridTableView* v, TcxGridColumn*) { v->OptionsCustomize()->SetColumnSorting(false); }, true, false, true,
       true, true, true, false},
      {"column: no sorting", [](TcxGridTableView*, TcxGridColumn* c) { c->Options()->SetSorting(false); }, true, false,
       true, true, true, true, false},
      {"view: no column grouping",
       [](TcxGridTableView* v, TcxGridColumn*) { v->OptionsCustomize()->SetColumnGrouping(false); }, true, true, false,
       true, true, true, false},
      {"column: no grouping", [](TcxGridTableView*, TcxGridColumn* c) { c->Options()->SetGrouping(false); }, true,
       true, false, true, true, true, false},
      {"view: no column moving",
       [](TcxGridTableView* v, TcxGridColumn*) { v->OptionsCustomize()->SetColumnMoving(false); }, true, true, true,
       false, true, true, false},
      {"column: no moving", [](TcxGridTableView*, TcxGridColumn* c) { c->Options()->SetMoving(false); }, true, true,
       true, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets a view of its own, freed at the end of the round, so options switched off by
    // one row cannot affect the next.
    auto* v = New<TcxGridTableView>(form);
    v->SetControl(grid);
    auto* column = static_cast<TcxGridColumn*>(v->CreateItem());
    // The same preparation as in addColumn, repeated because that helper creates columns only in
    // the fixture's view.
    column->DataBinding()->SetValueTypeClass(TcxStringValueType::Instance());
    column->SetPropertiesClass(TcxTextEditProperties::StaticClass());
    // A second column keeps the tested one from being the only visible column, a situation with a
    // rule of its own.
    v->CreateItem();
    c.setUp(v, column);
    EXPECT_EQ(column->CanHorzSize(), c.horzSize);
    EXPECT_EQ(column->CanSort(), c.sort);
    EXPECT_EQ(column->CanGroup(), c.group);
    EXPECT_EQ(column->CanMove(), c.move);
    EXPECT_EQ(column->CanFilter(true), c.filterVisually);
    EXPECT_EQ(column->CanFilter(false), c.filter);
    EXPECT_EQ(column->IsWidthFixed(), c.widthFixed);
    v->Free();
  }
}

// The columns are not touched between the checks: both answers change through the view's option
// alone, so a column has to consult the view when asked and not keep a copy from its creation.
TEST_F(GridColumnTest, ChangingAViewOptionChangesWhatEveryColumnAllows) {
  TcxGridColumn* a = addColumn("A");
  TcxGridColumn* b = addColumn("B");
  ASSERT_TRUE(a->CanHorzSize() && b->CanHorzSize());
  view->OptionsCustomize()->SetColumnHorzSizing(false);
  EXPECT_FALSE(a->CanHorzSize());
  EXPECT_FALSE(b->CanHorzSize());
  EXPECT_EQ(a->Width(), 64) << "the width is no longer raised to a minimum, but it stays";
  // 5 is below the minimum width of 20. With sizing off it is kept as 5; once sizing is on again,
  // the same call gives 20.
  a->SetWidth(5);
  EXPECT_EQ(a->Width(), 5) << "without sizing the minimum width does not apply";
  view->OptionsCustomize()->SetColumnHorzSizing(true);
  a->SetWidth(5);
  EXPECT_EQ(a->Width(), 20) << "with sizing a width is raised to the minimum";
}

// Goes through three states: one visible column, two visible columns, then one visible and one
// invisible. The refusal depends on how many columns are visible, not on how many exist, and it
// applies only to the column that is itself the last visible one.
TEST_F(GridColumnTest, TheOnlyVisibleColumnCannotBeHidden) {
  TcxGridColumn* a = addColumn("A");
  EXPECT_FALSE(a->CanMoveItem()) << "the only visible column";
  TcxGridColumn* b = addColumn("B");
  EXPECT_TRUE(a->CanMoveItem());
  EXPECT_TRUE(b->CanMoveItem());
  b->SetVisible(false);
  EXPECT_FALSE(a->CanMoveItem()) << "the other column is not visible";
  EXPECT_TRUE(b->CanMoveItem()) << "an invisible column may be dragged in";
}

// While a column's width is forced, it and every column left of it keep their widths,
// unless it is the last visible column; a column that cannot be sized is always fixed.
TEST_F(GridColumnTest, WidthsFixedWhileAColumnsWidthIsForced) {
  TcxGridColumn* a = addColumn("A");
  TcxGridColumn* hidden = addColumn("Hidden");
  TcxGridColumn* b = addColumn("B");
  TcxGridColumn* c = addColumn("C");
  TcxGridColumn* d = addColumn("D");
  hidden->SetVisible(false);
  d->Options()->SetHorzSizing(false);
  // Gives one digit per column in the order A, Hidden, B, C, D, with 1 for a fixed width. D is 1
  // in every expected string because its own sizing option is off.
  auto fixed = [&] {
    std::string s;
    for (TcxGridColumn* column : {a, hidden, b, c, d}) s += column->IsWidthFixed() ? '1' : '0';
    return s;
  };
  EXPECT_EQ(fixed(), "00001") << "nothing forced";

  view->Controller()->SetForcingWidthItem(b);
  // Read digit by digit, 10001 means that A is fixed, Hidden is not although it stands left of B,
  // B itself reads 0, C to its right stays free, and D is fixed by its own option.
  EXPECT_EQ(fixed(), "10001") << "B forced: A, left of it, keeps its width";
  view->Controller()->SetForcingWidthItem(d);
  EXPECT_EQ(fixed(), "00001") << "the last visible column forced: the others stay free";
  // Clears the item set by hand, so that the ForceWidth check below starts with nothing forced and
  // its null result comes from ForceWidth itself.
  view->Controller()->SetForcingWidthItem(nullptr);

  c->ForceWidth(120);
  EXPECT_EQ(c->Width(), 120);
  EXPECT_EQ(view->Controller()->ForcingWidthItem(), nullptr) << "the forced column is named only during the change";
  EXPECT_FALSE(c->IsForcingWidth());
  EXPECT_EQ(fixed(), "00001");
}

TEST_F(GridColumnTest, BordersAndEdgesFollowTheVisibleColumns) {
  TcxGridColumn* a = addColumn("A");
  TcxGridColumn* b = addColumn("B");
  TcxGridColumn* c = addColumn("C");
  // Encodes six answers in fixed positions, with a dash for no: L and R for the leftmost and
  // rightmost column, l and r for a left and right border, T and B for the top and bottom. For
  // example, L-l-TB is the leftmost column with a left border and no right border, at both top and
  // bottom.
  auto edges = [](TcxGridColumn* x) {
    return std::string(x->IsMostLeft() ? "L" : "-") + (x->IsMostRight() ? "R" : "-") +
           (x->HasLeftBorder() ? "l" : "-") + (x->HasRightBorder() ? "r" : "-") + (x->IsMostTop() ? "T" : "-") +
           (x->IsMostBottom() ? "B" : "-");
  };
  EXPECT_EQ(edges(a), "L-l-TB");
  EXPECT_EQ(edges(b), "----TB");
  EXPECT_EQ(edges(c), "-R-rTB");
  // With A invisible and C moved to index 0, the index order is C, A, B but the visible order is
  // C, B. The edges must skip A, so B becomes the rightmost column.
  a->SetVisible(false);
  c->SetIndex(0);
  EXPECT_EQ(edges(c), "L-l-TB") << "moved first";
  EXPECT_EQ(edges(b), "-R-rTB");
}

// Hidden and Visible are separate flags. Hiding removes the column from the filterable list only;
// it still counts among the visible items. The flag is stored only while it is true, so clearing
// it brings back both the list entry and the unstored state.
TEST_F(GridColumnTest, AHiddenColumnStaysButIsNotOfferedToTheFilter) {
  TcxGridColumn* a = addColumn("A");
  TcxGridColumn* b = addColumn("B");
  ASSERT_TRUE(isFilterable(a));
  a->SetHidden(true);
  EXPECT_TRUE(a->Hidden());
  EXPECT_TRUE(a->Visible()) << "hidden keeps the column's Visible";
  EXPECT_EQ(view->VisibleItemCount(), 2);
  EXPECT_FALSE(isFilterable(a)) << "the filterable list was rebuilt";
  EXPECT_TRUE(isFilterable(b));
  EXPECT_TRUE(a->IsHiddenStored());
  a->SetHidden(false);
  EXPECT_TRUE(isFilterable(a));
  EXPECT_FALSE(a->IsHiddenStored());
}

// While a column is the preview column, its Hidden and Visible answers come from that role and not
// from its own flags. Neither is stored, because otherwise a temporary role would be saved as the
// column's own state.
TEST_F(GridColumnTest, ThePreviewColumnReadsHiddenAndInvisibleAndIsNotStoredSo) {
  TcxGridColumn* a = addColumn("A");
  TcxGridColumn* notes = addColumn("Notes");
  view->Preview()->SetColumn(notes);
  EXPECT_TRUE(notes->IsPreview());
  EXPECT_TRUE(notes->Hidden());
  EXPECT_FALSE(notes->Visible());
  EXPECT_EQ(view->VisibleItemCount(), 1) << "the preview column has no cells";
  EXPECT_EQ(view->VisibleItems(0), a);
  EXPECT_FALSE(notes->IsHiddenStored());
  EXPECT_FALSE(notes->IsVisibleStored());
  EXPECT_FALSE(isFilterable(notes));

  notes->SetHidden(false);
  EXPECT_TRUE(notes->Hidden()) << "setting Hidden on the preview column changes nothing";
  // The preview column ignores this true as well. If it reached the column's own flag, Hidden
  // would still read true after the preview lets go of the column below.
  notes->SetHidden(true);
  EXPECT_FALSE(notes->IsHiddenStored());

  view->Preview()->SetColumn(nullptr);
  EXPECT_FALSE(notes->Hidden()) << "its own flag was never set";
  EXPECT_TRUE(notes->Visible());
  EXPECT_EQ(view->VisibleItemCount(), 2);

  view->Preview()->SetColumn(notes);
  // The column is destroyed while the preview still refers to it, so the preview has to drop its
  // reference by itself. Nothing may use notes after this line.
  notes->Free();
  EXPECT_EQ(view->Preview()->Column(), nullptr) << "a destroyed preview column leaves the preview";
}

// Header and footer look: the column's event, then the column's style, then the view's.
TEST_F(GridColumnTest, HeaderAndFooterStylesResolveThroughColumnThenView) {
  TcxGridColumn* a = addColumn("A");
  auto* viewHeader = New<TcxStyle>(form);
  // Each of the five styles has a different colour, so the colour read back tells which source
  // supplied it.
  viewHeader->SetColor(clRed);
  auto* columnHeader = New<TcxStyle>(form);
  columnHeader->SetColor(clLime);
  auto* fromEvent = New<TcxStyle>(form);
  fromEvent->SetColor(clBlue);
  auto* viewFooter = New<TcxStyle>(form);
  viewFooter->SetColor(clYellow);
  auto* columnFooter = New<TcxStyle>(form);
  columnFooter->SetColor(clAqua);

  // Both helpers resolve the parameters anew on each call, so every change below shows at once,
  // and calling them is also what raises the style events.
  auto header = [&] {
    TcxViewParams p;
    a->Styles()->GetHeaderParams(p);
    return p.Color;
  };
  auto footer = [&] {
    TcxViewParams p;
    a->Styles()->GetFooterParams(nullptr, p);
    return p.Color;
  };
  // Sources are added from the weakest to the strongest, without removing the earlier ones. The
  // header goes from red to lime to blue, the footer from yellow to aqua to blue, and each change
  // proves that the newer source overrides the one before.
  view->Styles()->SetHeader(viewHeader);
  view->Styles()->SetFooter(viewFooter);
  EXPECT_EQ(header(), clRed);
  EXPECT_EQ(footer(), clYellow);
  a->Styles()->SetHeader(columnHeader);
  a->Styles()->SetFooter(columnFooter);
  EXPECT_EQ(header(), clLime);
  EXPECT_EQ(footer(), clAqua);

  // Answers both events with the same style, through the reference parameter, and remembers the
  // column it was asked about.
  struct Handler : TObject {
    explicit Handler(TcxStyle* AStyle) : style(AStyle) {}
    TcxStyle* style;
    TcxCustomGridTableItem* seenColumn = nullptr;
    void Header(TcxGridTableView*, TcxCustomGridTableItem* AColumn, TcxStyle*& AStyle) {
      seenColumn = AColumn;
      AStyle = style;
    }
    void Footer(TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem* AItem, TcxStyle*& AStyle) {
      seenColumn = AItem;
      AStyle = style;
    }
  } handler(fromEvent);
  a->Styles()->OnGetHeaderStyle = TcxGridGetHeaderStyleEvent(&handler, &Handler::Header);
  EXPECT_EQ(header(), clBlue);
  // Holds only after the header() call above, since that call raises the event that fills
  // seenColumn.
  EXPECT_EQ(handler.seenColumn, a);
  a->Styles()->OnGetFooterStyle = TcxGridGetCellStyleEvent(&handler, &Handler::Footer);
  EXPECT_EQ(footer(), clBlue);

  TcxGridColumn* b = addColumn("B");
  b->Assign(a);
  // Compares pointers: the copy refers to the same style object as the source, not to a duplicate
  // of it.
  EXPECT_EQ(b->Styles()->Header(), columnHeader) << "styles and their events are copied";
  EXPECT_EQ(b->Styles()->Footer(), columnFooter);
  EXPECT_TRUE(static_cast<bool>(b->Styles()->OnGetHeaderStyle));
}

TEST_F(GridColumnTest, GlyphAndGlyphAlignmentsAndSizingOptionLayTheViewOut) {
  TcxGridColumn* a = addColumn("A");
  // Lets the layout settle before the steps begin, so that work left over from creating the column
  // is not taken for a reaction to the first step.
  grid->LayoutChanged();
  pumpFor(20);
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"glyph size", [&] { a->HeaderGlyph()->SetSize(16, 16); }},
      {"glyph horizontal alignment", [&] { a->SetHeaderGlyphAlignmentHorz(taRightJustify); }},
      {"glyph vertical alignment", [&] { a->SetHeaderGlyphAlignmentVert(vaTop); }},
      {"own sizing option", [&] { a->Options()->SetHorzSizing(false); }},
      {"footer alignment", [&] { a->SetFooterAlignmentHorz(taCenter); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // The log is emptied before each change, so any entry found afterwards belongs to that step
    // alone.
    layouts.Entries.clear();
    s.change();
    EXPECT_FALSE(layouts.Entries.empty()) << "a layout change was requested";
  }
  layouts.Entries.clear();
  // The second step already set this value, and no later step changed it, so the setter has to
  // notice that nothing is new and request no layout.
  a->SetHeaderGlyphAlignmentHorz(taRightJustify);
  EXPECT_TRUE(layouts.Entries.empty()) << "an unchanged value requests nothing";
}

// Clicks once without handlers, which must log nothing, and once with both. Comparing the whole
// list pins the order as well as the count: one entry from the column, then one from the view.
TEST_F(GridColumnTest, HeaderClickRaisesTheColumnsEventThenTheViews) {
  TcxGridColumn* a = addColumn("A");
  struct Log : TObject {
    std::vector<std::string> entries;
    void Column(TObject* Sender) { entries.push_back("column:" + static_cast<TComponent*>(Sender)->Name()); }
    void View(TcxGridTableView*, TcxCustomGridTableItem* AColumn) { entries.push_back("view:" + AColumn->Name()); }
  } log;
  a->DoHeaderClick();
  EXPECT_TRUE(log.entries.empty());
  a->OnHeaderClick = TNotifyEvent(&log, &Log::Column);
  view->OnColumnHeaderClick = TcxGridColumnEvent(&log, &Log::View);
  a->DoHeaderClick();
  EXPECT_EQ(log.entries, (std::vector<std::string>{"column:A", "view:A"}));
}

// Every value set on the source differs from what a new column has, so a property that Assign left
// out would show up as a default on the copy. The glyph is 10 by 8 and not square, so a swapped
// width and height would be noticed too.
TEST_F(GridColumnTest, AssignCopiesTheColumnsOwnState) {
  TcxGridColumn* a = addColumn("A");
  a->SetFooterAlignmentHorz(taCenter);
  a->HeaderGlyph()->SetSize(10, 8);
  a->SetHeaderGlyphAlignmentHorz(taCenter);
  a->SetHeaderGlyphAlignmentVert(vaBottom);
  a->SetHidden(true);
  a->Options()->SetHorzSizing(false);
  struct Log : TObject {
    // The body is empty because the handler is never called; the test only compares the two events
    // for equality.
    void Click(TObject*) {}
  } log;
  a->OnHeaderClick = TNotifyEvent(&log, &Log::Click);

  TcxGridColumn* b = addColumn("B");
  b->Assign(a);
  EXPECT_EQ(b->FooterAlignmentHorz(), taCenter);
  EXPECT_TRUE(b->IsFooterAlignmentHorzStored());
  EXPECT_EQ(b->HeaderGlyph()->Width(), 10);
  EXPECT_EQ(b->HeaderGlyph()->Height(), 8);
  EXPECT_EQ(b->HeaderGlyphAlignmentHorz(), taCenter);
  EXPECT_EQ(b->HeaderGlyphAlignmentVert(), vaBottom);
  EXPECT_TRUE(b->Hidden());
  EXPECT_FALSE(b->Options()->HorzSizing());
  EXPECT_TRUE(b->OnHeaderClick == a->OnHeaderClick);

  TcxGridColumn* c = addColumn("C");
  // The target starts with a footer alignment of its own, so the copy from a column without one
  // has to clear it. It then reads taLeftJustify again instead of keeping taRightJustify.
  c->SetFooterAlignmentHorz(taRightJustify);
  c->Assign(addColumn("Plain"));
  EXPECT_FALSE(c->IsFooterAlignmentHorzStored()) << "an unassigned footer alignment is copied as unassigned";
  EXPECT_EQ(c->FooterAlignmentHorz(), taLeftJustify);
}

TEST_F(GridColumnTest, StoredPropertiesAddGroupIndexAndWidthAfterTheItemsNames) {
  TcxGridColumn* a = addColumn("A");
  // The second column makes index 1 a valid place for A to move to further down.
  addColumn("B");
  // The whole list is compared, so the order of the names is part of the check, not only their
  // presence.
  EXPECT_EQ(a->GetStoredProperties(),
            (std::vector<std::string>{"AlignmentHorz", "Index", "Visible", "SortOrder", "SortIndex", "GroupIndex",
                                      "Width"}));
  EXPECT_TRUE(a->SetStoredPropertyValue("Width", Variant(150)));
  EXPECT_EQ(a->Width(), 150);
  // Index 0 is the first grouping level, so this groups the view by A. The value must still read 0
  // after the change of Index below, which shows that the two indexes are independent.
  EXPECT_TRUE(a->SetStoredPropertyValue("GroupIndex", Variant(0)));
  EXPECT_EQ(a->GroupIndex(), 0);
  EXPECT_TRUE(a->SetStoredPropertyValue("Index", Variant(1)));
  EXPECT_EQ(a->Index(), 1);
  Variant v;
  EXPECT_TRUE(a->GetStoredPropertyValue("Width", v));
  EXPECT_EQ(v.AsInteger(), 150);
  EXPECT_TRUE(a->GetStoredPropertyValue("GroupIndex", v));
  EXPECT_EQ(v.AsInteger(), 0);
  // Caption is a property of the column but not one of the stored names, so both the getter and
  // the setter must report false for it.
  EXPECT_FALSE(a->GetStoredPropertyValue("Caption", v));
  EXPECT_FALSE(a->SetStoredPropertyValue("Caption", Variant(std::string("x"))));
}

}  // namespace
