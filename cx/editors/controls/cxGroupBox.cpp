/*
 * Draws a group box, whose caption can sit on any side or in the centre, and manages a grid of
 * button controls inside such a box. View data turns bounds, caption height and style into
 * extents, border and item rectangles; the controls then paint or place their children from that
 * view info. The caption font must be current before anything is measured, because its height
 * decides where the frame line and the client area begin. In the button group, a change to an item
 * travels through the collection to the properties, then to UpdateButtons, which matches the
 * buttons to the items, refreshes the view info and copies the item bounds to the controls. Items
 * fill the grid column by column, and layout and arrow keys both depend on that order.
 */
#include "cx/editors/controls/cxGroupBox.h"

#include <algorithm>

#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/dxThemeManager.h"
#include "cx/foundation/dxUxTheme.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"
#include "platform/gui/StdCtrls.h"

namespace {

// The theme's group-box part of the button class and its states.
constexpr int themeGroupBoxPart = 4;
constexpr int themeGroupBoxNormal = 1;
constexpr int themeGroupBoxDisabled = 2;

// Measures on the screen DC, so it works before the control has a window. Just the height is
// returned.
Integer captionTextHeight(TFont* AFont, const char* AText) {
  HDC dc = GetDC(nullptr);
  SIZE size{0, 0};
  {
    // The inner block ends the selection before ReleaseDC, so the DC goes back with its former
    // font.
    const GdiSelection font(dc, AFont->Handle());
    GetTextExtentPoint32A(dc, AText, static_cast<int>(strlen(AText)), &size);
  }
  ReleaseDC(nullptr, dc);
  return size.cy;
}

// ColorToRGB resolves system colours such as clBtnShadow, which CreateSolidBrush can't take as
// they are. FillRect leaves out the right and bottom edge, so neighbouring rectangles may share a
// coordinate.
void fillDCRect(HDC ADC, const TRect& R, TColor AColor) {
  const GdiBrush brush(CreateSolidBrush(ColorToRGB(AColor)));
  RECT r = R;
  FillRect(ADC, &r, brush.Handle());
}

// FrameRect draws a border one unit wide just inside the rectangle; thicker borders are built from
// several calls with smaller rectangles.
void frameLine(HDC ADC, const TRect& R, TColor AColor) {
  const GdiBrush brush(CreateSolidBrush(ColorToRGB(AColor)));
  RECT r = R;
  FrameRect(ADC, &r, brush.Handle());
}

// Erasing, frame and caption all ask this one question, so they agree on who paints the
// background. Native style alone is not enough: the theme handle for buttons must exist too.
bool themedGroupBox(TcxCustomEdit* AEdit) {
  return AEdit->GetViewInfo() && AEdit->GetViewInfo()->NativeStyle && dxGetThemeHandle(totButton) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Properties, style, view data.

TClass TcxCustomGroupBoxProperties::GetEditClass() { return TcxCustomGroupBox::StaticClass(); }
TClass TcxCustomGroupBoxProperties::GetStyleClass() { return TcxGroupBoxStyle::StaticClass(); }
TClass TcxCustomGroupBoxProperties::GetViewDataClass() { return TcxGroupBoxViewData::StaticClass(); }
TClass TcxCustomGroupBoxProperties::GetViewInfoClass() { return TcxGroupBoxViewInfo::StaticClass(); }

// After a reset the box takes its parent's colour again, unless a style controller assigns a
// colour itself; turning on the parent colour would then compete with it. The value put in
// assigned is not used, just the answer whether there is one.
void TcxGroupBoxStyle::RestoreDefaults() {
  TcxEditStyle::RestoreDefaults();
  auto* box = dynamic_cast<TcxCustomGroupBox*>(GetOwnerContainer());
  TColor assigned;
  bool controllerColor = StyleController() && StyleController()->Style() &&
                         StyleController()->Style()->FindAssignedColor(assigned);
  if (box && !controllerColor) box->SetParentColor(true);
}

// Null when the view data has no edit or serves another kind of edit; the callers then fall back
// to the plain edit behaviour.
TcxCustomGroupBox* TcxGroupBoxViewData::groupBox() const { return dynamic_cast<TcxCustomGroupBox*>(Edit); }

Integer TcxGroupBoxViewData::captionHeight() {
  TcxCustomGroupBox* box = groupBox();
  return box ? box->CaptionHeight() : 0;
}

// Replaces the extent on the caption's side so that the border lies about halfway through the
// caption. With a caption height of 13 a top caption gives 13 / 2 + 1 = 7, and a left one gives 6.
// In-place edits and centred captions keep the base extent, since no caption crosses their border.
TRect TcxGroupBoxViewData::GetBorderExtent() {
  TRect extent = TcxCustomEditViewData::GetBorderExtent();
  TcxCustomGroupBox* box = groupBox();
  if (IsInplace() || !box || box->Alignment() == alCenterCenter) return extent;
  const Integer h = captionHeight();
  switch (box->Alignment()) {
    case alTopLeft: case alTopCenter: case alTopRight: extent.top = h / 2 + 1; break;
    case alBottomLeft: case alBottomCenter: case alBottomRight: extent.bottom = h / 2 + 1; break;
    case alLeftTop: case alLeftCenter: case alLeftBottom: extent.left = h / 2; break;
    default: extent.right = h / 2; break;
  }
  return extent;
}

// The space kept free for content. It starts from the base class's border extent, not from the
// override above, and clears the whole caption plus 3 pixels: a height of 13 gives 16. The view
// info argument is not read, so GetEditSize can pass null. The room is reserved even when the
// caption text is empty.
TRect TcxGroupBoxViewData::GetEditExtent(TcxCustomEditViewInfo*) {
  TRect extent = TcxCustomEditViewData::GetBorderExtent();
  TcxCustomGroupBox* box = groupBox();
  if (IsInplace() || !box || box->Alignment() == alCenterCenter) return extent;
  const Integer h = captionHeight() + 3;
  switch (box->Alignment()) {
    case alTopLeft: case alTopCenter: case alTopRight: extent.top = h; break;
    case alBottomLeft: case alBottomCenter: case alBottomRight: extent.bottom = h; break;
    case alLeftTop: case alLeftCenter: case alLeftBottom: extent.left = h; break;
    default: extent.right = h; break;
  }
  return extent;
}

bool TcxGroupBoxViewData::HasShadow() {
  TcxCustomGroupBox* box = groupBox();
  if (box) {
    TcxCaptionAlignment a = box->Alignment();
    // The range tests depend on the declaration order of TcxCaptionAlignment. Bottom and right
    // captions rule the shadow out, because it takes its room from those same two edges.
    bool shadowSide = a <= alTopRight || (a >= alLeftTop && a <= alLeftBottom) || a == alCenterCenter;
    if (!shadowSide) return false;
  }
  return TcxCustomEditViewData::HasShadow();
}

void TcxGroupBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                    TcxMouseButton AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                    bool AIsMouseEvent) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  if (IsInplace()) return;
  // The base class has already filled in the view info; for a standalone box the border rectangle
  // is set again from the full bounds, less the border width on all sides. The shadow then takes
  // its width from the right and bottom.
  const Integer w = cxGetBorderWidth(AViewInfo->BorderStyle);
  AViewInfo->BorderRect = TRect{ABounds.left + w, ABounds.top + w, ABounds.right - w, ABounds.bottom - w};
  if (AViewInfo->Shadow) {
    AViewInfo->BorderRect.right -= cxContainerShadowWidth;
    AViewInfo->BorderRect.bottom -= cxContainerShadowWidth;
  }
}

