// Graphics: TCanvas, the drawing surface over a device context.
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
// TCanvas
// =======================================================================================

RTL_IMPLEMENT_CLASS(TCanvas)

namespace {
// Indexed directly by pen_->Mode() in selectPen, so the order of the entries must follow the
// numeric values of the pen modes. A mode of 4, for example, picks R2_COPYPEN.
const int kPenModes[] = {R2_BLACK,       R2_WHITE,      R2_NOP,       R2_NOT,         R2_COPYPEN,   R2_NOTCOPYPEN,
                         R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,  R2_NOTMERGEPEN,
                         R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,    R2_NOTXORPEN};

// Brackets a drawing operation with the canvas's OnChanging and OnChange.
struct ChangeScope {
  TCanvas* canvas;
  explicit ChangeScope(TCanvas* c) : canvas(c) { canvas->Changing(); }
  // A destructor is noexcept by default, so without noexcept(false) an exception from an OnChange
  // handler would end the program. While another exception is unwinding, Changed is skipped: a
  // drawing call that failed reports no change.
  ~ChangeScope() noexcept(false) {
    if (std::uncaught_exceptions() == 0) canvas->Changed();
  }
};
}  // namespace

// No DC is obtained here; that waits until RequiredState first needs one. The three OnChanging
// hooks let the canvas deselect a font, pen or brush before its GDI object is replaced.
TCanvas::TCanvas() {
  InitializeCriticalSection(&lock_);
  font_ = std::make_unique<TFont>();
  font_->SetOnChanging(TNotifyEvent(this, &TCanvas::fontChanging));
  pen_ = std::make_unique<TPen>();
  pen_->SetOnChanging(TNotifyEvent(this, &TCanvas::penChanging));
  brush_ = std::make_unique<TBrush>();
  brush_->SetOnChanging(TNotifyEvent(this, &TCanvas::brushChanging));
}

TCanvas::~TCanvas() {
  // Runs while font_, pen_ and brush_ still exist, as members are destroyed after this body, so
  // the DC has its stock objects back before theirs can go.
  SetHandle(nullptr);
  DeleteCriticalSection(&lock_);
}

// --- State -------------------------------------------------------------------------------

HDC TCanvas::Handle() {
  // Not a plain getter: with no DC yet this calls CreateHandle, and it throws EInvalidOperation if
  // that yields none.
  RequiredState({csHandleValid});
  return handle_;
}

// Attaches the canvas to a DC or, with nullptr, detaches it. The old DC is neither released nor
// deleted here; that stays with whoever supplied it.
void TCanvas::SetHandle(HDC Value) {
  if (handle_ == Value) return;
  if (handle_) {
    // Must come before handle_ is cleared, since deselectHandles works on handle_ and drops the
    // font, pen and brush bits that belong to the old DC.
    deselectHandles();
    POINT p;
    // The pen position lives in the DC, so it is saved here and applied to the next DC by the
    // MoveToEx below. A position of (30, 40) thus survives a change of handle.
    if (GetCurrentPositionEx(handle_, &p)) penPos_ = p;
    handle_ = nullptr;
    state_.Exclude(csHandleValid);
  }
  if (Value) {
    handle_ = Value;
    state_.Include(csHandleValid);
    MoveToEx(handle_, penPos_.x, penPos_.y, nullptr);
  }
}

// Brings the DC to the requested state, doing only the missing part. With handle and pen valid and
// handle, pen and brush requested, needed holds just csBrushValid and only selectBrush runs.
void TCanvas::RequiredState(TCanvasStates ReqState) {
  TCanvasStates needed = ReqState - state_;
  if (needed.Empty()) return;
  if (needed.Contains(csHandleValid)) {
    CreateHandle();
    // CreateHandle reports its result through handle_, so success is judged by that field.
    if (!handle_) throw EInvalidOperation("Canvas does not allow drawing");
  }
  // Reached without a DC when the caller asked for a font, pen or brush but did not list
  // csHandleValid.
  if (!handle_) throw EInvalidOperation("Canvas does not allow drawing");
  if (needed.Contains(csFontValid)) selectFont();
  if (needed.Contains(csPenValid)) selectPen();
  if (needed.Contains(csBrushValid)) selectBrush();
  // The bits are added only after the selections have run. If one of them throws, they stay unset
  // and the next call tries again.
  state_ += needed;
}

void TCanvas::selectFont() {
  SelectObject(handle_, font_->Handle());
  // The text colour is an attribute of the DC and not of the GDI font, so it has to be set
  // whenever the font is selected.
  SetTextColor(handle_, static_cast<COLORREF>(ColorToRGB(font_->Color())));
}

