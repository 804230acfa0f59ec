/*
 * Converts numbers, currency, booleans, dates and times to and from text, and adds string, path
 * and file helpers over the Win32 ANSI calls. SysUtilsUnit::Initialize fills the global
 * FormatSettings from the thread's locale; overloads without a settings argument read that global,
 * so until then they work with its built-in defaults. Text is parsed by Try functions that report
 * failure as false, and the raising and defaulting forms wrap them. Numbers become text in two
 * steps: FloatToDecimal rounds to a record of decimal digits, then floatText or the picture code
 * lays the digits out. String positions count from 1, with 0 for not found.
 */
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/PlainTextLocale.h"

#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

const std::string EmptyStr;

namespace {
// The %s of these messages is filled with the text that failed to convert, through convertOrRaise
// and Format.
const char* const kInvalidInteger = "'%s' is not a valid integer value";
const char* const kInvalidFloat = "'%s' is not a valid floating point value";
const char* const kInvalidCurrency = "'%s' is not a valid currency value";
const char* const kInvalidBoolean = "'%s' is not a valid boolean value";
const char* const kInvalidDate = "'%s' is not a valid date";
const char* const kInvalidTime = "'%s' is not a valid time";
const char* const kInvalidDateTime = "'%s' is not a valid date and time";
const char* const kInvalidOp = "Invalid floating point operation";

[[noreturn]] void raiseInvalidOp() { throw EInvalidOp(kInvalidOp); }

// Control characters such as tab and line feed count as blank too. The unsigned cast matters: as a
// signed char, a byte from 0x80 up is negative and would pass the test.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
// Folds ASCII letters only, whatever the locale: 'a' (97) becomes 'A' (65), while bytes from 0x80
// up come back unchanged.
char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

void ConvertError(const std::string& message) { throw EConvertError(message); }

void ConvertErrorFmt(const std::string& format, const std::vector<TVarRec>& args) {
  // Format raises EConvertError itself when the arguments do not fit the format, so a caller sees
  // the same exception class either way.
  throw EConvertError(Format(format, args));
}

namespace {
// The raising and the defaulting forms of a Try conversion: tryConvert(value) -> bool.
template <class T, class Try> T convertOrRaise(Try tryConvert, const std::string& text, const char* message) {
  // The conversion writes to a local, and the exception leaves before anything is returned, so no
  // half-converted value gets out.
  T value{};
  if (!tryConvert(value)) ConvertErrorFmt(message, {text});
  return value;
}

template <class T, class Try> T convertOrDefault(Try tryConvert, T def) {
  // A separate local takes the result, so a conversion that writes something and then fails cannot
  // disturb def.
  T value{};
  return tryConvert(value) ? value : def;
}
}  // namespace

// =======================================================================================
// Routines of the language's own unit.

Integer Pos(const std::string& sub, const std::string& s) {
  // find would report an empty sub at offset 0, which would come out as position 1; here an empty
  // sub counts as not found.
  if (sub.empty()) return 0;
  auto p = s.find(sub);
  return p == std::string::npos ? 0 : static_cast<Integer>(p + 1);
}

Integer Pos(char c, const std::string& s) {
  auto p = s.find(c);
  return p == std::string::npos ? 0 : static_cast<Integer>(p + 1);
}

// Clips instead of failing: Copy("abcdef", 5, 10) has len 6, so n is min(10, 2) and the result is
// "ef". An index below 1 is moved to 1 without shortening count.
std::string Copy(const std::string& s, Integer index, Integer count) {
  const Int64 len = static_cast<Int64>(s.size());
  if (index < 1) index = 1;
  if (count <= 0 || index > len) return "";
  // Callers pass 0x7FFFFFFF as count to mean the rest of the string; the minimum brings it down to
  // what is left from index on.
  Int64 n = std::min<Int64>(count, len - index + 1);
  return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(n));
}

void Delete(std::string& s, Integer index, Integer count) {
  const Int64 len = static_cast<Int64>(s.size());
  // Unlike in Copy, an index below 1 is not moved to 1: nothing is deleted.
  if (index < 1 || index > len || count <= 0) return;
  Int64 n = std::min<Int64>(count, len - index + 1);
  s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(n));
}

void Insert(const std::string& source, std::string& s, Integer index) {
  // An index outside 1..size+1 goes to the nearer end: 0 inserts in front, and 100 for "abc"
  // becomes 4 and appends.
  Int64 at = std::clamp<Int64>(index, 1, static_cast<Int64>(s.size()) + 1);
  s.insert(static_cast<size_t>(at - 1), source);
}

std::string StringOfChar(char c, Integer count) { return count > 0 ? std::string(count, c) : std::string(); }

// Growing fills the new part with null characters; a negative length empties the string.
void SetLength(std::string& s, Integer length) { s.resize(length > 0 ? static_cast<size_t>(length) : 0); }

char UpCase(char c) { return asciiUpper(c); }
char Chr(Byte b) { return static_cast<char>(b); }
Byte Ord(char c) { return static_cast<Byte>(c); }
bool Odd(Int64 i) { return (i & 1) != 0; }

namespace {
// Int64's range as long doubles: both bounds are exact in the 64-bit mantissa.
constexpr long double kInt64Low = -9223372036854775808.0L;
// 2^63 is one more than the largest Int64, which is why the range tests use >= against this bound
// but < against the lower one.
constexpr long double kInt64High = 9223372036854775808.0L;  // exclusive

Int64 checkedInt64(long double r) {
  // Tested before the cast, because converting an out-of-range float to an integer type is
  // undefined behaviour.
  if (std::isnan(r) || r < kInt64Low || r >= kInt64High) raiseInvalidOp();
  return static_cast<Int64>(r);
}
}  // namespace

Int64 Round(Extended x) {
  if (std::isnan(x) || std::isinf(x)) raiseInvalidOp();
  // Halves go to the even neighbour explicitly, so the result does not depend on the FPU's
  // current rounding mode.
  long double whole = std::truncl(x);
  long double r;
  // 2.5 has whole 2, which is even, and stays 2; 3.5 has whole 3 and becomes 4; -1.5 has whole -1,
  // whose fmod is -1, and becomes -2.
  if (std::fabs(x - whole) == 0.5L) r = std::fmod(whole, 2.0L) == 0 ? whole : whole + (x > 0 ? 1 : -1);
  else r = std::roundl(x);
  return checkedInt64(r);
}

// Cuts toward zero, so -2.7 gives -2. NaN, the infinities and results outside Int64 raise
// EInvalidOp.
Int64 Trunc(Extended x) {
  if (std::isnan(x) || std::isinf(x)) raiseInvalidOp();
  return checkedInt64(std::truncl(x));
}

// The sign of x stays on the fraction: -2.25 gives -2.25 - (-2) = -0.25. ReplaceTime takes the
// absolute value for that reason.
Extended Frac(Extended x) { return x - std::truncl(x); }
Extended Int(Extended x) { return std::truncl(x); }
Integer Abs(Integer x) { return x < 0 ? -x : x; }
Int64 Abs(Int64 x) { return x < 0 ? -x : x; }
Extended Abs(Extended x) { return std::fabs(x); }
Integer Sqr(Integer x) { return x * x; }
Int64 Sqr(Int64 x) { return x * x; }
Extended Sqr(Extended x) { return x * x; }

Extended Sqrt(Extended x) {
  if (x < 0 || std::isnan(x)) raiseInvalidOp();
  return std::sqrt(x);
}

Extended Ln(Extended x) {
  // Negative input and zero fail differently: a negative raises EInvalidOp, while zero, for which
  // log would return minus infinity, raises EZeroDivide.
  if (std::isnan(x) || x < 0) raiseInvalidOp();
  if (x == 0) throw EZeroDivide("Floating point division by zero");
  return std::log(x);
}

Extended Exp(Extended x) {
  if (std::isnan(x)) raiseInvalidOp();
  long double r = std::exp(x);
  // An infinite result from a finite x is an overflow; an x that is infinite itself passes through
  // without an exception.
  if (std::isinf(r) && !std::isinf(x)) throw EOverflow("Floating point overflow");
  return r;
}

Extended Sin(Extended x) { return std::sin(x); }
Extended Cos(Extended x) { return std::cos(x); }
Extended ArcTan(Extended x) { return std::atan(x); }
Extended Pi() { return 3.14159265358979323846264338327950288L; }

namespace {
// Splits the command line as the original runtime does: blanks separate parameters, double
// quotes group blanks into one and are dropped, and a leading "" pair is skipped.
std::vector<std::string> commandLineParams() {
  // The first element is the program name as typed, and ParamCount leaves it out. Quotes only
  // suspend the blank test inside a parameter, so the line a "b c"d gives two elements, a and b
  // cd.
  std::vector<std::string> params;
  const char* p = GetCommandLineA();
  if (!p) return params;
  for (;;) {
    for (;;) {
      while (*p && isBlank(*p)) ++p;
      // After a skipped pair the blanks are tried again, so an empty quoted parameter disappears
      // instead of taking up an index.
      if (p[0] == '"' && p[1] == '"') p += 2;
      else break;
    }
    if (!*p) break;
    std::string param;
    while (*p && !isBlank(*p)) {
      if (*p == '"') {
        ++p;
        while (*p && *p != '"') param += *p++;
        // A quote that is not closed runs to the end of the line, and there is then no closing
        // quote to step over.
        if (*p) ++p;
      } else {
        param += *p++;
      }
    }
    params.push_back(param);
  }
  return params;
}
}  // namespace

Integer ParamCount() {
  auto params = commandLineParams();
  return params.empty() ? 0 : static_cast<Integer>(params.size() - 1);
}

// Index 0 gives the path of the running module as the system knows it, not the text typed on the
// command line. Other indexes split the command line anew on each call, and one out of range gives
// an empty string.
std::string ParamStr(Integer index) {
  if (index == 0) {
    char buf[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, buf, sizeof(buf));
    return std::string(buf, n);
  }
  auto params = commandLineParams();
  if (index < 0 || index >= static_cast<Integer>(params.size())) return "";
  return params[index];
}

// =======================================================================================
// Format settings.

TFormatSettings FormatSettings;

// These names are references into FormatSettings, so a change through either is seen through the
// other. They are tied to the global object and do not follow a settings argument passed to a
// function.
Byte& CurrencyFormat = FormatSettings.CurrencyFormat;
Byte& NegCurrFormat = FormatSettings.NegCurrFormat;
char& ThousandSeparator = FormatSettings.ThousandSeparator;
char& DecimalSeparator = FormatSettings.DecimalSeparator;
Byte& CurrencyDecimals = FormatSettings.CurrencyDecimals;
char& DateSeparator = FormatSettings.DateSeparator;
char& TimeSeparator = FormatSettings.TimeSeparator;
char& ListSeparator = FormatSettings.ListSeparator;
std::string& CurrencyString = FormatSettings.CurrencyString;
std::string& ShortDateFormat = FormatSettings.ShortDateFormat;
std::string& LongDateFormat = FormatSettings.LongDateFormat;
std::string& TimeAMString = FormatSettings.TimeAMString;
std::string& TimePMString = FormatSettings.TimePMString;
std::string& ShortTimeFormat = FormatSettings.ShortTimeFormat;
std::string& LongTimeFormat = FormatSettings.LongTimeFormat;
std::string (&ShortMonthNames)[12] = FormatSettings.ShortMonthNames;
std::string (&LongMonthNames)[12] = FormatSettings.LongMonthNames;
std::string (&ShortDayNames)[7] = FormatSettings.ShortDayNames;
std::string (&LongDayNames)[7] = FormatSettings.LongDayNames;
Word& TwoDigitYearCenturyWindow = FormatSettings.TwoDigitYearCenturyWindow;

// translateDateFormat reads FarEast from here, so this has to be filled before GetFormatSettings
// runs.
TSysLocale SysLocale;
// The version fields keep 0 and the empty string when GetVersionExA fails.
Integer Win32Platform = 0;
Integer Win32MajorVersion = 0;
Integer Win32MinorVersion = 0;
Integer Win32BuildNumber = 0;
std::string Win32CSDVersion;

namespace {
// False, with value left alone, when the locale gives no such entry or its text does not fit the
// 256 bytes. On success n counts the terminating null, so n - 1 characters are kept.
bool localeInfo(LCID locale, LCTYPE type, std::string& value) {
  char buf[256];
  int n = GetLocaleInfoA(locale, type, buf, sizeof(buf));
  if (n <= 0) return false;
  value.assign(buf, static_cast<size_t>(n - 1));
  return true;
}

std::string localeString(LCID locale, LCTYPE type, const std::string& fallback) {
  std::string v;
  return localeInfo(locale, type, v) ? v : fallback;
}

char localeChar(LCID locale, LCTYPE type, char fallback) {
  std::string v;
  // An empty separator (possible for the thousands) stays empty: the class library keeps
  // #0 then, and the number formats write no separator.
  if (!localeInfo(locale, type, v)) return fallback;
  // A separator of several characters is cut to its first one, since the settings hold a single
  // char.
  return v.empty() ? '\0' : v[0];
}

// The locale's numeric flags arrive as text; text that TryStrToInt rejects is treated like a
// missing entry and gives the fallback.
Integer localeInt(LCID locale, LCTYPE type, Integer fallback) {
  std::string v;
  Integer i;
  return localeInfo(locale, type, v) && TryStrToInt(v, i) ? i : fallback;
}

// Windows date pictures use the same letters as ours except the era 'g', which only the
// East Asian calendars print; elsewhere it is dropped.
std::string translateDateFormat(const std::string& format) {
  // Quoted text is copied as it stands, g included. For "gg yyyy" outside East Asia both g are
  // dropped, which leaves " yyyy", and Trim makes it "yyyy".
  std::string out;
  bool quoted = false;
  for (char c : format) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && (c == 'g' || c == 'G') && !SysLocale.FarEast) continue;
    out += c;
  }
  // A dropped era may leave a blank at either end.
  return Trim(out);
}
}  // namespace

// An entry the locale does not supply keeps the value s came in with, so the caller's settings
// serve as defaults. The two time formats are the exception: they are rebuilt in any case.
void GetLocaleFormatSettings(LCID locale, TFormatSettings& s) {
  for (int i = 0; i < 12; ++i) {
    s.ShortMonthNames[i] = localeString(locale, LOCALE_SABBREVMONTHNAME1 + i, s.ShortMonthNames[i]);
    s.LongMonthNames[i] = localeString(locale, LOCALE_SMONTHNAME1 + i, s.LongMonthNames[i]);
  }
  // Windows numbers the days from Monday; our arrays start with Sunday.
  for (int i = 0; i < 7; ++i) {
    // For i = 0 (Sunday) this gives 6, the seventh Windows day name; for i = 1 (Monday) it gives
    // 0.
    int win = (i + 6) % 7;
    s.ShortDayNames[i] = localeString(locale, LOCALE_SABBREVDAYNAME1 + win, s.ShortDayNames[i]);
    s.LongDayNames[i] = localeString(locale, LOCALE_SDAYNAME1 + win, s.LongDayNames[i]);
  }
  s.CurrencyString = localeString(locale, LOCALE_SCURRENCY, s.CurrencyString);
  s.CurrencyFormat = static_cast<Byte>(localeInt(locale, LOCALE_ICURRENCY, s.CurrencyFormat));
  s.NegCurrFormat = static_cast<Byte>(localeInt(locale, LOCALE_INEGCURR, s.NegCurrFormat));
  s.ThousandSeparator = localeChar(locale, LOCALE_STHOUSAND, s.ThousandSeparator);
  s.DecimalSeparator = localeChar(locale, LOCALE_SDECIMAL, s.DecimalSeparator);
  s.CurrencyDecimals = static_cast<Byte>(localeInt(locale, LOCALE_ICURRDIGITS, s.CurrencyDecimals));
  s.DateSeparator = localeChar(locale, LOCALE_SDATE, s.DateSeparator);
  std::string v;
  // The short date picture also decides the order in which DateScanner reads day, month and year,
  // so it affects parsing as well as output.
  if (localeInfo(locale, LOCALE_SSHORTDATE, v)) s.ShortDateFormat = translateDateFormat(v);
  if (localeInfo(locale, LOCALE_SLONGDATE, v)) s.LongDateFormat = translateDateFormat(v);
  s.TimeSeparator = localeChar(locale, LOCALE_STIME, s.TimeSeparator);
  s.TimeAMString = localeString(locale, LOCALE_S1159, s.TimeAMString);
  s.TimePMString = localeString(locale, LOCALE_S2359, s.TimePMString);
  // The time formats are built from the locale's flags, as the class library does, rather
  // than from its picture: hour with or without a leading zero, and AM/PM for 12-hour
  // clocks.
  std::string hourFormat = localeInt(locale, LOCALE_ITLZERO, 0) == 0 ? "h" : "hh";
  std::string prefix, postfix;
  // 0 means a 12-hour clock. The marker is written as AMPM, which appendDateFormat replaces by
  // TimeAMString or TimePMString: "h:mm AMPM" turns 15:05 into "3:05 PM" when that string is "PM".
  if (localeInt(locale, LOCALE_ITIME, 0) == 0) {
    if (localeInt(locale, LOCALE_ITIMEMARKPOSN, 0) == 0) postfix = " AMPM";
    else prefix = "AMPM ";
  }
  // The ':' is a placeholder: appendDateFormat writes TimeSeparator in its place.
  s.ShortTimeFormat = prefix + hourFormat + ":mm" + postfix;
  s.LongTimeFormat = prefix + hourFormat + ":mm:ss" + postfix;
  s.ListSeparator = localeChar(locale, LOCALE_SLIST, s.ListSeparator);
}

