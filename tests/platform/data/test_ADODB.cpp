// The ADO classes over the native engine: the real Access file nwind.mdb (read-only here)
// and a SQLite file each test builds; field typing, navigation, searching and filtering on
// real data, parameters, editing that writes through, the refusal of changes to a read-only
// file, and bad input.
#include <memory>

#include "DataTestSupport.h"

using namespace datatest;

namespace {

using Journal = std::vector<std::string>;

// The engine itself, to check what the data sets show against what the file holds.
native::Value scalar(native::JetDatabase& db, const std::string& sql) {
  native::QueryResult r = db.query(sql);
  // A statement without rows gives a default Value, the same thing the tests below bind to store a
  // null, instead of reading row 0 of an empty result.
  return r.rowCount() ? r.at(0, 0) : native::Value();
}

// --- nwind.mdb, opened once for the suite.

class Nwind : public ::testing::Test {
protected:
  // One open connection serves the whole suite, so whatever a test changes on it is seen by the
  // tests that run later. The login prompt is switched off so that opening cannot stop to ask for
  // a name and password.
  static void SetUpTestSuite() {
    con_ = new TADOConnection(nullptr);
    con_->SetName("Con");
    con_->SetLoginPrompt(false);
    con_->SetConnectionString(ConnectionStringFor(DataFilePath("nwind.mdb")));
    con_->Open();
  }
  static void TearDownTestSuite() {
    // By now each test's query has been destroyed with its fixture object, so no query of the
    // suite still refers to the connection.
    delete con_;
    con_ = nullptr;
  }

  void SetUp() override {
    // A new query for each test keeps SQL text, parameters, filters and event handlers from
    // leaking into the next one.
    q = std::make_unique<TADOQuery>(nullptr);
    // The component's name prefixes its error messages; the tests compare against texts such as
    // "Q: Field 'Nope' not found", so renaming it breaks them.
    q->SetName("Q");
    q->SetConnection(con_);
  }

  void open(const std::string& sql) {
    // Closing first lets a test run several statements in turn on one query. The tests look their
    // fields up again after each call instead of keeping pointers from the earlier result.
    q->Close();
    q->SQL()->SetText(sql);
    q->Open();
  }
  // Queries run here use the connection's own database but bypass the data set, which gives
  // expected counts that do not depend on the code under test. The connection must be open.
  native::JetDatabase& engine() { return *con_->Database(); }

  // Declared first, so it is built before the query and destroyed after it. Text such as "32.38"
  // and the dates inside filter strings are only right under these settings.
  FormatGuard formats;
  std::unique_ptr<TADOQuery> q;
  static TADOConnection* con_;
};
TADOConnection* Nwind::con_ = nullptr;

}  // namespace

// Walks a table of columns and checks class, data type, size and the money flag of each. Size is
// the declared length for text columns and the four decimals for the BCD money columns; for the
// others it is 0.
TEST_F(Nwind, FieldClassesFollowTheColumnTypes) {
  struct Case {
    const char* table;
    const char* field;
    const char* cls;
    TFieldType type;
    Integer size;
    bool currency = false;  // a money column
  };
  const Case cases[] = {
      {"Orders", "OrderID", "TIntegerField", ftInteger, 0},
      {"Orders", "CustomerID", "TWideStringField", ftWideString, 5},
      {"Orders", "OrderDate", "TDateTimeField", ftDateTime, 0},
      {"Orders", "Freight", "TBCDField", ftBCD, 4, true},
      {"Orders", "ShipName", "TWideStringField", ftWideString, 40},
      {"Products", "UnitsInStock", "TSmallintField", ftSmallint, 0},
      {"Products", "UnitPrice", "TBCDField", ftBCD, 4, true},
      {"Products", "Discontinued", "TBooleanField", ftBoolean, 0},
      {"Categories", "Description", "TMemoField", ftMemo, 0},
      {"Categories", "Picture", "TBlobField", ftBlob, 0},
      {"Order Details", "Discount", "TFloatField", ftFloat, 0},
      {"Order Details", "Quantity", "TSmallintField", ftSmallint, 0},
  };
  for (const Case& c : cases) {
    // The brackets are needed by "Order Details", whose name holds a space.
    open(std::string("select * from [") + c.table + "]");
    TField* f = q->FieldByName(c.field);
    EXPECT_EQ(f->ClassName(), c.cls) << c.table << "." << c.field;
    EXPECT_EQ(f->DataType(), c.type) << c.table << "." << c.field;
    EXPECT_EQ(f->Size(), c.size) << c.table << "." << c.field;
    // Only some field classes have a currency flag, so the cast picks them out. The field
    // definition has the flag for each column and is checked for all the cases.
    if (auto* bcd = dynamic_cast<TBCDField*>(f)) EXPECT_EQ(bcd->currency(), c.currency) << c.table << "." << c.field;
    if (auto* number = dynamic_cast<TFloatField*>(f)) EXPECT_FALSE(number->currency()) << c.table << "." << c.field;
    EXPECT_EQ(q->FieldDefs()->Find(c.field)->currency(), c.currency) << c.table << "." << c.field;
  }
}

// Result columns are found by name without regard to case, accented letters included (the
// names are in the program's code page).
TEST_F(Nwind, ResultColumnsAreFoundByNameWithoutRegardToCase) {
  open("select count(*) as quantidade, avg(Freight) as [Vari\xE2ncia], min(Freight) as m\xEDnimo from orders");
  // In the code page \xE2 and \xC2 are the small and capital form of one accented letter, and \xED
  // and \xCD of another, so those pairs must match. "variancia" has no accent and must not match,
  // and neither must the cut-off "quantidad".
  struct Case {
    const char* asked;
    const char* found;  // null: none
  } cases[] = {
      {"quantidade", "quantidade"}, {"QUANTIDADE", "quantidade"},    {"Vari\xE2ncia", "Vari\xE2ncia"},
      {"VARI\xC2NCIA", "Vari\xE2ncia"}, {"M\xCDNIMO", "m\xEDnimo"}, {"variancia", nullptr},
      {"quantidad", nullptr},
  };
  for (const Case& c : cases) {
    TField* f = q->FindField(c.asked);
    const Integer def = q->FieldDefs()->IndexOf(c.asked);
    // The field list and the definition list are searched separately and must agree: either both
    // find the column or one gives null and the other -1.
    if (!c.found) {
      EXPECT_EQ(f, nullptr) << c.asked;
      EXPECT_EQ(def, -1) << c.asked;
      continue;
    }
    ASSERT_NE(f, nullptr) << c.asked;
    // The name that comes back has the spelling of the statement, not the spelling that was asked
    // for.
    EXPECT_EQ(f->FieldName(), c.found) << c.asked;
    ASSERT_GE(def, 0) << c.asked;
    EXPECT_EQ(q->FieldDefs()->Items(def)->Name(), c.found) << c.asked;
  }
  EXPECT_EQ(q->FieldByName("VARI\xC2NCIA")->AsFloat(), q->FieldByName("Vari\xE2ncia")->AsFloat());

  // Columns named alike but for case, accented letters included, are told apart by a number.
  open("select 1 as [Vari\xE2ncia], 2 as [VARI\xC2NCIA], 3 as [vari\xE2ncia_1], 4 as variancia from orders");
  // Traced in order: the second name equals the first but for case, so it gets "_1". That result
  // now equals the third name but for case, so the third gets a "_1" of its own and ends in
  // "_1_1". The fourth has no accent and clashes with none.
  const char* names[] = {"Vari\xE2ncia", "VARI\xC2NCIA_1", "vari\xE2ncia_1_1", "variancia"};
  ASSERT_EQ(q->FieldCount(), 4);
  for (Integer i = 0; i < 4; ++i) {
    EXPECT_EQ(q->Fields()->Fields(i)->FieldName(), names[i]) << i;
    // The statement selects the numbers 1 to 4 in column order, so a lookup that lands on a
    // neighbouring column shows up as a wrong value.
    EXPECT_EQ(q->FieldByName(names[i])->AsInteger(), i + 1) << i;
  }
}

TEST_F(Nwind, ValuesArriveInTheirVariantKinds) {
  open("select * from Orders where OrderID = 10248");
  // The checks below read the current record, so they make sense only if the order was found.
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(VarType(q->FieldByName("OrderID")->Value()), varInteger);
  EXPECT_EQ(VarType(q->FieldByName("CustomerID")->Value()), varOleStr);
  EXPECT_EQ(q->FieldByName("CustomerID")->AsString(), "VINET");
  EXPECT_EQ(VarType(q->FieldByName("OrderDate")->Value()), varDate);
  EXPECT_EQ(q->FieldByName("OrderDate")->AsDateTime(), EncodeDate(1994, 8, 4));
  EXPECT_EQ(VarType(q->FieldByName("Freight")->Value()), varCurrency);
  // A Currency holds its amount as an integer scaled by 10000, so 32.38 is 323800. Comparing the
  // integer avoids any rounding.
  EXPECT_EQ(q->FieldByName("Freight")->AsCurrency().Value, 323800);
  EXPECT_TRUE(VarIsNull(q->FieldByName("ShipRegion")->Value()));
  open("select UnitsInStock, Discontinued from Products where ProductID = 5");
  // The field class is TSmallintField, yet its value is not a varSmallint: class and variant kind
  // are chosen separately.
  EXPECT_EQ(VarType(q->FieldByName("UnitsInStock")->Value()), varInteger) << "small integers arrive as 32-bit integers";
  EXPECT_EQ(VarType(q->FieldByName("Discontinued")->Value()), varBoolean);
  EXPECT_TRUE(q->FieldByName("Discontinued")->AsBoolean());
  open("select Discount from [Order Details] where OrderID = 10250 and ProductID = 51");
  EXPECT_EQ(VarType(q->Fields()->Fields(0)->Value()), varDouble);
  // The tolerance allows for a discount held in single precision, where 0.15 is about 0.150000006
  // once widened to a double.
  EXPECT_NEAR(q->Fields()->Fields(0)->AsFloat(), 0.15, 1e-7);
}

