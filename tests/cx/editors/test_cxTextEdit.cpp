// The text editor's settings: shown text through echo, case and number formats, the numeric
// bounds and their validation, the check of typed text against the lookup items, copying,
// change notices and what is stored.
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/editors/cxCheckBox.h"
#include "cx/editors/cxEditRepository.h"
#include "cx/editors/cxMaskEdit.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

TObjectPtr<TcxTextEditProperties> newTextProperties() { return TObjectPtr<TcxTextEditProperties>(New<TcxTextEditProperties>(nullptr)); }

// Settings of a numeric editor (as the spin editor's), for the ranged paths.
class RangedProperties : public TcxCustomTextEditProperties {
public:
  explicit RangedProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {}
  // Answering true is what leads the tests into the number paths: ConvertEditToDisplayValue then
  // formats or refuses values, and ValidateDisplayValue compares with the bounds. With
  // TcxTextEditProperties the same bounds are ignored, as the "50" against a MaxValue of 10 shows.
  bool IsValueRanged() override { return true; }
};

// Settings whose input style a test chooses, as the combo editor maps its list styles.
class StyledProperties : public TcxCustomTextEditProperties {
public:
  explicit StyledProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {}
  // Read afresh on each GetInputStyle call, so a test can switch the style between checks on one
  // object and keep its lookup items and character case.
  TcxTextInputStyle Style = tisFreeText;
  TcxTextInputStyle GetInputStyle() override { return Style; }
};

// An editor that reads its display text as a number, as numeric editors do.
class NumberEdit : public TcxCustomEdit {
public:
  explicit NumberEdit(TComponent* AOwner) : TcxCustomEdit(AOwner) {}
  // Text that is no number gives Null instead of an exception. The validation test depends on
  // this: "abc" and "" arrive at the bounds check as Null and so raise no out-of-bounds error,
  // while "10.01" arrives as the double 10.01.
  void ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) override {
    Extended v;
    if (TryStrToFloat(VarToStr(ADisplayValue), v))
      AEditValue = Variant(static_cast<double>(v));
    else
      AEditValue = Null();
  }
};

// A bound field's defaults, set by the test.
class FieldProvider : public TcxCustomEditDefaultValuesProvider {
public:
  FieldProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
  std::string Format;
  bool HasFormat = false;
  bool GetTextHandler = false;
  Integer Precision = 15;
  Integer MaxLength = 0;
  long double MinValue = 0, MaxValue = 0;
  void DefaultDisplayFormat(std::string& AFormat) override { AFormat = Format; }
  // The argument is ignored, so the answer is the same for either value. HasFormat is also
  // independent of Format, which lets a test claim a display format while the format text is
  // empty.
  bool HasDisplayFormat(bool) override { return HasFormat; }
  bool HasGetTextHandler() override { return GetTextHandler; }
  Integer DefaultPrecision() override { return Precision; }
  Integer DefaultMaxLength() override { return MaxLength; }
  long double DefaultMaxValue() override { return MaxValue; }
  long double DefaultMinValue() override { return MinValue; }
};

// Counts change notices and notes what the settings report about themselves during each one. The
// settings keep a handler bound to this object, so a Notices declared after them dies first; the
// tests therefore clear the handler before they end.
class Notices : public TObject {
public:
  int Count = 0;
  std::vector<bool> FormatChanging;
  TcxCustomTextEditProperties* Watched = nullptr;
  void Changed(TObject*) {
    ++Count;
    // The flag has to be read here, inside the handler, because it is cleared again once the
    // notice returns; a check after the call would see false in any case.
    if (Watched) FormatChanging.push_back(Watched->IsFormatChanging());
  }
  void Listen(TcxCustomTextEditProperties* P) {
    Watched = P;
    P->SetOnPropertiesChanged(TNotifyEvent(this, &Notices::Changed));
  }
};

// A repository item of text-editor settings, to store and load them.
class TextItem : public TcxEditRepositoryItem {
  RTL_DECLARE_CLASS(TextItem, TcxEditRepositoryItem)
public:
  explicit TextItem(TComponent* AOwner) : TcxEditRepositoryItem(AOwner) {}
  TClass GetEditPropertiesClass() override { return TcxTextEditProperties::StaticClass(); }
  TcxTextEditProperties* Text() const { return static_cast<TcxTextEditProperties*>(Properties()); }
};

// Gives the component's stored form as readable text, so a test can search it for property lines.
// It goes through the binary form first, since ObjectBinaryToText converts from that.
std::string storedText(TComponent* C) {
  TMemoryStream binary;
  binary.WriteComponent(C);
  // Writing leaves the position at the end of the stream. Without going back to 0 the conversion
  // would start there and find nothing to read.
  binary.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(&binary, &text);
  return std::string(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size()));
}

// Copies settings by way of their stored form, filling an existing component instead of creating
// one. Whatever is not written to the stream therefore keeps the value it had in Into, which is
// how a lost setting shows up in a test.
void reload(TComponent* From, TComponent* Into) {
  TMemoryStream binary;
  binary.WriteComponent(From);
  binary.SetPosition(0);
  binary.ReadComponent(Into);
}

}  // namespace

RTL_BEGIN_CLASS(TextItem)
RTL_END_CLASS

TEST(cxTextEditProperties, ShownTextAppliesEchoAndCaseToAccentedLetters) {
  struct Row {
    TcxEditEchoMode Echo;
    TEditCharCase Case;
    std::string Value, Shown;
  } rows[] = {
      {eemNormal, ecNormal, "Ação Única", "Ação Única"},
      {eemNormal, ecUpperCase, "ação única çé", "AÇÃO ÚNICA ÇÉ"},
      {eemNormal, ecLowerCase, "AÇÃO ÚNICA ÇÉ", "ação única çé"},
      // Password echo shows one star per character and never converts the case.
      {eemPassword, ecUpperCase, "abc", "***"},
      {eemPassword, ecNormal, "çã", "**"},
      {eemPassword, ecNormal, "", ""},
  };
  for (const Row& r : rows) {
    auto p = newTextProperties();
    p->SetEchoMode(r.Echo);
    p->SetCharCase(r.Case);
    // Starts with a wrong text so that the row with the empty value proves something: if
    // GetDisplayText left its output alone for "", the comparison would find "stale".
    std::string shown = "stale";
    p->GetDisplayText(Variant(r.Value), shown);
    EXPECT_EQ(shown, r.Shown) << "value \"" << r.Value << "\" echo " << r.Echo << " case " << r.Case;
  }
  // Non-text values show their plain text; Null shows nothing.
  auto p = newTextProperties();
  // One variable serves both calls on purpose. It still holds "42" when Null is converted, so the
  // second check shows that Null clears the output.
  std::string shown;
  p->GetDisplayText(Variant(42), shown);
  EXPECT_EQ(shown, "42");
  p->GetDisplayText(Null(), shown);
  EXPECT_EQ(shown, "");
}

