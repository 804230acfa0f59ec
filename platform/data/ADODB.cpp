/*
 * Gives the program ADO-style connections, parameters and data sets on top of a native
 * SQLite-based engine. A connection opens the file named by its Data Source; a data set binds its
 * parameters, runs its SQL, derives field definitions from the result, works out whether rows can
 * be written back, and copies all rows into Rows(). Beside each row it keeps the identity values
 * as the engine gave them, and updates and deletes find the row again through these. Opening must
 * follow that order, because each step reads what the one before it left in FResult, the field
 * definitions or FTarget. Engine errors raised under guarded come out as EADOError carrying the
 * component's name.
 */
#include "platform/data/ADODB.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include "platform/rtl/Scoped.h"

RTL_IMPLEMENT_CLASS(EADOError)

namespace {

// ---------------------------------------------------------------------------------------
// Paths: the engine opens files by their host name; the program's users name drive-letter paths.

// The file the engine must open for a Data Source, and whether that name is UTF-8 (a host
// name from Wine) rather than cp1252.
std::string enginePath(const std::string& source, bool& utf8) {
  // Stays false on every fallback below, where the caller gets source back unchanged; it turns
  // true only once a host name has been obtained.
  utf8 = false;
  if (!source.empty() && source[0] == '/') return source;
  // Through the wide calls, which take names longer than MAX_PATH characters.
  int wide = MultiByteToWideChar(CP_ACP, 0, source.c_str(), -1, nullptr, 0);
  if (wide <= 0) return source;
  std::vector<WCHAR> w(static_cast<size_t>(wide));
  MultiByteToWideChar(CP_ACP, 0, source.c_str(), -1, w.data(), wide);
  // A result of n at or above the buffer size is the length the call would have needed, not a
  // path, so it is treated like a failure.
  std::vector<WCHAR> full(32768);
  DWORD n = GetFullPathNameW(w.data(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (n == 0 || n >= full.size()) return source;
  char* unixName = wine_get_unix_file_name(full.data());
  if (!unixName) return source;
  std::string result(unixName);
  // The name was allocated on the process heap and is released there, after result has taken its
  // copy.
  HeapFree(GetProcessHeap(), 0, unixName);
  utf8 = true;
  return result;
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  // An empty from would be found at every position and the loop would not end. The search resumes
  // after the inserted text, so doubling a quote works: in a"b the quote at 1 becomes two and the
  // search goes on at 3.
  if (from.empty() || from == to) return s;
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

// Prefixes a message with the component's name, as in "Query1: message". A null component or one
// without a name leaves the message bare.
std::string withName(const TComponent* c, const std::string& message) {
  return c && !c->Name().empty() ? c->Name() + ": " + message : message;
}

std::string quoteName(const std::string& name) { return "[" + name + "]"; }

// ---------------------------------------------------------------------------------------
// Values between the engine and the fields.

// The value's own kind, given to a sink (see convertValue).
template <typename Sink>
void ownKind(const native::Value& v, Sink& sink) {
  // The fallback for values that do not suit their field's class. An integer is given as
  // varInteger when it fits 32 bits and as varInt64 otherwise: 2147483647 is the last varInteger,
  // 2147483648 the first positive varInt64. Texts and blobs both go out as varString.
  switch (v.kind()) {
    case native::Value::Kind::Integer: {
      Int64 i = v.integerValue();
      if (i >= INT32_MIN && i <= INT32_MAX) sink.Ordinal(varInteger, i);
      else sink.Ordinal(varInt64, i);
      return;
    }
    case native::Value::Kind::Float: sink.Float(varDouble, v.realValue()); return;
    case native::Value::Kind::Text:
    case native::Value::Kind::Blob: sink.Text(varString, v.bytes()); return;
    default: sink.Null(); return;
  }
}

bool isNumber(const native::Value& v) {
  return v.kind() == native::Value::Kind::Integer || v.kind() == native::Value::Kind::Float;
}

// Meant for values that passed isNumber: whatever is not an Integer is read with realValue.
std::string numberText(const native::Value& v) {
  return v.kind() == native::Value::Kind::Integer ? IntToStr(v.integerValue()) : FloatToStr(v.realValue());
}

// A stored float as the program writes numbers, or, where those 15 digits would read back as
// another number, in the fewest digits that read back as it (3.0000000000000004, not "3").
std::string storedFloatText(double d) {
  const std::string usual = FloatToStr(d);
  double back = 0;
  // Infinities and NaN keep the usual text, and so does a number that survives the trip through
  // that text and back. Only the rest need more digits.
  if (!std::isfinite(d) || (TryStrToFloat(usual, back) && back == d)) return usual;
  char text[64];
  const double magnitude = std::fabs(d);
  // Fixed notation covers magnitudes from 0.00001 up to, but not including, 1e15. There the
  // shortest digits take far fewer than the 64 bytes of text; outside it the exponent form keeps
  // them short.
  if (magnitude >= 1e-5 && magnitude < 1e15)
    return std::string(text, std::to_chars(text, text + sizeof text, d, std::chars_format::fixed).ptr);
  // "1.2345678901234567e+300" in the program's form, "1.2345678901234567E300".
  std::string sci(text, std::to_chars(text, text + sizeof text, d, std::chars_format::scientific).ptr);
  const size_t e = sci.find('e');
  std::string exponent = sci.substr(e + 1);
  if (exponent[0] == '+') exponent.erase(0, 1);
  const bool negative = exponent[0] == '-';
  if (negative) exponent.erase(0, 1);
  // Drops leading zeros but keeps at least one digit: for "07" one zero goes and "7" stays, so
  // 1.2345678901234567e-07 ends in "E-7". The min covers an exponent made of zeros only, where the
  // search finds nothing.
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
  return sci.substr(0, e) + "E" + (negative ? "-" : "") + exponent;
}

// The number of decimals a stored float needs to be written exactly as it reads back.
size_t storedDecimals(double d) {
  // Large enough for the fixed form of a double of any size: the largest has 309 digits before the
  // point, and the tiniest run to a little over 320 after it.
  char text[512];
  const auto end = std::to_chars(text, text + sizeof text, d, std::chars_format::fixed).ptr;
  const std::string_view s(text, static_cast<size_t>(end - text));
  // Counts the digits behind the point in the shortest exact form: 12.3456 gives 4,
  // 0.30000000000000004 gives 17, and 12 has no point and gives 0.
  const size_t point = s.find('.');
  return point == std::string_view::npos ? 0 : s.size() - point - 1;
}

// The value of a column in the kind of its field class, given to a sink: Null(),
// Ordinal(kind, value) for the integer kinds, varBoolean (-1 or 0) and varCurrency (scaled),
// Float(kind, value) for varDouble and varDate, Text(kind, bytes) for varString and varOleStr,
// Other(variant) for any other kind. A value that cannot take its field's kind keeps its own
// (SQLite lets any column hold anything).
template <typename Sink>
void convertValue(const native::Value& v, TFieldType type, Sink& sink) {
  // Handled before the switch, so the cases below need not think of null; a null stays null in a
  // field of whatever class.
  if (v.isNull()) return sink.Null();
  switch (type) {
    // Numbers in a text column are written out as text. A blob in a wide-text column is not
    // relabelled as varOleStr but keeps its own kind, which ownKind gives as varString.
    case ftWideString: case ftGuid:
      if (v.kind() == native::Value::Kind::Text) return sink.Text(varOleStr, v.bytes());
      if (isNumber(v)) return sink.Text(varOleStr, numberText(v));
      return ownKind(v, sink);
    case ftString: case ftFixedChar: case ftMemo: case ftFmtMemo:
      if (isNumber(v)) return sink.Text(varString, numberText(v));
      return sink.Text(varString, v.bytes());
    case ftBlob: case ftGraphic: case ftVarBytes: case ftBytes: case ftOraBlob: case ftTypedBinary:
      if (isNumber(v)) return ownKind(v, sink);
      return sink.Text(varString, v.bytes());
    case ftSmallint: case ftWord: case ftInteger: case ftAutoInc:
      // A smaller class such as Smallint also takes the full 32-bit range here; checking against
      // the column's own range is the work of storedValueFault. Integers beyond 32 bits and
      // fractions go out by their own kind.
      if (v.kind() == native::Value::Kind::Integer && v.integerValue() >= INT32_MIN && v.integerValue() <= INT32_MAX)
        return sink.Ordinal(varInteger, v.integerValue());
      return ownKind(v, sink);
    case ftLargeint:
      if (v.kind() == native::Value::Kind::Integer) return sink.Ordinal(varInt64, v.integerValue());
      return ownKind(v, sink);
    case ftBoolean:
      // True is -1, not 1, so the value in the row agrees with what toNative writes back.
      if (isNumber(v)) return sink.Ordinal(varBoolean, v.toDouble() != 0 ? -1 : 0);
      return ownKind(v, sink);
    case ftFloat: case ftCurrency:
      if (isNumber(v)) return sink.Float(varDouble, v.toDouble());
      return ownKind(v, sink);
    case ftBCD:
      // The sink gets the currency as a scaled integer, four decimals wide: 12.5 is passed as
      // 125000. A number too large for Currency falls out of the block and keeps its own kind.
      if (isNumber(v)) {
        Currency c;
        if (TryFloatToCurr(v.toDouble(), c)) return sink.Ordinal(varCurrency, c.Value);
      }
      return ownKind(v, sink);
    case ftFMTBcd:
      // The one kind handed over as a ready Variant. RowSink may then report that the row cannot
      // be packed, and loadRows builds that row again from Variants.
      if (isNumber(v)) return sink.Other(VarFMTBcdCreate(DoubleToBcd(v.toDouble())));
      return ownKind(v, sink);
    case ftDateTime: case ftDate: case ftTime:
      if (isNumber(v)) return sink.Float(varDate, v.toDouble());
      return ownKind(v, sink);
    default:
      return ownKind(v, sink);
  }
}

// Makes the Variant of a converted value.
struct VariantSink {
  Variant value;
  // The :: is needed because inside the struct the plain name means this method.
  void Null() { value = ::Null(); }
  void Ordinal(TVarType kind, Int64 i) {
    // convertValue and ownKind use four kinds here: varInteger, varBoolean, varCurrency and
    // varInt64, the last of which takes the default. A Currency must be rebuilt with FromScaled,
    // since i is already multiplied; treating 125000 as a plain number would lose the 12.5.
    switch (kind) {
      case varInteger: value = Variant(static_cast<Integer>(i)); break;
      case varBoolean: value = Variant(i != 0); break;
      case varCurrency: value = Variant(Currency::FromScaled(i)); break;
      default: value = Variant(static_cast<long long>(i)); break;
    }
  }
  void Float(TVarType kind, double d) { value = kind == varDate ? VarFromDateTime(d) : Variant(d); }
  void Text(TVarType kind, std::string_view bytes) {
    value = kind == varOleStr ? Variant::MakeOleStr(std::string(bytes)) : Variant(std::string(bytes));
  }
  void Other(Variant v) { value = std::move(v); }
};

// Used where a single value is wanted outside the packed rows: for rows that cannot be packed, and
// for the values read back after an insert.
Variant toVariant(const native::Value& v, TFieldType type) {
  VariantSink sink;
  convertValue(v, type, sink);
  return std::move(sink.value);
}

// Writes a converted value straight into a row of the data set's rows; a kind the rows keep
// only as a Variant leaves the row unfinished (packed false).
struct RowSink {
  TDataRows& rows;
  bool packed = true;
  void Null() { rows.PutNull(); }
  void Ordinal(TVarType kind, Int64 i) { rows.PutOrdinal(kind, i); }
  void Float(TVarType kind, double d) { rows.PutFloat(kind, d); }
  void Text(TVarType kind, std::string_view bytes) { rows.PutText(kind, bytes); }
  // Once a value was refused, packed stays false and the && keeps later Variants of the same row
  // from being tried. The caller must look at packed before it ends the row.
  void Other(const Variant& v) { packed = packed && rows.PutVariant(v); }
};

// What keeps a stored value from being shown as it is in a field of its column's class, in
// words that follow "tem na linha N "; empty when the value fits. SQLite lets any column hold
// any value, and a field would show such a value changed (wrapped, cut, rounded, as another
// kind, or as no date) while the run's queries read it as stored: a number outside the
// class's range, a fraction in a whole-number column, a text in a number column, an infinity
// in a float column, a currency value of more than four decimals, a number in a Yes/No column
// that is not one of its values (-1, 0 or 1), bytes (a BLOB, or a text whose bytes are no UTF-8)
// in a text column, a number that is no date. Numbers are written in the digits that show why.
std::string storedValueFault(const native::Value& v, TFieldType type) {
  if (v.isNull()) return std::string();
  // Describes the value for the message. The kinds are told apart first because only numbers may
  // reach numberText, and a float needs storedFloatText so that the digits causing the refusal are
  // visible.
  auto shown = [&v] {
    if (v.kind() == native::Value::Kind::Text) return "o valor \"" + v.bytes() + "\"";
    if (v.kind() == native::Value::Kind::Blob)
      return std::string(v.isTextNotUtf8() ? "um texto cujos bytes não são UTF-8" : "um valor binário");
    if (v.kind() == native::Value::Kind::Float) return "o valor " + storedFloatText(v.realValue());
    return "o valor " + numberText(v);
  };
  // Checks in the order the messages need: not a number, then a fraction, then the bounds. In a
  // Smallint column 2.5 is refused as no whole number and 40000 as out of range; an infinity
  // equals its own trunc, so it passes the second test and is stopped by the bounds.
  auto range = [&](double lo, double hi) -> std::string {
    if (!isNumber(v)) return shown() + ", que não é um número";
    const double d = v.toDouble();
    if (v.kind() == native::Value::Kind::Float && d != std::trunc(d)) return shown() + ", que não é um número inteiro";
    if (d < lo || d > hi) return shown() + Format(", fora da faixa do tipo da coluna (%.0f a %.0f)", lo, hi);
    return std::string();
  };
  switch (type) {
    case ftSmallint: return range(-32768, 32767);
    case ftWord: return range(0, 65535);
    case ftInteger: case ftAutoInc: return range(INT32_MIN, INT32_MAX);
    case ftLargeint: return range(-9223372036854775808.0, 9223372036854775807.0);
    case ftFloat: case ftFMTBcd:
      if (!isNumber(v)) return shown() + ", que não é um número";
      // An infinity (a REAL column may hold one) has no mean or variance a run could report.
      return std::isfinite(v.toDouble()) ? std::string() : shown() + ", que não é um número finito";
    case ftBoolean:
      // The engine reads Yes/No values as -1 and 0; a number it keeps as stored is none.
      if (!isNumber(v))
        return shown() + ", que não é um valor Sim/Não" +
               (v.kind() == native::Value::Kind::Text
                    ? " (o programa lê como Sim -1, 1, 'true', 'yes' ou 'on', e como Não 0, 'false', 'no' ou 'off')"
                    : "");
      return v.kind() == native::Value::Kind::Integer && (v.integerValue() == -1 || v.integerValue() == 0)
                 ? std::string()
                 : shown() + ", que não é um valor Sim/Não (-1, 0 ou 1)";
    // 1.2345 passes, while 1.23456 needs five decimals and is refused. A value stored as an
    // integer has no fraction to lose and only has to fit the range of Currency.
    case ftCurrency: case ftBCD: {
      if (!isNumber(v)) return shown() + ", que não é um número";
      Currency c;
      if (!TryFloatToCurr(v.toDouble(), c)) return shown() + ", fora da faixa do tipo da coluna";
      // A currency field holds four decimals: more would show rounded.
      if (v.kind() == native::Value::Kind::Float && storedDecimals(v.realValue()) > 4)
        return shown() + ", que tem mais casas decimais que as quatro do tipo da coluna";
      return std::string();
    }
    case ftWideString: case ftGuid: case ftString: case ftFixedChar: case ftMemo: case ftFmtMemo:
      // Bytes would show as letters of the code page that no text of the column matches.
      if (v.kind() != native::Value::Kind::Blob) return std::string();
      return v.isTextNotUtf8() ? shown() + " (o programa lê os textos em UTF-8)" : shown() + ", que não é um texto";
    // Both bounds are day numbers. The upper one is excluded, so every time of day on the last day
    // (2958465.75, for instance) is accepted, and because the test is written as a negated
    // "inside", a NaN is refused as well.
    case ftDateTime: case ftDate: case ftTime: {
      // The dates a date field shows: the years 100 to 9999.
      if (!isNumber(v) || !(v.toDouble() >= -657434.0 && v.toDouble() < 2958466.0))
        return shown() + ", que não é uma data";
      return std::string();
    }
    default: return std::string();
  }
}

// A value for a column of a field class.
native::Value toNative(const Variant& v, TFieldType type) {
  // The way back from convertValue: the field's class, not the Variant's kind, chooses how a value
  // is stored. A string typed into an Integer field is thus written as an integer and not as text.
  if (v.IsNull() || v.IsEmpty()) return native::Value();
  switch (type) {
    // Yes is written as -1 and No as 0, the two values storedValueFault accepts when the column is
    // read again.
    case ftBoolean: return native::Value::integer(v.AsBoolean() ? -1 : 0);
    case ftSmallint: case ftWord: case ftInteger: case ftAutoInc: case ftLargeint:
      return native::Value::integer(v.AsInt64());
    case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftDateTime: case ftDate: case ftTime:
    case ftTimeStamp:
      // Currency, decimal and date values all leave as doubles; a date goes out as its day number
      // with the time as the fraction.
      return native::Value::real(v.AsDouble());
    case ftBlob: case ftGraphic: case ftVarBytes: case ftBytes: case ftOraBlob: case ftTypedBinary:
    case ftParadoxOle: case ftDBaseOle:
      return native::Value::blob(v.AsString());
    default: return native::Value::text(v.AsString());
  }
}

// A parameter's value, by the variant's own kind.
native::Value parameterValue(const Variant& v) {
  // Unlike toNative this has no field class to go by, so a parameter is sent as whatever the
  // program put into it.
  TVarType vt = v.VType();
  if (v.IsNull() || v.IsEmpty()) return native::Value();
  // An array is taken as bytes, one element each, and becomes a blob. Both bounds belong to the
  // array, so bounds 0 to 3 give four bytes, and an upper bound below the lower one gives an empty
  // blob.
  if (v.IsArray()) {
    std::string bytes;
    Integer lo = VarArrayLowBound(v, 1), hi = VarArrayHighBound(v, 1);
    for (Integer i = lo; i <= hi; ++i) bytes.push_back(static_cast<char>(v.GetElement({i}).AsInteger()));
    return native::Value::blob(bytes);
  }
  switch (vt) {
    case varBoolean: return native::Value::integer(v.AsBoolean() ? -1 : 0);
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord: case varInt64:
      return native::Value::integer(v.AsInt64());
    case varOleStr: case varString: return native::Value::text(v.RawString());
    // Takes in the floating kinds, Currency and dates, so a date parameter is compared as a number
    // of days, in the form toNative stores dates.
    default: return native::Value::real(v.AsDouble());
  }
}

bool sameValue(const Variant& a, const Variant& b) {
  // Null and Empty count as the same, and as different from every real value, even "" and 0.
  // StoreRecord relies on this to notice that a field was cleared.
  bool an = a.IsNull() || a.IsEmpty(), bn = b.IsNull() || b.IsEmpty();
  if (an || bn) return an == bn;
  // Strings are compared byte for byte, so changing "abc" to "Abc" is a change that gets written.
  if (VarIsStr(a) && VarIsStr(b)) return a.RawString() == b.RawString();
  try {
    return a == b;
  } catch (const EVariantError&) {
    // Kinds that cannot be compared count as different; the column is then written rather than
    // skipped.
    return false;
  }
}

TFieldType fieldTypeFor(const native::ColumnInfo& c, Integer& size, Integer& precision) {
  size = 0;
  precision = 0;
  // Picks the field class for an engine column. For the decimal classes size carries the number of
  // decimals, for text and binary the length, with 255 where the column declares none. Byte maps
  // to ftWord, the next wider class.
  switch (c.type) {
    case native::JetType::Text: size = c.size > 0 ? c.size : 255; return ftWideString;
    case native::JetType::Memo: return ftMemo;
    case native::JetType::Byte: return ftWord;
    case native::JetType::Integer: return ftSmallint;
    case native::JetType::Long: return ftInteger;
    case native::JetType::BigInt: return ftLargeint;
    case native::JetType::Single: case native::JetType::Double: return ftFloat;
    case native::JetType::Currency: size = 4; precision = 19; return ftBCD;
    case native::JetType::Boolean: return ftBoolean;
    case native::JetType::DateTime: return ftDateTime;
    case native::JetType::Binary: size = c.size > 0 ? c.size : 255; return ftVarBytes;
    case native::JetType::OleObject: return ftBlob;
    case native::JetType::Guid: return ftGuid;
    case native::JetType::Decimal:
      precision = c.size > 0 ? c.size : 18;
      size = c.scale;
      // Currency keeps four decimals, so only decimals within that go to ftBCD: precision 10 with
      // scale 2 does, while precision 20 or scale 6 needs ftFMTBcd.
      return c.scale <= 4 && precision <= 18 ? ftBCD : ftFMTBcd;
  }
  return ftUnknown;
}

}  // namespace

namespace {

// One setting of a connection string: its key, its value (unquoted) and where its text
// begins and ends (the ';' after it excluded).
struct ConnectionSetting {
  std::string key, value;
  // SetProvider cuts the settings it leaves alone out of the original string with these positions,
  // so their quotes and spacing survive.
  size_t begin = 0, end = 0;
};

// The settings in order. A value may be enclosed in double or single quotes; inside, the
// enclosing quote written twice stands for one, and ';' belongs to the value. Text after the
// closing quote up to the next ';' is ignored, as is an empty or key-less piece.
std::vector<ConnectionSetting> splitConnectionString(const std::string& cs) {
  std::vector<ConnectionSetting> settings;
  size_t i = 0;
  const size_t n = cs.size();
  while (i < n) {
    ConnectionSetting s;
    s.begin = i;
    // Both searches start at the current piece. When the ';' comes first, the '=' belongs to a
    // later piece: in "abc;Mode=1" the piece "abc" is passed over and reading goes on behind its
    // ';'.
    size_t eq = cs.find('=', i);
    size_t semi = cs.find(';', i);
    if (eq == std::string::npos || (semi != std::string::npos && semi < eq)) {
      // A piece without '=': nothing to read, skip it.
      if (semi == std::string::npos) break;
      i = semi + 1;
      continue;
    }
    s.key = Trim(cs.substr(i, eq - i));
    size_t v = eq + 1;
    while (v < n && cs[v] == ' ') ++v;
    size_t next;
    if (v < n && (cs[v] == '"' || cs[v] == '\'')) {
      const char q = cs[v];
      size_t at = v + 1;
      while (at < n) {
        if (cs[at] == q) {
          // A doubled quote adds one quote and the value goes on; a single one ends it. Reading
          // 'it''s' therefore gives it's.
          if (at + 1 < n && cs[at + 1] == q) {
            s.value += q;
            at += 2;
            continue;
          }
          break;
        }
        s.value += cs[at++];
      }
      // From the closing quote onward only the next ';' counts. If the quote is never closed, the
      // value runs to the end of the string and this is the last setting.
      next = at < n ? cs.find(';', at) : std::string::npos;
    } else {
      next = cs.find(';', v);
      // Only unquoted values are trimmed, which is why ConnectionStringQuote puts quotes around a
      // value with blanks at its edges.
      s.value = Trim(cs.substr(v, (next == std::string::npos ? n : next) - v));
    }
    s.end = next == std::string::npos ? n : next;
    settings.push_back(s);
    if (next == std::string::npos) break;
    i = next + 1;
  }
  return settings;
}

}  // namespace

std::string ConnectionStringValue(const std::string& ConnectionString, const std::string& Key) {
  // Keys are matched without regard to case and the first match wins. A missing key and a key with
  // an empty value both give "", so callers cannot tell them apart.
  for (const ConnectionSetting& s : splitConnectionString(ConnectionString))
    if (SameText(s.key, Key)) return s.value;
  return "";
}

std::string ConnectionStringQuote(const std::string& Value) {
  const bool hasDouble = Value.find('"') != std::string::npos;
  const bool hasSingle = Value.find('\'') != std::string::npos;
  const bool blankAtEdge = !Value.empty() && (Value.front() == ' ' || Value.back() == ' ');
  // Writes a value so that splitConnectionString reads it back: abc stays bare, a;b becomes "a;b",
  // and a"b is put in single quotes. Only a value holding both sorts of quote needs its double
  // quotes doubled.
  if (!hasDouble && !hasSingle && !blankAtEdge && Value.find(';') == std::string::npos) return Value;
  if (!hasDouble) return "\"" + Value + "\"";
  if (!hasSingle) return "'" + Value + "'";
  return "\"" + replaceAll(Value, "\"", "\"\"") + "\"";
}

// =======================================================================================
// Connection
// =======================================================================================

RTL_BEGIN_CLASS(TADOConnection)
b.Property("CommandTimeout", &TADOConnection::CommandTimeout, &TADOConnection::SetCommandTimeout).Default(30);
b.Property("Connected", &TADOConnection::Connected, &TADOConnection::SetConnected).Default(false);
b.Property("ConnectionString", &TADOConnection::ConnectionString, &TADOConnection::SetConnectionString);
b.Property("ConnectionTimeout", &TADOConnection::ConnectionTimeout, &TADOConnection::SetConnectionTimeout).Default(15);
b.Property("CursorLocation", &TADOConnection::CursorLocation, &TADOConnection::SetCursorLocation).Default(clUseClient);
b.Property("DefaultDatabase", &TADOConnection::DefaultDatabase, &TADOConnection::SetDefaultDatabase);
b.Property("KeepConnection", &TADOConnection::KeepConnection, &TADOConnection::SetKeepConnection).Default(true);
b.Property("LoginPrompt", &TADOConnection::LoginPrompt, &TADOConnection::SetLoginPrompt).Default(true);
b.Property("Mode", &TADOConnection::Mode, &TADOConnection::SetMode).Default(cmUnknown);
// Not streamed, because it has no field of its own: the getter reads it out of ConnectionString,
// which is streamed.
b.Property("Provider", &TADOConnection::Provider, &TADOConnection::SetProvider).Stored(false);
b.Property("AfterConnect", &TADOConnection::AfterConnect, &TADOConnection::SetAfterConnect);
b.Property("BeforeConnect", &TADOConnection::BeforeConnect, &TADOConnection::SetBeforeConnect);
b.Property("AfterDisconnect", &TADOConnection::AfterDisconnect, &TADOConnection::SetAfterDisconnect);
b.Property("BeforeDisconnect", &TADOConnection::BeforeDisconnect, &TADOConnection::SetBeforeDisconnect);
RTL_END_CLASS

TADOConnection::TADOConnection(TComponent* AOwner) : TComponent(AOwner) {}

TADOConnection::~TADOConnection() {
  // Marks the component as being destroyed first, so that the Close below does not fire the
  // disconnect events.
  Destroying();
  try {
    Close();
  } catch (...) {
    // The connection goes whatever its data sets say when closing.
  }
  // The data sets may outlive the connection. Clearing their pointers keeps their destructors from
  // calling unregisterDataSet on an object that is gone.
  for (TCustomADODataSet* ds : std::vector<TCustomADODataSet*>(dataSets_)) ds->FConnection = nullptr;
  dataSets_.clear();
}

// Runs f and turns an engine error into an EADOError that starts with the name of who. Data sets
// pass themselves, so the message names the query or table rather than the connection. Other
// exceptions pass through unchanged, and so does the result of f.
template <class F> auto TADOConnection::guarded(const TComponent* who, F f) const -> decltype(f()) {
  try {
    return f();
  } catch (const native::DatabaseError& e) {
    throw EADOError(withName(who, e.what()));
  }
}

void TADOConnection::Loaded() {
  TComponent::Loaded();
  // Connected may be read from the stream before ConnectionString, so SetConnected only noted the
  // wish; by now all properties are in. The note is cleared before opening, so a failed Open is
  // not tried again by a later Loaded.
  if (FStreamedConnected) {
    FStreamedConnected = false;
    Open();
  }
}

void TADOConnection::SetConnected(bool Value) {
  if (FComponentState.Contains(csLoading) || FComponentState.Contains(csReading)) {
    FStreamedConnected = Value;
    return;
  }
  if (Value) Open();
  else Close();
}

void TADOConnection::Open(const std::string&, const std::string&) { Open(); }

void TADOConnection::Open() {
  // Does nothing when already connected, which lets the methods that need the file simply call
  // Open first.
  if (Connected()) return;
  // Fires before the connection string is read, so a handler can still set it.
  if (FBeforeConnect.Assigned()) FBeforeConnect(this);
  std::string source = ConnectionStringValue(FConnectionString, "Data Source");
  if (source.empty()) throw EADOError(withName(this, "The connection string names no Data Source"));
  bool utf8 = false;
  std::string path = enginePath(source, utf8);
  native::OpenOptions options;
  // Only cmRead asks for a read-only file. The engine may still report a file as read-only in
  // other modes, which is why IsReadOnlyFile asks the database and not FMode.
  options.readOnly = FMode == cmRead;
  options.pathIsUtf8 = utf8;
  options.whileWaiting = FWhileOpening;
  // db_ is assigned only when the constructor succeeds. After a failure the connection is still
  // closed and AfterConnect has not fired.
  try {
    db_ = std::make_unique<native::JetDatabase>(path, options);
  } catch (const native::DatabaseError& e) {
    // The engine names the file as it was given to it; the user knows it by the Data Source.
    throw EADOError(withName(this, replaceAll(e.what(), path, source)));
  }
  if (FAfterConnect.Assigned()) FAfterConnect(this);
}

void TADOConnection::Close() {
  if (!Connected()) return;
  if (FBeforeDisconnect.Assigned() && !FComponentState.Contains(csDestroying)) FBeforeDisconnect(this);
  // The data sets close before the database they read from is dropped. The loop walks a copy,
  // because a close event may assign a data set's Connection and so change dataSets_.
  for (TCustomADODataSet* ds : std::vector<TCustomADODataSet*>(dataSets_)) ds->Close();
  db_.reset();
  // A transaction does not outlive its database, so the flag must not carry over to the next Open.
  FInTransaction = false;
  if (FAfterDisconnect.Assigned() && !FComponentState.Contains(csDestroying)) FAfterDisconnect(this);
}

void TADOConnection::SetConnectionString(const std::string& Value) {
  if (Value == FConnectionString) return;
  // The open file belongs to the old string. The connection stays closed afterwards, and the
  // caller or the next data set opens it again.
  Close();
  FConnectionString = Value;
}

std::string TADOConnection::Provider() const { return ConnectionStringValue(FConnectionString, "Provider"); }

// Setting "X" on "Data Source=a.mdb" gives "Provider=X;Data Source=a.mdb". Since the result goes
// through SetConnectionString, an open connection is closed when the text changes.
void TADOConnection::SetProvider(const std::string& Value) {
  // Replace the Provider setting, or put one first; the other settings keep their text.
  std::string result;
  bool found = false;
  for (const ConnectionSetting& s : splitConnectionString(FConnectionString)) {
    std::string part = FConnectionString.substr(s.begin, s.end - s.begin);
    if (SameText(s.key, "Provider")) {
      part = "Provider=" + ConnectionStringQuote(Value);
      found = true;
    }
    if (!Trim(part).empty()) result += (result.empty() ? "" : ";") + part;
  }
  if (!found) result = "Provider=" + ConnectionStringQuote(Value) + (result.empty() ? "" : ";" + result);
  SetConnectionString(result);
}

bool TADOConnection::IsReadOnlyFile() const { return db_ && db_->readOnly(); }

Integer TADOConnection::PageCacheSize() const {
  // 0 when no database is open, so the caller must not take 0 for a size the engine reported.
  return db_ ? guarded(this, [&] { return db_->pageCacheKb(); }) : 0;
}

void TADOConnection::SetPageCacheSize(Integer KiloBytes) {
  // Without an open database the call does nothing, and the size is not remembered for the next
  // Open.
  if (db_) guarded(this, [&] { db_->setPageCacheKb(KiloBytes); });
}

void TADOConnection::GetTableNames(TStrings* List, bool SystemTables) {
  Open();
  // Fetched before the list is touched, so an engine error leaves List as it was.
  std::vector<std::string> tables = guarded(this, [&] { return db_->tables(); });
  List->BeginUpdate();
  List->Clear();
  for (const std::string& t : tables) List->Add(t);
  List->EndUpdate();
}

void TADOConnection::GetFieldNames(const std::string& TableName, TStrings* List) {
  Open();
  std::vector<native::FieldInfo> fields = guarded(this, [&] { return db_->fields(TableName); });
  List->BeginUpdate();
  List->Clear();
  for (const native::FieldInfo& f : fields) List->Add(f.name);
  List->EndUpdate();
}

Integer TADOConnection::Execute(const std::string& CommandText) {
  Open();
  // Opens the connection if needed and returns the engine's count, narrowed to Integer.
  return static_cast<Integer>(guarded(this, [&] { return db_->execute(CommandText); }));
}

Integer TADOConnection::BeginTrans() {
  Execute("BEGIN");
  // Set only after the engine accepted BEGIN. CommitTrans and RollbackTrans work the same way: if
  // their statement raises, the flag stays true and the transaction still counts as open.
  FInTransaction = true;
  return 1;
}

void TADOConnection::CommitTrans() {
  Execute("COMMIT");
  FInTransaction = false;
}

void TADOConnection::RollbackTrans() {
  Execute("ROLLBACK");
  FInTransaction = false;
}

void TADOConnection::registerDataSet(TCustomADODataSet* ds) {
  // Registering twice has no effect, so Close visits each data set once.
  if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end()) dataSets_.push_back(ds);
}

void TADOConnection::unregisterDataSet(TCustomADODataSet* ds) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), ds), dataSets_.end());
}

