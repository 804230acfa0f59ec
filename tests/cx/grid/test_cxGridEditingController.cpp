// The editing controller on a table view, driven by real keys: F2, Enter and typing open
// the in-place editor on the focused cell; Enter and moving to another record write its
// value into the record; Esc discards it; switching editing off while a value is typed keeps
// that value; the cached editors and the editing events.
#include <functional>
#include <string>
#include <vector>

#include "ControllerTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/editors/cxSpinEdit.h"
#include "cx/editors/cxTextEdit.h"
#include "platform/gui/FreedMemoryPoison.h"

using namespace controllertest;
using namespace guitest;

namespace {

// Refuses every editing request and counts them.
class Refuser : public TObject {
public:
  Integer Calls = 0;
  void Editing(TcxCustomGridTableView*, TcxCustomGridTableItem*, bool& AAllow) {
    ++Calls;
    AAllow = false;
  }
};

// Logs the view's editing events.
class EditListener : public TObject {
public:
  std::string Log;
  void Init(TcxCustomGridTableView*, TcxCustomGridTableItem* AItem, TcxCustomEdit*) {
    Log += "init(" + AItem->Name() + ") ";
  }
  void Changed(TcxCustomGridTableView*, TcxCustomGridTableItem*) { Log += "change "; }
};

class EditingControllerTest : public TableControllerFixture {
protected:
  void SetUp() override {
    TableControllerFixture::SetUp();
    fillPeople();
    beforeShow();
    showFocused();
  }
  // The view's options a fixture sets before the grid shows and takes the focus.
  virtual void beforeShow() {}
  TcxCustomEdit* edit() { return editing()->Edit(); }
  // The editor's text as the user sees it.
  std::string editText() {
    if (!edit()) return "(no editor)";
    return edit()->InnerEdit() ? edit()->InnerEdit()->Text() : VarToStr(edit()->EditValue());
  }
  // Where the editor of the focused cell of ARow belongs, or "(not laid out)".
  std::string cellEditBounds(Integer ARow, TcxCustomGridTableItem* AItem) {
    TcxCustomGridRecordViewInfo* row = view->ViewData()->Records(ARow)->ViewInfo();
    TcxGridTableDataCellViewInfo* cell = row ? row->GetCellViewInfoByItem(AItem) : nullptr;
    if (!cell) return "(not laid out)";
    TRect r;
    cell->GetEditBounds(r);
    return gridtest::txt(r);
  }
  std::string editorBounds() { return edit() ? gridtest::txt(edit()->BoundsRect()) : "(no editor)"; }
  bool editorOutOfSight() { return edit() && edit()->Left() >= 30000; }
};

TEST_F(EditingControllerTest, F2EnterAndTypingOpenTheEditorOnTheFocusedCell) {
  struct Case {
    const char* Name;
    WORD Key;
    const char* Typed;
    const char* ExpectedText;
  };
  const Case cases[] = {{"F2", VK_F2, nullptr, "Ana"}, {"Enter", VK_RETURN, nullptr, "Ana"}, {"typing", 0, "z", "z"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Key)
      pressKey(c.Key);
    else
      typeText(c.Typed);
    ASSERT_TRUE(nome->Editing());
    ASSERT_NE(edit(), nullptr);
    EXPECT_EQ(editing()->EditingItem(), nome);
    EXPECT_EQ(edit()->Parent(), view->Site()) << "the editor lives on the grid's site";
    EXPECT_TRUE(edit()->IsFocused()) << "and holds the focus";
    EXPECT_FALSE(view->Site()->TabStop()) << "the site gives its tab stop to the editor";
    EXPECT_EQ(editText(), c.ExpectedText);
    pressKey(VK_ESCAPE);
    pressKey(VK_ESCAPE);
    EXPECT_FALSE(editing()->IsEditing());
    EXPECT_TRUE(view->Site()->Focused()) << "the site takes the focus back";
    EXPECT_TRUE(view->Site()->TabStop());
  }
  EXPECT_EQ(valueAt(0, 0), "Ana") << "nothing was written";
  EXPECT_EQ(editing()->EditList()->GetCount(), 1) << "one cached editor serves the column";
}

TEST_F(EditingControllerTest, EnterWritesTheTypedValueAndEscDiscardsIt) {
  typeText("Alice");
  ASSERT_EQ(editText(), "Alice");
  pressKey(VK_RETURN);
  EXPECT_FALSE(editing()->IsEditing());
  EXPECT_EQ(valueAt(0, 0), "Alice");
  EXPECT_EQ(focusedRow(), 0) << "Enter stays on the record without GoToNextCellOnEnter";

  pressKey(VK_DOWN);
  pressKey(VK_F2);
  ASSERT_EQ(editText(), "Bruno");
  typeText("xyz");
  pressKey(VK_ESCAPE);
  EXPECT_FALSE(editing()->IsEditing());
  EXPECT_EQ(valueAt(1, 0), "Bruno") << "Esc discards the typed text";
  EXPECT_EQ(focusedRow(), 1);
}

TEST_F(EditingControllerTest, MovingToAnotherRecordPostsTheValue) {
  typeText("Alice");
  pressKey(VK_DOWN);
  EXPECT_FALSE(editing()->IsEditing());
  EXPECT_EQ(focusedRow(), 1);
  EXPECT_EQ(valueAt(0, 0), "Alice");
  EXPECT_FALSE(view->DataController()->IsEditing()) << "the record was posted";

  pressKey(VK_RIGHT);
  typeText("77");
  pressKey(VK_UP);
  EXPECT_EQ(focusedRow(), 0);
  EXPECT_EQ(valueAt(1, 1), "77");
}

TEST_F(EditingControllerTest, EnterWithGoToNextCellOnEnterReopensTheEditorOnTheNextCell) {
  view->OptionsBehavior()->SetGoToNextCellOnEnter(true);
  typeText("Alice");
  pressKey(VK_RETURN);
  EXPECT_EQ(valueAt(0, 0), "Alice");
  EXPECT_EQ(focusedItemName(), "GradeIdade");
  ASSERT_TRUE(idade->Editing()) << "the editor opens again on the next cell";
  EXPECT_EQ(editText(), "30");
  pressKey(VK_ESCAPE);
}

TEST_F(EditingControllerTest, SwitchingEditingOffWhileTypingClosesTheEditorWithoutWriting) {
  typeText("Alice");
  ASSERT_TRUE(editing()->IsEditing());
  view->OptionsData()->SetEditing(false);
  EXPECT_FALSE(editing()->IsEditing()) << "editing ends";
  EXPECT_EQ(valueAt(0, 0), "Ana") << "a view that may not be edited takes no typed value";
  pressKey(VK_F2);
  EXPECT_FALSE(editing()->IsEditing()) << "no editor opens while editing is off";
  typeText("q");
  EXPECT_EQ(valueAt(0, 0), "Ana");
}

TEST_F(EditingControllerTest, EditorsAreRefusedByTheItemAndTheOnEditingEvent) {
  nome->Options()->SetEditing(false);
  pressKey(VK_F2);
  EXPECT_FALSE(editing()->IsEditing());
  nome->Options()->SetEditing(true);

  Refuser refuser;
  view->OnEditing = TcxGridEditingEvent(&refuser, &Refuser::Editing);
  pressKey(VK_F2);
  EXPECT_EQ(refuser.Calls, 1);
  EXPECT_FALSE(editing()->IsEditing());
  view->OnEditing = TcxGridEditingEvent();
}

TEST_F(EditingControllerTest, TheViewHearsOfTheInitAndOfEveryChange) {
  EditListener listener;
  view->OnInitEdit = TcxGridInitEditEvent(&listener, &EditListener::Init);
  view->OnEditChanged = TcxGridCustomTableItemEvent(&listener, &EditListener::Changed);
  typeText("ab");
  EXPECT_EQ(listener.Log.rfind("init(GradeNome) change ", 0), 0u) << listener.Log;
  EXPECT_NE(listener.Log.find("change change"), std::string::npos) << listener.Log;
  pressKey(VK_ESCAPE);
  view->OnInitEdit = TcxGridInitEditEvent();
  view->OnEditChanged = TcxGridCustomTableItemEvent();
}

TEST_F(EditingControllerTest, AClickOpensTheEditorOverTheCellAtOnceOrAfterTheDoubleClickTime) {
  clickCell(1, idade);
  EXPECT_EQ(focusedRow(), 1);
  ASSERT_TRUE(idade->Editing()) << "ImmediateEditor: the first click opens the editor";
  TRect editBounds = edit()->BoundsRect();
  TPoint center = cellCenter(1, idade);
  EXPECT_TRUE(PtInRect(&editBounds, center)) << "the editor lies over the clicked cell";
  {
    // For a person to look at: the editor over the cell.
    TBitmap shot;
    captureClient(form, shot);
    savePng(shot, "grid_inplace_editor");
  }
  pressKey(VK_ESCAPE);

  view->OptionsBehavior()->SetImmediateEditor(false);
  clickCell(2, nome);
  EXPECT_EQ(focusedRow(), 2);
  EXPECT_FALSE(editing()->IsEditingTimerRunning()) << "a click on a cell that was not focused only focuses it";
  pumpFor(cxGetDoubleClickTime() + 50);
  clickCell(2, nome);
  EXPECT_TRUE(pumpUntil([&] { return nome->Editing(); }))
      << "a second click on the focused cell opens the editor after the double-click time";
  pressKey(VK_ESCAPE);

  doubleClickAt(view->Site(), cellCenter(2, nome));
  pumpFor(cxGetDoubleClickTime() + 200);
  EXPECT_FALSE(nome->Editing()) << "a double click starts no delayed edit";
}

TEST_F(EditingControllerTest, TheEditingTimerStartsEditingAfterTheDoubleClickTimeUnlessStopped) {
  editing()->StartEditingTimer(nome);
  EXPECT_TRUE(editing()->IsEditingTimerRunning());
  editing()->StopEditingTimer();
  pumpFor(cxGetDoubleClickTime() + 100);
  EXPECT_FALSE(editing()->IsEditing()) << "a stopped timer starts nothing";

  editing()->StartEditingTimer(nome);
  EXPECT_FALSE(editing()->IsEditing()) << "not at once";
  EXPECT_TRUE(pumpUntil([&] { return editing()->IsEditing(); }));
  EXPECT_FALSE(editing()->IsEditingTimerRunning());
  pressKey(VK_ESCAPE);
}

// ---------------------------------------------------------------------------------------
// AlwaysShowEditor: the editor stays open on the focused cell and goes with the focus from
// record to record, so that what is typed reaches the record it stands over.

class AlwaysShownEditorTest : public EditingControllerTest {
protected:
  void beforeShow() override { view->OptionsBehavior()->SetAlwaysShowEditor(true); }
  // The middle of AItem's column header, in the site's coordinates, as the grid lays it out now.
  TPoint headerCentre(TcxCustomGridTableItem* AItem) {
    auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(
        static_cast<TcxGridTableViewInfo*>(view->ViewInfo())->HeaderViewInfo());
    return header ? centreOf(header->GetItem(AItem->VisibleIndex())->Bounds) : TPoint{-1, -1};
  }
  // The screen (the X server's picture) shows the editor's own drawing over the whole edit
  // area of ARow's cell of AItem, where the grid lays the editor out.
  ::testing::AssertionResult screenShowsEditorOver(Integer ARow, TcxCustomGridTableItem* AItem) {
    TcxGridTableDataCellViewInfo* cell = view->ViewData()->Records(ARow)->ViewInfo()->GetCellViewInfoByItem(AItem);
    TRect r;
    cell->GetEditBounds(r);
    TPoint topLeft = view->Site()->ClientToScreen(TPoint{r.left, r.top});
    TRect area{topLeft.x, topLeft.y, topLeft.x + r.right - r.left, topLeft.y + r.bottom - r.top};
    RECT shown;
    GetWindowRect(edit()->Handle(), &shown);
    if (!EqualRect(&shown, &area))
      return ::testing::AssertionFailure() << "the editor's window is at " << gridtest::txt(shown) << ", the cell at "
                                           << gridtest::txt(area);
    if (!screenShowsWindow(edit()->Handle(), area))
      return ::testing::AssertionFailure() << "the screen shows something else over the cell";
    return ::testing::AssertionSuccess();
  }
  // The editor stands over Ana's record (the first record, wherever the sort put its row), with
  // her name, and the screen shows it there.
  void expectEditorOnAnasRecord() {
    ASSERT_TRUE(edit());
    const Integer row = view->ViewData()->GetRecordByRecordIndex(0)->Index();
    EXPECT_EQ(focusedRow(), row) << "Ana's record stays focused";
    EXPECT_EQ(editText(), "Ana");
    EXPECT_TRUE(screenShowsEditorOver(row, nome));
  }
  // The rows unsorted with their first values, and the editor on Ana's age, come to it from her
  // name by a click: it has the keyboard and its whole text selected.
  void openEditorOnAnasAge() {
    view->DataController()->ClearSorting(false);
    fillPeople();
    pumpUntilIdle();
    waitPastDoubleClickTime();
    clickCell(0, nome);
    waitPastDoubleClickTime();
    clickCell(0, idade);
    ASSERT_TRUE(pumpUntil([&] { return idade->Editing() && edit() && edit()->IsFocused(); }));
    ASSERT_EQ(editText(), "30");
  }
  // Letters typed into the editor and Enter reach Ana's record, after her name: the click on
  // her cell that opened the editor put the caret after the name, and header clicks keep it.
  void expectTypingReachesAnasRecord() {
    typeText("Bia");
    pressKey(VK_RETURN);
    Variant name;
    view->DataController()->GetValue(0, 0, name);
    EXPECT_EQ(VarToStr(name), "AnaBia") << "the typed letters reached Ana's record where the caret was";
  }
};

TEST_F(AlwaysShownEditorTest, TheEditorGoesWithTheFocusedRecordAndTypingWritesTheRecordItStandsOver) {
  clickCell(0, nome);
  ASSERT_TRUE(nome->Editing()) << "the editor opens on the clicked cell";
  ASSERT_EQ(focusedRow(), 0);
  ASSERT_EQ(editText(), "Ana");
  struct Step {
    const char* Name;
    std::function<void()> Act;
    Integer Row;
    const char* Text;
  };
  const Step steps[] = {
      {"Down", [] { pressKey(VK_DOWN); }, 1, "Bruno"},
      {"Down again", [] { pressKey(VK_DOWN); }, 2, "Carla"},
      {"Up", [] { pressKey(VK_UP); }, 1, "Bruno"},
      {"a click on row 4", [&] { clickCell(4, nome); }, 4, "Eva"},
      {"Up twice", [] { pressKey(VK_UP); pressKey(VK_UP); }, 2, "Carla"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Act();
    ASSERT_EQ(focusedRow(), step.Row);
    ASSERT_TRUE(nome->Editing()) << "the editor stays open";
    pumpUntilIdle();
    EXPECT_EQ(editorBounds(), cellEditBounds(step.Row, nome)) << "the editor stands over the focused record's cell";
    EXPECT_EQ(editText(), step.Text) << "with that record's value";
    EXPECT_TRUE(edit()->IsFocused());
  }
  EXPECT_TRUE(screenShowsEditorOver(2, nome));

  typeText("Q");
  pressKey(VK_RETURN);
  EXPECT_EQ(valueAt(2, 0), "Q") << "the typed value reached the record the editor stood over";
  EXPECT_EQ(columnTextsOf(0), "Ana,Bruno,Q,Carlos,Eva") << "and no other";
  EXPECT_TRUE(nome->Editing()) << "the editor opens again on the cell";
  EXPECT_EQ(editText(), "Q");
}

// The program changes the record under the editor: the editor shows the value the record
// holds now, and what the user types next goes on from it. An edit the user has begun is
// his: it stays in the editor, to be written by Enter.
TEST_F(AlwaysShownEditorTest, TheEditorShowsTheValueTheProgramGivesItsRecordAndKeepsABegunEdit) {
  TcxCustomDataController* dc = view->DataController();
  struct Case {
    const char* Name;
    std::function<void(const char*)> Change;
  };
  const Case cases[] = {
      {"the record's value set", [&](const char* AValue) { dc->SetValue(0, 0, AValue); }},
      {"the record edited and posted",
       [&](const char* AValue) {
         dc->Edit();
         dc->SetEditValue(0, AValue, TcxDataEditValueSource::Value);
         dc->Post();
       }},
  };
  clickCell(0, nome);
  ASSERT_TRUE(nome->Editing()) << "the click opens the editor on Ana's name";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    dc->SetValue(0, 0, "Ana");
    pumpUntilIdle();
    ASSERT_EQ(editText(), "Ana");
    c.Change("Zed");
    pumpUntilIdle();
    ASSERT_TRUE(nome->Editing());
    EXPECT_EQ(editText(), "Zed") << "the editor shows what the record holds";
    pressKey(VK_END);
    typeText("x");
    pressKey(VK_RETURN);
    EXPECT_EQ(valueAt(0, 0), "Zedx");

    // Begun by the user before the program's change: kept.
    pressKey(VK_END);
    typeText("y");
    ASSERT_EQ(editText(), "Zedxy");
    c.Change("Ivo");
    pumpUntilIdle();
    EXPECT_EQ(editText(), "Zedxy") << "the user's edit stays in the editor";
    pressKey(VK_RETURN);
    EXPECT_EQ(valueAt(0, 0), "Zedxy") << "and Enter writes it";
    EXPECT_EQ(columnTextsOf(0), "Zedxy,Bruno,Carla,Carlos,Eva");
  }
}

// A click on a column header, whether it sorts the rows or not: the editor shows again over
// the focused cell, with the keyboard, as after a sorting made by the program.
TEST_F(AlwaysShownEditorTest, AClickOnAColumnHeaderKeepsTheEditorOnTheFocusedCell) {
  idade->Options()->SetSorting(false);
  auto clickHeaderOf = [&](TcxCustomGridTableItem* AItem) {
    auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(
        static_cast<TcxGridTableViewInfo*>(view->ViewInfo())->HeaderViewInfo());
    ASSERT_NE(header, nullptr);
    clickAt(view->Site(), centreOf(header->GetItem(AItem->VisibleIndex())->Bounds));
  };
  clickCell(0, nome);
  ASSERT_TRUE(nome->Editing());
  struct Case {
    const char* Name;
    TcxCustomGridTableItem* Header;
    const char* Names;
  };
  const Case cases[] = {{"a header that sorts", cidade, "Ana,Bruno,Carla,Carlos,Eva"},
                        {"the same header again", cidade, "Eva,Carlos,Carla,Bruno,Ana"},
                        {"a header that does not sort", idade, "Eva,Carlos,Carla,Bruno,Ana"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    waitPastDoubleClickTime();
    clickHeaderOf(c.Header);
    pumpUntilIdle();
    ASSERT_EQ(columnTextsOf(0), c.Names);
    EXPECT_TRUE(pumpUntil([&] { return nome->Editing(); })) << "the editor shows again";
    ASSERT_TRUE(edit());
    EXPECT_TRUE(edit()->IsFocused()) << "with the keyboard";
    expectEditorOnAnasRecord();
  }
  expectTypingReachesAnasRecord();
}

// A header click whose press and release reach the program together (a quick click, or any
// click on a busy machine), given to the X server as a user's mouse gives it: the editor
// stands over the focused record after every click, also after the clicks that move that
// record to another row.
TEST_F(AlwaysShownEditorTest, AQuickClickOnAColumnHeaderKeepsTheEditorOnTheFocusedRecord) {
  clickCell(0, nome);
  ASSERT_TRUE(nome->Editing());
  struct Case {
    const char* Name;
    TcxCustomGridTableItem* Header;
    Integer AnasRow;
  };
  const Case cases[] = {{"the cities ascending: Ana stays first", cidade, 0},
                        {"the cities descending: Ana goes last", cidade, 4},
                        {"the ages ascending: Ana goes to the middle", idade, 2},
                        {"the names ascending: Ana comes back first", nome, 0},
                        {"the names descending: Ana goes last again", nome, 4}};
  Integer side = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each click a little aside from the one before, so that no two make a double click
    // however the system times the X server's events.
    side = -side;
    TPoint at = headerCentre(c.Header);
    at.x += side * 8;
    waitPastDoubleClickTime();
    clickOnDisplay(view->Site()->ClientToScreen(at));
    ASSERT_TRUE(pumpUntil([&] { return focusedRow() == c.AnasRow; })) << "the click sorts; Ana's row is " << focusedRow();
    EXPECT_TRUE(pumpUntil([&] { return nome->Editing() && edit() && edit()->IsFocused(); }))
        << "the editor shows again with the keyboard";
    pumpUntilIdle();
    expectEditorOnAnasRecord();
  }
  expectTypingReachesAnasRecord();
}

// A header click while a value is typed in the editor, by a slow click and by a quick one:
// the typed value takes its place in the new order, and the editor over it goes on with it
// where the user left it, so that the next key adds to what was typed.
TEST_F(AlwaysShownEditorTest, AValueTypedBeforeAHeaderClickIsSortedAndTypingGoesOnFromIt) {
  struct Click {
    const char* Name;
    std::function<void(const TPoint&)> At;
  };
  const Click clicks[] = {{"a click", [&](const TPoint& P) { clickAt(view->Site(), P); }},
                          {"a quick click", [&](const TPoint& P) { clickOnDisplay(view->Site()->ClientToScreen(P)); }}};
  for (const Click& click : clicks) {
    SCOPED_TRACE(click.Name);
    ASSERT_NO_FATAL_FAILURE(openEditorOnAnasAge());
    typeText("4");
    ASSERT_EQ(editText(), "4");
    waitPastDoubleClickTime();
    click.At(headerCentre(idade));
    ASSERT_TRUE(pumpUntil([&] { return idade->SortOrder() == soAscending; })) << "the click sorts by age";
    EXPECT_TRUE(pumpUntil([&] { return columnTextsOf(0) == "Ana,Eva,Carla,Bruno,Carlos"; }))
        << "Ana's typed age sorts her first: " << columnTextsOf(0);
    ASSERT_TRUE(pumpUntil([&] { return idade->Editing() && edit() && edit()->IsFocused(); }))
        << "the editor shows again with the keyboard";
    pumpUntilIdle();
    EXPECT_EQ(view->ViewData()->GetRecordByRecordIndex(0)->Index(), focusedRow()) << "on Ana's record";
    EXPECT_EQ(editText(), "4");
    EXPECT_TRUE(screenShowsEditorOver(focusedRow(), idade));
    typeText("1");
    EXPECT_EQ(editText(), "41") << "the next digit follows the one typed before the click";
    pressKey(VK_RETURN);
    Variant age;
    view->DataController()->GetValue(0, 1, age);
    EXPECT_EQ(VarToStr(age), "41") << "Enter writes it into Ana's record";
  }
}

// The program moves the focus to another record, inside an update bracket of the grid or of
// the view or without one: the editor shows over the newly focused record's cell with its
// value and the keyboard once the bracket ends (or once the keyboard comes back to the grid,
// where the bracket ended without it), with no key, pointer move or repaint asked of the
// user, and what is typed then reaches that record.
TEST_F(AlwaysShownEditorTest, TheEditorShowsOverARecordTheProgramFocusesInsideAnUpdateBracket) {
  grid->SetHeight(240);
  auto* other = New<TEdit>(form);
  other->SetParent(form);
  other->SetBounds(10, 250, 80, 22);
  struct Case {
    const char* Name;
    std::function<void()> Focus;
    Integer Row;
    const char* Text;
  };
  auto focusRow = [&](Integer ARow) { controller()->SetFocusedRecordIndex(ARow); };
  auto clickOther = [&] {
    waitPastDoubleClickTime();
    clickAt(other, TPoint{10, 10});
    ASSERT_TRUE(pumpUntil([&] { return other->Focused(); }));
  };
  const Case cases[] = {
      {"no bracket", [&] { focusRow(2); }, 2, "Carla"},
      {"the grid's bracket",
       [&] {
         grid->BeginUpdate();
         focusRow(3);
         grid->EndUpdate();
       },
       3, "Carlos"},
      {"the view's bracket",
       [&] {
         view->BeginUpdate();
         focusRow(1);
         view->EndUpdate();
       },
       1, "Bruno"},
      {"the data controller's bracket",
       [&] {
         view->DataController()->BeginUpdate();
         focusRow(0);
         view->DataController()->EndUpdate();
       },
       0, "Ana"},
      {"the view's bracket inside the grid's",
       [&] {
         grid->BeginUpdate();
         view->BeginUpdate();
         focusRow(4);
         view->EndUpdate();
         grid->EndUpdate();
       },
       4, "Eva"},
      {"two brackets of the grid, one inside the other",
       [&] {
         grid->BeginUpdate();
         grid->BeginUpdate();
         focusRow(2);
         grid->EndUpdate();
         grid->EndUpdate();
       },
       2, "Carla"},
      {"a bracket that moves the focus twice",
       [&] {
         grid->BeginUpdate();
         focusRow(4);
         focusRow(3);
         grid->EndUpdate();
       },
       3, "Carlos"},
      {"a bracket that moves the focus away and back",
       [&] {
         view->BeginUpdate();
         focusRow(0);
         focusRow(3);
         view->EndUpdate();
       },
       3, "Carlos"},
      {"a bracket held while messages are handled",
       [&] {
         grid->BeginUpdate();
         focusRow(1);
         pumpUntilIdle();
         grid->EndUpdate();
       },
       1, "Bruno"},
      {"a bracket that moves to another column and back while messages are handled",
       [&] {
         view->BeginUpdate();
         controller()->SetFocusedItem(idade);
         pumpUntilIdle();
         controller()->SetFocusedItem(nome);
         pumpUntilIdle();
         view->EndUpdate();
       },
       1, "Bruno"},
      {"a bracket ended while another control has the keyboard, then Tab",
       [&] {
         clickOther();
         grid->BeginUpdate();
         focusRow(4);
         focusRow(1);
         grid->EndUpdate();
         pumpUntilIdle();
         pressKey(VK_TAB);
       },
       1, "Bruno"},
      {"the keyboard leaves inside the bracket and the program gives it back",
       [&] {
         view->BeginUpdate();
         focusRow(2);
         other->SetFocus();
         view->EndUpdate();
         pumpUntilIdle();
         view->Site()->SetFocus();
       },
       2, "Carla"},
      {"the program gives the grid the keyboard inside the bracket",
       [&] {
         clickOther();
         grid->BeginUpdate();
         focusRow(4);
         view->Site()->SetFocus();
         grid->EndUpdate();
       },
       4, "Eva"},
      {"the program focuses a record after the last bracket, the keyboard elsewhere, then Tab",
       [&] {
         clickOther();
         grid->BeginUpdate();
         grid->EndUpdate();
         focusRow(3);
         pumpUntilIdle();
         pressKey(VK_TAB);
       },
       3, "Carlos"},
  };
  clickCell(0, nome);
  ASSERT_TRUE(nome->Editing());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Focus();
    ASSERT_EQ(focusedRow(), c.Row);
    ASSERT_TRUE(pumpUntil([&] { return view->Site()->Focused() || (edit() && edit()->IsFocused()); }))
        << "the grid has the keyboard";
    pumpUntilIdle();
    ASSERT_TRUE(nome->Editing()) << "the editor is open";
    ASSERT_TRUE(edit());
    EXPECT_TRUE(edit()->IsFocused()) << "with the keyboard";
    EXPECT_EQ(editText(), c.Text);
    EXPECT_TRUE(screenShowsEditorOver(c.Row, nome));
  }
  typeText("Q");
  pressKey(VK_RETURN);
  EXPECT_EQ(columnTextsOf(0), "Ana,Bruno,Carla,Q,Eva") << "the typed name reached the focused record";
}