TEST(cxTextEditProperties, RangedValuesShowThroughDisplayAndEditFormats) {
  TObjectPtr<RangedProperties> p(New<RangedProperties>(nullptr));
  Variant shown;
  // The last argument tells whether the editor has the focus. The steps build on one object: the
  // first runs before a format is assigned, the later ones with "0.00", which turns 2.5 into
  // "2.50".
  p->ConvertEditToDisplayValue(Variant(2.5), shown, false);
  EXPECT_EQ(VarToStr(shown), "2.5") << "no format: the general format";
  p->SetDisplayFormat("0.00");
  p->ConvertEditToDisplayValue(Variant(2.5), shown, false);
  EXPECT_EQ(VarToStr(shown), "2.50") << "unfocused: the display format";
  p->ConvertEditToDisplayValue(Variant("2.5"), shown, false);
  EXPECT_EQ(VarToStr(shown), "2.50") << "a numeric text is formatted too";
  p->ConvertEditToDisplayValue(Variant(2.5), shown, true);
  EXPECT_EQ(VarToStr(shown), "2.50") << "focused: an assigned format is the edit format";

  TObjectPtr<RangedProperties> plain(New<RangedProperties>(nullptr));
  plain->ConvertEditToDisplayValue(Variant(1.0 / 3.0), shown, true);
  EXPECT_EQ(VarToStr(shown), "0.333333333333333") << "focused without format and field: 15 digits";
  for (const Variant& empty : {Null(), Variant(std::string())}) {
    // Filled with 7 before each empty value, so a conversion that returned without writing its
    // result would show "7" and fail.
    shown = Variant(7);
    plain->ConvertEditToDisplayValue(empty, shown, false);
    EXPECT_EQ(VarToStr(shown), "");
  }
}

TEST(cxTextEditProperties, FocusedNumbersFollowTheBoundField) {
  FieldProvider field;
  field._AddRef();  // held on the stack; the properties' reference must not free it
  TObjectPtr<RangedProperties> p(New<RangedProperties>(nullptr));
  p->SetDefaultValuesProvider(&field);
  Variant shown;

  // HasFormat is still false here, so the format text alone is enough to be used: "#,##0.0" groups
  // the thousands and rounds to one decimal, turning 1234.56 into "1,234.6".
  field.Format = "#,##0.0";
  p->ConvertEditToDisplayValue(Variant(1234.56), shown, true);
  EXPECT_EQ(VarToStr(shown), "1,234.6") << "the field's display format while editing";
  p->ConvertEditToDisplayValue(Variant(1234.56), shown, false);
  EXPECT_EQ(VarToStr(shown), "1,234.6") << "an unassigned DisplayFormat falls back to the field's";

  // An empty format text together with HasFormat leads to the currency case. The result "2.50" has
  // two decimals, where a general format with the precision of 10 would give "2.5".
  field.Format.clear();
  field.HasFormat = true;
  field.Precision = 10;
  p->ConvertEditToDisplayValue(Variant(2.5), shown, true);
  EXPECT_EQ(VarToStr(shown), "2.50") << "a currency field: fixed with the currency decimals";

  // The format is set as well, to show which one wins: applied, "0.000" would give "2.500", but
  // the text handler takes precedence and the value stays "2.5".
  field.GetTextHandler = true;
  field.Format = "0.000";
  p->ConvertEditToDisplayValue(Variant(2.5), shown, true);
  EXPECT_EQ(VarToStr(shown), "2.5") << "a field with a text handler leaves the value unformatted";

  // The field still offers "0.000" from the step above. Getting "2.5" and not "2.500" shows that
  // an assigned empty format differs from one never assigned, which would fall back to the field.
  p->SetDisplayFormat("");
  field.GetTextHandler = false;
  p->ConvertEditToDisplayValue(Variant(2.5), shown, false);
  EXPECT_EQ(VarToStr(shown), "2.5") << "an assigned empty format beats the field's";
  // Drops the reference to the field while it is still alive. The field is a stack object, so the
  // settings must not keep using it.
  p->SetDefaultValuesProvider(nullptr);
}

TEST(cxTextEditProperties, ARangedEditorRefusesValuesThatAreNoNumbers) {
  TObjectPtr<RangedProperties> p(New<RangedProperties>(nullptr));
  Variant shown;
  // Written as try and catch because the message is checked too, which EXPECT_THROW alone does not
  // do. An exception of another type is not caught here and fails the test.
  try {
    p->ConvertEditToDisplayValue(Variant(true), shown, false);
    ADD_FAILURE() << "a Boolean was converted";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Não pode converter para um valor numérico");
  }
  EXPECT_THROW(p->ConvertEditToDisplayValue(Variant("abc"), shown, false), Exception);
  // The shown text of an invalid value never fails: a plain text editor shows it as is.
  auto text = newTextProperties();
  std::string s;
  text->GetDisplayText(Variant(true), s);
  // The wording of a Boolean as text is left open; what counts is that the plain editor gives some
  // text for the value the ranged editor refuses.
  EXPECT_FALSE(s.empty());
}

TEST(cxTextEditProperties, BoundSettersKeepMinBelowMax) {
  auto p = newTextProperties();
  // The steps depend on each other. A bound is compared with the opposite one only if that one is
  // assigned, so -5 is accepted here although the unassigned MinValue reads 0, and the following
  // MinValue of 10 is then cut down to -5.
  p->SetMaxValue(-5);
  EXPECT_EQ(p->GetMaxValue(), -5) << "with MinValue unassigned any MaxValue is stored";
  p->SetMinValue(10);
  EXPECT_EQ(p->GetMinValue(), -5) << "MinValue above the assigned MaxValue takes MaxValue";
  // MaxValue has to be raised first. With it still at -5, SetMinValue(10) would be cut down to -5
  // again, and the MaxValue of 3 below would not meet a lower bound of 10.
  p->SetMaxValue(100);
  p->SetMinValue(10);
  p->SetMaxValue(3);
  EXPECT_EQ(p->GetMaxValue(), 10) << "MaxValue below the assigned MinValue takes MinValue";
  // A bound that was replaced by the opposite one still counts as assigned and is stored; here
  // that is the MaxValue of 10 that came from asking for 3.
  EXPECT_TRUE(p->IsMinValueStored());
  EXPECT_TRUE(p->IsMaxValueStored());
  EXPECT_FALSE(p->IsDisplayFormatStored());

  p->SetMaxLength(-3);
  EXPECT_EQ(p->GetMaxLength(), 0) << "a negative length means none";
  // The value 0 is stored although it means no limit: being assigned is tracked apart from the
  // value, as with the bounds.
  EXPECT_TRUE(p->IsMaxLengthStored());
}