void TCanvas::selectPen() {
  SelectObject(handle_, pen_->Handle());
  // The mix mode also belongs to the DC, so it is renewed together with the pen.
  SetROP2(handle_, kPenModes[pen_->Mode()]);
}

// A solid brush paints text and hatch backgrounds in its colour; any other style leaves
// them transparent.
void TCanvas::selectBrush() {
  HBRUSH b = brush_->Handle();
  UnrealizeObject(b);
  SelectObject(handle_, b);
  COLORREF rgb = static_cast<COLORREF>(ColorToRGB(brush_->Color()));
  if (brush_->Style() == bsSolid) {
    SetBkColor(handle_, rgb);
    SetBkMode(handle_, OPAQUE);
  } else {
    // The inverse of the brush colour, with the top byte masked off to keep a plain RGB value:
    // 0x0000FF becomes 0xFFFF00.
    SetBkColor(handle_, ~rgb & 0xFFFFFF);
    SetBkMode(handle_, TRANSPARENT);
  }
}

// Puts stock objects in place of the canvas's own, because GDI does not delete a pen or brush
// properly while a DC still has it selected. Only the three object bits are cleared; csHandleValid
// stays, so the DC remains attached.
void TCanvas::deselectHandles() {
  if (!handle_) return;
  TCanvasStates selected = state_ * TCanvasStates{csFontValid, csPenValid, csBrushValid};
  if (selected.Empty()) return;
  SelectObject(handle_, GetStockObject(BLACK_PEN));
  SelectObject(handle_, GetStockObject(HOLLOW_BRUSH));
  SelectObject(handle_, GetStockObject(SYSTEM_FONT));
  state_ -= selected;
}

// A font, pen or brush about to change lets go of its GDI object: the DC gets the stock
// object back first, and the new one is selected when next needed.
void TCanvas::fontChanging(TObject*) {
  // The bit is set only while a DC is attached, so handle_ needs no test of its own here or in the
  // pen and brush handlers.
  if (state_.Contains(csFontValid)) {
    SelectObject(handle_, GetStockObject(SYSTEM_FONT));
    state_.Exclude(csFontValid);
  }
}

void TCanvas::penChanging(TObject*) {
  if (state_.Contains(csPenValid)) {
    SelectObject(handle_, GetStockObject(BLACK_PEN));
    state_.Exclude(csPenValid);
  }
}

void TCanvas::brushChanging(TObject*) {
  if (state_.Contains(csBrushValid)) {
    SelectObject(handle_, GetStockObject(HOLLOW_BRUSH));
    state_.Exclude(csBrushValid);
  }
}

// Clears the object bits, so the next drawing call selects font, pen and brush afresh. That also
// renews the colours and modes set with them, which matters after code has altered the DC through
// Handle().
void TCanvas::Refresh() { deselectHandles(); }

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  // Zeroed first, so the result is an empty rectangle if GetClipBox fails.
  TRect r{};
  GetClipBox(handle_, &r);
  return r;
}

TCanvasOrientation TCanvas::CanvasOrientation() {
  // Asks only a DC that is already there and never creates one; without a DC the answer is left to
  // right.
  if (handle_ && (GetLayout(handle_) & LAYOUT_RTL)) return coRightToLeft;
  return coLeftToRight;
}

// The owning thread may enter again, as critical sections are recursive, but each Lock or
// successful TryLock needs its own Unlock. The drawing methods here do not take the lock
// themselves.
void TCanvas::Lock() {
  EnterCriticalSection(&lock_);
  ++lockCount_;
}

void TCanvas::Unlock() {
  // Lowered before leaving, so that lockCount_ is changed only by the thread that holds the
  // section.
  --lockCount_;
  LeaveCriticalSection(&lock_);
}

bool TCanvas::TryLock() {
  // A failed attempt leaves lockCount_ alone, and the caller must not call Unlock for it.
  if (!TryEnterCriticalSection(&lock_)) return false;
  ++lockCount_;
  return true;
}

void TCanvas::Changed() {
  if (onChange_) onChange_(this);
}

void TCanvas::Changing() {
  if (onChanging_) onChanging_(this);
}

// --- Shapes ------------------------------------------------------------------------------

