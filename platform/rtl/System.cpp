/*
 * Implements the runtime type system behind TObject: class descriptors linked to their parents,
 * the object life cycle, interface lookup, a registry of classes by name, and the error and
 * arithmetic helpers that raise the exception classes. Lookups of methods, fields, interfaces and
 * message handlers start at a class's own descriptor and climb the parent chain, so the nearest
 * class wins. Objects reach their descriptor through ClassType(), which is how Dispatch and
 * GetInterface find their entries. The registry and the list of implemented classes are
 * process-wide and take no lock here. Descriptors are compared by address, while names are
 * compared without regard to case.
 */
#include "platform/rtl/System.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/rtl/TypInfo.h"

// ---------------------------------------------------------------------------------------
// Class descriptors.

TClassDesc::TClassDesc(const char* name, TClass parent, Constructor ctor, size_t instanceSize,
                       const std::type_info& constructorArg)
    : name_(name), parent_(parent), ctor_(ctor), size_(instanceSize), ctorArg_(&constructorArg) {}

TClassDesc::~TClassDesc() = default;

// A class inherits from itself here, since the walk starts at this descriptor. A null argument
// gives false, because the loop ends before null is compared.
bool TClassDesc::InheritsFrom(TClass other) const {
  for (TClass c = this; c; c = c->parent_)
    if (c == other) return true;
  return false;
}

// The caller owns the returned object. The argument is passed untyped to the stored constructor
// function, so it must be what that constructor expects.
TObject* TClassDesc::CreateInstance(void* arg) const {
  if (!ctor_) throw EAbstractError("Abstract Error: cannot create an instance of " + name_);
  // Holding the new object in a unique_ptr means that it is destroyed if AfterConstruction throws;
  // ownership passes to the caller only at release().
  std::unique_ptr<TObject> obj(ctor_(arg));
  obj->AfterConstruction();
  return obj.release();
}

