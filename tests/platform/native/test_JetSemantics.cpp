// Jet's meaning of the query texts, checked on a SQLite table whose text columns declare the
// engine's collation (as imported Access tables and the sample database do).
#include "platform/native/JetEngine.h"
#include "platform/native/JetFunctions.h"
#include "NativeTestSupport.h"

#include <map>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace native;
using namespace nativetest;

namespace {

class JetSemantics : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = std::make_unique<JetDatabase>(newSqlite(dir_));
    db_->execute("CREATE TABLE pessoas (id INTEGER PRIMARY KEY, nome " + jetTypeDeclaration(JetType::Text, 30) +
                 ", cidade " + jetTypeDeclaration(JetType::Text, 20) + ", idade " + jetTypeDeclaration(JetType::Integer) +
                 ", renda " + jetTypeDeclaration(JetType::Currency) + ", nascimento " +
                 jetTypeDeclaration(JetType::DateTime) + ", ativo " + jetTypeDeclaration(JetType::Boolean) + ")");
    // Rows go in out of order, with case variants, accents and nulls.
    struct Row {
      int id;
      const char* nome;
      const char* cidade;
      int idade;
      double renda;
      const char* nascimento;  // #literal# body
      bool ativo;
    } rows[] = {
        {1, "Zeca", "São Paulo", 40, 5200.50, "3/15/1984", true},
        {2, "ana", "Recife", 5, 0, "1/2/2019", false},
        {3, "Ávila", "SÃO PAULO", 33, 4100, "7/7/1991", true},
        {4, "avenida", nullptr, 27, 3900.25, "12/31/1997", false},
        {5, "Ana", "são paulo", 40, -1, "2/29/1984", true},
        {6, "Éden", "Belém", 61, 2500, "10/1/1963", true},
        {7, "bruno", "recife", 33, 3100, "5/5/1991", false},
        {8, "édna", "Belo Horizonte", 19, 800, "1/1/2005", true},
    };
    for (const Row& r : rows) {
      db_->execute("INSERT INTO pessoas VALUES (?, ?, ?, ?, ?, #" + std::string(r.nascimento) + "#, ?)",
                   {Value::integer(r.id), Value::text(cp(r.nome)), r.cidade ? Value::text(cp(r.cidade)) : Value(),
                    Value::integer(r.idade), r.renda < 0 ? Value() : Value::real(r.renda), Value::integer(r.ativo ? -1 : 0)});
    }
  }

  std::vector<int64_t> ids(const std::string& condition) {
    QueryResult r = db_->query("select id from pessoas where (1=1) " + condition + " order by id");
    std::vector<int64_t> out;
    for (size_t i = 0; i < r.rowCount(); ++i) out.push_back(r.at(i, 0).integerValue());
    return out;
  }

  TempDir dir_;
  std::unique_ptr<JetDatabase> db_;
};

}  // namespace

TEST_F(JetSemantics, TextComparesWithoutRegardToCase) {
  EXPECT_EQ(ids("and cidade = " + cp("'são paulo'")), (std::vector<int64_t>{1, 3, 5}));
  EXPECT_EQ(ids("and cidade <> 'RECIFE'"), (std::vector<int64_t>{1, 3, 5, 6, 8}));  // null is neither
  EXPECT_EQ(ids("and nome = 'ANA'"), (std::vector<int64_t>{2, 5}));
  EXPECT_EQ(ids("and nome = 'edna'"), (std::vector<int64_t>{}));  // accents still count
  EXPECT_EQ(ids("and nome in ('ZECA', 'Bruno')"), (std::vector<int64_t>{1, 7}));
  EXPECT_EQ(ids("and cidade = 'Recife' collate binary"), (std::vector<int64_t>{2}));  // unless asked otherwise
  // Literals compare the same way, also against a function's result.
  EXPECT_EQ(scalar(*db_, "select 'abc' = 'ABC'").integerValue(), 1);
  EXPECT_EQ(scalar(*db_, "select 'abc' < 'ABD'").integerValue(), 1);
  EXPECT_EQ(scalar(*db_, "select count(*) from pessoas where substr(nome, 1, 1) = 'A'").integerValue(), 3);
}

TEST_F(JetSemantics, GroupByMergesCaseVariantsAndComesBackInAscendingOrder) {
  // The strata run's value cuts: no ORDER BY, yet the rows come sorted (nulls first).
  QueryResult r = db_->query("select cidade as valor, count(*) as qtde from pessoas where (1=1) group by cidade");
  ASSERT_EQ(r.rowCount(), 5u);
  std::vector<std::string> cities = texts(r, 0);
  EXPECT_EQ(cities[0], "<null>");
  EXPECT_EQ(cities[1], cp("Belém"));
  EXPECT_EQ(cities[2], "Belo Horizonte");
  EXPECT_EQ(text::upperUtf8(cities[3]), "RECIFE");
  EXPECT_EQ(text::compareText(text::cp1252ToUtf8(cities[4]), "SÃO PAULO"), 0);
  EXPECT_EQ(doubles(r, 1), (std::vector<double>{1, 1, 1, 2, 3}));

  QueryResult ages = db_->query("select idade, count(*) from pessoas group by idade having count(*) > 1");
  EXPECT_EQ(doubles(ages, 0), (std::vector<double>{33, 40}));

  // With an index whose column order differs, SQLite groups in the index's order unless told.
  db_->execute("CREATE INDEX por_ativo ON pessoas (ativo, idade)");
  QueryResult pairs = db_->query("select idade, ativo, count(*) from pessoas group by idade, ativo");
  EXPECT_EQ(doubles(pairs, 0), (std::vector<double>{5, 19, 27, 33, 33, 40, 61}));
  EXPECT_EQ(doubles(pairs, 1), (std::vector<double>{0, -1, 0, -1, 0, -1, -1}));
}

