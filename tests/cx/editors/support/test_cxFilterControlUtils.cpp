// The value editors of filter conditions: the helper each editor kind finds through the
// registry, the operators it offers and the editor it gives, the mapping between the
// builder's operators and the criteria's, the operator texts, the check of entered values,
// and the list editors of check-box and radio-group columns driven by real keys.
#include <string>

#include "TestFramework.h"
#include "cx/data/cxDataStorage.h"
#include "cx/editors/cxCheckBox.h"
#include "cx/editors/cxDropDownEdit.h"
#include "cx/editors/cxMaskEdit.h"
#include "cx/editors/cxMemo.h"
#include "cx/editors/cxSpinEdit.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/editors/text/cxButtonEdit.h"
#include "cx/editors/numbers/cxCalc.h"
#include "cx/editors/numbers/cxCurrencyEdit.h"
#include "cx/editors/lookup/cxDBLookupEdit.h"
#include "cx/editors/text/cxHyperLinkEdit.h"
#include "cx/editors/dates/cxTimeEdit.h"
#include "cx/editors/dates/cxDateEdit.h"
#include "cx/editors/support/cxFilterControlUtils.h"
#include "cx/editors/choices/cxMRUEdit.h"
#include "cx/editors/choices/cxRadioGroup.h"
#include "cx/foundation/cxClasses.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"

using namespace guitest;

