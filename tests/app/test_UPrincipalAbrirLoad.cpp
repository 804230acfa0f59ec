// "Abrir" of a large table as the user meets it: the window answers while the table loads (its
// messages are handled, it paints, the wait box stays), the user's input waits meanwhile (a
// second click on "Abrir", a click on the wait box's "Cancel", a file dropped on the window, an
// input method's character), and the table opens whole.
#include <cstring>
#include <string>

#include "app/UPrincipal.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"

#include <shlobj.h>

using namespace datatest;

namespace {

constexpr Integer kRows = 250000;

// A table of kRows survey rows: an id, a town among 3 000 and an income.
void makeSurvey(const std::string& Path) {
  native::JetDatabase db = mainwindowtest::createDatabase(Path);
  using native::JetType;
  using native::jetTypeDeclaration;
  db.execute("create table pesquisa (id " + jetTypeDeclaration(JetType::Long) + ", cidade " +
             jetTypeDeclaration(JetType::Text, 20) + ", renda " + jetTypeDeclaration(JetType::Double) + ")");
  db.execute("BEGIN");
  for (Integer i = 1; i <= kRows; ++i)
    db.execute("insert into pesquisa values (?, ?, ?)",
               {native::Value::integer(i), native::Value::text("cidade " + std::to_string(i % 3000)),
                native::Value::real(1000.0 + i % 977)});
  db.execute("COMMIT");
}

// What a timer that the load's own message handling calls saw and did: it runs only when the
// window handles its messages, and acts as a user would in the middle of the load.
struct DuringLoad {
  TFrmPrincipal* form = nullptr;
  Integer ticks = 0;              // calls while the table was loading
  bool inputPosted = false;       // the clicks on "Abrir" and "Cancel" are in the queue
  bool inputHandled = false;      // and were taken from it while the table still loaded
  bool invalidated = false;       // the main window was marked for painting
  bool painted = false;           // and painted while the table still loaded
  bool waitBoxKept = false;       // the wait box was still open after the clicks were taken
};
DuringLoad during;

// The wait box is up and the grid does not hold the table's rows yet.
bool loading() {
  return during.form->Aguarde->Form() != nullptr &&
         during.form->GradeDBTableView1->DataController()->GetRecordCount() < kRows;
}

// A click as a button's window receives it, put in the thread's queue.
void postClick(TWinControl* Control) {
  const LPARAM at = MAKELPARAM(Control->Width() / 2, Control->Height() / 2);
  PostMessageA(Control->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(Control->Handle(), WM_LBUTTONUP, 0, at);
}

bool clickQueued(TWinControl* Control) {
  MSG m;
  return PeekMessageA(&m, Control->Handle(), WM_LBUTTONDOWN, WM_LBUTTONUP, PM_NOREMOVE) != FALSE;
}

void CALLBACK watchLoad(HWND, UINT, UINT_PTR, DWORD) {
  if (!loading()) return;
  ++during.ticks;
  TFrmPrincipal* form = during.form;
  if (!during.inputPosted) {
    postClick(form->BtnAbrirBanco);
    postClick(form->Aguarde->Form()->btnCancel);
    during.inputPosted = true;
  } else if (!during.inputHandled && !clickQueued(form->BtnAbrirBanco) &&
             !clickQueued(form->Aguarde->Form()->btnCancel)) {
    during.inputHandled = true;
  } else if (during.inputHandled) {
    during.waitBoxKept = true;
  }
  if (!during.invalidated) {
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    during.invalidated = true;
  } else if (!during.painted && !GetUpdateRect(form->Handle(), nullptr, FALSE)) {
    during.painted = true;
  }
}

// Counts the openings of the window's table.
struct Openings : public TObject {
  Integer count = 0;
  void Opened(TDataSet*) { ++count; }
};

class AbrirLoadTest : public MainWindowTestBase {
protected:
  void SetUp() override {
    MainWindowTestBase::SetUp();
    dir = MakeTempDir();
  }
  void TearDown() override {
    MainWindowTestBase::TearDown();
    RemoveTree(dir);
  }
  std::string dir;
};

}  // namespace

// While a table of a quarter of a million rows loads after a real click on "Abrir", a timer of
// the window's thread keeps running (its messages are handled), the window paints, and the
// wait box stays up; a click on "Abrir" and one on the wait box's "Cancel" made meanwhile are
// dropped: the table is opened once, whole, its grid holds every row, and the window stays.
TEST_F(AbrirLoadTest, TheWindowAnswersWhileALargeTableLoadsAndHoldsTheUserInputOff) {
  const std::string path = dir + "\\pesquisa.db";
  makeSurvey(path);
  form->EdArquivo->SetFileName(path);
  form->edTabela->SetText("pesquisa");
  Openings openings;
  form->Tabela->SetAfterOpen(TDataSetNotifyEvent(&openings, &Openings::Opened));
  during = DuringLoad{};
  during.form = form;
  const UINT_PTR timer = SetTimer(nullptr, 0, 10, watchLoad);
  ScopeExit stopTimer([timer] { KillTimer(nullptr, timer); });
  guitest::clickAt(form->BtnAbrirBanco, guitest::centreOf(form->BtnAbrirBanco));
  ASSERT_TRUE(guitest::pumpUntil([&] { return form->Tabela->Active() && !form->Running(); }, 120000))
      << "the table should open";
  guitest::pumpUntilIdle();
  KillTimer(nullptr, timer);

  EXPECT_GT(during.ticks, 1) << "the window's messages were handled while the table loaded";
  EXPECT_TRUE(during.painted) << "the window painted while the table loaded";
  ASSERT_TRUE(during.inputPosted);
  EXPECT_TRUE(during.inputHandled) << "the clicks were taken from the queue while the table loaded";
  EXPECT_TRUE(during.waitBoxKept) << "the click on Cancel left the wait box up";
  EXPECT_EQ(openings.count, 1) << "the click on Abrir during the load opened nothing more";
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  EXPECT_EQ(form->Aguarde->Form(), nullptr) << "the wait box closes at the end";
  EXPECT_EQ(form->Tabela->RecordCount(), kRows);
  EXPECT_EQ(form->GradeDBTableView1->DataController()->GetRecordCount(), kRows) << "the grid holds every row";
  EXPECT_TRUE(form->BtnGerarEstrato->Enabled());
  EXPECT_EQ(form->CamposDependentes->Items()->Count(), 3);
}

// While the large table loads after a real click on "Abrir": a click on the window's grid and on
// its list of attributes, and a drag of its title bar, all on the display. After each the
// display stacks the wait box above the window and the box is the active window, and the
// pointer over the window shows the busy shape; the window moved all the same, and the table
// opens whole.
class AbrirLoadMainFormTest : public AbrirLoadTest {
protected:
  AbrirLoadMainFormTest() { asMainForm = true; }
};

TEST_F(AbrirLoadMainFormTest, TheWaitBoxStaysAboveTheWindowWhateverTheUserClicks) {
  const std::string path = dir + "\\pesquisa.db";
  makeSurvey(path);
  form->EdArquivo->SetFileName(path);
  form->edTabela->SetText("pesquisa");
  during = DuringLoad{};
  during.form = form;
  auto box = [this] { return form->Aguarde->Form() ? form->Aguarde->Form()->Handle() : nullptr; };
  // A point of Control that the wait box does not cover.
  auto uncovered = [&](TWinControl* Control) {
    RECT r{};
    if (box()) GetWindowRect(box(), &r);
    for (Integer y = 10; y < Control->Height(); y += 10) {
      const TPoint p = Control->ClientToScreen(TPoint{20, y});
      if (!PtInRect(&r, p)) return p;
    }
    return Control->ClientToScreen(TPoint{20, 10});
  };
  const Integer drag = 30;
  RECT before{}, moved{};
  GetWindowRect(form->Handle(), &before);
  std::vector<mainwindowtest::UserDuringRun::Step> steps = {
      {"a click on the grid", [&] {
         const TPoint p = uncovered(form->Grade);
         xserver::click(p.x, p.y);
       }},
      {"a click on the list of attributes", [&] {
         const TPoint p = uncovered(form->CamposIndependentes);
         xserver::click(p.x, p.y);
       }},
  };
  const auto titleBar = mainwindowtest::titleBarDrag(form->Handle(), drag);
  steps.insert(steps.end(), titleBar.begin(), titleBar.end());
  std::vector<std::string> below, inactive, notBusy;
  mainwindowtest::UserDuringRun user(loading, steps, [&](const std::string& What) {
    if (!guitest::xStackedAbove(box(), form->Handle())) below.push_back(What);
    if (GetActiveWindow() != box()) inactive.push_back(What);
    CURSORINFO cursor{};
    cursor.cbSize = sizeof cursor;
    if (!GetCursorInfo(&cursor) || cursor.hCursor != Screen->Cursors(crHourGlass)) notBusy.push_back(What);
    if (What == "the title bar released") GetWindowRect(form->Handle(), &moved);
  });
  mainwindowtest::ProgressShows shows(form->Aguarde);
  guitest::clickOnDisplay(form->BtnAbrirBanco->ClientToScreen(guitest::centreOf(form->BtnAbrirBanco)));
  ASSERT_TRUE(guitest::pumpUntil([&] { return shows.Count() > 0 && form->Tabela->Active() && !form->Running(); },
                                 120000))
      << "the table should open";
  guitest::pumpUntilIdle();
  ASSERT_EQ(user.Done(), steps.size()) << "every step was made during the load";
  EXPECT_EQ(below, std::vector<std::string>{}) << "after these the display showed the window above the wait box";
  EXPECT_EQ(inactive, std::vector<std::string>{}) << "after these the wait box was not the active window";
  EXPECT_EQ(notBusy, std::vector<std::string>{}) << "after these the pointer was not the busy one";
  EXPECT_EQ(moved.left - before.left, drag) << "the title bar moved the window";
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  EXPECT_EQ(form->GradeDBTableView1->DataController()->GetRecordCount(), kRows) << "the grid holds every row";
}

namespace {

// A file dropped on Window as the system hands a drop over: a drop handle naming File.
void postDrop(HWND Window, const std::string& File) {
  HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + File.size() + 2);
  auto* files = static_cast<DROPFILES*>(GlobalLock(drop));
  files->pFiles = sizeof(DROPFILES);
  files->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), File.data(), File.size());
  GlobalUnlock(drop);
  PostMessageA(Window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

}  // namespace

