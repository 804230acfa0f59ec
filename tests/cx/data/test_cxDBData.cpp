/*
 * Checks how a database-bound default-values provider, the field helper functions and the adapter
 * list answer in normal and edge cases. Most tests build an in-memory data set by adding fields,
 * open it to get a single row of nulls, and then ask the code under test about those fields. The
 * provider tests point a provider at a field with SetField and compare its answers with either
 * that field's settings or one shared line of fallbacks. Field properties may be changed before or
 * after opening, but the columns must be added before Open, because the field definitions and the
 * row are built from them there. The adapter tests need no data set object and work with class
 * references alone.
 */
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDBDataDefaultValues.h"
#include "cx/data/cxDBDataUtils.h"
#include "cx/data/cxDataStorage.h"
#include "cx/editors/cxEdit.h"

namespace {

// Frees the object when the pointer goes out of scope. Fields added to a data set are held as raw
// pointers instead, since they are created with the data set as their owner. Locals are destroyed
// in reverse order, so a provider declared after its data set goes first.
template <class T> using Owned = TObjectPtr<T>;

// A data set of one empty row over the fields a test adds before opening it.
class FieldsDataSet : public TDataSet {
  RTL_DECLARE_CLASS(FieldsDataSet, TDataSet)
public:
  explicit FieldsDataSet(TComponent* AOwner = nullptr) : TDataSet(AOwner) {}
  ~FieldsDataSet() override {
    // Closing must happen in this destructor body, while the columns and the overrides below still
    // exist. Once it ends, virtual calls would reach TDataSet's versions instead.
    Destroying();
    Close();
  }
  // Read through GetCanModify on each call, so a test can flip it while the data set is already
  // open.
  bool Modifiable = true;

  // Creates the field and records a matching column, so that the definition made on opening agrees
  // with it in name, type and size. AType has to suit F, as nothing here checks the pair.
  template <class F> F* Add(const std::string& AName, TFieldType AType, Integer ASize = 0) {
    F* field = New<F>(this);
    field->SetFieldName(AName);
    // A size of zero means the type takes none, and the field keeps the size it started with.
    if (ASize) field->SetSize(ASize);
    field->SetDataSet(this);
    columns.push_back({AName, AType, ASize});
    return field;
  }
  // A lookup field over the key field AKey, looking up ALookup's "ID" for its "Name".
  TField* AddLookup(const std::string& AName, const std::string& AKey, TDataSet* ALookup) {
    // No column is recorded for a lookup field: its value comes from the other data set, so it
    // gets neither a field definition nor a slot in the row.
    auto* field = New<TStringField>(this);
    field->SetFieldName(AName);
    field->SetFieldKind(fkLookup);
    field->SetKeyFields(AKey);
    field->SetLookupDataSet(ALookup);
    field->SetLookupKeyFields("ID");
    field->SetLookupResultField("Name");
    field->SetDataSet(this);
    return field;
  }

protected:
  void InternalInitFieldDefs() override {
    // InternalOpen calls this method too, so it may run more than once. Without the clearing, a
    // second run would add the same names again.
    FieldDefs()->Clear();
    for (const Column& c : columns) FieldDefs()->Add(c.name, c.type, c.size);
  }
  void InternalOpen() override {
    InternalInitFieldDefs();
    // One null per recorded column, in the order the columns were added. The row is what gives the
    // data set a current record to read and edit.
    Rows().Append(std::vector<Variant>(columns.size(), Null()));
  }
  bool GetCanModify() const override { return Modifiable; }

private:
  struct Column {
    std::string name;
    TFieldType type;
    Integer size;
  };
  // The single source for both the field definitions and the width of the row, which therefore
  // cannot disagree.
  std::vector<Column> columns;
};
RTL_IMPLEMENT_CLASS(FieldsDataSet)

Owned<TcxCustomDBEditDefaultValuesProvider> newProvider(TField* AField = nullptr) {
  // The provider has no owner component, so the returned pointer alone decides when it is freed.
  // Passing no field leaves it unlinked until the test calls SetField.
  Owned<TcxCustomDBEditDefaultValuesProvider> p(New<TcxCustomDBEditDefaultValuesProvider>(nullptr));
  p->SetField(AField);
  return p;
}

// Supplies a fixed display text through a field's get-text event. Tests use its presence, not the
// text, to change what the provider and the helpers answer.
class GetTextHandler : public TObject {
public:
  void GetText(TField*, std::string& Text, bool) { Text = "*"; }
};

// Writes the given text straight to the field. Its presence is what makes a memo count as
// modifiable through its text.
class SetTextHandler : public TObject {
public:
  void SetText(TField* Sender, const std::string& Text) { Sender->SetAsString(Text); }
};

// Every answer of a provider as one line, so a table can compare the fallbacks whole.
std::string answers(TcxCustomDBEditDefaultValuesProvider* P) {
  // The three format answers come back through reference parameters, so each gets a string of its
  // own and none can show another's leftover.
  std::string display, edit, mask;
  P->DefaultDisplayFormat(display);
  P->DefaultEditFormat(edit);
  P->DefaultEditMask(mask);
  // Flags print as 0 or 1 and the limits with six decimals, which is why a zero limit reads
  // 0.000000. DefaultPrecision is left out on purpose: it answers from the field even without data
  // and would break the shared comparison.
  return "align=" + std::to_string(P->DefaultAlignment()) + " blob=" + std::to_string(P->DefaultBlobKind()) +
         " canModify=" + std::to_string(P->DefaultCanModify()) + " display=" + display + " edit=" + edit +
         " mask=" + mask + " float=" + std::to_string(P->DefaultIsFloatValue()) +
         " maxLength=" + std::to_string(P->DefaultMaxLength()) +
         " max=" + std::to_string(static_cast<double>(P->DefaultMaxValue())) +
         " min=" + std::to_string(static_cast<double>(P->DefaultMinValue())) +
         " readOnly=" + std::to_string(P->DefaultReadOnly()) + " required=" + std::to_string(P->DefaultRequired()) +
         " blobValue=" + std::to_string(P->IsBlobValue()) + " format=" + std::to_string(P->HasDisplayFormat(true)) +
         " getText=" + std::to_string(P->HasGetTextHandler()) + " char=" + std::to_string(P->IsValidChar('5'));
}

// The line expected whenever no open data set stands behind the provider. Note the cautious pair
// readOnly=1 and canModify=0. It must match the layout built by answers character for character,
// including the empty values after display, edit and mask.
const std::string fallbacks =
    "align=0 blob=0 canModify=0 display= edit= mask= float=0 maxLength=0 max=0.000000 min=0.000000 readOnly=1 "
    "required=0 blobValue=0 format=0 getText=0 char=0";

}  // namespace

