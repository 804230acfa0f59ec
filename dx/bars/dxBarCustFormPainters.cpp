// The customizing form's command-row painters (standard, flat, office and themed looks) and
// the "... modify" button.
#include <algorithm>

#include "cx/foundation/dxOffice11.h"
#include "cx/foundation/dxThemeManager.h"
#include "cx/foundation/dxUxTheme.h"
#include "dx/bars/dxBarContainerItems.h"
#include "dx/bars/dxBarCustForm.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarLookPainters.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarPopupMenu.h"
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxBarWindowItems.h"
#include "platform/rtl/Scoped.h"

namespace {

// The line adds one pixel, so base captions begin at 24. The XP look's DrawFocusRect skips the
// same 24 and has to change along with this.
constexpr Integer kGlyphBoxWidth = 23;   // the base look's glyph box, without its line
// Wide enough for the arrow of DrawRowArrow, which starts 9 pixels from the row's right edge and
// so 4 pixels inside this part.
constexpr Integer kDropDownPartWidth = 13;

// One shared, constant instance per look. For hands out pointers to these, so callers must not
// delete them.
const TdxBarCustomizingFormStandardPainter standardFormPainter;
const TdxBarCustomizingFormFlatPainter flatFormPainter;
const TdxBarCustomizingFormOffice11Painter office11FormPainter;
const TdxBarCustomizingFormXPPainter xpFormPainter;

// Puts the canvas's font colour back at the end of a scope.
class FontColorScope {
public:
  // The colour is read at construction, so the scope has to be declared before the font colour is
  // changed.
  explicit FontColorScope(TCanvas* Canvas) : FCanvas(Canvas), FColor(Canvas->Font()->Color()) {}
  ~FontColorScope() { FCanvas->Font()->SetColor(FColor); }
  // A copy would put the colour back a second time, at the wrong moment.
  FontColorScope(const FontColorScope&) = delete;
  FontColorScope& operator=(const FontColorScope&) = delete;

private:
  TCanvas* FCanvas;
  TColor FColor;
};

// ColorToRGB turns system colours such as clBtnFace into real RGB values, which the GDI brush and
// pen calls need.
COLORREF rgb(TColor Color) { return static_cast<COLORREF>(ColorToRGB(Color)); }

// Empty or inverted rectangles are skipped, so callers can pass a shrunken rectangle without
// checking what is left of it.
void fill(TCanvas* Canvas, const TRect& R, TColor Color) {
  if (R.right <= R.left || R.bottom <= R.top) return;
  dxFillRectColor(Canvas->Handle(), R, Color);
}

void frame(TCanvas* Canvas, const TRect& R, TColor Color) { dxFrameRectColor(Canvas->Handle(), R, Color); }

void edge(TCanvas* Canvas, TRect R, UINT Edge, UINT Flags) {
  RECT r = R;
  DrawEdge(Canvas->Handle(), &r, Edge, Flags);
}

// A negative D shrinks the rectangle: by -1, a span of 10 to 20 becomes 11 to 19, and one 2 pixels
// wide becomes empty.
TRect inflated(TRect R, Integer D) {
  R.left -= D;
  R.top -= D;
  R.right += D;
  R.bottom += D;
  return R;
}

// The manager's flat selected colour.
TColor flatSelectedColor() { return dxGetNearestColor(dxMixSystemColors(-2, 30, 72)); }

// The office look's colour slots the rows use.
TColor office11MenuColor() { return dxOffice11Colors[31]; }
TColor office11SelectedColor() { return dxOffice11Colors[40]; }
TColor office11OpenColor() { return dxOffice11Colors[46]; }
TColor office11SeparatorDarkColor() { return dxOffice11Colors[18]; }

// Text in the canvas's font colour, transparent, vertically centred in R from X.
void drawRowText(TCanvas* Canvas, const TRect& R, Integer X, const std::string& Text, TColor Color) {
  FontColorScope fontColor(Canvas);
  Canvas->Font()->SetColor(Color);
  const TBrushStyle style = Canvas->Brush()->Style();
  Canvas->Brush()->SetStyle(bsClear);
  // The height comes from fixed letters and not from Text, so the baseline stays the same from row
  // to row. In a row 22 high, a text height of 13 starts 4 pixels down.
  const Integer y = R.top + (RectHeight(R) - Canvas->TextHeight("Qq")) / 2;
  Canvas->TextOut(X, y, Text);
  Canvas->Brush()->SetStyle(style);
}

// A small downward triangle (5 wide) centred in R.
void downArrow(TCanvas* Canvas, const TRect& R, TColor Color) {
  const Integer x = R.left + (RectWidth(R) - 5) / 2, y = R.top + (RectHeight(R) - 3) / 2;
  // Draws three one-pixel lines that narrow by a pixel at both ends: 5 wide, then 3, then 1.
  for (Integer i = 0; i < 3; ++i) fill(Canvas, Rect(x + i, y + i, x + 5 - i, y + i + 1), Color);
}

}  // namespace

