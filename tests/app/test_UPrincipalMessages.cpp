// The messages the main window shows for what a user gets wrong (a file or table name, a file
// that is no database, an extra condition, a column of numbers holding a date or an infinity):
// each one Portuguese sentence naming the file, table, field or condition, shown once, with the
// window kept; and "Gerar Estrato" waiting for "Abrir" once the names were typed anew.
// Driven as a user does: names and conditions typed into their controls, "Abrir" and
// "Gerar Estrato" clicked.
#include <fstream>
#include <sys/stat.h>
#include <functional>
#include <string>
#include <vector>

#include "app/UPrincipal.h"
#include "tests/app/MainWindowTestSupport.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/JetEngine.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Scoped.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridDBTableView.h"

using namespace datatest;

namespace {

class MessagesTest : public MainWindowFilesTestBase {
protected:
  // A database of two tables: "casas" (regiao, area, renda) and "medidas", whose column "valor"
  // is declared NUM and holds numbers and a date written as text.
  std::string makeDatabase(const std::string& Name) {
    const std::string path = dir + "\\" + Name;
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    db.execute("create table casas (regiao TEXT(20), area DOUBLE, renda DOUBLE)");
    db.execute("insert into casas values ('a', 1, 10), ('a', 2, 12), ('b', 3, 20), ('b', 4, 24)");
    db.execute("create table medidas (renda DOUBLE, valor NUM)");
    db.execute("insert into medidas values (10, 1), (12, 2), (20, '2023-03-01'), (24, 5)");
    return path;
  }
  void click(TControl* Control) { guitest::clickAt(Control, TPoint{Control->Width() / 2, Control->Height() / 2}); }
  // Types Text into Control in place of what it holds, and leaves it with Tab.
  void typeInto(TWinControl* Control, const std::string& Text) {
    guitest::clickAt(Control, TPoint{std::min<Integer>(20, Control->Width() / 3), Control->Height() / 2});
    guitest::pressWith({VK_CONTROL}, VK_HOME);
    guitest::pressWith({VK_CONTROL, VK_SHIFT}, VK_END);
    guitest::pressKey(VK_DELETE);
    guitest::typeText(Text);
    guitest::pressKey(VK_TAB);
  }
  void openTable(const std::string& File, const std::string& Table) {
    typeInto(form->EdArquivo, File);
    typeInto(form->edTabela, Table);
    click(form->BtnAbrirBanco);
    guitest::pumpUntil([&] { return form->Tabela->Active() || !boxes().Calls().empty(); });
  }
  static void check(TCheckListBox* List, const std::string& Name) {
    for (Integer i = 0; i < List->Items()->Count(); ++i) List->SetChecked(i, List->Items()->Strings(i) == Name);
  }
  void runWith(const std::string& Attribute, const std::string& Condition) {
    check(form->CamposDependentes, "renda");
    check(form->CamposIndependentes, Attribute);
    form->GrTipo->SetItemIndex(1);
    typeInto(form->clausula, Condition);
    click(form->BtnGerarEstrato);
    guitest::pumpUntil([&] { return !form->Running() && !boxes().Calls().empty(); });
    guitest::pumpUntilIdle();
  }
};

TEST_F(MessagesTest, EachFailureIsOnePortugueseSentenceNamingWhatWentWrong) {
  const std::string casas = makeDatabase("casas.db");
  const std::string fake = dir + "\\falso.mdb";
  {
    std::ofstream out(UnixPath(fake));
    out << "isto e um texto, nao um banco de dados\n";
  }
  const std::string infinite = dir + "\\infinito.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(infinite);
    db.execute("create table medidas (renda DOUBLE, valor REAL)");
    db.execute("insert into medidas values (10, 1), (12, 2), (20, -9e999), (24, 3)");
  }
  const std::string folder = dir + "\\pasta.db";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  // A named pipe: opening it to read would wait for a writer that never comes.
  const std::string pipe = dir + "\\fila.mdb";
  ASSERT_EQ(::mkfifo(UnixPath(pipe).c_str(), 0644), 0);
  const std::string emptyName = "Não foi possível abrir o arquivo: o nome do arquivo está vazio; escreva no campo "
                                "\"Base de Dados:\" o nome do arquivo do banco de dados (Access ou SQLite), ou "
                                "escolha-o pelo botão ao lado do campo.";
  struct Case {
    const char* name;
    std::function<void()> act;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a table the file does not have", [&] { openTable(casas, "naoexiste"); },
       "Não foi possível abrir a tabela \"naoexiste\": o arquivo \"" + casas +
           "\" não tem uma tabela com esse nome."},
      {"a text file named .mdb", [&] { openTable(fake, "casas"); },
       "Não foi possível abrir a tabela \"casas\": o arquivo \"" + fake +
           "\" não é um banco de dados Access ou SQLite que o programa consiga ler: é um arquivo de texto."},
      {"a condition without its \"and\"",
       [&] {
         openTable(casas, "casas");
         runWith("regiao", " renda > 2");
       },
       "A condição adicional \"renda > 2\" não pôde ser usada na tabela \"casas\" (há um erro de escrita perto de "
       "\"renda\"): ela deve começar com \"and\" e comparar campos da tabela, como em \"and renda > 1000\"."},
      {"a condition naming a field the table lacks",
       [&] {
         openTable(casas, "casas");
         runWith("regiao", " and nao_existe = 1");
       },
       "A condição adicional \"and nao_existe = 1\" não pôde ser usada na tabela \"casas\" (a tabela \"casas\" não "
       "tem um campo \"nao_existe\"): ela deve começar com \"and\" e comparar campos da tabela, como em "
       "\"and renda > 1000\"."},
      {"an empty table name", [&] { openTable(casas, ""); },
       "Não foi possível abrir a tabela do arquivo \"" + casas +
           "\": o nome da tabela está vazio; escreva no campo \"Tabela:\" o nome de uma das tabelas do arquivo."},
      {"a table name of blanks", [&] { openTable(casas, "   "); },
       "Não foi possível abrir a tabela do arquivo \"" + casas +
           "\": o nome da tabela está vazio; escreva no campo \"Tabela:\" o nome de uma das tabelas do arquivo."},
      {"a NUM column holding a date", [&] { openTable(casas, "medidas"); },
       "Não foi possível abrir a tabela \"medidas\": a coluna \"valor\" tem na linha 3 o valor \"2023-03-01\", que "
       "não é um número."},
      {"an empty file name", [&] { openTable("", "casas"); }, emptyName},
      {"a file name of blanks", [&] { openTable("   ", "casas"); }, emptyName},
      {"a folder named as the file", [&] { openTable(folder, "casas"); },
       "Não foi possível abrir o arquivo \"" + folder + "\": é uma pasta, não um arquivo; escreva no campo "
       "\"Base de Dados:\" o nome de um arquivo de banco de dados (Access ou SQLite)."},
      {"a named pipe named as the file", [&] { openTable(pipe, "casas"); },
       "Não foi possível abrir o arquivo \"" + pipe + "\": não é um arquivo comum, mas um pipe, um dispositivo ou "
       "um socket; escreva no campo \"Base de Dados:\" o nome de um arquivo de banco de dados (Access ou SQLite)."},
      {"a REAL column holding an infinity", [&] { openTable(infinite, "medidas"); },
       "Não foi possível abrir a tabela \"medidas\": a coluna \"valor\" tem na linha 3 o valor -INF, que não é um "
       "número finito."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectBoxes();
    c.act();
    guitest::pumpUntilIdle();
    ASSERT_EQ(boxes().Calls().size(), 1u) << "one message";
    EXPECT_EQ(boxes().Calls()[0].Text, c.message);
    EXPECT_TRUE(form->Visible()) << "the window stays";
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(form->Aguarde->Form(), nullptr) << "no progress dialog is left open";
  }
  expectBoxes();
}

