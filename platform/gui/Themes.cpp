// Themes: the visual-style services over uxtheme.
#include "platform/gui/Themes.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <tmschema.h>

#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/GraphicsSystemColors.h"
#include "platform/rtl/UnitPtr.h"

namespace {

// Built by the first call of ThemeServices() and released by ThemesUnit::Finalize. It stays the
// owner, so a caller must not delete the pointer it gets.
UnitPtr<TThemeServices> services;

// The theme class names, by TThemedElement.
const WCHAR* themeClassName(TThemedElement Element) {
  // The numeric value of the element is the index, so a change to the order of TThemedElement has
  // to be made here as well.
  static const WCHAR* const names[] = {
      L"BUTTON",     L"CLOCK",    L"COMBOBOX",   L"EDIT",     L"EXPLORERBAR", L"HEADER",   L"LISTVIEW", L"MENU",
      L"PAGE",       L"PROGRESS", L"REBAR",      L"SCROLLBAR", L"SPIN",       L"STARTPANEL", L"STATUS", L"TAB",
      L"TASKBAND",   L"TASKBAR",  L"TOOLBAR",    L"TOOLTIP",  L"TRACKBAR",    L"TRAYNOTIFY", L"TREEVIEW", L"WINDOW"};
  return names[Element];
}

// One part of a class and how many states it has, in the order the TThemed... enumeration
// lists them after its DontCare and Root values.
struct PartStates {
  Integer Part;
  // A count of 1 marks a part without numbered states, for which detailsOf gives state 0.
  Integer States;
};

// Details of the Ordinal-th value of an enumeration laid out as Parts says.
TThemedElementDetails detailsOf(TThemedElement Element, Integer Ordinal, std::initializer_list<PartStates> Parts) {
  TThemedElementDetails d;
  d.Element = Element;
  if (Ordinal < 2) return d;  // DontCare and Root: the class as a whole
  // Walks the parts, taking off the states of each one passed. Button ordinal 8 gives rest 6; the
  // 5 push button states leave 1, which falls within the 8 of the radio button, so the result is
  // BP_RADIOBUTTON with state 2.
  Integer rest = Ordinal - 2;
  for (const PartStates& p : Parts) {
    if (rest < p.States) {
      d.Part = p.Part;
      // States in uxtheme count from 1 while rest counts from 0.
      d.State = p.States == 1 ? 0 : rest + 1;
      return d;
    }
    rest -= p.States;
  }
  // An ordinal past the last listed part ends here with only Element set, the same answer as for
  // the class as a whole.
  return d;
}

// cp1252 text as the wide characters uxtheme takes.
std::vector<WCHAR> toWide(const std::string& S) {
  int n = MultiByteToWideChar(CP_ACP, 0, S.data(), static_cast<int>(S.size()), nullptr, 0);
  // The length is passed explicitly, so the conversion adds no terminator; the extra zero element
  // supplies it. Empty text gives a vector of that one zero, which lets DrawText take size() - 1
  // as the length in every case.
  std::vector<WCHAR> w(static_cast<size_t>(n) + 1, 0);
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, S.data(), static_cast<int>(S.size()), w.data(), n);
  return w;
}

}  // namespace

TThemeServices::TThemeServices() {
  available_ = GetModuleHandleA("uxtheme.dll") != nullptr || LoadLibraryA("uxtheme.dll") != nullptr;
  // This window is how the object hears of a change of visual style: its messages go to wndProc,
  // so it has to live as long as the object does.
  window_ = AllocateHWnd(TWndMethod(this, &TThemeServices::wndProc));
  UpdateThemes();
}

TThemeServices::~TThemeServices() {
  closeThemes();
  if (window_) DeallocateHWnd(window_);
}

void TThemeServices::wndProc(TMessage& Message) {
  // Handled completely here; other messages go on to the default window procedure.
  if (Message.Msg == WM_THEMECHANGED) {
    ApplyThemeChange();
    Message.Result = 0;
    return;
  }
  Message.Result = DefWindowProcA(window_, Message.Msg, Message.WParam, Message.LParam);
}

void TThemeServices::closeThemes() {
  for (HTHEME& theme : themes_) {
    if (theme) CloseThemeData(theme);
    // A null slot tells Theme to open the class again on its next use, and makes a second
    // closeThemes harmless.
    theme = nullptr;
  }
}

