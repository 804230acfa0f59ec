// The main window's grid: the grid, its level and its data-set table view come from the
// stored form as the framework's classes, the view is shown on its own site over the
// grid, and after "Abrir" the "Dados" page shows the table's rows. The page goes to a PNG
// for a person to look at.
#include <functional>
#include <string>
#include <vector>

#include "app/UPrincipal.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxCustomDataTypes.h"
#include "tests/app/MainWindowTestSupport.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/grid/cxGridDBTableView.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/FreedMemoryPoison.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridCustomTableViewData.h"

using guitest::GuiTest;
using namespace datatest;

namespace {

class MainWindowGridTest : public MainWindowFilesTestBase {
protected:
  // Writes a table "grade" of ARows rows (nome "n1".."nN", valor 1..N) to APath.
  static void makeRows(const std::string& APath, Integer ARows) {
    native::JetDatabase db = mainwindowtest::createDatabase(APath);
    db.execute("create table grade (nome " + native::jetTypeDeclaration(native::JetType::Text, 20) + ", valor " +
               native::jetTypeDeclaration(native::JetType::Double) + ")");
    for (Integer i = 1; i <= ARows; ++i)
      db.execute("insert into grade values ('n" + std::to_string(i) + "', " + std::to_string(i) + ")");
  }
  // Opens a table "grade" of ARows rows through "Abrir" and shows the "Dados" page.
  void openRows(Integer ARows) {
    const std::string path = dir + "\\linhas.db";
    makeRows(path, ARows);
    form->EdArquivo->SetFileName(path);
    form->edTabela->SetText("grade");
    form->BtnAbrirBanco->Click();
    ASSERT_TRUE(form->Tabela->Active());
    form->Paginas->SetActivePage(form->Dados);
    guitest::pumpFor(150);
  }
  std::string current() { return form->Tabela->FieldByName("nome")->AsString(); }
  TcxGridEditingController* editing() { return form->GradeDBTableView1->Controller()->EditingController(); }
  std::string editText() { return editing()->Edit() ? editing()->Edit()->InnerEdit()->Text() : "(no editor)"; }
  bool editorOutOfSight() { return editing()->Edit() && editing()->Edit()->Left() >= 30000; }
  std::string valor() { return form->Tabela->FieldByName("valor")->AsString(); }
  // The texts of the message boxes shown since the last call.
  std::vector<std::string> shownBoxes() {
    std::vector<std::string> texts;
    for (const auto& call : boxes().Calls()) texts.push_back(call.Text);
    expectBoxes();
    return texts;
  }
  // Focuses the grid on its first row's number column ("valor").
  void focusValor() {
    TcxGridDBTableView* view = form->GradeDBTableView1;
    view->Site()->SetFocus();
    ASSERT_TRUE(guitest::pumpUntil([&] { return view->Site()->Focused(); }));
    guitest::pressKey(VK_RIGHT);
    auto* column = dynamic_cast<TcxGridDBColumn*>(view->Controller()->FocusedItem());
    ASSERT_TRUE(column && column->DataBinding()->FieldName() == "valor") << "the number column";
  }
};

TEST_F(MainWindowGridTest, TheStoredGridIsBuiltFromTheFrameworkAndShowsTheOpenTable) {
  TcxGrid* grid = form->Grade;
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->LevelCount(), 1);
  EXPECT_EQ(grid->Levels(0), form->GradeLevel1);
  EXPECT_EQ(grid->ActiveLevel(), form->GradeLevel1);
  EXPECT_EQ(grid->ActiveView(), form->GradeDBTableView1);
  EXPECT_EQ(grid->FocusedView(), form->GradeDBTableView1);
  EXPECT_EQ(grid->GetViewCount(), 1);
  EXPECT_EQ(form->GradeDBTableView1->DataController()->DataSource(), form->DsTabela);
  EXPECT_EQ(form->GradeDBTableView1->DataController()->KeyFieldNames(), "ID_");
  // The row indicator, and cut texts that end in "..." in cells and headers.
  EXPECT_TRUE(form->GradeDBTableView1->OptionsView()->Indicator());
  EXPECT_TRUE(form->GradeDBTableView1->OptionsView()->CellEndEllipsis());
  EXPECT_TRUE(form->GradeDBTableView1->OptionsView()->HeaderEndEllipsis());

  // Three rows of two fields, opened through the window's own "Abrir".
  const std::string path = dir + "\\grade.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    db.execute("create table grade (nome " + native::jetTypeDeclaration(native::JetType::Text, 20) + ", valor " +
               native::jetTypeDeclaration(native::JetType::Double) + ")");
    db.execute("insert into grade values ('um', 1), ('dois', 2), ('tres', 3)");
  }
  form->EdArquivo->SetFileName(path);
  form->edTabela->SetText("grade");
  form->BtnAbrirBanco->Click();
  ASSERT_TRUE(form->Tabela->Active());
  EXPECT_EQ(form->GradeDBTableView1->ItemCount(), 2);

  form->Paginas->SetActivePage(form->Dados);
  TcxGridSite* site = form->GradeDBTableView1->Site();
  guitest::pumpUntil([&] { return site->HandleAllocated() && IsWindowVisible(site->Handle()); });
  ASSERT_TRUE(site->HandleAllocated() && IsWindowVisible(site->Handle())) << "the view's site is shown";
  EXPECT_EQ(site->Parent(), grid);
  const TRect client = grid->GetClientBounds();
  EXPECT_EQ(site->Width(), client.right - client.left) << "the site covers the grid's client area";

  TBitmap shot;
  guitest::captureClient(site, shot);
  EXPECT_FALSE(guitest::savePng(shot, "main-window-dados-grid").empty());
  // Below the group-by box and the header: the three rows' text on the window colour.
  const uint32_t window = static_cast<uint32_t>(ColorToRGB(clWindow)) & 0xFFFFFF;
  Integer inkRows = 0;
  for (Integer y = 40; y < std::min<Integer>(shot.Height(), 110); ++y) {
    bool ink = false;
    for (Integer x = 0; x < 170 && !ink; ++x) ink = guitest::pixelAt(shot, x, y) != window;
    if (ink) ++inkRows;
  }
  EXPECT_GT(inkRows, 12) << "the rows' texts are painted";
  TBitmap page;
  guitest::captureWindow(form->Handle(), page);
  EXPECT_FALSE(guitest::savePng(page, "main-window-dados").empty());
}

