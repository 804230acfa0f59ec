/*
 * Paints the pieces controls are built from (borders, buttons, check boxes, headers, footers,
 * tabs, scroll bars) in several interchangeable looks. A common base painter composes each element
 * from smaller hooks for edges, face colours and border widths, and the derived painters replace
 * those hooks or whole elements. The themed painter asks for a theme handle at the moment of
 * drawing or measuring and falls back to the classic code when there is none, so measuring and
 * drawing must test the same theme class. Glyph bitmaps, page patterns and a palette listener are
 * shared by the painters; Initialize builds them and registers the painters, and Finalize releases
 * them.
 */
#include "cx/foundation/cxLookAndFeelPainters.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <vssym32.h>

#include "cx/foundation/cxRadioButtonImageList.h"
#include "cx/foundation/cxStyles.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/UnitPtr.h"

RTL_IMPLEMENT_CLASS(TcxCustomLookAndFeelPainter)
RTL_IMPLEMENT_CLASS(TcxStandardLookAndFeelPainter)
RTL_IMPLEMENT_CLASS(TcxFlatLookAndFeelPainter)
RTL_IMPLEMENT_CLASS(TcxUltraFlatLookAndFeelPainter)
RTL_IMPLEMENT_CLASS(TcxWinXPLookAndFeelPainter)

namespace {

// Null until Initialize creates it with the size of the first glyph, and null again after
// Finalize; the indicator drawing tests for that and then leaves the glyph out. The image order
// has to match the indicator kinds, because the index is the kind minus one.
UnitPtr<TImageList> indicatorImages;
// Index 0 holds the "on" glyph and index 1 the "off" glyph, in the order of the resource names in
// Initialize. Reached through cxAutoHideBitmap, which checks the index.
std::unique_ptr<TBitmap> autoHideBitmaps[2];
// Checkerboard patterns for the page areas of scroll bars: index 0 for the normal state, index 1
// for the pressed one. They hold resolved RGB values, so they have to be refilled after a change
// of the system colours.
std::unique_ptr<TBitmap> pageBitmaps[2];
// Its handler refers to radioImagesClearer by raw pointer, so this object has to be destroyed
// before that one.
UnitPtr<TcxSystemPaletteChangedNotifier> radioImagesNotifier;

// Clears the radio-button glyphs when the system colours change (the next draw rebuilds
// them in the new colours).
class RadioImagesClearer : public TObject {
public:
  void Changed(TObject*) { cxGetRadioButtonImageList()->Clear(); }
};
// The object behind the notifier's event handler. Initialize creates it before the notifier and
// Finalize releases it after the notifier, so that the handler has a live target as long as it can
// be called.
UnitPtr<RadioImagesClearer> radioImagesClearer;

// A positive D grows the rectangle on its four sides and a negative one shrinks it: (0, 0, 16, 16)
// with -2 gives (2, 2, 14, 14). A rectangle that is too small comes out inverted, (0, 0, 3, 3)
// with -2 giving (2, 2, 1, 1), so callers that need a real area check the result with isEmptyRect.
TRect inflated(TRect R, Integer D) {
  InflateRect(&R, D, D);
  return R;
}

// Works on a copy passed by value, so the caller's rectangle stays where it was; the size does not
// change.
TRect offsetBy(TRect R, Integer DX, Integer DY) {
  OffsetRect(&R, DX, DY);
  return R;
}

// Right and bottom are exclusive, so equal edges already mean no pixels. Inverted rectangles, as
// inflated() can produce, count as empty too.
bool isEmptyRect(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

// Leaves AColor behind as the canvas's brush colour. It sets the colour and not the style, which
// is why code that switches to a clear or patterned brush sets bsSolid again when it is done.
void fill(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  ACanvas->SetBrushColor(AColor);
  ACanvas->Canvas()->FillRect(R);
}

void setPixel(TcxCanvas* ACanvas, Integer X, Integer Y, TColor AColor) { ACanvas->SetPixel(X, Y, AColor); }

// A one-pixel line from (X1, Y1) to (X2, Y2), both ends included.
void line(TcxCanvas* ACanvas, Integer X1, Integer Y1, Integer X2, Integer Y2, TColor AColor) {
  // The pen is set up completely on each call, because other drawing code leaves its own colour,
  // style and width on the shared canvas.
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetWidth(1);
  ACanvas->MoveTo(X1, Y1);
  ACanvas->LineTo(X2, Y2);
  // LineTo stops short of its end point, so the last pixel is set separately. This also makes a
  // line whose two ends coincide show up as one pixel.
  setPixel(ACanvas, X2, Y2, AColor);
}

// Translates alignment into the canvas's text flags. The centred cases sit in the default
// branches, so an alignment value outside the named ones is drawn centred.
Integer textFlags(TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine, bool AEndEllipsis) {
  Integer flags = 0;
  switch (AHorz) {
    case taLeftJustify: flags |= cxAlignLeft; break;
    case taRightJustify: flags |= cxAlignRight; break;
    default: flags |= cxAlignHCenter; break;
  }
  switch (AVert) {
    case vaTop: flags |= cxAlignTop; break;
    case vaBottom: flags |= cxAlignBottom; break;
    default: flags |= cxAlignVCenter; break;
  }
  // The two flags exclude each other: text either wraps at words or stays on one line.
  flags |= AMultiLine ? cxWordBreak : cxSingleLine;
  if (AEndEllipsis) flags |= cxShowEndEllipsis;
  return flags;
}

// Fills an 8 by 8 checkerboard. The side is even, so copies laid next to each other continue the
// pattern without a seam.
void fillPageBitmap(TBitmap* ABitmap, TColor AFirst, TColor ASecond) {
  ABitmap->SetPixelFormat(pf24bit);
  ABitmap->SetSize(8, 8);
  HDC dc = ABitmap->Canvas()->Handle();
  // System colours such as clBtnFace are symbolic values that GDI's SetPixel does not understand,
  // so they are resolved to RGB here. The bitmap therefore keeps the colours of this moment until
  // it is filled again.
  COLORREF first = static_cast<COLORREF>(ColorToRGB(AFirst)), second = static_cast<COLORREF>(ColorToRGB(ASecond));
  // A pixel takes the first colour when its x and y differ in parity: (0, 0) gets ASecond, (1, 0)
  // and (0, 1) get AFirst, and (1, 1) gets ASecond again.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, (x % 2) != (y % 2) ? first : second);
}

// GetModuleHandleA(nullptr) names the executable of the process, even when this code is linked
// into a DLL, so the bitmaps have to be among the executable's resources. The caller owns the
// result.
std::unique_ptr<TBitmap> loadBitmapResource(const char* AName) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromResourceName(GetModuleHandleA(nullptr), AName);
  return bitmap;
}

// --- Drawing shared by the standard and the flat painter.

// A raised outer 3D edge on all sides; the corners next to a left or right neighbour are
// softened so that adjacent cells read as one row.
void drawRaisedHeaderEdges(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors) {
  ACanvas->Draw3DEdge(R, false, true);
  // These pixels overwrite parts of the edge drawn above, so they must come after it. For R = (0,
  // 0, 20, 10) a left neighbour repaints (0, 1) and (0, 8) in the face colour; a right neighbour
  // repaints (19, 0) in the highlight colour and (19, 1) and (19, 8) in the face colour.
  if (ANeighbors.Contains(bLeft)) {
    setPixel(ACanvas, R.left, R.top + 1, clBtnFace);
    setPixel(ACanvas, R.left, R.bottom - 2, clBtnFace);
  }
  if (ANeighbors.Contains(bRight)) {
    setPixel(ACanvas, R.right - 1, R.top, clBtnHighlight);
    setPixel(ACanvas, R.right - 1, R.top + 1, clBtnFace);
    setPixel(ACanvas, R.right - 1, R.bottom - 2, clBtnFace);
  }
}

void drawRaisedDropDownButton(TcxCustomLookAndFeelPainter* APainter, TcxCanvas* ACanvas, const TRect& R,
                              TcxButtonState AState, bool AActive) {
  // Draw3DEdge takes "sunken" and then "outer", so a pressed button gets a sunken inner edge and
  // the other states a raised outer one. Either edge is one pixel thick, which the inset below
  // relies on.
  if (AState == cxbsPressed)
    ACanvas->Draw3DEdge(R, true, false);
  else
    ACanvas->Draw3DEdge(R, false, true);
  TRect r = inflated(R, -1);
  fill(ACanvas, r, clBtnFace);
  // TColor keeps blue in its high byte, as COLORREF does, so 0xFF0000 is pure blue: an active
  // button is marked by a blue arrow. The arrow goes through the painter, so the painter's own
  // arrow shape is used.
  APainter->DrawDropDownArrow(ACanvas, r, AActive ? static_cast<TColor>(0xFF0000) : clBtnText);
}

// The sign area of a raised plus button: one pixel less at the right and bottom, moved
// with the pressed face.
TRect raisedPlusSignRect(const TRect& R, TcxButtonState AState) {
  // For (2, 2, 14, 14) the normal result is (2, 2, 13, 13) and the pressed one (3, 3, 14, 14).
  // Dropping a pixel at the right and bottom leaves room for the move, so the pressed sign still
  // ends inside the original area.
  TRect r = R;
  --r.right;
  --r.bottom;
  return AState == cxbsPressed ? offsetBy(r, 1, 1) : r;
}

// One side strip of a tab in highlight and shadow colours.
void drawRaisedTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxTabSide ASide, TcxBorders ABorders, bool AVertical) {
  // The branches cut r down to a strip one pixel thick for the requested side (0 left, 1 top, 2
  // right, 3 bottom), and the single fill at the end paints it. The side facing away from the
  // light, bottom for a vertical tab and right for a horizontal one, takes the shadow colour
  // instead of the highlight.
  TRect r = R;
  TColor color = clBtnHighlight;
  if (AVertical) {
    if (ASide == 0) {
      // The strip starts 3 pixels in where the tab has a border at that end and 1 pixel in where
      // it has none. With R = (0, 0, 20, 30) and no borders the column x = 0 runs from y = 1 to
      // 28, and the extra pixels at (1, 0) and (1, 29) round off its two corners.
      r.top += ABorders.Contains(bTop) ? 3 : 1;
      r.bottom -= ABorders.Contains(bBottom) ? 3 : 1;
      setPixel(ACanvas, r.left + 1, r.top - 1, clBtnHighlight);
      setPixel(ACanvas, r.left + 1, r.bottom, clBtnHighlight);
      r.right = r.left + 1;
    } else if (ASide == 1 || ASide == 3) {
      // With a left border the strip begins one pixel later, so that the top or bottom line does
      // not run over the column of the left side.
      if (ABorders.Contains(bLeft)) ++r.left;
      if (ASide == 1)
        r.bottom = r.top + 1;
      else
        r.top = r.bottom - 1;
    } else {
      r.left = r.right - 1;
    }
    if (ASide == 3) color = clBtnShadow;
  } else {
    if (ASide == 0 || ASide == 2) {
      // Shortens the side strips where a top or bottom line meets them. R = (0, 0, 30, 20) with
      // both borders gives a column from y = 2 to 18.
      if (ABorders.Contains(bTop)) r.top += 2;
      if (ABorders.Contains(bBottom)) --r.bottom;
      if (ASide == 0)
        r.right = r.left + 1;
      else
        r.left = r.right - 1;
    } else if (ASide == 1) {
      // The top line is one pixel shorter at both ends, and a pixel one row lower at each end
      // forms the rounded corner. For R = (0, 0, 30, 20) the row y = 0 runs from x = 1 to 28, with
      // corner pixels at (0, 1) and (29, 1).
      ++r.left;
      --r.right;
      setPixel(ACanvas, r.left - 1, r.top + 1, clBtnHighlight);
      setPixel(ACanvas, r.right, r.top + 1, clBtnHighlight);
      r.bottom = r.top + 1;
    } else {
      r.top = r.bottom - 1;
    }
    if (ASide == 2) color = clBtnShadow;
  }
  fill(ACanvas, r, color);
}

// The strip of width AWidth along side ASide (0 left, 1 top, 2 right, 3 bottom) of R.
TRect sideStrip(const TRect& R, TcxTabSide ASide, Integer AWidth) {
  switch (ASide) {
    case 0: return TRect{R.left, R.top, R.left + AWidth, R.bottom};
    case 1: return TRect{R.left, R.top, R.right, R.top + AWidth};
    case 2: return TRect{R.right - AWidth, R.top, R.right, R.bottom};
    default: return TRect{R.left, R.bottom - AWidth, R.right, R.bottom};
  }
}

// The arrow of a scroll-bar button: up or down on a vertical bar, left or right on a
// horizontal one.
TcxArrowDirection scrollArrowDirection(bool AHorizontal, TcxScrollBarPart APart) {
  // Tests for sbpLineUp alone, so another part would be treated as the line-down button. The
  // callers here pass just the two arrow parts.
  if (AHorizontal) return APart == sbpLineUp ? adLeft : adRight;
  return APart == sbpLineUp ? adUp : adDown;
}

