/*
 * Converts SQL time stamps, held as separate calendar and clock fields, to and from TDateTime and
 * text, and wraps them in a custom variant kind. Most conversions pass through TDateTime, so
 * DateTimeToSQLTimeStamp and SQLTimeStampToDateTime carry the work for both the plain functions
 * and the variant type. Comparison instead works directly on the fields. SqlTimStUnit::Initialize
 * must have created the single type object before a stamp variant can be made.
 */
#include "platform/data/SqlTimSt.h"

#include <cmath>
#include <memory>

const TSQLTimeStamp NullSQLTimeStamp{};

bool operator==(const TSQLTimeStamp& a, const TSQLTimeStamp& b) {
  return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour && a.Minute == b.Minute &&
         a.Second == b.Second && a.Fractions == b.Fractions;
}

void CheckSqlTimeStamp(const TSQLTimeStamp& ts) {
  // The null stamp is accepted although it is not a calendar date; it stands for "no value" in the
  // functions here.
  if (ts == NullSQLTimeStamp) return;
  TDateTime d;
  // The year is tested before the cast to the unsigned Word, where a negative year would turn into
  // a large positive one.
  if (ts.Year < 1 || !TryEncodeDate(static_cast<Word>(ts.Year), ts.Month, ts.Day, d))
    throw EConvertError("Invalid argument to date encode");
  // Fractions are milliseconds, so 999 is the highest value allowed; the test comes before the
  // cast to Word.
  if (ts.Fractions > 999 || !TryEncodeTime(ts.Hour, ts.Minute, ts.Second, static_cast<Word>(ts.Fractions), d))
    throw EConvertError("Invalid argument to time encode");
}

TSQLTimeStamp DateTimeToSQLTimeStamp(TDateTime DateTime) {
  TSQLTimeStamp ts;
  Word y, m, d, h, n, s, ms;
  DecodeDate(DateTime, y, m, d);
  DecodeTime(DateTime, h, n, s, ms);
  ts.Year = static_cast<SmallInt>(y);
  ts.Month = m;
  ts.Day = d;
  ts.Hour = h;
  ts.Minute = n;
  ts.Second = s;
  ts.Fractions = ms;
  return ts;
}

TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& ts) {
  // Null becomes day 0, which is also 1899-12-30 at midnight, so converting back yields that date
  // and not the null stamp.
  if (ts == NullSQLTimeStamp) return 0;
  CheckSqlTimeStamp(ts);
  TDateTime date = EncodeDate(static_cast<Word>(ts.Year), ts.Month, ts.Day);
  TDateTime time = EncodeTime(ts.Hour, ts.Minute, ts.Second, static_cast<Word>(ts.Fractions));
  // Before 1899-12-30 the day counts backwards while the time still counts forwards.
  return date >= 0 ? date + time : date - time;
}

std::string SQLTimeStampToStr(const std::string& Format, const TSQLTimeStamp& DateTime) {
  return FormatDateTime(Format, SQLTimeStampToDateTime(DateTime));
}

bool TryStrToSQLTimeStamp(const std::string& S, TSQLTimeStamp& TimeStamp) {
  TDateTime d;
  if (!TryStrToDateTime(S, d)) return false;
  // Written only after the text has parsed, so a failed call leaves TimeStamp as it was.
  TimeStamp = DateTimeToSQLTimeStamp(d);
  return true;
}

TSQLTimeStamp StrToSQLTimeStamp(const std::string& S) { return DateTimeToSQLTimeStamp(StrToDateTime(S)); }

namespace {

struct StampPayload : TVarPayload {
  explicit StampPayload(const TSQLTimeStamp& t) : value(t) {}
  TSQLTimeStamp value;
};

int compareStamps(const TSQLTimeStamp& a, const TSQLTimeStamp& b) {
  auto cmp = [](long x, long y) { return x < y ? -1 : x > y ? 1 : 0; };
  // Fields are compared from the year down to the fraction and the first difference decides, so no
  // rounding through a floating-point date can make two distinct stamps equal.
  if (int c = cmp(a.Year, b.Year)) return c;
  if (int c = cmp(a.Month, b.Month)) return c;
  if (int c = cmp(a.Day, b.Day)) return c;
  if (int c = cmp(a.Hour, b.Hour)) return c;
  if (int c = cmp(a.Minute, b.Minute)) return c;
  if (int c = cmp(a.Second, b.Second)) return c;
  return cmp(static_cast<long>(a.Fractions), static_cast<long>(b.Fractions));
}

// The variant kind for time stamps. Of expects a variant of this kind and returns a reference into
// its payload. The promotion methods choose the type the other operand is converted to, which
// decides whether an operation is done on stamps or on dates.
class TSQLTimeStampVariantType : public TCustomVariantType {
  RTL_DECLARE_CLASS(TSQLTimeStampVariantType, TCustomVariantType)
public:
  Variant Make(const TSQLTimeStamp& t) const { return MakeValue(std::make_shared<StampPayload>(t)); }
  static const TSQLTimeStamp& Of(const Variant& v) { return v.PayloadAs<StampPayload>()->value; }

  std::string TypeName() const override { return "SQLTimeStamp"; }