// Picks the form painter that matches the manager's own item painter. A cast also accepts derived
// classes, so the order of the tests decides when a painter would pass more than one. A null
// manager or painter fails them all and gets the standard look.
const TdxBarCustomizingFormPainter* TdxBarCustomizingFormPainter::For(const TdxBarManager* Manager) {
  const TdxBarItemControlPainter* painter = Manager ? Manager->PainterClass() : nullptr;
  if (dynamic_cast<const TdxBarItemControlXPPainter*>(painter)) return &xpFormPainter;
  if (dynamic_cast<const TdxBarItemControlOffice11Painter*>(painter)) return &office11FormPainter;
  if (dynamic_cast<const TdxBarItemControlFlatPainter*>(painter)) return &flatFormPainter;
  return &standardFormPainter;
}

// --- Base ----------------------------------------------------------------------------------

bool TdxBarCustomizingFormPainter::HasGlyph(TdxBarItem* Item) {
  // Either the item's own non-empty bitmap or a valid image from its list counts as a glyph. A
  // null item has none.
  return Item && ((Item->Glyph() && !Item->Glyph()->Empty()) || Item->HasValidImage());
}

bool TdxBarCustomizingFormPainter::IsCombo(TdxBarItem* Item) { return Is<TCustomdxBarCombo>(Item); }

bool TdxBarCustomizingFormPainter::HasDropDownPart(TdxBarItem* Item) {
  auto* button = dynamic_cast<TdxBarButton*>(Item);
  return button && button->ButtonStyle() == bsDropDown;
}

bool TdxBarCustomizingFormPainter::HasSubMenuArrow(TdxBarItem* Item) {
  // A container is settled here and does not reach the sub-item test below: one that inserts its
  // items inline opens no menu, so it gets no arrow.
  if (auto* container = dynamic_cast<TCustomdxBarContainerItem*>(Item)) return !container->InsertsInline();
  return Is<TdxBarSubItem>(Item);
}

// Items that insert inline show their text in brackets, so "Windows" becomes "(Windows)"; for
// others, and for a null item, the text is returned as it is.
std::string TdxBarCustomizingFormPainter::CommandText(TdxBarItem* Item, const std::string& Text) {
  auto* container = dynamic_cast<TCustomdxBarContainerItem*>(Item);
  return container && container->InsertsInline() ? "(" + Text + ")" : Text;
}

// The item's own bitmap comes before its image list, the same preference as in DrawItemGlyph, and
// 16 by 16 is the fallback. Item must not be null.
TSize TdxBarCustomizingFormPainter::GlyphSize(TdxBarItem* Item) {
  if (Item->Glyph() && !Item->Glyph()->Empty()) return TSize{Item->Glyph()->Width(), Item->Glyph()->Height()};
  if (TCustomImageList* images = Item->GetImages()) return TSize{images->Width(), images->Height()};
  return TSize{16, 16};
}

// Centres the glyph in Box and hands it to the shared glyph routine. A 16 by 16 glyph in a box 23
// wide and 22 high starts 3 pixels in and 3 down.
void TdxBarCustomizingFormPainter::DrawItemGlyph(TCanvas* Canvas, TdxBarItem* Item, const TRect& Box, HBRUSH Brush,
                                                 bool CopyBackground, bool ShadowStyle, bool Hot, bool Flat) {
  const TSize size = GlyphSize(Item);
  TRect glyph = Rect(Box.left + (RectWidth(Box) - size.cx) / 2, Box.top + (RectHeight(Box) - size.cy) / 2, 0, 0);
  glyph.right = glyph.left + size.cx;
  glyph.bottom = glyph.top + size.cy;
  TdxBarManager* manager = Item->BarManager();
  TBitmap* bitmap = Item->Glyph() && !Item->Glyph()->Empty() ? Item->Glyph() : nullptr;
  // In flat mode the drawing area is the glyph plus one pixel all round, 18 by 18 for a 16 by 16
  // glyph; otherwise it is the whole box.
  const TRect area = Flat ? inflated(glyph, 1) : Box;
  // The routine gets either a bitmap or an image list with an index. When there is a bitmap, the
  // index is -1 and the list is null.
  dxBarDrawGlyph(Canvas->Handle(), Brush, area, manager ? manager->ImageListBkColor() : clFuchsia, clNone,
                 CopyBackground, ShadowStyle, false, false, Hot, Flat, false, true, bitmap ? -1 : Item->GetImageIndex(),
                 bitmap ? nullptr : Item->GetImages(), bitmap, glyph);
}

