// The run as the user steers it: "Cancel" in the progress dialog stops a run part way, and
// the next run goes on as usual.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/UPrincipal.h"
#include "tests/app/MainWindowTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/SysUtils.h"

using mainwindowtest::lines;
using mainwindowtest::treeText;

namespace {

const char* const kInterrupted = "Execução interrompida pelo usuário";

class RunControlTest : public SampleWindowTestBase {
protected:
  void setOptions() {
    check(form->CamposDependentes, {"renda"});
    check(form->CamposIndependentes, {"regiao", "estado", "zona", "moradores", "comodos"});
    form->GrTipo->SetItemIndex(1);
    form->cxNiveis->SetValue(Variant(4));
  }
  void clickGerar() {
    TcxButton* b = form->BtnGerarEstrato;
    guitest::clickAt(b, TPoint{b->Width() / 2, b->Height() / 2});
  }
};

// A real click on the progress dialog's "Cancel", sent from inside the run's own message
// handling: the input is queued, not pumped here.
void pressCancel(TFrmPrincipal* form) {
  TButton* cancel = form->Aguarde->Form()->btnCancel;
  guitest::pointerTo(cancel->ClientToScreen(TPoint{cancel->Width() / 2, cancel->Height() / 2}));
  INPUT click[2]{};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, click, sizeof(INPUT));
}

// The click on "Cancel" is real input sent while the run is in progress, from a timer that
// the run's own message handling calls, once the tree has grown a few nodes.
TFrmPrincipal* cancelForm = nullptr;
Integer nodesAtCancel = -1;

void CALLBACK clickCancelWhenGrown(HWND, UINT, UINT_PTR Timer, DWORD) {
  TFrmPrincipal* form = cancelForm;
  if (!form->Running() || !form->Aguarde->Form() || form->tvArvore->Items()->Count() < 6) return;
  KillTimer(nullptr, Timer);
  nodesAtCancel = form->tvArvore->Items()->Count();
  pressCancel(form);
}

// What a timer that the run's own message handling calls saw of the report step ("Montando
// Resumo"): the progress positions shown, and, when asked, a real click on "Cancel" once the step
// has listed a few strata.
std::vector<Integer> reportPositions;
bool cancelReport = false;
Integer strataAtCancel = -1;

void CALLBACK watchReport(HWND, UINT, UINT_PTR Timer, DWORD) {
  TFrmPrincipal* form = cancelForm;
  if (!form->Running() || !form->Aguarde->Form() || form->Aguarde->Text().rfind("Montando Resumo", 0) != 0) return;
  reportPositions.push_back(form->Aguarde->Position());
  if (!cancelReport || form->Mestrato->Lines()->Count() < 3 || strataAtCancel >= 0) return;
  KillTimer(nullptr, Timer);
  strataAtCancel = form->Mestrato->Lines()->Count();
  pressCancel(form);
}

}  // namespace

