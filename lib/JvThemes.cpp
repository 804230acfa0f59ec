/*
 * Paints control backgrounds so that they match the parent's visual style, and wraps print-client
 * handling so the DC comes back unchanged. The fill functions first decide between a plain fill
 * and the parent's background; the latter goes through the theme library for a windowed control
 * that is not double buffered, and through JvEraseWithParent for the rest. The theme entry points
 * are looked up once and shared. Initialize swaps the global PrintClientWrapper and Finalize puts
 * the former one back.
 */
#include "lib/JvThemes.h"

#include <uxtheme.h>
#include "platform/gui/Controls.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"

namespace {

TPrintClientWrapper previousWrapper = nullptr;

// Saves the DC around the print-client handling, also when it raises.
void printClientWithSavedDC(TWinControl* Control, TWMPrintClient& Message,
                            void (*Handle)(TWinControl*, TWMPrintClient&)) {
  const int saved = SaveDC(Message.DC);
  {
    // Restoring to the level that SaveDC returned also drops saves the handler made and did not
    // undo, and the guard does so on an exception too.
    ScopeExit atEnd([&] { RestoreDC(Message.DC, saved); });
    Handle(Control, Message);
  }
}

// The visual-style entry points, looked up by name so the program runs without them.
struct ThemeApi {
  BOOL(WINAPI* IsThemeActive)() = nullptr;
  BOOL(WINAPI* IsAppThemed)() = nullptr;
  HRESULT(WINAPI* DrawThemeParentBackground)(HWND, HDC, const RECT*) = nullptr;
  ThemeApi() {
    // The library stays loaded for the life of the program, so the pointers taken from it remain
    // valid; without it all three stay null.
    HMODULE lib = LoadLibraryA("uxtheme.dll");
    if (!lib) return;
    IsThemeActive = reinterpret_cast<decltype(IsThemeActive)>(GetProcAddress(lib, "IsThemeActive"));
    IsAppThemed = reinterpret_cast<decltype(IsAppThemed)>(GetProcAddress(lib, "IsAppThemed"));
    DrawThemeParentBackground =
        reinterpret_cast<decltype(DrawThemeParentBackground)>(GetProcAddress(lib, "DrawThemeParentBackground"));
  }
};

const ThemeApi& themeApi() {
  static const ThemeApi api;
  return api;
}

// Without NeedsParentBackground the control's style does not matter; with it, csParentBackground
// must be set.
bool parentBackgroundWanted(TControl* Control, bool NeedsParentBackground) {
  return !NeedsParentBackground || JvGetControlStyle(Control).Contains(csParentBackground);
}

bool isDoubleBufferedWin(TControl* Control) {
  auto* w = dynamic_cast<TWinControl*>(Control);
  return w && w->DoubleBuffered();
}

}  // namespace

bool JvThemesActive() {
  // The pointers are tested before the calls. DrawThemeParentBackground is tested too, although
  // not called here, because the fill functions call it without a null test once this returns
  // true.
  const ThemeApi& api = themeApi();
  return api.IsThemeActive && api.IsAppThemed && api.DrawThemeParentBackground && api.IsThemeActive() &&
         api.IsAppThemed();
}

TControlStyle JvGetControlStyle(TControl* Control) {
  TControlStyle style;
  if (Control->ControlStyle().Contains(csNeedsBorderPaint)) style.Include(csNeedsBorderPaint);
  if (Control->ControlStyle().Contains(csParentBackground)) style.Include(csParentBackground);
  return style;
}

