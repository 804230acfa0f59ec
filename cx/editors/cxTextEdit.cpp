/*
 * Gives a single-line text editor its behaviour, from settings to painting to keyboard handling.
 * The settings turn an edit value into shown text; the view data puts that text into the view info
 * that paints the editor while its inner native edit is hidden. The inner edit holds the shown
 * text in both cases and passes keys to the editor. The editor keeps edit value and shown text in
 * step, and completes typed text through the lookup data. After construction the inner edit and
 * lookup data must exist before the settings are applied, and the change notices of one step are
 * bracketed together.
 */
#include <algorithm>
#include <cstring>
#include <vector>
#include "cx/editors/cxTextEdit.h"

#include "cx/editors/cxEditRepository.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Scoped.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/SysUtils.h"

namespace {

// One change notice for the work inside the bracket, also when a step fails.
struct UpdateScope {
  // The bracketed properties object. It is borrowed, so it has to outlive the scope.
  TcxCustomEditProperties* P;
  // The count at entry. Compared with the count at the end, it tells whether the scope is being
  // left by an exception of its own, even when the scope was opened while another exception was
  // already unwinding.
  int ExceptionsAtStart = std::uncaught_exceptions();
  // BeginUpdate runs in the constructor body. If it throws, the object was not constructed, the
  // destructor does not run, and no unmatched EndUpdate follows.
  explicit UpdateScope(TcxCustomEditProperties* AP) : P(AP) { P->BeginUpdate(); }
  // The change notice updates the editors, and its failure is the bracket's.
  ~UpdateScope() noexcept(false) {
    auto end = [this] { P->EndUpdate(true); };
    scoped_detail::runAtScopeEnd(end, ExceptionsAtStart);
  }
  // A copy would run EndUpdate a second time for a single BeginUpdate.
  UpdateScope(const UpdateScope&) = delete;
  UpdateScope& operator=(const UpdateScope&) = delete;
};

// Default precision of a number shown while editing without a bound field.
constexpr Integer defaultEditPrecision = 15;

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxTextEditPropertiesValues.

RTL_IMPLEMENT_CLASS(TcxTextEditPropertiesValues)

void TcxTextEditPropertiesValues::Assign(TPersistent* Source) {
  // These are the "assigned" flags, not the values. The values sit in the properties object, whose
  // Assign copies them separately. A source of another class leaves the flags as they are and goes
  // on to the base.
  if (auto* source = dynamic_cast<TcxTextEditPropertiesValues*>(Source)) {
    FDisplayFormat = source->FDisplayFormat;
    FMaxLength = source->FMaxLength;
    FMaxValue = source->FMaxValue;
    FMinValue = source->FMinValue;
  }
  TcxCustomEditPropertiesValues::Assign(Source);
}

// Clearing the flags is enough to go back to the defaults: the numbers and the format stay in the
// properties' fields, but the getters read them only while their flag is set. GetMaxLength, for
// example, answers the provider's length again.
void TcxTextEditPropertiesValues::RestoreDefaults() {
  TcxCustomEditPropertiesValues::RestoreDefaults();
  FDisplayFormat = FMaxLength = FMaxValue = FMinValue = false;
}

// ---------------------------------------------------------------------------------------
// TcxCustomTextEditProperties.

RTL_IMPLEMENT_CLASS(TcxCustomTextEditProperties)

TcxCustomTextEditProperties::TcxCustomTextEditProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {
  // The list belongs to this object and is freed in the destructor. The handler is attached at
  // once, so that items added later report their change through ItemsChanged.
  FLookupItems = new TStringList;
  FLookupItems->SetOnChange(TNotifyEvent(this, &TcxCustomTextEditProperties::ItemsChanged));
  cxGetFormatController()->AddListener(this);
}

// Leaving the format controller comes first: a format change must not reach an object whose list
// is already gone.
TcxCustomTextEditProperties::~TcxCustomTextEditProperties() {
  cxGetFormatController()->RemoveListener(this);
  FreeAndNil(FLookupItems);
}

// Takes over the settings of another text editor's properties through the setters, which do the
// comparing and clamping. The bracket merges their notices into one. A source of another class is
// left to the base.
void TcxCustomTextEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomTextEditProperties*>(Source);
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // Needed for more than speed. With source and target the same, clearing the display format flag
  // below would also clear it in the source, and the format would be lost.
  if (source == this) return;
  UpdateScope update(this);
  TcxCustomEditProperties::Assign(Source);
  SetCharCase(source->CharCase());
  SetEchoMode(source->EchoMode());
  SetFixedListIncrementalSearch(source->FixedListIncrementalSearch());
  SetHideCursor(source->HideCursor());
  SetHideSelection(source->HideSelection());
  SetMaxLength(source->GetMaxLength());
  FValidChars = source->FValidChars;

  TcxTextEditPropertiesValues* values = textValues();
  TcxTextEditPropertiesValues* sourceValues = source->textValues();
  // The flag is cleared before copying, so that a format assigned here does not survive when the
  // source has none. The test asks for the source's flag and not for its text, which lets an
  // assigned empty format arrive as assigned.
  values->SetDisplayFormat(false);
  if (sourceValues->DisplayFormat()) SetDisplayFormat(source->FDisplayFormat);
  values->SetMaxValue(false);
  if (sourceValues->MaxValue()) SetMaxValue(source->FMaxValue);
  values->SetMinValue(false);
  if (sourceValues->MinValue()) SetMinValue(source->FMinValue);

  SetOEMConvert(source->OEMConvert());
  FImmediateUpdateText = source->ImmediateUpdateText();
  // Unsorted while copying, so the copy of an unsorted source keeps the source's order.
  SetLookupItemsSorted(false);
  FLookupItems->Assign(source->LookupItems());
  SetLookupItemsSorted(source->GetLookupItemsSorted());
  FOnNewLookupDisplayText = source->FOnNewLookupDisplayText;
}

void TcxCustomTextEditProperties::AlignmentChanged(TObject* Sender) {
  UpdateScope update(this);
  TcxCustomEditProperties::AlignmentChanged(Sender);
}

void TcxCustomTextEditProperties::SetAlignment(TcxEditAlignment* Value) {
  UpdateScope update(this);
  TcxCustomEditProperties::SetAlignment(Value);
}

// Kind 1 is what CheckValueBounds passes for a number outside the minimum and maximum; other kinds
// have their texts in the base.
void TcxCustomTextEditProperties::GetValidationErrorText(TcxEditValidationError AErrorKind, std::string& AText) {
  if (AErrorKind == 1)
    AText = cxGetResourceString(&scxEditValueOutOfBounds);
  else
    TcxCustomEditProperties::GetValidationErrorText(AErrorKind, AText);
}

TClass TcxCustomTextEditProperties::GetViewInfoClass() { return TcxCustomTextEditViewInfo::StaticClass(); }

// TcxCustomTextEdit::AfterConstruction creates an instance of the class answered here. A null
// answer gives an editor without lookup data, which the editor's lookup code tests for.
TClass TcxCustomTextEditProperties::GetLookupDataClass() { return TcxCustomTextEditLookupData::StaticClass(); }

// Compares what the user would see and not the values themselves. Each side is formatted by its
// own properties, echo and case included, so with upper case on both sides "ab" and "AB" are
// equal. Properties of another kind compare as different.
bool TcxCustomTextEditProperties::CompareDisplayValues(const Variant& AValue1, TcxCustomEditProperties* AProperties2,
                                                       const Variant& AValue2) {
  auto* other = dynamic_cast<TcxCustomTextEditProperties*>(AProperties2);
  if (!other) return false;
  std::string text1, text2;
  GetDisplayText(AValue1, text1);
  other->GetDisplayText(AValue2, text2);
  return text1 == text2;
}

// The text for an editor without focus. When the data supplies its own display text, the value
// already is that text; otherwise it goes through MakeDisplayValue. A conversion error is not
// caught here and reaches the caller, unlike in PrepareDrawValue, which paints the plain text
// instead.
void TcxCustomTextEditProperties::GetDisplayText(const Variant& AEditValue, std::string& AText) {
  if (UsesDataDisplayText()) {
    AText = VarToStr(AEditValue);
  } else {
    Variant displayValue;
    MakeDisplayValue(AEditValue, displayValue, false);
    AText = VarToStr(displayValue);
  }
  ApplyEchoAndCase(AText);
}

TcxEditSupportedOperations TcxCustomTextEditProperties::GetCapabilities() {
  TcxEditSupportedOperations result = esoAutoHeight | esoFiltering | esoHorzAlignment | esoIncSearch | esoSorting;
  if (Buttons()->Count() > 0) result |= esoEditing;
  return result;
}

// Takes the value by reference because a valid string may be rewritten in the property's character
// case. Callers that must keep the original, such as MakeDisplayValue and
// SyncDisplayFromEditValue, pass a copy. Null and values that are not strings are valid and stay
// untouched.
bool TcxCustomTextEditProperties::IsEditValueValid(Variant& AEditValue) {
  if (AEditValue.IsNull()) return true;
  if (!VarIsStr(AEditValue)) return true;
  return ValidateLookupText(AEditValue);
}

// Without a value range the text is simply the value as a string. With a range the value is
// treated as a number and formatted in one of two ways: the display format while unfocused, or a
// form for editing while focused.
void TcxCustomTextEditProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                            bool AFocused) {
  if (!IsValueRanged()) {
    ADisplayValue = VarToStr(AEditValue);
    return;
  }
  // Has to come before the number test: Null is not a number, and an empty field would raise the
  // conversion error instead of showing nothing.
  if (cxIsVariantNullOrEmpty(AEditValue)) {
    ADisplayValue = std::string();
    return;
  }
  // A Boolean is an ordinal to the variant layer, but no number to show.
  const bool isNumber = cxIsNumericVariant(AEditValue) && VarType(AEditValue) != varBoolean;
  if (!isNumber && !VarIsStr(AEditValue))
    throw EConvertError(cxGetResourceString(&scxEditNumericConvertError));
  // Strings have passed the test above as well, so a string must convert to a number here.
  const Extended value = AEditValue.AsExtended();

  // An empty format falls back to the general form with 15 digits. With the format "0.00" the
  // value 1234.5 shows two decimals, with the general form just one.
  if (!AFocused) {
    const std::string format = GetDisplayFormat();
    ADisplayValue = format.empty() ? FloatToStrF(value, ffGeneral, defaultEditPrecision, 0) : FormatFloat(format, value);
    return;
  }

  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  std::string format;
  bool isCurrency = false;
  // Picks the form used while editing. A provider with its own text handler gets neither format
  // nor currency and ends in the general form. Otherwise an assigned format wins, even an empty
  // one; then comes the provider's format; only when that is empty is the provider asked about
  // currency.
  if (!provider || !provider->HasGetTextHandler()) {
    if (textValues()->DisplayFormat()) {
      format = FDisplayFormat;
    } else if (provider) {
      provider->DefaultDisplayFormat(format);
      if (format.empty()) isCurrency = provider->HasDisplayFormat(!(GetDisplayFormatOptions() & dfoNoCurrencyValue));
    }
  }
  // The order below matters: currency takes a fixed number of decimals from the locale, then a
  // format applies if there is one, and the general form is what remains.
  const Integer precision = provider ? provider->DefaultPrecision() : defaultEditPrecision;
  if (isCurrency)
    ADisplayValue = FloatToStrF(value, ffFixed, precision, CurrencyDecimals);
  else if (!format.empty())
    ADisplayValue = FormatFloat(format, value);
  else
    ADisplayValue = FloatToStrF(value, ffGeneral, precision, 0);
}

void TcxCustomTextEditProperties::ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // A range counts only when the maximum is greater than the minimum. Both default to 0 without a
  // provider, so equal bounds mean "no bounds". The check runs before the base, which therefore
  // receives the error and its text already set.
  if (IsValueRanged() && GetMaxValue() > GetMinValue()) CheckValueBounds(ADisplayValue, AErrorText, AEdit, AError);
  TcxCustomEditProperties::ValidateDisplayValue(ADisplayValue, AErrorText, AError, AEdit);
}

// The flag stays up just while Changed runs, so that code reached from there can tell a locale
// format change from a change of settings. The local object lowers it when Changed throws, too.
void TcxCustomTextEditProperties::FormatChanged() {
  FIsFormatChanging = true;
  struct ClearFlag {
    bool& Flag;
    ~ClearFlag() { Flag = false; }
  } clear{FIsFormatChanging};
  Changed();
}

// Checks the value the text would become, so the editor converts it first. A result that is
// neither a number nor a date is not checked. The bounds belong to the range: with 1 and 10, the
// value 10 passes and 10.5 does not. AError is raised here but not cleared, so the caller must
// start it as false.
void TcxCustomTextEditProperties::CheckValueBounds(const Variant& ADisplayValue, std::string& AErrorText,
                                                   TcxCustomEdit* AEdit, bool& AError) {
  Variant value;
  AEdit->ConvertDisplayToEditValue(ADisplayValue, value, AEdit->IsFocusedForDisplay());
  if (!cxIsNumericVariant(value) && !cxIsDateTimeVariant(value)) return;
  const Extended number = value.AsExtended();
  if (number < GetMinValue() || number > GetMaxValue()) {
    AError = true;
    GetValidationErrorText(1, AErrorText);
  }
}

// Password echo wins over the character case and replaces the text byte by byte: "abc" becomes
// "***". The result is for showing; callers must not store it as a value.
void TcxCustomTextEditProperties::ApplyEchoAndCase(std::string& AText) {
  if (FEchoMode == eemPassword) {
    AText.assign(AText.size(), '*');
    return;
  }
  // The locale's conversion, not the plain a-z one: the inner edit converts typed accented
  // letters ("ç" to "Ç") by the locale, and the shown text must not differ once unfocused.
  if (FCharCase == ecUpperCase)
    AText = AnsiUpperCase(AText);
  else if (FCharCase == ecLowerCase)
    AText = AnsiLowerCase(AText);
}

void TcxCustomTextEditProperties::FireNewLookupDisplayText(TObject* Sender, const std::string& AText) {
  if (FOnNewLookupDisplayText) FOnNewLookupDisplayText(Sender, AText);
}