// Draws a triangle pointing right, 6 high and 3 wide, with its upper left corner at X, Y. It takes
// its colour from the canvas's font, so the caller has to set that first, as DrawRowArrow does.
void TdxBarCustomizingFormPainter::DrawSubMenuArrow(TCanvas* Canvas, Integer X, Integer Y, bool Selected) const {
  const TColor color = Selected && dxIsButtonFaceWhite() ? clWhite : Canvas->Font()->Color();
  std::vector<POINT> points{{X, Y}, {X, Y + 6}, {X + 3, Y + 3}};
  // Locals are destroyed in reverse order, so the selections end before the brush and pen they use
  // are deleted. Keep these four declarations in this order.
  GdiBrush brush(CreateSolidBrush(rgb(color)));
  GdiPen pen(CreatePen(PS_SOLID, 1, rgb(color)));
  GdiSelection selectBrush(Canvas->Handle(), brush.Handle());
  GdiSelection selectPen(Canvas->Handle(), pen.Handle());
  Polygon(Canvas->Handle(), points.data(), static_cast<int>(points.size()));
}

TColor TdxBarCustomizingFormPainter::GetBackColor(bool Selected, TdxBarItem*) const {
  return Selected ? clHighlight : clBtnFace;
}

TColor TdxBarCustomizingFormPainter::GetTextColor(bool Selected) const { return Selected ? clHighlightText : clBtnText; }

// Lays out a command row from left to right: glyph box, line, caption, and a drop-down part if the
// item has one. A row from 0 to 200 has its box at 0 to 23, the line at 23 and the caption from 24
// to 200, or to 187 with a drop-down part.
void TdxBarCustomizingFormPainter::DrawCommand(TCanvas* Canvas, const TRect& R, TdxBarItem* Item,
                                               const std::string& Text, bool Selected) const {
  const bool hasGlyph = HasGlyph(Item);
  TRect box = Rect(R.left, R.top, R.left + kGlyphBoxWidth, R.bottom);
  // Without a glyph the selection colour runs through the box as well. With one, the box keeps the
  // plain background and DrawCommandGlyph marks the selection with a raised edge.
  fill(Canvas, box, GetBackColor(Selected && !hasGlyph, Item));
  // The line at the box's right edge, in the row's background.
  fill(Canvas, Rect(box.right, R.top, box.right + 1, R.bottom), GetBackColor(Selected, Item));
  if (hasGlyph) DrawCommandGlyph(Canvas, Item, box, Selected);
  const bool dropDown = HasDropDownPart(Item);
  TRect caption = Rect(R.left + kGlyphBoxWidth + 1, R.top, dropDown ? R.right - kDropDownPartWidth : R.right, R.bottom);
  fill(Canvas, caption, GetBackColor(Selected, Item));
  // The full row is passed for vertical centring, while the text starts 2 pixels into the caption.
  drawRowText(Canvas, R, caption.left + 2, CommandText(Item, Text), GetTextColor(Selected));
  if (dropDown) {
    DrawDropDownPart(Canvas, Rect(R.right - kDropDownPartWidth, R.top, R.right, R.bottom), Item, Selected);
    // Drawn after the part, whose fill would cover it. The part keeps the plain background even in
    // a selected row, so its arrow keeps the plain colour too.
    DrawRowArrow(Canvas, R, clBtnText, false);
  } else if (HasSubMenuArrow(Item)) {
    DrawRowArrow(Canvas, R, GetTextColor(Selected), Selected);
  }
}

void TdxBarCustomizingFormPainter::DrawCommandGlyph(TCanvas* Canvas, TdxBarItem* Item, const TRect& Box,
                                                    bool Selected) const {
  // The glyph routine fills the area it draws on, so the edge comes after it.
  GdiBrush brush(CreateSolidBrush(rgb(GetBackColor(false, Item))));
  DrawItemGlyph(Canvas, Item, Box, brush.Handle(), false, false, Selected, false);
  if (Selected) edge(Canvas, Box, BDR_RAISEDINNER, BF_RECT);
}

