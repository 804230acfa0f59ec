// The keyboard-state panel style (Caps Lock, Num Lock, Scroll Lock and Insert as small
// captions kept current by a 100 ms poll) and the state-indicator style (a row of lamps).
#include <algorithm>

#include "dx/bars/dxStatusBar.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

namespace {

// Keeps the low byte of GetKeyState, where bit 0 is the toggle state. The result follows the
// keyboard messages this thread has already taken from its queue, so it is meant to be read on the
// GUI thread.
Byte keyState(Integer ACode) { return static_cast<Byte>(GetKeyState(ACode) & 0xFF); }

// The keyboard-state style's keys in drawing order: state, key code, captions.
struct KeyDefinition {
  TdxStatusBarKeyboardState State;
  Integer Code;
  const char* ActiveCaption;
  const char* InactiveCaption;
};
// A row's position matters: the panel style builds FAppearances[i] from row i, so reordering rows
// reorders the captions on screen. The loops there count to 4, so a new key needs those bounds
// changed too. Insert is the one row with two different captions, "OVR" when toggled and "INS"
// when not.
constexpr KeyDefinition keyDefinitions[4] = {{dxksCapsLock, VK_CAPITAL, "CAPS", "CAPS"},
                                             {dxksNumLock, VK_NUMLOCK, "NUM", "NUM"},
                                             {dxksScrollLock, VK_SCROLL, "SCRL", "SCRL"},
                                             {dxksInsert, VK_INSERT, "OVR", "INS"}};

// Shared by the constructor, RestoreDefaults and the published default of KeyboardStates, so the
// three cannot drift apart.
TdxStatusBarKeyboardStates allKeyboardStates() {
  return TdxStatusBarKeyboardStates{dxksCapsLock, dxksNumLock, dxksScrollLock, dxksInsert};
}

// Indexed directly by TdxStatusBarStateIndicatorType with no range check, so the names must stay
// in the order of that enumeration and there must be one for each value.
const char* const indicatorResources[] = {"DXSTATUSBAR_GRAY", "DXSTATUSBAR_YELLOW", "DXSTATUSBAR_BLUE",
                                          "DXSTATUSBAR_GREEN", "DXSTATUSBAR_RED", "DXSTATUSBAR_TEAL",
                                          "DXSTATUSBAR_PURPLE"};

}  // namespace

// ---------------------------------------------------------------------------------------
// TdxStatusBarKeyStateAppearance.

RTL_BEGIN_CLASS(TdxStatusBarKeyStateAppearance)
  using T = TdxStatusBarKeyStateAppearance;
  PUBLISH(ActiveFontColor).Default(clWindowText);
  PUBLISH(InactiveFontColor).Default(clBtnShadow);
  PUBLISH(ActiveCaption);
  PUBLISH(InactiveCaption);
RTL_END_CLASS

TdxStatusBarKeyStateAppearance::TdxStatusBarKeyStateAppearance(TdxStatusBarKeyboardState AId, Integer ACode,
                                                               TColor AActiveFontColor,
                                                               const std::string& AActiveCaption,
                                                               const std::string& AInactiveCaption,
                                                               const TNotifyEvent& AOnChange)
    : FId(AId),
      FCode(ACode),
      FActiveFontColor(AActiveFontColor),
      FInactiveFontColor(clBtnShadow),
      FActiveCaption(AActiveCaption),
      FInactiveCaption(AInactiveCaption),
      FOnChange(AOnChange) {}

// Copies the two colours and two captions; the key's id, code and change handler stay those of the
// target. Each setter notifies even if the value is the same, so one Assign raises four
// notifications, which is why the panel style's Assign holds an update lock.
void TdxStatusBarKeyStateAppearance::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxStatusBarKeyStateAppearance*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  SetActiveFontColor(source->ActiveFontColor());
  SetInactiveFontColor(source->InactiveFontColor());
  SetActiveCaption(source->ActiveCaption());
  SetInactiveCaption(source->InactiveCaption());
}

