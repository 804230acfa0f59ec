/*
 * Draws a push button through look-and-feel painters, gives it a multi-state glyph, per-state
 * colours and an optional drop-down menu, and falls back to the system's own button when nothing
 * special is asked for. For an owner-drawn button, CNDrawItem reduces the mouse, focus and menu
 * flags to one state, lets the painter draw the face, then has the glyph object lay out and paint
 * picture and caption. Glyph objects build their state images on demand and keep them in image
 * lists of matching size, held by one shared cache that is dropped when it becomes empty. The menu
 * is opened and closed through messages the button posts to itself, so the flags set by the press
 * stay in force between the steps. Whether the system draws the button is fixed in the window
 * style, so settings that change this recreate the window.
 */
#include "cx/editors/controls/cxButtons.h"

#include <algorithm>

#include "cx/foundation/cxControls.h"
#include "cx/foundation/dxThemeManager.h"
#include "cx/foundation/dxUxTheme.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/UnitPtr.h"

namespace {

// The raster operation that paints the brush where the source is black (text colour
// black, background white): D = (D xor P) and S xor P.
constexpr DWORD ropDSPDxax = 0x00E20746;

// A function-local static is built on first use, so a glyph can reach the slot whatever the order
// in which static objects are initialised. The slot itself may hold null.
std::unique_ptr<TcxGlyphCache>& glyphCacheSlot() {
  static UnitPtr<TcxGlyphCache> cache;
  return cache;
}

// Image roles of the strip.
constexpr Integer roleUp = 0;
// A role number is both an index into FIndexes and the cell position in the source strip. With
// cells 16 pixels wide, the disabled image is read from x = 16 and the pressed one from x = 32, so
// renumbering the roles would change which picture is shown.
constexpr Integer roleDisabled = 1;
constexpr Integer roleDown = 2;

}  // namespace

// Can return null: the slot is filled by a glyph and emptied again when a dying glyph leaves the
// cache empty. Callers get no ownership.
TcxGlyphCache* cxGlyphCache() { return glyphCacheSlot().get(); }

// ---------------------------------------------------------------------------------------
// Colours.

RTL_BEGIN_CLASS(TcxButtonColors)
  using T = TcxButtonColors;
  PUBLISH(Default).Stored(&T::IsDefaultStored);
  PUBLISH(Normal).Stored(&T::IsNormalStored);
  PUBLISH(Hot).Stored(&T::IsHotStored);
  PUBLISH(Pressed).Stored(&T::IsPressedStored);
  PUBLISH(Disabled).Stored(&T::IsDisabledStored);
RTL_END_CLASS

void TcxButtonColors::Assign(TPersistent* Source) {
  // The array and the set are copied together and directly, which keeps them in step and costs one
  // repaint instead of one for each colour.
  if (auto* src = dynamic_cast<TcxButtonColors*>(Source)) {
    for (Integer i = 0; i < 5; ++i) FColors[i] = src->FColors[i];
    FAssignedColors = src->FAssignedColors;
    ownerChanged();
    return;
  }
  TPersistent::Assign(Source);
}

// clNone and clDefault both mean "not assigned" and are stored as clDefault, with the state taken
// out of FAssignedColors. Another colour puts the state in. Code that writes FColors elsewhere has
// to keep that pairing.
void TcxButtonColors::SetColor(TcxButtonState AState, TColor Value) {
  Integer i = static_cast<Integer>(AState);
  if (Value == clNone || Value == clDefault) {
    FColors[i] = clDefault;
    FAssignedColors.Exclude(AState);
    ownerChanged();
  } else if (FColors[i] != Value) {
    FColors[i] = Value;
    FAssignedColors.Include(AState);
    ownerChanged();
  }
}

// Works at design time only and can take colours away but not invent them. If just Normal has a
// colour and Value is {Normal, Hot}, Hot is dropped from the set again because its colour is still
// clDefault, and a colour whose state is missing from Value is reset.
void TcxButtonColors::SetAssignedColors(TcxButtonAssignedColors Value) {
  if (!FOwner || !FOwner->ComponentState().Contains(csDesigning) || Value == FAssignedColors) return;
  for (Integer i = 0; i < 5; ++i) {
    auto state = static_cast<TcxButtonState>(i);
    if (!Value.Contains(state)) FColors[i] = clDefault;
    else if (FColors[i] == clDefault) Value.Exclude(state);
  }
  FAssignedColors = Value;
  ownerChanged();
}

void TcxButtonColors::ownerChanged() {
  if (FOwner) FOwner->Invalidate();
}

// ---------------------------------------------------------------------------------------
// Glyph lists and cache.

Integer TcxGlyphList::AddMaskedSlot(TBitmap* AImage, TColor AMaskColor) {
  // Reuses the first freed slot before growing the list: with slots used, free, used, the new
  // image replaces number 1 and the other indexes, which glyphs have stored, stay valid.
  auto it = std::find(FUsed.begin(), FUsed.end(), false);
  Integer index;
  if (it == FUsed.end()) {
    index = AddMasked(AImage, AMaskColor);
    // FUsed grows to cover the index the list has just handed out, so the flag vector and the
    // image indexes stay aligned.
    FUsed.resize(static_cast<size_t>(index) + 1, false);
  } else {
    index = static_cast<Integer>(it - FUsed.begin());
    ReplaceMasked(index, AImage, AMaskColor);
  }
  FUsed[static_cast<size_t>(index)] = true;
  ++FUsedCount;
  return index;
}

