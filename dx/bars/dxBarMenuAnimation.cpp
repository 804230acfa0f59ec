// dxBarMenuAnimation: how a menu window comes on screen: at once, faded in by the system,
// or grown out of its owner item (unfold, slide) by one worker thread that enlarges the
// window frame by frame and copies the menu's picture, painted once off screen, into it.
//
// Only one menu grows at a time. The worker draws from a growth of its own, made before it
// starts: the window handle, the picture and the geometry. It never reads the menu object,
// and the GUI thread frees the growth, and lets the window go, only once the worker has
// ended: every way a growing menu goes (a stop, its window's destruction, its destructor)
// first waits for the worker. That wait carries out the window calls the worker sends to
// this thread and takes no posted message off the queue, so no key, click, timer or release
// can run inside it and close or free a menu under it. When the frames run out the worker
// posts to the menu, and the GUI thread ends the growth: the window takes its full size.
#include <atomic>
#include <memory>
#include <random>
#include <utility>

#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarTypes.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/UnitPtr.h"

namespace {

// One growth as the worker sees it, fixed before the worker starts. The worker reads it and
// the stop flag and writes nothing; the GUI thread frees it after the worker has ended.
struct Growth {
  Growth(HDC Screen, Integer Width, Integer Height)
      : picture(CreateCompatibleBitmap(Screen, Width, Height)), pictureDC(Screen), selection(pictureDC, picture.Handle()) {}

