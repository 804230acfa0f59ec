/*
 * Implements the base windowed control with its own scroll bars, drag and drop, popup menu and
 * middle-button scrolling, together with the self-drawn scroll bar, mouse-leave tracking and a
 * frameless popup window. A control describes its bars as pending data, UpdateScrollBars settles
 * and applies that data, and the bars report back through ScrollBarScrolled to the control's
 * Scroll. Window messages enter through WndProc, which wraps dispatching in a destroy guard
 * because a handler may free the control. Timers, settings controller, drag object and hourglass
 * level are file-level state shared by the controls without a lock. cxControlsInitialize must run
 * before the custom cursors are used, and cxControlsFinalize ends leftover tracking before it
 * unloads the library.
 */
#include "cx/foundation/cxControls.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <vssym32.h>

#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/UnitPtr.h"

RTL_IMPLEMENT_CLASS(TcxDragAndDropObject)
RTL_IMPLEMENT_CLASS(TcxDragControlObject)
RTL_IMPLEMENT_CLASS(TcxDragImageList)
RTL_IMPLEMENT_CLASS(TcxControlChildComponent)
RTL_IMPLEMENT_CLASS(TMouseTrackingTimer)

RTL_IMPLEMENT_CLASS(TcxSizeGrip)
RTL_IMPLEMENT_CLASS(TcxSettingsController)

namespace {

// The registry lists the running timers; each timer is freed when its tracking ends.
UnitPtr<std::vector<TMouseTrackingTimer*>> trackingTimers;
// Made on first use by cxGetSettingsController. DestroyScrollBars tests this pointer directly, so
// a control destroyed after cxControlsFinalize does not bring the controller back to life.
UnitPtr<TcxSettingsController> settingsController;
// Not owned. CMDrag sets it while a drag is over a control and clears it on leave, drop or cancel;
// TcxDragControlObject::Finished clears it before the object deletes itself, so WMPaint does not
// reach a freed object.
TDragObject* currentDragObject = nullptr;
// Nesting depth of cxShowHourglass calls. The saved cursor below has a meaning only while this is
// above zero.
Integer hourglassLevel = 0;
TCursor hourglassSavedCursor = crDefault;

HMODULE user32Library = nullptr;
using MonitorFromPointProc = HMONITOR(WINAPI*)(POINT, DWORD);
using GetMonitorInfoProc = BOOL(WINAPI*)(HMONITOR, LPMONITORINFO);
// Both entry points are looked up at run time. While either is null, cxGetMonitorWorkArea falls
// back to the work area of the primary monitor.
MonitorFromPointProc monitorFromPoint = nullptr;
GetMonitorInfoProc getMonitorInfo = nullptr;

// Pairs a cursor number with the name of its resource in the program's module;
// cxControlsInitialize walks the table. A cursor added to the painting or scrolling code needs a
// row here as well.
const struct {
  TCursor Id;
  const char* Name;
} controlCursors[] = {
    {crcxDragCopy, "CX_DRAGCOPYCURSOR"},     {crcxFullScroll, "CX_FULLSCROLLCURSOR"},
    {crcxHorScroll, "CX_HORSCROLLCURSOR"},   {crcxVerScroll, "CX_VERSCROLLCURSOR"},
    {crcxUpScroll, "CX_UPSCROLLCURSOR"},     {crcxRightScroll, "CX_RIGHTSCROLLCURSOR"},
    {crcxDownScroll, "CX_DOWNSCROLLCURSOR"}, {crcxLeftScroll, "CX_LEFTSCROLLCURSOR"},
    {crcxRemove, "CX_REMOVECURSOR"},         {crcxVertSize, "CX_VERTSIZECURSOR"},
    {crcxHorzSize, "CX_HORZSIZECURSOR"},     {crcxMultiDrag, "CX_MULTIDRAGCURSOR"},
    {crcxNoDrop, "CX_NODROPCURSOR"},         {crcxDrag, "CX_DRAGCURSOR"},
};

// A rectangle without width or height counts as empty. The scroll bar relies on this, with an
// all-zero thumbnail rectangle standing for "no thumb", and TcxControl::GetBounds reads empty
// explicit bounds as "not set".
bool isEmpty(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

const char* const SScrollBarRange = "Scrollbar property out of range";

// A * B / C rounded to the nearest integer (halves away from zero), in 64 bits so that
// ranges near the ends of Integer do not overflow. C must not be 0.
Integer mulDiv(int64_t A, int64_t B, int64_t C) {
  // The sign is taken off first so that adding half the divisor rounds both directions alike: 7 *
  // 3 / 2 gives (21 + 1) / 2 = 11, and -7 * 3 / 2 gives -11. The product itself still has to fit
  // in 64 bits.
  int64_t product = A * B;
  bool negative = (product < 0) != (C < 0);
  int64_t divisor = C < 0 ? -C : C;
  int64_t quotient = ((product < 0 ? -product : product) + divisor / 2) / divisor;
  return static_cast<Integer>(negative ? -quotient : quotient);
}

// The 16-bit packed point of a mouse message.
TPoint packedPoint(LPARAM LParam) {
  // The cast to a signed 16-bit value matters under mouse capture, where a point left of or above
  // the window is negative: a low word of 0xFFFB must read as -5, not 65531.
  return TPoint{static_cast<SmallInt>(LOWORD(LParam)), static_cast<SmallInt>(HIWORD(LParam))};
}

// The control a mouse enter or leave message names (a child), else the receiver itself.
TControl* messageControl(const TMessage& Message, TControl* ASelf) {
  // The message carries a raw TControl pointer, so the sender must have put exactly that type into
  // LParam, as TMouseTrackingTimer::CheckMouse does with its cast.
  auto* control = reinterpret_cast<TControl*>(Message.LParam);
  return control ? control : ASelf;
}

// The wheel message is left out because its coordinates are relative to the screen, while WndProc
// treats the point of a mouse message as a client point.
bool isMouseMessage(UINT Msg) { return Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST && Msg != WM_MOUSEWHEEL; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Routines.

bool cxShowPopupMenu(TControl* AControl, TComponent* AMenu, Integer X, Integer Y) {
  // The interface is asked before the class, so a component that offers IcxPopupMenu is shown
  // through it and AutoPopup is not consulted. The result tells the caller whether a menu came up;
  // WMContextMenu passes the message on when it is false.
  if (!AMenu) return false;
  if (auto* popup = Supports<IcxPopupMenu>(AMenu)) {
    popup->Popup(X, Y);
    return true;
  }
  if (auto* menu = dynamic_cast<TPopupMenu*>(AMenu)) {
    if (!menu->AutoPopup()) return false;
    // Set before Popup, since Popup runs the menu and its handlers may ask which control it was
    // opened for.
    menu->SetPopupComponent(AControl);
    menu->Popup(X, Y);
    return true;
  }
  return false;
}

void cxPostMouseMove(TWinControl* AControl, const TPoint& P) {
  if (!AControl || !AControl->HandleAllocated()) return;
  // Posted rather than sent, so the control runs its mouse-move handling after the current
  // message, even though the mouse did not move. The key flags are 0, which makes the handler see
  // no button and no Shift key down. The point is in client coordinates.
  PostMessageA(AControl->Handle(), WM_MOUSEMOVE, 0,
               MAKELPARAM(static_cast<WORD>(static_cast<SmallInt>(P.x)), static_cast<WORD>(static_cast<SmallInt>(P.y))));
}

void cxPostMouseMove(TWinControl* AControl) {
  if (!AControl || !AControl->HandleAllocated()) return;
  cxPostMouseMove(AControl, AControl->ScreenToClient(cxGetCursorPos()));
}

// Waits in its own message loop after a press and returns 1 when the mouse left the threshold
// area, 0 when a button was released first, and 2 when Escape, a loss of capture or the end of the
// program cut it short. Messages are dispatched meanwhile, so the window's control may be gone on
// return; AfterMouseDown holds a guard across the call for that reason.
Integer cxDragDetect(HWND AWnd) {
  Integer result = 2;
  TPoint start = cxGetCursorPos();
  Integer threshold = Mouse ? Mouse->DragThreshold() : 5;
  // PtInRect leaves out the right and bottom edges. With a threshold of 5 and a press at x = 100,
  // the positions 95 to 104 still count as no move; 94 or 105 starts the drag.
  TRect still{start.x - threshold, start.y - threshold, start.x + threshold, start.y + threshold};
  SetCapture(AWnd);
  bool done = false;
  while (!done && GetCapture() == AWnd) {
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      // This loop swallowed the quit message, so it is posted again for the outer loops, which
      // would otherwise run on.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (msg.wParam == VK_ESCAPE) done = true;
        break;
      case WM_MOUSEMOVE: {
        TPoint p = packedPoint(msg.lParam);
        // The point is relative to the window the message was meant for, which need not be AWnd,
        // so it is converted with the message's own window before it is compared in screen
        // coordinates.
        ClientToScreen(msg.hwnd, &p);
        if (!PtInRect(&still, p)) {
          result = 1;
          done = true;
        }
        break;
      }
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        result = 0;
        done = true;
        break;
    }
    TranslateMessage(&msg);
    DispatchQueuedMessage(msg);
  }
  // A dispatched handler may have given the capture to another window; taking it away from there
  // would break that window's own mouse operation.
  if (GetCapture() == AWnd) ReleaseCapture();
  return result;
}

bool cxIsPointInDragThreshold(const TPoint& AMouseDownPos, Integer X, Integer Y) {
  Integer threshold = Mouse ? Mouse->DragThreshold() : 5;
  // Both axes must stay below the threshold. With 5 and a press at x = 100, 104 is still inside
  // and 105 is out. MouseMove turns a prepared drag into a running one on the first point for
  // which this is false.
  return std::abs(X - AMouseDownPos.x) < threshold && std::abs(Y - AMouseDownPos.y) < threshold;
}

// GetKeyState reports a pressed key in its highest bit, which makes the value negative. It
// reflects the keyboard as of the last message taken from the queue, not the physical key at this
// instant.
bool cxIsCtrlPressed() { return GetKeyState(VK_CONTROL) < 0; }

TDragObject* cxCurrentDragObject() { return currentDragObject; }

void cxShowHourglass() {
  // Only the outermost call saves the cursor. Saving again in a nested call would store the
  // hourglass itself, and the last cxHideHourglass would then leave it on screen.
  if (hourglassLevel++ == 0) {
    hourglassSavedCursor = Screen->Cursor();
    Screen->SetCursor(crHourGlass);
  }
}

void cxHideHourglass() {
  // A surplus call is ignored, so the level cannot become negative and later pairs still match.
  if (hourglassLevel == 0) return;
  if (--hourglassLevel == 0) Screen->SetCursor(hourglassSavedCursor);
}

TRect cxGetMonitorWorkArea(const TPoint& P) {
  if (monitorFromPoint && getMonitorInfo) {
    HMONITOR monitor = monitorFromPoint(P, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    // The system call checks the structure size to know which version of the structure it fills,
    // so it must be set before the call.
    info.cbSize = sizeof(info);
    if (monitor && getMonitorInfo(monitor, &info)) return info.rcWork;
  }
  RECT r{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

UINT cxGetDoubleClickTime() { return GetDoubleClickTime(); }

TPoint cxGetCursorPos() {
  POINT p{0, 0};
  GetCursorPos(&p);
  return p;
}

TRect cxMapWindowRect(HWND AFrom, HWND ATo, const TRect& R) {
  // The rectangle travels as two corner points. A null window stands for the screen, which is how
  // cxBeginMouseTracking and the popup window turn client rectangles into screen ones.
  POINT points[2] = {{R.left, R.top}, {R.right, R.bottom}};
  MapWindowPoints(AFrom, ATo, points, 2);
  return TRect{points[0].x, points[0].y, points[1].x, points[1].y};
}

// ---------------------------------------------------------------------------------------
// The scroll bar.

TSize cxGetScrollBarSize() { return TSize{GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)}; }

RTL_BEGIN_CLASS(TcxScrollBar)
  b.Message(CN_HSCROLL, &TcxScrollBar::CNHScroll);
  b.Message(CN_VSCROLL, &TcxScrollBar::CNVScroll);
  b.Message(CM_ENABLEDCHANGED, &TcxScrollBar::CMEnabledChanged);
  b.Message(CM_VISIBLECHANGED, &TcxScrollBar::CMVisibleChanged);
  b.Message(CM_MOUSEENTER, &TcxScrollBar::CMMouseEnter);
  b.Message(CM_MOUSELEAVE, &TcxScrollBar::CMMouseLeave);
  b.Message(CM_SYSCOLORCHANGE, &TcxScrollBar::CMSysColorChange);
  b.Message(CN_CTLCOLORSCROLLBAR, &TcxScrollBar::CNCtlColorScrollBar);
  b.Message(WM_ERASEBKGND, &TcxScrollBar::WMEraseBkgnd);
  b.Message(WM_CANCELMODE, &TcxScrollBar::WMCancelMode);
  using T = TcxScrollBar;
  // The range, position, step and kind defaults repeat what the constructor sets. A property that
  // equals its default is left out of a stored form, so the two places have to change together or
  // saved forms load with other values.
  PUBLISH(Kind).Default(sbHorizontal);
  PUBLISH(Min).Default(0);
  PUBLISH(Max).Default(100);
  PUBLISH(Position).Default(0);
  PUBLISH(PageSize).Default(0);
  PUBLISH(SmallChange).Default(1);
  PUBLISH(LargeChange).Default(1);
  PUBLISH(UnlimitedTracking).Default(false);
  PUBLISH(LookAndFeel);
  PUBLISH(OnChange);
  PUBLISH(OnScroll);
  publishPlacement(b);
  PUBLISH(Constraints);
  PUBLISH(Ctl3D).Stored(&T::IsCtl3DStored);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(ParentCtl3D).Default(true);
  PUBLISH(ParentShowHint).Default(true);
  PUBLISH(PopupMenu);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  publishFocusEvents(b);
  publishKeyEvents(b);
RTL_END_CLASS

TcxScrollBar::TcxScrollBar(TComponent* AOwner) : TCustomControl(AOwner) {
  // The parts are drawn into this bitmap and copied to the window in one step. It must exist
  // before the first SetWidth below, because SetBounds sizes it and works out the rectangles only
  // when it is there.
  FBitmap = std::make_unique<TBitmap>();
  FBitmap->SetPixelFormat(pfDevice);
  FCanvas = std::make_unique<TcxCanvas>(FBitmap->Canvas());
  FLookAndFeel.reset(New<TcxLookAndFeel>(static_cast<TPersistent*>(this)));
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxScrollBar::lookAndFeelChanged));
  SetWidth(121);
  // The set replaces the inherited style. Capturing the mouse on a press is needed by timerTick,
  // which treats a press without capture as ended; csOpaque fits PaintControl, which covers the
  // whole bar.
  controlStyle_ = TControlStyle{csCaptureMouse, csFramed, csOpaque};
  FKind = sbHorizontal;
  SetHeight(cxGetScrollBarSize().cy);
  FThemeChangedNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeChangedNotificator->SetOnThemeChanged(TEvent<void()>(this, &TcxScrollBar::themeChanged));
  FPosition = 0;
  FMin = 0;
  FMax = 100;
  FSmallChange = 1;
  FLargeChange = 1;
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(400);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxScrollBar::timerTick));
  // The minimum thumb size goes first because CalcRects ends in CalcThumbnail, which reads it. It
  // needs the look and feel created above.
  CalcThumbnailMinSize();
  CalcRects();
}

