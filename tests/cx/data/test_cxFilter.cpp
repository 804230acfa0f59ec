// Filter criteria: LIKE matching, the condition tree and its evaluation over a small table
// of records, and the tree's expression text, caption text and binary stream.
#include <cstring>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/data/cxFilter.h"
#include "cx/foundation/cxDataUtils.h"
#include "cx/foundation/cxVariants.h"
#include "platform/rtl/SysUtils.h"

namespace {

// ---------------------------------------------------------------------------------------
// LIKE matching

struct LikeCase {
  // A row reads as "text LIKE pattern gives matches"; the tests below print text and pattern on a
  // failure, so a row needs no name of its own.
  const char* text;
  const char* pattern;
  bool matches;
};

TEST(LikeMatch, WildcardsAnywhereInThePattern) {
  // The repeated-letter rows are the ones a greedy matcher gets wrong. For 'abab' LIKE '%ab' the
  // first 'ab' at position 0 leaves text over, so the matcher has to move on to the one at
  // position 2. 'ba' LIKE '%a%a' fails because the single 'a' cannot serve both places in the
  // pattern.
  const LikeCase cases[] = {
      {"abc", "a%", true},    {"abc", "%c", true},     {"abc", "%b%", true},    {"abc", "a_c", true},
      {"abc", "abc", true},   {"abc", "%", true},      {"abc", "ab", false},    {"abc", "_b", false},
      {"abc", "abcd", false}, {"abc", "a%b%c", true},  {"abc", "a%%c", true},   {"abc", "%a%b%c%", true},
      {"abc", "___", true},   {"abc", "____", false},  {"abc", "%_", true},     {"abc", "%d", false},
      {"", "%", true},        {"", "_", false},        {"", "a", false},        {"", "", true},
      {"abc", "", false},     {"ab", "a%b", true},     {"aXbYb", "a%b", true},  {"abab", "%ab", true},
      {"aaab", "%a%a%b", true}, {"ba", "%a%a", false},
      // Byte-exact: case counts unless the caller has upper-cased both sides.
      {"ABC", "a%", false},   {"ABC", "A%", true},
  };
  for (const LikeCase& c : cases)
    EXPECT_EQ(c.matches, cxLike(c.text, c.pattern, '%', '_')) << "'" << c.text << "' LIKE '" << c.pattern << "'";
}

// A run of many-char wildcards stands for any run of characters, none included, just as one
// does: the empty text matches '%%' and 'a' matches 'a%%'.
TEST(LikeMatch, RunsOfWildcardsAlsoMatchNothing) {
  // The last row keeps the run honest: in 'a%%_' the letter takes the whole text, and the
  // underscore still demands one more character that neither wildcard can supply.
  const LikeCase cases[] = {
      {"", "%%", true}, {"", "%%%", true}, {"a", "a%%", true}, {"a", "%%a%%", true}, {"a", "a%%_", false},
  };
  for (const LikeCase& c : cases)
    EXPECT_EQ(c.matches, cxLike(c.text, c.pattern, '%', '_')) << "'" << c.text << "' LIKE '" << c.pattern << "'";
}

TEST(LikeMatch, CustomWildcardCharacters) {
  // Once '*' and '?' are the wildcards, '%' and '_' lose their meaning and are compared as plain
  // characters. That is why 'abc' fails against 'a%' and 'a_c', while 'a%c' and 'a_c' match
  // themselves.
  const LikeCase cases[] = {
      {"abc", "a*", true}, {"abc", "a?c", true}, {"abc", "a%", false}, {"a%c", "a%c", true},
      {"a_c", "a_c", true}, {"abc", "a_c", false}, {"", "**", true},
  };
  for (const LikeCase& c : cases)
    EXPECT_EQ(c.matches, cxLike(c.text, c.pattern, '*', '?')) << "'" << c.text << "' LIKE '" << c.pattern << "'";
}

TEST(LikeMatch, EscapeMakesTheNextCharacterLiteral) {
  struct Case {
    const char* text;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"50%", "50\\%", true}, {"500", "50\\%", false},  {"a_c", "a\\_c", true}, {"abc", "a\\_c", false},
      {"a\\c", "a\\\\c", true}, {"abc", "abc\\", true}, {"ab", "abc\\", false}, {"x%y", "%\\%%", true},
      {"xy", "%\\%%", false},
  };
  // Mind the argument order: this function takes the escape, then the single-character wildcard,
  // then the many-character one, whereas cxLike takes the many-character wildcard first. Swapping
  // them compiles without complaint, since they are plain characters.
  for (const Case& c : cases)
    EXPECT_EQ(c.matches, cxLikeMatch(c.text, static_cast<Integer>(std::strlen(c.text)), c.pattern, '\\', '_', '%',
                                     static_cast<Integer>(std::strlen(c.pattern))))
        << "'" << c.text << "' LIKE '" << c.pattern << "' ESCAPE '\\'";
}

// Explicit lengths: embedded zero bytes are ordinary characters.
TEST(LikeMatch, ExplicitLengthsCoverZeroBytes) {
  // As a zero-terminated string this array would be one character long, so the length has to
  // travel with it. With length 1 the pattern 'a_b' fails because just the 'a' is visible; with 3
  // the zero byte satisfies the underscore.
  const char text[] = {'a', '\0', 'b'};
  EXPECT_TRUE(cxLikeMatch(text, 3, "a_b", 0, '_', '%', 3));
  EXPECT_FALSE(cxLikeMatch(text, 1, "a_b", 0, '_', '%', 3));
  EXPECT_TRUE(cxLikeMatch(text, 3, "a%", 0, '_', '%', 2));
}

// Many wildcards against a long text that almost matches must not take exponential time.
TEST(LikeMatch, ManyWildcardsStayFast) {
  // No time limit is asserted; a matcher that retried every way of spreading the 40 wildcards over
  // the 5000 letters would show up as a test that does not finish. The text has no 'b', so the
  // first pattern can fail only after the search gives up, and the closing '%' of the second one
  // absorbs the letters left over.
  std::string text(5000, 'a');
  std::string pattern;
  for (int i = 0; i < 40; ++i) pattern += "%a";
  EXPECT_FALSE(cxLike(text, pattern + "b", '%', '_'));
  EXPECT_TRUE(cxLike(text, pattern + "%", '%', '_'));
}

TEST(LikeMatch, StripWildcardsForCaptions) {
  // The kind tells where wildcards were removed: 1 at the end, 2 at the start, 3 at both, 0 at
  // neither. Wildcards inside the text stay, with a run cut to one, so 'a%%b' becomes 'a%b' and
  // still has kind 0. A pattern made of nothing but wildcards keeps a single one, because
  // stripping it would leave no text for a caption.
  struct Case {
    const char* pattern;
    Byte kind;
    const char* stripped;
  } cases[] = {
      {"%abc%", 3, "abc"}, {"abc%", 1, "abc"}, {"%abc", 2, "abc"}, {"abc", 0, "abc"}, {"%%abc%%%", 3, "abc"},
      {"%", 0, "%"},       {"%%", 0, "%"},     {"%a", 2, "a"},     {"%a%b%", 3, "a%b"}, {"_a_", 0, "_a_"},
      {"a%%b", 0, "a%b"},  {"", 0, ""},
  };
  for (const Case& c : cases) {
    // The function edits its argument in place and returns the kind, so each row works on a copy
    // and both results are checked.
    std::string p = c.pattern;
    EXPECT_EQ(c.kind, cxStripLikeWildcards(p, '%')) << c.pattern;
    EXPECT_EQ(c.stripped, p) << c.pattern;
  }
  std::string custom = "**x*";
  EXPECT_EQ(3, cxStripLikeWildcards(custom, '*'));
  EXPECT_EQ("x", custom);
}

// ---------------------------------------------------------------------------------------
// A criteria descendant over an in-memory table: each column object is an item link, its
// position the stream ID; the current date is fixed by the test.

class TTestColumn : public TObject {
  RTL_DECLARE_CLASS(TTestColumn, TObject)
public:
  // The two texts differ on purpose, in capitals or in wording, so that a name showing up in a
  // caption, or a caption in an expression, makes a comparison fail.
  TTestColumn(std::string AName, std::string ACaption) : Name(std::move(AName)), Caption(std::move(ACaption)) {}
  std::string Name, Caption;
};
RTL_IMPLEMENT_CLASS(TTestColumn)

class TTestCriteria;

// A condition holds no record data itself. It passes the record index and its item link to the
// criteria that own it, which look the value up in their table.
class TTestCriteriaItem : public TcxFilterCriteriaItem {
  RTL_DECLARE_CLASS(TTestCriteriaItem, TcxFilterCriteriaItem)
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  // The body has to wait until TTestCriteria is complete, because it calls that class's Value, and
  // here the class is merely forward-declared.
  Variant GetDataValue(Integer ARecordIndex) override;
  // A condition may have no item, for example after a stream named an unknown one; it then answers
  // an empty caption and an empty name instead of reading through a null pointer.
  std::string GetFieldCaption() override { return column() ? column()->Caption : std::string(); }
  std::string GetFieldName() override { return column() ? column()->Name : std::string(); }

private:
  // The cast is unchecked: item links given to a TTestCriteria have to be TTestColumn objects or
  // null. A null link stays null through the cast, which the two getters above test for.
  TTestColumn* column() { return static_cast<TTestColumn*>(ItemLink()); }
};
RTL_IMPLEMENT_CLASS(TTestCriteriaItem)

