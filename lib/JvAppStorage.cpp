/*
 * Reads and writes typed values, sets, lists and whole objects under backslash-separated paths, on
 * top of the primitives (the methods ending in At) that a backend supplies. A public Read or Write
 * call first resolves its path, which may lead into another storage mounted as a sub-storage; the
 * serving storage then applies its own options and encryption hooks in a Load or Save method and
 * calls its primitives. Lists, collections and published properties are built on the same public
 * calls, so their parts are resolved one by one. The last section ties a storage to a file: a
 * change of file settings flushes unsaved changes before the new file is read, and an open update
 * holds reloads back.
 */
#include "lib/JvAppStorage.h"

#include <cstring>

#include "lib/JvUtils.h"
#include "lib/jcl/JclFileUtils.h"
#include "lib/jcl/JclSysInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Scoped.h"

RTL_IMPLEMENT_CLASS(EJvAppStorageError)

// =======================================================================================
// Paths

std::string JvJoinStoragePaths(const std::vector<std::string>& Paths) {
  // Joins the elements into one normalized path without leading, trailing or doubled separators.
  // For example "A\B" and "..\C" give the parts A and B, then ".." drops B and C is added, so the
  // result is "A\C".
  if (Paths.empty()) return std::string();
  size_t start = 0;
  // The search runs from the back, so the last element that begins with '\' wins and everything
  // before it is dropped: "A", "\B", "C" gives "B\C".
  for (size_t i = Paths.size(); i-- > 0;) {
    if (!Paths[i].empty() && Paths[i][0] == '\\') {
      start = i;
      break;
    }
  }
  std::vector<std::string> parts;
  for (size_t i = start; i < Paths.size(); ++i) {
    const std::string& element = Paths[i];
    size_t pos = 0;
    // For the last part sep is the element's size and pos becomes one more, which ends the loop.
    // An empty element or a separator at the end yields an empty part, which is skipped.
    while (pos <= element.size()) {
      size_t sep = element.find('\\', pos);
      if (sep == std::string::npos) sep = element.size();
      std::string part = element.substr(pos, sep - pos);
      pos = sep + 1;
      if (part.empty()) continue;
      if (part.find_first_not_of('.') == std::string::npos) {
        // "." stays here, ".." climbs one level, "..." two ...
        size_t climb = std::min(part.size() - 1, parts.size());
        // The climb was limited to the parts there are, so a path cannot go above the root: "A"
        // joined with "....\B" asks for three levels, drops the single one and gives "B".
        parts.resize(parts.size() - climb);
      } else {
        parts.push_back(part);
      }
    }
  }
  std::string result;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '\\';
    result += parts[i];
  }
  // A path of blanks alone counts as no path; blanks in other results are kept.
  return Trim(result).empty() ? std::string() : result;
}

// =======================================================================================
// Options

RTL_IMPLEMENT_CLASS(TJvCustomAppStorageOptions)

RTL_BEGIN_CLASS(TJvAppStorageOptions)
using O = TJvCustomAppStorageOptions;
// The two text lists are registered ahead of BooleanAsString because its setter tests them:
// setting the properties in this order checks the flag against the lists just set.
b.Property("BooleanStringTrueValues", &O::BooleanStringTrueValues, &O::SetBooleanStringTrueValues);
b.Property("BooleanStringFalseValues", &O::BooleanStringFalseValues, &O::SetBooleanStringFalseValues);
b.Property("BooleanAsString", &O::BooleanAsString, &O::SetBooleanAsString).Default(true);
b.Property("EnumerationAsString", &O::EnumerationAsString, &O::SetEnumerationAsString).Default(true);
b.Property("TypedIntegerAsString", &O::TypedIntegerAsString, &O::SetTypedIntegerAsString).Default(true);
b.Property("SetAsString", &O::SetAsString, &O::SetSetAsString).Default(false);
b.Property("DateTimeAsString", &O::DateTimeAsString, &O::SetDateTimeAsString).Default(true);
b.Property("FloatAsString", &O::FloatAsString, &O::SetFloatAsString).Default(false);
b.Property("DefaultIfReadConvertError", &O::DefaultIfReadConvertError, &O::SetDefaultIfReadConvertError)
    .Default(false);
b.Property("DefaultIfValueNotExists", &O::DefaultIfValueNotExists, &O::SetDefaultIfValueNotExists).Default(true);
RTL_END_CLASS

void TJvCustomAppStorageOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TJvCustomAppStorageOptions*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  trueValues_ = src->trueValues_;
  falseValues_ = src->falseValues_;
  // This goes through the setter, after both lists have been copied, so that the flag is checked
  // against the new lists. The lists themselves are assigned directly, which avoids a check
  // against one new and one old list.
  SetBooleanAsString(src->booleanAsString_);
  enumerationAsString_ = src->enumerationAsString_;
  typedIntegerAsString_ = src->typedIntegerAsString_;
  setAsString_ = src->setAsString_;
  dateTimeAsString_ = src->dateTimeAsString_;
  floatAsString_ = src->floatAsString_;
  defaultIfReadConvertError_ = src->defaultIfReadConvertError_;
  defaultIfValueNotExists_ = src->defaultIfValueNotExists_;
}

// Setting a list checks the flag again. A list without a first entry turns BooleanAsString off,
// and filling the list later does not turn it back on, since the setter is then given the cleared
// flag.
void TJvCustomAppStorageOptions::SetBooleanStringTrueValues(const std::string& Value) {
  trueValues_ = Value;
  SetBooleanAsString(booleanAsString_);
}

void TJvCustomAppStorageOptions::SetBooleanStringFalseValues(const std::string& Value) {
  falseValues_ = Value;
  SetBooleanAsString(booleanAsString_);
}

// Booleans can be written as text only when there is a text for both values, so the flag stays
// false while either list has no first entry, whatever is asked for.
void TJvCustomAppStorageOptions::SetBooleanAsString(bool Value) {
  booleanAsString_ = Value && !DefaultTrueString().empty() && !DefaultFalseString().empty();
}

namespace {

// The first entry is the text used for writing; the others are only accepted when reading. " yes ,
// on" gives "yes", and an empty list gives an empty text.
std::string firstListEntry(const std::string& list) {
  size_t comma = list.find(',');
  return Trim(comma == std::string::npos ? list : list.substr(0, comma));
}

// Both sides are put in upper case, so the match ignores case: with the list "yes,on" the value
// "On" is found.
bool inBooleanList(const std::string& list, const std::string& value) {
  TStringList entries;
  entries.SetCommaText(AnsiUpperCase(list));
  return entries.IndexOf(AnsiUpperCase(value)) >= 0;
}

}  // namespace

std::string TJvCustomAppStorageOptions::DefaultTrueString() const { return firstListEntry(trueValues_); }

std::string TJvCustomAppStorageOptions::DefaultFalseString() const { return firstListEntry(falseValues_); }

bool TJvCustomAppStorageOptions::IsValueTrueString(const std::string& Value) const {
  return inBooleanList(trueValues_, Value);
}

bool TJvCustomAppStorageOptions::IsValueFalseString(const std::string& Value) const {
  return inBooleanList(falseValues_, Value);
}

// =======================================================================================
// Sub-storages

RTL_IMPLEMENT_CLASS(TJvAppSubStorages)

RTL_BEGIN_CLASS(TJvAppSubStorage)
b.Property("RootPath", &TJvAppSubStorage::RootPath, &TJvAppSubStorage::SetRootPath);
b.Property("AppStorage", &TJvAppSubStorage::AppStorage, &TJvAppSubStorage::SetAppStorage);
RTL_END_CLASS

