#pragma once
// cxCurrencyEdit: the editor of a money amount held as a floating-point number. Typing is
// limited to characters that keep the text a number with at most DecimalPlaces digits after
// the decimal separator; the unfocused text follows the locale's currency format; an empty
// text is Null (shown as NullString) or 0, as Nullable says.
#include <string>

#include "cx/editors/cxTextEdit.h"

class TcxCustomCurrencyEditProperties : public TcxCustomTextEditProperties {
  RTL_DECLARE_CLASS(TcxCustomCurrencyEditProperties, TcxCustomTextEditProperties)
public:
  explicit TcxCustomCurrencyEditProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;
  // The locale's currency format while DisplayFormat is not assigned.
  void GetDefaultDisplayFormat(std::string& AFormat) override;
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return dfoSupports | dfoNoCurrencyValue; }
  TClass GetEditClass() override;
  TcxEditValueKind GetEditValueKind(bool AFocused) override {
    return !AFocused && !IsDisplayFormatStored() ? evsText : evsValue;
  }
  bool IsValueRanged() override { return true; }
  bool ValidateLookupText(Variant&) override { return true; }
  // Null or an empty text: empty while focused, NullString (Nullable) or "0" unfocused.
  // A value that does not convert shows as itself unfocused and empty focused.
  void ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                            TcxCustomEdit* AEdit) override;

  // Whether AText is a number this editor takes: thousand separators (when they may be
  // typed) are left out, at most DecimalPlaces digits follow the decimal separator (up to an
  // exponent), and the value is 0 or of a magnitude a Double holds. AValue gets the number.
  bool TextToNumber(const std::string& AText, double& AValue);
  // A shown or typed text as the edit value: the number, else Null (Nullable) or 0.
  Variant TextToValue(const std::string& AText);

  Integer DecimalPlaces() const { return FDecimalPlaces; }
  // Takes effect on the next typed character; no change notice.
  void SetDecimalPlaces(Integer Value) { FDecimalPlaces = Value; }
  bool Nullable() const { return FNullable; }
  void SetNullable(bool Value);
  const std::string& NullString() const { return FNullString; }
  void SetNullString(const std::string& Value);
  bool UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(bool Value);

private:
  Integer FDecimalPlaces = 2;
  bool FNullable = true;
  std::string FNullString;
  bool FUseThousandSeparator = false;
};

class TcxCurrencyEditProperties : public TcxCustomCurrencyEditProperties {
  RTL_DECLARE_CLASS(TcxCurrencyEditProperties, TcxCustomCurrencyEditProperties)
public:
  explicit TcxCurrencyEditProperties(TPersistent* AOwner) : TcxCustomCurrencyEditProperties(AOwner) {}
};

class TcxCustomCurrencyEdit : public TcxCustomTextEdit {
  RTL_DECLARE_CLASS(TcxCustomCurrencyEdit, TcxCustomTextEdit)
public:
  explicit TcxCustomCurrencyEdit(TComponent* AOwner);

  TcxCustomCurrencyEditProperties* GetActiveCurrencyProperties() {
    return static_cast<TcxCustomCurrencyEditProperties*>(GetActiveProperties());
  }

  // 0 for Null and for a text that is no number; otherwise the value as a number.
  double Value();
  // Clamped into MinValue..MaxValue when that range is not empty.
  void SetValue(double Value);

  // --- Overrides.
  TClass GetPropertiesClass() override;
  // Whether AChar, typed over the selection, keeps the text a number (see TextToNumber).
  bool IsValidChar(char AChar) override;
  void DoEditKeyPress(char& Key) override;
  void PropertiesChanged(TObject* Sender) override;
  // A pasted text that leaves no number is taken back, the old text selected.
  void PasteFromClipboard() override;
  void ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
};

class TcxCurrencyEdit : public TcxCustomCurrencyEdit {
  RTL_DECLARE_CLASS(TcxCurrencyEdit, TcxCustomCurrencyEdit)
public:
  explicit TcxCurrencyEdit(TComponent* AOwner) : TcxCustomCurrencyEdit(AOwner) {}
  TcxCurrencyEditProperties* Properties() { return static_cast<TcxCurrencyEditProperties*>(GetProperties()); }
  void SetProperties(TcxCurrencyEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

namespace cxCurrencyEditUnit {
void Initialize();
void Finalize();
}  // namespace cxCurrencyEditUnit
