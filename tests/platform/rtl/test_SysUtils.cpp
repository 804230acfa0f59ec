// SysUtils: strings, integer/float/currency text, Format, format settings, dates, paths and
// files. Every test sets the format settings it relies on, so nothing depends on the
// machine's locale.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "RtlTestHelpers.h"
#include "TestFramework.h"
#include "platform/rtl/PlainTextLocale.h"
#include "platform/rtl/SysUtils.h"

namespace {

// United States conventions: '.' decimals, ',' thousands, m/d/yyyy, 12-hour times.
TFormatSettings usSettings() { return TFormatSettings{}; }

// Brazilian conventions as Wine's pt-BR locale gives them.
TFormatSettings brSettings() {
  // Fields not set here keep the defaults that usSettings() also returns. DateSeparator is one of
  // them, which is why "dd/mm/yyyy" below still prints slashes.
  TFormatSettings s;
  s.DecimalSeparator = ',';
  s.ThousandSeparator = '.';
  s.CurrencyString = "R$";
  // Value 2 puts the symbol and a blank before the amount, and NegCurrFormat 9 puts a minus sign
  // before that: 1234.5 becomes "R$ 1.234,50" and -1234.5 becomes "-R$ 1.234,50".
  s.CurrencyFormat = 2;
  s.NegCurrFormat = 9;
  s.ShortDateFormat = "dd/mm/yyyy";
  // After an hour field "mm" means minutes, so this pattern and the date pattern above can both
  // use "mm": 14:07:09 prints as "14:07:09", not with the month in the middle.
  s.LongTimeFormat = "hh:mm:ss";
  s.ShortTimeFormat = "hh:mm";
  return s;
}

// Keeps the global settings and bool words of one test from leaking into the next.
class SysUtilsGlobals : public ::testing::Test {
protected:
  void SetUp() override {
    // The copies must be taken before FormatSettings is overwritten below, or TearDown would
    // restore the test's settings instead of the earlier ones. The bool word lists are saved but
    // not reset, so a test starts with the words it finds.
    saved_ = FormatSettings;
    savedTrue_ = TrueBoolStrs;
    savedFalse_ = FalseBoolStrs;
    FormatSettings = usSettings();
  }
  // GoogleTest runs TearDown after a failed assertion too, so a test that stops halfway still
  // gives the globals back.
  void TearDown() override {
    FormatSettings = saved_;
    TrueBoolStrs = savedTrue_;
    FalseBoolStrs = savedFalse_;
  }

private:
  TFormatSettings saved_;
  std::vector<std::string> savedTrue_, savedFalse_;
};

// Plain addition is right only from 1899-12-30 on, or when the time is zero. Before that day the
// time counts away from zero: 1899-12-29 06:00 is -1.25, while -1 + 0.25 gives -0.75, which reads
// as 1899-12-30 18:00. Build such values directly.
TDateTime at(Word y, Word m, Word d, Word h = 0, Word n = 0, Word s = 0, Word ms = 0) {
  return EncodeDate(y, m, d) + EncodeTime(h, n, s, ms);
}

// Writes the value down to the millisecond, so a stray time part shows up in a comparison that
// seems to be about the date alone. "nn" is minutes whatever stands before it.
std::string ymd(TDateTime v) { return FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", v); }

}  // namespace

// =======================================================================================
// Routines of the language's own unit.

TEST(SysUtilsSystem, PosFindsOneBasedPositionOrZero) {
  // Zero means "not found", which leaves 1 free for a match at the start. An empty search text
  // also gives 0, and so does one longer than the text searched.
  struct Case { const char* sub; const char* s; Integer expected; } cases[] = {
      {"lo", "hello", 4}, {"h", "hello", 1}, {"hello", "hello", 1}, {"x", "hello", 0}, {"", "hello", 0},
      {"hello!", "hello", 0}};
  for (const auto& c : cases) EXPECT_EQ(Pos(c.sub, c.s), c.expected) << "Pos('" << c.sub << "', '" << c.s << "')";
}

TEST(SysUtilsSystem, CopyClampsIndexAndCount) {
  // An index below 1 is taken as 1 and the count is not shortened for it: index -5 with count 2
  // still gives "ab". A count that runs past the end is cut, and an index past the end or a count
  // below 1 gives an empty string.
  struct Case { Integer index, count; const char* expected; } cases[] = {
      {2, 3, "bcd"}, {1, 6, "abcdef"}, {0, 2, "ab"}, {-5, 2, "ab"}, {5, 10, "ef"},
      {6, 1, "f"}, {7, 1, ""}, {2, 0, ""}, {2, -1, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(Copy("abcdef", c.index, c.count), c.expected) << "Copy(abcdef, " << c.index << ", " << c.count << ")";
}

TEST(SysUtilsSystem, DeleteRemovesOnlyInsideTheString) {
  // An index of 0 is not moved to 1 here as it is in Copy: Delete(s, 0, 2) leaves the string
  // whole, while Copy with the same numbers returns "ab". Only a count that is too long is cut, so
  // 5 and 10 remove "ef".
  struct Case { Integer index, count; const char* expected; } cases[] = {
      {2, 3, "aef"}, {1, 1, "bcdef"}, {5, 10, "abcd"}, {0, 2, "abcdef"}, {7, 1, "abcdef"}, {3, 0, "abcdef"}};
  for (const auto& c : cases) {
    // Delete changes its argument in place, so each case needs a fresh string.
    std::string s = "abcdef";
    Delete(s, c.index, c.count);
    EXPECT_EQ(s, c.expected) << "Delete(abcdef, " << c.index << ", " << c.count << ")";
  }
}

TEST(SysUtilsSystem, InsertClampsToTheEnds) {
  // The new text goes before the character at the index. For "abc", index 4 is one past the end
  // and appends; larger indexes do the same, and 0 behaves as 1.
  struct Case { Integer index; const char* expected; } cases[] = {
      {2, "aXYbc"}, {1, "XYabc"}, {0, "XYabc"}, {4, "abcXY"}, {99, "abcXY"}};
  for (const auto& c : cases) {
    std::string s = "abc";
    Insert("XY", s, c.index);
    EXPECT_EQ(s, c.expected) << "Insert at " << c.index;
  }
}

TEST(SysUtilsSystem, RoundTakesHalvesToEven) {
  // Only exact ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, but 2.500001 is past
  // the tie and gives 3. The last value is 2^52 + 0.5, whose half needs a type wider than double;
  // passing through a double on the way would lose it before rounding.
  struct Case { Extended x; Int64 expected; } cases[] = {
      {0.5L, 0},   {1.5L, 2},        {2.5L, 2},   {3.5L, 4},         {-0.5L, 0},
      {-1.5L, -2}, {-2.5L, -2},      {2.49L, 2},  {2.500001L, 3},    {-2.7L, -3},
      {1e18L, 1000000000000000000}, {4503599627370496.5L, 4503599627370496}};
  for (const auto& c : cases) EXPECT_EQ(Round(c.x), c.expected) << "Round(" << static_cast<double>(c.x) << ")";
}

TEST(SysUtilsSystem, RoundAndTruncRaiseOutsideInt64) {
  // The last entry is 2^63, one more than the largest Int64. Its negative is still in range, so it
  // is missing from this list and checked as a valid value after the loop.
  const Extended bad[] = {std::numeric_limits<Extended>::quiet_NaN(), std::numeric_limits<Extended>::infinity(),
                          1e19L, -1e19L, 9223372036854775808.0L};
  for (Extended x : bad) {
    EXPECT_EQ(messageOf<EInvalidOp>([&] { Round(x); }), "Invalid floating point operation") << static_cast<double>(x);
    EXPECT_EQ(messageOf<EInvalidOp>([&] { Trunc(x); }), "Invalid floating point operation") << static_cast<double>(x);
  }
  EXPECT_EQ(Trunc(-9223372036854775808.0L), std::numeric_limits<Int64>::min());
}

// The parts always add up to the value and share its sign: -2.75 is -2 and -0.75. Rounding down
// instead would give -3 and 0.25, which agrees for positive input only.
TEST(SysUtilsSystem, TruncIntAndFracSplitTowardZero) {
  EXPECT_EQ(Trunc(-2.75L), -2);
  EXPECT_EQ(Trunc(2.75L), 2);
  EXPECT_EQ(Int(-2.75L), -2.0L);
  EXPECT_EQ(Frac(-2.75L), -0.75L);
  EXPECT_EQ(Frac(2.75L), 0.75L);
}

// Zero and negative arguments of Ln are different errors: a pole counts as a division by zero, a
// value outside the domain as an invalid operation. Handlers that catch one exception class will
// not see the other.
TEST(SysUtilsSystem, FloatRoutinesRaiseLikeTheFpu) {
  EXPECT_EQ(Sqrt(16.0L), 4.0L);
  EXPECT_EQ(messageOf<EInvalidOp>([] { Sqrt(-1.0L); }), "Invalid floating point operation");
  EXPECT_EQ(messageOf<EZeroDivide>([] { Ln(0.0L); }), "Floating point division by zero");
  EXPECT_EQ(messageOf<EInvalidOp>([] { Ln(-1.0L); }), "Invalid floating point operation");
  // The argument has to be this large because Extended reaches about 1E4932. e^100000 is about
  // 1E43429, while e^1000, too big for a double, would still fit.
  EXPECT_EQ(messageOf<EOverflow>([] { Exp(100000.0L); }), "Floating point overflow");
  EXPECT_NEAR(static_cast<double>(Exp(1.0L)), 2.718281828459045, 1e-15);
}

TEST(SysUtilsSystem, ParamStrZeroIsTheProgram) {
  // The test depends on the name of the program it is built into, so renaming the executable means
  // changing this text. The comparison ignores case as Windows file names do.
  EXPECT_TRUE(SameText(ExtractFileName(ParamStr(0)), "test_rtl.exe")) << "ParamStr(0) = " << ParamStr(0);
  // ParamCount() is the last valid index. One past it, and a negative index, give an empty string
  // instead of raising.
  EXPECT_EQ(ParamStr(ParamCount() + 1), "");
  EXPECT_EQ(ParamStr(-1), "");
}

// =======================================================================================
// Strings.

TEST(SysUtilsStrings, TrimRemovesControlCharsAndBlanks) {
  // The control character \x01 sits between a blank and a line break to show that trimming removes
  // control characters as well as white space. The blank between "a" and "b" must survive.
  const std::string s = " \t\r\n a b \x01\n";
  EXPECT_EQ(Trim(s), "a b");
  EXPECT_EQ(TrimLeft(s), "a b \x01\n");
  EXPECT_EQ(TrimRight(s), " \t\r\n a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
}

TEST(SysUtilsStrings, PlainCaseMappingIsAsciiOnlyAnsiFoldsCp1252) {
  // The literals below are cp1252 bytes (the sources are compiled with that charset).
  EXPECT_EQ(UpperCase("ação x"), "AçãO X");
  // The accented letters keep their case because only A to Z are mapped. The Ansi versions below
  // change all the letters of the same text, so the two families are not interchangeable for
  // Portuguese words.
  EXPECT_EQ(LowerCase("AÇÃO X"), "aÇÃo x");
  EXPECT_EQ(AnsiUpperCase("ação x"), "AÇÃO X");
  EXPECT_EQ(AnsiLowerCase("AÇÃO X"), "ação x");
}

TEST(SysUtilsStrings, ComparisonsOrdinalAndByLocale) {
  // For unequal texts only the sign of the result is checked, never its size, so callers should
  // not rely on values such as -1 or 1.
  EXPECT_LT(CompareStr("abc", "abd"), 0);
  EXPECT_GT(CompareStr("abc", "ABC"), 0);  // ordinal: lower case sorts after upper
  EXPECT_LT(CompareStr("ab", "abc"), 0);
  EXPECT_EQ(CompareText("HeLLo", "hello"), 0);
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_TRUE(SameText("Hello", "hELLO"));
  EXPECT_FALSE(SameText("ação", "AÇÃO")) << "SameText folds ASCII only";
  EXPECT_TRUE(AnsiSameText("ação", "AÇÃO"));
  EXPECT_FALSE(AnsiSameStr("ação", "AÇÃO"));
  EXPECT_GT(AnsiCompareText("b", "A"), 0);
  EXPECT_LT(AnsiCompareStr("a", "b"), 0);
  EXPECT_EQ(AnsiStrIComp("ÉTÉ", "été"), 0);
  // Three characters match without regard to case. The fourth pair, X and y, differs, so raising
  // the limit from 3 to 4 changes the answer.
  EXPECT_EQ(AnsiStrLIComp("abcX", "ABCy", 3), 0);
  EXPECT_NE(AnsiStrLIComp("abcX", "ABCy", 4), 0);
  EXPECT_EQ(StrIComp("abc", "ABC"), 0);
  EXPECT_LT(StrComp("ABC", "abc"), 0);
  EXPECT_EQ(StrLComp("abcd", "abce", 3), 0);
}

TEST(SysUtilsStrings, StringReplaceHonoursFlags) {
  // Matching goes from left to right and resumes after the replaced text, so matches do not
  // overlap: in "aaa" the first "aa" becomes "b" and the last "a" stays, giving "ba". Without
  // rfReplaceAll only the first match changes. An empty search text returns the input as it is.
  // rfIgnoreCase covers accents too, so "ção" also matches "ÇÃO".
  struct Case { const char* s; const char* from; const char* to; TReplaceFlags flags; const char* expected; } cases[] = {
      {"aXbXc", "X", "-", {}, "a-bXc"},
      {"aXbXc", "X", "-", {rfReplaceAll}, "a-b-c"},
      {"aXbxc", "x", "--", {rfReplaceAll}, "aXb--c"},
      {"aXbxc", "x", "--", {rfReplaceAll, rfIgnoreCase}, "a--b--c"},
      {"AÇÃO ação", "ção", "z", {rfReplaceAll, rfIgnoreCase}, "Az az"},
      {"AÇÃO ação", "ção", "z", {rfReplaceAll}, "AÇÃO az"},
      {"aaa", "aa", "b", {rfReplaceAll}, "ba"},
      {"abc", "", "x", {rfReplaceAll}, "abc"},
      {"abc", "abc", "", {}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s << " / " << c.from << " -> " << c.to;
}

TEST(SysUtilsStrings, QuotingDoublesAndUndoublesTheQuote) {
  // The result is one pair of outer quotes with each inner quote doubled, so even an empty text
  // becomes two characters.
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");

  const char* text = "'it''s' rest";
  // AnsiExtractQuotedStr moves the pointer it is given, so the walk uses p and keeps the start in
  // another variable for comparison.
  const char* p = text;
  EXPECT_EQ(AnsiExtractQuotedStr(p, '\''), "it's");
  EXPECT_STREQ(p, " rest") << "the pointer moves past the closing quote";

  // Without a closing quote the rest of the text is taken as the content, and the pointer stops on
  // the terminator instead of running past it.
  const char* unterminated = "'abc";
  p = unterminated;
  EXPECT_EQ(AnsiExtractQuotedStr(p, '\''), "abc");
  EXPECT_EQ(*p, '\0');

  // An empty result with the pointer unmoved means there was no opening quote. A loop that
  // extracts quoted parts has to test for this, or it would never advance.
  const char* plain = "abc";
  p = plain;
  EXPECT_EQ(AnsiExtractQuotedStr(p, '\''), "");
  EXPECT_EQ(p, plain) << "an unquoted text leaves the pointer alone";

  EXPECT_EQ(AnsiDequotedStr("\"a\"\"b\"", '"'), "a\"b");
  EXPECT_EQ(AnsiDequotedStr("abc", '"'), "abc");
  EXPECT_EQ(AnsiDequotedStr("''", '\''), "''") << "an empty quoted text gives the input back";
}

TEST(SysUtilsStrings, IsValidIdentAcceptsPascalIdentifiers) {
  // A valid name starts with an ASCII letter or an underscore and goes on with those or digits.
  // Dotted names and accented letters are refused, as is the empty string.
  struct Case { const char* s; bool expected; } cases[] = {
      {"abc", true}, {"_x1", true}, {"A_B_9", true}, {"", false}, {"1abc", false},
      {"a b", false}, {"a.b", false}, {"ação", false}, {"a-b", false}};
  for (const auto& c : cases) EXPECT_EQ(IsValidIdent(c.s), c.expected) << "'" << c.s << "'";
}

TEST(SysUtilsStrings, AdjustLineBreaksMakesCrLf) {
  // Only CR followed by LF is one break. The reversed pair before "e" counts as two, so the
  // expected text has an empty line there. A lone CR and a lone LF each become a full CR LF.
  EXPECT_EQ(AdjustLineBreaks("a\nb\rc\r\nd\n\re"), "a\r\nb\r\nc\r\nd\r\n\r\ne");
  EXPECT_EQ(AdjustLineBreaks("no breaks"), "no breaks");
}

TEST(SysUtilsStrings, DelimiterSearchIsOneBased) {
  // The first argument is a set of characters, not a text to find. The last of them in
  // "C:\dir\file" is the second backslash, the seventh character.
  EXPECT_EQ(LastDelimiter("\\:", "C:\\dir\\file"), 7);
  EXPECT_EQ(LastDelimiter(".", "noext"), 0);
  EXPECT_TRUE(IsDelimiter(",;", "a;b", 2));
  EXPECT_FALSE(IsDelimiter(",;", "a;b", 1));
  // Positions 0 and 4 lie outside the three characters of "a;b" and must give false rather than
  // read beyond the string.
  EXPECT_FALSE(IsDelimiter(",;", "a;b", 0));
  EXPECT_FALSE(IsDelimiter(",;", "a;b", 4));
  // In cp1252 the second character of "ação" is one byte, so position 2 is a whole letter and not
  // half of one.
  EXPECT_EQ(ByteType("ação", 2), mbSingleByte);
  EXPECT_EQ(StringOfChar('-', 3), "---");
  EXPECT_EQ(StringOfChar('-', -1), "");
}

TEST(SysUtilsStrings, NullTerminatedCopiesAndScans) {
  // StrNew allocates the copy, and the caller hands it back with StrDispose. The expectations up
  // to that call compare addresses inside this one block, so they must stay before it.
  char* p = StrNew("hello");
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "hello");
  EXPECT_EQ(StrLen(p), 5u);
  // "hello" has "l" at offsets 2 and 3. StrScan returns the first and StrRScan the last, as
  // pointers into the same text.
  EXPECT_EQ(StrScan(p, 'l'), p + 2);
  EXPECT_EQ(StrRScan(p, 'l'), p + 3);
  EXPECT_EQ(StrScan(p, 'z'), nullptr);
  EXPECT_EQ(StrScan(p, '\0'), p + 5) << "the terminator can be found";
  EXPECT_EQ(StrEnd(p), p + 5);
  EXPECT_EQ(StrPos(p, "ll"), p + 2);
  EXPECT_EQ(StrPas(p), "hello");
  StrDispose(p);
  // An empty text gets no allocation: StrNew returns null for it just as for a null argument. Code
  // that stores the result must read null as empty, and StrDispose accepts null to match.
  EXPECT_EQ(StrNew(""), nullptr);
  EXPECT_EQ(StrNew(nullptr), nullptr);
  StrDispose(nullptr);

  char buf[16];
  // The count limits the characters copied and leaves out the terminator, so a limit of 3 writes
  // four bytes. The buffer must have room for the limit plus one.
  EXPECT_STREQ(StrLCopy(buf, "abcdef", 3), "abc");
  EXPECT_STREQ(StrPCopy(buf, "xyz"), "xyz");
  EXPECT_STREQ(StrPLCopy(buf, "xyz", 2), "xy");
  // The string is a named variable so that both sides of the next comparison point into the same
  // buffer.
  const std::string abc = "abc";
  EXPECT_EQ(AnsiLastChar(abc), abc.data() + 2);
  EXPECT_EQ(AnsiStrLastChar(""), nullptr);
}

// =======================================================================================
// Integers and booleans.

TEST(SysUtilsIntegers, IntToStrAndHex) {
  EXPECT_EQ(IntToStr(0), "0");
  // The lowest Integer is written as a subtraction because 2147483648 does not fit an int literal
  // before the minus sign is applied. The Int64 case below is built the same way.
  EXPECT_EQ(IntToStr(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(IntToStr(static_cast<Int64>(-9223372036854775807LL - 1)), "-9223372036854775808");
  EXPECT_EQ(IntToStr(4294967295u), "4294967295");
  // The digit count is a minimum: 255 is padded to "00FF" for 4 but never cut for 0. Negative
  // numbers fill the width of their type, eight digits for Integer and sixteen for Int64, whatever
  // smaller count is asked for.
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(255, 0), "FF");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF") << "a negative Integer is its 32-bit pattern";
  EXPECT_EQ(IntToHex(static_cast<Int64>(-1), 4), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(static_cast<Int64>(0x123456789A), 12), "00123456789A");
}

TEST(SysUtilsIntegers, StrToIntAcceptsDecimalAndHex) {
  // Leading blanks, a sign, and hexadecimal after "$" or "0x" are accepted. Hexadecimal may use
  // all 32 bits, so "$FFFFFFFF" is the pattern of -1, while the decimal text 2147483648 is out of
  // range.
  struct Case { const char* s; Integer expected; } cases[] = {
      {"123", 123},           {"  42", 42},         {"-17", -17},         {"+5", 5},
      {"007", 7},             {"$FF", 255},         {"$ff", 255},         {"0x1f", 31},
      {"0X1F", 31},           {"-$10", -16},        {"$FFFFFFFF", -1},    {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1}, {"$7FFFFFFF", 2147483647}};
  for (const auto& c : cases) {
    Integer v = 0;
    EXPECT_TRUE(TryStrToInt(c.s, v)) << "'" << c.s << "' should be accepted";
    EXPECT_EQ(v, c.expected) << "'" << c.s << "'";
    EXPECT_EQ(StrToInt(c.s), c.expected) << "'" << c.s << "'";
  }
}

TEST(SysUtilsIntegers, StrToIntRejectsWithTheValueInTheMessage) {
  // A blank is skipped in front but not behind, and a tab is not skipped at all. "$100000000" has
  // nine hexadecimal digits and so needs 33 bits. A prefix without digits and a thousands
  // separator are errors too.
  const char* bad[] = {"", " ", "abc", "12 ", "12a", "1.5", "--1", "2147483648", "-2147483649",
                       "$100000000", "$", "0x", "$G", "1,000", "\t12"};
  for (const char* s : bad) {
    EXPECT_EQ(messageOf<EConvertError>([&] { StrToInt(s); }), std::string("'") + s + "' is not a valid integer value");
    // The default must differ from what a partial reading could give: stopping early in "12a"
    // would return 12, not -99.
    EXPECT_EQ(StrToIntDef(s, -99), -99) << "'" << s << "'";
  }
}

TEST(SysUtilsIntegers, StrToInt64CoversTheFullRange) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), 9223372036854775807LL);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), -9223372036854775807LL - 1);
  // Sixteen F digits fill the 64 bits and read as -1. The StrToInt64Def case below has one digit
  // more, which is too large, so it returns the default.
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
  EXPECT_EQ(messageOf<EConvertError>([] { StrToInt64("9223372036854775808"); }),
            "'9223372036854775808' is not a valid integer value");
  EXPECT_EQ(StrToInt64Def("$10000000000000000", 7), 7);
}

TEST_F(SysUtilsGlobals, BoolTextUsesWordListsWhenAsked) {
  // Without the second argument the result is numeric text: "-1" for true and "0" for false.
  // StrToBool reads such text back by its value, so any number other than zero is true, 2.5
  // included.
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(false, true), "False");
  EXPECT_TRUE(StrToBool("true"));
  EXPECT_FALSE(StrToBool("FALSE"));
  EXPECT_TRUE(StrToBool("-1"));
  EXPECT_TRUE(StrToBool("2.5"));
  EXPECT_FALSE(StrToBool("0"));
  EXPECT_EQ(messageOf<EConvertError>([] { StrToBool("maybe"); }), "'maybe' is not a valid boolean value");

