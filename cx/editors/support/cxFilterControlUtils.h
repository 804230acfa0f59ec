#pragma once
// The value editors of filter conditions. When a user edits a condition (in the filter
// builder or the column filter dialog), the value is typed into an editor of the column's own
// kind; a filter helper per editor-properties class says which operators that kind offers,
// which editor class takes the value and how that editor is prepared, filled and read. The
// registry (cxGetFilterEditsController) finds the helper for a column's properties class.
// The unit also holds the operators the builder and the dialog offer, their texts and their
// mapping to the criteria's operators, the check of an entered value, and the texts of the
// filter builder and its dialogs.
//
// Helpers hold no state: each helper class has one shared instance (Instance()), and a
// "helper class" is a pointer to it. An editor kind added later brings its helper as a class
// derived from the helper of its nearest kind (overriding only what differs) and one
// registration line in cxFilterControlUtilsUnit::Initialize.

#include <string>
#include <vector>

#include "cx/data/cxDataStorage.h"
#include "cx/data/cxFilter.h"
#include "cx/editors/Forward.h"
#include "cx/foundation/cxClasses.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------
// Operators offered by the builder and the dialog.

// 0 means none chosen; 9 and 10 are the null forms of equals and does not equal.
enum TcxFilterBuilderOperatorKind : Byte {
  bokNone,
  bokEqual,
  bokNotEqual,
  bokLess,
  bokLessEqual,
  bokGreater,
  bokGreaterEqual,
  bokLike,
  bokNotLike,
  bokBlanks,
  bokNonBlanks,
  bokBetween,
  bokNotBetween,
  bokInList,
  bokNotInList,
  bokYesterday,
  bokToday,
  bokTomorrow,
  bokLastWeek,
  bokLastMonth,
  bokLastYear,
  bokThisWeek,
  bokThisMonth,
  bokThisYear,
  bokNextWeek,
  bokNextMonth,
  bokNextYear,
};
constexpr Integer bokLastKind = bokNextYear;

// A set of offered kinds: bit n stands for kind n.
using TcxFilterBuilderOperatorKinds = Cardinal;

constexpr bool bokOffered(TcxFilterBuilderOperatorKinds AKinds, Integer AKind) {
  return AKind >= 0 && AKind <= bokLastKind && (AKinds & (Cardinal{1} << AKind)) != 0;
}

// The criteria's operator of a builder kind: the null forms become Equal and NotEqual (the
// caller gives them a null value); none becomes Equal.
TcxFilterOperatorKind builderKindToCriteriaKind(TcxFilterBuilderOperatorKind AKind);
// The builder kind of a criteria operator; with AIsNullValue, Equal and NotEqual become the
// null forms.
TcxFilterBuilderOperatorKind criteriaKindToBuilderKind(TcxFilterOperatorKind AKind, bool AIsNullValue);

// The operator's text ("equals" ...); empty for a kind outside 1 .. 26.
std::string cxGetFilterOperatorText(Integer AKind);

// ---------------------------------------------------------------------------------------
// Entered values.

// The error of an entered filter value.
class EcxFilterControlError : public Exception {
public:
  using Exception::Exception;
};

[[noreturn]] void cxRaiseFilterControlError(const std::string& AMessage);

// ---------------------------------------------------------------------------------------
// Helpers.

class TcxCustomFilterEditHelper;
using TcxFilterEditHelperClass = TcxCustomFilterEditHelper*;

class TcxCustomFilterEditHelper : public TObject {
  RTL_DECLARE_CLASS(TcxCustomFilterEditHelper, TObject)
public:
  static TcxCustomFilterEditHelper* Instance();
  TcxCustomFilterEditHelper(const TcxCustomFilterEditHelper&) = delete;
  TcxCustomFilterEditHelper& operator=(const TcxCustomFilterEditHelper&) = delete;

