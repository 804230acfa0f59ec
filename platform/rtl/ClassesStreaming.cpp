// Stored form descriptions: the reader and writer of the binary form, the text form and
// its parser, component reference fix-ups, integer identifiers, and the window procedures
// bound to methods. Declarations are in the last section of Classes.h.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <mutex>
#include <tuple>
#include <utility>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Scoped.h"

// Messages of this part of the unit, in one place.
namespace {
const char* const SInvalidImage = "Invalid stream format";
const char* const SReaderReadError = "Stream read error";
const char* const SInvalidPropertyValue = "Invalid property value";
const char* const SUnknownProperty = "Property %s does not exist";
// The four slots take the instance path, a dot, the property path and the original message, as in
// "Error reading Form1.Font.Size: Invalid property value". ReadProperty passes an empty dot when
// the instance has no path.
const char* const SPropertyException = "Error reading %s%s%s: %s";
const char* const SClassNotFound = "Class %s not found";
const char* const SAncestorNotFound = "Ancestor for '%s' not found";
const char* const SReaderResNotFound = "Resource %s not found";
const char* const SParseError = "Line %d: %s";
const char* const SIdentifierExpected = "Identifier expected";
const char* const SStringExpected = "String expected";
const char* const SNumberExpected = "Number expected";
const char* const SCharExpected = "'%s' expected";
const char* const SSymbolExpected = "%s expected";
const char* const SInvalidBinary = "Invalid binary value";
const char* const SInvalidString = "Invalid string constant";
const char* const SInvalidNumber = "Invalid number %s";
const char* const SUnknownException = "Unknown exception";

// The first four bytes of a binary description. TWriter emits them, ReadSignature insists on them,
// and TestStreamFormat uses them to recognise the binary form.
const char kSignature[4] = {'T', 'P', 'F', '0'};
// A byte whose upper four bits are all set is a flags prefix; any other byte at that place is the
// length of the class name. The two can be told apart only while class names stay shorter than 240
// bytes.
constexpr Byte kPrefixMask = 0xF0;
// Deepest nesting of values and components a description may have; deeper data is taken
// for a damaged stream rather than followed (it would only exhaust the stack).
constexpr int kMaxDepth = 256;
// The RCDATA resource type, as its ANSI resource pointer.
const char* rcData() { return MAKEINTRESOURCEA(10); }

// ---------------------------------------------------------------------------------------
// Text conversions. Strings are cp1252; the wide forms of the stream are UTF-16 and UTF-8.

const std::array<char16_t, 256>& cp1252Table() {
  // Filled once, on the first call; the language makes the initialisation of a local static
  // thread-safe. Converting byte by byte gives one UTF-16 unit per entry, for example 0x80 becomes
  // U+20AC.
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
      char c = static_cast<char>(i);
      // Stays 0 if the conversion of this byte yields nothing, so the entry is defined in that
      // case too.
      WCHAR w = 0;
      MultiByteToWideChar(1252, 0, &c, 1, &w, 1);
      t[i] = static_cast<char16_t>(w);
    }
    return t;
  }();
  return table;
}

// Yields exactly one UTF-16 unit per input byte, so lengths and offsets carry over unchanged.
std::u16string ansiToUtf16(const std::string& s) {
  std::u16string r;
  r.reserve(s.size());
  const auto& table = cp1252Table();
  // The cast matters: a plain char may be signed, and bytes from 0x80 up would then index before
  // the table.
  for (char c : s) r += table[static_cast<unsigned char>(c)];
  return r;
}

// Lossy for text outside cp1252: with no flags set, Windows substitutes a similar character or the
// default one. Callers that must keep such characters have to stay with the UTF-16 form.
std::string utf16ToAnsi(const std::u16string& w) {
  // The Windows conversion functions reject a length of zero, so an empty string is answered here.
  if (w.empty()) return {};
  // The first call measures and the second fills. The length is passed explicitly, so no
  // terminating null is counted or written.
  int n = WideCharToMultiByte(1252, 0, reinterpret_cast<LPCWCH>(w.data()), static_cast<int>(w.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string r(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(1252, 0, reinterpret_cast<LPCWCH>(w.data()), static_cast<int>(w.size()), r.data(), n, nullptr,
                      nullptr);
  return r;
}

// UTF-8 to UTF-16; false when the bytes are not valid UTF-8.
bool utf8ToUtf16(const std::string& s, std::u16string& out) {
  // Cleared first, so the caller finds an empty string when the bytes turn out to be invalid.
  out.clear();
  if (s.empty()) return true;
  // With MB_ERR_INVALID_CHARS a malformed sequence makes the call return 0 instead of being
  // replaced. The parser depends on that to tell UTF-8 from cp1252 text.
  int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), nullptr, 0);
  if (n <= 0) return false;
  out.resize(static_cast<size_t>(n));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()),
                      reinterpret_cast<LPWSTR>(out.data()), n);
  return true;
}

// Uses the same measure-then-fill pair of calls as utf16ToAnsi, with UTF-8 as the target.
std::string utf16ToUtf8(const std::u16string& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWCH>(w.data()), static_cast<int>(w.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string r(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWCH>(w.data()), static_cast<int>(w.size()), r.data(), n,
                      nullptr, nullptr);
  return r;
}

bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDecimalDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Expects a character that isHexDigit has accepted; anything else falls through to the last line
// and gives a meaningless number. 'b' gives 11, and so does 'B'.
int hexValue(char c) {
  if (isDecimalDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Tells an item's optional order number from the list that follows it in a stored collection.
bool isIntegerValue(TValueType v) { return v == vaInt8 || v == vaInt16 || v == vaInt32 || v == vaInt64; }
bool isStringValue(TValueType v) {
  return v == vaString || v == vaLString || v == vaWString || v == vaUTF8String;
}

// Counts a level of nesting for the reader; refuses data nested deeper than kMaxDepth.
class DepthGuard {
public:
  // Holds a reference to the caller's counter, so nested guards on the same reader add up along
  // the recursion and count back down as it unwinds, by return or by exception.
  explicit DepthGuard(int& depth) : depth_(depth) {
    if (++depth_ > kMaxDepth) {
      // A constructor that throws gets no destructor call, so the increment has to be undone here
      // to keep the counter balanced.
      --depth_;
      throw EReadError(SInvalidImage);
    }
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

private:
  int& depth_;
};

// The published field classes of a root's class: classes a description may name without
// registering them.
TClass fieldClass(TComponent* root, const std::string& className) {
  // Walks from the root's actual class up through its parents and returns the first published
  // field class whose name matches, ignoring case. Null means no match or no root, and the caller
  // goes on to other sources.
  if (!root) return nullptr;
  for (TClass c = root->ClassType(); c; c = c->ClassParent())
    for (const auto& f : c->OwnFields())
      if (TClass fc = f.FieldClass(); fc && SameText(fc->ClassName(), className)) return fc;
  return nullptr;
}

// A component that hears when components it watches are freed (free notification) and
// tells its owner through a callback.
class FreeWatcher : public TComponent {
public:
  explicit FreeWatcher(std::function<void(TComponent*)> onFreed) : TComponent(nullptr), onFreed_(std::move(onFreed)) {}
  // Watches c (once); forget with Unwatch.
  void Watch(TComponent* c) {
    // Null and components already on the list are ignored, so callers may watch the same component
    // repeatedly and still need a single Unwatch.
    if (!c || std::find(watched_.begin(), watched_.end(), c) != watched_.end()) return;
    watched_.push_back(c);
    FreeNotification(c);
  }
  void Unwatch(TComponent* c) {
    // Asking to forget a component that is not watched does nothing, so this may follow a
    // notification that already dropped it.
    auto it = std::find(watched_.begin(), watched_.end(), c);
    if (it == watched_.end()) return;
    watched_.erase(it);
    RemoveFreeNotification(c);
  }
  // Ends because Unwatch erases the entry it is given, which shortens the list by one on each
  // pass.
  void UnwatchAll() {
    while (!watched_.empty()) Unwatch(watched_.back());
  }
  const std::vector<TComponent*>& Watched() const { return watched_; }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Insertions arrive through the same notification; only removals concern the watcher.
    if (Operation != opRemove) return;
    auto it = std::find(watched_.begin(), watched_.end(), AComponent);
    if (it == watched_.end()) return;
    // Erased before the callback runs: the callback may watch or unwatch components itself, which
    // would invalidate the iterator, and it must not find the dying component still listed.
    watched_.erase(it);
    onFreed_(AComponent);
  }

private:
  std::function<void(TComponent*)> onFreed_;
  std::vector<TComponent*> watched_;
};

}  // namespace

// =======================================================================================
// Component references across roots: finders and the global fix-up list.

namespace {

// A local static is built on first use, so units may register finders during their own static
// initialisation, whatever the order.
std::vector<TFindGlobalComponent>& findGlobalProcs() {
  static std::vector<TFindGlobalComponent> procs;
  return procs;
}

// A reference that waits for its root: Instance's property Prop is to name Name ("Root" or
// "Root.Comp..."); Component is the component Instance belongs to, LookupRoot the root it
// was read under.
struct GlobalFixup {
  // The address of the target property is this instance and Prop; it may be an object inside
  // Component, such as a collection item, and not a component itself.
  TPersistent* Instance;
  PPropInfo Prop;
  // Freeing this component drops the entry, because Instance would then no longer be usable.
  TComponent* Component;
  TComponent* LookupRoot;
  // The part of Name before the first dot, kept apart so that the entry can be looked up by root
  // without parsing Name again.
  std::string RootName;
  std::string Name;
};

std::vector<GlobalFixup>& globalFixups() {
  static std::vector<GlobalFixup> list;
  return list;
}

// Callback of the fix-up watcher. An entry goes when either its holder or its lookup root is
// freed; its other component stays watched until unwatchUnusedFixupHolders runs.
void dropFixupsOf(TComponent* c) {
  auto& list = globalFixups();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [c](const GlobalFixup& f) { return f.Component == c || f.LookupRoot == c; }),
             list.end());
}

// Watches the components that hold global fix-ups, so that a freed one drops its entries.
FreeWatcher*& fixupWatcherCell() {
  // Handed out by reference, so Finalize can null the pointer it deletes and a later use would
  // create a fresh watcher.
  static FreeWatcher* watcher = nullptr;
  return watcher;
}
FreeWatcher* fixupWatcher() {
  FreeWatcher*& w = fixupWatcherCell();
  if (!w) w = new FreeWatcher(dropFixupsOf);
  return w;
}

// Stops watching the components that no longer hold any global fix-up.
void unwatchUnusedFixupHolders() {
  FreeWatcher* w = fixupWatcherCell();
  if (!w) return;
  // A copy, because Unwatch erases from the watcher's own list while this loop is running.
  std::vector<TComponent*> watched = w->Watched();
  for (TComponent* c : watched) {
    // One component may hold several entries, or be the holder in one and the lookup root in
    // another, so both roles are checked across the whole list before it is let go.
    bool used = std::any_of(globalFixups().begin(), globalFixups().end(),
                            [c](const GlobalFixup& f) { return f.Component == c || f.LookupRoot == c; });
    if (!used) w->Unwatch(c);
  }
}

void addGlobalFixup(GlobalFixup fixup) {
  // Both components are watched before the entry is stored, so no stored entry can outlive its
  // holder unnoticed. Holder and lookup root may be the same; Watch ignores the repeat.
  fixupWatcher()->Watch(fixup.Component);
  fixupWatcher()->Watch(fixup.LookupRoot);
  globalFixups().push_back(std::move(fixup));
}

// "Form2.Panel1.Edit1" gives "Form2"; a name without a dot is returned whole.
std::string firstPart(const std::string& name) {
  size_t dot = name.find('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// "Form2.Panel1.Edit1" gives "Panel1.Edit1". An empty result means the reference is to the root
// itself.
std::string restAfterFirstPart(const std::string& name) {
  size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

}  // namespace

void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  if (!Proc) return;
  auto& procs = findGlobalProcs();
  // Registering the same finder twice keeps one entry, so a single unregister is enough to remove
  // it.
  if (std::find(procs.begin(), procs.end(), Proc) == procs.end()) procs.push_back(Proc);
}

void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc) {
  auto& procs = findGlobalProcs();
  procs.erase(std::remove(procs.begin(), procs.end(), Proc), procs.end());
}

TComponent* FindGlobalComponent(const std::string& Name) {
  if (Name.empty()) return nullptr;
  const auto procs = findGlobalProcs();  // a finder may (un)register others
  // The finder registered last is asked first, and the first one to return a component decides.
  for (auto it = procs.rbegin(); it != procs.rend(); ++it)
    if (TComponent* c = (*it)(Name)) return c;
  return nullptr;
}

bool IsUniqueGlobalComponentName(const std::string& Name) { return FindGlobalComponent(Name) == nullptr; }

// Follows the dotted path one owner at a time: for "Panel1.Edit1" it asks Root for "Panel1" and
// then asks that component for "Edit1". A miss at any step, or a null Root, gives null.
TComponent* FindNestedComponent(TComponent* Root, const std::string& NamePath) {
  TComponent* current = Root;
  size_t start = 0;
  while (current) {
    size_t dot = NamePath.find('.', start);
    std::string part = NamePath.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // An empty path, a leading or trailing dot and a doubled dot all end here as not found.
    if (part.empty()) return nullptr;
    current = current->FindComponent(part);
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return current;
}

// Tries the waiting references again and is called after reads that may have brought in a new
// root. Entries whose root is absent or still loading stay in the list for a later call.
void GlobalFixupReferences() {
  auto& list = globalFixups();
  size_t i = 0;
  while (i < list.size()) {
    TComponent* root = FindGlobalComponent(list[i].RootName);
    if (!root || root->ComponentState().Contains(csLoading)) {
      ++i;
      continue;
    }
    // Copied and erased before the property is set: setting it may run code that comes back to
    // this list, and the entry must not be applied twice. The index stays put, since the next
    // entry has moved into its place.
    GlobalFixup f = list[i];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    std::string rest = restAfterFirstPart(f.Name);
    // Once the root exists, its entry is used up. If the root holds no component by that name, the
    // property keeps its value and no error is raised.
    TComponent* target = rest.empty() ? root : FindNestedComponent(root, rest);
    if (target) SetObjectProp(f.Instance, f.Prop, target);
  }
  unwatchUnusedFixupHolders();
}

// A null Root matches entries of all lookup roots, and an empty RootName matches all names, so
// passing both clears the list.
void RemoveFixupReferences(TComponent* Root, const std::string& RootName) {
  auto& list = globalFixups();
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const GlobalFixup& f) {
                              return (!Root || f.LookupRoot == Root) &&
                                     (RootName.empty() || SameText(f.RootName, RootName));
                            }),
             list.end());
  // Entries have gone, so their holders may no longer need watching.
  unwatchUnusedFixupHolders();
}

void GetFixupReferenceNames(TComponent* Root, TStrings* Names) {
  // Adds a root name once even when several references wait for it. Lines already in Names are
  // kept and count as present.
  for (const GlobalFixup& f : globalFixups())
    if ((!Root || f.LookupRoot == Root) && Names->IndexOf(f.RootName) < 0) Names->Add(f.RootName);
}

// =======================================================================================
// TFiler

RTL_IMPLEMENT_CLASS(TFiler)
RTL_IMPLEMENT_CLASS(EParserError)

