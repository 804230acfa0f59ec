#pragma once
// The fixtures the main window's tests start from: a window made as on a first start (no
// settings left by an earlier window), shown and active, and freed at the test's end; and
// the same window beside a temporary folder for the files a test makes or copies.
#include <string>

#include "app/UPrincipal.h"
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
