#pragma once
// GraphicsInternal: the helpers the graphics units share among themselves (Graphics.cpp,
// GraphicsCanvas.cpp, GraphicsBitmap.cpp, GraphicsIcon.cpp, GraphicsMetafile.cpp). Nothing
// outside platform/gui/Graphics*.cpp includes it.

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "platform/gui/Graphics.h"

namespace graphics_internal {

// The screen's DC for the length of a scope.
struct ScreenDC {
  HDC dc;
  ScreenDC() : dc(GetDC(nullptr)) {}
  ~ScreenDC() { ReleaseDC(nullptr, dc); }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
};

// A memory DC with one bitmap selected for the length of a scope.
struct BitmapDC {
  HDC dc;
  HGDIOBJ old = nullptr;
  explicit BitmapDC(HBITMAP bitmap) : dc(CreateCompatibleDC(nullptr)) {
    if (bitmap) old = SelectObject(dc, bitmap);
  }
  ~BitmapDC() {
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
  }
  BitmapDC(const BitmapDC&) = delete;
  BitmapDC& operator=(const BitmapDC&) = delete;
};

// BITMAPINFO with room for a full colour table or three masks.
struct DibInfo {
  BITMAPINFOHEADER Header;
  RGBQUAD Colors[256];
};

// The screen's logical resolution, read once (see Graphics.cpp).
int screenLogPixelsX();
int screenLogPixelsY();
int screenBitsPerPixel();

[[noreturn]] void outOfResources();
[[noreturn]] void invalidBitmap();

// COLORREF (0x00BBGGRR) to the 0x00RRGGBB layout of a 32-bit DIB pixel.
inline uint32_t colorRefToPixel(uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Bytes of one DWORD-aligned DIB row.
size_t rowStride(int width, int bpp);
// Little-endian 32-bit value at p.
uint32_t readU32(const uint8_t* p);

}  // namespace graphics_internal
