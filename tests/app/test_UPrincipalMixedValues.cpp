// A SQLite table may hold any kind of value in any column, whatever the column's declared
// type. The main window is driven over such tables as a user would (clicks and keys): it
// opens each, shows its rows, sorts and scrolls them, and runs on its column, and the
// program stays up throughout: the values are shown, or the failure is reported in a
// message box and the window goes on working.
#include "app/UPrincipal.h"
#include "tests/app/MainWindowTestSupport.h"

#include <map>
#include <set>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"

using guitest::GuiTest;
using namespace datatest;

namespace {

const std::string kOpenFailure = "Não foi possível abrir a tabela ";
const std::string kScriptFailure = "Não foi possível executar o script [";
// The end of a run none of whose attributes could be searched.
const std::string kNoStrata = "A execução não gerou estratos: ";

// Whether Text is one of the program's own database failure messages.
bool isDatabaseFailure(const std::string& Text) {
  return Text.rfind(kOpenFailure, 0) == 0 || Text.rfind(kScriptFailure, 0) == 0 || Text.rfind(kNoStrata, 0) == 0;
}

// The values every table holds in its column "valor", one row each: one of every kind
// SQLite keeps (integer, real, text, blob, null), and texts that look like other kinds.
const char* const kValues[] = {
    "7",   "-2.5", "'2023-03-01 08:03:00'", "'abc'", "''", "x'00ff10'", "NULL", "9223372036854775807",
    "1e308", "'1'", "'{00000000-0000-0000-0000-000000000000}'", "'texto bem mais longo que cinco'", "0",
};
constexpr Integer kRows = static_cast<Integer>(std::size(kValues));

struct Declared {
  const char* Type;
  // Whether every value above can be shown in a column of the type: a binary column shows
  // any value; a text or identifier column cannot show the bytes of a blob as the text the
  // run's SQL would compare them with, and the others cannot show a text that is no value of
  // theirs.
  bool ShowsAll;
};
const Declared kDeclared[] = {
    {"INTEGER", false}, {"NUM", false},      {"NUMERIC", false},    {"REAL", false},   {"DOUBLE", false},
    {"SMALLINT", false}, {"BIGINT", false},  {"BYTE", false},       {"CURRENCY", false}, {"DECIMAL(10,2)", false},
    {"DATE", false},    {"DATETIME", false}, {"BOOLEAN", false},    {"GUID", false},   {"TEXT", false},
    {"VARCHAR(5)", false}, {"MEMO", false},  {"BLOB", true},
};

class MixedValuesTest : public MainWindowFilesTestBase {
protected:

  // One table per declared type: "numero" (1..N, the target of the runs) and "valor" of the
  // type, holding every value of kValues.
  std::string makeDatabase() {
    const std::string path = dir + "\\mistura.db";
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    for (Integer t = 0; t < static_cast<Integer>(std::size(kDeclared)); ++t) {
      const std::string table = "t" + std::to_string(t);
      db.execute("create table " + table + " (numero INTEGER, valor " + kDeclared[t].Type + ")");
      for (Integer r = 0; r < kRows; ++r)
        db.execute("insert into " + table + " values (" + std::to_string(r + 1) + ", " + kValues[r] + ")");
    }
    return path;
  }


  // Every message box shown since the last call: texts joined, for failure output.
  std::string takeBoxes() {
    std::string all;
    for (const auto& b : boxes().Calls()) all += "[" + b.Text + "] ";
    expectBoxes();
    return all;
  }

