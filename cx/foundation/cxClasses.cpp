/*
 * Implements the shared support code declared in the class header: design-time component links, an
 * owning list, two class registries, proportional width sharing and the text lookup. The
 * class-to-value registry keeps its pairs ordered by ancestry, and both inserting and looking up
 * rely on the same backward scan. Width sharing works on items that the caller appends and fills
 * in, then reads back after the calculation. Text lookups try a table of run-time overrides, held
 * for the whole unit, before loading from the module; finalizing the unit drops that table.
 */
#include "cx/foundation/cxClasses.h"

#include <memory>
#include <algorithm>
#include <utility>
#include "platform/rtl/UnitPtr.h"

// ---------------------------------------------------------------------------------------
// TcxInterfacedPersistent

RTL_IMPLEMENT_CLASS(TcxInterfacedPersistent)

// ---------------------------------------------------------------------------------------
// TcxComponent

RTL_BEGIN_CLASS(TcxComponent)
  b.Property("FakeComponentLink1", &TcxComponent::FakeComponentLink1, &TcxComponent::SetFakeComponentLink1)
      .Stored(false);
  b.Property("FakeComponentLink2", &TcxComponent::FakeComponentLink2, &TcxComponent::SetFakeComponentLink2)
      .Stored(false);
  b.Property("FakeComponentLink3", &TcxComponent::FakeComponentLink3, &TcxComponent::SetFakeComponentLink3)
      .Stored(false);
RTL_END_CLASS

void TcxComponent::BeforeDestruction() {
  if (!ComponentState().Contains(csDestroying)) Destroying();
  inherited::BeforeDestruction();
}

void TcxComponent::Loaded() {
  inherited::Loaded();
  UpdateFakeLinks();
}

// Writes the fields directly and refills all three, so a link whose component has left the list
// becomes null. The temporary list holds plain pointers that are cast back to TComponent, so
// overrides of GetFakeComponentLinks must add TComponent pointers.
void TcxComponent::UpdateFakeLinks() {
  if (!ComponentState().Contains(csDesigning) || ComponentState().Contains(csDestroying) || Owner() == nullptr)
    return;
  TObjectPtr<TList> links(new TList);
  GetFakeComponentLinks(links.get());
  auto linkAt = [&](Integer i) -> TComponent* {
    return i < links->Count() ? static_cast<TComponent*>(links->Get(i)) : nullptr;
  };
  FFakeComponentLink1 = linkAt(0);
  FFakeComponentLink2 = linkAt(1);
  FFakeComponentLink3 = linkAt(2);
}

// ---------------------------------------------------------------------------------------
// TcxObjectList

RTL_IMPLEMENT_CLASS(TcxObjectList)

TcxObjectList::~TcxObjectList() { Clear(); }

void TcxObjectList::Clear() {
  // Free in index order first, then empty the list, so an object's destructor still
  // finds the list whole.
  for (Integer i = 0; i < Count(); ++i) FreeObject(GetItem(i));
  TList::Clear();
}

// ---------------------------------------------------------------------------------------
// TcxRegisteredClassList

RTL_IMPLEMENT_CLASS(TcxRegisteredClassList)

TcxRegisteredClassList::~TcxRegisteredClassList() { Clear(); }

bool TcxRegisteredClassList::FindEntry(TClass AItemClass, Integer& Index) const {
  // Scanning backwards meets descendants before their ancestors. With pairs for A and its
  // descendant C, in that order, a lookup of a class derived from C stops at C and never reaches
  // A.
  for (Integer i = Count() - 1; i >= 0; --i) {
    TClass c = FItems[static_cast<size_t>(i)].ItemClass;
    if (AItemClass->InheritsFrom(c)) {
      Index = i;
      return true;
    }
    // Does not end the scan, since an ancestor may still stand further forward; later hits
    // overwrite Index, which leaves the lowest descendant.
    if (c->InheritsFrom(AItemClass)) Index = i;
  }
  return false;
}