TcxScrollBar::~TcxScrollBar() {
  // One by one, each cleared as it goes: what the later ones reach while they go finds no
  // part already freed.
  FTimer.reset();
  FThemeChangedNotificator.reset();
  FLookAndFeel.reset();
  FCanvas.reset();
  FBitmap.reset();
}

void TcxScrollBar::SetScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APageSize, bool ARedraw) {
  // The page is compared with AMax, not with the length of the range. From -10 to 5 with a page of
  // 8 is refused although it holds 16 positions, while 10 to 20 with a page of 15 passes;
  // CalcThumbnail copes with the latter and TcxControlScrollBar::ApplyData goes around the check
  // for the former.
  if (AMax < AMin || AMax < APageSize) throw EInvalidOperation(SScrollBarRange);
  applyScrollParams(AMin, AMax, APosition, APageSize, ARedraw);
}

void TcxScrollBar::applyScrollParams(Integer AMin, Integer AMax, Integer APosition, Integer APageSize,
                                     bool ARedraw) {
  // std::clamp needs an upper limit that is not below the lower one, hence the inner maximum. A
  // position outside the range is moved to the nearer end without an error.
  APosition = std::clamp(APosition, AMin, std::max(AMin, AMax));
  // Nothing changed, so there is no repaint and no OnChange. Controls apply their data on each
  // layout, and this keeps those repeats silent.
  if (AMin == FMin && AMax == FMax && APageSize == FPageSize && APosition == FPosition) return;
  FMin = AMin;
  FMax = AMax;
  FPageSize = APageSize;
  // A new range or page with the same position resizes the thumb but does not raise OnChange,
  // which reports the position only.
  if (APosition == FPosition) {
    CalcThumbnail();
    if (ARedraw) repaintIfShown();
    return;
  }
  // A change of position switches the bar on. TcxControlScrollBar::ApplyData sets the enabled
  // state after this call, so its own data has the last word.
  SetEnabled(true);
  FPosition = APosition;
  CalcThumbnail();
  if (ARedraw) repaintIfShown();
  Change();
}

void TcxScrollBar::repaintIfShown() {
  // Drawn at once through the window's own DC, as a scroll bar of the system redraws on a
  // change of position: a paint message would cost several trips to the window system.
  if (HandleAllocated()) PaintControl();
}

void TcxScrollBar::SetKind(TScrollBarKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // While a form loads, the stored width and height are read separately, so only the rectangles
  // follow the new kind. Otherwise SetBounds with the same bounds runs the full path: bitmap size,
  // then rectangles.
  if (ComponentState().Contains(csLoading))
    CalcRects();
  else
    SetBounds(Left(), Top(), Width(), Height());
  Invalidate();
}

void TcxScrollBar::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A bar without area keeps its former bitmap and rectangles. PaintControl refuses to draw in
  // that state, and the next real size refreshes both.
  if (Width() > 0 && Height() > 0 && FBitmap) {
    FBitmap->SetSize(Width(), Height());
    CalcRects();
  }
}

void TcxScrollBar::Change() {
  TCustomControl::Changed();
  if (FOnChange) FOnChange(this);
}

void TcxScrollBar::Scroll(TScrollCode AScrollCode, Integer& AScrollPos) {
  if (FOnScroll) FOnScroll(this, AScrollCode, AScrollPos);
}

// --- Layout.

Integer TcxScrollBar::trackStart() const { return isHorizontal() ? FLineUpRect.right : FLineUpRect.bottom; }

Integer TcxScrollBar::trackLength() const {
  // CalcRects gives the arrows at most half the bar each, so this does not fall below zero; a bar
  // too short for a track yields 0.
  return isHorizontal() ? FLineDownRect.left - FLineUpRect.right : FLineDownRect.top - FLineUpRect.bottom;
}

void TcxScrollBar::placeThumb(Integer AOffset, Integer ALength) {
  // AOffset counts from the start of the track, after the first arrow, and the thumb spans the
  // full thickness of the bar. CalcThumbnail and MoveThumb both place it here, so they share one
  // origin.
  Integer start = trackStart() + AOffset;
  FThumbnailRect = isHorizontal() ? TRect{start, 0, start + ALength, Height()} : TRect{0, start, Width(), start + ALength};
}

void TcxScrollBar::CalcRects() {
  TSize system = cxGetScrollBarSize();
  Integer w = Width(), h = Height();
  // Square arrow buttons, at most half the bar each.
  if (isHorizontal()) {
    // A bar 20 pixels long with system arrows of 17 gets two arrows of 10 and no track, and
    // CalcThumbnail then leaves it without a thumb.
    Integer a = std::min<Integer>(system.cy, w / 2);
    FLineUpRect = TRect{0, 0, a, h};
    FLineDownRect = TRect{w - a, 0, w, h};
  } else {
    Integer a = std::min<Integer>(system.cx, h / 2);
    FLineUpRect = TRect{0, 0, w, a};
    FLineDownRect = TRect{0, h - a, w, h};
  }
  CalcThumbnail();
}

void TcxScrollBar::CalcThumbnail() {
  // The thumb starts out empty, and the call below empties the page areas with it. Each early
  // return therefore leaves a consistent "no thumb" state, which HitTest, PaintControl and
  // PositionFromThumb test for.
  FThumbnailRect = TRect{0, 0, 0, 0};
  CalcPageRects();
  if (!Enabled()) return;
  Integer track = trackLength();
  int64_t range = int64_t(FMax) - FMin + 1;
  Integer length = 0, offset = 0;
  if (FPageSize != 0) {
    if (range <= 0 || track < FThumbnailMinSize || FMax == FMin) return;
    // For Min 0, Max 99, page 10 and a track of 200 the range holds 100 positions, so the thumb is
    // 10 * 200 / 100 = 20 long. Of the 100 positions 90 can start a page; position 45 puts the
    // thumb at 180 * 45 / 90 = 90, and position 90 or more puts it at the end of the track.
    length = static_cast<Integer>(std::min<int64_t>(track, mulDiv(FPageSize, track, range)));
    length = std::max(length, FThumbnailMinSize);
    // The positions the thumb can stand for; a page that covers the whole range (the
    // range check lets that through with a positive Min) leaves the thumb at the start.
    int64_t positions = range - FPageSize;
    if (positions > 0) offset = mulDiv(track - length, std::min<int64_t>(int64_t(FPosition) - FMin, positions), positions);
  } else {
    // Without a page size the thumb has the system's fixed length, and its two end places stand
    // for Min and Max themselves. The test below also keeps a range of a single position from
    // dividing by zero.
    length = GetSystemMetrics(isHorizontal() ? SM_CXHTHUMB : SM_CYVTHUMB);
    if (track < length) return;
    if (track - length > 0 && FMax != FMin)
      offset = mulDiv(track - length, int64_t(FPosition) - FMin, int64_t(FMax) - FMin);
  }
  placeThumb(offset, length);
  CalcPageRects();
}

void TcxScrollBar::CalcPageRects() {
  // The page areas lie between the arrows and the thumb. One of them has no length when the thumb
  // touches an arrow, and PaintControl skips it then.
  if (isEmpty(FThumbnailRect)) {
    FPageUpRect = FPageDownRect = TRect{0, 0, 0, 0};
    return;
  }
  if (isHorizontal()) {
    FPageUpRect = TRect{FLineUpRect.right, 0, FThumbnailRect.left, Height()};
    FPageDownRect = TRect{FThumbnailRect.right, 0, FLineDownRect.left, Height()};
  } else {
    FPageUpRect = TRect{0, FLineUpRect.bottom, Width(), FThumbnailRect.top};
    FPageDownRect = TRect{0, FThumbnailRect.bottom, Width(), FLineDownRect.top};
  }
}

void TcxScrollBar::CalcThumbnailMinSize() {
  FThumbnailMinSize = 8;
  // 8 pixels is the floor and also the result when the painter does not use the theme, the theme
  // is not open or it cannot tell its size.
  if (!FLookAndFeel || Painter()->GetPainterKind() != 3) return;
  TdxTheme theme = dxGetThemeHandle(totScrollBar);
  if (!theme) return;
  // Long enough for the theme's gripper, measured across the thumb.
  int part = isHorizontal() ? SBP_GRIPPERVERT : SBP_GRIPPERHORZ;
  SIZE minSize{0, 0}, trueSize{0, 0};
  if (FAILED(dxGetThemePartSize(theme, nullptr, part, SCRBS_NORMAL, nullptr, TS_MIN, &minSize))) return;
  Integer size = isHorizontal() ? minSize.cx : minSize.cy;
  // The larger of the theme's minimum size and its true size plus 4 wins: a minimum of 6 and a
  // true size of 10 give 14. If the second query fails, the minimum alone decides.
  if (SUCCEEDED(dxGetThemePartSize(theme, nullptr, part, SCRBS_NORMAL, nullptr, TS_TRUE, &trueSize)))
    size = std::max<Integer>(size, (isHorizontal() ? trueSize.cx : trueSize.cy) + 4);
  FThumbnailMinSize = std::max<Integer>(size, 8);
}

Integer TcxScrollBar::PositionFromThumb() {
  if (isEmpty(FThumbnailRect)) return FPosition;
  // The inverse of CalcThumbnail. For Min 0, Max 99 and page 10 there are 99 - 9 = 90 steps; a
  // 20-pixel thumb on a track of 200 has 180 pixels of room, so an offset of 90 reads back as
  // position 45. With more positions than pixels the result is a rounded one, which is why a drag
  // also keeps the exact position it began with.
  int64_t positions = int64_t(FMax) - FMin;
  if (FPageSize > 0) positions -= FPageSize - 1;
  Integer length = isHorizontal() ? FThumbnailRect.right - FThumbnailRect.left : FThumbnailRect.bottom - FThumbnailRect.top;
  Integer free = trackLength() - length;
  // A thumb that fills the track, or a page that covers the range, stands for Min.
  if (free <= 0 || positions <= 0) return FMin;
  Integer offset = (isHorizontal() ? FThumbnailRect.left : FThumbnailRect.top) - trackStart();
  return static_cast<Integer>(std::clamp<int64_t>(int64_t(FMin) + mulDiv(positions, offset, free), FMin, FMax));
}

void TcxScrollBar::MoveThumb(Integer ADelta) {
  Integer length = isHorizontal() ? FThumbnailRect.right - FThumbnailRect.left : FThumbnailRect.bottom - FThumbnailRect.top;
  // ADelta is the distance from the press, not from the last move. Measuring from the saved start
  // place keeps clamping and rounding from adding up, and the thumb stays under the mouse when it
  // returns from beyond the end of the track.
  Integer startOffset = (isHorizontal() ? FDragStartThumb.x : FDragStartThumb.y) - trackStart();
  Integer current = (isHorizontal() ? FThumbnailRect.left : FThumbnailRect.top) - trackStart();
  Integer offset = std::clamp(startOffset + ADelta, 0, std::max(0, trackLength() - length));
  if (offset == current) return;
  placeThumb(offset, length);
  CalcPageRects();
  repaintIfShown();
  // Back at its place of the press, the thumb stands for the position of the press.
  FThumbMovedByMouse = offset != startOffset;
  Integer position = FThumbMovedByMouse ? PositionFromThumb() : FDragStartPosition;
  if (position != FPosition) {
    // The position is stored before DoScroll, which therefore starts from the new value, calls
    // OnScroll and normally finds nothing left to change. Tracking in this way does not raise
    // OnChange.
    FPosition = position;
    DoScroll(scTrack);
  }
}

// --- Parts and states.

TcxScrollBarPart TcxScrollBar::HitTest(const TPoint& P) {
  TRect client = ClientRect();
  if (!PtInRect(&client, P)) return sbpNone;
  if (PtInRect(&FLineUpRect, P)) return sbpLineUp;
  if (PtInRect(&FLineDownRect, P)) return sbpLineDown;
  // Without a thumb there are no page areas either, so a click on the bare track hits nothing and
  // only the arrows react.
  if (isEmpty(FThumbnailRect)) return sbpNone;
  if (PtInRect(&FThumbnailRect, P)) return sbpThumbnail;
  if (PtInRect(&FPageUpRect, P)) return sbpPageUp;
  if (PtInRect(&FPageDownRect, P)) return sbpPageDown;
  return sbpNone;
}

TcxButtonState TcxScrollBar::GetPartState(TcxScrollBarPart APart) {
  if (!Enabled()) return cxbsDisabled;
  // A painter without hot tracking draws the thumb the same way whether it is held or not.
  if (APart == sbpThumbnail && !Painter()->HasHotTrackButtons()) return cxbsNormal;
  // During a press the held part looks pressed only while the mouse is over it; the other parts
  // stay normal, without a hot look, until the button is released.
  if (FState != sbpNone) return APart == FState && APart == FHotPart ? cxbsPressed : cxbsNormal;
  return APart == FHotPart && !ComponentState().Contains(csDesigning) ? cxbsHot : cxbsNormal;
}

bool TcxScrollBar::IsMouseOverPressedPart() {
  if (!HandleAllocated()) return false;
  return HitTest(ScreenToClient(cxGetCursorPos())) == FState;
}

// --- Scrolling.

void TcxScrollBar::DoScroll(TScrollCode AScrollCode) {
  // Computed in 64 bits, because a position near the end of Integer plus or minus a large step
  // would overflow before it could be clamped.
  int64_t position = FPosition;
  switch (AScrollCode) {
    case scLineUp: position -= FSmallChange; break;
    case scLineDown: position += FSmallChange; break;
    case scPageUp: position -= FLargeChange; break;
    case scPageDown: position += FLargeChange; break;
    case scTop: position = FMin; break;
    case scBottom: position = FMax; break;
    default: break;
  }
  Integer newPosition = static_cast<Integer>(std::clamp<int64_t>(position, FMin, std::max(FMin, FMax)));
  // The handler gets the new position by reference and may change it, so the value is clamped
  // again afterwards. scTrack, scPosition and scEndScroll do not move the position themselves;
  // they only give the handler its chance.
  Scroll(AScrollCode, newPosition);
  newPosition = std::clamp(newPosition, FMin, std::max(FMin, FMax));
  if (newPosition == FPosition) return;
  // While the thumb is dragged only the stored position changes: the thumb stays where the mouse
  // holds it and OnChange is not raised. The other codes go through SetPosition.
  if (AScrollCode == scTrack) {
    FPosition = newPosition;
    repaintIfShown();
  } else {
    SetPosition(newPosition);
  }
}

