// A record view bound to a data set: one item per field of a real table (nwind's orders)
// after ClearItems, the items' default captions and widths from their fields, the view's
// records following a SQLite table through inserting, posting, cancelling and deleting, the
// design-time link to the data source's owner, and the groups of the survey table found by
// their grouping values.
#include <memory>
#include <string>

#include "DBGridTestSupport.h"
#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataSearch.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/foundation/cxStyles.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/Scoped.h"

using namespace datatest;
using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

// Binds a grid view to a database query through a data source and checks both directions: fields
// become items and records of the view, and edits made in the view reach the file. The base
// fixture builds the form and view first. openQuery then links connection, query, source and view
// before opening, and itemsForAllFields makes the items from the open fields. Teardown frees the
// form before the data objects it follows. Later fixtures work on a small SQLite file written for
// each test and on a survey table grouped at two levels.
class DBTableViewTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The form has no owner, so TearDown has to free it. The grid, view and level are owned by the
    // form and need no freeing of their own.
    form = TForm::CreateNew(nullptr);
    form->SetBounds(100, 100, 400, 300);
    grid = New<TcxGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 300, 200);
    view = New<TTestDBTableView>(form);
    view->SetName("Grade");
    view->SetControl(grid);
    auto* level = New<TcxGridLevel>(form);
    level->SetParentComponent(grid);
    level->SetGridView(view);
    form->Show();
    // The source exists from the start but is not yet linked to the view. openQuery makes that
    // link, so a test that skips it sees a view without data.
    source = std::make_unique<TDataSource>(nullptr);
  }
  void TearDown() override {
    // The view and its controller go with the form, before the data set they follow.
    form->Free();
    form = nullptr;
    // Each object is released before the one it refers to: the source before its query, the query
    // before its connection.
    source.reset();
    q.reset();
    con.reset();
    GuiTest::TearDown();
  }
  void openQuery(const std::string& APath, const std::string& ASql) {
    con = std::make_unique<TADOConnection>(nullptr);
    con->SetConnectionString(ConnectionStringFor(APath));
    q = std::make_unique<TADOQuery>(nullptr);
    q->SetName("Q");
    q->SetConnection(con.get());
    q->SQL()->SetText(ASql);
    source->SetDataSet(q.get());
    view->DBDataController()->SetDataSource(source.get());
    // Opening comes last. The chain from query to view is complete by then, so the view learns of
    // the open data set through its source.
    q->Open();
  }
  // Clears the view's items and makes one per field of the open data set.
  void itemsForAllFields() {
    // Starting from an empty view makes item i stand for field i, and the tests use field
    // positions as item indexes.
    view->ClearItems();
    view->DBDataController()->CreateItemsForAllFields();
  }
  // The cast is unchecked. It holds because the items of this view carry database bindings, which
  // the orders test confirms through ClassType.
  TcxGridItemDBDataBinding* binding(Integer AIndex) {
    return static_cast<TcxGridItemDBDataBinding*>(view->Items(AIndex)->DataBinding());
  }

  FormatGuard formats;
  TForm* form = nullptr;
  TcxGrid* grid = nullptr;
  TTestDBTableView* view = nullptr;
  // These three are owned by the fixture and not by the form, so TearDown decides when they go.
  std::unique_ptr<TDataSource> source;
  std::unique_ptr<TADOConnection> con;
  std::unique_ptr<TADOQuery> q;
};

TEST_F(DBTableViewTest, WithoutADataSetNoItemsAreMade) {
  // No data source has been set here. The call must simply make nothing, without failing.
  view->DBDataController()->CreateItemsForAllFields();
  EXPECT_EQ(view->ItemCount(), 0);
}