// =======================================================================================
// Parameters
// =======================================================================================

RTL_BEGIN_CLASS(TParameter)
b.Property("Name", &TParameter::Name, &TParameter::SetName);
b.Property("DataType", &TParameter::DataType, &TParameter::SetDataType).Default(ftUnknown);
b.Property("Direction", &TParameter::Direction, &TParameter::SetDirection).Default(pdInput);
b.Property("NumericScale", &TParameter::NumericScale, &TParameter::SetNumericScale).Default(0);
b.Property("Precision", &TParameter::Precision, &TParameter::SetPrecision).Default(0);
b.Property("Size", &TParameter::Size, &TParameter::SetSize).Default(0);
b.Property("Value", &TParameter::Value, &TParameter::SetValue);
RTL_END_CLASS

TParameter::TParameter(TCollection* Collection) : TCollectionItem(Collection), FValue(Null()) {}

// The cast relies on parameters being created inside a TParameters collection, as AddParameter
// does.
TParameters* TParameter::Parameters() const { return static_cast<TParameters*>(Collection()); }

void TParameter::SetValue(const Variant& Value) {
  // Only a parameter without a type takes one from its value, and keeps it for later values. Null
  // matches no case, so the type stays unknown until a real value arrives. LongWord becomes
  // ftFloat because its upper half does not fit a signed 32-bit integer.
  if (FDataType == ftUnknown) {
    switch (Value.VType()) {
      case varBoolean: FDataType = ftBoolean; break;
      case varSmallint: case varShortInt: case varByte: FDataType = ftSmallint; break;
      case varWord: case varInteger: FDataType = ftInteger; break;
      case varCurrency: FDataType = ftBCD; break;
      case varLongWord: case varSingle: case varDouble: FDataType = ftFloat; break;
      case varDate: FDataType = ftDateTime; break;
      case varOleStr: FDataType = ftWideString; break;
      case varString: FDataType = ftString; break;
      case varInt64: FDataType = ftLargeint; break;
      default: break;
    }
  }
  // Empty is stored as Null, the state a new parameter starts in.
  FValue = Value.IsEmpty() ? Null() : Value;
}

