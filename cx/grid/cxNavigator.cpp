/*
 * Lays out and paints a bar of buttons inside a host control and turns mouse input on it into
 * actions. The navigator owner supplies bounds, canvas and look; the button collection has one
 * button per fixed index, and the view info works on the visible ones. A property change passes
 * from the button through its collection to the owner's BarChanged. A click goes from the button
 * to its own handler, or else to ClickButton and DoButtonAction. Hot and pressed are positions
 * among the visible buttons, not fixed indices, so each new layout resets them.
 */
#include "cx/grid/cxNavigator.h"

#include <algorithm>

#include <vssym32.h>

#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/dxThemeManager.h"
#include "cx/foundation/dxUxTheme.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/UnitPtr.h"

namespace {

// The default hints, one resource text per fixed index.
const TResStringRec navigatorHints[NavigatorButtonCount] = {
    {nullptr, 64576}, {nullptr, 64577}, {nullptr, 64578}, {nullptr, 64579}, {nullptr, 64580},
    {nullptr, 64581}, {nullptr, 64582}, {nullptr, 64583}, {nullptr, 64584}, {nullptr, 64585},
    {nullptr, 64586}, {nullptr, 64587}, {nullptr, 64588}, {nullptr, 64589}, {nullptr, 64590}};

// The size of one picture in the glyph strip; the image list cuts the strip by it.
constexpr Integer glyphWidth = 12;
constexpr Integer glyphHeight = 11;
// Milliseconds. A button held for a second ticks at 400 and then every 100 up to 1000, seven times
// in all.
constexpr UINT pressFirstInterval = 400;
constexpr UINT pressRepeatInterval = 100;
constexpr UINT hintInterval = 500;

// Shared by all bars, made on the first call of cxNavigatorImages and released by Finalize.
UnitPtr<TImageList, TObjectDeleter> defaultGlyphs;

// How far the current cursor's visible pixels reach below its hot spot; the system cursor
// height when the cursor's bitmaps cannot be read.
Integer cursorHeightBelowHotSpot() {
  const Integer fallback = GetSystemMetrics(SM_CYCURSOR);
  ICONINFO info{};
  HCURSOR cursor = GetCursor();
  if (!cursor || !GetIconInfo(cursor, &info)) return fallback;
  // GetIconInfo hands over copies of the bitmaps that the caller must delete; the guard does so on
  // each return below.
  ScopeExit freeBitmaps([&] {
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
  });
  BITMAP mask{};
  if (!info.hbmMask || !GetObjectA(info.hbmMask, sizeof(mask), &mask) || mask.bmWidth <= 0) return fallback;
  // A monochrome cursor keeps its AND mask above its XOR mask in one bitmap twice as high.
  const Integer height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
  const Integer width = mask.bmWidth;
  // A one-bit DIB has a colour table of two entries, which GetDIBits fills in behind the header,
  // so room for both is needed.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[2];
  } bmi{};
  bmi.header.biSize = sizeof(BITMAPINFOHEADER);
  bmi.header.biWidth = width;
  // A negative height asks for the rows from top to bottom, so row 0 is the cursor's top row, as
  // the search below expects.
  bmi.header.biHeight = -mask.bmHeight;
  bmi.header.biPlanes = 1;
  bmi.header.biBitCount = 1;
  // Rows are padded to 32 bits: a width of 32 takes 4 bytes, a width of 48 takes 8.
  const Integer stride = ((width + 31) / 32) * 4;
  std::vector<BYTE> bits(static_cast<size_t>(stride * mask.bmHeight));
  HDC dc = GetDC(nullptr);
  Integer rows = GetDIBits(dc, info.hbmMask, 0, mask.bmHeight, bits.data(), reinterpret_cast<BITMAPINFO*>(&bmi),
                           DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  if (rows != mask.bmHeight) return fallback;
  // The leftmost pixel is the highest bit of its byte: x = 10 is found in byte 1, shifted right by
  // 5.
  auto bit = [&](Integer row, Integer x) { return (bits[static_cast<size_t>(row * stride + x / 8)] >> (7 - x % 8)) & 1; };
  Integer last = -1;
  for (Integer y = 0; y < height; ++y)
    for (Integer x = 0; x < width; ++x) {
      // Visible where the AND mask keeps nothing of the screen, or the XOR mask inverts it.
      bool visible = bit(y, x) == 0 || (!info.hbmColor && bit(y + height, x) == 1);
      if (visible) last = y;
    }
  // No visible pixel at all, so there is no lower edge to measure from.
  if (last < 0) return fallback;
  // With the hot spot in row 0 and the last visible row 18, the result is 19. A hot spot below the
  // visible pixels gives 0, not a negative number.
  return std::max<Integer>(0, last + 1 - static_cast<Integer>(info.yHotspot));
}

}  // namespace

