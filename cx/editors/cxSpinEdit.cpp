/*
 * Implements a numeric edit box with step buttons, together with its settings, button layout and
 * drawing. Steps from a button, a key, the wheel or the repeat timer go through Spin, which gets
 * the next number from ComputeSpinTarget, writes it as text and keeps it in FLastNumericValue.
 * FTextTyped tells whether the text or that number holds the current value, so code that changes
 * the display must leave the flag right. The settings object supplies the value type, the bounds
 * and the conversions. The held key reaches the view data as PressedSpinButton when the view data
 * is created, and StopSpin ends a held key or button.
 */
#include "cx/editors/cxSpinEdit.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Milliseconds. SpinRepeatTick recognises its first tick by this interval and then switches to the
// shorter one, so a held button steps at once, after 400 ms, and then every 100 ms.
constexpr UINT kFirstRepeatInterval = 400;
constexpr UINT kRepeatInterval = 100;

// 2^63: the first double beyond the 64-bit integers.
constexpr double kInt64Limit = 9223372036854775808.0;

// Reads text in the current locale after trimming it. AValue keeps its old content when the text
// is no number. A number too large for a double becomes infinite in the cast and is refused by the
// last check, so callers must not use AValue after a false result.
bool parseNumber(const std::string& AText, double& AValue) {
  Extended value = 0;
  if (!TryStrToFloat(Trim(AText), value)) return false;
  AValue = static_cast<double>(value);
  return std::isfinite(AValue);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxSpinEditButtons.

RTL_BEGIN_CLASS(TcxSpinEditButtons)
  using T = TcxSpinEditButtons;
  PUBLISH(Position).Default(sbpVert);
  PUBLISH(ShowFastButtons).Default(false);
RTL_END_CLASS

TPersistent* TcxSpinEditButtons::GetOwner() { return FOwner; }

// Goes through the setters inside one update of the owner, so the two changes are gathered. The
// scope exit closes the update even when a setter throws. A source of another class, or null, is
// left to the base class.
void TcxSpinEditButtons::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxSpinEditButtons*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  FOwner->BeginUpdate();
  ScopeExit end([this] { FOwner->EndUpdate(true); });
  SetPosition(source->Position());
  SetShowFastButtons(source->ShowFastButtons());
}

void TcxSpinEditButtons::SetPosition(TcxSpinEditButtonsPosition Value) {
  if (Value == FPosition) return;
  FPosition = Value;
  FOwner->Changed();
}

// The call to the owner's Changed is what really adds or removes the two fast buttons; the flag
// alone leaves the button collection as it was.
void TcxSpinEditButtons::SetShowFastButtons(bool Value) {
  if (Value == FShowFastButtons) return;
  FShowFastButtons = Value;
  FOwner->Changed();
}

// ---------------------------------------------------------------------------------------
// TcxSpinEditPropertiesValues.

RTL_IMPLEMENT_CLASS(TcxSpinEditPropertiesValues)

void TcxSpinEditPropertiesValues::Assign(TPersistent* Source) {
  // This FValueType is only a flag saying that a type was chosen explicitly; the type itself lives
  // in the properties object.
  if (auto* source = dynamic_cast<TcxSpinEditPropertiesValues*>(Source)) FValueType = source->FValueType;
  TcxTextEditPropertiesValues::Assign(Source);
}

void TcxSpinEditPropertiesValues::RestoreDefaults() {
  TcxTextEditPropertiesValues::RestoreDefaults();
  // With the flag cleared, ValueType() ignores the type kept in the properties and falls back to
  // the provider or to vtFloat.
  FValueType = false;
}

// ---------------------------------------------------------------------------------------
// TcxCustomSpinEditProperties.

RTL_IMPLEMENT_CLASS(TcxCustomSpinEditProperties)

TcxCustomSpinEditProperties::TcxCustomSpinEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner), FSpinButtons(std::make_unique<TcxSpinEditButtons>(this)) {
  // Index 0 steps down, index 1 steps up.
  Buttons()->Add();
  Buttons()->Add();
}

TcxCustomSpinEditProperties::~TcxCustomSpinEditProperties() = default;

// Null, a source of another class and self-assignment go straight to the base class. Otherwise the
// work runs inside one update, which the scope exit ends even after an exception.
void TcxCustomSpinEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomSpinEditProperties*>(Source);
  if (!source || source == this) {
    TcxCustomMaskEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  ScopeExit end([this] { EndUpdate(true); });
  SetDefaultValuesProvider(source->DefaultValuesProvider());
  auto* values = static_cast<TcxSpinEditPropertiesValues*>(AssignedValues());
  // The flag is cleared first, so that a source without an explicit type doesn't leave this
  // object's old choice standing. It also makes SetValueType go through when both types are equal,
  // since its early return needs the flag.
  values->SetValueType(false);
  if (source->valueTypeAssigned()) SetValueType(source->ValueType());
  TcxCustomMaskEditProperties::Assign(Source);
  SetCanEdit(source->CanEdit());
  SetIncrement(source->Increment());
  SetLargeIncrement(source->LargeIncrement());
  FSpinButtons->Assign(source->SpinButtons());
  SetUseCtrlIncrement(source->UseCtrlIncrement());
}

// Brings the button collection in line with ShowFastButtons before the base class passes the
// change on. Counts other than 2 and 4 are left alone, so a collection that already fits is not
// touched twice.
void TcxCustomSpinEditProperties::Changed() {
  if (FSpinButtons && !FSyncingButtons) {
    // The fast buttons come and go with ShowFastButtons (index 2 fast down, 3 fast up).
    ScopedRestore<bool> syncing(FSyncingButtons);
    // If adding or deleting a button leads back to Changed, the nested call skips this block and
    // only reaches the base class. The flag is restored after EndUpdate has run, because scope
    // objects are destroyed in reverse order.
    FSyncingButtons = true;
    BeginUpdate();
    ScopeExit end([this] { EndUpdate(false); });
    if (FSpinButtons->ShowFastButtons() && Buttons()->Count() == 2) {
      Buttons()->Add();
      Buttons()->Add();
    } else if (!FSpinButtons->ShowFastButtons() && Buttons()->Count() == 4) {
      // The higher index goes first: deleting 2 first would move the last button down to index 2
      // and leave no index 3.
      Buttons()->Delete(3);
      Buttons()->Delete(2);
    }
  }
  TcxCustomMaskEditProperties::Changed();
}

