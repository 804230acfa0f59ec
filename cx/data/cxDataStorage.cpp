/*
 * Keeps a grid's records as flat byte buffers, one per record, made when a value is first written.
 * Byte 0 of a buffer belongs to the record, and each stored column follows with a null flag, a
 * value slot and, if asked for, a reference to its display text. The column definitions work out
 * the offsets, and the value types, one shared instance each, read, write, compare and release
 * what the slots hold. Negative record indexes address internal records, which have a buffer list,
 * an arena and mirrored column definitions of their own. Column changes while buffers exist must
 * move the bytes and the offsets together, and slots must be released through their columns before
 * a buffer is dropped.
 */
#include "cx/data/cxDataStorage.h"

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cx/data/DistinctValues.h"
#include "cx/foundation/cxVariants.h"
#include "platform/data/FMTBcd.h"
#include "platform/data/SqlTimSt.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

RTL_IMPLEMENT_CLASS(TcxValueType)
RTL_IMPLEMENT_CLASS(TcxStringValueType)
RTL_IMPLEMENT_CLASS(TcxWideStringValueType)
RTL_IMPLEMENT_CLASS(TcxSmallintValueType)
RTL_IMPLEMENT_CLASS(TcxIntegerValueType)
RTL_IMPLEMENT_CLASS(TcxWordValueType)
RTL_IMPLEMENT_CLASS(TcxBooleanValueType)
RTL_IMPLEMENT_CLASS(TcxFloatValueType)
RTL_IMPLEMENT_CLASS(TcxCurrencyValueType)
RTL_IMPLEMENT_CLASS(TcxDateTimeValueType)
RTL_IMPLEMENT_CLASS(TcxLargeIntValueType)
RTL_IMPLEMENT_CLASS(TcxFMTBcdValueType)
RTL_IMPLEMENT_CLASS(TcxSQLTimeStampValueType)
RTL_IMPLEMENT_CLASS(TcxVariantValueType)
RTL_IMPLEMENT_CLASS(TcxObjectValueType)
RTL_IMPLEMENT_CLASS(TcxValueDef)
RTL_IMPLEMENT_CLASS(TcxInternalValueDef)
RTL_IMPLEMENT_CLASS(TcxValueDefs)
RTL_IMPLEMENT_CLASS(TcxInternalValueDefs)
RTL_IMPLEMENT_CLASS(TcxValueDefReader)
RTL_IMPLEMENT_CLASS(TcxDataStorage)
RTL_IMPLEMENT_CLASS(TcxLookupList)
RTL_IMPLEMENT_CLASS(TcxValueTypeClassList)

namespace {

// The slot width of the types that keep their value elsewhere, and of a stored display text.
constexpr Integer kReferenceSize = static_cast<Integer>(sizeof(void*));
// A bit of byte 0 of an internal record's buffer. Columns are laid out from offset 1, so it never
// collides with a column's null flag.
constexpr Byte kInternalRecordInUse = 1;

// Slots sit at any byte offset: every access goes through memcpy.
template <class T> T load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}
template <class T> void store(void* p, T v) { std::memcpy(p, &v, sizeof(T)); }

// Compares without subtracting, so it neither overflows nor wraps for unsigned sizes.
template <class T> Integer sign3(T a, T b) { return a == b ? 0 : (a < b ? -1 : 1); }

// The order key of a signed whole number: its unsigned order is the signed one.
UInt64 signedOrderKey(Int64 A) { return static_cast<UInt64>(A) ^ (UInt64(1) << 63); }

// The order key of a double under compareDoubles: -0 and +0 are one value; a NaN, which
// compareDoubles orders against nothing, has no key.
bool doubleOrderKey(double A, UInt64& AKey) {
  // Only a NaN differs from itself. Without a key the whole ranking is given up and the caller has
  // to compare instead.
  if (A != A) return false;
  // Looks idle but turns -0 into +0: the two compare equal yet differ in their sign bit, which
  // would give one value two keys.
  if (A == 0) A = 0;
  UInt64 bits;
  std::memcpy(&bits, &A, sizeof bits);
  // Negatives have all bits flipped, so a larger magnitude gives a smaller key; the others just
  // get the top bit, which puts them above. So -2 gives 0x3FFF..., -1 gives 0x400F... and 1 gives
  // 0xBFF0..., in the right order.
  AKey = (bits >> 63) ? ~bits : bits | (UInt64(1) << 63);
  return true;
}

// The common failure of the index checks below: it raises and does not return, so the code after a
// check may rely on the index.
[[noreturn]] void listIndexError(Integer AIndex) {
  throw EListError(Format("List index out of bounds (%d)", {AIndex}));
}

// The UTF-16 code unit of each cp1252 byte: the wide type orders by these units.
const WCHAR* cp1252Units() {
  // The table is filled on the first call and kept. It matters for bytes from 0x80 to 0x9F: 0x80
  // is the euro sign, U+20AC, which comes after 0xFF, U+00FF, in the wide order.
  static WCHAR units[256];
  static bool made = false;
  if (!made) {
    for (int i = 0; i < 256; ++i) {
      char c = static_cast<char>(i);
      WCHAR w = static_cast<WCHAR>(i);
      // A byte that does not convert keeps its own number, so each of the 256 entries has a
      // defined place in the order.
      if (MultiByteToWideChar(1252, 0, &c, 1, &w, 1) != 1) w = static_cast<WCHAR>(i);
      units[i] = w;
    }
    made = true;
  }
  return units;
}

// A stored text value. A slot holds no text (all zero: Null), a short text inside itself, or
// the address of a block. A short one: byte 0 is 1, byte 1 is length * 2 + 1, the bytes follow
// (up to kInlineText). A block: a 32-bit length * 2 (its first byte even, as the block's
// address in the slot is), a 32-bit count of the slots holding it, then the bytes. The value
// pointer of a text is byte 1 of its slot or the block: storedTextOf tells them apart by the low bit
// of the byte they start with.
constexpr size_t kInlineText = sizeof(void*) - 2;
// The characters of a block start after its two 32-bit fields, at byte 8.
constexpr size_t kBlockHeader = 2 * sizeof(uint32_t);
// The holder count's top bit marks a block that sharedTexts() lists.
constexpr uint32_t kListedBit = 0x80000000u;
// The remaining 31 bits count the slots that hold the block.
constexpr uint32_t kHolderMask = ~kListedBit;

// Shifting the header right undoes the doubling of the length. The view points into the block and
// lasts only as long as the block is held.
std::string_view blockText(const Byte* ABlock) {
  uint32_t header;
  std::memcpy(&header, ABlock, sizeof(header));
  return std::string_view(reinterpret_cast<const char*>(ABlock + kBlockHeader), header >> 1);
}

// Returns a reference so that callers can change the count and the listed bit in place. The field
// sits 4 bytes into a malloc block and is therefore aligned, unlike the record slots.
uint32_t& blockHolders(Byte* ABlock) { return *reinterpret_cast<uint32_t*>(ABlock + sizeof(uint32_t)); }

// Equal long texts share one block: a survey table's region, state or zone column repeats a few
// values over a million records, and each record holding its own copy cost most of the grid's
// memory. The list of shared blocks is bounded, so a column of all-different texts costs at most
// the bound in list entries: past it, a new text gets a block that later texts do not find
// (counted all the same). Records are stored on the one GUI thread, so the list takes no lock.
struct BlockTextHash {
  using is_transparent = void;
  // The two overloads must agree for equal texts: the set holds block addresses but is searched
  // with a plain text, so no block has to be built for a lookup.
  size_t operator()(std::string_view S) const { return std::hash<std::string_view>()(S); }
  size_t operator()(const Byte* ABlock) const { return (*this)(blockText(ABlock)); }
};
struct BlockTextEqual {
  using is_transparent = void;
  // The overloads bring a plain text and a block to the same view, so blocks are equal by their
  // characters and not by their addresses.
  static std::string_view text(std::string_view S) { return S; }
  static std::string_view text(const Byte* ABlock) { return blockText(ABlock); }
  template <class A, class B> bool operator()(const A& a, const B& b) const { return text(a) == text(b); }
};
using SharedTexts = std::unordered_set<Byte*, BlockTextHash, BlockTextEqual>;
// The bound is 65536 listed texts.
constexpr size_t kMaxSharedTexts = size_t(1) << 16;

SharedTexts& sharedTexts() {
  static SharedTexts* texts = new SharedTexts();  // never freed: blocks may outlive static destruction
  return *texts;
}

// A block holding S for one more slot: the shared one when there is one, else a new one.
Byte* holdText(std::string_view S) {
  // The length is stored doubled in 32 bits, so 2147483647 bytes is the longest text that fits.
  if (S.size() > (UINT32_MAX >> 1)) throw EOutOfMemory("Out of memory");
  SharedTexts& shared = sharedTexts();
  auto found = shared.find(S);
  // A block whose count is full is not handed out again, since one more holder would carry into
  // the listed bit. The text then gets a further block, which stays unlisted because an equal one
  // is in the set.
  if (found != shared.end() && (blockHolders(*found) & kHolderMask) < kHolderMask) {
    ++blockHolders(*found);
    return *found;
  }
  auto* b = static_cast<Byte*>(std::malloc(kBlockHeader + std::max<size_t>(S.size(), 1)));
  if (!b) throw EOutOfMemory("Out of memory");
  // The header and the characters must be in place before the block goes into the set, which reads
  // both to hash it.
  uint32_t header = static_cast<uint32_t>(S.size()) << 1;
  std::memcpy(b, &header, sizeof(header));
  blockHolders(b) = 1;
  if (!S.empty()) std::memcpy(b + kBlockHeader, S.data(), S.size());
  if (found == shared.end() && shared.size() < kMaxSharedTexts) {
    try {
      shared.insert(b);
      // Set only after the insertion succeeded, so that releaseText looks for the block in the set
      // exactly when it is there.
      blockHolders(b) |= kListedBit;
    } catch (const std::bad_alloc&) {
      // Not listed: the block serves this slot alone.
    }
  }
  return b;
}

void releaseText(Byte* ABlock) {
  // Gives back one slot's hold. A listed block with a single holder goes from 0x80000001 to
  // 0x80000000; with the top bit masked off the count is 0 and the block goes.
  uint32_t& holders = blockHolders(ABlock);
  if (((--holders) & kHolderMask) != 0) return;
  // The set must let go before the memory is freed, as erasing hashes the block's text. An
  // unlisted block must not be erased: the set compares by text and could drop another block that
  // holds the same characters.
  if (holders & kListedBit) sharedTexts().erase(ABlock);
  std::free(ABlock);
}

