/*
 * Works out how an editor looks and repaints what changed. TcxCustomEditViewData turns style,
 * properties, bounds and mouse input into a TcxCustomEditViewInfo, which paints itself through the
 * cxEditUtils routines and compares itself with an earlier copy to invalidate the differences.
 * Calculate runs in a fixed order: container state, hot state, border style, common rectangles and
 * colours, buttons, and last the content rectangle that the buttons leave. The steps pass results
 * on through fields of the view data (Bounds, ContainerState, the button group indices), so they
 * cannot be reordered or run alone. Size queries go through the same calculation with a temporary
 * view info.
 */
#include "cx/editors/cxEditViewInfo.h"

#include <algorithm>

#include "cx/editors/cxEdit.h"
#include "cx/editors/cxEditInternal.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxFilterConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

using cxEditInternal::createOfClass;
using cxEditInternal::IsLoadingState;

// ---------------------------------------------------------------------------------------
// TcxEditButtonViewInfo.

RTL_IMPLEMENT_CLASS(TcxEditButtonViewInfo)

void TcxEditButtonViewInfo::AssignFrom(TcxEditButtonViewInfo* Source) {
  // Copies the fields paintedDiffers compares plus the two rectangles. Glyph, kind, item index and
  // native part stay as they were, so the copy serves for comparison rather than for painting.
  NativeState = Source->NativeState;
  BackgroundColor = Source->BackgroundColor;
  Bounds = Source->Bounds;
  VisibleBounds = Source->VisibleBounds;
  Style = Source->Style;
  State = Source->State;
}

// A missing old button counts as different. The rectangles take no part in the test, so a button
// that merely moved does not show up here.
bool TcxEditButtonViewInfo::paintedDiffers(TcxEditButtonViewInfo* AOld) const {
  return !AOld || AOld->Style != Style || AOld->State != State || AOld->BackgroundColor != BackgroundColor ||
         AOld->NativeState != NativeState;
}

// Returns a new region in both cases, an empty one when nothing differs, so the caller can combine
// the result without a null test.
TcxRegion* TcxEditButtonViewInfo::GetChangedRegion(TcxEditButtonViewInfo* AOld) {
  if (!paintedDiffers(AOld)) return new TcxRegion();
  return new TcxRegion(Bounds);
}

// Bounds are relative to the editor, and AOffset shifts them to window coordinates. The result
// reports a difference even when the window has no handle yet and nothing could be invalidated.
bool TcxEditButtonViewInfo::Repaint(TWinControl* AWindow, TcxEditButtonViewInfo* AOld, const TPoint& AOffset) {
  if (!paintedDiffers(AOld)) return false;
  TRect r = Bounds;
  OffsetRect(&r, AOffset.x, AOffset.y);
  if (AWindow && AWindow->HandleAllocated()) InvalidateRect(AWindow->WindowHandle(), &r, TRUE);
  return true;
}

// ---------------------------------------------------------------------------------------
// TcxCustomEditViewInfo.

RTL_IMPLEMENT_CLASS(TcxCustomEditViewInfo)

TcxCustomEditViewInfo::~TcxCustomEditViewInfo() = default;

void TcxCustomEditViewInfo::Paint(TcxCanvas* ACanvas) { cxDrawEdit(ACanvas, this, true); }

// Adds or removes at the end, so the buttons that remain keep their place and their state from the
// last calculation. A negative count is taken as zero.
void TcxCustomEditViewInfo::SetButtonCount(Integer ACount) {
  if (ACount < 0) ACount = 0;
  while (ButtonCount() > ACount) ButtonsInfo.pop_back();
  while (ButtonCount() < ACount) {
    auto* button = createOfClass<TcxEditButtonViewInfo>(GetButtonViewInfoClass(), nullptr);
    ButtonsInfo.emplace_back(button);
  }
}

// A source that is not an editor view info still hands over its container part through the
// inherited call.
void TcxCustomEditViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  if (auto* source = dynamic_cast<TcxCustomEditViewInfo*>(Source)) {
    BorderColor = source->BorderColor;
    BorderStyle = source->BorderStyle;
    NativeBorderState = source->NativeBorderState;
    // The counts must be equal before the loop, which uses one index for both lists.
    SetButtonCount(source->ButtonCount());
    for (Integer i = 0; i < ButtonCount(); ++i) Button(i)->AssignFrom(source->Button(i));
    PressedButton = source->PressedButton;
    SelectedButton = source->SelectedButton;
  }
  TcxContainerViewInfo::AssignFrom(Source);
}

