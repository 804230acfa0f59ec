/*
 * Wraps a comctl32 image list, a set of equally sized images with optional masks, as a component
 * that can be edited, drawn, loaded and streamed. The native list is made on demand from the
 * stored size, mask flag and growth step. Edits end in Change, which drops the cached drawing
 * bitmaps and, unless an update is open, calls the registered change links and then the list's own
 * handler. Insertion appends first and then shifts cells into place. Drawing passes through
 * DoDraw, which tries plain blits from private copies before ImageList_DrawEx and composes the
 * disabled look itself.
 */
#include "platform/gui/ImgList.h"

#include <algorithm>
#include <cstring>
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"

namespace {

const char* const SInvalidImageSize = "Invalid image size";
const char* const SImageIndexError = "Invalid ImageList Index";
const char* const SReplaceImage = "Unable to Replace Image";
const char* const SImageReadFail = "Failed to read ImageList data from stream";
const char* const SImageWriteFail = "Failed to write ImageList data to stream";

// A colour as comctl32 takes it: clNone and clDefault become CLR_NONE and CLR_DEFAULT.
COLORREF imageListColor(TColor value) {
  // The two special values are tested first because they are markers, not colours, and must not go
  // through ColorToRGB.
  if (value == clNone) return CLR_NONE;
  if (value == clDefault) return CLR_DEFAULT;
  return static_cast<COLORREF>(ColorToRGB(value));
}

// Reverses imageListColor for the two markers. Other values come back as plain RGB, so a system
// colour that was resolved on the way in does not return as its symbolic name.
TColor colorFromImageList(COLORREF value) {
  if (value == CLR_NONE) return clNone;
  if (value == CLR_DEFAULT) return clDefault;
  return static_cast<TColor>(value);
}

// ILD_NORMAL is zero, so the result can be ORed with the mask flag and an overlay index without
// disturbing either.
UINT drawingStyleFlags(TDrawingStyle style) {
  switch (style) {
    case dsFocus: return ILD_FOCUS;
    case dsSelected: return ILD_SELECTED;
    case dsTransparent: return ILD_TRANSPARENT;
    case dsNormal: break;
  }
  return ILD_NORMAL;
}

UINT imageTypeFlags(TImageType type) { return type == itMask ? ILD_MASK : 0; }

// A DC of the screen for the length of a scope.
struct ScreenDeviceContext {
  HDC dc = GetDC(nullptr);
  ~ScreenDeviceContext() { ReleaseDC(nullptr, dc); }
};

// A memory DC with a bitmap selected for the length of a scope.
struct SelectedBitmap {
  // dc must stay declared before old: members are initialised in declaration order, and the
  // initialiser of old already selects into dc.
  HDC dc;
  HGDIOBJ old;
  explicit SelectedBitmap(HBITMAP bitmap) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, bitmap)) {}
  ~SelectedBitmap() {
    // The original object goes back first, because GDI will not delete a bitmap that is still
    // selected into a DC. After this the caller's bitmap can be deleted or selected elsewhere.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  // A copy would restore and delete the same DC a second time.
  SelectedBitmap(const SelectedBitmap&) = delete;
  SelectedBitmap& operator=(const SelectedBitmap&) = delete;
};

// A screen-compatible copy of Image's pixels. ImageList_AddMasked blackens the masked
// pixels of the bitmap it is given, and the caller's bitmap must not change.
HBITMAP screenCopyOf(TBitmap* image) {
  ScreenDeviceContext screen;
  HBITMAP copy = CreateCompatibleBitmap(screen.dc, image->Width(), image->Height());
  if (!copy) throw EOutOfResources("Out of system resources");
  SelectedBitmap dst(copy);
  SelectedBitmap src(image->Handle());
  BitBlt(dst.dc, 0, 0, image->Width(), image->Height(), src.dc, 0, 0, SRCCOPY);
  return copy;
}

// The pixels of Bitmap as a top-down DIB of its own depth (with its colour table up to 8
// bits), read without selecting it: an image list keeps its bitmaps selected.
struct DibCopy {
  // The header is followed by room for 256 colours because GetDIBits writes the colour table right
  // behind the header. The pair is passed to GDI as one BITMAPINFO, so the two members must stay
  // adjacent and in this order.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  std::vector<BYTE> bits;
};

