/*
 * Lays out and paints the glyph, caption and drop-down mark of a button, and makes the disabled
 * and grayed looks that a glyph does not bring along. Drawing starts in DrawAll: ComputeLayout
 * fits the caption and fixes the positions, then the glyph, the caption and the mark are painted
 * there. State versions of a glyph are built when first asked for and kept as slots in image
 * lists, which glyph objects with the same cell size share through one cache. A glyph object
 * remembers its slots by state and must give them back before its bitmap, cell count or gray style
 * changes, because the slots hold pictures made from the old values. The bitmap routines at the
 * top do the masking that these versions need.
 */
#include "lib/JvButtonGlyph.h"

#include <algorithm>
#include <memory>

#include "lib/JvUtils.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Themes.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/UnitPtr.h"

namespace {

// DSPDxax: the brush where a monochrome source is black (after the text colour turned its
// 0 bits into ones), the destination where it is white.
constexpr DWORD kRopDSPDxax = 0x00E20746;
// Counted in bytes of the string. FitCaption cuts to it after shortening, and DrawCaption applies
// it again for captions that did not come through the layout.
constexpr Integer kMaxCaption = 255;
// Room the drop-down mark takes beside a caption, and beside a glyph.
constexpr Integer kMarkBesideText = 9;
constexpr Integer kMarkBesideGlyph = 6;

// Resolves system colours and drops the high byte, so the result can be compared with a value made
// by RGB or read from a pixel.
COLORREF rgbOf(TColor Color) { return static_cast<COLORREF>(ColorToRGB(Color)) & 0xFFFFFF; }

[[noreturn]] void outOfResources() { throw EOutOfResources("Out of system resources"); }

// A memory device context with a bitmap selected (both owned), optionally with a palette
// realised in it; everything is put back and freed when it goes.
class MemoryContext {
public:
  // Members are initialised in declaration order, so the bitmap and the context exist before the
  // selection uses them. If the check in the body throws, the members already built still clean up
  // after themselves, although the destructor below does not run.
  MemoryContext(HDC Reference, HBITMAP Bitmap) : bitmap_(Bitmap), dc_(Reference), selection_(dc_, bitmap_.Handle()) {
    if (!bitmap_ || !dc_) outOfResources();
  }
  ~MemoryContext() {
    // The body runs before the members are destroyed, so the context still exists while its old
    // palette goes back in.
    if (oldPalette_) SelectPalette(dc_, oldPalette_, TRUE);
  }
  MemoryContext(const MemoryContext&) = delete;
  MemoryContext& operator=(const MemoryContext&) = delete;

  HDC Dc() const { return dc_; }
  // Call it at most once per context: a second call would overwrite the saved palette with the
  // first one, and the destructor would then put back the wrong one.
  void UsePalette(HPALETTE Palette) {
    oldPalette_ = SelectPalette(dc_, Palette, TRUE);
    RealizePalette(dc_);
  }

private:
  // Declared in this order so that the bitmap is deselected first and deleted last.
  GdiBitmap bitmap_;
  MemoryDC dc_;
  GdiSelection selection_;
  HPALETTE oldPalette_ = nullptr;
};

// The bits start undefined, so a caller has to fill the whole bitmap before reading it. A failed
// creation gives null, which MemoryContext turns into EOutOfResources.
HBITMAP monochromeBitmap(Integer Width, Integer Height) { return CreateBitmap(Width, Height, 1, 1, nullptr); }

// Paints the brush of Canvas through a monochrome Mask at (X, Y) with DSPDxax: where the
// mask's ink is (its 0 bits, or its 1 bits when InkIsSet) the brush, elsewhere the canvas
// stays. The text and background colours decide which bits become ones; they are put back.
void paintThroughMask(TCanvas* Canvas, HDC Mask, Integer X, Integer Y, Integer Width, Integer Height, TColor Brush,
                      bool InkIsSet = false) {
  Canvas->Brush()->SetColor(Brush);
  // BitBlt takes whatever brush is selected in the device context, so the canvas must put its new
  // brush there before the raw call.
  Canvas->RequiredState({csHandleValid, csBrushValid});
  HDC dc = Canvas->Handle();
  const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
  // The raster operation computes D ^ (S & (P ^ D)). By default a 0 bit becomes white, S is all
  // ones and the result is the brush P; a 1 bit becomes black, S is 0 and D stays. InkIsSet swaps
  // the two colours and with them the roles of the bits.
  const COLORREF oldText = SetTextColor(dc, InkIsSet ? black : white);
  const COLORREF oldBack = SetBkColor(dc, InkIsSet ? white : black);
  BitBlt(dc, X, Y, Width, Height, Mask, 0, 0, kRopDSPDxax);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
}

// A new screen-compatible bitmap of the size, filled with Color.
TBitmap* filledBitmap(Integer Width, Integer Height, TColor Color) {
  TObjectPtr<TBitmap> result(new TBitmap());
  result->SetSize(Width, Height);
  result->Canvas()->Brush()->SetColor(Color);
  result->Canvas()->FillRect(Rect(0, 0, Width, Height));
  // Until here the smart pointer frees the bitmap if a step throws; from here the caller owns it.
  return result.release();
}

// The gray the inactive look gives a pixel; the key colour and the button face stay.
COLORREF grayPixel(COLORREF Pixel, COLORREF Key, COLORREF Face) {
  // Key pixels must keep their exact value because the callers mask by colour afterwards. The
  // whole value is compared, so Key and Face must be plain RGB without a high byte, as rgbOf gives
  // them.
  if (Pixel == Key || Pixel == Face) return Pixel;
  // The weights add up to 256, so the shift by 8 keeps the result within 0 to 255: white gives 255
  // and pure red 77 * 255 >> 8 = 76.
  const unsigned gray = (77u * GetRValue(Pixel) + 150u * GetGValue(Pixel) + 29u * GetBValue(Pixel)) >> 8;
  return RGB(gray, gray, gray);
}

// Passes every pixel of a 24-bit bitmap through grayPixel.
void grayBitmap(TBitmap* Bitmap, COLORREF Key, COLORREF Face) {
  for (Integer y = 0; y < Bitmap->Height(); ++y) {
    auto* row = static_cast<uint8_t*>(Bitmap->ScanLine(y));
    for (Integer x = 0; x < Bitmap->Width(); ++x) {
      // Three bytes per pixel, stored blue, green, red. With any other pixel format this would
      // step wrongly through the row, so callers set pf24bit first. Asking for each row by
      // ScanLine leaves the padding at the row ends out of account.
      uint8_t* p = row + 3 * x;
      const COLORREF gray = grayPixel(RGB(p[2], p[1], p[0]), Key, Face);
      p[0] = GetBValue(gray);
      p[1] = GetGValue(gray);
      p[2] = GetRValue(gray);
    }
  }
}

// A monochrome bitmap holding the mask of image Index: black where the image is opaque,
// white where it is transparent.
TBitmap* listMask(TCustomImageList* Images, Integer Index) {
  TObjectPtr<TBitmap> mask(new TBitmap());
  mask->SetMonochrome(true);
  mask->SetSize(Images->Width(), Images->Height());
  mask->Canvas()->Brush()->SetColor(clWhite);
  mask->Canvas()->FillRect(Rect(0, 0, Images->Width(), Images->Height()));
  Images->Draw(mask->Canvas(), 0, 0, Index, dsNormal, itMask);
  return mask.release();
}

// ComputeLayout and DrawAll both decide by this test whether the glyph comes from the list or from
// the object's own bitmap, so the room reserved and the picture drawn belong together.
bool listUsable(TCustomImageList* Images, Integer Index) {
  return Images && Images->Width() > 0 && Index >= 0 && Index < Images->Count();
}

// Made for the first glyph, freed when the last glyph goes and leaves it empty.
UnitPtr<TJvGlyphCache> glyphCache;

// Asked again each time a list is acquired, not just in the constructor: a living glyph without
// slots does not keep the cache, which may have gone with another glyph in the meantime.
TJvGlyphCache* glyphCacheNeeded() {
  if (!glyphCache) glyphCache = std::make_unique<TJvGlyphCache>();
  return glyphCache.get();
}

}  // namespace

