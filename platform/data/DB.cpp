// DB: errors, type tables, field definitions, the field list, the row store, the data set
// and its data sources and links. Fields are in DBFields.cpp, parameters in DBParams.cpp,
// the filter language in DBFilter.cpp.
#include "platform/data/DB.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/data/DBFilter.h"
#include "platform/rtl/Scoped.h"

// Holds a result's rows in memory and lets fields, controls and detail data sets work on one
// current record among them. The rows sit encoded in TDataRows under lasting keys, the view lists
// those that pass the filter, and a small window of decoded buffers around the current record is
// what fields read and write. Opening loads the rows, binds the fields to buffer slots, then
// builds the view and the window, each step needing the one before. An edit changes its buffer
// until Post, where StoreRecord must accept it before the rows change. Events pass from data set
// to data sources to links.
RTL_IMPLEMENT_CLASS(EDatabaseError)

// =======================================================================================
// Errors and types
// =======================================================================================

void DatabaseError(const std::string& Message, TComponent* Component) {
  // A component without a name adds no prefix, so the message does not begin with a bare colon.
  if (Component && !Component->Name().empty()) throw EDatabaseError(Component->Name() + ": " + Message);
  throw EDatabaseError(Message);
}

void DatabaseErrorFmt(const std::string& Message, const std::vector<TVarRec>& Args, TComponent* Component) {
  DatabaseError(Format(Message, Args), Component);
}

std::string FieldTypeName(TFieldType Type) {
  static const char* const names[] = {
      "Unknown",  "String",     "SmallInt", "Integer",   "Word",        "Boolean",  "Float",   "Currency",
      "BCD",      "Date",       "Time",     "DateTime",  "Bytes",       "VarBytes", "AutoInc", "Blob",
      "Memo",     "Graphic",    "FmtMemo",  "ParadoxOle", "DBaseOle",   "TypedBinary", "Cursor", "FixedChar",
      "WideString", "Largeint", "ADT",      "Array",     "Reference",   "DataSet",  "OraBlob", "OraClob",
      "Variant",  "Interface",  "IDispatch", "Guid",     "TimeStamp",   "FMTBcd"};
  // The names are found by the type's ordinal, so a new type needs its name at the same place in
  // the table. This check catches a wrong count, not a wrong order.
  static_assert(sizeof(names) / sizeof(names[0]) == ftFMTBcd + 1, "one name per field type");
  return Type >= ftUnknown && Type <= ftFMTBcd ? names[Type] : "Unknown";
}

// Null means that the type has no field class. CreateFields steps over ftUnknown and ftCursor for
// that reason, and TFieldDef::CreateField raises when it is asked for one of them.
TClass DefaultFieldClass(TFieldType Type) {
  switch (Type) {
    case ftString: case ftFixedChar: return TStringField::StaticClass();
    case ftSmallint: return TSmallintField::StaticClass();
    case ftInteger: return TIntegerField::StaticClass();
    case ftWord: return TWordField::StaticClass();
    case ftBoolean: return TBooleanField::StaticClass();
    case ftFloat: return TFloatField::StaticClass();
    case ftCurrency: return TCurrencyField::StaticClass();
    case ftBCD: return TBCDField::StaticClass();
    case ftDate: return TDateField::StaticClass();
    case ftTime: return TTimeField::StaticClass();
    case ftDateTime: return TDateTimeField::StaticClass();
    case ftBytes: return TBytesField::StaticClass();
    case ftVarBytes: return TVarBytesField::StaticClass();
    case ftAutoInc: return TAutoIncField::StaticClass();
    case ftBlob: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary: case ftOraBlob:
      return TBlobField::StaticClass();
    case ftMemo: case ftFmtMemo: case ftOraClob: return TMemoField::StaticClass();
    case ftGraphic: return TGraphicField::StaticClass();
    case ftWideString: return TWideStringField::StaticClass();
    case ftLargeint: return TLargeintField::StaticClass();
    case ftADT: return TADTField::StaticClass();
    case ftArray: return TArrayField::StaticClass();
    case ftReference: return TReferenceField::StaticClass();
    case ftDataSet: return TDataSetField::StaticClass();
    case ftVariant: return TVariantField::StaticClass();
    case ftInterface: return TInterfaceField::StaticClass();
    case ftIDispatch: return TIDispatchField::StaticClass();
    case ftGuid: return TGuidField::StaticClass();
    case ftTimeStamp: return TSQLTimeStampField::StaticClass();
    case ftFMTBcd: return TFMTBCDField::StaticClass();
    case ftUnknown: case ftCursor: default: return nullptr;
  }
}

// Pos counts from 1 and is left on the first character after the ';', or past the end. With "ID;
// Nome" and Pos 1 the scan stops at 3, returns "ID" and sets Pos to 4; the next call returns
// "Nome", trimmed, and sets Pos to 9, which ends the loop in splitFieldNames.
std::string ExtractFieldName(const std::string& Fields, Integer& Pos) {
  Integer i = Pos;
  Integer n = static_cast<Integer>(Fields.size());
  while (i <= n && Fields[static_cast<size_t>(i - 1)] != ';') ++i;
  std::string name = Trim(Copy(Fields, Pos, i - Pos));
  if (i <= n) ++i;  // past the ';'
  Pos = i;
  return name;
}

// Empty names are dropped, so "A;;B" gives A and B. Values that go with the names are matched to
// what remains, by position.
std::vector<std::string> splitFieldNames(const std::string& Names) {
  std::vector<std::string> out;
  Integer pos = 1;
  while (pos <= static_cast<Integer>(Names.size())) {
    std::string name = ExtractFieldName(Names, pos);
    if (!name.empty()) out.push_back(name);
  }
  return out;
}

// A single value comes back as itself, not as an array of one, which is how callers asking for one
// field get a plain value. Two values give an array with bounds 0 to 1.
Variant valuesAsVariant(const std::vector<Variant>& Values) {
  if (Values.size() == 1) return Values[0];
  Variant r = VarArrayCreate({0, static_cast<Integer>(Values.size()) - 1}, varVariant);
  for (size_t i = 0; i < Values.size(); ++i) r.PutElement({static_cast<Integer>(i)}, Values[i]);
  return r;
}

// A plain value answers for any index, so one value given for "A;B" goes to both fields. For an
// array, i counts from the array's own low bound: with bounds 1 to 2, i = 0 reads element 1.
Variant valueForName(const Variant& Values, size_t i) {
  if (!Values.IsArray()) return Values;
  return Values.GetElement({VarArrayLowBound(Values, 1) + static_cast<Integer>(i)});
}

// =======================================================================================
// Field definitions
// =======================================================================================

RTL_BEGIN_CLASS(TFieldDef)
b.Property("Name", &TFieldDef::Name, &TFieldDef::SetName);
b.Property("Attributes", &TFieldDef::Attributes, &TFieldDef::SetAttributes).Default(TFieldAttributes());
b.Property("DataType", &TFieldDef::DataType, &TFieldDef::SetDataType).Default(ftUnknown);
b.Property("Precision", &TFieldDef::Precision, &TFieldDef::SetPrecision).Default(0);
b.Property("Size", &TFieldDef::Size, &TFieldDef::SetSize).Default(0);
RTL_END_CLASS

TFieldDef::TFieldDef(TCollection* Collection) : TCollectionItem(Collection) {}

void TFieldDef::SetName(const std::string& Value) { FName = Value; }

// Fills in a default size where the size is still 0; a size that is already there is kept, except
// for ftGuid, which takes its fixed one. An ftString definition of size 0 ends with 20, one of
// size 50 stays at 50.
void TFieldDef::SetDataType(TFieldType Value) {
  FDataType = Value;
  // The class library's sizes for types that carry one.
  switch (Value) {
    case ftString: case ftFixedChar: case ftWideString: if (FSize == 0) FSize = 20; break;
    case ftBCD: if (FSize == 0) FSize = 4; break;
    case ftFMTBcd: if (FSize == 0) FSize = 8; break;
    case ftGuid: FSize = 38; break;
    case ftBytes: case ftVarBytes: if (FSize == 0) FSize = 16; break;
    default: break;
  }
}

void TFieldDef::SetRequired(bool Value) {
  if (Value) FAttributes.Include(faRequired);
  else FAttributes.Exclude(faRequired);
}

TFieldDefs* TFieldDef::FieldDefs() const { return static_cast<TFieldDefs*>(Collection()); }

TClass TFieldDef::FieldClass() const { return DefaultFieldClass(FDataType); }

// Copies the members directly and not through SetDataType, so a size of 0 in the source stays 0
// instead of turning into the type's default.
void TFieldDef::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TFieldDef*>(Source)) {
    FName = s->FName;
    FDataType = s->FDataType;
    FSize = s->FSize;
    FPrecision = s->FPrecision;
    FAttributes = s->FAttributes;
    FInternalCalcField = s->FInternalCalcField;
    FCurrency = s->FCurrency;
    return;
  }
  TCollectionItem::Assign(Source);
}

// Makes a field of the type's default class and sets it up from the definition. The field stays in
// the owning pointer until the last line, so an exception from any setter, or from joining the
// data set, frees it. It joins the data set after its kind, size and flags are in place.
TField* TFieldDef::CreateField(TComponent* Owner, TObjectField* ParentField, const std::string& FieldName,
                               bool CreateChildren) {
  TClass cls = FieldClass();
  if (!cls) DatabaseErrorFmt(SNoFieldClass, {FName, FieldTypeName(FDataType)});
  TObjectPtr<TField> owned(static_cast<TField*>(CreateComponent(cls, Owner)));
  TField* field = owned.get();
  field->SetFieldName(FieldName.empty() ? FName : FieldName);
  // Classes shared by several types take the definition's type.
  field->SetDataType(FDataType);
  // The cast holds because DefaultFieldClass gives TStringField for ftFixedChar; a change there
  // must be matched here.
  if (FDataType == ftFixedChar) static_cast<TStringField*>(field)->SetFixedChar(true);
  // The field is of class cls: its class description answers what it is without a
  // dynamic_cast per candidate (every data set opened makes its fields here).
  const bool bcd = cls->InheritsFrom(TBCDField::StaticClass());
  const bool fmtBcd = cls->InheritsFrom(TFMTBCDField::StaticClass());
  if (bcd || fmtBcd || cls->InheritsFrom(TStringField::StaticClass()) ||
      cls->InheritsFrom(TBinaryField::StaticClass()))
    field->FSize = FSize;
  if (FPrecision > 0) {
    if (cls->InheritsFrom(TFloatField::StaticClass())) static_cast<TFloatField*>(field)->SetPrecision(FPrecision);
    if (bcd) static_cast<TBCDField*>(field)->SetPrecision(FPrecision);
    if (fmtBcd) static_cast<TFMTBCDField*>(field)->SetPrecision(FPrecision);
  }
  if (FCurrency) {
    if (cls->InheritsFrom(TFloatField::StaticClass())) static_cast<TFloatField*>(field)->Setcurrency(true);
    if (bcd) static_cast<TBCDField*>(field)->Setcurrency(true);
    if (fmtBcd) static_cast<TFMTBCDField*>(field)->Setcurrency(true);
  }
  field->FRequired = FAttributes.Contains(faRequired);
  field->FReadOnly = FAttributes.Contains(faReadonly);
  field->FVisible = !FAttributes.Contains(faHiddenCol);
  if (FInternalCalcField) field->FFieldKind = fkInternalCalc;
  field->FParentField = ParentField;
  if (TDataSet* ds = FieldDefs() ? FieldDefs()->DataSet() : nullptr) field->SetDataSet(ds);
  return owned.release();
}

RTL_IMPLEMENT_CLASS(TFieldDefs)

