/*
 * Window messages go through the shared dispatcher, and two handlers send the form a cue-state
 * change before the inherited handling runs.
 */
#include "lib/JvExForms.h"

RTL_BEGIN_CLASS(TJvExForm)
b.Interface<IJvExtendedControl>();
b.Message(CM_SHOWINGCHANGED, &TJvExForm::CMShowingChanged);
b.Message(CM_DIALOGKEY, &TJvExForm::CMDialogKey);
RTL_END_CLASS

void TJvExForm::WndProc(TMessage& Msg) {
  JvExDispatch<TJvExForm>::WindowedWndProc(this, Msg);
}

void TJvExForm::CMShowingChanged(TMessage& Msg) {
  // Sent only when a window handle already exists, as the message needs a window to go to.
  if (Showing() && HandleAllocated()) SendMessageA(Handle(), WM_CHANGEUISTATE, UIS_INITIALIZE, 0);
  INHERITED_MESSAGE(Msg);
}

void TJvExForm::CMDialogKey(TCMDialogKey& Msg) {
  switch (Msg.CharCode) {
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      if (HandleAllocated()) SendMessageA(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
      break;
    // Alt reveals the accelerator underlines too, while the navigation keys reveal the focus
    // rectangle alone.
    case VK_MENU:
      if (HandleAllocated())
        SendMessageA(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
      break;
    default: break;
  }
  INHERITED_MESSAGE(Msg);
}