// The report step answers: its progress goes across the strata while they are listed, and the
// report of more strata than reach the page together comes whole and in order (each stratum once,
// numbered 1 to N, as many as the stratum list holds). Cancel clicked during the step stops the
// run there: no report, no stratum list, the log saying the run was interrupted.
TEST_F(RunControlTest, TheReportStepMovesTheProgressAndHearsCancel) {
  setOptions();
  form->cxNiveis->SetValue(Variant(7));
  cancelForm = form;
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "Cancel in the report step" : "the whole report");
    reportPositions.clear();
    cancelReport = cancel;
    strataAtCancel = -1;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, watchReport);
    clickGerar();
    ASSERT_TRUE(guitest::pumpUntil([&] { return !form->Running(); }, 120000)) << "the run should end";
    KillTimer(nullptr, timer);
    guitest::pumpUntilIdle();
    EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
    EXPECT_EQ(form->Aguarde->Form(), nullptr) << "the progress dialog is closed";
    ASSERT_FALSE(reportPositions.empty()) << "the window answered during the report step";
    if (cancel) {
      ASSERT_GE(strataAtCancel, 0) << "Cancel was clicked during the report step";
      const std::string last = form->mm1->Lines()->Strings(form->mm1->Lines()->Count() - 1);
      EXPECT_EQ(last.rfind(kInterrupted, 0), 0u) << last;
      EXPECT_EQ(form->Mestrato->Lines()->Count(), 0);
      EXPECT_EQ(form->Redit1->Lines()->Count(), 0);
      continue;
    }
    EXPECT_LT(*std::min_element(reportPositions.begin(), reportPositions.end()), 50) << "the bar starts over";
    EXPECT_GT(std::set<Integer>(reportPositions.begin(), reportPositions.end()).size(), 2u) << "and moves";
    const Integer strata = form->Mestrato->Lines()->Count();
    ASSERT_GT(strata, 64) << "a report of several pieces";
    const std::string report = lines(form->Redit1->Lines());
    size_t at = 0;
    for (Integer n = 1; n <= strata; ++n) {
      const size_t next = report.find("Estrato: " + std::to_string(n) + "\n", at);
      ASSERT_NE(next, std::string::npos) << "stratum " << n << " in its place";
      at = next + 1;
    }
    EXPECT_EQ(report.find("Estrato: " + std::to_string(strata + 1) + "\n"), std::string::npos);
    EXPECT_EQ(report.rfind("RESUMO\n", 0), 0u);
  }
}

// Cancel stops the run at the next candidate: the progress dialog closes, the window is free
// again, the log ends with a line saying the run was interrupted (no "FIM"), the tree keeps
// what was grown and no report or stratum list is shown for it. The next run works.
TEST_F(RunControlTest, CancelStopsTheRunAndTheNextRunWorks) {
  setOptions();
  cancelForm = form;
  nodesAtCancel = -1;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, clickCancelWhenGrown);
  clickGerar();
  ASSERT_TRUE(guitest::pumpUntil([&] { return !form->Running(); })) << "the run should end";
  KillTimer(nullptr, timer);
  ASSERT_GT(nodesAtCancel, 0) << "Cancel was clicked during the run";
  guitest::pumpUntilIdle();
  EXPECT_EQ(form->Aguarde->Form(), nullptr) << "the progress dialog is closed";
  const std::string log = lines(form->mm1->Lines());
  ASSERT_FALSE(log.empty());
  const std::string last = form->mm1->Lines()->Strings(form->mm1->Lines()->Count() - 1);
  EXPECT_EQ(last.rfind(kInterrupted, 0), 0u) << last;
  EXPECT_EQ(log.find("FIM\n"), std::string::npos) << "no end mark for a run that did not end";
  const std::string partial = treeText(form->tvArvore);
  EXPECT_EQ(partial.rfind("Início\n", 0), 0u) << partial;
  // The run stops at the next candidate: at most the nodes of the node being grown are added.
  EXPECT_LE(form->tvArvore->Items()->Count(), nodesAtCancel + 2) << partial;
  EXPECT_EQ(form->Mestrato->Lines()->Count(), 0) << "no stratum list of a partial tree";
  EXPECT_EQ(form->Redit1->Lines()->Count(), 0) << "no report of a partial tree";
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;

  // The next run goes to its end.
  clickGerar();
  ASSERT_TRUE(guitest::pumpUntil([&] { return !form->Running(); })) << "the run should end";
  guitest::pumpUntilIdle();
  const std::string second = lines(form->mm1->Lines());
  EXPECT_EQ(second.find(kInterrupted), std::string::npos);
  EXPECT_EQ(second.substr(second.size() - 4), "FIM\n");
  EXPECT_GT(form->tvArvore->Items()->Count(), nodesAtCancel + 2);
  EXPECT_GT(form->Mestrato->Lines()->Count(), 0);
  EXPECT_NE(lines(form->Redit1->Lines()).find("RESUMO"), std::string::npos);
  EXPECT_TRUE(boxes().Calls().empty());
}

