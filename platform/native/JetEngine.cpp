#include "platform/native/JetEngine.h"

#include "platform/native/JetFunctions.h"
#include "platform/native/JetImport.h"
#include "platform/native/JetSql.h"
#include "platform/native/JetText.h"
#include "platform/native/OleDate.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <unordered_map>

namespace native {

namespace {

struct DeclaredType {
  bool known = false;
  JetType type = JetType::Double;
  int32_t size = 0;
  int32_t scale = 0;
  bool widens = false;      // see ColumnInfo::widens
  bool lengthFree = false;  // see ColumnInfo::lengthFree
};

// Reads a declared column type: the names jetTypeDeclaration writes, Jet's DDL names and the
// usual names of other SQL dialects. Unknown names fall back on SQLite's affinity rules; an
// empty declaration is not known (the values decide).
DeclaredType parseDeclaration(const char* decl) {
  DeclaredType d;
  if (!decl) return d;
  std::string u;
  for (const char* p = decl; *p; ++p) u += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  size_t paren = u.find('(');
  std::string base = u.substr(0, paren);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  while (!base.empty() && base.front() == ' ') base.erase(base.begin());
  if (base.empty()) return d;
  int32_t a = 0, b = 0;
  bool hasA = false;
  if (paren != std::string::npos) hasA = std::sscanf(u.c_str() + paren, "(%d , %d", &a, &b) >= 1;

  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (base == n) return true;
    return false;
  };
  d.known = true;
  if (is({"TEXT", "VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "CHARACTER", "VARYING CHARACTER", "NATIVE CHARACTER",
          "STRING", "ALPHANUMERIC", "CHARACTER VARYING"})) {
    d.type = JetType::Text;
    d.size = hasA && a > 0 ? a : 255;
    d.lengthFree = !(hasA && a > 0);
  } else if (is({"LONGTEXT", "MEMO", "CLOB", "NOTE", "MEDIUMTEXT", "NTEXT", "LONGCHAR"})) {
    d.type = JetType::Memo;
  } else if (is({"BYTE", "TINYINT", "INTEGER1"})) {
    d.type = JetType::Byte;
  } else if (is({"SMALLINT", "SHORT", "INTEGER2", "INT2"})) {
    d.type = JetType::Integer;
  } else if (is({"INTEGER", "INT", "MEDIUMINT"})) {
    d.type = JetType::Long;
    d.widens = true;
  } else if (is({"LONG", "INT4", "INTEGER4", "COUNTER", "AUTOINCREMENT"})) {
    d.type = JetType::Long;
  } else if (is({"BIGINT", "INT8", "UNSIGNED BIG INT"})) {
    d.type = JetType::BigInt;
  } else if (is({"SINGLE", "FLOAT4", "IEEESINGLE"})) {
    d.type = JetType::Single;
  } else if (is({"DOUBLE", "DOUBLE PRECISION", "FLOAT", "FLOAT8", "REAL", "IEEEDOUBLE", "NUMBER"})) {
    d.type = JetType::Double;
  } else if (is({"CURRENCY", "MONEY"})) {
    d.type = JetType::Currency;
  } else if (is({"BOOLEAN", "BOOL", "BIT", "YESNO", "LOGICAL", "LOGICAL1"})) {
    d.type = JetType::Boolean;
  } else if (is({"DATETIME", "DATE", "TIME", "TIMESTAMP"})) {
    d.type = JetType::DateTime;
  } else if (is({"BINARY", "VARBINARY"})) {
    d.type = JetType::Binary;
    d.size = hasA && a > 0 ? a : 255;
  } else if (is({"BLOB", "LONGBINARY", "OLEOBJECT", "GENERAL", "IMAGE"})) {
    d.type = JetType::OleObject;
  } else if (is({"GUID", "UNIQUEIDENTIFIER", "UUID"})) {
    d.type = JetType::Guid;
  } else if (is({"DECIMAL", "DEC", "NUMERIC"}) && hasA) {
    d.type = JetType::Decimal;
    d.size = a;
    d.scale = b;
  } else if (base.find("INT") != std::string::npos) {
    d.type = JetType::Long;
    d.widens = true;
  } else if (base.find("CHAR") != std::string::npos || base.find("TEXT") != std::string::npos) {
    d.type = JetType::Text;
    d.size = hasA && a > 0 ? a : 255;
    d.lengthFree = !(hasA && a > 0);
  } else if (base.find("CLOB") != std::string::npos) {
    d.type = JetType::Memo;
  } else if (base.find("BLOB") != std::string::npos) {
    d.type = JetType::OleObject;
  } else {
    d.type = JetType::Double;  // REAL, FLOA, DOUB and NUMERIC affinity
  }
  return d;
}

// The type of a column whose values decide it (computed columns, undeclared columns).
struct ValueSurvey {
  bool text = false, floating = false, integer = false, wide = false, blob = false;
  int32_t longest = 0;