TCustomImageList* cxNavigatorImages() {
  if (!defaultGlyphs) {
    defaultGlyphs.reset(New<TImageList>(nullptr));
    defaultGlyphs->SetWidth(glyphWidth);
    defaultGlyphs->SetHeight(glyphHeight);
    TBitmap strip;
    strip.LoadFromResourceName(GetModuleHandleA(nullptr), "CXNAVIGATORBUTTONS");
    // Olive pixels of the strip become the transparent part of the glyphs.
    defaultGlyphs->AddMasked(&strip, clOlive);
  }
  return defaultGlyphs.get();
}

// =======================================================================================
// Buttons.

RTL_BEGIN_CLASS(TcxNavigatorButton)
  using T = TcxNavigatorButton;
  // A value equal to its Default is not stored, so these defaults must agree with what a new
  // button starts with. Hint and Visible decide through their own functions whether they are
  // stored.
  b.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  b.Property("Hint", &T::Hint, &T::SetHint).Stored(&T::IsHintStored);
  b.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  b.Property("Visible", &T::Visible, &T::SetVisible).Stored(&T::IsVisibleStored);
RTL_END_CLASS

TcxNavigatorButton::TcxNavigatorButton(TcxCustomNavigatorButtons* AButtons, Integer AIndex)
    : FButtons(AButtons), FIndex(AIndex) {}

TPersistent* TcxNavigatorButton::GetOwner() { return FButtons; }

void TcxNavigatorButton::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxNavigatorButton*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  SetEnabled(source->FEnabled);
  FHint = source->FHint;
  SetImageIndex(source->FImageIndex);
  // The field is set directly because SetVisible would mark the value as assigned; that mark is
  // copied from the source below instead.
  if (FVisible != source->FVisible) {
    FVisible = source->FVisible;
    changed();
  }
  FVisibleAssigned = source->FVisibleAssigned;
  OnClick = source->OnClick;
}

void TcxNavigatorButton::changed() { FButtons->barChanged(); }

void TcxNavigatorButton::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  // A hidden button takes no place on the bar, so changing it needs no new layout; SetImageIndex
  // follows the same rule.
  if (FVisible) changed();
}

void TcxNavigatorButton::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FVisible) changed();
}

void TcxNavigatorButton::SetVisible(bool Value) {
  // Set before the comparison, so giving the button the value it already has still counts as an
  // assignment.
  FVisibleAssigned = true;
  if (FVisible == Value) return;
  FVisible = Value;
  changed();
}

// The button's own handler replaces everything else: with one set, neither the collection's
// OnButtonClick nor the built-in action runs.
void TcxNavigatorButton::Click() {
  if (OnClick)
    OnClick(this);
  else
    FButtons->ClickButton(FIndex);
}

TCustomImageList* TcxNavigatorButton::GetImages() const {
  // GetImageIndex uses the same condition, and the two must change together, or an index would be
  // looked up in the wrong list. Without an own index, even a bar with its own images shows the
  // default glyph.
  return FButtons->Images() && FImageIndex >= 0 ? FButtons->Images() : cxNavigatorImages();
}

Integer TcxNavigatorButton::GetImageIndex() const {
  // The default strip is ordered by the fixed button index.
  return FButtons->Images() && FImageIndex >= 0 ? FImageIndex : FIndex;
}

TSize TcxNavigatorButton::GetImageSize() const {
  TCustomImageList* images = GetImages();
  return TSize{images->Width(), images->Height()};
}

// ---------------------------------------------------------------------------------------

TcxCustomNavigatorButtons::TcxCustomNavigatorButtons(IcxNavigatorOwner* ANavigator) : FNavigator(ANavigator) {}

void TcxCustomNavigatorButtons::AfterConstruction() {
  inherited::AfterConstruction();
  // The link has to exist before SetImages can register it with an image list.
  FImageChangeLink.reset(new TChangeLink());
  FImageChangeLink->SetOnChange(TNotifyEvent(this, &TcxCustomNavigatorButtons::imageListChanged));
  CreateButtons();
}

void TcxCustomNavigatorButtons::BeforeDestruction() {
  // The list may outlive the buttons, so it must give up the link before the link is freed.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = nullptr;
  DestroyButtons();
  inherited::BeforeDestruction();
}

TPersistent* TcxCustomNavigatorButtons::GetOwner() { return FNavigator ? FNavigator->GetOwnerComponent() : nullptr; }

void TcxCustomNavigatorButtons::CreateButtons() {
  // A button's position equals its fixed index, which the default hints, the default glyphs and
  // the actions rely on.
  for (Integer i = 0; i < NavigatorButtonCount; ++i) FButtons.emplace_back(new TcxNavigatorButton(this, i));
}

