// The repository items of the editor kinds and the registries of default items.
#include "cx/editors/support/cxEditRepositoryItems.h"

#include <algorithm>
#include <limits>

#include "platform/rtl/TypInfo.h"

// ---------------------------------------------------------------------------------------
// Repository items.

#define PUBLISH_TYPED_PROPERTIES(T)                                                                \
  RTL_BEGIN_CLASS(T)                                                                               \
    b.Property("Properties", &T::Properties, &T::SetProperties);                                   \
  RTL_END_CLASS

// Publishes the typed Properties of the repository items and keeps sorted registries that answer
// which default editor item suits a value type or a data-set field. The first call of an accessor
// builds its registry and fills it with items created in the default edit repository. Lookups go
// through a bisection over records sorted by key and priority, both descending, and fall back to
// the default list. A registry listens to the items it records, so an item that is removed takes
// its records along. Initialize must run before forms stream these classes, and Finalize must run
// while the default repository still holds the items.
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryTextItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryComboBoxItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryMaskItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryPopupItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositorySpinItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryMemoItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryCheckBoxItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryRadioGroupItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryButtonItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryMRUItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryDateItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryCurrencyItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryTimeItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryCalcItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryHyperLinkItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryLookupComboBoxItem)

// Picture and binary-value items, and the image combo box's item.
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryImageItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryBlobItem)
PUBLISH_TYPED_PROPERTIES(TcxEditRepositoryImageComboBoxItem)

#undef PUBLISH_TYPED_PROPERTIES

void TcxEditRepositoryImageComboBoxItem::Notification(TComponent* AComponent, TOperation Operation) {
  // The base class sees the notification first, whatever the operation. The rest matters only for
  // a removal while this item itself stays alive.
  RepositoryItemOf::Notification(AComponent, Operation);
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  TcxImageComboBoxProperties* properties = Properties();
  if (!properties) return;
  // Two separate tests rather than an else, because one image list may serve as both the normal
  // and the large one, and then both references must go.
  if (AComponent == properties->Images()) properties->SetImages(nullptr);
  if (AComponent == properties->LargeImages()) properties->SetLargeImages(nullptr);
}