TFieldDefs::TFieldDefs(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TFieldDef::StaticClass()), FDataSet(dynamic_cast<TDataSet*>(AOwner)) {}

TFieldDef* TFieldDefs::AddFieldDef() { return static_cast<TFieldDef*>(TCollection::Add()); }

void TFieldDefs::Add(const std::string& Name, TFieldType DataType, Integer Size, bool Required) {
  if (Name.empty()) DatabaseError(SFieldNameMissing, FDataSet);
  // IndexOf ignores case, so "id" is refused when "ID" is already defined.
  if (IndexOf(Name) >= 0) DatabaseErrorFmt(SDuplicateFieldName, {Name}, FDataSet);
  TFieldDef* def = AddFieldDef();
  def->SetName(Name);
  // The size must be set before the type: SetDataType replaces a size of 0 with the type's default
  // and keeps another. Set afterwards, a Size of 0 would wipe that default out.
  def->SetSize(Size);
  def->SetDataType(DataType);
  def->SetRequired(Required);
}

Integer TFieldDefs::IndexOf(const std::string& Name) const {
  // As for fields: the cheap comparison of ASCII case first finds the one definition the
  // locale's comparison would find, since the names of a data set's definitions differ under it.
  for (Integer i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name(), Name)) return i;
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), Name)) return i;
  return -1;
}

TFieldDef* TFieldDefs::Find(const std::string& Name) const {
  Integer i = IndexOf(Name);
  if (i < 0) DatabaseErrorFmt(SFieldNotFound, {Name}, FDataSet);
  return Items(i);
}

void TFieldDefs::GetItemNames(TStrings* List) const {
  {
    UpdateLock lock(List);
    List->Clear();
    for (Integer i = 0; i < Count(); ++i) List->Add(Items(i)->Name());
  }
}

// The flag is raised after InternalInitFieldDefs returns, so a failure leaves the definitions
// marked as not read and the next call tries again. openCursor raises the flag itself, as
// InternalOpen has described the columns by then.
void TFieldDefs::Update() {
  if (FUpdated || !FDataSet) return;
  FDataSet->InternalInitFieldDefs();
  FUpdated = true;
}

// =======================================================================================
// Field list
// =======================================================================================

RTL_IMPLEMENT_CLASS(TFields)

TFields::TFields(TDataSet* ADataSet) : FDataSet(ADataSet) {}

TFields::~TFields() { Clear(); }

void TFields::Changed() {
  // A closed data set has no links waiting for the news, and one being destroyed must not call out
  // to them while its fields go.
  if (FDataSet && FDataSet->Active() && !FDataSet->ComponentState().Contains(csDestroying))
    FDataSet->DataEvent(deFieldListChange, 0);
}

void TFields::Add(TField* Field) {
  FList.push_back(Field);
  Field->FDataSet = FDataSet;
  Changed();
}

// Detaches the field without freeing it, unlike Clear. A field that is not in the list is left
// alone.
void TFields::Remove(TField* Field) {
  auto it = std::find(FList.begin(), FList.end(), Field);
  if (it == FList.end()) return;
  FList.erase(it);
  Field->FDataSet = nullptr;
  Changed();
}

void TFields::Clear() {
  // Each field leaves the list and loses its data set before it is freed, so nothing it does while
  // going can find it here. The list is looked at afresh each turn instead of being walked with an
  // iterator that a change would invalidate.
  while (!FList.empty()) {
    TField* f = FList.back();
    FList.pop_back();
    f->FDataSet = nullptr;
    f->Free();
  }
  Changed();
}

void TFields::CheckFieldName(const std::string& FieldName) const {
  if (FieldName.empty()) DatabaseError(SFieldNameMissing, FDataSet);
  if (FindField(FieldName)) DatabaseErrorFmt(SDuplicateFieldName, {FieldName}, FDataSet);
}

void TFields::CheckFieldNames(const std::string& FieldNames) const {
  // The field found is not used; the call is made for the exception FieldByName raises on an
  // unknown name.
  for (const std::string& name : splitFieldNames(FieldNames)) FieldByName(name);
}

TField* TFields::FindField(const std::string& FieldName) const {
  // Names differing at most in the case of ASCII letters are the same under the locale too,
  // and the locale's comparison is costly: a data set read field by field, row after row,
  // looks its names up all the time. The names of a data set's fields differ under the
  // locale's comparison, so the one found first is the one the second pass would find.
  for (TField* f : FList)
    if (SameText(f->FieldName(), FieldName)) return f;
  for (TField* f : FList)
    if (AnsiSameText(f->FieldName(), FieldName)) return f;
  return nullptr;
}

TField* TFields::FieldByName(const std::string& FieldName) const {
  TField* f = FindField(FieldName);
  if (!f) DatabaseErrorFmt(SFieldNotFound, {FieldName}, FDataSet);
  return f;
}

// Data fields have numbers from 1 while the data set is open. Calculated and lookup fields have 0,
// and so do all fields once BindFields has undone the binding.
TField* TFields::FieldByNumber(Integer FieldNo) const {
  for (TField* f : FList)
    if (f->FieldNo() == FieldNo) return f;
  return nullptr;
}

void TFields::GetFieldNames(TStrings* List) const {
  {
    UpdateLock lock(List);
    List->Clear();
    for (TField* f : FList) List->Add(f->FieldName());
  }
}

Integer TFields::IndexOf(const TField* Field) const {
  auto it = std::find(FList.begin(), FList.end(), Field);
  return it == FList.end() ? -1 : static_cast<Integer>(it - FList.begin());
}

TField* TFields::Fields(Integer Index) const {
  if (Index < 0 || Index >= Count()) DatabaseError(SFieldIndexError, FDataSet);
  return FList[static_cast<size_t>(Index)];
}

// Value is the place the field has afterwards. In A B C D, moving A to 2 first leaves B C D and
// then gives B C A D. An index out of range goes to the nearest end, and a field of another list
// is ignored.
void TFields::SetFieldIndex(TField* Field, Integer Value) {
  Integer cur = IndexOf(Field);
  if (cur < 0) return;
  if (Value < 0) Value = 0;
  if (Value >= Count()) Value = Count() - 1;
  if (Value == cur) return;
  FList.erase(FList.begin() + cur);
  FList.insert(FList.begin() + Value, Field);
  if (FDataSet && FDataSet->Active()) FDataSet->DataEvent(deLayoutChange, 0);
}

// =======================================================================================
// Rows
// =======================================================================================

