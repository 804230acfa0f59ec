/*
 * Supplies the base classes on which the rest of a program builds: assignable objects, lists, bit
 * sets, string lists, streams, owned components and collections. The containers funnel their
 * changes through a few central methods, which keep the counts, send the notifications and, in
 * owning lists, free what is dropped. String lists and memory streams load and save through the
 * stream interface, and their files are written under a temporary name and then renamed over the
 * target. Components form an owner tree that frees its children and tells interested parties about
 * departures. Bad indexes, failed transfers and refused names are raised as exceptions.
 */
#include "platform/rtl/Classes.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/TemporaryFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Messages of this unit, in one place.
namespace {
const char* const SAssignError = "Cannot assign a %s to a %s";
const char* const SListIndexError = "List index out of bounds (%d)";
const char* const SListCapacityError = "List capacity out of bounds (%d)";
const char* const SListCountError = "List count out of bounds (%d)";
const char* const SSortedListError = "Operation not allowed on sorted list";
const char* const SDuplicateString = "String list does not allow duplicates";
const char* const SBitsIndexError = "Bits index out of range";
const char* const SReadError = "Stream read error";
const char* const SWriteError = "Stream write error";
const char* const SFCreateErrorEx = "Cannot create file \"%s\". %s";
const char* const SFOpenErrorEx = "Cannot open file \"%s\". %s";
const char* const SMemoryStreamError = "Out of memory while expanding memory stream";
const char* const SCantWriteResourceStreamError = "Can't write to a read-only resource stream";
const char* const SResNotFound = "Resource %s not found";

// The list messages carry at most one "%d"; messages without one are used as they are.
std::string withNumber(const std::string& msg, Integer data) {
  // The first "%d" is replaced by the number: the index message with 7 becomes "List index out of
  // bounds (7)". The two characters skipped after the match are the placeholder itself.
  auto at = msg.find("%d");
  if (at == std::string::npos) return msg;
  return msg.substr(0, at) + std::to_string(data) + msg.substr(at + 2);
}

// Characters at or below the blank separate delimited items; compared as unsigned bytes so
// that cp1252 letters above 0x7F are ordinary characters.
bool isSpaceOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

// =======================================================================================
// TPersistent

RTL_IMPLEMENT_CLASS(TPersistent)

void TPersistent::Assign(TPersistent* Source) {
  // Assignment is tried from both sides: a class that knows the source's type overrides Assign and
  // falls back to this one, which asks the source to write itself into the target through
  // AssignTo. A null source has nobody to ask and raises at once.
  if (Source) Source->AssignTo(this);
  else AssignError(nullptr);
}

// The end of the chain: neither side knew the other. The error is raised by the target, so that
// the message names both classes the right way round, the source first.
void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  std::string sourceName = Source ? Source->ClassName() : "nil";
  throw EConvertError(Format(SAssignError, sourceName, ClassName()));
}

void TPersistent::DefineProperties(TFiler*) {}

TPersistent* TPersistent::GetOwner() { return nullptr; }

// Builds the path from the outermost owner inwards by recursion. An owner with an empty path is
// left out, so the result does not start with a dot.
std::string TPersistent::GetNamePath() {
  std::string result = ClassName();
  if (TPersistent* owner = GetOwner()) {
    std::string ownerPath = owner->GetNamePath();
    if (!ownerPath.empty()) result = ownerPath + "." + result;
  }
  return result;
}

// =======================================================================================
// TInterfacedPersistent

RTL_BEGIN_CLASS(TInterfacedPersistent)
b.Interface<IInterface>();
RTL_END_CLASS

void TInterfacedPersistent::AfterConstruction() {
  // Runs after construction because GetOwner is virtual and would not reach the derived class's
  // version from a constructor. An owner without IUnknown leaves ownerInterface_ as it was, and
  // the object then is not reference counted.
  TPersistent::AfterConstruction();
  if (TPersistent* owner = GetOwner()) {
    void* intf = nullptr;
    if (owner->GetInterface(IID_IUnknown, &intf)) ownerInterface_ = static_cast<IInterface*>(intf);
  }
}