  // Every word in a list is accepted on reading, but only the first is written. Reading ignores
  // case and folds accents, so "s" matches "S" and "NÃO" matches "Não".
  TrueBoolStrs = {"Sim", "S"};
  FalseBoolStrs = {"Não", "N"};
  EXPECT_EQ(BoolToStr(true, true), "Sim");
  EXPECT_EQ(BoolToStr(false, true), "Não");
  EXPECT_TRUE(StrToBool("s"));
  EXPECT_FALSE(StrToBool("NÃO"));
  EXPECT_FALSE(StrToBoolDef("True", false)) << "the default words no longer apply once lists are set";
}

// =======================================================================================
// Float text.

TEST_F(SysUtilsGlobals, FloatToStrIsGeneralWith15Digits) {
  // The value is rounded to 15 significant digits first, which is why 0.1 + 0.2 prints as "0.3".
  // Plain notation lasts while the whole part fits those digits: 999999999999999 is written out
  // and 1E15 is not. Small values stay plain down to 0.0001 and switch at 1E-5. A negative zero
  // loses its sign.
  struct Case { Extended v; const char* expected; } cases[] = {
      {0.0L, "0"},
      {-0.0L, "0"},
      {0.1, "0.1"},
      {1.5L, "1.5"},
      {-1.5L, "-1.5"},
      {100.0L, "100"},
      {123.456, "123.456"},
      {0.1 + 0.2, "0.3"},
      {1.0L / 3, "0.333333333333333"},
      {2.0L / 3, "0.666666666666667"},
      {1e14L, "100000000000000"},
      {1e15L, "1E15"},
      {999999999999999.0L, "999999999999999"},
      {9999999999999999.0L, "1E16"},
      {123456789012345678.0L, "1.23456789012346E17"},
      {0.0001L, "0.0001"},
      {0.00012345L, "0.00012345"},
      {1e-5L, "1E-5"},
      {-2.5e-10L, "-2.5E-10"},
      {1.5e300L, "1.5E300"},
      {1e100L, "1E100"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.v), c.expected) << static_cast<double>(c.v);
}