namespace {

// Rows are encoded value after value: a kind byte, then for integer kinds a zigzag variable-
// length number, for floating kinds their 4 or 8 bytes, for texts a length and the bytes.
constexpr unsigned char kPackedString = 0x40;  // varString; the other kinds keep their own code

// Writes seven bits per byte, lowest first, with the top bit set while more follow. 300 becomes AC
// 02 in hexadecimal: its low seven bits are 2C, plus the mark 80, then 300 >> 7 = 2. Small numbers
// take one byte.
void putNumber(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}
// Moves p past the number. Nothing here limits the reading, so p must point at a number written by
// putNumber.
uint64_t getNumber(const unsigned char*& p) {
  uint64_t v = 0;
  for (int shift = 0;; shift += 7) {
    unsigned char b = *p++;
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
}
// Zigzag folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3. Without it a small
// negative value, such as the -1 of a true Boolean, would have its high bits set and take ten
// bytes.
void putSigned(std::string& out, Int64 v) {
  putNumber(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}
// Undoes the folding: for 3 the halved value is 1 and the sign bit gives a mask of -1, and 1 ^ -1
// is -2.
Int64 getSigned(const unsigned char*& p) {
  uint64_t v = getNumber(p);
  return static_cast<Int64>(v >> 1) ^ -static_cast<Int64>(v & 1);
}
template <typename T>
void putRaw(std::string& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}
// Packed values follow one another without alignment, so the bytes are copied out instead of being
// read through a cast pointer. They are in the machine's own order, which suits data that stays in
// memory.
template <typename T>
T getRaw(const unsigned char*& p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

void packOrdinal(std::string& out, TVarType vt, Int64 v) {
  out += static_cast<char>(vt);
  putSigned(out, v);
}
void packFloat(std::string& out, TVarType vt, double v) {
  out += static_cast<char>(vt);
  if (vt == varSingle) putRaw(out, static_cast<float>(v));
  else putRaw(out, v);
}
// The code of varString does not fit in the single byte kept for the kind, so kPackedString is
// written for it and unpackInto turns that back into varString.
void packText(std::string& out, TVarType vt, std::string_view text) {
  out += static_cast<char>(vt == varString ? kPackedString : varOleStr);
  putNumber(out, text.size());
  out += text;
}

// Appends the encoding of v; false for a kind the encoding does not hold.
bool packValue(std::string& out, const Variant& v) {
  // Arrays and variants that carry a payload have no encoding. Nothing is appended for a value
  // that is refused; TDataRows then keeps the whole row unpacked among its spilled rows.
  if (v.IsArray() || v.Payload()) return false;
  TVarType vt = v.VType();
  switch (vt) {
    case varEmpty: case varNull: out += static_cast<char>(vt); return true;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: case varBoolean: case varCurrency: case varError:
      packOrdinal(out, vt, v.RawOrdinal());
      return true;
    case varSingle: case varDouble: case varDate: packFloat(out, vt, v.RawDouble()); return true;
    case varOleStr: case varString: packText(out, vt, v.RawString()); return true;
    default: return false;
  }
}

// Decodes the next value into v, which keeps its text's room for the next row read into it.
void unpackInto(const unsigned char*& p, Variant& v) {
  // The cases must match those of packValue. A kind without a case falls to the text branch, which
  // would take its bytes for a length and lose its place for the rest of the row.
  unsigned char kind = *p++;
  switch (kind) {
    case varEmpty: v.Clear(); return;
    case varNull: v.SetNull(); return;
    case varSmallint: v.SetOrdinal(varSmallint, static_cast<short>(getSigned(p))); return;
    case varInteger: v.SetOrdinal(varInteger, static_cast<int>(getSigned(p))); return;
    case varShortInt: v.SetOrdinal(varShortInt, static_cast<signed char>(getSigned(p))); return;
    case varByte: v.SetOrdinal(varByte, static_cast<unsigned char>(getSigned(p))); return;
    case varWord: v.SetOrdinal(varWord, static_cast<unsigned short>(getSigned(p))); return;
    case varLongWord: v.SetOrdinal(varLongWord, static_cast<unsigned int>(getSigned(p))); return;
    case varInt64: v.SetOrdinal(varInt64, getSigned(p)); return;
    // Any value other than 0 comes back as -1, the variant form of True, so that two true values
    // compare as equal.
    case varBoolean: v.SetOrdinal(varBoolean, getSigned(p) != 0 ? -1 : 0); return;
    case varCurrency: v.SetOrdinal(varCurrency, getSigned(p)); return;
    case varError: v.SetOrdinal(varError, static_cast<Integer>(getSigned(p))); return;
    case varSingle: v.SetReal(varSingle, getRaw<float>(p)); return;
    case varDouble: v.SetReal(varDouble, getRaw<double>(p)); return;
    case varDate: v.SetReal(varDate, getRaw<double>(p)); return;
    default: {  // varOleStr, kPackedString
      size_t n = static_cast<size_t>(getNumber(p));
      v.SetText(kind == varOleStr ? varOleStr : varString, std::string_view(reinterpret_cast<const char*>(p), n));
      p += n;
      return;
    }
  }
}

// Blocks start small and double up to the largest size: most data sets hold a row or a few
// (a run opens thousands of one-row queries), and a large table still fills big blocks.
constexpr size_t kFirstArenaBlock = size_t{1} << 10;
// Also the least amount of dead bytes for which TDataRows moves its rows to a new arena.
constexpr size_t kArenaBlock = size_t{1} << 20;

}  // namespace

// Stores the bytes behind their length and returns the address of that length, which Size and Data
// expect. A block does not move once it is made, even as the list of blocks grows, so the address
// holds until the arena is cleared or replaced.
const unsigned char* ByteArena::Add(std::string_view bytes) {
  std::string head;
  putNumber(head, bytes.size());
  size_t need = head.size() + bytes.size();
  // An entry is never split over two blocks; the unused end of the old block is given up.
  if (blocks_.empty() || blockSize_ - blockUsed_ < need) {
    const size_t next = blocks_.empty() ? kFirstArenaBlock : std::min(kArenaBlock, blockSize_ * 2);
    // An entry larger than the planned block gets a block of its own size. 5000 bytes put into an
    // empty arena need a 2-byte length as well, so the first block has 5002 bytes instead of 1024.
    blockSize_ = std::max(next, need);
    // The bytes are written before they are read: no need to clear the block first.
    blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(blockSize_));
    blockUsed_ = 0;
  }
  unsigned char* at = blocks_.back().get() + blockUsed_;
  std::memcpy(at, head.data(), head.size());
  std::memcpy(at + head.size(), bytes.data(), bytes.size());
  blockUsed_ += need;
  // Counts lengths and contents but not the unused ends of blocks. TDataRows counts its dead bytes
  // in the same way, so the two can be compared.
  used_ += need;
  return at;
}

size_t ByteArena::Size(const unsigned char* stored) { return static_cast<size_t>(getNumber(stored)); }

const unsigned char* ByteArena::Data(const unsigned char* stored) {
  // Called for its effect on the pointer: it moves this local copy past the length, to the first
  // byte of the contents.
  getNumber(stored);
  return stored;
}

// Addresses handed out before are invalid from here on. The block size goes back to 0 too, so the
// next use starts with a small block again.
void ByteArena::Clear() {
  blocks_.clear();
  blockSize_ = blockUsed_ = used_ = 0;
}

// Leaves the row in packBuffer_: the number of values, then the values. After false the buffer
// holds part of a row and must not be stored. The buffer is kept between rows so that its memory
// is used again.
bool TDataRows::encode(const std::vector<Variant>& values) {
  packBuffer_.clear();
  putNumber(packBuffer_, values.size());
  for (const Variant& v : values)
    if (!packValue(packBuffer_, v)) return false;
  return true;
}

// A null result marks a row that could not be packed; its values are then moved into spilled_
// under the key. ReadRow and release tell the two kinds of row apart by that null.
const unsigned char* TDataRows::pack(Int64 key, std::vector<Variant>& values) {
  if (encode(values)) return arena_.Add(packBuffer_);
  spilled_[key] = std::move(values);
  return nullptr;
}

// Gives up what an entry stores, though not the entry itself, which the caller must replace or
// erase at once. Packed bytes cannot be freed singly, so they are counted as waste, their length
// prefix included.
void TDataRows::release(const Entry& entry) {
  if (entry.packed) {
    size_t n = ByteArena::Size(entry.packed);
    wasted_ += n + static_cast<size_t>(ByteArena::Data(entry.packed) - entry.packed);
  } else {
    spilled_.erase(entry.key);
  }
}

// Rows replaced or deleted leave their bytes behind; once they are most of the arena, the
// live rows move to a new one.
void TDataRows::compactWhenWasteful() {
  // Both limits must be reached. With 3 MB used, 1 MB of waste stays where it is, while 1.5 MB
  // starts the move. Call this after the released entry was replaced or erased, or its dead bytes
  // would be copied as a live row. The move changes the address of each packed row.
  if (wasted_ < kArenaBlock || wasted_ < arena_.Used() / 2) return;
  ByteArena fresh;
  for (Entry& e : rows_)
    if (e.packed)
      e.packed = fresh.Add(std::string_view(reinterpret_cast<const char*>(ByteArena::Data(e.packed)), ByteArena::Size(e.packed)));
  arena_ = std::move(fresh);
  wasted_ = 0;
}

std::vector<Variant> TDataRows::Row(Integer Index) const {
  std::vector<Variant> values;
  ReadRow(Index, values);
  return values;
}

// Index must lie within 0 and Count() - 1. Values takes the number of values the row was stored
// with; the slots for calculated fields are added by TDataSet::readRecord.
void TDataRows::ReadRow(Integer Index, std::vector<Variant>& Values) const {
  const Entry& e = rows_[static_cast<size_t>(Index)];
  if (!e.packed) {
    Values = spilled_.at(e.key);
    return;
  }
  const unsigned char* p = ByteArena::Data(e.packed);
  const auto n = static_cast<size_t>(getNumber(p));
  Values.resize(n);
  for (size_t i = 0; i < n; ++i) unpackInto(p, Values[i]);
}

void TDataRows::SetRow(Integer Index, std::vector<Variant> Values) {
  Entry& e = rows_[static_cast<size_t>(Index)];
  // The old values must go before the new ones are packed. Both are filed in spilled_ under the
  // same key when they cannot be packed, so releasing afterwards would erase the new ones. The key
  // does not change, and bookmarks to the row go on working.
  release(e);
  e.packed = pack(e.key, Values);
  compactWhenWasteful();
}

Integer TDataRows::IndexOfKey(Int64 Key) const {
  if (keysAscending_) {
    // Rows appended one after another hold consecutive keys: a row is usually as far from
    // the first row as its key from the first key. Deletions before it move it; the search
    // below finds it then.
    if (rows_.empty()) return -1;
    // With keys 1, 3, 4, 5 left after a deletion, key 4 gives the guess 3, where key 5 is found,
    // so the binary search takes over and returns 2. Without deletions the guess hits at once.
    const Int64 guess = Key - rows_.front().key;
    if (guess >= 0 && guess < static_cast<Int64>(rows_.size()) && rows_[static_cast<size_t>(guess)].key == Key)
      return static_cast<Integer>(guess);
    auto it = std::lower_bound(rows_.begin(), rows_.end(), Key, [](const Entry& e, Int64 k) { return e.key < k; });
    return it != rows_.end() && it->key == Key ? static_cast<Integer>(it - rows_.begin()) : -1;
  }
  // An insertion in the middle has put the keys out of order, so neither shortcut works. The map
  // is built at the first search after a change of positions, which spares a series of changes
  // from rebuilding it each time.
  if (!indexValid_) {
    index_.clear();
    for (size_t i = 0; i < rows_.size(); ++i) index_[rows_[i].key] = static_cast<Integer>(i);
    indexValid_ = true;
  }
  auto it = index_.find(Key);
  return it == index_.end() ? -1 : it->second;
}

// A new key is larger than those given before, so appending leaves ascending keys ascending. A
// valid index is just extended.
Int64 TDataRows::appendEntry(Int64 key, const unsigned char* packed) {
  rows_.push_back({key, packed});
  if (indexValid_) index_[key] = Count() - 1;
  return key;
}

// Does what pack and appendEntry do together, but copies values that cannot be packed, since they
// still belong to the caller.
Int64 TDataRows::AppendCopy(const std::vector<Variant>& Values) {
  Int64 key = nextKey_++;
  if (encode(Values)) return appendEntry(key, arena_.Add(packBuffer_));
  spilled_[key] = Values;
  return appendEntry(key, nullptr);
}

// Starts a row that is written straight into the buffer, without variants in between. Exactly
// ValueCount Put calls must follow, then EndRow, because ReadRow goes by the count written here.
// The other ways of storing a row use the same buffer, so none may come in between.
void TDataRows::BeginRow(Integer ValueCount) {
  packBuffer_.clear();
  putNumber(packBuffer_, static_cast<uint64_t>(ValueCount));
}

void TDataRows::PutNull() { packBuffer_ += static_cast<char>(varNull); }
void TDataRows::PutOrdinal(TVarType Kind, Int64 Value) { packOrdinal(packBuffer_, Kind, Value); }
void TDataRows::PutFloat(TVarType Kind, double Value) { packFloat(packBuffer_, Kind, Value); }
void TDataRows::PutText(TVarType Kind, std::string_view Text) { packText(packBuffer_, Kind, Text); }

bool TDataRows::PutVariant(const Variant& Value) {
  // Cutting the buffer back on refusal leaves the row as it was before this value, so the caller
  // can put another value in its place or store the row by AppendCopy.
  const size_t before = packBuffer_.size();
  if (packValue(packBuffer_, Value)) return true;
  packBuffer_.resize(before);
  return false;
}

Int64 TDataRows::EndRow() { return appendEntry(nextKey_++, arena_.Add(packBuffer_)); }

Int64 TDataRows::Insert(Integer Index, std::vector<Variant> Values) {
  Int64 key = nextKey_++;
  const unsigned char* packed = pack(key, Values);
  if (Index >= Count()) {
    appendEntry(key, packed);
  } else {
    // The new row has the highest key but not the last place: inserting before the second of the
    // keys 1, 2, 3 gives 1, 4, 2, 3. Binary search would fail on that, so lookups go through the
    // index from now on. A negative Index counts as 0.
    rows_.insert(rows_.begin() + std::max(0, Index), Entry{key, packed});
    keysAscending_ = false;
    indexValid_ = false;
  }
  return key;
}

void TDataRows::Delete(Integer Index) {
  release(rows_[static_cast<size_t>(Index)]);
  rows_.erase(rows_.begin() + Index);
  // Later rows have moved up by one, so the positions in the index are stale. Ascending keys stay
  // ascending when one is taken out, and that flag is left as it is.
  indexValid_ = false;
  compactWhenWasteful();
}

// The key counter is not set back, so rows added later get keys that no earlier row had, and an
// old bookmark does not land on an unrelated row.
void TDataRows::Clear() {
  rows_.clear();
  rows_.shrink_to_fit();
  arena_.Clear();
  spilled_.clear();
  wasted_ = 0;
  index_.clear();
  keysAscending_ = true;
  indexValid_ = false;
}

// =======================================================================================
// Data set
// =======================================================================================

RTL_IMPLEMENT_CLASS(TDataSet)

TDataSet::TDataSet(TComponent* AOwner)
    : TComponent(AOwner),
      fields_(std::make_unique<TFields>(this)),
      aggFields_(std::make_unique<TFields>(this)),
      fieldDefs_(std::make_unique<TFieldDefs>(this)) {
  buffers_.resize(1);
}

TDataSet::~TDataSet() {
  // Marks the component as being destroyed first, which makes SetActive skip the BeforeClose and
  // AfterClose events. Virtual calls from here no longer reach a descendant, so one that relies on
  // its own InternalClose must close in its own destructor.
  Destroying();
  try {
    SetActive(false);
  } catch (...) {
    // A descendant that fails to close must not stop the destruction.
  }
  while (!dataSources_.empty()) dataSources_.back()->SetDataSet(nullptr);
  if (dataSetField_) dataSetField_->FNestedDataSet = nullptr;
  destroyingFields_ = true;
  fields_->Clear();
  aggFields_->Clear();
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == dataSetField_) dataSetField_ = nullptr;
}

void TDataSet::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Passes on the fields that belong to the form or other root being written. Fields made by
  // CreateFields are owned by the data set itself and made again at each opening.
  for (TField* f : fields_->List())
    if (f->Owner() == Root) Proc(f);
}

void TDataSet::Loaded() {
  TComponent::Loaded();
  // Carries out the opening that SetActive put off while the component was being read, now that
  // its other properties have their values. The flag is cleared first, so a failed opening is not
  // repeated by a later call.
  if (streamedActive_) {
    streamedActive_ = false;
    SetActive(true);
  }
}