// Part is a copy that shrinks past the edge just drawn, so the fill at the end leaves that edge
// showing. The etched edge takes 2 pixels on the left, and the raised one takes 1 on all sides.
void TdxBarCustomizingFormPainter::DrawDropDownPart(TCanvas* Canvas, TRect Part, TdxBarItem* Item,
                                                    bool Selected) const {
  if (Selected) {
    edge(Canvas, Part, BDR_RAISEDINNER, BF_RECT);
    Part = inflated(Part, -1);
  } else {
    edge(Canvas, Part, EDGE_ETCHED, BF_LEFT);
    Part.left += 2;
  }
  fill(Canvas, Part, GetBackColor(false, Item));
}

// Places the arrow 9 pixels from the right edge and 7 below the top, whatever the row's height.
// Passing the colour through the font is what lets DrawSubMenuArrow pick it up.
void TdxBarCustomizingFormPainter::DrawRowArrow(TCanvas* Canvas, const TRect& R, TColor Color, bool Selected) const {
  FontColorScope fontColor(Canvas);
  Canvas->Font()->SetColor(Color);
  DrawSubMenuArrow(Canvas, R.right - 9, R.top + 7, Selected);
}

// Paints the caption and a 4-pixel gap, then returns what remains of the row for the edit field.
// Text 40 wide in a row starting at 0 gives a caption up to 43 and a field from 47.
TRect TdxBarCustomizingFormPainter::DrawEditCaption(TCanvas* Canvas, const TRect& R, const std::string& Text,
                                                    TdxBarItem* Item, bool Selected) const {
  TRect caption = Rect(R.left, R.top, R.left + Canvas->TextWidth(Text) + 3, R.bottom);
  fill(Canvas, caption, GetBackColor(Selected, Item));
  drawRowText(Canvas, R, caption.left + 2, Text, GetTextColor(Selected));
  fill(Canvas, Rect(caption.right, R.top, caption.right + 4, R.bottom), GetBackColor(false, Item));
  return Rect(caption.right + 4, R.top, R.right, R.bottom);
}

// Draws the item as a mock edit field: two one-pixel rings around a window-coloured interior. The
// outer ring turns into a sunken edge on selection, while the inner one keeps the background
// colour.
void TdxBarCustomizingFormPainter::DrawEditCommand(TCanvas* Canvas, const TRect& R, TdxBarItem* Item,
                                                   const std::string& Text, bool Selected) const {
  const TColor back = GetBackColor(false, Item);
  TRect field = DrawEditCaption(Canvas, R, Text, Item, Selected);
  if (Selected) edge(Canvas, field, BDR_SUNKENOUTER, BF_RECT);
  else frame(Canvas, field, back);
  field = inflated(field, -1);
  frame(Canvas, field, back);
  field = inflated(field, -1);
  // A combo gives up its last 12 pixels, 1 for a separating line and 11 for the button. An inner
  // field from 0 to 100 has its text area up to 88, the line at 88 and the button from 89 to 100.
  if (IsCombo(Item)) {
    TRect interior = field;
    interior.right -= 12;
    fill(Canvas, interior, clWindow);
    TRect button = Rect(interior.right + 1, field.top, interior.right + 12, field.bottom);
    fill(Canvas, Rect(interior.right, field.top, interior.right + 1, field.bottom), Selected ? back : clBtnHighlight);
    if (Selected) edge(Canvas, button, BDR_RAISEDINNER, BF_RECT);
    else frame(Canvas, button, clBtnHighlight);
    // The fill stays one pixel inside so that the edge or frame just drawn survives, and the arrow
    // goes on top of it.
    fill(Canvas, inflated(button, -1), back);
    downArrow(Canvas, button, clBtnText);
  } else {
    fill(Canvas, field, clWindow);
  }
}

// No focus mark unless a look overrides this, as the standard and XP looks do.
void TdxBarCustomizingFormPainter::DrawFocusRect(TCanvas*, const TRect&, TdxBarItem*) const {}

// --- Standard ------------------------------------------------------------------------------

void TdxBarCustomizingFormStandardPainter::DrawFocusRect(TCanvas* Canvas, const TRect& R, TdxBarItem*) const {
  // The mark sits 2 pixels inside the row. Windows draws it by inverting pixels, so a second call
  // with the same rectangle removes it; the inset therefore has to be the same each time.
  RECT r = inflated(R, -2);
  ::DrawFocusRect(Canvas->Handle(), &r);
}

// --- Flat ----------------------------------------------------------------------------------

TColor TdxBarCustomizingFormFlatPainter::GetBackColor(bool Selected, TdxBarItem*) const {
  return Selected ? flatSelectedColor() : clWindow;
}