TJvAppSubStorage::~TJvAppSubStorage() {
  // The owning storage asked to be told when appStorage_ is freed; an item that goes away
  // withdraws that request. DeleteStorage clears the pointer beforehand, so nothing is called on a
  // storage that is being destroyed.
  if (appStorage_ && OwnerStore()) appStorage_->RemoveFreeNotification(OwnerStore());
}

// Gives null when the item is in no collection of sub-storages; callers then skip the uniqueness,
// circularity and notification steps.
TJvCustomAppStorage* TJvAppSubStorage::OwnerStore() const {
  auto* subs = dynamic_cast<TJvAppSubStorages*>(Collection());
  return subs ? subs->AppStorage() : nullptr;
}

// The path is normalized before it is compared or kept, so "\A\B\" and "A\B" are the same root.
// MatchFor and ResolvePath rely on this form, which has no separator at either end.
void TJvAppSubStorage::SetRootPath(const std::string& Value) {
  std::string root = JvJoinStoragePaths({Value});
  if (root == rootPath_) return;
  auto* subs = dynamic_cast<TJvAppSubStorages*>(Collection());
  // The item's own index is left out of the check, or a change from "A" to "A\B" would collide
  // with the item's own old root.
  if (subs && !subs->CheckUniqueBase(root, Index()))
    throw EJvAppStorageError(Format("'%s' is not a unique root path", root));
  rootPath_ = root;
}

namespace {

// Whether Storage reaches Target through its sub-storages (at any depth).
bool reaches(TJvCustomAppStorage* storage, TJvCustomAppStorage* target, int depth = 0) {
  // The depth limit ends the recursion even if the storages already form a loop. A null storage,
  // as in an item that has none set, reaches nothing.
  if (!storage || depth > 64) return false;
  TJvAppSubStorages* subs = storage->SubStorages();
  for (int i = 0; i < subs->Count(); ++i) {
    TJvCustomAppStorage* s = subs->Items(i)->AppStorage();
    if (s == target || reaches(s, target, depth + 1)) return true;
  }
  return false;
}

}  // namespace

// Mounting the owner below itself, or a storage that leads back to the owner, would make
// ResolvePath hand a path round without end, so both are refused before anything changes.
void TJvAppSubStorage::SetAppStorage(TJvCustomAppStorage* Value) {
  if (Value == appStorage_) return;
  TJvCustomAppStorage* owner = OwnerStore();
  if (Value && owner && (Value == owner || reaches(Value, owner)))
    throw EJvAppStorageError("Circular reference of storages");
  if (appStorage_ && owner) appStorage_->RemoveFreeNotification(owner);
  appStorage_ = Value;
  // The free notification makes the owner's Notification run when the mounted storage is
  // destroyed, which removes the item instead of leaving a dangling pointer.
  if (appStorage_ && owner) appStorage_->FreeNotification(owner);
}

std::string TJvAppSubStorage::DisplayName() const {
  if (!rootPath_.empty() && appStorage_) return "\\" + rootPath_ + "=" + appStorage_->Name();
  return TCollectionItem::DisplayName();
}

void TJvAppSubStorage::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TJvAppSubStorage*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The root path is set first and may be refused as not unique, in which case the storage of this
  // item stays as it was.
  SetRootPath(src->rootPath_);
  SetAppStorage(src->appStorage_);
}

TJvAppSubStorages::TJvAppSubStorages(TJvCustomAppStorage* AOwner)
    : TOwnedCollection(AOwner, TJvAppSubStorage::StaticClass()), owner_(AOwner) {}

// Finds the item with the longest root path that Path equals or lies below, without regard to
// case. With roots "A" and "A\B", the path "A\B\C" goes to "A\B" and "A\X" goes to "A".
TJvAppSubStorage* TJvAppSubStorages::MatchFor(const std::string& Path) const {
  // The added separator makes the comparison stop at whole elements; without it the root "App"
  // would also match "Application\X".
  const std::string path = AnsiUpperCase(Path) + "\\";
  TJvAppSubStorage* best = nullptr;
  for (int i = 0; i < Count(); ++i) {
    TJvAppSubStorage* item = Items(i);
    // An empty root would otherwise become a lone separator; such an item is not mounted anywhere
    // yet.
    if (item->RootPath().empty()) continue;
    const std::string root = AnsiUpperCase(item->RootPath()) + "\\";
    if (path.compare(0, root.size(), root) == 0 && (!best || item->RootPath().size() > best->RootPath().size()))
      best = item;
  }
  return best;
}

// Refuses a path that equals another item's root or lies below it. The test works one way: with
// "A\B" present, "A" is accepted, and MatchFor then picks the longer root where both match.
bool TJvAppSubStorages::CheckUniqueBase(const std::string& Path, int IgnoreIndex) const {
  const std::string path = AnsiUpperCase(Path) + "\\";
  for (int i = 0; i < Count(); ++i) {
    if (i == IgnoreIndex || Items(i)->RootPath().empty()) continue;
    const std::string root = AnsiUpperCase(Items(i)->RootPath()) + "\\";
    if (path.compare(0, root.size(), root) == 0) return false;
  }
  return true;
}

void TJvAppSubStorages::DeleteStorage(TComponent* Storage) {
  // Deleting an item moves the later ones down, so the loop runs from the end and skips none.
  for (int i = Count() - 1; i >= 0; --i) {
    if (Items(i)->appStorage_ && static_cast<TComponent*>(Items(i)->appStorage_) == Storage) {
      Items(i)->appStorage_ = nullptr;  // it is going away: no notification to remove
      Delete(i);
    }
  }
}

// =======================================================================================
// The storage

RTL_IMPLEMENT_CLASS(TJvCustomAppStorage)

TJvCustomAppStorage::TJvCustomAppStorage(TComponent* AOwner)
    : TJvComponent(AOwner), subStorages_(new TJvAppSubStorages(this)) {}

TJvCustomAppStorage::~TJvCustomAppStorage() = default;

TClass TJvCustomAppStorage::OptionsClass() const { return TJvAppStorageOptions::StaticClass(); }

TJvCustomAppStorageOptions* TJvCustomAppStorage::StorageOptions() {
  // Made on first use, so that the class a descendant names (a virtual choice) is the one
  // built.
  if (!options_) {
    TObject* obj = OptionsClass()->CreateInstance();
    auto* opts = dynamic_cast<TJvCustomAppStorageOptions*>(obj);
    // An object of another class is freed here, since nothing owns it yet, and options_ stays
    // empty, so the next call tries again.
    if (!opts) {
      FreeObject(obj);
      throw EJvAppStorageError("Invalid options class for " + ClassName());
    }
    options_.reset(opts);
  }
  return options_.get();
}

void TJvCustomAppStorage::SetStorageOptions(TJvCustomAppStorageOptions* Value) {
  // The values are copied into the storage's own options object; the caller keeps Value, and null
  // changes nothing.
  if (Value) StorageOptions()->Assign(Value);
}

void TJvCustomAppStorage::SetSubStorages(TJvAppSubStorages* Value) {
  if (Value) subStorages_->Assign(Value);
}

void TJvCustomAppStorage::Notification(TComponent* AComponent, TOperation Operation) {
  TJvComponent::Notification(AComponent, Operation);
  // The component may be past its own destructor's body here, so it is not asked what it
  // is: the items that point to it go.
  if (Operation == opRemove && AComponent != this && subStorages_) subStorages_->DeleteStorage(AComponent);
}

// A value without a leading '\' is taken from the current path, so setting "A" and then "B" leads
// to "A\B", and ".." goes up one level. A value with a leading '\' starts over.
void TJvCustomAppStorage::SetPath(const std::string& Value) { currentPath_ = JoinPaths({currentPath_, Value}); }