void TDataSet::CheckActive() const {
  if (state_ == dsInactive) DatabaseError(SDataSetClosed, const_cast<TDataSet*>(this));
}

void TDataSet::CheckInactive() const {
  if (state_ != dsInactive) DatabaseError(SDataSetOpen, const_cast<TDataSet*>(this));
}

void TDataSet::SetFieldDefs(TFieldDefs* Value) {
  if (Value) fieldDefs_->Assign(Value);
}

bool TDataSet::IsLinkedTo(TDataSource* DataSource) const {
  // Goes from master to master: the source's data set, that set's own source, and so on, until
  // this data set turns up or the chain ends. The limit ends the walk if the chain runs in a
  // circle.
  for (int guard = 0; DataSource && guard < 10000; ++guard) {
    TDataSet* ds = DataSource->DataSet();
    if (!ds) break;
    if (ds == this) return true;
    DataSource = ds->GetDataSource();
  }
  return false;
}

void TDataSet::SetDataSetField(TDataSetField* Value) {
  if (Value == dataSetField_) return;
  // The nested link can change while the data set is closed, and setting the same field again is
  // accepted in any state. FreeNotification makes Notification clear the pointer when the field is
  // freed first.
  CheckInactive();
  if (Value && Value->DataSet() == this) DatabaseError(SCircularDataLink, this);
  if (dataSetField_) dataSetField_->FNestedDataSet = nullptr;
  dataSetField_ = Value;
  if (Value) {
    Value->FNestedDataSet = this;
    Value->FreeNotification(this);
  }
}

// --- Opening and closing.

void TDataSet::Open() { SetActive(true); }
void TDataSet::Close() { SetActive(false); }

void TDataSet::SetActive(bool Value) {
  if (FComponentState.Contains(csReading) || FComponentState.Contains(csLoading)) {
    streamedActive_ = Value;
    return;
  }
  if (Active() == Value) return;
  bool destroying = FComponentState.Contains(csDestroying);
  if (Value) {
    DoBeforeOpen();
    // The state changes after the cursor is ready, so links that wake up find fields and records
    // in place, and a failed opening leaves the data set inactive with no AfterOpen.
    openCursor();
    SetState(dsBrowse);
    DoAfterOpen();
    if (!IsEmpty()) DoAfterScroll();
  } else {
    if (!destroying) fire(FBeforeClose);
    // The links hear of the closing while fields and rows still exist; closeCursor then takes them
    // away. In the other order a control could reach for a field that is already freed.
    SetState(dsInactive);
    closeCursor();
    if (!destroying) fire(FAfterClose);
  }
}

void TDataSet::openCursor() {
  // Undoes a half-done opening when any step below raises; the last line dismisses it.
  ScopeExit closeAgain([this] { closeCursor(); });
  rows_.Clear();
  InternalOpen();
  fieldDefs_->SetUpdated(true);
  // Without fields of its own the data set makes one per definition, and remembers it so that
  // closeCursor destroys them again. Fields that were there before opening are kept from one
  // opening to the next.
  defaultFields_ = fields_->Count() == 0;
  if (defaultFields_) {
    CreateFields();
    DefaultFieldsCreated();
  }
  // Must come before the filter and the view: binding sets the slot of each field and the size of
  // a record buffer, and the rows are read through both. It raises when a field's name or type
  // does not match the definitions.
  BindFields(true);
  if (filtered_ && !filterText_.empty()) filterProgram_ = dbfilter::Expression::Compile(filterText_, this);
  else filterProgram_.reset();
  buffers_.assign(static_cast<size_t>(bufferCount_), TRecordBuffer());
  rebuildView();
  fillWindow(0, 0);
  bof_ = true;
  eof_ = viewCount() == 0;
  closeAgain.Dismiss();
}

// Also runs as the cleanup of a failed openCursor, so each step has to work when little or nothing
// was set up.
void TDataSet::closeCursor() {
  try {
    InternalClose();
  } catch (...) {
    // Closing continues: the rows and fields below go whatever the descendant says.
  }
  BindFields(false);
  if (defaultFields_) DestroyFields();
  defaultFields_ = false;
  rows_.Clear();
  view_.clear();
  viewAll_ = true;
  clearWindow();
  filterProgram_.reset();
  bof_ = eof_ = true;
  modified_ = false;
}

void TDataSet::CreateFields() {
  for (Integer i = 0; i < fieldDefs_->Count(); ++i) {
    TFieldDef* def = fieldDefs_->Items(i);
    // CreateField would raise for these two types and spoil the whole opening; a column of such a
    // type just has no field.
    if (def->DataType() == ftUnknown || def->DataType() == ftCursor) continue;
    def->CreateField(this);
  }
}

void TDataSet::DestroyFields() {
  bool was = destroyingFields_;
  destroyingFields_ = true;
  fields_->Clear();
  destroyingFields_ = was;
}

void TDataSet::BindFields(bool Binding) {
  if (!Binding) {
    for (TField* f : fields_->List()) {
      f->FFieldNo = 0;
      f->FSlot = -1;
    }
    slotCount_ = 0;
    hasCalcFields_ = false;
    return;
  }
  // Data fields take the slot of their definition, and the others follow after the last
  // definition. With 3 definitions and one calculated field the data use slots 0 to 2, the
  // calculated field slot 3, and slotCount_ becomes 4. Post relies on the data values coming
  // first.
  Integer slot = fieldDefs_->Count();
  hasCalcFields_ = false;
  for (TField* f : fields_->List()) {
    if (f->FieldKind() == fkData) {
      TFieldDef* def = fieldDefs_->Find(f->FieldName());
      // A field may also be of an ancestor of the type's default class, which lets a more general
      // field class stand for a column of a more special type.
      TClass wanted = DefaultFieldClass(def->DataType());
      bool compatible = f->DataType() == def->DataType() || (wanted && wanted->InheritsFrom(f->ClassType()));
      if (!compatible)
        DatabaseErrorFmt(SFieldTypeMismatch,
                         {f->DisplayName(), FieldTypeName(f->DataType()), FieldTypeName(def->DataType())}, this);
      f->FFieldNo = def->FieldNo();
      f->FSlot = def->FieldNo() - 1;
    } else {
      if (f->FieldKind() == fkLookup) {
        // The lookup settings must be complete and the key fields must exist here. The lookup data
        // set need not be open: calculateFields gives Null while it is closed.
        if (!f->LookupDataSet() || f->KeyFields().empty() || f->LookupKeyFields().empty() ||
            f->LookupResultField().empty())
          DatabaseErrorFmt(SLookupInfoError, {f->DisplayName()}, this);
        fields_->CheckFieldNames(f->KeyFields());
      }
      f->FFieldNo = 0;
      f->FSlot = slot++;
      hasCalcFields_ = true;
    }
  }
  slotCount_ = slot;
}

// --- Fields.

TField* TDataSet::FieldByName(const std::string& FieldName) const { return fields_->FieldByName(FieldName); }
TField* TDataSet::FindField(const std::string& FieldName) const { return fields_->FindField(FieldName); }
TField* TDataSet::FieldByNumber(Integer FieldNo) const { return fields_->FieldByNumber(FieldNo); }

void TDataSet::GetFieldNames(TStrings* List) {
  if (fields_->Count() > 0) {
    fields_->GetFieldNames(List);
    return;
  }
  // With no fields made yet the names come from the definitions, which a closed data set reads now
  // through InternalInitFieldDefs.
  fieldDefs_->Update();
  fieldDefs_->GetItemNames(List);
}

std::vector<TField*> TDataSet::GetFieldList(const std::string& FieldNames) const {
  std::vector<TField*> out;
  for (const std::string& name : splitFieldNames(FieldNames)) out.push_back(FieldByName(name));
  return out;
}

void TDataSet::GetFieldList(TList* List, const std::string& FieldNames) const {
  for (TField* f : GetFieldList(FieldNames)) List->Add(f);
}

Variant TDataSet::FieldValues(const std::string& FieldName) const {
  std::vector<Variant> values;
  for (TField* f : GetFieldList(FieldName)) values.push_back(f->Value());
  return valuesAsVariant(values);
}

void TDataSet::SetFieldValues(const std::string& FieldName, const Variant& Value) {
  // All names are resolved before the first value is set, so an unknown name raises with the
  // record still unchanged.
  std::vector<TField*> list = GetFieldList(FieldName);
  for (size_t i = 0; i < list.size(); ++i) list[i]->SetValue(valueForName(Value, i));
}

void TDataSet::ClearFields() {
  if (!dsEditModes.Contains(state_)) DatabaseError(SNotEditing, this);
  for (TField* f : fields_->List())
    if (f->FieldKind() == fkData && !f->ReadOnly()) f->Clear();
}

// --- The record window.

Integer TDataSet::viewPosOfRow(Integer row) const {
  if (row < 0) return -1;
  if (viewAll_) return row < rows_.Count() ? row : -1;
  // The view holds row numbers in ascending order, as rebuildView adds them, so binary search
  // works. In a view of rows 0, 3, 7, row 3 has position 1, while row 4 finds 7 and gives -1
  // because the filter leaves it out.
  auto it = std::lower_bound(view_.begin(), view_.end(), row);
  if (it == view_.end() || *it != row) return -1;
  return static_cast<Integer>(it - view_.begin());
}

// The key in the buffer is looked up again because row numbers change with insertions and
// deletions. -1 stands for an empty window, for a record being inserted, which has key 0, and for
// a row that is gone.
Integer TDataSet::currentRow() const {
  const TRecordBuffer* b = recordCount_ > 0 ? &buffers_[static_cast<size_t>(activeRecord_)] : nullptr;
  if (!b || b->RowKey == 0) return -1;
  return rows_.IndexOfKey(b->RowKey);
}

void TDataSet::readRecord(Integer row, TRecordBuffer& buffer) {
  // The row's own values, then a Null in each slot of a calculated field. The buffer's
  // vector is reused: a walk over the rows reads each into the same one.
  rows_.ReadRow(row, buffer.Values);
  buffer.Values.resize(static_cast<size_t>(slotCount_), Null());
  buffer.RowKey = rows_.Key(row);
  buffer.Flag = bfCurrent;
  // Calculated last, from the row's values just read. As rebuildView reads rows this way too, a
  // filter sees calculated and lookup values.
  if (hasCalcFields_) calculateFields(buffer);
}

void TDataSet::clearWindow() {
  windowTop_ = 0;
  activeRecord_ = 0;
  recordCount_ = 0;
}

// Reads records from view position top on, as many as there are buffers and rows: with 10 rows, 4
// buffers and top 8 it reads 2. For a view that is not empty, top must be one of its positions.
void TDataSet::fillWindow(Integer top, Integer active) {
  Integer n = viewCount();
  if (n == 0) {
    clearWindow();
    return;
  }
  if (static_cast<Integer>(buffers_.size()) != bufferCount_) buffers_.resize(static_cast<size_t>(bufferCount_));
  windowTop_ = top;
  recordCount_ = std::min(bufferCount_, n - top);
  for (Integer i = 0; i < recordCount_; ++i) readRecord(viewRow(top + i), buffers_[static_cast<size_t>(i)]);
  activeRecord_ = std::clamp(active, 0, recordCount_ - 1);
}

