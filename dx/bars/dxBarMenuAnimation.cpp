// dxBarMenuAnimation: how a menu window comes on screen: at once, faded in by the system,
// or grown out of its owner item (unfold, slide) by one worker thread that enlarges the
// window frame by frame and copies the menu's picture, painted once off screen, into it.
// Only one menu animates at a time; the GUI thread can stop it at any moment and then
// waits for the worker while serving the messages the worker's window calls send.
#include <atomic>
#include <random>

#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarTypes.h"

// The process-wide state of the one running animation. The GUI thread writes it before
// the worker starts; the worker reads it, and at its end clears the running flag. The GUI
// thread owns the thread handle and closes it once the worker has ended.
class TdxBarMenuAnimation {
public:
  static TdxBarSubMenuControl* menu;
  static HANDLE thread;
  static std::atomic<bool> stop, running;
  static Integer finalLeft, finalTop, clientWidth, clientHeight, frameWidth, frameHeight;
  static bool growsLeft, growsUp;
  static TdxBarMenuAnimations style;
  static Integer headStart, distance, step;
  static HDC pictureDC;
  static HBITMAP picture, displaced;

  static bool start(TdxBarSubMenuControl* Menu);
  static void drawFrame(Integer K);
  static DWORD WINAPI worker(LPVOID);
  // Closes the handle of a worker that has ended.
  static void reap();
};

TdxBarSubMenuControl* TdxBarMenuAnimation::menu = nullptr;
HANDLE TdxBarMenuAnimation::thread = nullptr;
std::atomic<bool> TdxBarMenuAnimation::stop{false};
std::atomic<bool> TdxBarMenuAnimation::running{false};
Integer TdxBarMenuAnimation::finalLeft = 0, TdxBarMenuAnimation::finalTop = 0, TdxBarMenuAnimation::clientWidth = 0,
        TdxBarMenuAnimation::clientHeight = 0, TdxBarMenuAnimation::frameWidth = 0,
        TdxBarMenuAnimation::frameHeight = 0;
bool TdxBarMenuAnimation::growsLeft = false, TdxBarMenuAnimation::growsUp = false;
TdxBarMenuAnimations TdxBarMenuAnimation::style = TdxBarMenuAnimations::maNone;
Integer TdxBarMenuAnimation::headStart = 0, TdxBarMenuAnimation::distance = 0, TdxBarMenuAnimation::step = 1;
HDC TdxBarMenuAnimation::pictureDC = nullptr;
HBITMAP TdxBarMenuAnimation::picture = nullptr, TdxBarMenuAnimation::displaced = nullptr;

void TdxBarMenuAnimation::reap() {
  if (!thread || running) return;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  thread = nullptr;
}

