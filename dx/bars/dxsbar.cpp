// The side bar's model (groups, items, the item store and its stored items, the
// background settings) and the side bar control.
#include "dx/bars/dxsbar.h"

#include <algorithm>

#include "dx/bars/dxsbarStrs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

RTL_IMPLEMENT_CLASS(EdxSideBarError)

namespace {
std::string text(const TResStringRec& Rec) { return LoadResString(&Rec); }
bool loading(const TComponent* C) { return C && C->ComponentState().Contains(csLoading); }
bool designing(const TComponent* C) { return C && C->ComponentState().Contains(csDesigning); }
}  // namespace

// =======================================================================================
// Side-bar items
// =======================================================================================

RTL_BEGIN_CLASS(TdxSideBarItem)
  using T = TdxSideBarItem;
  PUBLISH(Caption);
  PUBLISH(CustomData);
  PUBLISH(Hint);
  b.Property("Index", &T::GetIndex, &T::SetItemIndex);
  PUBLISH(IsDefault).Default(true);
  PUBLISH(LargeImage).Default(-1);
  PUBLISH(SmallImage).Default(-1);
  PUBLISH(StoredItem);
  PUBLISH(Tag).Default(0);
RTL_END_CLASS

TdxSideBarItem::TdxSideBarItem(TCollection* Collection) : TCollectionItem(Collection) {}

TdxSideBarItem::~TdxSideBarItem() {
  // The bar is reached through the collection, so it must be fetched, and the item's visibility
  // and selection noted, before SetCollection(nullptr) cuts that path. The bar picks up after the
  // loss once the item is out.
  TdxSideBar* bar = OwnerSideBar();
  bool wasVisible = false, wasSelected = false;
  if (bar && !bar->BeingDestroyed()) {
    wasVisible = IsVisibleInBar();
    wasSelected = bar->ItemDeleting(this);
  }
  SetCollection(nullptr);
  if (bar && !bar->BeingDestroyed()) {
    if (wasSelected) bar->SelectedItemDeleted();
    if (wasVisible) bar->RepaintItems(true);
  }
}

// While this holds, the getters below read the stored item and the item's own fields lie idle.
// Once FIsDefault or FStoredItem is cleared, the own fields count again.
bool TdxSideBarItem::bound() const { return FStoredItem && FIsDefault; }

std::string TdxSideBarItem::Caption() const { return bound() ? FStoredItem->Caption() : FCaption; }
std::string TdxSideBarItem::Hint() const { return bound() ? FStoredItem->Hint() : FHint; }
bool TdxSideBarItem::Enabled() const { return bound() ? FStoredItem->Enabled() : FEnabled; }
Integer TdxSideBarItem::LargeImage() const { return bound() ? FStoredItem->LargeImage() : FLargeImage; }
Integer TdxSideBarItem::SmallImage() const { return bound() ? FStoredItem->SmallImage() : FSmallImage; }

// Writes the item's own field. A value that differs from the stored item's ends the binding: with
// a stored caption "Mail", changing the field to "Inbox" clears FIsDefault and the getter then
// returns "Inbox".
void TdxSideBarItem::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  if (FStoredItem && FStoredItem->Caption() != Value) FIsDefault = false;
  TdxSideBar* bar = OwnerSideBar();
  if (bar && bar->ActiveGroup() && IsVisibleInBar()) bar->RepaintItems(true);
}

void TdxSideBarItem::SetHint(const std::string& Value) {
  FHint = Value;
  if (FStoredItem && FStoredItem->Hint() != Value) FIsDefault = false;
}

void TdxSideBarItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (FStoredItem && FStoredItem->Enabled() != Value) FIsDefault = false;
  TdxSideBar* bar = OwnerSideBar();
  if (bar && bar->ActiveGroup() && IsVisibleInBar()) bar->RepaintItems(false);
}

void TdxSideBarItem::SetLargeImage(Integer Value) {
  if (Value == FLargeImage) return;
  FLargeImage = Value;
  if (FStoredItem && FStoredItem->LargeImage() != Value) FIsDefault = false;
  TdxSideBar* bar = OwnerSideBar();
  if (bar && OwnerGroup() && OwnerGroup()->IsActive()) bar->RepaintItems(false);
}