TClass TcxCustomSpinEditProperties::GetViewDataClass() { return TcxSpinEditViewData::StaticClass(); }
TClass TcxCustomSpinEditProperties::GetEditClass() { return TcxSpinEdit::StaticClass(); }
TClass TcxCustomSpinEditProperties::GetViewInfoClass() { return TcxSpinEditViewInfo::StaticClass(); }

bool TcxCustomSpinEditProperties::valueTypeAssigned() const {
  return static_cast<TcxSpinEditPropertiesValues*>(AssignedValues())->ValueType();
}

// An explicit type wins, then the type suggested by the default values provider, and vtFloat when
// there is neither. The result can therefore change with the provider although no setter ran.
TcxSpinEditValueType TcxCustomSpinEditProperties::ValueType() {
  if (valueTypeAssigned()) return FValueType;
  if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider())
    return provider->DefaultIsFloatValue() ? vtFloat : vtInt;
  return vtFloat;
}

// Setting the type that already applies by default is still a change, because it turns the default
// into an explicit choice that a provider no longer overrides.
void TcxCustomSpinEditProperties::SetValueType(TcxSpinEditValueType Value) {
  if (valueTypeAssigned() && Value == FValueType) return;
  static_cast<TcxSpinEditPropertiesValues*>(AssignedValues())->SetValueType(true);
  FValueType = Value;
  Changed();
}

bool TcxCustomSpinEditProperties::IsValueTypeStored() const { return valueTypeAssigned(); }

void TcxCustomSpinEditProperties::SetCanEdit(bool Value) {
  if (Value == FCanEdit) return;
  FCanEdit = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetIncrement(double Value) {
  if (Value == FIncrement) return;
  FIncrement = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetLargeIncrement(double Value) {
  if (Value == FLargeIncrement) return;
  FLargeIncrement = Value;
  Changed();
}

void TcxCustomSpinEditProperties::SetUseCtrlIncrement(bool Value) {
  if (Value == FUseCtrlIncrement) return;
  FUseCtrlIncrement = Value;
  Changed();
}

// Lenient conversion: null, empty and unreadable text all give 0, so the result can't tell "0"
// from "abc". IsEditValueValid parses text itself for that reason.
double TcxCustomSpinEditProperties::ValueToNumber(const Variant& AValue) {
  if (AValue.IsNull() || AValue.IsEmpty()) return 0;
  if (VarIsStr(AValue)) {
    double d = 0;
    return parseNumber(VarToStr(AValue), d) ? d : 0;
  }
  return static_cast<double>(AValue);
}

// Turns a number into the variant type in use: a double for vtFloat, a 64-bit integer otherwise.
// With vtInt, 2.5 becomes 2 and 3.5 becomes 4.
Variant TcxCustomSpinEditProperties::CastValueToType(double AValue) {
  if (ValueType() == vtFloat) return Variant(AValue);
  // Halves go to the even neighbour (the default rounding mode); beyond the 64-bit range the
  // value stops at its end rather than wrapping.
  const double rounded = std::nearbyint(AValue);
  // The negated test also catches NaN, which compares false with everything and would otherwise
  // reach the cast below. 2^63 itself ends here too, since it is one more than INT64_MAX; -2^63 is
  // exactly INT64_MIN and passes on to the cast.
  if (!(rounded < kInt64Limit)) return Variant(static_cast<long long>(INT64_MAX));
  if (rounded < -kInt64Limit) return Variant(static_cast<long long>(INT64_MIN));
  return Variant(static_cast<long long>(rounded));
}

// Checks and normalises in one go: on success AEditValue is replaced by the number in the current
// value type, on failure it keeps its content. Null and empty count as valid and become 0, while
// text must parse, so an empty string is refused. Callers that need the original must pass a copy.
bool TcxCustomSpinEditProperties::IsEditValueValid(Variant& AEditValue) {
  try {
    double number = 0;
    if (VarIsStr(AEditValue)) {
      if (!parseNumber(VarToStr(AEditValue), number)) return false;
    } else if (!(VarIsNumeric(AEditValue) || AEditValue.IsNull() || AEditValue.IsEmpty() ||
                 VarType(AEditValue) == varDate)) {
      return false;
    } else {
      number = ValueToNumber(AEditValue);
    }
    AEditValue = CastValueToType(number);
    return true;
  } catch (const Exception&) {
    // A variant that can't be converted counts as invalid here, so callers get false rather than
    // an exception.
    return false;
  }
}

// A null value is shown as the number 0 after it has passed through the bounds, formatted like an
// ordinary value.
void TcxCustomSpinEditProperties::GetNullDisplayValue(Variant& AValue) {
  Variant clamped;
  ClampValueToBounds(Variant(0), clamped);
  ConvertEditToDisplayValue(clamped, AValue, true);
}

// Adds a numeric check to what the base class accepts. Empty text passes as no value, and text
// that is no number is refused only when ChecksNumericText asks for numbers.
bool TcxCustomSpinEditProperties::ValidateLookupText(Variant& AValue) {
  if (!TcxCustomMaskEditProperties::ValidateLookupText(AValue)) return false;
  if (!ChecksNumericText()) return true;
  const std::string text = VarToStr(AValue);
  if (text.empty()) return true;
  double number = 0;
  if (!parseNumber(text, number)) return false;
  // Equal bounds mean that no range is set, so the text stays exactly as it was entered.
  if (GetMaxValue() == GetMinValue()) return true;
  if (number >= GetMinValue() && number <= GetMaxValue()) return true;
  // Out of bounds is taken too, as the plain number; validation reports the bounds later.
  AValue = Variant(FloatToStr(number));
  return true;
}

// Settles the number behind the display text, checks it against the bounds and writes it back as
// plain text. With bounds 0 to 10, a typed "12" gives the display value "12" with the
// out-of-bounds error set. If the text can't be read, the display value stays as typed for the
// user to correct.
void TcxCustomSpinEditProperties::ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  auto* edit = dynamic_cast<TcxCustomSpinEdit*>(AEdit);
  Variant value;
  // Only typed text is parsed. Otherwise the editor's last number is used, so a display text that
  // is formatted or rounded need not be read back. Without a spin editor the display value itself
  // is converted, and unreadable text counts as 0.
  if (edit && edit->TextTyped()) {
    AError = !edit->TextToValue(ADisplayValue, false, AErrorText, value);
  } else {
    value = edit ? Variant(edit->LastNumericValue()) : Variant(ValueToNumber(ADisplayValue));
  }
  if (!AError) {
    // Blank text yields null, which is validated as 0 moved into the bounds.
    if (value.IsNull() || value.IsEmpty()) {
      Variant clamped;
      ClampValueToBounds(Variant(0), clamped);
      value = CastValueToType(ValueToNumber(clamped));
    }
    const double number = ValueToNumber(value);
    ADisplayValue = Variant(FloatToStr(number));
    if (GetMaxValue() > GetMinValue() && (number < GetMinValue() || number > GetMaxValue())) {
      AError = true;
      AErrorText = cxGetResourceString(&scxEditValueOutOfBounds);
    }
  }
  // Runs after a failure as well, so the validation handler receives the error and its text along
  // with the value.
  DoValidate(ADisplayValue, AErrorText, AError, AEdit);
}

RTL_BEGIN_CLASS(TcxSpinEditProperties)
  using T = TcxSpinEditProperties;
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(BeepOnError).Default(false);
  PUBLISH(CanEdit).Default(true);
  PUBLISH(EchoMode).Default(eemNormal);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(ImmediatePost).Default(false);
  b.Property("Increment", &T::Increment, &T::SetIncrement).Stored(&T::IsIncrementStored);
  b.Property("LargeIncrement", &T::LargeIncrement, &T::SetLargeIncrement).Stored(&T::IsLargeIncrementStored);
  b.Property("MaxValue", &T::GetMaxValue, &T::SetMaxValue).Stored(&T::IsMaxValueStored);
  b.Property("MinValue", &T::GetMinValue, &T::SetMinValue).Stored(&T::IsMinValueStored);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  b.Property("SpinButtons", &T::SpinButtons, &T::SetSpinButtons);
  PUBLISH(UseCtrlIncrement).Default(false);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(ValidateOnEnter).Default(true);
  // Stored follows the explicit flag, so a type that merely comes from the provider is not saved
  // as a choice.
  b.Property("ValueType", &T::ValueType, &T::SetValueType).Stored(&T::IsValueTypeStored);
  PUBLISH(OnChange);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnValidate);