  void Cast(Variant& dest, const Variant& source) override {
    TVarType vt = source.VType();
    switch (vt) {
      case varEmpty: dest = Make(NullSQLTimeStamp); return;
      case varString: case varOleStr: {
        TSQLTimeStamp t;
        if (!TryStrToSQLTimeStamp(source.RawString(), t)) RaiseCastError(vt, VarType());
        dest = Make(t);
        return;
      }
      case varNull: case varDispatch: case varUnknown: case varError: RaiseCastError(vt, VarType());
      default:
        // Arrays are refused before AsDateTime is asked for a single value.
        if (source.IsArray()) RaiseCastError(vt, VarType());
        // Numbers and dates count days since 1899-12-30, as TDateTime does.
        dest = Make(DateTimeToSQLTimeStamp(source.AsDateTime()));
        return;
    }
  }

  void CastTo(Variant& dest, const Variant& source, TVarType varType) override {
    const TSQLTimeStamp& t = Of(source);
    switch (varType) {
      case varString: dest = Variant(SQLTimeStampToStr("", t)); return;
      case varOleStr: dest = Variant::MakeOleStr(SQLTimeStampToStr("", t)); return;
      case varDate: dest = VarFromDateTime(SQLTimeStampToDateTime(t)); return;
      case varEmpty: dest = Variant(); return;
      default:
        if (varType == varNull || varType == varDispatch || varType == varUnknown) RaiseCastError(VarType(), varType);
        // Remaining targets receive the day count as a number: 1900-01-01 12:00 is 2.5 days after
        // the epoch, and VarAsType converts that to the requested type.
        dest = VarAsType(Variant(SQLTimeStampToDateTime(t)), varType);
        return;
    }
  }

  void Compare(const Variant& left, const Variant& right, TVarCompareResult& relationship) override {
    int c = compareStamps(Of(left), Of(right));
    relationship = c < 0 ? crLessThan : c > 0 ? crGreaterThan : crEqual;
  }

  // Two stamps subtract to a number of days; a stamp moved by a number is done on dates
  // (the other operand is promoted to a date, see the promotions below).
  void BinaryOp(Variant& left, const Variant& right, TVarOp op) override {
    if (op != opSubtract) RaiseInvalidOp();
    // 1900-01-01 12:00 minus 1899-12-31 06:00 is 2.5 - 1.25, so left becomes the plain number 1.25
    // and is no longer a stamp.
    left = Variant(SQLTimeStampToDateTime(Of(left)) - SQLTimeStampToDateTime(Of(right)));
  }

  bool LeftPromotion(const Variant& v, TVarOp op, TVarType& requiredVarType) override {
    requiredVarType = promotionFor(v, op);
    return true;
  }
  bool RightPromotion(const Variant& v, TVarOp op, TVarType& requiredVarType) override {
    requiredVarType = promotionFor(v, op);
    return true;
  }

private:
  TVarType promotionFor(const Variant& other, TVarOp op) const {
    bool arithmetic = op == opAdd || op == opSubtract;
    // A number added to or subtracted from a stamp asks for varDate. Text is excluded, so it is
    // asked for as a stamp, as are operands of comparisons.
    if (arithmetic && !VarIsStr(other)) return varDate;
    return VarType();
  }
};

RTL_IMPLEMENT_CLASS(TSQLTimeStampVariantType)

TSQLTimeStampVariantType*& stampType() {
  static TSQLTimeStampVariantType* type = nullptr;
  return type;
}

TSQLTimeStampVariantType& requireSQLTimeStampType() {
  // Turns use before Initialize or after Finalize into a clear error instead of a null
  // dereference.
  if (!stampType())
    throw EVariantError("The SQL time stamp variant kind is not registered (SqlTimSt unit not started)");
  return *stampType();
}

}  // namespace

TVarType VarSQLTimeStamp() { return requireSQLTimeStampType().VarType(); }

Variant VarSQLTimeStampCreate(const TSQLTimeStamp& ASQLTimeStamp) {
  // Only this overload checks its input, because the caller supplies the fields directly; the
  // other two build them from a decoded date.
  CheckSqlTimeStamp(ASQLTimeStamp);
  return requireSQLTimeStampType().Make(ASQLTimeStamp);
}
Variant VarSQLTimeStampCreate(TDateTime AValue) { return requireSQLTimeStampType().Make(DateTimeToSQLTimeStamp(AValue)); }
Variant VarSQLTimeStampCreate(const std::string& AValue) { return requireSQLTimeStampType().Make(StrToSQLTimeStamp(AValue)); }

bool VarIsSQLTimeStamp(const Variant& aValue) { return stampType() && aValue.VType() == stampType()->VarType(); }

TSQLTimeStamp VarToSQLTimeStamp(const Variant& aValue) {
  if (VarIsSQLTimeStamp(aValue)) return TSQLTimeStampVariantType::Of(aValue);
  // The stamp is copied into the return value while the temporary variant that owns it still
  // exists.
  return TSQLTimeStampVariantType::Of(VarAsType(aValue, VarSQLTimeStamp()));
}

namespace SqlTimStUnit {
void Initialize() {
  // Calling this twice keeps the first type object; Finalize clears the pointer, after which
  // VarIsSQLTimeStamp answers false.
  if (!stampType()) stampType() = new TSQLTimeStampVariantType();
}
void Finalize() {
  delete stampType();
  stampType() = nullptr;
}
}  // namespace SqlTimStUnit