// The picture stays in the list and the slot is merely marked free for the next AddMaskedSlot. An
// index out of range or already free is ignored, so a double release cannot push FUsedCount below
// the true number.
void TcxGlyphList::ReleaseSlot(Integer AIndex) {
  if (AIndex < 0 || AIndex >= static_cast<Integer>(FUsed.size()) || !FUsed[static_cast<size_t>(AIndex)]) return;
  FUsed[static_cast<size_t>(AIndex)] = false;
  --FUsedCount;
}

TcxGlyphCache::~TcxGlyphCache() {
  for (TcxGlyphList* list : FLists) delete list;
}

// Width and height must both match, so glyphs of equal cell size share one list. The cache keeps
// ownership; a glyph holds a plain pointer and hands it back through ReturnList.
TcxGlyphList* TcxGlyphCache::GetList(Integer AWidth, Integer AHeight) {
  for (TcxGlyphList* list : FLists)
    if (list->Width() == AWidth && list->Height() == AHeight) return list;
  auto* list = new TcxGlyphList(AWidth, AHeight);
  FLists.push_back(list);
  return list;
}

// Deletes the list once no slot is in use, so the caller must forget its pointer after this call
// whether or not the list survived. A list that is still used by another glyph is left alone.
void TcxGlyphCache::ReturnList(TcxGlyphList* AList) {
  if (!AList || AList->UsedCount() != 0) return;
  auto it = std::find(FLists.begin(), FLists.end(), AList);
  if (it == FLists.end()) return;
  FLists.erase(it);
  delete AList;
}

// ---------------------------------------------------------------------------------------
// Glyph.

TcxButtonGlyph::TcxButtonGlyph() : FSource(std::make_unique<TBitmap>()) {
  if (!glyphCacheSlot()) glyphCacheSlot() = std::make_unique<TcxGlyphCache>();
  FSource->SetOnChange(TNotifyEvent(this, &TcxButtonGlyph::sourceChanged));
}

TcxButtonGlyph::~TcxButtonGlyph() {
  // The handler is detached first so that no change of the bitmap can call back into an object
  // that is being destroyed.
  FSource->SetOnChange(TNotifyEvent());
  invalidate();
  // Comes after invalidate, which gives the list back; before that the cache could still hold this
  // glyph's list and would not be empty.
  if (glyphCacheSlot() && glyphCacheSlot()->Empty()) glyphCacheSlot().reset();
}

// Slots are released before the list is returned, because ReturnList refuses a list with a nonzero
// used count. Afterwards the indexes are -1 and the pointer null, and PrepareStateImage starts
// afresh.
void TcxButtonGlyph::invalidate() {
  for (Integer& index : FIndexes) {
    if (index >= 0 && FGlyphList) FGlyphList->ReleaseSlot(index);
    index = -1;
  }
  if (FGlyphList && glyphCacheSlot()) glyphCacheSlot()->ReturnList(FGlyphList);
  FGlyphList = nullptr;
}

void TcxButtonGlyph::sourceChanged(TObject*) {
  invalidate();
  if (FOnChange) FOnChange(this);
}

void TcxButtonGlyph::SetSource(TBitmap* Value) {
  invalidate();
  if (Value) FSource->Assign(Value);
  else FSource->SetSize(0, 0);
  // Guesses the number of images from a strip of square cells: 64 x 16 gives 4, while 80 x 16
  // would give 5, more than the limit, and counts as one picture. A width that is no multiple of
  // the height, such as 40 x 16, leaves the count as it was.
  if (Value && Value->Height() > 0 && Value->Width() % Value->Height() == 0) {
    Integer count = Value->Width() / Value->Height();
    FImageCount = count > 4 ? 1 : std::max<Integer>(count, 1);
  }
  // Called once the image count is settled, so that images cut with the former count are dropped
  // and the listener can ask for new ones.
  sourceChanged(FSource.get());
}

// Zero is refused because the count divides the strip's width. FOnChange is not raised here, so
// the caller repaints, as SetNumGlyphs does.
void TcxButtonGlyph::SetImageCount(Integer Value) {
  if (Value == FImageCount || Value == 0) return;
  invalidate();
  FImageCount = Value;
}

