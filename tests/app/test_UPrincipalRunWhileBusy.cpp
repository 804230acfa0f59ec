// The run against the user's clicks, as the user meets them: the run grows its tree from the
// options it started with, whatever is clicked or changed on the window meanwhile; the window
// takes none of the clicks and keys given to it during the run (the grid writes nothing), its
// progress box stays above it on the display and keeps the keyboard (Esc reaches Cancel), and the
// pointer over it shows the busy shape.
#include <functional>
#include <string>
#include <vector>

#include "app/UPrincipal.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/native/XServerInput.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "tests/app/MainWindowTestSupport.h"

#include <commctrl.h>

using mainwindowtest::lines;
using mainwindowtest::treeText;

namespace {

using mainwindowtest::UserDuringRun;

// The run has grown a few nodes and its progress box shows.
bool runUnderWay(TFrmPrincipal* Form) {
  return Form->Running() && Form->Aguarde->Form() && IsWindowVisible(Form->Aguarde->Form()->Handle()) &&
         Form->tvArvore->Items()->Count() >= 4;
}

// The middle of a check list's item's tick box, on the screen.
TPoint tickOf(TCheckListBox* List, const std::string& Item) {
  const Integer i = List->Items()->IndexOf(Item);
  RECT r{};
  SendMessageA(List->Handle(), LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
  return List->ClientToScreen(TPoint{r.left + 7, (r.top + r.bottom) / 2});
}

bool inside(HWND Window, const TPoint& P) {
  RECT r;
  GetWindowRect(Window, &r);
  return P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom;
}

class RunWhileBusyTest : public SampleWindowTestBase {
protected:
  RunWhileBusyTest() { asMainForm = true; }
  // The ordinary run: income by region, zone, dwellers and rooms, proportional allocation.
  void setOptions(Integer Levels) {
    check(form->CamposDependentes, {"renda"});
    check(form->CamposIndependentes, {"regiao", "zona", "moradores", "comodos"});
    form->GrTipo->SetItemIndex(1);
    form->cxNiveis->SetValue(Variant(Levels));
    form->cxQtdeMinCasos->SetValue(Variant(0));
  }
  // Presses "Gerar Estrato" on the display and waits for the run it starts to end.
  void runByClick() {
    mainwindowtest::ProgressShows shows(form->Aguarde);
    guitest::clickOnDisplay(form->BtnGerarEstrato->ClientToScreen(guitest::centreOf(form->BtnGerarEstrato)));
    ASSERT_TRUE(guitest::pumpUntil([&] { return shows.Count() > 0 && !form->Running(); }, 300000))
        << "the run should start and end";
    guitest::pumpUntilIdle();
  }
  HWND box() { return form->Aguarde->Form() ? form->Aguarde->Form()->Handle() : nullptr; }
  // A point of the grid's rows that the progress box does not cover.
  TPoint gridPoint() {
    TWinControl* site = form->GradeDBTableView1->Site();
    for (Integer y = 40; y < site->Height(); y += 20) {
      const TPoint p = site->ClientToScreen(TPoint{60, y});
      if (!box() || !inside(box(), p)) return p;
    }
    return site->ClientToScreen(TPoint{60, 40});
  }
};

}  // namespace

// The same run twice: untouched, and with two of its attributes' ticks clicked away on the
// display once the run has grown a few nodes. The clicks change nothing: the ticks stay as the
// run found them, and the tree and the log are those of the untouched run.
TEST_F(RunWhileBusyTest, TicksClickedAwayDuringTheRunLeaveItsTreeAsTheUntouchedRunsTree) {
  setOptions(4);
  runByClick();
  ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  const std::string untouchedTree = treeText(form->tvArvore);
  const std::string untouchedLog = lines(form->mm1->Lines());
  ASSERT_GT(form->tvArvore->Items()->Count(), 20) << untouchedTree;

  std::vector<UserDuringRun::Step> steps;
  for (const char* item : {"moradores", "comodos"})
    steps.push_back({std::string("a click on the tick of ") + item, [this, item] {
                       const TPoint p = tickOf(form->CamposIndependentes, item);
                       ASSERT_FALSE(box() && inside(box(), p)) << "the progress box covers the tick of " << item;
                       xserver::click(p.x, p.y);
                     }});
  UserDuringRun user([this] { return runUnderWay(form); }, steps, [](const std::string&) {});
  runByClick();
  ASSERT_EQ(user.Done(), steps.size()) << "the clicks were made during the run";
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  for (const char* item : {"regiao", "zona", "moradores", "comodos"})
    EXPECT_TRUE(form->CamposIndependentes->Checked(form->CamposIndependentes->Items()->IndexOf(item)))
        << item << " stays ticked";
  EXPECT_EQ(treeText(form->tvArvore), untouchedTree);
  EXPECT_EQ(lines(form->mm1->Lines()), untouchedLog);
}

// Each option the run reads, changed on the window while the run works (as no user can now,
// but as any code of the window might): the run goes on with the options it started with, and
// its tree and log are those of the untouched run.
TEST_F(RunWhileBusyTest, EveryOptionChangedDuringTheRunIsForTheNextRun) {
  setOptions(4);
  runByClick();
  const std::string untouchedTree = treeText(form->tvArvore);
  const std::string untouchedLog = lines(form->mm1->Lines());
  struct Change {
    const char* What;
    std::function<void()> Make;
  };
  const std::vector<Change> changes = {
      {"the attributes' ticks", [this] { check(form->CamposIndependentes, {"regiao", "zona"}); }},
      {"the level", [this] { form->cxNiveis->SetValue(Variant(1)); }},
      {"the minimum of cases", [this] { form->cxQtdeMinCasos->SetValue(Variant(400)); }},
      {"the allocation type", [this] { form->GrTipo->SetItemIndex(0); }},
      {"the categories", [this] {
         form->cxCatValoresContinuos->SetValue(Variant(3));
         form->ckCategoria->SetChecked(true);
       }},
      {"a mandatory field", [this] { check(form->CamposObrigatorios, {"regiao"}); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.What);
    setOptions(4);
    form->ckCategoria->SetChecked(false);
    check(form->CamposObrigatorios, {});
    UserDuringRun user([this] { return runUnderWay(form); }, {{change.What, change.Make}}, [](const std::string&) {});
    runByClick();
    ASSERT_EQ(user.Done(), 1u) << "the change was made during the run";
    EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
    expectBoxes();
    EXPECT_EQ(treeText(form->tvArvore), untouchedTree);
    EXPECT_EQ(lines(form->mm1->Lines()), untouchedLog);
  }
}

// Clicks on the window during the run (its grid, a result page's tab), a drag of its title bar
// and sizing by its corner: after each the display stacks the progress box above the window and
// the box is the active window; the window moved and sized all the same. The display shows the
// busy pointer over the window (over the condition's memo too, which has a pointer of its own)
// and the box's own over the box. Esc then reaches the box's Cancel: the run stops there.
TEST_F(RunWhileBusyTest, TheProgressBoxStaysAboveTheWindowAndKeepsTheKeyboard) {
  setOptions(7);
  check(form->CamposIndependentes, {"regiao", "estado", "zona", "moradores", "comodos"});
  std::vector<std::string> below, inactive;
  RECT before{};
  GetWindowRect(form->Handle(), &before);
  TPoint corner{};
  const Integer drag = 40;
  std::vector<UserDuringRun::Step> steps = {
      {"a click on the grid", [this] {
         const TPoint p = gridPoint();
         xserver::click(p.x, p.y);
       }},
      {"a click on the tab of the tree's page", [this] {
         RECT r{};
         TabCtrl_GetItemRect(form->Paginas->Handle(), 3, &r);
         const TPoint p = form->Paginas->ClientToScreen(guitest::centreOf(r));
         xserver::click(p.x, p.y);
       }},
      {"the pointer over the condition", [this] {
         const TPoint p = form->clausula->ClientToScreen(guitest::centreOf(form->clausula));
         xserver::movePointer(p.x, p.y);
       }},
      {"the pointer over the box", [this] {
         const TPoint p = form->Aguarde->Form()->ClientToScreen(TPoint{10, 10});
         xserver::movePointer(p.x, p.y);
       }},
      {"the press on the bottom right corner", [&] {
         RECT r;
         GetWindowRect(form->Handle(), &r);
         corner = TPoint{r.right - 2, r.bottom - 2};
         ASSERT_EQ(SendMessageA(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y)), HTBOTTOMRIGHT);
         xserver::movePointer(corner.x, corner.y);
         xserver::leftButton(true);
       }},
      {"the corner dragged", [&] { xserver::movePointer(corner.x + drag, corner.y + drag); }},
      {"the corner released", [&] { xserver::leftButton(false); }},
  };
  const std::vector<UserDuringRun::Step> titleBar = mainwindowtest::titleBarDrag(form->Handle(), drag);
  steps.insert(steps.begin() + 2, titleBar.begin(), titleBar.end());
  RECT moved{}, sized{};
  // The pointer's shape on the display over the grid during the run, and over the box.
  unsigned long long busyShape = 0, boxShape = 0, conditionShape = 0;
  TPoint gridAt{}, conditionAt{};
  UserDuringRun user([this] { return runUnderWay(form); }, steps, [&](const std::string& What) {
    if (!guitest::xStackedAbove(box(), form->Handle())) below.push_back(What);
    if (GetActiveWindow() != box()) inactive.push_back(What);
    if (What == "a click on the grid") {
      busyShape = xserver::pointerShape();
      GetCursorPos(&gridAt);
      // What the display shows then, for a person to look at.
      RECT r;
      GetWindowRect(form->Handle(), &r);
      TBitmap shot;
      guitest::captureScreen(r, shot);
      guitest::savePng(shot, "run-box-above-window-after-a-click");
    }
    if (What == "the pointer over the condition") {
      conditionShape = xserver::pointerShape();
      GetCursorPos(&conditionAt);
    }
    if (What == "the pointer over the box") boxShape = xserver::pointerShape();
    if (What == "the title bar released") GetWindowRect(form->Handle(), &moved);
    if (What == "the corner released") {
      GetWindowRect(form->Handle(), &sized);
      // The box keeps the keyboard: Esc is its Cancel.
      guitest::pointerTo(TPoint{0, 0});
      INPUT esc[2]{};
      esc[0].type = esc[1].type = INPUT_KEYBOARD;
      esc[0].ki.wVk = esc[1].ki.wVk = VK_ESCAPE;
      esc[1].ki.dwFlags = KEYEVENTF_KEYUP;
      SendInput(2, esc, sizeof(INPUT));
    }
  });
  runByClick();
  ASSERT_EQ(user.Done(), steps.size()) << "every step was made during the run";
  EXPECT_EQ(below, std::vector<std::string>{}) << "after these the display showed the window above the box";
  EXPECT_EQ(inactive, std::vector<std::string>{}) << "after these the box was not the active window";
  EXPECT_EQ(moved.left - before.left, drag) << "the title bar moved the window";
  EXPECT_EQ(moved.top - before.top, drag);
  EXPECT_GT(sized.right, moved.right) << "the corner sized the window";
  EXPECT_GT(sized.bottom, moved.bottom);
  EXPECT_EQ(sized.left, moved.left);
  const std::string last = form->mm1->Lines()->Strings(form->mm1->Lines()->Count() - 1);
  EXPECT_EQ(last.rfind("Execução interrompida pelo usuário", 0), 0u) << "Esc cancelled the run: " << last;
  EXPECT_EQ(form->Paginas->ActivePage(), form->Dados) << "the click on the tab changed no page";
  // After the run the grid shows its own pointer again, the one the box showed meanwhile.
  guitest::moveMouseTo(gridAt);
  guitest::pumpUntilIdle();
  const unsigned long long idleShape = xserver::pointerShape();
  EXPECT_NE(busyShape, idleShape) << "the display showed the busy pointer over the grid during the run";
  EXPECT_EQ(boxShape, idleShape) << "the box kept its own pointer";
  // (The busy pointer may be animated: its shape is told apart from the two others.)
  guitest::moveMouseTo(conditionAt);
  EXPECT_TRUE(guitest::pumpUntil([&] { return xserver::pointerShape() != idleShape; }))
      << "the condition's memo shows its own pointer after the run";
  const unsigned long long memoShape = xserver::pointerShape();
  EXPECT_NE(conditionShape, memoShape) << "the display showed the busy pointer over the condition's memo during the run";
  EXPECT_NE(conditionShape, idleShape) << "the display showed the busy pointer over the condition's memo during the run";
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
}

// A copy of the sample survey in a temporary folder: a key typed in a grid cell during the run
// (after a click on the cell, and leaving it downwards as a user does) writes nothing to the file.
class RunWhileBusyFileTest : public RunWhileBusyTest {
protected:
  void SetUp() override {
    dir = datatest::MakeTempDir();
    RunWhileBusyTest::SetUp();
  }
  void TearDown() override {
    RunWhileBusyTest::TearDown();
    datatest::RemoveTree(dir);
  }
  std::string dir;
};

TEST_F(RunWhileBusyFileTest, AKeyTypedInTheGridDuringTheRunChangesNothingInTheFile) {
  const std::string copy = dir + "\\amostra.db";
  ASSERT_TRUE(CopyFileA(mainwindowtest::sampleDatabase().c_str(), copy.c_str(), FALSE));
  form->EdArquivo->SetFileName(copy);
  form->edTabela->SetText("domicilios");
  form->BtnAbrirBanco->Click();
  ASSERT_TRUE(form->Tabela->Active());
  form->Paginas->SetActivePage(form->Dados);
  guitest::pumpUntilIdle();
  check(form->CamposDependentes, {"renda"});
  check(form->CamposIndependentes, {"regiao", "zona", "moradores", "comodos"});
  form->GrTipo->SetItemIndex(1);
  form->cxNiveis->SetValue(Variant(4));
  const std::string bytes = mainwindowtest::readFile(copy);
  ASSERT_FALSE(bytes.empty());
  TcxGridDBTableView* view = form->GradeDBTableView1;
  TcxGridDBColumn* moradores = nullptr;
  for (Integer i = 0; i < view->ItemCount(); ++i)
    if (auto* c = dynamic_cast<TcxGridDBColumn*>(view->Items(i)); c && c->DataBinding()->FieldName() == "moradores")
      moradores = c;
  ASSERT_NE(moradores, nullptr);
  // The values of moradores of the records in view, as the file holds them.
  std::vector<std::string> values;
  {
    form->Tabela->DisableControls();
    ScopeExit enable([this] { form->Tabela->EnableControls(); });
    for (form->Tabela->First(); !form->Tabela->Eof() && values.size() < 100; form->Tabela->Next())
      values.push_back(form->Tabela->FieldByName("moradores")->AsString());
    form->Tabela->First();
  }
  // The record clicked: the first whose cell the progress box does not cover.
  Integer record = -1;
  std::string before;

  auto key = [](WORD Key) {
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = Key;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
  };
  std::vector<UserDuringRun::Step> steps = {
      {"a click on a cell of moradores", [&] {
         RECT covered{};
         GetWindowRect(box(), &covered);
         for (Integer r = 0; r < view->ViewData()->RecordCount() && record < 0; ++r) {
           TcxCustomGridRecordViewInfo* info = view->ViewData()->Records(r)->ViewInfo();
           TcxGridTableDataCellViewInfo* cell = info ? info->GetCellViewInfoByItem(moradores) : nullptr;
           if (!cell) continue;
           const TPoint p = view->Site()->ClientToScreen(guitest::centreOf(cell->Bounds));
           if (PtInRect(&covered, p)) continue;
           record = r;
           before = values.at(r);
           xserver::click(p.x, p.y);
         }
         ASSERT_GE(record, 0) << "a cell of moradores shows beside the progress box";
       }},
      {"F2", [&] { key(VK_F2); }},
      {"a digit", [&] { key(before == "7" ? '8' : '7'); }},
      {"Down", [&] { key(VK_DOWN); }},
  };
  UserDuringRun user([this] { return runUnderWay(form); }, steps, [](const std::string&) {});
  runByClick();
  ASSERT_EQ(user.Done(), steps.size()) << "the keys were typed during the run";
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  EXPECT_FALSE(view->Controller()->EditingController()->IsEditing()) << "no cell is being edited";
  form->Tabela->First();
  form->Tabela->MoveBy(record);
  EXPECT_EQ(form->Tabela->FieldByName("moradores")->AsString(), before);
  EXPECT_TRUE(mainwindowtest::readFile(copy) == bytes) << "the file changed during the run";
}

// A user who clicks the condition during the run and types "and renda > 1000" while waiting,
// on the display's keyboard: the box holds the keyboard, with its Cancel focused, but the keys
// were meant for the window and are dropped like the click: the run goes on to its end and the
// condition is as it was. A user who then clicks in the box itself has moved into it: a blank
// typed then presses its Cancel, and the run stops.
TEST_F(RunWhileBusyTest, KeysTypedAtTheWindowDuringTheRunDoNotCancelIt) {
  for (bool intoTheBox : {false, true}) {
    SCOPED_TRACE(intoTheBox ? "after a click in the box" : "typed at the window");
    setOptions(5);
    form->clausula->SetText("");
    std::vector<UserDuringRun::Step> steps = {
        {"a click on the condition", [this] {
           TPoint p = form->clausula->ClientToScreen(TPoint{8, 8});
           for (Integer x = 8; box() && inside(box(), p) && x < form->clausula->Width(); x += 20)
             p = form->clausula->ClientToScreen(TPoint{x, 8});
           xserver::click(p.x, p.y);
         }},
        {"the condition typed", [] { ASSERT_TRUE(xserver::typeText("and renda > 1000")); }},
    };
    if (intoTheBox) {
      steps.push_back({"a click in the box, beside its Cancel", [this] {
                         const TPoint p = form->Aguarde->Form()->ClientToScreen(TPoint{6, 6});
                         xserver::click(p.x, p.y);
                       }});
      steps.push_back({"a blank typed in the box", [] { ASSERT_TRUE(xserver::typeText(" ")); }});
    }
    UserDuringRun user([this] { return runUnderWay(form); }, steps, [](const std::string&) {});
    form->mm1->Lines()->Clear();
    runByClick();
    ASSERT_EQ(user.Done(), steps.size()) << "every step was made during the run";
    const std::string last = form->mm1->Lines()->Strings(form->mm1->Lines()->Count() - 1);
    if (intoTheBox)
      EXPECT_EQ(last.rfind("Execução interrompida pelo usuário", 0), 0u) << "the blank pressed Cancel: " << last;
    else
      EXPECT_EQ(last, "FIM") << "the run went on to its end";
    EXPECT_EQ(form->clausula->Text(), "") << "the condition took no key";
    EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  }
}