// The user's place in the editor (a caret moved by a key or put by a click, a selection, a
// begun edit) stays across every header click, slow or quick, while the focus stays on the
// cell, so that the next key goes on from it; once the user moves to another cell and back,
// the editor shows its whole value selected again.
TEST_F(AlwaysShownEditorTest, TheUsersCaretAndSelectionStayAcrossEveryHeaderClickUntilTheUserMoves) {
  struct Case {
    const char* Name;
    std::function<void()> Place;
    const char* Shown;    // the editor's text once placed
    const char* Typed;    // typed after the header clicks
    const char* Result;   // the editor's text then
  };
  const Case cases[] = {
      {"a begun edit", [] { typeText("4"); }, "4", "1", "41"},
      {"the caret moved to the end", [] { pressKey(VK_END); }, "30", "1", "301"},
      {"the caret put at the start by a click",
       [&] {
         waitPastDoubleClickTime();
         clickAt(edit(), TPoint{1, edit()->Height() / 2});
       },
       "30", "1", "130"},
      {"a selection of the first digit",
       [] {
         pressKey(VK_HOME);
         pressKey(VK_RIGHT, true);
       },
       "30", "5", "50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(openEditorOnAnasAge());
    c.Place();
    ASSERT_EQ(editText(), c.Shown);
    Integer side = 1;
    for (int click = 0; click < 3; ++click) {
      SCOPED_TRACE("header click " + std::to_string(click + 1));
      const TcxDataSortOrder order = idade->SortOrder() == soAscending ? soDescending : soAscending;
      side = -side;
      TPoint at = headerCentre(idade);
      at.x += side * 8;
      waitPastDoubleClickTime();
      if (click % 2 == 0)
        clickAt(view->Site(), at);
      else
        clickOnDisplay(view->Site()->ClientToScreen(at));
      ASSERT_TRUE(pumpUntil([&] { return idade->SortOrder() == order; })) << "the click sorts by age";
      ASSERT_TRUE(pumpUntil([&] { return idade->Editing() && edit() && edit()->IsFocused(); }))
          << "the editor shows again with the keyboard";
      pumpUntilIdle();
      EXPECT_EQ(view->ViewData()->GetRecordByRecordIndex(0)->Index(), focusedRow()) << "on Ana's record";
      EXPECT_EQ(editText(), c.Shown);
      EXPECT_TRUE(screenShowsEditorOver(focusedRow(), idade));
    }
    typeText(c.Typed);
    EXPECT_EQ(editText(), c.Result) << "the key went where the user left the caret";

    // Away to another cell and back: the user's place went with the move.
    waitPastDoubleClickTime();
    clickCell(focusedRow(), nome);
    ASSERT_TRUE(pumpUntil([&] { return nome->Editing(); }));
    waitPastDoubleClickTime();
    clickCell(view->ViewData()->GetRecordByRecordIndex(0)->Index(), idade);
    ASSERT_TRUE(pumpUntil([&] { return idade->Editing() && edit() && edit()->IsFocused(); }));
    ASSERT_EQ(view->ViewData()->GetRecordByRecordIndex(0)->Index(), focusedRow());
    ASSERT_EQ(editText(), c.Result);
    typeText("7");
    EXPECT_EQ(editText(), "7") << "the whole value was selected";
    pressKey(VK_ESCAPE);
  }
}

// The keyboard that leaves the grid for another control and comes back finds the editor's whole
// value selected, wherever the user had left the caret or the selection before (only header
// clicks, which keep the keyboard in the grid, keep them): the next key replaces the value.
TEST_F(AlwaysShownEditorTest, TheKeyboardComingBackToTheGridFindsTheWholeValueSelected) {
  TEdit* other = New<TEdit>(form);
  other->SetParent(form);
  other->SetBounds(0, 284, 120, 22);
  struct Case {
    const char* Name;
    std::function<void()> Place;
  };
  const Case cases[] = {
      {"the caret moved to the end", [] { pressKey(VK_END); }},
      {"the caret moved to the start", [] { pressKey(VK_HOME); }},
      {"a begun edit", [] { typeText("4"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(openEditorOnAnasAge());
    c.Place();
    // Away with Tab, back with Shift+Tab, as the user goes.
    pressKey(VK_TAB);
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == other->Handle(); })) << "Tab leaves the grid";
    pressKey(VK_TAB, true);
    ASSERT_TRUE(pumpUntil([&] { return idade->Editing() && edit() && edit()->IsFocused(); }))
        << "Shift+Tab gives the editor the keyboard again";
    pumpUntilIdle();
    const std::string shown = editText();
    typeText("7");
    EXPECT_EQ(editText(), "7") << "the whole value (" << shown << ") was selected";
    pressKey(VK_ESCAPE);
    pumpUntilIdle();
  }
}

// ---------------------------------------------------------------------------------------
// The editor while the rows scroll under it: it moves with its cell while the cell is
// whole in view, and goes out of sight while the cell is out of view or cut by the view's
// edges; it keeps the focus and the typed text all the while.

class EditorScrollingTest : public EditingControllerTest {
protected:
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxControlScrollBar* vbar() { return view->Site()->VScrollBar(); }
  TcxControlScrollBar* hbar() { return view->Site()->HScrollBar(); }
  void clickDownArrow() {
    Integer w = vbar()->Width();
    quickClickAt(vbar(), TPoint{w / 2, vbar()->Height() - w / 2});
  }
  void clickUpArrow() {
    Integer w = vbar()->Width();
    quickClickAt(vbar(), TPoint{w / 2, w / 2});
  }
  void clickRightArrow() { quickClickAt(hbar(), TPoint{hbar()->Width() - hbar()->Height() / 2, hbar()->Height() / 2}); }
  void clickLeftArrow() { quickClickAt(hbar(), TPoint{hbar()->Height() / 2, hbar()->Height() / 2}); }
};

TEST_F(EditorScrollingTest, TheVerticalBarsArrowsMoveTheEditorWithItsRowOrOutOfSight) {
  fillMany(60);
  showFocused();
  for (int i = 0; i < 4; ++i) pressKey(VK_DOWN);
  ASSERT_EQ(focusedRow(), 4);
  pressKey(VK_F2);
  ASSERT_TRUE(nome->Editing());
  ASSERT_EQ(editorBounds(), cellEditBounds(4, nome));
  typeText("x");

  clickDownArrow();
  ASSERT_EQ(controller()->TopRecordIndex(), 1);
  ASSERT_TRUE(nome->Editing()) << "the click on the bar leaves the editor open";
  EXPECT_EQ(editorBounds(), cellEditBounds(4, nome)) << "the editor moved up with row 4";
  EXPECT_FALSE(editorOutOfSight());

  for (int i = 0; i < 4; ++i) clickDownArrow();
  ASSERT_EQ(controller()->TopRecordIndex(), 5);
  ASSERT_TRUE(nome->Editing());
  EXPECT_TRUE(editorOutOfSight()) << "row 4 left the view; the editor is at " << editorBounds()
                                  << ", row 5 at " << cellEditBounds(5, nome);
  EXPECT_TRUE(edit()->IsFocused()) << "and keeps the keyboard";

  for (int i = 0; i < 3; ++i) clickUpArrow();
  ASSERT_EQ(controller()->TopRecordIndex(), 2);
  EXPECT_EQ(editorBounds(), cellEditBounds(4, nome)) << "back over row 4";
  typeText("y");
  pressKey(VK_RETURN);
  EXPECT_EQ(valueAt(4, 0), "xy") << "the typed text reached the edited record";
  EXPECT_EQ(valueAt(5, 0), "P5");
  EXPECT_EQ(valueAt(6, 0), "P6");
}

TEST_F(EditorScrollingTest, TheHorizontalBarsArrowsMoveTheEditorWithItsColumnAndACutCellHidesIt) {
  fillPeople();
  view->OptionsView()->SetIndicator(true);
  nome->SetWidth(100);
  idade->SetWidth(100);
  cidade->SetWidth(300);
  showFocused();
  pressKey(VK_RIGHT);
  ASSERT_EQ(focusedItemName(), "GradeIdade");
  pressKey(VK_F2);
  ASSERT_TRUE(idade->Editing());
  ASSERT_NE(hbar(), nullptr);
  ASSERT_TRUE(hbar()->Visible());
  ASSERT_EQ(controller()->LeftPos(), 0);
  std::string start = editorBounds();
  ASSERT_EQ(start, cellEditBounds(0, idade));

  for (int i = 0; i < 3; ++i) clickRightArrow();
  ASSERT_EQ(controller()->LeftPos(), 30);
  ASSERT_TRUE(idade->Editing());
  EXPECT_EQ(editorBounds(), cellEditBounds(0, idade)) << "the editor moved left with its column";
  EXPECT_NE(editorBounds(), start);

  // Idade starts at 100 px of the rows: beyond that its cell runs under the indicator.
  for (int i = 0; i < 9; ++i) clickRightArrow();
  ASSERT_GT(controller()->LeftPos(), 100);
  ASSERT_TRUE(idade->Editing());
  EXPECT_TRUE(editorOutOfSight()) << "the cut cell hides the editor; it is at " << editorBounds() << ", the client at "
                                  << gridtest::txt(viewInfo()->ClientBounds());
  // A new layout keeps it out of sight while the cell is cut.
  grid->LayoutChanged();
  pumpUntilIdle();
  EXPECT_TRUE(editorOutOfSight()) << "after a layout the editor is at " << editorBounds();

  for (int i = 0; i < 9; ++i) clickLeftArrow();
  ASSERT_LT(controller()->LeftPos(), 50);
  EXPECT_FALSE(editorOutOfSight());
  EXPECT_EQ(editorBounds(), cellEditBounds(0, idade)) << "the whole cell shows the editor again";
  pressKey(VK_ESCAPE);
}

// A key typed after the vertical bar paged the editor's row out of view: the key brings the
// row back into view (which lays the view out anew) and then reaches the editor over it. Freed
// memory is poisoned meanwhile, so that reading a part of the old layout fails every time.
TEST_F(EditorScrollingTest, AKeyAfterPagingByTheBarBringsTheRowBackAndReachesItsEditor) {
  fillMany(60);
  FreedMemoryPoison poison;
  struct Case {
    const char* Name;
    bool AlwaysShowEditor;
  };
  const Case cases[] = {{"AlwaysShowEditor, the click opens the editor", true},
                        {"the editor opened by F2", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    view->OptionsBehavior()->SetAlwaysShowEditor(c.AlwaysShowEditor);
    controller()->SetTopRecordIndex(0);
    pumpUntilIdle();
    clickCell(1, nome);
    if (!c.AlwaysShowEditor && !nome->Editing()) pressKey(VK_F2);
    ASSERT_TRUE(nome->Editing());
    ASSERT_EQ(focusedRow(), 1);
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      // Two clicks on the bar's page area below its thumb.
      for (int page = 0; page < 2; ++page) {
        Integer top = controller()->TopRecordIndex();
        Integer w = vbar()->Width();
        quickClickAt(vbar(), TPoint{w / 2, vbar()->Height() - w - 4});
        ASSERT_GT(controller()->TopRecordIndex(), top) << "the click paged the rows down";
      }
      ASSERT_TRUE(nome->Editing());
      ASSERT_TRUE(editorOutOfSight()) << "row 1 left the view";
      ASSERT_TRUE(edit()->IsFocused()) << "the editor keeps the keyboard";

      typeText("k");
      ASSERT_TRUE(nome->Editing());
      EXPECT_LE(controller()->TopRecordIndex(), 1) << "the key brought row 1 back into view";
      EXPECT_EQ(editorBounds(), cellEditBounds(1, nome)) << "the editor stands over it";
      EXPECT_EQ(editText(), std::string(round + 1, 'k')) << "and took the key";
      pressKey(VK_END);
    }
    pressKey(VK_RETURN);
    EXPECT_EQ(valueAt(1, 0), "kkk") << "the typed value reached row 1";
    EXPECT_EQ(valueAt(0, 0), "P0");
    EXPECT_EQ(valueAt(2, 0), "P2");
    view->OptionsBehavior()->SetAlwaysShowEditor(false);
    if (nome->Editing()) pressKey(VK_ESCAPE);
    ASSERT_FALSE(nome->Editing());
    view->DataController()->SetValue(1, 0, "P1");
  }
}

// ---------------------------------------------------------------------------------------
// The editor while its window's border is dragged: no key reaches an editor out of sight. A
// cell wider than the view keeps its editor over the part of it in view; an editor whose
// cell the narrower view no longer shows is brought into view by the next key before that
// key is typed into it.

// At every change of the editor's text: whether the editor showed inside the view then.
class SightWatcher : public TObject {
public:
  TcxGridTableView* View = nullptr;
  std::string Unseen;  // the texts the editor had after changes made out of sight
  Integer Changes = 0;
  void Changed(TcxCustomGridTableView*, TcxCustomGridTableItem*) {
    ++Changes;
    TcxCustomEdit* e = View->Controller()->EditingController()->Edit();
    TRect client = View->ViewInfo()->ClientBounds();
    TRect b = e->BoundsRect();
    TRect common;
    bool seen = e->Visible() && IsWindowVisible(e->Handle()) && IntersectRect(&common, &b, &client) &&
                EqualRect(&common, &b);
    if (!seen) Unseen += "[" + (e->InnerEdit() ? e->InnerEdit()->Text() : std::string("?")) + " at " + gridtest::txt(b) + "]";
  }
};

class EditorResizeTest : public EditorScrollingTest {
protected:
  void SetUp() override {
    EditorScrollingTest::SetUp();
    grid->SetAlign(alClient);
    form->SetBounds(20, 20, 420, 320);
    pumpUntilIdle();
    watcher.View = view;
    view->OnEditChanged = TcxGridCustomTableItemEvent(&watcher, &SightWatcher::Changed);
  }
  void TearDown() override {
    view->OnEditChanged = TcxGridCustomTableItemEvent();
    EditorScrollingTest::TearDown();
  }
  // Drags the form's right border by ADx pixels with the system's sizing loop.
  void dragRightBorder(Integer ADx) {
    RECT r;
    GetWindowRect(form->Handle(), &r);
    TPoint edge{r.right - 2, (r.top + r.bottom) / 2};
    ASSERT_EQ(SendMessageA(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y)), HTRIGHT);
    Integer width = form->Width();
    dragWithOwnInput(edge, TPoint{edge.x + ADx, edge.y});
    ASSERT_TRUE(pumpUntil([&] { return form->Width() == width + ADx && grid->Width() == form->ClientWidth(); }))
        << "the form is " << form->Width() << " wide, the grid " << grid->Width();
    pumpUntilIdle();
  }
  SightWatcher watcher;
};