// Compares whole texts by the locale and without regard to case, so "apple" finds "Apple". An
// empty list finds nothing.
bool TcxCustomTextEditProperties::IsLookupItem(const std::string& AText) {
  for (Integer i = 0; i < FLookupItems->Count(); ++i)
    if (AnsiCompareText(FLookupItems->Get(i), AText) == 0) return true;
  return false;
}

// Without a provider the answer is 0, which InsertText takes as "no limit".
Integer TcxCustomTextEditProperties::GetDefaultMaxLength() {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider ? provider->DefaultMaxLength() : 0;
}

void TcxCustomTextEditProperties::SetCharCase(TEditCharCase Value) {
  if (Value == FCharCase) return;
  FCharCase = Value;
  Changed();
}

// A negative length becomes 0, no limit. The early return also needs the flag: on fresh properties
// FMaxLength may already equal Value, but the assignment must still count. With a provider default
// of 20, SetMaxLength(0) makes GetMaxLength answer 0 instead of 20.
void TcxCustomTextEditProperties::SetMaxLength(Integer Value) {
  if (Value < 0) Value = 0;
  if (textValues()->MaxLength() && FMaxLength == Value) return;
  textValues()->SetMaxLength(true);
  FMaxLength = Value;
  Changed();
}

// Accepts or refuses a text and, on acceptance, replaces AValue by the text in the property's
// case: "abc" becomes "ABC" under upper case. An empty text is valid in every style, so a list
// editor can be cleared. List membership matters just for the two list styles, and only when they
// use lookup data. A refused value stays as it was.
bool TcxCustomTextEditProperties::ValidateLookupText(Variant& AValue) {
  std::string text = VarToStr(AValue);
  if (text.empty()) return true;
  bool result = true;
  const TcxTextInputStyle style = GetInputStyle();
  if ((style == tisListText || style == tisFixedList) && UsesLookupData()) result = IsLookupItem(text);
  if (result) {
    if (FCharCase == ecUpperCase)
      text = AnsiUpperCase(text);
    else if (FCharCase == ecLowerCase)
      text = AnsiLowerCase(text);
    AValue = text;
  }
  return result;
}

// Works on a copy because the validity test may change the case of the text. An invalid value is
// still shown, as a date or as plain text, so that the user sees what the data holds.
// ConvertEditToDisplayValue may throw for a ranged value that is no number.
void TcxCustomTextEditProperties::MakeDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) {
  Variant value = AEditValue;
  if (IsEditValueValid(value))
    ConvertEditToDisplayValue(value, ADisplayValue, AFocused);
  else if (cxIsDateTimeVariant(value))
    ADisplayValue = DateTimeToStr(value.AsDouble());
  else
    ADisplayValue = VarToStr(value);
}

// Values that are not numeric, and properties without a real range, pass through unchanged. With
// bounds 0 and 100, 150 becomes 100 and -5 becomes 0; 50 keeps its own variant type, because
// AResult is replaced only when a bound is crossed.
void TcxCustomTextEditProperties::ClampValueToBounds(const Variant& AValue, Variant& AResult) {
  AResult = AValue;
  if (!cxIsNumericVariant(AValue)) return;
  const Extended minValue = GetMinValue();
  const Extended maxValue = GetMaxValue();
  if (maxValue <= minValue) return;
  if (AValue < Variant(minValue))
    AResult = Variant(minValue);
  else if (AValue > Variant(maxValue))
    AResult = Variant(maxValue);
}

// Asks three sources in order: the assigned format, the provider's, then the class's own default.
// An assigned empty format is returned as it is and hides the other two, while an empty one from
// the provider does not.
std::string TcxCustomTextEditProperties::GetDisplayFormat() {
  if (textValues()->DisplayFormat()) return FDisplayFormat;
  std::string format;
  if (IcxEditDefaultValuesProvider* provider = DefaultValuesProvider()) {
    provider->DefaultDisplayFormat(format);
    if (!format.empty()) return format;
  }
  GetDefaultDisplayFormat(format);
  return format;
}

// The flag is part of the comparison: assigning an empty format to fresh properties changes no
// text but has to be remembered as an assignment.
void TcxCustomTextEditProperties::SetDisplayFormat(const std::string& Value) {
  if (textValues()->DisplayFormat() && Value == FDisplayFormat) return;
  textValues()->SetDisplayFormat(true);
  FDisplayFormat = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetEchoMode(TcxEditEchoMode Value) {
  if (Value == FEchoMode) return;
  FEchoMode = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetFixedListIncrementalSearch(bool Value) {
  if (Value == FFixedListIncrementalSearch) return;
  FFixedListIncrementalSearch = Value;
  // The setting is read only for the fixed-list style, so the other styles need no notice and no
  // repaint.
  if (GetInputStyle() == tisFixedList) Changed();
}

void TcxCustomTextEditProperties::SetHideCursor(bool Value) {
  if (Value == FHideCursor) return;
  FHideCursor = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetHideSelection(bool Value) {
  if (Value == FHideSelection) return;
  FHideSelection = Value;
  Changed();
}

void TcxCustomTextEditProperties::SetOEMConvert(bool Value) {
  if (Value == FOEMConvert) return;
  FOEMConvert = Value;
  Changed();
}

Integer TcxCustomTextEditProperties::GetMaxLength() {
  return textValues()->MaxLength() ? FMaxLength : GetDefaultMaxLength();
}

// Without an assigned value and without a provider, maximum and minimum both answer 0. The code
// that checks or clamps takes equal bounds as no range.
Extended TcxCustomTextEditProperties::GetMaxValue() {
  if (textValues()->MaxValue()) return FMaxValue;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider ? provider->DefaultMaxValue() : 0;
}

Extended TcxCustomTextEditProperties::GetMinValue() {
  if (textValues()->MinValue()) return FMinValue;
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  return provider ? provider->DefaultMinValue() : 0;
}

// A maximum below an assigned minimum is raised to it: with a minimum of 10, setting 5 stores 10.
// The two are then equal, which ValidateDisplayValue and ClampValueToBounds treat as no range.
void TcxCustomTextEditProperties::SetMaxValue(Extended Value) {
  if (textValues()->MinValue() && Value < FMinValue) Value = FMinValue;
  if (textValues()->MaxValue() && Value == FMaxValue) return;
  textValues()->SetMaxValue(true);
  FMaxValue = Value;
  Changed();
}

// The mirror of SetMaxValue: with an assigned maximum of 10, setting 20 stores 10. The clamping
// comes before the comparison, so a repeated too-large value raises no second notice.
void TcxCustomTextEditProperties::SetMinValue(Extended Value) {
  if (textValues()->MaxValue() && Value > FMaxValue) Value = FMaxValue;
  if (textValues()->MinValue() && Value == FMinValue) return;
  textValues()->SetMinValue(true);
  FMinValue = Value;
  Changed();
}

// Streams the fact that an empty display format was assigned on purpose, which the empty text
// alone cannot tell from "not assigned". The condition at the end limits it to that case, and that
// is why the writer can write a plain true.
void TcxCustomTextEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "IsDisplayFormatAssigned",
      [this](TReader* Reader) {
        textValues()->SetDisplayFormat(Reader->ReadBoolean());
        Changed();
      },
      [](TWriter* Writer) { Writer->WriteBoolean(true); },
      textValues()->DisplayFormat() && FDisplayFormat.empty());
}

// ---------------------------------------------------------------------------------------
// TcxTextEditProperties.

RTL_BEGIN_CLASS(TcxTextEditProperties)
  using T = TcxTextEditProperties;
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(BeepOnError).Default(false);
  PUBLISH(CharCase).Default(ecNormal);
  PUBLISH(EchoMode).Default(eemNormal);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(LookupItems);
  b.Property("LookupItemsSorted", &T::GetLookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  // There is no fixed default to compare with: an unassigned length comes from the provider, so a
  // method decides whether the value is stored.
  b.Property("MaxLength", &T::GetMaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  PUBLISH(OEMConvert).Default(false);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(ValidateOnEnter).Default(false);
  PUBLISH(OnChange);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnNewLookupDisplayText);
  PUBLISH(OnValidate);
RTL_END_CLASS

// ---------------------------------------------------------------------------------------
// TcxCustomEditListBox.

RTL_BEGIN_CLASS(TcxCustomEditListBox)
  b.Message(CM_SHOWINGCHANGED, &TcxCustomEditListBox::CMShowingChanged);
RTL_END_CLASS

TcxCustomEditListBox::TcxCustomEditListBox(TComponent* AOwner) : TcxCustomInnerListBox(AOwner) {
  // The style makes the list ask MeasureItem for the row heights and DrawItem for the painting.
  SetStyle(lbOwnerDrawVariable);
  SetBorderStyle(bsNone);
}

// Reports the row even when it did not change. The lookup data listens through TakeListItemIndex,
// so setting a row from code also updates its FItemIndex.
void TcxCustomEditListBox::SetItemIndex(Integer Value) {
  TcxCustomInnerListBox::SetItemIndex(Value);
  DoSelectItem();
}

// The handle test comes first, so that asking about visibility does not ask for the handle of a
// window that does not exist yet.
bool TcxCustomEditListBox::IsListVisible() { return HandleAllocated() && IsWindowVisible(Handle()); }

void TcxCustomEditListBox::DoSelectItem() {
  UpdateScrollBars();
  if (FOnRowChosen) FOnRowChosen(this);
}

// The rows are empty strings that only give the list its length; the painted text comes from
// GetItemText. Rows are added and removed at the end, under one update lock for the whole
// adjustment.
void TcxCustomEditListBox::SetItemCount(Integer ACount) {
  if (ACount < 0) ACount = 0;
  if (Items()->Count() == ACount) return;
  UpdateLock<TStrings> update(Items());
  while (Items()->Count() < ACount) Items()->Add(std::string());
  while (Items()->Count() > ACount) Items()->Delete(Items()->Count() - 1);
}

// The font is put into the canvas first, because the measuring uses the canvas's font. The two
// sample letters cover a full-height capital and a descender.
Integer TcxCustomEditListBox::GetTextHeight() {
  Canvas()->Font()->Assign(Font());
  return Canvas()->TextHeight("Wg");
}

void TcxCustomEditListBox::CMShowingChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // The native list paints its selection as focused only while it believes it has the
  // focus; the keyboard focus stays in the editor.
  if (Showing() && HandleAllocated()) {
    // Goes straight to the native handling, so that neither the real focus moves nor this
    // control's own focus handlers run.
    TMessage focus{WM_SETFOCUS, 0, 0, 0};
    DefaultHandler(focus);
  }
}

void TcxCustomEditListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  // Custom drawing replaces everything below when it answers true. Otherwise the background is
  // filled before the index is checked, so a row without an item is still painted over.
  if (CustomDrawItem(Index, Rect, State)) return;
  Canvas()->FillRect(Rect);
  if (Index < 0 || Index >= Items()->Count()) return;
  TRect textRect = Rect;
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (UseRightToLeftAlignment()) {
    textRect.right -= 2;
    flags |= DT_RIGHT | DT_RTLREADING;
  } else {
    textRect.left += 2;
  }
  const std::string text = GetItemText(Index);
  // The text is drawn on the DC directly: the canvas's font and colour (the highlight
  // text colour on a selected row) must be in it first.
  Canvas()->RequiredState({csHandleValid, csFontValid});
  // The background was filled above; an opaque text background would paint its own colour over it.
  SetBkMode(Canvas()->Handle(), TRANSPARENT);
  ::DrawTextA(Canvas()->Handle(), text.c_str(), static_cast<int>(text.size()), &textRect, flags);
}

void TcxCustomEditListBox::MeasureItem(Integer Index, Integer& Height) { Height = GetDefaultItemHeight(); }

void TcxCustomEditListBox::Click() {
  TcxCustomInnerListBox::Click();
  DoSelectItem();
}

// Lets the highlight follow the pointer. While the list holds the mouse capture, a button is down
// and the native list moves the selection itself. The row is compared first, so that moving within
// one row does not report it again and again.
void TcxCustomEditListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomInnerListBox::MouseMove(Shift, X, Y);
  if (GetCaptureControl() == this || !FTracksMouse) return;
  const Integer row = ItemAtPos(TPoint{X, Y}, true);
  if (row != ItemIndex()) SetItemIndex(row);
}

bool TcxCustomEditListBox::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TcxCustomInnerListBox::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!HandleAllocated()) return false;
  // Starts as "not handled". If the system's line count is zero or negative, no message is sent
  // and the method answers false, leaving the wheel to others. A scrolled line answers 0, which
  // means handled.
  LRESULT answer = 1;
  const Integer lines = Mouse->WheelScrollLines();
  for (Integer i = 0; i < lines; ++i)
    answer = SendMessageA(Handle(), WM_VSCROLL, WheelDelta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
  return answer == 0;
}

// ---------------------------------------------------------------------------------------
// TcxCustomTextEditLookupData.

RTL_BEGIN_CLASS(TcxCustomTextEditLookupData)
  b.Interface<IcxTextEditLookupData>();
RTL_END_CLASS

TcxCustomTextEditLookupData::TcxCustomTextEditLookupData(TcxCustomEdit* AEdit)
    : TcxInterfacedPersistent(AEdit), FEdit(AEdit) {}

// Asked afresh at each use, because the editor's active properties can be exchanged. Without a
// text editor's properties the callers fall back to free text, no items and a page of 8 rows.
TcxCustomTextEditProperties* TcxCustomTextEditLookupData::textProperties() {
  return FEdit ? dynamic_cast<TcxCustomTextEditProperties*>(FEdit->GetActiveProperties()) : nullptr;
}

TcxTextInputStyle TcxCustomTextEditLookupData::inputStyle() {
  TcxCustomTextEditProperties* properties = textProperties();
  return properties ? properties->GetInputStyle() : tisFreeText;
}

// Does not check the index: it must lie between 0 and GetItemCount() - 1.
void TcxCustomTextEditLookupData::GetItem(Integer AIndex, std::string& AText) {
  TcxCustomTextEditProperties* properties = textProperties();
  AText = properties ? properties->LookupItems()->Get(AIndex) : std::string();
}