void TcxScrollBar::ScrollPart(TcxScrollBarPart APart) {
  switch (APart) {
    case sbpLineUp: DoScroll(scLineUp); break;
    case sbpLineDown: DoScroll(scLineDown); break;
    case sbpThumbnail: DoScroll(scTrack); break;
    case sbpPageUp: DoScroll(scPageUp); break;
    case sbpPageDown: DoScroll(scPageDown); break;
    default: break;
  }
}

void TcxScrollBar::StopScrolling() {
  if (FState == sbpNone) return;
  TcxScrollBarPart pressed = FState;
  // A handler reached from here (OnScroll) may end the press again: it finds none.
  FState = sbpNone;
  if (pressed == sbpThumbnail) {
    // A thumb the mouse did not move (or that snapped back) keeps the exact position it
    // was placed for; reading its pixels back could round to a neighbouring position.
    if (FThumbMovedByMouse) FPosition = PositionFromThumb();
    FThumbMovedByMouse = false;
    DoScroll(scPosition);
  }
  // The destructor frees the timer first, so a stop reached while the bar is being destroyed finds
  // no timer.
  if (FTimer) FTimer->SetEnabled(false);
  FHotPart = sbpNone;
  DoScroll(scEndScroll);
  // A dragged thumb stands where the mouse left it. Recalculating puts it at the exact place of
  // the final position, which may also differ because the handler of the two calls above changed
  // it.
  CalcThumbnail();
  Invalidate();
}

void TcxScrollBar::timerTick(TObject*) {
  // Losing the capture, or a press that no longer belongs to an arrow or page area, ends the
  // scrolling here even if no button-up message arrives.
  if (HandleAllocated() && GetCapture() == WindowHandle() && isArrowOrPage(FState)) {
    // The interval itself marks the first tick: 400 ms after the press, then 60 ms for each
    // repeat. The number must agree with the one MouseDown sets, or the repeat would stay slow.
    if (FTimer->Interval() == 400) FTimer->SetInterval(60);
    // The scroll handler may end the press, for instance by disabling the bar, so FState is read
    // afresh for the next decision.
    ScrollPart(FState);
    // Paused while the mouse is off the pressed part (a mouse move resumes it).
    FTimer->SetEnabled(isArrowOrPage(FState) && IsMouseOverPressedPart());
  } else {
    FTimer->SetEnabled(false);
    StopScrolling();
  }
}

// --- Mouse.

void TcxScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TPoint p{X, Y};
  TcxScrollBarPart part = HitTest(p);
  if (part == sbpNone) return;
  if (part == sbpThumbnail) {
    // Point, position and thumb place of the press are kept together. MoveThumb measures from
    // them, and they allow an exact return when the mouse strays too far.
    FDragStartPoint = p;
    FDragStartPosition = FPosition;
    FDragStartThumb = TPoint{FThumbnailRect.left, FThumbnailRect.top};
    FThumbMovedByMouse = false;
    DoScroll(scTrack);
  }
  FState = part;
  FHotPart = part;
  if (isArrowOrPage(part)) {
    // The first step happens at once, the timer repeats it. FState is already set, since the step
    // may run a handler that stops the scrolling.
    ScrollPart(part);
    FTimer->SetInterval(400);
    FTimer->SetEnabled(true);
  }
  repaintIfShown();
}

void TcxScrollBar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  TPoint p{X, Y};
  if (FState != sbpThumbnail) {
    TcxScrollBarPart part = HitTest(p);
    // Sliding off a held arrow or page area pauses the repeat and coming back resumes it, without
    // ending the press.
    if (FState != sbpNone) FTimer->SetEnabled(part == FState);
    if (part != FHotPart) {
      // A pressed part shows pressed only while the mouse is on it.
      bool pressedLookChanges = FState != sbpNone && (part == FState || FHotPart == FState);
      FHotPart = part;
      if (Painter()->HasHotTrackButtons() || pressedLookChanges) repaintIfShown();
    }
    return;
  }
  // The drag tolerates 34 pixels past the ends of the bar and 136 across it. A horizontal bar 17
  // high accepts y from -136 up to 152.
  TRect zone = isHorizontal() ? TRect{-34, -136, Width() + 34, Height() + 136}
                              : TRect{-136, -34, Width() + 136, Height() + 34};
  if (FUnlimitedTracking || PtInRect(&zone, p)) {
    MoveThumb(isHorizontal() ? X - FDragStartPoint.x : Y - FDragStartPoint.y);
  } else {
    // Too far from the bar: the position of the press comes back.
    FThumbMovedByMouse = false;
    // With the moved mark cleared, releasing the button out here keeps this exact position, where
    // StopScrolling would otherwise read it from the thumb's pixels.
    SetPosition(FDragStartPosition);
    DoScroll(scTrack);
  }
}

void TcxScrollBar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  StopScrolling();
  // StopScrolling cleared the hot part. It is found again here so that the repaint, which comes
  // later as a message, shows the part under the mouse as hot without waiting for a move.
  FHotPart = HitTest(TPoint{X, Y});
}

void TcxScrollBar::MouseEnter(TControl*) {
  if (Painter()->HasHotTrackButtons() || isArrowOrPage(FState)) repaintIfShown();
}

void TcxScrollBar::MouseLeave(TControl*) {
  // During a thumb drag the mouse may leave the bar while still holding the thumb; dropping the
  // hot part would make GetPartState draw it as released.
  if (FState != sbpThumbnail) FHotPart = sbpNone;
  if (Painter()->HasHotTrackButtons() || isArrowOrPage(FState)) Invalidate();
}

// --- Painting.

void TcxScrollBar::Paint() { PaintControl(); }

void TcxScrollBar::PaintControl() {
  Integer w = Width(), h = Height();
  // The part rectangles belong to the bitmap's size. When the two differ, as for a bar without
  // area, drawing would use stale places, so nothing is drawn.
  if (w <= 0 || h <= 0 || FBitmap->Width() != w || FBitmap->Height() != h) return;
  TcxCustomLookAndFeelPainterClass painter = Painter();
  bool horizontal = isHorizontal();
  // Without a thumb the whole track (and what the arrows leave) is one page area.
  if (isEmpty(FThumbnailRect))
    painter->DrawScrollBarPart(FCanvas.get(), horizontal, TRect{0, 0, w, h}, sbpPageUp, cxbsNormal);
  else
    painter->DrawScrollBarPart(FCanvas.get(), horizontal, FThumbnailRect, sbpThumbnail, GetPartState(sbpThumbnail));
  painter->DrawScrollBarPart(FCanvas.get(), horizontal, FLineUpRect, sbpLineUp, GetPartState(sbpLineUp));
  painter->DrawScrollBarPart(FCanvas.get(), horizontal, FLineDownRect, sbpLineDown, GetPartState(sbpLineDown));
  if (!isEmpty(FPageUpRect))
    painter->DrawScrollBarPart(FCanvas.get(), horizontal, FPageUpRect, sbpPageUp, GetPartState(sbpPageUp));
  if (!isEmpty(FPageDownRect))
    painter->DrawScrollBarPart(FCanvas.get(), horizontal, FPageDownRect, sbpPageDown, GetPartState(sbpPageDown));
  // The finished picture reaches the window in a single copy, so half-drawn parts do not show on
  // screen.
  BitBlt(Canvas()->Handle(), 0, 0, w, h, FCanvas->Handle(), 0, 0, SRCCOPY);
}

void TcxScrollBar::LookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) {
  CalcThumbnailMinSize();
  CalcRects();
  Invalidate();
}

void TcxScrollBar::ThemeChanged() {
  // The new theme may have another gripper, so the minimum thumb size is taken again before the
  // rectangles that depend on it.
  CalcThumbnailMinSize();
  CalcRects();
  cxRefreshScrollBarPageBitmaps();
  Invalidate();
  // The system size of the bar may have changed with the theme.
  if (Parent()) Parent()->Realign();
}

// --- Messages.

void TcxScrollBar::CNHScroll(TWMScroll& Message) { DoScroll(static_cast<TScrollCode>(Message.ScrollCode)); }

// The cast needs the TScrollCode values to follow the order of the system's SB_ codes, as they do
// in the class library.
void TcxScrollBar::CNVScroll(TWMScroll& Message) { DoScroll(static_cast<TScrollCode>(Message.ScrollCode)); }

void TcxScrollBar::CMEnabledChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // Recalculating comes before the stop: a disabled bar has no thumb, so PositionFromThumb returns
  // the stored position and the interrupted drag does not shift it.
  CalcRects();
  if (!Enabled()) StopScrolling();
  Invalidate();
}

void TcxScrollBar::CMVisibleChanged(TMessage& Message) {
  // A press is ended before the inherited handling, so the final OnScroll calls come ahead of the
  // change of the window.
  if (!Visible()) StopScrolling();
  INHERITED_MESSAGE(Message);
}

void TcxScrollBar::CMMouseEnter(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  MouseEnter(messageControl(Message, this));
}

void TcxScrollBar::CMMouseLeave(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  MouseLeave(messageControl(Message, this));
}

void TcxScrollBar::CMSysColorChange(TMessage& Message) {
  cxRefreshScrollBarPageBitmaps();
  INHERITED_MESSAGE(Message);
}

void TcxScrollBar::CNCtlColorScrollBar(TMessage& Message) {
  cxRefreshScrollBarPageBitmaps();
  INHERITED_MESSAGE(Message);
}

// Answers that the background is done. PaintControl covers the whole bar, and erasing first would
// make it flicker.
void TcxScrollBar::WMEraseBkgnd(TWMEraseBkgnd& Message) { Message.Result = 1; }

void TcxScrollBar::WMCancelMode(TWMCancelMode& Message) {
  StopScrolling();
  INHERITED_MESSAGE(Message);
}

// ---------------------------------------------------------------------------------------
// The control's scroll bars and size grip.

RTL_BEGIN_CLASS(TcxControlScrollBar)
  b.Message(WM_LBUTTONDOWN, &TcxControlScrollBar::WMLButtonDown);
  b.Message(CM_DESIGNHITTEST, &TcxControlScrollBar::CMDesignHitTest);
RTL_END_CLASS

TcxControlScrollBar::TcxControlScrollBar(TComponent* AOwner) : TcxScrollBar(AOwner) {
  SetColor(clBtnFace);
  controlStyle_.Exclude(csFramed);
  // At design time a control stays on screen even when Visible is false unless it has this style.
  // The bars need it because hiding is part of their normal work.
  controlStyle_.Include(csNoDesignVisible);
  SetTabStop(false);
  SetVisible(false);
}

void TcxControlScrollBar::ApplyData() {
  // A bar that is about to hide keeps its old range and position; only the enabled and visible
  // states below are applied.
  if (FData.Visible) {
    // The control checked the range (its page fits in it), which may have a negative
    // minimum that the bar's own check would refuse.
    applyScrollParams(FData.Min, FData.Max, FData.Position, FData.PageSize, true);
    SetSmallChange(FData.SmallChange);
    SetLargeChange(FData.LargeChange);
  }
  // Must follow applyScrollParams, which enables the bar when the position changes and would undo
  // a disabled state set earlier.
  SetEnabled(FData.Enabled);
  SetVisible(FData.Visible);
}

void TcxControlScrollBar::FocusParentOnClick() {
  TWinControl* parent = Parent();
  if (!parent) return;
  // The bar takes no focus itself, so a click on it goes to the control it belongs to. A
  // TcxControl decides through CanFocusOnChildClick; another parent just has to be able to take
  // the focus.
  if (auto* control = dynamic_cast<TcxControl*>(parent)) {
    if (control->CanFocusOnChildClick()) control->SetFocus();
  } else if (parent->CanFocus()) {
    parent->SetFocus();
  }
}

void TcxControlScrollBar::WMLButtonDown(TWMMouse& Message) {
  // The focus moves first, so the parent's focus handling is over before the press starts to
  // scroll.
  FocusParentOnClick();
  INHERITED_MESSAGE(Message);
}

// The bar can be operated at design time.
void TcxControlScrollBar::CMDesignHitTest(TMessage& Message) { Message.Result = 1; }

TcxSizeGrip::TcxSizeGrip(TComponent* AOwner) : TCustomControl(AOwner) {
  SetColor(clBtnFace);
  controlStyle_.Include(csNoDesignVisible);
  SetVisible(false);
}

void TcxSizeGrip::Paint() {
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(ClientRect());
}

// ---------------------------------------------------------------------------------------
// TcxDragAndDropObject.

TcxDragAndDropObject::TcxDragAndDropObject(TcxControl* AControl) : FControl(AControl) {}

TcxCanvas* TcxDragAndDropObject::Canvas() const { return FControl ? FControl->GetCanvas() : nullptr; }

void TcxDragAndDropObject::SetFeedbackHidden(bool Value) {
  if (FFeedbackHidden == Value) return;
  FFeedbackHidden = Value;
  FeedbackChanged();
}

void TcxDragAndDropObject::Init(const TPoint& APoint) {
  // Both points start equal, so a descendant that works with their difference sees no movement
  // until the first DoDragAndDrop.
  FCurrentPoint = APoint;
  FPreviousPoint = APoint;
  BeginDragAndDrop();
}

void TcxDragAndDropObject::DoDragAndDrop(const TPoint& APoint, bool& Accepted) {
  // The order keeps the last point: written the other way round, both fields would hold the new
  // one.
  FPreviousPoint = FCurrentPoint;
  FCurrentPoint = APoint;
  DragAndDrop(APoint, Accepted);
}

void TcxDragAndDropObject::DoEndDragAndDrop(bool Accepted) {
  // The feedback is taken away before the result is carried out, so it is not left over contents
  // that EndDragAndDrop may change.
  HideFeedback();
  EndDragAndDrop(Accepted);
}

TCursor TcxDragAndDropObject::GetDragAndDropCursor(bool Accepted) { return Accepted ? crDrag : crNoDrop; }

void TcxDragAndDropObject::BeginDragAndDrop() { FeedbackChanged(); }

void TcxDragAndDropObject::DragAndDrop(const TPoint&, bool& Accepted) {
  // Accepted is only read here. A descendant has to set it before it calls this version, or the
  // cursor shows the answer it came in with.
  ShowFeedback();
  Screen->SetCursor(GetDragAndDropCursor(Accepted));
}

// ---------------------------------------------------------------------------------------
// Standard drag objects.

void TcxDragControlObject::Finished(TObject* Target, Integer X, Integer Y, bool Accepted) {
  TDragControlObject::Finished(Target, X, Y, Accepted);
  // Cleared before the object deletes itself, since cxCurrentDragObject and WMPaint still read the
  // pointer. The object must come from new and must not be touched after this method.
  if (currentDragObject == this) currentDragObject = nullptr;
  delete this;
}

TCursor TcxDragControlObject::GetDragCursor(bool Accepted, Integer X, Integer Y) {
  auto* control = dynamic_cast<TcxControl*>(Control());
  if (Accepted && control && control->IsCopyDragDrop()) return crcxDragCopy;
  return TDragControlObject::GetDragCursor(Accepted, X, Y);
}

// ---------------------------------------------------------------------------------------
// TcxControl: construction.

