// The tabular view bound to a data set: one column per field of a real SQLite table, bound
// by field name and still bound after the query is reopened with its fields in another
// order; the footer alignment a numeric field asks for; the data set's record number as
// the scroll-bar position in sequenced grid mode; a failure while the columns are made;
// and the view with its columns written to a stored form and read back.
#include <memory>
#include <string>

#include "GridTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/editors/dates/cxDateEdit.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"

using namespace datatest;
using namespace gridtest;
using namespace guitest;

namespace {

// A file with the fields Id, Nome, Idade and five people.
class GridDBTableViewTest : public GuiTest {
protected:
  // Builds the form by hand and wires grid, level, view and data source before the query has any
  // SQL, so each test decides through open() what the view sees. The connection string is set
  // here, but nothing is read until then.
  void SetUp() override {
    GuiTest::SetUp();
    dir = MakeTempDir();
    path = dir + "\\pessoas.db";
    WritePeopleFile(path);
    form = TForm::CreateNew(nullptr);
    form->SetName("Janela");
    form->SetBounds(100, 100, 400, 300);
    grid = New<TcxGrid>(form);
    grid->SetName("Grade");
    grid->SetParent(form);
    grid->SetBounds(0, 0, 300, 200);
    view = New<TcxGridDBTableView>(form);
    view->SetName("GradeDBTableView1");
    view->SetControl(grid);
    auto* level = New<TcxGridLevel>(form);
    level->SetName("GradeLevel1");
    level->SetParentComponent(grid);
    level->SetGridView(view);
    source = New<TDataSource>(form);
    source->SetName("DsTabela");
    form->Show();
    // The connection and the query get no owner and live in the fixture's smart pointers. That is
    // what lets readForm() free the whole form and a test then attach the same query to the data
    // source that was read back.
    con = std::make_unique<TADOConnection>(nullptr);
    con->SetConnectionString(ConnectionStringFor(path));
    q = std::make_unique<TADOQuery>(nullptr);
    q->SetConnection(con.get());
    source->SetDataSet(q.get());
    view->DataController()->SetDataSource(source);
  }
  // The order matters: the form goes first, while the data set its view is linked to still exists,
  // then the query, then the connection it uses. The folder is removed last, when the fixture no
  // longer holds the database file open.
  void TearDown() override {
    if (form) form->Free();
    form = nullptr;
    q.reset();
    con.reset();
    GuiTest::TearDown();
    RemoveTree(dir);
  }
  // Replaces the query under a view that may already have columns. It makes and removes no column
  // itself, so the reopen tests can use it to see what existing columns do with a new field list.
  void open(const std::string& ASql) {
    q->Close();
    q->SQL()->SetText(ASql);
    q->Open();
  }
  // Clearing first is essential, because CreateItemsForAllFields adds to what is there: called
  // twice on three fields without it, the view ends with six columns. Column pointers taken before
  // this call are dead afterwards.
  void columnsForAllFields() {
    view->ClearItems();
    view->DataController()->CreateItemsForAllFields();
  }
  // The index is the place in the view's item list, which after columnsForAllFields() is the field
  // order of the query open at that moment. A later reopen with another field order does not
  // renumber the columns. The result is null for an item of another class.
  TcxGridDBColumn* column(Integer AIndex) { return dynamic_cast<TcxGridDBColumn*>(view->Items(AIndex)); }
  // The window as the text of a stored form.
  std::string writtenForm() {
    TMemoryStream binary;
    binary.WriteComponent(form);
    // Writing leaves the stream at its end; without the rewind the conversion to text would find
    // nothing to read.
    binary.SetPosition(0);
    TStringStream text("");
    ObjectBinaryToText(&binary, &text);
    return text.DataString();
  }
  // A new window read from AText replaces the window; view is its view (null when none).
  void readForm(const std::string& AText) {
    // Freeing the form destroys everything it owns, so the old grid, source, columns and summary
    // objects are gone too. Only form and view are set again here; a test that needs the data
    // source afterwards has to find it by name in the new form.
    form->Free();
    form = TForm::CreateNew(nullptr);
    TStringStream input(AText);
    TMemoryStream converted;
    ObjectTextToBinary(&input, &converted);
    // The converted bytes are read from the start, into a form that is still empty and serves as
    // the root of what is stored.
    converted.SetPosition(0);
    converted.ReadComponent(form);
    view = dynamic_cast<TcxGridDBTableView*>(form->FindComponent("GradeDBTableView1"));
  }
  // Joins one column's display texts in the view's own record order, so a comparison checks the
  // sorting and the number of records along with the values. A view without records gives an empty
  // result.
  std::string texts(Integer AItemIndex) {
    std::string s;
    TcxCustomGridTableViewData* data = view->ViewData();
    for (Integer i = 0; i < data->RecordCount(); ++i)
      s += (i ? "," : "") + data->Records(i)->GetDisplayText(AItemIndex);
    return s;
  }

