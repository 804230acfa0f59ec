/*
 * Measures editors and paints them, with the Windows theme where the native style is on and with
 * plain GDI frames otherwise. cxCalculateEditViewInfo turns view data and style into rectangles,
 * colours and a theme state held in a view info, and the drawing routines then work from that view
 * info. cxDrawTextEdit builds on cxDrawEdit, which paints background and border first and the
 * buttons after them. The classic width tables are indexed by enum ordinal and have to agree with
 * the pixels the frame routines use up. Two file-level values, the check box size and the
 * hot-light flag, are set by Initialize, so it has to run before they reflect the system.
 */
#include "cx/editors/cxEditUtils.h"

#include <algorithm>

#include "cx/editors/cxTextEdit.h"
#include "cx/foundation/cxDrawTextUtils.h"
#include "cx/foundation/cxLookAndFeelPainters.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Graphics.h"

namespace {

// Used until Initialize has measured the system's check box bitmap, and kept when that bitmap
// cannot be loaded.
TSize checkBoxCellSize{13, 13};
// Until Initialize sets this, cxGetLinkColor answers clBlue.
bool hotLightColorAvailable = false;

// Themed part and property numbers used here.
constexpr int themePushButton = 1;  // BP_PUSHBUTTON
constexpr int themeEditText = 1;    // EP_EDITTEXT
constexpr int themeFillColor = 3802;  // TMT_FILLCOLOR

// The margins of two opposite sides added together, found by asking the theme for the content area
// of a 100 by 100 sample in state 1. A content area from 3 to 97 gives 3 + 100 - 97 = 6. The
// result is 0 when the theme cannot be opened or does not answer.
Integer contentMarginsOf(TdxThemeClassIndex AClass, int APart, bool AVertical) {
  TdxTheme theme = dxGetThemeHandle(AClass);
  if (!theme) return 0;
  RECT outer{0, 0, 100, 100};
  RECT content = outer;
  if (FAILED(dxGetThemeBackgroundContentRect(theme, nullptr, APart, 1, &outer, &content))) return 0;
  return AVertical ? (content.top + 100 - content.bottom) : (content.left + 100 - content.right);
}

// The rectangle grown by AWidth on the sides in ASides.
TRect widenBy(TRect R, TcxBorders ASides, Integer AWidth) {
  if (ASides.Contains(bLeft)) R.left -= AWidth;
  if (ASides.Contains(bTop)) R.top -= AWidth;
  if (ASides.Contains(bRight)) R.right += AWidth;
  if (ASides.Contains(bBottom)) R.bottom += AWidth;
  return R;
}

// ADefault covers both a theme that cannot be opened and a theme that defines no fill colour for
// this part and state.
TColor themeFill(TdxThemeClassIndex AClass, int APart, int AState, TColor ADefault) {
  TdxTheme theme = dxGetThemeHandle(AClass);
  COLORREF color;
  if (theme && SUCCEEDED(dxGetThemeColor(theme, APart, AState, themeFillColor, &color)))
    return static_cast<TColor>(color);
  return ADefault;
}

// Saves the DC state for a scope (clipping changes are undone on every exit).
class SavedDC {
public:
  explicit SavedDC(HDC ADC) : dc_(ADC), saved_(SaveDC(ADC)) {}
  // Restoring to the saved level also drops any later SaveDC levels still open on the DC, so an
  // unbalanced save inside the scope does not leak out.
  ~SavedDC() { RestoreDC(dc_, saved_); }
  // A copy would restore the same saved level a second time.
  SavedDC(const SavedDC&) = delete;
  SavedDC& operator=(const SavedDC&) = delete;

private:
  HDC dc_;
  int saved_;
};

}  // namespace

// Indexed by the ordinal of the style. The editor style casts its own border enum straight to this
// one, so both enums and the table must keep the same order: ebsFlat is 3 and gives 2.
Integer cxGetBorderWidth(TcxContainerBorderStyle AStyle) {
  static const Integer widths[] = {0, 1, 2, 2, 2, 1};
  return widths[static_cast<int>(AStyle)];
}

// The width the frame takes from the left and right sides together, not per side. The classic
// numbers must match what cxDrawEditButtonFrame removes: bts3D loses two rings on each side, hence
// 4, and btsFlat loses a separator line plus one ring, hence 3.
Integer cxGetEditButtonFrameWidth(TcxEditButtonStyle AStyle, bool ANativeStyle) {
  if (ANativeStyle && dxGetThemeHandle(totButton)) return contentMarginsOf(totButton, themePushButton, false);
  static const Integer widths[] = {2, 4, 3, 3, 2, 2};
  return widths[static_cast<int>(AStyle)];
}

// The vertical counterpart of cxGetEditButtonFrameWidth, top and bottom together. The separator
// line of btsFlat and btsSimple runs vertically and costs no height, so they need 2 here and not
// 3.
Integer cxGetGlyphButtonHeightExtra(TcxEditButtonStyle AStyle, bool ANativeStyle) {
  if (ANativeStyle && dxGetThemeHandle(totButton)) return contentMarginsOf(totButton, themePushButton, true);
  static const Integer extras[] = {0, 4, 2, 2, 2, 2};
  return extras[static_cast<int>(AStyle)];
}

bool cxIsNativeThemeUsable(bool ANativeStyle, TdxThemeClassIndex AThemeClass) {
  return ANativeStyle && dxGetThemeHandle(AThemeClass) != nullptr;
}

// The width is forced to be odd so that the arrow ends in a one-pixel tip, and the height is the
// number of rows needed to shrink to it. A 16 by 20 rectangle gives s = 16, width 7 and height 4,
// for rows of 7, 5, 3 and 1 pixels. Directions 2 and 3 swap the two sizes. An empty rectangle
// still yields 1 by 1.
TSize cxCalculateArrowSize(const TRect& R, Integer ADirection) {
  Integer s = std::min<Integer>(R.right - R.left, R.bottom - R.top);
  Integer width = (s - 1) / 2;
  if (width % 2 == 0) ++width;
  Integer height = width / 2 + 1;
  if (ADirection == 2 || ADirection == 3) return TSize{height, width};
  return TSize{width, height};
}