TFiler::TFiler(TStream* Stream, Integer) : FStream(Stream) {}

// =======================================================================================
// TReader

RTL_IMPLEMENT_CLASS(TReader)

// A property whose value names a component, resolved once the root's data is read.
struct TReader::Fixup {
  // May be the component itself or an object within it; Component says whose lifetime it depends
  // on.
  TPersistent* Instance;
  PPropInfo Prop;
  std::string Name;
  // The lookup root in force when the value was read. It is stored because an inline component
  // changes it for its own contents, while resolving happens after the reader has left them.
  TComponent* LookupRoot;
  TComponent* Component;
};

// Hears of the components this reader built or will call Loaded on that are freed before
// it is done with them (a failed read, or a Loaded that frees another component).
class TReader::Tracker : public FreeWatcher {
public:
  // The callback holds a bare pointer to the reader, which is sound because the reader owns the
  // tracker.
  explicit Tracker(TReader* reader) : FreeWatcher([reader](TComponent* c) { reader->forget(c); }) {}
};

TReader::TReader(TStream* Stream, Integer BufSize)
    : TFiler(Stream, BufSize), FTracker(std::make_unique<Tracker>(this)) {}

// Components outlive the reader, so their links to the tracker and the state flag it set are taken
// back first.
TReader::~TReader() { untrackAll(); }

// The loaded and created lists get a null in place of the component and are not shortened, because
// loops and rollback marks refer to them by index. The fix-up and tracking lists are not indexed
// that way, so their entries are erased.
void TReader::forget(TComponent* c) {
  std::replace(FLoaded.begin(), FLoaded.end(), c, static_cast<TComponent*>(nullptr));
  std::replace(FCreated.begin(), FCreated.end(), c, static_cast<TComponent*>(nullptr));
  FFixups.erase(std::remove_if(FFixups.begin(), FFixups.end(),
                               [c](const Fixup& f) { return f.Component == c || f.LookupRoot == c; }),
                FFixups.end());
  FTracked.erase(std::remove_if(FTracked.begin(), FTracked.end(), [c](const auto& t) { return t.first == c; }),
                 FTracked.end());
}

// Null and components already tracked are ignored.
void TReader::track(TComponent* c) {
  if (!c || std::any_of(FTracked.begin(), FTracked.end(), [c](const auto& t) { return t.first == c; })) return;
  // The flag has to be sampled before Watch, which sets it; untrackAll needs to know whether it
  // was there beforehand.
  FTracked.emplace_back(c, c->FComponentState.Contains(csFreeNotification));
  FTracker->Watch(c);
}

// Unlinks the tracker from the components it watches; a component that had no free
// notification before loses the state flag the tracking set.
void TReader::untrackAll() {
  std::vector<std::pair<TComponent*, bool>> tracked;
  // Emptying the member first makes a second call harmless: after ReadRootComponent has untracked,
  // the destructor finds nothing left to do.
  tracked.swap(FTracked);
  for (const auto& [c, hadFlag] : tracked) {
    FTracker->Unwatch(c);
    // The flag is removed only if it was absent before tracking and nobody else has asked for free
    // notification in the meantime.
    if (!hadFlag && c->FFreeNotifies.empty()) c->FComponentState.Exclude(csFreeNotification);
  }
}

// Rolls back to a size of FCreated noted earlier. With Mark 2 and five entries it frees indexes 4,
// 3 and 2 and keeps the first two.
void TReader::freeCreatedSince(size_t Mark) {
  // Last built first: children go before the components that hold them.
  for (size_t i = FCreated.size(); i > Mark; --i) {
    TComponent* c = FCreated[i - 1];
    // A component freed along with its owner, or by other code, has already been nulled by forget.
    if (!c) continue;
    FCreated[i - 1] = nullptr;
    c->Free();  // the tracker removes it from the other lists
  }
  // The minimum keeps resize from growing the list with nulls when it is already shorter than
  // Mark.
  FCreated.resize(std::min(Mark, FCreated.size()));
}

// --- Raw values.

void TReader::Read(void* Buf, Integer Count) { FStream->ReadBuffer(Buf, Count); }

Int64 TReader::Position() { return FStream->Position(); }
void TReader::SetPosition(Int64 Value) { FStream->SetPosition(Value); }

// A 4-byte length that the rest of the stream can hold (so that a damaged length never
// makes the reader allocate or skip beyond the data).
Integer TReader::readLength(Integer unitSize) {
  // unitSize is the number of bytes per counted element: 1 for byte strings and binary data, 2 for
  // UTF-16.
  Integer n = 0;
  Read(&n, 4);
  Int64 left = FStream->Size() - FStream->Position();
  // The product is taken in 64 bits: a length of 1073741824 two-byte units is 2147483648 bytes,
  // which would overflow a 32-bit Integer and slip past the comparison.
  if (n < 0 || static_cast<Int64>(n) * unitSize > left) throw EReadError(SReaderReadError);
  return n;
}

// Expects a count that is not negative. Callers pass a length byte or a result of readLength, both
// of which guarantee that.
std::string TReader::readBytes(Integer Count) {
  std::string s(static_cast<size_t>(Count), '\0');
  if (Count > 0) Read(s.data(), Count);
  return s;
}

void TReader::skipBytes(Int64 Count) {
  Int64 left = FStream->Size() - FStream->Position();
  // Checked before seeking, so damaged data is reported at the value that claims too much and not
  // at some later read.
  if (Count > left) throw EReadError(SReaderReadError);
  FStream->Seek(Count, soCurrent);
}

// The byte is cast without checking that it is a known kind; callers reject strange ones in the
// default branch of their switches.
TValueType TReader::ReadValue() {
  Byte b = 0;
  Read(&b, 1);
  return static_cast<TValueType>(b);
}

// Peeks by reading a byte and stepping back, so the stream must be able to seek and must have at
// least one byte left.
TValueType TReader::NextValue() {
  TValueType v = ReadValue();
  FStream->Seek(-1, soCurrent);
  return v;
}

void TReader::CheckValue(TValueType Value) {
  // The tag is consumed even when it does not match. ReadProperty copes by going back to the start
  // of the value.
  if (ReadValue() != Value) PropValueError();
}

// Looks without consuming, so ReadListEnd must follow each loop on it. The null tag doubles as the
// end marker, which is why it cannot be an element of a list.
bool TReader::EndOfList() { return NextValue() == vaNull; }
void TReader::ReadListBegin() { CheckValue(vaList); }
void TReader::ReadListEnd() { CheckValue(vaNull); }

void TReader::ReadSignature() {
  char sig[4];
  Read(sig, 4);
  if (std::memcmp(sig, kSignature, 4) != 0) throw EReadError(SInvalidImage);
}

void TReader::ReadPrefix(TFilerFlags& Flags, Integer& AChildPos) {
  // Flags are reset whether or not a prefix is present, but AChildPos is written only when the
  // child position flag is set; callers initialise it to 0.
  Flags = TFilerFlags();
  // No prefix: the byte is the length of the class name and stays unread for ReadStr.
  if ((static_cast<Byte>(NextValue()) & kPrefixMask) != kPrefixMask) return;
  Byte prefix = static_cast<Byte>(ReadValue());
  Flags = TFilerFlags::FromBits(prefix & 0x07);
  if (Flags.Contains(ffChildPos)) AChildPos = ReadInteger();
}

// Reads a bare short string, a length byte and up to 255 bytes, with no value tag before it. Names
// of classes, components, properties and set elements have this form.
std::string TReader::ReadStr() {
  Byte n = 0;
  Read(&n, 1);
  return readBytes(n);
}

// Takes the three smaller widths and sign-extends them, so a stored byte 0xFF comes back as -1. A
// 64-bit value is refused, even if its number would fit.
Integer TReader::ReadInteger() {
  switch (ReadValue()) {
    case vaInt8: {
      int8_t v;
      Read(&v, 1);
      return v;
    }
    case vaInt16: {
      int16_t v;
      Read(&v, 2);
      return v;
    }
    case vaInt32: {
      int32_t v;
      Read(&v, 4);
      return v;
    }
    default:
      PropValueError();
  }
}

Int64 TReader::ReadInt64() {
  // Narrower integers are also accepted, since the writer picks the smallest width that holds the
  // value.
  if (NextValue() != vaInt64) return ReadInteger();
  ReadValue();
  Int64 v;
  Read(&v, 8);
  return v;
}

// Booleans have no payload: the tag itself is the value.
bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: PropValueError();
  }
}

// A character is stored as a string. One byte is the normal case, an empty string gives the null
// character and anything longer is an error.
char TReader::ReadChar() {
  std::string s = ReadString();
  if (s.size() > 1) PropValueError();
  return s.empty() ? '\0' : s[0];
}

// Peeks at the tag first, because the readers it delegates to consume the tag themselves. Integers
// are accepted too, so "Value = 3" in the text form can fill a float property.
Extended TReader::ReadFloat() {
  switch (NextValue()) {
    case vaExtended: {
      ReadValue();
      // Zeroed beforehand because the stream supplies just the 10 bytes of the 80-bit value; the
      // remaining bytes of the variable are padding.
      long double v = 0;
      Read(&v, 10);
      return v;
    }
    case vaSingle: return ReadSingle();
    case vaCurrency: return ReadCurrency().ToExtended();
    case vaDate: return ReadDate();
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: return static_cast<Extended>(ReadInt64());
    default: PropValueError();
  }
}

float TReader::ReadSingle() {
  // This cannot loop with ReadFloat: that method calls back only when the tag is vaSingle, which
  // is exactly the case excluded here. ReadCurrency and ReadDate follow the same pattern.
  if (NextValue() != vaSingle) return static_cast<float>(ReadFloat());
  ReadValue();
  float v;
  Read(&v, 4);
  return v;
}

Currency TReader::ReadCurrency() {
  if (NextValue() != vaCurrency) return Currency::FromDouble(ReadFloat());
  ReadValue();
  // Stored as an integer count of ten-thousandths, so 1.25 is 12500 and no rounding takes place on
  // this path.
  Int64 v;
  Read(&v, 8);
  return Currency::FromScaled(v);
}

TDateTime TReader::ReadDate() {
  if (NextValue() != vaDate) return static_cast<TDateTime>(ReadFloat());
  ReadValue();
  double v;
  Read(&v, 8);
  return v;
}

// The string reader that keeps characters outside cp1252. It accepts the four string kinds and
// widens the two byte forms through the cp1252 table.
std::u16string TReader::ReadWideStringUnits() {
  switch (ReadValue()) {
    case vaString: {
      Byte n = 0;
      Read(&n, 1);
      return ansiToUtf16(readBytes(n));
    }
    case vaLString: return ansiToUtf16(readBytes(readLength(1)));
    case vaWString: {
      // The stored length counts UTF-16 units, not bytes, so both the bounds check and the read
      // use two bytes per unit.
      Integer n = readLength(2);
      std::u16string w(static_cast<size_t>(n), u'\0');
      if (n > 0) Read(w.data(), n * 2);
      return w;
    }
    case vaUTF8String: {
      std::u16string w;
      // Malformed UTF-8 is refused as a bad value, not read as another encoding.
      if (!utf8ToUtf16(readBytes(readLength(1)), w)) PropValueError();
      return w;
    }
    default:
      PropValueError();
  }
}

// The byte forms are returned as stored, without a detour through UTF-16. Wide and UTF-8 values
// are converted, and characters that cp1252 lacks are lost there.
std::string TReader::ReadString() {
  switch (NextValue()) {
    case vaString:
      ReadValue();
      return ReadStr();
    case vaLString:
      ReadValue();
      return readBytes(readLength(1));
    default:
      return utf16ToAnsi(ReadWideStringUnits());
  }
}

// Same result as ReadString in spite of the name; ReadWideStringUnits is the method that returns
// UTF-16.
std::string TReader::ReadWideString() { return ReadString(); }

// Gives back the words that WriteIdent stores as single tags, so callers can treat booleans, nil
// and ordinary identifiers alike as text.
std::string TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: PropValueError();
  }
}

Variant TReader::ReadVariant() {
  // The tag is consumed here only for the two empty kinds; the other branches hand over to readers
  // that expect to find it still in the stream.
  switch (NextValue()) {
    case vaNil:
      ReadValue();
      return Unassigned();
    case vaNull:
      ReadValue();
      return Null();
    case vaInt8: case vaInt16: case vaInt32:
      return Variant(ReadInteger());
    case vaInt64:
      return Variant(static_cast<long long>(ReadInt64()));
    case vaExtended:
      // Variants hold a double, so an extended value is rounded at this point.
      return Variant(static_cast<double>(ReadFloat()));
    case vaSingle:
      return Variant(ReadSingle());
    case vaCurrency:
      return Variant(ReadCurrency());
    case vaDate:
      return VarFromDateTime(ReadDate());
    case vaString: case vaLString:
      return Variant(ReadString());
    case vaWString: case vaUTF8String:
      // The text passes through cp1252 on its way, although the variant ends up as a wide string.
      return Variant::MakeOleStr(ReadString());
    case vaFalse: case vaTrue:
      return Variant(ReadBoolean());
    default:
      PropValueError();
  }
}

// Element names follow until an empty one ends the set. Names with ordinals 0 and 2 set bits 0 and
// 2 and give the value 5.
Int64 TReader::ReadSet(PTypeInfo SetType) {
  if (ReadValue() != vaSet) PropValueError();
  PTypeInfo elem = SetType ? SetType->CompType : nullptr;
  uint64_t bits = 0;
  for (;;) {
    std::string name = ReadStr();
    if (name.empty()) break;
    int e = GetEnumValue(elem, name);
    // Unknown names come back negative, and ordinals above 63 have no bit in the 64-bit result;
    // both are refused before the shift.
    if (e < 0 || e > 63) PropValueError();
    bits |= uint64_t(1) << e;
  }
  return static_cast<Int64>(bits);
}

// Steps over one value without interpreting it, and must consume exactly the bytes the matching
// reader would. Error recovery in ReadProperty and skipComponent rely on that to land on the next
// name.
void TReader::SkipValue() {
  DepthGuard depth(FDepth);
  switch (ReadValue()) {
    case vaNull: case vaFalse: case vaTrue: case vaNil:
      break;
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    // The fixed sizes here are those of the payload alone, as the tag has already been read.
    case vaInt8: skipBytes(1); break;
    case vaInt16: skipBytes(2); break;
    case vaInt32: case vaSingle: skipBytes(4); break;
    case vaInt64: case vaCurrency: case vaDate: skipBytes(8); break;
    case vaExtended: skipBytes(10); break;
    case vaString: case vaIdent: ReadStr(); break;
    case vaLString: case vaBinary: case vaUTF8String: skipBytes(readLength(1)); break;
    // readLength returns a count of units, so it is doubled to get bytes.
    case vaWString: skipBytes(static_cast<Int64>(readLength(2)) * 2); break;
    case vaSet:
      while (!ReadStr().empty()) {
      }
      break;
    case vaCollection:
      while (!EndOfList()) {
        // An item may begin with its order number, which is a complete tagged integer and is
        // skipped as one.
        if (isIntegerValue(NextValue())) SkipValue();
        ReadListBegin();
        while (!EndOfList()) skipProperty();
        ReadListEnd();
      }
      ReadListEnd();
      break;
    default:
      PropValueError();
  }
}

