/*
 * Implements the drawing attributes, the base graphic and the picture that holds a graphic of
 * varying class. Fonts, pens and brushes do not own GDI objects directly: each points at a counted
 * entry in a cache keyed by its attribute bytes, and a setter copies the attributes, alters the
 * copy and moves to the entry for it, firing Changing before and Changed after. Handle() makes the
 * GDI object on first use, under the cache's lock. TPicture owns one graphic and picks its class
 * from two registries, by file extension or clipboard format, searched newest first.
 * GraphicsUnit::Initialize fills those registries, so it has to run before pictures are loaded by
 * extension or format, and Finalize empties them.
 */
#include "platform/gui/Graphics.h"
#include "platform/gui/GraphicsSystemColors.h"

#include <memory>
#include <algorithm>
#include <cstring>
#include <exception>
#include <unordered_map>

#include "platform/gui/GdiGuards.h"
#include "platform/gui/GraphicsInternal.h"
#include "platform/rtl/Scoped.h"

using namespace graphics_internal;

// =======================================================================================
// Small GDI helpers
// =======================================================================================

namespace graphics_internal {

// The screen's logical resolution is the system's, fixed for the life of the process (the
// screen object reads it once at start-up too). Read once: every new font asks for it, and
// each reading takes a DC of the screen from the window server, which a long task that paints
// as it goes would pay hundreds of times.
int screenLogPixelsX() {
  static const int value = [] {
    ScreenDC s;
    return GetDeviceCaps(s.dc, LOGPIXELSX);
  }();
  return value;
}

// The vertical figure is the one fonts use to turn points into pixels; the function static is
// initialised once, even when several threads ask first at the same time.
int screenLogPixelsY() {
  static const int value = [] {
    ScreenDC s;
    return GetDeviceCaps(s.dc, LOGPIXELSY);
  }();
  return value;
}

// Colour depth is bits per plane times planes, for example 32 * 1 = 32. Unlike the resolution it
// is read at each call, because the display mode can change while the process runs.
int screenBitsPerPixel() {
  ScreenDC s;
  return GetDeviceCaps(s.dc, BITSPIXEL) * GetDeviceCaps(s.dc, PLANES);
}

[[noreturn]] void outOfResources() { throw EOutOfResources("Out of system resources"); }

[[noreturn]] void invalidBitmap() { throw EInvalidGraphic("Bitmap image is not valid"); }

}  // namespace graphics_internal

// =======================================================================================
// Colours
// =======================================================================================