TEST(cxTextEditProperties, ClampingUsesInclusiveBoundsOnlyForANonEmptyRange) {
  auto p = newTextProperties();
  Variant out;
  // An empty range switches clamping off instead of forcing values to 0. The output is a separate
  // variant, so it must be filled even when the value passes unchanged.
  p->ClampValueToBounds(Variant(-7), out);
  EXPECT_EQ(static_cast<int>(out), -7) << "MinValue = MaxValue = 0: nothing is clamped";
  p->SetMinValue(1);
  p->SetMaxValue(10);
  // With the range 1 to 10, the bounds themselves and 5.5 pass as they are, 0 rises to 1 and 11
  // falls to 10. The text "99" is not clamped although its number is too large, and Null stays
  // empty.
  struct Row {
    Variant In;
    std::string Out;
  } rows[] = {{Variant(0), "1"}, {Variant(1), "1"}, {Variant(5.5), "5.5"}, {Variant(10), "10"},
              {Variant(11), "10"}, {Variant("99"), "99"}, {Null(), ""}};
  for (const Row& r : rows) {
    p->ClampValueToBounds(r.In, out);
    EXPECT_EQ(VarToStr(out), r.Out) << "in " << VarToStr(r.In);
  }
}

TEST(cxTextEditProperties, ValidationReportsOutOfBoundsOnlyForARangedEditor) {
  TObjectPtr<NumberEdit> edit(New<NumberEdit>(nullptr));
  TObjectPtr<RangedProperties> p(New<RangedProperties>(nullptr));
  // The Error column applies to the second loop, where the range is 0 to 10. Both ends are valid,
  // so "0" and "10" pass while "-0.5" and "10.01" fail. The editor turns "abc" and "" into Null,
  // which is not compared with the bounds.
  struct Row {
    std::string Text;
    bool Error;
  } rows[] = {{"5", false}, {"0", false}, {"10", false}, {"-0.5", true}, {"10.01", true}, {"abc", false}, {"", false}};

  // No range (both 0): nothing is checked.
  for (const Row& r : rows) {
    Variant v(r.Text);
    std::string err;
    bool error = false;
    p->ValidateDisplayValue(v, err, error, edit.get());
    EXPECT_FALSE(error) << r.Text;
  }
  // Assigning one bound is enough to make the range count. MinValue stays unassigned at 0 and
  // still acts as the lower limit, which is why "-0.5" is now reported.
  p->SetMaxValue(10);
  for (const Row& r : rows) {
    Variant v(r.Text);
    std::string err;
    bool error = false;
    p->ValidateDisplayValue(v, err, error, edit.get());
    EXPECT_EQ(error, r.Error) << "text \"" << r.Text << "\"";
    if (r.Error) {
      EXPECT_EQ(err, "Value out of bounds");
    }
    EXPECT_EQ(VarToStr(v), r.Text) << "the value itself is not changed";
  }
  // A plain text editor has no range even with bounds set.
  auto text = newTextProperties();
  text->SetMaxValue(10);
  Variant v("50");
  std::string err;
  bool error = false;
  text->ValidateDisplayValue(v, err, error, edit.get());
  EXPECT_FALSE(error);
}

TEST(cxTextEditProperties, ListStylesAcceptOnlyLookupItemsAndTakeTheCase) {
  TObjectPtr<StyledProperties> p(New<StyledProperties>(nullptr));
  p->LookupItems()->SetText("Coração\r\nMaçã\r\n");
  p->SetCharCase(ecUpperCase);
  // Result is the value after the check, as IsEditValueValid changes its argument. An accepted
  // text takes the upper case of CharCase, so "maçã" ends as "MAÇÃ" and not as the item's "Maçã";
  // a refused one keeps what was typed.
  struct Row {
    TcxTextInputStyle Style;
    std::string Text;
    bool Valid;
    std::string Result;
  } rows[] = {
      {tisListText, "maçã", true, "MAÇÃ"},        // differs only in case (accents included)
      {tisFixedList, "CORAÇÃO", true, "CORAÇÃO"},
      {tisListText, "", true, ""},                // empty text is always valid
      {tisFixedList, "pera", false, "pera"},      // refused: unchanged
      {tisFreeText, "pera", true, "PERA"},
  };
  for (const Row& r : rows) {
    p->Style = r.Style;
    Variant v(r.Text);
    EXPECT_EQ(p->IsEditValueValid(v), r.Valid) << r.Text << " style " << r.Style;
    EXPECT_EQ(VarToStr(v), r.Result) << r.Text << " style " << r.Style;
  }
  p->Style = tisFixedList;
  // The list has no item "12" and the strictest style is set, so text would be refused here. The
  // number passes because the lookup applies to text values.
  Variant number(12);
  EXPECT_TRUE(p->IsEditValueValid(number)) << "non-text values are not checked";
  Variant null = Null();
  EXPECT_TRUE(p->IsEditValueValid(null));
}

TEST(cxTextEditProperties, InputStyleAndCapabilities) {
  auto p = newTextProperties();
  EXPECT_EQ(p->GetInputStyle(), tisFreeText);
  EXPECT_TRUE(p->CanResetEditValue());
  EXPECT_EQ(p->GetCapabilities(), 174);
  // Adding a button raises the result from 174 to 190, a difference of 16. That is the single bit
  // 0x10; the other bits stay as they were.
  p->Buttons()->Add();
  EXPECT_EQ(p->GetCapabilities(), 190);
  // Hiding the cursor makes the editor one without typing. The input style becomes tisNoEdit, and
  // with it the edit value can no longer be reset.
  p->SetHideCursor(true);
  EXPECT_EQ(p->GetInputStyle(), tisNoEdit);
  EXPECT_FALSE(p->CanResetEditValue());
  EXPECT_EQ(p->GetEditValueKind(true), evsText);
  EXPECT_EQ(p->GetEditValueKind(false), evsText);
}

TEST(cxTextEditProperties, SettersNotifyOnlyOnChange) {
  auto p = newTextProperties();
  Notices n;
  n.Listen(p.get());
  // These calls set the values the new settings already have, so this block also pins down those
  // defaults: changing one of them makes the count differ from 0.
  p->SetCharCase(ecNormal);
  p->SetEchoMode(eemNormal);
  p->SetHideSelection(true);
  p->SetOEMConvert(false);
  p->SetFixedListIncrementalSearch(false);  // not the fixed-list style: no notice
  EXPECT_EQ(n.Count, 0);
  p->SetCharCase(ecUpperCase);
  p->SetMaxLength(5);
  p->SetMaxLength(5);
  // The first call counts as a change although the text stays empty, because the format goes from
  // unassigned to assigned. The second changes nothing. Together with case, length and the new
  // item that makes 4 notices.
  p->SetDisplayFormat("");
  p->SetDisplayFormat("");
  p->LookupItems()->Add("x");
  EXPECT_EQ(n.Count, 4) << "case, length, format once each, and the item list";

  // A locale change raises one notice with IsFormatChanging set, cleared afterwards.
  n.FormatChanging.clear();
  cxGetFormatController()->NotifyListeners();
  ASSERT_EQ(n.FormatChanging.size(), 1u) << "the properties listen to the format controller";
  EXPECT_TRUE(n.FormatChanging[0]);
  EXPECT_FALSE(p->IsFormatChanging());
  // The Notices object is declared after the settings and is destroyed before them. Clearing the
  // handler keeps the settings from holding a call into an object that is gone.
  p->SetOnPropertiesChanged(TNotifyEvent());
}