// An explicit width wins, then the glyph's width plus the frame, then the system's scroll bar
// size. NativeStyle may be cleared in the view info itself, so code that reads it after this call
// sees the classic setting.
Integer cxGetEditButtonWidth(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButtonViewInfo) {
  // A native button whose theme cannot be opened is drawn (and measured) classic.
  if (AButtonViewInfo->NativeStyle && !dxGetThemeHandle(totButton)) AButtonViewInfo->NativeStyle = false;
  Integer frame = cxGetEditButtonFrameWidth(AButtonViewInfo->Style, AButtonViewInfo->NativeStyle);
  // An explicit width never goes below the frame: 2 on a classic bts3D button becomes 4.
  if (AButtonViewInfo->Width > 0) return std::max(AButtonViewInfo->Width, frame);
  if (AButtonViewInfo->Kind == bkGlyph && AButtonViewInfo->Glyph && !AButtonViewInfo->Glyph->Empty())
    return AButtonViewInfo->Glyph->Width() + frame;
  return GetSystemMetrics(SM_CYHSCROLL);
}

// Carries the insets between Bounds and ClientRect over to ABounds, which may have another origin
// or size, then adds the border on the drawn edges. With Bounds.left 10, ClientRect.left 12 and
// ABounds.left 0 the area starts at 2, less the border width. The view info must therefore have
// been calculated before.
TRect cxGetEditHotTrackArea(TcxCustomEditViewInfo* AViewInfo, const TRect& ABounds) {
  TRect area = ABounds;
  if (AViewInfo->NativeStyle) return area;
  // The client extent of the last calculation.
  area = TRect{ABounds.left + (AViewInfo->ClientRect.left - AViewInfo->Bounds.left),
               ABounds.top + (AViewInfo->ClientRect.top - AViewInfo->Bounds.top),
               ABounds.right - (AViewInfo->Bounds.right - AViewInfo->ClientRect.right),
               ABounds.bottom - (AViewInfo->Bounds.bottom - AViewInfo->ClientRect.bottom)};
  return widenBy(area, AViewInfo->Edges, cxGetBorderWidth(AViewInfo->BorderStyle));
}

// The order of the tests is the priority: disabled hides read-only, read-only hides focus, and
// focus hides hot tracking. A focused read-only editor thus gets 6 and not 5.
Integer cxGetEditNativeBorderState(TcxCustomEditViewData* AViewData, TcxCustomEditViewInfo* AViewInfo) {
  if (!AViewData->Enabled) return 4;
  if (AViewData->GetProperties() && AViewData->GetProperties()->GetReadOnly()) return 6;
  if (AViewData->ContainerState & csFocused) return 5;
  if (AViewData->ContainerState & csHotTrack) return 2;
  return 1;
}

// Bounds and BorderStyle are read here, so they must already be set in the view info. The theme
// class, part and state are written only for the native style and otherwise keep their earlier
// values.
void cxCalculateEditViewInfo(TcxCustomEditViewData* AViewData, TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomEditStyle* style = AViewData->GetStyle();
  AViewInfo->NativeStyle = AViewData->NativeStyle;
  AViewInfo->NativeBorderState = AViewData->NativeStyle ? cxGetEditNativeBorderState(AViewData, AViewInfo) : 0;
  if (AViewData->NativeStyle) {
    AViewInfo->ThemeClass = totEdit;
    AViewInfo->ThemePart = themeEditText;
    AViewInfo->ThemeState = AViewInfo->NativeBorderState;
  }
  // ClientRect and BorderRect are both insets of Bounds, each with its own margins from the view
  // data.
  AViewInfo->ClientRect = cxDeflateRectByMargins(AViewInfo->Bounds, AViewData->GetClientExtent(nullptr));
  AViewInfo->BorderRect = cxDeflateRectByMargins(AViewInfo->Bounds, AViewData->GetBorderExtent());
  AViewInfo->BorderWidth = cxGetBorderWidth(AViewInfo->BorderStyle);

  // In place, BorderColor is left as it was.
  if (!AViewData->IsInplace()) {
    if (AViewData->EditBorderStyle == ebsUltraFlat) {
      // The ultra-flat border lights up on focus, on hot tracking if the style allows it, and for
      // every enabled editor at design time.
      bool highlighted = (AViewData->ContainerState & csFocused) ||
                         ((AViewData->ContainerState & csHotTrack) && style->HotTrack()) ||
                         (AViewData->IsDesigning && AViewData->Enabled);
      AViewInfo->BorderColor = highlighted ? clHighlight : clBtnShadow;
    } else {
      AViewInfo->BorderColor = style->BorderColor();
    }
  }

  if (!AViewData->Enabled) {
    // A disabled editor ignores the colours of its style. State 4 is the same number
    // cxGetEditNativeBorderState returns for a disabled editor, so fill and border agree.
    AViewInfo->TextColor = clBtnShadow;
    AViewInfo->SetBackgroundColor(AViewData->NativeStyle ? themeFill(totEdit, themeEditText, 4, clBtnFace)
                                                         : clBtnFace);
  } else {
    // Only an in-place style supplies its own text colour. If that is clDefault, or the editor
    // stands alone, the colour of the style's font is used, and clWindowText when there is no
    // font.
    TColor text = clDefault;
    if (style->IsInplace()) text = style->TextColor();
    if (text == clDefault) text = style->Font() ? style->Font()->Color() : clWindowText;
    AViewInfo->TextColor = text;
    AViewInfo->SetBackgroundColor(style->GetVisibleColor());
  }
}

