/*
 * Shares one properties object between many users and keeps the repositories that list such items.
 * An item builds its properties once constructed and hooks their change callback; each change then
 * goes to the registered listeners, and an editor's helper passes it on to its editor. Item and
 * repository point at each other, and SetRepository keeps both sides in step, so AddItem and
 * RemoveItem alone would leave the item's own pointer stale. Listeners are held as bare pointers
 * and must be removed before they die, unless the item has already announced its removal.
 */
#include "cx/editors/cxEditRepository.h"

#include <algorithm>

#include "cx/editors/cxEdit.h"
#include "cx/editors/cxEditInternal.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxFilterConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

using cxEditInternal::createOfClass;
using cxEditInternal::IsLoadingState;

namespace {

TcxEditRepository* defaultEditRepository = nullptr;

}  // namespace

// ---------------------------------------------------------------------------------------
// Repository.

RTL_BEGIN_CLASS(TcxEditRepositoryItemListenerEditHelper)
  b.Interface<IcxEditRepositoryItemListener>();
RTL_END_CLASS

TcxEditRepositoryItemListenerEditHelper::TcxEditRepositoryItemListenerEditHelper(TcxCustomEdit* AEdit)
    : TcxInterfacedPersistent(AEdit), FEdit(AEdit) {}

void TcxEditRepositoryItemListenerEditHelper::ItemRemoved(TcxEditRepositoryItem* Sender) {
  FEdit->FRepositoryItem = nullptr;
}

// An editor that is loading or being destroyed is skipped, so it gets no change notice in a
// half-built or half-freed state.
void TcxEditRepositoryItemListenerEditHelper::ItemPropertiesChanged(TcxEditRepositoryItem* Sender) {
  if (!FEdit->IsLoading() && !FEdit->IsDestroying()) FEdit->PropertiesChanged(Sender->Properties());
}

RTL_BEGIN_CLASS(TcxEditRepositoryItem)
  b.Property("Properties", &TcxEditRepositoryItem::Properties, &TcxEditRepositoryItem::SetProperties);
  b.Property("PropertiesEvents", &TcxEditRepositoryItem::PropertiesEvents, &TcxEditRepositoryItem::SetPropertiesEvents);
RTL_END_CLASS

void TcxEditRepositoryItem::AfterConstruction() {
  TComponent::AfterConstruction();
  // Waits until construction is over because GetEditPropertiesClass is virtual: called from the
  // base constructor, it would not reach a descendant's override.
  FProperties = createOfClass<TcxCustomEditProperties>(GetEditPropertiesClass(), static_cast<TPersistent*>(this));
  FProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TcxEditRepositoryItem::PropertiesChanged));
}

void TcxEditRepositoryItem::BeforeDestruction() {
  NotifyItemRemoved();
  TComponent::BeforeDestruction();
}

TcxEditRepositoryItem::~TcxEditRepositoryItem() {
  // Freed without BeforeDestruction (delete): the listeners still hear of it.
  try {
    NotifyItemRemoved();
    SetRepository(nullptr);
  } catch (...) {
  }
  // Unhooked first, so that nothing the properties do while being freed can call back into this
  // dying item. The pointer is null if AfterConstruction never got as far as making them.
  if (FProperties) FProperties->SetOnPropertiesChanged(TNotifyEvent());
  FreeAndNil(FProperties);
}

// Runs once per item, whether BeforeDestruction or the destructor gets here first; the flag is set
// before the loop, so a nested call returns at once. Listeners may remove themselves during the
// callback, hence the walk from the end and the repeated bounds check. With three listeners, if
// the last removes itself and the second, index 1 is skipped and index 0 is still told.
void TcxEditRepositoryItem::NotifyItemRemoved() {
  if (FNotifiedRemoval) return;
  FNotifiedRemoval = true;
  for (size_t i = FListeners.size(); i-- > 0;) {
    if (i >= FListeners.size()) continue;
    FListeners[i]->ItemRemoved(this);
  }
  FListeners.clear();
}