// Scroll-bar parts of the flat and ultra-flat painters: buttons drawn as framed caption
// buttons (hot as normal), page areas in the page pattern. The flat painter draws the
// arrow inside the button's border, the ultra-flat painter on the whole button.
void drawFlatScrollBarPart(TcxCustomLookAndFeelPainter* APainter, TcxCanvas* ACanvas, bool AHorizontal,
                           const TRect& R, TcxScrollBarPart APart, TcxButtonState AState, bool AArrowInsideBorder) {
  if (isEmptyRect(R)) return;
  // A disabled scroll bar has no thumb to show; returning leaves in place whatever was painted in
  // that area before.
  if (APart == sbpThumbnail && AState == cxbsDisabled) return;
  TcxButtonState state = AState == cxbsHot ? cxbsNormal : AState;
  switch (APart) {
    case sbpLineUp:
    case sbpLineDown:
    case sbpThumbnail: {
      // An empty caption with default colours makes this a plain framed button, in the edges and
      // face colours of the painter passed in.
      APainter->DrawCaptionButton(ACanvas, R, "", state, true, clDefault, clDefault);
      if (APart == sbpThumbnail) break;
      // The border width of the normal state is used whatever the actual state is, so the arrow's
      // area keeps its size. The move of a pressed arrow is added by DrawButtonArrow.
      TRect arrow = AArrowInsideBorder ? inflated(R, -APainter->GetButtonBorderWidth(cxbsNormal)) : R;
      APainter->DrawButtonArrow(ACanvas, arrow, state, scrollArrowDirection(AHorizontal, APart));
      break;
    }
    case sbpPageUp:
    case sbpPageDown:
      // The disabled state was kept above and hot was turned into normal, so the pressed pattern
      // appears for a pressed page area and the normal pattern otherwise.
      ACanvas->FillRectangle(R, cxScrollBarPageBitmap(state == cxbsPressed));
      // Makes sure the brush is solid after the pattern fill, since the fill helper sets a colour
      // and not a style.
      ACanvas->Brush()->SetStyle(bsSolid);
      break;
    default:
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Helpers.

void cxGetArrowPoints(const TRect& R, TcxArrowDirection ADirection, bool AProportional, TPoint (&APoints)[3]) {
  // Computes a triangle with slopes of 45 degrees: the base is an odd number of pixels b and the
  // height b / 2 + 1. For R = (0, 0, 16, 16) and adDown the base is 7 and the height 4, giving (4,
  // 6), (10, 6) and the apex (7, 9). The first two points are the ends of the base and the third
  // is the apex.
  TRect r = R;
  // Reduces the area to a centred square, so that a long button gets an arrow sized by its shorter
  // side: (0, 0, 30, 16) becomes (7, 0, 23, 16). Without it the arrow's base follows the full
  // length of the side.
  if (AProportional) {
    Integer w = r.right - r.left, h = r.bottom - r.top;
    if (w > h) {
      r.left += (w - h) / 2;
      r.right = r.left + h;
    } else if (h > w) {
      r.top += (h - w) / 2;
      r.bottom = r.top + w;
    }
  }
  Integer w = r.right - r.left, h = r.bottom - r.top;
  if (ADirection == adUp || ADirection == adDown) {
    Integer base = (w - 1) / 2;
    // An odd base has a middle pixel for the apex to stand on: a width of 13 gives 6 and is raised
    // to 7. A width of 1 gives a base and height of 1, so the arrow shrinks to a single point.
    if (base % 2 == 0) ++base;
    Integer height = base / 2 + 1;
    Integer x0 = r.left + (w - base) / 2;
    Integer y0 = r.top + (h - height) / 2;
    Integer apexX = x0 + base / 2;
    if (ADirection == adUp) {
      APoints[0] = TPoint{x0, y0 + height - 1};
      APoints[1] = TPoint{x0 + base - 1, y0 + height - 1};
      APoints[2] = TPoint{apexX, y0};
    } else {
      APoints[0] = TPoint{x0, y0};
      APoints[1] = TPoint{x0 + base - 1, y0};
      APoints[2] = TPoint{apexX, y0 + height - 1};
    }
  } else {
    // The same computation with the axes exchanged. For the 16 by 16 area adRight gives (6, 4),
    // (6, 10) and the apex (9, 7), and adLeft gives (9, 4), (9, 10) and the apex (6, 7).
    Integer base = (h - 1) / 2;
    if (base % 2 == 0) ++base;
    Integer width = base / 2 + 1;
    Integer y0 = r.top + (h - base) / 2;
    Integer x0 = r.left + (w - width) / 2;
    Integer apexY = y0 + base / 2;
    if (ADirection == adLeft) {
      APoints[0] = TPoint{x0 + width - 1, y0};
      APoints[1] = TPoint{x0 + width - 1, y0 + base - 1};
      APoints[2] = TPoint{x0, apexY};
    } else {
      APoints[0] = TPoint{x0, y0};
      APoints[1] = TPoint{x0, y0 + base - 1};
      APoints[2] = TPoint{x0 + width - 1, apexY};
    }
  }
}

void cxDrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection ADirection, TColor AColor,
                 bool AProportional) {
  // Polygon outlines with the pen and fills with the brush, so both take the arrow's colour;
  // otherwise the outline would show in whatever colour was left on the canvas. Pen and brush keep
  // these settings afterwards.
  TPoint points[3];
  cxGetArrowPoints(R, ADirection, AProportional, points);
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->SetBrushColor(AColor);
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetWidth(1);
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Polygon({points[0], points[1], points[2]});
}

void cxDrawPlusMinusSign(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  // The arm length s comes from the width alone, leaving about two pixels free at the sides, so R
  // is expected to be roughly square. For (0, 0, 11, 11) s is 3 and the centre is (5, 5): the bar
  // covers x = 2 to 8, seven pixels.
  Integer s = (R.right - R.left - 4) / 2;
  Integer cx = (R.left + R.right) / 2, cy = (R.top + R.bottom) / 2;
  fill(ACanvas, TRect{cx - s, cy, cx + s + 1, cy + 1}, AColor);
  // The upright bar turns the minus into a plus, so the plus marks a collapsed node.
  if (!AExpanded) fill(ACanvas, TRect{cx, cy - s, cx + 1, cy + s + 1}, AColor);
}

void cxDrawCheckMarkLines(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  // Three copies of one two-armed line, each a row lower than the last, make the strokes thick.
  // For R = (0, 0, 9, 9) w is 7, h is 5 and cx is 3; the first copy runs from (1, 3) down to (3,
  // 5) and then up towards (8, 0).
  Integer w = (R.right - R.left) - 2, h = (R.bottom - R.top) - 4;
  Integer cx = (R.left + R.right) / 2 - 1;
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetWidth(1);
  for (Integer k = 0; k < 3; ++k) {
    Integer y = (R.top + R.bottom + h) / 2 - 2 + k;
    ACanvas->MoveTo(cx - (w / 2 - 1), y - h / 2);
    ACanvas->LineTo(cx, y);
    // The target lies one pixel beyond the last pixel wanted, because LineTo leaves its end point
    // out: with (8, 0) as the target the last pixel drawn is (7, 1).
    ACanvas->LineTo(cx + w / 2 + 2, y - h);
  }
}

void cxDrawButtonCross(TcxCanvas* ACanvas, const TRect& R, TColor AColor, TcxButtonState ASymbolState,
                       Integer ACloseButtonWidth) {
  // The cross measures half the button's width, made odd by rounding down so that the diagonals
  // meet in one pixel: a width of 16 gives 8 and then 7.
  Integer s = ACloseButtonWidth / 2;
  if (s % 2 == 0) --s;
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetWidth(1);
  // Draws both diagonals twice, the second time one pixel to the right, for strokes two pixels
  // wide. With R = (0, 0, 16, 14) and s = 7 the first pair spans x = 4 to 10 and y = 3 to 9; the
  // end points lie one step further because LineTo leaves them out.
  for (Integer k = 0; k < 2; ++k) {
    Integer x = (R.left + R.right - s) / 2 + k, y = (R.top + R.bottom - s) / 2;
    // A pressed cross moves one pixel right and down. The caller passes an area that has not been
    // moved, so the shift is applied just once, here.
    if (ASymbolState == cxbsPressed) {
      ++x;
      ++y;
    }
    ACanvas->MoveTo(x, y);
    ACanvas->LineTo(x + s, y + s);
    ACanvas->MoveTo(x, y + s - 1);
    ACanvas->LineTo(x + s, y - 1);
  }
}

void cxDrawGroupToggleMark(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  // Two chevrons with arms of 3 pixels, each drawn on two adjacent rows, the second pair
  // four rows below the first, the block centred in R.
  Integer x = (R.left + R.right - 7) / 2;
  Integer top = (R.top + R.bottom - 7) / 2;
  // The second chevron starts four rows below the first, and each is drawn again one row lower for
  // thickness. For R = (0, 0, 15, 15) x and top are both 4, so the arms span x = 4 to 10.
  for (Integer chevron = 0; chevron < 2; ++chevron) {
    for (Integer thick = 0; thick < 2; ++thick) {
      Integer row = top + chevron * 4 + thick;
      // Y grows downwards, so an apex above the arm ends points up. An expanded group gets
      // chevrons pointing up and a collapsed one chevrons pointing down.
      Integer apexY = AExpanded ? row : row + 2;
      Integer armY = AExpanded ? row + 2 : row;
      line(ACanvas, x, armY, x + 3, apexY, AColor);
      line(ACanvas, x + 3, apexY, x + 6, armY, AColor);
    }
  }
}

void cxDrawSortArrowOutline(TcxCanvas* ACanvas, const TRect& R, bool AAscending, TSize ASize, TColor ALight,
                            TColor ADark) {
  Integer w = ASize.cx, h = ASize.cy;
  // A painter that reports an empty arrow size gets no arrow; the arithmetic below needs at least
  // one pixel in each direction.
  if (w <= 0 || h <= 0) return;
  // For an even width there is no middle column, so the apex takes the left one of the two central
  // columns: with w = 8 and a centre of 8 the apex is at 7 and the base runs from 4 to 11.
  Integer x = (R.left + R.right) / 2;
  if (w % 2 == 0) --x;
  // The apex is at the top for ascending order and at the bottom for descending, and d steps from
  // the apex towards the base. With R = (0, 0, 16, 15) and a size of 9 by 5, ascending gives an
  // apex at y = 5 and a base at 9, and descending exchanges the two.
  Integer y = AAscending ? (R.top + R.bottom - h) / 2 : (R.top + R.bottom + h) / 2 - 1;
  Integer d = AAscending ? 1 : -1;
  Integer baseY = y + d * (h - 1);
  Integer left = x - (w - 1) / 2, right = left + w - 1;
  // The light falls as on an engraved shape: the left side and a base at the top are dark, while
  // the right side and a base at the bottom are light. The slanted sides are drawn after the base
  // and so decide the colour of the corners, the left one being last.
  line(ACanvas, left, baseY, right, baseY, AAscending ? ALight : ADark);
  line(ACanvas, x, y, right, baseY, ALight);
  line(ACanvas, x, y, left, baseY, ADark);
}

// ---------------------------------------------------------------------------------------
// TcxCustomLookAndFeelPainter.

TcxCustomLookAndFeelPainter* TcxCustomLookAndFeelPainter::Instance() {
  // Created on the first call and kept until the process ends. Callers get a shared object that
  // they must not delete, and the painters registered by Initialize are such instances too.
  static TcxCustomLookAndFeelPainter instance;
  return &instance;
}

void TcxCustomLookAndFeelPainter::DrawDropDownArrow(TcxCanvas* ACanvas, const TRect& R, TColor AColor) {
  // The arrow is half as wide as R, made odd so that its base has a middle pixel, with a height
  // that gives slopes of 45 degrees. For R = (0, 0, 17, 17) the width is 9 and the height 5,
  // giving (4, 6), (12, 6) and the apex (8, 10).
  Integer w = (R.right - R.left) / 2;
  if (w % 2 == 0) ++w;
  Integer h = w / 2 + 1;
  Integer x0 = (R.left + R.right - w) / 2;
  // MulDiv rounds to the nearest integer where a plain division would cut off: a sum of 11 gives 6
  // and not 5, which puts the arrow on the lower of two possible rows.
  Integer y0 = MulDiv(R.top + R.bottom - h, 1, 2);
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->SetBrushColor(AColor);
  ACanvas->Pen()->SetStyle(psSolid);
  ACanvas->Pen()->SetWidth(1);
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Polygon({TPoint{x0, y0}, TPoint{x0 + w - 1, y0}, TPoint{(R.left + R.right) / 2, y0 + h - 1}});
}

void TcxCustomLookAndFeelPainter::DrawHeaderContent(TcxCanvas* ACanvas, const TRect& ABounds,
                                                    const TRect& ATextAreaBounds, TAlignment AAlignmentHorz,
                                                    TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                    bool AShowEndEllipsis, const std::string& AText, TFont* AFont,
                                                    TColor ATextColor, TColor ABkColor,
                                                    const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The handler gets the first chance to paint, and the fill runs just when there is no handler or
  // it returns false. A colour of clNone also skips the fill, leaving the existing pixels as the
  // background. The text is drawn in either case.
  bool painted = AOnDrawBackground && AOnDrawBackground(ACanvas, ABounds);
  if (!painted && ABkColor != clNone) fill(ACanvas, ABounds, ABkColor);
  if (AText.empty()) return;
  // With a clear brush the text output leaves the background painted above visible between the
  // letters.
  ACanvas->Brush()->SetStyle(bsClear);
  if (AFont) ACanvas->Font()->Assign(AFont);
  // The colour has to be set after Assign, which brings along the colour of AFont. With clNone or
  // clDefault that colour stays. Both the font and the colour remain on the canvas after the call.
  if (ATextColor != clNone && ATextColor != clDefault) ACanvas->Font()->SetColor(ATextColor);
  ACanvas->DrawFormattedText(AText, ATextAreaBounds,
                             textFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis), true);
  // Later fills set just a colour and count on a solid brush.
  ACanvas->Brush()->SetStyle(bsSolid);
}

TRect TcxCustomLookAndFeelPainter::GetFooterCellContentBounds(const TRect& ABounds) {
  // The content offset is the thickness of the cell's sunken edge for the current painter. With an
  // offset of 1, (0, 0, 100, 20) gives content bounds of (1, 1, 99, 19).
  return inflated(ABounds, -GetFooterCellContentOffset());
}

TRect TcxCustomLookAndFeelPainter::GetFooterCellTextAreaBounds(const TRect& ABounds) {
  // Two more pixels keep the text off the filled area's rim: with an offset of 1, (0, 0, 100, 20)
  // leaves (3, 3, 97, 17) for the text.
  return inflated(GetFooterCellContentBounds(ABounds), -2);
}

void TcxCustomLookAndFeelPainter::DrawArrow(TcxCanvas* ACanvas, const TRect& R, TcxArrowDirection ADirection,
                                            TColor AColor) {
  // Passing true fits the arrow to a centred square, so its size follows the shorter side of R.
  cxDrawArrow(ACanvas, R, ADirection, AColor, true);
}

void TcxCustomLookAndFeelPainter::DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                  TcxArrowDirection ADirection, bool AFramed) {
  // Without a frame the face colour covers the whole area up to the edge. The arrow comes last in
  // both cases, since either background would cover it.
  if (AFramed)
    DrawButtonBackground(ACanvas, R, AState);
  else
    fill(ACanvas, R, GetButtonFaceColor(AState));
  cxDrawArrow(ACanvas, R, ADirection, GetButtonGlyphColor(AState), false);
}

void TcxCustomLookAndFeelPainter::DrawButtonBackground(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // The face fills the whole rectangle, border included, so the edges have to be drawn after it.
  fill(ACanvas, R, GetButtonFaceColor(AState));
  DrawButtonEdges(ACanvas, R, AState);
}

void TcxCustomLookAndFeelPainter::DrawButtonArrow(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                  TcxArrowDirection ADirection) {
  TRect r = R;
  // Moves the arrow together with the pressed face, by the same amount DrawCaptionButton uses for
  // its text.
  if (AState == cxbsPressed) r = offsetBy(r, GetPressedTextShift(), GetPressedTextShift());
  if (AState == cxbsDisabled) {
    // An engraved look from two copies: the highlight one pixel right and down goes first and the
    // shadow copy is laid over it. In the opposite order the highlight would hide most of the
    // arrow.
    cxDrawArrow(ACanvas, offsetBy(r, 1, 1), ADirection, clBtnHighlight, true);
    cxDrawArrow(ACanvas, r, ADirection, clBtnShadow, true);
  } else {
    cxDrawArrow(ACanvas, r, ADirection, GetButtonGlyphColor(AState), true);
  }
}

TRect TcxCustomLookAndFeelPainter::GetButtonFocusBounds(TcxCanvas*, const TRect& R) {
  // Four pixels are taken off each side. A button of 8 pixels or less in either direction would
  // leave nothing, (0, 0, 8, 20) giving (4, 4, 4, 16), and then the whole button is returned so
  // that the focus stays visible.
  TRect r = inflated(R, -4);
  return isEmptyRect(r) ? R : r;
}

