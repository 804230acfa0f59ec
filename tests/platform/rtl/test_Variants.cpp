/*
 * Checks how Variant values behave: their kind codes, conversions, operators, comparisons, arrays,
 * interface references, custom kinds and use as Format arguments. Many tests walk a table of cases
 * and compare results as "Kind:text" strings, so a right value of the wrong kind still fails.
 * Refusals are checked by exception class and, where the wording matters, by the exact message.
 * Tests that depend on the decimal separator set it just before the conversion, because the
 * conversion reads it at that moment. The custom-kind tests use a small fraction kind owned by
 * their fixture, which is registered while that object lives and gone once it is destroyed.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "RtlTestHelpers.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

namespace {

// "Kind:text", e.g. "Int64:2147483648": one string that pins both the kind and the value.
std::string Describe(const Variant& v) {
  std::string text;
  // A value whose text conversion raises gives the message in angle brackets instead, so failure
  // output can be built for such operands without the exception ending the test.
  try {
    text = VarToStr(v);
  } catch (const Exception& e) {
    text = "<" + e.Message() + ">";
  }
  // Null and Unassigned both have empty text, so they come out as "Null:" and "Empty:" and only
  // the part before the colon tells them apart.
  return VarTypeAsText(VarType(v)) + ":" + text;
}

using VariantTest = KnownFormatSettingsTest;

// ---------------------------------------------------------------------------------------
// Kinds.

TEST_F(VariantTest, KindCodesAreThoseOfOleVariants) {
  struct Case {
    TVarType ours;
    VARTYPE ole;
    const char* name;
  };
  const Case cases[] = {
      {varEmpty, VT_EMPTY, "Empty"},       {varNull, VT_NULL, "Null"},         {varSmallint, VT_I2, "Smallint"},
      {varInteger, VT_I4, "Integer"},      {varSingle, VT_R4, "Single"},       {varDouble, VT_R8, "Double"},
      {varCurrency, VT_CY, "Currency"},    {varDate, VT_DATE, "Date"},         {varOleStr, VT_BSTR, "OleStr"},
      {varDispatch, VT_DISPATCH, "Dispatch"}, {varError, VT_ERROR, "Error"},   {varBoolean, VT_BOOL, "Boolean"},
      {varVariant, VT_VARIANT, "Variant"}, {varUnknown, VT_UNKNOWN, "Unknown"}, {varShortInt, VT_I1, "ShortInt"},
      {varByte, VT_UI1, "Byte"},           {varWord, VT_UI2, "Word"},          {varLongWord, VT_UI4, "LongWord"},
      {varInt64, VT_I8, "Int64"},          {varArray, VT_ARRAY, "Array"},      {varByRef, VT_BYREF, "ByRef"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ours, c.ole) << c.name << ": code differs from OLE's";
  // The plain string kind is not in the table above because it is not one of the OLE codes.
  EXPECT_EQ(varString, 0x100);
  // The mask strips the array and by-reference flags, which lie above it: an array of Variant is
  // 0x200C, and masking leaves 0x00C, the element kind.
  EXPECT_EQ(varTypeMask, 0xFFF);
}

TEST_F(VariantTest, ConstructionPicksKindFromCppType) {
  struct Case {
    Variant value;
    TVarType kind;
    const char* what;
  };
  // The text rows guard overload choice: a C++ string literal converts to bool more readily than
  // to std::string, so without a const char* constructor "a" would become a Boolean. The long
  // double row shows that the widest float type is held as Double.
  const Case cases[] = {
      {Variant(true), varBoolean, "bool"},
      {Variant(int32_t(1)), varInteger, "int32"},
      {Variant(int16_t(1)), varSmallint, "int16"},
      {Variant(int8_t(1)), varShortInt, "int8"},
      {Variant(uint8_t(1)), varByte, "uint8"},
      {Variant(uint16_t(1)), varWord, "uint16"},
      {Variant(uint32_t(1)), varLongWord, "uint32"},
      {Variant(int64_t(1)), varInt64, "int64"},
      {Variant(1.0f), varSingle, "float"},
      {Variant(1.0), varDouble, "double"},
      {Variant(1.0L), varDouble, "long double"},
      {Variant(Currency::FromInt(1)), varCurrency, "Currency"},
      {Variant("a"), varString, "const char*"},
      {Variant(std::string("a")), varString, "std::string"},
      {VarFromDateTime(1.0), varDate, "VarFromDateTime"},
      {Null(), varNull, "Null()"},
      {Unassigned(), varEmpty, "Unassigned()"},
      {Variant(), varEmpty, "default"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VarType(c.value), c.kind) << c.what << " made " << VarTypeAsText(VarType(c.value)) << ", expected "
                                        << VarTypeAsText(c.kind);
}

// ---------------------------------------------------------------------------------------
// Conversions.

TEST_F(VariantTest, TextToFloatFollowsDecimalSeparator) {
  struct Case {
    char sep;
    const char* text;
    bool ok;
    double expected;
  };
  // The separator is strict both ways: "1,5" under '.' is refused, not read as 1 or 15. Blanks
  // around a number are allowed, but empty text is not a number, although an Unassigned variant
  // does convert to 0.
  const Case cases[] = {
      {'.', "1.5", true, 1.5},    {'.', " 2.25 ", true, 2.25}, {'.', "-1e3", true, -1000},
      {'.', "1,5", false, 0},     {',', "1,5", true, 1.5},     {',', "1.5", false, 0},
      {',', "-0,125", true, -0.125}, {'.', "abc", false, 0},   {'.', "", false, 0},
  };
  for (const Case& c : cases) {
    DecimalSeparator = c.sep;
    // The variant keeps the text as it is; parsing happens in AsDouble, so the separator in force
    // at that call decides the outcome.
    Variant v(c.text);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v.AsDouble(), c.expected) << "'" << c.text << "' with separator '" << c.sep << "'";
    } else {
      std::string msg = RaisedMessage<EVariantError>([&] { v.AsDouble(); });
      EXPECT_EQ(msg, "Could not convert variant of type (String) into type (Double)")
          << "'" << c.text << "' with separator '" << c.sep << "' should be refused";
    }
  }
}

TEST_F(VariantTest, ValuesToTextUseFifteenDigitsAndDecimalSeparator) {
  struct Case {
    char sep;
    Variant value;
    const char* expected;
  };
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a route through floating point
  // would print a last digit of 2. 4000000000 is above the signed 32-bit limit and would turn
  // negative if read as Integer. Currency counts ten-thousandths, so 12500 is 1.25, written
  // without trailing zeros.
  const Case cases[] = {
      {'.', Variant(1.5), "1.5"},
      {',', Variant(1.5), "1,5"},
      {'.', Variant(1.0 / 3.0), "0.333333333333333"},
      {'.', Variant(42), "42"},
      {'.', Variant(int64_t(9007199254740993)), "9007199254740993"},
      {'.', Variant(uint32_t(4000000000u)), "4000000000"},
      {'.', Variant(true), "True"},
      {'.', Variant(false), "False"},
      {',', Variant(Currency::FromScaled(12500)), "1,25"},
      {'.', Variant(), ""},
  };
  for (const Case& c : cases) {
    DecimalSeparator = c.sep;
    EXPECT_EQ(c.value.AsString(), c.expected) << "text of " << VarTypeAsText(VarType(c.value)) << " with '" << c.sep
                                              << "'";
  }
}

TEST_F(VariantTest, FloatToIntegerRoundsHalfToEvenAndChecksRange) {
  struct Case {
    Variant value;
    int64_t expected;
  };
  // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Numeric text and
  // Currency follow the same rule, with 25000 ten-thousandths being 2.5. True converts to -1, not
  // 1, and Unassigned to 0.
  const Case cases[] = {
      {Variant(2.5), 2},   {Variant(3.5), 4},       {Variant(-2.5), -2}, {Variant(2.6), 3},
      {Variant("2.5"), 2}, {Variant(" 12 "), 12},   {Variant(true), -1}, {Variant(), 0},
      {Variant(Currency::FromScaled(25000)), 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.value.AsInteger(), c.expected) << Describe(c.value) << " as Integer";

  // 3000000000 fits in Int64 but exceeds the Integer limit of 2147483647. The same text therefore
  // converts here and overflows below, and a number out of range raises a different class from
  // text that is no number, such as "12a".
  EXPECT_EQ(Variant("3000000000").AsInt64(), 3000000000LL);
  EXPECT_EQ(RaisedMessage<EVariantOverflowError>([] { Variant("3000000000").AsInteger(); }),
            "Arithmetic overflow converting variant of type (String) into type (Integer)");
  // The cast comes before the shift because shifting a 32-bit int by 40 places is undefined in
  // C++.
  EXPECT_EQ(RaisedMessage<EVariantOverflowError>([] { Variant(int64_t(1) << 40).AsInteger(); }),
            "Arithmetic overflow converting variant of type (Int64) into type (Integer)");
  EXPECT_EQ(RaisedMessage<EVariantTypeCastError>([] { Variant("12a").AsInteger(); }),
            "Could not convert variant of type (String) into type (Integer)");
}

TEST_F(VariantTest, BooleansReadAndWriteTrueFalseText) {
  struct Case {
    Variant value;
    bool expected;
  };
  // Text may be True or False in any letter case, or a number, where nonzero means true: "2" is
  // true and "0" is false. Any other word, such as "yes" below, is refused.
  const Case cases[] = {
      {Variant("True"), true}, {Variant("false"), false}, {Variant("TRUE"), true}, {Variant("0"), false},
      {Variant("2"), true},    {Variant(0.0), false},     {Variant(-1), true},     {Variant(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.AsBoolean(), c.expected) << Describe(c.value) << " as Boolean";
  // Reading accepts any nonzero number as true, but writing gives exactly -1, so a number such as
  // 2 does not survive a trip through Boolean.
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant(false).AsInteger(), 0);
  EXPECT_EQ(RaisedMessage<EVariantTypeCastError>([] { Variant("yes").AsBoolean(); }),
            "Could not convert variant of type (String) into type (Boolean)");
}

TEST_F(VariantTest, NullRefusesConversionButVarToStrGivesEmptyText) {
  Variant n = Null();
  EXPECT_EQ(RaisedMessage<EVariantError>([&] { n.AsInteger(); }),
            "Could not convert variant of type (Null) into type (Integer)");
  EXPECT_EQ(RaisedMessage<EVariantError>([&] { n.AsDouble(); }),
            "Could not convert variant of type (Null) into type (Double)");
  // AsString refuses Null where VarToStr, a few lines down, returns empty text, so the two cannot
  // be swapped where Null may turn up.
  EXPECT_EQ(RaisedMessage<EVariantError>([&] { n.AsString(); }),
            "Could not convert variant of type (Null) into type (String)");
  EXPECT_THROW(n.AsBoolean(), EVariantError);
  EXPECT_THROW(n.AsDateTime(), EVariantError);
  EXPECT_EQ(VarToStr(n), "");
  EXPECT_EQ(VarToStrDef(n, "none"), "none");
  // Unassigned converts to empty text by the normal route, so the default is not used even though
  // the result is empty.
  EXPECT_EQ(VarToStrDef(Unassigned(), "none"), "") << "only Null takes the default";
  EXPECT_EQ(VarToStrDef(Variant(3), "none"), "3");
}

TEST_F(VariantTest, DatesConvertThroughDateTimeText) {
  // A TDateTime counts days, with the time of day as the fraction, so a date and a time combine by
  // plain addition: 14:30 adds 14.5 / 24, about 0.604.
  TDateTime when = EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 0, 0);
  EXPECT_EQ(VarFromDateTime(when).AsString(), "05/03/2024 14:30:00");
  EXPECT_EQ(VarFromDateTime(EncodeDate(2024, 3, 5)).AsString(), "05/03/2024") << "midnight shows no time";
  // The text is read day first, matching how dates are written above: "05/03/2024" is 5 March.
  EXPECT_DOUBLE_EQ(Variant("05/03/2024").AsDateTime(), EncodeDate(2024, 3, 5));
  EXPECT_DOUBLE_EQ(VarToDateTime(Variant("05/03/2024 14:30:00")), when);
  Variant asDate = VarAsType(Variant("31/12/1999"), varDate);
  EXPECT_EQ(VarType(asDate), varDate);
  EXPECT_DOUBLE_EQ(asDate.AsDateTime(), EncodeDate(1999, 12, 31));
  EXPECT_EQ(RaisedMessage<EVariantTypeCastError>([] { VarAsType(Variant("31/02/1999x"), varDate); }),
            "Could not convert variant of type (String) into type (Date)");
}

TEST_F(VariantTest, VarAsTypeConvertsOrRaises) {
  struct Case {
    Variant value;
    TVarType to;
    const char* expected;  // Describe() of the result, or the message raised
  };
  // The target kind's range is checked, so 300 into Byte and -1 into LongWord raise instead of
  // wrapping to 44 and 4294967295. Converting to Empty or Null discards the value and works even
  // from Null, which refuses Integer.
  const Case cases[] = {
      {Variant("12"), varSmallint, "Smallint:12"},
      {Variant(2.5), varInteger, "Integer:2"},
      {Variant(1.5), varString, "String:1.5"},
      {Variant(1.5), varOleStr, "OleStr:1.5"},
      {Variant(7), varCurrency, "Currency:7"},
      {Variant(-1), varBoolean, "Boolean:True"},
      {Variant(255), varByte, "Byte:255"},
      {Variant(300), varByte, "Arithmetic overflow converting variant of type (Integer) into type (Byte)"},
      {Variant(-1), varLongWord, "Arithmetic overflow converting variant of type (Integer) into type (LongWord)"},
      {Variant(1e300), varSingle, "Arithmetic overflow converting variant of type (Double) into type (Single)"},
      {Null(), varInteger, "Could not convert variant of type (Null) into type (Integer)"},
      {Null(), varEmpty, "Empty:"},
      {Variant(5), varNull, "Null:"},
      {VarArrayOf({1}), varInteger, "Could not convert variant of type (Array Variant) into type (Integer)"},
      {Variant(3), varUnknown, "Could not convert variant of type (Integer) into type (Unknown)"},
  };
  for (const Case& c : cases) {
    std::string got;
    // The message of a refused conversion takes the place of the result, so one column serves both
    // outcomes. Overflow errors must derive from EVariantError to be caught here; an exception
    // outside that family escapes and fails the test.
    try {
      got = Describe(VarAsType(c.value, c.to));
    } catch (const EVariantError& e) {
      got = e.Message();
    }
    EXPECT_EQ(got, c.expected) << Describe(c.value) << " as " << VarTypeAsText(c.to);
  }
}

TEST_F(VariantTest, KindPredicatesClassifyEachKind) {
  struct Case {
    Variant value;
    bool ordinal, isFloat, numeric, str, clear;
  };
  // Some rows go against intuition. Boolean counts as ordinal and numeric. Currency counts as a
  // float although it is set from a scaled integer. A date is neither float nor numeric. A null
  // interface pointer counts as clear, like Unassigned, while Null does not.
  const Case cases[] = {
      {Variant(1), true, false, true, false, false},
      {Variant(true), true, false, true, false, false},
      {Variant(uint8_t(1)), true, false, true, false, false},
      {Variant(int64_t(1)), true, false, true, false, false},
      {Variant(1.0), false, true, true, false, false},
      {Variant(1.0f), false, true, true, false, false},
      {Variant(Currency::FromInt(1)), false, true, true, false, false},
      {VarFromDateTime(1), false, false, false, false, false},
      {Variant("1"), false, false, false, true, false},
      {VarAsType(Variant("1"), varOleStr), false, false, false, true, false},
      {Null(), false, false, false, false, false},
      {Variant(), false, false, false, false, true},
      {Variant(static_cast<IUnknown*>(nullptr)), false, false, false, false, true},
  };
  for (const Case& c : cases) {
    std::string what = Describe(c.value);
    EXPECT_EQ(VarIsOrdinal(c.value), c.ordinal) << what << " VarIsOrdinal";
    EXPECT_EQ(VarIsFloat(c.value), c.isFloat) << what << " VarIsFloat";
    EXPECT_EQ(VarIsNumeric(c.value), c.numeric) << what << " VarIsNumeric";
    EXPECT_EQ(VarIsStr(c.value), c.str) << what << " VarIsStr";
    EXPECT_EQ(VarIsClear(c.value), c.clear) << what << " VarIsClear";
  }
  // The kind has to equal one entry of the list exactly; Integer does not pass as Smallint or
  // Double even though the value 1 would fit both.
  EXPECT_TRUE(VarIsType(Variant(1), {varSmallint, varInteger}));
  EXPECT_FALSE(VarIsType(Variant(1), {varSmallint, varDouble}));
}

// ---------------------------------------------------------------------------------------
// Operators.

TEST_F(VariantTest, ArithmeticPromotesAndWidensOnOverflow) {
  using Op = std::function<Variant(const Variant&, const Variant&)>;
  // The table below stores pointers to these function objects, so they must be declared before it
  // and outlive it.
  const Op add = [](const Variant& a, const Variant& b) { return a + b; };
  const Op sub = [](const Variant& a, const Variant& b) { return a - b; };
  const Op mul = [](const Variant& a, const Variant& b) { return a * b; };
  const Op dvd = [](const Variant& a, const Variant& b) { return a / b; };
  const Op idiv = [](const Variant& a, const Variant& b) { return Div(a, b); };
  const Op mod = [](const Variant& a, const Variant& b) { return a % b; };
  struct Case {
    Variant l;
    const Op* op;
    const char* opName;
    Variant r;
    const char* expected;
  };
  // Each limit is pushed one step past its range to show the widening: Integer goes to Int64, and
  // Int64 goes to Double, where the exact last digits are lost.
  const Variant intMax(INT32_MAX), intMin(INT32_MIN), int64Max(INT64_MAX);
  // Adding a number to a date moves it by days and keeps the Date kind, while subtracting one date
  // from another gives a plain Double count of days.
  const TDateTime day = EncodeDate(2024, 1, 10);
  // Two bytes add as Integer, so 200 + 100 is 300 and not 44. LongWord with Integer needs Int64 to
  // cover both ranges. Two texts join under "+" but multiply as numbers. The "/" operator gives
  // Double even for 6 / 3. Div rounds its operands first, so 7.6 div 2 is 8 div 2 = 4, and
  // truncates toward zero: -7 div 2 is -3 with remainder -1. Null on either side gives Null, while
  // Unassigned leaves the other operand unchanged.
  const Case cases[] = {
      {Variant(2), &add, "+", Variant(3), "Integer:5"},
      {intMax, &add, "+", Variant(1), "Int64:2147483648"},
      {intMin, &sub, "-", Variant(1), "Int64:-2147483649"},
      {Variant(100000), &mul, "*", Variant(100000), "Int64:10000000000"},
      {int64Max, &add, "+", Variant(1), "Double:9.22337203685478E18"},
      {Variant(uint8_t(200)), &add, "+", Variant(uint8_t(100)), "Integer:300"},
      {Variant(uint32_t(1)), &add, "+", Variant(1), "Int64:2"},
      {Variant(2), &add, "+", Variant(0.5), "Double:2.5"},
      {Variant(1.5f), &add, "+", Variant(1.0f), "Single:2.5"},
      {Variant(Currency::FromScaled(15000)), &add, "+", Variant(2), "Currency:3.5"},
      {Variant(Currency::FromScaled(15000)), &mul, "*", Variant(3), "Currency:4.5"},
      {Variant("1.5"), &add, "+", Variant(1), "Double:2.5"},
      {Variant(10), &sub, "-", Variant("4"), "Double:6"},
      {Variant("a"), &add, "+", Variant("b"), "String:ab"},
      {Variant("1"), &add, "+", Variant("2"), "String:12"},
      {Variant("1"), &add, "+", Variant(), "String:1"},
      {Variant("6"), &mul, "*", Variant("7"), "Double:42"},
      {Variant(7), &dvd, "/", Variant(2), "Double:3.5"},
      {Variant(6), &dvd, "/", Variant(3), "Double:2"},
      {Variant(7), &idiv, "div", Variant(2), "Integer:3"},
      {Variant(-7), &idiv, "div", Variant(2), "Integer:-3"},
      {Variant(7.6), &idiv, "div", Variant(2), "Integer:4"},
      {Variant("7"), &idiv, "div", Variant(2), "Integer:3"},
      {Variant(int64_t(7)), &idiv, "div", Variant(2), "Int64:3"},
      {Variant(7), &mod, "mod", Variant(3), "Integer:1"},
      {Variant(-7), &mod, "mod", Variant(3), "Integer:-1"},
      {intMin, &idiv, "div", Variant(-1), "Int64:2147483648"},
      {VarFromDateTime(day), &add, "+", Variant(1), "Date:11/01/2024"},
      {VarFromDateTime(day), &sub, "-", VarFromDateTime(day - 3), "Double:3"},
      {Null(), &add, "+", Variant(1), "Null:"},
      {Variant(1), &mul, "*", Null(), "Null:"},
      {Variant(), &add, "+", Variant(4), "Integer:4"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Describe((*c.op)(c.l, c.r)), c.expected) << Describe(c.l) << " " << c.opName << " " << Describe(c.r);
}

TEST_F(VariantTest, LogicalOperatorsAreBooleanOnBooleansAndBitwiseOnIntegers) {
  struct Case {
    Variant result;
    const char* what;
    const char* expected;
  };
  // Two Booleans combine logically and stay Boolean; integers combine bit by bit: 1100 and 1010
  // give 1000 (8), 1110 (14) and 0110 (6). Text beside a Boolean is read as a Boolean. The
  // operators run while the table is being built, so an exception in one row ends the test before
  // any row is checked.
  const Case cases[] = {
      {Variant(true) & Variant(false), "True and False", "Boolean:False"},
      {Variant(true) | Variant(false), "True or False", "Boolean:True"},
      {Variant(true) ^ Variant(true), "True xor True", "Boolean:False"},
      {Variant(12) & Variant(10), "12 and 10", "Integer:8"},
      {Variant(12) | Variant(10), "12 or 10", "Integer:14"},
      {Variant(12) ^ Variant(10), "12 xor 10", "Integer:6"},
      {Variant("True") & Variant(true), "'True' and True", "Boolean:True"},
      {~Variant(true), "not True", "Boolean:False"},
      {~Variant(0), "not 0", "Integer:-1"},
      {~Null(), "not Null", "Null:"},
      {Variant(true) & Null(), "True and Null", "Null:"},
      {-Variant(INT32_MIN), "-MinInt", "Int64:2147483648"},
      {-Variant(2.5), "-2.5", "Double:-2.5"},
      {-Variant("3"), "-'3'", "Double:-3"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(c.result), c.expected) << c.what;
}

TEST_F(VariantTest, DivisionByZeroRaises) {
  // Three failures are kept apart: a nonzero value over zero with "/" is a division by zero, zero
  // over zero is an invalid operation, and the integer operators Div and % have an error class of
  // their own.
  EXPECT_THROW(Variant(1) / Variant(0), EZeroDivide);
  EXPECT_THROW(Variant(0.0) / Variant(0), EInvalidOp);
  EXPECT_THROW(Div(Variant(1), Variant(0)), EDivByZero);
  EXPECT_THROW(Variant(1) % Variant(0), EDivByZero);
}

TEST_F(VariantTest, OperationsOnUnsuitableKindsRaise) {
  EXPECT_THROW(VarArrayOf({1}) + Variant(1), EVariantInvalidOpError);
  EXPECT_THROW(Variant("abc") + Variant(1), EVariantTypeCastError) << "text beside a number must be a number";
  // Arrays cannot be compared at all, not even with equal contents. The cast to void marks the
  // unused comparison result as intended.
  EXPECT_THROW((void)(VarArrayOf({1}) == VarArrayOf({1})), EVariantInvalidOpError);
}

TEST_F(VariantTest, CompoundAssignmentUsesTheSameRules) {
  Variant v = 1;
  v += 2;
  // The target's kind may change with the result: 1 + 2 is Integer 3, and multiplying by the text
  // "2.5" turns v into Double 7.5.
  v *= Variant("2.5");
  EXPECT_EQ(Describe(v), "Double:7.5");
  Variant s = "a";
  s += "b";
  EXPECT_EQ(Describe(s), "String:ab");
}

// ---------------------------------------------------------------------------------------
// Comparison.

TEST_F(VariantTest, ComparisonReadsTextAsNumberBesideANumber) {
  // expected: -1 when l < r, 0 when equal, 1 when l > r
  struct Case {
    Variant l, r;
    int expected;
  };
  // Unassigned takes on the neutral value of the other side, so it equals both 0 and empty text.
  // Text beside a date is read as a date, and "True" beside a Boolean as a Boolean. The Single row
  // uses 2.5 because it is exact in binary; 0.1f would differ from the Double 0.1.
  const Case cases[] = {
      {Variant("10"), Variant(9), 1},  // numeric, not "10" < "9"
      {Variant("10"), Variant("9"), -1},  // two texts compare as text
      {Variant("abc"), Variant("abd"), -1},
      {Variant("abc"), Variant("abc"), 0},
      {Variant(1), Variant(1.0), 0},
      {Variant(int64_t(9007199254740993)), Variant(int64_t(9007199254740992)), 1},  // not through a double
      {Variant(Currency::FromScaled(15000)), Variant(1.5), 0},
      {Variant(), Variant(0), 0},
      {Variant(), Variant(""), 0},
      {Variant(false), Variant(true), -1},
      {Variant("True"), Variant(true), 0},
      {Variant("2.5"), Variant(2.5f), 0},
      {VarFromDateTime(EncodeDate(2024, 1, 2)), Variant("01/01/2024"), 1},
  };
  for (const Case& c : cases) {
    std::string what = Describe(c.l) + " vs " + Describe(c.r);
    // One expected sign drives all six operators, so an operator that disagrees with the others is
    // caught even when its own answer looks plausible.
    EXPECT_EQ(c.l == c.r, c.expected == 0) << what << " ==";
    EXPECT_EQ(c.l != c.r, c.expected != 0) << what << " !=";
    EXPECT_EQ(c.l < c.r, c.expected < 0) << what << " <";
    EXPECT_EQ(c.l <= c.r, c.expected <= 0) << what << " <=";
    EXPECT_EQ(c.l > c.r, c.expected > 0) << what << " >";
    EXPECT_EQ(c.l >= c.r, c.expected >= 0) << what << " >=";
  }
  EXPECT_TRUE(Variant("abc") != Variant("ABC")) << "text compares with regard to case";
  // Unlike an equality test that might just answer false, ordering text that is no number against
  // a number raises.
  EXPECT_THROW((void)(Variant("abc") < Variant(1)), EVariantTypeCastError);
}

TEST_F(VariantTest, NullEqualsOnlyNullAndSortsFirst) {
  const Variant n = Null();
  // Null equals itself here, unlike in SQL, where comparing NULL with NULL does not give true.
  EXPECT_TRUE(n == Null());
  EXPECT_FALSE(n != Null());
  EXPECT_FALSE(n < Null());
  EXPECT_TRUE(n <= Null());
  for (const Variant& v : {Variant(0), Variant(-1e300), Variant(""), Variant(), Variant(false)}) {
    std::string what = Describe(v);
    EXPECT_FALSE(n == v) << "Null = " << what;
    EXPECT_TRUE(n != v) << "Null <> " << what;
    EXPECT_TRUE(n < v) << "Null < " << what;
    EXPECT_FALSE(v < n) << what << " < Null";
    EXPECT_TRUE(v > n) << what << " > Null";
    EXPECT_FALSE(v <= n) << what << " <= Null";
  }
}

TEST_F(VariantTest, CompareValueAndSameValueTreatEmptyAndNullApart) {
  struct Case {
    Variant a, b;
    TVariantRelationship rel;
    bool same;
  };
  // These functions are stricter than the operators: Unassigned == 0 holds for ==, yet here the
  // two are vrNotEqual, which also means that no order is given. Once neither side is Empty or
  // Null the usual rules return, so 2 equals the text "2".
  const Case cases[] = {
      {Variant(), Variant(), vrEqual, true},
      {Null(), Null(), vrEqual, true},
      {Variant(), Null(), vrNotEqual, false},
      {Variant(), Variant(0), vrNotEqual, false},
      {Variant(0), Null(), vrNotEqual, false},
      {Variant(1), Variant(2), vrLessThan, false},
      {Variant("b"), Variant("a"), vrGreaterThan, false},
      {Variant(2), Variant("2"), vrEqual, true},
  };
  for (const Case& c : cases) {
    std::string what = Describe(c.a) + " vs " + Describe(c.b);
    EXPECT_EQ(VarCompareValue(c.a, c.b), c.rel) << what;
    EXPECT_EQ(VarSameValue(c.a, c.b), c.same) << what;
  }
}

// ---------------------------------------------------------------------------------------
// Arrays.

TEST_F(VariantTest, ArrayOfHoldsAnyKindsFromZero) {
  Variant a = VarArrayOf({1, "two", Null()});
  // An array's kind is the array flag combined with the element kind, so it never equals plain
  // varVariant; mask it to get the element kind.
  EXPECT_EQ(VarType(a), varArray | varVariant);
  EXPECT_TRUE(VarIsArray(a));
  EXPECT_EQ(VarArrayDimCount(a), 1);
  EXPECT_EQ(VarArrayLowBound(a, 1), 0);
  EXPECT_EQ(VarArrayHighBound(a, 1), 2);
  EXPECT_EQ(Describe(a[0]), "Integer:1");
  EXPECT_EQ(Describe(a[1]), "String:two");
  EXPECT_EQ(Describe(a[2]), "Null:");
  // Elements of a Variant array have no fixed kind, so this write turns a String element into a
  // Double. Typed arrays, tested next, convert the value instead.
  a[1] = 2.5;
  EXPECT_EQ(Describe(a[1]), "Double:2.5");
  // Asking a plain value for its dimension count gives 0 and does not raise, unlike asking it for
  // bounds.
  EXPECT_EQ(VarArrayDimCount(Variant(1)), 0);
  // An empty array has bounds 0 to -1, so a loop from the low to the high bound runs zero times.
  EXPECT_EQ(VarArrayHighBound(VarArrayOf({}), 1), -1);
}

TEST_F(VariantTest, TypedArrayConvertsElementsOnWrite) {
  // Bounds come as low and high pairs, both inclusive: {1, 3} is one dimension with the three
  // indices 1, 2 and 3.
  Variant a = VarArrayCreate({1, 3}, varInteger);
  EXPECT_EQ(VarType(a), varArray | varInteger);
  EXPECT_EQ(Describe(a[2]), "Integer:0") << "new elements are zero of the element kind";
  a[2] = "12";
  EXPECT_EQ(Describe(a[2]), "Integer:12");
  // The conversion has to succeed before the element is touched, which the next check confirms by
  // finding the old 0.
  EXPECT_THROW(a[3] = "x", EVariantTypeCastError);
  EXPECT_EQ(Describe(a[3]), "Integer:0") << "a refused write leaves the element as it was";
  // Both ends are checked: index 0 lies below the low bound on a write, and index 4 lies above the
  // high bound on a read.
  EXPECT_EQ(RaisedMessage<EVariantBadIndexError>([&] { a[0] = 1; }), "Variant or safe array index out of bounds");
  EXPECT_THROW(a[4].Value(), EVariantBadIndexError);
}

TEST_F(VariantTest, MultiDimensionalArrayKeepsElementsWhenLastDimensionChanges) {
  // Two dimensions, 0 to 1 and 10 to 12, make six elements. The second starts away from zero so
  // that a mix-up between an index and an offset shows.
  Variant a = VarArrayCreate({0, 1, 10, 12}, varVariant);
  ASSERT_EQ(VarArrayDimCount(a), 2);
  EXPECT_EQ(VarArrayLowBound(a, 2), 10);
  EXPECT_EQ(VarArrayHighBound(a, 2), 12);
  // Each value spells out its own position, row 1 and column 11 holding 111, so an element that
  // ends up in the wrong place after a resize is noticed.
  for (Integer i = 0; i <= 1; ++i)
    for (Integer j = 10; j <= 12; ++j) VarArrayPut(a, i * 100 + j, {i, j});
  EXPECT_EQ(VarArrayGet(a, {1, 11}).AsInteger(), 111);

  // The argument is the new high bound of the last dimension, not a count: 13 gives the columns 10
  // to 13, four in each row instead of three.
  VarArrayRedim(a, 13);
  EXPECT_EQ(VarArrayHighBound(a, 2), 13);
  for (Integer i = 0; i <= 1; ++i)
    for (Integer j = 10; j <= 12; ++j)
      EXPECT_EQ(VarArrayGet(a, {i, j}).AsInteger(), i * 100 + j) << "element [" << i << "," << j << "] after growing";
  // Slots added by growing a Variant array are Unassigned, not Null or 0.
  EXPECT_TRUE(VarIsEmpty(VarArrayGet(a, {1, 13})));

  // Shrinking to a high bound of 10 leaves one column per row; the values in columns 11 and up are
  // dropped.
  VarArrayRedim(a, 10);
  EXPECT_EQ(VarArrayGet(a, {1, 10}).AsInteger(), 110);
  EXPECT_THROW(VarArrayGet(a, {0, 11}), EVariantBadIndexError);
  EXPECT_THROW(VarArrayGet(a, {0}), EVariantBadIndexError) << "wrong number of indices";
  // Dimensions are numbered from 1, so 3 is one past the last of this array.
  EXPECT_THROW(VarArrayLowBound(a, 3), EVariantBadIndexError);
}

TEST_F(VariantTest, ArrayCopiesAreIndependent) {
  Variant a = VarArrayOf({1, 2});
  Variant b = a;
  b[0] = 99;
  EXPECT_EQ(a[0].AsInteger(), 1);
  EXPECT_EQ(b[0].AsInteger(), 99);
  // The right side refers into the array that the assignment replaces, so the element must be read
  // out before a lets go of its old contents.
  a = a[1];  // an element assigned over its own array
  EXPECT_EQ(Describe(a), "Integer:2");
}

TEST_F(VariantTest, ArrayErrorsAreVariantErrors) {
  EXPECT_EQ(RaisedMessage<EVariantNotAnArrayError>([] { Variant(1)[0]; }), "Variant is not an array");
  EXPECT_THROW(VarArrayLowBound(Variant("x"), 1), EVariantNotAnArrayError);
  // The refusals in turn: an odd number of bounds, which leaves a low bound without its high one;
  // a high bound below the low one; and an element kind that cannot be stored in an array.
  EXPECT_THROW(VarArrayCreate({0, 1, 2}, varVariant), EVariantArrayCreateError);
  EXPECT_THROW(VarArrayCreate({3, 1}, varVariant), EVariantArrayCreateError);
  EXPECT_THROW(VarArrayCreate({0, 1}, varNull), EVariantArrayCreateError);
  Variant v = 5;
  EXPECT_THROW(VarArrayRedim(v, 3), EVariantNotAnArrayError);
}

// ---------------------------------------------------------------------------------------
// Interfaces.

using CountedUnknown = CountingInterface;

TEST_F(VariantTest, InterfaceValuesHoldAReference) {
  // The object lives on the stack with a count that starts at 1 for the test itself, so each
  // variant that holds it shows up as one more.
  CountedUnknown obj;
  {
    Variant v(static_cast<IInterface*>(&obj));
    EXPECT_EQ(obj.refs, 2u);
    Variant copy = v;
    EXPECT_EQ(obj.refs, 3u);
    // Reading the pointer leaves no extra reference behind: the count is 3 before this call and 2
    // once the copy is cleared.
    EXPECT_EQ(copy.AsUnknown(), AsIUnknown(&obj));
    copy.Clear();
    EXPECT_EQ(obj.refs, 2u);
    EXPECT_TRUE(VarSupports(v, IID_IUnknown));
    EXPECT_EQ(obj.refs, 2u) << "VarSupports without an out pointer keeps no reference";
    EXPECT_FALSE(VarSupports(v, IID_IDispatch));
  }
  EXPECT_EQ(obj.refs, 1u) << "the variant released its reference";
}

// ---------------------------------------------------------------------------------------
// Custom kinds: a fraction kind made for the test.

struct Fraction : TVarPayload {
  // The pair is stored without being reduced, so 2/4 and 1/2 are different payloads that only
  // Compare finds equal.
  Fraction(Int64 n, Int64 d) : num(n), den(d) {}
  Int64 num, den;
};

// A custom kind supplies these hooks and Variant calls them: Cast brings a foreign value into the
// kind, CastTo takes one out, and BinaryOp and Compare work on two values that are already of the
// kind.
class TFractionVariantType : public TCustomVariantType {
public:
  Variant Make(Int64 n, Int64 d) const { return MakeValue(std::make_shared<Fraction>(n, d)); }
  // The caller must pass a variant that holds a fraction, since the payload pointer is used
  // without a check. The reference is good only while that payload lives.
  static const Fraction& Of(const Variant& v) { return *v.PayloadAs<Fraction>(); }

  void Cast(Variant& dest, const Variant& source) override {
    // Only ordinals and text become fractions. Inside the class VarType() is the member giving
    // this kind's code, while source.VType() is the kind being refused.
    if (!VarIsOrdinal(source) && !VarIsStr(source)) RaiseCastError(source.VType(), VarType());
    dest = Make(source.AsInt64(), 1);
  }
  void CastTo(Variant& dest, const Variant& source, TVarType varType) override {
    const Fraction& f = Of(source);
    // Text keeps the exact pair, as in "1/2". Other targets go through a double, and the cast to
    // double is needed because whole-number division would turn 1/2 into 0.
    if (varType == varString) dest = IntToStr(f.num) + "/" + IntToStr(f.den);
    else dest = VarAsType(Variant(static_cast<double>(f.num) / f.den), varType);
  }
  void BinaryOp(Variant& left, const Variant& right, TVarOp op) override {
    // Both operands arrive as fractions, the other one having been through Cast: for 1/2 + 1 this
    // gets 1/2 and 1/1 and yields (1*1 + 1*2) / (2*1) = 3/2.
    const Fraction &a = Of(left), &b = Of(right);
    // The new value is complete before left is assigned, which matters because a refers into the
    // payload that left may then release.
    if (op == opAdd) left = Make(a.num * b.den + b.num * a.den, a.den * b.den);
    else if (op == opMultiply) left = Make(a.num * b.num, a.den * b.den);
    else RaiseInvalidOp();
  }
  void Compare(const Variant& left, const Variant& right, TVarCompareResult& rel) override {
    const Fraction &a = Of(left), &b = Of(right);
    // Cross-multiplying avoids rounding: 2/4 against 1/2 compares 2*2 with 1*4 and finds them
    // equal. This needs denominators of the same sign, as a single negative one would reverse the
    // order.
    Int64 l = a.num * b.den, r = b.num * a.den;
    rel = l < r ? crLessThan : l > r ? crGreaterThan : crEqual;
  }
  std::string TypeName() const override { return "Fraction"; }
};

class CustomVariantTest : public VariantTest {
protected:
  // Each test gets its own registered kind. As a fixture member it outlives the variants made in
  // the test body, which still need the kind while they exist.
  TFractionVariantType fractions;
};

// A simple value set in place over whatever a variant held (a long text, an array, a custom
// kind, an interface) is the value a fresh variant of that kind has, and lets go of the rest.
TEST_F(CustomVariantTest, ASimpleValueSetInPlaceIsTheValueAFreshVariantHas) {
  // Declared before the list so that it is destroyed after the variants that refer to it.
  CountedUnknown obj;
  // The starting values differ in what has to be let go: text too long for a typical inline string
  // buffer, an array, a shared payload, a counted interface, or nothing at all.
  const std::vector<std::pair<const char*, Variant>> before = {
      {"a long text", Variant(std::string(300, 'y'))},
      {"an array", VarArrayOf({1, "dois"})},
      {"a custom kind", fractions.Make(1, 3)},
      {"an interface", Variant(static_cast<IInterface*>(&obj))},
      {"an integer", Variant(5)},
      {"nothing", Variant()},
  };
  struct Setting {
    Variant expected;
    std::function<void(Variant&)> set;
  };
  // Each entry pairs a freshly built variant with the setter that must reproduce it. SetOrdinal
  // takes the stored form, not the displayed one: 12345 is the Currency 1.2345, and -1 is True.
  // Negative zero is included because it equals 0.0 as a number but has different bits.
  const std::vector<Setting> settings = {
      {Null(), [](Variant& v) { v.SetNull(); }},
      {Variant(-7), [](Variant& v) { v.SetOrdinal(varInteger, -7); }},
      {Variant(static_cast<short>(-300)), [](Variant& v) { v.SetOrdinal(varSmallint, -300); }},
      {Variant(static_cast<long long>(1) << 40), [](Variant& v) { v.SetOrdinal(varInt64, Int64{1} << 40); }},
      {Variant(true), [](Variant& v) { v.SetOrdinal(varBoolean, -1); }},
      {Variant(Currency::FromScaled(12345)), [](Variant& v) { v.SetOrdinal(varCurrency, 12345); }},
      {Variant::MakeError(-5), [](Variant& v) { v.SetOrdinal(varError, -5); }},
      {Variant(0.15f), [](Variant& v) { v.SetReal(varSingle, 0.15f); }},
      {Variant(-0.0), [](Variant& v) { v.SetReal(varDouble, -0.0); }},
      {Variant::MakeDate(45000.5), [](Variant& v) { v.SetReal(varDate, 45000.5); }},
      {Variant::MakeOleStr("S\xE3o Paulo"), [](Variant& v) { v.SetText(varOleStr, "S\xE3o Paulo"); }},
      {Variant(std::string()), [](Variant& v) { v.SetText(varString, ""); }},
  };
  for (const auto& [what, previous] : before) {
    for (const Setting& setting : settings) {
      // Each pairing starts from its own copy, so a setting never sees what the one before it left
      // behind.
      Variant v = previous;
      setting.set(v);
      const Variant& expected = setting.expected;
      SCOPED_TRACE(std::string(what) + " set to " + Describe(expected));
      EXPECT_EQ(Describe(v), Describe(expected));
      EXPECT_FALSE(v.IsArray());
      // Matching text alone could hide leftovers in fields the new kind does not use, so the
      // payload, the raw string and the raw bits are each compared as well.
      EXPECT_EQ(v.Payload(), nullptr);
      EXPECT_EQ(v.RawString(), expected.RawString());
      EXPECT_EQ(v.RawOrdinal(), expected.RawOrdinal()) << "the same bits";
    }
  }
  // One reference belongs to obj itself and one to the list; a setter that failed to release its
  // copy's interface would leave the count higher.
  EXPECT_EQ(obj.refs, 2u) << "only the list's own variant holds the interface";
}

TEST_F(CustomVariantTest, RegistrationGivesCodesFromTheFirstCustomCode) {
  // Custom codes must fit under the type mask, otherwise masking an array or by-reference flag
  // away would damage the code.
  EXPECT_GE(fractions.VarType(), varFirstCustom);
  EXPECT_LE(fractions.VarType(), varTypeMask);
  TCustomVariantType* found = nullptr;
  ASSERT_TRUE(FindCustomVariantType(fractions.VarType(), found));
  EXPECT_EQ(found, &fractions);
  TVarType second;
  {
    // This second kind exists only inside the block; its code is kept in second so that the
    // lookups afterwards can use a number whose kind is gone.
    TFractionVariantType other;
    second = other.VarType();
    EXPECT_EQ(second, fractions.VarType() + 1) << "the next kind gets the next code";
  }
  EXPECT_FALSE(FindCustomVariantType(second, found)) << "a destroyed kind is unregistered";
  EXPECT_THROW(VarAsType(Variant(1), second), EVariantTypeCastError);
  EXPECT_EQ(VarTypeAsText(fractions.VarType()), "Fraction");
}

TEST_F(CustomVariantTest, ConversionsGoThroughCastAndCastTo) {
  Variant half = fractions.Make(1, 2);
  EXPECT_EQ(VarType(half), fractions.VarType());
  EXPECT_TRUE(VarIsCustom(half));
  // This reaches CastTo with varString and gets the exact pair; AsDouble on the next line takes
  // the other branch and gets 1 / 2.0 = 0.5.
  EXPECT_EQ(half.AsString(), "1/2");
  EXPECT_DOUBLE_EQ(half.AsDouble(), 0.5);
  EXPECT_EQ(VarType(VarAsType(half, varDouble)), varDouble);
  Variant three = VarAsType(Variant("3"), fractions.VarType());
  EXPECT_EQ(three.AsString(), "3/1");
  // A Double is neither ordinal nor text, so Cast refuses it instead of dropping the fraction.
  EXPECT_THROW(VarAsType(Variant(1.5), fractions.VarType()), EVariantTypeCastError);
  Variant copy = half;
  EXPECT_EQ(copy.Payload(), half.Payload()) << "copies share the immutable payload";
}

TEST_F(CustomVariantTest, OperatorsPromoteTheOtherOperandToTheCustomKind) {
  Variant half = fractions.Make(1, 2);
  // The Integer 1 is first cast to 1/1. The custom kind wins on whichever side it stands, as the
  // product below shows with the fraction on the right.
  Variant r1 = half + Variant(1);
  EXPECT_EQ(VarType(r1), fractions.VarType());
  EXPECT_EQ(r1.AsString(), "3/2");
  Variant r2 = Variant(2) * half;
  // 2/1 times 1/2 gives 2/2, left unreduced.
  EXPECT_EQ(r2.AsString(), "2/2");
  EXPECT_TRUE(half < Variant(1));
  EXPECT_TRUE(Variant(1) > half);
  EXPECT_TRUE(fractions.Make(2, 4) == half);
  // Null has to be settled before any promotion, because Cast accepts neither ordinals' nor text's
  // lookalikes and would raise on it; the sum with Null below depends on the same order.
  EXPECT_TRUE(Null() < half) << "Null still sorts first";
  EXPECT_EQ(VarType(half + Null()), varNull);
  // BinaryOp handles only addition and multiplication, so subtraction raises even between two
  // fractions.
  EXPECT_THROW(half - half, EVariantInvalidOpError);
}

// ---------------------------------------------------------------------------------------
// Format takes variants through MakeVarRec.

TEST_F(VariantTest, FormatAcceptsVariantArguments) {
  EXPECT_EQ(Format("%s|%d|%.2f|%s", Variant("x"), Variant(5), Variant(1.5), Variant(true)), "x|5|1.50|True");
  // Null formats as empty text, as with VarToStr, where AsString would raise.
  EXPECT_EQ(Format("[%s]", Null()), "[]");
  // Set after the earlier checks, which expect a point in "1.50"; Format uses the separator in
  // force when it runs.
  DecimalSeparator = ',';
  EXPECT_EQ(Format("%s", Variant(2.5)), "2,5");
}

}  // namespace