Integer TcxCustomTextEditLookupData::GetItemCount() {
  TcxCustomTextEditProperties* properties = textProperties();
  return properties ? properties->LookupItems()->Count() : 0;
}

// Runs when the list reports a row. It moves FItemIndex, the highlighted row, and leaves
// FCurrentKey, the chosen item, alone; the highlight becomes a choice in ApplyListSelection.
void TcxCustomTextEditLookupData::TakeListItemIndex(TObject* Sender) {
  if (FList) FItemIndex = FList->ItemIndex();
}

// Finds an item that begins with AText, ignoring case, and splits it: with "Apple" and "Apricot",
// "ap" gives "Ap" and the tail "ple". With AFromNext the search starts after the highlighted row,
// so from "Apple" it gives "Ap" and "ricot". AText comes back in the item's spelling. The found
// row becomes both key and highlight. An empty AText matches the first item looked at, with the
// whole item as its tail.
bool TcxCustomTextEditLookupData::FindMatchFrom(std::string& AText, std::string& ATail, bool AFromNext,
                                                bool AResetOnFail) {
  const Integer count = GetItemCount();
  if (count == 0) return false;
  const Integer start = AFromNext ? FItemIndex : -1;
  const size_t length = AText.size();
  Integer i = start;
  std::string item;
  for (;;) {
    ++i;
    if (i == count || i == start) break;
    GetItem(i, item);
    if (item.size() < length) continue;
    if (AnsiCompareText(item.substr(0, length), AText) != 0) continue;
    AText = item.substr(0, length);
    ATail = item.substr(length);
    SelectKeyIndex(i);
    return true;
  }
  // What a failed search does to the old choice depends on the style. Free text that is no item
  // leaves no item chosen. A list text keeps its choice unless the caller asks for a reset, or the
  // text is empty and the list has no empty item. A fixed list gives its choice up on request
  // only.
  bool reset;
  switch (inputStyle()) {
    case tisListText:
      reset = AResetOnFail || (AText.empty() && !HasItem(std::string()));
      break;
    case tisFixedList:
      reset = AResetOnFail;
      break;
    default:
      reset = true;
  }
  if (reset) SelectKeyIndex(-1);
  return false;
}

void TcxCustomTextEditLookupData::UpdateListItemCount() {
  if (FList) FList->SetItemCount(GetItemCount());
}

bool TcxCustomTextEditLookupData::HasItem(const std::string& AText) {
  const Integer count = GetItemCount();
  std::string item;
  for (Integer i = 0; i < count; ++i) {
    GetItem(i, item);
    if (AnsiCompareText(item, AText) == 0) return true;
  }
  return false;
}

// The key of this lookup data is the item's index. Null, an empty variant and an index outside the
// list give an empty text and no error.
void TcxCustomTextEditLookupData::GetKeyText(const Variant& AKey, std::string& AText) {
  AText.clear();
  if (AKey.IsNull() || AKey.IsEmpty()) return;
  const Integer key = AKey.AsInteger();
  if (key >= 0 && key < GetItemCount()) GetItem(key, AText);
}

// Computes the target row and then either highlights or chooses it. A page step is one less than
// the page, so one row stays in view: with 10 items and a page of 8, page down goes from 0 to 7,
// then to 9. From 9 it stays there, or goes to 0 when circular. Page up from 9 goes to 2, then to
// 0.
void TcxCustomTextEditLookupData::Navigate(TcxLookupNavigation ADirection, bool ACircular) {
  const Integer n = GetItemCount();
  if (n == 0) return;
  // With no row highlighted, movement starts from the chosen item. Both may be -1; "next" then
  // lands on row 0, and "previous" stays at -1 unless it is circular.
  const Integer i = FItemIndex != -1 ? FItemIndex : FCurrentKey;
  TcxCustomTextEditProperties* properties = textProperties();
  const Integer page = properties ? properties->GetLookupPageSize() : 8;
  Integer target = i;
  switch (ADirection) {
    case lnFirst:
      target = 0;
      break;
    case lnLast:
      target = n - 1;
      break;
    case lnNext:
      target = i + 1;
      if (target >= n) target = ACircular ? 0 : i;
      break;
    case lnPrevious:
      target = i - 1;
      if (target < 0) target = ACircular ? n - 1 : i;
      break;
    case lnPageUp:
      if (i == -1) {
        target = ACircular ? n - 1 : -1;
      } else {
        target = i - page + 1;
        if (target < 0) target = ACircular && i == 0 ? n - 1 : 0;
      }
      break;
    case lnPageDown:
      target = i == -1 ? page - 1 : i + page - 1;
      if (target >= n) target = ACircular && i == n - 1 ? 0 : n - 1;
      break;
  }
  // With an open list the arrow keys just move its highlight, and the choice waits until the list
  // selection is applied. With immediate update, or with no visible list, the move is the choice
  // and raises the item-chosen event.
  const bool immediate = properties && properties->ImmediateUpdateText();
  if (FList && FList->IsListVisible() && !immediate)
    SetItemIndex(target);
  else
    SetKeyValue(Variant(target));
}

// Creates the list at the first call and reuses it later, each time taking the editor's colours
// and font and the current items. A class answer of null means there is no list, and nothing else
// happens.
void TcxCustomTextEditLookupData::AttachList(TWinControl* AParent) {
  if (!FList) {
    if (TClass listClass = GetListBoxClass()) {
      FList = static_cast<TcxCustomEditListBox*>(listClass->CreateInstance(AParent));
      if (!FListWatcher) {
        // The list is created with AParent and can be destroyed apart from this object. The
        // watcher reports that through listFreed, so FList does not have to outlive the list
        // unnoticed. The watcher is made once and also serves a list created later.
        FListWatcher.reset(New<TcxFreeNotificator>(nullptr));
        FListWatcher->SetOnFreeNotification(
            TcxFreeNotificator::TFreeNotificationEvent(this, &TcxCustomTextEditLookupData::listFreed));
      }
      FListWatcher->AddSender(FList);
    }
  }
  if (!FList) return;
  if (FEdit) {
    TcxCustomEditStyle* style = FEdit->GetStyle();
    FList->SetColor(style->GetVisibleColor());
    FList->SetFont(style->Font());
    FList->Canvas()->Font()->Assign(style->Font());
  }
  FList->SetParent(AParent);
  // The order counts: the handler must be in place before the row is set, since setting it reports
  // the row back, and the rows must exist before one can be selected. The text is compared last,
  // so that the highlight follows what the editor shows.
  FList->SetOnRowChosen(TNotifyEvent(this, &TcxCustomTextEditLookupData::TakeListItemIndex));
  FList->SetItemCount(GetItemCount());
  FList->SetItemIndex(FItemIndex);
  FList->ListAttached();
  SyncWithText();
}

bool TcxCustomTextEditLookupData::IsPointOverList(const TPoint& AScreenPoint) {
  if (!FList) return false;
  const TPoint p = FList->ScreenToClient(AScreenPoint);
  const TRect bounds = FList->BoundsRect();
  return PtInRect(&bounds, p) != FALSE;
}

void TcxCustomTextEditLookupData::SetListBounds(const TRect& ABounds) {
  if (FList) FList->SetBounds(ABounds.left, ABounds.top, ABounds.right - ABounds.left, ABounds.bottom - ABounds.top);
}

// Turns the highlighted row into the chosen item, which is the step a mere highlight leaves out.
// Without a highlighted row nothing happens.
void TcxCustomTextEditLookupData::ApplyListSelection() {
  if (FItemIndex == -1) return;
  const Integer oldKey = FCurrentKey;
  SetKeyValue(Variant(FItemIndex));
  // Choosing the current row again still applies its text.
  if (FCurrentKey == oldKey) raiseItemChosen();
}

// Chooses an item and tells the editor through the item-chosen event. The event comes when the key
// changed, and also when the key is the same but the editor shows another text, for instance after
// the user typed over it. The same key with the same text stays silent.
void TcxCustomTextEditLookupData::SetKeyValue(const Variant& AKey) {
  const Integer oldKey = FCurrentKey;
  SelectKeyIndex(AKey.AsInteger());
  auto* owner = dynamic_cast<TextLookupOwner*>(FEdit);
  // While this mark is up, TcxCustomTextEdit::PropertiesChanged does not search for the row again,
  // which could move the choice being made. The local object takes the mark down when an event
  // handler throws, too.
  if (owner) owner->SetLookupTyping(true);
  struct ClearTyping {
    TextLookupOwner* Owner;
    ~ClearTyping() {
      if (Owner) Owner->SetLookupTyping(false);
    }
  } clear{owner};
  if (FCurrentKey != oldKey) {
    raiseItemChosen();
  } else if (FCurrentKey >= 0 && FCurrentKey < GetItemCount()) {
    std::string item;
    GetItem(FCurrentKey, item);
    if (!FEdit || FEdit->GetDisplayText() != item) raiseItemChosen();
  }
}

// Moves the highlight to the item the editor shows. Row -1 counts as an empty text, so an empty
// editor without a row is already in step. Otherwise the search runs from the row after the
// current one, on a copy, because FindMatchFrom rewrites its argument.
void TcxCustomTextEditLookupData::SyncWithText() {
  const std::string text = FEdit ? FEdit->GetDisplayText() : std::string();
  if (FItemIndex < GetItemCount()) {
    std::string item;
    if (FItemIndex != -1) GetItem(FItemIndex, item);
    if (AnsiCompareText(item, text) == 0) return;
  }
  std::string copy = text, tail;
  FindMatchFrom(copy, tail, true, false);
}

// Moves the chosen key and the highlighted row together. -1 means no item and is allowed; an index
// beyond that range is ignored, leaving both as they were.
void TcxCustomTextEditLookupData::SelectKeyIndex(Integer AIndex) {
  if (AIndex < -1 || AIndex >= GetItemCount()) return;
  FCurrentKey = AIndex;
  SetItemIndex(AIndex);
}

void TcxCustomTextEditLookupData::SetItemIndex(Integer AIndex) {
  if (AIndex < -1 || AIndex >= GetItemCount()) return;
  // The same row needs no work, but -1 passes even when it is already set, so that the list is
  // scrolled to its top again.
  if (AIndex == FItemIndex && AIndex != -1) return;
  if (FList && GetItemCount() > 0) {
    // Through row 0 first, so that the list scrolls back to its top.
    if (AIndex == -1) FList->SetItemIndex(0);
    FList->SetItemIndex(AIndex);
  }
  // Set last on purpose: the calls to the list above report their rows through TakeListItemIndex,
  // and the step through row 0 leaves 0 here for a moment.
  FItemIndex = AIndex;
}

// ---------------------------------------------------------------------------------------
// TcxCustomTextEditViewInfo.

RTL_IMPLEMENT_CLASS(TcxCustomTextEditViewInfo)

void TcxCustomTextEditViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  // A source of another view info class has none of these fields; the base then copies what it
  // can.
  if (auto* source = dynamic_cast<TcxCustomTextEditViewInfo*>(Source)) {
    ComboLook = source->ComboLook;
    SelectionInverted = source->SelectionInverted;
    DrawTextFlags = source->DrawTextFlags;
    InputStyle = source->InputStyle;
    PopupOpen = source->PopupOpen;
    InnerEditShown = source->InnerEditShown;
    MaxLineCount = source->MaxLineCount;
    SelStart = source->SelStart;
    SelLength = source->SelLength;
    SelTextColor = source->SelTextColor;
    SelBackgroundColor = source->SelBackgroundColor;
    Text = source->Text;
    // Rows point into the text: a copy lays them out again.
    RowsLaidOut = false;
    TextRows.clear();
    TextRect = source->TextRect;
  }
  TcxCustomEditViewInfo::AssignFrom(Source);
}

// The text rectangle moves in any case. Rows that are not laid out yet are skipped, since their
// layout will start from the moved rectangle; laid-out rows hold absolute origins and must move
// along.
void TcxCustomTextEditViewInfo::MoveBy(Integer DX, Integer DY) {
  TcxCustomEditViewInfo::MoveBy(DX, DY);
  OffsetRect(&TextRect, DX, DY);
  if (!RowsLaidOut) return;
  OffsetRect(&TextRowsRect, DX, DY);
  for (TcxTextRow& row : TextRows) {
    row.TextOriginX += DX;
    row.TextOriginY += DY;
  }
}

void TcxCustomTextEditViewInfo::Paint(TcxCanvas* ACanvas) { cxDrawTextEdit(ACanvas, this); }

void TcxCustomTextEditViewInfo::DrawText(TcxCanvas* ACanvas) { cxDrawTextEditText(ACanvas, this); }

// Answers whether the text under the pointer is cut off and needs a hint. The text is laid out
// again without height limit, and without width limit unless it wraps, and each row is compared
// with the space really visible. P and ATextRect are in outer coordinates, shifted by Origin from
// those of the view info.
bool TcxCustomTextEditViewInfo::NeedShowHintInBounds(TcxCanvas* ACanvas, const TPoint& P, const TRect& AVisibleBounds,
                                                     std::string& AText, bool& AIsMultiLine, TRect& ATextRect) {
  const TPoint local{P.x - Origin.x, P.y - Origin.y};
  TRect visible = TextRect;
  // An empty rectangle means that the caller sets no limit, so the whole text area counts as
  // visible.
  if (!IsRectEmpty(&AVisibleBounds)) IntersectRect(&visible, &TextRect, &AVisibleBounds);
  if (!PtInRect(&visible, local) || Text.empty()) return false;

  TCanvas* canvas = ACanvas->Canvas();
  if (Font) canvas->Font()->Assign(Font);
  const bool wordWrap = (DrawTextFlags & tlfWordBreak) != 0;
  // Vertical centring and bottom alignment are taken out because the layout height below is made
  // enormous: they would push the rows far from their real place, and the comparison with the
  // visible bottom would fail.
  const TcxTextLayoutFlags flags = DrawTextFlags & ~(tlfAlignVCenter | tlfAlignBottom);
  TcxTextParams params;
  cxInitTextLayout(canvas, flags, params);
  TRect layoutRect = TextRect;
  if (!wordWrap) layoutRect.right = layoutRect.left + 0x3FFFFFFF;
  layoutRect.bottom = layoutRect.top + 0x3FFFFFFF;
  Integer rowCount = 0;
  TcxTextRows rows;
  const bool whole = cxSplitTextIntoRows(canvas, Text, layoutRect, MaxLineCount, rowCount, rows, params);
  cxPlaceTextRows(canvas->Handle(), layoutRect, params, rowCount, rows);
  // When the line limit already left some text out, a hint is needed without measuring a row.
  bool need = !whole;
  for (Integer i = 0; i < rowCount && !need; ++i) {
    const TcxTextRow& row = rows[static_cast<size_t>(i)];
    // Trailing blanks do not count.
    Integer length = row.TextLength;
    while (length > 0 && row.Text[length - 1] == ' ') --length;
    SIZE size{0, 0};
    GetTextExtentPoint32A(canvas->Handle(), row.Text, length, &size);
    // A row is cut off when it is wider than the text area, reaches beyond the visible right edge,
    // or ends below the visible bottom. The loop stops at the first such row.
    need = size.cx > TextRect.right - TextRect.left || row.TextOriginX + size.cx > visible.right ||
           row.TextOriginY + params.RowHeight > visible.bottom;
  }
  if (!need) return false;
  AIsMultiLine = wordWrap;
  AText = Text;
  ATextRect = TextRect;
  OffsetRect(&ATextRect, Origin.x, Origin.y);
  return true;
}