TRect TcxCustomLookAndFeelPainter::GetButtonGroupMargins(Integer, Integer) {
  // The result is not an area but four border widths packed into a TRect. Here the place within
  // the group does not matter, so both parameters stay unused.
  Integer w = GetButtonBorderWidth(cxbsNormal);
  return TRect{w, w, w, w};
}

TColor TcxCustomLookAndFeelPainter::GetButtonGlyphColor(TcxButtonState AState) {
  return AState == cxbsDisabled ? clBtnShadow : clBtnText;
}

void TcxCustomLookAndFeelPainter::DrawCaptionButton(TcxCanvas* ACanvas, const TRect& R, const std::string& ACaption,
                                                    TcxButtonState AState, bool AFramed, TColor AColor,
                                                    TColor ATextColor) {
  TRect r = R;
  if (AFramed) {
    // The border width is asked for the same state as the edges, because painters may draw a
    // thicker edge for some states. The face then fills just the inside and leaves the edge
    // untouched.
    DrawButtonEdges(ACanvas, r, AState);
    r = inflated(r, -GetButtonBorderWidth(AState));
  }
  // clDefault stands for "the painter decides" in both colour parameters; other values are used as
  // given.
  fill(ACanvas, r, AColor == clDefault ? GetButtonFaceColor(AState) : AColor);
  ACanvas->Font()->SetColor(ATextColor == clDefault ? GetButtonGlyphColor(AState) : ATextColor);
  ACanvas->Brush()->SetStyle(bsClear);
  // An even text area centres the text the same way as the system's buttons; a low one
  // gains a pixel at the top so the text is not cut.
  if ((r.bottom - r.top) % 2 != 0) --r.bottom;
  // A text area 17 pixels high is first cut to 16 and, being under 18, then gains a row at the
  // top. The background was filled before these changes, so they affect the position of the text
  // alone.
  if (r.bottom - r.top < 18) --r.top;
  if (AState == cxbsPressed) r = offsetBy(r, GetPressedTextShift(), GetPressedTextShift());
  if (!ACaption.empty())
    ACanvas->DrawFormattedText(ACaption, r, cxAlignCenter | cxSingleLine | cxShowPrefix, AState != cxbsDisabled);
  // An empty caption also passes through the clear brush set above, so the style is put back for
  // every caller.
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TcxCustomLookAndFeelPainter::DrawGroupedButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                    Integer, Integer, TColor) {
  // The button's place in the group and the frame colour have no effect here; a painter that joins
  // the buttons of a group replaces this method.
  DrawCaptionButton(ACanvas, R, "", AState, true, clDefault, clDefault);
}

void TcxCustomLookAndFeelPainter::DrawGroupToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                        TcxButtonState AState) {
  DrawCaptionButton(ACanvas, R, "", AState, true, clDefault, clDefault);
  // Drawn after the button, whose face would otherwise cover the mark.
  cxDrawGroupToggleMark(ACanvas, R, AExpanded, GetButtonGlyphColor(AState));
}

void TcxCustomLookAndFeelPainter::DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                       TColor AFrameColor, TColor AColor) {
  ACanvas->DrawFrame(R, AFrameColor);
  TRect inner = inflated(R, -1);
  // With clDefault the inside is left as it was painted before, unlike the expand boxes, which
  // fall back to the button face.
  if (AColor != clDefault) fill(ACanvas, inner, AColor);
  cxDrawPlusMinusSign(ACanvas, inner, AExpanded, clBtnText);
}

bool TcxCustomLookAndFeelPainter::IsPointInGroupToggleButton(const TRect& R, const TPoint& P) {
  // PtInRect counts the left and top edges as inside and the right and bottom edges as outside.
  return PtInRect(&R, P) != 0;
}

TColor TcxCustomLookAndFeelPainter::GetCheckBoxBackgroundColor(TcxButtonState AState) {
  // Grey marks the states in which the box is pressed or cannot be clicked. Frame code that paints
  // an inner ring uses this same colour, so ring and inside merge.
  return (AState == cxbsPressed || AState == cxbsDisabled) ? clBtnFace : clWindow;
}

void TcxCustomLookAndFeelPainter::DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                bool AChecked, TColor AColor) {
  // The fill comes first and also erases an old mark, which matters when a box goes from checked
  // to unchecked.
  fill(ACanvas, R, GetCheckBoxBackgroundColor(AState));
  if (AChecked) cxDrawCheckMarkLines(ACanvas, R, AColor);
}

void TcxCustomLookAndFeelPainter::DrawCheckBox(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                               bool AChecked) {
  DrawCheckBoxFrame(ACanvas, R, AState);
  // The border width decides how the box is split between frame and mark: with a width of 2, a box
  // of 13 by 13 leaves 9 by 9 for the mark. A painter that reports 0 hands the whole box to
  // DrawCheckMark.
  TRect r = inflated(R, -GetCheckBoxBorderWidth());
  DrawCheckMark(ACanvas, r, AState, AChecked, AState == cxbsDisabled ? clGrayText : clBtnText);
}

void TcxCustomLookAndFeelPainter::DrawRadioButtonGlyph(TcxCanvas* ACanvas, Integer X, Integer Y,
                                                       TcxButtonState AState, bool AChecked, bool AFocused,
                                                       TColor ABkColor, bool AIsDesigning) {
  // The generated glyphs exist for the three classic kinds; other painters draw their own.
  Integer kind = std::clamp<Integer>(GetPainterKind(), 0, 2);
  TcxRadioButtonImageList* images = cxGetRadioButtonImageList();
  // Has to come before Draw, because the list may have been emptied by RadioImagesClearer since
  // the last time a glyph was drawn.
  images->Fill();
  images->Draw(ACanvas->Canvas(), X, Y, radioButtonImageIndex(kind, AState, AChecked, AFocused, AIsDesigning),
               ABkColor);
}

void TcxCustomLookAndFeelPainter::DrawHeaderCell(TcxCanvas* ACanvas, const TRect& ABounds,
                                                 const TRect& ATextAreaBounds, TcxBorders ANeighbors,
                                                 TcxBorders ABorders, TcxButtonState, TAlignment AAlignmentHorz,
                                                 TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                 bool AShowEndEllipsis, const std::string& AText, TFont* AFont,
                                                 TColor ATextColor, TColor ABkColor,
                                                 const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The content bounds leave out the edge of every side in ABorders, so the background fill inside
  // DrawHeaderContent does not overwrite the edge drawn first. The button state is not used here.
  DrawHeaderEdges(ACanvas, ABounds, ANeighbors, ABorders);
  DrawHeaderContent(ACanvas, GetHeaderContentBounds(ABounds, ABorders), ATextAreaBounds, AAlignmentHorz,
                    AAlignmentVert, AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor,
                    AOnDrawBackground);
}

void TcxCustomLookAndFeelPainter::DrawHeaderSection(TcxCanvas* ACanvas, const TRect& ABounds,
                                                    const TRect& ATextAreaBounds, TcxBorders ANeighbors,
                                                    TcxBorders ABorders, TcxButtonState AState,
                                                    TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                    bool AMultiLine, bool AShowEndEllipsis, const std::string& AText,
                                                    TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                    const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // A section looks the same as a cell unless a painter gives it a form of its own.
  DrawHeaderCell(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState, AAlignmentHorz, AAlignmentVert,
                 AMultiLine, AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground);
}

// Changes the pixels already on the canvas, so the header has to be drawn before this is called.
void TcxCustomLookAndFeelPainter::DrawHeaderPressed(TcxCanvas* ACanvas, const TRect& R) { ACanvas->InvertArea(R); }

TRect TcxCustomLookAndFeelPainter::GetHeaderDrawBounds(const TRect& ABounds, TcxBorders ANeighbors,
                                                       TcxBorders ABorders) {
  Integer e = GetHeaderEdgeWidth();
  // What remains are the borders the caller asks for but this header does not draw, because a
  // neighbour draws the shared line. The rectangle grows over those lines: with an edge width of
  // 1, a missing left border turns (100, 0, 200, 20) into (99, 0, 200, 20).
  TcxBorders widen = ABorders - GetHeaderBorders(ANeighbors);
  TRect r = ABounds;
  if (widen.Contains(bLeft)) r.left -= e;
  if (widen.Contains(bTop)) r.top -= e;
  if (widen.Contains(bRight)) r.right += e;
  if (widen.Contains(bBottom)) r.bottom += e;
  return r;
}

TRect TcxCustomLookAndFeelPainter::GetHeaderContentBounds(const TRect& ABounds, TcxBorders ABorders) {
  // Takes off one edge width for each border present; a side without a border is filled right up
  // to the bounds.
  Integer e = GetHeaderEdgeWidth();
  TRect r = ABounds;
  if (ABorders.Contains(bLeft)) r.left += e;
  if (ABorders.Contains(bTop)) r.top += e;
  if (ABorders.Contains(bRight)) r.right -= e;
  if (ABorders.Contains(bBottom)) r.bottom -= e;
  return r;
}

Integer TcxCustomLookAndFeelPainter::GetHeaderHeight(Integer AFontHeight) {
  // Both edges plus four pixels of space around the text: a font height of 13 with an edge width
  // of 1 gives 19.
  return AFontHeight + 2 * GetHeaderEdgeWidth() + 4;
}

Integer TcxCustomLookAndFeelPainter::GetHeaderWidth(TcxCanvas* ACanvas, TcxBorders ABorders,
                                                    const std::string& AText, TFont* AFont) {
  if (AFont) ACanvas->Font()->Assign(AFont);
  Integer e = GetHeaderEdgeWidth();
  Integer result = ACanvas->TextWidth(AText) + 4;
  if (ABorders.Contains(bLeft)) result += e;
  if (ABorders.Contains(bRight)) result -= e;
  return result;
}

// The width is a fixed 16 pixels whatever the arrow's own width, while the height follows the
// arrow of the current painter.
TSize TcxCustomLookAndFeelPainter::GetSortArrowAreaSize() { return TSize{16, GetSortArrowSize().cy}; }

void TcxCustomLookAndFeelPainter::DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                                                 TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                 const std::string& AText, TFont* AFont, TColor ATextColor,
                                                 TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The edge is drawn on the full bounds and the content inside GetFooterCellContentBounds, so
  // that the background fill spares the edge. Footer text that is too long gets no ellipsis, since
  // that argument is fixed to false.
  DrawSunkenEdge(ACanvas, ABounds);
  DrawHeaderContent(ACanvas, GetFooterCellContentBounds(ABounds), GetFooterCellTextAreaBounds(ABounds),
                    AAlignmentHorz, AAlignmentVert, AMultiLine, false, AText, AFont, ATextColor, ABkColor,
                    AOnDrawBackground);
}

void TcxCustomLookAndFeelPainter::DrawFooterSeparator(TcxCanvas* ACanvas, const TRect& R) {
  fill(ACanvas, R, GetFooterSeparatorColor());
}

void TcxCustomLookAndFeelPainter::DrawFilterActivateButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                           bool AChecked) {
  DrawCheckBox(ACanvas, R, AState, AChecked);
}

void TcxCustomLookAndFeelPainter::DrawCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  DrawButtonEdges(ACanvas, R, AState);
  // The width of the normal state is used for every state, so the face and the symbol's centre do
  // not jump when the state changes.
  TRect r = inflated(R, -GetButtonBorderWidth(cxbsNormal));
  fill(ACanvas, r, GetButtonFaceColor(AState));
  // The symbol has a state of its own, which may differ from the button's; it chooses the colour
  // of the cross and whether the cross is moved as pressed.
  TcxButtonState symbolState = GetButtonSymbolState(AState);
  cxDrawButtonCross(ACanvas, r, GetButtonGlyphColor(symbolState), symbolState, GetCloseButtonSize().cx);
}

void TcxCustomLookAndFeelPainter::DrawPlusButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  DrawButtonEdges(ACanvas, R, AState);
  TRect r = inflated(R, -GetButtonBorderWidth(cxbsNormal));
  fill(ACanvas, r, GetButtonFaceColor(AState));
  // The sign's area is not moved for a pressed button here. Painters whose face seems to sink do
  // that in their own DrawPlusSign.
  DrawPlusSign(ACanvas, r, AState);
}

void TcxCustomLookAndFeelPainter::DrawPlusSign(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  bool disabled = AState == cxbsDisabled;
  // Two colours exist for the disabled sign alone, where highlight and shadow make it look
  // engraved. Otherwise both are the sign colour, and the two passes below merge into one cross
  // two pixels thick.
  TColor first = disabled ? clBtnHighlight : GetPlusSignColor();
  TColor second = disabled ? clBtnShadow : GetPlusSignColor();
  // Moved one pixel right and down for the first pass; the second pass moves it back. R = (0, 0,
  // 12, 12) gives (2, 2, 12, 12) here and (1, 1, 11, 11) for the second pass.
  TRect r = offsetBy(inflated(R, -1), 1, 1);
  auto drawLines = [&](const TRect& rr, TColor color, bool startPixel, bool endPixel) {
    Integer cx = (rr.left + rr.right) / 2, cy = (rr.top + rr.bottom) / 2;
    // Skipped when the area is too narrow, because the end at right - 2 would then lie left of the
    // start and the line would run backwards.
    if (rr.right - 1 > rr.left) line(ACanvas, rr.left, cy, rr.right - 2, cy, color);
    if (rr.bottom - 1 > rr.top) line(ACanvas, cx, rr.top, cx, rr.bottom - 2, color);
    if (startPixel) {
      setPixel(ACanvas, rr.left - 1, cy, color);
      setPixel(ACanvas, cx, rr.top - 1, color);
    }
    if (endPixel) {
      // The end pixels are set in the first colour although they belong to the second pass, so
      // that on a disabled sign the lighter copy closes the ends of the bars at the right and
      // bottom.
      setPixel(ACanvas, rr.right - 1, cy, first);
      setPixel(ACanvas, cx, rr.bottom - 1, first);
    }
  };
  // With R = (0, 0, 12, 12) the first pass draws row 7 from x = 1 to 10 and the second draws row 6
  // over the same columns. The upper left copy has to come last, so that it lies over the
  // highlight where the bars cross.
  drawLines(r, first, true, false);
  drawLines(offsetBy(r, -1, -1), second, false, true);
}

void TcxCustomLookAndFeelPainter::DrawAutoHideButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                     Integer AImageIndex, TColor) {
  DrawButtonEdges(ACanvas, R, AState);
  TRect r = inflated(R, -GetButtonBorderWidth(cxbsNormal));
  fill(ACanvas, r, GetButtonFaceColor(AState));
  TBitmap* bitmap = cxAutoHideBitmap(AImageIndex);
  // There is no glyph for an index other than 0 and 1, nor before the bitmaps are loaded; the
  // button then shows just its face and edges.
  if (!bitmap) return;
  // Centred on the whole button and not on the inside of its border, so the border width has no
  // influence. A pressed glyph moves one pixel with the face.
  Integer x = (R.left + R.right - bitmap->Width()) / 2, y = (R.top + R.bottom - bitmap->Height()) / 2;
  if (AState == cxbsPressed) {
    ++x;
    ++y;
  }
  ACanvas->Canvas()->Draw(x, y, bitmap);
}