RTL_BEGIN_CLASS(TcxControl)
  b.Message(WM_GETDLGCODE, &TcxControl::WMGetDlgCode);
  b.Message(WM_CONTEXTMENU, &TcxControl::WMContextMenu);
  b.Message(WM_ERASEBKGND, &TcxControl::WMEraseBkgnd);
  b.Message(WM_SETCURSOR, &TcxControl::WMSetCursor);
  b.Message(WM_CANCELMODE, &TcxControl::WMCancelMode);
  b.Message(WM_SIZE, &TcxControl::WMSize);
  b.Message(WM_PAINT, &TcxControl::WMPaint);
  b.Message(CM_DESIGNHITTEST, &TcxControl::CMDesignHitTest);
  b.Message(CM_COLORCHANGED, &TcxControl::CMColorChanged);
  b.Message(CM_CURSORCHANGED, &TcxControl::CMCursorChanged);
  b.Message(CM_FONTCHANGED, &TcxControl::CMFontChanged);
  b.Message(CM_TEXTCHANGED, &TcxControl::CMTextChanged);
  b.Message(CM_VISIBLECHANGED, &TcxControl::CMVisibleChanged);
  b.Message(CM_MOUSEENTER, &TcxControl::CMMouseEnter);
  b.Message(CM_MOUSELEAVE, &TcxControl::CMMouseLeave);
  b.Message(CM_DRAG, &TcxControl::CMDrag);
  b.Message(WM_NCCALCSIZE, &TcxControl::WMNCCalcSize);
  b.Message(WM_CXSCROLLBARMETRICS, &TcxControl::WMScrollBarMetrics);
RTL_END_CLASS

TcxControl::TcxControl(TComponent* AOwner) : TCustomControl(AOwner) {
  if (HasDragImages()) controlStyle_.Include(csDisplayDragImage);
  FCanvas = std::make_unique<TcxCanvas>(Canvas());
  FOwnCursor = Cursor();
  FLookAndFeel.reset(New<TcxLookAndFeel>(static_cast<TPersistent*>(this)));
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxControl::lookAndFeelChanged));
  FScrollBars = ssBoth;
  SetTabStop(AcceptsFocus());
  FParentBackground = true;
  SetParentBackground(true);
}

void TcxControl::AfterConstruction() {
  TCustomControl::AfterConstruction();
  // The bars are made here and not in the constructor, because a virtual call such as
  // HasScrollBars reaches a descendant's version only after its constructor has finished.
  if (HasScrollBars()) CreateScrollBars();
}

void TcxControl::BeforeDestruction() {
  // Marks the control as being destroyed while the whole object still exists. The destructors that
  // follow peel it off layer by layer, and the components told by then could no longer reach a
  // descendant's methods.
  if (!ComponentState().Contains(csDestroying)) Destroying();
  TCustomControl::BeforeDestruction();
}

TcxControl::~TcxControl() {
  // First of all, since the bars use this control's look and feel as their master and the settings
  // controller still lists the control.
  DestroyScrollBars();
  // The control may go away in the middle of a drag: no object may outlive it.
  if (FDragAndDropState == ddsInProcess && GetCapture() == WindowHandle()) ReleaseCapture();
  FDragAndDropObject.reset();
  FDragImages.reset();
  FFontListeners.clear();
  // Goes through the setter so that the menu also drops its free notification to this control.
  SetPopupMenu(nullptr);
  freeScreenCanvas();
  FCanvas.reset();
  FLookAndFeel.reset();
  clearDestroyGuards();
}

void TcxControl::freeScreenCanvas() { FScreenCanvas.reset(); }

void TcxControl::clearDestroyGuards() {
  // A guard is a local variable of a method still running further up the stack. Setting it to null
  // tells that method that the control is gone and its members must not be used any more.
  for (TcxControl** guard : FDestroyGuards) *guard = nullptr;
  FDestroyGuards.clear();
}

// ---------------------------------------------------------------------------------------
// Canvas, painter, bounds.

TcxCanvas* TcxControl::GetCanvas() {
  // Without a window there is still a need to measure text, and a screen canvas serves for that.
  // It is dropped on the first call after the window exists, so a returned canvas must not be kept
  // across the creation of the window.
  if (HandleAllocated()) {
    if (FScreenCanvas) freeScreenCanvas();
    return FCanvas.get();
  }
  if (!FScreenCanvas) FScreenCanvas = std::make_unique<TcxScreenCanvas>();
  return FScreenCanvas.get();
}

TcxCustomLookAndFeelPainterClass TcxControl::GetPainter() { return FLookAndFeel->GetPainterClass(); }

void TcxControl::SetBorderStyle(TcxControlBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  BoundsChanged();
}

Integer TcxControl::GetBorderSize() {
  return FBorderStyle == cxcbsNone ? 0 : GetPainter()->GetControlBorderWidth();
}

TRect TcxControl::GetBounds() {
  // Explicit bounds win over the window. Before there is a window its stored size is used, since
  // asking for the client area would need the window.
  if (!isEmpty(FExplicitBounds)) return FExplicitBounds;
  if (HandleAllocated()) return ClientRect();
  return TRect{0, 0, Width(), Height()};
}

TRect TcxControl::GetClientBounds() {
  TRect r = GetBounds();
  Integer border = GetBorderSize();
  InflateRect(&r, -border, -border);
  // With a control of 200 x 100, a border of 2 and both bars 17 thick the result is {2, 2, 181,
  // 81}. The bars then lie directly on its right and lower edges, which is how GetHScrollBarBounds
  // and GetVScrollBarBounds find their places.
  if (IsHScrollBarVisible()) r.bottom -= FHScrollBar->Height();
  if (IsVScrollBarVisible()) r.right -= FVScrollBar->Width();
  return r;
}

// ---------------------------------------------------------------------------------------
// Scroll-bar parameters.

void TcxControl::SetScrollBars(TScrollStyle Value) {
  if (FScrollBars == Value) return;
  FScrollBars = Value;
  BoundsChanged();
}

void TcxControl::SetScrollBarInfo(TScrollBarKind AScrollBarKind, Integer AMin, Integer AMax, Integer AStep,
                                  Integer APage, Integer APos, bool AAllowShow, bool AAllowHide) {
  TcxControlScrollBar* bar = AScrollBarKind == sbHorizontal ? FHScrollBar : FVScrollBar;
  if (!bar) return;
  // Only the pending data is written here. The bars on screen change when UpdateScrollBars applies
  // it, which lets CalculateScrollBarsParams try out several layouts unseen.
  TcxScrollBarData& data = bar->PendingData();
  bool kindAllowed = AScrollBarKind == sbHorizontal ? (FScrollBars == ssHorizontal || FScrollBars == ssBoth)
                                                    : (FScrollBars == ssVertical || FScrollBars == ssBoth);
  data.ShowAllowed = AAllowShow && kindAllowed;
  data.HideAllowed = AAllowHide;
  // There must be more positions than the page shows. From 0 to 99 a page of 99 gives a bar and a
  // page of 100 does not. The difference is taken in 64 bits because Max - Min may exceed Integer.
  // A position above the range is accepted, since the bar clamps it.
  if (data.ShowAllowed && AMax >= AMin && int64_t(APage) < int64_t(AMax) - AMin + 1 && APos >= AMin) {
    data.PageSize = APage;
    data.Min = AMin;
    data.Max = AMax;
    data.SmallChange = AStep;
    data.LargeChange = APage;
    data.Position = APos;
    data.Enabled = true;
    data.Visible = true;
  } else if (data.ShowAllowed && !AAllowHide) {
    // Nothing to scroll, but the bar stays on screen, disabled.
    data.Enabled = false;
    data.Visible = true;
  } else {
    data.Visible = false;
  }
}

const TcxScrollBarData& TcxControl::ScrollBarData(TScrollBarKind AKind) const {
  // Callers get a reference even when the bars do not exist; the static default record keeps it
  // valid.
  static const TcxScrollBarData none;
  TcxControlScrollBar* bar = AKind == sbHorizontal ? FHScrollBar : FVScrollBar;
  return bar ? bar->PendingData() : none;
}

bool TcxControl::IsHScrollBarVisible() {
  if (!FHScrollBar) return false;
  // During the calculation the pending state answers, so GetClientBounds measures the layout being
  // tried and not the one on screen. Without that, InitScrollBarsParameters would see the same
  // client area in each round.
  return FCalculatingScrollBarsParams ? FHScrollBar->PendingData().Visible : FHScrollBar->Visible();
}

bool TcxControl::IsVScrollBarVisible() {
  if (!FVScrollBar) return false;
  return FCalculatingScrollBarsParams ? FVScrollBar->PendingData().Visible : FVScrollBar->Visible();
}

TRect TcxControl::GetHScrollBarBounds() {
  TRect client = GetClientBounds();
  Integer height = FHScrollBar ? FHScrollBar->Height() : cxGetScrollBarSize().cy;
  return TRect{client.left, client.bottom, client.right, client.bottom + height};
}

TRect TcxControl::GetVScrollBarBounds() {
  TRect client = GetClientBounds();
  Integer width = FVScrollBar ? FVScrollBar->Width() : cxGetScrollBarSize().cx;
  return TRect{client.right, client.top, client.right + width, client.bottom};
}

TRect TcxControl::GetSizeGripBounds() {
  // The corner between the two bars: the columns of the vertical one and the rows of the
  // horizontal one.
  TRect h = GetHScrollBarBounds(), v = GetVScrollBarBounds();
  return TRect{v.left, h.top, v.right, h.bottom};
}

void TcxControl::CreateScrollBars() {
  TSize size = cxGetScrollBarSize();
  // Created without an owner, so the component list does not show the bars and DestroyScrollBars
  // has to free them. Their parent is set later by InitScrollBars, once the control has a window.
  FHScrollBar = New<TcxControlScrollBar>(nullptr);
  FHScrollBar->SetKind(sbHorizontal);
  FHScrollBar->SetHeight(size.cy);
  FVScrollBar = New<TcxControlScrollBar>(nullptr);
  FVScrollBar->SetKind(sbVertical);
  FVScrollBar->SetWidth(size.cx);
  for (TcxControlScrollBar* bar : {FHScrollBar, FVScrollBar}) {
    bar->LookAndFeel()->SetMasterLookAndFeel(FLookAndFeel.get());
    bar->SetOnScroll(TScrollEvent(this, &TcxControl::ScrollBarScrolled));
  }
  FSizeGrip = New<TcxSizeGrip>(nullptr);
  // From here on the control hears of changed system metrics; DestroyScrollBars takes it off the
  // list again.
  cxGetSettingsController()->AddControl(this);
}

void TcxControl::DestroyScrollBars() {
  // Harmless to call twice: the pointers are null after the first time.
  if (!FHScrollBar && !FVScrollBar && !FSizeGrip) return;
  if (settingsController) settingsController->RemoveControl(this);
  FreeAndNil(FSizeGrip);
  FreeAndNil(FVScrollBar);
  FreeAndNil(FHScrollBar);
}

void TcxControl::InitScrollBars() {
  if (FHScrollBar) FHScrollBar->SetParent(this);
  if (FVScrollBar) FVScrollBar->SetParent(this);
  if (FSizeGrip) FSizeGrip->SetParent(this);
}

bool TcxControl::IsInternalControl(TControl* AControl) {
  return AControl && (AControl == FHScrollBar || AControl == FVScrollBar || AControl == FSizeGrip);
}

void TcxControl::ScrollBarScrolled(TObject* Sender, TScrollCode AScrollCode, Integer& AScrollPos) {
  auto* bar = static_cast<TcxScrollBar*>(Sender);
  // The position is handed on by reference, so what the control's Scroll writes into it returns to
  // TcxScrollBar::DoScroll, which clamps and applies it.
  Scroll(bar->Kind(), AScrollCode, AScrollPos);
}

void TcxControl::CalculateScrollBarsParams() {
  // InitScrollBarsParameters may lead back here through a layout; the running calculation then
  // simply goes on.
  if (FCalculatingScrollBarsParams) return;
  FCalculatingScrollBarsParams = true;
  ScopeExit endCalculating([this] { FCalculatingScrollBarsParams = false; });
  TcxScrollBarData& h = FHScrollBar->PendingData();
  TcxScrollBarData& v = FVScrollBar->PendingData();
  // Both bars start hidden, so the first round measures the largest client area and a bar shows
  // only if the contents call for it.
  h.Visible = false;
  v.Visible = false;
  // Showing one bar narrows the client area, which may call for the other: ask again
  // until neither visibility changes. Two bars settle in a few rounds; the cap keeps a
  // descendant whose answers never settle from hanging the program.
  for (int round = 0; round < 16; ++round) {
    bool hVisible = h.Visible, vVisible = v.Visible;
    InitScrollBarsParameters();
    if (hVisible == h.Visible && vVisible == v.Visible) break;
  }
  CheckPixelScrollBars();
}

void TcxControl::CheckPixelScrollBars() {
  TcxScrollBarData& h = FHScrollBar->PendingData();
  TcxScrollBarData& v = FVScrollBar->PendingData();
  if (!(h.Visible && h.Enabled && h.HideAllowed && v.Visible && v.Enabled && v.HideAllowed)) return;
  Integer vWidth = FVScrollBar->Width(), hHeight = FHScrollBar->Height();
  // Two bars can be there only because of each other. With both ranges 200 long, pages of 183 and
  // bars 17 thick, each page would grow to 200 without the other bar and cover its range.
  bool hFits = IsPixelScrollBar(sbHorizontal) && int64_t(h.PageSize) + vWidth >= int64_t(h.Max) - h.Min + 1;
  bool vFits = IsPixelScrollBar(sbVertical) && int64_t(v.PageSize) + hHeight >= int64_t(v.Max) - v.Min + 1;
  if (!hFits || !vFits) return;
  // Without both bars each page grows by the other bar's thickness and covers its range.
  TcxScrollBarData hData = h, vData = v;
  // The enlarged page no longer is smaller than the range, so SetScrollBarInfo takes its hiding
  // branch. Both bars must fit, since removing one alone would not give room in both directions.
  SetScrollBarInfo(sbHorizontal, hData.Min, hData.Max, hData.SmallChange, hData.PageSize + vWidth, hData.Position,
                   hData.ShowAllowed, hData.HideAllowed);
  SetScrollBarInfo(sbVertical, vData.Min, vData.Max, vData.SmallChange, vData.PageSize + hHeight, vData.Position,
                   vData.ShowAllowed, vData.HideAllowed);
}

void TcxControl::ShowDisabledScrollBar(TcxControlScrollBar* AScrollBar) {
  // Pending data and bar are set alike, so a question asked during a calculation and one asked of
  // the bar agree.
  AScrollBar->PendingData().Enabled = false;
  AScrollBar->PendingData().Visible = true;
  AScrollBar->SetEnabled(false);
  AScrollBar->SetVisible(true);
}

