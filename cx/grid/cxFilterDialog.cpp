// The column filter dialog.
#include "cx/grid/cxFilterDialog.h"

#include <algorithm>

#include "cx/editors/choices/cxRadioGroup.h"
#include "cx/editors/controls/cxButtons.h"
#include "cx/editors/cxDropDownEdit.h"
#include "cx/editors/cxEdit.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxFilterConsts.h"
#include "platform/gui/FormsApplication.h"
#include "platform/rtl/Scoped.h"

// Publishes the labels, combos, buttons and handlers by name, as the stored form description
// refers to them. The two value editors are absent because Initialize creates them at run time.
RTL_BEGIN_CLASS(TcxFilterDialog)
  using T = TcxFilterDialog;
#define FIELD(Name) b.Field(#Name, &T::Name)
  FIELD(lblTitle); FIELD(lblColumnCaption); FIELD(bvlLine); FIELD(cbOperator1); FIELD(lblEdit1PlaceHolder);
  FIELD(rbAnd); FIELD(rbOr); FIELD(cbOperator2); FIELD(lblEdit2PlaceHolder); FIELD(lblSingle); FIELD(lblSeries);
  FIELD(btnOK); FIELD(btnCancel);
#undef FIELD
#define METHOD(Name) b.Method(#Name, &T::Name)
  METHOD(cbOperator1Click); METHOD(cbOperator2PropertiesChange); METHOD(FormCloseQuery);
#undef METHOD
RTL_END_CLASS

HWND cxFilterDialogOwnerWindow() {
  if (!Screen) return nullptr;
  // One visible stay-on-top form is enough to give up on an owner window, even when a different
  // form is active.
  for (Integer i = 0; i < Screen->CustomFormCount(); ++i) {
    TCustomForm* form = Screen->CustomForms(i);
    if (form->FormStyle() == fsStayOnTop && form->Visible()) return nullptr;
  }
  TCustomForm* active = Screen->ActiveCustomForm();
  // Reading Handle creates the window if there is none yet, so HandleAllocated is asked first and
  // a form without a window yields null.
  return active && active->HandleAllocated() ? active->Handle() : nullptr;
}

namespace {

// Packs the kind into the object slot of a combo item. The result is a number in pointer form and
// must not be dereferenced; OperatorKind converts it back and selectKind compares it.
TObject* kindObject(TcxFilterBuilderOperatorKind AKind) {
  return reinterpret_cast<TObject*>(static_cast<intptr_t>(AKind));
}

bool isLikeKind(TcxFilterBuilderOperatorKind AKind) { return AKind == bokLike || AKind == bokNotLike; }

}  // namespace

TcxFilterDialog::TcxFilterDialog(TComponent* AOwner) : TForm(AOwner), FParentWnd(cxFilterDialogOwnerWindow()) {
  SetBorderStyle(bsDialog);
}

// Puts the window found at construction in place of the one chosen by the base call, so the order
// of the two statements matters.
void TcxFilterDialog::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.WndParent = FParentWnd;
}

// Rebuilds the list from FSupportedOperators, which must be set beforehand. The empty entry, when
// asked for, comes first with bokNone as its kind, so choosing it means that there is no
// condition.
void TcxFilterDialog::fillOperators(TcxComboBox* ACombo, bool AWithEmptyEntry) {
  TcxComboBoxProperties* properties = ACombo->Properties();
  properties->BeginUpdate();
  ScopeExit endUpdate([properties] { properties->EndUpdate(); });
  properties->Items()->Clear();
  if (AWithEmptyEntry) properties->Items()->AddObject("", kindObject(bokNone));
  for (Integer kind = bokNone; kind <= bokLastKind; ++kind)
    if (bokOffered(FSupportedOperators, kind))
      properties->Items()->AddObject(cxGetFilterOperatorText(kind),
                                     kindObject(static_cast<TcxFilterBuilderOperatorKind>(kind)));
  // Keeps the drop-down at one row or more, even when no operator is offered.
  properties->SetDropDownRows(std::max<Integer>(1, properties->Items()->Count()));
}

