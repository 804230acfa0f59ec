// The main window by the keyboard alone: a whole run made with real keys only (the table
// opened, target, attributes and type chosen, the stop criterion changed, the run started,
// each result page read and the tree saved), and Tab and Shift+Tab passing through the whole
// window without being caught by the grid or stopping where nothing shows the focus.
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "MainWindowTestSupport.h"
#include "dx/bars/dxStatusBar.h"
#include "platform/native/JetEngine.h"

using namespace datatest;
using namespace guitest;

namespace {

using mainwindowtest::treeText;

// casas: eight households of two regions in two zones.
std::string makeCasas(const std::string& Dir) {
  const std::string path = Dir + "\\casas.db";
  native::JetDatabase db = mainwindowtest::createDatabase(path);
  using native::JetType;
  using native::jetTypeDeclaration;
  db.execute("create table casas (regiao " + jetTypeDeclaration(JetType::Text, 20) + ", zona " +
             jetTypeDeclaration(JetType::Text, 10) + ", renda " + jetTypeDeclaration(JetType::Double) + ")");
  db.execute("insert into casas values ('a', 'u', 10), ('a', 'r', 12), ('a', 'u', 11), ('a', 'r', 13), "
             "('b', 'u', 20), ('b', 'r', 24), ('b', 'u', 21), ('b', 'r', 26)");
  return path;
}

using mainwindowtest::readFile;

bool focusIn(TWinControl* Control) {
  const HWND focus = GetFocus();
  return focus && Control->HandleAllocated() && (focus == Control->Handle() || IsChild(Control->Handle(), focus));
}

class MainWindowKeyboardTest : public MainWindowFilesTestBase {
protected:
  void TearDown() override {
    TJvSaveDialog::ExecuteHook() = nullptr;
    MainWindowFilesTestBase::TearDown();
  }
  // Presses Tab (Shift+Tab when Back) until the focus is in Target; whether it got there
  // within Presses presses.
  bool tabTo(TWinControl* Target, bool Back = false, int Presses = 40) {
    for (int i = 0; i < Presses && !focusIn(Target); ++i) pressKey(VK_TAB, Back);
    return focusIn(Target);
  }
  // Replaces the text of the focused single-line editor by Text, as typed.
  void retype(const std::string& Text) {
    pressKey(VK_HOME);
    pressWith({VK_SHIFT}, VK_END);
    pressKey(VK_DELETE);
    typeText(Text);
  }
  // Checks the item Name of the focused check list with the arrows and Space.
  void checkItem(TCheckListBox* List, const std::string& Name) {
    const Integer index = List->Items()->IndexOf(Name);
    ASSERT_GE(index, 0) << Name;
    pressKey(VK_HOME);
    for (Integer i = 0; i < index; ++i) pressKey(VK_DOWN);
    ASSERT_EQ(List->ItemIndex(), index) << Name;
    pressKey(VK_SPACE);
    ASSERT_TRUE(List->Checked(index)) << Name;
  }
};

TEST_F(MainWindowKeyboardTest, AWholeRunByTheKeyboardAlone) {
  const std::string path = makeCasas(dir);
  const std::string saved = dir + "\\arvore.txt";

  // The database and the table, then "Abrir" by Space.
  ASSERT_TRUE(tabTo(form->edTabela));
  retype("casas");
  ASSERT_TRUE(tabTo(form->EdArquivo, true));
  retype(path);
  ASSERT_EQ(form->EdArquivo->FileName(), path);
  ASSERT_TRUE(tabTo(form->BtnAbrirBanco));
  pressKey(VK_SPACE);
  ASSERT_TRUE(pumpUntil([&] { return form->Tabela->Active(); })) << "the table opens";
  pumpUntilIdle();

  // Target and attributes.
  ASSERT_TRUE(tabTo(form->CamposDependentes));
  checkItem(form->CamposDependentes, "renda");
  ASSERT_TRUE(tabTo(form->CamposIndependentes));
  checkItem(form->CamposIndependentes, "regiao");
  checkItem(form->CamposIndependentes, "zona");

  // The type, on the configuration box's second page (Ctrl+Tab turns the pages). While
  // nothing is chosen the group is a Tab stop, and Tab enters and leaves it choosing nothing.
  ASSERT_TRUE(tabTo(form->JvgPageControl2));
  pressWith({VK_CONTROL}, VK_TAB);
  ASSERT_EQ(form->JvgPageControl2->ActivePage(), form->TabTipoAmostragem);
  const Variant minimum = form->cxQtdeMinCasos->Value();
  ASSERT_TRUE(tabTo(form->GrTipo)) << "the type group is a Tab stop while nothing is chosen";
  EXPECT_EQ(form->GrTipo->ItemIndex(), -1) << "entering the group chooses nothing";
  pressKey(VK_TAB);
  EXPECT_TRUE(focusIn(form->cxQtdeMinCasos)) << "Tab leaves the group";
  EXPECT_EQ(form->GrTipo->ItemIndex(), -1) << "leaving the group chooses nothing";

  // A run without a type is refused and puts the focus in the group, where Space chooses and
  // the arrows move the choice without leaving the group.
  ASSERT_TRUE(tabTo(form->BtnGerarEstrato, true));
  pressKey(VK_SPACE);
  ASSERT_TRUE(pumpUntil([&] { return !boxes().Calls().empty(); }));
  EXPECT_EQ(boxes().Calls()[0].Text, "Escolha o tipo de amostragem.");
  expectBoxes();
  ASSERT_TRUE(focusIn(form->GrTipo)) << "the refusal puts the focus in the group";
  EXPECT_EQ(form->GrTipo->ItemIndex(), -1) << "the refusal chooses nothing";
  TBitmap shot;
  captureClient(form->GrTipo, shot);
  EXPECT_FALSE(savePng(shot, "UPrincipal-type-group-by-keyboard").empty());
  pressKey(VK_SPACE);
  EXPECT_EQ(form->GrTipo->ItemIndex(), 0) << "Space chooses";
  pressKey(VK_DOWN);
  EXPECT_EQ(form->GrTipo->ItemIndex(), 1) << "Down moves the choice within the group";
  EXPECT_TRUE(focusIn(form->GrTipo));
  EXPECT_EQ(VarToStr(form->cxQtdeMinCasos->Value()), VarToStr(minimum)) << "the arrows touch no other control";
  pressKey(VK_TAB);
  EXPECT_TRUE(focusIn(form->cxQtdeMinCasos)) << "Tab leaves the group";
  pressKey(VK_TAB, true);
  EXPECT_TRUE(focusIn(form->GrTipo->Buttons(1))) << "Shift+Tab comes back to the chosen type";
  EXPECT_EQ(form->GrTipo->ItemIndex(), 1);

  // The stop criterion: no level of cuts below the first.
  pressWith({VK_CONTROL}, VK_TAB);
  ASSERT_EQ(form->JvgPageControl2->ActivePage(), form->TabCriterioParada);
  ASSERT_TRUE(tabTo(form->cxNiveis));
  retype("0");
  pressKey(VK_TAB);

  // The run.
  ASSERT_TRUE(tabTo(form->BtnGerarEstrato, true));
  pressKey(VK_SPACE);
  ASSERT_TRUE(pumpUntil([&] { return !form->Running() && form->Redit1->Lines()->Count() > 0; }))
      << "the run ends with its report";
  EXPECT_TRUE(boxes().Calls().empty());
  EXPECT_EQ(form->GrTipo->ItemIndex(), 1);
  EXPECT_EQ(treeText(form->tvArvore).find("\t\t"), std::string::npos) << "one level of cuts: " << treeText(form->tvArvore);

  // Each result page, turned with Ctrl+Tab; its control takes the focus and shows the run's
  // results. On the tree's page the tree is saved through its context menu, opened by the
  // keyboard.
  TJvSaveDialog::ExecuteHook() = [&](TJvSaveDialog* Dialog) {
    Dialog->SetFileName(saved);
    return true;
  };
  ASSERT_TRUE(tabTo(form->Paginas));
  struct Page {
    TTabSheet* Sheet;
    TWinControl* Control;
    std::function<bool()> Shows;
  };
  const std::vector<Page> pages = {
      {form->Detalhes, form->mm1, [&] { return form->mm1->Lines()->Count() > 0; }},
      {form->Estrato, form->Mestrato, [&] { return form->Mestrato->Lines()->Count() == 2; }},
      {form->TabSheet1, form->tvArvore, [&] { return form->tvArvore->Items()->Count() == 3; }},
      {form->TabSheet2, form->Redit1, [&] { return form->Redit1->Lines()->Count() > 0; }},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.Sheet->Caption());
    if (!focusIn(form->Paginas)) ASSERT_TRUE(tabTo(form->Paginas));
    for (int i = 0; i < 5 && form->Paginas->ActivePage() != page.Sheet; ++i) pressWith({VK_CONTROL}, VK_TAB);
    ASSERT_EQ(form->Paginas->ActivePage(), page.Sheet);
    ASSERT_TRUE(tabTo(page.Control));
    pressWith({VK_CONTROL}, VK_END);
    EXPECT_TRUE(page.Shows());
    if (page.Control != form->tvArvore) continue;
    // The menu's loop runs on this thread while it is open: the keys come from a thread of
    // their own, as a user's do.
    playInput({{InputStep::KeyDown, {0, 0}, VK_SHIFT},
               {InputStep::Key, {0, 0}, VK_F10},
               {InputStep::KeyUp, {0, 0}, VK_SHIFT},
               {InputStep::Key, {0, 0}, VK_DOWN},
               {InputStep::Key, {0, 0}, VK_RETURN}});
    ASSERT_TRUE(pumpUntil([&] { return FileExists(saved); })) << "the tree is saved";
    pumpUntilIdle();
  }
  std::string expected;
  for (char c : treeText(form->tvArvore)) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(readFile(saved), expected);
  EXPECT_TRUE(boxes().Calls().empty());
}