// The value pointer of a text slot; null for Null.
const void* textRef(const void* ASlot) {
  const auto* slot = static_cast<const Byte*>(ASlot);
  // The first byte tells the forms apart: 1 marks a short text, while a block's address has an
  // even low byte because malloc aligns it. The pointer returned for a short text lies inside the
  // slot, so it holds only as long as the slot is neither changed nor moved.
  if (slot[0] & 1) return slot + 1;
  return load<const void*>(ASlot);
}

// The text a value pointer designates.
std::string_view storedTextOf(const void* AValuePtr) {
  // Takes a pointer from textRef, which must not be null. A short text's first byte is its length
  // byte, so 7 means three characters; a block begins with the low byte of its doubled length,
  // which is even.
  const auto* p = static_cast<const Byte*>(AValuePtr);
  if (p[0] & 1) return std::string_view(reinterpret_cast<const char*>(p + 1), p[0] >> 1);
  return blockText(p);
}

// Short texts have nothing to release, and a zeroed slot loads as a null address and is skipped.
// The slot ends up all zero, which reads as Null.
void freeText(void* ASlot) {
  if (!(static_cast<Byte*>(ASlot)[0] & 1)) {
    if (Byte* b = load<Byte*>(ASlot)) releaseText(b);
  }
  store<void*>(ASlot, nullptr);
}

// The new text is held before the old one goes: running out of memory leaves the slot as it was.
void setText(void* ASlot, std::string_view S) {
  // With 8-byte pointers up to 6 characters fit in the slot. "abc" is stored as 1, 7, 'a', 'b',
  // 'c' and zeros. An empty text is stored as 1, 1 and so differs from Null.
  if (S.size() <= kInlineText) {
    // The slot is built aside and copied in last, so S may point into the very text that is being
    // replaced.
    Byte inlineSlot[sizeof(void*)] = {};
    inlineSlot[0] = 1;
    inlineSlot[1] = static_cast<Byte>((S.size() << 1) | 1);
    if (!S.empty()) std::memcpy(inlineSlot + 2, S.data(), S.size());
    freeText(ASlot);
    std::memcpy(ASlot, inlineSlot, sizeof(inlineSlot));
  } else {
    // Storing the same listed text again finds its block, raises the count from 1 to 2 and brings
    // it back to 1 in freeText, so nothing is copied.
    Byte* b = holdText(S);
    freeText(ASlot);
    store<void*>(ASlot, b);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxValueType

TcxValueType* TcxValueType::Instance() {
  // Definitions keep the address of this object as their type, so one instance serves all columns
  // of a kind and must hold no state of a column.
  static TcxValueType instance;
  return &instance;
}

// Turns two slots into value pointers and then compares those. Only the local copies of the
// pointers change. Types that keep their value outside the slot take part by overriding
// DereferenceSlot.
Integer TcxValueType::CompareStoredValues(const void* ASlot1, const void* ASlot2) {
  DereferenceSlot(ASlot1);
  DereferenceSlot(ASlot2);
  return CompareDataValues(ASlot1, ASlot2);
}

// Right for types whose whole value sits in the slot; a type that refers to something else must
// override it.
void TcxValueType::FreeStoredValue(void*) {}

// The display text is a heap string owned by its slot. Clearing the slot afterwards makes a second
// call do nothing.
void TcxValueType::FreeStoredText(void* ATextSlot) {
  delete load<std::string*>(ATextSlot);
  store<std::string*>(ATextSlot, nullptr);
}

// With no width a column of the base type still takes its flag byte, and its values read as Null.
Integer TcxValueType::GetValueSize() { return 0; }

void TcxValueType::DataToVariant(const void*, Variant& V) { V = Null(); }

// The text is the variant's own conversion. A variant that has no string form gives an empty text
// instead of an exception in the middle of drawing or searching.
void TcxValueType::GetValueText(const void* ASlot, std::string& S) {
  try {
    Variant v;
    DataToVariant(ASlot, v);
    S = VarToStr(v);
  } catch (const EVariantError&) {
    S.clear();
  }
}

// A slot whose text was never set holds a null address and gives an empty text.
void TcxValueType::GetStoredText(const void* ATextSlot, std::string& S) {
  const std::string* text = load<std::string*>(ATextSlot);
  S = text ? *text : std::string();
}

// By default a value travels through the stream as a variant. A type that overrides this must
// override WriteValue to match, or the reader loses its place in the stream.
void TcxValueType::ReadValue(void* ASlot, TStream* AStream) { VariantToData(ASlot, cxStreamReadVariant(AStream)); }

void TcxValueType::ReadText(void* ATextSlot, TStream* AStream) {
  SetStoredText(ATextSlot, cxStreamReadString(AStream));
}

void TcxValueType::VariantToData(void*, const Variant&) {}

// A text already in the slot is overwritten in place, so the string is allocated once per slot.
void TcxValueType::SetStoredText(void* ATextSlot, const std::string& S) {
  std::string* text = load<std::string*>(ATextSlot);
  if (text) {
    *text = S;
  } else {
    store<std::string*>(ATextSlot, new std::string(S));
  }
}

void TcxValueType::WriteValue(const void* ASlot, TStream* AStream) {
  Variant v;
  DataToVariant(ASlot, v);
  cxStreamWriteVariant(AStream, v);
}

void TcxValueType::WriteText(const void* ATextSlot, TStream* AStream) {
  std::string s;
  GetStoredText(ATextSlot, s);
  cxStreamWriteString(AStream, s);
}

// Takes the prefix and "ValueType" out of the class name: TcxStringValueType gives "String".
std::string TcxValueType::GetCaption() {
  std::string s = ClassName();
  if (s.compare(0, 3, "Tcx") == 0) s.erase(0, 3);
  size_t p = s.find("ValueType");
  if (p != std::string::npos) s.erase(p, 9);
  return s;
}

// A type without a key makes RankRecords answer false. A type may give one only if the unsigned
// order of its keys is the order of CompareDataValues.
bool TcxValueType::GetOrderKey(const void*, UInt64&) { return false; }

// The slow general way, through two variants. The arguments are value pointers as DereferenceSlot
// leaves them, not necessarily slots.
Integer TcxValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  Variant v1, v2;
  StoredValueToVariant(AValuePtr1, v1);
  StoredValueToVariant(AValuePtr2, v2);
  return cxCompareVariants(v1, v2);
}

// Here a value pointer is still the slot itself. A type that overrides DereferenceSlot needs its
// own version, as DataToVariant expects a slot.
void TcxValueType::StoredValueToVariant(const void* AValuePtr, Variant& V) { DataToVariant(AValuePtr, V); }

TVarType TcxValueType::GetVariantType() { return varVariant; }

// Tries the conversion and drops its result. Null fits any type, and a type that reports
// varVariant takes any value, so neither is tried.
bool TcxValueType::IsValueValid(const Variant& V) {
  if (VarIsNull(V)) return true;
  TVarType type = GetVariantType();
  if (type == varVariant) return true;
  try {
    VarAsType(V, type);
    return true;
  } catch (const EVariantError&) {
    return false;
  }
}

bool TcxValueType::IsStringType() { return false; }

// Leaves the pointer alone, because the value is in the slot.
void TcxValueType::DereferenceSlot(const void*&) {}

// ---------------------------------------------------------------------------------------
// TcxStringValueType: the slot holds a short text or references a block (see setText).

TcxStringValueType* TcxStringValueType::Instance() {
  static TcxStringValueType instance;
  return &instance;
}

void TcxStringValueType::FreeStoredValue(void* ASlot) { freeText(ASlot); }

Integer TcxStringValueType::GetValueSize() { return kReferenceSize; }

// A zeroed slot gives Null and a stored empty text gives an empty string.
void TcxStringValueType::DataToVariant(const void* ASlot, Variant& V) {
  const void* b = textRef(ASlot);
  if (b) {
    V = std::string(storedTextOf(b));
  } else {
    V = Null();
  }
}

// The stream holds a bare string. Null was written as an empty one, so what is read here is always
// stored as a text.
void TcxStringValueType::ReadValue(void* ASlot, TStream* AStream) { VariantToData(ASlot, cxStreamReadString(AStream)); }

void TcxStringValueType::VariantToData(void* ASlot, const Variant& V) {
  // A text is stored from where it is; only other kinds are converted first.
  const TVarType vt = V.VType();
  if (vt == varString || vt == varOleStr) setText(ASlot, V.RawString());
  else setText(ASlot, V.AsString());
}

void TcxStringValueType::WriteValue(const void* ASlot, TStream* AStream) {
  const void* b = textRef(ASlot);
  cxStreamWriteString(AStream, b ? std::string(storedTextOf(b)) : std::string());
}

Integer TcxStringValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  // Either pointer may be null, as DereferenceSlot gives null for a slot without text; that sorts
  // before any text, the empty one included.
  if (!AValuePtr1 || !AValuePtr2) return AValuePtr1 == AValuePtr2 ? 0 : (AValuePtr1 ? 1 : -1);
  // The order is that of the bytes, so upper case comes before lower case. The result is brought
  // to -1, 0 or 1.
  Integer r = storedTextOf(AValuePtr1).compare(storedTextOf(AValuePtr2));
  return r == 0 ? 0 : (r < 0 ? -1 : 1);
}

// The variant kind is asked for virtually, so a descendant that reports varOleStr gets wide
// strings from the same code.
void TcxStringValueType::StoredValueToVariant(const void* AValuePtr, Variant& V) {
  if (!AValuePtr) {
    V = Null();
  } else if (GetVariantType() == varOleStr) {
    V = Variant::MakeOleStr(std::string(storedTextOf(AValuePtr)));
  } else {
    V = std::string(storedTextOf(AValuePtr));
  }
}

TVarType TcxStringValueType::GetVariantType() { return varString; }

bool TcxStringValueType::IsStringType() { return true; }

// The pointer that results is null for Null, else the short text's length byte or the block. It
// must not be used as a slot again.
void TcxStringValueType::DereferenceSlot(const void*& APtr) { APtr = textRef(APtr); }

// ---------------------------------------------------------------------------------------
// TcxWideStringValueType

TcxWideStringValueType* TcxWideStringValueType::Instance() {
  static TcxWideStringValueType instance;
  return &instance;
}

// The slot holds the same single-byte text as the plain string type does; only the kind of the
// variant differs.
void TcxWideStringValueType::DataToVariant(const void* ASlot, Variant& V) {
  const void* b = textRef(ASlot);
  if (b) {
    V = Variant::MakeOleStr(std::string(storedTextOf(b)));
  } else {
    V = Null();
  }
}

void TcxWideStringValueType::ReadValue(void* ASlot, TStream* AStream) {
  VariantToData(ASlot, Variant::MakeOleStr(cxStreamReadWideString(AStream)));
}

