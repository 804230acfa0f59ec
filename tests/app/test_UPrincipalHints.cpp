// The main window's hints: the real pointer rests on each control that carries a hint in the
// stored form, and the application's hint window shows that control's text after the pause.
// Turning ShowHint off on a panel takes the hints of the controls that follow it away, and
// turning it on again brings them back. The screen with a hint goes to a PNG for a person to
// look at.
#include "app/UPrincipal.h"
#include "tests/app/MainWindowTestSupport.h"
#include "platform/gui/GuiTestSupport.h"

using guitest::GuiTest;

namespace {

class MainWindowHintsTest : public MainWindowTestBase {
protected:
  void SetUp() override {
    MainWindowTestBase::SetUp();
    // The inner page that holds the radio group "Tipo".
    form->JvgPageControl2->SetActivePage(form->TabTipoAmostragem);
    guitest::pumpFor(50);
  }
  void TearDown() override {
    // The hint window goes, so the next tests start without it.
    Application->SetShowHint(false);
    Application->SetShowHint(true);
    MainWindowTestBase::TearDown();
  }

  static bool hintShowing() {
    THintWindow* w = Application->HintWindow();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  // The text of the hint window when it shows, else "".
  static std::string shownHint() { return hintShowing() ? Application->HintWindow()->Caption() : ""; }

  // Rests the pointer on a place with no hint (the caption "Base de Dados:") until no hint shows.
  void restAway() {
    guitest::moveMouseTo(form->Label1->ClientToScreen(Point(3, 3)));
    EXPECT_TRUE(guitest::pumpUntil([] { return !hintShowing(); })) << "a hint stays over a label";
  }
  // Rests the pointer in the middle of Control and waits (up to well past the pause) for
  // a hint with Text.
  bool restOn(TControl* Control, const std::string& Text) {
    guitest::moveMouseTo(Control->ClientToScreen(Point(Control->Width() / 2, Control->Height() / 2)));
    return guitest::pumpUntil([&] { return shownHint() == Text; });
  }

};

TEST_F(MainWindowHintsTest, EachControlWithAStoredHintShowsItWhenThePointerRestsOnIt) {
  // Native windows (the file edit's edit, the check lists), drawn ones (the buttons, the
  // radio group) and a disabled one ("Gerar Estrato" waits for a table).
  TControl* controls[] = {form->EdArquivo,           form->BtnAbrirBanco,       form->BtnGerarEstrato,
                          form->CamposObrigatorios, form->CamposDependentes,   form->CamposIndependentes,
                          form->GrTipo};
  ASSERT_FALSE(form->BtnGerarEstrato->Enabled());
  for (TControl* control : controls) {
    ASSERT_FALSE(control->Hint().empty()) << control->Name() << " carries a hint in the stored form";
    EXPECT_TRUE(control->ShowHint()) << control->Name() << " follows the form's ShowHint";
    restAway();
    const DWORD start = GetTickCount();
    ASSERT_TRUE(restOn(control, control->Hint()))
        << control->Name() << ": no hint, or another text: \"" << shownHint() << "\"";
    EXPECT_GE(GetTickCount() - start + 50, static_cast<DWORD>(Application->HintPause()))
        << control->Name() << ": the hint waits for the pause";
    // Below the pointer, not somewhere else on the screen.
    POINT cursor;
    GetCursorPos(&cursor);
    RECT r;
    GetWindowRect(Application->HintWindow()->Handle(), &r);
    EXPECT_TRUE(r.left <= cursor.x + 2 && cursor.x <= r.right && r.top >= cursor.y && r.top <= cursor.y + 40)
        << control->Name() << ": hint at " << r.left << "," << r.top << " for the pointer at " << cursor.x << ","
        << cursor.y;
    if (control == form->CamposDependentes) {
      TBitmap screen;
      guitest::captureWindow(GetDesktopWindow(), screen);
      EXPECT_FALSE(guitest::savePng(screen, "main-window-hint").empty());
    }
  }
  EXPECT_TRUE(boxes().Calls().empty());
}

TEST_F(MainWindowHintsTest, ShowHintOfAPanelReachesTheControlsThatFollowIt) {
  // The upper panel's controls take their ShowHint from it (ParentShowHint); one control
  // set on its own keeps its setting.
  form->CamposIndependentes->SetParentShowHint(false);
  form->PSuperior->SetShowHint(false);
  EXPECT_FALSE(form->EdArquivo->ShowHint());
  EXPECT_FALSE(form->CamposObrigatorios->ShowHint());
  EXPECT_TRUE(form->CamposIndependentes->ShowHint());
  EXPECT_FALSE(form->GrTipo->ShowHint()) << "the radio group, three levels further in, follows too";
  EXPECT_TRUE(form->Paginas->ShowHint()) << "another panel's control keeps the form's setting";

  restAway();
  guitest::moveMouseTo(form->CamposObrigatorios->ClientToScreen(Point(20, 100)));
  // Measured with a timer of this thread started after the hint's pause began: a busy machine
  // hands the hint's timer out first, so no hint that was due is missed.
  EXPECT_FALSE(guitest::pumpUntilBeforeTimer(hintShowing, Application->HintPause() + 700))
      << "a hint shows for a control whose panel turned hints off: \"" << shownHint() << "\"";
  EXPECT_TRUE(restOn(form->CamposIndependentes, form->CamposIndependentes->Hint()))
      << "a control with its own ShowHint keeps its hint";

  form->PSuperior->SetShowHint(true);
  restAway();
  EXPECT_TRUE(restOn(form->CamposObrigatorios, form->CamposObrigatorios->Hint()))
      << "the hint comes back with the panel's ShowHint: \"" << shownHint() << "\"";
  EXPECT_TRUE(boxes().Calls().empty());
}

}  // namespace
