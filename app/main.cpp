// The strata generator's entry: starts every layer's units, shows the main window until it
// is closed, and ends the units in reverse order. A start that fails (the system refuses the
// program's first windows when its desktop never answered) is said in one sentence, in a box
// where one can be shown and else on standard error, and the program ends with code 1.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "app/ProgramUnits.h"
#include "app/UPrincipal.h"

namespace {
void reportStartFailure(const char* reason) {
  std::string sentence = std::string("Não foi possível iniciar o Gerador de estratos (") + reason + ").";
  for (char& c : sentence)
    if (c == '\r' || c == '\n') c = ' ';
  // The box needs a window of its own: where the system gives none, it answers 0.
  if (MessageBoxA(nullptr, sentence.c_str(), "Gerador de estratos", MB_OK | MB_ICONERROR) > 0) return;
  std::fprintf(stderr, "%s\n", sentence.c_str());
  std::fflush(stderr);
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    InitializeProgramUnits();
    Application->Initialize();
    TFrmPrincipal* FrmPrincipal = nullptr;
    Application->CreateForm(FrmPrincipal);
  } catch (const std::exception& e) {
    FinalizeUnits();
    reportStartFailure(e.what());
    return 1;
  }
  Application->Run();
  FinalizeUnits();
  return 0;
}