// "Abrir" walks the table's records once to fill the grid: the grid waits while the table
// opens and its columns are made, then reads every record. A second "Abrir" does the same.
TEST_F(MainWindowGridTest, AbrirReadsEveryRowIntoTheGridInOneWalk) {
  struct ScrollCount : TObject {
    Integer scrolls = 0;
    void AfterScroll(TDataSet*) { ++scrolls; }
  } count;
  const Integer rows = 50;
  const std::string path = dir + "\\umavez.db";
  makeRows(path, rows);
  form->Tabela->SetAfterScroll(TDataSetNotifyEvent(&count, &ScrollCount::AfterScroll));
  ScopeExit detach([&] { form->Tabela->SetAfterScroll(nullptr); });
  form->EdArquivo->SetFileName(path);
  form->edTabela->SetText("grade");
  TcxGridDBTableView* view = form->GradeDBTableView1;
  for (int opening = 1; opening <= 2; ++opening) {
    count.scrolls = 0;
    form->BtnAbrirBanco->Click();
    ASSERT_TRUE(form->Tabela->Active()) << "opening " << opening;
    // One walk moves to the first record and then once per record; the open and the grid's
    // return to its position add a few moves more.
    EXPECT_LE(count.scrolls, rows + 5) << "opening " << opening << ": the records were walked more than once";
    ASSERT_EQ(view->ItemCount(), 2) << "opening " << opening;
    ASSERT_EQ(view->ViewData()->RecordCount(), rows) << "opening " << opening;
    EXPECT_EQ(view->ViewData()->Records(0)->GetDisplayText(0), "n1") << "opening " << opening;
    EXPECT_EQ(view->ViewData()->Records(rows - 1)->GetDisplayText(0), "n50") << "opening " << opening;
    EXPECT_EQ(view->ViewData()->Records(rows - 1)->GetDisplayText(1), "50") << "opening " << opening;
  }
  EXPECT_EQ(form->CamposDependentes->Items()->Count(), 2);
  EXPECT_TRUE(boxes().Calls().empty());
}

// The stored view is keyed on "ID_", a field the user's tables do not have: keys, clicks and
// the wheel must still move the focus, and the table's current record follows it.
TEST_F(MainWindowGridTest, KeysAndClicksMoveTheFocusAndTheTableFollows) {
  openRows(60);
  TcxGridDBTableView* view = form->GradeDBTableView1;
  TcxCustomGridTableController* controller = view->Controller();
  ASSERT_EQ(view->ViewData()->RecordCount(), 60);
  view->Site()->SetFocus();
  guitest::pumpUntil([&] { return GetFocus() == view->Site()->Handle(); });
  ASSERT_EQ(GetFocus(), view->Site()->Handle());

  guitest::pressKey(VK_DOWN);
  guitest::pressKey(VK_DOWN);
  EXPECT_EQ(controller->FocusedRecordIndex(), 2);
  EXPECT_EQ(current(), "n3");
  // End and Home move between the cells of the row; with Ctrl, between the rows.
  guitest::pressKey(VK_END);
  EXPECT_EQ(controller->FocusedItem(), view->Items(1));
  EXPECT_EQ(controller->FocusedRecordIndex(), 2);
  guitest::pressWith({VK_CONTROL}, VK_END);
  EXPECT_EQ(controller->FocusedRecordIndex(), 59);
  EXPECT_EQ(current(), "n60");
  EXPECT_GT(controller->TopRecordIndex(), 0) << "the last row was scrolled into view";
  guitest::pressWith({VK_CONTROL}, VK_HOME);
  EXPECT_EQ(controller->FocusedRecordIndex(), 0);
  EXPECT_EQ(controller->TopRecordIndex(), 0);
  guitest::pressKey(VK_NEXT);
  const Integer page = controller->FocusedRecordIndex();
  EXPECT_GT(page, 2) << "Page Down goes to the bottom of the page";
  EXPECT_EQ(current(), "n" + std::to_string(page + 1));

  // Rows laid out again on their own after a focus change keep each column's alignment:
  // numbers to the right, names to the left (the two columns share one editor properties
  // object whose default alignment follows the column it was last prepared for).
  for (Integer r = controller->TopRecordIndex(); r <= page; ++r) {
    TcxCustomGridRecordViewInfo* row = view->ViewData()->Records(r)->ViewInfo();
    ASSERT_NE(row, nullptr);
    for (Integer i = 0; i < 2; ++i) {
      auto* text = dynamic_cast<TcxCustomTextEditViewInfo*>(row->GetCellViewInfoByItem(view->Items(i))->EditViewInfo());
      ASSERT_NE(text, nullptr);
      EXPECT_EQ((text->DrawTextFlags & tlfAlignRight) != 0, i == 1) << "row " << r << ", column " << i;
    }
  }

  // A click on the second row's value cell.
  TcxCustomGridRecordViewInfo* info = view->ViewData()->Records(controller->TopRecordIndex() + 1)->ViewInfo();
  ASSERT_NE(info, nullptr);
  TcxGridTableDataCellViewInfo* cell = info->GetCellViewInfoByItem(view->Items(1));
  ASSERT_NE(cell, nullptr);
  const TRect b = cell->Bounds;
  guitest::clickAt(view->Site(), guitest::centreOf(b));
  guitest::pumpUntil([&] {
    return controller->FocusedRecordIndex() == controller->TopRecordIndex() + 1 &&
           current() == "n" + std::to_string(controller->TopRecordIndex() + 2);
  });
  EXPECT_EQ(controller->FocusedRecordIndex(), controller->TopRecordIndex() + 1);
  EXPECT_EQ(current(), "n" + std::to_string(controller->TopRecordIndex() + 2));
}