TEST_F(JetSemantics, DistinctWithoutOrderByComesBackInAscendingOrder) {
  EXPECT_EQ(doubles(db_->query("select distinct(idade) from pessoas where (1=1)")),
            (std::vector<double>{5, 19, 27, 33, 40, 61}));
  std::vector<std::string> names = texts(db_->query("select distinct nome from pessoas"));
  ASSERT_EQ(names.size(), 7u);  // "ana" and "Ana" are one value
  EXPECT_EQ(text::upperUtf8(names[0]), "ANA");
  EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()),
            (std::vector<std::string>{"avenida", cp("Ávila"), "bruno", cp("Éden"), cp("édna"), "Zeca"}));
  // Several columns: ordered by the first, then the next; LIMIT takes the first rows of that order.
  QueryResult pairs = db_->query("select distinct idade, ativo from pessoas where idade > 20 limit 3");
  EXPECT_EQ(doubles(pairs, 0), (std::vector<double>{27, 33, 33}));
  EXPECT_EQ(doubles(pairs, 1), (std::vector<double>{0, -1, 0}));
  // Band indexes of the strata run: distinct(round(...)) without ORDER BY.
  EXPECT_EQ(doubles(db_->query("select distinct(round((idade-5)/14)) as valor from pessoas where (1=1) ")),
            (std::vector<double>{0, 1, 2, 4}));
}

TEST_F(JetSemantics, TheAddedOrderGoesBeforeLimitAndAroundCommentsAndCtes) {
  EXPECT_EQ(doubles(db_->query("select idade, count(*) from pessoas group by idade having count(*) >= 1 limit 2 -- os primeiros")),
            (std::vector<double>{5, 19}));
  EXPECT_EQ(doubles(db_->query("select distinct idade from pessoas where idade > 30 /* acima */ ;  ")),
            (std::vector<double>{33, 40, 61}));
  EXPECT_EQ(doubles(db_->query("with v as (select idade from pessoas order by id desc) select distinct idade from v limit 3")),
            (std::vector<double>{5, 19, 27}));
  EXPECT_EQ(doubles(db_->query("select distinct * from (select idade from pessoas where idade < 30)")),
            (std::vector<double>{5, 19, 27}));
}

TEST_F(JetSemantics, AnExplicitOrderOrACompoundQueryIsLeftAsWritten) {
  EXPECT_EQ(doubles(db_->query("select distinct idade from pessoas order by idade desc limit 2")),
            (std::vector<double>{61, 40}));
  EXPECT_EQ(doubles(db_->query("select idade from pessoas group by idade order by count(*) desc, idade limit 2")),
            (std::vector<double>{33, 40}));
  QueryResult u = db_->query("select distinct idade from pessoas where idade < 20 union all select 100");
  EXPECT_EQ(u.rowCount(), 3u);
  EXPECT_EQ(scalar(*db_, "select count(*) from (select distinct cidade from pessoas)").integerValue(), 5);
}

TEST_F(JetSemantics, SlashAlwaysDividesInFloatingPoint) {
  QueryResult r = db_->query("select 7/2, 7 / 2 * 2, 1 - 3/4, 2*3/4, -7/2 from pessoas where id = 1");
  EXPECT_EQ(doubles(r, 0)[0], 3.5);
  EXPECT_EQ(doubles(r, 1)[0], 7.0);
  EXPECT_EQ(doubles(r, 2)[0], 0.25);
  EXPECT_EQ(doubles(r, 3)[0], 1.5);
  EXPECT_EQ(doubles(r, 4)[0], -3.5);
  EXPECT_EQ(scalar(*db_, "select idade / 2 from pessoas where id = 2").toDouble(), 2.5);
  EXPECT_EQ(scalar(*db_, "select count(*) / 16 from pessoas").toDouble(), 0.5);
  // A slash inside text, a bracketed name or a comment is not division.
  EXPECT_EQ(scalar(*db_, "select '1/2' /* a/b */").bytes(), "1/2");
  db_->execute("CREATE TABLE [a/b] ([x/y] INTEGER)");
  db_->execute("INSERT INTO [a/b] VALUES (9)");
  EXPECT_EQ(scalar(*db_, "select [x/y] / 2 from [a/b]").toDouble(), 4.5);
  // Mod stays integer.
  EXPECT_EQ(scalar(*db_, "select 7 Mod 3").integerValue(), 1);
}

TEST_F(JetSemantics, RoundGoesHalfToEvenOnTheValueAsWritten) {
  struct Case {
    const char* expr;
    double expected;
  } cases[] = {
      {"round(0.5)", 0},          {"round(1.5)", 2},         {"round(2.5)", 2},        {"round(3.5)", 4},
      {"round(-0.5)", 0},         {"round(-1.5)", -2},       {"round(-2.5)", -2},      {"round(2.4999)", 2},
      {"round(2.675, 2)", 2.68},  {"round(2.665, 2)", 2.66}, {"round(0.125, 2)", 0.12}, {"round(0.375, 2)", 0.38},
      {"round(1.005, 2)", 1.0},   {"round(1.0051, 2)", 1.01}, {"round(1234.5678, 2)", 1234.57},
      {"round(9.995, 2)", 10.0},  {"round(0.0005, 3)", 0.0}, {"round(0.0015, 3)", 0.002}, {"round(0.00049, 3)", 0},
      {"round(1e20 + 0.5)", 1e20}, {"round(2.5, 0)", 2},     {"round(2.5, 0.6)", 2.5},  // places round to 1
      {"round(3.14159, 30)", 3.14159},
  };
  for (const Case& c : cases) {
    Value v = scalar(*db_, std::string("select ") + c.expr);
    ASSERT_EQ(v.kind(), Value::Kind::Float) << c.expr;
    EXPECT_EQ(v.realValue(), c.expected) << c.expr;
  }
  // Whole numbers stay whole, null stays null, negative places are refused.
  EXPECT_EQ(scalar(*db_, "select round(idade) from pessoas where id = 1").kind(), Value::Kind::Integer);
  EXPECT_TRUE(scalar(*db_, "select round(null, 2)").isNull());
  EXPECT_NE(errorOf([&] { db_->query("select round(12.5, -1)"); }).find("negative"), std::string::npos);
  EXPECT_NE(errorOf([&] { db_->query("select round('abc')"); }).find("not a number"), std::string::npos);
}