  void add(const Value& v) {
    switch (v.kind()) {
      case Value::Kind::Text:
        text = true;
        longest = std::max<int32_t>(longest, static_cast<int32_t>(std::min<size_t>(v.bytes().size(), INT32_MAX)));
        break;
      case Value::Kind::Float: floating = true; break;
      case Value::Kind::Integer:
        integer = true;
        if (v.integerValue() < INT32_MIN || v.integerValue() > INT32_MAX) wide = true;
        break;
      case Value::Kind::Blob: blob = true; break;
      case Value::Kind::Null: break;
    }
  }
  void describe(ColumnInfo& c) const {
    c.size = 0;
    if (text) {
      c.type = longest > 255 ? JetType::Memo : JetType::Text;
      if (c.type == JetType::Text) c.size = std::max<int32_t>(longest, 1);
    } else if (floating) {
      c.type = JetType::Double;
    } else if (integer) {
      c.type = wide ? JetType::BigInt : JetType::Long;
    } else if (blob) {
      c.type = JetType::OleObject;
    } else {
      c.type = JetType::Double;
    }
  }
};

// The values of a result row are read through the column's sqlite3_value: one look-up of the
// column instead of one for each of type, bytes and content. The connections are opened
// without a mutex (SQLITE_OPEN_NOMUTEX), where such a value may be read as any other.
std::string columnText(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  return text::utf8ToCp1252(std::string_view(reinterpret_cast<const char*>(t ? t : reinterpret_cast<const unsigned char*>("")),
                                             static_cast<size_t>(sqlite3_value_bytes(v))));
}

// Whether a text value's bytes are UTF-8 (no stray byte, no overlong form, no surrogate).
bool isUtf8(sqlite3_value* v) {
  const unsigned char* t = sqlite3_value_text(v);
  const size_t n = static_cast<size_t>(sqlite3_value_bytes(v));
  if (!t) return true;
  std::string_view s(reinterpret_cast<const char*>(t), n);
  for (size_t pos = 0; pos < n;) {
    if (t[pos] < 0x80) {
      ++pos;
      continue;
    }
    const size_t at = pos;
    const uint32_t cp = text::decodeUtf8(s, pos);
    // An invalid byte decodes alone, as the code-page letter of that byte.
    if (pos == at + 1 || cp < 0x80) return false;
  }
  return true;
}

std::string columnBlob(sqlite3_value* v) {
  const void* b = sqlite3_value_blob(v);
  int n = sqlite3_value_bytes(v);
  return b && n > 0 ? std::string(static_cast<const char*>(b), static_cast<size_t>(n)) : std::string();
}

// The value as SQLite stores it (text converted to cp1252); storage is the column's type
// (sqlite3_value_type), asked once by the caller.
Value rawValue(sqlite3_value* v, int storage) {
  switch (storage) {
    case SQLITE_INTEGER: return Value::integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Value::real(sqlite3_value_double(v));
    case SQLITE_TEXT: return Value::text(columnText(v));
    case SQLITE_BLOB: return Value::blob(columnBlob(v));
    default: return Value();
  }
}

// The value in the kind its column's Jet type calls for (see ColumnInfo).
Value typedValue(sqlite3_value* v, JetType type) {
  int storage = sqlite3_value_type(v);
  if (storage == SQLITE_NULL) return Value();
  switch (type) {
    case JetType::Text:
    case JetType::Memo:
    case JetType::Guid:
      // SQLite keeps a text's bytes as they were written: bytes that are no UTF-8 are no text
      // the program can show as stored (read as code-page letters, they would show a text that
      // no condition written from it selects), and are handed on as bytes, which the data layer
      // refuses in a text column.
      if (storage == SQLITE_BLOB) return Value::blob(columnBlob(v));
      if (storage == SQLITE_TEXT && !isUtf8(v)) return Value::textNotUtf8(columnBlob(v));
      return Value::text(columnText(v));
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
    case JetType::BigInt:
      if (storage == SQLITE_FLOAT) {
        double d = sqlite3_value_double(v);
        if (d == std::trunc(d) && std::fabs(d) < 9.2e18) return Value::integer(static_cast<int64_t>(d));
      }
      return rawValue(v, storage);
    case JetType::Boolean:
      // Yes is -1 and No 0, as Jet stores them; other programs write 1 for yes. Any other
      // number is no Yes/No value and is kept as stored, so the data layer can refuse it
      // rather than show it as one.
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        if (d == 0 || d == 1 || d == -1) return Value::integer(d != 0 ? -1 : 0);
      }
      if (storage == SQLITE_TEXT) {
        std::string t = columnText(v);
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (t == "true" || t == "yes" || t == "on" || t == "-1" || t == "1") return Value::integer(-1);
        if (t == "false" || t == "no" || t == "off" || t == "0") return Value::integer(0);
      }
      return rawValue(v, storage);
    case JetType::Single:
    case JetType::Double:
    case JetType::Currency:
    case JetType::Decimal:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return Value::real(sqlite3_value_double(v));
      return rawValue(v, storage);
    case JetType::DateTime:
      if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return Value::real(sqlite3_value_double(v));
      if (storage == SQLITE_TEXT) {
        const unsigned char* t = sqlite3_value_text(v);
        double date;
        if (oledate::parseIso(std::string_view(reinterpret_cast<const char*>(t),
                                               static_cast<size_t>(sqlite3_value_bytes(v))),
                              date))
          return Value::real(date);
      }
      return rawValue(v, storage);
    case JetType::Binary:
    case JetType::OleObject:
      if (storage == SQLITE_TEXT) return Value::blob(columnBlob(v));
      return rawValue(v, storage);
  }
  return rawValue(v, storage);
}

std::string quoteName(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string lowerAscii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Owns a prepared statement.
struct Statement {
  sqlite3_stmt* st = nullptr;
  // The result columns that are a column read through its reading function (see JetSql.h).
  std::vector<jetsql::Rewrite::ReadResult> readResults;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(st); }
};