void TcxCustomNavigatorButtons::DestroyButtons() { FButtons.clear(); }

void TcxCustomNavigatorButtons::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomNavigatorButtons*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // Stops at the shorter of the two collections; further buttons keep their values.
  for (Integer i = 0; i < std::min(Count(), source->Count()); ++i) Buttons(i)->Assign(source->Buttons(i));
  FConfirmDelete = source->FConfirmDelete;
  SetImages(source->FImages);
}

void TcxCustomNavigatorButtons::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  TComponent* owner = FNavigator ? FNavigator->GetOwnerComponent() : nullptr;
  // The old list lets go of the link before the new one takes it, so changes to a list no longer
  // in use do not reach the bar.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
  FImages = Value;
  if (FImages) {
    FImages->RegisterChanges(FImageChangeLink.get());
    // Has the owner component told when the list is destroyed.
    if (owner) FImages->FreeNotification(owner);
  }
  // Needed for null as well, since the buttons go back to the default glyphs, which may differ in
  // size.
  barChanged();
}

void TcxCustomNavigatorButtons::imageListChanged(TObject*) { barChanged(); }

void TcxCustomNavigatorButtons::barChanged() {
  if (FNavigator) FNavigator->BarChanged();
}

void TcxCustomNavigatorButtons::ClickButton(Integer AIndex) {
  bool done = false;
  // A handler that sets done suppresses the built-in action.
  if (OnButtonClick) OnButtonClick(this, AIndex, done);
  if (!done) DoButtonAction(AIndex);
}

bool TcxCustomNavigatorButtons::IsButtonEnabled(Integer) {
  TWinControl* host = FNavigator ? FNavigator->GetHostControl() : nullptr;
  // Without a host, or with a disabled one, no button is enabled; derived collections add their
  // conditions to this.
  return host && host->Enabled();
}

std::string TcxCustomNavigatorButtons::DefaultHint(Integer AIndex) {
  if (AIndex < 0 || AIndex >= NavigatorButtonCount) return std::string();
  return cxGetResourceString(&navigatorHints[AIndex]);
}

std::string TcxCustomNavigatorButtons::GetButtonHint(Integer AIndex) { return DefaultHint(AIndex); }

// ---------------------------------------------------------------------------------------

RTL_BEGIN_CLASS(TcxNavigatorControlButtons)
  using T = TcxNavigatorControlButtons;
  // Always stored: record views make their buttons with False, so a True left out of a
  // stored form as the class's default would come back False.
  b.Property("ConfirmDelete", &T::ConfirmDelete, &T::SetConfirmDelete);
  b.Property("Images", &T::Images, &T::SetImages);
  b.Property("First", &T::First, &T::SetFirst);
  b.Property("PriorPage", &T::PriorPage, &T::SetPriorPage);
  b.Property("Prior", &T::Prior, &T::SetPrior);
  b.Property("Next", &T::Next, &T::SetNext);
  b.Property("NextPage", &T::NextPage, &T::SetNextPage);
  b.Property("Last", &T::Last, &T::SetLast);
  b.Property("Insert", &T::Insert, &T::SetInsert);
  b.Property("Delete", &T::Delete, &T::SetDelete);
  b.Property("Edit", &T::Edit, &T::SetEdit);
  b.Property("Post", &T::Post, &T::SetPost);
  b.Property("Cancel", &T::Cancel, &T::SetCancel);
  b.Property("Refresh", &T::Refresh, &T::SetRefresh);
  b.Property("SaveBookmark", &T::SaveBookmark, &T::SetSaveBookmark);
  b.Property("GotoBookmark", &T::GotoBookmark, &T::SetGotoBookmark);
  b.Property("Filter", &T::Filter, &T::SetFilter);
RTL_END_CLASS

void TcxNavigatorControlButtons::DoButtonAction(Integer AIndex) {
  // The states are refreshed after the action because it may have changed them, as when moving to
  // the first record disables First and Prior.
  if (IcxNavigator* navigator = GetNavigator()) navigator->DoAction(AIndex);
  if (Navigator()) Navigator()->RefreshButtonStates();
}