// With the same frame and the same number of buttons, just the buttons that differ are added to
// the inherited region. Otherwise the whole bounds are added: going from one button to two moves
// the content edge as well, so a comparison by button would not be enough.
TcxRegion* TcxCustomEditViewInfo::GetChangedRegion(TcxContainerViewInfo* AViewInfo) {
  TcxRegion* region = TcxContainerViewInfo::GetChangedRegion(AViewInfo);
  auto* old = dynamic_cast<TcxCustomEditViewInfo*>(AViewInfo);
  if (old && old->BorderColor == BorderColor && old->BorderStyle == BorderStyle &&
      old->ButtonCount() == ButtonCount() && old->NativeBorderState == NativeBorderState) {
    for (Integer i = 0; i < ButtonCount(); ++i) region->Combine(Button(i)->GetChangedRegion(old->Button(i)), roAdd);
  } else if (!IsRectEmpty(&Bounds)) {
    region->Combine(new TcxRegion(Bounds), roAdd);
  }
  return region;
}

// The inherited call moves the container's own rectangles. Those declared by the editor must shift
// by the same distance, or painting and hit tests would use different places.
void TcxCustomEditViewInfo::MoveBy(Integer DX, Integer DY) {
  TcxContainerViewInfo::MoveBy(DX, DY);
  OffsetRect(&InnerEditRect, DX, DY);
  OffsetRect(&ContentRect, DX, DY);
  for (auto& button : ButtonsInfo) {
    OffsetRect(&button->Bounds, DX, DY);
    OffsetRect(&button->VisibleBounds, DX, DY);
  }
}

void TcxCustomEditViewInfo::DrawButton(TcxCanvas* ACanvas, Integer AButtonVisibleIndex) {
  TcxEditButtonViewInfo* button = Button(AButtonVisibleIndex);
  TcxEditButtonStyle style = button->Style;
  // A simple button shows a flat frame while it is pressed or hot.
  if (button->NativePart == 0 && style == btsSimple && (button->State == ebsPressed || button->State == ebsSelected))
    style = btsFlat;
  // Works on a copy, because drawing the frame shrinks the rectangle to the button's face and the
  // stored bounds must survive for the next paint.
  TRect r = button->Bounds;
  DrawButtonBorder(ACanvas, AButtonVisibleIndex, r, style);
}

// ARect comes in as the whole button and leaves as its face. The face colour starts as the
// button's background, and the frame routine may replace it before the content is drawn on it.
void TcxCustomEditViewInfo::DrawButtonBorder(TcxCanvas* ACanvas, Integer AButtonVisibleIndex, TRect& ARect,
                                             TcxEditButtonStyle AStyle) {
  TcxEditButtonViewInfo* button = Button(AButtonVisibleIndex);
  TColor face = button->BackgroundColor;
  cxDrawEditButtonFrame(ACanvas, button, ARect, AStyle, face);
  DrawButtonContent(ACanvas, AButtonVisibleIndex, ARect, face, clBtnText);
}

// Despite their names, APenColor carries the face colour and ABrushColor the glyph colour, as the
// call in DrawButtonBorder and the parameters of cxDrawEditButtonContent show.
void TcxCustomEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, Integer AButtonVisibleIndex,
                                              const TRect& AContentRect, TColor APenColor, TColor ABrushColor) {
  cxDrawEditButtonContent(ACanvas, Button(AButtonVisibleIndex), AContentRect, APenColor, ABrushColor);
}

bool TcxCustomEditViewInfo::HasHotButton() {
  for (auto& button : ButtonsInfo)
    if (button->State == ebsSelected) return true;
  return false;
}

// P is in window coordinates, hence the subtraction of Origin. The test uses the full Bounds,
// while the button states are decided by VisibleBounds.
bool TcxCustomEditViewInfo::IsPointOnButton(const TPoint& P) {
  TPoint local{P.x - Origin.x, P.y - Origin.y};
  for (auto& button : ButtonsInfo)
    if (PtInRect(&button->Bounds, local)) return true;
  return false;
}

bool TcxCustomEditViewInfo::NeedShowHint(TcxCanvas* ACanvas, const TPoint& P, std::string& AText,
                                         bool& AIsMultiLine, TRect& ATextRect) {
  AText.clear();
  return NeedShowHintInBounds(ACanvas, P, TRect{0, 0, 0, 0}, AText, AIsMultiLine, ATextRect);
}

// This version reports that no hint is needed and leaves the text and its rectangle untouched.
bool TcxCustomEditViewInfo::NeedShowHintInBounds(TcxCanvas*, const TPoint&, const TRect&, std::string&,
                                                 bool& AIsMultiLine, TRect&) {
  AIsMultiLine = false;
  return false;
}

// AOld must have at least as many buttons as this view info; Repaint checks that the counts match
// before calling. The loop does not stop at the first difference, since each button invalidates
// its own area.
bool TcxCustomEditViewInfo::RepaintButtons(TWinControl* AControl, TcxCustomEditViewInfo* AOld) {
  bool repainted = false;
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Button(i)->Repaint(AControl, AOld->Button(i), Origin)) repainted = true;
  return repainted;
}

namespace {

TRect clippedTo(const TRect& R, const TRect& AClip) {
  TRect result;
  if (!IntersectRect(&result, &R, &AClip)) return TRect{0, 0, 0, 0};
  return result;
}

bool sameRect(const TRect& A, const TRect& B) { return EqualRect(&A, &B) != FALSE; }

}  // namespace