enum class FileFormat { Missing, Folder, Special, Empty, Access, Sqlite, Text, Other, Unreadable };

// Whether the first bytes of a file read as text: no control characters but tabs, line and
// page breaks (a database's header holds NULs within its first bytes).
bool looksLikeText(const unsigned char* head, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (head[i] < 0x20 && head[i] != '\t' && head[i] != '\n' && head[i] != '\r' && head[i] != '\f') return false;
  return true;
}

// What the file at utf8Path holds, by its first bytes. A file that cannot be looked at or
// read is Unreadable, with the system's cause in why.
FileFormat sniff(const std::string& utf8Path, std::string& why) {
  struct stat st;
  if (::stat(utf8Path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileFormat::Missing;
    why = std::strerror(errno);
    return FileFormat::Unreadable;
  }
  if (S_ISDIR(st.st_mode)) return FileFormat::Folder;
  // A named pipe, a device or a socket is not opened: a pipe's open waits for a writer.
  if (!S_ISREG(st.st_mode)) return FileFormat::Special;
  if (st.st_size == 0) return FileFormat::Empty;
  unsigned char head[512] = {};
  FILE* f = std::fopen(utf8Path.c_str(), "rb");
  if (!f) {
    why = std::strerror(errno);
    return FileFormat::Unreadable;
  }
  size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n >= 16 && std::memcmp(head, "SQLite format 3\0", 16) == 0) return FileFormat::Sqlite;
  if (n >= 19 && (std::memcmp(head + 4, "Standard Jet DB", 15) == 0 || std::memcmp(head + 4, "Standard ACE DB", 15) == 0))
    return FileFormat::Access;
  return looksLikeText(head, n) ? FileFormat::Text : FileFormat::Other;
}

// The diagnostics observer (JetEngine.h); constant-initialized, so it is null before any code runs.
std::atomic<StatementObserver*> statementObserver{nullptr};

}  // namespace

StatementObserver* setStatementObserver(StatementObserver* observer) {
  return statementObserver.exchange(observer, std::memory_order_acq_rel);
}

int32_t QueryResult::findColumn(const std::string& name) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (text::sameNameCp1252(columns[i].name, name)) return static_cast<int32_t>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// The connection

namespace {
struct AccessKey {
  int32_t keyOrdinal = 0;  // 1-based position in the primary key, 0 when not part of it
  bool autoIncrement = false;
};
}  // namespace

// What the catalogue said about tables, kept while the schema it was read from stands: the
// strata run opens tens of thousands of queries over the same table, and each would otherwise
// read the table's columns again. Keyed by the lower-case UTF-8 table name (SQLite matches
// table names without regard to ASCII case).
struct SchemaCache {
  // The schema version of each of the connection's schemas (main, temp, attached ones) when the
  // entries below were read; any change of a table in any of them moves its version.
  std::vector<std::string> schemas;
  std::vector<int64_t> versions;
  std::unordered_map<std::string, std::vector<FieldInfo>> fields;
  std::unordered_map<std::string, RowIdentity> identities;
  // The lower-case names of each table's and view's Yes/No and Date/Time columns with their
  // reading functions (see JetSql.h), by lower-case table name; read whole once a schema
  // version (readingsRead).
  std::unordered_map<std::string, std::map<std::string, std::string>> readings;
  bool readingsRead = false;

  void clear() {
    fields.clear();
    identities.clear();
    readings.clear();
    readingsRead = false;
  }
};

struct JetDatabase::Impl {
  sqlite3* db = nullptr;
  DatabaseKind kind = DatabaseKind::Sqlite;
  bool readOnly = false;
  std::string path;
  // Access imports: key facts of every column, by lower-case table name then column name.
  std::map<std::string, std::map<std::string, AccessKey>> accessKeys;
  // What the read-only guard last refused, for the error message.
  std::string refusal;
  SchemaCache schemaCache;
  // "PRAGMA <schema>.schema_version", prepared once per schema of the connection.
  std::vector<std::unique_ptr<Statement>> versionReaders;

  ~Impl() {
    versionReaders.clear();  // statements are finalized before their connection closes
    sqlite3_close_v2(db);
  }

  [[noreturn]] void fail(const std::string& utf8Message) const { throw DatabaseError(text::utf8ToCp1252(utf8Message)); }

  [[noreturn]] void failReadOnly() const {
    std::string what = refusal.empty() ? std::string() : " (" + refusal + ")";
    throw DatabaseError("'" + path + "' is an Access file, and Access files are read-only here: the statement was refused" +
                        what + " and nothing was changed");
  }

