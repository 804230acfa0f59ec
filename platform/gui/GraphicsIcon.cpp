// Graphics: TIcon and the icon file format.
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
// TIcon
// =======================================================================================

namespace {

#pragma pack(push, 2)
// Copied to and from the stream as raw bytes, so field order and sizes must stay those of the
// file.
struct IconDir {
  WORD Reserved;
  WORD Type;  // 1 = icon
  WORD Count;
};
// One of these follows the directory for each image. ImageOffset counts from the first byte of the
// directory, not from the start of the stream.
struct IconDirEntry {
  BYTE Width;  // 0 = 256
  BYTE Height;
  BYTE ColorCount;
  BYTE Reserved;
  WORD Planes;
  WORD BitCount;
  DWORD BytesInRes;
  DWORD ImageOffset;
};
#pragma pack(pop)
static_assert(sizeof(IconDir) == 6 && sizeof(IconDirEntry) == 16, "icon directory layout");

[[noreturn]] void invalidIcon() { throw EInvalidGraphic("Icon image is not valid"); }

// Colour depth, used to rank images of equal size. BitCount wins if present, with a plane count of
// 0 taken as 1. Otherwise it comes from ColorCount: 16 colours give 4 bits, and 0 stands for 256
// colours, so 8.
int entryBits(const IconDirEntry& e) {
  if (e.BitCount) return e.BitCount * std::max<int>(e.Planes, 1);
  if (e.ColorCount == 0) return 8;
  int bits = 1;
  while ((1 << bits) < e.ColorCount) ++bits;
  return bits;
}

// The 32-bit pixels (rows bottom-up, as an icon stores them) of a bitmap, and its 1-bit
// rows (DWORD-aligned, bottom-up).
std::vector<uint8_t> dibRows(HBITMAP h, int width, int height, int bpp) {
  std::vector<uint8_t> rows(rowStride(width, bpp) * height);
  // GetDIBits also writes a colour table for 1-bit rows, for which a plain BITMAPINFO, with its
  // single entry, has no room.
  DibInfo info;
  std::memset(&info, 0, sizeof info);
  info.Header.biSize = sizeof(BITMAPINFOHEADER);
  info.Header.biWidth = width;
  // A positive height is what asks GetDIBits for bottom-up rows.
  info.Header.biHeight = height;
  info.Header.biPlanes = 1;
  info.Header.biBitCount = static_cast<WORD>(bpp);
  info.Header.biCompression = BI_RGB;
  ScreenDC screen;
  GetDIBits(screen.dc, h, 0, static_cast<UINT>(height), rows.data(), reinterpret_cast<BITMAPINFO*>(&info),
            DIB_RGB_COLORS);
  return rows;
}

}  // namespace

RTL_IMPLEMENT_CLASS(TIcon)

TIcon::TIcon() = default;

TIcon::~TIcon() { clear(); }

// Destroys the handle, which this object owns, and forgets the loaded file. It does not call
// Changed; callers do so once the new state is complete.
void TIcon::clear() {
  if (handle_) DestroyIcon(handle_);
  handle_ = nullptr;
  data_.clear();
  width_ = height_ = 0;
}

void TIcon::SetWidth(Integer) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

void TIcon::SetHeight(Integer) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

HICON TIcon::Handle() { return handle_; }

void TIcon::SetHandle(HICON Value) {
  // Without this test, setting the same handle again would destroy it in clear and then store it.
  if (Value == handle_) return;
  // Dropping data_ as well makes SaveToStream build its output from the new handle and not from
  // the file loaded earlier.
  clear();
  handle_ = Value;
  if (Value) {
    ICONINFO ii{};
    if (GetIconInfo(Value, &ii)) {
      // The information's bitmaps are copies the caller owns.
      const GdiBitmap color(ii.hbmColor), mask(ii.hbmMask);
      BITMAP bm{};
      // The mask is measured because a monochrome icon has no colour bitmap.
      GetObjectA(ii.hbmMask, sizeof bm, &bm);
      width_ = bm.bmWidth;
      // Without a colour bitmap the mask holds two images, one above the other, so a mask of 32 by
      // 64 means an icon of 32 by 32.
      height_ = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    }
  }
  Changed(this);
}

// Ownership passes to the caller, who must destroy the icon. The size fields stay as they were and
// Changed is not called.
HICON TIcon::ReleaseHandle() {
  HICON h = handle_;
  handle_ = nullptr;
  data_.clear();
  return h;
}

