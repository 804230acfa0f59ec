// Drawing routines of the extended editors.
#include "cx/editors/support/cxExtEditUtils.h"

#include "platform/gui/ImgList.h"

#include <algorithm>
#include <array>

#include "cx/editors/cxEditUtils.h"
#include "platform/gui/Forms.h"

namespace {

// A line through the points drawn with the pen, the last point included (the pen leaves
// the end point of a segment out).
template <size_t N>
void drawPenLine(TcxCanvas* ACanvas, const std::array<TPoint, N>& APoints, TColor AColor) {
  TCanvas* canvas = ACanvas->Canvas();
  canvas->Pen()->SetColor(AColor);
  // The style is set as well as the colour, because the pen may still carry another style from
  // earlier drawing on the same canvas.
  canvas->Pen()->SetStyle(psSolid);
  canvas->Polyline(std::span<const TPoint>(APoints.data(), APoints.size()));
  // Polyline stops short of its final point, so that pixel is set by hand. The array needs at
  // least one point, as back() of an empty one is undefined.
  canvas->SetPixels(APoints.back().x, APoints.back().y, AColor);
}

// Fills the shape and outlines it in the same colour, so the pixels on its boundary belong to the
// body as well. Polygon joins the last point to the first by itself, and the list need not repeat
// its start.
template <size_t N>
void drawBody(TcxCanvas* ACanvas, const std::array<TPoint, N>& APoints, TColor AColor) {
  TCanvas* canvas = ACanvas->Canvas();
  canvas->Pen()->SetColor(AColor);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Brush()->SetColor(AColor);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Polygon(std::span<const TPoint>(APoints.data(), APoints.size()));
}

// The point lists of one thumb: highlight, shadow and dark edges, and the body.
struct ThumbLines {
  // Each edge has room for four points, but some use three. The unused slot stays at (0, 0), so
  // the counts below must be respected or a line would run to the canvas origin.
  std::array<TPoint, 4> Highlight;
  std::array<TPoint, 4> Shadow;
  std::array<TPoint, 4> Dark;
  size_t HighlightCount, ShadowCount, DarkCount;
  // Always six points: the tip is two pixels wide, which takes two points of its own.
  std::array<TPoint, 6> Body;
};

// The run-time counterpart of drawPenLine, for lists that are only partly filled. ACount must lie
// between 1 and 4, since the last point is read at ACount - 1.
void drawLine(TcxCanvas* ACanvas, const std::array<TPoint, 4>& APoints, size_t ACount, TColor AColor) {
  TCanvas* canvas = ACanvas->Canvas();
  canvas->Pen()->SetColor(AColor);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Polyline(std::span<const TPoint>(APoints.data(), ACount));
  canvas->SetPixels(APoints[ACount - 1].x, APoints[ACount - 1].y, AColor);
}

// The body in AColor, then the edges of the look.
void drawThumbEdges(TcxCanvas* ACanvas, const ThumbLines& L, TColor AColor, TcxLookAndFeelKind AKind) {
  // The body goes first, so that the edges are drawn over it. Among the edges the highlight comes
  // first and the dark one last, so the dark colour wins at a shared point such as the tip.
  drawBody(ACanvas, L.Body, AColor);
  switch (AKind) {
    // The flat look leaves out the inner shadow line and draws the outer dark edge in the softer
    // shadow colour.
    case lfFlat:
      drawLine(ACanvas, L.Highlight, L.HighlightCount, clBtnHighlight);
      drawLine(ACanvas, L.Dark, L.DarkCount, clBtnShadow);
      break;
    case lfStandard:
      drawLine(ACanvas, L.Highlight, L.HighlightCount, clBtnHighlight);
      drawLine(ACanvas, L.Shadow, L.ShadowCount, clBtnShadow);
      drawLine(ACanvas, L.Dark, L.DarkCount, cl3DDkShadow);
      break;
    // Highlight and dark edge together run round the whole thumb, so one colour for both gives a
    // plain outline.
    case lfUltraFlat:
      drawLine(ACanvas, L.Highlight, L.HighlightCount, clWindowText);
      drawLine(ACanvas, L.Dark, L.DarkCount, clWindowText);
      break;
    default:
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Colour box and bevel frame.

void cxDrawColorBox(TcxCanvas* ACanvas, const TRect& ARect, TColor AFrameColor, TcxDefaultColorStyle AStyle,
                    TColor ABackgroundColor, TColor AColor) {
  // Right and bottom are exclusive here, unlike in cxDrawBevelFrame. A box from 0 to 10 has its
  // outer frame on pixels 0 and 9, the second on 1 and 8, and an inside from 2 to 8.
  if (ARect.right <= ARect.left || ARect.bottom <= ARect.top) return;
  TCanvas* canvas = ACanvas->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  TRect r = ARect;
  ACanvas->DrawFrame(r, ABackgroundColor);
  InflateRect(&r, -1, -1);
  // A box only as large as its frames has no inside: what is left of it must not be drawn
  // (an inverted rectangle would paint outside the box).
  if (r.right <= r.left || r.bottom <= r.top) return;
  ACanvas->DrawFrame(r, AFrameColor);
  InflateRect(&r, -1, -1);
  if (r.right <= r.left || r.bottom <= r.top) return;
  switch (AStyle) {
    case cxdcClear:
      ACanvas->SetBrushColor(ABackgroundColor);
      ACanvas->FillRectangle(r);
      break;
    case cxdcHatched: {
      // The inside is filled with the background before the hatch, which itself paints only lines
      // in AColor.
      ACanvas->SetBrushColor(ABackgroundColor);
      ACanvas->FillRectangle(r);
      canvas->Pen()->SetColor(ABackgroundColor);
      canvas->Pen()->SetStyle(psSolid);
      canvas->Brush()->SetColor(AColor);
      canvas->Brush()->SetStyle(bsDiagCross);
      // The rectangle reaches one pixel over the inside on each side; its outline is drawn
      // over by the frame again below.
      canvas->Rectangle(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
      // Back to a solid brush at once, so the hatch does not carry over into later drawing.
      canvas->Brush()->SetStyle(bsSolid);
      // The corner points are actual pixels, so right and bottom are r.right and r.bottom without
      // a further step. With an inside from 2 to 8 the path runs through 1 and 8, exactly the ring
      // the frame had before the hatch covered it.
      const std::array<TPoint, 5> frame{TPoint{r.left - 1, r.top - 1}, TPoint{r.right, r.top - 1},
                                        TPoint{r.right, r.bottom}, TPoint{r.left - 1, r.bottom},
                                        TPoint{r.left - 1, r.top - 1}};
      drawPenLine(ACanvas, frame, AFrameColor);
      break;
    }
    // The plain colour, text and custom styles all end here: the box itself looks the same for
    // them.
    default:
      ACanvas->SetBrushColor(AColor);
      ACanvas->FillRectangle(r);
      break;
  }
  canvas->Brush()->SetStyle(bsSolid);
}

void cxDrawBevelFrame(TcxCanvas* ACanvas, const TRect& ARect, TColor ATopLeftColor, TRect& AInnerRect,
                      TColor ABottomRightColor) {
  const TRect& r = ARect;
  // This path takes the bottom-left and top-right corners for the top-left colour; the two
  // segments below start one pixel further on to leave them alone.
  const TPoint topLeft[] = {{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}};
  cxDrawPolyLine(ACanvas, topLeft, 3, ATopLeftColor);
  // With only two rows no pixel lies between the corners, and the segment would run backwards over
  // the top-right one.
  if (r.bottom - 1 >= r.top + 1) {
    const TPoint right[] = {{r.right, r.top + 1}, {r.right, r.bottom - 1}};
    cxDrawPolyLine(ACanvas, right, 2, ABottomRightColor);
  }
  if (r.right >= r.left + 1) {
    const TPoint bottom[] = {{r.left + 1, r.bottom}, {r.right, r.bottom}};
    cxDrawPolyLine(ACanvas, bottom, 2, ABottomRightColor);
  }
  // The new rectangle is complete before it is assigned, so ARect and AInnerRect may be the same
  // variable. It is not clamped: a frame one or two pixels wide gives right below left.
  AInnerRect = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

// ---------------------------------------------------------------------------------------
// Thumbs.

void cxDrawThumbBottomRight(TcxCanvas* ACanvas, const TRect& ARect, Integer AOrientation, TColor AColor,
                            TcxLookAndFeelKind AKind, Integer ALength) {
  // The tip's depth and its offset from the side are both h, so the point is centred when the
  // thumb is 2 * h across.
  const Integer h = ALength / 2;
  const TRect& R = ARect;
  ThumbLines L{};
  if (AOrientation == 0) {
    // The row where the straight sides end and the slopes begin. For a rectangle (0, 0, 10, 20)
    // and ALength 10, h is 5, y1 is 15 and the tip lies at (5, 20).
    const Integer y1 = R.bottom - h;
    L.Highlight = {TPoint{R.right, R.top}, TPoint{R.left, R.top}, TPoint{R.left, y1}, TPoint{R.left + h, R.bottom}};
    L.HighlightCount = 4;
    L.Shadow = {TPoint{R.left + h, R.bottom - 1}, TPoint{R.right - 1, y1}, TPoint{R.right - 1, R.top + 1}};
    L.ShadowCount = 3;
    L.Dark = {TPoint{R.left + h, R.bottom}, TPoint{R.right, y1}, TPoint{R.right, R.top}};
    L.DarkCount = 3;
    L.Body = {TPoint{R.right - 1, R.top + 1}, TPoint{R.left + 1, R.top + 1}, TPoint{R.left + 1, y1},
              TPoint{R.left + h - 1, R.bottom - 1}, TPoint{R.left + h, R.bottom - 1}, TPoint{R.right - 1, y1}};
  } else {
    const Integer x1 = R.right - h;
    L.Highlight = {TPoint{R.left, R.bottom}, TPoint{R.left, R.top}, TPoint{x1, R.top}, TPoint{R.right, R.top + h}};
    L.HighlightCount = 4;
    L.Shadow = {TPoint{R.left + 1, R.bottom}, TPoint{x1, R.bottom}, TPoint{R.right - 1, R.bottom - h + 1}};
    L.ShadowCount = 3;
    // In the vertical case the dark edge runs one row below R.bottom. With R (0, 0, 20, 10) and h
    // = 5 the highlight ends at (20, 5) and the dark edge at (20, 6), a tip two rows high.
    L.Dark = {TPoint{R.left, R.bottom + 1}, TPoint{x1, R.bottom + 1}, TPoint{R.right, R.bottom - h + 1}};
    L.DarkCount = 3;
    L.Body = {TPoint{R.left + 1, R.bottom}, TPoint{R.left + 1, R.top + 1}, TPoint{x1, R.top + 1},
              TPoint{R.right - 1, R.top + h}, TPoint{R.right - 1, R.top + h + 1}, TPoint{x1, R.bottom}};
  }
  drawLine(ACanvas, L.Highlight, L.HighlightCount, clWindow);
  drawLine(ACanvas, L.Shadow, L.ShadowCount, clBtnShadow);
  drawLine(ACanvas, L.Dark, L.DarkCount, clWindowText);
  drawThumbEdges(ACanvas, L, AColor, AKind);
}

void cxDrawThumbTopLeft(TcxCanvas* ACanvas, const TRect& ARect, Integer AOrientation, TColor AColor,
                        TcxLookAndFeelKind AKind, Integer ALength) {
  const Integer h = ALength / 2;
  const TRect& R = ARect;
  ThumbLines L{};
  if (AOrientation == 0) {
    // Mirrors the downward thumb: the shoulders lie h below the top. For (0, 0, 10, 20) and h = 5
    // the slopes run from row 5 to the tip at (5, 0).
    const Integer y1 = R.top + h;
    L.Highlight = {TPoint{R.left, R.bottom}, TPoint{R.left, y1}, TPoint{R.left + h, R.top}};
    L.HighlightCount = 3;
    L.Shadow = {TPoint{R.left + h, R.top + 1}, TPoint{R.right - 1, y1}, TPoint{R.right - 1, R.bottom - 1},
                TPoint{R.left, R.bottom - 1}};
    L.ShadowCount = 4;
    L.Dark = {TPoint{R.left + h, R.top}, TPoint{R.right, y1}, TPoint{R.right, R.bottom}, TPoint{R.left, R.bottom}};
    L.DarkCount = 4;
    // The body stops two rows short of the bottom, leaving one for the shadow line and one for the
    // dark edge.
    L.Body = {TPoint{R.right - 1, R.bottom - 2}, TPoint{R.left + 1, R.bottom - 2}, TPoint{R.left + 1, y1},
              TPoint{R.left + h - 1, R.top + 2}, TPoint{R.left + h, R.top + 2}, TPoint{R.right - 1, y1}};
  } else {
    const Integer x1 = R.left + h;
    L.Highlight = {TPoint{R.right, R.top}, TPoint{x1, R.top}, TPoint{R.left, R.top + h}};
    L.HighlightCount = 3;
    L.Shadow = {TPoint{R.right - 1, R.top + 1}, TPoint{R.right - 1, R.bottom}, TPoint{x1, R.bottom},
                TPoint{R.left + 1, R.bottom - h + 1}};
    L.ShadowCount = 4;
    L.Dark = {TPoint{R.right, R.top}, TPoint{R.right, R.bottom + 1}, TPoint{x1, R.bottom + 1},
              TPoint{R.left, R.bottom - h + 1}};
    L.DarkCount = 4;
    L.Body = {TPoint{R.right - 2, R.bottom}, TPoint{R.right - 2, R.top + 1}, TPoint{x1, R.top + 1},
              TPoint{R.left + 1, R.top + h}, TPoint{R.left + 1, R.top + h + 1}, TPoint{x1, R.bottom}};
  }
  drawThumbEdges(ACanvas, L, AColor, AKind);
}

// ---------------------------------------------------------------------------------------
// Text flags and fonts.

Integer cxMakeTextFlags(Integer ABase, TAlignment AHorzAlignment, TcxEditVertAlignment AVertAlignment,
                        bool AShowPrefix, bool AWindowsFlags, Integer ATabs, bool AWordBreak, bool AEndEllipsis) {
  Integer flags = ABase;
  if (AWindowsFlags) {
    // Left and top need no bit, as DT_LEFT and DT_TOP are zero. DrawText honours the vertical bits
    // only for single-line text, so DT_SINGLELINE has to come in through ABase.
    if (AHorzAlignment == taRightJustify) flags |= DT_RIGHT;
    else if (AHorzAlignment == taCenter) flags |= DT_CENTER;
    if (AVertAlignment == taBottomJustify) flags |= DT_BOTTOM;
    else if (AVertAlignment == taVCenter) flags |= DT_VCENTER;
    // The prefix bit has opposite senses: the platform's flag switches prefixes off, while the
    // canvas flag below switches them on.
    if (!AShowPrefix) flags |= DT_NOPREFIX;
    if (AWordBreak) flags |= DT_WORDBREAK;
    if (AEndEllipsis) flags |= DT_END_ELLIPSIS;
    if (ATabs > 0) flags |= DT_EXPANDTABS | DT_TABSTOP;
  } else {
    // Indexed by the enumeration's ordinal, so the order of these entries must follow the order of
    // the alignment values. Here left and top have bits of their own.
    static const Integer horz[] = {0x1, 0x2, 0x4};  // left, right, centre
    static const Integer vert[] = {0x8, 0x10, 0x20};  // top, bottom, centre
    flags |= horz[static_cast<int>(AHorzAlignment)];
    flags |= vert[static_cast<int>(AVertAlignment)];
    if (AShowPrefix) flags |= 0x200;
    if (AWordBreak) flags |= 0x400;
    if (AEndEllipsis) flags |= 0x800;
    if (ATabs > 0) flags |= 0x100;
  }
  return flags;
}

bool cxSelectRotatedFont(TCanvas* ACanvas, TFont* AFont, Integer AAngle) {
  ACanvas->Font()->Assign(AFont);
  // The metrics are those of the font just assigned: it is selected first.
  ACanvas->RequiredState({csHandleValid, csFontValid});
  TEXTMETRICA metrics{};
  GetTextMetricsA(ACanvas->Handle(), &metrics);
  const bool trueType = (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
  if (!trueType) return false;
  // The remainder of a negative number is negative in C++, hence the added 360: -90 becomes 270,
  // and 450 becomes 90.
  const Integer angle = (AAngle % 360 + 360) % 360;
  // An unturned font needs no new handle, but the answer is still true because the font could be
  // turned.
  if (angle == 0) return true;
  LOGFONTA logFont{};
  GetObjectA(ACanvas->Font()->Handle(), sizeof(logFont), &logFont);
  // Windows counts in tenths of a degree, so 270 becomes 2700. Escapement and orientation are kept
  // equal, so that the letters turn together with their line.
  logFont.lfEscapement = angle * 10;
  logFont.lfOrientation = angle * 10;
  ACanvas->Font()->SetHandle(CreateFontIndirectA(&logFont));
  return true;
}

// ---------------------------------------------------------------------------------------
// Parent background and shift state.

namespace {
// The parent's painting of its graphic children, reached from outside the class.
struct ChildPainting : TWinControl {
  using TWinControl::PaintControls;
};
}  // namespace

void cxDrawParentBackground(TControl* AControl, HDC ADC, bool ADraw) {
  TWinControl* parent = AControl ? AControl->Parent() : nullptr;
  if (!parent || !ADraw) return;
  // The saved state undoes the origin shift and whatever the parent's painting changes in the
  // device context.
  const int saved = SaveDC(ADC);
  POINT origin{0, 0};
  // Moves the parent's point (Left, Top) to the spot where the control's own (0, 0) is drawn. For
  // a control at (20, 30), the parent's pixel (25, 30) lands at (5, 0).
  OffsetWindowOrgEx(ADC, AControl->Left(), AControl->Top(), &origin);
  if (parent->HandleAllocated())
    SendMessageA(parent->WindowHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(ADC), 0);
  (parent->*(&ChildPainting::PaintControls))(ADC, nullptr);
  RestoreDC(ADC, saved);
}

TShiftState cxGetShiftState() { return KeyboardStateToShiftState(); }

// ---------------------------------------------------------------------------------------
// Rectangles.

TRect inflateSides(const TRect& R, Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
  // Each delta is simply added, so growing a rectangle takes negative values on the left and top:
  // -1, -1, 1, 1 widens it by one all round.
  return TRect{R.left + ALeft, R.top + ATop, R.right + ARight, R.bottom + ABottom};
}

Integer clampedWidth(const TRect& R) { return std::max<Integer>(0, R.right - R.left); }

Integer clampedHeight(const TRect& R) { return std::max<Integer>(0, R.bottom - R.top); }

std::unique_ptr<TImageList> cxLoadResourceImageList(std::span<const char* const> ANames, TColor AMaskColor) {
  auto images = std::unique_ptr<TImageList>(New<TImageList>(nullptr));
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  bool first = true;
  for (const char* name : ANames) {
    TBitmap bitmap;
    bitmap.LoadFromResourceName(instance, name);
    // The first bitmap fixes the size before any image is added. An empty ANames leaves the list
    // empty and its size unset.
    if (first) {
      images->SetWidth(bitmap.Width());
      images->SetHeight(bitmap.Height());
      first = false;
    }
    images->AddMasked(&bitmap, AMaskColor);
  }
  return images;
}

// ---------------------------------------------------------------------------------------
// Integer texts and variants.

bool cxIsIntegerText(const std::string& AText) {
  const std::string text = Trim(AText);
  Integer value = 0;
  return !text.empty() && TryStrToInt(text, value);
}

Integer cxTextToInteger(const std::string& AText, bool AStopAtOther) {
  // A whole literal keeps its own meaning: collecting the decimal digits of "$1F" would
  // read 1 for the 31 the text says.
  Integer value = 0;
  // Trimmed again, because cxIsIntegerText reports only whether the text is valid and not its
  // value.
  if (cxIsIntegerText(AText) && TryStrToInt(Trim(AText), value)) return value;
  std::string digits;
  for (char ch : AText) {
    // Signs are collected wherever they stand, so "1-2" stays "1-2", is no number and gives 0.
    // With AStopAtOther "12 345" ends at the blank and gives 12.
    if (ch == '-' || (ch >= '0' && ch <= '9'))
      digits += ch;
    else if (AStopAtOther)
      break;
  }
  // A run of digits too long for 32 bits, such as "99999999999", fails the conversion and also
  // ends as 0, so a caller cannot tell it from a real zero.
  if (digits.empty() || !TryStrToInt(digits, value)) return 0;
  return value;
}

// Judges the stored type and not the content: a text that spells a number, or a floating-point
// 5.0, is not an integer here.
bool cxIsIntegerVariant(const Variant& AValue) {
  switch (VarType(AValue)) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

// Null and unassigned are two separate states, so both are tested; cxIsIntegerVariant answers
// false for either.
bool cxVarIsBlank(const Variant& AValue) { return AValue.IsNull() || AValue.IsEmpty(); }