namespace {

// Properties of a kind no unit registers, derived from the text editor's.
class TCodeEditProperties : public TcxTextEditProperties {
  // The runtime class declared here names its parent. The registry search relies on that link to
  // climb from an unregistered kind to its nearest registered ancestor.
  RTL_DECLARE_CLASS(TCodeEditProperties, TcxTextEditProperties)
public:
  explicit TCodeEditProperties(TPersistent* AOwner) : TcxTextEditProperties(AOwner) {}
};
RTL_IMPLEMENT_CLASS(TCodeEditProperties)

// A set of kinds as ranges of their numbers ("1-6,9-10").
std::string kindsText(TcxFilterBuilderOperatorKinds AKinds) {
  // Bit n of the set stands for kind n. Each run of neighbouring bits is written as one range:
  // bits 1 to 6, 9 and 10 give "1-6,9-10", a lone bit 5 gives "5" and an empty set gives an empty
  // string.
  std::string s;
  for (Integer kind = 0; kind <= 31; ++kind) {
    if (!(AKinds & (Cardinal{1} << kind))) continue;
    // The search for the end of the run stops at 31, because shifting a 32-bit value by 32 is
    // undefined.
    Integer last = kind;
    while (last < 31 && (AKinds & (Cardinal{1} << (last + 1)))) ++last;
    s += (s.empty() ? "" : ",") + std::to_string(kind) + (last > kind ? "-" + std::to_string(last) : "");
    // Continues from the end of the run just written; without this each later bit of the run would
    // start a range again.
    kind = last;
  }
  return s;
}

class FilterChangeCounter : public TObject {
public:
  Integer Count = 0;
  void Changed(TObject*) { ++Count; }
};

// The result is typed as the common base so that all kinds fit one table and one helper lookup.
// Tests cast it back to the concrete class to reach that kind's own setters.
template <class P> TObjectPtr<TcxCustomEditProperties> make() {
  return TObjectPtr<TcxCustomEditProperties>(New<P>(nullptr));
}

TcxFilterEditHelperClass helperFor(TcxCustomEditProperties* AProperties) {
  // The lookup goes by the runtime class of the object, not by the static type of the pointer, so
  // a base pointer still finds the helper of the real kind.
  return cxGetFilterEditsController()->FindHelper(AProperties->ClassType());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Each editor kind: its helper, its value editor and the operators it offers.

TEST(FilterEditHelpers, EachEditorKindFindsItsHelperEditorAndOperators) {
  // The two masked kinds are prepared ahead of the table because their mask has to be set on the
  // concrete class. They are moved into the table afterwards, so from then on they are reached
  // only through it.
  auto maskedMask = make<TcxMaskEditProperties>();
  static_cast<TcxMaskEditProperties*>(maskedMask.get())->SetEditMask("00000-000;1;_");
  auto maskedCombo = make<TcxComboBoxProperties>();
  static_cast<TcxComboBoxProperties*>(maskedCombo.get())->SetEditMask("00;1;_");
  // Normal and Extended are the operator sets for the last argument of GetSupportedOperators being
  // false and true, written by kindsText. A mask takes away kinds 7 and 8, like and not like,
  // which turns "1-10" into "1-6,9-10". The extended set adds 11 to 26 for dates, only 13 and 14
  // for the radio group and nothing for memo, check box and lookup; the other kinds gain 11 to 14.
  struct Case {
    const char* Kind;
    TObjectPtr<TcxCustomEditProperties> Properties;
    const char* Helper;
    const char* Editor;
    const char* Normal;
    const char* Extended;
  };
  Case cases[] = {
      {"text", make<TcxTextEditProperties>(), "TcxFilterTextEditHelper", "TcxTextEdit", "1-10", "1-14"},
      {"mask without a mask", make<TcxMaskEditProperties>(), "TcxFilterMaskEditHelper", "TcxMaskEdit", "1-10", "1-14"},
      {"mask with a mask", std::move(maskedMask), "TcxFilterMaskEditHelper", "TcxMaskEdit", "1-6,9-10", "1-6,9-14"},
      {"memo", make<TcxMemoProperties>(), "TcxFilterMemoHelper", "TcxTextEdit", "7-10", "7-10"},
      {"combo box", make<TcxComboBoxProperties>(), "TcxFilterComboBoxHelper", "TcxComboBox", "1-10", "1-14"},
      {"masked combo box", std::move(maskedCombo), "TcxFilterComboBoxHelper", "TcxComboBox", "1-6,9-10", "1-6,9-14"},
      {"check box", make<TcxCheckBoxProperties>(), "TcxFilterCheckBoxHelper", "TcxComboBox", "1-2,9-10", "1-2,9-10"},
      {"date", make<TcxDateEditProperties>(), "TcxFilterDateEditHelper", "TcxDateEdit", "1-6,9-10", "1-6,9-26"},
      {"spin", make<TcxSpinEditProperties>(), "TcxFilterSpinEditHelper", "TcxSpinEdit", "1-6,9-10", "1-6,9-14"},
      {"recent texts", make<TcxMRUEditProperties>(), "TcxFilterMRUEditHelper", "TcxTextEdit", "1-10", "1-14"},
      {"radio group", make<TcxRadioGroupProperties>(), "TcxFilterRadioGroupHelper", "TcxComboBox", "1-2,9-10",
       "1-2,9-10,13-14"},
      {"calculator", make<TcxCalcEditProperties>(), "TcxFilterCalcEditHelper", "TcxCalcEdit", "1-6,9-10",
       "1-6,9-14"},
      {"money", make<TcxCurrencyEditProperties>(), "TcxFilterCurrencyEditHelper", "TcxCurrencyEdit", "1-6,9-10",
       "1-6,9-14"},
      {"time", make<TcxTimeEditProperties>(), "TcxFilterTimeEditHelper", "TcxTimeEdit", "1-6,9-10", "1-6,9-14"},
      {"link", make<TcxHyperLinkEditProperties>(), "TcxFilterHyperLinkEditHelper", "TcxHyperLinkEdit", "1-10",
       "1-14"},
      {"lookup combo box", make<TcxLookupComboBoxProperties>(), "TcxFilterLookupComboBoxHelper", "TcxLookupComboBox",
       "1-2,9-10", "1-2,9-10"},
      // Kinds without a registration of their own take their nearest registered ancestor's.
      {"derived from text", make<TCodeEditProperties>(), "TcxFilterTextEditHelper", "TcxTextEdit", "1-10", "1-14"},
      {"button edit", make<TcxButtonEditProperties>(), "TcxFilterMaskEditHelper", "TcxMaskEdit", "1-10", "1-14"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.Kind);
    TcxFilterEditHelperClass helper = helperFor(c.Properties.get());
    // A fatal check, because the lines below call through the helper; the editor class is guarded
    // in the same way. It ends the whole test, so the cases after it are not run.
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->ClassName(), c.Helper);
    ASSERT_NE(helper->GetValueEditorClass(), nullptr);
    EXPECT_EQ(helper->GetValueEditorClass()->ClassName(), c.Editor);
    EXPECT_EQ(kindsText(helper->GetSupportedOperators(c.Properties.get(), false)), c.Normal);
    EXPECT_EQ(kindsText(helper->GetSupportedOperators(c.Properties.get(), true)), c.Extended);
  }
}

TEST(FilterEditHelpers, KindsOutsideTheEditorFamiliesHaveNoHelper) {
  // This class sits above the registered kinds, and the search only climbs towards ancestors, so
  // it never reaches the helpers registered for its descendants.
  EXPECT_EQ(cxGetFilterEditsController()->FindHelper(TcxCustomEditProperties::StaticClass()), nullptr);
  // The custom text properties are the key of the text registration, not a registered kind.
  EXPECT_EQ(cxGetFilterEditsController()->FindHelper(TcxCustomTextEditProperties::StaticClass()), nullptr);
  // A null class is a valid question with the answer "no helper".
  EXPECT_EQ(cxGetFilterEditsController()->FindHelper(nullptr), nullptr);
}

TEST(FilterEditHelpers, AKindRegisteredLaterIsFoundAndGoesAgainWithItsRegistration) {
  TcxFilterEditsController* controller = cxGetFilterEditsController();
  // An exact registration goes before that of an ancestor: the memo helper replaces the text
  // helper for this kind alone.
  controller->Register(TCodeEditProperties::StaticClass(), TcxFilterMemoHelper::Instance());
  EXPECT_EQ(controller->FindHelper(TCodeEditProperties::StaticClass()), TcxFilterMemoHelper::Instance());
  EXPECT_EQ(controller->FindHelper(TcxTextEditProperties::StaticClass()), TcxFilterTextEditHelper::Instance())
      << "the kind it derives from keeps its own helper";
  // The controller is shared by all tests of the program. Removing the registration puts the kind
  // back on its ancestor's helper, which the "derived from text" case of the table above depends
  // on.
  controller->Unregister(TCodeEditProperties::StaticClass(), TcxFilterMemoHelper::Instance());
  EXPECT_EQ(controller->FindHelper(TCodeEditProperties::StaticClass()), TcxFilterTextEditHelper::Instance());
}

// ---------------------------------------------------------------------------------------
// Operators.

TEST(FilterOperators, BuilderKindsMapToCriteriaKindsAndBack) {
  // NullValue is what makes the way back unambiguous. bokEqual and bokBlanks both become foEqual,
  // and only the null flag tells which of the two a criteria item came from.
  struct Case {
    TcxFilterBuilderOperatorKind Builder;
    TcxFilterOperatorKind Criteria;
    bool NullValue;
  };
  const Case cases[] = {
      {bokEqual, foEqual, false},          {bokNotEqual, foNotEqual, false}, {bokLess, foLess, false},
      {bokGreaterEqual, foGreaterEqual, false}, {bokLike, foLike, false},  {bokNotLike, foNotLike, false},
      {bokBlanks, foEqual, true},          {bokNonBlanks, foNotEqual, true}, {bokBetween, foBetween, false},
      {bokNotInList, foNotInList, false},  {bokYesterday, foYesterday, false}, {bokThisWeek, foThisWeek, false},
      {bokNextYear, foNextYear, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Builder));
    EXPECT_EQ(builderKindToCriteriaKind(c.Builder), c.Criteria);
    EXPECT_EQ(criteriaKindToBuilderKind(c.Criteria, c.NullValue), c.Builder);
  }
  // This mapping has no way back: foEqual returns as bokEqual or bokBlanks, never as bokNone.
  EXPECT_EQ(builderKindToCriteriaKind(bokNone), foEqual);
  // A null value turns only the two equality operators into their blank forms.
  EXPECT_EQ(criteriaKindToBuilderKind(foLess, true), bokLess);
  EXPECT_EQ(criteriaKindToBuilderKind(foLike, true), bokLike);
}