// Editing a cell on "Dados" while the window is made so low (360 px) that no row of the grid
// fits: the key typed then is dropped and the editor closes, and the keys typed after it
// open no editor out of sight, so Enter writes nothing into the open table's row.
TEST_F(MainWindowGridTest, WhenNoRowFitsTheKeysTypedUnseenReachNoRecord) {
  openRows(5);
  TcxGridDBTableView* view = form->GradeDBTableView1;
  TcxGridEditingController* editing = view->Controller()->EditingController();
  view->Site()->SetFocus();
  ASSERT_TRUE(guitest::pumpUntil([&] { return view->Site()->Focused(); }));
  ASSERT_EQ(current(), "n1");
  guitest::pressKey(VK_F2);
  ASSERT_TRUE(editing->IsEditing());
  ASSERT_EQ(editing->EditingItem(), view->Items(0)) << "the name column";
  form->SetBounds(form->Left(), form->Top(), form->Width(), 360);
  ASSERT_TRUE(guitest::pumpUntil([&] { return editing->Edit() && editing->Edit()->Left() >= 30000; }))
      << "the editor went out of sight";

  guitest::typeText("b");
  EXPECT_FALSE(editing->IsEditing()) << "the key out of sight gave the keyboard back to the grid";
  guitest::typeText("zw");
  EXPECT_FALSE(editing->IsEditing()) << "no editor opened out of sight";
  guitest::pressKey(VK_RETURN);
  guitest::pumpUntilIdle();
  EXPECT_FALSE(editing->IsEditing());
  EXPECT_EQ(current(), "n1") << "nothing typed unseen reached the row";
  EXPECT_EQ(form->Tabela->State(), dsBrowse);
  EXPECT_EQ(view->ViewData()->Records(0)->GetDisplayText(0), "n1") << "the grid shows the row unchanged";
  TBitmap page;
  guitest::captureWindow(form->Handle(), page);
  EXPECT_FALSE(guitest::savePng(page, "main-window-dados-no-row-fits").empty());
}

// A number the table refuses ("1-2" in the number column) typed in view, then the window
// made so low that no row fits: every key typed unseen meets the table's refusal and the
// editor stays with the value, still to be written, as it stays with a value the editor
// itself refuses. Esc discards it; with room again the editor shows it, and once corrected
// Enter writes it.
TEST_F(MainWindowGridTest, AValueTheTableRefusesOutOfSightKeepsItsEditorUntilItShowsAgainOrEsc) {
  openRows(5);
  const Integer fullHeight = form->Height();
  focusValor();
  // Types the refused value in view, makes the window too low for a row and types unseen.
  auto typeRefusedThenUnseen = [&] {
    ASSERT_EQ(current(), "n1");
    guitest::pressKey(VK_F2);
    ASSERT_TRUE(editing()->IsEditing());
    ASSERT_EQ(editText(), "1");
    guitest::typeText("1-2");
    ASSERT_EQ(editText(), "1-2");
    form->SetBounds(form->Left(), form->Top(), form->Width(), 360);
    ASSERT_TRUE(guitest::pumpUntil([&] { return editorOutOfSight(); })) << "the editor went out of sight";

    guitest::typeText("b");
    const std::vector<std::string> refusal = shownBoxes();
    ASSERT_EQ(refusal.size(), 1u) << "the table's refusal is shown";
    EXPECT_TRUE(editing()->IsEditing()) << "and the editor stays";
    guitest::typeText("z");
    EXPECT_EQ(shownBoxes(), refusal) << "the next key unseen meets the refusal again";
    guitest::typeText("w");
    EXPECT_EQ(shownBoxes(), refusal);
    EXPECT_TRUE(editing()->IsEditing());
    EXPECT_TRUE(editorOutOfSight());
    EXPECT_EQ(editText(), "1-2") << "with the refused value";
    EXPECT_EQ(valor(), "1") << "which did not reach the row";
  };

  {
    SCOPED_TRACE("the window grows back");
    typeRefusedThenUnseen();
    form->SetBounds(form->Left(), form->Top(), form->Width(), fullHeight);
    ASSERT_TRUE(guitest::pumpUntil([&] { return !editorOutOfSight(); })) << "the editor shows again";
    guitest::pumpUntilIdle();
    EXPECT_TRUE(editing()->IsEditing());
    EXPECT_EQ(editText(), "1-2");
    guitest::pressKey(VK_END);
    guitest::pressKey(VK_BACK);
    guitest::pressKey(VK_BACK);
    guitest::typeText("5");
    ASSERT_EQ(editText(), "15");
    guitest::pressKey(VK_RETURN);
    EXPECT_FALSE(editing()->IsEditing());
    EXPECT_EQ(valor(), "15") << "the corrected value is written";
    EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
    // The next way starts from 1 again.
    guitest::pressKey(VK_F2);
    guitest::typeText("1");
    guitest::pressKey(VK_RETURN);
    ASSERT_EQ(valor(), "1");
  }
  {
    SCOPED_TRACE("Esc");
    typeRefusedThenUnseen();
    guitest::pressKey(VK_ESCAPE);
    EXPECT_FALSE(editing()->IsEditing()) << "Esc closes the editor out of sight";
    EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
    guitest::pressKey(VK_ESCAPE);
    guitest::pumpUntilIdle();
    EXPECT_EQ(valor(), "1") << "and discards the refused value";
    EXPECT_EQ(form->Tabela->State(), dsBrowse);
  }
}