TEST(cxDBEditDefaultValuesProvider, WithoutAnOpenDataSetEveryAnswerIsItsFallback) {
  Owned<FieldsDataSet> ds(New<FieldsDataSet>(nullptr));
  auto* amount = ds->Add<TFloatField>("Amount", ftFloat);
  // These settings differ from the fallbacks, so an answer taken from the field while the data set
  // is closed would show up in the comparison.
  amount->SetPrecision(7);
  amount->SetDisplayFormat("0.00");
  amount->SetMaxValue(10);
  amount->SetRequired(true);
  Owned<TFloatField> loose(New<TFloatField>(nullptr));
  loose->SetFieldName("Loose");
  loose->SetPrecision(9);

  const struct {
    const char* Name;
    TField* Field;
    // With no field the precision is 15. The other two rows expect the field's own 7 and 9,
    // although neither field has open data behind it.
    Integer Precision;
  } cases[] = {{"no field", nullptr, 15}, {"a closed data set", amount, 7}, {"a field without data set", loose.get(), 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto p = newProvider(c.Field);
    EXPECT_TRUE(p->IsDataSetProvider());
    EXPECT_FALSE(p->IsDataAvailable());
    EXPECT_EQ(answers(p.get()), fallbacks);
    EXPECT_EQ(p->DefaultPrecision(), c.Precision) << "answered without data too";
  }

  // Opening the data set turns the answers into the field's.
  auto p = newProvider(amount);
  // The provider was linked while the data set was closed. It is not linked again here, so its
  // answers have to follow the data set's state at the time of each call.
  ds->Open();
  EXPECT_TRUE(p->IsDataAvailable());
  EXPECT_FALSE(p->DefaultReadOnly());
  EXPECT_TRUE(p->DefaultRequired());
  EXPECT_EQ(p->DefaultAlignment(), taRightJustify);
  ds->Close();
  // Closing brings back the complete fallback line, so nothing read while the data set was open is
  // kept.
  EXPECT_EQ(answers(p.get()), fallbacks);
}

// Walks one provider over fields of different types. Lengths are expected for the string types,
// limits for the numeric ones and a non-zero blob kind for the memo and the graphic; the remaining
// answers stay at zero or false.
TEST(cxDBEditDefaultValuesProvider, AnswersFromTheFieldOfAnOpenDataSet) {
  Owned<FieldsDataSet> ds(New<FieldsDataSet>(nullptr));
  auto* name = ds->Add<TStringField>("Name", ftString, 40);
  auto* wide = ds->Add<TWideStringField>("Wide", ftWideString, 12);
  auto* count = ds->Add<TIntegerField>("Count", ftInteger);
  auto* amount = ds->Add<TFloatField>("Amount", ftFloat);
  auto* money = ds->Add<TCurrencyField>("Money", ftCurrency);
  auto* bcd = ds->Add<TBCDField>("Exact", ftBCD);
  auto* memo = ds->Add<TMemoField>("Notes", ftMemo);
  auto* picture = ds->Add<TGraphicField>("Picture", ftGraphic);
  auto* when = ds->Add<TDateTimeField>("When", ftDateTime);
  auto* flag = ds->Add<TBooleanField>("Flag", ftBoolean);
  name->SetEditMask("!>LL;1;_");
  name->SetAlignment(taCenter);
  count->SetMinValue(-3);
  count->SetMaxValue(99);
  count->SetDisplayFormat("#,0");
  count->SetEditFormat("0");
  amount->SetPrecision(4);
  // With a precision of 4, -1.23456 becomes -1.235 and 98765.4321 becomes 98770: four significant
  // digits are kept, not four decimals.
  amount->SetMinValue(-1.23456);
  amount->SetMaxValue(98765.4321);
  bcd->SetMaxValue(Currency::FromDouble(12.5));
  bcd->SetMinValue(Currency::FromDouble(-2.25));
  ds->Open();

  auto p = newProvider();
  const struct {
    const char* Name;
    TField* Field;
    Integer MaxLength;
    bool IsFloat;
    Integer BlobKind;
    bool Blob;
    long double Min, Max;
  } cases[] = {
      {"string", name, 40, false, 0, false, 0, 0},
      {"wide string", wide, 12, false, 0, false, 0, 0},
      {"integer", count, 0, false, 0, false, -3, 99},
      // The float limits are rounded to the field's four significant digits.
      {"float", amount, 0, true, 0, false, -1.235L, 98770},
      {"currency", money, 0, true, 0, false, 0, 0},
      {"BCD", bcd, 0, true, 0, false, -2.25L, 12.5L},
      {"memo", memo, 0, false, 3, true, 0, 0},
      {"graphic", picture, 0, false, 2, true, 0, 0},
      {"date-time", when, 0, false, 0, false, 0, 0},
      {"boolean", flag, 0, false, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same provider is reused for each row, so a value remembered from the previous field
    // would fail the next one.
    p->SetField(c.Field);
    EXPECT_EQ(p->DefaultMaxLength(), c.MaxLength);
    EXPECT_EQ(p->DefaultIsFloatValue(), c.IsFloat);
    EXPECT_EQ(p->DefaultBlobKind(), c.BlobKind);
    EXPECT_EQ(p->IsBlobValue(), c.Blob);
    // Compared with a tolerance because decimal limits such as -1.235 have no exact binary form.
    EXPECT_NEAR(static_cast<double>(p->DefaultMinValue()), static_cast<double>(c.Min), 1e-9);
    EXPECT_NEAR(static_cast<double>(p->DefaultMaxValue()), static_cast<double>(c.Max), 1e-9);
    EXPECT_EQ(p->DefaultAlignment(), c.Field->Alignment());
  }

  std::string text;
  p->SetField(name);
  p->DefaultEditMask(text);
  EXPECT_EQ(text, "!>LL;1;_");
  EXPECT_EQ(p->DefaultAlignment(), taCenter);
  // The string still holds the edit mask from above, so the empty result also proves that the
  // method overwrites its argument when there is no format.
  p->DefaultDisplayFormat(text);
  EXPECT_EQ(text, "") << "a string field has no number format";
  p->SetField(count);
  p->DefaultDisplayFormat(text);
  EXPECT_EQ(text, "#,0");
  p->DefaultEditFormat(text);
  EXPECT_EQ(text, "0");
  // An integer field has no precision of its own, so the answer is the same 15 as with no field.
  EXPECT_EQ(p->DefaultPrecision(), 15);
  p->SetField(amount);
  EXPECT_EQ(p->DefaultPrecision(), 4);
}

// An integer field accepts '7' and refuses 'x'. Once a get-text handler is attached, the shown
// text need not look like a number, so 'x' is accepted as well.
TEST(cxDBEditDefaultValuesProvider, ValidCharactersFollowTheFieldUnlessAHandlerMakesItsText) {
  Owned<FieldsDataSet> ds(New<FieldsDataSet>(nullptr));
  auto* count = ds->Add<TIntegerField>("Count", ftInteger);
  ds->Open();
  auto p = newProvider(count);
  EXPECT_TRUE(p->IsValidChar('7'));
  EXPECT_FALSE(p->IsValidChar('x'));
  EXPECT_FALSE(p->HasGetTextHandler());
  EXPECT_FALSE(p->HasDisplayFormat(true));
  GetTextHandler handler;
  count->SetOnGetText(TFieldGetTextEvent(&handler, &GetTextHandler::GetText));
  EXPECT_TRUE(p->IsValidChar('x'));
  EXPECT_TRUE(p->HasGetTextHandler());
  EXPECT_TRUE(p->HasDisplayFormat(false)) << "the handler's text counts as formatted";
}

// The argument of HasDisplayFormat tells whether a currency flag alone counts as a format. The two
// currency rows are therefore the ones whose expectations differ, while an explicit format string
// counts either way.
TEST(cxDBEditDefaultValuesProvider, DisplayFormatByFieldKind) {
  Owned<FieldsDataSet> ds(New<FieldsDataSet>(nullptr));
  auto* plainFloat = ds->Add<TFloatField>("PlainFloat", ftFloat);
  auto* moneyFloat = ds->Add<TFloatField>("MoneyFloat", ftFloat);
  auto* formattedFloat = ds->Add<TFloatField>("FormattedFloat", ftFloat);
  auto* moneyBcd = ds->Add<TBCDField>("MoneyBcd", ftBCD);
  auto* count = ds->Add<TIntegerField>("Count", ftInteger);
  auto* formattedCount = ds->Add<TIntegerField>("FormattedCount", ftInteger);
  auto* when = ds->Add<TDateTimeField>("When", ftDateTime);
  auto* formattedWhen = ds->Add<TDateTimeField>("FormattedWhen", ftDateTime);
  auto* name = ds->Add<TStringField>("Name", ftString, 10);
  // The currency flag is set without any format string, to separate the two reasons for which a
  // field can count as formatted.
  moneyFloat->Setcurrency(true);
  formattedFloat->SetDisplayFormat("0.0");
  moneyBcd->Setcurrency(true);
  formattedCount->SetDisplayFormat("000");
  formattedWhen->SetDisplayFormat("dd/mm");
  ds->Open();

  const struct {
    const char* Name;
    TField* Field;
    bool CountingCurrency;
    bool NotCountingCurrency;
  } cases[] = {{"plain float", plainFloat, false, false},
               {"currency float", moneyFloat, true, false},
               {"float with a format", formattedFloat, true, true},
               {"currency BCD", moneyBcd, true, false},
               {"integer", count, false, false},
               {"integer with a format", formattedCount, true, true},
               {"date-time", when, false, false},
               {"date-time with a format", formattedWhen, true, true},
               {"string", name, false, false}};
  auto p = newProvider();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    p->SetField(c.Field);
    EXPECT_EQ(p->HasDisplayFormat(true), c.CountingCurrency);
    EXPECT_EQ(p->HasDisplayFormat(false), c.NotCountingCurrency);
  }
}

TEST(cxDBEditDefaultValuesProvider, ReadOnlyAndCanModify) {
  // Declared before the data set that looks into it, so it is destroyed after it and the lookup
  // field does not outlive its source.
  Owned<FieldsDataSet> people(New<FieldsDataSet>(nullptr));
  people->Add<TIntegerField>("ID", ftInteger);
  people->Add<TStringField>("Name", ftString, 20);
  people->Open();

  Owned<FieldsDataSet> ds(New<FieldsDataSet>(nullptr));
  auto* name = ds->Add<TStringField>("Name", ftString, 20);
  auto* locked = ds->Add<TStringField>("Locked", ftString, 20);
  auto* personId = ds->Add<TIntegerField>("PersonID", ftInteger);
  // The key field PersonID belongs to ds, while ID and Name are fields of people.
  TField* person = ds->AddLookup("Person", "PersonID", people.get());
  locked->SetReadOnly(true);
  ds->Open();

  auto p = newProvider();
  const struct {
    const char* Name;
    TField* Field;
    bool ReadOnly;
    bool CanModify;
  } cases[] = {{"plain field", name, false, true},
               {"read-only field", locked, true, false},
               {"lookup field over a modifiable key", person, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    p->SetField(c.Field);
    EXPECT_EQ(p->DefaultReadOnly(), c.ReadOnly);
    EXPECT_EQ(p->DefaultCanModify(), c.CanModify);
  }

  // The lookup field is modifiable only while its key field is.
  personId->SetReadOnly(true);
  p->SetField(person);
  EXPECT_FALSE(p->DefaultCanModify());
  // Restored so that the next check fails for one reason only, the data set's refusal.
  personId->SetReadOnly(false);
  // A data set that refuses changes makes no field modifiable.
  ds->Modifiable = false;
  p->SetField(name);
  // Being read-only and being modifiable are separate answers. The field itself is not read-only,
  // so the first stays false even though the data set refuses changes.
  EXPECT_FALSE(p->DefaultReadOnly());
  EXPECT_FALSE(p->DefaultCanModify());
}

// Covers both orders of destruction. A field freed first must clear the provider's link, and a
// provider freed first must not be reached when its field goes later.
TEST(cxDBEditDefaultValuesProvider, AFreedFieldDropsTheLink) {
  Owned<FieldsDataSet> ds(New<FieldsDataSet>(nullptr));
  auto* first = ds->Add<TStringField>("First", ftString, 5);
  auto* second = ds->Add<TStringField>("Second", ftString, 7);
  ds->Open();
  auto p = newProvider(first);
  // Moving the link must also end the interest in the first field. Otherwise freeing it below
  // could clear a link that now belongs to the second.
  p->SetField(second);
  // Closed first, so that the fields are not freed underneath an open data set.
  ds->Close();
  first->Free();  // no longer linked: nothing to hear
  EXPECT_EQ(p->Field(), second);
  second->Free();
  EXPECT_EQ(p->Field(), nullptr);
  EXPECT_EQ(answers(p.get()), fallbacks);

  // A provider freed before its field leaves nothing behind in the field.
  Owned<TStringField> loose(New<TStringField>(nullptr));
  // The provider dies at once while the field lives on. Freeing the field next would touch the
  // dead provider if it were still registered there.
  newProvider(loose.get()).reset();
  loose.reset();
}

// The properties take their read-only state from the provider while one is set. Without a field
// the fallback is read-only; after the provider is freed, the reference is null and the properties
// answer false by themselves.
TEST(cxDBEditDefaultValuesProvider, FreeingTheProviderDetachesItFromProperties) {
  Owned<TcxCustomEdit> edit(New<TcxCustomEdit>(nullptr));
  Owned<TcxCustomEditProperties> properties(New<TcxCustomEditProperties>(edit.get()));
  auto p = newProvider();
  properties->SetDefaultValuesProvider(p.get());
  EXPECT_TRUE(properties->GetReadOnly()) << "no field: read-only";
  p.reset();
  EXPECT_EQ(properties->DefaultValuesProvider(), nullptr);
  EXPECT_FALSE(properties->GetReadOnly());
}

// --- Field utilities.

TEST(cxDBFieldUtilities, FieldNameListsSplitOnSemicolonsAndDropBlanks) {
  // Blanks around a name are trimmed but those inside it stay, and a trailing semicolon adds no
  // empty name: "A;B;" gives two names, not three.
  struct Case {
    std::string names;
    std::vector<std::string> expected;
  } cases[] = {
      {"", {}},
      {"OrderID", {"OrderID"}},
      {"OrderID;CustomerID", {"OrderID", "CustomerID"}},
      {" OrderID ;  CustomerID ", {"OrderID", "CustomerID"}},
      {"A;B;", {"A", "B"}},
      {"Ship City;Ship Name", {"Ship City", "Ship Name"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    // A leftover entry shows that splitting replaces the list's contents instead of adding to
    // them, even for an empty input.
    list.Add("left over");
    cxSplitFieldNames(c.names, &list);
    std::vector<std::string> got;
    for (Integer i = 0; i < list.Count(); ++i) got.push_back(list.Strings(i));
    EXPECT_EQ(got, c.expected) << "'" << c.names << "'";
    EXPECT_EQ(cxGetFieldNamesCount(c.names), static_cast<Integer>(c.expected.size())) << "'" << c.names << "'";
    // Multiple means more than one name after splitting, so an empty list and a single name both
    // answer false.
    EXPECT_EQ(cxIsMultipleFieldNames(c.names), c.expected.size() > 1) << "'" << c.names << "'";
  }
  EXPECT_TRUE(cxSameFieldName("ShipCity", "SHIPCITY"));
  EXPECT_TRUE(cxSameFieldName("Região", "REGIÃO")) << "accented letters fold too";
  EXPECT_FALSE(cxSameFieldName("ShipCity", "ShipCity2"));
}

TEST(cxDBFieldUtilities, FilterNamesBracketWhatIsNoIdentifierUnlessTheOriginIsUsed) {
  Owned<FieldsDataSet> ds(New<FieldsDataSet>(nullptr));
  auto* plain = ds->Add<TStringField>("ShipCity", ftString, 10);
  auto* spaced = ds->Add<TStringField>("Ship City", ftString, 10);
  auto* odd = ds->Add<TStringField>("1st]", ftString, 10);
  // Starts non-empty so that the null field's result proves the string is cleared, not merely left
  // alone.
  std::string name = "x";
  cxGetFieldFilterName(nullptr, false, name);
  EXPECT_EQ(name, "");
  cxGetFieldFilterName(plain, false, name);
  EXPECT_EQ(name, "ShipCity");
  cxGetFieldFilterName(spaced, false, name);
  EXPECT_EQ(name, "[Ship City]");
  cxGetFieldFilterName(odd, false, name);
  // The name is wrapped as it stands: "[" plus "1st]" plus "]". The bracket inside it is not
  // doubled.
  EXPECT_EQ(name, "[1st]]");
  spaced->SetOrigin("Orders.Ship City");
  cxGetFieldFilterName(spaced, false, name);
  EXPECT_EQ(name, "Orders.Ship City") << "the origin is used as it is";
  // Passing true ignores the origin that is still set, so the bracketed field name comes back.
  cxGetFieldFilterName(spaced, true, name);
  EXPECT_EQ(name, "[Ship City]");
}

// Two questions about a field: whether it can be written from a given value source, and whether an
// editor has to show its display text instead of its value.
TEST(cxDBFieldUtilities, ModifyingAndDisplayTextDependOnTheFieldKind) {
  Owned<FieldsDataSet> ds(New<FieldsDataSet>(nullptr));
  auto* memo = ds->Add<TMemoField>("Notes", ftMemo);
  auto* text = ds->Add<TStringField>("Name", ftString, 10);
  auto* money = ds->Add<TFloatField>("Price", ftFloat);
  auto* weight = ds->Add<TFloatField>("Weight", ftFloat);
  auto* flag = ds->Add<TBooleanField>("Done", ftBoolean);
  auto* born = ds->Add<TDateTimeField>("Born", ftDateTime);
  auto* count = ds->Add<TIntegerField>("Count", ftInteger);
  ds->Open();
  using S = TcxDataEditValueSource;
  EXPECT_TRUE(cxFieldCanModify(memo, S::Value));
  EXPECT_FALSE(cxFieldCanModify(memo, S::Text)) << "a memo is not written through its text";
  GetTextHandler handler;
  SetTextHandler setter;
  memo->SetOnSetText(TFieldSetTextEvent(&setter, &SetTextHandler::SetText));
  EXPECT_TRUE(cxFieldCanModify(memo, S::Text)) << "unless it has a set-text handler";
  EXPECT_TRUE(cxFieldCanModify(text, S::Key));
  // Stays read-only for the rest of the test; the display-text answers for this field below do not
  // depend on it.
  text->SetReadOnly(true);
  EXPECT_FALSE(cxFieldCanModify(text, S::Value));

  money->Setcurrency(true);
  struct Case {
    TField* field;
    bool editorNeedsText;
    // Currency alone forces display text, as Price and Weight show: both are float fields and
    // differ in that flag. The Boolean field follows what the editor needs, while a plain string
    // field answers false even when the editor asks for text.
    bool expected;
  } cases[] = {
      {money, false, true},   {weight, false, false}, {flag, true, true},   {flag, false, false},
      {memo, true, true},     {born, false, false},   {count, false, false}, {text, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cxFieldNeedsDisplayText(c.field, c.editorNeedsText), c.expected)
        << c.field->FieldName() << " editor needs text " << c.editorNeedsText;
  // The same three fields answered false in the table. A display format or a get-text handler is
  // enough to turn the answer to true, even when the editor does not need text.
  born->SetDisplayFormat("dd/mm/yyyy");
  count->SetDisplayFormat("0.00");
  text->SetOnGetText(TFieldGetTextEvent(&handler, &GetTextHandler::GetText));
  EXPECT_TRUE(cxFieldNeedsDisplayText(born, false));
  EXPECT_TRUE(cxFieldNeedsDisplayText(count, false));
  EXPECT_TRUE(cxFieldNeedsDisplayText(text, false));
}

// The data set is never opened, so the value type has to come from the field alone. Some types
// share or widen: an auto-increment field maps to the integer type, BCD to currency and a memo to
// the variant type, and a null field gives the string type.
TEST(cxDBFieldUtilities, ValueTypesFollowTheFieldTypes) {
  Owned<FieldsDataSet> ds(New<FieldsDataSet>(nullptr));
  struct Case {
    TField* field;
    TcxValueTypeClass expected;
  } cases[] = {
      {ds->Add<TStringField>("S", ftString, 5), TcxStringValueType::Instance()},
      {ds->Add<TWideStringField>("W", ftWideString, 5), TcxWideStringValueType::Instance()},
      {ds->Add<TSmallintField>("I2", ftSmallint), TcxSmallintValueType::Instance()},
      {ds->Add<TIntegerField>("I4", ftInteger), TcxIntegerValueType::Instance()},
      {ds->Add<TAutoIncField>("Auto", ftAutoInc), TcxIntegerValueType::Instance()},
      {ds->Add<TWordField>("Wd", ftWord), TcxWordValueType::Instance()},
      {ds->Add<TBooleanField>("B", ftBoolean), TcxBooleanValueType::Instance()},
      {ds->Add<TFloatField>("F", ftFloat), TcxFloatValueType::Instance()},
      {ds->Add<TBCDField>("Bcd", ftBCD), TcxCurrencyValueType::Instance()},
      {ds->Add<TDateTimeField>("D", ftDateTime), TcxDateTimeValueType::Instance()},
      {ds->Add<TLargeintField>("I8", ftLargeint), TcxLargeIntValueType::Instance()},
      {ds->Add<TMemoField>("M", ftMemo), TcxVariantValueType::Instance()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cxGetValueTypeClassByField(c.field), c.expected) << c.field->FieldName();
  EXPECT_EQ(cxGetValueTypeClassByField(nullptr), TcxStringValueType::Instance());
}

// The shape of the value follows the number of fields: null for none, a plain value for one and an
// array starting at zero for several.
TEST(cxDBFieldUtilities, FieldValuesAreOneValueOrAnArrayInListOrder) {
  Owned<FieldsDataSet> ds(New<FieldsDataSet>(nullptr));
  auto* id = ds->Add<TIntegerField>("ID", ftInteger);
  auto* name = ds->Add<TStringField>("Name", ftString, 10);
  ds->Open();
  // The row must be in edit state before cxSetFieldValues can write to its fields.
  ds->Edit();
  Variant v;
  cxGetFieldValues(ds.get(), {}, v);
  EXPECT_TRUE(v.IsNull());
  cxSetFieldValues(ds.get(), {id}, Variant(7));
  cxGetFieldValues(ds.get(), {id}, v);
  EXPECT_EQ(v.AsInteger(), 7);
  Variant pair = VarArrayCreate({0, 1}, varVariant);
  pair[0] = Variant(std::string("Rui"));
  pair[1] = Variant(9);
  cxSetFieldValues(ds.get(), {name, id}, pair);
  EXPECT_EQ(name->AsString(), "Rui");
  EXPECT_EQ(id->AsInteger(), 9);
  // Read back in the opposite order from the write, so the 9 moves from element 1 to element 0.
  // Elements follow the list passed in, not the order of the columns.
  cxGetFieldValues(ds.get(), {id, name}, v);
  ASSERT_TRUE(VarIsArray(v));
  EXPECT_EQ(v[0].AsInteger(), 9);
  EXPECT_EQ(v[1].AsString(), "Rui");
}

// --- Adapter lists.

namespace {
// Extends the chain TDataSet, FieldsDataSet, TDerivedDataSet, TFurtherDataSet. The adapter test
// registers only some of these, so that a lookup sometimes has to settle for an ancestor.
class TDerivedDataSet : public FieldsDataSet {
  RTL_DECLARE_CLASS(TDerivedDataSet, FieldsDataSet)
public:
  using FieldsDataSet::FieldsDataSet;
};
RTL_IMPLEMENT_CLASS(TDerivedDataSet)
class TFurtherDataSet : public TDerivedDataSet {
  RTL_DECLARE_CLASS(TFurtherDataSet, TDerivedDataSet)
public:
  using TDerivedDataSet::TDerivedDataSet;
};
RTL_IMPLEMENT_CLASS(TFurtherDataSet)
class TOtherAdapter : public TcxDBAdapterItem {
  RTL_DECLARE_CLASS(TOtherAdapter, TcxDBAdapterItem)
public:
  using TcxDBAdapterItem::TcxDBAdapterItem;
};
RTL_IMPLEMENT_CLASS(TOtherAdapter)

std::string adapterAt(TcxDBAdapterList& AList, TClass AClass) {
  // A value that none of the expectations contains, so an index left unset by FindAdapter would be
  // noticed.
  Integer index = -2;
  bool found = AList.FindAdapter(AClass, index);
  return (found ? "found " : "missing ") + std::to_string(index);
}
}  // namespace

TEST(cxDBAdapterList, TheMostSpecificRegisteredClassWins) {
  // A local list starts empty, which the index -1 below confirms.
  TcxDBAdapterList list;
  EXPECT_EQ(adapterAt(list, TDataSet::StaticClass()), "missing -1");
  // Registered out of order: a descendant first; the ancestor still goes before it.
  list.RegisterAdapter(TDerivedDataSet::StaticClass(), TcxDBAdapterItem::StaticClass());
  // A miss reports where an adapter for the class would belong. TDataSet has to stand before its
  // descendant at 0, and the next registration does put it there.
  EXPECT_EQ(adapterAt(list, TDataSet::StaticClass()), "missing 0") << "the first descendant's place";
  list.RegisterAdapter(TDataSet::StaticClass(), TcxDBAdapterItem::StaticClass());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetAdapter(0)->DataSetClass(), TDataSet::StaticClass());
  EXPECT_EQ(list.GetAdapter(1)->DataSetClass(), TDerivedDataSet::StaticClass());
  // Neither this class nor FieldsDataSet is registered. TFurtherDataSet finds its nearest
  // registered ancestor TDerivedDataSet at 1, while FieldsDataSet lies above that one and falls
  // back to TDataSet at 0.
  EXPECT_EQ(adapterAt(list, TFurtherDataSet::StaticClass()), "found 1");
  EXPECT_EQ(adapterAt(list, FieldsDataSet::StaticClass()), "found 0");
  EXPECT_EQ(adapterAt(list, TComponent::StaticClass()), "missing 0") << "TDataSet descends from it";
  // The same class again: the newer adapter goes after the older one and answers.
  list.RegisterAdapter(TDerivedDataSet::StaticClass(), TOtherAdapter::StaticClass());
  // The list now holds TDataSet at 0 and TDerivedDataSet at 1 and 2. The later entry wins, so a
  // newer adapter can override an older one without removing it.
  EXPECT_EQ(adapterAt(list, TFurtherDataSet::StaticClass()), "found 2");
  EXPECT_EQ(list.GetAdapter(2)->ClassType(), TOtherAdapter::StaticClass());
  // Unregistering matches the data-set class and the adapter class exactly.
  list.UnregisterAdapter(TDerivedDataSet::StaticClass(), TcxDBAdapterItem::StaticClass());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetAdapter(1)->ClassType(), TOtherAdapter::StaticClass());
  // No entry was registered for TFurtherDataSet itself. Although a lookup would reach the adapter
  // through its ancestor, unregistering does not, and the count stays at 2.
  list.UnregisterAdapter(TFurtherDataSet::StaticClass(), TOtherAdapter::StaticClass());
  EXPECT_EQ(list.Count(), 2);
  // Valid indexes are 0 and 1 here, so asking for 2 raises an error instead of returning null.
  EXPECT_THROW(list.GetAdapter(2), EListError);
}
