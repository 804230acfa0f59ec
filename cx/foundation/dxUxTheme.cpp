/*
 * Binds the visual-style library's functions by name into one table and gives each wrapped call a
 * fixed answer when its function is not there. Initialization reads the Windows version, loads the
 * library on a capable system and fills the table. A wrapper then fetches its cell, casts it to
 * the real signature and either forwards the call or returns its fallback. The table, the library
 * handle and the version flag are file-wide state shared by all of this. Before the first
 * initialization and after finalization the cells are null, so the wrappers give their fallbacks.
 */
#include "cx/foundation/dxUxTheme.h"

#include <commctrl.h>

#include <cstring>

namespace {

// The entry points in binding order. The table below keeps one untyped cell per name;
// each wrapper casts its cell back to the library's signature.
const char* const kThemeFunctionNames[] = {
    "CloseThemeData", "DrawThemeBackground", "DrawThemeEdge", "DrawThemeIcon", "DrawThemeParentBackground",
    "DrawThemeText", "EnableThemeDialogTexture", "GetCurrentThemeName", "GetThemeAppProperties",
    "GetThemeBackgroundContentRect", "GetThemeBackgroundRegion", "GetThemeBackgroundExtent", "GetThemeBool",
    "GetThemeColor", "GetThemeDocumentationProperty", "GetThemeEnumValue", "GetThemeFilename", "GetThemeFont",
    "GetThemeInt", "GetThemeIntList", "GetThemeMargins", "GetThemeMetric", "GetThemePartSize",
    "GetThemePosition", "GetThemePropertyOrigin", "GetThemeRect", "GetThemeString", "GetThemeSysBool",
    "GetThemeSysColor", "GetThemeSysColorBrush", "GetThemeSysFont", "GetThemeSysInt", "GetThemeSysSize",
    "GetThemeSysString", "GetThemeTextExtent", "GetThemeTextMetrics", "GetWindowTheme",
    "HitTestThemeBackground", "IsAppThemed", "IsThemeActive", "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent", "IsThemeDialogTextureEnabled", "OpenThemeData",
    "SetThemeAppProperties", "SetWindowTheme",
};
constexpr int kThemeFunctionCount = sizeof(kThemeFunctionNames) / sizeof(kThemeFunctionNames[0]);
// Adding or removing a name means changing this number too; otherwise the build stops here.
static_assert(kThemeFunctionCount == 46);

// Runs parallel to kThemeFunctionNames: cell i holds the address found for name i.
FARPROC boundFunctions[kThemeFunctionCount] = {};
HMODULE themeLibrary = nullptr;
// Set again by each initialization and left alone by finalization, so it still tells the Windows
// version after the library is freed.
bool themeCapableWindows = false;

int functionIndex(const char* name) {
  // The match is exact and case-sensitive. The wrappers repeat this search on each call, and the
  // position found is also the index into boundFunctions.
  for (int i = 0; i < kThemeFunctionCount; ++i)
    if (std::strcmp(kThemeFunctionNames[i], name) == 0) return i;
  return -1;
}

// The cell of a bound entry point (null when unbound).
FARPROC slot(const char* name) {
  int i = functionIndex(name);
  // A name outside the table gives -1, which must not reach the array.
  return i < 0 ? nullptr : boundFunctions[i];
}

// The bound entry point cast to the library's own pointer type, which carries its calling
// convention (a template argument would drop it).
#define DX_BOUND(Name) reinterpret_cast<decltype(&::Name)>(reinterpret_cast<void*>(slot(#Name)))

// True for Windows 5.1 or later: a major version above 5, or 5 with a minor version other
// than 0.
bool dxCheckOSVersion() {
  OSVERSIONINFOA info{};
  // GetVersionExA reads this field to learn which structure it was given, so it is filled before
  // the call: five 4-byte numbers and 128 characters make 148.
  info.dwOSVersionInfoSize = sizeof info;  // 148, the ANSI structure's size
  // A version that cannot be read counts as not capable, and the library is then not loaded.
  if (!GetVersionExA(&info)) return false;
  // 5.0 gives false; 5.1 and 5.2 pass by their minor version; 6.0 passes by its major version
  // although its minor is 0.
  return info.dwMajorVersion > 5 || (info.dwMajorVersion == 5 && info.dwMinorVersion != 0);
}

// Needs themeLibrary to be set. GetProcAddress gives null for a name the library does not export,
// so a missing function empties only its own cell.
void dxBindThemeFunctions() {
  for (int i = 0; i < kThemeFunctionCount; ++i) boundFunctions[i] = GetProcAddress(themeLibrary, kThemeFunctionNames[i]);
}

}  // namespace

bool dxIsThemeLibraryLoaded() { return themeLibrary != nullptr; }
bool dxIsThemeCapableWindows() { return themeCapableWindows; }

bool isThemeFunctionBound(const char* name) {
  int i = functionIndex(name);
  return i >= 0 && boundFunctions[i] != nullptr;
}

const char* const* themeFunctionNames(int& count) {
  // The array has no terminating null, so this count is the caller's only way to know where it
  // ends.
  count = kThemeFunctionCount;
  return kThemeFunctionNames;
}

TdxTheme dxOpenThemeData(HWND hwnd, LPCWSTR pszClassList) {
  // The function is named only inside decltype, which is not evaluated, and as a string, so no
  // link-time reference to the library arises.
  auto f = DX_BOUND(OpenThemeData);
  return f ? f(hwnd, pszClassList) : nullptr;
}