// Fills Copy from the bitmap's own size and depth. Returns false for a handle that is not a
// bitmap, for an empty size, or when GetDIBits delivers fewer rows than the bitmap has.
bool readDib(HDC DC, HBITMAP Bitmap, DibCopy& Copy) {
  BITMAP bm{};
  if (!GetObjectW(Bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  BITMAPINFOHEADER& h = Copy.info.header;
  h.biSize = sizeof(h);
  h.biWidth = bm.bmWidth;
  // A negative height asks for top-down rows, so row y starts at y times the row size. bitmapOf
  // and hasAlpha both negate it again to get the real height.
  h.biHeight = -bm.bmHeight;
  h.biPlanes = 1;
  h.biBitCount = bm.bmBitsPixel;
  h.biCompression = BI_RGB;
  // DIB rows are padded to whole 32-bit units. A row of 17 pixels at 24 bits is 408 bits, (408 +
  // 31) / 32 gives 13 units, so 52 bytes for 51 bytes of pixels.
  size_t stride = ((static_cast<size_t>(bm.bmWidth) * bm.bmBitsPixel + 31) / 32) * 4;
  Copy.bits.assign(stride * static_cast<size_t>(bm.bmHeight), 0);
  return GetDIBits(DC, Bitmap, 0, static_cast<UINT>(bm.bmHeight), Copy.bits.data(),
                   reinterpret_cast<BITMAPINFO*>(&Copy.info), DIB_RGB_COLORS) == bm.bmHeight;
}

// A bitmap holding Copy's pixels: a DIB section of Copy's depth, or a monochrome bitmap.
HBITMAP bitmapOf(HDC DC, const DibCopy& Copy) {
  const BITMAPINFOHEADER& h = Copy.info.header;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(&Copy.info);
  // Monochrome copies are made as device-dependent bitmaps, not DIB sections: when such a bitmap
  // is blitted to a colour DC, the destination's text and background colours replace its 0 and 1
  // bits. drawPlain relies on that for the mask.
  if (h.biBitCount == 1) {
    HBITMAP bitmap = CreateBitmap(h.biWidth, -h.biHeight, 1, 1, nullptr);
    if (bitmap && SetDIBits(DC, bitmap, 0, static_cast<UINT>(-h.biHeight), Copy.bits.data(), info,
                            DIB_RGB_COLORS) != -h.biHeight) {
      DeleteObject(bitmap);
      return nullptr;
    }
    return bitmap;
  }
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(DC, info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The section is created from the same header that readDib filled, so its row size and row order
  // match Copy.bits and the whole block can be copied at once.
  if (bitmap) std::memcpy(bits, Copy.bits.data(), Copy.bits.size());
  return bitmap;
}

// Whether a 32-bit image in Rect of Copy has a pixel with alpha: ImageList_DrawEx blends
// such an image with the destination instead of blitting it.
bool hasAlpha(const DibCopy& Copy, const RECT& Rect) {
  // Images of other depths have no alpha byte and answer false. The rectangle is clamped to the
  // bitmap, so a cell reaching past the edge reads nothing outside the buffer.
  const BITMAPINFOHEADER& h = Copy.info.header;
  if (h.biBitCount != 32) return false;
  for (LONG y = std::max<LONG>(Rect.top, 0); y < std::min<LONG>(Rect.bottom, -h.biHeight); ++y) {
    // Rows at 32 bits need no padding, so the row size is simply width times 4. In a bitmap 64
    // pixels wide, row 2 starts at byte 512, and the alpha of pixel x is the fourth byte of its
    // group.
    const BYTE* row = Copy.bits.data() + static_cast<size_t>(y) * h.biWidth * 4;
    for (LONG x = std::max<LONG>(Rect.left, 0); x < std::min<LONG>(Rect.right, h.biWidth); ++x)
      if (row[x * 4 + 3]) return true;
  }
  return false;
}

// An IStream over a TStream, for ImageList_Read and ImageList_Write. It does not own the
// stream and lives on the caller's stack (reference counting is not used).
class StreamAdapter final : public IStream {
public:
  explicit StreamAdapter(TStream* stream) : stream_(stream) {}
  virtual ~StreamAdapter() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** obj) override {
    if (!obj) return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_ISequentialStream) ||
        IsEqualGUID(riid, IID_IStream)) {
      *obj = static_cast<IStream*>(this);
      return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // The fixed count means a Release by comctl32 cannot destroy the adapter. In return, no
  // interface pointer obtained from it may be kept after the call it was made for.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    // Exceptions from the stream are turned into result codes here and in the methods below, so
    // that none unwinds through comctl32's frames.
    try {
      Integer n = stream_->Read(pv, static_cast<Integer>(cb));
      if (pcbRead) *pcbRead = static_cast<ULONG>(n);
      // A short read is reported as S_FALSE together with the number of bytes delivered, which is
      // how a stream tells its reader that the end was reached. A short write, below, counts as a
      // failure instead.
      return static_cast<ULONG>(n) == cb ? S_OK : S_FALSE;
    } catch (...) {
      return STG_E_READFAULT;
    }
  }
  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    try {
      Integer n = stream_->Write(pv, static_cast<Integer>(cb));
      if (pcbWritten) *pcbWritten = static_cast<ULONG>(n);
      return static_cast<ULONG>(n) == cb ? S_OK : STG_E_WRITEFAULT;
    } catch (...) {
      return STG_E_WRITEFAULT;
    }
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPos) override {
    // Origins other than the first two are taken as relative to the end.
    TSeekOrigin o = origin == STREAM_SEEK_SET ? soBeginning : origin == STREAM_SEEK_CUR ? soCurrent : soEnd;
    try {
      Int64 pos = stream_->Seek(move.QuadPart, o);
      if (newPos) newPos->QuadPart = static_cast<ULONGLONG>(pos);
      return S_OK;
    } catch (...) {
      return STG_E_SEEKERROR;
    }
  }
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override {
    try {
      stream_->SetSize(static_cast<Int64>(size.QuadPart));
      return S_OK;
    } catch (...) {
      return STG_E_MEDIUMFULL;
    }
  }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return STG_E_REVERTED; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    // Fields that are not filled in stay zero, including the name pointer, so the caller has no
    // string to free whatever flag it passed.
    ZeroMemory(stat, sizeof(*stat));
    stat->type = STGTY_STREAM;
    try {
      stat->cbSize.QuadPart = static_cast<ULONGLONG>(stream_->Size());
    } catch (...) {
      return STG_E_ACCESSDENIED;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }

private:
  TStream* stream_;
};

UINT loadFlags(TLoadResources flags) {
  UINT r = 0;
  if (flags.Contains(lrDefaultColor)) r |= LR_DEFAULTCOLOR;
  if (flags.Contains(lrDefaultSize)) r |= LR_DEFAULTSIZE;
  if (flags.Contains(lrFromFile)) r |= LR_LOADFROMFILE;
  if (flags.Contains(lrMap3DColors)) r |= LR_LOADMAP3DCOLORS;
  if (flags.Contains(lrTransparent)) r |= LR_LOADTRANSPARENT;
  if (flags.Contains(lrMonoChrome)) r |= LR_MONOCHROME;
  return r;
}

UINT resourceType(TResType type) {
  switch (type) {
    case rtCursor: return IMAGE_CURSOR;
    case rtIcon: return IMAGE_ICON;
    case rtBitmap: break;
  }
  return IMAGE_BITMAP;
}

}  // namespace