TEST_F(DBTableViewTest, OneItemPerFieldOfTheOrdersTableInFieldOrderAfterClearItems) {
  // Two items made beforehand would spoil both the count and the identifiers below if clearing
  // left them behind or did not restart the numbering.
  view->CreateItem();
  view->CreateItem();
  openQuery(DataFilePath("nwind.mdb"), "select * from Orders order by OrderID");
  itemsForAllFields();
  TFields* fields = q->Fields();
  // Keeps the loop below from passing without having compared anything.
  ASSERT_GT(fields->Count(), 5);
  ASSERT_EQ(view->ItemCount(), fields->Count()) << "the earlier items are gone";
  for (Integer i = 0; i < fields->Count(); ++i) {
    TField* field = fields->Fields(i);
    SCOPED_TRACE(field->FieldName());
    EXPECT_EQ(view->Items(i)->ID(), i) << "identifiers start again at 0";
    EXPECT_EQ(binding(i)->FieldName(), field->FieldName());
    EXPECT_EQ(binding(i)->Field(), field);
    EXPECT_EQ(view->DBDataController()->GetItemFieldName(i), field->FieldName());
    EXPECT_EQ(view->Items(i)->Caption(), field->DisplayName());
    EXPECT_EQ(view->Items(i)->Visible(), field->Visible());
    EXPECT_EQ(binding(i)->ClassType(), TcxGridItemDBDataBinding::StaticClass());
  }

  TcxCustomGridTableViewData* data = view->ViewData();
  ASSERT_EQ(data->RecordCount(), q->RecordCount());
  // The position of a field is also the index of its item, so it can be used to ask a record for
  // that item's text.
  Integer orderId = fields->IndexOf(q->FieldByName("OrderID"));
  Integer shipCity = fields->IndexOf(q->FieldByName("ShipCity"));
  EXPECT_EQ(data->Records(0)->GetDisplayText(orderId), "10248");
  EXPECT_EQ(data->Records(0)->GetDisplayText(shipCity), "Reims");
  EXPECT_EQ(data->Records(2)->GetDisplayText(shipCity), "Rio de Janeiro");
  // The query sorts by OrderID, so the last record holds the highest number. Comparing text avoids
  // depending on which integer type the variant holds.
  EXPECT_EQ(VarToStr(data->Records(data->RecordCount() - 1)->GetValue(orderId)), "11077");
}

TEST_F(DBTableViewTest, HiddenFieldsGiveHiddenItems) {
  openQuery(DataFilePath("nwind.mdb"), "select OrderID, CustomerID, ShipCity from Orders");
  // The field is hidden after the query is opened but before its item is made.
  q->FieldByName("CustomerID")->SetVisible(false);
  itemsForAllFields();
  ASSERT_EQ(view->ItemCount(), 3);
  EXPECT_FALSE(view->Items(1)->Visible());
  EXPECT_EQ(view->VisibleItemCount(), 2);
  // Visible items are numbered without gaps: with item 1 hidden, visible index 1 is item 2.
  EXPECT_EQ(view->VisibleItems(1), view->Items(2));
}

TEST_F(DBTableViewTest, TheDataSourcesOwnerIsADesignLinkOfTheViewWhenItIsAnotherComponent) {
  TcxGridDBDataController* dc = view->DBDataController();
  // A second component, apart from the form, to own a data source. An owner that differs from the
  // view's own is what makes a link.
  TObjectPtr<TComponent> module(New<TComponent>(nullptr));
  auto* moduleSource = New<TDataSource>(module.get());
  auto* formSource = New<TDataSource>(form);
  // Declared after the module, so it runs before the module is freed on every way out. The
  // controller then lets go of the source while it still exists.
  ScopeExit unlink([&] { dc->SetDataSource(nullptr); });

  dc->SetDataSource(moduleSource);
  EXPECT_EQ(view->FakeComponentLink1(), nullptr) << "at run time the links stay empty";
  TObjectPtr<TList> links(New<TList>());
  // The owner is collected when asked for, even though the view's link properties stay empty
  // outside design mode.
  dc->GetFakeComponentLinks(links.get());
  ASSERT_EQ(links->Count(), 1);
  EXPECT_EQ(links->Get(0), module.get());
  // The same list is passed again without clearing, to show that its contents are checked before
  // an owner is added.
  dc->GetFakeComponentLinks(links.get());
  EXPECT_EQ(links->Count(), 1) << "an owner already listed is not listed again";

  view->SetDesigning(true, false);
  // The source is taken away first, so that setting it again is a real change and refreshes the
  // links in design mode.
  dc->SetDataSource(nullptr);
  EXPECT_EQ(view->FakeComponentLink1(), nullptr);
  dc->SetDataSource(moduleSource);
  EXPECT_EQ(view->FakeComponentLink1(), module.get()) << "changing the data source refreshes the links";

  // The data source's owner comes before the owners of the view's styles, each once.
  auto* repository = New<TcxStyleRepository>(module.get());
  // The style belongs to the repository, so the repository is the second link, and the module that
  // owns the repository is not listed again.
  auto* style = static_cast<TcxStyle*>(repository->CreateItem(TcxStyle::StaticClass()));
  view->Styles()->SetBackground(style);
  EXPECT_EQ(view->FakeComponentLink1(), module.get());
  EXPECT_EQ(view->FakeComponentLink2(), repository);
  EXPECT_EQ(view->FakeComponentLink3(), nullptr);
  // With the style gone, only the data source can still supply a link in the last part.
  view->Styles()->SetBackground(nullptr);

  // This source is owned by the form, which also owns the view.
  dc->SetDataSource(formSource);
  EXPECT_EQ(view->FakeComponentLink1(), nullptr) << "the view's own owner is no link";
  // GetFakeComponentLinks adds to what the list already holds, so the list is emptied for the
  // count to mean anything.
  links->Clear();
  dc->GetFakeComponentLinks(links.get());
  EXPECT_EQ(links->Count(), 0);
}