// Works in rounds: the data is calculated and applied, and if that shows or hides a bar,
// BoundsChanged lays the control out again, which returns here as a nested call. The round that
// changes no visibility places the bars and ends the chain.
void TcxControl::UpdateScrollBars() {
  if (!HasScrollBars() || !FHScrollBar || !FVScrollBar || IsDestroying()) return;
  bool nested = FUpdatingScrollBars;
  if (!nested) {
    FHScrollBarVisible = FHScrollBar->Visible();
    FVScrollBarVisible = FVScrollBar->Visible();
  }
  FUpdatingScrollBars = true;
  ScopeExit endUpdating([this, nested] {
    // Only the outermost call clears the settled mark. Until it ends, nested calls skip the
    // calculation, which would otherwise start the cycle again.
    if (!nested) FScrollBarsSettled = false;
    FUpdatingScrollBars = nested;
  });
  // The visibility at the start of this round, in contrast to the two fields above, which keep the
  // state at the start of the outermost call.
  bool hWasVisible = FHScrollBar->Visible(), vWasVisible = FVScrollBar->Visible();
  if (!FScrollBarsSettled) {
    CalculateScrollBarsParams();
    // A nested call that comes back to where the outermost call began is a show/hide
    // cycle: it ends with the bars on screen, the ones that would go disabled.
    FScrollBarsSettled = nested && FHScrollBar->PendingData().Visible == FHScrollBarVisible &&
                         FVScrollBar->PendingData().Visible == FVScrollBarVisible;
    // Suppose the horizontal bar was hidden when the outermost call began, the first round showed
    // it and the nested round wants it hidden again. The pending state equals the beginning, so
    // the bar stays visible but disabled, and as its visibility no longer changes, the rounds end.
    if (FScrollBarsSettled) {
      if (FHScrollBar->Visible() != FHScrollBarVisible) ShowDisabledScrollBar(FHScrollBar);
      if (FVScrollBar->Visible() != FVScrollBarVisible) ShowDisabledScrollBar(FVScrollBar);
    } else {
      FHScrollBar->ApplyData();
      FVScrollBar->ApplyData();
    }
  }
  if (FHScrollBar->Visible() != hWasVisible || FVScrollBar->Visible() != vWasVisible) {
    // The client area changed: lay out again (this comes back here, nested).
    BoundsChanged();
  } else {
    FSizeGrip->SetVisible(FHScrollBar->Visible() && FVScrollBar->Visible());
    SetScrollBarsBounds();
    if (!scrollBarsOnTop()) {
      // The order counts: it leaves horizontal bar, vertical bar and grip as the last three
      // children, exactly what scrollBarsOnTop looks for next time.
      FHScrollBar->BringToFront();
      FVScrollBar->BringToFront();
      FSizeGrip->BringToFront();
    }
  }
}

bool TcxControl::scrollBarsOnTop() const {
  // The windowed children come last in the child list, bottom first, in the order of their
  // windows: the bars and the grip already lie over every other child when they end it.
  Integer n = ControlCount();
  return n >= 3 && Controls(n - 3) == FHScrollBar && Controls(n - 2) == FVScrollBar && Controls(n - 1) == FSizeGrip;
}

void TcxControl::SetScrollBarsBounds() {
  if (!FHScrollBar || !FVScrollBar || !FSizeGrip) return;
  if (FHScrollBar->Visible()) FHScrollBar->SetBoundsRect(GetHScrollBarBounds());
  if (FVScrollBar->Visible()) FVScrollBar->SetBoundsRect(GetVScrollBarBounds());
  if (FSizeGrip->Visible()) FSizeGrip->SetBoundsRect(GetSizeGripBounds());
}

void TcxControl::ScrollInDirection(TcxDirection ADirection) {
  if (ADirection == dirNone || !FHScrollBar || !FVScrollBar) return;
  TScrollBarKind kind = (ADirection == dirLeft || ADirection == dirRight) ? sbHorizontal : sbVertical;
  TScrollCode code = (ADirection == dirLeft || ADirection == dirUp) ? scLineUp : scLineDown;
  // Scroll receives the current position with a line code and does the moving itself. What it
  // writes into this local is not applied to the bar.
  Integer position = (kind == sbHorizontal ? FHScrollBar : FVScrollBar)->Position();
  Scroll(kind, code, position);
}

void TcxControl::HandleScrollBarMetrics() {
  if (!HasScrollBars() || !FHScrollBar || !FVScrollBar) return;
  TSize size = cxGetScrollBarSize();
  // This test ends the chain. WMNCCalcSize posts a metrics message each time the frame is
  // calculated, and without it each of them would cause another layout.
  if (FHScrollBar->Height() == size.cy && FVScrollBar->Width() == size.cx) return;
  FHScrollBar->SetHeight(size.cy);
  FVScrollBar->SetWidth(size.cx);
  BoundsChanged();
}

TcxMouseWheelScrollingKind TcxControl::GetMouseWheelScrollingKind() {
  return IsVScrollBarVisible() ? mwskVertical : mwskNone;
}

// ---------------------------------------------------------------------------------------
// Focus, mouse, popup menu, listeners, guards.

bool TcxControl::CanFocusOnClick() { return !IsDesigning() && AcceptsFocus() && CanFocus(); }

bool TcxControl::CanFocusWithParentForm() {
  if (!CanFocus()) return false;
  // A control may be able to take the focus while its form is hidden or disabled; focusing it then
  // would fail. Without a parent form its own state decides.
  TCustomForm* form = GetParentForm(this);
  return !form || (form->CanFocus() && form->Enabled() && form->Visible());
}

void TcxControl::SetMouseCaptureObject(TObject* Value) {
  if (FMouseCaptureObject == Value) return;
  TObject* old = FMouseCaptureObject;
  // The field already holds the new object when the old one hears of its loss, so a call back into
  // this method with the same value returns at once.
  FMouseCaptureObject = Value;
  if (auto* capture = Supports<IcxMouseCaptureObject>(old)) capture->CaptureLost();
  if (!HandleAllocated()) return;
  if (Value)
    SetCapture(Handle());
  else if (GetCapture() == WindowHandle())
    ReleaseCapture();
}

bool TcxControl::IsWithinDragThreshold(Integer X, Integer Y) { return cxIsPointInDragThreshold(FMouseDownPos, X, Y); }

bool TcxControl::IsMouseInPressedArea(Integer X, Integer Y) {
  // With automatic dragging a move past the threshold belongs to the standard drag, so the press
  // counts only near its starting point. With manual dragging it counts anywhere.
  return DragMode() == dmManual || IsWithinDragThreshold(X, Y);
}

void TcxControl::PostMouseMove() { cxPostMouseMove(this); }
void TcxControl::PostMouseMove(const TPoint& P) { cxPostMouseMove(this, P); }

void TcxControl::SetPopupMenu(TComponent* Value) {
  // A component that cannot be shown as a menu is treated as no menu. The free notification below
  // lets Notification clear the pointer when the menu is freed first.
  if (Value && !dynamic_cast<TPopupMenu*>(Value) && !Supports<IcxPopupMenu>(Value)) Value = nullptr;
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TcxControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TcxControl::AddFontListener(IcxFontListener* AListener) {
  // A null or already listed listener is ignored, so each one is told once and a single
  // RemoveFontListener is enough.
  if (AListener && std::find(FFontListeners.begin(), FFontListeners.end(), AListener) == FFontListeners.end())
    FFontListeners.push_back(AListener);
}

void TcxControl::RemoveFontListener(IcxFontListener* AListener) {
  FFontListeners.erase(std::remove(FFontListeners.begin(), FFontListeners.end(), AListener), FFontListeners.end());
}

// The pointer refers to a local variable of the caller. It has to be removed before that variable
// goes out of scope, except when the control died meanwhile and has set it to null.
void TcxControl::AddDestroyGuard(TcxControl** AGuard) { FDestroyGuards.push_back(AGuard); }

void TcxControl::RemoveDestroyGuard(TcxControl** AGuard) {
  // Guards nest like the calls that add them, so the search starts at the newest. Stepping the
  // reverse iterator on by one before base() gives the forward iterator of the very element found.
  auto it = std::find(FDestroyGuards.rbegin(), FDestroyGuards.rend(), AGuard);
  if (it != FDestroyGuards.rend()) FDestroyGuards.erase(std::next(it).base());
}

void TcxControl::InvalidateArea(const TRect& R, bool AEraseBackground) {
  if (!HandleAllocated()) return;
  if (!AEraseBackground) {
    // A focus change and the making visible of the focused record ask for the same rows
    // in one step: each request would cost a trip to the window system.
    auto same = [&R](const TRect& A) {
      return A.left == R.left && A.top == R.top && A.right == R.right && A.bottom == R.bottom;
    };
    // The list holds areas asked for since the last paint, and WndProc empties it when a paint
    // message arrives. Skipping the cleanup there would make later requests for the same area
    // vanish.
    if (std::any_of(FInvalidatedAreas.begin(), FInvalidatedAreas.end(), same)) return;
    // After eight areas further ones are still invalidated, just not remembered. Requests that
    // erase the background bypass the list entirely.
    if (FInvalidatedAreas.size() < 8) FInvalidatedAreas.push_back(R);
  }
  InvalidateRect(Handle(), &R, AEraseBackground);
}

bool TcxControl::ShowPopupMenu(TComponent* AMenu, Integer X, Integer Y) { return cxShowPopupMenu(this, AMenu, X, Y); }

bool TcxControl::IsCopyDragDrop() { return cxIsCtrlPressed(); }

void TcxControl::FocusChanged() {
  if (FOnFocusChanged) FOnFocusChanged(this);
}

void TcxControl::FontChanged() {
  // A copy, because a listener may add or remove listeners while it is being told, which would
  // invalidate the loop over the member.
  std::vector<IcxFontListener*> listeners = FFontListeners;
  for (IcxFontListener* listener : listeners) listener->FontChanged(this, Font());
  Invalidate();
}

void TcxControl::MouseEnter(TControl* AControl) {
  if (FOnMouseEnter) FOnMouseEnter(this, AControl);
}

void TcxControl::MouseLeave(TControl* AControl) {
  if (FOnMouseLeave) FOnMouseLeave(this, AControl);
}

void TcxControl::AddChildComponent(TComponent* AComponent) {
  if (auto* child = dynamic_cast<TcxControlChildComponent*>(AComponent)) child->SetControl(this);
}

void TcxControl::RemoveChildComponent(TComponent* AComponent) {
  if (auto* child = dynamic_cast<TcxControlChildComponent*>(AComponent)) child->SetControl(nullptr);
}

// ---------------------------------------------------------------------------------------
// In-control drag and drop.

TcxDragAndDropObjectClass TcxControl::GetDragAndDropObjectClass() {
  return FDragAndDropObjectClass ? FDragAndDropObjectClass : TcxDragAndDropObject::StaticClass();
}

TcxDragAndDropObject* TcxControl::DragAndDropObject() {
  if (!FDragAndDropObject) {
    TClass cls = GetDragAndDropObjectClass();
    std::unique_ptr<TObject> object(cls->CreateInstance(this));
    // The class comes from a descendant or a property, so its product is checked. An object of
    // another type is freed by the unique_ptr and the basic drag object takes its place.
    if (dynamic_cast<TcxDragAndDropObject*>(object.get()))
      FDragAndDropObject.reset(static_cast<TcxDragAndDropObject*>(object.release()));
    else
      FDragAndDropObject = std::make_unique<TcxDragAndDropObject>(this);
  }
  return FDragAndDropObject.get();
}

void TcxControl::SetDragAndDropState(TcxDragAndDropState Value) {
  if (FDragAndDropState == Value) return;
  FDragAndDropState = Value;
  // Leaving a drag by a plain state change cancels the mouse operations. FinishDragAndDrop sets
  // its flag first, because it ends the drag in an orderly way itself.
  if (Value == ddsNone && !FFinishingDragAndDrop) CancelMouseOperations();
}

void TcxControl::BeginDragAndDrop() {
  TPoint p = HandleAllocated() ? ScreenToClient(cxGetCursorPos()) : TPoint{0, 0};
  DragAndDropObject()->Init(p);
  if (HandleAllocated()) SetCapture(Handle());
  // Saved for EndDragAndDrop, since the drag object changes the screen cursor with each move.
  FDragAndDropPrevCursor = Screen->Cursor();
  FDragAndDropState = ddsInProcess;
}

void TcxControl::DragAndDrop(const TPoint& P, bool& Accepted) { DragAndDropObject()->DoDragAndDrop(P, Accepted); }

void TcxControl::EndDragAndDrop(bool Accepted) {
  // The state, the cursor and the capture are back to normal before the drag object hears of the
  // end, so whatever it does then finds a control that is no longer dragging.
  SetDragAndDropState(ddsNone);
  Screen->SetCursor(FDragAndDropPrevCursor);
  if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
  SetMouseCaptureObject(nullptr);
  DragAndDropObject()->DoEndDragAndDrop(Accepted);
}

void TcxControl::FinishDragAndDrop(bool Accepted) {
  // Ending a drag releases the capture and runs handlers, which may ask for the end again; the
  // second request is dropped.
  if (FFinishingDragAndDrop) return;
  FFinishingDragAndDrop = true;
  ScopeExit endFinishing([this] { FFinishingDragAndDrop = false; });
  if (FDragAndDropState == ddsInProcess)
    EndDragAndDrop(Accepted);
  else
    SetDragAndDropState(ddsNone);
  // The object serves one drag. The next press creates a fresh one, possibly of another class.
  FDragAndDropObject.reset();
}

void TcxControl::prepareDragAndDrop(TMouseButton AButton, TShiftState AShift, Integer X, Integer Y) {
  // A double click does not start a drag. When StartDragAndDrop agrees, the drag either begins at
  // once or waits in ddsStarting until MouseMove sees the threshold crossed. A press that starts
  // none ends a leftover drag as not accepted.
  if (AButton == mbLeft && !AShift.Contains(ssDouble) && StartDragAndDrop(TPoint{X, Y})) {
    if (DragAndDropObject()->GetImmediateStart())
      BeginDragAndDrop();
    else
      SetDragAndDropState(ddsStarting);
  } else {
    FinishDragAndDrop(false);
  }
}

// ---------------------------------------------------------------------------------------
// Standard drag.

TClass TcxControl::GetDragObjectClass() { return TcxDragControlObject::StaticClass(); }

TClass TcxControl::GetDragImagesClass() { return TcxDragImageList::StaticClass(); }

TDragImageList* TcxControl::GetDragImages() {
  if (!HasDragImages()) return nullptr;
  if (!FDragImages) {
    // Made on the first request and dropped in DoEndDrag, so each drag gets a picture of the
    // current state.
    FDragImages = std::make_unique<TcxDragImageList>(static_cast<TComponent*>(nullptr));
    InitDragImages(FDragImages.get());
  }
  return FDragImages.get();
}

void TcxControl::InitDragImages(TcxDragImageList* ADragImages) {
  TSize size = GetDragImagesSize();
  // With an empty size the list stays without a picture, and DrawDragImage is not called.
  if (size.cx <= 0 || size.cy <= 0) return;
  ADragImages->SetWidth(size.cx);
  ADragImages->SetHeight(size.cy);
  TBitmap bitmap;
  bitmap.SetSize(size.cx, size.cy);
  TcxCanvas canvas(bitmap.Canvas());
  DrawDragImage(&canvas, TRect{0, 0, size.cx, size.cy});
  ADragImages->AddMasked(&bitmap, bitmap.TransparentColor());
}

void TcxControl::DoStartDrag(TDragObject*& DragObject) {
  TCustomControl::DoStartDrag(DragObject);
  // The default object frees itself in Finished, so nobody else has to delete it after a completed
  // drag.
  if (!DragObject) DragObject = new TcxDragControlObject(this);
  if (!StartDrag(DragObject)) {
    // A refused drag does not get as far as Finished, so the object is freed here, and the
    // caller's pointer is cleared through the reference.
    delete DragObject;
    DragObject = nullptr;
    CancelDrag();
  }
}

void TcxControl::DoEndDrag(TObject* Target, Integer X, Integer Y) {
  TCustomControl::DoEndDrag(Target, X, Y);
  FDragImages.reset();
}

// ---------------------------------------------------------------------------------------
// Window procedure and mouse handling.

TPoint TcxControl::messagePoint(const TMessage& Message) {
  // The packed coordinates are 16 bits: a control wider or taller than that reads the
  // cursor position instead.
  if (Width() > 32768 || Height() > 32768) {
    if (HandleAllocated()) return ScreenToClient(cxGetCursorPos());
  }
  return packedPoint(Message.LParam);
}

void TcxControl::WndProc(TMessage& Message) {
  // Becomes null if the control is freed while the message is handled. From the dispatch on,
  // members are used only after a look at it.
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  UINT msg = Message.Msg;
  // The paint validates the whole update region.
  if (msg == WM_PAINT) FInvalidatedAreas.clear();
  TPoint point{0, 0};
  bool mouse = isMouseMessage(msg);
  if (mouse) {
    point = messagePoint(Message);
    // The class library unpacks mouse points from 16 bits, so a click at y = 40000 would reach
    // MouseDown as 40000 - 65536 = -25536. For such large controls the mouse methods take this
    // stored point instead.
    FLastMessagePoint = point;
    FLargeClientCoordinates = Width() > 32768 || Height() > 32768;
  }
  {
    ScopeExit dropGuard([this, &guard] {
      if (guard) RemoveDestroyGuard(&guard);
    });
    bool direct = false;
    if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && DragControlOf() == nullptr) {
      bool designing = IsDesigning();
      bool allow = designing ? AllowDesignHitTest(point, TShiftState{ssLeft}) : DragMode() == dmAutomatic;
      // If a child without a window lies at the point, the message has to take the normal way so
      // that the child gets it.
      if (allow && !ControlAtPos(point, false)) direct = true;
    }
    if (direct) {
      // The class library would start its automatic drag here; this control decides
      // after the press (AfterMouseDown) instead.
      controlState_.Include(csLButtonDown);
      Dispatch(Message);
      if (guard) controlState_.Exclude(csLButtonDown);
    } else {
      TCustomControl::WndProc(Message);
    }
  }
  if (!guard) return;
  switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FocusChanged();
      break;
    case WM_PAINT:
      // The base class does not announce this change, so it is noticed by comparison at each
      // paint.
      if (ParentBackground() != FParentBackground) {
        FParentBackground = ParentBackground();
        ParentBackgroundChanged();
      }
      break;
    case WM_LBUTTONDOWN:
      AfterMouseDown(mbLeft, point.x, point.y);
      break;
    case WM_RBUTTONDOWN:
      AfterMouseDown(mbRight, point.x, point.y);
      break;
    case WM_MBUTTONDOWN:
      AfterMouseDown(mbMiddle, point.x, point.y);
      break;
  }
}

void TcxControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FLargeClientCoordinates) {
    X = FLastMessagePoint.x;
    Y = FLastMessagePoint.y;
  }
  // The origin for IsWithinDragThreshold, so it is set before anything that may prepare a drag.
  FMouseDownPos = TPoint{X, Y};
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  if (CanFocusOnClick() && !Shift.Contains(ssDouble)) {
    SetFocus();
    // Taking the focus runs the exit handlers of the control that had it, and these may free this
    // one.
    if (!guard) return;
    if (!IsFocused() && !AllowUnfocusedMouseDown()) {
      // The focus was refused, for example because the other control would not let go. The press
      // is dropped altogether, including the capture, so that no drag or selection starts in an
      // unfocused control.
      SetMouseCapture(false);
      if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
      RemoveDestroyGuard(&guard);
      return;
    }
  }
  // The drag is prepared before the descendant and OnMouseDown hear of the press. Each of the
  // three steps can free the control, hence the test of the guard before the next.
  prepareDragAndDrop(Button, Shift, X, Y);
  if (guard) ProcessMouseDown(Button, Shift, X, Y);
  if (guard) TCustomControl::MouseDown(Button, Shift, X, Y);
  if (guard) RemoveDestroyGuard(&guard);
}

void TcxControl::UpdateCursor(Integer X, Integer Y) {
  TCursor own = FOwnCursor;
  // The cursor depends on the place under the mouse and is only a temporary one. Setting it counts
  // as a change of the cursor, so the control's own cursor is saved and put back around it.
  SetCursor(GetCurrentCursor(X, Y));
  FOwnCursor = own;
}

void TcxControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FLargeClientCoordinates) {
    X = FLastMessagePoint.x;
    Y = FLastMessagePoint.y;
  }
  UpdateCursor(X, Y);
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  TCustomControl::MouseMove(Shift, X, Y);
  if (!guard) return;
  RemoveDestroyGuard(&guard);
  // The move that crosses the threshold both begins the drag and, by the next test, is its first
  // step. The checks come after the inherited call, whose handler may have ended the drag.
  if (FDragAndDropState == ddsStarting && !IsWithinDragThreshold(X, Y)) BeginDragAndDrop();
  if (FDragAndDropState == ddsInProcess) {
    bool accepted = false;
    DragAndDrop(TPoint{X, Y}, accepted);
  }
}

void TcxControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FLargeClientCoordinates) {
    X = FLastMessagePoint.x;
    Y = FLastMessagePoint.y;
  }
  TcxControl* guard = this;
  AddDestroyGuard(&guard);
  // The drag is finished before OnMouseUp runs, so its handler sees the result.
  ProcessMouseUp(Button, Shift, X, Y);
  if (guard) TCustomControl::MouseUp(Button, Shift, X, Y);
  if (guard) RemoveDestroyGuard(&guard);
}

void TcxControl::ProcessMouseUp(TMouseButton, TShiftState, Integer, Integer) {
  // A release accepts the drag as far as the control is concerned. If the mouse never crossed the
  // threshold, the state is still ddsStarting and FinishDragAndDrop only resets it.
  FinishDragAndDrop(true);
  SetMouseCaptureObject(nullptr);
}

void TcxControl::AfterMouseDown(TMouseButton AButton, Integer X, Integer Y) {
  if (DragMode() == dmAutomatic && (!IsDesigning() || AllowAutoDragAndDropAtDesignTime(X, Y, TShiftState{})) &&
      CanBeginStandardDrag(X, Y) && HandleAllocated()) {
    TcxControl* guard = this;
    AddDestroyGuard(&guard);
    // Blocks until the mouse moves far enough, is released or the wait is broken off. Only a
    // result of 1 starts the standard drag, so a plain click remains a click.
    Integer detected = cxDragDetect(Handle());
    if (!guard) return;
    RemoveDestroyGuard(&guard);
    if (detected == 1) BeginDrag(true, -1);
  }
  if (AButton == mbMiddle) ScrollByMiddleButton();
}

void TcxControl::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE && FDragAndDropState != ddsNone) FinishDragAndDrop(false);
  TCustomControl::KeyDown(Key, Shift);
}

bool TcxControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  TcxMouseWheelScrollingKind kind = GetMouseWheelScrollingKind();
  if (kind == mwskNone) return false;
  // A wheel message causes as many single line steps as the mouse settings name, 3 for instance,
  // and the sign of the delta gives the direction. The size of the delta is not used.
  bool forward = WheelDelta >= 0;
  TcxDirection direction = kind == mwskHorizontal ? (forward ? dirLeft : dirRight) : (forward ? dirUp : dirDown);
  Integer lines = Mouse ? Mouse->WheelScrollLines() : 3;
  for (Integer i = 0; i < lines; ++i) ScrollInDirection(direction);
  return true;
}

// ---------------------------------------------------------------------------------------
// Messages.

void TcxControl::WMGetDlgCode(TMessage& Message) {
  LRESULT code = 0;
  // The answer decides which keys the dialog handling leaves to this control. Without the arrow
  // and tab flags these keys move the focus instead.
  if (FWantedKeys.Contains(kAll)) code |= DLGC_WANTALLKEYS;
  if (FWantedKeys.Contains(kArrows)) code |= DLGC_WANTARROWS;
  if (FWantedKeys.Contains(kChars)) code |= DLGC_WANTCHARS;
  if (FWantedKeys.Contains(kTab)) code |= DLGC_WANTTAB;
  Message.Result = code;
}

void TcxControl::WMContextMenu(TWMContextMenu& Message) {
  if (Message.Result != 0) return;
  TPoint p = SmallPointToPoint(Message.Pos);
  // A menu asked for by the keyboard comes with -1, -1 in place of a position. DoContextPopup gets
  // this value unchanged, and the menu then opens at the control's upper left corner.
  bool fromKeyboard = p.x == -1 && p.y == -1;
  if (!IsDesigning()) {
    if (!fromKeyboard) {
      p = ScreenToClient(p);
      TRect client = ClientRect();
      // A click outside the client area, such as on the frame, is not meant for the control's own
      // menu and goes to the base class.
      if (!PtInRect(&client, p)) {
        INHERITED_MESSAGE(Message);
        return;
      }
    }
    bool handled = false;
    DoContextPopup(p, handled);
    if (!handled) {
      TPoint screen = ClientToScreen(fromKeyboard ? TPoint{0, 0} : p);
      handled = ShowPopupMenu(FPopupMenu, screen.x, screen.y);
    }
    Message.Result = handled ? 1 : 0;
    if (handled) return;
  }
  INHERITED_MESSAGE(Message);
}

void TcxControl::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  if (NeedsEraseBackground())
    INHERITED_MESSAGE(Message);
  else
    Message.Result = 1;
}

void TcxControl::WMSetCursor(TWMSetCursor& Message) {
  if (IsDesigning() && FDragAndDropState == ddsNone) {
    TPoint p = ScreenToClient(cxGetCursorPos());
    // Where the control accepts design-time clicks it shows its own cursor; elsewhere the
    // designer's cursor stays.
    if (AllowDesignHitTest(p, TShiftState{ssLeft})) {
      ::SetCursor(Screen->Cursors(GetCurrentCursor(p.x, p.y)));
      Message.Result = 1;
      return;
    }
  }
  INHERITED_MESSAGE(Message);
}

void TcxControl::WMCancelMode(TWMCancelMode& Message) {
  INHERITED_MESSAGE(Message);
  FinishDragAndDrop(false);
  CancelMouseOperations();
}

void TcxControl::WMSize(TWMSize& Message) {
  INHERITED_MESSAGE(Message);
  BoundsChanged();
}

void TcxControl::WMPaint(TWMPaint& Message) {
  // The standard drag image would be painted over: hide it around the paint.
  TDragObject* dragObject = currentDragObject;
  if (dragObject) dragObject->HideDragImage();
  INHERITED_MESSAGE(Message);
  // The paint may run code that ends the drag, and the drag object then deletes itself. Only if it
  // is still the current one may it be touched.
  if (dragObject && currentDragObject == dragObject) dragObject->ShowDragImage();
}

void TcxControl::CMDesignHitTest(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (Message.Result == 0) {
    // The two message types are views of the same record, so the hit-test message can be read as a
    // mouse message with its keys and point.
    TWMMouse& mouse = reinterpret_cast<TWMMouse&>(Message);
    Message.Result = AllowDesignHitTest(TPoint{mouse.XPos, mouse.YPos}, KeysToShiftState(static_cast<Word>(mouse.Keys)))
                         ? 1
                         : 0;
  }
}

void TcxControl::CMColorChanged(TMessage& Message) {
  AfterColorChange();
  INHERITED_MESSAGE(Message);
}

void TcxControl::CMCursorChanged(TMessage& Message) {
  AfterCursorChange();
  INHERITED_MESSAGE(Message);
}

void TcxControl::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  FontChanged();
}

void TcxControl::CMTextChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  AfterTextChange();
}

void TcxControl::CMVisibleChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  AfterVisibleChange();
}

void TcxControl::CMMouseEnter(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  MouseEnter(messageControl(Message, this));
}

void TcxControl::CMMouseLeave(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  MouseLeave(messageControl(Message, this));
}

void TcxControl::CMDrag(TCMDrag& Message) {
  INHERITED_MESSAGE(Message);
  switch (Message.DragMessage) {
    case dmDragEnter:
    case dmDragMove:
      // Refreshed on each move, so the pointer follows the drag even if the enter message was
      // missed.
      if (Message.DragRec) currentDragObject = Message.DragRec->Source;
      break;
    case dmDragLeave:
    case dmDragDrop:
    case dmDragCancel:
      currentDragObject = nullptr;
      break;
    default:
      break;
  }
}

void TcxControl::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Keeps the control's painting off its child windows; otherwise each paint would draw over the
  // scroll bars and make them flicker.
  Params.Style |= WS_CLIPCHILDREN;
}

void TcxControl::CreateWnd() {
  TCustomControl::CreateWnd();
  // The bars need the new window as their parent, so they are attached only after it exists.
  InitScrollBars();
}

void TcxControl::PaintWindow(HDC DC) {
  if (FBorderStyle == cxcbsDefault) {
    // The border is drawn first; the descendants' painting is clipped to the client
    // bounds (the clip stays on the device context for the rest of this paint).
    TCanvas* canvas = Canvas();
    // The canvas is tied to the device context of this paint and released again by the scope exit,
    // even if the painter throws. The border has to be drawn before the clip, which cuts it off.
    canvas->Lock();
    canvas->SetHandle(DC);
    {
      ScopeExit atEnd([&] { canvas->SetHandle(nullptr); canvas->Unlock(); });
      GetPainter()->DrawControlBorder(FCanvas.get(), GetBounds());
      FCanvas->IntersectClip(GetClientBounds());
    }
  }
  TCustomControl::PaintWindow(DC);
}

// ---------------------------------------------------------------------------------------
// System setting changes.

TcxSettingsController* cxGetSettingsController() {
  if (!settingsController) settingsController = std::make_unique<TcxSettingsController>();
  return settingsController.get();
}

TcxSettingsController::~TcxSettingsController() {
  if (FWindow) DeallocateHWnd(FWindow);
  FWindow = nullptr;
}

void TcxSettingsController::AddControl(TcxControl* AControl) {
  if (!AControl || std::find(FControls.begin(), FControls.end(), AControl) != FControls.end()) return;
  FControls.push_back(AControl);
  // The hidden window exists only to receive the system's setting messages. It comes with the
  // first control and goes with the last one in RemoveControl.
  if (!FWindow) FWindow = AllocateHWnd(TWndMethod(this, &TcxSettingsController::wndProc));
}