bool TcxNavigatorControlButtons::IsButtonEnabled(Integer AIndex) {
  IcxNavigator* navigator = GetNavigator();
  if (!navigator || !inherited::IsButtonEnabled(AIndex)) return false;
  namespace nb = navigator_button;
  switch (AIndex) {
    // The three backward buttons depend on the beginning of the data alone, the three forward ones
    // below on its end.
    case nb::First:
    case nb::PriorPage:
    case nb::Prior:
      return !navigator->IsBof();
    case nb::Next:
    case nb::NextPage:
    case nb::Last:
      return !navigator->IsEof();
    case nb::Insert:
      return navigator->CanInsert();
    case nb::Delete:
      return navigator->CanDelete();
    case nb::Edit:
      // Edit and the pair Post and Cancel exclude each other: while editing, only the pair is
      // enabled, otherwise only Edit, and neither without CanEdit.
      return navigator->CanEdit() && !navigator->IsEditing();
    case nb::Post:
    case nb::Cancel:
      return navigator->CanEdit() && navigator->IsEditing();
    case nb::GotoBookmark:
      return navigator->IsBookmarkAvailable();
    default:
      // Indices without a case, such as Refresh and Filter, need no more than a navigator and an
      // enabled host.
      return true;
  }
}

void TcxNavigatorControlButtons::ReleaseBookmark() {
  IcxNavigator* navigator = GetNavigator();
  if (navigator && navigator->IsBookmarkAvailable()) navigator->ClearBookmark();
}

// ---------------------------------------------------------------------------------------

void TcxNavigatorControlNotifier::AddNavigator(IcxNavigatorOwner* ANavigator) {
  // A listener is entered once however often it is added, so one notification refreshes it once
  // and one removal detaches it.
  if (std::find(FNavigators.begin(), FNavigators.end(), ANavigator) == FNavigators.end())
    FNavigators.push_back(ANavigator);
}

void TcxNavigatorControlNotifier::RemoveNavigator(IcxNavigatorOwner* ANavigator) {
  FNavigators.erase(std::remove(FNavigators.begin(), FNavigators.end(), ANavigator), FNavigators.end());
}

void TcxNavigatorControlNotifier::Notify() {
  // A listener may detach itself while it refreshes.
  std::vector<IcxNavigatorOwner*> listeners = FNavigators;
  // Runs over the copy, so changes to FNavigators in the meantime do not disturb the loop; a
  // listener removed during it is still called if it is in the copy.
  for (IcxNavigatorOwner* navigator : listeners) navigator->RefreshButtonStates();
}

// =======================================================================================
// The bar.

TcxNavigatorViewInfo::TcxNavigatorViewInfo(IcxNavigatorOwner* ANavigator, bool AIsInplace)
    : FNavigator(ANavigator), FIsInplace(AIsInplace) {
  FPressTimer.reset(new TTimer(nullptr));
  // No interval is set here, because the first and the repeated ticks differ; MouseDown and the
  // handler set it.
  FPressTimer->SetEnabled(false);
  FPressTimer->SetOnTimer(TNotifyEvent(this, &TcxNavigatorViewInfo::pressTimerHandler));
  FHintTimer.reset(new TTimer(nullptr));
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(hintInterval);
  FHintTimer->SetOnTimer(TNotifyEvent(this, &TcxNavigatorViewInfo::hintTimerHandler));
}

TcxNavigatorViewInfo::~TcxNavigatorViewInfo() {
  // The hint window and the timers, whose handlers point at this object, go before its other
  // members.
  FHintWindow.reset();
  FHintTimer.reset();
  FPressTimer.reset();
  FCanvas.reset();
}

TcxNavigatorButton* TcxNavigatorViewInfo::buttonOf(Integer AIndex) const {
  // The range check turns the -1 of "no button" into null, which HotButton and PressedButton rely
  // on.
  return AIndex >= 0 && AIndex < ButtonCount() ? FButtons[static_cast<size_t>(AIndex)].Button : nullptr;
}

TcxNavigatorButton* TcxNavigatorViewInfo::HotButton() const { return buttonOf(FHot); }
TcxNavigatorButton* TcxNavigatorViewInfo::PressedButton() const { return buttonOf(FPressed); }

Integer TcxNavigatorViewInfo::IndexOfButton(TcxNavigatorButton* AButton) const {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (FButtons[static_cast<size_t>(i)].Button == AButton) return i;
  return -1;
}

TcxNavigatorButton* TcxNavigatorViewInfo::FocusedButton() const {
  // A button hidden since it got the focus is passed over for the first visible one. Null when
  // none is visible.
  if (FFocused && FFocused->Visible()) return FFocused;
  TcxCustomNavigatorButtons* buttons = FNavigator->GetButtons();
  for (Integer i = 0; i < buttons->Count(); ++i)
    if (buttons->Buttons(i)->Visible()) return buttons->Buttons(i);
  return nullptr;
}

TcxCustomLookAndFeelPainterClass TcxNavigatorViewInfo::painter() const {
  TcxLookAndFeel* lookAndFeel = FNavigator->GetLookAndFeel();
  return lookAndFeel ? lookAndFeel->Painter() : cxLookAndFeelPainter(lfStandard);
}