// Returns the slot of the image for a state, building it on first request, or -1 when there is
// nothing to draw. Normal, hot and default share the first cell; pressed has an image of its own
// only when the strip has at least three cells.
Integer TcxButtonGlyph::PrepareStateImage(TcxButtonState AState) {
  Integer role = roleUp;
  if (AState == cxbsDisabled) role = roleDisabled;
  else if (AState == cxbsPressed && FImageCount >= 3) role = roleDown;
  if (FIndexes[role] >= 0) return FIndexes[role];
  if (FSource->Empty()) return -1;

  // The division drops a remainder: a strip 50 wide with 3 images gives cells of 16 and ignores
  // the last 2 pixels. A strip narrower than its count gives 0, which the next check turns away.
  const Integer w = FSource->Width() / FImageCount, h = FSource->Height();
  if (w <= 0 || h <= 0) return -1;
  // The constructor made a cache, but it may be gone by now: another glyph's destructor drops an
  // empty cache even while this glyph, without images so far, lives on.
  if (!glyphCacheSlot()) glyphCacheSlot() = std::make_unique<TcxGlyphCache>();
  if (!FGlyphList) FGlyphList = glyphCacheSlot()->GetList(w, h);

  TBitmap work;
  work.SetSize(w, h);
  work.Canvas()->Brush()->SetColor(clBtnFace);
  work.Canvas()->FillRect(TRect{0, 0, w, h});
  // A role beyond the strip's end falls back to the first cell, so a single-image glyph uses cell
  // 0 as the source of its disabled picture too.
  const Integer cell = role < FImageCount ? role : 0;
  const TRect dest{0, 0, w, h};
  const TRect src{cell * w, 0, cell * w + w, h};

  if (role != roleDisabled) {
    work.Canvas()->CopyRect(dest, FSource->Canvas(), src);
    TColor mask = FSource->TransparentMode() == tmFixed ? FTransparentColor : clDefault;
    FIndexes[role] = FGlyphList->AddMaskedSlot(&work, mask);
    return FIndexes[role];
  }

  HDC dc = work.Canvas()->Handle();
  if (FImageCount >= 2) {
    // A disabled cell of the strip: recoloured to the system's 3D colours.
    work.Canvas()->CopyRect(dest, FSource->Canvas(), src);
    struct Recolour {
      TColor From, To;
    } const recolours[] = {{clWhite, clBtnHighlight}, {clGray, clBtnShadow}, {FTransparentColor, clBtnFace}};
    for (const Recolour& r : recolours) {
      TBitmap mono;
      mono.Assign(&work);
      mono.Mask(r.From);  // white where the pixel is r.From
      // Invert so that the wanted pixels are black for the brush operation.
      HDC monoDc = mono.Canvas()->Handle();
      BitBlt(monoDc, 0, 0, w, h, nullptr, 0, 0, DSTINVERT);
      work.Canvas()->Brush()->SetColor(r.To);
      dc = work.Canvas()->Handle();
      COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
      COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
      {
        const GdiSelection brush(dc, work.Canvas()->Brush()->Handle());
        BitBlt(dc, 0, 0, w, h, mono.Canvas()->Handle(), 0, 0, ropDSPDxax);
      }
      SetBkColor(dc, oldBk);
      SetTextColor(dc, oldText);
    }
  } else {
    // No disabled cell: the first cell embossed (its black pixels, highlight then shadow).
    TBitmap mono;
    mono.SetSize(w, h);
    mono.Canvas()->CopyRect(dest, FSource->Canvas(), src);
    mono.Mask(clBlack);  // white where black: invert so black pixels are the set ones
    BitBlt(mono.Canvas()->Handle(), 0, 0, w, h, nullptr, 0, 0, DSTINVERT);
    struct Pass {
      TColor Colour;
      Integer Offset;
    } const passes[] = {{clBtnHighlight, 1}, {clBtnShadow, 0}};
    for (const Pass& p : passes) {
      work.Canvas()->Brush()->SetColor(p.Colour);
      dc = work.Canvas()->Handle();
      COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
      COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
      {
        const GdiSelection brush(dc, work.Canvas()->Brush()->Handle());
        BitBlt(dc, p.Offset, p.Offset, w, h, mono.Canvas()->Handle(), 0, 0, ropDSPDxax);
      }
      SetBkColor(dc, oldBk);
      SetTextColor(dc, oldText);
    }
  }
  FIndexes[role] = FGlyphList->AddMaskedSlot(&work, clDefault);
  return FIndexes[role];
}