void TParameter::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TParameter*>(Source)) {
    FName = p->FName;
    FDataType = p->FDataType;
    FDirection = p->FDirection;
    FSize = p->FSize;
    FPrecision = p->FPrecision;
    FNumericScale = p->FNumericScale;
    FValue = p->FValue;
    return;
  }
  // A TParam supplies name, type, size and value only; direction, precision and scale keep what
  // this parameter had.
  if (auto* p = dynamic_cast<TParam*>(Source)) {
    FName = p->Name();
    FDataType = p->DataType();
    FSize = p->Size();
    FValue = p->Value();
    return;
  }
  TCollectionItem::Assign(Source);
}

void TParameter::LoadFromFile(const std::string& FileName, TFieldType DataType) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  std::string data(static_cast<size_t>(stream.Size()), '\0');
  // Skipped for an empty file, whose value is then an empty string rather than Null.
  if (!data.empty()) stream.ReadBuffer(&data[0], static_cast<Integer>(data.size()));
  // Both fields are set directly, past SetValue, so no type is derived from the value: the
  // caller's DataType stands as given.
  FDataType = DataType;
  FValue = Variant(data);
}

RTL_IMPLEMENT_CLASS(TParameters)

TParameters::TParameters(TPersistent* Owner) : TOwnedCollection(Owner, TParameter::StaticClass()) {}