TEST(cxTextEditProperties, AFailingChangeNoticeStillClearsTheFormatFlag) {
  struct Thrower : public TObject {
    void Changed(TObject*) { throw Exception("boom"); }
  } thrower;
  auto p = newTextProperties();
  p->SetOnPropertiesChanged(TNotifyEvent(&thrower, &Thrower::Changed));
  // Called directly instead of through the format controller, so the exception comes from this
  // object's own notice. The flag must be cleared even when the handler throws, or the settings
  // would go on reporting a format change.
  EXPECT_THROW(p->FormatChanged(), Exception);
  EXPECT_FALSE(p->IsFormatChanging());
  p->SetOnPropertiesChanged(TNotifyEvent());
}

TEST(cxTextEditProperties, AssignCopiesEverythingWithOneNotice) {
  auto source = newTextProperties();
  source->SetCharCase(ecLowerCase);
  source->SetEchoMode(eemPassword);
  source->SetHideSelection(false);
  source->SetOEMConvert(true);
  source->SetMaxLength(12);
  source->SetImmediateUpdateText(true);
  source->SetMinValue(2);
  TcxValidChars chars;
  // The set is indexed by byte value. Where char is signed, '\xE7' is negative, so the cast to
  // unsigned char is needed to get the index 0xE7, 231.
  chars.set(static_cast<unsigned char>('\xE7'));
  source->SetValidChars(chars);
  source->LookupItems()->SetText("zeta\r\nalfa\r\nmeio\r\n");

  auto target = newTextProperties();
  // The target gets exactly what the source lacks: a MaxValue, a display format and sorting. The
  // copy must take these back to unassigned or off, not merely add what the source has set.
  target->SetMaxValue(50);
  target->SetDisplayFormat("0.0");
  target->SetLookupItemsSorted(true);
  Notices n;
  n.Listen(target.get());
  target->Assign(source.get());
  target->SetOnPropertiesChanged(TNotifyEvent());
  // Many settings change in the copy, yet a single notice arrives. Changes are held back while
  // copying and reported together at the end.
  EXPECT_EQ(n.Count, 1);
  EXPECT_EQ(target->CharCase(), ecLowerCase);
  EXPECT_EQ(target->EchoMode(), eemPassword);
  EXPECT_FALSE(target->HideSelection());
  EXPECT_TRUE(target->OEMConvert());
  EXPECT_EQ(target->GetMaxLength(), 12);
  EXPECT_TRUE(target->ImmediateUpdateText());
  EXPECT_TRUE(target->ValidChars().test(0xE7));
  EXPECT_TRUE(target->IsMinValueStored());
  EXPECT_EQ(target->GetMinValue(), 2);
  EXPECT_FALSE(target->IsMaxValueStored()) << "unassigned in the source: unassigned in the copy";
  EXPECT_FALSE(target->IsDisplayFormatStored());
  EXPECT_FALSE(target->GetLookupItemsSorted());
  // Sorting must be off before the items go in. If the target still sorted, the list would read
  // alfa, meio, zeta.
  EXPECT_EQ(target->LookupItems()->Text(), "zeta\r\nalfa\r\nmeio\r\n") << "the source's order";
}

// The one change notice of a copy comes when the copy ends; a handler that fails there
// fails the copy (and nothing else), for each kind of editor settings.
TEST(cxTextEditProperties, AFailingNoticeAtTheEndOfACopyFailsTheCopy) {
  struct Thrower : public TObject {
    // Throws a derived exception type, so the test can check that this very type comes out of
    // Assign and is not replaced on the way.
    void Changed(TObject*) { throw EConvertError("aviso falhou"); }
  } thrower;
  using Make = TObjectPtr<TcxCustomEditProperties> (*)();
  // Each entry is a function that creates fresh settings, because the loop needs a source and a
  // target of the same kind. The lambdas capture nothing, which is what allows them to be stored
  // as plain function pointers.
  const std::vector<std::pair<const char*, Make>> kinds = {
      {"text", [] { return TObjectPtr<TcxCustomEditProperties>(New<TcxTextEditProperties>(nullptr)); }},
      {"mask", [] { return TObjectPtr<TcxCustomEditProperties>(New<TcxMaskEditProperties>(nullptr)); }},
      {"check box", [] { return TObjectPtr<TcxCustomEditProperties>(New<TcxCheckBoxProperties>(nullptr)); }}};
  for (const auto& [name, make] : kinds) {
    SCOPED_TRACE(name);
    auto source = make();
    // The one setting changed in the source. Finding it on the target afterwards shows that the
    // copy was complete when the handler threw.
    source->SetAutoSelect(false);
    auto target = make();
    target->SetOnPropertiesChanged(TNotifyEvent(&thrower, &Thrower::Changed));
    EXPECT_THROW(target->Assign(source.get()), EConvertError);
    EXPECT_FALSE(target->AutoSelect()) << "the copy was made before the notice";
    EXPECT_FALSE(target->IsChangeLocked()) << "the settings are not left locked";
    target->SetOnPropertiesChanged(TNotifyEvent());
  }
}

TEST(cxTextEditProperties, StoredFormKeepsAnAssignedEmptyDisplayFormat) {
  TObjectPtr<TextItem> item(New<TextItem>(nullptr));
  item->SetName("Item");
  item->Text()->SetCharCase(ecUpperCase);
  item->Text()->SetMaxLength(8);
  item->Text()->LookupItems()->Add("Sim");
  const std::string plain = storedText(item.get());
  EXPECT_EQ(plain.find("IsDisplayFormatAssigned"), std::string::npos) << plain;
  for (const char* line : {"Properties.CharCase = ecUpperCase", "Properties.MaxLength = 8", "'Sim'"})
    EXPECT_NE(plain.find(line), std::string::npos) << "missing " << line << " in:\n" << plain;
  EXPECT_EQ(plain.find("HideSelection"), std::string::npos) << "defaults are not stored:\n" << plain;

  // An empty text looks the same as the default, which is not written. The separate flag is what
  // carries the assignment through storing, and the reload below relies on it.
  item->Text()->SetDisplayFormat("");
  EXPECT_NE(storedText(item.get()).find("Properties.IsDisplayFormatAssigned = True"), std::string::npos);

  TObjectPtr<TextItem> copy(New<TextItem>(nullptr));
  reload(item.get(), copy.get());
  EXPECT_TRUE(copy->Text()->IsDisplayFormatStored());
  EXPECT_EQ(copy->Text()->CharCase(), ecUpperCase);
  EXPECT_EQ(copy->Text()->GetMaxLength(), 8);
  EXPECT_EQ(copy->Text()->LookupItems()->Count(), 1);
}

TEST(cxTextEditProperties, LookupItemsMatchWithoutCaseInListOrder) {
  auto p = newTextProperties();
  // Matching compares the whole text: case is ignored, accented letters included, but "Eden" is
  // not "Éden" and "Árvores" is not the item "Árvore" with something added.
  p->LookupItems()->SetText("Éden\r\nÁrvore\r\n");
  EXPECT_TRUE(p->IsLookupItem("éden"));
  EXPECT_TRUE(p->IsLookupItem("ÁRVORE"));
  EXPECT_FALSE(p->IsLookupItem("Eden")) << "an accent is no case difference";
  EXPECT_FALSE(p->IsLookupItem("Árvores"));

  struct Log : public TObject {
    std::string Seen;
    void New(TObject*, const std::string& AText) { Seen = AText; }
  } log;
  p->FireNewLookupDisplayText(p.get(), "x");  // unassigned: nothing
  p->SetOnNewLookupDisplayText(TcxNewLookupDisplayTextEvent(&log, &Log::New));
  p->FireNewLookupDisplayText(p.get(), "nova");
  EXPECT_EQ(log.Seen, "nova");
}