void TDataSet::resyncAt(Integer pos, bool center) {
  Integer n = viewCount();
  if (n == 0) {
    clearWindow();
    return;
  }
  pos = std::clamp(pos, 0, n - 1);
  Integer maxTop = std::max(0, n - bufferCount_);
  // Centred, position 50 of 100 with 5 buffers gives top 48 and active record 2. Otherwise the
  // record keeps its line in the window: with active record 3 the top is 47. The clamp then avoids
  // blank lines at the end, so position 99 gives top 95 and active record 4.
  Integer top = center ? pos - (bufferCount_ - 1) / 2 : pos - activeRecord_;
  top = std::clamp(top, 0, maxTop);
  if (top > pos) top = pos;
  // Needed when the buffer count has just shrunk and activeRecord_ still belongs to the larger
  // window. With active record 4, now 3 buffers and position 50, top 46 would leave the record
  // outside; it becomes 48.
  if (pos - top >= bufferCount_) top = pos - bufferCount_ + 1;
  fillWindow(top, pos - top);
}

void TDataSet::Resync(TResyncMode Mode) {
  resyncAt(currentPos(), Mode.Contains(rmCenter));
  DataEvent(deDataSetChange, 0);
}

// Scrolls no further than needed and returns how far the records moved within the window, for
// deDataSetScroll. With 5 buffers and top 10, going to 15 sets top 11 and returns -1; going to 9
// sets top 9 and returns 1; going to 12 returns 0 and reads nothing.
Integer TDataSet::moveTo(Integer pos) {
  if (pos >= windowTop_ && pos < windowTop_ + recordCount_) {
    activeRecord_ = pos - windowTop_;
    return 0;
  }
  Integer newTop = pos >= windowTop_ + recordCount_ ? std::max(0, pos - bufferCount_ + 1) : pos;
  Integer shift = windowTop_ - newTop;
  fillWindow(newTop, pos - newTop);
  return shift;
}

void TDataSet::setBufferCount(Integer Value) {
  if (Value < 1) Value = 1;
  if (Value == bufferCount_) return;
  bufferCount_ = Value;
  if (!Active()) {
    buffers_.resize(static_cast<size_t>(Value));
    return;
  }
  if (state_ == dsBrowse) {
    Integer pos = currentPos();
    buffers_.resize(static_cast<size_t>(Value));
    if (viewCount() == 0) clearWindow();
    else resyncAt(pos, false);
  } else {
    // Editing: keep the record being edited and as many neighbours as fit.
    while (recordCount_ > Value) {
      // Reading the rows again would lose what was typed, so buffers are dropped instead, from the
      // front until the edited record is first, then from the back. Going from 5 buffers to 2 with
      // active record 3 drops three in front and keeps the edited record and the next one.
      if (activeRecord_ > 0) {
        buffers_.erase(buffers_.begin());
        ++windowTop_;
        --activeRecord_;
      } else {
        buffers_.pop_back();
      }
      --recordCount_;
    }
    buffers_.resize(static_cast<size_t>(Value));
  }
  for (TDataSource* s : dataSources_)
    for (TDataLink* l : s->FDataLinks)
      if (l->FActive) l->UpdateRange();
}

void TDataSet::updateBufferCount() {
  // The window has to serve the link that shows the most records; links showing fewer move their
  // own range within it (TDataLink::UpdateRange).
  Integer count = 1;
  for (TDataSource* s : dataSources_)
    for (TDataLink* l : s->FDataLinks) count = std::max(count, l->FBufferCount);
  setBufferCount(count);
}

TRecordBuffer* TDataSet::ActiveBuffer() {
  return const_cast<TRecordBuffer*>(static_cast<const TDataSet*>(this)->ActiveBuffer());
}

const TRecordBuffer* TDataSet::ActiveBuffer() const {
  // The state decides which record the fields see. In the temporary states it is the one a
  // TempRecord put up, in the others the current record of the window, or null when there is none.
  switch (state_) {
    case dsInactive: return nullptr;
    case dsCalcFields: case dsFilter: case dsInternalCalc: case dsBlockRead: return tempBuffer_;
    default: return recordCount_ > 0 ? &buffers_[static_cast<size_t>(activeRecord_)] : nullptr;
  }
}

// --- States.

void TDataSet::SetState(TDataSetState Value) {
  if (state_ == Value) return;
  state_ = Value;
  // Any change of state starts with an unmodified record. CheckBrowseMode uses this flag to choose
  // between Post and Cancel.
  modified_ = false;
  DataEvent(deUpdateState, 0);
}

TDataSetState TDataSet::SetTempState(TDataSetState Value) {
  TDataSetState old = state_;
  state_ = Value;
  return old;
}

void TDataSet::RestoreState(TDataSetState Value) { state_ = Value; }

// --- Records outside the window.

// While it lives, the fields read (and calculated fields write) the given record, in a
// temporary state (dsCalcFields, dsFilter) that tells no one; the state and the record
// shown before come back when it goes, also when an exception leaves.
class TDataSet::TempRecord {
public:
  // The buffer must outlive this object, so callers declare it first. These objects can be nested,
  // as when a record read for a filter calculates its fields: each one restores what it found.
  TempRecord(TDataSet* ds, TRecordBuffer& buffer, TDataSetState state)
      : ds_(ds), savedBuffer_(ds->tempBuffer_), savedState_(ds->SetTempState(state)) {
    ds->tempBuffer_ = &buffer;
  }
  ~TempRecord() {
    ds_->RestoreState(savedState_);
    ds_->tempBuffer_ = savedBuffer_;
  }
  TempRecord(const TempRecord&) = delete;
  TempRecord& operator=(const TempRecord&) = delete;

private:
  TDataSet* ds_;
  TRecordBuffer* savedBuffer_;
  TDataSetState savedState_;
};

// --- Calculated and lookup fields.

void TDataSet::calculateFields(TRecordBuffer& buffer) {
  // In this state field reads go to the given buffer instead of the current record, and
  // setFieldValue accepts calculated fields but refuses data fields.
  TempRecord shown(this, buffer, dsCalcFields);
  // Calculated and lookup slots are emptied first, so a value left by the record read before into
  // the same buffer does not show through. Internally calculated fields keep theirs.
  for (TField* f : fields_->List())
    if (f->FieldKind() != fkData && f->FSlot >= 0 && f->FieldKind() != fkInternalCalc)
      buffer.Values[static_cast<size_t>(f->FSlot)] = Null();
  for (TField* f : fields_->List()) {
    if (f->FieldKind() != fkLookup || f->FSlot < 0) continue;
    TDataSet* lookup = f->LookupDataSet();
    Variant value = Null();
    if (lookup && lookup->Active())
      value = lookup->Lookup(f->LookupKeyFields(), FieldValues(f->KeyFields()), f->LookupResultField());
    buffer.Values[static_cast<size_t>(f->FSlot)] = value;
  }
  // Runs after the lookups, so the handler can use their values.
  fire(FOnCalcFields);
}

void TDataSet::updateCalcFields() {
  if (!hasCalcFields_ || !autoCalcFields_) return;
  // Outside editing, a record's calculated values were already made when readRecord read it.
  if (state_ != dsEdit && state_ != dsInsert) return;
  if (TRecordBuffer* b = ActiveBuffer()) calculateFields(*b);
}

// --- Reading and writing field values.

const Variant* TDataSet::fieldSlot(const TField* f) const {
  // Null stands for an unbound field or for no current record. The pointer leads into the buffer
  // itself, so it must not be kept across a move or a new reading of the window.
  if (f->FSlot < 0) return nullptr;
  const TRecordBuffer* b = ActiveBuffer();
  if (!b || static_cast<size_t>(f->FSlot) >= b->Values.size()) return nullptr;
  return &b->Values[static_cast<size_t>(f->FSlot)];
}

Variant TDataSet::oldFieldValue(const TField* f) const {
  // An edit touches just the buffer until Post, so the stored row still has the value from before
  // the edit. An inserted record has no stored row and gives Null.
  if (f->FieldKind() != fkData || f->FFieldNo <= 0 || state_ == dsInsert || state_ == dsInactive) return Null();
  const TRecordBuffer* b = ActiveBuffer();
  if (!b || b->RowKey == 0) return Null();
  Integer row = rows_.IndexOfKey(b->RowKey);
  if (row < 0) return Null();
  // Row returns a new vector; binding it to a const reference keeps it alive to the end of the
  // function.
  const std::vector<Variant>& values = rows_.Row(row);
  size_t i = static_cast<size_t>(f->FFieldNo - 1);
  return i < values.size() ? values[i] : Null();
}

void TDataSet::setFieldValue(TField* f, const Variant& v) {
  if (!dsWriteModes.Contains(state_)) DatabaseError(SNotEditing, this);
  bool internalState = state_ == dsCalcFields || state_ == dsFilter || state_ == dsInternalCalc || state_ == dsNewValue;
  if (internalState) {
    // While calculating or filtering, the data of a record are not to be changed; calculated
    // fields are written straight to the temporary record, without validation or events.
    if (f->FieldKind() == fkData && state_ != dsNewValue) DatabaseError(SNotEditing, this);
    if (tempBuffer_ && f->FSlot >= 0) tempBuffer_->Values[static_cast<size_t>(f->FSlot)] = v;
    return;
  }
  if (f->FSlot < 0) DatabaseErrorFmt(SFieldNotFound, {f->FieldName()}, this);
  if (f->ReadOnly() && f->FieldKind() == fkData) DatabaseErrorFmt(SFieldReadOnly, {f->DisplayName()});
  TRecordBuffer* b = ActiveBuffer();
  if (!b) DatabaseError(SDataSetEmpty, this);
  if (f->OnValidate().Assigned()) {
    // The handler runs before the buffer changes, with the proposed value within reach of the
    // field, so an exception from it leaves the old value in place. The guard clears the pointer
    // on both ways out because v may not outlive this call.
    f->FValidating = &v;
    {
      ScopeExit atEnd([&] { f->FValidating = nullptr; });
      f->OnValidate()(f);
    }
  }
  b->Values[static_cast<size_t>(f->FSlot)] = v;
  DataEvent(deFieldChange, PtrToInt(f));
  if (f->OnChange().Assigned()) f->OnChange()(f);
}

// --- Events to the data sources.

void TDataSet::DataEvent(TDataEvent Event, NativeInt Info) {
  switch (Event) {
    case deFieldChange: {
      TField* f = IntToPtr<TField>(Info);
      if (f && (f->FieldKind() == fkData || f->FieldKind() == fkInternalCalc)) modified_ = true;
      // Comes before the sources are told, so controls repaint with calculated values that fit the
      // new field value.
      updateCalcFields();
      break;
    }
    default:
      break;
  }
  if (!ControlsDisabled() && state_ != dsBlockRead) {
    // Works on a copy, since a handler may attach or detach sources, and checks each against the
    // live list so that one which left meanwhile is not called.
    std::vector<TDataSource*> sources = dataSources_;
    for (TDataSource* s : sources)
      if (std::find(dataSources_.begin(), dataSources_.end(), s) != dataSources_.end()) s->DataEvent(Event, Info);
  } else if ((Event == deUpdateState && state_ == dsInactive) || Event == deLayoutChange) {
    // Events are dropped while controls are disabled, but after a closing or a layout change the
    // fields may be others. EnableControls then sends a layout change instead of a plain data
    // change.
    enableEvent_ = deLayoutChange;
  }
}

void TDataSet::DisableControls() {
  if (disableCount_ == 0) {
    // Remembered at the outermost call, for EnableControls to compare with the state it finds.
    // Nested calls just count.
    disableState_ = state_;
    enableEvent_ = deDataSetChange;
  }
  ++disableCount_;
  if (disableCount_ == 1) {
    std::vector<TDataSource*> sources = dataSources_;
    for (TDataSource* s : sources) s->DataEvent(deDisabledStateChange, 1);
  }
}

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ != 0) return;
  std::vector<TDataSource*> sources = dataSources_;
  // Only the call that brings the count to 0 gets here. It makes up for what was dropped: a state
  // event if the state differs now, then one event for the data, if the set was open at both ends.
  // Calls without a matching DisableControls are ignored.
  for (TDataSource* s : sources) s->DataEvent(deDisabledStateChange, 0);
  if (disableState_ != state_) DataEvent(deUpdateState, 0);
  if (disableState_ != dsInactive && state_ != dsInactive) DataEvent(enableEvent_, 0);
}