// Places glyph and caption as two blocks: centred across the layout's axis, and along it set by
// margin and spacing, where -1 means "work it out". The results are in the canvas's coordinates,
// with the client's corner and the offset added at the end.
void TcxButtonGlyph::ComputeLayout(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset,
                                   const std::string& ACaption, TButtonLayout ALayout, Integer AMargin,
                                   Integer ASpacing, TPoint& AGlyphPos, TRect& ATextRect, Integer ABiDiFlags) {
  // Right-to-left text mirrors the left and right layouts; top and bottom stay as they are.
  if (ABiDiFlags & DT_RIGHT) {
    if (ALayout == blGlyphLeft) ALayout = blGlyphRight;
    else if (ALayout == blGlyphRight) ALayout = blGlyphLeft;
  }
  const TPoint client{AClient.right - AClient.left, AClient.bottom - AClient.top};
  TPoint glyph{0, 0};
  if (!FSource->Empty()) glyph = TPoint{FSource->Width() / FImageCount, FSource->Height()};
  TRect text{0, 0, client.x, 0};
  if (!ACaption.empty()) {
    HDC dc = ACanvas->Handle();
    const GdiSelection font(dc, ACanvas->Font()->Handle());
    // DT_CALCRECT measures without drawing, so the font has to be selected beforehand for the size
    // to match what Paint draws later.
    DrawTextA(dc, ACaption.c_str(), static_cast<int>(ACaption.size()), &text, DT_CALCRECT | ABiDiFlags);
  }
  TPoint textSize{text.right - text.left, text.bottom - text.top};
  // Without a caption the rectangle still has the full client width it started with, which would
  // otherwise be taken for the width of a text.
  if (ACaption.empty()) textSize = TPoint{0, 0};

  const bool horizontal = ALayout == blGlyphLeft || ALayout == blGlyphRight;
  TPoint glyphPos, textPos;
  if (horizontal) {
    // The added 1 rounds an odd gap up: a glyph 16 high in a client 25 high goes to (9 + 1) / 2 =
    // 5.
    glyphPos.y = (client.y - glyph.y + 1) / 2;
    textPos.y = (client.y - textSize.y + 1) / 2;
  } else {
    glyphPos.x = (client.x - glyph.x + 1) / 2;
    textPos.x = (client.x - textSize.x + 1) / 2;
  }
  // Along the layout's axis.
  const Integer clientExt = horizontal ? client.x : client.y;
  const Integer glyphExt = horizontal ? glyph.x : glyph.y;
  const Integer textExt = horizontal ? textSize.x : textSize.y;
  Integer margin = AMargin, spacing = ASpacing;
  // A lone glyph or lone caption needs no gap. In a client 100 wide a glyph of 16 then gets margin
  // (84 + 1) / 2 = 42 and is centred; a spacing of 4 would pull it to 40.
  if (textExt == 0 || glyphExt == 0) spacing = 0;
  // Both free: the rest is split into three equal gaps. Client 100, glyph 16 and text 40 leave 44,
  // so each gap is 14, the glyph starts at 14 and the text at 44; the rounding remainder goes to
  // the far end.
  if (margin == -1 && spacing == -1) {
    margin = (clientExt - glyphExt - textExt) / 3;
    spacing = margin;
  } else if (margin == -1) {
    // The group is centred as a whole. With spacing 4 the same sizes give (100 - 60 + 1) / 2 = 20,
    // so the glyph starts at 20 and the text runs from 40 to 80.
    margin = (clientExt - (glyphExt + spacing + textExt) + 1) / 2;
  } else if (spacing == -1) {
    // The margin is fixed and the text is centred in what remains beside the glyph. Margin 10
    // gives (100 - 10 - 16 - 40) / 2 = 17, so the text runs from 43 to 83 with 17 left over.
    spacing = (clientExt - margin - glyphExt - textExt) / 2;
  }
  Integer g, t;
  if (ALayout == blGlyphLeft || ALayout == blGlyphTop) {
    g = margin;
    t = g + glyphExt + spacing;
  } else {
    // For right and bottom layouts the margin counts from the far edge and the text goes before
    // the glyph: with margin 20 and spacing 4, the glyph is at 100 - 20 - 16 = 64 and the text at
    // 64 - 4 - 40 = 20.
    g = clientExt - margin - glyphExt;
    t = g - spacing - textExt;
  }
  if (horizontal) {
    glyphPos.x = g;
    textPos.x = t;
  } else {
    glyphPos.y = g;
    textPos.y = t;
  }
  AGlyphPos = TPoint{glyphPos.x + AClient.left + AOffset.x, glyphPos.y + AClient.top + AOffset.y};
  ATextRect = TRect{textPos.x + AClient.left + AOffset.x, textPos.y + AClient.top + AOffset.y,
                    textPos.x + AClient.left + AOffset.x + textSize.x,
                    textPos.y + AClient.top + AOffset.y + textSize.y};
}

void TcxButtonGlyph::Paint(TCanvas* ACanvas, const TRect& AClient, const TPoint& AOffset, const std::string& ACaption,
                           TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TcxButtonState AState,
                           Integer ABiDiFlags) {
  TPoint glyphPos;
  TRect textRect;
  ComputeLayout(ACanvas, AClient, AOffset, ACaption, ALayout, AMargin, ASpacing, glyphPos, textRect, ABiDiFlags);
  if (!FSource->Empty()) {
    Integer index = PrepareStateImage(AState);
    // FGlyphList is set whenever the index is not negative, since PrepareStateImage obtains the
    // list before it stores an index.
    if (index >= 0) FGlyphList->Draw(ACanvas, glyphPos.x, glyphPos.y, index, dsTransparent, itImage, true);
  }
  if (ACaption.empty()) return;
  // Text is drawn with a clear background in the canvas font and its colour.
  const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | static_cast<UINT>(ABiDiFlags);
  HDC dc = ACanvas->Handle();
  const GdiSelection font(dc, ACanvas->Font()->Handle());
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // A disabled caption is drawn twice: a highlight copy one pixel down and right, then the text in
  // the font's colour over it. The order matters, as the reverse would put the highlight on top.
  if (AState == cxbsDisabled) {
    TRect r = textRect;
    OffsetRect(&r, 1, 1);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawTextA(dc, ACaption.c_str(), static_cast<int>(ACaption.size()), &r, flags);
  }
  SetTextColor(dc, ColorToRGB(ACanvas->Font()->Color()));
  DrawTextA(dc, ACaption.c_str(), static_cast<int>(ACaption.size()), &textRect, flags);
  SetBkMode(dc, oldMode);
}

// ---------------------------------------------------------------------------------------
// The button.

RTL_BEGIN_CLASS(TcxCustomButton)
  b.Message(CN_DRAWITEM, &TcxCustomButton::CNDrawItem);
  b.Message(CN_MEASUREITEM, &TcxCustomButton::CNMeasureItem);
  b.Message(WM_ERASEBKGND, &TcxCustomButton::WMEraseBkgnd);
  b.Message(WM_LBUTTONDOWN, &TcxCustomButton::WMLButtonDown);
  b.Message(WM_LBUTTONUP, &TcxCustomButton::WMLButtonUp);
  b.Message(WM_LBUTTONDBLCLK, &TcxCustomButton::WMLButtonDblClk);
  b.Message(WM_CAPTURECHANGED, &TcxCustomButton::WMCaptureChanged);
  b.Message(CM_MOUSEENTER, &TcxCustomButton::CMMouseEnter);
  b.Message(CM_MOUSELEAVE, &TcxCustomButton::CMMouseLeave);
  b.Message(CM_ENABLEDCHANGED, &TcxCustomButton::CMEnabledChanged);
  b.Message(CM_FONTCHANGED, &TcxCustomButton::CMFontChanged);
  b.Message(CM_DROPDOWNPOPUPMENU, &TcxCustomButton::CMDropDownPopupMenu);
  b.Message(CM_CLOSEUPPOPUPMENU, &TcxCustomButton::CMCloseupPopupMenu);