// Takes the calling thread's locale. A later call overwrites FormatSettings, and with it what the
// single-name references show.
void GetFormatSettings() { GetLocaleFormatSettings(GetThreadLocale(), FormatSettings); }

namespace {
void initSysLocale() {
  SysLocale.DefaultLCID = GetThreadLocale();
  SysLocale.PriLangID = PRIMARYLANGID(LANGIDFROMLCID(SysLocale.DefaultLCID));
  SysLocale.SubLangID = SUBLANGID(LANGIDFROMLCID(SysLocale.DefaultLCID));
  SysLocale.FarEast = GetSystemMetrics(SM_DBCSENABLED) != 0;
  SysLocale.MiddleEast = GetSystemMetrics(SM_MIDEASTENABLED) != 0;
}

void initPlatformId() {
  OSVERSIONINFOA info = {};
  // GetVersionExA requires the structure's size to be set before the call and fails without it.
  info.dwOSVersionInfoSize = sizeof(info);
  if (GetVersionExA(&info)) {
    Win32Platform = static_cast<Integer>(info.dwPlatformId);
    Win32MajorVersion = static_cast<Integer>(info.dwMajorVersion);
    Win32MinorVersion = static_cast<Integer>(info.dwMinorVersion);
    // Only the low 16 bits are the build number; Windows 9x repeats the version in the upper half.
    Win32BuildNumber = static_cast<Integer>(info.dwBuildNumber & 0xFFFF);
    Win32CSDVersion = info.szCSDVersion;
  }
}
}  // namespace

namespace SysUtilsUnit {
// The order matters: GetFormatSettings reaches translateDateFormat, which reads the
// SysLocale.FarEast that initSysLocale sets.
void Initialize() {
  initSysLocale();
  initPlatformId();
  GetFormatSettings();
}
void Finalize() {}
}  // namespace SysUtilsUnit

// =======================================================================================
// Strings.

std::string Trim(const std::string& s) {
  // The end index stops at b, so a string made of blanks alone gives an empty result.
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string TrimLeft(const std::string& s) {
  size_t b = 0;
  while (b < s.size() && isBlank(s[b])) ++b;
  return s.substr(b);
}

std::string TrimRight(const std::string& s) {
  size_t e = s.size();
  while (e > 0 && isBlank(s[e - 1])) --e;
  return s.substr(0, e);
}

// Changes a to z only; AnsiUpperCase is the form that follows the system's rules for other
// letters.
std::string UpperCase(const std::string& s) {
  std::string r(s);
  for (char& c : r) c = asciiUpper(c);
  return r;
}

std::string LowerCase(const std::string& s) {
  std::string r(s);
  for (char& c : r) c = asciiLower(c);
  return r;
}

std::string AnsiUpperCase(const std::string& s) {
  std::string r(s);
  // The buffer call takes a length instead of looking for a terminator, so a null character inside
  // the string does not end the conversion.
  if (!r.empty()) CharUpperBuffA(r.data(), static_cast<DWORD>(r.size()));
  return r;
}

std::string AnsiLowerCase(const std::string& s) {
  std::string r(s);
  if (!r.empty()) CharLowerBuffA(r.data(), static_cast<DWORD>(r.size()));
  return r;
}

// Bytes compare as unsigned, so 0xE9 sorts after 'z'. When one string begins the other, the length
// difference decides: "ab" against "abcd" gives -2.
Integer CompareStr(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d) return d;
  }
  return static_cast<Integer>(a.size()) - static_cast<Integer>(b.size());
}

// Folding to capitals affects the order as well as equality: '_' (95) sorts after the ASCII
// letters, which reach at most 'Z' (90).
Integer CompareText(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(asciiUpper(a[i])) - static_cast<unsigned char>(asciiUpper(b[i]));
    if (d) return d;
  }
  return static_cast<Integer>(a.size()) - static_cast<Integer>(b.size());
}

// Folding does not change a length, so strings of different size can be answered without looking
// at their characters.
bool SameText(const std::string& a, const std::string& b) { return a.size() == b.size() && CompareText(a, b) == 0; }

namespace {
Integer localeCompare(DWORD flags, const char* a, int alen, const char* b, int blen) {
  // CompareStringA answers 1, 2 or 3 for less, equal and greater, so subtracting CSTR_EQUAL (2)
  // gives -1, 0 or 1. A failed call returns 0 and comes out as -2, not as equal.
  return CompareStringA(LOCALE_USER_DEFAULT, flags, a, alen, b, blen) - CSTR_EQUAL;
}
}  // namespace