// Identifiers (class, property, method and field names) are ASCII and compare without
// regard to case.
static bool sameName(const std::string& a, const std::string& b) {
  // The length test comes first because this form of std::equal reads as many characters from b as
  // a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts to unsigned char are needed because tolower is undefined for negative
           // values other than EOF, which a signed char can hold.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A method listed by a descendant hides an ancestor's method of the same name. An unknown name
// gives null, not an exception.
TMethodCode TClassDesc::MethodAddress(const std::string& name) const {
  for (TClass c = this; c; c = c->parent_)
    for (const auto& m : c->methods_)
      if (sameName(m.Name, name)) return m.Code;
  return nullptr;
}

std::string TClassDesc::MethodName(TMethodCode code) const {
  // Null is what MethodAddress returns for an unknown name, so it maps back to the empty name
  // without a search.
  if (!code) return "";
  for (TClass c = this; c; c = c->parent_)
    for (const auto& m : c->methods_)
      if (m.Code == code) return m.Name;
  return "";
}

// The returned pointer refers into the descriptor's own table, so adding interfaces to that class
// later may invalidate it.
const TClassDesc::InterfaceEntry* TClassDesc::FindInterface(const GUID& iid) const {
  for (TClass c = this; c; c = c->parent_)
    for (const auto& i : c->interfaces_)
      if (IsEqualGUIDs(i.IID, iid)) return &i;
  return nullptr;
}

const TClassDesc::FieldEntry* TClassDesc::FindField(const std::string& name) const {
  for (TClass c = this; c; c = c->parent_)
    for (const auto& f : c->fields_)
      if (sameName(f.Name, name)) return &f;
  return nullptr;
}

// Keeps messages_ sorted by message number with one entry per number, which the binary search in
// FindMessageHandler relies on. With entries 5 and 9, adding 7 inserts between them, while adding
// 9 again replaces its handler.
void TClassDesc::AddMessageHandler(UINT msg, TMessageHandler handler) {
  auto it = std::lower_bound(messages_.begin(), messages_.end(), msg,
                             [](const auto& e, UINT m) { return e.first < m; });
  if (it != messages_.end() && it->first == msg)
    it->second = handler;
  else
    messages_.insert(it, {msg, handler});
}

TMessageHandler TClassDesc::FindMessageHandler(UINT msg) const {
  for (TClass c = this; c; c = c->parent_) {
    auto it = std::lower_bound(c->messages_.begin(), c->messages_.end(), msg,
                               [](const auto& e, UINT m) { return e.first < m; });
    // lower_bound yields the first entry not below msg, which may be a larger number, so equality
    // must be checked before the handler is used.
    if (it != c->messages_.end() && it->first == msg) return it->second;
  }
  return nullptr;
}

void TClassDesc::AddProperty(std::unique_ptr<TPropInfo> prop) {
  // Index is the position in GetPropList (parents first); a property published again by a
  // descendant keeps its ancestor's position.
  TPropList list = GetPropList(this);
  auto same = std::find_if(list.begin(), list.end(), [&](PPropInfo p) { return sameName(p->Name, prop->Name); });
  // If the list so far is A and B, publishing C gets index 2, the list's size, while publishing b
  // again gets B's index, 1. The list must be taken before the push below, or the new property
  // would find itself.
  prop->Index = same != list.end() ? (*same)->Index : static_cast<int>(list.size());
  props_.push_back(std::move(prop));
}

// ---------------------------------------------------------------------------------------
// TObject.

TClass TObject::StaticClass() {
  // Built on the first call and kept for the rest of the run, so its address can serve as the
  // class's identity. The null parent ends every walk that reaches TObject.
  static TClassDesc desc("TObject", nullptr, rtl_detail::ConstructorOf<TObject>(), sizeof(TObject));
  return &desc;
}

bool TObject::ClassNameIs(const std::string& name) const { return sameName(ClassName(), name); }

// The object must have come from new, and must not be touched after this call.
void TObject::Free() { delete this; }

// As a destroying delete, this runs in place of the usual destructor call, so it must itself run
// the hook, the destructor and the release of memory, in that order.
void TObject::operator delete(TObject* obj, std::destroying_delete_t) noexcept {
  // The complete object's address (TObject need not be its first base) is what operator
  // new returned; take it while the dynamic type is still known.
  void* storage = dynamic_cast<void*>(obj);
  // Runs while the object is still whole, so an override can use the derived class's members.
  obj->BeforeDestruction();
  obj->~TObject();
  ::operator delete(storage);
}

void TObject::Dispatch(TMessage& message) { DispatchFrom(ClassType(), message); }

// Runs at most one handler, the nearest one at or above the given class. Passing a class's parent
// therefore skips that class's own handlers, and a null class goes straight to DefaultHandler.
void TObject::DispatchFrom(TClass from, TMessage& message) {
  if (from) {
    if (TMessageHandler h = from->FindMessageHandler(message.Msg)) {
      (this->*h)(message);
      return;
    }
  }
  DefaultHandler(message);
}

// Takes no reference: callers that hand the pointer out, such as QueryInterface and Supports, add
// one themselves. A null obj only asks whether the interface exists.
bool TObject::GetInterface(const GUID& iid, void** obj) const {
  const auto* entry = ClassType()->FindInterface(iid);
  if (!entry) {
    if (obj) *obj = nullptr;
    return false;
  }
  if (obj) *obj = entry->Cast(const_cast<TObject*>(this));
  return true;
}

bool IsEqualGUIDs(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }

// On success with a non-null intf the caller receives a counted reference and must release it. On
// failure *intf is set to null.
bool Supports(TObject* obj, const GUID& iid, void** intf) {
  void* p = nullptr;
  if (!obj || !obj->GetInterface(iid, &p)) {
    if (intf) *intf = nullptr;
    return false;
  }
  if (intf) {
    static_cast<IInterface*>(p)->_AddRef();  // every interface's table starts like IInterface's
    *intf = p;
  }
  return true;
}

// Only asks the question, so the reference count is left alone.
bool Supports(TObject* obj, const GUID& iid) { return obj && obj->GetInterface(iid, nullptr); }

// ---------------------------------------------------------------------------------------
// TInterfacedObject.

RTL_BEGIN_CLASS(TInterfacedObject)
b.Interface<IInterface>();
RTL_END_CLASS

HRESULT STDMETHODCALLTYPE TInterfacedObject::QueryInterface(const ::IID& riid, void** obj) {
  // Checked first because GetInterface accepts a null obj, and a reference would then be added
  // that no one holds.
  if (!obj) return E_POINTER;
  if (GetInterface(riid, obj)) {
    _AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TInterfacedObject::_AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refCount_)); }

ULONG STDMETHODCALLTYPE TInterfacedObject::_Release() {
  // The new count is kept in a local because refCount_ no longer exists once Free has run.
  LONG n = InterlockedDecrement(&refCount_);
  if (n == 0) Free();
  return static_cast<ULONG>(n);
}

// QueryInterface adds a reference on success. It passes to the caller through out, or is released
// at once when out is null, so a mere test leaves the count as it was.
bool Supports(IUnknown* intf, const GUID& iid, void** out) {
  void* p = nullptr;
  bool ok = intf && SUCCEEDED(intf->QueryInterface(iid, &p)) && p;
  if (out) *out = ok ? p : nullptr;
  else if (ok) static_cast<IUnknown*>(p)->Release();
  return ok;
}

bool Supports(IInterface* intf, const GUID& iid, void** out) { return Supports(AsIUnknown(intf), iid, out); }