// A number the table refuses, typed in view, and the user clicking another control of the
// window: the refusal shows, and the editor keeps the keyboard and the value, still to be
// written, as it keeps a value the editor itself refuses; so Enter meets the refusal again
// rather than closing the editor on a value that went nowhere. Esc discards it.
TEST_F(MainWindowGridTest, AValueTheTableRefusesStaysToBeWrittenWhenTheUserLeavesIt) {
  openRows(5);
  focusValor();
  guitest::pressKey(VK_F2);
  guitest::typeText("1-2");
  ASSERT_EQ(editText(), "1-2");
  guitest::clickAt(form->edTabela, guitest::centreOf(form->edTabela));
  guitest::pumpUntilIdle();
  const std::vector<std::string> refusal = shownBoxes();
  ASSERT_EQ(refusal.size(), 1u) << "the table's refusal is shown";
  EXPECT_TRUE(editing()->IsEditing()) << "the editor stays";
  EXPECT_TRUE(editing()->Edit() && editing()->Edit()->IsFocused()) << "with the keyboard";
  EXPECT_EQ(editText(), "1-2");

  guitest::pressKey(VK_RETURN);
  EXPECT_EQ(shownBoxes(), refusal) << "Enter meets the refusal again";
  EXPECT_TRUE(editing()->IsEditing());
  EXPECT_EQ(editText(), "1-2");
  EXPECT_EQ(valor(), "1");
  guitest::pressKey(VK_ESCAPE);
  EXPECT_FALSE(editing()->IsEditing());
  guitest::pressKey(VK_ESCAPE);
  guitest::pumpUntilIdle();
  EXPECT_EQ(valor(), "1") << "Esc discards the refused value";
  EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
}

// The number being typed in row 2, then the grid paged down twice by its bar, out of the row's
// sight, and one more digit typed: the digit brings the row back and reaches its editor, each
// time. Freed memory is poisoned meanwhile: a read of a layout the paging replaced fails at once.
TEST_F(MainWindowGridTest, ADigitTypedAfterPagingByTheBarReachesTheEditedNumber) {
  openRows(60);
  guitest::FreedMemoryPoison poison;
  TcxGridDBTableView* view = form->GradeDBTableView1;
  auto* controller = static_cast<TcxGridTableController*>(view->Controller());
  TcxControlScrollBar* bar = view->Site()->VScrollBar();
  ASSERT_TRUE(bar && bar->Visible()) << "60 rows do not fit";
  TcxGridTableDataCellViewInfo* cell = view->ViewData()->Records(1)->ViewInfo()->GetCellViewInfoByItem(view->Items(1));
  ASSERT_NE(cell, nullptr);
  guitest::clickAt(view->Site(), guitest::centreOf(cell->Bounds));
  if (!editing()->IsEditing()) guitest::pressKey(VK_F2);
  ASSERT_TRUE(editing()->IsEditing());
  ASSERT_EQ(current(), "n2");
  guitest::pressKey(VK_END);
  std::string expected = editText();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (int page = 0; page < 2; ++page) {
      Integer top = controller->TopRecordIndex();
      // A click, not a hold: its release is queued with its press, so that a busy machine that
      // handles the press late does not hold the button past the bar's repeat delay.
      guitest::quickClickAt(bar, TPoint{bar->Width() / 2, bar->Height() - bar->Width() - 4});
      ASSERT_GT(controller->TopRecordIndex(), top) << "the click on the bar paged the rows down";
    }
    ASSERT_TRUE(editorOutOfSight()) << "row 2 left the view";
    guitest::typeText("5");
    expected += "5";
    ASSERT_TRUE(editing()->IsEditing());
    EXPECT_FALSE(editorOutOfSight()) << "the digit brought row 2 back into view";
    EXPECT_EQ(editText(), expected) << "and reached its editor";
  }
  guitest::pressKey(VK_RETURN);
  guitest::pumpUntilIdle();
  EXPECT_EQ(current(), "n2");
  EXPECT_EQ(valor(), expected) << "the typed number reached row 2";
}