void TcxCustomLookAndFeelPainter::DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind,
                                                    TColor AColor, const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The cell is a header without text, so the painter's own header edges and background are
  // reused. The top and bottom are passed as neighbours, and the painter's GetHeaderBorders turns
  // them into the borders to draw.
  DrawHeaderCell(ACanvas, R, R, TcxBorders(), GetHeaderBorders(TcxBorders{bTop, bBottom}), cxbsNormal,
                 taLeftJustify, vaTop, false, false, "", nullptr, clNone, AColor, AOnDrawBackground);
  // With nothing to show the cell remains as an empty header. The second test covers drawing
  // outside the time between Initialize and Finalize.
  if (AKind == ikNone || !indicatorImages) return;
  Integer x = (R.left + R.right - indicatorImages->Width()) / 2;
  Integer y = (R.top + R.bottom - indicatorImages->Height()) / 2;
  // The images start with the first kind after ikNone, hence the minus one. A new kind therefore
  // needs its bitmap at the matching place in the list built by Initialize.
  indicatorImages->Draw(ACanvas->Canvas(), x, y, static_cast<Integer>(AKind) - 1, true);
}

void TcxCustomLookAndFeelPainter::DrawIndicatorItemSection(TcxCanvas* ACanvas, const TRect& R,
                                                           TcxIndicatorKind AKind, TColor AColor,
                                                           const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The same cell as in DrawIndicatorItem but built as a section with borders on all sides, which
  // matters for painters whose sections differ from their cells.
  DrawHeaderSection(ACanvas, R, R, TcxBorders(), cxBordersAll, cxbsNormal, taLeftJustify, vaTop, false, false, "",
                    nullptr, clNone, AColor, AOnDrawBackground);
  if (AKind == ikNone || !indicatorImages) return;
  Integer x = (R.left + R.right - indicatorImages->Width()) / 2;
  Integer y = (R.top + R.bottom - indicatorImages->Height()) / 2;
  indicatorImages->Draw(ACanvas->Canvas(), x, y, static_cast<Integer>(AKind) - 1, true);
}

void TcxCustomLookAndFeelPainter::drawScrollCellArrows(TcxCanvas* ACanvas, TRect R, Integer AArrows,
                                                       Integer AArrowIndent) {
  // Leaves the control's border out at the top, and then one more pixel at the top and the bottom.
  // With a border width of 1, (0, 0, 100, 17) becomes (0, 2, 100, 16).
  R.top += GetControlBorderWidth();
  R = TRect{R.left, R.top + 1, R.right, R.bottom - 1};
  Integer size = R.bottom - R.top;
  if (size <= 0) return;
  // An arrow is about half as wide as it is high: a height of 14 gives an area 8 pixels wide.
  Integer width = size / 2 + 1;
  // AArrows is 1 for the left arrow, 2 for the right one and 3 for both; other values draw none.
  // With an indent of 4 in a cell running from 0 to 100, an area 8 pixels wide covers x = 3 to 10
  // at the left and 89 to 96 at the right.
  if (AArrows == 1 || AArrows == 3) {
    Integer left = R.left + AArrowIndent - 1;
    cxDrawArrow(ACanvas, TRect{left, R.top, left + width, R.bottom}, adLeft, clWindowText, false);
  }
  if (AArrows == 2 || AArrows == 3) {
    Integer right = R.right - AArrowIndent + 1;
    cxDrawArrow(ACanvas, TRect{right - width, R.top, right, R.bottom}, adRight, clWindowText, false);
  }
}

void TcxCustomLookAndFeelPainter::DrawScrollButtonCell(TcxCanvas* ACanvas, const TRect& R, const std::string& AText,
                                                       TcxBorders, const TcxViewParams& AViewParams, Integer AArrows,
                                                       Integer AArrowIndent,
                                                       const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // Uses the flat painter's header whatever painter is active, so the cell looks alike in the
  // looks that do not replace this method. The arrows follow afterwards, because the header's
  // background would cover them.
  TcxFlatLookAndFeelPainter::Instance()->DrawHeaderCell(ACanvas, R, R, TcxBorders(), cxBordersAll, cxbsNormal,
                                                        taCenter, vaCenter, false, false, AText, AViewParams.Font,
                                                        AViewParams.TextColor, AViewParams.Color, AOnDrawBackground);
  drawScrollCellArrows(ACanvas, R, AArrows, AArrowIndent);
}

void TcxCustomLookAndFeelPainter::DrawControlBorderOf(TcxCanvas* ACanvas, const TRect& R) {
  TRect copy = R;
  DrawControlBorder(ACanvas, copy);
}

// ---------------------------------------------------------------------------------------
// TcxStandardLookAndFeelPainter.

TcxStandardLookAndFeelPainter* TcxStandardLookAndFeelPainter::Instance() {
  static TcxStandardLookAndFeelPainter instance;
  return &instance;
}

void TcxStandardLookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) {
  // Two rings of one pixel, dark at the left and top and light at the right and bottom, make the
  // sunken frame two pixels thick.
  ACanvas->FrameSides(R, clBtnShadow, clBtnHighlight);
  ACanvas->FrameSides(inflated(R, -1), cl3DDkShadow, cl3DLight);
}

void TcxStandardLookAndFeelPainter::DrawButtonEdges(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  TRect r = R;
  // A pressed button gets two even frames instead of lit and shaded sides, which makes it look
  // flat and pushed in.
  if (AState == cxbsPressed) {
    ACanvas->DrawFrame(r, clBlack);
    ACanvas->DrawFrame(inflated(r, -1), clBtnShadow);
    return;
  }
  // The default button has a black ring outside the usual two, so its edge takes three pixels and
  // the raised part moves inwards by one.
  if (AState == cxbsDefault) {
    ACanvas->DrawFrame(r, clBlack);
    r = inflated(r, -1);
  }
  ACanvas->FrameSides(r, clBtnHighlight, cl3DDkShadow);
  ACanvas->FrameSides(inflated(r, -1), cl3DLight, clBtnShadow);
}

void TcxStandardLookAndFeelPainter::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  TRect r = R;
  // The left and top sides get one line and the right and bottom sides two, an outer and an inner
  // one. The face is therefore a pixel smaller at the right and bottom: R = (0, 0, 12, 12) leaves
  // (1, 1, 10, 10), and the sign is centred in that.
  ACanvas->Draw3DEdge(r, false, true, TcxBorders{bLeft, bTop});
  ACanvas->Draw3DEdge(r, false, false, TcxBorders{bRight, bBottom});
  r = inflated(r, -1);
  ACanvas->Draw3DEdge(r, false, true, TcxBorders{bRight, bBottom});
  --r.right;
  --r.bottom;
  fill(ACanvas, r, AColor == clDefault ? clBtnFace : AColor);
  cxDrawPlusMinusSign(ACanvas, r, AExpanded, clBtnText);
  // Later background painting leaves the box alone.
  ACanvas->ExcludeFromClip(R);
}

void TcxStandardLookAndFeelPainter::DrawGroupToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                          TcxButtonState AState) {
  // Group toggles keep the lighter one-pixel look of the flat painter.
  TcxFlatLookAndFeelPainter::Instance()->DrawGroupToggleButton(ACanvas, R, AExpanded, AState);
}

void TcxStandardLookAndFeelPainter::DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState) {
  // Two nested sunken rings, outer and inner, two pixels in total; the mark is drawn inside them
  // by DrawCheckBox.
  ACanvas->Draw3DEdge(R, true, true);
  ACanvas->Draw3DEdge(inflated(R, -1), true, false);
}

void TcxStandardLookAndFeelPainter::DrawHeaderEdges(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors,
                                                    TcxBorders) {
  // The edge runs along all four sides whatever ABorders asks for; the neighbours just soften its
  // corners.
  drawRaisedHeaderEdges(ACanvas, R, ANeighbors);
}

void TcxStandardLookAndFeelPainter::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) {
  cxDrawSortArrowOutline(ACanvas, R, AAscendingSorting, GetSortArrowSize(), clBtnHighlight, clBtnShadow);
}

void TcxStandardLookAndFeelPainter::DrawRaisedEdge(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->Draw3DEdge(R, false, true);
}

void TcxStandardLookAndFeelPainter::DrawSunkenEdge(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->Draw3DEdge(R, true, false);
}

void TcxStandardLookAndFeelPainter::DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                       bool AActive) {
  drawRaisedDropDownButton(this, ACanvas, R, AState, AActive);
}

void TcxStandardLookAndFeelPainter::DrawPlusSign(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // The pressed move happens here, because the shared DrawPlusButton passes the same area for
  // every state.
  TcxCustomLookAndFeelPainter::DrawPlusSign(ACanvas, raisedPlusSignRect(R, AState), AState);
}

void TcxStandardLookAndFeelPainter::DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxTabSide ASide,
                                                 TcxBorders ABorders, bool AVertical) {
  drawRaisedTabFrame(ACanvas, R, ASide, ABorders, AVertical);
}

void TcxStandardLookAndFeelPainter::DrawTabsBackground(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                       bool) {
  ACanvas->Draw3DEdge(R, false, true, ABorders);
}

void TcxStandardLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                      TcxScrollBarPart APart, TcxButtonState AState) {
  if (isEmptyRect(R)) return;
  // As in the flat painters, a disabled bar shows no thumb and keeps what was painted there.
  if (APart == sbpThumbnail && AState == cxbsDisabled) return;
  bool pressed = AState == cxbsPressed;
  switch (APart) {
    case sbpLineUp:
    case sbpLineDown: {
      TRect r = R;
      // Only the system's arrow button is moved; the frames below are drawn on R itself, so the
      // arrow shifts by one pixel while the border stays in place.
      if (pressed) r = offsetBy(r, 1, 1);
      UINT kind = APart == sbpLineUp ? (AHorizontal ? DFCS_SCROLLLEFT : DFCS_SCROLLUP)
                                     : (AHorizontal ? DFCS_SCROLLRIGHT : DFCS_SCROLLDOWN);
      // Added to the direction as extra bits: the inactive flag greys the arrow, and the flat flag
      // removes the system's raised border from a pressed button.
      if (AState == cxbsDisabled) kind |= DFCS_INACTIVE;
      if (pressed) kind |= DFCS_FLAT;
      // DrawFrameControl takes a pointer to a rectangle that is not const, so it gets a copy of
      // its own.
      RECT rr = r;
      DrawFrameControl(ACanvas->Handle(), &rr, DFC_SCROLL, kind);
      // These two rings replace the border drawn by DrawFrameControl, so they have to come after
      // it. Pressed buttons get rings of a single colour each, the others lit and shaded sides.
      if (pressed) {
        ACanvas->FrameSides(R, clBtnShadow, clBtnShadow);
        ACanvas->FrameSides(inflated(R, -1), clBtnFace, clBtnFace);
      } else {
        ACanvas->FrameSides(R, clBtnFace, cl3DDkShadow);
        ACanvas->FrameSides(inflated(R, -1), clBtnHighlight, clBtnShadow);
      }
      break;
    }
    case sbpThumbnail:
      ACanvas->FrameSides(R, clBtnFace, cl3DDkShadow);
      ACanvas->FrameSides(inflated(R, -1), clBtnHighlight, clBtnShadow);
      // The face fills just what lies inside the button border, sparing the two rings drawn above.
      fill(ACanvas, inflated(R, -GetButtonBorderWidth(cxbsNormal)), clBtnFace);
      break;
    case sbpPageUp:
    case sbpPageDown:
      // The same pattern bitmaps serve the flat painters, so a refresh of them changes all three
      // looks together.
      ACanvas->FillRectangle(R, cxScrollBarPageBitmap(pressed));
      ACanvas->Brush()->SetStyle(bsSolid);
      break;
    default:
      break;
  }
}

void TcxStandardLookAndFeelPainter::DrawScrollButtonCell(TcxCanvas* ACanvas, const TRect& R,
                                                         const std::string& AText, TcxBorders ANeighbors,
                                                         const TcxViewParams& AViewParams, Integer AArrows,
                                                         Integer AArrowIndent,
                                                         const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // A side that touches another cell gets no black line, so two cells are not separated by a
  // double line.
  TcxBorders sides = cxBordersAll;
  if (ANeighbors.Contains(bRight)) sides.Exclude(bRight);
  if (ANeighbors.Contains(bLeft)) sides.Exclude(bLeft);
  ACanvas->DrawFrame(R, clBlack, sides);
  // Pulled in by one pixel just where the black frame was drawn: with a neighbour on the right,
  // (0, 0, 100, 20) gives (1, 1, 100, 19). The header then meets the next cell without a gap.
  TRect content = TRect{R.left + (sides.Contains(bLeft) ? 1 : 0), R.top + 1,
                        R.right - (sides.Contains(bRight) ? 1 : 0), R.bottom - 1};
  DrawHeaderCell(ACanvas, content, content, TcxBorders(), cxBordersAll, cxbsNormal, taCenter, vaCenter, false, false,
                 AText, AViewParams.Font, AViewParams.TextColor, AViewParams.Color, AOnDrawBackground);
  drawScrollCellArrows(ACanvas, R, AArrows, AArrowIndent);
}

// ---------------------------------------------------------------------------------------
// TcxFlatLookAndFeelPainter.

TcxFlatLookAndFeelPainter* TcxFlatLookAndFeelPainter::Instance() {
  static TcxFlatLookAndFeelPainter instance;
  return &instance;
}

void TcxFlatLookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) {
  // A single sunken line, so this border is half as thick as the standard painter's.
  ACanvas->Draw3DEdge(R, true, false);
}

void TcxFlatLookAndFeelPainter::DrawButtonEdges(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // Pressing exchanges the two colours, so the light seems to come from the other side and the
  // button looks sunken. The early return also keeps the black default ring away from a pressed
  // button.
  if (AState == cxbsPressed) {
    ACanvas->FrameSides(R, clBtnShadow, clBtnHighlight);
    return;
  }
  TRect r = R;
  if (AState == cxbsDefault) {
    ACanvas->DrawFrame(r, clBlack);
    // The raised edge goes inside the black ring of the default button, which makes that edge two
    // pixels thick instead of one.
    r = inflated(r, -1);
  }
  ACanvas->FrameSides(r, clBtnHighlight, clBtnShadow);
}

void TcxFlatLookAndFeelPainter::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  // A framed button without a caption supplies edge and face; a colour of clDefault is turned into
  // the face colour there. The sign comes after it, since the face would cover it.
  DrawCaptionButton(ACanvas, R, "", cxbsNormal, true, AColor, clDefault);
  cxDrawPlusMinusSign(ACanvas, inflated(R, -1), AExpanded, clBtnText);
  // Later background painting leaves the box alone.
  ACanvas->ExcludeFromClip(R);
}