void TThemeServices::UpdateThemes() {
  // Open handles belong to the style that was active when they were opened, so they are dropped
  // before the state is read again.
  closeThemes();
  // The order matters: uxtheme is asked only when the library was found. Both a style active in
  // the system and theming for this application are needed.
  useThemes_ = available_ && IsThemeActive() && IsAppThemed();
}

bool TThemeServices::ThemesEnabled() { return useThemes_; }

// Opens the class on first use and keeps the handle until closeThemes, so callers must not close
// it. The result is null while themes are off or when the class cannot be opened; a failed open is
// tried again on the next call. The drawing methods all rely on that null to do nothing.
HTHEME TThemeServices::Theme(TThemedElement Element) {
  if (!useThemes_) return nullptr;
  if (!themes_[Element]) themes_[Element] = OpenThemeData(nullptr, themeClassName(Element));
  return themes_[Element];
}

void TThemeServices::ApplyThemeChange() {
  // A visual style brings its own system colours: pens and brushes made from the old ones
  // are made again, even when no top-level window is there to hear the colour change.
  GraphicsSystemColorsChanged();
  // Comes before the event, so that a handler which asks ThemesEnabled or draws already gets the
  // new style.
  UpdateThemes();
  DoOnThemeChange();
}

void TThemeServices::DoOnThemeChange() {
  if (onThemeChange_) onThemeChange_(this);
}

TThemedElementDetails TThemeServices::GetElementDetails(TThemedButton Detail) {
  // The table below does not list this part, so it is answered here, with state 0 like other parts
  // that have a single state.
  if (Detail == tbUserButton) return {teButton, BP_USERBUTTON, 0};
  // The counts add up, so a wrong one shifts every part after it. Check boxes start at ordinal 2 +
  // 5 + 8 = 15.
  return detailsOf(teButton, Detail,
                   {{BP_PUSHBUTTON, 5}, {BP_RADIOBUTTON, 8}, {BP_CHECKBOX, 12}, {BP_GROUPBOX, 2}});
}

TThemedElementDetails TThemeServices::GetElementDetails(TThemedComboBox Detail) {
  return detailsOf(teComboBox, Detail, {{CP_DROPDOWNBUTTON, 4}});
}

TThemedElementDetails TThemeServices::GetElementDetails(TThemedEdit Detail) {
  // Ordinals 2 to 8 are the edit text states 1 to 7; ordinal 9 is the caret, with state 0.
  return detailsOf(teEdit, Detail, {{EP_EDITTEXT, 7}, {EP_CARET, 1}});
}

TThemedElementDetails TThemeServices::GetElementDetails(TThemedHeader Detail) {
  return detailsOf(teHeader, Detail,
                   {{HP_HEADERITEM, 3}, {HP_HEADERITEMLEFT, 3}, {HP_HEADERITEMRIGHT, 3}, {HP_HEADERSORTARROW, 2}});
}

TThemedElementDetails TThemeServices::GetElementDetails(TThemedProgress Detail) {
  // Each part has one state, so the ordinal picks only the part: 2 is PP_BAR and 5 is
  // PP_CHUNKVERT, all with state 0.
  return detailsOf(teProgress, Detail, {{PP_BAR, 1}, {PP_BARVERT, 1}, {PP_CHUNK, 1}, {PP_CHUNKVERT, 1}});
}

TThemedElementDetails TThemeServices::GetElementDetails(TThemedScrollBar Detail) {
  // The arrow button is one part whose 16 states cover four directions with four states each, so
  // the horizontal thumb starts at ordinal 18.
  return detailsOf(teScrollBar, Detail,
                   {{SBP_ARROWBTN, 16},
                    {SBP_THUMBBTNHORZ, 4},
                    {SBP_THUMBBTNVERT, 4},
                    {SBP_LOWERTRACKHORZ, 4},
                    {SBP_UPPERTRACKHORZ, 4},
                    {SBP_LOWERTRACKVERT, 4},
                    {SBP_UPPERTRACKVERT, 4},
                    {SBP_GRIPPERHORZ, 4},
                    {SBP_GRIPPERVERT, 4},
                    {SBP_SIZEBOX, 2}});
}