TParameter* TParameters::CreateParameter(const std::string& Name, TFieldType DataType, TParameterDirection Direction,
                                         Integer Size, const Variant& Value) {
  // The type is set before the value. The other way round, SetValue would first derive a type from
  // the value; now it does so only when DataType is ftUnknown.
  TParameter* p = AddParameter();
  p->SetName(Name);
  p->SetDataType(DataType);
  p->SetDirection(Direction);
  p->SetSize(Size);
  p->SetValue(Value);
  return p;
}

TParameter* TParameters::FindParam(const std::string& Value) const {
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiSameText(Items(i)->Name(), Value)) return Items(i);
  return nullptr;
}

TParameter* TParameters::ParamByName(const std::string& Value) const {
  // Raises instead of returning null, so callers such as boundParameters can use the result at
  // once. The owner is handed to the error so that it can name the component.
  TParameter* p = FindParam(Value);
  if (!p)
    DatabaseErrorFmt(SParameterNotFound, {Value},
                     dynamic_cast<TComponent*>(const_cast<TParameters*>(this)->GetOwner()));
  return p;
}

Variant TParameters::ParamValues(const std::string& ParamName) const { return namedParamValues(*this, ParamName); }

void TParameters::SetParamValues(const std::string& ParamName, const Variant& Value) {
  setNamedParamValues(*this, ParamName, Value);
}

