// Graphics: TMetafile (enhanced and placeable Windows metafiles) and TMetafileCanvas.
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
// TMetafile
// =======================================================================================

namespace {

constexpr DWORD kPlaceableKey = 0x9AC6CDD7;

#pragma pack(push, 2)
// The header that makes a Windows metafile "placeable": its size and resolution.
struct PlaceableHeader {
  DWORD Key;
  WORD Handle;
  SHORT Left, Top, Right, Bottom;
  WORD Inch;
  DWORD Reserved;
  WORD Checksum;
};
#pragma pack(pop)
// The fields add up to 22 bytes. Without the packing above, the DWORD members would make the
// compiler pad the structure to 24 and the records would be read two bytes late.
static_assert(sizeof(PlaceableHeader) == 22, "placeable metafile header layout");

// XORs the ten words that precede Checksum. As that field is left out, the same function serves to
// fill in a new header and to test a loaded one.
WORD placeableChecksum(const PlaceableHeader& h) {
  const auto* words = reinterpret_cast<const WORD*>(&h);
  WORD sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= words[i];
  return sum;
}

[[noreturn]] void invalidMetafile() { throw EInvalidGraphic("Metafile is not valid"); }

// Reads a Windows metafile (METAHEADER and records) from the stream; its size is in the
// header, in words.
std::vector<uint8_t> readWindowsMetafile(TStream* stream, Int64 available) {
  METAHEADER mh;
  if (available < static_cast<Int64>(sizeof mh)) invalidMetafile();
  stream->ReadBuffer(&mh, sizeof mh);
  // mtHeaderSize is counted in words, so the 18-byte header must say 9.
  if ((mh.mtType != 1 && mh.mtType != 2) || mh.mtHeaderSize != sizeof(METAHEADER) / 2) invalidMetafile();
  // An mtSize of 100 means 200 bytes. The count includes the header already read, which is why
  // only the remainder is fetched below.
  Int64 bytes = static_cast<Int64>(mh.mtSize) * 2;
  // Tested before the buffer is allocated. The lower bound matters because the header is copied
  // into that buffer.
  if (bytes < static_cast<Int64>(sizeof mh) || bytes > available) invalidMetafile();
  std::vector<uint8_t> data(static_cast<size_t>(bytes));
  std::memcpy(data.data(), &mh, sizeof mh);
  stream->ReadBuffer(data.data() + sizeof mh, static_cast<Integer>(bytes - static_cast<Int64>(sizeof mh)));
  return data;
}

}  // namespace

RTL_IMPLEMENT_CLASS(TMetafile)

TMetafile::TMetafile() = default;

TMetafile::~TMetafile() {
  if (handle_) DeleteEnhMetaFile(handle_);
}

// Resets the picture and its size but leaves enhanced_ as it is.
void TMetafile::Clear() {
  if (handle_) DeleteEnhMetaFile(handle_);
  handle_ = nullptr;
  mmWidth_ = mmHeight_ = 0;
  inch_ = 0;
  Changed(this);
}

// Adopts an enhanced metafile; readSize takes MMWidth/MMHeight from its frame.
void TMetafile::adopt(HENHMETAFILE value, bool readSize) {
  // The metafile owns its handle, so the old one is deleted unless the same one is passed in
  // again. Changed is left to the callers, which may have further fields to set.
  if (handle_ && handle_ != value) DeleteEnhMetaFile(handle_);
  handle_ = value;
  if (value && readSize) {
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(value, sizeof header, &header)) {
      // The frame is in hundredths of a millimetre, the unit of mmWidth_ and mmHeight_.
      mmWidth_ = header.rclFrame.right - header.rclFrame.left;
      mmHeight_ = header.rclFrame.bottom - header.rclFrame.top;
    }
  }
}

void TMetafile::SetHandle(HENHMETAFILE Value) {
  if (Value == handle_) return;
  adopt(Value, true);
  inch_ = 0;
  Changed(this);
}

// The caller becomes the owner and must delete the metafile. Size and Inch are kept, and Changed
// is not called.
HENHMETAFILE TMetafile::ReleaseHandle() {
  HENHMETAFILE h = handle_;
  handle_ = nullptr;
  return h;
}

// An inch is 2540 hundredths of a millimetre, so 5080 on a 96 dpi screen is 192 pixels.
Integer TMetafile::Width() const { return MulDiv(mmWidth_, screenLogPixelsX(), 2540); }

Integer TMetafile::Height() const { return MulDiv(mmHeight_, screenLogPixelsY(), 2540); }

