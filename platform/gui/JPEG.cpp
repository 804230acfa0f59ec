/*
 * Holds a picture in two forms, compressed JPEG bytes and a decoded bitmap, and makes either from
 * the other when it is needed. bitmapIsSource_ says which form is the original; the other is a
 * cache that may be dropped and rebuilt. Loading a stream makes the bytes the original, while
 * assigning another kind of graphic or compressing makes the bitmap the original. Setters
 * therefore discard only the derived form, and drawing or saving rebuilds it through DIBNeeded or
 * JPEGNeeded. Codec errors leave here as EJPEG.
 */
#include "platform/gui/JPEG.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/native/JpegCodec.h"
#include "platform/rtl/Scoped.h"

RTL_IMPLEMENT_CLASS(EJPEG)
RTL_IMPLEMENT_CLASS(TJPEGImage)

namespace {

// Copies top-down RGB rows into a 24-bit bitmap of the same size.
void copyRgbIntoBitmap(const native::JpegImage& image, TBitmap* bitmap) {
  // The bitmap is rebuilt only when its size or format differs, so successive progressive passes
  // of one image reuse the same bitmap.
  if (bitmap->Width() != image.Width || bitmap->Height() != image.Height || bitmap->PixelFormat() != pf24bit) {
    bitmap->Assign(nullptr);
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(image.Width, image.Height);
  }
  size_t rowBytes = static_cast<size_t>(image.Width) * 3;
  for (Integer y = 0; y < image.Height; ++y) {
    // Rows are fetched one by one because 24-bit DIB rows are padded to four bytes: a width of 5
    // takes 15 bytes in the RGB buffer but 16 in the bitmap. DIB pixels are stored blue first,
    // hence the swapped first and third bytes.
    auto* row = static_cast<uint8_t*>(bitmap->ScanLine(y));
    const uint8_t* rgb = image.Rgb.data() + y * rowBytes;
    for (Integer x = 0; x < image.Width; ++x) {
      row[3 * x] = rgb[3 * x + 2];
      row[3 * x + 1] = rgb[3 * x + 1];
      row[3 * x + 2] = rgb[3 * x];
    }
  }
}

[[noreturn]] void codecFailed(const native::JpegError& e) { throw EJPEG(e.what()); }

}  // namespace

TJPEGImage::TJPEGImage() = default;

TJPEGImage::~TJPEGImage() = default;

// --- Size and state ----------------------------------------------------------------------

Integer TJPEGImage::scaleDenominator() const { return 1 << static_cast<int>(scale_); }

bool TJPEGImage::Empty() const { return data_.empty() && (!bitmap_ || bitmap_->Empty()); }

Integer TJPEGImage::Width() const {
  // This test must come first. A bitmap that is the original may also have a compressed copy, and
  // scale_ applies only to decoding: a 100-pixel bitmap stays 100 wide whatever the scale.
  if (bitmap_ && bitmapIsSource_) return bitmap_->Width();
  // Rounds up, so a partial last block of pixels still counts: a stream 101 wide with denominator
  // 4 gives (101 + 3) / 4 = 26. No decoding is needed to answer.
  if (!data_.empty()) return (streamWidth_ + scaleDenominator() - 1) / scaleDenominator();
  return bitmap_ ? bitmap_->Width() : 0;
}

Integer TJPEGImage::Height() const {
  if (bitmap_ && bitmapIsSource_) return bitmap_->Height();
  if (!data_.empty()) return (streamHeight_ + scaleDenominator() - 1) / scaleDenominator();
  return bitmap_ ? bitmap_->Height() : 0;
}

void TJPEGImage::SetWidth(Integer) { throw EJPEG("Cannot change the size of a JPEG image"); }

void TJPEGImage::SetHeight(Integer) { throw EJPEG("Cannot change the size of a JPEG image"); }

HPALETTE TJPEGImage::Palette() {
  // Null unless 8-bit output is chosen and there is an image; otherwise asking for the palette can
  // trigger a full decode.
  if (pixelFormat_ != jf8Bit || Empty()) return nullptr;
  DIBNeeded();
  return bitmap_->Palette();
}

