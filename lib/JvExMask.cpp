/*
 * Filters clipboard and undo messages ahead of the shared dispatcher, so that a command outside
 * the permitted set never gets to the edit's own handling. Registration works from one class list
 * for both directions.
 */
#include "lib/JvExMask.h"

namespace {

// The command a clipboard message needs; false for every other message.
bool clipboardCommandOf(UINT Msg, TJvClipboardCommand& Command) {
  switch (Msg) {
    case WM_CUT: Command = caCut; return true;
    case WM_COPY: Command = caCopy; return true;
    case WM_PASTE: Command = caPaste; return true;
    case WM_CLEAR: Command = caClear; return true;
    case WM_UNDO:
    case EM_UNDO: Command = caUndo; return true;
    default: return false;
  }
}

}  // namespace

RTL_BEGIN_CLASS(TJvExCustomMaskEdit)
b.Interface<IJvExtendedControl>();
RTL_END_CLASS

void TJvExCustomMaskEdit::SignalInvalidInput() {
  if (beepOnInvalidInput_) MessageBeep(0);
}

void TJvExCustomMaskEdit::WndProc(TMessage& Msg) {
  TJvClipboardCommand command;
  // The command variable has a value only when the first test succeeds, so the order of the two
  // tests matters. With caPaste taken out of the set, WM_PASTE ends here, while WM_COPY goes on.
  if (clipboardCommandOf(Msg.Msg, command) && !clipboardCommands_.Contains(command)) {
    Msg.Result = 1;
    return;
  }
  JvExDispatch<TJvExCustomMaskEdit>::WindowedWndProc(this, Msg);
}

namespace JvExMaskUnit {

namespace {
std::vector<TClass> jvExMaskClasses() { return {TJvExCustomMaskEdit::StaticClass()}; }
}  // namespace

void Initialize() { RegisterClasses(jvExMaskClasses()); }

void Finalize() { UnRegisterClasses(jvExMaskClasses()); }

}  // namespace JvExMaskUnit