class TTestCriteria : public TcxFilterCriteria {
  // Supplies what the base class leaves to descendants: the mapping between item links and stream
  // IDs, the class of the conditions, and a clock. Rows and Today are plain public fields, so a
  // test can change them behind the criteria's back, without a change notification.
  RTL_DECLARE_CLASS(TTestCriteria, TcxFilterCriteria)
public:
  // The pointers are not owned. A column's position is both its stream ID and the index of its
  // value in each row, so reordering this list changes the meaning of rows and streams alike.
  std::vector<TTestColumn*> Columns;
  std::vector<std::vector<Variant>> Rows;
  // A date value counts in days, so adding 0.5 gives noon. The time of day is there to prove that
  // date ranges are built from the date alone.
  TDateTime Today = EncodeDate(2026, 12, 15) + 0.5;  // a Tuesday, at noon
  // Tests read it before and after a step and compare the difference, because building the tree
  // has already raised it.
  int ChangeCount = 0;

  // Returns -1 for a link that is not in the list, null included. Value turns that into Null, and
  // GetItemLinkByID turns it back into a null link, so a condition without an item survives a
  // round trip through the stream.
  Integer GetIDByItemLink(TObject* AItemLink) override {
    for (size_t i = 0; i < Columns.size(); ++i)
      if (Columns[i] == AItemLink) return static_cast<Integer>(i);
    return -1;
  }
  // IDs come from stream data and may name a column these criteria lack, so both ends of the range
  // are checked and an unknown ID answers null.
  TObject* GetItemLinkByID(Integer AID) override {
    return AID >= 0 && static_cast<size_t>(AID) < Columns.size() ? Columns[static_cast<size_t>(AID)] : nullptr;
  }
  TDateTime CurrentDate() override { return Today; }
  // The record index is not checked, and each row must have a value for every column that is
  // evaluated. A missing column gives Null rather than an error.
  Variant Value(Integer ARecord, TObject* AColumn) {
    Integer id = GetIDByItemLink(AColumn);
    return id < 0 ? Null() : Rows[static_cast<size_t>(ARecord)][static_cast<size_t>(id)];
  }
  // The records that pass, in order.
  std::vector<int> Visible() {
    // Each record is evaluated afresh, so calling this again after changing Rows or Today shows
    // the new state without rebuilding the criteria.
    std::vector<int> result;
    for (size_t i = 0; i < Rows.size(); ++i)
      if (EvaluateRecord(static_cast<Integer>(i))) result.push_back(static_cast<int>(i));
    return result;
  }

protected:
  // Makes the criteria build their conditions as TTestCriteriaItem; with the base condition class,
  // asking for a record value would raise EAbstractError. The cast in GetDataValue relies on the
  // same pairing from the other side.
  TClass GetItemClass() override { return TTestCriteriaItem::StaticClass(); }
  void DoChanged() override {
    // The inherited call must stay: it carries the notification on to the OnChanged handler that
    // some of the tests install.
    ++ChangeCount;
    TcxFilterCriteria::DoChanged();
  }
};
RTL_IMPLEMENT_CLASS(TTestCriteria)

Variant TTestCriteriaItem::GetDataValue(Integer ARecordIndex) {
  // No check for a null link is needed here, because Value answers Null for a link it cannot find.
  return static_cast<TTestCriteria*>(GetCriteria())->Value(ARecordIndex, ItemLink());
}

using Records = std::vector<int>;

// Gives text such as {0,4}, or {} for no records, so that a failed comparison shows both lists at
// a glance.
std::string recordsText(const Records& r) {
  std::string s = "{";
  for (size_t i = 0; i < r.size(); ++i) s += (i ? "," : "") + std::to_string(r[i]);
  return s + "}";
}

// Sets up six records over five typed columns. Record 2 is Null throughout, and record 3 has an
// empty name, which keeps Null and the empty text apart in the expected lists.
class FilterCriteriaTest : public ::testing::Test {
protected:
  TTestColumn name{"NAME", "Name"}, age{"AGE", "Age"}, price{"PRICE", "Price"}, born{"BORN", "Born"},
      flag{"FLAG", "Flag"};
  TTestCriteria criteria;
  // Midnight at the start of the criteria's current day. It does not move when a test advances
  // criteria.Today, so expectations can be written relative to it.
  TDateTime today = EncodeDate(2026, 12, 15);

  void SetUp() override {
    // The order fixes the stream IDs: name 0, age 1, price 2, born 3, flag 4. The values in each
    // row below follow the same order.
    criteria.Columns = {&name, &age, &price, &born, &flag};
    auto date = [](TDateTime d) { return Variant::MakeDate(d); };
    // Several values are chosen as pairs: price 1.5 is a Currency in record 0 and a Double in
    // record 5, and the birth times of records 4 and 5 are both 23:59, one today and one tomorrow.
    criteria.Rows = {
        {"Ana", 30, Currency::FromDouble(1.5), date(today + 10.0 / 24), true},               // 0
        {"bruno", 45, 2.25, date(today - 1), false},                                         // 1
        {Null(), Null(), Null(), Null(), Null()},                                            // 2
        {"", 18, 0, date(today + 1), true},                                                  // 3
        {"Ação", 30, 10, date(today + (23.0 * 60 + 59) / (24 * 60)), false},                 // 4
        {"O'Brien", 60, 1.5, date(today + 1 + (23.0 * 60 + 59) / (24 * 60)), true},          // 5
    };
  }

  // Leaves the single condition in the tree as the root's first child, so callers can inspect it
  // afterwards. The null parent means the root, and options set beforehand stay in force, since
  // Clear removes the tree but not the settings.
  Records only(TObject* AColumn, TcxFilterOperatorKind AKind, const Variant& AValue) {
    criteria.Clear();
    criteria.AddItem(nullptr, AColumn, AKind, AValue, "");
    return criteria.Visible();
  }
};

TEST_F(FilterCriteriaTest, OperatorsOnTypedValues) {
  // The ages by record are 30, 45, Null, 18, 30, 60, which explains most of the lists. Null sorts
  // before every number, so record 2 passes 'less' and fails 'greater'. It also lies outside 30 to
  // 45, and therefore passes 'not between'. For born < today, record 0 is out because 10:00 today
  // is later than midnight.
  struct Case {
    const char* what;
    TObject* column;
    TcxFilterOperatorKind kind;
    Variant value;
    Records expected;
  } cases[] = {
      {"age = 30", &age, foEqual, 30, {0, 4}},
      {"age <> 30 (Null is another value)", &age, foNotEqual, 30, {1, 2, 3, 5}},
      {"age < 30 (Null comes first)", &age, foLess, 30, {2, 3}},
      {"age <= 30", &age, foLessEqual, 30, {0, 2, 3, 4}},
      {"age > 30", &age, foGreater, 30, {1, 5}},
      {"age >= 45", &age, foGreaterEqual, 45, {1, 5}},
      {"name = 'Ana' is case-sensitive", &name, foEqual, "ana", {}},
      {"name like 'A%'", &name, foLike, "A%", {0, 4}},
      {"name not like 'A%'", &name, foNotLike, "A%", {1, 2, 3, 5}},
      {"name like '_____'", &name, foLike, "_____", {1}},
      {"price = 1.5 (Currency and Double)", &price, foEqual, 1.5, {0, 5}},
      {"price > 2", &price, foGreater, 2, {1, 4}},
      {"flag = True", &flag, foEqual, true, {0, 3, 5}},
      {"flag <> True", &flag, foNotEqual, true, {1, 2, 4}},
      {"born < today", &born, foLess, Variant::MakeDate(today), {1, 2}},
      {"age between 30 and 45 (both ends)", &age, foBetween, VarArrayOf({30, 45}), {0, 1, 4}},
      {"age not between 30 and 45", &age, foNotBetween, VarArrayOf({30, 45}), {2, 3, 5}},
      {"age in (18, 60)", &age, foInList, VarArrayOf({18, 60}), {3, 5}},
      {"age not in (18, 60)", &age, foNotInList, VarArrayOf({18, 60}), {0, 1, 2, 4}},
      {"name in ('Ana', 'bruno')", &name, foInList, VarArrayOf({"Ana", "bruno"}), {0, 1}},
  };
  for (Case& c : cases) EXPECT_EQ(recordsText(c.expected), recordsText(only(c.column, c.kind, c.value))) << c.what;
}

TEST_F(FilterCriteriaTest, NullValuesAndSoftNull) {
  // Without fcoSoftNull only Null is null; an equal condition on Null picks the Null records.
  EXPECT_EQ(recordsText({2}), recordsText(only(&name, foEqual, Null())));
  // The cast holds because the helper leaves exactly one condition under the root.
  auto* item = static_cast<TcxFilterCriteriaItem*>(criteria.Root()->Items(0));
  // The condition asked for 'equal', yet it works with a null test, and its display text became
  // 'blank' although an empty one was passed in. Code that looks at the operator object has to
  // expect this replacement.
  EXPECT_TRUE(Is<TcxFilterNullOperator>(item->Operator()));
  EXPECT_EQ("blank", item->DisplayValue());
  EXPECT_EQ(recordsText({3}), recordsText(only(&name, foEqual, "")));
  EXPECT_EQ(recordsText({0, 1, 3, 4, 5}), recordsText(only(&name, foNotEqual, Null())));
  // A not-like condition on Null is a not-null test, not a pattern.
  EXPECT_EQ(recordsText({0, 1, 3, 4, 5}), recordsText(only(&name, foNotLike, Null())));
  // A pattern condition on Null is turned into a null test as well, so it picks record 2 and not
  // the empty text in record 3.
  EXPECT_EQ(recordsText({2}), recordsText(only(&name, foLike, Null())));

  // Set before the conditions are built, so that creating them with an empty text already happens
  // under the option.
  criteria.SetOptions(TcxFilterCriteriaOptions{fcoSoftNull});
  // With it, an equal condition on the empty text becomes a null test: Null and ''.
  EXPECT_EQ(recordsText({2, 3}), recordsText(only(&name, foEqual, "")));
  item = static_cast<TcxFilterCriteriaItem*>(criteria.Root()->Items(0));
  EXPECT_TRUE(Is<TcxFilterNullOperator>(item->Operator()));
  EXPECT_EQ("blank", item->DisplayValue());
  EXPECT_EQ(recordsText({0, 1, 4, 5}), recordsText(only(&name, foNotEqual, "")));
  // Date ranges never match a null record value (here the empty text counts as null too).
  criteria.Rows[3][3] = "";
  // Records 0 and 4 hold times of today. Record 2 has a Null date and record 3 an empty text, and
  // neither may be read as a date or raise an error.
  EXPECT_EQ(recordsText({0, 4}), recordsText(only(&born, foToday, Null())));
}