// Takes the wider of the two captions so that toggling the key does not shift its neighbours:
// captions of 30 and 24 pixels give 34 in both states. The result depends on the font selected in
// the canvas, so callers set the font first.
Integer TdxStatusBarKeyStateAppearance::GetRectWidth(TcxCanvas* ACanvas) {
  return std::max(ACanvas->TextWidth(FActiveCaption), ACanvas->TextWidth(FInactiveCaption)) + 4;
}

void TdxStatusBarKeyStateAppearance::changed() {
  if (FOnChange) FOnChange(this);
}

void TdxStatusBarKeyStateAppearance::SetActiveFontColor(TColor Value) {
  FActiveFontColor = Value;
  changed();
}

void TdxStatusBarKeyStateAppearance::SetInactiveFontColor(TColor Value) {
  FInactiveFontColor = Value;
  changed();
}

void TdxStatusBarKeyStateAppearance::SetActiveCaption(const std::string& Value) {
  FActiveCaption = Value;
  changed();
}

void TdxStatusBarKeyStateAppearance::SetInactiveCaption(const std::string& Value) {
  FInactiveCaption = Value;
  changed();
}

// ---------------------------------------------------------------------------------------
// TdxStatusBarKeyboardStateNotifier.

RTL_IMPLEMENT_CLASS(TdxStatusBarKeyboardStateNotifier)

TdxStatusBarKeyboardStateNotifier::TdxStatusBarKeyboardStateNotifier(TdxCustomStatusBar* AStatusBar)
    : FStatusBar(AStatusBar), FTimer(New<TTimer>(nullptr)) {
  FTimer->SetInterval(100);
  FTimer->SetOnTimer(TNotifyEvent(this, &TdxStatusBarKeyboardStateNotifier::PollKeys));
  FTimer->SetEnabled(true);
}

// The timer goes first, so no tick can reach PollKeys while the other members are being destroyed.
TdxStatusBarKeyboardStateNotifier::~TdxStatusBarKeyboardStateNotifier() { FTimer.reset(); }

// Removing the code first keeps one entry per key. The current state is recorded as the baseline,
// so the next poll reports changes made after this call, not the state the key already had.
void TdxStatusBarKeyboardStateNotifier::AddKey(Integer ACode) {
  RemoveKey(ACode);
  FKeys.push_back(WatchedKey{ACode, keyState(ACode)});
}

// A code that is not being watched is ignored. Stopping at the first match is enough because
// AddKey never leaves duplicates.
void TdxStatusBarKeyboardStateNotifier::RemoveKey(Integer ACode) {
  auto it = std::find_if(FKeys.begin(), FKeys.end(), [&](const WatchedKey& k) { return k.Code == ACode; });
  if (it != FKeys.end()) FKeys.erase(it);
}

// Runs on each timer tick and compares the whole state byte with the one stored. The loop does not
// stop at the first difference: every stored state has to be refreshed, or the next tick would
// report the same change again. However many keys changed, the bar is updated once.
void TdxStatusBarKeyboardStateNotifier::PollKeys(TObject*) {
  bool changed = false;
  for (WatchedKey& key : FKeys) {
    Byte state = keyState(key.Code);
    if (state == key.State) continue;
    key.State = state;
    changed = true;
  }
  if (changed && FStatusBar) FStatusBar->UpdatePanels();
}

std::vector<Integer> TdxStatusBarKeyboardStateNotifier::WatchedKeys() const {
  std::vector<Integer> codes;
  for (const WatchedKey& key : FKeys) codes.push_back(key.Code);
  return codes;
}

// ---------------------------------------------------------------------------------------
// TdxStatusBarKeyboardStatePanelStyle.

RTL_BEGIN_CLASS(TdxStatusBarKeyboardStatePanelStyle)
  using T = TdxStatusBarKeyboardStatePanelStyle;
  PUBLISH(Color).Stored(&T::IsColorStored);
  PUBLISH(Font).Stored(&T::IsFontStored);
  PUBLISH(KeyboardStates).Default(allKeyboardStates());
  PUBLISH(FullRect).Default(false);
  PUBLISH(CapsLockKeyAppearance);
  PUBLISH(NumLockKeyAppearance);
  PUBLISH(ScrollLockKeyAppearance);
  PUBLISH(InsertKeyAppearance);
  PUBLISH(ParentFont).Default(true);