// Removes accelerator marks for display: "&File" becomes "File" and "A&&B" becomes "A&B". A lone
// ampersand at the very end turns into an underscore, so "Save&" becomes "Save_".
std::string cxRemoveAccelChars(const std::string& AText) {
  std::string result;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] != '&') {
      result += AText[i];
    } else if (i + 1 == AText.size()) {
      result += '_';
    } else if (AText[i + 1] == '&') {
      result += '&';
      // Both ampersands of the pair are consumed here. Otherwise the second would be looked at
      // again, and "A&&" would end as "A&_" instead of "A&".
      ++i;
    }
  }
  return result;
}

// Totals for both sides, added once by cxCalculateEditTextSize. The vertical 4 and 2 equal top
// plus bottom of cxLookupTextMargins: 1 + 3 when standing alone, 1 + 1 in place.
TSize cxGetEditTextPadding(TcxCustomEditViewData* AViewData) {
  Integer vertical = 4;
  if (AViewData->IsInplace()) vertical = cxIsNativeThemeUsable(AViewData->NativeStyle, totEdit) ? 3 : 2;
  return TSize{3, vertical};
}

// A negative Width measures the text as one line and returns its natural width. Any other Width is
// returned unchanged as cx, and the text is wrapped to it to find the height. The style's font
// stays selected in the canvas afterwards.
void cxCalculateEditTextSize(TcxCanvas* ACanvas, TcxCustomEditViewData* AViewData, const std::string& AText,
                             TSize& ASize, bool AAddPadding, const TcxEditSizeProperties& AEditSizeProperties,
                             Integer ATextFlags) {
  if (AViewData->GetStyle()->Font()) ACanvas->SetFont(AViewData->GetStyle()->Font());
  TSize padding = cxGetEditTextPadding(AViewData);
  Integer rowHeight = ACanvas->TextHeight("Zg");
  if (AEditSizeProperties.Width < 0) {
    ASize.cx = AText.empty() ? 0 : ACanvas->TextWidth(AText);
    ASize.cy = rowHeight;
    if (AViewData->HorzAlignment != taLeftJustify) ASize.cx += 1;
    if (AAddPadding) ASize.cx += padding.cx;
  } else {
    // The wrapping width is smaller than the reported one: two pixels less in place, and one less
    // when the text is not left aligned. The single-line branch adds that same alignment pixel
    // instead.
    Integer width = AEditSizeProperties.Width - (AViewData->IsInplace() ? 2 : 0);
    if (AViewData->HorzAlignment != taLeftJustify) --width;
    ASize.cx = AEditSizeProperties.Width;
    if (AText.empty()) {
      ASize.cy = (AViewData->PaintOptions & epoAllowZeroHeight) ? 0 : rowHeight;
    } else if (width > 0) {
      RECT r{0, 0, width, 0};
      // DT_CALCRECT only extends r to the height the text needs and draws nothing. DT_NOPREFIX
      // makes ampersands count as ordinary characters.
      DrawTextA(ACanvas->Handle(), AText.c_str(), static_cast<int>(AText.size()), &r,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      // Rounds up to whole rows: 45 pixels at a row height of 16 give (45 + 15) / 16 = 3. The
      // inner max prevents a division by zero, the outer one keeps at least one row, and a
      // MaxLineCount of 0 means no limit.
      Integer rows = std::max<Integer>(1, (r.bottom - r.top + rowHeight - 1) / std::max<Integer>(1, rowHeight));
      if (AEditSizeProperties.MaxLineCount > 0) rows = std::min(rows, AEditSizeProperties.MaxLineCount);
      ASize.cy = rows * rowHeight;
    } else {
      ASize.cy = rowHeight;
    }
  }
  // A height of 0, possible for empty text with epoAllowZeroHeight, must stay 0, so it gets no
  // padding.
  if (ASize.cy > 0) ASize.cy += padding.cy;
}

TcxCustomLookAndFeelPainterClass cxSelectPainterClass(TcxLookAndFeel* ALookAndFeel) {
  return ALookAndFeel->GetPainterClass();
}

TColor cxGetLinkColor() {
  return hotLightColorAvailable ? static_cast<TColor>(GetSysColor(COLOR_HOTLIGHT)) : clBlue;
}

Integer cxGetEditPopupWindowBorderWidth(TcxEditPopupBorderStyle AStyle, bool ANativeStyle) {
  if (ANativeStyle) return 1;
  static const Integer widths[] = {0, 1, 4, 2};
  return widths[static_cast<int>(AStyle)];
}

// The client edge test comes first: without an edge the width is 0 even in the native style.
Integer cxGetPopupClientEdgeWidth(TcxEditPopupBorderStyle AStyle, bool ANativeStyle, bool AClientEdge) {
  if (!AClientEdge) return 0;
  if (ANativeStyle) return 2;
  static const Integer widths[] = {0, 2, 2, 1};
  return widths[static_cast<int>(AStyle)];
}

namespace {

TRect marginsByAlignment(TAlignment AAlignment, const TRect& ALeft, const TRect& ARight, const TRect& ACentre) {
  switch (AAlignment) {
    case taRightJustify: return ARight;
    case taCenter: return ACentre;
    default: return ALeft;
  }
}

}  // namespace

// The rectangles hold margins, not positions: each member is the inset of its own side.
TRect cxGetMemoTextMargins(TAlignment AAlignment) {
  return marginsByAlignment(AAlignment, TRect{1, 1, 1, 1}, TRect{0, 1, 2, 1}, TRect{1, 1, 1, 1});
}

TRect cxLookupTextMargins(TAlignment AAlignment, bool AIsInplace) {
  if (AIsInplace) return marginsByAlignment(AAlignment, TRect{1, 1, 1, 1}, TRect{1, 1, 2, 1}, TRect{1, 1, 1, 1});
  return marginsByAlignment(AAlignment, TRect{1, 1, 1, 3}, TRect{1, 1, 2, 3}, TRect{1, 1, 1, 3});
}

// Fixed-list and no-edit editors that stand alone get one more pixel on the left, and when top
// aligned also one above and one below. A left-aligned fixed list therefore goes from 1, 1, 1, 3
// to 2, 1, 1, 3. Properties of any other class keep the looked-up margins.
TRect cxGetTextEditTextMargins(TcxCustomTextEditViewData* AViewData, TcxCustomEditViewInfo* AViewInfo) {
  TRect margins = cxLookupTextMargins(AViewData->HorzAlignment, AViewData->IsInplace());
  auto* properties = dynamic_cast<TcxCustomTextEditProperties*>(AViewData->GetProperties());
  if (!AViewData->IsInplace() && properties) {
    const TcxTextInputStyle style = properties->GetInputStyle();
    if (style == tisFixedList || style == tisNoEdit) {
      margins.left += 1;
      if (AViewData->VertAlignment == taTopJustify) {
        margins.top += 1;
        margins.bottom += 1;
      }
    }
  }
  return margins;
}

// ContentRect must be final before this runs. A content area of 0, 0, 100, 20 with margins 1, 1,
// 1, 3 gives the text rectangle 1, 1, 99, 17.
void cxCalculateTextRect(TcxCustomTextEditViewData* AViewData, TcxCustomTextEditViewInfo* AViewInfo) {
  const TRect margins = AViewData->GetTextMargins(AViewInfo);
  TRect& r = AViewInfo->TextRect;
  r = AViewInfo->ContentRect;
  r.left += margins.left;
  r.top += margins.top;
  r.right -= margins.right;
  r.bottom -= margins.bottom;
}

// Decides between one line and wrapped text for auto-height editors by splitting the text on
// trial. It measures against TextRect, so cxCalculateTextRect has to come first. Text that fits in
// one row keeps its original flags apart from the alignment check at the end.
void cxAdjustTextEditDrawFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewData* AViewData,
                               TcxCustomTextEditViewInfo* AViewInfo) {
  if (!(AViewData->PaintOptions & epoAutoHeight)) return;
  const TRect& r = AViewInfo->TextRect;
  if (r.right <= r.left) return;
  TCanvas* canvas = ACanvas->Canvas();
  // The font has to be in the canvas before the layout is initialised, because the row height and
  // the split are measured with it.
  canvas->Font()->Assign(AViewInfo->Font);
  TcxTextLayoutFlags flags = (AViewInfo->DrawTextFlags & ~tlfSingleLine) | tlfWordBreak;
  TcxTextParams params;
  cxInitTextLayout(canvas, flags, params);
  Integer rowCount = 0;
  TcxTextRows rows;
  // A height no text reaches, so that rows are limited only by MaxLineCount. It is about half the
  // integer range, which leaves room for adding r.top without overflow.
  const TRect unlimited{r.left, r.top, r.right, r.top + 0x3FFFFFFF};
  cxSplitTextIntoRows(canvas, AViewInfo->Text, unlimited, AViewInfo->MaxLineCount, rowCount, rows, params);
  if (rowCount > 1) AViewInfo->DrawTextFlags = flags;
  // Text taller than its rectangle is drawn from the top, because centring or bottom alignment
  // would push the first rows out of view. Three rows of 16 need 48 pixels, so in a height of 40
  // the alignment bits are cleared.
  if (rowCount * params.RowHeight > r.bottom - r.top) AViewInfo->DrawTextFlags &= ~(tlfAlignVCenter | tlfAlignBottom);
}

