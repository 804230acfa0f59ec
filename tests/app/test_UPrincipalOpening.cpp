// The main window while "Abrir" reads a database file that takes seconds to read (a copy of
// nwind damaged so that its reader grows until it stops): the window and the progress box
// paint, the window follows the user's drag of its caption, what the user clicks in the window
// meanwhile is dropped (as a busy window drops it), a second "Abrir" starts no read inside the first, and
// the read still ends in its message. Everything during the read is watched from a thread timer
// of the window's thread, which runs only while that thread handles its messages.
#include <string>

#include "app/UPrincipal.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "tests/app/MainWindowTestSupport.h"

using namespace datatest;

namespace {

// What the timer saw while the file was read.
struct DuringRead {
  TFrmPrincipal* Form = nullptr;
  bool InClick = false;  // the click on "Abrir" is being handled
  TRect Start{};        // the window's place before the read
  TPoint CheckPoint{};  // the middle of ckCategoria on the screen
  bool CheckedBefore = false;
  int Ticks = 0;
  bool Invalidated = false;
  bool Painted = false;
  bool BoxDrawn = false;
  bool DragStarted = false;
  bool Moved = false;
  bool ClickSent = false;
  bool CheckChangedDuringRead = false;
  bool NestedAbrirReturned = false;
  HANDLE DragThread = nullptr;
};
DuringRead seen;

// The user's drag of the caption, from a thread of its own as a user's hand is: it goes on
// whatever the window's thread is doing.
struct Drag {
  TPoint From, To;
};
Drag drag;

DWORD WINAPI dragCaption(LPVOID) {
  guitest::pointerTo(drag.From);
  auto mouse = [](DWORD Flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = Flags;
    SendInput(1, &in, sizeof in);
  };
  mouse(MOUSEEVENTF_LEFTDOWN);
  Sleep(60);
  for (int i = 1; i <= 6; ++i) {
    guitest::pointerTo(TPoint{drag.From.x + (drag.To.x - drag.From.x) * i / 6, drag.From.y + (drag.To.y - drag.From.y) * i / 6});
    mouse(MOUSEEVENTF_MOVE);
    Sleep(25);
  }
  mouse(MOUSEEVENTF_LEFTUP);
  return 0;
}

// Whether the file is being read: "Abrir" shows its progress box for as long as it reads.
bool reading() { return seen.InClick && seen.Form->Aguarde->Form() != nullptr; }

void CALLBACK watchRead(HWND, UINT, UINT_PTR, DWORD) {
  TFrmPrincipal* form = seen.Form;
  if (!reading()) return;
  ++seen.Ticks;
  const HWND window = form->Handle();
  if (!seen.Invalidated) {
    InvalidateRect(window, nullptr, TRUE);
    seen.Invalidated = true;
    return;
  }
  // The window painted what was invalidated: nothing of it waits to be painted.
  if (!seen.Painted && !GetUpdateRect(window, nullptr, FALSE)) seen.Painted = true;
  if (!seen.BoxDrawn && form->Aguarde->Form() && IsWindowVisible(form->Aguarde->Form()->Handle())) {
    RECT box;
    GetClientRect(form->Aguarde->Form()->Handle(), &box);
    MapWindowPoints(form->Aguarde->Form()->Handle(), nullptr, reinterpret_cast<POINT*>(&box), 2);
    seen.BoxDrawn = guitest::inkOnScreen(TRect{box.left, box.top, box.right, box.bottom}) > 50;
  }
  if (!seen.DragStarted) {
    seen.DragStarted = true;
    drag.From = guitest::nonClientPoint(window, HTCAPTION);
    drag.To = TPoint{drag.From.x + 60, drag.From.y + 40};
    seen.DragThread = CreateThread(nullptr, 0, dragCaption, nullptr, 0, nullptr);
    return;
  }
  RECT now;
  GetWindowRect(window, &now);
  if (!seen.Moved && (now.left != seen.Start.left || now.top != seen.Start.top)) {
    seen.Moved = true;
    // A second "Abrir" while the first reads: it returns at once, starting nothing.
    form->BtnAbrirBanco->Click();
    seen.NestedAbrirReturned = reading();
    // Once the drag is over, a click on the check box: it is dropped.
    return;
  }
  if (seen.Moved && !seen.ClickSent && WaitForSingleObject(seen.DragThread, 0) == WAIT_OBJECT_0) {
    seen.ClickSent = true;
    seen.CheckPoint = form->ckCategoria->ClientToScreen(guitest::centreOf(form->ckCategoria));
    guitest::clickFromModalLoop(seen.CheckPoint);
    return;
  }
  if (seen.ClickSent && form->ckCategoria->Checked() != seen.CheckedBefore) seen.CheckChangedDuringRead = true;
}

class OpeningTest : public MainWindowFilesTestBase {
protected:
  void TearDown() override {
    if (seen.DragThread) {
      guitest::pumpUntilThreadEnds(seen.DragThread);
      seen.DragThread = nullptr;
    }
    MainWindowFilesTestBase::TearDown();
  }
  // A copy of nwind with one of its pages (2048 bytes each) zeroed.
  std::string damagedCopy(const std::string& Name, int Page) {
    std::string nwind = "Z:" + DataFilePath("nwind.mdb");
    for (char& c : nwind)
      if (c == '/') c = '\\';
    std::string bytes = mainwindowtest::readFile(nwind);
    EXPECT_EQ(bytes.size(), 3002368u) << nwind;
    bytes.replace(static_cast<size_t>(Page) * 2048, 2048, 2048, '\0');
    const std::string path = dir + "\\" + Name;
    WriteFile(path, bytes);
    return path;
  }
};

// Page 747 of nwind zeroed: its reader grows for a second or more until it stops (or the read's
// time limit stops it on a loaded machine).
TEST_F(OpeningTest, TheWindowAnswersWhileALongReadRunsAndDropsTheUsersClicks) {
  const std::string file = damagedCopy("danificado.mdb", 747);
  form->EdArquivo->SetFileName(file);
  form->edTabela->SetText("orders");
  seen = DuringRead{};
  seen.Form = form;
  seen.CheckedBefore = form->ckCategoria->Checked();
  RECT start;
  GetWindowRect(form->Handle(), &start);
  seen.Start = TRect{start.left, start.top, start.right, start.bottom};
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, watchRead);
  ScopeExit stop([timer] { KillTimer(nullptr, timer); });

