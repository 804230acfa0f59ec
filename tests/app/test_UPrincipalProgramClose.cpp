// The program closed in the middle of a run or of "Abrir", as a user closes it: the real program
// started as a process of its own, the sample opened and a run started with the mouse on the
// display (or a large table's "Abrir" clicked), and the window closed by its close box or by a
// window manager's close. The run or the read stops, the settings are saved, and the process
// ends with its window.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/native/XServerInput.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

// The strata generator as the build makes it (a launcher and its library), by drive-letter name.
std::string builtProgram() {
  std::string name = std::string("Z:") + GERADOR_PROGRAM;
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

// Whether Done() holds within Milliseconds, asked every few milliseconds.
bool waitUntil(const std::function<bool()>& Done, DWORD Milliseconds) {
  const ULONGLONG end = GetTickCount64() + Milliseconds;
  while (!Done()) {
    if (GetTickCount64() > end) return false;
    Sleep(20);
  }
  return true;
}

// Windows of one class (and of one process, when given) found by an enumeration.
struct WindowSearch {
  const char* Class;
  DWORD Process;
  std::vector<HWND> Found;
};

BOOL CALLBACK collectWindow(HWND Window, LPARAM Search) {
  auto* s = reinterpret_cast<WindowSearch*>(Search);
  DWORD owner = 0;
  GetWindowThreadProcessId(Window, &owner);
  char cls[64] = "";
  GetClassNameA(Window, cls, sizeof cls);
  if (std::string(cls) == s->Class && (!s->Process || owner == s->Process)) s->Found.push_back(Window);
  return TRUE;
}

// A shown top-level window of class Class that process Process owns (null when none).
HWND windowOf(DWORD Process, const char* Class) {
  WindowSearch search{Class, Process, {}};
  EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
  for (HWND w : search.Found)
    if (IsWindowVisible(w)) return w;
  return nullptr;
}

// The child windows of class Class under Parent, left to right, then top to bottom.
std::vector<HWND> childrenOf(HWND Parent, const char* Class) {
  WindowSearch search{Class, 0, {}};
  EnumChildWindows(Parent, collectWindow, reinterpret_cast<LPARAM>(&search));
  std::sort(search.Found.begin(), search.Found.end(), [](HWND a, HWND b) {
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.left != rb.left ? ra.left < rb.left : ra.top < rb.top;
  });
  return search.Found;
}

// What process Process shows in its top-level windows: their captions and, for message boxes,
// their texts; for the failure's message.
std::string shownBy(DWORD Process) {
  std::string all;
  for (const char* cls : {"#32770", "TfrmProgress", "TFrmPrincipal"}) {
    WindowSearch search{cls, Process, {}};
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&search));
    for (HWND w : search.Found) {
      if (!IsWindowVisible(w)) continue;
      char text[512] = "";
      GetWindowTextA(w, text, sizeof text);
      all += std::string(cls) + " \"" + text + "\"";
      WindowSearch statics{"Static", 0, {}};
      EnumChildWindows(w, collectWindow, reinterpret_cast<LPARAM>(&statics));
      for (HWND t : statics.Found) {
        GetWindowTextA(t, text, sizeof text);
        if (text[0]) all += std::string(": ") + text;
      }
      all += "\n";
    }
  }
  return all;
}

void clickCentreOf(HWND Window) {
  RECT r;
  GetWindowRect(Window, &r);
  xserver::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A click on the tick box of a check list's item, on the display.
void clickTick(HWND List, Integer Item) {
  const LRESULT height = SendMessageA(List, LB_GETITEMHEIGHT, 0, 0);
  POINT p{7, static_cast<LONG>(height * Item + height / 2)};
  ClientToScreen(List, &p);
  xserver::click(p.x, p.y);
}

class ProgramCloseTest : public ::testing::Test {
protected:
  void SetUp() override { dir = datatest::MakeTempDir(); }
  void TearDown() override {
    if (process) {
      TerminateProcess(process, 1);
      WaitForSingleObject(process, 60000);
      CloseHandle(process);
    }
    datatest::RemoveTree(dir);
  }
  // Starts the program from a folder of its own (it keeps its settings beside itself), with the
  // settings file holding Settings in its section; Window and Id are its window and process.
  void start(const std::string& Folder, const std::vector<std::string>& Settings, HWND& Window, DWORD& Id) {
    ASSERT_TRUE(CreateDirectoryA(Folder.c_str(), nullptr));
    for (const char* suffix : {"", ".so"}) {
      const std::string from = builtProgram() + suffix, to = Folder + "\\GeradorEstratos.exe" + suffix;
      ASSERT_TRUE(CreateHardLinkA(to.c_str(), from.c_str(), nullptr) || CopyFileA(from.c_str(), to.c_str(), FALSE))
          << from;
    }
    {
      std::unique_ptr<TStringList, TObjectDeleter> settings(new TStringList());
      settings->Add("[Principal]");
      for (const std::string& line : Settings) settings->Add(line);
      settings->SaveToFile(Folder + "\\Prj_Movandi.ini");
    }
    std::string command = "\"" + Folder + "\\GeradorEstratos.exe\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, Folder.c_str(), &startup,
                               &started))
        << command;
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
    // The launcher starts the program as a process of its own: it is found by its window.
    ASSERT_TRUE(waitUntil(
        [&] {
          Window = FindWindowA("TFrmPrincipal", nullptr);
          if (!Window || !IsWindowVisible(Window)) return false;
          GetWindowThreadProcessId(Window, &Id);
          return Id != GetCurrentProcessId();
        },
        120000))
        << "the program's window should show";
    process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, Id);
    ASSERT_NE(process, nullptr);
  }
  // "Abrir" and "Gerar Estrato", the two buttons of the window.
  static void buttons(HWND Window, HWND& Abrir, HWND& Gerar) {
    for (HWND b : childrenOf(Window, "TcxButton")) {
      char text[64] = "";
      GetWindowTextA(b, text, sizeof text);
      if (std::string(text) == "Abrir") Abrir = b;
      if (std::string(text) == "Gerar Estrato") Gerar = b;
    }
  }
  // Waits for the program to end, and tells how long after the close it took.
  void expectEnd(const char* What) {
    const ULONGLONG closedAt = GetTickCount64();
    ASSERT_EQ(WaitForSingleObject(process, 180000), WAIT_OBJECT_0) << "the program should end";
    std::printf("[ close timing ] %s: the program ended %llu ms after the close\n", What,
                static_cast<unsigned long long>(GetTickCount64() - closedAt));
    CloseHandle(process);
    process = nullptr;
  }

  std::string dir;
  HANDLE process = nullptr;
};