// Null has an empty text, so it is written as an empty wide string, in the form ReadValue expects.
void TcxWideStringValueType::WriteValue(const void* ASlot, TStream* AStream) {
  std::string s;
  GetValueText(ASlot, s);
  cxStreamWriteWideString(AStream, s);
}

// Orders by UTF-16 units instead of bytes. The euro sign, byte 0x80, comes after an accented e,
// byte 0xE9, because U+20AC is greater than U+00E9; the byte order would put it first.
Integer TcxWideStringValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  if (!AValuePtr1 || !AValuePtr2) return AValuePtr1 == AValuePtr2 ? 0 : (AValuePtr1 ? 1 : -1);
  const std::string_view a = storedTextOf(AValuePtr1);
  const std::string_view b = storedTextOf(AValuePtr2);
  const WCHAR* units = cp1252Units();
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    WCHAR ua = units[static_cast<Byte>(a[i])];
    WCHAR ub = units[static_cast<Byte>(b[i])];
    if (ua != ub) return ua < ub ? -1 : 1;
  }
  // When one text begins the other, the shorter one comes first.
  return sign3(a.size(), b.size());
}

TVarType TcxWideStringValueType::GetVariantType() { return varOleStr; }

// ---------------------------------------------------------------------------------------
// Integer types: the variant is converted to an integer and cut to the slot width.

TcxSmallintValueType* TcxSmallintValueType::Instance() {
  static TcxSmallintValueType instance;
  return &instance;
}
Integer TcxSmallintValueType::GetValueSize() { return sizeof(SmallInt); }
void TcxSmallintValueType::DataToVariant(const void* ASlot, Variant& V) { V = load<SmallInt>(ASlot); }
void TcxSmallintValueType::ReadValue(void* ASlot, TStream* AStream) { store(ASlot, cxStreamReadInt16(AStream)); }
// The cut keeps the low 16 bits: 70000 is stored as 4464.
void TcxSmallintValueType::VariantToData(void* ASlot, const Variant& V) {
  store(ASlot, static_cast<SmallInt>(V.AsInteger()));
}
void TcxSmallintValueType::WriteValue(const void* ASlot, TStream* AStream) {
  cxStreamWriteInt16(AStream, load<SmallInt>(ASlot));
}
// The difference is taken in 32 bits, where two 16-bit values cannot overflow it. Callers should
// rely on its sign alone.
Integer TcxSmallintValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  return Integer(load<SmallInt>(AValuePtr1)) - Integer(load<SmallInt>(AValuePtr2));
}
// Flipping the sign bit puts negatives first: -1 gives 0x7FFF... and 0 gives 0x8000....
bool TcxSmallintValueType::GetOrderKey(const void* AValuePtr, UInt64& AKey) {
  AKey = signedOrderKey(load<SmallInt>(AValuePtr));
  return true;
}
TVarType TcxSmallintValueType::GetVariantType() { return varSmallint; }

TcxIntegerValueType* TcxIntegerValueType::Instance() {
  static TcxIntegerValueType instance;
  return &instance;
}
Integer TcxIntegerValueType::GetValueSize() { return sizeof(Integer); }
void TcxIntegerValueType::DataToVariant(const void* ASlot, Variant& V) { V = load<Integer>(ASlot); }
void TcxIntegerValueType::ReadValue(void* ASlot, TStream* AStream) { store(ASlot, cxStreamReadInt32(AStream)); }
void TcxIntegerValueType::VariantToData(void* ASlot, const Variant& V) { store(ASlot, V.AsInteger()); }
void TcxIntegerValueType::WriteValue(const void* ASlot, TStream* AStream) {
  cxStreamWriteInt32(AStream, load<Integer>(ASlot));
}
Integer TcxIntegerValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  // By order, not by difference: the difference of two Integers can overflow.
  return sign3(load<Integer>(AValuePtr1), load<Integer>(AValuePtr2));
}
bool TcxIntegerValueType::GetOrderKey(const void* AValuePtr, UInt64& AKey) {
  AKey = signedOrderKey(load<Integer>(AValuePtr));
  return true;
}
TVarType TcxIntegerValueType::GetVariantType() { return varInteger; }

TcxWordValueType* TcxWordValueType::Instance() {
  static TcxWordValueType instance;
  return &instance;
}
Integer TcxWordValueType::GetValueSize() { return sizeof(Word); }
void TcxWordValueType::DataToVariant(const void* ASlot, Variant& V) { V = load<Word>(ASlot); }
void TcxWordValueType::ReadValue(void* ASlot, TStream* AStream) { store(ASlot, cxStreamReadWord(AStream)); }
void TcxWordValueType::VariantToData(void* ASlot, const Variant& V) { store(ASlot, static_cast<Word>(V.AsInteger())); }
void TcxWordValueType::WriteValue(const void* ASlot, TStream* AStream) { cxStreamWriteWord(AStream, load<Word>(ASlot)); }
// Both are widened before subtracting, so 1 against 2 gives -1 and does not wrap to 65535.
Integer TcxWordValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  return Integer(load<Word>(AValuePtr1)) - Integer(load<Word>(AValuePtr2));
}
// An unsigned value is already in key order, so no sign bit is flipped. Keys are compared within
// one column, never with those of another type.
bool TcxWordValueType::GetOrderKey(const void* AValuePtr, UInt64& AKey) {
  AKey = load<Word>(AValuePtr);
  return true;
}
TVarType TcxWordValueType::GetVariantType() { return varWord; }

// ---------------------------------------------------------------------------------------
// TcxBooleanValueType: one byte, 0 or 1.

TcxBooleanValueType* TcxBooleanValueType::Instance() {
  static TcxBooleanValueType instance;
  return &instance;
}
Integer TcxBooleanValueType::GetValueSize() { return 1; }
void TcxBooleanValueType::DataToVariant(const void* ASlot, Variant& V) { V = load<Byte>(ASlot) != 0; }
// Asks for the words instead of the numbers that BoolToStr gives by default.
void TcxBooleanValueType::GetValueText(const void* ASlot, std::string& S) {
  S = BoolToStr(load<Byte>(ASlot) != 0, true);
}
// Brought to 0 or 1, which CompareDataValues and GetOrderKey count on, since they use the byte
// itself and not its truth.
void TcxBooleanValueType::ReadValue(void* ASlot, TStream* AStream) {
  store<Byte>(ASlot, cxStreamReadBoolean(AStream) ? 1 : 0);
}
void TcxBooleanValueType::VariantToData(void* ASlot, const Variant& V) { store<Byte>(ASlot, V.AsBoolean() ? 1 : 0); }
void TcxBooleanValueType::WriteValue(const void* ASlot, TStream* AStream) {
  cxStreamWriteBoolean(AStream, load<Byte>(ASlot) != 0);
}
Integer TcxBooleanValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  return Integer(load<Byte>(AValuePtr1)) - Integer(load<Byte>(AValuePtr2));
}
bool TcxBooleanValueType::GetOrderKey(const void* AValuePtr, UInt64& AKey) {
  AKey = load<Byte>(AValuePtr);
  return true;
}
TVarType TcxBooleanValueType::GetVariantType() { return varBoolean; }

// ---------------------------------------------------------------------------------------
// Floating types.

namespace {
// 0 when equal, 1 when the first is greater or equal, else -1.
Integer compareDoubles(double a, double b) {
  // With a NaN on either side both tests fail and the answer is -1 whichever way round the two are
  // given.
  if (a == b) return 0;
  return a >= b ? 1 : -1;
}
}  // namespace

TcxFloatValueType* TcxFloatValueType::Instance() {
  static TcxFloatValueType instance;
  return &instance;
}
Integer TcxFloatValueType::GetValueSize() { return sizeof(double); }
void TcxFloatValueType::DataToVariant(const void* ASlot, Variant& V) { V = load<double>(ASlot); }
// Read into a local first, as the slot may be unaligned; the stream holds the 8 bytes as they are
// in memory.
void TcxFloatValueType::ReadValue(void* ASlot, TStream* AStream) {
  double d;
  AStream->ReadBuffer(&d, sizeof(d));
  store(ASlot, d);
}
void TcxFloatValueType::VariantToData(void* ASlot, const Variant& V) { store(ASlot, V.AsDouble()); }
void TcxFloatValueType::WriteValue(const void* ASlot, TStream* AStream) {
  double d = load<double>(ASlot);
  AStream->WriteBuffer(&d, sizeof(d));
}
Integer TcxFloatValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  return compareDoubles(load<double>(AValuePtr1), load<double>(AValuePtr2));
}
bool TcxFloatValueType::GetOrderKey(const void* AValuePtr, UInt64& AKey) {
  return doubleOrderKey(load<double>(AValuePtr), AKey);
}
TVarType TcxFloatValueType::GetVariantType() { return varDouble; }

TcxCurrencyValueType* TcxCurrencyValueType::Instance() {
  static TcxCurrencyValueType instance;
  return &instance;
}
Integer TcxCurrencyValueType::GetValueSize() { return sizeof(Int64); }
// The slot holds the currency's scaled whole number, four decimals included: 12.5 is kept as
// 125000. No binary rounding occurs between slot and variant.
void TcxCurrencyValueType::DataToVariant(const void* ASlot, Variant& V) {
  V = Currency::FromScaled(load<Int64>(ASlot));
}
void TcxCurrencyValueType::ReadValue(void* ASlot, TStream* AStream) {
  store<Int64>(ASlot, cxStreamReadCurrency(AStream).Value);
}
void TcxCurrencyValueType::VariantToData(void* ASlot, const Variant& V) { store<Int64>(ASlot, V.AsCurrency().Value); }
void TcxCurrencyValueType::WriteValue(const void* ASlot, TStream* AStream) {
  cxStreamWriteCurrency(AStream, Currency::FromScaled(load<Int64>(ASlot)));
}
// Both sides have the same scale, so comparing the scaled numbers compares the amounts.
Integer TcxCurrencyValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  return sign3(load<Int64>(AValuePtr1), load<Int64>(AValuePtr2));
}
bool TcxCurrencyValueType::GetOrderKey(const void* AValuePtr, UInt64& AKey) {
  AKey = signedOrderKey(load<Int64>(AValuePtr));
  return true;
}
TVarType TcxCurrencyValueType::GetVariantType() { return varCurrency; }