void TdxSideBarItem::SetSmallImage(Integer Value) {
  if (Value == FSmallImage) return;
  FSmallImage = Value;
  if (FStoredItem && FStoredItem->SmallImage() != Value) FIsDefault = false;
  TdxSideBar* bar = OwnerSideBar();
  if (bar && OwnerGroup() && OwnerGroup()->IsActive()) bar->RepaintItems(false);
}

// Turning the flag on copies the stored values through the setters. Each copied value equals the
// stored one, so none of these setters clears FIsDefault again. Turning it off leaves the fields
// as they are.
void TdxSideBarItem::SetIsDefault(bool Value) {
  FIsDefault = Value;
  if (Value && FStoredItem) {
    SetCaption(FStoredItem->Caption());
    SetHint(FStoredItem->Hint());
    SetEnabled(FStoredItem->Enabled());
    SetLargeImage(FStoredItem->LargeImage());
    SetSmallImage(FStoredItem->SmallImage());
  }
}

void TdxSideBarItem::SetStoredItem(TdxStoredSideItem* Value) {
  if (Value == FStoredItem) return;
  FStoredItem = Value;
  TdxSideBar* bar = OwnerSideBar();
  // The side bar hears when the stored item goes, whichever store it belongs to.
  if (Value && bar) Value->FreeNotification(bar);
  // While the bar is loading, the values read from the stream stay, including an IsDefault of
  // false. Otherwise an item in a collection takes over the stored values and becomes bound.
  if (Value && Collection() && !loading(bar)) {
    FCaption = Value->Caption();
    FSmallImage = Value->SmallImage();
    FLargeImage = Value->LargeImage();
    FTag = static_cast<Integer>(Value->Tag());
    FIsDefault = true;
    if (bar) bar->LayoutChanged();
  }
}

// Writes the fields directly, so no setter clears FIsDefault or repaints halfway. Caption, hint,
// images and enabled state come through the source's getters, so the copy holds the values in
// effect and still has them if it is unbound later.
void TdxSideBarItem::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TdxSideBarItem*>(Source)) {
    FStoredItem = src->FStoredItem;
    if (FStoredItem && OwnerSideBar()) FStoredItem->FreeNotification(OwnerSideBar());
    FHint = src->Hint();
    FIsDefault = src->FIsDefault;
    FCaption = src->Caption();
    FTag = src->FTag;
    FCustomData = src->FCustomData;
    FLargeImage = src->LargeImage();
    FSmallImage = src->SmallImage();
    FEnabled = src->Enabled();
    return;
  }
  TCollectionItem::Assign(Source);
}

bool TdxSideBarItem::IsSelected() const {
  TdxSideBar* bar = OwnerSideBar();
  return bar && bar->SelectedItem() == this;
}

bool TdxSideBarItem::IsFocused() const {
  TdxSideBar* bar = OwnerSideBar();
  return bar && bar->FocusedItem() == this;
}

// Visible means that the view info currently has an entry for the item, not that some flag is set.
bool TdxSideBarItem::IsVisibleInBar() const {
  TdxSideBar* bar = OwnerSideBar();
  return bar && bar->ViewInfo()->FindItemViewInfo(const_cast<TdxSideBarItem*>(this)) != nullptr;
}

TdxSideGroup* TdxSideBarItem::OwnerGroup() const {
  auto* items = dynamic_cast<TdxSideBarItems*>(Collection());
  return items ? items->OwnerGroup() : nullptr;
}

// The way to the bar leads through the item's collection, its group and the group's collection.
// Null comes back as soon as one link is missing, so callers must test the result.
TdxSideBar* TdxSideBarItem::OwnerSideBar() const {
  TdxSideGroup* group = OwnerGroup();
  return group ? group->OwnerSideBar() : nullptr;
}

RTL_BEGIN_CLASS(TdxSideBarItems)
RTL_END_CLASS

TdxSideBarItems::TdxSideBarItems(TdxSideGroup* AOwnerGroup)
    : TCollection(TdxSideBarItem::StaticClass()), FOwnerGroup(AOwnerGroup) {}