// Invalidates what differs from AOld and tells whether a difference was found. Without an earlier
// editor view info there is nothing to compare, so everything outside the excluded rectangle is
// invalidated and the result is false.
bool TcxCustomEditViewInfo::Repaint(TWinControl* AControl, TcxContainerViewInfo* AOld, const TRect& AExcludedRect) {
  TRect r = Bounds;
  OffsetRect(&r, Origin.x, Origin.y);
  TRect excluded = IsRectEmpty(&AExcludedRect) ? TRect{0, 0, 0, 0} : clippedTo(AExcludedRect, ClientRect);
  auto* old = dynamic_cast<TcxCustomEditViewInfo*>(AOld);
  if (!old) {
    cxInvalidateFrameArea(AControl, r, excluded);
    return false;
  }
  bool changed;
  TRect valid;
  if (old->ButtonCount() == ButtonCount() && old->NativeBorderState == NativeBorderState) {
    // With unchanged buttons and native state, only the frame can need repainting, so the area
    // inside BorderRect is kept valid. A new border colour does not matter when no border is
    // drawn.
    changed = old->BorderStyle != BorderStyle || (BorderStyle != cbsNone && old->BorderColor != BorderColor);
    valid = BorderRect;
    OffsetRect(&valid, Origin.x, Origin.y);
  } else {
    changed = true;
    // Another button count or native state affects the interior too, so just the caller's excluded
    // rectangle stays valid.
    valid = excluded;
  }
  // When the area to keep equals the whole editor, as with a zero-width border, no frame is left
  // to invalidate.
  if (changed && !IsRectEmpty(&r) && !sameRect(r, valid)) cxInvalidateFrameArea(AControl, r, valid);
  bool buttonsRepainted = old->ButtonCount() == ButtonCount() && RepaintButtons(AControl, old);
  return changed || buttonsRepainted;
}

// ---------------------------------------------------------------------------------------
// TcxCustomEditViewData.

RTL_IMPLEMENT_CLASS(TcxCustomEditViewData)

TcxCustomEditViewData::TcxCustomEditViewData(TcxCustomEditProperties* AProperties, TcxCustomEditStyle* AStyle,
                                             bool AIsInplace)
    : FIsInplace(AIsInplace), FProperties(AProperties), FStyle(AStyle) {}

// InitCacheData reads the style and properties stored by the constructor. The selection colours
// start as clDefault, meaning that none has been set.
void TcxCustomEditViewData::AfterConstruction() {
  TPersistent::AfterConstruction();
  InitDefaults();
  SelTextColor = clDefault;
  SelBackgroundColor = clDefault;
  InitCacheData();
}

void TcxCustomEditViewData::InitDefaults() {
  InplaceEditParams = TRect{0, 0, 0, 0};
  Enabled = true;
}

// Calculations read these cached values instead of asking the style and properties again, so this
// must run again after either changes. VisibleButtonCount matters most: CalculateButtonsViewInfo
// counts down from it, and with more visible items than cached the index would drop below zero.
// Null style or properties are tolerated here, but Calculate needs both.
void TcxCustomEditViewData::InitCacheData() {
  EditBorderStyle = FStyle ? FStyle->GetBorderStyle() : ebsNone;
  VisibleButtonCount = FProperties ? FProperties->Buttons()->GetVisibleCount() : 0;
  IsValueEditorWithValueFormatting = FProperties && FProperties->GetEditValueKind(false) == evsValue;
  if (FProperties) {
    TcxEditAlignment* alignment = FProperties->GetAlignment();
    HorzAlignment = alignment->Horz();
    VertAlignment = alignment->Vert();
  }
  NativeStyle = FStyle && cxIsNativeThemeUsable(FStyle->LookAndFeel()->NativeStyle(), totEdit);
}

// The row is chosen by the hot state and the column by EditBorderStyle, so the columns must keep
// the order of its enumerators. Idle and untracked editors share the first row. The second column,
// for example, turns from cbsSingle to cbsThick when the editor becomes active. In place, the host
// draws the border, so there is none.
TcxContainerBorderStyle TcxCustomEditViewData::GetContainerBorderStyle(Integer AHotState) {
  if (FIsInplace) return cbsNone;
  static const TcxContainerBorderStyle table[2][6] = {
      {cbsNone, cbsSingle, cbsThick, cbsFlat, cbs3D, cbsSingle},
      {cbsFlat, cbsThick, cbsThick, cbs3D, cbs3D, cbsSingle},
  };
  return table[AHotState == cxHotStateActive ? 1 : 0][static_cast<int>(EditBorderStyle)];
}

bool TcxCustomEditViewData::HasShadow() { return FStyle && FStyle->Shadow() && !NativeStyle; }

// A live editor answers for itself. Without one, as when a cell borrows the view info, the
// caller's Focused field decides.
bool TcxCustomEditViewData::IsEditFocused() { return Edit ? Edit->IsFocusedForDisplay() : Focused; }