TcxDateTimeValueType* TcxDateTimeValueType::Instance() {
  static TcxDateTimeValueType instance;
  return &instance;
}
Integer TcxDateTimeValueType::GetValueSize() { return sizeof(TDateTime); }
// Goes through VarFromDateTime so that the variant is a date; the bare number would turn into a
// plain double.
void TcxDateTimeValueType::DataToVariant(const void* ASlot, Variant& V) {
  V = VarFromDateTime(load<TDateTime>(ASlot));
}
void TcxDateTimeValueType::ReadValue(void* ASlot, TStream* AStream) { store(ASlot, cxStreamReadDateTime(AStream)); }
void TcxDateTimeValueType::VariantToData(void* ASlot, const Variant& V) { store(ASlot, V.AsDateTime()); }
void TcxDateTimeValueType::WriteValue(const void* ASlot, TStream* AStream) {
  cxStreamWriteDateTime(AStream, load<TDateTime>(ASlot));
}
// A date is a double counting days, so the float comparison and the float key serve it, NaN rules
// included.
Integer TcxDateTimeValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  return compareDoubles(load<TDateTime>(AValuePtr1), load<TDateTime>(AValuePtr2));
}
bool TcxDateTimeValueType::GetOrderKey(const void* AValuePtr, UInt64& AKey) {
  return doubleOrderKey(load<TDateTime>(AValuePtr), AKey);
}
TVarType TcxDateTimeValueType::GetVariantType() { return varDate; }

TcxLargeIntValueType* TcxLargeIntValueType::Instance() {
  static TcxLargeIntValueType instance;
  return &instance;
}
Integer TcxLargeIntValueType::GetValueSize() { return sizeof(Int64); }
void TcxLargeIntValueType::DataToVariant(const void* ASlot, Variant& V) { V = static_cast<long long>(load<Int64>(ASlot)); }
void TcxLargeIntValueType::ReadValue(void* ASlot, TStream* AStream) { store(ASlot, cxStreamReadInt64(AStream)); }
void TcxLargeIntValueType::VariantToData(void* ASlot, const Variant& V) { store(ASlot, V.AsInt64()); }
void TcxLargeIntValueType::WriteValue(const void* ASlot, TStream* AStream) {
  cxStreamWriteInt64(AStream, load<Int64>(ASlot));
}
// Compared by order, since the difference of two 64-bit values may overflow and would not fit the
// Integer result.
Integer TcxLargeIntValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  return sign3(load<Int64>(AValuePtr1), load<Int64>(AValuePtr2));
}
bool TcxLargeIntValueType::GetOrderKey(const void* AValuePtr, UInt64& AKey) {
  AKey = signedOrderKey(load<Int64>(AValuePtr));
  return true;
}
TVarType TcxLargeIntValueType::GetVariantType() { return varInt64; }

// ---------------------------------------------------------------------------------------
// TcxFMTBcdValueType

TcxFMTBcdValueType* TcxFMTBcdValueType::Instance() {
  static TcxFMTBcdValueType instance;
  return &instance;
}
Integer TcxFMTBcdValueType::GetValueSize() { return sizeof(TBcd); }
// The variant carries a double, so digits beyond a double's precision are not in it.
void TcxFMTBcdValueType::DataToVariant(const void* ASlot, Variant& V) { V = BcdToDouble(load<TBcd>(ASlot)); }
// Formatted from the decimal itself and not from the double that DataToVariant gives.
void TcxFMTBcdValueType::GetValueText(const void* ASlot, std::string& S) {
  S = BcdToStrF(load<TBcd>(ASlot), ffGeneral, 0, 0);
}
void TcxFMTBcdValueType::VariantToData(void* ASlot, const Variant& V) { store(ASlot, VarToBcd(V)); }
// Compares the decimals themselves, so values that would round to the same double can still
// differ.
Integer TcxFMTBcdValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  return BcdCompare(load<TBcd>(AValuePtr1), load<TBcd>(AValuePtr2));
}
TVarType TcxFMTBcdValueType::GetVariantType() { return VarFMTBcd(); }

// ---------------------------------------------------------------------------------------
// TcxSQLTimeStampValueType

TcxSQLTimeStampValueType* TcxSQLTimeStampValueType::Instance() {
  static TcxSQLTimeStampValueType instance;
  return &instance;
}
Integer TcxSQLTimeStampValueType::GetValueSize() { return sizeof(TSQLTimeStamp); }
// Callers get an ordinary date variant, while the slot keeps the whole timestamp structure.
void TcxSQLTimeStampValueType::DataToVariant(const void* ASlot, Variant& V) {
  V = VarFromDateTime(SQLTimeStampToDateTime(load<TSQLTimeStamp>(ASlot)));
}
void TcxSQLTimeStampValueType::VariantToData(void* ASlot, const Variant& V) { store(ASlot, VarToSQLTimeStamp(V)); }
Integer TcxSQLTimeStampValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  TSQLTimeStamp a = load<TSQLTimeStamp>(AValuePtr1);
  TSQLTimeStamp b = load<TSQLTimeStamp>(AValuePtr2);
  // The parts run from year to fractions and the first that differs decides: March 1 against
  // February 28 of one year gives 1 from the month, and the days are not looked at. The
  // differences are 64-bit so that none overflows, and are limited to the Integer range on return.
  const Int64 diffs[] = {Int64(a.Year) - b.Year,     Int64(a.Month) - b.Month,   Int64(a.Day) - b.Day,
                         Int64(a.Hour) - b.Hour,     Int64(a.Minute) - b.Minute, Int64(a.Second) - b.Second,
                         Int64(a.Fractions) - Int64(b.Fractions)};
  for (Int64 d : diffs)
    if (d != 0) return static_cast<Integer>(std::clamp<Int64>(d, INT32_MIN, INT32_MAX));
  return 0;
}
TVarType TcxSQLTimeStampValueType::GetVariantType() { return VarSQLTimeStamp(); }

// ---------------------------------------------------------------------------------------
// TcxVariantValueType: the slot references a Variant.

TcxVariantValueType* TcxVariantValueType::Instance() {
  static TcxVariantValueType instance;
  return &instance;
}
// The slot owns the Variant it refers to. Deleting a null reference does nothing, so a slot that
// was never filled is fine here.
void TcxVariantValueType::FreeStoredValue(void* ASlot) {
  delete load<Variant*>(ASlot);
  store<Variant*>(ASlot, nullptr);
}
Integer TcxVariantValueType::GetValueSize() { return kReferenceSize; }
void TcxVariantValueType::DataToVariant(const void* ASlot, Variant& V) {
  const Variant* v = load<Variant*>(ASlot);
  if (v) {
    V = *v;
  } else {
    V = Null();
  }
}
// An existing Variant takes the new value in place; one is allocated only for an empty slot.
void TcxVariantValueType::VariantToData(void* ASlot, const Variant& V) {
  Variant* v = load<Variant*>(ASlot);
  if (v) {
    *v = V;
  } else {
    store<Variant*>(ASlot, new Variant(V));
  }
}
// The arguments are the addresses of the Variants, not slots. A null address sorts before any
// value and equals another null.
Integer TcxVariantValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  if (!AValuePtr1 || !AValuePtr2) return AValuePtr1 == AValuePtr2 ? 0 : (AValuePtr1 ? 1 : -1);
  return cxCompareVariants(*static_cast<const Variant*>(AValuePtr1), *static_cast<const Variant*>(AValuePtr2));
}
// DataToVariant wants a slot, so the address of the local pointer serves as one that refers to
// this Variant.
void TcxVariantValueType::StoredValueToVariant(const void* AValuePtr, Variant& V) {
  const void* slot = AValuePtr;
  DataToVariant(&slot, V);
}
TVarType TcxVariantValueType::GetVariantType() { return varVariant; }
void TcxVariantValueType::DereferenceSlot(const void*& APtr) { APtr = load<const void*>(APtr); }

// ---------------------------------------------------------------------------------------
// TcxObjectValueType: a pointer-sized slot holding an owned object.

TcxObjectValueType* TcxObjectValueType::Instance() {
  static TcxObjectValueType instance;
  return &instance;
}
// The slot is emptied before the object is freed, so code run by its destructor that comes back to
// the slot finds no object.
void TcxObjectValueType::FreeStoredValue(void* ASlot) {
  TObject* obj = load<TObject*>(ASlot);
  store<TObject*>(ASlot, nullptr);
  if (obj) obj->Free();
}
Integer TcxObjectValueType::GetValueSize() { return kReferenceSize; }
void TcxObjectValueType::DataToVariant(const void* ASlot, Variant& V) { V = ObjectToVariant(load<TObject*>(ASlot)); }
// Objects are not kept in streams. Reading and writing both skip the stream, which keeps the two
// sides in step.
void TcxObjectValueType::ReadValue(void*, TStream*) {}
void TcxObjectValueType::VariantToData(void* ASlot, const Variant& V) { store<TObject*>(ASlot, VariantToObject(V)); }
void TcxObjectValueType::WriteValue(const void*, TStream*) {}
// Orders by address, so two values are equal only if they are the same object.
Integer TcxObjectValueType::CompareDataValues(const void* AValuePtr1, const void* AValuePtr2) {
  return sign3(load<NativeInt>(AValuePtr1), load<NativeInt>(AValuePtr2));
}
// The integer kind that holds an address here.
TVarType TcxObjectValueType::GetVariantType() { return varInt64; }

// Null and an unassigned variant both stand for no object; anything else must be an address that
// ObjectToVariant produced.
TObject* TcxObjectValueType::VariantToObject(const Variant& V) {
  if (VarIsNull(V) || VarIsEmpty(V)) return nullptr;
  return IntToPtr<TObject>(static_cast<NativeInt>(V.AsInt64()));
}

Variant TcxObjectValueType::ObjectToVariant(TObject* AObject) {
  return Variant(static_cast<long long>(PtrToInt(AObject)));
}

// ---------------------------------------------------------------------------------------
// TcxValueDef

TcxValueDef::TcxValueDef(TcxValueDefs* AValueDefs, TcxValueTypeClass AValueTypeClass)
    : FValueDefs(AValueDefs), FValueTypeClass(AValueTypeClass ? AValueTypeClass : TcxValueType::Instance()) {}

// Removing itself releases the column's slots in the records and its mirror, so freeing a
// definition is all that is needed. A definition that has been detached skips this.
TcxValueDef::~TcxValueDef() {
  if (FValueDefs) FValueDefs->RemoveItem(this);
}

// Changes the wish, not the layout: buffers in use keep the form that Layout captured, and the new
// setting counts once Prepare runs while no record has a buffer.
void TcxValueDef::SetStored(bool AValue) {
  if (FStored == AValue) return;
  FStored = AValue;
  if (FValueDefs) FValueDefs->Changed(this, false);
}

void TcxValueDef::SetTextStored(bool AValue) {
  if (FTextStored == AValue) return;
  FTextStored = AValue;
  if (FValueDefs) FValueDefs->Changed(this, true);
}