TEST(FilterOperators, EachKindHasItsText) {
  // The numbers are those of the builder's operator kinds, the same as the bit numbers in
  // kindsText. Kind 0 has no text, and numbers beyond either end, such as 27 and -1, give an empty
  // text instead of failing.
  const std::pair<Integer, const char*> cases[] = {
      {0, ""},
      {1, "equals"},
      {2, "does not equal"},
      {4, "is less than or equal to"},
      {7, "like"},
      {8, "not like"},
      {9, "is blank"},
      {10, "is not blank"},
      {11, "between"},
      {14, "not in"},
      {15, "is yesterday"},
      {21, "is this week"},
      {26, "is next year"},
      {27, ""},
      {-1, ""},
  };
  for (const auto& [kind, text] : cases) EXPECT_EQ(cxGetFilterOperatorText(kind), text) << kind;
}

// ---------------------------------------------------------------------------------------
// Entered values.

TEST(FilterValueCheck, ValuesAreCheckedAgainstTheColumnsType) {
  // Outcome folds three results into one text: "error" for an exception, "null" for a null value,
  // and otherwise the value itself. No case uses a value that reads "error" or "null", so the
  // three cannot be confused.
  struct Case {
    const char* Name;
    TcxValueTypeClass Type;
    Variant Value;
    TcxFilterBuilderOperatorKind Kind;
    const char* Outcome;  // "error", "null" or the value's text after the check
  };
  // An empty text turns into null only where the type is not text. Like and not like skip the
  // check, since a pattern such as "a%" could never pass as a number, and a null value skips it
  // too.
  const Case cases[] = {
      {"empty for a number becomes null", TcxSmallintValueType::Instance(), Variant(std::string()), bokEqual, "null"},
      {"empty for a date becomes null", TcxDateTimeValueType::Instance(), Variant(std::string()), bokLess, "null"},
      {"empty for a text stays", TcxStringValueType::Instance(), Variant(std::string()), bokEqual, ""},
      {"a number for a number", TcxSmallintValueType::Instance(), Variant(std::string("12")), bokGreater, "12"},
      {"letters for a number", TcxSmallintValueType::Instance(), Variant(std::string("abc")), bokEqual, "error"},
      {"letters for a date", TcxDateTimeValueType::Instance(), Variant(std::string("xyz")), bokEqual, "error"},
      {"a pattern is not checked", TcxSmallintValueType::Instance(), Variant(std::string("a%")), bokLike, "a%"},
      {"nor a negated one", TcxIntegerValueType::Instance(), Variant(std::string("1_")), bokNotLike, "1_"},
      {"null is not checked", TcxSmallintValueType::Instance(), Null(), bokEqual, "null"},
      {"letters for a text", TcxStringValueType::Instance(), Variant(std::string("abc")), bokEqual, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The check may rewrite the value in place, from empty to null, so it works on a copy and the
    // table stays constant.
    Variant value = c.Value;
    std::string outcome;
    try {
      // The editor is null here, so the check has no control to focus and a bad value is reported
      // by the exception alone.
      cxValidateFilterValue(nullptr, value, c.Kind, TcxFilterTextEditHelper::Instance(), c.Type);
      outcome = value.IsNull() ? "null" : value.AsString();
    } catch (const EcxFilterControlError& e) {
      EXPECT_EQ(e.Message(), "Valor inválido");
      outcome = "error";
    }
    EXPECT_EQ(outcome, c.Outcome);
  }
}

TEST(FilterValueCheck, WithoutAValueTypeNothingIsChecked) {
  Variant value(std::string("abc"));
  // The same text and operator raise an error when a number type is given, so it is the missing
  // type that switches the check off.
  EXPECT_NO_THROW(cxValidateFilterValue(nullptr, value, bokEqual, TcxFilterTextEditHelper::Instance(), nullptr));
  EXPECT_EQ(value.AsString(), "abc");
}

class FilterValueEditorsTest : public GuiTest {
protected:
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, 360, 200);
    form->SetColor(clBtnFace);
    return form;
  }
  // A value editor for the column properties, placed on the form (which owns it).
  TcxCustomEdit* valueEditor(TForm* AForm, TcxCustomEditProperties* AColumn, Integer Y = 10) {
    // Without an editor list the helper makes a new editor for each call. Inserting it into the
    // form gives it an owner, so it lives until the form is destroyed and the tests never free it.
    // AColumn remains the caller's.
    TcxCustomEdit* edit = helperFor(AColumn)->CreateValueEditor(AColumn);
    AForm->InsertComponent(edit);
    edit->SetParent(AForm);
    edit->SetBounds(10, Y, 180, 21);
    return edit;
  }
  // A failed ASSERT in a helper leaves only the helper, not the test that called it. The test then
  // goes on without the focus, and its own waits report the failure.
  void focusAndWait(TcxCustomEdit* AEdit) {
    AEdit->SetFocus();
    // The focus may rest on the editor itself or on the window of its inner edit, so either one
    // counts as focused.
    ASSERT_TRUE(pumpUntil([&] { return AEdit->Focused() || GetFocus() == AEdit->InnerEdit()->WindowHandle(); }));
    // Lets messages that follow the change of focus be handled before the test sends keys or moves
    // the focus again.
    pumpFor(20);
  }
};