TThemedElementDetails TThemeServices::GetElementDetails(TThemedSpin Detail) {
  return detailsOf(teSpin, Detail, {{SPNP_UP, 4}, {SPNP_DOWN, 4}, {SPNP_UPHORZ, 4}, {SPNP_DOWNHORZ, 4}});
}

TThemedElementDetails TThemeServices::GetElementDetails(TThemedTab Detail) {
  // The eight kinds of tab item take ordinals 2 to 41, which leaves 42 for the pane and 43 for the
  // body.
  return detailsOf(teTab, Detail,
                   {{TABP_TABITEM, 5},
                    {TABP_TABITEMLEFTEDGE, 5},
                    {TABP_TABITEMRIGHTEDGE, 5},
                    {TABP_TABITEMBOTHEDGE, 5},
                    {TABP_TOPTABITEM, 5},
                    {TABP_TOPTABITEMLEFTEDGE, 5},
                    {TABP_TOPTABITEMRIGHTEDGE, 5},
                    {TABP_TOPTABITEMBOTHEDGE, 5},
                    {TABP_PANE, 1},
                    {TABP_BODY, 1}});
}

TThemedElementDetails TThemeServices::GetElementDetails(TThemedToolBar Detail) {
  // Six states for each part: ordinal 9 gives rest 7, which is the second state of
  // TP_DROPDOWNBUTTON.
  return detailsOf(teToolBar, Detail,
                   {{TP_BUTTON, 6},
                    {TP_DROPDOWNBUTTON, 6},
                    {TP_SPLITBUTTON, 6},
                    {TP_SPLITBUTTONDROPDOWN, 6},
                    {TP_SEPARATOR, 6},
                    {TP_SEPARATORVERT, 6}});
}

TThemedElementDetails TThemeServices::GetElementDetails(TThemedTreeview Detail) {
  // Tree items take ordinals 2 to 6, the glyph 7 and 8, and the branch 9 with state 0.
  return detailsOf(teTreeview, Detail, {{TVP_TREEITEM, 5}, {TVP_GLYPH, 2}, {TVP_BRANCH, 1}});
}

void TThemeServices::DrawElement(HDC DC, const TThemedElementDetails& Details, const TRect& R,
                                 const TRect* ClipRect) {
  // Without a theme nothing is drawn and nothing is reported, so a caller that needs a classic
  // look has to ask ThemesEnabled first.
  if (HTHEME theme = Theme(Details.Element)) DrawThemeBackground(theme, DC, Details.Part, Details.State, &R, ClipRect);
}

void TThemeServices::DrawEdge(HDC DC, const TThemedElementDetails& Details, const TRect& R, UINT Edge, UINT Flags,
                              TRect* ContentRect) {
  if (HTHEME theme = Theme(Details.Element))
    DrawThemeEdge(theme, DC, Details.Part, Details.State, &R, Edge, Flags, ContentRect);
}

void TThemeServices::DrawIcon(HDC DC, const TThemedElementDetails& Details, const TRect& R, HIMAGELIST Images,
                              Integer Index) {
  if (HTHEME theme = Theme(Details.Element)) DrawThemeIcon(theme, DC, Details.Part, Details.State, &R, Images, Index);
}

void TThemeServices::DrawText(HDC DC, const TThemedElementDetails& Details, const std::string& S, TRect R,
                              UINT Flags, UINT Flags2) {
  HTHEME theme = Theme(Details.Element);
  if (!theme) return;
  std::vector<WCHAR> text = toWide(S);
  DrawThemeText(theme, DC, Details.Part, Details.State, text.data(), static_cast<int>(text.size()) - 1, Flags, Flags2,
                &R);
}

TRect TThemeServices::ContentRect(HDC DC, const TThemedElementDetails& Details, const TRect& BoundingRect) {
  // Starts as the bounding rectangle, so that with themes off the whole of it counts as content.
  TRect r = BoundingRect;
  if (HTHEME theme = Theme(Details.Element))
    GetThemeBackgroundContentRect(theme, DC, Details.Part, Details.State, &BoundingRect, &r);
  return r;
}

bool TThemeServices::HasTransparentParts(const TThemedElementDetails& Details) {
  HTHEME theme = Theme(Details.Element);
  return theme && IsThemeBackgroundPartiallyTransparent(theme, Details.Part, Details.State);
}

