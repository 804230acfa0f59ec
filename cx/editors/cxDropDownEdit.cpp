/*
 * Implements editors that open a popup: the popup window with its frame, size grip and close
 * button, the drop-down editor base, a combo box showing a lookup list and an editor hosting
 * another control. Properties hold the settings; on opening, the editor copies them into the popup
 * window, which passes them to its view info, where the rectangles for painting and hit testing
 * are worked out. Opening is asynchronous: OpenPopup lays the window out and posts a show message,
 * so code that needs an open popup posts its own message afterwards. Closing runs through
 * ClosePopup and ends in PopupWindowClosed, which stores a changed size and may post the value.
 * One sizing drag state is shared by all popups, and the window itself is resized when the drag
 * ends.
 */
#include "cx/editors/cxDropDownEdit.h"

#include <algorithm>

#include "cx/editors/cxEditRepository.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxControls.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxLookAndFeelPainters.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/MessageIds.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"

namespace {

// The shadow a popup casts at its right and bottom.
constexpr Integer popupShadowWidth = 3;

// The one sizing drag that can run, over all popups: the popup, the dragged directions, the
// cursor's offsets from the dragged edges and the band shown.
struct SizingState {
  // Null while no drag runs; IsSizing and the mouse handlers go by this pointer alone.
  TcxCustomEditPopupWindow* Popup = nullptr;
  // -1 drags the left or top edge, 1 the right or bottom edge, and 0 leaves that axis alone.
  Integer DirX = 0;
  Integer DirY = 0;
  // Taken once at mouse down and added back on every move, so the edge keeps its distance from the
  // cursor instead of jumping to it.
  Integer OffsetX = 0;
  Integer OffsetY = 0;
  // Screen coordinates. showBand stores the rectangle it draws, then MouseMove replaces it with
  // the full window rectangle, shadow included, which endSizing applies.
  TRect Band{0, 0, 0, 0};
  // Created by the first showBand that has something to show, and kept until destroyBand.
  HWND BandWindow = nullptr;
};
// A function-local static is built on first use, so no popup depends on the order in which globals
// are constructed.
SizingState& sizing() {
  static SizingState state;
  return state;
}

// The band is a frame-shaped top-level window: drawing on the screen's device context
// does not show on every display server, a window of its own always does.
void showBand(const TRect& R, Integer AThickness) {
  // Shows the frame at R, or hides it when R is empty. The rectangle is stored first, so the
  // shared state is up to date even when the band is hidden or its window cannot be created.
  SizingState& s = sizing();
  s.Band = R;
  // An empty rectangle hides the window but keeps it, so a later call can show it again without
  // creating a new one.
  if (IsRectEmpty(&R)) {
    if (s.BandWindow) ShowWindow(s.BandWindow, SW_HIDE);
    return;
  }
  if (!s.BandWindow)
    s.BandWindow = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "STATIC", "",
                                   WS_POPUP | SS_GRAYRECT, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr),
                                   nullptr);
  if (!s.BandWindow) return;
  const Integer w = R.right - R.left, h = R.bottom - R.top;
  // The frame is the full rectangle minus an inset one. With a thickness of 2 and a size of 100 by
  // 80, the inner region runs from (2,2) to (98,78), which leaves a ring two pixels wide.
  GdiRegion outer(CreateRectRgn(0, 0, w, h));
  {
    const GdiRegion inner(CreateRectRgn(AThickness, AThickness, w - AThickness, h - AThickness));
    CombineRgn(outer.Handle(), outer.Handle(), inner.Handle(), RGN_DIFF);
  }
  // The band must not be activated: taking the focus from the editor would close the very popup
  // being sized.
  SetWindowPos(s.BandWindow, HWND_TOPMOST, R.left, R.top, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetWindowRgn(s.BandWindow, outer.Release(), TRUE);  // the window owns the region now
}

// Also empties the stored band, so a caller that still needs the rectangle has to copy it before
// this call, as endSizing does.
void destroyBand() {
  SizingState& s = sizing();
  if (s.BandWindow) DestroyWindow(s.BandWindow);
  s.BandWindow = nullptr;
  s.Band = TRect{0, 0, 0, 0};
}

Integer width(const TRect& R) { return R.right - R.left; }
Integer height(const TRect& R) { return R.bottom - R.top; }

