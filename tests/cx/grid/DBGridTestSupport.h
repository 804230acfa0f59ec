#pragma once
// The fixture of the grid tests that read real tables: a form holding a data-set table view
// bound to a query on a copy of an SQLite file, so that nothing a test does reaches the file
// it was copied from.
#include <functional>
#include <memory>
#include <string>

#include "TestFramework.h"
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
  // Copies AFile into a temporary folder and opens ASql on the copy through the grid's view;
  // ABeforeOpen runs once the view is bound and before the query opens. The view gets a
  // column for each field.
  void openGrid(const std::string& AFile, const std::string& ASql, const TRect& AFormBounds,
                const TRect& AGridBounds, const std::function<void()>& ABeforeOpen = {}) {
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
    dir = datatest::MakeTempDir();
    path = dir + "\\" + ExtractFileName(AFile);
    ASSERT_TRUE(CopyFileA(AFile.c_str(), path.c_str(), FALSE)) << AFile;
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