TEST_F(Nwind, ComputedColumnsTakeTheTypeOfTheirValues) {
  // Freight is a money column, yet its average and variance are expected as doubles rather than
  // currency: the field follows the computed values, not the column named inside the function.
  open("select count(*) as n, avg(Freight) as media, varp(Freight) as variancia, max(ShipCountry) as ultimo, "
       "round(2.5) as r from Orders");
  struct Case {
    const char* field;
    const char* cls;
    TVarType vt;
  };
  const Case cases[] = {{"n", "TIntegerField", varInteger},
                        {"media", "TFloatField", varDouble},
                        {"variancia", "TFloatField", varDouble},
                        {"ultimo", "TWideStringField", varOleStr},
                        {"r", "TFloatField", varDouble}};
  for (const Case& c : cases) {
    EXPECT_EQ(q->FieldByName(c.field)->ClassName(), c.cls) << c.field;
    EXPECT_EQ(VarType(q->FieldByName(c.field)->Value()), c.vt) << c.field;
  }
  EXPECT_EQ(q->FieldByName("n")->AsInteger(), 830);
  // 2.5 lies midway between 2 and 3 and goes to the even one. The result is still a double,
  // although it is a whole number.
  EXPECT_EQ(q->FieldByName("r")->AsFloat(), 2.0) << "round goes half to even";
  EXPECT_EQ(q->FieldByName("ultimo")->AsString(), "Venezuela");
}

TEST_F(Nwind, DistinctValuesComeTypedAndInOrder) {
  open("select distinct(ShipCountry) from Orders order by ShipCountry");
  // The parentheses after "distinct" do not turn the column into an untyped expression; it keeps
  // the wide string class of ShipCountry.
  EXPECT_EQ(q->Fields()->Fields(0)->ClassName(), "TWideStringField");
  EXPECT_EQ(q->Fields()->Fields(0)->AsString(), "Argentina");
  std::string previous;
  Integer n = 0;
  while (!q->Eof()) {
    std::string s = q->Fields()->Fields(0)->AsString();
    // Strictly less proves two things at once: the order is ascending and no country comes twice.
    // The first round compares against an empty string, which sorts before any name.
    EXPECT_LT(AnsiCompareText(previous, s), 0) << previous << " before " << s;
    previous = s;
    ++n;
    q->Next();
  }
  // An ascending list without repeats could still lack a country, so the number of rows is
  // compared with the engine's own count.
  EXPECT_EQ(n, static_cast<Integer>(engine().query("select distinct ShipCountry from Orders").rowCount()));
  open("select distinct(EmployeeID) from Orders order by EmployeeID");
  EXPECT_EQ(VarType(q->Fields()->Fields(0)->Value()), varInteger);
  std::vector<Integer> ids;
  for (q->First(); !q->Eof(); q->Next()) ids.push_back(q->Fields()->Fields(0)->AsInteger());
  EXPECT_EQ(ids, (std::vector<Integer>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(Nwind, NavigationVisitsEveryOrderOnceWithItsRecNo) {
  // Walks the whole table forward, then jumps about in it, checking that the record number, the
  // number of rows and the values agree with each other.
  open("select OrderID, Freight from Orders");
  EXPECT_EQ(q->RecordCount(), 830);
  EXPECT_TRUE(q->Bof());
  Integer n = 0;
  long double total = 0;
  while (!q->Eof()) {
    ++n;
    // Record numbers start at 1, so after n rows have been visited the current one must be n.
    EXPECT_EQ(q->RecNo(), n);
    total += q->FieldByName("Freight")->AsCurrency().ToExtended();
    q->Next();
  }
  EXPECT_EQ(n, 830);
  // The freight is added up row by row and compared with the engine's sum to within half a cent,
  // so a skipped or repeated row shows even if the count happens to be right.
  EXPECT_NEAR(static_cast<double>(total), scalar(engine(), "select sum(Freight) from Orders").toDouble(), 0.005);
  q->Last();
  EXPECT_EQ(q->RecNo(), 830);
  // MoveBy returns the distance really moved, with its sign: 829 steps back from record 830 lead
  // to record 1.
  EXPECT_EQ(q->MoveBy(-829), -829);
  EXPECT_EQ(q->RecNo(), 1);
  q->SetRecNo(415);
  Integer at415 = q->FieldByName("OrderID")->AsInteger();
  q->First();
  // From record 1, 414 steps lead to record 415, so both ways of moving must reach the same order.
  q->MoveBy(414);
  EXPECT_EQ(q->FieldByName("OrderID")->AsInteger(), at415);
}

TEST_F(Nwind, AnEmptyResultIsBofAndEof) {
  open("select * from Orders where 1 = 0");
  EXPECT_TRUE(q->IsEmpty());
  EXPECT_TRUE(q->Bof());
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->RecordCount(), 0);
  // The fields come from the statement's columns, not from its rows, so all 14 exist without a
  // single record.
  EXPECT_EQ(q->FieldCount(), 14) << "an empty result still has its fields";
  // Reading a field when there is no current record gives null instead of raising.
  EXPECT_TRUE(q->FieldByName("OrderID")->IsNull());
  // Moving in an empty set must be harmless, and the record number stays 0 because there is no
  // record to number.
  q->Next();
  q->Last();
  EXPECT_EQ(q->RecNo(), 0);
}

TEST_F(Nwind, LocateOnOneAndSeveralFields) {
  open("select * from Orders");
  // The expected order comes from the engine. Both statements read without an "order by", and the
  // first match of each is compared.
  native::QueryResult expected =
      engine().query("select OrderID from Orders where CustomerID = 'VINET' and EmployeeID = 5");
  ASSERT_GE(expected.rowCount(), 1u);
  // The field names are separated by semicolons, and the array holds one value for each name, in
  // the same order.
  ASSERT_TRUE(q->Locate("CustomerID;EmployeeID", VarArrayOf({"VINET", 5}), {}));
  EXPECT_EQ(q->FieldByName("OrderID")->AsInteger(), expected.at(0, 0).integerValue());
  q->First();
  // Text matches exactly unless told otherwise: "vinet" fails here and succeeds on the next line
  // with loCaseInsensitive alone.
  EXPECT_FALSE(q->Locate("CustomerID;EmployeeID", VarArrayOf({"vinet", 5}), {}));
  EXPECT_TRUE(q->Locate("CustomerID;EmployeeID", VarArrayOf({"vinet", 5}), {loCaseInsensitive}));
  // A double is searched for in a money column, so the comparison must treat 32.38 and its scaled
  // form 323800 as equal.
  ASSERT_TRUE(q->Locate("Freight", 32.38, {}));
  EXPECT_EQ(q->FieldByName("Freight")->AsString(), "32.38");
  ASSERT_TRUE(q->Locate("ShipName", "Wellington", {loPartialKey}));
  // With loPartialKey the key only has to be a prefix; rfind at position 0 asks whether the text
  // begins with it.
  EXPECT_EQ(q->FieldByName("ShipName")->AsString().rfind("Wellington", 0), 0u);
  ASSERT_TRUE(q->Locate("OrderDate", VarFromDateTime(EncodeDate(1994, 8, 4)), {}));
  EXPECT_EQ(q->FieldByName("OrderID")->AsInteger(), 10248);
}

TEST_F(Nwind, LookupReadsAnotherOrderWithoutMoving) {
  open("select * from Orders");
  // Starts away from the first record, so a lookup that moved the cursor and did not put it back
  // would be noticed below.
  q->SetRecNo(10);
  Integer here = q->FieldByName("OrderID")->AsInteger();
  // Several result fields come back as one variant array, in the order they are named: index 0 is
  // the customer and index 1 the city.
  Variant v = q->Lookup("OrderID", 10248, "CustomerID;ShipCity");
  EXPECT_EQ(v[0].AsString(), "VINET");
  EXPECT_EQ(v[1].AsString(), "Reims");
  EXPECT_EQ(q->FieldByName("OrderID")->AsInteger(), here);
  // A key that no record holds gives null rather than an error.
  EXPECT_TRUE(q->Lookup("OrderID", 1, "CustomerID").IsNull());
}

TEST_F(Nwind, FilterSelectsWhatTheSameConditionSelectsInSql) {
  open("select * from Orders");
  struct Case {
    const char* filter;
    TFilterOptions options;
    const char* where;
  };
  // Each pair states one condition in two dialects. The filter uses % as its wildcard where the
  // SQL here uses *. A quoted filter date is read day first under the fixture's settings, so
  // '01/02/1995' is 1 February, which the SQL writes month first as #2/1/1995#.
  const Case cases[] = {
      {"ShipCountry = 'Brazil' AND Freight > 100", {}, "ShipCountry = 'Brazil' and Freight > 100"},
      {"ShipCountry = 'brazil'", {foCaseInsensitive}, "ShipCountry = 'Brazil'"},
      {"ShipRegion IS NULL OR ShipCountry = 'UK'", {}, "ShipRegion is null or ShipCountry = 'UK'"},
      {"ShipCity LIKE 'S%' AND NOT (EmployeeID IN (1, 2, 3))", {}, "ShipCity like 'S*' and not EmployeeID in (1,2,3)"},
      {"OrderDate >= '01/01/1995' AND OrderDate < '01/02/1995'", {}, "OrderDate >= #1/1/1995# and OrderDate < #2/1/1995#"},
      {"Freight BETWEEN 10 AND 20", {}, "Freight between 10 and 20"},
  };
  for (const Case& c : cases) {
    // The old filter is switched off before the options and the text change; otherwise the old
    // text would be applied for a moment with the new options.
    q->SetFiltered(false);
    q->SetFilterOptions(c.options);
    q->SetFilter(c.filter);
    q->SetFiltered(true);
    int64_t expected = scalar(engine(), std::string("select count(*) from Orders where ") + c.where).integerValue();
    // Without this check a condition that selects nothing on both sides would count as agreement.
    EXPECT_GT(expected, 0) << c.where;
    EXPECT_EQ(q->RecordCount(), expected) << c.filter;
  }
}

TEST_F(Nwind, ParametersBindByNameAndChangingSqlClosesTheQuery) {
  q->SQL()->SetText("select OrderID from Orders where CustomerID = :cust and EmployeeID = :emp order by OrderID");
  // Setting the text is enough to build the parameter list; the query has not been opened yet.
  ASSERT_EQ(q->Parameters()->Count(), 2);
  EXPECT_EQ(q->Parameters()->Items(0)->Name(), "cust");
  q->Parameters()->ParamByName("cust")->SetValue("VINET");
  // Written in capitals on purpose of the check: the statement names it :emp, and the search
  // ignores case.
  q->Parameters()->ParamByName("EMP")->SetValue(5);
  q->Open();
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("OrderID")->AsInteger(), 10248);
  q->Close();
  // Names and values are given together, matched by position. The query is closed here, and the
  // next opening must use the new values.
  q->Parameters()->SetParamValues("cust;emp", VarArrayOf({"VINET", 2}));
  q->Open();
  EXPECT_EQ(q->RecordCount(),
            scalar(engine(), "select count(*) from Orders where CustomerID = 'VINET' and EmployeeID = 2").integerValue());
  EXPECT_GT(q->RecordCount(), 0);
  // Order 10248 belongs to employee 5. Its absence, together with a result that is not empty,
  // shows that the rows were read again with employee 2.
  EXPECT_FALSE(q->Locate("OrderID", 10248, {}));
  // Adding an empty line still counts as a change of the text, although it leaves the statement's
  // meaning alone.
  q->SQL()->Add("");
  EXPECT_FALSE(q->Active()) << "changing SQL closes the query";
  EXPECT_EQ(q->Parameters()->ParamByName("cust")->Value().AsString(), "VINET") << "values survive a new parse";
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { q->Parameters()->ParamByName("nope"); }), "Q: Parameter 'nope' not found");
}

