// Real Access files: nwind.mdb (Jet 3) and DateTestDatabase.mdb (Jet 4), imported whole.
#include "platform/native/JetEngine.h"
#include "NativeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

using namespace native;
using namespace nativetest;

namespace {

// Opening nwind once for the whole suite keeps the suite quick; the read-only test proves
// that nothing here can change it.
class Nwind : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. A missing file is reported as a failure by
  // dataFile, but its path still comes back and the open is still tried.
  static void SetUpTestSuite() { db_ = new JetDatabase(nwind()); }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }
  // Valid only between the suite's set-up and tear-down; outside them the pointer is null.
  static JetDatabase& db() { return *db_; }

  // Compares name, type and size position by position, so the order of the fields counts too. The
  // size is the declared length for Text and 0 for the other types in these tables.
  static void expectFields(const std::string& table,
                           const std::vector<std::tuple<std::string, JetType, int32_t>>& expected) {
    std::vector<FieldInfo> fields = db().fields(table);
    // Guards the indexing below. A failed ASSERT leaves only this helper; the calling test goes on
    // with its next table.
    ASSERT_EQ(fields.size(), expected.size()) << table;
    for (size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(fields[i].name, std::get<0>(expected[i])) << table;
      EXPECT_EQ(fields[i].type, std::get<1>(expected[i])) << table << "." << fields[i].name << " is "
                                                          << jetTypeName(fields[i].type);
      EXPECT_EQ(fields[i].size, std::get<2>(expected[i])) << table << "." << fields[i].name;
    }
  }

  static JetDatabase* db_;
};
JetDatabase* Nwind::db_ = nullptr;

}  // namespace

TEST_F(Nwind, ListsEveryUserTable) {
  EXPECT_EQ(db().kind(), DatabaseKind::Access);
  EXPECT_TRUE(db().readOnly());
  // The comparison depends on order, and the expected order is not alphabetical. The last name is
  // converted because the engine returns cp1252.
  EXPECT_EQ(db().tables(), (std::vector<std::string>{"Order Details", "Orders", "Products", "Shippers", "Categories",
                                                      "Customers", "Employees", "Suppliers", cp("Umsätze")}));
}

// An Access file lives in memory whole: a page cache setting changes nothing and is no error.
TEST_F(Nwind, APageCacheSettingIsAcceptedAndChangesNothing) {
  EXPECT_NO_THROW(db().setPageCacheKb(64 * 1024));
  EXPECT_EQ(db().tables().size(), 9u);
}

TEST_F(Nwind, FieldNamesAndJetTypes) {
  expectFields("Orders", {{"OrderID", JetType::Long, 0},          {"CustomerID", JetType::Text, 5},
                          {"EmployeeID", JetType::Long, 0},       {"OrderDate", JetType::DateTime, 0},
                          {"RequiredDate", JetType::DateTime, 0}, {"ShippedDate", JetType::DateTime, 0},
                          {"ShipVia", JetType::Long, 0},          {"Freight", JetType::Currency, 0},
                          {"ShipName", JetType::Text, 40},        {"ShipAddress", JetType::Text, 60},
                          {"ShipCity", JetType::Text, 15},        {"ShipRegion", JetType::Text, 15},
                          {"ShipPostalCode", JetType::Text, 10},  {"ShipCountry", JetType::Text, 15}});
  expectFields("Products", {{"ProductID", JetType::Long, 0},      {"ProductName", JetType::Text, 40},
                            {"SupplierID", JetType::Long, 0},     {"CategoryID", JetType::Long, 0},
                            {"QuantityPerUnit", JetType::Text, 20}, {"UnitPrice", JetType::Currency, 0},
                            {"UnitsInStock", JetType::Integer, 0}, {"UnitsOnOrder", JetType::Integer, 0},
                            {"ReorderLevel", JetType::Integer, 0}, {"Discontinued", JetType::Boolean, 0}});
  expectFields("Categories", {{"CategoryID", JetType::Long, 0}, {"CategoryName", JetType::Text, 15},
                              {"Description", JetType::Memo, 0}, {"Picture", JetType::OleObject, 0}});
  expectFields("Order Details", {{"OrderID", JetType::Long, 0}, {"ProductID", JetType::Long, 0},
                                 {"UnitPrice", JetType::Currency, 0}, {"Quantity", JetType::Integer, 0},
                                 {"Discount", JetType::Single, 0}});
  // Names match without regard to case, as Jet's do.
  EXPECT_EQ(db().fields("orders").size(), 14u);
}

