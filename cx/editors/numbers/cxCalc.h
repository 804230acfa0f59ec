#pragma once
// cxCalc: a pocket calculator of 27 buttons drawn as one control, and the editor of a
// floating-point number whose drop-down holds such a calculator. The calculator keeps a
// pending operator, an accumulator, a memory register and a state; it reads and writes the
// number it shows through two virtual operations, so that its popup form shows the number in
// the editor's own text.
//
// The engine has no operator precedence: each operator applies the pending one to the
// accumulator. A result that is no finite number, a division by zero, the reciprocal of
// zero and the square root of a negative number show the error text until C or CE.
#include <string>

#include "cx/editors/cxDropDownEdit.h"
#include "cx/foundation/cxControls.h"
#include "cx/foundation/cxLookAndFeelPainters.h"

// The buttons, by index; cbNone stands for "no button".
enum CalcButton : Integer {
  cbBack, cbCancel, cbClear, cbMC, cbMR, cbMS, cbMP,
  cbNum0, cbNum1, cbNum2, cbNum3, cbNum4, cbNum5, cbNum6, cbNum7, cbNum8, cbNum9,
  cbSign, cbDecimal, cbDiv, cbMul, cbSub, cbAdd, cbSqrt, cbPercent, cbRev, cbEqual,
  cbNone
};
constexpr Integer calcButtonCount = cbNone;

// The calculator's state: a result is shown (a digit starts a new number), an operand is
// being entered for the pending operator, or the error text is shown.
enum CalcState : Byte { csFirst = 0, csValid = 1, csError = 2 };

using CalcButtonClickEvent = TEvent<void(TObject* Sender, Integer& AButton)>;

class TcxCustomCalculator : public TcxControl {
  RTL_DECLARE_CLASS(TcxCustomCalculator, TcxControl)
public:
  explicit TcxCustomCalculator(TComponent* AOwner);

  struct Button {
    std::string Caption;
    TColor Color = clBlack;
    TRect Bounds{0, 0, 0, 0};
    bool Pressed = false;
    bool Disabled = false;
  };

  // --- New virtual operations.
  TcxCustomLookAndFeelPainterClass GetPainter() override;
  virtual std::string GetDisplayText() { return std::string(); }
  virtual void SetDisplayText(const std::string& Value) {}
  virtual void HidePopup();

  // The engine: one press of AButton.
  void ButtonClick(Integer AButton);
  // The shown number; 0 in the error state. A display that is no number reads as 0 (the
  // engine itself never reads it so: it shows the error instead).
  Extended GetDisplayValue();
  // Shows the value with Max(2, Precision) significant digits.
  void SetDisplayValue(Extended Value);
  void CopyToClipboard();
  // A clipboard text (the currency symbol taken out) as the shown number; 0 when it is no
  // number.
  void PasteFromClipboard();
  // The first button whose rectangle holds the point, else cbNone.
  Integer HitTest(Integer X, Integer Y) const;
  // Back to the first state: nothing pending, the memory empty. Each opening of the popup
  // starts so.
  void ResetRegisters();

  // --- Sizes (from the control's size, or from the font without AutoFontSize).
  void CalculateSizes();
  void LayoutButtons();

  bool AutoFontSize() const { return FAutoFontSize; }
  void SetAutoFontSize(bool Value);
  bool BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(bool Value) { FBeepOnError = Value; }
  TFormBorderStyle CalcBorderStyle() const { return FBorderStyle; }
  void SetCalcBorderStyle(TFormBorderStyle Value);
  Byte Precision() const { return FPrecision; }
  void SetPrecision(Byte Value) { FPrecision = Value; }
  bool ShowFocusRect() const { return FShowFocusRect; }
  void SetShowFocusRect(bool Value);
  bool IsPopup() const { return FIsPopup; }

  CalcState State() const { return FState; }
  Integer PendingOperator() const { return FPendingOperator; }
  Extended Accumulator() const { return FAccumulator; }
  Extended Memory() const { return FMemory; }
  const Button& Buttons(Integer AIndex) const { return FButtons[static_cast<size_t>(AIndex)]; }
  Integer HotButton() const { return FHotButton; }
  Integer KeyPressedButton() const { return FKeyPressedButton; }
  Integer ButtonHeight() const { return FButtonHeight; }
  Integer ButtonWidth() const { return FButtonWidth; }
  Integer WideButtonWidth() const { return FWideButtonWidth; }
  Integer Gap() const { return FGap; }
  Integer CalcFontSize() const { return FFontSize; }
  Integer TotalWidth() const { return FTotalWidth; }
  Integer TotalHeight() const { return FTotalHeight; }

