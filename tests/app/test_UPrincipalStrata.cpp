// The strata a run makes, read back as a user uses them: every row of the table (within the
// extra condition) in exactly one stratum's SQL, and the strata's sizes adding up to the
// report's total, also when the attributes hold nulls; the same tree whatever the unit the
// target is written in; a run that makes no report shows none; a target that is no number is
// named in one message; values too large to compute with, and nodes without target values, are
// told in words instead of read as zeros or as refused queries; money under a locale that groups
// thousands with '.'.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "MainWindowTestSupport.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "platform/native/JetEngine.h"

using namespace datatest;

namespace {

using mainwindowtest::lines;
using mainwindowtest::treeText;

// pop: 60 households numbered by id; zona, regiao (text) and idade (a number) are null in
// some rows, each in rows of its own pattern, so the nulls meet in some rows and not in others.
std::string makePop(const std::string& dir) {
  const std::string path = dir + "\\pop.db";
  native::JetDatabase db = mainwindowtest::createDatabase(path);
  using native::JetType;
  using native::jetTypeDeclaration;
  db.execute("create table pop (id " + jetTypeDeclaration(JetType::Long) + ", zona " +
             jetTypeDeclaration(JetType::Text, 10) + ", regiao " + jetTypeDeclaration(JetType::Text, 10) +
             ", idade " + jetTypeDeclaration(JetType::Double) + ", renda " + jetTypeDeclaration(JetType::Double) +
             ", nome " + jetTypeDeclaration(JetType::Text, 20) + ")");
  for (int i = 1; i <= 60; ++i) {
    const std::string zona = i % 7 == 0 ? "null" : "'Z" + std::to_string(i % 3) + "'";
    const std::string regiao = i % 11 == 0 ? "null" : i % 2 ? "'Norte'" : "'Sul'";
    const std::string idade = i % 5 == 0 ? "null" : std::to_string(i * 7 % 23) + ".5";
    const int renda = i * 37 % 50 + i % 3 * 40 + i % 2 * 15 + (i % 7 == 0 ? 90 : 0);
    db.execute("insert into pop values (" + std::to_string(i) + ", " + zona + ", " + regiao + ", " + idade + ", " +
               std::to_string(renda) + ", 'casa " + std::to_string(i) + "')");
  }
  return path;
}

// The name of the column of escala holding the income times 10^Power.
std::string scaledIncome(int Power) {
  return Power < 0 ? "renda_m" + std::to_string(-Power) : "renda_" + std::to_string(Power);
}

// escala: 36 households with a text attribute (grupo) and two numbers (idade, area), and one
// income written in thirteen units: the column scaledIncome(k) holds it times 10^k, k from -3
// to 9. The incomes are whole numbers mixed so that no two candidate cuts come near a tie.
std::string makeScaled(const std::string& dir) {
  const std::string path = dir + "\\escala.db";
  native::JetDatabase db = mainwindowtest::createDatabase(path);
  std::string columns = "grupo TEXT(5), idade DOUBLE, area LONG";
  for (int k = -3; k <= 9; ++k) columns += ", " + scaledIncome(k) + " DOUBLE";
  db.execute("create table escala (" + columns + ")");
  for (int i = 1; i <= 36; ++i) {
    const int income = 200 + i * 37 % 53 * 7 + i % 4 * 61 + i * i % 11 * 13 + (i % 5 == 0 ? 170 : 0);
    std::string row = "'G" + std::to_string(i * 5 % 4) + "', " + std::to_string(i * 7 % 19) + ".5, " +
                      std::to_string(i * 11 % 13);
    for (int k = -3; k <= 9; ++k) row += ", " + std::to_string(income) + "e" + std::to_string(k);
    db.execute("insert into escala values (" + row + ")");
  }
  return path;
}

// A number that follows Label in the line (the report's "Casos  %d" and "Quantidade %d").
Integer numberAfter(const std::string& Line, const std::string& Label) {
  const size_t at = Line.find(Label);
  if (at == std::string::npos) return -1;
  return StrToInt(Trim(Line.substr(at + Label.size(), Line.find(',', at) == std::string::npos
                                                          ? std::string::npos
                                                          : Line.find(',', at) - at - Label.size())));
}

class StrataTest : public MainWindowFilesTestBase {
protected:
  void openPop() { openTable(makePop(dir), "pop"); }
  void openTable(const std::string& Path, const std::string& Table) {
    path = Path;
    form->EdArquivo->SetFileName(path);
    form->edTabela->SetText(Table);
    clickButton(form->BtnAbrirBanco);
    ASSERT_TRUE(guitest::pumpUntil([&] { return form->Tabela->Active(); })) << Table << " should open";
  }
  void clickButton(TcxButton* Button) {
    guitest::clickAt(Button, TPoint{Button->Width() / 2, Button->Height() / 2});
  }
  // Sets the run's options (the allocation type and the level limit as the members below say)
  // and clicks "Gerar Estrato"; returns when the run has ended.
  void run(const std::string& Target, const std::vector<std::string>& Attributes, bool Categories,
           const std::string& Extra = "", const std::vector<std::string>& Mandatory = {}) {
    check(form->CamposDependentes, {Target});
    check(form->CamposIndependentes, Attributes);
    check(form->CamposObrigatorios, Mandatory);
    form->GrTipo->SetItemIndex(allocationType);
    form->ckCategoria->SetChecked(Categories);
    form->cxCatValoresContinuos->SetValue(Variant(3));
    form->cxNiveis->SetValue(Variant(levels));
    form->clausula->SetText(Extra);
    // The log of the run before is emptied here, so that the new one shows where the run has
    // come (two runs may log as many lines).
    form->mm1->Lines()->Clear();
    guitest::showAndActivate(form);
    clickButton(form->BtnGerarEstrato);
    // A run logs its candidates, or tells in a box why it cannot start, and ends with its
    // progress dialog closed.
    ASSERT_TRUE(guitest::pumpUntil([&] {
      return (form->mm1->Lines()->Count() > 0 || !boxes().Calls().empty()) && !form->Running();
    })) << "the run should end";
    guitest::pumpUntilIdle();
  }