// Both insert positions keep ancestors ahead of descendants. With A and D registered, where D
// descends from C and C from A, registering C finds A at 0 and inserts at 1, giving A, C, D. A
// class registered again lands behind its earlier pair, so FindValue answers the newer value until
// that pair is unregistered.
void TcxRegisteredClassList::Register(TClass AItemClass, TClass ARegisteredClass) {
  Integer index = -1;
  TcxRegisteredClassListItemData pair{AItemClass, ARegisteredClass};
  if (FindEntry(AItemClass, index))
    FItems.insert(FItems.begin() + index + 1, pair);
  else if (index != -1)
    FItems.insert(FItems.begin() + index, pair);
  else
    FItems.push_back(pair);
}

void TcxRegisteredClassList::Unregister(TClass AItemClass, TClass ARegisteredClass) {
  // Runs from the end so that an erase shifts only pairs already visited.
  for (Integer i = Count() - 1; i >= 0; --i) {
    const auto& p = FItems[static_cast<size_t>(i)];
    if (p.ItemClass == AItemClass && p.RegisteredClass == ARegisteredClass) FItems.erase(FItems.begin() + i);
  }
}

TClass TcxRegisteredClassList::FindValue(TClass AItemClass) const {
  Integer index = -1;
  // The boolean result must decide here, because a failed search can still leave Index at a
  // descendant's position.
  return FindEntry(AItemClass, index) ? FItems[static_cast<size_t>(index)].RegisteredClass : nullptr;
}

const TcxRegisteredClassListItemData& TcxRegisteredClassList::PairAt(Integer Index) const {
  if (Index < 0 || Index >= Count()) TList::Error("List index out of bounds (%d)", Index);
  return FItems[static_cast<size_t>(Index)];
}

// ---------------------------------------------------------------------------------------
// TcxRegisteredClasses

RTL_IMPLEMENT_CLASS(TcxRegisteredClasses)

void TcxRegisteredClasses::Register(TClass AClass, const std::string& ADescription) {
  if (IndexOfClass(AClass) != -1) return;
  FItems.push_back({ADescription, AClass});
  if (FRegisterClasses) ::RegisterClass(AClass);
}

// Removes only the entry in this list; a streaming registration made by Register is left alone.
void TcxRegisteredClasses::Unregister(TClass AClass) {
  Integer i = IndexOfClass(AClass);
  if (i != -1) FItems.erase(FItems.begin() + i);
}

TClass TcxRegisteredClasses::FindByClassName(const std::string& AClassName) const {
  for (const auto& e : FItems)
    if (e.Class->ClassName() == AClassName) return e.Class;
  return nullptr;
}

TClass TcxRegisteredClasses::ClassAt(Integer Index) const {
  if (Index < 0 || Index >= ClassCount()) TList::Error("List index out of bounds (%d)", Index);
  return FItems[static_cast<size_t>(Index)].Class;
}

// The reference points into the list, so it must not be kept across a change to the registry.
const std::string& TcxRegisteredClasses::DescriptionAt(Integer Index) const {
  if (Index < 0 || Index >= ClassCount()) TList::Error("List index out of bounds (%d)", Index);
  return FItems[static_cast<size_t>(Index)].Description;
}

std::string TcxRegisteredClasses::GetDescriptionByClass(TClass AClass) const {
  Integer i = IndexOfClass(AClass);
  return i == -1 ? std::string() : FItems[static_cast<size_t>(i)].Description;
}

Integer TcxRegisteredClasses::IndexOfClass(TClass AClass) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Class == AClass) return static_cast<Integer>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------
// TcxAutoWidthItem, TcxAutoWidthObject

RTL_IMPLEMENT_CLASS(TcxAutoWidthItem)
RTL_IMPLEMENT_CLASS(TcxAutoWidthObject)

TcxAutoWidthObject::TcxAutoWidthObject(Integer ACapacity) {
  if (ACapacity > 0) FItems.reserve(static_cast<size_t>(ACapacity));
}

TcxAutoWidthObject::~TcxAutoWidthObject() = default;

// Items are allocated separately, so the returned pointer stays valid when the vector grows.
TcxAutoWidthItem* TcxAutoWidthObject::AppendItem() {
  FItems.push_back(std::make_unique<TcxAutoWidthItem>());
  return FItems.back().get();
}

TcxAutoWidthItem* TcxAutoWidthObject::ItemAt(Integer Index) const {
  if (Index < 0 || Index >= Count()) TList::Error("List index out of bounds (%d)", Index);
  return FItems[static_cast<size_t>(Index)].get();
}