void TJvCustomAppStorage::SetRoot(const std::string& Value) { root_ = JoinPaths({Value}); }

bool TJvCustomAppStorage::ReadOnly() {
  // While designing, only the property itself is reported, not the state of the file.
  if (ComponentState().Contains(csDesigning)) return readOnly_;
  return readOnly_ || PhysicallyReadOnly();
}

void TJvCustomAppStorage::BeginUpdate() { ++updateCount_; }

void TJvCustomAppStorage::EndUpdate() {
  // A surplus EndUpdate is ignored; a negative count would unbalance the next BeginUpdate.
  if (updateCount_ > 0) --updateCount_;
}

void TJvCustomAppStorage::WriteAsOneSet(const std::function<void()>& Write) {
  // The reload has to come before the lock: a file storage reports that it needs no reload while
  // it is updating, so Write would otherwise work on content that was never loaded or is out of
  // date.
  if (NeedsReload()) Reload();
  UpdateLock<TJvCustomAppStorage> oneSet(this);
  Write();
}

// Finds the storage that serves InPath and the path within it, given with a leading '\'. With a
// sub-storage at "A\B", the path "\A\B\C" becomes "\C" in that storage; a path that no mounted
// storage serves stays here with the current path in front.
void TJvCustomAppStorage::ResolvePath(const std::string& InPath, TJvCustomAppStorage*& TargetStore,
                                      std::string& TargetPath) {
  const std::string full = "\\" + JoinPaths({currentPath_, InPath});
  TJvAppSubStorage* sub = subStorages_->MatchFor(JoinPaths({full}));
  // An item whose storage is not set does not take paths over; they stay in this storage.
  if (sub && sub->AppStorage()) {
    // The extra one stands for the leading '\' of full: for the root "A\B" the cut is 4, which
    // leaves "\C" of "\A\B\C". The limit covers a path no longer than the root.
    const size_t cut = std::min(full.size(), sub->RootPath().size() + 1);
    const std::string subPath = "\\" + JoinPaths({full.substr(cut)});
    // The root of a sub-storage itself names no value inside it, so that path is refused.
    if (subPath == "\\") throw EJvAppStorageError("Invalid path");
    // The serving storage may hand the path on to one of its own sub-storages.
    sub->AppStorage()->ResolvePath(subPath, TargetStore, TargetPath);
    return;
  }
  TargetStore = this;
  TargetPath = full;
}

// Puts the storage's root in front of the joined path and strips the leading separators, which
// also covers an empty root. The primitives get paths in this form.
std::string TJvCustomAppStorage::AbsolutePath(const std::string& Path) const {
  std::string path = root_ + "\\" + JoinPaths({currentPath_, Path});
  size_t first = path.find_first_not_of('\\');
  return first == std::string::npos ? std::string() : path.substr(first);
}

std::pair<TJvCustomAppStorage*, std::string> TJvCustomAppStorage::resolveAbsolute(const std::string& Path) {
  TJvCustomAppStorage* target = nullptr;
  std::string targetPath;
  ResolvePath(Path, target, targetPath);
  // The target applies its own root. Its path already begins with '\', so the current path set on
  // the target has no part in the result.
  return {target, target->AbsolutePath(targetPath)};
}

// Gives false for a storage set read-only, so the write is dropped silently, but raises an error
// when the file itself cannot be written. Path is the caller's own path and serves the message
// alone.
bool TJvCustomAppStorage::canWrite(TJvCustomAppStorage* Target, const std::string& Path) {
  if (Target->readOnly_) return false;
  if (!Target->ComponentState().Contains(csDesigning) && Target->PhysicallyReadOnly())
    throw EJvAppStorageError(Format("Cannot save \"%s\": %s", Path, Target->PhysicallyReadOnlyReason()));
  return true;
}

// "A\B\C" gives the key "A\B" and the value name "C"; a path without a separator is a value name
// with an empty key.
void TJvCustomAppStorage::SplitValuePath(const std::string& Path, std::string& Key, std::string& ValueName) {
  size_t sep = Path.rfind('\\');
  if (sep == std::string::npos) {
    Key.clear();
    ValueName = Path;
  } else {
    Key = Path.substr(0, sep);
    ValueName = Path.substr(sep + 1);
  }
}

// ---------------------------------------------------------------------------------------
// Public typed operations: resolve, then the serving storage's option layer.

Integer TJvCustomAppStorage::ReadInteger(const std::string& Path, Integer Default) {
  // From here on the options, handlers and primitives of t apply, not those of this storage. The
  // other public operations follow the same two steps.
  auto [t, p] = resolveAbsolute(Path);
  return t->LoadInteger(p, Default);
}

void TJvCustomAppStorage::WriteInteger(const std::string& Path, Integer Value) {
  auto [t, p] = resolveAbsolute(Path);
  // The check is made on t, because a writable storage can have a read-only one mounted in it and
  // the other way round.
  if (canWrite(t, Path)) t->SaveInteger(p, Value);
}

Extended TJvCustomAppStorage::ReadFloat(const std::string& Path, Extended Default) {
  auto [t, p] = resolveAbsolute(Path);
  return t->LoadFloat(p, Default);
}

void TJvCustomAppStorage::WriteFloat(const std::string& Path, Extended Value) {
  auto [t, p] = resolveAbsolute(Path);
  if (canWrite(t, Path)) t->SaveFloat(p, Value);
}

std::string TJvCustomAppStorage::ReadString(const std::string& Path, const std::string& Default) {
  auto [t, p] = resolveAbsolute(Path);
  return t->LoadString(p, Default);
}

void TJvCustomAppStorage::WriteString(const std::string& Path, const std::string& Value) {
  auto [t, p] = resolveAbsolute(Path);
  if (canWrite(t, Path)) t->SaveString(p, Value);
}

TDateTime TJvCustomAppStorage::ReadDateTime(const std::string& Path, TDateTime Default) {
  auto [t, p] = resolveAbsolute(Path);
  return t->LoadDateTime(p, Default);
}

void TJvCustomAppStorage::WriteDateTime(const std::string& Path, TDateTime Value) {
  auto [t, p] = resolveAbsolute(Path);
  if (canWrite(t, Path)) t->SaveDateTime(p, Value);
}

bool TJvCustomAppStorage::ReadBoolean(const std::string& Path, bool Default) {
  auto [t, p] = resolveAbsolute(Path);
  return t->LoadBoolean(p, Default);
}

void TJvCustomAppStorage::WriteBoolean(const std::string& Path, bool Value) {
  auto [t, p] = resolveAbsolute(Path);
  if (canWrite(t, Path)) t->SaveBoolean(p, Value);
}

Integer TJvCustomAppStorage::ReadBinary(const std::string& Path, void* Buffer, Integer BufSize) {
  auto [t, p] = resolveAbsolute(Path);
  // Binary values take no default and no encryption: neither options nor handlers are consulted on
  // the way to the primitive.
  return t->LoadBinary(p, Buffer, BufSize);
}

void TJvCustomAppStorage::WriteBinary(const std::string& Path, const void* Buffer, Integer BufSize) {
  auto [t, p] = resolveAbsolute(Path);
  if (canWrite(t, Path)) t->SaveBinary(p, Buffer, BufSize);
}

bool TJvCustomAppStorage::ValueStored(const std::string& Path) {
  auto [t, p] = resolveAbsolute(Path);
  return t->ValueStoredAt(p);
}

bool TJvCustomAppStorage::PathExists(const std::string& Path) {
  auto [t, p] = resolveAbsolute(Path);
  return t->PathExistsAt(p);
}

