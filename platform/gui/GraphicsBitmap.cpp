// Graphics: device-independent bitmap reading and writing, and TBitmap.
#include "platform/gui/Graphics.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <unordered_map>

#include "platform/gui/GdiGuards.h"
#include "platform/gui/GraphicsInternal.h"
#include "platform/rtl/Scoped.h"

using namespace graphics_internal;

// =======================================================================================
// Device-independent bitmaps
// =======================================================================================
//
// A "packed DIB" is what a BMP file holds after its file header, and what bitmap resources,
// CF_DIB and dormant bitmaps hold: a BITMAPINFOHEADER (or an older/longer header), the colour
// table or bit-field masks, then the pixel rows.

namespace {

// LoadFromStream and SaveToStream move this struct as raw bytes, so padding inside it would shift
// the fields after bfType.
static_assert(sizeof(BITMAPFILEHEADER) == 14, "BITMAPFILEHEADER must be packed");

// Formats without a fixed depth, pfDevice among them, give 0. A test for a palette format
// therefore needs both > 0 and <= 8, since <= 8 alone lets device bitmaps through.
int bitsPerPixel(TPixelFormat f) {
  switch (f) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    // A pf15bit pixel still occupies 16 bits, so the row arithmetic is the same for both; the two
    // differ in their colour masks.
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return 0;
  }
}

// Takes red, green, blue, although RGBQUAD stores blue first; setting the fields by name keeps
// callers clear of that order.
RGBQUAD rgbQuad(int r, int g, int b) {
  RGBQUAD q;
  q.rgbRed = static_cast<BYTE>(r);
  q.rgbGreen = static_cast<BYTE>(g);
  q.rgbBlue = static_cast<BYTE>(b);
  q.rgbReserved = 0;
  return q;
}