RTL_END_CLASS

TdxStatusBarKeyboardStatePanelStyle::TdxStatusBarKeyboardStatePanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner) {
  const TNotifyEvent onChange(this, &TdxStatusBarKeyboardStatePanelStyle::appearanceChanged);
  for (Integer i = 0; i < 4; ++i) {
    const KeyDefinition& key = keyDefinitions[i];
    // The active colour is copied from the panel font as it is at construction; the inactive one
    // starts as clBtnShadow.
    FAppearances[i].reset(New<TdxStatusBarKeyStateAppearance>(key.State, key.Code, Font()->Color(), key.ActiveCaption,
                                                               key.InactiveCaption, onChange));
  }
  FKeyboardStates = allKeyboardStates();
  FNotifier.reset(New<TdxStatusBarKeyboardStateNotifier>(StatusBarControl()));
  for (const KeyDefinition& key : keyDefinitions) FNotifier->AddKey(key.Code);
}

TdxStatusBarKeyboardStatePanelStyle::~TdxStatusBarKeyboardStatePanelStyle() {
  // The codes are read from the appearances, so those must still exist here. The notifier, and its
  // timer with it, is then released before the appearances.
  for (Integer i = 3; i >= 0; --i) FNotifier->RemoveKey(FAppearances[i]->Code());
  FNotifier.reset();
  for (auto& appearance : FAppearances) appearance.reset();
}

// The lock spans the whole copy, so the many change notifications raised by the setters fall
// inside one update of the panel collection. A source of another style gets the inherited copy and
// nothing more.
void TdxStatusBarKeyboardStatePanelStyle::Assign(TPersistent* Source) {
  UpdateLock lock(PanelCollection());
  inherited::Assign(Source);
  auto* source = dynamic_cast<TdxStatusBarKeyboardStatePanelStyle*>(Source);
  if (!source) return;
  SetKeyboardStates(source->KeyboardStates());
  SetFullRect(source->FullRect());
  SetCapsLockKeyAppearance(source->CapsLockKeyAppearance());
  SetNumLockKeyAppearance(source->NumLockKeyAppearance());
  SetScrollLockKeyAppearance(source->ScrollLockKeyAppearance());
  SetInsertKeyAppearance(source->InsertKeyAppearance());
}

void TdxStatusBarKeyboardStatePanelStyle::RestoreDefaults() {
  // Written straight to the field, without the Changed call that SetKeyboardStates would make.
  FKeyboardStates = allKeyboardStates();
  inherited::RestoreDefaults();
}

void TdxStatusBarKeyboardStatePanelStyle::SetFullRect(bool Value) {
  if (FFullRect == Value) return;
  FFullRect = Value;
  // The panel's bevel and width change with it: the whole collection is laid out again.
  Changed(true);
}

void TdxStatusBarKeyboardStatePanelStyle::SetKeyboardStates(TdxStatusBarKeyboardStates Value) {
  if (FKeyboardStates == Value) return;
  FKeyboardStates = Value;
  Changed();
}

// Must add up the same widths as DrawContent, or the captions will not fit the panel. With no keys
// chosen or no status bar to measure on, it falls back to 50.
Integer TdxStatusBarKeyboardStatePanelStyle::GetMinWidth() {
  if (FKeyboardStates.Empty()) return 50;
  TdxCustomStatusBar* bar = StatusBarControl();
  if (!bar) return 50;
  TcxCanvas* canvas = bar->GetCanvas();
  canvas->SetFont(Font());
  const Integer separator = bar->PainterClass()->GetSeparatorWidth();
  Integer width = 0, shown = 0;
  for (auto& appearance : FAppearances) {
    if (!FKeyboardStates.Contains(appearance->Id())) continue;
    // A separator goes before each shown key except the first. Key widths of 34, 30 and 34 with a
    // separator of 2 and FFullRect off give 36 + 2 + 32 + 2 + 36 = 108.
    if (shown++ > 0) width += separator;
    width += appearance->GetRectWidth(canvas) + (FFullRect ? 0 : 2);
  }
  return width;
}