bool TJvCustomAppStorage::IsFolder(const std::string& Path, bool ListIsValue) {
  auto [t, p] = resolveAbsolute(Path);
  return t->IsFolderAt(p, ListIsValue);
}

// The stored Count value marks a list, so an empty list that was written, with a Count of 0, is
// told apart from one that was never written.
bool TJvCustomAppStorage::ListStored(const std::string& Path) { return ValueStored(JoinPaths({Path, "Count"})); }

void TJvCustomAppStorage::DeleteValue(const std::string& Path) {
  auto [t, p] = resolveAbsolute(Path);
  if (canWrite(t, Path)) t->DeleteValueAt(p);
}

void TJvCustomAppStorage::DeleteSubTree(const std::string& Path) {
  auto [t, p] = resolveAbsolute(Path);
  if (canWrite(t, Path)) t->DeleteSubTreeAt(p);
}

// ---------------------------------------------------------------------------------------
// Default primitives built on others.

TDateTime TJvCustomAppStorage::GetDateTimeAt(const std::string& Path, TDateTime Default) {
  // A date-time is a floating-point number, so a backend without a form of its own for it can
  // share the float primitives.
  return static_cast<TDateTime>(GetFloatAt(Path, Default));
}

void TJvCustomAppStorage::PutDateTimeAt(const std::string& Path, TDateTime Value) { PutFloatAt(Path, Value); }

bool TJvCustomAppStorage::GetBooleanAt(const std::string& Path, bool Default) {
  // Any number other than 0 reads as true; PutBooleanAt writes 1 or 0.
  return GetIntegerAt(Path, Default ? 1 : 0) != 0;
}

void TJvCustomAppStorage::PutBooleanAt(const std::string& Path, bool Value) { PutIntegerAt(Path, Value ? 1 : 0); }

// ---------------------------------------------------------------------------------------
// Encryption hooks.

std::string TJvCustomAppStorage::EncryptPropertyValue(const std::string& Value) {
  // Without both the switch and a handler the text passes unchanged. The Base64 step turns
  // whatever bytes the handler returns into plain characters that a text format can hold.
  if (!IsPropertyValueCryptEnabled() || !onEncryptPropertyValue_) return Value;
  std::string text = Value;
  onEncryptPropertyValue_(this, text);
  return Base64EncodeText(text);
}

std::string TJvCustomAppStorage::DecryptPropertyValue(const std::string& Value) {
  if (!IsPropertyValueCryptEnabled() || !onDecryptPropertyValue_) return Value;
  // The steps of EncryptPropertyValue in reverse order: Base64 is removed first and the handler
  // sees the bytes its counterpart made.
  std::string text = Base64DecodeText(Value);
  onDecryptPropertyValue_(this, text);
  return text;
}

// ---------------------------------------------------------------------------------------
// Option layer.

template <class T, class F> T TJvCustomAppStorage::readWithDefaultOnConvertError(F read, T def) {
  // Only a conversion error can be replaced by the default; other exceptions reach the caller
  // whatever the option says.
  try {
    return read();
  } catch (const EConvertError&) {
    if (StorageOptions()->DefaultIfReadConvertError()) return def;
    throw;
  }
}

Integer TJvCustomAppStorage::LoadInteger(const std::string& Path, Integer Default) {
  // With this option a missing value gives Default without a read. Without it the primitive gets
  // Default and settles what a missing value reads as. The other Load methods that make this test
  // work alike.
  if (StorageOptions()->DefaultIfValueNotExists() && !ValueStoredAt(Path)) return Default;
  return readWithDefaultOnConvertError([&] { return GetIntegerAt(Path, Default); }, Default);
}

void TJvCustomAppStorage::SaveInteger(const std::string& Path, Integer Value) { PutIntegerAt(Path, Value); }

// Tries the form the options name first and the other one second, so values written under the
// other setting of FloatAsString can still be read. If both fail to convert, the second error goes
// to the outer wrapper, which returns Default or passes it on.
Extended TJvCustomAppStorage::LoadFloat(const std::string& Path, Extended Default) {
  if (StorageOptions()->DefaultIfValueNotExists() && !ValueStoredAt(Path)) return Default;
  auto asText = [&]() -> Extended {
    // The default takes the same way as a stored text, converted and encrypted, because the result
    // of GetStringAt is decrypted and parsed whether it came from the storage or not.
    return StrToFloat(DecryptPropertyValue(GetStringAt(Path, EncryptPropertyValue(FloatToStr(Default)))));
  };
  return readWithDefaultOnConvertError(
      [&]() -> Extended {
        if (StorageOptions()->FloatAsString()) {
          try {
            return asText();
          } catch (const EConvertError&) {
            return GetFloatAt(Path, Default);
          }
        }
        try {
          return GetFloatAt(Path, Default);
        } catch (const EConvertError&) {
          return asText();
        }
      },
      Default);
}

void TJvCustomAppStorage::SaveFloat(const std::string& Path, Extended Value) {
  // Only the text form passes the encryption hook; a float written as a number is stored as it is.
  if (StorageOptions()->FloatAsString()) PutStringAt(Path, EncryptPropertyValue(FloatToStr(Value)));
  else PutFloatAt(Path, Value);
}

TDateTime TJvCustomAppStorage::LoadDateTime(const std::string& Path, TDateTime Default) {
  if (StorageOptions()->DefaultIfValueNotExists() && !ValueStoredAt(Path)) return Default;
  auto asText = [&]() -> TDateTime {
    return StrToDateTime(DecryptPropertyValue(GetStringAt(Path, EncryptPropertyValue(DateTimeToStr(Default)))));
  };
  return readWithDefaultOnConvertError(
      [&]() -> TDateTime {
        // As for floats, the form named by the options is tried first and the other one after a
        // conversion error, so a change of DateTimeAsString leaves older values readable.
        if (StorageOptions()->DateTimeAsString()) {
          try {
            return asText();
          } catch (const EConvertError&) {
            return GetDateTimeAt(Path, Default);
          }
        }
        try {
          return GetDateTimeAt(Path, Default);
        } catch (const EConvertError&) {
          return asText();
        }
      },
      Default);
}

void TJvCustomAppStorage::SaveDateTime(const std::string& Path, TDateTime Value) {
  if (StorageOptions()->DateTimeAsString()) PutStringAt(Path, EncryptPropertyValue(DateTimeToStr(Value)));
  else PutDateTimeAt(Path, Value);
}

std::string TJvCustomAppStorage::LoadString(const std::string& Path, const std::string& Default) {
  if (StorageOptions()->DefaultIfValueNotExists() && !ValueStoredAt(Path)) return Default;
  // The default is encrypted here so that the decryption around it gives it back unchanged when
  // the primitive returns it.
  return readWithDefaultOnConvertError(
      [&] { return DecryptPropertyValue(GetStringAt(Path, EncryptPropertyValue(Default))); }, std::string(Default));
}

void TJvCustomAppStorage::SaveString(const std::string& Path, const std::string& Value) {
  PutStringAt(Path, EncryptPropertyValue(Value));
}

Integer TJvCustomAppStorage::LoadBinary(const std::string& Path, void* Buffer, Integer BufSize) {
  return GetBinaryAt(Path, Buffer, BufSize);
}

void TJvCustomAppStorage::SaveBinary(const std::string& Path, const void* Buffer, Integer BufSize) {
  PutBinaryAt(Path, Buffer, BufSize);
}