TEST_F(SysUtilsGlobals, FloatToStrSpellsSpecialValues) {
  // These words do not depend on the format asked for: even ffFixed with two decimals writes
  // "NAN". StrToFloat does not read them back.
  EXPECT_EQ(FloatToStr(std::numeric_limits<Extended>::quiet_NaN()), "NAN");
  EXPECT_EQ(FloatToStr(std::numeric_limits<Extended>::infinity()), "INF");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<Extended>::infinity()), "-INF");
  EXPECT_EQ(FloatToStrF(std::numeric_limits<Extended>::quiet_NaN(), ffFixed, 15, 2), "NAN");
}

TEST_F(SysUtilsGlobals, DecimalSeparatorGlobalIsTheSettingsField) {
  // Assigning the short name must change the field inside FormatSettings, because routines called
  // without settings read that structure. A separate copy would leave FloatToStr writing "1.5".
  DecimalSeparator = ',';
  EXPECT_EQ(FormatSettings.DecimalSeparator, ',');
  EXPECT_EQ(FloatToStr(1.5L), "1,5");
  EXPECT_EQ(StrToFloat("2,25"), 2.25L);
  ThousandSeparator = '.';
  EXPECT_EQ(FloatToStrF(1234.5L, ffNumber, 15, 1), "1.234,5");
  // Index 0 is January. Writing one element has to reach the array in FormatSettings as well, not
  // only whole assignments.
  ShortMonthNames[0] = "jan";
  EXPECT_EQ(FormatSettings.ShortMonthNames[0], "jan");
}

