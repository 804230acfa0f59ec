// The record view's controller driven by real keys on a table view: moving the focus over
// records and cells (arrows, Home/End, Ctrl+Home/End, Page keys) to the last of a few
// thousand records, selecting records with keys, incremental search, inserting, cancelling
// and deleting with the confirmation question, on an unbound data controller and on files
// (a SQLite table that takes the deletion, an Access file that refuses it).
#include <memory>
#include <string>

#include "ControllerTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataTypes.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"

using namespace controllertest;
using namespace guitest;

namespace {

// Drives a table view with real keys and clicks and reads the result back as focused row, focused
// cell, selected rows, record count and the message boxes that came up. The focus and selection
// left by one key are the start of the next, so the steps inside a test depend on their order, and
// an option set on the view holds until the test changes it. A box's answer has to be set before
// the key that raises it. The file tests put a data-bound view in place of the unbound one and
// take their objects down in a fixed order.
class TableControllerTest : public TableControllerFixture {
protected:
  // The Nome of the focused record, "(none)" without one.
  std::string focusedName() { return focusedRow() < 0 ? "(none)" : valueAt(focusedRow(), 0); }
};

// ---------------------------------------------------------------------------------------
// Record and cell navigation.

TEST_F(TableControllerTest, ArrowAndHomeEndKeysReachTheLastOfThreeThousandRecords) {
  fillMany(3000);
  showFocused();
  ASSERT_EQ(focusedRow(), 0);
  ASSERT_EQ(focusedItemName(), "GradeNome");

  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  EXPECT_EQ(focusedRow(), 2);
  pressKey(VK_UP);
  EXPECT_EQ(focusedRow(), 1);

  // Ctrl+End changes the record and leaves the cell alone, so the start cell is still focused at
  // row 2999, the last of rows 0 to 2999.
  pressWith({VK_CONTROL}, VK_END);
  EXPECT_EQ(focusedRow(), 2999) << "Ctrl+End: the last record";
  EXPECT_EQ(valueAt(focusedRow(), 0), "P2999");
  EXPECT_EQ(focusedItemName(), "GradeNome") << "the focused cell stays";
  pressKey(VK_DOWN);
  EXPECT_EQ(focusedRow(), 2999) << "Down on the last record stays there";

  pressWith({VK_CONTROL}, VK_HOME);
  EXPECT_EQ(focusedRow(), 0) << "Ctrl+Home: the first record";
  pressKey(VK_UP);
  EXPECT_EQ(focusedRow(), 0);

  // With cells focused, Home and End move within the record.
  pressKey(VK_END);
  EXPECT_EQ(focusedItemName(), "GradeCidade");
  EXPECT_EQ(focusedRow(), 0);
  pressKey(VK_HOME);
  EXPECT_EQ(focusedItemName(), "GradeNome");

  // Without cell focusing they move over the records.
  view->OptionsSelection()->SetCellSelect(false);
  // The same two keys as above now change the row: with CellSelect off there is no focused cell
  // for them to move.
  pressKey(VK_END);
  EXPECT_EQ(focusedRow(), 2999);
  pressKey(VK_HOME);
  EXPECT_EQ(focusedRow(), 0);
}

TEST_F(TableControllerTest, PageDownReachesTheLastRecordAndPageUpTheFirst) {
  fillMany(2500);
  showFocused();
  Integer previous = focusedRow();
  // Counts the Page Downs, then serves as the allowance for the Page Ups: the way back may take no
  // more presses than the way down, or the loop stops short of row 0 and the check after it fails.
  Integer presses = 0;
  // A press moves the focus by at least one row, so 2499 presses are enough from row 0 and the
  // limit of 2500 never cuts a working run short. A press that moves nothing ends the test at the
  // assertion inside instead of looping on.
  while (focusedRow() != 2499 && presses < 2500) {
    pressKey(VK_NEXT);
    ++presses;
    ASSERT_GT(focusedRow(), previous) << "every Page Down moves the focus on";
    previous = focusedRow();
  }
  EXPECT_EQ(focusedRow(), 2499);
  EXPECT_LE(controller()->TopRecordIndex(), 2499);
  pressKey(VK_NEXT);
  EXPECT_EQ(focusedRow(), 2499) << "Page Down on the last record stays";
  while (focusedRow() != 0 && presses-- > 0) pressKey(VK_PRIOR);
  EXPECT_EQ(focusedRow(), 0);
  EXPECT_EQ(controller()->TopRecordIndex(), 0);
}

TEST_F(TableControllerTest, LeftAndRightMoveOverTheCellsAndWrapOnlyWithFocusCellOnCycle) {
  fillPeople();
  showFocused();
  pressKey(VK_RIGHT);
  EXPECT_EQ(focusedItemName(), "GradeIdade");
  // The first press goes from GradeIdade to GradeCidade, the second has no cell left to go to and
  // must change neither the cell nor the row.
  pressKey(VK_RIGHT);
  pressKey(VK_RIGHT);
  EXPECT_EQ(focusedItemName(), "GradeCidade");
  EXPECT_EQ(focusedRow(), 0) << "the last cell does not wrap";
  pressKey(VK_LEFT);
  EXPECT_EQ(focusedItemName(), "GradeIdade");

  view->OptionsBehavior()->SetFocusCellOnCycle(true);
  // From GradeIdade the first press reaches GradeCidade and only the second crosses into row 1.
  // The Left that follows crosses the same border backwards and lands on the last cell of row 0,
  // not on its first.
  pressKey(VK_RIGHT);
  pressKey(VK_RIGHT);
  EXPECT_EQ(focusedRow(), 1) << "past the last cell: the next record";
  EXPECT_EQ(focusedItemName(), "GradeNome");
  pressKey(VK_LEFT);
  EXPECT_EQ(focusedRow(), 0);
  EXPECT_EQ(focusedItemName(), "GradeCidade");

  // A hidden item is skipped.
  idade->SetVisible(false);
  pressKey(VK_LEFT);
  EXPECT_EQ(focusedItemName(), "GradeNome");
}

TEST_F(TableControllerTest, EnterAndTabMoveToTheNextCellOnlyWhenTheirOptionsAreOn) {
  fillPeople();
  showFocused();
  view->OptionsData()->SetEditing(false);  // Enter would open the editor otherwise
  // Both keys are pressed with their options still off, so one check covers the two: had either
  // moved the focus, the cell would no longer be GradeNome.
  pressKey(VK_RETURN);
  pressKey(VK_TAB);
  EXPECT_EQ(focusedItemName(), "GradeNome");

  view->OptionsBehavior()->SetGoToNextCellOnEnter(true);
  view->OptionsBehavior()->SetFocusCellOnTab(true);
  pressKey(VK_RETURN);
  EXPECT_EQ(focusedItemName(), "GradeIdade");
  pressKey(VK_TAB);
  EXPECT_EQ(focusedItemName(), "GradeCidade");
  pressKey(VK_RETURN);
  EXPECT_EQ(focusedItemName(), "GradeCidade") << "no wrap without FocusCellOnCycle";
  EXPECT_EQ(focusedRow(), 0);
  pressKey(VK_TAB, true);
  EXPECT_EQ(focusedItemName(), "GradeIdade") << "Shift+Tab goes back";

  view->OptionsBehavior()->SetFocusCellOnCycle(true);
  // The focus stands on GradeIdade after Shift+Tab, so the first Tab reaches GradeCidade and the
  // second wraps into row 1.
  pressKey(VK_TAB);
  pressKey(VK_TAB);
  EXPECT_EQ(focusedRow(), 1);
  EXPECT_EQ(focusedItemName(), "GradeNome");
}

TEST_F(TableControllerTest, TabOnTheLastCellOfTheLastRecordAppendsWhenAppendingIsOn) {
  fillPeople();
  showFocused();
  view->OptionsData()->SetEditing(false);
  view->OptionsBehavior()->SetFocusCellOnTab(true);
  view->OptionsBehavior()->SetFocusCellOnCycle(true);
  // Both keys are needed to reach the very last cell: Ctrl+End goes to row 4 but keeps the first
  // cell, and End then goes to the last cell of that row.
  pressWith({VK_CONTROL}, VK_END);
  pressKey(VK_END);
  ASSERT_EQ(focusedRow(), 4);
  pressKey(VK_TAB);
  EXPECT_EQ(view->ViewData()->RecordCount(), 5) << "appending is off";
  EXPECT_FALSE(view->DataController()->IsEditing());

  view->OptionsData()->SetAppending(true);
  // Same cell and same key as before, with only Appending changed. Cycling finds no next record
  // here, so the Tab adds a sixth one in insert state.
  pressKey(VK_TAB);
  EXPECT_EQ(view->ViewData()->RecordCount(), 6);
  EXPECT_TRUE(view->DataController()->GetEditState() & dceInsert);
  pressKey(VK_ESCAPE);
  EXPECT_EQ(view->ViewData()->RecordCount(), 5) << "Esc cancels the unchanged new record";
}

// ---------------------------------------------------------------------------------------
// Selection by keys.

TEST_F(TableControllerTest, ShiftArrowsSelectARangeCtrlArrowsKeepItAndCtrlSpaceToggles) {
  fillPeople();
  view->OptionsSelection()->SetMultiSelect(true);
  showFocused();
  // This plain move also sets the anchor at row 1, from which the Shift moves below measure their
  // range.
  pressKey(VK_DOWN);
  EXPECT_EQ(selectedRows(), "1") << "a plain move selects the focused record only";
  pressKey(VK_DOWN, true);
  pressKey(VK_DOWN, true);
  EXPECT_EQ(selectedRows(), "1,2,3") << "Shift extends from the anchor";
  // The range always runs from the anchor to the focus, so moving back from row 3 to row 2 takes
  // row 3 out again.
  pressKey(VK_UP, true);
  EXPECT_EQ(selectedRows(), "1,2");

  pressWith({VK_CONTROL}, VK_DOWN);
  pressWith({VK_CONTROL}, VK_DOWN);
  EXPECT_EQ(focusedRow(), 4);
  EXPECT_EQ(selectedRows(), "1,2") << "Ctrl moves the focus without touching the selection";
  pressWith({VK_CONTROL}, VK_SPACE);
  EXPECT_EQ(selectedRows(), "1,2,4");
  pressWith({VK_CONTROL}, VK_SPACE);
  EXPECT_EQ(selectedRows(), "1,2");

  pressWith({VK_CONTROL}, 'A');
  EXPECT_EQ(selectedRows(), "0,1,2,3,4");
  // Selecting all left the focus on row 4, so a plain Up goes to row 3 and cuts the selection of
  // five down to that one.
  pressKey(VK_UP);
  EXPECT_EQ(selectedRows(), "3");
  pressWith({VK_SHIFT}, 'A');
  EXPECT_EQ(selectedRows(), "3") << "Ctrl+A only with exactly Ctrl";
}

TEST_F(TableControllerTest, AClickFocusesTheClickedRecordAndCellAndSelectsOnlyIt) {
  fillPeople();
  view->OptionsSelection()->SetMultiSelect(true);
  view->OptionsData()->SetEditing(false);
  showFocused();
  clickCell(2, idade);
  EXPECT_EQ(focusedRow(), 2);
  EXPECT_EQ(focusedItemName(), "GradeIdade");
  EXPECT_EQ(selectedRows(), "2");
  clickCell(4, cidade);
  EXPECT_EQ(focusedRow(), 4);
  EXPECT_EQ(focusedItemName(), "GradeCidade");
  EXPECT_EQ(selectedRows(), "4") << "a plain click selects the clicked record only";
}

TEST_F(TableControllerTest, PageDownFirstGoesToTheLastShownRecordThenScrollsAPage) {
  fillMany(200);
  view->OptionsView()->SetDataRowHeight(20);
  showFocused();
  pumpFor(30);
  // The page size comes from the layout, so the expected rows are worked out from it. With 10 rows
  // shown, the first Page Down focuses row 9 with row 0 still on top, the second puts row 9 on top
  // and focuses row 18, Page Up returns to row 9, and Ctrl+End puts row 190 on top.
  Integer shown = controller()->VisibleRecordCount();
  ASSERT_GT(shown, 3);
  ASSERT_LT(shown, 200);
  pressKey(VK_NEXT);
  EXPECT_EQ(focusedRow(), shown - 1) << "the last shown record";
  EXPECT_EQ(controller()->TopRecordIndex(), 0) << "without scrolling";
  // The table view pages so that the old last row stays in view, as the new top row.
  pressKey(VK_NEXT);
  EXPECT_EQ(controller()->TopRecordIndex(), shown - 1);
  EXPECT_EQ(focusedRow(), 2 * shown - 2);
  pressKey(VK_PRIOR);
  EXPECT_EQ(focusedRow(), shown - 1) << "Page Up first goes to the top record";
  pressWith({VK_CONTROL}, VK_END);
  EXPECT_EQ(focusedRow(), 199);
  EXPECT_EQ(controller()->TopRecordIndex(), 200 - shown) << "the last record is shown at the bottom";
}

// ---------------------------------------------------------------------------------------
// Incremental search.

TEST_F(TableControllerTest, TypingSearchesTheFocusedColumnAndBackspaceCtrlDownAndEscControlTheSearch) {
  // The names are picked for their beginnings: rows 2, 4 and 5 match "car", rows 2 and 4 still
  // match "carl", and only row 4 matches "carlo". The small c of the last name tests that case is
  // ignored.
  fill({{"Ana", 1}, {"Bruno", 2}, {"Carla", 3}, {"Beatriz", 4}, {"Carlos", 5}, {"carolina", 6}});
  view->OptionsBehavior()->SetIncSearch(true);
  showFocused();
  ASSERT_TRUE(nome->CanIncSearch());
  typeText("car");
  EXPECT_EQ(focusedRow(), 2);
  EXPECT_TRUE(controller()->IsIncSearching());
  EXPECT_EQ(controller()->IncSearchingText(), "car");
  EXPECT_FALSE(editing()->IsEditing()) << "the typed letters do not open the editor";
  typeText("lo");
  EXPECT_EQ(focusedRow(), 4) << "the next record that begins with the longer text";
  typeText("x");
  EXPECT_EQ(controller()->IncSearchingText(), "carlo") << "a text nothing begins with is not taken";
  EXPECT_EQ(focusedRow(), 4);

  // Shortening the text to "car" leaves the focus on row 4, although row 2 matches too. That is
  // why the next match after it is row 5; from row 2 it would have been row 4.
  pressKey(VK_BACK);
  pressKey(VK_BACK);
  EXPECT_EQ(controller()->IncSearchingText(), "car");
  pressWith({VK_CONTROL}, VK_DOWN);
  EXPECT_EQ(focusedRow(), 5) << "Ctrl+Down: the next match, regardless of case";
  // Back over the matches from row 5: first row 4, then row 2, passing over Beatriz in row 3.
  pressWith({VK_CONTROL}, VK_UP);
  pressWith({VK_CONTROL}, VK_UP);
  EXPECT_EQ(focusedRow(), 2);

  pressKey(VK_ESCAPE);
  EXPECT_FALSE(controller()->IsIncSearching());
  EXPECT_EQ(controller()->IncSearchingText(), "");
  EXPECT_EQ(focusedRow(), 2);

  // Moving to another cell ends the search, and a column that may not be searched is not.
  typeText("b");
  // Bruno in row 1 begins with the letter as well, but the search goes on from the focused row 2
  // and meets Beatriz first.
  EXPECT_EQ(focusedRow(), 3);
  pressKey(VK_RIGHT);
  EXPECT_FALSE(controller()->IsIncSearching());
  view->OptionsBehavior()->SetIncSearch(false);
  pressKey(VK_LEFT);
  pressWith({VK_CONTROL}, VK_HOME);
  // With searching off, a typed letter would open the editor, so editing is turned off too. The
  // letter "c" would reach row 2 if a search still ran, so staying on row 0 shows that none does.
  view->OptionsData()->SetEditing(false);
  typeText("c");
  EXPECT_EQ(focusedRow(), 0);
  EXPECT_FALSE(controller()->IsIncSearching());
}

// ---------------------------------------------------------------------------------------
// Inserting and deleting.

TEST_F(TableControllerTest, InsertMakesANewRecordOnlyWithoutModifiersAndEscCancelsIt) {
  fillPeople();
  showFocused();
  pressKey(VK_DOWN);
  pressKey(VK_INSERT, true);
  EXPECT_FALSE(view->DataController()->IsEditing()) << "Shift+Ins does nothing";
  // The same key without Shift, on the same record, adds the sixth record, so the check before it
  // failed to insert because of the modifier and not for want of focus.
  pressKey(VK_INSERT);
  EXPECT_TRUE(view->DataController()->GetEditState() & dceInsert);
  EXPECT_EQ(view->ViewData()->RecordCount(), 6);
  pressKey(VK_ESCAPE);
  EXPECT_FALSE(view->DataController()->IsEditing());
  EXPECT_EQ(view->ViewData()->RecordCount(), 5);
  pressKey(VK_ESCAPE);
  EXPECT_EQ(view->ViewData()->RecordCount(), 5) << "Esc with nothing edited does nothing";

  view->OptionsData()->SetInserting(false);
  pressKey(VK_INSERT);
  EXPECT_FALSE(view->DataController()->IsEditing());
}

TEST_F(TableControllerTest, DeleteAsksTheRightQuestionForEachModifierAndSelection) {
  // One way of pressing Delete: the keys held with it and whether the record goes. Where it does
  // not, no question may appear either.
  struct Case {
    const char* Name;
    // The list does not own its values. They live as long as the cases array that is initialized
    // with them, so a Case should be used by reference and not copied out of it.
    std::initializer_list<WORD> Modifiers;
    bool Deletes;
  };
  const Case cases[] = {{"Del", {}, true}, {"Ctrl+Del", {VK_CONTROL}, true}, {"Shift+Del", {VK_SHIFT}, false},
                        {"Alt+Del", {VK_MENU}, false}};
  fillPeople();
  showFocused();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Integer count = view->ViewData()->RecordCount();
    // Emptied in each round, so the count of one question below belongs to this key alone.
    boxes().Clear();
    boxes().SetAnswer(IDOK);
    pressWith(c.Modifiers, VK_DELETE);
    if (!c.Deletes) {
      EXPECT_TRUE(boxes().Calls().empty());
      EXPECT_EQ(view->ViewData()->RecordCount(), count);
      continue;
    }
    // Must stop the test when it fails, because the lines after it read the first call.
    ASSERT_EQ(boxes().Calls().size(), 1u);
    EXPECT_EQ(boxes().Calls()[0].Text, "Excluir registro?");
    EXPECT_EQ(boxes().Calls()[0].Caption, "Confirma");
    EXPECT_EQ(boxes().Calls()[0].Flags, 33);
    EXPECT_EQ(view->ViewData()->RecordCount(), count - 1);
  }
  // Two of the four cases delete, each time the record in row 0: first Ana, then Bruno, which
  // brings Carla to the top.
  EXPECT_EQ(valueAt(0, 0), "Carla") << "the focused record went each time";
  expectBoxes();
}