  HWND window = nullptr;
  TdxBarMenuAnimations style = TdxBarMenuAnimations::maNone;
  Integer finalLeft = 0, finalTop = 0, clientWidth = 0, clientHeight = 0, frameWidth = 0, frameHeight = 0;
  bool growsLeft = false, growsUp = false;
  Integer headStart = 0, distance = 0, step = 1;
  // The whole menu, painted off screen.
  GdiBitmap picture;
  MemoryDC pictureDC;
  GdiSelection selection;
  std::atomic<bool> stop{false};
  // Tells this growth's posted end from an earlier one's.
  WPARAM serial = 0;
  // The worker. Whoever waits for it holds a share, so a wait never outlives the handle.
  std::shared_ptr<void> thread;
};

// The growing menu and its growth; the GUI thread's alone.
TdxBarSubMenuControl* grownMenu = nullptr;
UnitPtr<Growth> growth;
WPARAM lastSerial = 0;
// Set by tests: where a growth waits after its first frame.
std::atomic<TdxBarSubMenuControl::GrowthHold> hold{TdxBarSubMenuControl::GrowthHold::None};

bool held(const Growth& G) {
  using enum TdxBarSubMenuControl::GrowthHold;
  TdxBarSubMenuControl::GrowthHold h = hold;
  return h == UntilReleased || (h == UntilStopped && !G.stop);
}

// Frame K (from 1): its client size by the style; the far edge of the menu leads
// vertically, and horizontally it unrolls from the owner's side.
void drawFrame(const Growth& G, Integer K) {
  Integer w, h;
  if (G.style == TdxBarMenuAnimations::maSlide) {
    w = G.clientWidth;
    h = K * G.step;
  } else if (G.headStart < 0) {
    h = K * G.step;
    w = K * G.step - G.headStart;
  } else {
    w = K * G.step;
    h = G.headStart + K * G.step;
  }
  w = std::min(w, G.clientWidth);
  h = std::min(h, G.clientHeight);
  Integer x = G.growsLeft ? G.finalLeft + G.clientWidth - w : G.finalLeft;
  Integer y = G.growsUp ? G.finalTop + G.clientHeight - h : G.finalTop;
  SetWindowPos(G.window, nullptr, x, y, w + G.frameWidth, h + G.frameHeight,
               SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
  HDC dc = GetDC(G.window);
  if (!dc) return;
  Integer sourceX = G.growsLeft ? G.clientWidth - w : 0;
  Integer sourceY = G.growsUp ? 0 : G.clientHeight - h;
  BitBlt(dc, 0, 0, w, h, G.pictureDC, sourceX, sourceY, SRCCOPY);
  ReleaseDC(G.window, dc);
}

// One frame per clock tick at most, until the frames run out or the GUI thread stops it.
DWORD WINAPI grow(LPVOID Parameter) {
  const Growth& g = *static_cast<const Growth*>(Parameter);
  Integer frames = g.step > 0 ? g.distance / g.step : 0;
  for (Integer k = 1; frames > 0 && !g.stop; ++k, --frames) {
    DWORD tick = GetTickCount();
    drawFrame(g, k);
    while (held(g)) Sleep(1);
    Sleep(1);
    while (GetTickCount() == tick && !g.stop) Sleep(0);
  }
  PostMessageA(g.window, TdxBarSubMenuControl::WM_GROWTHENDED, g.serial, 0);
  return 0;
}

// Waits until the worker has ended, carrying out meanwhile the messages other threads send
// to this one (the worker's SetWindowPos calls run here) and nothing else.
void waitForWorker(std::shared_ptr<void> Thread) {
  HANDLE handle = Thread.get();
  while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

// Records the final bounds and the growth, paints the whole menu off screen and starts the
// worker; false when the style gives no frames or another menu is growing (the menu then
// shows at once).
bool TdxBarSubMenuControl::startGrowth() {
  if (grownMenu == this && !StopAnimation()) return false;
  // A worker that has ended but whose posted end is still queued is done with here.
  if (grownMenu && WaitForSingleObject(growth->thread.get(), 0) == WAIT_OBJECT_0) (void)grownMenu->StopAnimation();
  if (grownMenu) return false;
  HWND window = Handle();
  RECT bounds;
  GetWindowRect(window, &bounds);
  Integer cw = ClientWidth(), ch = ClientHeight();
  Integer head = 0, dist = 0, st = 0;
  if (FAnimationStyle == TdxBarMenuAnimations::maUnfold) {
    head = ch - cw;
    dist = head > 0 ? cw : ch;
    st = 8;
  } else {
    dist = ch;
    st = 17;
  }
  if (dist / st <= 0) return false;
  std::unique_ptr<Growth> g;
  {
    HDC screen = GetDC(window);
    ScopeExit release([window, screen] { ReleaseDC(window, screen); });
    g = std::make_unique<Growth>(screen, cw, ch);
  }
  g->window = window;
  g->style = FAnimationStyle;
  g->headStart = head;
  g->distance = dist;
  g->step = st;
  g->finalLeft = bounds.left;
  g->finalTop = bounds.top;
  g->clientWidth = cw;
  g->clientHeight = ch;
  g->frameWidth = (bounds.right - bounds.left) - cw;
  g->frameHeight = (bounds.bottom - bounds.top) - ch;
  g->growsLeft = FFlippedH;
  g->growsUp = FFlippedV;
  g->serial = ++lastSerial;
  PaintClient(g->pictureDC);
  HANDLE thread = CreateThread(nullptr, 0, &grow, g.get(), CREATE_SUSPENDED, nullptr);
  if (!thread) return false;
  g->thread = std::shared_ptr<void>(thread, [](HANDLE Handle) { CloseHandle(Handle); });
  growth = std::move(g);
  grownMenu = this;
  FAnimating = true;
  ResumeThread(thread);
  return true;
}

// The worker has ended: the growth is forgotten and freed, the menu paints itself again and
// takes its full size, unless it is going or locked.
void TdxBarSubMenuControl::endGrowth(bool Going) {
  std::unique_ptr<Growth> ended = std::move(growth);
  grownMenu = nullptr;
  FAnimating = false;
  if (Going || FLocked || !HandleAllocated()) return;
  HWND window = Handle();
  SetWindowPos(window, nullptr, ended->finalLeft, ended->finalTop, ended->clientWidth + ended->frameWidth,
               ended->clientHeight + ended->frameHeight,
               SWP_SHOWWINDOW | SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN);
}

bool TdxBarSubMenuControl::stopGrowth(bool Going) {
  if (grownMenu != this) return true;
  growth->stop = true;
  WPARAM serial = growth->serial;
  std::shared_ptr<bool> alive = FAlive;
  waitForWorker(growth->thread);
  if (!*alive) return false;
  // A stop inside the wait (the window destroyed through a sent message) may have ended it.
  if (grownMenu == this && growth->serial == serial) endGrowth(Going);
  if (Going) return true;
  if (HandleAllocated()) UpdateWindow(Handle());
  updateShadow();
  return true;
}

bool TdxBarSubMenuControl::StopAnimation() { return stopGrowth(false); }

// The frames of this menu's current growth ran out: it ends now.
void TdxBarSubMenuControl::WMGrowthEnded(TMessage& Message) {
  if (grownMenu == this && growth->serial == Message.WParam) (void)StopAnimation();
}

void TdxBarSubMenuControl::HoldGrowth(GrowthHold Value) { hold = Value; }

HANDLE TdxBarSubMenuControl::AnimationThread() { return grownMenu ? growth->thread.get() : nullptr; }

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
  if (byWorker && startGrowth()) return;
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(window);
  updateShadow();
}