void TcxSettingsController::RemoveControl(TcxControl* AControl) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  if (FControls.empty() && FWindow) {
    DeallocateHWnd(FWindow);
    FWindow = nullptr;
  }
}

void TcxSettingsController::wndProc(TMessage& Message) {
  try {
    // Only a change of the non-client metrics can alter the size of the bars; other settings go to
    // the default handling.
    if (Message.Msg == WM_SETTINGCHANGE && Message.WParam == SPI_SETNONCLIENTMETRICS) {
      // Sent as notifications: each control re-places its bars in its own time.
      for (TcxControl* control : FControls)
        if (control->HandleAllocated()) SendNotifyMessageA(control->Handle(), WM_CXSCROLLBARMETRICS, 0, 0);
      Message.Result = 0;
      return;
    }
    Message.Result = DefWindowProcA(FWindow, Message.Msg, Message.WParam, Message.LParam);
  } catch (...) {
    // An exception must not travel through the window system that called this procedure, so it is
    // reported here.
    if (Application) Application->HandleException(this);
  }
}

void TcxControl::WMNCCalcSize(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // Posted, because the size is still being calculated at this point and changing the bars now
  // would disturb it. The handler returns at once if their size is still right.
  if (HandleAllocated()) PostMessageA(Handle(), WM_CXSCROLLBARMETRICS, 0, 0);
}

void TcxControl::WMScrollBarMetrics(TMessage&) { HandleScrollBarMetrics(); }

// ---------------------------------------------------------------------------------------
// Middle-button auto-scrolling.

namespace {

// The anchor of the middle-button mode now running, null otherwise. ScrollByMiddleButton clears it
// only if it still holds its own window.
HWND scrollingAnchorWindow = nullptr;
// The mode's window timer (on the control's window).
constexpr UINT_PTR middleScrollTimerId = 0x0CBD;

const char* anchorBitmapName(bool AHorz, bool AVert) {
  if (AHorz && AVert) return "CX_FULLSCROLLBITMAP";
  return AHorz ? "CX_HORSCROLLBITMAP" : "CX_VERSCROLLBITMAP";
}

// The round window that marks the anchor: the picture of the scrollable directions in an
// elliptic window outlined in the window-text colour, on top, not activated.
HWND createAnchorWindow(HWND AParent, const TPoint& AAnchor, bool AHorz, bool AVert, Integer& ASize) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  GdiBitmap bitmap(LoadBitmapA(instance, anchorBitmapName(AHorz, AVert)));
  BITMAP info{};
  if (bitmap) GetObjectA(bitmap.Handle(), sizeof(info), &info);
  // Without the picture the mark is a plain circle of 29 pixels, so a missing resource does not
  // prevent the mode.
  Integer w = bitmap ? info.bmWidth : 29, h = bitmap ? info.bmHeight : 29;
  ASize = w;
  HWND wnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, AAnchor.x - w / 2,
                             AAnchor.y - h / 2, w, h, AParent, nullptr, instance, nullptr);
  if (!wnd) return nullptr;
  // The system owns the region once it is set, so it is not deleted here.
  SetWindowRgn(wnd, CreateEllipticRgn(0, 0, w + 1, h + 1), FALSE);
  ShowWindow(wnd, SW_SHOWNOACTIVATE);
  HDC dc = GetDC(wnd);
  {
    ScopeExit release([wnd, dc] { ReleaseDC(wnd, dc); });
    if (bitmap) {
      MemoryDC source(dc);
      GdiSelection selectBitmap(source, bitmap.Handle());
      BitBlt(dc, 0, 0, w, h, source, 0, 0, SRCCOPY);
    }
    GdiPen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT)));
    GdiSelection selectPen(dc, pen.Handle());
    GdiSelection selectBrush(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, 0, 0, w, h);
  }
  // The picture is already drawn. A pending paint message would let the static control cover it
  // with its own background; the mode's loop drops later ones for the same reason.
  ValidateRect(wnd, nullptr);
  return wnd;
}

bool isMouseButtonMessage(UINT Msg) {
  // Moves and the release of the middle button are left out: they steer the mode and have cases of
  // their own in the loop.
  return Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST && Msg != WM_MOUSEMOVE && Msg != WM_MBUTTONUP;
}

}  // namespace

HWND cxScrollingAnchorWindow() { return scrollingAnchorWindow; }

TRect cxMiddleScrollNeutralZone(const MiddleButtonScrollState& AState) {
  Integer w = AState.AnchorSize;
  // An anchor at (500, 400) with size 29 gives 486 to 514 across and 386 to 414 down. Without a
  // horizontal bar the zone covers the whole screen width, so sideways moves do nothing; the same
  // holds for the vertical direction.
  TRect zone{AState.Anchor.x - w / 2, AState.Anchor.y - w / 2, AState.Anchor.x - w / 2 + w,
             AState.Anchor.y - w / 2 + w};
  if (!AState.HorzBar) {
    zone.left = 0;
    zone.right = GetSystemMetrics(SM_CXSCREEN);
  }
  if (!AState.VertBar) {
    zone.top = 0;
    zone.bottom = GetSystemMetrics(SM_CYSCREEN);
  }
  return zone;
}

void cxMiddleScrollUpdateDirection(MiddleButtonScrollState& AState, const TPoint& P) {
  TRect zone = cxMiddleScrollNeutralZone(AState);
  if (PtInRect(&zone, P)) {
    AState.Direction = dirNone;
    AState.Speed = 0;
    return;
  }
  // Set as soon as the mouse has left the zone once and not taken back. It tells the loop that the
  // middle button was held and dragged, so releasing it ends the mode.
  AState.Moved = true;
  Integer dx = P.x - AState.Anchor.x, dy = P.y - AState.Anchor.y;
  Integer distance;
  // With both bars the longer distance decides, and a tie goes to the vertical direction.
  if (!AState.HorzBar || (AState.VertBar && std::abs(dy) >= std::abs(dx))) {
    AState.Direction = dy < 0 ? dirUp : dirDown;
    distance = std::abs(dy);
  } else {
    AState.Direction = dx < 0 ? dirLeft : dirRight;
    distance = std::abs(dx);
  }
  // Starts at 1 on the edge of the zone and grows by 1 for each 5 pixels: with a mark of 29, a
  // distance of 15 gives 1 and 64 gives 11. The limit of 12 also protects the loop, which divides
  // by 13 minus this speed.
  AState.Speed = std::min<Integer>((distance - AState.AnchorSize / 2) / 5 + 1, 12);
}

TCursor cxMiddleScrollCursor(const MiddleButtonScrollState& AState) {
  switch (AState.Direction) {
    case dirLeft: return crcxLeftScroll;
    case dirRight: return crcxRightScroll;
    case dirUp: return crcxUpScroll;
    case dirDown: return crcxDownScroll;
    default: break;
  }
  if (AState.HorzBar && AState.VertBar) return crcxFullScroll;
  return AState.HorzBar ? crcxHorScroll : crcxVerScroll;
}

void cxMiddleScrollUpdateCursor(const MiddleButtonScrollState& AState) {
  ::SetCursor(Screen->Cursors(cxMiddleScrollCursor(AState)));
}

// Runs the mode in a message loop of its own and returns only when it is over: by a click, the
// wheel, Escape, a lost capture, or the release of the middle button after a move.
void TcxControl::ScrollByMiddleButton() {
  if (!HandleAllocated() || !FHScrollBar || !FVScrollBar) return;
  MiddleButtonScrollState state;
  state.HorzBar = FHScrollBar->Visible();
  state.VertBar = FVScrollBar->Visible();
  // Nothing can scroll, so the control does not take the capture and shows no mark.
  if (!state.HorzBar && !state.VertBar) return;
  HWND wnd = Handle();
  FMiddleButtonScrolling = true;
  state.Anchor = cxGetCursorPos();
  HWND anchor = createAnchorWindow(wnd, state.Anchor, state.HorzBar, state.VertBar, state.AnchorSize);
  scrollingAnchorWindow = anchor;
  state.Direction = dirNone;
  cxMiddleScrollUpdateCursor(state);
  state.Speed = 1;
  Integer ticks = 0;
  SetTimer(wnd, middleScrollTimerId, 20, nullptr);
  SetCapture(wnd);
  TPoint last = state.Anchor;

  TcxControl* guard = this;
  // The loop dispatches messages and scrolls, both of which can free this control; the guard is
  // what the loop and the cleanup go by.
  AddDestroyGuard(&guard);
  auto finish = [&]() {
    // The control may be gone (a dispatched message freed it): then its window, the
    // timer and the anchor window (owned by it) went with it.
    if (GetCapture() == wnd) ReleaseCapture();
    if (guard) {
      KillTimer(wnd, middleScrollTimerId);
      RemoveDestroyGuard(&guard);
      FMiddleButtonScrolling = false;
    }
    if (IsWindow(anchor)) DestroyWindow(anchor);
    if (scrollingAnchorWindow == anchor) scrollingAnchorWindow = nullptr;
  };
  ScopeExit finishAtEnd(finish);
  while (guard && GetCapture() == wnd) {
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // A click of any button, a double click or the wheel ends the mode and goes no further.
    if (isMouseButtonMessage(msg.message)) break;
    bool done = false;
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
        done = msg.wParam == VK_ESCAPE;
        break;
      case WM_MBUTTONUP:
        // A click without a move leaves the mode on until the next click.
        done = state.Moved;
        break;
      case WM_TIMER:
        if (msg.hwnd == wnd && msg.wParam == middleScrollTimerId) {
          ++ticks;
          // The timer ticks every 20 ms. Speed 1 scrolls on each 12th tick, about every 240 ms,
          // and speed 12 on each tick. In the neutral zone the speed is 0 and the direction
          // dirNone, for which ScrollInDirection returns at once.
          if (ticks % (13 - state.Speed) == 0) ScrollInDirection(state.Direction);
        }
        break;
      case WM_MOUSEMOVE: {
        TPoint p = packedPoint(msg.lParam);
        ::ClientToScreen(msg.hwnd, &p);
        // The system also sends move messages when the mouse stands still; comparing with the last
        // point avoids setting the cursor again for these.
        if (p.x != last.x || p.y != last.y) {
          cxMiddleScrollUpdateDirection(state, p);
          cxMiddleScrollUpdateCursor(state);
          last = p;
        }
        break;
      }
      case WM_PAINT:
        // The anchor keeps the picture drawn into it.
        if (msg.hwnd == anchor) {
          ValidateRect(anchor, nullptr);
          continue;
        }
        break;
    }
    // The scroll step above runs the control's own Scroll, which may have freed it. The message is
    // then dropped.
    if (!guard) break;
    TranslateMessage(&msg);
    DispatchQueuedMessage(msg);
    // Tested after dispatching, so the key or button message that ends the mode still reaches its
    // window.
    if (done) break;
  }
}

// ---------------------------------------------------------------------------------------
// TcxControlChildComponent.

TcxControlChildComponent* TcxControlChildComponent::CreateForControl(TcxControl* AControl, bool AAssignOwner,
                                                                     TClass AClass) {
  TComponent* owner = AAssignOwner && AControl ? AControl->Owner() : nullptr;
  TClass cls = AClass ? AClass : TcxControlChildComponent::StaticClass();
  std::unique_ptr<TObject> object(cls->CreateInstance(owner));
  // A class of the wrong kind gives null, and the unique_ptr frees the object. Ownership passes to
  // the caller or, if asked for, to the owner of the control.
  if (!dynamic_cast<TcxControlChildComponent*>(object.get())) return nullptr;
  auto* child = static_cast<TcxControlChildComponent*>(object.release());
  child->SetControl(AControl);
  return child;
}

TcxControlChildComponent::~TcxControlChildComponent() {
  // The control may keep its children in a list of its own, so it is told before the component
  // disappears.
  if (FControl) FControl->RemoveChildComponent(this);
}

void TcxControlChildComponent::SetParentComponent(TComponent* Value) {
  TcxComponent::SetParentComponent(Value);
  if (auto* control = dynamic_cast<TcxControl*>(Value)) control->AddChildComponent(this);
}

// ---------------------------------------------------------------------------------------
// Mouse-leave tracking.

namespace {
// The checks' intervals while the mouse moves and once it rests, and how many checks in a row
// that find it where it was make it resting.
constexpr Cardinal kTrackingMovingInterval = 10;
// A resting mouse is checked once a second instead of a hundred times; window messages wake the
// timer when something moves in between.
constexpr Cardinal kTrackingRestingInterval = 1000;
constexpr Integer kTrackingStillChecks = 3;
}  // namespace

TMouseTrackingTimer::TMouseTrackingTimer(IcxMouseTrackingCaller* ACaller, TWinControl* AControl,
                                         const TRect& AScreenBounds)
    : TTimer(nullptr), FCaller(ACaller), FControl(AControl), FBounds(AScreenBounds) {
  // The reference keeps the caller alive as long as it is tracked. The destructor gives it back.
  if (FCaller) FCaller->_AddRef();
  SetInterval(kTrackingMovingInterval);
  SetOnTimer(TNotifyEvent(this, &TMouseTrackingTimer::timer));
  SetEnabled(true);
}

TMouseTrackingTimer::~TMouseTrackingTimer() {
  // Must be undone here, or the next window message would be passed to a freed timer.
  if (FListening) RemoveWindowMessageObserver(this);
  SetEnabled(false);
  if (FCaller) FCaller->_Release();
}

bool TMouseTrackingTimer::IsMouseInside() {
  TPoint cursor = cxGetCursorPos();
  void* hitTest = nullptr;
  // A caller that can test a point itself is asked instead of the fixed rectangle, which suits
  // areas that move or are not rectangular. If its control has no window, the mouse counts as
  // outside and the tracking ends.
  if (FCaller && FCaller->QueryInterface(IcxMouseTrackingCallerHitTest::IID(), &hitTest) == S_OK && hitTest) {
    auto* caller = static_cast<IcxMouseTrackingCallerHitTest*>(hitTest);
    bool inside = false;
    if (FControl && FControl->HandleAllocated()) inside = caller->PtInCaller(FControl->ScreenToClient(cursor));
    // QueryInterface returned a counted reference, so it is released on this path too.
    caller->_Release();
    return inside;
  }
  return PtInRect(&FBounds, cursor) != 0;
}

void TMouseTrackingTimer::timer(TObject*) {
  if (!IsMouseInside()) return CheckMouse();  // ends the tracking and frees this timer
  const TPoint cursor = cxGetCursorPos();
  if (cursor.x == FLastCursor.x && cursor.y == FLastCursor.y) {
    // The comparison is for equality so that rest() runs once; the count goes on rising while the
    // mouse stays still, until wake() sets it back to 0.
    if (++FStillChecks == kTrackingStillChecks) rest();
    return;
  }
  FLastCursor = cursor;
  wake();
}