// The flag is meaningful only while there are bytes: Assign(nullptr) clears data_ but leaves
// streamProgressive_ as it was.
bool TJPEGImage::ProgressiveStream() const { return !data_.empty() && streamProgressive_; }

void TJPEGImage::clearBitmap() { bitmap_.reset(); }

// The stream was made from the bitmap with the old settings: make it again when needed.
void TJPEGImage::dropCompressedCopy() {
  // When the stream is the original it stays, so a new quality does not alter an image that was
  // loaded and is saved again.
  if (bitmapIsSource_) data_.clear();
}

// --- Settings ----------------------------------------------------------------------------

void TJPEGImage::SetCompressionQuality(TJPEGQualityRange Value) {
  // Clamping before comparing means that 150 on an image already at 100 counts as no change and
  // keeps the compressed copy.
  Value = std::clamp<Integer>(Value, 1, 100);
  if (Value == quality_) return;
  quality_ = Value;
  dropCompressedCopy();
}

void TJPEGImage::SetProgressiveEncoding(bool Value) {
  if (Value == progressiveEncoding_) return;
  progressiveEncoding_ = Value;
  dropCompressedCopy();
}

// Grayscale applies both ways: to decoding a stream and to compressing a bitmap.
void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == grayscale_) return;
  grayscale_ = Value;
  dropCompressedCopy();
  decodingChanged();
}

// A decoded bitmap no longer matches the decoding settings: decode again when needed.
void TJPEGImage::decodingChanged() {
  // The bitmap may go only if there are bytes to decode it from again. Changed fires in either
  // case.
  if (!bitmapIsSource_ && !data_.empty()) clearBitmap();
  Changed(this);
}

void TJPEGImage::SetScale(TJPEGScale Value) {
  if (Value == scale_) return;
  scale_ = Value;
  decodingChanged();
}

void TJPEGImage::SetPerformance(TJPEGPerformance Value) {
  if (Value == performance_) return;
  performance_ = Value;
  decodingChanged();
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat Value) {
  if (Value == pixelFormat_) return;
  pixelFormat_ = Value;
  decodingChanged();
}

// --- Decoding and encoding ---------------------------------------------------------------

void TJPEGImage::decode() {
  native::JpegDecodeOptions options;
  options.ScaleDenominator = scaleDenominator();
  options.Grayscale = grayscale_;
  options.FastDecode = performance_ == jpBestSpeed;
  auto owned = std::make_unique<TBitmap>();
  TBitmap* bitmap = owned.get();
  // Width() and Height() already give the scaled size here, since both callers arrive with no
  // bitmap_ in place.
  TRect whole = Rect(0, 0, Width(), Height());
  Progress(this, psStarting, 0, false, whole, "");
  if (progressiveDisplay_ && streamProgressive_) {
    // Each refined pass goes to the bitmap and is offered for display.
    // While the handlers run, the pass is the image shown and the image shown before waits in owned.
    options.OnPass = [this, bitmap, &owned, &whole](const native::JpegImage& partial, int32_t pass) {
      copyRgbIntoBitmap(partial, bitmap);
      // The swap moves ownership only; the raw pointer bitmap stays valid for the next pass. With
      // bitmap_ set, a handler that draws the image gets this pass, and DIBNeeded does not start a
      // second decode.
      bitmap_.swap(owned);
      {
        // Swaps back even when a handler throws, so owned holds the working bitmap again.
        ScopeExit atEnd([&] { bitmap_.swap(owned); });
        // Progress is ten percent a pass, capped at 99: pass 3 reports 30, pass 10 and later 99.
        // The value 100 is left for psEnding.
        Progress(this, psRunning, static_cast<Byte>(std::min(99, pass * 10)), true, whole, "");
      }
      return true;
    };
  }
  native::JpegImage image;
  try {
    image = native::DecodeJpeg(data_.data(), static_cast<uint32_t>(data_.size()), options);
  } catch (const native::JpegError& e) {
    codecFailed(e);
  }
  copyRgbIntoBitmap(image, bitmap);
  if (pixelFormat_ == jf8Bit) bitmap->SetPixelFormat(pf8bit);
  bitmap_ = std::move(owned);
  Progress(this, psEnding, 100, true, whole, "");
}