void TThemeServices::DrawParentBackground(HWND Window, HDC Target, const TThemedElementDetails* Details,
                                          bool OnlyIfTransparent, const TRect* Bounds) {
  if (!useThemes_) return;
  // Skips the work only when the element is known to be opaque. Without Details there is nothing
  // to ask, so the parent is drawn even if OnlyIfTransparent is set.
  if (OnlyIfTransparent && Details && !HasTransparentParts(*Details)) return;
  TRect r{};
  if (Bounds) r = *Bounds;
  // Null bounds are passed on as null, which uxtheme takes as the whole area of the child window.
  DrawThemeParentBackground(Window, Target, Bounds ? &r : nullptr);
}

void TThemeServices::PaintBorder(TWinControl* Control, bool EraseLRCorner) {
  if (!useThemes_ || !Control || !Control->HandleAllocated()) return;
  HWND h = Control->WindowHandle();
  // Only a window with the sunken client edge has a frame to paint over.
  if (!(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)) return;
  HDC dc = GetWindowDC(h);
  TRect window;
  GetWindowRect(h, &window);
  // A window DC has its origin at the window's own corner, not the screen's: a window at (100, 50)
  // to (300, 150) becomes (0, 0) to (200, 100).
  OffsetRect(window, -window.left, -window.top);
  TRect inner = window;
  InflateRect(inner, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
  // Takes the inside out of the clip region, so the edit background drawn next colours only the
  // frame and leaves the client area alone.
  ExcludeClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  DrawElement(dc, GetElementDetails(teEditTextNormal), window);
  if (EraseLRCorner && (GetWindowLongA(h, GWL_STYLE) & WS_HSCROLL) && (GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL)) {
    TRect corner = Rect(inner.right - GetSystemMetrics(SM_CXVSCROLL), inner.bottom - GetSystemMetrics(SM_CYHSCROLL),
                        inner.right, inner.bottom);
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(h, dc);
}

TThemeServices* ThemeServices() {
  if (!services) services = std::make_unique<TThemeServices>();
  return services.get();
}

namespace {

// uxtheme's own entries for theme files, exported by ordinal only.
using OpenThemeFileProc = HRESULT(WINAPI*)(const WCHAR* FileName, const WCHAR* Color, const WCHAR* Size,
                                           HANDLE* ThemeFile, DWORD Unknown);
using CloseThemeFileProc = HRESULT(WINAPI*)(HANDLE ThemeFile);
using ApplyThemeProc = HRESULT(WINAPI*)(HANDLE ThemeFile, char* Unknown, HWND Window);

}  // namespace

SystemLook SystemLook::Current() {
  SystemLook look{};
  for (int element = 0; element <= COLOR_MENUBAR; ++element) look.Colours[element] = GetSysColor(element);
  // The call needs the size of the structure filled in beforehand to know which layout it is
  // given.
  look.Metrics.cbSize = sizeof(look.Metrics);
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(look.Metrics), &look.Metrics, 0);
  return look;
}

bool SystemLook::SameColours(const SystemLook& Other) const {
  return std::equal(std::begin(Colours), std::end(Colours), std::begin(Other.Colours));
}

bool SystemLook::SameMetrics(const SystemLook& Other) const {
  const NONCLIENTMETRICSA &a = Metrics, &b = Other.Metrics;
  // A font's name is compared as text: the bytes after its end mean nothing.
  auto sameFont = [](const LOGFONTA& F, const LOGFONTA& G) {
    // The fields before the face name are plain numbers without gaps, so they can be compared as
    // bytes.
    return std::memcmp(&F, &G, offsetof(LOGFONTA, lfFaceName)) == 0 && std::strcmp(F.lfFaceName, G.lfFaceName) == 0;
  };
  return a.iBorderWidth == b.iBorderWidth && a.iScrollWidth == b.iScrollWidth && a.iScrollHeight == b.iScrollHeight &&
         a.iCaptionWidth == b.iCaptionWidth && a.iCaptionHeight == b.iCaptionHeight &&
         a.iSmCaptionWidth == b.iSmCaptionWidth && a.iSmCaptionHeight == b.iSmCaptionHeight &&
         a.iMenuWidth == b.iMenuWidth && a.iMenuHeight == b.iMenuHeight && sameFont(a.lfCaptionFont, b.lfCaptionFont) &&
         sameFont(a.lfSmCaptionFont, b.lfSmCaptionFont) && sameFont(a.lfMenuFont, b.lfMenuFont) &&
         sameFont(a.lfStatusFont, b.lfStatusFont) && sameFont(a.lfMessageFont, b.lfMessageFont);
}

void SystemLook::Apply() const {
  // Each half is compared with the present look first, so settings that already match are neither
  // written nor announced to other programs.
  const SystemLook now = Current();
  if (!SameMetrics(now)) {
    // The system announces a change of these metrics only when it is written to the user's
    // settings too.
    NONCLIENTMETRICSA metrics = Metrics;
    SystemParametersInfoA(SPI_SETNONCLIENTMETRICS, sizeof(metrics), &metrics, SPIF_SENDCHANGE | SPIF_UPDATEINIFILE);
  }
  if (!SameColours(now)) {
    // SetSysColors takes two parallel arrays, indexes and values. Colours is kept in index order,
    // so each index simply names itself.
    int elements[COLOR_MENUBAR + 1];
    for (int element = 0; element <= COLOR_MENUBAR; ++element) elements[element] = element;
    SetSysColors(COLOR_MENUBAR + 1, elements, Colours);
    DWORD_PTR result = 0;
    // A plain broadcast would wait for every window; the flag and the limit of two seconds per
    // window keep a hanging program from blocking this one for good.
    SendMessageTimeoutA(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
    GraphicsSystemColorsChanged();
  }
}

namespace {

// The look the system had when the test visual style was switched on.
UnitPtr<SystemLook> lookBeforeStyle;

}  // namespace

// Returns true only if the style was applied and ThemesEnabled then agrees with On. A missing
// library or entry point returns false before anything is changed.
bool SwitchTestVisualStyle(bool On) {
  HMODULE uxtheme = GetModuleHandleA("uxtheme.dll");
  if (!uxtheme) uxtheme = LoadLibraryA("uxtheme.dll");
  if (!uxtheme) return false;
  auto openFile = reinterpret_cast<OpenThemeFileProc>(reinterpret_cast<void*>(GetProcAddress(uxtheme, MAKEINTRESOURCEA(2))));
  auto closeFile = reinterpret_cast<CloseThemeFileProc>(reinterpret_cast<void*>(GetProcAddress(uxtheme, MAKEINTRESOURCEA(3))));
  auto apply = reinterpret_cast<ApplyThemeProc>(reinterpret_cast<void*>(GetProcAddress(uxtheme, MAKEINTRESOURCEA(4))));
  if (!openFile || !closeFile || !apply) return false;
  HRESULT hr;
  if (On) {
    HANDLE file = nullptr;
    hr = openFile(L"C:\\windows\\resources\\themes\\light\\light.msstyles", nullptr, nullptr, &file, 0);
    if (FAILED(hr) || !file) return false;
    // Saved only when no style is on and nothing is saved yet, and before apply changes anything.
    // Switching on twice therefore keeps the plain look instead of replacing it with the styled
    // one.
    if (!ThemeServices()->ThemesEnabled() && !lookBeforeStyle) lookBeforeStyle = std::make_unique<SystemLook>(SystemLook::Current());
    hr = apply(file, nullptr, nullptr);
    // The file is needed only during apply, and is closed whether or not that succeeded.
    closeFile(file);
  } else {
    // A null theme file takes the style away.
    hr = apply(nullptr, nullptr, nullptr);
    if (SUCCEEDED(hr) && lookBeforeStyle) {
      lookBeforeStyle->Apply();
      // Dropped once restored, so that the next switch on saves the look of that moment.
      lookBeforeStyle.reset();
    }
  }
  // Called directly instead of waiting for WM_THEMECHANGED to be dispatched; the return value
  // below reads the state this refreshes.
  ThemeServices()->ApplyThemeChange();
  return SUCCEEDED(hr) && ThemeServices()->ThemesEnabled() == On;
}

namespace ThemesUnit {

void Initialize() {}

void Finalize() {
  // Closes the theme handles and the message window at a set point in shutdown, not during static
  // destruction. A later call of ThemeServices() would build a new object.
  services.reset();
}

}  // namespace ThemesUnit

RTL_IMPLEMENT_CLASS(TThemeServices)