// A property is an untagged name followed by one tagged value.
void TReader::skipProperty() {
  ReadStr();
  SkipValue();
}

// SkipHeader is false when the caller has already read the prefix and both names, as ReadComponent
// has when creating the component fails. Children are met with their headers unread, hence true in
// the recursion.
void TReader::skipComponent(bool SkipHeader) {
  DepthGuard depth(FDepth);
  if (SkipHeader) {
    TFilerFlags flags;
    Integer pos = 0;
    ReadPrefix(flags, pos);
    ReadStr();
    ReadStr();
  }
  while (!EndOfList()) skipProperty();
  // Two lists follow the header, properties first and child components second, and each has its
  // own end marker.
  ReadListEnd();
  while (!EndOfList()) skipComponent(true);
  ReadListEnd();
}

// --- Errors and look-ups.

bool TReader::Error(const std::string& Message) {
  // Starts as false, so without a handler the error counts as unhandled and the caller rethrows
  // it.
  bool handled = false;
  if (FOnError) FOnError(this, Message, handled);
  return handled;
}

void TReader::PropertyError(const std::string& Name) { throw EReadError(Format(SUnknownProperty, Name)); }

void TReader::PropValueError() { throw EReadError(SInvalidPropertyValue); }

// The event sees the method that was found and may replace it or clear the error. If it clears the
// error and leaves the code null, the property is set to an empty method and reading goes on.
TMethodCode TReader::FindMethod(TComponent* Root, const std::string& MethodName) {
  TMethodCode code = Root ? Root->MethodAddress(MethodName) : nullptr;
  bool error = code == nullptr;
  if (FOnFindMethod) FOnFindMethod(this, MethodName, code, error);
  if (!code && error) PropValueError();
  return code;
}

// Sources are asked in order: published field classes of the root, then those of a different
// lookup root, then the event, which may override what was found, and the class registry last. The
// result must descend from TComponent, since callers create it as one.
TClass TReader::FindComponentClass(const std::string& ClassName) {
  TClass c = fieldClass(FRoot, ClassName);
  if (!c && FLookupRoot != FRoot) c = fieldClass(FLookupRoot, ClassName);
  if (FOnFindComponentClass) FOnFindComponentClass(this, ClassName, c);
  if (!c) c = GetClass(ClassName);
  if (!c || !c->InheritsFrom(TComponent::StaticClass())) throw EClassNotFound(Format(SClassNotFound, ClassName));
  return c;
}

// Finds the component that an inherited description refers to: first in the current owner, then in
// the lookup root, then through the event. Not finding one is an error, because there is nothing
// to apply the stored changes to.
TComponent* TReader::FindAncestorComponent(const std::string& Name, TClass ComponentClass) {
  TComponent* c = FOwner ? FOwner->FindComponent(Name) : nullptr;
  if (!c && FLookupRoot) c = FLookupRoot->FindComponent(Name);
  if (!c && FOnAncestorNotFound) FOnAncestorNotFound(this, Name, ComponentClass, c);
  if (!c) throw EReadError(Format(SAncestorNotFound, Name));
  return c;
}

void TReader::SetName(TComponent* Component, std::string& Name) {
  // Name is passed by reference, so the handler can change it before it is applied.
  if (FOnSetName) FOnSetName(this, Component, Name);
  Component->SetName(Name);
}

void TReader::ReferenceName(std::string& Name) {
  if (FOnReferenceName) FOnReferenceName(this, Name);
}

// The root's name, or Base_1, Base_2 ... when another root already has it.
std::string TReader::findUniqueName(const std::string& Base) {
  // With "Form1" taken by another root the loop tries "Form1_1", then "Form1_2", and so on until a
  // name is free.
  std::string name = Base;
  for (int i = 1;; ++i) {
    TComponent* other = FindGlobalComponent(name);
    // The root being read may already be known under this name; finding itself is no conflict.
    // FRoot must therefore be set before this is called.
    if (!other || other == FRoot) return name;
    name = Format("%s_%d", Base, i);
  }
}

// --- Properties.

void TReader::ReadProperty(TPersistent* AInstance) {
  std::string propPath = ReadStr();
  // Taken after the name and before the value, so recovery can rewind here and skip exactly one
  // whole value.
  Int64 valueStart = Position();
  try {
    try {
      readPropertyPath(AInstance, propPath);
    } catch (Exception& e) {
      // Name the property once, where it failed (a collection item inside a property
      // already named its own).
      if (FNamedError != &e) {
        std::string path = AInstance->GetNamePath();
        e.SetMessage(Format(SPropertyException, path, path.empty() ? "" : ".", propPath, e.Message()));
        FNamedError = &e;
      }
      throw;
    }
  } catch (Exception& e) {
    if (!Error(e.Message())) throw;
    // The exception object is about to be destroyed, and a later one could be placed at the same
    // address and be mistaken for it.
    FNamedError = nullptr;
    // Go on after the value, wherever the error left the stream.
    SetPosition(valueStart);
    SkipValue();
  }
  // A name left behind could match a later DefineProperty call.
  FPropName.clear();
}

// For "Font.Size" the loop fetches the object held by Font and moves on to it, and the code after
// the loop reads Size there. Each part before the last must name a class property that currently
// holds a persistent object.
void TReader::readPropertyPath(TPersistent* Instance, const std::string& PropPath) {
  size_t start = 0;
  for (;;) {
    size_t dot = PropPath.find('.', start);
    FPropName = PropPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (dot == std::string::npos) break;
    PPropInfo prop = GetPropInfo(Instance, FPropName);
    if (!prop) PropertyError(FPropName);
    TObject* value = prop->PropType->Kind == tkClass ? GetObjectProp(Instance, prop) : nullptr;
    auto* next = dynamic_cast<TPersistent*>(value);
    if (!next) PropertyError(FPropName);
    // A subcomponent read through its owner's property is loading too, and gets Loaded.
    if (auto* sub = dynamic_cast<TComponent*>(next); sub && sub->ComponentStyle().Contains(csSubComponent)) {
      // Several dotted properties may lead through the same subcomponent; it is entered once, so
      // Loaded runs on it once.
      if (std::find(FLoaded.begin(), FLoaded.end(), sub) == FLoaded.end()) {
        sub->SetLoading(true);
        FLoaded.push_back(sub);
        track(sub);
      }
    }
    Instance = next;
    start = dot + 1;
  }
  if (PPropInfo prop = GetPropInfo(Instance, FPropName)) {
    readPropValue(Instance, prop);
  } else {
    // A name that is not published may be a defined one. The instance offers its names through
    // DefineProperty, which clears FPropName on a match, so a name still standing afterwards was
    // claimed by nobody.
    Instance->DefineProperties(this);
    if (!FPropName.empty()) PropertyError(FPropName);
  }
}

// Dispatches on the declared kind of the property, not on the tag, and leaves it to the readers to
// refuse a tag that does not fit. On an error the stream may be left in mid-value, which
// ReadProperty repairs.
void TReader::readPropValue(TPersistent* Instance, PPropInfo PropInfo) {
  PTypeInfo type = PropInfo->PropType;
  switch (type->Kind) {
    case tkInteger:
      // Named constants arrive as identifiers and need a converter registered for this integer
      // type; without one the value is refused.
      if (NextValue() == vaIdent) {
        std::string ident = ReadIdent();
        TIdentToInt toInt = FindIdentToInt(type);
        Integer v = 0;
        if (!toInt || !toInt(ident, v)) PropValueError();
        SetOrdProp(Instance, PropInfo, v);
      } else {
        SetOrdProp(Instance, PropInfo, ReadInt64());
      }
      break;
    case tkChar:
      SetOrdProp(Instance, PropInfo, static_cast<Byte>(ReadChar()));
      break;
    case tkEnumeration: {
      // ReadIdent turns the true and false tags into their names, so boolean enumerations take the
      // same path as others.
      int v = GetEnumValue(type, ReadIdent());
      if (v < 0) PropValueError();
      SetOrdProp(Instance, PropInfo, v);
      break;
    }
    case tkSet:
      SetOrdProp(Instance, PropInfo, ReadSet(type));
      break;
    case tkInt64:
      SetOrdProp(Instance, PropInfo, ReadInt64());
      break;
    case tkFloat:
      // Currency has its own branch so that a stored currency value is taken from its exact
      // integer form.
      if (type->FloatType == ftCurr) SetFloatProp(Instance, PropInfo, ReadCurrency().ToExtended());
      else SetFloatProp(Instance, PropInfo, ReadFloat());
      break;
    case tkString: case tkLString: case tkWString:
      SetStrProp(Instance, PropInfo, ReadString());
      break;
    case tkVariant:
      SetVariantProp(Instance, PropInfo, ReadVariant());
      break;
    case tkMethod:
      // A stored nil clears the handler, which is how a descendant cancels one set by its
      // ancestor.
      if (NextValue() == vaNil) {
        ReadValue();
        SetMethodProp(Instance, PropInfo, TMethod());
      } else {
        std::string name = ReadIdent();
        TMethod m;
        // Handlers are looked up by name on the lookup root, and that same object becomes the
        // instance the method is called on. Without code the method stays fully empty.
        m.Code = FindMethod(FLookupRoot, name);
        if (m.Code) m.Data = FLookupRoot;
        SetMethodProp(Instance, PropInfo, m);
      }
      break;
    case tkClass:
      switch (NextValue()) {
        case vaNil:
          ReadValue();
          SetObjectProp(Instance, PropInfo, nullptr);
          break;
        case vaCollection: {
          ReadValue();
          // The collection must already exist in the instance; the reader fills it and does not
          // create one.
          auto* collection = dynamic_cast<TCollection*>(GetObjectProp(Instance, PropInfo));
          if (!collection) PropValueError();
          ReadCollection(collection);
          break;
        }
        case vaIdent: {
          // A reference has to be assigned, so a read-only property cannot take one.
          if (PropInfo->IsReadOnly) PropValueError();
          std::string name = ReadIdent();
          Fixup f{Instance, PropInfo, name, FLookupRoot, FCurrentComponent};
          // The named component may come later in the stream, so during a tree read the reference
          // is queued. Outside one, nobody would resolve the queue later, so it is done at once.
          if (FCollectingFixups) {
            FFixups.push_back(std::move(f));
          } else {
            FFixups.push_back(std::move(f));
            resolveFixups();
          }
          break;
        }
        default:
          PropValueError();
      }
      break;
    default:
      PropValueError();
  }
}

void TReader::ReadCollection(TCollection* Collection) {
  DepthGuard depth(FDepth);
  {
    // Groups the clearing and refilling into one update of the collection; the inner scope
    // releases the lock before the method returns.
    UpdateLock lock(Collection);
    // The stored items replace the current ones (an empty list stores "no items").
    Collection->Clear();
    while (!EndOfList()) {
      if (isIntegerValue(NextValue())) ReadInteger();  // the item's order: items come in order
      TCollectionItem* item = Collection->Add();
      ReadListBegin();
      while (!EndOfList()) ReadProperty(item);
      ReadListEnd();
    }
    ReadListEnd();
  }
}

void TReader::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc, bool) {
  // Called once for each name an instance offers; only the one equal to the pending property name,
  // ignoring case, is acted upon.
  if (!FPropName.empty() && SameText(Name, FPropName) && ReadData) {
    // Cleared before the callback to mark the name as claimed. Later offers from the same instance
    // then fail the test above, and the callback is free to read properties of its own.
    FPropName.clear();
    ReadData(this);
  }
}

void TReader::DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc, bool) {
  if (FPropName.empty() || !SameText(Name, FPropName) || !ReadData) return;
  FPropName.clear();
  if (ReadValue() != vaBinary) PropValueError();
  Integer n = readLength(1);
  // The whole block is read before the callback sees it, so a callback that stops early or tries
  // to read too much cannot put the main stream out of step.
  TMemoryStream data;
  data.SetSize(n);
  if (n > 0) Read(data.Memory(), n);
  data.SetPosition(0);
  ReadData(&data);
}

// --- Fix-ups.

// The component Name refers to, seen from LookupRoot; null when it does not exist (yet).
// Sets GlobalRootMissing when the name points into a root that does not exist.
static TComponent* resolveReference(TComponent* lookupRoot, const std::string& name, bool& globalRootMissing) {
  // Looks for a component under the lookup root, then compares with the lookup root's own name,
  // then takes the first part as the name of a global root. The flag tells a root that may still
  // turn up from a path that leads nowhere within an existing one.
  globalRootMissing = false;
  TComponent* c = lookupRoot ? FindNestedComponent(lookupRoot, name) : nullptr;
  if (!c && lookupRoot && SameText(name, lookupRoot->Name())) c = lookupRoot;
  if (c) return c;
  TComponent* root = FindGlobalComponent(firstPart(name));
  if (!root) {
    globalRootMissing = true;
    return nullptr;
  }
  std::string rest = restAfterFirstPart(name);
  return rest.empty() ? root : FindNestedComponent(root, rest);
}

void TReader::resolveFixups() {
  std::vector<Fixup> fixups;
  // The queue is moved out first, so setting a property can queue new references without
  // disturbing this loop.
  fixups.swap(FFixups);
  for (Fixup& f : fixups) {
    // A copy is offered to the event, and the possibly changed name is used from there on, for a
    // global entry too.
    std::string name = f.Name;
    ReferenceName(name);
    bool rootMissing = false;
    TComponent* target = resolveReference(f.LookupRoot, name, rootMissing);
    // Three outcomes: a target is assigned now, an absent root moves the reference to the global
    // list, and a missing component in an existing root leaves the property as it is.
    if (target) SetObjectProp(f.Instance, f.Prop, target);
    else if (rootMissing)
      addGlobalFixup({f.Instance, f.Prop, f.Component ? f.Component : f.LookupRoot, f.LookupRoot, firstPart(name), name});
  }
}

void TReader::BeginReferences() {
  // Opens a batch in which references and Loaded calls wait until several components have been
  // read; FixupReferences completes it and EndReferences closes it.
  FCollectingFixups = true;
  FFixups.clear();
  FLoaded.clear();
}

void TReader::FixupReferences() {
  // References are set before Loaded is called, so components find their links in place there.
  // Indexing with the size checked on each pass also covers entries added while Loaded runs.
  resolveFixups();
  GlobalFixupReferences();
  // Loaded of one component may free another: the tracker then nulls it in FLoaded.
  for (size_t i = 0; i < FLoaded.size(); ++i)
    if (TComponent* c = FLoaded[i]) c->Loaded();
  FLoaded.clear();
}

// Also serves as cleanup after a failure: what is still queued is dropped, with no assignment and
// no Loaded call.
void TReader::EndReferences() {
  FCollectingFixups = false;
  FFixups.clear();
  FLoaded.clear();
}

// --- Components.

TComponent* TReader::createComponent(const std::string& ClassName, TFilerFlags Flags) {
  TClass componentClass = FindComponentClass(ClassName);
  TComponent* c = nullptr;
  // The event may supply the instance; if it leaves c null, one is created with the current owner.
  if (FOnCreateComponent) FOnCreateComponent(this, componentClass, c);
  if (!c) c = CreateComponent(componentClass, FOwner);
  // Set here because ReadComponent later reads the inline state to decide whether the component
  // becomes the lookup root.
  if (Flags.Contains(ffInline)) c->SetInline(true);
  c->SetLoading(true);
  // From here on a failure frees the component through freeCreatedSince.
  FCreated.push_back(c);
  track(c);
  return c;
}