// A query reads its text for parameters once, when it changes, and runs that reading: each
// text in turn must run as written, with the parameters it names, and a parameter removed
// after the reading must still be missed.
TEST_F(Nwind, EachSqlTextRunsAsWrittenWithTheParametersItNames) {
  // Sets a text that has one parameter, checks that the list was rebuilt to hold just that name,
  // binds the value and returns the column v. Items(0) is read only when the count is right, so a
  // wrong count is reported as a failure and not as an error from the list.
  auto run = [&](const std::string& sql, const std::string& param, const Variant& value) {
    q->Close();
    q->SQL()->SetText(sql);
    EXPECT_EQ(q->Parameters()->Count(), 1) << sql;
    if (q->Parameters()->Count() == 1) EXPECT_EQ(q->Parameters()->Items(0)->Name(), param) << sql;
    q->Parameters()->ParamByName(param)->SetValue(value);
    q->Open();
    return q->FieldByName("v")->AsInteger();
  };
  EXPECT_EQ(run("select :a as v", "a", 1), 1);
  EXPECT_EQ(run("select :a + 10 as v", "a", 2), 12) << "same names, another text";
  EXPECT_EQ(run("select :b * 3 as v", "b", 3), 9);
  // The text now names only b, so the parameter of the earlier text must be gone from the list.
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { q->Parameters()->ParamByName("a"); }), "Q: Parameter 'a' not found");
  EXPECT_EQ(run("select :a as v", "a", 4), 4) << "a text run before, read again";
  // The same text, the same statement run again (Close and Open), after the parameter
  // list changed under it.
  q->Close();
  // The text does not change here, so nothing makes the query read it again. Opening must still
  // notice that the list lacks "a" instead of running with the value 4 bound before.
  q->Parameters()->Clear();
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { q->Open(); }), "Q: Parameter 'a' not found");
  EXPECT_FALSE(q->Active());
  // The statement says :a and the parameter is called "A"; they must be paired without regard to
  // case, and the value 5 must arrive.
  q->Parameters()->CreateParameter("A", ftInteger, pdInput, 0, 5);
  q->Open();
  EXPECT_EQ(q->FieldByName("v")->AsInteger(), 5);
  // A text changed while its list is held in an update is run as it stands.
  q->Close();
  // Inside an update the list holds back its change notice. The opening must still run the new
  // text, and a keeps the value 5, so the result is 5 - 1 = 4.
  q->SQL()->BeginUpdate();
  q->SQL()->SetText("select :a - 1 as v");
  q->Open();
  EXPECT_EQ(q->FieldByName("v")->AsInteger(), 4);
  // The delayed notice arrives now and closes the query, although the query already ran this very
  // text.
  q->SQL()->EndUpdate();
  EXPECT_FALSE(q->Active()) << "the change closes the query once the update ends";
}

TEST_F(Nwind, FieldNamesOfAClosedQueryComeFromTheStatement) {
  q->SQL()->SetText("select * from Shippers");
  TStringList names;
  // Asked for while the query is closed, the names have to come from the statement, and finding
  // them must not leave the query open.
  q->GetFieldNames(&names);
  EXPECT_EQ(names.CommaText(), "ShipperID,CompanyName,Phone");
  EXPECT_FALSE(q->Active());
  q->Open();
  // The same list is passed again and the expected text is unchanged, so the call replaces what
  // the list held instead of adding to it.
  q->GetFieldNames(&names);
  EXPECT_EQ(names.CommaText(), "ShipperID,CompanyName,Phone");
}

TEST_F(Nwind, ChangesToTheReadOnlyFileAreRefusedAndNothingChanges) {
  open("select * from Orders where OrderID = 10248");
  // The data set lets an edit begin: that the file is read-only shows only when the post tries to
  // write.
  ASSERT_TRUE(q->CanModify());
  std::vector<std::string> journal;
  TEventJournal events(&journal);
  events.Attach(q.get());
  q->Edit();
  q->FieldByName("ShipCity")->SetAsString("Elsewhere");
  std::string message = RaisedMessage<EADOError>([&] { q->Post(); });
  EXPECT_NE(message.find("read-only"), std::string::npos) << message;
  EXPECT_EQ(message.rfind("Q: ", 0), 0u) << message;
  EXPECT_EQ(q->State(), dsBrowse) << "the refused edit is cancelled";
  EXPECT_EQ(q->FieldByName("ShipCity")->AsString(), "Reims");
  // The post never completes, so there is no "AfterPost"; the cancel pair right after "BeforePost"
  // shows that the data set itself threw the edit away.
  EXPECT_EQ(journal, (Journal{"BeforeEdit", "AfterEdit", "BeforePost", "BeforeCancel", "AfterCancel"}))
      << Joined(journal);
  EXPECT_FALSE(RaisedMessage<EADOError>([&] { q->Delete(); }).empty());
  EXPECT_EQ(q->RecordCount(), 1);
  q->Append();
  // Only one field is filled in, yet the message must speak of the read-only file, so no complaint
  // about a missing value may come first.
  q->FieldByName("CustomerID")->SetAsString("NEWCO");
  message = RaisedMessage<EDatabaseError>([&] { q->Post(); });
  EXPECT_NE(message.find("read-only"), std::string::npos) << message;
  EXPECT_EQ(q->State(), dsBrowse);
  // The appended record must vanish along with the refused post, leaving the one order the
  // statement selected.
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_FALSE(RaisedMessage<EADOError>([&] { q->SQL()->SetText("delete from Orders"); q->ExecSQL(); }).empty());
  // The last two checks ask the engine and not the data set, whose rows could look right even if
  // the file had changed.
  EXPECT_EQ(scalar(engine(), "select count(*) from Orders").integerValue(), 830);
  EXPECT_EQ(scalar(engine(), "select ShipCity from Orders where OrderID = 10248").bytes(), "Reims");
}