// A number the table refuses, and one click of the user's elsewhere: on another row's cell, on
// another page's tab, on the table-name field. Each click meets the refusal once: one box, and
// the editor keeps the value and the keyboard, on the same row and page.
TEST_F(MainWindowGridTest, OneClickAwayFromARefusedValueShowsTheRefusalOnce) {
  openRows(5);
  focusValor();
  TcxGridDBTableView* view = form->GradeDBTableView1;
  auto clickOnRowsName = [&](Integer ARow) {
    TcxGridTableDataCellViewInfo* cell = view->ViewData()->Records(ARow)->ViewInfo()->GetCellViewInfoByItem(view->Items(0));
    ASSERT_NE(cell, nullptr);
    guitest::clickAt(view->Site(), guitest::centreOf(cell->Bounds));
  };
  auto clickOnTabOf = [&](TTabSheet* APage) {
    RECT r;
    ASSERT_TRUE(SendMessageA(form->Paginas->Handle(), TCM_GETITEMRECT, APage->TabIndex(), reinterpret_cast<LPARAM>(&r)));
    guitest::clickAt(form->Paginas, guitest::centreOf(r));
  };
  struct Case {
    const char* Name;
    std::function<void()> Click;
  };
  const Case cases[] = {
      {"another row's cell", [&] { clickOnRowsName(2); }},
      {"another page's tab", [&] { clickOnTabOf(form->Detalhes); }},
      {"the table-name field", [&] { guitest::clickAt(form->edTabela, guitest::centreOf(form->edTabela)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    guitest::pressKey(VK_F2);
    ASSERT_TRUE(editing()->IsEditing());
    guitest::typeText("1-2");
    ASSERT_EQ(editText(), "1-2");
    guitest::waitPastDoubleClickTime();
    c.Click();
    guitest::pumpUntilIdle();
    EXPECT_EQ(shownBoxes(), std::vector<std::string>{"'1-2' is not a valid floating point value for field 'valor'"})
        << "one box for the one click";
    EXPECT_TRUE(editing()->IsEditing()) << "the editor stays";
    EXPECT_TRUE(editing()->Edit() && editing()->Edit()->IsFocused()) << "with the keyboard";
    EXPECT_EQ(editText(), "1-2") << "and the value";
    EXPECT_EQ(current(), "n1") << "on the same row";
    EXPECT_EQ(form->Paginas->ActivePage(), form->Dados) << "on the same page";
    EXPECT_EQ(valor(), "1");
    guitest::pressKey(VK_ESCAPE);
    guitest::pressKey(VK_ESCAPE);
    guitest::pumpUntilIdle();
    ASSERT_FALSE(editing()->IsEditing());
    ASSERT_EQ(valor(), "1");
    EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
  }
}

// The sample survey database the build writes (build/data), seen from the test program in
// build/tests.

// The view's stored summary items name fields ("FILLER6" for the group rows, "FILLER1" for
// the footer) that the sample does not have. They are read as the view's own item class;
// opening the sample shows no message, the summaries stay empty, and the rows, grouping
// and sorting work as without them.
TEST_F(MainWindowGridTest, SummaryItemsOnFieldsTheSampleLacksLeaveTheGridWorking) {
  TcxGridDBTableView* view = form->GradeDBTableView1;
  TcxDataSummary* summary = view->DataController()->Summary();
  ASSERT_EQ(summary->DefaultGroupSummaryItems()->Count(), 1);
  ASSERT_EQ(summary->FooterSummaryItems()->Count(), 1);
  EXPECT_EQ(summary->SummaryGroups()->Count(), 0);
  struct Case {
    TcxDataSummaryItems* items;
    const char* fieldName;
    TcxSummaryPosition position;
  } cases[] = {{summary->DefaultGroupSummaryItems(), "FILLER6", spGroup},
               {summary->FooterSummaryItems(), "FILLER1", spFooter}};
  for (const Case& c : cases) {
    auto* item = dynamic_cast<TcxGridDBTableSummaryItem*>(c.items->Items(0));
    ASSERT_NE(item, nullptr) << c.fieldName << ": the data-set view's summary item class";
    EXPECT_EQ(item->FieldName(), c.fieldName);
    EXPECT_EQ(item->Kind(), skNone) << c.fieldName;
    EXPECT_EQ(item->Position(), c.position) << c.fieldName;
    EXPECT_EQ(item->Column(), nullptr) << c.fieldName;
  }

  const std::string sample = mainwindowtest::sampleDatabase();
  ASSERT_TRUE(FileExists(sample)) << "the build writes the sample database " << sample;
  form->EdArquivo->SetFileName(sample);
  form->edTabela->SetText("domicilios");
  form->BtnAbrirBanco->Click();
  ASSERT_TRUE(form->Tabela->Active()) << "the sample table should open";
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  const Integer records = form->Tabela->RecordCount();
  ASSERT_GT(records, 10);
  EXPECT_EQ(view->ItemCount(), form->Tabela->FieldCount());
  TcxGridDBDataController* dc = view->DataController();
  EXPECT_EQ(dc->GetRowCount(), records);
  for (const Case& c : cases) EXPECT_EQ(c.items->Items(0)->GetDataField(), nullptr) << c.fieldName;
  EXPECT_EQ(summary->GetFooterSummaryText(0), "");

  // Grouped by region: one collapsed row per region, with no summary text after it.
  TcxGridDBColumn* regiao = nullptr;
  for (Integer i = 0; i < view->ItemCount(); ++i)
    if (auto* column = dynamic_cast<TcxGridDBColumn*>(view->Items(i)); column->DataBinding()->FieldName() == "regiao")
      regiao = column;
  ASSERT_NE(regiao, nullptr);
  dc->Groups()->ChangeGroupIndex(regiao->Index(), 0);
  ASSERT_GT(dc->GetRowCount(), 1);
  EXPECT_LT(dc->GetRowCount(), records) << "the group rows";
  for (Integer row = 0; row < dc->GetRowCount(); ++row) EXPECT_EQ(summary->GetGroupSummaryText(row), "") << row;
  dc->Groups()->ChangeGroupIndex(regiao->Index(), -1);
  EXPECT_EQ(dc->GetRowCount(), records);

  // Sorted by region, and shown on the "Dados" page.
  regiao->SetSortOrder(soDescending);
  Variant first, last;
  dc->GetRowValue(0, regiao->Index(), first);
  dc->GetRowValue(records - 1, regiao->Index(), last);
  EXPECT_EQ(VarToStr(first), "Sul");
  EXPECT_EQ(VarToStr(last), "Centro-Oeste");
  form->Paginas->SetActivePage(form->Dados);
  TcxGridSite* site = view->Site();
  guitest::pumpUntil([&] { return site->HandleAllocated() && IsWindowVisible(site->Handle()); });
  ASSERT_TRUE(site->HandleAllocated() && IsWindowVisible(site->Handle()));
  TBitmap shot;
  guitest::captureClient(site, shot);
  EXPECT_FALSE(guitest::savePng(shot, "main-window-dados-summaries").empty());
}

// A table with more rows and wider columns than the page shows: the view's site shows both
// scroll bars, and they follow the top record and the left position.
TEST_F(MainWindowGridTest, TheDadosPageScrollsALongAndWideTableWithBothBars) {
  const std::string path = dir + "\\longa.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    std::string columns;
    for (int c = 0; c < 12; ++c)
      columns += std::string(c ? ", " : "") + "coluna" + std::to_string(c) + " " +
                 native::jetTypeDeclaration(native::JetType::Text, 40);
    db.execute("create table longa (" + columns + ")");
    for (int r = 0; r < 300; ++r) {
      std::string values;
      for (int c = 0; c < 12; ++c)
        values += std::string(c ? ", " : "") + "'linha " + std::to_string(r) + " coluna " + std::to_string(c) + "'";
      db.execute("insert into longa values (" + values + ")");
    }
  }
  form->EdArquivo->SetFileName(path);
  form->edTabela->SetText("longa");
  form->BtnAbrirBanco->Click();
  ASSERT_TRUE(form->Tabela->Active());
  form->Paginas->SetActivePage(form->Dados);
  guitest::pumpFor(200);

  TcxGridTableView* view = form->GradeDBTableView1;
  auto* controller = static_cast<TcxGridTableController*>(view->Controller());
  TcxGridSite* site = view->Site();
  ASSERT_NE(site->VScrollBar(), nullptr);
  ASSERT_TRUE(site->VScrollBar()->Visible()) << "300 rows do not fit";
  ASSERT_TRUE(site->HScrollBar()->Visible()) << "twelve columns do not fit";
  EXPECT_EQ(site->VScrollBar()->Max(), 299);
  EXPECT_EQ(site->VScrollBar()->PageSize(), controller->VisibleRecordCount());

  controller->SetTopRecordIndex(50);
  guitest::pumpUntil([&] { return site->VScrollBar()->Position() == 50; });
  EXPECT_EQ(site->VScrollBar()->Position(), 50);
  const Integer w = site->HScrollBar()->Width();
  const Integer h = site->HScrollBar()->Height();
  // Clicks, not holds (the arrows repeat while held): each release is queued with its press.
  guitest::quickClickAt(site->HScrollBar(), TPoint{w - h / 2, h / 2});  // the right arrow
  EXPECT_EQ(controller->LeftPos(), 10);
  EXPECT_EQ(site->HScrollBar()->Position(), 10);
  guitest::quickClickAt(site->VScrollBar(), TPoint{site->VScrollBar()->Width() / 2,
                                                   site->VScrollBar()->Height() - site->VScrollBar()->Width() / 2});
  EXPECT_EQ(controller->TopRecordIndex(), 51) << "the down arrow scrolls one row";

  TBitmap page;
  guitest::captureWindow(form->Handle(), page);
  EXPECT_FALSE(guitest::savePng(page, "main-window-dados-scrolled").empty());
}

// A value cut short in a narrow column shows whole in a hint over the cell while the pointer
// rests on it. When the rows move under the resting pointer (the wheel, or keys that scroll),
// that hint goes: it never stays over a row that shows another value.
TEST_F(MainWindowGridTest, TheHintOfACutValueGoesWhenTheRowsScrollUnderIt) {
  const std::string path = dir + "\\compridos.db";
  auto valueOf = [](Integer Record) {
    return "registro " + std::to_string(Record + 1) + " com um texto longo que a coluna estreita corta";
  };
  {
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    db.execute("create table compridos (texto " + native::jetTypeDeclaration(native::JetType::Text, 80) + ")");
    for (Integer r = 0; r < 60; ++r) db.execute("insert into compridos values ('" + valueOf(r) + "')");
  }
  form->EdArquivo->SetFileName(path);
  form->edTabela->SetText("compridos");
  form->BtnAbrirBanco->Click();
  ASSERT_TRUE(form->Tabela->Active());
  form->Paginas->SetActivePage(form->Dados);
  guitest::pumpFor(150);

  TcxGridDBTableView* view = form->GradeDBTableView1;
  TcxCustomGridTableController* controller = view->Controller();
  TcxGridSite* site = view->Site();
  ASSERT_EQ(view->ItemCount(), 1);
  view->Items(0)->SetWidth(90);
  // The stored form leaves cut values without hints; this test is about hints that show.
  view->OptionsBehavior()->SetCellHints(true);
  guitest::pumpFor(50);
  auto hintShowing = [&] {
    THintWindow* w = controller->HintWindow();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  };
  // The value cell of the record shown Offset rows below the top one, in the site's coordinates.
  auto cellBounds = [&](Integer Offset) {
    TcxCustomGridRecordViewInfo* row = view->ViewData()->Records(controller->TopRecordIndex() + Offset)->ViewInfo();
    return row ? row->GetCellViewInfoByItem(view->Items(0))->Bounds : TRect{0, 0, 0, 0};
  };
  const Integer offset = 3;

  struct Scroll {
    const char* how;
    std::function<void()> run;
  } scrolls[] = {
      {"the wheel", [] { mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA), 0); }},
      {"Ctrl+End", [] { guitest::pressWith({VK_CONTROL}, VK_END); }},
  };
  for (const Scroll& scroll : scrolls) {
    site->SetFocus();
    guitest::moveMouseTo(site->ClientToScreen(Point(5, 5)));
    guitest::pumpUntil([&] { return !hintShowing(); });
    const TRect b = cellBounds(offset);
    ASSERT_FALSE(IsRectEmpty(&b)) << scroll.how;
    const Integer top = controller->TopRecordIndex();
    // On the cell's text: the hint lies over the pointer, and the wheel still reaches the grid.
    const TPoint pointer = site->ClientToScreen(Point(b.left + 20, (b.top + b.bottom) / 2));
    guitest::moveMouseTo(pointer);
    ASSERT_TRUE(guitest::pumpUntil([&] { return hintShowing() && controller->HintWindow()->Caption() == valueOf(top + offset); }))
        << scroll.how << ": the cut value shows whole over its cell";
    RECT hint;
    GetWindowRect(controller->HintWindow()->Handle(), &hint);
    ASSERT_TRUE(PtInRect(&hint, pointer)) << scroll.how << ": the hint lies over the pointer";
    if (&scroll == &scrolls[0]) {
      TBitmap screen;
      guitest::captureWindow(GetDesktopWindow(), screen);
      EXPECT_FALSE(guitest::savePng(screen, "main-window-cell-hint").empty());
    }

    scroll.run();
    ASSERT_TRUE(guitest::pumpUntil([&] { return controller->TopRecordIndex() > top; })) << scroll.how << " scrolls";
    guitest::pumpFor(300);
    // Under the pointer now: the record at the same place below the new top.
    const std::string under = valueOf(controller->TopRecordIndex() + offset);
    const std::string shown = hintShowing() ? controller->HintWindow()->Caption() : "";
    EXPECT_TRUE(shown.empty() || shown == under)
        << scroll.how << ": the hint \"" << shown << "\" stays over the row of \"" << under << "\"";
    if (&scroll == &scrolls[0]) {
      TBitmap screen;
      guitest::captureWindow(GetDesktopWindow(), screen);
      EXPECT_FALSE(guitest::savePng(screen, "main-window-cell-hint-scrolled").empty());
    }
  }

  // A click on a cell whose hint lies over the pointer reaches the cell below the hint.
  guitest::moveMouseTo(site->ClientToScreen(Point(5, 5)));
  const TRect b = cellBounds(offset);
  const Integer row = controller->TopRecordIndex() + offset;
  const TPoint pointer{b.left + 20, (b.top + b.bottom) / 2};
  guitest::moveMouseTo(site->ClientToScreen(pointer));
  ASSERT_TRUE(guitest::pumpUntil([&] { return hintShowing() && controller->HintWindow()->Caption() == valueOf(row); }));
  ASSERT_NE(controller->FocusedRecordIndex(), row);
  guitest::clickAt(site, pointer);
  EXPECT_EQ(controller->FocusedRecordIndex(), row) << "the click focuses the row under the hint";
  EXPECT_TRUE(boxes().Calls().empty());
}