Integer AnsiCompareStr(const std::string& a, const std::string& b) {
  return localeCompare(0, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
}

Integer AnsiCompareText(const std::string& a, const std::string& b) {
  return localeCompare(NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
}

namespace {
// Letters, digits, '_' and blanks: the texts names of fields, parameters and tables nearly
// always are, and that are compared often. Most locales weigh each of these characters on its
// own, so between two such texts their equality is the plain one (ignoring ASCII case or not);
// a locale with letter groups ("ch", "aa", "dzs") weighs a group as one letter, in some of
// its case forms only, so it is asked.
constexpr char kPlainChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_ ";
// sizeof counts the terminating null, hence the - 1: 26 + 26 + 10 + 2 = 64 characters.
constexpr int kPlainCount = sizeof kPlainChars - 1;

// An empty string is plain. Punctuation or a byte from 0x80 up makes a text not plain, which sends
// its comparison to the locale.
bool plainText(const std::string& s) {
  for (unsigned char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ' '))
      return false;
  return true;
}

// A text holding every run of Order characters of Symbols once (a de Bruijn sequence).
std::string everyRun(const std::string& Symbols, int Order) {
  // Since each run occurs once, the text has k^Order characters plus Order - 1 that repeat its
  // start: 64 symbols and Order 2 give 4096 + 1 = 4097. A single sort key over it then tests all
  // the runs.
  const int k = static_cast<int>(Symbols.size());
  std::string text;
  // With Symbols "ab" and Order 2 the loop appends "a", "ab" and "b", giving "aabb"; the wrap adds
  // one more "a". The runs in "aabba" are aa, ab, bb and ba.
  std::vector<int> a(static_cast<size_t>(Order) + 1, 0);
  // The standard generation by Lyndon words, in lexicographic order.
  int t = 1;
  a[0] = -1;
  for (;;) {
    // a[1..t] is the current prenecklace of period t.
    if (Order % t == 0)
      for (int j = 1; j <= t; ++j) text += Symbols[static_cast<size_t>(a[static_cast<size_t>(j)])];
    // Next prenecklace: extend periodically to Order, then raise the last symbol below k-1.
    for (int j = t + 1; j <= Order; ++j) a[static_cast<size_t>(j)] = a[static_cast<size_t>(j - t)];
    t = Order;
    while (t > 0 && a[static_cast<size_t>(t)] == k - 1) --t;
    // t falls to 0 when all positions hold the last symbol, which is the final word of the
    // sequence.
    if (t == 0) break;
    ++a[static_cast<size_t>(t)];
  }
  text += text.substr(0, static_cast<size_t>(Order - 1));  // the runs that wrap around
  return text;
}

// The locale's sort key of Text ("" when it gives none) and its primary weights (the part
// before the first level separator).
std::string sortKey(LCID Locale, DWORD Flags, const char* Text, int Length) {
  // The first call has no buffer and returns the size needed; the second fills the key. When the
  // second fails, the key is cut to an empty string, the same answer as for a failed first call.
  const int size = LCMapStringA(Locale, LCMAP_SORTKEY | Flags, Text, Length, nullptr, 0);
  if (size <= 0) return std::string();
  std::string key(static_cast<size_t>(size), '\0');
  const int made = LCMapStringA(Locale, LCMAP_SORTKEY | Flags, Text, Length, key.data(), size);
  key.resize(made > 0 ? static_cast<size_t>(made) : 0);
  return key;
}
// When the key holds no separator, find gives npos and the whole key is returned.
std::string primaryWeights(const std::string& Key) { return Key.substr(0, Key.find('\1')); }

// Whether the user's locale weighs plain texts by their characters. The user's locale is read
// when the process starts and stays for its life, so it is asked once.
bool userLocaleComparesPlainTextByBytes() {
  // The test builds sort keys for texts of up to 17578 characters (26^3 + 2), far more work than a
  // comparison, so its answer is kept in a static.
  static const bool plain = PlainTextComparesByBytes(GetUserDefaultLCID());
  return plain;
}
}  // namespace

// Returns true only when three tests pass: each plain character has a primary weight, single
// characters compare as their bytes do, and a text with all the runs weighs the same as its
// characters joined. False is the cautious answer, since AnsiSameStr and AnsiSameText then ask the
// locale.
bool PlainTextComparesByBytes(LCID Locale) {
  std::string blind[kPlainCount], exact[kPlainCount], blindPrimary[kPlainCount];
  for (int i = 0; i < kPlainCount; ++i) {
    blind[i] = sortKey(Locale, NORM_IGNORECASE, kPlainChars + i, 1);
    exact[i] = sortKey(Locale, 0, kPlainChars + i, 1);
    blindPrimary[i] = primaryWeights(blind[i]);
    if (blindPrimary[i].empty()) return false;  // a character the locale ignores
  }
  // One by one, the characters are told apart as bytes are, and alike when only their case differs.
  for (int i = 0; i < kPlainCount; ++i)
    for (int j = i + 1; j < kPlainCount; ++j) {
      if (exact[i] == exact[j]) return false;
      const bool sameLetter = asciiUpper(kPlainChars[i]) == asciiUpper(kPlainChars[j]);
      // With case ignored, 'a' and 'A' must have equal keys and 'a' and 'b' different ones. A
      // deviation either way would make SameText disagree with the locale.
      if ((blind[i] == blind[j]) != sameLetter) return false;
    }
  // No run of two characters, and no run of three letters of one case, weighs otherwise than its
  // characters one by one: the locale groups no letters (the groups of a locale come in
  // lower case and in capitals, of two or three letters).
  static const std::string runs[] = {everyRun(kPlainChars, 2), everyRun("abcdefghijklmnopqrstuvwxyz", 3),
                                     everyRun("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3)};
  for (const std::string& run : runs) {
    std::string expected;
    // The weights the run would have if each character stood alone. Where the locale takes "ch" as
    // one letter, its key holds one weight in place of these two, and the comparison below fails.
    for (char c : run) expected += blindPrimary[std::strchr(kPlainChars, c) - kPlainChars];
    if (primaryWeights(sortKey(Locale, NORM_IGNORECASE, run.data(), static_cast<int>(run.size()))) != expected)
      return false;
  }
  return true;
}

// A text always equals itself; two different plain texts are answered without the locale where
// it weighs them by their characters.
bool AnsiSameStr(const std::string& a, const std::string& b) {
  // Bytes are compared first because equal texts need no locale at all. Mixed pairs, where only
  // one text is plain, go straight to the locale.
  if (plainText(a) && plainText(b)) {
    if (a == b) return true;
    // At this point the bytes already differ, so in a locale that weighs plain text by its
    // characters the answer can only be false.
    if (userLocaleComparesPlainTextByBytes()) return false;
  }
  return AnsiCompareStr(a, b) == 0;
}

bool AnsiSameText(const std::string& a, const std::string& b) {
  if (plainText(a) && plainText(b)) {
    if (a == b) return true;
    // SameText folds ASCII letters only, which is enough here: plain text has no other letters.
    if (userLocaleComparesPlainTextByBytes()) return SameText(a, b);
  }
  return AnsiCompareText(a, b) == 0;
}
// A byte search does for a single-byte code page, where no byte is half of a character.
Integer AnsiPos(const std::string& sub, const std::string& s) { return Pos(sub, s); }

// A length of -1 makes CompareStringA read up to the terminating null; a null pointer compares as
// an empty string.
Integer AnsiStrComp(const char* a, const char* b) { return localeCompare(0, a ? a : "", -1, b ? b : "", -1); }
Integer AnsiStrIComp(const char* a, const char* b) {
  return localeCompare(NORM_IGNORECASE, a ? a : "", -1, b ? b : "", -1);
}

namespace {
// Stops at maxLen even when no null has come, so a buffer without a terminator is not read beyond
// that. A null pointer has length 0.
int boundedLen(const char* s, Cardinal maxLen) {
  Cardinal n = 0;
  if (s)
    while (n < maxLen && s[n]) ++n;
  return static_cast<int>(n);
}
}  // namespace

Integer AnsiStrLComp(const char* a, const char* b, Cardinal maxLen) {
  return localeCompare(0, a ? a : "", boundedLen(a, maxLen), b ? b : "", boundedLen(b, maxLen));
}

Integer AnsiStrLIComp(const char* a, const char* b, Cardinal maxLen) {
  return localeCompare(NORM_IGNORECASE, a ? a : "", boundedLen(a, maxLen), b ? b : "", boundedLen(b, maxLen));
}

char* AnsiStrScan(const char* s, char c) { return StrScan(s, c); }
char* AnsiStrRScan(const char* s, char c) { return StrRScan(s, c); }

char* AnsiLastChar(const std::string& s) {
  // The pointer leads into the buffer of s, so it holds only as long as s is neither changed nor
  // destroyed; do not pass a temporary and keep the result.
  return s.empty() ? nullptr : const_cast<char*>(s.data() + s.size() - 1);
}

char* AnsiStrLastChar(const char* s) {
  if (!s || !*s) return nullptr;
  return const_cast<char*>(s + std::strlen(s) - 1);
}

std::string StringReplace(const std::string& s, const std::string& oldPattern, const std::string& newPattern,
                          TReplaceFlags flags) {
  // find would report an empty pattern at each position without from moving on, so replacing all
  // would not end.
  if (oldPattern.empty()) return s;
  // Case folding keeps every character in place (single-byte code page), so positions in the
  // folded copy are positions in s.
  const bool ignoreCase = flags.Contains(rfIgnoreCase);
  // The search runs on the folded copies, but the result is built from s, so the text between
  // matches keeps its own case.
  const std::string hay = ignoreCase ? AnsiUpperCase(s) : s;
  const std::string needle = ignoreCase ? AnsiUpperCase(oldPattern) : oldPattern;
  std::string result;
  size_t from = 0;
  for (;;) {
    size_t at = hay.find(needle, from);
    if (at == std::string::npos) break;
    result.append(s, from, at - from);
    result += newPattern;
    // Goes on behind the match in the source, and newPattern is added only to the result, so
    // inserted text is not searched again: replacing all "a" by "aa" in "aba" gives "aabaa".
    from = at + needle.size();
    if (!flags.Contains(rfReplaceAll)) break;
  }
  result.append(s, from, std::string::npos);
  return result;
}

std::string QuotedStr(const std::string& s) { return AnsiQuotedStr(s, '\''); }

// Doubles each quote inside the text, the form AnsiExtractQuotedStr reads back: it's becomes
// 'it''s' with the single quote.
std::string AnsiQuotedStr(const std::string& s, char quote) {
  std::string r(1, quote);
  for (char c : s) {
    r += c;
    if (c == quote) r += c;
  }
  r += quote;
  return r;
}

// src is a cursor: on return it points behind the closing quote, so the caller can go on parsing
// there. When the text does not begin with quote, src stays where it was and the result is empty.
std::string AnsiExtractQuotedStr(const char*& src, char quote) {
  if (!src || *src != quote) return "";
  const char* p = src + 1;
  std::string r;
  while (*p) {
    if (*p == quote) {
      if (p[1] != quote) {
        ++p;  // the closing quote
        src = p;
        return r;
      }
      ++p;  // a doubled quote stands for one
    }
    r += *p++;
  }
  src = p;  // unterminated: everything to the end
  return r;
}

std::string AnsiDequotedStr(const std::string& s, char quote) {
  const char* p = s.c_str();
  std::string r = AnsiExtractQuotedStr(p, quote);
  // Text without an opening quote gives an empty string from the extraction and is handed back as
  // it came.
  return r.empty() ? s : r;
}

bool IsValidIdent(const std::string& ident) {
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  // A digit may follow but not lead: "A1" is accepted and "1A" is not. The letters are the ASCII
  // ones, without accents.
  if (ident.empty() || !alpha(ident[0])) return false;
  for (char c : ident)
    if (!alpha(c) && !isDigit(c)) return false;
  return true;
}

std::string AdjustLineBreaks(const std::string& s) {
  // A lone LF, a lone CR and a CR LF pair each become one CR LF, so text already in that form does
  // not change, and an empty line between two breaks is kept.
  std::string r;
  r.reserve(s.size() + s.size() / 16);
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\n') {
      r += "\r\n";
    } else if (c == '\r') {
      r += "\r\n";
      // Skips the LF of a pair, which would otherwise be turned into a second line break.
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      r += c;
    }
  }
  return r;
}

// Scans from the end and gives a 1-based position, or 0 when there is none. The path functions
// build on it: for C:\a with the path and drive delimiters the answer is 3.
Integer LastDelimiter(const std::string& delimiters, const std::string& s) {
  for (size_t i = s.size(); i > 0; --i)
    if (delimiters.find(s[i - 1]) != std::string::npos) return static_cast<Integer>(i);
  return 0;
}

bool IsDelimiter(const std::string& delimiters, const std::string& s, Integer index) {
  // Position 0 or one past the end is not a delimiter, so s[index - 1] stays within the string.
  if (index < 1 || index > static_cast<Integer>(s.size())) return false;
  return delimiters.find(s[index - 1]) != std::string::npos;
}

// Every byte is reported as a whole character, whatever the arguments; double-byte code pages are
// not told apart.
TMbcsByteType ByteType(const std::string&, Integer) { return mbSingleByte; }
TMbcsByteType StrByteType(const char*, Cardinal) { return mbSingleByte; }

// ---------------------------------------------------------------------------------------
// Null-terminated strings. StrAlloc keeps the block size in front of the characters, so
// StrDispose can free what StrNew/StrAlloc made.

char* StrAlloc(Cardinal size) {
  // The pointer handed out lies sizeof(Cardinal) bytes into the block, so it has to be freed with
  // StrDispose; delete[] on it would get the wrong address. size includes the terminating null, as
  // the call in StrNew shows.
  char* block = new char[size + sizeof(Cardinal)];
  std::memcpy(block, &size, sizeof(Cardinal));
  char* p = block + sizeof(Cardinal);
  if (size) p[0] = '\0';
  return p;
}

void StrDispose(char* s) {
  // Steps back over the stored size to the start of the block. Only pointers from StrAlloc or
  // StrNew may come here; null is ignored.
  if (s) delete[] (s - sizeof(Cardinal));
}

char* StrNew(const char* s) {
  // An empty string gives null just as a null pointer does, so a caller has to expect null.
  // StrPas, StrLen and StrDispose accept it.
  if (!s || !*s) return nullptr;
  Cardinal n = static_cast<Cardinal>(std::strlen(s)) + 1;
  char* p = StrAlloc(n);
  std::memcpy(p, s, n);
  return p;
}

Cardinal StrLen(const char* s) { return s ? static_cast<Cardinal>(std::strlen(s)) : 0; }
// s must not be null here, unlike in StrLen and StrPas.
char* StrEnd(const char* s) { return const_cast<char*>(s + std::strlen(s)); }
std::string StrPas(const char* s) { return s ? std::string(s) : std::string(); }

char* StrCopy(char* dest, const char* source) {
  // No size is checked: dest needs room for source and its null, and the two must not overlap.
  std::strcpy(dest, source);
  return dest;
}

// Copies at most maxLen characters and then writes the null, so dest needs maxLen + 1 bytes.
char* StrLCopy(char* dest, const char* source, Cardinal maxLen) {
  Cardinal n = 0;
  while (n < maxLen && source[n]) {
    dest[n] = source[n];
    ++n;
  }
  dest[n] = '\0';
  return dest;
}

char* StrPCopy(char* dest, const std::string& source) {
  // The one byte more takes the terminating null along; null characters inside source are copied
  // too.
  std::memcpy(dest, source.c_str(), source.size() + 1);
  return dest;
}

char* StrPLCopy(char* dest, const std::string& source, Cardinal maxLen) {
  return StrLCopy(dest, source.c_str(), maxLen);
}

char* StrCat(char* dest, const char* source) {
  std::strcat(dest, source);
  return dest;
}

namespace {
// Gives the difference of the first two unequal bytes, taken as unsigned. The null of the shorter
// string is such an unequal byte, so the scan stops there and does not read beyond either end.
Integer strCompare(const char* a, const char* b, Cardinal maxLen, bool foldCase) {
  for (Cardinal i = 0; i < maxLen; ++i) {
    unsigned char x = static_cast<unsigned char>(foldCase ? asciiUpper(a[i]) : a[i]);
    unsigned char y = static_cast<unsigned char>(foldCase ? asciiUpper(b[i]) : b[i]);
    if (x != y) return x - y;
    if (!x) return 0;
  }
  return 0;
}
}  // namespace

// The largest Cardinal serves as no limit; the terminating null ends the scan.
Integer StrComp(const char* a, const char* b) { return strCompare(a, b, 0xFFFFFFFFu, false); }
Integer StrIComp(const char* a, const char* b) { return strCompare(a, b, 0xFFFFFFFFu, true); }
Integer StrLComp(const char* a, const char* b, Cardinal maxLen) { return strCompare(a, b, maxLen, false); }
Integer StrLIComp(const char* a, const char* b, Cardinal maxLen) { return strCompare(a, b, maxLen, true); }

char* StrScan(const char* s, char c) {
  if (!s) return nullptr;
  for (;; ++s) {
    // The character is tested before the end of the string, so looking for '\0' finds the
    // terminator instead of giving null.
    if (*s == c) return const_cast<char*>(s);
    if (!*s) return nullptr;
  }
}

char* StrRScan(const char* s, char c) {
  if (!s) return nullptr;
  const char* found = nullptr;
  for (;; ++s) {
    // Keeps the latest match while walking on, and compares before the end test, so '\0' gives the
    // terminator here as well.
    if (*s == c) found = s;
    if (!*s) return const_cast<char*>(found);
  }
}

char* StrPos(const char* s, const char* sub) {
  // strstr finds an empty sub at the start of s; here it counts as not found, as in Pos.
  if (!s || !sub || !*sub) return nullptr;
  return const_cast<char*>(std::strstr(s, sub));
}

// Changes the characters in place and returns the same pointer, so s must be writable and not
// null.
char* StrUpper(char* s) {
  for (char* p = s; *p; ++p) *p = asciiUpper(*p);
  return s;
}

char* StrLower(char* s) {
  for (char* p = s; *p; ++p) *p = asciiLower(*p);
  return s;
}

// =======================================================================================
// Integers and booleans.

std::string IntToStr(Integer value) { return std::to_string(value); }
std::string IntToStr(Int64 value) { return std::to_string(value); }

namespace {
std::string hexDigits(UInt64 v, Integer digits) {
  static const char kHex[] = "0123456789ABCDEF";
  // Digits come out lowest first, so the padding is added behind them before the reversal: 0x2A
  // with 4 digits goes from "A2" to "A200" to "002A". A number longer than digits is not cut.
  std::string r;
  // The body runs once even for 0, which gives "0" rather than an empty string.
  do {
    r += kHex[v & 15];
    v >>= 4;
  } while (v);
  while (static_cast<Integer>(r.size()) < digits) r += '0';
  std::reverse(r.begin(), r.end());
  return r;
}

// The class library's Val for integers: leading blanks (spaces only), a sign, then decimal
// digits or hex digits after '$', "0x" or "0X"; nothing may follow. Hex numbers may use
// the full unsigned width (so "$FFFFFFFF" is -1 as an Integer); decimal ones must fit the
// signed range.
bool parseInteger(const std::string& s, int bits, Int64& out) {
  size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  bool hex = false;
  if (i < n && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Catches the empty string as well as a sign or hex prefix with nothing behind it.
  if (i >= n) return false;
  const UInt64 unsignedMax = bits == 64 ? ~UInt64(0) : 0xFFFFFFFFull;
  const UInt64 signedMax = bits == 64 ? 0x7FFFFFFFFFFFFFFFull : 0x7FFFFFFFull;
  UInt64 v = 0;
  for (; i < n; ++i) {
    char c = s[i];
    unsigned d;
    if (isDigit(c)) d = static_cast<unsigned>(c - '0');
    else if (hex && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else if (hex && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else return false;
    if (hex) {
      // Refuses the digit when the top four bits of the width are already in use. At 32 bits a
      // ninth significant digit fails, while any number of leading zeros passes.
      if (v > (unsignedMax >> 4)) return false;
      v = (v << 4) | d;
    } else {
      // At 32 bits with v = 214748364, a next digit 8 gives the limit (2147483648 - 8) / 10 =
      // 214748364 and passes; a 9 gives 214748363 and fails.
      if (v > (signedMax + 1 - d) / 10) return false;  // keeps v <= signedMax + 1
      v = v * 10 + d;
    }
  }
  // The loop lets 2147483648 through for either sign; this keeps it for "-2147483648" and refuses
  // it without the minus.
  if (!hex && v > signedMax + (negative ? 1 : 0)) return false;
  Int64 r;
  if (hex && bits == 32) r = static_cast<Int64>(static_cast<int32_t>(static_cast<uint32_t>(v)));
  else r = static_cast<Int64>(v);
  // Negated as unsigned, because negating -2^63 as a signed value overflows.
  out = negative ? static_cast<Int64>(0 - static_cast<UInt64>(r)) : r;
  // Brings a negated hex number back to 32 bits: "-$80000000" is first -2147483648, negates to
  // 2147483648 and wraps to -2147483648 again.
  if (bits == 32) out = static_cast<int32_t>(out);
  return true;
}
}  // namespace

// Going through the unsigned type of the same width keeps -1 at eight F; widened as a signed value
// it would print sixteen.
std::string IntToHex(Integer value, Integer digits) { return hexDigits(static_cast<uint32_t>(value), digits); }
std::string IntToHex(Int64 value, Integer digits) { return hexDigits(static_cast<UInt64>(value), digits); }

// value is written only when the whole text converts, so a caller may preset it. The 32-bit limits
// were applied by parseInteger, which makes the cast exact.
bool TryStrToInt(const std::string& s, Integer& value) {
  Int64 v;
  if (!parseInteger(s, 32, v)) return false;
  value = static_cast<Integer>(v);
  return true;
}

Integer StrToInt(const std::string& s) {
  return convertOrRaise<Integer>([&](Integer& v) { return TryStrToInt(s, v); }, s, kInvalidInteger);
}

Integer StrToIntDef(const std::string& s, Integer def) {
  return convertOrDefault([&](Integer& v) { return TryStrToInt(s, v); }, def);
}

bool TryStrToInt64(const std::string& s, Int64& value) { return parseInteger(s, 64, value); }

Int64 StrToInt64(const std::string& s) {
  return convertOrRaise<Int64>([&](Int64& v) { return TryStrToInt64(s, v); }, s, kInvalidInteger);
}

Int64 StrToInt64Def(const std::string& s, Int64 def) {
  return convertOrDefault([&](Int64& v) { return TryStrToInt64(s, v); }, def);
}

std::vector<std::string> TrueBoolStrs;
std::vector<std::string> FalseBoolStrs;

namespace {
const std::vector<std::string>& boolWords(bool b) {
  static const std::vector<std::string> defTrue{"True"}, defFalse{"False"};
  // A list set by the program replaces the built-in word completely. BoolToStr writes the first
  // word of the list, while TryStrToBool accepts each of them.
  const auto& words = b ? TrueBoolStrs : FalseBoolStrs;
  if (!words.empty()) return words;
  return b ? defTrue : defFalse;
}
}  // namespace

std::string BoolToStr(bool b, bool useBoolStrs) {
  // The plain form reads back correctly: TryStrToBool takes any non-zero number, -1 included, as
  // true.
  if (!useBoolStrs) return b ? "-1" : "0";
  return boolWords(b)[0];
}

bool TryStrToBool(const std::string& s, bool& value) {
  Extended number;
  // Numbers are tried before words, so a numeric entry in TrueBoolStrs or FalseBoolStrs has no
  // effect: "0" is false and "1" is true whatever the lists say.
  if (TryStrToFloat(s, number)) {
    value = number != 0;
    return true;
  }
  // True words go first, so a word present in both lists reads as true.
  for (bool b : {true, false})
    for (const auto& word : boolWords(b))
      if (AnsiSameText(s, word)) {
        value = b;
        return true;
      }
  return false;
}

bool StrToBool(const std::string& s) {
  return convertOrRaise<bool>([&](bool& v) { return TryStrToBool(s, v); }, s, kInvalidBoolean);
}

bool StrToBoolDef(const std::string& s, bool def) {
  return convertOrDefault([&](bool& v) { return TryStrToBool(s, v); }, def);
}

// =======================================================================================
// Floating point to decimal.

namespace {
constexpr int kMaxExtendedDigits = 18;
constexpr int kMaxCurrencyDigits = 19;
// A decimals argument of this size or more switches the limit on decimal places off in
// FloatToDecimal, leaving only the precision to cut digits.
constexpr int kNoDecimalLimit = 9999;

// |x| with 18 significant digits, as the 80-bit conversion keeps them: x = 0.d1..d18 x 10^exp10.
// The exact binary value is rounded to nearest (ties to even) by to_chars, which is also
// independent of the C library's locale. x must be finite and non-zero.
void extendedDigits(long double x, char* d, int& exp10) {
  char buf[64];
  // A value a double holds exactly (nearly every one: they come from doubles) has the same
  // digits from the double's conversion, which is many times faster than the 80-bit one.
  const long double magnitude = std::fabs(x);
  const double narrow = static_cast<double>(magnitude);
  auto res = static_cast<long double>(narrow) == magnitude
                 ? std::to_chars(buf, buf + sizeof(buf), narrow, std::chars_format::scientific, kMaxExtendedDigits - 1)
                 : std::to_chars(buf, buf + sizeof(buf), magnitude, std::chars_format::scientific,
                                 kMaxExtendedDigits - 1);
  int k = 0;
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (isDigit(*p)) d[k++] = *p;
  d[k] = '\0';
  ++p;  // 'e'
  // from_chars accepts a minus sign but no plus sign, so the plus is stepped over first.
  if (p < res.ptr && *p == '+') ++p;
  int e = 0;
  std::from_chars(p, res.ptr, e);
  // to_chars writes one digit before the point and the record has none, so the exponent goes up by
  // one: 123.5 prints as 1.235e+02 and gives 1235 with exp10 = 3.
  exp10 = e + 1;
}

// Zero is a record without digits, not one holding the digit '0'; code that reads Digits[0] has to
// test this first.
bool isZeroRec(const TFloatRec& r) { return r.Digits[0] == '\0'; }
// The two ends of the SmallInt range mark INF and NAN. Exponents of finite values stay within
// about 5000 either way, so they cannot be mistaken for the marks.
bool isSpecialRec(const TFloatRec& r) {
  return r.Exponent == 0x7FFF || r.Exponent == static_cast<SmallInt>(0x8000);
}
}  // namespace

// Gives digits and an exponent that mean 0.DIGITS x 10^Exponent: 12.34 is "1234" with exponent 2.
// precision limits the significant digits and decimals the places after the point, and the tighter
// one wins. Trailing zeros are dropped; a value that rounds to nothing gives an empty record
// without a sign.
void FloatToDecimal(TFloatRec& result, const void* value, TFloatValue valueType, Integer precision,
                    Integer decimals) {
  result = TFloatRec{};
  char d[24] = {};
  int count, exp10, maxPrecision;
  if (valueType == fvCurrency) {
    Int64 v = static_cast<const Currency*>(value)->Value;
    if (v == 0) return;
    result.Negative = v < 0;
    // Taken in unsigned arithmetic, because the lowest Int64 has no positive counterpart as a
    // signed value.
    UInt64 m = v < 0 ? 0 - static_cast<UInt64>(v) : static_cast<UInt64>(v);
    std::string s = std::to_string(m);
    count = static_cast<int>(s.size());
    std::memcpy(d, s.data(), s.size());
    // The stored integer is the value times 10000, so its last four digits are decimals: 1.5 is
    // 15000 and gets exponent 1; 0.05 is 500 and gets exponent -1.
    exp10 = count - 4;
    maxPrecision = kMaxCurrencyDigits;
  } else {
    long double v = *static_cast<const Extended*>(value);
    if (std::isnan(v)) {
      result.Exponent = static_cast<SmallInt>(0x8000);
      std::strcpy(result.Digits, "NAN");
      return;
    }
    if (std::isinf(v)) {
      result.Exponent = 0x7FFF;
      result.Negative = v < 0;
      std::strcpy(result.Digits, "INF");
      return;
    }
    if (v == 0) return;  // also -0: zero has no sign
    result.Negative = v < 0;
    extendedDigits(v, d, exp10);
    count = kMaxExtendedDigits;
    maxPrecision = kMaxExtendedDigits;
  }
  int keep = std::clamp(precision, 1, maxPrecision);
  // Digits before the point plus the decimals wanted: 12.345 with 2 decimals keeps 2 + 2 = 4. A
  // small value can give 0: 0.005 has exponent -2, so 2 decimals keep no digit and its first digit
  // alone decides the rounding.
  if (decimals < kNoDecimalLimit) keep = std::min(keep, exp10 + decimals);
  // Below zero even the first digit lies beyond the rounding position, so the value is zero at
  // this number of decimals.
  if (keep < 0) {
    result.Negative = false;
    return;
  }
  // Round half away from zero on the decimal digits (after the binary-to-decimal rounding
  // above), as the class library does.
  bool up = keep < count && d[keep] >= '5';
  count = std::min(count, keep);
  if (up) {
    int i = count - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i >= 0) {
      ++d[i];
    } else {  // 999.. -> 1000.., or nothing kept but the first digit rounded up
      d[0] = '1';
      count = std::max(count, 1);
      for (int j = 1; j < count; ++j) d[j] = '0';
      // The number has grown by one place: 9.99 kept to two digits becomes "10" with exponent 2.
      // In the same way 0.005 with two decimals ends as "1" with exponent -1, which is 0.01.
      ++exp10;
    }
  }
  while (count > 0 && d[count - 1] == '0') --count;
  // Nothing is left, as for -0.004 with two decimals. The sign is cleared too, so no "-0.00" is
  // written.
  if (count == 0) {
    result.Negative = false;
    return;
  }
  std::memcpy(result.Digits, d, static_cast<size_t>(count));
  result.Digits[count] = '\0';
  result.Exponent = static_cast<SmallInt>(exp10);
}

namespace {
std::string specialText(const TFloatRec& r) {
  if (r.Exponent == 0x7FFF) return r.Negative ? "-INF" : "INF";
  return "NAN";
}

// minDigits pads and does not cut: 5 with two digits and a plus sign gives "+05", and 123 keeps
// its three digits.
std::string exponentText(int e, int minDigits, bool plusSign) {
  std::string digits = std::to_string(e < 0 ? -e : e);
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  return std::string(e < 0 ? "-" : (plusSign ? "+" : "")) + digits;
}

// Digit at position i of the record (0 = first significant digit); '0' outside.
char digitAt(const TFloatRec& r, int i) {
  if (i < 0) return '0';
  // Walks from the first digit because i may lie behind the terminator or even outside the array;
  // r.Digits[i] is read only once all digits up to it are known to exist.
  for (int k = 0; k <= i; ++k)
    if (r.Digits[k] == '\0') return '0';
  return r.Digits[i];
}

// A '\0' separator means the locale has none, and the digits stay ungrouped. In 1234567 a
// separator follows the 1 (six digits remain) and the 4 (three remain).
std::string groupThousands(const std::string& intPart, char separator) {
  if (!separator || intPart.size() <= 3) return intPart;
  std::string r;
  size_t n = intPart.size();
  for (size_t i = 0; i < n; ++i) {
    r += intPart[i];
    size_t remaining = n - i - 1;
    if (remaining > 0 && remaining % 3 == 0) r += separator;
  }
  return r;
}

// body comes without a sign: the pattern number picked here decides where the minus or the
// brackets go.
std::string placeCurrency(const std::string& body, bool negative, const TFormatSettings& fs) {
  return PlaceCurrencySymbol(body, fs.CurrencyString, negative ? fs.NegCurrFormat : fs.CurrencyFormat, negative);
}

// Writes one digit before the point and precision - 1 after it, padded with zeros: 1234 at
// precision 3 with two exponent digits is "1.23E+03". The record counts its exponent from in front
// of the first digit, hence the - 1; zero gets exponent 0.
std::string exponentFormat(const TFloatRec& r, int precision, int digits, const TFormatSettings& fs) {
  std::string s = r.Negative ? "-" : "";
  s += digitAt(r, 0);
  if (precision > 1) {
    s += fs.DecimalSeparator;
    for (int i = 1; i < precision; ++i) s += digitAt(r, i);
  }
  int e = isZeroRec(r) ? 0 : r.Exponent - 1;
  return s + "E" + exponentText(e, digits, true);
}

// The common path of the float and currency texts. Each format asks FloatToDecimal for its own
// kind of rounding, returns INF and NAN as words before any digit is used, and then lays out the
// digits. value must point to a Currency for fvCurrency and to an Extended otherwise.
std::string floatText(const void* value, TFloatValue type, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& fs) {
  const int maxPrecision = type == fvCurrency ? kMaxCurrencyDigits : kMaxExtendedDigits;
  // Currency has its exact digits: the precision only matters for floats.
  precision = type == fvCurrency ? maxPrecision : std::clamp(precision, 1, maxPrecision);
  TFloatRec r;
  switch (format) {
    case ffGeneral: {
      FloatToDecimal(r, value, type, precision, kNoDecimalLimit);
      if (isSpecialRec(r)) return specialText(r);
      if (isZeroRec(r)) return "0";
      digits = std::clamp(digits, 0, 4);
      const int x = r.Exponent;
      const int count = static_cast<int>(std::strlen(r.Digits));
      std::string s = r.Negative ? "-" : "";
      // Plain notation covers 0.0001 (exponent -3) up to as many integer digits as the precision.
      // With precision 15, 123456789012345 stays plain, while 10^15 has exponent 16 and becomes
      // "1E15".
      if (x <= precision && x >= -3) {
        if (x <= 0) {
          s += '0';
          s += fs.DecimalSeparator;
          // A negative exponent is the number of zeros behind the point: 0.0001234 has exponent
          // -3, so "0." is followed by "000" and the digits.
          s.append(static_cast<size_t>(-x), '0');
          s += r.Digits;
        } else {
          // Trailing zeros were removed from the record, and digitAt supplies them again: 1200 is
          // "12" with exponent 4 and comes out as "1200".
          for (int i = 0; i < x; ++i) s += digitAt(r, i);
          if (count > x) {
            s += fs.DecimalSeparator;
            s += r.Digits + x;
          }
        }
        return s;
      }
      s += r.Digits[0];
      if (count > 1) {
        s += fs.DecimalSeparator;
        s += r.Digits + 1;
      }
      return s + "E" + exponentText(x - 1, digits, false);
    }
    case ffExponent:
      FloatToDecimal(r, value, type, precision, kNoDecimalLimit);
      if (isSpecialRec(r)) return specialText(r);
      return exponentFormat(r, precision, std::clamp(digits, 0, 4), fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      digits = std::clamp(digits, 0, kMaxExtendedDigits);
      FloatToDecimal(r, value, type, precision, digits);
      if (isSpecialRec(r)) return specialText(r);
      // More integer digits than the precision holds: scientific instead.
      if (r.Exponent > precision) {
        // Reached by floats only: a Currency has at most 19 digits, four of them decimals, so its
        // exponent stays below its precision of 19.
        FloatToDecimal(r, value, type, precision, kNoDecimalLimit);
        return exponentFormat(r, precision, std::min(digits, 4), fs);
      }
      std::string intPart;
      // An exponent of 0 or below adds no digit here, and the integer part becomes a single "0".
      for (int i = 0; i < r.Exponent; ++i) intPart += digitAt(r, i);
      if (intPart.empty()) intPart = "0";
      if (format != ffFixed) intPart = groupThousands(intPart, fs.ThousandSeparator);
      std::string body = intPart;
      if (digits > 0) {
        body += fs.DecimalSeparator;
        // Positions below 0 read as '0' and give the zeros behind the point: 0.05 has exponent -1,
        // so positions -1 and 0 give "05".
        for (int i = 0; i < digits; ++i) body += digitAt(r, r.Exponent + i);
      }
      if (format == ffCurrency) return placeCurrency(body, r.Negative, fs);
      // A value rounded to zero has already lost its sign in FloatToDecimal, so it gets no minus
      // here.
      return r.Negative ? "-" + body : body;
    }
  }
  return "";
}
}  // namespace

// Writes no terminating null and returns the number of characters. The size of buffer is not
// passed in, so the caller must provide room for the whole text, separators and currency symbol
// included.
Integer FloatToText(char* buffer, const void* value, TFloatValue valueType, TFloatFormat format, Integer precision,
                    Integer digits, const TFormatSettings& settings) {
  std::string s = floatText(value, valueType, format, precision, digits, settings);
  std::memcpy(buffer, s.data(), s.size());
  return static_cast<Integer>(s.size());
}

Integer FloatToText(char* buffer, const void* value, TFloatValue valueType, TFloatFormat format, Integer precision,
                    Integer digits) {
  return FloatToText(buffer, value, valueType, format, precision, digits, FormatSettings);
}

std::string FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits,
                        const TFormatSettings& settings) {
  return floatText(&value, fvExtended, format, precision, digits, settings);
}

std::string FloatToStrF(Extended value, TFloatFormat format, Integer precision, Integer digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings);
}

std::string FloatToStr(Extended value, const TFormatSettings& settings) {
  // Fifteen digits hide the rounding noise of a double: 0.1 + 0.2 is shown as 0.3.
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

std::string FloatToStr(Extended value) { return FloatToStr(value, FormatSettings); }

std::string CurrToStr(Currency value, const TFormatSettings& settings) {
  // The precision of 0 is not used: floatText puts 19 in its place for a Currency, so the exact
  // value is shown.
  return floatText(&value, fvCurrency, ffGeneral, 0, 0, settings);
}

std::string CurrToStr(Currency value) { return CurrToStr(value, FormatSettings); }

std::string CurrToStrF(Currency value, TFloatFormat format, Integer digits, const TFormatSettings& settings) {
  return floatText(&value, fvCurrency, format, 0, digits, settings);
}

std::string CurrToStrF(Currency value, TFloatFormat format, Integer digits) {
  return CurrToStrF(value, format, digits, FormatSettings);
}

// ---------------------------------------------------------------------------------------
// Picture formats (FormatFloat, FormatCurr).

namespace {
// What a section of a picture asks for.
struct PictureSection {
  int intPlaceholders = 0;  // '0' and '#' before the decimal point
  int minIntDigits = 0;     // placeholders from the first '0' to the point
  int fracPlaceholders = 0;
  int minFracDigits = 0;  // up to the last '0' after the point
  // Set by a ',' at any place of the section outside quotes and before an exponent; its position
  // does not matter.
  bool thousands = false;
  bool scientific = false;
};

// Returns one to three sections, in the order positive, negative, zero. A ';' inside quotes
// belongs to the text, and what follows a third ';' is dropped. The quotes stay in, because the
// later passes need them.
std::vector<std::string> splitSections(const std::string& format) {
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : format) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      if (sections.size() == 3) break;
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

bool isExponentMark(const std::string& s, size_t i) {
  // An E without a sign behind it is literal text, so a word containing an e can stand in a
  // picture.
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// Counts what a section asks for without writing anything. "#,##0.0#" gives four integer
// placeholders, of which one is required, two decimals, of which one is required, and the
// thousands flag.
PictureSection analyzeSection(const std::string& s) {
  PictureSection p;
  bool beforePoint = true;
  int firstZero = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"' || c == '\'') {
      size_t close = s.find(c, i + 1);
      // Moves to the closing quote, so quoted digits and points are not counted; a quote that is
      // not closed takes in the rest of the section.
      i = close == std::string::npos ? s.size() : close;
    } else if (c == '0' || c == '#') {
      if (beforePoint) {
        if (c == '0' && firstZero < 0) firstZero = p.intPlaceholders;
        ++p.intPlaceholders;
      } else {
        ++p.fracPlaceholders;
        if (c == '0') p.minFracDigits = p.fracPlaceholders;
      }
    } else if (c == '.') {
      beforePoint = false;
    } else if (c == ',') {
      p.thousands = true;
    } else if (isExponentMark(s, i)) {
      p.scientific = true;
      break;  // the exponent's own zeros are not digit placeholders
    }
  }
  // For "#00" the first zero is found after one placeholder, so 3 - 1 = 2 digits are required and
  // 5 shows as "05".
  p.minIntDigits = firstZero < 0 ? 0 : p.intPlaceholders - firstZero;
  return p;
}

// Prepares the digits first and walks the section second, because the number of integer digits
// must be known before the first placeholder can take the surplus ones and the separators can be
// placed.
std::string applyPicture(const std::string& section, const PictureSection& p, const TFloatRec& r, int sciExponent,
                         bool minus, const TFormatSettings& fs) {
  // The digits the picture will show.
  std::string intDigits, fracDigits;
  if (p.scientific) {
    // In scientific form the placeholders are filled from the first significant digit on;
    // sciExponent has been lowered to match.
    for (int i = 0; i < p.intPlaceholders; ++i) intDigits += digitAt(r, i);
    for (int i = 0; i < p.fracPlaceholders; ++i) fracDigits += digitAt(r, p.intPlaceholders + i);
  } else {
    for (int i = 0; i < r.Exponent; ++i) intDigits += digitAt(r, i);
    if (static_cast<int>(intDigits.size()) < p.minIntDigits)
      intDigits.insert(0, static_cast<size_t>(p.minIntDigits) - intDigits.size(), '0');
    // Filled to the full width first; the next step drops zeros that only a '#' asked for. With
    // "0.0#", 1.5 goes from "50" to "5" and 2 goes from "00" to "0".
    for (int i = 0; i < p.fracPlaceholders; ++i) fracDigits += digitAt(r, r.Exponent + i);
  }
  while (static_cast<int>(fracDigits.size()) > p.minFracDigits && fracDigits.back() == '0') fracDigits.pop_back();

  std::string out = minus ? "-" : "";
  const int total = static_cast<int>(intDigits.size());
  int nextInt = 0;  // next integer digit to write
  int intSeen = 0;  // integer placeholders met so far
  int fracSeen = 0;
  bool beforePoint = true;
  const char separator = p.thousands ? fs.ThousandSeparator : '\0';
  // Writes integer digits up to (not including) index 'upTo', with thousand separators.
  auto writeInt = [&](int upTo) {
    for (; nextInt < upTo; ++nextInt) {
      out += intDigits[nextInt];
      int remaining = total - nextInt - 1;
      if (separator && remaining > 0 && remaining % 3 == 0) out += separator;
    }
  };
  for (size_t i = 0; i < section.size(); ++i) {
    char c = section[i];
    if (c == '"' || c == '\'') {
      size_t close = section.find(c, i + 1);
      if (close == std::string::npos) close = section.size();
      out.append(section, i + 1, close - i - 1);
      i = close;
    } else if ((c == '0' || c == '#') && beforePoint) {
      ++intSeen;
      // Digits beyond the placeholders all go at the first one; placeholders beyond the
      // digits (leading '#') write nothing.
      int upTo = total - (p.intPlaceholders - intSeen);
      // With "#,##0" and 1234567 the first placeholder gives 7 - 3 = 4 and writes "1,234," at
      // once; the other three add one digit each. For 5 it gives 1 - 3 = -2, and nothing is
      // written until the last placeholder.
      writeInt(upTo);
    } else if (c == '0' || c == '#') {
      if (fracSeen < static_cast<int>(fracDigits.size())) out += fracDigits[fracSeen];
      ++fracSeen;
    } else if (c == '.' && beforePoint) {
      beforePoint = false;
      // Writes what is still left of the integer part, which matters for a picture like ".00" that
      // has no placeholder in front of the point.
      writeInt(total);
      // No decimals left means no point either: "0.##" shows 3 as "3".
      if (!fracDigits.empty()) out += fs.DecimalSeparator;
    } else if (c == ',') {
      // thousands flag only
    } else if (isExponentMark(section, i)) {
      writeInt(total);
      out += c;
      const bool plus = section[i + 1] == '+';
      i += 2;
      int zeros = 0;
      while (i < section.size() && section[i] == '0') {
        ++zeros;
        ++i;
      }
      // Goes back to the last character of the exponent, because the for loop moves i on by
      // itself.
      --i;
      out += exponentText(sciExponent, std::min(zeros, 4), plus);
      beforePoint = false;
    } else {
      out += c;
    }
  }
  return out;
}

// Chooses the section, rounds the value for it and hands the digits to applyPicture. The general
// format with 15 digits steps in for NaN and infinities, an empty picture, an empty chosen
// section, and numbers of more than 18 integer digits.
std::string formatPicture(const std::string& format, const void* value, TFloatValue type,
                          const TFormatSettings& fs) {
  bool negative;
  if (type == fvCurrency) {
    negative = static_cast<const Currency*>(value)->Value < 0;
  } else {
    long double v = *static_cast<const Extended*>(value);
    if (std::isnan(v) || std::isinf(v)) return floatText(value, type, ffGeneral, 15, 0, fs);
    negative = v < 0;
  }
  std::vector<std::string> sections = splitSections(format);
  if (sections[0].empty() && sections.size() == 1) return floatText(value, type, ffGeneral, 15, 0, fs);

  size_t chosen = 0;
  // An empty second section is passed over, and the first one shows the value with a leading '-'.
  if (negative && sections.size() >= 2 && !sections[1].empty()) chosen = 1;
  const int precision = type == fvCurrency ? kMaxCurrencyDigits : 15;

  auto round = [&](const PictureSection& p, TFloatRec& r, int& sciExponent) {
    if (p.scientific) {
      int digits = std::clamp(p.intPlaceholders + p.fracPlaceholders, 1, kMaxExtendedDigits);
      FloatToDecimal(r, value, type, digits, kNoDecimalLimit);
      // All integer placeholders are filled, so the exponent drops by their number: 12345 with
      // "00.0E+0" rounds to "123" with exponent 5 and shows as 12.3E+3.
      sciExponent = isZeroRec(r) ? 0 : r.Exponent - p.intPlaceholders;
    } else {
      FloatToDecimal(r, value, type, precision, p.fracPlaceholders);
      sciExponent = 0;
    }
  };

  PictureSection p = analyzeSection(sections[chosen]);
  TFloatRec r;
  int sciExponent;
  round(p, r, sciExponent);
  if (!p.scientific && r.Exponent > 18) return floatText(value, type, ffGeneral, 15, 0, fs);
  // Tests the rounded digits and not the value, so -0.001 with "0.00;(0.00);nil" shows nil.
  if (isZeroRec(r) && sections.size() >= 3 && !sections[2].empty()) {
    chosen = 2;
    p = analyzeSection(sections[2]);
    r = TFloatRec{};
    sciExponent = 0;
  }
  if (sections[chosen].empty()) return floatText(value, type, ffGeneral, 15, 0, fs);
  // The negative section shows the value without its sign; the others get a leading '-'.
  bool minus = chosen == 0 && r.Negative && !isZeroRec(r);
  return applyPicture(sections[chosen], p, r, sciExponent, minus, fs);
}
}  // namespace

std::string FormatFloat(const std::string& format, Extended value, const TFormatSettings& settings) {
  return formatPicture(format, &value, fvExtended, settings);
}

std::string FormatFloat(const std::string& format, Extended value) {
  return FormatFloat(format, value, FormatSettings);
}

std::string FormatCurr(const std::string& format, Currency value, const TFormatSettings& settings) {
  return formatPicture(format, &value, fvCurrency, settings);
}

std::string FormatCurr(const std::string& format, Currency value) { return FormatCurr(format, value, FormatSettings); }

// ---------------------------------------------------------------------------------------
// Text to float.

namespace {
// The class library's number syntax: blanks, sign, digits with the decimal separator,
// optional exponent, blanks. On success 'mantissa' holds the digits (point removed) and
// 'exponent' the power of ten to apply to them, so the value is [-]mantissa x 10^exponent.
bool scanFloat(const char* text, char decimalSeparator, bool& negative, std::string& mantissa, Int64& exponent) {
  if (!text) return false;
  const char* p = text;
  while (*p == ' ') ++p;
  negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  mantissa.clear();
  exponent = 0;
  bool anyDigit = false;
  while (isDigit(*p)) {
    mantissa += *p++;
    anyDigit = true;
  }
  // The second test is needed for a separator of '\0': it would match the terminator, and the scan
  // would run past the end of the text.
  if (*p == decimalSeparator && decimalSeparator) {
    ++p;
    while (isDigit(*p)) {
      mantissa += *p++;
      // Each decimal lowers the exponent by one: "12.34" gives the mantissa 1234 and the exponent
      // -2.
      --exponent;
      anyDigit = true;
    }
  }
  // One digit on either side of the point is enough: "5." and ".5" are numbers, "." and "-" are
  // not.
  if (!anyDigit) return false;
  if (*p == 'E' || *p == 'e') {
    ++p;
    bool expNegative = false;
    if (*p == '+' || *p == '-') expNegative = *p++ == '-';
    if (!isDigit(*p)) return false;
    Int64 e = 0;
    while (isDigit(*p)) {
      if (e < 100000) e = e * 10 + (*p - '0');  // far beyond any representable value
      ++p;
    }
    exponent += expNegative ? -e : e;
  }
  while (*p == ' ') ++p;
  // Anything left over makes the text invalid, so thousands separators are not accepted.
  if (*p) return false;
  // Leading zeros carry no value; an all-zero mantissa is zero.
  size_t nz = mantissa.find_first_not_of('0');
  if (nz == std::string::npos) mantissa = "0";
  else mantissa.erase(0, nz);
  return true;
}

// mantissa x 10^exponent as a long double, correctly rounded; false on overflow.
bool decimalToExtended(const std::string& mantissa, Int64 exponent, long double& out) {
  // Has to come before the range test: "0E9999" would have magnitude 10000 and be refused as an
  // overflow, although its value is zero.
  if (mantissa == "0") {
    out = 0;
    return true;
  }
  // Value magnitude is about 10^(digits + exponent): decide the out-of-range cases first.
  const Int64 magnitude = static_cast<Int64>(mantissa.size()) + exponent;
  // The largest 80-bit value is about 1.19E4932. "1E4932" has magnitude 1 + 4932 = 4933 and may
  // still fit, so only numbers above that are refused unseen.
  if (magnitude > 4933) return false;
  // Numbers this small lie below half of the smallest 80-bit value and round to zero, which is a
  // valid result and not an error.
  if (magnitude < -4952) {
    out = 0;
    return true;
  }
  std::string text = mantissa + "e" + std::to_string(exponent);
  long double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars reports too large and too small with the same code; the sign of the magnitude tells
  // them apart.
  if (res.ec == std::errc::result_out_of_range) {
    if (magnitude < 0) {
      out = 0;
      return true;
    }
    return false;
  }
  if (res.ec != std::errc() || std::isinf(v)) return false;
  out = v;
  return true;
}
}  // namespace

// value must point to a Currency when valueType is fvCurrency and to an Extended otherwise, since
// nothing else tells the two apart. It is written only on success.
bool TextToFloat(const char* text, void* value, TFloatValue valueType, const TFormatSettings& settings) {
  bool negative;
  std::string mantissa;
  Int64 exponent;
  if (!scanFloat(text, settings.DecimalSeparator, negative, mantissa, exponent)) return false;
  if (valueType == fvCurrency) {
    // Scale by 10^4 in decimal, so the only rounding is the final one to an integer.
    long double scaled;
    if (!decimalToExtended(mantissa, exponent + 4, scaled)) return false;
    if (negative) scaled = -scaled;
    long double r = std::rintl(scaled);  // half to even, as the FPU stores it
    if (r < kInt64Low || r >= kInt64High) return false;
    *static_cast<Currency*>(value) = Currency::FromScaled(static_cast<Int64>(r));
    return true;
  }
  long double v;
  if (!decimalToExtended(mantissa, exponent, v)) return false;
  *static_cast<Extended*>(value) = negative ? -v : v;
  return true;
}

bool TextToFloat(const char* text, void* value, TFloatValue valueType) {
  return TextToFloat(text, value, valueType, FormatSettings);
}

// With fvCurrency the text goes through a Currency first, so the value given back is rounded to
// four decimals and limited to the range of that type.
bool TextToFloat(const char* text, Extended& value, TFloatValue valueType, const TFormatSettings& settings) {
  if (valueType == fvCurrency) {
    Currency c;
    if (!TextToFloat(text, static_cast<void*>(&c), fvCurrency, settings)) return false;
    value = c.ToExtended();
    return true;
  }
  return TextToFloat(text, static_cast<void*>(&value), fvExtended, settings);
}

bool TextToFloat(const char* text, Extended& value, TFloatValue valueType) {
  return TextToFloat(text, value, valueType, FormatSettings);
}

bool TryStrToFloat(const std::string& s, Extended& value, const TFormatSettings& settings) {
  return TextToFloat(s.c_str(), static_cast<void*>(&value), fvExtended, settings);
}

bool TryStrToFloat(const std::string& s, Extended& value) { return TryStrToFloat(s, value, FormatSettings); }

bool TryStrToFloat(const std::string& s, double& value, const TFormatSettings& settings) {
  Extended v;
  // A number that fits the 80-bit type but no double, such as 1E400, is refused instead of turning
  // into infinity.
  if (!TryStrToFloat(s, v, settings) || std::fabs(v) > DBL_MAX) return false;
  value = static_cast<double>(v);
  return true;
}

bool TryStrToFloat(const std::string& s, double& value) { return TryStrToFloat(s, value, FormatSettings); }

Extended StrToFloat(const std::string& s, const TFormatSettings& settings) {
  return convertOrRaise<Extended>([&](Extended& v) { return TryStrToFloat(s, v, settings); }, s, kInvalidFloat);
}

Extended StrToFloat(const std::string& s) { return StrToFloat(s, FormatSettings); }

Extended StrToFloatDef(const std::string& s, Extended def, const TFormatSettings& settings) {
  return convertOrDefault([&](Extended& v) { return TryStrToFloat(s, v, settings); }, def);
}

Extended StrToFloatDef(const std::string& s, Extended def) { return StrToFloatDef(s, def, FormatSettings); }

bool TryStrToCurr(const std::string& s, Currency& value, const TFormatSettings& settings) {
  return TextToFloat(s.c_str(), static_cast<void*>(&value), fvCurrency, settings);
}

bool TryStrToCurr(const std::string& s, Currency& value) { return TryStrToCurr(s, value, FormatSettings); }

Currency StrToCurr(const std::string& s, const TFormatSettings& settings) {
  return convertOrRaise<Currency>([&](Currency& v) { return TryStrToCurr(s, v, settings); }, s, kInvalidFloat);
}

Currency StrToCurr(const std::string& s) { return StrToCurr(s, FormatSettings); }

Currency StrToCurrDef(const std::string& s, Currency def, const TFormatSettings& settings) {
  return convertOrDefault([&](Currency& v) { return TryStrToCurr(s, v, settings); }, def);
}

Currency StrToCurrDef(const std::string& s, Currency def) { return StrToCurrDef(s, def, FormatSettings); }

// A Currency is an Int64 counting ten-thousandths, so the scaled value must fit Int64: about 922
// trillion either way. Outside that, and for NaN, result is left alone.
bool TryFloatToCurr(Extended value, Currency& result) {
  long double scaled = value * 10000.0L;
  if (std::isnan(scaled)) return false;
  // rintl rounds as nearbyintl does (the current mode: half to even) but leaves the floating
  // point environment alone instead of saving and restoring it, which made this conversion,
  // done for every currency value a table loads, several times slower. Nothing here reads the
  // inexact flag it may raise.
  long double r = std::rintl(scaled);
  if (r < kInt64Low || r >= kInt64High) return false;
  result = Currency::FromScaled(static_cast<Int64>(r));
  return true;
}

Currency FloatToCurr(Extended value) {
  Currency c;
  if (!TryFloatToCurr(value, c)) ConvertErrorFmt(kInvalidCurrency, {FloatToStr(value)});
  return c;
}

// =======================================================================================
// Format.

TVarRec TVarRec::VariantArg(std::string text) {
  // A variant carries its text and, when it has one, its number: %s takes the text and the numeric
  // specifiers take the number. With vnNone they try to parse the text instead.
  TVarRec r;
  r.VType = vtVariant;
  r.VAnsiString = std::move(text);
  r.VVariantNumber = vnNone;
  return r;
}

TVarRec TVarRec::VariantArg(std::string text, Int64 integral) {
  TVarRec r = VariantArg(std::move(text));
  r.VInt64 = integral;
  r.VVariantNumber = vnIntegral;
  return r;
}

TVarRec TVarRec::VariantArg(std::string text, Extended number) {
  TVarRec r = VariantArg(std::move(text));
  r.VExtended = number;
  r.VVariantNumber = vnFloat;
  return r;
}

namespace {
// The argument as an integer, for %d %u %x and '*'; false when it is not one.
bool integralArg(const TVarRec& a, const TFormatSettings& fs, Int64& v) {
  switch (a.VType) {
    case TVarRec::vtInteger: v = a.VInteger; return true;
    case TVarRec::vtInt64: v = a.VInt64; return true;
    case TVarRec::vtVariant:
      if (a.VVariantNumber == TVarRec::vnIntegral) {
        v = a.VInt64;
        return true;
      }
      if (a.VVariantNumber == TVarRec::vnFloat) {  // a variant converts with Round
        // Tested before Round, which would raise EInvalidOp; returning false lets Format raise its
        // own EConvertError.
        if (std::isnan(a.VExtended) || std::fabs(a.VExtended) >= kInt64High) return false;
        v = Round(a.VExtended);
        return true;
      }
      return TryStrToInt64(a.VAnsiString, v);
    default: return false;
  }
}

// The argument as a float (or as Currency when it is one), for %e %f %g %n %m.
bool floatArg(const TVarRec& a, const TFormatSettings& fs, Extended& v, bool& isCurrency, Currency& c) {
  // Tells the caller which output was filled: c when it is true, v when it is false.
  isCurrency = false;
  switch (a.VType) {
    case TVarRec::vtExtended: v = a.VExtended; return true;
    case TVarRec::vtCurrency:
      isCurrency = true;
      c = a.VCurrency();
      return true;
    case TVarRec::vtVariant:
      if (a.VVariantNumber == TVarRec::vnFloat) v = a.VExtended;
      else if (a.VVariantNumber == TVarRec::vnIntegral) v = static_cast<Extended>(a.VInt64);
      else return TryStrToFloat(a.VAnsiString, v, fs);
      return true;
    default: return false;
  }
}

// Numbers are not accepted for %s, apart from variants, which bring their text along.
bool stringArg(const TVarRec& a, std::string& s) {
  switch (a.VType) {
    case TVarRec::vtAnsiString:
    case TVarRec::vtPChar:
    case TVarRec::vtString:
    case TVarRec::vtWideString:
    case TVarRec::vtVariant: s = a.VAnsiString; return true;
    case TVarRec::vtChar: s.assign(1, a.VChar); return true;
    default: return false;
  }
}

// Pads with zeros and does not cut: "42" at precision 5 is "00042". For %d the sign is put in
// front afterwards and does not count.
std::string padDigits(std::string digits, int precision) {
  if (static_cast<int>(digits.size()) < precision) digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
  return digits;
}
}  // namespace

// Reads specifiers of the form %[index:][-][width][.precision]type. Each one takes an argument,
// and each '*' takes one more; surplus arguments are ignored. A missing argument, a wrong type or
// an unknown specifier raises EConvertError.
std::string Format(const std::string& format, const std::vector<TVarRec>& args, const TFormatSettings& fs) {
  auto fail = [&format]() { throw EConvertError("Format '" + format + "' invalid or incompatible with argument"); };
  std::string out;
  const size_t n = format.size();
  size_t i = 0;
  size_t argIndex = 0;
  auto nextArg = [&]() -> const TVarRec& {
    if (argIndex >= args.size()) fail();
    return args[argIndex++];
  };
  // Digits, or '*' taking the next argument (an integer).
  auto readNumber = [&](int& v) -> bool {
    if (i < n && format[i] == '*') {
      ++i;
      Int64 x;
      const TVarRec& a = nextArg();
      if (!integralArg(a, fs, x)) fail();
      // The limits leave a margin to the range of int, so the width and precision arithmetic that
      // follows cannot overflow.
      v = static_cast<int>(std::clamp<Int64>(x, -0x7FFFFFF, 0x7FFFFFF));
      return true;
    }
    if (i < n && isDigit(format[i])) {
      Int64 x = 0;
      while (i < n && isDigit(format[i])) {
        // Beyond the limit the digits are still consumed but no longer counted, so a long row of
        // digits cannot overflow x.
        if (x < 0x7FFFFFF) x = x * 10 + (format[i] - '0');
        ++i;
      }
      v = static_cast<int>(std::min<Int64>(x, 0x7FFFFFF));
      return true;
    }
    return false;
  };

  while (i < n) {
    char c = format[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i >= n) fail();
    if (format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    int number = 0;
    bool haveNumber = readNumber(number);
    // A ':' shows that the number was an argument index and not a width. "%1:s" takes the second
    // argument, since indexes count from 0, and the specifiers after it go on from there.
    if (i < n && format[i] == ':') {
      argIndex = haveNumber && number > 0 ? static_cast<size_t>(number) : 0;
      ++i;
      haveNumber = false;
    }
    bool leftJustify = false;
    // A number already read and not followed by ':' is the width itself, so a minus sign is looked
    // for only when there is none.
    if (!haveNumber) {
      if (i < n && format[i] == '-') {
        leftJustify = true;
        ++i;
      }
      haveNumber = readNumber(number);
    }
    // A negative number can come only from a '*' argument and counts as no width.
    int width = haveNumber ? std::max(number, 0) : 0;
    int precision = -1;
    if (i < n && format[i] == '.') {
      ++i;
      // A '.' with no number means precision 0. A negative precision from '*' acts as if none had
      // been given.
      if (!readNumber(precision)) precision = 0;
    }
    if (i >= n) fail();
    const char type = asciiUpper(format[i++]);
    // Taken after the '*' arguments, so the order in args is width, precision, value.
    const TVarRec& arg = nextArg();
    std::string text;
    switch (type) {
      case 'D': {
        Int64 v;
        if (!integralArg(arg, fs, v)) fail();
        // Works on the magnitude as unsigned, so the lowest Int64 converts too. The minus goes
        // before the padding: %.4d of -42 gives -0042.
        UInt64 magnitude = v < 0 ? 0 - static_cast<UInt64>(v) : static_cast<UInt64>(v);
        text = (v < 0 ? "-" : "") + padDigits(std::to_string(magnitude), precision);
        break;
      }
      case 'U':
      case 'X': {
        Int64 v;
        if (!integralArg(arg, fs, v)) fail();
        // An Integer argument is taken as the 32-bit unsigned value of its bits.
        bool narrow = arg.VType == TVarRec::vtInteger ||
                      (arg.VType == TVarRec::vtVariant && v >= INT32_MIN && v <= INT32_MAX);
        // The width of the argument shows for negative numbers: -1 prints with %u as 4294967295
        // from an Integer and as 18446744073709551615 from an Int64.
        UInt64 u = narrow ? static_cast<uint32_t>(v) : static_cast<UInt64>(v);
        text = padDigits(type == 'U' ? std::to_string(u) : hexDigits(u, 0), precision);
        break;
      }
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M': {
        Extended v = 0;
        bool isCurrency;
        Currency c;
        if (!floatArg(arg, fs, v, isCurrency, c)) fail();
        // floatText takes an untyped pointer, so kind has to name the type that value really
        // points to.
        const void* value = isCurrency ? static_cast<const void*>(&c) : static_cast<const void*>(&v);
        TFloatValue kind = isCurrency ? fvCurrency : fvExtended;
        // The precision means significant digits for %e and %g, 15 by default, but decimal places
        // for %f, %n and %m, where the default is 2 or, for %m, CurrencyDecimals.
        switch (type) {
          case 'E': text = floatText(value, kind, ffExponent, precision < 0 ? 15 : precision, 3, fs); break;
          case 'F': text = floatText(value, kind, ffFixed, kMaxExtendedDigits, precision < 0 ? 2 : precision, fs); break;
          case 'G': text = floatText(value, kind, ffGeneral, precision < 0 ? 15 : precision, 3, fs); break;
          case 'N': text = floatText(value, kind, ffNumber, kMaxExtendedDigits, precision < 0 ? 2 : precision, fs); break;
          default:
            text = floatText(value, kind, ffCurrency, kMaxExtendedDigits,
                             precision < 0 ? fs.CurrencyDecimals : precision, fs);
        }
        break;
      }
      case 'P': {
        const void* p = nullptr;
        if (arg.VType == TVarRec::vtPointer) p = arg.VPointer;
        else if (arg.VType == TVarRec::vtObject) p = arg.VObject;
        else if (arg.VType == TVarRec::vtClass) p = arg.VClass;
        else fail();
        // Pointers are 64-bit here: 16 digits where the 32-bit original wrote 8.
        text = hexDigits(reinterpret_cast<uintptr_t>(p), 16);
        break;
      }
      case 'S': {
        if (!stringArg(arg, text)) fail();
        // For strings the precision is a maximum length: %.3s of "abcdef" gives "abc".
        if (precision >= 0 && static_cast<size_t>(precision) < text.size()) text.resize(static_cast<size_t>(precision));
        break;
      }
      default: fail();
    }
    // The width only pads; a longer text is kept whole.
    if (static_cast<int>(text.size()) < width) {
      std::string pad(static_cast<size_t>(width) - text.size(), ' ');
      text = leftJustify ? text + pad : pad + text;
    }
    out += text;
  }
  return out;
}

std::string Format(const std::string& format, const std::vector<TVarRec>& args) {
  return Format(format, args, FormatSettings);
}

void FmtStr(std::string& result, const std::string& format, const std::vector<TVarRec>& args) {
  result = Format(format, args);
}

// =======================================================================================
// Dates and times.

const TDayTable MonthDays[2] = {{{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}},
                                {{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}}};

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
  // Years outside 1 to 9999 are refused; date is written only when all three parts are valid.
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  const TDayTable& table = MonthDays[IsLeapYear(year)];
  if (day < 1 || day > table[month]) return false;
  Integer days = day;
  for (Integer m = 1; m < month; ++m) days += table[m];
  Integer y = year - 1;
  // Counts 1 January of year 1 as day 1. For 1 March 2000, days is 1 + 31 + 29 = 61 and y is 1999,
  // so 729635 + 499 - 19 + 4 + 61 = 730180, from which DateDelta is taken to get the TDateTime
  // day.
  date = static_cast<TDateTime>(y * 365 + y / 4 - y / 100 + y / 400 + days - DateDelta);
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) ConvertError("Invalid argument to date encode");
  return d;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
  if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
  // A time is a fraction of a day: 06:00 is a quarter of the milliseconds of a day and gives 0.25.
  time = static_cast<TDateTime>(hour * 3600000 + min * 60000 + sec * 1000 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, t)) ConvertError("Invalid argument to time encode");
  return t;
}

