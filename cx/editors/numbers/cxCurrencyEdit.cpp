// The currency editor.
#include "cx/editors/numbers/cxCurrencyEdit.h"

#include <cfloat>
#include <cmath>

#include "cx/editors/cxEditRepository.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxFormats.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The smallest magnitude above 0 a Double holds (its least denormal, as written in texts).
constexpr long double kSmallestMagnitude = 5.0E-324L;

bool isExponentMark(char C) { return C == 'E' || C == 'e'; }

// The digits after the decimal separator of AText, up to an exponent mark.
Integer decimalDigitCount(const std::string& AText) {
  const size_t separator = AText.find(FormatSettings.DecimalSeparator);
  if (separator == std::string::npos) return 0;
  Integer count = 0;
  // The scan ends at an exponent mark so that the digits of an exponent are not taken for
  // decimals: with a point as the separator, "1.25E10" counts 2, not 4. Other characters are
  // stepped over uncounted.
  for (size_t i = separator + 1; i < AText.size() && !isExponentMark(AText[i]); ++i)
    if (AText[i] >= '0' && AText[i] <= '9') ++count;
  return count;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxCustomCurrencyEditProperties.

RTL_IMPLEMENT_CLASS(TcxCustomCurrencyEditProperties)

TcxCustomCurrencyEditProperties::TcxCustomCurrencyEditProperties(TPersistent* AOwner)
    : TcxCustomTextEditProperties(AOwner) {
  // Has to agree with the Default(true) published for ValidateOnEnter below, so change both
  // together.
  SetValidateOnEnter(true);
}

TClass TcxCustomCurrencyEditProperties::GetEditClass() { return TcxCurrencyEdit::StaticClass(); }

void TcxCustomCurrencyEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomCurrencyEditProperties*>(Source);
  // A source of another class, or the object itself, has no currency settings to copy, so only the
  // inherited assignment runs.
  if (!source || source == this) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  // The scope guard closes the update on each way out, also when an assignment below throws, so
  // BeginUpdate never stays unmatched.
  ScopeExit end([this] { EndUpdate(true); });
  TcxCustomTextEditProperties::Assign(Source);
  SetDecimalPlaces(source->DecimalPlaces());
  SetNullable(source->Nullable());
  SetNullString(source->NullString());
  SetUseThousandSeparator(source->UseThousandSeparator());
}

void TcxCustomCurrencyEditProperties::GetDefaultDisplayFormat(std::string& AFormat) {
  AFormat = cxGetFormatController()->CurrencyFormatText();
}

void TcxCustomCurrencyEditProperties::SetNullable(bool Value) {
  if (Value == FNullable) return;
  FNullable = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetNullString(const std::string& Value) {
  if (Value == FNullString) return;
  FNullString = Value;
  Changed();
}

void TcxCustomCurrencyEditProperties::SetUseThousandSeparator(bool Value) {
  if (Value == FUseThousandSeparator) return;
  FUseThousandSeparator = Value;
  Changed();
}

// Reads a text as a Double. AValue is written only on success, so callers may set a fallback
// beforehand. DecimalPlaces plays no part here; IsValidChar checks it separately.
bool TcxCustomCurrencyEditProperties::TextToNumber(const std::string& AText, double& AValue) {
  // A typed thousand separator only groups digits: the number is read without it (the
  // number reader itself takes none).
  std::string text;
  text.reserve(AText.size());
  const char thousands = FormatSettings.ThousandSeparator;
  // With "," as the thousand separator in use, "1,234.5" is read as "1234.5". When both separators
  // are the same character nothing is dropped, since the decimal separator would vanish and the
  // number would change its size.
  for (char c : AText)
    if (!(FUseThousandSeparator && c == thousands && thousands != FormatSettings.DecimalSeparator)) text += c;
  Extended number = 0;
  if (!TextToFloat(text.c_str(), number, fvExtended)) return false;
  // The range is tested at the wider type, before narrowing. A magnitude such as 1E400 exceeds
  // DBL_MAX and is refused instead of reaching the cast, and one below the smallest denormal is
  // refused instead of becoming 0. An exact 0 is let through.
  const long double magnitude = std::fabs(static_cast<long double>(number));
  if (magnitude != 0 && (magnitude < kSmallestMagnitude || magnitude > static_cast<long double>(DBL_MAX)))
    return false;
  AValue = static_cast<double>(number);
  return true;
}

// Turns typed text into the edit value. The null string is compared before the text is read, so a
// null string that looks like a number, say "0", still gives Null when Nullable is set. Empty or
// unreadable text ends in the same fallback: Null, or a Currency zero when Nullable is off.
Variant TcxCustomCurrencyEditProperties::TextToValue(const std::string& AText) {
  double number = 0;
  if (!AText.empty() && AText != FNullString && TextToNumber(AText, number)) return Variant(number);
  if (FNullable) return Null();
  return Variant(Currency::FromInt(0));
}

void TcxCustomCurrencyEditProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                                bool AFocused) {
  // Null, unassigned and empty-string values count alike as no value. While focused they show an
  // empty text to type into; otherwise they show the null string, or "0" when Nullable is off.
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue) || (VarIsStr(AEditValue) && VarToStr(AEditValue).empty())) {
    if (AFocused)
      ADisplayValue = Variant(std::string());
    else
      ADisplayValue = Variant(FNullable ? FNullString : std::string("0"));
    return;
  }
  // A value the inherited formatting cannot convert must not raise out of the display path: the
  // focused editor starts empty, the unfocused one shows the value's plain text.
  try {
    TcxCustomTextEditProperties::ConvertEditToDisplayValue(AEditValue, ADisplayValue, AFocused);
  } catch (const EConvertError&) {
    ADisplayValue = AFocused ? Variant(std::string()) : Variant(VarToStr(AEditValue));
  } catch (const EVariantError&) {
    ADisplayValue = AFocused ? Variant(std::string()) : Variant(VarToStr(AEditValue));
  }
}