// The colour tables new palette bitmaps start with. Every one ends with white, so that
// WHITENESS (all bits set) paints white.
std::vector<RGBQUAD> defaultColorTable(int bpp) {
  static const int vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                 {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  std::vector<RGBQUAD> t;
  if (bpp == 1) {
    t = {rgbQuad(0, 0, 0), rgbQuad(255, 255, 255)};
  } else if (bpp == 4) {
    for (auto& c : vga) t.push_back(rgbQuad(c[0], c[1], c[2]));
  } else if (bpp == 8) {
    // The twenty static system colours at both ends, a 6x6x6 colour cube and a grey ramp.
    static const int first[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                     {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
    static const int last[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                                    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    for (auto& c : first) t.push_back(rgbQuad(c[0], c[1], c[2]));
    // The cube starts at index 10, so a colour sits at 10 + 36r + 6g + b: r=1, g=2, b=3 is entry
    // 61, holding (51, 102, 153).
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) t.push_back(rgbQuad(r * 51, g * 51, b * 51));
    // Greys from 12 to 240. With them the table comes to 10 + 216 + 20 + 10 = 256 entries, exactly
    // what 8 bits can index.
    for (int i = 1; i <= 20; ++i) t.push_back(rgbQuad(i * 12, i * 12, i * 12));
    for (auto& c : last) t.push_back(rgbQuad(c[0], c[1], c[2]));
  }
  // Other depths fall through to an empty table.
  return t;
}

// Fills the header and, directly behind it, the masks or colour table that GDI expects there. The
// sign of height is kept in biHeight, while the image size uses its absolute value. An empty
// colors means the default table.
void initDibInfo(DibInfo& info, int width, int height, TPixelFormat format, const std::vector<RGBQUAD>& colors) {
  std::memset(&info, 0, sizeof info);
  int bpp = bitsPerPixel(format);
  info.Header.biSize = sizeof(BITMAPINFOHEADER);
  info.Header.biWidth = width;
  info.Header.biHeight = height;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = static_cast<WORD>(bpp);
  info.Header.biCompression = BI_RGB;
  info.Header.biSizeImage = static_cast<DWORD>(rowStride(width, bpp) * static_cast<size_t>(std::abs(height)));
  // With BI_RGB, GDI reads 16-bit pixels as 5-5-5, so the 5-6-5 layout has to be spelled out with
  // masks.
  if (format == pf16bit) {
    info.Header.biCompression = BI_BITFIELDS;
    DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info.Colors, masks, sizeof masks);
  } else if (bpp <= 8) {
    std::vector<RGBQUAD> table = colors.empty() ? defaultColorTable(bpp) : colors;
    // A table longer than the depth can index is cut, for example to 16 entries for 4 bits, which
    // also bounds the copy into info.Colors.
    size_t n = std::min<size_t>(table.size(), size_t(1) << bpp);
    info.Header.biClrUsed = static_cast<DWORD>(n);
    std::memcpy(info.Colors, table.data(), n * sizeof(RGBQUAD));
  }
}

// A bottom-up DIB section of the format, its pixels zero.
HBITMAP createDibSection(int width, int height, TPixelFormat format, const std::vector<RGBQUAD>& colors) {
  DibInfo info;
  initDibInfo(info, width, height, format, colors);
  void* bits = nullptr;
  ScreenDC screen;
  // The positive height passed by the callers is what makes the rows bottom-up. The bits pointer
  // is dropped because callers fill the section through GDI.
  HBITMAP h = CreateDIBSection(screen.dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!h) outOfResources();
  return h;
}

// A white bitmap: a device bitmap (monochrome or of the screen's depth) for pfDevice, a DIB
// section otherwise.
HBITMAP createBlankBitmap(int width, int height, TPixelFormat format, bool monochrome,
                          const std::vector<RGBQUAD>& colors = {}) {
  HBITMAP h;
  if (format == pfDevice) {
    if (monochrome) {
      h = CreateBitmap(width, height, 1, 1, nullptr);
    } else {
      // The screen's DC is needed here: a new memory DC holds a monochrome bitmap, and a bitmap
      // compatible with it would be monochrome too.
      ScreenDC screen;
      h = CreateCompatibleBitmap(screen.dc, width, height);
    }
    if (!h) outOfResources();
  } else {
    h = createDibSection(width, height, format, colors);
  }
  BitmapDC dc(h);
  PatBlt(dc.dc, 0, 0, width, height, WHITENESS);
  return h;
}

// GetDIBColorTable works on the bitmap selected into a DC, and a bitmap can be in one DC at a
// time, so the canvas must have let go of h first. A device bitmap has no table and gives an empty
// vector.
std::vector<RGBQUAD> colorTableOf(HBITMAP h) {
  std::vector<RGBQUAD> table(256);
  BitmapDC dc(h);
  UINT n = GetDIBColorTable(dc.dc, 0, 256, table.data());
  table.resize(n);
  return table;
}

// What GetObject tells about a bitmap handle.
struct BitmapFacts {
  bool Dib = false;
  int Width = 0;
  int Height = 0;
  bool TopDown = false;
  TPixelFormat Format = pfDevice;
  bool Monochrome = false;  // a 1-bit device bitmap
};

BitmapFacts factsOf(HBITMAP h) {
  BitmapFacts f;
  DIBSECTION ds{};
  // The number of bytes returned tells the kinds apart: a DIB section fills the whole DIBSECTION,
  // a device bitmap just the BITMAP at its start. That is why dsBm can be read in both cases. A
  // failed call returns 0 and leaves the facts at zero size.
  int n = GetObjectA(h, sizeof ds, &ds);
  if (n == sizeof(DIBSECTION)) {
    f.Dib = true;
    f.Width = ds.dsBm.bmWidth;
    f.Height = std::abs(ds.dsBmih.biHeight);
    f.TopDown = ds.dsBmih.biHeight < 0;
    switch (ds.dsBmih.biBitCount) {
      case 1: f.Format = pf1bit; break;
      case 4: f.Format = pf4bit; break;
      case 8: f.Format = pf8bit; break;
      case 16:
        // The green mask settles it: 0x07E0 has six bits (5-6-5), and whatever else comes with 16
        // bits is taken as 5-5-5.
        f.Format = ds.dsBmih.biCompression == BI_BITFIELDS && ds.dsBitfields[1] == 0x07E0 ? pf16bit : pf15bit;
        break;
      case 24: f.Format = pf24bit; break;
      default: f.Format = pf32bit; break;
    }
  } else if (n >= static_cast<int>(sizeof(BITMAP))) {
    f.Width = ds.dsBm.bmWidth;
    f.Height = ds.dsBm.bmHeight;
    // Depth is planes times bits per pixel, so one plane of one bit gives 1.
    f.Monochrome = ds.dsBm.bmBitsPixel * ds.dsBm.bmPlanes == 1;
  }
  return f;
}

// The bitmap as a packed DIB in its own format (a device bitmap as 24-bit, or 1-bit when
// monochrome), rows bottom-up. The bitmap must not be selected into a DC.
std::vector<uint8_t> packDib(HBITMAP h) {
  BitmapFacts facts = factsOf(h);
  TPixelFormat format = facts.Dib ? facts.Format : facts.Monochrome ? pf1bit : pf24bit;
  std::vector<RGBQUAD> colors;
  if (facts.Dib && bitsPerPixel(format) <= 8) colors = colorTableOf(h);
  DibInfo info;
  initDibInfo(info, facts.Width, facts.Height, format, colors);
  // For pf16bit the table is the three masks, 12 bytes; for 24 and 32 bits biClrUsed is 0 and
  // there is none.
  size_t tableBytes = format == pf16bit ? 3 * sizeof(DWORD) : info.Header.biClrUsed * sizeof(RGBQUAD);
  size_t bitsBytes = info.Header.biSizeImage;
  // A 2x2 bitmap of 1 bit takes 40 header bytes, 8 for two colours and 2 rows of 4 bytes: 56 in
  // all.
  std::vector<uint8_t> out(sizeof(BITMAPINFOHEADER) + tableBytes + bitsBytes);
  uint8_t* bits = out.data() + sizeof(BITMAPINFOHEADER) + tableBytes;
  // GDI batches drawing calls; flushing makes sure that the pixels read next include them.
  GdiFlush();
  ScreenDC screen;
  if (!GetDIBits(screen.dc, h, 0, static_cast<UINT>(facts.Height), bits, reinterpret_cast<BITMAPINFO*>(&info),
                 DIB_RGB_COLORS))
    outOfResources();
  // GetDIBits may rewrite the header (biClrUsed 0 for a full table); keep ours.
  initDibInfo(info, facts.Width, facts.Height, format, colors);
  std::memcpy(out.data(), &info.Header, sizeof(BITMAPINFOHEADER));
  std::memcpy(out.data() + sizeof(BITMAPINFOHEADER), info.Colors, tableBytes);
  return out;
}

// A packed DIB read and checked: the header normalized to BITMAPINFOHEADER, the colour
// table (or masks) as RGBQUADs, and where the pixel rows are.
struct ParsedDib {
  BITMAPINFOHEADER Header{};
  std::vector<RGBQUAD> Colors;  // palette formats
  DWORD Masks[3] = {0, 0, 0};   // BI_BITFIELDS
  size_t TableEnd = 0;          // bytes of header and table
  // Bytes of pixel data after the table: computed from the dimensions, or taken from biSizeImage
  // when the rows are compressed.
  size_t BitsSize = 0;
};

// 2^28 pixels, so 16384 x 16384 just passes. A padded row takes at most 4 bytes per pixel, which
// keeps the pixel data within 2^30 bytes and lets it fit a DWORD.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 28;

uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Parses the header and table of a packed DIB of which the first 'available' bytes are at
// p. Returns false when they do not describe a bitmap we can read.
bool parseDibHeader(const uint8_t* p, size_t available, ParsedDib& out) {
  if (available < 4) return false;
  uint32_t headerSize = readU32(p);
  // The 12-byte header has 16-bit dimensions, no compression field and no colour count, and its
  // colour entries take 3 bytes instead of 4.
  bool core = headerSize == 12;
  if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 && headerSize != 108 &&
      headerSize != 124)
    return false;
  if (available < headerSize) return false;
  BITMAPINFOHEADER& h = out.Header;
  std::memset(&h, 0, sizeof h);
  h.biSize = sizeof(BITMAPINFOHEADER);
  if (core) {
    h.biWidth = readU16(p + 4);
    h.biHeight = readU16(p + 6);
    h.biPlanes = readU16(p + 8);
    h.biBitCount = readU16(p + 10);
    h.biCompression = BI_RGB;
  } else {
    // The other accepted headers are at least 40 bytes long and begin with these same fields; the
    // rest is dropped, apart from the masks picked up below.
    std::memcpy(&h, p, sizeof(BITMAPINFOHEADER));
    // The copy brought in the original size, say 124. It must be 40 again, because
    // createFromParsed puts the colours directly after the short header.
    h.biSize = sizeof(BITMAPINFOHEADER);
  }
  int bpp = h.biBitCount;
  // A negative height is allowed and means top-down rows; zero is not.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  // Done in 64 bits because the product can exceed 32: 65536 x 65536 would wrap to 0 and pass the
  // limit. Widening before abs also covers the most negative height.
  int64_t pixels = int64_t(h.biWidth) * std::abs(int64_t(h.biHeight));
  if (pixels > kMaxBitmapPixels) return false;
  bool rle = false;
  switch (h.biCompression) {
    case BI_RGB: break;
    case BI_RLE8: rle = bpp == 8; if (!rle) return false; break;
    case BI_RLE4: rle = bpp == 4; if (!rle) return false; break;
    case BI_BITFIELDS: if (bpp != 16 && bpp != 32) return false; break;
    default: return false;
  }
  if (rle && h.biHeight < 0) return false;  // compressed bitmaps are always bottom-up
  size_t pos = headerSize;
  if (h.biCompression == BI_BITFIELDS) {
    // Headers from 52 bytes on contain the masks at offset 40, so pos stays put. After a 40-byte
    // header they follow as 12 extra bytes, which pos has to skip.
    if (headerSize >= 52) {
      for (int i = 0; i < 3; ++i) out.Masks[i] = readU32(p + 40 + 4 * i);
    } else {
      if (available < pos + 12) return false;
      for (int i = 0; i < 3; ++i) out.Masks[i] = readU32(p + pos + 4 * i);
      pos += 12;
    }
    // A zero mask would leave a colour channel without any bits.
    if (!out.Masks[0] || !out.Masks[1] || !out.Masks[2]) return false;
  }
  size_t colors = 0;
  if (bpp <= 8) {
    // A count of 0 stands for a full table, for example 256 entries at 8 bits; the 12-byte header
    // has no count and also means a full one.
    colors = h.biClrUsed == 0 || core ? size_t(1) << bpp : h.biClrUsed;
    if (colors > (size_t(1) << bpp)) return false;
  } else if (!core) {
    colors = h.biClrUsed;  // an optional palette hint: skipped
    if (colors > 256) return false;
  }
  size_t entry = core ? 3 : 4;
  // pos is at most 124 + 12 here and colors at most 256, so this sum cannot overflow.
  if (available < pos + colors * entry) return false;
  if (bpp <= 8) {
    out.Colors.resize(colors);
    for (size_t i = 0; i < colors; ++i) {
      const uint8_t* c = p + pos + i * entry;
      // Entries are stored blue, green, red, hence the reversed indices.
      out.Colors[i] = rgbQuad(c[2], c[1], c[0]);
    }
    h.biClrUsed = static_cast<DWORD>(colors);
  } else {
    // The hint's entries are not kept, so the header must not announce them to GDI.
    h.biClrUsed = 0;
  }
  pos += colors * entry;
  out.TableEnd = pos;
  // The length of compressed rows can't be worked out from the dimensions, so the header's own
  // figure is used. For the others the pixel limit has already ruled out the height whose abs
  // would overflow.
  out.BitsSize = rle ? h.biSizeImage : rowStride(h.biWidth, bpp) * static_cast<size_t>(std::abs(h.biHeight));
  if (rle && out.BitsSize == 0) return false;
  return true;
}

// The pixel format a parsed DIB becomes in memory.
TPixelFormat targetFormat(const ParsedDib& d) {
  // Formats that a DIB section can hold as they are stay unchanged. Pixels with other masks become
  // pf24bit, which leaves the conversion to SetDIBits in createFromParsed.
  switch (d.Header.biBitCount) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16:
      if (d.Header.biCompression == BI_BITFIELDS)
        return d.Masks[0] == 0xF800 && d.Masks[1] == 0x07E0 && d.Masks[2] == 0x001F ? pf16bit
               : d.Masks[0] == 0x7C00 && d.Masks[1] == 0x03E0 && d.Masks[2] == 0x001F ? pf15bit
                                                                                      : pf24bit;
      // Without masks, 16-bit pixels are 5-5-5.
      return pf15bit;
    case 24: return pf24bit;
    default:
      if (d.Header.biCompression == BI_BITFIELDS &&
          !(d.Masks[0] == 0xFF0000 && d.Masks[1] == 0xFF00 && d.Masks[2] == 0xFF))
        return pf24bit;
      return pf32bit;
  }
}