TEST_F(TableControllerTest, CancelKeepsTheRecordsAndTwoSelectedRecordsGoTogether) {
  fillPeople();
  view->OptionsSelection()->SetMultiSelect(true);
  showFocused();
  boxes().SetAnswer(IDCANCEL);
  pressKey(VK_DELETE);
  ASSERT_EQ(boxes().Calls().size(), 1u);
  EXPECT_EQ(view->ViewData()->RecordCount(), 5) << "Cancel deletes nothing";

  // Down and then Shift+Down select rows 1 and 2, Bruno and Carla. The question changes to the
  // plural text, and one answer covers both records.
  pressKey(VK_DOWN);
  pressKey(VK_DOWN, true);
  boxes().Clear();
  boxes().SetAnswer(IDOK);
  pressKey(VK_DELETE);
  ASSERT_EQ(boxes().Calls().size(), 1u);
  EXPECT_EQ(boxes().Calls()[0].Text, "Excluir todos os registros selecionados?");
  EXPECT_EQ(boxes().Calls()[0].Caption, "Confirma");
  EXPECT_EQ(columnTextsOf(0), "Ana,Carlos,Eva");

  // One selected record that is not the focused one counts as several.
  pressKey(VK_UP);
  pressKey(VK_UP);
  // Ctrl moves the focus to Carlos in row 1 and leaves Ana in row 0 selected. Delete then follows
  // the selection and not the focus: Ana goes and Carlos stays.
  pressWith({VK_CONTROL}, VK_DOWN);
  ASSERT_EQ(selectedRows(), "0");
  ASSERT_EQ(focusedRow(), 1);
  boxes().Clear();
  pressKey(VK_DELETE);
  ASSERT_EQ(boxes().Calls().size(), 1u);
  EXPECT_EQ(boxes().Calls()[0].Text, "Excluir todos os registros selecionados?");
  EXPECT_EQ(columnTextsOf(0), "Carlos,Eva");

  view->OptionsData()->SetDeletingConfirmation(false);
  boxes().Clear();
  pressKey(VK_DELETE);
  EXPECT_TRUE(boxes().Calls().empty()) << "no question without DeletingConfirmation";
  EXPECT_EQ(view->ViewData()->RecordCount(), 1);
  view->OptionsData()->SetDeleting(false);
  pressKey(VK_DELETE);
  EXPECT_EQ(view->ViewData()->RecordCount(), 1) << "Deleting off: Del does nothing";
  expectBoxes();
}