TEST_F(Nwind, KeysAndAutoNumbers) {
  std::vector<FieldInfo> orders = db().fields("Orders");
  // Index 0 is OrderID and index 1 CustomerID, in the field order the previous test checks.
  EXPECT_TRUE(orders[0].primaryKey);
  EXPECT_TRUE(orders[0].autoIncrement);
  EXPECT_FALSE(orders[1].primaryKey);
  EXPECT_EQ(db().rowIdentity("Orders").columns, (std::vector<std::string>{"OrderID"}));
  // This table has a key of two columns: one order has several products, so OrderID alone would
  // not single out a row.
  RowIdentity details = db().rowIdentity("Order Details");
  EXPECT_EQ(details.columns, (std::vector<std::string>{"OrderID", "ProductID"}));
  EXPECT_FALSE(details.isRowid);
}

TEST_F(Nwind, ValuesArriveTyped) {
  QueryResult r = db().query("select * from Orders where OrderID = 10248");
  ASSERT_EQ(r.rowCount(), 1u);
  EXPECT_EQ(r.at(0, r.findColumn("OrderID")), Value::integer(10248));
  EXPECT_EQ(r.at(0, r.findColumn("CustomerID")), Value::text("VINET"));
  // Dates arrive as OLE dates, whole days counted from 30 December 1899, with the time of day as
  // the fraction.
  EXPECT_EQ(r.at(0, r.findColumn("OrderDate")), Value::real(34550));  // 4 Aug 1994
  EXPECT_EQ(r.at(0, r.findColumn("Freight")), Value::real(32.38));
  EXPECT_TRUE(r.at(0, r.findColumn("ShipRegion")).isNull());
  // The value itself is a plain real; only the column's type still tells that it is Currency.
  EXPECT_EQ(r.columns[static_cast<size_t>(r.findColumn("Freight"))].type, JetType::Currency);

  // Discount is a Single. Widening the Single nearest to 0.15 straight to a double would give
  // about 0.150000006, while the value expected here is the double 0.15.
  EXPECT_EQ(scalar(db(), "select Discount from [Order Details] where OrderID = 10250 and ProductID = 51"), Value::real(0.15));
  EXPECT_EQ(scalar(db(), "select count(*) from Products where Discontinued = True"), Value::integer(8));
  // Jet's True is -1, not 1. The comparison with True in the query above has to agree with that
  // stored form.
  EXPECT_EQ(scalar(db(), "select Discontinued from Products where ProductID = 5"), Value::integer(-1));
  Value picture = scalar(db(), "select Picture from Categories where CategoryID = 1");
  EXPECT_EQ(picture.kind(), Value::Kind::Blob);
  EXPECT_GT(picture.bytes().size(), 1000u);
  Value notes = scalar(db(), "select Notes from Employees where EmployeeID = 1");
  // rfind with start position 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(notes.bytes().rfind("Education includes a BA", 0), 0u);
}

TEST_F(Nwind, AccentedTextArrivesInCp1252AndMatchesCp1252Literals) {
  EXPECT_EQ(scalar(db(), "select Address from Customers where CustomerID = 'ANATR'"),
            Value::text(cp("Avda. de la Constitución 2222")));
  // Count the customers of México D.F. independently, then through the engine's comparison.
  QueryResult cities = db().query("select City from Customers");
  int64_t expected = 0;
  for (const std::string& c : texts(cities))
    if (c == cp("México D.F.")) ++expected;
  // Fixing the number at 5 keeps the next check from passing with zero on both sides.
  EXPECT_EQ(expected, 5);
  // The literal differs in case from the stored text, the accented É included, so the engine must
  // fold case beyond ASCII to find all five.
  EXPECT_EQ(scalar(db(), cp("select count(*) from Customers where City = 'MÉXICO d.f.'")), Value::integer(expected));
  EXPECT_EQ(scalar(db(), cp("select count(*) from [Umsätze]")), Value::integer(830));
}

