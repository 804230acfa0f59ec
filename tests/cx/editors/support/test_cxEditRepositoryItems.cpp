// Repository items of the editor kinds (typed Properties, settings copied on assignment)
// and the registries of default items: the ordering rules of a registry, items freed under
// it, and the start-up editors chosen by value type and by data-set field.
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/data/cxDataStorage.h"
#include "cx/editors/support/cxEditRepositoryItems.h"

namespace {

// Assigning Properties must work by value: the item fills its own object from the source and keeps
// no reference to it. The test checks this by pointer identity, by a changed setting, and by
// reading that setting again after the source is freed.
TEST(EditRepositoryItemsTest, PropertiesAreTypedAndAssignmentCopiesSettings) {
  std::unique_ptr<TcxEditRepository> repository(New<TcxEditRepository>(nullptr));
  // CreateItem returns the base item type, so the cast holds only because the class passed in is
  // the one cast to. Change both together.
  auto* item = static_cast<TcxEditRepositorySpinItem*>(repository->CreateItem(TcxEditRepositorySpinItem::StaticClass()));
  ASSERT_NE(item->Properties(), nullptr);
  EXPECT_EQ(item->Properties()->ClassType(), TcxSpinEditProperties::StaticClass());

  // Taken before the assignment, so that the later comparison can tell a copy into this object
  // from a swap to another one.
  TcxSpinEditProperties* own = item->Properties();
  std::unique_ptr<TcxSpinEditProperties> source(New<TcxSpinEditProperties>(nullptr));
  source->SetIncrement(2.5);
  item->SetProperties(source.get());
  EXPECT_EQ(item->Properties(), own) << "the item keeps its own properties object";
  EXPECT_EQ(item->Properties()->Increment(), 2.5) << "the settings are copied";
  source.reset();
  EXPECT_EQ(item->Properties()->Increment(), 2.5) << "the copy outlives the source";
}

// GetClass finds a class by its registered name, and the test registers nothing itself. It
// therefore passes only if each item class was already registered under exactly the name that its
// ClassName returns.
TEST(EditRepositoryItemsTest, ItemClassesStreamByName) {
  for (TClass itemClass : {TcxEditRepositoryTextItem::StaticClass(), TcxEditRepositoryMaskItem::StaticClass(),
                           TcxEditRepositoryCheckBoxItem::StaticClass(), TcxEditRepositoryMemoItem::StaticClass(),
                           TcxEditRepositoryRadioGroupItem::StaticClass(), TcxEditRepositoryCurrencyItem::StaticClass(),
                           TcxEditRepositoryTimeItem::StaticClass(), TcxEditRepositoryDateItem::StaticClass(),
                           TcxEditRepositoryButtonItem::StaticClass(), TcxEditRepositoryMRUItem::StaticClass(),
                           TcxEditRepositoryImageItem::StaticClass(), TcxEditRepositoryBlobItem::StaticClass(),
                           TcxEditRepositoryImageComboBoxItem::StaticClass()})
    EXPECT_EQ(GetClass(itemClass->ClassName()), itemClass) << itemClass->ClassName();
}

// A private registry with items of a private repository.
class RegistryTest : public ::testing::Test {
protected:
  // The registry tests compare item pointers, so the item class rarely matters and defaults to the
  // text item.
  TcxEditRepositoryItem* newItem(TClass AClass = TcxEditRepositoryTextItem::StaticClass()) {
    return repository->CreateItem(AClass);
  }
  // Members are destroyed in reverse order of declaration, so the registry goes first, while the
  // repository it holds items from still exists. Keep the repository declared above the registry.
  std::unique_ptr<TcxEditRepository> repository{New<TcxEditRepository>(nullptr)};
  std::unique_ptr<TcxEditDBRegisteredRepositoryItems> registry{New<TcxEditDBRegisteredRepositoryItems>(nullptr)};
};

// A record is found by key, and among records of one key the highest priority wins. Key 7 holds
// low at -1 and high at 5, so it answers high until that record is removed. A key without records
// answers with the default item, or null when there is none.
TEST_F(RegistryTest, LookupsFollowKeyAndPriority) {
  TcxEditRepositoryItem* fallback = newItem();
  TcxEditRepositoryItem* low = newItem();
  TcxEditRepositoryItem* high = newItem();
  TcxEditRepositoryItem* other = newItem();
  EXPECT_EQ(registry->GetItem(7), nullptr) << "no default item yet";
  // Neither keys nor priorities are registered in ascending order throughout: 7 comes before 3,
  // yet each lookup below must still find its record.
  registry->RegisterDefaultItem(-1, fallback);
  registry->RegisterItem(7, -1, low);
  registry->RegisterItem(7, 5, high);
  registry->RegisterItem(3, -1, other);
  // Keys far apart, as class addresses are: a difference would not fit 32 bits.
  RegistryKey distant = RegistryKey(1) << 40;
  registry->RegisterItem(distant, -1, other);

  // The distant keys also catch truncation. Cut to 32 bits, 1 << 40 becomes 0 and would answer
  // fallback instead of other, while distant + 7 becomes 7 and would answer high instead of
  // fallback.
  struct Case {
    RegistryKey key;
    TcxEditRepositoryItem* expected;
    const char* why;
  } cases[] = {
      {0, fallback, "key 0 is the default even with keyed records"},
      {7, high, "the highest priority of the key"},
      {3, other, "a single record"},
      {distant, other, "a key beyond 32 bits"},
      {distant + 7, fallback, "unknown key"},
      {5, fallback, "unknown key between known ones"},
  };
  for (const Case& c : cases) EXPECT_EQ(registry->GetItem(c.key), c.expected) << c.why;

  registry->RegisterItem(3, -1, low);
  EXPECT_EQ(registry->GetItem(3), other) << "the same key and priority keep the first registration";
  // Removal names both key and priority, so only the record at 5 goes and the one at -1 takes over
  // for key 7.
  registry->UnregisterItem(7, 5);
  EXPECT_EQ(registry->GetItem(7), low);
  registry->UnregisterDefaultItem(-1);
  EXPECT_EQ(registry->GetDefaultItem(), nullptr);
}

// One item stands under two field types and in the currency list. Freeing it must clear each
// remaining place, or a later lookup would return a dangling pointer.
TEST_F(RegistryTest, AFreedItemLeavesEveryList) {
  TcxEditRepositoryItem* fallback = newItem();
  TcxEditRepositoryItem* shared = newItem();
  registry->RegisterDefaultItem(-1, fallback);
  registry->RegisterItem(ftInteger, -1, shared);
  registry->RegisterItem(ftString, -1, shared);
  registry->registerCurrencyItem(-1, shared);
  // Unregistering one key must not make the registry deaf to the item's end.
  registry->UnregisterItem(ftInteger, -1);
  // Two registrations are left, under ftString and as the currency item, but the registry counts
  // as one listener of the item, not one for each registration.
  EXPECT_EQ(shared->ListenerCount(), 1);
  shared->Free();
  EXPECT_EQ(registry->GetItem(ftString), fallback);
  // The currency list is reached here through a field: a float field with its currency flag set
  // would have found the shared item there.
  std::unique_ptr<TFloatField> money(New<TFloatField>(nullptr));
  money->Setcurrency(true);
  EXPECT_EQ(registry->GetItemForField(money.get()), fallback);

  // The default item now has a keyed record too, so the registry has two reasons to listen to it.
  // The repository outlives the reset, which keeps fallback valid for the count afterwards; a
  // listener left behind would point to a freed registry.
  registry->RegisterItem(ftString, -1, fallback);
  registry.reset();
  EXPECT_EQ(fallback->ListenerCount(), 0) << "a freed registry stops listening";
}

// The rules are tried in the order lookup, currency, field type. The field lookupMoney meets the
// first two at once, which is what shows their order.
TEST_F(RegistryTest, FieldRulesLookupThenCurrencyThenType) {
  TcxEditRepositoryItem* fallback = newItem(TcxEditRepositoryMaskItem::StaticClass());
  TcxEditRepositoryItem* currency = newItem();
  TcxEditRepositoryItem* lookup = newItem();
  TcxEditRepositoryItem* integer = newItem();
  registry->RegisterDefaultItem(-1, fallback);
  registry->RegisterItem(ftInteger, -1, integer);

  std::unique_ptr<TFloatField> money(New<TFloatField>(nullptr));
  money->Setcurrency(true);
  std::unique_ptr<TFloatField> lookupMoney(New<TFloatField>(nullptr));
  lookupMoney->Setcurrency(true);
  lookupMoney->SetFieldKind(fkLookup);
  std::unique_ptr<TIntegerField> number(New<TIntegerField>(nullptr));
  // These two checks must come before the currency and lookup items are registered. The same field
  // objects are asked again afterwards and must then give the new items, so an answer may not be
  // remembered per field.
  EXPECT_EQ(registry->GetItemForField(money.get()), fallback) << "no currency item: the default";
  EXPECT_EQ(registry->GetItemForField(lookupMoney.get()), fallback) << "no lookup item: the default";

  registry->registerCurrencyItem(-1, currency);
  registry->registerLookupItem(-1, lookup);
  EXPECT_EQ(registry->GetItemForField(nullptr), fallback);
  EXPECT_EQ(registry->GetItemForField(money.get()), currency);
  EXPECT_EQ(registry->GetItemForField(lookupMoney.get()), lookup) << "lookup wins over currency";
  // A plain field is matched by its data type: TIntegerField finds the record registered under
  // ftInteger.
  EXPECT_EQ(registry->GetItemForField(number.get()), integer);
}

// The process-wide registries as start-up fills them.
TEST(DefaultRepositoryItemsTest, FieldTypesGetTheirEditors) {
  // The currency column says whether the test sets the flag itself. TCurrencyField has false there
  // and still expects the currency editor, because that class turns the flag on by itself.
  struct Case {
    TClass fieldClass;
    bool currency;
    TClass propertiesClass;
  } cases[] = {
      {TIntegerField::StaticClass(), false, TcxMaskEditProperties::StaticClass()},
      {TStringField::StaticClass(), false, TcxMaskEditProperties::StaticClass()},
      {TBooleanField::StaticClass(), false, TcxCheckBoxProperties::StaticClass()},
      {TMemoField::StaticClass(), false, TcxMemoProperties::StaticClass()},
      {TDateTimeField::StaticClass(), false, TcxDateEditProperties::StaticClass()},
      {TDateField::StaticClass(), false, TcxDateEditProperties::StaticClass()},
      {TTimeField::StaticClass(), false, TcxTimeEditProperties::StaticClass()},
      {TGraphicField::StaticClass(), false, TcxImageProperties::StaticClass()},
      {TBlobField::StaticClass(), false, TcxBlobEditProperties::StaticClass()},
      {TVarBytesField::StaticClass(), false, TcxBlobEditProperties::StaticClass()},
      // Money columns, whatever their class, by their "currency" flag.
      {TFloatField::StaticClass(), true, TcxCurrencyEditProperties::StaticClass()},
      {TBCDField::StaticClass(), true, TcxCurrencyEditProperties::StaticClass()},
      {TCurrencyField::StaticClass(), false, TcxCurrencyEditProperties::StaticClass()},
      {TFloatField::StaticClass(), false, TcxMaskEditProperties::StaticClass()},
      {TBCDField::StaticClass(), false, TcxMaskEditProperties::StaticClass()},
  };
  // This registry is shared by the whole process, so the test only reads it; a registration made
  // here would carry over into other tests.
  TcxEditDBRegisteredRepositoryItems* registry = cxGetEditDBRegisteredRepositoryItems();
  ASSERT_EQ(registry, cxGetEditDBRegisteredRepositoryItems()) << "one registry";
  for (const Case& c : cases) {
    // The field is created without an owner, which leaves the unique_ptr as the only one to free
    // it.
    std::unique_ptr<TField> field(As<TField>(c.fieldClass->CreateInstance(static_cast<TComponent*>(nullptr))));
    // Set by property name because the field is held as a plain TField, so one line serves both
    // the float and the BCD class.
    if (c.currency) SetPropValue(field.get(), "currency", Variant(true));
    TcxEditRepositoryItem* item = registry->GetItemForField(field.get());
    ASSERT_NE(item, nullptr) << c.fieldClass->ClassName();
    EXPECT_EQ(item->Properties()->ClassType(), c.propertiesClass) << c.fieldClass->ClassName();
    EXPECT_EQ(item->Repository(), cxGetDefaultEditRepository());
  }
  EXPECT_EQ(registry->GetItemForField(nullptr)->Properties()->ClassType(), TcxMaskEditProperties::StaticClass());
  // A lookup field, whatever its type, is edited by the lookup combo box.
  std::unique_ptr<TStringField> lookupField(New<TStringField>(nullptr));
  // By its type alone a string field gets the mask editor, as the table above shows, so the combo
  // box can come only from the field kind.
  lookupField->SetFieldKind(fkLookup);
  TcxEditRepositoryItem* lookupItem = registry->GetItemForField(lookupField.get());
  // An ASSERT, since the code below uses the properties as lookup combo box properties and must
  // not go on with another class.
  ASSERT_EQ(lookupItem->Properties()->ClassType(), TcxLookupComboBoxProperties::StaticClass());
  // The default lookup editor is a bare fixed list, unlike a new lookup combo box.
  auto* lookupProperties = As<TcxLookupComboBoxProperties>(lookupItem->Properties());
  EXPECT_EQ(lookupProperties->ListOptions()->GridLines(), glNone);
  EXPECT_FALSE(lookupProperties->ListOptions()->ShowHeader());
  EXPECT_EQ(lookupProperties->DropDownListStyle(), lsEditFixedList);
  // A new object still has grid lines and a header, so the bare look belongs to the registered
  // item and not to the defaults of the class.
  std::unique_ptr<TcxLookupComboBoxProperties, TObjectDeleter> fresh(New<TcxLookupComboBoxProperties>(nullptr));
  EXPECT_EQ(fresh->ListOptions()->GridLines(), glBoth);
  EXPECT_TRUE(fresh->ListOptions()->ShowHeader());
}

// Value types have a registry of their own with other choices than fields: strings, integers and
// floats get the plain text editor here, but the mask editor when they come from a field. A null
// value type is allowed and gives the text editor.
TEST(DefaultRepositoryItemsTest, ValueTypesGetTheirEditors) {
  struct Case {
    TcxValueTypeClass valueType;
    TClass propertiesClass;
  } cases[] = {
      {TcxBooleanValueType::Instance(), TcxCheckBoxProperties::StaticClass()},
      {TcxStringValueType::Instance(), TcxTextEditProperties::StaticClass()},
      {TcxIntegerValueType::Instance(), TcxTextEditProperties::StaticClass()},
      {TcxDateTimeValueType::Instance(), TcxDateEditProperties::StaticClass()},
      {TcxSQLTimeStampValueType::Instance(), TcxDateEditProperties::StaticClass()},
      {TcxCurrencyValueType::Instance(), TcxCurrencyEditProperties::StaticClass()},
      {TcxFMTBcdValueType::Instance(), TcxCurrencyEditProperties::StaticClass()},
      {TcxFloatValueType::Instance(), TcxTextEditProperties::StaticClass()},
      {nullptr, TcxTextEditProperties::StaticClass()},
  };
  for (const Case& c : cases) {
    TcxEditRepositoryItem* item = cxGetEditDataRegisteredRepositoryItems()->GetItemByValueType(c.valueType);
    ASSERT_NE(item, nullptr);
    // The message tests for null first, because the last row has no value type to ask for a name.
    EXPECT_EQ(item->Properties()->ClassType(), c.propertiesClass)
        << (c.valueType ? c.valueType->ClassName() : std::string("no value type"));
  }
}

}  // namespace