  // How many strata's SQL select each id of Table (pop when not named), each statement
  // narrowed by Extra.
  std::map<int64_t, int> strataOfEachRow(const std::string& Extra, const std::string& Table = "pop") {
    native::JetDatabase db(UnixPath(path), native::OpenOptions{});
    std::map<int64_t, int> seen;
    TStrings* strata = form->Mestrato->Lines();
    for (Integer i = 0; i < strata->Count(); ++i) {
      std::string sql = strata->Strings(i);
      EXPECT_EQ(sql.rfind("Select * from " + Table + " where (1=1) ", 0), 0u) << sql;
      sql = "Select id" + sql.substr(std::string("Select *").size()) + Extra;
      const native::QueryResult rows = db.query(sql);
      for (size_t r = 0; r < rows.rowCount(); ++r) ++seen[rows.at(r, 0).integerValue()];
    }
    return seen;
  }

  std::string path;
  Integer allocationType = 1;  // Proporcional
  Integer levels = 6;
};

// Rows whose cut attribute is null go with the cut's second part, in the candidates' queries
// and in the nodes alike: each row of the table lies in exactly one stratum, and the sizes
// the report gives the strata add up to the cases of its summary. Text attributes (value
// cuts), a number cut by values and a number cut in bands, with and without an extra condition.
TEST_F(StrataTest, EveryRowLiesInExactlyOneStratumWhenAttributesHoldNulls) {
  openPop();
  struct Case {
    std::vector<std::string> attributes;
    bool categories;
    std::string extra;
  };
  const Case cases[] = {
      {{"zona", "regiao"}, false, ""},
      {{"idade"}, true, ""},
      {{"idade", "zona"}, false, ""},
      {{"zona", "idade"}, true, " and id > 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes[0] + (c.categories ? " in bands" : " by values") + c.extra);
    run("renda", c.attributes, c.categories, c.extra);
    ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
    ASSERT_EQ(form->mm1->Lines()->Strings(form->mm1->Lines()->Count() - 1), "FIM");
    const std::string tree = treeText(form->tvArvore);
    EXPECT_NE(tree.find(" IS NULL)"), std::string::npos) << "a cut of an attribute with nulls gives them a part\n"
                                                         << tree;
    const std::map<int64_t, int> seen = strataOfEachRow(c.extra);
    const int64_t first = c.extra.empty() ? 1 : 11;
    for (int64_t id = 1; id <= 60; ++id) {
      const auto at = seen.find(id);
      EXPECT_EQ(at == seen.end() ? 0 : at->second, id >= first ? 1 : 0) << "strata holding the row of id " << id;
    }
    if (!c.extra.empty()) continue;
    // The report: every stratum holds target values here, so each is reported.
    Integer cases = -1, sizes = 0, strata = 0;
    TStrings* report = form->Redit1->Lines();
    for (Integer i = 0; i < report->Count(); ++i) {
      const std::string& l = report->Strings(i);
      if (l.rfind("Atributo meta :", 0) == 0) cases = numberAfter(l, "Casos  ");
      if (l.rfind("   Variância", 0) == 0) {
        sizes += numberAfter(l, "Quantidade ");
        ++strata;
      }
    }
    EXPECT_EQ(cases, 60) << lines(report);
    EXPECT_EQ(sizes, cases) << lines(report);
    EXPECT_EQ(strata, form->Mestrato->Lines()->Count());
  }
}

// The candidates' second part counts the rows with a null attribute too: zona is null in 8 of
// the 60 rows, so no cut of zona logs parts that leave them out.
TEST_F(StrataTest, TheCandidatesCountTheNullRowsInTheirSecondPart) {
  openPop();
  run("renda", {"zona"}, false);
  ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  const std::string log = lines(form->mm1->Lines());
  // Z1 holds 17 rows (ids 1, 4, ... 58 but 7, 28, 49); the rest 43, the 8 null rows among them.
  EXPECT_NE(log.find("   [] zona  = Z1 Qtde = 17 Variância = "), std::string::npos) << log;
  EXPECT_NE(log.find("   [] zona <> Z1 Qtde = 43 Variância = "), std::string::npos) << log;
}

// A run with a mandatory field makes no report: the strata and the report of the run before
// it are gone, not shown beside the new tree as if they were its own.
TEST_F(StrataTest, ARunWithoutReportShowsNoEarlierStrataOrReport) {
  openPop();
  run("renda", {"zona"}, false);
  ASSERT_GT(form->Mestrato->Lines()->Count(), 1);
  ASSERT_EQ(form->Redit1->Lines()->Strings(0), "RESUMO");
  run("renda", {"idade"}, false, "", {"regiao"});
  EXPECT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  EXPECT_NE(treeText(form->tvArvore).find("regiao=Norte [Obrigatório]"), std::string::npos);
  EXPECT_EQ(lines(form->Mestrato->Lines()), "");
  EXPECT_EQ(form->Redit1->Text(), "");
}

// The criteria of Uniforme, Proporcional and Ótima are variances in the target's unit squared;
// the cuts are not. The income written in thirteen units (times 10^-3 to 10^9) gives each type
// the tree and the strata it gives the income as it is, a tree of several strata.
TEST_F(StrataTest, TheTargetsUnitChangesNeitherTheTreeNorTheStrata) {
  openTable(makeScaled(dir), "escala");
  const char* const typeNames[] = {"Uniforme", "Proporcional", "Ótima"};
  for (Integer type : {0, 1, 2}) {
    SCOPED_TRACE(typeNames[type]);
    allocationType = type;
    run(scaledIncome(0), {"grupo", "idade", "area"}, false);
    ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
    const std::string tree = treeText(form->tvArvore);
    const std::string strata = lines(form->Mestrato->Lines());
    ASSERT_GE(form->Mestrato->Lines()->Count(), 6) << tree;
    for (int k = -3; k <= 9; ++k) {
      if (k == 0) continue;
      SCOPED_TRACE("the income times 10^" + std::to_string(k));
      run(scaledIncome(k), {"grupo", "idade", "area"}, false);
      ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
      EXPECT_EQ(treeText(form->tvArvore), tree);
      EXPECT_EQ(lines(form->Mestrato->Lines()), strata);
    }
  }
}

// The sample survey's households cut by region, zone and dwellers for their income
// (Proporcional, 3 levels): the tree computed apart from the program, 16 strata, with the
// income in reais, in thousands of reais and in thousandths.
TEST_F(StrataTest, TheSampleGivesTheSameSixteenStrataInEveryUnitOfIncome) {
  const std::string copy = dir + "\\amostra.db";
  ASSERT_TRUE(CopyFileA(mainwindowtest::sampleDatabase().c_str(), copy.c_str(), FALSE));
  {
    native::JetDatabase db(UnixPath(copy), native::OpenOptions{});
    db.execute("alter table domicilios add column renda_mil DOUBLE");
    db.execute("alter table domicilios add column renda_milesimo DOUBLE");
    db.execute("update domicilios set renda_mil = renda * 1000, renda_milesimo = renda / 1000");
  }
  openTable(copy, "domicilios");
  const std::string expected =
      "Início\n"
      "\t(regiao = 'Nordeste')\n"
      "\t\t(moradores <= 3)\n"
      "\t\t\t(zona = 'Rural')\n"
      "\t\t\t\t(moradores <= 2)\n"
      "\t\t\t\t(moradores > 2)\n"
      "\t\t\t(zona <> 'Rural')\n"
      "\t\t\t\t(moradores <= 2)\n"
      "\t\t\t\t(moradores > 2)\n"
      "\t\t(moradores > 3)\n"
      "\t\t\t(zona = 'Rural')\n"
      "\t\t\t\t(moradores <= 5)\n"
      "\t\t\t\t(moradores > 5)\n"
      "\t\t\t(zona <> 'Rural')\n"
      "\t\t\t\t(moradores <= 7)\n"
      "\t\t\t\t(moradores > 7)\n"
      "\t(regiao <> 'Nordeste')\n"
      "\t\t(moradores <= 4)\n"
      "\t\t\t(zona = 'Rural')\n"
      "\t\t\t\t(regiao = 'Norte')\n"
      "\t\t\t\t(regiao <> 'Norte')\n"
      "\t\t\t(zona <> 'Rural')\n"
      "\t\t\t\t(moradores <= 2)\n"
      "\t\t\t\t(moradores > 2)\n"
      "\t\t(moradores > 4)\n"
      "\t\t\t(zona = 'Rural')\n"
      "\t\t\t\t(regiao = 'Norte')\n"
      "\t\t\t\t(regiao <> 'Norte')\n"
      "\t\t\t(zona <> 'Rural')\n"
      "\t\t\t\t(regiao = 'Norte')\n"
      "\t\t\t\t(regiao <> 'Norte')\n";
  levels = 3;
  for (const char* target : {"renda", "renda_mil", "renda_milesimo"}) {
    SCOPED_TRACE(target);
    run(target, {"regiao", "zona", "moradores"}, false);
    ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
    EXPECT_EQ(treeText(form->tvArvore), expected);
    EXPECT_EQ(form->Mestrato->Lines()->Count(), 16);
  }
}

// A text target gives one Portuguese message that names it, and nothing of the run.
TEST_F(StrataTest, ATextTargetIsNamedInOneMessage) {
  openPop();
  run("renda", {"zona"}, false);
  ASSERT_EQ(form->Redit1->Lines()->Strings(0), "RESUMO");
  run("nome", {"zona", "idade"}, false);
  ASSERT_EQ(boxes().Calls().size(), 1u) << "one message";
  EXPECT_EQ(boxes().Calls()[0].Text,
            "O atributo meta \"nome\" tem valores que não são números, e a variância só se calcula sobre números. "
            "Escolha um atributo meta numérico.");
  expectBoxes();
  EXPECT_EQ(treeText(form->tvArvore), "");
  EXPECT_EQ(lines(form->Mestrato->Lines()), "");
  EXPECT_EQ(form->Redit1->Text(), "");
  EXPECT_EQ(form->Aguarde->Form(), nullptr);
  // The next run works.
  run("renda", {"zona"}, false);
  EXPECT_TRUE(boxes().Calls().empty());
  EXPECT_EQ(form->Redit1->Lines()->Strings(0), "RESUMO");
}

// grandes: one row a household, a group (text), a number cut in bands (faixa) and the target
// (valor); each row written as its SQL values, in the file Name of dir.
std::string makeLarge(const std::string& dir, const std::string& Name, const std::vector<std::string>& Rows) {
  const std::string path = dir + "\\" + Name;
  native::JetDatabase db = mainwindowtest::createDatabase(path);
  db.execute("create table grandes (grupo TEXT(5), faixa DOUBLE, valor DOUBLE)");
  for (const std::string& row : Rows) db.execute("insert into grandes values (" + row + ")");
  return path;
}

// The lines of the report's page.
std::vector<std::string> reportLines(TRichEdit* Report) {
  std::vector<std::string> all;
  for (Integer i = 0; i < Report->Lines()->Count(); ++i) all.push_back(Report->Lines()->Strings(i));
  return all;
}

bool hasLine(const std::vector<std::string>& Lines, const std::string& Line) {
  return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

// The texts of the boxes shown, one a line.
std::string boxTexts(const guitest::MessageBoxLog& Boxes) {
  std::string all;
  for (const auto& call : Boxes.Calls()) all += call.Text + "\n";
  return all;
}

const char* const kTooLargeTarget =
    "Os valores do atributo meta \"valor\" são grandes demais para que a sua variância seja calculada: os cortes "
    "em que ela não pôde ser calculada foram descartados.";
const char* const kTooLargeWeights =
    "Os valores do atributo meta \"valor\" são grandes demais para que os pesos das partes dos cortes (calculados "
    "dos seus tamanhos e variâncias) sejam calculados: os cortes em que eles não puderam ser calculados foram "
    "descartados.";
// The log's line in the place of the criterion of a cut dropped for its weights.
const char* const kWeightsLogLine =
    "Uniforme não calculável: os pesos das partes (calculados dos seus tamanhos e variâncias) passam do maior número "
    "que o programa calcula, e o corte foi descartado";
const char* const kTooLargeBands =
    "Não foi possível abrir a tabela \"grandes\" para dividir pelo campo \"faixa\": os valores do campo estão "
    "afastados demais para que as suas faixas de categorias sejam calculadas, e os cortes nessas faixas foram "
    "descartados.";

// The rows of grandes for a weight beyond a double (below): group A, ±3.9e152 on both sides of
// faixa 1, and group C, 1 to 30 on both sides.
std::vector<std::string> largeWeightRows() {
  std::vector<std::string> rows;
  for (int side = 1; side <= 2; ++side) {
    for (int i = 0; i < 20; ++i) rows.push_back("'A', " + std::to_string(side) + (i % 2 ? ", 3.9e152" : ", -3.9e152"));
    for (int i = 1; i <= 30; ++i) rows.push_back("'C', " + std::to_string(side) + ", " + std::to_string(i));
  }
  return rows;
}

// A target whose values are too large for their variance (squares beyond a double), for their
// mean (a sum beyond a double) or for a part's weight, and an attribute whose bands lie beyond
// a double: no cut is chosen on a variance or a weight that could not be computed (neither is
// ever 0, nor kept beyond a double for the children to start from), the report shows such a
// figure as not computed, and the run says once, in one sentence, why; no message speaks of a
// column or a field the user does not have.
TEST_F(StrataTest, ValuesTooLargeToComputeWithAreToldOnceAndNeverReadAsZero) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> attributes;
    bool categories;
    std::string tree;
    std::vector<std::string> reportHas;  // lines the report holds
    std::string box;
    Integer type = 1;  // the allocation type: Proporcional unless named
  };
  const Case cases[] = {
      {"squares beyond a double",
       {"'A', 1, 1e160", "'B', 2, 1", "'B', 2, 2", "'B', 2, 3", "'C', 3, 10", "'C', 3, 20", "'C', 3, 30"},
       {"grupo"},
       false,
       // Only the cut that sets the large value apart has two variances: the cuts that leave it
       // among others would have won on a variance read as 0.
       "Início\n\t(grupo = 'A')\n\t(grupo <> 'A')\n\t\t(grupo = 'B')\n\t\t(grupo <> 'B')\n",
       {"   Variância   0.6667, Média    2.0000, Quantidade 3 ", "   Variância  66.6667, Média   20.0000, Quantidade 3 "},
       kTooLargeTarget},
      {"a mean beyond a double",
       {"'A', 1, 1.5e308", "'A', 1, 1.6e308", "'B', 2, 1", "'B', 2, 2", "'B', 2, 3"},
       {"grupo"},
       false,
       "Início\n",
       {"Atributo meta :  média não calculável, Casos  5, variância não calculável ",
        "   Variância não calculável, Média  não calculável, Quantidade 5 "},
       kTooLargeTarget},
      // The attribute's range is beyond a double: so is the width of its bands.
      {"bands beyond a double",
       {"'A', -1.5e308, 1", "'A', -1e308, 2", "'A', 0, 3", "'B', 5, 12", "'B', 1e308, 10", "'B', 1.5e308, 14"},
       {"faixa", "grupo"},
       true,
       "Início\n\t(grupo = 'A')\n\t(grupo <> 'A')\n",
       {"Atributo meta :  média   7.0000, Casos  6, variância  26.6667 "},
       kTooLargeBands},
      // The range fits, the bounds of the upper bands do not (twice the range is beyond a double).
      {"band bounds beyond a double",
       {"'A', 0, 1", "'A', 0, 2", "'A', 0, 3", "'B', 1e308, 12", "'B', 1.5e308, 10", "'B', 1e308, 14"},
       {"faixa", "grupo"},
       true,
       "Início\n\t(grupo = 'A')\n\t(grupo <> 'A')\n",
       {"Atributo meta :  média   7.0000, Casos  6, variância  26.6667 "},
       kTooLargeBands},
      // Uniforme weighs a part by its count squared times its variance, and that weight is kept
      // as a double. Group A holds 40 values of ±3.9e152 (variance x² = 1.521e305), 20 on each
      // side of faixa 1; group C 60 values 1 to 30, 30 on each side. Setting A apart weighs
      // 40² x² = 2.43e308, beyond a double: that cut (and C's, whose second part is A) cannot
      // be computed, although its criterion would be the smallest. Cutting at faixa 1 weighs
      // each side 50² · 0.4 x² = 1.52e308, within a double; the children start from their
      // sibling's weight and set A apart on their side (20² x² = 6.1e307).
      {"weights beyond a double",
       largeWeightRows(),
       {"faixa", "grupo"},
       false,
       "Início\n\t(faixa <= 1)\n\t\t(grupo = 'A')\n\t\t(grupo <> 'A')\n\t(faixa > 1)\n\t\t(grupo = 'A')\n"
       "\t\t(grupo <> 'A')\n",
       {"   Variância  74.9167, Média   15.5000, Quantidade 30 "},
       kTooLargeWeights,
       0},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openTable(makeLarge(dir, "grandes" + std::to_string(++file) + ".db", c.rows), "grandes");
    allocationType = c.type;
    run("valor", c.attributes, c.categories);
    EXPECT_EQ(boxTexts(boxes()), std::string(c.box) + "\n") << "one message, said once";
    expectBoxes();
    EXPECT_EQ(treeText(form->tvArvore), c.tree);
    const std::vector<std::string> report = reportLines(form->Redit1);
    EXPECT_EQ(report.empty() ? "" : report[0], "RESUMO");
    for (const std::string& line : c.reportHas) EXPECT_TRUE(hasLine(report, line)) << line << "\n" << lines(form->Redit1->Lines());
    // A part of more than one value whose variance is 0 holds equal values, which none here does.
    const std::string zero = " Variância = 0";
    TStrings* log = form->mm1->Lines();
    for (Integer i = 0; i < log->Count(); ++i) {
      const std::string& l = log->Strings(i);
      if (l.size() > zero.size() && l.compare(l.size() - zero.size(), zero.size(), zero) == 0) {
        EXPECT_NE(l.find(" Qtde = 1 "), std::string::npos) << l;
      }
    }
    EXPECT_EQ(log->Strings(log->Count() - 1), "FIM");
    // Each cut dropped for its weights has one line of the log saying so, after its two parts;
    // no other run has such a line.
    Integer weightLines = 0;
    for (Integer i = 0; i < log->Count(); ++i) {
      if (log->Strings(i) != kWeightsLogLine) continue;
      ++weightLines;
      EXPECT_TRUE(i >= 2 && log->Strings(i - 1).find(" Qtde = ") != std::string::npos &&
                  log->Strings(i - 2).find(" Qtde = ") != std::string::npos)
          << "after the cut's parts: " << log->Strings(i - 1);
    }
    if (c.box == kTooLargeWeights) {
      EXPECT_GT(weightLines, 0) << lines(log);
    } else {
      EXPECT_EQ(weightLines, 0);
    }
  }
}

// A cut's two weights are kept as doubles, and its criterion is computed in extended precision
// from them: the 15th digit of the logged criterion shows where the rounding is. Two groups of
// three values, worked apart from the program (N = 6, the root's 2 strata, t = 0):
//   Uniforme:     A 36 31 15, s1 = 722/9; B 38 40 60, s2 = 888/9; w = q² s rounds to 722 and
//                 888, c = (2/36)(722 + 888) = 89.4444444444444 (from the unrounded weights
//                 the criterion would end in 5).
//   Proporcional: A 11 21 29, s1 = 488/9; B 3 29 26, s2 = 1214/9; w = q s rounds to
//                 162.66666666666666 and 404.66666666666663, c = (w1 + w2) / 6 = 94.5555555555555.
//   Ótima:        A 37 30 25, s1 = 218/9; B 19 8 7, s2 = 266/9; w = q √s rounds to
//                 14.7648230602334 and 16.30950643030009, c = ((w1 + w2) / 6)² = 26.8226098135066.
TEST_F(StrataTest, TheCriterionIsComputedFromWeightsKeptAsDoubles) {
  struct Case {
    const char* name;
    Integer type;
    int first[3], second[3];
    const char* line;
  };
  const Case cases[] = {
      {"Uniforme", 0, {36, 31, 15}, {38, 40, 60}, "Uniforme 89.4444444444444 /n"},
      {"Proporcional", 1, {11, 21, 29}, {3, 29, 26}, "Proporcional 94.5555555555555/n"},
      {"Ótima", 2, {37, 30, 25}, {19, 8, 7}, "Ótima 26.8226098135066/n"},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> rows;
    for (int v : c.first) rows.push_back("'A', 1, " + std::to_string(v));
    for (int v : c.second) rows.push_back("'B', 2, " + std::to_string(v));
    openTable(makeLarge(dir, "pesos" + std::to_string(++file) + ".db", rows), "grandes");
    allocationType = c.type;
    run("valor", {"grupo"}, false);
    EXPECT_TRUE(boxes().Calls().empty()) << boxTexts(boxes());
    const std::string log = lines(form->mm1->Lines());
    // Both cuts (A apart, B apart) weigh the same two parts.
    const std::string expected = std::string(c.line) + "\n";
    const size_t at = log.find(expected);
    EXPECT_NE(at, std::string::npos) << log;
    if (at != std::string::npos) EXPECT_NE(log.find(expected, at + 1), std::string::npos) << log;
    EXPECT_EQ(treeText(form->tvArvore), "Início\n\t(grupo = 'A')\n\t(grupo <> 'A')\n");
  }
}

// A node whose rows hold no value of the target (a mandatory field's value whose rows have none,
// or an extra condition that selects such rows) is left whole: the log says why on one line,
// and no message box is shown for it; the nodes beside it grow as before.
TEST_F(StrataTest, ANodeWithoutTargetValuesIsLeftWholeWithOneLogLine) {
  const std::string path = dir + "\\setores.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    db.execute("create table setores (setor TEXT(5), grupo TEXT(5), n LONG, area DOUBLE)");
    for (int i = 1; i <= 24; ++i) {
      const std::string setor = "S" + std::to_string(i % 3 + 1);
      const std::string area = setor == "S2" ? "null" : std::to_string(i * 13 % 17 + (i % 2) * 40);
      db.execute("insert into setores values ('" + setor + "', 'G" + std::to_string(i % 4) + "', " +
                 std::to_string(i % 5) + ", " + area + ")");
    }
  }
  openTable(path, "setores");
  const std::string why = " Nenhum registro deste nó tem valor no atributo meta \"area\": nenhum corte é válido, e o nó "
                          "fica inteiro.";
  auto logCount = [&](const std::string& Line) {
    Integer n = 0;
    for (Integer i = 0; i < form->mm1->Lines()->Count(); ++i) n += form->mm1->Lines()->Strings(i) == Line;
    return n;
  };