// A DIB section holding the parsed DIB whose pixel rows are at bits (GDI converts RLE,
// top-down rows and unusual masks).
HBITMAP createFromParsed(const ParsedDib& d, const uint8_t* bits) {
  TPixelFormat format = targetFormat(d);
  // The guard holds the new section until Release hands it to the caller.
  GdiBitmap h(createDibSection(d.Header.biWidth, std::abs(d.Header.biHeight), format, d.Colors));
  DibInfo source;
  std::memset(&source, 0, sizeof source);
  // The header keeps the source's compression and the sign of its height, which is how GDI knows
  // to expand or flip the rows while copying into the bottom-up section.
  source.Header = d.Header;
  if (d.Header.biCompression == BI_BITFIELDS)
    std::memcpy(source.Colors, d.Masks, sizeof d.Masks);
  else
    std::memcpy(source.Colors, d.Colors.data(), d.Colors.size() * sizeof(RGBQUAD));
  ScreenDC screen;
  // Returns the number of rows copied, so 0 means that GDI could not make sense of the pixel data.
  int lines = SetDIBits(screen.dc, h.Handle(), 0, static_cast<UINT>(std::abs(d.Header.biHeight)), bits,
                        reinterpret_cast<BITMAPINFO*>(&source), DIB_RGB_COLORS);
  if (lines == 0) invalidBitmap();
  return h.Release();
}

// The caller owns the palette returned. An empty table gives null, which TBitmap treats as having
// no palette.
HPALETTE paletteFromColors(const std::vector<RGBQUAD>& colors) {
  if (colors.empty()) return nullptr;
  // LOGPALETTE already includes one entry, so this is one entry more than needed.
  std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + colors.size() * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(colors.size());
  for (size_t i = 0; i < colors.size(); ++i) {
    lp->palPalEntry[i].peRed = colors[i].rgbRed;
    lp->palPalEntry[i].peGreen = colors[i].rgbGreen;
    lp->palPalEntry[i].peBlue = colors[i].rgbBlue;
    lp->palPalEntry[i].peFlags = 0;
  }
  return CreatePalette(lp);
}

// The pixels of a part of the image selected into dc as 0x00RRGGBB values, rows top-down.
std::vector<uint32_t> readPixels(HDC dc, int left, int top, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height makes row 0 come first in memory, so pixel (x, y) is at y * width + x.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const GdiBitmap tmp(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!tmp) outOfResources();
  {
    BitmapDC tmpDC(tmp.Handle());
    // When the source is monochrome, BitBlt turns 0 bits into the destination's text colour and 1
    // bits into its background colour; these settings make them black and white.
    SetTextColor(tmpDC.dc, 0x000000);
    SetBkColor(tmpDC.dc, 0xFFFFFF);
    BitBlt(tmpDC.dc, 0, 0, width, height, dc, left, top, SRCCOPY);
    // The pixels are read directly through bits next, so the BitBlt must have finished by then.
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    // The top byte carries no colour and is cleared, so that values can be compared with ==.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = p[i] & 0xFFFFFF;
  }
  return pixels;
}

}  // namespace

// =======================================================================================
// TBitmap
// =======================================================================================