RTL_END_CLASS

namespace cxSpinEditUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxSpinEditProperties::StaticClass(), cxGetResourceString(&scxEditRegSpinEdit));
}

// The registry is asked for only while cxEditPropertiesList is still set, so a shutdown that has
// already dropped the list passes without effect.
void Finalize() {
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxSpinEditProperties::StaticClass());
}

}  // namespace cxSpinEditUnit

// ---------------------------------------------------------------------------------------
// View info and view data.

RTL_IMPLEMENT_CLASS(TcxSpinEditViewInfo)

void TcxSpinEditViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  TcxCustomTextEditViewInfo::AssignFrom(Source);
  // Both fields are results of CalculateButtonBounds that DrawButtonContent relies on. Without
  // them a copied view info would draw its arrows in the wrong size or direction.
  if (auto* source = dynamic_cast<TcxSpinEditViewInfo*>(Source)) {
    ArrowSize = source->ArrowSize;
    ButtonsPosition = source->ButtonsPosition;
  }
}

// Draws the arrow by the button's ButtonIndex, not by its visible index, because the index tells
// which step the button makes. Directions 0 and 1 are the up and down steps of a vertical pair; 2
// and 3 are the down and up steps elsewhere. The fast buttons take 2 and 3 even beside a vertical
// pair.
void TcxSpinEditViewInfo::DrawButtonContent(TcxCanvas* ACanvas, Integer AButtonVisibleIndex,
                                            const TRect& AContentRect, TColor APenColor, TColor ABrushColor) {
  TcxEditButtonViewInfo* button = Button(AButtonVisibleIndex);
  const Integer kind = button->ButtonIndex;
  const bool up = kind == skUp || kind == skFastUp;
  const bool vertical = ButtonsPosition == sbpVert && (kind == skUp || kind == skDown);
  const Integer direction = vertical ? (up ? 0 : 1) : (up ? 3 : 2);
  Integer size = ArrowSize;
  // No size was laid out, so the arrow is fitted to the content rectangle, by height for the
  // vertical pair and by width otherwise.
  if (size <= 0) {
    const TSize arrow = cxCalculateArrowSize(AContentRect, direction);
    size = vertical ? arrow.cy : arrow.cx;
  }
  // The frame leaves the face to the content: APenColor is the face colour here.
  if (!button->Transparent) {
    ACanvas->SetBrushColor(APenColor);
    ACanvas->Canvas()->FillRect(AContentRect);
  }
  const TColor color = button->State == ebsDisabled ? clBtnShadow : ABrushColor;
  cxDrawSpinArrow(ACanvas, size, AContentRect, color, button->State == ebsPressed,
                  kind == skFastDown || kind == skFastUp, direction);
}

RTL_IMPLEMENT_CLASS(TcxSpinEditViewData)

bool TcxSpinEditViewData::CanPressButton(TcxCustomEditViewInfo* AViewInfo, Integer AButtonVisibleIndex) {
  // While a spin key is held, the mouse can't press a button, so key and button never step at the
  // same time.
  return PressedSpinButton == 0;
}

bool TcxSpinEditViewData::IsButtonForcedPressed(TcxCustomEditViewInfo* AViewInfo, Integer AButtonVisibleIndex) {
  // PressedSpinButton holds the step kind plus one, with 0 for none. Holding the Up key stores 2,
  // which draws the button with index 1 as pressed.
  return PressedSpinButton != 0 && AViewInfo->Button(AButtonVisibleIndex)->ButtonIndex + 1 == PressedSpinButton;
}