// MulDiv rounds to the nearest unit. At 96 dpi, 100 pixels become 2646, which Width turns back
// into 100.
void TMetafile::SetWidth(Integer Value) { SetMMWidth(MulDiv(Value, 2540, screenLogPixelsX())); }

void TMetafile::SetHeight(Integer Value) { SetMMHeight(MulDiv(Value, 2540, screenLogPixelsY())); }

void TMetafile::SetMMWidth(Integer Value) {
  if (Value == mmWidth_) return;
  mmWidth_ = Value;
  Changed(this);
}

void TMetafile::SetMMHeight(Integer Value) {
  if (Value == mmHeight_) return;
  mmHeight_ = Value;
  Changed(this);
}

void TMetafile::SetInch(Word Value) {
  if (Value == inch_) return;
  inch_ = Value;
  Changed(this);
}

// Converts nothing: handle_ refers to an enhanced metafile either way, and the flag decides which
// format SaveToStream writes.
void TMetafile::SetEnhanced(bool Value) {
  if (Value == enhanced_) return;
  enhanced_ = Value;
  Changed(this);
}

namespace {
// The two strings of an enhanced metafile's description ("created by\0description\0\0").
std::string descriptionPart(HENHMETAFILE h, int part) {
  if (!h) return "";
  // The first call only asks for the length, which is 0 when the metafile has no description.
  UINT n = GetEnhMetaFileDescriptionA(h, 0, nullptr);
  if (n == 0 || n == GDI_ERROR) return "";
  // The zeroed extra characters guarantee that strlen below finds an end.
  std::vector<char> text(n + 2, '\0');
  GetEnhMetaFileDescriptionA(h, n, text.data());
  const char* p = text.data();
  // For "App\0Pic\0\0" the second part starts at offset 4. If the first string fills the text, p
  // reaches the end and the result is empty.
  if (part == 1) p += std::strlen(p) + 1;
  return p < text.data() + n ? std::string(p) : std::string();
}
}  // namespace

std::string TMetafile::CreatedBy() const { return descriptionPart(handle_, 0); }

std::string TMetafile::Description() const { return descriptionPart(handle_, 1); }

void TMetafile::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  if (auto* m = dynamic_cast<TMetafile*>(Source)) {
    if (m == this) return;
    HENHMETAFILE copy = m->handle_ ? CopyEnhMetaFileA(m->handle_, nullptr) : nullptr;
    // The size is copied from the source's fields and not read from the frame, since SetMMWidth
    // and SetMMHeight can make the two differ.
    adopt(copy, false);
    mmWidth_ = m->mmWidth_;
    mmHeight_ = m->mmHeight_;
    inch_ = m->inch_;
    enhanced_ = m->enhanced_;
    Changed(this);
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    if (g->Empty()) {
      Clear();
      return;
    }
    // The old picture goes and the size is set before recording starts, because the canvas takes
    // its frame from mmWidth_ and mmHeight_.
    adopt(nullptr, false);
    mmWidth_ = MulDiv(g->Width(), 2540, screenLogPixelsX());
    mmHeight_ = MulDiv(g->Height(), 2540, screenLogPixelsY());
    {
      // The block matters: the canvas's destructor ends the recording, hands the result to this
      // metafile and calls Changed, so nothing is left to do after it.
      TMetafileCanvas canvas(this, nullptr);
      canvas.Draw(0, 0, g);
    }
    return;
  }
  TGraphic::Assign(Source);
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!handle_) return;
  PlayEnhMetaFile(ACanvas->Handle(), handle_, &Rect);
}