TEST_F(FilterValueEditorsTest, ABadValueFocusesItsEditorAndRaises) {
  TForm* form = newForm();
  auto column = make<TcxSpinEditProperties>();
  TcxCustomEdit* first = valueEditor(form, column.get(), 10);
  auto textColumn = make<TcxTextEditProperties>();
  TcxCustomEdit* other = valueEditor(form, textColumn.get(), 50);
  showAndActivate(form);
  // The focus is first put on the other editor. Otherwise the first one might hold it already, and
  // the last check would pass without the validation having done anything.
  focusAndWait(other);
  Variant value(std::string("abc"));
  // The error is thrown to the caller, while the focus change may still need messages to be
  // handled. That is why the check after it pumps until the focus has arrived.
  EXPECT_THROW(cxValidateFilterValue(first, value, bokEqual, helperFor(column.get()), TcxSmallintValueType::Instance()),
               EcxFilterControlError);
  EXPECT_TRUE(pumpUntil([&] { return first->Focused() || GetFocus() == first->InnerEdit()->WindowHandle(); }))
      << "the editor of the bad value takes the focus";
}

TEST_F(FilterValueEditorsTest, AValueEditorKeepsTheColumnsSettingsButNotItsHandlersOrReadOnly) {
  TForm* form = newForm();
  auto column = make<TcxSpinEditProperties>();
  auto* spin = static_cast<TcxSpinEditProperties*>(column.get());
  // Each setting is the opposite of what the value editor must show, except the limit of 99, which
  // must be carried over. So an editor that copied everything, or one that copied nothing, would
  // fail.
  spin->SetMaxValue(99);
  spin->SetReadOnly(true);
  spin->SetCanEdit(false);
  spin->GetAlignment()->SetHorz(taRightJustify);
  FilterChangeCounter counter;
  spin->SetOnChange(TNotifyEvent(&counter, &FilterChangeCounter::Changed));
  auto* edit = static_cast<TcxSpinEdit*>(valueEditor(form, column.get()));
  // This local name hides the fixture's own() for the rest of the test. The form is created before
  // it, so nothing here needs the function any more.
  auto* own = static_cast<TcxSpinEditProperties*>(edit->GetActiveProperties());
  EXPECT_EQ(own->GetMaxValue(), 99) << "the column's limits stay";
  EXPECT_FALSE(own->GetReadOnly());
  EXPECT_TRUE(own->CanEdit());
  EXPECT_TRUE(own->ValidateOnEnter());
  EXPECT_EQ(own->GetAlignment()->Horz(), taLeftJustify);
  EXPECT_FALSE(own->OnChange().Assigned());
  EXPECT_GT(own->Buttons()->Count(), 0) << "a spin editor keeps its buttons";
  // The column's own properties are left as they were.
  EXPECT_TRUE(spin->GetReadOnly());
  EXPECT_TRUE(spin->OnChange().Assigned());
}