TPersistent* TdxSideBarItems::GetOwner() { return FOwnerGroup; }

TdxSideBar* TdxSideBarItems::OwnerSideBar() const { return FOwnerGroup ? FOwnerGroup->OwnerSideBar() : nullptr; }

// Changes in an inactive group cause no repaint. While the bar or its owner is loading, or the bar
// is being destroyed, the call does nothing.
void TdxSideBarItems::Update(TCollectionItem*) {
  TdxSideBar* bar = OwnerSideBar();
  if (!bar || bar->BeingDestroyed() || loading(bar->Owner()) || loading(bar)) return;
  if (FOwnerGroup && FOwnerGroup->IsActive()) bar->RepaintItems(true);
}

// =======================================================================================
// Groups
// =======================================================================================

RTL_BEGIN_CLASS(TdxSideGroup)
  using T = TdxSideGroup;
  PUBLISH(Caption);
  b.Property("Index", &T::GetIndex, &T::SetGroupIndex);
  PUBLISH(IconType).Default(dxsgLargeIcon);
  PUBLISH(Items);
  PUBLISH(Visible).Default(true);
RTL_END_CLASS

TdxSideGroup::TdxSideGroup(TCollection* Collection)
    : TCollectionItem(Collection),
      FItems(std::make_unique<TdxSideBarItems>(this)),
      FCaption(text(dxSBAR_NEWGROUPCAPTION)) {}

// The order matters: the flag goes up first because TdxSideGroups::Update reads it, GroupDeleting
// runs while items and collection are intact, and GroupDeleted follows once the group has left its
// collection. The bar is fetched up front, since OwnerSideBar needs the collection.
TdxSideGroup::~TdxSideGroup() {
  FBeingDestroyed = true;
  TdxSideBar* bar = OwnerSideBar();
  const bool barAlive = bar && !bar->BeingDestroyed();
  if (barAlive) bar->GroupDeleting(this);
  FItems.reset();
  SetCollection(nullptr);
  if (barAlive) bar->GroupDeleted(this);
}

TdxSideBar* TdxSideGroup::OwnerSideBar() const {
  auto* groups = dynamic_cast<TdxSideGroups*>(Collection());
  return groups ? groups->OwnerSideBar() : nullptr;
}

bool TdxSideGroup::IsActive() const {
  TdxSideBar* bar = OwnerSideBar();
  return bar && bar->ActiveGroup() == this;
}

void TdxSideGroup::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  TdxSideBar* bar = OwnerSideBar();
  if (FAssigning || !bar || loading(bar) || bar->BeingDestroyed()) return;
  bar->GroupCaptionChanged(this);
}

// The scroll position goes back to 0 first, so the list in the new icon size starts at its first
// item.
void TdxSideGroup::SetIconType(TdxSideGroupIconType Value) {
  if (Value == FIconType) return;
  FIconType = Value;
  if (FFirstShownItem != 0) SetFirstShownItem(0);
  TdxSideBar* bar = OwnerSideBar();
  if (!FAssigning && bar && !loading(bar) && IsActive()) bar->RepaintItems(true);
}

// Values outside 0 to ItemCount() - 1 are ignored, not clamped: with 5 items, 4 is taken and 5 is
// dropped. An empty group accepts no value.
void TdxSideGroup::SetFirstShownItem(Integer Value) {
  if (Value == FFirstShownItem || Value < 0 || Value >= ItemCount()) return;
  FFirstShownItem = Value;
  TdxSideBar* bar = OwnerSideBar();
  if (bar && !loading(bar) && IsActive()) bar->RepaintItems(true);
}

void TdxSideGroup::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  TdxSideBar* bar = OwnerSideBar();
  if (bar && !loading(bar)) bar->LayoutChanged();
}

void TdxSideGroup::SetItems(TdxSideBarItems* Value) {
  FFirstShownItem = 0;
  FItems->Assign(Value);
}