TObject* TcxValueDef::GetLinkObject() { return FLinkObject; }

// The flag matters only in a storage limited to stored values; otherwise, or without a storage, a
// column is always stored.
bool TcxValueDef::IsStored() {
  return FStored || !FValueDefs || !FValueDefs->DataStorage() || !FValueDefs->DataStorage()->StoredValuesOnly();
}

void TcxValueDef::SetLinkObject(TObject* AValue) { FLinkObject = AValue; }

// Takes over the two storage settings and leaves the value type and the link object as they are. A
// null source is ignored.
void TcxValueDef::Assign(TcxValueDef* ASource) {
  if (!ASource) return;
  SetStored(ASource->Stored());
  SetTextStored(ASource->TextStored());
}

// Places the column at AOffset and returns the offset of the next one. An Integer column with a
// stored text placed at 1 takes 1 + 4 + 8 = 13 bytes with 8-byte references, so the next starts at
// 14. A column that is not stored takes no bytes.
Integer TcxValueDef::Layout(Integer AOffset, bool ACapture) {
  if (ACapture || !FLaidOut) {
    // The storage settings are frozen here. Without a capture the earlier ones stay, because
    // buffers laid out by them are still in use.
    FLaidOutStored = IsStored();
    FLaidOutText = FLaidOutStored && TextStored();
    FLaidOut = true;
  }
  FDataSize = FValueTypeClass->GetValueSize();
  FOffset = AOffset;
  if (FLaidOutStored) {
    FBufferSize = 1 + FDataSize + (FLaidOutText ? kReferenceSize : 0);
  } else {
    FBufferSize = 0;
  }
  return AOffset + FBufferSize;
}

// Call it only for a column that has a slot and is not Null in this buffer. The pointer lies in
// the buffer or at the value the slot refers to, so changing the value or moving the buffer ends
// its life.
const void* TcxValueDef::ValuePointerIn(const Byte* ABuffer) {
  const void* p = ABuffer + FOffset + 1;
  FValueTypeClass->DereferenceSlot(p);
  return p;
}

void TcxValueDef::GetValue(const Byte* ABuffer, Variant& V) {
  if (IsNullIn(ABuffer)) {
    V = Null();
  } else {
    FValueTypeClass->DataToVariant(ABuffer + FOffset + 1, V);
  }
}

void TcxValueDef::SetValue(Byte* ABuffer, const Variant& V) {
  if (!HasSlot()) return;
  Byte* slot = ABuffer + FOffset + 1;
  if (VarIsNull(V)) {
    // What the slot refers to is released before the bytes are cleared, or its address would be
    // lost.
    FValueTypeClass->FreeStoredValue(slot);
    std::memset(slot, 0, static_cast<size_t>(FDataSize));
    SetNull(ABuffer + FOffset, true);
  } else {
    // Converted before the flag is set: a value that cannot be converted leaves the
    // record unchanged (a Null stays Null instead of turning into a zero).
    FValueTypeClass->VariantToData(slot, V);
    SetNull(ABuffer + FOffset, false);
  }
}

// Zero means Null, which is why a freshly zeroed buffer reads as Null in all its columns.
void TcxValueDef::SetNull(Byte* AFlagPtr, bool AIsNull) { *AFlagPtr = AIsNull ? 0 : 1; }

// A column with a text slot answers from it, even when the value is Null; others make the text
// from the value.
void TcxValueDef::GetDisplayText(const Byte* ABuffer, std::string& S) {
  if (HasTextSlot()) {
    FValueTypeClass->GetStoredText(ABuffer + FOffset + 1 + FDataSize, S);
  } else if (IsNullIn(ABuffer)) {
    S.clear();
  } else {
    FValueTypeClass->GetValueText(ABuffer + FOffset + 1, S);
  }
}

void TcxValueDef::SetDisplayText(Byte* ABuffer, const std::string& S) {
  if (HasTextSlot()) FValueTypeClass->SetStoredText(ABuffer + FOffset + 1 + FDataSize, S);
}

// Releases what the slots refer to and leaves the null flag as it is. The callers drop the buffer,
// or this column's share of it, right afterwards.
void TcxValueDef::FreeBuffer(Byte* ABuffer) {
  if (!HasSlot()) return;
  if (ABuffer[FOffset] != 0) FValueTypeClass->FreeStoredValue(ABuffer + FOffset + 1);
  if (HasTextSlot()) FValueTypeClass->FreeStoredText(ABuffer + FOffset + 1 + FDataSize);
}

// Null equals Null and comes before any value. Both buffers must follow this column's layout; for
// two different layouts there is CompareValues.
Integer TcxValueDef::CompareBuffers(const Byte* ABuffer1, const Byte* ABuffer2) {
  bool null1 = IsNullIn(ABuffer1);
  bool null2 = IsNullIn(ABuffer2);
  if (null1 || null2) return null1 == null2 ? 0 : (null1 ? -1 : 1);
  return FValueTypeClass->CompareStoredValues(ABuffer1 + FOffset + 1, ABuffer2 + FOffset + 1);
}

// Takes null flags and value pointers found beforehand, so the two sides may come from different
// column sets. The pointers are not looked at when either side is Null.
Integer TcxValueDef::CompareValues(bool AIsNull1, bool AIsNull2, const void* AValuePtr1, const void* AValuePtr2) {
  if (AIsNull1 || AIsNull2) return AIsNull1 == AIsNull2 ? 0 : (AIsNull1 ? -1 : 1);
  return FValueTypeClass->CompareDataValues(AValuePtr1, AValuePtr2);
}

// A mirror answers with the link object of its main column, so code that looks up a column's owner
// works for internal records too.
TObject* TcxInternalValueDef::GetLinkObject() {
  TcxValueDef* main = MainValueDef();
  return main ? main->GetLinkObject() : nullptr;
}

// ---------------------------------------------------------------------------------------
// TcxValueDefs

TcxValueDefs::TcxValueDefs(TcxDataStorage* AStorage) : FDataStorage(AStorage) {}

TcxValueDefs::~TcxValueDefs() { Clear(); }

void TcxValueDefs::Changed(TcxValueDef* AValueDef, bool AIsTextStoredChange) {
  if (FDataStorage) FDataStorage->ValueDefsChanged(AValueDef, AIsTextStoredChange);
}

TClass TcxValueDefs::GetValueDefClass() { return TcxValueDef::StaticClass(); }

// Columns added to the internal set are of the class that knows its main column; ValueDefFor and
// GetLinkObject cast and rely on that.
TClass TcxInternalValueDefs::GetValueDefClass() { return TcxInternalValueDef::StaticClass(); }

void TcxValueDefs::Prepare(Integer ARecordOffset) {
  // Stored and TextStored are read again only while no record holds a buffer laid out
  // the old way.
  bool capture = !FDataStorage || !FDataStorage->SetHasBuffers(this);
  // Columns stand one after another from this offset. From 1, an Integer column of 5 bytes and a
  // Smallint column of 3 get offsets 1 and 6, and the record size is 9.
  FRecordOffset = ARecordOffset;
  Integer offset = ARecordOffset;
  for (TcxValueDef* def : FItems) offset = def->Layout(offset, capture);
  FRecordSize = offset;
}

bool TcxValueDefs::IsInternal() const {
  return FDataStorage && static_cast<const TcxValueDefs*>(FDataStorage->InternalValueDefs()) == this;
}

TcxValueDef* TcxValueDefs::Add(TcxValueTypeClass AValueTypeClass, bool AStored, TObject* ALinkObject,
                               bool ATextStored) {
  // The class may be a descendant chosen by GetValueDefClass, so the constructor's arguments
  // travel in one structure through CreateInstance.
  TcxValueDef::TCreateArgs args{this, AValueTypeClass};
  TObject* obj = GetValueDefClass()->CreateInstance(&args);
  auto* def = static_cast<TcxValueDef*>(obj);
  def->FLinkObject = ALinkObject;
  def->FStored = AStored;
  def->FTextStored = ATextStored;
  // A main column gets its mirror in the internal set first.
  if (FDataStorage && !IsInternal() && FDataStorage->InternalValueDefs()) {
    // If making the mirror fails, the half-made column is deleted. It is detached first, because
    // its destructor would otherwise ask a set that does not list it yet to remove it.
    ScopeExit dropDef([def] {
      def->FValueDefs = nullptr;
      delete def;
    });
    // The mirror is always stored, whatever AStored says, and its link object is the main column
    // itself.
    def->FInternalMirror = FDataStorage->InternalValueDefs()->Add(def->FValueTypeClass, true, def, ATextStored);
    dropDef.Dismiss();
  }
  // The new column's own share; it always goes last, so the existing buffers grow at
  // their ends.
  def->Layout(0, true);
  // Existing buffers grow before the column joins the list. The bytes added are zero, so the new
  // column is Null in the records there are.
  if (FDataStorage && def->BufferSize() > 0 && FDataStorage->SetHasBuffers(this)) {
    size_t oldSize = static_cast<size_t>(FRecordSize);
    size_t newSize = oldSize + static_cast<size_t>(def->BufferSize());
    FDataStorage->RelayoutBuffers(this, newSize,
                                  [oldSize](const Byte* AOld, Byte* ANew) { std::memcpy(ANew, AOld, oldSize); });
  }
  FItems.push_back(def);
  if (FDataStorage) {
    // Gives the new column its real offset, the old record size, which matches the bytes added
    // above.
    FDataStorage->InitStructure(this);
  } else {
    Prepare(1);
  }
  return def;
}

// Ignores null and a column of another set. Freeing does the work, as the destructor calls
// RemoveItem.
void TcxValueDefs::Remove(TcxValueDef* AItem) {
  if (AItem && AItem->ValueDefs() == this) AItem->Free();
}

// Each definition takes itself out of the list as it is freed, which is what ends the loop.
void TcxValueDefs::Clear() {
  while (!FItems.empty()) FItems.back()->Free();
}

TcxValueDef* TcxValueDefs::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) listIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

Integer TcxValueDefs::IndexOf(const TcxValueDef* AItem) const {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  return it == FItems.end() ? -1 : static_cast<Integer>(it - FItems.begin());
}

// Counts by the current settings, which may differ from the captured layout while records have
// buffers.
Integer TcxValueDefs::StoredCount() {
  Integer n = 0;
  for (TcxValueDef* def : FItems)
    if (def->IsStored()) ++n;
  return n;
}