RTL_END_CLASS

TcxCustomButton::TcxCustomButton(TComponent* AOwner)
    : TButton(AOwner),
      FGlyph(std::make_unique<TcxButtonGlyph>()),
      FColors(std::make_unique<TcxButtonColors>(this)),
      FCanvas(MakeControlCanvas(this)),
      FcxCanvas(std::make_unique<TcxCanvas>(FCanvas.get())),
      FLookAndFeel(std::make_unique<TcxLookAndFeel>(this)) {
  // Called by hand because std::make_unique runs the constructor alone.
  FLookAndFeel->AfterConstruction();
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent(this, &TcxCustomButton::lookAndFeelChanged));
  FGlyph->SetOnChange(TNotifyEvent(this, &TcxCustomButton::glyphChanged));
  SetDoubleBuffered(true);
  TControlStyle style = ControlStyle();
  style.Include(csOpaque);
  style.Include(csReflector);
  SetControlStyle(style);
}

TcxCustomButton::~TcxCustomButton() {
  // The tracker was given a plain pointer to this button, so tracking has to end before anything
  // is torn down. The look-and-feel handler is cleared next, so that no late change asks a
  // half-destroyed button to recreate its window.
  cxEndMouseTracking(this);
  FLookAndFeel->SetOnChanged(TcxLookAndFeelChangedEvent());
  FLookAndFeel.reset();
  FColors.reset();
  DestroyHandle();
  FGlyph.reset();
}