namespace {

// Serves both directions, colour to name and name to colour, and its order is the order in which
// GetColorValues reports the names.
const TIdentMapEntry kColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

const TIdentMapEntry kCharsetNames[] = {
    {ANSI_CHARSET, "ANSI_CHARSET"},
    {DEFAULT_CHARSET, "DEFAULT_CHARSET"},
    {SYMBOL_CHARSET, "SYMBOL_CHARSET"},
    {MAC_CHARSET, "MAC_CHARSET"},
    {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET"},
    {HANGEUL_CHARSET, "HANGEUL_CHARSET"},
    {JOHAB_CHARSET, "JOHAB_CHARSET"},
    {GB2312_CHARSET, "GB2312_CHARSET"},
    {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET"},
    {GREEK_CHARSET, "GREEK_CHARSET"},
    {TURKISH_CHARSET, "TURKISH_CHARSET"},
    {VIETNAMESE_CHARSET, "VIETNAMESE_CHARSET"},
    {HEBREW_CHARSET, "HEBREW_CHARSET"},
    {ARABIC_CHARSET, "ARABIC_CHARSET"},
    {BALTIC_CHARSET, "BALTIC_CHARSET"},
    {RUSSIAN_CHARSET, "RUSSIAN_CHARSET"},
    {THAI_CHARSET, "THAI_CHARSET"},
    {EASTEUROPE_CHARSET, "EASTEUROPE_CHARSET"},
    {OEM_CHARSET, "OEM_CHARSET"},
};

// Returns the descriptor by value; the TypeInfoOf functions keep it in a function static so that
// the pointer they hand out stays valid.
TTypeInfo integerTypeInfo(const char* name, TOrdType ordType, Int64 minValue, Int64 maxValue) {
  TTypeInfo t;
  t.Kind = tkInteger;
  t.Name = name;
  t.OrdType = ordType;
  t.MinValue = minValue;
  t.MaxValue = maxValue;
  return t;
}

}  // namespace

// The pointer parameter is never read: its type alone selects the overload. The range is the full
// signed 32 bits because system colours are negative values.
PTypeInfo TypeInfoOf(TColor*) {
  static const TTypeInfo ti = integerTypeInfo("TColor", otSLong, INT32_MIN, INT32_MAX);
  return &ti;
}

PTypeInfo TypeInfoOf(TFontCharset*) {
  static const TTypeInfo ti = integerTypeInfo("TFontCharset", otUByte, 0, 255);
  return &ti;
}

// A negative colour names a system colour, with the GetSysColor index in its low byte: 0x8000000F
// gives index 15, COLOR_BTNFACE. The result is the value at the time of the call, so anything
// built from it goes stale when the user changes the system colours. Non-negative colours pass
// through unchanged.
Integer ColorToRGB(TColor Color) {
  if (Color < 0) return static_cast<Integer>(GetSysColor(Color & 0xFF));
  return Color;
}

bool ColorToIdent(Integer Color, std::string& Ident) { return IntToIdent(Color, Ident, kColorNames); }

bool IdentToColor(const std::string& Ident, Integer& Color) { return IdentToInt(Ident, Color, kColorNames); }

// A colour in the table comes back as its name, another as "$" and eight hex digits, so 0x123456
// without a name reads "$00123456".
std::string ColorToString(TColor Color) {
  std::string ident;
  if (ColorToIdent(Color, ident)) return ident;
  return "$" + IntToHex(static_cast<Integer>(Color), 8);
}

// Tries the names first and hands what is not a known name to StrToInt, which has to cope with the
// "$" form written by ColorToString.
TColor StringToColor(const std::string& S) {
  Integer value = 0;
  if (IdentToColor(S, value)) return TColor(value);
  return TColor(StrToInt(S));
}

void GetColorValues(const std::function<void(const std::string&)>& Proc) {
  for (const TIdentMapEntry& e : kColorNames) Proc(e.Name);
}

bool CharsetToIdent(Integer Charset, std::string& Ident) { return IntToIdent(Charset, Ident, kCharsetNames); }

bool IdentToCharset(const std::string& Ident, Integer& Charset) {
  return IdentToInt(Ident, Charset, kCharsetNames);
}

void GetCharsetValues(const std::function<void(const std::string&)>& Proc) {
  for (const TIdentMapEntry& e : kCharsetNames) Proc(e.Name);
}

// =======================================================================================
// Shared GDI objects of fonts, pens and brushes
// =======================================================================================
//
// Each kind keeps a cache from attribute bytes to one shared entry. An object holds a
// counted reference to the entry of its current attributes; the GDI object is made the
// first time a holder asks for the handle and is deleted with the entry when the last
// holder lets go. An adopted handle is part of the attributes, so it gets an entry of its
// own and is deleted the same way.

namespace graphics_detail {

// One cache entry. It keeps a copy of its own key because Release gets only the pointer and must
// find the map slot again. The destructor is virtual because the map deletes ResourceOf entries
// through this base.
struct SharedResource {
  std::string Key;
  HGDIOBJ Handle = nullptr;
  Integer Refs = 0;
  bool Stock = false;         // a stock object: never deleted
  bool SystemColour = false;  // a pen or brush of a system colour, made with that colour's value of its time
  virtual ~SharedResource() = default;
};

// Adds the typed attributes. The data() methods of fonts, pens and brushes cast down to this
// without a check, which holds because each class acquires entries from its own cache only.
template <class D> struct ResourceOf : SharedResource {
  D Data;
};

class ResourceCache {
public:
  ResourceCache() { InitializeCriticalSection(&lock_); }
  ~ResourceCache() { DeleteCriticalSection(&lock_); }

  // Finds or creates the entry for data and adds one reference, both under the lock, so another
  // thread cannot free the entry between the lookup and the count. Each Acquire needs one matching
  // Release.
  template <class D> SharedResource* Acquire(const D& data) {
    std::string key = data.Key();
    EnterCriticalSection(&lock_);
    auto it = entries_.find(key);
    SharedResource* r;
    if (it != entries_.end()) {
      r = it->second.get();
    } else {
      auto fresh = std::make_unique<ResourceOf<D>>();
      fresh->Key = key;
      fresh->Data = data;
      // An adopted handle is in place from the start, so HandleOf does not call create for this
      // entry. Otherwise this is null and the object is made on demand.
      fresh->Handle = data.Adopted;
      // Font data has no Color member, so the test compiles away for fonts. An adopted handle is
      // not flagged even if its colour is negative: dropping it would delete the caller's object
      // and put one rebuilt from the attributes in its place.
      if constexpr (requires { data.Color; data.Style; }) fresh->SystemColour = !data.Adopted && data.Color < 0;
      r = fresh.get();
      entries_.emplace(key, std::move(fresh));
    }
    r->Refs++;
    LeaveCriticalSection(&lock_);
    return r;
  }

  // Drops one reference; null is ignored. The last release deletes the GDI object and frees the
  // entry, so r must not be touched afterwards, nor a handle or a data() reference obtained
  // through it.
  void Release(SharedResource* r) {
    if (!r) return;
    EnterCriticalSection(&lock_);
    if (--r->Refs == 0) {
      if (r->Handle && !r->Stock) DeleteObject(r->Handle);
      entries_.erase(entries_.find(r->Key));
    }
    LeaveCriticalSection(&lock_);
  }

  // The entry's GDI object, made by create (returning the handle and whether it is stock)
  // on first use.
  template <class F> HGDIOBJ HandleOf(SharedResource* r, F create) {
    // create runs inside the lock, so two threads asking for the same entry at once still make one
    // object. The creating code may come back into this cache on the same thread, as a critical
    // section can be re-entered by its owner.
    EnterCriticalSection(&lock_);
    if (!r->Handle) {
      bool stock = false;
      r->Handle = create(stock);
      r->Stock = stock;
    }
    HGDIOBJ h = r->Handle;
    LeaveCriticalSection(&lock_);
    // Thrown only after the lock is left, so a failed creation does not block other threads. The
    // entry's handle is still null, and the next request tries again.
    if (!h) outOfResources();
    return h;
  }

  // Lets go of the GDI objects of the entries drop answers true for; each is made again on
  // its next use. An object still selected into a device context is not deleted by GDI
  // until it leaves it.
  template <class P> void DropHandles(P drop) {
    EnterCriticalSection(&lock_);
    for (auto& [key, r] : entries_)
      if (r->Handle && !r->Stock && drop(r.get())) {
        DeleteObject(r->Handle);
        // Null is what makes HandleOf call create again, and create then reads the new system
        // colour. References, key and data stay as they are, so holders notice nothing except that
        // handles they fetched earlier are stale.
        r->Handle = nullptr;
      }
    LeaveCriticalSection(&lock_);
  }

private:
  CRITICAL_SECTION lock_;
  // The entries, each freed when its last holder lets go.
  std::unordered_map<std::string, std::unique_ptr<SharedResource>> entries_;
};

// A function static, built on first use, so a font created during the start-up of another source
// file already finds its cache. Pens and brushes have caches of their own because a key carries no
// mark of its kind and data() relies on the entry's type.
ResourceCache& fontCache() {
  static ResourceCache cache;
  return cache;
}
ResourceCache& penCache() {
  static ResourceCache cache;
  return cache;
}
ResourceCache& brushCache() {
  static ResourceCache cache;
  return cache;
}

// Points slot at the cache entry of value; false when it already holds that one.
template <class D> bool rebind(ResourceCache& cache, SharedResource*& slot, const D& value) {
  if (value.Key() == slot->Key) return false;
  // The new entry is acquired and stored before the old one is released, so slot never points at a
  // freed entry. The value may refer to another object's entry, since Acquire copies it.
  SharedResource* old = slot;
  slot = cache.Acquire(value);
  cache.Release(old);
  return true;
}

// Appends the bytes of a field to a cache key.
template <class T> void appendKey(std::string& key, const T& field) {
  // Copies the raw bytes, so a field must be a plain value of fixed size without padding; padding
  // bytes could make equal attributes give different keys. A string must not go through here, as
  // its internal pointers would be copied instead of its text.
  key.append(reinterpret_cast<const char*>(&field), sizeof field);
}

}  // namespace graphics_detail

using graphics_detail::appendKey;
using graphics_detail::ResourceOf;

// Call this when the system colours change. Pens and brushes with a negative colour lose their GDI
// object and get one in the new colour at their next Handle(). No change events are fired, so
// repainting is up to the caller, and fonts are untouched because their colour is not part of the
// GDI object.
void GraphicsSystemColorsChanged() {
  auto systemColour = [](graphics_detail::SharedResource* r) { return r->SystemColour; };
  graphics_detail::penCache().DropHandles(systemColour);
  graphics_detail::brushCache().DropHandles(systemColour);
}

// =======================================================================================
// TGraphicsObject
// =======================================================================================

RTL_IMPLEMENT_CLASS(TGraphicsObject)

TGraphicsObject::TGraphicsObject() { InitializeCriticalSection(&lock_); }

// cache_ is null in an object that never bound a resource; otherwise the reference taken by
// bindResource or a later rebind is given back here.
TGraphicsObject::~TGraphicsObject() {
  if (cache_) cache_->Release(resource_);
  DeleteCriticalSection(&lock_);
}

// Only looks and never creates. As entries are shared, it can answer true before this object has
// asked for a handle, when another one with the same attributes already did.
bool TGraphicsObject::HandleAllocated() const { return resource_ && resource_->Handle != nullptr; }

// The first binding, for constructors: it fires no events and releases no earlier entry, so
// calling it a second time would lose a reference. Later changes go through setResource.
template <class D> void TGraphicsObject::bindResource(graphics_detail::ResourceCache& cache, const D& data) {
  cache_ = &cache;
  resource_ = cache.Acquire(data);
}

// Equal keys mean equal attributes, so setting a value already present returns without events.
// Otherwise Changing runs while the old attributes can still be read and Changed once the new ones
// are in place. It needs a resource already bound.
template <class D> void TGraphicsObject::setResource(const D& data) {
  if (data.Key() == resource_->Key) return;
  Changing();
  graphics_detail::rebind(*cache_, resource_, data);
  Changed();
}

// The setters do not take this lock themselves, so code that shares an object between threads
// holds it around its use. The owning thread may nest it, with one Unlock for each Lock.
void TGraphicsObject::Lock() { EnterCriticalSection(&lock_); }

void TGraphicsObject::Unlock() { LeaveCriticalSection(&lock_); }

void TGraphicsObject::Changed() {
  if (onChange_) onChange_(this);
}

void TGraphicsObject::Changing() {
  if (onChanging_) onChanging_(this);
}

// =======================================================================================
// TFont
// =======================================================================================

struct TFont::Data {
  HGDIOBJ Adopted = nullptr;
  // Follows the LOGFONT convention: negative is the character height in pixels, positive the cell
  // height including internal leading, zero the font mapper's default.
  Integer Height = 0;
  // In tenths of a degree, as LOGFONT counts it, so 900 writes the text vertically upwards.
  Integer Orientation = 0;
  TFontPitch Pitch = fpDefault;
  TFontCharset Charset = TFontCharset(DEFAULT_CHARSET);
  TFontStyles Style;
  std::string Name;

  std::string Key() const {
    std::string key;
    appendKey(key, Adopted);
    appendKey(key, Height);
    appendKey(key, Orientation);
    appendKey(key, Pitch);
    appendKey(key, Charset);
    uint64_t bits = Style.ToBits();
    appendKey(key, bits);
    // The name goes last because it is the only part of varying length. With fixed-size fields
    // before it, two different sets of attributes cannot produce the same bytes.
    key += Name;
    return key;
  }
};

RTL_BEGIN_CLASS(TFont)
b.Property("Charset", &TFont::Charset, &TFont::SetCharset);
b.Property("Color", &TFont::Color, &TFont::SetColor);
b.Property("Height", &TFont::Height, &TFont::SetHeight);
b.Property("Name", &TFont::Name, &TFont::SetName);
b.Property("Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
// Not stored, because Size is calculated from Height and the screen resolution; storing Height is
// enough.
b.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
b.Property("Style", &TFont::Style, &TFont::SetStyle);
RTL_END_CLASS

TFont::TFont() : pixelsPerInch_(screenLogPixelsY()) {
  Data d;
  d.Name = "MS Sans Serif";
  // Eight points as a negative character height: at 96 pixels per inch MulDiv(8, 96, 72) rounds
  // 10.67 to 11, so Height is -11, and Size() turns it back into 8.
  d.Height = -MulDiv(8, pixelsPerInch_, 72);
  bindResource(graphics_detail::fontCache(), d);
}

// The reference points into the shared entry and lasts only while this font holds it. Copy the
// data before a call that may rebind, as the setters do.
const TFont::Data& TFont::data() const { return static_cast<ResourceOf<Data>*>(resource_)->Data; }

// Changes one attribute; an adopted handle no longer matches and is let go.
template <class V> void TFont::setField(V Data::*field, const V& value) {
  // Works on a copy because other fonts may share the entry and its map key is derived from these
  // very fields; editing it in place would change those fonts and break the lookup.
  Data d = data();
  d.Adopted = nullptr;
  d.*field = value;
  setResource(d);
}

// Copies attributes and colour but keeps this font's own pixelsPerInch_. Only this font is locked,
// not the source, so a source used by another thread needs a lock held by the caller.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    Lock();
    {
      // Unlocks on every way out of the block, including an exception from a change handler.
      ScopeExit atEnd([&] { Unlock(); });
      Data d = f->data();
      bool sameResolution = f->pixelsPerInch_ == pixelsPerInch_;
      // With differing resolutions the point size is kept rather than the pixel height: 8 points,
      // -11 at 96 per inch, becomes -13 at 120. An adopted handle has the wrong pixel height then,
      // so it is not carried over.
      if (!sameResolution) {
        d.Adopted = nullptr;
        d.Height = -MulDiv(f->Size(), pixelsPerInch_, 72);
      }
      // The colour lives outside the cache entry and is compared separately. One Changing and
      // Changed pair covers both, so a handler sees the finished font and not a half-copied one.
      if (d.Key() != resource_->Key || color_ != f->color_) {
        Changing();
        graphics_detail::rebind(graphics_detail::fontCache(), resource_, d);
        color_ = f->color_;
        Changed();
      }
    }
    return;
  }
  TGraphicsObject::Assign(Source);
}

// The handle belongs to the cache entry: callers must not delete it, and should ask again after
// changing an attribute. Capturing d by reference works because the lambda runs before HandleOf
// returns.
HFONT TFont::Handle() {
  const Data& d = data();
  return static_cast<HFONT>(graphics_detail::fontCache().HandleOf(resource_, [&d](bool&) -> HGDIOBJ {
    LOGFONTA lf{};
    lf.lfHeight = d.Height;
    lf.lfEscapement = d.Orientation;
    lf.lfOrientation = d.Orientation;
    lf.lfWeight = d.Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = d.Style.Contains(fsItalic);
    lf.lfUnderline = d.Style.Contains(fsUnderline);
    lf.lfStrikeOut = d.Style.Contains(fsStrikeOut);
    lf.lfCharSet = static_cast<BYTE>(d.Charset);
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = d.Pitch == fpVariable ? VARIABLE_PITCH : d.Pitch == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
    // "Default" names the default user-interface face.
    std::string face = SameText(d.Name, "Default") ? std::string("MS Sans Serif") : d.Name;
    // Copies at most 31 characters and a terminating null, the size of lfFaceName.
    lstrcpynA(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    return CreateFontIndirectA(&lf);
  }));
}

// Takes the handle over: the cache deletes it when the last holder lets go, so the caller must
// not. The attributes are read back from it so that the getters describe the adopted font. Null
// adopts nothing and leaves a font made from the current attributes.
void TFont::SetHandle(HFONT Value) {
  Data d = data();
  d.Adopted = Value;
  LOGFONTA lf{};
  // GetObject returns the number of bytes written. If that is not a whole LOGFONT, the former
  // attributes stay beside the new handle.
  if (Value && GetObjectA(Value, sizeof lf, &lf) == sizeof lf) {
    d.Height = lf.lfHeight;
    d.Orientation = lf.lfEscapement;
    d.Charset = TFontCharset(lf.lfCharSet);
    d.Name = lf.lfFaceName;
    // Masks away the font family in the upper four bits, leaving the pitch in the lower ones.
    int pitch = lf.lfPitchAndFamily & 0x0F;
    d.Pitch = pitch == VARIABLE_PITCH ? fpVariable : pitch == FIXED_PITCH ? fpFixed : fpDefault;
    TFontStyles style;
    // The set knows only bold or not, so weights from 700 up count as bold and a semi-bold 600 as
    // normal. The exact weight survives only in the adopted handle and is lost once another
    // attribute is set.
    if (lf.lfWeight >= FW_BOLD) style << fsBold;
    if (lf.lfItalic) style << fsItalic;
    if (lf.lfUnderline) style << fsUnderline;
    if (lf.lfStrikeOut) style << fsStrikeOut;
    d.Style = style;
  }
  setResource(d);
}

TFontCharset TFont::Charset() const { return data().Charset; }

void TFont::SetCharset(TFontCharset Value) {
  setField(&Data::Charset, Value);
}

// GDI keeps the text colour in the device context, not in the font, so the colour stays out of the
// cache key and changing it keeps the present handle.
void TFont::SetColor(TColor Value) {
  if (Value == color_) return;
  Changing();
  color_ = Value;
  Changed();
}

Integer TFont::Height() const { return data().Height; }

void TFont::SetHeight(Integer Value) {
  setField(&Data::Height, Value);
}

TFontName TFont::Name() const { return data().Name; }

// An empty name is ignored. The name is cut to 31 characters, as much as LOGFONT can hold, so
// names that differ only beyond that share one entry.
void TFont::SetName(const TFontName& Value) {
  if (Value.empty()) return;
  setField(&Data::Name, TFontName(Value.substr(0, LF_FACESIZE - 1)));
}

TFontPitch TFont::Pitch() const { return data().Pitch; }

void TFont::SetPitch(TFontPitch Value) {
  setField(&Data::Pitch, Value);
}

// Inverse of SetSize up to rounding. A positive Height, the cell height, yields a negative size:
// 16 at 96 pixels per inch gives -12.
Integer TFont::Size() const { return -MulDiv(data().Height, 72, pixelsPerInch_); }

// Rounding to whole pixels may lose a little: 10 points at 96 pixels per inch become -13, which
// Size() reads as 9.75 and rounds back to 10.
void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, pixelsPerInch_, 72)); }