void TcxFlatLookAndFeelPainter::DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  ACanvas->Draw3DEdge(R, true, false);
  // The second ring takes the background colour of the mark's area, so just the outer line is
  // visible as a frame while the border keeps its full thickness.
  ACanvas->DrawFrame(inflated(R, -1), GetCheckBoxBackgroundColor(AState));
}

void TcxFlatLookAndFeelPainter::DrawHeaderEdges(TcxCanvas* ACanvas, const TRect& R, TcxBorders ANeighbors,
                                                TcxBorders) {
  drawRaisedHeaderEdges(ACanvas, R, ANeighbors);
}

void TcxFlatLookAndFeelPainter::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) {
  cxDrawSortArrowOutline(ACanvas, R, AAscendingSorting, GetSortArrowSize(), clBtnHighlight, clBtnShadow);
}

void TcxFlatLookAndFeelPainter::DrawRaisedEdge(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->Draw3DEdge(R, false, true);
}

void TcxFlatLookAndFeelPainter::DrawSunkenEdge(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->Draw3DEdge(R, true, false);
}

void TcxFlatLookAndFeelPainter::DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                   bool AActive) {
  drawRaisedDropDownButton(this, ACanvas, R, AState, AActive);
}

void TcxFlatLookAndFeelPainter::DrawPlusSign(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  TcxCustomLookAndFeelPainter::DrawPlusSign(ACanvas, raisedPlusSignRect(R, AState), AState);
}

void TcxFlatLookAndFeelPainter::DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxTabSide ASide,
                                             TcxBorders ABorders, bool AVertical) {
  drawRaisedTabFrame(ACanvas, R, ASide, ABorders, AVertical);
}

void TcxFlatLookAndFeelPainter::DrawTabsBackground(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders, bool) {
  ACanvas->Draw3DEdge(R, false, true, ABorders);
}

void TcxFlatLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                  TcxScrollBarPart APart, TcxButtonState AState) {
  // The last argument puts the arrow inside the button's border, where the ultra-flat painter uses
  // the whole button.
  drawFlatScrollBarPart(this, ACanvas, AHorizontal, R, APart, AState, true);
}

// ---------------------------------------------------------------------------------------
// TcxUltraFlatLookAndFeelPainter.

TcxUltraFlatLookAndFeelPainter* TcxUltraFlatLookAndFeelPainter::Instance() {
  static TcxUltraFlatLookAndFeelPainter instance;
  return &instance;
}

void TcxUltraFlatLookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->DrawFrame(R, clBtnShadow);
}

TColor TcxUltraFlatLookAndFeelPainter::GetButtonFaceColor(TcxButtonState AState) {
  switch (AState) {
    // Hot and pressed are told apart by colour alone, since this look has no raised or sunken
    // edges. The remaining states share the button face.
    case cxbsHot: return cxGetHighlightHotColor();
    case cxbsPressed: return cxGetHighlightPressedColor();
    default: return clBtnFace;
  }
}

TRect TcxUltraFlatLookAndFeelPainter::GetButtonFocusBounds(TcxCanvas*, const TRect& R) {
  // One pixel less than the base painter takes, as the frame of this look is thinner. Buttons of 6
  // pixels or less in either direction get the whole rectangle.
  TRect r = inflated(R, -3);
  return isEmptyRect(r) ? R : r;
}

TRect TcxUltraFlatLookAndFeelPainter::GetButtonGroupMargins(Integer ACount, Integer AIndex) {
  // Four border widths, not an area: left, top, right, bottom. They describe what
  // DrawGroupedButton leaves around its face. In a group of three the first button has (2, 2, 1,
  // 2), the middle one (1, 2, 1, 2) and the last one (1, 2, 2, 2).
  TRect margins{1, 2, 1, 2};
  if (AIndex == 0)
    margins.left = 2;
  else if (AIndex == ACount - 1)
    margins.right = 2;
  return margins;
}

TColor TcxUltraFlatLookAndFeelPainter::GetButtonGlyphColor(TcxButtonState AState) {
  // The pressed face is a strong highlight colour, so the glyph changes to the text colour that
  // goes with it; the other states use the base colours.
  return AState == cxbsPressed ? clHighlightText : TcxCustomLookAndFeelPainter::GetButtonGlyphColor(AState);
}

void TcxUltraFlatLookAndFeelPainter::DrawGroupedButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                       Integer ACount, Integer AIndex, TColor AFrameColor) {
  // One pixel stays free at the top and bottom and, for the first and last button, at the outer
  // side, which leaves room for a border around the group. The first of three buttons in (0, 0,
  // 20, 20) uses (1, 1, 20, 19).
  TRect r{R.left, R.top + 1, R.right, R.bottom - 1};
  if (AIndex == 0) ++r.left;
  if (ACount == AIndex + 1) --r.right;
  // Normal and disabled buttons have their own frame, and clDefault lets the painter choose its
  // colour. In the example above the face is then (2, 2, 19, 18).
  if (AState == cxbsNormal || AState == cxbsDisabled) {
    ACanvas->DrawFrame(r, AFrameColor == clDefault ? GetButtonFrameColor(AState) : AFrameColor);
    r = inflated(r, -1);
  } else {
    // Hot and pressed buttons are separated from their neighbours by a highlight column.
    if (AIndex > 0) {
      fill(ACanvas, TRect{r.left, r.top, r.left + 1, r.bottom}, GetHighlightFrameColor());
      ++r.left;
    }
    // The outer ends of the group get no column, because nothing adjoins there. For a middle
    // button in (0, 0, 20, 20) the columns are x = 0 and x = 19, and the face fills (1, 1, 19,
    // 19).
    if (AIndex < ACount - 1) {
      fill(ACanvas, TRect{r.right - 1, r.top, r.right, r.bottom}, GetHighlightFrameColor());
      --r.right;
    }
  }
  fill(ACanvas, r, GetButtonFaceColor(AState));
}

void TcxUltraFlatLookAndFeelPainter::DrawButtonEdges(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  switch (AState) {
    case cxbsDefault:
      // The default button is marked by a second ring, so its edge is two pixels thick and the
      // others have one.
      ACanvas->DrawFrame(R, clWindowFrame);
      ACanvas->DrawFrame(inflated(R, -1), clWindowFrame);
      break;
    case cxbsNormal:
      ACanvas->DrawFrame(R, clBtnText);
      break;
    default:
      ACanvas->DrawFrame(R, clHighlight);
      break;
  }
}

void TcxUltraFlatLookAndFeelPainter::DrawNavigatorBorder(TcxCanvas* ACanvas, const TRect& R, bool AInplaceFocused,
                                                         bool ASelected) {
  // Being focused for editing takes precedence over being selected, so a border for which both
  // hold gets the text colour.
  TColor color = AInplaceFocused ? clBtnText : ASelected ? GetHighlightFrameColor() : clBtnShadow;
  ACanvas->DrawFrame(R, color);
}

void TcxUltraFlatLookAndFeelPainter::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                   TColor AColor) {
  ACanvas->DrawFrame(R, clBtnShadow);
  TRect r = inflated(R, -1);
  // The frame is one pixel on all sides, so box and sign stay symmetrical here. The box is then
  // taken out of the clip region, so that background painted later does not cover it.
  fill(ACanvas, r, AColor == clDefault ? clBtnFace : AColor);
  cxDrawPlusMinusSign(ACanvas, r, AExpanded, clBtnText);
  ACanvas->ExcludeFromClip(R);
}

void TcxUltraFlatLookAndFeelPainter::DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  ACanvas->DrawFrame(R, clBtnText);
  // The inner ring repeats the background of the mark, so the visible frame is a single line.
  ACanvas->DrawFrame(inflated(R, -1), GetCheckBoxBackgroundColor(AState));
}

void TcxUltraFlatLookAndFeelPainter::DrawHeaderSection(
    TcxCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds, TcxBorders ANeighbors,
    TcxBorders ABorders, TcxButtonState, TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert, bool AMultiLine,
    bool AShowEndEllipsis, const std::string& AText, TFont* AFont, TColor ATextColor, TColor ABkColor,
    const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // The order is the reverse of DrawHeaderCell: the background covers the whole section first and
  // the edges are drawn over it, one pixel inside the bounds. A rim of background stays visible
  // around the line, and the text area gives up one pixel to make room for it.
  DrawHeaderContent(ACanvas, ABounds, inflated(ATextAreaBounds, -1), AAlignmentHorz, AAlignmentVert, AMultiLine,
                    AShowEndEllipsis, AText, AFont, ATextColor, ABkColor, AOnDrawBackground);
  DrawHeaderEdges(ACanvas, inflated(ABounds, -1), ANeighbors, ABorders);
}

void TcxUltraFlatLookAndFeelPainter::DrawHeaderEdges(TcxCanvas* ACanvas, const TRect& R, TcxBorders,
                                                     TcxBorders ABorders) {
  // The right and bottom lines are drawn for every header, while left and top depend on ABorders.
  // Together with GetHeaderBorders this gives neighbouring headers one shared line instead of two.
  TcxBorders sides{bRight, bBottom};
  if (ABorders.Contains(bLeft)) sides.Include(bLeft);
  if (ABorders.Contains(bTop)) sides.Include(bTop);
  ACanvas->DrawFrame(R, clBtnText, sides);
}

void TcxUltraFlatLookAndFeelPainter::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) {
  // Light and dark are the same colour, so the outline has no engraved effect.
  cxDrawSortArrowOutline(ACanvas, R, AAscendingSorting, GetSortArrowSize(), clBtnShadow, clBtnShadow);
}

TcxBorders TcxUltraFlatLookAndFeelPainter::GetHeaderBorders(TcxBorders ANeighbors) {
  // A neighbour on the left or on top draws the shared line itself.
  TcxBorders sides = cxBordersAll;
  // A right or bottom neighbour changes nothing, since this header draws those lines itself.
  // GetHeaderDrawBounds uses the difference to widen a header over the lines its neighbours draw.
  if (ANeighbors.Contains(bLeft)) sides.Exclude(bLeft);
  if (ANeighbors.Contains(bTop)) sides.Exclude(bTop);
  return sides;
}

void TcxUltraFlatLookAndFeelPainter::DrawRaisedEdge(TcxCanvas* ACanvas, const TRect& R) {
  // Raised is reduced to two lines at the right and bottom; a sunken edge is the same colour on
  // all four sides.
  ACanvas->DrawFrame(R, GetFooterSeparatorColor(), TcxBorders{bRight, bBottom});
}

void TcxUltraFlatLookAndFeelPainter::DrawSunkenEdge(TcxCanvas* ACanvas, const TRect& R) {
  ACanvas->DrawFrame(R, GetFooterSeparatorColor());
}

void TcxUltraFlatLookAndFeelPainter::DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                        bool AActive) {
  // The face fills just the inside of the one-pixel frame, so frame and face do not depend on the
  // drawing order. An active button has a blue arrow in every state.
  ACanvas->DrawFrame(R, GetButtonFrameColor(AState));
  TRect r = inflated(R, -1);
  fill(ACanvas, r, GetButtonFaceColor(AState));
  DrawDropDownArrow(ACanvas, r, AActive ? static_cast<TColor>(0xFF0000) : GetButtonGlyphColor(AState));
}

void TcxUltraFlatLookAndFeelPainter::DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxTabSide ASide,
                                                  TcxBorders, bool AVertical) {
  Integer width = GetTabFrameWidth(AVertical);
  // For a horizontal tab R = (0, 0, 30, 20) with a frame width of 1, the right side gives (29, 0,
  // 30, 20), and the shortening below changes it to (29, 0, 30, 19).
  TRect strip = sideStrip(R, ASide, width);
  // The side that faces away from the light (bottom of a vertical tab, right of a
  // horizontal one) is drawn darker; a horizontal tab's right strip stops short of the
  // bottom line.
  bool selectedSide = AVertical ? ASide == 3 : ASide == 2;
  if (selectedSide && !AVertical) strip.bottom -= width;
  fill(ACanvas, strip, selectedSide ? GetSelectedTabFrameColor() : GetTabFrameColor());
}

void TcxUltraFlatLookAndFeelPainter::DrawTabsBackground(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                        bool AVertical) {
  ACanvas->DrawFrame(R, GetTabFrameColor(), ABorders, GetTabFrameWidth(AVertical));
}

void TcxUltraFlatLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                       TcxScrollBarPart APart, TcxButtonState AState) {
  // The last argument lets the arrow use the whole button, since the frame of this look takes
  // little space.
  drawFlatScrollBarPart(this, ACanvas, AHorizontal, R, APart, AState, false);
}

// ---------------------------------------------------------------------------------------
// TcxWinXPLookAndFeelPainter.

Integer cxGetButtonThemeState(TcxButtonState AState) {
  // Indexed directly by the button state, so the entries must follow the order of TcxButtonState:
  // default, normal, hot, pressed, disabled. The state is not checked, and a new enumerator needs
  // an entry here and in the tables below.
  static const Integer states[] = {PBS_DEFAULTED, PBS_NORMAL, PBS_HOT, PBS_PRESSED, PBS_DISABLED};
  return states[AState];
}