  FormatGuard formats;
  std::string dir, path;
  // These four belong to the form or are the form itself, and are never freed one by one. They are
  // valid only as long as the form that SetUp or readForm() made.
  TForm* form = nullptr;
  TcxGrid* grid = nullptr;
  TcxGridDBTableView* view = nullptr;
  TDataSource* source = nullptr;
  // Declared before the query so that, members being destroyed in reverse order, the query would
  // go before its connection even without TearDown.
  std::unique_ptr<TADOConnection> con;
  std::unique_ptr<TADOQuery> q;
};

TEST_F(GridDBTableViewTest, TheViewIsATableViewWithDataSetClasses) {
  EXPECT_TRUE(view->InheritsFrom(TcxGridTableView::StaticClass()));
  EXPECT_EQ(view->GetItemClass(), TcxGridDBColumn::StaticClass());
  EXPECT_EQ(view->DataController()->ClassType(), TcxGridDBDataController::StaticClass());
  // The whole set is compared, so one more or one fewer default option fails here. The stored-form
  // test relies on dcoAnsiSort not being among the defaults when it adds it.
  EXPECT_EQ(view->DataController()->Options(),
            (TcxDataControllerOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding}));
  EXPECT_EQ(cxGridRegisteredViews()->GetDescriptionByClass(TcxGridDBTableView::StaticClass()), "DB Table");
  // CreateItem is declared for the general item type; the cast shows that the class from
  // GetItemClass is the one really constructed, and with it the data-set kind of binding and
  // default values.
  auto* created = dynamic_cast<TcxGridDBColumn*>(view->CreateItem());
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->DataBinding()->ClassType(), TcxGridItemDBDataBinding::StaticClass());
  EXPECT_EQ(created->DataBinding()->DefaultValuesProvider()->ClassType(),
            TcxGridDBDefaultValuesProvider::StaticClass());
}

TEST_F(GridDBTableViewTest, OneColumnPerFieldInFieldOrderWithTheFieldsVisibility) {
  open("select Id, Nome, Idade from Pessoas order by Id");
  // The field objects exist once the query is open, so they are changed between the open and the
  // making of the columns, which is when the new columns meet a hidden field and a renamed one.
  q->FieldByName("Nome")->SetVisible(false);
  q->FieldByName("Idade")->SetDisplayLabel("Anos");
  columnsForAllFields();
  ASSERT_EQ(view->ItemCount(), 3);
  const char* names[] = {"Id", "Nome", "Idade"};
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    ASSERT_NE(column(i), nullptr) << "the columns are data-set columns";
    EXPECT_EQ(column(i)->DataBinding()->FieldName(), names[i]);
    EXPECT_EQ(column(i)->DataBinding()->Field(), q->FieldByName(names[i]));
  }
  EXPECT_TRUE(column(0)->Visible());
  EXPECT_FALSE(column(1)->Visible()) << "the field is invisible";
  EXPECT_TRUE(column(2)->Visible());
  EXPECT_EQ(column(2)->Caption(), "Anos") << "no caption of its own: the field's display name";
  // Column 1 is the hidden one: being invisible takes it off the screen but does not keep its
  // values from being loaded.
  EXPECT_EQ(texts(1), "Ana,Bruno,Carla,Duarte,Eva");

  // Called directly, without the clearing that columnsForAllFields() does. The second batch takes
  // indexes 3 to 5, so index 4 is the second field again, Nome.
  view->DataController()->CreateItemsForAllFields();
  EXPECT_EQ(view->ItemCount(), 6) << "without clearing, each field gets a second column";
  EXPECT_EQ(column(4)->DataBinding()->FieldName(), "Nome");
}

TEST_F(GridDBTableViewTest, WithoutADataSetOrFieldsNothingIsMade) {
  view->DataController()->SetDataSource(nullptr);
  view->DataController()->CreateItemsForAllFields();
  EXPECT_EQ(view->ItemCount(), 0);
}

// The binding is by name: a query reopened with its fields in another order still shows
// each column's own field.
TEST_F(GridDBTableViewTest, ColumnsStayBoundByNameAcrossAReopen) {
  open("select Id, Nome, Idade from Pessoas order by Id");
  columnsForAllFields();
  ASSERT_EQ(texts(1), "Ana,Bruno,Carla,Duarte,Eva");
  // Nome moves from field position 1 to position 2 and the records are turned round. A column
  // bound by position would now show the Ids in column 1; bound by name, it shows the names from
  // Eva to Ana, and column 2 shows the ages in that same order.
  open("select Idade, Id, Nome from Pessoas order by Nome desc");
  EXPECT_EQ(column(1)->DataBinding()->FieldName(), "Nome");
  EXPECT_EQ(column(1)->DataBinding()->Field(), q->FieldByName("Nome"));
  EXPECT_EQ(texts(1), "Eva,Duarte,Carla,Bruno,Ana");
  EXPECT_EQ(texts(2), "19,52,28,45,30");

  // The query stays open here, so the new name has to take effect at once, without a reopen to
  // trigger the linking.
  column(2)->DataBinding()->SetFieldName("Nome");
  EXPECT_EQ(texts(2), "Eva,Duarte,Carla,Bruno,Ana") << "a new field name re-links the column";
}

// A column's footer follows the alignment its values ask for (numbers right) until one is
// set; only a value other than that one is stored.
TEST_F(GridDBTableViewTest, FooterAlignmentComesFromTheFieldUntilSet) {
  open("select Id, Nome, Idade from Pessoas");
  columnsForAllFields();
  TcxGridDBColumn* idade = column(2);
  TcxGridDBColumn* nome = column(1);
  EXPECT_EQ(idade->FooterAlignmentHorz(), taRightJustify);
  EXPECT_EQ(nome->FooterAlignmentHorz(), taLeftJustify);
  EXPECT_FALSE(idade->IsFooterAlignmentHorzStored());
  // Setting the alignment to what the field already asks for counts as no change for storage.
  // Centre, below, differs from the numeric field's right alignment, and so it has to be written.
  idade->SetFooterAlignmentHorz(taRightJustify);
  EXPECT_FALSE(idade->IsFooterAlignmentHorzStored()) << "the value it asks for anyway";
  idade->SetFooterAlignmentHorz(taCenter);
  EXPECT_EQ(idade->FooterAlignmentHorz(), taCenter);
  EXPECT_TRUE(idade->IsFooterAlignmentHorzStored());
}

