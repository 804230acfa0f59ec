// Master-detail through the grid's levels: relations, detail clones bound to their master's
// key, detail objects that follow their records, and the key checks of a relation.
#include <string>

#include <functional>

#include "MasterDetailTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataDetails.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDBDataController.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/grid/cxGridCustomTableViewDataController.h"
#include "cx/grid/cxGridTableView.h"

using namespace mdtest;

namespace {

// Events are bound to an object's methods: this object forwards them to the test's lambdas.
class DetailEvents : public TObject {
public:
  std::function<void(Integer, Integer, const std::string&, const Variant&, bool&)> hasChildren;
  std::function<void(Integer, bool&)> expanding;
  std::function<void(Integer)> expanded, collapsed;
  std::function<bool(TDataSet*, const std::string&, const Variant&)> isCurrentQuery;
  std::function<void(TDataSet*, const std::string&, const Variant&, bool&)> first;
  std::function<void()> opened;

  void HasChildren(TcxDBDataController*, Integer ARecordIndex, Integer ARelationIndex, const std::string& ANames,
                   const Variant& AValue, bool& AHasChildren) {
    hasChildren(ARecordIndex, ARelationIndex, ANames, AValue, AHasChildren);
  }
  void Expanding(TcxCustomDataController*, Integer ARecordIndex, bool& AAllow) { expanding(ARecordIndex, AAllow); }
  void Expanded(TcxCustomDataController*, Integer ARecordIndex) { expanded(ARecordIndex); }
  void Collapsed(TcxCustomDataController*, Integer ARecordIndex) { collapsed(ARecordIndex); }
  bool IsCurrentQuery(TcxDBDataModeController*, TDataSet* ADataSet, const std::string& ANames, const Variant& AValue) {
    return isCurrentQuery(ADataSet, ANames, AValue);
  }
  void First(TcxDBDataModeController*, TDataSet* ADataSet, const std::string& ANames, const Variant& AValue,
             bool& AReopened) {
    first(ADataSet, ANames, AValue, AReopened);
  }
  void Opened(TDataSet*) { opened(); }
};

}  // namespace

// The child level binds its view to a relation of the master view's controller as the
// pattern: it holds the columns and no records; the master view is a master.
TEST_F(MasterDetailTest, TheChildLevelsViewIsThePatternOfTheMastersRelation) {
  open();
  ASSERT_TRUE(masterDC()->HasRelations());
  TcxCustomDataRelation* relation = masterDC()->GetRelations()->Items(0);
  EXPECT_EQ(relation, childLevel->DataRelation());
  EXPECT_EQ(relation->Item(), childLevel);
  EXPECT_EQ(relation->DetailDataController(), detail->DataController());
  EXPECT_TRUE(detail->IsPattern());
  EXPECT_FALSE(master->IsPattern());
  EXPECT_EQ(detail->MasterGridView(), master);
  EXPECT_EQ(master->MasterGridView(), nullptr);
  EXPECT_TRUE(master->IsMaster());
  EXPECT_EQ(detail->DataController()->GetRecordCount(), 0) << "a pattern loads no records";
  EXPECT_EQ(masterDC()->GetRecordCount(), 3);
  EXPECT_NE(dynamic_cast<TcxGridMasterDataRow*>(master->ViewData()->GetRecordByIndex(0)), nullptr);
}