  run("area", {"grupo", "n"}, false, "", {"setor"});
  EXPECT_EQ(boxTexts(boxes()), "");
  EXPECT_EQ(logCount("   [ and setor='S2']" + why), 1) << lines(form->mm1->Lines());
  TTreeNode* root = form->tvArvore->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  std::vector<std::string> shown;
  for (TTreeNode* child = root->GetFirstChild(); child; child = child->GetNextSibling()) {
    shown.push_back(child->Text());
    EXPECT_EQ(child->HasChildren(), child->Text() != "setor=S2 [Obrigatório]") << child->Text();
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"setor=S1 [Obrigatório]", "setor=S2 [Obrigatório]",
                                             "setor=S3 [Obrigatório]"}));

  run("area", {"grupo", "n"}, false, " and setor = 'S2'");
  EXPECT_EQ(boxTexts(boxes()), "");
  EXPECT_EQ(logCount("   [ and setor = 'S2']" + why), 1) << lines(form->mm1->Lines());
  EXPECT_EQ(treeText(form->tvArvore), "Início\n");
  EXPECT_EQ(form->mm1->Lines()->Strings(form->mm1->Lines()->Count() - 1), "FIM");
  EXPECT_EQ(lines(form->Redit1->Lines()).substr(0, 7), "RESUMO\n");
}

