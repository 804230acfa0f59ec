// Filter helpers per editor kind, their registry, the builder's operators and their texts,
// and the check of entered filter values.
#include "cx/editors/support/cxFilterControlUtils.h"

#include <algorithm>
#include <memory>

#include "cx/editors/cxCheckBox.h"
#include "cx/editors/cxDropDownEdit.h"
#include "cx/editors/cxMaskEdit.h"
#include "cx/editors/cxMemo.h"
#include "cx/editors/cxSpinEdit.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/editors/numbers/cxCalc.h"
#include "cx/editors/numbers/cxCurrencyEdit.h"
#include "cx/editors/lookup/cxDBLookupEdit.h"
#include "cx/editors/dates/cxDateEdit.h"
#include "cx/editors/text/cxHyperLinkEdit.h"
#include "cx/editors/choices/cxImageComboBox.h"
#include "cx/editors/dates/cxTimeEdit.h"
#include "cx/editors/choices/cxMRUEdit.h"
#include "cx/editors/choices/cxRadioGroup.h"
#include "cx/foundation/cxFilterConsts.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/UnitPtr.h"

// Turns an editor's properties into what a filter condition needs: the operators on offer, a small
// value editor, and the value and text read back from it. A properties class is looked up in the
// controller, which answers with a shared helper object. That helper creates the value editor,
// adapts its properties, and later moves values in and out of it. An entered value then goes
// through cxValidateFilterValue, which may change it to Null or raise an error. Initialize has to
// run before the controller is used, and Finalize takes it away again.
const TResStringRec scxFilterControlOK = {nullptr, 64608};
// Each record pairs a null module pointer with a string identifier. The identifiers run without a
// gap from 64608 to 64640, so a number changed on its own would make a caption load another text.
const TResStringRec scxFilterControlCancel = {nullptr, 64609};
const TResStringRec scxFilterControlFileExtension = {nullptr, 64610};
const TResStringRec scxFilterControlFileFilter = {nullptr, 64611};
const TResStringRec scxFilterControlCannotBuild = {nullptr, 64612};
const TResStringRec scxFilterDialogCaption = {nullptr, 64613};
// The text cxValidateFilterValue raises when a value does not fit its type.
const TResStringRec scxFilterControlInvalidValue = {nullptr, 64614};
const TResStringRec scxFilterDialogUse = {nullptr, 64615};
const TResStringRec scxFilterDialogSingleCharacter = {nullptr, 64616};
const TResStringRec scxFilterDialogCharactersSeries = {nullptr, 64617};
const TResStringRec scxFilterDialogOperationAnd = {nullptr, 64618};
const TResStringRec scxFilterDialogOperationOr = {nullptr, 64619};
const TResStringRec scxFilterDialogRows = {nullptr, 64620};
const TResStringRec scxFilterControlDialogCaption = {nullptr, 64621};
const TResStringRec scxFilterControlDialogNewFile = {nullptr, 64622};
const TResStringRec scxFilterControlDialogOpenHint = {nullptr, 64623};
const TResStringRec scxFilterControlDialogSaveHint = {nullptr, 64624};
const TResStringRec scxFilterControlDialogSaveAs = {nullptr, 64625};
const TResStringRec scxFilterControlDialogOpen = {nullptr, 64626};
const TResStringRec scxFilterControlDialogApply = {nullptr, 64627};
const TResStringRec scxFilterBoolOperatorAnd = {nullptr, 64628};
const TResStringRec scxFilterBoolOperatorOr = {nullptr, 64629};
const TResStringRec scxFilterBoolOperatorNotAnd = {nullptr, 64630};
const TResStringRec scxFilterBoolOperatorNotOr = {nullptr, 64631};
const TResStringRec scxFilterRootButtonCaption = {nullptr, 64632};
const TResStringRec scxFilterAddCondition = {nullptr, 64633};
const TResStringRec scxFilterAddGroup = {nullptr, 64634};
const TResStringRec scxFilterRemoveRow = {nullptr, 64635};
const TResStringRec scxFilterClearAll = {nullptr, 64636};
const TResStringRec scxFilterFooterAddCondition = {nullptr, 64637};
const TResStringRec scxFilterGroupCaption = {nullptr, 64638};
const TResStringRec scxFilterRootGroupCaption = {nullptr, 64639};
const TResStringRec scxFilterControlNullString = {nullptr, 64640};

// ---------------------------------------------------------------------------------------
// Operators.

TcxFilterOperatorKind builderKindToCriteriaKind(TcxFilterBuilderOperatorKind AKind) {
  // Builder kinds and criteria kinds are mapped by offset, so both enumerations must keep the same
  // order within each of the two ranges. The kind two places after bokBetween, for instance,
  // becomes the one two places after foBetween.
  const Integer kind = AKind;
  if (kind >= bokEqual && kind <= bokNotLike) return static_cast<TcxFilterOperatorKind>(kind - bokEqual + foEqual);
  // The criteria side has no kind of its own for blanks. They become equality and inequality, and
  // only a Null value beside them lets criteriaKindToBuilderKind find the way back.
  if (kind == bokBlanks) return foEqual;
  if (kind == bokNonBlanks) return foNotEqual;
  // This range has to be separate from the first because the two blank kinds lie between
  // bokNotLike and bokBetween and would shift the offsets.
  if (kind >= bokBetween && kind <= bokNextYear) return static_cast<TcxFilterOperatorKind>(kind - bokBetween + foBetween);
  // Anything outside the ranges, bokNone included, falls back to equality instead of failing.
  return foEqual;
}