TEST_F(EditorResizeTest, AnEditorWiderThanTheViewCoversThePartInViewAndTakesTheTyping) {
  nome->SetWidth(330);
  idade->SetWidth(60);
  cidade->SetWidth(60);
  pumpUntilIdle();
  pressKey(VK_F2);
  ASSERT_TRUE(nome->Editing());
  ASSERT_EQ(editorBounds(), cellEditBounds(0, nome));

  dragRightBorder(-180);
  TRect client = viewInfo()->ClientBounds();
  ASSERT_LT(client.right - client.left, 330) << "the cell is now wider than the view";
  ASSERT_TRUE(nome->Editing());
  EXPECT_FALSE(editorOutOfSight()) << "the editor is at " << editorBounds();
  TcxGridTableDataCellViewInfo* cell = view->ViewData()->Records(0)->ViewInfo()->GetCellViewInfoByItem(nome);
  ASSERT_NE(cell, nullptr);
  TRect cellBounds, shown{0, 0, 0, 0};
  cell->GetEditBounds(cellBounds);
  IntersectRect(&shown, &cellBounds, &client);
  ASSERT_LT(cellBounds.left, client.right);
  ASSERT_GT(cellBounds.right, client.right) << "the cell runs past the view's right edge";
  EXPECT_EQ(editorBounds(), gridtest::txt(shown)) << "the editor covers the part of the cell in view";
  EXPECT_TRUE(edit()->IsFocused());

  typeText("xyz");
  EXPECT_EQ(watcher.Changes, 3);
  EXPECT_EQ(watcher.Unseen, "") << "every key was typed into an editor in view";
  EXPECT_EQ(editText(), "xyz");
  TBitmap shot;
  captureClient(view->Site(), shot);
  savePng(shot, "grid-editor-wider-than-view");
  pressKey(VK_DOWN);
  EXPECT_EQ(valueAt(0, 0), "xyz");

  // Wider again: the editor opened on the next row covers its whole cell.
  dragRightBorder(180);
  pressKey(VK_F2);
  ASSERT_TRUE(nome->Editing());
  EXPECT_EQ(editorBounds(), cellEditBounds(1, nome));
  pressKey(VK_ESCAPE);
}