TEST(cxTextEditProperties, DisplayValuesCompareByShownTextWithCase) {
  auto a = newTextProperties();
  auto b = newTextProperties();
  b->SetCharCase(ecUpperCase);
  // Both sides are turned into shown text by their own settings before comparing: "ABC" stays as
  // it is, and "abc" becomes "ABC" through the upper case of b. The comparison itself respects
  // case, so the next check fails.
  EXPECT_TRUE(a->CompareDisplayValues(Variant("ABC"), b.get(), Variant("abc"))) << "each through its own case";
  EXPECT_FALSE(a->CompareDisplayValues(Variant("abc"), a.get(), Variant("ABC")));
  TObjectPtr<TcxCustomEditProperties> other(New<TcxCustomEditProperties>(nullptr));
  // Equal values are not enough. Settings of the base kind are no text-editor settings, and the
  // comparison gives false even for "abc" against "abc".
  EXPECT_FALSE(a->CompareDisplayValues(Variant("abc"), other.get(), Variant("abc")));
}

TEST(cxTextEditProperties, IsRegisteredAsAnEditor) {
  TcxRegisteredClasses* registry = cxGetEditorRegistry();
  EXPECT_EQ(registry->GetDescriptionByClass(TcxTextEditProperties::StaticClass()),
            "TextEdit|Represents a single line text editor");
}

// =======================================================================================
// Lookup data and the edit list box.
// =======================================================================================

namespace {

// Properties whose input style and page size a test chooses.
class LookupProperties : public TcxCustomTextEditProperties {
  // The class declaration is needed because the editor below names its settings by class, through
  // StaticClass, instead of receiving a finished object.
  RTL_DECLARE_CLASS(LookupProperties, TcxCustomTextEditProperties)
public:
  explicit LookupProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {}
  TcxTextInputStyle Style = tisFreeText;
  TcxTextInputStyle GetInputStyle() override { return Style; }
};

// An editor showing a text the test sets; it records its lookup-typing flag.
class LookupEdit : public TcxCustomEdit, public TextLookupOwner {
  RTL_DECLARE_CLASS(LookupEdit, TcxCustomEdit)
public:
  explicit LookupEdit(TComponent* AOwner) : TcxCustomEdit(AOwner) {}
  TClass GetPropertiesClass() override { return LookupProperties::StaticClass(); }
  // Returns what the test put into Shown, not a text worked out from the edit value. Choosing an
  // item does not change it, so a test that needs the editor to have taken the text sets it by
  // hand.
  std::string GetDisplayText() override { return Shown; }
  void SetLookupTyping(bool Value) override { Typing = Value; }
  // The cast relies on GetPropertiesClass above, which makes this editor's settings
  // LookupProperties.
  LookupProperties* Props() { return static_cast<LookupProperties*>(GetActiveProperties()); }
  std::string Shown;
  bool Typing = false;
};

// A list whose rows show the lookup items.
class ItemsListBox : public TcxCustomEditListBox {
  RTL_DECLARE_CLASS(ItemsListBox, TcxCustomEditListBox)
public:
  explicit ItemsListBox(TComponent* AOwner) : TcxCustomEditListBox(AOwner) {}
  // Static because the lookup data creates the list from its class, which leaves a test no place
  // to hand over a pointer. Set it before AttachList and clear it before the lookup data goes;
  // while it is null the rows are empty texts.
  static inline TcxCustomTextEditLookupData* Source = nullptr;
  std::string GetItemText(Integer AIndex) override {
    std::string s;
    if (Source) Source->GetItem(AIndex, s);
    return s;
  }
};

// Lookup data of a drop-down editor, with a list box.
class ListLookupData : public TcxCustomTextEditLookupData {
  RTL_DECLARE_CLASS(ListLookupData, TcxCustomTextEditLookupData)
public:
  explicit ListLookupData(TcxCustomEdit* AEdit) : TcxCustomTextEditLookupData(AEdit) {}
  TClass GetListBoxClass() override { return ItemsListBox::StaticClass(); }
};

// Counts the chosen items and what the editor's typing flag was meanwhile.
class ChosenLog : public TObject {
public:
  int Count = 0;
  bool TypingSeen = false;
  LookupEdit* Edit = nullptr;
  void Chosen(TObject*) {
    ++Count;
    // Takes the editor's flag at the moment of the event, since it is set before the handler runs
    // and cleared afterwards.
    TypingSeen = Edit && Edit->Typing;
  }
};

class LookupTest : public GuiTest {
protected:
  // The editor comes first because the lookup data is built on it and searches the items of its
  // settings. TearDown releases them in the opposite order, so the lookup data never outlives its
  // editor.
  void SetUp() override {
    GuiTest::SetUp();
    edit.reset(New<LookupEdit>(nullptr));
    // The keys are the positions 0 to 3. Items 0 and 2 both begin with "ma" but in different case,
    // which the prefix search uses to test moving on to a second match.
    edit->Props()->LookupItems()->SetText("Maçã\r\nPera\r\nMAmão\r\nUva\r\n");
    data.reset(New<TcxCustomTextEditLookupData>(static_cast<TcxCustomEdit*>(edit.get())));
    log.Edit = edit.get();
    data->SetOnItemChosen(TNotifyEvent(&log, &ChosenLog::Chosen));
  }
  void TearDown() override {
    data.reset();
    edit.reset();
    GuiTest::TearDown();
  }
  TObjectPtr<LookupEdit> edit;
  TObjectPtr<TcxCustomTextEditLookupData> data;
  ChosenLog log;
};

}  // namespace

RTL_IMPLEMENT_CLASS(LookupProperties)
RTL_IMPLEMENT_CLASS(LookupEdit)
RTL_IMPLEMENT_CLASS(ItemsListBox)
RTL_IMPLEMENT_CLASS(ListLookupData)

TEST_F(LookupTest, PrefixSearchKeepsTheItemsCaseAndDoesNotWrap) {
  // The text goes in as typed and comes back as the matched part in the item's own spelling; the
  // tail receives the rest. So "ma" gives "Ma" and "çã" from the item "Maçã".
  std::string text = "ma", tail;
  ASSERT_TRUE(data->FindMatch(text, tail, false));
  EXPECT_EQ(text, "Ma");
  EXPECT_EQ(tail, "çã");
  EXPECT_EQ(data->CurrentKey(), 0);

  // Set again before each search, because the last one replaced the typed text with the item's
  // spelling.
  text = "ma";
  ASSERT_TRUE(data->FindMatchFrom(text, tail, true, false)) << "from the current item: the third";
  EXPECT_EQ(text, "MA");
  EXPECT_EQ(tail, "mão");
  EXPECT_EQ(data->CurrentKey(), 2);

  text = "ma";
  EXPECT_FALSE(data->FindMatchFrom(text, tail, true, false)) << "no wrap-around after the last match";
  EXPECT_EQ(data->CurrentKey(), -1) << "free text: a failed search clears the key";

  text = "MAÇ";
  ASSERT_TRUE(data->FindMatch(text, tail, false)) << "accented letters match without case";
  EXPECT_EQ(text, "Maç");
}