// The reverse of builderKindToCriteriaKind, which needs to know whether the condition's value is
// Null because equality alone cannot tell "equals" from "is blank".
TcxFilterBuilderOperatorKind criteriaKindToBuilderKind(TcxFilterOperatorKind AKind, bool AIsNullValue) {
  const Integer kind = AKind;
  // Stays the answer for a criteria kind that lies in neither range.
  TcxFilterBuilderOperatorKind result = bokNone;
  if (kind >= foEqual && kind <= foNotLike)
    result = static_cast<TcxFilterBuilderOperatorKind>(kind - foEqual + bokEqual);
  else if (kind >= foBetween && kind <= foNextYear)
    result = static_cast<TcxFilterBuilderOperatorKind>(kind - foBetween + bokBetween);
  // Only equality and inequality change their meaning with a Null value. A foLess with Null, for
  // example, still comes back as the plain "less" kind.
  if (AIsNullValue && result == bokEqual) return bokBlanks;
  if (AIsNullValue && result == bokNotEqual) return bokNonBlanks;
  return result;
}

// Looks the text up on every call and keeps only the addresses of the resource records, so no
// loaded text is cached here.
std::string cxGetFilterOperatorText(Integer AKind) {
  // The position in this table is the kind minus bokEqual. A new kind therefore needs its entry at
  // the matching place, and the table must reach as far as bokLastKind.
  static const TResStringRec* const texts[] = {
      &scxFilterOperatorEqual,     &scxFilterOperatorNotEqual,    &scxFilterOperatorLess,
      &scxFilterOperatorLessEqual, &scxFilterOperatorGreater,     &scxFilterOperatorGreaterEqual,
      &scxFilterOperatorLike,      &scxFilterOperatorNotLike,     &scxFilterOperatorIsNull,
      &scxFilterOperatorIsNotNull, &scxFilterOperatorBetween,     &scxFilterOperatorNotBetween,
      &scxFilterOperatorInList,    &scxFilterOperatorNotInList,   &scxFilterOperatorYesterday,
      &scxFilterOperatorToday,     &scxFilterOperatorTomorrow,    &scxFilterOperatorLastWeek,
      &scxFilterOperatorLastMonth, &scxFilterOperatorLastYear,    &scxFilterOperatorThisWeek,
      &scxFilterOperatorThisMonth, &scxFilterOperatorThisYear,    &scxFilterOperatorNextWeek,
      &scxFilterOperatorNextMonth, &scxFilterOperatorNextYear,
  };
  // The sole guard of the index below. Kinds outside the table, such as bokNone, give an empty
  // text.
  if (AKind < bokEqual || AKind > bokLastKind) return std::string();
  return cxGetResourceString(texts[AKind - bokEqual]);
}

// Does not return: callers such as cxValidateFilterValue rely on the throw to stop the entry from
// being accepted.
void cxRaiseFilterControlError(const std::string& AMessage) { throw EcxFilterControlError(AMessage); }

// ---------------------------------------------------------------------------------------
// TcxCustomFilterEditHelper

RTL_IMPLEMENT_CLASS(TcxCustomFilterEditHelper)

namespace {
// The operator sets the helpers offer (bit n for kind n).
constexpr TcxFilterBuilderOperatorKinds kindsEqualToNonBlanks = 2046;   // 1 .. 10
// The sum of 2 to the power n for n from 1 to 14, which is 32768 - 2. It adds the four range and
// list kinds to the set above.
constexpr TcxFilterBuilderOperatorKinds kindsEqualToNotInList = 32766;  // 1 .. 14
// 128 + 256 + 512 + 1024, the two Like kinds and the two blank kinds.
constexpr TcxFilterBuilderOperatorKinds kindsLikeAndBlanks = 1920;      // 7 .. 10
// The first set without bits 7 and 8: 2046 - 128 - 256 = 1662.
constexpr TcxFilterBuilderOperatorKinds kindsNoLike = 1662;             // 1 .. 6, 9, 10
// kindsNoLike joined with kindsRanges: 1662 + 30720 = 32382.
constexpr TcxFilterBuilderOperatorKinds kindsNoLikeExtended = 32382;    // 1 .. 6, 9 .. 14
// 2 + 4 + 512 + 1024, for editors whose values can be matched but are not offered in order.
constexpr TcxFilterBuilderOperatorKinds kindsEquality = 1542;           // 1, 2, 9, 10
// kindsEquality plus bits 13 and 14 for the two list kinds: 1542 + 8192 + 16384 = 26118.
constexpr TcxFilterBuilderOperatorKinds kindsEqualityInList = 26118;    // 1, 2, 9, 10, 13, 14
// Bits 15 to 26 are the relative periods from yesterday to next year, in the order of the operator
// texts. The Like bits are left out again.
constexpr TcxFilterBuilderOperatorKinds kindsDates = 134217342;         // 1 .. 6, 9 .. 26
// Hexadecimal for 30720, the bits TcxFilterMaskEditHelper adds to whichever basic set it has
// chosen.
constexpr TcxFilterBuilderOperatorKinds kindsRanges = 0x7800;           // 11 .. 14

// Null properties count as not inheriting, so callers need no check of their own.
bool inherits(TcxCustomEditProperties* AProperties, TClass AClass) {
  return AProperties && AProperties->ClassType()->InheritsFrom(AClass);
}

// The combo box a list-based helper fills (its value editor is always one).
TcxCustomComboBox* comboOf(TcxCustomEdit* AEdit) { return dynamic_cast<TcxCustomComboBox*>(AEdit); }
// Gives null when the properties are of another class, which the callers take as a reason to leave
// them alone.
TcxCustomComboBoxProperties* comboPropertiesOf(TcxCustomEditProperties* AProperties) {
  return dynamic_cast<TcxCustomComboBoxProperties*>(AProperties);
}
}  // namespace