namespace {

// Theme states for the other elements, by button state (default, normal, hot, pressed,
// disabled).
Integer checkBoxThemeState(TcxButtonState AState, bool AChecked) {
  // The first two entries are equal because a check box has no look of its own for the default
  // state.
  static const Integer unchecked[] = {CBS_UNCHECKEDNORMAL, CBS_UNCHECKEDNORMAL, CBS_UNCHECKEDHOT,
                                      CBS_UNCHECKEDPRESSED, CBS_UNCHECKEDDISABLED};
  static const Integer checked[] = {CBS_CHECKEDNORMAL, CBS_CHECKEDNORMAL, CBS_CHECKEDHOT, CBS_CHECKEDPRESSED,
                                    CBS_CHECKEDDISABLED};
  return AChecked ? checked[AState] : unchecked[AState];
}

Integer radioButtonThemeState(TcxButtonState AState, bool AChecked) {
  static const Integer unchecked[] = {RBS_UNCHECKEDNORMAL, RBS_UNCHECKEDNORMAL, RBS_UNCHECKEDHOT,
                                      RBS_UNCHECKEDPRESSED, RBS_UNCHECKEDDISABLED};
  static const Integer checked[] = {RBS_CHECKEDNORMAL, RBS_CHECKEDNORMAL, RBS_CHECKEDHOT, RBS_CHECKEDPRESSED,
                                    RBS_CHECKEDDISABLED};
  return AChecked ? checked[AState] : unchecked[AState];
}

// Headers have no disabled look: a disabled header is drawn normal.
Integer headerThemeState(TcxButtonState AState) {
  static const Integer states[] = {HIS_NORMAL, HIS_NORMAL, HIS_HOT, HIS_PRESSED, HIS_NORMAL};
  return states[AState];
}

// Small close buttons, combo-box drop-down buttons and tab items share one state order.
Integer smallButtonThemeState(TcxButtonState AState) {
  static const Integer states[] = {1, 1, 2, 3, 4};
  return states[AState];
}

Integer autoHidePinThemeState(TcxButtonState AState) {
  // The last entry repeats the normal state, so a disabled pin is drawn as a normal one.
  static const Integer states[] = {1, 1, 2, 3, 1};
  return states[AState];
}

// The explorer-bar group button has normal, hot and pressed looks only; default and
// disabled toggles are drawn normal.
Integer groupToggleThemeState(TcxButtonState AState) {
  switch (AState) {
    case cxbsHot: return 2;
    case cxbsPressed: return 3;
    default: return 1;
  }
}

// Thumb and page areas of a scroll bar.
Integer scrollBarThemeState(TcxButtonState AState) {
  switch (AState) {
    case cxbsHot: return SCRBS_HOT;
    case cxbsPressed: return SCRBS_PRESSED;
    case cxbsDisabled: return SCRBS_DISABLED;
    default: return SCRBS_NORMAL;
  }
}

// Scroll-bar arrow buttons: four states per direction, directions in the order up,
// down, left, right.
Integer scrollArrowThemeState(TcxButtonState AState, TcxArrowDirection ADirection) {
  // The offset counts from 1, and each direction adds 4: up uses 1 to 4, down 5 to 8, left 9 to 12
  // and right 13 to 16. A pressed left arrow is 4 * 2 + 3 = 11. The formula relies on the
  // enumerators of TcxArrowDirection standing in that order.
  Integer offset = AState == cxbsHot ? 2 : AState == cxbsPressed ? 3 : AState == cxbsDisabled ? 4 : 1;
  return 4 * static_cast<Integer>(ADirection) + offset;
}

// The list-view part whose background is the themed control border.
const Integer kListViewBorderPart = 5;

// Asked for again on every use instead of being stored, so a painter does not hold on to a handle
// across a change of theme. A null result means the class has no theme now, and callers then take
// the classic path. The painters do not close the handle.
TdxTheme themeOf(TdxThemeClassIndex AClass) { return dxGetThemeHandle(AClass); }

// The screen's device context, for theme measurements made outside a paint.
class ScreenDC {
public:
  // The device context is fetched by the constructor and given back by the destructor, so early
  // returns in the measuring code cannot leak it. Copying is forbidden because two copies would
  // release the same context twice.
  ScreenDC() : FDC(GetDC(nullptr)) {}
  ~ScreenDC() { ReleaseDC(nullptr, FDC); }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  HDC Handle() const { return FDC; }

private:
  HDC FDC;
};

bool themeContentRect(TdxTheme ATheme, HDC ADC, Integer APart, Integer AState, const TRect& ABounds,
                      TRect& AContent) {
  // The result goes through a local variable, so AContent changes on success alone. Callers depend
  // on that: some leave their rectangle uninitialized and read it just after a true result.
  TRect content{};
  if (FAILED(dxGetThemeBackgroundContentRect(ATheme, ADC, APart, AState, &ABounds, &content))) return false;
  AContent = content;
  return true;
}

// The content rectangle of the part drawn on (0, 0, 100, 100) on the screen: its insets
// are the part's border widths.
bool themeInsets(TdxTheme ATheme, Integer APart, Integer AState, TRect& AContent) {
  ScreenDC dc;
  // A content rectangle of (3, 3, 97, 97) means a border of 3 on each side: left and top can be
  // read directly, right and bottom as 100 minus the value.
  return themeContentRect(ATheme, dc.Handle(), APart, AState, TRect{0, 0, 100, 100}, AContent);
}

// The size the theme draws the part in; zero when it does not say.
TSize themePartSize(TdxTheme ATheme, Integer APart, Integer AState) {
  ScreenDC dc;
  SIZE size{};
  // No drawing rectangle is passed, so the size does not depend on the element being drawn.
  // Callers use the zero size of a failure as it is, without falling back to their classic
  // default.
  if (FAILED(dxGetThemePartSize(ATheme, dc.Handle(), APart, AState, nullptr, TS_TRUE, &size))) return TSize{0, 0};
  return size;
}

void drawThemeBackground(TdxTheme ATheme, TcxCanvas* ACanvas, Integer APart, Integer AState, const TRect& R,
                         const TRect* AClip = nullptr) {
  dxDrawThemeBackground(ATheme, ACanvas->Handle(), APart, AState, &R, AClip);
}

// The text as 16-bit characters in the ANSI code page (no terminating zero).
std::vector<WCHAR> toWide(const std::string& AText) {
  std::vector<WCHAR> result;
  if (AText.empty()) return result;
  // The first call measures and the second converts into the buffer sized from it. The empty
  // result of a failure makes drawThemeText draw nothing.
  int n = MultiByteToWideChar(CP_ACP, 0, AText.data(), static_cast<int>(AText.size()), nullptr, 0);
  if (n <= 0) return result;
  result.resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, AText.data(), static_cast<int>(AText.size()), result.data(), n);
  return result;
}

DWORD themedTextFlags(TAlignment AHorz, TcxAlignmentVert AVert, bool AMultiLine, bool AEndEllipsis) {
  // DT_NOPREFIX draws an ampersand as a character. DrawCaptionButton builds its own flags without
  // it, so in a button caption the ampersand marks the shortcut letter.
  DWORD flags = DT_NOPREFIX | DT_EDITCONTROL;
  switch (AHorz) {
    case taLeftJustify: flags |= DT_LEFT; break;
    case taRightJustify: flags |= DT_RIGHT; break;
    default: flags |= DT_CENTER; break;
  }
  switch (AVert) {
    case vaTop: flags |= DT_TOP; break;
    case vaBottom: flags |= DT_BOTTOM; break;
    default: flags |= DT_VCENTER; break;
  }
  flags |= AMultiLine ? DT_WORDBREAK : DT_SINGLELINE;
  if (AEndEllipsis) flags |= DT_END_ELLIPSIS;
  return flags;
}

// Makes the canvas's font, text colour and brush current in its device context, so that
// the theme's text drawing uses them.
void prepareThemedText(TcxCanvas* ACanvas) {
  ACanvas->Canvas()->RequiredState({csHandleValid, csFontValid, csBrushValid});
}

void drawThemeText(TdxTheme ATheme, TcxCanvas* ACanvas, Integer APart, Integer AState, const std::string& AText,
                   DWORD AFlags, const TRect& R) {
  std::vector<WCHAR> text = toWide(AText);
  if (text.empty()) return;
  // Changes to the canvas's font take effect in the device context when the canvas selects them,
  // so this has to happen before the theme draws through the raw handle.
  prepareThemedText(ACanvas);
  // The text has no terminating zero, so its length is passed explicitly.
  dxDrawThemeText(ATheme, ACanvas->Handle(), APart, AState, text.data(), static_cast<int>(text.size()), AFlags, 0,
                  &R);
}

// A 32-bit bitmap whose pixels are read and written directly.
void makeBitmap32(TBitmap& ABitmap, Integer AWidth, Integer AHeight) {
  // With 32 bits a pixel is exactly one uint32_t, which the transpose and rotate functions rely on
  // when they treat a scan line as an array.
  ABitmap.SetPixelFormat(pf32bit);
  ABitmap.SetSize(AWidth, AHeight);
}

// ADest (AHeight by AWidth) takes ASource (AWidth by AHeight) mirrored at the diagonal:
// the pixel (x, y) goes to (y, x).
void transposeBitmap(TBitmap& ASource, TBitmap& ADest) {
  // The size is read before ADest is changed, and the two must be different bitmaps, because ADest
  // gets new dimensions. In a source of 3 by 2 the pixel (2, 0) goes to (0, 2). Applying the
  // function twice restores the picture, which DrawTab uses to go there and back.
  Integer w = ASource.Width(), h = ASource.Height();
  makeBitmap32(ADest, h, w);
  for (Integer y = 0; y < h; ++y) {
    auto* src = static_cast<const uint32_t*>(ASource.ScanLine(y));
    for (Integer x = 0; x < w; ++x) static_cast<uint32_t*>(ADest.ScanLine(x))[y] = src[x];
  }
}

// ADest (AHeight by AWidth) takes ASource turned a quarter turn clockwise.
void rotateBitmapClockwise(TBitmap& ASource, TBitmap& ADest) {
  // The first source row becomes the last column. With a source of 3 by 2, pixel (0, 0) goes to
  // (1, 0) and pixel (2, 1) goes to (0, 2). As above, source and destination have to be different
  // bitmaps.
  Integer w = ASource.Width(), h = ASource.Height();
  makeBitmap32(ADest, h, w);
  for (Integer y = 0; y < h; ++y) {
    auto* src = static_cast<const uint32_t*>(ASource.ScanLine(y));
    for (Integer x = 0; x < w; ++x) static_cast<uint32_t*>(ADest.ScanLine(x))[h - 1 - y] = src[x];
  }
}

}  // namespace

TcxWinXPLookAndFeelPainter* TcxWinXPLookAndFeelPainter::Instance() {
  static TcxWinXPLookAndFeelPainter instance;
  return &instance;
}

void TcxWinXPLookAndFeelPainter::DrawArrowButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                 TcxArrowDirection ADirection, bool AFramed) {
  // The themed part contains button and arrow in one picture, so AFramed matters just on the
  // classic path.
  if (TdxTheme theme = themeOf(totScrollBar))
    drawThemeBackground(theme, ACanvas, SBP_ARROWBTN, scrollArrowThemeState(AState, ADirection), R);
  else
    TcxCustomLookAndFeelPainter::DrawArrowButton(ACanvas, R, AState, ADirection, AFramed);
}

void TcxWinXPLookAndFeelPainter::DrawButtonBackground(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // One part paints face and edge together, so neither DrawButtonEdges nor the face colour is used
  // when a theme is present.
  if (TdxTheme theme = themeOf(totButton))
    drawThemeBackground(theme, ACanvas, BP_PUSHBUTTON, cxGetButtonThemeState(AState), R);
  else
    TcxCustomLookAndFeelPainter::DrawButtonBackground(ACanvas, R, AState);
}

// The value matches what DrawControlBorder paints: one pixel with the list-view theme, two rings
// of the standard border without it. Both have to test the same theme class.
Integer TcxWinXPLookAndFeelPainter::GetControlBorderWidth() { return themeOf(totListView) ? 1 : 2; }

void TcxWinXPLookAndFeelPainter::DrawControlBorder(TcxCanvas* ACanvas, const TRect& R) {
  TdxTheme theme = themeOf(totListView);
  // The standard frame is drawn with lines along the edge, so it needs none of the clipping that
  // follows.
  if (!theme) {
    TcxStandardLookAndFeelPainter::DrawControlBorder(ACanvas, R);
    return;
  }
  // Only the one-pixel frame: the inside stays as the control painted it.
  HDC dc = ACanvas->Handle();
  // The clip region is changed directly in the device context, so the whole state is saved and
  // restored around it; otherwise later painting inside the control would be cut off.
  int saved = SaveDC(dc);
  TRect inside = inflated(R, -1);
  ExcludeClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
  drawThemeBackground(theme, ACanvas, kListViewBorderPart, 0, R);
  RestoreDC(dc, saved);
}

Integer TcxWinXPLookAndFeelPainter::GetButtonBorderWidth(TcxButtonState AState) {
  TRect content;
  // The left inset stands for all four sides. When there is no theme or it cannot be measured,
  // control falls through to the classic width of 2.
  if (TdxTheme theme = themeOf(totButton))
    if (themeInsets(theme, BP_PUSHBUTTON, cxGetButtonThemeState(AState), content)) return content.left;
  return 2;
}

TColor TcxWinXPLookAndFeelPainter::GetButtonFaceColor(TcxButtonState AState) {
  // Styles that draw their buttons from images often give no fill colour; the fill hint
  // then names the colour that stands for the face, and failing both the system's button
  // face does.
  COLORREF color = 0;
  if (TdxTheme theme = themeOf(totButton)) {
    Integer state = cxGetButtonThemeState(AState);
    // The hint is asked for only when the real fill colour is missing, because the second call
    // runs after a failure of the first. The queries use the state of the button, so a hot face
    // may differ from a normal one.
    if (SUCCEEDED(dxGetThemeColor(theme, BP_PUSHBUTTON, state, TMT_FILLCOLOR, &color)) ||
        SUCCEEDED(dxGetThemeColor(theme, BP_PUSHBUTTON, state, TMT_FILLCOLORHINT, &color)))
      return static_cast<TColor>(color);
  }
  return clBtnFace;
}

TRect TcxWinXPLookAndFeelPainter::GetButtonFocusBounds(TcxCanvas* ACanvas, const TRect& R) {
  TRect content;
  if (TdxTheme theme = themeOf(totButton)) {
    ScreenDC screen;
    // The canvas may be null when the bounds are wanted outside a paint; the screen then serves as
    // the device for the measurement. The content area of the normal state is used whatever the
    // button's state is.
    HDC dc = ACanvas ? ACanvas->Handle() : screen.Handle();
    if (themeContentRect(theme, dc, BP_PUSHBUTTON, PBS_NORMAL, R, content)) return content;
  }
  return TcxCustomLookAndFeelPainter::GetButtonFocusBounds(ACanvas, R);
}

TRect TcxWinXPLookAndFeelPainter::GetButtonGroupMargins(Integer ACount, Integer AIndex) {
  TdxTheme theme = themeOf(totButton);
  TRect content;
  if (!theme || !themeInsets(theme, BP_PUSHBUTTON, PBS_NORMAL, content))
    return TcxStandardLookAndFeelPainter::GetButtonGroupMargins(ACount, AIndex);
  // A partly transparent button needs one more pixel on each side to show its edge.
  Integer grow = dxIsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, PBS_NORMAL) ? 1 : 0;
  // Border widths taken from the 100 by 100 probe: a content of (3, 3, 97, 97) with the extra
  // pixel gives 4 on each side, the right one as 100 - 97 + 1.
  return TRect{content.left + grow, content.top + grow, 100 - content.right + grow, 100 - content.bottom + grow};
}

TColor TcxWinXPLookAndFeelPainter::GetButtonGlyphColor(TcxButtonState AState) {
  COLORREF color = 0;
  if (TdxTheme theme = themeOf(totButton))
    if (SUCCEEDED(dxGetThemeColor(theme, BP_PUSHBUTTON, cxGetButtonThemeState(AState), TMT_TEXTCOLOR, &color)))
      return static_cast<TColor>(color);
  return TcxCustomLookAndFeelPainter::GetButtonGlyphColor(AState);
}