// Reads one component with its subtree. Component may be null, in which case the header decides
// between finding the inherited one and creating a new one. The result is null when creation
// failed and OnError chose to go on.
TComponent* TReader::ReadComponent(TComponent* Component) {
  DepthGuard depth(FDepth);
  TFilerFlags flags;
  Integer position = 0;
  ReadPrefix(flags, position);
  std::string className = ReadStr();
  std::string compName = ReadStr();

  TComponent* oldParent = FParent;
  // These three change while the subtree is read and must be back in place for the next sibling,
  // on failure as well.
  ScopedRestore restore(FParent, FLookupRoot, FCurrentComponent);
  // Noted before anything is created, so a rollback covers the component itself along with its
  // descendants.
  size_t createdMark = FCreated.size();
  TComponent* result = Component;
  bool created = false;
  if (!result) {
    try {
      if (flags.Contains(ffInherited)) {
        result = FindAncestorComponent(compName, FindComponentClass(className));
        // An inherited component keeps the parent it already has, which need not be the one being
        // read; the root stands in when it has none.
        FParent = result->GetParentComponent();
        if (!FParent) FParent = FRoot;
      } else {
        result = createComponent(className, flags);
        created = true;
      }
    } catch (Exception& e) {
      // OnError may let the reading go on without this component.
      if (!Error(e.Message())) throw;
      // The header has been read but the body has not, so the body is skipped to bring the stream
      // to the next sibling.
      skipComponent(false);
      return nullptr;
    }
  }
  // What this component built goes (itself too, unless it came from the ancestor).
  ScopeExit dropComponent([&] {
    // A component taken from the ancestor or passed in is not freed, so at least its reading state
    // is ended.
    if (!created) result->SetReading(false);
    freeCreatedSince(createdMark);
  });
  result->SetLoading(true);
  // An inherited component was found by this name and keeps it.
  if (!flags.Contains(ffInherited)) SetName(result, compName);
  // Names of components and methods inside an inline component refer to that component and no
  // longer to the outer root.
  if (result->ComponentState().Contains(csInline)) FLookupRoot = result;
  // One entry per component, so Loaded is called once, though a subcomponent path may have put it
  // there earlier.
  if (std::find(FLoaded.begin(), FLoaded.end(), result) == FLoaded.end()) {
    FLoaded.push_back(result);
    track(result);
  }
  result->SetReading(true);
  FCurrentComponent = result;
  // Control passes to the component, whose default ReadState calls ReadData and so reads the
  // properties and the children.
  result->ReadState(this);
  result->SetReading(false);
  // Applied after the component has been read, to the parent from before this call, since FParent
  // may have been changed above.
  if (flags.Contains(ffChildPos) && oldParent) oldParent->SetChildOrder(result, position);
  // Last step on the success path; the rollback must stay armed until nothing more can throw.
  dropComponent.Dismiss();
  return result;
}

void TReader::readDataInner(TComponent* Instance) {
  ScopedRestore restore(FCurrentComponent, FParent, FOwner);
  // Property references read below are recorded as belonging to this component.
  FCurrentComponent = Instance;
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  // Taken after the properties are read and before the children, who get their parent and owner
  // from these fields.
  FParent = Instance->GetChildParent();
  FOwner = Instance->GetChildOwner();
  // Components without an owner for their children leave ownership to the root.
  if (!FOwner) FOwner = FRoot;
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

void TReader::ReadData(TComponent* Instance) {
  // Nested calls for children end here; the outermost call alone resolves references, once forward
  // references can be found as well.
  if (FCollectingFixups) {
    readDataInner(Instance);
    return;
  }
  // The outermost component read: references are fixed up once its whole tree is read.
  FCollectingFixups = true;
  ScopeExit dropFixups([this] {
    FCollectingFixups = false;
    FFixups.clear();
  });
  readDataInner(Instance);
  // Switched off before resolving, so a reference read while properties are being set is resolved
  // directly instead of being queued with nobody left to handle it.
  FCollectingFixups = false;
  resolveFixups();
  dropFixups.Dismiss();
}

// Reads a complete description into Root, or into a new component of the stored class when Root is
// null. On failure the components built are freed and a Root that was passed in stays alive with
// its reading and loading states cleared.
TComponent* TReader::ReadRootComponent(TComponent* Root) {
  FNamedError = nullptr;
  ReadSignature();
  size_t createdMark = FCreated.size();
  TComponent* result = nullptr;
  // Declared before the rollback guard and hence run after it: the tracker must still be listening
  // while the rollback frees components.
  ScopeExit untrack([this] { untrackAll(); });
  ScopeExit dropPartialRead([&] {
    FLoaded.clear();
    FFixups.clear();
    FCollectingFixups = false;
    FNamedError = nullptr;
    // References of the partial tree that wait for other roots must not be applied later.
    if (result) RemoveFixupReferences(result, "");
    freeCreatedSince(createdMark);
    if (Root) {
      Root->SetReading(false);
      Root->SetLoading(false);
    }
  });
  TFilerFlags flags;
  Integer position = 0;
  ReadPrefix(flags, position);
  std::string className = ReadStr();
  if (!Root) {
    TClass c = FindClass(className);
    if (!c->InheritsFrom(TComponent::StaticClass())) throw EClassNotFound(Format(SClassNotFound, className));
    result = CreateComponent(c, nullptr);
    // Listed so that a failed read frees the new root too.
    FCreated.push_back(result);
    track(result);
    result->SetName(ReadStr());
  } else {
    // The root is loading before it takes its name (unique among the roots); a root in
    // a designer keeps the name it has.
    result = Root;
    // findUniqueName compares against FRoot, so it is set ahead of the common assignment below.
    FRoot = result;
    // Read in both cases, because the stream has to move past the name even when a designer's root
    // ignores it.
    std::string name = ReadStr();
    if (!result->ComponentState().Contains(csDesigning)) {
      result->SetLoading(true);
      result->SetReading(true);
      result->SetName(findUniqueName(name));
    }
  }
  FRoot = result;
  FLookupRoot = result;
  FOwner = result;
  // The root goes to the front, so its Loaded runs ahead of those of its components.
  if (std::find(FLoaded.begin(), FLoaded.end(), result) == FLoaded.end()) FLoaded.insert(FLoaded.begin(), result);
  track(result);
  result->SetLoading(true);
  result->SetReading(true);
  result->ReadState(this);
  result->SetReading(false);
  // By now ReadState has resolved the references within the tree, so Loaded sees them. An entry is
  // null if an earlier Loaded freed the component.
  for (size_t i = 0; i < FLoaded.size(); ++i)
    if (TComponent* c = FLoaded[i]) c->Loaded();
  FLoaded.clear();
  // Comes after the Loaded calls because roots still marked as loading are passed over, and other
  // roots may be waiting for this one.
  GlobalFixupReferences();
  dropPartialRead.Dismiss();
  // Reading has succeeded, so the components are no longer subject to rollback and a new root
  // belongs to the caller.
  FCreated.clear();
  return result;
}

// Reads a list in which each component carries its own signature and the list ends with a null
// tag. References may cross between the listed components, since they are fixed up after the last
// one.
void TReader::ReadComponents(TComponent* AOwner, TComponent* AParent, TReadComponentsProc Proc) {
  FNamedError = nullptr;
  FRoot = AOwner;
  FLookupRoot = AOwner;
  FOwner = AOwner;
  FParent = AParent;
  BeginReferences();
  ScopeExit endReading([this] {
    EndReferences();
    untrackAll();
  });
  while (!EndOfList()) {
    ReadSignature();
    TComponent* c = ReadComponent(nullptr);
    // Runs before references are resolved and before Loaded, and is not called for a component
    // that was skipped after an error.
    if (c && Proc) Proc(c);
  }
  ReadListEnd();
  // From here a reference that is read is resolved at once.
  FCollectingFixups = false;
  FixupReferences();
  FCreated.clear();
}

// =======================================================================================
// TComponent streaming hooks.

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }
// WriteComponent calls this, and by default it leads back into the writer for the header,
// properties and children. ReadState above is the counterpart on the reading side.
void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

// =======================================================================================
// TWriter

RTL_IMPLEMENT_CLASS(TWriter)

TWriter::TWriter(TStream* Stream, Integer BufSize) : TFiler(Stream, BufSize) {}

TWriter::~TWriter() = default;

void TWriter::Write(const void* Buf, Integer Count) { FStream->WriteBuffer(Buf, Count); }

Int64 TWriter::Position() { return FStream->Position(); }

void TWriter::WriteValue(TValueType Value) {
  Byte b = static_cast<Byte>(Value);
  Write(&b, 1);
}

void TWriter::WriteSignature() { Write(kSignature, 4); }

void TWriter::WritePrefix(TFilerFlags Flags, Integer AChildPos) {
  // A component without flags gets no prefix byte, and the reader then sees the length of the
  // class name first.
  if (Flags.Empty()) return;
  Byte prefix = static_cast<Byte>(kPrefixMask | (Flags.ToBits() & 0x07));
  Write(&prefix, 1);
  if (Flags.Contains(ffChildPos)) WriteInteger(AChildPos);
}

void TWriter::WriteListBegin() { WriteValue(vaList); }
void TWriter::WriteListEnd() { WriteValue(vaNull); }

// Chooses the smallest width that holds the value: 127 takes two bytes with its tag, 128 takes
// three and 40000 takes five. The reader accepts these widths alike.
void TWriter::WriteInteger(Integer Value) {
  if (Value >= -128 && Value <= 127) {
    WriteValue(vaInt8);
    int8_t v = static_cast<int8_t>(Value);
    Write(&v, 1);
  } else if (Value >= -32768 && Value <= 32767) {
    WriteValue(vaInt16);
    int16_t v = static_cast<int16_t>(Value);
    Write(&v, 2);
  } else {
    WriteValue(vaInt32);
    Write(&Value, 4);
  }
}

void TWriter::WriteInteger(Int64 Value) {
  if (Value >= INT32_MIN && Value <= INT32_MAX) {
    // The cast selects the 32-bit overload; without it the call would be to this same method,
    // without end.
    WriteInteger(static_cast<Integer>(Value));
    return;
  }
  WriteValue(vaInt64);
  Write(&Value, 8);
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteChar(char Value) { WriteString(std::string(1, Value)); }

void TWriter::WriteFloat(Extended Value) {
  WriteValue(vaExtended);
  // Copied into a zeroed byte buffer, from which just the first 10 bytes are written.
  Byte bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &Value, sizeof(long double));
  Write(bytes, 10);  // the 80-bit value; the rest of a long double is padding
}

void TWriter::WriteSingle(float Value) {
  WriteValue(vaSingle);
  Write(&Value, 4);
}

void TWriter::WriteCurrency(Currency Value) {
  WriteValue(vaCurrency);
  Write(&Value.Value, 8);
}

void TWriter::WriteDate(TDateTime Value) {
  WriteValue(vaDate);
  Write(&Value, 8);
}

void TWriter::WriteStr(const std::string& Value) {
  // The length has one byte, so names longer than 255 bytes are cut. Texts of any length go
  // through WriteString.
  Byte n = static_cast<Byte>(std::min<size_t>(Value.size(), 255));
  Write(&n, 1);
  if (n) Write(Value.data(), n);
}

void TWriter::WriteString(const std::string& Value) {
  // 255 bytes still fit the short form with a one-byte length; from 256 on the long form with a
  // four-byte length is used.
  if (Value.size() <= 255) {
    WriteValue(vaString);
    WriteStr(Value);
    return;
  }
  WriteValue(vaLString);
  Integer n = static_cast<Integer>(Value.size());
  Write(&n, 4);
  Write(Value.data(), n);
}

void TWriter::WriteWideString(const std::u16string& Value) {
  WriteValue(vaWString);
  // Counts UTF-16 units, while the write below needs twice as many bytes.
  Integer n = static_cast<Integer>(Value.size());
  Write(&n, 4);
  if (n) Write(Value.data(), n * 2);
}

void TWriter::WriteWideString(const std::string& Value) { WriteWideString(ansiToUtf16(Value)); }

void TWriter::WriteUTF8String(const std::string& Value) {
  // Strings are cp1252 in memory, so they are widened first and then encoded.
  std::string utf8 = utf16ToUtf8(ansiToUtf16(Value));
  WriteValue(vaUTF8String);
  Integer n = static_cast<Integer>(utf8.size());
  Write(&n, 4);
  if (n) Write(utf8.data(), n);
}

// These four words become single tags in whatever case they are given, so "TRUE" reads back as
// "True". Other identifiers are stored with their spelling.
void TWriter::WriteIdent(const std::string& Ident) {
  if (SameText(Ident, "False")) WriteValue(vaFalse);
  else if (SameText(Ident, "True")) WriteValue(vaTrue);
  else if (SameText(Ident, "Null")) WriteValue(vaNull);
  else if (SameText(Ident, "nil")) WriteValue(vaNil);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteSet(PTypeInfo SetType, Int64 Value) {
  WriteValue(vaSet);
  PTypeInfo elem = SetType ? SetType->CompType : nullptr;
  for (int i = 0; i < 64; ++i)
    if (static_cast<uint64_t>(Value) & (uint64_t(1) << i)) WriteStr(GetEnumName(elem, i));
  WriteStr("");
}

void TWriter::WriteVariant(const Variant& Value) {
  // Arrays have no stored form and are refused before a byte is written.
  if (Value.IsArray()) throw EWriteError(SInvalidPropertyValue);
  switch (VarType(Value) & varTypeMask) {
    case varEmpty: WriteValue(vaNil); break;
    case varNull: WriteValue(vaNull); break;
    case varOleStr: WriteWideString(Value.AsString()); break;
    case varString: WriteString(Value.AsString()); break;
    case varShortInt: case varByte: case varSmallint: case varWord: case varInteger:
      WriteInteger(Value.AsInteger());
      break;
    // An unsigned 32-bit value above 2147483647 does not fit Integer, so it takes the 64-bit
    // route, which still writes the shortest form.
    case varLongWord: case varInt64: WriteInteger(Value.AsInt64()); break;
    case varSingle: WriteSingle(static_cast<float>(Value.AsDouble())); break;
    case varDouble: WriteFloat(Value.AsDouble()); break;
    case varCurrency: WriteCurrency(Value.AsCurrency()); break;
    case varDate: WriteDate(Value.AsDateTime()); break;
    case varBoolean: WriteBoolean(Value.AsBoolean()); break;
    default: throw EWriteError(SInvalidPropertyValue);
  }
}

void TWriter::WriteBinary(const TStreamProc& WriteData) {
  // The length precedes the data in the stream, so the callback's output is collected first.
  TMemoryStream data;
  WriteData(&data);
  WriteValue(vaBinary);
  Integer n = static_cast<Integer>(data.Size());
  Write(&n, 4);
  if (n) Write(data.Memory(), n);
}

void TWriter::WriteCollection(TCollection* Value) {
  // A changed collection is stored whole: its items are compared with nothing, and
  // their property names carry no outer path.
  ScopedRestore restore(FAncestor, FPropPath);
  FAncestor = nullptr;
  FPropPath.clear();
  WriteValue(vaCollection);
  // A null collection is written like one without items.
  if (Value) {
    for (int i = 0; i < Value->Count(); ++i) {
      // No order number is written for an item; the reader treats it as optional.
      WriteListBegin();
      WriteProperties(Value->Items(i));
      WriteListEnd();
    }
  }
  WriteListEnd();
}

// While a sub-object is written the path holds its prefix: "Font." and "Size" give "Font.Size".
void TWriter::WritePropName(const std::string& PropName) { WriteStr(FPropPath + PropName); }

void TWriter::DefineProperty(const std::string& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  // The caller decides through HasData. The name is written only together with data, since the
  // reader expects a value after each name.
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteData(this);
}

void TWriter::DefineBinaryProperty(const std::string& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteBinary(WriteData);
}

// --- Components.

void TWriter::WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }

// Prepares the comparison with AAncestor: values equal to the ancestor's are left out. With a null
// ancestor properties are measured against their defaults.
void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor) {
  FRootAncestor = AAncestor;
  FAncestor = AAncestor;
  FRoot = Root;
  FLookupRoot = Root;
  WriteSignature();
  WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component) {
  ScopedRestore restore(FAncestor, FRootAncestor);
  Component->SetWriting(true);
  ScopeExit endWriting([Component] { Component->SetWriting(false); });
  // Among children, the counterpart is sought by name in the ancestor's children, and no match
  // means a new component. For the root there is no list and the ancestor set by WriteDescendent
  // stands.
  if (FAncestorList) {
    FAncestor = nullptr;
    for (TComponent* a : *FAncestorList)
      if (SameText(a->Name(), Component->Name())) {
        FAncestor = a;
        break;
      }
  }
  Component->WriteState(this);
}

void TWriter::WriteData(TComponent* Instance) {
  // Writes prefix, class name, name, the property list and the child list, in the order that
  // ReadComponent and readDataInner consume them.
  TFilerFlags flags;
  if (Instance->ComponentState().Contains(csInline)) {
    // An inline component counts as inherited only when it also has a match in the ancestor's
    // list; otherwise it is stored as newly inserted.
    if (FAncestor && Instance->ComponentState().Contains(csAncestor) && FAncestorList) flags.Include(ffInherited);
    else flags.Include(ffInline);
  } else if (FAncestor) {
    flags.Include(ffInherited);
  }
  // A component that does not come where the ancestor has its next child is stored with
  // its position among the children.
  if (FAncestorList && FAncestorPos < FAncestorList->size() &&
      (!FAncestor || (*FAncestorList)[FAncestorPos] != FAncestor))
    flags.Include(ffChildPos);
  WritePrefix(flags, FChildPos);
  WriteStr(Instance->ClassName());
  WriteStr(Instance->Name());
  // With ancestor children A, B and own children A, X, B: A matches and both counters become 1; X
  // has no match, is stored with position 1 and moves only the child counter; B then matches entry
  // 1 and needs no position. Past the end of the ancestor's list no position is stored, since new
  // components simply follow.
  if (FAncestorList && FAncestorPos < FAncestorList->size()) {
    if (FAncestor) ++FAncestorPos;
    ++FChildPos;
  }
  WriteProperties(Instance);
  // Both end markers are written in every case, so a component with ignored children still has an
  // empty child list.
  WriteListEnd();
  if (!FIgnoreChildren) {
    // The children are counted and matched against the ancestor's children afresh.
    ScopedRestore restore(FAncestorList, FAncestorPos, FChildPos, FRoot, FLookupRoot, FRootAncestor);
    std::vector<TComponent*> ancestors;
    FAncestorList = nullptr;
    FAncestorPos = 0;
    FChildPos = 0;
    if (auto* ancestor = dynamic_cast<TComponent*>(FAncestor)) {
      // The children of an inline ancestor are enumerated, and their references named, relative to
      // that ancestor.
      if (ancestor->ComponentState().Contains(csInline)) FRootAncestor = ancestor;
      ancestor->GetChildren([&ancestors](TComponent* c) { ancestors.push_back(c); }, FRootAncestor);
      // Points to a vector local to this block; the restore above resets the member when the block
      // ends.
      FAncestorList = &ancestors;
    }
    if (Instance->ComponentState().Contains(csInline)) {
      // An inline component is the root for what it contains, matching the lookup root that the
      // reader switches to.
      FRoot = Instance;
      FLookupRoot = Instance;
    }
    Instance->GetChildren([this](TComponent* c) { WriteComponent(c); }, FRoot);
  }
  WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* Instance) {
  // Published properties come first, then the defined ones, which the instance writes through
  // calls back to this writer.
  for (PPropInfo prop : GetPropList(Instance))
    if (IsStoredProp(Instance, prop)) WriteProperty(Instance, prop);
  Instance->DefineProperties(this);
}

void TWriter::WriteProperty(TPersistent* Instance, PPropInfo PropInfo) {
  // Only values that can be read back are stored: a read-only property is written only
  // when it holds an object whose own properties are stored.
  if (PropInfo->IsReadOnly && PropInfo->PropType->Kind != tkClass) return;
  // The matched ancestor may be of a different class; it serves for comparison only if it has this
  // property at all.
  TPersistent* ancestor = FAncestor && FAncestor->InheritsFrom(PropInfo->Owner) ? FAncestor : nullptr;
  writePropertyValue(Instance, PropInfo, ancestor);
}

// How a component reference is stored, seen from LookupRoot: its name when the lookup
// root owns it (or it is the lookup root, or a root of its own), "Owner.Name" otherwise;
// "" when it cannot be named.
std::string TWriter::referenceName(TComponent* Value, TComponent* LookupRoot) const {
  // An unnamed component cannot be found again by the reader, so the caller leaves the property
  // out.
  if (Value->Name().empty()) return "";
  if (Value == LookupRoot || Value->Owner() == LookupRoot) return Value->Name();
  TComponent* owner = Value->Owner();
  // Without a named owner there is nothing to qualify the name with, so the component is treated
  // as a root of its own.
  if (!owner || owner->Name().empty()) return Value->Name();
  return owner->Name() + "." + Value->Name();
}

// For each kind the value is compared first, and nothing is written if it equals the ancestor's
// value, or the default when there is no ancestor. A value equal to its default is therefore still
// stored when the ancestor has another one.
void TWriter::writePropertyValue(TPersistent* Instance, PPropInfo PropInfo, TPersistent* Ancestor) {
  PTypeInfo type = PropInfo->PropType;
  switch (type->Kind) {
    case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkInt64: {
      Int64 value = GetOrdProp(Instance, PropInfo);
      bool same = Ancestor ? value == GetOrdProp(Ancestor, PropInfo) : IsDefaultPropValue(Instance, PropInfo);
      if (same) return;
      WritePropName(PropInfo->Name);
      switch (type->Kind) {
        case tkInteger: {
          std::string ident;
          TIntToIdent toIdent = FindIntToIdent(type);
          // The converter takes 32 bits, so the range is checked before the cast. Values without a
          // name are written as numbers.
          if (toIdent && value >= INT32_MIN && value <= INT32_MAX && toIdent(static_cast<Integer>(value), ident))
            WriteIdent(ident);
          else
            WriteInteger(value);
          break;
        }
        case tkChar: WriteChar(static_cast<char>(value)); break;
        case tkEnumeration: WriteIdent(GetEnumName(type, static_cast<int>(value))); break;
        case tkSet: WriteSet(type, value); break;
        default: WriteInteger(value); break;
      }
      return;
    }
    case tkFloat: {
      long double value = GetFloatProp(Instance, PropInfo);
      bool same = Ancestor ? value == GetFloatProp(Ancestor, PropInfo) : IsDefaultPropValue(Instance, PropInfo);
      if (same) return;
      WritePropName(PropInfo->Name);
      switch (type->FloatType) {
        case ftSingle: WriteSingle(static_cast<float>(value)); break;
        // Written as scaled currency, the form in which readPropValue takes it back without
        // rounding.
        case ftCurr: WriteCurrency(Currency::FromDouble(value)); break;
        default: WriteFloat(value); break;
      }
      return;
    }
    case tkString: case tkLString: case tkWString: {
      std::string value = GetStrProp(Instance, PropInfo);
      bool same = Ancestor ? value == GetStrProp(Ancestor, PropInfo) : value.empty();
      if (same) return;
      WritePropName(PropInfo->Name);
      if (type->Kind == tkWString) WriteWideString(value);
      else WriteString(value);
      return;
    }
    case tkVariant: {
      Variant value = GetVariantProp(Instance, PropInfo);
      bool same;
      if (Ancestor) {
        Variant old = GetVariantProp(Ancestor, PropInfo);
        // Variants must agree in type before their values are compared, because an integer 1 and a
        // string "1" would be stored differently. Two empty or two null variants are equal without
        // a comparison.
        same = VarType(value) == VarType(old);
        if (same && !VarIsClear(value) && !VarIsNull(value)) {
          try {
            same = VarSameValue(value, old);
          } catch (const Exception&) {
            // Values that cannot be compared count as different, so the value is stored.
            same = false;
          }
        }
      } else {
        same = VarIsClear(value);
      }
      if (same) return;
      WritePropName(PropInfo->Name);
      WriteVariant(value);
      return;
    }
    case tkMethod: {
      auto methodName = [](const TMethod& m, TComponent* root) -> std::string {
        // A method can be named only if it belongs to the given root; handlers of other objects
        // yield no name and are not stored.
        if (!m.Assigned() || !root || m.Data != root) return "";
        return root->MethodName(m.Code);
      };
      std::string name = methodName(GetMethodProp(Instance, PropInfo), FLookupRoot);
      if (Ancestor) {
        // Instance and ancestor have different roots, so their handlers are compared by name, each
        // looked up in its own root.
        std::string old = methodName(GetMethodProp(Ancestor, PropInfo), FRootAncestor);
        if (SameText(name, old)) return;
        if (name.empty()) {
          WritePropName(PropInfo->Name);
          // The ancestor has a handler and this instance has none, so nil is stored to clear the
          // inherited one on reading.
          WriteValue(vaNil);
          return;
        }
      } else if (name.empty()) {
        return;
      }
      WritePropName(PropInfo->Name);
      WriteIdent(name);
      return;
    }
    case tkClass: {
      TObject* value = GetObjectProp(Instance, PropInfo);
      TObject* old = Ancestor ? GetObjectProp(Ancestor, PropInfo) : nullptr;
      // A component is stored as a reference by name unless it is a subcomponent, whose properties
      // are stored in place like those of another persistent object.
      auto asReference = [](TObject* o) {
        auto* c = dynamic_cast<TComponent*>(o);
        return c && !c->ComponentStyle().Contains(csSubComponent) ? c : nullptr;
      };
      if (!value) {
        // Nil is needed only to cancel a reference the ancestor sets; otherwise an empty property
        // is just left out.
        if (asReference(old) && !PropInfo->IsReadOnly) {
          WritePropName(PropInfo->Name);
          WriteValue(vaNil);
        }
        return;
      }
      if (TComponent* ref = asReference(value)) {
        if (PropInfo->IsReadOnly) return;
        std::string name = referenceName(ref, FLookupRoot);
        if (name.empty()) return;
        // Compared by name and not by pointer: each tree has its own "Button1", and a reference to
        // the matching one is no change.
        if (TComponent* oldRef = asReference(old); oldRef && SameText(name, referenceName(oldRef, FRootAncestor)))
          return;
        WritePropName(PropInfo->Name);
        WriteIdent(name);
        return;
      }
      if (auto* collection = dynamic_cast<TCollection*>(value)) {
        // Collections are stored whole or not at all. With an ancestor, an emptied collection
        // differs and is written with no items, which clears the inherited ones on reading.
        bool same = Ancestor ? CollectionsEqual(collection, dynamic_cast<TCollection*>(old), FLookupRoot, FRootAncestor)
                             : collection->Count() == 0;
        if (same) return;
        WritePropName(PropInfo->Name);
        WriteCollection(collection);
        return;
      }
      if (auto* persistent = dynamic_cast<TPersistent*>(value)) {
        ScopedRestore restore(FAncestor, FPropPath);
        // The sub-object is compared with the ancestor's object at the same property, or with
        // defaults if there is none.
        FAncestor = Ancestor ? dynamic_cast<TPersistent*>(old) : nullptr;
        // Deeper objects add to the prefix, and the restore takes it off again. The object gets no
        // value of its own, only dotted names such as "Font.Size".
        FPropPath += PropInfo->Name + ".";
        WriteProperties(persistent);
      }
      return;
    }
    default:
      return;  // interfaces and other kinds are not stored
  }
}

bool CollectionsEqual(TCollection* C1, TCollection* C2, TComponent* Owner1, TComponent* Owner2) {
  // Writes a collection into memory as it would be stored. Each side is given its own owner as
  // lookup root, so references with equal names produce equal bytes.
  auto image = [](TCollection* c, TComponent* owner) {
    TMemoryStream stream;
    TWriter writer(&stream);
    writer.FRoot = owner;
    writer.FLookupRoot = owner;
    writer.WriteCollection(c);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  };
  if (C1 == C2) return true;
  // A null collection counts as empty. Different counts settle the matter without writing either
  // image.
  if ((C1 ? C1->Count() : 0) != (C2 ? C2->Count() : 0)) return false;
  return image(C1, Owner1) == image(C2, Owner2);
}

// =======================================================================================
// TStrings: its lines are the defined property "Strings".

void TStrings::DefineProperties(TFiler* Filer) {
  bool hasData;
  if (Filer->Ancestor()) {
    auto* ancestor = dynamic_cast<TStrings*>(Filer->Ancestor());
    // An ancestor that is not a string list cannot be compared, so the lines are stored.
    hasData = !ancestor || !Equals(ancestor);
  } else {
    hasData = Count() > 0;
  }
  Filer->DefineProperty(
      "Strings",
      [this](TReader* reader) {
        reader->ReadListBegin();
        {
          // Clearing and refilling form one update. The stored list replaces the lines already
          // there.
          UpdateLock lock(this);
          Clear();
          while (!reader->EndOfList()) Add(reader->ReadString());
        }
        reader->ReadListEnd();
      },
      [this](TWriter* writer) {
        writer->WriteListBegin();
        for (Integer i = 0; i < Count(); ++i) writer->WriteString(Get(i));
        writer->WriteListEnd();
      },
      hasData);
}

// =======================================================================================
// TStream: components and resource entries.

TComponent* TStream::ReadComponent(TComponent* Instance) {
  // A reader serves a single description; Instance may be null to have the root created.
  TReader reader(this);
  return reader.ReadRootComponent(Instance);
}

void TStream::WriteComponent(TComponent* Instance) { WriteDescendent(Instance, nullptr); }

void TStream::WriteDescendent(TComponent* Instance, TComponent* Ancestor) {
  TWriter writer(this);
  writer.WriteDescendent(Instance, Ancestor);
}

TComponent* TStream::ReadComponentRes(TComponent* Instance) {
  // The header is consumed first, which leaves the stream at the signature that ReadComponent
  // expects.
  ReadResHeader();
  return ReadComponent(Instance);
}

void TStream::WriteComponentRes(const std::string& ResName, TComponent* Instance) {
  WriteDescendentRes(ResName, Instance, nullptr);
}

