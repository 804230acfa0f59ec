// Value types and the record storage: every type held, read, written, compared, converted
// and streamed; record buffers growing and shrinking with their columns; internal
// records; display texts; the lookup list and the registry of value types.
#include <cstring>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/data/cxDataStorage.h"
#include "cx/foundation/cxVariants.h"
#include "platform/data/FMTBcd.h"
#include "platform/data/SqlTimSt.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The bytes are taken as unsigned char. A negative char such as 0xE1 would be widened with its
// sign and printed as FFFFFFE1, cut to fit the buffer.
std::string hex(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof(buf), "%02X", c);
    out += buf;
  }
  return out;
}

// The bytes a stream holds.
std::string streamBytes(TMemoryStream& S) {
  // The length is passed because the stream holds zero bytes, at which a plain C string would end.
  return std::string(static_cast<const char*>(S.Memory()), static_cast<size_t>(S.Size()));
}

// Used for traces and failure messages. Null and arrays are named first, so that only the other
// values are turned into text.
std::string describe(const Variant& V) {
  if (V.IsNull()) return "Null";
  if (V.IsArray()) return "array";
  return VarTypeAsText(V.VType()) + ":" + VarToStr(V);
}

// A slot buffer wide enough for any value type, zero-filled as a new record's slot is.
struct Slot {
  // The widest slot in the table of widths below takes 34 bytes, so 64 leave room to spare. The
  // alignment suits doubles and pointers, and the zeros make an untouched slot read as absent.
  alignas(8) Byte bytes[64] = {};
  void* get() { return bytes; }
};

// An object that reports its destruction (for the owning object type).
class TTracked : public TObject {
  RTL_DECLARE_CLASS(TTracked, TObject)
public:
  explicit TTracked(int* ACounter = nullptr) : FCounter(ACounter) {}
  ~TTracked() override {
    if (FCounter) ++*FCounter;
  }

private:
  // Not owned, and may be null. It points to a local of the test, so a tracked object has to be
  // destroyed before the test body returns rather than in TearDown.
  int* FCounter;
};
RTL_IMPLEMENT_CLASS(TTracked)

class StorageTest : public ::testing::Test {
protected:
  // The decimal separator is global and decides how texts such as 1.25 are parsed and written, so
  // it is fixed here and put back in TearDown.
  void SetUp() override {
    FSavedSeparator = DecimalSeparator;
    DecimalSeparator = '.';
    FStorage = New<TcxDataStorage>();
  }
  // A test may already have freed the storage and left the pointer null; FreeAndNil does nothing
  // in that case.
  void TearDown() override {
    FreeAndNil(FStorage);
    DecimalSeparator = FSavedSeparator;
  }
  // The two flags are in the opposite order to those of ValueDefs()->Add: here the text flag comes
  // first and the stored flag second. So add(type, false, false) asks for a column with no text
  // that is not stored.
  TcxValueDef* add(TcxValueTypeClass AType, bool ATextStored = false, bool AStored = true) {
    return FStorage->ValueDefs()->Add(AType, AStored, nullptr, ATextStored);
  }