TEST_F(Nwind, BadStatementsRaiseTheEnginesMessageAndLeaveTheQueryClosed) {
  struct Case {
    const char* sql;
    const char* mentions;
  };
  // One statement with bad syntax, one with an unknown table and one with an unknown column. Each
  // message must start with the query's name and quote the word at fault.
  for (Case c : {Case{"selec * from Orders", "selec"}, Case{"select * from Nope", "Nope"},
                 Case{"select NoSuchColumn from Orders", "NoSuchColumn"}}) {
    q->SQL()->SetText(c.sql);
    std::string message = RaisedMessage<EADOError>([&] { q->Open(); });
    EXPECT_EQ(message.rfind("Q: ", 0), 0u) << c.sql << ": " << message;
    EXPECT_NE(message.find(c.mentions), std::string::npos) << c.sql << ": " << message;
    EXPECT_FALSE(q->Active());
  }
  // The same query must still work after three failed openings.
  open("select * from Orders");
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { q->FieldByName("Nope"); }), "Q: Field 'Nope' not found");
}

TEST_F(Nwind, TheConnectionListsTablesAndColumns) {
  TStringList tables;
  con_->GetTableNames(&tables);
  EXPECT_EQ(tables.Count(), 9);
  EXPECT_GE(tables.IndexOf("Orders"), 0);
  TStringList columns;
  // Columns are listed in the table's own order, which the comma text compares along with the
  // names.
  con_->GetFieldNames("Shippers", &columns);
  EXPECT_EQ(columns.CommaText(), "ShipperID,CompanyName,Phone");
  EXPECT_TRUE(con_->IsReadOnlyFile());
}

TEST_F(Nwind, MasterSourceDrivesTheDetailsParameters) {
  TADOQuery master(nullptr);
  master.SetConnection(con_);
  // The "order by" matters: ALFKI comes first although the list names VINET first, and the checks
  // below rely on that order.
  master.SQL()->SetText("select CustomerID from Customers where CustomerID in ('VINET', 'ALFKI') order by CustomerID");
  TDataSource source(nullptr);
  source.SetDataSet(&master);
  // The parameter has the name of a master field. That is the whole link between the two queries:
  // its value is taken from the master's current record.
  q->SQL()->SetText("select OrderID from Orders where CustomerID = :CustomerID");
  q->SetDataSource(&source);
  // The master opens first, so that there is a current customer to supply the value when the
  // detail query opens.
  master.Open();
  q->Open();
  auto count = [&](const char* customer) {
    return static_cast<Integer>(
        scalar(engine(), std::string("select count(*) from Orders where CustomerID = '") + customer + "'").integerValue());
  };
  EXPECT_EQ(master.FieldByName("CustomerID")->AsString(), "ALFKI");
  EXPECT_EQ(q->RecordCount(), count("ALFKI"));
  // Moving the master is all the test does; the detail query has to run again by itself and must
  // still be open afterwards.
  master.Next();
  EXPECT_EQ(q->RecordCount(), count("VINET"));
  EXPECT_TRUE(q->Active());
}

TEST_F(Nwind, DriveLetterPathsReachTheSameFile) {
  std::string path = DataFilePath("nwind.mdb");
  // Wine maps drive Z: to the root of the host's file system, so a path such as /a/nwind.mdb
  // becomes Z:\a\nwind.mdb and must open the same file.
  std::string dos = "Z:" + path;
  for (char& ch : dos)
    if (ch == '/') ch = '\\';
  TADOConnection con(nullptr);
  con.SetConnectionString("Provider=TestProvider;Data Source=\"" + dos + "\"");
  con.Open();
  EXPECT_TRUE(con.Connected());
  TStringList tables;
  con.GetTableNames(&tables);
  EXPECT_EQ(tables.Count(), 9);
}

// --- Connections and bad files.

TEST(ADOConnection, ConnectionStringSettingsAreReadWithoutRegardToCase) {
  struct Case {
    const char* cs;
    const char* key;
    const char* value;
  };
  // The second case has blanks around the name and after the value, which are dropped, while the
  // semicolon inside the single quotes belongs to the path. A setting that is not there reads as
  // an empty string.
  const Case cases[] = {
      {"Provider=P;Data Source=C:\\a\\b.mdb;Persist Security Info=False", "data source", "C:\\a\\b.mdb"},
      {"Provider=P; Data Source = 'C:\\x;y.mdb' ;Mode=Read", "Data Source", "C:\\x;y.mdb"},
      {"Data Source=\"/tmp/a b.db\"", "DATA SOURCE", "/tmp/a b.db"},
      {"Provider=P", "Data Source", ""},
      {"Provider=P;Data Source=x", "Provider", "P"},
  };
  for (const Case& c : cases) EXPECT_EQ(ConnectionStringValue(c.cs, c.key), c.value) << c.cs;
  TADOConnection con(nullptr);
  con.SetConnectionString("Data Source=x.db;Mode=Read");
  EXPECT_EQ(con.Provider(), "");
  // There is no Provider yet, so it is put in front; the second call finds one and replaces it,
  // leaving the other settings in place.
  con.SetProvider("Other");
  EXPECT_EQ(con.ConnectionString(), "Provider=Other;Data Source=x.db;Mode=Read");
  con.SetProvider("Third");
  EXPECT_EQ(con.ConnectionString(), "Provider=Third;Data Source=x.db;Mode=Read");
}

// Values quoted as connection strings quote them read back whole, whatever they hold; the
// Provider can be replaced without cutting a quoted value that holds ';'.
TEST(ADOConnection, QuotedValuesReadBackWhole) {
  struct Case {
    const char* value;
    const char* written;
  };
  // A value is quoted when it holds a semicolon or a quote or begins with a blank. Double quotes
  // are used unless the value itself holds one, in which case single quotes are. With both kinds
  // inside, the double quotes stay and the inner one is written twice: x'y";z.db becomes
  // "x'y"";z.db".
  const Case cases[] = {
      {"C:\\dados\\casas.db", "C:\\dados\\casas.db"},
      {"a;b.db", "\"a;b.db\""},
      {"o\"nome.db", "'o\"nome.db'"},
      {"d'agua.db", "\"d'agua.db\""},
      {"x'y\";z.db", "\"x'y\"\";z.db\""},
      {" lead.db", "\" lead.db\""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConnectionStringQuote(c.value), c.written) << c.value;
    const std::string cs = "Provider=P;Data Source=" + ConnectionStringQuote(c.value) + ";Mode=Read";
    EXPECT_EQ(ConnectionStringValue(cs, "Data Source"), c.value) << cs;
    EXPECT_EQ(ConnectionStringValue(cs, "Mode"), "Read") << "the setting after the value is still found: " << cs;
  }
  TADOConnection con(nullptr);
  // The quoted path contains text that looks like a Provider setting. SetProvider must see that it
  // lies inside the quotes, so it adds a new setting in front and leaves the path whole.
  con.SetConnectionString("Data Source=\"a;Provider=b\";Mode=Read");
  con.SetProvider("Outro");
  EXPECT_EQ(con.ConnectionString(), "Provider=Outro;Data Source=\"a;Provider=b\";Mode=Read");
  EXPECT_EQ(ConnectionStringValue(con.ConnectionString(), "Data Source"), "a;Provider=b");
}

// A SQLite file whose name holds ';' and a quote opens through its quoted Data Source (file
// names cannot hold a double quote).
TEST(ADOConnection, OpensAFileWhoseNameHoldsASemicolonAndAQuote) {
  std::string dir = MakeTempDir();
  std::string path = dir + "\\x'y;z.db";
  {
    // The inner block ends the engine's own connection, so the file is complete and closed before
    // the ADO connection opens it.
    native::OpenOptions options;
    options.create = true;
    native::JetDatabase db(UnixPath(path), options);
    db.execute("create table t (a INTEGER)");
    db.execute("insert into t values (7)");
  }
  TADOConnection con(nullptr);
  con.SetConnectionString("Provider=P;Data Source=" + ConnectionStringQuote(path) + ";Mode=Share Deny None");
  con.Open();
  TStringList tables;
  con.GetTableNames(&tables);
  EXPECT_EQ(tables.Count(), 1);
  // Closed before the folder is removed, because Windows does not normally delete a file that is
  // still open.
  con.Close();
  RemoveTree(dir);
}

TEST(ADOConnection, OpeningFiresItsEventsAndClosingClosesItsDataSets) {
  // Derived from TObject so that its methods can serve as event handlers. Declared before the
  // connection, it is destroyed after it and still exists when the connection goes away.
  struct Handler : TObject {
    Journal journal;
    TADOConnection* con = nullptr;
    // The entry includes the connection's state at that moment: "off" before connecting and "on"
    // after it, which shows on which side of the actual opening each event fires.
    void Before(TObject*) { journal.push_back(std::string("BeforeConnect ") + (con->Connected() ? "on" : "off")); }
    void After(TObject*) { journal.push_back(std::string("AfterConnect ") + (con->Connected() ? "on" : "off")); }
    void BeforeOff(TObject*) { journal.push_back("BeforeDisconnect"); }
    void AfterOff(TObject*) { journal.push_back("AfterDisconnect"); }
  } handler;
  TADOConnection con(nullptr);
  handler.con = &con;
  con.SetBeforeConnect(TNotifyEvent(&handler, &Handler::Before));
  con.SetAfterConnect(TNotifyEvent(&handler, &Handler::After));
  con.SetBeforeDisconnect(TNotifyEvent(&handler, &Handler::BeforeOff));
  con.SetAfterDisconnect(TNotifyEvent(&handler, &Handler::AfterOff));
  con.SetConnectionString(ConnectionStringFor(DataFilePath("nwind.mdb")));
  TADOQuery q(nullptr);
  q.SetConnection(&con);
  q.SQL()->SetText("select * from Shippers");
  q.Open();  // a query opens its connection
  EXPECT_TRUE(con.Connected());
  EXPECT_EQ(con.DataSetCount(), 1);
  // Only the connection is closed; the query has to follow without being told.
  con.Close();
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(handler.journal,
            (Journal{"BeforeConnect off", "AfterConnect on", "BeforeDisconnect", "AfterDisconnect"}));
}