TEST_F(FilterCriteriaTest, CaseInsensitiveWithAccentedLetters) {
  // Case folding has to cover accented letters too: 'AÇÃO' finds 'Ação', which folding the letters
  // A to Z alone would miss.
  criteria.SetOptions(TcxFilterCriteriaOptions{fcoCaseInsensitive});
  EXPECT_EQ(recordsText({0}), recordsText(only(&name, foEqual, "ana")));
  EXPECT_EQ(recordsText({4}), recordsText(only(&name, foEqual, "AÇÃO")));
  EXPECT_EQ(recordsText({4}), recordsText(only(&name, foLike, "aç%")));
  EXPECT_EQ(recordsText({0, 4}), recordsText(only(&name, foLike, "a%")));
  EXPECT_EQ(recordsText({1}), recordsText(only(&name, foLike, "%UNO")));
  // A list is folded element by element: each of its three texts differs in case from the record
  // it finds.
  EXPECT_EQ(recordsText({0, 1, 4}), recordsText(only(&name, foInList, VarArrayOf({"ANA", "Bruno", "açÃo"}))));
  // The value kinds stay: a Currency 1.5 equals a Double 1.5 as before.
  EXPECT_EQ(recordsText({0, 5}), recordsText(only(&price, foEqual, Currency::FromDouble(1.5))));
  // Switching the option off makes case count again: the pattern starts with a small 'a' and the
  // name in record 4 with a capital, so nothing matches.
  criteria.SetOptions(TcxFilterCriteriaOptions{});
  EXPECT_EQ(recordsText({}), recordsText(only(&name, foLike, "aç%")));
}

// Evaluated as one pass over the records (an evaluation scope), a record holding a text met
// before gets the answer that text got, which is the answer the record gets alone: every
// operator on text, with and without case, texts repeated in other cases and kinds (an OLE
// text beside the same 8-bit one), nulls and numbers among them. The answers go with the
// criteria's change: a new value, option or condition inside the same pass is answered anew.
TEST_F(FilterCriteriaTest, APassOverTheRecordsAnswersEachRecordAsItIsAnsweredAlone) {
  criteria.Rows.clear();
  // Repetition is the point of this table: 'Ana' stands at 0 and 5 and again as an OLE text at 2,
  // and 'bruno' at 4 and 13. 'Ana ' with a trailing space must not share the answer of 'Ana', nor
  // may the number 7 or Null be taken for a text met earlier.
  const Variant texts[] = {"Ana", "ana", Variant::MakeOleStr("Ana"), "ANA", "bruno", "Ana", Null(), "Bruno",
                           "A\xE7\xE3o", "a\xE7\xE3o", "", "Ana ", Variant::MakeOleStr("ana"), "bruno", 7, "12"};
  for (const Variant& text : texts) criteria.Rows.push_back({text, 0, 0, Null(), false});
  struct Case {
    TcxFilterOperatorKind kind;
    Variant value;
  } cases[] = {
      {foEqual, "Ana"}, {foEqual, "ana"}, {foNotEqual, "Ana"}, {foLess, "b"}, {foLessEqual, "Ana"},
      {foGreater, "ana"}, {foGreaterEqual, "Bruno"}, {foLike, "a%"}, {foLike, "%o"}, {foNotLike, "_n_"},
      {foInList, VarArrayOf({"ana", "A\xC7\xC3O"})}, {foEqual, "A\xC7\xC3O"},
  };
  for (bool caseless : {false, true}) {
    // Soft comparison is on in both rounds because the table mixes kinds: a number has no order
    // against a text such as 'b', and without the option that comparison could end the pass with
    // an exception.
    criteria.SetOptions(caseless ? TcxFilterCriteriaOptions{fcoCaseInsensitive, fcoSoftCompare}
                                  : TcxFilterCriteriaOptions{fcoSoftCompare});
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE("case " + std::to_string(i) + (caseless ? " caseless" : ""));
      // Taken before the scope opens, so the expected list comes from evaluation without a pass.
      // Opening the scope first would compare the pass with itself.
      const Records alone = only(&name, c.kind, c.value);
      TcxFilterCriteria::EvaluationScope pass(&criteria);
      // During the first look texts repeated in the table may be answered from earlier records; by
      // the second look every text has been met. Both must agree with the list made outside the
      // pass.
      EXPECT_EQ(recordsText(criteria.Visible()), recordsText(alone));
      EXPECT_EQ(recordsText(criteria.Visible()), recordsText(alone)) << "a second look in the same pass";
    }
  }
  criteria.SetOptions(TcxFilterCriteriaOptions{});
  const Records ana = only(&name, foEqual, "Ana");
  const Records bruno = only(&name, foEqual, "bruno");
  criteria.SetOptions(TcxFilterCriteriaOptions{fcoCaseInsensitive});
  // The 'bruno' condition is still in place here and just the option changed, so this list differs
  // from the one above by record 7, 'Bruno'.
  const Records brunoCaseless = criteria.Visible();
  criteria.SetOptions(TcxFilterCriteriaOptions{});
  // Fixed lists pin the reference values themselves; otherwise two equally wrong results would
  // agree with each other further down.
  EXPECT_EQ(recordsText(bruno), "{4,13}");
  EXPECT_EQ(recordsText(brunoCaseless), "{4,7,13}");
  // One scope now spans a change of condition and a change of option. Answers remembered for 'Ana'
  // would reject records 4 and 13 if they outlived the condition, and case-sensitive ones would
  // reject record 7 after the option changes.
  TcxFilterCriteria::EvaluationScope pass(&criteria);
  EXPECT_EQ(recordsText(only(&name, foEqual, "Ana")), recordsText(ana));
  EXPECT_EQ(recordsText(only(&name, foEqual, "bruno")), recordsText(bruno)) << "a condition put in its place";
  criteria.SetOptions(TcxFilterCriteriaOptions{fcoCaseInsensitive});
  EXPECT_EQ(recordsText(criteria.Visible()), recordsText(brunoCaseless)) << "a new option";
}

// A record value that has no order against the condition's value (a text that is no number
// against a number) is never "less" or "greater": the comparison fails, and fcoSoftCompare
// decides whether that makes the condition false or reaches the caller. Equality stays
// answerable: such values are simply not equal.
TEST_F(FilterCriteriaTest, ValuesWithoutOrderNeverCountAsLess) {
  // Record 1 now has an age with no numeric reading. It stands in for a bad value among good ones,
  // so the other records show whether the comparison still works for them.
  criteria.Rows[1][1] = "unknown";
  criteria.Rows[3][1] = "18";  // a text that reads as a number compares as one
  criteria.AddItem(nullptr, &age, foLess, 40, "");
  // Without fcoSoftCompare the failure is not swallowed: evaluating this one record raises, while
  // record 3 with the text '18' is compared as 18 and passes.
  EXPECT_THROW(criteria.EvaluateRecord(1), EVariantError);
  EXPECT_TRUE(criteria.EvaluateRecord(3));
  criteria.SetOptions(TcxFilterCriteriaOptions{fcoSoftCompare});
  // Records 0, 3 and 4 are below 40 and Null counts as smallest. Record 1 is left out by the
  // failed comparison, record 5 by its 60.
  EXPECT_EQ(recordsText({0, 2, 3, 4}), recordsText(criteria.Visible()));
  // The negated range belongs in this list: a failed comparison makes 'not between' false too.
  // Computing it as the opposite of 'between' would wrongly let record 1 through.
  const TcxFilterOperatorKind ordering[] = {foLessEqual, foGreater, foGreaterEqual, foBetween, foNotBetween};
  for (TcxFilterOperatorKind kind : ordering) {
    // Range operators take an array of two bounds, the others a single value, so the value has to
    // follow the kind.
    Variant value = (kind == foBetween || kind == foNotBetween) ? VarArrayOf({0, 100}) : Variant(0);
    only(&age, kind, value);
    EXPECT_FALSE(criteria.EvaluateRecord(1)) << "operator kind " << kind;
  }
  // Equality and lists are checked with soft comparison off, which shows that they answer without
  // raising even for 'unknown' against a number.
  criteria.SetOptions(TcxFilterCriteriaOptions{});
  EXPECT_EQ(recordsText({0, 4}), recordsText(only(&age, foEqual, 30)));
  EXPECT_EQ(recordsText({1, 2, 3, 5}), recordsText(only(&age, foNotEqual, 30)));
  // A list mixing kinds: an element that cannot be compared is not the value, and does not
  // hide a later element that is.
  EXPECT_EQ(recordsText({1, 3, 5}), recordsText(only(&age, foInList, VarArrayOf({60, "unknown", 18}))));
  // The number 2.5 comes first and cannot be compared with 'unknown'; the search has to go past it
  // to find the equal text in second place.
  EXPECT_EQ(recordsText({1}), recordsText(only(&age, foInList, VarArrayOf({2.5, "unknown"}))));
  // Negated lists follow the same rule: record 1 equals an element and is dropped, while the
  // numbers and Null equal neither element and stay.
  EXPECT_EQ(recordsText({0, 2, 3, 4, 5}), recordsText(only(&age, foNotInList, VarArrayOf({7, "unknown"}))));
}