TEST_F(EditorResizeTest, AnEditorWhoseCellLeftTheViewIsBroughtIntoViewByTheNextKeyBeforeItIsTyped) {
  nome->SetWidth(150);
  idade->SetWidth(100);
  cidade->SetWidth(100);
  pumpUntilIdle();
  pressKey(VK_RIGHT);
  pressKey(VK_RIGHT);
  ASSERT_EQ(focusedItemName(), "GradeCidade");
  pressKey(VK_F2);
  ASSERT_TRUE(cidade->Editing());
  typeText("a");

  dragRightBorder(-220);
  ASSERT_EQ(controller()->LeftPos(), 0);
  ASSERT_EQ(cellEditBounds(0, cidade), "(not laid out)") << "the narrower view no longer shows Cidade";
  ASSERT_TRUE(editorOutOfSight());

  typeText("bc");
  EXPECT_GT(controller()->LeftPos(), 0) << "the key scrolled Cidade into view";
  EXPECT_FALSE(editorOutOfSight());
  EXPECT_EQ(editorBounds(), cellEditBounds(0, cidade));
  EXPECT_EQ(watcher.Unseen, "") << "no key was typed into the editor out of sight";
  EXPECT_EQ(editText(), "abc");
  pressKey(VK_RETURN);
  EXPECT_EQ(valueAt(0, 2), "abc");
}