// Gives the popup of a stand-alone editor a look that matches its button. Styles not named here
// fall back to the standard look.
TcxLookAndFeelKind kindOfButtonStyle(TcxEditButtonStyle AStyle) {
  switch (AStyle) {
    case btsFlat:
    case btsSimple:
    case btsHotFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    default: return lfStandard;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxCustomEditPopupWindowViewInfo.

RTL_IMPLEMENT_CLASS(TcxCustomEditPopupWindowViewInfo)
RTL_IMPLEMENT_CLASS(TcxPopupEditPopupWindowViewInfo)

Integer TcxCustomEditPopupWindowViewInfo::GetSysPanelHeight() {
  // The strip must hold a grip as tall as a scroll bar and a button as tall as a caption button. A
  // positive MinSysPanelHeight can raise the result but not lower it: with metrics 17 and 22, a
  // minimum of 30 gives 30 and a minimum of 10 gives 22.
  Integer h = std::max<Integer>(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  if (MinSysPanelHeight > 0) h = std::max(h, MinSysPanelHeight);
  return h;
}

// Tells how much each side of the window takes from the content. For a single border of 1, no
// client edge, a shadow and a strip of 20 at the bottom, the result is left 1, top 1, right 4 and
// bottom 25, that is 1 + 3 + 21.
TRect TcxCustomEditPopupWindowViewInfo::GetBorderExtent() {
  const Integer border = cxGetEditPopupWindowBorderWidth(PopupBorderStyle, NativeStyle) +
                         cxGetPopupClientEdgeWidth(PopupBorderStyle, NativeStyle, ClientEdge);
  TRect extent{border, border, border, border};
  if (Shadow) {
    extent.right += popupShadowWidth;
    extent.bottom += popupShadowWidth;
  }
  if (HasSysPanel()) {
    Integer panel = GetSysPanelHeight();
    // One more pixel for the separator line that Paint draws between the strip and the client
    // area. Calculate leaves it out of SysPanelRect, so it falls between the two.
    if (NativeStyle || PopupBorderStyle == epbsSingle) ++panel;
    if (GripAtTop())
      extent.top += panel;
    else
      extent.bottom += panel;
  }
  return extent;
}

// Derives every rectangle from Bounds and the current settings, in window coordinates with the
// origin at the top left. It has to run again after a change of size, setting or grip corner,
// because painting and hit testing read the stored results.
void TcxCustomEditPopupWindowViewInfo::Calculate() {
  // Width of the zone along a draggable edge. It uses the system metrics alone and does not grow
  // with MinSysPanelHeight.
  SizingOffset = std::max<Integer>(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CYSIZE));
  const TRect extent = GetBorderExtent();
  const TRect bounds{0, 0, width(Bounds), height(Bounds)};
  ClientRect = TRect{bounds.left + extent.left, bounds.top + extent.top, bounds.right - extent.right,
                     bounds.bottom - extent.bottom};
  // Cleared before the early return, so parts from an earlier layout can be neither hit nor
  // painted. An empty rectangle contains no point, and Paint skips it.
  SysPanelRect = SizeGripRect = CloseButtonRect = TRect{0, 0, 0, 0};
  if (!HasSysPanel()) return;
  const Integer border = cxGetEditPopupWindowBorderWidth(PopupBorderStyle, NativeStyle);
  const Integer panel = GetSysPanelHeight();
  // The strip lies inside the border and stops short of the shadow, which is part of the window
  // but not of its frame.
  const Integer right = bounds.right - border - (Shadow ? popupShadowWidth : 0);
  if (GripAtTop()) {
    SysPanelRect = TRect{border, border, right, border + panel};
  } else {
    const Integer bottom = bounds.bottom - border - (Shadow ? popupShadowWidth : 0);
    SysPanelRect = TRect{border, bottom - panel, right, bottom};
  }
  if (Sizeable) {
    // The grip is a square in the outer corner of the strip, two pixels smaller than the strip and
    // at least 4: a strip of 20 gives a grip of 18.
    const Integer side = std::max<Integer>(panel - 2, 4);
    const Integer x = GripAtLeft() ? SysPanelRect.left : SysPanelRect.right - side;
    const Integer y = GripAtTop() ? SysPanelRect.top : SysPanelRect.bottom - side;
    SizeGripRect = TRect{x, y, x + side, y + side};
  }
  if (CloseButton) {
    // The close button sits at the end of the strip away from the grip, so the two do not compete
    // for the same corner. A strip of 20 gives a button of 16 with 2 pixels free above and below
    // it.
    const Integer side = std::max<Integer>(panel - 4, 4);
    const Integer x = GripAtLeft() ? SysPanelRect.right - 2 - side : SysPanelRect.left + 2;
    const Integer y = GripAtTop() ? SysPanelRect.top + 2 : SysPanelRect.bottom - 2 - side;
    CloseButtonRect = TRect{x, y, x + side, y + side};
  }
}

// Tells which edges a press at P would drag. True with both directions 0 is a normal result for a
// point in the middle of a sizeable popup, so a caller about to start a drag must test the
// directions too.
bool TcxCustomEditPopupWindowViewInfo::IsPtInSizingArea(const TPoint& P, Integer& ADirX, Integer& ADirY) {
  ADirX = ADirY = 0;
  const TRect bounds{0, 0, width(Bounds), height(Bounds)};
  if (!Sizeable || !PtInRect(&bounds, P)) return false;
  // The grip lies inside the strip, so it has to be tested before the strip is ruled out below. It
  // drags both edges of its corner at once.
  if (PtInRect(&SizeGripRect, P)) {
    ADirX = GripAtLeft() ? -1 : 1;
    ADirY = GripAtTop() ? -1 : 1;
    return true;
  }
  // The rest of the strip, including the close button, sizes nothing, even where it falls into the
  // edge zone.
  if (HasSysPanel() && PtInRect(&SysPanelRect, P)) return false;
  // Just the edges on the grip's side can move; the opposite ones stay next to the editor. With an
  // offset of 20, a width of 200 and the grip at the right, x from 180 on gives ADirX 1, and a
  // point that is also in the bottom zone drags both axes.
  if (GripAtLeft() && P.x < SizingOffset) ADirX = -1;
  if (!GripAtLeft() && P.x >= bounds.right - SizingOffset) ADirX = 1;
  if (GripAtTop() && P.y < SizingOffset) ADirY = -1;
  if (!GripAtTop() && P.y >= bounds.bottom - SizingOffset) ADirY = 1;
  return true;
}

// Draws the frame into R and hands R back shrunk by the border width. A style matched by neither
// branch draws nothing but still shrinks R.
void TcxCustomEditPopupWindowViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect& R) {
  const Integer border = cxGetEditPopupWindowBorderWidth(PopupBorderStyle, NativeStyle);
  if (NativeStyle || PopupBorderStyle == epbsSingle) {
    ACanvas->DrawFrame(R, clBtnText);
  } else if (PopupBorderStyle == epbsFrame3D || PopupBorderStyle == epbsFlat) {
    ACanvas->Draw3DEdge(R, false, true);
    TRect inner = R;
    InflateRect(&inner, -1, -1);
    ACanvas->Draw3DEdge(inner, false, false);
    // The 3D frame adds two flat rings inside the two edges, each one pixel further in, so it
    // covers four pixels in all.
    if (PopupBorderStyle == epbsFrame3D) {
      InflateRect(&inner, -1, -1);
      ACanvas->DrawFrame(inner, clActiveBorder);
      InflateRect(&inner, -1, -1);
      ACanvas->DrawFrame(inner, clBtnFace);
    }
  }
  InflateRect(&R, -border, -border);
}

// Replaces just the non-native 3D frame, here with a fixed width of 4, one pixel for each ring
// drawn below. The remaining styles use the inherited drawing.
void TcxPopupEditPopupWindowViewInfo::DrawBorder(TcxCanvas* ACanvas, TRect& R) {
  if (NativeStyle || PopupBorderStyle != epbsFrame3D) {
    TcxCustomEditPopupWindowViewInfo::DrawBorder(ACanvas, R);
    return;
  }
  ACanvas->Draw3DEdge(R, false, true);
  TRect inner = R;
  InflateRect(&inner, -1, -1);
  ACanvas->Draw3DEdge(inner, false, false);
  InflateRect(&inner, -1, -1);
  ACanvas->DrawFrame(inner, clActiveBorder);
  InflateRect(&inner, -1, -1);
  ACanvas->DrawFrame(inner, clBtnFace);
  InflateRect(&R, -4, -4);
}

// Paints from the outside in: shadow, border, strip, client edge and the client area last. It
// relies on the rectangles of the last Calculate and works out no layout of its own.
void TcxCustomEditPopupWindowViewInfo::Paint(TcxCanvas* ACanvas) {
  TRect r{0, 0, width(Bounds), height(Bounds)};
  if (Shadow) {
    // The window includes the shadow, so the frame is drawn in what is left after taking it off at
    // the right and bottom.
    r.right -= popupShadowWidth;
    r.bottom -= popupShadowWidth;
    cxDrawContainerShadow(ACanvas, r);
  }
  DrawBorder(ACanvas, r);
  if (HasSysPanel()) {
    // The separator between the strip and the client area.
    const Integer y = GripAtTop() ? SysPanelRect.bottom : SysPanelRect.top - 1;
    ACanvas->SetBrushColor(clBtnText);
    ACanvas->Canvas()->FillRect(TRect{SysPanelRect.left, y, SysPanelRect.right, y + 1});
    ACanvas->SetBrushColor(clBtnFace);
    ACanvas->Canvas()->FillRect(SysPanelRect);
    // An empty grip rectangle means that Calculate found the popup not sizeable.
    if (!IsRectEmpty(&SizeGripRect)) {
      RECT grip = SizeGripRect;
      HDC dc = ACanvas->Handle();
      // The system grip is drawn for the bottom-right corner; other corners get it mirrored.
      const bool mirrorX = GripAtLeft(), mirrorY = GripAtTop();
      if (!mirrorX && !mirrorY) {
        DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
      } else {
        const Integer w = width(SizeGripRect), h = height(SizeGripRect);
        // The mirrored grip is first drawn upright into a memory bitmap and then copied with
        // negative extents, because DrawFrameControl itself draws it in one orientation.
        const GdiBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
        const MemoryDC memory(dc);
        const GdiSelection selectBitmap(memory, bitmap.Handle());
        RECT local{0, 0, w, h};
        FillRect(memory, &local, GetSysColorBrush(COLOR_BTNFACE));
        DrawFrameControl(memory, &local, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        // A negative extent makes StretchBlt run backwards from its origin, so it starts at the
        // last pixel. For a grip from 1 to 19 the copy starts at 18 and ends at 1.
        StretchBlt(dc, mirrorX ? grip.right - 1 : grip.left, mirrorY ? grip.bottom - 1 : grip.top, mirrorX ? -w : w,
                   mirrorY ? -h : h, memory, 0, 0, w, h, SRCCOPY);
      }
    }
    if (!IsRectEmpty(&CloseButtonRect)) {
      // Indexed by CloseButtonState: 0 and 1 are normal, 2 is hot and 3 is pressed. The clamp
      // below keeps any other number inside the table.
      static const TcxButtonState states[] = {cxbsNormal, cxbsNormal, cxbsHot, cxbsPressed};
      // A temporary look and feel is enough here, since it just selects the painter for the kind
      // that RecalculateViewInfo took from the editor.
      TcxLookAndFeel lookAndFeel(nullptr);
      lookAndFeel.SetKind(LookAndFeelKind);
      cxSelectPainterClass(&lookAndFeel)->DrawCloseButton(ACanvas, CloseButtonRect,
                                                          states[std::clamp(CloseButtonState, 0, 3)]);
    }
  }
  if (ClientEdge) {
    const Integer edge = cxGetPopupClientEdgeWidth(PopupBorderStyle, NativeStyle, true);
    // ClientRect already excludes the client edge, so the edge is drawn by growing the rectangle
    // outwards again.
    TRect e = ClientRect;
    InflateRect(&e, edge, edge);
    ACanvas->Draw3DEdge(e, true, true);
    // An edge wider than one pixel gets a second ring inside the first.
    if (edge > 1) {
      InflateRect(&e, -1, -1);
      ACanvas->Draw3DEdge(e, true, false);
    }
  }
  ACanvas->SetBrushColor(clBtnFace);
  ACanvas->Canvas()->FillRect(ClientRect);
}

// ---------------------------------------------------------------------------------------
// TcxCustomEditPopupWindow.

RTL_IMPLEMENT_CLASS(TcxPopupEditPopupWindow)

RTL_BEGIN_CLASS(TcxCustomEditPopupWindow)
  b.Message(CM_DROPDOWNPASSCHAR, &TcxCustomEditPopupWindow::CMPassChar);
RTL_END_CLASS

TcxCustomEditPopupWindow::TcxCustomEditPopupWindow(TWinControl* AOwnerControl)
    : TcxCustomPopupWindow(AOwnerControl) {}

// A popup may be destroyed in the middle of its own drag. Without this the shared state would keep
// a dangling pointer and the band would stay on the screen.
TcxCustomEditPopupWindow::~TcxCustomEditPopupWindow() {
  if (sizing().Popup == this) {
    sizing().Popup = nullptr;
    destroyBand();
  }
}

// Null when the owner control is not a drop-down editor, so callers test the result before using
// it.
TcxCustomDropDownEdit* TcxCustomEditPopupWindow::GetOwnerEdit() const {
  return dynamic_cast<TcxCustomDropDownEdit*>(OwnerControl());
}

// Answers for all popups, not just for one, because the drag state is shared.
bool TcxCustomEditPopupWindow::IsSizing() { return sizing().Popup != nullptr; }
TRect TcxCustomEditPopupWindow::SizingBandRect() { return sizing().Band; }

// This and the following setters keep the value twice, in the window and in its view info, so that
// both agree. None of them lays out or repaints: rectangles stay as they were until
// RecalculateViewInfo runs.
void TcxCustomEditPopupWindow::SetBorderStyle(TcxEditPopupBorderStyle Value) {
  FBorderStyle = Value;
  GetViewInfo()->PopupBorderStyle = Value;
}
void TcxCustomEditPopupWindow::SetClientEdge(bool Value) {
  FClientEdge = Value;
  GetViewInfo()->ClientEdge = Value;
}
void TcxCustomEditPopupWindow::SetCloseButton(bool Value) {
  FCloseButton = Value;
  GetViewInfo()->CloseButton = Value;
}
void TcxCustomEditPopupWindow::SetNativeStyle(bool Value) {
  FNativeStyle = Value;
  GetViewInfo()->NativeStyle = Value;
}
void TcxCustomEditPopupWindow::SetShadow(bool Value) {
  FShadow = Value;
  GetViewInfo()->Shadow = Value;
}
void TcxCustomEditPopupWindow::SetSizeable(bool Value) {
  FSizeable = Value;
  GetViewInfo()->Sizeable = Value;
}
void TcxCustomEditPopupWindow::SetSysPanelStyle(bool Value) {
  FSysPanelStyle = Value;
  GetViewInfo()->SysPanelStyle = Value;
}

// Records the visible frame of the editor in its parent's coordinates, as the rectangle the popup
// is placed against. Without an owner editor the earlier values stay.
void TcxCustomEditPopupWindow::takeOwnerBounds() {
  TcxCustomDropDownEdit* edit = GetOwnerEdit();
  if (!edit) return;
  TcxCustomEditViewInfo* info = edit->GetViewInfo();
  TRect r{0, 0, edit->Width(), edit->Height()};
  if (!info->NativeStyle) {
    // The editor's own shadow is not part of its visible frame, so the popup should attach above
    // it.
    if (info->Shadow) r.bottom -= popupShadowWidth;
    if (!edit->IsInplace()) {
      const Integer border = cxGetBorderWidth(info->BorderStyle);
      // Corrects for border widths other than 2 and then moves in each side whose edge is not
      // drawn. With a border of 1 the left side goes from 0 to 1, and to 2 when the left edge is
      // off.
      InflateRect(&r, border - 2, border - 2);
      const TcxBorders edges = info->Edges;
      if (!edges.Contains(bLeft)) r.left += border;
      if (!edges.Contains(bTop)) r.top += border;
      if (!edges.Contains(bRight)) r.right -= border;
      if (!edges.Contains(bBottom)) r.bottom -= border;
    }
  }
  // From the editor's own coordinates to its parent's, which is what OwnerScreenBounds converts
  // from and what the anchor parent stands for.
  OffsetRect(&r, edit->Left(), edit->Top());
  FOwnerBounds = r;
  SetAnchorBounds(r);
  SetAnchorParent(edit->Parent());
}

// Converts the top left corner and adds the size to it. Without an editor or a parent the stored
// bounds come back unconverted.
TRect TcxCustomEditPopupWindow::OwnerScreenBounds() {
  TcxCustomDropDownEdit* edit = GetOwnerEdit();
  if (!edit || !edit->Parent()) return FOwnerBounds;
  TPoint tl = edit->Parent()->ClientToScreen(TPoint{FOwnerBounds.left, FOwnerBounds.top});
  return TRect{tl.x, tl.y, tl.x + width(FOwnerBounds), tl.y + height(FOwnerBounds)};
}

// Works from the window's present size and not from the last Calculate, so the size must have been
// set before the content is placed with it.
TRect TcxCustomEditPopupWindow::PopupClientRect() {
  const TRect extent = GetViewInfo()->GetClientExtent();
  return TRect{extent.left, extent.top, Width() - extent.right, Height() - extent.bottom};
}

// The smallest size at which the frame still fits around an empty client area. A sizeable popup
// with a strip must also hold the close button and the grip side by side: a strip of 20 adds 16 +
// 18 + 10 = 44 to the width.
void TcxCustomEditPopupWindow::GetMinSize(TSize& ASize) {
  const TRect extent = GetViewInfo()->GetBorderExtent();
  ASize = TSize{extent.left + extent.right, extent.top + extent.bottom};
  if (FSizeable && FSysPanelStyle) {
    const Integer panel = GetViewInfo()->GetSysPanelHeight();
    ASize.cx += std::max<Integer>(panel - 4, 4) + std::max<Integer>(panel - 2, 4) + 10;
  }
}

// Sets the size only and leaves the position alone. With auto-size the content decides, otherwise
// the explicit size, and failing that the editor's width and the minimum height.
void TcxCustomEditPopupWindow::CalculateSize() {
  // A provisional corner, as the popup is taken to open below until CalculatePosition knows
  // better. The corner moves the strip between top and bottom but does not change the total
  // extent.
  GetViewInfo()->SizeGripCorner = 3;
  takeOwnerBounds();
  const TRect b = GetViewInfo()->GetBorderExtent();
  TSize minimum;
  GetMinSize(minimum);
  TSize content{0, 0};
  TcxCustomDropDownEdit* edit = GetOwnerEdit();
  if (edit && FAutoSize) edit->CalculatePopupContentSize(content);
  // A width of 0 means the width of the editor. With an editor 180 wide, a sizeable popup and
  // FMinWidth 200, the width starts at 180 and the next line raises it to 200.
  Integer w = FAutoSize ? b.left + b.right + content.cx : (FPopupWidth != 0 ? FPopupWidth : width(FOwnerBounds));
  if (FSizeable && FMinWidth > 0) w = std::max(w, FMinWidth);
  Integer h = FAutoSize ? b.top + b.bottom + content.cy
                        : (FPopupHeight > 0 ? FPopupHeight : std::max<Integer>(FMinHeight, minimum.cy));
  if (FSizeable && FMinHeight > 0) h = std::max(h, FMinHeight);
  // The frame minimum is applied last and holds for every popup, while the configured minimums
  // above count for sizeable ones alone.
  SetBounds(Left(), Top(), std::max<Integer>(w, minimum.cx), std::max<Integer>(h, minimum.cy));
}

// The inherited method chooses the position; this one then works out which corner faces away from
// the editor and puts the grip there. The size must be final by now, since Width is part of the
// test.
void TcxCustomEditPopupWindow::CalculatePosition(TPoint& P) {
  takeOwnerBounds();
  TcxCustomPopupWindow::CalculatePosition(P);
  const TRect o = OwnerScreenBounds();
  const TRect w = cxGetMonitorWorkArea(P);
  const bool below = P.y > o.top;
  const Integer align = HorzAlignment();
  // Chooses the right or left side for the grip. A left-aligned popup that kept the editor's left
  // edge grows to the right. If the editor starts at 50 and the popup had to move to 30, the test
  // fails and the grip goes to the left, unless the editor touches the left end of the work area.
  // A centred popup takes the side with more room.
  const bool right = (align == 0 && P.x == o.left) || o.left <= w.left ||
                     (align == 2 && P.x + Width() != o.right) ||
                     (align == 1 && o.left - w.left <= w.right - o.right);
  // Below the editor the grip is at the bottom, 3 or 2; above it at the top, 1 or 0. The strip
  // moves with it, so RecalculateViewInfo has to follow.
  GetViewInfo()->SizeGripCorner = below ? (right ? 3 : 2) : (right ? 1 : 0);
  // The shadow hangs below the frame, so a popup above the editor moves down by its width to let
  // the frame, not the shadow, meet the editor.
  if (FShadow && !below) P.y += popupShadowWidth;
}

// Brings the view info in line with the window's size and the editor's look. Needed after each
// change of size, settings or grip corner and before painting.
void TcxCustomEditPopupWindow::RecalculateViewInfo() {
  TcxCustomEditPopupWindowViewInfo* info = GetViewInfo();
  info->Bounds = TRect{0, 0, Width(), Height()};
  info->Calculate();
  if (TcxCustomDropDownEdit* edit = GetOwnerEdit())
    info->LookAndFeelKind = edit->GetStyle()->LookAndFeel()->Kind();
}

// Full refresh after a finished drag: the anchor, the rectangles, the content and then an
// immediate repaint, so that the old contents do not linger at the new size.
void TcxCustomEditPopupWindow::Recalculate() {
  takeOwnerBounds();
  RecalculateViewInfo();
  if (TcxCustomDropDownEdit* edit = GetOwnerEdit()) edit->SetPopupContentBounds(PopupClientRect());
  Invalidate();
  Update();
}

// Receives the character that opened the popup. It was posted to this window after the show
// request, so by now the popup is normally open and has placed the focus. If it did not open, the
// character is dropped.
void TcxCustomEditPopupWindow::CMPassChar(TMessage& Message) {
  if (IsOpen()) PassCharToFocus(static_cast<char>(Message.WParam));
}

void TcxCustomEditPopupWindow::PassCharToFocus(char AChar) {
  // The cast to BYTE keeps characters above 127 from being sign-extended into a wrong code.
  if (HWND focus = GetFocus()) SendMessageA(focus, WM_CHAR, static_cast<BYTE>(AChar), 0);
}

// Adjusts the wanted size in place to one the popup can take. Every path returns true; a size that
// cannot be had is answered with the current size, which leaves nothing to change.
bool TcxCustomEditPopupWindow::CanResizePopup(Integer& ANewWidth, Integer& ANewHeight) {
  if (!FSizeable || (ANewWidth == Width() && ANewHeight == Height())) return true;
  TSize minimum;
  GetMinSize(minimum);
  if (FMinWidth > 0) minimum.cx = std::max(minimum.cx, FMinWidth);
  if (FMinHeight > 0) minimum.cy = std::max(minimum.cy, FMinHeight);
  ANewWidth = std::max<Integer>(ANewWidth, minimum.cx);
  ANewHeight = std::max<Integer>(ANewHeight, minimum.cy);
  // Raising to the minimum may have led back to the current size, and then there is nothing to
  // snap.
  if (ANewWidth == Width() && ANewHeight == Height()) return true;
  // Only a combo box that shows its lookup list has rows to snap to; other contents take the size
  // as it is.
  auto* combo = dynamic_cast<TcxCustomComboBox*>(GetOwnerEdit());
  if (combo && combo->ComboLookupData() && combo->GetActiveTextProperties()->PopupShowsLookupList()) {
    // The list snaps its own client size, so the frame is taken off before the call and added
    // again after it. The minimum is then applied once more, as snapping may have gone below it.
    const TRect b = GetViewInfo()->GetBorderExtent();
    TSize client{ANewWidth - b.left - b.right, ANewHeight - b.top - b.bottom};
    if (!combo->ComboLookupData()->SnapListSize(client)) {
      ANewWidth = Width();
      ANewHeight = Height();
      return true;
    }
    ANewWidth = std::max<Integer>(client.cx + b.left + b.right, minimum.cx);
    ANewHeight = std::max<Integer>(client.cy + b.top + b.bottom, minimum.cy);
  }
  return true;
}

// Keeps the hit-test and paint rectangles in step with every change of the window's size.
void TcxCustomEditPopupWindow::Resize() {
  TcxCustomPopupWindow::Resize();
  RecalculateViewInfo();
}

// Equal signs mean the top-left or bottom-right corner and need the NW-SE arrow; opposite signs,
// such as -1 and 1 for the bottom left, need the NE-SW one. Two zeros give the plain arrow.
void TcxCustomEditPopupWindow::updateCursor(Integer ADirX, Integer ADirY) {
  LPCSTR cursor = IDC_ARROW;
  if (ADirX != 0 && ADirY != 0)
    cursor = ADirX == ADirY ? IDC_SIZENWSE : IDC_SIZENESW;
  else if (ADirX != 0)
    cursor = IDC_SIZEWE;
  else if (ADirY != 0)
    cursor = IDC_SIZENS;
  ::SetCursor(LoadCursorA(nullptr, cursor));
}

// The early return avoids a repaint on each mouse move, and a real change invalidates the button's
// rectangle alone. The states are 1 normal, 2 hot and 3 pressed.
void TcxCustomEditPopupWindow::setCloseButtonState(Integer AState) {
  TcxCustomEditPopupWindowViewInfo* info = GetViewInfo();
  if (info->CloseButtonState == AState) return;
  info->CloseButtonState = AState;
  if (HandleAllocated()) InvalidateRect(WindowHandle(), &info->CloseButtonRect, FALSE);
}

// The left button either presses the close button or starts a sizing drag. Both capture the mouse,
// so the matching release arrives even when it happens outside the window.
void TcxCustomEditPopupWindow::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TcxCustomEditPopupWindowViewInfo* info = GetViewInfo();
  const TPoint p{X, Y};
  if (PtInRect(&info->CloseButtonRect, p) && info->CloseButtonState != 3) {
    setCloseButtonState(3);
    SetCapture(WindowHandle());
    return;
  }
  Integer dx = 0, dy = 0;
  // A point in the middle of the popup counts as sizing area but drags no edge, so both directions
  // are tested as well.
  if (!info->IsPtInSizingArea(p, dx, dy) || (dx == 0 && dy == 0)) return;
  SizingState& s = sizing();
  s.Popup = this;
  s.DirX = dx;
  s.DirY = dy;
  // Distance from the cursor to the dragged edge. In a popup 200 wide, a press at X 195 on the
  // right edge gives 5, and MouseMove later puts that edge at the cursor plus 5.
  s.OffsetX = dx < 0 ? X : Width() - X;
  s.OffsetY = dy < 0 ? Y : Height() - Y;
  SetCapture(WindowHandle());
  updateCursor(dx, dy);
  RECT r;
  GetWindowRect(WindowHandle(), &r);
  TRect band = r;
  if (FShadow) {
    band.right -= popupShadowWidth;
    band.bottom -= popupShadowWidth;
  }
  showBand(band, std::max<Integer>(2, cxGetEditPopupWindowBorderWidth(FBorderStyle, FNativeStyle)));
}

// During a drag of this popup the move updates the band; otherwise it just updates the close
// button's state and the cursor.
void TcxCustomEditPopupWindow::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  TcxCustomEditPopupWindowViewInfo* info = GetViewInfo();
  SizingState& s = sizing();
  const TPoint p{X, Y};
  if (s.Popup != this) {
    if (info->CloseButtonState == 3) {
      // A pressed close button follows the mouse only as long as it is held over it.
    } else if (PtInRect(&info->CloseButtonRect, p) && !Shift.Contains(ssLeft)) {
      setCloseButtonState(2);
    } else {
      setCloseButtonState(1);
    }
    // The cursor is changed in the sizing area alone, which includes the middle of the popup,
    // where both directions are 0 and the arrow is shown.
    Integer dx = 0, dy = 0;
    if (info->IsPtInSizingArea(p, dx, dy)) updateCursor(dx, dy);
    return;
  }
  // The window stays put during the drag, so each move starts again from its real rectangle and
  // rounding from earlier snaps cannot add up.
  RECT wr;
  GetWindowRect(WindowHandle(), &wr);
  TRect r = wr;
  const TPoint screen = ClientToScreen(p);
  const bool insideWindow = screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
  const bool overGrip = PtInRect(&info->SizeGripRect, p);
  if (s.DirX < 0) r.left = screen.x - s.OffsetX;
  if (s.DirX > 0) {
    const Integer right = screen.x + s.OffsetX;
    // Growing waits until the cursor leaves the window or is over the grip. With the right edge at
    // 200 and an offset of 15, a cursor at 190 asks for 205, but as long as it is inside and off
    // the grip the edge stays at 200. Popups without a grip are not held back.
    if (!(right > r.right && insideWindow && !IsRectEmpty(&info->SizeGripRect) && !overGrip)) r.right = right;
  }
  if (s.DirY < 0) r.top = screen.y - s.OffsetY;
  if (s.DirY > 0) {
    const Integer bottom = screen.y + s.OffsetY;
    if (!(bottom > r.bottom && insideWindow && !IsRectEmpty(&info->SizeGripRect) && !overGrip)) r.bottom = bottom;
  }
  // From here the size is treated apart from the position, because snapping to rows works on a
  // size. The band is then rebuilt from the fixed edges.
  Integer w = width(r), h = height(r);
  if (!CanResizePopup(w, h)) return;
  // The edges opposite the grip stay where they are.
  TRect band{s.DirX < 0 ? wr.right - w : wr.left, s.DirY < 0 ? wr.bottom - h : wr.top, 0, 0};
  band.right = band.left + w;
  band.bottom = band.top + h;
  // Still overlapping the editor by a pixel, and inside the work area.
  const TRect owner = OwnerScreenBounds();
  // If the editor starts at 100 and the band ends at 90, it moves right by 11 and ends at 101.
  if (band.right <= owner.left) OffsetRect(&band, owner.left + 1 - band.right, 0);
  if (band.left >= owner.right) OffsetRect(&band, owner.right - 1 - band.left, 0);
  const TRect work = cxGetMonitorWorkArea(TPoint{owner.left, owner.top});
  // The work area clips the band rather than moving it, so the result can be smaller than the size
  // snapped above.
  band.left = std::max<LONG>(band.left, work.left);
  band.top = std::max<LONG>(band.top, work.top);
  band.right = std::min<LONG>(band.right, work.right);
  band.bottom = std::min<LONG>(band.bottom, work.bottom);
  const TRect current = wr;
  if (EqualRect(&band, &current)) return;
  // Tells the editor that the user chose a size, which PopupWindowClosed goes by when it decides
  // whether to store it.
  if (TcxCustomDropDownEdit* edit = GetOwnerEdit()) edit->SetPopupResized(true);
  TRect shown = band;
  if (FShadow) {
    shown.right -= popupShadowWidth;
    shown.bottom -= popupShadowWidth;
  }
  showBand(shown, std::max<Integer>(2, cxGetEditPopupWindowBorderWidth(FBorderStyle, FNativeStyle)));
  // showBand has just stored the rectangle without the shadow. endSizing needs the whole window,
  // so the full one replaces it.
  s.Band = band;
}