// As text, the value is looked up in the true list and then in the false list. A text in neither,
// or one that fails to convert, is read through GetBooleanAt, so a value stored as a number still
// works after BooleanAsString is turned on.
bool TJvCustomAppStorage::LoadBoolean(const std::string& Path, bool Default) {
  TJvCustomAppStorageOptions* opts = StorageOptions();
  if (opts->DefaultIfValueNotExists() && !ValueStoredAt(Path)) return Default;
  return readWithDefaultOnConvertError(
      [&]() -> bool {
        if (!opts->BooleanAsString()) return GetBooleanAt(Path, Default);
        try {
          const std::string def = Default ? opts->DefaultTrueString() : opts->DefaultFalseString();
          const std::string text = DecryptPropertyValue(GetStringAt(Path, EncryptPropertyValue(def)));
          if (opts->IsValueTrueString(text)) return true;
          if (opts->IsValueFalseString(text)) return false;
        } catch (const EConvertError&) {
        }
        return GetBooleanAt(Path, Default);
      },
      Default);
}

void TJvCustomAppStorage::SaveBoolean(const std::string& Path, bool Value) {
  TJvCustomAppStorageOptions* opts = StorageOptions();
  // The first entry of the list is written: with "yes,on" as the true values, true is stored as
  // "yes", while both entries read back as true.
  if (opts->BooleanAsString())
    PutStringAt(Path, EncryptPropertyValue(Value ? opts->DefaultTrueString() : opts->DefaultFalseString()));
  else
    PutBooleanAt(Path, Value);
}

// ---------------------------------------------------------------------------------------
// Enumerations and typed integers.

namespace {

// Boolean and the C-style boolean enumerations (whose range starts below 0).
bool isBooleanType(PTypeInfo t) {
  return t == TypeInfo<bool>() || (t->Kind == tkEnumeration && t->MinValue < 0);
}

// The value as a cell of the type's ordinal size holds it.
Int64 fitOrdinal(Int64 v, TOrdType ordType) {
  // Keeps the low bits and reads them with the type's sign: 300 in an unsigned byte becomes 44,
  // and 200 in a signed byte becomes -56.
  switch (ordType) {
    case otSByte: return static_cast<int8_t>(v);
    case otUByte: return static_cast<uint8_t>(v);
    case otSWord: return static_cast<int16_t>(v);
    case otUWord: return static_cast<uint16_t>(v);
    case otSLong: return static_cast<int32_t>(v);
    case otULong: return static_cast<uint32_t>(v);
  }
  return v;
}

}  // namespace

Int64 TJvCustomAppStorage::ReadEnumeration(const std::string& Path, PTypeInfo ATypeInfo, Int64 Default) {
  auto [t, p] = resolveAbsolute(Path);
  return t->LoadEnumeration(p, ATypeInfo, Default);
}

void TJvCustomAppStorage::WriteEnumeration(const std::string& Path, PTypeInfo ATypeInfo, Int64 Value) {
  auto [t, p] = resolveAbsolute(Path);
  if (canWrite(t, Path)) t->SaveEnumeration(p, ATypeInfo, Value);
}

// Accepts a name as well as a number whatever the options say, since those decide only how values
// are written. An identifier is tried first and the text is read as an integer when it is not
// known.
Int64 TJvCustomAppStorage::LoadEnumeration(const std::string& Path, PTypeInfo ATypeInfo, Int64 Default) {
  TJvCustomAppStorageOptions* opts = StorageOptions();
  if (opts->DefaultIfValueNotExists() && !ValueStoredAt(Path)) return Default;
  Int64 value = readWithDefaultOnConvertError(
      [&]() -> Int64 {
        // Boolean types use the text lists of the options rather than the names of their
        // enumeration.
        if (isBooleanType(ATypeInfo)) return LoadBoolean(Path, Default != 0) ? 1 : 0;
        switch (ATypeInfo->Kind) {
          case tkChar: return LoadInteger(Path, static_cast<Integer>(Default));
          case tkInteger: {
            if (TIdentToInt identToInt = FindIdentToInt(ATypeInfo)) {
              // A name the converter does not know, or no text at all, is read as a number.
              std::string text;
              const bool saved = opts->DefaultIfReadConvertError();
              // The option is switched on for this one read, so that a conversion error gives an
              // empty text and leads on to the integer read. The scope guard restores the setting
              // on every way out, exceptions included.
              opts->SetDefaultIfReadConvertError(true);
              {
                ScopeExit atEnd([&] { opts->SetDefaultIfReadConvertError(saved); });
                text = LoadString(Path, std::string());
              }
              Integer v = 0;
              if (!text.empty() && identToInt(text, v)) return v;
            }
            return LoadInteger(Path, static_cast<Integer>(Default));
          }
          case tkEnumeration: {
            // The default holds blanks and signs that no identifier can contain, so a missing
            // value cannot be taken for a member; it then falls through to the integer read with
            // the real Default.
            const std::string text = LoadString(Path, " #!@not known@!# ");
            int v = GetEnumValue(ATypeInfo, text);
            if (v >= 0) return v;
            return LoadInteger(Path, static_cast<Integer>(Default));
          }
          default: throw EJvAppStorageError("Invalid type");
        }
      },
      Default);
  // A stored number may be too large for the type, so the result is cut to the type's size before
  // a caller puts it into a property or variable.
  return fitOrdinal(value, ATypeInfo->OrdType);
}

void TJvCustomAppStorage::SaveEnumeration(const std::string& Path, PTypeInfo ATypeInfo, Int64 Value) {
  TJvCustomAppStorageOptions* opts = StorageOptions();
  // This must come before the switch: a boolean's kind can be tkEnumeration too, and it would then
  // be written by name or number instead of by the text lists.
  if (isBooleanType(ATypeInfo)) {
    SaveBoolean(Path, Value != 0);
    return;
  }
  switch (ATypeInfo->Kind) {
    // A character is stored as its code, which LoadEnumeration reads back as an integer.
    case tkChar: SaveInteger(Path, static_cast<Integer>(Value)); return;
    case tkInteger: {
      std::string ident;
      TIntToIdent intToIdent = FindIntToIdent(ATypeInfo);
      // The name is used only when the option is set, the type has a converter and the converter
      // knows the value; otherwise the number is written.
      if (opts->TypedIntegerAsString() && intToIdent && intToIdent(static_cast<Integer>(Value), ident))
        SaveString(Path, ident);
      else
        SaveInteger(Path, static_cast<Integer>(Value));
      return;
    }
    case tkEnumeration: {
      // A value without an identifier is kept as its number rather than as an empty text.
      const std::string name = GetEnumName(ATypeInfo, static_cast<int>(Value));
      if (opts->EnumerationAsString() && !name.empty()) SaveString(Path, name);
      else SaveInteger(Path, static_cast<Integer>(Value));
      return;
    }
    default: throw EJvAppStorageError("Invalid type");
  }
}

// ---------------------------------------------------------------------------------------
// Sets.

std::string TJvCustomAppStorage::CharSetElementName(char C) {
  // The cast keeps codes above 127 positive. Codes 33 to 122 are shown as the character, the
  // others by number: 'A' gives "Char_A", a blank "Char#32" and '{' "Char#123".
  const Byte code = static_cast<Byte>(C);
  if (code >= 33 && code <= 122) return std::string("Char_") + C;
  return "Char#" + IntToStr(static_cast<Integer>(code));
}

std::string TJvCustomAppStorage::IntSetElementName(Integer Value) { return "Int_" + IntToStr(Value); }

// Names one possible member of a set for its own boolean value; saving and loading both use it, so
// the names must stay stable for stored sets to be found again.
std::string TJvCustomAppStorage::setElementName(PTypeInfo elementType, Int64 ordinal) {
  switch (elementType->Kind) {
    case tkEnumeration: return GetEnumName(elementType, static_cast<int>(ordinal));
    case tkInteger: return IntSetElementName(static_cast<Integer>(ordinal));
    case tkChar: return CharSetElementName(static_cast<char>(ordinal));
    default: throw EJvAppStorageError("Unknown base type for given set");
  }
}