// ---------------------------------------------------------------------------------------
// Class registry.

namespace {
std::vector<TClass>& registry() {
  static std::vector<TClass> classes;
  return classes;
}
}  // namespace

// Registering the same descriptor twice does nothing, but a different descriptor whose name
// differs at most in case is refused, which keeps GetClass unambiguous.
void RegisterClass(TClass c) {
  if (!c) return;
  auto& r = registry();
  for (TClass e : r) {
    if (e == c) return;
    if (sameName(e->ClassName(), c->ClassName()))
      throw EFilerError("A class named " + c->ClassName() + " already exists");
  }
  r.push_back(c);
}

void RegisterClasses(std::initializer_list<TClass> classes) {
  // If one class is refused, the exception leaves the earlier ones registered.
  for (TClass c : classes) RegisterClass(c);
}

void RegisterClasses(const std::vector<TClass>& classes) {
  for (TClass c : classes) RegisterClass(c);
}

void UnRegisterClasses(const std::vector<TClass>& classes) {
  for (TClass c : classes) UnRegisterClass(c);
}

void UnRegisterClass(TClass c) {
  auto& r = registry();
  // Matches by descriptor address, so a class that was not registered is ignored.
  r.erase(std::remove(r.begin(), r.end(), c), r.end());
}

TClass GetClass(const std::string& name) {
  for (TClass c : registry())
    if (sameName(c->ClassName(), name)) return c;
  return nullptr;
}

// The throwing form of GetClass, for callers that cannot go on without the class.
TClass FindClass(const std::string& name) {
  if (TClass c = GetClass(name)) return c;
  throw EClassNotFound("Class " + name + " not found");
}

namespace {
// Filled while the program starts (before main), so only function pointers are kept: a
// descriptor is made on first use, as everywhere else.
std::vector<TClass (*)()>& listedClasses() {
  static std::vector<TClass (*)()> list;
  return list;
}
}  // namespace

bool rtl_detail::ListClass(TClass (*staticClass)()) {
  listedClasses().push_back(staticClass);
  return true;
}