// GetInterface fills in the pointer and the reference is added here, through the interface found,
// so that the count lands on the object that serves it.
HRESULT STDMETHODCALLTYPE TInterfacedPersistent::QueryInterface(const ::IID& riid, void** obj) {
  if (!obj) return E_POINTER;
  if (GetInterface(riid, obj)) {
    static_cast<IInterface*>(*obj)->_AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

// The lifetime is the owner's: references to this object are counted on the owner's interface.
// Without one the answer is -1 as an unsigned number, meaning that no count is kept and that
// releasing never frees the object.
ULONG STDMETHODCALLTYPE TInterfacedPersistent::_AddRef() {
  return ownerInterface_ ? ownerInterface_->_AddRef() : static_cast<ULONG>(-1);
}

ULONG STDMETHODCALLTYPE TInterfacedPersistent::_Release() {
  return ownerInterface_ ? ownerInterface_->_Release() : static_cast<ULONG>(-1);
}

// =======================================================================================
// TList

RTL_IMPLEMENT_CLASS(TList)

TList::~TList() { Clear(); }

// The same clearing in a destructor would reach no further than that class's own Notify, since
// virtual calls there no longer go to derived classes.
void TList::BeforeDestruction() {
  // Runs while the most derived class still exists, so its Notify sees the deletions.
  Clear();
  TObject::BeforeDestruction();
}

void TList::Error(const std::string& Msg, Integer Data) { throw EListError(withNumber(Msg, Data)); }

// items_ is sized to the capacity, with count_ marking how much of it is in use, so room must be
// made before the slot is written. Nulls are stored like other items but are not notified.
Integer TList::Add(void* Item) {
  Integer result = count_;
  if (result == Capacity()) Grow();
  items_[result] = Item;
  ++count_;
  if (Item) Notify(Item, lnAdded);
  return result;
}

void TList::Insert(Integer Index, void* Item) {
  // Index may equal the count, which appends. Growing comes before the shift because the shift
  // writes one slot past the last used one.
  if (Index < 0 || Index > count_) Error(SListIndexError, Index);
  if (count_ == Capacity()) Grow();
  std::move_backward(items_.begin() + Index, items_.begin() + count_, items_.begin() + count_ + 1);
  items_[Index] = Item;
  ++count_;
  if (Item) Notify(Item, lnAdded);
}

// The item is out of the list, and the count lowered, before Notify runs. A Notify that frees the
// object therefore cannot meet it in the list again, even if the object's destructor looks there.
void TList::Delete(Integer Index) {
  if (Index < 0 || Index >= count_) Error(SListIndexError, Index);
  void* temp = items_[Index];
  --count_;
  std::move(items_.begin() + Index + 1, items_.begin() + count_ + 1, items_.begin() + Index);
  // Clears the slot freed at the end, so that the unused part of items_ holds no stale pointer.
  items_[count_] = nullptr;
  if (temp) Notify(temp, lnDeleted);
}

Integer TList::Remove(void* Item) {
  Integer result = IndexOf(Item);
  if (result >= 0) Delete(result);
  return result;
}

void* TList::Extract(void* Item) {
  Integer i = IndexOf(Item);
  if (i < 0) return nullptr;
  // Cleared first so that Delete notifies nothing; the extraction is notified on its own.
  items_[i] = nullptr;
  Delete(i);
  Notify(Item, lnExtracted);
  return Item;
}

void TList::Clear() {
  // The count goes to zero first, because SetCapacity refuses a capacity below the count. Taking
  // the items out through SetCount also gives each non-null one its lnDeleted notification.
  SetCount(0);
  SetCapacity(0);
}

Integer TList::IndexOf(void* Item) const {
  for (Integer i = 0; i < count_; ++i)
    if (items_[i] == Item) return i;
  return -1;
}

void TList::Exchange(Integer Index1, Integer Index2) {
  if (Index1 < 0 || Index1 >= count_) Error(SListIndexError, Index1);
  if (Index2 < 0 || Index2 >= count_) Error(SListIndexError, Index2);
  std::swap(items_[Index1], items_[Index2]);
}

void TList::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  if (NewIndex < 0 || NewIndex >= count_) Error(SListIndexError, NewIndex);
  // Get also checks CurIndex, which has not been tested up to here.
  void* item = Get(CurIndex);
  // Moved as a null so that neither the deletion nor the insertion is notified.
  items_[CurIndex] = nullptr;
  Delete(CurIndex);
  // NewIndex is the position in the finished list, after the removal: moving 0 to 2 in A, B, C, D
  // gives B, C, A, D. The removal has just freed a slot, so this insertion does not grow the list.
  Insert(NewIndex, nullptr);
  items_[NewIndex] = item;
}

void* TList::First() const { return Get(0); }

void* TList::Last() const { return Get(count_ - 1); }

TList* TList::Expand() {
  if (count_ == Capacity()) Grow();
  return this;
}

void TList::Pack() {
  // Goes from the end down, because Delete shifts the later items by one; going upwards would skip
  // the item that follows each deleted null.
  for (Integer i = count_ - 1; i >= 0; --i)
    if (!items_[i]) Delete(i);
}

namespace {
// Hoare partition around the middle element, recursing on the left part and looping on the
// right one. Kept as the class library sorts, so that lists with equal keys come out in
// the same order.
void quickSortPointers(void** list, Integer L, Integer R, const std::function<Integer(void*, void*)>& compare) {
  Integer i, j;
  do {
    i = L;
    j = R;
    // The pivot is kept by value, as the swaps below may move it to another slot. Compare must be
    // consistent: the two scans have no bounds check and rely on meeting an item that is not less,
    // or not greater, than the pivot.
    void* pivot = list[(L + R) >> 1];
    do {
      while (compare(list[i], pivot) < 0) ++i;
      while (compare(list[j], pivot) > 0) --j;
      if (i <= j) {
        std::swap(list[i], list[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (L < j) quickSortPointers(list, L, j, compare);
    // The left part was sorted by the recursion; the loop goes on with the part from i to R, which
    // saves a second recursive call. Items that compare equal may change their relative order.
    L = i;
  } while (i < R);
}
}  // namespace

void TList::Sort(const std::function<Integer(void*, void*)>& Compare) {
  if (count_ > 0) quickSortPointers(items_.data(), 0, count_ - 1, Compare);
}

void* TList::Get(Integer Index) const {
  if (Index < 0 || Index >= count_) Error(SListIndexError, Index);
  return items_[Index];
}

void TList::Put(Integer Index, void* Item) {
  if (Index < 0 || Index >= count_) Error(SListIndexError, Index);
  void* old = items_[Index];
  // Putting the same pointer back must do nothing: a notification of deletion would make an owning
  // list free the item that stays.
  if (Item == old) return;
  items_[Index] = Item;
  // Both notifications come after the new item is in place, so a handler that looks at the list
  // sees its final content.
  if (old) Notify(old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

// Growing fills the new slots with nulls and notifies nothing, as nulls are not notified.
// Shrinking deletes from the end, so that each item dropped gets its notification and nothing
// needs shifting.
void TList::SetCount(Integer NewCount) {
  if (NewCount < 0 || NewCount > MaxListSize) Error(SListCountError, NewCount);
  if (NewCount > Capacity()) SetCapacity(NewCount);
  if (NewCount > count_) {
    std::fill(items_.begin() + count_, items_.begin() + NewCount, nullptr);
  } else {
    for (Integer i = count_ - 1; i >= NewCount; --i) Delete(i);
  }
  count_ = NewCount;
}

void TList::SetCapacity(Integer NewCapacity) {
  // The capacity may not cut off items in use; callers lower the count first.
  if (NewCapacity < count_ || NewCapacity > MaxListSize) Error(SListCapacityError, NewCapacity);
  if (NewCapacity == Capacity()) return;
  // The size of the vector is the capacity, so resizing it here is what makes the slots between
  // the count and the capacity writable.
  items_.resize(static_cast<size_t>(NewCapacity), nullptr);
  if (NewCapacity == 0) items_.shrink_to_fit();
}

void TList::Grow() {
  Integer capacity = Capacity();
  // Small lists grow by 4, medium ones by 16 and large ones by a quarter: from empty the
  // capacities run 4, 8, 12, 28, 44, 60, 76, 95. The proportional step keeps the copying cheap for
  // long lists.
  Integer delta = capacity > 64 ? capacity / 4 : (capacity > 8 ? 16 : 4);
  SetCapacity(capacity + delta);
}

void TList::Notify(void*, TListNotification) {}

// =======================================================================================
// TObjectList

RTL_IMPLEMENT_CLASS(TObjectList)

TObjectList::~TObjectList() {
  // A heap list was cleared in BeforeDestruction; one of automatic storage or held by
  // value still frees what it owns here.
  Clear();
}

// Searches from AStartAt, with a negative start taken as 0, and skips null entries. AExact asks
// for the very class; otherwise a descendant matches too. To find the next match, call again with
// the last result plus one; -1 means none is left.
Integer TObjectList::FindInstanceOf(TClass AClass, bool AExact, Integer AStartAt) const {
  for (Integer i = std::max(AStartAt, 0); i < Count(); ++i) {
    TObject* obj = Items(i);
    if (!obj) continue;
    if (AExact ? obj->ClassType() == AClass : obj->InheritsFrom(AClass)) return i;
  }
  return -1;
}

void TObjectList::Notify(void* Ptr, TListNotification Action) {
  // Frees on deletion but not on extraction: Extract reports lnExtracted, so the caller gets the
  // object back alive and owns it from then on.
  if (ownsObjects_ && Action == lnDeleted) static_cast<TObject*>(Ptr)->Free();
  TList::Notify(Ptr, Action);
}

// =======================================================================================
// TInterfaceList

RTL_IMPLEMENT_CLASS(TInterfaceList)

class TInterfaceList::Guard {
public:
  // Holds the list's lock for a scope, also when an index error is thrown inside it. A critical
  // section may be entered again by the thread that holds it, which lets guarded methods call each
  // other, as Delete calls Put and Put calls Get.
  explicit Guard(const TInterfaceList& list) : list_(list) { list_.Lock(); }
  ~Guard() { list_.Unlock(); }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

private:
  const TInterfaceList& list_;
};

TInterfaceList::TInterfaceList() { InitializeCriticalSection(&lock_); }

TInterfaceList::~TInterfaceList() {
  // Clearing takes the lock through a Guard, so it has to come before the critical section is
  // deleted. It also releases the references still held.
  Clear();
  DeleteCriticalSection(&lock_);
}

void TInterfaceList::Lock() const { EnterCriticalSection(&lock_); }

void TInterfaceList::Unlock() const { LeaveCriticalSection(&lock_); }

Integer TInterfaceList::Add(IInterface* Item) {
  Guard g(*this);
  // Reserves a null slot first and fills it through Put, which is where references are taken and
  // dropped. list_ itself holds bare pointers and knows nothing of the counts.
  Integer result = list_.Add(nullptr);
  Put(result, Item);
  return result;
}

void TInterfaceList::Insert(Integer Index, IInterface* Item) {
  Guard g(*this);
  list_.Insert(Index, nullptr);
  Put(Index, Item);
}

void TInterfaceList::Delete(Integer Index) {
  Guard g(*this);
  // Putting null releases the reference before the slot goes; deleting the slot directly would
  // leave the interface with one reference too many.
  Put(Index, nullptr);
  list_.Delete(Index);
}

Integer TInterfaceList::Remove(IInterface* Item) {
  Guard g(*this);
  Integer result = list_.IndexOf(Item);
  if (result >= 0) Delete(result);
  return result;
}

void TInterfaceList::Clear() {
  Guard g(*this);
  // Every slot is emptied through Put to release its reference, before the bare pointers are
  // dropped.
  for (Integer i = 0; i < list_.Count(); ++i) Put(i, nullptr);
  list_.Clear();
}

Integer TInterfaceList::IndexOf(IInterface* Item) const {
  Guard g(*this);
  return list_.IndexOf(Item);
}

void TInterfaceList::Exchange(Integer Index1, Integer Index2) {
  Guard g(*this);
  list_.Exchange(Index1, Index2);
}

TInterfaceList* TInterfaceList::Expand() {
  Guard g(*this);
  list_.Expand();
  return this;
}

IInterface* TInterfaceList::First() const { return Get(0); }

IInterface* TInterfaceList::Last() const {
  // The guard spans both the count and the read, so that another thread cannot shorten the list
  // between them.
  Guard g(*this);
  return Get(list_.Count() - 1);
}

// Returns the bare pointer without adding a reference; a caller who keeps it beyond the list's
// hold on it takes a reference of its own.
IInterface* TInterfaceList::Get(Integer Index) const {
  Guard g(*this);
  return static_cast<IInterface*>(list_.Get(Index));
}

void TInterfaceList::Put(Integer Index, IInterface* Item) {
  Guard g(*this);
  IInterface* old = static_cast<IInterface*>(list_.Get(Index));
  // The new reference is taken before the old one is dropped, so that putting the same
  // interface back cannot free it on the way.
  if (Item) Item->_AddRef();
  list_.Put(Index, Item);
  if (old) old->_Release();
}

Integer TInterfaceList::Count() const {
  Guard g(*this);
  return list_.Count();
}

void TInterfaceList::SetCount(Integer NewCount) {
  Guard g(*this);
  // Releases the interfaces in the tail about to be cut off, since list_ would drop their pointers
  // without a release. When the count grows the loop does not run and the new slots are null.
  for (Integer i = list_.Count() - 1; i >= NewCount && i >= 0; --i) Put(i, nullptr);
  list_.SetCount(NewCount);
}

Integer TInterfaceList::Capacity() const {
  Guard g(*this);
  return list_.Capacity();
}

void TInterfaceList::SetCapacity(Integer NewCapacity) {
  Guard g(*this);
  list_.SetCapacity(NewCapacity);
}

// =======================================================================================
// TBits

RTL_IMPLEMENT_CLASS(TBits)

void TBits::Error() { throw EBitsError(SBitsIndexError); }

// Finds the first bit that is false. When all are set the answer is the size, one past the last
// bit, and passing that index to SetBits extends the set by one.
Integer TBits::OpenBit() const {
  for (Integer i = 0; i < Size(); ++i)
    if (!bits_[i]) return i;
  return Size();
}

bool TBits::Bits(Integer Index) const {
  if (Index < 0 || Index >= Size()) Error();
  return bits_[Index];
}

void TBits::SetBits(Integer Index, bool Value) {
  if (Index < 0) Error();
  // Writing past the end grows the set, while reading past it raises. With a size of 3, setting
  // bit 5 makes the size 6 and leaves bits 3 and 4 false.
  if (Index >= Size()) SetSize(Index + 1);
  bits_[Index] = Value;
}

void TBits::SetSize(Integer Value) {
  if (Value < 0) Error();
  bits_.resize(static_cast<size_t>(Value), false);
}

// =======================================================================================
// TStrings

RTL_IMPLEMENT_CLASS(TStrings)

namespace {
// Runs body inside BeginUpdate / EndUpdate; the update ends whether or not body raises.
template <class F> void updating(TStrings& list, F body) {
  UpdateLock lock(&list);
  body();
}
}  // namespace

TObject* TStrings::GetObject(Integer) const { return nullptr; }

// The general replacement, for descendants that can only insert and delete. The object is read
// first, because deleting the line loses it, and goes back in with the new text.
void TStrings::Put(Integer Index, const std::string& S) {
  TObject* obj = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, obj);
}

void TStrings::PutObject(Integer, TObject*) {}

Integer TStrings::GetCapacity() const { return GetCount(); }

void TStrings::SetCapacity(Integer) {}

// Two steps by default: the line, then its object. A descendant that stores both together
// overrides this to make it one change.
void TStrings::InsertObject(Integer Index, const std::string& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

Integer TStrings::Add(const std::string& S) {
  Integer result = GetCount();
  Insert(result, S);
  return result;
}

Integer TStrings::AddObject(const std::string& S, TObject* AObject) {
  Integer result = Add(S);
  // The object goes to the index Add reports, not to the end, since a descendant may place the
  // line elsewhere.
  PutObject(result, AObject);
  return result;
}

void TStrings::AddStrings(TStrings* Strings) {
  // The update bracket turns the many single additions into one change for a descendant that
  // reports changes.
  updating(*this, [&] {
    for (Integer i = 0; i < Strings->Count(); ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
  });
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
  updating(*this, [&] {
    // The first line's text and object are both saved before the first Put overwrites them.
    // Objects are set after the texts, as Put keeps the object that was at the position.
    TObject* tempObject = GetObject(Index1);
    std::string tempString = Get(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, tempString);
    PutObject(Index2, tempObject);
  });
}

void TStrings::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  updating(*this, [&] {
    std::string tempString = Get(CurIndex);
    TObject* tempObject = GetObject(CurIndex);
    Delete(CurIndex);
    // NewIndex counts in the list without the moved line, so it is also the line's final position.
    InsertObject(NewIndex, tempString, tempObject);
  });
}

Integer TStrings::IndexOf(const std::string& S) const {
  // Linear search with the list's own CompareStrings, so a descendant's rule for upper and lower
  // case holds here as well. The first match wins.
  for (Integer i = 0; i < GetCount(); ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

Integer TStrings::IndexOfName(const std::string& Name) const {
  for (Integer i = 0; i < GetCount(); ++i) {
    std::string s = Get(i);
    // The name ends at the first separator: with "=" as separator the line "a=b=c" has the name
    // "a". Lines without a separator have no name and are skipped.
    auto sep = s.find(nameValueSeparator_);
    if (sep != std::string::npos && CompareStrings(s.substr(0, sep), Name) == 0) return i;
  }
  return -1;
}

Integer TStrings::IndexOfObject(TObject* AObject) const {
  for (Integer i = 0; i < GetCount(); ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Each line is followed by a carriage return and line feed, the last one too, so the lines "a" and
// "b" give "a\r\nb\r\n" and an empty list gives an empty text. The lines are fetched once and
// measured, so that the result is allocated in one piece.
std::string TStrings::GetTextStr() const {
  std::string result;
  Integer count = GetCount();
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(count));
  size_t size = 0;
  for (Integer i = 0; i < count; ++i) {
    lines.push_back(Get(i));
    size += lines.back().size() + 2;
  }
  result.reserve(size);
  for (const std::string& line : lines) {
    result += line;
    result += "\r\n";
  }
  return result;
}

void TStrings::SetTextStr(const std::string& Value) {
  updating(*this, [&] {
    Clear();
    const char* p = Value.c_str();  // the text ends at the first null, as a C string does
    while (*p) {
      const char* start = p;
      while (*p && *p != '\n' && *p != '\r') ++p;
      Add(std::string(start, p));
      // Takes one line break: a carriage return, a line feed, or the two in that order. A break at
      // the end adds no empty line, so "a\r\n" is one line, while "a\n\nb" is three with an empty
      // one in the middle.
      if (*p == '\r') ++p;
      if (*p == '\n') ++p;
    }
  });
}

void TStrings::LoadFromStream(TStream* Stream) {
  updating(*this, [&] {
    // Loads what lies between the current position and the end, not the whole stream. A position
    // past the end gives a negative size, which is taken as nothing to read.
    Int64 size = Stream->Size() - Stream->Position();
    std::string text(static_cast<size_t>(std::max<Int64>(size, 0)), '\0');
    Integer got = text.empty() ? 0 : Stream->Read(text.data(), static_cast<Integer>(text.size()));
    // A stream may deliver less than asked; the unread rest is cut off so that it does not reach
    // the text as null characters.
    text.resize(static_cast<size_t>(got));
    SetTextStr(text);
  });
}

void TStrings::SaveToStream(TStream* Stream) {
  std::string text = GetTextStr();
  Stream->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
}

void TStrings::LoadFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TStrings::SaveToFile(const std::string& FileName) {
  // The list writes into a temporary file that replaces the target once it is complete, so a
  // failed save leaves the former file in place.
  SaveFileWhole(FileName, [this](TStream* stream) { SaveToStream(stream); });
}

std::string TStrings::Names(Integer Index) const { return ExtractName(Get(Index)); }

std::string TStrings::Values(const std::string& Name) const {
  Integer i = IndexOfName(Name);
  if (i < 0) return std::string();
  std::string s = Get(i);
  // Skips the name and the separator: for "Color=Red" and the name "color" that is 5 + 1
  // characters, leaving "Red". An absent name and an empty value both give an empty string.
  return s.substr(std::min(Name.size() + 1, s.size()));
}

void TStrings::SetValues(const std::string& Name, const std::string& Value) {
  Integer i = IndexOfName(Name);
  // An empty value means removal, so a name is not kept with nothing after it. Otherwise the line
  // is rewritten, or added first when the name is new, and takes the spelling of Name given here.
  if (!Value.empty()) {
    if (i < 0) i = Add(std::string());
    Put(i, Name + nameValueSeparator_ + Value);
  } else if (i >= 0) {
    Delete(i);
  }
}

std::string TStrings::ValueFromIndex(Integer Index) const {
  if (Index < 0) return std::string();
  std::string s = Get(Index);
  return s.substr(std::min(ExtractName(s).size() + 1, s.size()));
}

void TStrings::SetValueFromIndex(Integer Index, const std::string& Value) {
  if (!Value.empty()) {
    // A negative index adds a line. That line has no name yet, so it comes out as the separator
    // followed by the value.
    if (Index < 0) Index = Add(std::string());
    Put(Index, Names(Index) + nameValueSeparator_ + Value);
  } else if (Index >= 0) {
    Delete(Index);
  }
}

std::string TStrings::DelimitedText() const { return delimitedText(delimiter_, quoteChar_); }

std::string TStrings::delimitedText(char delimiter, char quote) const {
  Integer count = GetCount();
  // A single empty line is written as two quote characters; without this it would look the same as
  // an empty list, which gives an empty text.
  if (count == 1 && Get(0).empty()) return std::string(2, quote);
  std::string result;
  for (Integer i = 0; i < count; ++i) {
    std::string s = Get(i);
    // Scanned as a C string: a null character ends the scan.
    const char* p = s.c_str();
    while (*p && !isSpaceOrControl(*p) && *p != quote && *p != delimiter) ++p;
    // The scan stopped early, at a blank, a control character, a quote or the delimiter, each of
    // which would split or confuse the item on reading. The lines "a" and "b c" become a,"b c" in
    // comma text.
    if (*p) s = AnsiQuotedStr(s, quote);
    if (i > 0) result += delimiter;
    result += s;
  }
  return result;
}

void TStrings::SetDelimitedText(const std::string& Value) {
  auto skipBlanks = [](const char*& p) {
    while (*p && isSpaceOrControl(*p)) ++p;
  };
  updating(*this, [&] {
    Clear();
    const char* p = Value.c_str();
    skipBlanks(p);
    while (*p) {
      std::string s;
      // A quoted item runs to its closing quote, and AnsiExtractQuotedStr moves p past it. An
      // unquoted one ends at a blank or control character as well as at the delimiter, so the text
      // a "b c",d gives the three items a, b c and d.
      if (*p == quoteChar_) {
        s = AnsiExtractQuotedStr(p, quoteChar_);
      } else {
        const char* start = p;
        while (*p && !isSpaceOrControl(*p) && *p != delimiter_) ++p;
        s.assign(start, p);
      }
      Add(s);
      skipBlanks(p);
      if (*p == delimiter_) {
        // A delimiter that ends the text stands for one more, empty, item.
        if (p[1] == '\0') Add(std::string());
        // Steps over the delimiter and the blanks after it. A second delimiter then stands at p,
        // and the next round adds an empty item without moving, so "a,,b" gives three items.
        do {
          ++p;
        } while (*p && isSpaceOrControl(*p));
      }
    }
  });
}

std::string TStrings::CommaText() const { return delimitedText(',', '"'); }

void TStrings::SetCommaText(const std::string& Value) {
  // The two characters stay set after the call, so a later DelimitedText also uses the comma and
  // the double quote. CommaText reads with these characters whatever the fields hold.
  delimiter_ = ',';
  quoteChar_ = '"';
  SetDelimitedText(Value);
}

// Compares the texts exactly, case included, whatever rule CompareStrings follows; the objects
// attached to the lines play no part.
bool TStrings::Equals(TStrings* Strings) const {
  Integer count = GetCount();
  if (count != Strings->GetCount()) return false;
  for (Integer i = 0; i < count; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TStrings*>(Source)) {
    if (source == this) return;  // clearing first would lose the very strings to copy
    updating(*this, [&] {
      Clear();
      // The separators are taken over along with the lines, so that the copy splits names and
      // values and writes delimited text just as the source does. Sources that are not string
      // lists go to the inherited Assign.
      nameValueSeparator_ = source->nameValueSeparator_;
      quoteChar_ = source->quoteChar_;
      delimiter_ = source->delimiter_;
      AddStrings(source);
    });
    return;
  }
  TPersistent::Assign(Source);
}

void TStrings::BeginUpdate() {
  // The state change is announced before the count rises, because TStringList sends its Changing
  // event only while the count is 0. EndUpdate mirrors this: it lowers the count first, so that
  // Changed gets through. Nested pairs announce nothing.
  if (updateCount_ == 0) SetUpdateState(true);
  ++updateCount_;
}

void TStrings::EndUpdate() {
  --updateCount_;
  if (updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

Integer TStrings::CompareStrings(const std::string& S1, const std::string& S2) const {
  return AnsiCompareText(S1, S2);
}

void TStrings::Error(const std::string& Msg, Integer Data) const {
  throw EStringListError(withNumber(Msg, Data));
}

std::string TStrings::ExtractName(const std::string& S) const {
  auto sep = S.find(nameValueSeparator_);
  return sep == std::string::npos ? std::string() : S.substr(0, sep);
}

// =======================================================================================
// TStringList

RTL_IMPLEMENT_CLASS(TStringList)

TStringList::~TStringList() {
  // No change events while the list goes away.
  onChange_ = nullptr;
  onChanging_ = nullptr;
}

void TStringList::checkIndex(Integer Index) const {
  if (Index < 0 || Index >= count_) Error(SListIndexError, Index);
}

std::string TStringList::Get(Integer Index) const {
  checkIndex(Index);
  return items_[Index].String;
}

TObject* TStringList::GetObject(Integer Index) const {
  checkIndex(Index);
  return items_[Index].Object;
}

void TStringList::Put(Integer Index, const std::string& S) {
  // Replacing a line in place could break the order that the binary search in Find relies on, so
  // sorted lists refuse it. The object of a line can still be changed, as it does not affect the
  // order.
  if (sorted_) Error(SSortedListError, 0);
  checkIndex(Index);
  Changing();
  items_[Index].String = S;
  Changed();
}

void TStringList::PutObject(Integer Index, TObject* AObject) {
  checkIndex(Index);
  Changing();
  items_[Index].Object = AObject;
  Changed();
}

void TStringList::SetCapacity(Integer NewCapacity) {
  // As in TList, items_ is as long as the capacity and count_ tells how many entries are in use.
  if (NewCapacity < count_ || NewCapacity > MaxListSize) Error(SListCapacityError, NewCapacity);
  items_.resize(static_cast<size_t>(NewCapacity));
  if (NewCapacity == 0) items_.shrink_to_fit();
}

Integer TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

Integer TStringList::AddObject(const std::string& S, TObject* AObject) {
  Integer result = count_;
  // For a sorted list Find sets result to the place where the line belongs; otherwise the line
  // goes to the end. When the text is present, dupIgnore returns the existing index and leaves its
  // object alone, dupError raises, and dupAccept inserts one more.
  if (sorted_ && Find(S, result)) {
    if (duplicates_ == dupIgnore) return result;
    if (duplicates_ == dupError) Error(SDuplicateString, 0);
  }
  InsertItem(result, S, AObject);
  return result;
}

void TStringList::Insert(Integer Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(Integer Index, const std::string& S, TObject* AObject) {
  if (sorted_) Error(SSortedListError, 0);
  if (Index < 0 || Index > count_) Error(SListIndexError, Index);
  InsertItem(Index, S, AObject);
}

// The one place where lines enter the list. It checks neither index nor order, which the callers
// AddObject and InsertObject have done.
void TStringList::InsertItem(Integer Index, const std::string& S, TObject* AObject) {
  Changing();
  if (count_ == GetCapacity()) grow();
  std::move_backward(items_.begin() + Index, items_.begin() + count_, items_.begin() + count_ + 1);
  items_[Index].String = S;
  items_[Index].Object = AObject;
  ++count_;
  Changed();
}

void TStringList::Delete(Integer Index) {
  checkIndex(Index);
  Changing();
  --count_;
  std::move(items_.begin() + Index + 1, items_.begin() + count_ + 1, items_.begin() + Index);
  // Resets the vacated slot, so that the unused part of the array keeps no text and no object
  // pointer.
  items_[count_] = Item();
  Changed();
}

void TStringList::Clear() {
  if (count_ == 0) return;
  Changing();
  count_ = 0;
  items_.clear();
  items_.shrink_to_fit();
  Changed();
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
  checkIndex(Index1);
  checkIndex(Index2);
  Changing();
  exchangeItems(Index1, Index2);
  Changed();
}

void TStringList::exchangeItems(Integer Index1, Integer Index2) { std::swap(items_[Index1], items_[Index2]); }

Integer TStringList::IndexOf(const std::string& S) const {
  // A sorted list is searched by halves, an unsorted one line by line. Find leaves an insertion
  // point in result when the text is absent, which must not be handed out as a match.
  if (!sorted_) return TStrings::IndexOf(S);
  Integer result;
  if (!Find(S, result)) result = -1;
  return result;
}

// Binary search; the list must be in the order of CompareStrings. Index receives the match, or on
// failure the place to insert: for "bb" in a, b, c the bounds close at 2, between b and c.
bool TStringList::Find(const std::string& S, Integer& Index) const {
  bool result = false;
  Integer L = 0, H = count_ - 1;
  while (L <= H) {
    Integer I = (L + H) >> 1;
    Integer C = CompareStrings(items_[I].String, S);
    if (C < 0) {
      L = I + 1;
    } else {
      H = I - 1;
      if (C == 0) {
        result = true;
        // Without accepted duplicates there is one match at most, and setting L past H ends the
        // loop. With them the search goes on to the left and ends at the first of the equal lines:
        // index 1 for b in a, b, b, c.
        if (duplicates_ != dupAccept) L = I;
      }
    }
  }
  Index = L;
  return result;
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, Integer i1, Integer i2) {
    return list->CompareStrings(list->items_[i1].String, list->items_[i2].String);
  });
}

void TStringList::CustomSort(const std::function<Integer(TStringList*, Integer, Integer)>& Compare) {
  // A list marked as sorted is left alone, since another order would break Find. Callers that must
  // reorder such a list clear sorted_ first, as SetCaseSensitive does.
  if (sorted_ || count_ <= 1) return;
  Changing();
  quickSort(0, count_ - 1, Compare);
  Changed();
}

// Hoare partition around the middle line, followed by index as lines are exchanged
// (the compare function works on indexes).
void TStringList::quickSort(Integer L, Integer R,
                            const std::function<Integer(TStringList*, Integer, Integer)>& Compare) {
  Integer I, J;
  do {
    I = L;
    J = R;
    Integer P = (L + R) >> 1;
    do {
      while (Compare(this, I, P) < 0) ++I;
      while (Compare(this, J, P) > 0) --J;
      if (I <= J) {
        exchangeItems(I, J);
        // P is an index, not a value, so it has to move along when its line is exchanged.
        // Otherwise the following comparisons would be made against a different line.
        if (P == I) P = J;
        else if (P == J) P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    if (L < J) quickSort(L, J, Compare);
    L = I;
  } while (I < R);
}

void TStringList::SetSorted(bool Value) {
  if (sorted_ == Value) return;
  // The sort runs while sorted_ is still false, because CustomSort returns at once for a sorted
  // list. Switching the flag off keeps the present order of the lines.
  if (Value) Sort();
  sorted_ = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (caseSensitive_ == Value) return;
  caseSensitive_ = Value;
  if (sorted_) {
    // The binary search needs the lines in the new order.
    sorted_ = false;
    Sort();
    sorted_ = true;
  }
}

void TStringList::grow() {
  Integer capacity = GetCapacity();
  Integer delta = capacity > 64 ? capacity / 4 : (capacity > 8 ? 16 : 4);
  SetCapacity(capacity + delta);
}

void TStringList::Changed() {
  // Silent while an update is open; the closing EndUpdate brings the one event for the whole
  // batch.
  if (UpdateCount() == 0 && onChange_) onChange_(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && onChanging_) onChanging_(this);
}

void TStringList::SetUpdateState(bool Updating) {
  // Opening an update sends the Changing event and closing it the Changed event, so listeners see
  // one pair around the batch.
  if (Updating) Changing();
  else Changed();
}

Integer TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
  return caseSensitive_ ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

// =======================================================================================
// TStream

RTL_IMPLEMENT_CLASS(TStream)

void TStream::ReadBuffer(void* Buffer, Integer Count) {
  // Read may deliver fewer bytes than asked; this version is for callers who need all of them and
  // raises instead. The bytes that did arrive have been consumed by then.
  if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(SReadError);
}

void TStream::WriteBuffer(const void* Buffer, Integer Count) {
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(SWriteError);
}

// A Count of 0 means the whole source, read from its start; another Count copies that many bytes
// from the current position. Blocks of at most 61440 bytes are used, so 100000 bytes go in two
// steps of 61440 and 38560.
Int64 TStream::CopyFrom(TStream* Source, Int64 Count) {
  constexpr Int64 MaxBufSize = 0xF000;
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  Int64 result = Count;
  std::vector<char> buffer(static_cast<size_t>(std::min(Count, MaxBufSize)));
  while (Count != 0) {
    Integer n = static_cast<Integer>(std::min<Int64>(Count, static_cast<Int64>(buffer.size())));
    Source->ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    Count -= n;
  }
  return result;
}

// Finds the size by seeking to the end, then restores the position, so the caller notices no
// movement.
Int64 TStream::Size() {
  Int64 pos = Seek(0, soCurrent);
  Int64 result = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return result;
}

void TStream::SetSize(Int64) {}

// =======================================================================================
// THandleStream and TFileStream

RTL_IMPLEMENT_CLASS(THandleStream)

Integer THandleStream::Read(void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  // Cleared beforehand, so that the code fetched after a failure cannot be an older one. A failed
  // read returns 0, just like the end of the file; the difference can be told from the stored
  // transferError_.
  SetLastError(ERROR_SUCCESS);
  Integer result = FileRead(handle_, Buffer, static_cast<Cardinal>(Count));
  if (result < 0) transferError_ = GetLastError();
  return result < 0 ? 0 : result;
}

Integer THandleStream::Write(const void* Buffer, Integer Count) {
  if (Count <= 0) return 0;
  SetLastError(ERROR_SUCCESS);
  Integer result = FileWrite(handle_, Buffer, static_cast<Cardinal>(Count));
  // A write that stops short without failing is a full disk, which the system reports so.
  if (result < Count) transferError_ = result < 0 ? GetLastError() : ERROR_DISK_FULL;
  return result < 0 ? 0 : result;
}

Int64 THandleStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  return FileSeek(handle_, Offset, static_cast<Integer>(Origin));
}

void THandleStream::SetSize(Int64 NewSize) {
  // SetEndOfFile cuts or extends the file at the file pointer, so the pointer is moved first. The
  // position stays at the new end afterwards.
  Seek(NewSize, soBeginning);
  SetLastError(ERROR_SUCCESS);
  if (!SetEndOfFile(ToWin32Handle(handle_))) RaiseOSError("SetEndOfFile", GetLastError());
}

RTL_IMPLEMENT_CLASS(TFileStream)

namespace {
// Opens the handle ahead of the stream's construction and raises with the full path and the
// system's reason. Since it never returns an invalid handle, a file stream that exists starts out
// with an open file.
THandle openOrCreate(const std::string& fileName, Cardinal mode) {
  if (mode == fmCreate) {
    THandle h = FileCreate(fileName);
    if (h == InvalidHandle) {
      // The failure's code, before expanding the name can replace it.
      const DWORD error = GetLastError();
      throw EFCreateError(Format(SFCreateErrorEx, ExpandFileName(fileName), SysErrorMessage(error)));
    }
    return h;
  }
  THandle h = FileOpen(fileName, mode);
  if (h == InvalidHandle) {
    const DWORD error = GetLastError();
    throw EFOpenError(Format(SFOpenErrorEx, ExpandFileName(fileName), SysErrorMessage(error)));
  }
  return h;
}
}  // namespace

TFileStream::TFileStream(const std::string& FileName, Cardinal Mode)
    : THandleStream(openOrCreate(FileName, Mode)), fileName_(FileName) {}

// The third argument is accepted but has no effect on how the file is opened.
TFileStream::TFileStream(const std::string& FileName, Cardinal Mode, Cardinal)
    : TFileStream(FileName, Mode) {}

TFileStream::~TFileStream() {
  if (handle_ != InvalidHandle) FileClose(handle_);
}

namespace {
// Takes the error code as an argument because expanding the file name may itself change the
// thread's last error.
[[noreturn]] void raiseCreateError(const std::string& fileName, DWORD error) {
  throw EFCreateError(Format(SFCreateErrorEx, ExpandFileName(fileName), SysErrorMessage(error)));
}

// The fresh names of temporary files in the folder of Target: "~sv", four hex digits, ".tmp",
// tried from a point that differs from one save to the next, until Create makes one (true).
// Answers that name, or "" when Create failed for another reason than the name being taken
// (the system's error left for GetLastError).
template <class Create>
std::string freshTemporary(const std::string& Target, Create&& create) {
  const std::string folder = ExtractFilePath(Target);
  const DWORD seed = GetTickCount();
  for (DWORD attempt = 0; attempt <= 0xFFFF; ++attempt) {
    char name[16];
    // The low 16 bits of seed plus attempt count through all 65536 names once, wrapping at the
    // end: from fffe they go to ffff and then 0000. The finished name has 11 characters and fits
    // the buffer with its ending null.
    std::snprintf(name, sizeof name, "~sv%04lx.tmp", static_cast<unsigned long>((seed + attempt) & 0xFFFF));
    const std::string path = folder + name;
    if (create(path)) return path;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return std::string();
  }
  SetLastError(ERROR_FILE_EXISTS);
  return std::string();
}

// Creates a new empty file of a fresh name beside Target, open for reading and writing and not
// shared, with Flags, and answers its handle and name. The file is made here rather than by
// the system's temporary-name service, which can report a name it failed to create: every
// failure but a name already taken is raised as Target's own, with its cause (a folder that
// cannot be written, a missing one).
THandle createTemporaryBeside(const std::string& Target, DWORD Flags, std::string& TempName) {
  HANDLE h = INVALID_HANDLE_VALUE;
  TempName = freshTemporary(Target, [&](const std::string& Path) {
    // CREATE_NEW makes the test for a taken name and the creation a single step, so two programs
    // cannot both get the same file. Lying in the target's folder also keeps the later rename on
    // one volume.
    h = CreateFileA(Path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, Flags, nullptr);
    return h != INVALID_HANDLE_VALUE;
  });
  if (TempName.empty()) raiseCreateError(Target, GetLastError());
  return reinterpret_cast<THandle>(h);
}

// Marks the written file as last written now: the clean-up leaves a file written in the last
// ten seconds alone, as it may be about to be renamed, which this one is.
void markWrittenNow(THandle File) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  SetFileTime(ToWin32Handle(File), nullptr, nullptr, &now);
}

// A copy of the working file File beside Target, flushed and recorded, for a file system
// without links; answers its name. A program ended while the copy is made leaves it without a
// record, and the clean-up, unable to tell it from a user's file, leaves it too.
std::string recordedCopy(const std::string& Target, THandle File) {
  std::string name;
  const THandle copy = createTemporaryBeside(Target, FILE_ATTRIBUTE_NORMAL, name);
  // Declared outside the inner block so that it runs after the handle is closed: the copy is
  // opened unshared and could not be deleted while still open.
  ScopeExit removeCopy([&name] { DeleteFileA(name.c_str()); });
  {
    ScopeExit close([copy] { FileClose(copy); });
    THandleStream from(File), to(copy);
    try {
      // The count of 0 makes CopyFrom start at the beginning of the working file, whose pointer
      // stands at the end after the writing.
      to.CopyFrom(&from, 0);
    } catch (const EStreamError&) {
      // The read error takes precedence if there is one; otherwise the failure was on the writing
      // side.
      raiseCreateError(Target, from.LastTransferError() ? from.LastTransferError() : to.LastTransferError());
    }
    if (!FlushFileBuffers(ToWin32Handle(copy))) raiseCreateError(Target, GetLastError());
    markWrittenNow(copy);
    RecordTemporaryFile(name, copy);
  }
  removeCopy.Dismiss();
  return name;
}

// Gives the working file Working, open as File and written whole, a name that outlives the
// handle (the working file goes with it), and answers that name, recorded. The name is a
// second link to the same file, recorded before it is made: a program ended after it leaves a
// file its record describes. Where the file system has no links, a copy.
std::string lastingTemporary(const std::string& Target, const std::string& Working, THandle File) {
  markWrittenNow(File);
  const std::string linked = freshTemporary(Target, [&](const std::string& Path) {
    RecordTemporaryFile(Path, File);
    if (CreateHardLinkA(Path.c_str(), Working.c_str(), nullptr)) return true;
    // The code of the failed link is kept across the removal of the record, which may change it.
    // freshTemporary reads it next to decide between trying another name and giving up.
    const DWORD error = GetLastError();
    ForgetTemporaryFile(Path);
    SetLastError(error);
    return false;
  });
  return linked.empty() ? recordedCopy(Target, File) : linked;
}
}  // namespace

void SaveFileWhole(const std::string& FileName, const std::function<void(TStream*)>& Write) {
  std::string target = ExpandFileName(FileName);
  // Read-only targets are refused here, before the content is produced. A target that does not
  // exist yet gives INVALID_FILE_ATTRIBUTES, which has all bits set and must not be read as the
  // read-only flag.
  DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    raiseCreateError(target, ERROR_ACCESS_DENIED);
  // The content is written into a file the system removes when its handle closes, also when
  // the program is ended part way through the save: such a save leaves nothing behind.
  std::string working, lasting;
  const THandle handle = createTemporaryBeside(target, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, working);
  {
    ScopeExit close([handle] { FileClose(handle); });
    THandleStream stream(handle);
    // Write errors are raised again as a failure to create the target, with the system code the
    // stream kept. Other exceptions from Write pass through unchanged; closing the handle then
    // removes the working file, and the target has not been touched.
    try {
      Write(&stream);
    } catch (const EWriteError&) {
      // A short write (a full disk): say which file could not be saved and why.
      raiseCreateError(target, stream.LastTransferError());
    }
    // The data must be on disk before the rename makes it the target; otherwise a crash in between
    // could leave the target's name on incomplete content.
    if (!FlushFileBuffers(ToWin32Handle(handle))) raiseCreateError(target, GetLastError());
    lasting = lastingTemporary(target, working, handle);
  }
  // The lasting file goes on every path but the successful rename.
  ScopeExit removeLasting([&lasting] {
    DeleteFileA(lasting.c_str());
    ForgetTemporaryFile(lasting);
  });
  // Runs after the block above has closed the handle, because an unshared open file cannot be
  // renamed. The rename replaces the old target in one step and returns once the move has been
  // carried out on disk.
  if (!MoveFileExA(lasting.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    raiseCreateError(target, GetLastError());
  removeLasting.Dismiss();
  // The temporary name no longer exists after the rename, so its record goes too. Only then are
  // leftovers of earlier saves cleared from the folder.
  ForgetTemporaryFile(lasting);
  RemoveStaleTemporaryFiles(ExtractFilePath(target));
}

// =======================================================================================
// Memory streams

RTL_IMPLEMENT_CLASS(TCustomMemoryStream)

Integer TCustomMemoryStream::Read(void* Buffer, Integer Count) {
  // The position may lie before the start or past the end, since Seek does not limit it; both give
  // 0 bytes instead of an error. Otherwise the count is cut to what is left.
  if (position_ >= 0 && Count >= 0) {
    Int64 available = size_ - position_;
    if (available > 0) {
      Integer n = static_cast<Integer>(std::min<Int64>(available, Count));
      std::memcpy(Buffer, memory_ + position_, static_cast<size_t>(n));
      position_ += n;
      return n;
    }
  }
  return 0;
}

Int64 TCustomMemoryStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case soBeginning: position_ = Offset; break;
    case soCurrent: position_ += Offset; break;
    case soEnd: position_ = size_ + Offset; break;
  }
  return position_;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) {
  if (size_ != 0) Stream->WriteBuffer(memory_, static_cast<Integer>(size_));
}

void TCustomMemoryStream::SaveToFile(const std::string& FileName) {
  SaveFileWhole(FileName, [this](TStream* stream) { SaveToStream(stream); });
}

// Sets just the view of the memory: the old block is not freed and the position is not adjusted.
// Descendants differ in who owns the block, so that is left to them.
void TCustomMemoryStream::SetPointer(void* Ptr, Int64 Size) {
  memory_ = static_cast<char*>(Ptr);
  size_ = Size;
}

RTL_IMPLEMENT_CLASS(TMemoryStream)

TMemoryStream::~TMemoryStream() { Clear(); }

void TMemoryStream::Clear() {
  SetCapacity(0);
  SetPointer(nullptr, 0);
  position_ = 0;
}

// Replaces the content with the whole source, read from its start whatever its position was. The
// position of this stream stays where it is unless it lies past the new end.
void TMemoryStream::LoadFromStream(TStream* Stream) {
  Stream->SetPosition(0);
  Int64 count = Stream->Size();
  SetSize(count);
  if (count != 0) Stream->ReadBuffer(Memory(), static_cast<Integer>(count));
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TMemoryStream::SetCapacity(Int64 NewCapacity) {
  // Realloc takes the capacity by reference and may round it up, so the value stored below is the
  // size really allocated. The size in use shrinks with the capacity but does not grow with it.
  void* block = Realloc(NewCapacity);
  SetPointer(block, std::min(Size(), NewCapacity));
  capacity_ = NewCapacity;
}

void TMemoryStream::SetSize(Int64 NewSize) {
  // Growing zeroes the added bytes, which the allocator leaves undefined. A position beyond the
  // new size is moved to the end.
  Int64 oldPosition = position_;
  Int64 oldSize = Size();
  SetCapacity(NewSize);
  if (NewSize > oldSize) std::memset(static_cast<char*>(Memory()) + oldSize, 0, static_cast<size_t>(NewSize - oldSize));
  SetPointer(Memory(), NewSize);
  if (oldPosition > NewSize) Seek(0, soEnd);
}

void* TMemoryStream::Realloc(Int64& NewCapacity) {
  constexpr Int64 MemoryDelta = 0x2000;
  // Rounds up to a multiple of 8192, so that many small writes do not reallocate each time: 1
  // becomes 8192 and 10000 becomes 16384. A request equal to the current size is kept exact, which
  // allows trimming the block to its content.
  if (NewCapacity > 0 && NewCapacity != Size()) NewCapacity = (NewCapacity + (MemoryDelta - 1)) & ~(MemoryDelta - 1);
  void* result = Memory();
  if (NewCapacity != capacity_) {
    if (NewCapacity == 0) {
      std::free(result);
      result = nullptr;
    } else {
      result = std::realloc(result, static_cast<size_t>(NewCapacity));
      // Thrown before SetCapacity stores anything; a failed realloc leaves the old block valid, so
      // the stream keeps its content.
      if (!result) throw EStreamError(SMemoryStreamError);
    }
  }
  return result;
}

Integer TMemoryStream::Write(const void* Buffer, Integer Count) {
  if (position_ < 0 || Count < 0) return 0;
  Int64 pos = position_ + Count;
  if (pos <= 0) return 0;
  Int64 size = Size();
  if (pos > size) {
    // Extends the block before the size is raised. With 10 bytes present and the position at 15,
    // writing 5 bytes zeroes bytes 10 to 14 and makes the size 20.
    if (pos > capacity_) SetCapacity(pos);
    // A write past the end leaves no stale bytes in the gap.
    if (position_ > size) std::memset(static_cast<char*>(Memory()) + size, 0, static_cast<size_t>(position_ - size));
    SetPointer(Memory(), pos);
  }
  std::memcpy(static_cast<char*>(Memory()) + position_, Buffer, static_cast<size_t>(Count));
  position_ = pos;
  return Count;
}

// =======================================================================================
// TStringStream

RTL_IMPLEMENT_CLASS(TStringStream)

Integer TStringStream::Read(void* Buffer, Integer Count) {
  Int64 n = std::min<Int64>(static_cast<Int64>(dataString_.size()) - position_, Count);
  if (n <= 0) return 0;
  std::memcpy(Buffer, dataString_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return static_cast<Integer>(n);
}

std::string TStringStream::ReadString(Integer Count) {
  Int64 n = std::min<Int64>(static_cast<Int64>(dataString_.size()) - position_, Count);
  if (n <= 0) return std::string();
  std::string result = dataString_.substr(static_cast<size_t>(position_), static_cast<size_t>(n));
  position_ += n;
  return result;
}

Integer TStringStream::Write(const void* Buffer, Integer Count) {
  if (Count < 0) return 0;
  // The string ends where the written bytes end: writing 2 bytes at position 1 of a 10-character
  // string leaves 3 characters. Writing therefore cuts off what followed, unlike in the memory
  // stream.
  dataString_.resize(static_cast<size_t>(position_ + Count));
  if (Count > 0) std::memcpy(dataString_.data() + position_, Buffer, static_cast<size_t>(Count));
  position_ += Count;
  return Count;
}

void TStringStream::WriteString(const std::string& AString) {
  Write(AString.data(), static_cast<Integer>(AString.size()));
}

Int64 TStringStream::Seek(Int64 Offset, TSeekOrigin Origin) {
  Int64 length = static_cast<Int64>(dataString_.size());
  switch (Origin) {
    case soBeginning: position_ = Offset; break;
    case soCurrent: position_ += Offset; break;
    case soEnd: position_ = length + Offset; break;
  }
  // Keeps the position inside the string, so Read and Write can use it as an offset without
  // checking for a gap or a negative value.
  position_ = std::clamp<Int64>(position_, 0, length);
  return position_;
}

void TStringStream::SetSize(Int64 NewSize) {
  dataString_.resize(static_cast<size_t>(std::max<Int64>(NewSize, 0)));
  if (position_ > NewSize) position_ = static_cast<Int64>(dataString_.size());
}

// =======================================================================================
// TResourceStream

RTL_IMPLEMENT_CLASS(TResourceStream)

TResourceStream::TResourceStream(HINSTANCE Instance, const std::string& ResName, const char* ResType) {
  initialize(Instance, ResName.c_str(), ResType, ResName);
}

TResourceStream::TResourceStream(HINSTANCE Instance, Integer ResID, const char* ResType) {
  // A numeric identifier travels inside the pointer argument and does not point to characters, so
  // the text for the error message is passed separately.
  initialize(Instance, MAKEINTRESOURCEA(ResID), ResType, std::to_string(ResID));
}

void TResourceStream::initialize(HINSTANCE Instance, const char* Name, const char* ResType,
                                 const std::string& displayName) {
  HRSRC info = FindResourceA(Instance, Name, ResType);
  HGLOBAL data = info ? LoadResource(Instance, info) : nullptr;
  if (!data) throw EResNotFound(Format(SResNotFound, displayName));
  // Resources stay mapped as long as their module: there is nothing to unlock or free.
  SetPointer(LockResource(data), SizeofResource(Instance, info));
}

// The memory belongs to the loaded module and is not this stream's to change, so writing raises
// instead of reporting 0 bytes.
Integer TResourceStream::Write(const void*, Integer) { throw EStreamError(SCantWriteResourceStreamError); }

// =======================================================================================
// TComponent

RTL_BEGIN_CLASS(TComponent)
  b.Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  b.Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
RTL_END_CLASS

TComponent::TComponent(TComponent* AOwner) {
  // The owner links the component while it is still being built, so virtual calls made on it from
  // there reach TComponent's versions. It has no name yet, hence no name conflict can arise.
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Only a component that was not destroyed through a delete-expression (one of automatic
  // storage) arrives here without having said goodbye; it still must not leave dangling
  // references behind, even though receivers now see it as a bare component.
  departing();
  DestroyComponents();
}

void TComponent::BeforeDestruction() {
  TPersistent::BeforeDestruction();
  // Done here because the object is still whole, so receivers of the removal notice can treat it
  // as its real class.
  departing();
}

void TComponent::departing() {
  // Both BeforeDestruction and the destructor come here; the flag lets the farewell happen once.
  if (FDeparted) return;
  FDeparted = true;
  Destroying();
  // Tell everyone who asked; a receiver may remove further entries while we walk.
  while (!FFreeNotifies.empty()) {
    // The link is taken out on both sides before the call, so the receiver cannot notify back and
    // the loop is certain to shrink the list. The owner is told last and removes the component
    // from its own list.
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
  if (FOwner) FOwner->RemoveComponent(this);
}

HRESULT STDMETHODCALLTYPE TComponent::QueryInterface(const ::IID& riid, void** obj) {
  if (!obj) return E_POINTER;
  if (IsEqualGUIDs(riid, IID_IUnknown)) {
    *obj = static_cast<IInterface*>(this);
    return S_OK;
  }
  return GetInterface(riid, obj) ? S_OK : E_NOINTERFACE;
}
// Components are not reference counted: both methods answer -1, and their lifetime is up to the
// owner or whoever frees them.
ULONG STDMETHODCALLTYPE TComponent::_AddRef() { return static_cast<ULONG>(-1); }
ULONG STDMETHODCALLTYPE TComponent::_Release() { return static_cast<ULONG>(-1); }

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount())
    throw EListError(withNumber(SListIndexError, index));
  return FComponents[index];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int value) {
  if (!FOwner) return;
  int cur = ComponentIndex();
  if (cur < 0) return;
  auto& list = FOwner->FComponents;
  // Values out of range are moved to the nearest end instead of raising. The position is the one
  // in the finished list, after the component has been taken out.
  if (value < 0) value = 0;
  if (value >= static_cast<int>(list.size())) value = static_cast<int>(list.size()) - 1;
  if (value == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + value, this);
}

// Points the owner's published field named like the component at it (or clears it).
void TComponent::SetReference(bool enable) {
  if (!FOwner || FName.empty()) return;
  if (const auto* field = FOwner->ClassType()->FindField(FName)) field->Set(FOwner, enable ? this : nullptr);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  AComponent->ValidateContainer(this);
  // In this class the check tests components already owned by this one, so a newcomer passes it;
  // descendants may refuse here. The name conflict of a newcomer is tested separately below.
  ValidateRename(AComponent, "", AComponent->FName);
  // A named component joining an owner that already has one of that name would make the
  // name ambiguous (FindComponent, form fields, references): refuse it.
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName))
    throw EComponentError(Format("A component named %s already exists", AComponent->FName));
  // Linking comes before the rest because SetReference finds the field through the component's
  // owner. The notification comes last, when the component is fully in place.
  Insert(AComponent);
  AComponent->SetReference(true);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  ValidateRename(AComponent, AComponent->FName, "");
  // Sent while the component is still in the list, so that it and its siblings all hear of the
  // removal. The reference is cleared next, as that needs the owner, which Remove resets.
  Notification(AComponent, opRemove);
  AComponent->SetReference(false);
  Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
  // Last first; each is unlinked before it is destroyed, so it does not call back.
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    Remove(instance);
    instance->Free();
  }
}

void TComponent::Destroying() {
  // Marks the whole subtree before anything in it is freed, so each component can tell that its
  // owner is going too. The flag also stops repeated walks.
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  // Components with the same owner need no entry, because the owner passes removals on to all it
  // owns. Otherwise the link is made on both sides by calling back; the second call back finds the
  // entry present and ends the recursion.
  if (!FOwner || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // A component that is going drops out of the notification lists on both sides, so no pointer to
  // it remains there.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Owned components hear it too; one may free others while we walk, so re-check bounds.
  int i = ComponentCount() - 1;
  while (i >= 0) {
    FComponents[i]->Notification(AComponent, Operation);
    --i;
    // If components vanished during the call, the walk resumes at the last one left instead of
    // reading past the end.
    if (i >= ComponentCount()) i = ComponentCount() - 1;
  }
}

void TComponent::SetName(const std::string& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(Format("'%s' is not a valid component name", NewName));
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  // The field is looked up by the component's name: the one for the old name must be cleared
  // before the change, and the one for the new name set after it.
  SetReference(false);
  ChangeName(NewName);
  SetReference(true);
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) {
  // Applies to components owned by this one. Names are compared without regard to case, so
  // changing just the case of a name is let through and does not clash with the component itself.
  if (AComponent && !SameText(CurName, NewName) && AComponent->FOwner == this && FindComponent(NewName))
    throw EComponentError(Format("A component named %s already exists", NewName));
}

void TComponent::ValidateContainer(TComponent* AComponent) { AComponent->ValidateInsert(this); }

void TComponent::SetSubComponent(bool value) {
  if (value) FComponentStyle.Include(csSubComponent);
  else FComponentStyle.Exclude(csSubComponent);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::Updating() { FComponentState.Include(csUpdating); }
void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

std::string TComponent::GetNamePath() { return FName; }

void TComponent::SetDesigning(bool value, bool setChildren) {
  if (value) FComponentState.Include(csDesigning);
  else FComponentState.Exclude(csDesigning);
  // With setChildren the value goes down the tree, so that owned components share the owner's
  // design state.
  if (setChildren)
    for (TComponent* c : FComponents) c->SetDesigning(value);
}

static void setFlag(TComponentState& s, TComponentStateItem f, bool on) {
  if (on) s.Include(f);
  else s.Exclude(f);
}
void TComponent::SetInline(bool value) { setFlag(FComponentState, csInline, value); }
void TComponent::SetAncestor(bool value) {
  setFlag(FComponentState, csAncestor, value);
  for (TComponent* c : FComponents) c->SetAncestor(value);
}
void TComponent::SetLoading(bool value) { setFlag(FComponentState, csLoading, value); }
void TComponent::SetReading(bool value) { setFlag(FComponentState, csReading, value); }
void TComponent::SetWriting(bool value) { setFlag(FComponentState, csWriting, value); }
void TComponent::SetFixups(bool value) { setFlag(FComponentState, csFixups, value); }

TComponent* CreateComponent(TComponentClass c, TComponent* AOwner) {
  // The cast below is unchecked, so the class is tested first. A null class is reported as "nil".
  if (!c || !c->InheritsFrom(TComponent::StaticClass()))
    throw EInvalidCast(Format("%s is not a component class", c ? c->ClassName() : std::string("nil")));
  return static_cast<TComponent*>(c->CreateInstance(AOwner));
}

// =======================================================================================
// Collections

RTL_IMPLEMENT_CLASS(TCollectionItem)
RTL_IMPLEMENT_CLASS(TCollection)
RTL_IMPLEMENT_CLASS(TOwnedCollection)

TCollectionItem::TCollectionItem(TCollection* Collection) {
  // Built directly with its collection (not through TCollection::Add): join it now. The
  // derived parts are not built yet, so the class check is the collection's Add's job.
  if (Collection) Collection->InsertItem(this, /*checkClass=*/false);
}

// Leaving the collection here means that freeing an item is enough to remove it, which
// TCollection's Clear and Delete rely on.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  // The item leaves the old collection before it joins the new one, and gets a new number there. A
  // null Value just detaches it.
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this, true);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  int cur = Index();
  if (cur < 0 || cur == Value) return;
  auto& items = FCollection->FItems;
  // Unlike a component's index, a wrong one raises here. An item outside a collection has the
  // index -1 and returned above without effect.
  if (Value < 0 || Value >= static_cast<int>(items.size()))
    throw EListError(withNumber(SListIndexError, Value));
  items.erase(items.begin() + cur);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

std::string TCollectionItem::DisplayName() const { return ClassName(); }

// The text is ignored at this level, but the change is still reported, for this item alone.
void TCollectionItem::SetDisplayName(const std::string&) { Changed(false); }

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

std::string TCollectionItem::GetNamePath() {
  // Gives paths such as Grid.Columns[2]: the collection's path followed by the item's present
  // position, which changes when items are moved.
  if (FCollection) return Format("%s[%d]", FCollection->GetNamePath(), Index());
  return ClassName();
}

void TCollectionItem::Changed(bool AllItems) {
  // A null argument tells Update that all items may have changed, otherwise the one item is
  // passed. Nothing is sent while an update is open; EndUpdate then reports once for all.
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(ItemClass) {}

TCollection::~TCollection() {
  // Clear raises the count to 2 and lowers it to 1 again, so it does not reach 0 and Update is not
  // called on a collection that is being destroyed.
  FUpdateCount = 1;  // no Update calls while the items go
  Clear();
}

TCollectionItem* TCollection::Add() {
  if (!FItemClass) throw EListError("Collection has no item class");
  // The pointer owns the new item until the collection has taken it, so an exception in InsertItem
  // does not leak it.
  TObjectPtr<TCollectionItem> owned(static_cast<TCollectionItem*>(FItemClass->CreateInstance(nullptr)));
  InsertItem(owned.get(), true);
  TCollectionItem* item = owned.release();
  Added(item);
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  // The item is still in the list at this notice. Freeing it then runs its destructor, which calls
  // RemoveItem and so sends a second notice, cnExtracting.
  Notify(item, cnDeleting);
  item->Free();
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  UpdateLock lock(this);
  while (!FItems.empty()) FItems.back()->Free();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(withNumber(SListIndexError, Index));
  return FItems[Index];
}

// Copies the content of Value into the item already there; the item's place and number stay as
// they are and Value remains the caller's.
void TCollection::SetItem(int Index, TCollectionItem* Value) { Items(Index)->Assign(Value); }

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // Changed tests the count itself, so an inner EndUpdate stays silent and the outermost one sends
  // the update.
  --FUpdateCount;
  Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item, bool checkClass) {
  // Tested before anything is linked, so a refused item leaves the collection unchanged. The text
  // is that of an invalid property value.
  if (checkClass && FItemClass && !Item->InheritsFrom(FItemClass)) throw EListError("Invalid property value");
  FItems.push_back(Item);
  Item->FCollection = this;
  // Each item gets the next number, and numbers of removed items are not given out again. The
  // number thus identifies an item while its index shifts.
  Item->FID = FNextID++;
  SetItemName(Item);
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, cnExtracting);
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  Item->FCollection = nullptr;
  Changed();
}

void TCollection::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TCollection*>(Source)) {
    if (src == this) return;  // clearing first would lose the very items to copy
    // Holds back the updates of the clearing and of each added item, so that one follows at the
    // end. Every source item is copied into a new item of this collection's own class.
    UpdateLock lock(this);
    Clear();
    for (int i = 0; i < src->Count(); ++i) Add()->Assign(src->Items(i));
    return;
  }
  TPersistent::Assign(Source);
}

std::string TCollection::PropName() {
  if (!FPropName.empty()) return FPropName;
  TPersistent* owner = GetOwner();
  if (!owner) return "";
  // Finds the name by looking through the owner's published properties for the one that holds this
  // very collection. A hit is stored in FPropName, so the search is not repeated; a failure is not
  // stored.
  for (PPropInfo p : GetPropList(owner))
    if (p->PropType->Kind == tkClass && GetObjectProp(owner, p) == this) return FPropName = p->Name;
  return "";
}

std::string TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  std::string s = owner->GetNamePath();
  // An owner without a path, or one that does not publish the collection, cannot give a usable
  // prefix; the class name stands in.
  if (s.empty()) return ClassName();
  std::string p = PropName();
  if (p.empty()) return ClassName();
  return s + "." + p;
}