  // Runs internal SQL that needs no Jet rewriting.
  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : sqlite3_errmsg(db);
      sqlite3_free(err);
      fail(msg);
    }
  }

  void prepareRaw(const std::string& sql, Statement& s, const char** tail) {
    refusal.clear();
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s.st, tail);
    if (rc != SQLITE_OK) {
      if ((rc & 0xFF) == SQLITE_AUTH && kind == DatabaseKind::Access) failReadOnly();
      std::string msg = sqlite3_errmsg(db);
      if (msg == "incomplete input") msg = "syntax error: the statement ends too early";
      fail(msg);
    }
  }

  // The Yes/No and Date/Time columns of the tables and views the statement names, with their
  // reading functions.
  std::map<std::string, std::string> readingsOf(const std::string& utf8Sql) {
    checkSchema();
    if (!schemaCache.readingsRead) {
      Statement s;
      prepareRaw("SELECT m.name, p.name, p.type FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                 "WHERE m.type IN ('table', 'view')",
                 s, nullptr);
      while (step(s)) {
        const DeclaredType d = parseDeclaration(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 2)));
        if (!d.known || (d.type != JetType::Boolean && d.type != JetType::DateTime)) continue;
        schemaCache.readings[lowerAscii(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0)))].emplace(
            lowerAscii(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 1))),
            d.type == JetType::Boolean ? kYesNoFunction : kDateFunction);
      }
      schemaCache.readingsRead = true;
    }
    std::map<std::string, std::string> out;
    if (schemaCache.readings.empty()) return out;
    for (const std::string& name : jetsql::namesIn(utf8Sql)) {
      auto table = schemaCache.readings.find(name);
      if (table != schemaCache.readings.end()) out.insert(table->second.begin(), table->second.end());
    }
    return out;
  }

  // Prepares one statement of the program's SQL (cp1252, Jet dialect).
  void prepare(const std::string& cp1252Sql, Statement& s) {
    std::string utf8 = text::cp1252ToUtf8(cp1252Sql);
    jetsql::Rewrite rw = jetsql::rewrite(utf8, readingsOf(utf8));
    s.readResults = rw.readResults;
    // A column read through its reading function is still the column of its table, which
    // SQLite no longer tells of an expression: the one table the statement names that has it.
    const std::set<std::string> names = s.readResults.empty() ? std::set<std::string>() : jetsql::namesIn(utf8);
    for (jetsql::Rewrite::ReadResult& r : s.readResults) {
      int tables = 0;
      for (const std::string& name : names) {
        auto table = schemaCache.readings.find(name);
        if (table == schemaCache.readings.end() || !table->second.count(r.column)) continue;
        r.table = name;
        ++tables;
      }
      if (tables != 1) r.table.clear();
    }
    StatementObserver* observer = statementObserver.load(std::memory_order_acquire);
    int columns = 0;
    if (rw.needsColumnCount()) {
      Statement probe;
      try {
        prepareRaw(rw.sql, probe, nullptr);
      } catch (const DatabaseError&) {
        // Refused before anything could be added: the observer sees the text SQLite refused.
        if (observer) observer->statementPrepared(cp1252Sql, rw.sql);
        throw;
      }
      columns = probe.st ? sqlite3_column_count(probe.st) : 0;
      // A SELECT DISTINCT of columns declared as numbers, dates or Yes/No holds no text: it
      // needs no grouping by the text comparison and no choice of a row to show.
      bool text = false;
      for (int c = 0; c < columns && !text; ++c) {
        DeclaredType d = parseDeclaration(sqlite3_column_decltype(probe.st, c));
        text = !d.known || d.type == JetType::Text || d.type == JetType::Memo || d.type == JetType::Guid ||
               d.type == JetType::Binary || d.type == JetType::OleObject;
      }
      if (!text) {
        rw.distinctGroupAt = jetsql::Rewrite::none;
        rw.representative.clear();
      }
    }
    // The fullest text SQLite accepts runs; what it was given is reported once.
    std::vector<std::string> texts = jetsql::forms(rw, columns);
    const char* tail = nullptr;
    for (size_t k = 0; k < texts.size(); ++k) {
      try {
        prepareRaw(texts[k], s, &tail);
      } catch (const DatabaseError&) {
        if (k + 1 < texts.size()) continue;
        if (observer) observer->statementPrepared(cp1252Sql, texts[k]);
        // Report the statement's own error, not one about the ORDER BY added to it.
        if (texts[k] != rw.sql) {
          Statement plain;
          prepareRaw(rw.sql, plain, nullptr);
        }
        throw;
      }
      if (observer) observer->statementPrepared(cp1252Sql, texts[k]);
      break;
    }
    if (!s.st) throw DatabaseError("the SQL text holds no statement");
    if (tail && *tail) {
      std::string rest(tail);
      if (rest.find_first_not_of(" \t\r\n;") != std::string::npos) {
        Statement second;
        const char* more = nullptr;
        int rc = sqlite3_prepare_v2(db, rest.c_str(), static_cast<int>(rest.size()), &second.st, &more);
        if (rc != SQLITE_OK || second.st)
          throw DatabaseError("only one SQL statement can be run at a time");
      }
    }
  }

  void bind(Statement& s, const std::vector<Value>& params) {
    int expected = sqlite3_bind_parameter_count(s.st);
    if (static_cast<size_t>(expected) != params.size())
      throw DatabaseError("the statement has " + std::to_string(expected) + " parameter(s) but " +
                          std::to_string(params.size()) + " value(s) were given");
    for (int i = 0; i < expected; ++i) {
      const Value& v = params[static_cast<size_t>(i)];
      int rc = SQLITE_OK;
      switch (v.kind()) {
        case Value::Kind::Null: rc = sqlite3_bind_null(s.st, i + 1); break;
        case Value::Kind::Integer: rc = sqlite3_bind_int64(s.st, i + 1, v.integerValue()); break;
        case Value::Kind::Float: rc = sqlite3_bind_double(s.st, i + 1, v.realValue()); break;
        case Value::Kind::Text: {
          std::string utf8 = text::cp1252ToUtf8(v.bytes());
          rc = sqlite3_bind_text64(s.st, i + 1, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
          break;
        }
        case Value::Kind::Blob:
          rc = sqlite3_bind_blob64(s.st, i + 1, v.bytes().data(), v.bytes().size(), SQLITE_TRANSIENT);
          break;
      }
      if (rc != SQLITE_OK) fail(sqlite3_errmsg(db));
    }
  }

  // Steps once; true while there is a row.
  bool step(Statement& s) {
    int rc = sqlite3_step(s.st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    if (kind == DatabaseKind::Access && ((rc & 0xFF) == SQLITE_READONLY || (rc & 0xFF) == SQLITE_AUTH)) failReadOnly();
    fail(sqlite3_errmsg(db));
  }

  const AccessKey* accessKey(const std::string& utf8Table, const std::string& utf8Column) const {
    auto t = accessKeys.find(lowerAscii(utf8Table));
    if (t == accessKeys.end()) return nullptr;
    auto c = t->second.find(lowerAscii(utf8Column));
    return c == t->second.end() ? nullptr : &c->second;
  }

  // Drops what the schema cache holds when any schema of the connection has changed since it
  // was filled: a table created, dropped or altered through this connection (inside a
  // transaction too, and undone again by a rollback) or through another one.
  void checkSchema();

  static int guard(void* user, int action, const char* a1, const char* a2, const char*, const char*);
  void openSqlite(const std::string& utf8Path, const OpenOptions& options, bool exists);
  void openAccess(const std::string& utf8Path, const OpenOptions& options);
  void loadAccessKeys();
};

// Refuses every change to an imported Access database while statements are prepared, so a
// refused statement never starts.
int JetDatabase::Impl::guard(void* user, int action, const char* a1, const char* a2, const char*, const char*) {
  auto* impl = static_cast<JetDatabase::Impl*>(user);
  std::string what;
  // SQLite itself reports reads of its schema table as updates while it sets up table-valued
  // functions; users cannot write that table anyway.
  if ((action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) && a1 &&
      sqlite3_strnicmp(a1, "sqlite_", 7) == 0)
    return SQLITE_OK;
  switch (action) {
    case SQLITE_INSERT: what = std::string("it would insert into table '") + (a1 ? a1 : "") + "'"; break;
    case SQLITE_UPDATE: what = std::string("it would change table '") + (a1 ? a1 : "") + "'"; break;
    case SQLITE_DELETE: what = std::string("it would delete from table '") + (a1 ? a1 : "") + "'"; break;
    case SQLITE_CREATE_INDEX: case SQLITE_CREATE_TABLE: case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_TABLE: case SQLITE_CREATE_TEMP_TRIGGER: case SQLITE_CREATE_TEMP_VIEW:
    case SQLITE_CREATE_TRIGGER: case SQLITE_CREATE_VIEW: case SQLITE_CREATE_VTABLE:
      what = "it would create a table, view, index or trigger";
      break;
    case SQLITE_DROP_INDEX: case SQLITE_DROP_TABLE: case SQLITE_DROP_TEMP_INDEX: case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_DROP_TEMP_TRIGGER: case SQLITE_DROP_TEMP_VIEW: case SQLITE_DROP_TRIGGER: case SQLITE_DROP_VIEW:
    case SQLITE_DROP_VTABLE:
      what = "it would drop a table, view, index or trigger";
      break;
    case SQLITE_ALTER_TABLE: what = "it would alter a table"; break;
    case SQLITE_ATTACH: case SQLITE_DETACH: what = "it would attach or detach a database"; break;
    case SQLITE_ANALYZE: case SQLITE_REINDEX: what = "it would rewrite statistics or indexes"; break;
    case SQLITE_PRAGMA: {
      if (!a2) return SQLITE_OK;  // reading a setting
      static const char* const readers[] = {"table_info", "table_xinfo", "index_list", "index_info",
                                            "index_xinfo", "foreign_key_list"};
      for (const char* r : readers)
        if (a1 && sqlite3_stricmp(a1, r) == 0) return SQLITE_OK;
      what = std::string("it would change the setting '") + (a1 ? a1 : "") + "'";
      break;
    }
    default: return SQLITE_OK;
  }
  impl->refusal = text::utf8ToCp1252(what);
  return SQLITE_DENY;
}

void JetDatabase::Impl::checkSchema() {
  // The schemas by name and file: a database detached and another attached under its name is
  // another schema. An attached in-memory database has no file to tell it from the one it may
  // have replaced, so while one is attached nothing is kept.
  std::vector<std::string> schemas;
  bool anonymous = false;
  for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i) {
    const char* file = sqlite3_db_filename(db, name);
    if (i >= 2 && (!file || !*file)) anonymous = true;
    schemas.push_back(std::string(name) + '\n' + (file ? file : ""));
  }
  if (schemas != schemaCache.schemas) {
    schemaCache.clear();
    schemaCache.schemas.clear();
    schemaCache.versions.clear();
    versionReaders.clear();
    for (int i = 0; const char* name = sqlite3_db_name(db, i); ++i) {
      auto reader = std::make_unique<Statement>();
      prepareRaw("PRAGMA " + quoteName(name) + ".schema_version", *reader, nullptr);
      versionReaders.push_back(std::move(reader));
    }
    schemaCache.schemas = schemas;
  }
  if (anonymous) schemaCache.clear();
  std::vector<int64_t> versions;
  for (const std::unique_ptr<Statement>& reader : versionReaders) {
    bool row = step(*reader);
    versions.push_back(row ? sqlite3_column_int64(reader->st, 0) : -1);
    sqlite3_reset(reader->st);
  }
  if (versions != schemaCache.versions) {
    schemaCache.clear();
    schemaCache.versions = std::move(versions);
  }
}