// Runs from the column's destructor: it releases the column's values, cuts its share out of the
// buffers, takes it off the list and closes up the offsets, in that order. A column not in the
// list is left alone.
void TcxValueDefs::RemoveItem(TcxValueDef* AItem) {
  auto it = std::find(FItems.begin(), FItems.end(), AItem);
  if (it == FItems.end()) return;
  // The mirror goes first.
  if (TcxValueDef* mirror = AItem->FInternalMirror) {
    // Cleared first, so the column never points to a freed mirror.
    AItem->FInternalMirror = nullptr;
    mirror->Free();
  }
  if (FDataStorage && AItem->HasSlot()) {
    // The column being removed is still counted here, so 1 means that no other column has a slot.
    Integer slotted = 0;
    for (TcxValueDef* def : FItems)
      if (def->HasSlot()) ++slotted;
    size_t start = static_cast<size_t>(AItem->Offset());
    size_t width = static_cast<size_t>(AItem->BufferSize());
    size_t size = static_cast<size_t>(FRecordSize);
    for (Byte*& buffer : FDataStorage->BuffersOf(this)) {
      if (!buffer) continue;
      // Must happen while the offsets are still the old ones and before the bytes are cut away, as
      // the slot holds the only reference to its text or object.
      AItem->FreeBuffer(buffer);
      if (slotted == 1) {
        // Its only stored column gone, the record has nothing left to hold (the buffer goes
        // with its arena below).
        for (TcxValueDef* def : FItems)
          if (def != AItem) def->FreeBuffer(buffer);
        // An emptied entry is passed over by RelayoutBuffers and reads as a record without values.
        buffer = nullptr;
      }
    }
    // Copies what lies before and behind the column. For a record of 9 bytes and a column at 1
    // with a width of 5, byte 0 and bytes 6 to 8 make the new buffer of 4.
    FDataStorage->RelayoutBuffers(this, size - width, [start, width, size](const Byte* AOld, Byte* ANew) {
      std::memcpy(ANew, AOld, start);
      std::memcpy(ANew + start, AOld + start + width, size - start - width);
    });
  }
  FItems.erase(std::find(FItems.begin(), FItems.end(), AItem));
  // Detached so that nothing reaches this set through the column once it has left the list.
  AItem->FValueDefs = nullptr;
  if (FDataStorage) {
    // Moves the later columns down by the width that was cut, so the offsets fit the moved bytes
    // again.
    FDataStorage->InitStructure(this);
  } else {
    Prepare(1);
  }
}

// ---------------------------------------------------------------------------------------
// TcxValueDefReader

void TcxValueDefReader::GetDisplayText(TcxValueDef*, std::string& S) { S.clear(); }
// A reader that does not override these supplies Null, an empty text and no internal columns.
void TcxValueDefReader::GetValue(TcxValueDef*, Variant& V) { V = Null(); }
bool TcxValueDefReader::IsInternal(TcxValueDef*) { return false; }

// ---------------------------------------------------------------------------------------
// TcxRecordArena

Byte* TcxRecordArena::Alloc(size_t ASize) {
  // At least one byte, so each buffer has an address of its own even when no column is stored.
  ASize = std::max<size_t>(ASize, 1);
  if (ASize != FFreeSize) {
    // Buffers of another size are never handed out again.
    FFree.clear();
    FFreeSize = ASize;
  }
  Byte* b;
  if (!FFree.empty()) {
    // Buffers given back are used again first, which keeps the arena from growing when records
    // come and go.
    b = FFree.back();
    FFree.pop_back();
  } else {
    // What is left of the current block is too small and stays unused; a buffer larger than a
    // block gets a block of its own size.
    if (FLeft < ASize) {
      size_t n = std::max(kBlockSize, ASize);
      // Room in the list is made first, so that adding the block below cannot fail after FNext
      // already points into it.
      FBlocks.reserve(FBlocks.size() + 1);
      std::unique_ptr<Byte[]> block(new (std::nothrow) Byte[n]);
      if (!block) throw EOutOfMemory("Out of memory");
      FNext = block.get();
      FLeft = n;
      FCapacity += n;
      FBlocks.push_back(std::move(block));
    }
    b = FNext;
    FNext += ASize;
    FLeft -= ASize;
  }
  // Reused memory still holds old bytes. Zeroing makes all columns Null, the references empty and
  // the in-use bit clear.
  std::memset(b, 0, ASize);
  return b;
}

// Only takes the memory back; the texts and objects in it must have been released through the
// columns before.
void TcxRecordArena::Free(Byte* ABuffer, size_t ASize) {
  if (!ABuffer) return;
  // One of an older size simply stays in its block until the arena clears.
  if (std::max<size_t>(ASize, 1) == FFreeSize) FFree.push_back(ABuffer);
}

// Drops the blocks all at once, so any buffer still in a record list would be left pointing to
// freed memory. Callers empty the entries first.
void TcxRecordArena::Clear() {
  FFree.clear();
  FFree.shrink_to_fit();
  FFreeSize = 0;
  FBlocks.clear();
  FCapacity = 0;
  FNext = nullptr;
  FLeft = 0;
}

// ---------------------------------------------------------------------------------------
// TcxDataStorage

TcxDataStorage::TcxDataStorage() {
  // The internal set comes second and needs no columns yet: each main column adds its own mirror
  // later.
  FValueDefs = New<TcxValueDefs>(this);
  FInternalValueDefs = New<TcxInternalValueDefs>(this);
  InitStructure(FValueDefs);
  InitStructure(FInternalValueDefs);
}

TcxDataStorage::~TcxDataStorage() {
  // The buffers go before the definitions, which are what knows the slots that refer to texts and
  // objects.
  for (Byte*& buffer : FInternalRecords) freeRecordBuffer(buffer, FInternalValueDefs);
  FInternalRecords.clear();
  for (Byte*& buffer : FRecords) freeRecordBuffer(buffer, FValueDefs);
  FRecords.clear();
  // The main columns take their mirrors with them.
  FreeAndNil(FValueDefs);
  FreeAndNil(FInternalValueDefs);
}

// Leaves byte 0 for the record itself and starts the columns behind it.
void TcxDataStorage::InitStructure(TcxValueDefs* AValueDefs) { AValueDefs->Prepare(1); }

void TcxDataStorage::ValueDefsChanged(TcxValueDef*, bool) {}

// The sign of the index alone chooses the set: negative for internal records, zero and up for
// ordinary ones.
TcxValueDefs* TcxDataStorage::GetValueDefsByRecordIndex(Integer ARecordIndex) {
  return ARecordIndex < 0 ? FInternalValueDefs : FValueDefs;
}

std::vector<Byte*>& TcxDataStorage::BuffersOf(TcxValueDefs* AValueDefs) {
  return AValueDefs == FInternalValueDefs ? FInternalRecords : FRecords;
}

// A set that belongs to neither list has no buffers. Prepare and Add use the answer to tell
// whether a layout is in use.
bool TcxDataStorage::SetHasBuffers(TcxValueDefs* AValueDefs) {
  if (AValueDefs != FValueDefs && AValueDefs != FInternalValueDefs) return false;
  const std::vector<Byte*>& buffers = BuffersOf(AValueDefs);
  return std::any_of(buffers.begin(), buffers.end(), [](Byte* b) { return b != nullptr; });
}

void TcxDataStorage::freeRecordBuffer(Byte*& ABuffer, TcxValueDefs* AValueDefs) {
  if (!ABuffer) return;
  Byte* buffer = ABuffer;
  // The caller's entry is emptied before the values are released, so destructors that look at the
  // storage find no half-freed buffer.
  ABuffer = nullptr;
  if (AValueDefs)
    for (Integer i = 0; i < AValueDefs->Count(); ++i) AValueDefs->Items(i)->FreeBuffer(buffer);
  // The size must still be the one the buffer was made with, so the record size may not change
  // before the buffers are gone.
  arenaOf(AValueDefs).Free(buffer, bufferSize(AValueDefs));
}

TcxRecordArena& TcxDataStorage::arenaOf(TcxValueDefs* AValueDefs) {
  return AValueDefs == FInternalValueDefs ? FInternalArena : FArena;
}

size_t TcxDataStorage::bufferSize(TcxValueDefs* AValueDefs) {
  return static_cast<size_t>(std::max<Integer>(AValueDefs ? AValueDefs->RecordSize() : 0, 1));
}

// Moves a set's buffers into a new arena with another size. AMove copies raw bytes, so references
// to texts and objects change place without being copied or released; shares that are cut away
// must be released before.
void TcxDataStorage::RelayoutBuffers(TcxValueDefs* AValueDefs, size_t ANewSize,
                                     const std::function<void(const Byte* AOld, Byte* ANew)>& AMove) {
  std::vector<Byte*>& buffers = BuffersOf(AValueDefs);
  // The new buffers are all made before any old one is dropped: running out of memory half
  // way leaves the list as it was.
  TcxRecordArena fresh;
  std::vector<Byte*> moved(buffers.size(), nullptr);
  for (size_t i = 0; i < buffers.size(); ++i) {
    if (!buffers[i]) continue;
    moved[i] = fresh.Alloc(ANewSize);
    AMove(buffers[i], moved[i]);
  }
  buffers.swap(moved);
  // Replacing the arena frees the old blocks in one go. The entries already point to the new
  // buffers by then.
  arenaOf(AValueDefs) = std::move(fresh);
}

Byte*& TcxDataStorage::bufferSlot(Integer ARecordIndex) {
  if (ARecordIndex >= 0) {
    if (ARecordIndex >= RecordCount()) listIndexError(ARecordIndex);
    return FRecords[static_cast<size_t>(ARecordIndex)];
  }
  // Internal records count down from -1: -1 is place 0 and -2 is place 1. The sum is made in 64
  // bits, as the lowest Integer cannot be negated in 32.
  size_t i = static_cast<size_t>(-(Int64(ARecordIndex) + 1));
  if (i >= FInternalRecords.size()) listIndexError(ARecordIndex);
  return FInternalRecords[i];
}

Byte* TcxDataStorage::buffer(Integer ARecordIndex) const {
  return const_cast<TcxDataStorage*>(this)->bufferSlot(ARecordIndex);
}

// Makes the buffer on first use, so records that never receive a value cost only a pointer. Use it
// for writing; reads go through buffer, which gives null for such a record.
Byte* TcxDataStorage::needBuffer(Integer ARecordIndex) {
  Byte*& slot = bufferSlot(ARecordIndex);
  if (!slot) {
    TcxValueDefs* defs = GetValueDefsByRecordIndex(ARecordIndex);
    slot = arenaOf(defs).Alloc(bufferSize(defs));
  }
  return slot;
}

bool TcxDataStorage::HasBuffer(Integer ARecordIndex) const { return buffer(ARecordIndex) != nullptr; }

// An internal entry may exist and yet be free, so the bit decides and not the presence of the
// entry.
bool TcxDataStorage::IsInternalRecordInUse(Integer ARecordIndex) const {
  if (ARecordIndex >= 0) return false;
  Byte* b = buffer(ARecordIndex);
  return b && (b[0] & kInternalRecordInUse);
}