void TStream::WriteDescendentRes(const std::string& ResName, TComponent* Instance, TComponent* Ancestor) {
  // Filled by the header call with the position where the data starts, and needed afterwards to
  // store the size.
  Integer fixup = 0;
  WriteResourceHeader(ResName, fixup);
  WriteDescendent(Instance, Ancestor);
  FixupResourceHeader(fixup);
}

// The entry header of a 16-bit resource file: 0xFF and the type number (RCDATA), the name
// in capitals with a terminating null, the memory flags, and the size of the data.
void TStream::WriteResourceHeader(const std::string& ResName, Integer& FixupInfo) {
  std::string header = "\xFF";
  // Appended as single characters because the type number 10 has a zero high byte, which would end
  // a C string literal.
  header += '\x0A';
  header += '\0';
  // Names are cut to 63 bytes.
  header += UpperCase(ResName.substr(0, 63));
  header += '\0';
  header += "\x30\x10";              // moveable, pure, discardable
  header += std::string(4, '\0');    // size, fixed up once the data is written
  WriteBuffer(header.data(), static_cast<Integer>(header.size()));
  // The data begins here, and the size field is the four bytes just before it.
  FixupInfo = static_cast<Integer>(Position());
}

// With data starting at 50 and the stream now at 150, the size 100 goes to position 46 and the
// stream returns to 150. It must be called while the stream stands at the end of the data.
void TStream::FixupResourceHeader(Integer FixupInfo) {
  Integer imageSize = static_cast<Integer>(Position() - FixupInfo);
  SetPosition(FixupInfo - 4);
  WriteBuffer(&imageSize, 4);
  SetPosition(static_cast<Int64>(FixupInfo) + imageSize);
}

void TStream::ReadResHeader() {
  try {
    Byte mark = 0;
    Word type = 0;
    ReadBuffer(&mark, 1);
    ReadBuffer(&type, 2);
    if (mark != 0xFF || type != 10) throw EInvalidImage(SInvalidImage);
    char c = 0;
    int length = 0;
    do {
      // The name is read only to get past it. The limit counts the terminating null, and it stops
      // a stream without one from being read on and on.
      ReadBuffer(&c, 1);
      if (++length > 256) throw EInvalidImage(SInvalidImage);
    } while (c != '\0');
    Word flags = 0;
    Integer size = 0;
    // Flags and size are consumed without being checked; the description that follows marks its
    // own end.
    ReadBuffer(&flags, 2);
    ReadBuffer(&size, 4);
  } catch (const EReadError&) {
    // A header that is cut short is reported in the same way as one with wrong contents.
    throw EInvalidImage(SInvalidImage);
  }
}

// =======================================================================================
// TParser

RTL_IMPLEMENT_CLASS(TParser)

TParser::TParser(TStream* Stream) {
  Int64 size = Stream->Size() - Stream->Position();
  if (size > 0) {
    FText.resize(static_cast<size_t>(size));
    // The stream may deliver fewer bytes than asked for, so the text is trimmed to what arrived.
    FText.resize(static_cast<size_t>(Stream->Read(FText.data(), static_cast<Integer>(size))));
  }
  // UTF-8 text (marked, or valid UTF-8 with multi-byte sequences) becomes cp1252; other
  // text is taken as cp1252 already.
  bool bom = FText.size() >= 3 && FText.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (bom) FText.erase(0, 3);
  bool high = std::any_of(FText.begin(), FText.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  std::u16string wide;
  // Plain ASCII needs no conversion. A lone 0xE9 is malformed UTF-8, so such text stays as it is
  // and is read as cp1252.
  if (high && utf8ToUtf16(FText, wide)) FText = utf16ToAnsi(wide);
  // The parser stands on its first token as soon as it is constructed, so callers inspect before
  // they advance.
  NextToken();
}

// Uses the line on which the current token began, not the one the scan position has reached.
void TParser::Error(const std::string& Message) { throw EParserError(Format(SParseError, FTokenLine, Message)); }

// Only verifies; the token is not consumed. Narrow and wide string tokens are distinct here, so
// code that accepts both must test for that itself.
void TParser::CheckToken(char T) {
  if (FToken == T) return;
  switch (T) {
    case toSymbol: Error(SIdentifierExpected);
    case toString: case toWString: Error(SStringExpected);
    case toInteger: case toFloat: Error(SNumberExpected);
    default: Error(Format(SCharExpected, std::string(1, T)));
  }
}

void TParser::CheckTokenSymbol(const std::string& S) {
  if (!TokenSymbolIs(S)) Error(Format(SSymbolExpected, S));
}

bool TParser::TokenSymbolIs(const std::string& S) const { return FToken == toSymbol && SameText(FTokenText, S); }

void TParser::skipBlanks() {
  while (FPos < FText.size()) {
    char c = FText[FPos];
    // A null byte is not a blank: it ends the text, and NextToken reports it as the end.
    if (c == '\0' || static_cast<unsigned char>(c) > ' ') break;
    // Counting line feeds alone makes a carriage return and line feed pair count as one line.
    if (c == '\n') ++FLine;
    ++FPos;
  }
}

// Skips blanks and scans one token. The first character picks the kind; a minus or dollar sign
// starts a number only if suitable digits follow.
char TParser::NextToken() {
  skipBlanks();
  FTokenStart = static_cast<Integer>(FPos);
  FTokenLine = FLine;
  FFloatType = 0;
  FTokenText.clear();
  FTokenWide.clear();
  // Returns a null character past the end, so looking ahead by one or two characters needs no
  // bounds checks.
  auto at = [this](size_t i) { return i < FText.size() ? FText[i] : '\0'; };
  char c = at(FPos);
  if (FPos >= FText.size() || c == '\0') {
    FToken = toEOF;
  } else if (isIdentStart(c)) {
    size_t start = FPos;
    while (isIdentChar(at(FPos))) ++FPos;
    FTokenText = FText.substr(start, FPos - start);
    FToken = toSymbol;
  } else if (c == '\'' || c == '#') {
    scanString();
  } else if (isDecimalDigit(c) || (c == '$' && isHexDigit(at(FPos + 1))) ||
             (c == '-' && (isDecimalDigit(at(FPos + 1)) || (at(FPos + 1) == '$' && isHexDigit(at(FPos + 2)))))) {
    scanNumber();
  } else {
    // Any other character is a token by itself, such as '=', '[' or '+', and Token returns that
    // character.
    FToken = c;
    ++FPos;
  }
  return FToken;
}

// Quoted runs and character codes that touch form one token: 'a'#13'b' is a, carriage return, b.
// Narrow and wide versions of the text are built side by side, as the kind is known only at the
// end.
void TParser::scanString() {
  auto at = [this](size_t i) { return i < FText.size() ? FText[i] : '\0'; };
  const auto& table = cp1252Table();
  bool wide = false;
  for (;;) {
    char c = at(FPos);
    if (c == '\'') {
      ++FPos;
      for (;;) {
        char ch = at(FPos);
        // A string has to close on its own line; longer texts are joined with '+' by the caller.
        if (FPos >= FText.size() || ch == '\0' || ch == '\r' || ch == '\n') Error(SInvalidString);
        ++FPos;
        if (ch == '\'') {
          // A doubled quote stands for one quote character, and a single one ends the run.
          if (at(FPos) != '\'') break;
          ++FPos;
        }
        FTokenText += ch;
        FTokenWide += table[static_cast<unsigned char>(ch)];
      }
    } else if (c == '#') {
      ++FPos;
      uint32_t code = 0;
      size_t digits = 0;
      if (at(FPos) == '$') {
        ++FPos;
        // Eight digits of either base fit in 32 bits, so the number cannot overflow before its
        // range is checked.
        while (isHexDigit(at(FPos)) && digits < 8) {
          code = code * 16 + static_cast<uint32_t>(hexValue(at(FPos++)));
          ++digits;
        }
      } else {
        while (isDecimalDigit(at(FPos)) && digits < 8) {
          code = code * 10 + static_cast<uint32_t>(at(FPos++) - '0');
          ++digits;
        }
      }
      if (digits == 0 || code > 0xFFFF) Error(SInvalidString);
      // A code above 255 has no byte form and makes the whole token wide. It is left out of the
      // narrow text, so TokenString converts from the wide one in that case.
      if (code > 0xFF) wide = true;
      else FTokenText += static_cast<char>(code);
      FTokenWide += static_cast<char16_t>(code);
    } else {
      break;
    }
  }
  FToken = wide ? toWString : toString;
}

void TParser::scanNumber() {
  auto at = [this](size_t i) { return i < FText.size() ? FText[i] : '\0'; };
  size_t start = FPos;
  if (at(FPos) == '-') ++FPos;
  if (at(FPos) == '$') {
    // Hexadecimal numbers return early, because letters that mean an exponent or a suffix
    // elsewhere are digits here.
    ++FPos;
    while (isHexDigit(at(FPos))) ++FPos;
    FTokenText = FText.substr(start, FPos - start);
    FToken = toInteger;
    return;
  }
  bool isFloat = false;
  while (isDecimalDigit(at(FPos))) ++FPos;
  // A dot belongs to the number only when a digit follows.
  if (at(FPos) == '.' && isDecimalDigit(at(FPos + 1))) {
    isFloat = true;
    ++FPos;
    while (isDecimalDigit(at(FPos))) ++FPos;
  }
  char e = at(FPos);
  if ((e == 'e' || e == 'E') &&
      (isDecimalDigit(at(FPos + 1)) || ((at(FPos + 1) == '+' || at(FPos + 1) == '-') && isDecimalDigit(at(FPos + 2))))) {
    isFloat = true;
    // Passes the 'e' and the character after it, which is a sign or the first digit of the
    // exponent; both were checked above.
    FPos += 2;
    while (isDecimalDigit(at(FPos))) ++FPos;
  }
  FTokenText = FText.substr(start, FPos - start);
  // Setting this bit lowers a letter's case. A suffix counts only if no further identifier
  // character follows, so "12d" is a float of kind 'd' whose text is "12".
  char suffix = static_cast<char>(at(FPos) | 0x20);
  if ((suffix == 's' || suffix == 'c' || suffix == 'd') && !isIdentChar(at(FPos + 1))) {
    FFloatType = suffix;
    ++FPos;
    isFloat = true;
  }
  FToken = isFloat ? toFloat : toInteger;
}

// Extends the current symbol over directly attached parts, so "Font" grows to "Font.Size". The
// scan position moves with it, and NextToken then continues after the last part.
std::string TParser::TokenComponentIdent() {
  CheckToken(toSymbol);
  auto at = [this](size_t i) { return i < FText.size() ? FText[i] : '\0'; };
  while (at(FPos) == '.' && isIdentStart(at(FPos + 1))) {
    size_t start = ++FPos;
    while (isIdentChar(at(FPos))) ++FPos;
    FTokenText += "." + FText.substr(start, FPos - start);
  }
  return FTokenText;
}

Int64 TParser::TokenInt() const {
  // A float token is accepted and loses its fraction.
  if (FToken != toInteger) return static_cast<Int64>(TokenFloat());
  const std::string& t = FTokenText;
  bool negative = !t.empty() && t[0] == '-';
  size_t i = negative ? 1 : 0;
  uint64_t value = 0;
  if (i < t.size() && t[i] == '$') {
    // Sixteen hexadecimal digits fill 64 bits; more would silently lose the upper ones.
    if (t.size() - i - 1 > 16) throw EParserError(Format(SParseError, FTokenLine, Format(SInvalidNumber, t)));
    for (++i; i < t.size(); ++i) value = value * 16 + static_cast<uint64_t>(hexValue(t[i]));
    // The sign is applied after the digits, so "-$10" is -16.
    return negative ? -static_cast<Int64>(value) : static_cast<Int64>(value);
  }
  Int64 v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // Both conditions are needed: one catches numbers out of range, the other text that was only
  // partly converted.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size())
    throw EParserError(Format(SParseError, FTokenLine, Format(SInvalidNumber, t)));
  return v;
}

Extended TParser::TokenFloat() const {
  if (FToken == toInteger) return static_cast<Extended>(TokenInt());
  long double v = 0;
  // Converts with a '.' whatever the user's locale, so descriptions read the same on all systems.
  auto r = std::from_chars(FTokenText.data(), FTokenText.data() + FTokenText.size(), v);
  if (r.ec != std::errc() || r.ptr != FTokenText.data() + FTokenText.size())
    throw EParserError(Format(SParseError, FTokenLine, Format(SInvalidNumber, FTokenText)));
  return v;
}

std::string TParser::TokenString() const {
  // Characters beyond cp1252 are replaced here; TokenWideString keeps them.
  if (FToken == toWString) return utf16ToAnsi(FTokenWide);
  return FTokenText;
}

std::u16string TParser::TokenWideString() const {
  if (FToken == toString || FToken == toWString) return FTokenWide;
  return ansiToUtf16(FTokenText);
}

// Works on the raw text and not on tokens, since digits like "0A1E" would be split up. Call it
// while '{' is the current token; it stops just past '}', and the caller has to fetch the next
// token.
void TParser::HexToBinary(TStream* Stream) {
  std::string bytes;
  for (;;) {
    skipBlanks();
    char c = FPos < FText.size() ? FText[FPos] : '\0';
    if (c == '}') break;
    char d = FPos + 1 < FText.size() ? FText[FPos + 1] : '\0';
    // The two digits of a byte must stand together, while blanks between bytes are fine. The end
    // of the text also fails this test, so an unclosed block ends in an error.
    if (!isHexDigit(c) || !isHexDigit(d)) {
      // Hex blocks span many lines, so the error names the line of the bad digit and not that of
      // the opening brace.
      FTokenLine = FLine;
      Error(SInvalidBinary);
    }
    bytes += static_cast<char>(hexValue(c) * 16 + hexValue(d));
    FPos += 2;
  }
  ++FPos;  // the '}'
  if (!bytes.empty()) Stream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

// =======================================================================================
// Text form <-> binary form.

namespace {

// --- Numbers in the text form.

// Renders the shortest scientific form "d.ddde+xx" of a number as the text form writes
// it: positional notation for exponents from -5 to 17, "d.dddE<exp>" beyond; always with
// a '.' or an exponent, so that it reads back as a float.
std::string renderNumber(const char* first, const char* last) {
  // "1e+02" becomes "100.0", "2.5e-03" becomes "0.0025" and "1e+20" becomes "1.0E20".
  std::string s(first, last);
  if (s.find_first_of("0123456789") == std::string::npos) return s;  // inf, nan
  std::string sign;
  if (s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  size_t e = s.find('e');
  // Relies on an exponent being present, which the scientific format guarantees for finite
  // numbers.
  int exp10 = std::stoi(s.substr(e + 1));
  std::string digits;
  for (char c : s.substr(0, e))
    if (isDecimalDigit(c)) digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // A negative zero keeps its sign.
  if (digits == "0") return sign + "0.0";
  if (exp10 >= -5 && exp10 < 18) {
    std::string intPart, fracPart;
    if (exp10 >= 0) {
      size_t n = static_cast<size_t>(exp10) + 1;
      // The digits are padded up to the decimal point: digit 1 with exponent 2 needs three places,
      // giving 100.
      if (digits.size() < n) digits.append(n - digits.size(), '0');
      intPart = digits.substr(0, n);
      fracPart = digits.substr(n);
    } else {
      intPart = "0";
      // Exponent -3 puts two zeros after the point ahead of the digits.
      fracPart = std::string(static_cast<size_t>(-exp10 - 1), '0') + digits;
    }
    return sign + intPart + "." + (fracPart.empty() ? "0" : fracPart);
  }
  std::string mantissa = digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : "0");
  return sign + mantissa + "E" + std::to_string(exp10);
}

template <class F> std::string shortestText(F value) {
  char buf[64];
  // Without a precision, to_chars gives the fewest digits that read back to the same value of this
  // type, which is why callers choose the type with care.
  auto r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific);
  return renderNumber(buf, r.ptr);
}

// An Extended value: the shortest text that reads back to it, or, when the value is
// exactly a double (as most stored floats are), the shortest text of that double.
std::string extendedText(long double v) {
  // An extended holding the double nearest to 0.1 would need about twenty digits to be exact as an
  // extended; as a double it prints as "0.1".
  double d = static_cast<double>(v);
  if (static_cast<long double>(d) == v) return shortestText(d);
  return shortestText(v);
}

std::string streamedCurrencyText(Currency c) {
  Int64 v = c.Value;
  bool negative = v < 0;
  // Negated as unsigned, which also works for the lowest 64-bit value, whose positive counterpart
  // does not exist.
  uint64_t m = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  std::string frac = std::to_string(m % 10000);
  // Leading zeros of the four decimals are restored before trailing ones go: -500 gives remainder
  // 500, then "0500", then "05", and the result is "-0.05".
  frac = std::string(4 - frac.size(), '0') + frac;
  while (frac.size() > 1 && frac.back() == '0') frac.pop_back();
  return (negative ? "-" : "") + std::to_string(m / 10000) + "." + frac;
}

// --- Strings in the text form.

constexpr size_t kStringPieceLength = 64;

template <class Unit> std::string quotePiece(const Unit* data, size_t count) {
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < count; ++i) {
    // Made unsigned at the unit's own width first, so byte 0xE9 gives #233 and not a huge
    // sign-extended number.
    auto code = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Unit>>(data[i]));
    // Only printable ASCII is quoted; the rest is written as codes, so the output does not depend
    // on an encoding. It's followed by a carriage return becomes 'It''s'#13.
    if (code >= 32 && code <= 126) {
      if (!quoted) {
        out += '\'';
        quoted = true;
      }
      out += static_cast<char>(code);
      if (code == '\'') out += '\'';
    } else {
      if (quoted) {
        out += '\'';
        quoted = false;
      }
      out += '#' + std::to_string(code);
    }
  }
  if (quoted) out += '\'';
  return out.empty() ? "''" : out;
}