// A deletion that takes the focused record away leaves the focus on the record that now
// stands in its row, or on the last row: the keys work on at once.
TEST_F(TableControllerTest, TheFocusStaysInPlaceWhenADeletionTakesTheFocusedRecordAway) {
  fillPeople();
  view->OptionsData()->SetDeletingConfirmation(false);
  showFocused();
  pressKey(VK_DOWN);
  pressKey(VK_DELETE);
  ASSERT_EQ(columnTextsOf(0), "Ana,Carla,Carlos,Eva");
  EXPECT_EQ(focusedName(), "Carla") << "the record now in Bruno's row";
  // Eva is now in row 3, the last. Once she is deleted no record follows into her row, so the
  // focus has to step back to row 2.
  pressWith({VK_CONTROL}, VK_END);
  ASSERT_EQ(focusedName(), "Eva");
  pressKey(VK_DELETE);
  ASSERT_EQ(columnTextsOf(0), "Ana,Carla,Carlos");
  EXPECT_EQ(focusedRow(), 2) << "the last row was deleted: the new last row";
  pressKey(VK_UP);
  EXPECT_EQ(focusedName(), "Carla") << "and the arrows go on from there";

  // Several selected records, the focused one among them.
  view->OptionsSelection()->SetMultiSelect(true);
  pressWith({VK_CONTROL}, VK_HOME);
  // Selects Ana and Carla with the focus on row 1. After both are gone only row 0 is left, so the
  // focus cannot keep its row number and falls back to Carlos.
  pressKey(VK_DOWN, true);
  ASSERT_EQ(selectedRows(), "0,1");
  pressKey(VK_DELETE);
  ASSERT_EQ(columnTextsOf(0), "Carlos");
  EXPECT_EQ(focusedName(), "Carlos");
}