void TIcon::Assign(TPersistent* Source) {
  if (!Source) {
    clear();
    Changed(this);
    return;
  }
  if (auto* icon = dynamic_cast<TIcon*>(Source)) {
    // Clearing first would otherwise destroy the very icon to be copied.
    if (icon == this) return;
    clear();
    // Each TIcon destroys its own handle, so the two objects must not share one.
    if (icon->handle_) handle_ = CopyIcon(icon->handle_);
    data_ = icon->data_;
    width_ = icon->width_;
    height_ = icon->height_;
    Changed(this);
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    if (g->Empty()) {
      clear();
      Changed(this);
      return;
    }
    // Render the graphic into a bitmap; its transparent colour (if any) goes to the mask.
    TBitmap image;
    image.Assign(g);
    auto* sourceBitmap = dynamic_cast<TBitmap*>(g);
    GdiBitmap mask;
    if (g->Transparent() && sourceBitmap) {
      mask.Reset(image.buildMask(sourceBitmap->TransparentColor()));
    } else {
      // CreateBitmap expects rows padded to 16 bits: a width of 20 takes 2 words, or 4 bytes. A
      // mask of zeros makes every pixel opaque.
      std::vector<uint8_t> zeros(((static_cast<size_t>(image.Width()) + 15) / 16) * 2 * image.Height(), 0);
      mask.Reset(CreateBitmap(image.Width(), image.Height(), 1, 1, zeros.data()));
    }
    HBITMAP color = image.Handle();
    if (sourceBitmap && g->Transparent()) {
      // Transparent pixels must be black in the colour image for the mask to show through.
      BitmapDC imageDC(color), maskDC(mask.Handle());
      // These colours turn mask bits of 0 into white and bits of 1 into black, so the SRCAND below
      // keeps opaque pixels and blackens transparent ones.
      SetTextColor(imageDC.dc, 0xFFFFFF);
      SetBkColor(imageDC.dc, 0x000000);
      BitBlt(imageDC.dc, 0, 0, image.Width(), image.Height(), maskDC.dc, 0, 0, SRCAND);
    }
    ICONINFO ii{};
    ii.fIcon = TRUE;
    ii.hbmMask = mask.Handle();
    ii.hbmColor = color;
    HICON h = CreateIconIndirect(&ii);
    // CreateIconIndirect makes its own copies of the bitmaps, so the mask can go whether or not
    // the call succeeded.
    mask.Reset();
    // Thrown before clear, so a failure leaves the present icon as it was.
    if (!h) outOfResources();
    clear();
    handle_ = h;
    width_ = image.Width();
    height_ = image.Height();
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!handle_) return;
  DrawIconEx(ACanvas->Handle(), Rect.left, Rect.top, handle_, Rect.right - Rect.left, Rect.bottom - Rect.top, 0,
             nullptr, DI_NORMAL);
}

// Everything is read and checked in local variables, and the object changes only once an icon
// exists. A stream that ends early is reported as an invalid icon, like a malformed one.
void TIcon::LoadFromStream(TStream* Stream) {
  std::vector<uint8_t> data;
  HICON h = nullptr;
  int width = 0, height = 0;
  try {
    Int64 available = Stream->Size() - Stream->Position();
    IconDir dir;
    if (available < static_cast<Int64>(sizeof dir)) invalidIcon();
    Stream->ReadBuffer(&dir, sizeof dir);
    if (dir.Reserved != 0 || dir.Type != 1 || dir.Count == 0) invalidIcon();
    // Two images, for example, take 6 + 2 * 16 = 38 bytes.
    size_t dirBytes = sizeof dir + dir.Count * sizeof(IconDirEntry);
    if (static_cast<Int64>(dirBytes) > available) invalidIcon();
    data.resize(dirBytes);
    std::memcpy(data.data(), &dir, sizeof dir);
    Stream->ReadBuffer(data.data() + sizeof dir, static_cast<Integer>(dirBytes - sizeof dir));
    const auto* entries = reinterpret_cast<const IconDirEntry*>(data.data() + sizeof dir);
    size_t end = dirBytes;
    for (WORD i = 0; i < dir.Count; ++i) {
      const IconDirEntry& e = entries[i];
      if (e.ImageOffset < dirBytes || e.BytesInRes < 40) invalidIcon();
      // Images may come in any order, so the farthest end counts: 100 bytes at offset 38 and 200
      // at offset 138 give 338.
      end = std::max<size_t>(end, size_t(e.ImageOffset) + e.BytesInRes);
    }
    if (static_cast<Int64>(end) > available) invalidIcon();
    data.resize(end);
    // The resize may have moved the buffer, so the earlier pointer can no longer be used.
    entries = reinterpret_cast<const IconDirEntry*>(data.data() + sizeof dir);
    Stream->ReadBuffer(data.data() + dirBytes, static_cast<Integer>(end - dirBytes));
    // The image nearest the system icon size, the deepest colour among equals.
    int target = GetSystemMetrics(SM_CXICON);
    int best = 0;
    auto sizeOf = [](BYTE v) { return v == 0 ? 256 : int(v); };
    for (WORD i = 1; i < dir.Count; ++i) {
      int di = std::abs(sizeOf(entries[i].Width) - target), db = std::abs(sizeOf(entries[best].Width) - target);
      // Only widths are compared. With a target of 32, images of 16, 32 at 4 bits and 32 at 32
      // bits lead to the last; on a full tie the earlier one stays.
      if (di < db || (di == db && entryBits(entries[i]) > entryBits(entries[best]))) best = i;
    }
    const IconDirEntry& e = entries[best];
    width = sizeOf(e.Width);
    height = sizeOf(e.Height);
    h = CreateIconFromResourceEx(data.data() + e.ImageOffset, e.BytesInRes, TRUE, 0x00030000, width, height,
                                 LR_DEFAULTCOLOR);
    if (!h) invalidIcon();
  } catch (const EStreamError&) {
    invalidIcon();
  }
  // Clears data_ too, so it has to precede the move into data_ below.
  clear();
  handle_ = h;
  data_ = std::move(data);
  width_ = width;
  height_ = height;
  Changed(this);
}