void JvFillThemedBackground(TControl* Control, TCanvas* Canvas, const TRect& Rect, TColor Color,
                            bool NeedsParentBackground) {
  TWinControl* parent = Control->Parent();
  // The parent is tested before its colour is read. Colours count as equal when their RGB values
  // match, so a system colour matches the same colour given as plain RGB.
  const bool plainFill = Control->ComponentState().Contains(csDesigning) || !parent ||
                         (Color != parent->Color() && ColorToRGB(Color) != ColorToRGB(parent->Color())) ||
                         !JvThemesActive() || !parentBackgroundWanted(Control, NeedsParentBackground);
  if (plainFill) {
    const TColor old = Canvas->Brush()->Color();
    if (old != Color) Canvas->Brush()->SetColor(Color);
    TRect r = Rect;
    Canvas->FillRect(r);
    if (old != Color) Canvas->Brush()->SetColor(old);
    return;
  }
  auto* win = dynamic_cast<TWinControl*>(Control);
  if (win && !win->DoubleBuffered()) {
    RECT r = Rect;
    themeApi().DrawThemeParentBackground(win->Handle(), Canvas->Handle(), &r);
  } else {
    JvEraseWithParent(Control, Canvas->Handle(), &Rect);
  }
}

void JvFillThemedBackground(TControl* Control, TCanvas* Canvas, const TRect& Rect, bool NeedsParentBackground) {
  JvFillThemedBackground(Control, Canvas, Rect, Canvas->Brush()->Color(), NeedsParentBackground);
}

void JvFillThemedBackgroundDC(TControl* Control, HDC DC, const TRect& Rect, HBRUSH Brush,
                              bool NeedsParentBackground) {
  LOGBRUSH lb{};
  GetObjectA(Brush, sizeof lb, &lb);
  // A brush yields only an RGB value, so the parent's colour is converted before the comparison.
  TWinControl* parent = Control->Parent();
  const bool themed = !Control->ComponentState().Contains(csDesigning) && parent &&
                      static_cast<COLORREF>(ColorToRGB(parent->Color())) == lb.lbColor && JvThemesActive() &&
                      parentBackgroundWanted(Control, NeedsParentBackground);
  if (!themed) {
    RECT r = Rect;
    FillRect(DC, &r, Brush);
    return;
  }
  auto* win = dynamic_cast<TWinControl*>(Control);
  if (win && !isDoubleBufferedWin(Control)) {
    RECT r = Rect;
    themeApi().DrawThemeParentBackground(win->Handle(), DC, &r);
  } else {
    JvEraseWithParent(Control, DC, &Rect);
  }
}

void JvEraseWithParent(TControl* Control, HDC DC, const TPoint& Offset, const TRect* Rect) {
  TWinControl* parent = Control->Parent();
  if (!parent) return;
  POINT oldOrigin{};
  const bool moved = Offset.x != 0 || Offset.y != 0;
  GdiRegion previousClip;
  bool clipped = false;
  if (moved) {
    GetWindowOrgEx(DC, &oldOrigin);
    SetWindowOrgEx(DC, oldOrigin.x + Offset.x, oldOrigin.y + Offset.y, nullptr);
  }
  auto restore = [&] {
    if (moved) SetWindowOrgEx(DC, oldOrigin.x, oldOrigin.y, nullptr);
    // No clip region before (null): select none again.
    if (clipped) SelectClipRgn(DC, previousClip.Handle());
  };
  {
    ScopeExit atEnd([&] { restore(); });
    if (Rect) {
      // GetClipRgn copies into an existing region, so an empty one is made first. Any result other
      // than 1 means there is no region to put back.
      previousClip.Reset(CreateRectRgn(0, 0, 0, 0));
      if (GetClipRgn(DC, previousClip.Handle()) != 1) previousClip.Reset();
      clipped = true;
      const GdiRegion clip(CreateRectRgn(Rect->left, Rect->top, Rect->right, Rect->bottom));
      // Clip regions are in device units, so the origin moved above does not shift this one.
      SelectClipRgn(DC, clip.Handle());
    }
    parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), reinterpret_cast<LPARAM>(DC));
  }
}

void JvEraseWithParent(TControl* Control, HDC DC, const TRect* Rect) {
  JvEraseWithParent(Control, DC, Point(Control->Left(), Control->Top()), Rect);
}

namespace JvThemesUnit {
void Initialize() {
  previousWrapper = PrintClientWrapper;
  PrintClientWrapper = &printClientWithSavedDC;
}
void Finalize() {
  // If other code has put its own wrapper in since, it is left in place.
  if (PrintClientWrapper == &printClientWithSavedDC) PrintClientWrapper = previousWrapper;
}
}  // namespace JvThemesUnit