// Width and height come in as the wanted size and go out as the size used. The layout is marked
// dirty because enabled states and hints are not filled in here.
void TcxNavigatorViewInfo::Calculate(Integer& AWidth, Integer& AHeight) {
  TRect bounds;
  FNavigator->GetBarBounds(bounds);
  FDirty = true;
  FHot = -1;
  FPressed = -1;
  TcxCustomNavigatorButtons* buttons = FNavigator->GetButtons();
  std::vector<TcxNavigatorButton*> visible;
  for (Integer i = 0; i < buttons->Count(); ++i)
    if (buttons->Buttons(i)->Visible()) visible.push_back(buttons->Buttons(i));
  FButtons.resize(visible.size());
  const Integer count = static_cast<Integer>(visible.size());
  TcxCustomLookAndFeelPainterClass p = painter();
  std::vector<Integer> widths(visible.size());
  Integer sum = 0, height = 0;
  for (Integer i = 0; i < count; ++i) {
    FButtons[static_cast<size_t>(i)].Button = visible[static_cast<size_t>(i)];
    // Margins depend on the position in the group as well as on the painter. A glyph 12 wide with
    // margins of 3 and 3 needs 12 + 6 + 1 = 19.
    TRect margins = p->GetButtonGroupMargins(count, i);
    // The glyph's height does not count: the bar is as high as its host's strip.
    widths[static_cast<size_t>(i)] = visible[static_cast<size_t>(i)]->GetImageSize().cx + margins.left + margins.right + 1;
    sum += widths[static_cast<size_t>(i)];
    height = std::max(height, margins.top + margins.bottom + 1);
  }
  AHeight = std::max(AHeight, height);
  Integer extra = 0;
  // A bar that is too narrow grows to the sum of its buttons. The test for no buttons also keeps
  // the division below from dividing by zero.
  if (AWidth < sum || count == 0) {
    AWidth = sum;
  } else {
    // Spare width is shared out evenly in whole pixels: three buttons of 20 in a width of 70 get 3
    // more each, and the width becomes 69. The remaining pixel belongs to no button.
    extra = (AWidth - sum) / count;
    AWidth = count * extra + sum;
  }
  Integer left = bounds.left;
  for (Integer i = 0; i < count; ++i) {
    Integer width = widths[static_cast<size_t>(i)] + extra;
    FButtons[static_cast<size_t>(i)].Bounds = TRect{left, bounds.top, left + width, bounds.top + AHeight};
    left += width;
  }
}

// Completes the layout with states and hints. The size Calculate returns is dropped here; the
// button bounds are what counts.
void TcxNavigatorViewInfo::CalculateStates() {
  TRect bounds;
  FNavigator->GetBarBounds(bounds);
  Integer width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  Calculate(width, height);
  TcxCustomNavigatorButtons* buttons = FNavigator->GetButtons();
  for (TcxNavigatorButtonViewInfo& info : FButtons) {
    // Both must agree: the button's own setting and what the collection allows at the moment.
    info.Enabled = info.Button->Enabled() && buttons->IsButtonEnabled(info.Button->Index());
    info.Hint = info.Button->Hint().empty() ? buttons->GetButtonHint(info.Button->Index()) : info.Button->Hint();
  }
  // Has to come after Calculate, which sets the flag.
  FDirty = false;
}

void TcxNavigatorViewInfo::Clear() {
  FButtons.clear();
  FHot = -1;
  FPressed = -1;
  FDirty = true;
}

// Updates the enabled flags between layouts and repaints just the buttons that changed. It adds
// and removes no entries, so a change of visibility needs a new layout.
void TcxNavigatorViewInfo::RefreshStates() {
  TcxCustomNavigatorButtons* buttons = FNavigator->GetButtons();
  for (Integer i = 0; i < ButtonCount(); ++i) {
    TcxNavigatorButtonViewInfo& info = FButtons[static_cast<size_t>(i)];
    bool enabled = info.Button->Enabled() && buttons->IsButtonEnabled(info.Button->Index());
    if (enabled == info.Enabled) continue;
    info.Enabled = enabled;
    invalidateButton(i);
  }
}

Integer TcxNavigatorViewInfo::GetButtonAt(const TPoint& P) const {
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (PtInRect(FButtons[static_cast<size_t>(i)].Bounds, P)) return i;
  return -1;
}

TcxButtonState TcxNavigatorViewInfo::GetButtonState(Integer AIndex) const {
  // Disabled wins over hot and pressed. The index must be valid, since at() throws otherwise.
  if (!FButtons.at(static_cast<size_t>(AIndex)).Enabled) return cxbsDisabled;
  // Drawn as pressed only while the mouse is over it; sliding off shows it normal again although
  // the press is still held.
  if (AIndex == FPressed && AIndex == FHot) return cxbsPressed;
  if (AIndex == FHot) return cxbsHot;
  return cxbsNormal;
}