void cxDrawTextEditText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  TCanvas* canvas = ACanvas->Canvas();
  if (AViewInfo->Font) canvas->Font()->Assign(AViewInfo->Font);
  // Set before PrepareCanvasFont so that the editor kind can still replace the colour.
  canvas->Font()->SetColor(AViewInfo->IsSelected ? clHighlightText : AViewInfo->TextColor);
  // The editor kind's own touch on the font (a link's underline and colour).
  AViewInfo->PrepareCanvasFont(ACanvas);
  // A clear brush keeps the text output from painting over the background and selection already
  // drawn.
  canvas->Brush()->SetStyle(bsClear);
  TRect r = AViewInfo->TextRect;
  Integer selStart = AViewInfo->SelStart, selLength = AViewInfo->SelLength;
  if (AViewInfo->SelectionInverted) {
    // The typed prefix is highlighted instead of the completed tail.
    selLength = selStart;
    selStart = 0;
  }
  cxDrawTextOnCanvas(canvas, AViewInfo->Text, r, AViewInfo->DrawTextFlags, selStart, selLength,
                     AViewInfo->SelBackgroundColor, AViewInfo->SelTextColor, AViewInfo->MaxLineCount);
  // Set back to solid so that later fills on this canvas paint again.
  canvas->Brush()->SetStyle(bsSolid);
}

// Differs from cxDrawTextEditText in passing an empty selection and in not calling
// PrepareCanvasFont.
void cxDrawMemoText(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  TCanvas* canvas = ACanvas->Canvas();
  if (AViewInfo->Font) canvas->Font()->Assign(AViewInfo->Font);
  canvas->Font()->SetColor(AViewInfo->IsSelected ? clHighlightText : AViewInfo->TextColor);
  canvas->Brush()->SetStyle(bsClear);
  TRect r = AViewInfo->TextRect;
  cxDrawTextOnCanvas(canvas, AViewInfo->Text, r, AViewInfo->DrawTextFlags, 0, 0, AViewInfo->SelBackgroundColor,
                     AViewInfo->SelTextColor, AViewInfo->MaxLineCount);
  canvas->Brush()->SetStyle(bsSolid);
}