// The row is the hot state, the column the border style's ordinal, so the columns must follow the
// order of that enumeration. Rows 0 and 1 are equal; row 2 strengthens the first two styles, none
// to flat and single to thick. The clamp keeps an unexpected hot state inside the table.
TcxContainerBorderStyle TcxGroupBoxViewData::GetContainerBorderStyle(Integer AHotState) {
  if (IsInplace()) return cbsNone;
  static const TcxContainerBorderStyle table[3][6] = {
      {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsSingle},
      {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsSingle},
      {cbsFlat, cbsThick, cbsThick, cbsFlat, cbs3D, cbsSingle},
  };
  Integer row = std::clamp<Integer>(AHotState, 0, 2);
  return table[row][static_cast<Integer>(GetStyle()->GetBorderStyle())];
}

// ---------------------------------------------------------------------------------------
// The group box.

RTL_BEGIN_CLASS(TcxCustomGroupBox)
  b.Message(CM_TEXTCHANGED, &TcxCustomGroupBox::CMTextChanged);
  b.Message(CM_DIALOGCHAR, &TcxCustomGroupBox::CMDialogChar);
  b.Message(WM_ERASEBKGND, &TcxCustomGroupBox::WMEraseBkgnd);
RTL_END_CLASS

TcxCustomGroupBox::TcxCustomGroupBox(TComponent* AOwner) : TcxCustomEdit(AOwner), FCaptionFont(std::make_unique<TFont>()) {
  // Lets other controls be placed inside the box.
  controlStyle_.Include(csAcceptsControls);
  controlStyle_.Include(csCaptureMouse);
  controlStyle_.Include(csClickEvents);
  SetParentColor(true);
  SetWidth(185);
  SetHeight(105);
  // A plain group box is passed over by the Tab key; the button group turns this on again in its
  // constructor.
  SetTabStop(false);
}

TcxCustomGroupBox::~TcxCustomGroupBox() = default;

// Gives the caption font and the visible caption their first values; afterwards they are renewed
// when style, text or alignment changes.
void TcxCustomGroupBox::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  SetAutoSize(false);
  UpdateCaptionFont();
  UpdateVisibleCaption();
}

void TcxCustomGroupBox::SetAlignment(TcxCaptionAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // The font comes first: a vertical caption needs a turned font, and the refresh and Realign
  // below use extents measured with it. Realign is needed because the client area moves to another
  // side along with the caption.
  UpdateCaptionFont();
  UpdateVisibleCaption();
  RefreshAtCursor(false);
  Realign();
  Invalidate();
}

// A fixed sample with a capital and a descender keeps the height the same whatever the caption
// says. GetTextExtentPoint32 ignores a font's escapement, so the result is the line height for
// turned fonts too.
Integer TcxCustomGroupBox::CaptionHeight() { return captionTextHeight(FCaptionFont.get(), "Qq"); }

void TcxCustomGroupBox::UpdateCaptionFont() {
  if (IsInplace()) return;
  // Starting again from the style's font also undoes an earlier turn, so going from a left caption
  // to a top one needs no extra step.
  FCaptionFont->Assign(GetStyle() ? GetStyle()->Font() : Font());
  if (!cxIsVerticalCaption(FAlignment)) return;
  LOGFONTA lf{};
  GetObjectA(FCaptionFont->Handle(), sizeof(lf), &lf);
  // Only outline fonts turn; a raster font becomes Arial first.
  HDC dc = GetDC(nullptr);
  TEXTMETRICA tm{};
  {
    const GdiSelection font(dc, FCaptionFont->Handle());
    GetTextMetricsA(dc, &tm);
  }
  ReleaseDC(nullptr, dc);
  if (!(tm.tmPitchAndFamily & TMPF_TRUETYPE)) lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
  // Angles are in tenths of a degree: 900 makes left captions read upwards, 2700 makes right ones
  // read downwards. Just vertical alignments get this far, so one comparison tells left from
  // right, provided the left values are declared before the right ones.
  const LONG angle = FAlignment <= alLeftBottom ? 900 : 2700;
  if (lf.lfEscapement == angle && (tm.tmPitchAndFamily & TMPF_TRUETYPE)) return;
  lf.lfEscapement = angle;
  // In GDI's default graphics mode escapement and orientation have to be equal for the whole line
  // and its characters to turn together.
  lf.lfOrientation = angle;
  // Makes the font mapper choose from TrueType fonts, so that the turned request isn't met with a
  // raster font.
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  FCaptionFont->SetHandle(CreateFontIndirectA(&lf));
}

// A vertical caption is painted with ExtTextOut, which would print an ampersand as text, so the
// accelerator marks are taken out: "&Options" becomes "Options". Horizontal captions keep them for
// DrawText to underline the letter.
void TcxCustomGroupBox::UpdateVisibleCaption() {
  FVisibleCaption = cxIsVerticalCaption(FAlignment) ? cxRemoveAccelChars(Caption()) : Caption();
}

void TcxCustomGroupBox::CMTextChanged(TMessage& Message) {
  // The inherited handler runs first; the visible caption is a derived copy and has to be rebuilt
  // before the refresh and repaint use it.
  INHERITED_MESSAGE(Message);
  UpdateVisibleCaption();
  RefreshAtCursor(false);
  Invalidate();
}

void TcxCustomGroupBox::StyleChanged(TObject* Sender) {
  // Renewed before the base class reacts, so that any caption height measured during its handling
  // already belongs to the new style.
  UpdateCaptionFont();
  TcxCustomEdit::StyleChanged(Sender);
}

void TcxCustomGroupBox::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxCustomEdit::LookAndFeelChanged(Sender, AChangedValues);
  Invalidate();
}

// Replaces the incoming rectangle with the area left by the edit extents. For a box of 185 by 105
// with extents of 2 and a top caption 13 high, the result is 2, 16, 183, 103. The view data is
// temporary and is freed on return.
void TcxCustomGroupBox::AdjustClientRect(TRect& Rect) {
  TObjectPtr<TcxCustomEditViewData> viewData(CreateViewData());
  InitializeViewData(viewData.get());
  TRect extent = viewData->GetEditExtent(GetViewInfo());
  Rect = TRect{extent.left, extent.top, Width() - extent.right, Height() - extent.bottom};
}

void TcxCustomGroupBox::CMDialogChar(TCMDialogChar& Message) {
  // Tests the raw caption, not the visible one, because a vertical caption has lost its
  // accelerator mark there and would not answer to its key.
  if (IsAccel(Message.CharCode, Caption()) && CanFocus()) {
    // The flag is up just while SelectFirst moves the focus, so code running during that move can
    // tell it was caused by the accelerator.
    FIsAccelCharHandling = true;
    SelectFirst();
    FIsAccelCharHandling = false;
    // A non-zero result ends the search for a control that wants this character.
    Message.Result = 1;
    return;
  }
  INHERITED_MESSAGE(Message);
}

