// The record view base over an unbound grid data controller: option and style defaults and
// the changes they submit, items (identifiers, order, caption, width, visibility, focus,
// sorting, grouping, filtering, editor properties) and their data binding, the view's
// notifications, and the records that follow the data controller's rows.
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataNotifications.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDataStorage.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridCustomTableViewDataController.h"
#include "cx/data/cxFilter.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "platform/gui/GuiTestSupport.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

// These tests set options, items and rows on one view supplied by the fixture, then read the
// effect back from the item or option object, from the view's data controller and from the records
// its view data hands out for rows. Changes that may cause drawing work are passed to submitted(),
// which runs them and names the kind of change as "size", "layout" or "none". Event tests connect
// small handler objects that record or alter their arguments. fillPeople gives the common starting
// point; row order, record index and item index agree until a test sorts, filters, groups or moves
// something.
class TableViewTest : public TableViewFixture<TTestTableView> {
protected:
  // Items Nome (text) and Idade (integer) over the given rows.
  void fillPeople(const std::vector<std::pair<std::string, Integer>>& ARows) {
    // The items are created before the rows because SetValue below addresses them by item index: 0
    // is the text column and 1 the integer one. The integer type also makes sorting and the filter
    // comparisons on ages numeric.
    view->AddColumn("ViewNome", TcxStringValueType::Instance());
    view->AddColumn("ViewIdade", TcxIntegerValueType::Instance());
    TcxCustomDataController* dc = view->DataController();
    // The record count is set before the values, since SetValue writes into a record that must
    // already exist at that index. The update pair brackets the whole fill as one change.
    dc->BeginUpdate();
    dc->SetRecordCount(static_cast<Integer>(ARows.size()));
    for (size_t i = 0; i < ARows.size(); ++i) {
      dc->SetValue(static_cast<Integer>(i), 0, ARows[i].first);
      dc->SetValue(static_cast<Integer>(i), 1, ARows[i].second);
    }
    dc->EndUpdate();
  }
  // Names rise with the row number but ages do not, so an order by age (Eva 19, Carla 28, Ana 30,
  // Bruno 45, Duarte 52) cannot be mistaken for the unsorted order. Later expectations depend on
  // these exact rows.
  void fillPeople() { fillPeople({{"Ana", 30}, {"Bruno", 45}, {"Carla", 28}, {"Duarte", 52}, {"Eva", 19}}); }
};

// ---------------------------------------------------------------------------------------
// Options.

TEST_F(TableViewTest, OptionObjectsStartWithTheirDefaults) {
  // The values are read before any setter runs on the view. For DropDownWidth,
  // BestFitMaxRecordCount and CellTextMaxLineCount the default 0 is also the floor for negative
  // input, so neither value can be told from the other afterwards.
  TcxCustomGridTableFiltering* filtering = view->Filtering();
  EXPECT_TRUE(filtering->CustomizeDialog());
  EXPECT_EQ(filtering->DropDownWidth(), 0);
  EXPECT_EQ(filtering->MaxDropDownCount(), 15);
  EXPECT_EQ(filtering->Visible(), fvNonEmpty);

  TcxCustomGridTableOptionsBehavior* behavior = view->OptionsBehavior();
  EXPECT_FALSE(behavior->AlwaysShowEditor());
  EXPECT_FALSE(behavior->CellHints());
  EXPECT_EQ(behavior->DragFocusing(), dfNone);
  EXPECT_TRUE(behavior->DragHighlighting());
  EXPECT_TRUE(behavior->DragOpening());
  EXPECT_TRUE(behavior->DragScrolling());
  EXPECT_FALSE(behavior->FocusCellOnTab());
  EXPECT_FALSE(behavior->FocusFirstCellOnNewRecord());
  EXPECT_FALSE(behavior->GoToNextCellOnEnter());
  EXPECT_TRUE(behavior->ImmediateEditor());
  EXPECT_FALSE(behavior->IncSearch());
  EXPECT_EQ(behavior->IncSearchItem(), nullptr);
  EXPECT_FALSE(behavior->NavigatorHints());
  EXPECT_EQ(behavior->BestFitMaxRecordCount(), 0);
  EXPECT_TRUE(behavior->ExpandMasterRowOnDblClick());
  EXPECT_FALSE(behavior->FocusCellOnCycle());
  EXPECT_FALSE(behavior->PullFocusing());

  EXPECT_TRUE(view->OptionsCustomize()->ItemGrouping());
  EXPECT_TRUE(view->OptionsCustomize()->ItemMoving());
  EXPECT_TRUE(view->OptionsCustomize()->ItemSorting());

  TcxCustomGridTableOptionsData* data = view->OptionsData();
  EXPECT_FALSE(data->Appending());
  EXPECT_TRUE(data->CancelOnExit());
  EXPECT_TRUE(data->Deleting());
  EXPECT_TRUE(data->DeletingConfirmation());
  EXPECT_TRUE(data->Editing());
  EXPECT_TRUE(data->Inserting());

  TcxCustomGridTableOptionsSelection* selection = view->OptionsSelection();
  EXPECT_TRUE(selection->CellSelect());
  EXPECT_TRUE(selection->HideFocusRect());
  EXPECT_FALSE(selection->HideSelection());
  EXPECT_TRUE(selection->InvertSelect());
  EXPECT_FALSE(selection->MultiSelect());
  EXPECT_TRUE(selection->UnselectFocusedRecordOnExit());

  TcxCustomGridTableOptionsView* options = view->OptionsView();
  EXPECT_FALSE(options->CellAutoHeight());
  EXPECT_FALSE(options->CellEndEllipsis());
  EXPECT_EQ(options->CellTextMaxLineCount(), 0);
  EXPECT_FALSE(options->HeaderAutoHeight());
  EXPECT_FALSE(options->HeaderEndEllipsis());
  EXPECT_FALSE(options->Navigator());
  EXPECT_EQ(options->NavigatorOffset(), 50);
  EXPECT_EQ(options->ShowEditButtons(), gsebNever);
}

TEST_F(TableViewTest, NegativeCountsAndWidthsAreStoredAsZero) {
  // The setters raise a negative to 0 before storing it. MaxDropDownCount goes from 15 to 0 and
  // NavigatorOffset from 50 to 0, so those two show a real change; the other three are 0 already
  // and show only that the negative was not kept.
  view->Filtering()->SetDropDownWidth(-3);
  view->Filtering()->SetMaxDropDownCount(-5);
  view->OptionsBehavior()->SetBestFitMaxRecordCount(-1);
  view->OptionsView()->SetCellTextMaxLineCount(-2);
  view->OptionsView()->SetNavigatorOffset(-10);
  EXPECT_EQ(view->Filtering()->DropDownWidth(), 0);
  EXPECT_EQ(view->Filtering()->MaxDropDownCount(), 0);
  EXPECT_EQ(view->OptionsBehavior()->BestFitMaxRecordCount(), 0);
  EXPECT_EQ(view->OptionsView()->CellTextMaxLineCount(), 0);
  EXPECT_EQ(view->OptionsView()->NavigatorOffset(), 0);
}

TEST_F(TableViewTest, DropDownCountIsCappedByTheMaximumOnlyWhenOneIsSet) {
  struct Case {
    Integer Max, Count, Expected;
  };
  // A maximum of 15 cuts 40 to 15 and leaves 15 and 3 alone. A maximum of 0 means no limit, so 40
  // stays 40, and -5 behaves the same because it is stored as 0.
  for (const Case& c : std::vector<Case>{{15, 40, 15}, {15, 15, 15}, {15, 3, 3}, {0, 40, 40}, {-5, 40, 40}}) {
    view->Filtering()->SetMaxDropDownCount(c.Max);
    EXPECT_EQ(view->Filtering()->GetDropDownCount(c.Count), c.Expected) << "max " << c.Max << ", count " << c.Count;
  }
}