// The ways a user closes the window: its close box clicked on the display, and a window
// manager's close (the system command it sends).
struct TCloseWay {
  const char* What;
  std::function<void(HWND)> Make;
};
std::vector<TCloseWay> closeWays() {
  return {
      {"the close box", [](HWND w) {
         const TPoint p = guitest::nonClientPoint(w, HTCLOSE);
         ASSERT_NE(p.x, -1) << "the window has a close box";
         xserver::click(p.x, p.y);
       }},
      {"a window manager's close", [](HWND w) { PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
}

}  // namespace

// For each way of closing: the close box clicked on the display, and a window manager's close
// (the system command it sends). The run started is one that would go on for hours (a level no
// tree reaches, a continuous attribute cut into 200 categories).
TEST_F(ProgramCloseTest, TheCloseDuringARunEndsTheRunAndTheProgram) {
  const std::vector<TCloseWay> closes = closeWays();
  for (const TCloseWay& close : closes) {
    SCOPED_TRACE(close.What);
    const std::string folder = dir + "\\" + std::to_string(&close - closes.data());
    const std::string ini = folder + "\\Prj_Movandi.ini";
    HWND window = nullptr;
    DWORD id = 0;
    ASSERT_NO_FATAL_FAILURE(start(folder,
                                  {"EdArquivo_FileName=" + mainwindowtest::sampleDatabase(), "edTabela_Text=domicilios",
                                   "GrTipo_ItemIndex=1", "ckCategoria_Checked=TRUE", "QtdeCategorias=200",
                                   "QtdeNiveis=999999999"},
                                  window, id));

    // "Abrir" (the upper of the two buttons), the target renda and the attributes regiao,
    // estado, zona, moradores, comodos and area ticked (the sample's columns, in the order of
    // its table), "Gerar Estrato".
    const std::vector<HWND> lists = childrenOf(window, "TCheckListBox");
    ASSERT_EQ(lists.size(), 3u);
    HWND abrir = nullptr, gerar = nullptr;
    buttons(window, abrir, gerar);
    ASSERT_TRUE(abrir && gerar);
    clickCentreOf(abrir);
    // "Abrir" is over once its box has gone: it drops the clicks given meanwhile.
    ASSERT_TRUE(waitUntil(
        [&] {
          return SendMessageA(lists[2], LB_GETCOUNT, 0, 0) == 10 && !windowOf(id, "TfrmProgress") &&
                 IsWindowEnabled(gerar);
        },
        120000))
        << "the sample's ten fields should be listed; the program shows:\n" << shownBy(id);
    clickTick(lists[1], 6);
    for (Integer item : {1, 2, 3, 4, 5, 7}) clickTick(lists[2], item);
    clickCentreOf(gerar);
    ASSERT_TRUE(waitUntil([&] { return windowOf(id, "TfrmProgress") != nullptr; }, 120000))
        << "the run's progress box should show; the program shows:\n" << shownBy(id);
    ASSERT_FALSE(waitUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 1000))
        << "the program ended before it was closed";

    close.Make(window);
    ASSERT_NO_FATAL_FAILURE(expectEnd(close.What));
    std::unique_ptr<TStringList, TObjectDeleter> saved(new TStringList());
    saved->LoadFromFile(ini);
    EXPECT_NE(saved->Text().find("QtdeNiveis=999999999"), std::string::npos) << "the settings were saved:\n"
                                                                              << saved->Text();
    // The window's placement is written only as the window closes.
    EXPECT_NE(saved->Text().find("ShowCmd="), std::string::npos) << "with the window's place:\n" << saved->Text();
  }
}

// The close during "Abrir" of a table that takes seconds to read (a million rows), in each way
// of closing: the read stops, the settings are saved and the program ends; the grid never
// shows the table.
TEST_F(ProgramCloseTest, TheCloseDuringAbrirStopsTheReadAndEndsTheProgram) {
  const std::string file = dir + "\\grande.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(file);
    db.execute("create table pesquisa (id LONG, cidade TEXT(20), renda DOUBLE)");
    db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
               "INSERT INTO pesquisa SELECT i, 'cidade ' || (i % 3000), 1000.0 + i % 977 FROM n");
  }
  const std::vector<TCloseWay> closes = closeWays();
  for (const TCloseWay& close : closes) {
    SCOPED_TRACE(close.What);
    const std::string folder = dir + "\\abrir" + std::to_string(&close - closes.data());
    const std::string ini = folder + "\\Prj_Movandi.ini";
    HWND window = nullptr;
    DWORD id = 0;
    ASSERT_NO_FATAL_FAILURE(start(folder, {"EdArquivo_FileName=" + file, "edTabela_Text=pesquisa", "QtdeNiveis=9"},
                                  window, id));
    HWND abrir = nullptr, gerar = nullptr;
    buttons(window, abrir, gerar);
    ASSERT_TRUE(abrir);
    clickCentreOf(abrir);
    ASSERT_TRUE(waitUntil([&] { return windowOf(id, "TfrmProgress") != nullptr; }, 120000))
        << "the read's box should show; the program shows:\n" << shownBy(id);
    close.Make(window);
    ASSERT_NO_FATAL_FAILURE(expectEnd(close.What));
    std::unique_ptr<TStringList, TObjectDeleter> saved(new TStringList());
    saved->LoadFromFile(ini);
    EXPECT_NE(saved->Text().find("ShowCmd="), std::string::npos) << "the settings were saved as the window closed:\n"
                                                                  << saved->Text();
    EXPECT_NE(saved->Text().find("QtdeNiveis=9"), std::string::npos) << saved->Text();
  }
}

