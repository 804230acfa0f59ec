// SQLite tables opened with "Abrir" show each value as it is stored, or are refused with one
// message naming the column and the row of the value a field could not show as stored (an
// infinity among them); a column whose name holds ';' shows its values and filters like any
// other.
#include <string>
#include <vector>

#include "app/UPrincipal.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/editors/choices/cxListBox.h"
#include "cx/grid/cxGridDBTableView.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"
#include "tests/app/MainWindowTestSupport.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"

using namespace datatest;

namespace {

const std::string kTableOpenFailure = "Não foi possível abrir a tabela ";

class StoredValuesTest : public MainWindowFilesTestBase {
protected:
  // A database of one table "t" per call: numero (1..N) and valor of the declared type,
  // holding the values given (SQL literals), one a row.
  std::string makeTable(const std::string& Declared, const std::vector<std::string>& Values,
                        const std::string& ValueColumn = "valor") {
    const std::string path = dir + "\\v" + std::to_string(++tables_) + ".db";
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    db.execute("create table t (numero INTEGER, \"" + ValueColumn + "\" " + Declared + ")");
    for (size_t r = 0; r < Values.size(); ++r)
      db.execute("insert into t values (" + std::to_string(r + 1) + ", " + Values[r] + ")");
    return path;
  }
  void openTable(const std::string& Path) {
    form->Paginas->SetActivePage(form->Dados);
    form->EdArquivo->SetFileName(Path);
    form->edTabela->SetText("t");
    TcxButton* abrir = form->BtnAbrirBanco;
    guitest::clickAt(abrir, TPoint(abrir->Width() / 2, abrir->Height() / 2));
    guitest::pumpUntil([&] { return form->Tabela->Active() || !boxes().Calls().empty(); });
    guitest::pumpUntilIdle();
  }
  // The grid's texts of its second column (valor), row by row.
  std::string shownValues() {
    TcxCustomDataController* dc = form->GradeDBTableView1->DataController();
    std::string all;
    for (Integer r = 0; r < dc->GetRowCount(); ++r) {
      std::string text;
      dc->GetDisplayText(dc->GetRowInfo(r).RecordIndex, 1, text);
      all += (r ? "|" : "") + text;
    }
    return all;
  }