// With a theme, the parent's background is drawn if the theme part lets it show through; otherwise
// Paint does the background. Without one the client area is filled, except when the DC is the
// control's own canvas.
void TcxCustomGroupBox::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  if (themedGroupBox(this)) {
    if (dxIsThemeBackgroundPartiallyTransparent(dxGetThemeHandle(totButton), themeGroupBoxPart, themeGroupBoxNormal)) {
      RECT r = ClientRect();
      dxDrawThemeParentBackground(WindowHandle(), Message.DC, &r);
    }
  } else if (Message.DC != GetCanvas()->Handle()) {
    fillDCRect(Message.DC, ClientRect(), backgroundColor());
  }
  // Tells Windows that the background is dealt with, so that it does no erasing of its own.
  Message.Result = 1;
}

TColor TcxCustomGroupBox::backgroundColor() {
  return GetStyle() ? GetStyle()->GetVisibleColor() : Color();
}

// Paints everything but the caption text: the strip outside the frame, shadow, border and inside,
// in that order. h is the caption height and places the frame line even when there is no text. The
// rectangle used is kept in FFrameRect, after the shadow has been taken off.
void TcxCustomGroupBox::drawFrame(TcxCanvas* ACanvas, const TRect& ACaptionRect, Integer h) {
  HDC dc = ACanvas->Canvas()->Handle();
  const TRect bounds{0, 0, Width(), Height()};
  // A centred caption does not cross the border, so nothing is cut out for it; Paint draws its
  // text over the filled inside.
  const bool hasCaption = !FVisibleCaption.empty() && FAlignment != alCenterCenter;
  TcxCustomEditViewInfo* vi = GetViewInfo();

  if (themedGroupBox(this)) {
    TRect r = bounds;
    // The frame starts halfway through the caption: with a height of 13 its top is at 6.
    switch (FAlignment) {
      case alTopLeft: case alTopCenter: case alTopRight: r.top += h / 2; break;
      case alBottomLeft: case alBottomCenter: case alBottomRight: r.bottom -= h / 2; break;
      case alLeftTop: case alLeftCenter: case alLeftBottom: r.left += h / 2; break;
      case alRightTop: case alRightCenter: case alRightBottom: r.right -= h / 2; break;
      default: break;
    }
    TdxTheme theme = dxGetThemeHandle(totButton);
    const int state = Enabled() ? themeGroupBoxNormal : themeGroupBoxDisabled;
    RECT all = bounds;
    // The whole control is covered here, including the strip behind the caption, before the
    // caption is clipped out. That is why Paint can draw themed captions with a transparent
    // background.
    if (ParentBackground() && dxIsThemeBackgroundPartiallyTransparent(theme, themeGroupBoxPart, state))
      dxDrawThemeParentBackground(WindowHandle(), dc, &all);
    else
      fillDCRect(dc, bounds, backgroundColor());
    // SaveDC and RestoreDC enclose the clipping. If the exclusion stayed in force, the caption
    // text drawn afterwards in the same DC would not show.
    int saved = SaveDC(dc);
    if (hasCaption) ExcludeClipRect(dc, ACaptionRect.left, ACaptionRect.top, ACaptionRect.right, ACaptionRect.bottom);
    RECT rr = r;
    dxDrawThemeBackground(theme, dc, themeGroupBoxPart, state, &rr, nullptr);
    RestoreDC(dc, saved);
    FFrameRect = r;
    return;
  }

  // The frame line sits in the middle of the caption on the caption's edge.
  TcxContainerBorderStyle style = vi ? vi->BorderStyle : cbsSingle;
  const Integer bw = cxGetBorderWidth(style);
  TRect frame = bounds;
  // The strip between the control's edge and the frame. A caption height of 13 with a border of 1
  // gives 6 - 1 + 1 = 6, and a border of 2 gives 5, so in both cases the innermost border line
  // lies on row 6. A border wider than the caption allows gives 0.
  const Integer band = std::max<Integer>(h / 2 - bw + 1, 0);
  const TColor bk = backgroundColor();
  switch (FAlignment) {
    case alTopLeft: case alTopCenter: case alTopRight:
      // Neither the border nor the inside fill reaches this strip, so it has to get the background
      // colour here.
      fillDCRect(dc, TRect{0, 0, Width(), band}, bk);
      frame.top = band;
      break;
    case alBottomLeft: case alBottomCenter: case alBottomRight:
      fillDCRect(dc, TRect{0, Height() - band, Width(), Height()}, bk);
      frame.bottom -= band;
      break;
    case alLeftTop: case alLeftCenter: case alLeftBottom:
      fillDCRect(dc, TRect{0, 0, band, Height()}, bk);
      frame.left = band;
      break;
    case alRightTop: case alRightCenter: case alRightBottom:
      fillDCRect(dc, TRect{Width() - band, 0, Width(), Height()}, bk);
      frame.right -= band;
      break;
    default: break;
  }
  if (vi && vi->Shadow) {
    // The shadow is drawn from the full frame; the frame is narrowed afterwards, so that the
    // border does not cover the shadow.
    cxDrawContainerShadow(ACanvas, frame);
    frame.right -= cxContainerShadowWidth;
    frame.bottom -= cxContainerShadowWidth;
  }
  int saved = SaveDC(dc);
  // Leaves a gap in the border line where the caption will stand.
  if (hasCaption) ExcludeClipRect(dc, ACaptionRect.left, ACaptionRect.top, ACaptionRect.right, ACaptionRect.bottom);
  const TColor borderColor = vi ? vi->BorderColor : clWindowFrame;
  switch (style) {
    case cbsSingle:
    case cbsUltraFlat:
      frameLine(dc, frame, borderColor);
      break;
    case cbsThick:
      frameLine(dc, frame, borderColor);
      // The second line, one pixel further in, makes the border two pixels thick.
      frameLine(dc, TRect{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1}, borderColor);
      break;
    case cbsFlat:
      // A dark outer line with a light inner one gives the sunken look.
      frameLine(dc, frame, clBtnShadow);
      frameLine(dc, TRect{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1}, clBtnHighlight);
      break;
    case cbs3D:
      if (Ctl3D()) {
        RECT r = frame;
        // The etched edge is DrawEdge's own pair of lines; with Ctl3D off a single plain line
        // takes its place.
        DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
      } else {
        frameLine(dc, frame, clWindowFrame);
      }
      break;
    default: break;
  }
  RestoreDC(dc, saved);
  TRect inside{frame.left + bw, frame.top + bw, frame.right - bw, frame.bottom - bw};
  // Without a border nothing is taken off, and the fill covers the whole frame.
  if (style == cbsNone) inside = frame;
  int saved2 = SaveDC(dc);
  // Child buttons paint themselves: the inside fill leaves them alone.
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Child positions are relative to this control, so they can be used in its DC unchanged.
    // Hidden children are not cut out, and the area they would occupy gets the background.
    if (c->Visible()) ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
  }
  if (hasCaption) ExcludeClipRect(dc, ACaptionRect.left, ACaptionRect.top, ACaptionRect.right, ACaptionRect.bottom);
  fillDCRect(dc, inside, bk);
  RestoreDC(dc, saved2);
  FFrameRect = frame;
}