// One object per helper class, made at the first call and kept until the program ends. The
// controller stores the bare pointer, so helpers must not be deleted, and they should carry no
// state of a particular editor.
TcxCustomFilterEditHelper* TcxCustomFilterEditHelper::Instance() {
  static TcxCustomFilterEditHelper instance;
  return &instance;
}

// Replaces the handlers with empty ones, so that code attached to the original editor is not run
// by the filter's value editor. The check box and radio group helpers call it directly because
// they bypass the common preparation.
void TcxCustomFilterEditHelper::ClearPropertiesEvents(TcxCustomEditProperties* AProperties) {
  AProperties->SetOnButtonClick(TcxEditButtonClickEvent());
  AProperties->SetOnChange(TNotifyEvent());
  AProperties->SetOnEditValueChanged(TNotifyEvent());
  AProperties->SetOnValidate(TcxEditValidateEvent());
}

// The properties that are changed belong to the value editor. AProperties is only the source, and
// it arrives in PrepareValueEditProperties as the second argument.
void TcxCustomFilterEditHelper::InitValueEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties) {
  TcxCustomEditProperties* editProperties = AEdit->GetActiveProperties();
  // Whether buttons stay is decided by the value editor's own class, not by the source. A
  // drop-down or spin editor would lose its means of input without them.
  PrepareValueEditProperties(editProperties, AProperties, PropertiesHaveButtons(editProperties));
}

bool TcxCustomFilterEditHelper::PropertiesHaveButtons(TcxCustomEditProperties* AProperties) {
  return inherits(AProperties, TcxCustomDropDownEditProperties::StaticClass()) ||
         inherits(AProperties, TcxCustomSpinEditProperties::StaticClass());
}

// Null means that the helper has no value editor, and CreateValueEditor then returns null as well.
TClass TcxCustomFilterEditHelper::GetValueEditorClass() { return nullptr; }

void TcxCustomFilterEditHelper::GetEditValueAndText(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                    std::string& ADisplayText, Variant& AValue) {
  // The value comes from the editor, but the text is formatted by the source properties, so the
  // condition reads the way the original editor would show it. AProperties must not be null here.
  AValue = AEdit->EditValue();
  ADisplayText.clear();
  AProperties->GetDisplayText(AValue, ADisplayText);
}

TcxFilterBuilderOperatorKinds TcxCustomFilterEditHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                               bool AExtended) {
  // Operators of ranges and lists are offered only in the extended case. Helpers with a narrower
  // choice override this.
  return AExtended ? kindsEqualToNotInList : kindsEqualToNonBlanks;
}

// AProperties is the target and AEditProperties the source. Overrides call the inherited version
// first and then set their own values, since Assign would otherwise overwrite them.
void TcxCustomFilterEditHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                           TcxCustomEditProperties* AEditProperties,
                                                           bool AKeepButtons) {
  // Has to come first: the lines after it deliberately replace settings taken from the source.
  AProperties->Assign(AEditProperties);
  AProperties->GetAlignment()->SetHorz(taLeftJustify);
  AProperties->GetAlignment()->SetVert(taTopJustify);
  AProperties->SetBeepOnError(false);
  // Buttons taken over from the source would have no handler left after ClearPropertiesEvents, so
  // they go unless the editor needs them.
  if (!AKeepButtons) AProperties->Buttons()->Clear();
  // A column that is read-only for its data must still accept a filter value.
  AProperties->SetReadOnly(false);
  AProperties->SetValidateOnEnter(true);
  // Detaches the value editor from the provider behind the source properties.
  AProperties->SetDefaultValuesProvider(nullptr);
  ClearPropertiesEvents(AProperties);
}

// Called by cxValidateFilterValue. An exception thrown from here counts there as an invalid value.
bool TcxCustomFilterEditHelper::CheckValueForType(TcxValueTypeClass AValueTypeClass, const Variant& AValue) {
  return AValueTypeClass->IsValueValid(AValue);
}

// Does nothing by default, so a helper that wants an existing condition shown in its editor has to
// override it.
void TcxCustomFilterEditHelper::PutValueIntoEditor(TcxCustomEdit*, TcxCustomEditProperties*, const Variant&) {}

bool TcxCustomFilterEditHelper::ShowsDisplayValue() { return false; }

// With a list, the editor comes from that list and stays its affair. Without one, a new editor is
// created and the caller owns it.
TcxCustomEdit* TcxCustomFilterEditHelper::CreateValueEditor(TcxCustomEditProperties* AProperties,
                                                            TcxInplaceEditList* AEditList) {
  TClass editClass = GetValueEditorClass();
  if (!editClass) return nullptr;
  TcxCustomEdit* edit;
  TObjectPtr<TcxCustomEdit> made;
  if (AEditList) {
    // The properties class is an answer of the editor class; a passing instance gives it.
    TObjectPtr<TcxCustomEdit> prototype(TcxCustomEdit::CreateInplace(editClass, nullptr, false));
    // The list is searched by properties class, so the prototype lives just long enough to name it
    // and is destroyed at the end of this block.
    edit = AEditList->GetEditByClass(prototype->GetPropertiesClass());
  } else {
    // Held by the smart pointer until the preparation is done, so that an exception in
    // InitValueEditor frees the editor.
    made.reset(TcxCustomEdit::CreateInplace(editClass, nullptr, false));
    edit = made.get();
  }
  // Runs for listed editors too: one that served another condition before may still carry that
  // condition's settings.
  InitValueEditor(edit, AProperties);
  // Hands the new editor over to the caller. On the list path the pointer is empty and this
  // changes nothing.
  made.release();
  return edit;
}

// ---------------------------------------------------------------------------------------
// The helper family.

RTL_IMPLEMENT_CLASS(TcxFilterTextEditHelper)