void TJvCustomAppStorage::ReadSet(const std::string& Path, PTypeInfo ATypeInfo, const void* Default, void* Value) {
  auto [t, p] = resolveAbsolute(Path);
  t->LoadSet(p, ATypeInfo, Default, Value);
}

void TJvCustomAppStorage::WriteSet(const std::string& Path, PTypeInfo ATypeInfo, const void* Value) {
  auto [t, p] = resolveAbsolute(Path);
  if (canWrite(t, Path)) t->SaveSet(p, ATypeInfo, Value);
}

// Stores the set either as one text or as a folder with a boolean for each possible member, as
// SetAsString says. LoadSet recognizes the form by itself.
void TJvCustomAppStorage::SaveSet(const std::string& Path, PTypeInfo ATypeInfo, const void* Value) {
  if (StorageOptions()->SetAsString()) {
    SaveString(Path, JclSetValueToText(ATypeInfo, Value, true, false));
    return;
  }
  PTypeInfo elem = ATypeInfo->CompType;
  // The result is not used; the call is made for its exception, before the loop writes anything.
  setElementName(elem, elem->MinValue);  // refuses an element kind it cannot name
  SetStorage value(ATypeInfo);
  std::memcpy(value.Data(), Value, static_cast<size_t>(value.Size()));
  // Members that are absent are written as false, which overwrites a true left from an earlier
  // save. A set over 0 to 3 that holds only 1 gives Int_0 to Int_3 with Int_1 true.
  for (Int64 n = value.MinValue(); n <= value.MaxValue(); ++n)
    SaveBoolean(JoinPaths({Path, setElementName(elem, n)}), value.Contains(n));
}

// The set is built in a local buffer and copied at the end, so Value is untouched when reading
// raises an error, and Default and Value may be the same memory.
void TJvCustomAppStorage::LoadSet(const std::string& Path, PTypeInfo ATypeInfo, const void* Default, void* Value) {
  SetStorage result(ATypeInfo);
  // What is stored decides, not SetAsString: a folder at Path means one boolean per member. A
  // member missing there counts as absent; Default is used only in the text form.
  if (IsFolderAt(Path, true)) {
    PTypeInfo elem = ATypeInfo->CompType;
    for (Int64 n = result.MinValue(); n <= result.MaxValue(); ++n)
      if (LoadBoolean(JoinPaths({Path, setElementName(elem, n)}), false)) result.Include(n);
  } else {
    const std::string text = LoadString(Path, JclSetValueToText(ATypeInfo, Default, true, false));
    try {
      JclTextToSetValue(ATypeInfo, result.Data(), text);
    } catch (const Exception& e) {
      // A stored text that names no member (or holds no number) is an unconvertible value.
      const bool conversion = dynamic_cast<const EConvertError*>(&e) || dynamic_cast<const EJclRTTIError*>(&e);
      if (!conversion || !StorageOptions()->DefaultIfReadConvertError()) throw;
      // Replaces whatever the failed conversion left in the buffer with the whole default set.
      std::memcpy(result.Data(), Default, static_cast<size_t>(result.Size()));
    }
  }
  std::memcpy(Value, result.Data(), static_cast<size_t>(result.Size()));
}

// ---------------------------------------------------------------------------------------
// Lists.

Integer TJvCustomAppStorage::ReadList(const std::string& Path, TObject* List,
                                      const TJvAppStorageListItemEvent& OnReadItem, const std::string& ItemName) {
  // A missing Count reads as 0, so the handler is not called. The handler gets the index and the
  // item name and builds the item's path itself.
  const Integer count = ReadInteger(JoinPaths({Path, "Count"}), 0);
  for (Integer i = 0; i < count; ++i) OnReadItem(this, Path, List, i, ItemName);
  return count;
}

void TJvCustomAppStorage::WriteList(const std::string& Path, TObject* List, Integer ItemCount,
                                    const TJvAppStorageListItemEvent& OnWriteItem,
                                    const TJvAppStorageListDeleteEvent& OnDeleteItems, const std::string& ItemName) {
  // The last element only stands for some item of the list, so t is the storage that will serve
  // the items.
  auto [t, p] = resolveAbsolute(JoinPaths({Path, "*"}));
  (void)p;
  // Asked before anything is read or deleted, so a read-only storage returns here without the item
  // handler being called.
  if (!canWrite(t, Path)) return;
  Integer oldCount = 0;
  try {
    // The old count must be read before the sub-tree is deleted, because Count lies inside it.
    oldCount = ReadInteger(JoinPaths({Path, "Count"}), 0);
  } catch (const EConvertError&) {
    // A damaged count must not stop the list from being written again.
  }
  DeleteSubTree(Path);
  WriteInteger(JoinPaths({Path, "Count"}), ItemCount);
  for (Integer i = 0; i < ItemCount; ++i) OnWriteItem(this, Path, List, i, ItemName);
  // The range covers the indexes the new list no longer has: with 5 old items and 3 new ones it is
  // 3 to 4.
  if (ItemCount < oldCount && OnDeleteItems) OnDeleteItems(this, Path, List, ItemCount, oldCount - 1, ItemName);
}

Integer TJvCustomAppStorage::ReadStringList(const std::string& Path, TStrings* SL, bool ClearFirst,
                                            const std::string& ItemName) {
  // When no list is stored and the options ask for defaults, the strings stay as they are, even
  // with ClearFirst. Without that option a missing list reads as empty, so ClearFirst leaves
  // nothing.
  if (!ListStored(Path) && resolveAbsolute(Path).first->StorageOptions()->DefaultIfValueNotExists())
    return SL->Count();
  {
    UpdateLock lock(SL);
    if (ClearFirst) SL->Clear();
    ReadList(Path, SL,
             [](TJvCustomAppStorage* Sender, const std::string& P, TObject* List, Integer Index,
                const std::string& Name) {
               // Items are numbered from 0 right after the name, so "Item" gives Item0, Item1 and
               // so on, as WriteStringList writes them.
               static_cast<TStrings*>(List)->Add(Sender->ReadString(JoinPaths({P, Name + IntToStr(Index)})));
             },
             ItemName);
  }
  // This is the size of the whole list, including strings that were there before when ClearFirst
  // is false.
  return SL->Count();
}

void TJvCustomAppStorage::WriteStringList(const std::string& Path, TStrings* SL, const std::string& ItemName) {
  WriteList(
      Path, SL, SL->Count(),
      [](TJvCustomAppStorage* Sender, const std::string& P, TObject* List, Integer Index, const std::string& Name) {
        // Two strings under the name "Item" are stored as Count with 2, Item0 and Item1.
        Sender->WriteString(JoinPaths({P, Name + IntToStr(Index)}), static_cast<TStrings*>(List)->Strings(Index));
      },
      [](TJvCustomAppStorage* Sender, const std::string& P, TObject*, Integer First, Integer Last,
         const std::string& Name) {
        for (Integer i = First; i <= Last; ++i) Sender->DeleteValue(JoinPaths({P, Name + IntToStr(i)}));
      },
      ItemName);
}