// A file the program cannot read keeps the sentence that says so, followed by the cause the
// engine found: the kind of file, the damage of an Access file and the table and column it
// is in, a damaged SQLite file. Each damaged file is a copy made here.
TEST_F(MessagesTest, ARefusedFileSaysWhyItCannotBeRead) {
  std::string nwind = "Z:" + DataFilePath("nwind.mdb");
  for (char& c : nwind)
    if (c == '/') c = '\\';
  const std::string whole = mainwindowtest::readFile(nwind);
  ASSERT_EQ(whole.size(), 3002368u) << nwind;
  auto copy = [&](const std::string& Name, const std::string& Bytes) {
    const std::string path = dir + "\\" + Name;
    datatest::WriteFile(path, Bytes);
    return path;
  };
  auto changed = [&](const std::string& Name, const std::function<void(std::string&)>& Change) {
    std::string bytes = whole;
    Change(bytes);
    return copy(Name, bytes);
  };
  // The first row of Orders (OrderID 10330) ends at byte 819200, with its null mask in its two
  // last bytes; the mask's first bit tells that OrderID, the primary key, holds a value.
  ASSERT_EQ(whole.substr(819048, 4), std::string("\x5A\x28\x00\x00", 4));
  ASSERT_EQ(whole[819198], '\xFF');
  // Page 107 (2048 bytes a page) holds the Notes of Employees 1 to 6.
  ASSERT_EQ(whole.substr(107 * 2048 + 4, 4), "LVAL");
  const std::string sqlite = dir + "\\casas.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(sqlite);
    db.execute("create table casas (regiao TEXT(20), renda DOUBLE)");
    db.execute("insert into casas values ('a', 10), ('b', 20)");
  }
  const std::string sqliteBytes = mainwindowtest::readFile(sqlite);
  ASSERT_GT(sqliteBytes.size(), 200u);
  std::string wrecked = sqliteBytes;
  wrecked.replace(100, 10, 10, '\xFF');  // the header of the first page's tree
  std::string badHeader = sqliteBytes;
  badHeader.replace(16, 2, std::string("\x00\x03", 2));  // a page size of 3 bytes

  // Table names are typed as a user types them, in lower case; the engine names the table as
  // the file does.
  struct Case {
    const char* what;
    std::string file, table, cause;
  };
  const Case cases[] = {
      {"an empty file", copy("vazio.mdb", ""), "orders", "o arquivo está vazio"},
      {"a picture", copy("figura.mdb", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + std::string(64, 'x')),
       "orders", "o seu conteúdo não começa como o de um arquivo Access (.mdb, .accdb) ou SQLite"},
      {"a truncated Access file", copy("cortado.mdb", whole.substr(0, 1500000)), "orders",
       "o arquivo Access está truncado (o seu tamanho não é um número inteiro de páginas)"},
      {"an Access row without its primary key",
       changed("sem-chave.mdb", [](std::string& b) { b[819198] = static_cast<char>(b[819198] & ~1); }), "orders",
       "a linha 1 da tabela \"Orders\" não tem valor na sua chave primária (coluna \"OrderID\")"},
      {"memo pages wiped",
       changed("notas.mdb", [](std::string& b) { b.replace(107 * 2048, 2048, 2048, '\0'); }), "employees",
       "um valor da coluna \"Notes\" da tabela \"Employees\" não pode ser lido por inteiro, pois as páginas do "
       "arquivo que o guardam estão danificadas"},
      {"a malformed SQLite file", copy("quebrado.db", wrecked), "casas",
       "o arquivo SQLite está danificado (a sua estrutura interna está corrompida)"},
      {"a SQLite file with a damaged header", copy("cabecalho.db", badHeader), "casas",
       "ele começa como um arquivo SQLite, mas o seu cabeçalho está danificado"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectBoxes();
    openTable(c.file, c.table);
    guitest::pumpUntilIdle();
    ASSERT_EQ(boxes().Calls().size(), 1u) << "one message";
    EXPECT_EQ(boxes().Calls()[0].Text, "Não foi possível abrir a tabela \"" + c.table + "\": o arquivo \"" + c.file +
                                           "\" não é um banco de dados Access ou SQLite que o programa consiga ler: " +
                                           c.cause + ".");
    EXPECT_FALSE(form->Tabela->Active());
  }
  expectBoxes();
  // The intact copy opens, its Notes whole.
  openTable(copy("inteiro.mdb", whole), "employees");
  ASSERT_TRUE(form->Tabela->Active()) << (boxes().Calls().empty() ? "" : boxes().Calls()[0].Text);
  size_t characters = 0;
  for (form->Tabela->First(); !form->Tabela->Eof(); form->Tabela->Next())
    characters += form->Tabela->FieldByName("Notes")->AsString().size();
  EXPECT_EQ(characters, 2383u) << "the nine Notes, 95 to 448 characters each";
}