  // Clears the button-click, change, edit-value-changed and validate handlers.
  virtual void ClearPropertiesEvents(TcxCustomEditProperties* AProperties);
  // Prepares the editor's properties from the column's, keeping buttons only when the
  // editor's own kind has them.
  virtual void InitValueEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties);
  // True for drop-down and spin properties.
  virtual bool PropertiesHaveButtons(TcxCustomEditProperties* AProperties);
  // The editor class that takes values; null here.
  virtual TClass GetValueEditorClass();
  // The editor's edit value and the column properties' text of it.
  virtual void GetEditValueAndText(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                   std::string& ADisplayText, Variant& AValue);
  virtual TcxFilterBuilderOperatorKinds GetSupportedOperators(TcxCustomEditProperties* AProperties, bool AExtended);
  // The column's settings, then what a value editor needs: left and top alignment, no beep,
  // no buttons (unless kept), writable, validated on Enter, no default-values provider and
  // no handlers.
  virtual void PrepareValueEditProperties(TcxCustomEditProperties* AProperties,
                                          TcxCustomEditProperties* AEditProperties, bool AKeepButtons);
  virtual bool CheckValueForType(TcxValueTypeClass AValueTypeClass, const Variant& AValue);
  // Shows a condition's value in the editor; nothing here.
  virtual void PutValueIntoEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                  const Variant& AValue);
  // Whether a condition's value is shown by its stored display text.
  virtual bool ShowsDisplayValue();

  // A value editor for the column: a new one (the caller owns it) without a list, else the
  // list's cached editor of the editor class's properties class; prepared in both cases.
  TcxCustomEdit* CreateValueEditor(TcxCustomEditProperties* AProperties, TcxInplaceEditList* AEditList = nullptr);

protected:
  TcxCustomFilterEditHelper() = default;
};

class TcxFilterTextEditHelper : public TcxCustomFilterEditHelper {
  RTL_DECLARE_CLASS(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)
public:
  static TcxFilterTextEditHelper* Instance();
  TClass GetValueEditorClass() override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;
  void PutValueIntoEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, const Variant& AValue) override;

protected:
  TcxFilterTextEditHelper() = default;
};

class TcxFilterMemoHelper : public TcxFilterTextEditHelper {
  RTL_DECLARE_CLASS(TcxFilterMemoHelper, TcxFilterTextEditHelper)
public:
  static TcxFilterMemoHelper* Instance();
  TcxFilterBuilderOperatorKinds GetSupportedOperators(TcxCustomEditProperties* AProperties, bool AExtended) override;

protected:
  TcxFilterMemoHelper() = default;
};

// Masked columns offer no like: a pattern could not be typed through the mask.
class TcxFilterMaskEditHelper : public TcxFilterTextEditHelper {
  RTL_DECLARE_CLASS(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)
public:
  static TcxFilterMaskEditHelper* Instance();
  TClass GetValueEditorClass() override;
  TcxFilterBuilderOperatorKinds GetSupportedOperators(TcxCustomEditProperties* AProperties, bool AExtended) override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;

protected:
  TcxFilterMaskEditHelper() = default;
};

class TcxFilterComboBoxHelper : public TcxFilterMaskEditHelper {
  RTL_DECLARE_CLASS(TcxFilterComboBoxHelper, TcxFilterMaskEditHelper)
public:
  static TcxFilterComboBoxHelper* Instance();
  TClass GetValueEditorClass() override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;

protected:
  TcxFilterComboBoxHelper() = default;
};

// A check-box column's values are chosen from a two-entry list: checked, then unchecked.
class TcxFilterCheckBoxHelper : public TcxCustomFilterEditHelper {
  RTL_DECLARE_CLASS(TcxFilterCheckBoxHelper, TcxCustomFilterEditHelper)
public:
  static TcxFilterCheckBoxHelper* Instance();
  TClass GetValueEditorClass() override;
  void GetEditValueAndText(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, std::string& ADisplayText,
                           Variant& AValue) override;
  TcxFilterBuilderOperatorKinds GetSupportedOperators(TcxCustomEditProperties* AProperties, bool AExtended) override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;
  void PutValueIntoEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, const Variant& AValue) override;
  bool ShowsDisplayValue() override { return true; }