TEST_F(FilterCriteriaTest, DateRangesAgainstAFixedToday) {
  // Today is Tuesday 15 December 2026 (the criteria's clock); "now" is its noon.
  TDateTime week = cxStartOfWeek(today);
  struct Case {
    TcxFilterOperatorKind kind;
    // One millionth of a day is about 0.09 seconds, enough to step across a boundary without being
    // lost in the precision of a date value. The month rows use 0.99 of a day, about 23:45, for a
    // late moment on the last day.
    TDateTime inside[2];  // first and last moment inside the range
    // For each range, 'after' is the first moment that no longer belongs: ranges include their
    // start and exclude their end.
    TDateTime before, after;  // just outside it
  } cases[] = {
      {foYesterday, {today - 1, today - 1e-6}, today - 1 - 1e-6, today},
      {foToday, {today, today + 1 - 1e-6}, today - 1e-6, today + 1},
      {foTomorrow, {today + 1, today + 2 - 1e-6}, today + 1 - 1e-6, today + 2},
      {foLastWeek, {week - 7, week - 1e-6}, week - 7 - 1e-6, week},
      {foThisWeek, {week, week + 7 - 1e-6}, week - 1e-6, week + 7},
      {foNextWeek, {week + 7, week + 14 - 1e-6}, week + 7 - 1e-6, week + 14},
      {foLastMonth, {EncodeDate(2026, 11, 1), EncodeDate(2026, 11, 30) + 0.99}, EncodeDate(2026, 10, 31),
       EncodeDate(2026, 12, 1)},
      {foThisMonth, {EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 31) + 0.99}, EncodeDate(2026, 11, 30),
       EncodeDate(2027, 1, 1)},
      {foNextMonth, {EncodeDate(2027, 1, 1), EncodeDate(2027, 1, 31) + 0.99}, EncodeDate(2026, 12, 31),
       EncodeDate(2027, 2, 1)},
      {foLastYear, {EncodeDate(2025, 1, 1), EncodeDate(2025, 12, 31)}, EncodeDate(2024, 12, 31),
       EncodeDate(2026, 1, 1)},
      {foThisYear, {EncodeDate(2026, 1, 1), EncodeDate(2026, 12, 31)}, EncodeDate(2025, 12, 31),
       EncodeDate(2027, 1, 1)},
      {foNextYear, {EncodeDate(2027, 1, 1), EncodeDate(2027, 12, 31)}, EncodeDate(2026, 12, 31),
       EncodeDate(2028, 1, 1)},
  };
  for (const Case& c : cases) {
    // The table is rebuilt so that the record number tells the role: 0 and 1 inside, 2 before, 3
    // after, 4 without a date. Every kind can then share the expected list {0,1}. The date sits in
    // the fourth place because that is the position of the born column.
    criteria.Rows = {{Null(), Null(), Null(), Variant::MakeDate(c.inside[0]), Null()},
                     {Null(), Null(), Null(), Variant::MakeDate(c.inside[1]), Null()},
                     {Null(), Null(), Null(), Variant::MakeDate(c.before), Null()},
                     {Null(), Null(), Null(), Variant::MakeDate(c.after), Null()},
                     {Null(), Null(), Null(), Null(), Null()}};
    EXPECT_EQ(recordsText({0, 1}), recordsText(only(&born, c.kind, Null()))) << "operator kind " << c.kind;
  }
}

TEST_F(FilterCriteriaTest, TodayAt2359MatchesAndTheSameTimeTomorrowDoesNot) {
  // Record 4 is one minute before the range ends. Comparing with midnight today as an upper bound
  // would lose it, and including the whole next day would let in record 5.
  EXPECT_EQ(recordsText({0, 4}), recordsText(only(&born, foToday, Null())));
}

// The ranges follow the calendar: a filter on "today" made yesterday means today's records
// when it is evaluated today, without any change to the criteria in between.
TEST_F(FilterCriteriaTest, DateRangesFollowTheCalendar) {
  EXPECT_EQ(recordsText({0, 4}), recordsText(only(&born, foToday, Null())));
  int changes = criteria.ChangeCount;
  // Moving the clock touches no property, so nothing tells the criteria to refresh. The range must
  // therefore be worked out again when records are evaluated, not kept from the time the condition
  // was built.
  criteria.Today += 1;
  // Record 3 is exactly midnight of the new day and record 5 is 23:59 on it; yesterday's matches,
  // 0 and 4, are gone.
  EXPECT_EQ(recordsText({3, 5}), recordsText(criteria.Visible()));
  EXPECT_EQ(changes, criteria.ChangeCount);
  // Valid because a condition of kind foToday works with a date operator; for other kinds the cast
  // would not hold.
  auto* op = static_cast<TcxFilterDateOperator*>(
      static_cast<TcxFilterCriteriaItem*>(criteria.Root()->Items(0))->Operator());
  // The clock says noon, yet the range starts at midnight: the time part is dropped before the
  // bounds are formed.
  EXPECT_EQ(today + 1, op->RangeStart());
  EXPECT_EQ(today + 2, op->RangeEnd());
}

TEST_F(FilterCriteriaTest, BooleanTrees) {
  // The kind is set after Clear, because Clear puts the root back to And and would undo it.
  auto build = [&](TcxFilterBoolOperatorKind rootKind) {
    criteria.Clear();
    criteria.Root()->SetBoolOperatorKind(rootKind);
    criteria.AddItem(nullptr, &age, foEqual, 30, "");    // 0, 4
    criteria.AddItem(nullptr, &flag, foEqual, true, "");  // 0, 3, 5
    return criteria.Visible();
  };
  EXPECT_EQ(recordsText({0}), recordsText(build(fboAnd)));
  EXPECT_EQ(recordsText({0, 3, 4, 5}), recordsText(build(fboOr)));
  // Negation is plain two-valued logic: the Null record fails both conditions and so passes each
  // negated kind. Under SQL rules, where a comparison with Null is unknown, it would be missing
  // from both lists.
  EXPECT_EQ(recordsText({1, 2, 3, 4, 5}), recordsText(build(fboNotAnd)));
  EXPECT_EQ(recordsText({1, 2}), recordsText(build(fboNotOr)));

  // (age = 30 or age = 60) and not (name like 'A%'), the second part as a one-child NotAnd.
  criteria.Clear();
  // The inner Or finds records 0, 4 and 5. The negated list then removes 0 and 4, whose names
  // begin with 'A', which leaves 5.
  TcxFilterCriteriaItemList* either = criteria.Root()->AddItemList(fboOr);
  either->AddItem(&age, foEqual, 30, "");
  either->AddItem(&age, foEqual, 60, "");
  criteria.Root()->AddItemList(fboNotAnd)->AddItem(&name, foLike, "A%", "");
  EXPECT_EQ(recordsText({5}), recordsText(criteria.Visible()));
}

TEST_F(FilterCriteriaTest, EmptyListsPassEveryRecord) {
  // Folding an empty list by the usual rules would give false for Or and for NotAnd and hide every
  // record. An empty list is treated as no condition instead, whatever its kind.
  const TcxFilterBoolOperatorKind kinds[] = {fboAnd, fboOr, fboNotAnd, fboNotOr};
  for (TcxFilterBoolOperatorKind kind : kinds) {
    criteria.Clear();
    criteria.Root()->SetBoolOperatorKind(kind);
    EXPECT_TRUE(criteria.IsEmpty());
    EXPECT_EQ(recordsText({0, 1, 2, 3, 4, 5}), recordsText(criteria.Visible())) << "root kind " << kind;
    // Back to And so that the root adds no negation of its own, and the result shows the nested
    // list's effect alone.
    criteria.Root()->SetBoolOperatorKind(fboAnd);
    criteria.Root()->AddItemList(kind);
    // Emptiness is about nodes, not about conditions: a nested list makes the criteria non-empty
    // even though it filters nothing.
    EXPECT_FALSE(criteria.IsEmpty());
    EXPECT_EQ(recordsText({0, 1, 2, 3, 4, 5}), recordsText(criteria.Visible())) << "nested kind " << kind;
  }
}

