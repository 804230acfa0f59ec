#pragma once
// The fixtures the main window's tests start from: a window made as on a first start (no
// settings left by an earlier window), shown and active, and freed at the test's end; and
// the same window beside a temporary folder for the files a test makes or copies; and that
// window with nwind's orders open.
#include <string>

#include "TestFramework.h"
#include "app/UPrincipal.h"
#include "cx/grid/cxGridDBTableView.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/SysUtils.h"

class MainWindowTestBase : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    DeleteFile(ExtractFilePath(ParamStr(0)) + "Prj_Movandi.ini");
    form = own(New<TFrmPrincipal>(nullptr));
    guitest::showAndActivate(form);
    guitest::pumpFor(100);
  }

  TFrmPrincipal* form = nullptr;
};

// The main window and a temporary folder (dir), made before the window and removed after it.
class MainWindowFilesTestBase : public MainWindowTestBase {
protected:
  void SetUp() override {
    dir = datatest::MakeTempDir();
    MainWindowTestBase::SetUp();
  }
  void TearDown() override {
    MainWindowTestBase::TearDown();
    datatest::RemoveTree(dir);
  }

  std::string dir;
};

// The main window with nwind's orders (a copy of the sample in the temporary folder) open on
// the "Dados" page.
class OrdersWindowTestBase : public MainWindowFilesTestBase {
protected:
  void openOrders() {
    std::string sample = "Z:" + DataFilePath("nwind.mdb");
    for (char& c : sample)
      if (c == '/') c = '\\';
    const std::string copy = dir + "\\nwind.mdb";
    ASSERT_TRUE(CopyFileA(sample.c_str(), copy.c_str(), FALSE)) << sample;
    form->EdArquivo->SetFileName(copy);
    form->edTabela->SetText("orders");
    form->BtnAbrirBanco->Click();
    ASSERT_TRUE(form->Tabela->Active());
    form->Paginas->SetActivePage(form->Dados);
    guitest::pumpFor(150);
  }
  // The grid's column of the field named (a failure when there is none).
  TcxGridDBColumn* columnOf(const std::string& AFieldName) {
    TcxGridDBTableView* view = form->GradeDBTableView1;
    for (Integer i = 0; i < view->ItemCount(); ++i)
      if (auto* column = dynamic_cast<TcxGridDBColumn*>(view->Items(i)))
        if (column->DataBinding()->Field() && column->DataBinding()->Field()->FieldName() == AFieldName) return column;
    ADD_FAILURE() << "no column of " << AFieldName;
    return nullptr;
  }
};