void TcxWinXPLookAndFeelPainter::DrawCaptionButton(TcxCanvas* ACanvas, const TRect& R, const std::string& ACaption,
                                                   TcxButtonState AState, bool AFramed, TColor AColor,
                                                   TColor ATextColor) {
  TdxTheme theme = themeOf(totButton);
  if (!theme) {
    TcxCustomLookAndFeelPainter::DrawCaptionButton(ACanvas, R, ACaption, AState, AFramed, AColor, ATextColor);
    return;
  }
  Integer state = cxGetButtonThemeState(AState);
  // The theme decides border, face and text colour from the state, so AFramed, AColor and
  // ATextColor have an effect on the classic path alone. The caption uses the font already on the
  // canvas.
  drawThemeBackground(theme, ACanvas, BP_PUSHBUTTON, state, R);
  drawThemeText(theme, ACanvas, BP_PUSHBUTTON, state, ACaption, DT_CENTER | DT_VCENTER | DT_SINGLELINE, R);
}

void TcxWinXPLookAndFeelPainter::DrawExpandBox(TcxCanvas* ACanvas, const TRect& R, bool AExpanded, TColor AColor) {
  TdxTheme theme = themeOf(totTreeView);
  if (!theme) {
    TcxStandardLookAndFeelPainter::DrawExpandBox(ACanvas, R, AExpanded, AColor);
    return;
  }
  drawThemeBackground(theme, ACanvas, TVP_GLYPH, AExpanded ? GLPS_OPENED : GLPS_CLOSED, R);
  // Same rule as in the classic boxes: what is painted later must not cover the glyph. The
  // fallback branch gets this from the standard painter.
  ACanvas->ExcludeFromClip(R);
}

void TcxWinXPLookAndFeelPainter::DrawGroupToggleButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                       TcxButtonState AState) {
  // An expanded group shows the button that collapses it, and the other way round.
  if (TdxTheme theme = themeOf(totExplorerBar))
    drawThemeBackground(theme, ACanvas, AExpanded ? EBP_NORMALGROUPCOLLAPSE : EBP_NORMALGROUPEXPAND,
                        groupToggleThemeState(AState), R);
  else
    TcxStandardLookAndFeelPainter::DrawGroupToggleButton(ACanvas, R, AExpanded, AState);
}

void TcxWinXPLookAndFeelPainter::DrawTreeExpandButton(TcxCanvas* ACanvas, const TRect& R, bool AExpanded,
                                                      TColor AFrameColor, TColor) {
  // With a theme the glyph brings its own frame and inside, so the frame colour is unused. Without
  // one clDefault is passed on instead of the caller's colour, which leaves the inside as it was.
  if (themeOf(totTreeView))
    DrawExpandBox(ACanvas, R, AExpanded, clDefault);
  else
    TcxCustomLookAndFeelPainter::DrawTreeExpandButton(ACanvas, R, AExpanded, AFrameColor, clDefault);
}

Integer TcxWinXPLookAndFeelPainter::GetExpandBoxSize() {
  // The width of the opened glyph serves for both states and both directions, so closed and opened
  // boxes take the same space.
  if (TdxTheme theme = themeOf(totTreeView)) return themePartSize(theme, TVP_GLYPH, GLPS_OPENED).cx;
  return 12;
}

Integer TcxWinXPLookAndFeelPainter::GetGroupToggleButtonWidth() {
  // Measured from the expand part alone; an expanded group draws the collapse part in the same
  // width.
  if (TdxTheme theme = themeOf(totExplorerBar)) return themePartSize(theme, EBP_NORMALGROUPEXPAND, 1).cx;
  return 15;
}

bool TcxWinXPLookAndFeelPainter::IsPointInGroupToggleButton(const TRect& R, const TPoint& P) {
  if (TdxTheme theme = themeOf(totExplorerBar)) {
    ScreenDC dc;
    HRGN region = nullptr;
    // A themed toggle need not be a rectangle, so the hit test uses the outline of the theme's
    // picture. When the theme gives no region, the test falls back to the full rectangle.
    if (SUCCEEDED(dxGetThemeBackgroundRegion(theme, dc.Handle(), EBP_NORMALGROUPEXPAND, 1, &R, &region)) &&
        region) {
      // The theme call creates a region that the caller has to delete; the guard does this on
      // return, after the test has used it.
      GdiRegion owned(region);
      return PtInRegion(owned.Handle(), P.x, P.y) != FALSE;
    }
  }
  return TcxCustomLookAndFeelPainter::IsPointInGroupToggleButton(R, P);
}

Integer TcxWinXPLookAndFeelPainter::GetTreeExpandButtonSize() {
  // Follows DrawTreeExpandButton: the themed glyph has the size of an expand box, and the classic
  // one is drawn at 9 pixels.
  return themeOf(totTreeView) ? GetExpandBoxSize() : 9;
}

// Zero lets DrawCheckBox hand the complete box to DrawCheckMark, whose themed picture includes the
// frame. DrawCheckBoxFrame tests the same theme and then draws nothing, so these three methods
// must change together.
Integer TcxWinXPLookAndFeelPainter::GetCheckBoxBorderWidth() { return themeOf(totButton) ? 0 : 2; }

void TcxWinXPLookAndFeelPainter::DrawCheckMark(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                               bool AChecked, TColor AColor) {
  if (TdxTheme theme = themeOf(totButton))
    drawThemeBackground(theme, ACanvas, BP_CHECKBOX, checkBoxThemeState(AState, AChecked), R);
  else
    TcxCustomLookAndFeelPainter::DrawCheckMark(ACanvas, R, AState, AChecked, AColor);
}

void TcxWinXPLookAndFeelPainter::DrawCheckBoxFrame(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  // The themed check box draws its own frame.
  if (!themeOf(totButton)) TcxStandardLookAndFeelPainter::DrawCheckBoxFrame(ACanvas, R, AState);
}

void TcxWinXPLookAndFeelPainter::DrawRadioButtonGlyph(TcxCanvas* ACanvas, Integer X, Integer Y,
                                                      TcxButtonState AState, bool AChecked, bool AFocused,
                                                      TColor ABkColor, bool AIsDesigning) {
  TdxTheme theme = themeOf(totButton);
  if (!theme) {
    // Without the button theme the standard painter's generated glyph stands in.
    TcxStandardLookAndFeelPainter::Instance()->DrawRadioButtonGlyph(ACanvas, X, Y, AState, AChecked, AFocused,
                                                                     ABkColor, AIsDesigning);
    // The call above goes to the standard painter's own instance, so the kind of glyph is taken
    // from that painter and not from this one.
    return;
  }
  Integer state = radioButtonThemeState(AState, AChecked);
  // The glyph is drawn in the size the theme asks for, with X and Y as its upper left corner, so
  // it is not stretched. Focus, background colour and design mode have no influence on the themed
  // glyph.
  TSize size = themePartSize(theme, BP_RADIOBUTTON, state);
  drawThemeBackground(theme, ACanvas, BP_RADIOBUTTON, state, TRect{X, Y, X + size.cx, Y + size.cy});
}

void TcxWinXPLookAndFeelPainter::DrawHeaderCell(TcxCanvas* ACanvas, const TRect& ABounds,
                                                const TRect& ATextAreaBounds, TcxBorders ANeighbors,
                                                TcxBorders ABorders, TcxButtonState AState,
                                                TAlignment AAlignmentHorz, TcxAlignmentVert AAlignmentVert,
                                                bool AMultiLine, bool AShowEndEllipsis, const std::string& AText,
                                                TFont* AFont, TColor ATextColor, TColor ABkColor,
                                                const TcxDrawBackgroundEvent& AOnDrawBackground) {
  TdxTheme theme = themeOf(totHeader);
  if (!theme) {
    TcxCustomLookAndFeelPainter::DrawHeaderCell(ACanvas, ABounds, ATextAreaBounds, ANeighbors, ABorders, AState,
                                                AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis, AText,
                                                AFont, ATextColor, ABkColor, AOnDrawBackground);
    return;
  }
  Integer state = headerThemeState(AState);
  // The theme's header item covers the whole bounds with edge and background. Neighbours, borders
  // and the background handler therefore count just in the classic branch above.
  drawThemeBackground(theme, ACanvas, HP_HEADERITEM, state, ABounds);
  // The text moves one pixel right and down while the header is pressed; the item itself stays in
  // place.
  TRect textRect = AState == cxbsPressed ? offsetBy(ATextAreaBounds, 1, 1) : ATextAreaBounds;
  DrawThemedText(ACanvas, theme, HP_HEADERITEM, state, ABounds, textRect, AAlignmentHorz, AAlignmentVert, AMultiLine,
                 AShowEndEllipsis, AText, AFont, ATextColor, ABkColor);
}

void TcxWinXPLookAndFeelPainter::DrawSortArrow(TcxCanvas* ACanvas, const TRect& R, bool AAscendingSorting) {
  // Shape and size both come from the ultra-flat painter, here and in GetSortArrowSize, so the
  // reserved space fits the arrow that is drawn.
  TcxUltraFlatLookAndFeelPainter::Instance()->DrawSortArrow(ACanvas, R, AAscendingSorting);
}

TSize TcxWinXPLookAndFeelPainter::GetSortArrowSize() {
  return TcxUltraFlatLookAndFeelPainter::Instance()->GetSortArrowSize();
}

Integer TcxWinXPLookAndFeelPainter::GetHeaderEdgeWidth() {
  TRect content;
  if (TdxTheme theme = themeOf(totHeader))
    if (themeInsets(theme, HP_HEADERITEM, HIS_NORMAL, content)) return (content.left + content.top) / 2;
  return 1;
}

void TcxWinXPLookAndFeelPainter::DrawFooterCell(TcxCanvas* ACanvas, const TRect& ABounds, TAlignment AAlignmentHorz,
                                                TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                const std::string& AText, TFont* AFont, TColor ATextColor,
                                                TColor ABkColor, const TcxDrawBackgroundEvent& AOnDrawBackground) {
  TdxTheme theme = themeOf(totTrackBar);
  if (!theme) {
    TcxCustomLookAndFeelPainter::DrawFooterCell(ACanvas, ABounds, AAlignmentHorz, AAlignmentVert, AMultiLine, AText,
                                                AFont, ATextColor, ABkColor, AOnDrawBackground);
    return;
  }
  // The track of the track bar serves as the sunken cell. GetFooterCellContentOffset measures the
  // same part, so the text area used below fits the border drawn here.
  drawThemeBackground(theme, ACanvas, TKP_TRACK, TRS_NORMAL, ABounds);
  DrawThemedText(ACanvas, theme, TKP_TRACK, TRS_NORMAL, ABounds, GetFooterCellTextAreaBounds(ABounds),
                 AAlignmentHorz, AAlignmentVert, AMultiLine, false, AText, AFont, ATextColor, ABkColor);
}

Integer TcxWinXPLookAndFeelPainter::GetFooterCellContentOffset() {
  TRect content;
  if (TdxTheme theme = themeOf(totTrackBar))
    if (themeInsets(theme, TKP_TRACK, TRS_NORMAL, content)) return content.left;
  return 1;
}

void TcxWinXPLookAndFeelPainter::DrawRaisedEdge(TcxCanvas* ACanvas, const TRect& R) {
  // Theme class and edge type take the place of the line colours; part and state are both 0.
  // Without the theme the standard raised line is drawn.
  if (TdxTheme theme = themeOf(totEdit))
    dxDrawThemeEdge(theme, ACanvas->Handle(), 0, 0, &R, BDR_RAISEDINNER, BF_RECT, nullptr);
  else
    TcxStandardLookAndFeelPainter::DrawRaisedEdge(ACanvas, R);
}

void TcxWinXPLookAndFeelPainter::DrawCloseButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  if (TdxTheme theme = themeOf(totWindow))
    drawThemeBackground(theme, ACanvas, WP_SMALLCLOSEBUTTON, smallButtonThemeState(AState), R);
  else
    TcxCustomLookAndFeelPainter::DrawCloseButton(ACanvas, R, AState);
}

void TcxWinXPLookAndFeelPainter::DrawDropDownButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                    bool AActive) {
  if (TdxTheme theme = themeOf(totComboBox))
    drawThemeBackground(theme, ACanvas, CP_DROPDOWNBUTTON, smallButtonThemeState(AState), R);
  else
    TcxStandardLookAndFeelPainter::DrawDropDownButton(ACanvas, R, AState, AActive);
}

TSize TcxWinXPLookAndFeelPainter::GetCheckBoxSize() {
  // The checked, normal box stands for every state, so a box does not change its size when it is
  // clicked.
  if (TdxTheme theme = themeOf(totButton)) return themePartSize(theme, BP_CHECKBOX, CBS_CHECKEDNORMAL);
  return TSize{13, 13};
}

TSize TcxWinXPLookAndFeelPainter::GetCloseButtonSize() {
  if (TdxTheme theme = themeOf(totWindow)) {
    TSize size = themePartSize(theme, WP_SMALLCLOSEBUTTON, 1);
    // Four pixels are added to each dimension of the part: a glyph of 13 by 13 makes a button of
    // 17 by 17.
    return TSize{size.cx + 4, size.cy + 4};
  }
  return TSize{16, 14};
}

TSize TcxWinXPLookAndFeelPainter::GetAutoHideButtonSize() {
  if (TdxTheme theme = themeOf(totExplorerBar)) return themePartSize(theme, EBP_HEADERPIN, 1);
  return TSize{16, 14};
}

void TcxWinXPLookAndFeelPainter::DrawPlusButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState) {
  TdxTheme theme = themeOf(totButton);
  if (!theme) {
    TcxCustomLookAndFeelPainter::DrawPlusButton(ACanvas, R, AState);
    return;
  }
  drawThemeBackground(theme, ACanvas, BP_PUSHBUTTON, cxGetButtonThemeState(AState), R);
  // The theme's face covers the whole button, so the sign needs a distance of its own from the
  // edge; a fixed two pixels are used instead of the measured border. It must be drawn after the
  // face.
  TRect r = inflated(R, -2);
  if (AState == cxbsDisabled) r = offsetBy(r, 1, 1);
  DrawPlusSign(ACanvas, r, AState);
}

void TcxWinXPLookAndFeelPainter::DrawAutoHideButton(TcxCanvas* ACanvas, const TRect& R, TcxButtonState AState,
                                                    Integer AImageIndex, TColor ABkColor) {
  TdxTheme theme = themeOf(totExplorerBar);
  // An empty rectangle takes the classic path, because the themed path creates a bitmap of the
  // button's size.
  if (!theme || isEmptyRect(R)) {
    TcxCustomLookAndFeelPainter::DrawAutoHideButton(ACanvas, R, AState, AImageIndex, ABkColor);
    return;
  }
  // The pin is drawn upright on the background colour and lies down for image 0.
  TBitmap pin;
  makeBitmap32(pin, R.right - R.left, R.bottom - R.top);
  TRect local{0, 0, pin.Width(), pin.Height()};
  // The bitmap replaces whatever is on the canvas, so it needs a real colour behind the
  // transparent parts of the pin. clDefault and clNone name no colour and become the button face.
  pin.Canvas()->Brush()->SetColor(ABkColor == clDefault || ABkColor == clNone ? clBtnFace : ABkColor);
  pin.Canvas()->FillRect(local);
  dxDrawThemeBackground(theme, pin.Canvas()->Handle(), EBP_HEADERPIN, autoHidePinThemeState(AState), &local, nullptr);
  if (AImageIndex == 0) {
    // The turned bitmap has width and height exchanged, a button of 16 by 14 giving 14 by 16, and
    // it is placed at the same upper left corner.
    TBitmap turned;
    rotateBitmapClockwise(pin, turned);
    ACanvas->Canvas()->Draw(R.left, R.top, &turned);
  } else {
    ACanvas->Canvas()->Draw(R.left, R.top, &pin);
  }
}