Integer TcxAutoWidthObject::TotalWidth() const {
  Integer total = 0;
  for (const auto& item : FItems) total += item->PreferredWidth;
  return total;
}

// Works only on items whose ResultWidth is still -1; those already holding a width are skipped, so
// a new distribution needs them reset first. Fixed items leave first, taking both their width and
// their weight with them.
void TcxAutoWidthObject::Calculate() {
  if (FItems.empty()) return;
  Integer remainingWidth = TargetWidth;
  Integer remainingWeight = TotalWidth();
  for (const auto& item : FItems)
    if (item->KeepsWidth) {
      item->ResultWidth = item->PreferredWidth;
      remainingWidth -= item->PreferredWidth;
      remainingWeight -= item->PreferredWidth;
    }

  // Each pass shares the width left among the pending items by cumulative rounding (so
  // the shares add up exactly). An item whose share does not exceed its minimum takes the
  // minimum and leaves; the first pass that clamps nothing is followed by one final pass
  // that assigns the shares.
  bool isFinal = false;
  bool clamped;
  do {
    // Frozen for the pass, so that an item clamped midway does not alter the basis for the shares
    // of the items after it.
    const Integer width = remainingWidth;
    const Integer weight = remainingWeight;
    Integer sum = 0;
    clamped = false;
    for (const auto& item : FItems) {
      if (item->ResultWidth != -1) continue;
      // Three items of preferred width 10 sharing 100 have rounded running totals of 33, 67 and
      // 100, hence shares of 33, 34 and 33.
      Integer share = MulDiv(sum + item->PreferredWidth, width, weight) - MulDiv(sum, width, weight);
      if (isFinal) {
        item->ResultWidth = share;
      } else if (item->MinimumWidth >= share) {
        // With target 100, preferred widths 50, 30 and 20 and a minimum of 30 on the last, its
        // share of 20 is raised to 30. The next pass shares 70 over weight 80, giving 44 and 26.
        item->ResultWidth = item->MinimumWidth;
        remainingWidth -= item->MinimumWidth;
        remainingWeight -= item->PreferredWidth;
        clamped = true;
      }
      // Clamped items count here too, because the pass's weight still includes them.
      sum += item->PreferredWidth;
    }
    // Turns the flag on after a pass without clamping and off again after the final pass, which
    // ends the loop.
    if (!clamped) isFinal = !isFinal;
  } while (remainingWeight != 0 && (clamped || isFinal));
}

// ---------------------------------------------------------------------------------------
// Resource strings

namespace {

struct ResourceStringOverride {
  TResStringRec Record;
  std::string Text;
};

// Created by the first override, freed when the unit ends.
UnitPtr<std::vector<ResourceStringOverride>> resourceStringOverrides;

// Two records name the same string when they name the same module and number; a null
// module is the program itself.
bool sameResourceString(const TResStringRec& a, const TResStringRec& b) {
  auto module = [](HMODULE m) { return m ? m : GetModuleHandleA(nullptr); };
  return a.Identifier == b.Identifier && module(a.Module) == module(b.Module);
}

// The result points into the vector, so it is valid only until another override is added. Null
// means that no override applies.
ResourceStringOverride* findOverride(PResStringRec rec) {
  if (resourceStringOverrides == nullptr || rec == nullptr) return nullptr;
  for (auto& o : *resourceStringOverrides)
    if (sameResourceString(o.Record, *rec)) return &o;
  return nullptr;
}

}  // namespace

std::string cxGetResourceString(PResStringRec AResString) {
  // Tests for an entry rather than for its text, so an override with an empty string still
  // replaces the loaded one.
  if (const ResourceStringOverride* o = findOverride(AResString)) return o->Text;
  return LoadResString(AResString);
}

void cxSetResourceString(PResStringRec AResString, const std::string& Value) {
  if (AResString == nullptr) return;
  if (resourceStringOverrides == nullptr) resourceStringOverrides = std::make_unique<std::vector<ResourceStringOverride>>();
  if (ResourceStringOverride* o = findOverride(AResString))
    o->Text = Value;
  else
    resourceStringOverrides->push_back({*AResString, Value});
}

namespace cxClassesUnit {
void Initialize() {}
void Finalize() {
  resourceStringOverrides.reset();
}
}  // namespace cxClassesUnit