// Separate from GetTextColor so that the office look can replace the plain colour and still share
// the rule for selected rows.
TColor TdxBarCustomizingFormFlatPainter::ButtonTextColor() const { return clBtnText; }

TColor TdxBarCustomizingFormFlatPainter::GetTextColor(bool Selected) const {
  // When the button face is white, a selected row takes that colour for its text in place of the
  // normal one.
  return Selected && dxIsButtonFaceWhite() ? clBtnFace : ButtonTextColor();
}

// FillGlyphBox, FrameSelected and FrameUnselectedDropDown are the steps the office look replaces;
// the shared DrawCommand calls them in a fixed order.
void TdxBarCustomizingFormFlatPainter::FillGlyphBox(TCanvas* Canvas, const TRect& Box) const {
  fill(Canvas, Box, clBtnFace);
}

void TdxBarCustomizingFormFlatPainter::FrameSelected(TCanvas* Canvas, const TRect& R) const {
  DrawFocusFrame(Canvas->Handle(), R);
}

void TdxBarCustomizingFormFlatPainter::FrameUnselectedDropDown(TCanvas* Canvas, const TRect& R) const {
  frame(Canvas, R, clBtnShadow);
}

void TdxBarCustomizingFormFlatPainter::DrawGlyph(TCanvas* Canvas, TdxBarItem* Item, const TRect& Box,
                                                 bool Selected) const {
  // The brush repeats the colour already under the glyph, the selected row's or the plain box's,
  // so the area painted around the glyph does not stand out.
  GdiBrush brush(CreateSolidBrush(rgb(Selected ? GetBackColor(true, Item) : clBtnFace)));
  DrawItemGlyph(Canvas, Item, Box, brush.Handle(), false, true, Selected, true);
}

// Here the glyph box is as wide as the row is high, not a fixed width. A row 22 high has its box
// at 0 to 22 and its text at 32. The office look keeps this layout and changes the steps it calls.
void TdxBarCustomizingFormFlatPainter::DrawCommand(TCanvas* Canvas, const TRect& R, TdxBarItem* Item,
                                                   const std::string& Text, bool Selected) const {
  const TRect box = Rect(R.left, R.top, R.left + RectHeight(R), R.bottom);
  // A selected row is one continuous colour, box included; an unselected one paints the box and
  // the remainder separately.
  if (Selected) {
    fill(Canvas, R, GetBackColor(true, Item));
  } else {
    fill(Canvas, Rect(box.right, R.top, R.right, R.bottom), GetBackColor(false, Item));
    FillGlyphBox(Canvas, box);
  }
  if (HasGlyph(Item)) DrawGlyph(Canvas, Item, box, Selected);
  drawRowText(Canvas, R, R.left + RectHeight(R) + 10, CommandText(Item, Text), GetTextColor(Selected));
  if (HasDropDownPart(Item)) {
    TRect part = Rect(R.right - kDropDownPartWidth, R.top, R.right, R.bottom);
    if (Selected) FrameSelected(Canvas, part);
    else FrameUnselectedDropDown(Canvas, part);
    // Stays one pixel inside the part so that its frame remains visible.
    fill(Canvas, inflated(part, -1), GetBackColor(Selected, Item));
    DrawRowArrow(Canvas, R, GetTextColor(Selected), Selected);
  } else if (HasSubMenuArrow(Item)) {
    DrawRowArrow(Canvas, R, GetTextColor(Selected), Selected);
  }
  // The frame comes last because the fills and the glyph above would paint over it.
  if (Selected) FrameSelected(Canvas, R);
}

// The caption is the text plus 11 pixels, with the text starting at 5: text 40 wide gives a
// caption from 0 to 51 and a field that starts right there, without the base look's gap.
void TdxBarCustomizingFormFlatPainter::DrawEditCommand(TCanvas* Canvas, const TRect& R, TdxBarItem* Item,
                                                       const std::string& Text, bool Selected) const {
  TRect caption = Rect(R.left, R.top, R.left + Canvas->TextWidth(Text) + 11, R.bottom);
  fill(Canvas, caption, GetBackColor(Selected, Item));
  drawRowText(Canvas, R, caption.left + 5, Text, GetTextColor(Selected));
  // One pixel wider than the caption, so that its right side falls on the field's left border and
  // the two share a line.
  if (Selected) FrameSelected(Canvas, Rect(caption.left, caption.top, caption.right + 1, caption.bottom));
  // The colours are matched by position, so they have to follow the order in which EditFieldColors
  // declares its members.
  DrawEditField(Canvas, Rect(caption.right, R.top, R.right, R.bottom), Item, Selected,
                {clBtnShadow, flatSelectedColor(), clBtnHighlight, GetBackColor(false, Item)});
}