// Ends a drag of this popup, applying the band or dropping it. It does nothing if no drag or
// another popup's drag runs, so the close path may call it without asking.
void TcxCustomEditPopupWindow::endSizing(bool AApply) {
  SizingState& s = sizing();
  if (s.Popup != this) return;
  // Copied first, since destroyBand empties the stored one. The owner pointer is cleared before
  // the capture is released, so messages sent by the release no longer find a drag.
  const TRect band = s.Band;
  s.Popup = nullptr;
  destroyBand();
  if (GetCapture() == WindowHandle()) ReleaseCapture();
  if (AApply && !IsRectEmpty(&band)) {
    SetBounds(band.left, band.top, width(band), height(band));
    Recalculate();
  }
}

// Finishes whichever action the press began. A sizing drag comes first, because it returns before
// the close button is considered.
void TcxCustomEditPopupWindow::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TcxCustomEditPopupWindowViewInfo* info = GetViewInfo();
  if (sizing().Popup == this) {
    endSizing(true);
    Integer dx = 0, dy = 0;
    // The result is ignored on purpose: outside the sizing area both directions are 0, which gives
    // the arrow.
    info->IsPtInSizingArea(TPoint{X, Y}, dx, dy);
    updateCursor(dx, dy);
    return;
  }
  if (info->CloseButtonState == 3) {
    if (GetCapture() == WindowHandle()) ReleaseCapture();
    // Letting go away from the button cancels the press, as usual for push buttons.
    if (!PtInRect(&info->CloseButtonRect, TPoint{X, Y})) {
      setCloseButtonState(1);
      return;
    }
    TcxCustomDropDownEdit* edit = GetOwnerEdit();
    // The close query can refuse. The popup closes without accepting, so the highlighted row is
    // not taken over.
    if (CloseQuery() && edit) edit->ClosePopup(false);
    // If the popup is still open, the cursor is over the button and it shows as hot.
    if (Visible()) setCloseButtonState(2);
  }
}

void TcxCustomEditPopupWindow::MouseLeave(TControl* AControl) {
  TcxCustomPopupWindow::MouseLeave(AControl);
  // A pressed button keeps its state while the mouse is captured, because MouseUp decides what
  // becomes of it.
  if (GetViewInfo()->CloseButtonState != 3) setCloseButtonState(1);
  if (sizing().Popup != this) updateCursor(0, 0);
}

// A drag still running when the popup closes is dropped without applying its band.
void TcxCustomEditPopupWindow::DoAfterClose(bool ACloseQuery) {
  endSizing(false);
  TcxCustomPopupWindow::DoAfterClose(ACloseQuery);
}

void TcxCustomEditPopupWindow::DoBeforeClose(bool ACloseQuery) {
  TcxCustomPopupWindow::DoBeforeClose(ACloseQuery);
  // Hides the band before the popup goes, while the drag itself is ended in DoAfterClose.
  if (sizing().Popup == this) showBand(TRect{0, 0, 0, 0}, 0);
}

// ---------------------------------------------------------------------------------------
// TcxCustomDropDownEditProperties.

RTL_IMPLEMENT_CLASS(TcxCustomDropDownEditProperties)

TcxCustomDropDownEditProperties::TcxCustomDropDownEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  Buttons()->Add();  // a down-arrow button
}

// Null when the index does not fit the button collection, for example after buttons were removed.
// The glyph methods below all test for it.
TcxEditButton* TcxCustomDropDownEditProperties::dropDownButton() {
  const Integer index = GetDropDownButtonIndex();
  if (index < 0 || index >= Buttons()->Count()) return nullptr;
  return Buttons()->GetItem(index);
}

TBitmap* TcxCustomDropDownEditProperties::ButtonGlyph() {
  TcxEditButton* button = dropDownButton();
  return button ? button->GetGlyph() : nullptr;
}