TFontStyles TFont::Style() const { return data().Style; }

void TFont::SetStyle(TFontStyles Value) {
  setField(&Data::Style, Value);
}

Integer TFont::Orientation() const { return data().Orientation; }

void TFont::SetOrientation(Integer Value) {
  setField(&Data::Orientation, Value);
}

// =======================================================================================
// TPen
// =======================================================================================

struct TPen::Data {
  HGDIOBJ Adopted = nullptr;
  TColor Color = clBlack;
  Integer Width = 1;
  TPenStyle Style = psSolid;

  std::string Key() const {
    std::string key;
    appendKey(key, Adopted);
    appendKey(key, Color);
    appendKey(key, Width);
    appendKey(key, Style);
    return key;
  }
};

RTL_BEGIN_CLASS(TPen)
b.Property("Color", &TPen::Color, &TPen::SetColor).Default(clBlack);
b.Property("Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
b.Property("Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
b.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
RTL_END_CLASS

TPen::TPen() { bindResource(graphics_detail::penCache(), Data()); }

const TPen::Data& TPen::data() const { return static_cast<ResourceOf<Data>*>(resource_)->Data; }

// Changes one attribute; an adopted handle no longer matches and is let go.
template <class V> void TPen::setField(V Data::*field, const V& value) {
  Data d = data();
  d.Adopted = nullptr;
  d.*field = value;
  setResource(d);
}

// The mode is not in the key, so it is checked as well before deciding that nothing changes. Entry
// and mode then change between a single Changing and Changed.
void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    if (p == this) return;
    if (p->data().Key() == resource_->Key && p->mode_ == mode_) return;
    Changing();
    graphics_detail::rebind(graphics_detail::penCache(), resource_, p->data());
    mode_ = p->mode_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

HPEN TPen::Handle() {
  const Data& d = data();
  return static_cast<HPEN>(graphics_detail::penCache().HandleOf(resource_, [&d](bool&) -> HGDIOBJ {
    // Indexed by the pen style's numeric value, so the order must match that of TPenStyle; a new
    // style needs its entry in the same place.
    static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
    // The system colour is resolved here, which is why such entries are flagged and dropped when
    // the colours change. GDI draws the dash and dot styles only with pens up to one pixel wide.
    return CreatePen(styles[d.Style], d.Width, static_cast<COLORREF>(ColorToRGB(d.Color)));
  }));
}

// The pen passes to the cache, which deletes it with the last holder. Its colour, width and style
// are read back for the getters; if GDI does not supply a whole LOGPEN, the former values stay.
void TPen::SetHandle(HPEN Value) {
  Data d = data();
  d.Adopted = Value;
  LOGPEN lp{};
  if (Value && GetObjectA(Value, sizeof lp, &lp) == sizeof lp) {
    d.Color = TColor(lp.lopnColor);
    d.Width = lp.lopnWidth.x;
    switch (lp.lopnStyle) {
      case PS_DASH: d.Style = psDash; break;
      case PS_DOT: d.Style = psDot; break;
      case PS_DASHDOT: d.Style = psDashDot; break;
      case PS_DASHDOTDOT: d.Style = psDashDotDot; break;
      case PS_NULL: d.Style = psClear; break;
      case PS_INSIDEFRAME: d.Style = psInsideFrame; break;
      default: d.Style = psSolid; break;
    }
  }
  setResource(d);
}

TColor TPen::Color() const { return data().Color; }

void TPen::SetColor(TColor Value) {
  setField(&Data::Color, Value);
}

// The mode belongs to the device context's drawing state and not to the GDI pen, so it is kept
// beside the entry and a change does not make a new pen.
void TPen::SetMode(TPenMode Value) {
  if (Value == mode_) return;
  Changing();
  mode_ = Value;
  Changed();
}

TPenStyle TPen::Style() const { return data().Style; }

void TPen::SetStyle(TPenStyle Value) {
  setField(&Data::Style, Value);
}

Integer TPen::Width() const { return data().Width; }

// Negative widths are ignored. Zero is accepted and GDI draws it one pixel wide whatever the
// mapping mode.
void TPen::SetWidth(Integer Value) {
  if (Value < 0) return;
  setField(&Data::Width, Value);
}

// =======================================================================================
// TBrush
// =======================================================================================

struct TBrush::Data {
  HGDIOBJ Adopted = nullptr;
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
  // The brush does not free this bitmap, so it has to outlive the brush's use of it. The key holds
  // its address and not its pixels: brushes with the same bitmap object share an entry, and
  // redrawing the bitmap does not lead to a new one.
  TBitmap* Bitmap = nullptr;

  std::string Key() const {
    std::string key;
    appendKey(key, Adopted);
    appendKey(key, Color);
    appendKey(key, Style);
    appendKey(key, Bitmap);
    return key;
  }
};

RTL_BEGIN_CLASS(TBrush)
b.Property("Color", &TBrush::Color, &TBrush::SetColor).Default(clWhite);
b.Property("Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
RTL_END_CLASS

TBrush::TBrush() { bindResource(graphics_detail::brushCache(), Data()); }

const TBrush::Data& TBrush::data() const { return static_cast<ResourceOf<Data>*>(resource_)->Data; }

// Changes one attribute; an adopted handle no longer matches and is let go.
template <class V> void TBrush::setField(V Data::*field, const V& value) {
  Data d = data();
  d.Adopted = nullptr;
  d.*field = value;
  setResource(d);
}

// All of a brush's state is in its entry, so setResource alone decides whether something changes
// and fires the events.
void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    if (b != this) setResource(b->data());
    return;
  }
  TGraphicsObject::Assign(Source);
}

HBRUSH TBrush::Handle() {
  const Data& d = data();
  return static_cast<HBRUSH>(graphics_detail::brushCache().HandleOf(resource_, [&d](bool& stock) -> HGDIOBJ {
    COLORREF rgb = static_cast<COLORREF>(ColorToRGB(d.Color));
    // A bitmap with contents wins over style and colour; with none, or an empty one, the style
    // decides.
    if (d.Bitmap && !d.Bitmap->Empty()) return CreatePatternBrush(d.Bitmap->Handle());
    switch (d.Style) {
      case bsSolid: return CreateSolidBrush(rgb);
      case bsClear:
        // The null brush is a stock object of the system. The flag keeps Release and DropHandles
        // from deleting it.
        stock = true;
        return GetStockObject(NULL_BRUSH);
      // The remaining styles are hatches, numbered from bsHorizontal in the order of GDI's HS_
      // constants: bsHorizontal gives 0, HS_HORIZONTAL. SetHandle maps the other way, so both
      // depend on that order.
      default: return CreateHatchBrush(static_cast<int>(d.Style) - static_cast<int>(bsHorizontal), rgb);
    }
  }));
}

// The cache takes over the brush and deletes it with the last holder. The bitmap is cleared
// because the adopted handle now determines what is painted.
void TBrush::SetHandle(HBRUSH Value) {
  Data d = data();
  d.Adopted = Value;
  d.Bitmap = nullptr;
  LOGBRUSH lb{};
  if (Value && GetObjectA(Value, sizeof lb, &lb) == sizeof lb) {
    d.Color = TColor(lb.lbColor);
    // Kinds other than null and hatched, pattern brushes included, are reported as solid, while
    // painting still uses the adopted handle.
    if (lb.lbStyle == BS_NULL)
      d.Style = bsClear;
    else if (lb.lbStyle == BS_HATCHED && lb.lbHatch <= HS_DIAGCROSS)
      d.Style = TBrushStyle(bsHorizontal + static_cast<int>(lb.lbHatch));
    else
      d.Style = bsSolid;
  }
  setResource(d);
}

TBitmap* TBrush::Bitmap() const { return data().Bitmap; }

void TBrush::SetBitmap(TBitmap* Value) {
  setField(&Data::Bitmap, Value);
}

TColor TBrush::Color() const { return data().Color; }

// Giving a clear brush a colour also makes it solid, as the colour would otherwise not show; even
// the colour it already has does so. To end up with a clear brush, set the style after the colour.
// A bitmap stays in place and still wins in Handle().
void TBrush::SetColor(TColor Value) {
  Data d = data();
  d.Adopted = nullptr;
  d.Color = Value;
  if (d.Style == bsClear) d.Style = bsSolid;
  setResource(d);
}

TBrushStyle TBrush::Style() const { return data().Style; }

void TBrush::SetStyle(TBrushStyle Value) {
  setField(&Data::Style, Value);
}

// =======================================================================================
// TGraphic
// =======================================================================================

RTL_IMPLEMENT_CLASS(TGraphic)

void TGraphic::SetTransparent(bool Value) {
  if (Value == transparent_) return;
  transparent_ = Value;
  Changed(this);
}

// Not symmetrical: true goes through Changed and notifies the owner, while false just clears the
// flag, as after saving.
void TGraphic::SetModified(bool Value) {
  if (Value)
    Changed(this);
  else
    modified_ = false;
}

void TGraphic::Changed(TObject*) {
  modified_ = true;
  if (onChange_) onChange_(this);
}

void TGraphic::Progress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                        const std::string& Msg) {
  if (onProgress_) onProgress_(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

void TGraphic::LoadFromFile(const std::string& FileName) {
  // Other processes may read the file while it is open here but not write to it.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const std::string& FileName) {
  SaveFileWhole(FileName, [this](TStream* stream) { SaveToStream(stream); });
}

void TGraphic::LoadFromClipboardFormat(Word, THandle, HPALETTE) {
  throw EInvalidGraphic("Unsupported clipboard format");
}

void TGraphic::SaveToClipboardFormat(Word&, THandle&, HPALETTE&) {
  throw EInvalidGraphic("Unsupported clipboard format");
}

// Graphics are equal only if they have exactly the same class and save to the same bytes; two
// empty ones of one class are equal too. Both are written to memory in full, so the comparison is
// costly for large images.
bool TGraphic::Equals(TGraphic* Graphic) {
  if (!Graphic || Graphic->ClassType() != ClassType()) return false;
  if (Empty() || Graphic->Empty()) return Empty() && Graphic->Empty();
  TMemoryStream mine, theirs;
  SaveToStream(&mine);
  Graphic->SaveToStream(&theirs);
  return mine.Size() == theirs.Size() &&
         std::memcmp(mine.Memory(), theirs.Memory(), static_cast<size_t>(mine.Size())) == 0;
}

void TGraphic::DefineProperties(TFiler* Filer) {
  auto* ancestor = dynamic_cast<TGraphic*>(Filer->Ancestor());
  // With an ancestor the data is written only where it differs from the inherited graphic,
  // otherwise whenever there is something to write.
  bool hasData = ancestor ? !Equals(ancestor) : !Empty();
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, hasData);
}

void TGraphic::ReadData(TStream* Stream) { LoadFromStream(Stream); }

void TGraphic::WriteData(TStream* Stream) { SaveToStream(Stream); }

// =======================================================================================
// TPicture and the registered formats
// =======================================================================================

namespace {

struct FileFormat {
  std::string Extension;  // without the dot
  std::string Description;
  TGraphicClass Class;
};

// Newest registration first.
std::vector<FileFormat>& fileFormats() {
  static std::vector<FileFormat> formats;
  return formats;
}

// Newest registration first here too, so a lookup that stops at the first match lets a later
// registration override an earlier one.
std::vector<std::pair<Word, TGraphicClass>>& clipboardFormats() {
  static std::vector<std::pair<Word, TGraphicClass>> formats;
  return formats;
}

std::string withoutDot(const std::string& ext) { return !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext; }

// The class check is what makes the static_cast below valid, and it also turns away a null class.
// The caller owns the new object.
TGraphic* newGraphic(TGraphicClass cls) {
  if (!cls || !cls->InheritsFrom(TGraphic::StaticClass())) throw EInvalidGraphic("Not a graphic class");
  TObject* obj = cls->CreateInstance();
  return static_cast<TGraphic*>(obj);
}

}  // namespace

RTL_IMPLEMENT_CLASS(TPicture)

TPicture::TPicture() = default;

TPicture::~TPicture() {
  if (graphic_) graphic_->Free();
}

// Takes ownership of Value without copying and frees the former graphic, so pointers to that one
// become invalid. The new graphic's events are routed to this picture. Changed is not fired here;
// the callers do that once the swap is complete.
void TPicture::setOwnedGraphic(TGraphic* Value) {
  if (graphic_ && graphic_ != Value) graphic_->Free();
  graphic_ = Value;
  if (graphic_) {
    graphic_->SetOnChange(TNotifyEvent(this, &TPicture::Changed));
    graphic_->SetOnProgress(TProgressEvent(this, &TPicture::Progress));
  }
}

// Stores a copy of the same class, so the caller keeps its own graphic; null empties the picture.
// The copy is finished before the old graphic is freed, so a failing Assign leaves the picture as
// it was.
void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == graphic_) return;
  TObjectPtr<TGraphic> copy;
  if (Value) {
    copy.reset(newGraphic(Value->ClassType()));
    copy->Assign(Value);
  }
  setOwnedGraphic(copy.release());
  Changed(this);
}