// ---------------------------------------------------------------------------------------
// Files: a SQLite table takes the deletion, the Access file refuses it.

class FileTableControllerTest : public TableControllerTest {
protected:
  // Runs after the base set-up, whose form, grid and level it uses again: the level is switched to
  // the new view, and the old one stays behind without items.
  void SetUp() override {
    TableControllerTest::SetUp();
    view->ClearItems();
    // The data-set bound controller replaces the unbound one.
    dbView = New<tabletest::TTestDBTableView>(form);
    dbView->SetName("GradeDB");
    dbView->SetControl(grid);
    level->SetGridView(dbView);
    source = std::make_unique<TDataSource>(nullptr);
  }
  void TearDown() override {
    // The views and their controllers go with the form, before the data set they follow.
    TableControllerTest::TearDown();
    // Each object goes before the one it points to: the source refers to the query and the query
    // to the connection. Resetting a pointer that a test has already emptied does nothing.
    source.reset();
    q.reset();
    con.reset();
  }
  // Joins connection, query, source and view before opening, and creates the view's items only
  // afterwards, from the fields of the open query. The keyboard focus goes to the view's site
  // last, because the tests send their keys to whatever has it.
  void openQuery(const std::string& APath, const std::string& ASql, const std::string& AKey) {
    con = std::make_unique<TADOConnection>(nullptr);
    con->SetConnectionString(datatest::ConnectionStringFor(APath));
    q = std::make_unique<TADOQuery>(nullptr);
    q->SetName("Q");
    q->SetConnection(con.get());
    q->SQL()->SetText(ASql);
    source->SetDataSet(q.get());
    dbView->DBDataController()->SetDataSource(source.get());
    dbView->DBDataController()->SetKeyFieldNames(AKey);
    q->Open();
    dbView->ClearItems();
    dbView->DBDataController()->CreateItemsForAllFields();
    showAndActivate(form);
    dbView->Site()->SetFocus();
    pumpFor(30);
  }
  // AItem counts the items in the order of the query's fields, so for a table of Id and Nome item
  // 1 gives the names.
  std::string column(Integer AItem) { return tabletest::columnTexts(dbView, AItem); }