protected:
  TcxFilterCheckBoxHelper() = default;
};

class TcxFilterDateEditHelper : public TcxFilterMaskEditHelper {
  RTL_DECLARE_CLASS(TcxFilterDateEditHelper, TcxFilterMaskEditHelper)
public:
  static TcxFilterDateEditHelper* Instance();
  TClass GetValueEditorClass() override;
  TcxFilterBuilderOperatorKinds GetSupportedOperators(TcxCustomEditProperties* AProperties, bool AExtended) override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;

protected:
  TcxFilterDateEditHelper() = default;
};

class TcxCustomSpinEditProperties;

// Makes a spin value editor stand for a bar's range: its two spin buttons and the bar's limits.
// The spin properties, or null when AProperties is no spin editor's.
TcxCustomSpinEditProperties* cxPrepareRangeSpin(TcxCustomEditProperties* AProperties, double AMin, double AMax);

class TcxFilterSpinEditHelper : public TcxFilterMaskEditHelper {
  RTL_DECLARE_CLASS(TcxFilterSpinEditHelper, TcxFilterMaskEditHelper)
public:
  static TcxFilterSpinEditHelper* Instance();
  TClass GetValueEditorClass() override;
  TcxFilterBuilderOperatorKinds GetSupportedOperators(TcxCustomEditProperties* AProperties, bool AExtended) override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;

protected:
  TcxFilterSpinEditHelper() = default;
};

// A most-recently-used list column takes its values in a plain text editor.
class TcxFilterMRUEditHelper : public TcxFilterTextEditHelper {
  RTL_DECLARE_CLASS(TcxFilterMRUEditHelper, TcxFilterTextEditHelper)
public:
  static TcxFilterMRUEditHelper* Instance();
  bool PropertiesHaveButtons(TcxCustomEditProperties* AProperties) override { return false; }

protected:
  TcxFilterMRUEditHelper() = default;
};

// A radio-group column's values are chosen from a list of the group's captions.
class TcxFilterRadioGroupHelper : public TcxCustomFilterEditHelper {
  RTL_DECLARE_CLASS(TcxFilterRadioGroupHelper, TcxCustomFilterEditHelper)
public:
  static TcxFilterRadioGroupHelper* Instance();
  TClass GetValueEditorClass() override;
  void GetEditValueAndText(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, std::string& ADisplayText,
                           Variant& AValue) override;
  TcxFilterBuilderOperatorKinds GetSupportedOperators(TcxCustomEditProperties* AProperties, bool AExtended) override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;
  void PutValueIntoEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, const Variant& AValue) override;
  bool ShowsDisplayValue() override { return true; }

protected:
  TcxFilterRadioGroupHelper() = default;
};

// A calculator column takes its values in a calculator editor that closes on "=".
class TcxFilterCalcEditHelper : public TcxFilterMaskEditHelper {
  RTL_DECLARE_CLASS(TcxFilterCalcEditHelper, TcxFilterMaskEditHelper)
public:
  static TcxFilterCalcEditHelper* Instance();
  TClass GetValueEditorClass() override;
  TcxFilterBuilderOperatorKinds GetSupportedOperators(TcxCustomEditProperties* AProperties, bool AExtended) override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;

protected:
  TcxFilterCalcEditHelper() = default;
};