TcxFilterTextEditHelper* TcxFilterTextEditHelper::Instance() {
  // Each helper class needs its own static object: the controller tells helpers apart by their
  // class.
  static TcxFilterTextEditHelper instance;
  return &instance;
}

TClass TcxFilterTextEditHelper::GetValueEditorClass() { return TcxTextEdit::StaticClass(); }

void TcxFilterTextEditHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* AEditProperties,
                                                         bool AKeepButtons) {
  TcxCustomFilterEditHelper::PrepareValueEditProperties(AProperties, AEditProperties, AKeepButtons);
  // Helpers for other editors reach this through their inherited calls, so the actual class of the
  // target is tested rather than assumed.
  if (auto* text = dynamic_cast<TcxCustomTextEditProperties*>(AProperties)) {
    text->SetAutoSelect(true);
    text->SetHideCursor(false);
    text->SetHideSelection(true);
  }
}

void TcxFilterTextEditHelper::PutValueIntoEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties*,
                                                 const Variant& AValue) {
  // The value can go in unchanged because this editor's edit value is the filter value itself.
  // Helpers that show a list of captions have to translate it into a row first.
  AEdit->SetEditValue(AValue);
}

RTL_IMPLEMENT_CLASS(TcxFilterMemoHelper)

TcxFilterMemoHelper* TcxFilterMemoHelper::Instance() {
  static TcxFilterMemoHelper instance;
  return &instance;
}

TcxFilterBuilderOperatorKinds TcxFilterMemoHelper::GetSupportedOperators(TcxCustomEditProperties*, bool) {
  // Comparison and equality are not offered, only pattern matching and the test for blanks,
  // whether extended or not.
  return kindsLikeAndBlanks;
}

RTL_IMPLEMENT_CLASS(TcxFilterMaskEditHelper)

TcxFilterMaskEditHelper* TcxFilterMaskEditHelper::Instance() {
  static TcxFilterMaskEditHelper instance;
  return &instance;
}

TClass TcxFilterMaskEditHelper::GetValueEditorClass() { return TcxMaskEdit::StaticClass(); }

TcxFilterBuilderOperatorKinds TcxFilterMaskEditHelper::GetSupportedOperators(TcxCustomEditProperties* AProperties,
                                                                             bool AExtended) {
  auto* mask = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties);
  // A mask rules out the Like kinds. Properties that are not mask properties, null among them, are
  // treated as unmasked and keep the full basic set.
  TcxFilterBuilderOperatorKinds result = mask && mask->IsMasked() ? kindsNoLike : kindsEqualToNonBlanks;
  // Gives 1662 + 30720 = 32382 with a mask and 2046 + 30720 = 32766 without one.
  if (AExtended) result |= kindsRanges;
  return result;
}

void TcxFilterMaskEditHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* AEditProperties,
                                                         bool AKeepButtons) {
  TcxFilterTextEditHelper::PrepareValueEditProperties(AProperties, AEditProperties, AKeepButtons);
  if (auto* mask = dynamic_cast<TcxCustomMaskEditProperties*>(AProperties)) {
    // The extended expression kind also accepts a value typed only in part.
    if (mask->MaskKind() == emkRegExpr) mask->SetMaskKind(emkRegExprEx);
    // Overrides the automatic selection that the text helper has just switched on, leaving it on
    // only where there is no mask.
    mask->SetAutoSelect(!mask->IsMasked());
  }
}

RTL_IMPLEMENT_CLASS(TcxFilterComboBoxHelper)

TcxFilterComboBoxHelper* TcxFilterComboBoxHelper::Instance() {
  static TcxFilterComboBoxHelper instance;
  return &instance;
}

TClass TcxFilterComboBoxHelper::GetValueEditorClass() { return TcxComboBox::StaticClass(); }

void TcxFilterComboBoxHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* AEditProperties,
                                                         bool AKeepButtons) {
  TcxFilterMaskEditHelper::PrepareValueEditProperties(AProperties, AEditProperties, AKeepButtons);
  // Further helpers build on these settings, and some of them change the list style or the
  // immediate drop-down afterwards.
  if (auto* combo = comboPropertiesOf(AProperties)) {
    combo->SetButtonGlyph(nullptr);
    combo->SetDropDownRows(7);
    // The list only suggests values here, and others can still be typed in.
    combo->SetDropDownListStyle(lsEditList);
    combo->SetImmediateDropDown(false);
    combo->SetPopupAlignment(taLeftJustify);
    combo->SetRevertable(false);
  }
}

RTL_IMPLEMENT_CLASS(TcxFilterCheckBoxHelper)

TcxFilterCheckBoxHelper* TcxFilterCheckBoxHelper::Instance() {
  static TcxFilterCheckBoxHelper instance;
  return &instance;
}

// A combo box stands in for the check box, since it can also show that nothing has been chosen.
// Row 0 means checked and row 1 unchecked, a convention shared by the three methods that fill,
// read and set it.
TClass TcxFilterCheckBoxHelper::GetValueEditorClass() { return TcxComboBox::StaticClass(); }

void TcxFilterCheckBoxHelper::GetEditValueAndText(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                  std::string& ADisplayText, Variant& AValue) {
  auto* checkBox = dynamic_cast<TcxCustomCheckBoxProperties*>(AProperties);
  TcxCustomComboBox* combo = comboOf(AEdit);
  const Integer index = combo ? combo->GetItemIndex() : -1;
  // Without a selected row there is no value: the result is Null with an empty text, not
  // "unchecked".
  if (!checkBox || index < 0 || index > 1) {
    AValue = Null();
    ADisplayText.clear();
    return;
  }
  // AProperties must be the check box's properties, as the combo box knows the captions but not
  // the values behind them.
  AValue = index == 0 ? checkBox->ValueChecked() : checkBox->ValueUnchecked();
  ADisplayText = combo->GetActiveComboProperties()->Items()->Strings(index);
}