TEST(RoundHalfEven, AgreesWithDecimalRoundingOverAGridOfHalves) {
  // Every k + 0.5 and every x.xx5 below 100: the halfway cases must go to the even neighbour.
  for (int k = -50; k < 50; ++k) {
    double half = k + 0.5;
    double expected = (k % 2 == 0) ? k : k + 1;
    EXPECT_EQ(jetfunc::roundHalfEven(half, 0), expected) << half;
  }
  for (int cents = 0; cents < 1000; ++cents) {
    double x = (cents * 10 + 5) / 1000.0;  // 0.005, 0.015, ... written with three decimals
    int kept = cents % 2 == 0 ? cents : cents + 1;
    EXPECT_EQ(jetfunc::roundHalfEven(x, 2), kept / 100.0) << x;
  }
}

TEST_F(JetSemantics, PopulationVarianceAndTheOtherAggregatesSkipNulls) {
  db_->execute("CREATE TABLE amostra (x DOUBLE, g INTEGER)");
  for (double x : {2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0}) db_->execute("INSERT INTO amostra VALUES (?, 1)", {Value::real(x)});
  db_->execute("INSERT INTO amostra VALUES (NULL, 1)");
  db_->execute("INSERT INTO amostra VALUES (NULL, 2)");
  QueryResult r = db_->query(
      "select varp(x) as variancia, count(x) as qtde, count(*) as linhas, avg(x) as media, var(x), stdevp(x), stdev(x), "
      "min(x), max(x) from amostra where (1=1) and g = 1");
  EXPECT_DOUBLE_EQ(r.at(0, 0).toDouble(), 4.0);
  EXPECT_EQ(r.at(0, 1).integerValue(), 8);
  EXPECT_EQ(r.at(0, 2).integerValue(), 9);
  EXPECT_DOUBLE_EQ(r.at(0, 3).toDouble(), 5.0);
  EXPECT_DOUBLE_EQ(r.at(0, 4).toDouble(), 32.0 / 7.0);
  EXPECT_DOUBLE_EQ(r.at(0, 5).toDouble(), 2.0);
  EXPECT_DOUBLE_EQ(r.at(0, 6).toDouble(), std::sqrt(32.0 / 7.0));
  EXPECT_EQ(r.at(0, 7).toDouble(), 2.0);
  EXPECT_EQ(r.at(0, 8).toDouble(), 9.0);

  // Over no values: varp is null (the run reads it as 0), count is 0.
  QueryResult none = db_->query("select varp(x) as variancia, count(x) as qtde, var(x) from amostra where (1=1) and g = 2");
  EXPECT_TRUE(none.at(0, 0).isNull());
  EXPECT_EQ(none.at(0, 1).integerValue(), 0);
  EXPECT_TRUE(none.at(0, 2).isNull());
  // One value: population variance 0, sample variance undefined.
  EXPECT_EQ(scalar(*db_, "select varp(x) from amostra where x = 9").toDouble(), 0.0);
  EXPECT_TRUE(scalar(*db_, "select var(x) from amostra where x = 9").isNull());
  EXPECT_NE(errorOf([&] { db_->query("select varp(nome) from pessoas"); }).find("not a number"), std::string::npos);
}

// The exact population variance of some doubles, by two passes in quad precision (113 bits):
// the mean's rounding error is then far below anything a double can show.
double exactPopulationVariance(const std::vector<double>& xs) {
  __float128 sum = 0;
  for (double x : xs) sum += x;
  __float128 mean = sum / static_cast<__float128>(xs.size());
  __float128 squares = 0;
  for (double x : xs) squares += (x - mean) * (x - mean);
  return static_cast<double>(squares / static_cast<__float128>(xs.size()));
}

