// bench_bar_raise: a form with a floating toolbar over it, another X client's window over both,
// then that client raises the form's X window itself (XRaiseWindow): the time from the raise
// until the X server stacks the bar above the form again, over many rounds (median, 90th
// percentile and worst), once while the program waits for messages ("idle") and once while its
// GUI thread is busy and handles none ("busy").
//
//   cd build; export WINEPREFIX=$PWD/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
//   WINELOADER=/usr/lib/wine/wine64 xvfb-run -a -s "-screen 0 1280x1024x24" bench/bench_bar_raise.exe [rounds]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cx/CxUnits.h"
#include "platform/data/DataUnits.h"
#include "dx/DxUnits.h"
#include "dx/bars/dxBar.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarManager.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiUnits.h"
#include "platform/gui/native/XForeignClient.h"
#include "platform/gui/native/XServerInput.h"
#include "platform/rtl/Startup.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Handles messages until Done holds (at most 60 s).
void pumpUntil(const std::function<bool()>& Done) {
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (!Done()) {
    if (Clock::now() > end) throw std::runtime_error("timed out");
    MsgWaitForMultipleObjectsEx(0, nullptr, 5, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    pump();
  }
  pump();
}

unsigned long xWindowOf(HWND Window) { return reinterpret_cast<uintptr_t>(GetPropA(Window, "__wine_x11_whole_window")); }

// The rounds' times, in milliseconds: median, 90th percentile and worst.
void report(const char* Mode, std::vector<double> Times, int Missed) {
  std::sort(Times.begin(), Times.end());
  auto at = [&](double Share) { return Times[std::min(Times.size() - 1, static_cast<size_t>(Share * Times.size()))]; };
  std::printf("%-5s rounds %zu  median %.2f ms  p90 %.2f ms  worst %.2f ms  (never back within 10 s: %d)\n", Mode,
              Times.size(), at(0.5), at(0.9), Times.back(), Missed);
}

void run(int Rounds) {
  std::unique_ptr<TForm> form(New<TForm>(nullptr));
  form->SetBounds(80, 80, 420, 260);
  form->SetCaption("Medida");
  auto* manager = new TdxBarManager(form.get());
  auto* button = new TdxBarButton(form.get());
  button->SetCaption("Gerar");
  button->SetCategory(0);
  TdxBar* bar = manager->Bars()->Add();
  bar->SetCaption("Solta");
  bar->ItemLinks()->Add()->SetItem(button);
  bar->SetFloatLeft(240);
  bar->SetFloatTop(130);
  bar->SetDockingStyle(dsNone);
  bar->SetVisible(true);
  // Kept shown whoever has the keyboard: the raise is the display's alone.
  manager->SetHideFloatingBarsWhenInactive(false);
  form->Show();
  SetForegroundWindow(form->Handle());
  pumpUntil([&] { return bar->Control() && IsWindowVisible(bar->Control()->Handle()); });
  const unsigned long formId = xWindowOf(form->Handle()), barId = xWindowOf(bar->Control()->Handle());
  if (!formId || !barId) throw std::runtime_error("no X windows");
  pumpUntil([&] { return xserver::stackingPlace(barId) > xserver::stackingPlace(formId); });
  RECT f, b, cover;
  GetWindowRect(form->Handle(), &f);
  GetWindowRect(bar->Control()->Handle(), &b);
  UnionRect(&cover, &f, &b);
  InflateRect(&cover, 20, 20);
  for (bool busy : {false, true}) {
    std::vector<double> times;
    int missed = 0;
    for (int round = 0; round < Rounds; ++round) {
      auto other = std::make_unique<xserver::ForeignWindow>(cover.left, cover.top, cover.right - cover.left,
                                                            cover.bottom - cover.top, 0x00A000);
      pump();
      std::atomic<bool> done{false};
      double taken = -1;
      const unsigned long otherId = other->Id();
      std::thread raiser([&] {
        xserver::raiseFromAnotherClient(formId, xserver::ForeignRaise::RaiseWindow);
        const auto raised = Clock::now();
        while (Clock::now() - raised < std::chrono::seconds(10)) {
          const int form = xserver::stackingPlace(formId);
          if (form > xserver::stackingPlace(otherId) && xserver::stackingPlace(barId) > form) {
            taken = ms(Clock::now() - raised);
            break;
          }
        }
        done = true;
      });
      if (busy)
        while (!done) {
        }
      else
        pumpUntil([&] { return done.load(); });
      raiser.join();
      if (taken < 0) ++missed;
      else times.push_back(taken);
      other.reset();
      pumpUntil([&] { return xserver::stackingPlace(barId) > xserver::stackingPlace(formId); });
    }
    if (times.empty()) throw std::runtime_error("the bar never came back");
    report(busy ? "busy" : "idle", times, missed);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  InitializeUnits({&RtlUnits(), &GuiUnits(), &DataUnits(), &CxUnits(), &DxUnits()});
  Application->Initialize();
  int status = 0;
  try {
    run(rounds);
  } catch (const std::exception& e) {
    std::printf("bench_bar_raise: %s\n", e.what());
    status = 1;
  }
  FinalizeUnits();
  return status;
}