TEST_F(FilterCriteriaTest, RemovingAnItemsConditionsTidiesTheTree) {
  // (A = 1) or (B = 2) inside an And root beside C: removing A moves B up to the root.
  criteria.AddItem(nullptr, &flag, foEqual, true, "");
  // The Or list has two conditions; once one goes, the list has a single child and no longer
  // serves a purpose, so the child takes its place.
  TcxFilterCriteriaItemList* nested = criteria.Root()->AddItemList(fboOr);
  nested->AddItem(&age, foEqual, 1, "");
  nested->AddItem(&price, foEqual, 2, "");
  int changes = criteria.ChangeCount;
  criteria.RemoveItemByItemLink(&age);
  // Removing the condition and lifting its neighbour alter the tree more than once, but listeners
  // hear about it a single time.
  EXPECT_EQ(changes + 1, criteria.ChangeCount);
  ASSERT_EQ(2, criteria.Root()->Count());
  // A checked cast, because the second child would still be a list if the move had not happened.
  auto* moved = dynamic_cast<TcxFilterCriteriaItem*>(criteria.Root()->Items(1));
  ASSERT_NE(nullptr, moved);
  EXPECT_EQ(&price, moved->ItemLink());
  // The moved condition must know its new owner; a parent still pointing to the dissolved list
  // would dangle.
  EXPECT_EQ(criteria.Root(), moved->Parent());
  EXPECT_EQ(nullptr, criteria.FindItemByItemLink(&age));

  // A list whose last condition goes disappears; every condition on the item goes.
  criteria.Clear();
  criteria.AddItem(nullptr, &age, foEqual, 1, "");
  criteria.Root()->AddItemList(fboAnd)->AddItem(&age, foEqual, 2, "");
  criteria.AddItem(nullptr, &name, foEqual, "x", "");
  criteria.RemoveItemByItemLink(&age);
  // Both age conditions went, one directly under the root and one nested. The nested list was left
  // without children and was removed along with its condition.
  ASSERT_EQ(1, criteria.Root()->Count());
  EXPECT_EQ(&name, static_cast<TcxFilterCriteriaItem*>(criteria.Root()->Items(0))->ItemLink());

  // Nothing to remove: no change notification.
  changes = criteria.ChangeCount;
  criteria.RemoveItemByItemLink(&born);
  EXPECT_EQ(changes, criteria.ChangeCount);
}

// A NotOr list left with one child keeps negating it: "not (age = 30 or flag = True)" less
// its age condition is "not (flag = True)", never "flag = True".
TEST_F(FilterCriteriaTest, RemovingFromANegatedListKeepsTheNegation) {
  // Unlike an And or Or list, a negated list with one child still changes the result, so it may
  // not be replaced by that child.
  TcxFilterCriteriaItemList* negated = criteria.Root()->AddItemList(fboNotOr);
  negated->AddItem(&age, foEqual, 30, "");
  negated->AddItem(&flag, foEqual, true, "");
  EXPECT_EQ(recordsText({1, 2}), recordsText(criteria.Visible()));
  criteria.RemoveItemByItemLink(&age);
  // Record 4 joins the list: its age of 30 no longer counts against it, and its flag is False.
  // Lifting the flag condition out of the list would have given {0,3,5}.
  EXPECT_EQ(recordsText({1, 2, 4}), recordsText(criteria.Visible()));
  ASSERT_EQ(1, criteria.Root()->Count());
  EXPECT_TRUE(criteria.Root()->Items(0)->IsItemList());
}

TEST_F(FilterCriteriaTest, ChangeNotificationsAreFoldedByUpdateBrackets) {
  // Counts calls and keeps the sender, which must be the criteria object itself and not the
  // condition or list that changed.
  struct Listener : TObject {
    int calls = 0;
    TObject* sender = nullptr;
    void Changed(TObject* Sender) {
      ++calls;
      sender = Sender;
    }
  } listener;
  criteria.SetOnChanged(TNotifyEvent(&listener, &Listener::Changed));

  criteria.AddItem(nullptr, &age, foEqual, 1, "");
  EXPECT_EQ(1, listener.calls);
  EXPECT_EQ(&criteria, listener.sender);
  // Four changes follow inside the bracket: two conditions, one list and a new root kind. The
  // handler stays silent until EndUpdate and is then called once.
  criteria.BeginUpdate();
  criteria.AddItem(nullptr, &age, foEqual, 2, "");
  criteria.Root()->AddItemList(fboOr)->AddItem(&name, foEqual, "x", "");
  criteria.Root()->SetBoolOperatorKind(fboNotAnd);
  EXPECT_EQ(1, listener.calls);
  criteria.EndUpdate();
  EXPECT_EQ(2, listener.calls);

  // Setting what is already there is no change.
  criteria.Root()->SetBoolOperatorKind(fboNotAnd);
  // These are the defaults, which the criteria still have at this point, so the setters must
  // notice that nothing differs and stay quiet.
  criteria.SetOptions(TcxFilterCriteriaOptions{});
  criteria.SetPercentWildcard('%');
  criteria.SetDateTimeFormat("");
  EXPECT_EQ(2, listener.calls);
  criteria.SetPercentWildcard('*');
  EXPECT_EQ(3, listener.calls);

  // Freeing a condition takes it out of its list, with one notification.
  FreeObject(criteria.Root()->Items(0));
  EXPECT_EQ(4, listener.calls);
  // The root held two conditions and the Or list. Freeing the first condition leaves two children,
  // so index 2 is now past the end and, like -1, answers null instead of raising.
  EXPECT_EQ(2, criteria.Root()->Count());
  EXPECT_EQ(nullptr, criteria.Root()->Items(2));
  EXPECT_EQ(nullptr, criteria.Root()->Items(-1));

  // Dropping two children and resetting the root kind counts as one change.
  criteria.Clear();
  EXPECT_EQ(5, listener.calls);
  EXPECT_TRUE(criteria.IsEmpty());
  EXPECT_EQ(fboAnd, criteria.Root()->BoolOperatorKind());
}

TEST_F(FilterCriteriaTest, AssignCopiesSettingsTreeAndHandler) {
  struct Listener : TObject {
    int calls = 0;
    void Changed(TObject*) { ++calls; }
  } listener;
  // Each setting gets a value different from its default; a setting that Assign skipped would
  // otherwise look as if it had been copied.
  criteria.SetOptions(TcxFilterCriteriaOptions{fcoCaseInsensitive, fcoSoftNull});
  criteria.SetPercentWildcard('*');
  criteria.SetUnderscoreWildcard('?');
  criteria.SetMaxValueListCount(7);
  criteria.SetDateTimeFormat("yyyy-mm-dd");
  criteria.SetTranslateBetween(true);
  criteria.SetTranslateIn(true);
  criteria.SetSupportedLike(false);
  criteria.SetOnChanged(TNotifyEvent(&listener, &Listener::Changed));
  criteria.Root()->SetBoolOperatorKind(fboOr);
  // The pattern and its display text use '*', in line with the wildcard chosen above; with '%' as
  // wildcard the same text would match a literal star.
  criteria.AddItem(nullptr, &name, foLike, "a*", "a*");
  criteria.Root()->AddItemList(fboNotAnd)->AddItem(&age, foBetween, VarArrayOf({1, 2}), "1;2");

  TTestCriteria copy;
  // Columns and Rows belong to the test class and are filled in by hand. Sharing the column
  // pointers lets both criteria resolve the same item links to names and values.
  copy.Columns = criteria.Columns;
  copy.Rows = criteria.Rows;
  copy.Assign(&criteria);
  EXPECT_EQ(criteria.Options(), copy.Options());
  EXPECT_EQ('*', copy.PercentWildcard());
  EXPECT_EQ('?', copy.UnderscoreWildcard());
  EXPECT_EQ(7, copy.MaxValueListCount());
  EXPECT_EQ("yyyy-mm-dd", copy.DateTimeFormat());
  EXPECT_TRUE(copy.TranslateBetween());
  EXPECT_TRUE(copy.TranslateIn());
  EXPECT_FALSE(copy.SupportedLike());
  EXPECT_TRUE(copy.OnChanged() == criteria.OnChanged());
  EXPECT_EQ(criteria.GetFilterText(), copy.GetFilterText());
  EXPECT_EQ(recordsText(criteria.Visible()), recordsText(copy.Visible()));

  // The reset is partial: options, wildcards, the two translation flags and like support go back
  // to their defaults, while the date format, the list limit and the tree are kept. Callers that
  // want an empty filter have to call Clear as well.
  copy.RestoreDefaults();
  EXPECT_TRUE(copy.Options().Empty());
  EXPECT_EQ('%', copy.PercentWildcard());
  EXPECT_EQ('_', copy.UnderscoreWildcard());
  EXPECT_FALSE(copy.TranslateBetween());
  EXPECT_FALSE(copy.TranslateIn());
  EXPECT_TRUE(copy.SupportedLike());
  EXPECT_EQ("yyyy-mm-dd", copy.DateTimeFormat());
  EXPECT_EQ(7, copy.MaxValueListCount());
  EXPECT_EQ(2, copy.Root()->Count());
}

TEST(FilterCriteriaBase, AbstractOperationsRaise) {
  TcxFilterCriteria criteria;
  TObject link;
  EXPECT_THROW(criteria.GetIDByItemLink(&link), EAbstractError);
  EXPECT_THROW(criteria.GetItemLinkByID(0), EAbstractError);
  // Building a condition asks nothing of the abstract operations, so it works on the base class.
  // They are reached once a value, a field name or an evaluation is requested.
  TcxFilterCriteriaItem* item = criteria.AddItem(nullptr, &link, foEqual, 1, "");
  EXPECT_THROW(item->GetDataValue(0), EAbstractError);
  EXPECT_THROW(item->GetFieldName(), EAbstractError);
  EXPECT_THROW(criteria.EvaluateRecord(0), EAbstractError);
  // The search compares link pointers and needs no stream ID, so it too works without a
  // descendant.
  EXPECT_EQ(item, criteria.FindItemByItemLink(&link));
}

// ---------------------------------------------------------------------------------------
// Expression and caption texts