TEST_F(JetSemantics, VarianceAgreesWithTheExactValueTo15Digits) {
  struct Case {
    const char* what;
    std::vector<double> values;
  } cases[] = {
      {"a large mean against a small spread", {100000000.1, 100000000.2, 100000000.4}},
      {"a larger mean still", {1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16}},
      {"negative and far from zero", {-123456789.123, -123456789.125, -123456789.5, -123456788.75}},
      {"tiny spread on decimals", {0.1 + 1e6, 0.2 + 1e6, 0.3 + 1e6, 0.3 + 1e6, 0.7 + 1e6}},
      {"magnitudes mixed", {1e-3, 12.5, 1e12, 7.0, 1e12 + 0.5}},
      {"whole numbers beyond 32 bits", {3000000001.0, 3000000002.0, 3000000004.0, 3000000008.0}},
  };
  db_->execute("CREATE TABLE medidas (g INTEGER, x DOUBLE)");
  int group = 0;
  for (const Case& c : cases) {
    ++group;
    for (double x : c.values) db_->execute("INSERT INTO medidas VALUES (?, ?)", {Value::integer(group), Value::real(x)});
    db_->execute("INSERT INTO medidas VALUES (?, NULL)", {Value::integer(group)});  // nulls do not count
  }
  QueryResult r = db_->query("select g, varp(x), var(x), stdevp(x) from medidas group by g");
  ASSERT_EQ(r.rowCount(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::vector<double>& xs = cases[i].values;
    double exact = exactPopulationVariance(xs);
    double n = static_cast<double>(xs.size());
    double got = r.at(i, 1).toDouble();
    EXPECT_LE(std::fabs(got - exact), std::fabs(exact) * 1e-15) << cases[i].what << ": varp " << got << " exact " << exact;
    double sample = exact * n / (n - 1);
    EXPECT_LE(std::fabs(r.at(i, 2).toDouble() - sample), sample * 1e-15) << cases[i].what << ": var";
    double root = std::sqrt(exact);
    EXPECT_LE(std::fabs(r.at(i, 3).toDouble() - root), root * 1e-15) << cases[i].what << ": stdevp";
  }
  // The figure the first case must give, to the 16 digits printed.
  EXPECT_NEAR(r.at(0, 1).toDouble(), 0.0155555566814211, 1e-17);

  // Equal values far from zero: exactly 0, never a small positive or negative remainder.
  for (int i = 0; i < 7; ++i) db_->execute("INSERT INTO medidas VALUES (99, ?)", {Value::real(987654321.987)});
  EXPECT_EQ(scalar(*db_, "select varp(x) from medidas where g = 99"), Value::real(0.0));
  EXPECT_EQ(scalar(*db_, "select stdev(x) from medidas where g = 99"), Value::real(0.0));
  // One value, nulls only, no rows.
  db_->execute("INSERT INTO medidas VALUES (100, 1e15)");
  db_->execute("INSERT INTO medidas VALUES (101, NULL)");
  EXPECT_EQ(scalar(*db_, "select varp(x) from medidas where g = 100"), Value::real(0.0));
  EXPECT_TRUE(scalar(*db_, "select var(x) from medidas where g = 100").isNull());
  EXPECT_TRUE(scalar(*db_, "select varp(x) from medidas where g = 101").isNull());
  EXPECT_TRUE(scalar(*db_, "select varp(x) from medidas where g = 102").isNull());
  // Integer values go through the same arithmetic.
  db_->execute("CREATE TABLE contagens (n INTEGER)");
  for (int64_t v : {4000000001LL, 4000000002LL, 4000000004LL})
    db_->execute("INSERT INTO contagens VALUES (?)", {Value::integer(v)});
  EXPECT_EQ(scalar(*db_, "select varp(n) from contagens"), Value::real(14.0 / 9.0));
}

TEST_F(JetSemantics, JetSyntaxInUserConditions) {
  struct Case {
    std::string condition;
    std::vector<int64_t> ids;
  } cases[] = {
      {"and nome Like 'a*'", {2, 4, 5}},
      {"and nome like '?na'", {2, 5}},
      {"and nome Like '[a-b]*'", {2, 3, 4, 5, 7}},  // a list range takes accented letters too
      {"and nome Not Like '*a*'", {6, 7}},
      {"and nascimento < #1/1/1985#", {1, 5, 6}},
      {"and nascimento between #1990-01-01# and #12/31/1999 23:59#", {3, 4, 7}},
      {"and nascimento = #2/29/1984#", {5}},
      {"and ativo = True", {1, 3, 5, 6, 8}},
      {"and ativo = false and idade > 20", {4, 7}},
      {"and not ativo", {2, 4, 7}},
      {"and cidade = \"Recife\"", {2, 7}},  // double quotes delimit text in Jet
      {"and [idade] Mod 2 = 1", {2, 3, 4, 6, 7, 8}},
      {"and renda is null", {5}},
      {"and (idade >= 19) and (idade < 33)", {4, 8}},
      {"and (NOT ((idade >= 19 and idade < 33)))", {1, 2, 3, 5, 6, 7}},
  };
  for (const Case& c : cases) EXPECT_EQ(ids(c.condition), c.ids) << c.condition;
  EXPECT_NE(errorOf([&] { ids("and nascimento < #31/12/1999#"); }).find("#31/12/1999#"), std::string::npos);
}

TEST_F(JetSemantics, JetFunctionsForUserConditions) {
  struct Case {
    std::string expr;
    Value expected;
  } cases[] = {
      {"ucase(nome)", Value::text(cp("ÁVILA"))},
      {"lcase('ÉDEN Ç')", Value::text(cp("éden ç"))},
      {"upper(cidade)", Value::text(cp("SÃO PAULO"))},
      {"len(nome)", Value::integer(5)},
      {"len(12.5)", Value::integer(4)},
      {"mid(nome, 2)", Value::text("vila")},
      {"mid(nome, 2, 2)", Value::text("vi")},
      {"mid(nome, 9, 2)", Value::text("")},
      {"left(cidade, 3)", Value::text(cp("SÃO"))},
      {"right(cidade, 5)", Value::text("PAULO")},
      {"Left(nome, 99)", Value::text(cp("Ávila"))},
      {"nz(null, 0)", Value::integer(0)},
      {"nz(null)", Value::text("")},
      {"nz(idade, 0)", Value::integer(33)},
      {"int(-2.5)", Value::real(-3)},
      {"fix(-2.5)", Value::real(-2)},
      {"int(idade)", Value::integer(33)},
      {"year(nascimento)", Value::integer(1991)},
      {"month(nascimento)", Value::integer(7)},
      {"day(nascimento)", Value::integer(7)},
      {"year('2020-05-17')", Value::integer(2020)},
      {"sqr(16)", Value::real(4)},
      {"iif(ativo, 'sim', 'não')", Value::text("sim")},
      {"nz(renda, 0) / 1000", Value::real(4.1)},
  };
  for (const Case& c : cases) {
    Value v = scalar(*db_, cp(("select " + c.expr + " from pessoas where id = 3").c_str()));
    EXPECT_EQ(v, c.expected) << c.expr << " gave kind " << static_cast<int>(v.kind()) << " '" << v.bytes() << "' "
                             << v.toDouble();
  }
  for (const char* bad : {"mid(nome, 0)", "left(nome, -1)", "sqr(-1)", "year('ontem')"})
    EXPECT_FALSE(errorOf([&] { db_->query(std::string("select ") + bad + " from pessoas"); }).empty()) << bad;
}

TEST_F(JetSemantics, ResultColumnsKeepTheTypeOfTheColumnTheyComeFrom) {
  // The type probe of the strata run: a text attribute comes back as text, a number as a number.
  QueryResult text = db_->query("select distinct(cidade) from pessoas where (1=1)  ORDER BY cidade");
  EXPECT_EQ(text.columns[0].name, "cidade");
  EXPECT_EQ(text.columns[0].type, JetType::Text);
  EXPECT_EQ(text.columns[0].size, 20);
  EXPECT_FALSE(text.columns[0].computed);
  EXPECT_EQ(text.at(1, 0).kind(), Value::Kind::Text);

  QueryResult number = db_->query("select distinct(idade) from pessoas where (1=1)  ORDER BY idade");
  EXPECT_EQ(number.columns[0].type, JetType::Integer);
  EXPECT_EQ(number.at(0, 0).kind(), Value::Kind::Integer);

  QueryResult cut = db_->query("select cidade as valor, count(*) as qtde from pessoas where (1=1) group by cidade");
  EXPECT_EQ(cut.columns[0].name, "valor");
  EXPECT_EQ(cut.columns[0].type, JetType::Text);
  EXPECT_EQ(cut.columns[0].baseTable, "pessoas");
  EXPECT_EQ(cut.columns[0].baseColumn, "cidade");
  EXPECT_EQ(cut.findColumn("VALOR"), 0);
  EXPECT_EQ(cut.findColumn("Qtde"), 1);
  EXPECT_EQ(cut.findColumn("nada"), -1);
  EXPECT_EQ(cut.columns[1].type, JetType::Long);
  EXPECT_TRUE(cut.columns[1].computed);

  QueryResult typed = db_->query("select renda, nascimento, ativo, renda * 2 as dobro, varp(idade) as v, "
                                 "min(idade) as m, 'abc' as t, 4294967296 * 2 as grande, x'00ff' as b from pessoas where id = 1");
  std::vector<JetType> expected = {JetType::Currency, JetType::DateTime, JetType::Boolean, JetType::Double, JetType::Double,
                                   JetType::Long,     JetType::Text,     JetType::BigInt,  JetType::OleObject};
  for (size_t c = 0; c < expected.size(); ++c) EXPECT_EQ(typed.columns[c].type, expected[c]) << typed.columns[c].name;
  EXPECT_EQ(typed.columns[6].size, 3);
  // Currency and dates come as floats even when SQLite stored them as whole numbers; Yes is -1.
  EXPECT_EQ(typed.at(0, 0), Value::real(5200.5));
  EXPECT_EQ(typed.at(0, 1).kind(), Value::Kind::Float);
  EXPECT_EQ(typed.at(0, 2), Value::integer(-1));
  QueryResult whole = db_->query("select renda, nascimento from pessoas where id = 3");
  EXPECT_EQ(whole.at(0, 0), Value::real(4100));
  EXPECT_EQ(whole.at(0, 1), Value::real(33426));  // 7/7/1991
}

// Text groups and sorts by the comparison '=' uses, whatever collation the column declares: a
// table of the engine's own (imported Access tables, the sample database) and tables of other
// programs' SQLite files, with no collation, with NOCASE or with BINARY.
namespace {

const char* const kDeclarations[] = {"TEXT(40) COLLATE JETTEXT", "TEXT(40)", "VARCHAR(40) COLLATE NOCASE",
                                     "TEXT COLLATE BINARY"};

// Case variants, accents, punctuation and nulls; variants of one value are not side by side
// and the lower-case spelling is stored first.
const char* const kNames[] = {"ação", "Água", "O'Brien", "ACAO", nullptr, "Ação", "ze",   "obrien",
                              "agua", "Zé",   "zé",      nullptr, "AGUA"};

JetDatabase namesDatabase(const TempDir& dir, const std::string& declaration, bool reversed) {
  JetDatabase db = newSqlite(dir, reversed ? "nomes-inv.db" : "nomes.db");
  db.execute("CREATE TABLE nomes (id INTEGER PRIMARY KEY, nome " + declaration + ", n INTEGER)");
  std::vector<const char*> names(std::begin(kNames), std::end(kNames));
  if (reversed) std::reverse(names.begin(), names.end());
  int n = 0;
  for (const char* name : names)
    db.execute("INSERT INTO nomes (nome, n) VALUES (?, ?)", {name ? Value::text(cp(name)) : Value(), Value::integer(++n)});
  return db;
}

std::vector<std::string> cps(std::initializer_list<const char*> utf8) {
  std::vector<std::string> out;
  for (const char* s : utf8) out.push_back(std::string(s) == "<null>" ? s : cp(s));
  return out;
}

}  // namespace

TEST(JetTextGrouping, DistinctGroupByAndOrderByFollowTheTextComparison) {
  // One value per class of '=' (case does not count, accents do), nulls first, in the engine's
  // text order; a class shows the spelling of its first stored row.
  const std::vector<std::string> values =
      cps({"<null>", "ACAO", "ação", "agua", "Água", "O'Brien", "obrien", "ze", "Zé"});
  const std::vector<double> counts = {2, 1, 2, 2, 1, 1, 1, 1, 2};
  for (const char* declaration : kDeclarations) {
    SCOPED_TRACE(declaration);
    TempDir dir;
    JetDatabase db = namesDatabase(dir, declaration, false);
    // As the strata run asks: the type probe and the mandatory fields' values, the value cuts.
    EXPECT_EQ(texts(db.query("select distinct([nome]) from [nomes] where (1=1)  ORDER BY [nome]")), values);
    EXPECT_EQ(texts(db.query("select distinct nome from nomes")), values);
    QueryResult cut = db.query("select [nome] as valor, count(*) as qtde from [nomes] where (1=1)  group by [nome]");
    EXPECT_EQ(texts(cut, 0), values);
    EXPECT_EQ(doubles(cut, 1), counts);
    EXPECT_EQ(scalar(db, "select count(*) from (select nome from nomes group by nome)").integerValue(), 9);
    EXPECT_EQ(scalar(db, "select count(*) from (select distinct nome from nomes)").integerValue(), 9);
    EXPECT_EQ(db.query("select distinct nome from nomes where n <= 6 union all select 'x'").rowCount(), 6u);
    // Every row, in order: variants of one value side by side.
    std::vector<std::string> all = texts(db.query("select nome from nomes order by nome"));
    for (std::string& s : all)
      if (s != "<null>") s = text::utf8ToCp1252(text::upperUtf8(text::cp1252ToUtf8(s)));
    EXPECT_EQ(all, cps({"<null>", "<null>", "ACAO", "AÇÃO", "AÇÃO", "AGUA", "AGUA", "ÁGUA", "O'BRIEN", "OBRIEN", "ZE",
                        "ZÉ", "ZÉ"}));
    // Descending too, and a group of several columns.
    EXPECT_EQ(texts(db.query("select distinct nome from nomes order by nome desc limit 3")), cps({"Zé", "ze", "obrien"}));
    QueryResult pairs = db.query("select distinct nome, n > 5 as depois from nomes where nome like 'a*'");
    EXPECT_EQ(texts(pairs, 0), cps({"ACAO", "ação", "Ação", "agua"}));
    EXPECT_EQ(doubles(pairs, 1), (std::vector<double>{0, 0, 1, 1}));
  }
}

// A group shows the spelling of its first stored row, as the table itself shows first, whatever
// the plan: the same statements on the rows stored in reverse show the other spellings.
TEST(JetTextGrouping, TheValueAGroupShowsIsItsFirstStoredRow) {
  // The first stored spelling of each class of '=' among Names, by the class's capitals.
  auto firstSpellings = [](std::vector<const char*> Names) {
    std::map<std::string, std::string> first;
    for (const char* name : Names)
      if (name) first.emplace(text::upperUtf8(name), cp(name));
    return first;
  };
  std::vector<const char*> forwardNames(std::begin(kNames), std::end(kNames));
  std::vector<const char*> backwardNames(forwardNames.rbegin(), forwardNames.rend());
  for (const char* declaration : kDeclarations) {
    SCOPED_TRACE(declaration);
    TempDir dir;
    JetDatabase forward = namesDatabase(dir, declaration, false);
    JetDatabase backward = namesDatabase(dir, declaration, true);
    for (const char* sql : {"select distinct nome from nomes", "select nome, count(*) from nomes group by nome",
                            "select distinct nome from nomes order by nome desc",
                            "select [nome] as valor, count(*) as qtde from [nomes] where (1=1)  group by [nome]",
                            "select nome, count(*) from nomes group by nome having count(*) > 1 order by count(*), nome"}) {
      for (auto [db, names] : {std::pair{&forward, &forwardNames}, std::pair{&backward, &backwardNames}}) {
        const std::map<std::string, std::string> first = firstSpellings(*names);
        for (const std::string& shown : texts(db->query(sql))) {
          if (shown == "<null>") continue;
          EXPECT_EQ(shown, first.at(text::upperUtf8(text::cp1252ToUtf8(shown)))) << sql;
        }
      }
    }
    EXPECT_EQ(texts(backward.query("select distinct nome from nomes where nome like 'a*'")),
              cps({"ACAO", "Ação", "AGUA"}));
  }
}

TEST(JetTextGrouping, OtherValuesAndWrittenCollationsKeepTheirOrder) {
  TempDir dir;
  JetDatabase db = newSqlite(dir);
  db.execute("CREATE TABLE v (id INTEGER PRIMARY KEY, t TEXT, x, d DOUBLE)");
  // Numbers stored as text in a text column, and a column of mixed values.
  const char* numbers[] = {"10", "9", "2.5", "-1", "007", "1e3", "10"};
  for (const char* s : numbers) db.execute("INSERT INTO v (t, x, d) VALUES (?, ?, ?)", {Value::text(s), Value::text(s), Value::real(std::atof(s))});
  db.execute("INSERT INTO v (t, x, d) VALUES ('b', 3, NULL), ('B', x'00', NULL)");
  EXPECT_EQ(texts(db.query("select distinct t from v where d is not null")),
            (std::vector<std::string>{"-1", "007", "10", "1e3", "2.5", "9"}));
  EXPECT_EQ(doubles(db.query("select distinct d from v")), (std::vector<double>{0, -1, 2.5, 7, 9, 10, 1000}));
  QueryResult mixed = db.query("select x, count(*) from v group by x");
  ASSERT_EQ(mixed.rowCount(), 8u);  // numbers, then texts, then blobs
  EXPECT_EQ(mixed.at(0, 0), Value::integer(3));
  EXPECT_EQ(mixed.at(1, 0), Value::text("-1"));
  EXPECT_EQ(mixed.at(6, 0), Value::text("9"));
  EXPECT_EQ(mixed.at(7, 0).kind(), Value::Kind::Blob);
  // A collation the writer names is kept.
  EXPECT_EQ(texts(db.query("select t from v where d is null group by t collate binary")), (std::vector<std::string>{"B", "b"}));
  EXPECT_EQ(texts(db.query("select t from v where d is null order by t collate binary desc")), (std::vector<std::string>{"b", "B"}));
}

TEST(JetTextGrouping, StatementsThatCannotTakeEveryAdditionStillRun) {
  TempDir dir;
  JetDatabase db = namesDatabase(dir, "TEXT(40)", false);
  // An alias without AS, a min() of the statement's own, an aggregate under DISTINCT, a
  // compound query, DISTINCT over *.
  EXPECT_EQ(db.query("select distinct nome apelido from nomes").rowCount(), 9u);
  QueryResult own = db.query("select nome, min(n) from nomes group by nome");
  EXPECT_EQ(own.rowCount(), 9u);
  EXPECT_EQ(doubles(own, 1)[2], 1.0);  // "ação" (n 1) and "Ação" (n 6)
  EXPECT_EQ(scalar(db, "select distinct count(*) from nomes").integerValue(), 13);
  EXPECT_EQ(db.query("select nome from nomes where n < 3 union select nome from nomes where n = 4").rowCount(), 3u);
  EXPECT_EQ(db.query("select distinct * from (select nome from nomes)").rowCount(), 9u);
}

// A Yes/No column of another program's SQLite file may store Yes as 1, -1, 1.0 or a text
// ('true', 'Yes', 'on'), and No as 0 or 'false', 'no', 'off', side by side. Each reads as the
// grid shows it (-1 or 0) in every part of a statement: conditions with True and False,
// comparisons, groupings, DISTINCT, ORDER BY, a qualified or bracketed name, a subquery, and
// the WHERE of a change; the result column keeps its name and its Yes/No type.
TEST(JetYesNo, EveryStoredSpellingOfYesAndNoMeansTheSameInEveryPartOfAStatement) {
  TempDir dir;
  JetDatabase db = newSqlite(dir);
  db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, b BOOLEAN, nome TEXT(10))");
  // Yes in ids 1-6, No in 7-11, null in 12.
  const char* const stored[] = {"-1", "1", "1.0", "'true'", "'Yes'", "'ON'", "0", "0.0", "'false'", "'No'", "'off'",
                                "NULL"};
  for (size_t i = 0; i < std::size(stored); ++i)
    db.execute("INSERT INTO t VALUES (" + std::to_string(i + 1) + ", " + stored[i] + ", 'n" + std::to_string(i) + "')");
  // Another table with a text column of the same name: its values stay as stored.
  db.execute("CREATE TABLE u (b TEXT(10))");
  db.execute("INSERT INTO u VALUES ('true'), ('1')");

  struct Case {
    const char* sql;
    int64_t count;
  } counts[] = {
      {"select count(*) from t where b = True", 6},
      {"select count(*) from t where b = False", 5},
      {"select count(*) from t where (1=1) and (b <= True)", 6},
      {"select count(*) from t where (1=1) and (b > True or b IS NULL)", 6},
      {"select count(*) from t where t.b = -1", 6},
      {"select count(*) from t where [b] <> 0", 6},
      {"select count(*) from t where not b", 5},
      {"select count(*) from t where id in (select id from t where b = true)", 6},
      {"select count(*) from t where b IS NULL", 1},
      // A quoted number means that number, as it does against a column of numbers.
      {"select count(*) from t where b = '0'", 5},
      {"select count(*) from t where b <> '0'", 6},
      {"select count(*) from t where b = '-1'", 6},
      {"select count(*) from t where (1=1) and (b = '0')", 5},
      {"select count(*) from t where (1=1) and (b <> '0' or b IS NULL)", 7},
      {"select count(*) from t where b in ('0', '-1')", 11},
      {"select count(*) from u where b = 'true'", 1},
      {"select count(*) from u where b = '1'", 1},
  };
  for (const Case& c : counts) EXPECT_EQ(scalar(db, c.sql).integerValue(), c.count) << c.sql;

  QueryResult distinct = db.query("select distinct(b) from t where (1=1)  ORDER BY b");
  ASSERT_EQ(distinct.rowCount(), 3u) << "null, Yes and No";
  EXPECT_EQ(distinct.columns[0].name, "b");
  EXPECT_EQ(distinct.columns[0].type, JetType::Boolean);
  EXPECT_EQ(distinct.at(0, 0).kind(), Value::Kind::Null);
  EXPECT_EQ(distinct.at(1, 0), Value::integer(-1));
  EXPECT_EQ(distinct.at(2, 0), Value::integer(0));

  QueryResult groups = db.query("select b as valor, count(*) as qtde from t where (1=1) group by b");
  ASSERT_EQ(groups.rowCount(), 3u);
  EXPECT_EQ(groups.columns[0].name, "valor");
  EXPECT_EQ(groups.columns[0].type, JetType::Boolean);
  EXPECT_EQ(groups.at(1, 0), Value::integer(-1));
  EXPECT_EQ(groups.at(1, 1), Value::integer(6));
  EXPECT_EQ(groups.at(2, 1), Value::integer(5));

  QueryResult named = db.query("select t.b, [b], nome from t where id = 2");
  EXPECT_EQ(named.columns[0].type, JetType::Boolean);
  EXPECT_EQ(named.columns[1].name, "b");
  EXPECT_EQ(named.at(0, 0), Value::integer(-1));
  EXPECT_EQ(named.at(0, 2), Value::text("n1"));

  // A change finds its rows by the value read, and writes the column it names.
  EXPECT_EQ(db.execute("UPDATE t SET b = False WHERE b = True AND id <= 3"), 3);
  EXPECT_EQ(scalar(db, "select count(*) from t where b = False"), Value::integer(8));
  EXPECT_EQ(db.execute("UPDATE t SET nome = 'x' WHERE rowid = (SELECT rowid FROM t WHERE [b] IS ? AND id > 3 LIMIT 1)",
                       {Value::integer(-1)}),
            1);
  EXPECT_EQ(scalar(db, "select id from t where nome = 'x'"), Value::integer(4));
}