// FAssigning mutes the caption notice and SetIconType's own repaint during the copy; ScopedRestore
// puts the former value back on the way out, also after an exception. SetVisible still asks for a
// new layout.
void TdxSideGroup::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TdxSideGroup*>(Source)) {
    ScopedRestore<bool> assigning(FAssigning);
    FAssigning = true;
    SetCaption(src->Caption());
    SetIconType(src->IconType());
    SetVisible(src->Visible());
    SetItems(src->Items());
    return;
  }
  TCollectionItem::Assign(Source);
}

RTL_BEGIN_CLASS(TdxSideGroups)
RTL_END_CLASS

TdxSideGroups::TdxSideGroups(TdxSideBar* AOwnerSideBar)
    : TCollection(TdxSideGroup::StaticClass()), FOwnerSideBar(AOwnerSideBar) {}

TPersistent* TdxSideGroups::GetOwner() { return FOwnerSideBar; }

// Sees to it that the bar has a usable active group: if there is none, or it is being destroyed,
// the first group takes over; otherwise a new layout is enough. An empty collection is left alone,
// since Items(0) wouldn't exist.
void TdxSideGroups::Update(TCollectionItem*) {
  TdxSideBar* bar = FOwnerSideBar;
  if (!bar || bar->BeingDestroyed() || loading(bar) || loading(bar->Owner()) || Count() == 0) return;
  if (!bar->ActiveGroup() || bar->ActiveGroup()->BeingDestroyed()) bar->SetActiveGroup(Items(0));
  else bar->LayoutChanged();
}

// =======================================================================================
// Stored items
// =======================================================================================

RTL_BEGIN_CLASS(TdxStoredSideItem)
  using T = TdxStoredSideItem;
  PUBLISH(Action);
  // The Stored functions keep a value out of the stream while it matches the linked action; Loaded
  // then takes it from the action again.
  PUBLISH(Caption).Stored(&T::IsCaptionStored);
  PUBLISH(Category);
  PUBLISH(Enabled).Stored(&T::IsEnabledStored);
  PUBLISH(Hint).Stored(&T::IsHintStored);
  PUBLISH(LargeImage).Stored(&T::IsLargeImageStored);
  PUBLISH(SmallImage);
  PUBLISH(PopupMenu);
  PUBLISH(OnClick);
RTL_END_CLASS

TdxStoredSideItem::TdxStoredSideItem(TComponent* AOwner)
    : TComponent(AOwner), FCaption(text(dxSBAR_NEWITEMCAPTION)) {}

// The store is left here and not in the destructor, while the object is still whole, because the
// bars are asked to remove the items bound to it.
void TdxStoredSideItem::BeforeDestruction() {
  TComponent::BeforeDestruction();
  JoinStore(nullptr);
}

TdxStoredSideItem::~TdxStoredSideItem() = default;

void TdxStoredSideItem::changed() {
  if (FOwnerStore) FOwnerStore->ItemChanged(this);
}

void TdxStoredSideItem::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  changed();
}

void TdxStoredSideItem::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  changed();
}

void TdxStoredSideItem::SetHint(const std::string& Value) {
  if (Value == FHint) return;
  FHint = Value;
  changed();
}

void TdxStoredSideItem::SetLargeImage(Integer Value) {
  if (Value == FLargeImage) return;
  FLargeImage = Value;
  changed();
}

void TdxStoredSideItem::SetSmallImage(Integer Value) {
  if (Value == FSmallImage) return;
  FSmallImage = Value;
  changed();
}

// During loading the index is taken unchecked. Afterwards it must name an existing category of the
// owner store, and without a store the call has no effect.
void TdxStoredSideItem::SetCategory(Integer Value) {
  if (loading(this)) {
    FCategory = Value;
    return;
  }
  if (FOwnerStore && Value >= 0 && Value < FOwnerStore->Categories()->Count()) FCategory = Value;
}