namespace {

// The item classes forms can stream.
std::vector<TClass> repositoryItemClasses() {
  // Initialize and Finalize both use this list, so the same classes are registered and
  // unregistered. The image combo box's item is not in it and is handled on its own in both
  // places.
  return {TcxEditRepositoryItem::StaticClass(),         TcxEditRepositoryTextItem::StaticClass(),
          TcxEditRepositoryComboBoxItem::StaticClass(), TcxEditRepositoryMaskItem::StaticClass(),
          TcxEditRepositoryPopupItem::StaticClass(),    TcxEditRepositorySpinItem::StaticClass(),
          TcxEditRepositoryMemoItem::StaticClass(),     TcxEditRepositoryCheckBoxItem::StaticClass(),
          TcxEditRepositoryRadioGroupItem::StaticClass(), TcxEditRepositoryButtonItem::StaticClass(),
          TcxEditRepositoryMRUItem::StaticClass(),
          TcxEditRepositoryDateItem::StaticClass(), TcxEditRepositoryCurrencyItem::StaticClass(),
          TcxEditRepositoryTimeItem::StaticClass(), TcxEditRepositoryCalcItem::StaticClass(),
          TcxEditRepositoryHyperLinkItem::StaticClass(), TcxEditRepositoryLookupComboBoxItem::StaticClass(),
          // Picture and binary-value items.
          TcxEditRepositoryImageItem::StaticClass(), TcxEditRepositoryBlobItem::StaticClass()};
}

// Three-way comparison of a wanted (key, priority) with a record's, in the lists'
// descending order: negative means the record comes before the wanted place.
int compareWanted(RegistryKey AKey, Integer APriority, RegistryKey ARecordKey, Integer ARecordPriority) {
  // The key decides first and the priority only breaks ties. Wanted (7, 3) against a record (7, 5)
  // gives -1, so the search moves on past that record; against (7, 1) it gives 1.
  if (AKey != ARecordKey) return AKey < ARecordKey ? -1 : 1;
  // The largest Integer acts as a wildcard here, so any record of the key counts as a hit.
  if (APriority == std::numeric_limits<Integer>::max() || APriority == ARecordPriority) return 0;
  return APriority < ARecordPriority ? -1 : 1;
}

// Reserved for searches by key alone. It cannot serve as a real priority, since it compares equal
// to whatever priority a record has.
constexpr Integer anyPriority = std::numeric_limits<Integer>::max();
// The priority of the start-up registrations.
constexpr Integer startupPriority = -1;

// Null until the accessor's first call, and null again once Finalize has freed the registry.
TcxEditDataRegisteredRepositoryItems* dataRegistry = nullptr;
TcxEditDBRegisteredRepositoryItems* dbRegistry = nullptr;

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxEditRegisteredRepositoryItems.

RTL_BEGIN_CLASS(TcxEditRegisteredRepositoryItems)
  b.Interface<IcxEditRepositoryItemListener>();
RTL_END_CLASS

void TcxEditRegisteredRepositoryItems::BeforeDestruction() {
  // Set before any destructor runs, so an ItemRemoved that arrives during teardown no longer
  // touches the lists.
  FDestroying = true;
  TcxInterfacedPersistent::BeforeDestruction();
}

// Derived lists are already gone at this point, and the virtual hasRecordOf resolves to this
// class's version, so only the two lists cleared here decide when to stop listening to an item.
TcxEditRegisteredRepositoryItems::~TcxEditRegisteredRepositoryItems() {
  FDestroying = true;
  clearList(FDefaultList);
  clearList(FKeyedList);
}

// On a miss AIndex is the insertion point that keeps the descending order. With priorities 5, 1,
// -1 under one key and 2 wanted, the search looks at index 1, then at index 0, and ends with low =
// 1, between 5 and 1. An empty list skips the loop and gives 0.
bool TcxEditRegisteredRepositoryItems::FindRecord(const RecordList& AList, RegistryKey AKey, Integer APriority,
                                                   Integer& AIndex) const {
  Integer low = 0;
  Integer high = static_cast<Integer>(AList.size()) - 1;
  while (low <= high) {
    // Written as an offset from low so that the sum cannot overflow.
    Integer middle = low + (high - low) / 2;
    const Record& record = AList[static_cast<size_t>(middle)];
    int difference = compareWanted(AKey, APriority, record.Key, record.Priority);
    if (difference == 0) {
      AIndex = middle;
      return true;
    }
    if (difference < 0) low = middle + 1;
    else high = middle - 1;
  }
  AIndex = low;
  return false;
}

// The front record has the highest priority because the default list uses the single key 0 and is
// sorted by descending priority.
TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::GetDefaultItem() {
  return FDefaultList.empty() ? nullptr : FDefaultList.front().Item;
}

// With records (7, 5), (7, 1), (7, -1), (3, -1) and key 7, the bisection lands on index 1 and the
// walk back ends at index 0, the record with priority 5.
TcxEditRepositoryItem* TcxEditRegisteredRepositoryItems::GetItem(RegistryKey AKey) {
  Integer index;
  if (AKey == 0 || !FindRecord(FKeyedList, AKey, anyPriority, index)) return GetDefaultItem();
  // The search may land on any record of the key; the first holds its highest priority.
  while (index > 0 && FKeyedList[static_cast<size_t>(index - 1)].Key == AKey) --index;
  return FKeyedList[static_cast<size_t>(index)].Item;
}

// Returns the position of the existing or new record, or -1 when there is no such record and AItem
// is null. An existing record keeps its own item, and AItem is then neither stored nor listened
// to.
Integer TcxEditRegisteredRepositoryItems::InsertItem(RecordList& AList, RegistryKey AKey,
                                                     TcxEditRepositoryItem* AItem, Integer APriority) {
  Integer index;
  if (FindRecord(AList, AKey, APriority, index)) return index;
  // A record without an item would answer queries with nothing.
  if (!AItem) return -1;
  // The index comes from the failed search, so inserting there keeps the list sorted, which
  // FindRecord depends on.
  AList.insert(AList.begin() + index, Record{AKey, APriority, AItem});
  // Listening is what lets ItemRemoved drop the record later; without it the record would keep a
  // pointer to a freed item.
  AItem->AddListener(this);
  Changed();
  return index;
}

void TcxEditRegisteredRepositoryItems::RegisterDefaultItem(Integer APriority, TcxEditRepositoryItem* AItem) {
  InsertItem(FDefaultList, 0, AItem, APriority);
}

void TcxEditRegisteredRepositoryItems::RegisterItem(RegistryKey AKey, Integer APriority,
                                                    TcxEditRepositoryItem* AItem) {
  InsertItem(FKeyedList, AKey, AItem, APriority);
}

void TcxEditRegisteredRepositoryItems::UnregisterDefaultItem(Integer APriority) {
  unregisterFrom(FDefaultList, 0, APriority);
}

void TcxEditRegisteredRepositoryItems::UnregisterItem(RegistryKey AKey, Integer APriority) {
  unregisterFrom(FKeyedList, AKey, APriority);
}

void TcxEditRegisteredRepositoryItems::unregisterFrom(RecordList& AList, RegistryKey AKey, Integer APriority) {
  Integer index;
  // Unregistering something that was never registered, or that already left with its item, does
  // nothing and does not call Changed.
  if (!FindRecord(AList, AKey, APriority, index)) return;
  deleteRecord(AList, static_cast<size_t>(index));
  Changed();
}

void TcxEditRegisteredRepositoryItems::deleteRecord(RecordList& AList, size_t AIndex) {
  // The pointer is taken before the erase, and the check for remaining records comes after it, so
  // the deleted record does not count as one still naming the item.
  TcxEditRepositoryItem* item = AList[AIndex].Item;
  AList.erase(AList.begin() + static_cast<std::ptrdiff_t>(AIndex));
  // The same item may stand under several keys; it must keep telling us when it goes
  // while any of them remains.
  if (!hasRecordOf(item)) item->RemoveListener(this);
}

bool TcxEditRegisteredRepositoryItems::listHolds(const RecordList& AList, TcxEditRepositoryItem* AItem) {
  return std::any_of(AList.begin(), AList.end(), [AItem](const Record& r) { return r.Item == AItem; });
}

bool TcxEditRegisteredRepositoryItems::hasRecordOf(TcxEditRepositoryItem* AItem) const {
  return listHolds(FDefaultList, AItem) || listHolds(FKeyedList, AItem);
}

// Walks from the back so that an erase shifts only entries already visited. For items A, B, A and
// AItem = A, it erases index 2, keeps index 1, then erases index 0.
void TcxEditRegisteredRepositoryItems::removeItemFrom(RecordList& AList, TcxEditRepositoryItem* AItem) {
  // The item is going away and forgets its listeners itself.
  for (size_t i = AList.size(); i-- > 0;)
    if (AList[i].Item == AItem) AList.erase(AList.begin() + static_cast<std::ptrdiff_t>(i));
}

// Reached through ItemRemoved. A subclass with lists of its own must extend this, or those lists
// would keep the pointer of the removed item.
void TcxEditRegisteredRepositoryItems::RemoveItem(TcxEditRepositoryItem* AItem) {
  removeItemFrom(FDefaultList, AItem);
  removeItemFrom(FKeyedList, AItem);
}

// Each record goes through deleteRecord, so an item loses its listener only when its last record
// goes. Taking the last record each time avoids shifting the others.
void TcxEditRegisteredRepositoryItems::clearList(RecordList& AList) {
  while (!AList.empty()) deleteRecord(AList, AList.size() - 1);
}

// ---------------------------------------------------------------------------------------
// TcxEditDataRegisteredRepositoryItems.

RTL_IMPLEMENT_CLASS(TcxEditDataRegisteredRepositoryItems)

TcxEditRepositoryItem* TcxEditDataRegisteredRepositoryItems::GetItemByValueType(TcxValueTypeClass AValueTypeClass) {
  // The class address itself is the key, so only an exact class matches, with no search through
  // ancestor types. A null class becomes key 0 and gets the default item.
  return GetItem(reinterpret_cast<RegistryKey>(AValueTypeClass));
}

// ---------------------------------------------------------------------------------------
// TcxEditDBRegisteredRepositoryItems.

RTL_IMPLEMENT_CLASS(TcxEditDBRegisteredRepositoryItems)

TcxEditDBRegisteredRepositoryItems::~TcxEditDBRegisteredRepositoryItems() {
  // These lists must be emptied here, before the base destructor runs. An item that also stands in
  // the default or keyed list stays listened to until the base class clears those.
  clearList(FLookupList);
  clearList(FCurrencyList);
}

bool TcxEditDBRegisteredRepositoryItems::isCurrencyField(TField* AField) {
  // The published check comes first because GetPropValue raises an exception for a property that
  // does not exist.
  if (!dynamic_cast<TNumericField*>(AField) || !IsPublishedProp(AField, "currency")) return false;
  // Passing false asks for the native value instead of its text, which is why a Boolean variant is
  // expected below.
  Variant value = GetPropValue(AField, "currency", false);
  return VarType(value) == varBoolean && value.AsBoolean();
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::firstOrDefault(const RecordList& AList) {
  // Can still return null, when the default list is empty too.
  return AList.empty() ? GetDefaultItem() : AList.front().Item;
}

TcxEditRepositoryItem* TcxEditDBRegisteredRepositoryItems::GetItemForField(TField* AField) {
  if (!AField) return GetDefaultItem();
  // Tested before currency, so a lookup field that is also a currency number gets the lookup item.
  if (AField->FieldKind() == fkLookup) return firstOrDefault(FLookupList);
  if (isCurrencyField(AField)) return firstOrDefault(FCurrencyList);
  // With the start-up records, a float field whose currency is False finds no record of its type
  // here and ends up with the default mask item.
  return GetItem(static_cast<RegistryKey>(AField->DataType()));
}

void TcxEditDBRegisteredRepositoryItems::registerCurrencyItem(Integer APriority, TcxEditRepositoryItem* AItem) {
  InsertItem(FCurrencyList, 0, AItem, APriority);
}

void TcxEditDBRegisteredRepositoryItems::registerLookupItem(Integer APriority, TcxEditRepositoryItem* AItem) {
  InsertItem(FLookupList, 0, AItem, APriority);
}

void TcxEditDBRegisteredRepositoryItems::RemoveItem(TcxEditRepositoryItem* AItem) {
  // The base class clears its own two lists; the two below belong to this class and would
  // otherwise keep the removed item.
  inherited::RemoveItem(AItem);
  removeItemFrom(FLookupList, AItem);
  removeItemFrom(FCurrencyList, AItem);
}

bool TcxEditDBRegisteredRepositoryItems::hasRecordOf(TcxEditRepositoryItem* AItem) const {
  // deleteRecord relies on this answer. If the two extra lists were left out, unregistering a
  // keyed record could end the listening while a lookup or currency record still names the item.
  return inherited::hasRecordOf(AItem) || listHolds(FLookupList, AItem) || listHolds(FCurrencyList, AItem);
}

// ---------------------------------------------------------------------------------------
// The registries and their start-up filling.

namespace {

// The default repository holds the new item; the registries only point to it.
TcxEditRepositoryItem* newDefaultItem(TClass AItemClass) {
  return cxGetDefaultEditRepository()->CreateItem(AItemClass);
}

// The value types keyed here; the others show as text through the default item.
const std::vector<std::pair<TcxValueTypeClass, TClass>>& dataKeyedItems() {
  // Built on the first call, so the Instance() calls run then and not during static
  // initialization. Filling and Finalize read the same table, which gives them identical keys.
  static const std::vector<std::pair<TcxValueTypeClass, TClass>> items = {
      {TcxBooleanValueType::Instance(), TcxEditRepositoryCheckBoxItem::StaticClass()},
      {TcxCurrencyValueType::Instance(), TcxEditRepositoryCurrencyItem::StaticClass()},
      {TcxDateTimeValueType::Instance(), TcxEditRepositoryDateItem::StaticClass()},
      {TcxFMTBcdValueType::Instance(), TcxEditRepositoryCurrencyItem::StaticClass()},
      {TcxSQLTimeStampValueType::Instance(), TcxEditRepositoryDateItem::StaticClass()},
  };
  return items;
}

void fillDataRegistry(TcxEditDataRegisteredRepositoryItems* ARegistry) {
  // With a start-up priority of -1, an item registered later with priority 0 or more is placed
  // ahead of this one and wins, while this one remains as the fallback.
  ARegistry->RegisterDefaultItem(startupPriority, newDefaultItem(TcxEditRepositoryTextItem::StaticClass()));
  for (const auto& [valueType, itemClass] : dataKeyedItems())
    ARegistry->RegisterItem(reinterpret_cast<RegistryKey>(valueType), startupPriority, newDefaultItem(itemClass));
}

// The field types keyed here; every type not listed takes the default mask item. Currency
// fields take the currency editor and lookup fields the lookup combo box, through their own
// registrations.
const std::vector<std::pair<TFieldType, TClass>>& dbKeyedItems() {
  // Several types may name the same item class, yet filling creates a separate item for each row,
  // so changing the ftDate item's properties leaves the ftDateTime item alone.
  static const std::vector<std::pair<TFieldType, TClass>> items = {
      {ftBoolean, TcxEditRepositoryCheckBoxItem::StaticClass()},
      {ftMemo, TcxEditRepositoryMemoItem::StaticClass()},
      {ftDate, TcxEditRepositoryDateItem::StaticClass()},
      {ftDateTime, TcxEditRepositoryDateItem::StaticClass()},
      {ftTimeStamp, TcxEditRepositoryDateItem::StaticClass()},
      {ftTime, TcxEditRepositoryTimeItem::StaticClass()},
      // Pictures and other binary values.
      {ftGraphic, TcxEditRepositoryImageItem::StaticClass()},
      {ftBytes, TcxEditRepositoryBlobItem::StaticClass()},
      {ftVarBytes, TcxEditRepositoryBlobItem::StaticClass()},
      {ftBlob, TcxEditRepositoryBlobItem::StaticClass()},
      {ftFmtMemo, TcxEditRepositoryBlobItem::StaticClass()},
      {ftParadoxOle, TcxEditRepositoryBlobItem::StaticClass()},
      {ftDBaseOle, TcxEditRepositoryBlobItem::StaticClass()},
      {ftTypedBinary, TcxEditRepositoryBlobItem::StaticClass()},
  };
  return items;
}

// A lookup field's default editor: a bare list of the lookup's texts (no grid lines, no
// header) whose text box only takes what the list holds.
TcxEditRepositoryItem* newLookupItem() {
  // The cast is needed because newDefaultItem returns the base item type, while the settings below
  // belong to the lookup combo box's properties.
  auto* item = As<TcxEditRepositoryLookupComboBoxItem>(newDefaultItem(TcxEditRepositoryLookupComboBoxItem::StaticClass()));
  TcxLookupComboBoxProperties* properties = item->Properties();
  properties->ListOptions()->SetGridLines(glNone);
  properties->SetDropDownListStyle(lsEditFixedList);
  properties->ListOptions()->SetShowHeader(false);
  return item;
}

// Currency and lookup items go into lists of their own because GetItemForField picks them by the
// nature of the field, not by its data type.
void fillDBRegistry(TcxEditDBRegisteredRepositoryItems* ARegistry) {
  ARegistry->RegisterDefaultItem(startupPriority, newDefaultItem(TcxEditRepositoryMaskItem::StaticClass()));
  ARegistry->registerCurrencyItem(startupPriority, newDefaultItem(TcxEditRepositoryCurrencyItem::StaticClass()));
  for (const auto& [fieldType, itemClass] : dbKeyedItems())
    ARegistry->RegisterItem(static_cast<RegistryKey>(fieldType), startupPriority, newDefaultItem(itemClass));
  ARegistry->registerLookupItem(startupPriority, newLookupItem());
}

}  // namespace

TcxEditDataRegisteredRepositoryItems* cxGetEditDataRegisteredRepositoryItems() {
  if (!dataRegistry) {
    // The pointer is stored before filling, so a call made back into this accessor while the
    // registry is being filled gets the same object instead of building a second one.
    dataRegistry = New<TcxEditDataRegisteredRepositoryItems>(nullptr);
    fillDataRegistry(dataRegistry);
  }
  return dataRegistry;
}

TcxEditDBRegisteredRepositoryItems* cxGetEditDBRegisteredRepositoryItems() {
  if (!dbRegistry) {
    dbRegistry = New<TcxEditDBRegisteredRepositoryItems>(nullptr);
    fillDBRegistry(dbRegistry);
  }
  return dbRegistry;
}

#undef PUBLISH_TYPED_PROPERTIES

namespace cxEditRepositoryItemsUnit {

// Calling the accessors here builds both registries at start-up, so their items exist before the
// first editor asks for a default.
void Initialize() {
  RegisterClasses(repositoryItemClasses());
  // The image combo box's item.
  RegisterClass(TcxEditRepositoryImageComboBoxItem::StaticClass());

  cxGetEditDataRegisteredRepositoryItems();
  cxGetEditDBRegisteredRepositoryItems();
}

// Removing a record calls RemoveListener on its item, so the items must still exist while this
// runs.
void Finalize() {
  // The items stay in the default repository, which frees them after us.
  if (dataRegistry) {
    dataRegistry->UnregisterDefaultItem(startupPriority);
    for (const auto& entry : dataKeyedItems())
      dataRegistry->UnregisterItem(reinterpret_cast<RegistryKey>(entry.first), startupPriority);
    // Records registered elsewhere and still present are dropped by the destructor, which also
    // ends the listening to their items.
    FreeAndNil(dataRegistry);
  }
  if (dbRegistry) {
    dbRegistry->UnregisterDefaultItem(startupPriority);
    for (const auto& entry : dbKeyedItems())
      dbRegistry->UnregisterItem(static_cast<RegistryKey>(entry.first), startupPriority);
    // The start-up currency and lookup records are not unregistered above; they go when the
    // destructor clears those two lists.
    FreeAndNil(dbRegistry);
  }
  // The image combo box's item.
  UnRegisterClass(TcxEditRepositoryImageComboBoxItem::StaticClass());

  UnRegisterClasses(repositoryItemClasses());
}

}  // namespace cxEditRepositoryItemsUnit
