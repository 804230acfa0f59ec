// The main window as a newcomer first sees it: every page whole at the default size (no
// control sticking out of its parent, none covering another, no text cut), the tree of
// strata saved through its popup menu opened with the mouse, the database file dialog and its
// file types, and the window enlarged by dragging its corner. Every page goes to a PNG for a
// person to look at.
#include <fstream>
#include <functional>
#include <sstream>

#include "app/UPrincipal.h"
#include "tests/app/MainWindowTestSupport.h"
#include "platform/gui/GuiTestHelpers.h"
#include "cx/editors/cxEdit.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

#include <commctrl.h>
#include <dlgs.h>

using guitest::GuiTest;

namespace {

using mainwindowtest::sampleDatabase;

// The size of Text in Font, on one line or broken into lines of at most Width pixels.
TSize textSize(TFont* Font, const std::string& Text, Integer Width = 0) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  RECT r{0, 0, Width, 0};
  DrawTextA(dc, Text.c_str(), -1, &r, DT_CALCRECT | (Width > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return TSize{r.right - r.left, r.bottom - r.top};
}

Integer lineHeight(TFont* Font) { return textSize(Font, "Ág").cy; }

// Clicks the first item of the popup menu Menu once it shows: a timer callback, as the
// menu's own loop runs while it is open and handles the timer.
HMENU pickFirstOf = nullptr;
void CALLBACK clickFirstItemOfOpenMenu(HWND, UINT, UINT_PTR Id, DWORD) {
  RECT r{};
  if (!pickFirstOf || !FindWindowA("#32768", nullptr) || !GetMenuItemRect(nullptr, pickFirstOf, 0, &r)) return;
  KillTimer(nullptr, Id);
  guitest::clickFromModalLoop(guitest::centreOf(r));
}

class MainWindowFirstUseTest : public MainWindowFilesTestBase {
protected:
  void TearDown() override {
    TJvSaveDialog::ExecuteHook() = nullptr;
    MainWindowFilesTestBase::TearDown();
  }

  // Opens the sample table and runs "Gerar Estrato" on it: income by region and zone,
  // proportional allocation.
  void runOnSample() {
    std::string sample = sampleDatabase();
    ASSERT_TRUE(FileExists(sample)) << "the build writes the sample database " << sample;
    form->EdArquivo->SetFileName(sample);
    form->edTabela->SetText("domicilios");
    form->BtnAbrirBanco->Click();
    ASSERT_TRUE(form->Tabela->Active()) << "the sample table should open";
    auto check = [](TCheckListBox* List, const std::string& Name) {
      Integer i = List->Items()->IndexOf(Name);
      ASSERT_GE(i, 0) << Name << " should be listed";
      List->SetChecked(i, true);
    };
    check(form->CamposDependentes, "renda");
    check(form->CamposIndependentes, "regiao");
    check(form->CamposIndependentes, "zona");
    form->GrTipo->SetItemIndex(1);
    form->BtnGerarEstrato->Click();
    ASSERT_GT(form->tvArvore->Items()->Count(), 1) << "the run should split the sample";
    guitest::pumpFor(100);
  }

  void shoot(const std::string& Name) {
    guitest::pumpFor(50);
    TBitmap window;
    guitest::captureWindow(form->Handle(), window);
    EXPECT_FALSE(guitest::savePng(window, Name).empty()) << Name;
  }

  // Every visible control under Parent lies inside its parent's client area and covers no
  // visible sibling; every caption fits its control. Failures name the control.
  void expectWhole(TWinControl* Parent) {
    const TRect client = Parent->ClientRect();
    std::vector<TControl*> shown;
    for (Integer i = 0; i < Parent->ControlCount(); ++i)
      if (Parent->Controls(i)->Visible()) shown.push_back(Parent->Controls(i));
    for (size_t i = 0; i < shown.size(); ++i) {
      TControl* c = shown[i];
      const TRect r = c->BoundsRect();
      TRect inside;
      IntersectRect(inside, r, client);
      EXPECT_TRUE(EqualRect(&inside, &r)) << c->Name() << " " << rectText(r) << " is cut by " << Parent->Name()
                                          << " " << rectText(client);
      for (size_t j = i + 1; j < shown.size(); ++j) {
        TRect overlap;
        EXPECT_FALSE(IntersectRect(overlap, r, shown[j]->BoundsRect()))
            << c->Name() << " " << rectText(r) << " covers " << shown[j]->Name() << " "
            << rectText(shown[j]->BoundsRect());
      }
      expectTextFits(c);
      // An editor's inside is its own: its scroll bars lie over its inner control on purpose.
      if (auto* w = dynamic_cast<TWinControl*>(c); w && !dynamic_cast<TcxCustomEdit*>(c)) expectWhole(w);
    }
  }

  void expectTextFits(TControl* C) {
    TFont* font = C->Font();
    if (auto* label = dynamic_cast<TLabel*>(C)) {
      TSize need = label->WordWrap() ? textSize(font, label->Caption(), label->Width())
                                     : textSize(font, label->Caption());
      EXPECT_LE(need.cx, label->Width()) << label->Name() << " \"" << label->Caption() << "\"";
      EXPECT_LE(need.cy, label->Height()) << label->Name() << " \"" << label->Caption() << "\"";
      EXPECT_LE(need.cy, lineHeight(font)) << label->Name() << " \"" << label->Caption()
                                           << "\" should read on one line";
    } else if (auto* edit = dynamic_cast<TCustomEdit*>(C)) {
      // An editor shows at least one whole line of text inside its border.
      EXPECT_GE(edit->ClientHeight(), lineHeight(font)) << edit->Name() << " is too low to show its value";
    }
  }
};

TEST_F(MainWindowFirstUseTest, EveryPageIsWholeAtTheDefaultSizeAfterARun) {
  runOnSample();
  TJvgPageControl* options = form->JvgPageControl2;
  const char* optionShots[] = {"main-window-valores-continuos", "main-window-tipo-amostragem-after-run",
                               "main-window-criterio-de-parada"};
  for (Integer i = 0; i < options->PageCount(); ++i) {
    options->SetActivePageIndex(i);
    for (Integer type : {0, 1}) {
      // The stop criterion page shows one of two editors: both must be whole.
      if (options->ActivePage() != form->TabCriterioParada && type == 1) continue;
      if (options->ActivePage() == form->TabCriterioParada) {
        form->CxTipoParada->SetItemIndex(type);
        guitest::pumpFor(30);
      }
      SCOPED_TRACE(options->ActivePage()->Caption() + " " + std::to_string(type));
      expectWhole(form->PSuperior);
      shoot(std::string(optionShots[i]) + (type ? "-ganho" : ""));
    }
  }
  form->CxTipoParada->SetItemIndex(0);
  form->tvArvore->FullExpand();
  const char* dataShots[] = {"main-window-dados", "main-window-memoria", "main-window-estrato",
                             "main-window-arvore", "main-window-relatorio"};
  for (Integer i = 0; i < form->Paginas->PageCount(); ++i) {
    form->Paginas->SetActivePageIndex(i);
    SCOPED_TRACE(form->Paginas->ActivePage()->Caption());
    expectWhole(form->PDados);
    shoot(dataShots[std::min<Integer>(i, 4)]);
  }
  // Each tab's caption fits its tab, in the font it is drawn with. The gradient page
  // controls draw their tabs themselves, in their styles' fonts and inside a frame and
  // bevels that take up to 16 pixels of the tab's width; the system sizes those tabs by the
  // control's own font, which knows nothing of that.
  for (TPageControl* pages : {static_cast<TPageControl*>(form->JvgPageControl1),
                              static_cast<TPageControl*>(form->JvgPageControl2), form->Paginas}) {
    std::vector<TFont*> fonts = {pages->Font()};
    Integer frame = 4;
    if (auto* styled = dynamic_cast<TJvgPageControl*>(pages)) {
      fonts = {styled->TabStyle()->Font(), styled->TabSelectedStyle()->Font()};
      frame = 16;
    }
    for (Integer i = 0; i < pages->PageCount(); ++i) {
      const TRect tab = pages->TabRect(i);
      const std::string caption = pages->Pages(i)->Caption();
      for (TFont* font : fonts)
        EXPECT_LE(textSize(font, caption).cx + frame, tab.right - tab.left)
            << pages->Name() << " tab \"" << caption << "\" " << rectText(tab) << " in " << font->Name();
      EXPECT_GE(tab.left, 0) << pages->Name() << " tab \"" << caption << "\" starts outside";
    }
  }
  EXPECT_TRUE(boxes().Calls().empty());
}

}  // namespace

namespace {

// The tree of strata, a main output, is saved through its popup menu opened by a right-click
// of the mouse and "Salvar" chosen with the mouse.
TEST_F(MainWindowFirstUseTest, RightClickOnTheTreeOpensItsMenuAndSalvarWritesTheTree) {
  runOnSample();
  form->Paginas->SetActivePage(form->TabSheet1);
  form->tvArvore->FullExpand();
  guitest::pumpFor(50);
  std::string file = dir + "\\arvore.txt";
  std::string title;
  TJvSaveDialog::ExecuteHook() = [&](TJvSaveDialog* d) {
    title = d->Title();
    d->SetFileName(file);
    return true;
  };
  pickFirstOf = form->MenuArvore->Handle();
  UINT_PTR timer = SetTimer(nullptr, 0, 50, clickFirstItemOfOpenMenu);

  // Right button pressed and released on the first child of the root.
  TTreeNode* node = form->tvArvore->Items()->GetFirstNode()->GetFirstChild();
  ASSERT_NE(node, nullptr);
  // The sample's tree, opened whole, may be taller than the list: the node is brought in sight.
  form->tvArvore->SetTopItem(form->tvArvore->Items()->GetFirstNode());
  guitest::pumpUntilIdle();
  RECT r{};
  *reinterpret_cast<HTREEITEM*>(&r) = node->ItemId();
  ASSERT_TRUE(SendMessageA(form->tvArvore->Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
  guitest::rightClickAt(form->tvArvore, Point(r.left + 5, (r.top + r.bottom) / 2));
  bool saved = guitest::pumpUntil([&] { return FileExists(file); });
  KillTimer(nullptr, timer);
  pickFirstOf = nullptr;
  ASSERT_TRUE(saved) << "the right-click should open the tree's menu and \"Salvar\" save the tree";
  EXPECT_EQ(title, "Salvar a árvore");

  // One line per node in pre-order: level TABs, the text, CR LF.
  std::string expected;
  for (TTreeNode* n = form->tvArvore->Items()->GetFirstNode(); n; n = n->GetNext())
    expected += std::string(n->Level(), '\t') + n->Text() + "\r\n";
  EXPECT_EQ(mainwindowtest::readFile(file), expected);
  EXPECT_EQ(mainwindowtest::readFile(file).rfind("In\xED" "cio\r\n\t(regiao = 'Nordeste')", 0), 0u) << mainwindowtest::readFile(file);
  EXPECT_TRUE(boxes().Calls().empty());
}

}  // namespace

namespace {

// Runs Step from a timer while a modal dialog's own loop runs, until it returns true. A
// dialog still open after minutes (a hang) is cancelled, so that no test waits on it forever.
struct DialogSteps {
  std::function<bool()> step;
  int ticks = 0;
  bool timedOut = false;
  bool inTick = false;
};
DialogSteps dialogSteps;

BOOL CALLBACK cancelDialog(HWND Window, LPARAM) {
  char cls[32] = {};
  GetClassNameA(Window, cls, sizeof cls);
  if (std::string(cls) == "#32770" && IsWindowVisible(Window)) PostMessageA(Window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

void CALLBACK dialogTick(HWND, UINT, UINT_PTR, DWORD) {
  DialogSteps& s = dialogSteps;
  guitest::TickGuard guard(s.inTick);
  if (!guard.Entered()) return;
  if (s.step && s.step()) s.step = nullptr;
  // Ticks come no sooner than their interval: this many only on a hang.
  if (++s.ticks > static_cast<int>(guitest::kHangMs / 150) && s.step) {
    s.timedOut = true;
    s.step = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), cancelDialog, 0);
  }
}

BOOL CALLBACK findVisibleDialog(HWND Window, LPARAM Found) {
  char cls[32] = {};
  GetClassNameA(Window, cls, sizeof cls);
  if (std::string(cls) != "#32770" || !IsWindowVisible(Window)) return TRUE;
  *reinterpret_cast<HWND*>(Found) = Window;
  return FALSE;
}

HWND openDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), findVisibleDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The names the file dialog's list shows.
std::vector<std::string> listedNames(HWND Dialog) {
  std::vector<std::string> names;
  HWND view = FindWindowExA(Dialog, nullptr, "SHELLDLL_DefView", nullptr);
  HWND list = view ? FindWindowExA(view, nullptr, "SysListView32", nullptr) : nullptr;
  if (!list) return names;
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[MAX_PATH] = {};
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, i, reinterpret_cast<LPARAM>(&item));
    names.push_back(text);
  }
  return names;
}

bool lists(const std::vector<std::string>& Names, const std::string& Name) {
  for (const std::string& n : Names)
    if (SameText(n, Name)) return true;
  return false;
}

std::string joined(const std::vector<std::string>& Names) {
  std::string all;
  for (const std::string& n : Names) all += (all.empty() ? "" : ", ") + n;
  return all;
}

// The program opens SQLite databases, the sample among them: the file dialog of "Base de
// Dados" lists them under a file type of their own, beside the Access files and all files.
TEST_F(MainWindowFirstUseTest, TheFileDialogListsSQLiteDatabasesUnderTheirOwnType) {
  for (const char* name : {"casas.db", "pesquisa.mdb", "notas.txt", "censo.sqlite"})
    datatest::WriteFile(dir + "\\" + name, "x");
  form->EdArquivo->SetFileName(dir + "\\pesquisa.mdb");
  std::vector<std::string> types;
  std::vector<std::vector<std::string>> listedByType;
  const int kFileTypeBox = cmb1;
  int shownType = -1, waited = 0;
  dialogSteps = DialogSteps{};
  dialogSteps.step = [&]() -> bool {
    HWND w = openDialog();
    if (!w) return false;
    HWND typeBox = GetDlgItem(w, kFileTypeBox);
    if (!typeBox) return false;
    if (types.empty()) {
      const int count = static_cast<int>(SendMessageA(typeBox, CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessageA(typeBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        types.push_back(text);
      }
      listedByType.resize(types.size());
    }
    // Each type in turn, chosen as a pick from the box reports it to the dialog.
    // The list fills a while after the type changed: it is read once it shows names other
    // than the last type's, or once it has had time to.
    const int current = static_cast<int>(SendMessageA(typeBox, CB_GETCURSEL, 0, 0));
    if (current != shownType) {
      shownType = current;
      waited = 0;
      return false;
    }
    std::vector<std::string> names = listedNames(w);
    const std::vector<std::string>& before = current > 0 ? listedByType[static_cast<size_t>(current - 1)] : names;
    if ((names.empty() || names == before) && ++waited < 12) return false;
    listedByType[static_cast<size_t>(current)] = names;
    if (types[static_cast<size_t>(current)] == "Arquivos SQLite") {
      TBitmap shot;
      guitest::captureWindow(w, shot);
      guitest::savePng(shot, "main-window-file-dialog-sqlite");
    }
    if (current + 1 < static_cast<int>(types.size())) {
      SendMessageA(typeBox, CB_SETCURSEL, current + 1, 0);
      for (WORD code : {CBN_SELENDOK, CBN_SELCHANGE})
        SendMessageA(w, WM_COMMAND, MAKEWPARAM(kFileTypeBox, code), reinterpret_cast<LPARAM>(typeBox));
      return false;
    }
    PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(w, IDCANCEL)));
    return true;
  };
  UINT_PTR timer = SetTimer(nullptr, 0, 150, dialogTick);
  TJvEditButton* button = form->EdArquivo->EmbeddedButton();
  guitest::clickAt(button, Point(button->Width() / 2, button->Height() / 2));
  guitest::pumpUntil([&] { return !dialogSteps.step; });
  KillTimer(nullptr, timer);
  EXPECT_FALSE(dialogSteps.timedOut) << "the dialog should show and list every type";
  dialogSteps.step = nullptr;

  EXPECT_EQ(form->EdArquivo->Filter(),
            "Acess Files|*.MDB;*.mdb|Arquivos SQLite|*.db;*.sqlite;*.sqlite3;*.db3|Todos Arquivos|*.*");
  ASSERT_EQ(types, (std::vector<std::string>{"Acess Files", "Arquivos SQLite", "Todos Arquivos"}));
  struct Expected {
    std::vector<std::string> shown, hidden;
  };
  const Expected expected[] = {
      {{"pesquisa.mdb"}, {"casas.db", "censo.sqlite", "notas.txt"}},
      {{"casas.db", "censo.sqlite"}, {"pesquisa.mdb", "notas.txt"}},
      {{"casas.db", "censo.sqlite", "pesquisa.mdb", "notas.txt"}, {}},
  };
  for (size_t t = 0; t < types.size(); ++t) {
    SCOPED_TRACE(types[t] + ": " + joined(listedByType[t]));
    for (const std::string& name : expected[t].shown) EXPECT_TRUE(lists(listedByType[t], name)) << name;
    for (const std::string& name : expected[t].hidden) EXPECT_FALSE(lists(listedByType[t], name)) << name;
  }
  EXPECT_EQ(form->EdArquivo->FileName(), dir + "\\pesquisa.mdb") << "a cancelled dialog keeps the name";
  EXPECT_TRUE(boxes().Calls().empty());
}

}  // namespace