TEST_F(Nwind, VarianceCountAndMeanOfFreightMatchAnIndependentComputation) {
  QueryResult all = db().query("select Freight, ShipCountry from Orders");
  // Works out the population variance (divided by n, not n - 1), the count and the mean in two
  // passes, in long double to keep rounding below the tolerance used later. An empty country takes
  // all rows; null freights are left out, as the SQL aggregates do. The country must match at
  // least one row, or the divisions are by zero.
  auto moments = [&](const std::string& country) {
    std::vector<long double> xs;
    for (size_t i = 0; i < all.rowCount(); ++i)
      if (country.empty() || text::compareText(text::cp1252ToUtf8(all.at(i, 1).bytes()), country) == 0)
        if (!all.at(i, 0).isNull()) xs.push_back(all.at(i, 0).toDouble());
    long double sum = 0;
    for (long double x : xs) sum += x;
    long double mean = sum / xs.size();
    long double ss = 0;
    for (long double x : xs) ss += (x - mean) * (x - mean);
    return std::make_tuple(static_cast<double>(ss / xs.size()), static_cast<int64_t>(xs.size()), static_cast<double>(mean));
  };
  // The empty string stands for no filter. The lower-case "germany" makes both sides, the helper
  // and the SQL comparison, ignore case.
  for (std::string country : {"", "Brazil", "germany"}) {
    auto [varp, count, mean] = moments(country);
    // The query already has where (1=1), so the condition can be added with "and" or left out
    // altogether.
    std::string where = country.empty() ? "" : " and ShipCountry = '" + country + "'";
    QueryResult r = db().query("select varp(Freight) as variancia, count(Freight) as qtde, avg(Freight) as media from Orders "
                               "where (1=1)" + where);
    // The tolerance is relative, one part in 10^12 of the expected value, since the two sides may
    // add up in a different order.
    EXPECT_NEAR(r.at(0, 0).toDouble(), varp, varp * 1e-12) << country;
    EXPECT_EQ(r.at(0, 1), Value::integer(count)) << country;
    EXPECT_NEAR(r.at(0, 2).toDouble(), mean, mean * 1e-12) << country;
    EXPECT_GT(count, 50) << country;
  }
}