void TJPEGImage::DIBNeeded() {
  if (bitmap_ || data_.empty()) return;
  decode();
}

void TJPEGImage::Compress() {
  if (!bitmap_ || bitmap_->Empty()) {
    // An empty original leaves no valid compressed copy. A stream that has simply not been decoded
    // yet is the original itself and is kept.
    if (bitmapIsSource_) data_.clear();
    return;
  }
  // The codec takes top-down RGB rows: read them from a 24-bit copy.
  TBitmap rows;
  // Working on a copy leaves bitmap_ in its own pixel format.
  rows.Assign(bitmap_.get());
  rows.SetPixelFormat(pf24bit);
  Integer w = rows.Width(), h = rows.Height();
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (Integer y = 0; y < h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rows.ScanLine(y));
    uint8_t* out = rgb.data() + static_cast<size_t>(y) * w * 3;
    for (Integer x = 0; x < w; ++x) {
      out[3 * x] = row[3 * x + 2];
      out[3 * x + 1] = row[3 * x + 1];
      out[3 * x + 2] = row[3 * x];
    }
  }
  native::JpegEncodeOptions options;
  options.Quality = quality_;
  options.Progressive = progressiveEncoding_;
  options.Grayscale = grayscale_;
  try {
    data_ = native::EncodeJpeg(rgb.data(), w, h, 0, options);
  } catch (const native::JpegError& e) {
    codecFailed(e);
  }
  streamWidth_ = w;
  streamHeight_ = h;
  streamProgressive_ = progressiveEncoding_;
  // From now on the pixels are the original, even if they were once decoded from a stream; later
  // quality changes lead to encoding them again.
  bitmapIsSource_ = true;
}

void TJPEGImage::JPEGNeeded() {
  if (data_.empty()) Compress();
}

// --- Copies ------------------------------------------------------------------------------

void TJPEGImage::takeBitmap(TGraphic* source) {
  // The copy is completed before any member changes, so a failing Assign leaves the image as it
  // was. Callers must fire Changed themselves.
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->Assign(source);
  bitmap_ = std::move(bitmap);
  data_.clear();
  bitmapIsSource_ = true;
  streamProgressive_ = false;
}

void TJPEGImage::Assign(TPersistent* Source) {
  if (!Source) {
    clearBitmap();
    data_.clear();
    bitmapIsSource_ = false;
    Changed(this);
    return;
  }
  // Tested before TGraphic, which a JPEG image also is: this branch copies the compressed bytes
  // unchanged, where takeBitmap would keep only pixels and force a lossy encoding on save.
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    // Without this return, clearBitmap would destroy the very bitmap about to be copied.
    if (j == this) return;
    data_ = j->data_;
    clearBitmap();
    if (j->bitmap_) {
      bitmap_ = std::make_unique<TBitmap>();
      bitmap_->Assign(j->bitmap_.get());
    }
    bitmapIsSource_ = j->bitmapIsSource_;
    streamWidth_ = j->streamWidth_;
    streamHeight_ = j->streamHeight_;
    streamProgressive_ = j->streamProgressive_;
    quality_ = j->quality_;
    progressiveEncoding_ = j->progressiveEncoding_;
    grayscale_ = j->grayscale_;
    scale_ = j->scale_;
    performance_ = j->performance_;
    pixelFormat_ = j->pixelFormat_;
    progressiveDisplay_ = j->progressiveDisplay_;
    smoothing_ = j->smoothing_;
    Changed(this);
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    takeBitmap(g);
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    DIBNeeded();
    b->Assign(bitmap_.get());
    return;
  }
  TGraphic::AssignTo(Dest);
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  DIBNeeded();
  ACanvas->StretchDraw(Rect, bitmap_.get());
}