// A SQLite file damaged in its data pages opens (its first page is whole) and fails only as the
// table's rows are read: the message still says why, as for a file refused at once. The copies
// have one of the table's pages overwritten: with zeros, and with bytes that are no page.
TEST_F(MessagesTest, ATableWhoseRowsCannotBeReadSaysTheFileIsDamaged) {
  const std::string path = dir + "\\linhas.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    db.execute("create table casas (regiao TEXT(200), renda DOUBLE)");
    for (int i = 0; i < 400; ++i)
      db.execute("insert into casas values ('" + std::string(150, static_cast<char>('a' + i % 26)) + "', " +
                 std::to_string(i) + ")");
  }
  const std::string whole = mainwindowtest::readFile(path);
  const size_t pageSize = 4096;
  ASSERT_GT(whole.size(), 8 * pageSize) << "the table spans many pages";
  const size_t lastPage = whole.size() / pageSize - 1;
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {{"zeros", std::string(pageSize, '\0')}, {"bytes that are no page", std::string(pageSize, '\x5A')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = whole;
    damaged.replace(lastPage * pageSize, pageSize, c.bytes);
    const std::string file = dir + "\\danificado-" + std::to_string(&c - cases) + ".db";
    datatest::WriteFile(file, damaged);
    expectBoxes();
    openTable(file, "casas");
    guitest::pumpUntilIdle();
    ASSERT_EQ(boxes().Calls().size(), 1u) << "one message";
    EXPECT_EQ(boxes().Calls()[0].Text,
              "Não foi possível abrir a tabela \"casas\": o banco de dados do arquivo \"" + file +
                  "\" não conseguiu ler os seus dados: o arquivo SQLite está danificado (a sua estrutura interna está "
                  "corrompida).");
    EXPECT_FALSE(form->Tabela->Active());
  }
  expectBoxes();
}

