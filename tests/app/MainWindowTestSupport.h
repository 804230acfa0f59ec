#pragma once
// The fixture the main window's tests start from: a window made as on a first start (no
// settings left by an earlier window), shown and active, and freed at the test's end.
#include "app/UPrincipal.h"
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