// A text column of another program's SQLite file may hold bytes that are no UTF-8 (Latin-1
// written as text, a cut sequence, an overlong form): they come as bytes, which no text of the
// column matches, while every UTF-8 text (a character outside the code page included) comes as
// text.
// A Yes/No or Date/Time column read through its reading function is still its table's column:
// the result names the table and the column it is written back to (a grid's data set edits a
// table with such columns), under its own name or an alias; where two tables the statement names
// both have it, it names none.
TEST(JetReadColumns, AColumnReadThroughItsReadingKeepsItsTableAndColumn) {
  TempDir dir;
  JetDatabase db = newSqlite(dir);
  db.execute("CREATE TABLE Medidas (Quando DATETIME, Peso DOUBLE, Ativo BOOLEAN, Obs TEXT(10))");
  db.execute("CREATE TABLE Outra (Ativo BOOLEAN, Nota TEXT(10))");
  db.execute("INSERT INTO Medidas VALUES ('2024-01-02', 2.5, 1, 'a')");
  struct Case {
    const char* Sql;
    int Column;
    const char* Table;
    const char* Base;
  } cases[] = {
      {"select Quando, Peso, Ativo, Obs from Medidas order by Quando", 2, "medidas", "ativo"},
      {"select Quando, Peso, Ativo, Obs from Medidas order by Quando", 0, "medidas", "quando"},
      {"select [Ativo] as Sim, Obs from Medidas", 0, "medidas", "ativo"},
      {"select m.Ativo from Medidas as m", 0, "medidas", "ativo"},
      {"select Medidas.Ativo from Medidas, Outra", 0, "", ""},
  };
  auto lower = [](std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    QueryResult r = db.query(c.Sql);
    EXPECT_FALSE(r.columns[c.Column].computed);
    EXPECT_EQ(lower(r.columns[c.Column].baseTable), c.Table);
    EXPECT_EQ(lower(r.columns[c.Column].baseColumn), c.Base);
  }
}

