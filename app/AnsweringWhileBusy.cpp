#include "app/AnsweringWhileBusy.h"

AnsweringWhileBusy::AnsweringWhileBusy() {
  previous_ = Application->OnMessage();
  Application->SetOnMessage(TMessageEvent(this, &AnsweringWhileBusy::filter));
}

AnsweringWhileBusy::~AnsweringWhileBusy() {
  if (Application) Application->SetOnMessage(previous_);
}

bool AnsweringWhileBusy::IsHeldInput(const MSG& Msg) {
  const UINT m = Msg.message;
  if (m >= WM_KEYFIRST && m <= WM_KEYLAST) return true;
  if (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) return true;
  if (m == WM_MOUSEHOVER || m == WM_MOUSELEAVE || m == WM_NCMOUSEHOVER || m == WM_NCMOUSELEAVE) return true;
  // The title bar still moves and sizes the window; its close and menu boxes would start a
  // command.
  const bool ncButton = (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK) ||
                        (m >= WM_NCXBUTTONDOWN && m <= WM_NCXBUTTONDBLCLK);
  if (ncButton) {
    const WPARAM hit = Msg.wParam;
    return hit == HTCLOSE || hit == HTSYSMENU || hit == HTMENU || hit == HTHELP;
  }
  return false;
}

void AnsweringWhileBusy::filter(MSG& Msg, bool& Handled) {
  if (IsHeldInput(Msg)) {
    Handled = true;
    return;
  }
  if (previous_) previous_(Msg, Handled);
}

void AnsweringWhileBusy::Answer() {
  const ULONGLONG now = GetTickCount64();
  if (answeredAt_ != 0 && now - answeredAt_ < kIntervalMs) return;
  Application->ProcessMessages();
  answeredAt_ = GetTickCount64();
}