namespace {

// The text of the progress box at each of its paints during a run.
std::vector<std::string> progressPainted;
TFrmPrincipal* paintedForm = nullptr;

LRESULT CALLBACK recordProgressPaint(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(LParam);
  if (Code == HC_ACTION && sent->message == WM_PAINT && paintedForm->Aguarde->Form() &&
      paintedForm->Aguarde->Form()->HandleAllocated() && sent->hwnd == paintedForm->Aguarde->Form()->Handle())
    progressPainted.push_back(paintedForm->Aguarde->Form()->Label1->Caption());
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

}  // namespace

// The progress box of a run is the one "Abrir" showed: no picture of it a run paints names the
// opening (a large table's row count keeps the first picture up for seconds).
TEST_F(RunControlTest, TheRunsProgressBoxNeverSaysTheBaseIsBeingOpened) {
  setOptions();
  paintedForm = form;
  progressPainted.clear();
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, recordProgressPaint, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  ScopeExit unhook([hook] { UnhookWindowsHookEx(hook); });
  clickGerar();
  ASSERT_TRUE(guitest::pumpUntil([&] { return !form->Running(); })) << "the run should end";
  guitest::pumpUntilIdle();
  ASSERT_FALSE(progressPainted.empty()) << "the progress box was painted during the run";
  for (const std::string& text : progressPainted) EXPECT_EQ(text.find("Abrindo"), std::string::npos) << text;
  EXPECT_TRUE(std::any_of(progressPainted.begin(), progressPainted.end(),
                          [](const std::string& t) { return t.rfind("Calculando campo: ", 0) == 0; }));
}

// Whatever clears the results clears the four result pages alike: "Abrir" clicked after a run,
// on the same table, and a file name typed that names no file leave no tree, log, stratum
// list or report of the run (a report left beside another table would read as that table's).
TEST_F(RunControlTest, AbrirAndAChangedFileNameClearEveryResultPage) {
  setOptions();
  auto runToEnd = [&] {
    clickGerar();
    ASSERT_TRUE(guitest::pumpUntil([&] { return !form->Running(); })) << "the run should end";
    guitest::pumpUntilIdle();
    ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
    ASSERT_GT(form->tvArvore->Items()->Count(), 1);
    ASSERT_GT(form->mm1->Lines()->Count(), 0);
    ASSERT_GT(form->Mestrato->Lines()->Count(), 0);
    ASSERT_NE(lines(form->Redit1->Lines()).find("RESUMO"), std::string::npos);
  };
  auto expectCleared = [&](const char* After) {
    SCOPED_TRACE(After);
    EXPECT_EQ(form->tvArvore->Items()->Count(), 0);
    EXPECT_EQ(form->mm1->Lines()->Count(), 0);
    EXPECT_EQ(form->Mestrato->Lines()->Count(), 0);
    EXPECT_EQ(form->Redit1->Lines()->Count(), 0);
  };
  runToEnd();
  guitest::clickAt(form->BtnAbrirBanco, guitest::centreOf(form->BtnAbrirBanco));
  ASSERT_TRUE(guitest::pumpUntil([&] { return form->Tabela->Active() && !form->Aguarde->Form(); }));
  EXPECT_TRUE(boxes().Calls().empty());
  expectCleared("Abrir on the same table");
  EXPECT_TRUE(form->BtnGerarEstrato->Enabled());

  setOptions();
  runToEnd();
  // One more letter at the end of the file's name: no such file.
  guitest::clickAt(form->EdArquivo, TPoint{10, form->EdArquivo->Height() / 2});
  guitest::pressKey(VK_END);
  guitest::typeText("x");
  ASSERT_TRUE(guitest::pumpUntil([&] { return !form->Tabela->Active(); }));
  expectCleared("a file name that names no file");
}
