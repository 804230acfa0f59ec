// SQLite database files: opened in place, read and written with parameters, described.
#include "platform/native/JetEngine.h"
#include "NativeTestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

using namespace native;
using namespace nativetest;

TEST(SqliteFile, WritesWithParametersAndReadsBackAfterReopening) {
  TempDir dir;
  std::string path = dir.file("dados.db");
  {
    // The block closes this connection before the file is opened again, so the values checked
    // below come from the file and not from memory of the first connection.
    OpenOptions create;
    create.create = true;
    JetDatabase db(path, create);
    EXPECT_EQ(db.kind(), DatabaseKind::Sqlite);
    EXPECT_FALSE(db.readOnly());
    db.execute("CREATE TABLE cadastro (id INTEGER PRIMARY KEY, nome " + jetTypeDeclaration(JetType::Text, 40) +
               ", foto " + jetTypeDeclaration(JetType::OleObject) + ", valor " + jetTypeDeclaration(JetType::Double) + ")");
    // The length is given because the first byte is zero: built from the literal alone, the string
    // would end there and be empty.
    std::string bytes("\x00\x01\xFF\x80", 4);
    // cp() turns the UTF-8 text of this source into cp1252, the form in which the engine takes and
    // returns text. The curly quotes and the euro sign are in cp1252 but not in Latin-1, so they
    // test the conversion beyond plain accents.
    EXPECT_EQ(db.execute("INSERT INTO cadastro (nome, foto, valor) VALUES (?, ?, ?)",
                         {Value::text(cp("Conceição “Ção” €")), Value::blob(bytes), Value::real(0.1)}),
              1);
    // The insert names no id, so SQLite gives the first row of the empty table the number 1.
    EXPECT_EQ(db.lastInsertRowid(), 1);
    // Value() is a null, and the integer 7 goes into a Double column; both are checked after
    // reopening.
    db.execute("INSERT INTO cadastro (nome, foto, valor) VALUES (?, ?, ?)", {Value::text("Outro"), Value(), Value::integer(7)});
    // The pattern uses Jet's * wildcard and ignores case, so out* finds Outro and nothing else.
    // That row's valor goes from 7 to 14, while the first row keeps 0.1.
    EXPECT_EQ(db.execute("UPDATE cadastro SET valor = valor * 2 WHERE nome Like ?", {Value::text("out*")}), 1);
  }
  JetDatabase db(path);
  // The parameter is in capitals and the stored name is not: = has to ignore case for Ç and Ã too,
  // not only for ASCII letters.
  QueryResult r = db.query("select nome, foto, valor from cadastro where nome = ? order by id", {Value::text(cp("CONCEIÇÃO “ÇÃO” €"))});
  ASSERT_EQ(r.rowCount(), 1u);
  EXPECT_EQ(r.at(0, 0), Value::text(cp("Conceição “Ção” €")));
  EXPECT_EQ(r.at(0, 1), Value::blob(std::string("\x00\x01\xFF\x80", 4)));
  EXPECT_EQ(r.at(0, 2), Value::real(0.1));
  EXPECT_EQ(scalar(db, "select valor from cadastro where id = 2"), Value::real(14));
  EXPECT_TRUE(scalar(db, "select foto from cadastro where id = 2").isNull());
  EXPECT_EQ(db.execute("DELETE FROM cadastro WHERE id = ?", {Value::integer(1)}), 1);
  // SQLite's own change counter still holds the 1 of the DELETE after a select, so execute()
  // cannot simply pass it on for every statement.
  EXPECT_EQ(db.execute("select count(*) from cadastro"), 0);  // not the delete's count again
  EXPECT_EQ(scalar(db, "select count(*) from cadastro"), Value::integer(1));
}