// A money column takes any amount, or none: the editor's limits are lifted.
class TcxFilterCurrencyEditHelper : public TcxFilterTextEditHelper {
  RTL_DECLARE_CLASS(TcxFilterCurrencyEditHelper, TcxFilterTextEditHelper)
public:
  static TcxFilterCurrencyEditHelper* Instance();
  TClass GetValueEditorClass() override;
  TcxFilterBuilderOperatorKinds GetSupportedOperators(TcxCustomEditProperties* AProperties, bool AExtended) override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;

protected:
  TcxFilterCurrencyEditHelper() = default;
};

// A time column's value editor starts at midnight.
class TcxFilterTimeEditHelper : public TcxFilterSpinEditHelper {
  RTL_DECLARE_CLASS(TcxFilterTimeEditHelper, TcxFilterSpinEditHelper)
public:
  static TcxFilterTimeEditHelper* Instance();
  TClass GetValueEditorClass() override;
  void InitValueEditor(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties) override;

protected:
  TcxFilterTimeEditHelper() = default;
};

// A link column takes its values as link texts.
class TcxFilterHyperLinkEditHelper : public TcxFilterTextEditHelper {
  RTL_DECLARE_CLASS(TcxFilterHyperLinkEditHelper, TcxFilterTextEditHelper)
public:
  static TcxFilterHyperLinkEditHelper* Instance();
  TClass GetValueEditorClass() override;

protected:
  TcxFilterHyperLinkEditHelper() = default;
};

// An image column's values are chosen from its fixed list of images and descriptions.
class TcxFilterImageComboBoxHelper : public TcxFilterComboBoxHelper {
  RTL_DECLARE_CLASS(TcxFilterImageComboBoxHelper, TcxFilterComboBoxHelper)
public:
  static TcxFilterImageComboBoxHelper* Instance();
  TClass GetValueEditorClass() override;
  TcxFilterBuilderOperatorKinds GetSupportedOperators(TcxCustomEditProperties* AProperties, bool AExtended) override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;

protected:
  TcxFilterImageComboBoxHelper() = default;
};

// A lookup column's values are keys chosen from the lookup list; any key is taken as it is.
class TcxFilterLookupComboBoxHelper : public TcxFilterComboBoxHelper {
  RTL_DECLARE_CLASS(TcxFilterLookupComboBoxHelper, TcxFilterComboBoxHelper)
public:
  static TcxFilterLookupComboBoxHelper* Instance();
  TClass GetValueEditorClass() override;
  void GetEditValueAndText(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, std::string& ADisplayText,
                           Variant& AValue) override;
  TcxFilterBuilderOperatorKinds GetSupportedOperators(TcxCustomEditProperties* AProperties, bool AExtended) override;
  void PrepareValueEditProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* AEditProperties,
                                  bool AKeepButtons) override;
  bool CheckValueForType(TcxValueTypeClass AValueTypeClass, const Variant& AValue) override;

protected:
  TcxFilterLookupComboBoxHelper() = default;
};

// ---------------------------------------------------------------------------------------
// The registry: properties class -> helper class.

// Pairs are kept under the parent of the properties class given, so a registration for a
// published properties class also serves its custom ancestor's other descendants (a class
// derived from the text editor's properties finds the text helper).
class TcxFilterEditsController : public TcxRegisteredClassList {
  RTL_DECLARE_CLASS(TcxFilterEditsController, TcxRegisteredClassList)
public:
  TcxFilterEditsController() = default;

  // The key of a properties class: its parent.
  TClass GetKeyClass(TClass AItemClass) const;
  void Register(TClass AItemClass, TClass ARegisteredClass) override;
  void Unregister(TClass AItemClass, TClass ARegisteredClass) override;
  void Register(TClass APropertiesClass, TcxFilterEditHelperClass AHelper);
  void Unregister(TClass APropertiesClass, TcxFilterEditHelperClass AHelper);
  // The helper of the properties class's parent or its nearest registered ancestor; null
  // when none.
  TcxFilterEditHelperClass FindHelper(TClass APropertiesClass) const;

private:
  // Every helper registered so far, to turn a registered class back into its instance.
  std::vector<TcxFilterEditHelperClass> FHelpers;
};