TcxFilterBuilderOperatorKinds TcxFilterCheckBoxHelper::GetSupportedOperators(TcxCustomEditProperties*, bool) {
  // Two possible values have no useful order or range, so the set is the same in the extended
  // case.
  return kindsEquality;
}

void TcxFilterCheckBoxHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* AEditProperties, bool) {
  auto* combo = comboPropertiesOf(AProperties);
  auto* checkBox = dynamic_cast<TcxCustomCheckBoxProperties*>(AEditProperties);
  // The inherited preparation is not called: source and target are different kinds of properties,
  // and only the two captions are carried over.
  if (!combo || !checkBox) return;
  std::string checked, unchecked;
  checkBox->GetDisplayText(checkBox->ValueChecked(), checked);
  checkBox->GetDisplayText(checkBox->ValueUnchecked(), unchecked);
  combo->BeginUpdate();
  {
    // Ends the update on every way out, so an exception while filling the rows cannot leave the
    // combo box locked.
    ScopeExit endUpdate([combo] { combo->EndUpdate(); });
    // An editor taken from a list may still hold the rows of its previous use.
    combo->Items()->Clear();
    // The order of these two calls fixes the row numbers that GetEditValueAndText and
    // PutValueIntoEditor use.
    combo->Items()->Add(checked);
    combo->Items()->Add(unchecked);
    // Typed text would have no row number and so no value, hence the list is fixed.
    combo->SetDropDownListStyle(lsFixedList);
  }
  combo->SetDefaultValuesProvider(nullptr);
  ClearPropertiesEvents(combo);
}

void TcxFilterCheckBoxHelper::PutValueIntoEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                 const Variant& AValue) {
  auto* checkBox = dynamic_cast<TcxCustomCheckBoxProperties*>(AProperties);
  TcxCustomComboBox* combo = comboOf(AEdit);
  if (!checkBox || !combo) return;
  // The state is asked from the source properties, so whatever they regard as checked selects row
  // 0. Any state other than the two clears the selection.
  switch (checkBox->StateOf(AValue)) {
    case cbsChecked: combo->SetItemIndex(0); break;
    case cbsUnchecked: combo->SetItemIndex(1); break;
    default: combo->SetItemIndex(-1); break;
  }
}

RTL_IMPLEMENT_CLASS(TcxFilterDateEditHelper)

TcxFilterDateEditHelper* TcxFilterDateEditHelper::Instance() {
  static TcxFilterDateEditHelper instance;
  return &instance;
}

TClass TcxFilterDateEditHelper::GetValueEditorClass() { return TcxDateEdit::StaticClass(); }

TcxFilterBuilderOperatorKinds TcxFilterDateEditHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                             bool AExtended) {
  // The relative periods, such as yesterday or next month, come only with the extended set.
  // Otherwise dates offer the same kinds as numbers.
  return AExtended ? kindsDates : kindsNoLike;
}

void TcxFilterDateEditHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* AEditProperties,
                                                         bool AKeepButtons) {
  TcxFilterMaskEditHelper::PrepareValueEditProperties(AProperties, AEditProperties, AKeepButtons);
  if (auto* date = dynamic_cast<TcxCustomDateEditProperties*>(AProperties)) {
    date->SetDateButtons(TDateButtons{btnClear, btnToday});
    // A text that is no date becomes Null, which cxValidateFilterValue accepts without an error.
    date->SetDateOnError(deNull);
    date->SetInputKind(ikRegExpr);
    // Keeps the time part of the value, which matters when the field holds moments and not whole
    // days.
    date->SetSaveTime(true);
  }
}

RTL_IMPLEMENT_CLASS(TcxFilterSpinEditHelper)

TcxFilterSpinEditHelper* TcxFilterSpinEditHelper::Instance() {
  static TcxFilterSpinEditHelper instance;
  return &instance;
}

TClass TcxFilterSpinEditHelper::GetValueEditorClass() { return TcxSpinEdit::StaticClass(); }

TcxFilterBuilderOperatorKinds TcxFilterSpinEditHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                             bool AExtended) {
  // Numbers are compared, not matched by pattern, so the Like kinds are absent from both sets.
  return AExtended ? kindsNoLikeExtended : kindsNoLike;
}

void TcxFilterSpinEditHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* AEditProperties,
                                                         bool AKeepButtons) {
  TcxFilterMaskEditHelper::PrepareValueEditProperties(AProperties, AEditProperties, AKeepButtons);
  // The source may allow changes by its buttons alone, but a filter value must also be typeable.
  if (auto* spin = dynamic_cast<TcxCustomSpinEditProperties*>(AProperties)) spin->SetCanEdit(true);
}

RTL_IMPLEMENT_CLASS(TcxFilterCalcEditHelper)

TcxFilterCalcEditHelper* TcxFilterCalcEditHelper::Instance() {
  static TcxFilterCalcEditHelper instance;
  return &instance;
}

TClass TcxFilterCalcEditHelper::GetValueEditorClass() { return TcxCalcEdit::StaticClass(); }

TcxFilterBuilderOperatorKinds TcxFilterCalcEditHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                             bool AExtended) {
  return AExtended ? kindsNoLikeExtended : kindsNoLike;
}

void TcxFilterCalcEditHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                         TcxCustomEditProperties* AEditProperties,
                                                         bool AKeepButtons) {
  TcxFilterMaskEditHelper::PrepareValueEditProperties(AProperties, AEditProperties, AKeepButtons);
  // Set after the inherited preparation, which would otherwise bring back the source's own
  // setting.
  if (auto* calc = dynamic_cast<TcxCustomCalcEditProperties*>(AProperties)) calc->SetQuickClose(true);
}