void JetDatabase::Impl::openSqlite(const std::string& utf8Path, const OpenOptions& options, bool exists) {
  // A connection is used from one thread at a time (see JetDatabase): SQLite need not lock it
  // around every call, which, for each value of each row read, cost as much as reading it.
  int flags = (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_EXRESCODE |
              SQLITE_OPEN_NOMUTEX;
  if (!exists && options.create && !options.readOnly) flags |= SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(utf8Path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK)
    throw DatabaseError("cannot open the SQLite file '" + path + "': " + text::utf8ToCp1252(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
  jetfunc::registerAll(db);
  sqlite3_busy_timeout(db, 5000);
  sqlite3_extended_result_codes(db, 1);
  char* err = nullptr;
  if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    throw DatabaseError("cannot open the SQLite file '" + path + "': " + text::utf8ToCp1252(msg));
  }
  kind = DatabaseKind::Sqlite;
  readOnly = sqlite3_db_readonly(db, "main") == 1;
}

void JetDatabase::Impl::openAccess(const std::string& utf8Path, const OpenOptions& options) {
  int rc = sqlite3_open_v2(":memory:", &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) throw DatabaseError("cannot create the in-memory database: " + std::string(sqlite3_errstr(rc)));
  jetfunc::registerAll(db);
  kind = DatabaseKind::Access;
  jetimport::importInto(db, utf8Path, path, options);
  loadAccessKeys();
  exec("PRAGMA query_only=1");
  sqlite3_set_authorizer(db, guard, this);
  readOnly = true;
}

void JetDatabase::Impl::loadAccessKeys() {
  std::string sql = std::string("SELECT table_name, column_name, key_ordinal, auto_increment FROM ") +
                    quoteName(jetimport::kKeysTable);
  Statement s;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s.st, nullptr) != SQLITE_OK) return;  // nothing recorded
  while (sqlite3_step(s.st) == SQLITE_ROW) {
    AccessKey k;
    k.keyOrdinal = sqlite3_column_int(s.st, 2);
    k.autoIncrement = sqlite3_column_int(s.st, 3) != 0;
    std::string table = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0));
    std::string column = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 1));
    accessKeys[lowerAscii(table)][lowerAscii(column)] = k;
  }
  sqlite3_finalize(s.st);
  s.st = nullptr;
  exec(("DROP TABLE " + quoteName(jetimport::kKeysTable)).c_str());
}