// Tells three formats apart by their first four bytes: a placeable Windows metafile, an enhanced
// one, or a bare Windows metafile. Results stay in local variables until all checks have passed,
// so a failed load leaves the object unchanged.
void TMetafile::LoadFromStream(TStream* Stream) {
  HENHMETAFILE h = nullptr;
  Integer mmWidth = 0, mmHeight = 0;
  Word inch = 0;
  bool enhanced = true;
  try {
    Int64 start = Stream->Position();
    Int64 available = Stream->Size() - start;
    if (available < 4) invalidMetafile();
    uint8_t first[4];
    Stream->ReadBuffer(first, 4);
    // Goes back to the start because each branch reads its own header whole, including these four
    // bytes.
    Stream->SetPosition(start);
    DWORD key = readU32(first);
    if (key == kPlaceableKey) {
      PlaceableHeader ph;
      if (available < static_cast<Int64>(sizeof ph)) invalidMetafile();
      Stream->ReadBuffer(&ph, sizeof ph);
      // Inch is the divisor in the conversions below, so 0 is refused.
      if (ph.Checksum != placeableChecksum(ph) || ph.Inch == 0) invalidMetafile();
      std::vector<uint8_t> wmf = readWindowsMetafile(Stream, available - static_cast<Int64>(sizeof ph));
      inch = ph.Inch;
      // The bounds are in units of 1/Inch: a width of 1440 at 1440 units per inch gives 2540,
      // which is one inch.
      mmWidth = MulDiv(ph.Right - ph.Left, 2540, inch);
      mmHeight = MulDiv(ph.Bottom - ph.Top, 2540, inch);
      // Tells the conversion how large the picture is meant to be, which the Windows records do
      // not say.
      METAFILEPICT mfp{MM_ANISOTROPIC, mmWidth, mmHeight, nullptr};
      ScreenDC screen;
      h = SetWinMetaFileBits(static_cast<UINT>(wmf.size()), wmf.data(), screen.dc, &mfp);
      enhanced = false;
    } else if (key == EMR_HEADER) {
      ENHMETAHEADER header;
      if (available < static_cast<Int64>(sizeof header)) invalidMetafile();
      Stream->ReadBuffer(&header, sizeof header);
      // nBytes covers the whole metafile. It must hold at least the header copied below and may
      // not reach past the stream's end.
      if (header.dSignature != ENHMETA_SIGNATURE || header.nBytes < sizeof header || header.nBytes > available)
        invalidMetafile();
      std::vector<uint8_t> emf(header.nBytes);
      std::memcpy(emf.data(), &header, sizeof header);
      Stream->ReadBuffer(emf.data() + sizeof header, static_cast<Integer>(header.nBytes - sizeof header));
      h = SetEnhMetaFileBits(header.nBytes, emf.data());
      mmWidth = header.rclFrame.right - header.rclFrame.left;
      mmHeight = header.rclFrame.bottom - header.rclFrame.top;
    } else {
      std::vector<uint8_t> wmf = readWindowsMetafile(Stream, available);
      ScreenDC screen;
      // Without a placeable header no size is known, so GDI chooses one, and it is read back from
      // the converted metafile's frame.
      h = SetWinMetaFileBits(static_cast<UINT>(wmf.size()), wmf.data(), screen.dc, nullptr);
      enhanced = false;
      ENHMETAHEADER header{};
      if (h && GetEnhMetaFileHeader(h, sizeof header, &header)) {
        mmWidth = header.rclFrame.right - header.rclFrame.left;
        mmHeight = header.rclFrame.bottom - header.rclFrame.top;
      }
    }
    if (!h) invalidMetafile();
  } catch (const EStreamError&) {
    invalidMetafile();
  }
  // The size has already been worked out for each format, so adopt must not replace it with the
  // frame's.
  adopt(h, false);
  mmWidth_ = mmWidth;
  mmHeight_ = mmHeight;
  inch_ = inch;
  enhanced_ = enhanced;
  Changed(this);
}

void TMetafile::SaveToStream(TStream* Stream) {
  if (!handle_) return;
  if (enhanced_) {
    UINT size = GetEnhMetaFileBits(handle_, 0, nullptr);
    std::vector<uint8_t> emf(size);
    GetEnhMetaFileBits(handle_, size, emf.data());
    Stream->WriteBuffer(emf.data(), static_cast<Integer>(size));
    return;
  }
  ScreenDC screen;
  // Converts to Windows records; this first call only returns the size. The second must use the
  // same mapping mode and DC for that size to hold.
  UINT size = GetWinMetaFileBits(handle_, 0, nullptr, MM_ANISOTROPIC, screen.dc);
  if (size == 0) outOfResources();
  std::vector<uint8_t> wmf(size);
  GetWinMetaFileBits(handle_, size, wmf.data(), MM_ANISOTROPIC, screen.dc);
  PlaceableHeader ph{};
  ph.Key = kPlaceableKey;
  // Keeps the resolution a placeable file was loaded with; otherwise the screen's is used.
  ph.Inch = inch_ ? inch_ : static_cast<Word>(screenLogPixelsX());
  // Left and Top stay 0, so Right and Bottom are the size itself: 2540 at 1440 units per inch
  // gives 1440.
  ph.Right = static_cast<SHORT>(MulDiv(mmWidth_, ph.Inch, 2540));
  ph.Bottom = static_cast<SHORT>(MulDiv(mmHeight_, ph.Inch, 2540));
  // Has to come last, as it covers the fields set above.
  ph.Checksum = placeableChecksum(ph);
  Stream->WriteBuffer(&ph, sizeof ph);
  Stream->WriteBuffer(wmf.data(), static_cast<Integer>(size));
}