class FilterTextTest : public FilterCriteriaTest {
protected:
  // One item standing for two fields: its name is split at the semicolon and the parts are
  // trimmed, giving A and B. The value for such an item is an array with one element per field.
  TTestColumn pair{"A; B ", "A and B"};
  void SetUp() override {
    FilterCriteriaTest::SetUp();
    // Runs after the base setup, which assigns the whole column list. The rows get no sixth value,
    // so conditions on this item are for texts and not for evaluation.
    criteria.Columns.push_back(&pair);
  }
  // The display text is passed separately because captions are made from it, while expressions are
  // made from the value.
  void add(TObject* AColumn, TcxFilterOperatorKind AKind, const Variant& AValue, const std::string& ADisplay) {
    criteria.AddItem(nullptr, AColumn, AKind, AValue, ADisplay);
  }
  // Replaces the whole option set, so other options a test had set are lost.
  void described(bool AOn) {
    criteria.SetOptions(AOn ? TcxFilterCriteriaOptions{fcoShowOperatorDescription} : TcxFilterCriteriaOptions{});
  }
};

TEST_F(FilterTextTest, AndOrAndNegatedLists) {
  add(&name, foLike, "J%", "J%");
  add(&age, foGreater, 30, "30");
  // The expression quotes texts and uses field names; the caption uses captions and leaves display
  // texts unquoted.
  EXPECT_EQ("(NAME LIKE 'J%') AND (AGE > 30)", criteria.GetFilterText());
  EXPECT_EQ("(Name LIKE J%) and (Age > 30)", criteria.GetFilterCaption());
  described(true);
  // With descriptions on, the wildcard is expressed in words: the '%' at the end of 'J%' turns
  // into 'begins with' and disappears from the text.
  EXPECT_EQ("(Name begins with J) and (Age is greater than 30)", criteria.GetFilterCaption());
  criteria.Root()->SetBoolOperatorKind(fboNotOr);
  EXPECT_EQ("NOT ((NAME LIKE 'J%') OR (AGE > 30))", criteria.GetFilterText());
  EXPECT_EQ("not ((Name begins with J) or (Age is greater than 30))", criteria.GetFilterCaption());
  criteria.Root()->SetBoolOperatorKind(fboOr);
  criteria.Root()->AddItemList(fboNotAnd)->AddItem(&age, foEqual, 1, "1");
  // A negated child gets its own pair of brackets around NOT, and its single condition keeps the
  // inner pair, so the parts can be joined without regard to operator precedence.
  EXPECT_EQ("(NAME LIKE 'J%') OR (AGE > 30) OR (NOT ((AGE = 1)))", criteria.GetFilterText());
}

// An empty list contributes nothing, whatever its kind: neither 'NOT ()' nor '()' is an
// expression the data layer could read, and an empty list filters nothing out.
TEST_F(FilterTextTest, EmptyListsGiveNoText) {
  criteria.Root()->SetBoolOperatorKind(fboNotAnd);
  EXPECT_EQ("", criteria.GetFilterText());
  EXPECT_EQ("", criteria.GetFilterCaption());
  criteria.Root()->SetBoolOperatorKind(fboAnd);
  criteria.Root()->AddItemList(fboNotOr);
  add(&age, foGreater, 30, "30");
  // A list that holds nothing but another empty list counts as empty too. Neither may leave a
  // stray AND behind, so the one real condition comes out as if it stood alone.
  criteria.Root()->AddItemList(fboOr)->AddItemList(fboNotAnd);
  EXPECT_EQ("(AGE > 30)", criteria.GetFilterText());
  EXPECT_EQ("(Age > 30)", criteria.GetFilterCaption());
}

TEST_F(FilterTextTest, ConditionTexts) {
  // Values and display texts disagree in places to show which one is used. Between with the
  // display text '1' still writes both bounds in the expression, but the caption has a gap where
  // the second one belongs. Spaces around display items are trimmed, so ' 1 ; 5 ' reads the same
  // as '1;5'.
  struct Case {
    const char* what;
    TObject* column;
    TcxFilterOperatorKind kind;
    Variant value;
    const char* display;
    const char* expression;
    const char* caption;             // without operator descriptions
    const char* describedCaption;    // with them
  } cases[] = {
      {"between", &age, foBetween, VarArrayOf({1, 5}), "1;5", "(AGE BETWEEN 1 AND 5)", "(Age between 1 and 5)",
       "(Age between 1 and 5)"},
      {"not between", &age, foNotBetween, VarArrayOf({1, 5}), " 1 ; 5 ", "(AGE NOT BETWEEN 1 AND 5)",
       "(Age not between 1 and 5)", "(Age not between 1 and 5)"},
      {"between, one display item", &age, foBetween, VarArrayOf({1, 5}), "1", "(AGE BETWEEN 1 AND 5)",
       "(Age between 1 and )", "(Age between 1 and )"},
      {"in", &age, foInList, VarArrayOf({1, 2}), "1;2", "(AGE IN (1, 2))", "(Age in (1, 2))", "(Age in (1, 2))"},
      {"not in, no display items", &age, foNotInList, VarArrayOf({1, 2}), "", "(AGE NOT IN (1, 2))",
       "(Age not in ())", "(Age not in ())"},
      {"equal to null", &name, foEqual, Null(), "", "(NAME = NULL)", "(Name = blank)", "(Name is blank)"},
      {"not equal to null", &name, foNotEqual, Null(), "", "(NAME <> NULL)", "(Name <> blank)",
       "(Name is not blank)"},
      {"quotes in a text are doubled", &name, foEqual, "O'Brien", "O'Brien", "(NAME = 'O''Brien')",
       "(Name = O'Brien)", "(Name equals O'Brien)"},
      {"not like", &name, foNotLike, "%a%", "%a%", "(NAME NOT LIKE '%a%')", "(Name NOT LIKE %a%)",
       "(Name does not contain a)"},
      {"like, ends with", &name, foLike, "%%a", "%%a", "(NAME LIKE '%%a')", "(Name LIKE %%a)", "(Name ends with a)"},
      {"like, plain", &name, foLike, "a_b", "a_b", "(NAME LIKE 'a_b')", "(Name LIKE a_b)", "(Name like a_b)"},
      {"not like, begins", &name, foNotLike, "a%", "a%", "(NAME NOT LIKE 'a%')", "(Name NOT LIKE a%)",
       "(Name does not begin with a)"},
      {"not like, ends", &name, foNotLike, "%a", "%a", "(NAME NOT LIKE '%a')", "(Name NOT LIKE %a)",
       "(Name does not end with a)"},
      {"not like, plain", &name, foNotLike, "a", "a", "(NAME NOT LIKE 'a')", "(Name NOT LIKE a)",
       "(Name not like a)"},
      {"boolean", &flag, foNotEqual, true, "Sim", "(FLAG <> True)", "(Flag <> Sim)", "(Flag does not equal Sim)"},
      {"double", &price, foLessEqual, 2.5, "2,5", "(PRICE <= 2.5)", "(Price <= 2,5)",
       "(Price is less than or equal to 2,5)"},
      {"less", &price, foLess, -1, "-1", "(PRICE < -1)", "(Price < -1)", "(Price is less than -1)"},
      {"greater or equal", &price, foGreaterEqual, 0, "0", "(PRICE >= 0)", "(Price >= 0)",
       "(Price is greater than or equal to 0)"},
      {"over several fields", &pair, foEqual, VarArrayOf({1, "x"}), "1;x", "((A = 1) AND (B = 'x'))",
       "(A and B = 1;x)", "(A and B equals 1;x)"},
      {"not over several fields", &pair, foNotEqual, VarArrayOf({1, "x"}), "1;x", "(NOT ((A = 1) AND (B = 'x')))",
       "(A and B <> 1;x)", "(A and B does not equal 1;x)"},
  };
  for (const Case& c : cases) {
    criteria.Clear();
    described(false);
    add(c.column, c.kind, c.value, c.display);
    EXPECT_EQ(c.expression, criteria.GetFilterText()) << c.what;
    EXPECT_EQ(c.caption, criteria.GetFilterCaption()) << c.what;
    // The option changes after the condition was added, so the caption has to be built when it is
    // asked for, not stored with the condition.
    described(true);
    EXPECT_EQ(c.describedCaption, criteria.GetFilterCaption()) << c.what;
  }
}

TEST_F(FilterTextTest, TranslatedBetweenAndIn) {
  criteria.SetTranslateBetween(true);
  criteria.SetTranslateIn(true);
  // Translation rewrites the expression for data layers without BETWEEN or IN: a range from 1 to 5
  // becomes two '<=' comparisons, both ends included, and a list becomes equal tests joined by OR.
  struct Case {
    TcxFilterOperatorKind kind;
    Variant value;
    const char* expression;
    const char* caption;
  } cases[] = {
      {foBetween, VarArrayOf({1, 5}), "((1 <= AGE) AND (AGE <= 5))", "(Age between 1 and 5)"},
      {foNotBetween, VarArrayOf({1, 5}), "(NOT ((1 <= AGE) AND (AGE <= 5)))", "(Age not between 1 and 5)"},
      {foInList, VarArrayOf({1, 2, 3}), "((AGE = 1) OR (AGE = 2) OR (AGE = 3))", "(Age in (1, 5))"},
      {foNotInList, VarArrayOf({1, 2}), "(NOT ((AGE = 1) OR (AGE = 2)))", "(Age not in (1, 5))"},
  };
  for (const Case& c : cases) {
    criteria.Clear();
    // The same display text serves every row, so a list of 1, 2 and 3 is captioned '(1, 5)'.
    // Captions follow the display items and ignore both the values and the translation flags.
    add(&age, c.kind, c.value, "1;5");
    EXPECT_EQ(c.expression, criteria.GetFilterText()) << "operator kind " << c.kind;
    EXPECT_EQ(c.caption, criteria.GetFilterCaption()) << "operator kind " << c.kind;
  }
}