// Makes the picture hold a G. If it holds another class, a new G takes over, filled by Assign
// unless the old one was empty, and the old graphic is freed. Bitmap(), Icon() and Metafile() are
// therefore no plain getters: asking a picture with an icon for its Bitmap() replaces the icon for
// good and fires Changed.
template <class G> G* TPicture::forceType() {
  if (auto* g = dynamic_cast<G*>(graphic_)) return g;
  auto owned = std::make_unique<G>();
  if (graphic_ && !graphic_->Empty()) owned->Assign(graphic_);
  G* converted = owned.release();
  setOwnedGraphic(converted);
  Changed(this);
  return converted;
}

TBitmap* TPicture::Bitmap() { return forceType<TBitmap>(); }

TIcon* TPicture::Icon() { return forceType<TIcon>(); }

TMetafile* TPicture::Metafile() { return forceType<TMetafile>(); }

Integer TPicture::Width() const { return graphic_ ? graphic_->Width() : 0; }

Integer TPicture::Height() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::Assign(TPersistent* Source) {
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    if (p != this) SetGraphic(p->Graphic());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

// Works when the graphic is of Dest's class or derived from it; other targets, and an empty
// picture, go to the base class.
void TPicture::AssignTo(TPersistent* Dest) {
  if (graphic_ && graphic_->InheritsFrom(Dest->ClassType()))
    Dest->Assign(graphic_);
  else
    TPersistent::AssignTo(Dest);
}

void TPicture::DefineProperties(TFiler* Filer) {
  bool hasData = graphic_ != nullptr;
  if (auto* ancestor = dynamic_cast<TPicture*>(Filer->Ancestor())) {
    TGraphic* theirs = ancestor->graphic_;
    // If the ancestor has a graphic and this picture has none, data is still written: WriteData
    // then stores an empty name, which clears the inherited graphic on reading.
    hasData = theirs ? !(graphic_ && graphic_->Equals(theirs)) : graphic_ != nullptr;
  }
  Filer->DefineBinaryProperty(
      "Data", [this](TStream* s) { ReadData(s); }, [this](TStream* s) { WriteData(s); }, hasData);
}

void TPicture::Changed(TObject*) {
  if (onChange_) onChange_(this);
}

void TPicture::Progress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                        const std::string& Msg) {
  if (onProgress_) onProgress_(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

// The extension alone picks the class; the contents are not examined. Loading goes into a separate
// graphic, so a failure leaves the present one untouched. Progress is connected first so that
// events during the load reach this picture's handler.
void TPicture::LoadFromFile(const std::string& Filename) {
  std::string ext = withoutDot(ExtractFileExt(Filename));
  TGraphicClass cls = FileFormatClass(ext);
  if (!cls) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  TObjectPtr<TGraphic> g(newGraphic(cls));
  g->SetOnProgress(TProgressEvent(this, &TPicture::Progress));
  g->LoadFromFile(Filename);
  setOwnedGraphic(g.release());
  Changed(this);
}

// The graphic writes its own format whatever the extension says. Without a graphic no file is
// made.
void TPicture::SaveToFile(const std::string& Filename) {
  if (graphic_) graphic_->SaveToFile(Filename);
}

void TPicture::LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE APalette) {
  TGraphicClass cls = nullptr;
  for (const auto& f : clipboardFormats())
    if (f.first == AFormat) {
      cls = f.second;
      break;
    }
  if (!cls) throw EInvalidGraphic("Unsupported clipboard format");
  TObjectPtr<TGraphic> g(newGraphic(cls));
  g->LoadFromClipboardFormat(AFormat, AData, APalette);
  setOwnedGraphic(g.release());
  Changed(this);
}

// An empty picture leaves all three arguments as the caller set them.
void TPicture::SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette) {
  if (graphic_) graphic_->SaveToClipboardFormat(AFormat, AData, APalette);
}