  datatest::FormatGuard formats;
  // Created with the form as its owner and freed with it, so this pointer must not be deleted or
  // used after the base tear-down.
  tabletest::TTestDBTableView* dbView = nullptr;
  // TearDown empties these three itself. Left to the destructor, they would go in reverse order of
  // declaration, and the query would be freed before the source that points to it.
  std::unique_ptr<TDataSource> source;
  std::unique_ptr<TADOConnection> con;
  std::unique_ptr<TADOQuery> q;
};

TEST_F(FileTableControllerTest, ConfirmedDeletionRemovesTheRowFromTheSqliteFile) {
  std::string dir = datatest::MakeTempDir();
  std::string path = dir + "\\pessoas.db";
  {
    // The inner block closes this connection once the table is filled, before the grid's own
    // connection opens the file.
    native::OpenOptions options;
    options.create = true;
    native::JetDatabase db(datatest::UnixPath(path), options);
    db.execute("create table Pessoas (Id INTEGER PRIMARY KEY, Nome " +
               native::jetTypeDeclaration(native::JetType::Text, 30) + ")");
    db.execute("insert into Pessoas values (1, 'Ana'), (2, 'Bruno'), (3, 'Carla')");
  }
  openQuery(path, "select * from Pessoas order by Id", "Id");
  dbView->Controller()->SetFocusedRecordIndex(1);
  // Both answers are tried on the same focused record. The boxes are not cleared in between, so
  // the two questions add up to the count checked below.
  boxes().SetAnswer(IDCANCEL);
  pressKey(VK_DELETE);
  EXPECT_EQ(column(1), "Ana,Bruno,Carla");
  boxes().SetAnswer(IDOK);
  pressKey(VK_DELETE);
  EXPECT_EQ(boxes().Calls().size(), 2u);
  EXPECT_EQ(column(1), "Ana,Carla");
  EXPECT_EQ(dbView->Controller()->FocusedRowIndex(), 1) << "the record now in Bruno's row has the focus";
  // The grid's query and connection are closed first, so that the names read below come from the
  // file and not from what the view holds.
  q->Close();
  con.reset();
  {
    native::JetDatabase db(datatest::UnixPath(path));
    // The ordered inner select hands the names over by Id, and joining them gives a single value
    // to compare.
    native::QueryResult r = db.query("select group_concat(Nome, ',') from (select Nome from Pessoas order by Id)");
    EXPECT_EQ(r.at(0, 0).bytes(), "Ana,Carla") << "the row is gone from the file";
  }
  expectBoxes();
  datatest::RemoveTree(dir);
}

TEST_F(FileTableControllerTest, DeletingFromTheAccessFileIsRefusedWithTheDataLayersMessage) {
  openQuery(DataFilePath("nwind.mdb"),
            "select OrderID, ShipCity from Orders where OrderID <= 10250 order by OrderID", "OrderID");
  ASSERT_EQ(column(0), "10248,10249,10250");
  boxes().SetAnswer(IDOK);
  pressKey(VK_DELETE);
  // The refusal is a second box that may come after the key itself is handled, so the test waits
  // for it before counting.
  pumpUntil([&] { return boxes().Calls().size() >= 2; });
  ASSERT_EQ(boxes().Calls().size(), 2u) << "the question, then the refusal";
  EXPECT_EQ(boxes().Calls()[0].Text, "Excluir registro?");
  EXPECT_NE(boxes().Calls()[1].Text.find("read-only"), std::string::npos) << boxes().Calls()[1].Text;
  // The deletion was confirmed and then failed, so the view must still show all three orders.
  EXPECT_EQ(column(0), "10248,10249,10250");
  expectBoxes();
}

}  // namespace