std::string TParameters::ParseSQL(const std::string& SQL, bool DoCreate) {
  std::vector<std::string> names;
  std::string text = ParseSqlParameters(SQL, names);
  // With DoCreate false only the rewritten text is returned and the collection keeps its
  // parameters.
  if (DoCreate) createParams(names);
  return text;
}

void TParameters::createParams(const std::vector<std::string>& Names) {
  if (Names.empty() && Count() == 0) return;  // none before, none now
  TParameters old(nullptr);
  rebuildParams(*this, old, Names, [this](const std::string& name) {
    TParameter* p = AddParameter();
    p->SetName(name);
    return p;
  });
}

// =======================================================================================
// Data sets
// =======================================================================================

struct TCustomADODataSet::ResultHolder {
  // Holds the engine's reader for as long as a query is being read. FResult is null at other
  // times, which is how InternalInitFieldDefs knows whether it has to run a query of its own.
  explicit ResultHolder(native::RowReader r) : reader(std::move(r)) {}
  const std::vector<native::ColumnInfo>& columns() const { return reader.columns(); }
  native::RowReader reader;
};

// The identity values of every row, by row key: a row key indexes a table of places in an
// arena, where the values are encoded (kind byte, then the number's 8 bytes or the text's
// length and bytes). Row keys are handed out one after another, so the table stays dense.
class TCustomADODataSet::OriginalValues {
public:
  // Encodes a row's identity values back to back. Integer 7 followed by text "ab" takes 20 bytes:
  // 1 + 8 for the number, then 1 + 8 + 2 for the text. The key must not be negative, since it is
  // used as an index. Setting a key again points it at a new copy; the arena itself is emptied
  // only by Clear.
  void Set(Int64 key, const std::vector<native::Value>& values) {
    std::string& bytes = buffer_;
    bytes.clear();
    for (const native::Value& v : values) {
      bytes += static_cast<char>(v.kind());
      switch (v.kind()) {
        case native::Value::Kind::Null: break;
        case native::Value::Kind::Integer: appendRaw(bytes, v.integerValue()); break;
        case native::Value::Kind::Float: appendRaw(bytes, v.realValue()); break;
        // Text and blob share one layout; the kind byte written above tells Get which of the two
        // to build.
        default:
          appendRaw(bytes, static_cast<uint64_t>(v.bytes().size()));
          bytes += v.bytes();
      }
    }
    size_t slot = static_cast<size_t>(key);
    // Keys come one after another: the vector grows as push_back does, and its spare room is
    // never written, so it takes no memory until it is used.
    if (slot >= places_.size()) places_.resize(slot + 1, nullptr);
    places_[slot] = arena_.Add(bytes);
  }
  std::vector<native::Value> Get(Int64 key) const {
    std::vector<native::Value> out;
    size_t slot = static_cast<size_t>(key);
    // An unknown, erased or negative key gives an empty list, not a list of nulls.
    if (key < 0 || slot >= places_.size() || !places_[slot]) return out;
    const unsigned char* p = ByteArena::Data(places_[slot]);
    const unsigned char* end = p + ByteArena::Size(places_[slot]);
    // The number of values is not stored: decoding stops where the entry ends, so Get has to
    // consume exactly the bytes that Set wrote for each kind. A change to one needs the same
    // change in the other.
    while (p < end) {
      auto kind = static_cast<native::Value::Kind>(*p++);
      switch (kind) {
        case native::Value::Kind::Null: out.emplace_back(); break;
        case native::Value::Kind::Integer: out.push_back(native::Value::integer(readRaw<int64_t>(p))); break;
        case native::Value::Kind::Float: out.push_back(native::Value::real(readRaw<double>(p))); break;
        default: {
          auto n = static_cast<size_t>(readRaw<uint64_t>(p));
          std::string bytes(reinterpret_cast<const char*>(p), n);
          p += n;
          out.push_back(kind == native::Value::Kind::Text ? native::Value::text(std::move(bytes))
                                                          : native::Value::blob(std::move(bytes)));
        }
      }
    }
    return out;
  }
  void Erase(Int64 key) {
    // Only the place is emptied. The later keys keep their slots, because the key is the index.
    if (key >= 0 && static_cast<size_t>(key) < places_.size()) places_[static_cast<size_t>(key)] = nullptr;
  }
  void Clear() {
    places_.clear();
    // clear alone keeps the capacity, which after a large table would be one pointer per row.
    places_.shrink_to_fit();
    arena_.Clear();
  }

private:
  template <typename T>
  static void appendRaw(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
  }
  // Copies through memcpy because the numbers follow single kind bytes and so may lie at unaligned
  // addresses, then moves p on to the next item.
  template <typename T>
  static T readRaw(const unsigned char*& p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
  }

  std::vector<const unsigned char*> places_;
  ByteArena arena_;
  std::string buffer_;  // one row's encoding on its way into arena_, kept for its room
};

// Where posted changes go: one table, the base column of each field definition, and the
// columns that find a row again (the primary key; every column when there is none).
struct TCustomADODataSet::Target {
  std::string table;
  // Both lists run parallel to the field definitions: index c means the same column here, in the
  // definitions and in a row's values.
  std::vector<std::string> columns;
  std::vector<TFieldType> types;
  std::vector<size_t> identity;  // indexes into columns
  // True when identity is the whole primary key. It decides the comparison in identityClause: "="
  // for a key, "IS" otherwise, so that nulls match too.
  bool byKey = false;
};

// Follows the master data source: its record changes run the detail again.
class TCustomADODataSet::MasterLink : public TDataLink {
public:
  explicit MasterLink(TCustomADODataSet* owner) : owner_(owner) {}

protected:
  void ActiveChanged() override { owner_->masterChanged(); }
  // A null Field means the record as a whole changed, for example because the master moved. A
  // change to a single field is ignored, so the detail is not run again at every edit of the
  // master.
  void RecordChanged(TField* Field) override {
    if (!Field) owner_->masterChanged();
  }

private:
  TCustomADODataSet* owner_;
};

RTL_BEGIN_CLASS(TCustomADODataSet)
b.Property("Active", &TCustomADODataSet::Active, &TCustomADODataSet::SetActive).Default(false);
b.Property("AutoCalcFields", &TCustomADODataSet::AutoCalcFields, &TCustomADODataSet::SetAutoCalcFields).Default(true);
b.Property("CommandTimeout", &TCustomADODataSet::CommandTimeout, &TCustomADODataSet::SetCommandTimeout).Default(30);
b.Property("Connection", &TCustomADODataSet::Connection, &TCustomADODataSet::SetConnection);
b.Property("CursorLocation", &TCustomADODataSet::CursorLocation, &TCustomADODataSet::SetCursorLocation)
    .Default(clUseClient);
b.Property("CursorType", &TCustomADODataSet::CursorType, &TCustomADODataSet::SetCursorType).Default(ctUnspecified);
b.Property("Filter", &TCustomADODataSet::Filter, &TCustomADODataSet::SetFilter);
b.Property("Filtered", &TCustomADODataSet::Filtered, &TCustomADODataSet::SetFiltered).Default(false);
b.Property("FilterOptions", &TCustomADODataSet::FilterOptions, &TCustomADODataSet::SetFilterOptions)
    .Default(TFilterOptions());
b.Property("LockType", &TCustomADODataSet::LockType, &TCustomADODataSet::SetLockType).Default(ltOptimistic);
b.Property("MaxRecords", &TCustomADODataSet::MaxRecords, &TCustomADODataSet::SetMaxRecords).Default(0);
b.Property("Parameters", &TCustomADODataSet::Parameters, &TCustomADODataSet::SetParameters);
b.Property("Prepared", &TCustomADODataSet::Prepared, &TCustomADODataSet::SetPrepared).Default(false);
b.Property("AfterCancel", &TCustomADODataSet::AfterCancel, &TCustomADODataSet::SetAfterCancel);
b.Property("AfterClose", &TCustomADODataSet::AfterClose, &TCustomADODataSet::SetAfterClose);
b.Property("AfterDelete", &TCustomADODataSet::AfterDelete, &TCustomADODataSet::SetAfterDelete);
b.Property("AfterEdit", &TCustomADODataSet::AfterEdit, &TCustomADODataSet::SetAfterEdit);
b.Property("AfterInsert", &TCustomADODataSet::AfterInsert, &TCustomADODataSet::SetAfterInsert);
b.Property("AfterOpen", &TCustomADODataSet::AfterOpen, &TCustomADODataSet::SetAfterOpen);
b.Property("AfterPost", &TCustomADODataSet::AfterPost, &TCustomADODataSet::SetAfterPost);
b.Property("AfterRefresh", &TCustomADODataSet::AfterRefresh, &TCustomADODataSet::SetAfterRefresh);
b.Property("AfterScroll", &TCustomADODataSet::AfterScroll, &TCustomADODataSet::SetAfterScroll);
b.Property("BeforeCancel", &TCustomADODataSet::BeforeCancel, &TCustomADODataSet::SetBeforeCancel);
b.Property("BeforeClose", &TCustomADODataSet::BeforeClose, &TCustomADODataSet::SetBeforeClose);
b.Property("BeforeDelete", &TCustomADODataSet::BeforeDelete, &TCustomADODataSet::SetBeforeDelete);
b.Property("BeforeEdit", &TCustomADODataSet::BeforeEdit, &TCustomADODataSet::SetBeforeEdit);
b.Property("BeforeInsert", &TCustomADODataSet::BeforeInsert, &TCustomADODataSet::SetBeforeInsert);
b.Property("BeforeOpen", &TCustomADODataSet::BeforeOpen, &TCustomADODataSet::SetBeforeOpen);
b.Property("BeforePost", &TCustomADODataSet::BeforePost, &TCustomADODataSet::SetBeforePost);
b.Property("BeforeRefresh", &TCustomADODataSet::BeforeRefresh, &TCustomADODataSet::SetBeforeRefresh);
b.Property("BeforeScroll", &TCustomADODataSet::BeforeScroll, &TCustomADODataSet::SetBeforeScroll);
b.Property("OnCalcFields", &TCustomADODataSet::OnCalcFields, &TCustomADODataSet::SetOnCalcFields);
b.Property("OnDeleteError", &TCustomADODataSet::OnDeleteError, &TCustomADODataSet::SetOnDeleteError);
b.Property("OnEditError", &TCustomADODataSet::OnEditError, &TCustomADODataSet::SetOnEditError);
b.Property("OnFilterRecord", &TCustomADODataSet::OnFilterRecord, &TCustomADODataSet::SetOnFilterRecord);
b.Property("OnNewRecord", &TCustomADODataSet::OnNewRecord, &TCustomADODataSet::SetOnNewRecord);
b.Property("OnPostError", &TCustomADODataSet::OnPostError, &TCustomADODataSet::SetOnPostError);
RTL_END_CLASS