// Without an editor the result is -1, which matches no button index.
Integer TcxCustomEditViewData::GetCapturedButtonIndex() { return Edit ? Edit->CapturedButtonIndex() : -1; }

TRect TcxCustomEditViewData::GetBorderExtent() {
  if (FIsInplace) return InplaceEditParams;
  TRect extent;
  // A border that can change while hot reserves the widest width, 2, from the start. Otherwise a
  // single border of 1 that becomes a thick one of 2 would push the text a pixel inwards whenever
  // the mouse enters.
  if (FStyle->TransparentBorder() || FStyle->HotTrack() || NativeStyle) {
    extent = TRect{2, 2, 2, 2};
  } else {
    Integer w = cxGetBorderWidth(GetContainerBorderStyle(cxHotStateNone));
    extent = TRect{w, w, w, w};
  }
  // The shadow falls to the right and below, so those two sides alone grow.
  if (HasShadow()) {
    extent.right += cxContainerShadowWidth;
    extent.bottom += cxContainerShadowWidth;
  }
  return extent;
}

// Measures the themed margins by asking for the content of a 100 by 100 sample: a content
// rectangle of 3, 3, 97, 97 gives 3 on each side. Without a theme, or when the query fails, the
// border extent is used.
TRect TcxCustomEditViewData::GetClientExtent(TcxCanvas* ACanvas) {
  if (FIsInplace) return InplaceEditParams;
  if (NativeStyle) {
    TdxTheme theme = dxGetThemeHandle(totEdit);
    RECT outer{0, 0, 100, 100};
    RECT content = outer;
    HDC dc = ACanvas ? ACanvas->Handle() : nullptr;
    if (theme && SUCCEEDED(dxGetThemeBackgroundContentRect(theme, dc, 1 /* EP_EDITTEXT */, 1, &outer, &content)))
      return TRect{content.left, content.top, 100 - content.right, 100 - content.bottom};
  }
  return GetBorderExtent();
}

// Margins between the editor's bounds and its content. Needs Bounds and the button rectangles of
// the current calculation; without a view info only border and scroll bars count.
TRect TcxCustomEditViewData::GetEditExtent(TcxCustomEditViewInfo* AViewInfo) {
  TRect extent = GetBorderExtent();
  if (HScrollBar && HScrollBar->Visible()) extent.bottom += HScrollBar->Height();
  if (VScrollBar && VScrollBar->Visible()) extent.right += VScrollBar->Width();
  if (!AViewInfo) return extent;
  // Each button is measured from the editor's outer edge, so the largest distance wins and nothing
  // is summed. In an editor from 0 to 100 with right buttons at 81 to 98 and 64 to 81, the
  // distances are 19 and 36, and the right margin becomes 36.
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* button = AViewInfo->Button(i);
    if (button->LeftAlignment)
      extent.left = std::max<LONG>(extent.left, button->Bounds.right - Bounds.left);
    else
      extent.right = std::max<LONG>(extent.right, Bounds.right - button->Bounds.left);
  }
  return extent;
}

void TcxCustomEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                      TcxMouseButton AButton, TShiftState AShift, TcxCustomEditViewInfo* AViewInfo,
                                      bool AIsMouseEvent) {
  TcxCustomEditViewInfo* vi = AViewInfo;
  // What the view info is painted for.
  vi->EditProperties = FProperties;
  vi->Bounds = ABounds;
  // Kept here as well, because GetEditExtent measures the buttons against it.
  Bounds = ABounds;
  vi->Edges = FStyle->Edges();
  vi->Enabled = Enabled;
  vi->Focused = Focused;
  vi->Font = FStyle->Font();
  vi->EraseBackground = Edit && Edit->NeedsEraseBackground();
  vi->InnerEditVisible = InnerEdit && InnerEdit->Visible();
  // True when the editor serves as the inner control of the container it sits in.
  vi->IsContainerInnerControl = Edit && Edit->Parent() && dynamic_cast<TcxContainer*>(Edit->Parent()) &&
                                static_cast<TcxContainer*>(Edit->Parent())->InnerControl() == Edit;
  vi->IsDesigning = IsDesigning;
  vi->IsInplace = FIsInplace;
  vi->IsSelected = IsSelected;
  vi->PaintOptions = PaintOptions;
  vi->WindowHandle = WindowHandle;
  vi->Shadow = !FIsInplace && HasShadow();

  // The container state: active or normal, hot while the mouse is over it without buttons
  // held (or while the editor holds the capture).
  TcxContainerStateFlags state;
  // A disabled editor is neither focused nor hot, and at design time the state stays normal
  // whatever the mouse does.
  if (Enabled) {
    if (IsDesigning) {
      state = csNormal;
    } else {
      state = Focused ? csFocused : csNormal;
      TRect hotArea = cxGetEditHotTrackArea(vi, ABounds);
      // The hot area depends on the rectangles of this calculation: an approximation by the
      // bounds less the border extent is enough before they exist.
      if (IsRectEmpty(&vi->ClientRect)) hotArea = cxDeflateRectByMargins(ABounds, GetClientExtent(ACanvas));
      // With a mouse button held, the editor turns hot only if it owns the capture, so a drag that
      // began elsewhere does not light it up in passing.
      bool captured = Edit && Edit->HandleAllocated() && GetCapture() == Edit->WindowHandle();
      if (PtInRect(&hotArea, P) && (AShift.Empty() || captured)) state |= csHotTrack;
    }
  } else {
    state = csDisabled;
  }
  ContainerState = state;
  vi->ContainerState = state;
  HotOrActive = (state & (csFocused | csHotTrack)) != 0;

  // cxHotStateNone means that tracking does not apply, cxHotStateIdle that it applies but the
  // editor is not active. Both give the same border style.
  if (IsDesigning || !FStyle->HotTrack() || FIsInplace)
    vi->HotState = cxHotStateNone;
  else
    vi->HotState = HotOrActive ? cxHotStateActive : cxHotStateIdle;
  vi->BorderStyle = GetContainerBorderStyle(vi->HotState);

  // Needs the border style set just above, and must come before the buttons, which copy the
  // background colour and are checked against the client rectangle.
  cxCalculateEditViewInfo(this, vi);
  CalculateButtonsViewInfo(ACanvas, ABounds, P, AButton, AShift, vi, AIsMouseEvent);

  // Comes after the buttons because the extent includes their final bounds, with the extra pixel
  // an innermost button may have gained.
  vi->ContentRect = cxDeflateRectByMargins(ABounds, GetEditExtent(vi));
  vi->InnerEditRect = InnerEdit ? InnerEdit->BoundsRect() : vi->ContentRect;

  // The default popup border follows the look-and-feel kind in place. A standalone editor goes by
  // its own border: none or flat gives a flat popup, anything else a single one.
  TcxEditPopupBorderStyle popupBorder = FStyle->GetPopupBorderStyle();
  if (popupBorder == epbsDefault) {
    if (FIsInplace) {
      switch (FStyle->LookAndFeel()->Kind()) {
        case lfFlat: popupBorder = epbsFlat; break;
        case lfStandard: popupBorder = epbsFrame3D; break;
        default: popupBorder = epbsSingle; break;
      }
    } else {
      popupBorder = (vi->BorderStyle == cbsNone || vi->BorderStyle == cbsFlat) ? epbsFlat : epbsSingle;
    }
  }
  vi->PopupBorderStyle = popupBorder;
}

void TcxCustomEditViewData::CalculateButtonsViewInfo(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                     TcxMouseButton AButton, TShiftState AShift,
                                                     TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxEditButtons* buttons = FProperties->Buttons();
  TcxEditButtonTransparency transparency = FStyle->GetButtonTransparency();
  bool active = (ContainerState & csFocused) != 0;
  bool hot = (ContainerState & csHotTrack) != 0;
  // ebtHideInactive shows buttons only while focused, ebtHideUnselected also while hot. Hidden
  // buttons are removed from the view info, so their room goes to the content.
  if (VisibleButtonCount == 0 || (!active && transparency == ebtHideInactive) ||
      (!active && !hot && transparency == ebtHideUnselected)) {
    AViewInfo->SetButtonCount(0);
    AViewInfo->PressedButton = -1;
    AViewInfo->SelectedButton = -1;
    return;
  }
  // The states of the last pass, by visible position. Buttons that did not exist then count as
  // normal, and surplus entries are cut off by the resize.
  std::vector<Integer> previousStates;
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) previousStates.push_back(AViewInfo->Button(i)->State);
  AViewInfo->SetButtonCount(VisibleButtonCount);
  previousStates.resize(static_cast<size_t>(VisibleButtonCount), ebsNormal);
  AViewInfo->IsButtonReallyPressed = false;
  // Must be read before the reset below. Outside a mouse event the earlier pressed button is
  // forgotten, so it cannot by itself keep a button down.
  Integer oldPressed = AIsMouseEvent ? AViewInfo->PressedButton : -1;
  AViewInfo->PressedButton = -1;
  AViewInfo->SelectedButton = -1;
  // -1 means that the group has no button. CalculateButtonBounds fills these in and
  // calculateGroupEdges reads them.
  LeftButtonsFirst = LeftButtonsLast = RightButtonsLast = RightButtonsFirst = -1;

  TcxEditButtonStyle style = FStyle->GetButtonStyle();
  if (style == btsDefault) {
    // The default button style follows the border just chosen and can change with the hot state: a
    // border that is cbsSingle when idle and cbsThick when active takes its buttons from
    // btsHotFlat to bts3D.
    switch (AViewInfo->BorderStyle) {
      case cbsNone: style = btsSimple; break;
      case cbsSingle: style = EditBorderStyle == ebsUltraFlat ? btsUltraFlat : btsHotFlat; break;
      case cbsThick:
      case cbs3D: style = bts3D; break;
      default: style = btsFlat; break;
    }
  }

  // Walked from the last item: each visible item takes the next view info from the end, so
  // the view infos keep collection order.
  TRect rect = cxDeflateRectByMargins(ABounds, GetClientExtent(ACanvas));
  Integer visibleIndex = VisibleButtonCount;
  for (Integer i = buttons->Count() - 1; i >= 0; --i) {
    TcxEditButton* item = buttons->GetItem(i);
    if (!item->Visible()) continue;
    --visibleIndex;
    TcxEditButtonViewInfo* button = AViewInfo->Button(visibleIndex);
    button->ButtonIndex = i;
    button->Style = style;
    CalculateButtonViewInfo(ACanvas, AViewInfo, visibleIndex, rect);
  }
  calculateButtonStates(P, AButton, AShift, AViewInfo, previousStates, oldPressed);
  calculateGroupEdges(AViewInfo);
}