TEST_F(FilterTextTest, DateTexts) {
  // The display text given here never appears: for a date range the caption names the range
  // itself.
  add(&born, foToday, Null(), "ignored");
  add(&born, foGreater, Variant::MakeDate(EncodeDate(2026, 3, 4) + 0.5), "04/03/2026");
  criteria.SetDateTimeFormat("yyyy-mm-dd hh:nn");
  // The range is written as two comparisons, the upper one with '<' against the next midnight, so
  // times late in the day are included. The date format shapes both bounds as well as the single
  // date in the second condition.
  EXPECT_EQ("(('2026-12-15 00:00' <= BORN) AND (BORN < '2026-12-16 00:00')) AND (BORN > '2026-03-04 12:00')",
            criteria.GetFilterText());
  EXPECT_EQ("(Born is today) and (Born > 04/03/2026)", criteria.GetFilterCaption());
  criteria.SetDateTimeFormat("");
  // With no format set, dates are written the way the variant converts to text, which can depend
  // on the locale; the expected text is therefore computed rather than spelled out.
  std::string plain = VarToStr(Variant::MakeDate(EncodeDate(2026, 3, 4) + 0.5));
  EXPECT_NE(std::string::npos, criteria.GetFilterText().find("(BORN > '" + plain + "')")) << criteria.GetFilterText();
  // Yesterday's ranges follow the criteria's clock into the text too.
  criteria.Today += 1;
  criteria.SetDateTimeFormat("yyyy-mm-dd");
  // Position 0 means the text starts with this range; the second condition that follows is left
  // out of the comparison.
  EXPECT_EQ(0u, criteria.GetFilterText().find("(('2026-12-16' <= BORN) AND (BORN < '2026-12-17'))"))
      << criteria.GetFilterText();
}

// ---------------------------------------------------------------------------------------
// The binary criteria stream

std::string hexOf(TMemoryStream& S) {
  std::string out;
  char buf[4];
  // Read as unsigned bytes: a signed char of 0xFF would be widened to a negative number and print
  // eight digits where two are expected.
  const auto* p = static_cast<const unsigned char*>(S.Memory());
  for (Int64 i = 0; i < S.Size(); ++i) {
    std::snprintf(buf, sizeof(buf), "%02X", p[i]);
    out += buf;
  }
  return out;
}

// Every node in order: lists with their kinds, conditions with operator kind, item link,
// display value and value (type and text; arrays element by element).
// AKinds false leaves the value kinds out (the stream gives integers the smallest kind).
std::string dumpValue(const Variant& V, bool AKinds) {
  // Arrays are written element by element between the bounds they report, and the call recurses so
  // that each element shows its own kind.
  if (VarIsArray(V)) {
    std::string s = "[";
    for (Integer i = VarArrayLowBound(V, 1); i <= VarArrayHighBound(V, 1); ++i)
      s += (i > VarArrayLowBound(V, 1) ? "," : "") + dumpValue(VarArrayGet(V, {i}), AKinds);
    return s + "]";
  }
  // Null needs a word of its own because VarToStr turns it into an empty text, which would look
  // the same as a real one.
  return (AKinds ? VarTypeAsText(VarType(V)) + ":" : std::string()) +
         (VarIsNull(V) ? std::string("Null") : VarToStr(V));
}

std::string dumpList(TcxFilterCriteriaItemList* L, TTestCriteria& C, bool AKinds = true) {
  // An Or list with one condition 'item 1 equals 5' gives L1(C0#1'5'=5;) when value kinds are left
  // out. Kinds are printed as numbers, and an item the criteria do not know prints as -1.
  std::string s = "L" + std::to_string(L->BoolOperatorKind()) + "(";
  for (Integer i = 0; i < L->Count(); ++i) {
    TcxCustomFilterCriteriaItem* node = L->Items(i);
    // Nodes in a list are either lists or conditions, and this question has to come before the
    // cast, since the two classes share little beyond their base.
    if (node->IsItemList()) {
      s += dumpList(static_cast<TcxFilterCriteriaItemList*>(node), C, AKinds);
    } else {
      auto* item = static_cast<TcxFilterCriteriaItem*>(node);
      s += "C" + std::to_string(item->OperatorKind()) + "#" + std::to_string(C.GetIDByItemLink(item->ItemLink())) +
           "'" + item->DisplayValue() + "'=" + dumpValue(item->Value(), AKinds);
    }
    s += ";";
  }
  return s + ")";
}

class FilterStreamTest : public FilterCriteriaTest {
protected:
  std::string dump(TTestCriteria& C) { return dumpList(C.Root(), C); }
  // Gathers the value kinds the round trip has to preserve, plus nested lists, an empty list and a
  // condition without an item. The order matters to callers: the date condition is the root's
  // child 9, and the list holding the condition without an item comes last.
  void buildRichTree() {
    criteria.Root()->SetBoolOperatorKind(fboNotOr);
    add(&name, foEqual, "Ana", "Ana");
    add(&name, foEqual, Variant::MakeOleStr("ação"), "ação");
    // With 301 characters the pattern is too long for a length kept in one byte, so it needs a
    // longer form in the stream.
    add(&name, foLike, std::string(300, 'x') + "%", "long");
    add(&name, foEqual, Null(), "");
    add(&age, foEqual, 5, "5");
    // Together with the 5 above and the 100000 below this covers three integer sizes: 5 fits one
    // byte, 1000 needs two, and 100000 exceeds 32767 and needs four.
    add(&age, foGreater, 1000, "1000");
    add(&age, foLess, 100000, "100000");
    add(&price, foEqual, 2.5, "2,5");
    add(&price, foNotEqual, Currency::FromDouble(1.2345), "1,2345");
    add(&born, foGreaterEqual, Variant::MakeDate(EncodeDate(2026, 3, 4) + 0.25), "04/03/2026 06:00");
    add(&flag, foEqual, true, "Sim");
    add(&flag, foEqual, false, "Não");
    add(&age, foEqual, Unassigned(), "");
    TcxFilterCriteriaItemList* nested = criteria.Root()->AddItemList(fboOr);
    nested->AddItem(&age, foBetween, VarArrayOf({1, 5}), "1;5");
    // An array of mixed kinds with a Null inside, so each element must carry its own kind in the
    // stream.
    nested->AddItem(&name, foInList, VarArrayOf({"a", Null(), 2.5}), "a;;2,5");
    TcxFilterCriteriaItemList* deeper = nested->AddItemList(fboNotAnd);
    deeper->AddItem(&born, foThisMonth, Null(), "");
    deeper->AddItemList(fboAnd);
    criteria.AddItem(criteria.Root()->AddItemList(fboAnd), nullptr, foNotLike, "%z", "%z");
  }
  void add(TObject* AColumn, TcxFilterOperatorKind AKind, const Variant& AValue, const std::string& ADisplay) {
    criteria.AddItem(nullptr, AColumn, AKind, AValue, ADisplay);
  }
  // Gives the reading side the same columns and rows, so IDs resolve to the same objects and
  // filter results can be compared. It returns one shared object and does not clear a tree already
  // in it.
  TTestCriteria& fresh() {
    other.Columns = criteria.Columns;
    other.Rows = criteria.Rows;
    return other;
  }
  TTestCriteria other;
};

TEST_F(FilterStreamTest, LayoutOfASmallTree) {
  criteria.Root()->SetBoolOperatorKind(fboOr);
  add(&age, foEqual, 5, "5");
  criteria.Root()->AddItemList(fboNotAnd);
  TMemoryStream stream;
  criteria.WriteData(&stream);
  // Four-byte numbers are stored with the low byte first, so 02000000 is 2. Each node begins with
  // a byte that tells a condition (00) from a list (01). A change in this text means that streams
  // already saved would be read differently.
  EXPECT_EQ("FFFFFFFF"  // marker
            "01"        // root kind Or
            "02000000"  // two children
            "00" "00" "01000000" "35" "01000000" "0205"  // condition: Equal, '5', item 1, ShortInt 5
            "01" "02" "00000000",                        // empty NotAnd list
            hexOf(stream));
}