// The canvas of a bitmap: a memory DC with the bitmap (and its palette) selected, made when
// first needed and freed whenever the bitmap's handle is about to change or be handed out.
class TBitmapCanvas : public TCanvas {
  RTL_DECLARE_CLASS(TBitmapCanvas, TCanvas)
public:
  explicit TBitmapCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }

  // Does nothing when there is no DC, so callers need not check. The old objects go back in before
  // the DC is deleted, because a bitmap can't be deleted or selected elsewhere while a DC still
  // holds it.
  void FreeContext() {
    if (!dc_) return;
    SetHandle(nullptr);
    if (oldBitmap_) SelectObject(dc_, oldBitmap_);
    if (oldPalette_) SelectPalette(dc_, oldPalette_, TRUE);
    DeleteDC(dc_);
    dc_ = nullptr;
    oldBitmap_ = nullptr;
    oldPalette_ = nullptr;
  }

protected:
  // An empty bitmap still gets a DC (with no bitmap in it), so text can be measured.
  void CreateHandle() override {
    // The bitmap may be dormant or not created yet, and the DC needs a real handle to select.
    bitmap_->handleNeeded();
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) outOfResources();
    if (bitmap_->handle_) oldBitmap_ = SelectObject(dc, bitmap_->handle_);
    if (bitmap_->palette_) {
      oldPalette_ = SelectPalette(dc, bitmap_->palette_, TRUE);
      RealizePalette(dc);
    }
    dc_ = dc;
    SetHandle(dc);
  }
  void FreeHandle() override { FreeContext(); }

private:
  // Not owned: the TBitmap owns this canvas and destroys it first in its destructor.
  TBitmap* bitmap_;
  HDC dc_ = nullptr;
  // What the new DC held before the bitmap was selected, kept so that FreeContext can put it back.
  HGDIOBJ oldBitmap_ = nullptr;
  HPALETTE oldPalette_ = nullptr;
};

RTL_IMPLEMENT_CLASS(TBitmapCanvas)
RTL_IMPLEMENT_CLASS(TBitmap)

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas's DC lets go of the bitmap before the bitmap is deleted.
  canvas_.reset();
  if (handle_) DeleteObject(handle_);
  if (mask_) DeleteObject(mask_);
  if (palette_) DeleteObject(palette_);
}

// Creates the canvas object once, without a DC. Its two events tie drawing to the bitmap:
// canvasChanging drops the stale copies beforehand, and Changed passes the news on afterwards.
TCanvas* TBitmap::Canvas() {
  if (!canvas_) {
    auto c = std::make_unique<TBitmapCanvas>(this);
    c->SetOnChanging(TNotifyEvent(this, &TBitmap::canvasChanging));
    c->SetOnChange(TNotifyEvent(this, &TBitmap::Changed));
    canvas_ = std::move(c);
  }
  return canvas_.get();
}

// Releases the DC but keeps the canvas object, so a pointer obtained from Canvas() stays valid and
// gets a new DC at its next use.
void TBitmap::freeContext() {
  if (canvas_) static_cast<TBitmapCanvas*>(canvas_.get())->FreeContext();
}

void TBitmap::freeMask() {
  if (mask_) DeleteObject(mask_);
  mask_ = nullptr;
}

// Drawing is about to change the image: a memory copy or a mask would go stale.
void TBitmap::canvasChanging(TObject*) {
  dormant_.clear();
  freeMask();
}

// The mask goes first, so that nothing run by TGraphic::Changed can pick up one built from the old
// pixels.
void TBitmap::Changed(TObject* Sender) {
  freeMask();
  TGraphic::Changed(Sender);
}

// Takes ownership of newHandle and deletes the old bitmap, which the canvas must have let go of by
// then. Size, format and palette are left alone; callers update them. adoptHandle is the variant
// that reads them from the handle.
void TBitmap::replaceHandle(HBITMAP newHandle) {
  freeContext();
  freeMask();
  if (handle_ && handle_ != newHandle) DeleteObject(handle_);
  handle_ = newHandle;
  dormant_.clear();
}

// Makes the GDI bitmap from the memory copy or, when there is none, a white one of the
// current size and format.
void TBitmap::handleNeeded() {
  if (handle_ || Empty()) return;
  if (!dormant_.empty()) {
    // Moved into a local first, so dormant_ is empty from here on and the image isn't held in two
    // forms.
    std::vector<uint8_t> dib = std::move(dormant_);
    dormant_.clear();
    ParsedDib parsed;
    if (!parseDibHeader(dib.data(), dib.size(), parsed)) invalidBitmap();
    handle_ = createFromParsed(parsed, dib.data() + parsed.TableEnd);
    if (format_ == pfDevice) {
      // It was a device bitmap: make one again from the DIB.
      HBITMAP dib32 = handle_;
      handle_ = createBlankBitmap(width_, height_, pfDevice, monochrome_);
      BitmapDC from(dib32), to(handle_);
      BitBlt(to.dc, 0, 0, width_, height_, from.dc, 0, 0, SRCCOPY);
      DeleteObject(dib32);
    }
    return;
  }
  handle_ = createBlankBitmap(width_, height_, format_, monochrome_);
  paletteNeeded();
}

// A palette bitmap gets a palette of its colour table when it has none.
void TBitmap::paletteNeeded() {
  // A depth of 0 (device) or above 8 has no colour table. An existing palette is kept, and without
  // a handle there is nothing to read the colours from.
  int bpp = bitsPerPixel(format_);
  if (palette_ || !handle_ || bpp == 0 || bpp > 8) return;
  palette_ = paletteFromColors(colorTableOf(handle_));
}

// Takes ownership of value and reads size and format from it. It doesn't call Changed, which is
// left to the callers. Those with a palette of their own set palette_ beforehand, because one is
// built here just when none exists.
void TBitmap::adoptHandle(HBITMAP value) {
  freeContext();
  freeMask();
  if (handle_ && handle_ != value) DeleteObject(handle_);
  handle_ = value;
  dormant_.clear();
  // Without a bitmap the size becomes zero, while the format, monochrome flag and palette keep
  // their values.
  if (!value) {
    width_ = height_ = 0;
    return;
  }
  BitmapFacts f = factsOf(value);
  width_ = f.Width;
  height_ = f.Height;
  format_ = f.Dib ? f.Format : pfDevice;
  monochrome_ = !f.Dib && f.Monochrome;
  if (f.Dib && bitsPerPixel(format_) <= 8 && !palette_) palette_ = paletteFromColors(colorTableOf(value));
  // ScanLine counts on bottom-up rows.
  if (f.TopDown) convertTo(format_, false);
}

void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == handle_) return;
  adoptHandle(Value);
  Changed(this);
}

// Frees the canvas's DC before handing the bitmap out, so that the caller can select it into a DC
// of its own. The bitmap still belongs to this object.
HBITMAP TBitmap::Handle() {
  handleNeeded();
  freeContext();
  return handle_;
}

// The caller becomes the owner. Width, height and format stay as they were, so the next
// handleNeeded makes a white bitmap of the same size.
HBITMAP TBitmap::ReleaseHandle() {
  handleNeeded();
  freeContext();
  freeMask();
  HBITMAP h = handle_;
  handle_ = nullptr;
  return h;
}