void TcxNavigatorViewInfo::invalidateButton(Integer AIndex) {
  TWinControl* host = FNavigator->GetHostControl();
  // An index of -1 is ignored, so callers can pass on a previous button or a failed search
  // unchecked.
  if (AIndex < 0 || AIndex >= ButtonCount() || !host || !host->HandleAllocated()) return;
  RECT r = FButtons[static_cast<size_t>(AIndex)].Bounds;
  InvalidateRect(host->Handle(), &r, FALSE);
}

// --- Painting.

void TcxNavigatorViewInfo::Paint() {
  FCanvas.reset(new TcxCanvas(FNavigator->GetHostCanvas()));
  // The layout is put off until painting, so several changes in a row cost one calculation.
  if (FDirty) CalculateStates();
  for (Integer i = 0; i < ButtonCount(); ++i) paintButton(i);
  TRect bounds;
  FNavigator->GetBarBounds(bounds);
  TWinControl* host = FNavigator->GetHostControl();
  bool hostEnabled = host && host->Enabled();
  // An in-place bar shows the state tracked by updateSelected; a separate one is marked only at
  // design time.
  bool selected = FIsInplace ? FSelected : (host && host->ComponentState().Contains(csDesigning) && hostEnabled);
  painter()->DrawNavigatorBorder(FCanvas.get(), bounds, FIsInplace && hostEnabled, selected);
  // Keeps what the host paints afterwards through the same canvas off the finished bar.
  if (FIsInplace) FCanvas->ExcludeFromClip(bounds);
}

void TcxNavigatorViewInfo::paintButton(Integer AIndex) {
  const TcxNavigatorButtonViewInfo& info = FButtons[static_cast<size_t>(AIndex)];
  if (!FCanvas->IsRectVisible(info.Bounds)) return;
  TcxCustomLookAndFeelPainterClass p = painter();
  const TcxButtonState state = GetButtonState(AIndex);
  const Integer count = ButtonCount();
  TRect r = info.Bounds;
  // The themed push button: its state's background may not cover its whole rectangle.
  const bool themed = p->GetPainterKind() == 3 && dxGetThemeHandle(totButton);
  bool transparent = false;
  if (themed) {
    transparent = dxIsThemeBackgroundPartiallyTransparent(dxGetThemeHandle(totButton), BP_PUSHBUTTON,
                                                          cxGetButtonThemeState(state));
    // The rectangle grows by one pixel on each side; everything below, the glyph's centring
    // included, works with the enlarged one.
    if (transparent) InflateRect(&r, 1, 1);
  }

  // The glyph rectangle: centred, or inside the margins when it does not fit.
  TRect margins = p->GetButtonGroupMargins(count, AIndex);
  TSize glyph = info.Button->GetImageSize();
  TRect glyphRect;
  // The counterpart of the width sum in Calculate: a button 19 wide with margins of 3 and 3 leaves
  // 12, just enough for a glyph of 12.
  const Integer innerWidth = r.right - r.left - margins.left - margins.right - 1;
  const Integer innerHeight = r.bottom - r.top - margins.top - margins.bottom - 1;
  // Being short in one direction is enough: the glyph then takes the inner rectangle in both.
  if (innerWidth < glyph.cx || innerHeight < glyph.cy) {
    glyphRect = TRect{r.left + margins.left, r.top + margins.top, r.right - margins.right - 1, r.bottom - margins.bottom - 1};
  } else {
    Integer left = r.left + (r.right - r.left - glyph.cx) / 2;
    Integer top = r.top + (r.bottom - r.top - glyph.cy) / 2;
    glyphRect = TRect{left, top, left + glyph.cx, top + glyph.cy};
  }
  // A pressed glyph moves one pixel right and down.
  if (state == cxbsPressed) OffsetRect(&glyphRect, 1, 1);

  const bool enabled = state != cxbsDisabled;
  TCustomImageList* images = info.Button->GetImages();
  const Integer imageIndex = info.Button->GetImageIndex();
  const TColor face = p->GetButtonFaceColor(state);
  if (themed) {
    // The themed background is drawn into a glyph-sized bitmap lined up with the button,
    // so the glyph sits on the same pixels the button shows around it.
    TBitmap bitmap;
    bitmap.SetSize(glyph.cx, glyph.cy);
    TCanvas* bc = bitmap.Canvas();
    HDC dc = bc->Handle();
    TRect button = r;
    // Moves the button into the bitmap's coordinates: a button at 100 with its glyph at 104 begins
    // at -4, so the bitmap receives the part behind the glyph.
    OffsetRect(&button, -glyphRect.left, -glyphRect.top);
    // A partly transparent background needs something under it: the window colour for an in-place
    // bar, the parent's background for a separate one.
    if (transparent) {
      if (FIsInplace) {
        bc->Brush()->SetColor(clWindow);
        bc->FillRect(TRect{0, 0, glyph.cx, glyph.cy});
      } else if (TWinControl* host = FNavigator->GetHostControl(); host && host->HandleAllocated()) {
        RECT parentRect = button;
        dxDrawThemeParentBackground(host->Handle(), dc, &parentRect);
      }
    }
    RECT themedRect = button;
    dxDrawThemeBackground(dxGetThemeHandle(totButton), dc, BP_PUSHBUTTON, cxGetButtonThemeState(state), &themedRect,
                          nullptr);
    cxDrawImageListImage(FCanvas.get(), images, imageIndex, &bitmap, enabled, face, glyphRect);
  } else {
    cxDrawImageListImage(FCanvas.get(), images, imageIndex, nullptr, enabled, face, glyphRect);
  }

  // The frame is drawn when the bar can have the focus and has it, on the one button FocusedButton
  // names.
  if (FNavigator->CanFocusBar() && info.Button == FocusedButton() && FNavigator->IsBarFocused()) {
    TRect focus = glyphRect;
    InflateRect(&focus, 1, 1);
    FCanvas->DrawFocusFrame(focus);
  }
  // The glyph is finished, so its area is taken out of the clipping before the button is drawn,
  // which would otherwise cover it.
  FCanvas->ExcludeFromClip(glyphRect);
  p->DrawGroupButton(FCanvas.get(), r, state, count, AIndex, clWindow);
  // Protects the themed button from what is painted later, such as the enlarged rectangle of the
  // next button or the bar's border.
  if (themed) FCanvas->ExcludeFromClip(r);
}