bool TPicture::SupportsClipboardFormat(Word AFormat) {
  for (const auto& f : clipboardFormats())
    if (f.first == AFormat) return true;
  return false;
}

// Inserts at the front, so a later registration of an extension wins in FileFormatClass. The
// earlier one is not removed and still shows up in GraphicFilter and GraphicFileMask.
void TPicture::RegisterFileFormat(const std::string& AExtension, const std::string& ADescription,
                                  TGraphicClass AGraphicClass) {
  fileFormats().insert(fileFormats().begin(), FileFormat{withoutDot(AExtension), ADescription, AGraphicClass});
}

void TPicture::RegisterClipboardFormat(Word AFormat, TGraphicClass AGraphicClass) {
  clipboardFormats().insert(clipboardFormats().begin(), {AFormat, AGraphicClass});
}

// Removes the class and its descendants from both lists, so unregistering a base class takes the
// formats of derived ones with it.
void TPicture::UnregisterGraphicClass(TGraphicClass AClass) {
  auto& files = fileFormats();
  files.erase(std::remove_if(files.begin(), files.end(),
                             [AClass](const FileFormat& f) { return f.Class->InheritsFrom(AClass); }),
              files.end());
  auto& clips = clipboardFormats();
  clips.erase(std::remove_if(clips.begin(), clips.end(), [AClass](const auto& f) { return f.second->InheritsFrom(AClass); }),
              clips.end());
}