  TcxDataStorage* FStorage = nullptr;
  char FSavedSeparator = '.';
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The family: variant kinds, slot widths, captions, string flags.

TEST(cxValueTypes, KindsWidthsAndCaptions) {
  struct Case {
    TcxValueTypeClass Type;
    TVarType VarType;
    Integer Size;
    const char* Caption;
    bool IsString;
  };
  // Strings, variants and objects take one pointer in the slot, so their expected width follows
  // the platform: 8 bytes on a 64-bit build.
  const Integer ref = static_cast<Integer>(sizeof(void*));
  const Case cases[] = {
      {TcxValueType::Instance(), varVariant, 0, "", false},
      {TcxStringValueType::Instance(), varString, ref, "String", true},
      {TcxWideStringValueType::Instance(), varOleStr, ref, "WideString", true},
      {TcxSmallintValueType::Instance(), varSmallint, 2, "Smallint", false},
      {TcxIntegerValueType::Instance(), varInteger, 4, "Integer", false},
      {TcxWordValueType::Instance(), varWord, 2, "Word", false},
      {TcxBooleanValueType::Instance(), varBoolean, 1, "Boolean", false},
      {TcxFloatValueType::Instance(), varDouble, 8, "Float", false},
      {TcxCurrencyValueType::Instance(), varCurrency, 8, "Currency", false},
      {TcxDateTimeValueType::Instance(), varDate, 8, "DateTime", false},
      {TcxLargeIntValueType::Instance(), varInt64, 8, "LargeInt", false},
      {TcxFMTBcdValueType::Instance(), VarFMTBcd(), 34, "FMTBcd", false},
      {TcxSQLTimeStampValueType::Instance(), VarSQLTimeStamp(), 16, "SQLTimeStamp", false},
      {TcxVariantValueType::Instance(), varVariant, ref, "Variant", false},
      // The object type keeps an address: a pointer-sized integer.
      {TcxObjectValueType::Instance(), varInt64, ref, "Object", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type->ClassName());
    EXPECT_EQ(c.VarType, c.Type->GetVariantType());
    EXPECT_EQ(c.Size, c.Type->GetValueSize());
    EXPECT_EQ(c.Caption, c.Type->GetCaption());
    EXPECT_EQ(c.IsString, c.Type->IsStringType());
  }
  // The family tree the callers test with InheritsFrom.
  EXPECT_TRUE(TcxWideStringValueType::Instance()->InheritsFrom(TcxStringValueType::StaticClass()));
  // The object type descends from the integer type, so code that asks InheritsFrom for integers
  // also catches objects and must test for objects first if the two differ.
  EXPECT_TRUE(TcxObjectValueType::Instance()->InheritsFrom(TcxIntegerValueType::StaticClass()));
  EXPECT_FALSE(TcxVariantValueType::Instance()->InheritsFrom(TcxStringValueType::StaticClass()));
}

// ---------------------------------------------------------------------------------------
// Conversions: what goes in, what comes out.

TEST_F(StorageTest, EveryTypeConvertsOnTheWayInAndGivesItsOwnKind) {
  TSQLTimeStamp stamp;
  stamp.Year = 2024;
  stamp.Month = 2;
  stamp.Day = 29;
  // Noon is half a day, which gives the .5 in the expected date 45351.5.
  stamp.Hour = 12;
  struct Case {
    TcxValueTypeClass Type;
    Variant In;
    Variant Expected;  // compared by kind and value
  };
  // Cutting to 16 bits turns 40000 into 40000 - 65536 = -25536, and 65537 in a Word into 1. The
  // currency 1.23456 is rounded to 1.2346 and held as 12346 ten-thousandths.
  const Case cases[] = {
      {TcxStringValueType::Instance(), Variant(42), Variant("42")},
      {TcxStringValueType::Instance(), Variant(""), Variant("")},
      {TcxWideStringValueType::Instance(), Variant("ação"), Variant::MakeOleStr("ação")},
      // Integers are cut to the slot width.
      {TcxSmallintValueType::Instance(), Variant(40000), Variant(short(-25536))},
      {TcxSmallintValueType::Instance(), Variant("-7"), Variant(short(-7))},
      {TcxIntegerValueType::Instance(), Variant("12"), Variant(12)},
      {TcxIntegerValueType::Instance(), Variant(2.5), Variant(2)},  // half to even
      {TcxIntegerValueType::Instance(), Variant(-2147483647 - 1), Variant(-2147483647 - 1)},
      {TcxWordValueType::Instance(), Variant(-1), Variant((unsigned short)65535)},
      {TcxWordValueType::Instance(), Variant(65537), Variant((unsigned short)1)},
      {TcxBooleanValueType::Instance(), Variant("true"), Variant(true)},
      {TcxBooleanValueType::Instance(), Variant(0), Variant(false)},
      {TcxFloatValueType::Instance(), Variant("1.25"), Variant(1.25)},
      // Currency keeps four places, rounded.
      {TcxCurrencyValueType::Instance(), Variant(1.23456), Variant(Currency::FromScaled(12346))},
      {TcxCurrencyValueType::Instance(), Variant(-3), Variant(Currency::FromScaled(-30000))},
      {TcxDateTimeValueType::Instance(), Variant(45000.5), VarFromDateTime(45000.5)},
      {TcxLargeIntValueType::Instance(), Variant(4294967296LL), Variant(4294967296LL)},
      {TcxLargeIntValueType::Instance(), Variant("-9000000000"), Variant(-9000000000LL)},
      // BCD is stored exactly and read as a double.
      {TcxFMTBcdValueType::Instance(), Variant("12.375"), Variant(12.375)},
      {TcxFMTBcdValueType::Instance(), VarFMTBcdCreate(StrToBcd("-0.5")), Variant(-0.5)},
      // A time stamp is read as a date: 29 Feb 2024 is day 45351.
      {TcxSQLTimeStampValueType::Instance(), VarSQLTimeStampCreate(stamp), VarFromDateTime(45351.5)},
      {TcxSQLTimeStampValueType::Instance(), VarFromDateTime(45351.5), VarFromDateTime(45351.5)},
      {TcxVariantValueType::Instance(), Variant(Currency::FromScaled(5)), Variant(Currency::FromScaled(5))},
      {TcxVariantValueType::Instance(), Variant("x"), Variant("x")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type->ClassName() + " <- " + describe(c.In));
    // A fresh storage for each case, so that the column under test is the only one in the record
    // and nothing remains from the type before it.
    FreeAndNil(FStorage);
    FStorage = New<TcxDataStorage>();
    TcxValueDef* def = add(c.Type);
    Integer r = FStorage->AppendRecord();
    FStorage->SetValue(r, def, c.In);
    Variant out = FStorage->GetValue(r, def);
    // The kind is checked apart from the value, so that the right number in the wrong variant type
    // still fails.
    EXPECT_EQ(c.Expected.VType(), out.VType()) << describe(out);
    EXPECT_TRUE(cxVariantsCompareEqual(c.Expected, out)) << describe(out);
  }
}

TEST_F(StorageTest, AVariantColumnKeepsArraysAndTheOtherKindsAsTheyAre) {
  TcxValueDef* def = add(TcxVariantValueType::Instance());
  Integer r = FStorage->AppendRecord();
  // The elements differ in type on purpose: the array has to come back with its integer and its
  // string, not flattened to one kind.
  FStorage->SetValue(r, def, VarArrayOf({1, "a"}));
  Variant out = FStorage->GetValue(r, def);
  ASSERT_TRUE(out.IsArray());
  EXPECT_EQ(1, out[0].AsInteger());
  EXPECT_EQ("a", out[1].AsString());
  // Empty is a value, not Null.
  FStorage->SetValue(r, def, Unassigned());
  EXPECT_TRUE(FStorage->GetValue(r, def).IsEmpty());
}

TEST_F(StorageTest, AValueThatCannotBeConvertedRaisesAndLeavesTheRecordAsItWas) {
  TcxValueDef* integer = add(TcxIntegerValueType::Instance());
  TcxValueDef* date = add(TcxDateTimeValueType::Instance());
  TcxValueDef* smallint = add(TcxSmallintValueType::Instance());
  Integer r = FStorage->AppendRecord();
  // A Null column stays Null (not a zero) after a failed write.
  EXPECT_THROW(FStorage->SetValue(r, integer, Variant("abc")), EVariantError);
  EXPECT_TRUE(FStorage->GetValue(r, integer).IsNull());
  // The same rule with a value already in place: 1e20 does not fit an Integer, and the 7 written
  // before must survive the failed write.
  FStorage->SetValue(r, integer, 7);
  EXPECT_THROW(FStorage->SetValue(r, integer, Variant(1e20)), EVariantError);
  EXPECT_EQ(7, FStorage->GetValue(r, integer).AsInteger());
  EXPECT_THROW(FStorage->SetValue(r, date, Variant("not a date")), EVariantError);
  EXPECT_TRUE(FStorage->GetValue(r, date).IsNull());
  // An array has no integer form, so it is refused like a text that is not a number.
  EXPECT_THROW(FStorage->SetValue(r, smallint, VarArrayOf({1})), EVariantError);
  EXPECT_TRUE(FStorage->GetValue(r, smallint).IsNull());
}

TEST(cxValueTypes, IsValueValidAsksWhetherTheValueConverts) {
  struct Case {
    TcxValueTypeClass Type;
    Variant V;
    bool Valid;
  };
  const Case cases[] = {
      {TcxIntegerValueType::Instance(), Null(), true},
      {TcxIntegerValueType::Instance(), Variant("12"), true},
      {TcxIntegerValueType::Instance(), Variant("abc"), false},
      {TcxIntegerValueType::Instance(), Variant(1e12), false},  // overflow
      {TcxSmallintValueType::Instance(), Variant(40000), false},
      {TcxBooleanValueType::Instance(), Variant("maybe"), false},
      {TcxBooleanValueType::Instance(), Variant("False"), true},
      {TcxDateTimeValueType::Instance(), Variant("x"), false},
      {TcxFloatValueType::Instance(), Variant("2.5"), true},
      {TcxStringValueType::Instance(), Variant(3), true},
      {TcxFMTBcdValueType::Instance(), Variant("1.5"), true},
      {TcxFMTBcdValueType::Instance(), Variant("one"), false},
      // Every value fits a variant column, even an array.
      {TcxVariantValueType::Instance(), VarArrayOf({1, 2}), true},
      {TcxValueType::Instance(), Variant("x"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type->ClassName() + " " + describe(c.V));
    // This question is stricter than storing. 40000 is not valid for a Smallint here, while
    // SetValue accepts it and cuts it to -25536, so a caller that cares must ask before it writes.
    EXPECT_EQ(c.Valid, c.Type->IsValueValid(c.V));
  }
}

// ---------------------------------------------------------------------------------------
// Text of values.

TEST_F(StorageTest, DisplayTextOfAValueFollowsItsType) {
  struct Case {
    TcxValueTypeClass Type;
    Variant In;
    const char* Text;
  };
  // The currency is given in ten-thousandths, so 12500 reads as 1.25. The decimal points depend on
  // the separator set in SetUp.
  const Case cases[] = {
      {TcxBooleanValueType::Instance(), Variant(true), "True"},
      {TcxBooleanValueType::Instance(), Variant(false), "False"},
      {TcxFloatValueType::Instance(), Variant(1.5), "1.5"},
      {TcxIntegerValueType::Instance(), Variant(-12), "-12"},
      {TcxCurrencyValueType::Instance(), Variant(Currency::FromScaled(12500)), "1.25"},
      {TcxStringValueType::Instance(), Variant("abc"), "abc"},
      // The exact decimal, beyond a double's digits.
      {TcxFMTBcdValueType::Instance(), Variant("12345678901234567890.125"), "12345678901234567890.125"},
      // A variant without a text form gives ''.
      {TcxVariantValueType::Instance(), VarArrayOf({1}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type->ClassName());
    FreeAndNil(FStorage);
    FStorage = New<TcxDataStorage>();
    TcxValueDef* def = add(c.Type);
    Integer r = FStorage->AppendRecord();
    FStorage->SetValue(r, def, c.In);
    EXPECT_EQ(c.Text, FStorage->GetDisplayText(r, def));
  }
}

TEST_F(StorageTest, AColumnWithTextAnswersItsStoredTextEvenWhenNull) {
  // The two columns differ only in the text flag, so the differences below come from the text slot
  // and not from the type.
  TcxValueDef* withText = add(TcxIntegerValueType::Instance(), true);
  TcxValueDef* plain = add(TcxIntegerValueType::Instance(), false);
  Integer r = FStorage->AppendRecord();
  // Setting a text leaves the value alone: the column now has a text and is still Null.
  FStorage->SetDisplayText(r, withText, "doze");
  EXPECT_TRUE(FStorage->GetValue(r, withText).IsNull());
  EXPECT_EQ("doze", FStorage->GetDisplayText(r, withText));
  FStorage->SetValue(r, withText, 12);
  EXPECT_EQ("doze", FStorage->GetDisplayText(r, withText));  // the text, not "12"
  // Null releases the value and not the text, which lives in a slot of its own. Whoever clears a
  // value and wants its text gone must clear both.
  FStorage->SetValue(r, withText, Null());
  EXPECT_EQ("doze", FStorage->GetDisplayText(r, withText));
  // A column without text renders its value and ignores a text.
  FStorage->SetDisplayText(r, plain, "ignored");
  EXPECT_EQ("", FStorage->GetDisplayText(r, plain));
  FStorage->SetValue(r, plain, 5);
  EXPECT_EQ("5", FStorage->GetDisplayText(r, plain));
  EXPECT_TRUE(withText->IsTextStored());
  EXPECT_FALSE(plain->IsTextStored());
}

// ---------------------------------------------------------------------------------------
// Comparison.

TEST(cxValueTypes, CompareStoredValuesOnRawSlots) {
  struct Case {
    TcxValueTypeClass Type;
    Variant A;
    Variant B;
    Integer Expected;
  };
  // The two stamps share year and day and differ in the month, so the comparison should answer 3 -
  // 1 = 2.
  TSQLTimeStamp s1, s2;
  s1.Year = s2.Year = 2020;
  s1.Month = 3;
  s2.Month = 1;
  s1.Day = s2.Day = 1;
  // For the 16-bit types the answers are true differences: -32768 - 32767 = -65535 and 1 - 65535 =
  // -65534. For LargeInt, 4294967296 has only zeros in its low 32 bits, so a comparison of the low
  // halves alone would put it before 1.
  const Case cases[] = {
      // The 16-bit types and Boolean answer the difference.
      {TcxSmallintValueType::Instance(), Variant(5), Variant(3), 2},
      {TcxSmallintValueType::Instance(), Variant(-32768), Variant(32767), -65535},
      {TcxWordValueType::Instance(), Variant(1), Variant(65535), -65534},
      {TcxBooleanValueType::Instance(), Variant(true), Variant(false), 1},
      {TcxBooleanValueType::Instance(), Variant(true), Variant(true), 0},
      // Integer by signed order (a difference would overflow).
      {TcxIntegerValueType::Instance(), Variant(-2147483647 - 1), Variant(2147483647), -1},
      {TcxIntegerValueType::Instance(), Variant(2147483647), Variant(-2147483647 - 1), 1},
      {TcxIntegerValueType::Instance(), Variant(9), Variant(9), 0},
      // The upper 32 bits take part.
      {TcxLargeIntValueType::Instance(), Variant(4294967296LL), Variant(1LL), 1},
      {TcxLargeIntValueType::Instance(), Variant(-4294967296LL), Variant(1LL), -1},
      {TcxFloatValueType::Instance(), Variant(1.5), Variant(1.5), 0},
      {TcxFloatValueType::Instance(), Variant(2.0), Variant(1.5), 1},
      {TcxFloatValueType::Instance(), Variant(-2.0), Variant(1.5), -1},
      {TcxDateTimeValueType::Instance(), VarFromDateTime(10.25), VarFromDateTime(10.5), -1},
      {TcxCurrencyValueType::Instance(), Variant(Currency::FromScaled(-1)), Variant(Currency::FromScaled(0)), -1},
      {TcxCurrencyValueType::Instance(), Variant(Currency::FromScaled(70000000000LL)), Variant(Currency::FromScaled(1)), 1},
      // BCD compares exactly: 1.50 equals 1.5.
      {TcxFMTBcdValueType::Instance(), Variant("1.50"), Variant("1.5"), 0},
      {TcxFMTBcdValueType::Instance(), Variant("0.1"), Variant("0.2"), -1},
      // Time stamps: the first differing field's difference (month 3 against 1).
      {TcxSQLTimeStampValueType::Instance(), VarSQLTimeStampCreate(s1), VarSQLTimeStampCreate(s2), 2},
      // Strings: ordinal bytes ('B' 0x42 before 'a' 0x61), no locale.
      {TcxStringValueType::Instance(), Variant("B"), Variant("a"), -1},
      {TcxStringValueType::Instance(), Variant("ab"), Variant("a"), 1},
      {TcxStringValueType::Instance(), Variant("ab"), Variant("ab"), 0},
      // Byte 0x80 is the euro sign, U+20AC: after 0xFF (U+00FF) as UTF-16, before it as bytes.
      {TcxStringValueType::Instance(), Variant("\x80"), Variant("\xFF"), -1},
      {TcxWideStringValueType::Instance(), Variant("\x80"), Variant("\xFF"), 1},
      {TcxWideStringValueType::Instance(), Variant("a"), Variant("b"), -1},
      {TcxVariantValueType::Instance(), Variant(2), Variant(10), -1},
      {TcxVariantValueType::Instance(), Variant("b"), Variant("a"), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type->ClassName() + " " + describe(c.A) + " vs " + describe(c.B));
    // The values are compared in bare slots, without a storage, so neither Null flags nor record
    // layout take part.
    Slot a, b;
    c.Type->VariantToData(a.get(), c.A);
    c.Type->VariantToData(b.get(), c.B);
    // The exact number is expected, not just its sign, because some types answer a difference and
    // others -1, 0 or 1.
    EXPECT_EQ(c.Expected, c.Type->CompareStoredValues(a.get(), b.get()));
    // A Slot frees nothing when it goes out of scope, so a string or variant it refers to has to
    // be released by its type.
    c.Type->FreeStoredValue(a.get());
    c.Type->FreeStoredValue(b.get());
  }
}

TEST(cxValueTypes, ReferenceTypesPutAnAbsentValueFirst) {
  // The casts give the three elements one common type, which the braced list needs in order to be
  // a range for the loop.
  for (TcxValueTypeClass type : {static_cast<TcxValueTypeClass>(TcxStringValueType::Instance()),
                                 static_cast<TcxValueTypeClass>(TcxWideStringValueType::Instance()),
                                 static_cast<TcxValueTypeClass>(TcxVariantValueType::Instance())}) {
    SCOPED_TRACE(type->ClassName());
    // One slot stays all zero, as in a new record, and the other gets an empty text. An absent
    // value and an empty one must not be taken for each other.
    Slot never, set;
    type->VariantToData(set.get(), Variant(""));
    EXPECT_EQ(-1, type->CompareStoredValues(never.get(), set.get()));
    EXPECT_EQ(1, type->CompareStoredValues(set.get(), never.get()));
    EXPECT_EQ(0, type->CompareStoredValues(never.get(), never.get()));
    // A slot never set reads as Null.
    Variant v;
    type->DataToVariant(never.get(), v);
    EXPECT_TRUE(v.IsNull());
    // The value pointer of a reference type is the stored reference.
    const void* p = set.get();
    // DereferenceSlot changes the pointer in place, from the address of the slot to the reference
    // kept in it. StoredValueToVariant wants this second form, while DataToVariant above takes the
    // slot itself.
    type->DereferenceSlot(p);
    EXPECT_NE(static_cast<const void*>(set.get()), p);
    type->StoredValueToVariant(p, v);
    EXPECT_EQ("", v.AsString());
    EXPECT_FALSE(v.IsNull());
    type->FreeStoredValue(set.get());
  }
}

TEST_F(StorageTest, RecordsCompareWithBufferlessFirstThenNullThenValues) {
  TcxValueDef* def = add(TcxIntegerValueType::Instance());
  // Setting the count creates no buffers. Record 0 is left that way, so the test has both a record
  // without a buffer and one whose column was set to Null.
  FStorage->SetRecordCount(4);
  // 0: never written; 1: Null; 2: 5; 3: -5.
  FStorage->SetValue(1, def, Null());
  FStorage->SetValue(2, def, 5);
  FStorage->SetValue(3, def, -5);
  EXPECT_FALSE(FStorage->HasBuffer(0));
  EXPECT_TRUE(FStorage->HasBuffer(1));
  EXPECT_TRUE(FStorage->GetValue(0, def).IsNull());
  EXPECT_EQ("", FStorage->GetDisplayText(0, def));
  struct Case {
    Integer A, B, Expected;
  };
  // The order that must come out is record 0, 1, 3, 2: no buffer, Null, -5, 5. Both directions are
  // tried for most pairs, so a comparison that is not symmetrical would show.
  const Case cases[] = {{0, 0, 0}, {0, 1, -1}, {1, 0, 1},  {1, 1, 0},
                        {1, 2, -1}, {2, 1, 1}, {3, 2, -1}, {2, 3, 1}, {0, 3, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(c.Expected, FStorage->CompareRecords(c.A, c.B, def)) << c.A << " vs " << c.B;

  const void* p = nullptr;
  // True means there is no value, so the pointer may be used only after a false answer. A missing
  // buffer and a Null column give the same reply.
  EXPECT_TRUE(FStorage->GetValuePointer(0, def, p));
  EXPECT_TRUE(FStorage->GetValuePointer(1, def, p));
  ASSERT_FALSE(FStorage->GetValuePointer(2, def, p));
  Integer value;
  // Copied rather than read through a cast, because values follow flag bytes in the record and
  // need not be aligned for an Integer.
  std::memcpy(&value, p, sizeof(value));
  EXPECT_EQ(5, value);
}

TEST_F(StorageTest, StringValuePointersDesignateTheTextAndCompare) {
  TcxValueDef* def = add(TcxStringValueType::Instance());
  FStorage->SetRecordCount(2);
  FStorage->SetValue(0, def, "pera");
  FStorage->SetValue(1, def, "maçã");
  const void* p0 = nullptr;
  const void* p1 = nullptr;
  ASSERT_FALSE(FStorage->GetValuePointer(0, def, p0));
  ASSERT_FALSE(FStorage->GetValuePointer(1, def, p1));
  // The first two arguments say whether each side is Null. Here neither is, and pera comes after
  // maçã because p is a higher byte than m.
  EXPECT_EQ(1, def->CompareValues(false, false, p0, p1));
  EXPECT_EQ(-1, def->CompareValues(true, false, p0, p1));
  // With both sides marked Null the result is 0 although the pointers lead to different texts: the
  // flags decide before the pointers are looked at.
  EXPECT_EQ(0, def->CompareValues(true, true, p0, p1));
  Variant v;
  // A pointer from GetValuePointer is already dereferenced, so it can go straight to
  // StoredValueToVariant without DereferenceSlot.
  def->ValueTypeClass()->StoredValueToVariant(p1, v);
  EXPECT_EQ("maçã", v.AsString());
  EXPECT_EQ(1, FStorage->CompareRecords(0, 1, def));
}

// ---------------------------------------------------------------------------------------
// Streams.

TEST(cxValueTypes, StreamFormOfEachType) {
  struct Case {
    TcxValueTypeClass Type;
    Variant V;
    const char* Hex;  // the bytes WriteValue gives
  };
  // Numbers go low byte first: -2 is FFFE in 16 bits and is written as FE FF. A string is a
  // four-byte count and its bytes, so ab gives 02000000 and then 6162.
  const Case cases[] = {
      {TcxSmallintValueType::Instance(), Variant(-2), "FEFF"},
      {TcxIntegerValueType::Instance(), Variant(0x01020304), "04030201"},
      {TcxWordValueType::Instance(), Variant(0xABCD), "CDAB"},
      {TcxBooleanValueType::Instance(), Variant(true), "01"},
      {TcxBooleanValueType::Instance(), Variant(false), "00"},
      {TcxFloatValueType::Instance(), Variant(1.0), "000000000000F03F"},
      {TcxDateTimeValueType::Instance(), VarFromDateTime(2.0), "0000000000000040"},
      {TcxCurrencyValueType::Instance(), Variant(Currency::FromScaled(10000)), "1027000000000000"},
      {TcxLargeIntValueType::Instance(), Variant(4294967296LL), "0000000001000000"},
      {TcxStringValueType::Instance(), Variant("ab"), "020000006162"},
      // Wide: count, then UTF-16 units ('é' is 0xE9, the euro sign U+20AC).
      {TcxWideStringValueType::Instance(), Variant("é\x80"), "02000000E900AC20"},
      // The tagged variant of the base: a BCD goes as its double (tag 5, 10-byte extended).
      {TcxFMTBcdValueType::Instance(), Variant("1"), "050000000000000080FF3F"},
      {TcxVariantValueType::Instance(), Variant(7), "0207"},
      // Nothing of an object is streamed.
      {TcxObjectValueType::Instance(), Variant(0LL), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type->ClassName() + " " + describe(c.V));
    Slot slot, back;
    c.Type->VariantToData(slot.get(), c.V);
    TMemoryStream stream;
    c.Type->WriteValue(slot.get(), &stream);
    EXPECT_EQ(c.Hex, hex(streamBytes(stream)));
    // Writing leaves the position at the end, so the stream is rewound before the value is read
    // back.
    stream.SetPosition(0);
    c.Type->ReadValue(back.get(), &stream);
    // Reading must consume exactly what was written. Values follow one another in a stream, and
    // one byte too many or too few would spoil all that come after.
    EXPECT_EQ(stream.Size(), stream.Position());
    // For the object type nothing is written or read: the second slot keeps its zeros and equals
    // the stored address 0.
    EXPECT_EQ(0, c.Type->CompareStoredValues(slot.get(), back.get()));
    c.Type->FreeStoredValue(slot.get());
    c.Type->FreeStoredValue(back.get());
  }
}

TEST(cxValueTypes, TimeStampsAndVariantsStreamAsTaggedVariants) {
  TSQLTimeStamp stamp;
  stamp.Year = 2000;
  stamp.Month = 1;
  stamp.Day = 2;
  Slot slot, back;
  TcxValueTypeClass type = TcxSQLTimeStampValueType::Instance();
  type->VariantToData(slot.get(), VarSQLTimeStampCreate(stamp));
  TMemoryStream stream;
  type->WriteValue(slot.get(), &stream);
  // Tag 17 (a date) and day 36527 as a double.
  std::string bytes = streamBytes(stream);
  // One tag byte and eight bytes of a double make nine.
  ASSERT_EQ(9u, bytes.size());
  EXPECT_EQ(17, static_cast<Byte>(bytes[0]));
  double day;
  // The double starts at byte 1, just after the tag, so it is copied out instead of being read
  // through an unaligned pointer.
  std::memcpy(&day, bytes.data() + 1, 8);
  EXPECT_EQ(36527.0, day);
  stream.SetPosition(0);
  type->ReadValue(back.get(), &stream);
  // The stamp has gone through a date and back, and for a plain day such as 2 January 2000 it must
  // still compare equal to the original.
  EXPECT_EQ(0, type->CompareStoredValues(slot.get(), back.get()));

  // A variant column holding Null writes the Null tag and reads it back.
  Slot vslot, vback;
  TcxValueTypeClass vtype = TcxVariantValueType::Instance();
  vtype->VariantToData(vslot.get(), Null());
  TMemoryStream vstream;
  vtype->WriteValue(vslot.get(), &vstream);
  // For a variant column Null is one tag byte with nothing after it.
  EXPECT_EQ("00", hex(streamBytes(vstream)));
  vstream.SetPosition(0);
  vtype->ReadValue(vback.get(), &vstream);
  Variant v;
  vtype->DataToVariant(vback.get(), v);
  EXPECT_TRUE(v.IsNull());
  vtype->FreeStoredValue(vslot.get());
  vtype->FreeStoredValue(vback.get());
}

TEST(cxValueTypes, DisplayTextsStreamAsLengthAndBytes) {
  TcxValueTypeClass type = TcxIntegerValueType::Instance();
  Slot text, back, none;
  type->SetStoredText(text.get(), "olá");
  TMemoryStream stream;
  type->WriteText(text.get(), &stream);
  // The length counts bytes: the accented letter is the single byte E1 here, so the text takes
  // three.
  EXPECT_EQ("030000006F6CE1", hex(streamBytes(stream)));
  // A text slot never set writes an empty text.
  type->WriteText(none.get(), &stream);
  // The stream was not rewound, so the second text follows the first. An empty text is four zero
  // bytes of length and no more.
  EXPECT_EQ("030000006F6CE100000000", hex(streamBytes(stream)));
  stream.SetPosition(0);
  // Reads one text and stops at its end; the empty one that follows stays unread.
  type->ReadText(back.get(), &stream);
  std::string s;
  type->GetStoredText(back.get(), s);
  EXPECT_EQ("olá", s);
  type->FreeStoredText(text.get());
  type->FreeStoredText(back.get());
  // Freeing also resets the slot, so it can still be read afterwards and answers an empty text.
  type->GetStoredText(back.get(), s);
  EXPECT_EQ("", s);
}

TEST(cxValueTypes, AShortStreamRaisesAReadError) {
  TMemoryStream stream;
  Byte one = 1;
  stream.WriteBuffer(&one, 1);
  stream.SetPosition(0);
  Slot slot;
  // An Integer needs four bytes and the stream has one. The reader must raise an error rather than
  // return a value it has read only in part.
  EXPECT_THROW(TcxIntegerValueType::Instance()->ReadValue(slot.get(), &stream), EReadError);
  // The failed read may have moved the position, so it is set back before the same byte is read as
  // a variant tag.
  stream.SetPosition(0);
  // Tag 1 (an array) with nothing after it.
  EXPECT_THROW(TcxVariantValueType::Instance()->ReadValue(slot.get(), &stream), EReadError);
  TcxVariantValueType::Instance()->FreeStoredValue(slot.get());
}

// ---------------------------------------------------------------------------------------
// Layout and buffers.

TEST_F(StorageTest, LayoutPlacesEachStoredColumnAfterTheRecordFlags) {
  // The expected offsets are built from the pointer size so that they hold on 32-bit and 64-bit
  // platforms alike.
  const Integer ref = static_cast<Integer>(sizeof(void*));
  TcxValueDef* a = add(TcxIntegerValueType::Instance());
  TcxValueDef* b = add(TcxStringValueType::Instance(), true);
  TcxValueDef* c = add(TcxBooleanValueType::Instance());
  // Byte 0 holds the flags of the record, so the first column starts at 1.
  EXPECT_EQ(1, a->Offset());
  EXPECT_EQ(5, a->BufferSize());  // flag + 4
  // The first column fills bytes 1 to 5: one flag byte and four of the Integer.
  EXPECT_EQ(6, b->Offset());
  EXPECT_EQ(1 + ref + ref, b->BufferSize());  // flag, reference, text reference
  EXPECT_EQ(6 + 1 + 2 * ref, c->Offset());
  EXPECT_EQ(2, c->BufferSize());
  // The sum of the record flags and the three columns. With 8-byte pointers it is 1 + 5 + 17 + 2 =
  // 25.
  EXPECT_EQ(1 + 5 + 1 + 2 * ref + 2, FStorage->ValueDefs()->RecordSize());
  EXPECT_EQ(1, FStorage->ValueDefs()->RecordOffset());
  EXPECT_EQ(3, FStorage->ValueDefs()->StoredCount());
  // Each main column has its mirror in the internal set, linked to it.
  TcxInternalValueDefs* internal = FStorage->InternalValueDefs();
  // Internal records have a set of definitions of their own, kept in step with the main one. Type
  // and text flag have to agree, or the two layouts would drift apart.
  ASSERT_EQ(3, internal->Count());
  for (Integer i = 0; i < 3; ++i) {
    auto* mirror = static_cast<TcxInternalValueDef*>(internal->Items(i));
    EXPECT_EQ(FStorage->ValueDefs()->Items(i), mirror->MainValueDef());
    EXPECT_EQ(FStorage->ValueDefs()->Items(i)->ValueTypeClass(), mirror->ValueTypeClass());
    EXPECT_EQ(FStorage->ValueDefs()->Items(i)->TextStored(), mirror->TextStored());
  }
  EXPECT_TRUE(internal->Items(0)->InheritsFrom(TcxInternalValueDef::StaticClass()));
  EXPECT_EQ(FStorage->ValueDefs()->RecordSize(), internal->RecordSize());
}

TEST_F(StorageTest, AnInternalColumnAnswersTheLinkObjectOfItsMainColumn) {
  int freed = 0;
  // The test owns the object; the definitions only refer to it.
  TObjectPtr<TTracked> link(New<TTracked>(&freed));
  TcxValueDef* def = FStorage->ValueDefs()->Add(TcxIntegerValueType::Instance(), true, link.get());
  TcxValueDef* mirror = FStorage->InternalValueDefs()->Items(0);
  EXPECT_EQ(link.get(), def->LinkObject());
  // The mirror was given no link object of its own, so the answer has to come from its main
  // column.
  EXPECT_EQ(link.get(), mirror->LinkObject());
  // Changing the main column is enough: the mirror keeps no copy that would need updating.
  def->SetLinkObject(nullptr);
  EXPECT_EQ(nullptr, mirror->LinkObject());
}

TEST_F(StorageTest, AddingAColumnKeepsEveryValueAndTheNewColumnIsNull) {
  TcxValueDef* num = add(TcxIntegerValueType::Instance());
  TcxValueDef* name = add(TcxStringValueType::Instance(), true);
  // Record 1 is not written to, so that the change of layout also meets a record without a buffer.
  FStorage->SetRecordCount(3);
  FStorage->SetValue(0, num, 10);
  FStorage->SetValue(0, name, "zero");
  FStorage->SetDisplayText(0, name, "ZERO");
  FStorage->SetValue(2, num, 30);
  Integer internal = FStorage->AddInternalRecord();
  FStorage->SetValue(internal, num, -1);

  // A column added now changes the layout under records that already have data, ordinary and
  // internal, so their buffers have to be grown and their contents carried over.
  TcxValueDef* added = add(TcxFloatValueType::Instance(), true);
  EXPECT_EQ(10, FStorage->GetValue(0, num).AsInteger());
  EXPECT_EQ("zero", FStorage->GetValue(0, name).AsString());
  EXPECT_EQ("ZERO", FStorage->GetDisplayText(0, name));
  EXPECT_EQ(30, FStorage->GetValue(2, num).AsInteger());
  EXPECT_EQ(-1, FStorage->GetValue(internal, num).AsInteger());
  // Growing must not create a buffer where there was none: an empty record stays empty until
  // something is written to it.
  EXPECT_FALSE(FStorage->HasBuffer(1));
  // The new bytes have to read as Null and as an empty text in ordinary and internal records
  // alike.
  for (Integer r : {0, 2, internal}) {
    EXPECT_TRUE(FStorage->GetValue(r, added).IsNull()) << r;
    EXPECT_EQ("", FStorage->GetDisplayText(r, added)) << r;
  }
  // The grown buffers take the new column's value and text.
  FStorage->SetValue(2, added, 2.5);
  FStorage->SetDisplayText(2, added, "dois e meio");
  FStorage->SetValue(internal, added, 1.5);
  EXPECT_EQ(2.5, FStorage->GetValue(2, added).AsDouble());
  EXPECT_EQ("dois e meio", FStorage->GetDisplayText(2, added));
  EXPECT_EQ(1.5, FStorage->GetValue(internal, added).AsDouble());
  EXPECT_EQ(30, FStorage->GetValue(2, num).AsInteger());
}

TEST_F(StorageTest, RemovingAColumnShrinksTheBuffersAndKeepsTheOthers) {
  int freed = 0;
  TcxValueDef* a = add(TcxIntegerValueType::Instance());
  TcxValueDef* obj = add(TcxObjectValueType::Instance());
  TcxValueDef* c = add(TcxStringValueType::Instance(), true);
  FStorage->SetRecordCount(2);
  for (Integer r = 0; r < 2; ++r) {
    FStorage->SetValue(r, a, r + 100);
    // From here the storage owns the object; the test keeps only the counter.
    FStorage->SetValue(r, obj, TcxObjectValueType::ObjectToVariant(New<TTracked>(&freed)));
    FStorage->SetValue(r, c, "s" + IntToStr(r));
    FStorage->SetDisplayText(r, c, "t" + IntToStr(r));
  }
  Integer internal = FStorage->AddInternalRecord();
  FStorage->SetValue(internal, c, "internal");

  // Removing the middle column frees its objects and moves the last one down.
  obj->Free();
  EXPECT_EQ(2, freed);
  EXPECT_EQ(2, FStorage->ValueDefs()->Count());
  EXPECT_EQ(2, FStorage->InternalValueDefs()->Count());
  // The string column moves into the place of the removed one. With 8-byte pointers it goes from
  // 15, which was 6 + 9, to 6, so offsets must not be kept across a change of columns.
  EXPECT_EQ(6, c->Offset());
  for (Integer r = 0; r < 2; ++r) {
    EXPECT_EQ(r + 100, FStorage->GetValue(r, a).AsInteger());
    EXPECT_EQ("s" + IntToStr(r), FStorage->GetValue(r, c).AsString());
    EXPECT_EQ("t" + IntToStr(r), FStorage->GetDisplayText(r, c));
  }
  EXPECT_EQ("internal", FStorage->GetValue(internal, c).AsString());

  // Remove by the set; with the last stored column gone, records lose their buffers.
  FStorage->ValueDefs()->Remove(a);
  EXPECT_EQ("s1", FStorage->GetValue(1, c).AsString());
  EXPECT_TRUE(FStorage->HasBuffer(1));
  c->Free();
  EXPECT_EQ(0, FStorage->ValueDefs()->Count());
  EXPECT_EQ(0, FStorage->InternalValueDefs()->Count());
  EXPECT_FALSE(FStorage->HasBuffer(0));
  EXPECT_FALSE(FStorage->HasBuffer(1));
  EXPECT_FALSE(FStorage->HasBuffer(internal));
  // The number of records does not depend on their buffers: both records are still there, with
  // nothing in them.
  EXPECT_EQ(2, FStorage->RecordCount());
  // Only the byte for the record flags remains.
  EXPECT_EQ(1, FStorage->ValueDefs()->RecordSize());
}

TEST_F(StorageTest, ChangingStoredOrTextStoredNeverMovesBytesUnderExistingRecords) {
  TcxValueDef* a = add(TcxStringValueType::Instance(), true);
  TcxValueDef* b = add(TcxIntegerValueType::Instance());
  Integer r = FStorage->AppendRecord();
  FStorage->SetValue(r, a, "a");
  FStorage->SetDisplayText(r, a, "A");
  FStorage->SetValue(r, b, 2);
  // The flag changes at once; the layout only when the set has no buffers left.
  a->SetTextStored(false);
  EXPECT_FALSE(a->IsTextStored());
  // Adding a column forces a new layout while the record still has data, the moment at which the
  // old text slot could be lost and its neighbours misread.
  TcxValueDef* c = add(TcxIntegerValueType::Instance());
  FStorage->SetValue(r, c, 3);
  EXPECT_EQ("a", FStorage->GetValue(r, a).AsString());
  EXPECT_EQ(2, FStorage->GetValue(r, b).AsInteger());
  EXPECT_EQ(3, FStorage->GetValue(r, c).AsInteger());
  // Once the records are emptied, the next layout takes the new flag.
  FStorage->ClearRecords(false);
  // The added column brings about the new layout. The flag cleared earlier now takes effect and
  // the text slot disappears.
  TcxValueDef* d = add(TcxIntegerValueType::Instance());
  EXPECT_FALSE(a->HasTextSlot());
  // One byte of record flags, then one flag byte and one pointer for the first column: 10 with
  // 8-byte pointers.
  EXPECT_EQ(1 + 1 + static_cast<Integer>(sizeof(void*)), b->Offset());
  FStorage->SetValue(r, d, 4);
  EXPECT_EQ(4, FStorage->GetValue(r, d).AsInteger());
}

TEST_F(StorageTest, SettingNullReleasesTheOwnedValue) {
  int freed = 0;
  TcxValueDef* obj = add(TcxObjectValueType::Instance());
  TcxValueDef* str = add(TcxStringValueType::Instance());
  Integer r = FStorage->AppendRecord();
  TTracked* t = New<TTracked>(&freed);
  FStorage->SetValue(r, obj, TcxObjectValueType::ObjectToVariant(t));
  // Storing and reading an object hands back the same address; no copy is made.
  EXPECT_EQ(t, TcxObjectValueType::VariantToObject(FStorage->GetValue(r, obj)));
  FStorage->SetValue(r, obj, Null());
  // Null destroys the stored object at once, so a pointer taken from the column earlier is no
  // longer valid.
  EXPECT_EQ(1, freed);
  EXPECT_TRUE(FStorage->GetValue(r, obj).IsNull());
  // A string set to Null reads Null, and a new value starts afresh.
  FStorage->SetValue(r, str, "x");
  FStorage->SetValue(r, str, Null());
  EXPECT_TRUE(FStorage->GetValue(r, str).IsNull());
  const void* p = nullptr;
  EXPECT_TRUE(FStorage->GetValuePointer(r, str, p));
  // Written after the release to show that the slot was left in a usable state.
  FStorage->SetValue(r, str, "y");
  EXPECT_EQ("y", FStorage->GetValue(r, str).AsString());
}

TEST_F(StorageTest, OwnedObjectsAreFreedWithTheirRecordsAndTheStorage) {
  int freed = 0;
  TcxValueDef* obj = add(TcxObjectValueType::Instance());
  FStorage->SetRecordCount(3);
  for (Integer r = 0; r < 3; ++r)
    FStorage->SetValue(r, obj, TcxObjectValueType::ObjectToVariant(New<TTracked>(&freed)));
  Integer internal = FStorage->AddInternalRecord();
  FStorage->SetValue(internal, obj, TcxObjectValueType::ObjectToVariant(New<TTracked>(&freed)));
  // Three ordinary records and one internal one hold an object each. Deleting one record frees
  // one, cutting the count from 2 to 1 frees another, and destroying the storage frees the last
  // two.
  FStorage->DeleteRecord(1);
  EXPECT_EQ(1, freed);
  FStorage->SetRecordCount(1);
  EXPECT_EQ(2, freed);
  // Freed here and not in TearDown, because the counter is a local of this test. The pointer is
  // left null for TearDown.
  FreeAndNil(FStorage);
  EXPECT_EQ(4, freed);
}

// ---------------------------------------------------------------------------------------
// Record lists.

TEST_F(StorageTest, RecordListGrowsShrinksInsertsAndDeletes) {
  TcxValueDef* def = add(TcxIntegerValueType::Instance());
  FStorage->SetRecordCount(3);
  for (Integer r = 0; r < 3; ++r) FStorage->SetValue(r, def, r * 10);  // 0 10 20
  FStorage->InsertRecord(1);                                           // 0 - 10 20
  EXPECT_EQ(4, FStorage->RecordCount());
  EXPECT_TRUE(FStorage->GetValue(1, def).IsNull());
  EXPECT_EQ(10, FStorage->GetValue(2, def).AsInteger());
  // AppendRecord answers the index of the new record, which equals the count before the call.
  EXPECT_EQ(4, FStorage->AppendRecord());  // 0 - 10 20 -
  // The records behind the deleted one move down by one, so indexes kept from before are out of
  // date: the 10 goes from 2 to 1.
  FStorage->DeleteRecord(0);               // - 10 20 -
  EXPECT_EQ(10, FStorage->GetValue(1, def).AsInteger());
  EXPECT_EQ(20, FStorage->GetValue(2, def).AsInteger());
  FStorage->SetRecordCount(2);  // - 10
  EXPECT_EQ(2, FStorage->RecordCount());
  EXPECT_EQ(10, FStorage->GetValue(1, def).AsInteger());
  // A negative count is taken as zero and raises nothing.
  FStorage->SetRecordCount(-5);
  EXPECT_EQ(0, FStorage->RecordCount());
}

TEST_F(StorageTest, AnIndexOutsideTheRecordsRaisesAndChangesNothing) {
  TcxValueDef* def = add(TcxIntegerValueType::Instance());
  FStorage->SetRecordCount(2);
  // Written out with try and catch, unlike the checks below, because the text of the message
  // matters too: it must name the index that was asked for.
  try {
    FStorage->SetValue(2, def, 1);
    ADD_FAILURE() << "no exception";
  } catch (const EListError& e) {
    EXPECT_EQ("List index out of bounds (2)", e.Message());
  }
  EXPECT_THROW(FStorage->GetValue(5, def), EListError);
  // Negative indexes denote internal records, and -1 would be the first of them. None has been
  // reserved, so the write is refused rather than creating one.
  EXPECT_THROW(FStorage->SetValue(-1, def, 1), EListError);  // no internal record yet
  EXPECT_THROW(FStorage->InsertRecord(3), EListError);
  EXPECT_THROW(FStorage->DeleteRecord(2), EListError);
  EXPECT_THROW(FStorage->SetDisplayText(-3, def, "x"), EListError);
  EXPECT_EQ(2, FStorage->RecordCount());
  // Neither the failed inserts and deletes nor the writes to negative indexes may leave a record
  // behind.
  EXPECT_EQ(0, FStorage->InternalRecordCount());
  // A definition of another storage is refused.
  TObjectPtr<TcxDataStorage> other(New<TcxDataStorage>());
  TcxValueDef* foreign = other->ValueDefs()->Add(TcxIntegerValueType::Instance(), true, nullptr);
  // The record index is valid, so it is the column that is refused. Its offset belongs to another
  // layout and would point at arbitrary bytes here.
  EXPECT_THROW(FStorage->SetValue(0, foreign, 1), EInvalidOperation);
}

TEST_F(StorageTest, InternalRecordsAreReservedAndReusedLowestFirst) {
  TcxValueDef* def = add(TcxIntegerValueType::Instance());
  // Internal indexes count down from -1, so they cannot collide with ordinary ones, which start at
  // 0.
  EXPECT_EQ(-1, FStorage->AddInternalRecord());
  EXPECT_EQ(-2, FStorage->AddInternalRecord());
  EXPECT_EQ(-3, FStorage->AddInternalRecord());
  EXPECT_TRUE(FStorage->IsInternalRecordInUse(-2));
  FStorage->SetValue(-2, def, 22);
  // The general delete takes internal indexes as well; the next line does the same through the
  // method meant for them.
  FStorage->DeleteRecord(-1);
  FStorage->DeleteInternalRecord(-3);
  EXPECT_FALSE(FStorage->HasBuffer(-1));
  // Of the free places -1 and -3, the one nearest zero is reused first.
  EXPECT_EQ(-1, FStorage->AddInternalRecord());
  EXPECT_TRUE(FStorage->GetValue(-1, def).IsNull());
  // Deleting internal records does not move the others, unlike ordinary ones, so an internal index
  // stays good for as long as it is reserved.
  EXPECT_EQ(22, FStorage->GetValue(-2, def).AsInteger());
  EXPECT_EQ(-3, FStorage->AddInternalRecord());
  // The earlier places are all in use again, so the list grows.
  EXPECT_EQ(-4, FStorage->AddInternalRecord());
  EXPECT_EQ(4, FStorage->InternalRecordCount());
  // Internal records are apart from the ordinary ones.
  EXPECT_EQ(0, FStorage->RecordCount());
}

TEST_F(StorageTest, InternalAndOrdinaryRecordsCompareThroughTheirOwnColumns) {
  // Declared as not stored, and placed first so that its presence or absence shifts the column
  // after it.
  TcxValueDef* pad = add(TcxIntegerValueType::Instance(), false, false);
  TcxValueDef* def = add(TcxStringValueType::Instance());
  // From now on the string column sits at different offsets in the two kinds of record, since
  // internal records still have room for the Integer before it.
  FStorage->SetStoredValuesOnly(true);  // 'pad' has no slot in ordinary records
  Integer r = FStorage->AppendRecord();
  Integer internal = FStorage->AddInternalRecord();
  FStorage->SetValue(r, def, "b");
  FStorage->SetValue(internal, def, "a");
  FStorage->SetValue(internal, pad, 1);
  // The main definition is passed for both sides, and for the internal record it has to be
  // exchanged for its mirror. With one offset for both, one of the texts would be read from the
  // wrong bytes.
  EXPECT_EQ(-1, FStorage->CompareRecords(internal, r, def));
  EXPECT_EQ(1, FStorage->CompareRecords(r, internal, def));
  FStorage->SetValue(internal, def, "b");
  EXPECT_EQ(0, FStorage->CompareRecords(internal, r, def));
  // The mirror passed in is used as it is.
  TcxValueDef* mirror = FStorage->InternalValueDefs()->Items(1);
  // A caller may pass either definition for an internal record, the main one or its mirror, and
  // gets the same value.
  EXPECT_EQ("b", FStorage->GetValue(internal, mirror).AsString());
  EXPECT_EQ(1, FStorage->GetValue(internal, pad).AsInteger());
}

TEST_F(StorageTest, ClearingEmptiesTheListsAndReportsInternalRecords) {
  struct Listener : TObject {
    int calls = 0;
    void Cleared(TObject*) { ++calls; }
  } listener;
  // The event is meant to tell an owner of internal records that the indexes it holds are gone.
  FStorage->SetOnClearInternalRecords(TNotifyEvent(&listener, &Listener::Cleared));
  TcxValueDef* def = add(TcxIntegerValueType::Instance());
  FStorage->SetRecordCount(2);
  FStorage->SetValue(0, def, 1);
  FStorage->SetValue(FStorage->AddInternalRecord(), def, 9);

  // The flag says whether the list itself is emptied: false keeps the records and drops their
  // contents.
  FStorage->ClearRecords(false);  // records stay, all Null
  EXPECT_EQ(2, FStorage->RecordCount());
  EXPECT_TRUE(FStorage->GetValue(0, def).IsNull());
  FStorage->SetValue(0, def, 1);
  FStorage->Clear(true);  // internal records kept
  EXPECT_EQ(0, FStorage->RecordCount());
  EXPECT_EQ(1, FStorage->InternalRecordCount());
  EXPECT_EQ(9, FStorage->GetValue(-1, def).AsInteger());
  // Nothing has happened to the internal records so far, so neither call may have raised the
  // event.
  EXPECT_EQ(0, listener.calls);
  FStorage->Clear(false);
  EXPECT_EQ(0, FStorage->InternalRecordCount());
  // One event for the whole clearing, when the internal records go.
  EXPECT_EQ(1, listener.calls);
}

TEST_F(StorageTest, StoredValuesOnlyKeepsOnlyStoredColumnsInOrdinaryRecords) {
  // The first flag asks for text and the second for storing, so this column is stored without text
  // and the next one has text but is not stored.
  TcxValueDef* stored = add(TcxIntegerValueType::Instance(), false, true);
  TcxValueDef* loose = add(TcxStringValueType::Instance(), true, false);
  FStorage->SetRecordCount(2);
  FStorage->SetValue(0, stored, 1);
  FStorage->SetValue(0, loose, "kept while every column is stored");
  // The column was declared as not stored, but until the storage is limited to stored values it
  // gets a place like any other.
  EXPECT_TRUE(loose->IsStored());
  EXPECT_EQ(2, FStorage->ValueDefs()->StoredCount());

  // The layout changes as a whole, so the ordinary records lose their contents. The switch should
  // be made before data is loaded.
  FStorage->SetStoredValuesOnly(true);
  // The buffers are freed, the count remains, and the loose column has no place.
  EXPECT_EQ(2, FStorage->RecordCount());
  EXPECT_FALSE(FStorage->HasBuffer(0));
  EXPECT_FALSE(loose->IsStored());
  EXPECT_FALSE(loose->IsTextStored());
  EXPECT_EQ(1, FStorage->ValueDefs()->StoredCount());
  // One byte of record flags and five for the Integer; the string column takes no room.
  EXPECT_EQ(1 + 5, FStorage->ValueDefs()->RecordSize());
  // Writing to a column without a place is ignored and raises nothing. The value is simply not
  // there when it is read, as the checks below show.
  FStorage->SetValue(0, loose, "ignored");
  FStorage->SetDisplayText(0, loose, "ignored");
  FStorage->SetValue(0, stored, 3);
  EXPECT_TRUE(FStorage->GetValue(0, loose).IsNull());
  EXPECT_EQ("", FStorage->GetDisplayText(0, loose));
  EXPECT_EQ(3, FStorage->GetValue(0, stored).AsInteger());
  // Internal records hold every column.
  Integer internal = FStorage->AddInternalRecord();
  FStorage->SetValue(internal, loose, "internal");
  FStorage->SetDisplayText(internal, loose, "INTERNAL");
  EXPECT_EQ("internal", FStorage->GetValue(internal, loose).AsString());
  EXPECT_EQ("INTERNAL", FStorage->GetDisplayText(internal, loose));

  // Switching back drops the ordinary contents once more, so the 3 is gone, while the internal
  // record keeps what it had.
  FStorage->SetStoredValuesOnly(false);
  EXPECT_TRUE(FStorage->GetValue(0, stored).IsNull());
  FStorage->SetValue(0, loose, "back");
  EXPECT_EQ("back", FStorage->GetValue(0, loose).AsString());
  EXPECT_EQ("internal", FStorage->GetValue(internal, loose).AsString());
}

// ---------------------------------------------------------------------------------------
// Reading records and visiting columns.

namespace {
// Answers values and texts made from the offset of the column it is asked for, so a test can tell
// which definition was passed: the first column, at offset 1, gives v1 and t1.
class TTestReader : public TcxValueDefReader {
public:
  TcxValueDef* internalDef = nullptr;
  // Notes the definitions in the order of the calls, so a test can see whether main or internal
  // ones were used.
  std::vector<TcxValueDef*> asked;
  void GetValue(TcxValueDef* AValueDef, Variant& V) override {
    asked.push_back(AValueDef);
    V = Variant("v" + IntToStr(AValueDef->Offset()));
  }
  void GetDisplayText(TcxValueDef* AValueDef, std::string& S) override { S = "t" + IntToStr(AValueDef->Offset()); }
  // Marks one column chosen by the test. ReadRecord leaves it alone when its last argument is
  // true.
  bool IsInternal(TcxValueDef* AValueDef) override { return AValueDef == internalDef; }
};
}  // namespace

TEST_F(StorageTest, ReadRecordTakesValuesAndTextsFromTheReader) {
  TcxValueDef* a = add(TcxStringValueType::Instance(), true);
  TcxValueDef* b = add(TcxStringValueType::Instance());
  TcxValueDef* skipped = add(TcxStringValueType::Instance());
  Integer r = FStorage->AppendRecord();
  // Written beforehand so that a skipped column can be told from one that was read as Null.
  FStorage->SetValue(r, skipped, "old");
  TTestReader reader;
  reader.internalDef = skipped;
  FStorage->ReadRecord(r, &reader, true);
  EXPECT_EQ("v1", FStorage->GetValue(r, a).AsString());
  EXPECT_EQ("t1", FStorage->GetDisplayText(r, a));
  EXPECT_EQ("v" + IntToStr(b->Offset()), FStorage->GetValue(r, b).AsString());
  EXPECT_EQ("old", FStorage->GetValue(r, skipped).AsString());
  // Without the skip flag every column is read.
  FStorage->ReadRecord(r, &reader, false);
  EXPECT_EQ("v" + IntToStr(skipped->Offset()), FStorage->GetValue(r, skipped).AsString());

  // The base reader gives Null and ''.
  TcxValueDefReader empty;
  FStorage->ReadRecord(r, &empty, false);
  EXPECT_TRUE(FStorage->GetValue(r, a).IsNull());
  EXPECT_EQ("", FStorage->GetDisplayText(r, a));

  // An internal record is read through the internal columns.
  Integer internal = FStorage->AddInternalRecord();
  // The notes of the two earlier reads are dropped, so that the list holds only the calls for the
  // internal record.
  reader.asked.clear();
  FStorage->ReadRecord(internal, &reader, false);
  ASSERT_EQ(3u, reader.asked.size());
  // The reader receives the mirror, not the main definition, so a reader that looks columns up by
  // pointer has to know both.
  EXPECT_EQ(FStorage->InternalValueDefs()->Items(0), reader.asked[0]);
  EXPECT_EQ("v1", FStorage->GetValue(internal, a).AsString());
}

TEST_F(StorageTest, ForEachValueDefVisitsTheColumnsOfTheRecordsSet) {
  TcxValueDef* a = add(TcxIntegerValueType::Instance());
  TcxValueDef* b = add(TcxFloatValueType::Instance());
  FStorage->AppendRecord();
  std::vector<TcxValueDef*> seen;
  FStorage->ForEachValueDef(0, [&](Integer ARecordIndex, TcxValueDef* AValueDef) {
    EXPECT_EQ(0, ARecordIndex);
    seen.push_back(AValueDef);
  });
  // The columns come in the order in which they were added.
  EXPECT_EQ((std::vector<TcxValueDef*>{a, b}), seen);
  seen.clear();
  // The record index selects the set: a negative one visits the mirrors instead of the main
  // columns.
  FStorage->ForEachValueDef(FStorage->AddInternalRecord(), [&](Integer, TcxValueDef* AValueDef) { seen.push_back(AValueDef); });
  EXPECT_EQ((std::vector<TcxValueDef*>{FStorage->InternalValueDefs()->Items(0), FStorage->InternalValueDefs()->Items(1)}),
            seen);
}

// ---------------------------------------------------------------------------------------
// The lookup list.

TEST(cxLookupList, KeepsKeysInOrderAndFindsTheInsertionPoint) {
  TObjectPtr<TcxLookupList> list(New<TcxLookupList>());
  Integer index = -1;
  // When nothing is found, Find still sets the index to the place where the key belongs; in an
  // empty list that is 0.
  EXPECT_FALSE(list->Find(5, index));
  EXPECT_EQ(0, index);
  const std::vector<std::pair<Variant, std::string>> inserts = {
      {Variant(5), "cinco"}, {Variant(1), "um"}, {Variant(9), "nove"}, {Null(), "nada"}, {Variant(7), "sete"}};
  for (const auto& [key, text] : inserts) {
    ASSERT_FALSE(list->Find(key, index));
    // Insert puts the entry where it is told and is not given a chance to sort, so the index must
    // come from a Find just before it. A wrong place would break the order that later searches
    // rely on.
    list->Insert(index, key, text);
  }
  ASSERT_EQ(5, list->Count());
  // Null was inserted fourth but stands first, ahead of the numbers.
  EXPECT_TRUE(list->Items(0).KeyValue.IsNull());
  const Integer keys[] = {1, 5, 7, 9};
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(keys[i], list->Items(i + 1).KeyValue.AsInteger());
  EXPECT_TRUE(list->Find(7, index));
  // The keys now are Null, 1, 5, 7, 9, which puts 7 at index 3. The missing 6 also answers 3,
  // since it would go in just before the 7.
  EXPECT_EQ(3, index);
  EXPECT_EQ("sete", list->Items(index).DisplayText);
  EXPECT_TRUE(list->Find(Null(), index));
  EXPECT_EQ(0, index);
  EXPECT_FALSE(list->Find(6, index));
  EXPECT_EQ(3, index);
  EXPECT_FALSE(list->Find(100, index));
  // A key beyond the last one answers the count, so it can be inserted at the end.
  EXPECT_EQ(5, index);
  // Multi-field keys are arrays.
  list->Clear();
  list->Insert(0, VarArrayOf({1, "b"}), "1b");
  // The first elements are equal, so the second decides: a comes before b and the place is 0.
  EXPECT_FALSE(list->Find(VarArrayOf({1, "a"}), index));
  EXPECT_EQ(0, index);
  EXPECT_TRUE(list->Find(VarArrayOf({1, "b"}), index));
  // The list holds one entry, so index 3 would leave a gap and is refused.
  EXPECT_THROW(list->Insert(3, 1, "x"), EListError);
  EXPECT_THROW(list->Items(1), EListError);
}

// ---------------------------------------------------------------------------------------
// The registry.

TEST(cxValueTypeClassList, StartUpRegistersEveryTypeInOrder) {
  TcxValueTypeClassList* list = cxValueTypeClassList();
  const char* names[] = {"String", "WideString", "Smallint", "Integer",      "Word",    "Boolean", "Float",
                         "Currency", "DateTime", "LargeInt", "FMTBcd", "SQLTimeStamp", "Variant", "Object"};
  ASSERT_EQ(14, list->Count());
  for (Integer i = 0; i < 14; ++i) EXPECT_EQ(names[i], list->Items(i)->GetCaption());
  // Registering a type a second time changes nothing; it does not appear twice.
  list->Register(TcxIntegerValueType::Instance());
  EXPECT_EQ(14, list->Count());
  list->Unregister(TcxWordValueType::Instance());
  EXPECT_EQ(13, list->Count());
  // The types behind the removed one move up by one, so Boolean goes from 5 to 4.
  EXPECT_EQ("Boolean", list->Items(4)->GetCaption());
  list->Register(TcxWordValueType::Instance());
  EXPECT_EQ(14, list->Count());
  // A type registered again goes to the end, not back to its old place. The start-up order is
  // therefore changed from here on.
  EXPECT_EQ("Word", list->Items(13)->GetCaption());
}

// ---------------------------------------------------------------------------------------
// Record buffers from blocks.

TEST(cxRecordArena, BuffersNeverOverlapAcrossBlocksAndFreedOnesComeBackClean) {
  TcxRecordArena arena;
  const size_t size = 37;  // does not divide the block size: some buffer ends a block short
  std::vector<Byte*> buffers;
  for (int i = 0; i < 5000; ++i) {
    Byte* b = arena.Alloc(size);
    // A buffer must come zero-filled, since zero flags are what make a new record read as Null.
    for (size_t k = 0; k < size; ++k) ASSERT_EQ(0, b[k]) << i;
    // The pattern runs from 1 to 251, so it is never zero and cannot pass for fresh memory, and
    // neighbouring buffers get different values. The check below would therefore notice an
    // overlap.
    std::memset(b, i % 251 + 1, size);
    buffers.push_back(b);
  }
  // The blocks together must hold at least the 185000 bytes handed out, 5000 buffers of 37.
  EXPECT_GT(arena.Capacity(), size * 5000 - 1);
  for (int i = 0; i < 5000; ++i)
    for (size_t k = 0; k < size; ++k) ASSERT_EQ(i % 251 + 1, buffers[static_cast<size_t>(i)][k]) << i;

  // A freed buffer is handed out again, zero-filled, before the blocks grow.
  size_t capacity = arena.Capacity();
  arena.Free(buffers[10], size);
  arena.Free(buffers[4000], size);
  Byte* again1 = arena.Alloc(size);
  Byte* again2 = arena.Alloc(size);
  // Which of the two comes back first is left open.
  EXPECT_TRUE((again1 == buffers[4000] && again2 == buffers[10]) || (again1 == buffers[10] && again2 == buffers[4000]));
  for (size_t k = 0; k < size; ++k) ASSERT_EQ(0, again1[k]);
  EXPECT_EQ(capacity, arena.Capacity());

  // One of another size never is; a buffer larger than a block gets one of its own.
  arena.Free(buffers[11], size);
  // A freed buffer of 37 bytes cannot serve a request for 45, so buffers may be reused only for
  // the size they were made for. For the same reason Free has to be told the size.
  Byte* wider = arena.Alloc(size + 8);
  EXPECT_NE(buffers[11], wider);
  Byte* huge = arena.Alloc(200 * 1024);
  EXPECT_EQ(0, huge[200 * 1024 - 1]);
  // Writes to the last byte of the large buffer. The check that follows makes sure this did not
  // reach into the wider one.
  huge[200 * 1024 - 1] = 7;
  for (size_t k = 0; k < size + 8; ++k) ASSERT_EQ(0, wider[k]);

  // Gives back all blocks at once, so every buffer handed out before is invalid from here on. The
  // arena itself can go on being used, as the last check shows.
  arena.Clear();
  EXPECT_EQ(0u, arena.Capacity());
  EXPECT_EQ(0, arena.Alloc(size)[0]);
}

TEST_F(StorageTest, RecordsDeletedAndInsertedByEditingKeepEveryOtherRecordsValues) {
  TcxValueDef* num = add(TcxIntegerValueType::Instance());
  TcxValueDef* name = add(TcxStringValueType::Instance(), true);
  const Integer n = 4000;  // several blocks of buffers
  FStorage->SetRecordCount(n);
  for (Integer r = 0; r < n; ++r) {
    // Each value is derived from the record number, so a buffer that ends up at the wrong record
    // shows at once.
    FStorage->SetValue(r, num, r);
    FStorage->SetValue(r, name, "n" + IntToStr(r));
    FStorage->SetDisplayText(r, name, "t" + IntToStr(r));
  }
  // Delete every third record, insert a fresh one at each gap, then fill half of the fresh
  // ones: a reused buffer must start Null, never with the deleted record's value.
  for (Integer r = n - 1; r >= 0; r -= 3) FStorage->DeleteRecord(r);
  std::vector<Integer> expected;
  for (Integer r = 0; r < n; ++r)
    if ((n - 1 - r) % 3 != 0) expected.push_back(r);
  ASSERT_EQ(static_cast<Integer>(expected.size()), FStorage->RecordCount());
  // The count grows by one while i grows by two, so the loop ends after 2666 inserts. The 5332
  // records then alternate: a fresh one at every even index, an old one at every odd index.
  for (Integer i = 0; i < FStorage->RecordCount(); i += 2) {
    FStorage->InsertRecord(i);
    // The list follows each insertion, with -1 for a fresh record and the original number for an
    // old one.
    expected.insert(expected.begin() + i, -1);
  }
  Integer filled = 0;
  for (Integer i = 0; i < FStorage->RecordCount(); ++i) {
    if (expected[static_cast<size_t>(i)] != -1) continue;
    EXPECT_TRUE(FStorage->GetValue(i, num).IsNull()) << i;
    EXPECT_TRUE(FStorage->GetValue(i, name).IsNull()) << i;
    // Fills every other fresh record. Those left unwritten are checked further down for having no
    // buffer.
    if (filled++ % 2 == 0) {
      FStorage->SetValue(i, num, -i);
      // Writing the number gave the record a buffer, quite possibly a reused one. Its other column
      // must be Null and without text, not show what the deleted record had.
      EXPECT_TRUE(FStorage->GetValue(i, name).IsNull()) << i;
      EXPECT_EQ("", FStorage->GetDisplayText(i, name)) << i;
      // Marks a filled record with a number far below -1, so that it is not taken for an unwritten
      // one or for an old record number.
      expected[static_cast<size_t>(i)] = -1000000 - i;
    }
  }
  for (Integer i = 0; i < FStorage->RecordCount(); ++i) {
    Integer e = expected[static_cast<size_t>(i)];
    if (e >= 0) {
      ASSERT_EQ(e, FStorage->GetValue(i, num).AsInteger()) << i;
      ASSERT_EQ("n" + IntToStr(e), FStorage->GetValue(i, name).AsString()) << i;
      ASSERT_EQ("t" + IntToStr(e), FStorage->GetDisplayText(i, name)) << i;
    } else if (e < -1) {
      ASSERT_EQ(-i, FStorage->GetValue(i, num).AsInteger()) << i;
      ASSERT_TRUE(FStorage->GetValue(i, name).IsNull()) << i;
    } else {
      // These records were read several times above. Reading answers Null without creating a
      // buffer.
      ASSERT_FALSE(FStorage->HasBuffer(i)) << i;
    }
  }
  // A column added and removed after the churn moves every buffer and keeps its values.
  TcxValueDef* extra = add(TcxFloatValueType::Instance());
  // Record 0 is one of the fresh records that were filled, so it already has a buffer to be moved
  // when the first column goes.
  FStorage->SetValue(0, extra, 0.5);
  num->Free();
  EXPECT_EQ(0.5, FStorage->GetValue(0, extra).AsDouble());
  for (Integer i = 0; i < FStorage->RecordCount(); ++i) {
    Integer e = expected[static_cast<size_t>(i)];
    if (e >= 0) ASSERT_EQ("t" + IntToStr(e), FStorage->GetDisplayText(i, name)) << i;
  }
  // Cleared and filled again.
  FStorage->ClearRecords(true);
  FStorage->SetRecordCount(2);
  FStorage->SetValue(1, name, "again");
  EXPECT_EQ("again", FStorage->GetValue(1, name).AsString());
  // The two records are new: the 0.5 written before the clearing must not come back with a reused
  // buffer.
  EXPECT_TRUE(FStorage->GetValue(1, extra).IsNull());
}

// ---------------------------------------------------------------------------------------
// Texts kept inside their slot up to its limit, in a block of their own beyond it.

TEST_F(StorageTest, TextsShortLongEmptyAndAccentedKeepTheirBytesAndOrder) {
  const std::string accented = "a\xE7\xE3o";  // cp1252, 4 bytes
  // Six bytes are the longest text kept in the slot and seven the shortest that needs a block, so
  // both sides of the limit are covered, along with the empty text and one far beyond it.
  const std::vector<std::string> texts = {
      "",       "a",        "abcdef" /* last length kept in the slot */,
      "abcdefg" /* first length in a block */, accented,
      std::string(300, 'x'), "Rio Grande do Norte"};
  for (TcxValueTypeClass type : {static_cast<TcxValueTypeClass>(TcxStringValueType::Instance()),
                                 static_cast<TcxValueTypeClass>(TcxWideStringValueType::Instance())}) {
    SCOPED_TRACE(type->ClassName());
    TcxValueDef* def = add(type);
    TcxValueDef* after = add(TcxIntegerValueType::Instance());
    const Integer n = static_cast<Integer>(texts.size());
    FStorage->SetRecordCount(n + 1);  // the last one stays Null
    for (Integer r = 0; r < n; ++r) {
      // The neighbour is written first, so a text that ran over its slot would damage it and be
      // caught below.
      FStorage->SetValue(r, after, r);
      FStorage->SetValue(r, def, texts[static_cast<size_t>(r)]);
    }
    FStorage->SetValue(n, after, n);
    for (Integer r = 0; r < n; ++r) {
      const std::string& t = texts[static_cast<size_t>(r)];
      SCOPED_TRACE(r);
      EXPECT_EQ(t, FStorage->GetValue(r, def).AsString());
      EXPECT_EQ(r, FStorage->GetValue(r, after).AsInteger());  // the neighbour slot is untouched
      const void* p = nullptr;
      // An empty text is a value and has a pointer like the others; only the record left Null
      // would answer true.
      ASSERT_FALSE(FStorage->GetValuePointer(r, def, p));
      Variant v;
      type->StoredValueToVariant(p, v);
      EXPECT_EQ(t, v.AsString());
      EXPECT_EQ(type->GetVariantType(), v.VType());
      // Records order as their texts do, the Null one first.
      for (Integer o = 0; o <= n; ++o) {
        // Index n is the record left Null. It comes before any text, so each record with a text
        // compares as greater.
        Integer expected = o == n ? 1 : 0;
        if (o < n) {
          const std::string& u = texts[static_cast<size_t>(o)];
          if (type == TcxStringValueType::Instance()) {
            // std::string compares bytes as unsigned, which is the order the string type is
            // expected to follow. The result may be any number, so only its sign is kept.
            int c = t.compare(u);
            expected = c == 0 ? 0 : (c < 0 ? -1 : 1);
          } else if (t != u) {
            // The wide type compares UTF-16 units: for these texts the same order as bytes.
            expected = t < u ? -1 : 1;
          }
        }
        EXPECT_EQ(expected, FStorage->CompareRecords(r, o, def)) << "against " << o;
      }
    }
    EXPECT_TRUE(FStorage->GetValue(n, def).IsNull());
    // Every text replaced by a longer or a shorter one, then by Null.
    for (Integer r = 0; r < n; ++r) {
      // Taking the text three places on moves records across the limit in both directions: abcdef
      // is replaced by the 300 letters, and those by a single a. The store has to change between
      // slot and block and release the old one.
      const std::string& next = texts[static_cast<size_t>((r + 3) % n)];
      FStorage->SetValue(r, def, next);
      EXPECT_EQ(next, FStorage->GetValue(r, def).AsString()) << r;
      FStorage->SetValue(r, def, Null());
      EXPECT_TRUE(FStorage->GetValue(r, def).IsNull()) << r;
      EXPECT_EQ(r, FStorage->GetValue(r, after).AsInteger()) << r;
    }
    // The storage is emptied and both columns removed, so the second type starts from the same
    // state as the first.
    FStorage->ClearRecords(true);
    after->Free();
    def->Free();
  }
}

// Equal long texts share one block; each record still owns its value.
TEST_F(StorageTest, EqualLongTextsShareOneBlockAndEachRecordKeepsItsOwnValue) {
  TcxValueDef* def = add(TcxStringValueType::Instance());
  // Twelve bytes, too long for the slot, so the text has to go into a block.
  const std::string region = "Centro-Oeste";
  FStorage->SetRecordCount(4);
  for (Integer r = 0; r < 3; ++r) FStorage->SetValue(r, def, region);
  // Put together at run time so that it does not come from the same string object. Sharing has to
  // depend on the contents, not on where the text came from.
  FStorage->SetValue(3, def, std::string("Centro-Oest") + "e");  // made apart, equal all the same
  const void* first = nullptr;
  ASSERT_FALSE(FStorage->GetValuePointer(0, def, first));
  for (Integer r = 1; r < 4; ++r) {
    const void* p = nullptr;
    ASSERT_FALSE(FStorage->GetValuePointer(r, def, p));
    // Equal pointers mean that the records refer to the same block.
    EXPECT_EQ(first, p) << "record " << r << " holds a copy of its own";
  }
  // Changing, clearing and deleting records leaves the others' text whole.
  FStorage->SetValue(0, def, "Nordeste e Norte");
  FStorage->SetValue(1, def, Null());
  FStorage->DeleteRecord(2);  // the old record 3 is now 2
  EXPECT_EQ("Nordeste e Norte", FStorage->GetValue(0, def).AsString());
  EXPECT_TRUE(FStorage->GetValue(1, def).IsNull());
  EXPECT_EQ(region, FStorage->GetValue(2, def).AsString());
  // The last holder gone, the same text comes back in a block whose bytes are right.
  FStorage->SetValue(2, def, Null());
  FStorage->SetValue(1, def, region);
  EXPECT_EQ(region, FStorage->GetValue(1, def).AsString());
  // A text set again over itself stays.
  FStorage->SetValue(1, def, region);
  EXPECT_EQ(region, FStorage->GetValue(1, def).AsString());
}

// Far more different texts than are shared: every record keeps its own text, and equal texts
// set after that still read back right, also once the earlier ones are freed.
TEST_F(StorageTest, MoreDifferentTextsThanAreSharedKeepTheirValues) {
  TcxValueDef* def = add(TcxStringValueType::Instance());
  // 140000 records with 70000 different texts, each held by two neighbouring records.
  const Integer n = 70000 * 2;
  FStorage->SetRecordCount(n);
  // Halving the index gives records 0 and 1 the same text, 2 and 3 the next, and so on. All of
  // them are longer than six bytes, so they go into blocks.
  auto text = [](Integer i) { return "household " + IntToStr(i / 2); };  // each text twice
  for (Integer r = 0; r < n; ++r) FStorage->SetValue(r, def, text(r));
  for (Integer r = 0; r < n; ++r) ASSERT_EQ(text(r), FStorage->GetValue(r, def).AsString()) << r;
  // Clears one holder of each pair. The odd record still needs the text, so it must not be freed
  // with the first.
  for (Integer r = 0; r < n; r += 2) FStorage->SetValue(r, def, Null());
  for (Integer r = 1; r < n; r += 2) ASSERT_EQ(text(r), FStorage->GetValue(r, def).AsString()) << r;
  // For an even r, r + 1 has the same text as r, so the pairs are made equal again, this time with
  // their other half already in place.
  for (Integer r = 0; r < n; r += 2) FStorage->SetValue(r, def, text(r + 1));
  for (Integer r = 0; r < n; ++r) ASSERT_EQ(text(r), FStorage->GetValue(r, def).AsString()) << r;
  FStorage->ClearRecords(true);
}

TEST(cxValueTypes, TextsAtAndAroundTheSlotLimitStreamAndCompare) {
  TcxValueTypeClass type = TcxStringValueType::Instance();
  // Lengths of 0, 5, 6, 7 and 1000: below the slot limit, at it, just above it and far beyond. The
  // last text is made of bytes above 0x7F, which a signed char would turn negative.
  const std::string texts[] = {"", "abcde", "abcdef", "abcdefg", std::string(1000, '\xE9')};
  for (const std::string& t : texts) {
    SCOPED_TRACE(t.size());
    Slot written, read;
    type->VariantToData(written.get(), t);
    TMemoryStream stream;
    type->WriteValue(written.get(), &stream);
    stream.SetPosition(0);
    type->ReadValue(read.get(), &stream);
    Variant v;
    type->DataToVariant(read.get(), v);
    EXPECT_EQ(t, v.AsString());
    // The two slots were filled on separate paths, one from a variant and one from the stream, and
    // have to compare equal whichever way the text is kept.
    EXPECT_EQ(0, type->CompareStoredValues(written.get(), read.get()));
    type->FreeStoredValue(written.get());
    type->FreeStoredValue(read.get());
    // Freeing resets the slot, so it reads as Null and no longer refers to the released text. This
    // has to hold for texts kept in the slot as well as for those in a block.
    type->DataToVariant(read.get(), v);
    EXPECT_TRUE(v.IsNull());
  }
}