// A loaded file is written back unchanged; an icon made from a handle is written as one
// 32-bit image with its mask.
void TIcon::SaveToStream(TStream* Stream) {
  if (!data_.empty()) {
    Stream->WriteBuffer(data_.data(), static_cast<Integer>(data_.size()));
    return;
  }
  if (!handle_) return;
  ICONINFO ii{};
  if (!GetIconInfo(handle_, &ii)) outOfResources();
  // The information's bitmaps are copies this function owns, whatever happens below.
  const GdiBitmap colorBitmap(ii.hbmColor), maskBitmap(ii.hbmMask);
  int w = width_, h = height_;
  // Starts out as zeros. The monochrome branch fills in only blue, green and red, leaving the
  // fourth byte of each pixel at 0.
  std::vector<uint8_t> color(rowStride(w, 32) * h);
  std::vector<uint8_t> mask;
  if (ii.hbmColor) {
    color = dibRows(ii.hbmColor, w, h, 32);
    mask = dibRows(ii.hbmMask, w, h, 1);
  } else {
    // A monochrome icon: the mask bitmap holds the AND mask over the XOR image.
    std::vector<uint8_t> both = dibRows(ii.hbmMask, w, 2 * h, 1);
    size_t stride1 = rowStride(w, 1);
    // Bottom-up rows: the XOR image (the lower half) comes first.
    mask.assign(both.begin() + static_cast<std::ptrdiff_t>(stride1 * h), both.end());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The leftmost pixel is the highest bit: x = 10 tests bit 0x20 of byte 1.
        bool on = both[y * stride1 + x / 8] & (0x80 >> (x % 8));
        uint8_t* px = &color[(static_cast<size_t>(y) * w + x) * 4];
        px[0] = px[1] = px[2] = on ? 255 : 0;
      }
  }

  BITMAPINFOHEADER bih{};
  bih.biSize = sizeof bih;
  bih.biWidth = w;
  // An icon image states the height of colour rows and mask rows together, so 32 rows are recorded
  // as 64.
  bih.biHeight = 2 * h;
  bih.biPlanes = 1;
  bih.biBitCount = 32;
  bih.biCompression = BI_RGB;
  bih.biSizeImage = static_cast<DWORD>(color.size() + mask.size());
  IconDir dir{0, 1, 1};
  IconDirEntry entry{};
  // A byte cannot hold 256, so that size is stored as 0, which LoadFromStream turns back.
  entry.Width = static_cast<BYTE>(w >= 256 ? 0 : w);
  entry.Height = static_cast<BYTE>(h >= 256 ? 0 : h);
  entry.Planes = 1;
  entry.BitCount = 32;
  // For 32 by 32 pixels this is 40 + 4096 + 128 = 4264 bytes, and the image starts at offset 6 +
  // 16 = 22.
  entry.BytesInRes = static_cast<DWORD>(sizeof bih + color.size() + mask.size());
  entry.ImageOffset = sizeof dir + sizeof entry;
  // The order of these writes has to agree with ImageOffset and with the header, which expects
  // colour rows first and the mask after them.
  Stream->WriteBuffer(&dir, sizeof dir);
  Stream->WriteBuffer(&entry, sizeof entry);
  Stream->WriteBuffer(&bih, sizeof bih);
  Stream->WriteBuffer(color.data(), static_cast<Integer>(color.size()));
  Stream->WriteBuffer(mask.data(), static_cast<Integer>(mask.size()));
}

void TIcon::LoadFromClipboardFormat(Word, THandle, HPALETTE) {
  throw EInvalidGraphic("Icons cannot be exchanged through the clipboard");
}

void TIcon::SaveToClipboardFormat(Word&, THandle&, HPALETTE&) {
  throw EInvalidGraphic("Icons cannot be exchanged through the clipboard");
}
