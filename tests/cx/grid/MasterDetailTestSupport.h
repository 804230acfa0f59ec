#pragma once
// The fixture of the master-detail grid tests: a SQLite file with a master table (Clientes)
// and a detail table (Pedidos) made by the test, and a grid whose top level shows the
// clients and whose child level shows the orders of each client.
#include <memory>
#include <string>

#include "TestFramework.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridLevel.h"
#include "cx/grid/cxGridViewData.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"

namespace mdtest {

class MasterDetailTest : public guitest::GuiTest {
protected:
  // Clientes: Ana (1, Lisboa) with orders 10 and 11, Bruno (2, Porto) with order 20, Carla
  // (3, Porto) with none.
  void SetUp() override {
    guitest::GuiTest::SetUp();
    dir = datatest::MakeTempDir();
    path = dir + "\\pedidos.db";
    {
      native::OpenOptions options;
      options.create = true;
      native::JetDatabase db(datatest::UnixPath(path), options);
      using native::JetType;
      using native::jetTypeDeclaration;
      db.execute("create table Clientes (Id " + jetTypeDeclaration(JetType::Integer) + ", Nome " +
                 jetTypeDeclaration(JetType::Text, 30) + ", Cidade " + jetTypeDeclaration(JetType::Text, 30) + ")");
      db.execute("insert into Clientes values (1, 'Ana', 'Lisboa'), (2, 'Bruno', 'Porto'), (3, 'Carla', 'Porto')");
      db.execute("create table Pedidos (Num " + jetTypeDeclaration(JetType::Integer) + ", Cliente " +
                 jetTypeDeclaration(JetType::Integer) + ", Valor " + jetTypeDeclaration(JetType::Double) + ")");
      db.execute("insert into Pedidos values (10, 1, 5), (11, 1, 7), (20, 2, 9)");
    }
    form = TForm::CreateNew(nullptr);
    form->SetBounds(60, 60, 520, 420);
    grid = New<TcxGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 500, 380);
    master = New<TcxGridDBTableView>(form);
    master->SetControl(grid);
    topLevel = New<TcxGridLevel>(form);
    topLevel->SetParentComponent(grid);
    topLevel->SetGridView(master);
    detail = New<TcxGridDBTableView>(form);
    detail->SetControl(grid);
    childLevel = New<TcxGridLevel>(form);
    childLevel->SetParentComponent(topLevel);
    childLevel->SetGridView(detail);

    con = std::make_unique<TADOConnection>(nullptr);
    con->SetConnectionString(datatest::ConnectionStringFor(path));
    masterQuery = std::make_unique<TADOQuery>(nullptr);
    masterQuery->SetConnection(con.get());
    masterQuery->SQL()->SetText("select Id, Nome from Clientes order by Id");
    detailQuery = std::make_unique<TADOQuery>(nullptr);
    detailQuery->SetConnection(con.get());
    masterSource = New<TDataSource>(form);
    masterSource->SetDataSet(masterQuery.get());
    detailSource = New<TDataSource>(form);
    detailSource->SetDataSet(detailQuery.get());
    master->DataController()->SetKeyFieldNames("Id");
    master->DataController()->SetDataSource(masterSource);
    detail->DataController()->SetKeyFieldNames("Num");
    detail->DataController()->SetDetailKeyFieldNames("Cliente");
    detail->DataController()->SetMasterKeyFieldNames("Id");
    detail->DataController()->SetDataSource(detailSource);
  }
  // Opens both queries (the detail one sorted by the detail key, or ADetailSql) and makes
  // the columns.
  void open(const std::string& ADetailSql = "select Num, Cliente, Valor from Pedidos order by Cliente, Num") {
    detailQuery->SQL()->SetText(ADetailSql);
    detailQuery->Open();
    detail->DataController()->CreateItemsForAllFields();
    masterQuery->Open();
    master->DataController()->CreateItemsForAllFields();
  }
  void TearDown() override {
    if (form) form->Free();
    form = nullptr;
    detailQuery.reset();
    masterQuery.reset();
    con.reset();
    guitest::GuiTest::TearDown();
    datatest::RemoveTree(dir);
  }

  TcxDBDataController* masterDC() { return master->DataController(); }
  // The clone view of a master record (made on demand); null when there is none.
  TcxGridDBTableView* cloneOf(Integer AMasterRecord) {
    return dynamic_cast<TcxGridDBTableView*>(masterDC()->GetDetailLinkObject(AMasterRecord, 0));
  }
  // The Num values of a view's records, in record order, joined by ','.
  static std::string numbers(TcxGridDBTableView* AView) {
    std::string result;
    TcxCustomDataController* dc = AView->DataController();
    for (Integer i = 0; i < dc->GetRecordCount(); ++i) {
      if (i) result += ",";
      result += VarToStr(dc->Values(i, 0));
    }
    return result;
  }

  // The Num values of a view's rows (what it shows, after filtering), in row order.
  static std::string shownNumbers(TcxGridDBTableView* AView) {
    std::string result;
    TcxCustomDataController* dc = AView->DataController();
    for (Integer row = 0; row < dc->GetRowCount(); ++row) {
      if (row) result += ",";
      result += VarToStr(dc->Values(dc->GetRowInfo(row).RecordIndex, 0));
    }
    return result;
  }

  std::string dir, path;
  TForm* form = nullptr;
  TcxGrid* grid = nullptr;
  TcxGridDBTableView* master = nullptr;
  TcxGridDBTableView* detail = nullptr;
  TcxGridLevel* topLevel = nullptr;
  TcxGridLevel* childLevel = nullptr;
  TDataSource* masterSource = nullptr;
  TDataSource* detailSource = nullptr;
  std::unique_ptr<TADOConnection> con;
  std::unique_ptr<TADOQuery> masterQuery, detailQuery;
};

}  // namespace mdtest