TEST_F(Nwind, StrataQueriesOnARealTable) {
  // Value cuts group a text attribute, case variants merged, in ascending order.
  QueryResult cut = db().query("select ShipCountry as valor, count(*) as qtde from Orders where (1=1) group by ShipCountry");
  std::vector<std::string> countries = texts(cut, 0);
  ASSERT_EQ(countries.size(), 21u);
  EXPECT_EQ(countries.front(), "Argentina");
  EXPECT_EQ(countries.back(), "Venezuela");
  // Strictly less proves two things at once: the order is ascending and no country appears twice.
  for (size_t i = 1; i < countries.size(); ++i) EXPECT_LT(countries[i - 1], countries[i]);
  double total = 0;
  for (double q : doubles(cut, 1)) total += q;
  // The group counts add up to the number of orders, so each order fell into exactly one group.
  // Whole numbers this small are exact in a double, so plain equality will do.
  EXPECT_EQ(total, 830);
  EXPECT_EQ(cut.columns[0].type, JetType::Text);

  // The type probe: numeric attributes come back as numbers, ascending.
  QueryResult probe = db().query("select distinct(EmployeeID) from Orders where (1=1)  ORDER BY EmployeeID");
  EXPECT_EQ(probe.columns[0].type, JetType::Long);
  EXPECT_EQ(doubles(probe), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Band cuts: min, max, the band indexes and one band's variance and count.
  QueryResult all = db().query("select Freight from Orders");
  EXPECT_EQ(scalar(db(), "Select MIN(Freight) as Minimo from Orders where (1=1) ").toDouble(), 0.02);
  EXPECT_EQ(scalar(db(), "Select MAX(Freight) as Maximo  from Orders where (1=1) ").toDouble(), 1007.64);
  // The constants come from the two values above: 0.02 is the minimum and (1007.64 - 0.02) / 10 =
  // 100.762 the width of a band. A freight of 32.38 gives about 0.32 and so index 0; the maximum
  // gives 10.
  QueryResult bands = db().query("select distinct(round((Freight-0.02)/100.762)) as valor from Orders where (1=1) ");
  std::set<double> expected;
  // nearbyint in the default rounding mode takes halves to the even number, as Jet's round does.
  // The set sorts the indexes and drops repeats, which is the form the query's answer must have.
  for (double f : doubles(all)) expected.insert(std::nearbyint((f - 0.02) / 100.762));
  EXPECT_EQ(doubles(bands), std::vector<double>(expected.begin(), expected.end()));  // ascending, each once
  // The upper edge is 0.02 + 100.762 = 100.782 and is left out, so a freight exactly on it belongs
  // to the next band only. The count below uses the same half-open range.
  QueryResult band = db().query("Select  varp(Freight) as variancia, count(Freight) as quantidade from Orders where (1=1)  and "
                                "Freight >= 0.02 and Freight < 100.782");
  EXPECT_EQ(band.at(0, 0).kind(), Value::Kind::Float);
  std::vector<double> freights = doubles(all);
  EXPECT_EQ(band.at(0, 1), Value::integer(static_cast<int64_t>(std::count_if(
                               freights.begin(), freights.end(), [](double f) { return f >= 0.02 && f < 100.782; }))));
}

TEST_F(Nwind, AccessTablesAreReadOnlyAndStayIntact) {
  const char* changes[] = {
      "delete from Orders",
      "update Orders set Freight = 0 where OrderID = 10248",
      "insert into Shippers (CompanyName) values ('Nova')",
      "drop table Orders",
      "create table Nova (x integer)",
      "create temp table Nova (x integer)",
      "alter table Orders add column x integer",
      "create index ix on Orders (Freight)",
      "PRAGMA query_only = 0",
      "attach database ':memory:' as outra",
  };
  for (const char* sql : changes) {
    // errorOf fails the test if nothing is thrown or the exception is of another type, so a
    // statement that slips through is noticed even before the message is searched.
    std::string message = errorOf([&] { db().execute(sql); });
    EXPECT_NE(message.find("Access files are read-only here"), std::string::npos) << sql << ": " << message;
    EXPECT_NE(message.find("nothing was changed"), std::string::npos) << sql;
    EXPECT_NE(message.find("nwind.mdb"), std::string::npos) << sql;
  }
  // The reading entry point must refuse changes as well, and its message names the action and the
  // table.
  EXPECT_NE(errorOf([&] { db().query("delete from Orders"); }).find("it would delete from table 'Orders'"), std::string::npos);
  EXPECT_EQ(scalar(db(), "select count(*) from Orders"), Value::integer(830));
  // 32.38 is the value from the file; the refused update would have left 0.
  EXPECT_EQ(scalar(db(), "select Freight from Orders where OrderID = 10248"), Value::real(32.38));
  // Nine tables and fourteen fields, as before: no Nova was added, Orders was not dropped and it
  // gained no column x.
  EXPECT_EQ(db().tables().size(), 9u);
  EXPECT_EQ(db().fields("Orders").size(), 14u);
  // Reading still works after the refusals.
  EXPECT_EQ(scalar(db(), "select count(*) from Shippers"), Value::integer(3));
}

TEST(AccessJet4, DateTestDatabaseTypesAndValues) {
  // Opens its own database instead of the shared one, as this is the only test on this file.
  JetDatabase db(dateTest());
  EXPECT_EQ(db.tables(), (std::vector<std::string>{"DateTest"}));
  std::vector<FieldInfo> f = db.fields("DateTest");
  std::vector<std::pair<std::string, JetType>> expected = {
      {"IDCol", JetType::Long},         {"DateTimeCol", JetType::DateTime}, {"DateCol", JetType::DateTime},
      {"TimeCol", JetType::DateTime},   {"LongTextCol", JetType::Memo},     {"ShortTextCol", JetType::Text}};
  // Must hold before the loop, which indexes both lists by the same position, and before f[5] is
  // read.
  ASSERT_EQ(f.size(), expected.size());
  for (size_t i = 0; i < f.size(); ++i) {
    EXPECT_EQ(f[i].name, expected[i].first);
    EXPECT_EQ(f[i].type, expected[i].second) << f[i].name;
  }
  EXPECT_EQ(f[5].size, 255);  // Jet 4 stores text lengths in bytes of UTF-16: 510 / 2

  // Ordering by IDCol fixes which record each row index below means.
  QueryResult r = db.query("select IDCol, DateTimeCol, year(DateTimeCol), ShortTextCol, LongTextCol from DateTest order by IDCol");
  ASSERT_EQ(r.rowCount(), 6u);
  EXPECT_EQ(r.at(0, 1), Value::real(44532));  // 2 Dec 2021
  EXPECT_EQ(r.at(0, 2), Value::integer(2021));
  // 9999 is the last year an OLE date can hold, so year() is tried at the upper end of the range.
  EXPECT_EQ(r.at(1, 2), Value::integer(9999));
  // Counting 728 days back from 30 December 1899 gives 1 January 1898, so year() must handle dates
  // below zero too.
  EXPECT_EQ(r.at(2, 1), Value::real(-728));  // before 1900: a negative OLE date
  EXPECT_EQ(r.at(2, 2), Value::integer(1898));
  EXPECT_EQ(r.at(0, 3), Value::text("Hello"));
  // The line break inside the memo text must come through as the two characters CR and LF.
  EXPECT_EQ(r.at(5, 4), Value::text("New line\r\nin field"));
  // Tries both literal forms: 12/2/2021 is read month first, as 2 December, and the other is year
  // first. The range from 44532 up to but not including 44533 takes in the whole day, whatever the
  // time of a record.
  EXPECT_EQ(scalar(db, "select count(*) from DateTest where DateTimeCol >= #12/2/2021# and DateTimeCol < #2021-12-03#"),
            Value::integer(3));
  // A Jet 4 file refuses changes as well; here it is enough that a DatabaseError with some message
  // is thrown.
  EXPECT_FALSE(errorOf([&] { db.execute("delete from DateTest"); }).empty());
}