TEST_F(FilterValueEditorsTest, WithAnEditorListTheListsCachedEditorIsPreparedForEachColumn) {
  TcxInplaceEditList list;
  // The two columns are of the same kind and differ only in their limit, so the list can serve
  // both with one editor, and the limit shows which column that editor was last prepared for.
  auto narrow = make<TcxSpinEditProperties>();
  static_cast<TcxSpinEditProperties*>(narrow.get())->SetMaxValue(9);
  auto wide = make<TcxSpinEditProperties>();
  static_cast<TcxSpinEditProperties*>(wide.get())->SetMaxValue(999);
  TcxFilterEditHelperClass helper = helperFor(narrow.get());
  TcxCustomEdit* first = helper->CreateValueEditor(narrow.get(), &list);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ClassName(), "TcxSpinEdit");
  EXPECT_EQ(list.GetCount(), 1) << "the list owns the editor";
  EXPECT_EQ(static_cast<TcxSpinEditProperties*>(first->GetActiveProperties())->GetMaxValue(), 9);
  // This call prepares the cached editor anew. From here on first and second are the same object
  // and carry the limit 999, so the limit of 9 had to be read before it.
  TcxCustomEdit* second = helper->CreateValueEditor(wide.get(), &list);
  EXPECT_EQ(second, first) << "the cached editor serves again";
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(static_cast<TcxSpinEditProperties*>(second->GetActiveProperties())->GetMaxValue(), 999);
}

