// The main window's toolbar: the bar manager built from the window's description shows its
// buttons, and a click on one runs the window's handler.
#include <memory>
#include <string>

#include "TestFramework.h"
#include "app/UPrincipal.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarTypes.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

TEST(MainWindowToolbar, ShowsItsButtonsAndAClickRunsTheWindowsHandler) {
  // The settings file sits beside the test program. It is deleted before the form exists, so that
  // finding it later proves the click wrote it and not an earlier run.
  const std::string ini = ExtractFilePath(ParamStr(0)) + "Prj_Movandi.ini";
  DeleteFile(ini);
  std::unique_ptr<TFrmPrincipal> form(New<TFrmPrincipal>(nullptr));
  showAndActivate(form.get());
  // Pending messages must be worked off first, because the checks below read heights, widths and
  // item rectangles that depend on a finished layout.
  pumpUntilIdle();
  TdxBarManager* manager = form->dxBarManager1;
  ASSERT_EQ(manager->Bars()->Count(), 1);
  TdxBar* bar = manager->Bars()->Items(0);
  EXPECT_EQ(bar->Caption(), "Principal");
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  ASSERT_NE(bar->Control(), nullptr);
  ASSERT_EQ(bar->ItemLinks()->Count(), 2);
  EXPECT_EQ(bar->ItemLinks()->Items(0)->Item(), form->btnGeraestrato);
  EXPECT_EQ(bar->ItemLinks()->Items(1)->Item(), form->SalvarCFG);
  EXPECT_FALSE(form->btnGeraestrato->Glyph()->Empty());
  EXPECT_EQ(manager->BuiltInDockControl(dsTop)->Height(), 26) << "one toolbar row of 26 pixels";
  EXPECT_EQ(bar->Control()->Width(), manager->BuiltInDockControl(dsTop)->ClientWidth()) << "a whole-row bar";
  EXPECT_EQ(form->dxBarSubItem1->ItemLinks()->Count(), 3);
  EXPECT_TRUE(form->dxBarSubItem1->ItemLinks()->Items(2)->BeginGroup());
  TBitmap shot;
  captureClient(form.get(), shot);
  savePng(shot, "main-window");

  // 35 is the value searched for in the saved text below, so it has to be set before the click.
  form->cxCatValoresContinuos->SetValue(Variant(35));
  TdxBarItemLink* salvar = bar->ItemLinks()->Items(1);
  const TRect& r = salvar->ItemRect();
  // The rectangle comes from the link, and the click goes to the bar's own control, at the
  // rectangle's centre.
  clickAt(bar->Control(), guitest::centreOf(r));
  pumpUntil([&] { return FileExists(ini); });
  // If the file never appeared the text stays empty, so the search below fails with its message.
  std::unique_ptr<TStringList> text(new TStringList);
  if (FileExists(ini)) text->LoadFromFile(ini);
  EXPECT_NE(text->Text().find("QtdeCategorias=35"), std::string::npos) << "the toolbar button ran SalvarCFGClick:\n"
                                                                        << text->Text();
  form.reset();
  DeleteFile(ini);
}

}  // namespace