// The kind isn't stored separately: format_ decides it, so changing the format can change the
// kind.
TBitmapHandleType TBitmap::HandleType() const { return format_ == pfDevice ? bmDDB : bmDIB; }

void TBitmap::SetHandleType(TBitmapHandleType Value) {
  if (Value == HandleType()) return;
  if (Value == bmDIB) {
    TPixelFormat f;
    if (monochrome_) {
      f = pf1bit;
    } else {
      // A device bitmap has the screen's depth, so the DIB format nearest to that depth is chosen.
      switch (screenBitsPerPixel()) {
        case 1: f = pf1bit; break;
        case 4: f = pf4bit; break;
        case 8: f = pf8bit; break;
        case 15: f = pf15bit; break;
        case 16: f = pf16bit; break;
        case 24: f = pf24bit; break;
        default: f = pf32bit; break;
      }
    }
    convertTo(f, false);
  } else {
    // A 1-bit DIB becomes a monochrome device bitmap; the other formats become one of the screen's
    // depth.
    convertTo(pfDevice, format_ == pf1bit);
  }
}

TPixelFormat TBitmap::PixelFormat() const { return format_; }

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == pfCustom) throw EInvalidGraphicOperation("Invalid pixel format");
  if (Value == format_) return;
  convertTo(Value, false);
}

// monochrome_ counts just for device bitmaps; a 1-bit DIB is monochrome through its format.
bool TBitmap::Monochrome() const { return format_ == pf1bit || (format_ == pfDevice && monochrome_); }

// Both directions end in a device bitmap. A 24-bit DIB set to true and then back to false has the
// screen's depth, not its former 24-bit format.
void TBitmap::SetMonochrome(bool Value) {
  if (Value == Monochrome()) return;
  convertTo(pfDevice, Value);
}

// Changes the pixel format (and kind of bitmap), converting the image through BitBlt.
void TBitmap::convertTo(TPixelFormat format, bool monochrome) {
  // Top-down rows force a conversion even when the format stays the same, because the new section
  // comes out bottom-up. adoptHandle relies on this.
  bool topDownHandle = handle_ && factsOf(handle_).TopDown;
  if (format == format_ && monochrome == monochrome_ && !topDownHandle) return;
  // Without an image the format is just recorded, for the bitmap that SetSize makes later.
  if (Empty()) {
    format_ = format;
    monochrome_ = monochrome;
    Changed(this);
    return;
  }
  handleNeeded();
  freeContext();
  std::vector<RGBQUAD> colors;
  // With the same format, as when flipping rows, the colour table is carried over. A change to
  // another palette format starts from the default table, and BitBlt maps the colours onto it.
  if (format == format_ && bitsPerPixel(format) <= 8) colors = colorTableOf(handle_);
  HBITMAP converted = createBlankBitmap(width_, height_, format, monochrome, colors);
  {
    // The inner block ends before replaceHandle, so both bitmaps are out of their DCs when the old
    // one is deleted.
    BitmapDC from(handle_), to(converted);
    BitBlt(to.dc, 0, 0, width_, height_, from.dc, 0, 0, SRCCOPY);
  }
  replaceHandle(converted);
  format_ = format;
  monochrome_ = monochrome;
  // A palette makes sense just for formats with a colour table. It is dropped when leaving them
  // and rebuilt from the new table otherwise, since the old one may describe other colours.
  if (palette_ && !(bitsPerPixel(format) > 0 && bitsPerPixel(format) <= 8)) {
    DeleteObject(palette_);
    palette_ = nullptr;
  } else if (bitsPerPixel(format) > 0 && bitsPerPixel(format) <= 8) {
    if (palette_) DeleteObject(palette_);
    palette_ = paletteFromColors(colorTableOf(handle_));
  }
  Changed(this);
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  // Negative sizes count as zero, and a zero in either direction leaves no GDI bitmap.
  AWidth = std::max<Integer>(AWidth, 0);
  AHeight = std::max<Integer>(AHeight, 0);
  if (AWidth == width_ && AHeight == height_) return;
  // Brings a dormant image back at its old size, since its pixels are copied below.
  handleNeeded();
  freeContext();
  HBITMAP resized = nullptr;
  if (AWidth > 0 && AHeight > 0) {
    std::vector<RGBQUAD> colors;
    if (handle_ && bitsPerPixel(format_) > 0 && bitsPerPixel(format_) <= 8) colors = colorTableOf(handle_);
    resized = createBlankBitmap(AWidth, AHeight, format_, monochrome_, colors);
    if (handle_) {
      BitmapDC from(handle_), to(resized);
      // Copies the part that both sizes share, from the top left. Going from 100x50 to 60x80
      // copies 60x50 and leaves the 30 rows below it as createBlankBitmap filled them.
      BitBlt(to.dc, 0, 0, std::min(AWidth, width_), std::min(AHeight, height_), from.dc, 0, 0, SRCCOPY);
    }
  }
  replaceHandle(resized);
  width_ = AWidth;
  height_ = AHeight;
  paletteNeeded();
  Changed(this);
}

// Takes ownership of Value and deletes the previous palette, which must first leave the canvas's
// DC.
void TBitmap::SetPalette(HPALETTE Value) {
  if (Value == palette_) return;
  freeContext();
  if (palette_) DeleteObject(palette_);
  palette_ = Value;
  // A palette bitmap takes the palette's colours as its colour table.
  if (Value && handle_ && bitsPerPixel(format_) > 0 && bitsPerPixel(format_) <= 8) {
    PALETTEENTRY entries[256];
    UINT n = GetPaletteEntries(Value, 0, 256, entries);
    std::vector<RGBQUAD> colors;
    for (UINT i = 0; i < n; ++i) colors.push_back(rgbQuad(entries[i].peRed, entries[i].peGreen, entries[i].peBlue));
    BitmapDC dc(handle_);
    // This changes the colours but not the pixels' indices, so the picture is recoloured rather
    // than matched to the new palette.
    SetDIBColorTable(dc.dc, 0, static_cast<UINT>(colors.size()), colors.data());
  }
  SetPaletteModified(true);
  Changed(this);
}

// The caller becomes the owner. The canvas's DC has the palette selected, so it is freed first.
HPALETTE TBitmap::ReleasePalette() {
  freeContext();
  HPALETTE p = palette_;
  palette_ = nullptr;
  return p;
}

// --- Transparency ------------------------------------------------------------------------

TColor TBitmap::TransparentColor() {
  if (transparentMode_ == tmFixed && transparentColor_ != clDefault)
    return TColor(ColorToRGB(transparentColor_) | 0x02000000);
  if (Empty()) return clDefault;
  // For a monochrome image white is the transparent colour, whatever the corner pixel holds.
  if (Monochrome()) return TColor(clWhite | 0x02000000);
  HDC dc = Canvas()->Handle();
  // In automatic mode the bottom left pixel decides. readPixels gives 0x00RRGGBB and a TColor is
  // 0x00BBGGRR, so 0x00FF8000 has to become 0x000080FF before the flag is added.
  uint32_t p = readPixels(dc, 0, height_ - 1, 1, 1)[0];
  return TColor(static_cast<int32_t>(colorRefToPixel(p)) | 0x02000000);
}

