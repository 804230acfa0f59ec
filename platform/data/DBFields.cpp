// DB: the field classes.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/data/DB.h"

namespace {

// A variant can be without a value in two ways, Null or Empty. Both count as null in this code, so
// testing only one of them would let the other reach a conversion.
bool isNullish(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

// The class caption shown for values that have no text: "(Memo)", upper case when not null.
std::string classDesc(TFieldType type, bool isNull) {
  std::string s = "(" + FieldTypeName(type) + ")";
  // The letter case alone carries the null state, so a type named Memo gives "(Memo)" for a null
  // field and "(MEMO)" for one that holds data.
  return isNull ? s : AnsiUpperCase(s);
}

// Compares plain character codes, so the result does not depend on the locale, and a negative char
// is simply not a digit.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// =======================================================================================
// TField
// =======================================================================================

RTL_BEGIN_CLASS(TField)
b.Property("Alignment", &TField::Alignment, &TField::SetAlignment).Default(taLeftJustify);
b.Property("CustomConstraint", &TField::CustomConstraint, &TField::SetCustomConstraint);
b.Property("ConstraintErrorMessage", &TField::ConstraintErrorMessage, &TField::SetConstraintErrorMessage);
b.Property("DefaultExpression", &TField::DefaultExpression, &TField::SetDefaultExpression);
// Stored names a method that decides at streaming time whether the property is written.
// DisplayWidth uses the same arrangement.
b.Property("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel).Stored(&TField::IsDisplayLabelStored);
b.Property("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth).Stored(&TField::IsDisplayWidthStored);
b.Property("FieldKind", &TField::FieldKind, &TField::SetFieldKind).Default(fkData);
b.Property("FieldName", &TField::FieldName, &TField::SetFieldName);
// Not streamed, because Index has no storage of its own: it is worked out from the field's
// position in the data set's list.
b.Property("Index", &TField::Index, &TField::SetIndex).Stored(false);
b.Property("KeyFields", &TField::KeyFields, &TField::SetKeyFields);
b.Property("LookupCache", &TField::LookupCache, &TField::SetLookupCache).Default(false);
b.Property("LookupDataSet", &TField::LookupDataSet, &TField::SetLookupDataSet);
b.Property("LookupKeyFields", &TField::LookupKeyFields, &TField::SetLookupKeyFields);
b.Property("LookupResultField", &TField::LookupResultField, &TField::SetLookupResultField);
b.Property("Origin", &TField::Origin, &TField::SetOrigin);
b.Property("ProviderFlags", &TField::ProviderFlags, &TField::SetProviderFlags)
    .Default(TProviderFlags{pfInUpdate, pfInWhere});
b.Property("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly).Default(false);
b.Property("Required", &TField::Required, &TField::SetRequired).Default(false);
b.Property("Visible", &TField::Visible, &TField::SetVisible).Default(true);
b.Property("OnChange", &TField::OnChange, &TField::SetOnChange);
b.Property("OnGetText", &TField::OnGetText, &TField::SetOnGetText);
b.Property("OnSetText", &TField::OnSetText, &TField::SetOnSetText);
b.Property("OnValidate", &TField::OnValidate, &TField::SetOnValidate);
RTL_END_CLASS

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// Unless the data set is itself destroying its fields, the field first closes an active data set
// and then leaves its list. Without the destroyingFields_ test, the list would be changed while
// the data set is tearing it down.
TField::~TField() {
  if (FDataSet && !FDataSet->destroyingFields_) {
    // A destructor that lets an exception out ends the program, so whatever closing raises is
    // dropped here and the removal below still runs.
    try {
      if (FDataSet->Active()) FDataSet->Close();
    } catch (...) {
      // The field goes whatever the data set's closing says.
    }
    // FDataSet is tested again because Close runs other code in between, which may have cleared
    // it.
    if (FDataSet) FDataSet->fields_->Remove(this);
  }
  FDataSet = nullptr;
}

// Clears the lookup pointer when that data set is destroyed, which would otherwise leave it
// dangling. It relies on the FreeNotification request made in SetLookupDataSet.
void TField::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLookupDataSet) FLookupDataSet = nullptr;
}

TComponent* TField::GetParentComponent() const { return FDataSet; }

// A null parent is ignored during loading, so the field keeps the data set it has. At other times
// null, or a parent that is not a TDataSet, gives a null cast and detaches the field.
void TField::SetParentComponent(TComponent* Value) {
  if (FComponentState.Contains(csLoading) && !Value) return;
  SetDataSet(dynamic_cast<TDataSet*>(Value));
}

// Moves the field from one data set's list to another. Every check runs before either list is
// touched, so an open data set or a clashing name raises an error while the field is still where
// it was.
void TField::SetDataSet(TDataSet* ADataSet) {
  if (ADataSet == FDataSet) return;
  if (FDataSet) FDataSet->CheckInactive();
  if (ADataSet) {
    ADataSet->CheckInactive();
    ADataSet->fields_->CheckFieldName(FFieldName);
  }
  // Removal comes before Add so that the field is not in two lists at once. Either side may be
  // null, which covers plain attaching and plain detaching.
  if (FDataSet) FDataSet->fields_->Remove(this);
  if (ADataSet) ADataSet->fields_->Add(this);
}

// The name must be unique within the data set, and changing it requires the data set to be closed.
// A field without a data set takes any name; SetDataSet checks it when the field is attached.
void TField::SetFieldName(const std::string& Value) {
  if (Value == FFieldName) return;
  if (FDataSet) {
    FDataSet->CheckInactive();
    TField* other = FDataSet->FindField(Value);
    // A match on this very field is no clash, so a new spelling that FindField still resolves to
    // the same field is accepted.
    if (other && other != this) DatabaseErrorFmt(SDuplicateFieldName, {Value}, FDataSet);
  }
  FFieldName = Value;
}

// Gives -1 for a field that belongs to no data set.
Integer TField::Index() const { return FDataSet ? FDataSet->fields_->IndexOf(this) : -1; }

// Without a data set there is no order to change, and the call does nothing.
void TField::SetIndex(Integer Value) {
  if (FDataSet) FDataSet->fields_->SetFieldIndex(this, Value);
}

// The kind may change only while the data set is closed. Setting the kind it already has returns
// before that check, so it works on an open data set too.
void TField::SetFieldKind(TFieldKind Value) {
  if (Value == FFieldKind) return;
  if (FDataSet) FDataSet->CheckInactive();
  FFieldKind = Value;
}

namespace {
// Shared by the setters that alter how a field looks. It does nothing for a null or closed data
// set, so those setters can be called from constructors and before opening.
void layoutChanged(TDataSet* ds) {
  if (ds && ds->Active()) ds->DataEvent(deLayoutChange, 0);
}
}  // namespace

// A label equal to the field name is kept as an empty string, meaning no label of its own. With
// FieldName "Total", setting "Total" stores "", while "Grand total" is stored as given.
void TField::SetDisplayLabel(const std::string& Value) {
  FDisplayLabel = Value == FFieldName ? std::string() : Value;
  layoutChanged(FDataSet);
}

void TField::SetDisplayWidth(Integer Value) {
  FDisplayWidth = Value;
  layoutChanged(FDataSet);
}

// Returns early when nothing changes, which spares the data set a needless layout event.
void TField::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  layoutChanged(FDataSet);
}

void TField::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  layoutChanged(FDataSet);
}

// The size may change only while the data set is closed. No range is enforced here, so code that
// reads Size has to cope with zero and negative values.
void TField::SetSize(Integer Value) {
  if (FDataSet) FDataSet->CheckInactive();
  FSize = Value;
}

// Swaps the lookup data set along with its free notification, so that Notification can clear the
// pointer if that data set is destroyed first. The old request is withdrawn before the pointer to
// it is lost.
void TField::SetLookupDataSet(TDataSet* Value) {
  if (Value == FLookupDataSet) return;
  // A field may not look up values in its own data set. The check comes before any change, so the
  // old lookup data set stays in place when it fails.
  if (Value && Value == FDataSet) DatabaseError(SCircularDataLink, this);
  if (FLookupDataSet) FLookupDataSet->RemoveFreeNotification(this);
  FLookupDataSet = Value;
  if (Value) Value->FreeNotification(this);
}

// Needs a field that is not read-only, is attached and has a positive FFieldNo. When all three
// hold, the data set has the last word.
bool TField::CanModify() const {
  if (FReadOnly || !FDataSet || FFieldNo <= 0) return false;
  return FDataSet->CanModify();
}

// --- Reading and writing the record.

Variant TField::GetData() const {
  // While a new value is being validated, every read made through GetData sees that pending value
  // and not the one in the record. Handlers that run during validation can therefore read the
  // field as usual.
  if (FValidating) return *FValidating;
  if (!FDataSet) return Null();
  const Variant* slot = FDataSet->fieldSlot(this);
  // A missing slot and an Empty one both come back as Null. The pending value above is returned as
  // it is, so callers still test with isNullish and not for Null alone.
  if (!slot || slot->IsEmpty()) return Null();
  return *slot;
}

// The one way into the record for the setters of this class and those derived from it: they
// convert and check first, then hand the result over here. A field without a data set raises an
// error.
void TField::SetData(const Variant& V) {
  if (!FDataSet) DatabaseErrorFmt("Field '%s' has no dataset", {DisplayName()});
  FDataSet->setFieldValue(this, V);
}

// As isNullish(GetData()), without copying the value to look at it.
bool TField::IsNull() const {
  // The order of the tests must follow GetData, with the pending value first, or IsNull and the
  // value read could disagree during validation.
  if (FValidating) return isNullish(*FValidating);
  if (!FDataSet) return true;
  const Variant* slot = FDataSet->fieldSlot(this);
  return !slot || isNullish(*slot);
}

// Returns a pointer to the stored value so that a caller can avoid a copy. A null pointer does not
// mean a null field: it also stands for a pending validation, a missing data set or a value the
// class would convert. The caller then has to read the field in the ordinary way.
const Variant* TField::ValueInPlace() const {
  // A pending value is not in the record's slot, so pointing into the slot during validation would
  // show the old value.
  if (FValidating || !FDataSet) return nullptr;
  const Variant* slot = FDataSet->fieldSlot(this);
  return slot && !isNullish(*slot) && KeepsValueAsIs(*slot) ? slot : nullptr;
}

void TField::Clear() { SetData(Null()); }

Variant TField::OldValue() const { return FDataSet ? FDataSet->oldFieldValue(this) : Null(); }

// Null and Empty go to Clear, so on this path SetVarValue receives only variants that hold a
// value.
void TField::SetAsVariant(const Variant& V) {
  if (isNullish(V)) Clear();
  else SetVarValue(V);
}

// Raises an error and does not return. The getters below depend on this, as they have no return
// statement after the call.
void TField::AccessError(const std::string& TypeName) const {
  DatabaseErrorFmt(SFieldAccessError, {DisplayName(), TypeName});
}

// The format takes the value before the field's name, then the two limits. The limits arrive as
// text, so each numeric class can show them in its own notation.
void TField::RangeError(const std::string& Value, const std::string& Min, const std::string& Max) const {
  DatabaseErrorFmt(SFieldRangeError, {Value, DisplayName(), Min, Max});
}

void TField::CheckReadOnly() const {
  if (FReadOnly) DatabaseErrorFmt(SFieldReadOnly, {DisplayName()});
}

// The conversions a class does not offer.
std::string TField::GetAsString() const { return classDesc(FDataType, GetData().IsNull()); }
// The accessors in this group raise an error naming the type that was asked for. A derived class
// overrides those it can support, and the rest keep refusing.
void TField::SetAsStringValue(const std::string&) { AccessError("String"); }
Integer TField::GetAsInteger() const { AccessError("Integer"); }
void TField::SetAsIntegerValue(Integer) { AccessError("Integer"); }
Int64 TField::GetAsLargeInt() const { AccessError("LargeInt"); }
void TField::SetAsLargeIntValue(Int64) { AccessError("LargeInt"); }
double TField::GetAsFloat() const { AccessError("Float"); }
void TField::SetAsFloatValue(double) { AccessError("Float"); }
// Built on GetAsFloat, so a class that overrides only the float getter gets currency as well. In a
// class without one, the error names Float and not Currency.
Currency TField::GetAsCurrency() const { return Currency::FromDouble(GetAsFloat()); }
// The mirror of the getter: the amount goes through SetAsFloatValue and so through the checks a
// class makes there.
void TField::SetAsCurrencyValue(Currency V) { SetAsFloatValue(V.ToDouble()); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBooleanValue(bool) { AccessError("Boolean"); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTimeValue(TDateTime) { AccessError("DateTime"); }
TBcd TField::GetAsBCD() const { AccessError("BCD"); }
void TField::SetAsBCDValue(const TBcd&) { AccessError("BCD"); }
TSQLTimeStamp TField::GetAsSQLTimeStamp() const { AccessError("SQLTimeStamp"); }
void TField::SetAsSQLTimeStampValue(const TSQLTimeStamp&) { AccessError("SQLTimeStamp"); }
Variant TField::GetAsVariant() const { AccessError("Variant"); }
void TField::SetVarValue(const Variant&) { AccessError("Variant"); }

// --- Text.

void TField::GetText(std::string& Text, bool DisplayText) const { Text = GetAsString(); }
// Text typed by the user takes the same path as a string set by code unless a class overrides
// this.
void TField::SetTextValue(const std::string& Value) { SetAsStringValue(Value); }

// An OnGetText handler replaces the class's own GetText entirely. It receives an empty string, so
// a handler that leaves it alone produces empty text. The false flag asks for the text to edit, as
// opposed to the text to display.
std::string TField::Text() const {
  std::string s;
  // The event takes a non-const sender, hence the cast in a const method.
  if (FOnGetText.Assigned()) FOnGetText(const_cast<TField*>(this), s, false);
  else GetText(s, false);
  return s;
}

// Same choice as Text, with the flag set to true. The GetText overrides use it to pick the display
// format and, for some classes, the currency symbol.
std::string TField::DisplayText() const {
  std::string s;
  if (FOnGetText.Assigned()) FOnGetText(const_cast<TField*>(this), s, true);
  else GetText(s, true);
  return s;
}

// An OnSetText handler takes over completely: SetTextValue is not called after it, so the handler
// has to store the value itself.
void TField::SetText(const std::string& Value) {
  if (FOnSetText.Assigned()) FOnSetText(this, Value);
  else SetTextValue(Value);
}

// Accepts every character; the numeric classes narrow this down.
bool TField::IsValidChar(char) const { return true; }

void TField::FocusControl() {
  if (!FDataSet || !FDataSet->Active()) return;
  TField* field = this;
  // The event carries the address of the local variable, that is, a pointer to a field pointer. It
  // is valid only during this call, so a receiver must not keep it.
  FDataSet->DataEvent(deFocusControl, PtrToInt(&field));
}

// A null source clears the field, and another field passes its value on as a variant, so the two
// classes may differ as long as this one accepts it. Other sources are left to the base class.
void TField::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  if (auto* f = dynamic_cast<TField*>(Source)) {
    SetValue(f->Value());
    return;
  }
  TComponent::Assign(Source);
}

// =======================================================================================
// Text fields
// =======================================================================================

RTL_BEGIN_CLASS(TStringField)
b.Property("EditMask", &TStringField::EditMask, &TStringField::SetEditMask);
b.Property("FixedChar", &TStringField::FixedChar, &TStringField::SetFixedChar).Default(false);
b.Property("Size", &TStringField::Size, &TStringField::SetSize).Default(20);
b.Property("Transliterate", &TStringField::Transliterate, &TStringField::SetTransliterate).Default(true);
RTL_END_CLASS

TStringField::TStringField(TComponent* AOwner) : TField(AOwner) {
  SetDataType(ftString);
  // Matches the default declared for the Size property. The two must change together, or a default
  // size would be streamed wrongly.
  TField::SetSize(20);
}

// The data type follows the flag only between ftString and ftFixedChar. Derived classes with
// another type, such as ftWideString or ftGuid, keep theirs.
void TStringField::SetFixedChar(bool Value) {
  FFixedChar = Value;
  if (Value && DataType() == ftString) SetDataType(ftFixedChar);
  if (!Value && DataType() == ftFixedChar) SetDataType(ftString);
}

std::string TStringField::GetAsString() const {
  Variant v = GetData();
  if (isNullish(v)) return "";
  std::string s = v.AsString();
  if (FFixedChar) {
    // Trailing blanks are padding in a fixed-length column. For "AB  " the last other character is
    // at 1, so everything from 2 on is erased and "AB" remains. Text made only of blanks has no
    // such position and becomes empty.
    size_t end = s.find_last_not_of(' ');
    s.erase(end == std::string::npos ? 0 : end + 1);
  }
  return s;
}

// Text longer than Size is cut without an error: with Size 20, a 25-character string keeps its
// first 20. The length is counted in chars, and a Size of zero or less means no limit. An empty
// string is stored as empty text, whereas the numeric fields turn it into null.
void TStringField::SetAsStringValue(const std::string& V) {
  std::string s = V;
  if (Size() > 0 && static_cast<Integer>(s.size()) > Size()) s.resize(static_cast<size_t>(Size()));
  SetData(MakeText(s));
}

// Null reads as zero here and in the conversions below. Text that is empty but not null still goes
// to the parser, as does any text that is not a number.
Integer TStringField::GetAsInteger() const { return IsNull() ? 0 : StrToInt(GetAsString()); }
Int64 TStringField::GetAsLargeInt() const { return IsNull() ? 0 : StrToInt64(GetAsString()); }
double TStringField::GetAsFloat() const { return IsNull() ? 0 : static_cast<double>(StrToFloat(GetAsString())); }
Currency TStringField::GetAsCurrency() const { return IsNull() ? Currency() : StrToCurr(GetAsString()); }
TDateTime TStringField::GetAsDateTime() const { return IsNull() ? 0 : StrToDateTime(GetAsString()); }

// Only the first character counts: "Yes", "true" and "T" are true, and anything else is false,
// including "1". A null field gives an empty string and so false.
bool TStringField::GetAsBoolean() const {
  std::string s = GetAsString();
  return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}

Variant TStringField::GetAsVariant() const {
  // Asked for every record a grid loads: the stored value is looked at in place, not copied.
  if (IsNull()) return Null();
  // Goes through GetAsString so that a fixed-length value loses its trailing blanks here too, and
  // the variant agrees with the string.
  return MakeText(GetAsString());
}

// Behaves as TStringField throughout. The base constructor sets ftString first and this class then
// replaces it, which is why the order of construction matters.
RTL_IMPLEMENT_CLASS(TWideStringField)

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner) { SetDataType(ftWideString); }

RTL_BEGIN_CLASS(TGuidField)
// A GUID's text, braces included, is 38 characters long.
b.Property("Size", &TGuidField::Size, &TGuidField::SetSize).Default(38);
RTL_END_CLASS

TGuidField::TGuidField(TComponent* AOwner) : TStringField(AOwner) {
  SetDataType(ftGuid);
  // Replaces the 20 set by the base constructor, which would cut a GUID's text short on every
  // write.
  TField::SetSize(38);
}

// Parses the text form into its parts. A null field gives an empty string, which matches nothing,
// so the result is an EConvertError and not a zero GUID.
TGUID TGuidField::AsGuid() const {
  std::string s = GetAsString();
  TGUID g = {};
  unsigned long d1 = 0;
  // The eight trailing bytes are read into unsigned ints because %2x writes a whole unsigned int;
  // pointing it at the bytes of Data4 would overwrite their neighbours.
  unsigned d2 = 0, d3 = 0, b[8] = {};
  if (std::sscanf(s.c_str(), "{%8lx-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x}", &d1, &d2, &d3, &b[0], &b[1], &b[2], &b[3],
                  &b[4], &b[5], &b[6], &b[7]) != 11)
    throw EConvertError("'" + s + "' is not a valid GUID value");
  // The type of Data1 differs between platforms, so the value is read as unsigned long, as %lx
  // requires, and converted to whatever type the field has.
  g.Data1 = static_cast<decltype(g.Data1)>(d1);
  g.Data2 = static_cast<unsigned short>(d2);
  g.Data3 = static_cast<unsigned short>(d3);
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<unsigned char>(b[i]);
  return g;
}

void TGuidField::SetAsGuid(const TGUID& Value) {
  // The text takes 38 characters and the terminator one more, so 40 is enough.
  char buf[40];
  // Zero padding keeps each group at its full width: a Data2 of 0x1A is written as 001A. The cast
  // to unsigned long makes the argument agree with %lX whatever type Data1 has.
  std::snprintf(buf, sizeof buf, "{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned long>(Value.Data1), Value.Data2, Value.Data3, Value.Data4[0], Value.Data4[1],
                Value.Data4[2], Value.Data4[3], Value.Data4[4], Value.Data4[5], Value.Data4[6], Value.Data4[7]);
  SetAsString(buf);
}

// =======================================================================================
// Numbers
// =======================================================================================

RTL_BEGIN_CLASS(TNumericField)
// Numbers line up on the right.
b.Property("Alignment", &TNumericField::Alignment, &TNumericField::SetAlignment).Default(taRightJustify);
b.Property("DisplayFormat", &TNumericField::DisplayFormat, &TNumericField::SetDisplayFormat);
b.Property("EditFormat", &TNumericField::EditFormat, &TNumericField::SetEditFormat);
RTL_END_CLASS

TNumericField::TNumericField(TComponent* AOwner) : TField(AOwner) { SetAlignment(taRightJustify); }

// The stored values do not change, only their text, so a layout event is enough to have it drawn
// again.
void TNumericField::SetDisplayFormat(const std::string& Value) {
  FDisplayFormat = Value;
  layoutChanged(DataSet());
}

void TNumericField::SetEditFormat(const std::string& Value) {
  FEditFormat = Value;
  layoutChanged(DataSet());
}

// --- Integers.

RTL_BEGIN_CLASS(TIntegerField)
b.Property("MaxValue", &TIntegerField::MaxValue, &TIntegerField::SetMaxValue).Default(0);
b.Property("MinValue", &TIntegerField::MinValue, &TIntegerField::SetMinValue).Default(0);
RTL_END_CLASS

TIntegerField::TIntegerField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftInteger); }