TTimeStamp DateTimeToTimeStamp(TDateTime dateTime) {
  // Milliseconds, rounded; the time of day counts forward from midnight even for negative
  // values, whose whole part is the day (truncated toward zero).
  Int64 ms = Round(static_cast<Extended>(dateTime) * MSecsPerDay);
  TTimeStamp ts;
  // For -1.25 the milliseconds are -108000000: the remainder of the absolute value is 21600000,
  // which is 06:00, and the division gives day DateDelta - 1.
  ts.Time = static_cast<Integer>((ms < 0 ? -ms : ms) % MSecsPerDay);
  ts.Date = static_cast<Integer>(DateDelta + ms / MSecsPerDay);
  return ts;
}

TDateTime TimeStampToDateTime(const TTimeStamp& ts) {
  if (ts.Time < 0 || ts.Date <= 0)
    ConvertErrorFmt("'%d.%d' is not a valid timestamp", {ts.Date, ts.Time});
  Int64 ms = static_cast<Int64>(ts.Date - DateDelta) * MSecsPerDay;
  // The time is applied away from day 0 on both sides, the reverse of the absolute value in
  // DateTimeToTimeStamp: day -1 at 06:00 is -86400000 - 21600000, or -1.25 days.
  ms = ms >= 0 ? ms + ts.Time : ms - ts.Time;
  return static_cast<TDateTime>(ms) / MSecsPerDay;
}