TEST_F(GridDBTableViewTest, DisplayFormatIsDefinedByTheFieldOrTheColumnsEvent) {
  open("select Id, Nome from Pessoas");
  columnsForAllFields();
  TcxCustomEditDefaultValuesProvider* provider = column(1)->DataBinding()->DefaultValuesProvider();
  EXPECT_FALSE(provider->HasDisplayFormat(false));
  struct Handler : TObject {
    void Text(TcxCustomGridTableItem*, TcxCustomGridRecord*, std::string& AText) { AText += "!"; }
  } handler;
  // Attaching the handler is enough to turn the answer round: the same provider said false just
  // before, and neither the field nor the column was changed otherwise.
  column(1)->SetOnGetDisplayText(TcxGridGetDisplayTextEvent(&handler, &Handler::Text));
  EXPECT_TRUE(provider->HasDisplayFormat(false));
}

TEST_F(GridDBTableViewTest, ScrollBarFollowsTheRecordNumberOnlyInSequencedGridMode) {
  open("select Id, Nome from Pessoas order by Id");
  columnsForAllFields();
  TcxGridDBDataController* dc = view->DataController();
  EXPECT_FALSE(dc->IsSequencedGridMode());
  // Outside sequenced grid mode the two hooks decline: -1 as a position and false from the setter
  // mean that the data set does not decide where the scroll bar stands.
  EXPECT_EQ(dc->GetScrollBarPos(), -1);
  EXPECT_FALSE(dc->SetScrollBarPosHook(2));

  dc->DataModeController()->SetGridMode(true);
  ASSERT_TRUE(q->IsSequenced()) << "the query numbers its records";
  EXPECT_TRUE(dc->IsSequencedGridMode());
  q->First();
  // Positions count from 0 and record numbers from 1. Two steps from the first record lead to
  // record 3, which is position 2; setting position 3 then leads to record 4, Duarte.
  q->MoveBy(2);
  EXPECT_EQ(dc->GetScrollBarPos(), 2);
  EXPECT_TRUE(dc->SetScrollBarPosHook(3));
  EXPECT_EQ(q->RecNo(), 4);
  EXPECT_EQ(q->FieldByName("Nome")->AsString(), "Duarte");

  // No fixed row height and a visible preview let rows differ in height. Grid mode itself stays
  // on, but it no longer counts as sequenced, so the position falls back to -1.
  view->OptionsView()->SetDataRowHeight(0);
  view->Preview()->SetColumn(column(1));
  view->Preview()->SetVisible(true);
  EXPECT_FALSE(dc->IsSequencedGridMode()) << "rows of different heights";
  EXPECT_EQ(dc->GetScrollBarPos(), -1);
}

// An item class that fails on its third construction.
class TFailingDBColumn : public TcxGridDBColumn {
  RTL_DECLARE_CLASS(TFailingDBColumn, TcxGridDBColumn)
public:
  explicit TFailingDBColumn(TComponent* AOwner) : TcxGridDBColumn(AOwner) {
    // The counter is raised before the test, so the first two constructions succeed and the third
    // throws after the base part is complete. Only the value 3 fails; a fourth construction would
    // work again.
    if (++Made == 3) throw Exception("coluna recusada");
  }
  // Shared by all instances and never reset by the class, so a test has to set it to 0 before it
  // counts on the third column being the one that fails.
  static inline Integer Made = 0;
};
RTL_IMPLEMENT_CLASS(TFailingDBColumn)

class TFailingDBTableView : public TcxGridDBTableView {
  RTL_DECLARE_CLASS(TFailingDBTableView, TcxGridDBTableView)
public:
  using TcxGridDBTableView::TcxGridDBTableView;
  // The data controller makes its columns through the view's item class, so overriding this is all
  // it takes to put the failing column into CreateItemsForAllFields.
  TClass GetItemClass() override { return TFailingDBColumn::StaticClass(); }
};
RTL_IMPLEMENT_CLASS(TFailingDBTableView)