// Judges one character without its position. "1-2" passes here and is refused later, when the
// whole text is converted.
bool TIntegerField::IsValidChar(char c) const { return c == '+' || c == '-' || isDigit(c); }

// Null reads as 0, so a caller that must tell the two apart has to ask IsNull.
Integer TIntegerField::GetAsInteger() const {
  Variant v = GetData();
  return isNullish(v) ? 0 : v.AsInteger();
}

std::string TIntegerField::GetAsString() const { return IsNull() ? std::string() : IntToStr(GetAsInteger()); }

// Empty text clears the field. Other text must parse as a whole number, and the range is checked
// further on, in SetAsLargeIntValue.
void TIntegerField::SetAsStringValue(const std::string& V) {
  if (V.empty()) {
    Clear();
    return;
  }
  Integer i = 0;
  if (!TryStrToInt(V, i)) {
    // A number outside 32 bits is a range error, not a bad text.
    Int64 wide = 0;
    // "3000000000" does not fit 32 bits but parses as 64, so it goes to the range check, whose
    // error names the limits. Text such as "12x" fails both parses and gets the message below.
    if (TryStrToInt64(V, wide)) SetAsLargeIntValue(wide);
    DatabaseErrorFmt(SInvalidIntegerValue, {V, DisplayName()});
  }
  SetAsIntegerValue(i);
}