TEST_F(LookupTest, AFailedSearchResetsTheKeyByInputStyle) {
  // Each search starts from key 1 and fails. Free text loses the key in any case; the two list
  // styles keep it unless a reset is asked for. "Perambular" begins with the item "Pera", but a
  // match needs the item to begin with the typed text, not the other way round.
  struct Row {
    TcxTextInputStyle Style;
    std::string Text;
    bool ResetOnFail;
    Integer KeyAfter;
  } rows[] = {
      {tisFreeText, "Perambular", false, -1},  // longer than every item
      {tisFixedList, "Perambular", false, 1},
      {tisFixedList, "Perambular", true, -1},
      {tisListText, "xyz", false, 1},
      {tisListText, "xyz", true, -1},
  };
  for (const Row& r : rows) {
    edit->Props()->Style = r.Style;
    data->SelectKeyIndex(1);
    std::string text = r.Text, tail = "untouched";
    EXPECT_FALSE(data->FindMatch(text, tail, r.ResetOnFail));
    EXPECT_EQ(data->CurrentKey(), r.KeyAfter) << r.Text << " style " << r.Style << " reset " << r.ResetOnFail;
    EXPECT_EQ(tail, "untouched");
  }
  // No items: nothing happens at all.
  edit->Props()->LookupItems()->Clear();
  std::string text = "a", tail;
  EXPECT_FALSE(data->FindMatch(text, tail, true));
  EXPECT_TRUE(data->IsEmpty());
}

TEST_F(LookupTest, NavigationSteps) {
  // Ten items, page size 8.
  edit->Props()->LookupItems()->SetText("0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n");
  // A page step moves 7 rows, one less than the page size: 9 goes up to 2 and 1 goes down to 8. A
  // step past the end stops there, so 5 goes down to 9 even when circular; wrapping happens from
  // the end itself, 9 to 0. From -1, page down lands on 7, while page up stays unless circular.
  struct Row {
    Integer From;
    TcxLookupNavigation Dir;
    bool Circular;
    Integer To;
  } rows[] = {
      {5, lnFirst, false, 0},     {5, lnLast, false, 9},      {9, lnNext, false, 9},     {9, lnNext, true, 0},
      {3, lnNext, false, 4},      {0, lnPrevious, false, 0},  {0, lnPrevious, true, 9},  {-1, lnPageUp, false, -1},
      {-1, lnPageUp, true, 9},    {5, lnPageUp, false, 0},    {9, lnPageUp, true, 2},    {0, lnPageUp, true, 9},
      {-1, lnPageDown, false, 7}, {1, lnPageDown, false, 8},  {5, lnPageDown, true, 9},  {9, lnPageDown, true, 0},
      {9, lnPageDown, false, 9},  {-1, lnNext, false, 0},
  };
  for (const Row& r : rows) {
    data->SelectKeyIndex(r.From);
    data->Navigate(r.Dir, r.Circular);
    EXPECT_EQ(data->CurrentKey(), r.To) << "from " << r.From << " dir " << r.Dir << " circular " << r.Circular;
    // No list is attached to this lookup data, so the row and the key move together. With an open
    // list they can differ.
    EXPECT_EQ(data->ItemIndex(), r.To);
  }
}

TEST_F(LookupTest, ChoosingAKeyRaisesItemChosenWhileTyping) {
  Variant key;
  std::string text;
  // Valid keys run from 0 to the item count less one. With four items, -1 and 4 lie just outside
  // and give an empty text instead of failing.
  data->GetKeyText(Variant(-1), text);
  EXPECT_EQ(text, "");
  data->GetKeyText(Variant(4), text);
  EXPECT_EQ(text, "") << "the item count is no key";
  data->GetKeyText(Variant(1), text);
  EXPECT_EQ(text, "Pera");

  data->SetKeyValue(Variant(1));
  EXPECT_EQ(log.Count, 1);
  EXPECT_TRUE(log.TypingSeen) << "the editor's lookup-typing flag is set meanwhile";
  EXPECT_FALSE(edit->Typing) << "and cleared afterwards";
  data->GetKeyValue(key);
  EXPECT_EQ(static_cast<int>(key), 1);

  edit->Shown = "Pera";
  data->SetKeyValue(Variant(1));
  EXPECT_EQ(log.Count, 1) << "same key and the editor shows it: no event";
  // The comparison with the editor's text respects case, unlike the item search. That lets
  // choosing the same key again correct "pera" to the item's "Pera".
  edit->Shown = "pera";
  data->SetKeyValue(Variant(1));
  EXPECT_EQ(log.Count, 2) << "same key, text differing in case: the item's text is applied";

  data->SetKeyValue(Variant(99));
  EXPECT_EQ(data->CurrentKey(), 1) << "a key outside the items is ignored";
}

TEST_F(LookupTest, SyncFollowsTheEditorsTextWithoutChangingIt) {
  edit->Shown = "uva";
  // Finds the item for the text already shown and moves the key to it: "uva" matches "Uva" at
  // position 3. The editor's text keeps its lower case.
  data->SyncWithText();
  EXPECT_EQ(data->CurrentKey(), 3);
  EXPECT_EQ(edit->Shown, "uva");
  EXPECT_TRUE(data->HasItem("UVA"));
  EXPECT_FALSE(data->HasItem("uvas"));
}