// A good database file the user may not read is told as such: the message does not call it a
// file that is no database. The tests run as the super-user, who reads past a file's
// permissions: while the file is opened, the window's thread gives that right up.
TEST_F(MessagesTest, AFileTheUserMayNotReadIsNotCalledSomethingItIsNot) {
  const std::string file = dir + "\\fechado.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(file);
    db.execute("create table casas (regiao TEXT(20), renda DOUBLE)");
    db.execute("insert into casas values ('a', 10)");
  }
  ASSERT_EQ(::chmod(UnixPath(file).c_str(), 0), 0);
  ScopeExit readable([&] { ::chmod(UnixPath(file).c_str(), 0644); });
  {
    mainwindowtest::WithoutReadOverride asUser;
    openTable(file, "casas");
  }
  guitest::pumpUntilIdle();
  ASSERT_EQ(boxes().Calls().size(), 1u) << "one message";
  EXPECT_EQ(boxes().Calls()[0].Text, "Não foi possível abrir a tabela \"casas\": o arquivo \"" + file +
                                         "\" não pôde ser lido: o usuário não tem permissão para lê-lo.");
  expectBoxes();
  // Readable again, it opens.
  openTable(file, "casas");
  EXPECT_TRUE(form->Tabela->Active()) << (boxes().Calls().empty() ? "" : boxes().Calls()[0].Text);
}