Extended TimeStampToMSecs(const TTimeStamp& ts) {
  return static_cast<Extended>(ts.Date) * MSecsPerDay + ts.Time;
}

// The reverse of TimeStampToMSecs; a fraction of a millisecond is cut off, not rounded.
TTimeStamp MSecsToTimeStamp(Extended msecs) {
  TTimeStamp ts;
  Int64 ms = Trunc(msecs);
  ts.Date = static_cast<Integer>(ms / MSecsPerDay);
  ts.Time = static_cast<Integer>(ms % MSecsPerDay);
  return ts;
}

// Takes the day number apart into cycles of 400, 100, 4 and 1 years and then into months. Returns
// whether the year is a leap year. A day number of 0 or below sets all four outputs to 0 and
// returns false.
bool DecodeDateFully(TDateTime date, Word& year, Word& month, Word& day, Word& dow) {
  Integer t = DateTimeToTimeStamp(date).Date;
  if (t <= 0) {
    year = month = day = dow = 0;
    return false;
  }
  // Day 1 was a Monday and gives 1 % 7 + 1 = 2, so 1 stands for Sunday. The day-name arrays start
  // with Sunday too and are indexed with dow - 1.
  dow = static_cast<Word>(t % 7 + 1);
  --t;
  // The cycle lengths in days are 365, 1461, 36524 and 146097: one leap day more in four years,
  // one less in a hundred, one more again in 400.
  const Integer d1 = 365, d4 = d1 * 4 + 1, d100 = d4 * 25 - 1, d400 = d100 * 4 + 1;
  Integer y = 1 + 400 * (t / d400);
  t %= d400;
  Integer i = t / d100, d = t % d100;
  // 31 December 2000 is day 146096 of its cycle, and 146096 / 36524 gives 4 with remainder 0. That
  // would be a fifth century, so the day is moved back to the end of the fourth.
  if (i == 4) {  // the last day of a 400-year cycle
    --i;
    d += d100;
  }
  y += i * 100;
  i = d / d4;
  d %= d4;
  y += i * 4;
  i = d / d1;
  d %= d1;
  // The same for years: 31 December of a leap year is day 1460 of its four years, and 1460 / 365
  // gives 4, so it goes back to the last year as day 365.
  if (i == 4) {  // the last day of a leap cycle
    --i;
    d += d1;
  }
  y += i;
  bool leap = IsLeapYear(static_cast<Word>(y));
  const TDayTable& table = MonthDays[leap];
  Integer m = 1;
  // d is the day within the year from 0, and each full month is taken off: day 59 of a common year
  // loses 31 and 28 and becomes 1 March.
  while (d >= table[m]) {
    d -= table[m];
    ++m;
  }
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  day = static_cast<Word>(d + 1);
  return leap;
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
  Word dow;
  DecodeDateFully(date, year, month, day, dow);
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  // Rounded to the millisecond by DateTimeToTimeStamp, so a time less than half a millisecond
  // before midnight reads as 0:00:00.000.
  Integer ms = DateTimeToTimeStamp(time).Time;
  hour = static_cast<Word>(ms / 3600000);
  min = static_cast<Word>(ms / 60000 % 60);
  sec = static_cast<Word>(ms / 1000 % 60);
  msec = static_cast<Word>(ms % 1000);
}

