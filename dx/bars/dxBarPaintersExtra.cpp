// The Flat, Office11 and themed looks of the bars, the menu drawing every look shares, the
// frame of drop-down windows (band, size grip, close button) and the bar unit's shared
// window routines (clipping, opacity, mouse-leave tracking, sounds, item names).
#include <algorithm>
#include <limits>
#include <vector>

#include <mmsystem.h>

#include "cx/foundation/dxOffice11.h"
#include "cx/foundation/dxThemeManager.h"
#include "cx/foundation/dxUxTheme.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarInternal.h"

using namespace dxBarDraw;
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarLookPainters.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxBarWindowItems.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// These three const objects are the painters the accessors below hand out by address, so every
// holder of such a pointer shares one instance for the life of the program. Code in this file also
// calls flatPainter and xpPainter directly, to borrow one look's drawing for another.
const TdxBarItemControlFlatPainter flatPainter;
const TdxBarItemControlOffice11Painter office11Painter;
const TdxBarItemControlXPPainter xpPainter;

// Theme numbers the themed look draws with.
enum : int {
  // A number names a part only together with its theme class. The value 1, for example, is
  // TP_BUTTON_ for the toolbar class, RP_GRIPPER_ for the rebar, CP_DROPDOWNBUTTON_ for the combo
  // box and EP_EDITTEXT_ for the edit. Pass a part along with the class it belongs to, or another
  // part is drawn without any error.
  TP_BUTTON_ = 1, TP_SPLITBUTTON_ = 3, TP_SPLITBUTTONDROPDOWN_ = 4, TP_SEPARATOR_ = 5, TP_SEPARATORVERT_ = 6,
  RP_GRIPPER_ = 1, RP_GRIPPERVERT_ = 2, WP_SMALLCLOSEBUTTON_ = 19, SP_GRIPPER_ = 3, CP_DROPDOWNBUTTON_ = 1,
  EP_EDITTEXT_ = 1, SBP_SIZEBOX_ = 10, TMT_FILLCOLOR_ = 3802
};

Integer widthOf(const TRect& R) { return R.right - R.left; }
Integer heightOf(const TRect& R) { return R.bottom - R.top; }



// ColorToRGB turns the TColor into an RGB value. The mask then drops the high byte, so the result
// can go straight to GDI and its channels can be read with GetRValue and its companions.
COLORREF rgbOf(TColor C) { return static_cast<COLORREF>(ColorToRGB(C)) & 0xFFFFFF; }
COLORREF sys(int Index) { return GetSysColor(Index); }


// The clip region of a DC, kept and put back by scope.
class ClipScope {
public:
  // The clip region is captured when the scope opens and put back when it closes, so code in
  // between may narrow, cut or even remove the clipping and still return early. The object has to
  // die before the DC is released, so declare it after whatever releases the DC.
  explicit ClipScope(HDC DC) : FDc(DC) { SaveClipRegion(FDc, FRegion, FExists); }
  ~ClipScope() { RestoreClipRegion(FDc, FRegion, FExists); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

private:
  HDC FDc;
  // The region belongs to the scope. RestoreClipRegion deletes it, which is why copying is
  // disabled: a second owner would delete the same handle again.
  HRGN FRegion = nullptr;
  bool FExists = false;
};

// A memory DC with a compatible bitmap of W x H selected, freed by scope.
class OffscreenBitmap {
public:
  // The bitmap is made compatible with the reference DC and not with the new memory DC, because a
  // fresh memory DC holds a monochrome bitmap and would yield a monochrome copy. Sizes below 1 are
  // raised to 1, so an empty rectangle still gives a usable bitmap of the right colour format.
  OffscreenBitmap(HDC Reference, Integer W, Integer H)
      : FDc(Reference), FBitmap(CreateCompatibleBitmap(Reference, std::max<Integer>(W, 1), std::max<Integer>(H, 1))),
        FSelect(FDc, FBitmap.Handle()) {}
  HDC DC() const { return FDc; }

private:
  // The order of these members matters. They are built top down, since the selection needs both
  // the DC and the bitmap, and destroyed bottom up, so the selection ends before the bitmap and
  // the DC go away.
  MemoryDC FDc;
  GdiBitmap FBitmap;
  GdiSelection FSelect;
};

// The size of a theme part on a screen device context (true size unless asked otherwise).
SIZE themePartSize(TdxThemeClassIndex Class, int Part, int State, THEMESIZE Kind = TS_TRUE) {
  // The size stays 0 x 0 when the class has no theme handle. The themed look's measurements then
  // come out as zero or as just their fixed additions, so callers must cope with empty rectangles.
  SIZE size{0, 0};
  TdxTheme theme = dxGetThemeHandle(Class);
  if (!theme) return size;
  HDC screen = GetDC(nullptr);
  dxGetThemePartSize(theme, screen, Part, State, nullptr, Kind, &size);
  ReleaseDC(nullptr, screen);
  return size;
}

// Without a theme handle nothing is drawn at all. Callers that need a covered area fill it with a
// face or the bar's background first and draw the part on top.
void drawThemePart(TdxThemeClassIndex Class, HDC DC, int Part, int State, const TRect& R) {
  if (TdxTheme theme = dxGetThemeHandle(Class)) dxDrawThemeBackground(theme, DC, Part, State, &R, nullptr);
}

// 100 minus the content width (or height) of a part inside a 100 x 100 rectangle.
Integer themeMargins(TdxThemeClassIndex Class, int Part, bool Horizontal) {
  // The part is asked for the content rectangle of a fixed 100 x 100 box, and what is missing from
  // 100 is the sum of the two margins. A content rectangle running from 3 to 97, for example, is
  // 94 wide and gives 6. The content starts out equal to the box, so a call that leaves it
  // untouched yields zero margins.
  TdxTheme theme = dxGetThemeHandle(Class);
  if (!theme) return 0;
  RECT box{0, 0, 100, 100}, content{0, 0, 100, 100};
  HDC screen = GetDC(nullptr);
  dxGetThemeBackgroundContentRect(theme, screen, Part, 1, &box, &content);
  ReleaseDC(nullptr, screen);
  return 100 - (Horizontal ? content.right - content.left : content.bottom - content.top);
}

// The office colour slots under the names this look reads them by.
TColor office11MarkColor1(Integer State) { return dxOffice11Colors[4 + std::clamp<Integer>(State, 0, 2)]; }
// The state is clamped to 0..2 before it is added, so this reads slots 7 to 9, the function above
// reads 4 to 6 and the next one 12 to 14. An unexpected state picks the nearest valid slot and
// cannot run into the neighbouring colours.
TColor office11MarkColor2(Integer State) { return dxOffice11Colors[7 + std::clamp<Integer>(State, 0, 2)]; }
TColor office11MarkCornerColor(Integer State) { return dxOffice11Colors[12 + std::clamp<Integer>(State, 0, 2)]; }
TColor office11CaptionColor() { return dxOffice11Colors[27]; }
TColor office11CaptionTextColor() { return dxOffice11Colors[28]; }
TColor office11CaptionButtonHotColor() { return dxOffice11Colors[29]; }
TColor office11CaptionButtonPressedColor() { return dxOffice11Colors[30]; }
TColor office11HotColor1() { return dxOffice11Colors[42]; }
TColor office11HotColor2() { return dxOffice11Colors[43]; }
TColor office11PressedColor1() { return dxOffice11Colors[44]; }
TColor office11PressedColor2() { return dxOffice11Colors[45]; }
// This is the same slot, 30, that office11CaptionButtonPressedColor reads. A change to that slot
// therefore shows both in pressed caption buttons and in selected text.
TColor office11SelectedTextColor() { return dxOffice11Colors[30]; }
// Brush positions (dxOffice11Brushes), valid while the colours are held.
HBRUSH office11Brush(int Position) { return dxOffice11Brushes[Position]; }
HBRUSH office11SeparatorDarkBrush() { return office11Brush(0); }
HBRUSH office11SeparatorLightBrush() { return office11Brush(1); }
HBRUSH office11MenuBrush() { return office11Brush(4); }
HBRUSH office11SelectedBrush() { return office11Brush(6); }
HBRUSH office11OpenBrush() { return office11Brush(7); }
HBRUSH office11DownBrush() { return office11Brush(8); }
HBRUSH office11DownSelectedBrush() { return office11Brush(9); }
HBRUSH office11FrameBrush() { return office11Brush(10); }
HBRUSH office11DetachBrush() { return office11Brush(12); }

TdxBarManager* managerOf(const TCustomdxBarControl* Bar) { return Bar ? Bar->BarManager() : nullptr; }

// The look's brush is taken from the bar's manager. A missing bar, a missing manager or a manager
// without that brush leads to the system brush for Fallback instead. The result is borrowed in
// either case, so callers must not delete it.
HBRUSH managerBrush(const TCustomdxBarControl* Bar, TdxBarManager::PaintBrush Which, int Fallback) {
  TdxBarManager* manager = managerOf(Bar);
  HBRUSH brush = manager ? manager->Brush(Which) : nullptr;
  return brush ? brush : GetSysColorBrush(Fallback);
}

// Null and bars that are not toolbars are fine here: the cast then yields null and the answer is
// false. Callers use this to pass a control's parent without checking it first.
bool isMainMenuBar(const TCustomdxBarControl* Bar) {
  auto* toolbar = dynamic_cast<const TdxBarControl*>(Bar);
  return toolbar && toolbar->Bar()->IsMainMenu();
}

bool hasSingleBorder(const TdxBarControl* Bar) { return Bar->Bar()->BorderStyle() == bbsSingle; }

// The menu an item control has open, null when none shows.
HWND openPopupOf(const TdxBarItemControl* Control) {
  TdxBarSubMenuControl* menu = Control ? Control->GetSubMenu() : nullptr;
  // A menu that grows into view counts as shown from its first frame on.
  if (!menu || !menu->HandleAllocated() || !(IsWindowVisible(menu->Handle()) || menu->IsAnimating())) return nullptr;
  // The handle is read only after HandleAllocated has confirmed that the menu has a window, so
  // asking about a closed menu does not touch its window.
  return menu->Handle();
}

// Where Popup's rectangle P (in the same coordinates as R) touches R: the row or column of
// R's edge next to P, as long as P runs along it; empty when P does not touch R.
TRect touchingEdge(const TRect& R, const TRect& P) {
  // One pixel of gap or overlap still counts as touching, since borders of the popup and the item
  // may share a line. With R = (10, 0, 60, 22) and P = (10, 21, 200, 300), P.top = 21 lies within
  // 21..23, the common stretch is 10 to 60, and the result is (10, 21, 60, 22), the bottom row of
  // R.
  auto adjacent = [](Integer A, Integer B) { return A >= B - 1 && A <= B + 1; };
  Integer left = std::max<Integer>(R.left, P.left), right = std::min<Integer>(R.right, P.right);
  Integer top = std::max<Integer>(R.top, P.top), bottom = std::min<Integer>(R.bottom, P.bottom);
  // The sides are tried in the order below, above, right, left, and the first match wins. The test
  // that the common stretch is not empty keeps a popup that merely meets a corner from counting as
  // touching.
  if (right > left && adjacent(P.top, R.bottom)) return Rect(left, R.bottom - 1, right, R.bottom);
  if (right > left && adjacent(P.bottom, R.top)) return Rect(left, R.top, right, R.top + 1);
  if (bottom > top && adjacent(P.left, R.right)) return Rect(R.right - 1, top, R.right, bottom);
  if (bottom > top && adjacent(P.right, R.left)) return Rect(R.left, top, R.left + 1, bottom);
  return Rect(0, 0, 0, 0);
}

}  // namespace

namespace dxBarInternal {
// The three accessors return addresses of objects with static lifetime. Callers keep the pointers
// as long as they like and must not delete them.
const TdxBarItemControlPainter* FlatPainter() { return &flatPainter; }
const TdxBarItemControlPainter* Office11Painter() { return &office11Painter; }
const TdxBarItemControlPainter* XPPainter() { return &xpPainter; }
}  // namespace dxBarInternal

// =======================================================================================
// Shared routines
// =======================================================================================

void DrawFocusFrame(HDC DC, const TRect& R) { FrameRect(DC, &R, GetSysColorBrush(COLOR_HIGHLIGHT)); }

// GetClipRgn copies into a region that exists already, so an empty one is created first. It
// returns 1 only when the DC has a clip region. Any other result sets Exists to false, which the
// restore takes to mean no clipping.
void SaveClipRegion(HDC DC, HRGN& Region, bool& Exists) {
  Region = CreateRectRgn(0, 0, 0, 0);
  Exists = GetClipRgn(DC, Region) == 1;
}

// Selecting null removes the clipping, which is right for a DC that had none when it was saved.
// SelectClipRgn works with a copy, so the saved region can be deleted straight away. The handle is
// dead afterwards, so pair each save with exactly one restore.
void RestoreClipRegion(HDC DC, HRGN Region, bool Exists) {
  SelectClipRgn(DC, Exists ? Region : nullptr);
  if (Region) DeleteObject(Region);
}

// The rectangle is joined to the current clip region. ExtSelectClipRgn takes the region in device
// units, while IntersectClipRect and ExcludeClipRect take logical coordinates, so the two ways
// agree only while the DC's origin and scale are at their defaults.
void IncludeClipRect(HDC DC, const TRect& R) {
  GdiRegion add(CreateRectRgnIndirect(&R));
  ExtSelectClipRgn(DC, add.Handle(), RGN_OR);
}

// Region is changed in place, which CombineRgn allows for a source that is also the destination.
// The caller keeps owning it, and only the temporary rectangle region is freed here.
void ExcludeRectFromRegion(HRGN Region, const TRect& R) {
  GdiRegion cut(CreateRectRgnIndirect(&R));
  CombineRgn(Region, Region, cut.Handle(), RGN_DIFF);
}

// The height is cut into 256 bands, each starting where the previous one ended, so no row is left
// out. In a rectangle 100 high, band 0 runs from 0 to MulDiv(1, 100, 256) = 0 and is skipped, and
// band 1 runs from 0 to 1 and paints the first row. Taller rectangles get bands several rows
// thick, and a height of zero paints nothing.
void FillGradient(TCanvas* Canvas, const TRect& R, TColor StartColor, TColor EndColor) {
  HDC dc = Canvas->Handle();
  COLORREF a = rgbOf(StartColor), b = rgbOf(EndColor);
  Integer h = heightOf(R);
  for (Integer n = 0; n < 256; ++n) {
    Integer top = R.top + MulDiv(n, h, 256), bottom = R.top + MulDiv(n + 1, h, 256);
    if (bottom <= top) continue;
    // The divisor is 255 and not 256, so that band 0 has exactly the start colour and band 255
    // exactly the end colour. A falling channel works too, because e - s is then negative and
    // MulDiv keeps the sign.
    auto channel = [n](Integer s, Integer e) { return static_cast<BYTE>(s + MulDiv(n, e - s, 255)); };
    COLORREF c = RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
                     channel(GetBValue(a), GetBValue(b)));
    fillColor(dc, Rect(R.left, top, R.right, bottom), c);
  }
}

// The grip lines of the system size grip over a copy of what DC shows: the grip is drawn
// on button face, and only its pixels of another colour are taken over.
void DrawSizeGripTransparent(HDC DC, const TRect& R) {
  Integer w = widthOf(R), h = heightOf(R);
  // An empty rectangle has to stop here: OffscreenBitmap would raise its size to 1 x 1, and the
  // pixel loops and copies would be pointless.
  if (w <= 0 || h <= 0) return;
  OffscreenBitmap grip(DC, w, h);
  TRect box = Rect(0, 0, w, h);
  fillColor(grip.DC(), box, sys(COLOR_BTNFACE));
  DrawFrameControl(grip.DC(), &box, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  OffscreenBitmap copy(DC, w, h);
  BitBlt(copy.DC(), 0, 0, w, h, DC, R.left, R.top, SRCCOPY);
  // The bitmap may hold fewer colours than COLOR_BTNFACE asks for. GetNearestColor gives the face
  // colour as this DC can show it, which is what GetPixel returns for untouched pixels. Comparing
  // with the raw system colour could take the whole face for grip lines.
  COLORREF face = GetNearestColor(grip.DC(), sys(COLOR_BTNFACE));
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      COLORREF c = GetPixel(grip.DC(), x, y);
      if (c != face && c != CLR_INVALID) SetPixel(copy.DC(), x, y, c);
    }
  // The finished picture goes back in one copy, so the grip lines appear together with the
  // background they were merged into and the pixel work does not show on screen.
  BitBlt(DC, R.left, R.top, w, h, copy.DC(), 0, 0, SRCCOPY);
}

void DrawThemedSmallCloseButton(HDC DC, TRect& R, bool Hot, Byte Side, bool Pressed) {
  // On entry R is the whole band and on return it is the button alone, which callers use to cut
  // the button out of the clip region and for hit testing. The button is centred vertically, and
  // the same offset is its distance from the side: a band 20 high with a 13 high button gives (20
  // - 13) / 2 = 3.
  SIZE size = themePartSize(totWindow, WP_SMALLCLOSEBUTTON_, 1);
  Integer offset = size.cy < heightOf(R) ? (heightOf(R) - size.cy) / 2 : 0;
  // Side carries the corner code of the size grip. Codes 1 and 3 put the grip on the right, so the
  // button goes to the left end, and the other codes do the reverse.
  Integer left = (Side == 1 || Side == 3) ? R.left + offset : R.right - offset - size.cx;
  TRect button = Bounds(left, R.top + offset, size.cx, size.cy);
  fillColor(DC, button, sys(COLOR_BTNFACE));
  drawThemePart(totWindow, DC, WP_SMALLCLOSEBUTTON_, Pressed ? 3 : Hot ? 2 : 1, button);
  R = button;
}

// The size box drawn off screen and copied mirrored so that its grip faces the corner.
void DrawThemedSizeGrip(HDC DC, const TRect& R, Byte Corner) {
  SIZE part = themePartSize(totScrollBar, SBP_SIZEBOX_, 1);
  Integer w = part.cx + 2, h = part.cy + 2;
  // The corner code is 0 for top left, 1 for top right, 2 for bottom left and 3 for bottom right.
  // The same code is used by DropDownCorner and the drop-down frame routines, so all of them must
  // change together.
  bool right = Corner == 1 || Corner == 3, bottom = Corner == 2 || Corner == 3;
  Integer x = right ? R.right - w : R.left, y = bottom ? R.bottom - h : R.top;
  // The box is one pixel larger than the theme part on each side, and that ring stays in button
  // face. Since the part is drawn into a bitmap first, it can be mirrored by the copy, whichever
  // corner it is meant for.
  OffscreenBitmap box(DC, w, h);
  TRect all = Rect(0, 0, w, h);
  fillColor(box.DC(), all, sys(COLOR_BTNFACE));
  drawThemePart(totScrollBar, box.DC(), SBP_SIZEBOX_, 1, Rect(1, 1, w - 1, h - 1));
  // A negative source extent makes StretchBlt read backwards, which mirrors the picture. With w =
  // 15 a left corner starts at source column 14 and reads -15 columns. The bottom right corner
  // starts at 0 with positive extents and is copied as it is.
  StretchBlt(DC, x, y, w, h, box.DC(), right ? 0 : w - 1, bottom ? 0 : h - 1, right ? w : -w, bottom ? h : -h,
             SRCCOPY);
}

void SetWindowAlpha(HWND Window, Byte Alpha) {
  using SetLayeredFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
  // The entry point is looked up once, on the first call, and the result is kept even when it is
  // null. On a system without it, the function returns without doing anything and the window stays
  // opaque.
  static SetLayeredFn setLayered =
      reinterpret_cast<SetLayeredFn>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetLayeredWindowAttributes"));
  if (!setLayered || !IsWindow(Window)) return;
  LONG style = GetWindowLongA(Window, GWL_EXSTYLE);
  // The window has to be layered before its alpha can be set, so the style goes on first. It is
  // added only when missing, because an opacity fade calls this again for a window that is layered
  // already.
  if (Alpha < 255) {
    if (!(style & WS_EX_LAYERED)) SetWindowLongA(Window, GWL_EXSTYLE, style | WS_EX_LAYERED);
    setLayered(Window, 0, Alpha, LWA_ALPHA);
  } else if (style & WS_EX_LAYERED) {
    // At 255 the layered style is taken off and not just set to full alpha. The window then has to
    // paint itself again, so its frame, its background and its children are invalidated together.
    SetWindowLongA(Window, GWL_EXSTYLE, style & ~WS_EX_LAYERED);
    RedrawWindow(Window, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  }
}

namespace {

using TrackMouseEventFn = BOOL(WINAPI*)(LPTRACKMOUSEEVENT);
// The lookup is done once and answers the same way for the rest of the run. The three tracking
// functions all ask it first, so a process works either with the system's tracking or with the
// timer fallback and does not mix the two.
TrackMouseEventFn trackMouseEventEntry() {
  static TrackMouseEventFn entry =
      reinterpret_cast<TrackMouseEventFn>(GetProcAddress(GetModuleHandleA("user32.dll"), "TrackMouseEvent"));
  return entry;
}

// Without the system's tracking: one window at a time, watched by a 50 ms timer.
HWND fallbackTracked = nullptr;
// The timer has no window, so SetTimer picks the identifier. It must be kept here, since KillTimer
// needs it; zero means that no timer runs.
UINT_PTR fallbackTimer = 0;

// The timer and the tracked window are cleared before the message goes out. A WM_MOUSELEAVE
// handler that starts tracking again, for the same window or another, therefore finds a fresh
// state that is not wiped when it returns. IsWindow covers a window destroyed while it was being
// watched.
void endFallbackTracking() {
  if (fallbackTimer) KillTimer(nullptr, fallbackTimer);
  fallbackTimer = 0;
  HWND window = fallbackTracked;
  fallbackTracked = nullptr;
  if (window && IsWindow(window)) SendMessageA(window, WM_MOUSELEAVE, 0, 0);
}

// The search starts from the window the system reports and goes down one child at a time. P stays
// in screen coordinates and is converted anew for every level. It ends when no visible child lies
// under the point or when the window itself is returned, which would otherwise loop for ever.
HWND deepestWindowAt(POINT P) {
  HWND window = WindowFromPoint(P);
  while (window) {
    POINT client = P;
    ScreenToClient(window, &client);
    HWND child = ChildWindowFromPointEx(window, client, CWP_SKIPINVISIBLE);
    if (!child || child == window) break;
    window = child;
  }
  return window;
}

// The comparison is with the deepest window, so moving onto a child of the tracked window counts
// as leaving it. Leaving is noticed at the next tick, about 50 ms later at most while messages are
// being processed.
void CALLBACK fallbackTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  POINT p;
  GetCursorPos(&p);
  if (deepestWindowAt(p) != fallbackTracked) endFallbackTracking();
}

}  // namespace

bool IsMouseTracked(HWND Window) {
  if (TrackMouseEventFn track = trackMouseEventEntry()) {
    // With TME_QUERY the system overwrites the structure with the request that is active now. Both
    // the leave flag and the window have to be checked after the call, as the active request may
    // belong to another window.
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof(tme);
    tme.dwFlags = TME_QUERY;
    tme.hwndTrack = Window;
    return track(&tme) && (tme.dwFlags & TME_LEAVE) && tme.hwndTrack == Window;
  }
  return fallbackTracked == Window;
}