// Reads the kind from the selected item's object slot, not from its text. A combo without a
// selection counts as bokNone.
TcxFilterBuilderOperatorKind TcxFilterDialog::OperatorKind(TcxComboBox* ACombo) {
  const Integer index = ACombo->GetItemIndex();
  TStringList* items = ACombo->Properties()->Items();
  if (index < 0 || index >= items->Count()) return bokNone;
  return static_cast<TcxFilterBuilderOperatorKind>(reinterpret_cast<intptr_t>(items->Objects(index)));
}

// Selects the first item that carries the kind. If the list doesn't offer it, the selection is
// cleared, which OperatorKind then reports as bokNone.
void TcxFilterDialog::selectKind(TcxComboBox* ACombo, TcxFilterBuilderOperatorKind AKind) {
  TStringList* items = ACombo->Properties()->Items();
  for (Integer i = 0; i < items->Count(); ++i)
    if (items->Objects(i) == kindObject(AKind)) {
      ACombo->SetItemIndex(i);
      return;
    }
  ACombo->SetItemIndex(-1);
}

// The placeholder label only supplies the bounds. InsertComponent makes the dialog the owner, so
// the editor is freed along with it. The result is null when the helper makes no editor, and users
// of the two editors have to allow for that.
TcxCustomEdit* TcxFilterDialog::createValueEditor(TLabel* APlaceHolder) {
  TcxCustomEdit* edit = FHelper->CreateValueEditor(FProperties);
  if (!edit) return nullptr;
  InsertComponent(edit);
  edit->SetParent(this);
  edit->SetBoundsRect(APlaceHolder->BoundsRect());
  return edit;
}

// Runs once before the dialog is shown. The order matters: the supported operators are needed to
// fill the combos, the combos and editors must exist before a present condition is loaded, and the
// wildcard pass comes after loading because it depends on the selected kinds.
void TcxFilterDialog::Initialize(TcxFilterCriteria* ACriteria, TObject* AItemLink,
                                 TcxCustomEditProperties* AProperties, TcxFilterEditHelperClass AHelper,
                                 TcxLookAndFeel* ALookAndFeel, TcxValueTypeClass AValueTypeClass,
                                 const std::string& AItemCaption) {
  // From here on the combo handlers are active, since they test FCriteria. If one runs before the
  // editors exist, UpdateWildcards gets a null editor and returns.
  FCriteria = ACriteria;
  FItemLink = AItemLink;
  FProperties = AProperties;
  FHelper = AHelper;
  FValueTypeClass = AValueTypeClass;
  FSupportedOperators = FHelper->GetSupportedOperators(FProperties, false);

  SetCaption(cxGetResourceString(&scxFilterDialogCaption));
  lblTitle->SetCaption(cxGetResourceString(&scxFilterDialogRows));
  btnOK->SetCaption(cxGetResourceString(&scxFilterControlOK));
  btnCancel->SetCaption(cxGetResourceString(&scxFilterControlCancel));
  const std::string use = cxGetResourceString(&scxFilterDialogUse);
  // The wildcard characters are taken from the criteria, so the hints match what the criteria
  // accept.
  lblSingle->SetCaption(use + " " + std::string(1, FCriteria->UnderscoreWildcard()) + " " +
                        cxGetResourceString(&scxFilterDialogSingleCharacter));
  lblSeries->SetCaption(use + " " + std::string(1, FCriteria->PercentWildcard()) + " " +
                        cxGetResourceString(&scxFilterDialogCharactersSeries));
  rbAnd->SetCaption(cxGetResourceString(&scxFilterDialogOperationAnd));
  rbOr->SetCaption(cxGetResourceString(&scxFilterDialogOperationOr));

  fillOperators(cbOperator1, false);
  // The starting operator is "like" for string columns, otherwise "equal", otherwise the first in
  // the list. A null value type skips the first choice. A condition already set for the column
  // replaces this default below.
  if (bokOffered(FSupportedOperators, bokLike) && FValueTypeClass && FValueTypeClass->IsStringType())
    selectKind(cbOperator1, bokLike);
  else if (bokOffered(FSupportedOperators, bokEqual))
    selectKind(cbOperator1, bokEqual);
  else
    cbOperator1->SetItemIndex(0);
  fillOperators(cbOperator2, true);
  cbOperator2->SetItemIndex(0);

  FValueEditor1 = createValueEditor(lblEdit1PlaceHolder);
  FValueEditor2 = createValueEditor(lblEdit2PlaceHolder);
  // The tab order runs down the dialog: operator, its value, And / Or, operator, its value,
  // then the buttons.
  TTabOrder order = 0;
  // A missing editor is skipped without using up a number. With both editors the eight controls
  // get 0 to 7; without the first editor, rbAnd gets 1 instead of 2.
  for (TWinControl* control : std::initializer_list<TWinControl*>{cbOperator1, FValueEditor1, rbAnd, rbOr, cbOperator2,
                                                                   FValueEditor2, btnOK, btnCancel})
    if (control) control->SetTabOrder(order++);

  lblColumnCaption->SetCaption(AItemCaption + " ");
  lblColumnCaption->SetTransparent(false);

  if (TcxFilterCriteriaItem* item = FCriteria->FindItemByItemLink(FItemLink)) {
    loadCondition(item, cbOperator1, FValueEditor1);
    TcxFilterCriteriaItemList* parent = item->Parent();
    // ApplyFilter stores a pair of conditions in a list of its own below the root. An item
    // directly under the root is therefore a single condition, and its siblings there must not be
    // taken for the second half.
    if (parent && parent != FCriteria->Root() && parent->Count() > 1) {
      rbAnd->SetChecked(parent->BoolOperatorKind() == fboAnd);
      rbOr->SetChecked(parent->BoolOperatorKind() != fboAnd);
      // The second entry is loaded only if it is a condition; a nested list leaves the second
      // operator empty.
      if (auto* second = dynamic_cast<TcxFilterCriteriaItem*>(parent->Items(1)))
        loadCondition(second, cbOperator2, FValueEditor2);
    }
  }

  UpdateWildcards(cbOperator1, FValueEditor1);
  UpdateWildcards(cbOperator2, FValueEditor2);
  UpdateHints();

  if (ALookAndFeel) {
    cbOperator1->Style()->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
    cbOperator2->Style()->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
    if (FValueEditor1) FValueEditor1->GetStyle()->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
    if (FValueEditor2) FValueEditor2->GetStyle()->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
    rbAnd->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
    rbOr->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
    btnOK->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
    btnCancel->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  }
}