TDateTime SystemTimeToDateTime(const SYSTEMTIME& st) {
  TDateTime d = EncodeDate(st.wYear, st.wMonth, st.wDay);
  TDateTime t = EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
  // Before day 0 the time is subtracted, since there it counts away from zero: noon on day -1 is
  // -1.5.
  return d >= 0 ? d + t : d - t;
}

void DateTimeToSystemTime(TDateTime dateTime, SYSTEMTIME& st) {
  Word dow;
  DecodeDateFully(dateTime, st.wYear, st.wMonth, st.wDay, dow);
  // SYSTEMTIME numbers the days from 0 for Sunday, dow from 1. A dow of 0 means the date could not
  // be decoded.
  st.wDayOfWeek = static_cast<WORD>(dow ? dow - 1 : 0);
  DecodeTime(dateTime, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

TDateTime Date() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return EncodeDate(st.wYear, st.wMonth, st.wDay);
}

TDateTime Time() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

TDateTime GetTime() { return Time(); }

TDateTime Now() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  // Both parts come from one reading of the clock. Adding Date() and Time() would read it twice,
  // and midnight could fall in between.
  return EncodeDate(st.wYear, st.wMonth, st.wDay) + EncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

Integer CurrentYear() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return st.wYear;
}

// 1 is Sunday and 7 is Saturday, the numbering of dow in DecodeDateFully.
Word DayOfWeek(TDateTime date) { return static_cast<Word>(DateTimeToTimeStamp(date).Date % 7 + 1); }

// Works for negative counts, because the remainder keeps the sign: January minus 1 gives m = 0,
// which becomes December of the year before. A day the new month does not have is lowered to its
// last, so 31 January plus 1 gives 28 or 29 February.
void IncAMonth(Word& year, Word& month, Word& day, Integer numberOfMonths) {
  Integer y = year + numberOfMonths / 12;
  Integer m = month + numberOfMonths % 12;
  if (m < 1) {
    m += 12;
    --y;
  } else if (m > 12) {
    m -= 12;
    ++y;
  }
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  Word last = MonthDays[IsLeapYear(year)][month];
  if (day > last) day = last;
}

void ReplaceTime(TDateTime& target, TDateTime time) {
  // Only the time of day is taken from time. Its absolute value is used because a negative date
  // holds a negative fraction, and the sign of target then decides whether it is added or
  // subtracted.
  TDateTime t = std::fabs(static_cast<double>(Frac(time)));
  target = static_cast<TDateTime>(Int(target));
  target = target >= 0 ? target + t : target - t;
}

void ReplaceDate(TDateTime& target, TDateTime date) {
  TDateTime d = date;
  // Puts the old time of target on a copy of date, then stores the copy, so the time is read
  // before target is overwritten.
  ReplaceTime(d, target);
  target = d;
}

TDateTime IncMonth(TDateTime date, Integer numberOfMonths) {
  Word y, m, d;
  DecodeDate(date, y, m, d);
  IncAMonth(y, m, d, numberOfMonths);
  TDateTime r = EncodeDate(y, m, d);
  // EncodeDate gives midnight, so the time of day of the original date has to be put back.
  ReplaceTime(r, date);
  return r;
}

// ---------------------------------------------------------------------------------------
// FormatDateTime.

namespace {
// Decodes the date part and the time part each on first use and remembers them, so a format with
// times only does no date work. Call date() or time() before reading the matching fields; until
// then they are 0.
struct DateParts {
  TDateTime value;
  Word year = 0, month = 0, day = 0, dow = 0;
  Word hour = 0, min = 0, sec = 0, msec = 0;
  bool haveDate = false, haveTime = false;

  explicit DateParts(TDateTime v) : value(v) {}
  void date() {
    if (!haveDate) DecodeDateFully(value, year, month, day, dow);
    haveDate = true;
  }
  void time() {
    if (!haveTime) DecodeTime(value, hour, min, sec, msec);
    haveTime = true;
  }
};

bool startsWithNoCase(const char* p, const char* word) {
  // Ends with false when p runs out before word does, so nothing is read beyond the terminator.
  for (; *word; ++p, ++word)
    if (!*p || asciiUpper(*p) != asciiUpper(*word)) return false;
  return true;
}

void appendNumber(std::string& out, Integer value, Integer digits) {
  std::string s = std::to_string(value);
  if (static_cast<Integer>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
  out += s;
}

// Whether an am/pm specifier follows the hour at p (before any other hour), which makes the
// hour a 12-hour one. The search stops at the first 'a' outside quotes, as the class
// library's does.
bool uses12HourClock(const char* p) {
  bool quoted = false;
  for (; *p; ++p) {
    char c = *p;
    if (c == '\'' || c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == 'a' || c == 'A')) {
      return startsWithNoCase(p, "AM/PM") || startsWithNoCase(p, "A/P") || startsWithNoCase(p, "AMPM");
    } else if (!quoted && (c == 'h' || c == 'H')) {
      // Another hour comes first, so a later marker belongs to that one: in "hh:mm - h am/pm" the
      // first hour prints on the 24-hour clock and the second on the 12-hour clock.
      return false;
    }
  }
  return false;
}

// Reads p specifier by specifier, taking a run of the same letter as one, and appends to out.
// Nested formats use the same out and dp, so the value is decoded once for all of them.
void appendDateFormat(std::string& out, const char* p, DateParts& dp, const TFormatSettings& fs, int level) {
  // Formats nest ("c", "ddddd", "tt" expand the settings' formats) but never deeper than
  // two levels, so a settings format naming itself cannot loop.
  if (level > 2) return;
  char lastToken = ' ';
  while (*p) {
    const char* start = p;
    char raw = *p++;
    char token = asciiUpper(raw);
    if (token >= 'A' && token <= 'Z') {
      // An m whose last letter before it was an h means minutes. Separators do not change
      // lastToken, so this works in "h:mm"; after the minutes it holds 'N', and a further m is a
      // month again.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    auto count = [&]() {
      int n = 1;
      // Compares with the letter as written and not with token, which may have been changed from
      // 'M' to 'N'.
      while (*p && asciiUpper(*p) == asciiUpper(raw)) {
        ++p;
        ++n;
      }
      return n;
    };
    switch (token) {
      case 'Y': {
        int n = count();
        dp.date();
        if (n <= 2) appendNumber(out, dp.year % 100, 2);
        else appendNumber(out, dp.year, 4);
        break;
      }
      case 'G':  // era name: Gregorian calendars print none
        count();
        break;
      case 'E': {
        int n = count();
        dp.date();
        appendNumber(out, dp.year, n >= 2 ? 2 : 1);
        break;
      }
      case 'M': {
        int n = count();
        dp.date();
        if (n <= 2) appendNumber(out, dp.month, n);
        else if (n == 3) out += fs.ShortMonthNames[dp.month - 1];
        else out += fs.LongMonthNames[dp.month - 1];
        break;
      }
      case 'D': {
        int n = count();
        dp.date();
        if (n <= 2) appendNumber(out, dp.day, n);
        else if (n == 3) out += fs.ShortDayNames[dp.dow - 1];
        else if (n == 4) out += fs.LongDayNames[dp.dow - 1];
        else if (n == 5) appendDateFormat(out, fs.ShortDateFormat.c_str(), dp, fs, level + 1);
        else appendDateFormat(out, fs.LongDateFormat.c_str(), dp, fs, level + 1);
        break;
      }
      case 'H': {
        int n = count();
        dp.time();
        Integer h = dp.hour;
        // The rest of the format is searched for a marker before the hour is written: with one,
        // 0:30 prints as 12:30 and 13:00 as 1:00.
        if (uses12HourClock(p)) {
          if (h == 0) h = 12;
          else if (h > 12) h -= 12;
        }
        appendNumber(out, h, std::min(n, 2));
        break;
      }
      case 'N': {
        int n = count();
        dp.time();
        appendNumber(out, dp.min, std::min(n, 2));
        break;
      }
      case 'S': {
        int n = count();
        dp.time();
        appendNumber(out, dp.sec, std::min(n, 2));
        break;
      }
      case 'Z': {
        int n = count();
        dp.time();
        // The letter count pads and does not cut: 7 milliseconds print as "7" with z and as "007"
        // with zzz.
        appendNumber(out, dp.msec, std::min(n, 3));
        break;
      }
      case 'T': {
        int n = count();
        appendDateFormat(out, (n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat).c_str(), dp, fs, level + 1);
        break;
      }
      case 'C': {
        count();
        appendDateFormat(out, fs.ShortDateFormat.c_str(), dp, fs, level + 1);
        dp.time();
        // At midnight the date stands alone. Milliseconds are not looked at, so a time within the
        // first second of the day is left out as well.
        if (dp.hour != 0 || dp.min != 0 || dp.sec != 0) {
          out += ' ';
          appendDateFormat(out, fs.LongTimeFormat.c_str(), dp, fs, level + 1);
        }
        break;
      }
      case 'A': {
        dp.time();
        const bool pm = dp.hour >= 12;
        // Compared from start, since p is already past the first letter. AAAA has to be tested
        // before AAA, which would match it too and leave one letter over.
        if (startsWithNoCase(start, "AM/PM")) {
          out.append(start + (pm ? 3 : 0), 2);  // as written: "am/pm" gives "am", "AM/PM" gives "AM"
          p = start + 5;
        } else if (startsWithNoCase(start, "A/P")) {
          out += start[pm ? 2 : 0];
          p = start + 3;
        } else if (startsWithNoCase(start, "AMPM")) {
          out += pm ? fs.TimePMString : fs.TimeAMString;
          p = start + 4;
        } else if (startsWithNoCase(start, "AAAA")) {
          dp.date();
          out += fs.LongDayNames[dp.dow - 1];
          p = start + 4;
        } else if (startsWithNoCase(start, "AAA")) {
          dp.date();
          out += fs.ShortDayNames[dp.dow - 1];
          p = start + 3;
        } else {
          out += raw;
        }
        break;
      }
      case '\'':
      case '"': {
        while (*p && *p != raw) out += *p++;
        // Steps over the closing quote; a text whose quote is not closed runs to the end of the
        // format.
        if (*p) ++p;
        break;
      }
      case '/':
        // A separator of '\0' stands for none, and nothing is written for the '/'.
        if (fs.DateSeparator) out += fs.DateSeparator;
        break;
      case ':':
        if (fs.TimeSeparator) out += fs.TimeSeparator;
        break;
      default:
        out += raw;
    }
  }
}
}  // namespace