  seen.InClick = true;
  guitest::clickAt(form->BtnAbrirBanco, guitest::centreOf(form->BtnAbrirBanco));
  ASSERT_TRUE(guitest::pumpUntil([&] { return !reading() && !boxes().Calls().empty(); }));
  seen.InClick = false;
  KillTimer(nullptr, timer);

  EXPECT_GT(seen.Ticks, 1) << "the window's thread handled its timers during the read";
  EXPECT_TRUE(seen.Painted) << "the window painted during the read";
  EXPECT_TRUE(seen.BoxDrawn) << "the progress box showed its text during the read";
  EXPECT_TRUE(seen.Moved) << "the window followed the drag of its caption during the read";
  EXPECT_TRUE(seen.NestedAbrirReturned) << "a second Abrir returned while the first read went on";
  EXPECT_TRUE(seen.ClickSent) << "the read lasted past the drag";
  EXPECT_FALSE(seen.CheckChangedDuringRead) << "the click on the check box did nothing during the read";
  // Nor afterwards: the click was dropped, not kept for later.
  guitest::pumpUntilIdle();
  EXPECT_EQ(form->ckCategoria->Checked(), seen.CheckedBefore) << "the click made during the read acted after it";

  // One read, one message: the damage, as before.
  ASSERT_EQ(boxes().Calls().size(), 1u) << boxes().Calls()[1].Text;
  const std::string head = "Não foi possível abrir a tabela \"orders\": o arquivo \"" + file +
                           "\" não é um banco de dados Access ou SQLite que o programa consiga ler: ";
  EXPECT_EQ(boxes().Calls()[0].Text.rfind(head, 0), 0u) << boxes().Calls()[0].Text;
  EXPECT_FALSE(form->Tabela->Active());
  EXPECT_EQ(form->Aguarde->Form(), nullptr) << "the progress box is closed";
  expectBoxes();
}

}  // namespace
