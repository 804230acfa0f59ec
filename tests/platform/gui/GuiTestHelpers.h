#pragma once
// Helpers shared by the GUI library's tests: reading pixels with readable failures, and
// bitmaps to draw on.
#include <windows.h>

#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

inline std::string hexColor(uint32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c));
  return buf;
}

// The pixel of the bitmap's canvas as a COLORREF (0x00BBGGRR).
inline uint32_t pixelOf(TBitmap& bmp, int x, int y) {
  return static_cast<uint32_t>(bmp.Canvas()->Pixels(x, y)) & 0xFFFFFF;
}

// Whether pixel (x, y) is exactly rgb (a COLORREF).
inline ::testing::AssertionResult PixelIs(TBitmap& bmp, int x, int y, uint32_t rgb) {
  uint32_t got = pixelOf(bmp, x, y);
  if (got == rgb) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << hexColor(got) << ", expected "
                                       << hexColor(rgb);
}

// Whether every channel of pixel (x, y) is within tolerance of rgb.
inline ::testing::AssertionResult PixelNear(TBitmap& bmp, int x, int y, uint32_t rgb, int tolerance) {
  uint32_t got = pixelOf(bmp, x, y);
  for (int shift = 0; shift < 24; shift += 8) {
    int a = (got >> shift) & 0xFF, b = (rgb >> shift) & 0xFF;
    if (std::abs(a - b) > tolerance)
      return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << hexColor(got) << ", expected "
                                           << hexColor(rgb) << " within " << tolerance;
  }
  return ::testing::AssertionSuccess();
}

// A white bitmap of the size and format.
inline void makeWhite(TBitmap& bmp, int w, int h, TPixelFormat format = pf24bit) {
  bmp.SetPixelFormat(format);
  bmp.SetSize(w, h);
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(Rect(0, 0, w, h));
}

// A file path in the temporary folder, unique to this process.
inline std::string tempFile(const std::string& name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + "gui-test-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

// A rectangle as "(left,top)-(right,bottom)", so that comparisons print readable values.
inline std::string rectText(const TRect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// The bytes a memory stream holds.
inline std::vector<uint8_t> bytesOf(TMemoryStream& s) {
  const auto* p = static_cast<const uint8_t*>(s.Memory());
  return std::vector<uint8_t>(p, p + s.Size());
}

// The strings of a list, in order.
inline std::vector<std::string> linesOf(TStrings* S) {
  std::vector<std::string> v;
  for (Integer i = 0; i < S->Count(); ++i) v.push_back(S->Strings(i));
  return v;
}

// Where an edit control's rows start, as EM_GETLINECOUNT and EM_LINEINDEX tell.
inline std::vector<LRESULT> rowStarts(HWND Control) {
  std::vector<LRESULT> starts;
  const LRESULT count = SendMessageA(Control, EM_GETLINECOUNT, 0, 0);
  for (LRESULT row = 0; row < count; ++row) starts.push_back(SendMessageA(Control, EM_LINEINDEX, row, 0));
  return starts;
}

inline std::string repeated(const std::string& S, int Times) {
  std::string out;
  for (int i = 0; i < Times; ++i) out += S;
  return out;
}

inline std::string listed(const std::vector<LRESULT>& Values) {
  std::string out;
  for (LRESULT v : Values) out += " " + std::to_string(v);
  return out;
}