// Widened to 64 bits so that integers, texts and floats share one range check.
void TIntegerField::SetAsIntegerValue(Integer V) { SetAsLargeIntValue(V); }

void TIntegerField::SetAsLargeIntValue(Int64 V) {
  Int64 lo = FMinRange, hi = FMaxRange;
  // Both limits at zero means that none were set, and the type's own range applies. As soon as one
  // is nonzero, both count: a MaxValue of 100 with MinValue left at 0 allows 0 to 100 and refuses
  // -5.
  if (FMinValue != 0 || FMaxValue != 0) {
    lo = FMinValue;
    hi = FMaxValue;
  }
  if (V < lo || V > hi) RangeError(IntToStr(V), IntToStr(lo), IntToStr(hi));
  // Narrowing comes after the check, since a cast made first could turn an oversized number into
  // one that looks valid.
  SetData(Variant(static_cast<Integer>(V)));
}

void TIntegerField::SetAsFloatValue(double V) {
  // The test precedes Round because its result must fit in 64 bits, which end near 9.22e18. NaN
  // needs a test of its own, as its comparisons with the bounds are both false.
  if (std::isnan(V) || V < -9.2e18 || V > 9.2e18) RangeError(FloatToStr(V), IntToStr(FMinRange), IntToStr(FMaxRange));
  SetAsLargeIntValue(Round(V));
}