TEST(JetTextColumn, BytesThatAreNoUtf8ComeAsBytesNotAsLetters) {
  TempDir dir;
  JetDatabase db = newSqlite(dir);
  db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, nome TEXT(20))");
  struct Case {
    const char* stored;  // an SQL expression
    bool text;
  } cases[] = {
      {"'Jos' || 'é'", true},
      {"'ok ' || char(128512)", true},
      {"cast(x'4A6F73E9' as text)", false},      // Latin-1 é
      {"cast(x'41C3' as text)", false},          // a sequence cut short
      {"cast(x'C0AF' as text)", false},          // an overlong '/'
      {"cast(x'EDA080' as text)", false},        // a surrogate
      {"cast(x'80' as text)", false},            // a stray continuation byte
  };
  int id = 0;
  for (const Case& c : cases)
    db.execute(cp(("INSERT INTO t VALUES (" + std::to_string(++id) + ", " + c.stored + ")").c_str()));
  QueryResult rows = db.query("SELECT nome FROM t ORDER BY id");
  ASSERT_EQ(rows.rowCount(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(rows.at(i, 0).kind(), cases[i].text ? Value::Kind::Text : Value::Kind::Blob) << cases[i].stored;
  EXPECT_EQ(rows.at(0, 0), Value::text(cp("José")));
}

// A Date/Time column of another program's SQLite file may hold dates as ISO text beside dates
// stored as numbers: each reads as the date the grid shows in conditions with #date# literals,
// groupings and order, and the result column keeps its type.
TEST(JetDateColumn, ADateStoredAsTextMeansTheDateItShowsInEveryPartOfAStatement) {
  TempDir dir;
  JetDatabase db = newSqlite(dir);
  db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, d DATETIME)");
  // 2023-03-01 is the OLE date 44986.
  db.execute("INSERT INTO t VALUES (1, 44986), (2, '2023-03-01'), (3, '2023-03-02 12:00:00'), (4, 44987.5), "
             "(5, '2022-12-31'), (6, NULL)");
  EXPECT_EQ(scalar(db, "select count(*) from t where d = #2023-03-01#").integerValue(), 2);
  EXPECT_EQ(scalar(db, "select count(*) from t where d >= #2023-03-01# and d < #2023-03-02 12:00#").integerValue(), 2);
  EXPECT_EQ(scalar(db, "select count(*) from t where d > #2023-03-01#").integerValue(), 2);
  QueryResult groups = db.query("select d as valor, count(*) as qtde from t group by d");
  ASSERT_EQ(groups.rowCount(), 4u) << "null, 2022-12-31, 2023-03-01 twice, 2023-03-02 12:00 twice";
  EXPECT_EQ(groups.columns[0].type, JetType::DateTime);
  EXPECT_EQ(groups.at(1, 0), Value::real(44926));
  EXPECT_EQ(groups.at(2, 1), Value::integer(2));
  EXPECT_EQ(groups.at(3, 0), Value::real(44987.5));
  EXPECT_EQ(groups.at(3, 1), Value::integer(2));
  QueryResult ordered = db.query("select id from t where d is not null order by d, id");
  std::vector<int64_t> ids;
  for (size_t r = 0; r < ordered.rowCount(); ++r) ids.push_back(ordered.at(r, 0).integerValue());
  EXPECT_EQ(ids, (std::vector<int64_t>{5, 1, 2, 3, 4}));
}