// Halves go away from zero here, so 2.5 with no decimals gives "3" where Round gives 2. A negative
// value that rounds to zero loses its sign: -0.001 with two decimals is "0.00".
TEST(SysUtilsFloat, FloatToStrFCoversEveryFormat) {
  const TFormatSettings us = usSettings();
  // The last number changes meaning with the format. For ffGeneral and ffExponent it is the least
  // number of exponent digits, so 2 turns "1.235E6" into "1.235E06"; for the others it is the
  // number of decimals. Precision limits the significant digits: 123456789.123456789 with 10 keeps
  // one decimal and pads with zeros. At 1E20, more whole digits than the precision, ffFixed falls
  // back to exponent form.
  struct Case { Extended v; TFloatFormat f; Integer precision, digits; const char* expected; } cases[] = {
      {1234.5678L, ffGeneral, 6, 0, "1234.57"},
      {1234567.0L, ffGeneral, 4, 0, "1.235E6"},
      {1234567.0L, ffGeneral, 4, 2, "1.235E06"},
      {0.000012L, ffGeneral, 15, 3, "1.2E-005"},
      {12345678901234.5L, ffGeneral, 14, 14, "12345678901235"},
      {1234.5678L, ffExponent, 4, 2, "1.235E+03"},
      {-1234.5678L, ffExponent, 4, 0, "-1.235E+3"},
      {0.00012L, ffExponent, 3, 3, "1.20E-004"},
      {0.0L, ffExponent, 3, 2, "0.00E+00"},
      {1234.5678L, ffFixed, 15, 2, "1234.57"},
      {0.125L, ffFixed, 15, 2, "0.13"},
      {2.5L, ffFixed, 15, 0, "3"},
      {-2.5L, ffFixed, 15, 0, "-3"},
      {0.5L, ffFixed, 15, 0, "1"},
      {0.4L, ffFixed, 15, 0, "0"},
      {-0.001L, ffFixed, 15, 2, "0.00"},
      {99.996L, ffFixed, 15, 2, "100.00"},
      {123456789.123456789L, ffFixed, 10, 4, "123456789.1000"},
      {1e20L, ffFixed, 15, 2, "1.00000000000000E+20"},
      {1234567.891L, ffNumber, 15, 2, "1,234,567.89"},
      {-1234.5678L, ffNumber, 15, 2, "-1,234.57"},
      {123.0L, ffNumber, 15, 0, "123"},
      {0.5L, ffNumber, 15, 2, "0.50"},
      {1234.5L, ffCurrency, 15, 2, "$1,234.50"},
      {-1234.5L, ffCurrency, 15, 2, "($1,234.50)"},
      {0.0L, ffCurrency, 15, 2, "$0.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrF(c.v, c.f, c.precision, c.digits, us), c.expected)
        << static_cast<double>(c.v) << " format " << c.f << " precision " << c.precision << " digits " << c.digits;
}

TEST(SysUtilsFloat, CurrencyFormatsPlaceSymbolAndSign) {
  TFormatSettings s = usSettings();
  // The position in this list is the CurrencyFormat value, so the order of the texts must not
  // change. The same holds for NegCurrFormat and the list of sixteen below.
  const char* positive[] = {"$1", "1$", "$ 1", "1 $"};
  for (Byte f = 0; f < 4; ++f) {
    // The loop variable is a Byte, which a stream would print as a character; the message converts
    // it to int to show the number.
    s.CurrencyFormat = f;
    EXPECT_EQ(FloatToStrF(1.0L, ffCurrency, 15, 0, s), positive[f]) << "CurrencyFormat " << int(f);
  }
  const char* negative[] = {"($1)", "-$1",  "$-1",  "$1-",   "(1$)",  "-1$",   "1-$",   "1$-",
                            "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  // The default CurrencyFormat is not what decides here: negative amounts take their layout from
  // NegCurrFormat. Values 0, 4, 14 and 15 use parentheses in place of a minus sign.
  for (Byte f = 0; f < 16; ++f) {
    s.NegCurrFormat = f;
    EXPECT_EQ(FloatToStrF(-1.0L, ffCurrency, 15, 0, s), negative[f]) << "NegCurrFormat " << int(f);
  }
  EXPECT_EQ(FloatToStrF(-1234.5L, ffCurrency, 15, 2, brSettings()), "-R$ 1.234,50");
  EXPECT_EQ(FloatToStrF(1234.5L, ffCurrency, 15, 2, brSettings()), "R$ 1.234,50");
}

// The equality tests answer plain names without asking the locale: every answer must still be
// the locale's own.
TEST(SysUtilsStrings, SameTextAndSameStrAgreeWithTheLocale) {
  const char* texts[] = {"variancia", "VARIANCIA", "quantidade", "ShipVia", "shipvia", "Ship Via",
                         "Ship_Via", "ShipVia2", "ShipVia ", "", "a", "A", "ação", "AÇÃO", "co-op",
                         "coop", "CO-OP", "a\tb", "ab", "Ab"};
  // Each text meets each other one in both orders, and itself, so equality is also checked to be
  // symmetric. The expected answer comes from the locale at run time, which lets the test hold
  // under any user locale. Hyphens and control characters are included because a locale may give
  // them little weight where the bytes plainly differ.
  for (const char* a : texts)
    for (const char* b : texts) {
      EXPECT_EQ(AnsiSameText(a, b), AnsiCompareText(a, b) == 0) << '"' << a << "\" \"" << b << '"';
      EXPECT_EQ(AnsiSameStr(a, b), AnsiCompareStr(a, b) == 0) << '"' << a << "\" \"" << b << '"';
    }
  EXPECT_TRUE(AnsiSameText("Ship_Via 2", "ship_via 2"));
  EXPECT_FALSE(AnsiSameStr("Ship_Via", "ship_via"));
  EXPECT_FALSE(AnsiSameText("ShipVia", "Ship Via"));
}

// Plain names (letters, digits, '_', blanks) in the case forms that letter groups take: a
// group ("ch", "aa", "dzs", "chj") is one letter in some locales, in some of its case forms.
const char* const kGroupedNames[] = {
    "calcHeight", "CALCHEIGHT", "calcheight", "CalcHeight", "dataArea", "DATAAREA", "dataarea", "Csak",
    "cSAK",       "CSAK",       "nyolc",      "nYOLC",      "NYOLC",    "dzsem",    "dZSEM",    "DZSEM",
    "llave",      "lLAVE",      "LLAVE",      "chjesa",     "cHJESA",   "CHJESA",   "ngozi",    "nGOZI",
    "NGOZI",      "thanh",      "tHANH",      "THANH",      "ljubav",   "lJUBAV",   "LJUBAV",   "Ship_Via 2",
    "ship_via 2", "ShipVia",    "Ship Via",   "renda",      "RENDA",    "regiao",   "a",        ""};

// Whether Text has only the characters a plain name has.
bool isPlainName(const std::string& Text) {
  // The character is taken as unsigned because isalnum has undefined behaviour for negative
  // values, and the accented cp1252 letters are negative where char is signed.
  for (unsigned char c : Text)
    if (!std::isalnum(c) && c != '_' && c != ' ') return false;
  return true;
}
bool sameIgnoringAsciiCase(const std::string& A, const std::string& B) {
  // The sizes must match before the loop, which uses the length of A to index both strings.
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(A[i])) != std::toupper(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

// The last parameter carries the address of the caller's vector through the Windows enumeration.
// Returning TRUE asks for the next locale; returning FALSE would end the list early.
BOOL CALLBACK collectLocale(LPWSTR Name, DWORD, LPARAM Found) {
  const LCID locale = LocaleNameToLCID(Name, 0);
  // The conversion gives 0 for a name it cannot map. LOCALE_CUSTOM_UNSPECIFIED is shared by
  // locales that have no number of their own, so it would not identify one of them.
  if (locale && locale != LOCALE_CUSTOM_UNSPECIFIED) reinterpret_cast<std::vector<LCID>*>(Found)->push_back(locale);
  return TRUE;
}

// Every locale the system knows is asked whether it weighs plain names by their characters:
// where it says so, the locale's own comparison of the names above (case ignored or not) is
// the bytes' answer; the locales that group letters say no, and the program's own locales
// (Brazilian Portuguese, English) say yes, so their names are compared without the locale.
TEST(SysUtilsStrings, PlainNamesAreComparedByBytesOnlyInLocalesThatWeighThemSo) {
  std::vector<LCID> locales;
  EnumSystemLocalesEx(collectLocale, LOCALE_ALL, reinterpret_cast<LPARAM>(&locales), nullptr);
  // Without this floor an enumeration that returned nothing would let the loop below pass without
  // comparing anything.
  ASSERT_GT(locales.size(), 100u);
  std::vector<std::string> grouping;
  for (LCID locale : locales) {
    // These locales are only recorded. Comparing names by bytes is not claimed for them, so the
    // pair checks would not apply.
    if (!PlainTextComparesByBytes(locale)) {
      grouping.push_back(IntToHex(static_cast<Integer>(locale), 4));
      continue;
    }
    // Each name against its other case forms and against the next name.
    for (size_t i = 0; i < std::size(kGroupedNames); ++i)
      for (size_t j = i + 1; j < std::size(kGroupedNames); ++j) {
        // Neighbours in the table are compared whatever they are, which supplies pairs that differ
        // in more than case, such as "CalcHeight" and "dataArea". Pairs further apart count only
        // when they are case forms of one name, such as "calcHeight" and "calcheight". This keeps
        // the work small for each of the many locales.
        const std::string a = kGroupedNames[i], b = kGroupedNames[j];
        if (j != i + 1 && !sameIgnoringAsciiCase(a, b)) continue;
        // The promise about bytes covers plain names only. This guards the table itself, so an
        // entry with another character stops the test instead of failing in some locale for an
        // unrelated reason.
        ASSERT_TRUE(isPlainName(a) && isPlainName(b));
        const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
        // CompareStringA returns 0 when it fails, which differs from CSTR_EQUAL, so a failed call
        // counts as "not equal" here and shows up on pairs that differ only in case.
        EXPECT_EQ(CompareStringA(locale, NORM_IGNORECASE, a.data(), n, b.data(), m) == CSTR_EQUAL,
                  sameIgnoringAsciiCase(a, b))
            << "locale " << IntToHex(static_cast<Integer>(locale), 4) << " \"" << a << "\" \"" << b << '"';
        // Without the ignore flag case matters, and since no two entries of the table are
        // identical, the locale must call every pair different.
        EXPECT_EQ(CompareStringA(locale, 0, a.data(), n, b.data(), m) == CSTR_EQUAL, a == b)
            << "locale " << IntToHex(static_cast<Integer>(locale), 4) << " \"" << a << "\" \"" << b << '"';
      }
  }
  // The key must be formatted with the same width as when it was stored, or the text search would
  // miss it: 0x0405 is held as "0405".
  const auto groups = [&](LCID Locale) {
    return std::find(grouping.begin(), grouping.end(), IntToHex(static_cast<Integer>(Locale), 4)) != grouping.end();
  };
  struct Known {
    const char* Name;
    LCID Locale;
    bool Groups;
  };
  const Known known[] = {{"pt-BR", 0x0416, false}, {"en-US", 0x0409, false}, {"cs-CZ", 0x0405, true},
                         {"da-DK", 0x0406, true},  {"hu-HU", 0x040E, true},  {"hr-HR", 0x041A, true},
                         {"sr-Latn-RS", 0x241A, true}, {"nb-NO", 0x0414, true}, {"cy-GB", 0x0452, true},
                         {"vi-VN", 0x042A, true},  {"co-FR", 0x0483, true}};
  for (const Known& k : known) EXPECT_EQ(groups(k.Locale), k.Groups) << k.Name;
}

// In a user's locale that groups letters, names that differ in case are equal as the locale
// says, not as their bytes would: in Czech "cH" is two letters and "CH" one, so "calcHeight"
// and "CALCHEIGHT" differ. (This runs in such a locale in a run of its own.)
TEST(SysUtilsStrings, NamesAreEqualAsAUserLocaleThatGroupsLettersSays) {
  // The skip ends the test at once, so the loops below run only where the user's locale groups
  // letters. A skipped result is the normal one under Portuguese or English.
  if (PlainTextComparesByBytes(GetUserDefaultLCID())) GTEST_SKIP() << "the user's locale groups no letters";
  for (const std::string a : kGroupedNames)
    for (const std::string b : kGroupedNames) {
      EXPECT_EQ(AnsiSameText(a, b), AnsiCompareText(a, b) == 0) << '"' << a << "\" \"" << b << '"';
      EXPECT_EQ(AnsiSameStr(a, b), AnsiCompareStr(a, b) == 0) << '"' << a << "\" \"" << b << '"';
    }
  // The fixed answers hold for Czech alone, so other grouping locales stop at the comparison
  // above. "calcheight" and "CALCHEIGHT" are equal because "ch" and "CH" are both the single
  // letter, unlike "cH".
  if (PRIMARYLANGID(LANGIDFROMLCID(GetUserDefaultLCID())) == LANG_CZECH) {
    EXPECT_FALSE(AnsiSameText("calcHeight", "CALCHEIGHT"));
    EXPECT_TRUE(AnsiSameText("calcheight", "CALCHEIGHT"));
  }
}

// A value a double holds has its 18 digits from either conversion alike, ties too: 52429 / 2^19
// is 0.1000003814697265625, nineteen digits ending in a half.
TEST(SysUtilsFloat, FloatToDecimalKeepsEighteenDigitsOfDoublesAndExtendeds) {
  // The digits read as 0.DIGITS times ten to the exponent, with trailing zeros dropped: 1E300 is
  // "1" with 301, and 0.1 is "1" with 0. A tie after the 18th digit goes to the even digit: the
  // first value ends in ...625 and keeps 2, while the second ends in ...1875 and its 7 becomes 8.
  struct Case { Extended v; const char* digits; int exponent; } cases[] = {
      {52429.0L / 524288.0L, "100000381469726562", 0},
      {-52431.0L / 524288.0L, "100004196166992188", 0},
      {0.1L, "1", 0},  // the long double nearest 0.1, not a double: 0.1000000000000000000013..
      {static_cast<Extended>(0.1), "100000000000000006", 0},  // 0.10000000000000000555..
      {1e300L, "1", 301},
      {static_cast<Extended>(5e-324), "494065645841246544", -323},
      {1.0L + 1.0L / 4194304.0L / 4194304.0L / 8.0L, "100000000000000711", 1},  // 1 + 2^-47: 1.000000000000007105427..
  };
  for (const Case& c : cases) {
    TFloatRec r;
    // The value travels as a plain address and the tag says how to read it, so the two must agree:
    // fvExtended with an Extended, fvCurrency with a Currency. The 9999 decimals leave the 18
    // digits as the only limit.
    FloatToDecimal(r, &c.v, fvExtended, 18, 9999);
    EXPECT_STREQ(r.Digits, c.digits) << static_cast<double>(c.v);
    EXPECT_EQ(r.Exponent, c.exponent) << static_cast<double>(c.v);
    EXPECT_EQ(r.Negative, c.v < 0);
  }
}

TEST(SysUtilsFloat, FloatToDecimalRoundsHalvesAwayFromZero) {
  TFloatRec r;
  // 0.125 is exact in binary, so two decimals meet a true tie and give "13", not the even "12".
  // This is unlike the tie after the 18th digit in the test above.
  Extended v = 0.125L;
  FloatToDecimal(r, &v, fvExtended, 15, 2);
  EXPECT_STREQ(r.Digits, "13");
  EXPECT_EQ(r.Exponent, 0);
  // The digits 9995 cut to three become 1000, which leaves "1" after the zeros are dropped. The
  // exponent rises from 2 to 3 to keep the value at 100.
  v = -99.95L;
  FloatToDecimal(r, &v, fvExtended, 3, 9999);
  EXPECT_STREQ(r.Digits, "1");
  EXPECT_EQ(r.Exponent, 3) << "99.95 to 3 digits carries into a new digit";
  EXPECT_TRUE(r.Negative);
  // The scaled number -12345 is -1.2345. Two decimals leave 1.23, stored as "123" with exponent 1,
  // and the sign is kept apart from the digits.
  Currency c = Currency::FromScaled(-12345);
  FloatToDecimal(r, &c, fvCurrency, 19, 2);
  EXPECT_STREQ(r.Digits, "123");
  EXPECT_EQ(r.Exponent, 1);
  EXPECT_TRUE(r.Negative);
}

// Sections separated by semicolons serve positive, negative and zero values. A negative section
// gets the value without its sign, so "(0.00)" shows -5 as "(5.00)"; an empty one falls back to
// the first section with a minus. The zero section is also chosen when rounding leaves zero, as
// for 0.001 with two decimals.
TEST(SysUtilsFloat, FormatFloatPictures) {
  const TFormatSettings us = usSettings();
  // "0" forces a digit and "#" shows one only if it is there, so 0.5 is "0.5" or ".5". Extra whole
  // digits are never dropped: "0" prints 123456 in full. Other characters keep their place among
  // the digits, as in "123-456". "E+" writes the exponent's sign in both directions, "E-" only
  // when it is negative. An empty picture, or a value as large as 1E20, gives general notation.
  struct Case { const char* format; Extended v; const char* expected; } cases[] = {
      {"0.00", 12.5L, "12.50"},
      {"#.##", 12.5L, "12.5"},
      {"#.##", 0.5L, ".5"},
      {"0.##", 0.5L, "0.5"},
      {"0.##", 1.0L, "1"},
      {"#", 0.0L, ""},
      {"0", 0.0L, "0"},
      {"000", 7.0L, "007"},
      {"0", 123456.0L, "123456"},
      {"00.0", -1.25L, "-01.3"},
      {"#,##0.00", 1234567.891L, "1,234,567.89"},
      {"#,##0", -1234.5L, "-1,235"},
      {"#,##0.00", 0.5L, "0.50"},
      {"000-000", 123456.0L, "123-456"},
      {"0.000E+00", 1234.5L, "1.235E+03"},
      {"0.00E-0", 0.00012L, "1.20E-4"},
      {"0.00E-0", 12000.0L, "1.20E4"},
      {"0.0E+0", 0.0L, "0.0E+0"},
      {"\"R$ \"#,##0.00", 1234.5L, "R$ 1,234.50"},
      {"'x'0'y'", 5.0L, "x5y"},
      {"0.00;(0.00)", -5.0L, "(5.00)"},
      {"0.00;(0.00)", 5.0L, "5.00"},
      {"0.00;(0.00);'zero'", 0.0L, "zero"},
      {"0.00;(0.00);'zero'", 0.001L, "zero"},
      {"0.00;;'zero'", -3.0L, "-3.00"},
      {"0.0", 1e20L, "1E20"},
      {"", 1.5L, "1.5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.format, c.v, us), c.expected) << "FormatFloat('" << c.format << "', " << static_cast<double>(c.v) << ")";
  // In a picture "," and "." mean thousands and decimals whatever the settings are. The settings
  // decide only which characters appear in the result.
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5L, brSettings()), "1.234,50");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<Extended>::quiet_NaN(), us), "NAN");
}

TEST(SysUtilsFloat, StrToFloatAcceptsTheSettingsSyntax) {
  const TFormatSettings us = usSettings();
  // Blanks are allowed on both sides, unlike in StrToInt, and digits may be missing on one side of
  // the separator. An exponent that is far too small quietly gives zero.
  struct Case { const char* s; Extended expected; } cases[] = {
      {"1.5", 1.5L},   {" 1.5 ", 1.5L}, {"-1.5e3", -1500.0L}, {"+.5", 0.5L},  {"5.", 5.0L},
      {"1E-2", 0.01L}, {"0", 0.0L},     {"007.250", 7.25L},  {"1e-5000", 0.0L},
      {"0.1", 0.1L},   {"123456789012345678", 123456789012345678.0L}};
  for (const auto& c : cases) {
    // Starting from -1 shows that the accepted zeros were really stored and were not there from
    // the beginning.
    Extended v = -1;
    EXPECT_TRUE(TryStrToFloat(c.s, v, us)) << "'" << c.s << "' should be accepted";
    EXPECT_EQ(v, c.expected) << "'" << c.s << "'";
  }
  // The type of the output variable sets the range. 1E400 would fit an Extended, but it is refused
  // for a double.
  double d = 0;
  EXPECT_TRUE(TryStrToFloat("2.5", d, us));
  EXPECT_EQ(d, 2.5);
  EXPECT_FALSE(TryStrToFloat("1e400", d, us)) << "beyond double";
}

TEST(SysUtilsFloat, StrToFloatRejectsWithTheValueInTheMessage) {
  const TFormatSettings us = usSettings();
  // Thousands separators are not accepted, nor are the words FloatToStr writes for special values.
  // Too large an exponent is an error, whereas "1e-5000" above is read as zero.
  const char* bad[] = {"", " ", "abc", "1,5", "1,000", "1.5x", "1e", "e5", ".", "-", "INF", "NAN",
                       "--1", "1e5000", "1 5", "\t1"};
  for (const char* s : bad) {
    EXPECT_EQ(messageOf<EConvertError>([&] { StrToFloat(s, us); }),
              std::string("'") + s + "' is not a valid floating point value");
    EXPECT_EQ(StrToFloatDef(s, -7.0L, us), -7.0L) << "'" << s << "'";
  }
}

TEST(SysUtilsFloat, DecimalSeparatorDecidesWhatIsANumber) {
  const TFormatSettings br = brSettings();
  EXPECT_EQ(StrToFloat("1,5", br), 1.5L);
  EXPECT_EQ(StrToFloat("-2,5E2", br), -250.0L);
  // The point is only a thousands separator in these settings, so it is refused even where it
  // would group correctly, as in "1.000,5". Text written by ffNumber, such as "1.234,50",
  // therefore cannot be read back by StrToFloat.
  EXPECT_EQ(messageOf<EConvertError>([&] { StrToFloat("1.5", br); }), "'1.5' is not a valid floating point value");
  EXPECT_EQ(messageOf<EConvertError>([&] { StrToFloat("1.000,5", br); }),
            "'1.000,5' is not a valid floating point value");
  EXPECT_EQ(FloatToStr(1.5L, br), "1,5");
  EXPECT_EQ(FloatToStr(1e-5L, br), "1E-5");
  EXPECT_EQ(FloatToStrF(1234.5L, ffNumber, 15, 2, br), "1.234,50");
  Extended v;
  EXPECT_TRUE(TextToFloat("3,25", v, fvExtended, br));
  EXPECT_EQ(v, 3.25L);
}

TEST(SysUtilsFloat, FloatTextRoundTripsThroughGeneralFormat) {
  const TFormatSettings us = usSettings();
  // The last value has 16 digits, so its text is "1E15" and reads back one lower. That is why the
  // texts are compared for equality and the numbers only within a relative 1E-14.
  const double values[] = {0.1, 1.0 / 3, 123456.789, 1e-7, 2.5e200, -987.654321, 1e15 + 1};
  for (double d : values) {
    Extended back = StrToFloat(FloatToStr(d, us), us);
    EXPECT_EQ(FloatToStr(back, us), FloatToStr(d, us)) << "text of " << d << " reads back to the same 15 digits";
    EXPECT_NEAR(static_cast<double>(back), d, std::fabs(d) * 1e-14);
  }
}

TEST(SysUtilsFloat, CurrencyTextRoundTripsExactly) {
  const TFormatSettings us = usSettings();
  // Currency is a whole number of ten-thousandths: 15000 is 1.5 and 1 is 0.0001. The two extremes
  // need all 19 digits, so a conversion through the 15 digits of FloatToStr would not bring them
  // back.
  struct Case { Int64 scaled; const char* text; } cases[] = {
      {15000, "1.5"}, {-12345678, "-1234.5678"}, {0, "0"}, {10000, "1"}, {1, "0.0001"},
      {9223372036854775807LL, "922337203685477.5807"}, {-9223372036854775807LL - 1, "-922337203685477.5808"}};
  for (const auto& c : cases) {
    Currency v = Currency::FromScaled(c.scaled);
    EXPECT_EQ(CurrToStr(v, us), c.text) << c.scaled;
    EXPECT_EQ(StrToCurr(c.text, us).Value, c.scaled) << c.text;
  }
  EXPECT_EQ(StrToCurr("1,5", brSettings()).Value, 15000);
}

// Counted in ten-thousandths, 1.00005 is 10000.5 and goes to the even 10000, and 1.00015 is
// 10001.5 and goes to 10002. 1.000051 is past the tie and goes up.
TEST(SysUtilsFloat, StrToCurrRoundsTheFifthDecimalToEven) {
  const TFormatSettings us = usSettings();
  EXPECT_EQ(StrToCurr("1.00005", us).Value, 10000);
  EXPECT_EQ(StrToCurr("1.00015", us).Value, 10002);
  EXPECT_EQ(StrToCurr("1.000051", us).Value, 10001);
  // This is one ten-thousandth above the largest Currency. It raises instead of wrapping to a
  // negative amount.
  EXPECT_EQ(messageOf<EConvertError>([&] { StrToCurr("922337203685477.5808", us); }),
            "'922337203685477.5808' is not a valid floating point value");
  EXPECT_EQ(StrToCurrDef("x", Currency::FromInt(3), us).Value, 30000);
  Currency c;
  EXPECT_FALSE(TryStrToCurr("1e20", c, us));
}

TEST(SysUtilsFloat, CurrToStrFAndFormatCurrUseExactDigits) {
  const TFormatSettings us = usSettings();
  // Writing rounds halves away from zero, unlike reading: 1234.5 without decimals becomes 1,235.
  // Here 1.2345 to two decimals is below the tie and 1.2355 above it.
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(12345), ffFixed, 2, us), "1.23");
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(12355), ffFixed, 2, us), "1.24");
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(12345000), ffCurrency, 2, us), "$1,234.50");
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(-12345000), ffNumber, 0, us), "-1,235");
  EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromScaled(12345678), us), "1,234.57");
  EXPECT_EQ(FormatCurr("0.0000", Currency::FromScaled(123456789), us), "12345.6789");
}

