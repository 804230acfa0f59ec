#pragma once
// The fixture of the grid tests that read real tables: a form holding a data-set table view
// bound to a query on a file in a temporary folder (a copy of an SQLite file, so that nothing
// a test does reaches the file it was copied from, or a file the test writes there).
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "TestFramework.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridLevel.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/SysUtils.h"

namespace gridtest {

// The sample survey database the build makes (table domicilios).
inline std::string sampleDatabase() {
  return ExpandFileName(ExtractFilePath(ParamStr(0)) + "..\\data\\amostra.db");
}

class DBGridFileTest : public guitest::GuiTest {
protected:
  // The view's column bound to AFieldName, null when none is.
  TcxGridColumn* column(const std::string& AFieldName) {
    for (Integer i = 0; i < view->ItemCount(); ++i)
      if (view->DataController()->GetItemField(i)->FieldName() == AFieldName)
        return static_cast<TcxGridColumn*>(view->Items(i));
    return nullptr;
  }
  TcxDataFilterCriteria* filter() { return view->DataController()->Filter(); }
  // The ids (first column) of the rows the filter, made active, lets through.
  std::set<Integer> filteredIds() {
    filter()->SetActive(true);
    TcxCustomDataController* dc = view->DataController();
    std::set<Integer> ids;
    for (Integer row = 0; row < dc->GetRowCount(); ++row)
      ids.insert(dc->Values(dc->GetRowInfo(row).RecordIndex, 0).AsInteger());
    return ids;
  }
  // The rows of criteria built by hand (the filter is cleared first and afterwards).
  std::set<Integer> idsFor(const std::function<void(TcxDataFilterCriteria*)>& ABuild) {
    filter()->Clear();
    ABuild(filter());
    std::set<Integer> ids = filteredIds();
    filter()->Clear();
    return ids;
  }
  // Copies AFile into a temporary folder and opens ASql on the copy through the grid's view;
  // ABeforeOpen runs once the view is bound and before the query opens. The view gets a
  // column for each field.
  void openGrid(const std::string& AFile, const std::string& ASql, const TRect& AFormBounds,
                const TRect& AGridBounds, const std::function<void()>& ABeforeOpen = {}) {
    makeFile(ExtractFileName(AFile), [&](const std::string& ACopy) {
      ASSERT_TRUE(CopyFileA(AFile.c_str(), ACopy.c_str(), FALSE)) << AFile;
    });
    if (HasFatalFailure()) return;
    openGridOnFile(ASql, AFormBounds, AGridBounds, ABeforeOpen);
  }
  // Makes a temporary folder (dir, removed at the end of the test) and the file AName in it
  // (path), written by AMake at the path it is given.
  void makeFile(const std::string& AName, const std::function<void(const std::string&)>& AMake) {
    dir = datatest::MakeTempDir();
    path = dir + "\\" + AName;
    AMake(path);
  }
  // Opens ASql on the file at path through the view of a new grid, as openGrid does.
  void openGridOnFile(const std::string& ASql, const TRect& AFormBounds, const TRect& AGridBounds,
                      const std::function<void()>& ABeforeOpen = {}) {
    form = TForm::CreateNew(nullptr);
    form->SetBounds(AFormBounds.left, AFormBounds.top, AFormBounds.right - AFormBounds.left,
                  AFormBounds.bottom - AFormBounds.top);
    grid = New<TcxGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(AGridBounds.left, AGridBounds.top, AGridBounds.right - AGridBounds.left,
                  AGridBounds.bottom - AGridBounds.top);
    view = New<TcxGridDBTableView>(form);
    view->SetControl(grid);
    auto* level = New<TcxGridLevel>(form);
    level->SetParentComponent(grid);
    level->SetGridView(view);
    source = New<TDataSource>(form);
    con = std::make_unique<TADOConnection>(nullptr);
    con->SetConnectionString(datatest::ConnectionStringFor(path));
    q = std::make_unique<TADOQuery>(nullptr);
    q->SetConnection(con.get());
    q->SQL()->SetText(ASql);
    source->SetDataSet(q.get());
    view->DataController()->SetDataSource(source);
    if (ABeforeOpen) ABeforeOpen();
    q->Open();
    view->DataController()->CreateItemsForAllFields();
  }
  // Shows the form and lays the grid out; with AFocusSite the rows take the keyboard.
  void showGrid(bool AFocusSite) {
    guitest::showAndActivate(form);
    grid->LayoutChanged();
    if (!AFocusSite) return;
    view->Site()->SetFocus();
    guitest::pumpFor(30);
  }
  void TearDown() override {
    if (form) form->Free();
    form = nullptr;
    q.reset();
    con.reset();
    guitest::GuiTest::TearDown();
    if (!dir.empty()) datatest::RemoveTree(dir);
  }

  std::string dir, path;
  TForm* form = nullptr;
  TcxGrid* grid = nullptr;
  TcxGridDBTableView* view = nullptr;
  TDataSource* source = nullptr;
  std::unique_ptr<TADOConnection> con;
  std::unique_ptr<TADOQuery> q;
};

}  // namespace gridtest