TEST_F(DBTableViewTest, DefaultCaptionAndWidthComeFromTheField) {
  openQuery(DataFilePath("nwind.mdb"), "select OrderID, ShipCity from Orders");
  q->FieldByName("ShipCity")->SetDisplayLabel("Cidade");
  itemsForAllFields();
  TField* city = q->FieldByName("ShipCity");
  EXPECT_EQ(view->Items(1)->Caption(), "Cidade");

  TcxViewParams params;
  // The width is measured with the font of the item's content style. Without such a font the
  // canvas keeps its own.
  view->Styles()->GetContentParams(nullptr, view->Items(1), params);
  TcxScreenCanvas canvas;
  if (params.Font) canvas.SetFont(params.Font);
  // The width is the display width in characters times the width of a "0", plus 4. With a digit 6
  // pixels wide and 15 characters that is 94.
  Integer expected = canvas.TextWidth("0") * city->DisplayWidth() + 4;
  ASSERT_GT(expected, 20);
  EXPECT_EQ(view->Items(1)->Width(), expected);

  // One character gives only a digit's width plus 4, say 10 pixels, which is under the minimum.
  // The item follows the field's new width without being made again.
  city->SetDisplayWidth(1);
  EXPECT_EQ(view->Items(1)->Width(), view->Items(1)->MinWidth()) << "raised to the minimum width";

  // The binding keeps a name that matches no field, so caption and width can no longer come from
  // the data set.
  binding(1)->SetFieldName("NoSuchField");
  EXPECT_EQ(view->Items(1)->Caption(), "NoSuchField") << "the field name when no field is found";
  EXPECT_EQ(view->Items(1)->Width(), 64);
}

// A SQLite file of five people.
class DBTableViewPeopleTest : public DBTableViewTest {
protected:
  void SetUp() override {
    DBTableViewTest::SetUp();
    // The tests change the file, so each one writes its own in a new directory.
    dir = MakeTempDir();
    path = dir + "\\pessoas.db";
    WritePeopleFile(path);
  }
  void TearDown() override {
    // The connection has to be closed before the directory is removed, because Windows does not
    // normally delete a file that is still open.
    DBTableViewTest::TearDown();
    RemoveTree(dir);
  }
  std::string stored(const std::string& sql) {
    // Reads through a connection of its own, so the answer is what has reached the file, not what
    // the view is still editing. Only the first column of the first row is returned, or an empty
    // string when there is no row.
    native::JetDatabase db(UnixPath(path));
    native::QueryResult r = db.query(sql);
    return r.rowCount() ? r.at(0, 0).bytes() : std::string();
  }
  std::string dir, path;
};

