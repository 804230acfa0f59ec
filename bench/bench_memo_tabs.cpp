// bench_memo_tabs: a wrapped memo drawing its own lines, on one long line of report columns
// ("coluna\tvalor 12.5\t" repeated) at 27, 54, 108 and 216 KB, beside the same line with blanks
// for tabs: the time to set the text until it is laid out and painted, to change the memo's
// width (400 px to 380 px) until painted again, and per character typed with real keys in the
// line's middle until the window answers again (median and worst of 5). Each layout is printed
// as its row count and a hash of its row starts, so that two builds can be seen to lay the line
// out alike.
//
//   cd build; export WINEPREFIX=$PWD/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
//   WINELOADER=/usr/lib/wine/wine64 xvfb-run -a -s "-screen 0 1280x1024x24" \
//     taskset -c 3 bench/bench_memo_tabs.exe [KB ...]
//
// With "layout" as the first argument it prints only the hashes of the 27 KB line's layouts at
// the widths 40 to 600 px, in steps of 7.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/GuiUnits.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/Startup.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Handles messages until Done holds (at most 60 s).
void pumpUntil(const std::function<bool()>& Done) {
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (!Done()) {
    if (Clock::now() > end) throw std::runtime_error("timed out waiting for the memo");
    pump();
    Sleep(0);
  }
  pump();
}

// The memo laid out and painted: its rows counted, its window drawn now.
void settle(TMemo* Memo) {
  SendMessageA(Memo->Handle(), EM_GETLINECOUNT, 0, 0);
  RedrawWindow(Memo->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  pump();
}

// "<rows> rows, hash <h>": the memo's row starts, hashed (FNV-1a).
std::string layout(TMemo* Memo) {
  HWND h = Memo->Handle();
  const auto rows = static_cast<int>(SendMessageA(h, EM_GETLINECOUNT, 0, 0));
  uint64_t hash = 1469598103934665603ull;
  for (int r = 0; r < rows; ++r) {
    const auto start = static_cast<uint64_t>(SendMessageA(h, EM_LINEINDEX, r, 0));
    for (int b = 0; b < 8; ++b) hash = (hash ^ ((start >> (8 * b)) & 0xFF)) * 1099511628211ull;
  }
  char text[64];
  std::snprintf(text, sizeof(text), "%d rows, hash %016llx", rows, static_cast<unsigned long long>(hash));
  return text;
}

std::string columns(size_t Kb, bool Tabs) {
  const std::string piece = Tabs ? "coluna\tvalor 12.5\t" : "coluna valor 12.5 ";
  std::string line;
  while (line.size() < Kb * 1024) line += piece;
  return line;
}

void typeKey(WORD Vk) {
  INPUT in[2]{};
  for (int i = 0; i < 2; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wVk = Vk;
    in[i].ki.wScan = static_cast<WORD>(MapVirtualKeyA(Vk, MAPVK_VK_TO_VSC));
    in[i].ki.dwFlags = i ? KEYEVENTF_KEYUP : 0;
  }
  SendInput(2, in, sizeof(INPUT));
}

void measure(TForm* Form, TMemo* Memo, size_t Kb, bool Tabs) {
  const std::string line = columns(Kb, Tabs);
  Memo->SetWidth(400);
  settle(Memo);

  auto t = Clock::now();
  Memo->SetText(line);
  settle(Memo);
  const double set = ms(Clock::now() - t);
  const std::string atSet = layout(Memo);

  t = Clock::now();
  Memo->SetWidth(380);
  settle(Memo);
  const double width = ms(Clock::now() - t);
  const std::string atWidth = layout(Memo);

  SetForegroundWindow(Form->Handle());
  Memo->SetFocus();
  pumpUntil([&] { return GetFocus() == Memo->Handle(); });
  Memo->SetSelStart(static_cast<Integer>(line.size() / 2));
  Memo->SetSelLength(0);
  settle(Memo);
  std::vector<double> typed;
  for (int i = 0; i < 5; ++i) {
    const size_t before = static_cast<size_t>(Memo->GetTextLen());
    t = Clock::now();
    typeKey('X');
    pumpUntil([&] { return static_cast<size_t>(Memo->GetTextLen()) > before; });
    // The window answers again: a message sent to it is handled.
    SendMessageA(Memo->Handle(), WM_NULL, 0, 0);
    UpdateWindow(Memo->Handle());
    typed.push_back(ms(Clock::now() - t));
  }
  std::sort(typed.begin(), typed.end());
  std::printf("%3zu KB %-7s set %8.1f ms (%s)  width %8.1f ms (%s)  a character: median %8.1f ms, worst %8.1f ms\n",
              Kb, Tabs ? "tabs" : "blanks", set, atSet.c_str(), width, atWidth.c_str(), typed[typed.size() / 2],
              typed.back());
  std::fflush(stdout);
}

void run(const std::vector<size_t>& Sizes, bool LayoutOnly) {
  TForm* form = TForm::CreateNew(nullptr);
  ScopeExit freeForm([&] { form->Free(); });
  form->SetBounds(0, 0, 700, 400);
  auto* memo = New<TMemo>(form);
  memo->SetParent(form);
  memo->SetBounds(10, 10, 400, 300);
  memo->SetScrollBars(ssVertical);
  memo->SetDrawsOwnLines(true);
  form->Show();
  pump();
  if (LayoutOnly) {
    memo->SetText(columns(27, true));
    for (Integer width = 40; width <= 600; width += 7) {
      memo->SetWidth(width);
      std::printf("width %3d: %s\n", static_cast<int>(width), layout(memo).c_str());
    }
    return;
  }
  for (size_t kb : Sizes)
    for (bool tabs : {true, false}) measure(form, memo, kb, tabs);
}

}  // namespace

int main(int argc, char** argv) {
  const bool layoutOnly = argc > 1 && std::string(argv[1]) == "layout";
  std::vector<size_t> sizes;
  for (int i = 1; i < argc && !layoutOnly; ++i) sizes.push_back(static_cast<size_t>(std::atoi(argv[i])));
  if (sizes.empty()) sizes = {27, 54, 108, 216};
  InitializeUnits({&RtlUnits(), &GuiUnits()});
  Application->Initialize();
  int rc = 0;
  try {
    run(sizes, layoutOnly);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_memo_tabs: %s\n", e.what());
    rc = 1;
  }
  FinalizeUnits();
  return rc;
}