// Every kind of column reaches the grid's cells as the table holds it: accented texts, numbers
// at their limits, money, dates, both booleans, a memo, a picture column and nulls. The page
// goes to a PNG.
TEST_F(MainWindowGridTest, EveryKindOfValueShowsInTheCellsAsTheTableHoldsIt) {
  using native::JetType;
  using native::jetTypeDeclaration;
  using native::Value;
  const std::string path = dir + "\\tipos.db";
  const std::string memo = "Observação\r\nsegunda linha ç";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    db.execute("create table tipos (nome " + jetTypeDeclaration(JetType::Text, 40) + ", curto " +
               jetTypeDeclaration(JetType::Integer) + ", longo " + jetTypeDeclaration(JetType::Long) + ", valor " +
               jetTypeDeclaration(JetType::Currency) + ", peso " + jetTypeDeclaration(JetType::Double) + ", ativo " +
               jetTypeDeclaration(JetType::Boolean) + ", quando " + jetTypeDeclaration(JetType::DateTime) +
               ", obs " + jetTypeDeclaration(JetType::Memo) + ", foto " + jetTypeDeclaration(JetType::OleObject) + ")");
    const std::string insert = "insert into tipos values (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    db.execute(insert, {Value::text("São João – “Ção” €"), Value::integer(-32768), Value::integer(2147483647),
                        Value::real(1234.5678), Value::real(0.1), Value::integer(-1), Value::real(34550.75),
                        Value::text(memo), Value::blob(std::string("\x00\xFF", 2))});
    db.execute(insert, {Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value()});
    db.execute(insert, {Value::text("Ré"), Value::integer(0), Value::integer(-2147483647 - 1), Value::real(-0.5),
                        Value::real(-1.5e300), Value::integer(0), Value::real(2), Value::text(""), Value::blob("")});
  }
  form->EdArquivo->SetFileName(path);
  form->edTabela->SetText("tipos");
  form->BtnAbrirBanco->Click();
  ASSERT_TRUE(form->Tabela->Active());
  form->Paginas->SetActivePage(form->Dados);
  guitest::pumpFor(150);

  TcxGridDBTableView* view = form->GradeDBTableView1;
  ASSERT_EQ(view->ItemCount(), 9);
  ASSERT_EQ(view->ViewData()->RecordCount(), 3);
  // A memo shows its first line; a binary column goes to the BLOB editor, whose text is its
  // kind when it holds a value (even an empty one) and nothing for a null; money in the user's
  // currency format (the test prefix's: dollars, negatives in brackets).
  const std::vector<std::vector<std::string>> cells = {
      {"São João – “Ção” €", "-32768", "2147483647", "$1,234.57", "0.1", "Verdadeiro", "8/4/1994 6:00:00 PM",
       "Observação", "BLOB"},
      {"", "", "", "", "", "", "", "", ""},
      {"Ré", "0", "-2147483648", "($0.50)", "-1.5E300", "Falso", "1/1/1900", "", "BLOB"},
  };
  for (Integer r = 0; r < 3; ++r) {
    std::vector<std::string> shown;
    for (Integer c = 0; c < view->ItemCount(); ++c) shown.push_back(view->ViewData()->Records(r)->GetDisplayText(c));
    EXPECT_EQ(shown, cells[static_cast<size_t>(r)]) << "row " << r;
  }
  // The data set behind the grid holds the texts whole, memo lines included.
  form->Tabela->First();
  EXPECT_EQ(form->Tabela->FieldByName("obs")->AsString(), memo);
  EXPECT_EQ(form->Tabela->FieldByName("valor")->AsFloat(), 1234.5678) << "the cell rounds, the value stays whole";
  EXPECT_EQ(form->Tabela->FieldByName("foto")->AsString(), std::string("\x00\xFF", 2));
  TBitmap page;
  guitest::captureWindow(form->Handle(), page);
  EXPECT_FALSE(guitest::savePng(page, "main-window-dados-every-kind").empty());
}

}  // namespace