TEST_F(DBTableViewPeopleTest, RecordsFollowTheFileThroughInsertingPostingCancellingAndDeleting) {
  openQuery(path, "select * from Pessoas order by Id");
  view->DBDataController()->SetKeyFieldNames("Id");
  itemsForAllFields();
  TcxCustomDataController* dc = view->DataController();
  ASSERT_EQ(columnTexts(view, 1), "Ana,Bruno,Carla,Duarte,Eva");

  dc->Append();
  ASSERT_EQ(view->ViewData()->RecordCount(), 6) << "the data set's new record is a record of the view";
  view->Items(1)->SetEditValue(Variant(std::string("Fábio")));
  view->Items(2)->SetEditValue(Variant(33));
  Variant edited;
  // The value is read back before posting, so it comes from the record being edited.
  view->Items(1)->GetEditValue(edited);
  EXPECT_EQ(VarToStr(edited), "Fábio");
  dc->Post();
  // The five people have the numbers 1 to 5. The new record was given none here, and the file
  // numbers it 6.
  EXPECT_EQ(stored("select Nome || ' ' || Idade from Pessoas where Id = 6"), "Fábio 33");
  EXPECT_EQ(columnTexts(view, 1), "Ana,Bruno,Carla,Duarte,Eva,Fábio");
  // The number given by the file has come back to the view, and the new record is still the
  // focused one.
  EXPECT_EQ(view->Controller()->FocusedRecord()->GetDisplayText(0), "6");

  dc->ChangeFocusedRowIndex(1);
  dc->Insert();
  // The inserted record counts as soon as it exists, as the appended one did. Cancelling takes it
  // away again without touching the file.
  EXPECT_EQ(view->ViewData()->RecordCount(), 7);
  dc->Cancel();
  EXPECT_EQ(columnTexts(view, 1), "Ana,Bruno,Carla,Duarte,Eva,Fábio");

  // Item 2 is the age, so the order now differs from that of the data set. Fábio with 33 comes
  // between Ana and Bruno.
  view->Items(2)->SetSortOrder(soAscending);
  EXPECT_EQ(columnTexts(view, 1), "Eva,Carla,Ana,Fábio,Bruno,Duarte");
  // Carla is second in the sorted view but third in the data set. Only a correct translation from
  // one order to the other makes the deletion below remove her and not Bruno.
  view->ViewData()->Records(1)->SetFocused(true);
  EXPECT_EQ(q->FieldByName("Nome")->AsString(), "Carla") << "focusing a record moves the data set";
  dc->DeleteFocused();
  EXPECT_EQ(stored("select group_concat(Nome) from Pessoas"), "Ana,Bruno,Duarte,Eva,Fábio");
  EXPECT_EQ(columnTexts(view, 1), "Eva,Ana,Fábio,Bruno,Duarte");
  EXPECT_EQ(view->ViewData()->RecordCount(), 5);
}

TEST_F(DBTableViewPeopleTest, AnItemMovedInTheViewKeepsItsField) {
  openQuery(path, "select * from Pessoas order by Id");
  itemsForAllFields();
  TcxCustomGridTableItem* nome = view->Items(1);
  // Moving the item changes its index but not its binding, so the names and the columns of values
  // change places together.
  view->ChangeItemIndex(nome, 0);
  EXPECT_EQ(binding(0)->FieldName(), "Nome");
  EXPECT_EQ(binding(1)->FieldName(), "Id");
  EXPECT_EQ(columnTexts(view, 0), "Ana,Bruno,Carla,Duarte,Eva");
  EXPECT_EQ(columnTexts(view, 1), "1,2,3,4,5");
}

// --- The survey table grouped by region and zone.

class DBGroupLocateTest : public DBGridFileTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The order of the selected columns fixes the item indexes used below: 0 is id, 1 regiao, 2
    // zona and 3 moradores.
    openGrid(sampleDatabase(), "select id, regiao, zona, moradores from domicilios order by id",
             Bounds(100, 100, 520, 420), Bounds(0, 0, 500, 400));
    dc = view->DataController();
    // Region becomes group level 0 and zone level 1, which leaves the households themselves at
    // level 2.
    view->Items(1)->SetGroupIndex(0);
    view->Items(2)->SetGroupIndex(1);
  }
  // Each line of a query's answer, its columns joined by '|'.
  std::vector<std::vector<std::string>> queried(const std::string& ASql) {
    // A second query on the same connection reads the table without moving the one the grid
    // follows.
    TADOQuery other(nullptr);
    other.SetConnection(con.get());
    other.SQL()->SetText(ASql);
    other.Open();
    std::vector<std::vector<std::string>> rows;
    for (; !other.Eof(); other.Next()) {
      rows.emplace_back();
      for (Integer f = 0; f < other.Fields()->Count(); ++f) rows.back().push_back(other.Fields()->Fields(f)->AsString());
    }
    return rows;
  }
  // Reads a region and a zone into the locate object.
  void readGroup(TcxDataControllerGroupLocateObject* ALocate, const std::string& ARegion, const std::string& AZone) {
    // Both values are given whatever the level. SetLevel decides separately how deep the search
    // goes.
    TcxValueDefUnboundReader values;
    values.SetValue(dc->ItemField(1)->ValueDef(), Variant(ARegion));
    values.SetValue(dc->ItemField(2)->ValueDef(), Variant(AZone));
    ALocate->ReadData(&values);
  }
  std::string valueText(Integer ARecordIndex, Integer AItemIndex) {
    // Fetches the stored value and not the displayed text, so it still names the real region when
    // a test replaces what is shown.
    Variant v;
    dc->GetFieldValue(ARecordIndex, dc->ItemField(AItemIndex), v);
    return VarToStr(v);
  }
  TcxGridDBDataController* dc = nullptr;
};