// Copies what painting needs from the collection item, then places the button. The bounds come
// last, because the width routine is given the filled view info.
void TcxCustomEditViewData::CalculateButtonViewInfo(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                    Integer AButtonVisibleIndex, TRect& ButtonsRect) {
  TcxEditButtonViewInfo* button = AViewInfo->Button(AButtonVisibleIndex);
  TcxEditButton* item = FProperties->Buttons()->GetItem(button->ButtonIndex);
  button->Kind = item->Kind();
  button->Default = item->Default();
  button->Glyph = item->HasGlyph() ? item->GetGlyph() : nullptr;
  button->LeftAlignment = item->LeftAlignment();
  button->Width = item->Width();
  button->SingleDropDown = VisibleButtonCount == 1 && item->Kind() == bkDown;
  button->EraseBackground = AViewInfo->EraseBackground;
  button->IsInplace = AViewInfo->IsInplace;
  button->NativeStyle = AViewInfo->NativeStyle;
  // View infos are reused between calculations and calculateGroupEdges only sets these flags, so
  // old ones must be cleared here.
  button->LeftEdge = false;
  button->RightEdge = false;
  TcxEditButtonTransparency transparency = FStyle->GetButtonTransparency();
  bool activeOrHot = (ContainerState & (csFocused | csHotTrack)) != 0;
  button->Transparent = transparency == ebtAlways || (transparency == ebtInactive && !activeOrHot);
  button->BackgroundColor = AViewInfo->BackgroundColor;
  CalculateButtonBounds(ACanvas, AViewInfo, AButtonVisibleIndex, ButtonsRect);
}

// Takes one button's width off the free area, on the left or the right. When nothing is left the
// button gets empty rectangles and joins neither group.
void TcxCustomEditViewData::CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                  Integer AButtonVisibleIndex, TRect& ButtonsRect) {
  TcxEditButtonViewInfo* button = AViewInfo->Button(AButtonVisibleIndex);
  if (ButtonsRect.right <= ButtonsRect.left || ButtonsRect.bottom <= ButtonsRect.top) {
    button->Bounds = TRect{0, 0, 0, 0};
    button->VisibleBounds = TRect{0, 0, 0, 0};
    return;
  }
  Integer width = cxGetEditButtonWidth(ACanvas, button);
  // Bounds keep the full width while VisibleBounds stop at the free area. With 10 to 20 free and a
  // right button 17 wide, Bounds run from 3 to 20 and VisibleBounds from 10 to 20.
  Integer visibleWidth = std::min<Integer>(width, ButtonsRect.right - ButtonsRect.left);
  if (button->LeftAlignment) {
    button->Bounds = TRect{ButtonsRect.left, ButtonsRect.top, ButtonsRect.left + width, ButtonsRect.bottom};
    button->VisibleBounds =
        TRect{ButtonsRect.left, ButtonsRect.top, ButtonsRect.left + visibleWidth, ButtonsRect.bottom};
    ButtonsRect.left += visibleWidth;
    LeftButtonsLast = AButtonVisibleIndex;
    if (LeftButtonsFirst == -1) LeftButtonsFirst = AButtonVisibleIndex;
  } else {
    button->Bounds = TRect{ButtonsRect.right - width, ButtonsRect.top, ButtonsRect.right, ButtonsRect.bottom};
    button->VisibleBounds =
        TRect{ButtonsRect.right - visibleWidth, ButtonsRect.top, ButtonsRect.right, ButtonsRect.bottom};
    ButtonsRect.right -= visibleWidth;
    RightButtonsLast = AButtonVisibleIndex;
    if (RightButtonsFirst == -1) RightButtonsFirst = AButtonVisibleIndex;
  }
}