namespace {

// A drag of the window's bottom-right corner: the mouse goes down on the corner, moves in
// steps (from a timer, as the system's own sizing loop runs meanwhile and handles it), and
// is released at the end.
struct CornerDrag {
  POINT from{};
  int dx = 0, dy = 0, steps = 0, done = 0;
};
CornerDrag cornerDrag;

void CALLBACK cornerDragTick(HWND, UINT, UINT_PTR Id, DWORD) {
  CornerDrag& d = cornerDrag;
  INPUT in{};
  in.type = INPUT_MOUSE;
  if (d.done < d.steps) {
    ++d.done;
    guitest::pointerTo(TPoint{d.from.x + d.dx * d.done / d.steps, d.from.y + d.dy * d.done / d.steps});
    in.mi.dwFlags = MOUSEEVENTF_MOVE;
  } else {
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    KillTimer(nullptr, Id);
    d.steps = -1;
  }
  SendInput(1, &in, sizeof in);
}

// Every pixel of the window that differs from what a full repaint draws, as a count and the
// first one's place and control.
std::string stalePixels(TForm* Form, Integer& Count) {
  // The caret of a focused editor blinks between the two pictures: it is hidden meanwhile.
  HideCaret(nullptr);
  ScopeExit showCaret([] { ShowCaret(nullptr); });
  TBitmap shown, repainted;
  guitest::captureWindow(Form->Handle(), shown);
  RedrawWindow(Form->Handle(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  guitest::pumpFor(200);
  guitest::captureWindow(Form->Handle(), repainted);
  Count = 0;
  std::string first;
  RECT w{};
  GetWindowRect(Form->Handle(), &w);
  for (Integer y = 0; y < std::min(shown.Height(), repainted.Height()); ++y)
    for (Integer x = 0; x < std::min(shown.Width(), repainted.Width()); ++x) {
      if (guitest::pixelAt(shown, x, y) == guitest::pixelAt(repainted, x, y) || Count++ > 0) continue;
      TWinControl* c = FindControl(WindowFromPoint(POINT{w.left + x, w.top + y}));
      first = "(" + std::to_string(x) + "," + std::to_string(y) + ") in " + (c ? c->Name() : std::string("?")) +
              " shows " + guitest::hexOf(guitest::pixelAt(shown, x, y)) + " instead of " +
              guitest::hexOf(guitest::pixelAt(repainted, x, y));
    }
  return first;
}

// Enlarging the window by dragging its corner repaints everything that moved: no segment of
// an old edge stays behind (the status bar's bevel did, at every step of the drag).
TEST_F(MainWindowFirstUseTest, EnlargingTheWindowByDraggingItsCornerLeavesNothingStale) {
  form->SetBounds(0, 0, 900, 560);
  guitest::pumpFor(200);
  shoot("main-window-before-corner-drag");
  RECT r{};
  GetWindowRect(form->Handle(), &r);
  cornerDrag = CornerDrag{POINT{r.right - 2, r.bottom - 2}, 300, 200, 20, 0};
  guitest::moveMouseTo(TPoint{cornerDrag.from.x, cornerDrag.from.y});
  ASSERT_EQ(SendMessageA(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(cornerDrag.from.x, cornerDrag.from.y)),
            HTBOTTOMRIGHT);
  UINT_PTR timer = SetTimer(nullptr, 0, 40, cornerDragTick);
  INPUT down{};
  down.type = INPUT_MOUSE;
  down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &down, sizeof down);
  const bool released = guitest::pumpUntil([] { return cornerDrag.steps < 0; });
  KillTimer(nullptr, timer);
  ASSERT_TRUE(released);
  guitest::pumpFor(200);
  GetWindowRect(form->Handle(), &r);
  EXPECT_EQ(r.right - r.left, 1200) << "the drag enlarges the window";
  EXPECT_EQ(r.bottom - r.top, 760);
  shoot("main-window-after-corner-drag");
  Integer stale = 0;
  const std::string first = stalePixels(form, stale);
  EXPECT_EQ(stale, 0) << "stale pixels, the first at " << first;
  EXPECT_TRUE(boxes().Calls().empty());
}

}  // namespace