TCustomADODataSet::TCustomADODataSet(TComponent* AOwner)
    : TDataSet(AOwner),
      FParameters(std::make_unique<TParameters>(this)),
      FMasterLink(std::make_unique<MasterLink>(this)),
      FOriginals(std::make_unique<OriginalValues>()) {}

TCustomADODataSet::~TCustomADODataSet() {
  Destroying();
  try {
    // Closing may raise, for instance from an event handler, and an exception must not leave a
    // destructor.
    Close();
  } catch (...) {
    // Destruction goes on.
  }
  // The link goes first, so the master can no longer reach masterChanged while the rest is taken
  // down.
  FMasterLink.reset();
  if (FConnection) FConnection->unregisterDataSet(this);
}

void TCustomADODataSet::Fail(const std::string& Message) const { throw EADOError(withName(this, Message)); }

void TCustomADODataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  // The connection is being freed: the data set closes while the pointer still works and then
  // forgets it.
  if (Operation == opRemove && AComponent == FConnection) {
    Close();
    FConnection = nullptr;
  }
}

void TCustomADODataSet::SetConnection(TADOConnection* Value) {
  if (Value == FConnection) return;
  // Rows, target and originals all come from the old connection, so they are dropped before the
  // switch.
  Close();
  if (FConnection) {
    FConnection->unregisterDataSet(this);
    FConnection->RemoveFreeNotification(this);
  }
  FConnection = Value;
  if (Value) {
    // Two ties are made. Registration lets the connection close its data sets; the free
    // notification tells this data set when the connection is removed.
    Value->registerDataSet(this);
    Value->FreeNotification(this);
  }
}

void TCustomADODataSet::SetParameters(TParameters* Value) {
  if (Value) FParameters->Assign(Value);
}

void TCustomADODataSet::SetDataSource(TDataSource* Value) {
  // A data set that followed itself, directly or through others, would run again without end.
  if (Value && IsLinkedTo(Value)) DatabaseError(SCircularDataLink, this);
  FMasterLink->SetDataSource(Value);
}

TDataSource* TCustomADODataSet::GetDataSource() const { return FMasterLink ? FMasterLink->DataSource() : nullptr; }

void TCustomADODataSet::masterChanged() {
  // A closed detail stays closed; it picks up the master's current values when it is opened,
  // through boundParameters.
  if (FComponentState.Contains(csDestroying) || !Active()) return;
  Requery();
}

void TCustomADODataSet::Requery() {
  // Settles a pending edit before the rows are thrown away. If that raises, nothing has been
  // closed yet.
  CheckBrowseMode();
  Integer recNo = RecNo();
  DisableControls();
  {
    // Controls are enabled again even when Close or Open raises; otherwise they would stay frozen.
    ScopeExit atEnd([&] { EnableControls(); });
    Close();
    Open();
    // Opening already stands on the first record, so only later positions are restored. This goes
    // by number, not by key: after record 5 the fifth record of the new result is current,
    // whichever row that is.
    if (recNo > 1) SetRecNo(recNo);
  }
}

native::JetDatabase& TCustomADODataSet::database() {
  // Fail throws, so the lines below may rely on FConnection. Callers use this method before they
  // touch FConnection themselves.
  if (!FConnection) Fail("Missing Connection or ConnectionString");
  if (!FConnection->Connected()) FConnection->Open();
  return *FConnection->Database();
}

const TCustomADODataSet::ParsedSQL& TCustomADODataSet::parsedSQL(const std::string& sql) {
  // Remembers the last statement parsed, so repeated runs of one text parse it once. The new entry
  // is built aside, and a parse that raises leaves the old one whole. The returned reference is
  // overwritten by the next call with a different text.
  if (sql != FParsedSQL.source) {
    ParsedSQL parsed;
    parsed.text = ParseSqlParameters(sql, parsed.names);
    parsed.source = sql;
    FParsedSQL = std::move(parsed);
  }
  return FParsedSQL;
}

void TCustomADODataSet::parametersFromSQL(const std::string& SQL) { FParameters->createParams(parsedSQL(SQL).names); }

std::vector<native::Value> TCustomADODataSet::boundParameters(const std::string& sql, std::string& text) {
  const ParsedSQL& parsed = parsedSQL(sql);
  text = parsed.text;
  const std::vector<std::string>& names = parsed.names;
  // A master's fields give their values to the parameters named like them.
  TDataSet* master = FMasterLink ? FMasterLink->DataSet() : nullptr;
  // Runs at every execution, so a value set by hand is replaced whenever the active master has a
  // field of the same name. Parameters without such a field keep their value.
  if (master && master->Active())
    for (Integer i = 0; i < FParameters->Count(); ++i)
      if (TField* f = master->FindField(FParameters->Items(i)->Name())) FParameters->Items(i)->SetValue(f->Value());
  std::vector<native::Value> values;
  values.reserve(names.size());
  // One value for each entry of names, in that order, which need not be the order or number of the
  // parameters. A name without a parameter raises here, before the engine is called.
  for (const std::string& name : names) values.push_back(parameterValue(FParameters->ParamByName(name)->Value()));
  return values;
}

void TCustomADODataSet::runQuery(bool withRows) {
  std::string sql = CommandSQL();
  std::string text;
  std::vector<native::Value> params = boundParameters(sql, text);
  // Comes before the use of FConnection below, because it raises when there is none and opens it
  // when it is closed.
  native::JetDatabase& db = database();
  auto holder = std::make_unique<ResultHolder>(FConnection->guarded(this, [&] { return db.read(text, params); }));
  // A statement without columns, such as an UPDATE, is refused. Since holder is still local,
  // FResult keeps its former state in that case.
  if (holder->columns().empty()) Fail("CommandText does not return a result set");
  FResult = std::move(holder);
}

Integer TCustomADODataSet::ExecuteCommand() {
  std::string text;
  std::vector<native::Value> params = boundParameters(CommandSQL(), text);
  native::JetDatabase& db = database();
  FRowsAffected = static_cast<Integer>(FConnection->guarded(this, [&] { return db.execute(text, params); }));
  return FRowsAffected;
}

void TCustomADODataSet::InternalInitFieldDefs() {
  // Two callers: InternalOpen has already run the query and its result is used, while a request
  // for the definitions alone runs the query here and drops it afterwards, on errors too.
  bool own = !FResult;
  if (own) runQuery(false);
  TFieldDefs* defs = FieldDefs();
  ScopeExit dropOwnResult([&] {
    if (own) FResult.reset();
  });
  UpdateLock lock(defs);
  defs->Clear();
  // Not-null columns of the tables the columns come from make required fields.
  std::unordered_map<std::string, std::vector<native::FieldInfo>> tables;
  native::JetDatabase& db = database();
  for (const native::ColumnInfo& c : FResult->columns()) {
    Integer size = 0, precision = 0;
    TFieldType type = fieldTypeFor(c, size, precision);
    std::string name = c.name;
    // Field names must be unique within the definitions: three columns named Total become Total,
    // Total_1 and Total_2.
    for (Integer n = 1; defs->IndexOf(name) >= 0; ++n) name = c.name + "_" + IntToStr(n);
    TFieldDef* def = defs->AddFieldDef();
    def->SetName(name);
    def->SetSize(size);
    def->SetDataType(type);
    def->SetPrecision(precision);
    def->Setcurrency(c.type == native::JetType::Currency);
    TFieldAttributes attrs;
    if (c.computed) attrs.Include(faReadonly);
    if (!c.computed && !c.baseTable.empty()) {
      // Upper case, so that a table spelled differently by two columns is looked up once.
      std::string key = AnsiUpperCase(c.baseTable);
      if (!tables.count(key)) {
        try {
          tables[key] = db.fields(c.baseTable);
        } catch (const native::DatabaseError&) {
          // An unreadable table is entered with no fields. Its columns merely lose the required
          // mark, and the lookup is not repeated for each of them.
          tables[key] = {};
        }
      }
      // A column the engine numbers itself is left out: it is filled on insert, so asking the user
      // for a value would block new records.
      for (const native::FieldInfo& f : tables[key])
        if (AnsiSameText(f.name, c.baseColumn) && f.notNull && !f.autoIncrement) attrs.Include(faRequired);
    }
    def->SetAttributes(attrs);
  }
}