TEST(ADOConnection, BadDataSourcesRaiseAClearError) {
  std::string dir = MakeTempDir();
  std::string text = dir + "\\notes.mdb";
  // The name ends in .mdb but the content is plain text, so the refusal has to come from looking
  // at the content.
  WriteFile(text, "this is a text file, not a database\r\n");
  std::string empty = dir + "\\empty.mdb";
  // SQLite by itself accepts a file of no bytes as an empty database; here it has to be refused
  // like the others.
  WriteFile(empty, "");
  struct Case {
    std::string cs;
    std::string mentions;
  };
  const Case cases[] = {
      {ConnectionStringFor(dir + "\\missing.mdb"), dir + "\\missing.mdb"},
      {ConnectionStringFor(text), text},
      {ConnectionStringFor(empty), empty},
      {ConnectionStringFor(dir), dir},
      {"Provider=TestProvider", "Con: The connection string names no Data Source"},
  };
  for (const Case& c : cases) {
    // A new connection for each case, so that nothing left from one failure can affect the next.
    // The message must name the path at fault and begin with the component's name.
    TADOConnection con(nullptr);
    con.SetName("Con");
    con.SetConnectionString(c.cs);
    std::string message = RaisedMessage<EADOError>([&] { con.Open(); });
    EXPECT_NE(message.find(c.mentions), std::string::npos) << c.cs << ": " << message;
    EXPECT_EQ(message.rfind("Con: ", 0), 0u) << message;
    EXPECT_FALSE(con.Connected());
  }
  RemoveTree(dir);
}

TEST(ADOConnection, AQueryWithoutAConnectionRaises) {
  TADOQuery q(nullptr);
  q.SetName("Q");
  // The query has neither a connection nor a connection string, so the error must come before the
  // statement is looked at.
  q.SQL()->SetText("select 1");
  EXPECT_EQ(RaisedMessage<EADOError>([&] { q.Open(); }), "Q: Missing Connection or ConnectionString");
  EXPECT_FALSE(q.Active());
}

// --- A SQLite file made by each test.

namespace {

class SqliteFile : public ::testing::Test {
protected:
  void SetUp() override {
    dir = MakeTempDir();
    path = dir + "\\pessoas.db";
    {
      // This block's database object is gone before the tests start, so the fixture's connection
      // finds a finished file that no one else holds open.
      native::OpenOptions options;
      options.create = true;
      native::JetDatabase db(UnixPath(path), options);
      using native::JetType;
      using native::jetTypeDeclaration;
      db.execute("create table Pessoas (Id INTEGER PRIMARY KEY, Nome " + jetTypeDeclaration(JetType::Text, 30) +
                 " NOT NULL, Idade " + jetTypeDeclaration(JetType::Integer) + ", Comodos " +
                 jetTypeDeclaration(JetType::Byte) + ", Salario " + jetTypeDeclaration(JetType::Currency) + ", Ativo " +
                 jetTypeDeclaration(JetType::Boolean) + ", Nascido " + jetTypeDeclaration(JetType::DateTime) +
                 ", Obs " + jetTypeDeclaration(JetType::Memo) + ", Peso " + jetTypeDeclaration(JetType::Double) + ")");
      // Booleans are stored as -1 and 0, and dates as a count of days: 34550 is 4 August 1994. The
      // first row has no null, which lets a test read the kind of value of each column from it.
      db.execute("insert into Pessoas values (1, 'Ana', 30, 3, 1500.5, -1, 34550, 'nota', 60.5)");
      db.execute("insert into Pessoas values (2, 'Bruno', 45, 2, 2200, 0, 30000, null, 80)");
      db.execute("insert into Pessoas values (3, 'Carla', null, 1, null, -1, null, null, null)");
      db.execute("create table Notas (Texto " + jetTypeDeclaration(JetType::Text, 20) + ", Valor " +
                 jetTypeDeclaration(JetType::Double) + ")");
      // Two rows are equal in all their columns and the table has no key, so nothing in their
      // values tells them apart.
      db.execute("insert into Notas values ('a', 1), ('a', 1), ('b', 2)");
      db.execute("create table Dependentes (PessoaId INTEGER, Nome " + jetTypeDeclaration(JetType::Text, 30) + ")");
      db.execute("insert into Dependentes values (1, 'Rui'), (1, 'Rita'), (2, 'Sara')");
    }
    con = std::make_unique<TADOConnection>(nullptr);
    // The connection is set up but not opened; the query opens it when needed. A test can
    // therefore still change settings such as the mode first.
    con->SetConnectionString(ConnectionStringFor(path));
    q = std::make_unique<TADOQuery>(nullptr);
    q->SetName("Q");
    q->SetConnection(con.get());
  }
  void TearDown() override {
    // The query goes before the connection it uses, and both go before the folder, so that no open
    // file stands in the way of its removal.
    q.reset();
    con.reset();
    RemoveTree(dir);
  }

  void open(const std::string& sql) {
    q->Close();
    q->SQL()->SetText(sql);
    q->Open();
  }
  // What the file holds now, read by a connection of its own.
  native::Value stored(const std::string& sql) {
    // A separate connection sees only what has been committed to the file, not what a data set or
    // an open transaction still holds.
    native::JetDatabase db(UnixPath(path));
    return scalar(db, sql);
  }

  FormatGuard formats;
  std::string dir, path;
  std::unique_ptr<TADOConnection> con;
  std::unique_ptr<TADOQuery> q;
};

}  // namespace

TEST_F(SqliteFile, FieldsFollowTheDeclaredColumnTypes) {
  open("select * from Pessoas");
  struct Case {
    const char* field;
    const char* cls;
    TVarType vt;
    bool required;
  };
  // Nome is the one column required, as it is declared NOT NULL. Id is the key but not required,
  // since the file numbers new rows. The small number types have field classes of their own, yet
  // their values all arrive as varInteger.
  const Case cases[] = {
      {"Id", "TIntegerField", varInteger, false},  {"Nome", "TWideStringField", varOleStr, true},
      {"Idade", "TSmallintField", varInteger, false}, {"Comodos", "TWordField", varInteger, false},
      {"Salario", "TBCDField", varCurrency, false}, {"Ativo", "TBooleanField", varBoolean, false},
      {"Nascido", "TDateTimeField", varDate, false}, {"Obs", "TMemoField", varString, false},
      {"Peso", "TFloatField", varDouble, false},
  };
  for (const Case& c : cases) {
    TField* f = q->FieldByName(c.field);
    EXPECT_EQ(f->ClassName(), c.cls) << c.field;
    EXPECT_EQ(VarType(f->Value()), c.vt) << c.field;
    EXPECT_EQ(f->Required(), c.required) << c.field;
  }
  EXPECT_EQ(q->FieldByName("Nome")->Size(), 30);
  EXPECT_EQ(q->FieldByName("Nascido")->AsDateTime(), EncodeDate(1994, 8, 4));
}

TEST_F(SqliteFile, EditAndPostWriteTheRowAndNotifyInOrder) {
  open("select * from Pessoas");
  Journal journal;
  TEventJournal events(&journal);
  events.Attach(q.get());
  TDataSource source(nullptr);
  source.SetDataSet(q.get());
  events.AttachSource(&source);
  TJournalLink link(&journal);
  link.SetDataSource(&source);
  q->SetRecNo(2);
  // Drops the entries caused by attaching and by moving to record 2, so that the journal begins
  // with Edit.
  journal.clear();
  q->Edit();
  q->FieldByName("Nome")->SetAsString("Bruno Alves");
  // The link plays an edit control that holds text not yet given to the field: 46 reaches Idade
  // only when the post asks for it.
  link.pendingField = q->FieldByName("Idade");
  link.pendingValue = "46";
  q->Post();
  // "UpdateData" comes before "BeforePost", so the pending 46 is in the record when it is written.
  // Idade then shows up as "OnDataChange(Idade)" without a "RecordChanged(Idade)" for the link
  // that is writing it, whereas the change of Nome made by the test is reported to both.
  EXPECT_EQ(journal, (Journal{"CheckBrowseMode", "BeforeEdit", "EditingChanged(on)", "OnStateChange",
                              "RecordChanged(nil)", "OnDataChange(nil)", "AfterEdit", "RecordChanged(Nome)",
                              "OnDataChange(Nome)", "UpdateData", "OnDataChange(Idade)", "OnUpdateData",
                              "CheckBrowseMode", "BeforePost", "EditingChanged(off)", "OnStateChange",
                              "DataSetChanged", "OnDataChange(nil)", "AfterPost"}))
      << Joined(journal);
  EXPECT_EQ(stored("select Nome from Pessoas where Id = 2").bytes(), "Bruno Alves");
  EXPECT_EQ(stored("select Idade from Pessoas where Id = 2").integerValue(), 46);
  EXPECT_EQ(stored("select Salario from Pessoas where Id = 2").toDouble(), 2200.0) << "untouched columns stay";
  // A second edit of the same row finds it again.
  q->Edit();
  q->FieldByName("Salario")->SetAsFloat(2300.25);
  q->FieldByName("Ativo")->SetAsBoolean(true);
  q->Post();
  EXPECT_EQ(stored("select Salario from Pessoas where Id = 2").toDouble(), 2300.25);
  // True has to be written as -1, the form used for the rows already in the file, and not as 1.
  EXPECT_EQ(stored("select Ativo from Pessoas where Id = 2").integerValue(), -1);
}