// The variant handed out holds a 32-bit integer whatever type the record stores.
Variant TIntegerField::GetAsVariant() const {
  Variant v = GetData();
  if (isNullish(v)) return Null();
  return Variant(v.AsInteger());
}

void TIntegerField::GetText(std::string& Text, bool DisplayText) const {
  Variant v = GetData();
  if (isNullish(v)) {
    Text.clear();
    return;
  }
  const std::string& picture = PictureFor(DisplayText);
  // With a format the number goes through FormatFloat; without one it is written as a plain
  // integer.
  Text = picture.empty() ? IntToStr(v.AsInteger()) : FormatFloat(picture, v.AsInteger());
}

RTL_IMPLEMENT_CLASS(TSmallintField)

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner) {
  SetDataType(ftSmallint);
  // The limits of a signed 16-bit number. They apply while MinValue and MaxValue are both zero, so
  // 40000 is then refused with a range error.
  FMinRange = -32768;
  FMaxRange = 32767;
}

RTL_IMPLEMENT_CLASS(TWordField)

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner) {
  SetDataType(ftWord);
  // An unsigned 16-bit range, so -1 is refused where a smallint would take it.
  FMinRange = 0;
  FMaxRange = 65535;
}

// Differs from TIntegerField only in its data type; the range and the conversions are inherited.
RTL_IMPLEMENT_CLASS(TAutoIncField)

TAutoIncField::TAutoIncField(TComponent* AOwner) : TIntegerField(AOwner) { SetDataType(ftAutoInc); }

RTL_BEGIN_CLASS(TLargeintField)
b.Property("MaxValue", &TLargeintField::MaxValue, &TLargeintField::SetMaxValue).Default(0);
b.Property("MinValue", &TLargeintField::MinValue, &TLargeintField::SetMinValue).Default(0);
RTL_END_CLASS

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftLargeint); }

bool TLargeintField::IsValidChar(char c) const { return c == '+' || c == '-' || isDigit(c); }

Int64 TLargeintField::GetAsLargeInt() const {
  Variant v = GetData();
  return isNullish(v) ? 0 : v.AsInt64();
}

// The narrowing to 32 bits is left to the variant's own conversion, not done by a cast here.
Integer TLargeintField::GetAsInteger() const { return IsNull() ? 0 : GetAsVariant().AsInteger(); }

std::string TLargeintField::GetAsString() const { return IsNull() ? std::string() : IntToStr(GetAsLargeInt()); }

// There is no second, wider parse as in TIntegerField: text beyond 64 bits gets the same message
// as text that is not a number.
void TLargeintField::SetAsStringValue(const std::string& V) {
  if (V.empty()) {
    Clear();
    return;
  }
  Int64 i = 0;
  if (!TryStrToInt64(V, i)) DatabaseErrorFmt(SInvalidIntegerValue, {V, DisplayName()});
  SetAsLargeIntValue(i);
}

void TLargeintField::SetAsLargeIntValue(Int64 V) {
  // Limits count only when at least one of them is nonzero. No type range is needed beside them,
  // because each Int64 value fits the column.
  if ((FMinValue != 0 || FMaxValue != 0) && (V < FMinValue || V > FMaxValue))
    RangeError(IntToStr(V), IntToStr(FMinValue), IntToStr(FMaxValue));
  // The cast picks the long long constructor of Variant, whatever type Int64 is defined as.
  SetData(Variant(static_cast<long long>(V)));
}

void TLargeintField::SetAsFloatValue(double V) {
  // Same guard as for the 32-bit class: NaN and values close to or beyond the 64-bit limits are
  // refused before Round has to produce an Int64.
  if (std::isnan(V) || V < -9.2e18 || V > 9.2e18) RangeError(FloatToStr(V), IntToStr(INT64_MIN), IntToStr(INT64_MAX));
  SetAsLargeIntValue(Round(V));
}

Variant TLargeintField::GetAsVariant() const {
  Variant v = GetData();
  if (isNullish(v)) return Null();
  return Variant(static_cast<long long>(v.AsInt64()));
}

void TLargeintField::GetText(std::string& Text, bool DisplayText) const {
  if (IsNull()) {
    Text.clear();
    return;
  }
  const std::string& picture = PictureFor(DisplayText);
  // Without a format the digits come straight from the integer; only a formatted text goes through
  // Extended.
  Text = picture.empty() ? IntToStr(GetAsLargeInt()) : FormatFloat(picture, static_cast<Extended>(GetAsLargeInt()));
}

// --- Floats.

RTL_BEGIN_CLASS(TFloatField)
b.Property("currency", &TFloatField::currency, &TFloatField::Setcurrency).Default(false);
b.Property("MaxValue", &TFloatField::MaxValue, &TFloatField::SetMaxValue);
b.Property("MinValue", &TFloatField::MinValue, &TFloatField::SetMinValue);
b.Property("Precision", &TFloatField::Precision, &TFloatField::SetPrecision).Default(15);
RTL_END_CLASS

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner) { SetDataType(ftFloat); }

void TFloatField::Setcurrency(bool Value) {
  FCurrency = Value;
  layoutChanged(DataSet());
}

void TFloatField::SetMinValue(double Value) { FMinValue = Value; }
void TFloatField::SetMaxValue(double Value) { FMaxValue = Value; }

void TFloatField::SetPrecision(Integer Value) {
  // Fifteen is the number of decimal digits a double is sure to keep. A request for 20 becomes 15,
  // and 0 becomes 2.
  FPrecision = std::clamp(Value, 2, 15);
  layoutChanged(DataSet());
}

bool TFloatField::IsValidChar(char c) const {
  // The exponent letters are allowed because text like 1.5E3 is a valid float. The separator is
  // the current DecimalSeparator, not a fixed point.
  return c == '+' || c == '-' || isDigit(c) || c == 'E' || c == 'e' || c == DecimalSeparator;
}

double TFloatField::GetAsFloat() const {
  Variant v = GetData();
  return isNullish(v) ? 0 : v.AsDouble();
}

// Rounds where a plain cast would cut off: 2.7 gives 3, not 2.
Integer TFloatField::GetAsInteger() const { return IsNull() ? 0 : static_cast<Integer>(Round(GetAsFloat())); }
Int64 TFloatField::GetAsLargeInt() const { return IsNull() ? 0 : Round(GetAsFloat()); }

// Uses FloatToStr and takes no notice of FPrecision or the formats, which affect only GetText.
std::string TFloatField::GetAsString() const { return IsNull() ? std::string() : FloatToStr(GetAsFloat()); }

void TFloatField::SetAsStringValue(const std::string& V) {
  if (V.empty()) {
    Clear();
    return;
  }
  Extended e = 0;
  if (!TryStrToFloat(V, e)) DatabaseErrorFmt(SInvalidFloatValue, {V, DisplayName()});
  SetAsFloatValue(static_cast<double>(e));
}