void TdxStoredSideItem::SetPopupMenu(TPopupMenu* Value) {
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

// Leaves the old store, then enters the new one; null just leaves. Bars of the old store first
// drop the side bar items bound to this one, which would otherwise keep pointing at it.
void TdxStoredSideItem::JoinStore(TdxSideBarStore* Store) {
  if (FOwnerStore) {
    TdxSideBarStore* old = FOwnerStore;
    for (TdxSideBar* bar : old->Bars())
      if (!bar->BeingDestroyed() && bar->Groups()->Count() > 0) bar->RemoveItemsBoundTo(this);
    old->DetachItem(this);
    FOwnerStore = nullptr;
  }
  if (Store) {
    FOwnerStore = Store;
    Store->AttachItem(this);
    Store->FreeNotification(this);
    // A category index refers to one store's list, so it starts again at 0 in a new store; during
    // loading the streamed index stays.
    if (!loading(this)) FCategory = 0;
  }
}

// A click handler takes precedence: the action runs only when no handler is set.
void TdxStoredSideItem::DoClick(TdxSideBar* SideBar, TdxSideBarItem* Item) {
  if (FOnClick) FOnClick(SideBar, Item);
  else if (FActionLink) FActionLink->Execute(SideBar);
}

TComponent* TdxStoredSideItem::GetParentComponent() const { return FOwnerStore; }

// Ignored during loading, when ReadState joins the store through the reader's parent.
void TdxStoredSideItem::SetParentComponent(TComponent* Value) {
  if (loading(this)) return;
  JoinStore(dynamic_cast<TdxSideBarStore*>(Value));
}

void TdxStoredSideItem::ReadState(TReader* Reader) {
  if (auto* store = dynamic_cast<TdxSideBarStore*>(Reader->Parent())) JoinStore(store);
  TComponent::ReadState(Reader);
}

// An action assigned during loading may not have had its own values yet. They are taken now, but
// just for fields still at their defaults, so what was streamed for the item wins.
void TdxStoredSideItem::Loaded() {
  TComponent::Loaded();
  if (FActionLink && FActionLink->Action()) actionChange(FActionLink->Action(), true);
}

TBasicAction* TdxStoredSideItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// The link is created once and reused for later actions; null drops it. An action that is still
// loading fills just the default values, while another one overwrites caption, enabled state, hint
// and large image at once.
void TdxStoredSideItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (auto* ca = dynamic_cast<TCustomAction*>(Value); ca && designing(ca)) ca->SetDisableIfNoHandler(false);
  if (!FActionLink) FActionLink = std::make_unique<TdxSideBarItemActionLink>(this);
  FActionLink->SetAction(Value);
  FActionLink->SetOnChange(TNotifyEvent(this, &TdxStoredSideItem::doActionChange));
  actionChange(Value, loading(Value));
  Value->FreeNotification(this);
}

void TdxStoredSideItem::doActionChange(TObject* Sender) { actionChange(Sender, false); }

// With CheckDefaults a value is replaced only at its default: an empty or new-item caption,
// enabled true, an empty hint, large image -1. An item streamed as disabled thus stays disabled.
// Without it the action's values win. Senders other than a TCustomAction are ignored.
void TdxStoredSideItem::actionChange(TObject* Sender, bool CheckDefaults) {
  auto* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  if (!CheckDefaults || FCaption.empty() || FCaption == text(dxSBAR_NEWITEMCAPTION)) SetCaption(action->Caption());
  if (!CheckDefaults || FEnabled) SetEnabled(action->Enabled());
  if (!CheckDefaults || FHint.empty()) SetHint(action->Hint());
  if (!CheckDefaults || FLargeImage == -1) SetLargeImage(action->ImageIndex());
}