// A negative count is taken as 0. Records are cut off at the end, and added ones have no buffer
// yet.
void TcxDataStorage::SetRecordCount(Integer ACount) {
  if (ACount < 0) ACount = 0;
  while (RecordCount() > ACount) {
    freeRecordBuffer(FRecords.back(), FValueDefs);
    FRecords.pop_back();
  }
  FRecords.resize(static_cast<size_t>(ACount), nullptr);
  // With no record left, the blocks are given back instead of being kept on the free list.
  if (ACount == 0) FArena.Clear();
}

Integer TcxDataStorage::AppendRecord() {
  FRecords.push_back(nullptr);
  return RecordCount() - 1;
}

// An index equal to the count appends. Records from AIndex on move up by one, so indexes kept
// elsewhere have to be adjusted.
void TcxDataStorage::InsertRecord(Integer AIndex) {
  if (AIndex < 0 || AIndex > RecordCount()) listIndexError(AIndex);
  FRecords.insert(FRecords.begin() + AIndex, nullptr);
}

// A negative index goes to the internal records. Deleting an ordinary one moves those behind it
// down by one.
void TcxDataStorage::DeleteRecord(Integer AIndex) {
  if (AIndex < 0) {
    DeleteInternalRecord(AIndex);
    return;
  }
  freeRecordBuffer(bufferSlot(AIndex), FValueDefs);
  FRecords.erase(FRecords.begin() + AIndex);
  if (FRecords.empty()) FArena.Clear();
}

Integer TcxDataStorage::AddInternalRecord() {
  // Takes the first place not in use: with -1 and -2 taken the next is -3, but once -1 is deleted,
  // it is given out again.
  size_t i = 0;
  while (i < FInternalRecords.size() && FInternalRecords[i] && (FInternalRecords[i][0] & kInternalRecordInUse)) ++i;
  if (i == FInternalRecords.size()) FInternalRecords.push_back(nullptr);
  Integer index = -static_cast<Integer>(i) - 1;
  // The buffer is made at once even without values, since the in-use bit lives in it.
  needBuffer(index)[0] |= kInternalRecordInUse;
  return index;
}

// The entry is emptied and not erased, so the indexes of the other internal records stay the same.
void TcxDataStorage::DeleteInternalRecord(Integer AIndex) {
  if (AIndex >= 0) listIndexError(AIndex);
  freeRecordBuffer(bufferSlot(AIndex), FInternalValueDefs);
}

// Translates a column to the set of the record: a main column becomes its mirror for an internal
// record, and a mirror its main column for an ordinary one. A column of another storage raises, as
// its offsets mean nothing here. The result may be null, which most callers test.
TcxValueDef* TcxDataStorage::ValueDefFor(Integer ARecordIndex, TcxValueDef* AValueDef) {
  TcxValueDefs* owner = AValueDef ? AValueDef->ValueDefs() : nullptr;
  if (!owner || owner->DataStorage() != this)
    throw EInvalidOperation("The value definition does not belong to this storage");
  if (ARecordIndex < 0) {
    if (owner == FValueDefs) return AValueDef->FInternalMirror;
  } else if (owner == FInternalValueDefs) {
    return static_cast<TcxInternalValueDef*>(AValueDef)->MainValueDef();
  }
  return AValueDef;
}

// A record without a buffer reads as Null, the same as a column that is Null in it.
void TcxDataStorage::GetValue(Integer ARecordIndex, TcxValueDef* AValueDef, Variant& V) {
  TcxValueDef* def = ValueDefFor(ARecordIndex, AValueDef);
  Byte* b = buffer(ARecordIndex);
  if (b && def) {
    def->GetValue(b, V);
  } else {
    V = Null();
  }
}

Variant TcxDataStorage::GetValue(Integer ARecordIndex, TcxValueDef* AValueDef) {
  Variant v;
  GetValue(ARecordIndex, AValueDef, v);
  return v;
}

void TcxDataStorage::SetValue(Integer ARecordIndex, TcxValueDef* AValueDef, const Variant& V) {
  TcxValueDef* def = ValueDefFor(ARecordIndex, AValueDef);
  bufferSlot(ARecordIndex);  // the index check comes first
  // A column without a slot drops the value quietly, before a buffer would be made for nothing.
  if (!def || !def->HasSlot()) return;
  def->SetValue(needBuffer(ARecordIndex), V);
}

void TcxDataStorage::GetDisplayText(Integer ARecordIndex, TcxValueDef* AValueDef, std::string& S) {
  TcxValueDef* def = ValueDefFor(ARecordIndex, AValueDef);
  Byte* b = buffer(ARecordIndex);
  if (b && def) {
    def->GetDisplayText(b, S);
  } else {
    S.clear();
  }
}

std::string TcxDataStorage::GetDisplayText(Integer ARecordIndex, TcxValueDef* AValueDef) {
  std::string s;
  GetDisplayText(ARecordIndex, AValueDef, s);
  return s;
}

void TcxDataStorage::SetDisplayText(Integer ARecordIndex, TcxValueDef* AValueDef, const std::string& S) {
  TcxValueDef* def = ValueDefFor(ARecordIndex, AValueDef);
  bufferSlot(ARecordIndex);
  // Only columns laid out with a text slot keep a display text; for others it is made from the
  // value when asked for.
  if (!def || !def->HasTextSlot()) return;
  def->SetDisplayText(needBuffer(ARecordIndex), S);
}

void TcxDataStorage::ReadRecord(Integer ARecordIndex, TcxValueDefReader* AReader, bool ASkipInternalFields) {
  TcxValueDefs* defs = GetValueDefsByRecordIndex(ARecordIndex);
  // Called for its index check alone, so a wrong index raises even when there is no column to
  // read.
  bufferSlot(ARecordIndex);
  for (Integer i = 0; i < defs->Count(); ++i) {
    TcxValueDef* def = defs->Items(i);
    if (ASkipInternalFields && AReader->IsInternal(def)) continue;
    // A reader that has the value at hand lends it, which saves a copy for each column and record;
    // otherwise it fills a variant.
    if (const Variant* inPlace = AReader->ValueInPlace(def)) {
      SetValue(ARecordIndex, def, *inPlace);
    } else {
      Variant v;
      AReader->GetValue(def, v);
      SetValue(ARecordIndex, def, v);
    }
    // The text is read after the value of the same column and kept beside it.
    if (def->IsTextStored()) {
      std::string s;
      AReader->GetDisplayText(def, s);
      SetDisplayText(ARecordIndex, def, s);
    }
  }
}

void TcxDataStorage::ForEachValueDef(Integer ARecordIndex, const TcxValueDefProc& AProc) {
  TcxValueDefs* defs = GetValueDefsByRecordIndex(ARecordIndex);
  for (Integer i = 0; i < defs->Count(); ++i) AProc(ARecordIndex, defs->Items(i));
}

Integer TcxDataStorage::CompareRecords(Integer ARecordIndex1, Integer ARecordIndex2, TcxValueDef* AValueDef) {
  Byte* b1 = buffer(ARecordIndex1);
  Byte* b2 = buffer(ARecordIndex2);
  // A record without a buffer comes before one with a buffer, even if that one holds Null.
  // RankRecords keeps the same order with its ranks 0 and 1.
  if (!b1 || !b2) return b1 == b2 ? 0 : (b1 ? 1 : -1);
  // Each record is read with the column of its own set: an internal record and an
  // ordinary one have different layouts.
  TcxValueDef* def1 = ValueDefFor(ARecordIndex1, AValueDef);
  TcxValueDef* def2 = ValueDefFor(ARecordIndex2, AValueDef);
  // The usual case, two records of one set, compares straight in the buffers.
  if (def1 == def2) return def1->CompareBuffers(b1, b2);
  bool null1 = def1->IsNullIn(b1);
  bool null2 = def2->IsNullIn(b2);
  return def1->CompareValues(null1, null2, null1 ? nullptr : def1->ValuePointerIn(b1),
                             null2 ? nullptr : def2->ValuePointerIn(b2));
}

// The size of a table indexed by record: {4, 0, 7} needs 8 places. No records give 0, and a
// negative index gives -1, since internal records cannot index such a table.
Integer cxRecordTableSize(const std::vector<Integer>& ARecords) {
  Integer top = -1;
  for (Integer record : ARecords) {
    if (record < 0) return -1;
    top = std::max(top, record);
  }
  return top + 1;
}

// Replaces value comparisons by whole numbers: records with equal values share a rank, so a sort
// can compare ranks. On false ARanks is empty and the caller has to compare the records
// themselves.
bool TcxDataStorage::RankRecords(const std::vector<Integer>& ARecords, TcxValueDef* AValueDef,
                                 std::vector<Integer>& ARanks) {
  ARanks.clear();
  TcxValueTypeClass type = AValueDef->ValueTypeClass();
  if (!type) return false;
  const Integer size = cxRecordTableSize(ARecords);
  if (size < 0) return false;
  // Rank 0: no buffer; 1: Null; from 2 on: the values in their order.
  ARanks.assign(static_cast<size_t>(size), 0);
  std::vector<std::pair<UInt64, Integer>> keyed;
  keyed.reserve(ARecords.size());
  for (Integer record : ARecords) {
    Byte* b = buffer(record);
    if (!b) continue;
    TcxValueDef* def = ValueDefFor(record, AValueDef);
    // The column belongs to the other set, so its layout does not fit these buffers.
    if (def != AValueDef) {
      ARanks.clear();
      return false;
    }
    if (def->IsNullIn(b)) {
      ARanks[static_cast<size_t>(record)] = 1;
      continue;
    }
    const void* value = def->ValuePointerIn(b);
    UInt64 key;
    // One value without a key, such as a NaN, ends the ranking, because a mixture of ranked and
    // unranked records has no order.
    if (!type->GetOrderKey(value, key)) {
      ARanks.clear();
      return false;
    }
    keyed.emplace_back(key, record);
  }
  // Sorting brings equal keys together; among those, the record index decides and has no effect on
  // the ranks.
  std::sort(keyed.begin(), keyed.end());
  Integer rank = 1;
  for (size_t i = 0; i < keyed.size(); ++i) {
    // The rank rises only when the key changes: keys 5, 5 and 9 give ranks 2, 2 and 3.
    if (i == 0 || keyed[i].first != keyed[i - 1].first) ++rank;
    ARanks[static_cast<size_t>(keyed[i].second)] = rank;
  }
  return true;
}