namespace {

// The window that has the keyboard in the thread of Window, and its text.
HWND focusOf(HWND Window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(Window, nullptr), &info) ? info.hwndFocus : nullptr;
}
std::string textOf(HWND Window) {
  char text[512] = "";
  if (Window) SendMessageTimeoutA(Window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000, nullptr);
  return text;
}

}  // namespace

// The keys a user types go where the program shows the keyboard: right after the start, into the
// file box it shows with its name selected, the pointer resting away from the window; and after
// a message box the keys answered closes. Run with no window manager and under each of two.
TEST_F(ProgramCloseTest, TheKeysAfterAStartAndAfterABoxReachTheFocusedBox) {
  const std::string folder = dir + "\\teclado";
  HWND window = nullptr;
  DWORD id = 0;
  ASSERT_NO_FATAL_FAILURE(start(folder, {"EdArquivo_FileName=nada.mdb", "edTabela_Text=domicilios"}, window, id));
  // The pointer where a user left it, off the window.
  ASSERT_TRUE(xserver::movePointer(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1));
  HWND fileBox = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        fileBox = focusOf(window);
        return fileBox && textOf(fileBox) == "nada.mdb";
      },
      60000))
      << "the file box takes the keyboard at the start";
  ASSERT_TRUE(xserver::typeText("zzz"));
  EXPECT_TRUE(waitUntil([&] { return textOf(fileBox) == "zzz"; }, 30000))
      << "the letters typed after the start replace the selected name; the box shows \"" << textOf(fileBox) << "\"";

  // Tab to "Abrir", Space: the file is not there, and a box says so; Return closes it.
  ASSERT_TRUE(xserver::typeText("\t "));
  HWND box = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (box = windowOf(id, "#32770")) != nullptr; }, 30000))
      << "\"Abrir\" pressed from the keyboard tells the missing file; the program shows:\n" << shownBy(id);
  ASSERT_TRUE(xserver::typeText("\r"));
  ASSERT_TRUE(waitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 30000))
      << "Return closes the box the keyboard is in";
  // Back with Shift+Tab to the file box, whose name the keyboard selects, and a new name typed.
  ASSERT_TRUE(waitUntil([&] { return focusOf(window) && focusOf(window) != fileBox; }, 30000));
  ASSERT_TRUE(xserver::modifierKey(xserver::Modifier::Shift, true));
  ASSERT_TRUE(xserver::typeText("\t"));
  ASSERT_TRUE(xserver::modifierKey(xserver::Modifier::Shift, false));
  ASSERT_TRUE(waitUntil([&] { return focusOf(window) == fileBox; }, 30000))
      << "Shift+Tab goes back to the file box; the keyboard is in \"" << textOf(focusOf(window)) << "\" (foreground "
      << GetForegroundWindow() << ", window " << window << ", shown:\n" << shownBy(id) << ")";
  ASSERT_TRUE(xserver::typeText("y"));
  EXPECT_TRUE(waitUntil([&] { return textOf(fileBox) == "y"; }, 30000))
      << "the letter typed after the box closed reaches the file box; it shows \"" << textOf(fileBox) << "\"";
}