// ---------------------------------------------------------------------------------------
// TcxCustomTextEditViewData.

RTL_IMPLEMENT_CLASS(TcxCustomTextEditViewData)

TClass TcxCustomTextEditProperties::GetViewDataClass() { return TcxCustomTextEditViewData::StaticClass(); }

void TcxCustomTextEditViewData::InitCacheData() {
  TcxCustomEditViewData::InitCacheData();
  // Asked once and kept, since PrepareDrawValue needs the answer for each value drawn with this
  // view data.
  FUsesDataDisplayText = GetProperties()->UsesDataDisplayText();
}

// Measures the text as shown without focus, echo and case included, so a password field is
// measured by its stars.
TSize TcxCustomTextEditViewData::InternalGetEditContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                            const TcxEditSizeProperties& AEditSizeProperties) {
  std::string text;
  textProperties()->GetDisplayText(AEditValue, text);
  TSize size{0, 0};
  cxCalculateEditTextSize(ACanvas, this, text, size, true, AEditSizeProperties,
                          static_cast<Integer>(GetDrawTextFlags()));
  return size;
}

// Fills the view info for one state of the editor. The base goes first, since the text area is
// worked out from what it calculated. AViewInfo must be a text view info, because the cast is not
// checked.
void TcxCustomTextEditViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TcxMouseButton AButton, TShiftState AShift,
                                          TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* info = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  info->SelectionInverted = false;
  info->InputStyle = textProperties()->GetInputStyle();
  info->InnerEditShown = InnerEditShown();
  // A text editor hides its inner edit by region, not by the window's visibility: what the
  // editor says decides whether the text is painted.
  if (Edit) info->InnerEditVisible = info->InnerEditShown;
  info->PopupOpen = Edit && Edit->HasPopupWindow();
  cxCalculateTextRect(this, info);
  info->MaxLineCount = MaxLineCount;
  // Rows of an earlier calculation belong to an old text area, so they are dropped and the next
  // painting lays them out again.
  info->RowsLaidOut = false;
  info->TextRows.clear();
  CalculateTextFlags(ACanvas, info);
  // Added after CalculateTextFlags, which assigns the flags from scratch and would wipe the
  // ellipsis out.
  if (info->PaintOptions & epoShowEndEllipsis) info->DrawTextFlags |= tlfEndEllipsis;
  info->ComboLook = IsComboLook();
}

// The adjustment is for single-line text, and both sides have to agree to automatic height: the
// editor kind by its capabilities and this painting by its options.
void TcxCustomTextEditViewData::CalculateTextFlags(TcxCanvas* ACanvas, TcxCustomTextEditViewInfo* AViewInfo) {
  AViewInfo->DrawTextFlags = GetDrawTextFlags();
  if (!textProperties()->IsMultiLine() && (textProperties()->GetCapabilities() & esoAutoHeight) &&
      (PaintOptions & epoAutoHeight))
    cxAdjustTextEditDrawFlags(ACanvas, this, AViewInfo);
}

void TcxCustomTextEditViewData::PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                 TcxCustomEditViewInfo* AViewInfo) {
  auto* info = static_cast<TcxCustomTextEditViewInfo*>(AViewInfo);
  // A text supplied by the data is used as it stands, without number formatting or list check.
  // Otherwise the value is formatted, and in the focused form while the editor has the focus.
  if (FUsesDataDisplayText) {
    SetViewInfoText(AEditValue, info);
  } else {
    std::string text;
    try {
      Variant displayValue;
      textProperties()->MakeDisplayValue(AEditValue, displayValue, IsEditFocused());
      text = VarToStr(displayValue);
    } catch (const Exception&) {
      // A value that cannot be shown paints as its plain text; echo still hides it.
      text = VarIsArray(AEditValue) ? std::string() : VarToStr(AEditValue);
    }
    textProperties()->ApplyEchoAndCase(text);
    info->Text = text;
  }
  info->SelStart = SelStart;
  info->SelLength = SelLength;
  // clDefault means "not chosen" and becomes the system's highlight colours, so the painting code
  // has real colours to work with.
  info->SelTextColor = SelTextColor == clDefault ? clHighlightText : SelTextColor;
  info->SelBackgroundColor = SelBackgroundColor == clDefault ? clHighlight : SelBackgroundColor;
}

TRect TcxCustomTextEditViewData::GetEditExtent(TcxCustomEditViewInfo* AViewInfo) {
  TRect extent = TcxCustomEditViewData::GetEditExtent(AViewInfo);
  if (!IsInplace() && IsComboLook() && cxIsNativeThemeUsable(NativeStyle, totEdit)) extent.right += 1;
  return extent;
}

// Takes a text that is already formatted and adds just echo and case. RefreshDrawnText passes the
// inner edit's text here; a second number formatting would change what the user is typing.
void TcxCustomTextEditViewData::SetViewInfoText(const Variant& AValue, TcxCustomTextEditViewInfo* AViewInfo) {
  std::string text = VarToStr(AValue);
  textProperties()->ApplyEchoAndCase(text);
  AViewInfo->Text = text;
}

// Left and top alignment are the layout's normal case and get no flag of their own. The text is
// laid out as a single line here.
TcxTextLayoutFlags TcxCustomTextEditViewData::GetDrawTextFlags() {
  TcxTextLayoutFlags flags = tlfPreventLeftExceed | tlfPreventTopExceed | tlfSingleLine;
  switch (HorzAlignment) {
    case taRightJustify: flags |= tlfAlignRight; break;
    case taCenter: flags |= tlfAlignCenter; break;
    default: break;
  }
  switch (VertAlignment) {
    case taBottomJustify: flags |= tlfAlignBottom; break;
    case taVCenter: flags |= tlfAlignVCenter; break;
    default: break;
  }
  return flags;
}

TRect TcxCustomTextEditViewData::GetTextMargins(TcxCustomEditViewInfo* AViewInfo) {
  return cxGetTextEditTextMargins(this, AViewInfo);
}

namespace cxTextEditUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxTextEditProperties::StaticClass(), cxGetResourceString(&scxEditRegTextEdit));
}

// At shutdown the properties list may already be gone; the registry is then left alone.
void Finalize() {
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxTextEditProperties::StaticClass());
}

}  // namespace cxTextEditUnit

// ---------------------------------------------------------------------------------------
// TcxCustomInnerTextEdit.

namespace {

// The alignment new inner edits start with.
TAlignment cxInnerTextEditDefaultAlignment = taLeftJustify;

// The text length in wide characters (a double-byte character counts once).
Integer wideLength(const std::string& AText) {
  // The conversion call treats a length of 0 as an error, so an empty text is answered here.
  // Without an output buffer the call returns the number of wide characters needed.
  if (AText.empty()) return 0;
  return MultiByteToWideChar(CP_ACP, 0, AText.data(), static_cast<int>(AText.size()), nullptr, 0);
}

// The text cut to at most AMax wide characters, never inside a double-byte character.
std::string cutToWideLength(const std::string& AText, Integer AMax) {
  // Cuts by characters, not by bytes. With a double-byte code page, three double-byte characters
  // take 6 bytes; cut to 2 they keep 4 bytes, while a cut at byte 2 would keep one character. A
  // text that fits is returned without conversion, so its bytes stay exactly the same.
  if (AMax <= 0) return std::string();
  if (wideLength(AText) <= AMax) return AText;
  // Not std::wstring: the platform's wide characters are 16-bit, the C++ library's are not.
  std::vector<WCHAR> wide(static_cast<size_t>(wideLength(AText)));
  MultiByteToWideChar(CP_ACP, 0, AText.data(), static_cast<int>(AText.size()), wide.data(),
                      static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(AMax));
  // The byte length cannot be derived from the number of wide characters, so the first call asks
  // for it and the second one fills the buffer.
  int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), result.data(), size, nullptr, nullptr);
  return result;
}

// The text up to its first NUL.
std::string untilNul(const std::string& AText) {
  // A native edit's text ends at the first NUL. Cutting it beforehand keeps the checked text and
  // the shown text the same: "ab", NUL, "cd" becomes "ab".
  size_t nul = AText.find('\0');
  return nul == std::string::npos ? AText : AText.substr(0, nul);
}

}  // namespace

// Key and character messages are missing from this table because WndProc takes them before they
// are dispatched.
RTL_BEGIN_CLASS(TcxCustomInnerTextEdit)
  b.Message<TMessage>(WM_GETDLGCODE, &TcxCustomInnerTextEdit::WMGetDlgCode);
  b.Message<TMessage>(WM_SETFOCUS, &TcxCustomInnerTextEdit::WMSetFocus);
  b.Message<TMessage>(WM_KILLFOCUS, &TcxCustomInnerTextEdit::WMKillFocus);
  b.Message<TMessage>(WM_CONTEXTMENU, &TcxCustomInnerTextEdit::WMContextMenu);
  b.Message<TMessage>(WM_CUT, &TcxCustomInnerTextEdit::WMCut);
  b.Message<TMessage>(WM_PASTE, &TcxCustomInnerTextEdit::WMPaste);
  b.Message<TMessage>(WM_CLEAR, &TcxCustomInnerTextEdit::WMClear);
  b.Message(WM_ERASEBKGND, &TcxCustomInnerTextEdit::WMEraseBkgnd);
  b.Message(WM_NCPAINT, &TcxCustomInnerTextEdit::WMNCPaint);
  b.Message(WM_SIZE, &TcxCustomInnerTextEdit::WMSize);
  b.Message(CM_MOUSEENTER, &TcxCustomInnerTextEdit::CMMouseEnter);
  b.Message(CM_MOUSELEAVE, &TcxCustomInnerTextEdit::CMMouseLeave);
RTL_END_CLASS

TcxCustomInnerTextEdit::TcxCustomInnerTextEdit(TComponent* AOwner) : TcxInnerEditForwarding<TCustomEdit>(AOwner) {
  FCreating = true;
  FHelper = std::make_unique<TcxInnerTextEditHelperT<TcxCustomInnerTextEdit>>(this);
  SetTabStop(false);
  SetBorderStyle(bsNone);
  controlStyle_.Include(csDoubleClicks);
  SetParentColor(true);
  SetParentFont(false);
  // Set directly: the setter would recreate the window, and there is nothing to change yet.
  FAlignment = cxInnerTextEditDefaultAlignment;
  FKeyConsumed = false;
  FEchoMode = false;
  SetPasswordChar('\0');
  FCreating = false;
}

TcxCustomInnerTextEdit::~TcxCustomInnerTextEdit() = default;

// The editor is the owner of the inner edit. The answer is null when the owner is something else,
// so callers have to be ready for that.
TcxCustomTextEdit* TcxCustomInnerTextEdit::Container() const { return dynamic_cast<TcxCustomTextEdit*>(Owner()); }

// The comparison must come before the text is set. At design time the change is raised here by
// hand; at run time this method leaves the notice to the control.
void TcxCustomInnerTextEdit::SetInnerEditValue(const Variant& Value) {
  std::string text = VarToStr(Value);
  bool changed = text != GetText();
  SetText(text);
  if (changed && ComponentState().Contains(csDesigning)) Change();
}

// Takes the focus without selecting the whole text. AutoSelect is off during SetFocus alone and
// comes back on failure as well, so caret and selection stay where they were.
void TcxCustomInnerTextEdit::SafelySetFocus() {
  bool autoSelect = AutoSelect();
  SetAutoSelect(false);
  ScopeExit restore([&] { SetAutoSelect(autoSelect); });
  SetFocus();
}

// The alignment is a window style given at creation, so a change recreates the window. The
// comparison is therefore important: PropertiesChanged passes the alignment on at each change of
// the settings. An editor that edits left-aligned overrides the wish before the comparison.
void TcxCustomInnerTextEdit::SetInnerAlignment(TAlignment Value) {
  TcxCustomTextEdit* edit = Container();
  if (edit && edit->GetActiveProperties()->UseLeftAlignmentOnEditing()) Value = taLeftJustify;
  if (Value == FAlignment) return;
  FAlignment = Value;
  RecreateWnd();
}

void TcxCustomInnerTextEdit::SetEchoMode(bool Value) {
  if (Value == FEchoMode) return;
  FEchoMode = Value;
  SetPasswordChar(Value ? '*' : '\0');
}

// While an input method delivers a character, the selection is read from the copy taken in
// handleImeChar, because the control's own selection may already have moved with part of that
// character.
Integer TcxCustomInnerTextEdit::InnerSelStart() { return FImeCharCount > 0 ? FHelper->SavedSelStart : SelStart(); }
Integer TcxCustomInnerTextEdit::InnerSelLength() {
  return FImeCharCount > 0 ? FHelper->SavedSelLength : SelLength();
}