// =======================================================================================
// TChangeLink
// =======================================================================================

RTL_IMPLEMENT_CLASS(TChangeLink)

TChangeLink::~TChangeLink() {
  // Takes the link out of its list before it disappears, otherwise the next Change would call
  // through a dangling pointer. A link whose list died first has a null sender and skips this.
  if (sender_) sender_->UnRegisterChanges(this);
}

void TChangeLink::Change() {
  if (onChange_) onChange_(sender_);
}

// =======================================================================================
// TCustomImageList
// =======================================================================================

RTL_IMPLEMENT_CLASS(TCustomImageList)

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(Integer AWidth, Integer AHeight) : TComponent(nullptr) {
  width_ = AWidth;
  height_ = AHeight;
}

TCustomImageList::~TCustomImageList() {
  while (!clients_.empty()) UnRegisterChanges(clients_.back());
  // Runs after the links have been detached, so no handler is told about the images going away.
  freeHandle();
}

void TCustomImageList::freeHandle() {
  drawCopies_.reset();
  // With shareImages_ set, the native list belongs to somebody else and is only forgotten here.
  // The flag is read at this moment, so code that changes it has to consider whether the old
  // handle is still held.
  if (handle_ && !shareImages_) ImageList_Destroy(handle_);
  handle_ = nullptr;
}

void TCustomImageList::createImageList() {
  // The mask flag and cell size are fixed from the current fields at creation. allocBy_ serves
  // both as the initial room and as the growth step.
  UINT flags = ILC_COLORDDB | (masked_ ? ILC_MASK : 0);
  handle_ = ImageList_Create(width_, height_, flags, allocBy_, allocBy_);
  if (!handle_) throw EInvalidOperation("Invalid ImageList");
  ImageList_SetBkColor(handle_, imageListColor(bkColor_));
}

void TCustomImageList::HandleNeeded() {
  if (!handle_) createImageList();
}

HIMAGELIST TCustomImageList::Handle() {
  HandleNeeded();
  return handle_;
}

void TCustomImageList::SetHandle(HIMAGELIST Value) {
  // Passing the current handle must do nothing, because freeHandle would destroy the very list
  // about to be stored.
  if (Value == handle_) return;
  freeHandle();
  handle_ = Value;
  if (handle_) {
    int cx = 0, cy = 0;
    // The component's size and background follow the adopted list. A null Value leaves the stored
    // size as it was, and the next HandleNeeded makes an empty list from it.
    if (ImageList_GetIconSize(handle_, &cx, &cy)) {
      width_ = cx;
      height_ = cy;
    }
    bkColor_ = colorFromImageList(ImageList_GetBkColor(handle_));
  }
  // The scratch bitmap for disabled images has the old cell size and is made again on the next
  // disabled draw.
  monoBitmap_.reset();
  Change();
}

// Does not create the native list, so asking an unused component for its count is cheap and gives
// 0.
Integer TCustomImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_) : 0; }

void TCustomImageList::checkIndex(Integer Index, bool allowEnd) const {
  // With three images, indexes 0 to 2 are accepted, and 3 as well when allowEnd is set, which is
  // the append position for the insert methods. Without a handle the count is 0, so passing the
  // check without allowEnd also proves that handle_ exists.
  Integer limit = allowEnd ? Count() + 1 : Count();
  if (Index < 0 || Index >= limit) throw EInvalidOperation(SImageIndexError);
}

void TCustomImageList::checkImage(TGraphic* Image) const {
  // Larger images pass, since comctl32 cuts a wide bitmap into cells: 48 pixels across with a cell
  // width of 16 adds three images. A null image passes too and is left to the caller.
  if (Image && (Image->Width() < width_ || Image->Height() < height_)) throw EInvalidOperation(SInvalidImageSize);
}

void TCustomImageList::Change() {
  // Dropped even while an update is open, because drawing may happen between BeginUpdate and
  // EndUpdate and must not show old pixels.
  drawCopies_.reset();
  if (updateCount_ > 0) {
    changed_ = true;
    return;
  }
  changed_ = false;
  // A link's handler may unregister links; walk a copy and skip those that left.
  std::vector<TChangeLink*> links = clients_;
  for (TChangeLink* link : links)
    if (std::find(clients_.begin(), clients_.end(), link) != clients_.end()) link->Change();
  if (onChange_) onChange_(this);
}

void TCustomImageList::BeginUpdate() { ++updateCount_; }

void TCustomImageList::EndUpdate() {
  // An EndUpdate too many leaves the counter at 0 instead of making it negative. Nested updates
  // notify once, at the outermost end, and only if something changed in between.
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0 && changed_) Change();
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value) return;
  Value->SetSender(this);
  // A link registered twice is still kept once, so it gets one call per change and one removal
  // takes it out completely.
  if (std::find(clients_.begin(), clients_.end(), Value) == clients_.end()) clients_.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  auto it = std::find(clients_.begin(), clients_.end(), Value);
  if (it == clients_.end()) return;
  // Erased before its sender is cleared, and values not in the list are ignored. The destructor's
  // loop depends on the erase to come to an end.
  clients_.erase(it);
  Value->SetSender(nullptr);
}

// --- Adding --------------------------------------------------------------------------

Integer TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
  HandleNeeded();
  if (!Image) return -1;
  checkImage(Image);
  checkImage(Mask);
  // Returns the index of the first image added, or -1 when comctl32 refuses. A strip adds several
  // images behind that index.
  Integer r = ImageList_Add(handle_, Image->Handle(), Mask ? Mask->Handle() : nullptr);
  Change();
  return r;
}