// Draws the edit or combo field for both the flat and the office look, which differ in the colours
// they pass. A plain edit is finished once its interior is filled; a combo goes on to split off
// its button.
void TdxBarCustomizingFormFlatPainter::DrawEditField(TCanvas* Canvas, const TRect& Field, TdxBarItem* Item,
                                                     bool Selected, const EditFieldColors& Colors) const {
  if (Selected) FrameSelected(Canvas, Field);
  else frame(Canvas, Field, Colors.FieldFrame);
  TRect field = inflated(Field, -1);
  if (!IsCombo(Item)) {
    fill(Canvas, field, clWindow);
    return;
  }
  TRect interior = field;
  interior.right -= 12;
  fill(Canvas, interior, clWindow);
  // For a field from 60 to 200, the inside runs from 61 to 199: the text area ends at 187, the
  // line stands at 187 and the button takes 188 to 199.
  TRect button = Rect(interior.right + 1, field.top, interior.right + 12, field.bottom);
  if (Selected) {
    // The frame lies one pixel outside the button, over the separating line and the field's own
    // border, so the fill that follows can cover the whole button without touching it.
    FrameSelected(Canvas, inflated(button, 1));
    fill(Canvas, button, Colors.SelectedButton);
  } else {
    fill(Canvas, Rect(interior.right, field.top, interior.right + 1, field.bottom), Colors.ButtonEdge);
    frame(Canvas, button, Colors.ButtonEdge);
    fill(Canvas, inflated(button, -1), Colors.ButtonFace);
  }
  downArrow(Canvas, button, Selected && dxIsButtonFaceWhite() ? clWhite : clBtnText);
}

// --- Office11 ------------------------------------------------------------------------------

TColor TdxBarCustomizingFormOffice11Painter::GetBackColor(bool Selected, TdxBarItem*) const {
  return Selected ? office11SelectedColor() : office11MenuColor();
}

TColor TdxBarCustomizingFormOffice11Painter::ButtonTextColor() const { return Office11TextColor; }

// A gradient replaces the flat look's plain colour. It is used for unselected rows; a selected one
// gets the selection colour in its box.
void TdxBarCustomizingFormOffice11Painter::FillGlyphBox(TCanvas* Canvas, const TRect& Box) const {
  dxFillDoubleGradientRect(Canvas->Handle(), Box, Office11BarColor1, true, Office11BarColor2);
}

// The inherited DrawCommand and DrawEditField also frame through this, so rows, drop-down parts,
// fields and combo buttons all take on the office frame.
void TdxBarCustomizingFormOffice11Painter::FrameSelected(TCanvas* Canvas, const TRect& R) const {
  dxFrameOffice11Rect(Canvas->Handle(), R);
}

void TdxBarCustomizingFormOffice11Painter::FrameUnselectedDropDown(TCanvas* Canvas, const TRect& R) const {
  frame(Canvas, R, office11SeparatorDarkColor());
}

void TdxBarCustomizingFormOffice11Painter::DrawGlyph(TCanvas* Canvas, TdxBarItem* Item, const TRect& Box,
                                                     bool Selected) const {
  // No solid brush could match the gradient in the box, so none is passed and the glyph is drawn
  // over a copy of the background instead.
  DrawItemGlyph(Canvas, Item, Box, nullptr, true, false, Selected, false);
}

// Unlike the flat look, this keeps the glyph box in front of an edit item, though no glyph is
// drawn in it. In a row 22 high with text 40 wide, the box is 0 to 22 and the caption 22 to 78.
// The text starts at 32, in line with the command rows.
void TdxBarCustomizingFormOffice11Painter::DrawEditCommand(TCanvas* Canvas, const TRect& R, TdxBarItem* Item,
                                                           const std::string& Text, bool Selected) const {
  const TRect box = Rect(R.left, R.top, R.left + RectHeight(R), R.bottom);
  if (Selected) fill(Canvas, box, GetBackColor(true, Item));
  else FillGlyphBox(Canvas, box);
  TRect caption = Rect(box.right, R.top, box.right + Canvas->TextWidth(Text) + 16, R.bottom);
  fill(Canvas, caption, GetBackColor(Selected, Item));
  drawRowText(Canvas, R, caption.left + 10, Text, GetTextColor(Selected));
  // A single frame encloses box and caption, and its extra pixel overlaps the field's left border.
  if (Selected) FrameSelected(Canvas, Rect(box.left, R.top, caption.right + 1, R.bottom));
  DrawEditField(Canvas, Rect(caption.right, R.top, R.right, R.bottom), Item, Selected,
                {office11OpenColor(), office11SelectedColor(), clWindow, office11OpenColor()});
}