TEST(SqliteFile, DescribesTablesFieldsAndRowIdentity) {
  TempDir dir;
  JetDatabase db = newSqlite(dir);
  // The key is written (b, a), against the order of the columns, so that key order and column
  // order can be told apart below.
  db.execute("CREATE TABLE com_chave (a INTEGER NOT NULL, b TEXT(3), c TEXT, PRIMARY KEY (b, a))");
  db.execute("CREATE TABLE autonum (id INTEGER PRIMARY KEY, x REAL)");
  db.execute("CREATE TABLE sem_chave (x INTEGER)");
  // This is the order of creation; sorted by name, autonum would come first.
  EXPECT_EQ(db.tables(), (std::vector<std::string>{"com_chave", "autonum", "sem_chave"}));

  std::vector<FieldInfo> f = db.fields("COM_CHAVE");
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].name, "a");
  EXPECT_TRUE(f[0].notNull);
  EXPECT_TRUE(f[0].primaryKey);
  // An INTEGER column numbers itself only when it is the whole primary key. Here a shares the key
  // with b, whereas id of autonum stands alone.
  EXPECT_FALSE(f[0].autoIncrement);
  EXPECT_EQ(f[1].type, JetType::Text);
  EXPECT_EQ(f[1].size, 3);
  EXPECT_FALSE(f[2].primaryKey);
  EXPECT_TRUE(db.fields("autonum")[0].autoIncrement);

  RowIdentity keyed = db.rowIdentity("com_chave");
  EXPECT_EQ(keyed.columns, (std::vector<std::string>{"b", "a"}));  // in key order
  EXPECT_FALSE(keyed.isRowid);
  RowIdentity plain = db.rowIdentity("sem_chave");
  EXPECT_EQ(plain.columns, (std::vector<std::string>{"rowid"}));
  EXPECT_TRUE(plain.isRowid);
  db.execute("INSERT INTO sem_chave VALUES (5)");
  // The identity's column name works as it is in a select and leads to the row just inserted.
  EXPECT_EQ(scalar(db, "select rowid from sem_chave where x = 5"), Value::integer(db.lastInsertRowid()));

  EXPECT_NE(errorOf([&] { db.fields("nao_existe"); }).find("no such table: nao_existe"), std::string::npos);
  EXPECT_FALSE(errorOf([&] { db.rowIdentity("nao_existe"); }).empty());
}

TEST(SqliteFile, DeclaredTypesOfOtherProgramsMapToJetTypes) {
  TempDir dir;
  JetDatabase db = newSqlite(dir);
  struct Case {
    const char* decl;
    JetType type;
    // The declared length for text and binary, the precision for DECIMAL, 255 for text without a
    // length, and 0 for the rest.
    int32_t size;
  } cases[] = {
      {"TEXT(40)", JetType::Text, 40},       {"VARCHAR(12)", JetType::Text, 12},    {"TEXT", JetType::Text, 255},
      {"NVARCHAR(8)", JetType::Text, 8},     {"LONGTEXT", JetType::Memo, 0},        {"MEMO", JetType::Memo, 0},
      {"CLOB", JetType::Memo, 0},            {"BYTE", JetType::Byte, 0},            {"TINYINT", JetType::Byte, 0},
      {"SMALLINT", JetType::Integer, 0},     {"INTEGER", JetType::Long, 0},         {"INT", JetType::Long, 0},
      {"COUNTER", JetType::Long, 0},         {"BIGINT", JetType::BigInt, 0},        {"SINGLE", JetType::Single, 0},
      {"REAL", JetType::Double, 0},          {"DOUBLE", JetType::Double, 0},        {"FLOAT", JetType::Double, 0},
      {"CURRENCY", JetType::Currency, 0},    {"MONEY", JetType::Currency, 0},       {"BOOLEAN", JetType::Boolean, 0},
      {"BIT", JetType::Boolean, 0},          {"DATETIME", JetType::DateTime, 0},    {"DATE", JetType::DateTime, 0},
      {"BINARY(16)", JetType::Binary, 16},   {"BLOB", JetType::OleObject, 0},       {"LONGBINARY", JetType::OleObject, 0},
      {"GUID", JetType::Guid, 0},            {"DECIMAL(10,2)", JetType::Decimal, 10}, {"NUMERIC", JetType::Double, 0},
      {"UNSIGNED INT8 WHATEVER", JetType::Long, 0},  // SQLite's affinity rules for unknown names
      {"MEDIUMINT", JetType::Long, 0},       {"INT4", JetType::Long, 0},            {"VARCHAR", JetType::Text, 255},
  };
  std::string create = "CREATE TABLE tipos (";
  // Builds "c0 TEXT(40), c1 VARCHAR(12), ...", so column i of the table belongs to cases[i] in all
  // the loops below.
  for (size_t i = 0; i < std::size(cases); ++i) create += (i ? ", c" : "c") + std::to_string(i) + " " + cases[i].decl;
  db.execute(create + ")");
  std::vector<FieldInfo> f = db.fields("tipos");
  ASSERT_EQ(f.size(), std::size(cases));
  for (size_t i = 0; i < f.size(); ++i) {
    EXPECT_EQ(f[i].type, cases[i].type) << cases[i].decl;
    EXPECT_EQ(f[i].size, cases[i].size) << cases[i].decl;
  }
  // Position 28 is DECIMAL(10,2), with precision 10 as its size and 2 as its scale. A case added
  // before it moves this index.
  EXPECT_EQ(f[28].scale, 2);
  // The whole-number columns SQLite keeps in 64 bits may hold larger values than a Long; Jet's
  // 32-bit names may not. Text columns of no length say so.
  const std::set<std::string> widening = {"INTEGER", "INT", "UNSIGNED INT8 WHATEVER", "MEDIUMINT"};
  // Both report size 255 above, just as a declared TEXT(255) would; lengthFree is what tells them
  // apart.
  const std::set<std::string> lengthFree = {"TEXT", "VARCHAR"};
  // The table has no rows, so widens and lengthFree can only come from the declarations.
  RowReader reader = db.read("select * from tipos");
  ASSERT_EQ(reader.columns().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(reader.columns()[i].widens, widening.count(cases[i].decl) == 1) << cases[i].decl;
    EXPECT_EQ(reader.columns()[i].lengthFree, lengthFree.count(cases[i].decl) == 1) << cases[i].decl;
  }
  // Every type the engine declares reads back as itself.
  for (JetType t : {JetType::Text, JetType::Memo, JetType::Byte, JetType::Integer, JetType::Long, JetType::Single,
                    JetType::Double, JetType::Currency, JetType::Boolean, JetType::DateTime, JetType::Binary,
                    JetType::OleObject, JetType::Guid, JetType::Decimal, JetType::BigInt}) {
    // Every type gets the same 9 and 2, including those with no use for a length or scale; they
    // must still read back as the same type. The table name is used again each round with another
    // type, so fields() may not answer from the round before.
    db.execute("CREATE TABLE ida_e_volta (c " + jetTypeDeclaration(t, 9, 2) + ")");
    EXPECT_EQ(db.fields("ida_e_volta")[0].type, t) << jetTypeName(t);
    db.execute("DROP TABLE ida_e_volta");
  }
}