Integer TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
  HandleNeeded();
  if (!Image) return -1;
  checkImage(Image);
  // clDefault means the bitmap's own transparent colour. If the colour is clNone, or this list
  // keeps no masks, the image is added without one.
  if (MaskColor == clDefault) MaskColor = Image->TransparentColor();
  Integer r;
  if (masked_ && MaskColor != clNone) {
    const GdiBitmap copy(screenCopyOf(Image));
    // The palette-relative flag TransparentColor carries is not part of the RGB value.
    COLORREF rgb = static_cast<COLORREF>(ColorToRGB(MaskColor)) & 0x00FFFFFF;
    r = ImageList_AddMasked(handle_, copy.Handle(), rgb);
  } else {
    r = ImageList_Add(handle_, Image->Handle(), nullptr);
  }
  Change();
  return r;
}

// Unlike a bad index, a null or empty icon is no error here: the result is -1 and no notification
// is sent.
Integer TCustomImageList::AddIcon(TIcon* Image) {
  HandleNeeded();
  if (!Image || Image->Empty()) return -1;
  checkImage(Image);
  Integer r = ImageList_AddIcon(handle_, Image->Handle());
  Change();
  return r;
}

// Appends an empty (black, opaque) image and returns its index. Images are copied into
// such a cell with ImageList_Copy: the lists keep their bitmaps selected into their own
// DCs, so a cell cannot be read by selecting the list's bitmap elsewhere.
Integer TCustomImageList::appendBlank() {
  ScreenDeviceContext screen;
  const GdiBitmap image(CreateCompatibleBitmap(screen.dc, width_, height_));
  const GdiBitmap mask(CreateBitmap(width_, height_, 1, 1, nullptr));
  {
    // The inner scope ends the selection before the list is given the mask, since GDI allows a
    // bitmap in one DC at a time. All mask bits are 0, which makes the whole cell opaque.
    SelectedBitmap m(mask.Handle());
    PatBlt(m.dc, 0, 0, width_, height_, BLACKNESS);
  }
  return ImageList_Add(handle_, image.Handle(), mask.Handle());
}

Integer TCustomImageList::AddImage(TCustomImageList* Value, Integer Index) {
  // Bad arguments give -1 instead of an exception. Value may be this list itself: the new cell
  // goes to the end, so Index still names the same image.
  if (!Value || !Value->HandleAllocated() || Index < 0 || Index >= Value->Count()) return -1;
  HandleNeeded();
  Integer result = appendBlank();
  if (result < 0) return -1;
  // Copies image and mask, stretched when the sizes differ.
  ImageList_Copy(handle_, result, Value->handle_, Index, ILCF_MOVE);
  Change();
  return result;
}

void TCustomImageList::AddImages(TCustomImageList* Value) {
  // Adding a list to itself is a no-op. For other lists the count is read once and the images keep
  // their order, with one notification for the batch when no outer update is open.
  if (!Value || Value == this) return;
  {
    UpdateLock lock(this);
    for (Integer i = 0, n = Value->Count(); i < n; ++i) AddImage(Value, i);
  }
}

// --- Inserting, replacing, removing ---------------------------------------------------

// Moves image From to To, shifting the images between by one. The moving image waits in a
// temporary last cell (comctl32's swap of two cells is not used: it loses colours here).
void TCustomImageList::moveImage(Integer From, Integer To) {
  // Sends no notification, so callers must reach Change afterwards: the cached copies are matched
  // by handles and count, which are the same after a move although the pixels are not.
  if (From == To) return;
  Integer temp = appendBlank();
  if (temp < 0) throw EInvalidOperation(SImageIndexError);
  ImageList_Copy(handle_, temp, handle_, From, ILCF_MOVE);
  // The direction of each loop reads a cell before it is overwritten. Moving 0 to 2 in A B C D
  // gives B C A D, and moving 3 to 1 gives A D B C. ILCF_MOVE copies the source cell and leaves it
  // in place.
  if (From < To) {
    for (Integer i = From; i < To; ++i) ImageList_Copy(handle_, i, handle_, i + 1, ILCF_MOVE);
  } else {
    for (Integer i = From; i > To; --i) ImageList_Copy(handle_, i, handle_, i - 1, ILCF_MOVE);
  }
  ImageList_Copy(handle_, To, handle_, temp, ILCF_MOVE);
  ImageList_Remove(handle_, temp);
}

// Moves the images appended from Added on (a strip may add several) to Index, in order.
void TCustomImageList::moveAddedTo(Integer Added, Integer Index) {
  // Each move keeps the count, so the next added image still sits at Added + i. With X Y appended
  // to A B C and Index 1, moving 3 to 1 gives A X B C Y, then moving 4 to 2 gives A X Y B C.
  for (Integer i = 0, n = Count() - Added; i < n; ++i) moveImage(Added + i, Index + i);
}

void TCustomImageList::Insert(Integer Index, TBitmap* Image, TBitmap* Mask) {
  // Checked before anything is added, so a bad index leaves the list unchanged. Index 0 is valid
  // even when the native list does not exist yet, as Add creates it.
  checkIndex(Index, true);
  {
    UpdateLock lock(this);
    Integer added = Add(Image, Mask);
    if (added >= 0) moveAddedTo(added, Index);
  }
}

void TCustomImageList::InsertMasked(Integer Index, TBitmap* Image, TColor MaskColor) {
  checkIndex(Index, true);
  {
    UpdateLock lock(this);
    Integer added = AddMasked(Image, MaskColor);
    if (added >= 0) moveAddedTo(added, Index);
  }
}

void TCustomImageList::InsertIcon(Integer Index, TIcon* Image) {
  checkIndex(Index, true);
  {
    UpdateLock lock(this);
    Integer added = AddIcon(Image);
    if (added >= 0) moveAddedTo(added, Index);
  }
}

void TCustomImageList::Replace(Integer Index, TBitmap* Image, TBitmap* Mask) {
  checkIndex(Index);
  checkImage(Image);
  checkImage(Mask);
  // A wrong index or size has already raised its own error, so this message covers a null image or
  // a refusal by comctl32.
  if (!Image || !ImageList_Replace(handle_, Index, Image->Handle(), Mask ? Mask->Handle() : nullptr))
    throw EInvalidOperation(SReplaceImage);
  Change();
}