// Keeps the kind of the drop-down button in step with its picture: a non-empty glyph makes it
// bkGlyph, and a bkGlyph button without a picture goes back to the down arrow. Any other kind
// without a picture is left alone.
void TcxCustomDropDownEditProperties::applyGlyphRule() {
  TcxEditButton* button = dropDownButton();
  if (!button) return;
  const bool hasGlyph = button->HasGlyph() && !button->GetGlyph()->Empty();
  if (hasGlyph && button->Kind() != bkGlyph)
    button->SetKind(bkGlyph);
  else if (!hasGlyph && button->Kind() == bkGlyph)
    button->SetKind(bkDown);
}

void TcxCustomDropDownEditProperties::SetButtonGlyph(TBitmap* Value) {
  TcxEditButton* button = dropDownButton();
  if (!button) return;
  button->SetGlyph(Value);
  applyGlyphRule();
}

void TcxCustomDropDownEditProperties::Changed() {
  // Setting the button's kind can report another change and lead back here. The flag lets the
  // nested call skip the rule, and it is restored at the end of the block, before the inherited
  // method runs.
  if (!FChangedLocked) {
    ScopedRestore<bool> guard(FChangedLocked);
    FChangedLocked = true;
    applyGlyphRule();
  }
  TcxCustomMaskEditProperties::Changed();
}

// Makes another button the drop-down button and hands it the picture. An index out of range or
// already in use changes nothing.
void TcxCustomDropDownEditProperties::MoveDropDownButton(Integer AIndex) {
  if (AIndex < 0 || AIndex >= Buttons()->Count() || AIndex == GetDropDownButtonIndex()) return;
  TcxEditButton* old = dropDownButton();
  TcxEditButton* target = Buttons()->GetItem(AIndex);
  // The picture is copied before the old button's is cleared further down; the other way round it
  // would be lost.
  if (old && old->HasGlyph()) target->SetGlyph(old->GetGlyph());
  target->SetKind(bkGlyph);
  if (old) old->SetGlyph(nullptr);
  FDropDownButtonIndex = AIndex;
}

void TcxCustomDropDownEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDropDownEditProperties*>(Source);
  if (!source) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  // Holds back notifications until all fields are copied, so a listener does not see half the
  // settings of each object. ScopeExit closes the update even if something throws.
  BeginUpdate();
  ScopeExit end([this] { EndUpdate(); });
  TcxCustomMaskEditProperties::Assign(Source);
  // The glyph goes through its setter, which also corrects the button's kind. The sizes below are
  // copied straight into the fields, so this object's old minimums cannot raise a size before the
  // new minimums arrive.
  SetButtonGlyph(source->ButtonGlyph());
  FImmediateDropDown = source->FImmediateDropDown;
  FImmediatePopup = source->FImmediatePopup;
  FPopupAlignment = source->FPopupAlignment;
  FPopupAutoSize = source->FPopupAutoSize;
  FPopupClientEdge = source->FPopupClientEdge;
  FPopupHeight = source->FPopupHeight;
  FPopupMinHeight = source->FPopupMinHeight;
  FPopupMinWidth = source->FPopupMinWidth;
  FPopupSizeable = source->FPopupSizeable;
  FPopupSysPanelStyle = source->FPopupSysPanelStyle;
  FPopupWidth = source->FPopupWidth;
  FOnCloseQuery = source->FOnCloseQuery;
  FOnCloseUp = source->FOnCloseUp;
  FOnInitPopup = source->FOnInitPopup;
  FOnPopup = source->FOnPopup;
}

TClass TcxCustomDropDownEditProperties::GetEditClass() { return TcxCustomDropDownEdit::StaticClass(); }
TClass TcxCustomDropDownEditProperties::GetViewDataClass() { return TcxCustomDropDownEditViewData::StaticClass(); }

void TcxCustomDropDownEditProperties::SetPopupAlignment(TAlignment Value) { changeSetting(FPopupAlignment, Value); }
void TcxCustomDropDownEditProperties::SetPopupAutoSize(bool Value) { changeSetting(FPopupAutoSize, Value); }
void TcxCustomDropDownEditProperties::SetPopupClientEdge(bool Value) { changeSetting(FPopupClientEdge, Value); }
void TcxCustomDropDownEditProperties::SetPopupSizeable(bool Value) { changeSetting(FPopupSizeable, Value); }
void TcxCustomDropDownEditProperties::SetPopupSysPanelStyle(bool Value) { changeSetting(FPopupSysPanelStyle, Value); }
// Not below the minimum height: with a minimum of 100, both 0 and 40 become 100.
void TcxCustomDropDownEditProperties::SetPopupHeight(Integer Value) { FPopupHeight = std::max(Value, FPopupMinHeight); }
// 0 stands for the editor's width and is therefore not raised to the minimum. With a minimum of
// 100, 40 becomes 100, 0 stays 0 and -5 becomes 0.
void TcxCustomDropDownEditProperties::SetPopupWidth(Integer Value) {
  if (Value < 0) Value = 0;
  if (Value > 0) Value = std::max(Value, FPopupMinWidth);
  FPopupWidth = Value;
}
// The current height is set again to bring it up to a raised minimum. Lowering the minimum leaves
// the height as it is.
void TcxCustomDropDownEditProperties::SetPopupMinHeight(Integer Value) {
  FPopupMinHeight = std::max<Integer>(Value, 0);
  SetPopupHeight(FPopupHeight);
}
void TcxCustomDropDownEditProperties::SetPopupMinWidth(Integer Value) {
  FPopupMinWidth = std::max<Integer>(Value, 0);
  SetPopupWidth(FPopupWidth);
}

// ---------------------------------------------------------------------------------------
// View data and inner edit.

RTL_IMPLEMENT_CLASS(TcxCustomDropDownEditViewData)
RTL_IMPLEMENT_CLASS(TcxCustomDropDownEditData)

void TcxCustomDropDownEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                              TcxMouseButton AButton, TShiftState AShift,
                                              TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The inherited calculation fills in the colours first; the highlight below overrides them and
  // would be lost in the other order.
  TcxCustomTextEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  info->PopupOpen = IsPopupOpen;
  // A fixed list has no free typing, so the closed, focused editor shows its whole text as
  // selected. While the popup is open the highlight is left out, which is why PopupWindowClosed
  // refreshes editors of this style.
  if (Focused && !IsPopupOpen && textProperties()->GetInputStyle() == tisFixedList) {
    info->IsSelected = true;
    info->BackgroundColor = clHighlight;
    info->TextColor = clHighlightText;
  }
}

// While blocked, the button that opens the popup cannot be pressed, but the others can. The
// visible index is translated to the collection index before the comparison, since hidden buttons
// make them differ.
bool TcxCustomDropDownEditViewData::CanPressButton(TcxCustomEditViewInfo* AViewInfo, Integer AButtonVisibleIndex) {
  auto* properties = static_cast<TcxCustomDropDownEditProperties*>(GetProperties());
  if (IsButtonBlocked && AViewInfo->Button(AButtonVisibleIndex)->ButtonIndex == properties->GetPopupButtonIndex())
    return false;
  return true;
}

RTL_IMPLEMENT_CLASS(TcxCustomDropDownInnerEdit)

void TcxCustomDropDownInnerEdit::WndProc(TMessage& Message) {
  // The inherited handling comes first; the clean-up below concerns what is still in the queue
  // when Alt is released without Shift or Ctrl held. GetKeyState is negative for a key that is
  // down.
  TcxCustomInnerTextEdit::WndProc(Message);
  if (Message.Msg == WM_SYSKEYUP && Message.WParam == VK_MENU && GetKeyState(VK_SHIFT) >= 0 &&
      GetKeyState(VK_CONTROL) >= 0 && HandleAllocated()) {
    // Alt+Up/Down opened or closed the popup: the characters it left queued type nothing.
    MSG msg;
    // Removes WM_CHAR messages for this window alone, so other queued input keeps its place.
    while (PeekMessageA(&msg, WindowHandle(), WM_CHAR, WM_CHAR, PM_REMOVE)) {
    }
  }
}

// ---------------------------------------------------------------------------------------
// TcxCustomDropDownEdit.

RTL_BEGIN_CLASS(TcxCustomDropDownEdit)
  b.Message(CM_DROPDOWNOPEN, &TcxCustomDropDownEdit::CMDropDownOpen);
  b.Message(CM_DROPDOWNSYNCLOOKUP, &TcxCustomDropDownEdit::CMDropDownSyncLookup);
RTL_END_CLASS

TcxCustomDropDownEdit::TcxCustomDropDownEdit(TComponent* AOwner) : TcxCustomMaskEdit(AOwner) {}

// The popup is created here and not in the constructor, because its class comes from the
// properties and virtual calls reach the derived class only once construction is complete. At
// design time there is no popup, so FPopupWindow may be null.
void TcxCustomDropDownEdit::AfterConstruction() {
  TcxCustomMaskEdit::AfterConstruction();
  FPopupLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  if (!ComponentState().Contains(csDesigning)) CreatePopupWindow();
}

// The handlers are detached before the popup is closed, so closing cannot call back into an editor
// that is being destroyed.
void TcxCustomDropDownEdit::BeforeDestruction() {
  if (FPopupWindow) {
    FPopupWindow->SetOnAfterClose(nullptr);
    FPopupWindow->SetOnAfterShow(nullptr);
    FPopupWindow->SetOnCloseQuery(nullptr);
    FPopupWindow->CloseUp(false);
  }
  TcxCustomMaskEdit::BeforeDestruction();
}

TcxCustomDropDownEdit::~TcxCustomDropDownEdit() {
  // The popup's list belongs to the popup: it goes first, while the editor still exists.
  FPopupWindow.reset();
}

TClass TcxCustomDropDownEdit::GetPropertiesClass() { return TcxCustomDropDownEditProperties::StaticClass(); }

// Replaces any earlier popup and wires its events to this editor. The class is chosen by the
// active properties, and the editor owns the window through FPopupWindow.
void TcxCustomDropDownEdit::CreatePopupWindow() {
  TcxCustomDropDownEditProperties* properties = GetActiveDropDownProperties();
  FPopupWindow.reset(static_cast<TcxCustomEditPopupWindow*>(
      TcxCustomPopupWindow::CreateForControl(properties->GetPopupWindowClass(), this)));
  FPopupWindow->SetTakesFocus(properties->PopupTakesFocus());
  FPopupWindow->SetTopmostWithOwner(!IsInplace());
  FPopupWindow->SetOnCloseQuery(TCloseQueryEvent(this, &TcxCustomDropDownEdit::PopupWindowCloseQuery));
  FPopupWindow->SetOnAfterClose(TcxPopupWindowCloseEvent(this, &TcxCustomDropDownEdit::PopupWindowClosed));
  FPopupWindow->SetOnAfterShow(TNotifyEvent(this, &TcxCustomDropDownEdit::PopupWindowShowed));
}

bool TcxCustomDropDownEdit::HasPopupWindow() { return FPopupWindow && FPopupWindow->IsOpen(); }
bool TcxCustomDropDownEdit::GetPopupOpen() { return HasPopupWindow(); }

// Closing through this property does not accept the list's selection.
void TcxCustomDropDownEdit::SetPopupOpen(bool Value) {
  if (Value == GetPopupOpen()) return;
  if (Value)
    OpenPopup();
  else
    ClosePopup(false);
}

void TcxCustomDropDownEdit::FireInitPopup() {
  if (const auto& event = GetActiveDropDownProperties()->OnInitPopup()) event(this);
}

void TcxCustomDropDownEdit::FirePopup() {
  if (const auto& event = GetActiveDropDownProperties()->OnPopup()) event(this);
}

// Names the control that the show message passes on for the focus. The list gets it when the popup
// takes the focus; otherwise the inner edit does, so typing goes on in the editor.
TWinControl* TcxCustomDropDownEdit::GetPopupFocusControl() {
  TcxCustomDropDownEditProperties* properties = GetActiveDropDownProperties();
  if (LookupData() && properties->PopupShowsLookupList() && properties->PopupTakesFocus())
    if (TcxCustomEditListBox* list = LookupData()->GetList()) return list;
  return InnerEdit();
}

// Puts the lookup list into the popup window. Called when the editor's window is created and again
// on each layout, since the lookup data or the properties may have changed in between.
void TcxCustomDropDownEdit::AttachLookupToPopup() {
  if (!LookupData() || !FPopupWindow || IsDesigning()) return;
  if (GetActiveDropDownProperties()->PopupShowsLookupList()) LookupData()->AttachList(FPopupWindow.get());
}

void TcxCustomDropDownEdit::SetPopupContentBounds(const TRect& AClientRect) {
  if (LookupData() && GetActiveDropDownProperties()->PopupShowsLookupList()) LookupData()->SetListBounds(AClientRect);
}

// An in-place editor follows its style, and a stand-alone one follows the style of its first
// button. RefreshContainer calls this each time, so the values are compared first and set only
// when they differ.
void TcxCustomDropDownEdit::refreshPopupLookAndFeel() {
  if (!FPopupLookAndFeel) return;
  TcxLookAndFeelKind kind = lfStandard;
  if (IsInplace()) {
    kind = GetStyle()->LookAndFeel()->Kind();
  } else if (GetViewInfo()->ButtonCount() > 0) {
    kind = kindOfButtonStyle(GetViewInfo()->Button(0)->Style);
  }
  const bool native = GetViewInfo()->NativeStyle;
  if (FPopupLookAndFeel->Kind() != kind) FPopupLookAndFeel->SetKind(kind);
  if (FPopupLookAndFeel->NativeStyle() != native) FPopupLookAndFeel->SetNativeStyle(native);
}