TEST(SqliteFile, ValuesStoredByOtherProgramsReadInTheKindOfTheirType) {
  TempDir dir;
  JetDatabase db = newSqlite(dir);
  // The last column, livre, has no declared type. The others have one, but SQLite does not force
  // stored values to follow it.
  db.execute("CREATE TABLE alheia (quando DATETIME, sim BOOLEAN, n INTEGER, livre)");
  db.execute("INSERT INTO alheia VALUES ('1994-08-04 18:00:00', 'true', 3.0, 'texto')");
  db.execute("INSERT INTO alheia VALUES ('ontem', 1, 2.5, 12)");
  QueryResult r = db.query("select quando, sim, n from alheia order by rowid");
  // Jet dates count days from 30 December 1899: 4 August 1994 is day 34550, and 18:00 is three
  // quarters of a day, .75.
  EXPECT_EQ(r.at(0, 0), Value::real(34550.75));
  // True is -1 in Jet, so the text 'true' here and the number 1 in the second row both read as -1.
  EXPECT_EQ(r.at(0, 1), Value::integer(-1));
  EXPECT_EQ(r.at(0, 2), Value::integer(3));
  EXPECT_EQ(r.at(1, 0), Value::text("ontem"));  // not a date: kept as it is
  EXPECT_EQ(r.at(1, 1), Value::integer(-1));
  // The fraction survives although the column is declared INTEGER; rounding it would show a value
  // the file does not hold.
  EXPECT_EQ(r.at(1, 2), Value::real(2.5));
  // An undeclared column takes its type from its values, in results and in the field list.
  EXPECT_EQ(db.fields("alheia")[3].type, JetType::Text);
  EXPECT_TRUE(db.query("select livre from alheia").columns[0].computed);
}