namespace {

// The columns made for an opened table start as wide as their values need, but each shows its
// whole caption and none is wider than the grid: a text column of no declared length no
// longer makes a scroll bar several screens wide, and narrow columns with long names no
// longer cut their captions to "z...".
TEST_F(MainWindowGridTest, ColumnsMadeForATableShowTheirCaptionsAndFitTheGrid) {
  const std::string path = dir + "\\larguras.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    db.execute("create table larguras (observacoes TEXT, z " + native::jetTypeDeclaration(native::JetType::Text, 1) +
               ", quantidade_de_moradores " + native::jetTypeDeclaration(native::JetType::Byte) +
               ", possui_agua_encanada " + native::jetTypeDeclaration(native::JetType::Boolean) + ", nome " +
               native::jetTypeDeclaration(native::JetType::Text, 20) + ")");
    db.execute("insert into larguras values ('uma casa', 'a', 3, -1, 'Ana')");
  }
  form->EdArquivo->SetFileName(path);
  form->edTabela->SetText("larguras");
  form->BtnAbrirBanco->Click();
  ASSERT_TRUE(form->Tabela->Active());
  form->Paginas->SetActivePage(form->Dados);
  guitest::pumpUntilIdle();

  TcxGridDBTableView* view = form->GradeDBTableView1;
  TcxGridSite* site = view->Site();
  auto* viewInfo = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  auto* header = static_cast<TcxGridColumnContainerViewInfo*>(viewInfo->HeaderViewInfo());
  ASSERT_EQ(view->ItemCount(), 5);
  ASSERT_EQ(header->GetItemCount(), 5);
  Integer total = 0;
  for (Integer i = 0; i < header->GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* cell = header->GetItem(i);
    TcxGridColumn* column = cell->Column();
    SCOPED_TRACE(column->Caption());
    EXPECT_LE(column->Width(), site->ClientWidth()) << "no wider than the grid";
    EXPECT_GE(cell->Bounds.right - cell->Bounds.left, cell->GetBestFitWidth()) << "the whole caption shows";
    total += column->Width();
  }
  EXPECT_LT(total, site->ClientWidth()) << "five short columns fit side by side";
  EXPECT_EQ(form->Tabela->FieldByName("nome")->DisplayWidth(), 20);
  TBitmap page;
  guitest::captureWindow(form->Handle(), page);
  EXPECT_FALSE(guitest::savePng(page, "main-window-column-widths").empty());
}