bool TdxStoredSideItem::IsCaptionStored() { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TdxStoredSideItem::IsEnabledStored() { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TdxStoredSideItem::IsHintStored() { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TdxStoredSideItem::IsLargeImageStored() { return !FActionLink || !FActionLink->IsImageIndexLinked(); }

// Drops references to a component that is going away. The store and the action go through
// JoinStore and SetAction, so the bound side bar items and the action link are cleared up with
// them.
void TdxStoredSideItem::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  if (AComponent == FOwnerStore) JoinStore(nullptr);
  if (FActionLink && AComponent == FActionLink->Action()) SetAction(nullptr);
}

RTL_BEGIN_CLASS(TdxSideBarItemActionLink)
RTL_END_CLASS

TdxSideBarItemActionLink::TdxSideBarItemActionLink(TdxStoredSideItem* AClient)
    : TActionLink(AClient), FClient(AClient) {}

// Linked means that the base link agrees and the item still has the action's caption. If the item
// says "Open" and the action "Open file", this is false and SetCaption below passes nothing on.
// The next three tests work alike.
bool TdxSideBarItemActionLink::IsCaptionLinked() {
  TCustomAction* a = CustomAction();
  return TActionLink::IsCaptionLinked() && a && FClient->Caption() == a->Caption();
}

bool TdxSideBarItemActionLink::IsEnabledLinked() {
  TCustomAction* a = CustomAction();
  return TActionLink::IsEnabledLinked() && a && FClient->Enabled() == a->Enabled();
}

bool TdxSideBarItemActionLink::IsHintLinked() {
  TCustomAction* a = CustomAction();
  return TActionLink::IsHintLinked() && a && FClient->Hint() == a->Hint();
}

// The action's single image index is matched with the large image; the small one has no link.
bool TdxSideBarItemActionLink::IsImageIndexLinked() {
  TCustomAction* a = CustomAction();
  return TActionLink::IsImageIndexLinked() && a && FClient->LargeImage() == a->ImageIndex();
}

void TdxSideBarItemActionLink::SetCaption(const std::string& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TdxSideBarItemActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TdxSideBarItemActionLink::SetHint(const std::string& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TdxSideBarItemActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) FClient->SetLargeImage(Value);
}
// Visibility is carried by Enabled: hiding the action disables the item, and showing it brings
// back the action's own enabled state.
void TdxSideBarItemActionLink::SetVisible(bool Value) {
  TCustomAction* a = CustomAction();
  // The base test is called on purpose: the overridden one compares the two enabled states, which
  // differ after hiding an enabled action, and the item could then not be enabled again.
  FClient->SetEnabled(Value && TActionLink::IsEnabledLinked() && a && a->Enabled());
}

// =======================================================================================
// Store and categories
// =======================================================================================

RTL_BEGIN_CLASS(TStoredSideBarItemsStoreStrings)
RTL_END_CLASS

void TStoredSideBarItemsStoreStrings::checkDelete(Integer Index) {
  if (!FStore->ItemsOf(Index).empty()) throw EdxSideBarError(text(dxSBAR_CANTDELETEGROUP));
}

// Refused outside loading while the store holds items, whatever their category. Afterwards the
// default category is put back, except during loading or destruction, so that the list isn't left
// empty.
void TStoredSideBarItemsStoreStrings::Clear() {
  if (FStore && !loading(FStore) && FStore->Count() > 0) throw EdxSideBarError(text(dxSBAR_CANTDELETEGROUP));
  TStringList::Clear();
  if (FStore && !loading(FStore) && !FStore->ComponentState().Contains(csDestroying))
    TStringList::Add(text(dxSBAR_DEFAULTCATEGORY));
}

void TStoredSideBarItemsStoreStrings::Delete(Integer Index) {
  if (Index >= 0 && Index < Count()) {
    checkDelete(Index);
    // Runs before the removal, while the old indexes are still valid. Category Index is known to
    // be empty here, so deleting 1 of 0, 1, 2 moves the items of 2 to 1 without mixing them with
    // others.
    for (Integer i = Index + 1; i < Count(); ++i)
      for (TdxStoredSideItem* item : FStore->ItemsOf(i)) item->SetCategory(i - 1);
  }
  TStringList::Delete(Index);
  if (Count() == 0 && !loading(FStore)) TStringList::Add(text(dxSBAR_DEFAULTCATEGORY));
}

void TStoredSideBarItemsStoreStrings::Insert(Integer Index, const std::string& S) {
  TStringList::Insert(Index, S);
  if (!FStore) return;
  // Runs after the insertion, so SetCategory accepts the new highest index, and downwards, so no
  // item moves twice. Inserting at 1 into three categories turns the items of 2 into 3, then those
  // of 1 into 2, and leaves 1 empty.
  for (Integer i = Count() - 1; i > Index; --i)
    for (TdxStoredSideItem* item : FStore->ItemsOf(i - 1)) item->SetCategory(i);
}

void TStoredSideBarItemsStoreStrings::Exchange(Integer Index1, Integer Index2) {
  if (FStore && Index1 >= 0 && Index1 < Count() && Index2 >= 0 && Index2 < Count()) {
    // Both lists are taken before a change; otherwise the items just moved to Index2 would turn up
    // in the second list and go back.
    auto a = FStore->ItemsOf(Index1);
    auto b = FStore->ItemsOf(Index2);
    for (TdxStoredSideItem* item : a) item->SetCategory(Index2);
    for (TdxStoredSideItem* item : b) item->SetCategory(Index1);
  }
  TStringList::Exchange(Index1, Index2);
}

RTL_BEGIN_CLASS(TdxSideBarStore)
  using T = TdxSideBarStore;
  PUBLISH(Categories);
  PUBLISH(DefaultLargeImage);
  PUBLISH(DefaultSmallImage);
  PUBLISH(LargeImages);
  PUBLISH(SmallImages);
RTL_END_CLASS

TdxSideBarStore::TdxSideBarStore(TComponent* AOwner)
    : TComponent(AOwner),
      FCategories(std::make_unique<TStoredSideBarItemsStoreStrings>(this)),
      FSmallChangeLink(std::make_unique<TChangeLink>()),
      FLargeChangeLink(std::make_unique<TChangeLink>()) {
  if (!loading(this)) FCategories->Add(text(dxSBAR_DEFAULTCATEGORY));
  FSmallChangeLink->SetOnChange(TNotifyEvent(this, &TdxSideBarStore::imagesChanged));
  FLargeChangeLink->SetOnChange(TNotifyEvent(this, &TdxSideBarStore::imagesChanged));
}

// The items are freed while the store is still whole. JoinStore(nullptr) has to take the item off
// FItemList, or the loop wouldn't end. The item then has no store, so the JoinStore call in its
// own BeforeDestruction does nothing.
void TdxSideBarStore::BeforeDestruction() {
  TComponent::BeforeDestruction();
  while (!FItemList.empty()) {
    TdxStoredSideItem* item = FItemList.back();
    item->JoinStore(nullptr);
    item->Free();
  }
}

TdxSideBarStore::~TdxSideBarStore() {
  for (TdxSideBar* bar : Bars()) bar->StoreDestroyed();
}

TdxStoredSideItem* TdxSideBarStore::Items(Integer Index) const {
  return Index >= 0 && Index < Count() ? FItemList[Index] : nullptr;
}

TdxSideBar* TdxSideBarStore::BarAt(Integer Index) const {
  return Index >= 0 && Index < BarCount() ? FBarList[Index] : nullptr;
}

// Returns a separate list in item order, so callers may change categories while walking it.
std::vector<TdxStoredSideItem*> TdxSideBarStore::ItemsOf(Integer Index) const {
  std::vector<TdxStoredSideItem*> list;
  for (TdxStoredSideItem* item : FItemList)
    if (item->Category() == Index) list.push_back(item);
  return list;
}

Integer TdxSideBarStore::ItemCountInCategory(const std::string& Name) const {
  Integer index = FCategories->IndexOf(Name);
  return index < 0 ? 0 : static_cast<Integer>(ItemsOf(index).size());
}

// List must not be null. It is emptied first, so an unknown category name gives an empty list and
// 0.
Integer TdxSideBarStore::GetItemsInCategory(const std::string& Name, TList* List) const {
  List->Clear();
  Integer index = FCategories->IndexOf(Name);
  if (index >= 0)
    for (TdxStoredSideItem* item : ItemsOf(index)) List->Add(item);
  return List->Count();
}

void TdxSideBarStore::RefreshBars() {
  for (TdxSideBar* bar : FBarList) bar->LayoutChanged();
}

void TdxSideBarStore::SetCategories(TStrings* Value) {
  // A null or empty list goes to Clear, with its refusal while items exist and its default
  // category afterwards.
  if (!Value || Value->Count() == 0) {
    FCategories->Clear();
    return;
  }
  // Checks the surplus categories before the list is touched, so a refusal leaves it unchanged.
  // Going from 5 names to 3 looks at categories 3 and 4.
  for (Integer i = Value->Count(); i < FCategories->Count(); ++i)
    if (!ItemsOf(i).empty()) throw EdxSideBarError(text(dxSBAR_CANTDELETEGROUP));
  while (FCategories->Count() > Value->Count()) FCategories->Delete(FCategories->Count() - 1);
  while (FCategories->Count() < Value->Count()) FCategories->Add(Value->Strings(FCategories->Count()));
  // Names are replaced in place, so items keep their index and take on the name now at that
  // position.
  for (Integer i = 0; i < Value->Count(); ++i) FCategories->SetStrings(i, Value->Strings(i));
}

void TdxSideBarStore::SetDefaultLargeImage(Integer Value) {
  if (Value < -1 || Value == FDefaultLargeImage) return;
  FDefaultLargeImage = Value;
  RefreshBars();
}

void TdxSideBarStore::SetDefaultSmallImage(Integer Value) {
  if (Value < -1 || Value == FDefaultSmallImage) return;
  FDefaultSmallImage = Value;
  RefreshBars();
}

// Field refers to the member being replaced. The old list must be unregistered, or it would go on
// calling the link, but is left alone once its own destruction has begun. The bars aren't
// refreshed while the store itself is going away.
void TdxSideBarStore::setImages(TCustomImageList*& Field, TChangeLink* Link, TCustomImageList* Value) {
  if (Field && !Field->ComponentState().Contains(csDestroying)) Field->UnRegisterChanges(Link);
  Field = Value;
  if (Value) {
    Value->RegisterChanges(Link);
    Value->FreeNotification(this);
  }
  if (!ComponentState().Contains(csDestroying)) RefreshBars();
}

void TdxSideBarStore::SetLargeImages(TCustomImageList* Value) { setImages(FLargeImages, FLargeChangeLink.get(), Value); }
void TdxSideBarStore::SetSmallImages(TCustomImageList* Value) { setImages(FSmallImages, FSmallChangeLink.get(), Value); }

// Items with another owner than Root aren't reported, which keeps them out of what is written for
// that root.
void TdxSideBarStore::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TdxStoredSideItem* item : FItemList)
    if (item->Owner() == Root) Proc(item);
}