TEST(SqliteFile, OpenOptions) {
  TempDir dir;
  std::string path = dir.file("somente.db");
  {
    // The block closes the writable connection, so the file already exists and is free when it is
    // opened read-only.
    JetDatabase created = newSqlite(dir, "somente.db");
    created.execute("CREATE TABLE t (x INTEGER)");
  }
  OpenOptions readOnly;
  readOnly.readOnly = true;
  JetDatabase db(path, readOnly);
  EXPECT_TRUE(db.readOnly());
  // The refusal comes as an exception carrying SQLite's word "readonly"; the count after it shows
  // that reading still works and that no row went in.
  EXPECT_NE(errorOf([&] { db.execute("INSERT INTO t VALUES (1)"); }).find("readonly"), std::string::npos);
  EXPECT_EQ(scalar(db, "select count(*) from t"), Value::integer(0));

  // Creation only when asked; a non-ASCII cp1252 name is a UTF-8 file name on disk.
  std::string accented = dir.file(cp("coleção.db"));
  EXPECT_NE(errorOf([&] { JetDatabase missing(accented); }).find("does not exist"), std::string::npos);
  OpenOptions create;
  create.create = true;
  JetDatabase made(accented, create);
  // stat() gets the plain UTF-8 name while the database was opened with the cp1252 one, so it
  // finds the file only if the engine converted the name.
  struct stat st;
  EXPECT_EQ(::stat(dir.file("coleção.db").c_str(), &st), 0);
}

// A file opens with a small page cache (a table read once keeps none of its pages for long);
// a larger one lasts until the file is closed, and every reopening starts small again.
TEST(SqliteFile, PageCacheStartsSmallAndGrowsWhenAsked) {
  TempDir dir;
  {
    JetDatabase created = newSqlite(dir, "cache.db");
    created.execute("CREATE TABLE t (x INTEGER)");
    EXPECT_LE(created.pageCacheKb(), 2048) << "a new file's cache";
  }
  const std::string path = dir.file("cache.db");
  // The first opening raises the cache to 64 MB; the second shows that the larger size was not
  // stored in the file.
  for (int opening = 1; opening <= 2; ++opening) {
    JetDatabase db(path);
    EXPECT_GT(db.pageCacheKb(), 0) << "opening " << opening;
    EXPECT_LE(db.pageCacheKb(), 2048) << "opening " << opening << ": a file opens with a small cache";
    // The size is in kilobytes: 64 * 1024 is 65536 KB, or 64 MB, far above the 2048 allowed at
    // opening.
    db.setPageCacheKb(64 * 1024);
    EXPECT_EQ(db.pageCacheKb(), 64 * 1024) << "opening " << opening;
    EXPECT_EQ(scalar(db, "select count(*) from t"), Value::integer(0)) << "the file reads as before";
  }
}

TEST(SqliteFile, SqlErrorsAreExceptionsWithSqliteMessages) {
  TempDir dir;
  JetDatabase db = newSqlite(dir);
  db.execute("CREATE TABLE t (x INTEGER, nome TEXT(10))");
  struct Case {
    const char* sql;
    // A fragment looked for anywhere in the error text, so the wording around it may differ.
    const char* message;
  } cases[] = {
      {"selec * from t", "syntax error"},
      {"select * from nada", "no such table: nada"},
      {"select y from t", "no such column: y"},
      {"select * from t where nome = 'aberto", "unrecognized token"},
      {"select 1; select 2", "only one SQL statement"},
      {"   ", "no statement"},
      {"select count(*) from t where (1=1) and x = 'a' and", "syntax error"},
      {"select x from t group by", "syntax error"},
      {"select distinct", "syntax error"},
      {"select x from t group by x,", "syntax error: the statement ends too early"},  // not about an added ORDER BY
      {"explain query", "syntax error"},
      {"select [x from t", "unrecognized token"},
  };
  for (const Case& c : cases)
    EXPECT_NE(errorOf([&] { db.query(c.sql); }).find(c.message), std::string::npos) << c.sql;
  // Two placeholders with one value are refused; the missing one is not quietly taken as null.
  EXPECT_NE(errorOf([&] { db.query("select ? + ?", {Value::integer(1)}); }).find("2 parameter(s) but 1"), std::string::npos);
  // A statement refused before it ran changed nothing.
  EXPECT_FALSE(errorOf([&] { db.execute("INSERT INTO t VALUES (1, 'a'); DELETE FROM t"); }).empty());
  // The INSERT stands first in the refused text, so a count of 0 shows that not even the first
  // statement ran.
  EXPECT_EQ(scalar(db, "select count(*) from t"), Value::integer(0));
  EXPECT_EQ(scalar(db, "select 1;  "), Value::integer(1));  // a trailing semicolon is fine
}