TEST_F(FilterValueEditorsTest, CalculatorMoneyTimeAndLookupValueEditorsArePreparedForFiltering) {
  TForm* form = newForm();

  auto calcColumn = make<TcxCalcEditProperties>();
  // Set against the expected result, so that a true value can only come from the preparation and
  // not from the column.
  static_cast<TcxCalcEditProperties*>(calcColumn.get())->SetQuickClose(false);
  auto* calc = valueEditor(form, calcColumn.get(), 10);
  EXPECT_TRUE(static_cast<TcxCustomCalcEditProperties*>(calc->GetActiveProperties())->QuickClose())
      << "the calculator closes on = when it gives a filter value";

  auto moneyColumn = make<TcxCurrencyEditProperties>();
  auto* moneyProps = static_cast<TcxCurrencyEditProperties*>(moneyColumn.get());
  // The limits are nonzero on purpose: 10 and 500 must both come out as 0 in the value editor.
  // Copied limits would keep the user from filtering for an amount outside the column's range.
  moneyProps->SetMinValue(10);
  moneyProps->SetMaxValue(500);
  moneyProps->SetNullable(false);
  moneyProps->SetNullString("sem valor");
  auto* money = valueEditor(form, moneyColumn.get(), 40);
  auto* own = static_cast<TcxCustomCurrencyEditProperties*>(money->GetActiveProperties());
  EXPECT_EQ(own->GetMinValue(), 0) << "any amount may be asked for";
  EXPECT_EQ(own->GetMaxValue(), 0);
  EXPECT_TRUE(own->Nullable());
  EXPECT_EQ(own->NullString(), "");
  EXPECT_EQ(moneyProps->GetMinValue(), 10) << "the column keeps its limits";

  auto timeColumn = make<TcxTimeEditProperties>();
  auto* time = static_cast<TcxCustomTimeEdit*>(valueEditor(form, timeColumn.get(), 70));
  // A new editor might show midnight anyway, so a time of 9:30 is set first and the preparation is
  // run a second time by hand. A time is the fraction of a day, so midnight is 0.
  time->SetTime(EncodeTime(9, 30, 0, 0));
  TcxFilterEditHelperClass timeHelper = helperFor(timeColumn.get());
  timeHelper->InitValueEditor(time, timeColumn.get());
  EXPECT_EQ(time->Time(), 0) << "each preparation starts the time at midnight";

  auto lookupColumn = make<TcxLookupComboBoxProperties>();
  auto* lookupProps = static_cast<TcxLookupComboBoxProperties*>(lookupColumn.get());
  // Both settings are chosen unlike the ones expected below, so the checks prove that the helper
  // overrides the column's.
  lookupProps->SetIncrementalFiltering(false);
  lookupProps->SetDropDownListStyle(lsEditList);
  auto* lookup = valueEditor(form, lookupColumn.get(), 100);
  auto* lookupOwn = static_cast<TcxCustomLookupEditProperties*>(lookup->GetActiveProperties());
  EXPECT_TRUE(lookupOwn->IncrementalFiltering());
  EXPECT_TRUE(lookupOwn->DropDownAutoSize());
  EXPECT_TRUE(lookupOwn->DropDownSizeable());
  EXPECT_EQ(lookupOwn->DropDownListStyle(), lsFixedList) << "only keys of the list can be chosen";
  // The same text and number type go to two helpers: the lookup's accepts them, as the value is a
  // key and not typed text, and the time's refuses them. The difference therefore lies in the
  // helper and not in the type.
  EXPECT_TRUE(helperFor(lookupColumn.get())->CheckValueForType(TcxSmallintValueType::Instance(), Variant(std::string("abc"))))
      << "a lookup key is taken as it is";
  EXPECT_FALSE(helperFor(timeColumn.get())->CheckValueForType(TcxSmallintValueType::Instance(), Variant(std::string("abc"))));
}