// Keeps colour and mode in step: clDefault stands for the automatic mode, and another value makes
// the colour fixed.
void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == transparentColor_ && transparentMode_ == (Value == clDefault ? tmAuto : tmFixed)) return;
  transparentColor_ = Value;
  transparentMode_ = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

// Switching to tmFixed freezes the colour that the automatic mode finds at this moment. An empty
// bitmap yields clDefault, so it stays automatic.
void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == transparentMode_) return;
  if (Value == tmAuto)
    SetTransparentColor(clDefault);
  else
    SetTransparentColor(TransparentColor());
}

// A monochrome device bitmap, white (1) exactly where the image has the colour (compared
// as RGB, the palette-relative bit ignored).
HBITMAP TBitmap::buildMask(TColor color) {
  handleNeeded();
  if (Empty()) return nullptr;
  // ColorToRGB's result loses its top byte here, because readPixels returns values with that byte
  // cleared.
  uint32_t wanted = colorRefToPixel(static_cast<uint32_t>(ColorToRGB(color)) & 0xFFFFFF);
  std::vector<uint32_t> pixels = readPixels(Canvas()->Handle(), 0, 0, width_, height_);
  // A width of 17 gives (17 + 15) / 16 = 2 words, so 4 bytes per row.
  size_t rowBytes = ((static_cast<size_t>(width_) + 15) / 16) * 2;  // device bitmap rows are WORD-aligned
  std::vector<uint8_t> bits(rowBytes * height_, 0);
  // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
  for (Integer y = 0; y < height_; ++y)
    for (Integer x = 0; x < width_; ++x)
      if (pixels[static_cast<size_t>(y) * width_ + x] == wanted) bits[y * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
  HBITMAP mask = CreateBitmap(width_, height_, 1, 1, bits.data());
  if (!mask) outOfResources();
  return mask;
}

// Built on first use and kept until the image or its transparent colour changes. This object
// remains the owner, and an empty bitmap gives null.
HBITMAP TBitmap::MaskHandle() {
  if (!mask_) mask_ = buildMask(TransparentColor());
  return mask_;
}

// Takes ownership of Value. It serves as the mask until the next change to the image discards it.
void TBitmap::SetMaskHandle(HBITMAP Value) {
  if (Value == mask_) return;
  freeMask();
  mask_ = Value;
}

// The caller becomes the owner; a later MaskHandle call builds a new one.
HBITMAP TBitmap::ReleaseMaskHandle() {
  HBITMAP m = MaskHandle();
  mask_ = nullptr;
  return m;
}

// Replaces the image itself by its mask, leaving a monochrome device bitmap. The parameter hides
// the method of the same name, so the colour is the caller's. An empty bitmap is left as it is.
void TBitmap::Mask(TColor TransparentColor) {
  HBITMAP mask = buildMask(TransparentColor);
  if (!mask) return;
  if (palette_) {
    DeleteObject(palette_);
    palette_ = nullptr;
  }
  adoptHandle(mask);
  Changed(this);
}

// --- Pixels ------------------------------------------------------------------------------

void* TBitmap::ScanLine(Integer Row) {
  if (Row < 0 || Row >= height_) throw EInvalidGraphicOperation("Scan line index out of range");
  handleNeeded();
  // A device bitmap has no pixel memory to point at, so asking for a row turns it into a DIB for
  // good.
  if (format_ == pfDevice) SetHandleType(bmDIB);
  // The caller may write through the pointer without drawing on the canvas, so no event would
  // discard the mask later.
  freeMask();
  GdiFlush();
  DIBSECTION ds{};
  if (GetObjectA(handle_, sizeof ds, &ds) != sizeof ds || !ds.dsBm.bmBits)
    throw EInvalidGraphicOperation("Scan line index out of range");
  // Rows are stored bottom-up: with a height of 10, row 0 is 9 strides into the memory. The
  // pointer lasts as long as the handle, so a call such as SetSize ends it.
  return static_cast<uint8_t*>(ds.dsBm.bmBits) + static_cast<size_t>(height_ - 1 - Row) * ds.dsBm.bmWidthBytes;
}

// Trades the GDI bitmap for a copy in memory, from which handleNeeded restores it. The picture
// stays the same, so Changed isn't called.
void TBitmap::Dormant() {
  if (!handle_) return;
  freeContext();
  // Packed before the handle is deleted, so the image survives if packing fails.
  std::vector<uint8_t> dib = packDib(handle_);
  DeleteObject(handle_);
  handle_ = nullptr;
  freeMask();
  dormant_ = std::move(dib);
}

void TBitmap::FreeImage() {
  // When the memory copy is the sole form of the image, it is turned into a GDI bitmap before
  // being dropped.
  if (!handle_ && !dormant_.empty()) handleNeeded();
  dormant_.clear();
}

// --- Copies ------------------------------------------------------------------------------

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    adoptHandle(nullptr);
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    HBITMAP copy = nullptr;
    if (!b->Empty()) {
      // A dormant source is woken by this, and its canvas must release the bitmap before it can be
      // selected into the DC below.
      b->handleNeeded();
      b->freeContext();
      std::vector<RGBQUAD> colors;
      if (bitsPerPixel(b->format_) > 0 && bitsPerPixel(b->format_) <= 8) colors = colorTableOf(b->handle_);
      copy = createBlankBitmap(b->width_, b->height_, b->format_, b->monochrome_, colors);
      BitmapDC from(b->handle_), to(copy);
      BitBlt(to.dc, 0, 0, b->width_, b->height_, from.dc, 0, 0, SRCCOPY);
    }
    replaceHandle(copy);
    width_ = b->width_;
    height_ = b->height_;
    format_ = b->format_;
    monochrome_ = b->monochrome_;
    if (palette_) DeleteObject(palette_);
    // Both objects delete their palettes, so they can't share one.
    palette_ = CopyPalette(b->palette_);
    transparentColor_ = b->transparentColor_;
    transparentMode_ = b->transparentMode_;
    // Changed is called here just when the transparency keeps its value; in the other case
    // SetTransparent is relied on to report the change.
    bool wasTransparent = Transparent();
    TGraphic::SetTransparent(b->Transparent());
    if (wasTransparent == b->Transparent()) Changed(this);
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    if (g->Empty()) {
      adoptHandle(nullptr);
      Changed(this);
      return;
    }
    // Clearing the size makes SetSize start afresh: it won't return early on equal dimensions, and
    // no old pixels are copied over.
    replaceHandle(nullptr);
    width_ = height_ = 0;
    SetSize(g->Width(), g->Height());
    TCanvas* c = Canvas();
    // Other graphics may leave parts undrawn, so the background is painted white first.
    c->Brush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, width_, height_));
    c->Draw(0, 0, g);
    return;
  }
  TGraphic::Assign(Source);
}