// Text outside cp1252 written by another program (emoji, CJK, Cyrillic): what the program
// reads, written back into a literal or a parameter, selects exactly the rows holding it.
TEST(SqliteFile, TextOutsideCp1252MatchesWhenItComesBackInALiteral) {
  TempDir dir;
  std::string path = dir.file("outro-programa.db");
  {
    // The file is written through SQLite itself, so its text is stored as real UTF-8 without
    // passing through the engine's conversion.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    // The 34 rows fall into 22 of '😀 feliz' (ids 1 to 22), 5 of '北京', 3 of '😁 feliz' and 4 of
    // 'São'. No two counts are equal, so a count is enough to identify its category.
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE pesquisa (id INTEGER PRIMARY KEY, \"categoria\" TEXT, \"имя\" TEXT);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 34) "
                           "INSERT INTO pesquisa (categoria, \"имя\") SELECT CASE WHEN i <= 22 THEN '😀 feliz' "
                           "WHEN i <= 27 THEN '北京' WHEN i <= 30 THEN '😁 feliz' ELSE 'São' END, 'Ωmega' FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  JetDatabase db(path);
  QueryResult groups = db.query("select categoria, count(*) from pesquisa group by categoria");
  ASSERT_EQ(groups.rowCount(), 4u) << "two different emoji stay two categories";
  for (size_t i = 0; i < groups.rowCount(); ++i) {
    std::string value = groups.at(i, 0).bytes();
    // A question mark would mean that a character had been replaced and lost, and the two emoji
    // categories could no longer be told apart.
    EXPECT_EQ(value.find('?'), std::string::npos) << value;
    // The group's own count is what each way of asking must find again: 5 for '北京', whether the
    // value comes back in a literal, in a parameter or as the start of a Like pattern.
    Value expected = groups.at(i, 1);
    EXPECT_EQ(scalar(db, "select count(*) from pesquisa where categoria = '" + value + "'"), expected) << value;
    EXPECT_EQ(scalar(db, "select count(*) from pesquisa where categoria = ?", {Value::text(value)}), expected) << value;
    EXPECT_EQ(scalar(db, "select count(*) from pesquisa where categoria Like '" + value + "*'"), expected) << value;
  }
  // São fits in cp1252, so its plain cp1252 form must match the UTF-8 text in the file.
  EXPECT_EQ(scalar(db, "select count(*) from pesquisa where categoria = '" + cp("São") + "'"), Value::integer(4));
  // A name outside cp1252 reads escaped and names its column again in SQL.
  std::vector<FieldInfo> fields = db.fields("pesquisa");
  ASSERT_EQ(fields.size(), 3u);
  // The escaped name goes between brackets as it was read, so the escape must hold nothing that
  // would end a bracketed name.
  QueryResult named = db.query("select [" + fields[2].name + "] from pesquisa where id = 1");
  EXPECT_EQ(named.columns[0].name, fields[2].name);
  // Every row holds 'Ωmega' in this column, so name and value, both escaped, must together find
  // all 34.
  EXPECT_EQ(scalar(db, "select count(*) from pesquisa where [" + fields[2].name + "] = '" + named.at(0, 0).bytes() + "'"),
            Value::integer(34));
  // Written through the engine, read back by any SQLite reader as the real characters.
  std::string happy;  // the 22 rows' category, as the program reads it
  // Found by its count and not by position, since the grouped query has no ORDER BY.
  for (size_t i = 0; i < groups.rowCount(); ++i)
    if (groups.at(i, 1) == Value::integer(22)) happy = groups.at(i, 0).bytes();
  ASSERT_FALSE(happy.empty());
  JetDatabase rw(path);
  // The escaped value is followed by more text, so the engine has to restore the emoji inside a
  // longer literal. Row 1 is one of the 22.
  rw.execute("UPDATE pesquisa SET categoria = '" + happy + " 2' WHERE id = 1");
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // Read through SQLite directly: the engine would escape the text again on the way out and hide a
  // wrongly stored value.
  ASSERT_EQ(sqlite3_prepare_v2(raw, "select categoria from pesquisa where id = 1", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  // The text is copied because SQLite's pointer is no longer valid once the statement is
  // finalized.
  std::string stored = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(raw);
  EXPECT_EQ(stored, "😀 feliz 2");
}

// A reader hands out, row after row, what query() returns whole: the same columns and the same
// values, for columns typed by their declaration and for computed ones told by their values.
TEST(SqliteFile, RowReaderGivesWhatQueryGives) {
  TempDir dir;
  JetDatabase db = newSqlite(dir);
  db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, nome " + jetTypeDeclaration(JetType::Text, 20) + ", foto " +
             jetTypeDeclaration(JetType::OleObject) + ", peso " + jetTypeDeclaration(JetType::Double) + ", quando " +
             jetTypeDeclaration(JetType::DateTime) + ", ativo " + jetTypeDeclaration(JetType::Boolean) + ")");
  db.execute("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)", {Value::integer(1), Value::text(cp("Conceição €")),
                                                         Value::blob(std::string("\x00\xFF", 2)), Value::real(0.1),
                                                         Value::real(34550.25), Value::integer(-1)});
  // Everything but the key and ativo is null here, so nulls pass through the text, blob, number
  // and date columns.
  db.execute("INSERT INTO t VALUES (2, NULL, NULL, NULL, NULL, 0)");
  // An empty blob, which must not turn into a null, and whole numbers in the Double and DateTime
  // columns.
  db.execute("INSERT INTO t VALUES (3, 'b', x'', -7, 1, NULL)");
  const char* statements[] = {
      "select * from t order by id",
      "select nome, count(*) as n, avg(peso) as m from t group by nome",  // computed columns
      "select * from t where id > 10",                                      // no rows
  };
  for (const char* sql : statements) {
    SCOPED_TRACE(sql);
    QueryResult whole = db.query(sql);
    // The same SQL runs a second time, and rows are compared by position. The grouped statement
    // has no ORDER BY, so this counts on both runs giving the groups in the same order.
    RowReader reader = db.read(sql);
    ASSERT_EQ(reader.columns().size(), whole.columns.size());
    for (size_t c = 0; c < whole.columns.size(); ++c) {
      EXPECT_EQ(reader.columns()[c].name, whole.columns[c].name);
      EXPECT_EQ(reader.columns()[c].type, whole.columns[c].type);
      EXPECT_EQ(reader.columns()[c].computed, whole.columns[c].computed);
      EXPECT_EQ(reader.columns()[c].baseTable, whole.columns[c].baseTable);
    }
    std::vector<Value> row;
    size_t rows = 0;
    while (reader.next(row)) {
      // Stops the test if the reader gives more rows than query() did, before whole.at() is asked
      // for a row that is not there.
      ASSERT_LT(rows, whole.rowCount());
      ASSERT_EQ(row.size(), whole.columns.size());
      for (size_t c = 0; c < row.size(); ++c) EXPECT_EQ(row[c], whole.at(rows, c)) << "row " << rows << " column " << c;
      ++rows;
    }
    // The check in the loop catches extra rows; this one catches a reader that stops early.
    EXPECT_EQ(rows, whole.rowCount());
    // The call that returns false also empties the row, so the last values cannot be taken for one
    // more row.
    EXPECT_TRUE(row.empty());
    EXPECT_FALSE(reader.next(row));  // stays at the end
  }
}

// A statement that fails part way through its rows fails in next(), with SQLite's message.
TEST(SqliteFile, RowReaderReportsAFailureAfterTheFirstRows) {
  TempDir dir;
  JetDatabase db = newSqlite(dir);
  db.execute("CREATE TABLE t (x INTEGER)");
  // For 1 and 2 the iif below gives 1, which passes the filter. For 3 it takes abs() of
  // -9223372036854775808, whose positive counterpart does not fit in 64 bits. That number is
  // written as a subtraction because its digits alone are too large for an integer literal.
  db.execute("INSERT INTO t VALUES (1), (2), (3)");
  // abs() of the smallest integer fails when the third row is read.
  RowReader reader = db.read("select x from t where iif(x < 3, 1, abs(-9223372036854775807 - 1)) > 0");
  std::vector<Value> row;
  // read() has already succeeded, and the rows before the failing one are still handed out.
  EXPECT_TRUE(reader.next(row));
  EXPECT_TRUE(reader.next(row));
  // The failure must not look like the end of the rows: a plain false here would pass a partial
  // result off as complete.
  EXPECT_THROW(reader.next(row), DatabaseError);
}