// Works out the caption rectangle, lets drawFrame paint around it, then writes the text. The text
// has to come last, because the frame code fills the inside. An in-place box has neither caption
// nor frame and is just filled.
void TcxCustomGroupBox::Paint() {
  TcxCanvas* canvas = GetCanvas();
  HDC dc = canvas->Canvas()->Handle();
  const TColor bk = backgroundColor();
  if (IsInplace()) {
    fillDCRect(dc, TRect{0, 0, Width(), Height()}, bk);
    return;
  }
  canvas->Canvas()->Font()->Assign(FCaptionFont.get());
  TColor textColor = GetStyle() ? GetStyle()->Font()->Color() : Font()->Color();
  if (themedGroupBox(this)) {
    COLORREF c;
    // If the theme supplies no text colour, the style's colour stays in use. The theme is asked
    // for the disabled state itself, so the grey below is for unthemed boxes.
    if (SUCCEEDED(dxGetThemeColor(dxGetThemeHandle(totButton), themeGroupBoxPart,
                                  Enabled() ? themeGroupBoxNormal : themeGroupBoxDisabled, 3803 /* the text colour property */, &c)))
      textColor = static_cast<TColor>(c);
  } else if (!Enabled()) {
    textColor = clBtnShadow;
  }
  canvas->Canvas()->Font()->SetColor(textColor);

  const Integer h = CaptionHeight();
  if (FVisibleCaption.empty()) {
    // An empty rectangle records that there is no caption; the frame still uses h, so its line
    // does not jump when a text is set or cleared.
    FCaptionRect = TRect{0, 0, 0, 0};
    drawFrame(canvas, FCaptionRect, h);
    return;
  }
  const bool vertical = cxIsVerticalCaption(FAlignment);
  UINT flags = DT_SINGLELINE | static_cast<UINT>(DrawTextBiDiModeFlags(0));
  // The accelerator marks are already gone from a vertical caption, so an ampersand still in it is
  // plain text and must be measured as such.
  if (vertical) flags |= DT_NOPREFIX;
  // The width of the caption measured along its reading direction, in the unturned font.
  TFont plain;
  plain.Assign(GetStyle() ? GetStyle()->Font() : Font());
  RECT m{0, 0, 0, 0};
  {
    const GdiSelection font(dc, plain.Handle());
    DrawTextA(dc, FVisibleCaption.c_str(), static_cast<int>(FVisibleCaption.size()), &m, flags | DT_CALCRECT);
  }
  const Integer w = m.right - m.left;
  // Room for the shadow, so that captions centred or aligned to the far edge are placed within the
  // frame.
  const Integer n = (GetViewInfo() && GetViewInfo()->Shadow) ? 3 : 0;
  const Integer W = Width(), H = Height();
  // Starts as a top left caption, 8 pixels in; the cases below move it. With a width of 185, a
  // text of 40 and no shadow, a centred caption begins at 72 and a right one at 137.
  TRect r{8, 0, 8 + w, h};
  switch (FAlignment) {
    case alTopCenter: case alBottomCenter: case alCenterCenter: r.left = (W - n - w) / 2; break;
    case alTopRight: case alBottomRight: r.left = W - w - 8 - n; break;
    default: break;
  }
  r.right = r.left + w;
  if (FAlignment >= alBottomLeft && FAlignment <= alBottomRight) {
    // Puts the caption 2 pixels above the lower edge: a control 105 high with a caption of 13
    // gives 90 to 103.
    r.top = H - h - 2;
    r.bottom = r.top + h;
  } else if (FAlignment == alCenterCenter) {
    r.top = (H - n - h) / 2;
    r.bottom = r.top + h;
  }
  // For vertical captions the two measures change places: h is the horizontal thickness and w the
  // length downwards.
  if (vertical) {
    Integer B, T;
    switch (FAlignment) {
      case alLeftTop: r = TRect{-1, 8, h - 1, 8 + w}; break;
      case alLeftCenter:
        // Left captions read upwards, so the position is found from B, where the text begins. With
        // a height of 105, a length of 40 and no shadow, B is 105 - 32 = 73 and the caption covers
        // 33 to 73.
        B = H - n - (H - n - w) / 2;
        r = TRect{-1, B - w, h - 1, B};
        break;
      case alLeftBottom:
        B = H - n - 8;
        r = TRect{-1, B - w, h - 1, B};
        break;
      case alRightTop: r = TRect{W - h + 1, 8, W + 1, 8 + w}; break;
      case alRightCenter:
        // Right captions read downwards and begin at T, here 32 for the same sizes. No shadow
        // allowance is made, since HasShadow refuses a shadow for this side.
        T = (H - w) / 2;
        r = TRect{W - h + 1, T, W + 1, T + w};
        break;
      default:
        B = H - 8;
        r = TRect{W - h + 1, B - w, W + 1, B};
        break;
    }
  }
  // Stored before the frame is drawn, so that the recorded rectangle and the gap in the border are
  // the same.
  FCaptionRect = r;
  drawFrame(canvas, r, h);

  const bool themed = themedGroupBox(this);
  const GdiSelection captionFont(dc, FCaptionFont->Handle());
  SetTextColor(dc, ColorToRGB(textColor));
  if (!vertical) {
    // Without a theme the caption's rectangle was cut out of both border and fill, so the text
    // brings its own background. With a theme the background is already there, and an opaque one
    // would leave a patch.
    SetBkMode(dc, themed ? TRANSPARENT : OPAQUE);
    SetBkColor(dc, ColorToRGB(bk));
    RECT tr = r;
    DrawTextA(dc, FVisibleCaption.c_str(), static_cast<int>(FVisibleCaption.size()), &tr, flags);
  } else {
    SetBkColor(dc, ColorToRGB(bk));
    SetBkMode(dc, themed ? TRANSPARENT : OPAQUE);
    const bool left = FAlignment <= alLeftBottom;
    RECT clip = r;
    // For an unthemed vertical caption ETO_OPAQUE fills the whole rectangle, not just the cells
    // behind the letters.
    UINT eto = ETO_CLIPPED | (themed ? 0 : ETO_OPAQUE);
    // The start point is where the turned text's own top left corner falls: the lower left of the
    // rectangle when reading upwards, the upper right when reading downwards.
    ExtTextOutA(dc, left ? r.left : r.right, left ? r.bottom - 1 : r.top + 1, eto, &clip, FVisibleCaption.c_str(),
                static_cast<UINT>(FVisibleCaption.size()), nullptr);
  }
  canvas->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------
// Button group items.

RTL_BEGIN_CLASS(TcxButtonGroupItem)
  using T = TcxButtonGroupItem;
  PUBLISH(Caption);
  PUBLISH(Tag).Default(0);
RTL_END_CLASS

TcxButtonGroupItem::TcxButtonGroupItem(TCollection* Collection) : TCollectionItem(nullptr) {
  // The base class was given no collection, so the item joins below, where the step can be
  // enclosed by the moving flag. An item without a collection tells nobody.
  if (!Collection) return;
  auto* items = dynamic_cast<TcxButtonGroupItems*>(Collection);
  // Joining makes the collection call Update, which would report a change without an index. The
  // flag holds that back, and NotifyItem then reports the addition once, with its position.
  if (items) items->SetItemMoving(true);
  SetCollection(Collection);
  if (items) {
    items->SetItemMoving(false);
    items->NotifyItem(Index(), bgiaAdded);
  }
}

TcxButtonGroupItem::~TcxButtonGroupItem() {
  auto* items = dynamic_cast<TcxButtonGroupItems*>(Collection());
  if (!items) return;
  // Read before the item leaves the collection, since its position is lost afterwards. The notice
  // goes out after the removal, when the count is already lower, as SynchronizeButtons expects.
  const Integer index = Index();
  items->SetItemMoving(true);
  SetCollection(nullptr);
  items->SetItemMoving(false);
  items->NotifyItem(index, bgiaDeleted);
}

// Goes through the setters, so a value that really differs is reported and an equal one causes no
// work.
void TcxButtonGroupItem::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxButtonGroupItem*>(Source)) {
    SetCaption(src->Caption());
    SetEnabled(src->Enabled());
    return;
  }
  TCollectionItem::Assign(Source);
}

void TcxButtonGroupItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  if (auto* items = dynamic_cast<TcxButtonGroupItems*>(Collection())) items->NotifyItem(Index(), bgiaChanged);
}

void TcxButtonGroupItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (auto* items = dynamic_cast<TcxButtonGroupItems*>(Collection())) items->NotifyItem(Index(), bgiaChanged);
}

// Leaves the index and action where SynchronizeButtons can read them during the call to
// propertiesChanged. They count just while FNotifying is set, and the scoped restore returns that
// flag to its former value even if notices are nested.
void TcxButtonGroupItems::NotifyItem(Integer AIndex, TcxButtonGroupItemAction AAction) {
  if (UpdateCount() > 0) return;  // a bulk change resynchronises by count at its end
  ScopedRestore<bool> notifying(FNotifying);
  FNotifying = true;
  FNotifyIndex = AIndex;
  FNotifyAction = AAction;
  propertiesChanged();
}

// Handles collection changes that have no notice of their own, such as the end of a bulk update.
// During a notice or a move it stays silent, so that one change does not refresh the group twice.
void TcxButtonGroupItems::Update(TCollectionItem*) {
  if (!FNotifying && !FItemMoving) propertiesChanged();
}

void TcxButtonGroupItems::propertiesChanged() {
  // The collection tells its owner just when that is an edit properties object; with any other
  // owner the change stays local.
  if (auto* properties = dynamic_cast<TcxCustomEditProperties*>(GetOwner())) properties->Changed();
}

// ---------------------------------------------------------------------------------------
// Button group properties.

TcxCustomButtonGroupProperties::TcxCustomButtonGroupProperties(TPersistent* AOwner)
    : TcxCustomGroupBoxProperties(AOwner) {}

TcxCustomButtonGroupProperties::~TcxCustomButtonGroupProperties() = default;

void TcxCustomButtonGroupProperties::AfterConstruction() {
  TcxCustomGroupBoxProperties::AfterConstruction();
  // FItems is null until this point, which is why GetColumnCount tests for it.
  FItems.reset(CreateItems());
}

TcxButtonGroupItems* TcxCustomButtonGroupProperties::CreateItems() {
  return new TcxButtonGroupItems(this, TcxButtonGroupItem::StaticClass());
}

// The number of columns really filled, which can be less than asked for because items run down the
// columns. Five items with 4 columns set need 2 rows, and 2 rows need just 3 columns, holding 2, 2
// and 1. Without items the result is 0, so callers that divide by it raise it to 1 first.
Integer TcxCustomButtonGroupProperties::GetColumnCount() {
  const Integer n = FItems ? FItems->Count() : 0;
  Integer c = std::min(FColumns, n);
  if (n == 0) return c;
  if (c == 0) c = 1;
  const Integer rows = (n + c - 1) / c;
  return (n + rows - 1) / rows;
}

void TcxCustomButtonGroupProperties::SetColumns(Integer Value) {
  // Values below 1 become 1, so a stored column count can't be zero or negative after this setter.
  if (Value < 1) Value = 1;
  if (FColumns == Value) return;
  FColumns = Value;
  Changed();
}

void TcxCustomButtonGroupProperties::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Changed();
}

void TcxCustomButtonGroupProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomButtonGroupProperties*>(Source);
  if (!src) {
    TcxCustomGroupBoxProperties::Assign(Source);
    return;
  }
  // Held while columns, items and word wrap are copied, so that the group need not be rebuilt for
  // each of these steps.
  UpdateLock lock(this);
  TcxCustomGroupBoxProperties::Assign(Source);
  SetColumns(src->Columns());
  FItems->Assign(src->Items());
  SetWordWrap(src->WordWrap());
}

// ---------------------------------------------------------------------------------------
// Button group.

RTL_BEGIN_CLASS(TcxCustomButtonGroup)
  b.Message(CM_ENABLEDCHANGED, &TcxCustomButtonGroup::CMEnabledChanged);
RTL_END_CLASS

TcxCustomButtonGroup::TcxCustomButtonGroup(TComponent* AOwner) : TcxCustomGroupBox(AOwner) { SetTabStop(true); }

TcxCustomButtonGroup::~TcxCustomButtonGroup() {
  // The buttons are components of the group; they unregister themselves as they go.
  while (!FButtons.empty()) delete FButtons.back();
}

// The loops that delete the last button until enough are gone end just because a dying button is
// taken out of FButtons. A button that isn't listed is ignored.
void TcxCustomButtonGroup::removeButton(TWinControl* AButton) {
  auto it = std::find(FButtons.begin(), FButtons.end(), AButton);
  if (it != FButtons.end()) FButtons.erase(it);
}

Integer TcxCustomButtonGroup::FocusedButtonIndex() {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->Focused()) return i;
  return -1;
}

// Rounds up, so a partly filled last column still counts: 5 buttons in 3 columns make 2 rows.
Integer TcxCustomButtonGroup::RowCount() {
  const Integer columns = std::max<Integer>(GetButtonGroupProperties()->GetColumnCount(), 1);
  return (ButtonCount() + columns - 1) / columns;
}

TRect TcxCustomButtonGroup::ButtonRect(Integer AIndex) {
  // An index outside the last arrangement gives an empty rectangle, which no point can hit.
  if (AIndex < 0 || AIndex >= static_cast<Integer>(FButtonRects.size())) return TRect{0, 0, 0, 0};
  return FButtonRects[static_cast<size_t>(AIndex)];
}

// If a single item was added or removed and the counts fit, exactly that button is created or
// deleted, so the others stay with their items. With 3 buttons and an addition, 3 + 1 matches a
// count of 4. Otherwise buttons are added or dropped at the end. Once the button exists the sum no
// longer fits, so a repeated call in the same notice does nothing more.
void TcxCustomButtonGroup::SynchronizeButtons(Integer ACount) {
  TcxButtonGroupItems* items = GetButtonGroupProperties()->Items();
  if (items->IsNotifying() && ButtonCount() + (items->NotifyAction() == bgiaAdded ? 1 : 0) -
                                      (items->NotifyAction() == bgiaDeleted ? 1 : 0) == ACount) {
    switch (items->NotifyAction()) {
      case bgiaAdded: {
        TWinControl* button = CreateButton();
        InitializeButton(button);
        // Created at the end; moved to the item's index.
        auto it = std::find(FButtons.begin(), FButtons.end(), button);
        if (it != FButtons.end()) {
          FButtons.erase(it);
          // The button has been taken out of the list by now, so ButtonCount as the upper limit
          // means appending at the end.
          Integer at = std::clamp<Integer>(items->NotifyIndex(), 0, ButtonCount());
          FButtons.insert(FButtons.begin() + at, button);
        }
        return;
      }
      case bgiaDeleted: {
        const Integer at = items->NotifyIndex();
        // No erase is needed here: the button removes itself from FButtons while it is destroyed.
        if (at >= 0 && at < ButtonCount()) delete FButtons[static_cast<size_t>(at)];
        return;
      }
      default: return;
    }
  }
  while (ButtonCount() > ACount) delete FButtons.back();
  while (ButtonCount() < ACount) InitializeButton(CreateButton());
}