TEST_F(SqliteFile, CancelWritesNothing) {
  open("select * from Pessoas");
  q->Edit();
  q->FieldByName("Nome")->SetAsString("Outra");
  // Both copies are checked afterwards: the record shown by the data set and the row in the file
  // must hold the old name.
  q->Cancel();
  EXPECT_EQ(q->FieldByName("Nome")->AsString(), "Ana");
  EXPECT_EQ(stored("select Nome from Pessoas where Id = 1").bytes(), "Ana");
}

TEST_F(SqliteFile, InsertedRowsGetTheNumberTheFileGives) {
  open("select * from Pessoas");
  // Id is left empty. SQLite gives a new INTEGER PRIMARY KEY one more than the largest in use,
  // here 4, and the data set must show that number after the post.
  q->Append();
  q->FieldByName("Nome")->SetAsString("Duarte");
  q->FieldByName("Nascido")->SetAsDateTime(EncodeDate(2000, 1, 31));
  q->Post();
  EXPECT_EQ(q->FieldByName("Id")->AsInteger(), 4);
  EXPECT_EQ(q->RecordCount(), 4);
  EXPECT_EQ(stored("select Nome from Pessoas where Id = 4").bytes(), "Duarte");
  EXPECT_EQ(stored("select Nascido from Pessoas where Id = 4").toDouble(), EncodeDate(2000, 1, 31));
  // The new row can be changed and deleted in turn.
  q->Edit();
  // Changing the row needs its key in the WHERE condition, so this works only if the number given
  // by the file was taken back into the record.
  q->FieldByName("Idade")->SetAsInteger(24);
  q->Post();
  EXPECT_EQ(stored("select Idade from Pessoas where Id = 4").integerValue(), 24);
  q->Delete();
  EXPECT_EQ(stored("select count(*) from Pessoas").integerValue(), 3);
}

TEST_F(SqliteFile, AMissingRequiredValueStopsThePostBeforeTheFile) {
  open("select * from Pessoas");
  q->Append();
  q->FieldByName("Idade")->SetAsInteger(9);
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { q->Post(); }), "Field 'Nome' must have a value");
  // A missing value leaves the insert open so that it can be completed, unlike a refusal by the
  // file, which cancels the change.
  EXPECT_EQ(q->State(), dsInsert);
  EXPECT_EQ(stored("select count(*) from Pessoas").integerValue(), 3);
}

TEST_F(SqliteFile, DeleteRemovesTheRowFromTheFile) {
  open("select * from Pessoas");
  q->SetRecNo(2);
  q->Delete();
  // After the delete, the row that followed moves into the freed position and becomes the current
  // one.
  EXPECT_EQ(q->FieldByName("Nome")->AsString(), "Carla");
  EXPECT_EQ(stored("select count(*) from Pessoas where Id = 2").integerValue(), 0);
  EXPECT_EQ(stored("select count(*) from Pessoas").integerValue(), 2);
}

TEST_F(SqliteFile, ATableWithoutKeyChangesOnlyOneOfTwoEqualRows) {
  open("select * from Notas");
  q->Edit();
  // From ('a', 1), ('a', 1), ('b', 2), this must give ('a', 5), ('a', 1), ('b', 2). A condition on
  // the old values alone fits both of the first rows and would change the two together.
  q->FieldByName("Valor")->SetAsFloat(5);
  q->Post();
  EXPECT_EQ(stored("select count(*) from Notas where Texto = 'a' and Valor = 1").integerValue(), 1);
  EXPECT_EQ(stored("select count(*) from Notas where Texto = 'a' and Valor = 5").integerValue(), 1);
  q->Next();
  // Now on the second row, the one still holding 1; deleting it must leave ('a', 5) and ('b', 2).
  q->Delete();
  EXPECT_EQ(stored("select count(*) from Notas").integerValue(), 2);
  EXPECT_EQ(stored("select count(*) from Notas where Texto = 'a' and Valor = 1").integerValue(), 0);
}

TEST_F(SqliteFile, ComputedJoinedAndReadOnlyQueriesCannotBeModified) {
  struct Case {
    const char* sql;
    TADOLockType lock;
  };
  // The first three statements have rows or columns that do not stand for one table's row as it
  // is: a count, a join, and a single computed column, which is enough to lock the whole query.
  // The last could be edited but for its lock type.
  for (Case c : {Case{"select count(*) as n from Pessoas", ltOptimistic},
                 Case{"select p.Nome, d.Nome as Dep from Pessoas p, Dependentes d where p.Id = d.PessoaId", ltOptimistic},
                 Case{"select Nome, Idade * 2 as Dobro from Pessoas", ltOptimistic},
                 Case{"select * from Pessoas", ltReadOnly}}) {
    q->Close();
    // Set while the query is closed, so that the opening takes it into account.
    q->SetLockType(c.lock);
    q->SQL()->SetText(c.sql);
    q->Open();
    EXPECT_FALSE(q->CanModify()) << c.sql;
    EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { q->Edit(); }), "Q: Cannot modify a read-only dataset") << c.sql;
  }
}

TEST_F(SqliteFile, AFileOpenedForReadingRefusesAndCancelsTheEdit) {
  // Must come before the first open, since that is when the connection opens the file with this
  // mode.
  con->SetMode(cmRead);
  open("select * from Pessoas");
  q->Edit();
  q->FieldByName("Nome")->SetAsString("X");
  // The edit starts normally and is refused only when the post writes; afterwards the record is
  // back to its old values and in browse state.
  std::string message = RaisedMessage<EADOError>([&] { q->Post(); });
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(q->State(), dsBrowse);
  EXPECT_EQ(q->FieldByName("Nome")->AsString(), "Ana");
  EXPECT_EQ(stored("select Nome from Pessoas where Id = 1").bytes(), "Ana");
}

TEST_F(SqliteFile, ExecSqlReportsTheRowsItChanged) {
  q->SQL()->SetText("update Pessoas set Idade = :idade where Ativo = :ativo");
  q->Parameters()->ParamByName("idade")->SetValue(50);
  // The file holds true as -1, so the bound value has to be converted the same way to match rows 1
  // and 3, which gives the count of 2.
  q->Parameters()->ParamByName("ativo")->SetValue(true);
  EXPECT_EQ(q->ExecSQL(), 2);
  EXPECT_EQ(q->RowsAffected(), 2);
  EXPECT_EQ(stored("select count(*) from Pessoas where Idade = 50").integerValue(), 2);
  q->SQL()->SetText("update Pessoas set Idade = 1 where Id = 99");
  // A condition that fits no row is not an error; the count is simply 0.
  EXPECT_EQ(q->ExecSQL(), 0);
  q->SQL()->SetText("delete from Pessoas where Id = 3");
  // A delete has no result set, so opening it must raise; such statements go through ExecSQL.
  EXPECT_EQ(RaisedMessage<EADOError>([&] { q->Open(); }), "Q: CommandText does not return a result set");
}

TEST_F(SqliteFile, RolledBackChangesAreGone) {
  con->Open();
  con->BeginTrans();
  EXPECT_TRUE(con->InTransaction());
  con->Execute("update Pessoas set Nome = 'Zé' where Id = 1");
  con->RollbackTrans();
  EXPECT_FALSE(con->InTransaction());
  // Read through another connection, so this shows what reached the file. The second round makes
  // the same change and commits it, which proves that the statement itself works.
  EXPECT_EQ(stored("select Nome from Pessoas where Id = 1").bytes(), "Ana");
  con->BeginTrans();
  con->Execute("update Pessoas set Nome = 'Zé' where Id = 1");
  con->CommitTrans();
  EXPECT_EQ(stored("select Nome from Pessoas where Id = 1").bytes(), "Zé");
}

TEST_F(SqliteFile, RefreshShowsWhatOthersWroteAndKeepsThePosition) {
  open("select * from Pessoas");
  q->SetRecNo(2);
  {
    native::JetDatabase other(UnixPath(path));
    other.execute("update Pessoas set Nome = 'Bruna' where Id = 2");
    other.execute("insert into Pessoas (Id, Nome) values (9, 'Nova')");
  }
  // The data set works on the rows it read when it opened, so a change made elsewhere stays unseen
  // until the refresh.
  EXPECT_EQ(q->FieldByName("Nome")->AsString(), "Bruno");
  q->Refresh();
  // The new row has Id 9 and comes after the others, so the second record is still the same
  // person.
  EXPECT_EQ(q->RecNo(), 2);
  EXPECT_EQ(q->FieldByName("Nome")->AsString(), "Bruna");
  EXPECT_EQ(q->RecordCount(), 4);
  // Rows read again can still be written.
  q->Edit();
  q->FieldByName("Idade")->SetAsInteger(20);
  q->Post();
  EXPECT_EQ(stored("select Idade from Pessoas where Id = 2").integerValue(), 20);
}