TEST_F(SysUtilsGlobals, FloatToCurrRoundsAndChecksRange) {
  // 1.23456 is 12345.6 units and goes to 12346. The next value, 1.03125, is 33/32 and so exact in
  // binary, which makes its 10312.5 units a genuine tie rather than one blurred by conversion.
  EXPECT_EQ(FloatToCurr(1.23456L).Value, 12346);
  EXPECT_EQ(FloatToCurr(1.03125L).Value, 10312) << "a half of the last unit goes to even";
  EXPECT_EQ(messageOf<EConvertError>([] { FloatToCurr(1e20L); }), "'1E20' is not a valid currency value");
  Currency c;
  EXPECT_FALSE(TryFloatToCurr(std::numeric_limits<Extended>::quiet_NaN(), c));
}

// =======================================================================================
// Format.

TEST(SysUtilsFormat, SpecifiersWidthPrecisionAndIndex) {
  // A width pads with blanks only, so "%05d" gives no zeros; a precision pads integers with zeros
  // and cuts strings. Without a precision, "%f", "%n" and "%m" write two decimals, while "%e"
  // writes 15 digits and a three-digit exponent.
  const TFormatSettings us = usSettings();
  // An index sets where reading goes on: "%1:s %s" takes argument 1 and then 2. Each "*" consumes
  // an integer before the value itself, so "%*.*f" with 8, 3 and 3.14159 uses width 8 and three
  // decimals.
  struct Case { const char* format; std::vector<TVarRec> args; const char* expected; } cases[] = {
      {"%d", {42}, "42"},
      {"%5d|", {42}, "   42|"},
      {"%-5d|", {42}, "42   |"},
      {"%05d", {42}, "   42"},
      {"%.3d", {7}, "007"},
      {"%.3d", {-7}, "-007"},
      {"%d,%d,%d,%d", {1, 2, 3, 4}, "1,2,3,4"},
      {"(%dx%d)", {640, 480}, "(640x480)"},
      {"%d", {static_cast<Int64>(-9223372036854775807LL - 1)}, "-9223372036854775808"},
      {"%u", {-1}, "4294967295"},
      {"%x", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%X", {-1}, "FFFFFFFF"},
      {"%x", {static_cast<Int64>(-1)}, "FFFFFFFFFFFFFFFF"},
      {"%s", {"abc"}, "abc"},
      {"%s", {std::string("std")}, "std"},
      {"%-5s|", {"ab"}, "ab   |"},
      {"%5s|", {"ab"}, "   ab|"},
      {"%.2s", {"abcdef"}, "ab"},
      {"%s", {'c'}, "c"},
      {"%s : %s", {"a", "b"}, "a : b"},
      {"%s - [%s]", {"Form", "file.flt"}, "Form - [file.flt]"},
      {"%8.4f", {12.5}, " 12.5000"},
      {"%8.4f|", {-12.5}, "-12.5000|"},
      {"%f", {1.5}, "1.50"},
      {"%.0f", {2.5}, "3"},
      {"%.1f", {0.05}, "0.1"},
      {"%f", {Currency::FromScaled(12345)}, "1.23"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {1234.5}, "1.23E+003"},
      {"%g", {0.5}, "0.5"},
      {"%g", {123.456}, "123.456"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {1234.5}, "1,235"},
      {"%m", {1234.5}, "$1,234.50"},
      {"%m", {-1234.5}, "($1,234.50)"},
      {"%.0m", {Currency::FromInt(7)}, "$7"},
      {"%%", {}, "%"},
      {"100%% %d%%", {5}, "100% 5%"},
      {"%1:s %0:s", {"a", "b"}, "b a"},
      {"%1:s %s", {"a", "b", "c"}, "b c"},
      {"%0:s%0:s", {"x"}, "xx"},
      {"%*d|", {5, 42}, "   42|"},
      {"%-*d|", {4, 7}, "7   |"},
      {"%.*f", {2, 3.14159}, "3.14"},
      {"%*.*f", {8, 3, 3.14159}, "   3.142"},
      {"%p", {static_cast<const void*>(reinterpret_cast<const char*>(0x1234))}, "0000000000001234"},
      {"no specifiers", {}, "no specifiers"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.format, c.args, us), c.expected) << "Format('" << c.format << "')";
}

TEST(SysUtilsFormat, MismatchesRaiseWithTheFormatInTheMessage) {
  // An ordinary argument is not converted to suit the specifier: "%f" refuses the integer 1 and
  // "%d" refuses 1.5, true and "12". Running out of arguments, an index past the end, an unknown
  // letter and an unfinished specifier give the same error.
  struct Case { const char* format; std::vector<TVarRec> args; } cases[] = {
      {"%d", {1.5}}, {"%f", {1}}, {"%s", {1}}, {"%d", {}}, {"%y", {1}}, {"%", {}}, {"abc %", {}},
      {"%d", {"12"}}, {"%*d", {"x", 1}}, {"%2:d", {1}}, {"%x", {2.0}}, {"%p", {"text"}},
      {"%d", {true}}, {"%s", {static_cast<const void*>(nullptr)}}, {"%d %d", {1}}, {"%5", {1}}};
  for (const auto& c : cases)
    EXPECT_EQ(messageOf<EConvertError>([&] { Format(c.format, c.args); }),
              std::string("Format '") + c.format + "' invalid or incompatible with argument");
}

TEST(SysUtilsFormat, VariantArgumentsConvertToTheSpecifier) {
  const TFormatSettings us = usSettings();
  // A variant argument carries its text and, if it has one, a numeric value. "%s" uses the text
  // and numeric specifiers use the number, so one argument can serve all of them: 12 appears as
  // "12", "12.00" and "C".
  TVarRec integral = TVarRec::VariantArg("12", static_cast<Int64>(12));
  TVarRec floating = TVarRec::VariantArg("2.5", 2.5L);
  // This variant has text only, yet "%f" accepts it because the text can be read as a number.
  // "abc" cannot, and raises the usual mismatch error.
  TVarRec numericText = TVarRec::VariantArg("3.25");
  TVarRec text = TVarRec::VariantArg("abc");
  EXPECT_EQ(Format("%s|%d|%f|%x", {integral, integral, integral, integral}, us), "12|12|12.00|C");
  EXPECT_EQ(Format("%s|%d|%.1f", {floating, floating, floating}, us), "2.5|2|2.5")
      << "a float variant read as an integer rounds half to even";
  EXPECT_EQ(Format("%s|%f", {numericText, numericText}, us), "3.25|3.25");
  EXPECT_EQ(Format("%5s|", {text}, us), "  abc|");
  EXPECT_EQ(messageOf<EConvertError>([&] { Format("%d", {text}, us); }),
            "Format '%d' invalid or incompatible with argument");
  // Copies keep the payload of each kind.
  std::vector<TVarRec> copies{floating, integral};
  EXPECT_EQ(Format("%.1f %d", copies, us), "2.5 12");
}

TEST(SysUtilsFormat, ConvenienceFormPacksMixedArguments) {
  // The object exists only to supply a real address for "%p", which is written as 16 hexadecimal
  // digits.
  TObject obj;
  unsigned u = 7;
  size_t z = 9;
  const std::string s = "x";
  EXPECT_EQ(Format("%d %d %d %s %s %s", 1, u, z, s, "lit", 'c'), "1 7 9 x lit c");
  EXPECT_EQ(Format("%p", &obj), IntToHex(static_cast<Int64>(reinterpret_cast<intptr_t>(&obj)), 16));
  EXPECT_EQ(Format("plain"), "plain");
}

TEST(SysUtilsFormat, SettingsDecideSeparatorsAndCurrency) {
  const TFormatSettings br = brSettings();
  EXPECT_EQ(Format("%.2f", {1.5}, br), "1,50");
  EXPECT_EQ(Format("%n", {1234.5}, br), "1.234,50");
  EXPECT_EQ(Format("%m", {1234.5}, br), "R$ 1.234,50");
  EXPECT_EQ(Format("%m", {-1234.5}, br), "-R$ 1.234,50");
  EXPECT_EQ(Format("%e", {0.5}, br), "5,00000000000000E-001");
}

// =======================================================================================
// Format settings from the locale. Wine's locale data is the same on every machine.

TEST(SysUtilsSettings, LocaleSettingsForUnitedStates) {
  TFormatSettings s;
  // A default TFormatSettings already has '.', so without this mark the check below would pass
  // even if the call stored nothing.
  s.DecimalSeparator = '?';
  GetLocaleFormatSettings(0x0409, s);
  EXPECT_EQ(s.DecimalSeparator, '.');
  EXPECT_EQ(s.ThousandSeparator, ',');
  EXPECT_EQ(s.CurrencyString, "$");
  EXPECT_EQ(s.CurrencyFormat, 0);
  EXPECT_EQ(s.NegCurrFormat, 0);
  EXPECT_EQ(s.CurrencyDecimals, 2);
  EXPECT_EQ(s.DateSeparator, '/');
  EXPECT_EQ(s.ShortDateFormat, "M/d/yyyy");
  EXPECT_EQ(s.ShortTimeFormat, "h:mm AMPM");
  EXPECT_EQ(s.LongTimeFormat, "h:mm:ss AMPM");
  EXPECT_EQ(s.ShortMonthNames[0], "Jan");
  EXPECT_EQ(s.LongMonthNames[11], "December");
  EXPECT_EQ(s.ShortDayNames[0], "Sun") << "index 0 is Sunday";
  EXPECT_EQ(s.LongDayNames[6], "Saturday");
}

TEST(SysUtilsSettings, LocaleSettingsForBrazil) {
  TFormatSettings s;
  GetLocaleFormatSettings(0x0416, s);
  EXPECT_EQ(s.DecimalSeparator, ',');
  EXPECT_EQ(s.ThousandSeparator, '.');
  EXPECT_EQ(s.CurrencyString, "R$");
  EXPECT_EQ(s.CurrencyFormat, 2);
  EXPECT_EQ(s.NegCurrFormat, 9);
  // The month letters keep the upper case the locale uses, whereas brSettings() writes them in
  // lower case. Text comparisons must not mix the two.
  EXPECT_EQ(s.ShortDateFormat, "dd/MM/yyyy");
  EXPECT_EQ(s.ShortTimeFormat, "hh:mm") << "a 24-hour clock gets no AM/PM";
  EXPECT_EQ(s.LongMonthNames[2], "março") << "names arrive in cp1252";
  EXPECT_EQ(s.LongDayNames[1], "segunda-feira");
  EXPECT_EQ(s.ListSeparator, ';');
  EXPECT_EQ(FormatDateTime("dddddd", EncodeDate(2024, 3, 5), s), "terça-feira, 5 de março de 2024");
}

TEST_F(SysUtilsGlobals, GetFormatSettingsRefreshesTheGlobals) {
  // The real values depend on the machine, so the globals are first given impossible ones and the
  // test asks only that these are gone. The fixture puts back the earlier settings.
  DecimalSeparator = '?';
  ShortDateFormat = "";
  GetFormatSettings();
  EXPECT_NE(DecimalSeparator, '?');
  EXPECT_FALSE(ShortDateFormat.empty());
  for (const auto& name : LongMonthNames) EXPECT_FALSE(name.empty());
}

// =======================================================================================
// Dates.

TEST(SysUtilsDate, EncodeDateCountsDaysFrom1899_12_30) {
  // Day 0 is 1899-12-30, so 1900-01-01 is 2 and earlier dates are negative. The rows include both
  // ends of the range, years 1 and 9999, and the leap day of 2000.
  struct Case { Word y, m, d; double expected; } cases[] = {
      {1899, 12, 30, 0},     {1900, 1, 1, 2},          {2000, 2, 29, 36585},   {2024, 2, 29, 45351},
      {2024, 3, 5, 45356},   {1800, 1, 1, -36522},     {1600, 3, 1, -109511},  {1, 1, 1, -693593},
      {9999, 12, 31, 2958465}};
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m << "-" << c.d;
    Word y, m, d;
    DecodeDate(c.expected, y, m, d);
    // Packing the parts into one number, such as 20240305, compares all three at once and prints a
    // readable date on failure.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << "decoding " << c.expected;
  }
}

