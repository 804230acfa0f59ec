// dxBarHints: the hints of the items under the cursor. One hint is pending or shown at a
// time for all managers: it waits before showing, hides itself after a while, and the
// next one shows at once when the cursor moves on soon after a hint went.
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarHints.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Menus.h"

namespace {

// Carries one hint through waiting, showing and hiding, with a single state shared by the
// managers. UpdateHint cancels the running wait, then arms a new one, calls ShowHintNow at once or
// hides the window. ShowHintNow settles the text and arms the hide timer, whose procedure comes
// back to UpdateHint. The timer procedures get no context of their own, so they find the manager
// in this state and must check that it still lives. The window class at the end only measures,
// places and paints.
struct HintState {
  // One field serves both the wait before showing and the wait before hiding, so the old timer
  // must be killed before another is set, or its id is lost.
  UINT_PTR showOrHideTimer = 0;
  UINT_PTR recentTimer = 0;
  bool recentlyHidden = false;
  bool active = false;
  std::string customText;
  bool shown = false;
  TdxBarManager* manager = nullptr;
};

HintState& hints() {
  static HintState s;
  return s;
}

void killHintTimer() {
  HintState& h = hints();
  if (h.showOrHideTimer) KillTimer(nullptr, h.showOrHideTimer);
  h.showOrHideTimer = 0;
}

void killRecentHintTimer() {
  HintState& h = hints();
  if (h.recentTimer) KillTimer(nullptr, h.recentTimer);
  h.recentTimer = 0;
  h.recentlyHidden = false;
}

// Compares the pointer with the listed managers before using it, since a timer may fire after its
// manager has gone.
bool isLive(TdxBarManager* Manager) {
  TdxBarManagerList* list = dxBarManagerList();
  if (!Manager || !list) return false;
  for (Integer i = 0; i < list->Count(); ++i)
    if (list->Items(i) == Manager) return !Manager->IsDestroying();
  return false;
}

void CALLBACK showTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  // A system timer repeats until killed. Killing it first makes it fire once, and must precede
  // ShowHintNow, which stores the hide timer in the same field.
  killHintTimer();
  if (!isLive(hints().manager)) return;
  try {
    hints().manager->ShowHintNow();
  } catch (...) {
    handleCallbackException();
  }
}

void CALLBACK hideTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  killHintTimer();
  if (!isLive(hints().manager)) return;
  try {
    hints().manager->UpdateHint(false, "");
  } catch (...) {
    handleCallbackException();
  }
}

void CALLBACK recentTimerProc(HWND, UINT, UINT_PTR, DWORD) { killRecentHintTimer(); }

// Whether Control's window is one of the open bar windows (menus show no hints).
bool inActiveChain(const TCustomdxBarControl* Bar) {
  for (TCustomdxBarControl* c = dxBarActiveBarControl(); c; c = c->ParentBarControl())
    if (c == Bar) return true;
  return false;
}

// The selected view a hint may describe, or null when there is none or its bar belongs to the open
// chain.
TdxBarItemControl* hintControl(TdxBarManager* Manager) {
  TdxBarItemControl* control = Manager->SelectedItemControl();
  if (!control || !control->Parent() || inActiveChain(control->Parent())) return nullptr;
  return control;
}

}  // namespace

void dxBarHintsRelease(TdxBarManager* Manager) {
  HintState& h = hints();
  // Another manager may have taken the hint over meanwhile; its timers and window are then left
  // alone.
  if (h.manager != Manager) return;
  killHintTimer();
  killRecentHintTimer();
  if (TdxBarHintWindow* window = dxBarHintWindow())
    if (window->HandleAllocated()) ShowWindow(window->Handle(), SW_HIDE);
  h.manager = nullptr;
  h.active = h.shown = false;
}

void TdxBarManager::UpdateHint(bool Active, const std::string& CustomText) {
  HintState& h = hints();
  // A request to hide is ignored when no hint is active.
  if (IsCustomizing() || IsDesigning() || !ShowHint() || (!Active && !h.active)) return;
  h.active = Active;
  h.customText = CustomText;
  h.shown = false;
  bool wanted = Active && (hintControl(this) || !CustomText.empty());
  killHintTimer();
  TdxBarHintWindow* window = dxBarHintWindow();
  if (wanted) {
    if ((window && window->IsShowing()) || h.recentlyHidden) {
      ShowHintNow();
    } else {
      // showTimerProc reads the manager from the state, so it is stored before the timer can fire.
      h.manager = this;
      h.showOrHideTimer = SetTimer(nullptr, 0, HintShowDelay, showTimerProc);
    }
    return;
  }
  if (window && window->IsShowing()) ShowWindow(window->Handle(), SW_HIDE);
  if (Active) {
    // Restarts the period in which the next hint skips its wait. This call also clears
    // recentlyHidden, so the flag is set after it.
    killRecentHintTimer();
    h.manager = this;
    h.recentlyHidden = true;
    h.recentTimer = SetTimer(nullptr, 0, HintRecentDelay, recentTimerProc);
  }
}