// An INTEGER column is kept in 64 bits by SQLite: once it holds a larger value, a query over it
// makes a Largeint field (whichever row holds the value) that reads and writes such values.
TEST_F(SqliteFile, AnIntegerColumnHoldingAValuePast32BitsIsALargeintField) {
  open("select * from Dependentes");
  EXPECT_EQ(q->FieldByName("PessoaId")->ClassName(), "TIntegerField");
  {
    native::JetDatabase other(UnixPath(path));
    // 5416418842 exceeds 2147483647, the largest 32-bit integer. It goes into the fourth of five
    // rows, so looking only at the first or the last row would miss it.
    other.execute("insert into Dependentes values (5416418842, 'Grande'), (3, 'Tom')");
  }
  open("select * from Dependentes");
  TField* id = q->FieldByName("PessoaId");
  EXPECT_EQ(id->ClassName(), "TLargeintField");
  EXPECT_EQ(id->AsLargeInt(), 1);
  q->Last();
  EXPECT_EQ(id->AsLargeInt(), 3);
  q->Prior();
  EXPECT_EQ(id->AsString(), "5416418842");
  q->Edit();
  // A negative value also outside 32 bits; it must be written in full, and the count of 5
  // afterwards shows that the row was changed and not added.
  id->SetAsLargeInt(-6000000000LL);
  q->Post();
  EXPECT_EQ(stored("select PessoaId from Dependentes where Nome = 'Grande'").integerValue(), -6000000000LL);
  EXPECT_EQ(stored("select count(*) from Dependentes").integerValue(), 5);
}

TEST_F(SqliteFile, ATableDataSetReadsAndWritesItsTable) {
  TADOTable table(nullptr);
  table.SetConnection(con.get());
  table.SetTableName("Dependentes");
  table.Open();
  EXPECT_EQ(table.RecordCount(), 3);
  table.Edit();
  // The table opens on its first row, Rui, with no statement from the test; the data set has to
  // form the reading and the update from the table's name.
  table.FieldByName("Nome")->SetAsString("Rosa");
  table.Post();
  EXPECT_EQ(stored("select count(*) from Dependentes where Nome = 'Rosa'").integerValue(), 1);
  table.Close();
  // Set between Close and Open, so it applies to the new opening.
  table.SetReadOnly(true);
  table.Open();
  EXPECT_FALSE(table.CanModify());
}

// Text outside cp1252 (emoji, CJK) in a file: what a field shows, written back into a literal,
// selects exactly the rows holding it, and such a row is found again to be changed.
TEST_F(SqliteFile, TextOutsideCp1252SelectsItsRowsWhenWrittenBack) {
  {
    native::JetDatabase db(UnixPath(path));
    // char() makes the characters inside SQLite, as another program would have stored them.
    db.execute("insert into Notas values (char(128512) || ' feliz', 3), (char(128512) || ' feliz', 3), "
               "(char(128512) || ' feliz', 3), (char(128513) || ' feliz', 4), (char(21271, 20140), 5)");
  }
  // The condition leaves out the fixture's rows, whose values are 1 and 2. Three groups remain,
  // with 3, 1 and 1 rows.
  open("select Texto, count(*) as n from Notas where Valor >= 3 group by Texto");
  ASSERT_EQ(q->RecordCount(), 3) << "three different texts stay three";
  // The groups are collected first, because the loop below opens other statements on the same
  // query and would lose its place.
  std::vector<std::pair<std::string, Integer>> groups;
  for (q->First(); !q->Eof(); q->Next())
    groups.emplace_back(q->FieldByName("Texto")->AsString(), q->FieldByName("n")->AsInteger());
  for (const auto& [text, count] : groups) {
    // A question mark is what a lossy conversion puts in place of a character it cannot represent;
    // two different emoji would then become the same text.
    EXPECT_EQ(text.find('?'), std::string::npos) << text;
    open("select count(*) as n from Notas where Texto = '" + text + "'");
    EXPECT_EQ(q->FieldByName("n")->AsInteger(), count) << text;
  }
  // A row of a table without a key is found by all its values, the emoji included.
  open("select * from Notas where Valor = 4");
  ASSERT_EQ(q->RecordCount(), 1);
  q->Edit();
  // Finding the row compares its text as well, so the emoji must go back to the file exactly as it
  // was stored.
  q->FieldByName("Valor")->SetAsFloat(40);
  q->Post();
  EXPECT_EQ(stored("select count(*) from Notas where Valor = 40 and Texto = char(128513) || ' feliz'"),
            native::Value::integer(1));
}

// --- Queries after the table under them changed: what a data set learns of its table (required
// columns, the key that finds a row again) is the table's shape at the time it opens.

namespace {

std::vector<std::string> columnNames(TADOConnection& con, const std::string& table) {
  TStringList list;
  con.GetFieldNames(table, &list);
  std::vector<std::string> names;
  for (Integer i = 0; i < list.Count(); ++i) names.push_back(list.Strings(i));
  return names;
}

}  // namespace

// The key moves from Id to Codigo, and Id is no longer unique: a row found again by the old key
// would change two rows.
TEST_F(SqliteFile, AQueryReadsATableCreatedAgainByThisOrAnotherConnection) {
  const char* const recreate[] = {
      "drop table Pessoas",
      "create table Pessoas (Id INTEGER, Codigo INTEGER PRIMARY KEY, Nome TEXT(30), Idade SMALLINT NOT NULL)",
      "insert into Pessoas values (1, 10, 'Ana', 30), (1, 20, 'Bia', 40)",
  };
  // The table is changed once through the query's own connection and once behind its back; in both
  // rounds the old shape must not be used again.
  for (bool sameConnection : {true, false}) {
    SCOPED_TRACE(sameConnection ? "changed through the query's connection" : "changed through another connection");
    open("select * from Pessoas");
    // These two checks confirm the starting shape in each round; the new table reverses them, with
    // Nome optional and Idade required.
    ASSERT_TRUE(q->FieldByName("Nome")->Required());
    ASSERT_FALSE(q->FieldByName("Idade")->Required());
    q->Close();
    if (sameConnection) {
      for (const char* sql : recreate) con->Execute(sql);
    } else {
      native::JetDatabase other(UnixPath(path));
      for (const char* sql : recreate) other.execute(sql);
    }
    // Asked for in lower case, although the table is called Pessoas: the name is matched without
    // regard to case.
    EXPECT_EQ(columnNames(*con, "pessoas"), (std::vector<std::string>{"Id", "Codigo", "Nome", "Idade"}));
    open("select * from Pessoas");
    EXPECT_FALSE(q->FieldByName("Nome")->Required());
    EXPECT_TRUE(q->FieldByName("Idade")->Required());
    ASSERT_TRUE(q->Locate("Codigo", 20, {}));
    q->Edit();
    q->FieldByName("Nome")->SetAsString("Eva");
    q->Post();
    // Both rows have Id 1, so an update still using Id as the key would have renamed both and the
    // count would be 2.
    EXPECT_EQ(stored("select count(*) from Pessoas where Nome = 'Eva'").integerValue(), 1);
    EXPECT_EQ(stored("select Nome from Pessoas where Codigo = 10").bytes(), "Ana");
    // Back to the fixture's shape for the next round.
    q->Close();
    // Only the columns this test looks at are made again; that is enough for the checks at the
    // start of the second round.
    con->Execute("drop table Pessoas");
    con->Execute("create table Pessoas (Id INTEGER PRIMARY KEY, Nome TEXT(30) NOT NULL, Idade SMALLINT)");
    con->Execute("insert into Pessoas values (1, 'Ana', 30)");
  }
}

TEST_F(SqliteFile, AQueryReadsARenamedColumn) {
  open("select * from Pessoas");
  ASSERT_NE(q->FindField("Nome"), nullptr);
  q->Close();
  con->Execute("alter table Pessoas rename column Nome to Apelido");
  EXPECT_EQ(columnNames(*con, "Pessoas"),
            (std::vector<std::string>{"Id", "Apelido", "Idade", "Comodos", "Salario", "Ativo", "Nascido", "Obs", "Peso"}));
  open("select Id, Apelido from Pessoas");
  // The NOT NULL rule stays with the column under its new name.
  EXPECT_TRUE(q->FieldByName("Apelido")->Required());
  q->Edit();
  q->FieldByName("Apelido")->SetAsString("Anita");
  // The statement reads only two of the columns, but Id is one of them, so the row can be found
  // and written.
  q->Post();
  EXPECT_EQ(stored("select Apelido from Pessoas where Id = 1").bytes(), "Anita");
}