TEST_F(FilterStreamTest, RoundTripOfEveryValueType) {
  buildRichTree();
  TMemoryStream stream;
  criteria.WriteData(&stream);
  // Writing leaves the position at the end of the stream; without going back, the read would find
  // nothing.
  stream.SetPosition(0);
  TTestCriteria& copy = fresh();
  copy.ReadData(&stream);
  // The reader must stop exactly where the writer did, as further data may follow the criteria in
  // the same stream.
  EXPECT_EQ(stream.Size(), stream.Position());

  // Writing the tree read back gives the same bytes.
  TMemoryStream again;
  copy.WriteData(&again);
  EXPECT_EQ(hexOf(stream), hexOf(again));

  // The kinds the stream keeps come back as they were; small integers come back as the
  // smallest kind that holds them, equal in value.
  std::string restored = dump(copy);
  EXPECT_NE(std::string::npos, restored.find("'ação'=OleStr:ação")) << restored;
  EXPECT_NE(std::string::npos, restored.find("=Currency:1.2345")) << restored;
  EXPECT_NE(std::string::npos, restored.find("=Double:2.5")) << restored;
  EXPECT_NE(std::string::npos, restored.find("=Boolean:True")) << restored;
  // The condition on Null was added with an empty display text; the stream carries the 'blank' it
  // was given instead.
  EXPECT_NE(std::string::npos, restored.find("'blank'=Null:Null")) << restored;
  EXPECT_NE(std::string::npos, restored.find("=Empty:")) << restored;
  EXPECT_NE(std::string::npos, restored.find("=[String:a,Null:Null,Double:2.5]")) << restored;
  EXPECT_NE(std::string::npos, restored.find("C2#1'100000'=Integer:100000")) << restored;
  EXPECT_NE(std::string::npos, restored.find("C4#1'1000'=Smallint:1000")) << restored;
  EXPECT_EQ(criteria.GetFilterText(), copy.GetFilterText());
  EXPECT_EQ(criteria.GetFilterCaption(), copy.GetFilterCaption());
  EXPECT_EQ(recordsText(criteria.Visible()), recordsText(copy.Visible()));
  EXPECT_EQ(fboNotOr, copy.Root()->BoolOperatorKind());
  // Index 9 is the date condition of the rich tree. The comparison below is exact, which holds
  // because a quarter of a day has an exact binary form and the date is stored without rounding.
  Variant date = static_cast<TcxFilterCriteriaItem*>(copy.Root()->Items(9))->Value();
  EXPECT_EQ(varDate, VarType(date));
  EXPECT_EQ(EncodeDate(2026, 3, 4) + 0.25, date.AsDateTime());
  // The condition without an item came back without one.
  auto* last = static_cast<TcxFilterCriteriaItemList*>(copy.Root()->Items(copy.Root()->Count() - 1));
  EXPECT_EQ(nullptr, static_cast<TcxFilterCriteriaItem*>(last->Items(0))->ItemLink());
  // Value kinds are left out here because 1000 went in as an Integer and comes back as a Smallint;
  // everything else in the two trees must be the same.
  EXPECT_EQ(dumpList(criteria.Root(), criteria, false), dumpList(copy.Root(), copy, false));
}

TEST_F(FilterStreamTest, OlderFormWithoutMarkerReadsWithAnAndRoot) {
  criteria.Root()->SetBoolOperatorKind(fboOr);
  add(&age, foEqual, 5, "5");
  TMemoryStream stream;
  criteria.WriteData(&stream);
  TMemoryStream older;
  // Skips five bytes, the four of the marker and the one with the root kind, so the data starts
  // directly with the number of children.
  older.Write(static_cast<const char*>(stream.Memory()) + 5, static_cast<Integer>(stream.Size() - 5));
  older.SetPosition(0);
  TTestCriteria& copy = fresh();
  // Set to another kind first, so that finding And afterwards proves the reader set it and did not
  // just leave the old one.
  copy.Root()->SetBoolOperatorKind(fboNotOr);
  copy.ReadData(&older);
  EXPECT_EQ(fboAnd, copy.Root()->BoolOperatorKind());
  EXPECT_EQ("(AGE = 5)", copy.GetFilterText());
}

// A stream cut anywhere is refused with a read error, and the criteria keep the tree and
// settings they had, without a change notification.
TEST_F(FilterStreamTest, TruncatedStreamLeavesTheCriteriaAsTheyWere) {
  // The rich tree makes the cuts fall inside every sort of field: lengths, texts, IDs, array
  // elements and nested counts.
  buildRichTree();
  TMemoryStream stream;
  criteria.WriteData(&stream);
  TTestCriteria& target = fresh();
  target.Root()->SetBoolOperatorKind(fboOr);
  // The target needs a tree of its own, distinct from the stream's, or a half-finished read could
  // go unnoticed.
  target.AddItem(nullptr, &age, foEqual, 7, "7");
  std::string before = dump(target);
  int changes = target.ChangeCount;
  const auto* bytes = static_cast<const char*>(stream.Memory());
  // Tries each length from an empty stream up to one byte short of the whole, so no prefix of the
  // data may pass as complete.
  for (Int64 length = 0; length < stream.Size(); ++length) {
    TMemoryStream cut;
    if (length > 0) cut.Write(bytes, static_cast<Integer>(length));
    cut.SetPosition(0);
    EXPECT_THROW(target.ReadData(&cut), EReadError) << "cut at " << length;
    // Stops at the first difference: once the target is altered, each later comparison would fail
    // as well and bury the cut that caused it.
    ASSERT_EQ(before, dump(target)) << "cut at " << length;
  }
  // Reading has to build the new tree aside and swap it in at the end; filling the live tree and
  // undoing it on failure would have raised this count.
  EXPECT_EQ(changes, target.ChangeCount);
  EXPECT_EQ("(AGE = 7)", target.GetFilterText());
}

TEST_F(FilterStreamTest, CorruptStreamsAreRefused) {
  // Builds the text byte by byte, so zero bytes are kept; a string made from a literal would end
  // at the first one.
  auto bytesOf = [](std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
  };
  std::string nested;  // 300 lists, each inside the one before
  // Six bytes make one level: the list tag, kind And, and a child count of 1 announcing the next
  // list. The reader has to limit its depth, since otherwise the data would decide how far it
  // recurses.
  for (int i = 0; i < 300; ++i) nested += bytesOf({1, 0, 1, 0, 0, 0});
  // Each row breaks a single field of an otherwise plausible layout. The older form uses -2 as its
  // bad count because -1 is the marker itself. The huge counts and lengths, 0x7FFFFFFF with a few
  // bytes behind them, must fail for lack of data and not lead to memory being reserved first.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"root kind 4", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 0})},
      {"negative root count", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFE, 0xFF, 0xFF, 0xFF})},
      {"negative count in the older form", bytesOf({0xFE, 0xFF, 0xFF, 0xFF})},
      {"list kind 9", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 1, 9, 0, 0, 0, 0})},
      {"negative list count", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"operator kind 24", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 24, 0, 0, 0, 0, 1, 0, 0, 0, 0})},
      {"negative display length",
       bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0})},
      {"huge display length", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x41})},
      {"variant tag 99", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 99})},
      {"huge root count", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 0, 0})},
      {"lists nested too deep", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 0, 0, 0}) + nested},
  };
  add(&age, foEqual, 7, "7");
  std::string before = dump(criteria);
  for (const Case& c : cases) {
    TMemoryStream stream;
    // The size is given explicitly, as the data is full of zero bytes.
    stream.Write(c.bytes.data(), static_cast<Integer>(c.bytes.size()));
    stream.SetPosition(0);
    // The same message is expected for every kind of damage, so callers need to handle just one
    // error for a bad stream.
    EXPECT_EQ("Stream read error", RaisedMessage<EReadError>([&] { criteria.ReadData(&stream); })) << c.what;
    EXPECT_EQ(before, dump(criteria)) << c.what;
  }
}

// An item ID that names no item gives a condition without an item; it compares the value
// the descendant answers for no item (here Null).
TEST_F(FilterStreamTest, UnknownItemIDGivesAConditionWithoutItem) {
  add(&age, foEqual, Null(), "");
  TMemoryStream stream;
  criteria.WriteData(&stream);
  TTestCriteria& copy = fresh();
  // Has to happen before reading, because IDs are turned into item links while the stream is read.
  copy.Columns.resize(1);  // AGE (ID 1) is unknown here
  stream.SetPosition(0);
  copy.ReadData(&stream);
  ASSERT_EQ(1, copy.Root()->Count());
  EXPECT_EQ(nullptr, static_cast<TcxFilterCriteriaItem*>(copy.Root()->Items(0))->ItemLink());
  // Without a column the record value is Null for every record, and the condition asks for Null,
  // so all six pass, even those whose age is set.
  EXPECT_EQ(recordsText({0, 1, 2, 3, 4, 5}), recordsText(copy.Visible()));
}

TEST_F(FilterStreamTest, ReadingReplacesTheTreeWithOneNotification) {
  add(&age, foEqual, 1, "1");
  TMemoryStream stream;
  criteria.WriteData(&stream);
  TTestCriteria& target = fresh();
  // Two old conditions against one in the stream: the count and text would differ if reading added
  // to the tree instead of replacing it.
  target.AddItem(nullptr, &name, foEqual, "x", "x");
  target.AddItem(nullptr, &name, foEqual, "y", "y");
  int changes = target.ChangeCount;
  stream.SetPosition(0);
  target.ReadData(&stream);
  // Dropping the old conditions and adding the new one is folded into a single notification.
  EXPECT_EQ(changes + 1, target.ChangeCount);
  EXPECT_EQ("(AGE = 1)", target.GetFilterText());
}

TEST_F(FilterStreamTest, ComponentStreamCarriesThePublishedProperties) {
  // The settings written here differ from the defaults, so the values found in the copy must have
  // come from the stream.
  criteria.SetOptions(TcxFilterCriteriaOptions{fcoCaseInsensitive, fcoSoftCompare});
  criteria.SetPercentWildcard('*');
  criteria.SetUnderscoreWildcard('?');
  criteria.SetMaxValueListCount(12);
  add(&age, foEqual, 1, "1");
  TMemoryStream stream;
  criteria.SaveToStream(&stream);
  stream.SetPosition(0);
  TTestCriteria& copy = fresh();
  // Gives the copy a tree unlike the saved one, which shows whether loading the properties touches
  // it.
  copy.AddItem(nullptr, &name, foEqual, "x", "x");
  int changes = copy.ChangeCount;
  copy.LoadFromStream(&stream);
  EXPECT_EQ(criteria.Options(), copy.Options());
  EXPECT_EQ('*', copy.PercentWildcard());
  EXPECT_EQ('?', copy.UnderscoreWildcard());
  EXPECT_EQ(12, copy.MaxValueListCount());
  // Several properties are set while loading, but the change is reported once, after they are in
  // place.
  EXPECT_EQ(changes + 1, copy.ChangeCount);
  // The base criteria define no stored tree: the copy keeps its own.
  EXPECT_EQ("(NAME = 'x')", copy.GetFilterText());
}

}  // namespace