// Paints in layers, each over the one before: editor and buttons, the ring around the content, the
// selection fill, the text and last the focus rectangle.
void cxDrawTextEdit(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  cxDrawEdit(ACanvas, AViewInfo, !AViewInfo->Transparent);
  TCanvas* canvas = ACanvas->Canvas();
  if (!AViewInfo->IsInplace) {
    canvas->Brush()->SetColor(AViewInfo->BackgroundColor);
    canvas->FrameRect(AViewInfo->ContentRect);
  }
  if (AViewInfo->IsSelected) {
    TRect fill = AViewInfo->ContentRect;
    // Leaves the one-pixel ring in the background colour, drawn just above, visible around the
    // highlight.
    if (!AViewInfo->IsInplace) InflateRect(&fill, -1, -1);
    canvas->Brush()->SetColor(clHighlight);
    canvas->FillRect(fill);
  }
  // While the inner edit is visible, neither the text nor the focus rectangle is drawn here.
  if (!AViewInfo->InnerEditVisible) AViewInfo->DrawText(ACanvas);
  if (AViewInfo->Focused && !AViewInfo->InnerEditVisible) {
    canvas->Brush()->SetColor(AViewInfo->BackgroundColor);
    canvas->Font()->SetColor(clWindowText);
    TRect focus = AViewInfo->ContentRect;
    // The focus rectangle is drawn with XOR, so a second call on the same spot would erase it.
    canvas->DrawFocusRect(focus);
  }
}

// The horizontal alignment is a field in the low four bits and the vertical one a field in 0x30,
// so each is masked and compared as a whole. Layout flags other than alignment and single line,
// such as word break, are not carried over.
Integer cxTextFlagsToCanvasFlags(Integer ATextLayoutFlags) {
  Integer flags = 0;
  if ((ATextLayoutFlags & 0x0F) == tlfAlignCenter) flags |= cxAlignHCenter;
  else if ((ATextLayoutFlags & 0x0F) == tlfAlignRight) flags |= cxAlignRight;
  else flags |= cxAlignLeft;
  if ((ATextLayoutFlags & 0x30) == tlfAlignVCenter) flags |= cxAlignVCenter;
  else if ((ATextLayoutFlags & 0x30) == tlfAlignBottom) flags |= cxAlignBottom;
  else flags |= cxAlignTop;
  if (ATextLayoutFlags & tlfSingleLine) flags |= cxSingleLine;
  return flags;
}

// Left and top set no bit in the result. If several alignment bits of one direction are given,
// centring wins.
Integer cxCanvasFlagsToTextFlags(Integer ACanvasFlags) {
  Integer flags = 0;
  if (ACanvasFlags & cxAlignHCenter) flags |= tlfAlignCenter;
  else if (ACanvasFlags & cxAlignRight) flags |= tlfAlignRight;
  if (ACanvasFlags & cxAlignVCenter) flags |= tlfAlignVCenter;
  else if (ACanvasFlags & cxAlignBottom) flags |= tlfAlignBottom;
  if (ACanvasFlags & cxSingleLine) flags |= tlfSingleLine;
  return flags;
}

// ---------------------------------------------------------------------------------------
// Painting.

void cxDrawPolyLine(TcxCanvas* ACanvas, const TPoint* APoints, Integer ACount, TColor AColor) {
  // Segments are drawn as filled rectangles, so they must be horizontal or vertical; a slanted one
  // would fill its whole bounding box. Adding 1 includes both end points: from (2, 5) to (6, 5)
  // fills five pixels. Fewer than two points draw nothing.
  ACanvas->SetBrushColor(AColor);
  for (Integer i = 0; i + 1 < ACount; ++i) {
    const TPoint& a = APoints[i];
    const TPoint& b = APoints[i + 1];
    TRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    ACanvas->Canvas()->FillRect(r);
  }
}

// Builds triangles from one-pixel lines and centres them in R. Direction 0 points up, 1 down, 2
// left and any other value right. With ASize 3 the lines are 1, 3 and 5 pixels long, so one arrow
// measures 5 by 3 and a double one 5 by 6. A pressed arrow moves one pixel right and down.
void cxDrawSpinArrow(TcxCanvas* ACanvas, Integer ASize, const TRect& R, TColor AColor, bool APressed, bool ADouble,
                     Integer ADirection) {
  if (ASize <= 0) return;
  Integer count = ADouble ? 2 : 1;
  bool vertical = ADirection == 0 || ADirection == 1;
  Integer across = 2 * ASize - 1;
  Integer along = count * ASize;
  Integer w = vertical ? across : along;
  Integer h = vertical ? along : across;
  Integer x = R.left + ((R.right - R.left) - w) / 2 + (APressed ? 1 : 0);
  Integer y = R.top + ((R.bottom - R.top) - h) / 2 + (APressed ? 1 : 0);
  ACanvas->SetBrushColor(AColor);
  for (Integer arrow = 0; arrow < count; ++arrow)
    for (Integer i = 0; i < ASize; ++i) {
      // Line i from the tip is 2i + 1 pixels long.
      TRect line;
      // The second arrow starts right behind the base of the first, without a gap.
      Integer offset = arrow * ASize;
      switch (ADirection) {
        case 0: line = TRect{x + ASize - 1 - i, y + offset + i, x + ASize + i, y + offset + i + 1}; break;
        case 1: line = TRect{x + ASize - 1 - i, y + h - 1 - offset - i, x + ASize + i, y + h - offset - i}; break;
        case 2: line = TRect{x + offset + i, y + ASize - 1 - i, x + offset + i + 1, y + ASize + i}; break;
        default: line = TRect{x + w - 1 - offset - i, y + ASize - 1 - i, x + w - offset - i, y + ASize + i}; break;
      }
      ACanvas->Canvas()->FillRect(line);
    }
}