// While the large table loads: another database file dropped on "Base de Dados:" and on the
// window, and a character an input method gives the table's box. Each is dropped: the box
// still names the file that was read, the grid holds its table, "Gerar Estrato" is enabled, the
// table's name is as it was, and no second "Abrir" starts.
TEST_F(AbrirLoadMainFormTest, AFileDroppedOrAnInputMethodsCharacterDuringTheLoadIsDropped) {
  const std::string path = dir + "\\pesquisa.db";
  makeSurvey(path);
  const std::string other = dir + "\\outra.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(other);
    db.execute("create table pesquisa (id LONG)");
    db.execute("insert into pesquisa values (1)");
  }
  form->EdArquivo->SetFileName(path);
  form->edTabela->SetText("pesquisa");
  during = DuringLoad{};
  during.form = form;
  Openings openings;
  form->Tabela->SetAfterOpen(TDataSetNotifyEvent(&openings, &Openings::Opened));
  std::vector<mainwindowtest::UserDuringRun::Step> steps = {
      {"a file dropped on the file's box", [&] { postDrop(form->EdArquivo->Handle(), other); }},
      {"a file dropped on the window", [&] { postDrop(form->Handle(), other); }},
      {"an input method's character in the table's box",
       [&] { PostMessageA(form->edTabela->Handle(), WM_IME_CHAR, 'x', 1); }},
  };
  std::vector<std::string> afterLoad;
  mainwindowtest::UserDuringRun user(loading, steps, [&](const std::string& What) {
    if (!loading()) afterLoad.push_back(What);
  });
  guitest::clickOnDisplay(form->BtnAbrirBanco->ClientToScreen(guitest::centreOf(form->BtnAbrirBanco)));
  ASSERT_TRUE(guitest::pumpUntil([&] { return form->Tabela->Active() && !form->Running(); }, 120000))
      << "the table should open";
  guitest::pumpUntilIdle();
  ASSERT_EQ(user.Done(), steps.size()) << "every step was made during the load";
  EXPECT_EQ(afterLoad, std::vector<std::string>{}) << "these came after the load";
  EXPECT_EQ(form->EdArquivo->FileName(), path) << "the box names the file read";
  EXPECT_EQ(form->edTabela->Text(), "pesquisa");
  EXPECT_EQ(openings.count, 1);
  EXPECT_EQ(form->GradeDBTableView1->DataController()->GetRecordCount(), kRows) << "the grid holds every row";
  EXPECT_TRUE(form->BtnGerarEstrato->Enabled());
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
}