// --- Drawing -----------------------------------------------------------------------------

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) {
  if (Empty()) return;
  HDC src = Canvas()->Handle();
  HDC dst = ACanvas->Handle();
  int dw = R.right - R.left, dh = R.bottom - R.top;
  HPALETTE oldPalette = nullptr;
  if (palette_) {
    // The palette has to be in the target DC for the colours to match; TRUE selects it as a
    // background palette.
    oldPalette = SelectPalette(dst, palette_, TRUE);
    RealizePalette(dst);
  }
  bool stretched = dw != width_ || dh != height_;
  // COLORONCOLOR drops or repeats rows and columns without blending them, so shrinking doesn't mix
  // transparent pixels with visible ones.
  int oldMode = stretched ? SetStretchBltMode(dst, COLORONCOLOR) : 0;
  if (Transparent()) {
    // Destination AND mask (white where transparent), then the image with its
    // transparent pixels made black OR'ed on top.
    HBITMAP mask = MaskHandle();
    BitmapDC maskDC(mask);
    // Mask bits of 1 become the background colour and 0 the text colour. With white and black, the
    // AND keeps the target where the image is transparent and blackens it elsewhere.
    COLORREF oldText = SetTextColor(dst, 0x000000);
    COLORREF oldBk = SetBkColor(dst, 0xFFFFFF);
    StretchBlt(dst, R.left, R.top, dw, dh, maskDC.dc, 0, 0, width_, height_, SRCAND);
    SetTextColor(dst, oldText);
    SetBkColor(dst, oldBk);

    ScreenDC screen;
    // A colour copy to work on, so that the bitmap's own pixels aren't altered.
    const GdiBitmap image(CreateCompatibleBitmap(screen.dc, width_, height_));
    if (!image) outOfResources();
    {
      BitmapDC imageDC(image.Handle());
      BitBlt(imageDC.dc, 0, 0, width_, height_, src, 0, 0, SRCCOPY);
      // The colours are the other way round from above, so this AND blackens the transparent
      // pixels. A transparent pixel then ends as (target AND white) OR black = target, and a
      // visible one as (target AND black) OR image = image.
      SetTextColor(imageDC.dc, 0xFFFFFF);
      SetBkColor(imageDC.dc, 0x000000);
      BitBlt(imageDC.dc, 0, 0, width_, height_, maskDC.dc, 0, 0, SRCAND);
      StretchBlt(dst, R.left, R.top, dw, dh, imageDC.dc, 0, 0, width_, height_, SRCPAINT);
    }
  } else {
    // The canvas's copy mode applies just to opaque drawing; the transparent case needs its fixed
    // pair of operations.
    StretchBlt(dst, R.left, R.top, dw, dh, src, 0, 0, width_, height_, static_cast<DWORD>(ACanvas->CopyMode()));
  }
  if (stretched) SetStretchBltMode(dst, oldMode);
  if (palette_) SelectPalette(dst, oldPalette, TRUE);
}

// --- Streams and resources ---------------------------------------------------------------

// Replaces the image by a packed DIB; bitsOffset is where its pixel rows start (0: right
// after the colour table).
void TBitmap::loadPackedDib(const uint8_t* dib, size_t size) {
  ParsedDib parsed;
  // size may be larger than the DIB, as memory blocks can be, but it must cover the whole table
  // and pixel data.
  if (!parseDibHeader(dib, size, parsed) || size < parsed.TableEnd + parsed.BitsSize) invalidBitmap();
  // Created before anything of the old image is released, so data that fails here leaves the
  // bitmap unchanged.
  HBITMAP h = createFromParsed(parsed, dib + parsed.TableEnd);
  if (palette_) DeleteObject(palette_);
  // Set ahead of adoptHandle, which would otherwise find the old palette and keep it.
  palette_ = bitsPerPixel(targetFormat(parsed)) <= 8 ? paletteFromColors(parsed.Colors) : nullptr;
  adoptHandle(h);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  Int64 available = Stream->Size() - Stream->Position();
  // Nothing left to read means an empty bitmap rather than an error, matching SaveToStream, which
  // writes nothing for one.
  if (available <= 0) {
    adoptHandle(nullptr);
    Changed(this);
    return;
  }
  try {
    BITMAPFILEHEADER fh;
    if (available < static_cast<Int64>(sizeof fh) + 4) invalidBitmap();
    Stream->ReadBuffer(&fh, sizeof fh);
    // The letters BM, read as a little-endian word.
    if (fh.bfType != 0x4D42) invalidBitmap();
    // From here on, available and the offsets count from the start of the info header.
    available -= sizeof fh;
    // The info header first, to learn how much follows.
    uint8_t sizeBytes[4];
    Stream->ReadBuffer(sizeBytes, 4);
    uint32_t headerSize = readU32(sizeBytes);
    // The lower bound also keeps headerSize - 4 from going below zero, and the last test means
    // that the header is fully there.
    if (headerSize < 12 || headerSize > 124 || headerSize > available) invalidBitmap();
    std::vector<uint8_t> dib(headerSize);
    std::memcpy(dib.data(), sizeBytes, 4);
    Stream->ReadBuffer(dib.data() + 4, static_cast<Integer>(headerSize - 4));
    // Header and table: read what the header says the table takes, then parse them.
    ParsedDib parsed;
    // The most that can precede the pixels: header, three masks and 256 entries of 4 bytes. For a
    // 40-byte header that is 1076 bytes.
    size_t tableGuess = headerSize + 12 + 256 * 4;
    size_t canRead = static_cast<size_t>(std::min<Int64>(available, static_cast<Int64>(tableGuess)));
    dib.resize(canRead);
    Stream->ReadBuffer(dib.data() + headerSize, static_cast<Integer>(canRead - headerSize));
    if (!parseDibHeader(dib.data(), dib.size(), parsed)) invalidBitmap();
    // The pixel rows start at bfOffBits (when it makes sense) or right after the table.
    size_t bitsAt = parsed.TableEnd;
    // bfOffBits counts from the file header. A plain 24-bit file has 54 there, giving 54 - 14 =
    // 40, the end of its table. A smaller value, such as 0, would point into the headers and is
    // ignored.
    if (fh.bfOffBits >= sizeof fh + parsed.TableEnd) bitsAt = fh.bfOffBits - sizeof fh;
    Int64 total = static_cast<Int64>(bitsAt + parsed.BitsSize);
    if (total > available) invalidBitmap();
    // Whatever of the guess went past the end of the bitmap belongs to the stream's
    // next content: step back over it.
    if (static_cast<Int64>(canRead) > total) {
      // A 2x2 image of 24 bits takes 40 + 2 * 8 = 56 bytes. If 1076 were read, the stream moves
      // back by 1020.
      Stream->Seek(total - static_cast<Int64>(canRead), soCurrent);
      dib.resize(static_cast<size_t>(total));
    } else {
      size_t had = dib.size();
      dib.resize(static_cast<size_t>(total));
      Stream->ReadBuffer(dib.data() + had, static_cast<Integer>(total - static_cast<Int64>(had)));
    }
    // Close the gap between table and rows so the DIB is packed.
    if (bitsAt != parsed.TableEnd) dib.erase(dib.begin() + parsed.TableEnd, dib.begin() + bitsAt);
    loadPackedDib(dib.data(), dib.size());
  } catch (const EStreamError&) {
    // A stream that ends early is reported in the same way as bad contents.
    invalidBitmap();
  }
  Changed(this);
}