void TcxFilterDialog::loadCondition(TcxFilterCriteriaItem* AItem, TcxComboBox* ACombo, TcxCustomEdit* AEdit) {
  // The null flag is passed along because the builder has separate kinds for blanks and
  // non-blanks, while the criteria express them as a null value.
  selectKind(ACombo, criteriaKindToBuilderKind(AItem->OperatorKind(), AItem->IsNullValue()));
  if (AEdit) FHelper->PutValueIntoEditor(AEdit, FProperties, AItem->Value());
}

// Lets the wildcards be typed only while a "like" operator is selected. For other operators they
// are barred and also removed from the present text: with % and _ as wildcards, "a%b_c" becomes
// "abc" on a change from "like" to "equal". Editors that are not text editors, and null, are left
// alone.
void TcxFilterDialog::UpdateWildcards(TcxComboBox* ACombo, TcxCustomEdit* AEdit) {
  auto* edit = dynamic_cast<TcxCustomTextEdit*>(AEdit);
  if (!edit) return;
  TcxCustomTextEditProperties* properties = edit->GetActiveTextProperties();
  const char wildcards[] = {FCriteria->PercentWildcard(), FCriteria->UnderscoreWildcard()};
  TcxValidChars validChars = properties->ValidChars();
  if (isLikeKind(OperatorKind(ACombo))) {
    // Where char is signed, a character above 127 is negative and would turn into a huge index
    // without the cast.
    for (char c : wildcards) validChars.set(static_cast<unsigned char>(c));
    properties->SetValidChars(validChars);
    return;
  }
  for (char c : wildcards) validChars.reset(static_cast<unsigned char>(c));
  properties->SetValidChars(validChars);
  std::string text = edit->Text();
  const size_t length = text.size();
  for (char c : wildcards) text.erase(std::remove(text.begin(), text.end(), c), text.end());
  // The text is written back only if something was removed, which leaves an unaffected editor
  // untouched.
  if (text.size() != length) edit->SetText(text);
}