JetDatabase::JetDatabase(const std::string& path, const OpenOptions& options) : impl_(std::make_unique<Impl>()) {
  impl_->path = path;
  std::string utf8Path = options.pathIsUtf8 ? path : text::cp1252ToUtf8(path);
  if (path.empty()) throw DatabaseError("no database file was named");
  std::string why;
  switch (sniff(utf8Path, why)) {
    case FileFormat::Missing:
      if (!options.create) throw DatabaseError("the database file '" + path + "' does not exist");
      impl_->openSqlite(utf8Path, options, false);
      return;
    case FileFormat::Folder:
      throw DatabaseError("'" + path + "' is a folder, not a database file");
    case FileFormat::Special:
      throw DatabaseError("'" + path + "' is not a file but a named pipe, a device or a socket");
    case FileFormat::Empty:
      if (!options.create) throw DatabaseError("the database file '" + path + "' is empty");
      impl_->openSqlite(utf8Path, options, true);
      return;
    case FileFormat::Sqlite:
      impl_->openSqlite(utf8Path, options, true);
      return;
    case FileFormat::Access:
      impl_->openAccess(utf8Path, options);
      return;
    case FileFormat::Text:
      throw DatabaseError("'" + path + "' is a text file, neither an Access database (.mdb, .accdb) nor a SQLite database");
    case FileFormat::Other:
      throw DatabaseError("'" + path + "' is neither an Access database (.mdb, .accdb) nor a SQLite database");
    case FileFormat::Unreadable:
      throw DatabaseError("the database file '" + path + "' cannot be read: " + why);
  }
}

JetDatabase::~JetDatabase() = default;
JetDatabase::JetDatabase(JetDatabase&&) noexcept = default;
JetDatabase& JetDatabase::operator=(JetDatabase&&) noexcept = default;

DatabaseKind JetDatabase::kind() const { return impl_->kind; }
bool JetDatabase::readOnly() const { return impl_->readOnly; }
const std::string& JetDatabase::path() const { return impl_->path; }
int64_t JetDatabase::lastInsertRowid() const { return sqlite3_last_insert_rowid(impl_->db); }

int32_t JetDatabase::pageCacheKb() const {
  Statement s;
  impl_->prepareRaw("PRAGMA cache_size", s, nullptr);
  int64_t size = impl_->step(s) ? sqlite3_column_int64(s.st, 0) : 0;
  if (size < 0) return static_cast<int32_t>(-size);  // given in KB
  Statement pageSize;
  impl_->prepareRaw("PRAGMA page_size", pageSize, nullptr);
  int64_t bytes = impl_->step(pageSize) ? sqlite3_column_int64(pageSize.st, 0) : 0;
  return static_cast<int32_t>(size * bytes / 1024);
}

void JetDatabase::setPageCacheKb(int32_t kb) {
  if (impl_->kind == DatabaseKind::Access) return;  // in memory whole; settings are refused there
  impl_->exec(("PRAGMA cache_size=" + std::to_string(-static_cast<int64_t>(std::max<int32_t>(kb, 1)))).c_str());
}