void TBitmap::SaveToStream(TStream* Stream) {
  if (Empty()) return;
  handleNeeded();
  freeContext();
  std::vector<uint8_t> dib = packDib(handle_);
  // Parsed again just to learn where the table ends, which is what bfOffBits needs.
  ParsedDib parsed;
  parseDibHeader(dib.data(), dib.size(), parsed);
  BITMAPFILEHEADER fh{};
  fh.bfType = 0x4D42;
  fh.bfSize = static_cast<DWORD>(sizeof fh + dib.size());
  fh.bfOffBits = static_cast<DWORD>(sizeof fh + parsed.TableEnd);
  Stream->WriteBuffer(&fh, sizeof fh);
  Stream->WriteBuffer(dib.data(), static_cast<Integer>(dib.size()));
}

// A bitmap resource has no file header, so its data goes straight to loadPackedDib. The pixels are
// copied into a DIB section, and nothing points into the resource afterwards.
void TBitmap::LoadFromResourceName(HINSTANCE Instance, const std::string& ResName) {
  HRSRC res = FindResourceA(Instance, ResName.c_str(), reinterpret_cast<LPCSTR>(RT_BITMAP));
  if (!res) throw EResNotFound("Resource " + ResName + " not found");
  HGLOBAL global = LoadResource(Instance, res);
  const auto* data = static_cast<const uint8_t*>(LockResource(global));
  if (!data) throw EResNotFound("Resource " + ResName + " not found");
  loadPackedDib(data, SizeofResource(Instance, res));
  Changed(this);
}

// Same as loading by name, with the number passed in the form that FindResource takes for integer
// identifiers.
void TBitmap::LoadFromResourceID(HINSTANCE Instance, Integer ResID) {
  HRSRC res = FindResourceA(Instance, MAKEINTRESOURCEA(ResID), reinterpret_cast<LPCSTR>(RT_BITMAP));
  if (!res) throw EResNotFound("Resource " + std::to_string(ResID) + " not found");
  HGLOBAL global = LoadResource(Instance, res);
  const auto* data = static_cast<const uint8_t*>(LockResource(global));
  if (!data) throw EResNotFound("Resource " + std::to_string(ResID) + " not found");
  loadPackedDib(data, SizeofResource(Instance, res));
  Changed(this);
}

void TBitmap::LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE APalette) {
  if (AFormat == CF_DIB) {
    HGLOBAL global = reinterpret_cast<HGLOBAL>(AData);
    const auto* data = static_cast<const uint8_t*>(GlobalLock(global));
    if (!data) invalidBitmap();
    {
      // Unlocks the block even when loadPackedDib throws.
      ScopeExit atEnd([&] { GlobalUnlock(global); });
      loadPackedDib(data, GlobalSize(global));
    }
  } else if (AFormat == CF_BITMAP) {
    // The clipboard keeps its bitmap: copy it.
    HBITMAP source = reinterpret_cast<HBITMAP>(AData);
    BitmapFacts f = factsOf(source);
    if (f.Width <= 0 || f.Height <= 0) invalidBitmap();
    // The copy is a device bitmap, monochrome or of the screen's depth, even if the source is a
    // DIB section.
    HBITMAP copy = createBlankBitmap(f.Width, f.Height, pfDevice, f.Monochrome);
    {
      BitmapDC from(source), to(copy);
      BitBlt(to.dc, 0, 0, f.Width, f.Height, from.dc, 0, 0, SRCCOPY);
    }
    // The palette is replaced before adoptHandle, as in loadPackedDib. APalette is copied, so the
    // caller keeps its own.
    if (palette_) DeleteObject(palette_);
    palette_ = CopyPalette(APalette);
    adoptHandle(copy);
  } else {
    TGraphic::LoadFromClipboardFormat(AFormat, AData, APalette);
  }
  Changed(this);
}

// Hands out copies that the receiver owns, while the bitmap keeps its handle and palette. The
// image is given as a device bitmap whatever its own format.
void TBitmap::SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette) {
  if (Empty()) throw EInvalidGraphic("Bitmap image is not valid");
  handleNeeded();
  freeContext();
  HBITMAP copy = createBlankBitmap(width_, height_, pfDevice, Monochrome());
  {
    BitmapDC from(handle_), to(copy);
    BitBlt(to.dc, 0, 0, width_, height_, from.dc, 0, 0, SRCCOPY);
  }
  AFormat = CF_BITMAP;
  AData = reinterpret_cast<THandle>(copy);
  APalette = CopyPalette(palette_);
}

// Reads what WriteData wrote: a byte count followed by a BMP file of that length. A count of 0
// gives an empty bitmap.
void TBitmap::ReadData(TStream* Stream) {
  Integer size = 0;
  Stream->ReadBuffer(&size, sizeof size);
  if (size < 0) invalidBitmap();
  TMemoryStream data;
  // LoadFromStream treats everything up to the stream's end as available, so it gets a stream
  // holding just this bitmap.
  if (size > 0) data.CopyFrom(Stream, size);
  // Copying leaves the position at the end, where LoadFromStream would see no data.
  data.SetPosition(0);
  LoadFromStream(&data);
}

void TBitmap::WriteData(TStream* Stream) {
  // The size goes in front of the data, so the bitmap is first saved to memory to find it out.
  TMemoryStream data;
  SaveToStream(&data);
  Integer size = static_cast<Integer>(data.Size());
  Stream->WriteBuffer(&size, sizeof size);
  if (size > 0) Stream->WriteBuffer(data.Memory(), size);
}

// =======================================================================================
// Helpers shared with the icon and metafile units
// =======================================================================================

namespace graphics_internal {

// Rows are padded to 4 bytes. Ten pixels of 24 bits are 240 bits: (240 + 31) / 32 = 8 words, so 32
// bytes, of which 30 hold pixels. The cast keeps the product out of int range trouble on wide
// rows.
size_t rowStride(int width, int bpp) { return ((static_cast<size_t>(width) * bpp + 31) / 32) * 4; }

// Assembled byte by byte, lowest first, so p needs no alignment. Widening to unsigned before the
// shift keeps the top byte out of a sign bit.
uint32_t readU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace graphics_internal