// The hints serve both conditions, so they show as soon as either operator is a "like" and hide
// only when neither is.
void TcxFilterDialog::UpdateHints() {
  lblSingle->SetVisible(isLikeKind(OperatorKind(cbOperator1)) || isLikeKind(OperatorKind(cbOperator2)));
  lblSeries->SetVisible(lblSingle->Visible());
}

void TcxFilterDialog::cbOperator1Click(TObject*) {
  // The event can arrive before Initialize has supplied the criteria that UpdateWildcards reads.
  if (!FCriteria) return;
  UpdateWildcards(cbOperator1, FValueEditor1);
  UpdateHints();
}

void TcxFilterDialog::cbOperator2PropertiesChange(TObject*) {
  if (!FCriteria) return;
  UpdateWildcards(cbOperator2, FValueEditor2);
  UpdateHints();
}

// Checks the input when the dialog is about to close with OK and stores the values that
// ApplyFilter uses later. Any other modal result closes without a check.
void TcxFilterDialog::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk) return;
  // Refused until everything below has passed. An exception on the way leaves CanClose false, and
  // so the dialog stays open with the input in place.
  CanClose = false;
  if (FValueEditor1) FValueEditor1->ValidateInput();
  if (FValueEditor2) FValueEditor2->ValidateInput();
  if (btnOK->CanFocus()) btnOK->SetFocus();
  // Cleared on each attempt, so that nothing from an earlier refused OK remains when there is no
  // editor to read from.
  FValue1 = Null();
  FDisplayText1.clear();
  if (FValueEditor1) FHelper->GetEditValueAndText(FValueEditor1, FProperties, FDisplayText1, FValue1);
  cxValidateFilterValue(FValueEditor1, FValue1, OperatorKind(cbOperator1), FHelper, FValueTypeClass);
  FValue2 = Null();
  FDisplayText2.clear();
  // Without a second operator, whatever stands in the second editor is neither read nor checked,
  // so it can't block OK.
  if (OperatorKind(cbOperator2) != bokNone) {
    if (FValueEditor2) FHelper->GetEditValueAndText(FValueEditor2, FProperties, FDisplayText2, FValue2);
    cxValidateFilterValue(FValueEditor2, FValue2, OperatorKind(cbOperator2), FHelper, FValueTypeClass);
  }
  CanClose = true;
}

// Adds one condition for the column to AParent, or nothing for bokNone. The value and text are
// copies, so the changes here don't reach FValue1 and the other stored fields.
void TcxFilterDialog::addCondition(TcxFilterCriteriaItemList* AParent, TcxFilterBuilderOperatorKind AKind,
                                   Variant AValue, std::string ADisplayText) {
  if (AKind == bokNone) return;
  // The blank operators take no operand, so anything left in the editor is dropped. A typed 5 with
  // bokBlanks is stored as null and shown with the blank caption.
  if (AKind == bokBlanks || AKind == bokNonBlanks) AValue = Null();
  // An empty string gets the same caption as null, but it is still stored as a string.
  if (AValue.IsNull() || (VarIsStr(AValue) && AValue.AsString().empty()))
    ADisplayText = cxGetResourceString(&scxFilterBlankCaption);
  FCriteria->AddItem(AParent, FItemLink, builderKindToCriteriaKind(AKind), AValue, ADisplayText);
}