void TcxCustomCurrencyEditProperties::ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText,
                                                           bool& AError, TcxCustomEdit* AEdit) {
  // Clears whatever the caller passed in, so the outcome rests on the inherited validation alone.
  AError = false;
  TcxCustomTextEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

RTL_BEGIN_CLASS(TcxCurrencyEditProperties)
  using T = TcxCurrencyEditProperties;
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(DecimalPlaces).Default(2);
  b.Property("DisplayFormat", &T::GetDisplayFormat, &T::SetDisplayFormat).Stored(&T::IsDisplayFormatStored);
  PUBLISH(EchoMode).Default(eemNormal);
  PUBLISH(HideSelection).Default(true);
  b.Property("MaxValue", &T::GetMaxValue, &T::SetMaxValue).Stored(&T::IsMaxValueStored);
  b.Property("MinValue", &T::GetMinValue, &T::SetMinValue).Stored(&T::IsMinValueStored);
  PUBLISH(Nullable).Default(true);
  PUBLISH(NullString);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(UseThousandSeparator).Default(false);
  PUBLISH(ValidateOnEnter).Default(true);
  PUBLISH(OnChange);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnValidate);
RTL_END_CLASS

// ---------------------------------------------------------------------------------------
// TcxCustomCurrencyEdit.

RTL_IMPLEMENT_CLASS(TcxCustomCurrencyEdit)

TcxCustomCurrencyEdit::TcxCustomCurrencyEdit(TComponent* AOwner) : TcxCustomTextEdit(AOwner) {
  // Without this the control's Name could be taken over as its text, which is no number.
  controlStyle_.Exclude(csSetCaption);
}

TClass TcxCustomCurrencyEdit::GetPropertiesClass() { return TcxCurrencyEditProperties::StaticClass(); }

double TcxCustomCurrencyEdit::Value() {
  const Variant value = EditValue();
  if (VarIsNull(value) || VarIsEmpty(value)) return 0;
  // A string value goes through Currency, so it keeps at most four decimals, and an unreadable one
  // gives 0.
  if (VarIsStr(value)) return StrToCurrDef(VarToStr(value), Currency::FromInt(0)).ToDouble();
  return value.AsDouble();
}

void TcxCustomCurrencyEdit::SetValue(double Value) {
  TcxCustomCurrencyEditProperties* properties = GetActiveCurrencyProperties();
  const double minValue = static_cast<double>(properties->GetMinValue());
  const double maxValue = static_cast<double>(properties->GetMaxValue());
  // The limits count only when the minimum is below the maximum; equal bounds mean no limit. With
  // 0 and 100, 150 becomes 100; with 0 and 0 it stays 150.
  if (minValue < maxValue) {
    if (Value < minValue) Value = minValue;
    if (Value > maxValue) Value = maxValue;
  }
  SetInternalEditValue(Variant(Value));
}