void TCustomImageList::ReplaceMasked(Integer Index, TBitmap* NewImage, TColor MaskColor) {
  checkIndex(Index);
  if (!NewImage) throw EInvalidOperation(SReplaceImage);
  {
    UpdateLock lock(this);
    // Let comctl32 build the mask on a temporary last image, then copy image and mask over
    // the one replaced.
    Integer temp = AddMasked(NewImage, MaskColor);
    if (temp < 0) throw EInvalidOperation(SReplaceImage);
    bool copied = ImageList_Copy(handle_, Index, handle_, temp, ILCF_MOVE);
    // The temporary image is removed before a failed copy is reported, so the exception does not
    // leave it behind.
    ImageList_Remove(handle_, temp);
    if (!copied) throw EInvalidOperation(SReplaceImage);
    Change();
  }
}

void TCustomImageList::ReplaceIcon(Integer Index, TIcon* Image) {
  checkIndex(Index);
  if (!Image || Image->Empty() || ImageList_ReplaceIcon(handle_, Index, Image->Handle()) < 0)
    throw EInvalidOperation(SReplaceImage);
  Change();
}

void TCustomImageList::Delete(Integer Index) {
  checkIndex(Index);
  ImageList_Remove(handle_, Index);
  Change();
}

void TCustomImageList::Clear() {
  // An index of -1 tells comctl32 to remove all images while the native list and its settings
  // stay.
  if (handle_) ImageList_Remove(handle_, -1);
  Change();
}

void TCustomImageList::Move(Integer CurIndex, Integer NewIndex) {
  // Equal indexes return before the range check, so such a call does nothing even when the index
  // does not exist.
  if (CurIndex == NewIndex) return;
  checkIndex(CurIndex);
  checkIndex(NewIndex);
  moveImage(CurIndex, NewIndex);
  Change();
}

// --- Drawing -------------------------------------------------------------------------

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, bool Enabled) {
  Draw(Canvas, X, Y, Index, drawingStyle_, imageType_, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index, TDrawingStyle ADrawingStyle,
                            TImageType AImageType, bool Enabled) {
  // Drawing does not create the native list: without one there are no images to show.
  if (handle_) DoDraw(Index, Canvas, X, Y, drawingStyleFlags(ADrawingStyle) | imageTypeFlags(AImageType), Enabled);
}

void TCustomImageList::DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex, TOverlay Overlay,
                                   bool Enabled) {
  DrawOverlay(Canvas, X, Y, ImageIndex, Overlay, dsNormal, itImage, Enabled);
}

void TCustomImageList::DrawOverlay(TCanvas* Canvas, Integer X, Integer Y, Integer ImageIndex, TOverlay Overlay,
                                   TDrawingStyle ADrawingStyle, TImageType AImageType, bool Enabled) {
  if (!handle_) return;
  // Overlays count from 0 here but from 1 in comctl32, where 0 means no overlay. Overlay 0 becomes
  // 1 and sets flag 0x100; a value of 7 is clamped to 3, becomes 4 and sets 0x400.
  UINT index = static_cast<UINT>(std::clamp(Overlay, 0, 3) + 1);
  DoDraw(ImageIndex, Canvas, X, Y,
         drawingStyleFlags(ADrawingStyle) | imageTypeFlags(AImageType) | INDEXTOOVERLAYMASK(index), Enabled);
}

bool TCustomImageList::Overlay(Integer ImageIndex, TOverlay Overlay) {
  // Assigning an overlay rejects a number out of range, where drawing clamps it.
  if (!handle_ || Overlay < 0 || Overlay > 3) return false;
  return ImageList_SetOverlayImage(handle_, ImageIndex, Overlay + 1) != FALSE;
}

// The copies of one state of the list: its handle, bitmaps and count say which. The
// members go in reverse order: the bitmaps are deselected, then the DCs deleted, then the
// bitmaps deleted.
struct TCustomImageList::DrawCopies {
  HIMAGELIST list = nullptr;
  HBITMAP listImage = nullptr;
  HBITMAP listMask = nullptr;
  Integer count = 0;
  bool usable = false;          // false: the list's depth is not copied; ImageList_DrawEx draws
  std::vector<bool> withAlpha;  // per image: ImageList_DrawEx draws it
  GdiBitmap image;
  GdiBitmap mask;
  MemoryDC imageDC{nullptr};
  MemoryDC maskDC{nullptr};
  std::unique_ptr<GdiSelection> imageSelection;
  std::unique_ptr<GdiSelection> maskSelection;

  bool Matches(HIMAGELIST List, const IMAGEINFO& Info, Integer Count) const {
    return list == List && listImage == Info.hbmImage && listMask == Info.hbmMask && count == Count;
  }
};