void TcxCustomButtonGroup::InitializeButton(TWinControl* AButton) {
  AButton->SetParentShowHint(false);
  AButton->SetVisible(Visible());
  AButton->SetParent(this);
  AButton->SetParentColor(true);
  // Input on a button is handed to the group, so that handlers set on the group also hear of what
  // happens over its buttons.
  AButton->SetOnMouseDown(TMouseEvent(this, &TcxCustomButtonGroup::buttonMouseDown));
  AButton->SetOnMouseMove(TMouseMoveEvent(this, &TcxCustomButtonGroup::buttonMouseMove));
  AButton->SetOnMouseUp(TMouseEvent(this, &TcxCustomButtonGroup::buttonMouseUp));
  AButton->SetOnKeyDown(TKeyEvent(this, &TcxCustomButtonGroup::buttonKeyDown));
  AButton->SetOnKeyPress(TKeyPressEvent(this, &TcxCustomButtonGroup::buttonKeyPress));
  AButton->SetOnKeyUp(TKeyEvent(this, &TcxCustomButtonGroup::buttonKeyUp));
  AButton->SetOnDragDrop(TDragDropEvent(this, &TcxCustomButtonGroup::buttonDragDrop));
  AButton->SetOnDragOver(TDragOverEvent(this, &TcxCustomButtonGroup::buttonDragOver));
  AButton->SetOnMouseWheel(TMouseWheelEvent(this, &TcxCustomButtonGroup::buttonMouseWheel));
}

// The order matters: the buttons are matched to the items, the refresh recalculates the item
// bounds, and ArrangeButtons then copies them. A button ends up enabled when both the group and
// its item are.
void TcxCustomButtonGroup::UpdateButtons() {
  SynchronizeButtons(GetButtonGroupProperties()->Items()->Count());
  RefreshAtCursor(false);
  ArrangeButtons();
  TcxButtonGroupItems* items = GetButtonGroupProperties()->Items();
  for (Integer i = 0; i < ButtonCount() && i < items->Count(); ++i)
    Buttons(i)->SetEnabled(Enabled() && items->Items(i)->Enabled());
}

bool TcxCustomButtonGroup::RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                            bool AIsMouseEvent) {
  bool result = TcxCustomGroupBox::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  // Mouse events change the hot and pressed states but not the layout, so the buttons are not
  // moved for them.
  if (!AIsMouseEvent) ArrangeButtons();
  return result;
}

void TcxCustomButtonGroup::ArrangeButtons() {
  // Moving or showing a button can lead back here through a refresh; the flag stops that second
  // pass while the first is still at work.
  if (FArranging) return;
  ScopedRestore<bool> arranging(FArranging);
  FArranging = true;
  FButtonRects.assign(static_cast<size_t>(ButtonCount()), TRect{0, 0, 0, 0});
  // Each button lies where the view info placed its item, so the controls and a painted
  // group (a grid cell) share one layout.
  auto* viewInfo = dynamic_cast<TcxButtonGroupViewInfo*>(GetViewInfo());
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TRect r{0, 0, 0, 0};
    // A button without a matching item in the view info gets an empty rectangle instead of reading
    // past the end.
    if (viewInfo && i < static_cast<Integer>(viewInfo->Items.size()))
      r = viewInfo->Items[static_cast<size_t>(i)].Bounds;
    FButtonRects[static_cast<size_t>(i)] = r;
    TWinControl* button = Buttons(i);
    button->SetBiDiMode(BiDiMode());
    button->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    button->SetCursor(Cursor());
    button->SetVisible(true);
  }
}

// The group counts as focused when its own window or one of its buttons holds the focus, so moving
// between buttons does not look like leaving the group.
bool TcxCustomButtonGroup::Focused() {
  if (TcxCustomGroupBox::Focused()) return true;
  for (TWinControl* b : FButtons)
    if (b->Focused()) return true;
  return false;
}

void TcxCustomButtonGroup::GetTabOrderList(TList* List) {
  TcxCustomGroupBox::GetTabOrderList(List);
  // With the focus already inside, the group's own window would be an extra stop before Tab
  // leaves, so it is taken off the list.
  if (Focused()) List->Remove(this);
}

void TcxCustomButtonGroup::PropertiesChanged(TObject* Sender) {
  TcxCustomGroupBox::PropertiesChanged(Sender);
  // While the form is being read the items may still be arriving; Loaded builds the buttons once
  // they are all there.
  if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csReading)) UpdateButtons();
}

void TcxCustomButtonGroup::CreateWnd() {
  TcxCustomGroupBox::CreateWnd();
  UpdateButtons();
}

void TcxCustomButtonGroup::Loaded() {
  TcxCustomGroupBox::Loaded();
  UpdateButtons();
}

void TcxCustomButtonGroup::StyleChanged(TObject* Sender) {
  TcxCustomGroupBox::StyleChanged(Sender);
  // A style change can come during construction, when there are no properties to read the items
  // from.
  if (!Creating() && GetProperties()) UpdateButtons();
}

void TcxCustomButtonGroup::CMEnabledChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  UpdateButtons();
}

// Moves the focus through a grid filled column by column, so left and right step by a whole column
// of R buttons. With 5 buttons in 2 rows the columns hold 0 and 1, 2 and 3, and 4. From button 3,
// left goes to 1, while right would be 5 and goes nowhere.
void TcxCustomButtonGroup::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const Integer i = FocusedButtonIndex();
  if (i >= 0) {
    const Integer R = std::max<Integer>(RowCount(), 1);
    const Integer column = i / R, row = i % R;
    const Integer count = ButtonCount();
    // A shorter last column holds fewer rows.
    const Integer rowsHere = std::min(R, count - column * R);
    Integer target = -1;
    switch (Key) {
      case VK_LEFT: if (column > 0) target = i - R; break;
      case VK_UP: if (row > 0) target = i - 1; break;
      case VK_RIGHT: if (i + R < count) target = i + R; break;
      case VK_DOWN: if (row < rowsHere - 1) target = i + 1; break;
      default: break;
    }
    if (Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) {
      if (target >= 0 && Buttons(target)->CanFocus()) Buttons(target)->SetFocus();
      // The arrow key is used up even when there is nowhere to go, so the base class does not act
      // on it at the edge of the grid.
      Key = 0;
    }
  }
  TcxCustomGroupBox::DoEditKeyDown(Key, Shift);
}

void TcxCustomButtonGroup::buttonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                           Integer Y) {
  auto* c = static_cast<TControl*>(Sender);
  // FButtonMouseDown is set just while the group's MouseDown runs, to show that the press came
  // from a button. The button's position is added because X and Y are relative to the button,
  // while the group expects its own coordinates.
  ScopedRestore<bool> down(FButtonMouseDown);
  FButtonMouseDown = true;
  MouseDown(Button, Shift, X + c->Left(), Y + c->Top());
}

void TcxCustomButtonGroup::buttonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
  auto* c = static_cast<TControl*>(Sender);
  MouseMove(Shift, X + c->Left(), Y + c->Top());
}