void TDataSet::addDataSource(TDataSource* source) {
  dataSources_.push_back(source);
  source->FDataSet = this;
  // The window is enlarged before the source wakes its links, so a link becoming active finds
  // enough buffers. Removal goes the other way round: the links go inactive first, then the window
  // may shrink.
  updateBufferCount();
  source->UpdateState();
}

void TDataSet::removeDataSource(TDataSource* source) {
  source->FDataSet = nullptr;
  dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source), dataSources_.end());
  source->UpdateState();
  updateBufferCount();
}

// --- Navigation.

bool TDataSet::IsEmpty() const { return recordCount_ == 0; }

// Counts the stored rows that pass the filter; a record being inserted does not count until it is
// posted.
Integer TDataSet::RecordCount() const { return Active() ? viewCount() : 0; }

void TDataSet::ReadRecords(Integer From, Integer To, const std::function<void(Integer Pos)>& Read) {
  CheckActive();
  if (state_ != dsBrowse) DatabaseError(SNotBrowsing, this);
  To = std::min(To, viewCount());
  TRecordBuffer record;
  // Shows each record to the fields through one separate buffer, so the current record and the
  // window stay as they are, and in this state DataEvent tells the sources nothing. Positions run
  // from From up to, but not including, To.
  TempRecord shown(this, record, dsBlockRead);
  for (Integer pos = std::max<Integer>(From, 0); pos < To; ++pos) {
    readRecord(viewRow(pos), record);
    Read(pos);
  }
}

// Counts from 1 within the filtered records; 0 means no record and -1 one being inserted.
Integer TDataSet::RecNo() const {
  if (!Active() || recordCount_ == 0) return 0;
  if (state_ == dsInsert) return -1;
  return currentPos() + 1;
}

void TDataSet::SetRecNo(Integer Value) {
  // May post a pending record and so change the number of rows, which is why the count and the
  // position are taken afterwards.
  CheckBrowseMode();
  Integer n = viewCount();
  if (n == 0) return;
  Value = std::clamp(Value, 1, n);
  if (Value - 1 == currentPos()) return;
  DoBeforeScroll();
  resyncAt(Value - 1, true);
  // Both turn false even on the first or last record: they tell that a move was made to or past an
  // end, not where the record lies.
  bof_ = eof_ = false;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  fillWindow(0, 0);
  bof_ = true;
  eof_ = viewCount() == 0;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  Integer n = viewCount();
  Integer top = std::max(0, n - bufferCount_);
  // With 10 records and 4 buffers this gives top 6 and active record 3. With no records fillWindow
  // just clears the window.
  fillWindow(top, n - 1 - top);
  eof_ = true;
  bof_ = n == 0;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

Integer TDataSet::MoveBy(Integer Distance) {
  CheckBrowseMode();
  Integer result = 0;
  DoBeforeScroll();
  // Eof is set by trying to go beyond the last record, not by reaching it. On the last of 3
  // records, MoveBy(1) aims at position 3, stays at 2, sets eof_ and returns 0; a further step
  // forward then does nothing, not even an event.
  if ((Distance > 0 && !eof_) || (Distance < 0 && !bof_)) {
    bof_ = eof_ = false;
    Integer n = viewCount();
    Integer shift = 0;
    if (n == 0) {
      bof_ = eof_ = true;
    } else {
      Integer pos = currentPos();
      Integer target = pos + Distance;
      if (target >= n) {
        target = n - 1;
        eof_ = true;
      } else if (target < 0) {
        target = 0;
        bof_ = true;
      }
      result = target - pos;
      shift = moveTo(target);
    }
    DataEvent(deDataSetScroll, shift);
    DoAfterScroll();
  }
  return result;
}

// --- Bookmarks.

std::string TDataSet::bookmarkOf(Int64 key) const { return key > 0 ? IntToStr(key) : std::string(); }

// A bookmark is the row's key written in decimal, so it still finds the row after others were
// inserted or deleted. 0 stands for text that is no key, and bookmarkOf gives a record being
// inserted an empty bookmark.
Int64 TDataSet::keyOf(const TBookmark& b) const {
  Int64 key = 0;
  if (b.empty() || !TryStrToInt64(b, key) || key <= 0) return 0;
  return key;
}

TBookmarkStr TDataSet::Bookmark() const {
  if (state_ == dsInactive || recordCount_ == 0) return "";
  const TRecordBuffer* b = ActiveBuffer();
  return b ? bookmarkOf(b->RowKey) : std::string();
}

bool TDataSet::BookmarkValid(const TBookmark& Value) const {
  if (!Active()) return false;
  Int64 key = keyOf(Value);
  // The row must still exist and also pass the current filter, as GotoBookmark can move to visible
  // records only.
  return key > 0 && viewPosOfRow(rows_.IndexOfKey(key)) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& Value) {
  CheckBrowseMode();
  Integer pos = viewPosOfRow(rows_.IndexOfKey(keyOf(Value)));
  if (pos < 0) DatabaseError(SRecordNotFound, this);
  DoBeforeScroll();
  resyncAt(pos, true);
  bof_ = eof_ = false;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
}

Integer TDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const {
  if (Bookmark1.empty() || Bookmark2.empty()) {
    if (Bookmark1.empty() && Bookmark2.empty()) return 0;
    return Bookmark1.empty() ? -1 : 1;
  }
  Int64 k1 = keyOf(Bookmark1), k2 = keyOf(Bookmark2);
  if (k1 == k2) return 0;
  // Orders by the rows' places, which differ from the order of the keys once a row was inserted in
  // the middle. If either row is gone the keys decide. An empty bookmark comes before any other.
  Integer r1 = rows_.IndexOfKey(k1), r2 = rows_.IndexOfKey(k2);
  if (r1 >= 0 && r2 >= 0) return r1 < r2 ? -1 : 1;
  return k1 < k2 ? -1 : 1;
}

// --- Searching.

bool TDataSet::matchesKeys(const std::vector<TField*>& fields, const std::vector<Variant>& keys,
                           TLocateOptions options) {
  for (size_t i = 0; i < fields.size(); ++i) {
    const Variant& key = keys[i];
    Variant value = fields[i]->Value();
    bool keyNull = key.IsNull() || key.IsEmpty();
    bool valueNull = value.IsNull() || value.IsEmpty();
    if (keyNull || valueNull) {
      // Null matches Null and nothing else; it is not taken for an empty text or 0.
      if (keyNull != valueNull) return false;
      continue;
    }
    if (VarIsStr(value) || dynamic_cast<TStringField*>(fields[i]) || dynamic_cast<TMemoField*>(fields[i])) {
      std::string k = key.AsString();
      std::string v = value.AsString();
      // For a partial key the value is cut to the key's length, so "Sil" finds "Silva", and an
      // empty key finds any text that is not Null. The key is read as text here, so the number 5
      // finds "5".
      if (options.Contains(loPartialKey) && v.size() > k.size()) v.resize(k.size());
      bool same = options.Contains(loCaseInsensitive) ? AnsiSameText(v, k) : v == k;
      if (!same) return false;
      continue;
    }
    // Compare in the value's own kind, so that 32.38 finds a Currency 32.38 and '1/2/1996' a date.
    Variant k = VarIsCustom(value) ? key : VarAsType(key, value.VType());
    if (!(value == k)) return false;
  }
  return true;
}

bool TDataSet::locateRow(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options, Integer& pos,
                         TRecordBuffer& found) {
  // Goes through the visible records from the first one, calculated fields included, and stops at
  // the first match. On success, found holds that record decoded, which lets Lookup read from it
  // without moving the current record.
  CheckActive();
  std::vector<TField*> fields = GetFieldList(KeyFields);
  if (fields.empty()) DatabaseError(SFieldNameMissing, this);
  if (fields.size() > 1 && !KeyValues.IsArray()) throw EVariantNotAnArrayError("Variant is not an array");
  std::vector<Variant> keys;
  for (size_t i = 0; i < fields.size(); ++i) keys.push_back(valueForName(KeyValues, i));
  TempRecord shown(this, found, dsCalcFields);
  Integer n = viewCount();
  for (Integer p = 0; p < n; ++p) {
    readRecord(viewRow(p), found);
    if (matchesKeys(fields, keys, Options)) {
      pos = p;
      return true;
    }
  }
  return false;
}

bool TDataSet::Locate(const std::string& KeyFields, const Variant& KeyValues, TLocateOptions Options) {
  CheckBrowseMode();
  Integer pos = -1;
  TRecordBuffer found;
  // When nothing matches, the current record stays and no scroll event is fired, though a pending
  // edit has been posted or cancelled by then.
  if (!locateRow(KeyFields, KeyValues, Options, pos, found)) return false;
  DoBeforeScroll();
  resyncAt(pos, true);
  bof_ = eof_ = false;
  DataEvent(deDataSetChange, 0);
  DoAfterScroll();
  return true;
}

Variant TDataSet::Lookup(const std::string& KeyFields, const Variant& KeyValues, const std::string& ResultFields) {
  Integer pos = -1;
  TRecordBuffer found;
  if (!locateRow(KeyFields, KeyValues, TLocateOptions(), pos, found)) return Null();
  // Puts the found record up again, because locateRow took its own down on returning. No state
  // check or move is made on the way, so lookup fields can call this at any time their data set is
  // open.
  TempRecord shown(this, found, dsCalcFields);
  return FieldValues(ResultFields);
}

// --- Filter.

void TDataSet::rebuildView() {
  view_.clear();
  // Being filtered with neither an expression nor a handler shows all rows. In that case view_
  // stays empty and a position is simply a row number, which spares the list for the common case.
  bool filtering = filtered_ && (filterProgram_ || FOnFilterRecord.Assigned());
  if (!filtering) {
    viewAll_ = true;
    return;
  }
  viewAll_ = false;
  TRecordBuffer buffer;
  for (Integer row = 0; row < rows_.Count(); ++row) {
    readRecord(row, buffer);
    if (recordPasses(buffer)) view_.push_back(row);
  }
}

bool TDataSet::recordPasses(TRecordBuffer& buffer) {
  TempRecord shown(this, buffer, dsFilter);
  bool accept = true;
  if (filterProgram_) accept = filterProgram_->Accepts(filterOptions_);
  // Asked just about rows the expression has accepted. A row must pass both, and the handler
  // starts from True.
  if (accept && FOnFilterRecord.Assigned()) FOnFilterRecord(this, accept);
  return accept;
}

void TDataSet::applyFilterChange() {
  rebuildView();
  buffers_.assign(static_cast<size_t>(bufferCount_), TRecordBuffer());
  // The old window's positions belong to the previous view, so it is emptied before First builds a
  // new one from the top.
  clearWindow();
  First();
}

void TDataSet::SetFilter(const std::string& Value) {
  if (Value == filterText_) return;
  if (Active() && filtered_) {
    std::shared_ptr<dbfilter::Expression> program;
    // The new text is compiled before anything changes, so a faulty filter raises and leaves the
    // old one working. While the data set is closed or not filtered the text is just kept, and a
    // fault in it shows when it comes into use.
    if (!Value.empty()) program = dbfilter::Expression::Compile(Value, this);
    CheckBrowseMode();
    filterText_ = Value;
    filterProgram_ = program;
    applyFilterChange();
  } else {
    filterText_ = Value;
  }
}

void TDataSet::SetFiltered(bool Value) {
  if (Value == filtered_) return;
  if (Active()) {
    std::shared_ptr<dbfilter::Expression> program;
    // With an empty text the program stays null and OnFilterRecord alone decides.
    if (Value && !filterText_.empty()) program = dbfilter::Expression::Compile(filterText_, this);
    CheckBrowseMode();
    filtered_ = Value;
    filterProgram_ = program;
    applyFilterChange();
  } else {
    filtered_ = Value;
  }
}

void TDataSet::SetFilterOptions(TFilterOptions Value) {
  if (Value == filterOptions_) return;
  // A pending edit is settled while the old options still apply, before the view is built anew.
  if (Active() && filtered_) CheckBrowseMode();
  filterOptions_ = Value;
  if (Active() && filtered_) applyFilterChange();
}

void TDataSet::SetOnFilterRecord(const TFilterRecordEvent& V) {
  if (V == FOnFilterRecord) return;
  if (Active() && filtered_) CheckBrowseMode();
  FOnFilterRecord = V;
  if (Active() && filtered_) applyFilterChange();
}

// --- Editing.

void TDataSet::checkOperation(const std::function<void()>& op, const TDataSetErrorEvent& onError) {
  // Repeats the operation until it succeeds or the handler gives up: daFail, the default, passes
  // the same exception on, daAbort raises the silent one, and another answer tries again. The
  // operation must therefore bear repeating, and those passed here change the rows as their last
  // step. Other kinds of exception are not offered to the handler.
  for (;;) {
    try {
      op();
      return;
    } catch (EDatabaseError& e) {
      TDataAction action = daFail;
      if (onError.Assigned()) onError(this, e, action);
      if (action == daFail) throw;
      if (action == daAbort) Abort();
    }
  }
}

void TDataSet::UpdateRecord() {
  if (!dsWriteModes.Contains(state_)) DatabaseError(SNotEditing, this);
  // Asks the links to write into the fields what their controls still hold.
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  switch (state_) {
    case dsEdit: case dsInsert:
      // Comes before modified_ is tested, because a value still held by a control sets that flag
      // only as it is written. An edit without changes is cancelled, so nothing is sent to the
      // storage.
      UpdateRecord();
      if (modified_) Post();
      else Cancel();
      break;
    case dsSetKey: Post(); break;
    default: break;
  }
}

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  // There is no record to edit in an empty data set, so a new one is started instead.
  if (recordCount_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(SDataSetReadOnly, this);
  fire(FBeforeEdit);
  checkOperation(
      [this] {
        // Start from the row as stored now.
        Integer row = currentRow();
        if (row < 0) DatabaseError(SRecordNotFound, this);
        // Reading comes before the change of state, so a failure offered to OnEditError leaves the
        // data set browsing.
        readRecord(row, buffers_[static_cast<size_t>(activeRecord_)]);
      },
      FOnEditError);
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  fire(FAfterEdit);
}

void TDataSet::beginInsertAppend() {
  CheckBrowseMode();
  if (!CanModify()) DatabaseError(SDataSetReadOnly, this);
  fire(FBeforeInsert);
  DoBeforeScroll();
}

void TDataSet::endInsertAppend() {
  SetState(dsInsert);
  // An exception from OnNewRecord takes the new record away again: back in the browse state the
  // window is read afresh from the rows.
  ScopeExit backToBrowse([this] {
    SetState(dsBrowse);
    resyncAt(currentPos(), false);
    DataEvent(deDataSetChange, 0);
  });
  fire(FOnNewRecord);
  backToBrowse.Dismiss();
  // Values filled in by OnNewRecord have set the flag, but they do not count as changes by the
  // user. A new record left untouched is thus cancelled, not posted.
  modified_ = false;
  DataEvent(deDataSetChange, 0);
  fire(FAfterInsert);
  DoAfterScroll();
}

namespace {
TRecordBuffer newRecordBuffer(Integer slots) {
  TRecordBuffer b;
  b.Values.assign(static_cast<size_t>(slots), Null());
  // Key 0 marks a record that has no stored row yet; currentRow and the bookmarks depend on it.
  b.RowKey = 0;
  b.Flag = bfInserted;
  return b;
}
}  // namespace

void TDataSet::Insert() {
  beginInsertAppend();
  Integer n = viewCount();
  Integer pos = recordCount_ == 0 ? 0 : currentPos();
  // Post needs a row number, not a view position: in a filtered view of rows 0, 3, 7, inserting at
  // position 1 notes row 3. -1 means at the end.
  insertRowBefore_ = pos < n ? viewRow(pos) : -1;
  TRecordBuffer nb = newRecordBuffer(slotCount_);
  if (recordCount_ == 0) {
    buffers_[0] = std::move(nb);
    windowTop_ = 0;
    activeRecord_ = 0;
    recordCount_ = 1;
  } else {
    // The new record takes the current one's place and pushes the following ones down. In a full
    // window of 4 the fifth buffer is then cut off; the row it showed is still stored.
    buffers_.insert(buffers_.begin() + activeRecord_, std::move(nb));
    if (recordCount_ < bufferCount_) ++recordCount_;
    buffers_.resize(static_cast<size_t>(bufferCount_));
  }
  if (hasCalcFields_) calculateFields(buffers_[static_cast<size_t>(activeRecord_)]);
  endInsertAppend();
}

void TDataSet::Append() {
  beginInsertAppend();
  Integer n = viewCount();
  // One buffer is kept free for the new record below the last rows. With 10 rows and 4 buffers,
  // rows 7 to 9 fill the first three and the new record is the fourth; with a single buffer it
  // stands alone.
  Integer keep = std::min(n, bufferCount_ - 1);
  Integer top = n - keep;
  for (Integer i = 0; i < keep; ++i) readRecord(viewRow(top + i), buffers_[static_cast<size_t>(i)]);
  buffers_[static_cast<size_t>(keep)] = newRecordBuffer(slotCount_);
  windowTop_ = top;
  recordCount_ = keep + 1;
  activeRecord_ = keep;
  insertRowBefore_ = -1;
  bof_ = false;
  eof_ = true;
  if (hasCalcFields_) calculateFields(buffers_[static_cast<size_t>(activeRecord_)]);
  endInsertAppend();
}

void TDataSet::checkRequiredFields() {
  for (TField* f : fields_->List())
    if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull()) {
      f->FocusControl();
      DatabaseErrorFmt(SFieldRequired, {f->DisplayName()});
    }
}