void TFloatField::SetAsFloatValue(double V) {
  // Zero in both limits means unlimited. With a MinValue of 0 and a MaxValue of 0.5 both are in
  // force, so 0.6 and -0.1 are refused.
  if ((FMinValue != 0 || FMaxValue != 0) && (V < FMinValue || V > FMaxValue))
    RangeError(FloatToStr(V), FloatToStr(FMinValue), FloatToStr(FMaxValue));
  SetData(Variant(V));
}

Variant TFloatField::GetAsVariant() const {
  Variant v = GetData();
  if (isNullish(v)) return Null();
  return Variant(v.AsDouble());
}

void TFloatField::GetText(std::string& Text, bool DisplayText) const {
  if (IsNull()) {
    Text.clear();
    return;
  }
  double f = GetAsFloat();
  const std::string& picture = PictureFor(DisplayText);
  // A format wins over the currency flag, and the flag wins over the general notation.
  if (!picture.empty()) {
    Text = FormatFloat(picture, f);
  } else if (FCurrency) {
    // The currency form carries a symbol and suits display only. Text for editing uses the fixed
    // form, which has none, so that it can be parsed again when it is written back.
    Text = FloatToStrF(f, DisplayText ? ffCurrency : ffFixed, FPrecision, CurrencyDecimals);
  } else {
    Text = FloatToStrF(f, ffGeneral, FPrecision, 0);
  }
}

// The value is still a double, as in TFloatField. Only the data type and the way the text is
// written differ.
RTL_BEGIN_CLASS(TCurrencyField)
b.Property("currency", &TCurrencyField::currency, &TCurrencyField::Setcurrency).Default(true);
RTL_END_CLASS

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner) {
  SetDataType(ftCurrency);
  // Agrees with the default of true declared above, which overrides the false of the base class.
  Setcurrency(true);
}

// --- BCD (Currency).

RTL_BEGIN_CLASS(TBCDField)
b.Property("currency", &TBCDField::currency, &TBCDField::Setcurrency).Default(false);
b.Property("MaxValue", &TBCDField::MaxValue, &TBCDField::SetMaxValue);
b.Property("MinValue", &TBCDField::MinValue, &TBCDField::SetMinValue);
b.Property("Precision", &TBCDField::Precision, &TBCDField::SetPrecision).Default(0);
b.Property("Size", &TBCDField::Size, &TBCDField::SetSize).Default(4);
RTL_END_CLASS

TBCDField::TBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftBCD);
  // Four decimals is the full scale of Currency, so with this default no rounding takes place on
  // writing.
  TField::SetSize(4);
}

void TBCDField::Setcurrency(bool Value) {
  FCurrency = Value;
  layoutChanged(DataSet());
}

// Has no exponent letters, unlike TFloatField.
bool TBCDField::IsValidChar(char c) const {
  return c == '+' || c == '-' || isDigit(c) || c == DecimalSeparator;
}

// A null field reads as a default Currency. The getters of this class build on this one, so they
// share the Currency scale of four decimals.
Currency TBCDField::GetAsCurrency() const {
  Variant v = GetData();
  return isNullish(v) ? Currency() : v.AsCurrency();
}

Integer TBCDField::GetAsInteger() const {
  return IsNull() ? 0 : static_cast<Integer>(Round(GetAsCurrency().ToExtended()));
}
Int64 TBCDField::GetAsLargeInt() const { return IsNull() ? 0 : Round(GetAsCurrency().ToExtended()); }

std::string TBCDField::GetAsString() const { return IsNull() ? std::string() : CurrToStr(GetAsCurrency()); }

// The text is parsed straight into Currency and does not pass through a double, which cannot hold
// most decimal fractions exactly.
void TBCDField::SetAsStringValue(const std::string& V) {
  if (V.empty()) {
    Clear();
    return;
  }
  Currency c;
  if (!TryStrToCurr(V, c)) DatabaseErrorFmt(SInvalidFloatValue, {V, DisplayName()});
  SetAsCurrencyValue(c);
}

void TBCDField::SetAsFloatValue(double V) {
  Currency c;
  // A double too large for Currency is reported as a range error showing the field's own limits,
  // even when both are zero.
  if (!TryFloatToCurr(V, c)) RangeError(FloatToStr(V), CurrToStr(FMinValue), CurrToStr(FMaxValue));
  SetAsCurrencyValue(c);
}

void TBCDField::SetAsCurrencyValue(Currency V) {
  // The limits are compared as Currency, and the raw scaled integers tell whether any are set. As
  // in the other numeric classes, two zeros mean no limit.
  if ((FMinValue.Value != 0 || FMaxValue.Value != 0) && (V < FMinValue || V > FMaxValue))
    RangeError(CurrToStr(V), CurrToStr(FMinValue), CurrToStr(FMaxValue));
  // Keep Size decimals (half away from zero), as the column holds them.
  Integer decimals = Size();
  // A Currency is an integer count of ten-thousandths, so only sizes 0 to 3 need rounding. Four or
  // more keep each digit, and a negative size leaves the value alone.
  if (decimals >= 0 && decimals < 4) {
    Int64 unit = 1;
    // The unit is one step of the last kept decimal, counted in ten-thousandths: Size 2 gives 100
    // and Size 0 gives 10000.
    for (Integer i = decimals; i < 4; ++i) unit *= 10;
    Int64 v = V.Value;
    // With Size 2, 1.2350 is held as 12350, so q is 123 and r is 50. Twice 50 reaches the unit of
    // 100, q becomes 124, and the result is 1.24.
    Int64 q = v / unit, r = v % unit;
    // The direction comes from the sign of v, because q may be zero: -0.0050 with Size 2 gives q 0
    // and r -50, and must end as -0.01.
    if (2 * (r < 0 ? -r : r) >= unit) q += v < 0 ? -1 : 1;
    V = Currency::FromScaled(q * unit);
  }
  SetData(Variant(V));
}

TBcd TBCDField::GetAsBCD() const {
  TBcd b;
  CurrToBCD(GetAsCurrency(), b);
  return b;
}

// A BCD can hold more than a Currency does, so a failed conversion is reported as a range error. A
// value that converts still meets the limits and the rounding of SetAsCurrencyValue.
void TBCDField::SetAsBCDValue(const TBcd& V) {
  Currency c;
  if (!BCDToCurr(V, c)) RangeError(BcdToStr(V), CurrToStr(FMinValue), CurrToStr(FMaxValue));
  SetAsCurrencyValue(c);
}

Variant TBCDField::GetAsVariant() const {
  Variant v = GetData();
  if (isNullish(v)) return Null();
  return Variant(v.AsCurrency());
}

// Same order of choice as TFloatField: a format first, then the currency flag, then general
// notation. FormatCurr and CurrToStrF work on the Currency itself.
void TBCDField::GetText(std::string& Text, bool DisplayText) const {
  if (IsNull()) {
    Text.clear();
    return;
  }
  Currency c = GetAsCurrency();
  const std::string& picture = PictureFor(DisplayText);
  if (!picture.empty()) Text = FormatCurr(picture, c);
  else if (FCurrency) Text = CurrToStrF(c, DisplayText ? ffCurrency : ffFixed, CurrencyDecimals);
  else Text = CurrToStrF(c, ffGeneral, 0);
}

// The two extra places leave room for a sign and a decimal separator, so a Precision of 8 gives a
// width of 10. With no precision set, the width is 10 as well.
Integer TBCDField::GetDefaultWidth() const { return FPrecision > 0 ? FPrecision + 2 : 10; }

// --- FMTBcd.

RTL_BEGIN_CLASS(TFMTBCDField)
b.Property("currency", &TFMTBCDField::currency, &TFMTBCDField::Setcurrency).Default(false);
// The limits of this class are texts, parsed on each check. An empty one means no limit on that
// side, so here zero is a usable limit and one side can be set alone.
b.Property("MaxValue", &TFMTBCDField::MaxValue, &TFMTBCDField::SetMaxValue);
b.Property("MinValue", &TFMTBCDField::MinValue, &TFMTBCDField::SetMinValue);
b.Property("Precision", &TFMTBCDField::Precision, &TFMTBCDField::SetPrecision).Default(15);
b.Property("Size", &TFMTBCDField::Size, &TFMTBCDField::SetSize).Default(8);
RTL_END_CLASS

TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TNumericField(AOwner) {
  SetDataType(ftFMTBcd);
  // Matches the default declared for Size. The base version is called by its qualified name, so no
  // override is involved during construction.
  TField::SetSize(8);
}

void TFMTBCDField::Setcurrency(bool Value) {
  FCurrency = Value;
  layoutChanged(DataSet());
}

bool TFMTBCDField::IsValidChar(char c) const {
  return c == '+' || c == '-' || isDigit(c) || c == DecimalSeparator;
}

// A null field reads as the value NullBcd returns, so callers have to ask IsNull to tell it from a
// number.
TBcd TFMTBCDField::GetAsBCD() const {
  Variant v = GetData();
  return isNullish(v) ? NullBcd() : VarToBcd(v);
}

// The value is first fitted to the field's precision and scale, and the limits are then compared
// with the fitted number n, which is also the one stored. What is checked is therefore what the
// record gets.
void TFMTBCDField::SetAsBCDValue(const TBcd& V) {
  TBcd n;
  // A precision of zero or less means the largest the type allows. A negative Size is raised to
  // zero in the call below, since a cast to Word would turn it into a huge scale.
  Word precision = static_cast<Word>(FPrecision > 0 ? FPrecision : MaxFMTBcdFractionSize);
  if (!NormalizeBcd(V, n, precision, static_cast<Word>(std::max(0, Size()))))
    DatabaseErrorFmt(SFieldValueTooLarge, {DisplayName()});
  // Each side is tested on its own, but the error shows both limits, and an unset one appears as
  // empty text.
  if (!FMinValue.empty() && BcdCompare(n, StrToBcd(FMinValue)) < 0) RangeError(BcdToStr(n), FMinValue, FMaxValue);
  if (!FMaxValue.empty() && BcdCompare(n, StrToBcd(FMaxValue)) > 0) RangeError(BcdToStr(n), FMinValue, FMaxValue);
  SetData(VarFMTBcdCreate(n));
}

std::string TFMTBCDField::GetAsString() const { return IsNull() ? std::string() : BcdToStr(GetAsBCD()); }

void TFMTBCDField::SetAsStringValue(const std::string& V) {
  if (V.empty()) {
    Clear();
    return;
  }
  TBcd b;
  if (!TryStrToBcd(V, b)) DatabaseErrorFmt(SInvalidBcdValue, {V, DisplayName()});
  SetAsBCDValue(b);
}

Integer TFMTBCDField::GetAsInteger() const { return IsNull() ? 0 : BcdToInteger(GetAsBCD()); }
Int64 TFMTBCDField::GetAsLargeInt() const { return IsNull() ? 0 : BcdToInt64(GetAsBCD()); }
double TFMTBCDField::GetAsFloat() const { return IsNull() ? 0 : BcdToDouble(GetAsBCD()); }

// Null gives a default Currency, while a number that does not fit Currency raises an access error.
Currency TFMTBCDField::GetAsCurrency() const {
  if (IsNull()) return Currency();
  Currency c;
  if (!BCDToCurr(GetAsBCD(), c)) AccessError("Currency");
  return c;
}

// Goes through BCD so that the precision, scale and limit checks are made in one place, as they
// are for text.
void TFMTBCDField::SetAsCurrencyValue(Currency V) {
  TBcd b;
  CurrToBCD(V, b);
  SetAsBCDValue(b);
}

Variant TFMTBCDField::GetAsVariant() const {
  Variant v = GetData();
  if (isNullish(v)) return Null();
  return VarFMTBcdCreate(VarToBcd(v));
}

void TFMTBCDField::GetText(std::string& Text, bool DisplayText) const {
  if (IsNull()) {
    Text.clear();
    return;
  }
  TBcd b = GetAsBCD();
  const std::string& picture = PictureFor(DisplayText);
  // A formatted text is made from a double, while the other two forms are written from the BCD
  // number itself.
  if (!picture.empty()) Text = FormatFloat(picture, static_cast<Extended>(BcdToDouble(b)));
  else if (FCurrency) Text = BcdToStrF(b, DisplayText ? ffCurrency : ffFixed, FPrecision, CurrencyDecimals);
  else Text = BcdToStrF(b, ffGeneral, FPrecision, 0);
}

// --- Aggregates.

RTL_BEGIN_CLASS(TAggregateField)
// An aggregate is computed, never edited.
b.Property("FieldKind", &TAggregateField::FieldKind, &TAggregateField::SetFieldKind).Default(fkAggregate);
b.Property("ReadOnly", &TAggregateField::ReadOnly, &TAggregateField::SetReadOnly).Default(true);
b.Property("Active", &TAggregateField::Active, &TAggregateField::SetActive).Default(false);
b.Property("currency", &TAggregateField::currency, &TAggregateField::Setcurrency).Default(false);
b.Property("DisplayFormat", &TAggregateField::DisplayFormat, &TAggregateField::SetDisplayFormat);
b.Property("Expression", &TAggregateField::Expression, &TAggregateField::SetExpression);
b.Property("Precision", &TAggregateField::Precision, &TAggregateField::SetPrecision).Default(15);
RTL_END_CLASS

TAggregateField::TAggregateField(TComponent* AOwner) : TField(AOwner), FValue(Null()) {
  // Kind and read-only state are set here to agree with the defaults declared above.
  SetFieldKind(fkAggregate);
  SetReadOnly(true);
}

// Reads FValue and not GetData: an aggregate's value lives in the field object, not in a slot of
// the current record.
std::string TAggregateField::GetAsString() const { return isNullish(FValue) ? std::string() : VarToStr(FValue); }

void TAggregateField::GetText(std::string& Text, bool DisplayText) const {
  if (isNullish(FValue)) {
    Text.clear();
    return;
  }
  // Format and currency apply to numbers only, so an aggregate that yields a date or a text falls
  // through to VarToStr. The currency form is used whatever DisplayText says, as the field is not
  // meant for editing.
  if (VarIsNumeric(FValue) && !FDisplayFormat.empty()) Text = FormatFloat(FDisplayFormat, FValue.AsExtended());
  else if (VarIsNumeric(FValue) && FCurrency) Text = FloatToStrF(FValue.AsExtended(), ffCurrency, FPrecision, CurrencyDecimals);
  else Text = VarToStr(FValue);
}

// =======================================================================================
// Booleans and dates
// =======================================================================================

RTL_BEGIN_CLASS(TBooleanField)
b.Property("DisplayValues", &TBooleanField::DisplayValues, &TBooleanField::SetDisplayValues);
RTL_END_CLASS

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBoolean); }

// The part before the semicolon is the text for true, at index 1, and the rest is for false, at
// index 0. "Yes;No" gives "Yes" and "No"; "X" alone gives "X" for true and an empty text for
// false.
void TBooleanField::SetDisplayValues(const std::string& Value) {
  FDisplayValues = Value;
  if (Value.empty()) {
    FTextValues[0] = STextFalse;
    FTextValues[1] = STextTrue;
  } else {
    size_t semi = Value.find(';');
    FTextValues[1] = Value.substr(0, semi);
    FTextValues[0] = semi == std::string::npos ? std::string() : Value.substr(semi + 1);
  }
  layoutChanged(DataSet());
}

bool TBooleanField::GetAsBoolean() const {
  Variant v = GetData();
  return isNullish(v) ? false : v.AsBoolean();
}

void TBooleanField::SetAsBooleanValue(bool V) { SetData(Variant(V)); }

// The boolean serves as the index into FTextValues. A null field gives an empty string, the same
// as a value whose text is empty.
std::string TBooleanField::GetAsString() const { return IsNull() ? std::string() : FTextValues[GetAsBoolean() ? 1 : 0]; }