void cxDrawEditBackgroundAndBorder(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool ADrawBackground) {
  TCanvas* canvas = ACanvas->Canvas();
  if (AViewInfo->NativeStyle) {
    TdxTheme theme = dxGetThemeHandle(totEdit);
    if (theme) {
      SavedDC saved(ACanvas->Handle());
      // Cuts the client area out so that the theme paints only the border around it. The saved
      // state ends with this block, which lets the client fill below reach that area again.
      ExcludeClipRect(ACanvas->Handle(), AViewInfo->ClientRect.left, AViewInfo->ClientRect.top,
                      AViewInfo->ClientRect.right, AViewInfo->ClientRect.bottom);
      // A theme part with see-through pixels needs the parent's background beneath it, and
      // fetching that takes a window handle.
      if (dxIsThemeBackgroundPartiallyTransparent(theme, themeEditText, AViewInfo->NativeBorderState) &&
          AViewInfo->WindowHandle)
        dxDrawThemeParentBackground(AViewInfo->WindowHandle, ACanvas->Handle(), &AViewInfo->Bounds);
      dxDrawThemeBackground(theme, ACanvas->Handle(), themeEditText, AViewInfo->NativeBorderState,
                            &AViewInfo->Bounds, nullptr);
    }
    if (ADrawBackground) {
      ACanvas->SetBrushColor(AViewInfo->BackgroundColor);
      canvas->FillRect(AViewInfo->ClientRect);
    }
    return;
  }
  Integer width = cxGetBorderWidth(AViewInfo->BorderStyle);
  // BorderRect is the area inside the frame, so it is grown outwards, on the drawn edges only, to
  // get the frame's outer rectangle.
  TRect border = widenBy(AViewInfo->BorderRect, AViewInfo->Edges, width);
  if (AViewInfo->Shadow) cxDrawContainerShadow(ACanvas, border);
  switch (AViewInfo->BorderStyle) {
    case cbsSingle:
    case cbsThick:
      ACanvas->DrawFrame(border, AViewInfo->BorderColor, AViewInfo->Edges, width);
      break;
    case cbsFlat: {
      ACanvas->FrameSides(border, clBtnShadow, clBtnHighlight, 1, AViewInfo->Edges);
      // The second ring lies one pixel further in. The two rings together make up the width of 2
      // that cxGetBorderWidth reports for this style.
      TRect inner = cxDeflateRectByMargins(border, TRect{1, 1, 1, 1});
      ACanvas->DrawFrame(inner, clBtnFace, AViewInfo->Edges, 1);
      break;
    }
    case cbs3D: {
      ACanvas->FrameSides(border, clBtnShadow, clBtnHighlight, 1, AViewInfo->Edges);
      TRect inner = cxDeflateRectByMargins(border, TRect{1, 1, 1, 1});
      ACanvas->FrameSides(inner, cl3DDkShadow, cl3DLight, 1, AViewInfo->Edges);
      break;
    }
    default:
      break;
  }
  ACanvas->SetBrushColor(AViewInfo->BackgroundColor);
  // In place, the fill covers all of Bounds, or only the ring between Bounds and ClientRect when
  // the background is not wanted.
  if (AViewInfo->IsInplace) {
    if (ADrawBackground)
      canvas->FillRect(AViewInfo->Bounds);
    else
      cxFillFrameArea(ACanvas, AViewInfo->Bounds, AViewInfo->ClientRect, AViewInfo->BackgroundColor);
  } else {
    // Between the frame and the client area (outside the frame the window's shape ends).
    cxFillFrameArea(ACanvas, AViewInfo->BorderRect, AViewInfo->ClientRect, AViewInfo->BackgroundColor);
    if (ADrawBackground) canvas->FillRect(AViewInfo->ClientRect);
  }
}

// Paints the background first and the buttons after it, each under its own clipping. The inner
// block matters: it ends the exclusion of the button areas, and without that the buttons could not
// be drawn at all.
void cxDrawEdit(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo, bool ADrawBackground) {
  {
    SavedDC saved(ACanvas->Handle());
    // Keeping the background off the button areas avoids painting them twice, which would flicker.
    // The first button decides for all of them, and transparent native parts leave the background
    // to be painted underneath.
    if (AViewInfo->ButtonCount() > 0 && !AViewInfo->Button(0)->NativePartTransparent)
      for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
        const TRect& r = AViewInfo->Button(i)->VisibleBounds;
        ExcludeClipRect(ACanvas->Handle(), r.left, r.top, r.right, r.bottom);
      }
    cxDrawEditBackgroundAndBorder(ACanvas, AViewInfo, ADrawBackground);
  }
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* button = AViewInfo->Button(i);
    if (IsRectEmpty(&button->VisibleBounds)) continue;
    // Handed over at paint time because cxDrawEditButtonFrame uses it as the face of transparent
    // buttons.
    button->BackgroundColor = AViewInfo->BackgroundColor;
    SavedDC saved(ACanvas->Handle());
    TRect inside;
    // Clipping is needed only when the button is not entirely inside the client area; a partly
    // hidden button is then cut to its visible bounds.
    if (!IntersectRect(&inside, &button->Bounds, &AViewInfo->ClientRect) || !EqualRect(&inside, &button->Bounds))
      IntersectClipRect(ACanvas->Handle(), button->VisibleBounds.left, button->VisibleBounds.top,
                        button->VisibleBounds.right, button->VisibleBounds.bottom);
    AViewInfo->DrawButton(ACanvas, i);
  }
}

