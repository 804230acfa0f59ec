#pragma once
// cxDateEdit: the date editor. Typed text goes through a date mask chosen by InputKind, is
// read as a date (smart words such as "hoje" included) and normalised when the editor
// validates; the drop-down holds a month calendar whose choice becomes the value. The time
// of day of the value can be kept while only the date is edited (SaveTime).
#include <string>

#include "cx/editors/cxDropDownEdit.h"
#include "cx/editors/dates/cxCalendar.h"
#include "cx/foundation/cxDateUtils.h"

RTL_ENUM(TDateOnError, deNoChange, deToday, deNull)
RTL_ENUM(TcxInputKind, ikStandard, ikMask, ikRegExpr)

class TcxCustomDateEdit;

// The assigned flags of date properties: DateButtons besides the text editor's.
class TcxDateEditPropertiesValues : public TcxTextEditPropertiesValues {
  RTL_DECLARE_CLASS(TcxDateEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool DateButtons() const { return FDateButtons; }
  void SetDateButtons(bool Value) { FDateButtons = Value; }

private:
  bool FDateButtons = false;
};

class TcxCustomDateEditProperties : public TcxCustomPopupEditProperties {
  RTL_DECLARE_CLASS(TcxCustomDateEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomDateEditProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;
  // Rebuilds the edit mask for InputKind (unless changes are locked), then the notice.
  void Changed() override;
  void FormatChanged() override { Changed(); }
  TClass GetAssignedValuesClass() override { return TcxDateEditPropertiesValues::StaticClass(); }
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return dfoSupports | dfoNoCurrencyValue; }
  TClass GetEditClass() override;
  // Null, an empty text, dates and numbers are valid; a text only when it reads as a date.
  bool IsEditValueValid(Variant& AEditValue) override;
  // Focused: the date alone in the editing format; unfocused: the locale's text, with the
  // time when ShowTime. A value that is no date raises EConvertError.
  void ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                            TcxCustomEdit* AEdit) override;
  TcxEditValueKind GetEditValueKind(bool AFocused) override {
    return HasDataDisplayFormat(AFocused) ? evsText : evsValue;
  }
  bool IsValueRanged() override { return true; }
  bool ValidateLookupText(Variant& AValue) override;
  bool PopupEditsValue() override { return true; }
  TClass GetPopupWindowClass() override { return TcxPopupEditPopupWindow::StaticClass(); }

  // A typed or shown text as a value: Null for the empty mask text or a text that is no
  // date (today instead when DateOnError is deToday), else the date.
  Variant TextToValue(const std::string& AText);

  TDateButtons DateButtons() const { return FDateButtons; }
  void SetDateButtons(TDateButtons Value);
  bool IsDateButtonsStored() const { return dateValues()->DateButtons(); }
  TDateOnError DateOnError() const { return FDateOnError; }
  void SetDateOnError(TDateOnError Value);
  TcxInputKind InputKind() const { return FInputKind; }
  void SetInputKind(TcxInputKind Value);
  TDateTime MinDate() { return GetMinValue(); }
  void SetMinDate(TDateTime Value) { SetMinValue(Value); }
  TDateTime MaxDate() { return GetMaxValue(); }
  void SetMaxDate(TDateTime Value) { SetMaxValue(Value); }
  bool SaveTime() const { return FSaveTime; }
  void SetSaveTime(bool Value);
  bool ShowTime() const { return FShowTime; }
  void SetShowTime(bool Value);

private:
  TcxDateEditPropertiesValues* dateValues() const { return static_cast<TcxDateEditPropertiesValues*>(AssignedValues()); }
  void buildEditMask();

  TDateButtons FDateButtons{btnClear, btnToday};
  TDateOnError FDateOnError = deNoChange;
  TcxInputKind FInputKind = ikRegExpr;
  bool FSaveTime = true;
  bool FShowTime = true;
  bool FBuildingMask = false;
};

class TcxDateEditProperties : public TcxCustomDateEditProperties {
  RTL_DECLARE_CLASS(TcxDateEditProperties, TcxCustomDateEditProperties)
public:
  explicit TcxDateEditProperties(TPersistent* AOwner) : TcxCustomDateEditProperties(AOwner) {}
};

class TcxCustomDateEdit : public TcxCustomPopupEdit {
  RTL_DECLARE_CLASS(TcxCustomDateEdit, TcxCustomPopupEdit)
public:
  explicit TcxCustomDateEdit(TComponent* AOwner);
  void BeforeDestruction() override;

  TcxCustomDateEditProperties* GetActiveDateProperties() {
    return static_cast<TcxCustomDateEditProperties*>(GetActiveProperties());
  }

  // The value as a date; cxNoDate for Null or a value that is no date.
  TDateTime Date();
  // cxNoDate clears the value; another date keeps the time of day of the last value when
  // SaveTime.
  void SetDate(TDateTime Value);
  // The time of day kept from the last value (0 when none).
  TDateTime SavedTime() const { return FSavedTime; }
  void SetSavedTime(TDateTime Value) { FSavedTime = Value; }
  // The date the editor held when the drop-down was last set up.
  TDateTime PopupDate() const { return FPopupDate; }
  TcxPopupCalendar* Calendar() const { return FCalendar; }

  // --- Overrides.
  TClass GetPropertiesClass() override;
  // Empties the editor (a cleared date is no date at all).
  void Clear() override;
  void InternalSetEditValue(const Variant& Value) override;
  void ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
  void ClampValueToRange() override;
  bool IsValidChar(char AChar) override { return true; }
  std::string GetControlText() override { return GetDisplayText(); }
  bool SetControlText(const std::string& AText) override { return TrySetDisplayText(AText); }

  // The drop-down shows the editor's own calendar.
  bool CanDropDown() override { return FCalendar != nullptr; }
  void FireInitPopup() override { TcxCustomDropDownEdit::FireInitPopup(); }
  TWinControl* GetPopupFocusControl() override { return FCalendar; }
  void CalculatePopupContentSize(TSize& ASize) override;
  void SetPopupContentBounds(const TRect& AClientRect) override;
  void LayoutPopupWindow() override;
  void SetupPopupWindow() override;
  // The calendar works inside the application's own message loop.
  void CreatePopupWindow() override;

protected:
  void PopupWindowClosed(TObject* Sender, bool ACloseQuery) override;
  void PopupWindowShowed(TObject* Sender) override;

private:
  void calendarHidePopup(TObject* Sender);
  void calendarDateChosen(TObject* Sender);

  TcxPopupCalendar* FCalendar = nullptr;  // owned by the editor (component owner)
  TDateTime FPopupDate = cxNoDate;
  TDateTime FSavedTime = 0;
};

class TcxDateEdit : public TcxCustomDateEdit {
  RTL_DECLARE_CLASS(TcxDateEdit, TcxCustomDateEdit)
public:
  explicit TcxDateEdit(TComponent* AOwner) : TcxCustomDateEdit(AOwner) {}
  TcxDateEditProperties* Properties() { return static_cast<TcxDateEditProperties*>(GetProperties()); }
  void SetProperties(TcxDateEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

// Whole days of a date-time (toward zero) and its time of day (always positive).
TDateTime cxDateWholeDays(TDateTime ADate);
TDateTime cxDateTimeOfDay(TDateTime ADate);

namespace cxDateEditUnit {
void Initialize();
void Finalize();
}  // namespace cxDateEditUnit