namespace {

// The same copy rule as for the spin item, with several settings of different kinds: a number, two
// flags and a string.
TEST(EditRepositoryItemsTest, CurrencyItemCopiesTheMoneySettings) {
  std::unique_ptr<TcxEditRepository> repository(New<TcxEditRepository>(nullptr));
  auto* item = static_cast<TcxEditRepositoryCurrencyItem*>(
      repository->CreateItem(TcxEditRepositoryCurrencyItem::StaticClass()));
  ASSERT_EQ(item->Properties()->ClassType(), TcxCurrencyEditProperties::StaticClass());
  TcxCurrencyEditProperties* own = item->Properties();
  std::unique_ptr<TcxCurrencyEditProperties> source(New<TcxCurrencyEditProperties>(nullptr));
  source->SetDecimalPlaces(4);
  source->SetNullable(false);
  source->SetNullString("sem valor");
  source->SetUseThousandSeparator(true);
  item->SetProperties(source.get());
  // Freed before the first check, so the values read through own, the null string included, cannot
  // still depend on the source.
  source.reset();
  EXPECT_EQ(item->Properties(), own) << "the item keeps its own properties object";
  EXPECT_EQ(own->DecimalPlaces(), 4);
  EXPECT_FALSE(own->Nullable());
  EXPECT_EQ(own->NullString(), "sem valor");
  EXPECT_TRUE(own->UseThousandSeparator());
}

}  // namespace