void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  // The scope opens before RequiredState, here and in the other shapes, so that whatever an
  // OnChanging handler does to the pen, brush or DC is taken up before drawing.
  ChangeScope scope(this);
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Arc(handle_, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Chord(handle_, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Pie(handle_, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

// The corners give the bounding box, whose right and bottom edges GDI leaves out: X1 = 0 and X2 =
// 10 cover columns 0 to 9.
void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Ellipse(handle_, X1, Y1, X2, Y2);
}

void TCanvas::Ellipse(const TRect& Rect) { Ellipse(Rect.left, Rect.top, Rect.right, Rect.bottom); }

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Rectangle(handle_, X1, Y1, X2, Y2);
}

void TCanvas::Rectangle(const TRect& Rect) { Rectangle(Rect.left, Rect.top, Rect.right, Rect.bottom); }

// X3 and Y3 are the width and height of the ellipse that rounds the corners, so X3 = 8 gives a
// horizontal radius of 4.
void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::RoundRect(handle_, X1, Y1, X2, Y2, X3, Y3);
}

// GDI closes the figure from the last point back to the first, so the first need not be repeated.
// Polyline leaves it open.
void TCanvas::Polygon(std::span<const TPoint> Points) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polygon(handle_, Points.data(), static_cast<int>(Points.size()));
}

void TCanvas::Polyline(std::span<const TPoint> Points) {
  ChangeScope scope(this);
  // A line has no interior, yet the brush matters: selectBrush sets the background colour and mode
  // that decide how the gaps of a dashed pen look.
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::Polyline(handle_, Points.data(), static_cast<int>(Points.size()));
}

// Takes a start point and then three points for each curve, so two joined curves need 7 points.
void TCanvas::PolyBezier(std::span<const TPoint> Points) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::PolyBezier(handle_, Points.data(), static_cast<DWORD>(Points.size()));
}

// Starts at the current pen position, so it takes three points for each curve with no start point,
// and it leaves the pen at the last one.
void TCanvas::PolyBezierTo(std::span<const TPoint> Points) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::PolyBezierTo(handle_, Points.data(), static_cast<DWORD>(Points.size()));
}

void TCanvas::PolyPolyline(std::span<const TPoint> Points, std::span<const DWORD> Counts) {
  DWORD total = 0;
  for (DWORD c : Counts) total += c;
  // Thrown before the scope exists, so a rejected call fires neither OnChanging nor OnChange.
  // Points beyond the total are ignored: counts of 2 and 3 use the first five.
  if (total > Points.size()) throw EInvalidOperation("PolyPolyline counts exceed the points given");
  ChangeScope scope(this);
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::PolyPolyline(handle_, Points.data(), Counts.data(), static_cast<DWORD>(Counts.size()));
}

// --- Lines and pixels --------------------------------------------------------------------

void TCanvas::MoveTo(Integer X, Integer Y) {
  // Nothing is drawn, so no change events are fired and no pen is needed.
  RequiredState({csHandleValid});
  MoveToEx(handle_, X, Y, nullptr);
}

// Draws from the current position up to but not including (X, Y), then makes that point the
// current position.
void TCanvas::LineTo(Integer X, Integer Y) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  ::LineTo(handle_, X, Y);
}

// Reads the position from the DC; penPos_ only carries it from one DC to the next.
TPoint TCanvas::PenPos() {
  RequiredState({csHandleValid});
  POINT p{};
  GetCurrentPositionEx(handle_, &p);
  return p;
}

TColor TCanvas::Pixels(Integer X, Integer Y) {
  RequiredState({csHandleValid});
  // GetPixel returns CLR_INVALID for a point outside the clipping region, which arrives here as a
  // TColor of -1.
  return TColor(static_cast<int32_t>(GetPixel(handle_, X, Y)));
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csPenValid});
  SetPixel(handle_, X, Y, static_cast<COLORREF>(ColorToRGB(Value)));
}

// --- Areas -------------------------------------------------------------------------------

void TCanvas::FillRect(const TRect& Rect) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csBrushValid});
  ::FillRect(handle_, &Rect, brush_->Handle());
}

void TCanvas::FrameRect(const TRect& Rect) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csBrushValid});
  ::FrameRect(handle_, &Rect, brush_->Handle());
}

// Drawn with XOR, so a second call with the same rectangle removes it again.
void TCanvas::DrawFocusRect(const TRect& Rect) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csBrushValid});
  ::DrawFocusRect(handle_, &Rect);
}

void TCanvas::FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csBrushValid});
  // With fsSurface the fill spreads over connected pixels that have Color; otherwise Color is the
  // border at which it stops.
  ExtFloodFill(handle_, X, Y, static_cast<COLORREF>(ColorToRGB(Color)),
               FillStyle == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER);
}

// --- Text --------------------------------------------------------------------------------