// Judges a key by the text it would produce: the selection is removed, the character inserted at
// its start, and the whole result must still read as a number.
bool TcxCustomCurrencyEdit::IsValidChar(char AChar) {
  TcxCustomCurrencyEditProperties* properties = GetActiveCurrencyProperties();
  const bool thousands = properties->UseThousandSeparator() && AChar == FormatSettings.ThousandSeparator;
  if (!(AChar == '+' || AChar == '-' || (AChar >= '0' && AChar <= '9') || isExponentMark(AChar) ||
        AChar == FormatSettings.DecimalSeparator || thousands))
    return false;
  std::string text = GetDisplayText();
  // Start and length are clamped to the text, because erase and insert throw when the position
  // lies past the end.
  const size_t start = std::min<size_t>(static_cast<size_t>(std::max<Integer>(GetSelectionStart(), 0)), text.size());
  const size_t length =
      std::min<size_t>(static_cast<size_t>(std::max<Integer>(GetSelectionLength(), 0)), text.size() - start);
  text.erase(start, length);
  // A lone minus is no number yet but has to be accepted, or a negative number could not be typed
  // from the left.
  if (AChar == '-' && text.empty()) return true;
  text.insert(start, 1, AChar);
  // With two decimal places, typing 3 after "1.25" gives "1.253", three decimals, and is refused.
  if (decimalDigitCount(text) > properties->DecimalPlaces()) return false;
  double number = 0;
  return properties->TextToNumber(text, number);
}

void TcxCustomCurrencyEdit::DoEditKeyPress(char& Key) {
  const bool thousands =
      GetActiveCurrencyProperties()->UseThousandSeparator() && Key == FormatSettings.ThousandSeparator;
  // Either key enters the decimal separator, whatever the locale, unless it is the thousand
  // separator in use. This comes before the check below, which must see the translated character.
  if ((Key == ',' || Key == '.') && !thousands) Key = FormatSettings.DecimalSeparator;
  // Control characters such as Backspace skip the check. The cast matters where char is signed:
  // bytes from 128 up would be negative and slip past it.
  if (static_cast<unsigned char>(Key) >= 32 && !IsValidChar(Key)) {
    Key = 0;
    ::Beep();
    return;
  }
  TcxCustomTextEdit::DoEditKeyPress(Key);
}

void TcxCustomCurrencyEdit::PropertiesChanged(TObject* Sender) {
  if (GetActiveCurrencyProperties()->IsFormatChanging()) return;
  // The text is rebuilt only while unfocused, so that a property change does not replace what the
  // user is typing.
  if (!Focused()) DataBinding()->RefreshDisplay();
  TcxCustomTextEdit::PropertiesChanged(Sender);
}

void TcxCustomCurrencyEdit::PasteFromClipboard() {
  if (!CanModify()) return;
  const std::string oldText = GetDisplayText();
  TcxCustomTextEdit::PasteFromClipboard();
  const std::string newText = GetDisplayText();
  double number = 0;
  // The pasted piece is judged within the whole resulting text, not by itself. If that no longer
  // reads as a number, the former text returns, fully selected.
  if (newText == oldText || GetActiveCurrencyProperties()->TextToNumber(newText, number)) return;
  SetInternalDisplayValue(Variant(oldText));
  SelectAllText();
}

void TcxCustomCurrencyEdit::ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  AEditValue = GetActiveCurrencyProperties()->TextToValue(VarToStr(ADisplayValue));
}

RTL_BEGIN_CLASS(TcxCurrencyEdit)
  using T = TcxCurrencyEdit;
  publishTextEditControl(b);
  // Not stored, because it is only a numeric view of the edit value.
  b.Property("Value", &T::Value, &T::SetValue).Stored(false);
RTL_END_CLASS

namespace cxCurrencyEditUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxCurrencyEditProperties::StaticClass(),
                                  cxGetResourceString(&scxEditRegCurrencyEdit));
}

void Finalize() {}

}  // namespace cxCurrencyEditUnit