// Under a user locale that groups thousands with '.' (pt-BR), the window writes its numbers
// with '.' before the decimals and so groups thousands with ',': the grid's money reads
// "R$ 2,520.66", never "R$ 2.520.66"; the report's figures and the strata's SQL, written with
// the same settings, read back as the numbers they are, also after the system has told of a change
// of its settings. (This runs in such a locale in a run of its own.)
TEST_F(StrataTest, MoneyShowsOneMarkForThousandsAndAnotherForDecimalsInABrazilianLocale) {
  TFormatSettings locale;
  GetLocaleFormatSettings(GetUserDefaultLCID(), locale);
  if (locale.ThousandSeparator != '.' || locale.CurrencyString != "R$")
    GTEST_SKIP() << "the user's locale is not one that groups thousands of reais with '.'";
  const std::string file = dir + "\\gastos.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(file);
    db.execute("create table gastos (id LONG, custo CURRENCY, valor CURRENCY)");
    db.execute("insert into gastos values (1, 2520.66, 2520.66), (2, 1234567.5, 1234567.5), (3, -1500, -1500), "
               "(4, 80, 80), (5, 2520.66, 999.99)");
  }
  // The regional settings changed, as the system tells every window.
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl"), SMTO_NORMAL, 10000,
                      &answer);
  ASSERT_TRUE(guitest::pumpUntilIdle());
  openTable(file, "gastos");
  form->Paginas->SetActivePage(form->Dados);
  ASSERT_TRUE(guitest::pumpUntil([&] { return form->GradeDBTableView1->ViewData()->RecordCount() == 5; }));
  Integer valor = -1;
  for (Integer i = 0; i < form->GradeDBTableView1->ItemCount(); ++i)
    if (auto* c = dynamic_cast<TcxGridDBColumn*>(form->GradeDBTableView1->Items(i)))
      if (c->DataBinding()->FieldName() == "valor") valor = c->Index();
  ASSERT_GE(valor, 0);
  const char* const shown[] = {"R$ 2,520.66", "R$ 1,234,567.50", "-R$ 1,500.00", "R$ 80.00", "R$ 999.99"};
  for (Integer r = 0; r < 5; ++r)
    EXPECT_EQ(form->GradeDBTableView1->ViewData()->Records(r)->GetDisplayText(valor), shown[r]) << "row " << r + 1;

  run("valor", {"custo"}, false);
  EXPECT_EQ(boxTexts(boxes()), "");
  ASSERT_GE(form->Redit1->Lines()->Count(), 2);
  EXPECT_EQ(form->Redit1->Lines()->Strings(1),
            "Atributo meta :  média 247333.6300, Casos  5, variância 243659379903.6402 ");
  const std::map<int64_t, int> seen = strataOfEachRow("", "gastos");
  for (int64_t id = 1; id <= 5; ++id) {
    const auto at = seen.find(id);
    EXPECT_EQ(at == seen.end() ? 0 : at->second, 1) << "strata holding the row of id " << id << "\n"
                                                    << treeText(form->tvArvore);
  }
}

}  // namespace