// --- Streams -----------------------------------------------------------------------------

void TJPEGImage::LoadFromStream(TStream* Stream) {
  Int64 size = Stream->Size() - Stream->Position();
  std::vector<uint8_t> data;
  if (size > 0) {
    // ReadBuffer takes an Integer count, so a larger size would not survive the cast.
    if (size > 0x7FFFFFFF) throw EJPEG("JPEG stream too large");
    data.resize(static_cast<size_t>(size));
    Stream->ReadBuffer(data.data(), static_cast<Integer>(size));
  }
  native::JpegInfo info;
  if (!data.empty()) {
    try {
      // The header is read into locals first; bytes that are not a JPEG throw before the current
      // image is touched.
      info = native::ReadJpegInfo(data.data(), static_cast<uint32_t>(data.size()));
    } catch (const native::JpegError& e) {
      codecFailed(e);
    }
  }
  // Keep the previous image until the new one has decoded.
  std::vector<uint8_t> oldData = std::move(data_);
  std::unique_ptr<TBitmap> oldBitmap = std::move(bitmap_);
  Integer oldW = streamWidth_, oldH = streamHeight_;
  bool oldSource = bitmapIsSource_, oldProgressive = streamProgressive_;
  // decode works from the members, so the new stream has to be installed before the call. The
  // catch block puts the old state back, also when a progress handler throws.
  data_ = std::move(data);
  streamWidth_ = info.Width;
  streamHeight_ = info.Height;
  streamProgressive_ = info.Progressive;
  bitmapIsSource_ = false;
  try {
    if (!data_.empty()) decode();
  } catch (...) {
    data_ = std::move(oldData);
    bitmap_ = std::move(oldBitmap);
    streamWidth_ = oldW;
    streamHeight_ = oldH;
    bitmapIsSource_ = oldSource;
    streamProgressive_ = oldProgressive;
    throw;
  }
  oldBitmap.reset();
  Changed(this);
}

void TJPEGImage::SaveToStream(TStream* Stream) {
  JPEGNeeded();
  if (!data_.empty()) Stream->WriteBuffer(data_.data(), static_cast<Integer>(data_.size()));
}

// LoadFromStream consumes everything up to the end of its stream, so the counted bytes are first
// copied to a stream of their own. Whatever follows them in Stream stays unread.
void TJPEGImage::ReadData(TStream* Stream) {
  Integer size = 0;
  Stream->ReadBuffer(&size, sizeof size);
  if (size < 0) throw EJPEG("JPEG stream too large");
  TMemoryStream data;
  if (size > 0) data.CopyFrom(Stream, size);
  data.SetPosition(0);
  LoadFromStream(&data);
}

void TJPEGImage::WriteData(TStream* Stream) {
  JPEGNeeded();
  Integer size = static_cast<Integer>(data_.size());
  // The length is written even when it is 0, because ReadData expects it; a length of 0 reads back
  // as an empty image.
  Stream->WriteBuffer(&size, sizeof size);
  if (size > 0) Stream->WriteBuffer(data_.data(), size);
}

void TJPEGImage::LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE APalette) {
  TBitmap bitmap;
  bitmap.LoadFromClipboardFormat(AFormat, AData, APalette);
  takeBitmap(&bitmap);
  Changed(this);
}

void TJPEGImage::SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette) {
  DIBNeeded();
  // DIBNeeded leaves bitmap_ null when there are no bytes to decode.
  if (!bitmap_) throw EInvalidGraphic("Bitmap image is not valid");
  bitmap_->SaveToClipboardFormat(AFormat, AData, APalette);
}

// --- Unit --------------------------------------------------------------------------------

namespace JPEGUnit {

void Initialize() {
  TPicture::RegisterFileFormat("jpeg", "JPEG Image File", TJPEGImage::StaticClass());
  TPicture::RegisterFileFormat("jpg", "JPEG Image File", TJPEGImage::StaticClass());
}

void Finalize() { TPicture::UnregisterGraphicClass(TJPEGImage::StaticClass()); }

}  // namespace JPEGUnit