void TBooleanField::SetAsStringValue(const std::string& V) {
  // Must be handled before the prefix search, because an empty text is a prefix of both values and
  // would come out as False. It means the value whose display text is empty, if there is one, and
  // null otherwise.
  if (V.empty()) {
    if (FTextValues[0].empty()) SetAsBooleanValue(false);
    else if (FTextValues[1].empty()) SetAsBooleanValue(true);
    else Clear();
    return;
  }
  // Any leading part of either text, without regard to case (False is tried first).
  for (int b = 0; b < 2; ++b)
    if (AnsiSameText(V, FTextValues[b].substr(0, V.size()))) {
      // The loop index is the value itself, so 1 means true. With "On;Off", typing "O" gives
      // False, since index 0 is tried first, while "On" gives True. Input longer than a text
      // cannot match it.
      SetAsBooleanValue(b == 1);
      return;
    }
  DatabaseErrorFmt(SInvalidBoolValue, {V, DisplayName()});
}

Variant TBooleanField::GetAsVariant() const {
  Variant v = GetData();
  if (isNullish(v)) return Null();
  return Variant(v.AsBoolean());
}

// Wide enough for the longer of the two texts: "True" and "False" give 5.
Integer TBooleanField::GetDefaultWidth() const {
  return static_cast<Integer>(std::max(FTextValues[0].size(), FTextValues[1].size()));
}

RTL_BEGIN_CLASS(TDateTimeField)
b.Property("DisplayFormat", &TDateTimeField::DisplayFormat, &TDateTimeField::SetDisplayFormat);
b.Property("EditMask", &TDateTimeField::EditMask, &TDateTimeField::SetEditMask);
RTL_END_CLASS

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftDateTime); }

void TDateTimeField::SetDisplayFormat(const std::string& Value) {
  FDisplayFormat = Value;
  layoutChanged(DataSet());
}

TDateTime TDateTimeField::GetAsDateTime() const {
  Variant v = GetData();
  return isNullish(v) ? 0 : v.AsDateTime();
}

// Takes the moment apart by data type before storing it: 45000.75 is stored as 45000 in a date
// field, as 0.75 in a time field, and whole in others.
void TDateTimeField::SetAsDateTimeValue(TDateTime V) {
  // A date column keeps the day, a time column the time of day.
  if (DataType() == ftDate) V = static_cast<TDateTime>(Int(V));
  else if (DataType() == ftTime) V = static_cast<TDateTime>(std::fabs(static_cast<double>(Frac(V))));
  SetData(VarFromDateTime(V));
}

// Calls GetText for the editing form, so the string uses the formats of the data type and not
// DisplayFormat. An OnGetText handler has no part in it.
std::string TDateTimeField::GetAsString() const {
  std::string s;
  GetText(s, false);
  return s;
}

void TDateTimeField::SetAsStringValue(const std::string& V) {
  if (V.empty()) {
    Clear();
    return;
  }
  // The parser follows the data type, so a date field expects a date alone and a time field a time
  // alone. Text that does not parse raises the parser's own error.
  switch (DataType()) {
    case ftDate: SetAsDateTimeValue(StrToDate(V)); break;
    case ftTime: SetAsDateTimeValue(StrToTime(V)); break;
    default: SetAsDateTimeValue(StrToDateTime(V)); break;
  }
}

Variant TDateTimeField::GetAsVariant() const {
  Variant v = GetData();
  if (isNullish(v)) return Null();
  return VarFromDateTime(v.AsDateTime());
}

void TDateTimeField::GetText(std::string& Text, bool DisplayText) const {
  if (IsNull()) {
    Text.clear();
    return;
  }
  std::string format;
  // DisplayFormat is for display only, so that text for editing stays in a form SetAsStringValue
  // can read back. Date and time fields fall back on the global formats; other types pass the
  // empty format on to DateTimeToString.
  if (DisplayText && !FDisplayFormat.empty()) format = FDisplayFormat;
  else if (DataType() == ftDate) format = ShortDateFormat;
  else if (DataType() == ftTime) format = LongTimeFormat;
  DateTimeToString(Text, format, GetAsDateTime());
}

RTL_IMPLEMENT_CLASS(TDateField)
TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftDate); }

RTL_IMPLEMENT_CLASS(TTimeField)
TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner) { SetDataType(ftTime); }

RTL_BEGIN_CLASS(TSQLTimeStampField)
b.Property("DisplayFormat", &TSQLTimeStampField::DisplayFormat, &TSQLTimeStampField::SetDisplayFormat);
b.Property("EditMask", &TSQLTimeStampField::EditMask, &TSQLTimeStampField::SetEditMask);
RTL_END_CLASS

TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftTimeStamp); }

void TSQLTimeStampField::SetDisplayFormat(const std::string& Value) {
  FDisplayFormat = Value;
  layoutChanged(DataSet());
}

// A null field reads as NullSQLTimeStamp, and GetAsDateTime tests for null itself so as not to
// convert that value.
TSQLTimeStamp TSQLTimeStampField::GetAsSQLTimeStamp() const {
  Variant v = GetData();
  return isNullish(v) ? NullSQLTimeStamp : VarToSQLTimeStamp(v);
}

void TSQLTimeStampField::SetAsSQLTimeStampValue(const TSQLTimeStamp& V) { SetData(VarSQLTimeStampCreate(V)); }

TDateTime TSQLTimeStampField::GetAsDateTime() const { return IsNull() ? 0 : SQLTimeStampToDateTime(GetAsSQLTimeStamp()); }

// Dates are converted to a timestamp first, so both setters store the same kind of variant.
void TSQLTimeStampField::SetAsDateTimeValue(TDateTime V) { SetAsSQLTimeStampValue(DateTimeToSQLTimeStamp(V)); }

std::string TSQLTimeStampField::GetAsString() const {
  std::string s;
  GetText(s, false);
  return s;
}

// Empty text clears the field, as in the other classes whose values have to be parsed.
void TSQLTimeStampField::SetAsStringValue(const std::string& V) {
  if (V.empty()) Clear();
  else SetAsSQLTimeStampValue(StrToSQLTimeStamp(V));
}

Variant TSQLTimeStampField::GetAsVariant() const {
  Variant v = GetData();
  if (isNullish(v)) return Null();
  return VarSQLTimeStampCreate(VarToSQLTimeStamp(v));
}

void TSQLTimeStampField::GetText(std::string& Text, bool DisplayText) const {
  if (IsNull()) {
    Text.clear();
    return;
  }
  // The display format is used for display only; text for editing gets an empty format.
  Text = SQLTimeStampToStr(DisplayText ? FDisplayFormat : std::string(), GetAsSQLTimeStamp());
}

// =======================================================================================
// Binary data
// =======================================================================================

RTL_BEGIN_CLASS(TBinaryField)
b.Property("Size", &TBinaryField::Size, &TBinaryField::SetSize).Default(16);
RTL_END_CLASS

TBinaryField::TBinaryField(TComponent* AOwner) : TField(AOwner) { TField::SetSize(16); }

// The record may hold the bytes as a variant array or as a string, and both come out as a string
// with one char per byte. Zero bytes are kept, as the length is not taken from a terminator.
std::string TBinaryField::GetAsString() const {
  Variant v = GetData();
  if (isNullish(v)) return "";
  if (v.IsArray()) {
    std::string s;
    // The bounds are read from the array because it need not start at 0.
    Integer lo = VarArrayLowBound(v, 1), hi = VarArrayHighBound(v, 1);
    for (Integer i = lo; i <= hi; ++i) s.push_back(static_cast<char>(v.GetElement({i}).AsInteger()));
    return s;
  }
  return v.AsString();
}

void TBinaryField::SetAsStringValue(const std::string& V) { SetData(Variant(V)); }

Variant TBinaryField::GetAsVariant() const {
  // A null field gives Null, while a value of no bytes gives an empty array, so the two stay
  // distinct.
  if (isNullish(GetData())) return Null();
  std::string s = GetAsString();
  // The size is cast to a signed type before 1 is taken off, so an empty value gives the bounds 0
  // and -1. Subtracting from the unsigned size would wrap around.
  Variant r = VarArrayCreate({0, static_cast<Integer>(s.size()) - 1}, varByte);
  for (size_t i = 0; i < s.size(); ++i)
    r.PutElement({static_cast<Integer>(i)}, Variant(static_cast<unsigned char>(s[i])));
  return r;
}