// "*" on the tree, pressed on a node that is closed and on one that is open over closed
// children: every node under it opens and its rows are laid out one under the other in the
// tree control, while the nodes beside it stay as they were.
TEST_F(StrataTest, StarOpensEveryNodeUnderTheSelectedOneAndLaysOutTheirRows) {
  openPop();
  run("renda", {"zona", "regiao", "idade"}, false);
  ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  form->Paginas->SetActivePage(form->TabSheet1);
  TTreeView* tree = form->tvArvore;
  guitest::pumpUntilIdle();
  auto subtree = [](TTreeNode* Top) {
    std::vector<TTreeNode*> nodes{Top};
    for (TTreeNode* n = Top->GetNext(); n && n->HasAsParent(Top); n = n->GetNext()) nodes.push_back(n);
    return nodes;
  };
  TTreeNode* root = tree->Items()->GetFirstNode();
  ASSERT_NE(root, nullptr);
  TTreeNode* top = root->GetFirstChild();
  ASSERT_TRUE(top && top->GetNextSibling() && top->HasChildren()) << treeText(tree);
  TTreeNode* beside = top->GetNextSibling();
  size_t inner = 0;
  for (TTreeNode* n : subtree(top)) inner += n != top && n->HasChildren();
  ASSERT_GT(inner, 0u) << "the node under test should have grandchildren:\n" << treeText(tree);

  for (bool topOpen : {false, true}) {
    SCOPED_TRACE(topOpen ? "pressed on an open node" : "pressed on a closed node");
    for (TTreeNode* n = root->GetNext(); n; n = n->GetNext()) n->Collapse(false);
    root->Expand(false);
    if (topOpen) top->Expand(false);
    const TRect label = top->DisplayRect(true);
    guitest::clickAt(tree, guitest::centreOf(label));
    ASSERT_TRUE(guitest::pumpUntil([&] { return top->Selected() && tree->Focused(); }));
    guitest::pressKey(VK_MULTIPLY);
    ASSERT_TRUE(guitest::pumpUntil([&] { return top->Expanded(); }));
    guitest::pumpUntilIdle();
    for (TTreeNode* n : subtree(top)) {
      EXPECT_TRUE(n->IsVisible()) << n->Text();
      if (n->HasChildren()) {
        EXPECT_TRUE(n->Expanded()) << n->Text();
      }
    }
    EXPECT_FALSE(beside->Expanded() && beside->HasChildren()) << beside->Text();
    // The rows in sight follow one another by one row's height, from the root down.
    const int rowHeight = static_cast<int>(SendMessageA(tree->Handle(), TVM_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(rowHeight, 0);
    int rows = 0;
    TRect previous{};
    for (TTreeNode* n = root; n; n = n->GetNext()) {
      if (!n->IsVisible()) continue;
      const TRect r = n->DisplayRect(false);
      if (rows++ > 0) {
        EXPECT_EQ(r.top - previous.top, rowHeight) << n->Text();
      }
      previous = r;
    }
    EXPECT_GE(rows, static_cast<int>(subtree(top).size()) + 2);
  }
}

namespace {

// sim_nao: 60 households, one table for each way a file may store a Yes/No attribute (b01):
// -1 and 0 (as the grid writes them), 1 and 0, 'true' and 'false', and Yes as -1 and 1 mixed
// (what the grid writes into a 1/0 table). The same households in each; the income (renda)
// depends on b01 and on a group (grupo), so both cut.
struct YesNoStorage {
  const char* table;
  const char* yesOdd;   // Yes in a row of odd id
  const char* yesEven;  // Yes in a row of even id
  const char* no;
};
const YesNoStorage kYesNoStorages[] = {
    {"sn_jet", "-1", "-1", "0"},
    {"sn_um", "1", "1", "0"},
    {"sn_texto", "'true'", "'true'", "'false'"},
    {"sn_misto", "-1", "1", "0"},
};
bool householdSaysYes(int Id) { return Id % 3 != 0 && Id % 7 != 1; }

std::string makeYesNo(const std::string& dir) {
  const std::string path = dir + "\\simnao.db";
  native::JetDatabase db = mainwindowtest::createDatabase(path);
  for (const YesNoStorage& s : kYesNoStorages) {
    db.execute(std::string("create table ") + s.table + " (id LONG, b01 BOOLEAN, grupo TEXT(5), renda DOUBLE)");
    for (int i = 1; i <= 60; ++i) {
      const bool yes = householdSaysYes(i);
      const std::string b = yes ? (i % 2 ? s.yesOdd : s.yesEven) : s.no;
      const int renda = (yes ? 900 : 200) + i * 37 % 41 + (i % 4 == 0 ? 300 : 0);
      db.execute(std::string("insert into ") + s.table + " values (" + std::to_string(i) + ", " + b + ", 'G" +
                 std::to_string(i % 4 == 0) + "', " + std::to_string(renda) + ")");
    }
  }
  return path;
}

}  // namespace

// A Yes/No attribute means the same however the file stores it: as an attribute it cuts the
// households into the same strata, each stratum's SQL selects the rows the report counts for it;
// as a mandatory field its two domains hold the households shown Yes and No; and a condition
// typed with True or with a quoted number selects the households shown Yes or No.
TEST_F(StrataTest, AYesNoAttributeGivesTheSameStrataHoweverTheFileStoresIt) {
  const std::string file = makeYesNo(dir);
  std::string attributeTree, mandatoryTree, conditionTree;
  for (const YesNoStorage& s : kYesNoStorages) {
    SCOPED_TRACE(std::string("Yes stored as ") + s.yesOdd + "/" + s.yesEven + ", No as " + s.no);
    openTable(file, s.table);

    run("renda", {"b01", "grupo"}, false);
    ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
    const std::string tree = treeText(form->tvArvore);
    EXPECT_NE(tree.find("(b01 <= True)"), std::string::npos) << "b01 should cut\n" << tree;
    if (attributeTree.empty()) attributeTree = tree;
    EXPECT_EQ(tree, attributeTree);
    // Each stratum's SQL, run on the file, selects as many rows as the report gives it, and
    // together they hold every household once.
    native::JetDatabase db(UnixPath(path), native::OpenOptions{});
    std::vector<Integer> selected, reported;
    TStrings* strata = form->Mestrato->Lines();
    for (Integer i = 0; i < strata->Count(); ++i)
      selected.push_back(static_cast<Integer>(db.query(strata->Strings(i)).rowCount()));
    Integer cases = -1;
    TStrings* report = form->Redit1->Lines();
    for (Integer i = 0; i < report->Count(); ++i) {
      const std::string& l = report->Strings(i);
      if (l.rfind("Atributo meta :", 0) == 0) cases = numberAfter(l, "Casos  ");
      if (l.rfind("   Variância", 0) == 0) reported.push_back(numberAfter(l, "Quantidade "));
    }
    EXPECT_EQ(cases, 60) << lines(report);
    std::sort(selected.begin(), selected.end());
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(selected, reported) << lines(strata) << lines(report);
    const std::map<int64_t, int> seen = strataOfEachRow("", s.table);
    for (int64_t id = 1; id <= 60; ++id) {
      const auto at = seen.find(id);
      EXPECT_EQ(at == seen.end() ? 0 : at->second, 1) << "strata holding the row of id " << id;
    }

    run("renda", {"grupo"}, false, "", {"b01"});
    ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
    const std::string mandatory = treeText(form->tvArvore);
    for (const char* domain : {"b01=True [Obrigatório]", "b01=False [Obrigatório]"})
      EXPECT_NE(mandatory.find(domain), std::string::npos) << mandatory;
    // Both domains hold households of both groups, so each is cut.
    EXPECT_NE(mandatory.find("[Obrigatório]\n\t\t(grupo"), std::string::npos) << mandatory;
    if (mandatoryTree.empty()) mandatoryTree = mandatory;
    EXPECT_EQ(mandatory, mandatoryTree);

    Integer yes = 0;
    for (int i = 1; i <= 60; ++i) yes += householdSaysYes(i);
    // A condition with True, or with a quoted number (which means that number, as against a
    // column of numbers), selects the households shown Yes or No.
    const std::pair<const char*, Integer> conditions[] = {
        {" and b01 = True", yes}, {" and b01 = '-1'", yes}, {" and b01 = '0'", 60 - yes}, {" and b01 <> '0'", yes}};
    for (const auto& [condition, households] : conditions) {
      SCOPED_TRACE(condition);
      run("renda", {"grupo"}, false, condition);
      ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
      const std::string log = lines(form->mm1->Lines());
      // The first candidate's parts hold the households the condition selects.
      const size_t first = log.find(" Qtde = ");
      const size_t second = log.find(" Qtde = ", first + 1);
      ASSERT_NE(second, std::string::npos) << log;
      EXPECT_EQ(StrToInt(log.substr(first + 8, log.find(' ', first + 8) - first - 8)) +
                    StrToInt(log.substr(second + 8, log.find(' ', second + 8) - second - 8)),
                households)
          << log;
      if (households != yes) continue;
      const std::string conditioned = treeText(form->tvArvore);
      if (conditionTree.empty()) conditionTree = conditioned;
      EXPECT_EQ(conditioned, conditionTree);
    }
  }
}