// Every kind of column comes back from the file unchanged: accented and non-Latin-1 texts,
// a long memo, numbers at their limits, dates with a time, both booleans, bytes of every
// value in a picture column, and nulls in every column. MaxRecords still stops the reading.
TEST_F(SqliteFile, EveryKindOfValueReadsBackUnchanged) {
  using native::JetType;
  using native::jetTypeDeclaration;
  using native::Value;
  // The length is given because the bytes include zeros; without it the string would end before
  // the first one.
  const std::string blob("\x00\x01\x7F\x80\xFF\x00", 6);
  // The accented letter at the very end shows whether the text was cut short or its last bytes
  // were damaged.
  const std::string memo = std::string("Observação longa\r\ncom duas linhas; ") + std::string(3000, 'x') + "ç";
  {
    native::JetDatabase db(UnixPath(path));
    db.execute("create table Tipos (Id INTEGER PRIMARY KEY, Nome " + jetTypeDeclaration(JetType::Text, 40) +
               ", Curto " + jetTypeDeclaration(JetType::Integer) + ", Longo " + jetTypeDeclaration(JetType::Long) +
               ", Pequeno " + jetTypeDeclaration(JetType::Byte) + ", Valor " + jetTypeDeclaration(JetType::Currency) +
               ", Real " + jetTypeDeclaration(JetType::Double) + ", Ativo " + jetTypeDeclaration(JetType::Boolean) +
               ", Quando " + jetTypeDeclaration(JetType::DateTime) + ", Obs " + jetTypeDeclaration(JetType::Memo) +
               ", Foto " + jetTypeDeclaration(JetType::OleObject) + ")");
    const std::string insert = "insert into Tipos values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // The values are bound and not written into the text, so no quoting or number formatting comes
    // between them and the file. The integers are at the limits of their types, and the date
    // 34550.75 is 18:00 on 4 August 1994.
    db.execute(insert, {Value::integer(1), Value::text("São João – “Ção” €"), Value::integer(-32768),
                        Value::integer(2147483647), Value::integer(255), Value::real(-90071992547.4099),
                        Value::real(0.1), Value::integer(-1), Value::real(34550.75), Value::text(memo),
                        Value::blob(blob)});
    db.execute(insert, {Value::integer(2), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(),
                        Value(), Value()});
    // The smallest 32-bit integer is written as a subtraction because 2147483648 itself does not
    // fit an int. The empty text and the empty picture must come back empty and not as null.
    db.execute(insert, {Value::integer(3), Value::text(""), Value::integer(0), Value::integer(-2147483647 - 1),
                        Value::integer(0), Value::real(1234.5678), Value::real(-1.5e300), Value::integer(0),
                        Value::real(-0.5), Value::text("a"), Value::blob("")});
  }
  const Variant null = Null();
  // In the order of the rows and columns above. The money amounts are given as scaled integers:
  // -90071992547.4099 is -900719925474099, so a slip in the last decimal place is noticed.
  const std::vector<std::vector<Variant>> expected = {
      {Variant(1), Variant(std::string("São João – “Ção” €")), Variant(-32768), Variant(2147483647), Variant(255),
       Variant(Currency::FromScaled(-900719925474099LL)), Variant(0.1), Variant(true), Variant(TDateTime(34550.75)),
       Variant(memo), Variant(blob)},
      {Variant(2), null, null, null, null, null, null, null, null, null, null},
      {Variant(3), Variant(std::string()), Variant(0), Variant(-2147483647 - 1), Variant(0),
       Variant(Currency::FromScaled(12345678)), Variant(-1.5e300), Variant(false), Variant(TDateTime(-0.5)),
       Variant(std::string("a")), Variant(std::string())},
  };
  open("select * from Tipos order by Id");
  ASSERT_EQ(q->FieldCount(), 11);
  ASSERT_EQ(q->RecordCount(), 3);
  for (const std::vector<Variant>& row : expected) {
    for (Integer c = 0; c < q->FieldCount(); ++c) {
      TField* f = q->Fields()->Fields(c);
      SCOPED_TRACE(f->FieldName() + " of row " + IntToStr(q->RecNo()));
      const Variant& want = row[static_cast<size_t>(c)];
      const Variant got = f->Value();
      // Nulls are settled first, since the typed comparisons below mean nothing for them.
      if (VarIsNull(want)) {
        EXPECT_TRUE(VarIsNull(got));
        continue;
      }
      ASSERT_FALSE(VarIsNull(got));
      // Text, memo and picture are compared as bytes through AsString, because the field may hold
      // them in another string kind than the expected variant.
      if (VarType(want) == varString) {
        EXPECT_EQ(f->AsString(), want.AsString());  // byte for byte
        continue;
      }
      EXPECT_TRUE(VarSameValue(got, want)) << VarToStr(got) << " against " << VarToStr(want);
      if (VarType(want) == varDate) EXPECT_EQ(f->AsDateTime(), TDateTime(want.AsDouble()));
      if (VarType(want) == varDouble) EXPECT_EQ(f->AsFloat(), want.AsDouble());
      // Compares the scaled integers after the general comparison, so that two amounts that differ
      // by a ten-thousandth cannot pass as equal.
      if (VarType(want) == varCurrency) EXPECT_EQ(f->AsCurrency().Value, want.AsCurrency().Value);
    }
    q->Next();
  }
  EXPECT_TRUE(q->Eof());

  q->Close();
  // Applies to the next opening: two of the three rows are read, and Last must stop at the second.
  q->SetMaxRecords(2);
  q->Open();
  EXPECT_EQ(q->RecordCount(), 2);
  q->Last();
  EXPECT_EQ(q->FieldByName("Id")->AsInteger(), 2);
}

// A statement that fails after its first rows raises the engine's message and leaves the query
// closed, as one that fails at once does.
TEST_F(SqliteFile, AFailureAfterTheFirstRowsLeavesTheQueryClosed) {
  // For Id 1 and 2 the condition gives 1 and the rows come out. For Id 3 it takes abs of the
  // smallest 64-bit integer, which has no positive counterpart, so SQLite raises an overflow in
  // the middle of the reading.
  q->SQL()->SetText("select Id from Pessoas where iif(Id < 3, 1, abs(-9223372036854775807 - 1)) > 0");
  std::string message = RaisedMessage<EADOError>([&] { q->Open(); });
  EXPECT_EQ(message.rfind("Q: ", 0), 0u) << message;
  EXPECT_NE(message.find("overflow"), std::string::npos) << message;
  EXPECT_FALSE(q->Active());
  // The failed statement must leave nothing behind that hinders the next one on the same query.
  open("select Nome from Pessoas order by Id");
  EXPECT_EQ(q->RecordCount(), 3);
}

namespace {
// What a query's fetch progress handler was told, and whether it cancels at a given count.
struct FetchWatch : public TObject {
  std::vector<Integer> progress;
  std::vector<Integer> maxProgress;
  // No count of rows is -1, so by default the handler only records.
  Integer cancelAt = -1;
  void Progress(TCustomADODataSet*, Integer Progress, Integer MaxProgress, TEventStatus& EventStatus) {
    progress.push_back(Progress);
    maxProgress.push_back(MaxProgress);
    // The status is passed by reference; setting it is how the handler asks the reading to stop.
    if (Progress == cancelAt) EventStatus = esCancel;
  }
};
}  // namespace

// The fetch progress handler hears of every kFetchProgressRows rows read, counting up, as the
// query opens and as it is refreshed; the rows are all read and in order. Cancelled at a count,
// the opening fails and leaves the query closed, with no rows of the part read.
TEST_F(SqliteFile, FetchProgressCountsTheRowsReadAndCancelStopsTheOpening) {
  const Integer step = TCustomADODataSet::kFetchProgressRows;
  // The five rows beyond the last full step must cause no call of their own: if the step were 100,
  // the calls would come at 100, 200 and 300 of 305 rows.
  const Integer rows = 3 * step + 5;
  {
    native::JetDatabase db(UnixPath(path));
    db.execute("create table Muitas (N " + native::jetTypeDeclaration(native::JetType::Long) + ")");
    // One transaction around the inserts spares SQLite a commit for each row, which would make the
    // preparation slow.
    db.execute("BEGIN");
    for (Integer i = 1; i <= rows; ++i) db.execute("insert into Muitas values (?)", {native::Value::integer(i)});
    db.execute("COMMIT");
  }
  FetchWatch watch;
  q->SetOnFetchProgress(TFetchProgressEvent(&watch, &FetchWatch::Progress));
  open("select N from Muitas order by N");
  EXPECT_EQ(watch.progress, (std::vector<Integer>{step, 2 * step, 3 * step}));
  EXPECT_EQ(watch.maxProgress, (std::vector<Integer>{-1, -1, -1})) << "the total is not known while reading";
  ASSERT_EQ(q->RecordCount(), rows);
  Integer expected = 1;
  bool inOrder = true;
  // Once a value is wrong, inOrder stays false and the short-circuit stops the counting, so a
  // single check after the loop covers all the rows.
  for (q->First(); !q->Eof(); q->Next()) inOrder = inOrder && q->FieldByName("N")->AsInteger() == expected++;
  EXPECT_TRUE(inOrder);
  // Only the counts are cleared, since the refresh is judged by them alone.
  watch.progress.clear();
  q->Refresh();
  EXPECT_EQ(watch.progress, (std::vector<Integer>{step, 2 * step, 3 * step})) << "a refresh reads the rows again";

  watch.progress.clear();
  // The second call asks for the cancel, so the list must end there and lack the entry for the
  // third step.
  watch.cancelAt = 2 * step;
  q->Close();
  std::string message = RaisedMessage<EADOError>([&] { q->Open(); });
  EXPECT_NE(message.find("Operation cancelled"), std::string::npos) << message;
  EXPECT_EQ(watch.progress, (std::vector<Integer>{step, 2 * step})) << "no row is read after the cancel";
  EXPECT_FALSE(q->Active());
  // The two steps already read must be thrown away and not shown as a short result.
  EXPECT_EQ(q->RecordCount(), 0);

  // The handler would cancel at the same count again, so it is taken off before the final opening.
  q->SetOnFetchProgress(nullptr);
  open("select N from Muitas");
  EXPECT_EQ(q->RecordCount(), rows) << "the next opening reads every row";
}