// Offers the mouse-tracking interface alone, takes no reference on success, and sets the result to
// null otherwise, as COM callers expect.
HRESULT STDMETHODCALLTYPE TcxCustomButton::QueryInterface(const ::IID& riid, void** obj) {
  if (IsEqualGUID(riid, IcxMouseTrackingCaller::IID())) {
    *obj = static_cast<IcxMouseTrackingCaller*>(this);
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

// A repaint would not do: the look decides in CreateParams whether the window is owner-drawn, so
// the window must be made again.
void TcxCustomButton::lookAndFeelChanged(TcxLookAndFeel*, TcxLookAndFeelValues) { RecreateWnd(); }

bool TcxCustomButton::isNativePainter() {
  return GetPainterClass() == TcxWinXPLookAndFeelPainter::Instance();
}

// The theme painter comes first and overrides the kind, so a flat button with NativeStyle set is
// still drawn by the theme when themes are usable. Without it the kind decides.
TcxCustomLookAndFeelPainter* TcxCustomButton::GetPainterClass() {
  if (dxCanUseThemes() &&
      (FLookAndFeel->NativeStyle() || (FUseSystemPaint && FLookAndFeel->Kind() == lfStandard)))
    return TcxWinXPLookAndFeelPainter::Instance();
  switch (FLookAndFeel->Kind()) {
    case lfFlat: return TcxFlatLookAndFeelPainter::Instance();
    case lfUltraFlat: return TcxUltraFlatLookAndFeelPainter::Instance();
    default: return FLookAndFeel->GetPainterClass();
  }
}

// True when Windows paints the button itself, so a drop-down kind or a glyph is enough to make it
// owner-drawn. CreateParams turns the answer into a window style, which is why SetKind and
// SetUseSystemPaint recreate the window.
bool TcxCustomButton::IsSystemDrawn() {
  return FKind == cxbkStandard && FUseSystemPaint && FGlyph->Source()->Empty() &&
         ((FLookAndFeel->NativeStyle() && dxCanUseThemes()) || FLookAndFeel->Kind() == lfStandard);
}

bool TcxCustomButton::IsHotTrack() {
  return !IsSystemDrawn() && GetPainterClass()->HasHotTrackButtons() && Enabled();
}

void TcxCustomButton::CreateParams(TCreateParams& Params) {
  TButton::CreateParams(Params);
  // The low four bits of a button style hold a type number, not separate flags, so the old type
  // must be cleared before BS_OWNERDRAW goes in.
  if (!IsSystemDrawn()) Params.Style = (Params.Style & ~0x0Fu) | BS_OWNERDRAW;
}

void TcxCustomButton::CreateWnd() {
  TButton::CreateWnd();
  // Builds the image for the current enabled state ahead of the first paint; other states wait
  // until they are drawn.
  FGlyph->PrepareStateImage(Enabled() ? cxbsNormal : cxbsDisabled);
}

// The default-button style is itself a button type and would replace BS_OWNERDRAW. An owner-drawn
// button therefore just remembers the flag, which CNDrawItem shows as the default state.
void TcxCustomButton::SetButtonStyle(bool ADefault) {
  if (IsSystemDrawn()) {
    TButton::SetButtonStyle(ADefault);
    return;
  }
  if (ADefault == FDefaultActive) return;
  FDefaultActive = ADefault;
  Refresh();
}

TRect TcxCustomButton::DropDownPartRect() const {
  TRect r = const_cast<TcxCustomButton*>(this)->ClientRect();
  r.left = r.right - cxDropDownButtonPartWidth;
  return r;
}

void TcxCustomButton::CNMeasureItem(TWMMeasureItem& Message) {
  Message.MeasureItemStruct->itemWidth = static_cast<UINT>(Width());
  Message.MeasureItemStruct->itemHeight = static_cast<UINT>(Height());
  Message.Result = 1;
}

void TcxCustomButton::WMEraseBkgnd(TWMEraseBkgnd& Message) {
  if (IsSystemDrawn() || isNativePainter()) {
    INHERITED_MESSAGE(Message);
    return;
  }
  Message.Result = 1;
}

// Paints from back to front: parent background, face, glyph and caption, drop-down part, focus
// frame. FCanvas, and FcxCanvas which wraps it, are bound to the message's device context for this
// call alone.
void TcxCustomButton::CNDrawItem(TWMDrawItem& Message) {
  DRAWITEMSTRUCT& dis = *Message.DrawItemStruct;
  FCanvas->SetHandle(dis.hDC);
  // Windows reports the whole control as selected, so a press on the drop-down part has to be
  // taken out here or the main face would look pressed as well.
  FIsPressed = (dis.itemState & ODS_SELECTED) != 0 && !FDropDownPartPressed;
  FIsFocused = (dis.itemState & ODS_FOCUS) != 0 || (Default() && designing());
  TcxCustomLookAndFeelPainter* painter = GetPainterClass();
  TRect client = ClientRect();

  // Where the theme leaves parts of the button see-through, the parent's background has to be
  // painted before the face.
  if (painter == TcxWinXPLookAndFeelPainter::Instance() &&
      dxIsThemeBackgroundPartiallyTransparent(dxGetThemeHandle(totButton), 1, 1))
    dxDrawThemeParentBackground(WindowHandle(), dis.hDC, &client);

  TRect face = client;
  TRect dropDownPart = DropDownPartRect();
  bool pressed = FIsPressed;
  // A plain drop-down button looks pressed for as long as its menu is up, not while the mouse is
  // held.
  if (FKind == cxbkDropDown) pressed = FMenuVisible;
  else if (FKind == cxbkDropDownButton) {
    // The face reaches 2 pixels under the drop-down part, which is painted later and covers the
    // overlap.
    face.right = dropDownPart.left + 2;
    if (FDropDownPartPressed) pressed = false;
  }

  TcxButtonState state;
  if (!Enabled()) state = cxbsDisabled;
  else if (pressed || FMenuVisible) state = cxbsPressed;
  else if (FIsHot) state = cxbsHot;
  else if (FIsFocused || FDefaultActive) state = cxbsDefault;
  else state = cxbsNormal;
  FLastPaintedState = state;

  TFont font;
  font.Assign(Font());
  TColor faceColor = FColors->GetColor(state);
  font.SetColor(painter->GetButtonGlyphColor(state));
  // The handler works on a local copy of the font, so what it changes there lasts for this paint
  // and leaves the button's Font as it was.
  if (FOnGetDrawParams) FOnGetDrawParams(this, state, faceColor, &font);

  painter->DrawCaptionButton(FcxCanvas.get(), face, "", state, true, faceColor, font.Color());
  TPoint offset{0, 0};
  if (state == cxbsPressed && painter->GetPressedTextShift() != 0)
    offset = TPoint{painter->GetPressedTextShift(), painter->GetPressedTextShift()};
  FCanvas->Font()->Assign(&font);
  FGlyph->Paint(FCanvas.get(), face, offset, Caption(), FLayout, FMargin, FSpacing, state,
                DrawTextBiDiModeFlags(0));

  if (FKind == cxbkDropDownButton) {
    TcxButtonState partState = state;
    // The part normally follows the button's state; its own press or an open menu shows it
    // pressed, unless the button is disabled.
    if (FDropDownPartPressed || FMenuVisible) partState = Enabled() ? cxbsPressed : cxbsDisabled;
    painter->DrawCaptionButton(FcxCanvas.get(), dropDownPart, "", partState, true, faceColor, font.Color());
    painter->DrawButtonArrow(FcxCanvas.get(), dropDownPart, partState, adDown);
  }
  // Uses the real focus and not FIsFocused, which is also set for a default button in the
  // designer.
  if (Focused() && !FMenuVisible) FcxCanvas->DrawFocusFrame(painter->GetButtonFocusBounds(FcxCanvas.get(), face));
  // The device context belongs to the system and is not valid after this message, so the canvas
  // must let go of it.
  FCanvas->SetHandle(nullptr);
  Message.Result = 1;
}

// --- Hot tracking.

bool TcxCustomButton::underCursor() {
  POINT p;
  GetCursorPos(&p);
  // WindowFromPoint also gives false when another window covers the button at that point, which a
  // plain rectangle test would miss.
  return WindowHandle() && WindowFromPoint(p) == WindowHandle();
}

void TcxCustomButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TButton::MouseMove(Shift, X, Y);
  // Makes up for an enter message that CMMouseEnter ignored because some window held the mouse
  // capture: the first move after the capture ends turns the button hot.
  if (IsHotTrack() && !FIsHot && GetCapture() == nullptr && PtInRect(ClientRect(), TPoint{X, Y}))
    Perform(CM_MOUSEENTER, 0, 0);
}

void TcxCustomButton::CMMouseEnter(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  if (designing() || FIsHot || !IsHotTrack() || GetCapture() != nullptr) return;
  TRect screen = cxMapWindowRect(WindowHandle(), nullptr, ClientRect());
  // The tracker gets the button's rectangle in screen coordinates and reports the mouse leaving
  // through MouseLeave.
  cxBeginMouseTracking(nullptr, screen, this);
  FIsHot = true;
  Repaint();
}

void TcxCustomButton::CMMouseLeave(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  MouseLeave();
}

// Reached both from the tracker and from CM_MOUSELEAVE; a second call finds FIsHot already false
// and does not repaint.
void TcxCustomButton::MouseLeave() {
  if (designing()) return;
  cxEndMouseTracking(this);
  if (FIsHot && IsHotTrack()) {
    FIsHot = false;
    Invalidate();
  }
}

void TcxCustomButton::WMCaptureChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // Enter messages are ignored while the mouse is captured, so the hot flag is worked out anew
  // from the cursor's position.
  if (!designing()) FIsHot = IsHotTrack() && underCursor();
}

