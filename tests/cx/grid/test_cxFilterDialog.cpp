// The column filter dialog over the sample survey table: filled by real keys and clicks, it
// gives the rows the same conditions built by hand give (and the table's own query), for
// text, number and date columns, Or pairs and blanks; Cancel and Esc leave the filter alone;
// a bad value keeps the dialog open with a message; wildcards come and go with the operator;
// the dialog reads back what it wrote; its controls paint in the grid's standard and flat
// looks; and the test of filters too complex for it.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../foundation/CxTestHelpers.h"
#include "DBGridTestSupport.h"
#include "GridTestSupport.h"
#include "ModalDialogDriver.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/editors/choices/cxRadioGroup.h"
#include "cx/editors/controls/cxButtons.h"
#include "cx/editors/cxDropDownEdit.h"
#include "cx/editors/cxEdit.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/foundation/cxVariants.h"
#include "cx/grid/cxFilterDialog.h"
#include "cx/grid/cxGridDBTableView.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/Classes.h"

using namespace datatest;
using namespace gridtest;
using namespace guitest;

namespace {

using DialogDriver = ModalDialogDriver<TcxFilterDialog>;

// Runs the modal filter dialog by script and checks what it leaves in the grid's filter. SetUp
// opens the grid over the query; runDialog then hands a script to a driver and calls the dialog,
// which blocks until the script's last step closes it with Enter, Esc or a click. Scripts copy
// what they see into locals, because most checks come after that call has returned. Accepted
// filters are judged by ids: filteredIds for the dialog's result, idsFor for conditions added in
// code, queried for SQL. Rejected ones are judged by comparing criteriaBytes from before and
// after. The key helpers act on whatever control has the focus, so the order of focus moves and
// keystrokes matters.
class FilterDialogTest : public DBGridFileTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    openGrid(sampleDatabase(), "select id, regiao, moradores, renda, data_visita from domicilios order by id",
             Bounds(40, 40, 640, 360), Bounds(0, 0, 620, 320),
             [this] { view->DataController()->SetKeyFieldNames("id"); });
    showGrid(false);
  }


  // Opens the dialog for a column with the script driving it; the dialog's answer.
  bool runDialog(const std::string& AFieldName, std::function<void(TcxFilterDialog*)> AScript) {
    // Wraps the single script as a one-step list, so both entry points share the same checks and
    // the same modal call.
    return runDialogSteps(AFieldName, {std::move(AScript)});
  }
  bool runDialogSteps(const std::string& AFieldName, std::vector<DialogDriver::Step> ASteps) {
    TcxGridColumn* item = column(AFieldName);
    EXPECT_NE(item, nullptr) << AFieldName;
    // A fatal gtest assertion can't be used in a function that returns a value, so the missing
    // column is reported above and left here before it is dereferenced.
    if (!item) return false;
    // The driver has to exist before the modal call below, as nothing after that call runs until
    // the dialog has closed. It also has to outlive the call, since Ran is read afterwards.
    DialogDriver driver(form, std::move(ASteps));
    const bool accepted =
        cxShowFilterDialog(filter(), item, item->GetProperties(), grid->LookAndFeel(),
                           item->DataBinding()->ValueTypeClass(), item->Caption());
    // A false answer alone could mean Cancel or that no dialog came up at all; this check tells
    // the two apart for tests that expect false.
    EXPECT_TRUE(driver.Ran) << "the dialog was shown";
    return accepted;
  }

  // The ids the table's own query answers.
  std::set<Integer> queried(const std::string& AWhere) {
    // A second query on the grid's connection reads the ids, so the dataset behind the grid keeps
    // its own SQL and position. AWhere is pasted in as it stands and must be valid SQL for the
    // database, such as "moradores > 4".
    TADOQuery other(nullptr);
    other.SetConnection(con.get());
    other.SQL()->SetText("select id from domicilios where " + AWhere);
    other.Open();
    std::set<Integer> ids;
    for (; !other.Eof(); other.Next()) ids.insert(other.Fields()->Fields(0)->AsInteger());
    return ids;
  }
  // Serialises the whole filter through WriteData, so one string comparison covers everything that
  // gets written rather than only the rows the filter yields.
  std::string criteriaBytes() {
    TMemoryStream stream;
    filter()->WriteData(&stream);
    // The length is passed explicitly because the stream is binary: a zero byte in it would
    // otherwise cut the string short.
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  }

  // Input helpers.
  static void focusValueEditor1(TcxFilterDialog* ADialog) {
    // Tab reaches the first value editor only from the control before it, so the first operator
    // box must have the focus when this is called. The wait matters because keys typed too early
    // would still go to the operator box.
    pressKey(VK_TAB);
    pumpUntil([&] { return ADialog->ValueEditor1()->Focused() || ADialog->ValueEditor1()->IsFocusedOrActive(); });
  }
  // Moves the focused operator box one entry per key press. From "equals", down(4) passes does not
  // equal, less, and less or equal, and ends on greater.
  static void down(Integer ACount) {
    for (Integer i = 0; i < ACount; ++i) pressKey(VK_DOWN);
    pumpFor(20);
  }
  // Counterpart of down. Tests call up(12) to land on the first entry from any starting point,
  // which relies on the selection stopping at the top instead of wrapping round.
  static void up(Integer ACount) {
    for (Integer i = 0; i < ACount; ++i) pressKey(VK_UP);
    pumpFor(20);
  }

};

}  // namespace