void TdxSideBarStore::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Going through the setter also refreshes the bars, which would otherwise still show images from
  // the old list.
  if (AComponent == FLargeImages) SetLargeImages(nullptr);
  if (AComponent == FSmallImages) SetSmallImages(nullptr);
}

// =======================================================================================
// Background
// =======================================================================================

RTL_BEGIN_CLASS(TdxSideBarBackGround)
  using T = TdxSideBarBackGround;
  PUBLISH(BeginColor).Default(clGrayText);
  PUBLISH(EndColor).Default(clGrayText);
  PUBLISH(FillStyle).Default(bfsNone);
  PUBLISH(Step).Default(2);
RTL_END_CLASS

void TdxSideBarBackGround::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TdxSideBarBackGround*>(Source)) {
    // The setters skip equal values and report the others one by one, so a single Assign can raise
    // OnChange up to four times.
    SetBeginColor(src->FBeginColor);
    SetEndColor(src->FEndColor);
    SetFillStyle(src->FFillStyle);
    SetStep(src->FStep);
    return;
  }
  TPersistent::Assign(Source);
}

void TdxSideBarBackGround::changed() {
  if (FOnChange) FOnChange(this);
}

void TdxSideBarBackGround::SetBeginColor(TColor Value) {
  if (Value == FBeginColor) return;
  FBeginColor = Value;
  changed();
}

void TdxSideBarBackGround::SetEndColor(TColor Value) {
  if (Value == FEndColor) return;
  FEndColor = Value;
  changed();
}

void TdxSideBarBackGround::SetFillStyle(TdxSideBarFillStyle Value) {
  if (Value == FFillStyle) return;
  FFillStyle = Value;
  changed();
}

void TdxSideBarBackGround::SetStep(Integer Value) {
  // A zero or negative step is ignored and the former one stays.
  if (Value <= 0 || Value == FStep) return;
  FStep = Value;
  changed();
}