void TMouseTrackingTimer::rest() {
  SetInterval(kTrackingRestingInterval);
  // Listening starts only with the slow interval. While the timer is fast it sees moves by itself,
  // and observing each window message would be wasted work.
  if (!FListening) AddWindowMessageObserver(this);
  FListening = true;
}

void TMouseTrackingTimer::wake() {
  // Without the reset a single further check at the same place would not bring the timer to rest
  // again, as the count would already be past its mark.
  FStillChecks = 0;
  if (FListening) RemoveWindowMessageObserver(this);
  FListening = false;
  if (Interval() != kTrackingMovingInterval) SetInterval(kTrackingMovingInterval);
}

// The mouse leaving a window of ours is told to it (its class asked for that when the mouse
// came in); leaving for a place that is no window of ours is caught by the resting check.
void TMouseTrackingTimer::WindowMessage(HWND, const TMessage& Message, bool) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE: case WM_NCMOUSEMOVE: case WM_MOUSELEAVE: case WM_NCMOUSELEAVE:
      wake();
      break;
    default:
      break;
  }
}

void TMouseTrackingTimer::CheckMouse() {
  // Tested again because this method may also be called from outside the timer's own tick.
  if (IsMouseInside()) return;
  if (FControl && FControl->HandleAllocated()) {
    TPoint local = FControl->ScreenToClient(cxGetCursorPos());
    TRect client = FControl->ClientRect();
    // Leaving the tracked bounds is not the same as leaving the control: it is told only when the
    // mouse is outside its client area too. The cast to TControl matters, since the receiver turns
    // the raw value back into exactly that pointer type.
    if (!PtInRect(&client, local))
      PostMessageA(FControl->Handle(), CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(FControl)));
  }
  // A local copy, because this timer and its field are gone after cxEndMouseTracking. If
  // MouseLeave ends the tracking itself, the second attempt finds no timer and does nothing.
  IcxMouseTrackingCaller* caller = FCaller;
  caller->_AddRef();  // the caller stays alive while it is told and untracked
  caller->MouseLeave();
  cxEndMouseTracking(caller);  // frees this timer
  caller->_Release();
}

std::vector<TMouseTrackingTimer*>& cxGetMouseTrackingTimers() {
  if (!trackingTimers) trackingTimers = std::make_unique<std::vector<TMouseTrackingTimer*>>();
  return *trackingTimers;
}

TMouseTrackingTimer* cxFindMouseTrackingTimer(IcxMouseTrackingCaller* ACaller) {
  if (!trackingTimers) return nullptr;
  for (TMouseTrackingTimer* timer : *trackingTimers)
    if (timer->Caller() == ACaller) return timer;
  return nullptr;
}

bool cxIsMouseTracking(IcxMouseTrackingCaller* ACaller) { return cxFindMouseTrackingTimer(ACaller) != nullptr; }

void cxBeginMouseTracking(TWinControl* AControl, const TRect& ABounds, IcxMouseTrackingCaller* ACaller) {
  // One timer for each caller: a second start while tracking is ignored and does not replace the
  // bounds.
  if (!ACaller || cxIsMouseTracking(ACaller)) return;
  TRect bounds = ABounds;
  // The timer compares with the cursor in screen coordinates, so client bounds are converted once
  // here. Without a window they are taken as screen bounds already.
  if (AControl && AControl->HandleAllocated()) bounds = cxMapWindowRect(AControl->Handle(), nullptr, ABounds);
  cxGetMouseTrackingTimers().push_back(new TMouseTrackingTimer(ACaller, AControl, bounds));
}

void cxEndMouseTracking(IcxMouseTrackingCaller* ACaller) {
  TMouseTrackingTimer* timer = cxFindMouseTrackingTimer(ACaller);
  if (!timer) return;
  auto& timers = cxGetMouseTrackingTimers();
  // Taken from the list before it is deleted. The destructor releases the caller, and code run by
  // that must not find a timer half freed.
  timers.erase(std::find(timers.begin(), timers.end(), timer));
  delete timer;
}

// ---------------------------------------------------------------------------------------
// TcxPopupWindow.

RTL_BEGIN_CLASS(TcxPopupWindow)
  b.Message(WM_ACTIVATE, &TcxPopupWindow::WMActivate);
  b.Message(WM_ACTIVATEAPP, &TcxPopupWindow::WMActivateApp);
  b.Message(CM_VISIBLECHANGED, &TcxPopupWindow::CMVisibleChanged);
RTL_END_CLASS

TcxPopupWindow::TcxPopupWindow(TComponent* AOwner) : TForm(AOwner, 0) {
  SetBorderStyle(bsNone);
  SetFormStyle(fsStayOnTop);
  FcxCanvas = std::make_unique<TcxCanvas>(Canvas());
}

TcxPopupWindow::~TcxPopupWindow() = default;

void TcxPopupWindow::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // The style is replaced and not extended, which drops the caption and border the form would
  // bring; the frame is drawn by DrawFrame inside the client area.
  Params.Style = WS_POPUP | WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
}

Integer TcxPopupWindow::GetFrameWidth(Integer) {
  switch (FFrameStyle) {
    case pfsSingle:
    case pfsRaised: return 1;
    case pfsDoubleRaised: return 2;
    default: return 0;
  }
}

// The distance of the contents from the window's edge. CalculateSize adds it to the children and
// RestoreControlsBounds subtracts it, so frame style and spacing must not change between the two.
Integer TcxPopupWindow::GetClientOffset(Integer ASide) { return GetFrameWidth(ASide) + FFrameSpacing; }

void TcxPopupWindow::RestoreControlsBounds() {
  Integer dx = GetClientOffset(0), dy = GetClientOffset(1);
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    control->SetBounds(control->Left() - dx, control->Top() - dy, control->Width(), control->Height());
  }
}

void TcxPopupWindow::SetFrameStyle(TcxPopupFrameStyle Value) {
  // Has to come before the new style is stored, because the offset to take back follows from the
  // old frame width.
  RestoreControlsBounds();
  FFrameStyle = Value;
}

void TcxPopupWindow::InitPopup() {
  if (FAnchorParent && FAnchorParent->Parent()) Font()->Assign(FAnchorParent->Font());
}

void TcxPopupWindow::CalculateSize() {
  if (!FAutoSizeToContent) return;
  Integer maxRight = 0, maxBottom = 0;
  Integer left = GetClientOffset(0), top = GetClientOffset(1);
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    // The extent is read before the child is shifted. Contents reaching to 100 with a frame of 1
    // and a spacing of 2 give an offset of 3 and a width of 3 + 100 + 3 = 106. Each call shifts
    // the children, so RestoreControlsBounds belongs between two calls.
    maxRight = std::max(maxRight, control->Left() + control->Width());
    maxBottom = std::max(maxBottom, control->Top() + control->Height());
    control->SetBounds(control->Left() + left, control->Top() + top, control->Width(), control->Height());
  }
  // Without children the size stays as it was, so the popup does not shrink to its bare frame.
  if (maxRight != 0) SetWidth(left + maxRight + GetClientOffset(2));
  if (maxBottom != 0) SetHeight(top + maxBottom + GetClientOffset(3));
}

void TcxPopupWindow::CalculatePosition(TPoint& P) {
  Integer horz = FHorzAlignment, vert = FVertAlignment;
  TRect owner = FAnchorBounds;
  // The anchor's bounds are brought to the screen: by its window if it has one, otherwise through
  // the control's own conversion. Without an anchor they are taken as screen coordinates.
  if (auto* anchor = dynamic_cast<TWinControl*>(FAnchorParent); anchor && anchor->HandleAllocated()) {
    owner = cxMapWindowRect(anchor->Handle(), nullptr, FAnchorBounds);
  } else if (FAnchorParent) {
    TPoint tl = FAnchorParent->ClientToScreen(TPoint{FAnchorBounds.left, FAnchorBounds.top});
    TPoint br = FAnchorParent->ClientToScreen(TPoint{FAnchorBounds.right, FAnchorBounds.bottom});
    owner = TRect{tl.x, tl.y, br.x, br.y};
  }
  Integer width = Width(), height = Height();
  TPoint attach{0, 0};
  // Value 1 centres on an axis, 0 and 2 stand for the near and the far side. The attach point is
  // where the popup touches its anchor and serves to choose the monitor.
  if (horz == 1) attach.x = P.x = (owner.left + owner.right - width) / 2;
  if (vert == 1) attach.y = P.y = (owner.top + owner.bottom - height) / 2;

  // With an open direction of 1 the popup opens below or above the anchor and lines up with its
  // left or right edge; otherwise it opens beside it and lines up at the top or bottom. Called
  // again after a flip, it reads the changed alignment.
  auto place = [&]() {
    if (FOpenDirection == 1) {
      if (horz == 0) {
        P.x = owner.left;
        attach.x = owner.left;
      } else if (horz == 2) {
        P.x = owner.right - width;
        attach.x = owner.right;
      }
      if (vert == 0) {
        P.y = owner.top - height;
        attach.y = owner.top;
      } else if (vert == 2) {
        P.y = owner.bottom;
        attach.y = owner.bottom;
      }
    } else {
      if (horz == 0) {
        P.x = owner.left - width;
        attach.x = owner.left;
      } else if (horz == 2) {
        P.x = owner.right;
        attach.x = owner.right;
      }
      if (vert == 0) {
        P.y = owner.top;
        attach.y = owner.top;
      } else if (vert == 2) {
        P.y = owner.bottom - height;
        attach.y = owner.bottom;
      }
    }
  };
  place();
  // Depends on the attach point, so it comes after the first placing. A popup near the border of
  // two monitors thus stays on the one where it touches its anchor.
  TRect work = cxGetMonitorWorkArea(attach);

  // Flip on the opening axis when the other side has more room.
  if (FOpenDirection == 1) {
    // With a work area from 0 to 1040, an anchor from 900 to 920 and a height of 200, the popup
    // would end at 1120. Below there are 120 pixels and above 900, so it flips and starts at 900 -
    // 200 = 700.
    bool moreRoomAbove = work.bottom - owner.bottom < owner.top - work.top;
    if (vert == 2 && work.bottom < P.y + height && moreRoomAbove) {
      vert = 0;
      place();
    } else if (vert == 0 && P.y < work.top && !moreRoomAbove) {
      vert = 2;
      place();
    }
  } else {
    bool moreRoomLeft = work.right - owner.right < owner.left - work.left;
    if (horz == 2 && work.right < P.x + width && moreRoomLeft) {
      horz = 0;
      place();
    } else if (horz == 0 && P.x < work.left && !moreRoomLeft) {
      horz = 2;
      place();
    }
  }

  // Clamp to the work area. Both axes are clamped: a popup that stays on its side (not
  // enough room on the other) is pushed inside the work area rather than left partly off
  // the screen.
  if (work.right < P.x + width) P.x = work.right - width;
  // The near edge is corrected last, so a popup larger than the work area keeps its left and upper
  // edge visible.
  if (P.x < work.left) P.x = work.left;
  if (work.bottom < P.y + height) P.y = work.bottom - height;
  if (P.y < work.top) P.y = work.top;
}

void TcxPopupWindow::Popup() {
  // The order matters: the font may influence the contents, the size follows from the contents,
  // and the position needs the final size. The window is moved before it is shown, so it does not
  // flash at its old place.
  InitPopup();
  CalculateSize();
  TPoint p{Left(), Top()};
  CalculatePosition(p);
  SetBounds(p.x, p.y, Width(), Height());
  Show();
}

void TcxPopupWindow::ClosePopup() { Hide(); }

void TcxPopupWindow::DrawFrame() {
  TRect r{0, 0, Width(), Height()};
  switch (FFrameStyle) {
    case pfsSingle:
      FcxCanvas->DrawFrame(r, FSingleFrameColor);
      break;
    case pfsRaised:
      FcxCanvas->Draw3DEdge(r, false, false);
      break;
    case pfsDoubleRaised:
      FcxCanvas->Draw3DEdge(r, false, true);
      // The second edge lies one pixel inside the first, which makes up the frame width of 2 that
      // GetFrameWidth reports.
      InflateRect(&r, -1, -1);
      FcxCanvas->Draw3DEdge(r, false, false);
      break;
    default:
      break;
  }
}

void TcxPopupWindow::Paint() {
  TForm::Paint();
  DrawFrame();
}

void TcxPopupWindow::WMActivate(TWMActivate& Message) {
  INHERITED_MESSAGE(Message);
  if (Message.Active != WA_INACTIVE) {
    // The message names the window that just lost the activation. Telling it to draw its caption
    // as active makes it look as if it still had the focus while the popup is open.
    FActivatedFromWindow = Message.ActiveWindow;
    if (FActivatedFromWindow) SendMessageA(FActivatedFromWindow, WM_NCACTIVATE, 1, 0);
  }
}

void TcxPopupWindow::WMActivateApp(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (Message.WParam == 0) {
    // The whole program lost the activation, so the borrowed active caption is taken back before
    // the popup closes.
    if (FActivatedFromWindow) SendMessageA(FActivatedFromWindow, WM_NCACTIVATE, 0, 0);
    ClosePopup();
  }
}

void TcxPopupWindow::Deactivate() {
  TForm::Deactivate();
  // Hiding the popup can itself deactivate it; the test keeps that from closing it a second time.
  if (Visible()) ClosePopup();
}

void TcxPopupWindow::CMVisibleChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  VisibleChanged();
}

// ---------------------------------------------------------------------------------------
// Unit start and end.

void cxControlsInitialize() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // The cursors go into the shared Screen list, which therefore has to exist before this runs.
  for (const auto& cursor : controlCursors) Screen->SetCursors(cursor.Id, LoadCursorA(instance, cursor.Name));
  user32Library = LoadLibraryA("USER32");
  if (user32Library) {
    monitorFromPoint = reinterpret_cast<MonitorFromPointProc>(
        reinterpret_cast<void*>(GetProcAddress(user32Library, "MonitorFromPoint")));
    getMonitorInfo = reinterpret_cast<GetMonitorInfoProc>(
        reinterpret_cast<void*>(GetProcAddress(user32Library, "GetMonitorInfoA")));
  }
}

void cxControlsFinalize() {
  // A caller that forgot to end its tracking is ended here: its timer would otherwise
  // fire into a program that is shutting down.
  if (trackingTimers) {
    while (!trackingTimers->empty()) {
      TMouseTrackingTimer* timer = trackingTimers->back();
      // Off the list before it is deleted, for the same reason as in cxEndMouseTracking: releasing
      // the caller may run code that looks through the list.
      trackingTimers->pop_back();
      delete timer;
    }
    trackingTimers.reset();
  }
  settingsController.reset();
  // The pointers lead into the library, so they are cleared before it is let go; a later
  // cxGetMonitorWorkArea then uses its fallback.
  monitorFromPoint = nullptr;
  getMonitorInfo = nullptr;
  if (user32Library) FreeLibrary(user32Library);
  user32Library = nullptr;
}

namespace cxControlsUnit {
void Initialize() { cxControlsInitialize(); }
void Finalize() { cxControlsFinalize(); }
}  // namespace cxControlsUnit