void TCustomADODataSet::findTarget() {
  // Each early return below leaves the target null, which makes GetCanModify false and the data
  // set read-only. That is no error: joins and expressions still open for reading.
  FTarget.reset();
  if (FLockType == ltReadOnly || !FResult) return;
  const std::vector<native::ColumnInfo>& cols = FResult->columns();
  // A computed column, or one whose table is unknown, leaves nothing to write to.
  if (std::any_of(cols.begin(), cols.end(), [](const native::ColumnInfo& c) {
        return c.computed || c.baseTable.empty() || c.baseColumn.empty();
      }))
    return;
  auto t = std::make_unique<Target>();
  for (size_t i = 0; i < cols.size(); ++i) {
    const native::ColumnInfo& c = cols[i];
    // Columns from two tables mean a join, where it is unclear which table a changed row belongs
    // to.
    if (t->table.empty()) t->table = c.baseTable;
    else if (!AnsiSameText(t->table, c.baseTable)) return;
    for (const std::string& seen : t->columns)
      if (AnsiSameText(seen, c.baseColumn)) return;  // one column twice: ambiguous to write
    t->columns.push_back(c.baseColumn);
    // Reads the class from the definitions, so these must have been built from the same query
    // beforehand.
    t->types.push_back(FieldDefs()->Items(static_cast<Integer>(i))->DataType());
  }
  native::RowIdentity identity;
  try {
    identity = database().rowIdentity(t->table);
  } catch (const native::DatabaseError&) {
    return;
  }
  if (!identity.isRowid && !identity.columns.empty()) {
    std::vector<size_t> keys;
    for (const std::string& k : identity.columns)
      for (size_t i = 0; i < t->columns.size(); ++i)
        if (AnsiSameText(t->columns[i], k)) keys.push_back(i);
    // The key is used only if the query selects all of it. With key (A, B) and columns A and C,
    // just one part is found, and rows are identified by A and C together instead.
    if (keys.size() == identity.columns.size()) {
      t->identity = keys;
      t->byKey = true;
    }
  }
  if (!t->byKey)
    for (size_t i = 0; i < t->columns.size(); ++i) t->identity.push_back(i);
  FTarget = std::move(t);
}

void TCustomADODataSet::loadRows(bool Widen) {
  native::RowReader& reader = FResult->reader;
  const std::vector<native::ColumnInfo>& infos = reader.columns();
  size_t columns = infos.size();
  // A MaxRecords of 0 or less means no limit.
  const size_t limit = FMaxRecords > 0 ? static_cast<size_t>(FMaxRecords) : SIZE_MAX;
  std::vector<TFieldType> types;
  types.reserve(columns);
  for (size_t c = 0; c < columns; ++c) types.push_back(FieldDefs()->Items(static_cast<Integer>(c))->DataType());
  // A text column declared without a length is as wide as its caption and the longest of the
  // values in the first rows, within a bound; its declared size (255) would make it as wide
  // as the grid.
  constexpr size_t kFittedRows = 1000;
  constexpr Integer kFittedWidthLimit = 30;
  // 0 marks a column that is not fitted; fitted ones start at the length of their caption and at
  // least 1.
  FFittedWidths.assign(columns, 0);
  bool fitting = false;
  if (Widen)
    for (size_t c = 0; c < columns; ++c)
      if (infos[c].lengthFree && (types[c] == ftWideString || types[c] == ftString)) {
        const std::string& caption = FieldDefs()->Items(static_cast<Integer>(c))->Name();
        FFittedWidths[c] = std::max<Integer>(static_cast<Integer>(caption.size()), 1);
        fitting = true;
      }
  // Each row goes from the engine into Rows() as it is read, so that a large table is never
  // held twice over. The vectors are filled again for every row.
  std::vector<native::Value> row;
  std::vector<native::Value> original;
  std::vector<Variant> values(columns);
  // The limit is tested before the next row is fetched. Each fetch runs the engine, so each goes
  // through guarded to have its errors named after this data set.
  for (size_t i = 0; i < limit && FConnection->guarded(this, [&] { return reader.next(row); }); ++i) {
    // Each value goes straight into the row's stored form; a row holding a kind the rows
    // keep only as Variants is appended from its Variants.
    Rows().BeginRow(static_cast<Integer>(columns));
    RowSink sink{Rows()};
    for (size_t c = 0; c < columns; ++c) {
      // A value the field would show changed refuses the table, naming where it is.
      std::string fault = storedValueFault(row[c], types[c]);
      // An Integer column marked as widening turns into Largeint at the first value beyond 32
      // bits, say 3000000000, instead of refusing it. This happens on opening only: on a refresh
      // the class is already settled, and such a value is a fault.
      if (!fault.empty() && Widen && infos[c].widens && types[c] == ftInteger &&
          storedValueFault(row[c], ftLargeint).empty()) {
        // The rows read so far hold 32-bit values, which a Largeint field reads as they are.
        types[c] = ftLargeint;
        FieldDefs()->Items(static_cast<Integer>(c))->SetDataType(ftLargeint);
        if (FTarget) FTarget->types[c] = ftLargeint;
        fault.clear();
      }
      if (!fault.empty())
        Fail(Format("a coluna \"%s\" tem na linha %d %s.",
                    FieldDefs()->Items(static_cast<Integer>(c))->Name(), static_cast<Integer>(i + 1), fault));
      // For a caption of 4 letters, texts of 12 and then 80 bytes raise the width to 12 and then
      // to 30. The bound applies to the values alone, so a longer caption keeps its full length.
      if (fitting && i < kFittedRows && FFittedWidths[c] > 0 && row[c].kind() == native::Value::Kind::Text) {
        const size_t shown = std::min<size_t>(row[c].bytes().size(), kFittedWidthLimit);
        FFittedWidths[c] = std::max(FFittedWidths[c], static_cast<Integer>(shown));
      }
      convertValue(row[c], types[c], sink);
    }
    Int64 key = 0;
    if (sink.packed) {
      key = Rows().EndRow();
    } else {
      // One value could not be packed, so the whole row is converted again as Variants, the
      // columns already packed included. The row must still hold all its values at this point.
      for (size_t c = 0; c < columns; ++c) values[c] = toVariant(row[c], types[c]);
      key = Rows().AppendCopy(values);
    }
    if (FTarget) {
      original.clear();
      // The values are moved out, so this has to follow the storing of the row. Each index occurs
      // once in identity, and row is filled anew by the next fetch.
      for (size_t k : FTarget->identity) original.push_back(std::move(row[k]));
      FOriginals->Set(key, original);
    }
    // Reports every kFetchProgressRows rows, with -1 in place of a total that is not known while
    // reading. A handler that sets esCancel makes the load raise, so no half-read table is
    // presented as complete.
    if (FOnFetchProgress && (i + 1) % static_cast<size_t>(kFetchProgressRows) == 0) {
      TEventStatus status = esOK;
      FOnFetchProgress(this, static_cast<Integer>(std::min<size_t>(i + 1, INT32_MAX)), -1, status);
      if (status == esCancel) Fail("Operation cancelled");
    }
  }
}

void TCustomADODataSet::InternalOpen() {
  FOriginals->Clear();
  runQuery(true);
  {
    // All rows are in Rows() once loading ends, so the reader is let go, also when one of the
    // steps raises.
    ScopeExit atEnd([&] { FResult.reset(); });
    InternalInitFieldDefs();
    findTarget();
    loadRows(true);
  }
}

void TCustomADODataSet::DefaultFieldsCreated() {
  for (size_t c = 0; c < FFittedWidths.size(); ++c) {
    // Skips the columns loadRows did not fit, whose fields keep their normal width. The list may
    // be left from a query with more columns, hence the check against the number of definitions.
    if (FFittedWidths[c] <= 0 || static_cast<Integer>(c) >= FieldDefs()->Count()) continue;
    if (TField* f = FindField(FieldDefs()->Items(static_cast<Integer>(c))->Name()))
      f->SetDisplayWidth(FFittedWidths[c]);
  }
}

void TCustomADODataSet::InternalClose() {
  FResult.reset();
  FTarget.reset();
  FOriginals->Clear();
}

void TCustomADODataSet::InternalRefresh() {
  // Run before anything is cleared, so a statement that fails leaves the old rows in place. The
  // field definitions are not rebuilt, because the existing fields depend on them.
  runQuery(true);
  Rows().Clear();
  FOriginals->Clear();
  {
    ScopeExit atEnd([&] { FResult.reset(); });
    findTarget();
    loadRows(false);
  }
}

bool TCustomADODataSet::GetCanModify() const { return FTarget != nullptr && FLockType != ltReadOnly; }

bool TCustomADODataSet::CancelAfterFailedPost(const Exception&) const {
  // On a read-only file the same post would fail every time it was tried again.
  return FConnection && FConnection->IsReadOnlyFile();
}

namespace {
// "WHERE ..." finding a row again by its identity values.
std::string identityClause(const std::string& table, const std::vector<std::string>& columns,
                           const std::vector<size_t>& identity, bool byKey) {
  // For key column ID this gives "[ID] = ?"; without a key, for A and B in table T, "rowid =
  // (SELECT rowid FROM [T] WHERE [A] IS ? AND [B] IS ? LIMIT 1)". There is one mark per identity
  // column, in that order, so the original values can be appended to the parameters as they are.
  std::string cond;
  for (size_t k : identity) {
    if (!cond.empty()) cond += " AND ";
    cond += quoteName(columns[k]) + (byKey ? " = ?" : " IS ?");
  }
  if (byKey) return cond;
  // Without a key, the first row holding exactly these values.
  return "rowid = (SELECT rowid FROM " + quoteName(table) + " WHERE " + cond + " LIMIT 1)";
}
}  // namespace