TEST_F(TableViewTest, EachOptionChangeSubmitsItsKindOfChange) {
  struct Case {
    const char* Name;
    std::function<void()> Change;
    const char* Expected;
  };
  // The cases run in order on one view, so each sees what the earlier ones left. The two "again"
  // entries need the first CellAutoHeight and InvertSelect entries to have run. A new case must
  // set a value different from the current one, as NavigatorOffset does with 70 against 50;
  // otherwise it reports "none".
  TcxCustomGridTableOptionsView* options = view->OptionsView();
  TcxCustomGridTableOptionsSelection* selection = view->OptionsSelection();
  const std::vector<Case> cases = {
      {"CellAutoHeight", [&] { options->SetCellAutoHeight(true); }, "size"},
      {"CellEndEllipsis", [&] { options->SetCellEndEllipsis(true); }, "layout"},
      {"CellTextMaxLineCount", [&] { options->SetCellTextMaxLineCount(3); }, "size"},
      {"HeaderAutoHeight", [&] { options->SetHeaderAutoHeight(true); }, "size"},
      {"HeaderEndEllipsis", [&] { options->SetHeaderEndEllipsis(true); }, "layout"},
      {"Navigator", [&] { options->SetNavigator(true); }, "size"},
      {"NavigatorOffset", [&] { options->SetNavigatorOffset(70); }, "size"},
      {"ShowEditButtons", [&] { options->SetShowEditButtons(gsebAlways); }, "layout"},
      {"HideFocusRect", [&] { selection->SetHideFocusRect(false); }, "layout"},
      {"HideSelection", [&] { selection->SetHideSelection(true); }, "layout"},
      {"InvertSelect", [&] { selection->SetInvertSelect(false); }, "layout"},
      {"Filtering.Visible", [&] { view->Filtering()->SetVisible(fvAlways); }, "layout"},
      {"Filtering.CustomizeDialog", [&] { view->Filtering()->SetCustomizeDialog(false); }, "layout"},
      {"Filtering.DropDownWidth", [&] { view->Filtering()->SetDropDownWidth(200); }, "none"},
      {"OptionsData.Appending", [&] { view->OptionsData()->SetAppending(true); }, "none"},
      // Setting what is already set submits nothing.
      {"CellAutoHeight again", [&] { options->SetCellAutoHeight(true); }, "none"},
      {"InvertSelect again", [&] { selection->SetInvertSelect(false); }, "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(submitted(c.Change), c.Expected) << c.Name;
}

TEST_F(TableViewTest, AssignCopiesEveryOptionToAnotherView) {
  // Every value set on the source differs from the default of a new view, for example 7 against 15
  // for MaxDropDownCount and 12 against 50 for NavigatorOffset. A group that was not copied would
  // therefore show its default below.
  auto* other = New<TTestTableView>(form);
  view->Filtering()->SetMaxDropDownCount(7);
  view->Filtering()->SetVisible(fvNever);
  view->OptionsBehavior()->SetGoToNextCellOnEnter(true);
  view->OptionsBehavior()->SetDragFocusing(dfDragDrop);
  view->OptionsCustomize()->SetItemMoving(false);
  view->OptionsData()->SetDeletingConfirmation(false);
  view->OptionsSelection()->SetMultiSelect(true);
  view->OptionsSelection()->SetUnselectFocusedRecordOnExit(false);
  view->OptionsView()->SetNavigatorOffset(12);
  view->OptionsView()->SetShowEditButtons(gsebForFocusedRecord);

  // Each option group is an object of its own with its own Assign, so a view's options are copied
  // group by group. The selection group has to write through to the target's controller, not
  // merely fill fields of its own.
  other->Filtering()->Assign(view->Filtering());
  other->OptionsBehavior()->Assign(view->OptionsBehavior());
  other->OptionsCustomize()->Assign(view->OptionsCustomize());
  other->OptionsData()->Assign(view->OptionsData());
  other->OptionsSelection()->Assign(view->OptionsSelection());
  other->OptionsView()->Assign(view->OptionsView());

  EXPECT_EQ(other->Filtering()->MaxDropDownCount(), 7);
  EXPECT_EQ(other->Filtering()->Visible(), fvNever);
  EXPECT_TRUE(other->OptionsBehavior()->GoToNextCellOnEnter());
  EXPECT_EQ(other->OptionsBehavior()->DragFocusing(), dfDragDrop);
  EXPECT_FALSE(other->OptionsCustomize()->ItemMoving());
  EXPECT_FALSE(other->OptionsData()->DeletingConfirmation());
  EXPECT_TRUE(other->OptionsSelection()->MultiSelect());
  EXPECT_TRUE(other->DataController()->MultiSelect()) << "multi-select lives in the other view's data controller";
  EXPECT_FALSE(other->OptionsSelection()->UnselectFocusedRecordOnExit());
  EXPECT_EQ(other->OptionsView()->NavigatorOffset(), 12);
  EXPECT_EQ(other->OptionsView()->ShowEditButtons(), gsebForFocusedRecord);
}

TEST_F(TableViewTest, MultiSelectIsTheDataControllersAndSwitchingItOffClearsTheSelection) {
  fillPeople();
  // Multi-selection is switched on first so that rows 1 and 3 can be selected together, which
  // gives the count of 2. The selection is made on the controller, and the record reports it
  // without being told separately.
  view->OptionsSelection()->SetMultiSelect(true);
  EXPECT_TRUE(view->DataController()->MultiSelect());
  view->DataController()->ChangeRowSelection(1, true);
  view->DataController()->ChangeRowSelection(3, true);
  EXPECT_EQ(view->DataController()->GetSelectedCount(), 2);
  EXPECT_TRUE(view->ViewData()->Records(3)->Selected());

  view->OptionsSelection()->SetMultiSelect(false);
  EXPECT_FALSE(view->DataController()->MultiSelect());
  EXPECT_FALSE(view->ViewData()->Records(3)->Selected());
  EXPECT_FALSE(view->ViewData()->Records(1)->Selected());
}

TEST_F(TableViewTest, CellSelectOffLeavesNoFocusedItemAndOnFocusesTheFirstFocusableOne) {
  fillPeople();
  TcxCustomGridTableItem* nome = view->Items(0);
  TcxCustomGridTableItem* idade = view->Items(1);
  // The focus is moved off the first item, so the null that follows comes from switching cell
  // selection off while an item really had the focus.
  idade->SetFocused(true);
  ASSERT_EQ(view->Controller()->FocusedItem(), idade);

  view->OptionsSelection()->SetCellSelect(false);
  EXPECT_EQ(view->Controller()->FocusedItem(), nullptr);
  EXPECT_FALSE(nome->CanFocus()) << "no item can take the focus without cell selection";

  // Nome is barred from the focus before cell selection returns. The search then passes index 0
  // and settles on Idade at index 1; without this line Nome would be the first candidate.
  nome->Options()->SetFocusing(false);
  view->OptionsSelection()->SetCellSelect(true);
  EXPECT_EQ(view->Controller()->FocusedItem(), idade) << "the first item that can take the focus";
}

// ---------------------------------------------------------------------------------------
// Styles.

class TableViewStylesTest : public TableViewTest {
protected:
  // The base SetUp must run first, because it provides the view that fillPeople fills. Rows are
  // needed since the style lookups in these tests are asked about a record.
  void SetUp() override {
    TableViewTest::SetUp();
    fillPeople();
  }
  // The style is created with the form as its owner, so tests do not free it. Only the colour is
  // set; a test that needs a font sets it on the returned style.
  TcxStyle* style(TColor AColor) {
    auto* s = New<TcxStyle>(form);
    s->SetColor(AColor);
    return s;
  }
  // This asks for the parameters of a record's content, where the parity styles, the style event
  // and the item's styles are combined, and keeps only the colour. ARow is a row position, not a
  // record index. A null item asks for the record's own colour, with no item styles taking part.
  TColor recordColor(Integer ARow, TcxCustomGridTableItem* AItem = nullptr) {
    TcxViewParams params;
    view->Styles()->GetContentParams(view->ViewData()->Records(ARow), AItem, params);
    return params.Color;
  }
};

TEST_F(TableViewStylesTest, DefaultsComeFromTheLookAndFeelPainter) {
  TcxCustomLookAndFeelPainterClass painter = view->LookAndFeelPainter();
  struct Case {
    Integer Index;
    TColor Color, TextColor;
  };
  // With no styles assigned, even and odd rows give the same colours as plain content. Incremental
  // search is the exception to the painter's colours: both of its entries stay clDefault.
  const std::vector<Case> cases = {
      {vsContent, painter->GetContentColor(), painter->GetContentTextColor()},
      {vsContentEven, painter->GetContentColor(), painter->GetContentTextColor()},
      {vsContentOdd, painter->GetContentColor(), painter->GetContentTextColor()},
      {vsInactive, painter->GetInactiveColor(), painter->GetInactiveTextColor()},
      {vsIncSearch, clDefault, clDefault},
      {vsSelection, painter->GetSelectionColor(), painter->GetSelectionTextColor()},
  };
  for (const Case& c : cases) {
    TcxViewParams params;
    // Here the style is asked for by its index, so record 0 can answer for odd, inactive and
    // selected content without being in that state. The parameters are declared inside the loop,
    // so no case sees values left by the one before.
    view->Styles()->GetVisualParams(c.Index, view->ViewData()->Records(0), nullptr, params);
    EXPECT_EQ(params.Color, c.Color) << "index " << c.Index;
    EXPECT_EQ(params.TextColor, c.TextColor) << "index " << c.Index;
  }
  // The loop compares the view with the painter and would still pass if both changed together.
  // These two checks tie the painter itself to the system's window and highlight colours.
  EXPECT_EQ(painter->GetContentColor(), clWindow);
  EXPECT_EQ(painter->GetSelectionColor(), clHighlight);
}

TEST_F(TableViewStylesTest, OnlyTheParityStyleThatIsAssignedReplacesContent) {
  // Parity follows the row index: 0 and 2 are even, 1 and 3 odd. Content shows through on the even
  // rows only while ContentEven is empty.
  view->Styles()->SetContent(style(clYellow));
  view->Styles()->SetContentOdd(style(clAqua));
  EXPECT_EQ(recordColor(0), clYellow) << "row 0 is even and ContentEven is not assigned";
  EXPECT_EQ(recordColor(1), clAqua);
  EXPECT_EQ(recordColor(2), clYellow);

  // Assigning the even style turns row 0 from yellow to lime. Row 3 keeps the odd style, so each
  // parity is resolved on its own.
  view->Styles()->SetContentEven(style(clLime));
  EXPECT_EQ(recordColor(0), clLime);
  EXPECT_EQ(recordColor(3), clAqua);
}

TEST_F(TableViewStylesTest, TheContentStyleEventGoesOnTopAndTheItemsStylesComeFirst) {
  TcxStyle* odd = style(clAqua);
  TcxStyle* fromEvent = style(clRed);
  // Rows 1 and 3 are both odd and would both be aqua. The handler below changes only row 3, so the
  // pair shows the event overriding the parity style on one row and leaving it on the other.
  view->Styles()->SetContentOdd(odd);
  struct Handler : TObject {
    TcxStyle* Style;
    std::vector<Integer> Rows;
    // The style comes in by reference, and a handler that leaves it alone accepts the normal
    // choice. That is why row 1 keeps its odd style although the event is connected.
    void Get(TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, TcxCustomGridTableItem*, TcxStyle*& AStyle) {
      Rows.push_back(ARecord->Index());
      if (ARecord->Index() == 3) AStyle = Style;
    }
  } handler;
  handler.Style = fromEvent;
  view->Styles()->SetOnGetContentStyle(TcxGridGetCellStyleEvent(&handler, &Handler::Get));
  EXPECT_EQ(recordColor(3), clRed);
  EXPECT_EQ(recordColor(1), clAqua);

  TcxCustomGridTableItem* nome = view->Items(0);
  // The item style affects Nome's cells only. In row 1 Nome turns fuchsia while Idade still gets
  // the odd style, and in row 3 Idade still gets the event's red.
  nome->Styles()->SetContent(style(clFuchsia));
  EXPECT_EQ(recordColor(1, nome), clFuchsia) << "the item's own Content wins";
  EXPECT_EQ(recordColor(1, view->Items(1)), clAqua) << "an item without styles falls back to the record's";
  EXPECT_EQ(recordColor(3, view->Items(1)), clRed);
}

TEST_F(TableViewStylesTest, SelectionAndInactiveKeepTheRecordsFontButNotItsColour) {
  TObjectPtr<TFont> bigFont(New<TFont>());
  bigFont->SetSize(20);
  // One style carries both a colour and a font, and the two are resolved separately. Selected and
  // inactive content take size 20 from it but use colours of their own, so a highlighted record
  // keeps its text size without hiding the highlight.
  TcxStyle* content = style(clYellow);
  content->SetFont(bigFont.get());
  view->Styles()->SetContent(content);
  for (Integer index : {vsSelection, vsInactive}) {
    TcxViewParams params;
    view->Styles()->GetVisualParams(index, view->ViewData()->Records(0), nullptr, params);
    ASSERT_NE(params.Font, nullptr);
    EXPECT_EQ(params.Font->Size(), 20) << "index " << index;
    EXPECT_NE(params.Color, clYellow) << "index " << index;
  }
}

// ---------------------------------------------------------------------------------------
// Items and their identifiers.

TEST_F(TableViewTest, IdentifiersAreGivenInOrderAndOnlyTheLastOneIsReleased) {
  // The counter stands at 3 after these items. Freeing ID 2, the highest, takes it back to 2, so
  // the next item gets 2 again. Freeing ID 1 leaves the counter at 3, so the next item gets 3 and
  // the gap remains. The view then holds IDs 0, 2 and 3 at indexes 0, 1 and 2.
  TcxCustomGridTableItem* a = view->CreateItem();
  TcxCustomGridTableItem* b = view->CreateItem();
  TcxCustomGridTableItem* c = view->CreateItem();
  EXPECT_EQ(a->ID(), 0);
  EXPECT_EQ(b->ID(), 1);
  EXPECT_EQ(c->ID(), 2);

  c->Free();
  EXPECT_EQ(view->CreateItem()->ID(), 2) << "removing the highest ID winds the counter back";
  b->Free();
  EXPECT_EQ(view->CreateItem()->ID(), 3) << "a lower ID is not reused";
  EXPECT_EQ(view->FindItemByID(3)->Index(), 2);
  EXPECT_EQ(view->FindItemByID(1), nullptr);
}

TEST_F(TableViewTest, ClearItemsFreesThemAndRestartsTheIdentifiers) {
  // Clearing a view without items is allowed and leaves the counter at 0.
  view->ClearItems();
  EXPECT_EQ(view->NextItemID(), 0);
  fillPeople();
  // Two items from fillPeople plus this one bring the next ID to 3. Clearing must also empty the
  // controller's own item list, or its item indexes would no longer match the view's.
  view->CreateItem();
  ASSERT_EQ(view->NextItemID(), 3);
  view->ClearItems();
  EXPECT_EQ(view->ItemCount(), 0);
  EXPECT_EQ(view->DataController()->GetItemCount(), 0);
  EXPECT_EQ(form->FindComponent("ViewNome"), nullptr) << "the items are freed, not only detached";
  EXPECT_EQ(view->CreateItem()->ID(), 0);
}

TEST_F(TableViewTest, MovingAnItemClampsTheIndexAndTheDataControllerFollows) {
  fillPeople();
  TcxCustomGridTableItem* extra = view->AddColumn("ViewExtra", TcxStringValueType::Instance());
  TcxCustomGridTableItem* nome = view->Items(0);
  // The "x" in row 0 marks the third item's data. Reading it back at the item's new index shows
  // that the stored values travel with the item when it moves.
  view->DataController()->SetValue(0, 2, std::string("x"));

  // -4 is clamped to 0 and the other items shift up by one, so Nome goes from 0 to 1. Both values
  // are then read by current index: "x" at 0 and "Ana" at 1.
  view->ChangeItemIndex(extra, -4);
  EXPECT_EQ(extra->Index(), 0);
  EXPECT_EQ(nome->Index(), 1);
  EXPECT_EQ(view->VisibleItems(0), extra);
  EXPECT_EQ(extra->VisibleIndex(), 0);
  EXPECT_EQ(VarToStr(view->ViewData()->Records(0)->GetValue(extra->Index())), "x");
  EXPECT_EQ(VarToStr(view->ViewData()->Records(0)->GetValue(nome->Index())), "Ana");

  // 99 is clamped to the last position, which is 2 with three items.
  view->ChangeItemIndex(extra, 99);
  EXPECT_EQ(extra->Index(), 2);
  EXPECT_EQ(view->Items(2), extra);
  EXPECT_EQ(VarToStr(view->ViewData()->Records(0)->GetValue(2)), "x");
  // After any move the indexes must stay gapless and equal to the list positions, because the
  // controller's values are addressed by them.
  for (Integer i = 0; i < view->ItemCount(); ++i) EXPECT_EQ(view->Items(i)->Index(), i);
}

TEST_F(TableViewTest, LookupsByIdAndNameAnswerNullWhenAbsent) {
  fillPeople();
  // Lookups that return an item answer null when nothing matches, while those that return an index
  // or an ID answer -1. Names are matched with case here, unlike the prefix match used when the
  // view is renamed.
  EXPECT_EQ(view->FindItemByName("ViewIdade"), view->Items(1));
  EXPECT_EQ(view->FindItemByName("viewidade"), nullptr) << "the name comparison is exact";
  EXPECT_EQ(view->FindItemByID(7), nullptr);
  EXPECT_EQ(view->IndexOfItem(nullptr), -1);
  EXPECT_EQ(view->DataController()->GetItemID(view->Items(1)), 1);
  EXPECT_EQ(view->DataController()->GetItemID(form), -1) << "an object that is no item has no ID";
}

TEST_F(TableViewTest, RenamingTheViewRenamesItemsThatCarryItsName) {
  TcxCustomGridTableItem* prefixed = view->AddColumn("ViewNome");
  TcxCustomGridTableItem* otherCase = view->AddColumn("viewIdade");
  TcxCustomGridTableItem* bare = view->CreateItem();
  TcxCustomGridTableItem* unrelated = view->AddColumn("Coluna");
  // The name is given after creation, so the prefix is tested against the item's current name at
  // the moment the view is renamed. Only the prefix is exchanged: "ViewX" becomes "Grade" plus
  // "X". The match ignores case, so "viewIdade" becomes "GradeIdade".
  bare->SetName("ViewX");
  view->SetName("Grade");
  EXPECT_EQ(prefixed->Name(), "GradeNome");
  EXPECT_EQ(otherCase->Name(), "GradeIdade");
  EXPECT_EQ(bare->Name(), "GradeX");
  EXPECT_EQ(unrelated->Name(), "Coluna");
}

// ---------------------------------------------------------------------------------------
// Caption, width, visibility and focus.

TEST_F(TableViewTest, CaptionIsAssignedOnlyByADifferentText) {
  TcxCustomGridTableItem* item = view->CreateItem();
  EXPECT_EQ(item->Caption(), "");
  item->SetCaption("");
  EXPECT_FALSE(item->IsCaptionAssigned()) << "the text it already shows";
  EXPECT_EQ(submitted([&] { item->SetCaption("Nome"); }), "layout");
  EXPECT_TRUE(item->IsCaptionAssigned());
  EXPECT_EQ(item->Caption(), "Nome");
  // The caption is also the name under which the data controller knows the item, so a new caption
  // has to be visible there too.
  std::string name;
  view->DataController()->GetItemDisplayName(0, name);
  EXPECT_EQ(name, "Nome");

  // The caption still changes while the item is hidden, but nothing on screen shows it, so no
  // layout is requested. RestoreDefaults then drops the assigned text, and Caption falls back to
  // the empty default.
  item->SetVisible(false);
  EXPECT_EQ(submitted([&] { item->SetCaption("Outro"); }), "none") << "a hidden, ungrouped item lays nothing out";
  item->RestoreDefaults();
  EXPECT_FALSE(item->IsCaptionAssigned());
  EXPECT_EQ(item->Caption(), "");
}

TEST_F(TableViewTest, WidthIsRaisedToTheMinimumAndTheMinimumRaisesTheWidth) {
  TcxCustomGridTableItem* item = view->CreateItem();
  EXPECT_EQ(item->Width(), 64) << "the base binding's default";
  EXPECT_FALSE(item->IsWidthAssigned());
  EXPECT_EQ(item->MinWidth(), 20);
  // The request for 5 is raised to the minimum of 20, which still differs from 64 and so submits a
  // size change. Asking for 20 afterwards matches the stored width and submits nothing.
  EXPECT_EQ(submitted([&] { item->SetWidth(5); }), "size");
  EXPECT_EQ(item->Width(), 20);
  EXPECT_TRUE(item->IsWidthAssigned());
  EXPECT_EQ(submitted([&] { item->SetWidth(20); }), "none");

  // Raising the minimum to 55 pulls the width up from 40. Lowering it again, with -8 stored as 0,
  // does not bring 40 back: the width raised earlier stays.
  item->SetWidth(40);
  item->SetMinWidth(55);
  EXPECT_EQ(item->Width(), 55);
  item->SetMinWidth(-8);
  EXPECT_EQ(item->MinWidth(), 0);
  EXPECT_EQ(item->Width(), 55);

  // The forcing state must end with the call; if it stayed set, later width changes would still
  // count as forced.
  item->ForceWidth(70);
  EXPECT_EQ(item->Width(), 70);
  EXPECT_FALSE(item->IsForcingWidth()) << "only while the width is being forced";
}

TEST_F(TableViewTest, HidingItemsKeepsTheVisibleListInIndexOrderAndMovesTheFocusOn) {
  fillPeople();
  TcxCustomGridTableItem* extra = view->AddColumn("ViewExtra");
  TcxCustomGridTableItem* nome = view->Items(0);
  TcxCustomGridTableItem* idade = view->Items(1);
  EXPECT_EQ(view->Controller()->FocusedItem(), nome) << "the first shown item takes the focus";

  // The visible list closes up when Nome leaves it: Idade moves to visible position 0 and the
  // extra item to 1, while the hidden item reports -1. The plain indexes do not change.
  EXPECT_EQ(submitted([&] { nome->SetVisible(false); }), "size");
  EXPECT_EQ(nome->VisibleIndex(), -1);
  ASSERT_EQ(view->VisibleItemCount(), 2);
  EXPECT_EQ(view->VisibleItems(0), idade);
  EXPECT_EQ(idade->VisibleIndex(), 0);
  EXPECT_EQ(extra->VisibleIndex(), 1);
  EXPECT_EQ(view->Controller()->FocusedItem(), idade) << "the focus moves to the next item";

  // The search for a new focus runs forward from the item that lost it and does not wrap. The
  // extra item is last, so the focus goes to nothing although Idade, before it, could take it.
  extra->SetFocused(true);
  extra->Options()->SetFocusing(false);
  EXPECT_EQ(view->Controller()->FocusedItem(), nullptr) << "no focusable item after the last one: none";

  // The item returns to the place its index gives it, ahead of the others, and not to the end of
  // the visible list.
  nome->SetVisible(true);
  EXPECT_EQ(view->VisibleItems(0), nome);
  EXPECT_EQ(view->Controller()->FocusedItem(), nome) << "a shown item takes the focus when none has it";
}

TEST_F(TableViewTest, FocusedItemChangesReachTheEvent) {
  fillPeople();
  struct Log : TObject {
    std::vector<std::string> Entries;
    void Changed(TcxCustomGridTableView*, TcxCustomGridTableItem* APrev, TcxCustomGridTableItem* ANew) {
      // Either item can be null, when nothing had the focus before or nothing gets it afterwards;
      // the log writes "-" for that side.
      Entries.push_back((APrev ? APrev->Name() : "-") + ">" + (ANew ? ANew->Name() : "-"));
    }
  } log;
  view->OnFocusedItemChanged = TcxGridFocusedItemChangedEvent(&log, &Log::Changed);
  // Nome already holds the focus as the first shown item, so the first entry starts from it. Each
  // of the two calls raises the event once.
  view->Items(1)->SetFocused(true);
  view->Items(1)->SetFocused(false);
  ASSERT_EQ(log.Entries.size(), 2u);
  EXPECT_EQ(log.Entries[0], "ViewNome>ViewIdade");
  EXPECT_EQ(log.Entries[1], "ViewIdade>-") << "no item after the last: the focus goes";
}

TEST_F(TableViewTest, CustomizeOptionsAndItemOptionsGateMovingAndShowButtonsFollowsTheView) {
  fillPeople();
  TcxCustomGridTableItem* nome = view->Items(0);
  // CanMove answers whether the options allow moving, while CanMoveItem also needs another visible
  // item to move past. Hiding Idade makes only the second one fail here.
  EXPECT_TRUE(nome->CanMove());
  EXPECT_TRUE(nome->CanMoveItem());
  view->Items(1)->SetVisible(false);
  EXPECT_FALSE(nome->CanMoveItem()) << "the only visible item";
  view->Items(1)->SetVisible(true);
  view->OptionsCustomize()->SetItemMoving(false);
  EXPECT_FALSE(nome->CanMove());
  // The view's option is restored before the item's is switched off, so the next refusal can come
  // only from the item. Either of the two is enough to stop a move.
  view->OptionsCustomize()->SetItemMoving(true);
  nome->Options()->SetMoving(false);
  EXPECT_FALSE(nome->CanMove());

  struct Case {
    TcxGridItemShowEditButtons Item;
    TcxGridShowEditButtons View;
    bool Focused, Unfocused;
  };
  // An item set to always or never decides alone, whatever the view says. With isebDefault the
  // view decides, and gsebForFocusedRecord is the one setting for which the argument, whether the
  // record is focused, makes a difference.
  for (const Case& c : std::vector<Case>{{isebAlways, gsebNever, true, true},
                                         {isebNever, gsebAlways, false, false},
                                         {isebDefault, gsebAlways, true, true},
                                         {isebDefault, gsebForFocusedRecord, true, false},
                                         {isebDefault, gsebNever, false, false}}) {
    nome->Options()->SetShowEditButtons(c.Item);
    view->OptionsView()->SetShowEditButtons(c.View);
    EXPECT_EQ(nome->ShowButtons(true), c.Focused) << c.Item << "/" << c.View;
    EXPECT_EQ(nome->ShowButtons(false), c.Unfocused) << c.Item << "/" << c.View;
  }
}

// ---------------------------------------------------------------------------------------
// Sorting, grouping and filtering through the items.

TEST_F(TableViewTest, SortingAnItemReordersTheRecords) {
  fillPeople();
  // The sort is on ages but the check reads names: ascending 19, 28, 30, 45, 52 gives Eva, Carla,
  // Ana, Bruno, Duarte. Going back to soNone restores record order and gives up the sort position,
  // so SortIndex returns to -1.
  TcxCustomGridTableItem* idade = view->Items(1);
  idade->SetSortOrder(soAscending);
  EXPECT_EQ(idade->SortOrder(), soAscending);
  EXPECT_EQ(idade->SortIndex(), 0);
  EXPECT_EQ(columnTexts(view, 0), "Eva,Carla,Ana,Bruno,Duarte");
  idade->SetSortOrder(soDescending);
  EXPECT_EQ(columnTexts(view, 0), "Duarte,Bruno,Ana,Carla,Eva");
  idade->SetSortOrder(soNone);
  EXPECT_EQ(idade->SortIndex(), -1);
  EXPECT_EQ(columnTexts(view, 0), "Ana,Bruno,Carla,Duarte,Eva");
}

TEST_F(TableViewTest, GroupingAnItemRemembersWhetherItWasVisible) {
  // Ages 30, 30 and 28 form two groups, so the three records show as two rows while the groups are
  // collapsed. Removing the grouping brings back three data rows.
  fillPeople({{"Ana", 30}, {"Bruno", 30}, {"Carla", 28}});
  TcxCustomGridTableItem* idade = view->Items(1);
  // The item is hidden before it is grouped because grouping records its visibility at that
  // moment; in the other order the remembered value would not be false.
  idade->SetVisible(false);
  idade->SetGroupIndex(0);
  EXPECT_EQ(idade->GroupIndex(), 0);
  EXPECT_FALSE(idade->WasVisibleBeforeGrouping());
  EXPECT_EQ(view->GroupedItemCount(), 1);
  EXPECT_EQ(view->GroupedItems(0), idade);
  EXPECT_EQ(view->ViewData()->RecordCount(), 2) << "two collapsed group rows";
  EXPECT_EQ(view->ViewData()->Records(0)->Level(), 0);
  idade->SetGroupIndex(-1);
  EXPECT_EQ(view->GroupedItemCount(), 0);
  EXPECT_EQ(view->ViewData()->RecordCount(), 3);
}

TEST_F(TableViewTest, FilterConditionsOfAnItem) {
  fillPeople();
  TcxCustomGridTableItem* nome = view->Items(0);
  TcxGridItemDataBinding* binding = nome->DataBinding();
  EXPECT_FALSE(binding->Filtered());
  binding->SetFiltered(true);
  EXPECT_TRUE(view->DataController()->Filter()->IsEmpty()) << "setting Filtered does not make a condition";

  TcxFilterCriteriaItem* first = binding->AddToFilter(nullptr, foEqual, std::string("Ana"));
  EXPECT_EQ(first->DisplayValue(), "Ana") << "the value's text when no display text is given";
  // The last argument keeps the item's existing conditions, so the root then holds two. When it is
  // left out, as in the later call for "Eva", the new condition replaces them and the count drops
  // to 1.
  TcxFilterCriteriaItem* nullCondition = binding->AddToFilter(nullptr, foEqual, Null(), "", false);
  // A separate criteria object gives the text that the filter itself makes for Null. Comparing
  // with it avoids fixing that text in the test.
  TcxFilterCriteria plain;
  TcxFilterCriteriaItem* direct = plain.AddItem(nullptr, nome, foEqual, Null(), "");
  EXPECT_EQ(nullCondition->DisplayValue(), direct->DisplayValue()) << "the binding adds no text of its own for Null";
  EXPECT_EQ(view->DataController()->Filter()->Root()->Count(), 2);

  struct Rewrite : TObject {
    // AText arrives already filled with the value's text, so the handler wraps "Eva" into "<Eva>"
    // rather than building the text from the value. It changes only what is displayed: the filter
    // still matches "Eva".
    void Get(TcxCustomGridTableItem*, const Variant&, std::string& AText) { AText = "<" + AText + ">"; }
  } rewrite;
  nome->SetOnGetFilterDisplayText(TcxGridGetFilterDisplayTextEvent(&rewrite, &Rewrite::Get));
  TcxFilterCriteriaItem* replaced = binding->AddToFilter(nullptr, foEqual, std::string("Eva"));
  EXPECT_EQ(replaced->DisplayValue(), "<Eva>");
  EXPECT_EQ(view->DataController()->Filter()->Root()->Count(), 1) << "replacing removes the item's other conditions";
  EXPECT_TRUE(binding->Filtered());

  // The condition narrows the rows only once the filter is active. Clearing Filtered on the
  // binding then lifts this item's filtering, and all five rows return.
  view->DataController()->Filter()->SetActive(true);
  EXPECT_EQ(columnTexts(view, 0), "Eva");
  binding->SetFiltered(false);
  EXPECT_FALSE(binding->Filtered());
  EXPECT_EQ(columnTexts(view, 0), "Ana,Bruno,Carla,Duarte,Eva");
}

TEST_F(TableViewTest, ItemsThatCannotFilterLeaveTheFilterableList) {
  TcxCustomGridTableItem* item = view->CreateItem();
  item->SetPropertiesClass(TcxCustomEditProperties::StaticClass());
  // Whether this editor class supports filtering is read from its capability bits, so the expected
  // count follows the class. The item's own option then takes it off the list whatever the editor
  // can do.
  bool filters = (item->PropertiesValue()->GetCapabilities() & esoFiltering) != 0;
  EXPECT_EQ(view->FilterableItemCount(), filters ? 1 : 0);
  item->Options()->SetFiltering(false);
  EXPECT_EQ(view->FilterableItemCount(), 0);
}

// ---------------------------------------------------------------------------------------
// Editor properties and the data binding.

TEST_F(TableViewTest, EffectivePropertiesComeFromTheRepositoryItemThenOwnPropertiesThenTheDefaultItem) {
  TcxCustomGridTableItem* item = view->CreateItem();
  // The registered default is looked up by value type and compared by address: an item without
  // properties uses that very object and makes no copy.
  TcxEditRepositoryItem* defaultItem =
      cxGetEditDataRegisteredRepositoryItems()->GetItemByValueType(item->DataBinding()->ValueTypeClass());
  ASSERT_NE(defaultItem, nullptr);
  EXPECT_EQ(item->PropertiesValue(), defaultItem->Properties()) << "no own properties: the value type's editor";
  item->DataBinding()->SetValueTypeClass(TcxBooleanValueType::Instance());
  ASSERT_NE(item->PropertiesValue(), nullptr);
  EXPECT_EQ(item->PropertiesValue()->ClassType(), TcxCheckBoxProperties::StaticClass())
      << "a new value type brings its own editor";
  item->SetPropertiesClass(TcxCustomEditProperties::StaticClass());
  ASSERT_NE(item->Properties(), nullptr);
  EXPECT_EQ(item->PropertiesValue(), item->Properties());
  EXPECT_EQ(item->PropertiesClassName(), "TcxCustomEditProperties");

  // The item now has all three sources at once: the default for its value type, properties of its
  // own and a repository item. The steps below remove them one at a time, from the strongest to
  // the weakest.
  auto* repositoryItem = New<TcxEditRepositoryItem>(form);
  item->SetRepositoryItem(repositoryItem);
  EXPECT_EQ(item->PropertiesValue(), repositoryItem->Properties()) << "a repository item wins over own properties";
  EXPECT_EQ(repositoryItem->ListenerCount(), 1);

  // The repository item is freed while the grid item still refers to it. The reference must become
  // null at that point, or the next PropertiesValue would read a destroyed object.
  repositoryItem->Free();
  EXPECT_EQ(item->RepositoryItem(), nullptr);
  EXPECT_EQ(item->PropertiesValue(), item->Properties()) << "back to the own properties";
  // Removing the own properties uncovers the check box editor, not the first default, because the
  // value type is still Boolean.
  item->SetPropertiesClass(nullptr);
  EXPECT_EQ(item->Properties(), nullptr);
  EXPECT_EQ(item->PropertiesValue()->ClassType(), TcxCheckBoxProperties::StaticClass()) << "back to the default";
}

// "AlignmentHorz" reads the alignment the item's editor shows and, read back into an item,
// gives it that alignment without touching an editor other items share.
TEST_F(TableViewTest, StoredAlignmentHorzRoundTripsWithoutChangingASharedDefaultEditor) {
  // The items cover each place an editor can come from: two share the value type's default, one
  // has its own properties and one uses a repository item. The second plain item is there to
  // reveal a write that leaks into the shared editor.
  TcxCustomGridTableItem* plain = view->CreateItem();
  TcxCustomGridTableItem* other = view->CreateItem();
  TcxCustomGridTableItem* own = view->CreateItem();
  own->SetPropertiesClass(TcxCustomEditProperties::StaticClass());
  TcxCustomGridTableItem* fromRepository = view->CreateItem();
  auto* repositoryItem = New<TcxEditRepositoryItem>(form);
  fromRepository->SetRepositoryItem(repositoryItem);
  TcxCustomEditProperties* shared = plain->PropertiesValue();
  ASSERT_NE(shared, nullptr);
  ASSERT_EQ(other->PropertiesValue(), shared) << "both plain items show the value type's editor";

  auto stored = [](TcxCustomGridTableItem* AItem) {
    Variant v;
    EXPECT_TRUE(AItem->GetStoredPropertyValue("AlignmentHorz", v));
    return static_cast<TAlignment>(v.AsInteger());
  };
  EXPECT_EQ(view->CreateItem()->GetStoredProperties().front(), "AlignmentHorz");
  for (TcxCustomGridTableItem* item : {plain, other, own, fromRepository})
    EXPECT_EQ(stored(item), taLeftJustify) << item->Index();

  // The value the item already shows changes nothing: the plain item keeps the shared editor.
  EXPECT_TRUE(plain->SetStoredPropertyValue("AlignmentHorz", Variant(static_cast<Integer>(taLeftJustify))));
  // Nothing was written for an alignment already shown. Otherwise merely reading back an unchanged
  // value would give every item properties of its own and cut it off from the shared default.
  EXPECT_EQ(plain->Properties(), nullptr);
  EXPECT_EQ(plain->PropertiesValue(), shared);

  struct Case {
    TcxCustomGridTableItem* item;
    TAlignment value;
  } cases[] = {{plain, taCenter}, {own, taRightJustify}, {fromRepository, taCenter}};
  // The pointer is kept so that the later check can tell an edit in place from a replacement of
  // the properties object.
  TcxCustomEditProperties* ownProperties = own->Properties();
  // The write goes to a different place for each source. The plain item first gets properties of
  // its own, the item that has some is edited in place, and for the repository item its shared
  // editor is changed, which reaches whatever else uses it.
  for (const Case& k : cases) {
    EXPECT_TRUE(k.item->SetStoredPropertyValue("AlignmentHorz", Variant(static_cast<Integer>(k.value))));
    EXPECT_EQ(stored(k.item), k.value) << k.item->Index();
  }
  ASSERT_NE(plain->Properties(), nullptr) << "the plain item took own properties";
  EXPECT_EQ(plain->Properties()->ClassType(), shared->ClassType()) << "of its default editor's class";
  EXPECT_EQ(own->Properties(), ownProperties) << "own properties are kept";
  EXPECT_EQ(fromRepository->Properties(), nullptr);
  EXPECT_EQ(repositoryItem->Properties()->GetAlignment()->Horz(), taCenter) << "the repository item's editor";
  EXPECT_EQ(stored(other), taLeftJustify) << "the shared default editor is untouched";
  // Reading left alignment is not enough, since left is also the unassigned default. This check
  // shows that nothing was written to the shared editor at all.
  EXPECT_FALSE(shared->GetAlignment()->IsHorzAssigned());

  // Read back into a fresh item, every stored value gives the same alignment.
  TcxCustomGridTableItem* copy = view->CreateItem();
  Variant v;
  ASSERT_TRUE(plain->GetStoredPropertyValue("AlignmentHorz", v));
  EXPECT_TRUE(copy->SetStoredPropertyValue("AlignmentHorz", v));
  EXPECT_EQ(stored(copy), taCenter);

  // An ordinal outside the alignments is ignored.
  EXPECT_TRUE(other->SetStoredPropertyValue("AlignmentHorz", Variant(7)));
  // The call still returns true for 7, because the property name is known, but the value is
  // dropped before any own properties are created.
  EXPECT_EQ(stored(other), taLeftJustify);
  EXPECT_EQ(other->Properties(), nullptr);
}

TEST_F(TableViewTest, GetPropertiesLetsTheEventReplaceThemAndAttachesTheDefaultsProvider) {
  TcxCustomGridTableItem* item = view->CreateItem();
  item->SetPropertiesClass(TcxCustomEditProperties::StaticClass());
  auto* repositoryItem = New<TcxEditRepositoryItem>(form);
  struct Swap : TObject {
    TcxCustomEditProperties* Other;
    // The properties come in by reference, starting from the item's effective ones, and the
    // handler's choice becomes the result of GetProperties. The item's own properties stay
    // assigned; only the answer changes.
    void Get(TcxCustomGridTableItem*, TcxCustomGridRecord*, TcxCustomEditProperties*& AProperties) {
      AProperties = Other;
    }
  } swap;
  swap.Other = repositoryItem->Properties();
  TcxCustomEditProperties* own = item->GetProperties();
  EXPECT_EQ(own, item->Properties());
  // GetProperties does more than return the object: it also connects the binding's default values
  // provider to it. Code that reads the properties another way cannot count on that connection
  // having been made.
  EXPECT_EQ(own->DefaultValuesProvider(), item->DataBinding()->GetDefaultValuesProvider(own));
  item->SetOnGetProperties(TcxGridGetPropertiesEvent(&swap, &Swap::Get));
  EXPECT_EQ(item->GetProperties(), repositoryItem->Properties());
}

TEST_F(TableViewTest, TheBindingKeepsTheValueTypeInTheDataControllerAndLivesWithTheView) {
  TcxCustomGridTableItem* item = view->CreateItem();
  ASSERT_NE(item->DataBinding(), nullptr);
  EXPECT_EQ(item->DataBinding()->ClassType(), TcxGridItemDataBinding::StaticClass());
  // The type is set through the binding and read from the controller by item index, so the two
  // cannot disagree.
  item->DataBinding()->SetValueTypeClass(TcxIntegerValueType::Instance());
  EXPECT_EQ(view->DataController()->GetItemValueTypeClass(0), TcxIntegerValueType::Instance());
  EXPECT_EQ(item->DataBinding()->ValueTypeClass(), TcxIntegerValueType::Instance());

  // An item created outside a view has no binding and no index. Both arrive when
  // SetParentComponent puts it into the view, after the item already there, hence index 1.
  auto* detached = New<TTestTableItem>(form);
  EXPECT_EQ(detached->DataBinding(), nullptr);
  EXPECT_EQ(detached->Index(), -1);
  detached->SetParentComponent(view);
  EXPECT_EQ(detached->Index(), 1);
  ASSERT_NE(detached->DataBinding(), nullptr);
  // RemoveItem detaches the item without destroying it, and the binding goes because it depends on
  // the view's controller. The item itself is still valid, which is why it can be inspected here
  // and is freed explicitly at the end.
  view->RemoveItem(detached);
  EXPECT_EQ(detached->DataBinding(), nullptr);
  EXPECT_EQ(detached->GridView(), nullptr);
  EXPECT_EQ(view->ItemCount(), 1);
  detached->Free();
}

TEST_F(TableViewTest, AnItemLeavingTheViewIsNoLongerTheIncrementalSearchItem) {
  TcxCustomGridTableItem* item = view->CreateItem();
  view->OptionsBehavior()->SetIncSearchItem(item);
  // The option holds a plain reference to the item, so it must be cleared when the item goes, or
  // incremental search would use a destroyed object.
  item->Free();
  EXPECT_EQ(view->OptionsBehavior()->IncSearchItem(), nullptr);
}

TEST_F(TableViewTest, DisplayTextGoesThroughTheItemsEvent) {
  fillPeople();
  struct Upper : TObject {
    void Get(TcxCustomGridTableItem*, TcxCustomGridRecord* ARecord, std::string& AText) {
      // The text is already filled in when the event runs, so appending extends it: "Ana" in row 0
      // becomes "Ana#0".
      AText += "#" + std::to_string(ARecord->Index());
    }
  } upper;
  view->Items(0)->SetOnGetDisplayText(TcxGridGetDisplayTextEvent(&upper, &Upper::Get));
  EXPECT_EQ(columnTexts(view, 0), "Ana#0,Bruno#1,Carla#2,Duarte#3,Eva#4");
  EXPECT_EQ(columnTexts(view, 1), "30,45,28,52,19");
  // Once an event changes the text, it can differ in order from the stored value, so the
  // controller is told to sort this item by what is shown. Idade has no handler and keeps sorting
  // by value.
  EXPECT_TRUE(view->DataController()->GetItemSortByDisplayText(0, false)) << "an item with OnGetDisplayText";
  EXPECT_FALSE(view->DataController()->GetItemSortByDisplayText(1, false));
}

// ---------------------------------------------------------------------------------------
// Records and view data.

TEST_F(TableViewTest, RecordsAreMadeOnlyWhenAskedForAndReadTheirRow) {
  fillPeople();
  TcxCustomGridTableViewData* data = view->ViewData();
  ASSERT_EQ(data->RecordCount(), 5);
  // Counting the rows does not create records. The object for row 2 appears on the first request
  // and is kept, so later requests return the same pointer.
  EXPECT_FALSE(data->HasRecord(2));
  TcxCustomGridRecord* record = data->Records(2);
  EXPECT_TRUE(data->HasRecord(2));
  EXPECT_EQ(record->ClassType(), TTestDataRow::StaticClass());
  EXPECT_EQ(record->Index(), 2);
  EXPECT_EQ(record->RecordIndex(), 2);
  EXPECT_TRUE(record->IsData());
  EXPECT_FALSE(record->IsFirst());
  EXPECT_TRUE(data->Records(4)->IsLast());
  EXPECT_EQ(record->ValueCount(), 2);
  EXPECT_EQ(VarToStr(record->GetValue(1)), "28");
  EXPECT_EQ(data->Records(2), record) << "the same object on the next request";
  // With five rows, index 5 is just past the end. Records treats that as an error and throws,
  // while GetRecordByIndex answers null, so callers unsure of the index should use the latter.
  EXPECT_THROW(data->Records(5), EcxInvalidDataControllerOperation);
  EXPECT_EQ(data->GetRecordByIndex(5), nullptr);
  EXPECT_EQ(data->GetRecordByRecordIndex(3)->Index(), 3);
}

TEST_F(TableViewTest, RecordsFollowTheRowsThroughSortingFilteringInsertingAndDeleting) {
  fillPeople();
  view->Items(0)->SetSortOrder(soDescending);
  EXPECT_EQ(columnTexts(view, 0), "Eva,Duarte,Carla,Bruno,Ana");
  // Sorting moves rows but not records: Eva is in row 0 while her record index is still 4.
  EXPECT_EQ(view->ViewData()->Records(0)->RecordIndex(), 4);

  // The condition keeps ages above 29, so 52, 45 and 30 remain, still in descending order of name.
  view->Items(1)->DataBinding()->AddToFilter(nullptr, foGreater, 29);
  view->DataController()->Filter()->SetActive(true);
  EXPECT_EQ(columnTexts(view, 0), "Duarte,Bruno,Ana");

  TcxCustomDataController* dc = view->DataController();
  // AppendRecord returns a record index, which stays valid while the row is placed by the sort and
  // the filter. Fabio, 61, passes the condition and sorts first; Gil, 12, is stored but gets no
  // row.
  Integer added = dc->AppendRecord();
  dc->SetValue(added, 0, std::string("Fabio"));
  dc->SetValue(added, 1, 61);
  EXPECT_EQ(columnTexts(view, 0), "Fabio,Duarte,Bruno,Ana");
  Integer young = dc->AppendRecord();
  dc->SetValue(young, 0, std::string("Gil"));
  dc->SetValue(young, 1, 12);
  EXPECT_EQ(columnTexts(view, 0), "Fabio,Duarte,Bruno,Ana") << "filtered out";

  // The argument is a record index, not a row position. Row 1 holds Duarte at this point, so
  // confusing the two would delete the wrong person.
  dc->DeleteRecord(1);  // Bruno
  EXPECT_EQ(columnTexts(view, 0), "Fabio,Duarte,Ana");
  EXPECT_EQ(view->ViewData()->RecordCount(), dc->GetRowCount());
}

TEST_F(TableViewTest, TheFocusedRecordIsTheDataControllersFocusedRowAndTheEventGetsBothRecords) {
  fillPeople();
  struct Log : TObject {
    std::string Text;
    void Changed(TcxCustomGridTableView*, TcxCustomGridRecord* APrev, TcxCustomGridRecord* ANew, bool) {
      Text += (APrev ? std::to_string(APrev->Index()) : "-") + ">" + (ANew ? std::to_string(ANew->Index()) : "-") + " ";
    }
  } log;
  view->OnFocusedRecordChanged = TcxGridFocusedRecordChangedEvent(&log, &Log::Changed);
  // Nothing is focused before this call, so the first log entry is "->0": the "-" for no record,
  // the ">" separator and row 0. The second change adds "0>3".
  view->DataController()->ChangeFocusedRowIndex(0);
  view->ViewData()->Records(3)->SetFocused(true);
  EXPECT_EQ(view->Controller()->FocusedRecord(), view->ViewData()->Records(3));
  EXPECT_TRUE(view->ViewData()->Records(3)->Focused());
  EXPECT_FALSE(view->ViewData()->Records(0)->Focused());
  EXPECT_EQ(log.Text, "->0 0>3 ");
  // The first focus change placed the selection anchor at row 0, and moving the focus to row 3
  // leaves it there.
  EXPECT_EQ(view->DataController()->GetSelectionAnchorRowIndex(), 0) << "the anchor is set once";
}

TEST_F(TableViewTest, TheNewItemRecordExistsWhileTheRowIsEnabledAndFocusesThroughTheController) {
  fillPeople();
  TcxCustomGridTableViewData* data = view->ViewData();
  EXPECT_FALSE(data->HasNewItemRecord());
  view->DataController()->SetNewItemRowEnabled(true);
  // Enabling the row in the controller and creating its record are separate steps; this call
  // brings the view data in line with the controller. The same call removes the record after the
  // row is disabled.
  data->CheckNewItemRecord();
  ASSERT_TRUE(data->HasNewItemRecord());
  TcxCustomGridRecord* newItem = data->NewItemRecord();
  EXPECT_EQ(newItem->ClassType(), TTestNewItemRow::StaticClass());
  // The new item record lies outside the numbered rows, so its index is -1 and it does not count
  // as data. Code that uses a record's index to address rows has to exclude it first.
  EXPECT_EQ(newItem->Index(), -1);
  EXPECT_TRUE(newItem->IsNewItemRecord());
  EXPECT_FALSE(newItem->IsData());
  EXPECT_LT(newItem->RecordIndex(), 0) << "an internal record";
  EXPECT_EQ(data->GetRecordByKind(-1), newItem);

  // For this record selecting means focusing: the request goes to the controller's new item row,
  // and Selected answers from there. Deselecting takes the focus away again.
  newItem->SetSelected(true);
  EXPECT_TRUE(view->DataController()->IsNewItemRowFocused());
  EXPECT_TRUE(newItem->Selected());
  EXPECT_EQ(view->Controller()->FocusedRecord(), newItem);
  newItem->SetSelected(false);
  EXPECT_FALSE(view->DataController()->IsNewItemRowFocused());

  view->DataController()->SetNewItemRowEnabled(false);
  data->CheckNewItemRecord();
  EXPECT_FALSE(data->HasNewItemRecord());
}

TEST_F(TableViewTest, ASelectionNoticeWithoutRowsLaysOutOnceAndStillFiresTheEvent) {
  fillPeople();
  Integer fired = 0;
  struct Counter : TObject {
    Integer* Count;
    void Fired(TcxCustomGridTableView*) { ++*Count; }
  } counter;
  counter.Count = &fired;
  view->OnSelectionChanged = TcxGridCustomTableViewEvent(&counter, &Counter::Fired);
  // A notice built without arguments names no rows, so the view cannot tell which records changed
  // and lays out everything, but only once.
  TcxSelectionChangedInfo none;
  EXPECT_EQ(submitted([&] { view->DataControllerNotify(&none); }), "layout");
  EXPECT_EQ(layouts.Entries.size(), 1u);
  EXPECT_EQ(fired, 1);

  // When the notice names rows, no layout is needed. The event is raised in both cases, so the
  // count reaches 2.
  TcxSelectionChangedInfo rows(1, 3);
  EXPECT_EQ(submitted([&] { view->DataControllerNotify(&rows); }), "none") << "only those records are redrawn";
  EXPECT_EQ(fired, 2);
}

TEST_F(TableViewTest, CanSelectRecordAsksTheView) {
  fillPeople();
  struct Refuse : TObject {
    void Can(TcxCustomGridTableView*, TcxCustomGridRecord* ARecord, bool& AAllow) {
      // The handler has to cope with a null record, and it refuses in that case. Otherwise it
      // refuses only record index 2.
      AAllow = ARecord && ARecord->RecordIndex() != 2;
    }
  } refuse;
  view->OnCanSelectRecord = TcxGridCanSelectRecordEvent(&refuse, &Refuse::Can);
  EXPECT_TRUE(view->DataController()->CanSelectRecord(1));
  EXPECT_FALSE(view->DataController()->CanSelectRecord(2));
  view->OptionsSelection()->SetMultiSelect(true);
  // Selecting everything must ask about each record too; otherwise it would get round the handler.
  // Record 2 stays unselected while record 1 is taken.
  view->DataController()->SelectAll();
  EXPECT_FALSE(view->ViewData()->Records(2)->Selected());
  EXPECT_TRUE(view->ViewData()->Records(1)->Selected());
}

TEST_F(TableViewTest, CopyingAViewCopiesItsItemsIdentifiersAndOptions) {
  fillPeople();
  view->Items(1)->SetCaption("Idade");
  // 33 lies above the default minimum of 20, so it is stored as given and differs from the default
  // of 64 that an item without a copied width would show.
  view->Items(1)->SetWidth(33);
  view->OptionsData()->SetInserting(false);
  auto* copy = New<TTestTableView>(form);
  copy->Assign(view);
  ASSERT_EQ(copy->ItemCount(), 2);
  // The identifiers are copied instead of being handed out again, and the counter comes with them.
  // An item added to the copy later therefore cannot receive an ID that is already in use.
  EXPECT_EQ(copy->Items(1)->ID(), 1);
  EXPECT_EQ(copy->Items(1)->Caption(), "Idade");
  EXPECT_EQ(copy->Items(1)->Width(), 33);
  EXPECT_EQ(copy->NextItemID(), view->NextItemID());
  EXPECT_FALSE(copy->OptionsData()->Inserting());
}

}  // namespace