void TcxSpinEditViewData::CalculateButtonBounds(TcxCanvas* ACanvas, TcxCustomEditViewInfo* AViewInfo,
                                                Integer AButtonVisibleIndex, TRect& ButtonsRect) {
  // The buttons are walked from the last: all are placed together on the first one's turn.
  if (AButtonVisibleIndex != 0) return;
  auto* viewInfo = static_cast<TcxSpinEditViewInfo*>(AViewInfo);
  auto* properties = static_cast<TcxCustomSpinEditProperties*>(GetProperties());
  const TcxSpinEditButtonsPosition position = properties->SpinButtons()->Position();
  viewInfo->ButtonsPosition = position;
  const Integer count = AViewInfo->ButtonCount();
  TcxEditButtonViewInfo* byKind[4] = {nullptr, nullptr, nullptr, nullptr};
  for (Integer i = 0; i < count; ++i) {
    TcxEditButtonViewInfo* button = AViewInfo->Button(i);
    // Sorting by ButtonIndex makes the layout independent of the visible order. An index outside 0
    // to 3 gets no place from this layout.
    if (button->ButtonIndex >= 0 && button->ButtonIndex < 4) byKind[button->ButtonIndex] = button;
  }
  TcxEditButtonViewInfo* down = byKind[skDown];
  TcxEditButtonViewInfo* up = byKind[skUp];
  // The layout needs both single-step buttons; if one is hidden, no bounds are set here.
  if (!down || !up) return;
  TcxEditButtonViewInfo* fastDown = byKind[skFastDown];
  TcxEditButtonViewInfo* fastUp = byKind[skFastUp];
  // The fast buttons are placed only as a pair.
  const bool fast = fastDown && fastUp;

  // These four hold the space that is still free. Each placed button takes its strip off an edge,
  // so the order of the blocks below decides the order on screen.
  Integer L = ButtonsRect.left, T = ButtonsRect.top, R = ButtonsRect.right, B = ButtonsRect.bottom;
  TcxEditButtonViewInfo* last = AViewInfo->Button(count - 1);
  const Integer bw = cxGetEditButtonWidth(ACanvas, last);
  const bool themed = down->NativeStyle && down->NativePart != 0;
  const bool hotFlat = !themed && down->Style == btsHotFlat;

  // The arrow is fitted to half the height, as in the vertical pair, and its size is kept for
  // drawing in the other positions too. An arrow height of 3 gives a horizontal button width of 4
  // * 3 - 3 = 9 and a fast button width of (27 + 1) / 2 = 14.
  const TSize arrow = cxCalculateArrowSize(TRect{0, 0, bw + 2, (B - T) / 2 + 2}, 0);
  viewInfo->ArrowSize = arrow.cy;
  const Integer w = std::max<Integer>(4 * arrow.cy - 3, 1);
  const Integer fw = (3 * w + 1) / 2;

  // The fast up button is outermost on the right in every position, so it is placed before the
  // others.
  if (fast) {
    fastUp->Bounds = TRect{R - fw, T, R, B};
    R -= fw;
  }
  if (position == sbpVert) {
    // Themed buttons keep one pixel between them. At a height of 21, the themed pair takes 10
    // pixels each with the gap between; unthemed, the upper gets 10 and the lower 11.
    const Integer n = themed ? 1 : 0;
    up->Bounds = TRect{R - bw, T, R, T + (B - T - n) / 2};
    down->Bounds = TRect{R - bw, up->Bounds.bottom + n, R, B};
    R -= bw;
    // In the hot-flat style the odd pixel moves from the lower button to the upper: 10 and 11
    // become 11 and 10.
    if (hotFlat && up->Bounds.bottom - up->Bounds.top < down->Bounds.bottom - down->Bounds.top) {
      ++up->Bounds.bottom;
      ++down->Bounds.top;
    }
  } else {
    up->Bounds = TRect{R - w, T, R, B};
    R -= w;
    if (themed) --R;
    if (hotFlat && position == sbpHorzLeftRight) {
      --up->Bounds.left;
      --R;
    }
  }
  // In this position the down steps stand at the left edge, the fast one outermost, mirroring the
  // up steps on the right.
  if (position == sbpHorzLeftRight) {
    if (fast) {
      fastDown->Bounds = TRect{L, T, L + fw, B};
      L += fw;
    }
    down->Bounds = TRect{L, T, L + w, B};
    if (hotFlat) ++down->Bounds.right;
  } else {
    if (position == sbpHorzRight) {
      down->Bounds = TRect{R - w, T, R, B};
      R -= w;
      // In a hot-flat row on the right, the leftmost button is one pixel wider. That is this one,
      // unless a fast down button follows it further left.
      if (hotFlat && !fast) --down->Bounds.left;
    }
    if (fast) {
      fastDown->Bounds = TRect{R - fw, T, R, B};
      if (hotFlat) --fastDown->Bounds.left;
    }
  }
  // The flag must be written in every position, also to false, so that a change of position
  // doesn't leave a button marked as standing on the left.
  down->LeftAlignment = position == sbpHorzLeftRight;
  if (fast) fastDown->LeftAlignment = position == sbpHorzLeftRight;
  for (Integer i = 0; i < count; ++i) AViewInfo->Button(i)->VisibleBounds = AViewInfo->Button(i)->Bounds;
}

// ---------------------------------------------------------------------------------------
// TcxCustomSpinEdit.

RTL_IMPLEMENT_CLASS(TcxCustomSpinEdit)

TcxCustomSpinEdit::TcxCustomSpinEdit(TComponent* AOwner) : TcxCustomMaskEdit(AOwner) {}

// Starts the editor at the number 0 rather than at null.
void TcxCustomSpinEdit::AfterConstruction() {
  TcxCustomMaskEdit::AfterConstruction();
  SetInternalEditValue(Variant(0));
  FPressedSpinButton = 0;
}