void TDataSet::Post() {
  // Lets the controls hand over their values before anything is checked, and raises when the data
  // set is in no writing state.
  UpdateRecord();
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  fire(FBeforePost);
  Int64 postedKey = 0;
  Integer oldPos = currentPos();
  try {
    checkOperation(
        [&] {
          // Runs after BeforePost, so that handler can still fill in a required field, and again
          // on each retry.
          checkRequiredFields();
          TRecordBuffer& b = buffers_[static_cast<size_t>(activeRecord_)];
          size_t dataCount = static_cast<size_t>(fieldDefs_->Count());
          // Takes the data slots alone; the calculated values behind them are not stored.
          std::vector<Variant> values(b.Values.begin(), b.Values.begin() + static_cast<std::ptrdiff_t>(dataCount));
          if (state_ == dsEdit) {
            Integer row = currentRow();
            if (row < 0) DatabaseError(SRecordNotFound, this);
            // The storage comes first: if it refuses, the rows still hold the old values. The new
            // values are passed by reference, so the descendant can alter them before they are
            // kept.
            StoreRecord(row, rows_.Row(row), values);
            rows_.SetRow(row, std::move(values));
            postedKey = rows_.Key(row);
          } else {
            StoreRecord(-1, {}, values);
            Integer at = insertRowBefore_ >= 0 ? insertRowBefore_ : rows_.Count();
            postedKey = rows_.Insert(at, std::move(values));
          }
        },
        FOnPostError);
  } catch (const Exception& e) {
    // By default a failed post stays in the editing state with the typed values, so they can be
    // corrected; a descendant may ask for the edit to be dropped instead.
    if (CancelAfterFailedPost(e)) Cancel();
    throw;
  }
  SetState(dsBrowse);
  RecordStored(postedKey);
  rebuildView();
  Integer pos = viewPosOfRow(rows_.IndexOfKey(postedKey));
  // The posted row may no longer pass the filter and then has no position. The window stays near
  // the old place, or on the last record when the view has become shorter.
  resyncAt(pos >= 0 ? pos : std::min(oldPos, viewCount() - 1), false);
  DataEvent(deDataSetChange, 0);
  fire(FAfterPost);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  DataEvent(deCheckBrowseMode, 0);
  fire(FBeforeCancel);
  Integer pos = currentPos();
  SetState(dsBrowse);
  // Reading the window from the rows again is what discards the edited or new record. After an
  // Append the old position lies past the end, so it is brought back to the last record.
  resyncAt(std::min(pos, viewCount() - 1), false);
  DataEvent(deDataSetChange, 0);
  fire(FAfterCancel);
}

void TDataSet::Delete() {
  CheckActive();
  if (state_ == dsInsert || state_ == dsSetKey) {
    Cancel();
    return;
  }
  if (recordCount_ == 0) DatabaseError(SDataSetEmpty, this);
  if (!CanModify()) DatabaseError(SDataSetReadOnly, this);
  DataEvent(deCheckBrowseMode, 0);
  fire(FBeforeDelete);
  DoBeforeScroll();
  Integer pos = currentPos();
  checkOperation(
      [this] {
        Integer row = currentRow();
        if (row < 0) DatabaseError(SRecordNotFound, this);
        // The storage deletes the row before it leaves the list, so a refusal leaves both as they
        // were.
        EraseRecord(row, rows_.Row(row));
        rows_.Delete(row);
      },
      FOnDeleteError);
  SetState(dsBrowse);
  rebuildView();
  // The next record moves into the deleted one's place. Deleting the last of 5, at position 4,
  // leaves 4 records and goes to position 3.
  resyncAt(std::min(pos, viewCount() - 1), false);
  DataEvent(deDataSetChange, 0);
  fire(FAfterDelete);
  DoAfterScroll();
}

void TDataSet::setValuesAndPost(const std::vector<Variant>& Values) {
  // Values go to the fields by position. An Empty variant leaves its field alone, while Null
  // clears it; values beyond the last field are ignored.
  for (size_t i = 0; i < Values.size() && i < static_cast<size_t>(FieldCount()); ++i)
    if (!Values[i].IsEmpty()) fields_->Fields(static_cast<Integer>(i))->SetValue(Values[i]);
  Post();
}

void TDataSet::AppendRecord(const std::vector<Variant>& Values) {
  Append();
  setValuesAndPost(Values);
}

void TDataSet::InsertRecord(const std::vector<Variant>& Values) {
  Insert();
  setValuesAndPost(Values);
}

void TDataSet::Refresh() {
  fire(FBeforeRefresh);
  CheckBrowseMode();
  Integer pos = currentPos();
  {
    // Runs also when InternalRefresh raises, so the window and the controls match whatever rows
    // there are then. What is kept is the position, which may hold another record after the
    // refresh.
    ScopeExit atEnd([&] { resyncAt(pos, false); DataEvent(deDataSetChange, 0); });
    InternalRefresh();
    rebuildView();
  }
  fire(FAfterRefresh);
}

// =======================================================================================
// Data source
// =======================================================================================

RTL_BEGIN_CLASS(TDataSource)
b.Property("AutoEdit", &TDataSource::AutoEdit, &TDataSource::SetAutoEdit).Default(true);
b.Property("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
b.Property("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
b.Property("OnStateChange", &TDataSource::OnStateChange, &TDataSource::SetOnStateChange);
b.Property("OnDataChange", &TDataSource::OnDataChange, &TDataSource::SetOnDataChange);
b.Property("OnUpdateData", &TDataSource::OnUpdateData, &TDataSource::SetOnUpdateData);
RTL_END_CLASS

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  // Keeps the owner's state handler from being called for the inactive state that follows. The
  // links are just detached below, not freed, as they belong to others.
  FOnStateChange = nullptr;
  SetDataSet(nullptr);
  while (!FDataLinks.empty()) RemoveDataLink(FDataLinks.back());
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) SetDataSet(nullptr);
}