TEST_F(FilterValueEditorsTest, ACheckBoxColumnChoosesBetweenItsTwoDisplayTexts) {
  TForm* form = newForm();
  auto column = make<TcxCheckBoxProperties>();
  auto* check = static_cast<TcxCheckBoxProperties*>(column.get());
  // The stored values differ from the display texts, so the checks below can tell whether the
  // helper returned "S", the value, or "Sim", the text.
  check->SetValueChecked(Variant(std::string("S")));
  check->SetValueUnchecked(Variant(std::string("N")));
  check->SetDisplayChecked("Sim");
  check->SetDisplayUnchecked("Não");
  TcxFilterEditHelperClass helper = helperFor(column.get());
  auto* combo = static_cast<TcxComboBox*>(valueEditor(form, column.get()));
  // The order of the entries matters: the helper translates between index and value, with 0 for
  // checked and 1 for unchecked.
  EXPECT_EQ(combo->Properties()->Items()->CommaText(), "Sim,Não");
  EXPECT_EQ(combo->Properties()->DropDownListStyle(), lsFixedList);

  // Both results start out filled, with "x" and 1, so that the empty text and the null prove they
  // are overwritten even when nothing is chosen.
  std::string text = "x";
  Variant value(1);
  helper->GetEditValueAndText(combo, column.get(), text, value);
  EXPECT_TRUE(value.IsNull()) << "nothing chosen gives null";
  EXPECT_EQ(text, "");

  showAndActivate(form);
  focusAndWait(combo);
  // With nothing chosen the index is -1, so the first key press selects entry 0 and the next one
  // entry 1. Each press is waited for, because the key reaches the combo box only through the
  // message queue.
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return combo->GetItemIndex() == 0; }));
  helper->GetEditValueAndText(combo, column.get(), text, value);
  EXPECT_EQ(value.AsString(), "S") << "the first entry is the checked value";
  EXPECT_EQ(text, "Sim");
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return combo->GetItemIndex() == 1; }));
  helper->GetEditValueAndText(combo, column.get(), text, value);
  EXPECT_EQ(value.AsString(), "N");

  // The way back: the helper finds the entry that belongs to the stored value, so "S" selects
  // index 0 again after the keys had left it at 1.
  helper->PutValueIntoEditor(combo, column.get(), Variant(std::string("S")));
  EXPECT_EQ(combo->GetItemIndex(), 0);
  helper->PutValueIntoEditor(combo, column.get(), Null());
  EXPECT_EQ(combo->GetItemIndex(), -1) << "a grayed value selects nothing";
  // Tells the caller to show the chosen text, such as "Sim", and not the stored value "S".
  EXPECT_TRUE(helper->ShowsDisplayValue());
}

TEST_F(FilterValueEditorsTest, ARadioGroupColumnChoosesAmongItsCaptions) {
  TForm* form = newForm();
  auto column = make<TcxRadioGroupProperties>();
  auto* group = static_cast<TcxRadioGroupProperties*>(column.get());
  // The values run one ahead of the positions, 1 to 3 against 0 to 2, so a helper that returned
  // the index in place of the item's value would be noticed.
  const std::pair<const char*, Integer> items[] = {{"Proporcional", 1}, {"Uniforme", 2}, {"Ótima", 3}};
  for (const auto& [caption, v] : items) {
    TcxRadioGroupItem* item = group->Items()->Add();
    item->SetCaption(caption);
    item->SetValue(Variant(v));
  }
  // The default 0 belongs to none of the items, so it can only come from the case where nothing is
  // chosen. A check box column gives null in that case.
  group->SetDefaultValue(Variant(0));
  group->SetDefaultCaption("nenhum");
  TcxFilterEditHelperClass helper = helperFor(column.get());
  auto* combo = static_cast<TcxComboBox*>(valueEditor(form, column.get()));
  EXPECT_EQ(combo->Properties()->Items()->CommaText(), "Proporcional,Uniforme,Ótima");

  std::string text;
  Variant value;
  helper->GetEditValueAndText(combo, column.get(), text, value);
  EXPECT_EQ(value.AsInteger(), 0) << "nothing chosen gives the default value";
  EXPECT_EQ(text, "nenhum");

  showAndActivate(form);
  focusAndWait(combo);
  // Both keys are sent before waiting. The index passes from -1 over 0 to 1, and the wait ends
  // only at the second entry, whose value is 2.
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return combo->GetItemIndex() == 1; }));
  helper->GetEditValueAndText(combo, column.get(), text, value);
  EXPECT_EQ(value.AsInteger(), 2);
  EXPECT_EQ(text, "Uniforme");

  helper->PutValueIntoEditor(combo, column.get(), Variant(3));
  // Value 3 is found at index 2, so the search goes by the items' values and not by position.
  EXPECT_EQ(combo->GetItemIndex(), 2);
}