// Frame K (from 1): its client size by the style; the far edge of the menu leads
// vertically, and horizontally it unrolls from the owner's side.
void TdxBarMenuAnimation::drawFrame(Integer K) {
  Integer w, h;
  if (style == TdxBarMenuAnimations::maSlide) {
    w = clientWidth;
    h = K * step;
  } else if (headStart < 0) {
    h = K * step;
    w = K * step - headStart;
  } else {
    w = K * step;
    h = headStart + K * step;
  }
  w = std::min(w, clientWidth);
  h = std::min(h, clientHeight);
  HWND window = menu->Handle();
  Integer x = growsLeft ? finalLeft + clientWidth - w : finalLeft;
  Integer y = growsUp ? finalTop + clientHeight - h : finalTop;
  SetWindowPos(window, nullptr, x, y, w + frameWidth, h + frameHeight,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  HDC dc = GetDC(window);
  if (!dc) return;
  Integer sourceX = growsLeft ? clientWidth - w : 0;
  Integer sourceY = growsUp ? 0 : clientHeight - h;
  BitBlt(dc, 0, 0, w, h, pictureDC, sourceX, sourceY, SRCCOPY);
  ReleaseDC(window, dc);
}

DWORD WINAPI TdxBarMenuAnimation::worker(LPVOID) {
  Integer frames = step > 0 ? distance / step : 0;
  for (Integer k = 1; frames > 0 && !stop; ++k, --frames) {
    DWORD tick = GetTickCount();
    drawFrame(k);
    Sleep(1);
    // One frame per clock tick at most.
    while (GetTickCount() == tick && !stop) Sleep(0);
  }
  SelectObject(pictureDC, displaced);
  DeleteObject(picture);
  DeleteDC(pictureDC);
  pictureDC = nullptr;
  picture = displaced = nullptr;
  TdxBarSubMenuControl* animated = menu;
  animated->SetAnimating(false);
  if (!animated->IsPaintLocked()) {
    HWND window = animated->Handle();
    SetWindowPos(window, nullptr, finalLeft, finalTop, clientWidth + frameWidth, clientHeight + frameHeight,
                 SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
  }
  menu = nullptr;
  stop = false;
  running = false;
  return 0;
}

// Records the final bounds and the growth, paints the whole menu off screen and starts the
// worker; false when the style gives no frames (the menu then shows at once).
bool TdxBarMenuAnimation::start(TdxBarSubMenuControl* Menu) {
  reap();
  if (running) return false;
  RECT window;
  GetWindowRect(Menu->Handle(), &window);
  Integer cw = Menu->ClientWidth(), ch = Menu->ClientHeight();
  Integer head = 0, dist = 0, st = 0;
  if (Menu->AnimationStyle() == TdxBarMenuAnimations::maUnfold) {
    head = ch - cw;
    dist = head > 0 ? cw : ch;
    st = 8;
  } else {
    dist = ch;
    st = 17;
  }
  if (dist / st <= 0) return false;
  style = Menu->AnimationStyle();
  headStart = head;
  distance = dist;
  step = st;
  finalLeft = window.left;
  finalTop = window.top;
  clientWidth = cw;
  clientHeight = ch;
  frameWidth = (window.right - window.left) - cw;
  frameHeight = (window.bottom - window.top) - ch;
  growsLeft = Menu->FlippedHorizontally();
  growsUp = Menu->FlippedVertically();
  HDC screen = GetDC(Menu->Handle());
  pictureDC = CreateCompatibleDC(screen);
  picture = CreateCompatibleBitmap(screen, cw, ch);
  ReleaseDC(Menu->Handle(), screen);
  displaced = static_cast<HBITMAP>(SelectObject(pictureDC, picture));
  Menu->PaintClient(pictureDC);
  menu = Menu;
  stop = false;
  running = true;
  Menu->SetAnimating(true);
  thread = CreateThread(nullptr, 0, &TdxBarMenuAnimation::worker, nullptr, 0, nullptr);
  if (!thread) {
    Menu->SetAnimating(false);
    running = false;
    menu = nullptr;
    SelectObject(pictureDC, displaced);
    DeleteObject(picture);
    DeleteDC(pictureDC);
    pictureDC = nullptr;
    return false;
  }
  return true;
}

HANDLE TdxBarSubMenuControl::AnimationThread() {
  TdxBarMenuAnimation::reap();
  return TdxBarMenuAnimation::thread;
}

// The chosen style: the manager of the chain's root toolbar decides; TdxBarMenuAnimations::maRandom draws one of
// the three for each showing.
void TdxBarSubMenuControl::showAnimated() {
  TdxBarManager* manager = FManager;
  TCustomdxBarControl* root = this;
  while (root->ParentBarControl() && IsBarControlAlive(root->ParentBarControl())) root = root->ParentBarControl();
  if (!root->IsMenu()) manager = root->BarManager();
  TdxBarMenuAnimations chosen = manager->MenuAnimations();
  if (chosen == TdxBarMenuAnimations::maRandom) {
    static std::minstd_rand random(GetTickCount());
    Integer n = static_cast<Integer>(random() % 100);
    chosen = n < 33 ? TdxBarMenuAnimations::maUnfold : n < 66 ? TdxBarMenuAnimations::maSlide : TdxBarMenuAnimations::maFade;
  }
  FAnimationStyle = chosen;
  bool byWorker = FAnimate && (chosen == TdxBarMenuAnimations::maUnfold || chosen == TdxBarMenuAnimations::maSlide) && FLinks && !FLinks->ShownLinks().empty() &&
                  !FManager->IsCustomizing();
  FAnimate = true;
  HWND window = Handle();
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (chosen == TdxBarMenuAnimations::maFade) {
    UpdateWindow(window);
    if (AnimateWindow(window, 150, AW_BLEND)) {
      updateShadow();
      return;
    }
  }
  if (byWorker && TdxBarMenuAnimation::start(this)) return;
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(window);
  updateShadow();
}

// Waits for the worker while delivering the messages it sends (its SetWindowPos calls);
// messages this wait takes off the menu's queue are dispatched unless the menu is locked.
void TdxBarSubMenuControl::StopAnimation() {
  if (TdxBarMenuAnimation::menu != this || !TdxBarMenuAnimation::thread) {
    TdxBarMenuAnimation::reap();
    return;
  }
  TdxBarMenuAnimation::stop = true;
  HANDLE thread = TdxBarMenuAnimation::thread;
  for (;;) {
    DWORD result = MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_SENDMESSAGE);
    if (result != WAIT_OBJECT_0 + 1) break;
    MSG msg;
    if (PeekMessageA(&msg, HandleAllocated() ? Handle() : nullptr, 0, 0, PM_REMOVE) && !FLocked) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        continue;
      }
      DispatchQueuedMessage(msg);
    }
  }
  TdxBarMenuAnimation::reap();
  if (HandleAllocated()) UpdateWindow(Handle());
  updateShadow();
}