// No operator is picked here: "like" must already be chosen when the dialog opens on a text
// column. The pattern typed is then expected as a single root condition with its wildcard intact.
TEST_F(FilterDialogTest, ATextColumnOpensWithLikeAndGivesTheRowsOfTheSamePattern) {
  std::string shownOperator, caption, hint;
  const bool accepted = runDialog("regiao", [&](TcxFilterDialog* d) {
    shownOperator = d->cbOperator1->Text();
    caption = d->Caption();
    hint = d->lblSingle->Caption();
    focusValueEditor1(d);
    typeText("Su%");
    // Waits for the editor to hold the whole pattern, so that the click on OK can't accept half of
    // it.
    pumpUntil([&] { return d->ValueEditor1()->Text() == "Su%"; });
    TBitmap shot;
    captureWindow(d->Handle(), shot);
    savePng(shot, "filter_dialog_like");
    clickAt(d->btnOK, guitest::centreOf(d->btnOK));
    pumpFor(30);
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(shownOperator, "like");
  EXPECT_EQ(caption, "Personalizar filtro") << "the caption is the plain Portuguese text";
  EXPECT_EQ(hint, "Usar _ representar qualquer caracter simples");
  const std::set<Integer> byDialog = filteredIds();
  ASSERT_EQ(filter()->Root()->Count(), 1);
  // The cast tells a plain condition from a nested list; a lone condition must sit directly under
  // the root.
  auto* item = dynamic_cast<TcxFilterCriteriaItem*>(filter()->Root()->Items(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->OperatorKind(), foLike);
  EXPECT_EQ(item->Value().AsString(), "Su%");
  const std::set<Integer> byHand = idsFor([&](TcxDataFilterCriteria* f) {
    f->AddItem(nullptr, column("regiao"), foLike, Variant(std::string("Su%")), "Su%");
  });
  EXPECT_EQ(byDialog, byHand);
  EXPECT_EQ(byDialog, queried("regiao like 'Su%'"));
  // The equalities above would also hold if all the sets were empty or the sample data had
  // changed, so the exact count pins the result down. It must be updated if the sample table
  // changes.
  EXPECT_EQ(byDialog.size(), 2777u);
}

// The box must open on "equals", and the four steps down are counted from there. Reordering the
// operator list would break the count, and the wait for bokGreater is what notices it.
TEST_F(FilterDialogTest, ANumberColumnOpensWithEqualsAndGivesTheRowsOfAComparison) {
  std::string shownOperator;
  const bool accepted = runDialog("moradores", [&](TcxFilterDialog* d) {
    shownOperator = d->cbOperator1->Text();
    down(4);  // equals, does not equal, less, less or equal, greater
    pumpUntil([&] { return d->OperatorKind(d->cbOperator1) == bokGreater; });
    focusValueEditor1(d);
    typeText("4");
    // Enter in the value editor accepts the dialog, so this test needs no click on OK.
    pressKey(VK_RETURN);
    pumpFor(30);
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(shownOperator, "equals");
  const std::set<Integer> byDialog = filteredIds();
  // The condition built here compares with the number 4, while the dialog was given the text "4";
  // equal rows show that the typed text works as a number.
  const std::set<Integer> byHand = idsFor(
      [&](TcxDataFilterCriteria* f) { f->AddItem(nullptr, column("moradores"), foGreater, Variant(4), "4"); });
  EXPECT_EQ(byDialog, byHand);
  EXPECT_EQ(byDialog, queried("moradores > 4"));
  EXPECT_EQ(byDialog.size(), 960u);
}

TEST_F(FilterDialogTest, ADateColumnGivesTheRowsFromADayOn) {
  const TDateTime day = EncodeDate(2023, 5, 1);
  const bool accepted = runDialog("data_visita", [&](TcxFilterDialog* d) {
    down(5);  // ... greater, greater or equal
    pumpUntil([&] { return d->OperatorKind(d->cbOperator1) == bokGreaterEqual; });
    focusValueEditor1(d);
    // The date is typed in the form DateToStr gives, so the text follows the date format in force
    // instead of a fixed one.
    typeText(DateToStr(day));
    pressKey(VK_RETURN);
    pumpFor(30);
  });
  EXPECT_TRUE(accepted);
  const std::set<Integer> byDialog = filteredIds();
  const std::set<Integer> byHand = idsFor([&](TcxDataFilterCriteria* f) {
    f->AddItem(nullptr, column("data_visita"), foGreaterEqual, VarFromDateTime(day), DateToStr(day));
  });
  EXPECT_EQ(byDialog, byHand);
  // 45047 is the day number of 1 May 2023 counted from 30 December 1899, the same value as day
  // above. The two have to be changed together.
  EXPECT_EQ(byDialog, queried("data_visita >= 45047"));
  EXPECT_FALSE(byDialog.empty());
}

// Builds a pair on one column, checks its shape in the filter, then opens the dialog a second time
// on that same filter. The second half depends on the first having been accepted.
TEST_F(FilterDialogTest, TwoConditionsJoinedByOrMakeANestedListTheDialogReadsBack) {
  const bool accepted = runDialog("moradores", [&](TcxFilterDialog* d) {
    down(2);  // less
    focusValueEditor1(d);
    typeText("2");
    // Clicks 6 pixels in from the left edge at half height, near the start of the radio button
    // rather than at its centre.
    clickAt(d->rbOr, TPoint{6, d->rbOr->Height() / 2});
    pumpUntil([&] { return d->rbOr->Checked(); });
    d->cbOperator2->SetFocus();
    // The second operator box has an empty entry in front, so greater takes five steps here
    // against four in the first box: equals, does not equal, less, less or equal, greater.
    down(5);  // the empty entry, then equals .. greater
    pressKey(VK_TAB);
    typeText("6");
    pressKey(VK_RETURN);
    pumpFor(30);
  });
  EXPECT_TRUE(accepted);
  ASSERT_EQ(filter()->Root()->Count(), 1);
  auto* list = dynamic_cast<TcxFilterCriteriaItemList*>(filter()->Root()->Items(0));
  // Checked before list is used below, since the cast gives null if the dialog wrote a plain
  // condition instead.
  ASSERT_NE(list, nullptr) << "the pair is a list of its own";
  EXPECT_EQ(list->BoolOperatorKind(), fboOr);
  EXPECT_EQ(list->Count(), 2);
  const std::set<Integer> byDialog = filteredIds();
  EXPECT_EQ(byDialog, queried("moradores < 2 or moradores > 6"));
  EXPECT_FALSE(cxIsComplexFilterCriteria(filter()));

  // Opened again, the dialog shows both conditions with Or chosen; OK keeps the same rows.
  std::string first, second, value1, value2;
  bool orChecked = false;
  // Enter is pressed without any edit, so the dialog has to write back exactly what it read; the
  // rows are compared with the first run's at the end.
  EXPECT_TRUE(runDialog("moradores", [&](TcxFilterDialog* d) {
    first = d->cbOperator1->Text();
    second = d->cbOperator2->Text();
    value1 = d->ValueEditor1()->Text();
    value2 = d->ValueEditor2()->Text();
    orChecked = d->rbOr->Checked();
    pressKey(VK_RETURN);
    pumpFor(30);
  }));
  EXPECT_EQ(first, "is less than");
  EXPECT_EQ(second, "is greater than");
  EXPECT_EQ(value1, "2");
  EXPECT_EQ(value2, "6");
  EXPECT_TRUE(orChecked);
  EXPECT_EQ(filteredIds(), byDialog);
}

// Starts from an Or root with one condition on regiao and one on renda, and runs the dialog on
// renda only.
TEST_F(FilterDialogTest, IsBlankGivesTheRowsWithoutAValueAndReplacesTheColumnsOldConditions) {
  // Another column's condition stays; the column's own goes.
  filter()->Root()->SetBoolOperatorKind(fboOr);
  filter()->AddItem(nullptr, column("regiao"), foEqual, Variant(std::string("Sul")), "Sul");
  filter()->AddItem(nullptr, column("renda"), foGreater, Variant(1000), "1000");
  const bool accepted = runDialog("renda", [&](TcxFilterDialog* d) {
    d->cbOperator1->SetFocus();
    pumpFor(20);
    // To the last entry (is not blank), whatever the column offers before it, then one up.
    down(12);
    up(1);
    pumpUntil([&] { return d->OperatorKind(d->cbOperator1) == bokBlanks; });
    pressKey(VK_RETURN);
    pumpFor(30);
  });
  EXPECT_TRUE(accepted);
  // With the root left at Or, a row in Sul would pass even with a renda value. And is what makes
  // the result match the query at the end of the test.
  EXPECT_EQ(filter()->Root()->BoolOperatorKind(), fboAnd) << "the root becomes And";
  ASSERT_EQ(filter()->Root()->Count(), 2);
  // The kept regiao condition holds index 0, so the new one is expected after it at index 1.
  auto* blank = dynamic_cast<TcxFilterCriteriaItem*>(filter()->Root()->Items(1));
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->ItemLink(), column("renda"));
  // Blank has no operator of its own in the filter: it is stored as foEqual with a Null value, and
  // "blank" is only its display text. The rows still have to match SQL's "is null".
  EXPECT_EQ(blank->OperatorKind(), foEqual);
  EXPECT_TRUE(blank->Value().IsNull());
  EXPECT_EQ(blank->DisplayValue(), "blank");
  EXPECT_EQ(filteredIds(), queried("regiao = 'Sul' and renda is null"));
}

// Begins with a condition in place, so that a dialog which cleared or rewrote the filter on the
// way out would change the bytes. Both runs are compared with the same snapshot, and the second
// also shows that the first left nothing behind.
TEST_F(FilterDialogTest, CancelAndEscapeLeaveTheFilterAsItWas) {
  filter()->AddItem(nullptr, column("moradores"), foLess, Variant(3), "3");
  const std::string before = criteriaBytes();
  // Esc after changing the operator and typing a value.
  EXPECT_FALSE(runDialog("moradores", [&](TcxFilterDialog* d) {
    down(3);
    focusValueEditor1(d);
    typeText("7");
    pressKey(VK_ESCAPE);
    pumpFor(30);
  }));
  EXPECT_EQ(criteriaBytes(), before);
  // The Cancel button, clicked.
  EXPECT_FALSE(runDialog("moradores", [&](TcxFilterDialog* d) {
    focusValueEditor1(d);
    typeText("9");
    clickAt(d->btnCancel, guitest::centreOf(d->btnCancel));
    pumpFor(30);
  }));
  EXPECT_EQ(criteriaBytes(), before);
}

// Needs two steps: the first ends with the Enter that the dialog must refuse, and the second looks
// at the state that follows and closes the dialog with Esc. Without that Esc the modal call would
// not return.
TEST_F(FilterDialogTest, AValueThatIsNoNumberKeepsTheDialogOpenWithAMessage) {
  // A plain text editor on a number column lets letters through to the check.
  TcxGridColumn* moradores = column("moradores");
  moradores->SetPropertiesClass(TcxTextEditProperties::StaticClass());
  filter()->AddItem(nullptr, moradores, foLess, Variant(3), "3");
  const std::string before = criteriaBytes();
  bool stayedOpen = false, editorFocused = false;
  std::vector<std::string> messages;
  EXPECT_FALSE(runDialogSteps("moradores", {[&](TcxFilterDialog* d) {
                                              d->cbOperator1->SetFocus();
                                              pumpFor(20);
                                              up(12);  // equals
                                              focusValueEditor1(d);
                                              // The dialog opens with the 3 of the existing
                                              // condition in the editor. Selecting it all first
                                              // makes "abc" replace it instead of joining it.
                                              pressWith({VK_CONTROL}, 'A');
                                              typeText("abc");
                                              pressKey(VK_RETURN);
                                            },
                                            [&](TcxFilterDialog* d) {
                                              pumpFor(50);
                                              // mrNone means that the dialog has not been given an
                                              // answer yet, so a window that is merely still
                                              // visible while closing doesn't count as staying
                                              // open.
                                              stayedOpen = d->Visible() && d->ModalResult() == mrNone;
                                              editorFocused = d->ValueEditor1()->IsFocusedOrActive();
                                              for (const auto& call : boxes().Calls()) messages.push_back(call.Text);
                                              pressKey(VK_ESCAPE);
                                            }}));
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(editorFocused) << "the editor of the bad value has the focus";
  // The program's exception display ends the message with a full stop.
  EXPECT_EQ(messages, std::vector<std::string>{"Valor inválido."});
  expectBoxes();
  EXPECT_EQ(criteriaBytes(), before) << "the filter stays as it was";
}

// Types a pattern under "like", then moves the operator to "equals" and reads the editor again
// before accepting.
TEST_F(FilterDialogTest, LeavingLikeTakesTheWildcardsOutOfTheValueAndHidesTheHints) {
  std::string typed, afterEquals;
  // The second flag starts as true, the value that fails, so the test can't pass unless the script
  // really sets it.
  bool hintsWithLike = false, hintsWithEquals = true;
  const bool accepted = runDialog("regiao", [&](TcxFilterDialog* d) {
    // Both hints must show here, hence the "and"; the later reading uses "or", so that a single
    // hint left visible is enough to fail.
    hintsWithLike = d->lblSingle->Visible() && d->lblSeries->Visible();
    focusValueEditor1(d);
    typeText("S_l%");
    pumpUntil([&] { return d->ValueEditor1()->Text() == "S_l%"; });
    typed = d->ValueEditor1()->Text();
    d->cbOperator1->SetFocus();
    pumpFor(20);
    up(12);  // equals
    pumpUntil([&] { return d->OperatorKind(d->cbOperator1) == bokEqual; });
    afterEquals = d->ValueEditor1()->Text();
    hintsWithEquals = d->lblSingle->Visible() || d->lblSeries->Visible();
    pressKey(VK_RETURN);
    pumpFor(30);
  });
  EXPECT_TRUE(accepted);
  EXPECT_TRUE(hintsWithLike);
  EXPECT_EQ(typed, "S_l%");
  // Both wildcards go and the letters stay: "S_l%" loses "_" and "%" and becomes "Sl".
  EXPECT_EQ(afterEquals, "Sl");
  EXPECT_FALSE(hintsWithEquals);
  EXPECT_TRUE(filteredIds().empty()) << "no region is called Sl";
}

// Sets the grid to flat before opening, reads the look from four kinds of control, then changes
// the grid's look while the dialog is still open.
TEST_F(FilterDialogTest, TheDialogBelongsToTheActiveFormAndFollowsTheGridsLook) {
  grid->LookAndFeel()->SetKind(lfFlat);
  HWND ownerWindow = nullptr;
  // These start at lfStandard, which differs from the lfFlat expected below, so a script that
  // never ran would show up as a failure.
  TcxLookAndFeelKind button = lfStandard, radio = lfStandard, combo = lfStandard, editor = lfStandard;
  EXPECT_FALSE(runDialog("regiao", [&](TcxFilterDialog* d) {
    // The owner has to be read while the dialog's window exists; its handle is of no use once the
    // modal call has returned.
    ownerWindow = GetWindow(d->Handle(), GW_OWNER);
    button = d->btnOK->LookAndFeel()->Kind();
    radio = d->rbOr->LookAndFeel()->Kind();
    combo = d->cbOperator2->Style()->LookAndFeel()->Kind();
    editor = d->ValueEditor1()->GetStyle()->LookAndFeel()->Kind();
    grid->LookAndFeel()->SetKind(lfUltraFlat);
    pumpFor(20);
    TBitmap shot;
    captureWindow(d->Handle(), shot);
    savePng(shot, "filter_dialog_ultraflat");
    EXPECT_EQ(d->btnCancel->LookAndFeel()->Kind(), lfUltraFlat) << "a later change reaches the dialog too";
    pressKey(VK_ESCAPE);
  }));
  EXPECT_EQ(ownerWindow, form->Handle());
  EXPECT_EQ(button, lfFlat);
  EXPECT_EQ(radio, lfFlat);
  EXPECT_EQ(combo, lfFlat);
  EXPECT_EQ(editor, lfFlat);
}

// Samples single pixels of the painted controls, once per look, where the test above only reads
// the look settings.
TEST_F(FilterDialogTest, TheDialogsControlsPaintInTheGridsStandardAndFlatLooks) {
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    const std::string name = kind == lfStandard ? "standard" : "flat";
    SCOPED_TRACE(name);
    grid->LookAndFeel()->SetKind(kind);
    // The outer corner of a raised edge: the dark 3D shadow in the standard look, the plain
    // shadow in the flat one.
    const uint32_t corner = rgbOfColor(kind == lfStandard ? cl3DDkShadow : clBtnShadow);
    EXPECT_FALSE(runDialog("regiao", [&](TcxFilterDialog* d) {
      // Moves the mouse away first, so that a hover effect on a control doesn't alter the colours
      // sampled below.
      moveMouseTo(TPoint{1270, 1010});
      pumpFor(30);
      TBitmap shot;
      captureWindow(d->Handle(), shot);
      savePng(shot, "filter_dialog_" + name);
      TBitmap cancel;
      captureClient(d->btnCancel, cancel);
      EXPECT_EQ(pixelOf(cancel, d->btnCancel->Width() - 1, d->btnCancel->Height() - 1), corner) << "Cancel";
      EXPECT_EQ(pixelOf(cancel, 4, 4), rgbOfColor(clBtnFace)) << "Cancel's face";
      TBitmap combo;
      captureClient(d->cbOperator2, combo);
      // The bounds exclude their right and bottom edges, so the button's last painted pixel lies
      // one in from each.
      const TRect button = d->cbOperator2->GetViewInfo()->Button(0)->Bounds;
      EXPECT_EQ(pixelOf(combo, button.right - 1, button.bottom - 1), corner) << "the operator's drop-down button";
      TcxCustomEdit* value = d->ValueEditor1();
      TBitmap edit;
      captureClient(value, edit);
      // Compared with the combo's pixel from the same run instead of a fixed colour, so the check
      // holds for either look.
      EXPECT_EQ(pixelOf(edit, 1, 1), pixelOf(combo, 1, 1)) << "the value editor's border is the combo's";
      pressKey(VK_ESCAPE);
    }));
  }
}

// Works on criteria objects alone, with no grid or dialog, and lets three plain objects take the
// place of columns. Taken together, the cases allow an And root with one child per column, where a
// child is one simple condition or an And/Or pair on that column.
TEST(FilterDialogCriteria, FiltersTheDialogCannotShowAreComplex) {
  TObject a, b, c;
  struct Case {
    const char* Name;
    std::function<void(TcxFilterCriteria&)> Build;
    bool Complex;
  };
  const Case cases[] = {
      {"empty", [](TcxFilterCriteria&) {}, false},
      {"one condition per column",
       [&](TcxFilterCriteria& f) {
         f.AddItem(nullptr, &a, foLike, Variant(std::string("x%")), "x%");
         f.AddItem(nullptr, &b, foEqual, Null(), "blank");
       },
       false},
      {"an Or pair on one column",
       [&](TcxFilterCriteria& f) {
         auto* list = f.Root()->AddItemList(fboOr);
         f.AddItem(list, &a, foLess, Variant(1), "1");
         f.AddItem(list, &a, foGreater, Variant(5), "5");
       },
       false},
      {"a root that is not And",
       [&](TcxFilterCriteria& f) {
         f.Root()->SetBoolOperatorKind(fboNotAnd);
         f.AddItem(nullptr, &a, foEqual, Variant(1), "1");
       },
       true},
      {"three conditions on one column",
       [&](TcxFilterCriteria& f) {
         auto* list = f.Root()->AddItemList(fboAnd);
         // One more than the two conditions the dialog has room for. The list is joined by And, so
         // the count alone makes this case complex.
         for (Integer i = 0; i < 3; ++i) f.AddItem(list, &a, foNotEqual, Variant(i), "");
       },
       true},
      {"a pair over two columns",
       [&](TcxFilterCriteria& f) {
         auto* list = f.Root()->AddItemList(fboOr);
         f.AddItem(list, &a, foEqual, Variant(1), "1");
         f.AddItem(list, &b, foEqual, Variant(1), "1");
       },
       true},
      {"a column in two root children",
       [&](TcxFilterCriteria& f) {
         f.AddItem(nullptr, &c, foEqual, Variant(1), "1");
         f.AddItem(nullptr, &c, foEqual, Variant(2), "2");
       },
       true},
      {"a range operator",
       [&](TcxFilterCriteria& f) {
         // The value is a pair, 1 and 2, held in a single condition; it is the operator that the
         // dialog can't show, not the number of conditions.
         f.AddItem(nullptr, &a, foBetween, cxMakeVariantPair(Variant(1), Variant(2)), "1 2");
       },
       true},
      {"a negated pair",
       [&](TcxFilterCriteria& f) {
         auto* list = f.Root()->AddItemList(fboNotOr);
         f.AddItem(list, &a, foEqual, Variant(1), "1");
         f.AddItem(list, &a, foEqual, Variant(2), "2");
       },
       true},
  };
  for (const Case& c : cases) {
    // A fresh criteria object for each case keeps conditions from piling up from one case to the
    // next.
    TcxFilterCriteria criteria;
    c.Build(criteria);
    EXPECT_EQ(cxIsComplexFilterCriteria(&criteria), c.Complex) << c.Name;
  }
}

// Gives the column the base properties class and expects the call to answer false with the filter
// unchanged.
TEST_F(FilterDialogTest, AColumnWhoseEditorKindHasNoHelperGetsNoDialog) {
  TcxGridColumn* regiao = column("regiao");
  regiao->SetPropertiesClass(TcxCustomEditProperties::StaticClass());
  const std::string before = criteriaBytes();
  // Called directly because runDialog expects a dialog to appear and would fail here. No driver is
  // set up, so if a dialog did open, no script would be there to close it.
  EXPECT_FALSE(cxShowFilterDialog(filter(), regiao, regiao->GetProperties(), nullptr, nullptr, "Região"));
  EXPECT_EQ(criteriaBytes(), before);
}