// A data-set view's new-item row is the controller's too: switched on in the view's options,
// a real click on it focuses it and its cells take the place of the hint; a click on a data
// row leaves it, the data set browsing and its five people unchanged.
TEST_F(GridDBTableViewTest, TheNewItemRowIsFocusedByAClickAndLeftByAnother) {
  open("select Id, Nome, Idade from Pessoas order by Id");
  columnsForAllFields();
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetNewItemRow(true);
  view->OptionsView()->SetNewItemRowInfoText("Clique aqui para adicionar uma nova linha");
  showAndActivate(form);
  // The row's bounds are only meaningful after the window has been shown and laid out; a click
  // computed earlier could land elsewhere.
  pumpUntilIdle();
  TcxCustomDataController* dc = view->DataController();
  EXPECT_TRUE(dc->NewItemRowEnabled());
  auto* info = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  TcxGridNewItemRowViewInfo* row = info->GetRowsViewInfo()->GetNewItemRow();
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->IsInfoTextShown());
  const TRect b = row->Bounds;
  clickAt(view->Site(), TPoint{b.left + 20, b.top + 8});
  ASSERT_TRUE(pumpUntil([&] { return dc->IsNewItemRowFocused(); })) << "the click focuses the new-item row";
  pumpUntilIdle();
  // The row is asked for again because focusing it may have laid the view out anew, and the object
  // obtained before the click need not be the current one.
  row = info->GetRowsViewInfo()->GetNewItemRow();
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->IsInfoTextShown()) << "its cells replace the hint";
  // Row(0) is the first data row, Ana's; the new-item row is reached through its own accessor and
  // does not count among these. That is why the click ends at focused record 0.
  const TRect first = info->GetRowsViewInfo()->Row(0)->Bounds;
  clickAt(view->Site(), TPoint{first.left + 20, (first.top + first.bottom) / 2});
  ASSERT_TRUE(pumpUntil([&] { return !dc->IsNewItemRowFocused(); }));
  EXPECT_EQ(view->Controller()->FocusedRecordIndex(), 0);
  // The row was entered but nothing was typed, so leaving it must neither leave an insert pending
  // nor append an empty sixth record.
  EXPECT_EQ(q->State(), dsBrowse);
  EXPECT_EQ(q->RecordCount(), 5);
}

// A person typed into the new-item row cell by cell and left by a click on another row is
// appended to the table: the data set holds six people, the new one with what was typed,
// and nothing was reported as an error on the way.
TEST_F(GridDBTableViewTest, WhatIsTypedIntoTheNewItemRowIsAppendedWhenTheRowIsLeft) {
  open("select Id, Nome, Idade from Pessoas order by Id");
  columnsForAllFields();
  view->OptionsView()->SetGroupByBox(false);
  view->OptionsView()->SetNewItemRow(true);
  showAndActivate(form);
  pumpUntilIdle();
  // Collects the message boxes shown while it lives. It is created before the first click so that
  // an error raised by any later step is caught and reported at the end.
  MessageBoxLog messages;
  TcxCustomDataController* dc = view->DataController();
  auto* info = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  TcxGridNewItemRowViewInfo* row = info->GetRowsViewInfo()->GetNewItemRow();
  ASSERT_NE(row, nullptr);
  clickAt(view->Site(), TPoint{row->Bounds.left + 20, (row->Bounds.top + row->Bounds.bottom) / 2});
  ASSERT_TRUE(pumpUntil([&] { return dc->IsNewItemRowFocused(); }));
  pumpUntilIdle();
  // Each value into its own cell of the row: a click on the cell, the text, Enter.
  const struct {
    Integer column;
    const char* text;
  } values[] = {{0, "6"}, {1, "Zeca"}, {2, "33"}};
  for (const auto& value : values) {
    // Looked up anew for every value, since the previous text and Enter may have rebuilt the row's
    // layout. The cell is found through its column, so the click does not depend on column widths.
    row = info->GetRowsViewInfo()->GetNewItemRow();
    ASSERT_NE(row, nullptr);
    TcxGridTableDataCellViewInfo* cell = row->GetCellViewInfoByItem(column(value.column));
    ASSERT_NE(cell, nullptr) << value.text;
    clickAt(view->Site(), TPoint{(cell->Bounds.left + cell->Bounds.right) / 2, (cell->Bounds.top + cell->Bounds.bottom) / 2});
    pumpUntilIdle();
    typeText(value.text);
    pressKey(VK_RETURN);
    pumpUntilIdle();
  }
  const TRect first = info->GetRowsViewInfo()->Row(0)->Bounds;
  clickAt(view->Site(), TPoint{first.left + 20, (first.top + first.bottom) / 2});
  // The result of the wait is not asserted here: if it runs out, the collected messages are
  // reported first and then the state check fails, so the cause appears beside the symptom.
  pumpUntil([&] { return !dc->IsNewItemRowFocused() && q->State() == dsBrowse; });
  pumpUntilIdle();
  for (const auto& call : messages.Calls()) ADD_FAILURE() << "reported: " << call.Text;
  EXPECT_EQ(q->State(), dsBrowse) << "leaving the row posts it";
  EXPECT_EQ(q->RecordCount(), 6);
  // Locate also makes the found record current, and the next two checks read their fields from it.
  // This has to be an assertion, for otherwise they would read whatever record happened to be
  // current.
  ASSERT_TRUE(q->Locate("Id", Variant(6), TLocateOptions{})) << texts(0);
  EXPECT_EQ(q->FieldByName("Nome")->AsString(), "Zeca");
  EXPECT_EQ(q->FieldByName("Idade")->AsInteger(), 33);
  EXPECT_EQ(view->ViewData()->RecordCount(), 6);
  // Commas are put round the list so that the search matches a whole name, also at either end:
  // \"Zeca\" as the last entry is found as \",Zeca,\", while a longer name containing it is not.
  EXPECT_NE(("," + texts(1) + ",").find(",Zeca,"), std::string::npos) << "the grid shows the new person: " << texts(1);
  {
    // The file is read through a connection of its own, so the check does not depend on what the
    // query holds in memory. The block closes that connection before TearDown removes the folder.
    native::JetDatabase db(UnixPath(path));
    EXPECT_EQ(db.query("select Nome from Pessoas where Id = 6").rowCount(), 1u) << "the person is in the file";
  }
}