// The system drops a tracking request once it has sent WM_MOUSELEAVE, so a window asks again
// whenever the mouse comes back, typically on a mouse move. Repeated calls during one stay are
// cheap: both branches return at once when the window is tracked already.
void BeginMouseTracking(HWND Window) {
  if (TrackMouseEventFn track = trackMouseEventEntry()) {
    if (IsMouseTracked(Window)) return;
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof(tme);
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = Window;
    track(&tme);
    return;
  }
  if (fallbackTracked == Window) return;
  // The fallback watches one window at a time. The previous one is told that the mouse has left
  // before the new one is entered, so it does not stay hot.
  endFallbackTracking();
  fallbackTracked = Window;
  fallbackTimer = SetTimer(nullptr, 0, 50, fallbackTimerProc);
}

// Cancelling a request does not make the system send WM_MOUSELEAVE, so it is sent here. In the
// fallback, endFallbackTracking sends it for a tracked window and the last line for any other one.
// The window thus gets the message once on either path, even if it was not tracked.
void EndMouseTracking(HWND Window) {
  if (TrackMouseEventFn track = trackMouseEventEntry()) {
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof(tme);
    tme.dwFlags = TME_CANCEL | TME_LEAVE;
    tme.hwndTrack = Window;
    track(&tme);
    SendMessageA(Window, WM_MOUSELEAVE, 0, 0);
    return;
  }
  if (fallbackTracked == Window) endFallbackTracking();
  else SendMessageA(Window, WM_MOUSELEAVE, 0, 0);
}

// Kind 0 plays the popup sound, 1 the command sound, and other values are silent. The flags make
// the call return at once and keep the system from playing its default sound when the user has
// none assigned to the alias.
void PlayBarSound(Integer Kind) {
  const char* alias = Kind == 0 ? "MenuPopup" : Kind == 1 ? "MenuCommand" : nullptr;
  if (alias) PlaySoundA(alias, nullptr, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT);
}

// The base name is the class name without its first letter: a class named TdxBarButton gives
// dxBarButton1, then dxBarButton2 and so on. Numbers are tried from 1 upwards, so gaps left by
// deleted items are filled. Names are compared without regard to case, and without a manager the
// first candidate is taken.
void MakeUniqueItemName(TdxBarManager* Manager, TClass ItemClass, std::string& Name) {
  std::string base = ItemClass ? ItemClass->ClassName().substr(1) : std::string();
  for (Integer n = 1;; ++n) {
    std::string candidate = base + std::to_string(n);
    bool taken = false;
    for (Integer i = 0; Manager && i < Manager->ItemCount() && !taken; ++i)
      taken = SameText(Manager->Items(i)->Name(), candidate);
    if (!taken) {
      Name = candidate;
      return;
    }
  }
}

// =======================================================================================
// Drop-down window frames
// =======================================================================================

Integer DropDownGripBandHeight() {
  // The band has to hold the size grip with two spare pixels and the close button, whichever is
  // taller. The final 1 is the line between band and content. With a scroll bar height of 17 and a
  // caption button height of 18, this gives max(19, 18) + 1 = 20.
  return std::max<Integer>(GetSystemMetrics(SM_CYHSCROLL) + 2, GetSystemMetrics(SM_CYSIZE)) + 1;
}

// The result is the corner code used throughout the drop-down frame: 2 is added for a window that
// reaches below the edit and 1 for the right side. With the edit at (10, 10, 100, 30) and the list
// at (10, 30, 150, 200), both tests hold and the result is 3, bottom right.
Byte DropDownCorner(const TRect& EditRect, const TRect& DropDownRect) {
  bool below = EditRect.bottom < DropDownRect.bottom, right = EditRect.left < DropDownRect.right;
  if (below) return right ? 3 : 2;
  return right ? 1 : 0;
}

