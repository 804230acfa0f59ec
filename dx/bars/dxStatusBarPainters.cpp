// The status bar painters: the base (top strip, border bands, classic grip), standard
// (3D edges), flat (shadow frames), office (gradient, darkened frames, dotted grip) and
// themed (the platform's visual style for status bars).
#include <vssym32.h>

#include "cx/foundation/dxOffice11.h"
#include "dx/bars/dxStatusBar.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"

namespace {

// A positive DX or DY draws in both sides: (0,0,100,20) with 1 and 1 becomes (1,1,99,19). R is a
// copy, so the caller's rectangle stays as it was.
TRect shrunk(TRect R, Integer DX, Integer DY) {
  InflateRect(R, -DX, -DY);
  return R;
}

// The grip frame control drawn onto the target with its button-face pixels left out, so
// whatever lies under the grip (a coloured panel) shows between its lines.
void drawTransparentSizeGrip(HDC DC, const TRect& R) {
  const Integer w = R.right - R.left, h = R.bottom - R.top;
  if (w <= 0 || h <= 0) return;
  // Destruction runs against the order of declaration: the selections end first, then the contexts
  // go, then the bitmaps. GDI doesn't delete a bitmap that is still selected into a context, so
  // keep this order.
  GdiBitmap backBitmap(CreateCompatibleBitmap(DC, w, h));
  GdiBitmap gripBitmap(CreateCompatibleBitmap(DC, w, h));
  GdiBitmap maskBitmap(CreateBitmap(w, h, 1, 1, nullptr));
  MemoryDC back(DC), grip(DC), mask(DC);
  GdiSelection backSelection(back, backBitmap.Handle());
  GdiSelection gripSelection(grip, gripBitmap.Handle());
  GdiSelection maskSelection(mask, maskBitmap.Handle());
  BitBlt(back, 0, 0, w, h, DC, R.left, R.top, SRCCOPY);
  RECT gripRect{0, 0, w, h};
  DrawFrameControl(grip, &gripRect, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  // Button-face pixels become 1 in the mask, all others 0.
  SetBkColor(grip, ColorToRGB(clBtnFace));
  // A blit from colour to monochrome compares with the source context's background colour, so it
  // must run before that colour is set to white below.
  BitBlt(mask, 0, 0, w, h, grip, 0, 0, SRCCOPY);
  SetBkColor(back, RGB(255, 255, 255));
  SetTextColor(back, RGB(0, 0, 0));
  SetBkColor(grip, RGB(255, 255, 255));
  SetTextColor(grip, RGB(0, 0, 0));
  // From monochrome to colour, a 1 takes the target's background colour, white here, and a 0 its
  // text colour, black. MERGEPAINT ORs in the inverted mask: the backdrop stays where the mask is
  // 1 and turns white under the grip lines.
  BitBlt(back, 0, 0, w, h, mask, 0, 0, MERGEPAINT);
  // The grip gets the opposite treatment: button-face pixels turn white and the lines keep their
  // colours.
  BitBlt(grip, 0, 0, w, h, mask, 0, 0, SRCPAINT);
  // White is neutral in an AND, so the backdrop comes through between the lines and the grip's
  // colours come through on them.
  BitBlt(back, 0, 0, w, h, grip, 0, 0, SRCAND);
  BitBlt(DC, R.left, R.top, w, h, back, 0, 0, SRCCOPY);
}

// The status bar's theme with a screen device context for measuring.
TSize statusThemePartSize(Integer APart) {
  TSize size{0, 0};
  TdxTheme theme = dxGetThemeHandle(totStatus);
  // A missing theme and a failed size query both yield 0 by 0, so callers get an empty size and no
  // error.
  if (!theme) return size;
  HDC DC = GetDC(nullptr);
  ScopeExit release([&] { ReleaseDC(nullptr, DC); });
  SIZE s{0, 0};
  if (SUCCEEDED(dxGetThemePartSize(theme, DC, APart, 0, nullptr, TS_TRUE, &s))) size = TSize{s.cx, s.cy};
  return size;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TdxStatusBarPainter.

TdxStatusBarPainterClass TdxStatusBarPainter::Instance() {
  // One const instance is built on the first call and shared by later callers, so whatever depends
  // on a bar has to arrive as a parameter.
  static const TdxStatusBarPainter instance;
  return &instance;
}

// Must match what DrawBorder takes off R. A top strip of 2 and a border of 1 give left 1, top 3,
// right 1, bottom 1.
TRect TdxStatusBarPainter::GetContentOffsets(TdxCustomStatusBar* AStatusBar) const {
  const Integer border = AStatusBar->BorderWidth();
  return TRect{border, GetTopBorderHeight() + border, border, border};
}

// R is narrowed band by band and comes back as the area inside the border. For (0,0,100,20) with a
// strip of 2 and a border of 1 the result is (1,3,99,19).
void TdxStatusBarPainter::DrawBorder(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, TRect& R) const {
  FillBackground(AStatusBar, ACanvas, Rect(R.left, R.top, R.right, R.top + GetTopBorderHeight()));
  R.top += GetTopBorderHeight();
  const Integer border = AStatusBar->BorderWidth();
  if (border < 1) return;
  ACanvas->SetBrushColor(AStatusBar->Color());
  ACanvas->FillRectangle(Rect(R.left, R.top, R.right, R.top + border));
  R.top += border;
  ACanvas->FillRectangle(Rect(R.left, R.bottom - border, R.right, R.bottom));
  R.bottom -= border;
  // The side bands run between the already reduced top and bottom, so they don't paint the corners
  // a second time.
  ACanvas->FillRectangle(Rect(R.left, R.top, R.left + border, R.bottom));
  R.left += border;
  ACanvas->FillRectangle(Rect(R.right - border, R.top, R.right, R.bottom));
  R.right -= border;
}

void TdxStatusBarPainter::DrawEmptyPanel(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const {
  TRect content = R;
  DrawPanelBorder(AStatusBar, dxpbLowered, ACanvas, content);
  FillPanel(AStatusBar, nullptr, ACanvas, content);
}

// After the bevel, the content is offered to the panel's draw event, then to its style, and last
// gets a plain fill. An event that leaves done false is followed by the normal content.
// DrawPanelBorder shrinks content, so these steps work inside the bevel.
void TdxStatusBarPainter::DrawPanel(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanel* APanel, TcxCanvas* ACanvas,
                                    const TRect& R) const {
  TRect content = R;
  if (!APanel) {
    DrawPanelBorder(AStatusBar, dxpbLowered, ACanvas, content);
    FillPanel(AStatusBar, nullptr, ACanvas, content);
    return;
  }
  if (!APanel->Visible()) {
    // A hidden panel keeps its place, without bevel.
    FillPanel(AStatusBar, nullptr, ACanvas, content);
    return;
  }
  DrawPanelBorder(AStatusBar, GetPanelBevel(APanel), ACanvas, content);
  bool done = false;
  if (APanel->OnDrawPanel()) APanel->OnDrawPanel()(APanel, ACanvas, content, done);
  if (done) return;
  if (TdxStatusBarPanelStyle* style = APanel->PanelStyle())
    style->DrawContent(ACanvas, content, this);
  else
    FillPanel(AStatusBar, APanel, ACanvas, content);
}

// The grip sits in the lower right corner, one pixel in from the edge, which leaves the outermost
// row and column to the bevel repair below.
void TdxStatusBarPainter::DrawSizeGrip(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const {
  const TRect inner = shrunk(R, 1, 1);
  const TSize grip = GetSizeGripSize();
  drawTransparentSizeGrip(ACanvas->Handle(), Rect(inner.right - grip.cx, inner.bottom - grip.cy, inner.right,
                                                  inner.bottom));
  // The panel bevel under the grip's corner disappears.
  const TSize line = GetSizeGripLineSize();
  ACanvas->SetBrushColor(AStatusBar->Color());
  // With R ending at 100,20, inner ends at 99,19: this call clears row 19 through column 99, the
  // next one column 99 above it, so the corner pixel is painted once.
  ACanvas->FillRectangle(Rect(inner.right - line.cx, inner.bottom, inner.right + 1, inner.bottom + 1));
  ACanvas->FillRectangle(Rect(inner.right, inner.bottom - line.cy, inner.right + 1, inner.bottom));
}

void TdxStatusBarPainter::FillBackground(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->SetBrushColor(AStatusBar->Color());
  ACanvas->FillRectangle(R);
}

// A style with its own bevels gets none from the painter, or the panel would carry two frames.
TdxStatusBarPanelBevel TdxStatusBarPainter::GetPanelBevel(TdxStatusBarPanel* APanel) const {
  if (!APanel) return dxpbLowered;
  if (APanel->PanelStyle() && APanel->PanelStyle()->HasOwnBevels()) return dxpbNone;
  return APanel->Bevel();
}

TColor TdxStatusBarPainter::GetPanelColor(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanel* APanel) const {
  if (APanel && APanel->PanelStyle()) return APanel->PanelStyle()->Color();
  return AStatusBar->Color();
}

// ---------------------------------------------------------------------------------------
// TdxStatusBarStandardPainter.

TdxStatusBarPainterClass TdxStatusBarStandardPainter::Instance() {
  static const TdxStatusBarStandardPainter instance;
  return &instance;
}

void TdxStatusBarStandardPainter::DrawPanelBorder(TdxCustomStatusBar*, TdxStatusBarPanelBevel ABevel,
                                                  TcxCanvas* ACanvas, TRect& R) const {
  if (ABevel == dxpbNone) return;
  // A bevel that is neither none nor lowered is drawn raised. BF_ADJUST below makes DrawEdge
  // shrink R by the edge, which leaves DrawPanel the inner area to fill.
  const UINT edge = ABevel == dxpbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER;
  DrawEdge(ACanvas->Handle(), &R, edge, BF_RECT | BF_ADJUST);
}

void TdxStatusBarStandardPainter::DrawPanelSeparator(TdxCustomStatusBar* AStatusBar, TcxCanvas* ACanvas,
                                                     const TRect& R) const {
  ACanvas->SetBrushColor(AStatusBar->Color());
  ACanvas->FillRectangle(R);
}

void TdxStatusBarStandardPainter::FillPanel(TdxCustomStatusBar* AStatusBar, TdxStatusBarPanel* APanel,
                                            TcxCanvas* ACanvas, const TRect& R) const {
  ACanvas->SetBrushColor(GetPanelColor(AStatusBar, APanel));
  ACanvas->FillRectangle(R);
}

// ---------------------------------------------------------------------------------------
// TdxStatusBarFlatPainter.

TdxStatusBarPainterClass TdxStatusBarFlatPainter::Instance() {
  static const TdxStatusBarFlatPainter instance;
  return &instance;
}

// Lowered and raised panels look alike here; the bevel just decides whether there is a frame. R
// shrinks by the frame's one pixel, so the fill that follows doesn't cover it.
void TdxStatusBarFlatPainter::DrawPanelBorder(TdxCustomStatusBar*, TdxStatusBarPanelBevel ABevel, TcxCanvas* ACanvas,
                                              TRect& R) const {
  if (ABevel == dxpbNone) return;
  ACanvas->DrawFrame(R, clBtnShadow);
  InflateRect(R, -1, -1);
}

// ---------------------------------------------------------------------------------------
// TdxStatusBarOffice11Painter.

TdxStatusBarPainterClass TdxStatusBarOffice11Painter::Instance() {
  static const TdxStatusBarOffice11Painter instance;
  return &instance;
}

// One pixel a side, whatever the bar's BorderWidth, to match the inset that DrawBorder applies to
// R.
TRect TdxStatusBarOffice11Painter::GetContentOffsets(TdxCustomStatusBar*) const { return TRect{1, 1, 1, 1}; }

void TdxStatusBarOffice11Painter::DrawBorder(TdxCustomStatusBar*, TcxCanvas* ACanvas, TRect& R) const {
  dxFillDoubleGradientRect(ACanvas->Handle(), R, Office11BarColor1, false, Office11BarColor2);
  InflateRect(R, -1, -1);
}

void TdxStatusBarOffice11Painter::DrawPanelBorder(TdxCustomStatusBar*, TdxStatusBarPanelBevel ABevel,
                                                  TcxCanvas* ACanvas, TRect& R) const {
  if (ABevel == dxpbNone) return;
  ACanvas->DrawFrame(R, dxBlendColors(Office11BarColor2, clBlack, 90));
  InflateRect(R, -1, -1);
}

void TdxStatusBarOffice11Painter::DrawSizeGrip(TdxCustomStatusBar*, TcxCanvas* ACanvas, const TRect& R) const {
  // No horizontal inset: the grip touches the right edge but stays one pixel above the bottom.
  const TRect inner = shrunk(R, 0, 1);
  const TSize grip = GetSizeGripSize();
  dxDrawOffice11SizeGrip(ACanvas->Handle(),
                         Rect(inner.right - grip.cx, inner.bottom - grip.cy, inner.right, inner.bottom));
}

// ---------------------------------------------------------------------------------------
// TdxStatusBarXPPainter.

TdxStatusBarPainterClass TdxStatusBarXPPainter::Instance() {
  static const TdxStatusBarXPPainter instance;
  return &instance;
}

TRect TdxStatusBarXPPainter::GetContentOffsets(TdxCustomStatusBar*) const {
  return TRect{0, GetTopBorderHeight(), 0, 0};
}

TSize TdxStatusBarXPPainter::GetSizeGripSize() const { return statusThemePartSize(SP_GRIPPER); }

Integer TdxStatusBarXPPainter::GetSeparatorWidth() const { return statusThemePartSize(SP_PANE).cx; }

// Part 0 is the bar's whole background and goes under the panels too. Then R.top alone moves down,
// in step with GetContentOffsets.
void TdxStatusBarXPPainter::DrawBorder(TdxCustomStatusBar*, TcxCanvas* ACanvas, TRect& R) const {
  dxDrawThemeBackground(dxGetThemeHandle(totStatus), ACanvas->Handle(), 0, 0, &R, nullptr);
  R.top += GetTopBorderHeight();
}

void TdxStatusBarXPPainter::DrawPanelSeparator(TdxCustomStatusBar*, TcxCanvas* ACanvas, const TRect& R) const {
  dxDrawThemeBackground(dxGetThemeHandle(totStatus), ACanvas->Handle(), SP_PANE, 0, &R, nullptr);
}

void TdxStatusBarXPPainter::DrawSizeGrip(TdxCustomStatusBar*, TcxCanvas* ACanvas, const TRect& R) const {
  const TRect inner = shrunk(R, 1, 0);
  const TSize grip = GetSizeGripSize();
  const TRect gripRect = Rect(inner.right - grip.cx, inner.bottom - grip.cy, inner.right, inner.bottom);
  dxDrawThemeBackground(dxGetThemeHandle(totStatus), ACanvas->Handle(), SP_GRIPPER, 0, &gripRect, nullptr);
}