TEST(SysUtilsDate, EveryDayOfALeapCycleRoundTrips) {
  // Walk 1999-01-01 .. 2001-12-31 (with 2000, a 400-year leap year) day by day.
  TDateTime first = EncodeDate(1999, 1, 1), last = EncodeDate(2001, 12, 31);
  // The walk starts from the day before the first one, so the first pass meets the same test as
  // the rest.
  Word py = 1998, pm = 12, pd = 31;
  for (TDateTime t = first; t <= last; t += 1) {
    Word y, m, d;
    DecodeDate(t, y, m, d);
    // A day follows the last one in three ways: the next day of the same month, the first of the
    // next month once the MonthDays entry for the old month is reached, or 1 January after 31
    // December. Checking the step finds skipped and repeated days, which a round trip alone could
    // miss.
    bool nextDay = (y == py && m == pm && d == pd + 1) || (y == py && m == pm + 1 && d == 1 && pd == MonthDays[IsLeapYear(py)][pm]) ||
                   (y == py + 1 && m == 1 && d == 1 && pm == 12 && pd == 31);
    ASSERT_TRUE(nextDay) << "after " << py << "-" << pm << "-" << pd << " came " << y << "-" << m << "-" << d;
    ASSERT_EQ(EncodeDate(y, m, d), t);
    py = y, pm = m, pd = d;
  }
}

TEST(SysUtilsDate, BadDatesAndTimesRaise) {
  // Besides days that do not exist, months 0 and 13 and day 0 are refused, and so are years 0 and
  // 10000 just outside the supported range.
  struct Case { Word y, m, d; } badDates[] = {
      {2023, 2, 29}, {1900, 2, 29}, {2000, 13, 1}, {2000, 0, 1}, {2000, 4, 31}, {2000, 1, 0}, {0, 1, 1}, {10000, 1, 1}};
  for (const auto& c : badDates) {
    EXPECT_EQ(messageOf<EConvertError>([&] { EncodeDate(c.y, c.m, c.d); }), "Invalid argument to date encode")
        << c.y << "-" << c.m << "-" << c.d;
    TDateTime out = 123;
    EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, out));
    EXPECT_EQ(out, 123) << "a failed TryEncodeDate leaves the result alone";
  }
  // Each row breaks one field by the smallest step over its limit. Hour 24 is refused too, so
  // midnight at the end of a day must be written as 0:00 of the next.
  struct TimeCase { Word h, n, s, ms; } badTimes[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
  for (const auto& c : badTimes)
    EXPECT_EQ(messageOf<EConvertError>([&] { EncodeTime(c.h, c.n, c.s, c.ms); }), "Invalid argument to time encode");
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  // A time is a fraction of the 86,400,000 milliseconds in a day, so the last millisecond is
  // 86399999 of them and never reaches 1.
  EXPECT_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
}

TEST(SysUtilsDate, LeapYearsAndMonthDays) {
  // Years divisible by 100 are leap years only if 400 divides them too: 2000 is one, 1900 and 2100
  // are not.
  struct Case { Word y; bool leap; } cases[] = {{1900, false}, {2000, true}, {2024, true}, {2023, false}, {2100, false}, {4, true}};
  for (const auto& c : cases) EXPECT_EQ(IsLeapYear(c.y), c.leap) << c.y;
  // The first index is the leap flag and the second the month counted from 1, so no adjustment is
  // needed for a decoded month.
  EXPECT_EQ(MonthDays[true][2], 29);
  EXPECT_EQ(MonthDays[false][2], 28);
  EXPECT_EQ(MonthDays[false][12], 31);
}

TEST(SysUtilsDate, NegativeDatesCountTheTimeForwardFromMidnight) {
  Word y, m, d, h, n, s, ms;
  // The whole part picks the day and the fraction, without its sign, is the time: -1.25 is day -1,
  // 1899-12-29, at a quarter of the day, 06:00. As a result -0.75 and 0.75 name the same moment.
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(ymd(-1.25), "1899-12-29 06:00:00.000");
  EXPECT_EQ(ymd(-0.75), "1899-12-30 18:00:00.000") << "whole part 0 is 1899-12-30";
  SYSTEMTIME st = {};
  st.wYear = 1899, st.wMonth = 12, st.wDay = 29, st.wHour = 6;
  EXPECT_EQ(SystemTimeToDateTime(st), -1.25);
  TDateTime v = -1.25;
  // The day stays at -1 and 0.75 is subtracted from it. Adding would give -0.25, which reads as
  // 06:00 on the following day.
  ReplaceTime(v, 0.75);
  EXPECT_EQ(v, -1.75) << "the new time is added away from zero";
}

TEST(SysUtilsDate, DayOfWeekStartsOnSunday) {
  // Days run from 1 for Sunday to 7 for Saturday, and the time of day has no effect, as the last
  // case shows. SYSTEMTIME counts the same days from 0.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);  // Monday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3);  // Tuesday
  EXPECT_EQ(DayOfWeek(0), 7);                       // 1899-12-30, a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 10) + 0.99), 1);
}

TEST(SysUtilsDate, IncMonthClampsTheDayAndKeepsTheTime) {
  // February 2024 has no 31st, so the last day of the target month is used. The clamping works in
  // both directions and also across a year's end, as in the last case: 30 November 2020 plus three
  // months is 28 February 2021.
  EXPECT_EQ(ymd(IncMonth(EncodeDate(2024, 1, 31), 1)), "2024-02-29 00:00:00.000");
  EXPECT_EQ(ymd(IncMonth(EncodeDate(2024, 3, 31), -1)), "2024-02-29 00:00:00.000");
  EXPECT_EQ(ymd(IncMonth(at(2023, 1, 15, 12), 12)), "2024-01-15 12:00:00.000");
  EXPECT_EQ(ymd(IncMonth(EncodeDate(2020, 1, 10), -13)), "2018-12-10 00:00:00.000");
  EXPECT_EQ(ymd(IncMonth(EncodeDate(2020, 11, 30), 3)), "2021-02-28 00:00:00.000");
}

TEST(SysUtilsDate, SystemTimeAndTimeStampRoundTrip) {
  const TDateTime values[] = {at(2024, 3, 5, 14, 7, 9, 45), at(1, 1, 1), at(9999, 12, 31, 23, 59, 59, 999), 0.5};
  for (TDateTime v : values) {
    SYSTEMTIME st;
    DateTimeToSystemTime(v, st);
    // SYSTEMTIME holds whole milliseconds and so do these values, so exact equality is expected.
    // The time stamp route below is allowed the few last bits of difference that EXPECT_DOUBLE_EQ
    // permits.
    EXPECT_EQ(SystemTimeToDateTime(st), v) << ymd(v);
    EXPECT_DOUBLE_EQ(TimeStampToDateTime(DateTimeToTimeStamp(v)), v) << ymd(v);
  }
  SYSTEMTIME st;
  DateTimeToSystemTime(at(2024, 3, 5, 14, 7, 9, 45), st);
  EXPECT_EQ(st.wDayOfWeek, 2) << "SYSTEMTIME counts Sunday as 0";
  EXPECT_EQ(st.wMilliseconds, 45);
  // A time stamp counts its days from another origin: day 0 of TDateTime becomes DateDelta. A
  // negative stamp date is refused, and the message gives the time before the date.
  TTimeStamp ts = DateTimeToTimeStamp(0);
  EXPECT_EQ(ts.Date, DateDelta);
  EXPECT_EQ(ts.Time, 0);
  EXPECT_EQ(messageOf<EConvertError>([] { TimeStampToDateTime(TTimeStamp{-1, 5}); }),
            "'5.-1' is not a valid timestamp");
}