// Blits one image from cached copies of the list's bitmaps and returns true, or returns false
// without having drawn so that DoDraw falls back to ImageList_DrawEx. Mask, blend and overlay
// styles are turned down by the first test, and so is a solid background.
bool TCustomImageList::drawPlain(Integer Index, HDC DC, Integer X, Integer Y, UINT Style) {
  // ImageList_DrawEx draws transparent for ILD_TRANSPARENT, a background of CLR_NONE, or
  // CLR_DEFAULT when the list's own background is CLR_NONE.
  if ((Style & ~static_cast<UINT>(ILD_TRANSPARENT)) != 0) return false;
  COLORREF back = imageListColor(bkColor_);
  if (!(Style & ILD_TRANSPARENT) && back != CLR_NONE &&
      !(back == CLR_DEFAULT && ImageList_GetBkColor(handle_) == CLR_NONE))
    return false;
  Integer count = Count();
  IMAGEINFO info{};
  if (Index < 0 || Index >= count || !ImageList_GetImageInfo(handle_, Index, &info)) return false;
  // One set of copies serves all images until the handle, bitmaps or count differ, or Change
  // discards it. Pixels altered in place do not show in that comparison, which is why edits have
  // to call Change.
  if (!drawCopies_ || !drawCopies_->Matches(handle_, info, count)) {
    drawCopies_.reset();
    auto copies = std::make_unique<DrawCopies>();
    copies->list = handle_;
    copies->listImage = info.hbmImage;
    copies->listMask = info.hbmMask;
    copies->count = count;
    DibCopy image;
    DibCopy mask;
    // Only 24 and 32 bit images with no mask or a monochrome one are copied. Otherwise usable
    // stays false and is cached as well, so the attempt is not repeated on each draw.
    if (copies->imageDC && copies->maskDC && readDib(copies->imageDC, info.hbmImage, image) &&
        (image.info.header.biBitCount == 24 || image.info.header.biBitCount == 32) &&
        (!info.hbmMask || (readDib(copies->maskDC, info.hbmMask, mask) && mask.info.header.biBitCount == 1))) {
      copies->image.Reset(bitmapOf(copies->imageDC, image));
      if (info.hbmMask) copies->mask.Reset(bitmapOf(copies->maskDC, mask));
      copies->usable = copies->image && (!info.hbmMask || copies->mask);
    }
    if (copies->usable) {
      copies->withAlpha.resize(static_cast<size_t>(count));
      for (Integer i = 0; i < count; ++i) {
        IMAGEINFO cell{};
        // An image whose rectangle cannot be read is marked as having alpha, which sends it to
        // ImageList_DrawEx.
        copies->withAlpha[static_cast<size_t>(i)] =
            !ImageList_GetImageInfo(handle_, i, &cell) || hasAlpha(image, cell.rcImage);
      }
      copies->imageSelection = std::make_unique<GdiSelection>(copies->imageDC, copies->image.Handle());
      if (copies->mask) copies->maskSelection = std::make_unique<GdiSelection>(copies->maskDC, copies->mask.Handle());
      // The colours ImageList_DrawEx gives its own image DC: they decide a blit of the image
      // onto a monochrome destination.
      ::SetTextColor(copies->imageDC, RGB(0, 0, 0));
      ::SetBkColor(copies->imageDC, RGB(255, 255, 255));
    }
    drawCopies_ = std::move(copies);
  }
  // The usable test must come first, because withAlpha is empty when the copies are not usable.
  if (!drawCopies_->usable || drawCopies_->withAlpha[static_cast<size_t>(Index)]) return false;
  const RECT& r = info.rcImage;
  Integer w = r.right - r.left;
  Integer h = r.bottom - r.top;
  DWORD rop = SRCCOPY;
  if (drawCopies_->mask) {
    // Black where the image has ink, the destination kept where the mask is set; then the
    // image's pixels ORed in, as ImageList_DrawEx does.
    COLORREF oldText = ::SetTextColor(DC, RGB(0, 0, 0));
    COLORREF oldBack = ::SetBkColor(DC, RGB(255, 255, 255));
    // A mask bit of 1 turns white and keeps the destination D; a 0 turns black and clears it.
    // ORing the image then gives D where the masked image pixel is black, and the image pixel
    // itself where the mask was 0.
    BitBlt(DC, X, Y, w, h, drawCopies_->maskDC, r.left, r.top, SRCAND);
    ::SetBkColor(DC, oldBack);
    ::SetTextColor(DC, oldText);
    rop = SRCPAINT;
  }
  BitBlt(DC, X, Y, w, h, drawCopies_->imageDC, r.left, r.top, rop);
  return true;
}

void TCustomImageList::DoDraw(Integer Index, TCanvas* Canvas, Integer X, Integer Y, UINT Style, bool Enabled) {
  if (!handle_ || !Canvas) return;
  if (Enabled) {
    if (drawPlain(Index, Canvas->Handle(), X, Y, Style)) return;
    ImageList_DrawEx(handle_, Index, Canvas->Handle(), X, Y, 0, 0, imageListColor(bkColor_),
                     imageListColor(blendColor_), Style);
    return;
  }
  // The disabled look: the image drawn on a white monochrome bitmap gives black where it
  // has ink; ROP 0xE20746 (DSPDxax) paints the brush where the source is black and keeps
  // the destination where it is white. Highlight first, one pixel off, then the shadow.
  if (!monoBitmap_) {
    monoBitmap_ = std::make_unique<TBitmap>();
    monoBitmap_->SetMonochrome(true);
    // Sized to one cell and kept between calls, so whatever changes the cell size has to reset it.
    monoBitmap_->SetSize(width_, height_);
  }
  TCanvas* mono = monoBitmap_->Canvas();
  // The bitmap still holds the image of the previous disabled draw, so it is painted white again
  // each time.
  mono->Brush()->SetColor(clWhite);
  mono->FillRect(Rect(0, 0, width_, height_));
  ImageList_DrawEx(handle_, Index, mono->Handle(), 0, 0, 0, 0, CLR_DEFAULT, 0, ILD_NORMAL);
  const DWORD ropDSPDxax = 0x00E20746;
  HDC src = mono->Handle();
  TColor oldBrush = Canvas->Brush()->Color();
  TBrushStyle oldStyle = Canvas->Brush()->Style();
  auto emboss = [&](TColor color, Integer dx) {
    Canvas->Brush()->SetColor(color);
    // BitBlt takes the brush from the DC itself, so the canvas must have selected the new colour's
    // brush into it before the blit.
    Canvas->RequiredState({csHandleValid, csBrushValid});
    HDC dst = Canvas->Handle();
    // A monochrome source is coloured by the destination DC: its 0 bits become the text colour and
    // its 1 bits the background colour. White text on black therefore turns ink into 1s, where the
    // raster operation takes the brush, and blank area into 0s, where it keeps the destination.
    COLORREF oldText = ::SetTextColor(dst, RGB(255, 255, 255));
    COLORREF oldBk = ::SetBkColor(dst, RGB(0, 0, 0));
    BitBlt(dst, X + dx, Y + dx, width_, height_, src, 0, 0, ropDSPDxax);
    ::SetTextColor(dst, oldText);
    ::SetBkColor(dst, oldBk);
  };
  emboss(clBtnHighlight, 1);
  emboss(clBtnShadow, 0);
  Canvas->Brush()->SetColor(oldBrush);
  Canvas->Brush()->SetStyle(oldStyle);
}