template <class Str> std::vector<std::string> stringPieces(const Str& s) {
  std::vector<std::string> pieces;
  // The first pass runs for an empty string too, so there is at least one piece. A text of 130
  // units gives pieces of 64, 64 and 2.
  for (size_t i = 0; i == 0 || i < s.size(); i += kStringPieceLength)
    pieces.push_back(quotePiece(s.data() + i, std::min(kStringPieceLength, s.size() - std::min(i, s.size()))));
  return pieces;
}

const char* const EOL = "\r\n";

// Translates token by token with a TReader used for its raw value methods alone; no component is
// created and no class has to be known.
class BinaryToText {
public:
  BinaryToText(TStream* input, TStream* output) : reader_(input), output_(output) {}

  void Run() {
    reader_.ReadSignature();
    convertObject("");
    // Written in one go at the end, so damaged input raises its error before the output is
    // touched.
    output_->WriteBuffer(text_.data(), static_cast<Integer>(text_.size()));
  }

private:
  void convertObject(const std::string& indent) {
    // Objects and values share one counter, which limits their combined nesting.
    DepthGuard depth(depth_);
    TFilerFlags flags;
    Integer position = 0;
    reader_.ReadPrefix(flags, position);
    std::string className = reader_.ReadStr();
    std::string objectName = reader_.ReadStr();
    text_ += indent;
    // Keyword, optional name and colon, class, optional position in brackets: the header line that
    // TextToBinary takes apart again.
    if (flags.Contains(ffInline)) text_ += "inline ";
    else if (flags.Contains(ffInherited)) text_ += "inherited ";
    else text_ += "object ";
    if (!objectName.empty()) text_ += objectName + ": ";
    text_ += className;
    if (flags.Contains(ffChildPos)) text_ += " [" + std::to_string(position) + "]";
    text_ += EOL;
    while (!reader_.EndOfList()) convertProperty(indent + "  ");
    reader_.ReadListEnd();
    while (!reader_.EndOfList()) convertObject(indent + "  ");
    reader_.ReadListEnd();
    text_ += indent + "end" + EOL;
  }

  void convertProperty(const std::string& indent) {
    text_ += indent + reader_.ReadStr() + " =";
    std::string inner = indent + "  ";
    // Strings are handled here and not in convertValue, because a text of several pieces starts on
    // a line of its own below the property name.
    if (isStringValue(reader_.NextValue())) {
      std::vector<std::string> pieces = readStringPieces();
      if (pieces.size() == 1) text_ += " " + pieces[0];
      else text_ += EOL + inner + joinPieces(pieces, inner);
    } else {
      text_ += " ";
      convertValue(inner);
    }
    text_ += EOL;
  }

  std::vector<std::string> readStringPieces() {
    TValueType t = reader_.NextValue();
    // Byte strings are split as bytes and wide ones as UTF-16 units, so characters above 255
    // survive as codes.
    if (t == vaString || t == vaLString) return stringPieces(reader_.ReadString());
    return stringPieces(reader_.ReadWideStringUnits());
  }

  static std::string joinPieces(const std::vector<std::string>& pieces, const std::string& indent) {
    std::string s;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (i) s += std::string(" +") + EOL + indent;
      s += pieces[i];
    }
    return s;
  }

  // Appends the next value; lines after the first start with indent.
  void convertValue(const std::string& indent) {
    DepthGuard depth(depth_);
    // Peeked, because some branches hand over to readers that consume the tag and the others
    // consume it themselves.
    TValueType t = reader_.NextValue();
    switch (t) {
      case vaList:
        reader_.ReadValue();
        text_ += "(";
        while (!reader_.EndOfList()) {
          text_ += EOL + indent;
          // A long string item continues on lines of the item's own indent.
          if (isStringValue(reader_.NextValue())) text_ += joinPieces(readStringPieces(), indent);
          else convertValue(indent + "  ");
        }
        reader_.ReadListEnd();
        text_ += ")";
        break;
      case vaInt8: case vaInt16: case vaInt32: case vaInt64:
        // ReadInt64 covers the four widths; the width itself is not recorded, as the writer
        // chooses it again from the value.
        text_ += std::to_string(reader_.ReadInt64());
        break;
      case vaExtended:
        text_ += extendedText(reader_.ReadFloat());
        break;
      case vaSingle:
        // The suffixes s, c and d preserve the kind of float, which the digits alone would not
        // show. An extended value goes without one.
        text_ += shortestText(reader_.ReadSingle()) + "s";
        break;
      case vaCurrency:
        text_ += streamedCurrencyText(reader_.ReadCurrency()) + "c";
        break;
      case vaDate:
        text_ += shortestText(reader_.ReadDate()) + "d";
        break;
      case vaString: case vaLString: case vaWString: case vaUTF8String:
        text_ += joinPieces(readStringPieces(), indent);
        break;
      case vaIdent: case vaFalse: case vaTrue: case vaNil: case vaNull:
        text_ += reader_.ReadIdent();
        break;
      case vaBinary: {
        reader_.ReadValue();
        Integer n = 0;
        reader_.Read(&n, 4);
        // The length is checked against what is left in the stream before memory is set aside for
        // it.
        if (n < 0 || n > reader_.Stream()->Size() - reader_.Position()) throw EReadError(SReaderReadError);
        std::string bytes(static_cast<size_t>(n), '\0');
        if (n) reader_.Read(bytes.data(), n);
        static const char hex[] = "0123456789ABCDEF";
        text_ += "{";
        // Each line shows up to 32 bytes, as 64 digits. The upper half of a byte comes first, so
        // 0x3F is "3F".
        for (size_t i = 0; i < bytes.size(); i += 32) {
          text_ += EOL + indent;
          for (size_t j = i; j < std::min(bytes.size(), i + 32); ++j) {
            auto b = static_cast<unsigned char>(bytes[j]);
            text_ += hex[b >> 4];
            text_ += hex[b & 15];
          }
        }
        text_ += "}";
        break;
      }
      case vaSet: {
        reader_.ReadValue();
        text_ += "[";
        bool first = true;
        for (std::string name = reader_.ReadStr(); !name.empty(); name = reader_.ReadStr()) {
          if (!first) text_ += ", ";
          text_ += name;
          first = false;
        }
        text_ += "]";
        break;
      }
      case vaCollection:
        reader_.ReadValue();
        text_ += "<";
        while (!reader_.EndOfList()) {
          text_ += EOL + indent + "item";
          // The order number is optional in the stream and appears in brackets only if it was
          // stored.
          if (isIntegerValue(reader_.NextValue())) text_ += " [" + std::to_string(reader_.ReadInt64()) + "]";
          text_ += EOL;
          reader_.ReadListBegin();
          while (!reader_.EndOfList()) convertProperty(indent + "  ");
          reader_.ReadListEnd();
          text_ += indent + "end";
        }
        reader_.ReadListEnd();
        text_ += ">";
        break;
      default:
        throw EReadError(SInvalidPropertyValue);
    }
  }

  TReader reader_;
  TStream* output_;
  std::string text_;
  int depth_ = 0;
};

class TextToBinary {
public:
  // The parser reads the entire input and scans its first token right here, before Run writes
  // anything.
  TextToBinary(TStream* input, TStream* output) : parser_(input), writer_(output) {}

  void Run() {
    writer_.WriteSignature();
    convertObject();
  }

  // The class name of the root the text describes (for resource names); the parser is
  // left on the first token.
  static std::string RootClassName(TStream* input) {
    // The parser consumes the stream to its end, so the position is remembered and put back for
    // the conversion that follows.
    Int64 start = input->Position();
    TParser parser(input);
    input->SetPosition(start);
    if (!parser.TokenSymbolIs("object") && !parser.TokenSymbolIs("inherited") && !parser.TokenSymbolIs("inline"))
      parser.Error(Format(SSymbolExpected, std::string("object")));
    parser.NextToken();
    parser.CheckToken(toSymbol);
    // Taken as the class name until a colon shows that it was the object's name: "object Form1:
    // TForm1" gives TForm1, "object TForm1" gives the same.
    std::string name = parser.TokenString();
    if (parser.NextToken() == ':') {
      parser.NextToken();
      parser.CheckToken(toSymbol);
      name = parser.TokenString();
    }
    return name;
  }

private:
  bool atObjectKeyword() const {
    return parser_.TokenSymbolIs("object") || parser_.TokenSymbolIs("inherited") || parser_.TokenSymbolIs("inline");
  }

  void convertObject() {
    // The counter is not reduced on errors, since an error ends the conversion.
    if (++depth_ > kMaxDepth) parser_.Error(SInvalidImage);
    TFilerFlags flags;
    if (parser_.TokenSymbolIs("inherited")) flags.Include(ffInherited);
    else if (parser_.TokenSymbolIs("inline")) flags.Include(ffInline);
    else if (!parser_.TokenSymbolIs("object")) parser_.Error(Format(SSymbolExpected, std::string("object")));
    parser_.NextToken();
    parser_.CheckToken(toSymbol);
    // Provisionally the class name; if a colon follows, it moves to the object name and the next
    // symbol is the class.
    std::string className = parser_.TokenString();
    std::string objectName;
    if (parser_.NextToken() == ':') {
      parser_.NextToken();
      parser_.CheckToken(toSymbol);
      objectName = className;
      className = parser_.TokenString();
      parser_.NextToken();
    }
    Integer position = 0;
    if (parser_.Token() == '[') {
      parser_.NextToken();
      parser_.CheckToken(toInteger);
      position = static_cast<Integer>(parser_.TokenInt());
      parser_.NextToken();
      parser_.CheckToken(']');
      parser_.NextToken();
      // The position is written only because this flag is set; WritePrefix ignores the number
      // otherwise.
      flags.Include(ffChildPos);
    }
    writer_.WritePrefix(flags, position);
    writer_.WriteStr(className);
    writer_.WriteStr(objectName);
    while (!parser_.TokenSymbolIs("end") && !atObjectKeyword()) convertProperty();
    writer_.WriteListEnd();
    while (!parser_.TokenSymbolIs("end")) {
      // After the first child only further children or "end" may come. A property at this point is
      // an error, as the binary form has its property list closed by now.
      if (!atObjectKeyword()) parser_.Error(Format(SSymbolExpected, std::string("end")));
      convertObject();
    }
    writer_.WriteListEnd();
    parser_.NextToken();
    --depth_;
  }

  void convertProperty() {
    // Names may be dotted, and the whole path is stored as one string.
    std::string name = parser_.TokenComponentIdent();
    parser_.NextToken();
    parser_.CheckToken('=');
    parser_.NextToken();
    writer_.WriteStr(name);
    convertValue();
  }

  void convertValue() {
    if (++depth_ > kMaxDepth) parser_.Error(SInvalidImage);
    switch (parser_.Token()) {
      case toString: case toWString: {
        // Both versions are gathered, because a later piece may turn out to be wide; then the
        // whole value is stored as UTF-16 and otherwise as bytes.
        std::u16string wide = parser_.TokenWideString();
        std::string narrow = parser_.TokenString();
        bool isWide = parser_.Token() == toWString;
        while (parser_.NextToken() == '+') {
          parser_.NextToken();
          // Tested by hand because either string kind will do; CheckToken is called just for its
          // message.
          if (parser_.Token() != toString && parser_.Token() != toWString) parser_.CheckToken(toString);
          isWide = isWide || parser_.Token() == toWString;
          wide += parser_.TokenWideString();
          narrow += parser_.TokenString();
        }
        if (isWide) writer_.WriteWideString(wide);
        else writer_.WriteString(narrow);
        break;
      }
      case toInteger:
        writer_.WriteInteger(parser_.TokenInt());
        parser_.NextToken();
        break;
      case toFloat:
        writeFloat();
        parser_.NextToken();
        break;
      case '[':
        parser_.NextToken();
        writer_.WriteValue(vaSet);
        if (parser_.Token() != ']') {
          for (;;) {
            parser_.CheckToken(toSymbol);
            writer_.WriteStr(parser_.TokenString());
            if (parser_.NextToken() != ',') break;
            parser_.NextToken();
          }
        }
        parser_.CheckToken(']');
        writer_.WriteStr("");
        parser_.NextToken();
        break;
      case '(':
        parser_.NextToken();
        writer_.WriteListBegin();
        while (parser_.Token() != ')') {
          // Reports the missing parenthesis when the text ends inside a list.
          if (parser_.Token() == toEOF) parser_.CheckToken(')');
          convertValue();
        }
        writer_.WriteListEnd();
        parser_.NextToken();
        break;
      case '{': {
        TMemoryStream bytes;
        // Must run while '{' is still the current token, as the digits are taken from the raw text
        // after it.
        parser_.HexToBinary(&bytes);
        // A count of 0 makes CopyFrom take the whole source from its start, although the source
        // stands at its end after writing.
        writer_.WriteBinary([&bytes](TStream* s) { s->CopyFrom(&bytes, 0); });
        parser_.NextToken();
        break;
      }
      case '<':
        parser_.NextToken();
        writer_.WriteValue(vaCollection);
        while (parser_.Token() != '>') {
          parser_.CheckTokenSymbol("item");
          parser_.NextToken();
          // The optional order number is passed on as a tagged integer ahead of the item's list,
          // where ReadCollection looks for it.
          if (parser_.Token() == '[') {
            parser_.NextToken();
            parser_.CheckToken(toInteger);
            writer_.WriteInteger(parser_.TokenInt());
            parser_.NextToken();
            parser_.CheckToken(']');
            parser_.NextToken();
          }
          writer_.WriteListBegin();
          while (!parser_.TokenSymbolIs("end")) convertProperty();
          writer_.WriteListEnd();
          parser_.NextToken();
        }
        writer_.WriteListEnd();
        parser_.NextToken();
        break;
      case toSymbol:
        // Covers constants, method names, references such as "Form2.Edit1", and words like True or
        // nil, which WriteIdent turns into tags.
        writer_.WriteIdent(parser_.TokenComponentIdent());
        parser_.NextToken();
        break;
      default:
        parser_.Error(SInvalidPropertyValue);
    }
    --depth_;
  }