void TcxCustomSpinEdit::BeforeDestruction() {
  // No step may run while the editor is being taken apart.
  FRepeatTimer.reset();
  TcxCustomMaskEdit::BeforeDestruction();
}

TcxCustomSpinEdit::~TcxCustomSpinEdit() = default;

TClass TcxCustomSpinEdit::GetPropertiesClass() { return TcxSpinEditProperties::StaticClass(); }

// Hands the held key to the new view data, where CanPressButton and IsButtonForcedPressed read it.
// The copy is taken once, so a later change of FPressedSpinButton needs a refresh to show.
TcxCustomEditViewData* TcxCustomSpinEdit::CreateViewData() {
  TcxCustomEditViewData* viewData = TcxCustomMaskEdit::CreateViewData();
  if (auto* spinData = dynamic_cast<TcxSpinEditViewData*>(viewData)) spinData->PressedSpinButton = FPressedSpinButton;
  return viewData;
}

// Ends a repeat that has lost its button: if the timer exists but no button is pressed or captured
// after the refresh, nothing is left to step. The test follows the base call because that call may
// change the pressed button.
bool TcxCustomSpinEdit::RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                         bool AIsMouseEvent) {
  const bool result = TcxCustomMaskEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  TcxCustomEditViewInfo* vi = GetViewInfo();
  if (vi && vi->ButtonCount() > 0 && vi->PressedButton == -1 && CapturedButtonIndex() == -1 && FRepeatTimer)
    StopSpin();
  return result;
}

// A change of the inner text counts as typed only if a key press announced it through FKeyTyped.
// FTextTyped is set before the base class runs, so anything that reads the value from there
// already sees the right source. Clearing FKeyTyped afterwards makes one key press vouch for one
// change only.
void TcxCustomSpinEdit::InnerEditChanged(TObject* Sender) {
  FTextTyped = FKeyTyped;
  TcxCustomMaskEdit::InnerEditChanged(Sender);
  FKeyTyped = false;
}

// Makes the first step at once and leaves the others to the timer. Nothing happens while a spin
// key is held or when the base class has left no button pressed.
void TcxCustomSpinEdit::DoButtonDown(Integer AButtonVisibleIndex) {
  TcxCustomMaskEdit::DoButtonDown(AButtonVisibleIndex);
  TcxCustomEditViewInfo* vi = GetViewInfo();
  if (FPressedSpinButton != 0 || vi->PressedButton == -1) return;
  // A button's index doubles as its step kind, so a hidden button doesn't shift the meaning of the
  // others.
  Spin(vi->Button(vi->PressedButton)->ButtonIndex);
  StartSpinRepeat();
}

// With UseCtrlIncrement the arrow and page keys step only together with Ctrl; without it they then
// go to the text editor as ordinary keys.
bool TcxCustomSpinEdit::isSpinKey(Word Key, TShiftState Shift) {
  if (Key != VK_UP && Key != VK_DOWN && Key != VK_PRIOR && Key != VK_NEXT) return false;
  return !GetActiveSpinProperties()->UseCtrlIncrement() || Shift.Contains(ssCtrl);
}

// Steps on spin keys and passes the rest to the base class. A Key set to 0 counts as used up and
// is not passed on. Holding a key starts no timer: the keyboard's own repeat sends further
// key-down events, each of which makes one step.
void TcxCustomSpinEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  FKeyTyped = false;
  if (!isSpinKey(Key, Shift)) {
    StopSpin();
    // Announces that the next text change comes from typing. Escape is left out because a text it
    // brings back was not typed.
    FKeyTyped = Key != VK_ESCAPE;
    if (!GetActiveSpinProperties()->CanEdit() && IsModifyingKey(Key, Shift)) {
      DoAfterKeyDown(Key, Shift);
      Key = 0;
    }
  } else {
    // The first change needs permission to edit; if it is refused, the key is swallowed without a
    // step.
    if (!ModifiedAfterEnter() && !RequestEditing()) {
      Key = 0;
      return;
    }
    Integer kind = skDown;
    switch (Key) {
      case VK_PRIOR: kind = skFastUp; break;
      case VK_UP: kind = skUp; break;
      case VK_NEXT: kind = skFastDown; break;
      default: kind = skDown; break;
    }
    // Stored plus one because 0 means that no key is held. The capture is released next, so a
    // button held by the mouse doesn't go on stepping beside the key.
    SetPressedSpinButton(static_cast<Byte>(kind + 1));
    if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
    Spin(kind);
    Key = 0;
  }
  if (Key != 0) TcxCustomMaskEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomSpinEdit::DoEditKeyPress(char& Key) {
  // Either decimal mark becomes the one of the locale before the check below, so the point of a
  // numeric keypad works where the comma is the separator.
  if (Key == ',' || Key == '.') Key = FormatSettings.DecimalSeparator;
  // Only backspace and printable characters are checked; other control characters go to the base
  // class unchanged.
  if (Key == '\b' || static_cast<unsigned char>(Key) >= 32) {
    if (!IsValidChar(Key)) {
      Key = 0;
      if (GetActiveProperties()->BeepOnError()) ::Beep();
      return;
    }
  }
  TcxCustomMaskEdit::DoEditKeyPress(Key);
}

void TcxCustomSpinEdit::DoEditKeyUp(Word& Key, TShiftState Shift) {
  FKeyTyped = false;
  TcxCustomMaskEdit::DoEditKeyUp(Key, Shift);
  // Tested without the Ctrl condition of isSpinKey: if Ctrl is released before the arrow key, the
  // button must still lose its pressed look.
  if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT) StopSpin();
}

// Judges a single character, not the number it leads to, so "1-E" passes one character at a time
// and fails only when the text is parsed. The exponent letters are allowed for integers too, as
// "1E3" is a whole number.
bool TcxCustomSpinEdit::IsValidChar(char AChar) {
  // Unsigned, so that bytes above 127 are neither taken for control characters nor turned into a
  // huge index for the set of valid characters.
  const unsigned char c = static_cast<unsigned char>(AChar);
  TcxCustomSpinEditProperties* properties = GetActiveSpinProperties();
  if (!properties->CanEdit() && (AChar == '\b' || c >= 32)) return false;
  if (c < 32) return true;
  if (AChar == '+' || AChar == '-' || (AChar >= '0' && AChar <= '9') || AChar == 'E' || AChar == 'e') return true;
  if (AChar == FormatSettings.DecimalSeparator && properties->ValueType() == vtFloat) return true;
  return properties->ValidChars().test(c);
}