namespace {

// The numbers of the slot contents a pass has met (SlotNumbers::Find answers -1 for one not
// met): an open table probed in a line, as a million lookups of a few thousand keys want.
class SlotNumbers {
public:
  // The size must stay a power of two, as the masks below use size - 1 to wrap around.
  SlotNumbers() : FSlots(1024) {}
  Integer Find(UInt64 AKey) const {
    // Ends at the key or at an empty place, and there is always an empty one because Add keeps the
    // table at most half full.
    for (size_t i = place(AKey);; i = (i + 1) & (FSlots.size() - 1)) {
      const Slot& slot = FSlots[i];
      if (slot.Number == 0) return -1;
      if (slot.Key == AKey) return slot.Number - 1;
    }
  }
  size_t Count() const { return FCount; }
  // Does not look for the key, so call it only after Find has answered -1.
  void Add(UInt64 AKey, Integer ANumber) {
    // The table doubles before it would be more than half full: 1024 places take 512 keys, and the
    // next one makes them 2048.
    if ((FCount + 1) * 2 > FSlots.size()) grow();
    insert(AKey, ANumber + 1);
    ++FCount;
  }

private:
  struct Slot {
    UInt64 Key = 0;
    Integer Number = 0;  // the number + 1; 0: an empty place
  };
  size_t place(UInt64 AKey) const {
    // The upper half of the product is used: its low bits depend only on the key's low bits, which
    // hardly differ among aligned addresses.
    return static_cast<size_t>((AKey * 0x9E3779B97F4A7C15ULL) >> 32) & (FSlots.size() - 1);
  }
  void insert(UInt64 AKey, Integer AStored) {
    size_t i = place(AKey);
    while (FSlots[i].Number != 0) i = (i + 1) & (FSlots.size() - 1);
    FSlots[i] = Slot{AKey, AStored};
  }
  void grow() {
    // The larger table starts empty and the keys are put in again, since a key's place depends on
    // the table's size. The count stays the same.
    std::vector<Slot> old(FSlots.size() * 2);
    old.swap(FSlots);
    for (const Slot& slot : old)
      if (slot.Number != 0) insert(slot.Key, slot.Number);
  }
  std::vector<Slot> FSlots;
  size_t FCount = 0;
};

}  // namespace

// Gives each record the number its value has in ADistinct, adding new values on the way. Slot
// contents already met are answered from a small table without building a variant. On false
// ANumbers is empty, but values added to ADistinct so far stay there.
bool TcxDataStorage::NumberRecordValues(const std::vector<Integer>& ARecords, TcxValueDef* AValueDef,
                                        DistinctValues& ADistinct, size_t AMost, std::vector<Integer>& ANumbers) {
  ANumbers.clear();
  const size_t width = static_cast<size_t>(AValueDef->DataSize());
  // The raw bytes of the slot serve as the key, so a slot wider than 8 bytes cannot be handled.
  if (width > sizeof(UInt64)) return false;
  const Integer size = cxRecordTableSize(ARecords);
  if (size < 0) return false;
  ANumbers.assign(static_cast<size_t>(size), 0);
  SlotNumbers bySlot;
  // Null is looked up once and its number kept, as all records without a value share it.
  Integer nullNumber = -1;
  Variant value;
  // The number of the value just read into value; false when it cannot be numbered here.
  auto numberOf = [&](Integer& ANumber) {
    if (!DistinctValues::CanHold(value)) return false;
    bool added;
    ANumber = ADistinct.Add(value, added);
    // A value already known is always accepted; a new one only while the list holds no more than
    // AMost.
    return !added || static_cast<size_t>(ADistinct.Count()) <= AMost;
  };
  const size_t offset = static_cast<size_t>(AValueDef->Offset()) + 1;
  for (Integer record : ARecords) {
    Integer& number = ANumbers[static_cast<size_t>(record)];
    Byte* b = buffer(record);
    if (b && ValueDefFor(record, AValueDef) != AValueDef) {
      ANumbers.clear();
      return false;
    }
    // A record without a buffer reads as Null, as GetValue gives it.
    if (!b || AValueDef->IsNullIn(b)) {
      if (nullNumber < 0) {
        value = Null();
        if (!numberOf(nullNumber)) {
          ANumbers.clear();
          return false;
        }
      }
      number = nullNumber;
      continue;
    }
    // Starts at zero, so a slot narrower than 8 bytes leaves no stray bits in the key.
    UInt64 key = 0;
    std::memcpy(&key, b + offset, width);
    // Equal bytes mean an equal value, and equal long texts that share a block have the same
    // address. Equal values with different bytes do no harm: they miss here and get the same
    // number from ADistinct.
    number = bySlot.Find(key);
    if (number >= 0) continue;
    AValueDef->GetValue(b, value);
    if (!numberOf(number)) {
      ANumbers.clear();
      return false;
    }
    // Slots that each hold a value of their own (a variant column's) are many: past AMost
    // of them the values are read without being remembered by slot.
    if (bySlot.Count() < AMost) bySlot.Add(key, number);
  }
  return true;
}

// Answers whether the value is Null, and leaves APtr untouched in that case. Otherwise the pointer
// lasts until the value is changed or the buffers are moved or dropped.
bool TcxDataStorage::GetValuePointer(Integer ARecordIndex, TcxValueDef* AValueDef, const void*& APtr) {
  TcxValueDef* def = ValueDefFor(ARecordIndex, AValueDef);
  Byte* b = buffer(ARecordIndex);
  if (!b || !def || def->IsNullIn(b)) return true;
  APtr = def->ValuePointerIn(b);
  return false;
}

void TcxDataStorage::ClearInternalRecords() {
  for (Byte*& buffer : FInternalRecords) freeRecordBuffer(buffer, FInternalValueDefs);
  FInternalRecords.clear();
  FInternalArena.Clear();
  // Told last, when the records are gone. Their indexes are no longer valid, and new ones will
  // start from -1 again.
  if (FOnClearInternalRecords) FOnClearInternalRecords(this);
}

void TcxDataStorage::Clear(bool AKeepInternal) {
  if (!AKeepInternal) ClearInternalRecords();
  ClearRecords(true);
}

// Without AClearList the records keep their count and indexes and only lose their values.
void TcxDataStorage::ClearRecords(bool AClearList) {
  for (Byte*& buffer : FRecords) freeRecordBuffer(buffer, FValueDefs);
  if (AClearList) FRecords.clear();
  FArena.Clear();
}

void TcxDataStorage::SetStoredValuesOnly(bool AValue) {
  if (FStoredValuesOnly == AValue) return;
  // The buffers must go first: Prepare captures which columns are stored only while no record has
  // one, and the old slots must be released by the old layout.
  ClearRecords(false);
  FStoredValuesOnly = AValue;
  // Only the main set needs this, since mirrors are always stored.
  InitStructure(FValueDefs);
}

// ---------------------------------------------------------------------------------------
// TcxLookupList

void TcxLookupList::Clear() { FItems.clear(); }

// Bisection, which relies on the items being in key order. When the key is missing, AIndex is
// where it belongs: among 10, 20 and 30 a search for 25 ends at 2.
bool TcxLookupList::Find(const Variant& AKeyValue, Integer& AIndex) {
  Integer lo = 0;
  Integer hi = Count() - 1;
  while (lo <= hi) {
    Integer mid = lo + (hi - lo) / 2;
    Integer c = cxCompareVariants(FItems[static_cast<size_t>(mid)].KeyValue, AKeyValue);
    if (c < 0) {
      lo = mid + 1;
    } else if (c > 0) {
      hi = mid - 1;
    } else {
      AIndex = mid;
      return true;
    }
  }
  AIndex = lo;
  return false;
}

// The list does not check the order, so AIndex has to come from a failed Find for the same key, or
// later searches go wrong.
void TcxLookupList::Insert(Integer AIndex, const Variant& AKeyValue, const std::string& ADisplayText) {
  if (AIndex < 0 || AIndex > Count()) listIndexError(AIndex);
  FItems.insert(FItems.begin() + AIndex, TcxLookupListItem{AKeyValue, ADisplayText});
}

// The reference points into the list and holds only until the list is changed.
const TcxLookupListItem& TcxLookupList::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) listIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

// ---------------------------------------------------------------------------------------
// TcxValueTypeClassList

void TcxValueTypeClassList::Register(TcxValueTypeClass AClass) {
  // Null and a type already in the list are ignored, so registering twice does no harm and the
  // order of first registration stays.
  if (AClass && std::find(FItems.begin(), FItems.end(), AClass) == FItems.end()) FItems.push_back(AClass);
}

// The list does not own the types; one that is not registered is passed over.
void TcxValueTypeClassList::Unregister(TcxValueTypeClass AClass) {
  auto it = std::find(FItems.begin(), FItems.end(), AClass);
  if (it != FItems.end()) FItems.erase(it);
}

TcxValueTypeClass TcxValueTypeClassList::Items(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) listIndexError(AIndex);
  return FItems[static_cast<size_t>(AIndex)];
}

namespace {
TcxValueTypeClassList* gValueTypeClassList = nullptr;

// One list for both registration and removal, so the two cannot drift apart.
std::vector<TcxValueTypeClass> registeredValueTypes() {
  return {TcxStringValueType::Instance(),   TcxWideStringValueType::Instance(), TcxSmallintValueType::Instance(),
          TcxIntegerValueType::Instance(),  TcxWordValueType::Instance(),       TcxBooleanValueType::Instance(),
          TcxFloatValueType::Instance(),    TcxCurrencyValueType::Instance(),   TcxDateTimeValueType::Instance(),
          TcxLargeIntValueType::Instance(), TcxFMTBcdValueType::Instance(),     TcxSQLTimeStampValueType::Instance(),
          TcxVariantValueType::Instance(),  TcxObjectValueType::Instance()};
}
}  // namespace

TcxValueTypeClassList* cxValueTypeClassList() {
  // Made on first use, so a type can be registered before Initialize has run.
  if (!gValueTypeClassList) gValueTypeClassList = New<TcxValueTypeClassList>();
  return gValueTypeClassList;
}

namespace cxDataStorageUnit {
void Initialize() {
  for (TcxValueTypeClass c : registeredValueTypes()) cxValueTypeClassList()->Register(c);
}

void Finalize() {
  // Nothing to undo if the list was never made or is already gone; asking cxValueTypeClassList
  // instead would create it again.
  if (!gValueTypeClassList) return;
  std::vector<TcxValueTypeClass> types = registeredValueTypes();
  // Removed in the reverse order of registration. The type instances are statics and live on after
  // the list is freed.
  for (auto it = types.rbegin(); it != types.rend(); ++it) gValueTypeClassList->Unregister(*it);
  FreeAndNil(gValueTypeClassList);
}
}  // namespace cxDataStorageUnit