TGraphicClass TPicture::FileFormatClass(const std::string& AExtension) {
  std::string ext = withoutDot(AExtension);
  for (const FileFormat& f : fileFormats())
    if (SameText(f.Extension, ext)) return f.Class;
  return nullptr;
}

// The data is a length byte, the class name and then the graphic's own data: a bitmap starts with
// 7 and "TBitmap". Length zero means an empty picture. As elsewhere, the current graphic is
// replaced only after the new one has been read.
void TPicture::ReadData(TStream* Stream) {
  Byte length = 0;
  Stream->ReadBuffer(&length, 1);
  std::string name(length, '\0');
  if (length) Stream->ReadBuffer(name.data(), length);
  if (name.empty()) {
    SetGraphic(nullptr);
    return;
  }
  TGraphicClass cls = nullptr;
  for (const FileFormat& f : fileFormats())
    if (SameText(f.Class->ClassName(), name)) {
      cls = f.Class;
      break;
    }
  // Classes without a registered file format can still be read if they are known to the class
  // registry.
  if (!cls) cls = GetClass(name);
  if (!cls || !cls->InheritsFrom(TGraphic::StaticClass())) throw EClassNotFound("Class " + name + " not found");
  TObjectPtr<TGraphic> g(newGraphic(cls));
  g->ReadData(Stream);
  setOwnedGraphic(g.release());
  Changed(this);
}