TEST_F(LookupTest, AnOpenListMovesOnlyTheSelectionUntilApplied) {
  TObjectPtr<ListLookupData> listData(New<ListLookupData>(static_cast<TcxCustomEdit*>(edit.get())));
  listData->SetOnItemChosen(TNotifyEvent(&log, &ChosenLog::Chosen));
  // Must be set before the list is attached, as the rows ask it for their texts.
  ItemsListBox::Source = listData.get();
  TForm* form = own(New<TForm>(nullptr, 0));
  form->SetBounds(80, 80, 240, 200);
  EXPECT_EQ(listData->GetList(), nullptr);
  listData->AttachList(form);
  TcxCustomEditListBox* list = listData->GetList();
  ASSERT_NE(list, nullptr);
  listData->SetListBounds(TRect{10, 10, 150, 150});
  // A pointer that happened to rest on the list would select the row under it and upset the row
  // numbers checked after Navigate.
  moveMouseTo(TPoint{1000, 900});  // away from the list: no hot tracking yet
  showAndActivate(form);
  pumpFor(50);
  EXPECT_EQ(list->Items()->Count(), 4) << "one row per item";
  EXPECT_EQ(list->Style(), lbOwnerDrawVariable);

  // Starting from -1, with nothing selected, two steps lead to row 0 and then to row 1.
  listData->Navigate(lnNext, false);
  listData->Navigate(lnNext, false);
  EXPECT_EQ(listData->ItemIndex(), 1);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(listData->CurrentKey(), -1) << "the key waits for the list to close";
  EXPECT_EQ(log.Count, 0);
  listData->ApplyListSelection();
  EXPECT_EQ(listData->CurrentKey(), 1);
  EXPECT_EQ(log.Count, 1);
  edit->Shown = "Pera";  // the editor took the chosen text
  // Differs from SetKeyValue, which skips the event when the key is the same and the editor
  // already shows its text. Applying the list's selection raises it regardless.
  listData->ApplyListSelection();
  EXPECT_EQ(log.Count, 2) << "choosing the current row again still applies it";

  edit->Props()->SetImmediateUpdateText(true);
  listData->Navigate(lnLast, false);
  EXPECT_EQ(listData->CurrentKey(), 3) << "immediate update: the key moves at once";

  // The rows show the items' text, drawn by the list.
  TBitmap shot;
  captureClient(list, shot);
  const Integer rowHeight = list->GetDefaultItemHeight();
  EXPECT_EQ(list->GetHeightForRows(3), 3 * rowHeight);
  bool inked = false;
  // Looks for a pure black pixel in the first 60 columns of the first row. The selected row is 3
  // by now, so the row examined is not drawn in the highlight colours.
  for (int x = 2; x < 60 && !inked; ++x)
    for (int y = 0; y < rowHeight && !inked; ++y) inked = (GetPixel(shot.Canvas()->Handle(), x, y) & 0xFFFFFF) == 0;
  EXPECT_TRUE(inked) << "the first row's text is drawn";

  // Hot tracking follows the real pointer; a click chooses the row.
  const TPoint row2 = list->ClientToScreen(TPoint{30, rowHeight * 2 + rowHeight / 2});
  moveMouseTo(row2);
  EXPECT_TRUE(pumpUntil([&] { return list->ItemIndex() == 2; })) << "row under the pointer: " << list->ItemIndex();
  EXPECT_EQ(listData->ItemIndex(), 2) << "the list's row reaches the lookup data";
  EXPECT_TRUE(listData->IsPointOverList(row2));
  EXPECT_FALSE(listData->IsPointOverList(list->ClientToScreen(TPoint{-5, -5})));

  // Fewer items: the rows follow.
  edit->Props()->LookupItems()->Delete(3);
  // Deleting the item from the settings and refreshing the list are separate steps; the row count
  // is checked after the refresh.
  listData->RefreshListItems();
  EXPECT_EQ(list->Items()->Count(), 3);

  delete list;  // the popup frees its list: the lookup data forgets it
  EXPECT_EQ(listData->GetList(), nullptr);
  // The pointer is static and would outlive this test's lookup data, which is destroyed at the end
  // of the function.
  ItemsListBox::Source = nullptr;
}

TEST_F(LookupTest, TheWheelScrollsTheList) {
  TObjectPtr<ListLookupData> listData(New<ListLookupData>(static_cast<TcxCustomEdit*>(edit.get())));
  std::string many;
  for (int i = 0; i < 60; ++i) many += "item " + std::to_string(i) + "\r\n";
  edit->Props()->LookupItems()->SetText(many);
  ItemsListBox::Source = listData.get();
  TForm* form = own(New<TForm>(nullptr, 0));
  form->SetBounds(80, 80, 240, 200);
  listData->AttachList(form);
  TcxCustomEditListBox* list = listData->GetList();
  // The pointer has to rest on the list for the wheel, and with tracking on it would also select
  // rows. Switched off, any scrolling comes from the wheel.
  list->SetTracksMouse(false);
  listData->SetListBounds(TRect{10, 10, 150, 120});
  showAndActivate(form);
  ASSERT_EQ(list->TopIndex(), 0);
  const TPoint inside = list->ClientToScreen(TPoint{20, 20});
  moveMouseTo(inside);
  pumpFor(50);
  // Sends real wheel input, which arrives as a message, hence the waiting loop. A negative amount
  // turns the wheel down; the cast is needed because the parameter is unsigned.
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA), 0);
  EXPECT_TRUE(pumpUntil([&] { return list->TopIndex() > 0; })) << "wheel down scrolls down";
  const Integer top = list->TopIndex();
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, WHEEL_DELTA, 0);
  EXPECT_TRUE(pumpUntil([&] { return list->TopIndex() < top; })) << "wheel up scrolls back";
  ItemsListBox::Source = nullptr;
}

// =======================================================================================
// View data and view info.
// =======================================================================================

namespace {

// CreateOfClass returns the general container style. The cast down relies on TcxEditStyle being
// the class asked for here.
TObjectPtr<TcxCustomEditStyle> newCustomEditStyle() {
  return TObjectPtr<TcxCustomEditStyle>(
      static_cast<TcxCustomEditStyle*>(TcxContainerStyle::CreateOfClass(TcxEditStyle::StaticClass(), nullptr, false)));
}

// Calculates a text editor's view info for the value in bounds of the given width.
struct TextView {
  // Must stay declared before Data. Members are initialised in the order of declaration, and the
  // view data is created from this style.
  TObjectPtr<TcxCustomEditStyle> Style = newCustomEditStyle();
  TObjectPtr<TcxCustomTextEditViewData> Data;
  TObjectPtr<TcxCustomTextEditViewInfo> Info{new TcxCustomTextEditViewInfo()};
  TcxScreenCanvas Canvas;
  explicit TextView(TcxCustomTextEditProperties* P, bool AInplace = false)
      : Data(static_cast<TcxCustomTextEditViewData*>(P->CreateViewData(Style.get(), AInplace))) {}
  // Runs the two steps in the order they need: Calculate lays out the view info for the bounds,
  // then PrepareDrawValue puts the value's text into it. The pointer at (-1, -1) lies outside the
  // bounds and no button is down, so the mouse plays no part in the result.
  void Calc(const Variant& AValue, Integer AWidth = 120) {
    Info->Font = Style->Font();
    Data->Calculate(&Canvas, TRect{0, 0, AWidth, 21}, TPoint{-1, -1}, cxmbNone, TShiftState(), Info.get(), false);
    Data->PrepareDrawValue(&Canvas, AValue, Info.get());
  }
};

}  // namespace