TEST_F(FilterValueEditorsTest, ADateValueEditorOffersClearAndTodayAndTurnsBadInputIntoNull) {
  TForm* form = newForm();
  auto column = make<TcxDateEditProperties>();
  // The column turns bad input into today's date. In a filter that would silently ask for a day
  // nobody entered, so the value editor must answer with null instead.
  static_cast<TcxDateEditProperties*>(column.get())->SetDateOnError(deToday);
  auto* edit = static_cast<TcxDateEdit*>(valueEditor(form, column.get()));
  auto* own = static_cast<TcxDateEditProperties*>(edit->GetActiveProperties());
  EXPECT_EQ(own->DateButtons(), (TDateButtons{btnClear, btnToday}));
  EXPECT_EQ(own->DateOnError(), deNull);
  EXPECT_EQ(own->InputKind(), ikRegExpr);
  EXPECT_TRUE(own->SaveTime());
}

// ---------------------------------------------------------------------------------------
// Texts.

TEST(FilterControlTexts, EveryTextLoadsAndTheAccentedOnesReadAsWritten) {
  // Every record is loaded through cxGetResourceString, and a text that comes back empty is
  // reported by its identifier, which names the record at fault directly.
  const PResStringRec all[] = {
      &scxFilterControlOK,           &scxFilterControlCancel,         &scxFilterControlFileExtension,
      &scxFilterControlFileFilter,   &scxFilterControlCannotBuild,    &scxFilterDialogCaption,
      &scxFilterControlInvalidValue, &scxFilterDialogUse,             &scxFilterDialogSingleCharacter,
      &scxFilterDialogCharactersSeries, &scxFilterDialogOperationAnd, &scxFilterDialogOperationOr,
      &scxFilterDialogRows,          &scxFilterControlDialogCaption,  &scxFilterControlDialogNewFile,
      &scxFilterControlDialogOpenHint, &scxFilterControlDialogSaveHint, &scxFilterControlDialogSaveAs,
      &scxFilterControlDialogOpen,   &scxFilterControlDialogApply,    &scxFilterBoolOperatorAnd,
      &scxFilterBoolOperatorOr,      &scxFilterBoolOperatorNotAnd,    &scxFilterBoolOperatorNotOr,
      &scxFilterRootButtonCaption,   &scxFilterAddCondition,          &scxFilterAddGroup,
      &scxFilterRemoveRow,           &scxFilterClearAll,              &scxFilterFooterAddCondition,
      &scxFilterGroupCaption,        &scxFilterRootGroupCaption,      &scxFilterControlNullString,
  };
  for (PResStringRec record : all) EXPECT_FALSE(cxGetResourceString(record).empty()) << record->Identifier;
  // The accented texts are compared in full, byte by byte, so the resource and this source must
  // use the same encoding; a letter such as "ã" or "ç" converted on the way would fail. The & in
  // "&Condição" marks the shortcut letter and is part of the text.
  const std::pair<PResStringRec, const char*> accented[] = {
      {&scxFilterControlCannotBuild, "Não pode construir filtro a partir da origem"},
      {&scxFilterControlInvalidValue, "Valor inválido"},
      {&scxFilterDialogCharactersSeries, "representar qualquer série de caracteres"},
      {&scxFilterBoolOperatorNotOr, "OU NÃO"},
      {&scxFilterAddCondition, "Adicionar &Condição"},
      {&scxFilterFooterAddCondition, "pressione o botão para adicionar uma nova condição"},
      {&scxFilterGroupCaption, "aplica as seguintes condições"},
  };
  for (const auto& [record, text] : accented) EXPECT_EQ(cxGetResourceString(record), text);
  EXPECT_EQ(cxGetResourceString(&scxFilterDialogCaption), "Personalizar filtro");
}