void TPicture::WriteData(TStream* Stream) {
  std::string name = graphic_ ? graphic_->ClassName() : std::string();
  // The length has to fit one byte, so a longer name is cut at 255. Without a graphic the output
  // is a single zero byte, which ReadData takes as an empty picture.
  Byte length = static_cast<Byte>(std::min<size_t>(name.size(), 255));
  Stream->WriteBuffer(&length, 1);
  if (length) Stream->WriteBuffer(name.data(), length);
  if (graphic_) graphic_->WriteData(Stream);
}

// Builds a file dialog filter from the formats of GraphicClass and its descendants, with a
// combined entry first. For TMetafile and the start-up formats: "All
// (*.emf;*.wmf)|*.emf;*.wmf|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf".
std::string GraphicFilter(TGraphicClass GraphicClass) {
  std::string all, parts;
  for (const FileFormat& f : fileFormats()) {
    if (!f.Class->InheritsFrom(GraphicClass)) continue;
    if (!all.empty()) all += ';';
    all += "*." + f.Extension;
    parts += "|" + f.Description + " (*." + f.Extension + ")|*." + f.Extension;
  }
  return "All (" + all + ")|" + all + parts;
}

// Matches the exact class, not descendants, and returns the newest extension without a dot: "emf"
// for TMetafile after start-up, empty if none is registered.
std::string GraphicExtension(TGraphicClass GraphicClass) {
  for (const FileFormat& f : fileFormats())
    if (f.Class == GraphicClass) return f.Extension;
  return "";
}