// Once another file or table name is typed, the table still open is not the one the boxes name:
// "Gerar Estrato" waits for "Abrir" (a click on it runs nothing), and "Abrir" of a name that
// opens makes it ready again.
TEST_F(MessagesTest, ARunWaitsForAbrirOnceTheNamesAreTypedAnew) {
  const std::string casas = makeDatabase("casas.db");
  const std::string outra = makeDatabase("outra.db");
  {
    native::JetDatabase db(UnixPath(casas));
    db.execute("create table vilas (regiao TEXT(20), renda DOUBLE)");
    db.execute("insert into vilas values ('c', 30), ('d', 34), ('d', 40)");
  }
  struct Case {
    const char* name;
    std::string file;
    std::string table;
    bool opens;  // whether "Abrir" then opens the table named
  };
  const Case cases[] = {
      {"another file", outra, "casas", true},
      {"a file that does not exist", dir + "\\nenhum.db", "casas", false},
      {"another table", casas, "vilas", true},
      {"the same names typed again", casas, "casas", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openTable(casas, "casas");
    ASSERT_TRUE(form->Tabela->Active());
    ASSERT_TRUE(form->BtnGerarEstrato->Enabled());
    check(form->CamposDependentes, "renda");
    check(form->CamposIndependentes, "renda");
    form->GrTipo->SetItemIndex(1);
    typeInto(form->EdArquivo, c.file);
    typeInto(form->edTabela, c.table);
    EXPECT_FALSE(form->BtnGerarEstrato->Enabled());
    click(form->BtnGerarEstrato);
    guitest::pumpUntilIdle();
    EXPECT_FALSE(form->Running());
    EXPECT_EQ(mainwindowtest::treeText(form->tvArvore), "") << "no run of the table still open";
    EXPECT_EQ(form->mm1->Lines()->Count(), 0);
    EXPECT_TRUE(boxes().Calls().empty());

    click(form->BtnAbrirBanco);
    guitest::pumpUntil([&] { return form->Tabela->Active() || !boxes().Calls().empty(); });
    guitest::pumpUntilIdle();
    EXPECT_EQ(form->Tabela->Active(), c.opens);
    EXPECT_EQ(form->BtnGerarEstrato->Enabled(), c.opens);
    EXPECT_EQ(boxes().Calls().size(), c.opens ? 0u : 1u);
    expectBoxes();
    if (!c.opens) continue;
    EXPECT_EQ(form->NomeTabelaAtual(), c.table);
    check(form->CamposDependentes, "renda");
    check(form->CamposIndependentes, "renda");
    click(form->BtnGerarEstrato);
    guitest::pumpUntil([&] { return !form->Running() && form->tvArvore->Items()->Count() > 0; });
    EXPECT_EQ(mainwindowtest::treeText(form->tvArvore).rfind("Início\n", 0), 0u) << "the run after \"Abrir\"";
  }
}

// Bands whose bounds lie beyond a double (values near the largest double cut in categories) are
// told in Portuguese, once, naming the table and the field: no query is run with a bound that
// its text cannot hold, so nothing speaks of a field "INF" or in the engine's words.
TEST_F(MessagesTest, BandsBeyondADoubleAreToldOnceInPortuguese) {
  const std::string path = dir + "\\enormes.db";
  {
    native::JetDatabase db = mainwindowtest::createDatabase(path);
    db.execute("create table medidas (renda DOUBLE, valor REAL)");
    db.execute("insert into medidas values (10, 0), (12, 5e307), (20, 1e308), (24, 1.5e308)");
  }
  openTable(path, "medidas");
  ASSERT_TRUE(form->Tabela->Active());
  form->ckCategoria->SetChecked(true);
  form->cxCatValoresContinuos->SetValue(Variant(3));
  runWith("valor", "");
  ASSERT_EQ(boxes().Calls().size(), 1u) << "one message for the field, whatever the nodes and bands";
  const std::string text = boxes().Calls()[0].Text;
  EXPECT_EQ(text, "Não foi possível abrir a tabela \"medidas\" para dividir pelo campo \"valor\": os valores do campo "
                  "estão afastados demais para que as suas faixas de categorias sejam calculadas, e os cortes nessas "
                  "faixas foram descartados.");
  expectBoxes();
  const std::string log = mainwindowtest::lines(form->mm1->Lines());
  EXPECT_EQ(log.find("INF"), std::string::npos) << log;
  EXPECT_FALSE(form->Running());
}

// A row deleted in the grid (Delete key) that another program has changed or removed from the
// file since "Abrir" read it, or one of an Access file: the refusal names the table in
// Portuguese, and the row stays.
TEST_F(MessagesTest, ARefusedGridDeleteIsOnePortugueseSentence) {
  std::unique_ptr<mainwindowtest::ShownErrors> handler(new mainwindowtest::ShownErrors());
  // The Delete key on the grid's first row, with only what it shows recorded.
  auto deleteFirstRow = [&](TcxGridDBTableView* view) {
    click(view->Site());
    view->Controller()->SetFocusedRecordIndex(0);
    guitest::pumpUntilIdle();
    handler->Seen.clear();
    guitest::pressKey(VK_DELETE);
    guitest::pumpUntilIdle();
  };
  struct Case {
    const char* name;
    const char* change;  // what the other program does to the first row
  };
  const Case cases[] = {
      {"the row removed", "delete from casas where rowid = 1"},
      {"the row changed", "update casas set renda = 11 where rowid = 1"},
  };
  Integer files = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string casas = makeDatabase("apagar" + std::to_string(++files) + ".db");
    openTable(casas, "casas");
    ASSERT_TRUE(form->Tabela->Active());
    {
      native::JetDatabase other(UnixPath(casas));
      other.execute(c.change);
    }
    form->Paginas->SetActivePage(form->Dados);
    TcxGridDBTableView* view = form->GradeDBTableView1;
    guitest::pumpUntil([&] { return view->Site()->HandleAllocated() && IsWindowVisible(view->Site()->Handle()); });
    deleteFirstRow(view);
    ASSERT_EQ(handler->Seen.size(), 1u) << "the refusal is shown once";
    EXPECT_EQ(handler->Seen[0], "Não foi possível apagar o registro da tabela \"casas\": o registro não está mais no "
                                "arquivo como foi lido (outro programa o alterou ou apagou).");
    EXPECT_EQ(view->DataController()->GetRecordCount(), 4) << "the row stays in the grid";
    EXPECT_TRUE(boxes().Calls().empty());
  }

  // An Access file is read, never changed: its refusal says so.
  std::string sample = "Z:" + DataFilePath("nwind.mdb");
  for (char& ch : sample)
    if (ch == '/') ch = '\\';
  const std::string nwind = dir + "\\nwind.mdb";
  ASSERT_TRUE(CopyFileA(sample.c_str(), nwind.c_str(), FALSE)) << sample;
  openTable(nwind, "orders");
  ASSERT_TRUE(form->Tabela->Active());
  TcxGridDBTableView* view = form->GradeDBTableView1;
  const Integer rows = view->DataController()->GetRecordCount();
  deleteFirstRow(view);
  ASSERT_EQ(handler->Seen.size(), 1u) << "the refusal is shown once";
  EXPECT_EQ(handler->Seen[0], "Não foi possível apagar o registro da tabela \"orders\": o arquivo \"" + nwind +
                                  "\" só pode ser lido (um banco de dados Access é lido, não alterado), e nada foi "
                                  "apagado.");
  EXPECT_EQ(view->DataController()->GetRecordCount(), rows) << "the row stays in the grid";
  EXPECT_TRUE(boxes().Calls().empty());
}

}  // namespace
