// The strata generator's entry: starts every layer's units, shows the main window until it
// is closed, and ends the units in reverse order. A start that fails (the system refuses the
// program's first windows when its desktop never answered) is said in one sentence, in a box
// where one can be shown and else on standard error in the terminal's encoding, and the program
// ends with code 1.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/ProgramUnits.h"
#include "app/UPrincipal.h"
#include "platform/gui/StartGate.h"

namespace {
// Whether the terminal's bytes are UTF-8, as the user's locale says (the first of LC_ALL,
// LC_CTYPE and LANG that is set): standard error reaches it unconverted.
bool terminalIsUtf8() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    char value[128] = {};
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    if (n == 0 || n >= sizeof value) continue;
    for (char& c : value) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    const std::string lower(value);
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
  }
  return false;
}

// The program's texts are Windows-1252 bytes; a UTF-8 terminal gets them as UTF-8.
std::string forTerminal(const std::string& text) {
  if (!terminalIsUtf8()) return text;
  const int wide = MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (wide <= 0) return text;
  std::vector<WCHAR> w(static_cast<size_t>(wide));
  MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), w.data(), wide);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return text;
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

void reportStartFailure(const char* reason) {
  std::string sentence = std::string("Não foi possível iniciar o Gerador de estratos (") + reason + ").";
  for (char& c : sentence)
    if (c == '\r' || c == '\n') c = ' ';
  // The box needs a window of its own: where the system gives none, it answers 0.
  if (MessageBoxA(nullptr, sentence.c_str(), "Gerador de estratos", MB_OK | MB_ICONERROR) > 0) return;
  std::fprintf(stderr, "%s\n", forTerminal(sentence).c_str());
  std::fflush(stderr);
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  start_gate::WaitForStartGate();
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