// Tab and Shift+Tab through the whole window, with a table open: each stop is a control that
// shows, never the status bar (which shows no focus) or the grid around its view, and
// Shift+Tab leaves the grid's view as Tab does.
TEST_F(MainWindowKeyboardTest, TabAndShiftTabPassThroughTheWholeWindow) {
  const std::string path = makeCasas(dir);
  form->EdArquivo->SetFileName(path);
  form->edTabela->SetText("casas");
  form->BtnAbrirBanco->Click();
  ASSERT_TRUE(form->Tabela->Active());
  pumpUntilIdle();
  TWinControl* site = form->GradeDBTableView1->Site();
  for (bool back : {false, true}) {
    SCOPED_TRACE(back ? "Shift+Tab" : "Tab");
    form->EdArquivo->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return focusIn(form->EdArquivo); }));
    bool grid = false;
    int sinceGrid = -1;
    for (int i = 0; i < 40; ++i) {
      pressKey(VK_TAB, back);
      const HWND focus = GetFocus();
      ASSERT_NE(focus, nullptr);
      EXPECT_TRUE(IsWindowVisible(focus)) << "press " << i;
      EXPECT_FALSE(focusIn(form->dxStatusBar1)) << "press " << i;
      EXPECT_NE(focus, form->Grade->Handle()) << "press " << i;
      if (focusIn(site)) {
        grid = true;
        sinceGrid = 0;
      } else if (sinceGrid >= 0) {
        ++sinceGrid;
      }
      if (focusIn(form->EdArquivo)) break;
    }
    EXPECT_TRUE(grid) << "the grid's view is a stop";
    EXPECT_GT(sinceGrid, 0) << "the focus leaves the grid's view";
    EXPECT_TRUE(focusIn(form->EdArquivo)) << "the round comes back to the first control";
  }
}

}  // namespace
