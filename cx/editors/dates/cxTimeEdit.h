#pragma once
// cxTimeEdit: the editor of a time of day in a fixed mask (hours, minutes, seconds and, in
// the 12-hour format, the locale's AM/PM designator). The spin keys, buttons and wheel step
// the part under the caret; the spin value is the number of seconds since midnight
// (0..86399), and the date part of the edit value is kept untouched while the time changes.
#include <string>

#include "cx/editors/cxSpinEdit.h"

RTL_ENUM(TcxTimeEditTimeFormat, tfHourMinSec, tfHourMin, tfHour)

// The parts of the time text, as GetTimePart answers.
enum : Integer { tpHour = 0, tpMin = 1, tpSec = 2, tpAMPM = 3 };

class TcxCustomTimeEditProperties : public TcxCustomSpinEditProperties {
  RTL_DECLARE_CLASS(TcxCustomTimeEditProperties, TcxCustomSpinEditProperties)
public:
  explicit TcxCustomTimeEditProperties(TPersistent* AOwner);
  // Sets the spin settings of a time: float values, steps of one second, 0..86399.
  void AfterConstruction() override;

  void Assign(TPersistent* Source) override;
  TClass GetEditClass() override;
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return dfoSupports | dfoNoCurrencyValue; }
  // Null, dates and numbers are valid; a text when it reads as a time.
  bool IsEditValueValid(Variant& AEditValue) override;
  // Focused: the table's display format; unfocused: empty for Null, the date too when
  // ShowDate and the value has one. A value that is no time raises EConvertError.
  void ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  // A text that is no time is an error; so is whatever the validation handler refuses. An
  // error without a text reads "Could not convert to time".
  void ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                            TcxCustomEdit* AEdit) override;
  TcxEditValueKind GetEditValueKind(bool AFocused) override {
    return HasDataDisplayFormat(AFocused) ? evsText : evsValue;
  }
  // The locale's designators changed: the mask is set again.
  void FormatChanged() override;
  void GetNullDisplayValue(Variant& AValue) override;
  bool IsValueRanged() override { return false; }
  // A text that reads as a date-time is accepted and replaced by its time in the display
  // format.
  bool ValidateLookupText(Variant& AValue) override;
  bool CanClampOverflow() override { return false; }
  bool ChecksNumericText() override { return false; }
  bool KeepsSelectionOnSpin() override { return true; }

  // The display format and the edit mask of the current TimeFormat and hour format.
  std::string TimeDisplayFormat() const;
  std::string TimeEditMask() const;
  // AValue in the display format, trailing blanks cut.
  std::string FormatTime(TDateTime AValue) const;

  TcxTimeEditTimeFormat TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(TcxTimeEditTimeFormat Value);
  bool Use24HourFormat() const { return FUse24HourFormat; }
  void SetUse24HourFormat(bool Value);
  bool ShowDate() const { return FShowDate; }
  void SetShowDate(bool Value);

private:
  TcxTimeEditTimeFormat FTimeFormat = tfHourMinSec;
  bool FUse24HourFormat = true;
  bool FShowDate = false;
};

class TcxTimeEditProperties : public TcxCustomTimeEditProperties {
  RTL_DECLARE_CLASS(TcxTimeEditProperties, TcxCustomTimeEditProperties)
public:
  explicit TcxTimeEditProperties(TPersistent* AOwner) : TcxCustomTimeEditProperties(AOwner) {}
};

class TcxCustomTimeEdit : public TcxCustomSpinEdit {
  RTL_DECLARE_CLASS(TcxCustomTimeEdit, TcxCustomSpinEdit)
public:
  explicit TcxCustomTimeEdit(TComponent* AOwner) : TcxCustomSpinEdit(AOwner) {}

  TcxCustomTimeEditProperties* GetActiveTimeProperties() {
    return static_cast<TcxCustomTimeEditProperties*>(GetActiveProperties());
  }

  // The time of day of the value (always positive).
  TDateTime Time();
  // Sets the time of day; the date part of the value stays.
  void SetTime(TDateTime Value);
  // The whole days of the last edit value (0 for Null or a value that is no time).
  TDateTime DatePart() const { return FDatePart; }
  // The part at the end of the selection (tpHour, tpMin, tpSec or tpAMPM).
  Integer GetTimePart();

  // --- Overrides.
  TClass GetPropertiesClass() override;
  void Clear() override { SetTime(0); }
  void InternalSetEditValue(const Variant& Value) override;
  void PropertiesChanged(TObject* Sender) override;
  void ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
  bool IsValidChar(char AChar) override;
  // A paste is taken when the text it makes is a time: the mask overwrites as many
  // characters as are pasted, from the start of the selection.
  bool AcceptsPastedText(const std::string& AText) override;
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
  void DoEditKeyPress(char& Key) override;
  std::string GetControlText() override { return GetDisplayText(); }
  bool SetControlText(const std::string& AText) override { return TrySetDisplayText(AText); }

  // Spin value: seconds since midnight read from the text.
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;
  void ValueToText(double AValue, std::string& AText) override;
  double GetIncrement(Integer AKind) override;
  // Puts the selection on the part under it first, then steps.
  bool Spin(Integer AKind) override;

private:
  // Where the designator begins in the text (its first non-blank character after the time).
  Integer designatorStart(const std::string& AText);

  TDateTime FDatePart = 0;
  bool FSwallowBackspace = false;
};

class TcxTimeEdit : public TcxCustomTimeEdit {
  RTL_DECLARE_CLASS(TcxTimeEdit, TcxCustomTimeEdit)
public:
  explicit TcxTimeEdit(TComponent* AOwner) : TcxCustomTimeEdit(AOwner) {}
  TcxTimeEditProperties* Properties() { return static_cast<TcxTimeEditProperties*>(GetProperties()); }
  void SetProperties(TcxTimeEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

// Rebuilds the 12-hour masks from the locale's designators.
void cxBuildTimeEditMasks();

namespace cxTimeEditUnit {
void Initialize();
void Finalize();
}  // namespace cxTimeEditUnit
