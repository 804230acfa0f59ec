// dxBarShadows: the soft shadow a menu casts right of and below itself, made of up to
// five small top-level strips the mouse passes through: per-pixel alpha where the system
// offers layered windows and the screen has more than 256 colours, else plain strips in
// the button-shadow colour. A menu hanging from its item casts the shadow of the union of
// both, so that none falls on the item.
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarInternal.h"
#include "dx/bars/dxBarLookPainters.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarShadows.h"
#include "dx/bars/dxBarTypes.h"

using dxBarDraw::isEmptyRect;

namespace {

bool layeredWindowsUsable() {
  HDC dc = GetDC(nullptr);
  Integer bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  ReleaseDC(nullptr, dc);
  return bits > 8 && GetProcAddress(GetModuleHandleA("user32.dll"), "UpdateLayeredWindow") != nullptr;
}

}  // namespace

// --- Looks: which bar windows cast a shadow.

bool TdxBarItemControlFlatPainter::AllowsShadow(const TCustomdxBarControl* Bar) const {
  if (Bar->IsMenu()) return true;
  auto* toolbar = dynamic_cast<const TdxBarControl*>(Bar);
  return toolbar && toolbar->DockingStyle() == dsNone;
}

bool TdxBarItemControlXPPainter::AllowsShadow(const TCustomdxBarControl* Bar) const {
  if (Bar->IsMenu()) return true;
  auto* toolbar = dynamic_cast<const TdxBarControl*>(Bar);
  return toolbar && toolbar->DockingStyle() == dsNone;
}

// --- Shadow.

TdxBarShadow::TdxBarShadow(TCustomdxBarControl* Owner) : FOwner(Owner), FTransparent(layeredWindowsUsable()) {}

TdxBarShadow::~TdxBarShadow() {
  for (auto& part : FParts) part.reset();
}

Integer TdxBarShadow::PartCount() const {
  Integer n = 0;
  for (const auto& part : FParts)
    if (part) ++n;
  return n;
}

// The first rectangle becomes the upper (or left) one of the two.
void TdxBarShadow::SetBounds(const TRect& OwnerRect, const TRect& WindowRect) {
  FFirst = OwnerRect;
  FSecond = WindowRect;
  FHorizontal = isEmptyRect(OwnerRect) || OwnerRect.bottom == WindowRect.top || OwnerRect.top == WindowRect.bottom;
  bool exchange = !isEmptyRect(OwnerRect) &&
                  ((FHorizontal && OwnerRect.top == WindowRect.bottom) || (!FHorizontal && OwnerRect.left == WindowRect.right));
  if (exchange) std::swap(FFirst, FSecond);
  Refresh();
}

void TdxBarShadow::addPart(const TRect& R, Byte Corners, Byte Kind) {
  if (isEmptyRect(R)) return;
  for (auto& part : FParts) {
    if (part) continue;
    part = std::make_unique<TdxBarShadowPart>(this, Corners, Kind);
    part->SetPartBounds(R);
    return;
  }
}

void TdxBarShadow::Refresh() {
  for (auto& part : FParts) part.reset();
  const TRect& F = FFirst;
  const TRect& W = FSecond;
  Integer s = Size();
  bool noFirst = isEmptyRect(F);
  if (FHorizontal) {
    // With the owner item above (or none): its right edge, the window's bottom, the parts
    // of the item's bottom that stick out, and the window's right edge.
    const TRect* upper = &F;
    const TRect* lower = &W;
    if (noFirst) {
      addPart(Rect(W.left + s, W.bottom, W.right + s, W.bottom + s), 1 | 2, 0);
      addPart(Rect(W.right, W.top + s, W.right + s, W.bottom), 4, 1);
      return;
    }
    addPart(Rect(upper->right, upper->top + s, upper->right + s, upper->bottom), 4, 1);
    addPart(Rect(lower->left + s, lower->bottom, lower->right + s, lower->bottom + s), 1 | 2, 0);
    if (upper->left + s < lower->left) addPart(Rect(upper->left + s, upper->bottom, lower->left, upper->bottom + s), 1, 0);
    if (lower->right < upper->right)
      addPart(Rect(lower->right, upper->bottom, upper->right + s, upper->bottom + s), 2, 0);
    if (upper->right < lower->right) addPart(Rect(lower->right, lower->top + s, lower->right + s, lower->bottom), 4, 1);
    else addPart(Rect(lower->right, lower->top, lower->right + s, lower->bottom), 0, 1);
    return;
  }
  addPart(Rect(W.right, W.top + s, W.right + s, W.bottom), 4, 1);
  if (F.top + s < W.top) addPart(Rect(F.right, F.top + s, F.right + s, W.top), 4, 1);
  if (W.bottom < F.bottom) {
    addPart(Rect(F.left + s, F.bottom, F.right + s, F.bottom + s), 1 | 2, 0);
    addPart(Rect(F.right, W.bottom, F.right + s, F.bottom), 0, 1);
  } else {
    addPart(Rect(F.left + s, F.bottom, F.right, F.bottom + s), 1, 0);
  }
  if (F.bottom < W.bottom) addPart(Rect(W.left + s, W.bottom, W.right + s, W.bottom + s), 1 | 2, 0);
  else addPart(Rect(W.left, W.bottom, W.right + s, W.bottom + s), 2, 0);
}

void TdxBarShadow::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  for (auto& part : FParts) {
    if (!part) continue;
    if (Value) part->ShowPart();
    else part->HidePart();
  }
}

// --- Shadow parts.

RTL_BEGIN_CLASS(TdxBarShadowPart)
  b.Message(WM_NCHITTEST, &TdxBarShadowPart::WMNCHitTest);