void DateTimeToString(std::string& result, const std::string& format, TDateTime dateTime,
                      const TFormatSettings& settings) {
  result.clear();
  DateParts dp(dateTime);
  // An empty format means "C": the short date, followed by the long time unless it is midnight.
  appendDateFormat(result, format.empty() ? "C" : format.c_str(), dp, settings, 0);
}

void DateTimeToString(std::string& result, const std::string& format, TDateTime dateTime) {
  DateTimeToString(result, format, dateTime, FormatSettings);
}

std::string FormatDateTime(const std::string& format, TDateTime dateTime, const TFormatSettings& settings) {
  std::string r;
  DateTimeToString(r, format, dateTime, settings);
  return r;
}

std::string FormatDateTime(const std::string& format, TDateTime dateTime) {
  return FormatDateTime(format, dateTime, FormatSettings);
}

std::string DateToStr(TDateTime date, const TFormatSettings& settings) {
  // Five d stand for ShortDateFormat. Likewise "tt" in TimeToStr stands for LongTimeFormat and "c"
  // in DateTimeToStr for both.
  return FormatDateTime("ddddd", date, settings);
}
std::string DateToStr(TDateTime date) { return DateToStr(date, FormatSettings); }
std::string TimeToStr(TDateTime time, const TFormatSettings& settings) { return FormatDateTime("tt", time, settings); }
std::string TimeToStr(TDateTime time) { return TimeToStr(time, FormatSettings); }
std::string DateTimeToStr(TDateTime dateTime, const TFormatSettings& settings) {
  return FormatDateTime("c", dateTime, settings);
}
std::string DateTimeToStr(TDateTime dateTime) { return DateTimeToStr(dateTime, FormatSettings); }

// ---------------------------------------------------------------------------------------
// Reading dates and times.

namespace {
enum DateOrder { doMDY, doDMY, doYMD };

// The order of day, month and year in a date picture: the first of those letters decides.
DateOrder dateOrderOf(const std::string& format) {
  // "dd.MM.yyyy" meets a D first and gives day, month, year. A format with none of these letters
  // is read as month first.
  for (char c : format) {
    switch (asciiUpper(c)) {
      case 'E':
      case 'Y': return doYMD;
      case 'M': return doMDY;
      case 'D': return doDMY;
      default: break;
    }
  }
  return doMDY;
}

// Reads a date or time from left to right, with pos_ marking how far it has got. number, character
// and word move on only when they succeed, apart from blanks skipped on the way; a failed date or
// time can stop halfway, so callers then start a new scanner. Text and settings are held by
// reference and must outlive it.
class DateScanner {
public:
  DateScanner(const std::string& s, const TFormatSettings& fs) : s_(s), fs_(fs) {}

  bool atEnd() const { return pos_ >= s_.size(); }
  void reset() { pos_ = 0; }

  void blanks() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }

  // Up to four digits (the value stops growing past 999, as the class library's scanner).
  bool number(Word& value, int& digits) {
    blanks();
    size_t i = pos_;
    // "20240" stops once n is 2024 and leaves the last 0 unread. Leading zeros do not make n grow,
    // so they do not count toward that limit.
    Integer n = 0;
    while (i < s_.size() && isDigit(s_[i]) && n < 1000) n = n * 10 + (s_[i++] - '0');
    if (i == pos_) return false;
    // The number of characters is reported beside the value, so date can tell the year "05" from
    // "0005".
    digits = static_cast<int>(i - pos_);
    pos_ = i;
    value = static_cast<Word>(n);
    return true;
  }

  bool character(char c) {
    blanks();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool word(const std::string& w) {
    // An empty word must not match: in a locale without AM and PM texts, each time would otherwise
    // be taken as AM.
    if (w.empty()) return false;
    blanks();
    if (pos_ + w.size() > s_.size()) return false;
    if (AnsiStrLIComp(s_.c_str() + pos_, w.c_str(), static_cast<Cardinal>(w.size())) != 0) return false;
    pos_ += w.size();
    return true;
  }

  // Two numbers are a day and month of the current year; a third makes it a full date. result is
  // set only when the date exists, so 30 February gives false.
  bool date(TDateTime& result) {
    const DateOrder order = dateOrderOf(fs_.ShortDateFormat);
    Word n1, n2, n3;
    int l1, l2, l3;
    if (!(number(n1, l1) && character(fs_.DateSeparator) && number(n2, l2))) return false;
    Integer y, m, d;
    if (character(fs_.DateSeparator)) {
      if (!number(n3, l3)) return false;
      int yearDigits;
      switch (order) {
        case doMDY: y = n3, yearDigits = l3, m = n1, d = n2; break;
        case doDMY: y = n3, yearDigits = l3, m = n2, d = n1; break;
        default: y = n1, yearDigits = l1, m = n2, d = n3; break;
      }
      if (yearDigits <= 2) {
        // A two-digit year falls in the window of TwoDigitYearCenturyWindow years before
        // the current year (the current century when the window is 0).
        Integer base = CurrentYear() - fs_.TwoDigitYearCenturyWindow;
        // In 2024 with a window of 50, base is 1974: the year 74 becomes 1974, while 73 becomes
        // 1973, lies before base and moves on to 2073.
        y += base / 100 * 100;
        if (fs_.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
      }
    } else {
      y = CurrentYear();
      // Without a year, only day-first settings read the day first; year-first settings read month
      // and day, the order they have behind the year.
      if (order == doDMY) d = n1, m = n2;
      else m = n1, d = n2;
    }
    character(fs_.DateSeparator);  // a trailing separator is allowed
    blanks();
    // Keeps the cast to Word from wrapping round to some valid year; TryEncodeDate then checks the
    // real range.
    if (y < 0 || y > 0xFFFF) return false;
    return TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), result);
  }

  bool time(TDateTime& result) {
    // -1 means no AM or PM seen. The marker may stand before or after the time, and the second
    // place is tried only when the first had none.
    Integer baseHour = -1;
    if (word(fs_.TimeAMString) || word("AM")) baseHour = 0;
    else if (word(fs_.TimePMString) || word("PM")) baseHour = 12;
    Word hour, min = 0, sec = 0, msec = 0;
    int digits;
    if (!number(hour, digits)) return false;
    if (character(fs_.TimeSeparator)) {
      if (!number(min, digits)) return false;
      if (character(fs_.TimeSeparator)) {
        if (!number(sec, digits)) return false;
        // The digits are taken as a count of milliseconds and not as a decimal fraction:
        // "1:00:00.5" is 5 milliseconds past the hour.
        if (character(fs_.DecimalSeparator) && !number(msec, digits)) return false;
      }
    }
    if (baseHour < 0) {
      if (word(fs_.TimeAMString) || word("AM")) baseHour = 0;
      else if (word(fs_.TimePMString) || word("PM")) baseHour = 12;
    }
    if (baseHour >= 0) {
      // With a marker the hour runs from 1 to 12, and 12 counts as 0 before the offset is added:
      // 12 AM gives 0 and 12 PM gives 12.
      if (hour == 0 || hour > 12) return false;
      if (hour == 12) hour = 0;
      hour = static_cast<Word>(hour + baseHour);
    }
    blanks();
    return TryEncodeTime(hour, min, sec, msec, result);
  }

private:
  const std::string& s_;
  const TFormatSettings& fs_;
  size_t pos_ = 0;
};
}  // namespace

bool TryStrToDate(const std::string& s, TDateTime& value, const TFormatSettings& settings) {
  DateScanner scan(s, settings);
  TDateTime d;
  // date has already skipped trailing blanks, so anything still left is foreign text and makes the
  // whole string invalid. value is written only after both tests.
  if (!scan.date(d) || !scan.atEnd()) return false;
  value = d;
  return true;
}

bool TryStrToDate(const std::string& s, TDateTime& value) { return TryStrToDate(s, value, FormatSettings); }

TDateTime StrToDate(const std::string& s, const TFormatSettings& settings) {
  return convertOrRaise<TDateTime>([&](TDateTime& v) { return TryStrToDate(s, v, settings); }, s, kInvalidDate);
}

TDateTime StrToDate(const std::string& s) { return StrToDate(s, FormatSettings); }

TDateTime StrToDateDef(const std::string& s, TDateTime def, const TFormatSettings& settings) {
  return convertOrDefault([&](TDateTime& v) { return TryStrToDate(s, v, settings); }, def);
}

TDateTime StrToDateDef(const std::string& s, TDateTime def) { return StrToDateDef(s, def, FormatSettings); }

bool TryStrToTime(const std::string& s, TDateTime& value, const TFormatSettings& settings) {
  DateScanner scan(s, settings);
  TDateTime t;
  if (!scan.time(t) || !scan.atEnd()) return false;
  value = t;
  return true;
}

bool TryStrToTime(const std::string& s, TDateTime& value) { return TryStrToTime(s, value, FormatSettings); }

TDateTime StrToTime(const std::string& s, const TFormatSettings& settings) {
  return convertOrRaise<TDateTime>([&](TDateTime& v) { return TryStrToTime(s, v, settings); }, s, kInvalidTime);
}

TDateTime StrToTime(const std::string& s) { return StrToTime(s, FormatSettings); }

TDateTime StrToTimeDef(const std::string& s, TDateTime def, const TFormatSettings& settings) {
  return convertOrDefault([&](TDateTime& v) { return TryStrToTime(s, v, settings); }, def);
}

TDateTime StrToTimeDef(const std::string& s, TDateTime def) { return StrToTimeDef(s, def, FormatSettings); }

bool TryStrToDateTime(const std::string& s, TDateTime& value, const TFormatSettings& settings) {
  DateScanner scan(s, settings);
  TDateTime d, t = 0;
  // t stays 0 when the text ends after the date. If a time follows but does not read cleanly, the
  // whole text is tried as a time alone.
  if (scan.date(d) && (scan.atEnd() || (scan.time(t) && scan.atEnd()))) {
    value = d >= 0 ? d + t : d - t;
    return true;
  }
  return TryStrToTime(s, value, settings);  // a time alone is day 0 at that time
}

bool TryStrToDateTime(const std::string& s, TDateTime& value) { return TryStrToDateTime(s, value, FormatSettings); }

TDateTime StrToDateTime(const std::string& s, const TFormatSettings& settings) {
  return convertOrRaise<TDateTime>([&](TDateTime& v) { return TryStrToDateTime(s, v, settings); }, s, kInvalidDateTime);
}

TDateTime StrToDateTime(const std::string& s) { return StrToDateTime(s, FormatSettings); }

TDateTime StrToDateTimeDef(const std::string& s, TDateTime def, const TFormatSettings& settings) {
  return convertOrDefault([&](TDateTime& v) { return TryStrToDateTime(s, v, settings); }, def);
}

TDateTime StrToDateTimeDef(const std::string& s, TDateTime def) { return StrToDateTimeDef(s, def, FormatSettings); }

// =======================================================================================
// Files.

THandle FileOpen(const std::string& fileName, Cardinal mode) {
  static const DWORD access[3] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
  // fmShareCompat and fmShareExclusive both share nothing.
  static const DWORD share[5] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE};
  // The low two bits of mode choose the access and bits 4 to 7 the sharing. A combination outside
  // the tables gives InvalidHandle without touching the file.
  Cardinal a = mode & 3, s = (mode & 0xF0) >> 4;
  if (a > 2 || s > 4) return InvalidHandle;
  HANDLE h = CreateFileA(fileName.c_str(), access[a], share[s], nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  return reinterpret_cast<THandle>(h);
}