// R is a private copy used as a cursor: each shown key sets its right edge from its own width,
// then moves the left edge past itself and the separator. Hidden keys take no space.
void TdxStatusBarKeyboardStatePanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R, TdxStatusBarPainterClass APainter) {
  inherited::DrawContent(ACanvas, R, APainter);
  ACanvas->SetFont(Font());
  TdxCustomStatusBar* bar = StatusBarControl();
  TdxStatusBarKeyStateAppearance* last = nullptr;
  // Finds the last shown key beforehand, so that the loop below leaves no gap after it.
  for (auto& appearance : FAppearances)
    if (FKeyboardStates.Contains(appearance->Id())) last = appearance.get();
  for (auto& appearance : FAppearances) {
    if (!FKeyboardStates.Contains(appearance->Id())) continue;
    // The byte must be exactly 1: toggled on, with no other bit of the low byte set. At design
    // time, or without a bar, each key is drawn as inactive whatever the keyboard says.
    const bool active = bar && !bar->IsDesigning() && keyState(appearance->Code()) == 1;
    const std::string& text = active ? appearance->ActiveCaption() : appearance->InactiveCaption();
    ACanvas->Font()->SetColor(active ? appearance->ActiveFontColor() : appearance->InactiveFontColor());
    R.right = R.left + appearance->GetRectWidth(ACanvas) + (FFullRect ? 0 : 2);
    // The border and text work on a copy, so R keeps the full cell for placing the next key.
    TRect textRect = R;
    // Without FFullRect each key has its own border in the panel's bevel; the 2 extra pixels of
    // width are added in that same case.
    if (!FFullRect) APainter->DrawPanelBorder(bar, OwnerPanel()->Bevel(), ACanvas, textRect);
    // A clear brush keeps the text output from filling its background over what is already
    // painted; the solid style is put back after the text.
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->DrawFormattedText(text, textRect, cxAlignHCenter | cxAlignVCenter | cxSingleLine,
                               !bar || bar->Enabled());
    ACanvas->Brush()->SetStyle(bsSolid);
    if (appearance.get() != last) R.left = R.right + APainter->GetSeparatorWidth();
  }
}

// ---------------------------------------------------------------------------------------
// State indicators.

RTL_BEGIN_CLASS(TdxStatusBarStateIndicatorItem)
  using T = TdxStatusBarStateIndicatorItem;
  PUBLISH(IndicatorType).Default(sitOff);
  PUBLISH(Visible).Default(true);
RTL_END_CLASS

TdxStatusBarStateIndicatorItem::TdxStatusBarStateIndicatorItem(TCollection* Collection)
    : TCollectionItem(Collection), FBitmap(New<TBitmap>()) {
  // The off picture is loaded here because SetIndicatorType returns early when the type does not
  // change. A null module name means the executable, so the bitmaps must be in its resources even
  // if this code is linked into a DLL.
  FBitmap->LoadFromResourceName(GetModuleHandleA(nullptr), indicatorResources[sitOff]);
}

void TdxStatusBarStateIndicatorItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TdxStatusBarStateIndicatorItem*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  SetIndicatorType(source->IndicatorType());
  SetVisible(source->Visible());
}

// The picture is swapped before Changed, so whoever redraws in response already finds the new
// bitmap. The notice travels from the item to the collection's Update and on to the handler set by
// the panel style.
void TdxStatusBarStateIndicatorItem::SetIndicatorType(TdxStatusBarStateIndicatorType Value) {
  if (FIndicatorType == Value) return;
  FIndicatorType = Value;
  FBitmap->LoadFromResourceName(GetModuleHandleA(nullptr), indicatorResources[Value]);
  Changed(false);
}

void TdxStatusBarStateIndicatorItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

RTL_IMPLEMENT_CLASS(TdxStatusBarStateIndicators)

TdxStatusBarStateIndicators::TdxStatusBarStateIndicators()
    : TCollection(TdxStatusBarStateIndicatorItem::StaticClass()) {}

// The item that changed is not passed on: the handler receives the collection as sender, whichever
// lamp it was.
void TdxStatusBarStateIndicators::Update(TCollectionItem*) {
  if (FOnChange) FOnChange(this);
}

RTL_BEGIN_CLASS(TdxStatusBarStateIndicatorPanelStyle)
  using T = TdxStatusBarStateIndicatorPanelStyle;
  PUBLISH(Color).Stored(&T::IsColorStored);
  PUBLISH(Indicators);
  PUBLISH(Spacing).Default(4);
RTL_END_CLASS

TdxStatusBarStateIndicatorPanelStyle::TdxStatusBarStateIndicatorPanelStyle(TdxStatusBarPanel* AOwner)
    : TdxStatusBarPanelStyle(AOwner), FIndicators(New<TdxStatusBarStateIndicators>()) {
  FSpacing = 4;
  FIndicators->SetOnChange(TNotifyEvent(this, &TdxStatusBarStateIndicatorPanelStyle::indicatorsChanged));
}

TdxStatusBarStateIndicatorPanelStyle::~TdxStatusBarStateIndicatorPanelStyle() {
  // The handler is detached before the collection is released, so changes raised while its items
  // are torn down cannot call back into a style that is being destroyed.
  FIndicators->SetOnChange(TNotifyEvent());
  FIndicators.reset();
}

void TdxStatusBarStateIndicatorPanelStyle::Assign(TPersistent* Source) {
  UpdateLock lock(PanelCollection());
  inherited::Assign(Source);
  if (auto* source = dynamic_cast<TdxStatusBarStateIndicatorPanelStyle*>(Source)) {
    SetSpacing(source->Spacing());
    SetIndicators(source->Indicators());
  }
}

void TdxStatusBarStateIndicatorPanelStyle::RestoreDefaults() {
  FSpacing = 4;
  inherited::RestoreDefaults();
}

void TdxStatusBarStateIndicatorPanelStyle::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Changed();
}

// One spacing on the left, then each visible lamp with a spacing after it: two lamps of 16 pixels
// at spacing 4 give 4 + 20 + 20 = 44. An empty collection gives 20, while one whose lamps are all
// hidden gives just the spacing.
Integer TdxStatusBarStateIndicatorPanelStyle::GetMinWidth() {
  if (FIndicators->Count() == 0) return 20;
  Integer width = FSpacing;
  for (Integer i = 0; i < FIndicators->Count(); ++i) {
    TdxStatusBarStateIndicatorItem* item = FIndicators->Items(i);
    if (item->Visible() && !item->Bitmap()->Empty()) width += item->Bitmap()->Width() + FSpacing;
  }
  return width;
}

void TdxStatusBarStateIndicatorPanelStyle::DrawContent(TcxCanvas* ACanvas, TRect R,
                                                       TdxStatusBarPainterClass APainter) {
  inherited::DrawContent(ACanvas, R, APainter);
  Integer x = R.left + FSpacing;
  for (Integer i = 0; i < FIndicators->Count(); ++i) {
    TdxStatusBarStateIndicatorItem* item = FIndicators->Items(i);
    TBitmap* bitmap = item->Bitmap();
    // The same test as in GetMinWidth; the two must agree for the measured width to match the row
    // drawn. A skipped lamp leaves no hole.
    if (!item->Visible() || bitmap->Empty()) continue;
    // Centres each lamp by its own height, halving with integer division: for top 0, bottom 21 and
    // height 16 it starts at 10 - 8 = 2. A lamp taller than the panel starts above R.top.
    ACanvas->DrawGraphic(x, (R.top + R.bottom) / 2 - bitmap->Height() / 2, bitmap);
    x += bitmap->Width() + FSpacing;
  }
}