TEST(SysUtilsDate, ClockReadsAreConsistent) {
  // The date must be read before the clock. In the other order, midnight passing in between would
  // make Now smaller than Date. The extra second in the upper limit covers midnight in this order.
  TDateTime today = Date(), now = Now();
  EXPECT_EQ(Frac(today), 0);
  EXPECT_GE(now, today);
  EXPECT_LT(now - today, 1.0 + 1.0 / 86400) << "Now is today (or just past midnight)";
  EXPECT_LT(Time(), 1.0);
}

TEST(SysUtilsDate, FormatDateTimePatterns) {
  TFormatSettings us = usSettings();
  const TDateTime t = at(2024, 3, 5, 14, 7, 9, 45);  // a Tuesday
  // "m" is the month unless it follows an hour field, where it means minutes. An AM/PM mark turns
  // the hours to the 12-hour clock, even for an "h" written before it, and copies the case of the
  // pattern; "ampm" takes its words from the settings. "c" and an empty pattern write the short
  // date and long time, but leave the time out at midnight. Quoted text and unknown letters are
  // copied.
  struct Case { const char* format; TDateTime v; const char* expected; } cases[] = {
      {"yyyy-mm-dd", t, "2024-03-05"},
      {"d/m/yy", t, "5/3/24"},
      {"ddd dddd", t, "Tue Tuesday"},
      {"mmm mmmm", t, "Mar March"},
      {"hh:nn:ss.zzz", t, "14:07:09.045"},
      {"h:mm", t, "14:07"},
      {"h:m:s z", t, "14:7:9 45"},
      {"hh:mm AM/PM", t, "02:07 PM"},
      {"h:mm am/pm", t, "2:07 pm"},
      {"h a/p", t, "2 p"},
      {"h ampm", t, "2 PM"},
      {"h:nn AM/PM", at(2024, 3, 5, 0, 30), "12:30 AM"},
      {"h:nn AM/PM", at(2024, 3, 5, 12, 30), "12:30 PM"},
      {"hh:mm:ss AMPM", 1.5, "12:00:00 PM"},
      {"c", t, "3/5/2024 2:07:09 PM"},
      {"c", EncodeDate(2024, 3, 5), "3/5/2024"},
      {"", t, "3/5/2024 2:07:09 PM"},
      {"ddddd", t, "3/5/2024"},
      {"dddddd", t, "Tuesday, March 5, 2024"},
      {"t", t, "2:07 PM"},
      {"tt", t, "2:07:09 PM"},
      {"'Date:' yyyy \"h\"", t, "Date: 2024 h"},
      {"yy", EncodeDate(2005, 1, 1), "05"},
      {"yyyy", EncodeDate(5, 1, 1), "0005"},
      {"mm/dd x", t, "03/05 x"},
      {"aaaa", t, "Tuesday"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(c.format, c.v, us), c.expected) << "FormatDateTime('" << c.format << "')";
  us.DateSeparator = '-';
  us.TimeSeparator = '.';
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", t, us), "05-03-2024 14.07") << "'/' and ':' are the settings' separators";
}

TEST(SysUtilsDate, DateAndTimeToStrUseTheSettings) {
  const TFormatSettings br = brSettings();
  const TDateTime t = at(2024, 3, 5, 14, 7, 9);
  EXPECT_EQ(DateToStr(t, br), "05/03/2024");
  EXPECT_EQ(TimeToStr(t, br), "14:07:09");
  EXPECT_EQ(DateTimeToStr(t, br), "05/03/2024 14:07:09");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), br), "05/03/2024") << "midnight shows no time";
}

TEST(SysUtilsDate, StrToDateFollowsShortDateFormatOrder) {
  TFormatSettings us = usSettings();
  TFormatSettings br = brSettings();
  TFormatSettings iso = usSettings();
  // Both fields must change together, since the numbers are split at DateSeparator and put in the
  // order of ShortDateFormat.
  iso.ShortDateFormat = "yyyy-mm-dd";
  iso.DateSeparator = '-';
  struct Case { const TFormatSettings* fs; const char* s; const char* expected; } cases[] = {
      {&us, "3/5/2024", "2024-03-05"},
      {&us, " 3 / 5 / 2024 ", "2024-03-05"},
      {&us, "12/31/1999/", "1999-12-31"},
      {&br, "05/03/2024", "2024-03-05"},
      {&br, "5/3/2024", "2024-03-05"},
      {&iso, "2024-03-05", "2024-03-05"},
      {&iso, "2024-3-5", "2024-03-05"},
  };
  // The first ten characters of the text are the date, so the time part is left out of this
  // comparison.
  for (const auto& c : cases) EXPECT_EQ(ymd(StrToDate(c.s, *c.fs)).substr(0, 10), c.expected) << "'" << c.s << "'";

  Word y, m, day;
  DecodeDate(StrToDate("3/5", us), y, m, day);
  EXPECT_EQ(y, CurrentYear()) << "two numbers mean the current year";
  // 305 stands for month 3, day 5. Both settings must reach it from opposite texts, "3/5" and
  // "5/3".
  EXPECT_EQ(m * 100 + day, 305);
  DecodeDate(StrToDate("5/3", br), y, m, day);
  EXPECT_EQ(m * 100 + day, 305) << "day first in a day-first format";
}

TEST(SysUtilsDate, TwoDigitYearsFallInTheCenturyWindow) {
  TFormatSettings s = usSettings();
  // The window opens 50 years before the current year, and two typed digits take the one year
  // inside it that ends in them. If the year were 2024 it would open in 1974, so "75" would be
  // 1975 and "73" would be 2073.
  s.TwoDigitYearCenturyWindow = 50;
  const Integer year = CurrentYear();
  // The precision keeps a leading zero, so the text always has two digits: a year ending in 05
  // gives "05", not "5".
  auto twoDigits = [](Integer y) { return Format("%.2d", {y % 100}); };
  Word y, m, d;
  DecodeDate(StrToDate("1/1/" + twoDigits(year - 49), s), y, m, d);
  EXPECT_EQ(y, year - 49) << "49 years back is inside the window";
  DecodeDate(StrToDate("1/1/" + twoDigits(year - 51), s), y, m, d);
  EXPECT_EQ(y, year + 49) << "51 years back is outside: the next century";
  s.TwoDigitYearCenturyWindow = 0;
  DecodeDate(StrToDate("1/1/" + twoDigits(year - 51), s), y, m, d);
  EXPECT_EQ(y, year / 100 * 100 + (year - 51) % 100) << "window 0 keeps the current century";
  DecodeDate(StrToDate("1/1/0099", s), y, m, d);
  EXPECT_EQ(y, 99) << "four typed digits are taken as written";
}

TEST(SysUtilsDate, StrToDateRejectsWithTheTextInTheMessage) {
  const TFormatSettings us = usSettings();
  // The list has dates that do not exist, the wrong separator, a year beyond 9999 and trailing
  // text. A separator promises another number, so "3/5/" fails although "3/5" is accepted, while
  // the slash after a full date in the test above does no harm.
  const char* bad[] = {"2/30/2024", "13/1/2024", "3/5/2024x", "3-5-2024", "", "abc", "3/5/", "3", "1/1/10000"};
  for (const char* s : bad) {
    EXPECT_EQ(messageOf<EConvertError>([&] { StrToDate(s, us); }), std::string("'") + s + "' is not a valid date");
    EXPECT_EQ(StrToDateDef(s, -5, us), -5) << "'" << s << "'";
  }
}