// =======================================================================================
// Bitmap routines
// =======================================================================================

void JvMaskedStretchBlt(HDC DstDC, Integer DstX, Integer DstY, Integer DstW, Integer DstH, HDC SrcDC, Integer SrcX,
                        Integer SrcY, Integer SrcW, Integer SrcH, HPALETTE Palette, TColor KeyColor) {
  // Negative extents are refused along with empty ones, so StretchBlt's mirroring is not available
  // through this routine.
  if (DstW <= 0 || DstH <= 0 || SrcW <= 0 || SrcH <= 0) return;
  HPALETTE oldDstPalette = nullptr;
  if (Palette) {
    oldDstPalette = SelectPalette(DstDC, Palette, TRUE);
    RealizePalette(DstDC);
  }
  // Declared before the memory contexts, so it runs after they are gone, and also when one of them
  // throws for lack of resources.
  ScopeExit restorePalette([&] {
    if (Palette) SelectPalette(DstDC, oldDstPalette, TRUE);
  });
  // Mask, inverse and source have the source's size, work has the destination's. The picture is
  // put together in work, so the destination changes in the last blit and shows no half-finished
  // stage.
  MemoryContext mask(DstDC, monochromeBitmap(SrcW, SrcH));
  MemoryContext inverse(DstDC, monochromeBitmap(SrcW, SrcH));
  MemoryContext work(DstDC, CreateCompatibleBitmap(DstDC, DstW, DstH));
  MemoryContext source(DstDC, CreateCompatibleBitmap(DstDC, SrcW, SrcH));
  const int mapMode = GetMapMode(DstDC);
  for (const MemoryContext* m : {&mask, &inverse, &work, &source}) SetMapMode(m->Dc(), mapMode);
  if (Palette) {
    work.UsePalette(Palette);
    source.UsePalette(Palette);
  }
  JvBitBltForward(source.Dc(), 0, 0, SrcW, SrcH, SrcDC, SrcX, SrcY, SRCCOPY);
  // Key pixels become 1 in the mask, every other pixel 0.
  SetBkColor(source.Dc(), static_cast<COLORREF>(JvPaletteRelativeColor(KeyColor)));
  // GDI turns colour into monochrome by comparing each pixel with the background colour of the
  // source context, so that colour has to be set before this blit.
  JvBitBltForward(mask.Dc(), 0, 0, SrcW, SrcH, source.Dc(), 0, 0, SRCCOPY);
  JvBitBltForward(inverse.Dc(), 0, 0, SrcW, SrcH, mask.Dc(), 0, 0, NOTSRCCOPY);
  // Monochrome into colour maps 1 to the background colour and 0 to the text colour.
  for (HDC dc : {work.Dc(), source.Dc()}) {
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
  }
  // The destination stays where the key was; the source's key pixels become black and
  // its other pixels are ORed into the holes.
  JvBitBltForward(work.Dc(), 0, 0, DstW, DstH, DstDC, DstX, DstY, SRCCOPY);
  // For a key pixel the mask is white, so D & white = D; its source pixel is blackened by the
  // inverse, and D | 0 = D. For any other pixel the mask is black, so D becomes 0; its source
  // pixel S passes the inverse, and 0 | S = S.
  StretchBlt(work.Dc(), 0, 0, DstW, DstH, mask.Dc(), 0, 0, SrcW, SrcH, SRCAND);
  JvBitBltForward(source.Dc(), 0, 0, SrcW, SrcH, inverse.Dc(), 0, 0, SRCAND);
  StretchBlt(work.Dc(), 0, 0, DstW, DstH, source.Dc(), 0, 0, SrcW, SrcH, SRCPAINT);
  JvBitBltForward(DstDC, DstX, DstY, DstW, DstH, work.Dc(), 0, 0, SRCCOPY);
}