RTL_IMPLEMENT_CLASS(TcxFilterCurrencyEditHelper)

TcxFilterCurrencyEditHelper* TcxFilterCurrencyEditHelper::Instance() {
  static TcxFilterCurrencyEditHelper instance;
  return &instance;
}

TClass TcxFilterCurrencyEditHelper::GetValueEditorClass() { return TcxCurrencyEdit::StaticClass(); }

TcxFilterBuilderOperatorKinds TcxFilterCurrencyEditHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                                 bool AExtended) {
  return AExtended ? kindsNoLikeExtended : kindsNoLike;
}

void TcxFilterCurrencyEditHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                             TcxCustomEditProperties* AEditProperties,
                                                             bool AKeepButtons) {
  // Goes straight to the text helper, so none of the mask adjustments apply to this editor.
  TcxFilterTextEditHelper::PrepareValueEditProperties(AProperties, AEditProperties, AKeepButtons);
  if (auto* money = dynamic_cast<TcxCustomCurrencyEditProperties*>(AProperties)) {
    // The source's limits are replaced by 0 and 0, so the range meant for its data does not carry
    // over to filter values.
    money->SetMinValue(0);
    money->SetMaxValue(0);
    // Together with the empty null text, this lets the field be left blank and stand for Null
    // instead of zero.
    money->SetNullable(true);
    money->SetNullString(std::string());
  }
}

RTL_IMPLEMENT_CLASS(TcxFilterTimeEditHelper)

TcxFilterTimeEditHelper* TcxFilterTimeEditHelper::Instance() {
  static TcxFilterTimeEditHelper instance;
  return &instance;
}

TClass TcxFilterTimeEditHelper::GetValueEditorClass() { return TcxTimeEdit::StaticClass(); }

void TcxFilterTimeEditHelper::InitValueEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties) {
  // The properties are prepared first and the starting value is set afterwards, so the new editor
  // settings are in force when the value arrives.
  TcxFilterSpinEditHelper::InitValueEditor(AEdit, AProperties);
  // Zero is midnight, so the editor opens with a definite time and not with a leftover one.
  if (auto* time = dynamic_cast<TcxCustomTimeEdit*>(AEdit)) time->SetTime(0);
}

RTL_IMPLEMENT_CLASS(TcxFilterHyperLinkEditHelper)

TcxFilterHyperLinkEditHelper* TcxFilterHyperLinkEditHelper::Instance() {
  static TcxFilterHyperLinkEditHelper instance;
  return &instance;
}

TClass TcxFilterHyperLinkEditHelper::GetValueEditorClass() { return TcxHyperLinkEdit::StaticClass(); }

RTL_IMPLEMENT_CLASS(TcxFilterLookupComboBoxHelper)

TcxFilterLookupComboBoxHelper* TcxFilterLookupComboBoxHelper::Instance() {
  static TcxFilterLookupComboBoxHelper instance;
  return &instance;
}

TClass TcxFilterLookupComboBoxHelper::GetValueEditorClass() { return TcxLookupComboBox::StaticClass(); }

void TcxFilterLookupComboBoxHelper::GetEditValueAndText(TcxCustomEdit* AEdit, TcxCustomEditProperties*,
                                                        std::string& ADisplayText, Variant& AValue) {
  // The value and the text are both taken from the editor: what the row shows can differ from the
  // value it stands for, and the source properties are not consulted.
  AValue = AEdit->EditValue();
  ADisplayText = AEdit->GetDisplayText();
}

TcxFilterBuilderOperatorKinds TcxFilterLookupComboBoxHelper::GetSupportedOperators(TcxCustomEditProperties*, bool) {
  // The extended flag is ignored, so not even the list kinds are offered.
  return kindsEquality;
}

void TcxFilterLookupComboBoxHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                               TcxCustomEditProperties* AEditProperties,
                                                               bool AKeepButtons) {
  TcxFilterComboBoxHelper::PrepareValueEditProperties(AProperties, AEditProperties, AKeepButtons);
  if (auto* lookup = dynamic_cast<TcxCustomLookupEditProperties*>(AProperties)) {
    lookup->SetDropDownAutoSize(true);
    // Replaces the editable list style of the combo box helper, so that a value must come from an
    // existing row.
    lookup->SetDropDownListStyle(lsFixedList);
    lookup->SetDropDownSizeable(true);
    lookup->SetIncrementalFiltering(true);
  }
}

// Accepts everything, so cxValidateFilterValue raises no error for this helper whatever the
// field's type is.
bool TcxFilterLookupComboBoxHelper::CheckValueForType(TcxValueTypeClass, const Variant&) { return true; }

RTL_IMPLEMENT_CLASS(TcxFilterImageComboBoxHelper)

TcxFilterImageComboBoxHelper* TcxFilterImageComboBoxHelper::Instance() {
  static TcxFilterImageComboBoxHelper instance;
  return &instance;
}

TClass TcxFilterImageComboBoxHelper::GetValueEditorClass() { return TcxImageComboBox::StaticClass(); }

TcxFilterBuilderOperatorKinds TcxFilterImageComboBoxHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                                  bool AExtended) {
  // The numbers equal kindsEqualityInList and kindsEquality, so a change to those sets has to be
  // repeated here.
  return AExtended ? 26118 : 1542;
}

void TcxFilterImageComboBoxHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                              TcxCustomEditProperties* AEditProperties,
                                                              bool AKeepButtons) {
  TcxFilterComboBoxHelper::PrepareValueEditProperties(AProperties, AEditProperties, AKeepButtons);
  if (auto* image = dynamic_cast<TcxCustomImageComboBoxProperties*>(AProperties)) {
    // This line and the next reverse two choices of the combo box helper: only existing items can
    // be picked, and the list opens at once.
    image->SetDropDownListStyle(lsFixedList);
    image->SetImmediateDropDown(true);
    image->SetShowDescriptions(true);
  }
}

RTL_IMPLEMENT_CLASS(TcxFilterMRUEditHelper)

TcxFilterMRUEditHelper* TcxFilterMRUEditHelper::Instance() {
  static TcxFilterMRUEditHelper instance;
  return &instance;
}

RTL_IMPLEMENT_CLASS(TcxFilterRadioGroupHelper)

TcxFilterRadioGroupHelper* TcxFilterRadioGroupHelper::Instance() {
  static TcxFilterRadioGroupHelper instance;
  return &instance;
}

// The group is shown as a combo box with one row per radio item. The row number equals the item
// index, and the other methods depend on that.
TClass TcxFilterRadioGroupHelper::GetValueEditorClass() { return TcxComboBox::StaticClass(); }

void TcxFilterRadioGroupHelper::GetEditValueAndText(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                    std::string& ADisplayText, Variant& AValue) {
  auto* group = dynamic_cast<TcxCustomRadioGroupProperties*>(AProperties);
  TcxCustomComboBox* combo = comboOf(AEdit);
  if (!group) {
    AValue = Null();
    ADisplayText.clear();
    return;
  }
  const Integer index = combo ? combo->GetItemIndex() : -1;
  // The upper bound is tested against the group, not the combo box, because the value and caption
  // are read from the group's items.
  if (index >= 0 && index < group->Items()->Count()) {
    AValue = group->Items()->Items(index)->Value();
    ADisplayText = group->Items()->Items(index)->Caption();
  } else {
    // Unlike the check box helper, an empty selection gives the group's default value and caption,
    // not Null.
    AValue = group->DefaultValue();
    ADisplayText = group->DefaultCaption();
  }
}

TcxFilterBuilderOperatorKinds TcxFilterRadioGroupHelper::GetSupportedOperators(TcxCustomEditProperties*,
                                                                               bool AExtended) {
  return AExtended ? kindsEqualityInList : kindsEquality;
}

void TcxFilterRadioGroupHelper::PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                                           TcxCustomEditProperties* AEditProperties, bool) {
  auto* combo = comboPropertiesOf(AProperties);
  auto* group = dynamic_cast<TcxCustomRadioGroupProperties*>(AEditProperties);
  // Leaves the target untouched if either side has an unexpected class. As with the check box,
  // nothing is assigned from the source as a whole.
  if (!combo || !group) return;
  combo->BeginUpdate();
  {
    ScopeExit endUpdate([combo] { combo->EndUpdate(); });
    combo->Items()->Clear();
    // Captions are added in item order and without skipping any. A missing or sorted row would
    // make GetEditValueAndText return the value of another item.
    for (Integer i = 0; i < group->Items()->Count(); ++i) combo->Items()->Add(group->Items()->Items(i)->Caption());
    combo->SetDropDownListStyle(lsFixedList);
  }
  combo->SetDefaultValuesProvider(nullptr);
  ClearPropertiesEvents(combo);
}

void TcxFilterRadioGroupHelper::PutValueIntoEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                                   const Variant& AValue) {
  TcxCustomComboBox* combo = comboOf(AEdit);
  if (!combo || !AProperties) return;
  Variant index;
  // For a radio group the display value is used as the item index, so the properties do the search
  // for the matching value.
  AProperties->ConvertEditToDisplayValue(AValue, index, false);
  // Null or an empty result means that no item matches, and -1 clears the selection.
  combo->SetItemIndex(index.IsNull() || index.IsEmpty() ? -1 : index.AsInteger());
}

// Returns the same object cast to spin properties, or null for any other class, in which case
// nothing has been changed.
TcxCustomSpinEditProperties* cxPrepareRangeSpin(TcxCustomEditProperties* AProperties, double AMin, double AMax) {
  auto* spin = dynamic_cast<TcxCustomSpinEditProperties*>(AProperties);
  if (!spin) return nullptr;
  // Two buttons are added to those already present, so a second call on the same properties would
  // leave two more.
  spin->Buttons()->Add();
  spin->Buttons()->Add();
  spin->SetMinValue(AMin);
  spin->SetMaxValue(AMax);
  return spin;
}

// ---------------------------------------------------------------------------------------
// TcxFilterEditsController

RTL_IMPLEMENT_CLASS(TcxFilterEditsController)

TClass TcxFilterEditsController::GetKeyClass(TClass AItemClass) const {
  // Classes are filed under their direct parent, so two properties classes with the same parent
  // share one entry. A null class, or one without a parent, has no key.
  return AItemClass ? AItemClass->ClassParent() : nullptr;
}

void TcxFilterEditsController::Register(TClass AItemClass, TClass ARegisteredClass) {
  // The key is formed here and again in FindHelper. Passing an already converted key to this
  // method would climb one level too far.
  TcxRegisteredClassList::Register(GetKeyClass(AItemClass), ARegisteredClass);
}

void TcxFilterEditsController::Unregister(TClass AItemClass, TClass ARegisteredClass) {
  // Uses the same key as Register, so removing one class also removes the entry for others with
  // the same parent.
  TcxRegisteredClassList::Unregister(GetKeyClass(AItemClass), ARegisteredClass);
}