// During input-method delivery the new value goes into the saved copy. handleCharMessage applies
// it after the last byte, if a lookup match is then shown; applied now, it would be disturbed by
// the bytes still to come.
void TcxCustomInnerTextEdit::SetInnerSelStart(Integer Value) {
  if (!HandleAllocated()) return;
  if (FImeCharCount > 0)
    FHelper->SavedSelStart = Value;
  else
    SetSelStart(Value);
}

void TcxCustomInnerTextEdit::SetInnerSelLength(Integer Value) {
  if (!HandleAllocated()) return;
  if (FImeCharCount > 0)
    FHelper->SavedSelLength = Value;
  else
    SetSelLength(Value);
}

void TcxCustomInnerTextEdit::AdjustMargins() {
  // The margins belong to the window, so they are set after each creation, and again after a size
  // change.
  if (HandleAllocated())
    SendMessageA(WindowHandle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 1));
}

// Finds the caret by its x position, since the control only reports the two ends of the selection
// and not which of them the caret is at. The caret position belongs to the window that has the
// caret, so the answer makes sense while this edit has the focus.
Integer TcxCustomInnerTextEdit::GetCaretCharIndex() {
  if (!HandleAllocated()) return 0;
  POINT caret{0, 0};
  GetCaretPos(&caret);
  // The caret sits at one end of the selection: those two answer without a search, and
  // without the x positions of far-away characters, which no longer fit the message's
  // 16 bits in a long text.
  DWORD selStart = 0;
  DWORD selEnd = 0;
  SendMessageA(WindowHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
  if (selStart == selEnd) return static_cast<Integer>(selStart);
  // The x of a character; the control answers -1 for an index beyond the text, which never
  // equals the caret's x. Indexes are full-width: texts may be longer than 32767
  // characters.
  auto xOf = [this](Integer AIndex) -> Integer {
    LRESULT r = SendMessageA(WindowHandle(), EM_POSFROMCHAR, static_cast<WPARAM>(AIndex), 0);
    if (r == -1) return -1;
    return static_cast<short>(LOWORD(r));
  };
  if (xOf(static_cast<Integer>(selEnd)) == caret.x) return static_cast<Integer>(selEnd);
  if (xOf(static_cast<Integer>(selStart)) == caret.x) return static_cast<Integer>(selStart);
  Integer length = static_cast<Integer>(GetWindowTextLengthA(WindowHandle()));
  // A binary search, which works because x grows with the index on a single line. With 5
  // characters and the caret before index 3, lo and hi go from 0 and 4 to 2 and 4, then to 2 and
  // 3; hi matches. If neither end matches, the caret stands behind the last character, hence hi +
  // 1.
  Integer lo = 0;
  Integer hi = length - 1;
  do {
    Integer mid = (lo + hi) / 2;
    if (xOf(mid) < caret.x)
      lo = mid;
    else
      hi = mid;
  } while (hi - lo >= 2);
  if (xOf(lo) == caret.x) return lo;
  if (xOf(hi) == caret.x) return hi;
  return hi + 1;
}

// Taken before the native handling of a key and compared with StateChanged afterwards, this shows
// whether the key did anything to the text or the selection.
void TcxCustomInnerTextEdit::SaveState(TcxCustomInnerTextEditPrevState& AState) {
  AState.Text = GetText();
  AState.SelStart = SelStart();
  AState.SelLength = SelLength();
}

bool TcxCustomInnerTextEdit::StateChanged(const TcxCustomInnerTextEditPrevState& AState) {
  if (!HandleAllocated()) return false;
  return SelStart() != AState.SelStart || SelLength() != AState.SelLength ||
         AnsiCompareText(GetText(), AState.Text) != 0;
}

void TcxCustomInnerTextEdit::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  TcxCustomTextEdit* edit = Container();
  // The editor expects coordinates of its own client area, so the inner edit's position is added
  // before the call is passed on. DragDrop does the same.
  if (edit)
    edit->DragOver(Source, X + Left(), Y + Top(), State, Accept);
  else
    TCustomEdit::DragOver(Source, X, Y, State, Accept);
}

void TcxCustomInnerTextEdit::DragDrop(TObject* Source, Integer X, Integer Y) {
  TcxCustomTextEdit* edit = Container();
  if (edit)
    edit->DragDrop(Source, X + Left(), Y + Top());
  else
    TCustomEdit::DragDrop(Source, X, Y);
}

// The native edit goes first with its own actions, such as copy and paste. What it does not take
// is offered to the editor's data binding.
bool TcxCustomInnerTextEdit::ExecuteAction(TBasicAction* Action) {
  if (TCustomEdit::ExecuteAction(Action)) return true;
  TcxCustomTextEdit* edit = Container();
  return edit && edit->DataBinding()->ExecuteDataAction(Action);
}

bool TcxCustomInnerTextEdit::UpdateAction(TBasicAction* Action) {
  if (TCustomEdit::UpdateAction(Action)) return true;
  TcxCustomTextEdit* edit = Container();
  return edit && edit->DataBinding()->UpdateDataAction(Action);
}

void TcxCustomInnerTextEdit::MouseLeave(TControl* AControl) {
  if (TcxCustomTextEdit* edit = Container()) edit->RefreshAtCursor(true);
}

void TcxCustomInnerTextEdit::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  // Indexed by FAlignment, so the entries must keep the order of the TAlignment values: left,
  // right, centre. The base's alignment bits are removed first, because two of them together would
  // give a wrong style.
  static const DWORD alignments[] = {ES_LEFT, ES_RIGHT, ES_CENTER};
  Params.Style &= ~static_cast<DWORD>(ES_LEFT | ES_RIGHT | ES_CENTER);
  Params.Style |= alignments[static_cast<int>(FAlignment)] | ES_AUTOHSCROLL;
  Params.Style &= ~static_cast<DWORD>(WS_BORDER | WS_DLGFRAME | WS_THICKFRAME);
  Params.ExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
}

void TcxCustomInnerTextEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  AdjustMargins();
}

// The key and character handlers call the native handling themselves, between a look at the state
// before and after it; that is why they return instead of running on to the end. A mouse press
// that starts a drag is not passed on, so it does not move the caret.
void TcxCustomInnerTextEdit::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      handleKeyDownMessage(Message);
      return;
    case WM_CHAR:
      handleCharMessage(Message);
      return;
    case WM_IME_CHAR:
      handleImeChar(Message);
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (StartsAutomaticDrag(Message)) return;
      break;
    default:
      break;
  }
  TCustomEdit::WndProc(Message);
}

// With an open popup a navigation key belongs to the list and is sent there; the edit does not see
// it. Otherwise the native handling runs, and a key that nobody consumed and that changed neither
// text nor selection goes to DoAfterKeyDown. Cursor left at the start of the text is such a key.
void TcxCustomInnerTextEdit::handleKeyDownMessage(TMessage& Message) {
  TcxCustomTextEdit* edit = Container();
  Word key = static_cast<Word>(Message.WParam);
  if (edit && edit->HasPopupWindow()) {
    TShiftState shift = KeyDataToShiftState(static_cast<Integer>(Message.LParam));
    IcxTextEditLookupData* lookup = edit->GetLookupDataIntf();
    if (lookup && edit->GetActiveTextProperties()->IsLookupNavigationKey(key, shift)) {
      TcxCustomEditListBox* list = lookup->GetList();
      if (list && list->HandleAllocated()) {
        Message.Result = SendMessageA(list->WindowHandle(), Message.Msg, Message.WParam, Message.LParam);
        return;
      }
    }
  }
  TcxCustomInnerTextEditPrevState state;
  SaveState(state);
  // Lowered before each key. The editor's DoEditKeyDown raises it while it works and lowers it
  // again if the key is still there at the end.
  FKeyConsumed = false;
  TCustomEdit::WndProc(Message);
  if (!edit || ComponentState().Contains(csDestroying)) return;
  if (!FKeyConsumed && !StateChanged(state) && key != 0) {
    TShiftState shift = KeyDataToShiftState(static_cast<Integer>(Message.LParam));
    edit->DoAfterKeyDown(key, shift);
  }
}

void TcxCustomInnerTextEdit::handleCharMessage(TMessage& Message) {
  TcxCustomTextEdit* edit = Container();
  TcxCustomInnerTextEditPrevState state;
  SaveState(state);
  FKeyConsumed = false;
  TCustomEdit::WndProc(Message);
  // A double-byte character arrives as two character messages, a single-byte one as one. When the
  // last has been handled and a match is shown, the selection of the completed tail is put back,
  // since the arriving bytes moved it.
  if (FImeCharCount > 0) {
    --FImeCharCount;
    if (FImeCharCount == 0 && edit && edit->LookupMatchMark()) {
      SetSelStart(FHelper->SavedSelStart);
      SetSelLength(FHelper->SavedSelLength);
    }
  }
  if (!edit) return;
  // The lookup's typing phase ends with each character. A character that the native edit really
  // took, without the editor consuming it, makes the text the user's own, so it no longer counts
  // as a lookup match.
  edit->SetLookupTyping(false);
  if (!FKeyConsumed && StateChanged(state)) edit->SetLookupMatchMark(false);
}

// Notes how many character messages will follow and which byte comes first: for a double-byte
// character the lead byte and 2, otherwise the single byte and 1. LookupText adds that byte to the
// search text. The selection is saved before the native handling, which generates those messages.
void TcxCustomInnerTextEdit::handleImeChar(TMessage& Message) {
  BYTE lead = HIBYTE(LOWORD(Message.WParam));
  BYTE trail = LOBYTE(LOWORD(Message.WParam));
  if (lead != 0 && IsDBCSLeadByte(lead)) {
    FImeLastChar = static_cast<char>(lead);
    FImeCharCount = 2;
  } else {
    FImeLastChar = static_cast<char>(trail);
    FImeCharCount = 1;
  }
  FHelper->SavedSelStart = SelStart();
  FHelper->SavedSelLength = SelLength();
  TCustomEdit::WndProc(Message);
}

// Keeps Enter and Escape from the native edit, which would answer them with a beep. In a grid
// cell, or after a key closed the drop-down, both are swallowed; a standalone editor swallows just
// Enter, and only when it is not to beep.
void TcxCustomInnerTextEdit::FilterTypedKey(char& Key) {
  TcxCustomTextEdit* edit = Container();
  if (edit->IsInplace() || edit->DropDownClosedByKey()) {
    if (Key == '\r' || Key == '\x1b') {
      Key = 0;
      edit->SetDropDownClosedByKey(false);
    }
  } else if (Key == '\r' && !edit->BeepOnEnter()) {
    Key = 0;
    edit->SetDropDownClosedByKey(false);
  }
}

// Answering 1 tells Windows that the background is done, which avoids flicker before the text is
// painted. The frame is likewise left unpainted, as the window has no border.
void TcxCustomInnerTextEdit::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }
void TcxCustomInnerTextEdit::WMNCPaint(TMessage& Message) { Message.Result = 0; }

void TcxCustomInnerTextEdit::WMSize(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  AdjustMargins();
}

void TcxCustomInnerTextEdit::CMMouseEnter(TMessage& Message) {
  // The parameter names the control the mouse entered; zero stands for the edit itself.
  auto* control = reinterpret_cast<TControl*>(Message.LParam);
  MouseEnter(control ? control : this);
}

void TcxCustomInnerTextEdit::CMMouseLeave(TMessage& Message) {
  auto* control = reinterpret_cast<TControl*>(Message.LParam);
  MouseLeave(control ? control : this);
}

// ---------------------------------------------------------------------------------------
// TcxCustomTextEdit.

RTL_BEGIN_CLASS(TcxTextEdit)
  publishTextEditControl(b);
RTL_END_CLASS

RTL_BEGIN_CLASS(TcxCustomTextEdit)
  b.Message(WM_GETTEXT, &TcxCustomTextEdit::WMGetText);
  b.Message(WM_GETTEXTLENGTH, &TcxCustomTextEdit::WMGetTextLength);
  b.Message(WM_SETTEXT, &TcxCustomTextEdit::WMSetText);
  b.Message(WM_CLEAR, &TcxCustomTextEdit::WMClear);
RTL_END_CLASS

TcxCustomTextEdit::TcxCustomTextEdit(TComponent* AOwner) : TcxCustomEdit(AOwner) {
  FBeepOnEnter = true;
  FLookupMatchMark = false;
  SetParentColor(false);
  SetWidth(121);
  SetHeight(21);
}

// Builds the parts that the base constructor cannot: the text interface of the inner edit, the
// lookup data and the listener. FConstructing keeps ApplyInnerEditColors from running against the
// unfinished editor. The settings are applied at the end, once all of these parts are there.
void TcxCustomTextEdit::AfterConstruction() {
  FConstructing = true;
  TcxCustomEdit::AfterConstruction();
  void* intf = nullptr;
  if (InnerEdit() && InnerEdit()->QueryInterface(IcxInnerTextEdit::IID(), &intf) == S_OK)
    FInnerTextEdit = static_cast<IcxInnerTextEdit*>(intf);
  if (InnerEdit()) InnerEdit()->SetColor(clWindow);
  if (TClass lookupClass = GetActiveTextProperties()->GetLookupDataClass()) {
    // The class comes from the properties and could create something else. An object that is no
    // text lookup data is freed at once, and the editor works without lookup.
    TObject* made = lookupClass->CreateInstance(static_cast<TcxCustomEdit*>(this));
    FLookupData.reset(dynamic_cast<TcxCustomTextEditLookupData*>(made));
    if (!FLookupData) FreeObject(made);
    if (FLookupData) FLookupData->SetOnItemChosen(TNotifyEvent(this, &TcxCustomTextEdit::ApplyLookupSelection));
  }
  cxGetFormatController()->AddListener(this);
  FConstructing = false;
  // The inner edit takes the settings now that the lookup data exists.
  PropertiesChanged(GetActiveProperties());
}

// The listener goes while the editor is still whole, so that a format change cannot call into a
// partly destroyed one.
void TcxCustomTextEdit::BeforeDestruction() {
  cxGetFormatController()->RemoveListener(this);
  TcxCustomEdit::BeforeDestruction();
}