// New bounds may exclude a number the user has already entered, so a modified value is moved into
// them. An untouched value is left as it is.
void TcxCustomSpinEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomMaskEdit::PropertiesChanged(Sender);
  if (!IsDesigning() && ModifiedAfterEnter() && Mode()) ClampValueToRange();
}

// Takes the last number from the edit value before the display is rebuilt. The check works on a
// copy, so the edit value itself isn't converted. A value that is no number makes 0, moved into
// the bounds, the starting point for the next step.
void TcxCustomSpinEdit::SyncDisplayFromEditValue() {
  Variant value = EditValue();
  TcxCustomSpinEditProperties* properties = GetActiveSpinProperties();
  if (properties->IsEditValueValid(value)) {
    FLastNumericValue = properties->ValueToNumber(value);
  } else {
    Variant clamped;
    properties->ClampValueToBounds(Variant(0), clamped);
    FLastNumericValue = properties->ValueToNumber(clamped);
  }
  // The text now follows from the value, so GetValue must use the stored number and not parse the
  // text.
  FTextTyped = false;
  TcxCustomMaskEdit::SyncDisplayFromEditValue();
}

void TcxCustomSpinEdit::SyncEditValueFromDisplay() {
  TcxCustomMaskEdit::SyncEditValueFromDisplay();
  const Variant value = EditValue();
  // The next step starts from the value that was actually taken over, which may differ from the
  // number known before.
  FLastNumericValue = VarIsNumeric(value) ? static_cast<double>(value) : GetActiveSpinProperties()->ValueToNumber(value);
}

void TcxCustomSpinEdit::CutToClipboard() {
  // CanEdit stops only the user; a call from code can still cut while typing is off. Pasting
  // follows the same rule.
  if (IsUserChange() && !GetActiveSpinProperties()->CanEdit()) return;
  TcxCustomMaskEdit::CutToClipboard();
}

void TcxCustomSpinEdit::PasteFromClipboard() {
  if (IsUserChange() && !GetActiveSpinProperties()->CanEdit()) return;
  TcxCustomMaskEdit::PasteFromClipboard();
}

// Judges the text that would result from the paste, not the pasted piece alone, because a piece
// can be harmless in itself and spoil the number. Pasting "E" into "5" fails although the letter
// is a valid character.
bool TcxCustomSpinEdit::AcceptsPastedText(const std::string& AText) {
  // Typing maps either decimal mark to the locale's; a pasted text is taken as written,
  // so "1,5" is no number where the separator is "." (the comma may group thousands).
  for (char c : AText)
    if (static_cast<unsigned char>(c) < 32 || !IsValidChar(c)) return false;
  const std::string text = GetDisplayText();
  // Both numbers are forced into the current text: a start beyond its end would make substr throw,
  // and the length may not exceed what follows the start.
  const size_t start = std::min<size_t>(static_cast<size_t>(std::max<Integer>(GetSelectionStart(), 0)), text.size());
  const size_t length = std::min<size_t>(static_cast<size_t>(std::max<Integer>(GetSelectionLength(), 0)), text.size() - start);
  const std::string result = text.substr(0, start) + AText + text.substr(start + length);
  if (result.empty()) return true;  // no value, as an emptied text is
  double number = 0;
  if (!parseNumber(result, number)) return false;
  // Needed besides the character check, since an exponent can make a fraction without a decimal
  // mark: "E-1" pasted after "5" gives 0.5, which an integer editor refuses.
  return GetActiveSpinProperties()->ValueType() != vtInt || std::trunc(number) == number;
}

// A paste is taken whole or not at all; a refused one leaves the text and the selection alone.
void TcxCustomSpinEdit::InsertText(const std::string& AText) {
  if (!AcceptsPastedText(AText)) {
    if (GetActiveProperties()->BeepOnError()) ::Beep();
    return;
  }
  TcxCustomMaskEdit::InsertText(AText);
}

// Raises an exception for unreadable text, so callers such as GetValue can throw while the user is
// in the middle of typing.
void TcxCustomSpinEdit::ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) {
  std::string error;
  TextToValue(ADisplayValue, true, error, AEditValue);
}

// The integer limits are themselves excluded. As a double, 9223372036854775807 rounds up to 2^63,
// which no longer fits, so the upper test has to include equality. The float limits lie a little
// inside the largest double, about 1.797E308.
bool TcxCustomSpinEdit::IsOutOfTypeRange(double AValue) {
  if (GetActiveSpinProperties()->ValueType() == vtInt)
    return AValue <= -kInt64Limit || AValue >= 9223372036854775807.0;
  return AValue <= -1.7E308 || AValue >= 1.7E308;
}

// Converts text to a value of the current type without looking at MinValue and MaxValue;
// ValidateDisplayValue does that. Blank text gives null, or 0 moved into the bounds if the
// provider requires a value. On failure it either throws or returns false with the last good
// number in AValue.
bool TcxCustomSpinEdit::TextToValue(const Variant& ADisplayValue, bool ARaise, std::string& AErrorText,
                                    Variant& AValue) {
  TcxCustomSpinEditProperties* properties = GetActiveSpinProperties();
  const std::string text = VarToStr(ADisplayValue);
  bool error = false;
  if (Trim(text).empty()) {
    AValue = Null();
    if (IcxEditDefaultValuesProvider* provider = properties->DefaultValuesProvider())
      if (provider->DefaultRequired()) properties->ClampValueToBounds(Variant(0), AValue);
  } else {
    double number = 0;
    if (!parseNumber(text, number)) {
      error = true;
      // Emptied so that a message left by the caller doesn't replace the standard one chosen
      // below.
      AErrorText.clear();
    } else if (IsOutOfTypeRange(number)) {
      error = true;
      AErrorText = cxGetResourceString(&scxEditValueOutOfBounds);
    } else {
      AValue = Variant(number);
    }
  }
  if (error) {
    if (AErrorText.empty()) AErrorText = cxGetResourceString(&scxEditInvalidNumericValue);
    if (ARaise) throw Exception(AErrorText);
    AValue = Variant(FLastNumericValue);
  }
  // Null must stay null here; converting it would turn a blank text into 0. For an integer editor,
  // a text that reads as 2.5 comes out as 2.
  if (!AValue.IsNull()) AValue = properties->CastValueToType(properties->ValueToNumber(AValue));
  return !error;
}