HRESULT dxCloseThemeData(TdxTheme hTheme) {
  auto f = DX_BOUND(CloseThemeData);
  // E_NOTIMPL is a failing HRESULT, so a caller testing with FAILED needs no separate check for an
  // unbound function.
  return f ? f(hTheme) : E_NOTIMPL;
}

HRESULT dxDrawThemeBackground(TdxTheme hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                              const RECT* pClipRect) {
  auto f = DX_BOUND(DrawThemeBackground);
  return f ? f(hTheme, hdc, iPartId, iStateId, pRect, pClipRect) : E_NOTIMPL;
}

HRESULT dxDrawThemeText(TdxTheme hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText, int iCharCount,
                        DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect) {
  auto f = DX_BOUND(DrawThemeText);
  return f ? f(hTheme, hdc, iPartId, iStateId, pszText, iCharCount, dwTextFlags, dwTextFlags2, pRect) : E_NOTIMPL;
}

HRESULT dxGetThemeBackgroundContentRect(TdxTheme hTheme, HDC hdc, int iPartId, int iStateId,
                                        const RECT* pBoundingRect, RECT* pContentRect) {
  auto f = DX_BOUND(GetThemeBackgroundContentRect);
  // On the fallback path pContentRect is not written; test the result before using the rectangle.
  return f ? f(hTheme, hdc, iPartId, iStateId, pBoundingRect, pContentRect) : E_NOTIMPL;
}

HRESULT dxGetThemePartSize(TdxTheme hTheme, HDC hdc, int iPartId, int iStateId, RECT* prc, THEMESIZE eSize,
                           SIZE* psz) {
  auto f = DX_BOUND(GetThemePartSize);
  return f ? f(hTheme, hdc, iPartId, iStateId, prc, eSize, psz) : E_NOTIMPL;
}

HRESULT dxGetThemeBackgroundRegion(TdxTheme hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                                   HRGN* pRegion) {
  auto f = DX_BOUND(GetThemeBackgroundRegion);
  return f ? f(hTheme, hdc, iPartId, iStateId, pRect, pRegion) : E_NOTIMPL;
}

HRESULT dxDrawThemeEdge(TdxTheme hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pDestRect, UINT uEdge,
                        UINT uFlags, RECT* pContentRect) {
  auto f = DX_BOUND(DrawThemeEdge);
  return f ? f(hTheme, hdc, iPartId, iStateId, pDestRect, uEdge, uFlags, pContentRect) : E_NOTIMPL;
}

BOOL dxIsThemeBackgroundPartiallyTransparent(TdxTheme hTheme, int iPartId, int iStateId) {
  auto f = DX_BOUND(IsThemeBackgroundPartiallyTransparent);
  return f ? f(hTheme, iPartId, iStateId) : FALSE;
}

HRESULT dxDrawThemeParentBackground(HWND hwnd, HDC hdc, const RECT* prc) {
  auto f = DX_BOUND(DrawThemeParentBackground);
  // The cast yields a RECT*, which fits the import whether its parameter is declared const or not.
  return f ? f(hwnd, hdc, const_cast<RECT*>(prc)) : E_NOTIMPL;
}

HRESULT dxGetThemeColor(TdxTheme hTheme, int iPartId, int iStateId, int iPropId, COLORREF* pColor) {
  auto f = DX_BOUND(GetThemeColor);
  return f ? f(hTheme, iPartId, iStateId, iPropId, pColor) : E_NOTIMPL;
}

BOOL dxIsThemeActive() {
  auto f = DX_BOUND(IsThemeActive);
  // FALSE covers both an unbound function and themes that are switched off.
  return f ? f() : FALSE;
}

HRESULT dxGetCurrentThemeName(LPWSTR pszThemeFileName, int dwMaxNameChars, LPWSTR pszColorBuff,
                              int cchMaxColorChars, LPWSTR pszSizeBuff, int cchMaxSizeChars) {
  auto f = DX_BOUND(GetCurrentThemeName);
  return f ? f(pszThemeFileName, dwMaxNameChars, pszColorBuff, cchMaxColorChars, pszSizeBuff, cchMaxSizeChars)
           : E_NOTIMPL;
}

void dxUxThemeInitialize() {
  themeCapableWindows = dxCheckOSVersion();
  // Placed ahead of the early return, so it runs on versions without theme support too.
  InitCommonControls();
  // A repeated call while the library is loaded stops here, so LoadLibraryA takes one reference,
  // matched by the one FreeLibrary in finalization.
  if (!themeCapableWindows || themeLibrary != nullptr) return;
  themeLibrary = LoadLibraryA("UxTheme.dll");
  // After a failed load the handle stays null, and a later initialization tries again.
  if (themeLibrary) dxBindThemeFunctions();
}

void dxUxThemeFinalize() {
  // The cells are cleared before the library goes, because their addresses point into it and would
  // dangle once it is unloaded.
  for (FARPROC& f : boundFunctions) f = nullptr;
  if (themeLibrary) {
    FreeLibrary(themeLibrary);
    themeLibrary = nullptr;
  }
}

namespace dxUxThemeUnit {
void Initialize() { dxUxThemeInitialize(); }
void Finalize() { dxUxThemeFinalize(); }
}  // namespace dxUxThemeUnit

#undef DX_BOUND