// --- XP ------------------------------------------------------------------------------------

namespace {

// The theme part drawn into R; false when themes cannot be used (the caller draws plainly).
bool drawThemePartOnCanvas(TCanvas* Canvas, TdxThemeClassIndex Class, int Part, int State, const TRect& R) {
  TdxTheme theme = dxGetThemeHandle(Class);
  // False both here and when the drawing itself fails, so a caller needs one check to decide on
  // its plain substitute.
  if (!theme) return false;
  RECT r = R;
  return SUCCEEDED(dxDrawThemeBackground(theme, Canvas->Handle(), Part, State, &r, nullptr));
}

// Part and state numbers have meaning within one theme class, so each pair belongs with the class
// it is passed with.
constexpr int kToolBarButtonPart = 1, kToolBarHotState = 2;
constexpr int kEditTextPart = 1, kEditNormalState = 1;
constexpr int kComboDropDownPart = 1, kComboNormalState = 1;

}  // namespace

// Ignores the selection, so the arrow keeps the font colour and does not switch to white where the
// button face is white.
void TdxBarCustomizingFormXPPainter::DrawSubMenuArrow(TCanvas* Canvas, Integer X, Integer Y, bool) const {
  TdxBarCustomizingFormPainter::DrawSubMenuArrow(Canvas, X, Y, false);
}

// The themed hot button goes underneath, and the glyph is then drawn with the background copied so
// that the theme shows around it. Items that are not buttons get no themed backing.
void TdxBarCustomizingFormXPPainter::DrawCommandGlyph(TCanvas* Canvas, TdxBarItem* Item, const TRect& Box,
                                                      bool Selected) const {
  if (Selected && Is<TdxBarButton>(Item)) drawThemePartOnCanvas(Canvas, totToolBar, kToolBarButtonPart, kToolBarHotState, Box);
  DrawItemGlyph(Canvas, Item, Box, nullptr, true, false, Selected, false);
}

// The plain fill comes first: it shows through where the theme part is transparent, and it is what
// remains when themes cannot be used. The part looks the same whether or not the row is selected.
void TdxBarCustomizingFormXPPainter::DrawDropDownPart(TCanvas* Canvas, TRect Part, TdxBarItem* Item, bool) const {
  fill(Canvas, Part, GetBackColor(false, Item));
  drawThemePartOnCanvas(Canvas, totToolBar, kToolBarButtonPart, kToolBarHotState, Part);
}

// Works inwards: a ring in the background colour, the themed border, then the window-coloured
// interior. The selection shows in the caption, not in the field.
void TdxBarCustomizingFormXPPainter::DrawEditCommand(TCanvas* Canvas, const TRect& R, TdxBarItem* Item,
                                                     const std::string& Text, bool Selected) const {
  const TColor back = GetBackColor(false, Item);
  TRect field = DrawEditCaption(Canvas, R, Text, Item, Selected);
  frame(Canvas, field, back);
  field = inflated(field, -1);
  if (!drawThemePartOnCanvas(Canvas, totEdit, kEditTextPart, kEditNormalState, field)) frame(Canvas, field, clBtnShadow);
  // The theme part may have painted the whole field, so the inside is filled afterwards and one
  // pixel of border is left.
  fill(Canvas, inflated(field, -1), clWindow);
  if (IsCombo(Item)) {
    // The button lies flush with the field's right side and covers the border there, so it has to
    // come after the interior. A field from 0 to 100 has its button at 87 to 100.
    TRect button = Rect(field.right - kDropDownPartWidth, field.top, field.right, field.bottom);
    if (!drawThemePartOnCanvas(Canvas, totComboBox, kComboDropDownPart, kComboNormalState, button)) {
      fill(Canvas, button, clBtnFace);
      downArrow(Canvas, button, clBtnText);
    }
  }
}

void TdxBarCustomizingFormXPPainter::DrawFocusRect(TCanvas* Canvas, const TRect& R, TdxBarItem* Item) const {
  TRect r = R;
  // Keeps the mark off the glyph box and its line, 23 + 1 pixels. Edit rows have no glyph box, so
  // their mark covers the full row.
  if (!Is<TdxBarEdit>(Item) && HasGlyph(Item)) r.left += 24;
  RECT rr = r;
  ::DrawFocusRect(Canvas->Handle(), &rr);
}

// =======================================================================================
// The "... modify" button
// =======================================================================================