void TcxFilterEditsController::Register(TClass APropertiesClass, TcxFilterEditHelperClass AHelper) {
  // Null on either side is ignored silently. The base registry stores classes only, so the helper
  // objects are remembered separately in FHelpers.
  if (!APropertiesClass || !AHelper) return;
  // The same helper may be registered for several properties classes but is listed once.
  if (std::find(FHelpers.begin(), FHelpers.end(), AHelper) == FHelpers.end()) FHelpers.push_back(AHelper);
  Register(APropertiesClass, AHelper->ClassType());
}

void TcxFilterEditsController::Unregister(TClass APropertiesClass, TcxFilterEditHelperClass AHelper) {
  if (!APropertiesClass || !AHelper) return;
  // The helper stays in FHelpers because another properties class may still use it. Without its
  // registry entry it is no longer found for this one.
  Unregister(APropertiesClass, AHelper->ClassType());
}

TcxFilterEditHelperClass TcxFilterEditsController::FindHelper(TClass APropertiesClass) const {
  // The search goes from the properties class to its key, then to the helper class, and last to
  // the object of that class. Null comes back if one of these steps finds nothing.
  TClass key = GetKeyClass(APropertiesClass);
  if (!key) return nullptr;
  TClass helperClass = FindValue(key);
  if (!helperClass) return nullptr;
  // The class must match exactly, so a helper derived from the registered one is not taken in its
  // place.
  for (TcxFilterEditHelperClass helper : FHelpers)
    if (helper->ClassType() == helperClass) return helper;
  return nullptr;
}

namespace {
// Filled by Initialize and emptied by Finalize.
UnitPtr<TcxFilterEditsController> filterEditsController;
}  // namespace

// Null before Initialize and after Finalize. The caller does not own the result and should not
// keep it beyond Finalize.
TcxFilterEditsController* cxGetFilterEditsController() { return filterEditsController.get(); }

// ---------------------------------------------------------------------------------------
// Entered values.

void cxValidateFilterValue(TcxCustomEdit* AEdit, Variant& AValue, TcxFilterBuilderOperatorKind AKind,
                           TcxFilterEditHelperClass AHelper, TcxValueTypeClass AValueTypeClass) {
  // Without a value type there is nothing to check against, and even an empty string stays as it
  // is.
  if (!AValueTypeClass) return;
  // AValue is changed for the caller too. An empty entry for a number becomes Null, while for a
  // string type the empty string remains a real value.
  if (VarIsStr(AValue) && AValue.AsString().empty() && !AValueTypeClass->IsStringType()) AValue = Null();
  // Null needs no check, and neither does a Like pattern: "12%" is a sensible pattern even though
  // it is not a number. The conversion above has to come first so that blank entries leave here.
  if (AValue.IsNull() || AKind == bokLike || AKind == bokNotLike) return;
  bool valid = false;
  try {
    // A helper may apply its own rule. Without one, the value type decides alone.
    valid = AHelper ? AHelper->CheckValueForType(AValueTypeClass, AValue) : AValueTypeClass->IsValueValid(AValue);
  } catch (const Exception&) {
    // A failed conversion is treated like a plain "no", so the user sees the filter's own message
    // and not the inner one.
    valid = false;
  }
  if (valid) return;
  // The focus moves before the throw, since nothing after it would run. An editor that cannot take
  // the focus is skipped, and the error is still raised.
  if (AEdit && AEdit->CanFocus()) AEdit->SetFocus();
  cxRaiseFilterControlError(cxGetResourceString(&scxFilterControlInvalidValue));
}

// ---------------------------------------------------------------------------------------
// Start-up: the registry with the helpers of the editor kinds.

namespace cxFilterControlUtilsUnit {

// Replaces the controller with a new one, so registrations made on an earlier one would be lost.
void Initialize() {
  filterEditsController = std::make_unique<TcxFilterEditsController>();
  TcxFilterEditsController* c = filterEditsController.get();
  // Asking for Instance here also creates the helper on its first use. Each properties class
  // passed below is stored under its parent class.
  c->Register(TcxCalcEditProperties::StaticClass(), TcxFilterCalcEditHelper::Instance());
  c->Register(TcxCheckBoxProperties::StaticClass(), TcxFilterCheckBoxHelper::Instance());
  c->Register(TcxCurrencyEditProperties::StaticClass(), TcxFilterCurrencyEditHelper::Instance());
  c->Register(TcxComboBoxProperties::StaticClass(), TcxFilterComboBoxHelper::Instance());
  c->Register(TcxDateEditProperties::StaticClass(), TcxFilterDateEditHelper::Instance());
  c->Register(TcxHyperLinkEditProperties::StaticClass(), TcxFilterHyperLinkEditHelper::Instance());
  c->Register(TcxImageComboBoxProperties::StaticClass(), TcxFilterImageComboBoxHelper::Instance());
  c->Register(TcxLookupComboBoxProperties::StaticClass(), TcxFilterLookupComboBoxHelper::Instance());
  c->Register(TcxMaskEditProperties::StaticClass(), TcxFilterMaskEditHelper::Instance());
  c->Register(TcxMemoProperties::StaticClass(), TcxFilterMemoHelper::Instance());
  c->Register(TcxMRUEditProperties::StaticClass(), TcxFilterMRUEditHelper::Instance());
  c->Register(TcxRadioGroupProperties::StaticClass(), TcxFilterRadioGroupHelper::Instance());
  c->Register(TcxSpinEditProperties::StaticClass(), TcxFilterSpinEditHelper::Instance());
  c->Register(TcxTextEditProperties::StaticClass(), TcxFilterTextEditHelper::Instance());
  c->Register(TcxTimeEditProperties::StaticClass(), TcxFilterTimeEditHelper::Instance());
}

// Frees only the controller. The helpers are static objects and outlive it, so they can be
// registered again by a later Initialize.
void Finalize() { filterEditsController.reset(); }

}  // namespace cxFilterControlUtilsUnit