// --- Reading images back --------------------------------------------------------------

bool TCustomImageList::GetBitmap(Integer Index, TBitmap* Image) {
  if (!Image || !handle_) return false;
  // The caller's bitmap is resized to one cell. The image is then drawn with the list's own style
  // and type, and true means that there was a list and a bitmap, not that Index was valid.
  Image->SetSize(width_, height_);
  Draw(Image->Canvas(), 0, 0, Index);
  return true;
}

void TCustomImageList::GetIcon(Integer Index, TIcon* Image) { GetIcon(Index, Image, drawingStyle_, imageType_); }

void TCustomImageList::GetIcon(Integer Index, TIcon* Image, TDrawingStyle ADrawingStyle, TImageType AImageType) {
  if (!Image || !handle_) return;
  // comctl32 makes a new icon here, independent of the list, and Image is given its handle.
  HICON icon = ImageList_GetIcon(handle_, Index, drawingStyleFlags(ADrawingStyle) | imageTypeFlags(AImageType));
  Image->SetHandle(icon);
}

HBITMAP TCustomImageList::GetImageBitmap() {
  IMAGEINFO info{};
  if (!handle_ || Count() == 0 || !ImageList_GetImageInfo(handle_, 0, &info)) return nullptr;
  // Cell 0 stands for the whole list, as the cells lie in one shared bitmap. The handle stays the
  // property of the native list: callers must not delete it, and it can be replaced when the list
  // grows.
  return info.hbmImage;
}

HBITMAP TCustomImageList::GetMaskBitmap() {
  IMAGEINFO info{};
  if (!handle_ || Count() == 0 || !ImageList_GetImageInfo(handle_, 0, &info)) return nullptr;
  return info.hbmMask;
}

TPoint TCustomImageList::GetHotSpot() { return Point(0, 0); }

// --- Loading from resources and files --------------------------------------------------

bool TCustomImageList::loadImage(HINSTANCE instance, const char* name, TResType resType, Integer width,
                                 TLoadResources flags, TColor maskColor) {
  HIMAGELIST loaded = ImageList_LoadImageA(instance, name, width, allocBy_, imageListColor(maskColor),
                                           resourceType(resType), loadFlags(flags));
  // A failed load leaves the present images as they were. On success SetHandle swaps the lists and
  // takes over the loaded cell size.
  if (!loaded) return false;
  SetHandle(loaded);
  return true;
}

bool TCustomImageList::GetResource(TResType ResType, const std::string& Name, Integer Width,
                                   TLoadResources LoadFlags, TColor MaskColor) {
  return GetInstRes(GetModuleHandleA(nullptr), ResType, Name, Width, LoadFlags, MaskColor);
}

bool TCustomImageList::GetInstRes(HINSTANCE Instance, TResType ResType, const std::string& Name, Integer Width,
                                  TLoadResources LoadFlags, TColor MaskColor) {
  return loadImage(Instance, Name.c_str(), ResType, Width, LoadFlags, MaskColor);
}

bool TCustomImageList::GetInstRes(HINSTANCE Instance, TResType ResType, DWORD ResID, Integer Width,
                                  TLoadResources LoadFlags, TColor MaskColor) {
  // The number travels in the name pointer, the usual Windows form for a resource known by its ID.
  return loadImage(Instance, MAKEINTRESOURCEA(ResID), ResType, Width, LoadFlags, MaskColor);
}

bool TCustomImageList::ResourceLoad(TResType ResType, const std::string& Name, TColor MaskColor) {
  return ResInstLoad(GetModuleHandleA(nullptr), ResType, Name, MaskColor);
}

bool TCustomImageList::ResInstLoad(HINSTANCE Instance, TResType ResType, const std::string& Name, TColor MaskColor) {
  return GetInstRes(Instance, ResType, Name, width_, TLoadResources(), MaskColor);
}

bool TCustomImageList::FileLoad(TResType ResType, const std::string& Name, TColor MaskColor) {
  // With lrFromFile the name is a path, so no module instance is needed. The current width tells
  // comctl32 how to cut the picture into cells.
  return GetInstRes(nullptr, ResType, Name, width_, TLoadResources{lrFromFile}, MaskColor);
}

// --- Properties ------------------------------------------------------------------------

void TCustomImageList::SetWidth(Integer Value) {
  if (Value == width_) return;
  width_ = Value;
  if (handle_) ImageList_SetIconSize(handle_, width_, height_);  // removes every image
  monoBitmap_.reset();
  Change();
}

void TCustomImageList::SetHeight(Integer Value) {
  if (Value == height_) return;
  height_ = Value;
  if (handle_) ImageList_SetIconSize(handle_, width_, height_);
  monoBitmap_.reset();
  Change();
}

// Remakes the comctl32 list with the current flags, copying the images across.
void TCustomImageList::recreateKeepingImages() {
  // A list's mask flag cannot be changed after creation, so a second list is made and filled from
  // the first.
  HIMAGELIST old = handle_;
  bool oldShared = shareImages_;
  handle_ = nullptr;
  createImageList();
  if (old) {
    TCustomImageList source(width_, height_);
    // The temporary component takes over the old handle together with its sharing flag, so its
    // destructor destroys the old list if it was owned and leaves a shared one alone.
    source.handle_ = old;
    source.shareImages_ = oldShared;
    for (Integer i = 0, n = source.Count(); i < n; ++i) AddImage(&source, i);
  }
}

void TCustomImageList::SetMasked(bool Value) {
  if (Value == masked_) return;
  masked_ = Value;
  if (handle_) {
    {
      UpdateLock lock(this);
      recreateKeepingImages();
      Change();
    }
  }
}

TColor TCustomImageList::BkColor() const {
  // The native list is asked when it exists, as code holding its handle may have changed the
  // colour there.
  return handle_ ? colorFromImageList(ImageList_GetBkColor(handle_)) : bkColor_;
}

void TCustomImageList::SetBkColor(TColor Value) {
  // Stored even without a native list, so that createImageList can apply it later.
  bkColor_ = Value;
  if (handle_) ImageList_SetBkColor(handle_, imageListColor(Value));
  Change();
}

void TCustomImageList::SetBlendColor(TColor Value) {
  if (Value == blendColor_) return;
  blendColor_ = Value;
  Change();
}

void TCustomImageList::SetDrawingStyle(TDrawingStyle Value) {
  if (Value == drawingStyle_) return;
  drawingStyle_ = Value;
  Change();
}

void TCustomImageList::SetImageType(TImageType Value) {
  if (Value == imageType_) return;
  imageType_ = Value;
  Change();
}

// --- Copying and storing ---------------------------------------------------------------

void TCustomImageList::Assign(TPersistent* Source) {
  if (!Source) {
    BeginUpdate();
    // Assigning null drops the native list but keeps the size and other settings.
    freeHandle();
    Change();
    EndUpdate();
    return;
  }
  auto* list = dynamic_cast<TCustomImageList*>(Source);
  if (!list) {
    TComponent::Assign(Source);
    return;
  }
  if (list == this) return;
  {
    UpdateLock lock(this);
    // Must come before shareImages_ is cleared below, otherwise a handle that is only shared would
    // be destroyed.
    freeHandle();
    masked_ = list->masked_;
    imageType_ = list->imageType_;
    drawingStyle_ = list->drawingStyle_;
    shareImages_ = false;
    width_ = list->width_;
    height_ = list->height_;
    allocBy_ = list->allocBy_;
    bkColor_ = list->BkColor();
    blendColor_ = list->blendColor_;
    monoBitmap_.reset();
    // Needs the size, mask flag, growth step and background copied above. The images are then
    // copied one by one, so the two lists share nothing afterwards.
    createImageList();
    AddImages(list);
    Change();
  }
}

void TCustomImageList::WriteData(TStream* Stream) {
  HandleNeeded();
  StreamAdapter adapter(Stream);
  if (!ImageList_Write(handle_, &adapter)) throw EWriteError(SImageWriteFail);
}

void TCustomImageList::ReadData(TStream* Stream) {
  StreamAdapter adapter(Stream);
  HIMAGELIST loaded = ImageList_Read(&adapter);
  // Thrown before the current list is touched, so a bad stream leaves the images in place.
  if (!loaded) throw EReadError(SImageReadFail);
  bool shared = shareImages_;
  shareImages_ = false;  // the list read is ours
  SetHandle(loaded);
  shareImages_ = shared;
}

bool TCustomImageList::Equal(TCustomImageList* IL) {
  // A missing list counts as equal to an empty one. The cheap count comparison comes next, because
  // the full test has to write both lists to memory.
  if (!IL) return Count() == 0;
  if (IL == this) return true;
  if (Count() != IL->Count()) return false;
  if (Count() == 0) return true;
  TMemoryStream mine, theirs;
  WriteData(&mine);
  IL->WriteData(&theirs);
  // The lists are compared in their stored form, so settings kept only in the component, such as
  // the drawing style, play no part.
  return mine.Size() == theirs.Size() && std::memcmp(mine.Memory(), theirs.Memory(), mine.Size()) == 0;
}

void TCustomImageList::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // Against an ancestor (an inherited form) only images that differ are stored.
  bool hasData;
  if (Filer->Ancestor()) {
    auto* ancestor = dynamic_cast<TCustomImageList*>(Filer->Ancestor());
    // An ancestor that is not an image list cannot supply the images, so they are stored.
    hasData = !ancestor || !Equal(ancestor);
  } else {
    hasData = Count() > 0;
  }
  Filer->DefineBinaryProperty(
      "Bitmap", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, hasData);
}

// Width and Height remove the images of an existing native list when they change, so code that
// sets them must do so before the images are added.
RTL_BEGIN_CLASS(TImageList)
  b.Property("BlendColor", &TImageList::BlendColor, &TImageList::SetBlendColor).Default(clNone);
  b.Property("BkColor", &TImageList::BkColor, &TImageList::SetBkColor).Default(clNone);
  b.Property("AllocBy", &TImageList::AllocBy, &TImageList::SetAllocBy).Default(4);
  b.Property("DrawingStyle", &TImageList::DrawingStyle, &TImageList::SetDrawingStyle).Default(dsNormal);
  b.Property("Height", &TImageList::Height, &TImageList::SetHeight).Default(16);
  b.Property("ImageType", &TImageList::ImageType, &TImageList::SetImageType).Default(itImage);
  b.Property("Masked", &TImageList::Masked, &TImageList::SetMasked).Default(true);
  b.Property("OnChange", &TImageList::OnChange, &TImageList::SetOnChange);
  b.Property("ShareImages", &TImageList::ShareImages, &TImageList::SetShareImages).Default(false);
  b.Property("Width", &TImageList::Width, &TImageList::SetWidth).Default(16);
RTL_END_CLASS

namespace ImgListUnit {

void Initialize() {
  // Prepares comctl32 before the class can be registered and its components start making image
  // lists.
  InitCommonControls();
  RegisterClasses({TImageList::StaticClass()});
}

void Finalize() { UnRegisterClass(TImageList::StaticClass()); }

}  // namespace ImgListUnit