// --- Mouse.

void TcxNavigatorViewInfo::updateSelected() {
  // Painters without hot tracking leave the selected flag as it is.
  if (!painter()->HasHotTrackButtons()) return;
  bool selected = FHot >= 0 || FPressed >= 0 || FNavigator->IsBarFocused();
  // The frame is repainted when the flag changes, not on each mouse move.
  if (selected == FSelected) return;
  FSelected = selected;
  TWinControl* host = FNavigator->GetHostControl();
  if (!host || !host->HandleAllocated()) return;
  TRect bounds;
  FNavigator->GetBarBounds(bounds);
  // The one-pixel frame just inside the bar.
  const TRect sides[] = {TRect{bounds.left, bounds.top, bounds.right, bounds.top + 1},
                         TRect{bounds.left, bounds.bottom - 1, bounds.right, bounds.bottom},
                         TRect{bounds.left, bounds.top, bounds.left + 1, bounds.bottom},
                         TRect{bounds.right - 1, bounds.top, bounds.right, bounds.bottom}};
  for (const TRect& side : sides) {
    RECT r = side;
    InvalidateRect(host->Handle(), &r, FALSE);
  }
}

void TcxNavigatorViewInfo::MouseDown(Integer X, Integer Y) {
  showHint(false);
  Integer index = GetButtonAt(TPoint{X, Y});
  if (index >= 0 && FButtons[static_cast<size_t>(index)].Enabled) {
    // Set anew for each press, because the handler leaves the timer at the shorter repeat
    // interval.
    FPressTimer->SetInterval(pressFirstInterval);
    FPressTimer->SetEnabled(true);
    FPressed = index;
    // Read before FFocused changes, so the button losing the focus can be repainted too. A
    // disabled button takes neither the press nor the focus.
    TcxNavigatorButton* previous = FocusedButton();
    FFocused = FButtons[static_cast<size_t>(index)].Button;
    if (previous != FFocused) invalidateButton(IndexOfButton(previous));
    invalidateButton(index);
  }
  updateSelected();
}

void TcxNavigatorViewInfo::MouseMove(Integer X, Integer Y) {
  // Two negative coordinates stand for no button, without a search.
  Integer index = X < 0 && Y < 0 ? -1 : GetButtonAt(TPoint{X, Y});
  if (index != FHot) {
    // A disabled button looks the same hot or not, so it needs no repainting.
    if (FHot >= 0 && FButtons[static_cast<size_t>(FHot)].Enabled) invalidateButton(FHot);
    FHot = index;
    if (FHot >= 0 && FButtons[static_cast<size_t>(FHot)].Enabled) invalidateButton(FHot);
    // With a hint already open, the next button's hint follows at once; otherwise it waits for the
    // timer.
    if (FHintShowing)
      showHint(true);
    else
      FHintTimer->SetEnabled(true);
  }
  // Off the buttons this also stops the timer that may just have been started above.
  if (FHot < 0) showHint(false);
  updateSelected();
}