namespace {
// The columns of a prepared statement; typed tells those whose type the declaration gives.
void describeColumns(const Statement& s, std::vector<ColumnInfo>& columns, std::vector<bool>& typed) {
  sqlite3_stmt* st = s.st;
  int n = sqlite3_column_count(st);
  typed.assign(static_cast<size_t>(n), false);
  columns.resize(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) {
    ColumnInfo& info = columns[static_cast<size_t>(c)];
    const char* name = sqlite3_column_name(st, c);
    info.name = text::utf8ToCp1252(name ? name : "");
    DeclaredType d = parseDeclaration(sqlite3_column_decltype(st, c));
    // A column read through its reading function keeps its type.
    const jetsql::Rewrite::ReadResult* read = nullptr;
    if (!d.known && name) {
      const std::string lower = lowerAscii(name);
      for (const jetsql::Rewrite::ReadResult& r : s.readResults)
        if (r.name == lower) {
          d.known = true;
          d.type = r.reading == kYesNoFunction ? JetType::Boolean : JetType::DateTime;
          read = &r;
        }
    }
    const char* table = sqlite3_column_table_name(st, c);
    const char* origin = sqlite3_column_origin_name(st, c);
    if (table && origin) {
      info.baseTable = text::utf8ToCp1252(table);
      info.baseColumn = text::utf8ToCp1252(origin);
    } else if (read && !read->table.empty()) {
      // The column its reading function reads: written back as it was before it was read so.
      info.baseTable = text::utf8ToCp1252(read->table);
      info.baseColumn = text::utf8ToCp1252(read->column);
    }
    typed[static_cast<size_t>(c)] = d.known;
    info.computed = !d.known;
    info.type = d.type;
    info.size = d.size;
    info.scale = d.scale;
    info.widens = d.widens;
    info.lengthFree = d.lengthFree;
  }
}

// The current row's value of column c.
Value columnValue(sqlite3_stmt* st, const std::vector<ColumnInfo>& columns, const std::vector<bool>& typed, int c) {
  sqlite3_value* v = sqlite3_column_value(st, c);
  return typed[static_cast<size_t>(c)] ? typedValue(v, columns[static_cast<size_t>(c)].type)
                                        : rawValue(v, sqlite3_value_type(v));
}

// Describes the columns whose type their values tell, from every row of the result.
void surveyUntyped(QueryResult& result, const std::vector<bool>& typed) {
  for (size_t c = 0; c < result.columns.size(); ++c) {
    if (typed[c]) continue;
    ValueSurvey survey;
    for (size_t r = 0; r < result.rowCount(); ++r) survey.add(result.at(r, c));
    survey.describe(result.columns[c]);
  }
}
}  // namespace

QueryResult JetDatabase::query(const std::string& sql, const std::vector<Value>& params) {
  Statement s;
  impl_->prepare(sql, s);
  impl_->bind(s, params);

  QueryResult result;
  std::vector<bool> typed;
  describeColumns(s, result.columns, typed);
  int n = static_cast<int>(result.columns.size());
  while (impl_->step(s)) {
    for (int c = 0; c < n; ++c) result.values.push_back(columnValue(s.st, result.columns, typed, c));
  }
  surveyUntyped(result, typed);
  return result;
}

struct RowReader::Impl {
  JetDatabase::Impl* db = nullptr;
  Statement statement;
  std::vector<bool> typed;
  // The columns, and while the rows were read ahead (a computed column), the rows not yet
  // handed out.
  QueryResult held;
  bool readAhead = false;
  bool done = false;
};

RowReader::RowReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RowReader::RowReader(RowReader&&) noexcept = default;
RowReader& RowReader::operator=(RowReader&&) noexcept = default;
RowReader::~RowReader() = default;

const std::vector<ColumnInfo>& RowReader::columns() const { return impl_->held.columns; }

bool RowReader::next(std::vector<Value>& row) {
  row.clear();
  Impl& r = *impl_;
  size_t n = r.held.columns.size();
  if (r.readAhead) {
    if (r.held.values.size() < n || n == 0) return false;
    for (size_t c = 0; c < n; ++c) row.push_back(std::move(r.held.values[c]));
    r.held.values.erase(r.held.values.begin(), r.held.values.begin() + static_cast<std::ptrdiff_t>(n));
    return true;
  }
  if (r.done) return false;
  if (!r.db->step(r.statement)) {
    r.done = true;
    sqlite3_finalize(r.statement.st);
    r.statement.st = nullptr;
    return false;
  }
  for (size_t c = 0; c < n; ++c) row.push_back(columnValue(r.statement.st, r.held.columns, r.typed, static_cast<int>(c)));
  return true;
}

RowReader JetDatabase::read(const std::string& sql, const std::vector<Value>& params) {
  auto r = std::make_unique<RowReader::Impl>();
  r->db = impl_.get();
  impl_->prepare(sql, r->statement);
  impl_->bind(r->statement, params);
  describeColumns(r->statement, r->held.columns, r->typed);
  if (std::find(r->typed.begin(), r->typed.end(), false) != r->typed.end()) {
    int n = static_cast<int>(r->held.columns.size());
    while (impl_->step(r->statement))
      for (int c = 0; c < n; ++c) r->held.values.push_back(columnValue(r->statement.st, r->held.columns, r->typed, c));
    surveyUntyped(r->held, r->typed);
    r->readAhead = true;
  }
  return RowReader(std::move(r));
}