// Decides each button's state from the mouse, its previous state and the captured button. Disabled
// comes first, then forced presses, which need no mouse and hold even at design time, and then the
// position within VisibleBounds.
void TcxCustomEditViewData::calculateButtonStates(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                                  TcxCustomEditViewInfo* AViewInfo,
                                                  const std::vector<Integer>& APreviousStates, Integer AOldPressed) {
  const TShiftState leftOnly{ssLeft};
  const TShiftState leftDouble{ssLeft, ssDouble};
  // A click counts with the left button alone, single or double; an added modifier key or second
  // mouse button rules it out.
  bool exactlyLeft = AShift == leftOnly || AShift == leftDouble;
  Integer captured = GetCapturedButtonIndex();
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* button = AViewInfo->Button(i);
    Integer previous = APreviousStates[static_cast<size_t>(i)];
    if (!Enabled) {
      button->State = ebsDisabled;
    } else {
      bool forced = IsButtonForcedPressed(AViewInfo, i);
      if (!forced && (IsDesigning || !PtInRect(&button->VisibleBounds, P))) {
        button->State = ebsNormal;
      } else {
        // The mouse was pressed on this button, left it and has now come back with the left button
        // still down, so the button goes down again without a new click.
        bool tracking = AButton == cxmbNone && AShift.Contains(ssLeft) && previous == ebsNormal && i == captured;
        bool leftClick = AButton == cxmbLeft && exactlyLeft;
        bool stillPressed = previous == ebsPressed && AShift.Contains(ssLeft);
        // Set even when CanPressButton then refuses the press, so the flag can be true while
        // PressedButton stays -1.
        if (forced || leftClick || stillPressed || tracking) AViewInfo->IsButtonReallyPressed = true;
        // Plain hovering. A held modifier key makes the shift state non-empty, and the button then
        // falls through to the other cases.
        if (!forced && AShift.Empty() && !tracking) {
          button->State = ebsSelected;
          AViewInfo->SelectedButton = i;
        } else if (forced || (tracking && CanPressButton(AViewInfo, i)) ||
                   (exactlyLeft && ((leftClick && CanPressButton(AViewInfo, i)) || i == AOldPressed)) ||
                   stillPressed) {
          button->State = ebsPressed;
          AViewInfo->PressedButton = i;
        } else {
          button->State = ebsNormal;
        }
      }
    }
    // Must follow the state, which selects the native one.
    CalculateButtonNativeInfo(button);
  }
}

// Items are placed from the outside in, so First is the outermost button of a group and Last the
// innermost. A group's only button gets both edges.
void TcxCustomEditViewData::calculateGroupEdges(TcxCustomEditViewInfo* AViewInfo) {
  if (LeftButtonsFirst >= 0) AViewInfo->Button(LeftButtonsFirst)->LeftEdge = true;
  if (LeftButtonsLast >= 0) AViewInfo->Button(LeftButtonsLast)->RightEdge = true;
  if (RightButtonsLast >= 0) AViewInfo->Button(RightButtonsLast)->LeftEdge = true;
  if (RightButtonsFirst >= 0) AViewInfo->Button(RightButtonsFirst)->RightEdge = true;
  // An innermost hot-flat button grows by a pixel towards the content, where its open
  // outline meets the text area.
  auto grow = [&](Integer AIndex, bool ALeftGroup, bool AOtherGroupEmpty) {
    if (AIndex < 0) return;
    TcxEditButtonViewInfo* button = AViewInfo->Button(AIndex);
    // NativePart is set along with the button states, so those must be calculated first. A themed
    // button keeps its size.
    if (button->Style != btsHotFlat || button->NativePart != 0) return;
    if (ALeftGroup) {
      button->Bounds.right += 1;
      if (AOtherGroupEmpty && button->VisibleBounds.right + 1 <= AViewInfo->ClientRect.right)
        button->VisibleBounds.right += 1;
    } else {
      // Done after all buttons are placed, so no neighbour shifts: a button at 81 to 98 becomes 80
      // to 98. The visible part follows only if the other group is empty and the client rectangle
      // has room.
      button->Bounds.left -= 1;
      if (AOtherGroupEmpty && button->VisibleBounds.left - 1 >= AViewInfo->ClientRect.left)
        button->VisibleBounds.left -= 1;
    }
  };
  grow(LeftButtonsLast, true, RightButtonsLast < 0);
  grow(RightButtonsLast, false, LeftButtonsLast < 0);
}

// Clears the native fields first, so a button without a usable theme ends with part 0, which the
// drawing and sizing code here takes as not themed.
void TcxCustomEditViewData::CalculateButtonNativeInfo(TcxEditButtonViewInfo* AButtonViewInfo) {
  AButtonViewInfo->NativePart = 0;
  AButtonViewInfo->NativeState = 0;
  AButtonViewInfo->NativePartTransparent = false;
  if (!NativeStyle) return;
  TdxThemeClassIndex themeClass = AButtonViewInfo->SingleDropDown ? totComboBox : totButton;
  TdxTheme theme = dxGetThemeHandle(themeClass);
  if (!theme) return;
  AButtonViewInfo->NativePart = 1;  // BP_PUSHBUTTON, CP_DROPDOWNBUTTON
  // Indexed by the button state, so the order must match its enumerators. The values are the theme
  // states 1 normal, 2 hot, 3 pressed and 4 disabled, numbered alike for push and drop-down
  // buttons.
  static const Integer states[4] = {4, 1, 3, 2};
  AButtonViewInfo->NativeState = states[AButtonViewInfo->State];
  AButtonViewInfo->NativePartTransparent =
      dxIsThemeBackgroundPartiallyTransparent(theme, AButtonViewInfo->NativePart, AButtonViewInfo->NativeState) != 0;
}