// Copies everything the popup needs from the properties, the style and the view info. It must run
// before CalculateSize, which reads these values.
void TcxCustomDropDownEdit::SetupPopupWindow() {
  TcxCustomDropDownEditProperties* properties = GetActiveDropDownProperties();
  TcxCustomEditPopupWindow* popup = FPopupWindow.get();
  popup->SetOwnerParent(Parent());
  static const Integer alignments[] = {0, 2, 1};  // left, right, centre
  popup->SetHorzAlignment(alignments[static_cast<int>(properties->PopupAlignment())]);
  popup->SetClientEdge(properties->PopupClientEdge());
  popup->SetMinHeight(properties->PopupMinHeight());
  popup->SetMinWidth(properties->PopupMinWidth());
  popup->SetAutoSize(properties->PopupAutoSize());
  popup->SetSizeable(properties->PopupSizeable());
  popup->SetSysPanelStyle(properties->PopupSysPanelStyle());
  TcxCustomDropDownEditData* data = dropDownEditData();
  // An in-place editor with a sizeable popup remembers the size in its edit data and leaves the
  // properties as they are. PopupWindowClosed writes to the same place.
  if (IsInplace() && properties->PopupSizeable() && data) {
    popup->SetPopupWidth(data->Width);
    popup->SetPopupHeight(data->Height);
  } else {
    popup->SetPopupWidth(properties->PopupWidth());
    popup->SetPopupHeight(properties->PopupHeight());
  }
  popup->SetCloseButton(GetStyle()->PopupCloseButton());
  TcxCustomEditViewInfo* info = GetViewInfo();
  popup->SetBorderStyle(info->PopupBorderStyle);
  popup->SetNativeStyle(info->NativeStyle);
  popup->SetShadow(info->Shadow);
}

// The order matters: the list must be attached and the settings copied before the size is taken,
// the position needs the size, and the position chooses the grip corner on which the view info and
// the content area depend. PropertiesChanged also calls this while the popup is open.
void TcxCustomDropDownEdit::LayoutPopupWindow() {
  TcxCustomDropDownEditProperties* properties = GetActiveDropDownProperties();
  FPopupWindow->SetTakesFocus(properties->PopupTakesFocus());
  AttachLookupToPopup();
  SetupPopupWindow();
  FPopupWindow->CalculateSize();
  TPoint p{FPopupWindow->Left(), FPopupWindow->Top()};
  FPopupWindow->CalculatePosition(p);
  FPopupWindow->SetBounds(p.x, p.y, FPopupWindow->Width(), FPopupWindow->Height());
  FPopupWindow->RecalculateViewInfo();
  SetPopupContentBounds(FPopupWindow->PopupClientRect());
}

// Prepares the popup and asks for it to be shown. It is not open yet on return, as the show
// message is handled later from the queue. A refusal by CanDropDown, a missing popup or one
// already open ends the call.
void TcxCustomDropDownEdit::OpenPopup() {
  // Fired before CanDropDown, so a handler that fills the list or changes the properties still has
  // its effect on this opening.
  FireInitPopup();
  if (!CanDropDown() || !FPopupWindow || HasPopupWindow()) return;
  if (LookupData()) LookupData()->ListOpening();
  LayoutPopupWindow();
  // Posting needs a window handle, which a popup that was not shown before may not have.
  FPopupWindow->HandleNeeded();
  PostMessageA(FPopupWindow->WindowHandle(), WM_CXSHOWPOPUPWINDOW,
               reinterpret_cast<WPARAM>(GetPopupFocusControl()), 0);
}

// Runs ACall and raises at most one click if it changed the lookup key. Clicks inside the call are
// locked, and the lock ends with the block so that the final click gets through. The caller must
// make sure that LookupData exists.
template <class F> void TcxCustomDropDownEdit::withKeyWatch(F ACall) {
  Variant oldKey;
  LookupData()->GetKeyValue(oldKey);
  {
    LockClick(true);
    ScopeExit unlock([this] { LockClick(false); });
    ACall();
  }
  Variant newKey;
  LookupData()->GetKeyValue(newKey);
  if (!cxVariantsEqual(oldKey, newKey)) MarkModifiedAndClick();
}

// Takes over the list's selection if asked to, then posts, then closes. Change events stay locked
// to the end, and ScopeExit lifts the lock on every way out.
void TcxCustomDropDownEdit::ClosePopup(bool AAccept) {
  if (!HasPopupWindow()) return;
  LockChangeEvents(true);
  ScopeExit unlock([this] { LockChangeEvents(false); });
  if (AAccept && LookupData()) withKeyWatch([this] { LookupData()->ApplyListSelection(); });
  TcxCustomDropDownEditProperties* properties = GetActiveDropDownProperties();
  // Popups that edit the value themselves are left out here; for them PopupWindowClosed validates
  // and posts after the window has closed.
  if (AAccept && !properties->PopupEditsValue() && properties->ImmediatePost() && CanPostEditValue())
    PostEditValue(true);
  FPopupWindow->CloseUp(false);
}

void TcxCustomDropDownEdit::PopupWindowCloseQuery(TObject*, bool& CanClose) {
  if (const auto& event = GetActiveDropDownProperties()->OnCloseQuery()) event(this, CanClose);
}

// Runs once the window is really visible. The rectangles and the content are laid out again before
// OnPopup fires, so the handler sees the final layout.
void TcxCustomDropDownEdit::PopupWindowShowed(TObject*) {
  RefreshAtCursor(false);
  FPopupWindow->RecalculateViewInfo();
  SetPopupContentBounds(FPopupWindow->PopupClientRect());
  FirePopup();
  RefreshDrawnText();
}

// The common end of every closing that reaches this handler: store the size, reset the list, tell
// the application and post if the popup edited the value.
void TcxCustomDropDownEdit::PopupWindowClosed(TObject*, bool) {
  TcxCustomDropDownEditProperties* properties = GetActiveDropDownProperties();
  // A size is stored only if the user dragged it; otherwise a size computed from the content would
  // become a fixed one at the next opening.
  if (properties->PopupSizeable() && FPopupResized) {
    TcxCustomDropDownEditData* data = dropDownEditData();
    if (IsInplace() && data) {
      data->Sized = true;
      data->Width = FPopupWindow->Width();
      data->Height = FPopupWindow->Height();
    } else {
      properties->SetPopupWidth(FPopupWindow->Width());
      properties->SetPopupHeight(FPopupWindow->Height());
    }
  }
  if (LookupData()) LookupData()->SelectCurrentKeyInList();
  // The highlight of a closed fixed list depends on the popup state, so the editor has to be
  // calculated again.
  if (inputStyle() == tisFixedList) RefreshAtCursor(false);
  // Fired before the value is posted, so a handler can still change what gets posted.
  if (const auto& event = properties->OnCloseUp()) event(this);
  LockChangeEvents(true);
  ScopeExit unlock([this] { LockChangeEvents(false); });
  if (properties->PopupEditsValue() && properties->ImmediatePost() && CanPostEditValue() && ValidateInput(true))
    PostEditValue(false);
}

// Starts the in-place size with that of the properties and marks it as not chosen by the user.
void TcxCustomDropDownEdit::InitializeEditData(TcxCustomEditData* AData) {
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(AData);
  if (!data) return;
  data->Sized = false;
  data->Width = GetActiveDropDownProperties()->PopupWidth();
  data->Height = GetActiveDropDownProperties()->PopupHeight();
}

void TcxCustomDropDownEdit::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::Activate(AEditData);
  auto* data = dynamic_cast<TcxCustomDropDownEditData*>(AEditData);
  // A size the user dragged in an earlier activation still counts, as long as the popup may be
  // sized.
  FPopupResized = data && data->Sized && GetActiveDropDownProperties()->PopupSizeable();
  if (GetActiveDropDownProperties()->ImmediatePopup()) OpenPopup();
}

// Opens the popup on the first typed character and forwards that character to it. This concerns
// popups that take the focus; in the other cases the character goes to the editor.
void TcxCustomDropDownEdit::ActivateByKey(char AKey, TcxCustomEditData*& AEditData) {
  TcxCustomMaskEdit::ActivateByKey(AKey, AEditData);
  TcxCustomDropDownEditProperties* properties = GetActiveDropDownProperties();
  // Codes below 32 are control characters and open nothing.
  if (static_cast<BYTE>(AKey) < 32 || !properties->ImmediateDropDown() || properties->ImmediatePopup() ||
      CanSendActivationChar(AKey))
    return;
  OpenPopup();
  // Posted after the show request to the same window, so the character arrives once the popup has
  // been shown and has the focus.
  if (CanDropDown() && GetPopupFocusControl() && FPopupWindow && FPopupWindow->HandleAllocated())
    PostMessageA(FPopupWindow->WindowHandle(), CM_DROPDOWNPASSCHAR, static_cast<BYTE>(AKey), 0);
}

void TcxCustomDropDownEdit::ActivateByMouse(TShiftState AShift, Integer X, Integer Y,
                                            TcxCustomEditData*& AEditData) {
  // While the activating click is handled, MouseDown must not take it as a click into the text
  // that opens the popup. The flag gets its old value back even if something throws.
  ScopedRestore<bool> keep(FActivatingByMouse);
  FActivatingByMouse = true;
  TcxCustomMaskEdit::ActivateByMouse(AShift, X, Y, AEditData);
}

// False tells ActivateByKey to send the character to the popup instead. That happens when typing
// opens the popup and the popup takes the focus, except for the return character.
bool TcxCustomDropDownEdit::CanSendActivationChar(char AChar) {
  TcxCustomDropDownEditProperties* properties = GetActiveDropDownProperties();
  if (!properties->ImmediateDropDown()) return true;
  return !(properties->PopupTakesFocus() && AChar != '\r');
}

bool TcxCustomDropDownEdit::Deactivate() {
  ClosePopup(false);
  // Remembers with the edit data whether the user sized the popup, so that Activate can pick it up
  // again.
  if (TcxCustomDropDownEditData* data = dropDownEditData()) data->Sized = FPopupResized;
  const bool result = TcxCustomMaskEdit::Deactivate();
  if (FPopupWindow && FPopupWindow->HandleAllocated()) {
    // A popup must never open for an editor that has been left.
    MSG msg;
    // OpenPopup only posts its request, so one may still be waiting here. It is taken out of the
    // queue, whatever number there are.
    while (PeekMessageA(&msg, FPopupWindow->WindowHandle(), WM_CXSHOWPOPUPWINDOW, WM_CXSHOWPOPUPWINDOW, PM_REMOVE)) {
    }
  }
  return result;
}

void TcxCustomDropDownEdit::DoExit() {
  ClosePopup(false);
  TcxCustomMaskEdit::DoExit();
}

void TcxCustomDropDownEdit::FocusChanged() {
  TcxCustomMaskEdit::FocusChanged();
  if (!HasPopupWindow() || IsDestroying()) return;
  // The focus went to another window (of this form or another): the popup closes as when
  // the editor is left. The focus in the editor or in its popup keeps it open.
  HWND focus = GetFocus();
  const bool inEditor = focus && HandleAllocated() && (focus == WindowHandle() || IsChild(WindowHandle(), focus));
  if (!inEditor && !cxIsWindowInPopupTree(FPopupWindow.get(), focus)) ClosePopup(false);
}

void TcxCustomDropDownEdit::CreateWnd() {
  TcxCustomMaskEdit::CreateWnd();
  AttachLookupToPopup();
}

// A one-time test: it clears the mark as it reads it, so the closing click is swallowed once and
// the next press opens the popup again.
bool TcxCustomDropDownEdit::takeClosingClick() {
  if (!FPopupWindow || !FPopupWindow->ClosedByOwnerClick()) return false;
  FPopupWindow->SetClosedByOwnerClick(false);
  return true;
}

void TcxCustomDropDownEdit::DoButtonDown(Integer AButtonVisibleIndex) {
  TcxCustomMaskEdit::DoButtonDown(AButtonVisibleIndex);
  // The press that closed the open popup does not open it again.
  if (takeClosingClick()) return;
  // Other buttons have their own meaning. The visible index is translated first, as hidden buttons
  // shift it.
  if (GetViewInfo()->Button(AButtonVisibleIndex)->ButtonIndex == GetActiveDropDownProperties()->GetPopupButtonIndex())
    OpenPopup();
}

// With an open popup an in-place editor also claims Alt and Ctrl combinations and codes below 32,
// among them Return (13) and Escape (27), which the popup needs for closing.
bool TcxCustomDropDownEdit::IsClickKey(Word Key, TShiftState Shift) {
  if (TcxCustomMaskEdit::IsClickKey(Key, Shift)) return true;
  if (!IsInplace() || !HasPopupWindow()) return false;
  return Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || Key < 32 || Key > 255;
}

// A closed in-place editor leaves navigation keys alone and lets just the wheel move through the
// items.
bool TcxCustomDropDownEdit::CanNavigateLookup(bool AFromWheel) {
  if (IsDestroying() || !InnerEdit()) return false;
  if (IsInplace() && !HasPopupWindow()) return AFromWheel;
  return true;
}