std::string GraphicFileMask(TGraphicClass GraphicClass) {
  std::string mask;
  for (const FileFormat& f : fileFormats()) {
    if (!f.Class->InheritsFrom(GraphicClass)) continue;
    if (!mask.empty()) mask += ';';
    mask += "*." + f.Extension;
  }
  return mask;
}

// =======================================================================================
// Helpers
// =======================================================================================

namespace {
// The bitmap sits behind a pointer so that its address, which callers keep, does not move when the
// list grows.
struct PatternBitmap {
  TColor Bk;
  TColor Fg;
  std::unique_ptr<TBitmap> Bitmap;
};
std::vector<PatternBitmap>& patternBitmaps() {
  static std::vector<PatternBitmap> patterns;
  return patterns;
}
}  // namespace

// Returns an 8 by 8 checkerboard, made once for each colour pair and owned by the list: callers
// must neither free it nor draw on it, as it is shared. Pixels with an even x + y get FgColor, so
// (0,0) is foreground and (1,0) background.
TBitmap* AllocPatternBitmap(TColor BkColor, TColor FgColor) {
  for (const PatternBitmap& p : patternBitmaps())
    if (p.Bk == BkColor && p.Fg == FgColor) return p.Bitmap.get();
  auto b = std::make_unique<TBitmap>();
  b->SetSize(8, 8);
  TCanvas* c = b->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BkColor);
  c->FillRect(Rect(0, 0, 8, 8));
  for (Integer y = 0; y < 8; ++y)
    for (Integer x = 0; x < 8; ++x)
      if ((x + y) % 2 == 0) c->SetPixels(x, y, FgColor);
  TBitmap* bitmap = b.get();
  patternBitmaps().push_back({BkColor, FgColor, std::move(b)});
  return bitmap;
}

// Returns a new palette that the caller must delete, or null if the source is null or has no
// entries.
HPALETTE CopyPalette(HPALETTE Palette) {
  if (!Palette) return nullptr;
  // Without a buffer GetPaletteEntries only reports the number of entries, which sizes the buffer
  // for the second call.
  UINT count = GetPaletteEntries(Palette, 0, 0, nullptr);
  if (count == 0) return nullptr;
  std::vector<uint8_t> buffer(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(count);
  GetPaletteEntries(Palette, 0, count, lp->palPalEntry);
  return CreatePalette(lp);
}

// =======================================================================================
// Unit start and end
// =======================================================================================

namespace GraphicsUnit {

// Meant to run once: registering does not look for duplicates, so a second run would list each
// format twice in the dialog filters.
void Initialize() {
  // Stored forms write colours and charsets by name.
  RegisterIntegerConsts(TypeInfo<TColor>(), IdentToColor, ColorToIdent);
  RegisterIntegerConsts(TypeInfo<TFontCharset>(), IdentToCharset, CharsetToIdent);
  // Registered oldest first, so the list (newest first) reads bmp, ico, emf, wmf.
  TPicture::RegisterFileFormat("wmf", "Metafiles", TMetafile::StaticClass());
  TPicture::RegisterFileFormat("emf", "Enhanced Metafiles", TMetafile::StaticClass());
  TPicture::RegisterFileFormat("ico", "Icons", TIcon::StaticClass());
  TPicture::RegisterFileFormat("bmp", "Bitmaps", TBitmap::StaticClass());
  TPicture::RegisterClipboardFormat(CF_METAFILEPICT, TMetafile::StaticClass());
  TPicture::RegisterClipboardFormat(CF_ENHMETAFILE, TMetafile::StaticClass());
  TPicture::RegisterClipboardFormat(CF_DIB, TBitmap::StaticClass());
  TPicture::RegisterClipboardFormat(CF_BITMAP, TBitmap::StaticClass());
}

// Frees the shared pattern bitmaps, so no brush may still use one from AllocPatternBitmap.
// Afterwards no extension or clipboard format is recognised until formats are registered again.
void Finalize() {
  patternBitmaps().clear();
  fileFormats().clear();
  clipboardFormats().clear();
}

}  // namespace GraphicsUnit