Integer TJvCustomAppStorage::ReadCollection(const std::string& Path, TCollection* Collection, bool ClearFirst,
                                            const std::string& ItemName) {
  // As with string lists, a collection that was never stored keeps its present items when the
  // options ask for defaults.
  if (!ListStored(Path) && resolveAbsolute(Path).first->StorageOptions()->DefaultIfValueNotExists())
    return Collection->Count();
  {
    UpdateLock lock(Collection);
    if (ClearFirst) Collection->Clear();
    ReadList(Path, Collection,
             [ClearFirst](TJvCustomAppStorage* Sender, const std::string& P, TObject* List, Integer Index,
                          const std::string& Name) {
               try {
                 // The item is added before it is read, so one that fails stays in the collection
                 // with what had been read by then, and later items keep their positions.
                 TCollectionItem* item = static_cast<TCollection*>(List)->Add();
                 Sender->ReadObject(JoinPaths({P, Name + IntToStr(Index)}), item, nullptr, true, ClearFirst);
               } catch (const Exception&) {
                 // One unreadable item does not cost the others.
               }
             },
             ItemName);
  }
  return Collection->Count();
}

void TJvCustomAppStorage::WriteCollection(const std::string& Path, TCollection* Collection,
                                          const std::string& ItemName) {
  WriteList(
      Path, Collection, Collection->Count(),
      [](TJvCustomAppStorage* Sender, const std::string& P, TObject* List, Integer Index, const std::string& Name) {
        // Each item is an object of its own below the list, so its properties are found at paths
        // such as Path\Item0\Name.
        Sender->WriteObject(JoinPaths({P, Name + IntToStr(Index)}), static_cast<TCollection*>(List)->Items(Index),
                            nullptr, true);
      },
      [](TJvCustomAppStorage* Sender, const std::string& P, TObject*, Integer First, Integer Last,
         const std::string& Name) {
        for (Integer i = First; i <= Last; ++i) Sender->DeleteValue(JoinPaths({P, Name + IntToStr(i)}));
      },
      ItemName);
}

// ---------------------------------------------------------------------------------------
// Published properties.

namespace {

// Date-times and plain floats share the kind tkFloat, so the type itself or its name has to tell
// them apart.
bool isDateTimeType(PTypeInfo t) { return t == DateTimeTypeInfo() || SameText(t->Name, "TDateTime"); }

PPropInfo findProperty(TPersistent* obj, const std::string& name) {
  PPropInfo prop = GetPropInfo(obj, name);
  if (!prop) throw EPropertyError(Format("Unknown property: '%s'", name));
  return prop;
}

}  // namespace

// The handler may replace the name under which a property is stored. Reading tells it the
// direction, and it must give the same name both ways for the value to be found again.
std::string TJvCustomAppStorage::TranslatePropertyName(TPersistent* Instance, const std::string& Name,
                                                       bool Reading) {
  std::string name = Name;
  if (onTranslatePropertyName_) onTranslatePropertyName_(this, Instance, Reading, name);
  return name;
}

// The property is stored at Path itself, without its name added; WriteObject adds the names. An
// unknown property raises an error.
void TJvCustomAppStorage::WriteObjectProperty(const std::string& Path, TPersistent* PersObj,
                                              const std::string& PropName, bool Recursive) {
  writePropertyValue(Path, PersObj, findProperty(PersObj, PropName), Recursive);
}

void TJvCustomAppStorage::ReadObjectProperty(const std::string& Path, TPersistent* PersObj,
                                             const std::string& PropName, bool Recursive, bool ClearFirst) {
  readPropertyValue(Path, PersObj, findProperty(PersObj, PropName), Recursive, ClearFirst);
}

void TJvCustomAppStorage::writePropertyValue(const std::string& path, TPersistent* obj, PPropInfo prop,
                                             bool recursive) {
  PTypeInfo type = prop->PropType;
  switch (type->Kind) {
    case tkInteger:
    case tkChar:
      // The option of the serving storage counts here, since that storage writes the value.
      if (resolveAbsolute(path).first->StorageOptions()->TypedIntegerAsString())
        WriteEnumeration(path, type, GetOrdProp(obj, prop));
      else
        WriteInteger(path, static_cast<Integer>(GetOrdProp(obj, prop)));
      break;
    case tkEnumeration: WriteEnumeration(path, type, GetOrdProp(obj, prop)); break;
    case tkFloat:
      if (isDateTimeType(type)) WriteDateTime(path, static_cast<TDateTime>(GetFloatProp(obj, prop)));
      else WriteFloat(path, GetFloatProp(obj, prop));
      break;
    case tkString:
    case tkLString:
    case tkWString: WriteString(path, GetStrProp(obj, prop)); break;
    case tkSet: {
      // The property's ordinal value holds the set as bits; it is unpacked into the memory form
      // that WriteSet expects.
      SetStorage value = SetStorage::FromBits(type, static_cast<uint64_t>(GetOrdProp(obj, prop)));
      WriteSet(path, type, value.Data());
      break;
    }
    case tkClass: {
      TObject* sub = GetObjectProp(obj, prop);
      // String lists are tested first and written even when recursive is false. They are
      // persistent objects too, so the later branch would store their properties instead of their
      // lines.
      if (auto* strings = dynamic_cast<TStrings*>(sub)) {
        WriteStringList(path, strings, "Item");
      } else if (recursive) {
        // Collections come before other persistent objects, of which they are a kind. A null
        // object matches none of the casts and nothing is written.
        if (auto* collection = dynamic_cast<TCollection*>(sub)) WriteCollection(path, collection, "Item");
        else if (auto* persistent = dynamic_cast<TPersistent*>(sub)) WriteObject(path, persistent, nullptr, recursive);
      }
      break;
    }
    // The integer operations take the smaller Integer type, so a 64-bit value is kept as decimal
    // text to lose no digits.
    case tkInt64: WriteString(path, IntToStr(GetInt64Prop(obj, prop))); break;
    default: break;  // wide characters, variants, events, arrays, records, interfaces
  }
}

// The property's present value is passed as the default for simple types, so a missing value
// leaves the property as it is when defaults are asked for.
void TJvCustomAppStorage::readPropertyValue(const std::string& path, TPersistent* obj, PPropInfo prop, bool recursive,
                                            bool clearFirst) {
  PTypeInfo type = prop->PropType;
  // A value that cannot be set back is not read (class properties are filled in place).
  if (prop->IsReadOnly && type->Kind != tkClass) return;
  switch (type->Kind) {
    case tkInteger:
    case tkChar:
    // ReadEnumeration accepts names and numbers, so one call serves whichever form
    // writePropertyValue chose.
    case tkEnumeration: SetOrdProp(obj, prop, ReadEnumeration(path, type, GetOrdProp(obj, prop))); break;
    case tkFloat:
      if (isDateTimeType(type))
        SetFloatProp(obj, prop, ReadDateTime(path, static_cast<TDateTime>(GetFloatProp(obj, prop))));
      else
        SetFloatProp(obj, prop, ReadFloat(path, GetFloatProp(obj, prop)));
      break;
    case tkString:
    case tkLString:
    case tkWString: SetStrProp(obj, prop, ReadString(path, GetStrProp(obj, prop))); break;
    case tkSet: {
      SetStorage current = SetStorage::FromBits(type, static_cast<uint64_t>(GetOrdProp(obj, prop)));
      SetStorage value(type);
      ReadSet(path, type, current.Data(), value.Data());
      SetOrdProp(obj, prop, static_cast<Int64>(value.ToBits()));
      break;
    }
    case tkClass: {
      TObject* sub = GetObjectProp(obj, prop);
      // The object is filled in place and not replaced, which is why a read-only class property is
      // still read.
      if (auto* strings = dynamic_cast<TStrings*>(sub)) {
        ReadStringList(path, strings, clearFirst, "Item");
      } else if (recursive) {
        if (auto* collection = dynamic_cast<TCollection*>(sub)) ReadCollection(path, collection, clearFirst, "Item");
        else if (auto* persistent = dynamic_cast<TPersistent*>(sub))
          ReadObject(path, persistent, nullptr, recursive, clearFirst);
      }
      break;
    }
    case tkInt64: {
      const Int64 current = GetInt64Prop(obj, prop);
      const std::string text = ReadString(path, IntToStr(current));
      Int64 value = current;
      if (!TryStrToInt64(text, value)) {
        // The second conversion is made for its exception, which tells the caller about the bad
        // text. With DefaultIfReadConvertError set, the property keeps its present value.
        if (!resolveAbsolute(path).first->StorageOptions()->DefaultIfReadConvertError()) StrToInt64(text);
        value = current;
      }
      SetInt64Prop(obj, prop, value);
      break;
    }
    default: break;
  }
}