  const CalcButtonClickEvent& OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(const CalcButtonClickEvent& Value) { FOnButtonClick = Value; }
  const TNotifyEvent& OnDisplayChange() const { return FOnDisplayChange; }
  void SetOnDisplayChange(const TNotifyEvent& Value) { FOnDisplayChange = Value; }
  const TNotifyEvent& OnError() const { return FOnError; }
  void SetOnError(const TNotifyEvent& Value) { FOnError = Value; }
  const TNotifyEvent& OnResult() const { return FOnResult; }
  void SetOnResult(const TNotifyEvent& Value) { FOnResult = Value; }
  const TNotifyEvent& OnHidePopup() const { return FOnHidePopup; }
  void SetOnHidePopup(const TNotifyEvent& Value) { FOnHidePopup = Value; }

  void FontChanged() override;
  void FocusChanged() override;
  void MouseLeave(TControl* AControl) override;
  bool HasScrollBars() override { return false; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Resize() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

  // Message handlers (reached through the message map).
  void CMEnabledChanged(TMessage& Message);

  void setIsPopup(bool Value) { FIsPopup = Value; }

private:
  // Engine steps.
  void error();
  void beginEntry();
  // Reads the display as a number; false (and the error state) when it is none.
  bool readDisplay(Extended& AValue);
  // Shows a computed value, or the error when it is no finite number of the value type.
  bool showResult(Extended AValue);
  void refreshMemoryButtons();
  // Button states and painting.
  void pressKeyButton(Integer AButton, bool ARun);
  void releaseKeyButton();
  void setPressed(Integer AButton, bool AValue);
  void setHotButton(Integer AButton);
  void invalidateButton(Integer AButton);
  TcxButtonState buttonState(Integer AButton);

  Button FButtons[calcButtonCount];
  CalcState FState = csFirst;
  Integer FPendingOperator = cbEqual;
  Extended FAccumulator = 0;
  Extended FMemory = 0;
  // The shown number came from the memory or a one-operand function: the next digit starts
  // a new entry even though it is the pending operator's operand.
  bool FNewEntry = false;
  Byte FPrecision = 15;
  bool FBeepOnError = true;
  bool FAutoFontSize = true;
  bool FShowFocusRect = true;
  TFormBorderStyle FBorderStyle = bsNone;
  bool FIsPopup = false;
  Integer FFontSize = 8;
  Integer FButtonWidth = 28;
  Integer FButtonHeight = 22;
  Integer FWideButtonWidth = 47;
  Integer FGap = 3;
  Integer FTotalWidth = 198;
  Integer FTotalHeight = 131;
  Integer FDownButton = cbNone;
  bool FTracking = false;
  Integer FHotButton = cbNone;
  Integer FKeyPressedButton = cbNone;
  bool FResizing = false;
  CalcButtonClickEvent FOnButtonClick;
  TNotifyEvent FOnDisplayChange;
  TNotifyEvent FOnError;
  TNotifyEvent FOnResult;
  TNotifyEvent FOnHidePopup;
};

class TcxCustomCalcEdit;

// The calculator of the calculator editor's drop-down: its number is the editor's text.
class TcxPopupCalculator : public TcxCustomCalculator {
  RTL_DECLARE_CLASS(TcxPopupCalculator, TcxCustomCalculator)
public:
  explicit TcxPopupCalculator(TComponent* AOwner);

  TcxCustomLookAndFeelPainterClass GetPainter() override;
  std::string GetDisplayText() override;
  void SetDisplayText(const std::string& Value) override;