THandle FileCreate(const std::string& fileName) {
  // CREATE_ALWAYS empties a file that exists, and the share mode of 0 keeps other opens out until
  // the handle is closed.
  HANDLE h = CreateFileA(fileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  return reinterpret_cast<THandle>(h);
}

THandle FileCreate(const std::string& fileName, Integer) { return FileCreate(fileName); }

Integer FileRead(THandle handle, void* buffer, Cardinal count) {
  DWORD done = 0;
  // -1 is a failure; fewer bytes than count, down to 0 at the end of the file, is a normal result
  // the caller has to check for.
  if (!ReadFile(ToWin32Handle(handle), buffer, count, &done, nullptr)) return -1;
  return static_cast<Integer>(done);
}

Integer FileWrite(THandle handle, const void* buffer, Cardinal count) {
  DWORD done = 0;
  if (!WriteFile(ToWin32Handle(handle), buffer, count, &done, nullptr)) return -1;
  return static_cast<Integer>(done);
}

Int64 FileSeek(THandle handle, Int64 offset, Integer origin) {
  LARGE_INTEGER distance, position;
  distance.QuadPart = offset;
  // origin goes straight to Windows as the move method: 0 from the start, 1 from the current
  // position, 2 from the end. The result is the new position, so offset 0 with origin 2 gives the
  // file's size.
  if (!SetFilePointerEx(ToWin32Handle(handle), distance, &position, static_cast<DWORD>(origin))) return -1;
  return position.QuadPart;
}

Integer FileSeek(THandle handle, Integer offset, Integer origin) {
  Int64 r = FileSeek(handle, static_cast<Int64>(offset), origin);
  // A position that does not fit an Integer is reported as -1, although the file pointer has moved
  // by then. Large files need the Int64 form.
  return r > 0x7FFFFFFF ? -1 : static_cast<Integer>(r);
}

void FileClose(THandle handle) {
  if (handle != InvalidHandle && handle != 0) CloseHandle(ToWin32Handle(handle));
}

namespace {
// The attributes of a file or folder. The system's ANSI calls take names of fewer than
// MAX_PATH characters; a longer one is asked through the wide call in its long-name form
// ("\\?\" and the full path), so a file in a deep folder is found.
DWORD fileAttributes(const std::string& name) {
  DWORD a = GetFileAttributesA(name.c_str());
  // The ANSI answer stands when it succeeded or when the name is short enough that its length
  // cannot be the reason for the failure.
  if (a != INVALID_FILE_ATTRIBUTES || name.size() < MAX_PATH) return a;
  const int n = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
  if (n <= 0) return INVALID_FILE_ATTRIBUTES;
  std::vector<WCHAR> wide(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide.data(), n);
  std::vector<WCHAR> full(32768);
  const WCHAR prefix[] = {'\\', '\\', '?', '\\'};
  std::copy(std::begin(prefix), std::end(prefix), full.begin());
  // The path is expanded to follow directly behind the four characters of the prefix. The prefixed
  // form takes full paths only, without relative parts, so the expansion cannot be left out.
  const DWORD length = GetFullPathNameW(wide.data(), static_cast<DWORD>(full.size() - 4), full.data() + 4, nullptr);
  // GetFullPathNameW returns 0 on failure and the size needed when the buffer is too small, so
  // both cases mean there is no usable path.
  if (length == 0 || length >= full.size() - 4) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(full.data());
}
}  // namespace

bool FileExists(const std::string& fileName) {
  DWORD a = fileAttributes(fileName);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& directory) {
  DWORD a = fileAttributes(directory);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// True for something that exists on the Unix side and is neither a regular file nor a folder, such
// as a device or a pipe. The name is made wide and full, translated to its Unix path by Wine, and
// then asked with stat.
bool SpecialFileExists(const std::string& name) {
  if (name.empty()) return false;
  const int n = MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0);
  if (n <= 0) return false;
  std::vector<WCHAR> wide(static_cast<size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide.data(), n);
  std::vector<WCHAR> full(32768);
  const DWORD length = GetFullPathNameW(wide.data(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return false;
  char* unixName = wine_get_unix_file_name(full.data());
  if (!unixName) return false;
  struct stat st;
  const bool found = ::stat(unixName, &st) == 0;
  // Wine allocates the returned name on the process heap, so it has to be freed there, and only
  // after stat has used it.
  HeapFree(GetProcessHeap(), 0, unixName);
  return found && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& dir) {
  if (dir.empty()) throw EInOutError("Unable to create directory");
  std::string d = ExcludeTrailingPathDelimiter(dir);
  // Roots ("C:", "\\server\share", "/") and existing folders need nothing.
  if (d.size() < 3 || DirectoryExists(d) || ExtractFilePath(d) == d) return true;
  return ForceDirectories(ExtractFilePath(d)) && CreateDir(d);
}

bool CreateDir(const std::string& dir) { return CreateDirectoryA(dir.c_str(), nullptr) != 0; }
bool RemoveDir(const std::string& dir) { return RemoveDirectoryA(dir.c_str()) != 0; }
bool DeleteFile(const std::string& fileName) { return DeleteFileA(fileName.c_str()) != 0; }
bool RenameFile(const std::string& oldName, const std::string& newName) {
  return MoveFileA(oldName.c_str(), newName.c_str()) != 0;
}

Integer FileGetAttr(const std::string& fileName) {
  DWORD a = GetFileAttributesA(fileName.c_str());
  return a == INVALID_FILE_ATTRIBUTES ? -1 : static_cast<Integer>(a);
}

// Returns 0 on success and the Win32 error code otherwise.
Integer FileSetAttr(const std::string& fileName, Integer attr) {
  if (SetFileAttributesA(fileName.c_str(), static_cast<DWORD>(attr))) return 0;
  return static_cast<Integer>(GetLastError());
}

bool FileIsReadOnly(const std::string& fileName) {
  Integer a = FileGetAttr(fileName);
  // -1 has all bits set, so without the first test a missing file would count as read-only.
  return a != -1 && (a & faReadOnly);
}

bool FileSetReadOnly(const std::string& fileName, bool readOnly) {
  Integer a = FileGetAttr(fileName);
  if (a == -1) return false;
  // Only the read-only bit changes; the other attributes are written back as they were read.
  a = readOnly ? (a | faReadOnly) : (a & ~faReadOnly);
  return FileSetAttr(fileName, a) == 0;
}

namespace {
Integer dosDateTime(const FILETIME& utc) {
  FILETIME local;
  WORD date = 0, time = 0;
  FileTimeToLocalFileTime(&utc, &local);
  FileTimeToDosDateTime(&local, &date, &time);
  // The date goes into the upper 16 bits and the time into the lower 16, in local time and in
  // steps of two seconds, so two such values compare in time order as unsigned numbers.
  return static_cast<Integer>((static_cast<uint32_t>(date) << 16) | time);
}

bool lastWriteTime(const std::string& fileName, FILETIME& time) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(fileName.c_str(), GetFileExInfoStandard, &data)) return false;
  // Folders are treated as missing, so both forms of FileAge report failure for them.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  time = data.ftLastWriteTime;
  return true;
}
}  // namespace

Integer FileAge(const std::string& fileName) {
  FILETIME t;
  return lastWriteTime(fileName, t) ? dosDateTime(t) : -1;
}

// Goes through the system time instead of the packed file date, so seconds and milliseconds are
// kept. fileDateTime is left alone when the result is false.
bool FileAge(const std::string& fileName, TDateTime& fileDateTime) {
  FILETIME t, local;
  SYSTEMTIME st;
  if (!lastWriteTime(fileName, t) || !FileTimeToLocalFileTime(&t, &local) || !FileTimeToSystemTime(&local, &st))
    return false;
  fileDateTime = SystemTimeToDateTime(st);
  return true;
}

TDateTime FileDateToDateTime(Integer fileDate) {
  // Made unsigned first, so that the shift by 16 brings in zeros and not copies of the sign bit.
  uint32_t v = static_cast<uint32_t>(fileDate);
  Word date = static_cast<Word>(v >> 16), time = static_cast<Word>(v & 0xFFFF);
  // The date word holds years since 1980 in 7 bits, the month in 4 and the day in 5; the time word
  // holds the hour in 5 bits, minutes in 6 and two-second units in 5.
  return EncodeDate(static_cast<Word>((date >> 9) + 1980), (date >> 5) & 15, date & 31) +
         EncodeTime(time >> 11, (time >> 5) & 63, static_cast<Word>((time & 31) * 2), 0);
}

Integer DateTimeToFileDate(TDateTime dateTime) {
  Word y, m, d, h, n, s, ms;
  DecodeDate(dateTime, y, m, d);
  // Seven bits for the year reach 1980 + 127 = 2107; a year outside that range gives 0.
  if (y < 1980 || y > 2107) return 0;
  DecodeTime(dateTime, h, n, s, ms);
  uint32_t date = static_cast<uint32_t>(((y - 1980) << 9) | (m << 5) | d);
  // Seconds are halved to fit five bits, so an odd second is lost: 59 is stored as 29 and reads
  // back as 58.
  uint32_t time = static_cast<uint32_t>((h << 11) | (n << 5) | (s / 2));
  return static_cast<Integer>((date << 16) | time);
}

Int64 FileSize(const std::string& fileName) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(fileName.c_str(), GetFileExInfoStandard, &data)) return -1;
  // The high half is widened before the shift; in 32 bits, sizes from 4 GB up would lose it.
  return (static_cast<Int64>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// ---------------------------------------------------------------------------------------
// Paths.

namespace {
// '/' is accepted beside '\': Wine's file functions take both, and Unix-style paths reach
// the program through Wine (test fixtures, command lines).
const std::string kPathDelims = "\\/";
const std::string kPathAndDriveDelims = "\\/:";
const std::string kExtAndPathDelims = ".\\/:";

bool isPathDelimChar(char c) { return c == '\\' || c == '/'; }
}  // namespace

std::string ExtractFilePath(const std::string& fileName) {
  return Copy(fileName, 1, LastDelimiter(kPathAndDriveDelims, fileName));
}

// For C:\a\b.txt the last delimiter is at 5 behind a letter, so it is dropped and C:\a remains.
// For C:\b.txt it follows the ':' and is kept, giving C:\.
std::string ExtractFileDir(const std::string& fileName) {
  Integer i = LastDelimiter(kPathAndDriveDelims, fileName);
  // Keep the delimiter of a root ("C:\", "\"), drop any other trailing one.
  if (i > 1 && isPathDelimChar(fileName[i - 1]) && !IsDelimiter(kPathAndDriveDelims, fileName, i - 1)) --i;
  return Copy(fileName, 1, i);
}

std::string ExtractFileName(const std::string& fileName) {
  Integer i = LastDelimiter(kPathAndDriveDelims, fileName);
  // Without a delimiter i is 0, and the copy from position 1 returns the whole name.
  return Copy(fileName, i + 1, 0x7FFFFFFF);
}

std::string ExtractFileExt(const std::string& fileName) {
  Integer i = LastDelimiter(kExtAndPathDelims, fileName);
  // The extension includes its dot. The path delimiters are searched along with the dot, so in
  // a.b\c the last one found is the '\' and there is no extension.
  if (i > 0 && fileName[i - 1] == '.') return Copy(fileName, i, 0x7FFFFFFF);
  return "";
}

std::string ExtractFileDrive(const std::string& fileName) {
  const Integer len = static_cast<Integer>(fileName.size());
  if (len >= 2 && fileName[1] == DriveDelim) return fileName.substr(0, 2);
  if (len >= 2 && isPathDelimChar(fileName[0]) && isPathDelimChar(fileName[1])) {
    // "\\server\share": up to (not including) the delimiter after the share name.
    Integer delims = 0, i = 2;
    // Ends with i on the second delimiter, or at the end when there is none: \\server\share\x and
    // \\server\share both give \\server\share.
    while (i < len && delims < 2) {
      if (isPathDelimChar(fileName[i])) ++delims;
      if (delims < 2) ++i;
    }
    return fileName.substr(0, static_cast<size_t>(i));
  }
  return "";
}

// extension has to bring its own dot; an empty one removes the old extension. A dot in a folder
// name is not touched, because a path delimiter is then the last one found.
std::string ChangeFileExt(const std::string& fileName, const std::string& extension) {
  Integer i = LastDelimiter(kExtAndPathDelims, fileName);
  if (i == 0 || fileName[i - 1] != '.') return fileName + extension;
  return fileName.substr(0, static_cast<size_t>(i - 1)) + extension;
}

std::string ExpandFileName(const std::string& fileName) {
  char buf[MAX_PATH * 4];
  char* namePart = nullptr;
  DWORD n = GetFullPathNameA(fileName.c_str(), sizeof(buf), buf, &namePart);
  // When the name cannot be expanded, or the result does not fit the buffer, the name comes back
  // as it was given.
  if (n == 0 || n >= sizeof(buf)) return fileName;
  return std::string(buf, n);
}

namespace {
std::vector<std::string> splitDirs(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (isPathDelimChar(c)) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}
}  // namespace

// From C:\a\b\x to C:\a\c\d.txt the folders are a, b and a, c: one is common and one is left to
// climb, giving ..\c\d.txt. What follows the last delimiter of baseName is taken as a file name,
// so a base folder must end with a delimiter.
std::string ExtractRelativePath(const std::string& baseName, const std::string& destName) {
  const std::string baseDrive = ExtractFileDrive(baseName), destDrive = ExtractFileDrive(destName);
  // There is no relative way from one drive or share to another, so the full name is returned.
  if (!AnsiSameText(baseDrive, destDrive)) return destName;
  auto base = splitDirs(ExtractFilePath(baseName).substr(baseDrive.size()));
  auto dest = splitDirs(ExtractFilePath(destName).substr(destDrive.size()));
  size_t common = 0;
  while (common < base.size() && common < dest.size() && AnsiSameText(base[common], dest[common])) ++common;
  std::string r;
  for (size_t i = common; i < base.size(); ++i) r += "..\\";
  for (size_t i = common; i < dest.size(); ++i) r += dest[i] + "\\";
  return r + ExtractFileName(destName);
}

std::string IncludeTrailingPathDelimiter(const std::string& s) {
  // A '/' at the end is good enough and is not replaced. An empty string becomes a lone delimiter.
  if (!s.empty() && isPathDelimChar(s.back())) return s;
  return s + PathDelim;
}

std::string IncludeTrailingBackslash(const std::string& s) { return IncludeTrailingPathDelimiter(s); }

std::string ExcludeTrailingPathDelimiter(const std::string& s) {
  if (!s.empty() && isPathDelimChar(s.back())) return s.substr(0, s.size() - 1);
  return s;
}

std::string ExcludeTrailingBackslash(const std::string& s) { return ExcludeTrailingPathDelimiter(s); }

bool IsPathDelimiter(const std::string& s, Integer index) { return IsDelimiter(kPathDelims, s, index); }

std::string GetCurrentDir() {
  char buf[MAX_PATH * 4];
  DWORD n = GetCurrentDirectoryA(sizeof(buf), buf);
  // With too small a buffer the call returns the size needed instead of the length written, so a
  // value that is not below the buffer size means failure.
  return n && n < sizeof(buf) ? std::string(buf, n) : std::string();
}

bool SetCurrentDir(const std::string& dir) { return SetCurrentDirectoryA(dir.c_str()) != 0; }

std::string GetTempDir() {
  char buf[MAX_PATH * 4];
  DWORD n = GetTempPathA(sizeof(buf), buf);
  return IncludeTrailingPathDelimiter(n && n < sizeof(buf) ? std::string(buf, n) : std::string());
}

// ---------------------------------------------------------------------------------------
// Searching.

namespace {
// Skips entries whose attributes the search excludes; fills the public fields of the first
// entry that remains. 0 or the Win32 error of FindNextFileA.
Integer findMatchingFile(TSearchRec& f) {
  // FindData already holds an entry when this is called, so it is tested before the next one is
  // fetched. One excluded attribute is enough to skip an entry.
  while (f.FindData.dwFileAttributes & static_cast<DWORD>(f.ExcludeAttr)) {
    if (!FindNextFileA(ToWin32Handle(f.FindHandle), &f.FindData)) return static_cast<Integer>(GetLastError());
  }
  f.Time = dosDateTime(f.FindData.ftLastWriteTime);
  f.Size = (static_cast<Int64>(f.FindData.nFileSizeHigh) << 32) | f.FindData.nFileSizeLow;
  f.Attr = static_cast<Integer>(f.FindData.dwFileAttributes);
  f.Name = f.FindData.cFileName;
  return 0;
}
}  // namespace

Integer FindFirst(const std::string& path, Integer attr, TSearchRec& f) {
  const Integer special = faHidden | faSysFile | faVolumeID | faDirectory;
  // attr adds special entries to the ordinary files and does not filter for them: with faDirectory
  // a search returns folders as well as ordinary files, and still leaves out hidden and system
  // ones.
  f.ExcludeAttr = ~attr & special;
  HANDLE h = FindFirstFileA(path.c_str(), &f.FindData);
  if (h == INVALID_HANDLE_VALUE) {
    f.FindHandle = InvalidHandle;
    return static_cast<Integer>(GetLastError());
  }
  f.FindHandle = reinterpret_cast<THandle>(h);
  Integer r = findMatchingFile(f);
  // Every entry was excluded. The handle is closed here, so after a non-zero result the caller has
  // nothing to close.
  if (r != 0) FindClose(f);
  return r;
}

// The handle stays open when the entries run out; the caller still has to call FindClose.
Integer FindNext(TSearchRec& f) {
  if (!FindNextFileA(ToWin32Handle(f.FindHandle), &f.FindData)) return static_cast<Integer>(GetLastError());
  return findMatchingFile(f);
}

void FindClose(TSearchRec& f) {
  // The handle is marked invalid after closing, so a second call does nothing.
  if (f.FindHandle != InvalidHandle) {
    ::FindClose(ToWin32Handle(f.FindHandle));
    f.FindHandle = InvalidHandle;
  }
}

std::string GetEnvironmentVariable(const std::string& name) {
  // Called first for the size, which counts the null; 0 means the variable is not set. The second
  // call returns the length without the null, and resize cuts the spare character off.
  DWORD n = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
  if (n == 0) return "";
  std::string value(n, '\0');
  n = GetEnvironmentVariableA(name.c_str(), value.data(), n);
  value.resize(n);
  return value;
}

void Beep() { MessageBeep(0); }

// Number comes without a sign. Format is numbered as Windows numbers LOCALE_ICURRENCY for positive
// and LOCALE_INEGCURR for negative amounts; a number not listed acts as pattern 0, which is the
// symbol in front and, for negatives, brackets around both.
std::string PlaceCurrencySymbol(const std::string& Number, const std::string& Symbol, Byte Format, bool Negative) {
  const std::string& c = Symbol;
  const std::string& n = Number;
  if (!Negative) {
    switch (Format) {
      case 1: return n + c;
      case 2: return c + " " + n;
      case 3: return n + " " + c;
      default: return c + n;
    }
  }
  switch (Format) {
    case 1: return "-" + c + n;
    case 2: return c + "-" + n;
    case 3: return c + n + "-";
    case 4: return "(" + n + c + ")";
    case 5: return "-" + n + c;
    case 6: return n + "-" + c;
    case 7: return n + c + "-";
    case 8: return "-" + n + " " + c;
    case 9: return "-" + c + " " + n;
    case 10: return n + " " + c + "-";
    case 11: return c + " " + n + "-";
    case 12: return c + " -" + n;
    case 13: return n + "- " + c;
    case 14: return "(" + c + " " + n + ")";
    case 15: return "(" + n + " " + c + ")";
    default: return "(" + c + n + ")";
  }
}