std::vector<TClass> ImplementedClasses() {
  std::vector<TClass> result;
  // A class implemented in a header is listed once per unit that includes it.
  for (auto fn : listedClasses()) {
    // Calling the stored function creates the descriptor if this is its first use. Repeated
    // entries yield the same address, which the search below filters out while keeping first-seen
    // order.
    TClass c = fn();
    if (std::find(result.begin(), result.end(), c) == result.end()) result.push_back(c);
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// Exceptions.

RTL_IMPLEMENT_CLASS(Exception)
RTL_IMPLEMENT_CLASS(EAbort)
RTL_IMPLEMENT_CLASS(EAbstractError)
RTL_IMPLEMENT_CLASS(EInvalidCast)
RTL_IMPLEMENT_CLASS(EInvalidPointer)
RTL_IMPLEMENT_CLASS(EInvalidOperation)
RTL_IMPLEMENT_CLASS(EConvertError)
RTL_IMPLEMENT_CLASS(EVariantError)
RTL_IMPLEMENT_CLASS(EIntError)
RTL_IMPLEMENT_CLASS(EDivByZero)
RTL_IMPLEMENT_CLASS(ERangeError)
RTL_IMPLEMENT_CLASS(EIntOverflow)
RTL_IMPLEMENT_CLASS(EMathError)
RTL_IMPLEMENT_CLASS(EZeroDivide)
RTL_IMPLEMENT_CLASS(EInvalidOp)
RTL_IMPLEMENT_CLASS(EOverflow)
RTL_IMPLEMENT_CLASS(EUnderflow)
RTL_IMPLEMENT_CLASS(EOutOfMemory)
RTL_IMPLEMENT_CLASS(EExternal)
RTL_IMPLEMENT_CLASS(EAccessViolation)
RTL_IMPLEMENT_CLASS(EOSError)
RTL_IMPLEMENT_CLASS(EInOutError)
RTL_IMPLEMENT_CLASS(EPropertyError)
RTL_IMPLEMENT_CLASS(EPropertyConvertError)
RTL_IMPLEMENT_CLASS(EIntfCastError)
RTL_IMPLEMENT_CLASS(EListError)
RTL_IMPLEMENT_CLASS(EStringListError)
RTL_IMPLEMENT_CLASS(EStreamError)
RTL_IMPLEMENT_CLASS(EFCreateError)
RTL_IMPLEMENT_CLASS(EFOpenError)
RTL_IMPLEMENT_CLASS(EFilerError)
RTL_IMPLEMENT_CLASS(EReadError)
RTL_IMPLEMENT_CLASS(EWriteError)
RTL_IMPLEMENT_CLASS(EClassNotFound)
RTL_IMPLEMENT_CLASS(EMethodNotFound)
RTL_IMPLEMENT_CLASS(EInvalidImage)
RTL_IMPLEMENT_CLASS(EResNotFound)
RTL_IMPLEMENT_CLASS(EComponentError)
RTL_IMPLEMENT_CLASS(EOutOfResources)
RTL_IMPLEMENT_CLASS(EInvalidGraphic)
RTL_IMPLEMENT_CLASS(EInvalidGraphicOperation)
RTL_IMPLEMENT_CLASS(EBitsError)
RTL_IMPLEMENT_CLASS(EThread)

void Abort() { throw EAbort("Operation aborted"); }

std::string SysErrorMessage(DWORD code) {
  char* buf = nullptr;
  // With the allocate flag the system stores a buffer of its own through the pointer's address,
  // hence the cast. Inserts are ignored because no arguments are supplied.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                           nullptr, code, 0, reinterpret_cast<char*>(&buf), 0, nullptr);
  std::string text;
  if (n && buf) {
    text.assign(buf, n);
    // System messages usually end in a full stop and a line break, which are stripped so that the
    // text can be embedded in longer ones.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.'))
      text.pop_back();
  }
  // The buffer was allocated by the system for this call, so it is freed here after its text has
  // been copied.
  if (buf) LocalFree(buf);
  return text;
}

// Call this straight after the failing function, since other system calls in between may replace
// the thread's last error.
void RaiseLastOSError() { RaiseLastOSError(GetLastError()); }

namespace {
std::string systemErrorText(DWORD code) {
  return "System Error.  Code: " + std::to_string(code) + ".\r\n" + SysErrorMessage(code);
}
}  // namespace

void RaiseLastOSError(DWORD code) {
  if (code == 0) throw EOSError("A call to an OS function failed", 0);
  throw EOSError(systemErrorText(code), code);
}

void RaiseOSError(const std::string& what, DWORD code) {
  if (code == 0) throw EOSError(what + " failed, and the system gave no error code", 0);
  throw EOSError(what + " failed.\r\n" + systemErrorText(code), code);
}

// ---------------------------------------------------------------------------------------
// Currency and checked floating division.

Currency Currency::FromDouble(long double d) {
  // Currency is held as an integer count of ten-thousandths, so 1.25 becomes 12500.
  long double scaled = d * 10000.0L;
  // The range is tested before the cast because converting an out-of-range floating value to an
  // integer is undefined. Infinities fail these comparisons too.
  if (std::isnan(scaled) || scaled >= 9223372036854775807.0L || scaled < -9223372036854775808.0L)
    throw EInvalidOp("Invalid floating point operation");
  // For example, 0.03125 scales to 312.5, which rounds to the even 312, that is 0.0312.
  return FromScaled(static_cast<Int64>(std::rintl(scaled)));  // default mode: half to even
}

// The quotient is formed in long double and rounded once, back to four decimals: 1 / 3 gives
// 0.3333. A zero divisor raises from CheckedDivide.
Currency operator/(Currency a, Currency b) {
  return Currency::FromDouble(CheckedDivide(a.ToExtended(), b.ToExtended()));
}

long double CheckedDivide(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) throw EInvalidOp("Invalid floating point operation");
  // Negative zero also compares equal to zero. 0 / 0 raises EInvalidOp, having no defined value,
  // while 1 / 0 raises EZeroDivide.
  if (b == 0) {
    if (a == 0) throw EInvalidOp("Invalid floating point operation");
    throw EZeroDivide("Floating point division by zero");
  }
  return a / b;
}

// Resource strings.

std::string LoadResString(PResStringRec ResStringRec) {
  if (ResStringRec == nullptr) return std::string();
  // A record without a module refers to the resources of the program's executable file.
  HMODULE module = ResStringRec->Module ? ResStringRec->Module : GetModuleHandleA(nullptr);
  char buffer[4096];
  int n = LoadStringA(module, static_cast<UINT>(ResStringRec->Identifier), buffer, sizeof buffer);
  // The count excludes the terminator, so text is cut at 4095 characters. A missing string gives
  // zero and thus an empty result, not an exception.
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// ---------------------------------------------------------------------------------------
// Unit start.

namespace SystemUnit {
// Extended arithmetic runs at the x87's full 64-bit precision, as the original's start-up
// sets it; Wine starts threads at 53 bits. All exceptions stay masked: floating faults
// are reported by the routines that check for them (CheckedDivide), never by a trap.
void Initialize() {
#if defined(__x86_64__) || defined(__i386__)
  // fldcw reads its operand from memory, so the value needs a variable. The control word belongs
  // to the thread, so this call affects only the calling one.
  unsigned short cw = 0x137F;
  __asm__ volatile("fldcw %0" : : "m"(cw));
#endif
}
}  // namespace SystemUnit