// Replaces the column's conditions with those in the dialog. It relies on FormCloseQuery having
// stored the values, and it reads the operators and the And / Or choice from the controls, so the
// dialog must still exist.
void TcxFilterDialog::ApplyFilter() {
  // Groups the removal and the additions into one update, which the guard ends even if a step
  // throws.
  FCriteria->BeginUpdate();
  ScopeExit endUpdate([this] { FCriteria->EndUpdate(); });
  FCriteria->Root()->SetBoolOperatorKind(fboAnd);
  FCriteria->RemoveItemByItemLink(FItemLink);
  if (OperatorKind(cbOperator2) != bokNone) {
    // The pair gets its own list so that Or joins just these two. With A = 1 set elsewhere, B < 2
    // Or B > 5 becomes A = 1 And (B < 2 Or B > 5); placed directly under the root, both would be
    // joined by And.
    TcxFilterCriteriaItemList* list = FCriteria->Root()->AddItemList(rbOr->Checked() ? fboOr : fboAnd);
    addCondition(list, OperatorKind(cbOperator1), FValue1, FDisplayText1);
    addCondition(list, OperatorKind(cbOperator2), FValue2, FDisplayText2);
  } else {
    addCondition(FCriteria->Root(), OperatorKind(cbOperator1), FValue1, FDisplayText1);
  }
}

// ---------------------------------------------------------------------------------------

bool cxShowFilterDialog(TcxFilterCriteria* ACriteria, TObject* AItemLink, TcxCustomEditProperties* AProperties,
                        TcxLookAndFeel* ALookAndFeel, TcxValueTypeClass AValueTypeClass,
                        const std::string& AItemCaption) {
  // With no criteria, properties, controller or matching helper no dialog appears, and the caller
  // gets the same false as for a cancelled one.
  if (!ACriteria || !AProperties || !cxGetFilterEditsController()) return false;
  TcxFilterEditHelperClass helper = cxGetFilterEditsController()->FindHelper(AProperties->ClassType());
  if (!helper) return false;
  TObjectPtr<TcxFilterDialog> dialog(New<TcxFilterDialog>(Application));
  dialog->Initialize(ACriteria, AItemLink, AProperties, helper, ALookAndFeel, AValueTypeClass, AItemCaption);
  const bool accepted = dialog->ShowModal() == mrOk;
  if (accepted) dialog->ApplyFilter();
  return accepted;
}

namespace {

// A condition the dialog can show: a comparison or a like (null forms included).
bool isSimpleCondition(TcxCustomFilterCriteriaItem* AItem) {
  // The range test depends on the order of the operator enumeration: each kind from foEqual to
  // foNotLike counts as simple, so a new kind inserted between them would too. Lists fail the cast
  // and are not simple.
  auto* condition = dynamic_cast<TcxFilterCriteriaItem*>(AItem);
  return condition && condition->OperatorKind() >= foEqual && condition->OperatorKind() <= foNotLike;
}

}  // namespace

// Tells whether the criteria go beyond what the column dialog can show. The form it can show is a
// root joined by And, in which each column has one entry: a simple condition, or a list of exactly
// two simple conditions on that column. An empty root passes as not complex.
bool cxIsComplexFilterCriteria(TcxFilterCriteria* ACriteria) {
  TcxFilterCriteriaItemList* root = ACriteria->Root();
  if (root->BoolOperatorKind() != fboAnd) return true;
  std::vector<TObject*> columns;
  for (Integer i = 0; i < root->Count(); ++i) {
    TcxCustomFilterCriteriaItem* child = root->Items(i);
    TObject* column = nullptr;
    if (isSimpleCondition(child)) {
      column = static_cast<TcxFilterCriteriaItem*>(child)->ItemLink();
    } else {
      auto* list = dynamic_cast<TcxFilterCriteriaItemList*>(child);
      if (!list || list->Count() != 2 || (list->BoolOperatorKind() != fboAnd && list->BoolOperatorKind() != fboOr))
        return true;
      if (!isSimpleCondition(list->Items(0)) || !isSimpleCondition(list->Items(1))) return true;
      column = static_cast<TcxFilterCriteriaItem*>(list->Items(0))->ItemLink();
      // Both halves of a pair must belong to the same column, because the dialog edits one column
      // at a time.
      if (static_cast<TcxFilterCriteriaItem*>(list->Items(1))->ItemLink() != column) return true;
    }
    // A column may occur once at the top level. A > 1 and A < 5 as two separate root entries are
    // complex, while the same two conditions inside one list are not.
    if (std::find(columns.begin(), columns.end(), column) != columns.end()) return true;
    columns.push_back(column);
  }
  return false;
}