// A press released away from its button is withdrawn: only a release over the pressed
// button clicks it, as with any push button, so that a user can still back out of Delete,
// Post or Cancel by sliding off.
void TcxNavigatorViewInfo::MouseUp() {
  FPressTimer->SetEnabled(false);
  // The press is withdrawn before the click, so the button is repainted unpressed and code run by
  // the click finds no press pending.
  Integer pressed = FPressed;
  FPressed = -1;
  invalidateButton(pressed);
  FHintTimer->SetEnabled(true);
  updateSelected();
  // The cursor is read afresh instead of trusting the last mouse move. Click comes last because
  // its action may lay out the bar again, after which the position would no longer be valid.
  if (pressed >= 0 && pressed == buttonUnderCursor()) FButtons[static_cast<size_t>(pressed)].Button->Click();
}

Integer TcxNavigatorViewInfo::buttonUnderCursor() const {
  TWinControl* host = FNavigator->GetHostControl();
  POINT p{0, 0};
  // Without a window or a readable cursor position there is no button, and so no click.
  if (!host || !host->HandleAllocated() || !GetCursorPos(&p)) return -1;
  ScreenToClient(host->Handle(), &p);
  return GetButtonAt(TPoint{p.x, p.y});
}

void TcxNavigatorViewInfo::pressTimerHandler(TObject*) {
  // From the first tick on the shorter interval applies.
  FPressTimer->SetInterval(pressRepeatInterval);
  // The timer keeps running when the mouse slides off, so coming back to the button resumes the
  // repetition.
  if (FHot < 0 || FHot != FPressed || !FButtons[static_cast<size_t>(FHot)].Enabled) return;
  Integer index = FButtons[static_cast<size_t>(FHot)].Button->Index();
  // Compares the fixed index, not the position on the bar. Prior and Next alone repeat; other
  // buttons click on release.
  if (index != navigator_button::Prior && index != navigator_button::Next) return;
  try {
    FButtons[static_cast<size_t>(FHot)].Button->Click();
  } catch (...) {
    // Stops the repetition, or a failing action would raise its error again on each tick.
    FPressTimer->SetEnabled(false);
    throw;
  }
}

void TcxNavigatorViewInfo::hintTimerHandler(TObject*) { showHint(true); }

void TcxNavigatorViewInfo::showHint(bool AShow) {
  // The old window and a pending timer go first in either case, so showHint(false) also cancels a
  // hint not yet shown.
  FHintWindow.reset();
  FHintTimer->SetEnabled(false);
  FHintShowing = false;
  // Only the short part of the hint, before any "|", is shown.
  std::string text = FHot >= 0 ? GetShortHint(FButtons[static_cast<size_t>(FHot)].Hint) : std::string();
  if (!AShow || !FNavigator->ShowsHints() || text.empty()) return;
  TWinControl* host = FNavigator->GetHostControl();
  TCustomForm* form = host ? GetParentForm(host) : nullptr;
  // No hint appears over a form that is not the active one.
  if (form && form->HandleAllocated() && Screen && Screen->ActiveForm() != form) return;
  TClass hintClass = Application ? Application->HintWindowClass() : nullptr;
  // The application may name its own hint window class; the standard one stands in when it does
  // not.
  FHintWindow.reset(As<THintWindow>((hintClass ? hintClass : THintWindow::StaticClass())->CreateInstance(nullptr)));
  if (Application) FHintWindow->SetColor(Application->HintColor());
  TRect r = FHintWindow->CalcHintRect(Screen ? Screen->Width() : GetSystemMetrics(SM_CXSCREEN), text, nullptr);
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  // Placed below the cursor's visible pixels, so the cursor does not cover the text.
  OffsetRect(&r, cursor.x, cursor.y + cursorHeightBelowHotSpot());
  FHintWindow->ActivateHint(r, text);
  FHintShowing = true;
}

// =======================================================================================

RTL_IMPLEMENT_CLASS(TcxCustomNavigatorButtons)
RTL_IMPLEMENT_CLASS(TcxNavigatorControlNotifier)
RTL_IMPLEMENT_CLASS(TcxNavigatorViewInfo)

namespace cxNavigatorUnit {
// Nothing to prepare, as the shared glyphs are made on first use.
void Initialize() {}
// Frees the shared glyphs; a later call of cxNavigatorImages would make them again.
void Finalize() { defaultGlyphs.reset(); }
}  // namespace cxNavigatorUnit