TcxCustomTextEdit::~TcxCustomTextEdit() {
  // Cleared first, because the methods that use the inner edit test this pointer, and calls may
  // still come in while the lookup data is destroyed.
  FInnerTextEdit = nullptr;
  FLookupData.reset();
}

TClass TcxCustomTextEditProperties::GetEditClass() { return TcxTextEdit::StaticClass(); }

TClass TcxCustomTextEdit::GetInnerEditClass() { return TcxCustomInnerTextEdit::StaticClass(); }
TClass TcxCustomTextEdit::GetPropertiesClass() { return TcxTextEditProperties::StaticClass(); }

void TcxCustomTextEdit::Loaded() {
  TcxCustomEdit::Loaded();
  RefreshAtCursor(false);
}

void TcxCustomTextEdit::CalculateInnerControlRegion(const TRect& AAlignRect, TWinControl* AControl,
                                                    std::optional<TRect>& ARegion) {
  // An empty region hides the inner edit without touching its window's visibility; the editor then
  // paints the text itself. With a region of its own, a standalone combo with a native border and
  // a typing style gives up one pixel on the right and at the bottom.
  if (!IsInnerEditVisible()) {
    ARegion = TRect{0, 0, 0, 0};
    return;
  }
  TcxCustomEdit::CalculateInnerControlRegion(AAlignRect, AControl, ARegion);
  auto* info = static_cast<TcxCustomTextEditViewInfo*>(GetViewInfo());
  if (ARegion && !IsInplace() && info->NativeBorderState != 0 && info->ComboLook &&
      (inputStyle() == tisFreeText || inputStyle() == tisListText)) {
    ARegion->right -= 1;
    ARegion->bottom -= 1;
  }
}

// The inner edit's colours follow the view info, so they are applied after the base has
// recalculated it, and only when something changed. Double buffering is for the state in which the
// editor paints the text itself.
bool TcxCustomTextEdit::RefreshContainer(const TPoint& P, TcxMouseButton AButton, TShiftState AShift,
                                         bool AIsMouseEvent) {
  if (!HandleAllocated() || IsDestroying()) return false;
  bool changed = TcxCustomEdit::RefreshContainer(P, AButton, AShift, AIsMouseEvent);
  if (changed) ApplyInnerEditColors();
  SetDoubleBuffered(!IsInnerEditVisible());
  return changed;
}

void TcxCustomTextEdit::ReapplyPropertiesAndValue() {
  GetActiveProperties()->Changed();
  SyncDisplayFromEditValue();
}

void TcxCustomTextEdit::ApplyInnerEditColors() {
  if (!InnerEdit() || FConstructing || !InnerEditIntf()) return;
  // A new font can make the inner edit change its own size; the lock keeps its bounds until the
  // font and colours are in place.
  InnerEditIntf()->LockBounds(true);
  ScopeExit unlock([this] { InnerEditIntf()->LockBounds(false); });
  TcxCustomEditViewInfo* info = GetViewInfo();
  InnerEdit()->SetColor(info->BackgroundColor);
  InnerEdit()->Font()->Assign(GetStyle()->Font());
  InnerEdit()->Font()->SetColor(info->TextColor);
}

void TcxCustomTextEdit::EnsureValueInRange() {
  if (!DataBinding()->IsDesigning()) return;
  TcxCustomTextEditProperties* properties = GetActiveTextProperties();
  // Equal bounds mean that no range was given, as in the other range checks. The clamping is a
  // design-time step; at run time an out-of-range value is reported by validation instead.
  if (properties->IsValueRanged() && !IsDestroying() && properties->GetMaxValue() != properties->GetMinValue())
    ClampValueToRange();
}

// Places the inner edit within the area left by the buttons, following the vertical alignment.
// Setting its bounds can lead back here, so the flag stops a nested call. Bounds and region are
// both compared first, and an unchanged layout costs no window calls.
void TcxCustomTextEdit::AdjustInnerEditPosition(Integer AHeight) {
  if (FAdjustingInnerEdit || !InnerEdit()) return;
  ScopedRestore<bool> guard(FAdjustingInnerEdit);
  FAdjustingInnerEdit = true;
  TcxCustomEditViewInfo* info = GetViewInfo();
  // The buttons lie inside the client area: the inner edit keeps to the rest of it.
  const TRect c = info->ClientAreaWithoutButtons();
  Integer top = c.top + 1;
  const bool nativeBorder = IsInplace() && info->NativeBorderState != 0;
  switch (GetActiveProperties()->GetAlignment()->Vert()) {
    case taBottomJustify:
      top = c.bottom - AHeight + 1 + (nativeBorder ? 1 : 0);
      // In a cell that is lower than the text, the top is held inside the cell, so that the
      // beginning of the text is cut off last.
      if (IsInplace()) top = std::max(top, c.top + 1);
      break;
    case taVCenter: {
      // Half of the free height goes above the text, plus the one pixel of inset. An area from 0
      // to 21 with a text height of 13 leaves 8, so the top is 0 + 4 + 1 = 5.
      Integer a = c.bottom - c.top - AHeight + (nativeBorder ? 1 : 0);
      top = c.top + a / 2 + 1;
      if (IsInplace()) top = std::max(top, c.top + 1);
      break;
    }
    default:
      break;
  }
  TRect bounds{c.left + 1, top, c.right, top + AHeight};
  const TRect current = InnerEdit()->BoundsRect();
  if (!EqualRect(&bounds, &current))
    InnerEdit()->SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, AHeight);
  if (InnerEdit()->HandleAllocated()) {
    // A hidden inner edit keeps an empty region: the editor paints the text then.
    TRect region{0, 0, 0, 0};
    if (IsInnerEditVisible()) {
      region = c;
      if (IsInplace()) InflateRect(&region, 0, -1);
      // A window region is measured from the window's own corner. With the area starting at 2 and
      // the edit at 3, the region starts at -1.
      OffsetRect(&region, -InnerEdit()->Left(), -InnerEdit()->Top());
    }
    if (InnerControlRegionChanged(InnerEdit(), region)) {
      cxSetChildWindowRegion(InnerEdit(), region);
      StoreInnerControlRegion(InnerEdit(), region);
    }
  }
}

// Besides the deleting keys, page and arrow keys count as modifying when they would choose another
// lookup item. With an open popup they move its highlight and change nothing yet, and with Alt the
// up and down arrows are not navigation.
bool TcxCustomTextEdit::IsModifyingKey(Word Key, TShiftState Shift) {
  if (TcxCustomEdit::IsModifyingKey(Key, Shift) || Key == VK_BACK || Key == VK_DELETE) return true;
  if (!FLookupData || FLookupData->IsEmpty() || !CanNavigateLookup(false)) return false;
  if (Key == VK_PRIOR || Key == VK_NEXT) return !HasPopupWindow();
  if (Key == VK_UP || Key == VK_DOWN) return !Shift.Contains(ssAlt) && !HasPopupWindow();
  return false;
}

// The cast is needed because accented letters are negative in a signed char and would fail the
// last test. Codes 8, 22 and 24 are Backspace, Ctrl+V and Ctrl+X, the control characters that
// change the text.
bool TcxCustomTextEdit::IsModifyingChar(char AChar) {
  auto c = static_cast<unsigned char>(AChar);
  return c == 8 || c == 22 || c == 24 || c >= 32;
}

// The base's work runs with the change events locked. The repaint comes after the lock has been
// released, and is needed only while the editor paints the text in place of the inner edit.
void TcxCustomTextEdit::InnerEditChanged(TObject* Sender) {
  {
    LockChangeEvents(true);
    ScopeExit unlock([this] { LockChangeEvents(false); });
    TcxCustomEdit::InnerEditChanged(Sender);
  }
  if (!GetViewInfo()->InnerEditVisible) RefreshDrawnText();
}

void TcxCustomTextEdit::GetEditSizeProperties(TcxEditSizeProperties& AProperties) {
  TcxCustomEdit::GetEditSizeProperties(AProperties);
  AProperties.MaxLineCount = 1;
  AProperties.Width = -1;
}

// The inner edit holds the shown text even while it is hidden, so this is the one source for
// painting, searching and converting. Without an inner edit the text is empty.
std::string TcxCustomTextEdit::GetDisplayText() {
  if (!InnerEditIntf()) return std::string();
  return VarToStr(InnerEditIntf()->GetEditValue());
}

bool TcxCustomTextEdit::IsEditingSupported() { return inputStyle() != tisNoEdit; }

// A text set by code becomes the edit value at once and leaves the editor unmodified. During a
// user's change just the shown text is set here; the edit value follows later, when the input is
// taken over.
void TcxCustomTextEdit::InternalSetDisplayValue(const Variant& Value) {
  DataBinding()->SetDisplayValue(Value);
  if (!IsUserChange()) {
    ResetLookupHighlight();
    SyncEditValueFromDisplay();
    SetModified(false);
  }
}

// A free text that is not in the list is announced before it is set, so that a handler can still
// add it as an item. The match mark is put back afterwards, because setting the text clears it.
void TcxCustomTextEdit::SetDisplayValue(const Variant& Value) {
  const bool mark = FLookupMatchMark;
  ScopeExit restore([this, mark] { SetLookupMatchMark(mark); });
  if (inputStyle() == tisFreeText && FLookupData) {
    std::string text = VarToStr(Value);
    if (!FLookupData->HasItem(text)) {
      GetActiveTextProperties()->FireNewLookupDisplayText(this, text);
      bool refocus = false;
      if (FOnNewLookupText) FOnNewLookupText(this, Value, refocus);
      if (refocus && CanFocus()) SetFocus();
    }
  }
  TcxCustomEdit::SetDisplayValue(Value);
}

// Decides who shows the text. Fixed lists and editors without text input leave it to the editor.
// For the others the inner edit shows it while the editor is in use; when idle it does so only for
// left-aligned text, and other alignments are painted by the editor.
bool TcxCustomTextEdit::IsInnerEditVisible() {
  TcxTextInputStyle style = inputStyle();
  if (style == tisFixedList || style == tisNoEdit) return false;
  if (IsDestroying() || !InnerEdit() || IsDesigning()) return false;
  return IsFocusedOrActive() || GetActiveProperties()->GetAlignment()->Horz() == taLeftJustify;
}

bool TcxCustomTextEdit::IsValidChar(char AChar) {
  return TcxCustomEdit::IsValidChar(AChar) ||
         GetActiveTextProperties()->ValidChars().test(static_cast<unsigned char>(AChar));
}

// The checks come in this order for a reason: a text the list refuses must not ask the data for
// editing first. Permission is needed only for a user's change. A false answer means that nothing
// was set; on success the text may have been changed to the property's case.
bool TcxCustomTextEdit::TrySetDisplayText(const std::string& AText) {
  Variant value(untilNul(AText));
  bool accepted = GetActiveTextProperties()->ValidateLookupText(value);
  if (accepted && IsUserChange()) accepted = RequestEditing();
  if (accepted) InternalSetDisplayValue(value);
  return accepted;
}

void TcxCustomTextEdit::SetInternalDisplayValue(const Variant& Value) {
  if (InnerEditIntf()) InnerEditIntf()->SetEditValue(Value);
}

// Rebuilds the shown text from the edit value. The check works on a copy, as it may change the
// case. A valid value is converted normally. An invalid one shows the null text while focused, and
// its plain text otherwise, so that the user can see it. A failed type conversion shows nothing.
void TcxCustomTextEdit::SyncDisplayFromEditValue() {
  TcxCustomTextEditProperties* properties = GetActiveTextProperties();
  Variant display;
  const bool focused = IsFocusedForDisplay();
  Variant value = FEditValue;
  const bool valid = properties->IsEditValueValid(value);
  try {
    if (focused || valid) {
      if (valid)
        ConvertEditToDisplayValue(value, display, focused);
      else
        properties->GetNullDisplayValue(display);
    } else {
      properties->MakeDisplayValue(FEditValue, display, focused);
    }
  } catch (const EVariantTypeCastError&) {
    display = std::string();
  }
  // Declared before the flag's guard and therefore run after it: the repaint happens when
  // FDisplaySyncing already has its old value again. The saved modified state keeps a mere refresh
  // from counting as an edit.
  ScopeExit after([this] {
    PopModifiedState();
    ResetLookupHighlight();
    RefreshDrawnText();
  });
  PushModifiedState();
  ScopedRestore<bool> syncing(FDisplaySyncing);
  FDisplaySyncing = true;
  DataBinding()->SetDisplayValue(display);
}

// The opposite direction: the shown text becomes the edit value. For a user's change it marks the
// editor as modified since entry; for a change by code it clears the modified state.
void TcxCustomTextEdit::SyncEditValueFromDisplay() {
  Variant old = FEditValue;
  Variant value;
  ConvertDisplayToEditValue(Variant(GetDisplayText()), value, IsFocusedForDisplay());
  FEditValue = value;
  if (IsUserChange())
    SetModifiedAfterEnter(true);
  else
    SetModified(false);
  // The types are compared as well, because a number and its text can count as equal although the
  // stored value differs. Without a difference no event is raised.
  const bool changed = VarType(old) != VarType(value) || !cxVariantsEqual(old, value);
  if (changed) {
    DoEditValueChanged();
    if (!GetActiveProperties()->FiresChangeSeparately()) DoChange();
  }
}

void TcxCustomTextEdit::ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) {
  AEditValue = ADisplayValue;
}

// Brings the shown text in line with the list. If the user changed it and it is not an item, the
// null text replaces it; the modified state is kept, so the change still counts as one. An
// untouched editor shows its edit value again.
void TcxCustomTextEdit::ValidateTextAgainstList() {
  if (IsDestroying()) return;
  TcxTextInputStyle style = inputStyle();
  if (style == tisListText || style == tisFixedList) {
    if (ModifiedAfterEnter()) {
      Variant text(GetDisplayText());
      if (!GetActiveTextProperties()->ValidateLookupText(text)) {
        Variant empty;
        GetActiveTextProperties()->GetNullDisplayValue(empty);
        PushModifiedState();
        ScopeExit pop([this] { PopModifiedState(); });
        DataBinding()->SetDisplayValue(empty);
      }
    } else {
      SyncDisplayFromEditValue();
    }
  } else if (!ModifiedAfterEnter()) {
    DataBinding()->RefreshDisplay();
  }
  if (!IsInnerEditVisible()) RefreshDrawnText();
}