// Changes take effect on an open popup at once by laying it out again. A popup that is no longer
// sizeable forgets that the user had sized it.
void TcxCustomDropDownEdit::PropertiesChanged(TObject* Sender) {
  if (!GetActiveDropDownProperties()->PopupSizeable()) FPopupResized = false;
  if (HasPopupWindow()) LayoutPopupWindow();
  TcxCustomMaskEdit::PropertiesChanged(Sender);
}

bool TcxCustomDropDownEdit::RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                             bool AIsMouseEvent) {
  const bool result = TcxCustomMaskEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  TcxCustomEditViewInfo* info = GetViewInfo();
  if (HasPopupWindow() && info->IsButtonReallyPressed && info->PressedButton == -1) ClosePopup(false);
  // The block is worked out anew only while the left button is up. During a press it keeps its
  // value, so the button does not change its behaviour halfway through a click.
  if (AIsMouseEvent && !(AButton == cxmbLeft && AShift.Contains(ssLeft)))
    FButtonBlocked = HasPopupWindow() && info->IsButtonReallyPressed;
  refreshPopupLookAndFeel();
  return result;
}

// Passes the popup state on to the view data, where Calculate chooses the highlight and
// CanPressButton checks the block.
TcxCustomEditViewData* TcxCustomDropDownEdit::CreateViewData() {
  TcxCustomEditViewData* data = TcxCustomMaskEdit::CreateViewData();
  if (auto* dropDown = dynamic_cast<TcxCustomDropDownEditViewData*>(data)) {
    dropDown->IsPopupOpen = HasPopupWindow();
    dropDown->IsButtonBlocked = FButtonBlocked;
  }
  return data;
}

// Opens the popup on a click into the text where the properties allow it. The tests come in this
// order so that the closing click and the activating click are sorted out first.
void TcxCustomDropDownEdit::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  // A closing click on a button is left for DoButtonDown, which consumes the mark itself.
  if (Button == mbLeft && !GetViewInfo()->IsPointOnButton(TPoint{X, Y}) && takeClosingClick()) return;
  if (FActivatingByMouse || Button != mbLeft) return;
  const TRect content = GetViewInfo()->ContentRect;
  if (PtInRect(&content, TPoint{X, Y}) && GetActiveDropDownProperties()->ClickInTextOpensPopup() &&
      !HasPopupWindow() && !FButtonBlocked && Focused())
    OpenPopup();
}

// With the popup open the wheel is passed on to the list, even if the cursor is elsewhere.
// Returning false means that the wheel was not used here.
bool TcxCustomDropDownEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TcxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!CanNavigateLookup(true) || !HasPopupWindow() || !LookupData() || LookupData()->IsEmpty()) return false;
  TcxCustomEditListBox* list = LookupData()->GetList();
  if (!list || !list->HandleAllocated()) return false;
  SendMessageA(list->WindowHandle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WheelDelta)),
               MAKELPARAM(MousePos.x, MousePos.y));
  return true;
}

// Handles the keys that open and close the popup; the rest go to the inherited method. Setting Key
// to 0 marks it as used.
void TcxCustomDropDownEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const bool alt = Shift.Contains(ssAlt);
  // Alt with Up or Down, or F4 without Alt, toggles the popup. Closing it this way accepts the
  // highlighted row.
  if (((Key == VK_UP || Key == VK_DOWN) && alt) || (Key == VK_F4 && !alt)) {
    if (HasPopupWindow())
      ClosePopup(true);
    else
      OpenPopup();
    Key = 0;
    return;
  }
  if ((Key == VK_RETURN || Key == VK_ESCAPE) && !alt && HasPopupWindow()) {
    SetDropDownClosedByKey(true);
    {
      // Closing with a key counts as a change made by the user. The earlier value is put back
      // afterwards, because the call may be nested in another one.
      const bool wasUserChange = IsUserChange();
      SetUserChange(true);
      ScopeExit restore([this, wasUserChange] { SetUserChange(wasUserChange); });
      // Return accepts only if editing is allowed; Escape closes without accepting.
      ClosePopup(Key == VK_RETURN && RequestEditing());
    }
    // If the close was refused the popup is still open, and the key goes on to the inherited
    // method.
    if (!HasPopupWindow()) {
      bool swallow = true;
      // With lookup data the key is used up only if the displayed text is one of the items. Text
      // that is not in the list lets Return or Escape pass on to the inherited handling as well.
      if (LookupData()) swallow = LookupData()->HasItem(GetDisplayText());
      if (Key == VK_ESCAPE && GetCapture()) ReleaseCapture();
      if (swallow) {
        Key = 0;
        return;
      }
    }
  }
  TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

// Typing a printable character opens the popup. If the popup takes the focus, the character is
// posted to it and removed here; otherwise it goes on to the editor as usual.
void TcxCustomDropDownEdit::DoEditKeyPress(char& Key) {
  TcxCustomDropDownEditProperties* properties = GetActiveDropDownProperties();
  if (static_cast<BYTE>(Key) >= 32 && properties->ImmediateDropDown() && !HasPopupWindow()) {
    SendMessageA(WindowHandle(), CM_DROPDOWNOPEN, 0, 0);
    if (properties->PopupTakesFocus() && CanDropDown() && GetPopupFocusControl() && FPopupWindow &&
        FPopupWindow->HandleAllocated()) {
      PostMessageA(FPopupWindow->WindowHandle(), CM_DROPDOWNPASSCHAR, static_cast<BYTE>(Key), 0);
      Key = 0;
      return;
    }
  }
  TcxCustomMaskEdit::DoEditKeyPress(Key);
}

void TcxCustomDropDownEdit::PasteFromClipboard() {
  // Pasting may be refused or bring in the same text, so the texts are compared and the popup
  // opens only for a real change.
  const std::string before = InnerEdit() ? InnerEdit()->Text() : std::string();
  TcxCustomMaskEdit::PasteFromClipboard();
  const std::string after = InnerEdit() ? InnerEdit()->Text() : std::string();
  if (after == before || !GetActiveDropDownProperties()->ImmediateDropDown() || HasPopupWindow()) return;
  SendMessageA(WindowHandle(), CM_DROPDOWNOPEN, 0, 0);
  // The popup is not open yet, and CMDropDownSyncLookup does nothing for a closed one. Posting
  // puts the sync behind the show request in the queue.
  if (LookupData()) PostMessageA(WindowHandle(), CM_DROPDOWNSYNCLOOKUP, 0, 0);
}

void TcxCustomDropDownEdit::CMDropDownOpen(TMessage&) { OpenPopup(); }

// Brings the list in line with the text after a paste opened the popup. A change of the key is
// reported by withKeyWatch as a single click.
void TcxCustomDropDownEdit::CMDropDownSyncLookup(TMessage&) {
  if (!HasPopupWindow() || !LookupData()) return;
  withKeyWatch([this] { LookupData()->SyncWithText(); });
  const TcxTextInputStyle style = inputStyle();
  // In free text the match mark needs the caret at the end of a text that is an item; a fixed list
  // has it in any case, and the third style leaves it as it was.
  if (style == tisFreeText)
    SetLookupMatchMark(GetSelectionStart() == static_cast<Integer>(GetDisplayText().size()) &&
                       LookupData()->HasItem(GetDisplayText()));
  else if (style == tisFixedList)
    SetLookupMatchMark(true);
}

// ---------------------------------------------------------------------------------------
// The combo box.

RTL_IMPLEMENT_CLASS(TcxCustomComboBoxProperties)

void TcxCustomComboBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomComboBoxProperties*>(Source);
  if (!source) {
    TcxCustomDropDownEditProperties::Assign(Source);
    return;
  }
  // Keeps the update open until the combo box's own fields are copied too, although the inherited
  // Assign has its own pair.
  BeginUpdate();
  ScopeExit end([this] { EndUpdate(); });
  TcxCustomDropDownEditProperties::Assign(Source);
  FDropDownListStyle = source->FDropDownListStyle;
  FDropDownRows = source->FDropDownRows;
  FItemHeight = source->FItemHeight;
  FRevertable = source->FRevertable;
  FOnDrawItem = source->FOnDrawItem;
  FOnMeasureItem = source->FOnMeasureItem;
}

TClass TcxCustomComboBoxProperties::GetEditClass() { return TcxComboBox::StaticClass(); }
TClass TcxCustomComboBoxProperties::GetLookupDataClass() { return TcxComboBoxLookupData::StaticClass(); }
TClass TcxCustomComboBoxProperties::GetPopupWindowClass() { return TcxComboBoxPopupWindow::StaticClass(); }
TClass TcxCustomComboBoxProperties::GetViewDataClass() { return TcxCustomDropDownEditViewData::StaticClass(); }

// Maps the list style to how text may be entered: only from the list by typing, fixed without
// typing, or free for everything else.
TcxTextInputStyle TcxCustomComboBoxProperties::GetInputStyle() {
  switch (FDropDownListStyle) {
    case lsEditFixedList: return tisListText;
    case lsFixedList: return tisFixedList;
    default: return tisFreeText;
  }
}

// Alt is excluded because Alt with Up or Down opens and closes the popup in DoEditKeyDown.
bool TcxCustomComboBoxProperties::IsLookupNavigationKey(Word Key, TShiftState Shift) {
  return !Shift.Contains(ssAlt) && (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT);
}

void TcxCustomComboBoxProperties::SetDropDownListStyle(TcxEditDropDownListStyle Value) {
  changeSetting(FDropDownListStyle, Value);
}

void TcxCustomComboBoxProperties::SetDropDownRows(Integer Value) {
  // A count below 1 is ignored and the old one stays, so at least one row can be shown.
  if (Value >= 1) changeSetting(FDropDownRows, Value);
}

void TcxCustomComboBoxProperties::SetItemHeight(Integer Value) { changeSetting(FItemHeight, Value); }

RTL_IMPLEMENT_CLASS(TcxComboBoxListBox)

TcxCustomComboBox* TcxComboBoxListBox::Combo() const {
  // Finds the combo box by going up the parents to the popup window. Null as long as the list is
  // not inside a popup, which is why each caller tests it.
  for (TWinControl* p = Parent(); p; p = p->Parent())
    if (auto* popup = dynamic_cast<TcxCustomEditPopupWindow*>(p))
      return dynamic_cast<TcxCustomComboBox*>(popup->GetOwnerEdit());
  return nullptr;
}

// A fixed ItemHeight of at least 1 wins over the inherited height, and OnMeasureItem may then
// change either. A negative index stands for no particular row and skips the event.
Integer TcxComboBoxListBox::GetDefaultItemHeight(Integer AIndex) {
  TcxCustomComboBox* combo = Combo();
  TcxCustomComboBoxProperties* properties = combo ? combo->GetActiveComboProperties() : nullptr;
  Integer h = properties && properties->ItemHeight() >= 1 ? properties->ItemHeight()
                                                           : TcxCustomEditListBox::GetDefaultItemHeight(AIndex);
  if (properties && AIndex >= 0)
    if (const auto& event = properties->OnMeasureItem()) event(combo, AIndex, Canvas(), h);
  return h;
}

void TcxComboBoxListBox::MeasureItem(Integer Index, Integer& Height) { Height = GetDefaultItemHeight(Index); }

// Adds up the rows one by one, as OnMeasureItem can give each its own height.
Integer TcxComboBoxListBox::GetHeightForRows(Integer ARowCount) {
  Integer h = 0;
  for (Integer i = 0; i < ARowCount; ++i) h += GetDefaultItemHeight(i);
  return h;
}

std::string TcxComboBoxListBox::GetItemText(Integer AIndex) {
  TcxCustomComboBox* combo = Combo();
  std::string text;
  if (combo && combo->LookupData()) combo->LookupData()->GetItem(AIndex, text);
  return text;
}

// Returns false when there is no handler, which tells the caller that nothing was drawn.
bool TcxComboBoxListBox::CustomDrawItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  TcxCustomComboBox* combo = Combo();
  if (!combo) return false;
  const auto& event = combo->GetActiveComboProperties()->OnDrawItem();
  if (!event) return false;
  TcxCanvas canvas(Canvas());
  event(combo, &canvas, AIndex, ARect, AState);
  return true;
}

// A native list box fixes how it measures rows when its window is created, so the window is
// recreated if a measure handler is set, or if the handler or the item height changed since the
// last time. On the first attachment without a handler there is nothing to compare with.
void TcxComboBoxListBox::ListAttached() {
  TcxCustomComboBox* combo = Combo();
  if (!combo) return;
  TcxCustomComboBoxProperties* properties = combo->GetActiveComboProperties();
  const bool measured = static_cast<bool>(properties->OnMeasureItem());
  const Integer itemHeight = properties->ItemHeight();
  if (measured || (!FFirstRecreation && (measured != FPrevMeasureAssigned || itemHeight != FPrevItemHeight)))
    RecreateWindow();
  FFirstRecreation = false;
  FPrevMeasureAssigned = measured;
  FPrevItemHeight = itemHeight;
}

// Marks the next mouse move to be ignored, because a changed selection can scroll the list under a
// cursor that did not move.
void TcxComboBoxListBox::SetItemIndex(Integer Value) {
  if (TcxCustomComboBox* combo = Combo()) combo->SetSkipNextMouseMove(true);
  TcxCustomEditListBox::SetItemIndex(Value);
}

void TcxComboBoxListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomComboBox* combo = Combo();
  if (combo && combo->SkipNextMouseMove()) {
    // A row chosen by the keyboard does not jump to the resting cursor.
    combo->SetSkipNextMouseMove(false);
    return;
  }
  TcxCustomEditListBox::MouseMove(Shift, X, Y);
}

// Letting go over a row selects it and closes the popup with acceptance. A release outside the
// rows leaves the popup open.
void TcxComboBoxListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomEditListBox::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const Integer row = ItemAtPos(TPoint{X, Y}, true);
  if (row < 0) return;
  if (GetCapture()) ReleaseCapture();
  // The row has to be selected before the close, since ClosePopup(true) takes the value from the
  // list's selection.
  SetItemIndex(row);
  if (TcxCustomComboBox* combo = Combo()) combo->ClosePopup(true);
}

RTL_IMPLEMENT_CLASS(TcxComboBoxLookupData)

void TcxComboBoxLookupData::AttachList(TWinControl* AParent) {
  // The list follows the popup's look, which refreshPopupLookAndFeel keeps up to date, rather than
  // having one of its own.
  TcxCustomTextEditLookupData::AttachList(AParent);
  auto* combo = dynamic_cast<TcxCustomDropDownEdit*>(Edit());
  if (GetList() && combo && combo->PopupLookAndFeel())
    GetList()->LookAndFeel()->SetMasterLookAndFeel(combo->PopupLookAndFeel());
}

// Works out the size at which the list shows up to DropDownRows rows and the widest text. With 20
// items, 8 rows of 16 and a widest text of 100, the height is 128 and the width 104, or 121 with a
// scroll bar of 17. A width hint of 110 is too narrow, so the height becomes 145.
void TcxComboBoxLookupData::GetComboListSizeHint(Integer AWidthHint, TSize& ASize) {
  ASize = TSize{0, 0};
  auto* properties = dynamic_cast<TcxCustomComboBoxProperties*>(textProperties());
  TcxCustomEditListBox* list = GetList();
  if (!properties || !list) return;
  const Integer count = GetItemCount();
  const Integer rows = std::min(count, properties->DropDownRows());
  ASize.cy = list->GetHeightForRows(rows);
  // The canvas measures with its own font, so it must first get the one the list draws with.
  list->Canvas()->Font()->Assign(list->Font());
  Integer widest = 0;
  // Goes through all items and not just the visible rows, since scrolling may bring up a wider
  // one.
  for (Integer i = 0; i < count; ++i) {
    std::string text;
    GetItem(i, text);
    widest = std::max(widest, list->Canvas()->TextWidth(text));
  }
  ASize.cx = widest + 4;
  if (list->HandleAllocated()) {
    // SnapListSize later reads this extent back to find out whether a horizontal scroll bar is
    // needed. It is set before the vertical bar is added, so it covers the text alone.
    SendMessageA(list->WindowHandle(), LB_SETHORIZONTALEXTENT, 0, 0);
    SendMessageA(list->WindowHandle(), LB_SETHORIZONTALEXTENT, ASize.cx, 0);
  }
  if (count > properties->DropDownRows()) ASize.cx += GetSystemMetrics(SM_CXVSCROLL);
  if (AWidthHint > 0 && AWidthHint < ASize.cx) ASize.cy += GetSystemMetrics(SM_CYHSCROLL);
}

// Changes the wanted height so that the list ends at a whole row. All paths return true; without a
// list, or with the size it already has, the wanted size stays.
bool TcxComboBoxLookupData::SnapListSize(TSize& AClientSize) {
  TcxCustomEditListBox* list = GetList();
  if (!list) return true;
  if (AClientSize.cx == list->Width() && AClientSize.cy == list->Height()) return true;
  const Integer count = GetItemCount();
  // An empty list has no rows to snap to: the wanted size stands.
  if (count == 0) return true;
  const Integer vbar = GetSystemMetrics(SM_CXVSCROLL);
  const Integer hbar = GetSystemMetrics(SM_CYHSCROLL);
  const Integer extent =
      list->HandleAllocated() ? static_cast<Integer>(SendMessageA(list->WindowHandle(), LB_GETHORIZONTALEXTENT, 0, 0))
                              : 0;
  // Decides the rounding: a shrinking list keeps the row the edge cuts through, and a growing one
  // takes a row only when it fits completely.
  const bool shrinking = AClientSize.cy < list->Height();
  // Height needed for a given sum of rows. If rows are left over, a vertical bar narrows the text
  // area, and that in turn can call for a horizontal bar whose height is added.
  auto candidate = [&](Integer ASum, bool AMoreRows, bool& AHorzBar) {
    const Integer available = AClientSize.cx - (AMoreRows ? vbar : 0);
    AHorzBar = extent > available;
    return ASum + (AHorzBar ? hbar : 0);
  };
  Integer sum = 0, previous = 0, taken = -1, takenRows = 0;
  bool previousBar = false, takenBar = false;
  // Adds rows until the wanted height is reached. With rows of 16, no bars and a wanted height of
  // 40, the sums are 16, 32 and 48: growing takes 32 and shrinking takes 48. The first row is
  // taken even if it is too tall, so the list does not end up empty.
  for (Integer i = 0; i < count; ++i) {
    sum += list->GetDefaultItemHeight(i);
    bool bar = false;
    const Integer c = candidate(sum, i + 1 < count, bar);
    if (c == AClientSize.cy) {
      taken = c;
      takenRows = i + 1;
      takenBar = bar;
      break;
    }
    if (c > AClientSize.cy) {
      if (shrinking || i == 0) {
        taken = c;
        takenRows = i + 1;
        takenBar = bar;
      } else {
        taken = previous;
        takenRows = i;
        takenBar = previousBar;
      }
      break;
    }
    // The last sum that fits is remembered. If the rows run out, it stands: three rows of 16 stop
    // at 48 even when 100 was wanted.
    previous = c;
    previousBar = bar;
    taken = c;
    takenRows = i + 1;
    takenBar = bar;
  }
  AClientSize.cy = taken;
  // If rows are hidden, the width must at least hold the vertical scroll bar, and twice that when
  // there is a horizontal bar as well.
  if (takenRows < count) AClientSize.cx = std::max(AClientSize.cx, vbar + (takenBar ? vbar : 0));
  return true;
}

RTL_IMPLEMENT_CLASS(TcxComboBoxPopupWindow)

void TcxComboBoxPopupWindow::CalculateSize() {
  TcxCustomEditPopupWindowViewInfo* info = GetViewInfo();
  info->SizeGripCorner = 3;
  // Its size is not thrown away: PopupClientRect below depends on it, and a popup the user has
  // sized keeps it.
  TcxCustomEditPopupWindow::CalculateSize();  // the owner bounds and the base rule first
  auto* combo = dynamic_cast<TcxCustomComboBox*>(GetOwnerEdit());
  if (!combo) return;
  const TRect b = info->GetBorderExtent();
  TSize minimum;
  GetMinSize(minimum);
  TSize content{0, 0};
  combo->CalculatePopupContentSize(content);
  const Integer ownerWidth = width(OwnerBounds());
  const bool resized = Sizeable() && combo->PopupResized();
  const TRect client = PopupClientRect();
  // A dragged width comes first, then the content but at least the editor's width for auto-size,
  // and otherwise the fixed width, with 0 standing for the editor's width.
  Integer w;
  if (resized)
    w = width(client) + b.left + b.right;
  else if (AutoSize())
    w = std::max<Integer>(content.cx + b.left + b.right, ownerWidth);
  else
    w = PopupWidth() > 0 ? PopupWidth() : ownerWidth;
  if (Sizeable() && MinWidth() > 0) w = std::max(w, MinWidth());
  // A fixed height counts for sizeable popups and for those without auto-size. In the remaining
  // cases the rows decide, so the popup shrinks with a short list.
  Integer h;
  if (resized)
    h = height(client) + b.top + b.bottom;
  else if (PopupHeight() > 0 && (Sizeable() || !AutoSize()))
    h = PopupHeight();
  else
    h = content.cy + b.top + b.bottom;
  if (Sizeable() && MinHeight() > 0) h = std::max(h, MinHeight());
  SetBounds(Left(), Top(), std::max<Integer>(w, minimum.cx), std::max<Integer>(h, minimum.cy));
}

RTL_IMPLEMENT_CLASS(TcxCustomComboBoxInnerEdit)

void TcxCustomComboBoxInnerEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Clears the pressed mark before the release is handled on. The combo box raises Click itself
  // when its key changes, so a plain mouse click should not add another.
  if (Button == mbLeft) controlState_.Exclude(csClicked);
  TcxCustomDropDownInnerEdit::MouseUp(Button, Shift, X, Y);
}

RTL_IMPLEMENT_CLASS(TcxCustomComboBox)

TcxCustomComboBox::TcxCustomComboBox(TComponent* AOwner) : TcxCustomDropDownEdit(AOwner) {
  // Click stands for a new value here and not for a mouse click, so the control does not take
  // clicks from the mouse.
  controlStyle_.Exclude(csClickEvents);
}

TClass TcxCustomComboBox::GetPropertiesClass() { return TcxComboBoxProperties::StaticClass(); }

// Asks the lookup data for the size of the list. The hint is passed only for a popup of fixed
// width, where a text that is too wide costs the height of a horizontal bar; 0 means no limit.
void TcxCustomComboBox::CalculatePopupContentSize(TSize& ASize) {
  ASize = TSize{0, 0};
  TcxComboBoxLookupData* lookup = ComboLookupData();
  TcxCustomDropDownEditProperties* properties = GetActiveDropDownProperties();
  if (!lookup || !PopupWindow()) return;
  const TRect b = PopupWindow()->GetViewInfo()->GetBorderExtent();
  Integer hint = 0;
  if (!properties->PopupSizeable() && !properties->PopupAutoSize())
    hint = properties->PopupWidth() >= 1 ? properties->PopupWidth() - b.left - b.right : Width() - b.left - b.right;
  lookup->GetComboListSizeHint(hint, ASize);
}

void TcxCustomComboBox::SetupPopupWindow() {
  TcxCustomDropDownEdit::SetupPopupWindow();
  // Overrides what the inherited method set: a combo box shows the strip exactly when its popup
  // can be sized.
  PopupWindow()->SetSysPanelStyle(GetActiveDropDownProperties()->PopupSizeable());
}

void TcxCustomComboBox::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomDropDownEdit::Activate(AEditData);
  if (LookupData()) LookupData()->SyncWithText();
}

// Follows the typed text in the list and reports a changed key as one click. Clicks are locked
// meanwhile, so the steps in between do not raise their own.
void TcxCustomComboBox::InnerEditChanged(TObject* Sender) {
  if (!LookupData()) {
    TcxCustomDropDownEdit::InnerEditChanged(Sender);
    return;
  }
  Variant oldKey;
  LookupData()->GetKeyValue(oldKey);
  {
    LockClick(true);
    ScopeExit unlock([this] { LockClick(false); });
    TcxCustomDropDownEdit::InnerEditChanged(Sender);
    // A free-text editor with its popup closed is not matched against the list here.
    if (!LookupTyping() && (HasPopupWindow() || inputStyle() == tisListText || inputStyle() == tisFixedList))
      LookupData()->SyncWithText();
  }
  Variant newKey;
  LookupData()->GetKeyValue(newKey);
  if (!cxVariantsEqual(oldKey, newKey)) MarkModifiedAndClick();
}

// The lookup key of a combo box is the item's index; a null or empty key means no item and gives
// -1.
Integer TcxCustomComboBox::GetItemIndex() {
  if (!LookupData()) return -1;
  Variant key;
  LookupData()->GetKeyValue(key);
  return key.IsNull() || key.IsEmpty() ? -1 : key.AsInteger();
}

void TcxCustomComboBox::SetItemIndex(Integer Value) {
  if (!LookupData()) return;
  const Integer old = GetItemIndex();
  {
    LockClick(true);
    ScopeExit unlock([this] { LockClick(false); });
    LookupData()->SetKeyValue(Variant(Value));
  }
  // Compares with the index read back, not with Value, so an index that was not taken over raises
  // no click. The change comes from the program and is therefore not marked as a user's edit.
  if (GetItemIndex() != old) {
    SetModified(false);
    Click();
  }
}

// Forgets a stored height, in the same place where PopupWindowClosed put it. The property's setter
// raises the 0 to the minimum height, while the edit data keeps it as 0.
void TcxCustomComboBox::ResetPopupHeight() {
  TcxCustomDropDownEditProperties* properties = GetActiveDropDownProperties();
  if (IsInplace() && properties->PopupSizeable()) {
    if (TcxCustomDropDownEditData* data = dropDownEditData()) data->Height = 0;
  } else {
    properties->SetPopupHeight(0);
  }
}

// In a revertable combo box with its popup closed, a double click moves on to the next item. A key
// that changed is posted only with ImmediatePost and after validation.
void TcxCustomComboBox::DblClick() {
  TcxCustomDropDownEdit::DblClick();
  if (HasPopupWindow() || !GetActiveComboProperties()->Revertable() || !LookupData()) return;
  LockChangeEvents(true);
  ScopeExit unlock([this] { LockChangeEvents(false); });
  Variant oldKey;
  // Kept because postLookupChange needs the earlier key.
  LookupData()->GetKeyValue(oldKey);
  {
    LockClick(true);
    ScopeExit unlockClick([this] { LockClick(false); });
    LookupData()->Navigate(lnNext, true);
  }
  Variant newKey;
  LookupData()->GetKeyValue(newKey);
  if (!cxVariantsEqual(oldKey, newKey) && CanPostEditValue() && GetActiveProperties()->ImmediatePost() &&
      ValidateInput(true))
    postLookupChange(oldKey);
}

void TcxCustomComboBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The same rule as in the inner edit, for releases that arrive at the combo box itself.
  if (Button == mbLeft) controlState_.Exclude(csClicked);
  TcxCustomDropDownEdit::MouseUp(Button, Shift, X, Y);
}

void TcxCustomComboBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomDropDownEdit::MouseMove(Shift, X, Y);
  // A press on the editor dragged into the open list selects in the list.
  if (!HasPopupWindow() || !HandleAllocated() || GetCapture() != WindowHandle() || !Shift.Contains(ssLeft)) return;
  // Without a created list window there is nothing to hand the press to.
  TcxCustomEditListBox* list = LookupData() ? LookupData()->GetList() : nullptr;
  if (!list || !list->HandleAllocated()) return;
  POINT cursor;
  GetCursorPos(&cursor);
  if (!LookupData()->IsPointOverList(TPoint{cursor.x, cursor.y})) return;
  // The editor must give up the mouse first, because the list box takes the capture for itself
  // when it gets the button press.
  ReleaseCapture();
  const TPoint local = list->ScreenToClient(TPoint{cursor.x, cursor.y});
  SendMessageA(list->WindowHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(local.x, local.y));
}

void TcxCustomComboBox::PopupWindowShowed(TObject* Sender) {
  TcxCustomDropDownEdit::PopupWindowShowed(Sender);
  POINT cursor;
  GetCursorPos(&cursor);
  // A cursor that happens to rest over the list as it opens must not change the selected row, so
  // the first mouse move is ignored.
  if (LookupData() && LookupData()->IsPointOverList(TPoint{cursor.x, cursor.y})) FSkipNextMouseMove = true;
}

// ---------------------------------------------------------------------------------------
// The popup edit.

RTL_IMPLEMENT_CLASS(TcxCustomPopupEditProperties)

TcxCustomPopupEditProperties::TcxCustomPopupEditProperties(TPersistent* AOwner)
    : TcxCustomDropDownEditProperties(AOwner) {
  // These values and the two below equal the defaults published for TcxPopupEditProperties at the
  // end; change them in both places.
  setPopupDefaults(250, 200, 100, 100);
  storePopupAutoSize(true);
  SetPopupSizeable(true);
}

// The control can outlive these properties, so the watch on it is taken back.
TcxCustomPopupEditProperties::~TcxCustomPopupEditProperties() {
  if (FWatcher && FPopupControl) FWatcher->RemoveSender(FPopupControl);
}

TClass TcxCustomPopupEditProperties::GetEditClass() { return TcxPopupEdit::StaticClass(); }

// The control belongs to someone else, so it is watched for being freed. The watcher is made on
// first use, and the old control is taken off before the new one is added.
void TcxCustomPopupEditProperties::SetPopupControl(TControl* Value) {
  if (Value == FPopupControl) return;
  if (!FWatcher) {
    FWatcher.reset(New<TcxFreeNotificator>(nullptr));
    FWatcher->SetOnFreeNotification(
        TcxFreeNotificator::TFreeNotificationEvent(this, &TcxCustomPopupEditProperties::controlFreed));
  }
  if (FPopupControl) FWatcher->RemoveSender(FPopupControl);
  FPopupControl = Value;
  if (FPopupControl) FWatcher->AddSender(FPopupControl);
}

void TcxCustomPopupEditProperties::Assign(TPersistent* Source) {
  TcxCustomDropDownEditProperties::Assign(Source);
  // Copies the pointer and not the control: both properties then refer to the same one.
  if (auto* source = dynamic_cast<TcxCustomPopupEditProperties*>(Source)) SetPopupControl(source->PopupControl());
}

RTL_IMPLEMENT_CLASS(TcxCustomPopupEdit)

TClass TcxCustomPopupEdit::GetPropertiesClass() { return TcxPopupEditProperties::StaticClass(); }

// Closes the popup while its handlers are still attached, as the inherited method detaches them.
// The control is handed back in any case, which also covers a popup that was laid out but not yet
// shown.
void TcxCustomPopupEdit::BeforeDestruction() {
  if (HasPopupWindow()) {
    ClosePopup(false);
  }
  RestorePopupControl();
  TcxCustomDropDownEdit::BeforeDestruction();
}

// Refuses a control that is the popup itself, this editor or a container of it, since moving such
// a control into the popup would make it its own ancestor. The test comes before the application's
// event.
void TcxCustomPopupEdit::FireInitPopup() {
  TControl* control = GetActivePopupProperties()->PopupControl();
  if (control) {
    bool circular = control == PopupWindow() || control == this;
    if (auto* container = dynamic_cast<TWinControl*>(control); container && !circular)
      circular = container->ContainsControl(this);
    if (circular) throw Exception(cxGetResourceString(&scxEditCircularReferenceError));
  }
  TcxCustomDropDownEdit::FireInitPopup();
}

TWinControl* TcxCustomPopupEdit::GetPopupFocusControl() {
  // A control without a window cannot take the focus and gives null.
  return dynamic_cast<TWinControl*>(GetActivePopupProperties()->PopupControl());
}

// The control's present size is the content size, so it has to be read before the control is
// aligned to the popup.
void TcxCustomPopupEdit::CalculatePopupContentSize(TSize& ASize) {
  TControl* control = GetActivePopupProperties()->PopupControl();
  ASize = control ? TSize{control->Width(), control->Height()} : TSize{0, 0};
}

void TcxCustomPopupEdit::SetPopupContentBounds(const TRect& AClientRect) {
  if (TControl* control = GetActivePopupProperties()->PopupControl())
    control->SetBounds(AClientRect.left, AClientRect.top, width(AClientRect), height(AClientRect));
}

void TcxCustomPopupEdit::SavePopupControlState() {
  TControl* control = GetActivePopupProperties()->PopupControl();
  // Layout can run again while the popup is open. Saving a second time would record the popup as
  // the control's original parent and lose the real one.
  if (!control || FSavedControl == control) return;
  FSavedControl = control;
  FSavedAlign = control->Align();
  FSavedBounds = control->BoundsRect();
  FSavedParent = control->Parent();
  FSavedVisible = control->Visible();
  if (auto* form = dynamic_cast<TCustomForm*>(control)) {
    FSavedBorderStyle = form->BorderStyle();
    // A form is shown inside the popup without a frame of its own; the old style was kept for the
    // way back.
    form->SetBorderStyle(bsNone);
  }
}

void TcxCustomPopupEdit::RestorePopupControl() {
  TControl* control = FSavedControl;
  // The pointer is compared before it is used. If the property now names another control, the
  // saved state is merely forgotten.
  if (!control || control != GetActivePopupProperties()->PopupControl()) {
    FSavedControl = nullptr;
    return;
  }
  // Cleared before the control is touched, so a call that comes back here during the move finds
  // nothing left to do.
  FSavedControl = nullptr;
  // Hidden while it moves, so the steps in between are not seen. The saved visibility comes last.
  control->SetVisible(false);
  control->SetParent(FSavedParent);
  // The alignment has to be put back before the bounds, as alClient would override them.
  control->SetAlign(FSavedAlign);
  control->SetBounds(FSavedBounds.left, FSavedBounds.top, width(FSavedBounds), height(FSavedBounds));
  if (auto* form = dynamic_cast<TCustomForm*>(control)) form->SetBorderStyle(FSavedBorderStyle);
  control->SetVisible(FSavedVisible);
}

// Without a control there is nothing to lay out. Otherwise the control is saved, moved into the
// popup and measured at its own size by the inherited method.
void TcxCustomPopupEdit::LayoutPopupWindow() {
  TControl* control = GetActivePopupProperties()->PopupControl();
  if (!control) return;
  SavePopupControlState();
  control->SetParent(PopupWindow());
  control->SetVisible(true);
  TcxCustomDropDownEdit::LayoutPopupWindow();
  // Aligned only after the layout. Earlier, the control would take the size of the popup, and
  // auto-size would measure that instead.
  control->SetAlign(alClient);
}

void TcxCustomPopupEdit::PopupWindowClosed(TObject* Sender, bool ACloseQuery) {
  // Done first, so the control is back with its own parent when OnCloseUp fires.
  RestorePopupControl();
  TcxCustomDropDownEdit::PopupWindowClosed(Sender, ACloseQuery);
}

// ---------------------------------------------------------------------------------------
// Published classes and registration.

RTL_BEGIN_CLASS(TcxComboBoxProperties)
  using T = TcxComboBoxProperties;
  // Properties whose accessors do not share the published name are bound by hand, such as
  // Alignment to HorzAlignment and EditMask to GetEditMask.
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(BeepOnError).Default(false);
  b.Property("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  PUBLISH(CaseInsensitive).Default(true);
  PUBLISH(CharCase).Default(ecNormal);
  PUBLISH(DropDownAutoWidth).Default(true);
  PUBLISH(DropDownListStyle).Default(lsEditList);
  PUBLISH(DropDownRows).Default(8);
  PUBLISH(DropDownSizeable).Default(false);
  PUBLISH(DropDownWidth).Default(0);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(IgnoreMaskBlank).Default(false);
  PUBLISH(ImmediateDropDown).Default(true);
  PUBLISH(ImmediatePost).Default(false);
  PUBLISH(ImmediateUpdateText).Default(false);
  PUBLISH(ItemHeight).Default(0);
  PUBLISH(Items);
  PUBLISH(MaskKind).Default(emkStandard);
  b.Property("EditMask", &T::GetEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  b.Property("MaxLength", &T::GetMaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  PUBLISH(OEMConvert).Default(false);
  PUBLISH(PopupAlignment).Default(taLeftJustify);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(Revertable).Default(false);
  PUBLISH(Sorted).Default(false);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(ValidateOnEnter).Default(true);
  PUBLISH(OnChange);
  PUBLISH(OnCloseUp);
  PUBLISH(OnDrawItem);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnInitPopup);
  PUBLISH(OnMeasureItem);
  PUBLISH(OnNewLookupDisplayText);
  PUBLISH(OnPopup);
  PUBLISH(OnValidate);
RTL_END_CLASS

RTL_BEGIN_CLASS(TcxPopupEditProperties)
  using T = TcxPopupEditProperties;
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(BeepOnError).Default(false);
  b.Property("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  PUBLISH(CaseInsensitive).Default(true);
  PUBLISH(CharCase).Default(ecNormal);
  PUBLISH(EchoMode).Default(eemNormal);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(IgnoreMaskBlank).Default(false);
  PUBLISH(ImmediateDropDown).Default(true);
  PUBLISH(ImmediatePopup).Default(true);
  PUBLISH(LookupItems);
  b.Property("LookupItemsSorted", &T::GetLookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  b.Property("MaxLength", &T::GetMaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  PUBLISH(MaskKind).Default(emkStandard);
  b.Property("EditMask", &T::GetEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  PUBLISH(OEMConvert).Default(false);
  PUBLISH(PopupAlignment).Default(taLeftJustify);
  PUBLISH(PopupAutoSize).Default(true);
  PUBLISH(PopupClientEdge).Default(false);
  PUBLISH(PopupControl);
  // This default, like those of the minimums and the width, repeats the numbers passed to
  // setPopupDefaults in the constructor.
  PUBLISH(PopupHeight).Default(200);
  PUBLISH(PopupMinHeight).Default(100);
  PUBLISH(PopupMinWidth).Default(100);
  PUBLISH(PopupSizeable).Default(true);
  PUBLISH(PopupSysPanelStyle).Default(false);
  PUBLISH(PopupWidth).Default(250);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(ValidateOnEnter).Default(true);
  PUBLISH(OnChange);
  PUBLISH(OnCloseQuery);
  PUBLISH(OnCloseUp);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnInitPopup);
  PUBLISH(OnPopup);
  PUBLISH(OnValidate);
RTL_END_CLASS

RTL_BEGIN_CLASS(TcxComboBox)
  publishTextEditControl(b);
RTL_END_CLASS

RTL_BEGIN_CLASS(TcxPopupEdit)
  publishTextEditControl(b);
RTL_END_CLASS

namespace cxDropDownEditUnit {

// Makes both editors known under their localised names; Finalize takes them out again.
void Initialize() {
  cxGetEditorRegistry()->Register(TcxComboBoxProperties::StaticClass(), cxGetResourceString(&scxEditRegComboBox));
  cxGetEditorRegistry()->Register(TcxPopupEditProperties::StaticClass(), cxGetResourceString(&scxEditRegPopupEdit));
}

void Finalize() {
  // At shutdown the list may already be gone, and then there is nothing to take out. Otherwise the
  // classes leave in the reverse order of Initialize.
  if (!cxEditPropertiesList) return;
  cxGetEditorRegistry()->Unregister(TcxPopupEditProperties::StaticClass());
  cxGetEditorRegistry()->Unregister(TcxComboBoxProperties::StaticClass());
}

}  // namespace cxDropDownEditUnit