  // Floats with a suffix keep their kind; the text is parsed in the kind's own precision.
  void writeFloat() {
    std::string text = parser_.TokenString();
    auto parse = [&](auto& v) {
      auto r = std::from_chars(text.data(), text.data() + text.size(), v);
      // The number must be in range for its kind and use up the whole text.
      if (r.ec != std::errc() || r.ptr != text.data() + text.size()) parser_.Error(Format(SInvalidNumber, text));
    };
    switch (parser_.FloatType()) {
      case 's': {
        float v = 0;
        parse(v);
        writer_.WriteSingle(v);
        break;
      }
      case 'c': {
        TFormatSettings settings;
        // Fixed to '.', as the text form does not follow the user's regional settings.
        settings.DecimalSeparator = '.';
        Currency v;
        if (!TextToFloat(text.c_str(), static_cast<void*>(&v), fvCurrency, settings))
          parser_.Error(Format(SInvalidNumber, text));
        writer_.WriteCurrency(v);
        break;
      }
      case 'd': {
        double v = 0;
        parse(v);
        writer_.WriteDate(v);
        break;
      }
      default:
        // Without a suffix the value is kept as an extended.
        writer_.WriteFloat(parser_.TokenFloat());
    }
  }

  TParser parser_;
  TWriter writer_;
  int depth_ = 0;
};

bool startsWithKeyword(const std::string& text, size_t pos, const char* keyword) {
  size_t n = std::strlen(keyword);
  if (text.size() < pos + n || !SameText(text.substr(pos, n), keyword)) return false;
  // The keyword has to end there, so "objects" is not taken for "object".
  return text.size() == pos + n || !isIdentChar(text[pos + n]);
}

}  // namespace

void ObjectBinaryToText(TStream* Input, TStream* Output) { BinaryToText(Input, Output).Run(); }

void ObjectTextToBinary(TStream* Input, TStream* Output) { TextToBinary(Input, Output).Run(); }

void ObjectResourceToText(TStream* Input, TStream* Output) {
  Input->ReadResHeader();
  ObjectBinaryToText(Input, Output);
}

void ObjectTextToResource(TStream* Input, TStream* Output) {
  // Leaves Input where it was, so the text can be parsed a second time for the conversion itself.
  std::string resName = TextToBinary::RootClassName(Input);
  Integer fixup = 0;
  Output->WriteResourceHeader(resName, fixup);
  ObjectTextToBinary(Input, Output);
  Output->FixupResourceHeader(fixup);
}

// Looks at up to 64 bytes and puts the stream back where it was. A text whose keyword comes later
// than that, after many blanks, is reported as unknown.
TStreamOriginalFormat TestStreamFormat(TStream* Stream) {
  Int64 start = Stream->Position();
  std::string head(64, '\0');
  head.resize(static_cast<size_t>(Stream->Read(head.data(), static_cast<Integer>(head.size()))));
  Stream->SetPosition(start);
  if (head.size() >= 4 && std::memcmp(head.data(), kSignature, 4) == 0) return sofBinary;
  // The start of a resource header: the 0xFF mark and type 10 in two bytes. Length is given
  // explicitly because the bytes include a null.
  if (head.size() >= 3 && head.compare(0, 3, std::string("\xFF\x0A\x00", 3)) == 0) return sofBinary;
  // A UTF-8 mark is stepped over before blanks, as the parser does.
  size_t pos = head.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (pos < head.size() && head[pos] != '\0' && static_cast<unsigned char>(head[pos]) <= ' ') ++pos;
  if (startsWithKeyword(head, pos, "object") || startsWithKeyword(head, pos, "inherited") ||
      startsWithKeyword(head, pos, "inline"))
    return sofText;
  return sofUnknown;
}

// =======================================================================================
// Descriptions in resources and files.

HINSTANCE FindClassHInstance(TClass) { return GetModuleHandleA(nullptr); }

HINSTANCE FindResourceHInstance(HINSTANCE Instance) { return Instance; }

namespace {

// Reads a description in either form from Stream (at its position) into Instance.
TComponent* readAnyForm(TStream* stream, TComponent* instance) {
  switch (TestStreamFormat(stream)) {
    case sofText: {
      TMemoryStream binary;
      // Text goes through the binary form in memory, so there is a single code path that builds
      // components.
      ObjectTextToBinary(stream, &binary);
      binary.SetPosition(0);
      return binary.ReadComponent(instance);
    }
    default: {
      Byte first = 0;
      Int64 start = stream->Position();
      // Data starting with 0xFF has a resource header to get past. Anything else goes to
      // ReadComponent, whose signature check rejects unknown formats.
      if (stream->Read(&first, 1) == 1 && first == 0xFF) {
        stream->SetPosition(start);
        return stream->ReadComponentRes(instance);
      }
      stream->SetPosition(start);
      return stream->ReadComponent(instance);
    }
  }
}

// Reads the RCDATA resource ResName of the module into Instance; false when the module
// has no such resource.
bool readComponentResource(const std::string& resName, HINSTANCE module, TComponent*& instance) {
  // Checked up front, so a class without a description gives false and not an exception.
  if (!module || !FindResourceA(module, resName.c_str(), rcData())) return false;
  TResourceStream stream(module, resName, rcData());
  // In and out: a null instance is replaced by the component that was created.
  instance = readAnyForm(&stream, instance);
  return true;
}

}  // namespace

bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor) {
  // Ancestors first, so that each description finds what its ancestors built.
  std::vector<TClass> chain;
  // Collected from the actual class upwards, leaving out RootAncestor and TComponent, and then
  // processed in reverse.
  for (TClass c = Instance->ClassType(); c && c != RootAncestor && c != TComponent::StaticClass(); c = c->ClassParent())
    chain.push_back(c);
  bool found = false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // A local copy, because the call below assigns to the pointer it is given.
    TComponent* instance = Instance;
    if (readComponentResource((*it)->ClassName(), FindResourceHInstance(FindClassHInstance(*it)), instance))
      found = true;
  }
  // True if at least one class in the chain had a description; classes without one are passed
  // over.
  return found;
}

TComponent* ReadComponentRes(const std::string& ResName, TComponent* Instance) {
  HINSTANCE module = FindResourceHInstance(Instance ? FindClassHInstance(Instance->ClassType())
                                                    : GetModuleHandleA(nullptr));
  // Instance is updated by the call, so a component created for a null argument is what gets
  // returned.
  if (!readComponentResource(ResName, module, Instance)) throw EResNotFound(Format(SReaderResNotFound, ResName));
  return Instance;
}

TComponent* ReadComponentResEx(HINSTANCE HInstance, const std::string& ResName) {
  TComponent* instance = nullptr;
  if (!readComponentResource(ResName, HInstance, instance)) throw EResNotFound(Format(SReaderResNotFound, ResName));
  return instance;
}

TComponent* ReadComponentResFile(const std::string& FileName, TComponent* Instance) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  return stream.ReadComponentRes(Instance);
}

void WriteComponentResFile(const std::string& FileName, TComponent* Instance) {
  // The entry is named after the instance's class, the same name that InitInheritedComponent looks
  // for.
  SaveFileWhole(FileName, [Instance](TStream* stream) { stream->WriteComponentRes(Instance->ClassName(), Instance); });
}

// =======================================================================================
// Integer identifiers.

namespace {
struct IntegerConsts {
  PTypeInfo Type;
  TIdentToInt ToInt;
  TIntToIdent ToIdent;
};
std::vector<IntegerConsts>& integerConsts() {
  static std::vector<IntegerConsts> list;
  return list;
}
const IntegerConsts* findIntegerConsts(PTypeInfo type) {
  const auto& list = integerConsts();
  // Searched from the end, so the latest registration for a type wins. The pointer returned is
  // good only until the list changes, and callers copy what they need at once.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->Type == type) return &*it;
  return nullptr;
}
}  // namespace

bool IdentToInt(const std::string& Ident, Integer& Int, const TIdentMapEntry* Map, size_t Count) {
  // Case is ignored and the first match counts. Without a match Int is left as it was.
  for (size_t i = 0; i < Count; ++i)
    if (SameText(Map[i].Name, Ident)) {
      Int = Map[i].Value;
      return true;
    }
  return false;
}

bool IntToIdent(Integer Int, std::string& Ident, const TIdentMapEntry* Map, size_t Count) {
  for (size_t i = 0; i < Count; ++i)
    if (Map[i].Value == Int) {
      Ident = Map[i].Name;
      return true;
    }
  return false;
}

void RegisterIntegerConsts(PTypeInfo IntegerType, TIdentToInt IdentToIntFn, TIntToIdent IntToIdentFn) {
  integerConsts().push_back({IntegerType, std::move(IdentToIntFn), std::move(IntToIdentFn)});
}

TIdentToInt FindIdentToInt(PTypeInfo AIntegerType) {
  const IntegerConsts* c = findIntegerConsts(AIntegerType);
  // An empty function means nothing is registered for the type; callers test it before the call.
  return c ? c->ToInt : TIdentToInt();
}

TIntToIdent FindIntToIdent(PTypeInfo AIntegerType) {
  const IntegerConsts* c = findIntegerConsts(AIntegerType);
  return c ? c->ToIdent : TIntToIdent();
}

// =======================================================================================
// Exceptions in callbacks.

std::function<void(const Exception& E)> ApplicationHandleExceptionHook;

namespace {

void showExceptionDefault(const Exception& e) {
  // EAbort ends an operation quietly, so no message is shown for it.
  if (dynamic_cast<const EAbort*>(&e)) return;
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string title = ChangeFileExt(ExtractFileName(path), "");
  std::string message = e.Message();
  // Adds a full stop if the last byte ranks above '.', as letters and digits do: "Access denied"
  // becomes "Access denied." while text ending in '.' or '!' stays. The cast puts accented letters
  // on the same side.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
  MessageBoxA(nullptr, message.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void reportException(const Exception& e) {
  // An installed hook takes over completely, and the message box is then not shown.
  if (ApplicationHandleExceptionHook) ApplicationHandleExceptionHook(e);
  else showExceptionDefault(e);
}

}  // namespace

void handleCallbackException() noexcept {
  // To be called from within a catch block. Rethrowing without a current exception would end the
  // program, so that case is ruled out first.
  if (!std::current_exception()) return;
  try {
    try {
      // Rethrown so that the clauses below can sort it by type; exceptions of other origins are
      // wrapped, and the hook has one type to deal with.
      throw;
    } catch (const Exception& e) {
      reportException(e);
    } catch (const std::exception& e) {
      reportException(Exception(e.what()));
    } catch (...) {
      reportException(Exception(SUnknownException));
    }
  } catch (...) {
    // The handler itself failed; nothing further can be done inside a callback.
  }
}

// =======================================================================================
// Utility windows and object instances.

LRESULT rtl_detail::callWndMethod(const TWndMethod& method, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Packs the arguments into a message record, lets the method answer through Result and returns
  // it. An exception is reported here, because it must not travel through Windows back to the
  // message loop; the result is then whatever was set before.
  TMessage message;
  message.Msg = msg;
  message.WParam = wParam;
  message.LParam = lParam;
  message.Result = 0;
  try {
    method(message);
  } catch (...) {
    handleCallbackException();
  }
  return message.Result;
}

namespace {
using rtl_detail::callWndMethod;

const char* const kUtilWindowClass = "RtlUtilityWindow";
bool utilClassRegistered = false;

LRESULT CALLBACK utilWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  // Messages sent during creation arrive before the method is attached, and those sent during
  // destruction after it is detached; both get default handling, as do windows allocated without a
  // method.
  if (!method || !*method) return DefWindowProcA(wnd, msg, wParam, lParam);
  TWndMethod call = *method;  // the method may deallocate its window
  return callWndMethod(call, wnd, msg, wParam, lParam);
}

void registerUtilClass() {
  if (utilClassRegistered) return;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = utilWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kUtilWindowClass;
  // Resets the thread's error value, so what is read after a failure stems from this call.
  SetLastError(ERROR_SUCCESS);
  if (!RegisterClassA(&wc)) {
    const DWORD error = GetLastError();
    // An existing class of this name is accepted as success; other errors are raised, and the flag
    // then stays false so that a later call tries again.
    if (error != ERROR_CLASS_ALREADY_EXISTS) RaiseOSError("RegisterClassA (utility window class)", error);
  }
  utilClassRegistered = true;
}

}  // namespace

// Creates a window that is never made visible and serves to receive messages. Pair it with
// DeallocateHWnd, which also releases the method stored for it.
HWND AllocateHWnd(TWndMethod Method) {
  registerUtilClass();
  SetLastError(ERROR_SUCCESS);
  HWND wnd = CreateWindowExA(WS_EX_TOOLWINDOW, kUtilWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  if (!wnd) RaiseOSError("CreateWindowExA (utility window)", GetLastError());
  // The heap copy is owned by the window through its user data slot until DeallocateHWnd deletes
  // it.
  if (Method) SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TWndMethod(Method)));
  return wnd;
}

void DeallocateHWnd(HWND Wnd) {
  if (!Wnd) return;
  // Order matters: fetch the method, detach it so that messages during destruction take the
  // default path, destroy the window, and free the method last. Windows lets only the thread that
  // created a window destroy it.
  auto* method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrA(Wnd, GWLP_USERDATA));
  SetWindowLongPtrA(Wnd, GWLP_USERDATA, 0);
  DestroyWindow(Wnd);
  delete method;
}

// =======================================================================================
// Unit end.

void ClassesUnit::Finalize() {
  // Entries go first, then the watcher lets go of the components it still watches and is deleted,
  // so none of them keeps a link to it.
  globalFixups().clear();
  if (FreeWatcher* w = fixupWatcherCell()) {
    w->UnwatchAll();
    fixupWatcherCell() = nullptr;
    delete w;
  }
  findGlobalProcs().clear();
  integerConsts().clear();
  if (utilClassRegistered) {
    // Windows refuses to unregister a class while windows of it exist, so utility windows should
    // have been deallocated by now.
    UnregisterClassA(kUtilWindowClass, GetModuleHandleA(nullptr));
    utilClassRegistered = false;
  }
}