bool TDataSource::IsLinkedTo(TDataSet* DataSet) const {
  // A chain longer than this cannot be made without a cycle, which SetDataSet prevents.
  for (int guard = 0; DataSet && guard < 10000; ++guard) {
    TDataSource* source = DataSet->GetDataSource();
    if (!source) break;
    if (source == this) return true;
    DataSet = source->DataSet();
  }
  return false;
}

void TDataSource::SetDataSet(TDataSet* ADataSet) {
  if (ADataSet == FDataSet) return;
  // Refuses a data set whose own chain of masters leads back to this source, since events would
  // then go round without end. The check comes first, so the present link survives a refusal.
  if (IsLinkedTo(ADataSet)) DatabaseError(SCircularDataLink, this);
  if (FDataSet) FDataSet->removeDataSource(this);
  if (ADataSet) {
    ADataSet->addDataSource(this);
    ADataSet->FreeNotification(this);
  }
}

void TDataSource::SetEnabled(bool Value) {
  FEnabled = Value;
  UpdateState();
}

void TDataSource::Edit() {
  // The browse state implies that there is a data set, because UpdateState takes its state from
  // one and is inactive otherwise.
  if (FAutoEdit && FState == dsBrowse) FDataSet->Edit();
}

void TDataSource::UpdateState() {
  // A disabled source looks closed to its links, though the data set stays open.
  if (FEnabled && FDataSet) SetState(FDataSet->State());
  else SetState(dsInactive);
}

void TDataSource::SetState(TDataSetState Value) {
  if (FState == Value) return;
  TDataSetState prior = FState;
  FState = Value;
  NotifyDataLinks(deUpdateState, 0);
  if (FComponentState.Contains(csDestroying)) return;
  if (FOnStateChange.Assigned()) FOnStateChange(this);
  // DataEvent drops events while the source is inactive, so on waking the handler is told once
  // that there are data. The links have learned it just before from the state event.
  if (prior == dsInactive && FOnDataChange.Assigned()) FOnDataChange(this, nullptr);
}

void TDataSource::AddDataLink(TDataLink* DataLink) {
  FDataLinks.push_back(DataLink);
  DataLink->FDataSource = this;
  // Gives the link its buffers before it becomes active, as addDataSource does for a whole source.
  if (FDataSet) FDataSet->updateBufferCount();
  DataLink->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* DataLink) {
  DataLink->FDataSource = nullptr;
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), DataLink), FDataLinks.end());
  DataLink->UpdateState();
  if (FDataSet) FDataSet->updateBufferCount();
}

void TDataSource::NotifyLinkTypes(TDataEvent Event, NativeInt Info, bool LinkType) {
  // Last to first; a link may leave while it is told.
  for (Integer i = static_cast<Integer>(FDataLinks.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<Integer>(FDataLinks.size())) continue;
    TDataLink* link = FDataLinks[static_cast<size_t>(i)];
    if (link->FVisualControl == LinkType) link->DataEvent(Event, Info);
  }
}

void TDataSource::NotifyDataLinks(TDataEvent Event, NativeInt Info) {
  // Non-visual links (detail data sets) hear it before the controls.
  NotifyLinkTypes(Event, Info, false);
  NotifyLinkTypes(Event, Info, true);
}

void TDataSource::DataEvent(TDataEvent Event, NativeInt Info) {
  // Must come before the test for inactivity: this is the event by which an inactive source
  // becomes active.
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (FState == dsInactive) return;
  NotifyDataLinks(Event, Info);
  switch (Event) {
    case deFieldChange:
      if (FOnDataChange.Assigned()) FOnDataChange(this, IntToPtr<TField>(Info));
      break;
    case deRecordChange: case deDataSetChange: case deDataSetScroll: case deLayoutChange:
      if (FOnDataChange.Assigned()) FOnDataChange(this, nullptr);
      break;
    case deUpdateRecord:
      if (FOnUpdateData.Assigned()) FOnUpdateData(this);
      break;
    default:
      break;
  }
}

// =======================================================================================
// Data link
// =======================================================================================

RTL_IMPLEMENT_CLASS(TDataLink)

TDataLink::TDataLink() = default;

TDataLink::~TDataLink() {
  // No notification reaches a link that is going away.
  FActive = false;
  FEditing = false;
  // A fixed source would otherwise make the next line raise. As the link is already marked
  // inactive, leaving the source does not call ActiveChanged on a half-destroyed object.
  FDataSourceFixed = false;
  SetDataSource(nullptr);
}

void TDataLink::SetDataSource(TDataSource* ADataSource) {
  if (ADataSource == FDataSource) return;
  if (FDataSourceFixed) DatabaseError(SDataSourceChange, nullptr);
  if (FDataSource) FDataSource->RemoveDataLink(this);
  if (ADataSource) ADataSource->AddDataLink(this);
}

TDataSet* TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

void TDataLink::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  UpdateState();
}

void TDataLink::UpdateState() {
  SetActive(FDataSource && FDataSource->State() != dsInactive);
  SetEditing(FDataSource && dsEditModes.Contains(FDataSource->State()) && !FReadOnly);
}

void TDataLink::SetActive(bool Value) {
  if (FActive == Value) return;
  FActive = Value;
  // The range is set before ActiveChanged runs, so that its code can already use ActiveRecord and
  // RecordCount.
  if (Value) UpdateRange();
  else FFirstRecord = 0;
  ActiveChanged();
}

void TDataLink::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  EditingChanged();
}

void TDataLink::UpdateRange() {
  TDataSet* ds = DataSet();
  if (!ds) return;
  Integer min = ds->activeRecord_ - FBufferCount + 1;
  if (min < 0) min = 0;
  Integer max = ds->bufferCount_ - FBufferCount;
  if (max < 0) max = 0;
  if (max > ds->activeRecord_) max = ds->activeRecord_;
  if (FFirstRecord < min) FFirstRecord = min;
  if (FFirstRecord > max) FFirstRecord = max;
}

Integer TDataLink::ActiveRecord() const {
  if (!FActive || !FDataSource || FDataSource->State() == dsSetKey) return 0;
  return DataSet()->activeRecord_ - FFirstRecord;
}

void TDataLink::SetActiveRecord(Integer Value) {
  if (!FActive || !FDataSource || FDataSource->State() == dsSetKey) return;
  TDataSet* ds = DataSet();
  Integer index = Value + FFirstRecord;
  // An index of 0 is accepted even without records, so a control can address the one line of an
  // empty data set.
  if (index < 0 || index >= std::max(1, ds->recordCount_))
    TList::Error("List index out of bounds (%d)", Value);
  // Changes the data set's active record directly, with no event and no reading. Code that does
  // this to look at another line must set the old value back afterwards.
  ds->activeRecord_ = index;
}

Integer TDataLink::RecordCount() const {
  if (!FActive || !FDataSource) return 0;
  if (FDataSource->State() == dsSetKey) return 1;
  // Records left in the window from this link's first one on: 6 records and first record 4 give 2,
  // even when the link has room for 4.
  Integer count = DataSet()->recordCount_ - FFirstRecord;
  if (count > FBufferCount) count = FBufferCount;
  return count < 0 ? 0 : count;
}

void TDataLink::SetBufferCount(Integer Value) {
  if (Value < 1) Value = 1;
  if (FBufferCount == Value) return;
  FBufferCount = Value;
  if (FActive) {
    DataSet()->updateBufferCount();
    // Needed as well, because the data set does nothing when its largest count stays the same,
    // while this link's own range has changed.
    UpdateRange();
  }
}

bool TDataLink::BOF() const { return DataSet() ? DataSet()->Bof() : true; }
bool TDataLink::Eof() const { return DataSet() ? DataSet()->Eof() : true; }

bool TDataLink::Edit() {
  if (!FReadOnly && FDataSource) FDataSource->Edit();
  // The request travels to the data set, and its change of state comes back through the source to
  // SetEditing before this line. The flag therefore tells whether editing is really on; it stays
  // false for a read-only link or a source without AutoEdit.
  return FEditing;
}

void TDataLink::UpdateRecord() {
  FUpdating = true;
  {
    // While the control hands over its value the field reports a change, and DataEvent ignores it
    // because of this flag. Otherwise the control would reload itself in the middle of giving its
    // text. The guard resets the flag after an exception too.
    ScopeExit atEnd([&] { FUpdating = false; });
    UpdateData();
  }
}

void TDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  if (Event == deUpdateState) {
    UpdateState();
    return;
  }
  if (!FActive) return;
  switch (Event) {
    case deFieldChange: case deRecordChange:
      if (!FUpdating) RecordChanged(IntToPtr<TField>(Info));
      break;
    case deDataSetChange: case deDataSetScroll: case deLayoutChange: {
      Integer distance = 0;
      if (FDataSource->State() != dsSetKey) {
        // Info is how far the data set's window moved its records; keep this link's first
        // record where it was in the data, then bring the current record back in range.
        Integer first = FFirstRecord + (Event == deDataSetScroll ? static_cast<Integer>(Info) : 0);
        FFirstRecord = first;
        UpdateRange();
        // How far the shown lines really moved. With 5 lines in both link and window, a step past
        // the bottom brings Info -1: first is -1, UpdateRange puts it back to 0, and the distance
        // is 1, so the control scrolls by one line.
        distance = FFirstRecord - first;
      }
      if (Event == deDataSetChange) DataSetChanged();
      else if (Event == deDataSetScroll) DataSetScrolled(distance);
      else LayoutChanged();
      break;
    }
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    // Info is the address of a field pointer here, not a field as in deFieldChange.
    case deFocusControl: FocusControl(IntToPtr<TField*>(Info)); break;
    default: break;
  }
}

// =======================================================================================
// Unit start
// =======================================================================================

namespace DBUnit {
// Registers the classes so that they can be found by name, as when a form description is read. A
// new field class belongs in this list, and in DefaultFieldClass when it is a type's default.
void Initialize() {
  RegisterClasses({TDataSource::StaticClass(),     TField::StaticClass(),         TStringField::StaticClass(),
                   TWideStringField::StaticClass(), TGuidField::StaticClass(),     TNumericField::StaticClass(),
                   TIntegerField::StaticClass(),    TSmallintField::StaticClass(), TWordField::StaticClass(),
                   TAutoIncField::StaticClass(),    TLargeintField::StaticClass(), TFloatField::StaticClass(),
                   TCurrencyField::StaticClass(),   TBCDField::StaticClass(),      TFMTBCDField::StaticClass(),
                   TAggregateField::StaticClass(),  TBooleanField::StaticClass(),  TDateTimeField::StaticClass(),
                   TDateField::StaticClass(),       TTimeField::StaticClass(),     TSQLTimeStampField::StaticClass(),
                   TBinaryField::StaticClass(),     TBytesField::StaticClass(),    TVarBytesField::StaticClass(),
                   TBlobField::StaticClass(),       TMemoField::StaticClass(),     TGraphicField::StaticClass(),
                   TVariantField::StaticClass(),    TInterfaceField::StaticClass(), TIDispatchField::StaticClass(),
                   TObjectField::StaticClass(),     TADTField::StaticClass(),      TArrayField::StaticClass(),
                   TReferenceField::StaticClass(),  TDataSetField::StaticClass()});
}
void Finalize() {}
}  // namespace DBUnit
