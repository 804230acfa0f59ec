#pragma once
// The column filter dialog: one column's filter as one or two conditions joined by And or
// Or, each an operator chosen from a list and a value typed into an editor of the column's
// own kind. The dialog reads the column's conditions from the criteria and, on OK, replaces
// them. Its layout is a stored form description (resources/cxFilterDialog.dfm); its texts
// come from the filter-control strings at run time.

#include <string>

#include "cx/data/cxDataStorage.h"
#include "cx/data/cxFilter.h"
#include "cx/editors/Forward.h"
#include "cx/editors/support/cxFilterControlUtils.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

// The owner window a new filter dialog takes: the active form's, unless a form of the program
// stays on top (then none).
HWND cxFilterDialogOwnerWindow();

class TcxFilterDialog : public TForm {
  RTL_DECLARE_CLASS(TcxFilterDialog, TForm)
public:
  // Takes the screen's active form as its owner window, unless another form of the program
  // stays on top; a dialog border.
  explicit TcxFilterDialog(TComponent* AOwner);

  // Published components of the stored description.
  TLabel* lblTitle = nullptr;
  TLabel* lblColumnCaption = nullptr;
  TBevel* bvlLine = nullptr;
  TcxComboBox* cbOperator1 = nullptr;
  TLabel* lblEdit1PlaceHolder = nullptr;
  TcxRadioButton* rbAnd = nullptr;
  TcxRadioButton* rbOr = nullptr;
  TcxComboBox* cbOperator2 = nullptr;
  TLabel* lblEdit2PlaceHolder = nullptr;
  TLabel* lblSingle = nullptr;
  TLabel* lblSeries = nullptr;
  TcxButton* btnOK = nullptr;
  TcxButton* btnCancel = nullptr;

  // Published handlers.
  void cbOperator1Click(TObject* Sender);
  void cbOperator2PropertiesChange(TObject* Sender);
  // With OK: both values checked; a bad one keeps the dialog open.
  void FormCloseQuery(TObject* Sender, bool& CanClose);

  // Fills the dialog for one column of ACriteria (the texts, the offered operators, the two
  // value editors and the column's current conditions).
  void Initialize(TcxFilterCriteria* ACriteria, TObject* AItemLink, TcxCustomEditProperties* AProperties,
                  TcxFilterEditHelperClass AHelper, TcxLookAndFeel* ALookAndFeel, TcxValueTypeClass AValueTypeClass,
                  const std::string& AItemCaption);
  // Replaces the column's conditions by what the dialog shows (after OK).
  void ApplyFilter();

  // The operator kind a combo stands at: none for no entry and for the empty entry.
  TcxFilterBuilderOperatorKind OperatorKind(TcxComboBox* ACombo);
  TcxCustomEdit* ValueEditor1() const { return FValueEditor1; }
  TcxCustomEdit* ValueEditor2() const { return FValueEditor2; }

protected:
  void CreateParams(TCreateParams& Params) override;
  // Like and not like let the criteria's wildcards into a text editor; any other operator
  // keeps them out and takes them out of what was typed.
  void UpdateWildcards(TcxComboBox* ACombo, TcxCustomEdit* AEdit);
  void UpdateHints();

private:
  void fillOperators(TcxComboBox* ACombo, bool AWithEmptyEntry);
  void selectKind(TcxComboBox* ACombo, TcxFilterBuilderOperatorKind AKind);
  TcxCustomEdit* createValueEditor(TLabel* APlaceHolder);
  void loadCondition(TcxFilterCriteriaItem* AItem, TcxComboBox* ACombo, TcxCustomEdit* AEdit);
  void addCondition(TcxFilterCriteriaItemList* AParent, TcxFilterBuilderOperatorKind AKind, Variant AValue,
                    std::string ADisplayText);

  HWND FParentWnd = nullptr;
  TcxFilterCriteria* FCriteria = nullptr;
  TObject* FItemLink = nullptr;
  TcxCustomEditProperties* FProperties = nullptr;
  TcxFilterEditHelperClass FHelper = nullptr;
  TcxValueTypeClass FValueTypeClass = nullptr;
  TcxFilterBuilderOperatorKinds FSupportedOperators = 0;
  TcxCustomEdit* FValueEditor1 = nullptr;  // owned by the dialog
  TcxCustomEdit* FValueEditor2 = nullptr;  // owned by the dialog
  Variant FValue1;
  Variant FValue2;
  std::string FDisplayText1;
  std::string FDisplayText2;
};

// Shows the dialog modally for the column AItemLink of ACriteria; true when the user chose
// OK (the criteria then hold the new conditions; the caller makes them active). A column
// whose editor kind has no filter helper gets no dialog (false).
bool cxShowFilterDialog(TcxFilterCriteria* ACriteria, TObject* AItemLink, TcxCustomEditProperties* AProperties,
                        TcxLookAndFeel* ALookAndFeel, TcxValueTypeClass AValueTypeClass,
                        const std::string& AItemCaption);

// Whether the criteria are more than the dialog can show: a root that is not And, a root
// child that is neither a plain comparison nor an And / Or pair of comparisons on one
// column, or a column met in two root children.
bool cxIsComplexFilterCriteria(TcxFilterCriteria* ACriteria);