// Carries changed settings to the lookup data, the inner edit and the painting. The list is
// refreshed before the text is checked against it, and the inner edit has its case, length and
// echo before its text may be set again.
void TcxCustomTextEdit::PropertiesChanged(TObject* Sender) {
  TcxCustomTextEditProperties* properties = GetActiveTextProperties();
  IcxInnerTextEdit* inner = FInnerTextEdit;
  if (inner) inner->SetAlignment(properties->GetAlignment()->Horz());
  if (FLookupData) {
    FLookupData->RefreshListItems();
    // While a lookup choice or a typed search is under way, the row must stay as the search left
    // it.
    if (!FLookupTyping) FLookupData->SyncWithText();
  }
  if (!IsDestroying() && !IsInnerEditVisible()) RefreshDrawnText();
  if (inner) {
    inner->SetAlignment(properties->GetAlignment()->Horz());
    // In a grid cell the native selecting on focus is turned off; there Activate decides about
    // selecting the text.
    inner->SetAutoSelect(properties->AutoSelect() && !IsInplace());
    inner->SetCharCase(properties->CharCase());
    inner->SetEchoMode(properties->EchoMode() == eemPassword);
    inner->SetHideSelection(properties->HideSelection());
    inner->SetMaxLength(properties->GetMaxLength());
    inner->SetOEMConvert(properties->OEMConvert());
    inner->SetReadOnly(properties->GetReadOnly());
  }
  EnsureValueInRange();
  // While the value is being posted, the text is the user's accepted input and must not be
  // replaced.
  if (!IsPosting()) ValidateTextAgainstList();
  RefreshDrawnText();
  TcxCustomEdit::PropertiesChanged(Sender);
  if (InnerEdit()) InnerEdit()->Invalidate();
}

// Copies the inner edit's text into the view info and repaints. The text is taken over even
// without a window, so that the view info is right when the window appears. For fixed lists and
// editors without input the selection colours are worked out here, as the hidden inner edit cannot
// show them.
void TcxCustomTextEdit::RefreshDrawnText() {
  if (IsDestroying()) return;
  {
    std::unique_ptr<TcxCustomTextEditViewData, void (*)(TcxCustomTextEditViewData*)> viewData(
        static_cast<TcxCustomTextEditViewData*>(CreateViewData()), [](TcxCustomTextEditViewData* p) { FreeObject(p); });
    auto* info = static_cast<TcxCustomTextEditViewInfo*>(GetViewInfo());
    viewData->SetViewInfoText(Variant(GetDisplayText()), info);
  }
  if (!HandleAllocated()) return;
  CalculateViewInfoAtCursor();
  auto* info = static_cast<TcxCustomTextEditViewInfo*>(GetViewInfo());
  TcxTextInputStyle style = inputStyle();
  if (style != tisFreeText && style != tisListText) {
    if (style == tisNoEdit || !FLookupMatchMark || !GetActiveTextProperties()->FixedListIncrementalSearch()) {
      info->SelLength = 0;
    } else if (FInnerTextEdit) {
      // With "Apricot" shown for the typed "Ap", the inner edit has 5 characters selected from 2.
      // Normally those 5 are painted highlighted. Inverted, the first 7 - 5 = 2 characters are
      // marked, with the two colours exchanged.
      if (info->SelectionInverted) {
        info->SelStart = 0;
        info->SelLength = static_cast<Integer>(info->Text.size()) - FInnerTextEdit->GetSelLength();
        info->SelTextColor = clHighlight;
        info->SelBackgroundColor = clHighlightText;
      } else {
        info->SelStart = FInnerTextEdit->GetSelStart();
        info->SelLength = FInnerTextEdit->GetSelLength();
        info->SelTextColor = clHighlightText;
        info->SelBackgroundColor = clHighlight;
      }
    }
  }
  InvalidateRect(WindowHandle(), nullptr, FALSE);
}

void TcxCustomTextEdit::RestoreInnerEditWindowProc() {
  TcxCustomEdit::RestoreInnerEditWindowProc();
  if (!InnerEdit() || !InnerEdit()->HandleAllocated() || !FInnerTextEdit) return;
  bool autoSelect = FInnerTextEdit->GetAutoSelect();
  FInnerTextEdit->SetAutoSelect(false);
  ScopeExit restore([this, autoSelect] { FInnerTextEdit->SetAutoSelect(autoSelect); });
  // The inner edit is told that it has the focus, so that it shows caret and selection. Automatic
  // selection is off meanwhile, or the user's selection would become the whole text.
  SendMessageA(InnerEdit()->WindowHandle(), WM_SETFOCUS, 0, 0);
}

void TcxCustomTextEdit::Activate(TcxCustomEditData*& AEditData) {
  TcxCustomEdit::Activate(AEditData);
  if (!HandleAllocated()) return;
  SetSelectionStart(0);
  if (GetActiveProperties()->AutoSelect()) SelectAllText();
}

void TcxCustomTextEdit::SelectAllText() {
  if (HandleAllocated() && FInnerTextEdit) FInnerTextEdit->SelectAll();
}

void TcxCustomTextEdit::CopyToClipboard() {
  TcxTextInputStyle style = inputStyle();
  if (style == tisFixedList || style == tisNoEdit) SelectAllText();
  if (GetSelectionLength() > 0 && FInnerTextEdit) FInnerTextEdit->CopyToClipboard();
}

void TcxCustomTextEdit::CutToClipboard() {
  TcxTextInputStyle style = inputStyle();
  if (IsUserChange() && style == tisNoEdit) return;
  if (style == tisFixedList || style == tisNoEdit) SelectAllText();
  if (GetSelectionLength() == 0 || !FInnerTextEdit) return;
  // The copy is made before the deletion. If editing is then refused, the text stays and the
  // clipboard still holds the copy.
  FInnerTextEdit->CopyToClipboard();
  DeleteSelection();
}

// Goes through TrySetDisplayText, so list check and permission apply as for typing, and the caret
// moves only on success. The start is limited because erasing from beyond the end of a string
// throws; a length that is too large is simply cut.
void TcxCustomTextEdit::DeleteSelection() {
  Integer length = GetSelectionLength();
  if (length <= 0) return;
  Integer start = GetSelectionStart();
  std::string text = GetDisplayText();
  start = std::min<Integer>(start, static_cast<Integer>(text.size()));
  text.erase(static_cast<size_t>(start), static_cast<size_t>(length));
  if (TrySetDisplayText(text)) SetSelection(start, 0);
}

// Only plain text is taken. From "ab", line break, "cd" a single line gets "ab"; a text that
// begins with a line break becomes empty.
void TcxCustomTextEdit::PasteFromClipboard() {
  if (!Clipboard()->HasFormat(CF_TEXT)) return;
  std::string text = Clipboard()->AsText();
  // A single line takes the pasted text up to its first line break, as the native edit
  // does; the rest would show as stray characters and reach the value.
  if (!GetActiveTextProperties()->IsMultiLine()) {
    size_t lineBreak = text.find_first_of("\r\n");
    if (lineBreak != std::string::npos) text.erase(lineBreak);
  }
  InsertText(text);
}

// Replaces the selection by AText, or the whole text for the styles without a caret of their own.
// Start and length are first limited to the text, as the substring calls below would throw beyond
// its end.
void TcxCustomTextEdit::InsertText(const std::string& AText) {
  TcxTextInputStyle style = inputStyle();
  if (IsUserChange() && style == tisNoEdit) return;
  if (style == tisFixedList || style == tisNoEdit) SelectAllText();
  const std::string text = GetDisplayText();
  const Integer selStart = std::min<Integer>(GetSelectionStart(), static_cast<Integer>(text.size()));
  const Integer selLength =
      std::min<Integer>(GetSelectionLength(), static_cast<Integer>(text.size()) - selStart);
  const std::string before = text.substr(0, static_cast<size_t>(selStart));
  const std::string after = text.substr(static_cast<size_t>(selStart + selLength));
  const Integer maxLength = GetActiveTextProperties()->GetMaxLength();
  std::string newText;
  Integer caret = 0;
  // The length limit is for the user's input; code may set longer texts. The inserted part has
  // priority over the text behind it: "abcd" with the caret at 2, "XYZ" inserted and a limit of 5
  // gives "abXYZ", caret at 5. With a limit of 2 nothing of it fits and the text stays as it is.
  if (IsUserChange() && (style == tisFreeText || style == tisNoEdit) && maxLength > 0) {
    std::string head = cutToWideLength(before + AText, maxLength);
    if (static_cast<Integer>(head.size()) <= selStart) return;
    caret = static_cast<Integer>(head.size());
    newText = cutToWideLength(head + after, maxLength);
  } else if (style == tisFixedList) {
    newText = AText;
    caret = selStart + static_cast<Integer>(AText.size());
  } else {
    newText = before + AText + after;
    caret = selStart + static_cast<Integer>(AText.size());
  }
  if (TrySetDisplayText(newText)) SetSelection(std::min<Integer>(caret, static_cast<Integer>(newText.size())), 0);
}

void TcxCustomTextEdit::SetTextAsUserInput(const std::string& AText) {
  if (!RequestEditing()) return;
  SetText(AText);
  SetModifiedAfterEnter(true);
}

void TcxCustomTextEdit::SetSelectionStart(Integer Value) {
  if (inputStyle() != tisNoEdit && FInnerTextEdit) FInnerTextEdit->SetSelStart(Value);
}

void TcxCustomTextEdit::SetSelectionLength(Integer Value) {
  if (inputStyle() != tisNoEdit && FInnerTextEdit) FInnerTextEdit->SetSelLength(Value);
}

// In a fixed list there is a selection only while a typed match is shown: then it is the part of
// the item not yet typed. Otherwise the inner edit's selection means nothing there, and the answer
// is 0.
Integer TcxCustomTextEdit::GetSelectionStart() {
  TcxTextInputStyle style = inputStyle();
  if (!FInnerTextEdit || style == tisNoEdit || (style == tisFixedList && !FLookupMatchMark)) return 0;
  return FInnerTextEdit->GetSelStart();
}

Integer TcxCustomTextEdit::GetSelectionLength() {
  TcxTextInputStyle style = inputStyle();
  if (!FInnerTextEdit || style == tisNoEdit || (style == tisFixedList && !FLookupMatchMark)) return 0;
  return FInnerTextEdit->GetSelLength();
}

std::string TcxCustomTextEdit::SelText() { return FInnerTextEdit ? FInnerTextEdit->GetSelText() : std::string(); }

Integer TcxCustomTextEdit::GetCaretCharIndex() {
  auto* inner = dynamic_cast<TcxCustomInnerTextEdit*>(InnerEdit());
  return inner ? inner->GetCaretCharIndex() : 0;
}

// A key leads to the item's text, and the text to the edit value. A key without an item gives the
// value of an empty text.
void TcxCustomTextEdit::LookupKeyToEditValue(const Variant& AKey, Variant& AValue) {
  std::string text;
  if (FLookupData) FLookupData->GetKeyText(AKey, text);
  ConvertDisplayToEditValue(Variant(text), AValue, false);
}

void TcxCustomTextEdit::ResetLookupHighlight() {
  if (GetActiveTextProperties()->UsesLookupData()) SetLookupMatchMark(false);
}

// The mark says that the shown text is a lookup match with its untyped part selected. Without a
// window the call is ignored; a change repaints, as the selection of a fixed list depends on it.
void TcxCustomTextEdit::SetLookupMatchMark(bool Value) {
  if (!HandleAllocated() || Value == FLookupMatchMark) return;
  FLookupMatchMark = Value;
  CalculateViewInfoAtCursor();
  RefreshDrawnText();
}

// Handles the item-chosen event of the lookup data. Permission to edit is asked only when the
// value really changes, so choosing the current item again works in a read-only state too; a
// refusal leaves value and text alone. The modified state is saved while the value is set, and the
// editor is then marked as changed by the user.
void TcxCustomTextEdit::ApplyLookupSelection(TObject* Sender) {
  if (!FLookupData) return;
  Variant key;
  FLookupData->GetKeyValue(key);
  Variant value;
  LookupKeyToEditValue(key, value);
  const bool differs = VarType(value) != VarType(FEditValue) || !cxVariantsEqual(value, FEditValue);
  if (differs && !RequestEditing()) return;
  {
    PushModifiedState();
    ScopeExit pop([this] { PopModifiedState(); });
    SetInternalEditValue(value);
  }
  if (differs) SetModifiedAfterEnter(true);
  SelectAllText();
  RefreshAtCursor(false);
}

// Called after navigation with the key from before it. The same key means that nothing moved, and
// nothing is reported. With immediate posting the new value is stored at once; validation stands
// last in the condition, so it does not run when there will be no posting.
void TcxCustomTextEdit::postLookupChange(const Variant& AOldKey) {
  Variant key;
  FLookupData->GetKeyValue(key);
  if (VarType(key) == VarType(AOldKey) && cxVariantsEqual(key, AOldKey)) return;
  MarkModifiedAndClick();
  LockChangeEvents(true);
  ScopeExit unlock([this] { LockChangeEvents(false); });
  if (CanPostEditValue() && GetActiveProperties()->ImmediatePost() && ValidateInput(true)) {
    ScopedRestore<bool> posting(FLookupPosting);
    FLookupPosting = true;
    PostEditValue();
  }
}