// A destination size below 1 means the bitmap's own size, and a source size below 1 means the
// whole bitmap. KeyColor clDefault takes the key from the bitmap itself, and clNone turns masking
// off and stretches with the canvas's CopyMode. For a monochrome bitmap any key but clNone makes
// white the transparent colour.
void JvStretchBitmapMasked(TCanvas* Canvas, TBitmap* Bitmap, TColor KeyColor, Integer DstX, Integer DstY,
                           Integer DstW, Integer DstH, Integer SrcX, Integer SrcY, Integer SrcW, Integer SrcH) {
  if (!Canvas || !Bitmap || Bitmap->Empty()) return;
  if (DstW < 1 || DstH < 1) {
    DstW = Bitmap->Width();
    DstH = Bitmap->Height();
  }
  if (SrcW < 1 || SrcH < 1) {
    SrcX = 0;
    SrcY = 0;
    SrcW = Bitmap->Width();
    SrcH = Bitmap->Height();
  }
  TCanvas* source = Bitmap->Canvas();
  source->Lock();
  // The source is only read here, so its canvas's OnChanging handler is taken off for the time its
  // handle and pixels are used.
  const TNotifyEvent changing = source->OnChanging();
  source->SetOnChanging(TNotifyEvent());
  auto restore = [&] {
    source->SetOnChanging(changing);
    source->Unlock();
  };
  {
    // Runs on an exception from the blits too. The handler goes back before the lock is given up,
    // so the next holder of the lock finds it in place.
    ScopeExit atEnd([&] { restore(); });
    const bool mono = Bitmap->Monochrome();
    // The bottom left pixel, at (0, 15) for a bitmap 16 high. It has to be read before the key is
    // converted below.
    if (KeyColor == clDefault) KeyColor = source->Pixels(0, Bitmap->Height() - 1);
    const TColor key = mono ? clWhite : TColor(rgbOf(KeyColor));
    HDC srcDC = source->Handle();
    // The blits go straight to the device context, past the canvas, so Changing and Changed have
    // to tell its listeners by hand.
    Canvas->Changing();
    HDC dstDC = Canvas->Handle();
    if (!mono) SetStretchBltMode(dstDC, COLORONCOLOR);
    if (KeyColor == clNone)
      StretchBlt(dstDC, DstX, DstY, DstW, DstH, srcDC, SrcX, SrcY, SrcW, SrcH, static_cast<DWORD>(Canvas->CopyMode()));
    else
      JvMaskedStretchBlt(dstDC, DstX, DstY, DstW, DstH, srcDC, SrcX, SrcY, SrcW, SrcH, Bitmap->Palette(), key);
    Canvas->Changed();
  }
}

void JvDrawBitmapMasked(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Bitmap, TColor KeyColor) {
  // Needed here because the bitmap's sizes are read before the called routine can make its own
  // null check.
  if (!Bitmap) return;
  JvStretchBitmapMasked(Canvas, Bitmap, KeyColor, X, Y, Bitmap->Width(), Bitmap->Height(), 0, 0, Bitmap->Width(),
                        Bitmap->Height());
}

// Draws the glyph's silhouette twice over BackColor, so its inner colours are lost and its white
// parts count as background. The caller owns the result and can make it transparent by masking
// BackColor. Bitmap must not be null.
TBitmap* JvCreateEmbossedGlyph(TBitmap* Bitmap, TColor BackColor) {
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  TObjectPtr<TBitmap> result(filledBitmap(w, h, BackColor));
  // The glyph on white without its background, then black wherever it is not white.
  TObjectPtr<TBitmap> mask(filledBitmap(w, h, clWhite));
  JvDrawBitmapMasked(mask->Canvas(), 0, 0, Bitmap, BackColor);
  mask->SetMonochrome(true);
  HDC maskDC = mask->Canvas()->Handle();
  // The highlight goes first, one pixel right and down; the shadow then covers it, leaving a light
  // edge at the lower right. In the opposite order the highlight would eat into the shape.
  paintThroughMask(result->Canvas(), maskDC, 1, 1, w, h, clBtnHighlight);
  paintThroughMask(result->Canvas(), maskDC, 0, 0, w, h, clBtnShadow);
  result->Canvas()->Changed();
  return result.release();
}