void TcxCustomButton::CMEnabledChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // Has to be cleared here, because IsHotTrack is false for a disabled button and MouseLeave would
  // then leave the flag set.
  if (!Enabled()) FIsHot = false;
  Invalidate();
}

void TcxCustomButton::CMFontChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  Invalidate();
}

// --- Drop-down menu.

void TcxCustomButton::dropDownRequest() {
  // The flag is set at once so the next paint shows the part pressed, while the menu itself opens
  // from a posted message, after the mouse or key message that asked for it has been handled.
  FDropDownPartPressed = true;
  if (WindowHandle()) PostMessageA(WindowHandle(), CM_DROPDOWNPOPUPMENU, 0, 0);
}

void TcxCustomButton::CMDropDownPopupMenu(TMessage&) {
  if (FKind == cxbkStandard || !FDropDownMenu) {
    FDropDownPartPressed = false;
    return;
  }
  FMenuVisible = true;
  // Painted now because Popup does not return until the menu closes, and the button should look
  // pressed in the meantime.
  Repaint();
  POINT p{0, Height()};
  ::ClientToScreen(WindowHandle(), &p);
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  Integer h = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)
                  ? 2 * metrics.iBorderWidth
                  : 2;
  // Every item counts, visible or not: a safe over-estimate of the menu's height.
  TMenuItem* items = FDropDownMenu->Items();
  for (Integer i = 0; i < items->Count(); ++i) h += GetSystemMetrics(SM_CYMENU);
  // Opens above the button when the estimate does not fit below. With a screen 1080 high, a button
  // 25 high whose bottom is at 1060 and an estimate of 102, p.y becomes 1060 - 129 = 931, so the
  // menu ends at 1033, 2 pixels above the button's top.
  if (GetSystemMetrics(SM_CYSCREEN) < p.y + h) p.y -= h + Height() + 2;
  FDropDownMenu->Popup(p.x, p.y);
  // FMenuVisible stays set until this posted message is handled, and a button press that arrives
  // before then takes the menu-visible branch of WMLButtonDown.
  if (WindowHandle()) PostMessageA(WindowHandle(), CM_CLOSEUPPOPUPMENU, 0, 0);
}

void TcxCustomButton::CMCloseupPopupMenu(TMessage&) {
  FIsHot = IsHotTrack() && underCursor();
  FMenuVisible = false;
  Repaint();
  FDropDownPartPressed = false;
}

void TcxCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TButton::MouseDown(Button, Shift, X, Y);
}

void TcxCustomButton::WMLButtonDown(TWMMouse& Message) {
  if (FKind != cxbkStandard) {
    const TPoint p{Message.XPos, Message.YPos};
    if (FMenuVisible) {
      // A press while the menu counts as open only dismisses it. FSuppressClick makes Click
      // swallow the click that this same press produces.
      FSuppressClick = true;
      FMenuVisible = false;
      FIsPressed = false;
      Repaint();
    } else if (FKind == cxbkDropDown || PtInRect(DropDownPartRect(), p)) {
      dropDownRequest();
    }
  }
  // Set before the inherited handler runs, since the painting it sets off reads the flag to keep
  // the main face unpressed.
  if (FKind == cxbkDropDownButton && PtInRect(DropDownPartRect(), TPoint{Message.XPos, Message.YPos}))
    FDropDownPartPressed = true;
  INHERITED_MESSAGE(Message);
}

void TcxCustomButton::WMLButtonUp(TWMMouse& Message) {
  // While the menu is up the flag is kept, and CMCloseupPopupMenu clears it.
  if (FKind == cxbkDropDownButton && !FMenuVisible) FDropDownPartPressed = false;
  INHERITED_MESSAGE(Message);
}

void TcxCustomButton::WMLButtonDblClk(TWMMouse& Message) {
  // A quick second click is one more press of the button.
  Perform(WM_LBUTTONDOWN, Message.Keys, PointToLParam(Point(Message.XPos, Message.YPos)));
}

void TcxCustomButton::KeyDown(Word& Key, TShiftState Shift) {
  // Alt or Shift with Up or Down opens the menu from the keyboard. The key is zeroed even when the
  // menu is already visible, so it gets no further handling as an arrow key.
  if (FKind == cxbkDropDownButton && (Key == VK_UP || Key == VK_DOWN) &&
      (Shift.Contains(ssAlt) || Shift.Contains(ssShift))) {
    if (!FMenuVisible) dropDownRequest();
    Key = 0;
    return;
  }
  TButton::KeyDown(Key, Shift);
}