  Integer tables_ = 0;
};

// Values a field of the column's type could not hold as stored (it would show them wrapped,
// cut or as no date, while the run reads the stored value) refuse the table, naming the
// column, the row and the value; values within the type's range are shown as stored.
TEST_F(StoredValuesTest, ValuesATypeCannotShowAsStoredRefuseTheTableNamingColumnAndRow) {
  struct Case {
    std::string declared;
    std::vector<std::string> values;
    std::string refusal;  // what the message says after the table's name; "" when it opens
    std::string shown;    // the grid's texts when it opens
  };
  const Case cases[] = {
      {"SMALLINT", {"1", "40000"}, "a coluna \"valor\" tem na linha 2 o valor 40000, fora da faixa do tipo da coluna "
                                   "(-32768 a 32767).", ""},
      {"SMALLINT", {"65536"}, "a coluna \"valor\" tem na linha 1 o valor 65536, fora da faixa", ""},
      {"TINYINT", {"3", "5", "-7"}, "a coluna \"valor\" tem na linha 3 o valor -7, fora da faixa", ""},
      {"INTEGER", {"3.25"}, "a coluna \"valor\" tem na linha 1 o valor 3.25, que não é um número inteiro.", ""},
      {"DATE", {"45000", "2147483648"}, "a coluna \"valor\" tem na linha 2 o valor 2147483648, que não é uma data.",
       ""},
      {"REAL", {"1.5", "''"}, "a coluna \"valor\" tem na linha 2 o valor \"\", que não é um número.", ""},
      {"BOOLEAN", {"1", "'talvez'"},
       "a coluna \"valor\" tem na linha 2 o valor \"talvez\", que não é um valor Sim/Não (o programa lê como Sim -1, 1, "
       "'true', 'yes' ou 'on', e como Não 0, 'false', 'no' ou 'off').",
       ""},
      {"SMALLINT", {"-32768", "32767", "NULL"}, "", "-32768|32767|"},
      {"TINYINT", {"0", "255"}, "", "0|255"},
      {"INTEGER", {"2147483647", "-2147483648", "3.0"}, "", "2147483647|-2147483648|3"},
      // SQLite keeps INTEGER, INT and MEDIUMINT columns in 64 bits: a larger value makes the
      // field a 64-bit one, wherever it lies; what fits no whole number still refuses.
      {"INTEGER", {"1", "5416418842", "-9223372036854775808"}, "", "1|5416418842|-9223372036854775808"},
      {"INT", {"3000000000.0", "NULL", "7"}, "", "3000000000||7"},
      {"MEDIUMINT", {"-2147483649"}, "", "-2147483649"},
      {"INTEGER", {"5416418842", "'abc'"}, "a coluna \"valor\" tem na linha 2 o valor \"abc\", que não é um número.", ""},
      {"INTEGER", {"5416418842", "2.5"}, "a coluna \"valor\" tem na linha 2 o valor 2.5, que não é um número inteiro.", ""},
      {"INTEGER", {"1e19"}, "a coluna \"valor\" tem na linha 1 o valor 1E19, fora da faixa", ""},
      // Jet's 32-bit names keep their range.
      {"INT4", {"1", "3000000000"}, "a coluna \"valor\" tem na linha 2 o valor 3000000000, fora da faixa do tipo da "
                                     "coluna (-2147483648 a 2147483647).", ""},
      {"LONG", {"-3000000000"}, "a coluna \"valor\" tem na linha 1 o valor -3000000000, fora da faixa", ""},
      {"REAL", {"3.25", "-1e300"}, "", "3.25|-1E300"},
      // An infinity has no mean or variance: it refuses the table as a text there does.
      {"REAL", {"1.5", "9e999"}, "a coluna \"valor\" tem na linha 2 o valor INF, que não é um número finito.", ""},
      {"DOUBLE", {"-9e999", "2"}, "a coluna \"valor\" tem na linha 1 o valor -INF, que não é um número finito.", ""},
      // A fraction written in the digits that show it is one.
      {"INTEGER", {"3.0000000000000004"}, "a coluna \"valor\" tem na linha 1 o valor 3.0000000000000004, que não é um "
                                          "número inteiro.", ""},
      // A currency field holds four decimals: a fifth would show rounded while the run reads it.
      {"CURRENCY", {"1.5", "0.00001"}, "a coluna \"valor\" tem na linha 2 o valor 1E-5, que tem mais casas decimais "
                                       "que as quatro do tipo da coluna.", ""},
      {"MONEY", {"0.12345"}, "a coluna \"valor\" tem na linha 1 o valor 0.12345, que tem mais casas decimais", ""},
      {"CURRENCY", {"0.30000000000000004"}, "o valor 0.30000000000000004, que tem mais casas decimais", ""},
      // Four decimals are held as stored (the grid writes currency with two, as its format says).
      {"CURRENCY", {"0.1234", "-2.5", "1234567.8901", "12"}, "", "$0.12|($2.50)|$1,234,567.89|$12.00"},
      {"BOOLEAN", {"-1", "0", "1", "NULL"}, "", "Verdadeiro|Falso|Verdadeiro|"},
      // A Yes/No column holds -1 and 0 (1 is taken for yes); any other number is no such value.
      {"BOOLEAN", {"-1", "2"}, "a coluna \"valor\" tem na linha 2 o valor 2, que não é um valor Sim/Não (-1, 0 ou 1).",
       ""},
      {"BOOLEAN", {"-2"}, "a coluna \"valor\" tem na linha 1 o valor -2, que não é um valor Sim/Não", ""},
      {"BOOLEAN", {"0", "0.5"}, "a coluna \"valor\" tem na linha 2 o valor 0.5, que não é um valor Sim/Não", ""},
      {"BIT", {"2147483648"}, "a coluna \"valor\" tem na linha 1 o valor 2147483648, que não é um valor Sim/Não", ""},
      // Bytes in a text column would show as the code page's letters ("Ã§" for "ç").
      {"TEXT", {"'a'", "x'c3a7'"}, "a coluna \"valor\" tem na linha 2 um valor binário, que não é um texto.", ""},
      {"VARCHAR(10)", {"x'41'"}, "a coluna \"valor\" tem na linha 1 um valor binário, que não é um texto.", ""},
      {"MEMO", {"'texto'", "x'00ff'"}, "a coluna \"valor\" tem na linha 2 um valor binário, que não é um texto.", ""},
      // So would a text whose bytes are no UTF-8 (Latin-1 written by another program): the
      // letters shown would be no text that a condition written from them selects.
      {"TEXT", {"'Jos' || 'é'", "cast(x'4a6f73e9' as text)"},
       "a coluna \"valor\" tem na linha 2 um texto cujos bytes não são UTF-8 (o programa lê os textos em UTF-8).", ""},
      {"TEXT", {"'Jos' || 'é'", "'ação'"}, "", "José|ação"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declared + " " + c.values.back());
    openTable(makeTable(c.declared, c.values));
    if (c.refusal.empty()) {
      ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
      EXPECT_TRUE(form->Tabela->Active());
      EXPECT_EQ(shownValues(), c.shown);
      continue;
    }
    ASSERT_EQ(boxes().Calls().size(), 1u) << "one message";
    const std::string& text = boxes().Calls()[0].Text;
    EXPECT_EQ(text.rfind(kTableOpenFailure, 0), 0u) << text;
    EXPECT_NE(text.find(c.refusal), std::string::npos) << text;
    expectBoxes();
    EXPECT_FALSE(form->Tabela->Active());
    EXPECT_EQ(form->GradeDBTableView1->DataController()->GetRowCount(), 0) << "no row of the refused table shows";
  }
}

// A table whose INTEGER columns hold values past 32 bits (incomes, codes) opens with "Abrir",
// shows them in the grid and runs on them, as target and as attribute. Rows:
//   codigo 5416418842: renda 5000000000, 5000000002 (mean 5000000001, variance 1)
//   codigo 6000000000: renda 7000000000, 7000000004 (mean 7000000002, variance 4)
// The cut at 5416418842 splits them; at 6000000000 its second part is empty.
TEST_F(StoredValuesTest, IntegerColumnsPast32BitsOpenShowAndRun) {
  const std::string path = dir + "\\grandes.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    db.execute("create table t (regiao TEXT(5), codigo INTEGER, renda INT)");
    db.execute("insert into t values ('a', 5416418842, 5000000000), ('a', 5416418842, 5000000002), "
               "('b', 6000000000, 7000000000), ('b', 6000000000, 7000000004)");
  }
  openTable(path);
  ASSERT_TRUE(form->Tabela->Active());
  ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  EXPECT_EQ(mainwindowtest::lines(form->CamposIndependentes->Items()), "regiao\ncodigo\nrenda\n");
  EXPECT_EQ(shownValues(), "5416418842|5416418842|6000000000|6000000000");
  EXPECT_EQ(form->Tabela->FieldByName("renda")->AsLargeInt(), 5000000000LL);