TEST_F(GridDBTableViewTest, AFailureWhileMakingColumnsEndsTheUpdateAndRestoresTheCursor) {
  // A second view on the same grid and data source. The grid is shared, so an update left open by
  // this view would show in the grid's lock count.
  auto* failing = New<TFailingDBTableView>(form);
  failing->SetControl(grid);
  failing->DataController()->SetDataSource(source);
  open("select Id, Nome, Idade from Pessoas");
  Screen->SetCursor(crDefault);
  // With the count at 0, Id makes 1 and Nome makes 2, and the column for Idade is the third and
  // throws. Two columns are therefore left, and the exception has to pass through the update and
  // the cursor change without leaving either behind.
  TFailingDBColumn::Made = 0;
  EXPECT_THROW(failing->DataController()->CreateItemsForAllFields(), Exception);
  EXPECT_EQ(failing->ItemCount(), 2) << "the columns made so far stay";
  EXPECT_EQ(grid->UpdateLockCount(), 0) << "the view's update was ended";
  EXPECT_EQ(Screen->Cursor(), crDefault) << "the hourglass is gone";
}

// The stored form carries the view's data controller and each column with its field.
TEST_F(GridDBTableViewTest, ViewAndColumnsRoundTripThroughAStoredForm) {
  open("select Id, Nome, Idade from Pessoas order by Id");
  columnsForAllFields();
  // Components are stored and found again by name, so each column gets one before the form is
  // written.
  for (Integer i = 0; i < view->ItemCount(); ++i) view->Items(i)->SetName("GradeDBTableView1Col" + IntToStr(i));
  view->DataController()->SetKeyFieldNames("Id");
  // Adds to the current options rather than replacing them; the stored line therefore lists all
  // four. Like the settings that follow, it differs from the default, and only such values are
  // written.
  view->DataController()->SetOptions(view->DataController()->Options() + TcxDataControllerOptions{dcoAnsiSort});
  view->OptionsData()->SetDeletingConfirmation(false);
  column(1)->SetWidth(140);
  column(1)->Options()->SetHorzSizing(false);
  column(2)->SetFooterAlignmentHorz(taCenter);
  column(2)->SetCaption("Anos");
  column(0)->SetVisible(false);

  const std::string written = writtenForm();
  // Each line is searched for anywhere in the text, which does not show which object it belongs
  // to. The checks after reading back do that, column by column.
  for (const char* line : {"object GradeDBTableView1: TcxGridDBTableView", "DataController.DataSource = DsTabela",
                           "DataController.KeyFieldNames = 'Id'",
                           "DataController.Options = [dcoAnsiSort, dcoAssignGroupingValues, "
                           "dcoAssignMasterDetailKeys, dcoSaveExpanding]",
                           "OptionsData.DeletingConfirmation = False",
                           "object GradeDBTableView1Col1: TcxGridDBColumn", "DataBinding.FieldName = 'Nome'",
                           "Options.HorzSizing = False", "Width = 140", "FooterAlignmentHorz = taCenter",
                           "Caption = 'Anos'", "Visible = False"})
    EXPECT_NE(written.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << written;
  EXPECT_EQ(written.find("HeaderGlyphAlignmentVert"), std::string::npos) << "defaults are not written\n" << written;

  readForm(written);
  ASSERT_NE(view, nullptr);
  // The old source was freed with the old form. The lookup gives the one that was read, and the
  // next check shows that the view's reference was resolved to that same object.
  source = dynamic_cast<TDataSource*>(form->FindComponent("DsTabela"));
  EXPECT_EQ(view->DataController()->DataSource(), source);
  EXPECT_EQ(view->DataController()->KeyFieldNames(), "Id");
  EXPECT_TRUE(view->DataController()->Options().Contains(dcoAnsiSort));
  EXPECT_FALSE(view->OptionsData()->DeletingConfirmation());
  ASSERT_EQ(view->ItemCount(), 3);
  EXPECT_EQ(column(1)->Width(), 140);
  EXPECT_FALSE(column(1)->Options()->HorzSizing());
  EXPECT_EQ(column(2)->Caption(), "Anos");
  EXPECT_FALSE(column(0)->Visible());
  EXPECT_TRUE(column(2)->Visible());

  // The query is not part of the form, so it could not be stored with it and has to be attached to
  // the new source by hand.
  source->SetDataSet(q.get());
  // The field order differs from the one the columns were made with. By position, column 1 would
  // now show the ages; the names appear only because the stored field name decides.
  open("select Nome, Idade, Id from Pessoas order by Id");
  EXPECT_EQ(column(1)->DataBinding()->FieldName(), "Nome");
  EXPECT_EQ(texts(1), "Ana,Bruno,Carla,Duarte,Eva") << "the read columns are bound by their stored field names";
  EXPECT_EQ(column(2)->FooterAlignmentHorz(), taCenter);
}

// The data-set view's summary items: bound to a column, or through FieldName to a field no
// column shows; the stored "Column" names the column.
TEST_F(GridDBTableViewTest, SummaryItemsBindByColumnOrByFieldName) {
  TcxDataSummary* summary = view->DataController()->Summary();
  EXPECT_EQ(view->DataController()->GetSummaryItemClass(), TcxGridDBTableSummaryItem::StaticClass());
  EXPECT_EQ(view->DataController()->GetSummaryGroupItemLinkClass(), TcxGridTableSummaryGroupItemLink::StaticClass());
  // A group's own items and the default group items are two separate collections, and both have to
  // make the data-set kind of item. The trial items are cleared again so that only the two footer
  // items are left for the rest of the test.
  TcxDataSummaryGroup* group = summary->SummaryGroups()->Add();
  EXPECT_TRUE(Is<TcxGridDBTableSummaryItem>(group->SummaryItems()->Add()));
  EXPECT_TRUE(Is<TcxGridDBTableSummaryItem>(summary->DefaultGroupSummaryItems()->Add()));
  summary->SummaryGroups()->Clear();
  summary->DefaultGroupSummaryItems()->Clear();

  open("select Id, Nome, Idade from Pessoas order by Id");
  columnsForAllFields();
  column(2)->SetName("ColIdade");
  auto* byColumn = As<TcxGridDBTableSummaryItem>(summary->FooterSummaryItems()->Add());
  byColumn->SetKind(skSum);
  byColumn->SetColumn(column(2));
  auto* byName = As<TcxGridDBTableSummaryItem>(summary->FooterSummaryItems()->Add());
  byName->SetKind(skMax);
  byName->SetFieldName("Id");
  EXPECT_EQ(byColumn->Column(), column(2));
  EXPECT_EQ(byName->Column(), nullptr);
  // The ages are 30, 45, 28, 52 and 19, which add up to 174. The second item has no column at all
  // and still takes the largest Id, 5, straight from the field.
  EXPECT_EQ(summary->GetFooterSummaryText(0), "174.00");
  EXPECT_EQ(summary->GetFooterSummaryText(1), "MAX=5.00");

  Variant value;
  // As a property, the column is read and written by its name and not as a pointer, which is why
  // the column was named above.
  ASSERT_TRUE(byColumn->GetPropertyValue("Column", value));
  EXPECT_EQ(VarToStr(value), "ColIdade");
  EXPECT_EQ(byColumn->GetProperties(), std::vector<std::string>{"Column"});
  ASSERT_TRUE(byName->SetPropertyValue("Column", std::string("ColIdade")));
  EXPECT_EQ(byName->Column(), column(2));
  EXPECT_EQ(summary->GetFooterSummaryText(1), "MAX=5.00") << "the field name still decides the values";
  // The item now has a column as well, but the field name goes first when both are set. Once the
  // name is cleared the column's field counts, and the largest age is 52 instead of the largest
  // Id, 5.
  byName->SetFieldName("");
  EXPECT_EQ(summary->GetFooterSummaryText(1), "MAX=52.00") << "without one, the column's field";

  // The columns made again for a new query: the item bound by name keeps its field.
  byName->SetFieldName("Idade");
  byName->SetKind(skMin);
  // Idade is missing from this query and the old columns are cleared. The item bound by column
  // loses its reference for good, while the one bound by name only has nothing to work on for now.
  open("select Nome from Pessoas where Idade > 20");
  columnsForAllFields();
  EXPECT_EQ(byColumn->Column(), nullptr) << "its column is gone";
  EXPECT_EQ(summary->GetFooterSummaryText(0), "");
  EXPECT_EQ(summary->GetFooterSummaryText(1), "") << "no Idade in this query";
  // The columns are not made again, so Nome is still the only one and no column shows Idade. The
  // item nevertheless finds its field by name; Eva, 19, is filtered out, so the smallest age is
  // 28.
  open("select Nome, Idade from Pessoas where Idade > 20");
  EXPECT_EQ(summary->GetFooterSummaryText(1), "MIN=28.00");
  EXPECT_EQ(texts(0), "Ana,Bruno,Carla,Duarte");
}

// The stored form carries the summary items with their kind, field name and column; read
// back, they bind again by name.
TEST_F(GridDBTableViewTest, SummaryItemsRoundTripThroughAStoredForm) {
  open("select Id, Nome, Idade from Pessoas order by Id");
  columnsForAllFields();
  // The footer item's column is stored as a reference by name, so the columns have to be named
  // before the form is written.
  for (Integer i = 0; i < view->ItemCount(); ++i) view->Items(i)->SetName("GradeDBTableView1Col" + IntToStr(i));
  TcxDataSummary* summary = view->DataController()->Summary();
  auto* footer = As<TcxGridDBTableSummaryItem>(summary->FooterSummaryItems()->Add());
  footer->SetKind(skAverage);
  footer->SetColumn(column(2));
  // The two items are bound in different ways on purpose, one by column and one by field name, so
  // that both forms of binding go through the file.
  auto* grouped = As<TcxGridDBTableSummaryItem>(summary->DefaultGroupSummaryItems()->Add());
  grouped->SetKind(skCount);
  grouped->SetFieldName("Nome");

  const std::string written = writtenForm();
  for (const char* line : {"DataController.Summary.DefaultGroupSummaryItems = <", "Kind = skCount",
                           "FieldName = 'Nome'", "DataController.Summary.FooterSummaryItems = <", "Kind = skAverage",
                           "Column = GradeDBTableView1Col2"})
    EXPECT_NE(written.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << written;
  EXPECT_EQ(written.find("Position ="), std::string::npos) << "positions at their defaults\n" << written;

  readForm(written);
  ASSERT_NE(view, nullptr);
  // The summary belonged to the view that was freed; it has to be fetched again from the new one,
  // as do the items below.
  summary = view->DataController()->Summary();
  ASSERT_EQ(summary->FooterSummaryItems()->Count(), 1);
  ASSERT_EQ(summary->DefaultGroupSummaryItems()->Count(), 1);
  auto* readFooter = As<TcxGridDBTableSummaryItem>(summary->FooterSummaryItems()->Items(0));
  auto* readGrouped = As<TcxGridDBTableSummaryItem>(summary->DefaultGroupSummaryItems()->Items(0));
  EXPECT_EQ(readFooter->Kind(), skAverage);
  // column() now looks in the new view, so this holds only if the stored name was resolved to the
  // column that was read along with the item.
  EXPECT_EQ(readFooter->Column(), column(2));
  EXPECT_EQ(readGrouped->Kind(), skCount);
  EXPECT_EQ(readGrouped->FieldName(), "Nome");
  EXPECT_EQ(readGrouped->Column(), nullptr);

  source = dynamic_cast<TDataSource*>(form->FindComponent("DsTabela"));
  source->SetDataSet(q.get());
  open("select Id, Nome, Idade from Pessoas order by Id");
  // The ages add up to 174, and 174 / 5 gives 34.80. Before the query was attached and opened
  // there were no values to average.
  EXPECT_EQ(summary->GetFooterSummaryText(0), "AVG=34.80");
  // Groups the records by item 2, Idade, at the outermost level. All five ages differ, so each
  // group holds one person, and group 0 is the lowest age, 19.
  view->DataController()->Groups()->ChangeGroupIndex(2, 0);
  EXPECT_EQ(summary->GetGroupSummaryText(0), "(COUNT=1)") << "one person of age 19";
}

}  // namespace

TEST_F(GridDBTableViewTest, DefaultWidthFollowsTheFieldsDisplayWidthAndTheContentFont) {
  open("select Id, Nome, Idade from Pessoas order by Id");
  columnsForAllFields();
  // Measures the digit on a canvas of its own with the given font, independently of the grid, so
  // the expected widths do not repeat the grid's own measurement.
  auto zeroWidth = [&](TFont* AFont) {
    TcxScreenCanvas canvas;
    canvas.SetFont(AFont);
    return canvas.TextWidth("0");
  };
  auto* nome = q->FieldByName("Nome");
  TcxViewParams params;
  view->Styles()->GetContentParams(nullptr, column(1), params);
  const Integer normalDigit = zeroWidth(params.Font);
  EXPECT_EQ(column(1)->Width(), normalDigit * nome->DisplayWidth() + 4);

  // The column was made before this change and still follows it, so its width is worked out when
  // asked for and not fixed at creation. With a digit 6 pixels wide it would be 6 * 12 + 4 = 76.
  nome->SetDisplayWidth(12);
  EXPECT_EQ(column(1)->Width(), normalDigit * 12 + 4);

  // A larger content font is measured again, not answered from the last font's width.
  auto* big = New<TcxStyle>(form);
  std::unique_ptr<TFont, TObjectDeleter> font(New<TFont>());
  font->Assign(params.Font);
  font->SetSize(params.Font->Size() * 3);
  big->SetFont(font.get());
  view->Styles()->SetContent(big);
  // The parameters are fetched again because the view's content style now supplies the font; the
  // earlier ones still describe the normal font.
  view->Styles()->GetContentParams(nullptr, column(1), params);
  const Integer bigDigit = zeroWidth(params.Font);
  // Without a real difference between the two digits, the last check would also pass with a
  // remembered width and prove nothing.
  ASSERT_GT(bigDigit, normalDigit);
  EXPECT_EQ(column(1)->Width(), bigDigit * 12 + 4);
}

namespace {

// Columns without their own editor take the one their field asks for.
class GridDBDefaultEditorTest : public GridDBTableViewTest {
protected:
  // Adds a second table to the same file while no query is open on it yet. The two records have
  // dates eight days apart, 45292 and 45300, shown as 01/01/2024 and 09/01/2024, and the local
  // database object is closed when SetUp returns.
  void SetUp() override {
    GridDBTableViewTest::SetUp();
    native::OpenOptions options;
    native::JetDatabase db(UnixPath(path), options);
    using native::JetType;
    using native::jetTypeDeclaration;
    // One field for each kind of default editor that the tests expect: date, number, check box and
    // memo.
    db.execute("create table Medidas (Quando " + jetTypeDeclaration(JetType::DateTime) + ", Peso " +
               jetTypeDeclaration(JetType::Double) + ", Ativo " + jetTypeDeclaration(JetType::Boolean) + ", Obs " +
               jetTypeDeclaration(JetType::Memo) + ")");
    // 45292 is 2024-01-01.
    db.execute("insert into Medidas values (45292, 2.5, -1, 'a'), (45300, 10, 0, 'b')");
  }
};

TEST_F(GridDBDefaultEditorTest, ColumnsShowTheirFieldsThroughTheDefaultEditor) {
  open("select Quando, Peso, Ativo, Obs from Medidas order by Quando");
  columnsForAllFields();
  struct Case {
    Integer index;
    TClass propertiesClass;
  } cases[] = {
      {0, TcxDateEditProperties::StaticClass()},
      {1, TcxMaskEditProperties::StaticClass()},
      {2, TcxCheckBoxProperties::StaticClass()},
      {3, TcxMemoProperties::StaticClass()},
  };
  for (const Case& c : cases) {
    TcxCustomEditProperties* properties = column(c.index)->GetProperties();
    ASSERT_NE(properties, nullptr) << "column " << c.index;
    EXPECT_EQ(properties->ClassType(), c.propertiesClass) << "column " << c.index;
    // Pointers are compared, not contents: the column uses the very properties object registered
    // for its field, not a copy, so changing it would reach every column that shares it.
    EXPECT_EQ(properties, cxGetEditDBRegisteredRepositoryItems()->GetItemForField(column(c.index)->DataBinding()->Field())->Properties());
  }
  EXPECT_EQ(texts(0), "01/01/2024,09/01/2024") << "dates in the short date format";
  EXPECT_EQ(texts(1), "2.5,10");
  EXPECT_TRUE(column(0)->CanSort());
  EXPECT_TRUE(column(1)->CanFilter());
  // The query's order stays as it is; only the view sorts. The values also show that numbers are
  // compared: as text, \"2.5\" would come before \"10\" in descending order.
  column(1)->SetSortOrder(soDescending);
  EXPECT_EQ(texts(1), "10,2.5") << "a data-set column sorts";
}

}  // namespace

namespace {

TEST_F(GridDBDefaultEditorTest, TheFirstEditorShownAfterADataChangeLiesOverItsCell) {
  open("select Quando, Peso, Ativo, Obs from Medidas order by Quando");
  columnsForAllFields();
  // The record's layout exists only after the view has been laid out with the new columns.
  pumpFor(50);
  TcxCustomGridRecordViewInfo* layout = view->ViewData()->Records(1)->ViewInfo();
  ASSERT_NE(layout, nullptr);
  TcxGridTableDataCellViewInfo* cell = layout->GetCellViewInfoByItem(column(0));
  ASSERT_NE(cell, nullptr);
  // Taken by value from the second record, the one that Down will reach, before anything moves:
  // the layout objects may be replaced by the time the editor is measured.
  const TRect cellBounds = cell->Bounds;
  // The editor is measured with GetWindowRect, which answers in screen coordinates, so the cell is
  // converted to the same system first.
  const TPoint topLeft = view->Site()->ClientToScreen(TPoint{cellBounds.left, cellBounds.top});
  const TRect cellOnScreen{topLeft.x, topLeft.y, topLeft.x + cellBounds.right - cellBounds.left,
                           topLeft.y + cellBounds.bottom - cellBounds.top};

  // On the first date, Down moves the data set to the next record (a data change), and F2
  // there opens the first editor the grid shows.
  view->Site()->SetFocus();
  pumpFor(30);
  view->Controller()->SetFocusedItem(column(0));
  q->First();
  pumpFor(30);
  pressKey(VK_DOWN);
  // Sent right after Down, with no separate wait in between, so the editor has to find its place
  // even though the data set has only just moved.
  pressKey(VK_F2);
  TcxGridEditingController* editing = view->Controller()->EditingController();
  ASSERT_TRUE(editing->IsEditing());
  auto* edit = dynamic_cast<TcxCustomDateEdit*>(editing->Edit());
  ASSERT_NE(edit, nullptr) << "the date is edited by the date editor";
  // The value is that of the second record, 45300 and not 45292, which shows that Down had taken
  // effect before the editor was filled.
  EXPECT_EQ(edit->Date(), 45300) << "the clicked record's date";
  pumpFor(50);
  RECT onScreen;
  ASSERT_TRUE(GetWindowRect(edit->Handle(), &onScreen));
  EXPECT_TRUE(onScreen.left >= cellOnScreen.left && onScreen.top >= cellOnScreen.top &&
              onScreen.right <= cellOnScreen.right && onScreen.bottom <= cellOnScreen.bottom)
      << "editor " << onScreen.left << "," << onScreen.top << "-" << onScreen.right << "," << onScreen.bottom
      << " cell " << cellOnScreen.left << "," << cellOnScreen.top << "-" << cellOnScreen.right << ","
      << cellOnScreen.bottom;
  // Lying inside the cell would also be true of a tiny editor, so the size is checked too: it may
  // fall short of the cell by at most 4 pixels each way.
  EXPECT_GE(onScreen.right - onScreen.left, cellOnScreen.right - cellOnScreen.left - 4) << "it covers the cell";
  EXPECT_GE(onScreen.bottom - onScreen.top, cellOnScreen.bottom - cellOnScreen.top - 4);
  // The first Esc is for the editor, the second for the grid, where it cancels an edit of the
  // record as the next test shows.
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
}

TEST_F(GridDBDefaultEditorTest, AValueAcceptedByEnterShowsInItsCellWhileTheRecordIsStillEdited) {
  open("select Quando, Peso, Ativo, Obs from Medidas order by Quando");
  columnsForAllFields();
  view->Site()->SetFocus();
  pumpFor(30);
  view->Controller()->SetFocusedItem(column(1));
  q->First();
  pumpFor(30);
  pressKey(VK_F2);
  TcxGridEditingController* editing = view->Controller()->EditingController();
  ASSERT_TRUE(editing->IsEditing());
  // The text replaces the 2.5 that was in the cell; had it been added to it, the field would not
  // hold a plain 7 afterwards.
  typeText("7");
  pressKey(VK_RETURN);
  // The editor must be gone for the checks that follow to mean anything: the 7 is then drawn by
  // the cell from the field's edited value, with nothing posted to the table yet.
  ASSERT_FALSE(editing->IsEditing());
  EXPECT_EQ(q->State(), dsEdit) << "Enter ends the cell's edit, not the record's";
  EXPECT_EQ(q->FieldByName("Peso")->AsString(), "7");
  EXPECT_EQ(texts(1), "7,10") << "the cell shows what its field now holds";
  // Esc on the grid cancels the record: the cell shows the stored value again.
  pressKey(VK_ESCAPE);
  EXPECT_EQ(q->State(), dsBrowse);
  EXPECT_EQ(texts(1), "2.5,10");
}

}  // namespace