  TcxCustomCalcEdit* Edit() const { return FEdit; }
  void SetEdit(TcxCustomCalcEdit* Value) { FEdit = Value; }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;

private:
  TcxCustomCalcEdit* FEdit = nullptr;
};

// ---------------------------------------------------------------------------------------
// The calculator editor.

// The assigned flags of calculator properties: Precision besides the text editor's.
class TcxCalcEditPropertiesValues : public TcxTextEditPropertiesValues {
  RTL_DECLARE_CLASS(TcxCalcEditPropertiesValues, TcxTextEditPropertiesValues)
public:
  using TcxTextEditPropertiesValues::TcxTextEditPropertiesValues;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  bool Precision() const { return FPrecision; }
  void SetPrecision(bool Value) { FPrecision = Value; }

private:
  bool FPrecision = false;
};

class TcxCustomCalcEditProperties : public TcxCustomPopupEditProperties {
  RTL_DECLARE_CLASS(TcxCustomCalcEditProperties, TcxCustomPopupEditProperties)
public:
  explicit TcxCustomCalcEditProperties(TPersistent* AOwner);

  void Assign(TPersistent* Source) override;
  TClass GetAssignedValuesClass() override { return TcxCalcEditPropertiesValues::StaticClass(); }
  TClass GetEditClass() override;
  // Numbers, Null, an empty text and a text that reads as a number.
  bool IsEditValueValid(Variant& AEditValue) override;
  void ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                            TcxCustomEdit* AEdit) override;
  TcxEditValueKind GetEditValueKind(bool AFocused) override;
  bool ValidateLookupText(Variant& AValue) override { return true; }
  bool PopupEditsValue() override { return true; }

  // The assigned value, else the provider's default, else 15; never above 15.
  Byte Precision();
  void SetPrecision(Byte Value);
  bool IsPrecisionStored() const { return calcValues()->Precision(); }
  bool QuickClose() const { return FQuickClose; }
  void SetQuickClose(bool Value) { FQuickClose = Value; }

private:
  TcxCalcEditPropertiesValues* calcValues() const {
    return static_cast<TcxCalcEditPropertiesValues*>(AssignedValues());
  }

  Byte FPrecision = 15;
  bool FQuickClose = false;
};

class TcxCalcEditProperties : public TcxCustomCalcEditProperties {
  RTL_DECLARE_CLASS(TcxCalcEditProperties, TcxCustomCalcEditProperties)
public:
  explicit TcxCalcEditProperties(TPersistent* AOwner) : TcxCustomCalcEditProperties(AOwner) {}
};

class TcxCustomCalcEdit : public TcxCustomPopupEdit {
  RTL_DECLARE_CLASS(TcxCustomCalcEdit, TcxCustomPopupEdit)
public:
  explicit TcxCustomCalcEdit(TComponent* AOwner);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TcxCustomCalcEdit() override;

  TcxCustomCalcEditProperties* GetActiveCalcProperties() {
    return static_cast<TcxCustomCalcEditProperties*>(GetActiveProperties());
  }
  TcxPopupCalculator* Calculator() const { return FCalculator; }

  // 0 for Null or an empty text, else the value as a number.
  Extended Value();
  void SetValue(Extended Value);

  // --- Overrides of the editor framework.
  TClass GetPropertiesClass() override;
  bool IsValidChar(char AChar) override;
  void PropertiesChanged(TObject* Sender) override;
  void ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
  void PasteFromClipboard() override;
  void ReapplyPropertiesAndValue() override;
  bool CanDropDown() override;
  void CreatePopupWindow() override;
  void FireInitPopup() override;
  void SetupPopupWindow() override;

protected:
  void KeyPress(char& Key) override;
  void DoEnter() override;
  void DoExit() override;
  void PopupWindowClosed(TObject* Sender, bool ACloseQuery) override;

private:
  void calculatorHidePopup(TObject* Sender);
  // PopupControl is the calculator again, without a change notice of the properties.
  void attachCalculator();

  TcxPopupCalculator* FCalculator = nullptr;  // owned by the editor (component owner)
  // The value the editor held when the popup opened: a calculation left in the error state
  // gives it back.
  Variant FValueBeforePopup;
};

class TcxCalcEdit : public TcxCustomCalcEdit {
  RTL_DECLARE_CLASS(TcxCalcEdit, TcxCustomCalcEdit)
public:
  explicit TcxCalcEdit(TComponent* AOwner) : TcxCustomCalcEdit(AOwner) {}
  TcxCalcEditProperties* Properties() { return static_cast<TcxCalcEditProperties*>(GetProperties()); }
  void SetProperties(TcxCalcEditProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};

namespace cxCalcUnit {
void Initialize();
void Finalize();
}  // namespace cxCalcUnit