void TMetafile::LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE APalette) {
  if (AFormat == CF_ENHMETAFILE) {
    // The data handed in is not adopted. The metafile works on a copy it owns and can delete.
    HENHMETAFILE copy = CopyEnhMetaFileA(reinterpret_cast<HENHMETAFILE>(AData), nullptr);
    if (!copy) invalidMetafile();
    adopt(copy, true);
    enhanced_ = true;
  } else if (AFormat == CF_METAFILEPICT) {
    HGLOBAL global = reinterpret_cast<HGLOBAL>(AData);
    auto* mfp = static_cast<METAFILEPICT*>(GlobalLock(global));
    if (!mfp) invalidMetafile();
    UINT size = GetMetaFileBitsEx(mfp->hMF, 0, nullptr);
    std::vector<uint8_t> wmf(size);
    GetMetaFileBitsEx(mfp->hMF, size, wmf.data());
    // Copied while the memory is locked, because mfp may not be used after GlobalUnlock.
    METAFILEPICT pict = *mfp;
    GlobalUnlock(global);
    ScreenDC screen;
    HENHMETAFILE h = SetWinMetaFileBits(size, wmf.data(), screen.dc, &pict);
    if (!h) invalidMetafile();
    adopt(h, true);
    enhanced_ = false;
  } else {
    TGraphic::LoadFromClipboardFormat(AFormat, AData, APalette);
  }
  inch_ = 0;
  Changed(this);
}

void TMetafile::SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette) {
  if (!handle_) invalidMetafile();
  AFormat = CF_ENHMETAFILE;
  // The receiver gets its own copy, so this object keeps its handle and can go on using it.
  AData = reinterpret_cast<THandle>(CopyEnhMetaFileA(handle_, nullptr));
  APalette = nullptr;
}

// =======================================================================================
// TMetafileCanvas
// =======================================================================================

RTL_IMPLEMENT_CLASS(TMetafileCanvas)

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice) : metafile_(AMetafile) {
  start(ReferenceDevice, "", "");
}

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice, const std::string& CreatedBy,
                                 const std::string& Description)
    : metafile_(AMetafile) {
  start(ReferenceDevice, CreatedBy, Description);
}

// Opens a recording DC in memory and makes it the canvas's handle, so that the inherited drawing
// methods write records. The metafile itself receives nothing until the canvas is destroyed.
void TMetafileCanvas::start(HDC referenceDevice, const std::string& createdBy, const std::string& description) {
  ScreenDC screen;
  HDC ref = referenceDevice ? referenceDevice : screen.dc;
  RECT frame{0, 0, metafile_->mmWidth_, metafile_->mmHeight_};
  if (frame.right <= 0 || frame.bottom <= 0) {
    // With no size set, the frame is the whole reference device. HORZSIZE is in millimetres, so
    // 300 becomes 30000 hundredths.
    frame.right = GetDeviceCaps(ref, HORZSIZE) * 100;
    frame.bottom = GetDeviceCaps(ref, VERTSIZE) * 100;
  }
  std::string text;
  if (!createdBy.empty() || !description.empty()) {
    text = createdBy;
    // Appended as a single character, because a "\0" literal would add nothing. The final text is
    // both strings, each ended by a zero, and one more zero.
    text += '\0';
    text += description;
    text += '\0';
    text += '\0';
  }
  HDC dc = CreateEnhMetaFileA(ref, nullptr, &frame, text.empty() ? nullptr : text.data());
  if (!dc) outOfResources();
  SetHandle(dc);
}

TMetafileCanvas::~TMetafileCanvas() {
  // The test keeps Handle() from trying to create a DC when none is attached.
  HDC dc = HandleAllocated() ? Handle() : nullptr;
  // Saves the DC's pen position and puts the stock objects back, which must happen while the DC
  // still exists; CloseEnhMetaFile ends it.
  SetHandle(nullptr);
  if (!dc) return;
  HENHMETAFILE h = CloseEnhMetaFile(dc);
  // Replaces whatever the metafile held and takes the size from the recorded frame. The metafile
  // must therefore outlive its canvas.
  metafile_->adopt(h, true);
  metafile_->inch_ = 0;
  metafile_->Changed(metafile_);
}