// The one registry; exists from the unit's start to its end (null outside).
TcxFilterEditsController* cxGetFilterEditsController();

// Checks an entered value when a value type is given: an empty text for a non-text type
// becomes Null; a value that is not Null (and not a like pattern) must fit the type, else
// the editor (when given and focusable) takes the focus and "Valor inválido" is raised.
void cxValidateFilterValue(TcxCustomEdit* AEdit, Variant& AValue, TcxFilterBuilderOperatorKind AKind,
                           TcxFilterEditHelperClass AHelper, TcxValueTypeClass AValueTypeClass);

// ---------------------------------------------------------------------------------------
// Texts of the filter builder, its dialog and the column filter dialog (the string table in
// resources/cxFilterControlStrs.rc), read through cxGetResourceString.

extern const TResStringRec scxFilterControlOK;  // "OK"
extern const TResStringRec scxFilterControlCancel;  // "Cancelar"
extern const TResStringRec scxFilterControlFileExtension;  // "flt"
extern const TResStringRec scxFilterControlFileFilter;  // "Filtros (*.flt)|*.flt"
extern const TResStringRec scxFilterControlCannotBuild;  // "Não pode construir filtro a partir da origem"
extern const TResStringRec scxFilterDialogCaption;  // "Personalizar filtro"
extern const TResStringRec scxFilterControlInvalidValue;  // "Valor inválido"
extern const TResStringRec scxFilterDialogUse;  // "Usar"
extern const TResStringRec scxFilterDialogSingleCharacter;  // "representar qualquer caracter simples"
extern const TResStringRec scxFilterDialogCharactersSeries;  // "representar qualquer série de caracteres"
extern const TResStringRec scxFilterDialogOperationAnd;  // "E"
extern const TResStringRec scxFilterDialogOperationOr;  // "OU"
extern const TResStringRec scxFilterDialogRows;  // "Mostrar linhas onde:"
extern const TResStringRec scxFilterControlDialogCaption;  // "Construtor de filtro"
extern const TResStringRec scxFilterControlDialogNewFile;  // "semtitulo.flt"
extern const TResStringRec scxFilterControlDialogOpenHint;  // "Abrir um filtro existente"
extern const TResStringRec scxFilterControlDialogSaveHint;  // "Salvar o filtro ativo num arquivo"
extern const TResStringRec scxFilterControlDialogSaveAs;  // "&Salvar como..."
extern const TResStringRec scxFilterControlDialogOpen;  // "&Abrir..."
extern const TResStringRec scxFilterControlDialogApply;  // "&Aplicar"
extern const TResStringRec scxFilterBoolOperatorAnd;  // "E"
extern const TResStringRec scxFilterBoolOperatorOr;  // "OU"
extern const TResStringRec scxFilterBoolOperatorNotAnd;  // "E NÃO"
extern const TResStringRec scxFilterBoolOperatorNotOr;  // "OU NÃO"
extern const TResStringRec scxFilterRootButtonCaption;  // "Filtro"
extern const TResStringRec scxFilterAddCondition;  // "Adicionar &Condição"
extern const TResStringRec scxFilterAddGroup;  // "Adicionar &Grupo"
extern const TResStringRec scxFilterRemoveRow;  // "&Remover linha"
extern const TResStringRec scxFilterClearAll;  // "Limpar &Tudo"
extern const TResStringRec scxFilterFooterAddCondition;  // "pressione o botão para adicionar uma nova condição"
extern const TResStringRec scxFilterGroupCaption;  // "aplica as seguintes condições"
extern const TResStringRec scxFilterRootGroupCaption;  // "<raiz>"
extern const TResStringRec scxFilterControlNullString;  // "<vazio>"

namespace cxFilterControlUtilsUnit {
void Initialize();
void Finalize();
}  // namespace cxFilterControlUtilsUnit