// The fixed size is everything outside the content: bounds 100 wide with content from 2 to 64 give
// 38. The minimum content height makes room for button glyphs and stays zero for a standalone
// editor that does not size itself.
void TcxCustomEditViewData::InternalGetFixedPartSize(TcxCanvas* ACanvas,
                                                     const TcxEditSizeProperties& AEditSizeProperties,
                                                     TSize& AMinContentSize, TSize& AFixedSize,
                                                     TcxCustomEditViewInfo* AViewInfo) {
  AFixedSize.cx = (AViewInfo->Bounds.right - AViewInfo->Bounds.left) -
                  (AViewInfo->ContentRect.right - AViewInfo->ContentRect.left);
  AFixedSize.cy = (AViewInfo->Bounds.bottom - AViewInfo->Bounds.top) -
                  (AViewInfo->ContentRect.bottom - AViewInfo->ContentRect.top);
  AMinContentSize = TSize{0, 0};
  if (!FIsInplace && !(Edit && Edit->AutoSize())) return;
  if (FIsInplace && ACanvas) {
    if (FStyle->Font()) ACanvas->SetFont(FStyle->Font());
    AViewInfo->PrepareCanvasFont(ACanvas);
  }
  Integer glyphHeight = 0;
  // Goes through the collection and not the view infos, so glyph buttons that are hidden while the
  // editor is inactive still reserve their height.
  TcxEditButtons* buttons = FProperties->Buttons();
  for (Integer i = 0; i < buttons->Count(); ++i) {
    TcxEditButton* item = buttons->GetItem(i);
    if (item->Kind() == bkGlyph && item->HasGlyph() && !item->GetGlyph()->Empty())
      glyphHeight = std::max<Integer>(glyphHeight, item->GetGlyph()->Height());
  }
  if (glyphHeight == 0) return;
  TRect client = GetClientExtent(ACanvas);
  TcxEditButtonStyle firstStyle = AViewInfo->ButtonCount() > 0 ? AViewInfo->Button(0)->Style : btsDefault;
  Integer height = glyphHeight + client.top + client.bottom + cxGetGlyphButtonHeightExtra(firstStyle, NativeStyle);
  // The height so far is that of the whole editor, so the fixed part is taken off again. A glyph
  // of 16 with margins of 2 and 2 and an extra of 2 needs 22; with a fixed height of 4, the
  // content must be at least 18.
  AMinContentSize.cy = std::max<Integer>(0, height - AFixedSize.cy);
}

void TcxCustomEditViewData::GetFixedPartSize(TcxCanvas* ACanvas, const TcxEditSizeProperties& AEditSizeProperties,
                                             TSize& AMinContentSize, TSize& AFixedSize,
                                             TcxCustomEditViewInfo* AViewInfo) {
  TObjectPtr<TcxCustomEditViewInfo> temporary;
  if (!AViewInfo) {
    temporary.reset(createOfClass<TcxCustomEditViewInfo>(FProperties->GetViewInfoClass(), nullptr));
    // Measures in the largest possible bounds, so buttons are not cut off, with the mouse outside.
    // Starting at 0 keeps the width within the integer range. The call also overwrites Bounds and
    // ContainerState of this object, so a normal Calculate must follow before they are used for
    // painting.
    Calculate(ACanvas, TRect{0, 0, 2147483647, 2147483647}, TPoint{-1, -1}, cxmbNone, TShiftState(),
              temporary.get(), false);
    AViewInfo = temporary.get();
  }
  InternalGetFixedPartSize(ACanvas, AEditSizeProperties, AMinContentSize, AFixedSize, AViewInfo);
}

// A negative requested width means no limit. Otherwise the content is measured in what the fixed
// part leaves, and its height may depend on that width.
void TcxCustomEditViewData::GetEditSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                        const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) {
  TSize minContent{0, 0};
  TSize fixed{0, 0};
  GetFixedPartSize(ACanvas, AEditSizeProperties, minContent, fixed, nullptr);
  TcxEditSizeProperties content = AEditSizeProperties;
  bool tooNarrow = false;
  if (AEditSizeProperties.Width >= 0) {
    content.Width = AEditSizeProperties.Width - fixed.cx;
    // When the fixed part alone is wider than the request, the content is measured at width 0 and
    // the requested width is returned: 30 asked with 38 fixed gives 30.
    if (content.Width < 0) {
      content.Width = 0;
      tooNarrow = true;
    }
  }
  TSize contentSize = GetEditContentSize(ACanvas, AEditValue, content);
  // Applied before the fixed part is added, since the minimum concerns the content alone.
  cxMaxSize(contentSize, minContent);
  ASize.cx = tooNarrow ? AEditSizeProperties.Width : fixed.cx + contentSize.cx;
  ASize.cy = fixed.cy + contentSize.cy;
}