TEST_F(DBGroupLocateTest, EveryRegionAndZoneOfTheSurveyIsFoundAmongItsRows) {
  ASSERT_EQ(dc->Groups()->GetGroupingItemCount(), 2);
  ASSERT_EQ(dc->GetRecordCount(), 5000);
  TObjectPtr<TcxDataControllerGroupLocateObject> locate(New<TcxDataControllerGroupLocateObject>(dc));
  ASSERT_TRUE(locate->FindGroupRecordEnabled()) << "regions and zones are compared by value";
  auto groups = queried("select distinct regiao, zona from domicilios");
  ASSERT_EQ(groups.size(), 10u);
  for (const auto& group : groups) {
    SCOPED_TRACE(group[0] + "/" + group[1]);
    readGroup(locate.get(), group[0], group[1]);
    // Level 1 asks for region and zone together, while level 0 below asks for the region alone.
    locate->SetLevel(1);
    Integer record = locate->FindRecordIndex();
    ASSERT_GE(record, 0);
    EXPECT_EQ(valueText(record, 1), group[0]);
    EXPECT_EQ(valueText(record, 2), group[1]);
    // The record's row lies under the group rows of its region and zone.
    Integer row = dc->GetRowIndexByRecordIndex(record, true);
    ASSERT_GE(row, 0);
    EXPECT_EQ(dc->GetRowInfo(row).Level, 2);
    locate->SetLevel(0);
    record = locate->FindRecordIndex();
    ASSERT_GE(record, 0);
    EXPECT_EQ(valueText(record, 1), group[0]);
  }
  // The level is still 0 from the last pass of the loop, so the unknown region alone has to make
  // the search fail.
  readGroup(locate.get(), "Atlântida", "Urbana");
  EXPECT_EQ(locate->FindRecordIndex(), -1) << "no such region";
  readGroup(locate.get(), "Sul", "Lunar");
  // The region exists, so a search at level 0 could succeed. Only level 1 takes the unknown zone
  // into account.
  locate->SetLevel(1);
  EXPECT_EQ(locate->FindRecordIndex(), -1) << "no such zone in the south";
}

TEST_F(DBGroupLocateTest, ARegionShownByAnotherTextIsFoundByItsValueFromTheFirstHousehold) {
  struct Masked : TObject {
    // All regions show the same text, so only their stored values can tell them apart.
    void Get(TcxCustomGridTableItem*, TcxCustomGridRecord*, std::string& AText) { AText = "Região"; }
  } masked;
  view->Items(1)->SetOnGetDisplayText(TcxGridGetDisplayTextEvent(&masked, &Masked::Get));
  TObjectPtr<TcxDataControllerGroupLocateObject> locate(New<TcxDataControllerGroupLocateObject>(dc));
  EXPECT_FALSE(locate->FindGroupRecordEnabled()) << "the region is grouped by its display text";
  // The grid's query is ordered by id, so the smallest id of each pair belongs to its first
  // household.
  for (const auto& group : queried("select regiao, zona, min(id) from domicilios group by regiao, zona")) {
    SCOPED_TRACE(group[0] + "/" + group[1]);
    readGroup(locate.get(), group[0], group[1]);
    locate->SetLevel(1);
    Integer record = locate->FindRecordIndex();
    ASSERT_GE(record, 0);
    EXPECT_EQ(valueText(record, 0), group[2]) << "the first household of the group in the data set's order";
  }
  // The controller's search state must not stay switched on after the searches have ended.
  EXPECT_FALSE(dc->InGroupLocate());
}

}  // namespace