// Draws the frame, shrinks R to the face left inside it and returns the colour for that face. The
// native path leaves AFaceColor alone, since cxDrawEditButtonContent does not fill a native face.
// btsDefault is drawn like btsUltraFlat.
void cxDrawEditButtonFrame(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, TRect& R, TcxEditButtonStyle AStyle,
                           TColor& AFaceColor) {
  if (AButton->NativePart != 0) {
    TdxTheme theme = dxGetThemeHandle(AButton->SingleDropDown ? totComboBox : totButton);
    if (theme) {
      if (AButton->NativePartTransparent) {
        ACanvas->SetBrushColor(AButton->BackgroundColor);
        ACanvas->Canvas()->FillRect(R);
      }
      dxDrawThemeBackground(theme, ACanvas->Handle(), AButton->NativePart, AButton->NativeState, &R, nullptr);
      RECT content = R;
      // A combo box part already contains its arrow, so no content area is needed and R stays
      // whole.
      if (!AButton->SingleDropDown)
        dxGetThemeBackgroundContentRect(theme, ACanvas->Handle(), AButton->NativePart, AButton->NativeState, &R,
                                        &content);
      R = content;
      return;
    }
  }
  bool pressed = AButton->State == ebsPressed;
  bool hot = AButton->State == ebsSelected;
  AFaceColor = clBtnFace;
  switch (AStyle) {
    // Two rings of one pixel each: a button 16 pixels wide, from 0 to 16, keeps a face from 2 to
    // 14.
    case bts3D:
      if (pressed) {
        ACanvas->DrawFrame(R, clBtnShadow);
        R = cxDeflateRectByMargins(R, TRect{1, 1, 1, 1});
        ACanvas->DrawFrame(R, clBtnFace);
      } else {
        ACanvas->FrameSides(R, clBtnHighlight, cl3DDkShadow);
        R = cxDeflateRectByMargins(R, TRect{1, 1, 1, 1});
        ACanvas->FrameSides(R, cl3DLight, clBtnShadow);
      }
      R = cxDeflateRectByMargins(R, TRect{1, 1, 1, 1});
      break;
    case btsFlat:
      // The line towards the content, then a raised or sunken frame.
      ACanvas->DrawFrame(R, clBtnFace, AButton->LeftAlignment ? TcxBorders{bRight} : TcxBorders{bLeft});
      // The separator belongs to the side facing the content. On a right-hand button from 0 to 16
      // it takes column 0, and the ring then leaves a face from 2 to 15, so three pixels are used
      // in all.
      if (AButton->LeftAlignment) --R.right; else ++R.left;
      ACanvas->FrameSides(R, pressed ? clBtnShadow : clBtnHighlight, pressed ? clBtnHighlight : clBtnShadow);
      R = cxDeflateRectByMargins(R, TRect{1, 1, 1, 1});
      break;
    case btsSimple:
      if (!AButton->Transparent) ACanvas->DrawFrame(R, clBtnFace);
      R = cxDeflateRectByMargins(R, TRect{1, 1, 1, 1});
      ACanvas->DrawFrame(R, clBtnShadow, AButton->LeftAlignment ? TcxBorders{bRight} : TcxBorders{bLeft});
      if (AButton->LeftAlignment) --R.right; else ++R.left;
      break;
    case btsHotFlat:
      if (pressed || hot) {
        ACanvas->DrawFrame(R, clBtnShadow);
      } else {
        // An outline open towards the content.
        ACanvas->DrawFrame(R, clBtnShadow, AButton->LeftAlignment ? TcxBorders{bLeft, bTop, bBottom}
                                                                  : TcxBorders{bTop, bRight, bBottom});
      }
      R = cxDeflateRectByMargins(R, TRect{1, 1, 1, 1});
      // Transparency comes first here, so a transparent button keeps the background colour even
      // while hot or pressed.
      AFaceColor = AButton->Transparent ? AButton->BackgroundColor
                                        : (pressed ? clBtnText : hot ? clBtnShadow : clBtnFace);
      break;
    case btsUltraFlat:
    default:
      // Unlike btsHotFlat, a hot or pressed button gets its coloured face even when it is
      // transparent; Transparent counts only in the normal state.
      if (pressed || hot) {
        ACanvas->DrawFrame(R, clHighlight);
        AFaceColor = pressed ? TColor(0x00B59285) : TColor(0x00D2BDB6);
      } else {
        if (!AButton->Transparent) ACanvas->DrawFrame(R, AButton->BackgroundColor);
        AFaceColor = AButton->Transparent ? AButton->BackgroundColor : clBtnFace;
      }
      R = cxDeflateRectByMargins(R, TRect{1, 1, 1, 1});
      break;
  }
}

// With ABitmap the image is drawn over whatever that bitmap holds and remains in it afterwards.
// Without it, a temporary bitmap of the image size is first filled with ABackgroundColor. Either
// way the canvas receives one finished picture. Without an image list nothing happens.
void cxDrawImageListImage(TcxCanvas* ACanvas, TCustomImageList* AImages, Integer AImageIndex, TBitmap* ABitmap,
                          bool AEnabled, TColor ABackgroundColor, const TRect& R) {
  if (!AImages) return;
  TBitmap own;
  TBitmap* bitmap = ABitmap;
  if (!bitmap) {
    own.SetSize(AImages->Width(), AImages->Height());
    own.Canvas()->Brush()->SetColor(ABackgroundColor);
    own.Canvas()->FillRect(TRect{0, 0, AImages->Width(), AImages->Height()});
    bitmap = &own;
  }
  AImages->Draw(bitmap->Canvas(), 0, 0, AImageIndex, AEnabled);
  ACanvas->Canvas()->Draw(R.left, R.top, bitmap);
}