int64_t JetDatabase::execute(const std::string& sql, const std::vector<Value>& params) {
  Statement s;
  impl_->prepare(sql, s);
  impl_->bind(s, params);
  bool reads = sqlite3_stmt_readonly(s.st) != 0;
  while (impl_->step(s)) {
  }
  return reads ? 0 : sqlite3_changes64(impl_->db);
}

std::vector<std::string> JetDatabase::tables() const {
  Statement s;
  const char* sql = "SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, 1, 7) <> 'sqlite_' ORDER BY rowid";
  impl_->prepareRaw(sql, s, nullptr);
  std::vector<std::string> out;
  while (impl_->step(s)) out.push_back(text::utf8ToCp1252(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0))));
  return out;
}

std::vector<FieldInfo> JetDatabase::fields(const std::string& table) const {
  std::string utf8Table = text::cp1252ToUtf8(table);
  impl_->checkSchema();
  std::string key = lowerAscii(utf8Table);
  auto cached = impl_->schemaCache.fields.find(key);
  if (cached != impl_->schemaCache.fields.end()) return cached->second;
  // A column without a declared type takes its type from the values it holds, which change
  // without the schema changing: such a table is read every time.
  bool valuesDecide = false;
  Statement s;
  impl_->prepareRaw("SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo(?)", s, nullptr);
  sqlite3_bind_text(s.st, 1, utf8Table.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<FieldInfo> out;
  std::vector<std::string> utf8Names;
  int keyColumns = 0;
  std::vector<std::string> declarations;
  while (impl_->step(s)) {
    if (sqlite3_column_int(s.st, 4) == 1) continue;  // hidden column of a virtual table
    FieldInfo f;
    std::string utf8Name = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0));
    const char* declText = reinterpret_cast<const char*>(sqlite3_column_text(s.st, 1));
    f.name = text::utf8ToCp1252(utf8Name);
    DeclaredType d = parseDeclaration(declText);
    f.type = d.type, f.size = d.size, f.scale = d.scale;
    f.notNull = sqlite3_column_int(s.st, 2) != 0;
    f.primaryKey = sqlite3_column_int(s.st, 3) > 0;
    if (f.primaryKey) ++keyColumns;
    if (!d.known) {
      valuesDecide = true;
      // An undeclared column: its values decide, as for a computed result column.
      Statement values;
      std::string sql = "SELECT " + quoteName(utf8Name) + " FROM " + quoteName(utf8Table) + " LIMIT 1000";
      impl_->prepareRaw(sql, values, nullptr);
      ValueSurvey survey;
      while (impl_->step(values)) {
        sqlite3_value* v = sqlite3_column_value(values.st, 0);
        survey.add(rawValue(v, sqlite3_value_type(v)));
      }
      ColumnInfo c;
      survey.describe(c);
      f.type = c.type, f.size = c.size;
    }
    if (impl_->kind == DatabaseKind::Access) {
      if (const AccessKey* k = impl_->accessKey(utf8Table, utf8Name)) {
        f.primaryKey = k->keyOrdinal > 0;
        f.autoIncrement = k->autoIncrement;
      }
    }
    declarations.push_back(declText ? lowerAscii(declText) : std::string());
    out.push_back(f);
  }
  if (out.empty()) impl_->fail("no such table: " + utf8Table);
  // SQLite numbers the rows of a table itself through a lone INTEGER PRIMARY KEY column.
  if (impl_->kind == DatabaseKind::Sqlite && keyColumns == 1)
    for (size_t i = 0; i < out.size(); ++i)
      if (out[i].primaryKey && declarations[i] == "integer") out[i].autoIncrement = true;
  if (!valuesDecide) impl_->schemaCache.fields.emplace(key, out);
  return out;
}

RowIdentity JetDatabase::rowIdentity(const std::string& table) const {
  std::string utf8Table = text::cp1252ToUtf8(table);
  impl_->checkSchema();
  std::string key = lowerAscii(utf8Table);
  auto cached = impl_->schemaCache.identities.find(key);
  if (cached != impl_->schemaCache.identities.end()) return cached->second;
  RowIdentity id;
  std::vector<std::pair<int32_t, std::string>> keys;
  if (impl_->kind == DatabaseKind::Access) {
    for (const FieldInfo& f : fields(table)) {
      const AccessKey* k = impl_->accessKey(utf8Table, text::cp1252ToUtf8(f.name));
      if (k && k->keyOrdinal > 0) keys.emplace_back(k->keyOrdinal, f.name);
    }
  } else {
    fields(table);  // reports an unknown table
    Statement s;
    impl_->prepareRaw("SELECT name, pk FROM pragma_table_info(?) WHERE pk > 0", s, nullptr);
    sqlite3_bind_text(s.st, 1, utf8Table.c_str(), -1, SQLITE_TRANSIENT);
    while (impl_->step(s))
      keys.emplace_back(sqlite3_column_int(s.st, 1),
                        text::utf8ToCp1252(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0))));
  }
  std::sort(keys.begin(), keys.end());
  for (auto& k : keys) id.columns.push_back(k.second);
  if (id.columns.empty()) {
    id.columns = {"rowid"};
    id.isRowid = true;
  }
  // fields() above has checked the schema: the identity belongs to the same version.
  impl_->schemaCache.identities.emplace(key, id);
  return id;
}

}  // namespace native