// A cxbkDropDown button never gets as far as TButton::Click: its click asks for the menu or is
// swallowed. FSuppressClick works once, so each path that meets it clears it for the next click.
void TcxCustomButton::Click() {
  if (FKind == cxbkDropDown && !FMenuVisible) {
    if (!FSuppressClick) dropDownRequest();
    FSuppressClick = false;
    return;
  }
  if (FSuppressClick) {
    FSuppressClick = false;
    return;
  }
  if (FKind == cxbkDropDown) return;
  TButton::Click();
}

// --- Properties.

void TcxCustomButton::SetKind(TcxButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  RecreateWnd();
}

void TcxCustomButton::SetUseSystemPaint(bool Value) {
  if (FUseSystemPaint == Value) return;
  FUseSystemPaint = Value;
  RecreateWnd();
}

void TcxCustomButton::SetGlyph(TBitmap* Value) {
  FGlyph->SetSource(Value);
  // Assigning a picture switches system painting off for good; passing null clears the picture but
  // does not switch it back on.
  if (Value) FUseSystemPaint = false;
  Invalidate();
}

void TcxCustomButton::SetNumGlyphs(TNumGlyphs Value) {
  if (Value > 4) Value = 4;
  if (Value == FGlyph->ImageCount()) return;
  FGlyph->SetImageCount(Value);
  Invalidate();
}

void TcxCustomButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TcxCustomButton::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TcxCustomButton::SetMargin(Integer Value) {
  // -1 is the lowest value let through, and ComputeLayout reads it as a margin to be calculated.
  if (Value < -1 || FMargin == Value) return;
  FMargin = Value;
  Invalidate();
}

void TcxCustomButton::SetDropDownMenu(TPopupMenu* Value) {
  if (FDropDownMenu == Value) return;
  // The button does not own the menu. It asks to be told when the menu is freed, so Notification
  // can clear the pointer, and withdraws that request from the menu it gives up.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TcxCustomButton::SetPopupMenu(TComponent* Value) {
  // Accepts a TPopupMenu or a component that answers for IcxPopupMenu. Anything else is treated as
  // null, so an unsuitable value removes the present menu instead of being ignored.
  if (Value && !dynamic_cast<TPopupMenu*>(Value)) {
    void* intf = nullptr;
    auto* unknown = dynamic_cast<IInterface*>(Value);
    if (!unknown || unknown->QueryInterface(IcxPopupMenu::IID(), &intf) != S_OK || !intf) Value = nullptr;
  }
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TcxCustomButton::Notification(TComponent* AComponent, TOperation Operation) {
  TButton::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  if (AComponent == FPopupMenu) SetPopupMenu(nullptr);
}

void TcxCustomButton::DoContextPopup(TPoint MousePos, bool& Handled) {
  TButton::DoContextPopup(MousePos, Handled);
  if (Handled || !FPopupMenu) return;
  // The position (-1, -1) means the menu was asked for from the keyboard, so it opens at the
  // button's top left corner.
  TPoint p = (MousePos.x == -1 && MousePos.y == -1) ? TPoint{0, 0} : MousePos;
  POINT sp{p.x, p.y};
  if (WindowHandle()) ::ClientToScreen(WindowHandle(), &sp);
  Handled = cxShowPopupMenu(this, FPopupMenu, sp.x, sp.y);
}

void TcxCustomButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TButton::ActionChange(Sender, CheckDefaults);
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  // A picture already present wins. This also holds for one taken from the action earlier, so a
  // later change of the action's image index does not replace it.
  if (!action || !action->ActionList() || !FGlyph->Source()->Empty()) return;
  TCustomImageList* images = action->ActionList()->Images();
  if (!images || action->ImageIndex() < 0 || action->ImageIndex() >= images->Count()) return;
  TBitmap bitmap;
  bitmap.SetSize(images->Width(), images->Height());
  bitmap.Canvas()->Brush()->SetColor(clFuchsia);
  bitmap.Canvas()->FillRect(TRect{0, 0, images->Width(), images->Height()});
  images->Draw(bitmap.Canvas(), 0, 0, action->ImageIndex(), true);
  // The glyph copies the bitmap, so the local one may go out of scope. Calling the glyph directly,
  // not SetGlyph, leaves FUseSystemPaint as it is.
  FGlyph->SetSource(&bitmap);
  Invalidate();
}

// ---------------------------------------------------------------------------------------

RTL_IMPLEMENT_CLASS(TcxGlyphList)
RTL_IMPLEMENT_CLASS(TcxGlyphCache)
RTL_IMPLEMENT_CLASS(TcxButtonGlyph)

RTL_BEGIN_CLASS(TcxButton)
  using T = TcxButton;
  PUBLISH(Colors).Stored(&T::IsColorsStored);
  PUBLISH(DropDownMenu);
  PUBLISH(Glyph).Stored(&T::IsGlyphStored);
  PUBLISH(Kind).Default(cxbkStandard);
  PUBLISH(Layout).Default(blGlyphLeft);
  PUBLISH(LookAndFeel);
  // A value equal to its declared default is left out when the form is saved, so each default must
  // match what a new button starts with.
  PUBLISH(Margin).Default(-1);
  PUBLISH(NumGlyphs).Default(1);
  PUBLISH(PopupMenu);
  PUBLISH(Spacing).Default(4);
  PUBLISH(UseSystemPaint).Default(true);
  PUBLISH(OnGetDrawParams);
RTL_END_CLASS