  // Checks item Name of List by clicking its check box.
  void clickCheck(TCheckListBox* List, const std::string& Name) {
    const Integer i = List->Items()->IndexOf(Name);
    ASSERT_GE(i, 0) << Name;
    List->SetTopIndex(0);
    const TRect r = List->ItemRect(i);
    const bool before = List->Checked(i);
    guitest::clickAt(List, TPoint(r.left + 7, (r.top + r.bottom) / 2));
    ASSERT_NE(List->Checked(i), before) << "the click reaches the check box of " << Name;
  }
};

TEST_F(MixedValuesTest, EveryKindOfValueInEveryDeclaredTypeIsShownOrReportedAndTheWindowGoesOn) {
  const std::string path = makeDatabase();
  TcxGridDBTableView* view = form->GradeDBTableView1;
  for (Integer t = 0; t < static_cast<Integer>(std::size(kDeclared)); ++t) {
    SCOPED_TRACE(std::string("column declared ") + kDeclared[t].Type);
    form->Paginas->SetActivePage(form->Dados);
    form->EdArquivo->SetFileName(path);
    form->edTabela->SetText("t" + std::to_string(t));
    guitest::clickAt(form->BtnAbrirBanco, guitest::centreOf(form->BtnAbrirBanco));
    guitest::pumpFor(100);

    // Opening: the rows, or one message naming the failure.
    const bool opened = boxes().Calls().empty();
    if (!opened) {
      ASSERT_EQ(boxes().Calls().size(), 1u) << takeBoxes();
      EXPECT_EQ(boxes().Calls()[0].Text.rfind(kOpenFailure, 0), 0u) << boxes().Calls()[0].Text;
      EXPECT_GT(boxes().Calls()[0].Text.size(), kOpenFailure.size()) << "the error's own message follows";
      expectBoxes();
    }
    EXPECT_EQ(opened, kDeclared[t].ShowsAll);
    if (opened) {
      EXPECT_EQ(view->ViewData()->RecordCount(), kRows) << "every row is in the grid";
      EXPECT_EQ(view->ItemCount(), 2);
    }

    // The grid: painted, scrolled with keys and the wheel, sorted by a header click.
    guitest::pumpFor(100);
    TcxGridSite* site = view->Site();
    if (site->HandleAllocated() && IsWindowVisible(site->Handle())) {
      guitest::clickAt(site, TPoint(site->Width() / 2, site->Height() - 20));
      guitest::pressWith({VK_CONTROL}, VK_END);
      guitest::pressKey(VK_PRIOR);
      guitest::pressWith({VK_CONTROL}, VK_HOME);
      guitest::moveMouseTo(site->ClientToScreen(TPoint(site->Width() / 2, site->Height() / 2)));
      INPUT wheel{};
      wheel.type = INPUT_MOUSE;
      wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
      wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
      SendInput(1, &wheel, sizeof wheel);
      guitest::pumpUntilInputTaken();
      if (view->ItemCount() == 2) {
        // The header of "valor", twice: ascending, then descending.
        guitest::pressKey(VK_HOME);
        guitest::pumpFor(50);
        auto* info = dynamic_cast<TcxGridTableViewInfo*>(view->ViewInfo());
        ASSERT_NE(info, nullptr);
        auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(info->HeaderViewInfo());
        ASSERT_NE(header, nullptr);
        const TRect b = header->GetItem(view->Items(1)->VisibleIndex())->Bounds;
        // Near its left edge: a narrow header is mostly its filter button.
        const TPoint valor(b.left + 8, (b.top + b.bottom) / 2);
        // A binary column's editor offers no sorting: its header click leaves the order.
        const bool sortable = (view->Items(1)->GetProperties()->GetCapabilities() & esoSorting) != 0;
        for (TcxDataSortOrder order : {soAscending, soDescending}) {
          guitest::waitPastDoubleClickTime();
          guitest::clickAt(site, valor);
          guitest::pumpFor(50);
          if (opened)
            EXPECT_EQ(view->Items(1)->SortOrder(), sortable ? order : soNone) << "the header click sorts the rows";
        }
      }
      TBitmap shot;
      guitest::captureClient(site, shot);
      if (t == 1 || t == 14) guitest::savePng(shot, std::string("mixed-values-grid-") + (t == 1 ? "num" : "text"));
    }
    guitest::pumpFor(100);
    if (opened) EXPECT_EQ(takeBoxes(), "") << "showing, sorting and scrolling values that opened raise nothing";
    else takeBoxes();

    // A run on the column: as an attribute (its values, then in categories) and as a
    // mandatory field. A failure is reported with the opening's message, and the run ends.
    if (!form->BtnGerarEstrato->Enabled()) continue;
    form->Paginas->SetActivePage(form->Detalhes);
    for (TCheckListBox* list : {form->CamposDependentes, form->CamposObrigatorios, form->CamposIndependentes})
      for (Integer i = 0; i < list->Items()->Count(); ++i) list->SetChecked(i, false);
    clickCheck(form->CamposDependentes, "numero");
    clickCheck(form->CamposIndependentes, "valor");
    form->GrTipo->SetItemIndex(1);
    for (bool categories : {false, true}) {
      form->ckCategoria->SetChecked(categories);
      guitest::clickAt(form->BtnGerarEstrato, guitest::centreOf(form->BtnGerarEstrato));
      guitest::pumpFor(100);
      for (const auto& b : boxes().Calls())
        EXPECT_TRUE(isDatabaseFailure(b.Text)) << "the run reports its failure as the program does: " << b.Text;
      takeBoxes();
    }
    clickCheck(form->CamposObrigatorios, "valor");
    guitest::clickAt(form->BtnGerarEstrato, guitest::centreOf(form->BtnGerarEstrato));
    guitest::pumpFor(100);
    for (const auto& b : boxes().Calls())
      EXPECT_TRUE(isDatabaseFailure(b.Text)) << "the run reports its failure as the program does: " << b.Text;
    takeBoxes();
    EXPECT_TRUE(IsWindowVisible(form->Handle())) << "the window stays";
  }
}

// A table that fails while its rows load leaves nothing of itself behind: the grid shows no
// rows, "Gerar Estrato" is disabled, the progress dialog is closed, one message names the
// failure, and the next table opens as usual.
TEST_F(MixedValuesTest, AFailedOpeningClosesTheTableAndTheNextOpeningWorks) {
  const std::string path = dir + "\\falha.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    // "ruim": numbers first, then a date text the numeric column cannot show, then more.
    db.execute("create table ruim (numero INTEGER, valor NUM)");
    db.execute("create table boa (numero INTEGER, valor TEXT)");
    const char* const values[] = {"1", "2", "3", "'2023-03-01 08:03:00'", "5"};
    for (Integer r = 0; r < 5; ++r) {
      db.execute("insert into ruim values (" + std::to_string(r + 1) + ", " + values[r] + ")");
      db.execute("insert into boa values (" + std::to_string(r + 1) + ", " + values[r] + ")");
    }
  }
  TcxGridDBTableView* view = form->GradeDBTableView1;
  // Opens Table with a click and waits for its failure's message, or else for its rows.
  auto openTable = [&](const std::string& Table, bool Fails) {
    form->Paginas->SetActivePage(form->Dados);
    form->EdArquivo->SetFileName(path);
    form->edTabela->SetText(Table);
    guitest::clickAt(form->BtnAbrirBanco, guitest::centreOf(form->BtnAbrirBanco));
    guitest::pumpUntil([&] { return Fails ? !boxes().Calls().empty() : form->Tabela->Active(); });
    guitest::pumpFor(100);
  };
  // Each failed opening follows an opening that worked or one that failed.
  for (const char* before : {"boa", "ruim"}) {
    SCOPED_TRACE(std::string("after opening ") + before);
    openTable(before, before == std::string("ruim"));
    takeBoxes();
    openTable("ruim", true);
    ASSERT_EQ(boxes().Calls().size(), 1u) << takeBoxes();
    EXPECT_EQ(boxes().Calls()[0].Text.rfind(kOpenFailure, 0), 0u) << boxes().Calls()[0].Text;
    expectBoxes();
    EXPECT_FALSE(form->Tabela->Active()) << "the table that failed is closed";
    EXPECT_EQ(view->ViewData()->RecordCount(), 0) << "no rows of the failed table are shown";
    EXPECT_EQ(view->DataController()->GetRecordCount(), 0);
    EXPECT_FALSE(form->BtnGerarEstrato->Enabled());
    EXPECT_EQ(form->Aguarde->Form(), nullptr) << "the progress dialog is closed";
    guitest::clickAt(form->BtnGerarEstrato, guitest::centreOf(form->BtnGerarEstrato));
    guitest::pumpFor(100);
    EXPECT_EQ(takeBoxes(), "") << "the disabled button starts no run";
  }
  TBitmap shot;
  guitest::captureClient(form, shot);
  guitest::savePng(shot, "failed-open-window");

