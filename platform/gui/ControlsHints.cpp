// Controls: the hint window, the small top-most window that shows a control's hint.
#include <windows.h>

#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Scoped.h"

// =======================================================================================
// THintWindow
// =======================================================================================

RTL_BEGIN_CLASS(THintWindow)
b.Message(WM_NCHITTEST, &THintWindow::WMNCHitTest);
b.Message(WM_NCPAINT, &THintWindow::WMNCPaint);
b.Message(CM_TEXTCHANGED, &THintWindow::CMTextChanged);
RTL_END_CLASS

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clInfoBk);
  if (Screen) Canvas()->SetFont(Screen->HintFont());
  Canvas()->Brush()->SetStyle(bsClear);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Assigned, not combined, so the inherited style bits are dropped and the window becomes a
  // popup.
  Params.Style = WS_POPUP | WS_BORDER;
  // Windows saves the pixels under the hint and can restore them when it closes, without
  // repainting what lies below.
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WndParent = Application ? Application->Handle() : nullptr;
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  r.left += 2;
  r.top += 2;
  if (Screen) Canvas()->Font()->SetColor(Screen->HintFont()->Color());
  std::string text = Caption();
  DrawTextA(Canvas()->Handle(), text.c_str(), -1, &r,
            DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | DrawTextBiDiModeFlagsReadingOnly());
}

// MaxWidth is the width at which lines wrap. DrawTextA with DT_CALCRECT only measures: text of 100
// by 13 gives a rectangle of 106 by 15, and ActivateHint later adds 4 to the height.
TRect THintWindow::CalcHintRect(Integer MaxWidth, const std::string& AHint, void*) {
  TRect result = Rect(0, 0, MaxWidth, 0);
  DrawTextA(Canvas()->Handle(), AHint.c_str(), -1, &result,
            DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly());
  result.right += 6;
  result.bottom += 2;
  return result;
}

void THintWindow::ActivateHint(TRect Rect, const std::string& AHint) {
  activating_ = true;
  {
    // Clears the flag even after an exception; while it is set, CMTextChanged does not resize the
    // window for the new caption.
    ScopeExit atEnd([&] { activating_ = false; });
    SetCaption(AHint);
    Rect.bottom += 4;
    UpdateBoundsRect(Rect);
    // Kept on the desktop.
    TRect desktop{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
    desktop.right = desktop.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    desktop.bottom = desktop.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // Right and bottom are corrected before left and top, so a hint larger than the desktop keeps
    // its upper left corner visible. With a right edge at 1920, a hint 200 wide at 1800 moves to
    // 1720.
    if (Rect.top + Height() > desktop.bottom) Rect.top = desktop.bottom - Height();
    if (Rect.left + Width() > desktop.right) Rect.left = desktop.right - Width();
    if (Rect.left < desktop.left) Rect.left = desktop.left;
    if (Rect.top < desktop.top) Rect.top = desktop.top;
    // SWP_NOACTIVATE leaves the focus with the window the user is working in.
    SetWindowPos(Handle(), HWND_TOPMOST, Rect.left, Rect.top, Width(), Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate();
  }
}

void THintWindow::ActivateHintData(TRect Rect, const std::string& AHint, void*) { ActivateHint(Rect, AHint); }

// The strict comparison leaves out WM_MOUSEMOVE, while clicks, the wheel and moves over a
// non-client area count.
bool THintWindow::IsHintMsg(const MSG& Msg) {
  UINT m = Msg.message;
  return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == CM_ACTIVATE || m == CM_DEACTIVATE || m == CM_APPKEYDOWN ||
         m == CM_APPSYSCOMMAND || m == WM_COMMAND || (m > WM_MOUSEMOVE && m <= WM_MOUSELAST) || m == WM_NCMOUSEMOVE;
}

// Mouse input passes through to the window of the same thread below the hint.
void THintWindow::WMNCHitTest(TWMNCHitTest& Message) { Message.Result = HTTRANSPARENT; }

void THintWindow::WMNCPaint(TMessage&) {
  // The window DC includes the frame, so the edge is drawn from (0, 0) of the whole window.
  HDC dc = GetWindowDC(Handle());
  RECT r = Rect(0, 0, Width(), Height());
  DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
  ReleaseDC(Handle(), dc);
}

void THintWindow::CMTextChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // While activating, ActivateHint sets the size itself.
  if (activating_) return;
  std::string text = Caption();
  // Sizes for unwrapped text: 80 by 13 gives a window of 86 by 17.
  SetWidth(Canvas()->TextWidth(text) + 6);
  SetHeight(Canvas()->TextHeight(text) + 4);
}