// Text columns declared without a length (TEXT, VARCHAR: the usual declaration outside the
// sample) are as wide as their caption and the longest value of the table's first rows, up to
// 30 characters, so that a table of ten columns fits the grid with every filter button in
// view; a column of a declared length keeps it.
TEST_F(MainWindowGridTest, TextColumnsOfNoDeclaredLengthAreAsWideAsTheirCaptionAndValues) {
  const std::string path = dir + "\\municipios.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    db.execute("create table municipios (nome TEXT, provincia TEXT, regiao VARCHAR, arrondissement TEXT, obs TEXT, "
               "codigo INTEGER, populacao INTEGER, area REAL, sigla TEXT(20), descricao TEXT)");
    for (int r = 1; r <= 30; ++r) {
      const std::string n = std::to_string(r);
      const std::string descricao = r == 5 ? std::string(200, 'x') : "d" + n;
      db.execute("insert into municipios values ('Município " + n + "', 'Província', 'Flandres', 'Arr " + n +
                 "', NULL, " + n + ", " + std::to_string(1000 * r) + ", 1.5, 'S" + n + "', '" + descricao + "')");
    }
  }
  form->Paginas->SetActivePage(form->Dados);
  form->EdArquivo->SetFileName(path);
  form->edTabela->SetText("municipios");
  guitest::clickAt(form->BtnAbrirBanco, guitest::centreOf(form->BtnAbrirBanco));
  ASSERT_TRUE(guitest::pumpUntil([&] { return form->Tabela->Active(); }));
  EXPECT_TRUE(boxes().Calls().empty());
  guitest::pumpUntilIdle();

  struct Width {
    const char* field;
    Integer characters;
  };
  const Width widths[] = {
      {"nome", 12},            // "Município 30"
      {"provincia", 9},        // the caption and "Província"
      {"regiao", 8},           // "Flandres"
      {"arrondissement", 14},  // the caption
      {"obs", 3},              // no value: the caption
      {"sigla", 20},           // TEXT(20)
      {"descricao", 30},       // a value of 200 characters: the bound
  };
  for (const Width& w : widths) EXPECT_EQ(form->Tabela->FieldByName(w.field)->DisplayWidth(), w.characters) << w.field;

  TcxGridDBTableView* view = form->GradeDBTableView1;
  TcxGridSite* site = view->Site();
  guitest::pumpUntil([&] { return site->HandleAllocated() && IsWindowVisible(site->Handle()); });
  guitest::pumpUntilIdle();
  auto* viewInfo = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  auto* header = static_cast<TcxGridColumnContainerViewInfo*>(viewInfo->HeaderViewInfo());
  ASSERT_EQ(header->GetItemCount(), 10);
  EXPECT_FALSE(site->HScrollBar() && site->HScrollBar()->Visible()) << "the ten columns fit";
  for (Integer i = 0; i < header->GetItemCount(); ++i) {
    TcxGridColumnHeaderViewInfo* cell = header->GetItem(i);
    SCOPED_TRACE(cell->Column()->Caption());
    EXPECT_LE(cell->Bounds.right, site->ClientWidth()) << "the header and its filter button are in view";
  }
  TBitmap page;
  guitest::captureWindow(form->Handle(), page);
  EXPECT_FALSE(guitest::savePng(page, "main-window-text-column-widths").empty());
}

}  // namespace