  openTable("boa", false);
  EXPECT_EQ(takeBoxes(), "");
  EXPECT_TRUE(form->Tabela->Active());
  EXPECT_EQ(view->ViewData()->RecordCount(), 5);
  EXPECT_EQ(view->ItemCount(), 2);
  EXPECT_TRUE(form->BtnGerarEstrato->Enabled());
}

// Values that SQL must carry with care: quotes, brackets, zero bytes and raw bytes, in a column
// whose own name holds a bracket and a quote. As mandatory field, every value gives a node
// whose rows are exactly the rows holding it; as attribute, the two strata of the cut split
// the rows between them.
TEST_F(MixedValuesTest, RunsSelectExactlyTheRowsOfValuesWithQuotesBracketsZeroBytesAndBinaryBytes) {
  using native::Value;
  struct Case {
    const char* Table;
    const char* Type;
    std::vector<Value> Values;
  };
  const Case cases[] = {
      {"textos", "TEXT",
       {Value::text("a'b"), Value::text("[x]"), Value::text("a]b"), Value::text(std::string("a\0b", 3)),
        Value::text(std::string(1, '\0')), Value::text("''")}},
      {"binarios", "BLOB",
       {Value::blob(std::string("\0\xff\x10", 3)), Value::blob(std::string("'\0", 2)), Value::blob("]"),
        Value::blob("''"), Value::blob("\xff")}},
  };
  const std::string column = "va]l'or";
  const std::string path = dir + "\\valores.db";
  native::JetDatabase db = mainwindowtest::createDatabase(path);
  // Value i is held by i + 2 rows, half of them in each group.
  std::map<std::string, std::multiset<int64_t>> counts;
  for (const Case& c : cases) {
    db.execute(std::string("create table ") + c.Table + " (numero INTEGER, grupo TEXT, `" + column + "` " + c.Type + ")");
    int64_t n = 0;
    for (size_t i = 0; i < c.Values.size(); ++i) {
      for (size_t k = 0; k < i + 2; ++k, ++n)
        db.execute(std::string("insert into ") + c.Table + " values (?, ?, ?)",
                   {Value::integer(n + 1), Value::text(k % 2 ? "g1" : "g2"), c.Values[i]});
      counts[c.Table].insert(static_cast<int64_t>(i + 2));
    }
  }
  auto count = [&](const std::string& Table, const std::string& Where) {
    return db.query("select count(*) from " + Table + " where (1=1) " + Where).at(0, 0).integerValue();
  };
  auto run = [&](const std::vector<std::string>& Mandatory, const std::vector<std::string>& Attributes) {
    form->Paginas->SetActivePage(form->Detalhes);
    for (TCheckListBox* list : {form->CamposDependentes, form->CamposObrigatorios, form->CamposIndependentes})
      for (Integer i = 0; i < list->Items()->Count(); ++i) list->SetChecked(i, false);
    clickCheck(form->CamposDependentes, "numero");
    for (const std::string& m : Mandatory) clickCheck(form->CamposObrigatorios, m);
    for (const std::string& a : Attributes) clickCheck(form->CamposIndependentes, a);
    form->GrTipo->SetItemIndex(1);
    form->ckCategoria->SetChecked(false);
    guitest::clickAt(form->BtnGerarEstrato, guitest::centreOf(form->BtnGerarEstrato));
    guitest::pumpFor(100);
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.Table);
    const std::multiset<int64_t>& expected = counts[c.Table];
    int64_t total = 0;
    for (int64_t n : expected) total += n;
    form->Paginas->SetActivePage(form->Dados);
    form->EdArquivo->SetFileName(path);
    form->edTabela->SetText(c.Table);
    guitest::clickAt(form->BtnAbrirBanco, guitest::centreOf(form->BtnAbrirBanco));
    guitest::pumpFor(100);
    ASSERT_EQ(takeBoxes(), "");
    ASSERT_TRUE(form->BtnGerarEstrato->Enabled());

    // Mandatory: the log names each value's condition, with the rows of each group in it.
    run({column}, {"grupo"});
    EXPECT_EQ(takeBoxes(), "") << "every value's condition is a sound statement";
    std::map<std::string, int64_t> rowsOf;
    TStrings* log = form->mm1->Lines();
    const std::string equal = "] grupo  = g1 Qtde = ", other = "] grupo <> g1 Qtde = ";
    for (Integer i = 0; i + 1 < log->Count(); ++i) {
      const std::string line = log->Strings(i), next = log->Strings(i + 1);
      const size_t at = line.find(equal), nextAt = next.find(other);
      if (line.rfind("   [", 0) != 0 || at == std::string::npos || nextAt == std::string::npos) continue;
      const std::string clause = line.substr(4, at - 4);
      if (rowsOf.count(clause)) continue;
      rowsOf[clause] = std::stoll(line.substr(at + equal.size())) + std::stoll(next.substr(nextAt + other.size()));
    }
    std::multiset<int64_t> found;
    for (const auto& [clause, rows] : rowsOf) {
      found.insert(rows);
      EXPECT_EQ(count(c.Table, clause), rows) << "the condition selects the rows the run counted: " << clause;
    }
    EXPECT_EQ(found, expected) << "one condition per value, selecting the rows that hold it";

    // Attribute: the cut's two strata share out every row.
    run({}, {column});
    EXPECT_EQ(takeBoxes(), "");
    TTreeNode* root = form->tvArvore->Items()->GetFirstNode();
    ASSERT_NE(root, nullptr);
    TTreeNode* first = root->GetFirstChild();
    ASSERT_NE(first, nullptr) << "the values give a cut";
    TTreeNode* second = first->GetNextSibling();
    ASSERT_NE(second, nullptr);
    const int64_t inFirst = count(c.Table, " and " + first->Text());
    EXPECT_EQ(expected.count(inFirst), 1u) << first->Text() << " selects the " << inFirst << " rows of one value";
    EXPECT_EQ(count(c.Table, " and " + second->Text()), total - inFirst) << second->Text();
  }
}

}  // namespace