// R is the band on entry and the grip's square on return, so the caller can leave the square out
// when it fills the rest of the band. The square has the size of the place where two scroll bars
// meet and sits in the corner that Corner names.
void PaintDropDownSizeGrip(HDC DC, TRect& R, Byte Corner) {
  Integer w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
  bool right = Corner == 1 || Corner == 3, top = Corner == 0 || Corner == 1;
  TRect square = Rect(right ? R.right - w : R.left, top ? R.top : R.bottom - h, 0, 0);
  square.right = square.left + w;
  square.bottom = square.top + h;
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  // Two-pixel strips of face along the square's outer edges; the grip fills the rest.
  TRect vertical = right ? Rect(square.right - 2, square.top, square.right, square.bottom)
                         : Rect(square.left, square.top, square.left + 2, square.bottom);
  TRect horizontal = top ? Rect(square.left, square.top, square.right, square.top + 2)
                         : Rect(square.left, square.bottom - 2, square.right, square.bottom);
  FillRect(DC, &vertical, face);
  FillRect(DC, &horizontal, face);
  // The grip gives up two pixels on its two outer sides, where the strips of face were drawn. A 17
  // x 17 square leaves a grip of 15 x 15.
  TRect grip = square;
  if (right) grip.right -= 2;
  else grip.left += 2;
  if (top) grip.top += 2;
  else grip.bottom -= 2;
  Integer gw = widthOf(grip), gh = heightOf(grip);
  if (gw > 0 && gh > 0) {
    OffscreenBitmap picture(DC, gw, gh);
    TRect all = Rect(0, 0, gw, gh);
    DrawFrameControl(picture.DC(), &all, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    // The system draws the grip for a bottom right corner. Left corners are mirrored horizontally
    // and top corners vertically, so corner 3 is copied as it is and corner 0 is turned both ways.
    bool mirrorX = Corner == 0 || Corner == 2, mirrorY = Corner == 0 || Corner == 1;
    StretchBlt(DC, grip.left, grip.top, gw, gh, picture.DC(), mirrorX ? gw - 1 : 0, mirrorY ? gh - 1 : 0,
               mirrorX ? -gw : gw, mirrorY ? -gh : gh, SRCCOPY);
  }
  R = square;
}

// R is the band on entry and the button on return. The button sits at the end away from the size
// grip: codes 1 and 3 mean a grip on the right, so the button goes to the left.
void PaintDropDownCloseButton(HDC DC, TRect& R, bool Active, Byte Corner, bool Flat, bool Pressed) {
  Integer size = GetSystemMetrics(SM_CXSIZE);
  bool atLeft = Corner == 1 || Corner == 3;
  TRect button;
  button.left = atLeft ? R.left : R.right - size;
  button.right = button.left + size;
  // The button is centred in the band, one pixel lower in a bottom band. With size 18 and a band
  // from 100 to 119, top is (219 - 19) / 2 + 1 = 101 and bottom is 120. The InflateRect below then
  // leaves rows 103 to 118, 15 high and 16 wide.
  button.top = (R.top + R.bottom - (size + 1)) / 2 + ((Corner == 2 || Corner == 3) ? 1 : 0);
  button.bottom = button.top + size + 1;
  InflateRect(&button, -1, -2);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  TRect edge = button;
  // In the flat look or at rest the ring is plain face, which also wipes an edge left by an
  // earlier hot state. An edge is drawn only for an active button of the raised look, sunken while
  // pressed.
  if (!Active || Flat) FrameRect(DC, &button, face);
  else DrawEdge(DC, &edge, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  TRect inner = button;
  InflateRect(&inner, -1, -1);
  FrameRect(DC, &inner, face);
  {
    ClipScope clip(DC);
    TRect inside = inner;
    InflateRect(&inside, -1, -1);
    // The system's caption button is drawn a little larger than the clipped area, so its own
    // border falls outside and just the cross remains. The block ends the clip scope before the
    // caller goes on with this DC.
    IntersectClipRect(DC, inside.left, inside.top, inside.right, inside.bottom);
    TRect glyph = inner;
    if (size != 22) OffsetRect(&glyph, 0, 1);
    UINT state = DFCS_CAPTIONCLOSE | DFCS_FLAT | (Pressed && !Flat ? DFCS_PUSHED : 0);
    DrawFrameControl(DC, &glyph, DFC_CAPTION, state);
  }
  R = button;
}

namespace {

// The steps every look shares; the themed look passes its own band height and its parts.
void paintDropDownFrame(HWND Window, bool HasBand, bool Flat, bool Themed, Integer BandHeight, Byte Corner,
                        TRect& GripRect, TRect& CloseRect, bool Hot, bool Pressed) {
  // A window DC has its origin at the window's top left corner and covers the frame. All drawing
  // below uses these window coordinates, while GripRect and CloseRect are returned in screen
  // coordinates.
  HDC dc = GetWindowDC(Window);
  if (!dc) {
    GripRect = CloseRect = Rect(0, 0, 0, 0);
    return;
  }
  // This guard is declared before the ClipScope further down, so it runs after it. The clipping is
  // restored while the DC still belongs to this call.
  ScopeExit release([&] { ReleaseDC(Window, dc); });
  RECT screen;
  GetWindowRect(Window, &screen);
  GripRect = CloseRect = screen;
  RECT client;
  GetClientRect(Window, &client);
  TRect w = screen;
  MapWindowPoints(nullptr, Window, reinterpret_cast<POINT*>(&w), 2);
  // The window rectangle mapped to client coordinates starts left of the client area by the
  // border's width. For a window at 200 whose client area starts at 201, w.left is -1 and the
  // border 1. This must be read before w is moved to the origin two lines below.
  Integer border = -w.left;
  OffsetRect(&client, border, -w.top);
  OffsetRect(&w, -w.left, -w.top);
  HBRUSH frame = GetSysColorBrush(Flat || Themed ? COLOR_BTNSHADOW : COLOR_WINDOWFRAME);
  FrameRect(dc, &w, frame);
  // A window without a band has neither grip nor close button. Both rectangles become empty, so a
  // hit test against them finds nothing.
  if (!HasBand) {
    GripRect = CloseRect = Rect(0, 0, 0, 0);
    return;
  }
  // From here on w is the area inside the border, and the same width is taken off all four sides.
  // The band is laid against its top or bottom edge.
  InflateRect(&w, -border, -border);
  bool bottom = Corner == 2 || Corner == 3;
  TRect band = w, line;
  if (bottom) {
    // BandHeight includes the dividing line. With a height of 20 and w.bottom at 200, the band
    // covers 181 to 200, which is 19 rows, and the line is row 180, between the band and the
    // content. A top band mirrors this, with the line below it.
    band.top = w.bottom - BandHeight + 1;
    line = Rect(w.left, band.top - 1, w.right, band.top);
  } else {
    band.bottom = w.top + BandHeight - 1;
    line = Rect(w.left, band.bottom, w.right, band.bottom + 1);
  }
  FillRect(dc, &line, frame);
  ClipScope clip(dc);
  IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
  // The two offsets cancel the border, so the net shift is screen.left and screen.top. That turns
  // window coordinates into screen coordinates.
  auto toScreen = [&](TRect R) {
    OffsetRect(&R, screen.left + border, screen.top + border);
    OffsetRect(&R, -border, -border);
    return R;
  };
  // The grip.
  TRect grip = band;
  if (Themed) {
    SIZE part = themePartSize(totScrollBar, SBP_SIZEBOX_, 1);
    bool right = Corner == 1 || Corner == 3;
    grip = Rect(right ? band.right - part.cx - 2 : band.left, bottom ? band.bottom - part.cy - 2 : band.top, 0, 0);
    grip.right = grip.left + part.cx + 2;
    grip.bottom = grip.top + part.cy + 2;
    DrawThemedSizeGrip(dc, grip, Corner);
  } else {
    PaintDropDownSizeGrip(dc, grip, Corner);
  }
  // Each finished piece is taken out of the clip region. The fill of the whole band at the end
  // then covers just what is left, and grip and button are not painted twice, which would flicker.
  ExcludeClipRect(dc, grip.left, grip.top, grip.right, grip.bottom);
  // The rectangle that is reported is two pixels larger than the drawn grip, so it is easier to
  // catch with the mouse. Its top and bottom are held inside the band, so it does not reach into
  // the content.
  InflateRect(&grip, 2, 2);
  grip.top = std::max(grip.top, band.top);
  grip.bottom = std::min(grip.bottom, band.bottom);
  GripRect = toScreen(grip);
  // The close button at the other end.
  TRect close = band;
  if (Themed) {
    DrawThemedSmallCloseButton(dc, close, Hot, Corner, Pressed);
  } else {
    // The button counts as active while it is hot or held, but as pressed only while both are
    // true. When the mouse is dragged off a held button it rises again, though it keeps its edge.
    PaintDropDownCloseButton(dc, close, Hot || Pressed, Corner, Flat, Hot && Pressed);
  }
  ExcludeClipRect(dc, close.left, close.top, close.right, close.bottom);
  CloseRect = toScreen(close);
  FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
  // Where the scroll bars meet just above a bottom band.
  LONG style = GetWindowLongA(Window, GWL_STYLE);
  if (bottom && (style & WS_VSCROLL) && (style & WS_HSCROLL)) {
    // The clipping still ends at the band, and the square where the scroll bars meet lies above
    // it, so the clipping is removed first. The ClipScope restores what was there before.
    SelectClipRgn(dc, nullptr);
    Integer cw = GetSystemMetrics(SM_CXVSCROLL), ch = GetSystemMetrics(SM_CYHSCROLL);
    TRect corner = Rect(w.right - cw, band.top - 1 - ch, w.right, band.top - 1);
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

}  // namespace

void PaintDropDownNonClient(HWND Window, bool HasBand, bool Flat, Byte Corner, TRect& GripRect, TRect& CloseRect,
                            bool Hot, bool Pressed) {
  paintDropDownFrame(Window, HasBand, Flat, false, DropDownGripBandHeight(), Corner, GripRect, CloseRect, Hot,
                     Pressed);
}

// =======================================================================================
// Base painter: the operations every look shares
// =======================================================================================

HBRUSH TdxBarItemControlPainter::GetOwnerBrush(const TCustomdxBarControl* Bar) const {
  return managerBrush(Bar, TdxBarManager::pbFlatBar, COLOR_BTNFACE);
}

void TdxBarItemControlPainter::DrawHighlightFrame(const TCustomdxBarControl*, HDC DC, const TRect& R) const {
  DrawFocusFrame(DC, R);
}

// The rectangle is invalidated without erasing the background, because the mark's painting covers
// its area. Erasing first would make it flicker on each change of state.
void TdxBarItemControlPainter::InvalidateMark(const TdxBarControl* Bar) const {
  TRect r = Bar->MarkRect();
  InvalidateRect(const_cast<TdxBarControl*>(Bar)->Handle(), &r, FALSE);
}

Integer TdxBarItemControlPainter::GetDropDownFrameHeight() const { return DropDownGripBandHeight(); }

void TdxBarItemControlPainter::DrawDropDownFrame(HWND Window, bool HasBand, bool Hot, TRect& GripRect,
                                                 TRect& CloseRect, Byte Corner, bool Pressed) const {
  PaintDropDownNonClient(Window, HasBand, false, Corner, GripRect, CloseRect, Hot, Pressed);
}

void TdxBarItemControlPainter::GetMenuClientRect(const BarMenuView& Menu, Integer* Width, Integer& BottomLimit,
                                                 TRect& R) const {
  // R comes back with its full width but no height, its bottom equal to its top, as the starting
  // point for laying out rows. A Width pointer means that the menu is being measured, so there is
  // no lower limit. Without it, the limit keeps room for the expand band: a client height of 200
  // and a text size of 18 give 200 - 2 - 18 = 180.
  Integer top = Menu.HasDetachCaption ? 0 : 2;
  R = Rect(Menu.BandWidth + 2, top, Menu.Client.cx - 2, top);
  if (Width) {
    *Width = 0;
    BottomLimit = std::numeric_limits<Integer>::max();
  } else {
    BottomLimit = Menu.Client.cy - 2 - (Menu.ExpandShown ? Menu.TextSize : 0);
  }
}

void TdxBarItemControlPainter::GetMenuSize(const BarMenuView& Menu, TSize& Size, Integer Extra) const {
  // Size.cx holds the width the rows need on entry, with zero standing for none, which becomes
  // 100. Extra is the height collected so far. If it is below 3, one row's height is added, so an
  // empty menu still has a body. A width of 120 without a side band and an Extra of 60 give 126 x
  // 64.
  Size.cx = Size.cx == 0 ? 100 : Size.cx + Menu.BandWidth + 6;
  if (Extra < 3 || Menu.ExpandShown) Extra += Menu.TextSize;
  Size.cy = Extra + 4 + (Menu.HasDetachCaption ? GetDetachCaptionHeight(Menu) : 0);
}

// The picture is tiled from the client's corner, so that the pieces a paint is made of
// (rows, separators, margins) join into one picture.
void TdxBarItemControlPainter::DrawMenuBackground(const BarMenuView& Menu, HDC DC, HBRUSH Brush, bool,
                                                  const TRect& R) const {
  // The origin rectangle is at least as large as R, so the tiling also covers pieces that stick
  // out of the client area.
  TRect origin = Rect(0, 0, std::max<Integer>(Menu.Client.cx, R.right), std::max<Integer>(Menu.Client.cy, R.bottom));
  FillBackground(DC, R, origin, Menu.BackgroundBitmap, clBtnFace, Brush);
}

void TdxBarItemControlPainter::FillMenuFace(const BarMenuView& Menu, HDC DC, bool Selected, HBRUSH Brush,
                                            bool RarelyUsed, const TRect& R) const {
  // A selected area takes the plain brush even in a menu with a background picture, and anything
  // else goes through DrawMenuBackground, which looks override. Empty rectangles are accepted, so
  // callers can pass leftover strips without testing them.
  if (isEmptyRect(R)) return;
  if (Selected) FillRect(DC, &R, Brush);
  else DrawMenuBackground(Menu, DC, Brush, RarelyUsed, R);
}

void TdxBarItemControlPainter::DrawMenuBorder(const BarMenuView& Menu, HDC DC, const TRect& R) const {
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  TRect left = Rect(R.left, R.top, R.left + 1, R.bottom - 1), top = Rect(R.left + 1, R.top, R.right - 1, R.top + 1);
  FillRect(DC, &left, face);
  FillRect(DC, &top, face);
  TRect r = R;
  DrawEdge(DC, &r, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
  // Without a detach caption the border is finished. With one, a second edge and a band of face
  // follow inside it, and the caption goes on last because it lies over that band.
  if (!Menu.HasDetachCaption) return;
  r = R;
  InflateRect(&r, -1, -1);
  DrawEdge(DC, &r, BDR_RAISEDINNER, BF_LEFT | BF_TOP | BF_RIGHT);
  InflateRect(&r, -1, -1);
  TRect band = Rect(r.left, r.top, r.right, r.top + GetDetachCaptionHeight(Menu) - 1);
  FrameRect(DC, &band, face);
  TRect inset = GetDetachCaptionInset();
  // The caption is placed by its insets from the outer rectangle R, not from the shrunken r. Its
  // height comes from the menu, so bottom is set separately.
  TRect caption = Rect(R.left + inset.left, R.top + inset.top, R.right - inset.right, 0);
  caption.bottom = caption.top + Menu.DetachBandSize;
  DrawDetachCaption(Menu, DC, caption);
}

void TdxBarItemControlPainter::DrawMenuFrame(const BarMenuView& Menu, HDC DC, HBRUSH Brush, const TRect& R) const {
  TRect r = R;
  // Under a detach caption the frame begins two pixels higher. GetMenuClientRect makes the same
  // shift by starting the rows at 0 where they otherwise start at 2.
  if (Menu.HasDetachCaption) r.top -= 2;
  DrawEdge(DC, &r, BDR_RAISEDINNER, BF_RECT);
  InflateRect(&r, -1, -1);
  FrameRect(DC, &r, Brush);
}

void TdxBarItemControlPainter::DrawDetachCaption(const BarMenuView& Menu, HDC DC, const TRect& R) const {
  fillColor(DC, R, sys(Menu.Active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

// Four strips of face around an etched line; a run of rarely-used rows starts one pixel
// higher on the menu's own background.
TRect TdxBarItemControlPainter::DrawMenuSeparator(const BarMenuView& Menu, const BarMenuRow& Row, bool NoSideBand,
                                                  const TRect& R, HDC DC) const {
  // The separator occupies the strip directly above the row R, as high as the menu's
  // SeparatorHeight. The rectangle is returned because it may have grown: one row taller at the
  // start of a run, or wider beside rarely used rows.
  TRect s = Rect(R.left, R.top - Menu.SeparatorHeight, R.right, R.top);
  bool runOfNonRecent = Row.NonRecent && Row.StartsRun;
  HBRUSH brush = Menu.Brush ? Menu.Brush : GetMenuBrush();
  if (runOfNonRecent) {
    s.top -= 1;
    brush = GetMenuBrush();
  } else if (Row.NonRecent) {
    s.right += 2;
    if (NoSideBand) s.left -= 1;
  }
  bool selected = Row.NonRecent && !Row.StartsRun;
  Integer indent = GetMenuSeparatorIndent();
  // The middle is left out of the four strips: 4 rows at the top, 4 at the bottom and an indent at
  // each side. With a height of 10 two rows remain, which is the thickness of an etched line.
  FillMenuFace(Menu, DC, selected, brush, Row.NonRecent, Rect(s.left, s.top, s.right, s.top + 4));
  FillMenuFace(Menu, DC, selected, brush, Row.NonRecent, Rect(s.left, s.bottom - 4, s.right, s.bottom));
  FillMenuFace(Menu, DC, selected, brush, Row.NonRecent, Rect(s.left, s.top + 4, s.left + indent, s.bottom - 4));
  FillMenuFace(Menu, DC, selected, brush, Row.NonRecent, Rect(s.right - indent, s.top + 4, s.right, s.bottom - 4));
  TRect line = Rect(s.left + indent, s.top + 4, s.right - indent, s.bottom - 4);
  DrawEdge(DC, &line, EDGE_ETCHED, BF_TOP);
  return s;
}

// Two chevrons pointing down, one above the other with a gap.
void TdxBarItemControlPainter::DrawExpandButton(const BarMenuView&, HDC DC, bool Hot, const TRect& R) const {
  // The size follows from the height of the band, and a band too low for a chevron draws nothing.
  Integer n = GetExpandChevronSize(heightOf(R));
  if (n <= 0) return;
  COLORREF color = (dxIsButtonFaceWhite() && Hot) ? sys(COLOR_BTNFACE) : sys(COLOR_BTNTEXT);
  Integer x0 = (R.left + R.right - n - 1) / 2;
  Integer start = R.top + (heightOf(R) - 2 * n) / 2;
  for (Integer k = 0; k < n; ++k) {
    // The strokes of the second half move down by n / 2, which opens the gap between the two
    // chevrons. With n = 4 the strokes start at rows 0, 1, 4 and 5 below start, so each chevron is
    // two strokes thick.
    Integer y = start + k + (k >= n / 2 ? n / 2 : 0);
    polygonIn(DC, color, {{x0, y}, {x0 + n / 2, y + n / 2}, {x0 + n + 1, y - 1}}, false);
  }
}

namespace {
// The height is measured in the font selected in DC at the moment. The menu's font must therefore
// be selected before GetMenuRowMetrics is called.
Integer zeroHeight(HDC DC) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(DC, "0", 1, &size);
  return size.cy;
}
}  // namespace

// The expand band fits two chevrons with a gap: an odd chevron size takes 2 n + 4.
void TdxBarItemControlPainter::GetMenuRowMetrics(HDC DC, Integer& TextSize, Integer& ArrowSize,
                                                 Integer& ExpandBandHeight, Integer& GlyphReferenceSize) const {
  // The division comes first, so the arrow size grows in steps of three: text sizes 16 to 19 all
  // give 4 * 3 + 1 = 13. The order of the operations matters for the result.
  ArrowSize = (TextSize / 4) * 3 + 1;
  ExpandBandHeight = zeroHeight(DC) + 1;
  Integer n = GetExpandChevronSize(ExpandBandHeight);
  if (n % 2 != 0) ExpandBandHeight = 2 * n + 4;
  GlyphReferenceSize = 19;
}

void TdxBarItemControlPainter::DrawScrollArrow(const BarMenuView& Menu, HDC DC, bool Up, const TRect& R) const {
  Integer x = (Menu.Client.cx - Menu.BandWidth) / 2;
  // The arrow's proportions follow the text size. With 18, c is 5 and h is 4, so an upward arrow
  // has its base at (18 - 5) / 2 + 4 = 10, is 9 pixels wide and has its tip at row 6.
  Integer c = Menu.TextSize / 3 - 1;
  Integer y;
  if (Up) y = (Menu.TextSize - c) / 2 + c - 1;
  else if (Menu.ExpandShown) y = R.bottom - (Menu.TextSize - c) / 2 - c;
  else y = Menu.Client.cy - (Menu.TextSize - c) / 2 - c;
  Integer h = Menu.TextSize / 3 - 2;
  Integer tip = Up ? y - h : y + h;
  polygonIn(DC, sys(COLOR_BTNTEXT), {{x - h, y}, {x + h, y}, {x, tip}}, true);
  // One pixel larger, so that the fill around it leaves the whole arrow alone.
  std::vector<POINT> larger = {{x - h - 1, Up ? y + 1 : y - 1}, {x + h + 2, Up ? y + 1 : y - 1},
                               {x, Up ? tip - 1 : tip + 2}};
  GdiRegion arrow(CreatePolygonRgn(larger.data(), 3, ALTERNATE));
  // The arrow is cut out of the clip region and the cut is not undone here. The caller fills the
  // background after this call, so that the arrow is not overpainted, and has to restore the
  // clipping itself.
  ExtSelectClipRgn(DC, arrow.Handle(), RGN_DIFF);
}

namespace {

// The parts of DrawMenu the looks share; Flat changes the run-start line, the bottom limit
// and the hot expand band.
void drawMenuParts(const TdxBarItemControlPainter& Painter, const BarMenuView& Menu, HDC DC, bool RunStartLine,
                   bool FlatExpandBand) {
  HBRUSH brush = Menu.Brush ? Menu.Brush : Painter.GetMenuBrush();
  auto background = [&](const TRect& R) { Painter.FillMenuFace(Menu, DC, false, brush, false, R); };
  bool scrolled = false;
  // The arrow is drawn before the band is filled around it. This block has a clip scope of its
  // own, so the hole for the upper arrow is gone before the rest of the menu is painted.
  if (!isEmptyRect(Menu.TopScrollBand)) {
    ClipScope clip(DC);
    Painter.DrawScrollArrow(Menu, DC, true, Menu.TopScrollBand);
    Painter.FillMenuFace(Menu, DC, false, Painter.GetMenuBrush(), false, Menu.TopScrollBand);
    scrolled = true;
  }
  ClipScope clip(DC);
  TRect last = Menu.LastRow;
  // The lower arrow takes the place of the last row. If that row starts a run, the raised look
  // first draws the run's line above it, and the fill then starts one row lower to keep that line.
  if (Menu.BottomScrollShown && !isEmptyRect(last)) {
    Painter.DrawScrollArrow(Menu, DC, false, last);
    if (RunStartLine && Menu.LastRowStartsRun) {
      TRect line = Rect(last.left - 1, last.top - 1, last.right + 1, last.top);
      fillColor(DC, line, sys(Menu.LastRowRecent ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
      last.top += 1;
    }
    background(last);
    scrolled = true;
  }
  Integer limit = Menu.Client.cy - Painter.GetMenuBottomMargin() - (Menu.ExpandShown ? Menu.TextSize : 0);
  TRect rows;
  Integer ignored = 0;
  Painter.GetMenuClientRect(Menu, nullptr, ignored, rows);
  // The fill covers what lies between the last row and the bottom margin or the expand area. A
  // menu whose rows reach down to the limit leaves an empty rectangle, which FillMenuFace skips.
  background(Rect(rows.left, Menu.LastRow.bottom, rows.right, limit));
  // The hole around the lower arrow must not cut into the expand band, so the clipping is dropped.
  // This happens only after scrolling, so a caller's own clipping stays in force otherwise. The
  // ClipScope restores it in the end.
  if (scrolled) SelectClipRgn(DC, nullptr);
  if (!Menu.ExpandShown) return;
  TRect area = Rect(rows.left, limit, rows.right, limit + Menu.TextSize);
  // The expand area is one text size high, and the band sits at its lower end. With limit 180,
  // text size 18 and a band of 14, the area runs from 180 to 198 and the band from 184; the four
  // rows above are plain background.
  TRect band = Rect(area.left, area.bottom - Menu.ExpandBandHeight, area.right, area.bottom);
  background(Rect(area.left, area.top, area.right, band.top));
  bool hot = Menu.MarkState == 1;
  if (FlatExpandBand) {
    // The flat looks paint the one-pixel column left of the band separately, so the hot frame
    // starts at the band itself and does not cover that column.
    background(Rect(band.left - 1, band.top, band.left, band.bottom));
    if (hot) {
      Painter.DrawHighlightFrame(Menu.Control, DC, band);
      TRect inner = band;
      InflateRect(&inner, -1, -1);
      Painter.FillMenuFace(Menu, DC, true, Painter.GetSelectedBrush(Menu.Control), false, inner);
    } else {
      background(band);
    }
    Painter.DrawExpandButton(Menu, DC, hot, band);
    return;
  }
  if (hot) {
    TRect edge = band;
    DrawEdge(DC, &edge, BDR_RAISEDINNER, BF_RECT);
    InflateRect(&edge, -1, -1);
    // The raised look shows a hot band as a raised edge around the brush for rarely used rows, or
    // around the down brush when the menu has none. DrawExpandButton is then told that the band is
    // not hot, so the chevrons keep the plain text colour.
    FillRect(DC, &edge, Menu.RarelyUsedBrush ? Menu.RarelyUsedBrush : Painter.GetDownBrush(Menu.Control));
  } else {
    background(band);
  }
  Painter.DrawExpandButton(Menu, DC, false, band);
}

}  // namespace

void TdxBarItemControlPainter::DrawMenu(const BarMenuView& Menu, HDC DC) const {
  drawMenuParts(*this, Menu, DC, true, false);
}

// =======================================================================================
// Flat look
// =======================================================================================

Integer TdxBarItemControlFlatPainter::GetSubItemArrowSize(const TdxBarItemControl* Control) const {
  if (isMainMenuBar(Control->Parent())) return 8;
  return TdxBarItemControlPainter::GetSubItemArrowSize(Control);
}

// A menu row as high and as wide as a button row of the look.
Integer TdxBarItemControlFlatPainter::GetSubItemHeight(const TdxBarItemControl* Control) const {
  Integer h = TdxBarItemControlPainter::GetSubItemHeight(Control);
  return Control->Parent()->IsMenu() ? h + 2 : h;
}

Integer TdxBarItemControlFlatPainter::GetSubItemWidth(const TdxBarItemControl* Control) const {
  Integer w = TdxBarItemControlPainter::GetSubItemWidth(Control);
  return Control->Parent()->IsMenu() ? w + 9 : w;
}

// Plain captions (selected only on a white face), which stay put while down; flat arrows.
TdxBarItemControlPainter::SubItemLook TdxBarItemControlFlatPainter::GetSubItemLook(TdxBarPaintType Kind, bool Down,
                                                                                  bool Selected) const {
  bool white = dxIsButtonFaceWhite();
  SubItemLook look;
  look.Plain = !white;
  look.CaptionSelected = Selected && !Down && white;
  look.MovesWhenDown = false;
  look.FlatArrow = true;
  // In a menu the arrow is highlighted whenever the row is selected, even while the item is down.
  // On a toolbar an item that is down loses the highlight.
  look.ArrowHighlighted = Selected && white && (Kind == ptMenu || !Down);
  return look;
}

HBRUSH TdxBarItemControlFlatPainter::GetBarBrush(const TCustomdxBarControl* Bar) const {
  return managerBrush(Bar, TdxBarManager::pbFlatBar, COLOR_BTNFACE);
}

HBRUSH TdxBarItemControlFlatPainter::GetToolbarBrush(const TCustomdxBarControl* Bar) const {
  auto* toolbar = dynamic_cast<const TdxBarControl*>(Bar);
  // The main menu and status bars use the system face and not the look's own bar brush, so they
  // blend with the window they belong to.
  if (isMainMenuBar(Bar) || (toolbar && toolbar->Bar()->IsStatusBar())) return GetSysColorBrush(COLOR_BTNFACE);
  return GetBarBrush(Bar);
}

HBRUSH TdxBarItemControlFlatPainter::GetDownBrush(const TCustomdxBarControl* Bar) const {
  return managerBrush(Bar, TdxBarManager::pbFlatDown, COLOR_BTNFACE);
}

HBRUSH TdxBarItemControlFlatPainter::GetDownSelectedBrush(const TCustomdxBarControl* Bar) const {
  return managerBrush(Bar, TdxBarManager::pbFlatDownSelected, COLOR_HIGHLIGHT);
}

HBRUSH TdxBarItemControlFlatPainter::GetSelectedBrush(const TCustomdxBarControl* Bar) const {
  return managerBrush(Bar, TdxBarManager::pbFlatSelected, COLOR_HIGHLIGHT);
}

HBRUSH TdxBarItemControlFlatPainter::GetOwnerBrush(const TCustomdxBarControl* Bar) const {
  return managerBrush(Bar, TdxBarManager::pbFlatBar, COLOR_BTNFACE);
}

COLORREF TdxBarItemControlFlatPainter::GetCaptionButtonColor(const TdxBarControl*, Integer State) const {
  return sys(State == 1 || State == 2 ? COLOR_BTNTEXT : COLOR_CAPTIONTEXT);
}

Integer TdxBarItemControlFlatPainter::GetMarkArrowColorIndex(const TdxBarControl* Bar) const {
  // On a white button face the hot mark is filled with the selected brush, so its arrow takes the
  // face colour to stand out.
  return dxIsButtonFaceWhite() && Bar->MarkState() == 1 ? COLOR_BTNFACE : COLOR_BTNTEXT;
}

void TdxBarItemControlFlatPainter::GetItemTextColorAndBrush(const TdxBarItemControl* Control, TdxBarPaintType,
                                                            bool Pressed, bool Selected, bool, COLORREF& TextColor,
                                                            HBRUSH& Brush) const {
  // There are three cases. An unselected item shows the bar's background. A pressed item, or any
  // selected one on a white face, gets the stronger brush with highlight text. Other selected
  // items get the light selected brush and keep the normal text colour.
  TCustomdxBarControl* bar = Control->Parent();
  TextColor = sys(COLOR_BTNTEXT);
  if (!Selected) {
    Brush = bar ? bar->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
  } else if (Pressed || dxIsButtonFaceWhite()) {
    Brush = GetDownSelectedBrush(bar);
    TextColor = sys(COLOR_HIGHLIGHTTEXT);
  } else {
    Brush = GetSelectedBrush(bar);
  }
}

HBRUSH TdxBarItemControlFlatPainter::GetGlyphBrush(const TdxBarItemControl* Control, TdxBarPaintType Kind, bool,
                                                   bool Pressed, bool Down, bool Hot, bool) const {
  TCustomdxBarControl* bar = Control->Parent();
  // The order of the tests is the priority: hot together with pressed or down, then hot, then
  // down, then at rest. At rest a menu shows the glyph column's brush, while a toolbar shows its
  // own background.
  if (Hot && (Pressed || Down)) return GetDownSelectedBrush(bar);
  if (Hot) return GetSelectedBrush(bar);
  if (Down) return GetDownBrush(bar);
  if (Kind == ptMenu) return GetBarBrush(bar);
  return bar ? bar->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

void TdxBarItemControlFlatPainter::DrawHighlightFrame(const TCustomdxBarControl*, HDC DC, const TRect& R) const {
  DrawFocusFrame(DC, R);
}

void TdxBarItemControlFlatPainter::DrawBarControlFrame(const TCustomdxBarControl* Bar, HDC DC, const TRect& R) const {
  FrameRect(DC, &R, managerBrush(Bar, TdxBarManager::pbFlatFrame, COLOR_BTNSHADOW));
}

void TdxBarItemControlFlatPainter::DrawOpenFace(const TCustomdxBarControl* Bar, HDC DC, HWND Popup,
                                                const TRect& R) const {
  // The frame opens where the popup touches R, and then the inside is filled with the owner brush.
  // When Popup is null there is no joint, so the frame closes all round, which is how DrawMarkFace
  // uses it.
  DrawOwnerJoint(Bar, DC, nullptr, Popup, R);
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  FillRect(DC, &inner, GetOwnerBrush(Bar));
}

// The popup's client rectangle decides where the frame opens (its own border keeps the
// corners); a popup whose client area does not reach the item is taken whole.
void TdxBarItemControlFlatPainter::DrawOwnerJoint(const TCustomdxBarControl* Bar, HDC DC,
                                                  const TdxBarItemControl* Owner, HWND Popup, const TRect& R) const {
  // The popup's rectangles are converted to the bar's client coordinates, so the bar needs a
  // window. Without one nothing is drawn.
  if (!Bar || !const_cast<TCustomdxBarControl*>(Bar)->HandleAllocated()) return;
  HWND barWindow = const_cast<TCustomdxBarControl*>(Bar)->Handle();
  TRect joint = Rect(0, 0, 0, 0), popupRect = Rect(0, 0, 0, 0);
  if (Popup && IsWindow(Popup)) {
    RECT window, client;
    GetWindowRect(Popup, &window);
    GetClientRect(Popup, &client);
    MapWindowPoints(Popup, barWindow, reinterpret_cast<POINT*>(&client), 2);
    MapWindowPoints(nullptr, barWindow, reinterpret_cast<POINT*>(&window), 2);
    // The popup's window decides which edge it touches, its client area how far along.
    joint = touchingEdge(R, Rect(client.left, window.top, client.right, window.bottom));
    // The first try is for popups above or below the item: the window gives the touching edge and
    // the client area the extent along it. This second try swaps the two axes for popups at the
    // side.
    if (isEmptyRect(joint)) joint = touchingEdge(R, Rect(window.left, client.top, window.right, client.bottom));
    if (isEmptyRect(joint)) joint = touchingEdge(R, window);
    popupRect = window;
  }
  ClipScope clip(DC);
  // The joint is filled first and then excluded from the clipping, so the frame drawn afterwards
  // leaves that stretch open. The reverse order would draw the frame across it.
  if (!isEmptyRect(joint)) {
    DrawOwnerItemJoint(Bar, DC, Owner, joint, popupRect);
    ExcludeClipRect(DC, joint.left, joint.top, joint.right, joint.bottom);
  }
  DrawBarControlFrame(Bar, DC, R);
}

void TdxBarItemControlFlatPainter::DrawOwnerItemJoint(const TCustomdxBarControl* Bar, HDC DC,
                                                      const TdxBarItemControl*, const TRect& R, const TRect&) const {
  // In this look the joint has the colour of the owner's face, so the item and its popup appear as
  // one area. The popup's rectangle is ignored here; the Office11 version needs it.
  FillRect(DC, &R, GetOwnerBrush(Bar));
}

void TdxBarItemControlFlatPainter::DrawButtonFrame(const TdxBarItemControl* Control, HDC DC, bool DropDown,
                                                   bool Pressed, bool Down, bool Hot, bool, TdxBarPaintType Kind,
                                                   const TRect& R, bool Fits, HBRUSH Brush) const {
  // An item that is down gets a frame anywhere, a hot one only outside menus, because a selected
  // menu row is framed as a whole by its header. Other items with a glyph that fits get their ring
  // filled with the face, which wipes an earlier frame.
  if (Down || (Hot && Kind != ptMenu)) {
    // A drop-down button that is down has its menu open: it joins the menu with the plain
    // frame of an owner item.
    if (DropDown && Down) DrawOwnerJoint(Control->Parent(), DC, Control, openPopupOf(Control), R);
    else DrawHighlightFrame(Control->Parent(), DC, R);
  } else if (Fits) {
    FrameFace(Control, DC, Down || Hot || Pressed, Brush, R);
  }
}

// Flat glyphs: lightened at rest, shadowed while hot.
void TdxBarItemControlFlatPainter::DrawGlyph(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType, bool Pressed,
                                             bool Down, bool Hot, Integer ImageIndex, TCustomImageList* Images,
                                             TBitmap* Glyph, const TRect& GlyphRect, const TRect& Face, bool Fits,
                                             HBRUSH Brush) const {
  TRect face = Face;
  // The outer ring was painted by DrawButtonFrame, so a fitting glyph's face is reduced by that
  // one pixel. The glyph routine then leaves the frame alone.
  if (Fits) InflateRect(&face, -1, -1);
  bool copyBackground = false;
  // On a double-buffered bar the face of an item at rest is filled here, and the glyph routine is
  // told to work over what is already in the DC. For items that are hot, down or pressed it gets
  // the brush to paint the face itself.
  if (Control->Parent() && Control->Parent()->NeedsDoubleBuffering() && !Down && !Hot && !Pressed) {
    FillFace(Control, DC, false, Brush, face);
    copyBackground = true;
  }
  // State images are drawn unaltered when the item is enabled, or when it has no bitmap glyph of
  // its own. A disabled item with its own glyph goes through the usual disabled drawing.
  bool asIs = Control->HasStateImages() && (Control->GetEnabled() || !Glyph || Glyph->Empty());
  TdxBarManager* manager = Control->BarManager();
  dxBarDrawGlyph(DC, Brush, face, manager ? manager->ImageListBkColor() : clFuchsia,
                 GetDisabledFadeColor(Control->Parent()), copyBackground, true, Pressed, Down, Hot, true, false, asIs,
                 ImageIndex, Images, Glyph, GlyphRect);
}

void TdxBarItemControlFlatPainter::DrawLoweredBorder(const TdxBarItemControl*, HDC DC, TRect& R) const {
  // R shrinks by the border's width, so the caller can go on drawing inside it.
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  InflateRect(&R, -1, -1);
}

void TdxBarItemControlFlatPainter::DrawDropDownPart(const TdxBarItemControl* Control, HDC DC,
                                                    TdxBarPaintType PaintType, bool DropDownEnabled, bool DroppedDown,
                                                    bool PressedLook, bool Selected, HBRUSH Brush,
                                                    const TRect& R) const {
  TCustomdxBarControl* bar = Control->Parent();
  TRect r = R;
  bool menu = PaintType == ptMenu;
  // On a toolbar the part starts one pixel further left, so its frame shares a column with the
  // frame of the button beside it and no double line appears.
  if (!menu) r.left -= 1;
  // On a toolbar the open button's joint, drawn over the whole view, stays as it is.
  if (menu || !DroppedDown) {
    if (Selected) DrawHighlightFrame(bar, DC, r);
    else if (menu) FrameRect(DC, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    else FrameRect(DC, &r, bar ? bar->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE));
    TRect inner = r;
    InflateRect(&inner, -1, -1);
    FillFace(Control, DC, DroppedDown || PressedLook || Selected, Brush, inner);
  }
  bool enabled = Control->GetEnabled() && DropDownEnabled;
  bool white = dxIsButtonFaceWhite();
  if (menu) {
    // In a menu the arrow points to the side and its size comes from the bar, or is 4 without one.
    // On a toolbar it points down. An open part in a menu keeps its arrow highlighted, whereas on
    // a toolbar an open part does not.
    DrawItemArrowSized(DC, r, true, enabled, (white && Selected) || DroppedDown, bar ? bar->SeparatorBase() : 4,
                       false);
  } else {
    DrawItemArrow(DC, r, true, Selected && !DroppedDown && white, enabled, true);
  }
}

// The bar's own background around one line of button shadow.
void TdxBarItemControlFlatPainter::DrawSeparator(const TCustomdxBarControl* Bar, HDC DC, bool HorizontalLine,
                                                 HBRUSH Brush, const TRect& R) const {
  Integer indent = GetSeparatorIndent(Bar, HorizontalLine);
  Bar->DrawBackground(DC, R, Brush);
  TRect line = R;
  if (HorizontalLine) {
    line.top += indent;
    line.bottom = line.top + 1;
  } else {
    line.left += indent;
    line.right = line.left + 1;
  }
  fillColor(DC, line, sys(COLOR_BTNSHADOW));
}

// A face-coloured frame with its corners cut, and a grip band of alternating lines.
void TdxBarItemControlFlatPainter::DrawDragMark(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {
  TRect r = R;
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FrameRect(DC, &r, face);
  InflateRect(&r, -1, -1);
  COLORREF faceColor = sys(COLOR_BTNFACE);
  // The corners of the second ring are set to face one by one, which makes the inner area look
  // slightly rounded.
  SetPixel(DC, r.left, r.top, faceColor);
  SetPixel(DC, r.right - 1, r.top, faceColor);
  SetPixel(DC, r.left, r.bottom - 1, faceColor);
  SetPixel(DC, r.right - 1, r.bottom - 1, faceColor);
  InflateRect(&r, -1, -1);
  // The frame above belongs to any docked bar, while the grip is just for bars that can be moved.
  if (!Bar->Bar()->CanMove()) return;
  Integer start = GetDragMarkOffset(), width = GetDragMarkWidth();
  bool vertical = Bar->IsVertical();
  // The grip band runs across the bar, 3 pixels short at each side. Start and width are measured
  // along the bar from its inner edge, so both cases use the same two numbers.
  TRect band = vertical ? Rect(r.left + 3, r.top + start, r.right - 3, r.top + start + width)
                        : Rect(r.left + start, r.top + 3, r.left + start + width, r.bottom - 3);
  HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
  if (vertical) {
    for (Integer x = band.left; x < band.right; ++x) {
      TRect line = Rect(x, band.top, x + 1, band.bottom);
      // Lines are counted from the band's own edge, so the first is a shadow line wherever the bar
      // lies. The lines between them take the bar's brush.
      FillRect(DC, &line, (x - band.left) % 2 == 0 ? shadow : Brush);
    }
  } else {
    for (Integer y = band.top; y < band.bottom; ++y) {
      TRect line = Rect(band.left, y, band.right, y + 1);
      FillRect(DC, &line, (y - band.top) % 2 == 0 ? shadow : Brush);
    }
  }
}

TRect TdxBarItemControlFlatPainter::GetMarkRect(const TdxBarControl* Bar) const {
  Integer w = clientWidthOf(Bar), h = clientHeightOf(Bar);
  // The mark is a strip at the far end of the client area, the right end or the bottom, as wide as
  // the bar is thick. Painting and invalidation both rely on this rectangle.
  return Bar->IsVertical() ? Rect(0, h - TdxBarControl::MarkSize, w, h) : Rect(w - TdxBarControl::MarkSize, 0, w, h);
}

void TdxBarItemControlFlatPainter::DrawMarkFace(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  // State 2 shows the open mark, 1 the hot one, and other values the mark at rest. At rest the
  // ring is drawn with the brush and the inside with the bar's background, so a background picture
  // shows through.
  switch (Bar->MarkState()) {
    case 2:
      // The mark's popup is open: the face joins it.
      DrawOpenFace(Bar, DC, nullptr, R);
      break;
    case 1:
      DrawHighlightFrame(Bar, DC, R);
      FillRect(DC, &inner, GetSelectedBrush(Bar));
      break;
    default:
      FrameRect(DC, &R, Brush);
      Bar->DrawBackground(DC, inner, Brush);
      break;
  }
}

void TdxBarItemControlFlatPainter::DrawMarkGlyphs(const TdxBarControl* Bar, HDC DC, const TRect& R) const {
  markArrow(Bar, DC, R, sys(GetMarkArrowColorIndex(Bar)));
  TdxBarItemControlPainter::DrawMarkGlyphs(Bar, DC, R);
}

void TdxBarItemControlFlatPainter::DrawMarkChevron(const TdxBarControl* Bar, HDC DC, Integer X) const {
  markChevron(Bar, DC, X);
}

void TdxBarItemControlFlatPainter::GetCaptionTextStart(const TdxBarControl*, Integer& Left, const TRect& R) const {
  Left = R.left + 2;
}

TRect TdxBarItemControlFlatPainter::GetCaptionMarkRect(const TdxBarControl* Bar, const TRect& R) const {
  // The mark is a square as high as the caption. With a close button next to it, one column is
  // left free: R = (2, 2, 100, 18) gives size 16 and the square (83, 2, 99, 18). DrawCaptionMark
  // fills that free column, and the maximum keeps the square from starting before R.
  Integer size = heightOf(R);
  Integer right = R.right - (Bar->Bar()->AllowClose() ? 1 : 0);
  Integer left = std::max(R.left, right - size);
  return Rect(left, R.top, left + size, R.bottom);
}

void TdxBarItemControlFlatPainter::DrawFloatingBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                      const TRect& R) const {
  TRect r = R;
  FrameRect(DC, &r, managerBrush(Bar, TdxBarManager::pbFlatFrame, COLOR_BTNSHADOW));
  InflateRect(&r, -1, -1);
  FrameRect(DC, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  // Two rings are drawn above, so the loop starts at 2 and adds rings until the whole frame width
  // is covered. A frame width of 2 or less adds none.
  for (Integer i = 2; i < GetFloatingFrameWidth(); ++i) {
    InflateRect(&r, -1, -1);
    FrameRect(DC, &r, Brush);
  }
}

// The face, then a two-pixel-thick cross in a square as wide as the face allows.
void TdxBarItemControlFlatPainter::DrawCloseButton(const TdxBarControl* Bar, HDC DC, const TRect& R) const {
  Integer state = Bar->CloseButtonState();
  DrawCloseButtonFace(Bar, DC, state, R);
  TRect r = R;
  // The cross needs an even square. A face of 15 x 15 shrinks to 9 x 7, the width is made 8 and
  // the height set to match. Each diagonal is then drawn twice, one pixel apart, which gives its
  // thickness.
  InflateRect(&r, -3, -4);
  if (widthOf(r) % 2 != 0) r.right -= 1;
  r.bottom = r.top + widthOf(r);
  COLORREF color = GetCaptionButtonColor(Bar, state);
  lineIn(DC, color, r.left, r.top, r.right - 1, r.bottom);
  lineIn(DC, color, r.left + 1, r.top, r.right, r.bottom);
  lineIn(DC, color, r.left, r.bottom - 1, r.right - 1, r.top - 1);
  lineIn(DC, color, r.left + 1, r.bottom - 1, r.right, r.top - 1);
}

void TdxBarItemControlFlatPainter::DrawCaptionMark(const TdxBarControl* Bar, HDC DC, const TRect& R) const {
  // This is the column GetCaptionMarkRect leaves between the mark and the close button. It lies
  // outside R, so nothing else in this method paints it.
  if (Bar->Bar()->AllowClose()) fillColor(DC, Rect(R.right, R.top, R.right + 1, R.bottom), GetCaptionColor(Bar, false));
  // While its popup is open the mark looks like an owner item, with a bar frame around the owner
  // brush. Otherwise it shares the close button's face for the same state.
  if (Bar->MarkState() == 2) {
    DrawBarControlFrame(Bar, DC, R);
    TRect inner = R;
    InflateRect(&inner, -1, -1);
    FillRect(DC, &inner, GetOwnerBrush(Bar));
  } else {
    DrawCloseButtonFace(Bar, DC, Bar->MarkState(), R);
  }
  DrawCaptionMarkArrow(Bar, DC, R);
}

void TdxBarItemControlFlatPainter::GetMenuClientRect(const BarMenuView& Menu, Integer* Width, Integer& BottomLimit,
                                                     TRect& R) const {
  // The flat menus have one-pixel margins where the base look has two. As there, R comes back
  // without height, and a Width pointer switches off the lower limit. GetMenuSize below is matched
  // to these margins, so change both together.
  R = Rect(Menu.BandWidth + 1, 1, Menu.Client.cx - 1, 1);
  if (Width) {
    *Width = 0;
    BottomLimit = std::numeric_limits<Integer>::max();
  } else {
    BottomLimit = Menu.Client.cy - 1 - (Menu.ExpandShown ? Menu.TextSize : 0);
  }
}

void TdxBarItemControlFlatPainter::GetMenuSize(const BarMenuView& Menu, TSize& Size, Integer Extra) const {
  Size.cx = Size.cx == 0 ? 100 : Size.cx + Menu.BandWidth + 4;
  if (Extra < 3 || Menu.ExpandShown) Extra += Menu.TextSize;
  Size.cy = Extra + 3 + (Menu.HasDetachCaption ? GetDetachCaptionHeight(Menu) : 0);
}

void TdxBarItemControlFlatPainter::DrawMenuBorder(const BarMenuView& Menu, HDC DC, const TRect& R) const {
  FrameRect(DC, &R, managerBrush(Menu.Control, TdxBarManager::pbFlatFrame, COLOR_BTNSHADOW));
  // The part of the border next to the owner item is painted over after the frame, so the menu
  // opens towards its owner. An empty OwnerEdge leaves the border closed.
  if (!isEmptyRect(Menu.OwnerEdge)) FillRect(DC, &Menu.OwnerEdge, GetOwnerBrush(Menu.Control));
  if (!Menu.HasDetachCaption) return;
  TRect r = R;
  InflateRect(&r, -1, -1);
  fillColor(DC, Rect(r.left, r.top, r.right, r.top + 1), sys(COLOR_WINDOW));
  // The caption's band lies below one line of window colour and gets a column of the same colour
  // at each side. The caption itself is then placed by its insets from R.
  TRect band = Rect(r.left, r.top + 1, r.right, r.top + 1 + Menu.DetachBandSize);
  fillColor(DC, Rect(band.left, band.top, band.left + 1, band.bottom), sys(COLOR_WINDOW));
  fillColor(DC, Rect(band.right - 1, band.top, band.right, band.bottom), sys(COLOR_WINDOW));
  TRect inset = GetDetachCaptionInset();
  TRect caption = Rect(R.left + inset.left, R.top + inset.top, R.right - inset.right, 0);
  caption.bottom = caption.top + Menu.DetachBandSize;
  DrawDetachCaption(Menu, DC, caption);
}

void TdxBarItemControlFlatPainter::DrawMenuFrame(const BarMenuView&, HDC DC, HBRUSH Brush, const TRect& R) const {
  FrameRect(DC, &R, GetMenuBrush());
  // The left side is drawn over the frame in the given brush, one pixel short at both ends, so the
  // corners keep the menu brush.
  TRect left = Rect(R.left, R.top + 1, R.left + 1, R.bottom - 1);
  FillRect(DC, &left, Brush);
}

// A 33-pixel grip of every other pixel row, centred, on the selected or flat bar face.
void TdxBarItemControlFlatPainter::DrawDetachCaption(const BarMenuView& Menu, HDC DC, const TRect& R) const {
  TRect r = R;
  if (Menu.Active) {
    DrawHighlightFrame(Menu.Control, DC, r);
    InflateRect(&r, -1, -1);
    FillRect(DC, &r, GetSelectedBrush(Menu.Control));
  } else {
    FillRect(DC, &r, GetBarBrush(Menu.Control));
  }
  // The grip is 33 pixels wide and centred on R, not on the rectangle reduced by the highlight
  // frame, so it does not jump when the caption becomes active. A caption 7 high gets lines in
  // rows 1, 3 and 5.
  Integer left = (R.left + R.right - 33) / 2;
  COLORREF color = sys(Menu.Active ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
  for (Integer y = R.top + 1; y < R.bottom - 1; y += 2) fillColor(DC, Rect(left, y, left + 33, y + 1), color);
}

TRect TdxBarItemControlFlatPainter::DrawMenuSeparator(const BarMenuView& Menu, const BarMenuRow& Row, bool,
                                                      const TRect& R, HDC DC) const {
  TRect s = Rect(R.left, R.top - Menu.SeparatorHeight, R.right, R.top);
  // A look with its own background for rarely used rows gets it through FillMenuFace, also under
  // the glyph column. For the other looks the column takes the bar brush, and separators inside a
  // run are filled like selected areas.
  bool ownLook = HasOwnRarelyUsedLook();
  HBRUSH brush = Row.NonRecent && Row.StartsRun && !ownLook ? GetMenuBrush() : (Menu.Brush ? Menu.Brush : GetMenuBrush());
  bool selected = Row.NonRecent && !Row.StartsRun && !ownLook;
  TRect column = Rect(s.left, s.top, s.left + Row.TextIndent, s.bottom);
  if (ownLook) FillMenuFace(Menu, DC, false, brush, Row.NonRecent, column);
  else FillRect(DC, &column, GetBarBrush(Menu.Control));
  FillMenuFace(Menu, DC, selected, brush, Row.NonRecent, Rect(column.right, s.top, s.right, s.bottom));
  // The line is one pixel high in the middle of the strip. It starts after the glyph column and
  // the indent and runs one pixel past the right edge.
  Integer middle = (s.top + s.bottom) / 2;
  TRect line = Rect(column.right + GetMenuSeparatorIndent(), middle, s.right + 1, middle + 1);
  FillRect(DC, &line, GetMenuSeparatorBrush());
  return s;
}

void TdxBarItemControlFlatPainter::GetMenuRowMetrics(HDC DC, Integer& TextSize, Integer& ArrowSize,
                                                     Integer& ExpandBandHeight, Integer& GlyphReferenceSize) const {
  // TextSize is input and output at once. It is raised first, so the arrow size below is computed
  // from the new row height: 17 becomes 18 and gives 13. The caller has to lay out its rows with
  // the changed value.
  TextSize += 1;
  ArrowSize = (TextSize / 4) * 3 + 1;
  Integer height = zeroHeight(DC);
  ExpandBandHeight = height + 1;
  Integer n = GetExpandChevronSize(height - 1);
  if (n % 2 != 0) ExpandBandHeight = 2 * n + 4;
  GlyphReferenceSize = 20;
}

void TdxBarItemControlFlatPainter::DrawMenu(const BarMenuView& Menu, HDC DC) const {
  drawMenuParts(*this, Menu, DC, false, true);
}

Integer TdxBarItemControlFlatPainter::GetExpandChevronSize(Integer Height) const {
  // Sizes from 5 upwards are rounded down to an even number, smaller ones stay. A height of 14
  // gives 5 and then 4, a height of 10 gives 3. Heights below 6 give zero or less, which
  // DrawExpandButton treats as nothing to draw.
  Integer n = (Height - 4) / 2;
  if (n >= 5) n -= n % 2;
  return n;
}

void TdxBarItemControlFlatPainter::DrawDropDownFrame(HWND Window, bool HasBand, bool Hot, TRect& GripRect,
                                                     TRect& CloseRect, Byte Corner, bool Pressed) const {
  PaintDropDownNonClient(Window, HasBand, true, Corner, GripRect, CloseRect, Hot, Pressed);
}

// =======================================================================================
// Office11 look
// =======================================================================================

TRect TdxBarItemControlOffice11Painter::GetBarBorderRect(const TdxBar* Bar, TdxBarDockingStyle Style) const {
  // The main menu bar keeps a border of two pixels across its direction and none along it.
  // DrawDragMark paints exactly these two strips with the dock's colours, so the widths must stay
  // the same in both places.
  if (Bar && Bar->IsMainMenu())
    return Style == dsLeft || Style == dsRight ? Rect(2, 0, 2, 0) : Rect(0, 2, 0, 2);
  return TdxBarItemControlPainter::GetBarBorderRect(Bar, Style);
}

bool TdxBarItemControlOffice11Painter::HasDropDownHotPart() const { return !dxIsOffice11ThemeScheme(); }

// The Office11 brushes come from one shared set and not from the bar's manager, so Bar is ignored
// here and in the brush methods that follow. The brushes are borrowed and must not be deleted.
HBRUSH TdxBarItemControlOffice11Painter::GetBarBrush(const TCustomdxBarControl*) const { return office11MenuBrush(); }
HBRUSH TdxBarItemControlOffice11Painter::GetToolbarBrush(const TCustomdxBarControl* Bar) const {
  return TdxBarItemControlFlatPainter::GetToolbarBrush(Bar);
}
HBRUSH TdxBarItemControlOffice11Painter::GetDownBrush(const TCustomdxBarControl*) const { return office11DownBrush(); }
HBRUSH TdxBarItemControlOffice11Painter::GetDownSelectedBrush(const TCustomdxBarControl*) const {
  return office11DownSelectedBrush();
}
HBRUSH TdxBarItemControlOffice11Painter::GetSelectedBrush(const TCustomdxBarControl*) const {
  return office11SelectedBrush();
}
HBRUSH TdxBarItemControlOffice11Painter::GetMenuBrush() const { return office11MenuBrush(); }
HBRUSH TdxBarItemControlOffice11Painter::GetOwnerBrush(const TCustomdxBarControl*) const { return office11OpenBrush(); }
HBRUSH TdxBarItemControlOffice11Painter::GetFrameBrush(const TCustomdxBarControl*) const { return office11FrameBrush(); }
HBRUSH TdxBarItemControlOffice11Painter::GetMenuSeparatorBrush() const { return office11SeparatorDarkBrush(); }
TColor TdxBarItemControlOffice11Painter::GetDisabledFadeColor(const TCustomdxBarControl*) const {
  return office11MarkColor1(0);
}
COLORREF TdxBarItemControlOffice11Painter::GetCaptionColor(const TdxBarControl*, bool) const {
  return rgbOf(office11CaptionColor());
}
COLORREF TdxBarItemControlOffice11Painter::GetCaptionTextColor(const TdxBarControl*) const {
  return rgbOf(office11CaptionTextColor());
}
COLORREF TdxBarItemControlOffice11Painter::GetCaptionButtonColor(const TdxBarControl*, Integer State) const {
  if (State == 1) return rgbOf(office11CaptionButtonHotColor());
  if (State == 2) return rgbOf(office11CaptionButtonPressedColor());
  return rgbOf(office11CaptionTextColor());
}

void TdxBarItemControlOffice11Painter::GetTextColors(const TdxBarItemControl*, bool Enabled, bool Selected,
                                                     bool FlatPlain, COLORREF& Main, COLORREF& Offset) const {
  // Disabled text wins over a selection, and a flat plain caption keeps the normal colour even
  // when selected. Offset is given the same colour as Main, so text drawn a second time with it
  // does not look embossed.
  if (!Enabled) Main = rgbOf(Office11DisabledTextColor);
  else if (Selected && !FlatPlain) Main = dxIsButtonFaceWhite() ? RGB(255, 255, 255) : rgbOf(office11SelectedTextColor());
  else Main = rgbOf(Office11TextColor);
  Offset = Main;
}

void TdxBarItemControlOffice11Painter::GetItemTextColorAndBrush(const TdxBarItemControl* Control, TdxBarPaintType,
                                                                bool Pressed, bool Selected, bool Enabled,
                                                                COLORREF& TextColor, HBRUSH& Brush) const {
  TCustomdxBarControl* bar = Control->Parent();
  // A disabled item is settled first and gets the system face, whether it is selected or not.
  if (!Enabled) {
    TextColor = rgbOf(Office11DisabledTextColor);
    Brush = GetSysColorBrush(COLOR_BTNFACE);
    return;
  }
  TextColor = rgbOf(Office11TextColor);
  if (!Selected) {
    Brush = bar ? bar->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
    return;
  }
  Brush = Pressed ? GetDownSelectedBrush(bar) : GetSelectedBrush(bar);
  // On a white face selected text turns white. Otherwise the system's highlight text colour is
  // used only for a pressed item outside the Office11 theme schemes, and the normal text colour
  // set above stays in the other cases.
  if (dxIsButtonFaceWhite()) TextColor = RGB(255, 255, 255);
  else if (Pressed && !dxIsOffice11ThemeScheme()) TextColor = sys(COLOR_HIGHLIGHTTEXT);
}

HBRUSH TdxBarItemControlOffice11Painter::GetGlyphBrush(const TdxBarItemControl* Control, TdxBarPaintType Kind,
                                                       bool DropDown, bool Pressed, bool Down, bool Hot,
                                                       bool NoGlyph) const {
  // At rest a menu row's glyph sits on the menu's own background, so the gradient column behind it
  // stays visible. Other states are left to the flat rules.
  if (Kind == ptMenu && !Hot && !Down)
    return Control->Parent() ? Control->Parent()->BackgroundBrush() : GetMenuBrush();
  return TdxBarItemControlFlatPainter::GetGlyphBrush(Control, Kind, DropDown, Pressed, Down, Hot, NoGlyph);
}

void TdxBarItemControlOffice11Painter::DrawHighlightFrame(const TCustomdxBarControl*, HDC DC, const TRect& R) const {
  dxFrameOffice11Rect(DC, R);
}

void TdxBarItemControlOffice11Painter::DrawBarControlFrame(const TCustomdxBarControl*, HDC DC, const TRect& R) const {
  FrameRect(DC, &R, office11FrameBrush());
}

// An owner item on a toolbar continues into its popup in the bar's gradient colour on the
// popup's side.
void TdxBarItemControlOffice11Painter::DrawOwnerItemJoint(const TCustomdxBarControl* Bar, HDC DC,
                                                          const TdxBarItemControl* Owner, const TRect& R,
                                                          const TRect& PopupRect) const {
  // Just buttons and sub-items on a toolbar get the gradient colour. A joint without an owner, or
  // one in a menu, is filled as in the flat look.
  bool ownerItem = dynamic_cast<const TdxBarSubItemControl*>(Owner) || dynamic_cast<const TdxBarButtonControl*>(Owner);
  if (!ownerItem || !dynamic_cast<const TdxBarControl*>(Bar)) {
    TdxBarItemControlFlatPainter::DrawOwnerItemJoint(Bar, DC, Owner, R, PopupRect);
    return;
  }
  // A joint wider than it is high lies on a horizontal edge, so the popup's vertical middle is
  // compared, otherwise the horizontal one. For the joint (10, 21, 60, 22) and a popup from 21 to
  // 300, the middle 160 is not above 21, so the popup comes after the item.
  bool popupBefore = widthOf(R) > heightOf(R) ? (PopupRect.top + PopupRect.bottom) / 2 < R.top
                                              : (PopupRect.left + PopupRect.right) / 2 < R.left;
  dxFillRectColor(DC, R, popupBefore ? Office11BarColor2 : Office11BarColor1);
}

void TdxBarItemControlOffice11Painter::InvalidateMark(const TdxBarControl* Bar) const {
  TdxBarItemControlFlatPainter::InvalidateMark(Bar);
  // On a docked bar the mark's gradient runs on into the frame, where InvalidateRect does not
  // reach. WM_NCPAINT is sent so that DrawDragMark repaints that part as well; otherwise the frame
  // would keep the previous state's colours.
  if (Bar->DockingStyle() != dsNone) SendMessageA(const_cast<TdxBarControl*>(Bar)->Handle(), WM_NCPAINT, 1, 0);
}

// Toolbars with a single border have a gradient of their own; the main menu bar and bars
// without border let the dock's gradient run on under them (a dock with a picture of its
// own is left to the bar's colour).
bool TdxBarItemControlOffice11Painter::DrawsDockedBarBackground(const TdxBarControl* Bar) const {
  // The tests go from exclusion to need. Floating bars and bars with their own picture are out,
  // toolbars with a single border need nothing further, and the rest need a dock that has a window
  // and no picture.
  if (Bar->DockingStyle() == dsNone || !Bar->Bar()->BackgroundBitmap()->Empty()) return false;
  if (hasSingleBorder(Bar) && !Bar->Bar()->IsMainMenu()) return true;
  TdxDockControl* dock = Bar->Bar()->RealDockControl();
  return dock && dock->HandleAllocated() && !dock->HasBackgroundBitmap();
}

// The bar's gradient runs across it, over the whole client area, whatever part is painted;
// or the dock's background, shifted by the bar's place on it.
void TdxBarItemControlOffice11Painter::DrawDockedBarBackground(const TdxBarControl* Bar, HDC DC,
                                                               const TRect& Paint) const {
  // DrawsDockedBarBackground has to have answered true before this is called. That is what ensures
  // that a bar taking this branch has a dock with a window, which is used below without another
  // test.
  if (!hasSingleBorder(Bar) || Bar->Bar()->IsMainMenu()) {
    TdxDockControl* dock = Bar->Bar()->RealDockControl();
    POINT offset{0, 0};
    // The bar's client origin in dock coordinates is the shift between the two. For a bar at (40,
    // 26) the viewport moves by (-40, -26), so dock pixel (40, 26) lands on bar pixel (0, 0), and
    // painting (0, 0, 10, 10) asks for (40, 26, 50, 36) of the dock.
    MapWindowPoints(const_cast<TdxBarControl*>(Bar)->Handle(), dock->Handle(), &offset, 1);
    POINT old{0, 0};
    OffsetViewportOrgEx(DC, -offset.x, -offset.y, &old);
    ScopeExit restore([DC, old] { SetViewportOrgEx(DC, old.x, old.y, nullptr); });
    TRect onDock = Paint;
    OffsetRect(&onDock, offset.x, offset.y);
    DrawDockBackground(dock, DC, onDock);
    return;
  }
  TRect whole = Rect(0, 0, clientWidthOf(Bar), clientHeightOf(Bar));
  ClipScope clip(DC);
  IntersectClipRect(DC, Paint.left, Paint.top, Paint.right, Paint.bottom);
  dxFillDoubleGradientRect(DC, whole, Office11BarColor1, Bar->IsVertical(), Office11BarColor2);
}

bool TdxBarItemControlOffice11Painter::DrawDockBackground(const TdxDockControl* Dock, HDC DC, const TRect& Paint) const {
  auto* site = const_cast<TdxDockControl*>(Dock);
  Integer w = site->Width(), h = site->Height();
  TBitmap* cache = Dock->BackgroundCache();
  // The picture is drawn once and reused until the dock's size changes or the cache is emptied.
  // Size is all that is compared here, so code that changes the dock colours or the docking side
  // has to empty the cache for them to show.
  if (cache->Empty() || cache->Width() != w || cache->Height() != h) {
    cache->SetPixelFormat(pf24bit);
    cache->SetSize(std::max<Integer>(w, 1), std::max<Integer>(h, 1));
    HDC c = cache->Canvas()->Handle();
    TRect whole = Rect(0, 0, w, h);
    // A right dock is plain in the first colour and a bottom dock plain in the second; the others
    // get a gradient from left to right. dockColorAt repeats this choice for single pixels, so the
    // two must be changed together.
    if (Dock->DockingStyle() == dsRight) dxFillRectColor(c, whole, Office11DockColor1);
    else if (Dock->DockingStyle() == dsBottom) dxFillRectColor(c, whole, Office11DockColor2);
    else dxFillGradientRect(c, whole, Office11DockColor1, true, Office11DockColor2);
  }
  BitBlt(DC, Paint.left, Paint.top, widthOf(Paint), heightOf(Paint), cache->Canvas()->Handle(), Paint.left, Paint.top,
         SRCCOPY);
  // True reports that the background has been drawn. The themed version returns false when there
  // is no theme.
  return true;
}

void TdxBarItemControlOffice11Painter::fillAcross(const TdxBarControl* Bar, HDC DC, const TRect& R, TColor C1,
                                                  TColor C2, bool Double) const {
  // The gradient runs across the bar's thickness, so a vertical bar gets a horizontal one. Bar is
  // null for controls in menus, which are treated like a horizontal bar.
  bool horizontal = Bar && Bar->IsVertical();
  if (Double) dxFillDoubleGradientRect(DC, R, C1, horizontal, C2);
  else dxFillGradientRect(DC, R, C1, horizontal, C2);
}

// Faces are painted first: gradients for hot, pressed and down items, the frame over them.
void TdxBarItemControlOffice11Painter::DrawButtonFrame(const TdxBarItemControl* Control, HDC DC, bool DropDown,
                                                       bool Pressed, bool Down, bool Hot, bool NoGlyph,
                                                       TdxBarPaintType Kind, const TRect& R, bool Fits,
                                                       HBRUSH Brush) const {
  // A selected menu row without a glyph is filled with one brush up to its edges. No frame is
  // drawn here, since DrawMenuItemHeader frames the row as a whole.
  if (Hot && Kind == ptMenu && NoGlyph && !Down) {
    FillRect(DC, &R, Brush);
    return;
  }
  auto* toolbar = dynamic_cast<const TdxBarControl*>(Control->Parent());
  // An open drop-down button on a toolbar is shown in the bar's own gradient, not in the pressed
  // colours, and is later framed with an opening towards its popup.
  bool ownerOpen = Kind != ptMenu && DropDown && Down;
  if (ownerOpen) {
    fillAcross(toolbar, DC, R, Office11BarColor1, Office11BarColor2, false);
  } else if (Kind != ptMenu && (Down || Hot || Pressed)) {
    TColor c1, c2;
    // A merely hot item has its own pair of colours. One that is pressed or down uses the pressed
    // pair, in reverse order while it is also hot, so hovering over a checked button still changes
    // its look.
    if (!Pressed && !Down) {
      c1 = office11HotColor1();
      c2 = office11HotColor2();
    } else if (Hot) {
      c1 = office11PressedColor2();
      c2 = office11PressedColor1();
    } else {
      c1 = office11PressedColor1();
      c2 = office11PressedColor2();
      // When the scheme supplies two equal pressed colours there is no gradient to see, and the
      // plain down colour is used for both ends.
      if (c1 == c2) c1 = c2 = Office11DownColor;
    }
    fillAcross(toolbar, DC, R, c1, c2, false);
  } else {
    FillFace(Control, DC, Down || Hot || Pressed, Brush, R);
  }
  if (Down || (Hot && Kind != ptMenu)) {
    if (ownerOpen) DrawOwnerJoint(Control->Parent(), DC, Control, openPopupOf(Control), R);
    else DrawHighlightFrame(Control->Parent(), DC, R);
  } else if (Fits) {
    FrameFace(Control, DC, Down || Hot || Pressed, Brush, R);
  }
}

// The face is in place already: the glyph is drawn over it as it is.
void TdxBarItemControlOffice11Painter::DrawGlyph(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType,
                                                 bool Pressed, bool Down, bool Hot, Integer ImageIndex,
                                                 TCustomImageList* Images, TBitmap* Glyph, const TRect& GlyphRect,
                                                 const TRect& Face, bool Fits, HBRUSH Brush) const {
  TRect face = Face;
  if (Fits) InflateRect(&face, -1, -1);
  bool asIs = Control->HasStateImages() && (Control->GetEnabled() || !Glyph || Glyph->Empty());
  TdxBarManager* manager = Control->BarManager();
  dxBarDrawGlyph(DC, Brush, face, manager ? manager->ImageListBkColor() : clFuchsia,
                 GetDisabledFadeColor(Control->Parent()), true, false, Pressed, Down, Hot, false, false, asIs,
                 ImageIndex, Images, Glyph, GlyphRect);
}

// Mind the order of the flags. DrawItemArrow takes Selected before Enabled, DrawItemArrowSized
// below takes Enabled before Selected, and the two library routines differ as well. They are all
// bool, so a swapped pair compiles without a word.
void TdxBarItemControlOffice11Painter::DrawItemArrow(HDC DC, const TRect& R, bool, bool Selected, bool Enabled,
                                                     bool PointsDown) const {
  dxDrawOffice11Arrow(DC, R, PointsDown, Enabled, Selected);
}

void TdxBarItemControlOffice11Painter::DrawItemArrowSized(HDC DC, const TRect& R, bool, bool Enabled, bool Selected,
                                                          Integer Size, bool PointsDown) const {
  dxDrawOffice11ArrowSized(DC, R, PointsDown, Size, Selected, Enabled);
}

void TdxBarItemControlOffice11Painter::DrawDropDownPart(const TdxBarItemControl* Control, HDC DC,
                                                        TdxBarPaintType PaintType, bool DropDownEnabled,
                                                        bool DroppedDown, bool PressedLook, bool Selected,
                                                        HBRUSH Brush, const TRect& R) const {
  TCustomdxBarControl* bar = Control->Parent();
  bool menu = PaintType == ptMenu;
  TRect r = R;
  if (!menu) r.left -= 1;
  TRect inner = r;
  InflateRect(&inner, -1, -1);
  // Nothing but the arrow is drawn for an open part on a toolbar. A frame here would run across
  // the joint with the popup that DrawOwnerJoint left open.
  if (!menu && DroppedDown) {
    // The open button's joint, drawn over the whole view, stays as it is.
  } else if (Selected) {
    DrawHighlightFrame(bar, DC, r);
    FillFace(Control, DC, true, Brush, inner);
  } else if (menu) {
    FrameRect(DC, &r, office11SeparatorDarkBrush());
    FillFace(Control, DC, DroppedDown || PressedLook, Brush, inner);
  } else {
    FrameFace(Control, DC, false, Brush, r);
    FillFace(Control, DC, DroppedDown || PressedLook, Brush, inner);
  }
  bool enabled = Control->GetEnabled() && DropDownEnabled;
  if (menu) DrawItemArrowSized(DC, r, true, enabled, DroppedDown, bar ? bar->SeparatorBase() : 4, false);
  else DrawItemArrow(DC, r, true, Selected && !DroppedDown && dxIsButtonFaceWhite(), enabled, true);
}

void TdxBarItemControlOffice11Painter::DrawSeparator(const TCustomdxBarControl* Bar, HDC DC, bool HorizontalLine,
                                                     HBRUSH Brush, const TRect& R) const {
  Bar->DrawBackground(DC, R, Brush);
  Integer indent = GetSeparatorIndent(Bar, HorizontalLine);
  TRect r = R;
  if (HorizontalLine) {
    r.top += indent;
    r.bottom -= indent;
    // The light line is the dark one moved by one pixel right and down, which makes the pair look
    // engraved. For a strip from 0 to 100 the dark line covers 3 to 96 and the light one 4 to 97.
    TRect dark = Rect(r.left + 3, r.top, r.right - 4, r.top + 1), light = Rect(r.left + 4, r.top + 1, r.right - 3, r.top + 2);
    FillRect(DC, &dark, office11SeparatorDarkBrush());
    FillRect(DC, &light, office11SeparatorLightBrush());
  } else {
    r.left += indent;
    r.right -= indent;
    TRect dark = Rect(r.left, r.top + 3, r.left + 1, r.bottom - 4), light = Rect(r.left + 1, r.top + 4, r.left + 2, r.bottom - 3);
    FillRect(DC, &dark, office11SeparatorDarkBrush());
    FillRect(DC, &light, office11SeparatorLightBrush());
  }
}

namespace {

// The dock's gradient colour under a point of a docked bar's window (window coordinates).
TColor dockColorAt(const TdxBarControl* Bar, Integer X, Integer Y) {
  TdxDockControl* dock = Bar->Bar()->RealDockControl();
  // The cases mirror the fills of DrawDockBackground, so pixels drawn from here blend in with the
  // dock beside them. Without a dock the first colour is used.
  if (!dock) return Office11DockColor1;
  if (dock->DockingStyle() == dsRight) return Office11DockColor1;
  if (dock->DockingStyle() == dsBottom) return Office11DockColor2;
  RECT bar, site;
  GetWindowRect(const_cast<TdxBarControl*>(Bar)->Handle(), &bar);
  GetWindowRect(dock->Handle(), &site);
  TRect whole = Rect(0, 0, site.right - site.left, site.bottom - site.top);
  // Only the horizontal position matters, because the dock's gradient runs from left to right. For
  // a bar 40 pixels inside its dock, X = 3 is column 43 of the dock. Y is accepted for the
  // callers' convenience and has no effect.
  return dxGetGradientColorAt(whole, bar.left - site.left + X, Office11DockColor1, true, Office11DockColor2);
}

TColor blend50(TColor A, TColor B) { return dxBlendColors(A, B, 50); }

}  // namespace

// The rounded frame with its shadow line, the mark's gradient at the far end and the grip
// dots; R is the window rectangle at the origin.
void TdxBarItemControlOffice11Painter::DrawDragMark(const TdxBarControl* Bar, HDC DC, HBRUSH, const TRect& R) const {
  bool vertical = Bar->IsVertical();
  // The frame is drawn in window coordinates, but MarkRect is in client coordinates. This extent
  // supplies the shift between them further down.
  TRect nc = Bar->NonClientExtent();
  // The dock shows in the ring just inside the window and in the strip before the grip.
  auto dockFill = [&](const TRect& Part) {
    // The area is filled column by column, since the dock's colour changes with each column but
    // not from row to row.
    for (Integer x = Part.left; x < Part.right; ++x) {
      TRect column = Rect(x, Part.top, x + 1, Part.bottom);
      dxFillRectColor(DC, column, dockColorAt(Bar, x, Part.top));
    }
  };
  // The main menu bar has no frame, grip or mark gradient of its own. Its two border strips are
  // filled with the dock's colours and the work is done.
  if (Bar->Bar()->IsMainMenu()) {
    if (vertical) {
      dockFill(Rect(R.left, R.top, R.left + 2, R.bottom));
      dockFill(Rect(R.right - 2, R.top, R.right, R.bottom));
    } else {
      dockFill(Rect(R.left, R.top, R.right, R.top + 2));
      dockFill(Rect(R.left, R.bottom - 2, R.right, R.bottom));
    }
    return;
  }
  // The bar's gradient across the frame (the client area is drawn by the window itself).
  TRect body = R;
  // The bar's body begins after the extra offset, and the strip before it shows the dock. The
  // gradient and the rounded corners below are placed by body and not by R.
  if (vertical) body.top += GetDragMarkExtraOffset();
  else body.left += GetDragMarkExtraOffset();
  TRect gradient = vertical ? Rect(body.left + 1, body.top, body.right - 1, body.bottom)
                            : Rect(body.left, body.top + 1, body.right, body.bottom - 1);
  // The order of the steps from here on counts, as later ones overwrite earlier ones: the body's
  // gradient, the dock in the ring around it, the shadow line, the corners, the mark, the far
  // corners and finally the grip.
  dxFillDoubleGradientRect(DC, gradient, Office11BarColor1, vertical, Office11BarColor2);
  // The dock in the outer ring and before the grip.
  if (vertical) {
    dockFill(Rect(R.left, R.top, R.right, body.top));
    dockFill(Rect(R.left, body.top, R.left + 1, R.bottom));
  } else {
    dockFill(Rect(R.left, R.top, body.left, R.bottom));
    dockFill(Rect(body.left, R.top, R.right, R.top + 1));
  }
  // The shadow line along the bottom (right), short of the mark which has its own.
  Integer markRoom = Bar->HasMark() ? 13 : 0;
  TColor shadow = Office11BarShadowColor;
  if (vertical) {
    dockFill(Rect(R.right - 1, body.top, R.right, R.bottom));
    dockFill(Rect(body.left, R.bottom - 1, R.right, R.bottom));
    // The shadow lies one pixel inside the ring of dock colour just drawn and starts two pixels
    // after the corner. Without a mark it ends two pixels before the far end, which leaves room
    // for the rounded corner there.
    dxFillRectColor(DC, Rect(R.right - 2, body.top + 2, R.right - 1, R.bottom - std::max<Integer>(markRoom, 2)), shadow);
  } else {
    dockFill(Rect(body.left, R.bottom - 1, R.right, R.bottom));
    dockFill(Rect(R.right - 1, body.top, R.right, R.bottom));
    dxFillRectColor(DC, Rect(body.left + 2, R.bottom - 2, R.right - std::max<Integer>(markRoom, 2), R.bottom - 1), shadow);
  }
  // Rounded corners: blends of the edge with the dock and of the dock with the bar.
  auto barAt = [&](Integer X, Integer Y) {
    // The colour is computed from the same rectangle and direction as the fill above, so it equals
    // the pixel the gradient put there. If the fill's geometry changes, this must follow.
    return dxGetGradientColorAt(gradient, vertical ? X : Y, Office11BarColor1, vertical, Office11BarColor2);
  };
  auto put = [&](Integer X, Integer Y, TColor C) { SetPixel(DC, X, Y, rgbOf(C)); };
  if (vertical) {
    Integer l = body.left, t = body.top, r = body.right;
    // Pixels outside the curve take the dock's colour and so vanish from the bar. Those on the
    // curve get half of each side, which smooths the edge. Single pixels are set, so this has to
    // come after the fills.
    put(l + 1, t, dockColorAt(Bar, l + 1, t));
    put(l, t + 1, dockColorAt(Bar, l, t + 1));
    put(l + 1, t + 1, blend50(dockColorAt(Bar, l + 1, t + 1), barAt(l + 1, t + 1)));
    put(r - 3, t + 1, Office11BarEdgeColor);
    put(r - 2, t, dockColorAt(Bar, r - 2, t));
    put(r - 3, t, blend50(Office11BarEdgeColor, dockColorAt(Bar, r - 3, t)));
    put(r - 2, t + 1, blend50(Office11BarEdgeColor, dockColorAt(Bar, r - 2, t + 1)));
  } else {
    Integer l = body.left, t = body.top, b = body.bottom;
    put(l, b - 1, dockColorAt(Bar, l, b - 1));
    put(l + 1, b - 1, dockColorAt(Bar, l + 1, b - 1));
    put(l, b - 2, dockColorAt(Bar, l, b - 2));
    put(l + 1, b - 3, Office11BarEdgeColor);
    put(l, b - 3, blend50(Office11BarEdgeColor, dockColorAt(Bar, l, b - 3)));
    put(l + 1, b - 2, blend50(Office11BarEdgeColor, dockColorAt(Bar, l + 1, b - 2)));
    put(l, t + 1, blend50(dockColorAt(Bar, l, t + 1), barAt(l, t + 1)));
    put(l + 1, t, blend50(dockColorAt(Bar, l + 1, t), barAt(l + 1, t)));
  }
  // The mark's gradient reaches into the frame at the far end.
  if (Bar->HasMark()) {
    TRect mark = Bar->MarkRect();
    // MarkRect is moved from client to window coordinates by the size of the frame on the left and
    // top, because R starts at the window's corner.
    OffsetRect(&mark, nc.left, nc.top);
    // The same gradient as the mark's face in the client area, which it continues.
    TRect face = vertical ? Rect(mark.left - 2, mark.top + 2, mark.right + 2, R.bottom - 1)
                          : Rect(mark.left + 2, mark.top - 2, R.right - 1, mark.bottom + 2);
    Integer state = Bar->MarkState();
    // Rounded at the far end: its outermost rows (columns) two pixels shorter, the next
    // ones one pixel.
    GdiRegion shape(CreateRectRgnIndirect(&face));
    // The gradient is restricted by a region and not painted over afterwards, so the dock, shadow
    // and corner pixels already in place at the far end survive.
    auto cut = [&](const TRect& Part) { ExcludeRectFromRegion(shape.Handle(), Part); };
    if (vertical) {
      cut(Rect(face.left, face.bottom - 2, face.left + 1, face.bottom));
      cut(Rect(face.right - 1, face.bottom - 2, face.right, face.bottom));
      cut(Rect(face.left + 1, face.bottom - 1, face.left + 2, face.bottom));
      cut(Rect(face.right - 2, face.bottom - 1, face.right - 1, face.bottom));
    } else {
      cut(Rect(face.right - 2, face.top, face.right, face.top + 1));
      cut(Rect(face.right - 2, face.bottom - 1, face.right, face.bottom));
      cut(Rect(face.right - 1, face.top + 1, face.right, face.top + 2));
      cut(Rect(face.right - 1, face.bottom - 2, face.right, face.bottom - 1));
    }
    ClipScope clip(DC);
    // The shape is intersected with the existing clip region, so a partial repaint stays partial.
    // The gradient is still computed over the whole face, and its colours do not depend on what is
    // being painted.
    ExtSelectClipRgn(DC, shape.Handle(), RGN_AND);
    dxFillDoubleGradientRect(DC, face, office11MarkColor1(state), vertical, office11MarkColor2(state));
  }
  // The far end's corners: half the shadow over the colour below (the mark's when it has
  // one, which is drawn after them).
  {
    TRect farEnd = vertical ? Rect(body.left, R.bottom - 2, body.right, R.bottom - 1)
                         : Rect(R.right - 2, body.top, R.right - 1, body.bottom);
    Integer state = Bar->MarkState();
    // This gives the colour beneath a corner pixel: the bar's gradient, or the gradient of the
    // mark in its present state when there is one. That is why the corners have to be drawn again
    // whenever the mark's state changes.
    auto under = [&](Integer X, Integer Y) {
      if (!Bar->HasMark()) return barAt(X, Y);
      return dxGetGradientColorAt(R, vertical ? X : Y, office11MarkColor1(state), vertical, office11MarkColor2(state));
    };
    if (vertical) {
      put(farEnd.left + 1, farEnd.top, blend50(Office11BarShadowColor, under(farEnd.left + 1, farEnd.top)));
      put(farEnd.right - 2, farEnd.top, blend50(Office11BarShadowColor, under(farEnd.right - 2, farEnd.top)));
    } else {
      put(farEnd.left, farEnd.top + 1, blend50(Office11BarShadowColor, under(farEnd.left, farEnd.top + 1)));
      put(farEnd.left, farEnd.bottom - 2, blend50(Office11BarShadowColor, under(farEnd.left, farEnd.bottom - 2)));
    }
  }
  // The grip.
  if (!Bar->Bar()->CanMove()) return;
  TRect inner = R;
  // The grip is measured from inside the two-pixel frame, by the same offset and width as in the
  // flat look. Dots are laid out in a column on a horizontal bar and in a row on a vertical one.
  InflateRect(&inner, -2, -2);
  Integer start = GetDragMarkOffset(), width = GetDragMarkWidth();
  TRect grip = vertical ? Rect(inner.left + 3, inner.top + start, inner.right - 3, inner.top + start + width)
                        : Rect(inner.left + start, inner.top + 3, inner.left + start + width, inner.bottom - 3);
  DrawGripDots(Bar, DC, !vertical, grip);
}

void TdxBarItemControlOffice11Painter::DrawGripDots(const TdxBarControl*, HDC DC, bool Column, const TRect& R) const {
  dxDrawOffice11GripDots(DC, R, Column);
}

// The mark: a gradient of its state's colours across the bar; its glyphs in a dark colour
// on a light copy.
void TdxBarItemControlOffice11Painter::DrawMarkFace(const TdxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                    const TRect& R) const {
  Integer state = Bar->MarkState();
  bool vertical = Bar->IsVertical();
  // Only a toolbar with a single border has a frame that the mark continues into. The main menu
  // and borderless bars get the mark's gradient on R alone.
  bool single = hasSingleBorder(Bar) && !Bar->Bar()->IsMainMenu();
  TRect face = R;
  if (single) {
    // The first two pixels along the bar are the bar's own background and separate the mark from
    // the last item. The mark's face begins after them.
    TRect own = vertical ? Rect(R.left, R.top, R.right, R.top + 2) : Rect(R.left, R.top, R.left + 2, R.bottom);
    Bar->DrawBackground(DC, own, Brush);
    if (vertical) face.top += 2;
    else face.left += 2;
  }
  // The gradient reaches 2 pixels into the border on both sides across the bar.
  TRect gradient = face;
  // The gradient is computed two pixels beyond the face on both sides but clipped to the face.
  // DrawDragMark uses the same extent, from mark.top - 2 to mark.bottom + 2, so the colours meet
  // without a step at the frame.
  if (single) {
    if (vertical) InflateRect(&gradient, 2, 0);
    else InflateRect(&gradient, 0, 2);
  }
  {
    ClipScope clip(DC);
    IntersectClipRect(DC, face.left, face.top, face.right, face.bottom);
    fillAcross(Bar, DC, gradient, office11MarkColor1(state), office11MarkColor2(state), true);
  }
  if (single) {
    // One pixel beside the face is mixed half and half from the mark's corner colour and the bar's
    // gradient, which rounds the inner corner.
    TColor bar = dxGetGradientColorAt(Rect(0, 0, clientWidthOf(Bar), clientHeightOf(Bar)), vertical ? R.left + 2 : R.top + 2,
                                      Office11BarColor1, vertical, Office11BarColor2);
    if (vertical) SetPixel(DC, R.left, R.top + 1, rgbOf(blend50(office11MarkCornerColor(state), bar)));
    else SetPixel(DC, R.left + 1, R.top, rgbOf(blend50(office11MarkCornerColor(state), bar)));
  }
}

void TdxBarItemControlOffice11Painter::DrawMarkGlyphs(const TdxBarControl* Bar, HDC DC, const TRect& R) const {
  bool vertical = Bar->IsVertical();
  bool single = hasSingleBorder(Bar) && !Bar->Bar()->IsMainMenu();
  // These offsets shift the glyphs on bars without a single border, where the mark's rectangle has
  // no frame of its own around it.
  Integer f = single ? 0 : 2, g = single ? 0 : 1;
  // The whole set of glyphs is described once and drawn for a shift D in both directions: a short
  // line with a triangle, and two small chevrons at the opposite edge when links are hidden.
  auto glyphs = [&](Integer D, COLORREF Color) {
    if (vertical) {
      Integer x = R.right - g - 8 + D, y = R.bottom - f - 6 + D;
      lineIn(DC, Color, x, y, x, y + 5);
      polygonIn(DC, Color, {{x + 3, y}, {x + 3, y + 4}, {x + 5, y + 2}}, true);
      if (Bar->LinksHidden())
        for (Integer yy : {R.bottom - g - 7 + D, R.bottom - g - 3 + D}) {
          Integer xx = R.left - f + 3 + D;
          polygonIn(DC, Color, {{xx, yy}, {xx + 1, yy + 1}, {xx + 2, yy}}, true);
        }
    } else {
      Integer x = R.right - f - 6 + D, y = R.bottom - g - 8 + D;
      lineIn(DC, Color, x, y, x + 5, y);
      polygonIn(DC, Color, {{x, y + 3}, {x + 4, y + 3}, {x + 2, y + 5}}, true);
      if (Bar->LinksHidden())
        for (Integer xx : {R.right - f - 7 + D, R.right - f - 3 + D}) {
          Integer yy = R.top - g + 3 + D;
          polygonIn(DC, Color, {{xx, yy}, {xx + 1, yy + 1}, {xx, yy + 2}}, true);
        }
    }
  };
  // The light copy, one pixel right and down, must come first, as the dark glyphs then cover the
  // pixels both share.
  glyphs(1, rgbOf(Office11MarkArrowLightColor));
  glyphs(0, rgbOf(Office11MarkArrowColor));
}

void TdxBarItemControlOffice11Painter::DrawCloseButtonFace(const TdxBarControl* Bar, HDC DC, Integer State,
                                                           const TRect& R) const {
  // At rest the face simply continues the caption. Otherwise it is framed and filled, with the
  // first hot colour for state 1 and the second for other states.
  if (State == 0) {
    fillColor(DC, R, GetCaptionColor(Bar, false));
    return;
  }
  dxFrameOffice11Rect(DC, R);
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  dxFillRectColor(DC, inner, State == 1 ? office11HotColor1() : office11HotColor2());
}

void TdxBarItemControlOffice11Painter::DrawFloatingBorder(const TdxBarControl*, HDC DC, HBRUSH,
                                                          const TRect& R) const {
  TRect r = R;
  dxFrameRectColor(DC, r, Office11FloatBorderColor);
  InflateRect(&r, -1, -1);
  dxFrameRectColor(DC, r, Office11FloatBorderColor);
  InflateRect(&r, -1, -1);
  dxFrameRectColor(DC, r, Office11FloatBorderInnerColor);
  COLORREF corner = rgbOf(Office11FloatBorderColor);
  // The third ring's corner pixels take the colour of the outer rings, so the inner edge looks
  // rounded.
  SetPixel(DC, r.left, r.top, corner);
  SetPixel(DC, r.right - 1, r.top, corner);
  SetPixel(DC, r.left, r.bottom - 1, corner);
  SetPixel(DC, r.right - 1, r.bottom - 1, corner);
}

void TdxBarItemControlOffice11Painter::DrawFloatingCaption(const TdxBarControl* Bar, HDC DC, HBRUSH, HBRUSH Brush,
                                                           const TRect& R) const {
  // The caption's line brush is replaced by one in the bar's first colour. It lives until this
  // method returns, so the flat painter must be finished with it by then and not keep it.
  GdiBrush line(CreateSolidBrush(rgbOf(Office11BarColor1)));
  TdxBarItemControlFlatPainter::DrawFloatingCaption(Bar, DC, line.Handle(), Brush, R);
}

// Office11 menus: a gradient glyph column on the menu brush.
void TdxBarItemControlOffice11Painter::DrawMenuBackground(const BarMenuView& Menu, HDC DC, HBRUSH Brush,
                                                          bool RarelyUsed, const TRect& R) const {
  // A menu with a picture shows the tiled picture only; the gradient column is for menus without
  // one.
  if (Menu.BackgroundBitmap && !Menu.BackgroundBitmap->Empty()) {
    TdxBarItemControlPainter::DrawMenuBackground(Menu, DC, Brush, RarelyUsed, R);
    return;
  }
  ClipScope clip(DC);
  IntersectClipRect(DC, R.left, R.top, R.right, R.bottom);
  TColor c1 = RarelyUsed ? Office11RarelyUsedColumnColor1 : Office11BarColor1;
  TColor c2 = RarelyUsed ? Office11RarelyUsedColumnColor2 : Office11BarColor2;
  // The column is laid out from the client's left edge, wherever R starts, and the clipping cuts
  // it to R. Rows, separators and margins painted one by one therefore join into one column.
  // RarelyUsed changes just its colours.
  TRect column = Rect(0, R.top, Menu.GlyphColumnWidth, R.bottom);
  dxFillDoubleGradientRect(DC, column, c1, true, c2);
  TRect extra = Rect(column.right, R.top, column.right + Menu.ExtraColumnWidth, R.bottom);
  dxFillRectColor(DC, extra, c2);
  // What remains starts after the columns, or at R when that lies further right. With a glyph
  // column of 23 and an extra column of 2, a piece starting at 0 gets the brush from 25 on, and a
  // piece starting at 40 gets it throughout.
  TRect rest = Rect(std::max(extra.right, R.left), R.top, R.right, R.bottom);
  if (!isEmptyRect(rest)) FillRect(DC, &rest, Brush ? Brush : GetMenuBrush());
}

void TdxBarItemControlOffice11Painter::DrawMenuFrame(const BarMenuView& Menu, HDC DC, HBRUSH, const TRect& R) const {
  HBRUSH menu = office11MenuBrush();
  // With a picture or a side band there is no gradient column at the left edge to continue, so the
  // frame is the menu brush all round. Otherwise its left side takes the gradient's first colour.
  if ((Menu.BackgroundBitmap && !Menu.BackgroundBitmap->Empty()) || Menu.HasSideBand) {
    FrameRect(DC, &R, menu);
    return;
  }
  TRect top = Rect(R.left, R.top, R.right, R.top + 1), bottom = Rect(R.left, R.bottom - 1, R.right, R.bottom),
        right = Rect(R.right - 1, R.top, R.right, R.bottom);
  FillRect(DC, &top, menu);
  FillRect(DC, &bottom, menu);
  FillRect(DC, &right, menu);
  dxFillRectColor(DC, Rect(R.left, R.top + 1, R.left + 1, R.bottom - 1), Office11BarColor1);
}

void TdxBarItemControlOffice11Painter::DrawMenuBorder(const BarMenuView& Menu, HDC DC, const TRect& R) const {
  FrameRect(DC, &R, office11FrameBrush());
  // The stretch next to the owner is painted over after the border, as in the flat look, but here
  // in the menu's own brush.
  if (!isEmptyRect(Menu.OwnerEdge)) FillRect(DC, &Menu.OwnerEdge, office11MenuBrush());
  if (!Menu.HasDetachCaption) return;
  TRect r = R;
  InflateRect(&r, -1, -1);
  TRect band = Rect(r.left, r.top, r.right, r.top + Menu.DetachBandSize + 5);
  FrameRect(DC, &band, office11MenuBrush());
  TRect top = Rect(band.left, band.top, band.right, band.top + 2), bottom = Rect(band.left, band.bottom - 1, band.right, band.bottom);
  FillRect(DC, &top, office11MenuBrush());
  FillRect(DC, &bottom, office11MenuBrush());
  TRect inset = GetDetachCaptionInset();
  TRect caption = Rect(R.left + inset.left, R.top + inset.top, R.right - inset.right, 0);
  caption.bottom = caption.top + Menu.DetachBandSize;
  DrawDetachCaption(Menu, DC, caption);
}

void TdxBarItemControlOffice11Painter::DrawDetachCaption(const BarMenuView& Menu, HDC DC, const TRect& R) const {
  TRect r = R;
  if (Menu.Active) {
    dxFrameOffice11Rect(DC, r);
    InflateRect(&r, -1, -1);
    FillRect(DC, &r, office11SelectedBrush());
  } else {
    FillRect(DC, &r, office11DetachBrush());
  }
  // A quarter of the width is kept free at each side, so the dots fill the middle half. A caption
  // 100 wide gives 25 in either state, active or not, as 102 / 4 is also 25.
  Integer quarter = (widthOf(R) + (Menu.Active ? 0 : 2)) / 4;
  TRect dots = R;
  InflateRect(&dots, -quarter, Menu.Active ? -1 : -2);
  dxDrawOffice11GripDots(DC, dots, false);
}

// As Flat, but the band holds the expand glyph.
void TdxBarItemControlOffice11Painter::GetMenuRowMetrics(HDC DC, Integer& TextSize, Integer& ArrowSize,
                                                         Integer& ExpandBandHeight,
                                                         Integer& GlyphReferenceSize) const {
  // The flat method has to run first, since it also raises TextSize and sets the arrow and glyph
  // sizes. Just the band's height is replaced afterwards: the bitmap's height and one pixel above
  // and below, or 2 without a bitmap.
  TdxBarItemControlFlatPainter::GetMenuRowMetrics(DC, TextSize, ArrowSize, ExpandBandHeight, GlyphReferenceSize);
  TBitmap* glyph = dxOffice11SubMenuExpandBitmap;
  ExpandBandHeight = (glyph ? glyph->Height() : 0) + 2;
}

void TdxBarItemControlOffice11Painter::DrawExpandButton(const BarMenuView&, HDC DC, bool, const TRect& R) const {
  TBitmap* glyph = dxOffice11SubMenuExpandBitmap;
  if (!glyph || glyph->Empty()) return;
  TRect r = R;
  InflateRect(&r, -1, -1);
  Integer gw = glyph->Width(), gh = glyph->Height();
  // The bitmap is centred in the band at its own size. It is not stretched, so GetMenuRowMetrics
  // must have made the band high enough.
  TRect place = Bounds((r.left + r.right - gw) / 2, r.top + (heightOf(r) - gh) / 2, gw, gh);
  dxBarDrawGlyph(DC, nullptr, place, clNone, true, false, false, false, false, false, false, true, glyph, place);
}

// =======================================================================================
// Themed look
// =======================================================================================

Integer TdxBarItemControlXPPainter::GetDragMarkWidth() const { return themePartSize(totRebar, RP_GRIPPER_, 1).cx; }
// The size is asked from the theme on every call, so a theme change takes effect without further
// work. Without a theme it is zero.
Integer TdxBarItemControlXPPainter::GetSeparatorSize() const {
  return themePartSize(totToolBar, TP_SEPARATOR_, 1).cx;
}
Integer TdxBarItemControlXPPainter::GetButtonExtraWidth() const {
  return themeMargins(totToolBar, TP_SPLITBUTTON_, false);
}
TSize TdxBarItemControlXPPainter::GetCloseButtonSize() const {
  SIZE s = themePartSize(totWindow, WP_SMALLCLOSEBUTTON_, 1);
  return TSize{s.cx, s.cy};
}

HBRUSH TdxBarItemControlXPPainter::GetBarBrush(const TCustomdxBarControl* Bar) const {
  TdxBarManager* manager = managerOf(Bar);
  HBRUSH brush = manager ? manager->ThemeToolbarBrush() : nullptr;
  return brush ? brush : GetSysColorBrush(COLOR_BTNFACE);
}

TColor TdxBarItemControlXPPainter::GetDisabledFadeColor(const TCustomdxBarControl*) const {
  // The system face is the starting point, and the theme's fill colour replaces it only if it can
  // be read. The result is mixed with the shadow colour.
  COLORREF fill = sys(COLOR_BTNFACE);
  if (TdxTheme theme = dxGetThemeHandle(totToolBar)) {
    COLORREF c = 0;
    if (SUCCEEDED(dxGetThemeColor(theme, 0, 0, TMT_FILLCOLOR_, &c))) fill = c;
  }
  return dxBlendColors(static_cast<TColor>(fill), static_cast<TColor>(sys(COLOR_BTNSHADOW)), 70);
}

HBRUSH TdxBarItemControlXPPainter::GetGlyphBrush(const TdxBarItemControl* Control, TdxBarPaintType Kind, bool,
                                                 bool, bool Down, bool Hot, bool NoGlyph) const {
  // A hot menu row without a glyph returns the selected brush, which DrawButtonFrame then uses to
  // fill the whole square. Other states show through the themed part, so they need the plain
  // background.
  if (Hot && Kind == ptMenu && NoGlyph && !Down) return GetSelectedBrush(Control->Parent());
  return Control->Parent() ? Control->Parent()->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

bool TdxBarItemControlXPPainter::IsMenuBarSubItem(const TdxBarItemControl* Control) const {
  return dynamic_cast<const TdxBarSubItemControl*>(Control) && isMainMenuBar(Control->Parent());
}

void TdxBarItemControlXPPainter::DrawButtonFrame(const TdxBarItemControl* Control, HDC DC, bool DropDown,
                                                 bool Pressed, bool Down, bool Hot, bool NoGlyph,
                                                 TdxBarPaintType Kind, const TRect& R, bool, HBRUSH Brush) const {
  if (Kind == ptMenu && Hot && NoGlyph && !Down) {
    FillRect(DC, &R, Brush);
    return;
  }
  // The background goes down first because a themed toolbar button may be partly or, at rest,
  // entirely transparent. An earlier hot picture would otherwise remain.
  FillFace(Control, DC, false, Brush, R);
  // Sub-items on the main menu bar are shown like system menu titles, with a plain highlight and
  // no themed button.
  if (Kind != ptMenu && IsMenuBarSubItem(Control) && (Hot || Pressed || Down)) {
    FillRect(DC, &R, GetSysColorBrush(COLOR_HIGHLIGHT));
    return;
  }
  // The order is the priority: disabled (4) beats pressed (3), pressed beats down (5), and down
  // beats hot (2). A checked button thus shows as pressed while it is held and does not change
  // when the mouse is over it.
  int state = !Control->GetEnabled() ? 4 : Pressed ? 3 : Down ? 5 : Hot ? 2 : 1;
  drawThemePart(totToolBar, DC, DropDown ? TP_SPLITBUTTON_ : TP_BUTTON_, state, R);
}

void TdxBarItemControlXPPainter::DrawGlyph(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType, bool Pressed,
                                           bool Down, bool Hot, Integer ImageIndex, TCustomImageList* Images,
                                           TBitmap* Glyph, const TRect& GlyphRect, const TRect& Face, bool Fits,
                                           HBRUSH Brush) const {
  TRect face = Face;
  if (Fits) InflateRect(&face, -1, -1);
  bool asIs = Control->HasStateImages() && (Control->GetEnabled() || !Glyph || Glyph->Empty());
  TdxBarManager* manager = Control->BarManager();
  dxBarDrawGlyph(DC, Brush, face, manager ? manager->ImageListBkColor() : clFuchsia,
                 GetDisabledFadeColor(Control->Parent()), true, false, Pressed, Down, Hot, true, false, asIs,
                 ImageIndex, Images, Glyph, GlyphRect);
}

void TdxBarItemControlXPPainter::DrawLoweredBorder(const TdxBarItemControl*, HDC DC, TRect& R) const {
  TRect r = R;
  DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT);
  InflateRect(&R, -1, -1);
}

void TdxBarItemControlXPPainter::OffsetPressedButtonGlyph(bool Down, bool Pressed, TRect& R) const {
  if (Pressed || Down) OffsetRect(&R, 1, 1);
}

void TdxBarItemControlXPPainter::DrawDropDownPart(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType PaintType,
                                                  bool DropDownEnabled, bool DroppedDown, bool PressedLook,
                                                  bool Selected, HBRUSH Brush, const TRect& R) const {
  FillFace(Control, DC, false, Brush, R);
  bool enabled = Control->GetEnabled() && DropDownEnabled;
  int state = !enabled ? 4 : (DroppedDown || PressedLook) ? 3 : Selected ? 2 : 1;
  // In a menu the part is a plain button and needs an arrow drawn on it. The split button's
  // drop-down part used on a toolbar brings its own arrow.
  if (PaintType == ptMenu) {
    drawThemePart(totToolBar, DC, TP_BUTTON_, state, R);
    TCustomdxBarControl* bar = Control->Parent();
    DrawItemArrowSized(DC, R, true, enabled, DroppedDown, bar ? bar->SeparatorBase() : 4, false);
  } else {
    drawThemePart(totToolBar, DC, TP_SPLITBUTTONDROPDOWN_, state, R);
  }
}

void TdxBarItemControlXPPainter::DrawSeparator(const TCustomdxBarControl* Bar, HDC DC, bool HorizontalLine,
                                               HBRUSH Brush, const TRect& R) const {
  Bar->DrawBackground(DC, R, Brush);
  // The theme names its separators after the toolbar's direction, not the line's. The horizontal
  // line of a vertical bar is therefore the VERT part.
  drawThemePart(totToolBar, DC, HorizontalLine ? TP_SEPARATORVERT_ : TP_SEPARATOR_, 1, R);
}

void TdxBarItemControlXPPainter::DrawDragMark(const TdxBarControl* Bar, HDC DC, HBRUSH, const TRect& R) const {
  TRect r = R;
  InflateRect(&r, -2, -2);
  if (!Bar->Bar()->CanMove()) return;
  bool vertical = Bar->IsVertical();
  Integer start = GetDragMarkOffset(), width = GetDragMarkWidth();
  TRect grip = vertical ? Rect(r.left, r.top + start, r.right, r.top + start + width)
                        : Rect(r.left + start, r.top, r.left + start + width, r.bottom);
  drawThemePart(totRebar, DC, vertical ? RP_GRIPPERVERT_ : RP_GRIPPER_, 1, grip);
}

TRect TdxBarItemControlXPPainter::GetMarkRect(const TdxBarControl* Bar) const {
  // The mark's rectangle, glyphs and chevron are taken from the flat painter. Since place and
  // glyphs come from the same look, they fit together.
  return flatPainter.GetMarkRect(Bar);
}

void TdxBarItemControlXPPainter::DrawMarkFace(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {
  Bar->DrawBackground(DC, R, Brush);
  TRect r = R;
  // A bar without border has no frame around its mark, so the button is drawn two pixels smaller
  // at both sides across the bar. The background drawn before shows in the gap.
  if (Bar->Bar()->BorderStyle() == bbsNone) {
    if (Bar->IsVertical()) InflateRect(&r, -2, 0);
    else InflateRect(&r, 0, -2);
  }
  drawThemePart(totToolBar, DC, TP_BUTTON_, Bar->MarkState() == 2 ? 3 : Bar->MarkState() == 1 ? 2 : 1, r);
}

void TdxBarItemControlXPPainter::DrawMarkGlyphs(const TdxBarControl* Bar, HDC DC, const TRect& R) const {
  flatPainter.DrawMarkGlyphs(Bar, DC, R);
}

void TdxBarItemControlXPPainter::DrawMarkChevron(const TdxBarControl* Bar, HDC DC, Integer Position) const {
  flatPainter.DrawMarkChevron(Bar, DC, Position);
}

void TdxBarItemControlXPPainter::GetCaptionTextStart(const TdxBarControl* Bar, Integer& Left, const TRect& R) const {
  flatPainter.GetCaptionTextStart(Bar, Left, R);
}

void TdxBarItemControlXPPainter::DrawCaptionBackground(const TdxBarControl* Bar, HDC DC, HBRUSH,
                                                       const TRect& R) const {
  FillRect(DC, &R, GetSysColorBrush(Bar->IsFormActive() ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

void TdxBarItemControlXPPainter::DrawCloseButton(const TdxBarControl* Bar, HDC DC, const TRect& R) const {
  Integer state = Bar->CloseButtonState();
  drawThemePart(totWindow, DC, WP_SMALLCLOSEBUTTON_, state == 2 ? 3 : state == 1 ? 2 : 1, R);
}

void TdxBarItemControlXPPainter::DrawFloatingBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                    const TRect& R) const {
  flatPainter.DrawFloatingBorder(Bar, DC, Brush, R);
}

// The rebar's background, each row of bars set off by a highlight line along its start and
// a shadow line along its end; the outer edges of the dock get none where they touch the
// form's border (the first row of a top or left dock, the last of a top, bottom or right
// dock), and rows of borderless bars get none.
bool TdxBarItemControlXPPainter::DrawDockBackground(const TdxDockControl* Dock, HDC DC, const TRect& Paint) const {
  // False tells the caller that nothing has been drawn and that the dock's background is still to
  // be painted.
  TdxTheme theme = dxGetThemeHandle(totRebar);
  if (!theme) return false;
  auto* dock = const_cast<TdxDockControl*>(Dock);
  TRect whole = Rect(0, 0, dock->Width(), dock->Height());
  ClipScope clip(DC);
  IntersectClipRect(DC, Paint.left, Paint.top, Paint.right, Paint.bottom);
  fillColor(DC, whole, sys(COLOR_BTNFACE));
  // The theme's background is drawn for the whole dock and cut by the clipping, so its pattern
  // does not depend on which part is being repainted. The face below covers transparent places.
  dxDrawThemeBackground(theme, DC, 0, 1, &whole, nullptr);
  struct DockRow {
    Integer row, start, end;
    bool bordered;
  };
  std::vector<DockRow> rows;
  bool vertical = Dock->IsVertical();
  TdxBars* bars = Dock->BarManager()->Bars();
  for (Integer i = 0; i < bars->Count(); ++i) {
    TdxBar* bar = bars->Items(i);
    TdxBarControl* window = bar->Control();
    // Only bars that have a window, sit in this very dock and are visible count. The list holds
    // the bars of all docks.
    if (!window || window->Parent() != dock || !window->Visible()) continue;
    Integer start = vertical ? window->Left() : window->Top();
    Integer end = start + (vertical ? window->Width() : window->Height());
    bool bordered = bar->BorderStyle() != bbsNone;
    // Bars of one row are merged into a single span with the lowest start and the highest end. Two
    // bars of row 0 from 0 to 26 and from 0 to 28 give 0 to 28. The row counts as bordered if one
    // of its bars is.
    auto found = std::find_if(rows.begin(), rows.end(), [&](const DockRow& r) { return r.row == bar->Row(); });
    if (found == rows.end()) rows.push_back(DockRow{bar->Row(), start, end, bordered});
    else {
      found->start = std::min(found->start, start);
      found->end = std::max(found->end, end);
      found->bordered = found->bordered || bordered;
    }
  }
  // The bars come in the manager's order, not in their order on the dock. The tests for the first
  // and last row below depend on this sorting by position.
  std::sort(rows.begin(), rows.end(), [](const DockRow& a, const DockRow& b) { return a.start < b.start; });
  TdxBarDockingStyle style = Dock->DockingStyle();
  for (size_t k = 0; k < rows.size(); ++k) {
    const DockRow& r = rows[k];
    if (!r.bordered) continue;
    bool first = k == 0, last = k + 1 == rows.size();
    auto line = [&](Integer At) {
      return vertical ? Rect(At, 0, At + 1, whole.bottom) : Rect(0, At, whole.right, At + 1);
    };
    // In a top dock with rows 0 to 26 and 26 to 52, the first row gets no highlight but a shadow
    // at 25. The second gets a highlight at 26 and no shadow at 51. In a left dock the last row
    // keeps its shadow.
    if (!(first && (style == dsTop || style == dsLeft))) fillColor(DC, line(r.start), sys(COLOR_BTNHIGHLIGHT));
    if (!(last && style != dsLeft)) fillColor(DC, line(r.end - 1), sys(COLOR_BTNSHADOW));
  }
  return true;
}

void TdxBarItemControlXPPainter::GetMenuClientRect(const BarMenuView& Menu, Integer* Width, Integer& BottomLimit,
                                                   TRect& R) const {
  flatPainter.GetMenuClientRect(Menu, Width, BottomLimit, R);
}

void TdxBarItemControlXPPainter::GetMenuSize(const BarMenuView& Menu, TSize& Size, Integer Extra) const {
  // The additions match the one-pixel margins of the flat client rectangle used above, so the size
  // asked for here has room for the rows laid out there.
  Size.cx = Size.cx == 0 ? 100 : Size.cx + Menu.BandWidth + 4;
  if (Extra < 3 || Menu.ExpandShown) Extra += Menu.TextSize;
  Size.cy = Extra + 3 + (Menu.HasDetachCaption ? GetDetachCaptionHeight(Menu) : 0);
}

void TdxBarItemControlXPPainter::DrawMenuBorder(const BarMenuView& Menu, HDC DC, const TRect& R) const {
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  if (!Menu.HasDetachCaption) return;
  TRect r = R;
  InflateRect(&r, -1, -1);
  TRect band = Rect(r.left, r.top, r.right, r.top + GetDetachCaptionHeight(Menu) + 1);
  FrameRect(DC, &band, GetMenuBrush());
  TRect inset = GetDetachCaptionInset();
  TRect caption = Rect(R.left + inset.left, R.top + inset.top, R.right - inset.right, 0);
  caption.bottom = caption.top + Menu.DetachBandSize;
  DrawDetachCaption(Menu, DC, caption);
}

void TdxBarItemControlXPPainter::DrawMenuFrame(const BarMenuView&, HDC DC, HBRUSH, const TRect& R) const {
  FrameRect(DC, &R, GetMenuBrush());
}

TRect TdxBarItemControlXPPainter::DrawMenuSeparator(const BarMenuView& Menu, const BarMenuRow& Row, bool,
                                                    const TRect& R, HDC DC) const {
  TRect s = Rect(R.left, R.top - Menu.SeparatorHeight, R.right, R.top);
  // Separators inside a run of rarely used rows are filled with the brush like the rows around
  // them. The one that starts a run lies on the menu's normal background.
  FillMenuFace(Menu, DC, Row.NonRecent && !Row.StartsRun, Menu.Brush ? Menu.Brush : GetMenuBrush(), Row.NonRecent, s);
  drawThemePart(totToolBar, DC, TP_SEPARATORVERT_, 1, s);
  return s;
}

Integer TdxBarItemControlXPPainter::GetDropDownFrameHeight() const {
  SIZE close = themePartSize(totWindow, WP_SMALLCLOSEBUTTON_, 1);
  SIZE box = themePartSize(totScrollBar, SBP_SIZEBOX_, 1);
  // The close button needs two pixels above and below, and the size box one on each side, which is
  // the ring DrawThemedSizeGrip adds. The last 1 is the dividing line. A button of 13 and a box of
  // 17 give max(17, 19) + 1 = 20.
  return std::max<Integer>(close.cy + 4, box.cy + 2) + 1;
}

void TdxBarItemControlXPPainter::DrawDropDownFrame(HWND Window, bool HasBand, bool Hot, TRect& GripRect,
                                                   TRect& CloseRect, Byte Corner, bool Pressed) const {
  paintDropDownFrame(Window, HasBand, false, true, GetDropDownFrameHeight(), Corner, GripRect, CloseRect, Hot,
                     Pressed);
}

// =======================================================================================
// Item parts of the Flat, Office11 and themed looks: edits, combos and their lists, menu
// rows, check marks, spin and MDI buttons, quick-customization rows, progress bars, bars
// shown as status bars and floating-bar backgrounds
// =======================================================================================

namespace {

enum : int {
  WP_MDIMINBUTTON_ = 16, WP_MDICLOSEBUTTON_ = 20, WP_MDIRESTOREBUTTON_ = 22, PP_BAR_ = 1, PP_BARVERT_ = 2,
  PP_CHUNK_ = 3, PP_CHUNKVERT_ = 4, TMT_TEXTCOLOR_ = 3803
};

HBRUSH backgroundOf(const TdxBarItemControl* Control) {
  return Control->Parent() ? Control->Parent()->BackgroundBrush() : GetSysColorBrush(COLOR_BTNFACE);
}

Integer captionWidthIn(const TCustomdxBarControl* Bar, const std::string& Text) {
  HDC dc = GetDC(nullptr);
  // The guard for the DC is declared before the font selection, so the selection is undone first
  // and the DC is released with its original font. The text is measured as given, so mnemonic
  // ampersands have to be removed by the caller.
  ScopeExit release([dc] { ReleaseDC(nullptr, dc); });
  HFONT font = Bar ? Bar->GetFontHandle() : nullptr;
  GdiSelection select(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size);
  return size.cx;
}

// Controls that are not combos answer false, so the button drawing can ask for any control.
bool isComboPressed(const TdxBarItemControl* Control) {
  auto* combo = dynamic_cast<const TCustomdxBarComboControl*>(Control);
  return combo && combo->DroppedDown();
}

// The drop-down button's part: the rightmost combo-button-width pixels of R.
TRect comboButtonPart(const TdxBarItemControl* Control, const TRect& R) {
  TRect part = R;
  // In a view narrower than the button, the part is cut to the view and does not reach beyond its
  // left edge.
  part.left = std::max<Integer>(R.left, R.right - dxBarComboButtonWidth(Control->Parent()));
  return part;
}

// A filled triangle pointing down, Size wide at its base line Y.
void downTriangle(HDC DC, COLORREF Color, Integer Size, Integer Y, Integer X) {
  // With Size 7 at X = 10 and Y = 5 the corners are (10, 5), (16, 5) and (13, 8). Size should be
  // odd, so that the tip lies exactly in the middle.
  polygonIn(DC, Color, {{X, Y}, {X + Size - 1, Y}, {X + Size / 2, Y + Size / 2}}, true);
}

// The combo arrow: half the button part wide made odd, centred in Place (the part's inside,
// moved while pressed).
void comboArrow(HDC DC, COLORREF Color, const TRect& Part, const TRect& Place) {
  Integer d = widthOf(Part) / 2;
  // A part 17 wide gives 8, which becomes 9, so the triangle has a middle column for its tip. The
  // triangle is d / 2 high, which is why that half is used for centring it vertically.
  if (d % 2 == 0) ++d;
  downTriangle(DC, Color, d, (Place.top + Place.bottom - d / 2) / 2, (Place.left + Place.right - d) / 2);
}

// The glyph column of a menu row in the flat looks: as wide as the row is high, and one.
Integer flatGlyphColumn(const TRect& Row) { return heightOf(Row) + 1; }

// The check mark of the flat looks: 2S strokes, the look's light colour on a white or a
// black face with dark text, else black; disabled: shadow strokes one row lower.
void flatCheckMark(const TdxBarItemControl* Control, HDC DC, Integer S, Integer Y, Integer X) {
  auto stroke = [&](COLORREF Color, Integer I) {
    // With S = 1, X = 0 and Y = 4 the first stroke runs through (1, 6), (3, 8) and (8, 3). The
    // next stroke is the same one row lower, so the mark is 2S rows thick.
    polygonIn(DC, Color, {{X + S, Y + 2 * S + I}, {X + 3 * S, Y + 4 * S + I}, {X + 8 * S, Y - S + I}}, false);
  };
  if (Control->GetEnabled()) {
    COLORREF color = dxIsButtonFaceWhite() || dxIsBlackFaceWithDarkText() ? RGB(255, 255, 255) : RGB(0, 0, 0);
    for (Integer i = 0; i < 2 * S; ++i) stroke(color, i);
  } else {
    for (Integer i = 1; i <= 2 * S; ++i) stroke(sys(COLOR_BTNSHADOW), i);
  }
}

void flatListBorder(HDC DC, const TRect& R) {
  FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  FrameRect(DC, &inner, GetSysColorBrush(COLOR_WINDOW));
}

void flatComboListItem(TdxBarCustomCombo* Combo, TCanvas* Canvas, Integer Index, const TRect& R, bool DrawingValue) {
  // A negative index stands for the combo's current text, which need not be in the list. An index
  // past the end draws an empty row and does not read beyond the list. The row is filled with the
  // brush the canvas holds at the time.
  std::string text = Index < 0 ? Combo->Text()
                     : Index < Combo->Items()->Count() ? Combo->Items()->Strings(Index)
                                                        : std::string();
  Canvas->FillRect(R);
  Canvas->TextOut(R.left + 2, R.top + (DrawingValue ? 2 : 0), text);
}

// The edit's own text rectangle: its client area at the origin, two pixels in.
void flatEditMargins(HWND EditWindow) {
  RECT r;
  GetClientRect(EditWindow, &r);
  InflateRect(&r, -2, -2);
  // This message sets the text rectangle without making the edit repaint, so the caller decides
  // when the new margins become visible.
  SendMessageA(EditWindow, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

// A changed text is announced by the edit window to itself before it is selected.
void flatSelectEditText(HWND EditWindow, bool Changed) {
  if (Changed) SendMessageA(EditWindow, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), reinterpret_cast<LPARAM>(EditWindow));
  SendMessageA(EditWindow, EM_SETSEL, 0, -1);
}

// The themed edit state: 4 disabled, 6 read-only, 1 normal.
int editThemeState(const TdxBarItemControl* Control) {
  if (!Control->GetEnabled()) return 4;
  auto* edit = dynamic_cast<TdxBarEdit*>(Control->Item());
  return edit && edit->ReadOnly() ? 6 : 1;
}

COLORREF themeEditColor(int State) {
  COLORREF color = 0;
  // The theme is asked for a background only when the edit is disabled. For the other states, and
  // whenever the theme has no such colour, the window colour is used.
  if (State == 4)
    if (TdxTheme theme = dxGetThemeHandle(totEdit))
      if (SUCCEEDED(dxGetThemeColor(theme, EP_EDITTEXT_, State, TMT_FILLCOLOR_, &color))) return color;
  return sys(COLOR_WINDOW);
}

COLORREF themeEditTextColor(int State) {
  COLORREF color = 0;
  // Unlike the background, the text colour is asked from the theme for every state. The system
  // colours stand in when there is no theme or no such colour.
  if (TdxTheme theme = dxGetThemeHandle(totEdit))
    if (SUCCEEDED(dxGetThemeColor(theme, EP_EDITTEXT_, State, TMT_TEXTCOLOR_, &color))) return color;
  return sys(State == 4 ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
}

// The caption of an edit view in the flat looks: GetEditCaptionWidth wide, framed while
// selected in a menu, the text right-aligned five pixels before its end.
void flatEditCaption(const TdxBarItemControlPainter* Painter, const TdxBarItemControl* Control, HDC DC, bool Selected,
                     TdxBarPaintType PaintType, TRect& R, bool Framed) {
  TCustomdxBarControl* bar = Control->Parent();
  std::string caption = Control->GetCaption();
  // The width is measured without ampersands, since they mark the shortcut letter and are not
  // drawn. The painter then adds its own spacing, and the result is limited to the view.
  Integer width = Painter->GetEditCaptionWidth(Control, captionWidthIn(bar, RemoveAmpersands(caption)));
  TRect captionRect = R;
  captionRect.right = std::min<Integer>(R.right, R.left + width);
  // R is reduced to what follows the caption, and the caller draws the edit in that rest.
  R.left = captionRect.right;
  bool selectedInMenu = Selected && PaintType == ptMenu;
  TRect face = captionRect;
  if (selectedInMenu && Framed) {
    // The framed face is one pixel wider than the caption, so its right side overlaps the edit's
    // left edge and both look like one selected row.
    ++face.right;
    Painter->DrawHighlightFrame(bar, DC, face);
    InflateRect(&face, -1, -1);
  }
  Painter->FillFace(Control, DC, selectedInMenu, selectedInMenu ? Painter->GetSelectedBrush(bar) : bar->BackgroundBrush(),
                    face);
  TRect text = captionRect;
  text.right -= 5;
  Painter->DrawCaption(Control, DC, !dxIsButtonFaceWhite(), true, false, selectedInMenu, Control->GetEnabled(), 2,
                       text, caption);
}


// The MDI button's glyph drawn flat into a bitmap one pixel smaller than R on each side,
// from an area one pixel larger than that (the control's own border falls outside).
void flatMDIGlyph(HDC DC, Integer Button, const TRect& R, bool Enabled, HBRUSH Face) {
  static const UINT kinds[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  Integer w = widthOf(inner), h = heightOf(inner);
  if (w <= 0 || h <= 0) return;
  TBitmap glyph;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(w, h);
  HDC g = glyph.Canvas()->Handle();
  // The bitmap starts out in magenta, which serves as the transparent colour for the glyph
  // routine.
  fillColor(g, Rect(0, 0, w, h), RGB(255, 0, 255));
  RECT area{-1, -1, w + 1, h + 1};
  DrawFrameControl(g, &area, DFC_CAPTION, kinds[std::clamp<Integer>(Button, 0, 2)] | DFCS_FLAT | (Enabled ? 0 : DFCS_INACTIVE));
  // The face colour around the glyph becomes the transparent colour of the glyph routine.
  COLORREF face = GetNearestColor(g, sys(COLOR_BTNFACE));
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x)
      if (GetPixel(g, x, y) == face) SetPixel(g, x, y, RGB(255, 0, 255));
  // This corner is set to magenta in any case, because VCL bitmaps by convention take their
  // transparent colour from the bottom left pixel. A glyph line running through it would otherwise
  // make the wrong colour transparent.
  SetPixel(g, 0, h - 1, RGB(255, 0, 255));
  dxBarDrawGlyph(DC, Face, inner, clNone, false, false, false, false, false, false, false, true, &glyph, inner);
}

}  // namespace

// The row header of the Standard look: glyph square, a one-pixel column and the text area.
void dxBarDraw::columnMenuItemHeader(const TdxBarItemControlPainter* Painter, const TdxBarItemControl* Control, HDC DC,
                                     bool Down, bool WithGlyph, bool Selected, TRect& R) {
  TCustomdxBarControl* bar = Control->Parent();
  bool noGlyph = !(WithGlyph && Control->HasImage());
  TRect square = R;
  // The glyph area is a square as high as the row. On return R.left is where the text starts, 3
  // pixels after the square: the separating column and two of spacing.
  square.right = square.left + (R.bottom - R.top);
  Painter->DrawItemGlyph(Control, DC, square, false, false, Down, Selected, noGlyph, ptMenu);
  HBRUSH background = bar->BackgroundBrush(), selectedBrush = Painter->GetSelectedBrush(bar);
  // The column joins the selection only when the square beside it is also filled with the selected
  // brush, which is the case without a glyph and not down. Otherwise it keeps the background and
  // sets the glyph's button off from the text.
  Painter->FillFace(Control, DC, Selected, Selected && noGlyph && !Down ? selectedBrush : background,
                    Rect(square.right, R.top, square.right + 1, R.bottom));
  Painter->FillFace(Control, DC, Selected, Selected ? selectedBrush : background,
                    Rect(square.right + 1, R.top, R.right, R.bottom));
  R.left = square.right + 1 + 2;
  Painter->DrawCaption(Control, DC, false, false, false, Selected, Control->GetEnabled(), 0, R, Control->GetCaption());
}

// --- Flat.

Integer TdxBarItemControlFlatPainter::GetMenuTextIndent(const TdxBarItemControl* Control) const {
  TCustomdxBarControl* bar = Control->Parent();
  // The indent is the glyph column, one wider than the row is high, plus the two-pixel gap after
  // it. It has to agree with DrawMenuItemHeader, or separators and texts no longer line up.
  // Outside menus there is none.
  return bar && bar->IsMenu() ? bar->TextSize() + 3 : 0;
}

void TdxBarItemControlFlatPainter::GetComboButtonColors(const TdxBarItemControl* Control, TdxBarPaintType PaintType,
                                                        COLORREF& Color, HBRUSH& Brush, bool Pressed, bool Selected,
                                                        bool Enabled) const {
  GetItemTextColorAndBrush(Control, PaintType, Pressed, Selected, Enabled, Color, Brush);
  // The adjustments come after the general rules: an unselected combo in a menu takes the menu's
  // background, and a disabled one gets a shadow-coloured arrow whatever was chosen before.
  if (PaintType == ptMenu && !Selected) Brush = backgroundOf(Control);
  if (!Enabled) Color = sys(COLOR_BTNSHADOW);
}

void TdxBarItemControlFlatPainter::DrawEditFrame(const TdxBarItemControl* Control, HDC DC, bool Selected,
                                                 TdxBarPaintType PaintType, TRect& R) const {
  TCustomdxBarControl* bar = Control->Parent();
  // The frame depends on state and place: highlighted when selected, background when enabled or in
  // a menu, and a shadow line for a disabled edit on a toolbar. R shrinks by the frame, so the
  // caller continues inside it.
  if (Selected) DrawHighlightFrame(bar, DC, R);
  else if (PaintType != ptMenu && Control->GetEnabled()) FrameFace(Control, DC, false, bar->BackgroundBrush(), R);
  else if (PaintType == ptMenu) FrameRect(DC, &R, bar->BackgroundBrush());
  else FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNSHADOW));
  InflateRect(&R, -1, -1);
}

void TdxBarItemControlFlatPainter::DrawEditCaption(const TdxBarItemControl* Control, HDC DC, bool Selected,
                                                   TdxBarPaintType PaintType, TRect& R) const {
  flatEditCaption(this, Control, DC, Selected, PaintType, R, true);
}

// The value shows also on a disabled view.
void TdxBarItemControlFlatPainter::DrawEditContent(const TdxBarItemControl* Control, HDC DC, bool,
                                                   const TRect& R) const {
  TdxBarItemControlPainter::DrawEditContent(Control, DC, true, R);
}

void TdxBarItemControlFlatPainter::SetEditMargins(const TdxBarItemControl*, HWND EditWindow) const {
  flatEditMargins(EditWindow);
}

void TdxBarItemControlFlatPainter::SelectEditText(const TdxBarItemControl*, HWND EditWindow, bool Changed) const {
  flatSelectEditText(EditWindow, Changed);
}

// A frame in the button highlight colour (the bar's own brush when disabled) and a plain
// arrow; a selected button is framed as a hot face, one pixel wider.
TRect TdxBarItemControlFlatPainter::DrawComboButton(const TdxBarItemControl* Control, HDC DC,
                                                    TdxBarPaintType PaintType, bool Selected, const TRect& R) const {
  TRect part = comboButtonPart(Control, R);
  bool enabled = Control->GetEnabled();
  bool pressed = isComboPressed(Control);
  COLORREF color;
  HBRUSH brush;
  GetComboButtonColors(Control, PaintType, color, brush, pressed, Selected, enabled);
  TRect inner = part;
  InflateRect(&inner, -1, -1);
  if (Selected && enabled) {
    // The highlight frame goes one pixel outside the button part, over the frame of the edit, and
    // the whole part can then be filled.
    TRect frame = part;
    InflateRect(&frame, 1, 1);
    DrawHighlightFrame(Control->Parent(), DC, frame);
    FillRect(DC, &part, brush);
  } else {
    HBRUSH line = enabled ? GetSysColorBrush(COLOR_BTNHIGHLIGHT) : backgroundOf(Control);
    FrameRect(DC, &part, line);
    // One extra column to the left of the part separates the button from the edit's text. It has
    // the colour of the button's frame.
    TRect column = Rect(part.left - 1, part.top, part.left, part.bottom);
    if (column.left >= R.left - 1) FillRect(DC, &column, line);
    FillRect(DC, &inner, brush);
  }
  comboArrow(DC, color, part, inner);
  return part;
}

void TdxBarItemControlFlatPainter::DrawListBorder(const TdxBarDropDownListBox*, HDC DC, const TRect& R) const {
  flatListBorder(DC, R);
}

void TdxBarItemControlFlatPainter::DrawComboListItem(TdxBarCustomCombo* Combo, TCanvas* Canvas, Integer Index,
                                                     const TRect& R, TOwnerDrawState, bool DrawingValue) const {
  flatComboListItem(Combo, Canvas, Index, R, DrawingValue);
}

// The glyph column in the flat bar brush, a two-pixel column after it and the text area;
// a selected row is framed as a hot face.
void TdxBarItemControlFlatPainter::DrawMenuItemHeader(const TdxBarItemControl* Control, HDC DC, bool Down,
                                                      bool WithGlyph, bool Selected, TRect& R) const {
  TCustomdxBarControl* bar = Control->Parent();
  HBRUSH column = GetBarBrush(bar), background = bar->BackgroundBrush(), selected = GetSelectedBrush(bar);
  // For a row (0, 0, 200, 22) the glyph column ends at 23, the gap runs from 23 to 25, the text
  // area from 25 to 199, and the caption starts at 33. The limits to R.right keep the parts in
  // order in a very narrow row.
  Integer squareRight = std::min<Integer>(R.right, R.left + flatGlyphColumn(R));
  if (Selected) {
    DrawHighlightFrame(bar, DC, R);
  } else {
    // Without a selection the one-pixel ring must still be painted, to wipe an earlier highlight
    // frame. It is made of six strips, as its left part has the column's brush and its right part
    // the menu's background.
    FillFace(Control, DC, true, column, Rect(R.left, R.top, squareRight, R.top + 1));
    FillFace(Control, DC, true, column, Rect(R.left, R.bottom - 1, squareRight, R.bottom));
    FillFace(Control, DC, true, column, Rect(R.left, R.top + 1, R.left + 1, R.bottom - 1));
    FillFace(Control, DC, false, background, Rect(squareRight, R.top, R.right, R.top + 1));
    FillFace(Control, DC, false, background, Rect(squareRight, R.bottom - 1, R.right, R.bottom));
    FillFace(Control, DC, false, background, Rect(R.right - 1, R.top + 1, R.right, R.bottom - 1));
  }
  bool noGlyph = !(WithGlyph && Control->HasImage());
  DrawItemGlyph(Control, DC, Rect(R.left + 1, R.top + 1, squareRight, R.bottom - 1), false, false, Down, Selected,
                noGlyph, ptMenu);
  TRect gap = Rect(squareRight, R.top + 1, std::min<Integer>(R.right - 1, squareRight + 2), R.bottom - 1);
  FillFace(Control, DC, true, Selected ? selected : column, gap);
  TRect text = Rect(gap.right, R.top + 1, R.right - 1, R.bottom - 1);
  FillFace(Control, DC, Selected, Selected ? selected : background, text);
  R.left = text.left + 8;
  DrawCaption(Control, DC, !dxIsButtonFaceWhite(), false, false, Selected, Control->GetEnabled(), 0, R,
              Control->GetCaption());
}

void TdxBarItemControlFlatPainter::DrawCheckMark(const TdxBarItemControl* Control, HDC DC, Integer Scale, Integer Y,
                                                 Integer X) const {
  flatCheckMark(Control, DC, Scale, Y, X);
}

void TdxBarItemControlFlatPainter::DrawSpinButtonFrame(const TdxBarItemControl* Control, HDC DC, bool Pressed,
                                                       bool Hot, bool, TRect& R) const {
  TCustomdxBarControl* bar = Control->Parent();
  if (Hot) DrawHighlightFrame(bar, DC, R);
  else FrameRect(DC, &R, backgroundOf(Control));
  InflateRect(&R, -1, -1);
  FillRect(DC, &R, Hot ? (Pressed ? GetDownSelectedBrush(bar) : GetSelectedBrush(bar)) : backgroundOf(Control));
}

void TdxBarItemControlFlatPainter::DrawMDIButton(const TdxBarControl* Bar, Integer Button, const TRect& R, HDC DC,
                                                 bool Pressed, bool Hot, bool Enabled) const {
  // Pressed and hot together come first, then pressed, then hot. Null means at rest, where the
  // bar's background is drawn instead of a brush fill, so that a picture or gradient shows.
  HBRUSH face = Pressed && Hot ? GetDownSelectedBrush(Bar) : Pressed ? GetDownBrush(Bar) : Hot ? GetSelectedBrush(Bar)
                                                                                           : nullptr;
  if (face) FillRect(DC, &R, face);
  else Bar->DrawBackground(DC, R, Bar->BackgroundBrush());
  flatMDIGlyph(DC, Button, R, Enabled, face ? face : Bar->BackgroundBrush());
  if (Hot || Pressed) DrawHighlightFrame(Bar, DC, R);
}

void TdxBarItemControlFlatPainter::GetQuickCheckRect(const TdxBarItemControl* Control, HDC DC, bool Ticked,
                                                     Integer& NextLeft, TRect& R) const {
  // Besides computing rectangles this also paints the face and frame of an unticked row's square;
  // a ticked one is framed later by DrawQuickCheckFrame. R = (0, 0, 100, 20) becomes the check
  // square (1, 1, 19, 19), and NextLeft is 20.
  if (!Ticked)
    FrameFace(Control, DC, true, GetBarBrush(Control->Parent()), Rect(R.left, R.top, R.left + heightOf(R), R.bottom));
  InflateRect(&R, -1, -1);
  R.right = R.left + heightOf(R);
  NextLeft = R.right + 1;
}

void TdxBarItemControlFlatPainter::DrawQuickCheckFrame(const TdxBarItemControl* Control, HDC DC, bool Ticked,
                                                       const TRect& CheckRect, const TRect&) const {
  if (!Ticked) return;
  DrawHighlightFrame(Control->Parent(), DC, CheckRect);
  // The two columns next to the check square are filled with the selected brush, so a ticked
  // square joins the row's text area.
  TRect column = Rect(CheckRect.right, CheckRect.top, CheckRect.right + 2, CheckRect.bottom);
  FillRect(DC, &column, GetSelectedBrush(Control->Parent()));
}

// --- Office11.

// In menus the caption takes the glyph column too.
Integer TdxBarItemControlOffice11Painter::GetEditCaptionWidth(const TdxBarItemControl* Control,
                                                              Integer TextWidth) const {
  Integer width = TdxBarItemControlFlatPainter::GetEditCaptionWidth(Control, TextWidth);
  TCustomdxBarControl* bar = Control->Parent();
  // The addition is the width of the glyph column for a row of this text size, the same as
  // flatGlyphColumn gives.
  if (bar && bar->IsMenu()) width += bar->TextSize() + 1;
  return width;
}

void TdxBarItemControlOffice11Painter::GetEditColors(const TdxBarItemControl* Control, COLORREF& Text,
                                                     COLORREF& Background) const {
  bool enabled = Control->GetEnabled();
  Text = rgbOf(enabled ? Office11TextColor : Office11DisabledTextColor);
  Background = sys(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
}

void TdxBarItemControlOffice11Painter::GetComboButtonColors(const TdxBarItemControl* Control,
                                                            TdxBarPaintType PaintType, COLORREF& Color, HBRUSH& Brush,
                                                            bool Pressed, bool Selected, bool Enabled) const {
  TdxBarItemControlFlatPainter::GetComboButtonColors(Control, PaintType, Color, Brush, Pressed, Selected, Enabled);
  if (!Enabled) return;
  // Here a selection wins over the pressed state, the other way round from the flat rules applied
  // above. A disabled button keeps what the flat look chose.
  if (Selected) Brush = GetSelectedBrush(Control->Parent());
  else if (Pressed) Brush = GetDownSelectedBrush(Control->Parent());
}

void TdxBarItemControlOffice11Painter::DrawEditFrame(const TdxBarItemControl* Control, HDC DC, bool Selected,
                                                     TdxBarPaintType PaintType, TRect& R) const {
  if (Selected) dxFrameOffice11Rect(DC, R);
  else if (!Control->GetEnabled()) dxFrameRectColor(DC, R, Office11DisabledTextColor);
  else if (PaintType == ptMenu) FrameRect(DC, &R, office11OpenBrush());
  else FrameFace(Control, DC, false, backgroundOf(Control), R);
  InflateRect(&R, -1, -1);
}

// Selected: the scheme frame around a gradient of the hot (or pressed) face colours.
TRect TdxBarItemControlOffice11Painter::DrawComboButton(const TdxBarItemControl* Control, HDC DC,
                                                        TdxBarPaintType PaintType, bool Selected,
                                                        const TRect& R) const {
  TRect part = comboButtonPart(Control, R);
  bool enabled = Control->GetEnabled();
  bool pressed = isComboPressed(Control);
  COLORREF color;
  HBRUSH brush;
  GetComboButtonColors(Control, PaintType, color, brush, pressed, Selected, enabled);
  TRect inner = part;
  InflateRect(&inner, -1, -1);
  auto* toolbar = dynamic_cast<const TdxBarControl*>(Control->Parent());
  if (Selected) {
    TRect frame = part;
    InflateRect(&frame, 1, 1);
    dxFrameOffice11Rect(DC, frame);
    // The pressed face uses its colours in reverse order, like the pressed buttons in
    // DrawButtonFrame, so an open combo matches them.
    if (pressed) fillAcross(toolbar, DC, part, office11PressedColor2(), office11PressedColor1(), false);
    else fillAcross(toolbar, DC, part, office11HotColor1(), office11HotColor2(), false);
  } else {
    COLORREF line = sys(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    dxFrameRectColor(DC, part, static_cast<TColor>(line));
    fillColor(DC, Rect(part.left - 1, part.top, part.left, part.bottom), line);
    if (PaintType == ptMenu && enabled) FillRect(DC, &inner, office11OpenBrush());
    else FillFace(Control, DC, false, brush, inner);
  }
  TRect arrow = inner;
  // Only the arrow moves while the list is open. Its size still follows the unmoved part, so it
  // does not change shape.
  if (pressed) OffsetRect(&arrow, 1, 1);
  comboArrow(DC, color, part, arrow);
  return part;
}

void TdxBarItemControlOffice11Painter::DrawListBorder(const TdxBarDropDownListBox*, HDC DC, const TRect& R) const {
  FrameRect(DC, &R, office11FrameBrush());
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  FrameRect(DC, &inner, office11MenuBrush());
}

// As the flat row, every piece on the menu's own background unless the row is selected, so
// that the menu's gradient glyph column shows.
void TdxBarItemControlOffice11Painter::DrawMenuItemHeader(const TdxBarItemControl* Control, HDC DC, bool Down,
                                                          bool WithGlyph, bool Selected, TRect& R) const {
  TCustomdxBarControl* bar = Control->Parent();
  HBRUSH background = bar->BackgroundBrush(), selected = GetSelectedBrush(bar);
  HBRUSH brush = Selected ? selected : background;
  Integer squareRight = std::min<Integer>(R.right, R.left + flatGlyphColumn(R));
  if (Selected) {
    dxFrameOffice11Rect(DC, R);
  } else {
    ClipScope clip(DC);
    // The inside is cut out of the clipping, so the fill reaches just the one-pixel ring. The
    // background is still drawn for the whole row and its gradient column fits the rest of the
    // menu.
    ExcludeClipRect(DC, R.left + 1, R.top + 1, R.right - 1, R.bottom - 1);
    FillFace(Control, DC, false, background, R);
  }
  bool noGlyph = !(WithGlyph && Control->HasImage());
  DrawItemGlyph(Control, DC, Rect(R.left + 1, R.top + 1, squareRight, R.bottom - 1), false, false, Down, Selected,
                noGlyph, ptMenu);
  TRect gap = Rect(squareRight, R.top + 1, std::min<Integer>(R.right - 1, squareRight + 2), R.bottom - 1);
  FillFace(Control, DC, Selected, brush, gap);
  TRect text = Rect(gap.right, R.top + 1, R.right - 1, R.bottom - 1);
  FillFace(Control, DC, Selected, brush, text);
  R.left = text.left + 8;
  DrawCaption(Control, DC, !dxIsButtonFaceWhite(), false, false, Selected, Control->GetEnabled(), 0, R,
              Control->GetCaption());
}

void TdxBarItemControlOffice11Painter::DrawSpinButtonFrame(const TdxBarItemControl* Control, HDC DC, bool Pressed,
                                                           bool Hot, bool Down, TRect& R) const {
  TCustomdxBarControl* bar = Control->Parent();
  HBRUSH inside;
  // Hot is tested first, so Pressed matters only while the mouse is over the button. Down without
  // hot gives the open brush, and a button at rest has a frame in the disabled text colour around
  // a plain face.
  if (Hot) {
    dxFrameOffice11Rect(DC, R);
    inside = Pressed ? GetDownSelectedBrush(bar) : GetSelectedBrush(bar);
  } else if (Down) {
    FrameRect(DC, &R, backgroundOf(Control));
    inside = office11OpenBrush();
  } else {
    dxFrameRectColor(DC, R, Office11DisabledTextColor);
    inside = GetSysColorBrush(COLOR_BTNFACE);
  }
  InflateRect(&R, -1, -1);
  FillRect(DC, &R, inside);
}

// A bar with a single border takes the border's pixels next to its mark too.
TRect TdxBarItemControlOffice11Painter::GetMarkHitRect(const TdxBarControl* Bar) const {
  TRect r = GetMarkRect(Bar);
  // The enlargement is for docked toolbars with a single border, where the mark's gradient
  // continues into the frame. The result reaches beyond the client area, so test it with points
  // that may lie on the frame.
  if (Bar->IsFloating() || !hasSingleBorder(Bar) || Bar->Bar()->IsMainMenu()) return r;
  if (Bar->IsVertical()) {
    r.left -= 1;
    r.right += 1;
    r.bottom += 2;
  } else {
    r.top -= 1;
    r.right += 2;
    r.bottom += 1;
  }
  return r;
}

TSize TdxBarItemControlOffice11Painter::GetSizeGripSize(const TdxBarManager* Manager) const {
  // With themes usable, the status bar parts of this look come from the themed painter, otherwise
  // from the flat one. The size asked for here and the drawing methods below must make the same
  // choice, or the grip is drawn in a space of the wrong size.
  if (Manager && Manager->ThemesUsable()) return xpPainter.GetSizeGripSize(Manager);
  return TdxBarItemControlFlatPainter::GetSizeGripSize(Manager);
}

void TdxBarItemControlOffice11Painter::DrawStatusGrip(const TdxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                      const TRect& R) const {
  if (Bar->BarManager() && Bar->BarManager()->ThemesUsable()) xpPainter.DrawStatusGrip(Bar, DC, Brush, R);
  else TdxBarItemControlFlatPainter::DrawStatusGrip(Bar, DC, Brush, R);
}

void TdxBarItemControlOffice11Painter::DrawStatusBorder(const TdxBarControl* Bar, HDC DC, HBRUSH Brush,
                                                        const TRect& R) const {
  if (Bar->BarManager() && Bar->BarManager()->ThemesUsable()) xpPainter.DrawStatusBorder(Bar, DC, Brush, R);
  else TdxBarItemControlFlatPainter::DrawStatusBorder(Bar, DC, Brush, R);
}

void TdxBarItemControlOffice11Painter::DrawStatusBackground(const TdxBarControl* Bar, HDC DC, TColor Color,
                                                            HBRUSH Brush, const TRect& Origin,
                                                            const TRect& Paint) const {
  if (Bar->BarManager() && Bar->BarManager()->ThemesUsable())
    xpPainter.DrawStatusBackground(Bar, DC, Color, Brush, Origin, Paint);
  else TdxBarItemControlFlatPainter::DrawStatusBackground(Bar, DC, Color, Brush, Origin, Paint);
}

bool TdxBarItemControlOffice11Painter::DrawsFloatingBarBackground(const TdxBarControl* Bar) const {
  // A floating bar with its own picture is left out, so the picture is drawn and not hidden under
  // the gradient.
  return Bar->IsFloating() && Bar->Bar()->BackgroundBitmap()->Empty();
}

// The bar's gradient runs from top to bottom over its whole client area.
void TdxBarItemControlOffice11Painter::DrawFloatingBarBackground(const TdxBarControl* Bar, HDC DC,
                                                                 const TRect& Paint) const {
  ClipScope clip(DC);
  IntersectClipRect(DC, Paint.left, Paint.top, Paint.right, Paint.bottom);
  dxFillGradientRect(DC, Rect(0, 0, clientWidthOf(Bar), clientHeightOf(Bar)), Office11BarColor1, false,
                     Office11BarColor2);
}

// --- Themed look.

Integer TdxBarItemControlXPPainter::GetEditExtraHeight() const { return themeMargins(totEdit, EP_EDITTEXT_, true) + 5; }

Integer TdxBarItemControlXPPainter::GetComboButtonWidth(Integer) const {
  return themePartSize(totComboBox, CP_DROPDOWNBUTTON_, 1).cx;
}

Integer TdxBarItemControlXPPainter::GetMenuSeparatorHeight() const {
  return themePartSize(totToolBar, TP_SEPARATORVERT_, 1).cy;
}

// The themed edit part; its content rectangle is what remains. Only a plain view on a
// toolbar keeps the bar's background in its ring.
void TdxBarItemControlXPPainter::DrawEditFrame(const TdxBarItemControl* Control, HDC DC, bool Selected,
                                               TdxBarPaintType PaintType, TRect& R) const {
  TRect content = R;
  if (TdxTheme theme = dxGetThemeHandle(totEdit)) {
    RECT box = R, inner = R;
    // The content rectangle starts equal to the box and is then replaced by the theme's answer for
    // the current state. Without a theme a one-pixel frame is assumed instead.
    dxGetThemeBackgroundContentRect(theme, DC, EP_EDITTEXT_, editThemeState(Control), &box, &inner);
    content = inner;
  } else {
    InflateRect(&content, -1, -1);
  }
  {
    ClipScope clip(DC);
    // The content is cut out of the clipping, so neither the themed part nor the fill touches the
    // text area. This avoids flicker when the edit or its value is drawn there next.
    ExcludeClipRect(DC, content.left, content.top, content.right, content.bottom);
    if (Selected || !Control->GetEnabled() || PaintType == ptMenu)
      drawThemePart(totEdit, DC, EP_EDITTEXT_, editThemeState(Control), R);
    else
      FillFace(Control, DC, false, backgroundOf(Control), R);
  }
  R = content;
}

void TdxBarItemControlXPPainter::DrawEditCaption(const TdxBarItemControl* Control, HDC DC, bool Selected,
                                                 TdxBarPaintType PaintType, TRect& R) const {
  flatEditCaption(this, Control, DC, Selected, PaintType, R, false);
}

// The value always shows, in the themed edit's colours for the view's state.
void TdxBarItemControlXPPainter::DrawEditContent(const TdxBarItemControl* Control, HDC DC, bool,
                                                 const TRect& R) const {
  TdxBarItemControlPainter::DrawEditContent(Control, DC, true, R);
}

void TdxBarItemControlXPPainter::GetEditColors(const TdxBarItemControl* Control, COLORREF& Text,
                                               COLORREF& Background) const {
  int state = editThemeState(Control);
  Text = themeEditTextColor(state);
  Background = themeEditColor(state);
}

void TdxBarItemControlXPPainter::SetEditMargins(const TdxBarItemControl*, HWND EditWindow) const {
  flatEditMargins(EditWindow);
}

void TdxBarItemControlXPPainter::SelectEditText(const TdxBarItemControl*, HWND EditWindow, bool Changed) const {
  flatSelectEditText(EditWindow, Changed);
}

TRect TdxBarItemControlXPPainter::DrawComboButton(const TdxBarItemControl* Control, HDC DC, TdxBarPaintType,
                                                  bool Selected, const TRect& R) const {
  TRect part = comboButtonPart(Control, R);
  // Disabled comes before the open list, and the open list before a selection, so a combo with its
  // list open stays pressed wherever the mouse is.
  int state = !Control->GetEnabled() ? 4 : isComboPressed(Control) ? 3 : Selected ? 2 : 1;
  drawThemePart(totComboBox, DC, CP_DROPDOWNBUTTON_, state, part);
  return part;
}

void TdxBarItemControlXPPainter::DrawListBorder(const TdxBarDropDownListBox*, HDC DC, const TRect& R) const {
  flatListBorder(DC, R);
}

void TdxBarItemControlXPPainter::DrawComboListItem(TdxBarCustomCombo* Combo, TCanvas* Canvas, Integer Index,
                                                   const TRect& R, TOwnerDrawState, bool DrawingValue) const {
  flatComboListItem(Combo, Canvas, Index, R, DrawingValue);
}

void TdxBarItemControlXPPainter::DrawMenuItemHeader(const TdxBarItemControl* Control, HDC DC, bool Down,
                                                    bool WithGlyph, bool Selected, TRect& R) const {
  dxBarDraw::columnMenuItemHeader(this, Control, DC, Down, WithGlyph, Selected, R);
}

void TdxBarItemControlXPPainter::DrawCheckMark(const TdxBarItemControl* Control, HDC DC, Integer Scale, Integer Y,
                                               Integer X) const {
  flatCheckMark(Control, DC, Scale, Y, X);
}

void TdxBarItemControlXPPainter::DrawMDIButton(const TdxBarControl* Bar, Integer Button, const TRect& R, HDC DC,
                                               bool Pressed, bool Hot, bool Enabled) const {
  // The parts are in the same order as the kinds in flatMDIGlyph: 0 minimizes, 1 restores and 2
  // closes. Both tables must be kept in step. Values out of range are clamped to the nearest
  // button.
  static const int parts[] = {WP_MDIMINBUTTON_, WP_MDIRESTOREBUTTON_, WP_MDICLOSEBUTTON_};
  Bar->DrawBackground(DC, R, Bar->BackgroundBrush());
  // A held button looks pressed only while the mouse is over it. When the mouse is dragged off, it
  // falls back to the normal state.
  int state = !Enabled ? 4 : (Hot && Pressed) ? 3 : Hot ? 2 : 1;
  drawThemePart(totWindow, DC, parts[std::clamp<Integer>(Button, 0, 2)], state, R);
}

COLORREF TdxBarItemControlXPPainter::GetProgressColor() const {
  COLORREF color = 0;
  if (TdxTheme theme = dxGetThemeHandle(totProgress))
    if (SUCCEEDED(dxGetThemeColor(theme, PP_CHUNK_, 0, TMT_FILLCOLOR_, &color))) return color;
  return TdxBarItemControlPainter::GetProgressColor();
}

Integer TdxBarItemControlXPPainter::GetProgressBarHeight() const {
  // The height is the chunk's smallest height plus what the bar's own frame takes above and below
  // it.
  return themePartSize(totProgress, PP_CHUNK_, 1, TS_MIN).cy + themeMargins(totProgress, PP_BAR_, false);
}

void TdxBarItemControlXPPainter::DrawProgressBar(const TdxBarItemControl* Control, HDC DC, Integer Max, Integer Min,
                                                 Integer Position, bool Solid, bool Vertical, COLORREF Color,
                                                 const TRect& R) const {
  TdxTheme theme = dxGetThemeHandle(totProgress);
  int bar = Vertical ? PP_BARVERT_ : PP_BAR_;
  // A theme may leave parts of the bar see-through, such as rounded corners. The background goes
  // first in that case, and is skipped otherwise to avoid painting twice.
  if (theme && dxIsThemeBackgroundPartiallyTransparent(theme, bar, 1)) FillFace(Control, DC, false, backgroundOf(Control), R);
  drawThemePart(totProgress, DC, bar, 1, R);
  TRect content = R;
  if (theme) {
    RECT box = R, inner = R;
    dxGetThemeBackgroundContentRect(theme, DC, bar, 1, &box, &inner);
    content = inner;
  }
  Integer length = Vertical ? heightOf(content) : widthOf(content);
  // The filled length is the position's share of the range. A length of 200 with Min 0, Max 50 and
  // Position 10 gives 200 * 10 / 50 = 40. Positions outside the range are clamped. An empty or
  // reversed range gives 0, which also keeps MulDiv from dividing by zero and std::clamp from
  // getting bounds in the wrong order.
  Integer filled = Max > Min ? MulDiv(length, std::clamp(Position, Min, Max) - Min, Max - Min) : 0;
  // A vertical bar fills from the bottom upwards, a horizontal one from the left.
  TRect chunk = Vertical ? Rect(content.left, content.bottom - filled, content.right, content.bottom)
                         : Rect(content.left, content.top, content.left + filled, content.bottom);
  // A solid bar is filled with the given colour, while the segmented one comes from the theme and
  // ignores it. Without a theme nothing is drawn for the segmented form.
  if (Solid) fillColor(DC, chunk, Color);
  else drawThemePart(totProgress, DC, Vertical ? PP_CHUNKVERT_ : PP_CHUNK_, 1, chunk);
}

TSize TdxBarItemControlXPPainter::GetSizeGripSize(const TdxBarManager*) const {
  SIZE s = themePartSize(totStatus, SP_GRIPPER_, 0, TS_MIN);
  return TSize{s.cx, s.cy};
}

void TdxBarItemControlXPPainter::DrawBarSizeGrip(const TdxBarControl* Bar, HDC DC, HBRUSH Brush, const TRect& R) const {
  Bar->DrawBackground(DC, R, Brush);
  drawThemePart(totStatus, DC, SP_GRIPPER_, 0, R);
}

void TdxBarItemControlXPPainter::DrawStatusBackground(const TdxBarControl*, HDC DC, TColor Color, HBRUSH Brush,
                                                      const TRect& Origin, const TRect& Paint) const {
  // The brush stays where the theme's background leaves anything uncovered.
  FillBackground(DC, Paint, Origin, nullptr, Color, Brush);
  // The theme draws the whole Origin and the clipping cuts it to Paint, so items that paint their
  // own part of the background match the rest of the bar.
  ClipScope clip(DC);
  IntersectClipRect(DC, Paint.left, Paint.top, Paint.right, Paint.bottom);
  drawThemePart(totStatus, DC, 0, 0, Origin);
}