TEST(SysUtilsDate, StrToTimeReadsClockTimes) {
  const TFormatSettings us = usSettings();
  // Minutes and seconds may be left out, blanks may surround the numbers, and the AM or PM mark
  // may come first. 12 AM is hour 0 and 12 PM stays 12.
  struct Case { const char* s; const char* expected; } cases[] = {
      {"14:07", "14:07:00.000"},  {"2:07 PM", "14:07:00.000"}, {"2:07pm", "14:07:00.000"},
      {"12:00 AM", "00:00:00.000"}, {"12:30 PM", "12:30:00.000"}, {"AM 9:15", "09:15:00.000"},
      {"14:07:09.045", "14:07:09.045"}, {"10", "10:00:00.000"}, {" 1 : 2 : 3 ", "01:02:03.000"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", StrToTime(c.s, us)), c.expected) << "'" << c.s << "'";
  // With a mark the hour must be from 1 to 12, so "13 PM" and "0 AM" fail. A colon must be
  // followed by a number.
  const char* bad[] = {"25:00", "13 PM", "0 AM", "abc", "", "10:", "10:60", "1:2:3x"};
  for (const char* s : bad)
    EXPECT_EQ(messageOf<EConvertError>([&] { StrToTime(s, us); }), std::string("'") + s + "' is not a valid time");
}

TEST(SysUtilsDate, StrToDateTimeTakesDateTimeOrTimeAlone) {
  const TFormatSettings us = usSettings();
  EXPECT_EQ(ymd(StrToDateTime("3/5/2024 14:07:09", us)), "2024-03-05 14:07:09.000");
  EXPECT_EQ(ymd(StrToDateTime("3/5/2024", us)), "2024-03-05 00:00:00.000");
  // A time without a date belongs to day 0, so the result is just the fraction and prints as
  // 1899-12-30.
  EXPECT_EQ(ymd(StrToDateTime("14:07", us)), "1899-12-30 14:07:00.000");
  EXPECT_EQ(ymd(StrToDateTime("12/29/1899 06:00", us)), "1899-12-29 06:00:00.000")
      << "a negative date gets its time away from zero";
  EXPECT_EQ(StrToDateTime("12/29/1899 06:00", us), -1.25);
  // Only the time part is wrong, but the message quotes the whole text and has its own wording,
  // different from that of StrToTime.
  EXPECT_EQ(messageOf<EConvertError>([&] { StrToDateTime("3/5/2024 25:00", us); }),
            "'3/5/2024 25:00' is not a valid date and time");
  EXPECT_EQ(StrToDateTimeDef("junk", 7, us), 7);
  // The text DateTimeToStr writes reads back.
  const TDateTime t = at(2024, 3, 5, 14, 7, 9);
  EXPECT_EQ(StrToDateTime(DateTimeToStr(t, us), us), t);
  EXPECT_EQ(StrToDateTime(DateTimeToStr(t, brSettings()), brSettings()), t);
}

// =======================================================================================
// Paths.

TEST(SysUtilsPaths, SplittingFileNames) {
  // The path keeps its last delimiter and the folder drops it, except at a drive's root, where
  // "C:\" must not become "C:". An extension starts at the last dot of the file name, so ".tar.gz"
  // gives ".gz" and the dot in "dir.d\noext" gives none. For a network name the drive is server
  // and share together, even where the share is also taken as the file name. Slashes split names
  // as backslashes do.
  struct Case { const char* name; const char* path; const char* dir; const char* file; const char* ext; const char* drive; } cases[] = {
      {"C:\\dir\\sub\\file.txt", "C:\\dir\\sub\\", "C:\\dir\\sub", "file.txt", ".txt", "C:"},
      {"C:\\file", "C:\\", "C:\\", "file", "", "C:"},
      {"C:file.ext", "C:", "C:", "file.ext", ".ext", "C:"},
      {"\\\\server\\share\\dir\\f.tar.gz", "\\\\server\\share\\dir\\", "\\\\server\\share\\dir", "f.tar.gz", ".gz",
       "\\\\server\\share"},
      {"\\\\server\\share", "\\\\server\\", "\\\\server", "share", "", "\\\\server\\share"},
      {"dir.d\\noext", "dir.d\\", "dir.d", "noext", "", ""},
      {"/tmp/x/y.dat", "/tmp/x/", "/tmp/x", "y.dat", ".dat", ""},
      {"name.", "", "", "name.", ".", ""},
      {"file", "", "", "file", "", ""},
      {"", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << "ExtractFilePath(" << c.name << ")";
    EXPECT_EQ(ExtractFileDir(c.name), c.dir) << "ExtractFileDir(" << c.name << ")";
    EXPECT_EQ(ExtractFileName(c.name), c.file) << "ExtractFileName(" << c.name << ")";
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << "ExtractFileExt(" << c.name << ")";
    EXPECT_EQ(ExtractFileDrive(c.name), c.drive) << "ExtractFileDrive(" << c.name << ")";
  }
}

TEST(SysUtilsPaths, ChangingExtensionsAndDelimiters) {
  EXPECT_EQ(ChangeFileExt("a\\b.txt", ".ini"), "a\\b.ini");
  // The dot belongs to the folder, so there is no old extension to replace and the new one is
  // appended.
  EXPECT_EQ(ChangeFileExt("a.d\\b", ".ini"), "a.d\\b.ini");
  EXPECT_EQ(ChangeFileExt("a\\b.tar.gz", ""), "a\\b.tar");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a"), "C:\\a\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a\\"), "C:\\a\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  // An empty path becomes a lone backslash, which names the root of the current drive and no
  // longer "no folder". Callers that treat empty as "none" must test before calling.
  EXPECT_EQ(IncludeTrailingBackslash(""), "\\");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("C:\\a\\"), "C:\\a");
  EXPECT_EQ(ExcludeTrailingBackslash("C:\\a"), "C:\\a");
  EXPECT_TRUE(IsPathDelimiter("a\\b", 2));
  EXPECT_FALSE(IsPathDelimiter("a\\b", 1));
}

TEST(SysUtilsPaths, RelativePathsClimbAndDescend) {
  // Only the folder part of the base counts, so "C:\a\x.txt" acts as "C:\a\". Each base folder not
  // shared adds one "..": three for "C:\a\b\c\" to "C:\f". Folder names are compared without case,
  // and a target on another drive comes back unchanged.
  struct Case { const char* base; const char* dest; const char* expected; } cases[] = {
      {"C:\\a\\b\\", "C:\\a\\c\\f.txt", "..\\c\\f.txt"},
      {"C:\\a\\", "C:\\a\\b\\f.txt", "b\\f.txt"},
      {"C:\\a\\x.txt", "C:\\a\\f.txt", "f.txt"},
      {"C:\\A\\", "c:\\a\\b\\f", "b\\f"},
      {"C:\\a\\b\\c\\", "C:\\f", "..\\..\\..\\f"},
      {"C:\\a\\x.txt", "D:\\f.txt", "D:\\f.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractRelativePath(c.base, c.dest), c.expected) << c.base << " -> " << c.dest;
}

// =======================================================================================
// Files, in a private folder under the temporary directory.

class SysUtilsFiles : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps runs at the same time out of each other's folder. The trailing
    // backslash matters because the tests and removeTree append names directly to this text.
    dir_ = GetTempDir() + "sysutils_test_" + IntToStr(static_cast<Integer>(GetCurrentProcessId())) + "\\";
    ASSERT_TRUE(ForceDirectories(dir_)) << dir_;
  }
  void TearDown() override { removeTree(dir_); }

  // Empties a folder from the bottom up, since RemoveDir takes only an empty one. The name passed
  // in must end with a delimiter, and the recursive call adds it.
  static void removeTree(const std::string& dir) {
    TSearchRec f;
    if (FindFirst(dir + "*", faAnyFile, f) == 0) {
      do {
        // Without this test ".." would lead the recursion up into the temporary directory itself
        // and delete what it found there. In a do-while loop, continue goes to the condition, so
        // FindNext still moves on.
        if (f.Name == "." || f.Name == "..") continue;
        if (f.Attr & faDirectory) removeTree(dir + f.Name + "\\");
        else {
          // Windows refuses to delete a read-only file, and a test that stops early may leave one,
          // so the attributes are cleared first.
          FileSetAttr(dir + f.Name, 0);
          DeleteFile(dir + f.Name);
        }
      } while (FindNext(f) == 0);
      // The search must be closed before RemoveDir, because its open handle keeps the folder in
      // use. It is closed only when FindFirst succeeded.
      FindClose(f);
    }
    RemoveDir(dir);
  }

  void writeFile(const std::string& name, const std::string& content) {
    THandle h = FileCreate(dir_ + name);
    // A fatal assertion in a helper leaves only the helper, so the calling test goes on and
    // reports its own failures as well.
    ASSERT_NE(h, InvalidHandle) << name;
    EXPECT_EQ(FileWrite(h, content.data(), static_cast<Cardinal>(content.size())), static_cast<Integer>(content.size()));
    FileClose(h);
  }

  std::string dir_;
};

TEST_F(SysUtilsFiles, CreateWriteSeekReadAndDelete) {
  const std::string name = dir_ + "data.bin";
  THandle h = FileCreate(name);
  ASSERT_NE(h, InvalidHandle);
  // The handle from FileCreate serves for reading too, so the test can write, seek back and read
  // without opening the file again.
  EXPECT_EQ(FileWrite(h, "hello world", 11), 11);
  EXPECT_EQ(FileSeek(h, 6, 0), 6);
  // The buffer is zeroed so that the five bytes read are followed by a terminator and can be
  // compared as a string.
  char buf[16] = {};
  EXPECT_EQ(FileRead(h, buf, 5), 5);
  EXPECT_STREQ(buf, "world");
  // Origin 2 counts from the end, and the result is the new position from the start: 11 - 5 = 6.
  // From there five bytes are left, so the request for ten returns 5.
  EXPECT_EQ(FileSeek(h, static_cast<Int64>(-5), 2), 6) << "seek from the end";
  EXPECT_EQ(FileRead(h, buf, 10), 5) << "a read stops at the end";
  FileClose(h);

  EXPECT_TRUE(FileExists(name));
  EXPECT_FALSE(DirectoryExists(name));
  EXPECT_EQ(FileSize(name), 11);
  h = FileOpen(name, fmOpenRead | fmShareDenyNone);
  ASSERT_NE(h, InvalidHandle);
  EXPECT_EQ(FileWrite(h, "x", 1), -1) << "a read-only handle cannot write";
  FileClose(h);

  EXPECT_TRUE(RenameFile(name, dir_ + "renamed.bin"));
  EXPECT_FALSE(FileExists(name));
  EXPECT_TRUE(DeleteFile(dir_ + "renamed.bin"));
  EXPECT_FALSE(FileExists(dir_ + "renamed.bin"));
  // The name is gone by now. Calls on a missing file report it by their result, an invalid handle
  // or -1, and do not raise.
  EXPECT_EQ(FileOpen(name, fmOpenRead), InvalidHandle);
  EXPECT_EQ(FileGetAttr(name), -1);
  EXPECT_EQ(FileAge(name), -1);
}

TEST_F(SysUtilsFiles, DirectoriesAreForcedAndRemoved) {
  const std::string deep = dir_ + "a\\b\\c";
  EXPECT_FALSE(DirectoryExists(deep));
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_FALSE(FileExists(deep)) << "a folder is not a file";
  EXPECT_TRUE(ForceDirectories(deep + "\\")) << "an existing folder is fine";
  // Only the last level is removed. Its parents "a" and "a\b" stay behind for TearDown.
  EXPECT_TRUE(RemoveDir(deep));
  EXPECT_FALSE(DirectoryExists(deep));
  EXPECT_FALSE(CreateDir(dir_ + "missing\\x")) << "CreateDir makes no parents";
  // An empty name is a caller's error and raises, unlike a folder that cannot be made, for which
  // CreateDir above returns false.
  EXPECT_EQ(messageOf<EInOutError>([] { ForceDirectories(""); }), "Unable to create directory");
}

TEST_F(SysUtilsFiles, AttributesAndAge) {
  writeFile("f.txt", "abc");
  const std::string name = dir_ + "f.txt";
  EXPECT_FALSE(FileIsReadOnly(name));
  EXPECT_TRUE(FileSetReadOnly(name, true));
  EXPECT_TRUE(FileIsReadOnly(name));
  EXPECT_NE(FileGetAttr(name) & faReadOnly, 0);
  EXPECT_TRUE(FileSetReadOnly(name, false));
  EXPECT_EQ(FileGetAttr(name) & faReadOnly, 0);
  EXPECT_NE(FileGetAttr(dir_) & faDirectory, 0);

  // This overload returns a packed DOS date, with -1 for failure; the one further down fills a
  // TDateTime and returns whether it worked. The first must be decoded before it can be compared
  // with a clock.
  Integer age = FileAge(name);
  ASSERT_NE(age, -1);
  EXPECT_LT(std::fabs(FileDateToDateTime(age) - Now()), 5.0 / 86400) << "written just now (2-second DOS clock)";
  TDateTime exact;
  ASSERT_TRUE(FileAge(name, exact));
  EXPECT_LT(std::fabs(exact - Now()), 5.0 / 86400);
  // DOS time stores seconds in steps of two, so the even 8 comes back exactly where an odd second
  // would not.
  EXPECT_EQ(FileDateToDateTime(DateTimeToFileDate(at(2024, 3, 5, 14, 7, 8))), at(2024, 3, 5, 14, 7, 8));
  EXPECT_EQ(DateTimeToFileDate(at(1970, 1, 1)), 0) << "before 1980 there is no DOS date";
}

TEST_F(SysUtilsFiles, FindFirstHonoursPatternAndAttributes) {
  writeFile("a.txt", "12345");
  writeFile("b.txt", "");
  writeFile("c.dat", "x");
  ASSERT_TRUE(CreateDir(dir_ + "sub"));

  // Folders get a "/" so that the lists show which entries they are, and the names are sorted
  // because the order of a search depends on the file system.
  auto find = [&](const std::string& pattern, Integer attr) {
    std::vector<std::string> names;
    TSearchRec f;
    if (FindFirst(dir_ + pattern, attr, f) == 0) {
      do names.push_back(f.Name + (f.Attr & faDirectory ? "/" : ""));
      while (FindNext(f) == 0);
      FindClose(f);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(find("*.txt", faAnyFile), (V{"a.txt", "b.txt"}));
  EXPECT_EQ(find("*", 0), (V{"a.txt", "b.txt", "c.dat"})) << "folders only when asked for";
  // faDirectory adds folders to the ordinary files and does not select them alone. "../" sorts
  // before "./" because '.' comes before '/' in the character order.
  EXPECT_EQ(find("*", faDirectory), (V{"../", "./", "a.txt", "b.txt", "c.dat", "sub/"}));
  EXPECT_EQ(find("*.none", faAnyFile), V{});

  TSearchRec f;
  ASSERT_EQ(FindFirst(dir_ + "a.txt", faAnyFile, f), 0);
  EXPECT_EQ(f.Size, 5);
  EXPECT_EQ(f.Name, "a.txt");
  // A name without wildcards matches one file, so the next step must already report that there are
  // no more.
  EXPECT_NE(FindNext(f), 0);
  FindClose(f);
  // The result is the system's error code, not just a flag. A search that never started has
  // nothing to close.
  EXPECT_EQ(FindFirst(dir_ + "nothing.*", faAnyFile, f), ERROR_FILE_NOT_FOUND);
}

TEST_F(SysUtilsFiles, CurrentDirAndExpandFileName) {
  // The current directory belongs to the whole process. It is restored at the end because later
  // tests share it, and because Windows will not remove a folder that is some process's current
  // directory, which would stop TearDown from clearing dir_.
  const std::string saved = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(dir_));
  EXPECT_TRUE(SameText(IncludeTrailingPathDelimiter(GetCurrentDir()), dir_)) << GetCurrentDir();
  EXPECT_TRUE(SameText(ExpandFileName("x.txt"), dir_ + "x.txt")) << ExpandFileName("x.txt");
  // The file and the folder "a" need not exist: the name is completed from the current directory
  // and ".." is resolved in the text.
  EXPECT_TRUE(SameText(ExpandFileName("a\\..\\b.txt"), dir_ + "b.txt")) << ExpandFileName("a\\..\\b.txt");
  EXPECT_FALSE(SetCurrentDir(dir_ + "missing"));
  SetCurrentDir(saved);
}

TEST(SysUtilsEnvironment, GetEnvironmentVariableReadsAndMisses) {
  SetEnvironmentVariableA("SYSUTILS_TEST_VAR", "valor ação");
  EXPECT_EQ(GetEnvironmentVariable("SYSUTILS_TEST_VAR"), "valor ação");
  // A null value deletes the variable from this process's environment, which also cleans up after
  // the test. A missing variable then reads as an empty string, without an error.
  SetEnvironmentVariableA("SYSUTILS_TEST_VAR", nullptr);
  EXPECT_EQ(GetEnvironmentVariable("SYSUTILS_TEST_VAR"), "");
}