RTL_END_CLASS

TdxBarShadowPart::TdxBarShadowPart(TdxBarShadow* Shadow, Byte Corners, Byte Kind)
    : TCustomControl(nullptr), FShadow(Shadow), FCorners(Corners), FKind(Kind) {
  SetVisible(false);
}

void TdxBarShadowPart::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP;
  if (FShadow->Transparent()) Params.ExStyle |= WS_EX_LAYERED;
  Params.ExStyle |= WS_EX_TOOLWINDOW;
  TCustomdxBarControl* owner = FShadow->Owner();
  HWND ownerWindow = owner->HandleAllocated() ? owner->Handle() : nullptr;
  if (ownerWindow && (GetWindowLongA(ownerWindow, GWL_EXSTYLE) & WS_EX_TOPMOST)) Params.ExStyle |= WS_EX_TOPMOST;
  Params.WndParent = ownerWindow;
  Params.WindowClass.style = 0;
}

bool TdxBarShadowPart::IsValid() const {
  if (FCorners == 0) return true;
  Integer s = FShadow->Size();
  return Width() >= s && Height() >= s;
}

void TdxBarShadowPart::SetPartBounds(const TRect& R) {
  SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  if (FShadow->Visible()) ShowPart();
}

// 15 per pixel from the far side towards the edge casting the shadow, faded over s pixels
// at each marked end.
std::vector<Byte> TdxBarShadowPart::AlphaImage() const {
  Integer w = Width(), h = Height(), s = FShadow->Size();
  std::vector<Byte> alpha(static_cast<size_t>(std::max<Integer>(w, 0) * std::max<Integer>(h, 0)));
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      Integer a = FKind == 0 ? 15 * (h - y) : 15 * (w - x);
      if (FKind == 0) {
        if ((FCorners & 1) && x < s) a = MulDiv(a, x + 1, s + 1);
        if ((FCorners & 2) && w - 1 - x < s) a = MulDiv(a, w - 1 - x + 1, s + 1);
      } else if ((FCorners & 4) && y < s) {
        a = MulDiv(a, y + 1, s + 1);
      }
      alpha[static_cast<size_t>(y * w + x)] = static_cast<Byte>(std::clamp<Integer>(a, 0, 255));
    }
  return alpha;
}

void TdxBarShadowPart::ShowPart() {
  if (!IsValid()) return;
  HandleNeeded();
  HWND window = Handle();
  if (FShadow->Transparent()) {
    Integer w = Width(), h = Height();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<Byte> alpha = AlphaImage();
    std::vector<uint32_t> bits(alpha.size());
    for (size_t i = 0; i < alpha.size(); ++i) bits[i] = static_cast<uint32_t>(alpha[i]) << 24;
    HDC screen = GetDC(nullptr);
    ScopeExit releaseScreen([screen] { ReleaseDC(nullptr, screen); });
    MemoryDC memory(screen);
    // A 32-bit DIB section keeps the alpha bytes as they are.
    void* section = nullptr;
    GdiBitmap image(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &section, nullptr, 0));
    if (!image) return;
    SetDIBits(screen, image.Handle(), 0, h, bits.data(), &info, DIB_RGB_COLORS);
    GdiSelection select(memory, image.Handle());
    POINT position{Left(), Top()}, source{0, 0};
    SIZE size{w, h};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window, screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA);
  }
  TCustomdxBarControl* owner = FShadow->Owner();
  HWND after = owner->HandleAllocated() ? owner->Handle() : HWND_TOP;
  SetWindowPos(window, after, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
}

void TdxBarShadowPart::HidePart() {
  if (!HandleAllocated()) return;
  ShowWindow(Handle(), SW_HIDE);
  DestroyHandle();
}

void TdxBarShadowPart::Paint() {
  TRect r = ClientRect();
  FillRect(Canvas()->Handle(), &r, GetSysColorBrush(COLOR_BTNSHADOW));
}

// --- The menu keeps its shadow current: after every move or size, and when it shows,
// hides or stops animating.

void dxBarUpdateShadow(TCustomdxBarControl* Bar, std::unique_ptr<TdxBarShadow>& Shadow, bool Visible,
                       const TRect& OwnerRect) {
  if (!Visible) {
    if (Shadow) Shadow->SetVisible(false);
    return;
  }
  if (!Shadow) Shadow = std::make_unique<TdxBarShadow>(Bar);
  RECT w;
  GetWindowRect(Bar->Handle(), &w);
  TRect window = Rect(w.left, w.top, w.right, w.bottom);
  // The owner item counts only where it touches the window.
  bool adjacent = !isEmptyRect(OwnerRect) && (OwnerRect.bottom == window.top || OwnerRect.top == window.bottom ||
                                              OwnerRect.right == window.left || OwnerRect.left == window.right);
  Shadow->SetBounds(adjacent ? OwnerRect : Rect(0, 0, 0, 0), window);
  Shadow->SetVisible(true);
}

void TdxBarSubMenuControl::updateShadow() {
  bool visible = HandleAllocated() && IsWindowVisible(Handle()) && !FAnimating && !FClosing &&
                 Painter()->AllowsShadow(this);
  dxBarUpdateShadow(this, FShadow, visible, FOwnerRect);
}

void TdxBarControl::updateShadow() {
  bool visible = HandleAllocated() && IsWindowVisible(Handle()) && IsFloating() && !FDragging &&
                 Painter()->AllowsShadow(this);
  dxBarUpdateShadow(this, FShadow, visible, Rect(0, 0, 0, 0));
}