// Each expanded master record gets a clone of the detail view holding that master's orders;
// a second clone moves the shared data set without disturbing the first clone's records.
TEST_F(MasterDetailTest, ClonesHoldTheirMastersDetailRecords) {
  open();
  ASSERT_TRUE(masterDC()->ChangeDetailExpanding(0, true));
  TcxGridDBTableView* ana = cloneOf(0);
  ASSERT_NE(ana, nullptr);
  EXPECT_EQ(numbers(ana), "10,11");
  EXPECT_EQ(ana->MasterGridView(), master);
  EXPECT_EQ(ana->PatternGridView(), detail);
  EXPECT_EQ(ana->GetPatternGridView(), detail) << "a clone answers its pattern";
  EXPECT_EQ(detail->PatternGridView(), nullptr);
  EXPECT_EQ(detail->GetPatternGridView(), detail) << "the pattern answers itself";
  EXPECT_EQ(master->GetPatternGridView(), master);
  EXPECT_EQ(ana->DataController()->GetMasterRecordIndex(), 0);
  EXPECT_EQ(ana->DataController()->GetDetailMode(), 2);
  EXPECT_EQ(ana->DataController()->MasterKeyValue(), Variant(1));

  ASSERT_TRUE(masterDC()->ChangeDetailExpanding(1, true));
  TcxGridDBTableView* bruno = cloneOf(1);
  ASSERT_NE(bruno, nullptr);
  EXPECT_EQ(numbers(bruno), "20");
  EXPECT_EQ(numbers(ana), "10,11") << "the first clone keeps its records";
  EXPECT_TRUE(bruno->DataController()->DBProvider()->ActiveDetailCloneMark());
  EXPECT_FALSE(ana->DataController()->DBProvider()->ActiveDetailCloneMark());
  EXPECT_EQ(cloneOf(0), ana) << "a link object is made once per record";

  TcxGridDBTableView* carla = cloneOf(2);
  ASSERT_NE(carla, nullptr);
  EXPECT_EQ(numbers(carla), "");
  EXPECT_EQ(detail->CloneCount(), 3);
}