// Handles the keys that the native edit must not treat on its own. A key set to 0 has been dealt
// with here; one that remains goes on to the native edit.
void TcxCustomTextEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxTextInputStyle style = inputStyle();
  if (style == tisFixedList && (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)) {
    SetLookupMatchMark(false);
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  // Raised in advance and lowered in the last line if the key is still there, so a key taken by an
  // event handler or by the code below counts as consumed in handleKeyDownMessage.
  if (FInnerTextEdit) FInnerTextEdit->SetKeyConsumed(true);
  const bool markBefore = FLookupMatchMark;
  const Word keyBefore = Key;
  TcxCustomEdit::DoEditKeyDown(Key, Shift);
  if (keyBefore == VK_RETURN && markBefore) SelectAllText();
  // The range from 33 to 46 holds the paging, cursor, Insert and Delete keys, so other keys skip
  // the switch.
  if (Key >= 33 && Key <= 46) {
    switch (Key) {
      case VK_LEFT:
      case VK_RIGHT:
        // Without Shift an arrow key first collapses the selection to the end it points at: for 3
        // characters from position 2, left goes to 2 and right to 5. The key is used up by this.
        if (!Shift.Contains(ssShift) && GetSelectionLength() > 0 && FInnerTextEdit) {
          Integer start = GetSelectionStart();
          Integer caret = Key == VK_LEFT ? start : start + GetSelectionLength();
          FInnerTextEdit->SetSelStart(caret);
          FInnerTextEdit->SetSelLength(0);
          Key = 0;
        }
        SetLookupMatchMark(false);
        break;
      case VK_DELETE:
        // Removing single characters could leave a text that is no item, so a list text does not
        // let the key through to the native edit.
        if (style == tisListText) {
          DoAfterKeyDown(Key, Shift);
          Key = 0;
        } else {
          SetLookupMatchMark(false);
        }
        break;
      case VK_PRIOR:
      case VK_NEXT:
      case VK_UP:
      case VK_DOWN:
      case VK_HOME:
      case VK_END: {
        const bool homeEnd = Key == VK_HOME || Key == VK_END;
        // Home and End move the caret within the text; in a fixed list there is no caret, so there
        // they go to the first and last item.
        if (homeEnd && style != tisFixedList) break;
        if (FLookupData && CanNavigateLookup(false) && !FLookupData->IsEmpty()) {
          Variant oldKey;
          FLookupData->GetKeyValue(oldKey);
          {
            // Navigating raises the item-chosen event while clicks are locked. The click is
            // reported once, by postLookupChange, after the lock has been released.
            LockClick(true);
            ScopeExit unlock([this] { LockClick(false); });
            TcxLookupNavigation direction = lnNext;
            switch (Key) {
              case VK_PRIOR: direction = Shift.Contains(ssCtrl) ? lnFirst : lnPageUp; break;
              case VK_NEXT: direction = Shift.Contains(ssCtrl) ? lnLast : lnPageDown; break;
              case VK_END: direction = lnLast; break;
              case VK_HOME: direction = lnFirst; break;
              case VK_UP: direction = lnPrevious; break;
              default: direction = lnNext; break;
            }
            FLookupData->Navigate(direction, false);
          }
          postLookupChange(oldKey);
          Key = 0;
        }
        // A key that no lookup has used would have no effect in a single line, so it goes to
        // DoAfterKeyDown. A multi-line inner edit needs it for moving between lines.
        if (!homeEnd && Key != 0 && !(FInnerTextEdit && FInnerTextEdit->IsMultiLine())) {
          DoAfterKeyDown(Key, Shift);
          Key = 0;
        }
        break;
      }
      default:
        break;
    }
  }
  if (Key == VK_END && GetSelectionLength() == 0 && style != tisFixedList) SetLookupMatchMark(false);
  if (Key != 0 && FInnerTextEdit) FInnerTextEdit->SetKeyConsumed(false);
}

// In free text, completion must not disturb editing in the middle of a word: it needs a selection,
// the caret at the end of the text or a match already shown. In addition the first button must be
// visible, so a plain editor without a drop-down button does not complete.
bool TcxCustomTextEdit::CanCompleteByLookup() {
  TcxTextInputStyle style = inputStyle();
  bool met = style == tisListText || style == tisFixedList;
  if (!met) {
    const Integer length = static_cast<Integer>(GetDisplayText().size());
    met = GetSelectionLength() > 0 || (FInnerTextEdit && FInnerTextEdit->GetSelStart() == length) ||
          FLookupMatchMark;
  }
  if (!met) return false;
  TcxEditButtons* buttons = GetActiveProperties()->Buttons();
  return buttons->Count() > 0 && buttons->GetItem(0)->Visible();
}

// Searches for the typed part and shows the item found, with the rest selected so that the next
// key replaces it: "ap" with the item "Apricot" shows "Apricot" with 5 characters selected from 2.
// ASearchText comes back in the item's spelling.
bool TcxCustomTextEdit::LookupText(std::string& ASearchText) {
  const char ime = FInnerTextEdit ? FInnerTextEdit->GetImeLastChar() : '\0';
  if (ime != '\0') ASearchText += ime;
  std::string tail;
  bool found = FLookupData && FLookupData->FindMatch(ASearchText, tail, false);
  // The pending byte of an input-method character was added for the search alone. Afterwards the
  // last byte moves into the tail: the shown text stays the same, but the selection starts one
  // byte earlier.
  if (found && ime != '\0' && !ASearchText.empty()) {
    tail.insert(tail.begin(), ASearchText.back());
    ASearchText.pop_back();
  }
  // Set directly, since the setter would recalculate and repaint each time; the single repaint at
  // the end is enough.
  FLookupMatchMark = found;
  if (ASearchText.empty()) {
    if (inputStyle() != tisFixedList) InternalSetDisplayValue(Variant(std::string()));
    FLookupMatchMark = false;
  }
  if (found) {
    DataBinding()->SetDisplayValue(Variant(ASearchText + tail));
    SetSelection(static_cast<Integer>(ASearchText.size()), static_cast<Integer>(tail.size()));
  }
  RefreshDrawnText();
  return found;
}

// Decides for each typed character whether the lookup completes it, refuses it or leaves it to the
// native edit. It builds a search text, lets LookupText search and show the result, and then
// reports a changed key. Key becomes 0 when the character must not reach the native edit.
void TcxCustomTextEdit::DoEditKeyPress(char& Key) {
  if (FInnerTextEdit) FInnerTextEdit->SetKeyConsumed(true);
  TcxCustomEdit::DoEditKeyPress(Key);
  if (Key == 0) return;
  FLookupTyping = false;
  SetUserChange(true);
  ScopeExit clearUserChange([this] { SetUserChange(false); });
  TcxTextInputStyle style = inputStyle();
  TcxCustomTextEditProperties* properties = GetActiveTextProperties();
  if (style == tisFixedList && !properties->FixedListIncrementalSearch() && Key == '\b') {
    Key = 0;
    SetLookupMatchMark(false);
  }
  Variant oldKey;
  if (FLookupData) FLookupData->GetKeyValue(oldKey);
  const bool oldMark = FLookupMatchMark;
  bool found = false;
  {
    // The search can move through several items; the click is held back and reported once, further
    // down, if the key differs in the end.
    LockClick(true);
    ScopeExit unlock([this] { LockClick(false); });
    if (Key == '\b' && FLookupData) {
      const std::string text = GetDisplayText();
      // In a list text, Backspace shortens the matched part and does not delete a character.
      // Everything after the caret is therefore selected first, as if it were the untyped rest of
      // a match, and the search below uses what stands before it.
      if (style == tisListText && !text.empty() && !FLookupMatchMark && FInnerTextEdit) {
        Integer caret = FInnerTextEdit->GetSelStart();
        FInnerTextEdit->SetSelLength(static_cast<Integer>(text.size()) - caret);
        FLookupMatchMark = true;
      }
      if (FLookupMatchMark) {
        std::string search = text.substr(0, static_cast<size_t>(std::min<Integer>(
                                                 GetSelectionStart(), static_cast<Integer>(text.size()))));
        if (!search.empty()) {
          size_t cut = 1;
          // A double-byte character is removed as a whole; half of one would leave a broken search
          // text. So from "Ap" one byte goes and "A" is searched next.
          if (search.size() >= 2 && IsDBCSLeadByte(static_cast<BYTE>(search[search.size() - 2]))) cut = 2;
          search.erase(search.size() - cut);
        }
        FLookupTyping = true;
        found = LookupText(search);
      }
      if (style == tisFixedList) Key = 0;
    } else if (static_cast<unsigned char>(Key) > 31 && FLookupData && CanCompleteByLookup()) {
      FLookupTyping = true;
      const std::string text = GetDisplayText();
      std::string search;
      // The search text depends on what is shown. With a selection it is the part before it plus
      // the key: "Ap" with "ricot" selected and "p" typed gives "App". Without one, the key is
      // inserted at the caret. A fixed list continues its shown match and, if that fails, starts
      // again with the key alone.
      if (GetSelectionLength() > 0) {
        search = text.substr(0, static_cast<size_t>(GetSelectionStart())) + Key;
      } else if (style != tisFixedList) {
        Integer caret = FInnerTextEdit ? std::min<Integer>(FInnerTextEdit->GetSelStart(), text.size()) : 0;
        search = text;
        search.insert(static_cast<size_t>(caret), 1, Key);
      } else if (FLookupMatchMark) {
        search = text + Key;
        found = LookupText(search);
        if (!found) search = std::string(1, Key);
      } else {
        search = std::string(1, Key);
      }
      if (!found) found = LookupText(search);
      // Without incremental search a fixed list jumps by first letters, so a failed longer search
      // is repeated with the typed character alone.
      if (!found && style == tisFixedList && !properties->FixedListIncrementalSearch()) {
        search = std::string(1, Key);
        found = LookupText(search);
      }
    }
    // Nothing matched. Free text lets the character through to the native edit; the two list
    // styles drop it, as the text would no longer be an item. The old match is marked again where
    // there was one, because the failed search cleared the mark.
    if (static_cast<unsigned char>(Key) > 31 && FLookupData && !found) {
      if (style == tisListText) {
        Key = 0;
        if (!GetDisplayText().empty()) SetLookupMatchMark(true);
      } else if (style == tisFixedList) {
        Key = 0;
        if (properties->FixedListIncrementalSearch() && oldMark) SetLookupMatchMark(true);
      }
    }
  }
  // The user's change ends before the events and the posting, so that code running there is not
  // taken for typing.
  SetUserChange(false);
  if (FLookupData) {
    Variant key;
    FLookupData->GetKeyValue(key);
    if (VarType(key) != VarType(oldKey) || !cxVariantsEqual(key, oldKey)) {
      MarkModifiedAndClick();
      LockChangeEvents(true);
      ScopeExit unlock([this] { LockChangeEvents(false); });
      if (found && CanPostEditValue() && properties->ImmediatePost() && ValidateInput(true)) {
        const bool mark = FLookupMatchMark;
        {
          ScopedRestore<bool> posting(FLookupPosting);
          FLookupPosting = true;
          PostEditValue();
        }
        // Posting writes the value back into the display and clears the mark; restored, the next
        // character continues the same search.
        SetLookupMatchMark(mark);
      }
    }
  }
  // LookupText has already put the character into the shown text, and the native edit would insert
  // it a second time.
  if (found)
    Key = 0;
  else if (FInnerTextEdit)
    FInnerTextEdit->SetKeyConsumed(false);
}

void TcxCustomTextEdit::KeyPress(char& Key) {
  // Once the popup is gone, Escape has its normal meaning again; the flag is lowered before the
  // base handles the key, because FilterTypedKey would swallow it otherwise.
  if (Key == '\x1b' && FDropDownClosedByKey && !HasPopupWindow()) FDropDownClosedByKey = false;
  TcxCustomEdit::KeyPress(Key);
}

void TcxCustomTextEdit::DoExit() {
  TcxCustomEdit::DoExit();
  SetLookupMatchMark(false);
}

// The wheel chooses the previous or next item while no popup is open. The answer is true even when
// editing was refused, so that a surrounding window does not scroll instead. The locks are
// released before postLookupChange, which reports the new item once.
bool TcxCustomTextEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (TcxCustomEdit::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!FLookupData || !CanNavigateLookup(true) || HasPopupWindow() || FLookupData->IsEmpty() ||
      !CanUseMouseWheel(Shift))
    return false;
  if (RequestEditing()) {
    Variant oldKey;
    FLookupData->GetKeyValue(oldKey);
    {
      LockChangeEvents(true);
      ScopeExit unlockChanges([this] { LockChangeEvents(false); });
      LockClick(true);
      ScopeExit unlock([this] { LockClick(false); });
      FLookupData->Navigate(WheelDelta > 0 ? lnPrevious : lnNext, false);
    }
    postLookupChange(oldKey);
  }
  return true;
}

void TcxCustomTextEdit::WMGetText(TMessage& Message) {
  // The size counts the closing NUL, so at most size - 1 characters are copied and the result
  // leaves the NUL out. "Hello" with a size of 4 gives "Hel" and the answer 3.
  auto size = static_cast<Integer>(Message.WParam);
  auto* buffer = reinterpret_cast<char*>(Message.LParam);
  if (size < 1 || !buffer) {
    Message.Result = 0;
    return;
  }
  const std::string text = GetControlText();
  const Integer count = std::min<Integer>(size - 1, static_cast<Integer>(text.size()));
  std::memcpy(buffer, text.data(), static_cast<size_t>(count));
  buffer[count] = '\0';
  Message.Result = count;
}

void TcxCustomTextEdit::WMGetTextLength(TMessage& Message) {
  Message.Result = static_cast<LRESULT>(GetControlText().size());
}

void TcxCustomTextEdit::WMSetText(TMessage& Message) {
  // While this flag is set the message goes to the inherited handling; otherwise it sets the
  // editor's text, and a null pointer counts as an empty one.
  if (FSetTextPassThrough) {
    INHERITED_MESSAGE(Message);
    return;
  }
  const char* text = reinterpret_cast<const char*>(Message.LParam);
  Message.Result = SetControlText(text ? std::string(text) : std::string()) ? 1 : 0;
}

void TcxCustomTextEdit::WMClear(TMessage& Message) {
  // A user's deletion, for this message only.
  const bool userChange = IsUserChange();
  // Counting as a user's change makes TrySetDisplayText ask for permission to edit. The earlier
  // state is put back instead of a plain false, as the message can arrive in the middle of another
  // user change.
  SetUserChange(true);
  ScopeExit restore([this, userChange] { SetUserChange(userChange); });
  if (!GetActiveProperties()->GetReadOnly()) DeleteSelection();
}