// Keeps just the pixels of OutlineColor and draws them as an engraved shape; every other colour of
// the glyph becomes BackColor. The caller owns the result.
TBitmap* JvCreateShadedGlyph(TBitmap* Bitmap, TColor OutlineColor, TColor BackColor, TColor HighlightColor,
                             TColor ShadowColor, bool DrawHighlight) {
  const Integer w = Bitmap->Width(), h = Bitmap->Height();
  // A colour copy of the glyph (a monochrome glyph keeps its black and white), then a
  // monochrome one that is white exactly where the glyph has OutlineColor.
  TObjectPtr<TBitmap> colour(filledBitmap(w, h, clWhite));
  HDC colourDC = colour->Canvas()->Handle();
  const COLORREF oldText = SetTextColor(colourDC, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(colourDC, RGB(255, 255, 255));
  JvBitBltForward(colourDC, 0, 0, w, h, Bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
  MemoryContext mono(colourDC, monochromeBitmap(w, h));
  // Set only now, since the copy above needed a white background to carry over a monochrome glyph.
  // For this blit the background colour is the one to match: pixels equal to it become 1, hence
  // the InkIsSet calls below.
  SetBkColor(colourDC, rgbOf(OutlineColor));
  JvBitBltForward(mono.Dc(), 0, 0, w, h, colourDC, 0, 0, SRCCOPY);
  SetTextColor(colourDC, oldText);
  SetBkColor(colourDC, oldBack);

  TObjectPtr<TBitmap> result(filledBitmap(w, h, BackColor));
  if (DrawHighlight) paintThroughMask(result->Canvas(), mono.Dc(), 1, 1, w, h, HighlightColor, true);
  paintThroughMask(result->Canvas(), mono.Dc(), 0, 0, w, h, ShadowColor, true);
  result->Canvas()->Changed();
  return result.release();
}

TBitmap* JvCreateShadedGlyph(TBitmap* Bitmap, TColor OutlineColor) {
  return JvCreateShadedGlyph(Bitmap, OutlineColor, clBtnFace, clBtnHighlight, clBtnShadow, true);
}

// Works from the image's mask, not its colours, so the whole opaque shape is filled. An unusable
// index or a missing canvas draws nothing.
void JvDrawImageShaded(TCustomImageList* Images, TCanvas* Canvas, Integer X, Integer Y, Integer Index,
                       TColor HighlightColor, TColor ShadowColor, bool DrawHighlight) {
  if (!listUsable(Images, Index) || !Canvas) return;
  TObjectPtr<TBitmap> mask(listMask(Images, Index));
  // paintThroughMask leaves its last colour in the canvas's brush, so the old one is saved here
  // and put back at the end.
  const TColor oldBrush = Canvas->Brush()->Color();
  HDC maskDC = mask->Canvas()->Handle();
  Canvas->Changing();
  if (DrawHighlight) paintThroughMask(Canvas, maskDC, X + 1, Y + 1, Images->Width(), Images->Height(), HighlightColor);
  paintThroughMask(Canvas, maskDC, X, Y, Images->Width(), Images->Height(), ShadowColor);
  Canvas->Brush()->SetColor(oldBrush);
  Canvas->Changed();
}

// Color2 lands where x and y are both even or both odd: 0, 2, 4, 6 in the first row and 1, 3, 5, 7
// in the second. The even size lets the pattern repeat without a seam. The caller owns the bitmap.
TBitmap* JvCreateCheckerPattern(TColor Color1, TColor Color2) {
  TObjectPtr<TBitmap> result(filledBitmap(8, 8, Color1));
  for (Integer y = 0; y < 8; ++y)
    for (Integer x = y % 2; x < 8; x += 2) result->Canvas()->SetPixels(x, y, Color2);
  return result.release();
}

// A high byte of 2 makes GDI match the colour to the nearest entry of the selected palette, so
// white, 0x00FFFFFF, becomes 0x02FFFFFF.
TColor JvPaletteRelativeColor(TColor Color) { return TColor(ColorToRGB(Color) | 0x02000000); }

// =======================================================================================
// Glyph lists and the cache
// =======================================================================================

TJvGlyphList::TJvGlyphList(Integer AWidth, Integer AHeight) : TImageList(AWidth, AHeight) {}

// Reuses the first free slot, else appends a blank image so that there is one to replace. With
// used_ holding true, false, true it returns 1; with three slots all taken it adds image 3 and
// lengthens used_ to four. The use count is left to fillSlot, which raises it once the image is
// in.
Integer TJvGlyphList::AllocateSlot() {
  auto it = std::find(used_.begin(), used_.end(), false);
  Integer index;
  if (it != used_.end()) {
    index = static_cast<Integer>(it - used_.begin());
  } else {
    TObjectPtr<TBitmap> blank(filledBitmap(Width(), Height(), clWhite));
    index = Add(blank.get(), nullptr);
    if (index < 0) outOfResources();
    used_.resize(static_cast<size_t>(index) + 1, false);
  }
  used_[static_cast<size_t>(index)] = true;
  return index;
}

Integer TJvGlyphList::AddWithMask(TBitmap* Image, TBitmap* Mask) {
  return fillSlot([&](Integer Index) { Replace(Index, Image, Mask); });
}

Integer TJvGlyphList::AddMaskedColor(TBitmap* Image, TColor MaskColor) {
  return fillSlot([&](Integer Index) { ReplaceMasked(Index, Image, MaskColor); });
}

// The slot is marked as taken while Fill runs and counted only after it succeeds. If Fill throws,
// the mark is cleared and the count was never touched; the blank image stays in the list for the
// next caller.
Integer TJvGlyphList::fillSlot(const std::function<void(Integer)>& Fill) {
  const Integer index = AllocateSlot();
  // A slot that holds no image is given back.
  ScopeExit giveBack([&] { used_[static_cast<size_t>(index)] = false; });
  Fill(index);
  giveBack.Dismiss();
  ++usedCount_;
  return index;
}

// The image itself stays in the list, because deleting it would shift the indexes that other
// glyphs hold. Freeing a free or invalid slot does nothing, so the count cannot fall twice for one
// slot.
void TJvGlyphList::FreeSlot(Integer Index) {
  if (!SlotUsed(Index)) return;
  used_[static_cast<size_t>(Index)] = false;
  if (usedCount_ > 0) --usedCount_;
}

bool TJvGlyphList::SlotUsed(Integer Index) const {
  return Index >= 0 && static_cast<size_t>(Index) < used_.size() && used_[static_cast<size_t>(Index)];
}

TJvGlyphCache::~TJvGlyphCache() {
  for (TJvGlyphList* list : lists_) list->Free();
}

// Acquiring counts nothing: what keeps a list in ReleaseList is its filled slots, whichever glyph
// filled them. The newest lists are searched first.
TJvGlyphList* TJvGlyphCache::AcquireList(Integer AWidth, Integer AHeight) {
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
    if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return *it;
  TJvGlyphList* list = new TJvGlyphList(AWidth, AHeight);
  lists_.push_back(list);
  return list;
}

// Callers free their slots first and must not use the list afterwards, since it may be gone. A
// list with slots still in use stays for the other glyphs, and one the cache does not hold is left
// alone.
void TJvGlyphCache::ReleaseList(TJvGlyphList* List) {
  if (!List || List->UsedCount() > 0) return;
  auto it = std::find(lists_.begin(), lists_.end(), List);
  if (it == lists_.end()) return;
  lists_.erase(it);
  List->Free();
}

// Does not create the cache, so the result is null while there is none.
TJvGlyphCache* currentGlyphCache() { return glyphCache.get(); }

// =======================================================================================
// TJvxButtonGlyph
// =======================================================================================

TJvxButtonGlyph::TJvxButtonGlyph() {
  glyphCacheNeeded();
  sourceBitmap_.reset(new TBitmap());
  // Edits made directly on the bitmap also arrive at this handler, so the cached versions are
  // dropped without a call to SetGlyph.
  sourceBitmap_->SetOnChange(TNotifyEvent(this, &TJvxButtonGlyph::HandleSourceChange));
}

TJvxButtonGlyph::~TJvxButtonGlyph() {
  // The handler goes first, so nothing done to the bitmap can call back into an object being
  // destroyed. The slots are given back next, because only then can the cache turn out to be empty
  // below.
  sourceBitmap_->SetOnChange(TNotifyEvent());
  ReleaseCachedGlyphs();
  sourceBitmap_.reset();
  if (glyphCache && glyphCache->Empty()) glyphCache.reset();
}

// Assigning the bitmap runs HandleSourceChange, which may set the cell count from the new size, so
// a count of the caller's own has to be set after the glyph.
void TJvxButtonGlyph::SetGlyph(TBitmap* Value) {
  ReleaseCachedGlyphs();
  sourceBitmap_->Assign(Value);
}

void TJvxButtonGlyph::SetNumGlyphs(Byte Value) {
  // Zero is refused because cellSize divides by the count.
  if (Value == 0 || Value == numGlyphs_) return;
  ReleaseCachedGlyphs();
  numGlyphs_ = Value;
}

void TJvxButtonGlyph::SetGrayNewStyle(bool Value) {
  if (Value == grayNewStyle_) return;
  // The cached disabled version was drawn in the old style.
  ReleaseCachedGlyphs();
  grayNewStyle_ = Value;
}

// An empty bitmap keeps the previous key colour and cell count. A strip of 64 by 16 gives four
// cells, one of 96 by 16 would give six and so counts as one, and 40 by 16 leaves the count as it
// was. The owner is told last, when the new values are in place.
void TJvxButtonGlyph::HandleSourceChange(TObject*) {
  ReleaseCachedGlyphs();
  const Integer w = sourceBitmap_->Width(), h = sourceBitmap_->Height();
  if (h > 0 && w > 0) {
    // Clears the palette-relative mark in the high byte: 0x02FF00FF becomes 0x00FF00FF.
    keyColor_ = TColor(sourceBitmap_->TransparentColor() & 0xFDFFFFFF);
    // A strip as wide as a whole number of squares holds that many cells; more than five
    // cannot be states, so such a bitmap is one picture.
    if (w % h == 0) numGlyphs_ = static_cast<Byte>(w / h > 5 ? 1 : w / h);
  }
  if (onChange_) onChange_(this);
}

TPoint TJvxButtonGlyph::cellSize() const {
  if (sourceBitmap_->Empty()) return Point(0, 0);
  // The division rounds down: 50 pixels in 4 cells make cells of 12, and the last two columns are
  // not used.
  return Point(sourceBitmap_->Width() / numGlyphs_, sourceBitmap_->Height());
}

// Slots are freed before the list is released, since ReleaseList keeps a list whose count is above
// zero. The state left behind, no list and index -1, is also the one that stands for the object's
// own bitmap in useSource.
void TJvxButtonGlyph::ReleaseCachedGlyphs() {
  if (cacheList_) {
    for (Integer& index : stateIndexes_)
      if (index != -1) cacheList_->FreeSlot(index);
    TJvGlyphList* list = cacheList_;
    cacheList_ = nullptr;
    if (glyphCache) glyphCache->ReleaseList(list);
  }
  for (Integer& index : stateIndexes_) index = -1;
  cachedImages_ = nullptr;
  cachedImageIndex_ = -1;
}

// There is one set of state indexes for either the own bitmap, given as null and -1, or one image
// of one list. Changing between them drops everything cached.
void TJvxButtonGlyph::useSource(TCustomImageList* Images, Integer Index) {
  if (Images == cachedImages_ && Index == cachedImageIndex_) return;
  ReleaseCachedGlyphs();
  cachedImages_ = Images;
  cachedImageIndex_ = Index;
}

// Without word wrap each line is shortened on its own and the lines are joined again with CR LF.
// With it the text stays whole, because DrawText breaks it later.
std::string TJvxButtonGlyph::FitCaption(TCanvas* Canvas, const std::string& Caption, Integer MaxWidth) {
  std::string result;
  if (wordWrap_) {
    result = Caption;
  } else {
    size_t start = 0;
    bool first = true;
    // The equality lets an empty last line through: for "A" followed by a line feed, start reaches
    // 2, the size, and substr gives an empty string. An empty caption takes one pass as well.
    while (start <= Caption.size()) {
      size_t end = Caption.find_first_of("\r\n", start);
      const std::string line = Caption.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!first) result += "\r\n";
      result += JvShortenTextToWidth(line, Canvas, MaxWidth);
      first = false;
      if (end == std::string::npos) break;
      // CR LF, LF CR, a lone CR and a lone LF each end one line.
      start = end + 1;
      // Only two different characters make a pair, so two line feeds in a row remain two breaks
      // and keep the blank line between them.
      if (start < Caption.size() && (Caption[start] == '\r' || Caption[start] == '\n') && Caption[start] != Caption[end])
        ++start;
    }
    while (!result.empty() && static_cast<unsigned char>(result.back()) <= ' ') result.pop_back();
  }
  if (result.size() > kMaxCaption) result.resize(kMaxCaption);
  return result;
}

// Caption goes in whole and comes back fitted. Positions are worked out relative to Client and
// moved to canvas coordinates at the end. Margin and Spacing may be -1, which means they are to be
// computed here.
void TJvxButtonGlyph::ComputeLayout(TCanvas* Canvas, const TRect& Client, TCustomImageList* Images,
                                    Integer ImageIndex, Integer TextFlags, bool PopupMark, Integer Spacing,
                                    Integer Margin, TButtonLayout Layout, std::string& Caption, const TPoint& Offset,
                                    TRect& TextBounds, TPoint& GlyphPos) {
  const TPoint clientSize = Point(JvRectWidth(Client), JvRectHeight(Client));
  TPoint glyphSize = listUsable(Images, ImageIndex) ? Point(Images->Width(), Images->Height()) : cellSize();

  // The room the caption may take.
  const bool vertical = Layout == blGlyphTop || Layout == blGlyphBottom;
  Integer maxX, maxY;
  if (vertical) {
    maxX = clientSize.x;
    maxY = clientSize.y - glyphSize.y;
    if (Margin != -1) maxY -= Margin;
    if (Spacing != -1) maxY -= Spacing;
  } else {
    // For a client 100 wide, a glyph of 16, margin 4, spacing 4 and a mark, the caption gets 100 -
    // 16 - 4 - 4 - 9 = 67. A value of -1 takes no room at this stage.
    maxX = clientSize.x - glyphSize.x;
    if (Margin != -1) maxX -= Margin;
    if (Spacing != -1) maxX -= Spacing;
    if (PopupMark) maxX -= kMarkBesideText;
    maxY = clientSize.y;
  }
  // In a client smaller than its glyph the room would be negative, and the clamps below need an
  // upper limit of at least 0.
  maxX = std::max(maxX, 0);
  maxY = std::max(maxY, 0);

  Caption = FitCaption(Canvas, Caption, maxX);
  // The caption's own size; textSize grows by the mark's room below, the caption's
  // rectangle does not.
  TPoint captionSize{0, 0};
  if (!Caption.empty()) {
    TRect measured = Rect(0, 0, maxX, 0);
    Canvas->RequiredState({csHandleValid, csFontValid});
    JvCanvasDrawTextP(Canvas, Caption.c_str(), -1,
                      (wordWrap_ ? DT_WORDBREAK : 0) | DT_CALCRECT | DT_VCENTER | DT_CENTER |
                          static_cast<UINT>(TextFlags),
                      measured);
    // DT_CALCRECT may widen the rectangle beyond the room given, for instance for a long word, so
    // the measured size is cut back.
    captionSize.x = std::clamp(JvRectWidth(measured), 0, maxX);
    captionSize.y = std::clamp(JvRectHeight(measured), 0, maxY);
  }
  TPoint textSize = captionSize;

  // The mark goes after the caption when the glyph is missing or on its left, else beside
  // the glyph.
  if (PopupMark) {
    if (glyphSize.x == 0 || glyphSize.y == 0 || Layout == blGlyphLeft) textSize.x += kMarkBesideText;
    else glyphSize.x += kMarkBesideGlyph;
  }

  // Both centred across the layout direction.
  TPoint textPos{0, 0};
  if (vertical) {
    GlyphPos.x = clientSize.x / 2 - glyphSize.x / 2;
    textPos.x = clientSize.x / 2 - textSize.x / 2;
  } else {
    GlyphPos.y = clientSize.y / 2 - glyphSize.y / 2;
    textPos.y = clientSize.y / 2 - textSize.y / 2;
  }

  // Along it: Margin -1 centres glyph, spacing and caption together; Spacing -1 spreads
  // them evenly.
  const Integer room = vertical ? clientSize.y : clientSize.x;
  const Integer glyphExtent = vertical ? glyphSize.y : glyphSize.x;
  const Integer textExtent = vertical ? textSize.y : textSize.x;
  // With one part missing there is no gap to leave. The mark's room counts as text here, so a
  // glyph on the left with an empty caption and a mark keeps its spacing.
  if (textSize.x == 0 || glyphSize.x == 0) Spacing = 0;
  // Take room 100, glyph 16 and text 40. With spacing 4 the margin is 50 - 60 / 2 = 20, so the
  // glyph starts at 20 and the text at 40. With both at -1 each gap is (100 - 56) / 3 = 14, and
  // the text starts at 44.
  if (Margin == -1) {
    if (Spacing == -1) {
      Spacing = (room - (glyphExtent + textExtent)) / 3;
      Margin = Spacing;
    } else {
      Margin = room / 2 - (glyphExtent + Spacing + textExtent) / 2;
    }
  } else if (Spacing == -1) {
    // Centres the text in what the glyph leaves: with room 100, margin 4, glyph 16 and text 40,
    // free is 80 and the spacing 40 - 20 = 20, so the text runs from 40 to 80.
    const Integer free = room - (Margin + glyphExtent);
    Spacing = free / 2 - textExtent / 2;
  }

  switch (Layout) {
    case blGlyphLeft:
      GlyphPos.x = Margin;
      textPos.x = Margin + glyphSize.x + Spacing;
      break;
    case blGlyphRight:
      // Measured from the far edge: client 100, margin 20 and glyph 16 put the glyph at 64. With a
      // mark the glyph counts as 22 wide and starts at 58, which leaves the mark its room on the
      // right.
      GlyphPos.x = clientSize.x - Margin - glyphSize.x;
      textPos.x = GlyphPos.x - Spacing - textSize.x;
      break;
    case blGlyphTop:
      GlyphPos.y = Margin;
      textPos.y = Margin + glyphSize.y + Spacing;
      break;
    case blGlyphBottom:
      GlyphPos.y = clientSize.y - Margin - glyphSize.y;
      textPos.y = GlyphPos.y - Spacing - textSize.y;
      break;
  }

  GlyphPos.x += Client.left + Offset.x;
  GlyphPos.y += Client.top + Offset.y;
  // A themed button shows its pressed state itself; only the glyph moves then.
  TPoint textOrigin = Point(Client.left + textPos.x, Client.top + textPos.y);
  if (!ThemeServices()->ThemesEnabled()) {
    textOrigin.x += Offset.x;
    textOrigin.y += Offset.y;
  }
  TextBounds = Bounds(textOrigin.x, textOrigin.y, captionSize.x, captionSize.y);
}

// Returns a slot in cacheList_, building the picture on the first request, or -1 when there is no
// bitmap. A pressed state without a cell of its own becomes the normal one before the lookup, so
// both share a slot.
Integer TJvxButtonGlyph::GlyphIndexForState(TSpeedButtonDrawState State) {
  if (State == sdsDown && numGlyphs_ < 3) State = sdsUp;
  useSource(nullptr, -1);
  if (stateIndexes_[State] != -1) return stateIndexes_[State];
  const TPoint cell = cellSize();
  if (cell.x <= 0 || cell.y <= 0) return -1;
  if (!cacheList_) cacheList_ = glyphCacheNeeded()->AcquireList(cell.x, cell.y);
  // The state's number is also its cell's number; a state beyond the last cell takes cell 0.
  const Integer frame = State < numGlyphs_ ? static_cast<Integer>(State) : 0;
  Integer index;
  // With a single cell the whole bitmap is the cell, so the routines below can work on it directly
  // and their result fits the list's size. Each result is masked by the background it was drawn
  // on: the key colour or the button face.
  if (State == sdsDisabled && numGlyphs_ < 2) {
    if (grayNewStyle_) {
      TObjectPtr<TBitmap> image(JvCreateEmbossedGlyph(sourceBitmap_.get(), keyColor_));
      index = cacheList_->AddMaskedColor(image.get(), keyColor_);
    } else {
      TObjectPtr<TBitmap> image(JvCreateShadedGlyph(sourceBitmap_.get(), clBlack));
      index = cacheList_->AddMaskedColor(image.get(), TColor(rgbOf(clBtnFace)));
    }
  } else {
    // An inactive look without its own cell is made by graying the first one. The 24-bit format
    // set below is what grayBitmap needs.
    const bool gray = State == sdsInactive && numGlyphs_ < 5;
    TObjectPtr<TBitmap> image(new TBitmap());
    image->SetPixelFormat(pf24bit);
    image->SetSize(cell.x, cell.y);
    JvBitBltForward(image->Canvas()->Handle(), 0, 0, cell.x, cell.y, sourceBitmap_->Canvas()->Handle(),
                    gray ? 0 : frame * cell.x, 0, SRCCOPY);
    if (gray) grayBitmap(image.get(), rgbOf(keyColor_), rgbOf(clBtnFace));
    index = cacheList_->AddMaskedColor(image.get(), keyColor_);
  }
  // Stored only once the image is in the list; if a step above throws, the entry stays -1 and the
  // next request tries again.
  stateIndexes_[State] = index;
  // Lets the bitmap give up its GDI handles while it keeps its picture, as it is not needed again
  // until another state is built.
  sourceBitmap_->Dormant();
  return index;
}

Integer TJvxButtonGlyph::ImageGlyphIndexForState(TSpeedButtonDrawState State, TCustomImageList* Images,
                                                 Integer Index) {
  if (State == sdsDown) State = sdsUp;
  if (!Images || Images->Width() <= 0 || Images->Height() <= 0 || Images->Count() <= 0) return -1;
  if (Index < 0 || Index >= Images->Count()) return -1;
  // Comes after the checks, so a request with a bad index does not throw away what is cached.
  useSource(Images, Index);
  if (stateIndexes_[State] != -1) return stateIndexes_[State];
  const Integer w = Images->Width(), h = Images->Height();
  if (!cacheList_) cacheList_ = glyphCacheNeeded()->AcquireList(w, h);
  Integer index;
  switch (State) {
    case sdsDisabled: {
      TObjectPtr<TBitmap> image(filledBitmap(w, h, clBtnFace));
      JvDrawImageShaded(Images, image->Canvas(), 0, 0, Index, clBtnHighlight, clBtnShadow, true);
      index = cacheList_->AddMaskedColor(image.get(), clBtnFace);
      break;
    }
    case sdsInactive: {
      TObjectPtr<TBitmap> image(new TBitmap());
      image->SetPixelFormat(pf24bit);
      image->SetSize(w, h);
      image->Canvas()->Brush()->SetColor(clBtnFace);
      image->Canvas()->FillRect(Rect(0, 0, w, h));
      Images->Draw(image->Canvas(), 0, 0, Index);
      // The background was filled with the button face, which graying leaves alone, so masking by
      // that colour still finds it.
      grayBitmap(image.get(), rgbOf(keyColor_), rgbOf(clBtnFace));
      index = cacheList_->AddMaskedColor(image.get(), clBtnFace);
      break;
    }
    default: {
      TObjectPtr<TBitmap> image(filledBitmap(w, h, clWhite));
      Images->Draw(image->Canvas(), 0, 0, Index);
      // The image's own mask is used instead of a key colour, so white pixels inside the picture
      // stay opaque.
      TObjectPtr<TBitmap> mask(listMask(Images, Index));
      index = cacheList_->AddWithMask(image.get(), mask.get());
      break;
    }
  }
  stateIndexes_[State] = index;
  return index;
}

TPoint TJvxButtonGlyph::DrawBitmapGlyph(TCanvas* Canvas, Integer X, Integer Y, TSpeedButtonDrawState State) {
  const TPoint cell = cellSize();
  if (cell.x <= 0 || cell.y <= 0) return Point(0, 0);
  const Integer index = GlyphIndexForState(State);
  if (index >= 0) cacheList_->Draw(Canvas, X, Y, index);
  return cell;
}

// Only the inactive look goes through the cache; the others are drawn straight from the list. The
// size returned is where DrawAll puts the mark from.
TPoint TJvxButtonGlyph::DrawListGlyph(TCanvas* Canvas, Integer X, Integer Y, TCustomImageList* Images,
                                      Integer Index, TSpeedButtonDrawState State) {
  if (!listUsable(Images, Index)) return Point(0, 0);
  switch (State) {
    case sdsDisabled:
      if (grayNewStyle_) Images->Draw(Canvas, X, Y, Index, false);
      else JvDrawImageShaded(Images, Canvas, X, Y, Index, clBtnHighlight, clBtnShadow, true);
      break;
    case sdsInactive: {
      const Integer index = ImageGlyphIndexForState(sdsInactive, Images, Index);
      if (index >= 0) cacheList_->Draw(Canvas, X, Y, index);
      break;
    }
    default:
      Images->Draw(Canvas, X, Y, Index);
      break;
  }
  return Point(Images->Width(), Images->Height());
}

void TJvxButtonGlyph::DrawCaption(TCanvas* Canvas, const std::string& Caption, const TRect& TextBounds,
                                  TSpeedButtonDrawState State, Integer TextFlags) {
  if (Caption.empty()) return;
  const std::string text = Caption.substr(0, kMaxCaption);
  const UINT flags = (wordWrap_ ? DT_WORDBREAK : 0) | DT_VCENTER | static_cast<UINT>(TextFlags);
  // A clear brush keeps the text from filling its background over the button.
  Canvas->Brush()->SetStyle(bsClear);
  // Takes the rectangle by value, so the text routine cannot alter the caller's bounds between the
  // two passes of a disabled caption.
  auto draw = [&](TRect r) {
    Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
    JvCanvasDrawTextP(Canvas, text.c_str(), static_cast<Integer>(text.size()), flags, r);
  };
  Canvas->Changing();
  if (State == sdsDisabled) {
    const TColor old = Canvas->Font()->Color();
    // The highlight is drawn first and the shadow over it, as for the glyphs, and the font's
    // colour is put back afterwards.
    Canvas->Font()->SetColor(clBtnHighlight);
    TRect moved = TextBounds;
    OffsetRect(moved, 1, 1);
    draw(moved);
    Canvas->Font()->SetColor(clBtnShadow);
    draw(TextBounds);
    Canvas->Font()->SetColor(old);
  } else {
    draw(TextBounds);
  }
  Canvas->Changed();
}

// Four rows of 7, 5, 3 and 1 pixels pointing down. X is the left end and Y the second row, so the
// mark covers Y - 1 to Y + 2. Disabled, a highlight copy one pixel right and down lies beneath.
void TJvxButtonGlyph::DrawDropDownMark(TCanvas* Canvas, Integer X, Integer Y, TSpeedButtonDrawState State) {
  auto triangle = [&](Integer dx, TColor color) {
    const Integer x = X + dx, y = Y + dx;
    for (Integer i = 0; i <= 6; ++i) Canvas->SetPixels(x + i, y - 1, color);
    for (Integer i = 1; i <= 5; ++i) Canvas->SetPixels(x + i, y, color);
    for (Integer i = 2; i <= 4; ++i) Canvas->SetPixels(x + i, y + 1, color);
    Canvas->SetPixels(x + 3, y + 2, color);
  };
  if (State == sdsDisabled) {
    triangle(1, clBtnHighlight);
    triangle(0, clBtnShadow);
  } else {
    triangle(0, clBtnText);
  }
}

TRect TJvxButtonGlyph::DrawAll(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const std::string& Caption,
                               TButtonLayout Layout, Integer Margin, Integer Spacing, bool PopupMark,
                               TSpeedButtonDrawState State, Integer TextFlags) {
  return DrawAll(Canvas, Client, Offset, Caption, Layout, Margin, Spacing, PopupMark, nullptr, -1, State, TextFlags);
}

TRect TJvxButtonGlyph::DrawAll(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const std::string& Caption,
                               TButtonLayout Layout, Integer Margin, Integer Spacing, bool PopupMark,
                               TCustomImageList* Images, Integer ImageIndex, TSpeedButtonDrawState State,
                               Integer TextFlags) {
  // A copy, because ComputeLayout replaces the text with the fitted one, which is then the one to
  // draw.
  std::string caption = Caption;
  TRect textBounds{0, 0, 0, 0};
  TPoint glyphPos{0, 0};
  ComputeLayout(Canvas, Client, Images, ImageIndex, TextFlags, PopupMark, Spacing, Margin, Layout, caption, Offset,
                textBounds, glyphPos);
  const bool listUsed = listUsable(Images, ImageIndex);
  const TPoint glyphSize = listUsed ? DrawListGlyph(Canvas, glyphPos.x, glyphPos.y, Images, ImageIndex, State)
                                    : DrawBitmapGlyph(Canvas, glyphPos.x, glyphPos.y, State);
  DrawCaption(Canvas, caption, textBounds, State, TextFlags);
  if (PopupMark) {
    // Follows the choice made in ComputeLayout: beside the glyph unless it is on the left or
    // missing, else after the caption.
    if (Layout != blGlyphLeft && (sourceBitmap_->Width() > 0 || listUsed)) {
      DrawDropDownMark(Canvas, glyphPos.x + glyphSize.x + 1, glyphPos.y + glyphSize.y / 2, State);
    } else {
      // The mark is 7 wide, so without a caption it is centred: a client from 0 to 100 gives (100
      // - 7) / 2 = 46.
      const Integer x = !caption.empty() ? textBounds.right + 3 : (Client.left + Client.right - 7) / 2;
      DrawDropDownMark(Canvas, x, textBounds.top + JvRectHeight(textBounds) / 2, State);
    }
  }
  return textBounds;
}

RTL_IMPLEMENT_CLASS(TJvGlyphList)
RTL_IMPLEMENT_CLASS(TJvGlyphCache)
RTL_IMPLEMENT_CLASS(TJvxButtonGlyph)