TEST_F(EditorResizeTest, AnEditorThatCannotBeBroughtIntoViewGivesTheKeyboardBackToTheGrid) {
  typeText("a");
  ASSERT_TRUE(nome->Editing());
  // So low that no row shows whole: the key cannot bring the cell into view.
  form->SetBounds(form->Left(), form->Top(), form->Width(), 70);
  ASSERT_TRUE(pumpUntil([&] { return editorOutOfSight(); }))
      << "the row is at " << cellEditBounds(0, nome) << ", the client at " << gridtest::txt(viewInfo()->ClientBounds());

  typeText("b");
  EXPECT_FALSE(nome->Editing()) << "the editor closed";
  EXPECT_TRUE(view->Site()->Focused()) << "the grid has the keyboard";
  EXPECT_EQ(watcher.Unseen, "");
  EXPECT_EQ(valueAt(0, 0), "a") << "the value typed while the editor showed is kept, the hidden key dropped";
}

// Once no row fits the view, nothing opens an editor on the focused cell: not typing, F2
// nor Enter. The keys typed after them reach neither an editor out of sight nor the record.
TEST_F(EditorResizeTest, WhenNoRowFitsNoEditorOpensAndNoKeyReachesTheRecord) {
  typeText("a");
  ASSERT_TRUE(nome->Editing());
  form->SetBounds(form->Left(), form->Top(), form->Width(), 70);
  ASSERT_TRUE(pumpUntil([&] { return editorOutOfSight(); }));
  typeText("b");
  ASSERT_FALSE(nome->Editing()) << "the key out of sight gave the keyboard back to the grid";
  ASSERT_EQ(valueAt(0, 0), "a");

  struct Case {
    const char* Name;
    std::function<void()> Start;
  };
  const Case cases[] = {
      {"typing", [] {}},
      {"F2", [] { pressKey(VK_F2); }},
      {"Enter", [] { pressKey(VK_RETURN); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Start();
    EXPECT_FALSE(nome->Editing()) << "no editor on a cell out of view; one stands at " << editorBounds();
    typeText("zw");
    EXPECT_FALSE(nome->Editing()) << "the editor stands at " << editorBounds();
    pressKey(VK_RETURN);
    EXPECT_FALSE(nome->Editing());
    EXPECT_EQ(valueAt(0, 0), "a") << "nothing typed unseen reached the record";
    EXPECT_TRUE(view->Site()->Focused()) << "the grid keeps the keyboard";
  }
  EXPECT_EQ(watcher.Changes, 1) << "only the key typed in view changed an editor";
  EXPECT_EQ(watcher.Unseen, "");
  EXPECT_EQ(focusedRow(), 0);

  // With room again, typing opens the editor over the cell.
  form->SetBounds(form->Left(), form->Top(), form->Width(), 320);
  ASSERT_TRUE(pumpUntil([&] { return cellEditBounds(0, nome) != "(not laid out)" && !nome->IsEditPartClipped(); }));
  pumpUntilIdle();
  typeText("c");
  ASSERT_TRUE(nome->Editing());
  EXPECT_EQ(editorBounds(), cellEditBounds(0, nome));
  EXPECT_EQ(editText(), "c");
  pressKey(VK_ESCAPE);
}

// AlwaysShowEditor in a window made so low that no row fits, then grown back: the editor shows
// again over the focused cell, with its record's value and the keyboard.
class AlwaysShownEditorResizeTest : public EditorResizeTest {
protected:
  void beforeShow() override { view->OptionsBehavior()->SetAlwaysShowEditor(true); }
};

TEST_F(AlwaysShownEditorResizeTest, TheEditorShowsAgainOnceTheFocusedRowFitsTheViewAgain) {
  clickCell(0, nome);
  ASSERT_TRUE(nome->Editing());
  form->SetBounds(form->Left(), form->Top(), form->Width(), 70);
  ASSERT_TRUE(pumpUntil([&] { return !nome->Editing() || editorOutOfSight(); }));
  // The first key out of sight gives the keyboard back to the grid; the next moves the focus.
  pressKey(VK_DOWN);
  ASSERT_FALSE(nome->Editing());
  pressKey(VK_DOWN);
  ASSERT_EQ(focusedRow(), 1);
  ASSERT_FALSE(nome->Editing()) << "no editor shows while no row fits";

  form->SetBounds(form->Left(), form->Top(), form->Width(), 320);
  ASSERT_TRUE(pumpUntil([&] { return cellEditBounds(1, nome) != "(not laid out)" && !nome->IsEditPartClipped(); }));
  EXPECT_TRUE(pumpUntil([&] { return nome->Editing() && !editorOutOfSight(); })) << "the editor shows again";
  pumpUntilIdle();
  ASSERT_TRUE(nome->Editing());
  EXPECT_EQ(editorBounds(), cellEditBounds(1, nome)) << "over row 1's cell";
  EXPECT_EQ(editText(), "Bruno");
  EXPECT_TRUE(edit()->IsFocused());
  typeText("z");
  pressKey(VK_RETURN);
  EXPECT_EQ(columnTextsOf(0), "Ana,z,Carla,Carlos,Eva") << "the key reached row 1 through its editor";
  EXPECT_EQ(watcher.Unseen, "");
}

// The wheel over the grid while a spin editor's cell is out of view: it turns the editor
// while it shows, and never out of sight, where the value it made would be written unseen by
// the next key.
TEST_F(EditorResizeTest, TheWheelTurnsNoSpinEditorOutOfSight) {
  idade->SetPropertiesClass(TcxSpinEditProperties::StaticClass());
  auto turnWheelOverGrid = [&] {
    moveMouseTo(view->Site()->ClientToScreen(centreOf(view->Site())));
    mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(WHEEL_DELTA), 0);
    pumpUntilInputTaken();
    pumpUntilIdle();
  };
  pressKey(VK_RIGHT);
  pressKey(VK_F2);
  ASSERT_TRUE(idade->Editing());
  ASSERT_EQ(editText(), "30");
  turnWheelOverGrid();
  ASSERT_EQ(editText(), "31") << "in view the wheel turns the editor";

  form->SetBounds(form->Left(), form->Top(), form->Width(), 70);
  ASSERT_TRUE(pumpUntil([&] { return editorOutOfSight(); }));
  const Integer changes = watcher.Changes;
  turnWheelOverGrid();
  turnWheelOverGrid();
  EXPECT_EQ(editText(), "31") << "out of sight the wheel leaves the editor as it was";
  EXPECT_EQ(watcher.Changes, changes) << "changed unseen: " << watcher.Unseen;
  ASSERT_TRUE(idade->Editing());
  typeText("b");
  EXPECT_FALSE(idade->Editing()) << "the key out of sight closes the editor";
  EXPECT_EQ(valueAt(0, 1), "31") << "with the value it had in view";
}

// Refuses every name that starts with x.
class NameRule : public TObject {
public:
  Integer Refusals = 0;
  void Validate(TObject*, Variant& ADisplayValue, std::string& AErrorText, bool& AError) {
    std::string text = VarToStr(ADisplayValue);
    if (text.empty() || text[0] != 'x') return;
    ++Refusals;
    AError = true;
    AErrorText = "Nome recusado.";
  }
};

class RefusedEditorResizeTest : public EditorResizeTest {
protected:
  void SetUp() override {
    EditorResizeTest::SetUp();
    nome->Properties()->SetOnValidate(TcxEditValidateEvent(&rule, &NameRule::Validate));
  }
  // The refusals shown since the last call.
  std::vector<std::string> shownRefusals() {
    std::vector<std::string> texts;
    for (const auto& call : boxes().Calls()) texts.push_back(call.Text);
    expectBoxes();
    return texts;
  }
  NameRule rule;
};

// A value its column refuses, in an editor the narrower view put out of sight: when a key
// makes the grid take the keyboard back, the refusal is shown and the editor stays open with
// the user's value, out of sight; no key reaches it there. It takes keys again once it is
// back in view; Esc discards the value.
TEST_F(RefusedEditorResizeTest, ARefusedValueOutOfSightTakesNoKeyUntilItIsBackInView) {
  struct Case {
    const char* Name;
    bool GrowBack;  // else Esc
  };
  const Case cases[] = {{"the window grows back", true}, {"Esc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    form->SetBounds(form->Left(), form->Top(), form->Width(), 320);
    ASSERT_TRUE(pumpUntil([&] { return cellEditBounds(0, nome) != "(not laid out)" && !nome->IsEditPartClipped(); }));
    pumpUntilIdle();
    pressKey(VK_F2);
    ASSERT_TRUE(nome->Editing());
    ASSERT_EQ(editText(), "Ana");
    typeText("xy");
    ASSERT_EQ(editText(), "xy");
    form->SetBounds(form->Left(), form->Top(), form->Width(), 70);
    ASSERT_TRUE(pumpUntil([&] { return editorOutOfSight(); }));
    const Integer changes = watcher.Changes;

    typeText("b");
    EXPECT_EQ(shownRefusals(), std::vector<std::string>{"Nome recusado."}) << "the refusal is shown";
    EXPECT_TRUE(nome->Editing()) << "the refused value keeps the editor open";
    EXPECT_EQ(editText(), "xy") << "the key did not reach the editor";
    EXPECT_TRUE(editorOutOfSight()) << "the editor is at " << editorBounds();
    typeText("cd");
    EXPECT_EQ(shownRefusals(), (std::vector<std::string>{"Nome recusado.", "Nome recusado."}))
        << "each key out of sight meets the refusal again";
    EXPECT_EQ(editText(), "xy");
    EXPECT_EQ(watcher.Changes, changes) << "no key changed the editor out of sight: " << watcher.Unseen;
    EXPECT_EQ(valueAt(0, 0), "Ana") << "the refused value did not reach the record";

    if (c.GrowBack) {
      form->SetBounds(form->Left(), form->Top(), form->Width(), 320);
      ASSERT_TRUE(pumpUntil([&] { return !editorOutOfSight(); }));
      pumpUntilIdle();
      EXPECT_TRUE(nome->Editing());
      EXPECT_EQ(editorBounds(), cellEditBounds(0, nome)) << "the editor stands over its cell again";
      EXPECT_EQ(editText(), "xy");
      pressKey(VK_HOME);
      typeText("Z");
      EXPECT_EQ(editText(), "Zxy") << "in view, the editor takes the keys";
      pressKey(VK_RETURN);
      EXPECT_FALSE(nome->Editing());
      EXPECT_EQ(valueAt(0, 0), "Zxy");
      EXPECT_EQ(shownRefusals(), std::vector<std::string>{});
      // The next case starts from Ana again.
      view->DataController()->SetValue(0, 0, std::string("Ana"));
    } else {
      pressKey(VK_ESCAPE);
      EXPECT_FALSE(nome->Editing()) << "Esc closes the editor out of sight";
      EXPECT_EQ(valueAt(0, 0), "Ana") << "and discards the refused value";
      EXPECT_TRUE(view->Site()->Focused());
      EXPECT_EQ(shownRefusals(), std::vector<std::string>{});
    }
    EXPECT_EQ(watcher.Unseen, "");
  }
}

// The menu key on a refused value out of sight: it meets the refusal as any key does, and
// opens no menu of the editor's inner edit (whose Paste, Cut and Delete would change the
// value unseen, for the next key to write). Once the editor shows again the key opens it.
TEST_F(RefusedEditorResizeTest, TheMenuKeyOpensNoMenuOnARefusedValueOutOfSight) {
  NativeMenuWatch menus;
  pressKey(VK_F2);
  typeText("xy");
  form->SetBounds(form->Left(), form->Top(), form->Width(), 70);
  ASSERT_TRUE(pumpUntil([&] { return editorOutOfSight(); }));
  typeText("b");
  ASSERT_EQ(shownRefusals(), std::vector<std::string>{"Nome recusado."});
  ASSERT_TRUE(nome->Editing());

  pressKey(VK_APPS);
  pumpUntilIdle();
  pumpUntilBeforeTimer([&] { return menus.Opened() > 0; }, 300);
  EXPECT_EQ(menus.Opened(), 0) << "no menu opened out of sight";
  EXPECT_EQ(shownRefusals(), std::vector<std::string>{"Nome recusado."}) << "the key met the refusal";
  EXPECT_TRUE(nome->Editing());
  EXPECT_EQ(editText(), "xy");
  EXPECT_EQ(watcher.Unseen, "");

  form->SetBounds(form->Left(), form->Top(), form->Width(), 320);
  ASSERT_TRUE(pumpUntil([&] { return !editorOutOfSight(); }));
  pumpUntilIdle();
  pressKey(VK_APPS);
  EXPECT_TRUE(pumpUntil([&] { return menus.Opened() == 1; })) << "in view the key opens the edit's menu";
  pumpUntilIdle();
  EXPECT_EQ(editText(), "xy");
  pressKey(VK_ESCAPE);
  EXPECT_FALSE(nome->Editing());
  EXPECT_EQ(valueAt(0, 0), "Ana");
  EXPECT_EQ(shownRefusals(), std::vector<std::string>{});
}

}  // namespace

namespace {

// Gives record 1 other editor properties and logs the records it is asked for.
class PropertiesSwap : public TObject {
public:
  TcxCustomEditProperties* Other = nullptr;
  std::vector<Integer> Asked;
  void Get(TcxCustomGridTableItem*, TcxCustomGridRecord* ARecord, TcxCustomEditProperties*& AProperties) {
    Asked.push_back(ARecord ? ARecord->Index() : -1);
    if (ARecord && ARecord->Index() == 1) AProperties = Other;
  }
};

TEST_F(EditingControllerTest, TheEditingPropertiesAreTheEditorsWhileEditingElseTheFocusedRecords) {
  PropertiesSwap swap;
  TObjectPtr<TcxTextEditProperties> other(New<TcxTextEditProperties>(nullptr));
  swap.Other = other.get();
  nome->SetOnGetProperties(TcxGridGetPropertiesEvent(&swap, &PropertiesSwap::Get));

  ASSERT_EQ(view->Controller()->FocusedRecordIndex(), 0);
  swap.Asked.clear();
  EXPECT_EQ(nome->GetEditingProperties(), nome->PropertiesValue());
  EXPECT_EQ(swap.Asked, (std::vector<Integer>{0})) << "asked for the focused record";
  pressKey(VK_DOWN);
  ASSERT_EQ(view->Controller()->FocusedRecordIndex(), 1);
  EXPECT_EQ(nome->GetEditingProperties(), swap.Other) << "the focused record's own properties";

  pressKey(VK_UP);
  pressKey(VK_F2);
  ASSERT_TRUE(nome->Editing());
  ASSERT_NE(edit(), nullptr);
  EXPECT_EQ(nome->GetEditingProperties(), edit()->GetActiveProperties()) << "the in-place editor's";
  pressKey(VK_ESCAPE);
  // The handler and its properties end with this test; the cells must let go of them first.
  nome->SetOnGetProperties(TcxGridGetPropertiesEvent());
  grid->LayoutChanged();
  pumpFor(20);
}

}  // namespace