// Accepts an array of bytes or anything that converts to a string. Both are stored in string form
// through SetAsStringValue, whatever form was passed in.
void TBinaryField::SetVarValue(const Variant& V) {
  if (!V.IsArray()) {
    SetAsStringValue(V.AsString());
    return;
  }
  std::string s;
  Integer lo = VarArrayLowBound(V, 1), hi = VarArrayHighBound(V, 1);
  for (Integer i = lo; i <= hi; ++i) s.push_back(static_cast<char>(V.GetElement({i}).AsInteger()));
  SetAsStringValue(s);
}

// Shows the class caption in place of the bytes. To read the contents, use GetAsString or
// GetAsVariant.
void TBinaryField::GetText(std::string& Text, bool DisplayText) const { Text = classDesc(DataType(), IsNull()); }

RTL_IMPLEMENT_CLASS(TBytesField)
TBytesField::TBytesField(TComponent* AOwner) : TBinaryField(AOwner) { SetDataType(ftBytes); }

RTL_IMPLEMENT_CLASS(TVarBytesField)
TVarBytesField::TVarBytesField(TComponent* AOwner) : TBinaryField(AOwner) { SetDataType(ftVarBytes); }

RTL_BEGIN_CLASS(TBlobField)
b.Property("BlobType", &TBlobField::BlobType, &TBlobField::SetBlobType).Default(ftBlob);
b.Property("Size", &TBlobField::Size, &TBlobField::SetSize).Default(0);
RTL_END_CLASS

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBlob); }

// Only the listed types are accepted. Any other raises an error before SetDataType is reached, so
// the field keeps its former type.
void TBlobField::SetBlobType(TBlobType Value) {
  switch (Value) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
    case ftTypedBinary: case ftOraBlob: case ftOraClob:
      SetDataType(Value);
      break;
    default:
      DatabaseErrorFmt(SFieldTypeMismatch, {DisplayName(), "Blob", FieldTypeName(Value)});
  }
}

std::string TBlobField::GetAsString() const {
  Variant v = GetData();
  return isNullish(v) ? std::string() : v.AsString();
}

// Stores the text whole, with no cut to Size. An empty string is stored as empty data, not as
// null; Clear is the way to null.
void TBlobField::SetAsStringValue(const std::string& V) {
  SetData(Variant(V));
  // Set after SetData, so a write that raises an error does not mark the field as modified.
  FModified = true;
}

// Clearing is a change too, so it marks the field as modified just as a write does.
void TBlobField::Clear() {
  TField::Clear();
  FModified = true;
}

Variant TBlobField::GetAsVariant() const {
  Variant v = GetData();
  return isNullish(v) ? Null() : Variant(v.AsString());
}

void TBlobField::GetText(std::string& Text, bool DisplayText) const { Text = classDesc(DataType(), IsNull()); }

// Reads from the stream's current position to its end. All data is gathered before the field is
// written, so an error while reading leaves the old value. An empty stream stores empty data, not
// null.
void TBlobField::LoadFromStream(TStream* Stream) {
  std::string data;
  char buf[8192];
  for (;;) {
    Integer n = Stream->Read(buf, sizeof buf);
    // A short read is not taken for the end: the loop goes on until nothing more arrives, and only
    // the n bytes received are appended.
    if (n <= 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  SetAsStringValue(data);
}

void TBlobField::SaveToStream(TStream* Stream) const {
  std::string data = GetAsString();
  // Null and empty data write nothing. WriteBuffer raises an error on an incomplete write, where a
  // plain Write would only return a smaller count.
  if (!data.empty()) Stream->WriteBuffer(data.data(), static_cast<Integer>(data.size()));
}

void TBlobField::LoadFromFile(const std::string& FileName) {
  // Others may read the file during the load but not write to it, so the contents cannot change
  // halfway. The local stream closes the file even when loading raises an error.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TBlobField::SaveToFile(const std::string& FileName) const {
  // The callback writes the same bytes as SaveToStream, while the handling of the file itself is
  // left to SaveFileWhole.
  SaveFileWhole(FileName, [this](TStream* stream) { SaveToStream(stream); });
}

RTL_BEGIN_CLASS(TMemoField)
b.Property("BlobType", &TMemoField::BlobType, &TMemoField::SetBlobType).Default(ftMemo);
b.Property("Transliterate", &TMemoField::Transliterate, &TMemoField::SetTransliterate).Default(true);
RTL_END_CLASS

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftMemo); }

RTL_BEGIN_CLASS(TGraphicField)
b.Property("BlobType", &TGraphicField::BlobType, &TGraphicField::SetBlobType).Default(ftGraphic);
RTL_END_CLASS

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftGraphic); }

// =======================================================================================
// Others
// =======================================================================================

RTL_IMPLEMENT_CLASS(TVariantField)

TVariantField::TVariantField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftVariant); }

std::string TVariantField::GetAsString() const { return VarToStr(GetData()); }
// The null test keeps a null value away from the variant's conversion, so null reads as 0. The
// getters below do the same with their own zero value.
Integer TVariantField::GetAsInteger() const { return IsNull() ? 0 : GetData().AsInteger(); }
Int64 TVariantField::GetAsLargeInt() const { return IsNull() ? 0 : GetData().AsInt64(); }
double TVariantField::GetAsFloat() const { return IsNull() ? 0 : GetData().AsDouble(); }
Currency TVariantField::GetAsCurrency() const { return IsNull() ? Currency() : GetData().AsCurrency(); }
bool TVariantField::GetAsBoolean() const { return IsNull() ? false : GetData().AsBoolean(); }
TDateTime TVariantField::GetAsDateTime() const { return IsNull() ? 0 : GetData().AsDateTime(); }

RTL_IMPLEMENT_CLASS(TInterfaceField)

TInterfaceField::TInterfaceField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftInterface); }

// Takes only variants that hold an interface or a dispatch pointer. For others the error names the
// type that was passed. Null is refused as well when it comes here directly, whereas SetAsVariant
// sends it to Clear.
void TInterfaceField::SetVarValue(const Variant& V) {
  if (V.VType() != varUnknown && V.VType() != varDispatch) AccessError(VarTypeAsText(V.VType()));
  SetData(V);
}

RTL_IMPLEMENT_CLASS(TIDispatchField)
TIDispatchField::TIDispatchField(TComponent* AOwner) : TInterfaceField(AOwner) { SetDataType(ftIDispatch); }

// The constructor of this class sets no data type; the classes derived from it each set their own.
RTL_BEGIN_CLASS(TObjectField)
b.Property("ObjectType", &TObjectField::ObjectType, &TObjectField::SetObjectType);
RTL_END_CLASS
TObjectField::TObjectField(TComponent* AOwner) : TField(AOwner) {}

RTL_IMPLEMENT_CLASS(TADTField)
TADTField::TADTField(TComponent* AOwner) : TObjectField(AOwner) { SetDataType(ftADT); }

RTL_IMPLEMENT_CLASS(TArrayField)
TArrayField::TArrayField(TComponent* AOwner) : TObjectField(AOwner) { SetDataType(ftArray); }

RTL_IMPLEMENT_CLASS(TReferenceField)
TReferenceField::TReferenceField(TComponent* AOwner) : TObjectField(AOwner) { SetDataType(ftReference); }

RTL_IMPLEMENT_CLASS(TDataSetField)
TDataSetField::TDataSetField(TComponent* AOwner) : TObjectField(AOwner) { SetDataType(ftDataSet); }

// Runs before the destructor of TField and cuts the link from the nested data set back to this
// field, which would otherwise point to a destroyed object. The nested data set itself is not
// deleted here.
TDataSetField::~TDataSetField() {
  if (FNestedDataSet) {
    FNestedDataSet->dataSetField_ = nullptr;
    FNestedDataSet = nullptr;
  }
}