  for (auto [list, name] : {std::pair{form->CamposDependentes, "renda"}, {form->CamposIndependentes, "codigo"}})
    for (Integer i = 0; i < list->Items()->Count(); ++i) list->SetChecked(i, list->Items()->Strings(i) == name);
  form->GrTipo->SetItemIndex(1);
  TcxButton* gerar = form->BtnGerarEstrato;
  ASSERT_TRUE(gerar->Enabled());
  guitest::clickAt(gerar, guitest::centreOf(gerar));
  ASSERT_TRUE(guitest::pumpUntil([&] { return !form->Running() && form->Redit1->Lines()->Count() > 0; }));
  guitest::pumpUntilIdle();
  EXPECT_TRUE(boxes().Calls().empty()) << (boxes().Calls().empty() ? "" : boxes().Calls()[0].Text);
  EXPECT_EQ(mainwindowtest::treeText(form->tvArvore), "Início\n\t(codigo <= 5416418842)\n\t(codigo > 5416418842)\n");
  const std::string report = mainwindowtest::lines(form->Redit1->Lines());
  EXPECT_NE(report.find("   Variância   1.0000, Média  5000000001.0000, Quantidade 2 \n"), std::string::npos) << report;
  EXPECT_NE(report.find("   Variância   4.0000, Média  7000000002.0000, Quantidade 2 \n"), std::string::npos) << report;
}

// A column named with a ';' is one column: its values show, and its filter drop-down's
// "(NonBlanks)" leaves the rows that hold a value.
TEST_F(StoredValuesTest, AColumnWhoseNameHoldsASemicolonShowsItsValuesAndFilters) {
  openTable(makeTable("VARCHAR(10)", {"'x'", "NULL", "'y'"}, "a;b"));
  ASSERT_TRUE(form->Tabela->Active());
  ASSERT_TRUE(boxes().Calls().empty()) << boxes().Calls()[0].Text;
  EXPECT_EQ(shownValues(), "x||y");

  TcxGridDBTableView* view = form->GradeDBTableView1;
  TcxGridSite* site = view->Site();
  guitest::pumpUntil([&] { return site->HandleAllocated() && IsWindowVisible(site->Handle()); });
  guitest::pumpUntilIdle();
  auto* info = static_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  auto* header = static_cast<TcxGridColumnContainerViewInfo*>(info->HeaderViewInfo());
  TcxGridColumnHeaderViewInfo* cell = header->GetItem(view->Items(1)->VisibleIndex());
  TcxGridColumnHeaderAreaViewInfo* button = nullptr;
  for (Integer a = 0; a < cell->GetAreaCount(); ++a)
    if (dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(cell->GetArea(a))) button = cell->GetArea(a);
  ASSERT_NE(button, nullptr);
  auto* controller = static_cast<TcxGridTableController*>(view->Controller());
  const TRect b = button->Bounds;
  guitest::clickAt(site, guitest::centreOf(b));
  ASSERT_TRUE(guitest::pumpUntil([&] { return controller->IsFilterPopupOpen(); }));
  guitest::pumpUntilIdle();
  TcxListBox* list = controller->ExistingFilterPopup()->ListBox();
  Integer line = -1;
  for (Integer i = 0; i < list->Items()->Count(); ++i)
    if (list->Items()->Strings(i) == "(NonBlanks)") line = i;
  ASSERT_GE(line, 0);
  guitest::pressKey(VK_HOME);
  for (Integer i = 0; i < line; ++i) guitest::pressKey(VK_DOWN);
  guitest::pressKey(VK_RETURN);
  ASSERT_TRUE(guitest::pumpUntil([&] { return !controller->IsFilterPopupOpen(); }));
  guitest::pumpUntilIdle();
  EXPECT_EQ(view->DataController()->GetRowCount(), 2);
  EXPECT_EQ(shownValues(), "x|y");
  EXPECT_TRUE(boxes().Calls().empty());
}

}  // namespace