void TJvCustomAppStorage::WriteObject(const std::string& Path, TPersistent* PersObj, TStrings* IgnoreProperties,
                                      bool Recursive) {
  if (!PersObj) return;
  void* handler = nullptr;
  // An object that handles its own storage writes itself. Its published properties are then added
  // only if it also asks for that through IStoreAlsoPublished.
  if (PersObj->GetInterface(IStorageHandler::IID(), &handler) && handler)
    static_cast<IStorageHandler*>(handler)->WriteToStorage(this, Path);
  if (!handler || PersObj->GetInterface(IStoreAlsoPublished::IID(), nullptr)) {
    for (PPropInfo prop : GetPropList(PersObj)) {
      // The names to ignore are compared with the property's own name, before translation. The
      // list applies to this object alone and is not passed on to nested ones.
      if (IgnoreProperties && IgnoreProperties->IndexOf(prop->Name) >= 0) continue;
      const std::string key = TranslatePropertyName(PersObj, prop->Name, false);
      writePropertyValue(JoinPaths({Path, key}), PersObj, prop, Recursive);
    }
  }
}

void TJvCustomAppStorage::ReadObject(const std::string& Path, TPersistent* PersObj, TStrings* IgnoreProperties,
                                     bool Recursive, bool ClearFirst) {
  if (!PersObj) return;
  void* handler = nullptr;
  // The counterpart of WriteObject: the object's own handler runs first, then the published
  // properties follow under the same condition.
  if (PersObj->GetInterface(IStorageHandler::IID(), &handler) && handler)
    static_cast<IStorageHandler*>(handler)->ReadFromStorage(this, Path);
  if (!handler || PersObj->GetInterface(IStoreAlsoPublished::IID(), nullptr)) {
    for (PPropInfo prop : GetPropList(PersObj)) {
      if (IgnoreProperties && IgnoreProperties->IndexOf(prop->Name) >= 0) continue;
      // Passing true marks the call as reading; the translated name must match the one chosen when
      // the object was written.
      const std::string key = TranslatePropertyName(PersObj, prop->Name, true);
      readPropertyValue(JoinPaths({Path, key}), PersObj, prop, Recursive, ClearFirst);
    }
  }
}

// =======================================================================================
// File storages

RTL_IMPLEMENT_CLASS(TJvCustomAppMemoryFileStorage)

TJvCustomAppMemoryFileStorage::TJvCustomAppMemoryFileStorage(TComponent* AOwner) : TJvCustomAppStorage(AOwner) {}

// Runs a change of file name, location or name handler in a fixed order: the flush must come
// before apply, because the full name is worked out from these settings, and the reload after it,
// so that it reads the new file.
void TJvCustomAppMemoryFileStorage::fileSettingChanging(const std::function<void()>& apply) {
  // While the component is loading or an update is open, the setting changes without touching
  // either file. Loaded then reads once, with the settings complete.
  const bool quiet = ComponentState().Contains(csLoading) || IsUpdating();
  // Unsaved changes go to the old file. Content that holds none is not written: a storage
  // that never read the old file would put its empty content over it, and a file that
  // does not exist would be made empty.
  if (!quiet && modified_) Flush();
  apply();
  // Needed for the quiet case, where no reload follows to find out whether the new file is
  // read-only.
  recomputeReadOnly();
  if (!quiet) Reload();
}

void TJvCustomAppMemoryFileStorage::SetFileName(const std::string& Value) {
  // The extension is dealt with before the comparison, so giving the same name in its short form
  // again does not cause a flush and reload.
  const std::string name = PathWithExtension(Value, FileExtension());
  if (name == fileName_) return;
  fileSettingChanging([&] { fileName_ = name; });
}

void TJvCustomAppMemoryFileStorage::SetLocation(TFileLocation Value) {
  if (Value == location_) return;
  fileSettingChanging([&] { location_ = Value; });
}

void TJvCustomAppMemoryFileStorage::SetOnGetFileName(const TJvAppStorageGetFileNameEvent& Value) {
  if (Value == onGetFileName_) return;
  fileSettingChanging([&] { onGetFileName_ = Value; });
}

std::string TJvCustomAppMemoryFileStorage::GetCustomFileName() {
  std::string name = fileName_;
  // The handler starts from the FileName property and may replace it; without a handler that name
  // is used as it is.
  if (onGetFileName_) onGetFileName_(this, name);
  return name;
}

std::string TJvCustomAppMemoryFileStorage::FullFileName() {
  // Without a name there is no file, except for flCustom, where the handler may supply one.
  if (fileName_.empty() && location_ != flCustom) return std::string();
  switch (location_) {
    case flCustom: return GetCustomFileName();
    case flWindows: return WindowsFolder() + "\\" + ExtractFileName(fileName_);
    case flTemp: return TempFolder() + "\\" + ExtractFileName(fileName_);
    // No separator is added, because ExtractFilePath keeps the one at the end.
    case flExeFile: return ExtractFilePath(ModuleFileName(nullptr)) + ExtractFileName(fileName_);
    case flUserFolder:
      // A relative name keeps its sub-folders, so "App\my.ini" lies in App below the user folder;
      // of a rooted name such as "C:\X\my.ini" only "my.ini" is used.
      return AppDataFolder() + "\\" + (PathIsRooted(fileName_) ? ExtractFileName(fileName_) : fileName_);
  }
  return std::string();
}

void TJvCustomAppMemoryFileStorage::recomputeReadOnly() {
  const std::string name = FullFileName();
  // A file that does not exist does not count as read-only, so that it can be created. The answer
  // is kept in a field and is as old as the last call.
  physicallyReadOnly_ = !name.empty() && FileExists(name) && FileIsReadOnly(name);
}

std::string TJvCustomAppMemoryFileStorage::PhysicallyReadOnlyReason() {
  return Format("the file \"%s\" is read-only", FullFileName());
}

// The part common to file storages: it records that the content was loaded, after which
// NeedsReload asks for a reload only with AutoReload, and looks at the read-only state again.
// Reading the file is left to the descendant.
void TJvCustomAppMemoryFileStorage::Reload() {
  fileLoaded_ = true;
  recomputeReadOnly();
}

// No reload is asked for during an update, since it would replace changes that are not written
// yet.
bool TJvCustomAppMemoryFileStorage::NeedsReload() { return (!fileLoaded_ || AutoReload()) && !IsUpdating(); }

void TJvCustomAppMemoryFileStorage::EndUpdate() {
  TJvCustomAppStorage::EndUpdate();
  // The count has been lowered by now, so the flush decision sees the state after this call. An
  // update that changed nothing leaves the file alone.
  if (modified_ && NeedsFlush()) Flush();
}

void TJvCustomAppMemoryFileStorage::Loaded() {
  TJvCustomAppStorage::Loaded();
  // The setters did not read the file while the component was loading, so it is read here once.
  if (!IsUpdating()) Reload();
}