RTL_BEGIN_CLASS(TCheckableButton)
  b.Message(CM_MOUSEENTER, &TCheckableButton::CMMouseEnter);
  b.Message(CM_MOUSELEAVE, &TCheckableButton::CMMouseLeave);
RTL_END_CLASS

TCheckableButton::TCheckableButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  TControlStyle style = ControlStyle();
  // Without mouse capture, a press on the button does not hold on to the mouse while the menu
  // opened by SetDown is up.
  SetControlStyle(style.Exclude(csCaptureMouse));
}

// Takes this button out of the menu's close handler and free notifications; otherwise the menu
// could call back into a destroyed object.
TCheckableButton::~TCheckableButton() { SetDropDownMenu(nullptr); }

// The button uses the menu without owning it. It takes over the menu's close handler, replacing
// one set elsewhere, and asks to be told when the menu is destroyed. The old menu is released
// first, so at most one menu reports to this button.
void TCheckableButton::SetDropDownMenu(TdxBarPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  if (FDropDownMenu) {
    FDropDownMenu->SetOnCloseUp(TNotifyEvent());
    FDropDownMenu->RemoveFreeNotification(this);
  }
  FDropDownMenu = Value;
  if (FDropDownMenu) {
    FDropDownMenu->FreeNotification(this);
    FDropDownMenu->SetOnCloseUp(TNotifyEvent(this, &TCheckableButton::MenuClosed));
  }
}

void TCheckableButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // The menu is already being destroyed, so the pointer is just dropped and the menu itself is
  // left untouched.
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

// Pressing the button opens the menu below it, and releasing it just redraws. The check for an
// unchanged value means that a button already down does not open its menu again.
void TCheckableButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  Invalidate();
  // Without a menu or a parent the button simply changes its look. The parent is also needed for
  // the screen position worked out below.
  if (!FDown || !FDropDownMenu || !Parent()) return;
  // Paints the pressed look at once, before the menu appears.
  Update();
  TPoint p = ClientToScreen(Point(0, Height()));
  FDropDownMenu->Popup(p.x, p.y);
}

// A click on the button while its menu is open first closes the menu and then arrives as a mouse
// press, which would open it again. The flag set here tells MouseDown to swallow that press.
void TCheckableButton::MenuClosed(TObject*) {
  if (!FDown) return;
  TPoint cursor;
  GetCursorPos(&cursor);
  const TPoint local = ScreenToClient(cursor);
  // GetAsyncKeyState reports the physical buttons, so with swapped buttons the primary one is the
  // right. The 0x8000 bit means the button is down at this moment; the cursor must also be over
  // this control.
  FPressedWhileClosing = (GetAsyncKeyState(GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0 &&
                         PtInRect(ClientRect(), local);
  SetDown(false);
}

void TCheckableButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // The flag works for a single press. First click: the menu opens. Second click on the button:
  // the menu closes and this press is ignored. Third click: the menu opens again.
  if (FPressedWhileClosing) {
    FPressedWhileClosing = false;
    return;
  }
  SetDown(true);
}

// Entering and leaving just ask for a repaint; Paint works out for itself whether the cursor is
// over the button.
void TCheckableButton::CMMouseEnter(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

void TCheckableButton::CMMouseLeave(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

void TCheckableButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  bool hot = false;
  // A graphic control has no window of its own, so the cursor position can be converted once the
  // parent's window exists. The button lights up only while its form is active.
  if (Parent() && Parent()->HandleAllocated()) {
    TPoint cursor;
    GetCursorPos(&cursor);
    TCustomForm* form = GetParentForm(this);
    hot = PtInRect(ClientRect(), ScreenToClient(cursor)) && form && form->Active();
  }
  // Being down takes precedence over being hot: the edge is sunken when down, raised when merely
  // hot, and absent otherwise.
  if (hot || FDown) edge(canvas, r, FDown ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  // Moves the caption one pixel right and down for the pressed effect. The edge has already been
  // drawn, so it stays in place.
  if (FDown) {
    r.left += 1;
    r.top += 1;
    r.right += 1;
    r.bottom += 1;
  }
  FontColorScope fontColor(canvas);
  canvas->Font()->SetColor(clBtnText);
  // A clear brush lets the caption be drawn without a filled background; the solid style is put
  // back at the end for later drawing on this canvas.
  canvas->Brush()->SetStyle(bsClear);
  RECT rr = r;
  const std::string caption = Caption();
  DrawTextA(canvas->Handle(), caption.c_str(), static_cast<int>(caption.size()), &rr,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  canvas->Brush()->SetStyle(bsSolid);
}