// While focused, the value comes from the text if it was typed and from the last number otherwise;
// blank text counts as 0. Without focus the edit value is returned, and text in it stays text,
// since only numbers are cast at the end. Anything else gives 0 moved into the bounds.
Variant TcxCustomSpinEdit::GetValue() {
  TcxCustomSpinEditProperties* properties = GetActiveSpinProperties();
  Variant result;
  if (Focused() || (InnerEdit() && InnerEdit()->Focused())) {
    if (FTextTyped) {
      ConvertDisplayToEditValue(Variant(GetDisplayText()), result, true);
    } else {
      result = Variant(FLastNumericValue);
    }
    if (!VarIsNumeric(result)) result = Variant(0);
  } else {
    const Variant value = EditValue();
    if (VarIsNumeric(value) || VarIsStr(value)) {
      result = value;
    } else {
      properties->ClampValueToBounds(Variant(0), result);
    }
  }
  if (VarIsNumeric(result)) result = properties->CastValueToType(static_cast<double>(result));
  return result;
}

// Text, null and other non-numeric values are ignored without an error. The bounds are not checked
// here.
void TcxCustomSpinEdit::SetValue(const Variant& AValue) {
  if (!VarIsNumeric(AValue)) return;
  Variant value = AValue;
  if (GetActiveSpinProperties()->IsEditValueValid(value)) SetInternalEditValue(value);
}

void TcxCustomSpinEdit::ValueToText(double AValue, std::string& AText) {
  Variant display;
  GetActiveSpinProperties()->ConvertEditToDisplayValue(GetActiveSpinProperties()->CastValueToType(AValue), display,
                                                       IsFocusedForDisplay());
  AText = VarToStr(display);
}

double TcxCustomSpinEdit::GetIncrement(Integer AKind) {
  TcxCustomSpinEditProperties* properties = GetActiveSpinProperties();
  double d = AKind == skFastDown || AKind == skFastUp ? properties->LargeIncrement() : properties->Increment();
  // An integer editor steps by whole numbers: an increment of 1.5 becomes 2, and 0.4 becomes 0, so
  // that step changes nothing.
  if (properties->ValueType() == vtInt) d = std::nearbyint(d);
  return AKind == skDown || AKind == skFastDown ? -d : d;
}

// Works out where a step leads and returns false if it must not be made. AValue may have been
// written even then, so it counts only after a true result.
bool TcxCustomSpinEdit::ComputeSpinTarget(Integer AKind, double& AValue) {
  TcxCustomSpinEditProperties* properties = GetActiveSpinProperties();
  const double m = properties->GetMinValue();
  const double M = properties->GetMaxValue();
  const double v = properties->ValueToNumber(GetValue());
  const double d = GetIncrement(AKind);
  const bool upKind = AKind == skUp || AKind == skFastUp;
  if (M <= m) {
    // No range: a step that would leave the value type's range is refused rather than
    // wrapping or overflowing.
    AValue = v + d;
    return std::isfinite(AValue) && !IsOutOfTypeRange(AValue);
  }
  // From outside the range a step goes to the nearer bound, and only towards the range. With
  // bounds 10 to 20 and the value 5, up gives 10, not 5 plus the increment, and down is refused.
  if (v < m) {
    AValue = m;
    return upKind;
  }
  if (v > M) {
    AValue = M;
    return !upKind;
  }
  AValue = v + d;
  if (AValue >= m && AValue <= M) return true;
  // The mode decides about a step across a bound. With bounds 0 to 10, the value 8 and an
  // increment of 5, mode 0 refuses the step, mode 1 stops at 10, and any other mode lets 13
  // through.
  const Integer mode = properties->GetOverflowMode();
  if (mode == 0) return false;
  if (mode == 1) AValue = AValue < m ? m : M;
  return true;
}

// Makes one step and returns whether the display text changed. Change events are held back until
// the inner block ends, so handlers run once the number, the text and the selection agree; the
// early return releases them too.
bool TcxCustomSpinEdit::Spin(Integer AKind) {
  if (IsDestroying()) return false;
  bool changed = false;
  {
    LockChangeEvents(true);
    ScopeExit unlock([this] { LockChangeEvents(false, true); });
    double target = 0;
    // The target is worked out first, so a step that is refused doesn't ask to start editing.
    if (!ComputeSpinTarget(AKind, target) || !RequestEditing()) return false;
    const std::string oldText = GetDisplayText();
    std::string newText;
    ValueToText(target, newText);
    const Integer selStart = GetSelectionStart();
    const Integer selLength = GetSelectionLength();
    // Keeps the exact number beside the text. If the display rounds it, the next step still starts
    // from the exact one and no rounding errors add up.
    FLastNumericValue = target;
    {
      const bool userChange = IsUserChange();
      // The new text has to count as the user's change although it is set from code; the former
      // state returns even after an exception.
      SetUserChange(true);
      ScopeExit restore([this, userChange] { SetUserChange(userChange); });
      SetInternalDisplayValue(Variant(newText));
    }
    // Setting the text may have run InnerEditChanged with FKeyTyped still set by an earlier key
    // that changed nothing. Without this reset the formatted text would be parsed in place of the
    // exact number.
    FTextTyped = false;
    changed = GetDisplayText() != oldText;
    if (changed) {
      SetModifiedAfterEnter(true);
      if (GetActiveSpinProperties()->KeepsSelectionOnSpin())
        SetSelection(selStart, selLength);
      else
        SetSelection(static_cast<Integer>(GetDisplayText().size()), 0);
      // Posts at once only if the value may be posted and passes validation. The display is then
      // rebuilt from the posted value, which validation may have altered.
      if (GetActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateInput(true)) {
        PostEditValue();
        SyncDisplayFromEditValue();
      }
    }
  }
  return changed;
}

