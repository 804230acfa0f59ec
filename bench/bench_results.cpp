// bench_results: the main window around a strata run.
//
//   cd build; export WINEPREFIX=$PWD/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
//   WINELOADER=/usr/lib/wine/wine64 xvfb-run -a -s "-screen 0 1280x1024x24" \
//     taskset -c 5 bench/bench_results.exe [rows] [file]
//
// 1. An extra condition typed into its memo with real keys and left with Tab, against the same
//    condition set directly: the run's time with each (best of three) and whether the two logs
//    are the same, on nwind's orders (" and ShipVia = 2") and on the sample survey table of rows
//    rows (6 000 when not given; file /tmp/bench-memory-<rows>.db unless named) with
//    " and moradores > 2".
// 2. A result of 2 601 strata (a tree of 5 201 nodes, its stratum list and its report, as a run
//    leaves them): the time to clear the report, the stratum list and the tree, as the next
//    "Gerar Estrato" does, and the time "*" (expand all) takes on the tree, done by the tree
//    control alone and by the window's own handling of the key.
//    With BENCH_RESULTS_ONLY_BIG set in the environment only this part runs.
// 3. "Abrir" after a run of 2 601 strata: the result of part 2 beside a calculation log of about
//    30 MB left as a run leaves it (written while its page was not shown), the sample table
//    open; then a real click on "Abrir" and the time until the table is open again and the
//    window answers (its queue empty and a message to it handled). Goal: 1 s at most.
//    With BENCH_RESULTS_ONLY_ABRIR set in the environment only this part runs.
// 4. Where the time and the memory of a run's end go, on a result of 2 699 strata: the process's
//    resident memory and C heap after each step, and each step's time: the 30 MB log written
//    while its page is not shown, the report and the stratum list handed to their controls, and
//    each result page shown once.
//    With BENCH_RESULTS_ONLY_END set in the environment only this part runs.
// 5. A real run with many strata on the sample table of rows rows (renda by regiao, estado,
//    zona, moradores and comodos, 12 levels): its time, the report step's time, the longest
//    time the window did not answer during the report step (a 20 ms timer's longest gap), and
//    the resident memory after it. With BENCH_RESULTS_ONLY_RUN set only this part runs.
// 6. The calculation log's page shown for the first time after an ordinary run on the sample
//    table, then after a log of 3 MB and of 30 MB (about 300 000 lines), then Ctrl+End and Page
//    Down on it with real keys: each step's time, the window's longest silence in it (a 20 ms
//    timer's longest gap) and the resident memory. With BENCH_RESULTS_ONLY_LOG set only this
//    part runs.
// 7. With BENCH_RESULTS_ONLY_CLOSE set, only this: a log of BENCH_RESULTS_LOG_MB MB (30 when not
//    set) written (its page shown too with BENCH_RESULTS_LOG_SHOWN), then the window closed; it
//    prints when, for a probe that compares it with the time the process ends:
//      t0=$(... bench_results.exe | sed -n 's/closing at //p'); date +%s.%N
// 8. The results of the large run a user makes, with BENCH_RESULTS_LARGE_RUN set (renda by
//    regiao, estado, zona, moradores, comodos, area and internet, Proporcional, 999 999 999 levels,
//    no minimum, on the table of rows rows: the build's sample is data/amostra.db, 5 000 rows),
//    else the result of part 2 (2 601 strata) beside a 30 MB log: the resident memory and the C
//    heap after it; each result page shown for the first time (stratum list, report, tree, log);
//    maximise and restore with "Dados" in front and with the report in front; the report saved as
//    its rich text file: each step's time and the window's longest silence in it (a 20 ms
//    timer's longest gap). Then the window is
//    closed, and "closing at" printed as in part 7, for the probe of the process's end; with
//    BENCH_RESULTS_LARGE_FREE set the results are instead freed one by one and what each freed
//    printed. This part runs only with BENCH_RESULTS_ONLY_LARGE set.
// With BENCH_RESULTS_EDIT_CONTROL set, the log is held by the system's edit control instead of
// the memo's own drawing, and with BENCH_RESULTS_SYSTEM_CONTROLS set the stratum list and the
// report are held by the system's edit and rich edit controls, for comparison.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/UPrincipal.h"
#include "bench/bench_memory_host.h"
#include "bench/bench_window.h"
#include "platform/rtl/SysUtils.h"

namespace {

using window_bench::pump;
using window_bench::seconds;
using Clock = std::chrono::steady_clock;

// One key pressed and released, with a modifier (Shift, Ctrl) held around it when one is given,
// as the system delivers it.
void sendKey(WORD Vk, WORD Modifier = 0) {
  std::vector<INPUT> in;
  auto add = [&](WORD k, bool up) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    i.ki.wScan = static_cast<WORD>(MapVirtualKeyA(k, MAPVK_VK_TO_VSC));
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  };
  if (Modifier) add(Modifier, false);
  add(Vk, false);
  add(Vk, true);
  if (Modifier) add(Modifier, true);
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// Handles messages until Done holds (at most Ms milliseconds).
void pumpUntil(const std::function<bool()>& Done, DWORD Ms = 5000) {
  const auto end = Clock::now() + std::chrono::milliseconds(Ms);
  while (!Done() && Clock::now() < end) {
    pump();
    Sleep(1);
  }
  if (!Done()) throw std::runtime_error("timed out waiting for the window");
}

void check(TCheckListBox* List, const std::vector<std::string>& Names) {
  for (Integer i = 0; i < List->Items()->Count(); ++i) List->SetChecked(i, false);
  for (const std::string& name : Names) {
    const Integer i = List->Items()->IndexOf(name);
    if (i < 0) throw std::runtime_error("no field " + name);
    List->SetChecked(i, true);
  }
}

// Types Text into the condition memo with real keys and leaves it with Tab.
void typeCondition(TFrmPrincipal* Form, const std::string& Text) {
  Form->clausula->SetText("");
  Form->clausula->SetFocus();
  pumpUntil([&] { return Form->clausula->Focused(); });
  for (char c : Text) {
    const SHORT scan = VkKeyScanA(c);
    sendKey(static_cast<WORD>(scan & 0xFF), (scan & 0x100) != 0 ? VK_SHIFT : 0);
  }
  pumpUntil([&] { return Form->clausula->InnerMemo()->Text().size() >= Text.size(); });
  sendKey(VK_TAB);
  pumpUntil([&] { return !Form->clausula->Focused(); });
  pump();
}

struct RunCase {
  std::string name, file, table, target;
  std::vector<std::string> attributes;
  std::string condition;
};

void typedAgainstSet(TFrmPrincipal* Form, const RunCase& C) {
  Form->EdArquivo->SetFileName(C.file);
  Form->edTabela->SetText(C.table);
  Form->BtnAbrirBanco->Click();
  if (!Form->Tabela->Active()) throw std::runtime_error("cannot open " + C.file + window_bench::lastBox());
  check(Form->CamposDependentes, {C.target});
  check(Form->CamposIndependentes, C.attributes);
  Form->GrTipo->SetItemIndex(1);
  std::string logs[2];
  double best[2] = {1e9, 1e9};
  for (int round = 0; round < 3; ++round) {
    for (int typed = 0; typed < 2; ++typed) {
      if (typed)
        typeCondition(Form, C.condition);
      else
        Form->clausula->SetText(C.condition);
      const auto start = Clock::now();
      Form->BtnGerarEstrato->Click();
      best[typed] = std::min(best[typed], seconds(Clock::now() - start));
      logs[typed] = Form->mm1->Lines()->Text();
    }
  }
  // Lines of the typed run's log, and those that quote the condition without its end (split).
  size_t broken = 0, total = 0;
  for (size_t at = 0; at < logs[1].size();) {
    const size_t end = std::min(logs[1].find("\r\n", at), logs[1].size());
    const std::string line = logs[1].substr(at, end - at);
    ++total;
    if (line.rfind("   [", 0) == 0 && line.find(']') == std::string::npos) ++broken;
    at = end + 2;
  }
  std::printf("%-28s set directly %7.3f s   typed and left with Tab %7.3f s   logs %s (%zu lines, %zu split)\n",
              C.name.c_str(), best[0], best[1], logs[0] == logs[1] ? "the same" : "DIFFER", total, broken);
}

// A tree of Leaves leaves (2 * Leaves - 1 nodes), its stratum list and its report, as a run
// leaves them: nodes in pre-order under "Início", the report's text in the rich edit.
void fillResult(TFrmPrincipal* Form, int Leaves, bool Timed = false) {
  auto step = [Timed, start = Clock::now()](const char* What) mutable {
    if (Timed) std::printf("    %-50s %8.3f s\n", What, seconds(Clock::now() - start));
    start = Clock::now();
  };
  TTreeNodes* items = Form->tvArvore->Items();
  {
    UpdateLock lock(items);
    items->Clear();
    TTreeNode* root = items->Add(nullptr, "Início");
    std::function<void(TTreeNode*, int, int)> grow = [&](TTreeNode* node, int leaves, int depth) {
      if (leaves <= 1) return;
      const int first = leaves / 2;
      grow(items->AddChild(node, "(renda <= " + std::to_string(depth * 100 + first) + ")"), first, depth + 1);
      grow(items->AddChild(node, "(renda > " + std::to_string(depth * 100 + first) + ")"), leaves - first, depth + 1);
    };
    grow(root, Leaves, 0);
  }
  step("the tree grown");
  std::string report = "RESUMO\r\nAtributo meta :  média 1234.5678, Casos  100000, variância 98765.4321 \r\n";
  {
    UpdateLock lock(Form->Mestrato->Lines());
    Form->Mestrato->Lines()->Clear();
    for (int n = 1; n <= Leaves; ++n) {
      const std::string s = " and (regiao = 'Sul') and (moradores <= " + std::to_string(n) + ")";
      Form->Mestrato->Lines()->Add("Select * from domicilios where (1=1) " + s);
      report += "\r\nEstrato: " + std::to_string(n) + "\r\n   " + s +
                "\r\n   Variância 12345.6789, Média  2345.6789, Quantidade 38 \r\n";
    }
  }
  step("the stratum list written");
  Form->Redit1->Lines()->Clear();
  Form->Redit1->SetSelStart(0);
  Form->Redit1->SetSelText(report);
  step("the report handed to the rich edit");
  pump();
}

void bigResult(TFrmPrincipal* Form) {
  constexpr int kLeaves = 2601;
  fillResult(Form, kLeaves);
  std::printf("result of %d strata: %d tree nodes, %d report lines\n", kLeaves, Form->tvArvore->Items()->Count(),
              Form->Redit1->Lines()->Count());
  auto timed = [](const char* What, const std::function<void()>& Do) {
    const auto start = Clock::now();
    Do();
    pump();
    std::printf("  %-44s %8.3f s\n", What, seconds(Clock::now() - start));
  };
  timed("clearing the report (Redit1)", [&] { Form->Redit1->Lines()->Clear(); });
  timed("clearing the stratum list (Mestrato)", [&] { Form->Mestrato->Lines()->Clear(); });
  timed("clearing the tree (tvArvore)", [&] { Form->tvArvore->Items()->Clear(); });

  // "*" as the tree control does it alone (the window's key handler taken off), then as the
  // window does it, each on a freshly grown, closed tree.
  const TKeyEvent handler = Form->tvArvore->OnKeyDown();
  for (bool own : {false, true}) {
    Form->tvArvore->SetOnKeyDown(own ? handler : TKeyEvent());
    fillResult(Form, kLeaves);
    Form->Paginas->SetActivePage(Form->TabSheet1);
    pump();
    Form->tvArvore->SetFocus();
    pumpUntil([&] { return Form->tvArvore->Focused(); });
    Form->tvArvore->Items()->GetFirstNode()->SetSelected(true);
    pump();
    TTreeNode* last = Form->tvArvore->Items()->Item(Form->tvArvore->Items()->Count() - 1);
    const auto start = Clock::now();
    sendKey(VK_MULTIPLY);
    pumpUntil([&] { return last->IsVisible(); }, 600000);
    Form->tvArvore->Update();
    std::printf("  %-44s %8.3f s\n", own ? "\"*\" (expand all), the window's" : "\"*\" (expand all), the tree control's own",
                seconds(Clock::now() - start));
  }
}

// A calculation log of about Megabytes MB, written as a run writes it: line by line in one
// update while the log's page is not shown.
void fillLog(TFrmPrincipal* Form, int Megabytes) {
  Form->Paginas->SetActivePage(Form->Dados);
  pump();
  TStrings* log = Form->mm1->Lines();
  log->Clear();
  UpdateLock lock(log);
  size_t bytes = 0;
  for (int n = 0; bytes < static_cast<size_t>(Megabytes) * 1000000; ++n) {
    const std::string line = "   [ and (regiao = 'Sul') and (moradores <= " + std::to_string(n % 97) +
                             ")] renda <= " + std::to_string(n) + " Qtde = 38 Variância = 12345.6789";
    log->Add(line);
    bytes += line.size() + 2;
  }
}

void abrirAfterBigRun(TFrmPrincipal* Form, const std::string& File) {
  constexpr int kLeaves = 2601;
  Form->EdArquivo->SetFileName(File);
  Form->edTabela->SetText("domicilios");
  Form->BtnAbrirBanco->Click();
  if (!Form->Tabela->Active()) throw std::runtime_error("cannot open " + File + window_bench::lastBox());
  for (int round = 0; round < 2; ++round) {
    fillResult(Form, kLeaves);
    fillLog(Form, 30);
    pump();
    TcxButton* abrir = Form->BtnAbrirBanco;
    const TPoint at = abrir->ClientToScreen(TPoint{abrir->Width() / 2, abrir->Height() / 2});
    const auto start = Clock::now();
    window_bench::sendMouse(MOUSEEVENTF_LEFTDOWN, at);
    window_bench::sendMouse(MOUSEEVENTF_LEFTUP, at);
    pumpUntil([&] { return Form->Tabela->Active() && !Form->Aguarde->Form(); }, 600000);
    pump();
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(Form->Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 600000, &answer);
    Form->Update();
    std::printf("\"Abrir\" after a run of %d strata and a 30 MB log      %8.3f s (tree %d nodes, log %d lines, "
                "report %d lines after it)\n",
                kLeaves, seconds(Clock::now() - start), Form->tvArvore->Items()->Count(), Form->mm1->Lines()->Count(),
                Form->Redit1->Lines()->Count());
  }
}

// The longest time the thread's messages went unhandled while a step ran: a 20 ms timer's
// longest gap between its calls.
struct SilenceWatch {
  static Clock::time_point last;
  static double longest;
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    const auto now = Clock::now();
    longest = std::max(longest, seconds(now - last));
    last = now;
  }
  template <class F> static double around(F Step) {
    longest = 0;
    last = Clock::now();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, tick);
    Step();
    KillTimer(nullptr, timer);
    longest = std::max(longest, seconds(Clock::now() - last));
    return longest;
  }
};
Clock::time_point SilenceWatch::last;
double SilenceWatch::longest = 0;

// The calculation log's page shown for the first time after a log of Megabytes MB written as a
// run writes it (its page not shown), then Ctrl+End and Page Down on it with real keys: each
// step's time, the window's longest silence in it, and the resident memory after it.
void logPage(TFrmPrincipal* Form, int Megabytes) {
  auto figures = [](const char* What, double Seconds, double Silence) {
    std::printf("  %-40s %8.3f s   longest silence %6.3f s   resident %5lld MB\n", What, Seconds, Silence,
                static_cast<long long>(memory_bench::residentKb() / 1024));
  };
  Form->Paginas->SetActivePage(Form->Dados);
  Form->mm1->Lines()->Clear();
  pump();
  std::printf("the log's page after a log of %d MB (%s)\n", Megabytes,
              Form->mm1->DrawsOwnLines() ? "the memo draws its lines" : "the edit control");
  figures("before", 0, 0);
  fillLog(Form, Megabytes);
  pump();
  figures("log written, its page not shown", 0, 0);
  TMemo* log = Form->mm1;
  auto start = Clock::now();
  double silence = SilenceWatch::around([&] {
    Form->Paginas->SetActivePage(Form->Detalhes);
    pump();
    Form->Update();
  });
  figures("page shown", seconds(Clock::now() - start), silence);
  log->SetFocus();
  pumpUntil([&] { return log->Focused(); });
  const auto topLine = [&] { return SendMessageA(log->Handle(), EM_GETFIRSTVISIBLELINE, 0, 0); };
  sendKey(VK_HOME, VK_CONTROL);
  pumpUntil([&] { return topLine() == 0; }, 600000);
  Form->Update();
  const auto lines = SendMessageA(log->Handle(), EM_GETLINECOUNT, 0, 0);
  start = Clock::now();
  silence = SilenceWatch::around([&] {
    sendKey(VK_END, VK_CONTROL);
    pumpUntil([&] { return topLine() > lines / 2; }, 600000);
    Form->Update();
  });
  figures("Ctrl+End", seconds(Clock::now() - start), silence);
  sendKey(VK_HOME, VK_CONTROL);
  pumpUntil([&] { return topLine() == 0; }, 600000);
  Form->Update();
  start = Clock::now();
  silence = SilenceWatch::around([&] {
    sendKey(VK_NEXT);
    pumpUntil([&] { return topLine() > 0; }, 600000);
    Form->Update();
  });
  figures("Page Down", seconds(Clock::now() - start), silence);
  Form->Paginas->SetActivePage(Form->Dados);
  pump();
}

// The sample table open, with renda the target and Attributes the attributes, cut by variance.
void openSample(TFrmPrincipal* Form, const std::string& File, const std::vector<std::string>& Attributes) {
  Form->EdArquivo->SetFileName(File);
  Form->edTabela->SetText("domicilios");
  Form->BtnAbrirBanco->Click();
  if (!Form->Tabela->Active()) throw std::runtime_error("cannot open " + File + window_bench::lastBox());
  check(Form->CamposDependentes, {"renda"});
  check(Form->CamposIndependentes, Attributes);
  Form->GrTipo->SetItemIndex(1);
}

// An ordinary run on the sample table while another page shows, then the log's page shown.
void ordinaryRunPage(TFrmPrincipal* Form, const std::string& File) {
  openSample(Form, File, {"regiao", "estado", "zona", "moradores"});
  Form->clausula->SetText("");
  Form->Paginas->SetActivePage(Form->Dados);
  pump();
  Form->BtnGerarEstrato->Click();
  pump();
  Form->Paginas->SetActivePage(Form->Dados);
  pump();
  const auto start = Clock::now();
  const double silence = SilenceWatch::around([&] {
    Form->Paginas->SetActivePage(Form->Detalhes);
    pump();
    Form->Update();
  });
  std::printf("the log's page after an ordinary run (%d lines, %s): %.3f s, longest silence %.3f s\n",
              Form->mm1->Lines()->Count(),
              Form->mm1->DrawsOwnLines() ? "the memo draws its lines" : "the edit control",
              seconds(Clock::now() - start), silence);
  Form->Paginas->SetActivePage(Form->Dados);
  pump();
}

void runEnd(TFrmPrincipal* Form) {
  constexpr int kLeaves = 2699;
  auto figures = [](const char* What, double Seconds) {
    std::printf("  %-52s %8.3f s   resident %5lld MB   heap %5lld MB\n", What, Seconds,
                static_cast<long long>(memory_bench::residentKb() / 1024),
                static_cast<long long>(memory_bench::heapInUseBytes() / (1024 * 1024)));
  };
  std::printf("the end of a run of %d strata\n", kLeaves);
  Form->Paginas->SetActivePage(Form->Dados);
  pump();
  figures("before", 0);
  auto start = Clock::now();
  fillLog(Form, 30);
  pump();
  figures("30 MB log written, its page not shown", seconds(Clock::now() - start));
  start = Clock::now();
  fillResult(Form, kLeaves, true);
  figures("tree, stratum list and report made", seconds(Clock::now() - start));
  for (TTabSheet* page : {Form->Estrato, Form->TabSheet2, Form->TabSheet1, Form->Detalhes}) {
    start = Clock::now();
    Form->Paginas->SetActivePage(page);
    pump();
    Form->Update();
    figures(("page \"" + page->Caption() + "\" shown").c_str(), seconds(Clock::now() - start));
  }
  Form->Paginas->SetActivePage(Form->Dados);
  start = Clock::now();
  Form->mm1->Lines()->Clear();
  Form->Mestrato->Lines()->Clear();
  Form->Redit1->Lines()->Clear();
  Form->tvArvore->Items()->Clear();
  pump();
  figures("all four cleared", seconds(Clock::now() - start));
}

// The report step as a timer that the run's message handling calls sees it.
struct ReportWatch {
  TFrmPrincipal* form = nullptr;
  bool inReport = false;
  Clock::time_point start, last;
  double longestGap = 0;
};
ReportWatch reportWatch;

void CALLBACK watchReportStep(HWND, UINT, UINT_PTR, DWORD) {
  ReportWatch& w = reportWatch;
  const bool report = w.form->Running() && w.form->Aguarde->Form() &&
                      w.form->Aguarde->Text().rfind("Montando Resumo", 0) == 0;
  const auto now = Clock::now();
  if (report && !w.inReport) w.start = now;
  if (report && w.inReport) w.longestGap = std::max(w.longestGap, seconds(now - w.last));
  w.inReport = report;
  w.last = now;
}

void bigRun(TFrmPrincipal* Form, const std::string& File) {
  openSample(Form, File, {"regiao", "estado", "zona", "moradores", "comodos"});
  Form->cxNiveis->SetValue(Variant(12));
  reportWatch = ReportWatch{};
  reportWatch.form = Form;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, watchReportStep);
  const auto start = Clock::now();
  Form->BtnGerarEstrato->Click();
  const auto end = Clock::now();
  KillTimer(nullptr, timer);
  // The report's last piece reaches its page after the timer's last call in the step.
  if (reportWatch.inReport) reportWatch.longestGap = std::max(reportWatch.longestGap, seconds(end - reportWatch.last));
  pump();
  std::printf("a run of %d strata (%d tree nodes): %.1f s, the report step %.1f s, the window's longest silence "
              "in it %.3f s; resident %lld MB after it\n",
              Form->Mestrato->Lines()->Count(), Form->tvArvore->Items()->Count(), seconds(end - start),
              seconds(end - reportWatch.start), reportWatch.longestGap,
              static_cast<long long>(memory_bench::residentKb() / 1024));
}

// Closes the window as the user closes it, printing when (seconds since the epoch) for the
// caller to compare with the time the process ended.
void closeWindow(TFrmPrincipal* Form) {
  std::printf("closing at %.3f\n",
              std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
  std::fflush(stdout);
  SendMessageA(Form->Handle(), WM_CLOSE, 0, 0);
  pump();
}

// A log of 30 MB written as a run writes it (its page shown when BENCH_RESULTS_LOG_SHOWN is set),
// then the window closed as the user closes it: the time of the close is printed (seconds since
// the epoch) for the caller to compare with the time the process ended.
void closeAfterLog(TFrmPrincipal* Form) {
  const char* megabytes = std::getenv("BENCH_RESULTS_LOG_MB");
  fillLog(Form, megabytes ? std::atoi(megabytes) : 30);
  pump();
  if (std::getenv("BENCH_RESULTS_LOG_SHOWN")) {
    Form->Paginas->SetActivePage(Form->Detalhes);
    pump();
    Form->Update();
  }
  closeWindow(Form);
}


// 8. The window after a large result, page by page, maximised and restored, then closed
// (or its results freed one by one).
void largeResult(TFrmPrincipal* Form, const std::string& File) {
  auto memory = [](const char* What) {
    std::printf("  %-52s resident %5lld MB   heap %5lld MB   peak %5lld MB\n", What,
                static_cast<long long>(memory_bench::residentKb() / 1024),
                static_cast<long long>(memory_bench::heapInUseBytes() / (1024 * 1024)),
                static_cast<long long>(memory_bench::peakResidentKb() / 1024));
  };
  Form->Paginas->SetActivePage(Form->Dados);
  pump();
  memory("before");
  if (std::getenv("BENCH_RESULTS_LARGE_RUN")) {
    openSample(Form, File, {"regiao", "estado", "zona", "moradores", "comodos", "area", "internet"});
    Form->cxNiveis->SetValue(Variant(999999999));
    Form->cxQtdeMinCasos->SetValue(Variant(0));
    const auto start = Clock::now();
    Form->BtnGerarEstrato->Click();
    pump();
    std::printf("the large run: %.1f s\n", seconds(Clock::now() - start));
  } else {
    fillLog(Form, 30);
    fillResult(Form, 2601);
    pump();
  }
  memory("after the result");
  // One step as the user meets it: its time until the window is drawn and answers again, and the
  // longest time the window did not answer meanwhile.
  auto timed = [Form](const std::string& What, const std::function<void()>& Do) {
    const auto start = Clock::now();
    const double silence = SilenceWatch::around([&] {
      Do();
      pump();
      Form->Update();
      DWORD_PTR answer = 0;
      SendMessageTimeoutA(Form->Handle(), WM_NULL, 0, 0, SMTO_NORMAL, 600000, &answer);
    });
    std::printf("  %-52s %8.3f s   longest silence %6.3f s   resident %5lld MB\n", What.c_str(),
                seconds(Clock::now() - start), silence, static_cast<long long>(memory_bench::residentKb() / 1024));
  };
  for (TTabSheet* page : {Form->Estrato, Form->TabSheet2, Form->TabSheet1, Form->Detalhes})
    timed("page \"" + page->Caption() + "\" shown", [&] { Form->Paginas->SetActivePage(page); });
  for (TTabSheet* page : {Form->Dados, Form->TabSheet2}) {
    timed("page \"" + page->Caption() + "\" in front again", [&] { Form->Paginas->SetActivePage(page); });
    timed("  maximised", [&] { SendMessageA(Form->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0); });
    timed("  restored", [&] { SendMessageA(Form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0); });
  }
  timed("page \"" + Form->Dados->Caption() + "\" in front again", [&] { Form->Paginas->SetActivePage(Form->Dados); });
  const std::string saved = memory_bench::drivePath("/tmp/bench-results-report.rtf");
  timed("the report saved as its rich text file", [&] { Form->Redit1->Lines()->SaveToFile(saved); });
  DeleteFileA(saved.c_str());
  // Read after the steps (reading a list may hand its waiting lines to its control), by their
  // lengths (a copy of a text would hold memory of its own).
  std::printf("the result: %d strata, %d tree nodes, log %d lines (%d characters), stratum list %d characters, "
              "report %d characters\n",
              Form->Mestrato->Lines()->Count(), Form->tvArvore->Items()->Count(), Form->mm1->Lines()->Count(),
              Form->mm1->GetTextLen(), Form->Mestrato->InnerMemo()->GetTextLen(), Form->Redit1->GetTextLen());
  if (std::getenv("BENCH_RESULTS_LARGE_FREE")) {
    timed("the report cleared", [&] { Form->Redit1->Lines()->Clear(); });
    memory("after it");
    timed("the stratum list cleared", [&] { Form->Mestrato->Lines()->Clear(); });
    memory("after it");
    timed("the tree cleared", [&] { Form->tvArvore->Items()->Clear(); });
    memory("after it");
    timed("the log cleared", [&] { Form->mm1->Lines()->Clear(); });
    memory("after it");
    timed("the connection closed", [&] { Form->Con->Close(); });
    memory("after it");
    return;
  }
  closeWindow(Form);
}

}  // namespace

int main(int argc, char** argv) {
  return window_bench::run("bench_results", argc, argv, 6000, [argc, argv](TFrmPrincipal* form,
                                                                          const std::string& file) {
    // BENCH_RESULTS_EDIT_CONTROL: the log in the system's edit control, to compare with.
    if (std::getenv("BENCH_RESULTS_EDIT_CONTROL")) form->mm1->SetDrawsOwnLines(false);
    // BENCH_RESULTS_SYSTEM_CONTROLS: the stratum list and the report in the system's edit and rich
    // edit controls, to compare with.
    if (std::getenv("BENCH_RESULTS_SYSTEM_CONTROLS")) {
      form->Mestrato->InnerMemo()->SetDrawsOwnLines(false);
      form->Redit1->SetDrawsOwnLines(false);
    }
    // BENCH_RESULTS_ONLY_BIG: only the large result (part 2).
    if (std::getenv("BENCH_RESULTS_ONLY_BIG")) return bigResult(form);
    // BENCH_RESULTS_ONLY_ABRIR: only "Abrir" after a large run (part 3).
    if (std::getenv("BENCH_RESULTS_ONLY_ABRIR")) return abrirAfterBigRun(form, memory_bench::drivePath(file));
    // BENCH_RESULTS_ONLY_END: only the end of a large run (part 4).
    if (std::getenv("BENCH_RESULTS_ONLY_END")) return runEnd(form);
    // BENCH_RESULTS_ONLY_RUN: only the real run (part 5).
    if (std::getenv("BENCH_RESULTS_ONLY_RUN")) return bigRun(form, memory_bench::drivePath(file));
    // BENCH_RESULTS_ONLY_LOG: only the log's page (part 6).
    if (std::getenv("BENCH_RESULTS_ONLY_LOG")) {
      ordinaryRunPage(form, memory_bench::drivePath(file));
      logPage(form, 3);
      logPage(form, 30);
      return;
    }
    // BENCH_RESULTS_ONLY_CLOSE: the close after a run (part 7).
    if (std::getenv("BENCH_RESULTS_ONLY_CLOSE")) return closeAfterLog(form);
    // BENCH_RESULTS_ONLY_LARGE: only the window after a large result (part 8).
    if (std::getenv("BENCH_RESULTS_ONLY_LARGE")) return largeResult(form, memory_bench::drivePath(file));
    const std::string nwind = memory_bench::drivePath(TEST_DATA_DIR "/nwind.mdb");
    typedAgainstSet(form, {"nwind orders", nwind, "orders", "Freight", {"ShipVia", "EmployeeID", "ShipCountry"},
                           " and ShipVia = 2"});
    typedAgainstSet(form, {"sample, " + std::string(argc > 1 ? argv[1] : "6000") + " rows",
                           memory_bench::drivePath(file), "domicilios", "renda",
                           {"regiao", "estado", "zona", "moradores"}, " and moradores > 2"});
    bigResult(form);
    abrirAfterBigRun(form, memory_bench::drivePath(file));
    runEnd(form);
    bigRun(form, memory_bench::drivePath(file));
    logPage(form, 3);
    logPage(form, 30);
  });
}