// Three square dots two pixels apart. Above a width of 11 the dots are 2 pixels wide, 10 in total;
// otherwise they are 1 pixel wide, 7 in total.
void cxDrawEllipsisDots(TcxCanvas* ACanvas, const TRect& R, bool APressed, bool ADisabled, TColor AColor) {
  Integer size = (R.right - R.left) > 11 ? 2 : 1;
  Integer total = size * 3 + 2 * 2;
  Integer spareX = (R.right - R.left) - total;
  Integer spareY = (R.bottom - R.top) - size;
  Integer x = R.left + spareX / 2;
  Integer y = R.top + spareY / 2;
  // The pressed shift applies per axis and only when the spare space is even: a width of 20 leaves
  // 10 spare and the dots move, while 21 leaves 11 and they stay.
  if (APressed && spareX % 2 == 0) ++x;
  if (APressed && spareY % 2 == 0) ++y;
  auto dots = [&](Integer ADX, Integer ADY, TColor AColor2) {
    ACanvas->SetBrushColor(AColor2);
    for (Integer i = 0; i < 3; ++i) {
      TRect dot{x + ADX + i * (size + 2), y + ADY, x + ADX + i * (size + 2) + size, y + ADY + size};
      ACanvas->Canvas()->FillRect(dot);
    }
  };
  if (ADisabled) {
    // The light copy goes first, one pixel down and right, so that the dark dots cover it and only
    // an engraved edge shows.
    dots(1, 1, clBtnHighlight);
    dots(0, 0, clBtnShadow);
  } else {
    dots(0, 0, AColor);
  }
}

// R and AFaceColor are what cxDrawEditButtonFrame left behind. A classic glyph button is not
// filled here but passes its face colour to DrawGlyph. A bkGlyph button without a usable bitmap is
// treated as plain and shows only its face.
void cxDrawEditButtonContent(TcxCanvas* ACanvas, TcxEditButtonViewInfo* AButton, const TRect& R, TColor AFaceColor,
                             TColor AGlyphColor) {
  bool glyphButton = AButton->Kind == bkGlyph && AButton->Glyph && !AButton->Glyph->Empty();
  if (AButton->NativePart == 0 && !glyphButton) {
    ACanvas->SetBrushColor(AFaceColor);
    ACanvas->Canvas()->FillRect(R);
  }
  bool disabled = AButton->State == ebsDisabled;
  bool pressed = AButton->State == ebsPressed;
  switch (AButton->Kind) {
    case bkEllipsis:
      cxDrawEllipsisDots(ACanvas, R, pressed, disabled, AGlyphColor);
      break;
    case bkDown: {
      // The theme has already painted the arrow as part of the combo box button.
      if (AButton->SingleDropDown && AButton->NativePart != 0) break;
      TSize arrow = cxCalculateArrowSize(R, 1);
      Integer x = R.left + ((R.right - R.left) - arrow.cx) / 2;
      Integer y = R.top + ((R.bottom - R.top) - arrow.cy) / 2 + (pressed ? 1 : 0);
      auto drawArrow = [&](Integer ADX, Integer ADY, TColor AColor) {
        ACanvas->SetBrushColor(AColor);
        for (Integer row = 0; row < arrow.cy; ++row) {
          // Each row loses one pixel at both ends, which makes the arrow point down: a size of 7
          // by 4 gives rows of 7, 5, 3 and 1.
          TRect line{x + ADX + row, y + ADY + row, x + ADX + arrow.cx - row, y + ADY + row + 1};
          if (line.right > line.left) ACanvas->Canvas()->FillRect(line);
        }
      };
      if (disabled) {
        drawArrow(1, 1, clBtnHighlight);
        drawArrow(0, 0, clBtnShadow);
      } else {
        drawArrow(0, 0, AGlyphColor);
      }
      break;
    }
    case bkGlyph:
      if (glyphButton) {
        SavedDC saved(ACanvas->Handle());
        // A glyph larger than the face is centred with its edges outside R and would otherwise
        // paint over the frame.
        IntersectClipRect(ACanvas->Handle(), R.left, R.top, R.right, R.bottom);
        Integer x = R.left + ((R.right - R.left) - AButton->Glyph->Width()) / 2;
        Integer y = R.top + ((R.bottom - R.top) - AButton->Glyph->Height()) / 2;
        ACanvas->DrawGlyph(x, y, AButton->Glyph, !disabled, AButton->NativePart != 0 ? clNone : AFaceColor);
      }
      break;
  }
}

// Uses the same outer rectangle as cxDrawEditBackgroundAndBorder, so the window's shape ends
// exactly at the drawn frame. In place, the whole of Bounds is used.
void cxSetEditWindowRegion(TcxCustomEditViewInfo* AViewInfo, TWinControl* AWindow) {
  Integer width = cxGetBorderWidth(AViewInfo->BorderStyle);
  TRect r = widenBy(AViewInfo->BorderRect, AViewInfo->Edges, width);
  if (AViewInfo->IsInplace) r = AViewInfo->Bounds;
  cxSetControlWindowRegion(AWindow, r, AViewInfo->Shadow, AViewInfo->NativeStyle);
}

TSize cxGetSystemCheckBoxCellSize() { return checkBoxCellSize; }

namespace cxEditUtilsUnit {

void Initialize() {
  // The system's hot-light colour exists on 98/ME and NT 5.x.
  OSVERSIONINFOA version{};
  // GetVersionExA fails unless the structure's size is filled in first.
  version.dwOSVersionInfoSize = sizeof(version);
  if (GetVersionExA(&version))
    hotLightColorAvailable = (version.dwPlatformId == 1 && version.dwMinorVersion != 0) ||
                             (version.dwPlatformId == 2 && version.dwMajorVersion == 5);
  const GdiBitmap boxes(LoadBitmapA(nullptr, MAKEINTRESOURCEA(32759 /* OBM_CHECKBOXES */)));
  if (!boxes) return;
  BITMAP info{};
  GetObjectA(boxes.Handle(), sizeof(info), &info);
  // The bitmap is a grid of four boxes across and three down, so one cell is a quarter of its
  // width and a third of its height: 52 by 39 gives 13 by 13.
  checkBoxCellSize = TSize{info.bmWidth / 4, info.bmHeight / 3};
}

void Finalize() {}

}  // namespace cxEditUtilsUnit