void TcxWinXPLookAndFeelPainter::DrawTab(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                         const std::string& AText, TcxButtonState AState, bool AVertical,
                                         TFont* AFont, TColor ATextColor, TColor) {
  TdxTheme theme = themeOf(totTab);
  // Without a theme nothing is drawn. DrawsWholeTab returns false in that case, so callers have to
  // ask it first and build the tab from its parts instead.
  if (!theme || isEmptyRect(R)) return;
  // A selected tab arrives as the pressed state, which smallButtonThemeState maps to 3, the state
  // used for the selected item.
  bool selected = AState == cxbsPressed;
  Integer state = smallButtonThemeState(AState);
  // A vertical tab is laid out lying on its side: its top and bottom take the place of a
  // horizontal tab's left and right, its right side the place of the bottom.
  TRect tab = AVertical ? TRect{0, 0, R.bottom - R.top, R.right - R.left} : R;
  // A side without a border is one where the neighbouring tab continues. For a vertical tab top
  // and bottom are tested, as these become left and right in the lying layout.
  bool openBefore = !ABorders.Contains(AVertical ? bTop : bLeft);
  bool openAfter = !ABorders.Contains(AVertical ? bBottom : bRight);
  // The item reaches 2 pixels past each open side, and the selected item one pixel
  // further down so that it joins the pane below; the others stop one pixel short.
  TRect background = tab;
  // For R = (0, 0, 60, 20), selected and open at the left, the item is drawn as (-2, 0, 60, 21)
  // and clipped to (0, 0, 60, 20), which hides the item's left edge. When it is not selected the
  // item is (-2, 0, 60, 20) and the clip ends at 19.
  if (openBefore) background.left -= 2;
  if (openAfter) background.right += 2;
  if (selected) ++background.bottom;
  TRect clip = tab;
  if (!selected) --clip.bottom;

  TRect textRect;
  if (!AVertical) {
    drawThemeBackground(theme, ACanvas, TABP_TABITEM, state, background, &clip);
    // The text is centred in the enlarged item. For a selected tab two pixels are taken off at the
    // bottom: in the example above the text area ends at 19 instead of 21, so the caption sits
    // slightly higher than on its neighbours.
    textRect = background;
    if (selected) textRect.bottom -= 2;
  } else {
    // Drawn lying down into a bitmap that starts as the canvas's own pixels, then stood
    // up in the tab's place.
    TBitmap upright, lying;
    makeBitmap32(upright, R.right - R.left, R.bottom - R.top);
    // Starting from the canvas's pixels keeps the existing background visible wherever the themed
    // item is transparent, and in the rows the clip leaves out.
    BitBlt(upright.Canvas()->Handle(), 0, 0, upright.Width(), upright.Height(), ACanvas->Handle(), R.left, R.top,
           SRCCOPY);
    // Turns the copied background so that it lies like the item about to be drawn on it. The
    // bitmap starts at (0, 0), which is why the vertical layout rectangle above has its origin
    // there and not at R.
    transposeBitmap(upright, lying);
    dxDrawThemeBackground(theme, lying.Canvas()->Handle(), TABP_TABITEM, state, &background, &clip);
    // The second transposition undoes the first one for the background and stands the item up, its
    // bottom side now facing right.
    transposeBitmap(lying, upright);
    BitBlt(ACanvas->Handle(), R.left, R.top, upright.Width(), upright.Height(), upright.Canvas()->Handle(), 0, 0,
           SRCCOPY);
    // Exchanges the axes and adds the tab's position. For a selected tab at (10, 50, 30, 110) with
    // both borders the lying item is (0, 0, 60, 21), which gives (10, 50, 31, 110), and the line
    // below cuts the right side to 29.
    textRect = TRect{R.left + background.top, R.top + background.left, R.left + background.bottom,
                     R.top + background.right};
    if (selected) textRect.right -= 2;
  }
  // The caption is drawn on the canvas after the bitmap has been copied back. Drawn into the lying
  // bitmap it would be mirrored at the diagonal along with the item.
  DrawThemedText(ACanvas, theme, TABP_TABITEM, state, R, textRect, taCenter, vaCenter, false, false, AText, AFont,
                 ATextColor, clDefault);
}

void TcxWinXPLookAndFeelPainter::DrawTabFrame(TcxCanvas* ACanvas, const TRect& R, TcxTabSide ASide,
                                              TcxBorders ABorders, bool AVertical) {
  // A themed tab item includes its frame.
  if (!themeOf(totTab)) TcxStandardLookAndFeelPainter::DrawTabFrame(ACanvas, R, ASide, ABorders, AVertical);
}

void TcxWinXPLookAndFeelPainter::DrawTabsBackground(TcxCanvas* ACanvas, const TRect& R, TcxBorders ABorders,
                                                    bool AVertical) {
  TdxTheme theme = themeOf(totTab);
  if (!theme) {
    TcxStandardLookAndFeelPainter::DrawTabsBackground(ACanvas, R, ABorders, AVertical);
    return;
  }
  // The pane is drawn larger than the area, away from the tabs, so that only its edge
  // facing the tabs falls inside the area.
  TRect content;
  // If the theme cannot tell the content area, the area itself is used, and the border widths
  // computed below become zero.
  if (!themeContentRect(theme, ACanvas->Handle(), TABP_PANE, 0, R, content)) content = R;
  TRect pane = R;
  if (AVertical) {
    // The ten extra pixels push the far edge of the pane out of the area, and the other extension
    // does the same for one end by its border width. A horizontal area (0, 0, 200, 5) with content
    // ending at 198 gives the pane (0, 0, 202, 15), clipped to the area by the last argument.
    pane.right += 10;
    pane.bottom += R.bottom - content.bottom;
  } else {
    pane.bottom += 10;
    pane.right += R.right - content.right;
  }
  drawThemeBackground(theme, ACanvas, TABP_PANE, 0, pane, &R);
}

// Tells callers whether DrawTab paints the tab complete with its frame. It tests the same theme as
// DrawTab, so a true answer means that DrawTab does not return for lack of a theme.
bool TcxWinXPLookAndFeelPainter::DrawsWholeTab(bool) { return themeOf(totTab) != nullptr; }

bool TcxWinXPLookAndFeelPainter::IsTabThemed(bool) { return themeOf(totTab) != nullptr; }

void TcxWinXPLookAndFeelPainter::DrawIndicatorItem(TcxCanvas* ACanvas, const TRect& R, TcxIndicatorKind AKind,
                                                   TColor AColor, const TcxDrawBackgroundEvent& AOnDrawBackground) {
  // Indicator cells have no themed look: they keep the flat painter's header cell.
  TcxFlatLookAndFeelPainter::Instance()->DrawIndicatorItem(ACanvas, R, AKind, AColor, AOnDrawBackground);
}

void TcxWinXPLookAndFeelPainter::DrawScrollBarPart(TcxCanvas* ACanvas, bool AHorizontal, const TRect& R,
                                                   TcxScrollBarPart APart, TcxButtonState AState) {
  if (isEmptyRect(R)) return;
  TdxTheme theme = themeOf(totScrollBar);
  if (!theme) {
    // The standard painter draws no disabled thumb, whereas the themed path below has a disabled
    // state for it.
    TcxStandardLookAndFeelPainter::DrawScrollBarPart(ACanvas, AHorizontal, R, APart, AState);
    return;
  }
  switch (APart) {
    case sbpLineUp:
    case sbpLineDown:
      // Arrow buttons go through DrawArrowButton, so a scroll bar and a separate arrow button look
      // alike.
      DrawArrowButton(ACanvas, R, AState, scrollArrowDirection(AHorizontal, APart), true);
      break;
    case sbpThumbnail:
      drawThemeBackground(theme, ACanvas, AHorizontal ? SBP_THUMBBTNHORZ : SBP_THUMBBTNVERT,
                          scrollBarThemeState(AState), R);
      // The gripper lies on the thumb, so it has to be drawn second. It has no states, hence the
      // 0.
      drawThemeBackground(theme, ACanvas, AHorizontal ? SBP_GRIPPERHORZ : SBP_GRIPPERVERT, 0, R);
      break;
    case sbpPageUp:
      drawThemeBackground(theme, ACanvas, AHorizontal ? SBP_LOWERTRACKHORZ : SBP_LOWERTRACKVERT,
                          scrollBarThemeState(AState), R);
      break;
    case sbpPageDown:
      drawThemeBackground(theme, ACanvas, AHorizontal ? SBP_UPPERTRACKHORZ : SBP_UPPERTRACKVERT,
                          scrollBarThemeState(AState), R);
      break;
    default:
      break;
  }
}

void TcxWinXPLookAndFeelPainter::DrawThemedText(TcxCanvas* ACanvas, TdxTheme ATheme, Integer APart, Integer AState,
                                                const TRect&, const TRect& ATextRect, TAlignment AAlignmentHorz,
                                                TcxAlignmentVert AAlignmentVert, bool AMultiLine,
                                                bool AShowEndEllipsis, const std::string& AText, TFont* AFont,
                                                TColor ATextColor, TColor) {
  // Leaves the canvas's font untouched when there is nothing to draw; otherwise font and colour
  // stay on the canvas after the call.
  if (AText.empty()) return;
  if (AFont) ACanvas->Font()->Assign(AFont);
  // After Assign, since that copies the colour of AFont as well. clNone and clDefault both keep
  // the font's colour.
  if (ATextColor != clNone && ATextColor != clDefault) ACanvas->Font()->SetColor(ATextColor);
  drawThemeText(ATheme, ACanvas, APart, AState, AText,
                themedTextFlags(AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis), ATextRect);
}

// ---------------------------------------------------------------------------------------
// Shared resources.

TImageList* cxIndicatorImages() { return indicatorImages.get(); }

TBitmap* cxAutoHideBitmap(Integer AIndex) {
  // Other indexes give a null pointer instead of reading past the array, and so do the valid ones
  // while the bitmaps are not loaded. The array keeps ownership.
  return (AIndex == 0 || AIndex == 1) ? autoHideBitmaps[AIndex].get() : nullptr;
}

// Returns a pointer to a shared bitmap that the caller must not delete. It is null before the
// first call of cxRefreshScrollBarPageBitmaps and after Finalize.
TBitmap* cxScrollBarPageBitmap(bool APressed) { return pageBitmaps[APressed ? 1 : 0].get(); }

void cxRefreshScrollBarPageBitmaps() {
  // Existing bitmap objects are kept and filled again, so pointers handed out earlier remain valid
  // across a refresh. New ones are made on the first call.
  for (auto& bitmap : pageBitmaps)
    if (!bitmap) bitmap = std::make_unique<TBitmap>();
  // Normal areas mix highlight and face, pressed ones dark shadow and black. The system colours
  // are resolved at this moment, so the function has to run again when they change.
  fillPageBitmap(pageBitmaps[0].get(), clBtnHighlight, clBtnFace);
  fillPageBitmap(pageBitmaps[1].get(), cl3DDkShadow, clBlack);
}

namespace cxLookAndFeelPaintersUnit {

void Initialize() {
  // The order matters: DrawIndicatorItem takes the indicator kind minus one as the image index.
  static const char* const indicatorNames[] = {"CX_ARROWBITMAP", "CX_EDITBITMAP", "CX_INSERTBITMAP",
                                               "CX_MULTIDOTBITMAP", "CX_MULTIARROWBITMAP"};
  for (const char* name : indicatorNames) {
    std::unique_ptr<TBitmap> bitmap = loadBitmapResource(name);
    // The first bitmap fixes the image size, so the others have to be of the same size.
    if (!indicatorImages) indicatorImages = std::make_unique<TImageList>(bitmap->Width(), bitmap->Height());
    // White pixels become transparent. The image list holds its own copy of the pixels, so the
    // loaded bitmap can be released at the end of each pass.
    indicatorImages->AddMasked(bitmap.get(), clWhite);
  }
  cxRefreshScrollBarPageBitmaps();
  static const char* const autoHideNames[] = {"CX_AUTOHIDEON", "CX_AUTOHIDEOFF"};
  for (int i = 0; i < 2; ++i) {
    autoHideBitmaps[i] = loadBitmapResource(autoHideNames[i]);
    // Lets the button face show through around the glyph when DrawAutoHideButton draws it over the
    // filled face.
    autoHideBitmaps[i]->SetTransparent(true);
  }
  // The painters are registered after the bitmaps exist, so whoever obtains one through the
  // registry can draw scroll-bar pages and indicators at once.
  cxSetLookAndFeelPainter(lfFlat, TcxFlatLookAndFeelPainter::Instance());
  cxSetLookAndFeelPainter(lfStandard, TcxStandardLookAndFeelPainter::Instance());
  cxSetLookAndFeelPainter(lfUltraFlat, TcxUltraFlatLookAndFeelPainter::Instance());
  cxSetNativeLookAndFeelPainter(TcxWinXPLookAndFeelPainter::Instance());
  // The clearer has to exist before the handler is attached, because the handler stores its raw
  // pointer. From then on a change of the system palette empties the radio glyphs, and
  // DrawRadioButtonGlyph fills them again.
  radioImagesClearer = std::make_unique<RadioImagesClearer>();
  radioImagesNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(true);
  radioImagesNotifier->SetOnSystemPaletteChanged(
      TNotifyEvent(radioImagesClearer.get(), &RadioImagesClearer::Changed));
}

void Finalize() {
  // A registration is cleared just when it still names the painter set by Initialize, so one that
  // other code has put in its place stays. The instances themselves are function statics and are
  // not destroyed here.
  if (cxNativeLookAndFeelPainter() == TcxWinXPLookAndFeelPainter::Instance()) cxSetNativeLookAndFeelPainter(nullptr);
  if (cxLookAndFeelPainter(lfFlat) == TcxFlatLookAndFeelPainter::Instance()) cxSetLookAndFeelPainter(lfFlat, nullptr);
  if (cxLookAndFeelPainter(lfUltraFlat) == TcxUltraFlatLookAndFeelPainter::Instance())
    cxSetLookAndFeelPainter(lfUltraFlat, nullptr);
  // The notifier goes first: its handler points to the clearer, and a palette change arriving
  // between the two steps would otherwise call into a destroyed object.
  radioImagesNotifier.reset();
  radioImagesClearer.reset();
  // From here on the bitmap accessors return null and the indicator drawing leaves out its glyphs,
  // so no scroll-bar pages should be drawn after this point.
  for (auto& bitmap : autoHideBitmaps) bitmap.reset();
  for (auto& bitmap : pageBitmaps) bitmap.reset();
  indicatorImages.reset();
}

}  // namespace cxLookAndFeelPaintersUnit