// Whether a master has details is asked of the detail data set by a locate, once per record
// until the answers are reset; the grid's master rows answer the same.
TEST_F(MasterDetailTest, HasDetailRecordsLocatesInTheDetailDataSet) {
  open();
  struct Case {
    Integer record;
    bool has;
  } cases[] = {{0, true}, {1, true}, {2, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(masterDC()->HasDetailRecords(c.record, 0), c.has) << "record " << c.record;
    auto* row = As<TcxGridMasterDataRow>(master->ViewData()->GetRecordByIndex(c.record));
    EXPECT_EQ(row->HasChildren(), c.has) << "row " << c.record;
  }
  Integer asked = 0;
  DetailEvents events;
  masterDC()->OnDetailHasChildren = TcxDBDataDetailHasChildrenEvent(&events, &DetailEvents::HasChildren);
  events.hasChildren = [&](Integer ARecordIndex, Integer ARelationIndex, const std::string& ANames, const Variant&,
                           bool& AHasChildren) {
    ++asked;
    EXPECT_EQ(ARelationIndex, 0);
    EXPECT_EQ(ANames, "Cliente");
    AHasChildren = ARecordIndex == 2;
  };
  EXPECT_TRUE(masterDC()->HasDetailRecords(0, 0)) << "cached until reset";
  EXPECT_EQ(asked, 0);
  masterDC()->ResetDetailHasChildren();
  EXPECT_FALSE(masterDC()->HasDetailRecords(0, 0));
  EXPECT_TRUE(masterDC()->HasDetailRecords(2, 0));
  EXPECT_TRUE(masterDC()->HasDetailRecords(2, 0));
  EXPECT_EQ(asked, 2) << "once per record";
}

// A handler that refuses leaves the record collapsed, answers False and reports nothing.
TEST_F(MasterDetailTest, AnExpandingHandlerCanRefuse) {
  open();
  Integer expanded = 0, collapsed = 0;
  DetailEvents events;
  events.expanding = [](Integer, bool& AAllow) { AAllow = false; };
  events.expanded = [&](Integer) { ++expanded; };
  events.collapsed = [&](Integer) { ++collapsed; };
  masterDC()->OnDetailExpanding = TcxDataDetailExpandingEvent(&events, &DetailEvents::Expanding);
  masterDC()->OnDetailExpanded = TcxDataDetailExpandedEvent(&events, &DetailEvents::Expanded);
  masterDC()->OnDetailCollapsed = TcxDataDetailExpandedEvent(&events, &DetailEvents::Collapsed);
  EXPECT_FALSE(masterDC()->ChangeDetailExpanding(0, true));
  EXPECT_FALSE(masterDC()->GetDetailExpanding(0));
  EXPECT_EQ(expanded, 0);
  events.expanding = [](Integer, bool&) {};
  EXPECT_TRUE(masterDC()->ChangeDetailExpanding(0, true));
  EXPECT_FALSE(masterDC()->ChangeDetailExpanding(0, true)) << "unchanged";
  EXPECT_TRUE(masterDC()->ChangeDetailExpanding(0, false));
  EXPECT_EQ(expanded, 1);
  EXPECT_EQ(collapsed, 1);
}

// Removing the level (the last relation) frees every detail object and every clone;
// collapsing all details frees the clones and keeps the relation.
TEST_F(MasterDetailTest, DroppingTheRelationFreesTheClones) {
  open();
  masterDC()->ChangeDetailExpanding(0, true);
  ASSERT_NE(cloneOf(0), nullptr);
  ASSERT_NE(cloneOf(1), nullptr);
  EXPECT_EQ(detail->CloneCount(), 2);
  masterDC()->CollapseDetails();
  EXPECT_EQ(detail->CloneCount(), 0);
  EXPECT_FALSE(masterDC()->GetDetailExpanding(0));

  ASSERT_NE(cloneOf(2), nullptr);
  EXPECT_EQ(detail->CloneCount(), 1);
  topLevel->RemoveItem(childLevel);
  EXPECT_EQ(detail->CloneCount(), 0);
  EXPECT_FALSE(masterDC()->HasRelations());
  EXPECT_EQ(masterDC()->GetRelations()->DataField(), nullptr) << "the detail objects' column goes";
  EXPECT_EQ(childLevel->DataRelation(), nullptr);
}

// A relation naming a field the data set lacks is refused naming the field, and the names
// stay what they were.
TEST_F(MasterDetailTest, AMissingKeyFieldIsRefusedNamingIt) {
  open();
  TcxDBDataController* dc = detail->DataController();
  struct Case {
    const char* what;
    std::function<void()> set;
    const char* field;
  } cases[] = {
      {"master key", [&] { dc->SetMasterKeyFieldNames("Codigo"); }, "Codigo"},
      {"detail key", [&] { dc->SetDetailKeyFieldNames("Cliente;Loja"); }, "Loja"},
  };
  for (const Case& c : cases) {
    std::string message = RaisedMessage<EDatabaseError>(c.set);
    EXPECT_NE(message.find(c.field), std::string::npos) << c.what << ": " << message;
  }
  EXPECT_EQ(dc->MasterKeyFieldNames(), "Id");
  EXPECT_EQ(dc->DetailKeyFieldNames(), "Cliente");
  ASSERT_TRUE(masterDC()->ChangeDetailExpanding(0, true));
  EXPECT_EQ(numbers(cloneOf(0)), "10,11") << "the relation still works";
}

// Without master key names the detail key has no effect: the relation is not linked and
// a clone reads the whole detail data set.
TEST_F(MasterDetailTest, DetailKeyNamesWithoutMasterKeyNamesDoNotFilter) {
  detail->DataController()->SetMasterKeyFieldNames("");
  open();
  EXPECT_EQ(detail->DataController()->GetEffectiveDetailKeyFieldNames(), "");
  auto* relation = As<TcxDBDataRelation>(masterDC()->GetRelations()->Items(0));
  EXPECT_FALSE(relation->IsLinked());
  EXPECT_EQ(numbers(cloneOf(1)), "10,11,20");
}

// The detail follows the master through a query parameter: each clone re-opens the shared
// query with its master's key; focusing a record of a clone whose master is not the query's
// current parameter re-opens it once, a clone whose master is current does not.
TEST_F(MasterDetailTest, TheDetailFollowsTheMasterThroughQueryParameters) {
  TcxDBDataModeController* mode = detail->DataController()->DataModeController();
  mode->SetDetailInSQLMode(true);
  Integer reopenings = 0;
  DetailEvents events;
  mode->OnDetailIsCurrentQuery = TcxDBDataDetailIsCurrentQueryEvent(&events, &DetailEvents::IsCurrentQuery);
  mode->OnDetailFirst = TcxDBDataDetailFirstEvent(&events, &DetailEvents::First);
  events.isCurrentQuery = [&](TDataSet* ADataSet, const std::string& ANames, const Variant& AValue) {
    EXPECT_EQ(ADataSet, detailQuery.get());
    return VarToStr(detailQuery->Parameters()->ParamValues(ANames)) == VarToStr(AValue);
  };
  events.first = [&](TDataSet* ADataSet, const std::string& ANames, const Variant& AValue, bool& AReopened) {
    if (VarToStr(detailQuery->Parameters()->ParamValues(ANames)) == VarToStr(AValue)) {
      ADataSet->First();
      return;
    }
    ++reopenings;
    ADataSet->DisableControls();
    ADataSet->Close();
    detailQuery->Parameters()->SetParamValues(ANames, AValue);
    ADataSet->Open();
    ADataSet->EnableControls();
    AReopened = true;
  };
  detailQuery->Parameters()->ParseSQL("select Num, Cliente, Valor from Pedidos where Cliente = :Cliente order by Num",
                                      true);
  detailQuery->Parameters()->SetParamValues("Cliente", 0);
  open("select Num, Cliente, Valor from Pedidos where Cliente = :Cliente order by Num");
  EXPECT_EQ(detailQuery->RecordCount(), 0);

  TcxGridDBTableView* ana = cloneOf(0);
  ASSERT_NE(ana, nullptr);
  EXPECT_EQ(numbers(ana), "10,11");
  EXPECT_EQ(VarToStr(detailQuery->Parameters()->ParamValues("Cliente")), "1");
  TcxGridDBTableView* bruno = cloneOf(1);
  ASSERT_NE(bruno, nullptr);
  EXPECT_EQ(numbers(bruno), "20");
  EXPECT_EQ(VarToStr(detailQuery->Parameters()->ParamValues("Cliente")), "2");
  EXPECT_EQ(numbers(ana), "10,11") << "the first clone keeps its records";
  EXPECT_EQ(reopenings, 2);

  ana->DataController()->DoDetailFirst();
  EXPECT_EQ(reopenings, 3) << "the query served Bruno: it is re-opened for Ana";
  EXPECT_EQ(VarToStr(detailQuery->Parameters()->ParamValues("Cliente")), "1");
  ana->DataController()->DoDetailFirst();
  EXPECT_EQ(reopenings, 3) << "Ana's query is current";
  EXPECT_EQ(numbers(bruno), "20");
}

// Without handlers the detail adapter of the data set's class re-opens the ADO query with
// the master's key in its "Parameters": each clone reads its own master's orders, and
// focusing a record of a clone whose master the query does not serve re-opens it once.
TEST_F(MasterDetailTest, TheBuiltInAdapterReopensTheQueryWithTheMastersKey) {
  const std::string sql = "select Num, Cliente, Valor from Pedidos where Cliente = :Cliente order by Num";
  TcxDBDataModeController* mode = detail->DataController()->DataModeController();
  mode->SetDetailInSQLMode(true);
  Integer openings = 0;
  DetailEvents events;
  events.opened = [&] { ++openings; };
  detailQuery->SetAfterOpen(TDataSetNotifyEvent(&events, &DetailEvents::Opened));
  detailQuery->SQL()->SetText(sql);
  detailQuery->Parameters()->SetParamValues("Cliente", 0);
  open(sql);
  EXPECT_EQ(detailQuery->RecordCount(), 0);
  openings = 0;
  auto parameter = [&] { return VarToStr(detailQuery->Parameters()->ParamValues("Cliente")); };

  TcxGridDBTableView* ana = cloneOf(0);
  ASSERT_NE(ana, nullptr);
  EXPECT_EQ(numbers(ana), "10,11");
  EXPECT_EQ(parameter(), "1");
  TcxGridDBTableView* bruno = cloneOf(1);
  ASSERT_NE(bruno, nullptr);
  EXPECT_EQ(numbers(bruno), "20");
  EXPECT_EQ(parameter(), "2");
  EXPECT_EQ(numbers(ana), "10,11") << "the first clone keeps its records";
  EXPECT_EQ(openings, 2);
  EXPECT_TRUE(mode->IsDetailCurrentQuery("Cliente", Variant(2)));
  EXPECT_FALSE(mode->IsDetailCurrentQuery("Cliente", Variant(1)));

  ana->DataController()->ChangeFocusedRowIndex(1);
  EXPECT_EQ(openings, 3) << "the query served Bruno: it is re-opened for Ana";
  EXPECT_EQ(parameter(), "1");
  EXPECT_EQ(detailQuery->FieldByName("Num")->AsInteger(), 11);
  EXPECT_TRUE(ana->DataController()->DBProvider()->ActiveDetailCloneMark());
  ana->DataController()->ChangeFocusedRowIndex(0);
  EXPECT_EQ(openings, 3) << "Ana's query is current";
  EXPECT_EQ(detailQuery->FieldByName("Num")->AsInteger(), 10);
  EXPECT_EQ(numbers(bruno), "20");
}

// Through the adapter: outside SQL mode the data set is located on the master's first detail
// record; in SQL mode a query without the parameter the detail key names is refused naming
// it, and stays open on its records.
TEST_F(MasterDetailTest, TheDetailAdapterLocatesOrRefusesAMissingParameter) {
  const std::string sql = "select Num, Cliente, Valor from Pedidos where Cliente = :Cli order by Num";
  detailQuery->SQL()->SetText(sql);
  detailQuery->Parameters()->SetParamValues("Cli", 1);
  open(sql);
  TcxDBDataModeController* mode = detail->DataController()->DataModeController();
  ASSERT_NE(detail->DataController()->GetDetailFilterAdapter(), nullptr);
  EXPECT_FALSE(mode->IsDetailCurrentQuery("Cliente", Variant(1))) << "no parameter of that name";
  bool reopened = true;
  mode->DetailFirst("Cliente", Variant(1), reopened);
  EXPECT_FALSE(reopened);
  EXPECT_EQ(detailQuery->FieldByName("Num")->AsInteger(), 10) << "outside SQL mode the data set is located";

  mode->SetDetailInSQLMode(true);
  std::string message = RaisedMessage<EDatabaseError>([&] { mode->DetailFirst("Cliente", Variant(2), reopened); });
  EXPECT_NE(message.find("Cliente"), std::string::npos) << message;
  EXPECT_TRUE(detailQuery->Active());
  EXPECT_EQ(detailQuery->RecordCount(), 2);
  EXPECT_EQ(VarToStr(detailQuery->Parameters()->ParamValues("Cli")), "1");
}

// A record inserted in a detail clone belongs to the clone's master: the detail key field
// takes the master's key (unless the option is off); the other clone on the same data set
// starts no insert of its own.
TEST_F(MasterDetailTest, ANewDetailRecordGetsItsMastersKey) {
  struct Case {
    bool assign;
    const char* cliente;
    const char* brunoAfterPost;
  } cases[] = {{true, "2", "20,21"}, {false, "", "20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assign ? "with the option" : "without the option");
    if (!detailQuery->Active()) open();
    TcxDataControllerOptions options = detail->DataController()->Options();
    if (c.assign)
      options.Include(dcoAssignMasterDetailKeys);
    else
      options.Exclude(dcoAssignMasterDetailKeys);
    masterDC()->CollapseDetails();
    TcxGridDBTableView* ana = cloneOf(0);
    TcxGridDBTableView* bruno = cloneOf(1);
    ASSERT_NE(ana, nullptr);
    ASSERT_NE(bruno, nullptr);
    ASSERT_EQ(numbers(bruno), "20");
    bruno->DataController()->SetOptions(options);

    bruno->DataController()->Append();
    ASSERT_EQ(detailQuery->State(), dsInsert);
    EXPECT_EQ(VarToStr(detailQuery->FieldByName("Cliente")->Value()), c.cliente);
    EXPECT_NE(bruno->DataController()->Provider()->EditingRecordIndex(), cxNoRecordIndex);
    EXPECT_EQ(ana->DataController()->Provider()->EditingRecordIndex(), cxNoRecordIndex)
        << "the other clone inserts nothing";
    detailQuery->FieldByName("Num")->SetValue(Variant(21));
    detailQuery->FieldByName("Valor")->SetValue(Variant(3.5));
    detailQuery->Post();
    EXPECT_EQ(numbers(bruno), c.brunoAfterPost);
    EXPECT_EQ(numbers(ana), "10,11");
    con->Execute("delete from Pedidos where Num = 21");
    detailQuery->Close();
  }
}

// A move of the detail data set by something other than the grid is followed up to the
// master: the master data set goes to the order's client, that client is focused and
// expanded, and its clone focuses the order.
TEST_F(MasterDetailTest, TheMasterFollowsTheDetailDataSet) {
  open();
  ASSERT_EQ(masterQuery->FieldByName("Id")->AsInteger(), 1);
  ASSERT_TRUE(detailQuery->Locate("Num", Variant(20), TLocateOptions{}));
  EXPECT_EQ(masterQuery->FieldByName("Id")->AsInteger(), 2);
  EXPECT_EQ(masterDC()->GetFocusedRecordIndex(), 1);
  EXPECT_TRUE(masterDC()->GetDetailExpanding(1));
  EXPECT_EQ(masterDC()->GetDetailActiveRelationIndex(1), 0);
  TcxGridDBTableView* bruno = cloneOf(1);
  ASSERT_NE(bruno, nullptr);
  ASSERT_GE(bruno->DataController()->GetFocusedRecordIndex(), 0);
  EXPECT_EQ(VarToStr(bruno->DataController()->Values(bruno->DataController()->GetFocusedRecordIndex(), 0)), "20");
  EXPECT_EQ(detailQuery->FieldByName("Num")->AsInteger(), 20) << "the detail data set stays where it was put";

  ASSERT_TRUE(detailQuery->Locate("Num", Variant(11), TLocateOptions{}));
  EXPECT_EQ(masterQuery->FieldByName("Id")->AsInteger(), 1);
  EXPECT_EQ(masterDC()->GetFocusedRecordIndex(), 0);
  TcxGridDBTableView* ana = cloneOf(0);
  ASSERT_NE(ana, nullptr);
  EXPECT_EQ(VarToStr(ana->DataController()->Values(ana->DataController()->GetFocusedRecordIndex(), 0)), "11");
}

// Refreshing the rows of the detail level follows no move: the client the clients data set
// rests on stays collapsed, as does every other client, and the orders stay where they are.
TEST_F(MasterDetailTest, RefreshingTheDetailLevelsRowsExpandsNoClient) {
  open();
  ASSERT_EQ(masterQuery->FieldByName("Id")->AsInteger(), 1);
  ASSERT_EQ(detailQuery->FieldByName("Cliente")->AsInteger(), 1) << "the orders rest on Ana's first";
  for (Integer record = 0; record < 3; ++record) ASSERT_FALSE(masterDC()->GetDetailExpanding(record));
  detail->DataController()->RefreshRowList();
  for (Integer record = 0; record < 3; ++record)
    EXPECT_FALSE(masterDC()->GetDetailExpanding(record)) << "client " << record << " was not expanded by anyone";
  EXPECT_EQ(masterDC()->GetFocusedRecordIndex(), 0);
  EXPECT_EQ(detailQuery->FieldByName("Num")->AsInteger(), 10);
  // A real move of the orders is still followed.
  ASSERT_TRUE(detailQuery->Locate("Num", Variant(20), TLocateOptions{}));
  EXPECT_TRUE(masterDC()->GetDetailExpanding(1));
}

// Moving in a detail first finishes the master's edit. Posting it reads the clients again,
// which frees the clone the move started in: the move is refused instead of going on in a
// freed controller, and the client's orders are read into a new clone.
TEST_F(MasterDetailTest, MovingInADetailFinishesTheMastersEdit) {
  open();
  masterQuery->Edit();
  masterQuery->FieldByName("Nome")->SetValue(Variant(std::string("Anita")));
  TcxGridDBTableView* ana = cloneOf(0);
  ASSERT_NE(ana, nullptr);
  ASSERT_EQ(numbers(ana), "10,11");
  EXPECT_FALSE(ana->DataController()->ChangeFocusedRowIndex(1));
  EXPECT_EQ(masterQuery->State(), dsBrowse) << "the master's edit is posted";
  EXPECT_EQ(VarToStr(masterDC()->Values(0, 1)), "Anita");
  ASSERT_NE(cloneOf(0), nullptr);
  EXPECT_EQ(numbers(cloneOf(0)), "10,11");
}

// A detail answers sync mode by its level's settings: without the detail-in-sync setting
// never; in SQL mode only the clone the query serves; without key fields not outside grid
// mode; with key fields as any controller.
TEST_F(MasterDetailTest, DetailsAnswerSyncModeByTheirSettings) {
  open();
  TcxGridDBTableView* ana = cloneOf(0);
  TcxGridDBTableView* bruno = cloneOf(1);
  ASSERT_NE(ana, nullptr);
  ASSERT_NE(bruno, nullptr);
  auto sync = [](TcxGridDBTableView* AView) { return AView->DataController()->DBProvider()->IsSyncMode(); };
  EXPECT_TRUE(sync(ana));
  EXPECT_TRUE(sync(bruno));
  EXPECT_TRUE(sync(detail)) << "the pattern with key fields";
  EXPECT_TRUE(master->DataController()->DBProvider()->IsSyncMode());
  struct Case {
    const char* what;
    std::function<void(TcxDBDataController*, bool)> set;
    bool ana, bruno;
  } cases[] = {
      {"out of detail sync",
       [](TcxDBDataController* dc, bool on) { dc->DataModeController()->SetDetailInSync(!on); }, false, false},
      {"SQL mode", [](TcxDBDataController* dc, bool on) { dc->DataModeController()->SetDetailInSQLMode(on); }, false,
       true},
      {"no key fields", [](TcxDBDataController* dc, bool on) { dc->SetKeyFieldNames(on ? "" : "Num"); }, false, false},
  };
  for (const Case& c : cases) {
    for (TcxGridDBTableView* clone : {ana, bruno}) c.set(clone->DataController(), true);
    EXPECT_EQ(sync(ana), c.ana) << c.what;
    EXPECT_EQ(sync(bruno), c.bruno) << c.what << " (the clone the data set serves)";
    for (TcxGridDBTableView* clone : {ana, bruno}) c.set(clone->DataController(), false);
    EXPECT_TRUE(sync(ana)) << c.what << " undone";
  }
  EXPECT_TRUE(master->DataController()->DBProvider()->IsSyncMode()) << "a master is no detail";
}

// ---------------------------------------------------------------------------------------
// Unbound views: detail objects live in their master records.

namespace {

class UnboundMasterDetailTest : public guitest::GuiTest {
protected:
  void SetUp() override {
    guitest::GuiTest::SetUp();
    form = TForm::CreateNew(nullptr);
    grid = New<TcxGrid>(form);
    grid->SetParent(form);
    master = New<TcxGridTableView>(form);
    master->SetControl(grid);
    auto* top = New<TcxGridLevel>(form);
    top->SetParentComponent(grid);
    top->SetGridView(master);
    detail = New<TcxGridTableView>(form);
    detail->SetControl(grid);
    child = New<TcxGridLevel>(form);
    child->SetParentComponent(top);
    child->SetGridView(detail);
    tabletest::addTextColumn(master, "Valor", 80);
    master->DataController()->SetRecordCount(4);
    for (Integer i = 0; i < 4; ++i) master->DataController()->SetValue(i, 0, Variant(i * 10));
  }
  void TearDown() override {
    form->Free();
    guitest::GuiTest::TearDown();
  }
  TcxCustomDataController* dc() { return master->DataController(); }
  TForm* form = nullptr;
  TcxGrid* grid = nullptr;
  TcxGridTableView* master = nullptr;
  TcxGridTableView* detail = nullptr;
  TcxGridLevel* child = nullptr;
};

}  // namespace

namespace {

// Logs every refresh of its rows: which controller, and whether a clone asked for it.
class TRefreshLoggingDataController : public TcxGridDataController {
  RTL_DECLARE_CLASS(TRefreshLoggingDataController, TcxGridDataController)
public:
  using TcxGridDataController::TcxGridDataController;
  void RefreshRowList() override {
    Log.push_back({this, IsRefreshingForClone()});
    TcxGridDataController::RefreshRowList();
  }
  struct Entry {
    TcxCustomDataController* Controller;
    bool ForClone;
  };
  static inline std::vector<Entry> Log;
};
RTL_IMPLEMENT_CLASS(TRefreshLoggingDataController)

class TRefreshLoggingTableView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TRefreshLoggingTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetDataControllerClass() override { return TRefreshLoggingDataController::StaticClass(); }
};
RTL_IMPLEMENT_CLASS(TRefreshLoggingTableView)

}  // namespace

// A clone that has read its records asks its level's pattern to refresh its rows: the
// pattern refreshes once per read, knowing that a clone asked (so that it does not take the
// read for a move of the records' source), and knows it no longer afterwards.
TEST_F(UnboundMasterDetailTest, AReadingCloneRefreshesItsPattern) {
  auto* logging = New<TRefreshLoggingTableView>(form);
  logging->SetControl(grid);
  child->SetGridView(logging);
  tabletest::addTextColumn(logging, "Item", 60);
  TcxCustomDataController* pattern = logging->DataController();
  ASSERT_TRUE(pattern->IsPattern());
  auto& log = TRefreshLoggingDataController::Log;
  log.clear();
  auto* clone = As<TcxCustomGridView>(dc()->GetDetailLinkObject(1, 0));
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(clone->DataController(), pattern);
  log.clear();
  clone->DataController()->LoadData();
  std::string seen;
  for (const auto& e : log)
    seen += std::string(e.Controller == pattern ? "pattern" : e.Controller == clone->DataController() ? "clone" : "other") +
            (e.ForClone ? "(for a clone) " : " ");
  EXPECT_EQ(seen, "clone pattern(for a clone) ") << "the clone's own refresh, then its pattern's";
  EXPECT_FALSE(pattern->IsRefreshingForClone()) << "the flag lasts the refresh only";
  log.clear();
  pattern->LoadData();
  for (const auto& e : log) EXPECT_FALSE(e.ForClone) << "the pattern's own reads are its own";
}

// Deleting or inserting a master record renumbers the clones of the records after it; the
// deleted record's clone goes with it.
TEST_F(UnboundMasterDetailTest, ClonesFollowTheirMasterRecords) {
  for (Integer i = 0; i < 4; ++i) ASSERT_NE(dc()->GetDetailLinkObject(i, 0), nullptr) << i;
  auto* third = As<TcxCustomGridView>(dc()->GetDetailLinkObject(3, 0));
  EXPECT_EQ(third->DataController()->GetMasterRecordIndex(), 3);
  dc()->DeleteRecord(2);
  EXPECT_EQ(detail->CloneCount(), 3);
  EXPECT_EQ(third->DataController()->GetMasterRecordIndex(), 2);
  EXPECT_EQ(dc()->GetDetailLinkObject(2, 0), third);
  dc()->InsertRecord(0);
  EXPECT_EQ(third->DataController()->GetMasterRecordIndex(), 3);
  EXPECT_EQ(dc()->GetDetailLinkObject(3, 0), third);
}

// Without a data source the master cannot say whether details exist; the expand button
// then shows by ExpandButtonsForEmptyDetails.
TEST_F(UnboundMasterDetailTest, AnUnboundMasterHasNoDetailRecords) {
  EXPECT_FALSE(dc()->HasDetailRecords(0, 0));
  auto* row = As<TcxGridMasterDataRow>(master->ViewData()->GetRecordByIndex(0));
  EXPECT_TRUE(row->Expandable());
  master->OptionsView()->SetExpandButtonsForEmptyDetails(false);
  row = As<TcxGridMasterDataRow>(master->ViewData()->GetRecordByIndex(0));
  EXPECT_FALSE(row->Expandable());
}

// A detail object made while two detail levels exist starts on the first visible level; a
// hidden active level gives way to the first visible one.
TEST_F(UnboundMasterDetailTest, TheActiveDetailLevelIsAVisibleOne) {
  auto* second = New<TcxGridLevel>(form);
  second->SetParentComponent(child->Parent());
  second->SetGridView(New<TcxGridTableView>(form));
  second->GridView()->SetControl(grid);
  ASSERT_EQ(dc()->GetRelations()->Count(), 2);
  child->SetVisible(false);
  EXPECT_EQ(dc()->GetDetailActiveRelationIndex(0), 1);
  auto* row = As<TcxGridMasterDataRow>(master->ViewData()->GetRecordByIndex(0));
  child->SetVisible(true);
  dc()->ChangeDetailActiveRelationIndex(0, 0);
  child->SetVisible(false);
  row = As<TcxGridMasterDataRow>(master->ViewData()->GetRecordByIndex(0));
  EXPECT_EQ(row->ActiveDetailIndex(), 1) << "the hidden level gives way";
  EXPECT_EQ(dc()->GetDetailActiveRelationIndex(0), 1);
}