void TcxEditRepositoryItem::PropertiesChanged(TObject* Sender) {
  for (size_t i = FListeners.size(); i-- > 0;) {
    if (i >= FListeners.size()) continue;
    FListeners[i]->ItemPropertiesChanged(this);
  }
}

void TcxEditRepositoryItem::AddListener(IcxEditRepositoryItemListener* AListener) {
  // Duplicates are dropped, so one RemoveListener is enough to end the notices.
  if (!AListener || std::find(FListeners.begin(), FListeners.end(), AListener) != FListeners.end()) return;
  FListeners.push_back(AListener);
}

void TcxEditRepositoryItem::RemoveListener(IcxEditRepositoryItemListener* AListener) {
  auto it = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (it != FListeners.end()) FListeners.erase(it);
}

void TcxEditRepositoryItem::SetRepository(TcxEditRepository* Value) {
  if (Value == FRepository) return;
  if (FRepository) FRepository->RemoveItem(this);
  FRepository = Value;
  if (Value) Value->AddItem(this);
}

TComponent* TcxEditRepositoryItem::GetParentComponent() const { return FRepository; }

void TcxEditRepositoryItem::SetParentComponent(TComponent* Value) {
  // While loading, ReadState joins the repository instead, taking it from the reader's parent.
  if (IsLoadingState(this)) return;
  SetRepository(dynamic_cast<TcxEditRepository*>(Value));
}

void TcxEditRepositoryItem::ReadState(TReader* Reader) {
  TComponent::ReadState(Reader);
  if (auto* repository = dynamic_cast<TcxEditRepository*>(Reader->Parent())) SetRepository(repository);
}

RTL_IMPLEMENT_CLASS(TcxEditRepository)

void TcxEditRepository::BeforeDestruction() {
  // Items go while this object is still whole; the destructor's own Clear then finds an empty
  // list.
  Clear();
  TComponent::BeforeDestruction();
}

TcxEditRepository::~TcxEditRepository() {
  try {
    Clear();
  } catch (...) {
  }
}

TcxEditRepositoryItem* TcxEditRepository::CreateItem(TClass ARepositoryItemClass) {
  return CreateItemEx(ARepositoryItemClass, this);
}

TcxEditRepositoryItem* TcxEditRepository::CreateItemEx(TClass ARepositoryItemClass, TComponent* AOwner) {
  // The check makes the static_cast below valid; a null class fails the same way.
  if (!ARepositoryItemClass || !ARepositoryItemClass->InheritsFrom(TcxEditRepositoryItem::StaticClass()))
    throw EInvalidCast("Invalid class typecast");
  auto* item = static_cast<TcxEditRepositoryItem*>(ARepositoryItemClass->CreateInstance(AOwner));
  item->SetRepository(this);
  return item;
}

void TcxEditRepository::AddItem(TcxEditRepositoryItem* AItem) {
  if (std::find(FItems.begin(), FItems.end(), AItem) == FItems.end()) FItems.push_back(AItem);
}

void TcxEditRepository::RemoveItem(TcxEditRepositoryItem* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it != FItems.end()) FItems.erase(it);
}

void TcxEditRepository::Clear() {
  while (!FItems.empty()) {
    TcxEditRepositoryItem* item = FItems.back();
    // The item leaves the list as it is freed; a stubborn one must not stop the loop.
    FItems.pop_back();
    // Clears the item's pointer to this repository, so its destructor does not come back here.
    // RemoveItem finds nothing, as the entry is already popped.
    item->SetRepository(nullptr);
    item->Free();
  }
}

void TcxEditRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Items with another owner are left out, even though they are listed here.
  for (TcxEditRepositoryItem* item : FItems)
    if (item->Owner() == Root) Proc(item);
}

// ---------------------------------------------------------------------------------------
// The repository of default items.

TcxEditRepository* cxGetDefaultEditRepository() {
  if (!defaultEditRepository) defaultEditRepository = new TcxEditRepository(nullptr);
  return defaultEditRepository;
}

// Leaves the pointer null, so a later request would make a new repository.
void cxEditInternal::FreeDefaultEditRepository() { FreeAndNil(defaultEditRepository); }