void TCanvas::TextOut(Integer X, Integer Y, const std::string& Text) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  Integer width = TextWidth(Text);
  // On a right-to-left DC the start moves by the text's width plus one: X = 10 with a width of 40
  // becomes 51.
  if (CanvasOrientation() == coRightToLeft) X += width + 1;
  ExtTextOutA(handle_, X, Y, static_cast<UINT>(textFlags_), nullptr, Text.data(), static_cast<UINT>(Text.size()),
              nullptr);
  // Leaves the pen behind the text so that output can go on from PenPos. On a left-to-right DC, X
  // = 10 and a width of 40 put it at 50.
  MoveTo(X + width, Y);
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const std::string& Text) {
  ChangeScope scope(this);
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = ETO_CLIPPED | static_cast<UINT>(textFlags_);
  // Fills the whole rectangle with the background colour that selectBrush put in the DC; a bsClear
  // brush leaves what is beneath the text. Unlike TextOut, this method does not move the pen.
  if (brush_->Style() != bsClear) options |= ETO_OPAQUE;
  if (CanvasOrientation() == coRightToLeft) X += TextWidth(Text) + 1;
  ExtTextOutA(handle_, X, Y, options, &Rect, Text.data(), static_cast<UINT>(Text.size()), nullptr);
}

TSize TCanvas::TextExtent(const std::string& Text) {
  // The DC measures with whatever font it has selected, so the canvas's font must be in place
  // first.
  RequiredState({csHandleValid, csFontValid});
  SIZE size{0, 0};
  GetTextExtentPoint32A(handle_, Text.data(), static_cast<int>(Text.size()), &size);
  return size;
}

// --- Graphics and copies -----------------------------------------------------------------

// A mono image drawn on colour paints its 0 bits in the font colour and its 1 bits in the
// brush colour; the DC's colours are put back afterwards, since the selected font and
// brush still count as valid.
void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  // Returns before StretchDraw opens its scope, so a null or empty graphic fires no events.
  if (!Graphic || Graphic->Empty()) return;
  StretchDraw(Rect(X, Y, X + Graphic->Width(), Y + Graphic->Height()), Graphic);
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  ChangeScope scope(this);
  RequiredState({csHandleValid});
  COLORREF oldBk = SetBkColor(handle_, static_cast<COLORREF>(ColorToRGB(brush_->Color())));
  COLORREF oldText = SetTextColor(handle_, static_cast<COLORREF>(ColorToRGB(font_->Color())));
  {
    // Runs even if the graphic's Draw throws. The inner block makes it run before the scope's
    // destructor too, so an OnChange handler finds the DC's former colours restored.
    ScopeExit atEnd([&] { SetBkColor(handle_, oldBk); SetTextColor(handle_, oldText); });
    Graphic->Draw(this, Rect);
  }
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  ChangeScope scope(this);
  // The font and brush are needed for their colours: a copy from a monochrome source turns 0 bits
  // into the text colour and 1 bits into the background colour.
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // Canvas must not be null. Its DC is created here if it has none yet.
  Canvas->RequiredState({csHandleValid, csBrushValid});
  StretchBlt(handle_, Dest.left, Dest.top, Dest.right - Dest.left, Dest.bottom - Dest.top, Canvas->handle_,
             Source.left, Source.top, Source.right - Source.left, Source.bottom - Source.top,
             static_cast<DWORD>(copyMode_));
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->Empty()) return;
  ChangeScope scope(this);
  RequiredState({csHandleValid, csBrushValid});
  Integer dw = Dest.right - Dest.left, dh = Dest.bottom - Dest.top;
  Integer sw = Source.right - Source.left, sh = Source.bottom - Source.top;
  // The image first, then the brush through a mask that is white where the image has
  // Color: raster operation DSPDxax keeps the destination where the mask is black and
  // takes the brush where it is white.
  const GdiBitmap mask(Bitmap->buildMask(Color));
  HDC src = Bitmap->Canvas()->Handle();
  StretchBlt(handle_, Dest.left, Dest.top, dw, dh, src, Source.left, Source.top, sw, sh, SRCCOPY);
  {
    BitmapDC maskDC(mask.Handle());
    // GDI maps the mask's 0 bits to the text colour and its 1 bits to the background colour. These
    // must be pure black and white for the raster operation to select whole pixels.
    COLORREF oldText = SetTextColor(handle_, 0x000000);
    COLORREF oldBk = SetBkColor(handle_, 0xFFFFFF);
    // The operation computes D xor (S and (P xor D)). With D = 0x0F and P = 0x33, a mask byte of
    // 0xFF gives 0x33, the brush, and 0x00 gives 0x0F, the image just copied.
    StretchBlt(handle_, Dest.left, Dest.top, dw, dh, maskDC.dc, Source.left, Source.top, sw, sh, 0x00E20746);
    // The font and brush bits stay set during this method, so the colours that go with them must
    // be restored by hand.
    SetTextColor(handle_, oldText);
    SetBkColor(handle_, oldBk);
  }
}