void TCustomADODataSet::StoreRecord(Integer Row, const std::vector<Variant>& OldValues,
                                    std::vector<Variant>& NewValues) {
  // Serves both cases: Row 0 or above updates that row, a negative Row inserts a new one. Either
  // way the row's new identity values are left in FPendingOriginal for RecordStored to file.
  if (!FTarget) DatabaseError(SDataSetReadOnly, this);
  native::JetDatabase& db = database();
  const Target& t = *FTarget;
  FPendingOriginal.clear();
  if (Row >= 0) {
    Int64 key = Rows().Key(Row);
    std::string sets;
    std::vector<native::Value> params;
    for (size_t c = 0; c < t.columns.size(); ++c) {
      // Only changed columns are sent, so columns the user did not touch are not written back. If
      // nothing changed, no statement runs at all.
      if (sameValue(OldValues[c], NewValues[c])) continue;
      if (!sets.empty()) sets += ", ";
      sets += quoteName(t.columns[c]) + " = ?";
      params.push_back(toNative(NewValues[c], t.types[c]));
    }
    const std::vector<native::Value> original = FOriginals->Get(key);
    if (!sets.empty()) {
      // The marks of SET come before those of WHERE, so these follow the new values: changing Name
      // in a table keyed by ID binds the new name and then the ID as it was read. The engine's own
      // values are used, since a converted one might no longer equal what is stored.
      for (const native::Value& v : original) params.push_back(v);
      std::string sql = "UPDATE " + quoteName(t.table) + " SET " + sets + " WHERE " +
                        identityClause(t.table, t.columns, t.identity, t.byKey);
      int64_t n = FConnection->guarded(this, [&] { return db.execute(sql, params); });
      // No row matched: it was deleted, or its identity was changed by someone else after it was
      // read.
      if (n == 0) Fail("Row cannot be located for updating. Some values may have been changed since it was last read.");
    }
    // Taken from the new values, so that after a change of the key itself the next update looks
    // for the row under its new key.
    for (size_t k : t.identity) FPendingOriginal.push_back(toNative(NewValues[k], t.types[k]));
    return;
  }
  // A new row: the values given, then the row as the file made it (numbers it gave, defaults).
  std::string names, marks;
  std::vector<native::Value> params;
  for (size_t c = 0; c < t.columns.size(); ++c) {
    // Left out rather than sent as null, so that the table's defaults and automatic numbers apply.
    if (NewValues[c].IsNull() || NewValues[c].IsEmpty()) continue;
    names += (names.empty() ? "" : ", ") + quoteName(t.columns[c]);
    marks += marks.empty() ? "?" : ", ?";
    params.push_back(toNative(NewValues[c], t.types[c]));
  }
  std::string sql = names.empty() ? "INSERT INTO " + quoteName(t.table) + " DEFAULT VALUES"
                                  : "INSERT INTO " + quoteName(t.table) + " (" + names + ") VALUES (" + marks + ")";
  FConnection->guarded(this, [&] { return db.execute(sql, params); });
  // Read straight after the insert, because it refers to the latest one on this connection.
  int64_t rowid = db.lastInsertRowid();
  std::string columns;
  for (const std::string& c : t.columns) columns += (columns.empty() ? "" : ", ") + quoteName(c);
  native::QueryResult stored;
  try {
    stored = db.query("SELECT " + columns + " FROM " + quoteName(t.table) + " WHERE rowid = ?",
                      {native::Value::integer(rowid)});
  } catch (const native::DatabaseError&) {
    // A table without rowid: keep the values as given.
  }
  // The row was read back, so generated numbers and defaults reach the data set through NewValues.
  // Otherwise the values as given have to serve, for the record and for its identity.
  if (stored.rowCount() == 1) {
    for (size_t c = 0; c < t.columns.size(); ++c) NewValues[c] = toVariant(stored.at(0, c), t.types[c]);
    for (size_t k : t.identity) FPendingOriginal.push_back(stored.at(0, k));
  } else {
    for (size_t k : t.identity) FPendingOriginal.push_back(toNative(NewValues[k], t.types[k]));
  }
}

void TCustomADODataSet::RecordStored(Int64 RowKey) {
  // Called once the row has its key, which for an inserted row does not exist yet while
  // StoreRecord runs.
  if (FTarget) FOriginals->Set(RowKey, FPendingOriginal);
  FPendingOriginal.clear();
}

void TCustomADODataSet::EraseRecord(Integer Row, const std::vector<Variant>&) {
  if (!FTarget) DatabaseError(SDataSetReadOnly, this);
  native::JetDatabase& db = database();
  const Target& t = *FTarget;
  Int64 key = Rows().Key(Row);
  // The identity values as last read or stored are the only parameters, in the order
  // identityClause places its marks.
  std::vector<native::Value> params = FOriginals->Get(key);
  std::string sql = "DELETE FROM " + quoteName(t.table) + " WHERE " + identityClause(t.table, t.columns, t.identity, t.byKey);
  int64_t n = FConnection->guarded(this, [&] { return db.execute(sql, params); });
  if (n == 0) Fail("Row cannot be located for deleting. Some values may have been changed since it was last read.");
  // Reached only after the engine deleted the row; when the delete fails the values stay, and it
  // can be tried again.
  FOriginals->Erase(key);
}

// --- Query.

RTL_BEGIN_CLASS(TADOQuery)
b.Property("DataSource", &TADOQuery::DataSource, &TADOQuery::SetDataSource);
b.Property("SQL", &TADOQuery::SQL, &TADOQuery::SetSQL);
RTL_END_CLASS

TADOQuery::TADOQuery(TComponent* AOwner) : TCustomADODataSet(AOwner), FSQL(std::make_unique<TStringList>()) {
  // Listening to the list also catches changes made to its lines directly, which never pass
  // through SetSQL.
  FSQL->SetOnChange(TNotifyEvent(this, &TADOQuery::SQLChanged));
}

TADOQuery::~TADOQuery() {
  // Unhooked first, so that the list can no longer call SQLChanged on an object being destroyed.
  FSQL->SetOnChange(nullptr);
  Destroying();
  try {
    // Closed here as well as in the base destructor, since by then FSQL is gone and virtual calls
    // such as CommandSQL no longer reach this class.
    Close();
  } catch (...) {
    // Destruction goes on.
  }
}

void TADOQuery::SetSQL(TStrings* Value) {
  // Copies the lines into the query's own list; the caller keeps Value.
  if (Value) FSQL->Assign(Value);
}

void TADOQuery::SQLChanged(TObject*) {
  // While the component is being read from a stream, the SQL may arrive in pieces and the
  // parameters are streamed too, so they are not rebuilt here.
  if (FComponentState.Contains(csReading)) return;
  Close();
  parametersFromSQL(FSQL->Text());
  // The old definitions describe the former statement; marking them makes the next use fetch them
  // again.
  FieldDefs()->SetUpdated(false);
}

std::string TADOQuery::CommandSQL() const { return FSQL->Text(); }

Integer TADOQuery::ExecSQL() { return ExecuteCommand(); }

// --- Table.

RTL_BEGIN_CLASS(TADOTable)
b.Property("MasterSource", &TADOTable::MasterSource, &TADOTable::SetMasterSource);
b.Property("ReadOnly", &TADOTable::ReadOnly, &TADOTable::SetReadOnly).Default(false);
b.Property("TableName", &TADOTable::TableName, &TADOTable::SetTableName);
RTL_END_CLASS

TADOTable::TADOTable(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

void TADOTable::SetTableName(const std::string& Value) {
  if (Value == FTableName) return;
  Close();
  FTableName = Value;
  FieldDefs()->SetUpdated(false);
}

void TADOTable::SetReadOnly(bool Value) {
  CheckInactive();
  FReadOnly = Value;
}

std::string TADOTable::CommandSQL() const {
  // Checked when the SQL is needed, not when the name is set, so an empty name is allowed on a
  // closed table.
  if (FTableName.empty()) Fail("Missing TableName");
  return "SELECT * FROM " + quoteName(FTableName);
}

// --- Data set.

RTL_BEGIN_CLASS(TADODataSet)
b.Property("CommandText", &TADODataSet::CommandText, &TADODataSet::SetCommandText);
b.Property("CommandType", &TADODataSet::CommandType, &TADODataSet::SetCommandType).Default(cmdText);
b.Property("DataSource", &TADODataSet::DataSource, &TADODataSet::SetDataSource);
RTL_END_CLASS

TADODataSet::TADODataSet(TComponent* AOwner) : TCustomADODataSet(AOwner) {}

void TADODataSet::SetCommandText(const std::string& Value) {
  if (Value == FCommandText) return;
  Close();
  FCommandText = Value;
  // Only a cmdText command is SQL; a table name holds no parameters to look for.
  if (FCommandType == cmdText) parametersFromSQL(Value);
  FieldDefs()->SetUpdated(false);
}

void TADODataSet::SetCommandType(TCommandType Value) {
  if (Value == FCommandType) return;
  Close();
  FCommandType = Value;
}

std::string TADODataSet::CommandSQL() const {
  // For the table types the text is a name and is put in brackets; for all other types it goes to
  // the engine as it stands.
  if (FCommandType == cmdTable || FCommandType == cmdTableDirect) return "SELECT * FROM " + quoteName(FCommandText);
  return FCommandText;
}

namespace ADODBUnit {
void Initialize() {
  // Makes the classes known by name, which is what lets a streamed form create these components.
  RegisterClasses({TADOConnection::StaticClass(), TADOQuery::StaticClass(), TADOTable::StaticClass(),
                   TADODataSet::StaticClass()});
}
void Finalize() {}
}  // namespace ADODBUnit