void TcxCustomButtonGroup::buttonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                         Integer Y) {
  auto* c = static_cast<TControl*>(Sender);
  MouseUp(Button, Shift, X + c->Left(), Y + c->Top());
}

// The key is passed on by reference, so a group handler that sets it to 0 also stops the button
// from using it.
void TcxCustomButtonGroup::buttonKeyDown(TObject*, Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }
void TcxCustomButtonGroup::buttonKeyPress(TObject*, char& Key) { KeyPress(Key); }
void TcxCustomButtonGroup::buttonKeyUp(TObject*, Word& Key, TShiftState Shift) { KeyUp(Key, Shift); }

void TcxCustomButtonGroup::buttonDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y) {
  auto* c = static_cast<TControl*>(Sender);
  DragDrop(Source, X + c->Left(), Y + c->Top());
}

void TcxCustomButtonGroup::buttonDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State,
                                          bool& Accept) {
  auto* c = static_cast<TControl*>(Sender);
  DragOver(Source, X + c->Left(), Y + c->Top(), State, Accept);
}

// ---------------------------------------------------------------------------------------

RTL_IMPLEMENT_CLASS(TcxCustomGroupBoxProperties)
RTL_IMPLEMENT_CLASS(TcxGroupBoxStyle)
RTL_IMPLEMENT_CLASS(TcxGroupBoxViewInfo)
RTL_IMPLEMENT_CLASS(TcxGroupBoxViewData)
RTL_IMPLEMENT_CLASS(TcxButtonGroupItems)
RTL_IMPLEMENT_CLASS(TcxCustomButtonGroupProperties)

// ---------------------------------------------------------------------------------------
// Button group view info and view data.

RTL_IMPLEMENT_CLASS(TcxButtonGroupViewInfo)

void TcxButtonGroupViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  // The item list and its states are copied just from another button group view info; the shared
  // part is left to the base class for any source.
  if (auto* source = dynamic_cast<TcxButtonGroupViewInfo*>(Source)) {
    Items = source->Items;
    PressedItem = source->PressedItem;
    HotItem = source->HotItem;
    CaptionTextFlags = source->CaptionTextFlags;
  }
  TcxGroupBoxViewInfo::AssignFrom(Source);
}

void TcxButtonGroupViewInfo::MoveBy(Integer DX, Integer DY) {
  TcxGroupBoxViewInfo::MoveBy(DX, DY);
  // Item bounds are kept in the same coordinates as the container's, so they have to move along
  // with it.
  for (TcxGroupBoxButtonViewInfo& item : Items) OffsetRect(&item.Bounds, DX, DY);
}

void TcxButtonGroupViewInfo::Paint(TcxCanvas* ACanvas) {
  // A standalone group has real button controls that draw themselves; painting the items here is
  // for in-place use, where the group is a picture in a cell.
  if (!IsInplace) return;
  ACanvas->SetBrushColor(BackgroundColor);
  ACanvas->FillRectangle(Bounds);
  for (Integer i = 0; i < static_cast<Integer>(Items.size()); ++i) DrawItem(ACanvas, i);
}

RTL_IMPLEMENT_CLASS(TcxButtonGroupViewData)

TcxCustomButtonGroupProperties* TcxButtonGroupViewData::groupProperties() const {
  return static_cast<TcxCustomButtonGroupProperties*>(GetProperties());
}

bool TcxButtonGroupViewData::nativeButtons() {
  return GetStyle()->LookAndFeel()->NativeStyle() && dxCanUseThemes();
}

Integer TcxButtonGroupViewData::GetCaptionTextFlags(bool AMeasuringWrapped) {
  // Wrapped text is measured with word breaks over several lines; the other flags keep a caption
  // on one vertically centred line.
  if (AMeasuringWrapped) return DT_LEFT | DT_VCENTER | DT_WORDBREAK | DT_NOCLIP;
  return DT_LEFT | DT_VCENTER | DT_SINGLELINE;
}

// Rebuilds the item list from scratch, so bounds and states from an earlier calculation are gone
// and must be set again by the caller. The button style follows the look and feel in place, and
// the border style otherwise. Positions run down the columns: with 5 items in 2 rows, item 3 gets
// column 1 and row 1.
void TcxButtonGroupViewData::InitializeButtonViewInfos(TcxButtonGroupViewInfo* AViewInfo) {
  TcxCustomButtonGroupProperties* properties = groupProperties();
  TcxButtonGroupItems* items = properties->Items();
  const Integer count = items->Count();
  const Integer columns = std::max<Integer>(properties->GetColumnCount(), 1);
  const Integer rows = std::max<Integer>((count + columns - 1) / columns, 1);
  TcxEditButtonStyle style = bts3D;
  if (IsInplace()) {
    switch (GetStyle()->LookAndFeel()->Kind()) {
      case lfFlat: style = btsFlat; break;
      case lfUltraFlat: style = btsUltraFlat; break;
      default: style = bts3D; break;
    }
  } else if (GetStyle()->GetBorderStyle() == ebsUltraFlat) {
    style = btsUltraFlat;
  } else {
    switch (AViewInfo->BorderStyle) {
      case cbsNone: case cbs3D: style = bts3D; break;
      case cbsUltraFlat: style = btsUltraFlat; break;
      default: style = btsFlat; break;
    }
  }
  AViewInfo->Items.assign(static_cast<size_t>(count), TcxGroupBoxButtonViewInfo{});
  for (Integer i = 0; i < count; ++i) {
    TcxGroupBoxButtonViewInfo& item = AViewInfo->Items[static_cast<size_t>(i)];
    item.Caption = items->Items(i)->Caption();
    item.BackgroundColor = AViewInfo->BackgroundColor;
    item.ButtonStyle = style;
    item.Column = i / rows;
    item.Row = i % rows;
  }
}

void TcxButtonGroupViewData::CalculateButtonPositions(const TRect& ABounds, TcxButtonGroupViewInfo* AViewInfo) {
  const Integer count = static_cast<Integer>(AViewInfo->Items.size());
  // Without items there would be 0 rows to divide the height by.
  if (count == 0) return;
  const Integer columns = std::max<Integer>(groupProperties()->GetColumnCount(), 1);
  const Integer rows = (count + columns - 1) / columns;
  const TRect e = GetEditExtent(AViewInfo);
  TcxButtonGroupMetrics m;
  GetButtonMetrics(m);
  // The gaps between columns are taken off before dividing, and the result is rounded down. An
  // inner width of 181 without gap or addition gives 3 columns of 60.
  const Integer columnWidth =
      (ABounds.right - ABounds.left - e.left - e.right + m.WidthAddition - (columns - 1) * m.ColumnGap) / columns;
  const Integer available = ABounds.bottom - ABounds.top - e.top - e.bottom;
  const Integer rowHeight = available / rows;
  Integer firstTop = ABounds.top + e.top;
  auto* box = dynamic_cast<TcxCustomGroupBox*>(Edit);
  // With a visible caption the rows start 2 pixels higher, and half of the height lost to rounding
  // goes above them. With 87 pixels for 4 rows, a row is 21 high with 3 left over, so an upper
  // extent of 16 gives 16 - 2 + 1 = 15.
  if (!IsInplace() && box && !box->VisibleCaption().empty()) firstTop = ABounds.top + e.top - 2 + (available % rows) / 2;
  for (TcxGroupBoxButtonViewInfo& item : AViewInfo->Items) {
    const Integer left = (columnWidth + m.ColumnGap) * item.Column + ABounds.left + e.left + m.LeftOffset;
    const Integer top = rowHeight * item.Row + firstTop;
    item.Bounds = TRect{left, top, left + columnWidth, top + rowHeight};
  }
}

void TcxButtonGroupViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                       TcxMouseButton AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                       bool AIsMouseEvent) {
  auto* vi = static_cast<TcxButtonGroupViewInfo*>(AViewInfo);
  // Kept because PressedItem is reset below, yet the loop needs it to know which item an ongoing
  // press belongs to.
  const Integer previousPressed = vi->PressedItem;
  TcxGroupBoxViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  InitializeButtonViewInfos(vi);
  CalculateButtonPositions(ABounds, vi);
  vi->CaptionTextFlags = GetCaptionTextFlags(false);
  vi->PressedItem = -1;
  vi->HotItem = -1;
  const bool native = nativeButtons();
  const TcxEditButtonTransparency transparency = GetStyle()->GetButtonTransparency();
  const TShiftState leftOnly{ssLeft};
  for (Integer i = 0; i < static_cast<Integer>(vi->Items.size()); ++i) {
    TcxGroupBoxButtonViewInfo& item = vi->Items[static_cast<size_t>(i)];
    const bool over = PtInRect(&item.Bounds, P) != FALSE;
    if (!Enabled) {
      item.State = cxGroupButtonDisabled;
    } else if (IsButtonForcedPressed(vi, i) ||
               (over && AShift == leftOnly && (AButton == cxmbLeft || previousPressed == i))) {
      item.State = cxGroupButtonPressed;
      vi->PressedItem = i;
    } else if (over && AShift.Empty() && !IsDesigning) {
      item.State = cxGroupButtonHot;
      vi->HotItem = i;
    } else {
      item.State = cxGroupButtonNormal;
    }
    item.IsNative = native;
    item.IsTransparent = transparency == ebtAlways || (transparency == ebtInactive && !Focused);
    // Comes last, when the state and the other fields of this item are already set.
    item.NativeState = CalculateButtonNativeState(vi, i);
  }
}

// Without a width: the widest caption with the glyph and spacing in every column; with a
// width: rows as high as one line of text (or the tallest wrapped caption).
void TcxButtonGroupViewData::GetEditSize(TcxCanvas* ACanvas, const Variant&,
                                         const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) {
  TcxCustomButtonGroupProperties* properties = groupProperties();
  TcxButtonGroupItems* items = properties->Items();
  const Integer count = items->Count();
  // The measuring below uses the canvas font, so it has to be the style's font first.
  if (GetStyle()->Font()) ACanvas->SetFont(GetStyle()->Font());
  const Integer h0 = ACanvas->TextHeight("Zg") + cxGetEditTextPadding(this).cy;
  // With no items the group is one text line high, and the return keeps the row calculation from
  // dividing by 0 columns' worth of rows.
  if (count == 0) {
    ASize = TSize{AEditSizeProperties.Width >= 0 ? AEditSizeProperties.Width : 0, h0};
    return;
  }
  const Integer columns = std::max<Integer>(properties->GetColumnCount(), 1);
  const Integer rows = (count + columns - 1) / columns;
  TcxButtonGroupMetrics m;
  GetButtonMetrics(m);
  if (AEditSizeProperties.Width < 0) {
    Integer widest = 0;
    for (Integer i = 0; i < count; ++i)
      widest = std::max<Integer>(widest, ACanvas->TextWidth(cxRemoveAccelChars(items->Items(i)->Caption())));
    // The columns are equally wide, so the widest caption sets them all. With a caption of 50,
    // spacing 6, glyph 13, gap 4 and no extra width, 2 columns need 69 * 2 + 4 = 142.
    ASize.cx = (widest + m.CaptionSpacing + m.GlyphWidth) * columns + (columns - 1) * m.ColumnGap + m.ExtraWidth;
    ASize.cy = std::max<Integer>(m.GlyphHeight, h0) * rows;
    return;
  }
  const TRect e = GetEditExtent(nullptr);
  // What is left for the text in one column. A width of 200 with side extents of 2, a gap of 4 and
  // 2 columns gives 96; less a glyph of 13 and a caption gap of 3 leaves 80. The minimum of 1
  // keeps a very narrow group from asking for a wrap width of zero or less.
  const Integer captionWidth =
      std::max<Integer>((AEditSizeProperties.Width + m.WidthAdjustment - e.left - e.right - (columns - 1) * m.ColumnGap) /
                                columns -
                            m.GlyphWidth - m.CaptionGap,
                        1);
  Integer rowHeight = h0;
  if (properties->WordWrap()) {
    Integer tallest = 0;
    for (Integer i = 0; i < count; ++i) {
      // DT_CALCRECT draws nothing: it keeps to this width for wrapping and extends the bottom to
      // the height needed. Vertical centring is removed from the flags, because it applies to
      // single lines.
      TRect r{0, 0, captionWidth, 0};
      const std::string caption = items->Items(i)->Caption();
      ::DrawTextA(ACanvas->Canvas()->Handle(), caption.c_str(), static_cast<int>(caption.size()), &r,
                static_cast<UINT>(GetCaptionTextFlags(true) | DT_CALCRECT | DT_TOP) & ~static_cast<UINT>(DT_VCENTER));
      tallest = std::max<Integer>(tallest, r.bottom - r.top);
    }
    // The tallest caption sets the height of all rows, since the layout gives them equal heights.
    rowHeight = tallest + cxGetEditTextPadding(this).cy;
  }
  ASize = TSize{AEditSizeProperties.Width, rowHeight * rows};
}

void TcxCustomButtonGroup::ActivateByMouse(TShiftState AShift, Integer X, Integer Y, TcxCustomEditData*& AEditData) {
  Activate(AEditData);
  // The position is relative to the group's parent. Left and Top are read after Activate, so the
  // place where activation leaves the group is the one that counts.
  const TPoint p{X - Left(), Y - Top()};
  for (Integer i = 0; i < ButtonCount(); ++i) {
    const TRect r = ButtonRect(i);
    if (!PtInRect(&r, p)) continue;
    TWinControl* button = Buttons(i);
    // Without a window there is nothing to send the messages to.
    if (!button->HandleAllocated()) break;
    // The centre in the button's own coordinates, so the press lands inside the button even if the
    // pointer was at its edge.
    const LPARAM centre = MAKELPARAM(static_cast<WORD>((r.right - r.left) / 2), static_cast<WORD>((r.bottom - r.top) / 2));
    const WPARAM keys = cxShiftStateToMouseKeys(AShift);
    if (AShift.Contains(ssLeft)) {
      // The button is still held: the item takes the press, and the release follows.
      SendMessageA(button->WindowHandle(), WM_LBUTTONDOWN, keys, centre);
    } else {
      // Activated on the release: the press is over, so the item gets the whole click.
      SendMessageA(button->WindowHandle(), WM_LBUTTONDOWN, keys | MK_LBUTTON, centre);
      // The release carries the key state without the left button, as a real one would.
      SendMessageA(button->WindowHandle(), WM_LBUTTONUP, keys, centre);
    }
    break;
  }
}