TEST(cxTextEditView, DrawTextFlagsFollowTheAlignment) {
  auto p = newTextProperties();
  TextView view(p.get());
  // Flags holds just the part that depends on the alignment; 0x40, 0x80 and 0x200 are expected for
  // every row. Centred both ways, for example, gives 0x11 | 0x2C0 = 0x2D1.
  struct Row {
    TAlignment Horz;
    TcxEditVertAlignment Vert;
    TcxTextLayoutFlags Flags;
  } rows[] = {{taLeftJustify, taTopJustify, 0}, {taRightJustify, taTopJustify, 2}, {taCenter, taVCenter, 0x11},
              {taLeftJustify, taBottomJustify, 0x20}};
  for (const Row& r : rows) {
    view.Data->HorzAlignment = r.Horz;
    view.Data->VertAlignment = r.Vert;
    EXPECT_EQ(view.Data->GetDrawTextFlags(), r.Flags | 0x40 | 0x80 | 0x200) << r.Horz << " " << r.Vert;
  }
  EXPECT_EQ(p->GetViewDataClass(), TcxCustomTextEditViewData::StaticClass());
  // Set before Calculate, which carries the paint options over into the draw flags of the view
  // info.
  view.Data->PaintOptions = epoShowEndEllipsis;
  view.Data->Calculate(&view.Canvas, TRect{0, 0, 100, 21}, TPoint{-1, -1}, cxmbNone, TShiftState(), view.Info.get(),
                       false);
  EXPECT_TRUE(view.Info->DrawTextFlags & tlfEndEllipsis) << "the view info asked for an end ellipsis";
}

TEST(cxTextEditView, APasswordEditorNeverShowsTheRealText) {
  TObjectPtr<RangedProperties> p(New<RangedProperties>(nullptr));
  p->SetEchoMode(eemPassword);
  TextView view(p.get());
  view.Calc(Variant(12.5));
  // One star for each character of the text "12.5", the point included.
  EXPECT_EQ(view.Info->Text, "****");
  view.Calc(Variant(true));  // cannot be converted: still hidden
  // The length is taken from the converted text instead of being written out, so the check does
  // not depend on how a Boolean is spelled.
  EXPECT_EQ(view.Info->Text, std::string(VarToStr(Variant(true)).size(), '*'));

  auto text = newTextProperties();
  text->SetEchoMode(eemPassword);
  TextView measured(text.get());
  TcxEditSizeProperties sizeProps;
  // "W" and "*" normally differ in width, so equal sizes show that the stars are measured.
  // Measuring the real text would let the editor's size tell something about the password.
  const TSize secret = measured.Data->InternalGetEditContentSize(&measured.Canvas, Variant("WWWW"), sizeProps);
  const TSize stars = measured.Data->InternalGetEditContentSize(&measured.Canvas, Variant("****"), sizeProps);
  EXPECT_EQ(secret.cx, stars.cx) << "measured as asterisks";
}

TEST(cxTextEditView, DataDisplayTextIsPaintedAsPlainText) {
  FieldProvider field;
  field._AddRef();
  field.HasFormat = true;
  TObjectPtr<RangedProperties> p(New<RangedProperties>(nullptr));
  p->SetDisplayFormat("0.000");
  p->SetDefaultValuesProvider(&field);
  {
    TextView view(p.get());
    // This text is no number, and a ranged editor without a bound field refuses such a value with
    // an exception. With the field's display format present it is taken as finished text, and
    // "0.000" is not applied.
    view.Calc(Variant("12,5 kg"));
    EXPECT_EQ(view.Info->Text, "12,5 kg") << "the bound data's text, not the editor's format";
  }
  p->SetDefaultValuesProvider(nullptr);
  TextView view(p.get());
  view.Calc(Variant(2.0));
  EXPECT_EQ(view.Info->Text, "2.000");
}

TEST(cxTextEditView, DefaultSelectionColoursAreTheHighlightColours) {
  auto p = newTextProperties();
  TextView view(p.get());
  // The selection is given in the view data and reaches the view info through Calc. The colours
  // are left unset at first, which is what makes the highlight colours apply.
  view.Data->SelStart = 1;
  view.Data->SelLength = 2;
  view.Calc(Variant("abc"));
  EXPECT_EQ(view.Info->SelTextColor, clHighlightText);
  EXPECT_EQ(view.Info->SelBackgroundColor, clHighlight);
  EXPECT_EQ(view.Info->SelStart, 1);
  view.Data->SelTextColor = clRed;
  view.Data->SelBackgroundColor = clYellow;
  view.Calc(Variant("abc"));
  EXPECT_EQ(view.Info->SelTextColor, clRed);
  EXPECT_EQ(view.Info->SelBackgroundColor, clYellow);
}

TEST(cxTextEditView, ALongTextInANarrowEditorAsksForAHint) {
  auto p = newTextProperties();
  const std::string longText = "Uma condição bastante longa para caber";
  struct Row {
    Integer Width;
    std::string Text;
    bool Hint;
  } rows[] = {{60, longText, true}, {400, longText, false}, {60, "ab", false}};
  for (const Row& r : rows) {
    TextView view(p.get());
    view.Calc(Variant(r.Text), r.Width);
    std::string hint;
    // Starts as true so that the check for false below proves the call wrote it.
    bool multiLine = true;
    TRect hintRect{0, 0, 0, 0};
    // Two pixels inside the text area, so the point counts as over the text. The same call at
    // (-10, -10) must give no hint, even for the text that is too long.
    const TPoint inside{view.Info->TextRect.left + 2, view.Info->TextRect.top + 2};
    EXPECT_EQ(view.Info->NeedShowHintInBounds(&view.Canvas, inside, TRect{0, 0, 0, 0}, hint, multiLine, hintRect),
              r.Hint)
        << r.Width << " " << r.Text;
    if (r.Hint) {
      EXPECT_EQ(hint, r.Text);
      EXPECT_FALSE(multiLine);
    }
    EXPECT_FALSE(view.Info->NeedShowHintInBounds(&view.Canvas, TPoint{-10, -10}, TRect{0, 0, 0, 0}, hint, multiLine,
                                                 hintRect))
        << "outside the text";
  }
}

TEST(cxTextEditView, PaintsTheTextAndTheSelection) {
  auto p = newTextProperties();
  TextView view(p.get());
  // Half of the six letters are selected, so one painting holds both the highlight and the normal
  // background.
  view.Data->SelStart = 0;
  view.Data->SelLength = 3;
  view.Calc(Variant("WWWWWW"), 160);
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(160, 21);
  TcxCanvas canvas(bmp.Canvas());
  view.Info->Paint(&canvas);
  // The system colours are resolved to plain RGB values and cut to 24 bits, the form in which the
  // pixels are compared below.
  const uint32_t highlight = static_cast<uint32_t>(ColorToRGB(clHighlight)) & 0xFFFFFF;
  const uint32_t window = static_cast<uint32_t>(ColorToRGB(clWindow)) & 0xFFFFFF;
  int highlightPixels = 0, textPixels = 0;
  const TRect& r = view.Info->TextRect;
  for (int x = r.left; x < r.right; ++x)
    for (int y = r.top; y < r.bottom; ++y) {
      const uint32_t c = static_cast<uint32_t>(GetPixel(bmp.Canvas()->Handle(), x, y)) & 0xFFFFFF;
      // Whatever is neither of the two backgrounds counts as text, which also takes in smoothed
      // letter edges. The limit of 20 pixels is low so that the result does not hang on the exact
      // font.
      if (c == highlight) ++highlightPixels;
      else if (c != window) ++textPixels;
    }
  EXPECT_GT(highlightPixels, 20) << "the selected part is filled";
  EXPECT_GT(textPixels, 20) << "the text is drawn";
  savePng(bmp, "text-edit-view");
}