void TdxBarManager::ShowHintNow() {
  HintState& h = hints();
  TdxBarItemControl* control = hintControl(this);
  // Past this line an empty custom text implies a control, which the code below relies on.
  if (!control && h.customText.empty()) return;
  POINT cursor;
  GetCursorPos(&cursor);
  std::string text = h.customText;
  if (text.empty()) {
    TCustomdxBarControl* bar = control->Parent();
    POINT p = cursor;
    ScreenToClient(bar->Handle(), &p);
    // The cursor may have left the item during the wait.
    if (bar->ControlAt(Point(p.x, p.y)) != control) return;
    text = GetShortHint(control->GetHint());
    if (text.empty() || !(control->GetEnabled() || FShowHintForDisabledItems)) {
      // Takes down the previous item's hint, which may still be on screen when this one was asked
      // for without a wait.
      UpdateHint(false, "");
      return;
    }
    // With the hint "Save" and the shortcut text "Ctrl+S" the result is "Save (Ctrl+S)".
    std::string shortCut = control->GetShortCut() ? ShortCutToText(control->GetShortCut()) : std::string();
    if ((FShowShortCutInHint || (Application && Application->HintShortCuts())) && !shortCut.empty())
      text += " (" + shortCut + ")";
  }
  TdxBarHintWindow* window = dxBarHintWindow();
  if (!window) return;
  window->ShowHintAt(Point(cursor.x, cursor.y + 20), text, this);
  h.shown = true;
  h.manager = this;
  h.showOrHideTimer = SetTimer(nullptr, 0, HintHideDelay, hideTimerProc);
}

// --- Hint window.

RTL_BEGIN_CLASS(TdxBarHintWindow)
  b.Message(WM_NCHITTEST, &TdxBarHintWindow::WMNCHitTest);
RTL_END_CLASS

TdxBarHintWindow::TdxBarHintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clInfoBk);
  SetVisible(false);
}

void TdxBarHintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Replaces the inherited style instead of adding to it: a borderless popup that takes no input.
  Params.Style = WS_POPUP | WS_DISABLED;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = nullptr;
}

void TdxBarHintWindow::ShowHintAt(const TPoint& P, const std::string& Text, TdxBarManager* Manager) {
  HandleNeeded();
  SetWindowTextA(Handle(), Text.c_str());
  SetText(Text);
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  if (Manager->UseSystemFont() && SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    FFont.Reset(CreateFontIndirectA(&metrics.lfStatusFont));
  } else if (Manager->UseSystemFont()) {
    LOGFONTA lf{};
    // 8 points in pixels: at 96 dots per inch 8 * 96 / 72 rounds to 11. The minus sign asks for
    // character height, not cell height.
    lf.lfHeight = -MulDiv(8, GetDeviceCaps(Canvas()->Handle(), LOGPIXELSY), 72);
    lstrcpyA(lf.lfFaceName, "MS Sans Serif");
    FFont.Reset(CreateFontIndirectA(&lf));
  } else {
    // Builds a separate font from the manager's description instead of holding the manager's
    // handle.
    LOGFONTA lf{};
    GetObjectA(Manager->FontHandle(), sizeof(lf), &lf);
    FFont.Reset(CreateFontIndirectA(&lf));
  }
  SetColor(Application ? Application->HintColor() : clInfoBk);
  POINT p{P.x, P.y};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoA(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
  // The work area's width is the limit for wrapping; DT_CALCRECT then shrinks the rectangle to the
  // text and sets its height.
  RECT r{0, 0, work.right - work.left, 0};
  {
    HDC dc = GetDC(nullptr);
    GdiSelection font(dc, FFont.Handle());
    DrawTextA(dc, Text.c_str(), static_cast<int>(Text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    ReleaseDC(nullptr, dc);
  }
  // Room for what Paint takes away: text of 100 by 13 gives a window of 106 by 19, of which Paint
  // leaves 102 by 15, so lines wrap as measured.
  Integer w = r.right - r.left + 6, h = r.bottom - r.top + 6;
  Integer left = P.x, top = P.y;
  if (left + w > work.right) left = work.right - w;
  // ShowHintNow passes a point 20 below the cursor, so the flipped hint ends at the cursor's
  // height. With the cursor at 1030, h 19 and a work area ending at 1040, top goes from 1050 to
  // 1011.
  if (top + h > work.bottom) top = P.y - h - 20;
  // The left and top limits come last, so a hint too large for the work area still shows its
  // beginning.
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  SetBounds(left, top, w, h);
  Invalidate();
  // Shown only once size and place are set, and without taking activation from the window in use.
  SetWindowPos(Handle(), HWND_TOPMOST, left, top, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOSIZE);
}

// A raised outer edge; the text one pixel inside it and two more from the left and top.
void TdxBarHintWindow::Paint() {
  HDC dc = Canvas()->Handle();
  TRect r = ClientRect();
  GdiBrush back(CreateSolidBrush(ColorToRGB(Color())));
  FillRect(dc, &r, back.Handle());
  DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
  InflateRect(&r, -1, -1);
  r.left += 2;
  r.top += 2;
  std::string text = Text();
  GdiSelection font(dc, FFont.Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
  // Breaks words and keeps ampersands as the measuring call does; with other flags or another font
  // the text might not fit.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_NOPREFIX | DT_NOCLIP | DT_WORDBREAK);
}