// Without a real range, that is unless the maximum exceeds the minimum, nothing is moved. The move
// counts as a user change if the user had already modified the value.
void TcxCustomSpinEdit::ClampValueToRange() {
  TcxCustomSpinEditProperties* properties = GetActiveSpinProperties();
  if (!(properties->GetMaxValue() > properties->GetMinValue())) return;
  const bool userChange = IsUserChange();
  SetUserChange(ModifiedAfterEnter());
  ScopeExit restore([this, userChange] { SetUserChange(userChange); });
  const double v = properties->ValueToNumber(GetValue());
  if (v < properties->GetMinValue())
    SetValue(Variant(static_cast<double>(properties->GetMinValue())));
  else if (v > properties->GetMaxValue())
    SetValue(Variant(static_cast<double>(properties->GetMaxValue())));
}

// A read-only editor gets no timer. A timer left from an earlier stop is dropped first, so each
// press starts again with the long first wait.
void TcxCustomSpinEdit::StartSpinRepeat() {
  if (GetActiveProperties()->GetReadOnly()) return;
  FRepeatTimer.reset();
  FRepeatTimer = std::make_unique<TTimer>(nullptr);
  FRepeatTimer->SetInterval(kFirstRepeatInterval);
  FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomSpinEdit::SpinRepeatTick));
  FRepeatTimer->SetEnabled(true);
}

void TcxCustomSpinEdit::SpinRepeatTick(TObject* Sender) {
  if (!FRepeatTimer || IsDestroying()) return;
  ScopedRestore<bool> inTick(FInRepeatTick);
  // Tells StopSpin that the timer is on the call stack. The step below can run handlers that stop
  // the repeat, and freeing the timer there would destroy it inside its own event.
  FInRepeatTick = true;
  if (FRepeatTimer->Interval() == kFirstRepeatInterval) FRepeatTimer->SetInterval(kRepeatInterval);
  TcxCustomEditViewInfo* vi = GetViewInfo();
  if (vi->PressedButton != -1) Spin(vi->Button(vi->PressedButton)->ButtonIndex);
}

// Safe to call when nothing is held, and called in that state often, for instance for each key
// that isn't a spin key. It clears the held key first, then the pressed look, the timer and the
// mouse capture.
void TcxCustomSpinEdit::StopSpin() {
  SetPressedSpinButton(0);
  TcxCustomEditViewInfo* vi = GetViewInfo();
  bool repaint = false;
  for (Integer i = 0; i < vi->ButtonCount(); ++i) {
    TcxEditButtonViewInfo* button = vi->Button(i);
    if (button->ButtonIndex <= skUp && button->State == ebsPressed) {
      button->State = ebsNormal;
      repaint = true;
    }
  }
  if (repaint && HandleAllocated()) InvalidateRect(WindowHandle(), nullptr, TRUE);
  // A stop from inside the timer's own event only disables it; the next start or the editor
  // frees it.
  if (FInRepeatTick) {
    if (FRepeatTimer) FRepeatTimer->SetEnabled(false);
  } else {
    FRepeatTimer.reset();
  }
  // Capture is given up only if this window holds it, so that another window's capture is not
  // disturbed.
  if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
}

void TcxCustomSpinEdit::SetPressedSpinButton(Byte Value) {
  // Key repeat sets the same value again and again; returning here saves a refresh each time.
  if (Value == FPressedSpinButton) return;
  FPressedSpinButton = Value;
  if (HandleAllocated() && !IsDestroying()) RefreshAtCursor(false);
}

// One wheel event makes one step whatever the size of WheelDelta; only its sign counts. The event
// is reported as handled even if the step was refused at a bound, so the wheel doesn't start to
// scroll a parent there.
bool TcxCustomSpinEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (!CanUseMouseWheel(Shift)) return TcxCustomMaskEdit::DoMouseWheel(Shift, WheelDelta, MousePos);
  if (WheelDelta == 0) return false;
  Spin(WheelDelta > 0 ? skUp : skDown);
  return true;
}

void TcxCustomSpinEdit::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomMaskEdit::MouseUp(Button, Shift, X, Y);
  StopSpin();
}

void TcxCustomSpinEdit::DoExit() {
  // Stops the repeat before the base class handles the loss of focus, so no tick can change the
  // number during or after it.
  StopSpin();
  TcxCustomMaskEdit::DoExit();
}

void TcxCustomSpinEdit::DblClick() {
  TcxCustomEditViewInfo* vi = GetViewInfo();
  TPoint p = ScreenToClient(Mouse->CursorPos());
  // A double click on a button is also a second press, so its repeat goes on; elsewhere a running
  // repeat ends.
  if (!vi->IsPointOnButton(p)) StopSpin();
  TcxCustomMaskEdit::DblClick();
}

RTL_BEGIN_CLASS(TcxSpinEdit)
  using T = TcxSpinEdit;
  publishPlacement(b);
  PUBLISH(AutoSize).Default(true);
  PUBLISH(BeepOnEnter).Default(true);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(ImeMode).Default(imDontCare);
  PUBLISH(ImeName);
  PUBLISH(ParentColor).Default(false);
  publishParentFlags(b);
  PUBLISH(PopupMenu);
  b.Property("Properties", &T::Properties, &T::SetProperties);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  PUBLISH(Style);
  PUBLISH(TabOrder).Default(-1);
  PUBLISH(TabStop).Default(true);
  // Value goes through GetValue and SetValue rules rather than the raw edit value, and
  // IsValueStored decides whether it is saved.
  b.Property("Value", &T::Value, &T::SetValue).Stored(&T::IsValueStored);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  PUBLISH(OnEditing);
  publishFocusEvents(b);
  publishKeyEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS
