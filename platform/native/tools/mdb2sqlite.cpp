// mdb2sqlite: reads every user table of an Access file (Jet 3, Jet 4, ACE) through libmdb and
// writes it into a new SQLite file, with Jet types as column declarations and the engine's text
// collation on text columns.
//
//   mdb2sqlite <access file> <sqlite file>
//
// The engine runs this as a separate process because libmdb may crash or loop on a damaged
// file. The output is written beside the target as <target>.part and renamed only when
// complete, so an existing target means success. On failure the last line on stderr is
// "error: <reason>" and the exit status is not 0.
//
// The format keeps no checksums, so damage shows only where the file contradicts itself: page
// headers and row offsets that disagree with the table definition, a definition whose columns
// cannot coexist, values that cannot be of their column's type, a primary key that is null or
// repeated. A table that shows any of these is refused with its name; a value changed in place
// into another valid value cannot be told apart.
#include "platform/native/JetEngine.h"
#include "platform/native/JetFunctions.h"
#include "platform/native/JetImport.h"

#include <glib.h>
// libmdb's header needs glib's first.
#include <mdbtools.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Bounds the damage a broken file can do: no core dumps, bounded memory and output.
void limitResources(const char* input) {
  struct rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
  struct stat st;
  rlim_t inputSize = stat(input, &st) == 0 ? static_cast<rlim_t>(st.st_size) : 0;
  // A damaged length field can make libmdb allocate without end: reading a file never needs
  // more than a few times its size.
  rlim_t memoryLimit = (static_cast<rlim_t>(512) << 20) + inputSize * 4;
  struct rlimit memory = {memoryLimit, memoryLimit};
  setrlimit(RLIMIT_AS, &memory);
  rlim_t output = (static_cast<rlim_t>(64) << 20) + inputSize * 8;
  struct rlimit size = {output, output};
  setrlimit(RLIMIT_FSIZE, &size);
}

std::string quoteName(const char* name) {
  std::string out = "\"";
  for (const char* p = name; *p; ++p) {
    if (*p == '"') out += '"';
    out += *p;
  }
  return out + "\"";
}

MdbColumn* columnAt(MdbTableDef* t, unsigned i) { return static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i)); }

native::JetType jetTypeOf(int mdbType) {
  using native::JetType;
  switch (mdbType) {
    case MDB_BOOL: return JetType::Boolean;
    case MDB_BYTE: return JetType::Byte;
    case MDB_INT: return JetType::Integer;
    case MDB_LONGINT: return JetType::Long;
    case MDB_MONEY: return JetType::Currency;
    case MDB_FLOAT: return JetType::Single;
    case MDB_DOUBLE: return JetType::Double;
    case MDB_DATETIME: return JetType::DateTime;
    case MDB_BINARY: return JetType::Binary;
    case MDB_TEXT: return JetType::Text;
    case MDB_OLE: return JetType::OleObject;
    case MDB_MEMO: return JetType::Memo;
    case MDB_REPID: return JetType::Guid;
    case MDB_NUMERIC: return JetType::Decimal;
    case MDB_COMPLEX: return JetType::Long;  // ACE attachment / multi-value: the link's id
    default: return JetType::OleObject;      // unknown: kept as raw bytes
  }
}

class Writer {
 public:
  explicit Writer(const std::string& path) {
    std::remove(path.c_str());
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      throw Failure("cannot create the output file " + path + ": " + sqlite3_errmsg(db_));
    native::jetfunc::registerAll(db_);  // the tables declare the engine's collation
    exec("PRAGMA journal_mode=OFF");
    exec("PRAGMA synchronous=OFF");
    exec("BEGIN");
  }
  ~Writer() {
    sqlite3_finalize(insert_);
    sqlite3_close_v2(db_);
  }
  void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : sqlite3_errmsg(db_);
      sqlite3_free(err);
      throw Failure(msg);
    }
  }
  void prepareInsert(const std::string& sql) {
    sqlite3_finalize(insert_);
    insert_ = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &insert_, nullptr) != SQLITE_OK) throw Failure(sqlite3_errmsg(db_));
  }
  sqlite3_stmt* insert() { return insert_; }
  void runInsert() {
    if (sqlite3_step(insert_) != SQLITE_DONE) throw Failure(sqlite3_errmsg(db_));
    sqlite3_reset(insert_);
    sqlite3_clear_bindings(insert_);
  }
  // Whether the query gives at least one row.
  bool yieldsRow(const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) throw Failure(sqlite3_errmsg(db_));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw Failure(sqlite3_errmsg(db_));
    return rc == SQLITE_ROW;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};

// The failure that refuses a table (or the list of tables): "<what> is damaged: <why>".
Failure damaged(const std::string& what, const std::string& why) { return Failure(what + " is damaged: " + why); }

std::string tableLabel(const MdbTableDef* t) { return std::string("table ") + t->name; }

// Reads pages of the Access file by itself, apart from libmdb's buffers, to check what libmdb
// read against what the file says of itself.
class PageReader {
 public:
  PageReader(const char* path, size_t pageSize) : pageSize_(pageSize), page_(pageSize) {
    fd_ = ::open(path, O_RDONLY);
    if (fd_ < 0) throw Failure("it cannot be opened for reading");
    struct stat st;
    pageCount_ = ::fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) / pageSize : 0;
  }
  ~PageReader() { ::close(fd_); }
  PageReader(const PageReader&) = delete;
  PageReader& operator=(const PageReader&) = delete;

  uint64_t pageCount() const { return pageCount_; }
  size_t pageSize() const { return pageSize_; }
  // The page's bytes, or null when the page lies beyond the end of the file or cannot be read.
  const unsigned char* read(uint64_t pg) {
    if (pg >= pageCount_) return nullptr;
    size_t done = 0;
    while (done < pageSize_) {
      ssize_t n = ::pread(fd_, page_.data() + done, pageSize_ - done, static_cast<off_t>(pg * pageSize_ + done));
      if (n <= 0) return nullptr;
      done += static_cast<size_t>(n);
    }
    return page_.data();
  }

 private:
  int fd_ = -1;
  size_t pageSize_;
  uint64_t pageCount_ = 0;
  std::vector<unsigned char> page_;
};

unsigned readUint16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t readUint32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Row offset entries of a data page: the row's start in the low bits, then two flags.
constexpr unsigned kRowOffsetMask = 0x1FFF;
constexpr unsigned kRowDeleted = 0x4000;
// The entry's bytes are not the row itself but point to where the row went when it grew.
constexpr unsigned kRowPointer = 0x8000;

// A row starts with the number of columns it was written with: one byte in Jet 3 files, two
// in later ones.
size_t columnCountWidth(MdbHandle* mdb) { return mdb->f->jet_version == MDB_VER_JET3 ? 1 : 2; }
unsigned storedColumnCount(const unsigned char* row, size_t width) { return width == 1 ? row[0] : readUint16(row); }

// Checks a table as the file describes it: every page its usage map names is a data page of
// this table, every row offset on those pages lies inside the page without overlapping its
// neighbours, every live row holds at least one column, the rows those pages hold are as many
// as the table definition declares, and libmdb handed over exactly that many (it skips a row
// it cannot decode without a word). A table that fails any of these cannot be read whole, and
// is refused rather than imported short or with rows of nothing but nulls.
void verifyTable(MdbHandle* mdb, MdbTableDef* t, PageReader& pages, uint64_t rowsRead, const std::string& what) {
  const size_t pageSize = pages.pageSize();
  const unsigned rowCountOffset = mdb->fmt->row_count_offset;
  const size_t countWidth = columnCountWidth(mdb);
  const uint32_t owner = static_cast<uint32_t>(t->entry->table_pg);
  uint64_t liveRows = 0, mapPages = 0;
  gint32 pg = 0;
  while ((pg = mdb_map_find_next(mdb, t->usage_map, static_cast<unsigned>(t->map_sz), static_cast<guint32>(pg))) > 0) {
    if (++mapPages > pages.pageCount()) throw damaged(what, "its usage map names more pages than the file holds");
    const unsigned char* page = pages.read(static_cast<uint64_t>(pg));
    if (!page) throw damaged(what, "its data page " + std::to_string(pg) + " lies beyond the end of the file");
    if (page[0] != 0x01 || page[1] != 0x01 || readUint32(page + 4) != owner)
      throw damaged(what, "page " + std::to_string(pg) + " of its usage map is not one of its data pages");
    unsigned rows = readUint16(page + rowCountOffset);
    size_t headerEnd = rowCountOffset + 2 + 2 * static_cast<size_t>(rows);
    if (headerEnd > pageSize)
      throw damaged(what, "page " + std::to_string(pg) + " declares more rows than it can hold");
    size_t end = pageSize;  // rows are stored from the end of the page backwards
    for (unsigned r = 0; r < rows; ++r) {
      unsigned entry = readUint16(page + rowCountOffset + 2 + 2 * r);
      size_t start = entry & kRowOffsetMask;
      bool live = !(entry & kRowDeleted);
      // A deleted row may be left with no bytes at all; a live row never is.
      if (start < headerEnd || start > end || (live && start == end))
        throw damaged(what, "row " + std::to_string(r) + " of page " + std::to_string(pg) +
                                " lies outside its page or overlaps another row");
      // A row is written with every column the table had then, and a table never has none:
      // a count of 0 is a row whose bytes were wiped, which libmdb reads as all nulls.
      if (live && !(entry & kRowPointer) &&
          (end - start < countWidth || storedColumnCount(page + start, countWidth) == 0))
        throw damaged(what, "row " + std::to_string(r) + " of page " + std::to_string(pg) + " holds no columns");
      end = start;
      if (live) ++liveRows;
    }
  }
  if (liveRows != t->num_rows)
    throw damaged(what, "it declares " + std::to_string(t->num_rows) + " rows but its pages hold " +
                            std::to_string(liveRows));
  if (rowsRead != t->num_rows)
    throw damaged(what, "it declares " + std::to_string(t->num_rows) + " rows but " + std::to_string(rowsRead) +
                            " could be read");
}

// Bytes a value of a fixed-size type takes in a row; 0 for the types whose values vary in
// length or are held elsewhere (Yes/No lives in the null mask).
int fixedValueSize(int mdbType) {
  switch (mdbType) {
    case MDB_BYTE: return 1;
    case MDB_INT: return 2;
    case MDB_LONGINT:
    case MDB_FLOAT:
    case MDB_COMPLEX: return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME: return 8;
    case MDB_REPID: return 16;
    default: return 0;
  }
}

// Column type codes run from 1 (Yes/No) to 0x14 across the versions of the format; 0 and
// anything above name no type, and are what a wiped or garbled column definition leaves.
constexpr int kHighestTypeCode = 0x14;

// A Date/Time holds a day from 1 January 100 to 31 December 9999: days since 1899-12-30 from
// -657434 up to (not including) 2958466. Anything else, infinities and NaN included, is no date.
constexpr double kFirstDay = -657434.0;
constexpr double kDayAfterLast = 2958466.0;

std::string lowerAscii(const char* s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Checks the columns of a table definition against each other: each has a name of its own and
// a type code the format knows, and no two claim the same place in a row (the same bit of the
// null mask, the same entry of the variable-length part, overlapping bytes of the fixed part).
// Wiped or shifted bytes in a definition break one of these, and libmdb would otherwise read
// every row with its columns shifted or as raw bytes.
void verifyColumns(MdbTableDef* t) {
  const std::string what = tableLabel(t);
  struct Span {
    int start, end;
    const char* name;
  };
  std::vector<Span> fixedParts;
  std::vector<std::string> names;
  std::vector<std::pair<int, const char*>> maskBits, varEntries;
  auto claim = [&](std::vector<std::pair<int, const char*>>& taken, int slot, const char* name) {
    for (const auto& [other, otherName] : taken)
      if (other == slot)
        throw damaged(what, std::string("columns ") + otherName + " and " + name + " are stored in the same place");
    taken.emplace_back(slot, name);
  };
  for (unsigned c = 0; c < t->num_cols; ++c) {
    MdbColumn* col = columnAt(t, c);
    if (!col->name[0]) throw damaged(what, "column " + std::to_string(c + 1) + " has no name");
    std::string folded = lowerAscii(col->name);
    if (std::find(names.begin(), names.end(), folded) != names.end())
      throw damaged(what, std::string("two columns are named ") + col->name);
    names.push_back(folded);
    if (col->col_type <= 0 || col->col_type > kHighestTypeCode)
      throw damaged(what, std::string("column ") + col->name + " has no type (type code " +
                              std::to_string(col->col_type) + ")");
    claim(maskBits, col->row_col_num, col->name);
    if (!col->is_fixed) {
      claim(varEntries, static_cast<int>(col->var_col_num), col->name);
    } else {
      int size = fixedValueSize(col->col_type);
      if (size == 0) size = col->col_size;
      if (size > 0) fixedParts.push_back({col->fixed_offset, col->fixed_offset + size, col->name});
    }
  }
  std::sort(fixedParts.begin(), fixedParts.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  for (size_t i = 1; i < fixedParts.size(); ++i)
    if (fixedParts[i].start < fixedParts[i - 1].end)
      throw damaged(what, std::string("columns ") + fixedParts[i - 1].name + " and " + fixedParts[i].name +
                              " are stored in the same place");
}

// Characters of a UTF-8 text.
size_t characterCount(const char* s) {
  size_t n = 0;
  for (; *s; ++s)
    if ((static_cast<unsigned char>(*s) & 0xC0) != 0x80) ++n;
  return n;
}

// Reads one table's rows into the output. Each value must be one its column's type can hold,
// and the primary key must be present and distinct in every row; a table that breaks either
// is refused with its name.
class TableImport {
 public:
  TableImport(MdbHandle* mdb, MdbTableDef* t, PageReader& pages, Writer& out)
      : mdb_(mdb), t_(t), pages_(pages), out_(out), what_(tableLabel(t)),
        jet3_(mdb->f->jet_version == MDB_VER_JET3), columns_(t->num_cols) {}

  void run();

 private:
  struct Column {
    MdbColumn* col = nullptr;
    int keyOrdinal = 0;  // position in the primary key, 0 when not part of it
    int fixedSize = 0;   // bytes of a fixed-size value
    int maxLength = 0;   // characters of a Text value, bytes of a Binary one; 0 when unbounded
    std::vector<char> bound;  // libmdb's copy of a Yes/No value; empty for the other types
    int boundLength = 0;
  };

  void readKeys();
  void createTable();
  const unsigned char* rawBytes(MdbColumn* col, int needed);
  template <typename T>
  T rawNumber(MdbColumn* col) {
    T v;
    std::memcpy(&v, rawBytes(col, sizeof(T)), sizeof(T));
    return v;
  }
  void bindValue(Column& c, int i);
  std::string longValue(MdbColumn* col);
  // After Jet 3, text is UCS-2 (two bytes a character) unless it starts with the mark of the
  // compressed form.
  static bool compressedText(const unsigned char* raw, size_t len) {
    return len >= 2 && raw[0] == 0xFF && raw[1] == 0xFE;
  }
  bool holdsNul(const unsigned char* raw, size_t len) const;
  bool keyIsNull(const Column& c);
  bool storedNull(const MdbColumn* col);
  void verifyKey(uint64_t firstNullKeyRow, const char* nullKeyColumn);

  MdbHandle* mdb_;
  MdbTableDef* t_;
  PageReader& pages_;
  Writer& out_;
  const std::string what_;
  const bool jet3_;
  std::vector<Column> columns_;
};

// Primary key positions (index type 1), when the indexes can be read.
void TableImport::readKeys() {
  mdb_read_indices(t_);
  if (!t_->indices) return;
  for (unsigned x = 0; x < t_->num_idxs && x < t_->indices->len; ++x) {
    auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(t_->indices, x));
    if (idx->index_type != 1) continue;
    for (unsigned k = 0; k < idx->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
      int c = idx->key_col_num[k] - 1;
      if (c >= 0 && c < static_cast<int>(t_->num_cols))
        columns_[static_cast<size_t>(c)].keyOrdinal = static_cast<int>(k) + 1;
    }
  }
}

void TableImport::createTable() {
  std::string create = "CREATE TABLE " + quoteName(t_->name) + " (";
  std::string insert = "INSERT INTO " + quoteName(t_->name) + " VALUES (";
  for (unsigned c = 0; c < t_->num_cols; ++c) {
    Column& column = columns_[c];
    MdbColumn* col = column.col;
    native::JetType type = jetTypeOf(col->col_type);
    int32_t size = 0, scale = 0;
    if (type == native::JetType::Text) size = jet3_ ? col->col_size : col->col_size / 2;
    if (type == native::JetType::Binary) size = col->col_size;
    if (type == native::JetType::Decimal) size = col->col_prec, scale = col->col_scale;
    if (col->col_type == MDB_TEXT || col->col_type == MDB_BINARY) column.maxLength = size;
    column.fixedSize = fixedValueSize(col->col_type);
    create += (c ? ", " : "") + quoteName(col->name) + " " + native::jetTypeDeclaration(type, size, scale);
    insert += c ? ", ?" : "?";
    std::string keyRow = "INSERT INTO " + quoteName(native::jetimport::kKeysTable) + " VALUES (" + "?1, ?2, " +
                         std::to_string(column.keyOrdinal) + ", " + (col->is_long_auto ? "1" : "0") + ")";
    out_.prepareInsert(keyRow);
    sqlite3_bind_text(out_.insert(), 1, t_->name, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(out_.insert(), 2, col->name, -1, SQLITE_TRANSIENT);
    out_.runInsert();
  }
  out_.exec(create + ")");
  out_.prepareInsert(insert + ")");
}

// Raw bytes of the current value, checked against the page buffer.
const unsigned char* TableImport::rawBytes(MdbColumn* col, int needed) {
  int start = col->cur_value_start;
  if (start < 0 || needed < 0 || start + needed > static_cast<int>(sizeof mdb_->pg_buf))
    throw damaged(what_, std::string("a value of column ") + col->name + " lies outside its page");
  return mdb_->pg_buf + start;
}

// Whether a text's bytes hold a NUL character, which is no part of any text (libmdb would cut
// the value there): wiped bytes read as NULs. The compressed form is left be, as a NUL there
// switches between its two encodings.
bool TableImport::holdsNul(const unsigned char* raw, size_t len) const {
  if (jet3_) return std::memchr(raw, 0, len) != nullptr;
  if (compressedText(raw, len)) return false;
  for (size_t k = 0; k + 1 < len; k += 2)
    if (raw[k] == 0 && raw[k + 1] == 0) return true;
  return false;
}

// Long values (memo and OLE) are kept in the row as a 12-byte header: 4 bytes of length
// whose two top bits tell where the bytes are, then where the first of them lies (a row
// number in the low byte, a page above it), then 4 unused. The bytes follow the header in the
// row itself, fill one row of a long-value page, or run through a chain of such rows, each of
// which starts with where the next one lies (0 after the last).
constexpr uint32_t kLongInRow = 0x80000000u;
constexpr uint32_t kLongInOneRow = 0x40000000u;
constexpr uint32_t kLongLengthMask = 0x3FFFFFFFu;
constexpr int kLongHeader = 12;

// The bytes of the current row's memo or OLE value, read from the row and from the long-value
// pages it points to. libmdb answers an empty text, or the part it could follow, for a value
// whose pages are wiped or do not link up; here such a value refuses its table: every row of
// the chain lies on a long-value page, inside its page, is visited once, and together the rows
// hold exactly the length the header gives.
std::string TableImport::longValue(MdbColumn* col) {
  const int len = col->cur_value_len;
  auto notWhole = [&](const std::string& why) {
    return damaged(what_, std::string("a value of column ") + col->name + " cannot be read whole: " + why);
  };
  if (len < kLongHeader) throw notWhole("its header is cut short");
  const unsigned char* header = rawBytes(col, len);
  const uint32_t word = readUint32(header);
  const uint64_t length = word & kLongLengthMask;
  const unsigned kind = word & ~kLongLengthMask;
  if (kind == kLongInRow) {
    if (length != static_cast<uint64_t>(len - kLongHeader))
      throw notWhole("the row holds " + std::to_string(len - kLongHeader) + " of its " + std::to_string(length) +
                     " bytes");
    return std::string(reinterpret_cast<const char*>(header + kLongHeader), static_cast<size_t>(length));
  }
  if (kind != kLongInOneRow && kind != 0) throw notWhole("its header is not one of a long value");
  const unsigned rowCountOffset = mdb_->fmt->row_count_offset;
  const size_t pageSize = pages_.pageSize();
  std::string bytes;
  std::vector<uint32_t> visited;
  for (uint32_t at = readUint32(header + 4); at != 0;) {
    if (std::find(visited.begin(), visited.end(), at) != visited.end()) throw notWhole("its pages form a loop");
    visited.push_back(at);
    const uint32_t pg = at >> 8, r = at & 0xFF;
    const std::string where = "row " + std::to_string(r) + " of page " + std::to_string(pg);
    const unsigned char* page = pages_.read(pg);
    if (!page) throw notWhole("page " + std::to_string(pg) + " lies beyond the end of the file");
    if (page[0] != 0x01 || page[1] != 0x01 || std::memcmp(page + 4, "LVAL", 4) != 0)
      throw notWhole("page " + std::to_string(pg) + " is not a page of long values");
    if (r >= readUint16(page + rowCountOffset)) throw notWhole(where + " does not exist");
    const unsigned entry = readUint16(page + rowCountOffset + 2 + 2 * r);
    const size_t start = entry & kRowOffsetMask;
    const size_t end = r == 0 ? pageSize : readUint16(page + rowCountOffset + 2 * r) & kRowOffsetMask;
    const size_t headerEnd = rowCountOffset + 2 + 2 * static_cast<size_t>(readUint16(page + rowCountOffset));
    if ((entry & kRowDeleted) || start < headerEnd || start >= end || end > pageSize)
      throw notWhole(where + " lies outside its page or was deleted");
    const bool chained = kind == 0;
    const size_t skip = chained ? 4 : 0;
    if (end - start < skip) throw notWhole(where + " is too short to link on");
    bytes.append(reinterpret_cast<const char*>(page + start + skip), end - start - skip);
    if (bytes.size() > length) break;
    at = chained ? readUint32(page + start) : 0;
  }
  if (bytes.size() != length)
    throw notWhole("its pages hold " + std::to_string(bytes.size()) + " of its " + std::to_string(length) + " bytes");
  return bytes;
}

// Binds the current row's value of one column (parameter i), refusing a value its column's
// type cannot hold.
void TableImport::bindValue(Column& c, int i) {
  MdbColumn* col = c.col;
  sqlite3_stmt* st = out_.insert();
  auto notOfItsType = [&](const std::string& why) {
    return damaged(what_, std::string("a value of column ") + col->name + " " + why);
  };
  if (col->col_type == MDB_BOOL) {  // held in the null mask: never null
    sqlite3_bind_int(st, i, std::strcmp(c.bound.data(), "1") == 0 ? -1 : 0);
    return;
  }
  int len = col->cur_value_len;
  if (len <= 0) return;  // null
  if (c.fixedSize && len != c.fixedSize)
    throw notOfItsType("takes " + std::to_string(len) + " bytes where a " +
                       native::jetTypeName(jetTypeOf(col->col_type)) + " takes " + std::to_string(c.fixedSize));
  switch (col->col_type) {
    case MDB_BYTE: sqlite3_bind_int(st, i, *rawBytes(col, 1)); break;
    case MDB_INT: sqlite3_bind_int(st, i, rawNumber<int16_t>(col)); break;
    case MDB_LONGINT:
    case MDB_COMPLEX: sqlite3_bind_int(st, i, rawNumber<int32_t>(col)); break;
    case MDB_MONEY:  // int64 scaled by 10 000; the double nearest the decimal value
      sqlite3_bind_double(st, i, static_cast<double>(rawNumber<int64_t>(col)) / 10000.0);
      break;
    case MDB_FLOAT: {
      // A Single as the double of its shortest decimal form, so 0.15 stays 0.15.
      char buf[32];
      auto res = std::to_chars(buf, buf + sizeof buf - 1, rawNumber<float>(col));
      *res.ptr = '\0';
      sqlite3_bind_double(st, i, std::strtod(buf, nullptr));
      break;
    }
    case MDB_DOUBLE: sqlite3_bind_double(st, i, rawNumber<double>(col)); break;
    case MDB_DATETIME: {
      double day = rawNumber<double>(col);
      if (!(day >= kFirstDay && day < kDayAfterLast)) throw notOfItsType("is not a date");
      sqlite3_bind_double(st, i, day);
      break;
    }
    case MDB_TEXT: {
      // After Jet 3, text is UCS-2 (two bytes a character) unless it starts with the mark of
      // the compressed form.
      const unsigned char* raw = rawBytes(col, len);
      if (!jet3_ && !compressedText(raw, static_cast<size_t>(len)) && len % 2 != 0) throw notOfItsType("is not text");
      // A fixed-length text may be padded, and is left be.
      if (!col->is_fixed && holdsNul(raw, static_cast<size_t>(len)))
        throw notOfItsType("holds a NUL character, which is no text");
      std::unique_ptr<char, void (*)(gpointer)> text(
          mdb_col_to_string(mdb_, mdb_->pg_buf, col->cur_value_start, col->col_type, len), g_free);
      if (text && c.maxLength > 0 && characterCount(text.get()) > static_cast<size_t>(c.maxLength))
        throw notOfItsType("is longer than the column's " + std::to_string(c.maxLength) + " characters");
      if (text) sqlite3_bind_text(st, i, text.get(), -1, SQLITE_TRANSIENT);
      break;
    }
    case MDB_MEMO: {
      const std::string raw = longValue(col);
      const auto* bytes = reinterpret_cast<const unsigned char*>(raw.data());
      if (holdsNul(bytes, raw.size())) throw notOfItsType("holds a NUL character, which is no text");
      // Converted whole: every character of the file's text takes at most 3 bytes of UTF-8.
      std::vector<char> text(raw.size() * 3 + 1);
      const int n = mdb_unicode2ascii(mdb_, raw.data(), raw.size(), text.data(), text.size());
      sqlite3_bind_text(st, i, text.data(), n, SQLITE_TRANSIENT);
      break;
    }
    case MDB_REPID: {
      std::unique_ptr<char, void (*)(gpointer)> text(
          mdb_col_to_string(mdb_, mdb_->pg_buf, col->cur_value_start, col->col_type, len), g_free);
      if (text) sqlite3_bind_text(st, i, text.get(), -1, SQLITE_TRANSIENT);
      break;
    }
    case MDB_NUMERIC: {
      char* s = mdb_numeric_to_string(mdb_, col->cur_value_start, col->col_scale, col->col_prec);
      if (s) sqlite3_bind_double(st, i, std::strtod(s, nullptr));
      g_free(s);
      break;
    }
    case MDB_OLE: {
      const std::string bytes = longValue(col);
      sqlite3_bind_blob64(st, i, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
      break;
    }
    default:
      if (c.maxLength > 0 && len > c.maxLength)
        throw notOfItsType("is longer than the column's " + std::to_string(c.maxLength) + " bytes");
      sqlite3_bind_blob(st, i, rawBytes(col, len), len, SQLITE_TRANSIENT);
      break;
  }
}

// Whether the current row's key column is null. libmdb reports an empty text the same way as
// a null one; an empty text is a valid key, so for the types that can be empty the row's own
// null mask decides.
bool TableImport::keyIsNull(const Column& c) {
  const MdbColumn* col = c.col;
  if (col->col_type == MDB_BOOL || col->cur_value_len > 0) return false;
  if (col->col_type == MDB_TEXT || col->col_type == MDB_MEMO || col->col_type == MDB_BINARY ||
      col->col_type == MDB_OLE)
    return storedNull(col);
  return true;
}

// Reads the null mask of the row libmdb handed over last (the row before t->cur_row on page
// t->cur_phys_pg): the row's last bytes, one bit per column, set when the column holds a
// value. A column's bit is the one at its own number, where libmdb reads it too (a file whose
// columns were deleted or moved numbers some of them apart from their place in the row). A column the row was written without has no bit and is
// null. When the row cannot be found this way (a row reached through a pointer), the column
// counts as holding a value, so that an empty key is never taken for a missing one.
bool TableImport::storedNull(const MdbColumn* col) {
  const unsigned char* page = pages_.read(t_->cur_phys_pg);
  const unsigned rowCountOffset = mdb_->fmt->row_count_offset;
  const size_t pageSize = pages_.pageSize();
  if (!page || t_->cur_row == 0) return false;
  unsigned r = t_->cur_row - 1;
  if (r >= readUint16(page + rowCountOffset)) return false;
  unsigned entry = readUint16(page + rowCountOffset + 2 + 2 * r);
  if (entry & (kRowPointer | kRowDeleted)) return false;
  size_t start = entry & kRowOffsetMask;
  size_t end = r == 0 ? pageSize : readUint16(page + rowCountOffset + 2 * r) & kRowOffsetMask;
  const size_t countWidth = columnCountWidth(mdb_);
  if (start + countWidth > end || end > pageSize) return false;
  unsigned written = storedColumnCount(page + start, countWidth);
  unsigned bit = static_cast<unsigned>(col->col_num);
  if (bit >= written) return true;
  size_t maskBytes = (written + 7) / 8;
  if (end - start < countWidth + maskBytes) return false;
  return !(page[end - maskBytes + bit / 8] & (1u << (bit % 8)));
}

// The primary key is present in every row (firstNullKeyRow, counted from 1, is 0 when it was)
// and no two rows share it. Values are compared byte for byte, so two keys that differ only in
// case count as distinct.
void TableImport::verifyKey(uint64_t firstNullKeyRow, const char* nullKeyColumn) {
  if (firstNullKeyRow)
    throw damaged(what_, "row " + std::to_string(firstNullKeyRow) + " has no value in its primary key column " +
                             nullKeyColumn);
  std::string keyNames, groupBy;
  std::vector<const Column*> keys;
  for (const Column& c : columns_)
    if (c.keyOrdinal) keys.push_back(&c);
  if (keys.empty()) return;
  std::sort(keys.begin(), keys.end(), [](const Column* a, const Column* b) { return a->keyOrdinal < b->keyOrdinal; });
  for (const Column* c : keys) {
    keyNames += (keyNames.empty() ? "" : ", ") + std::string(c->col->name);
    groupBy += (groupBy.empty() ? "" : ", ") + quoteName(c->col->name) + " COLLATE BINARY";
  }
  if (out_.yieldsRow("SELECT 1 FROM " + quoteName(t_->name) + " GROUP BY " + groupBy + " HAVING count(*) > 1 LIMIT 1"))
    throw damaged(what_, "two rows have the same primary key (" + keyNames + ")");
}

void TableImport::run() {
  for (unsigned c = 0; c < t_->num_cols; ++c) columns_[c].col = columnAt(t_, c);
  verifyColumns(t_);
  readKeys();
  createTable();

  // Yes/No values are only reachable through libmdb's bound buffers (they live in the null mask).
  for (unsigned c = 0; c < t_->num_cols; ++c) {
    Column& column = columns_[c];
    if (column.col->col_type != MDB_BOOL) continue;
    column.bound.assign(MDB_BIND_SIZE, '\0');
    mdb_bind_column(t_, static_cast<int>(c) + 1, column.bound.data(), &column.boundLength);
  }
  // A damaged page chain can make libmdb go on producing rows without end: far more rows than
  // the table declares means the table is damaged.
  uint64_t rowLimit = static_cast<uint64_t>(t_->num_rows) * 2 + 1000, rowCount = 0, firstNullKeyRow = 0;
  const char* nullKeyColumn = "";
  mdb_rewind_table(t_);
  while (mdb_fetch_row(t_)) {
    if (++rowCount > rowLimit) throw damaged(what_, "it yields more rows than it declares");
    for (unsigned c = 0; c < t_->num_cols; ++c) {
      Column& column = columns_[c];
      if (column.keyOrdinal && !firstNullKeyRow && keyIsNull(column)) {
        firstNullKeyRow = rowCount;
        nullKeyColumn = column.col->name;
      }
      bindValue(column, static_cast<int>(c) + 1);
    }
    out_.runInsert();
  }
  // The file's own account of the table first: a wiped page shows there by where it is.
  verifyTable(mdb_, t_, pages_, rowCount, what_);
  verifyKey(firstNullKeyRow, nullKeyColumn);
}

void importTable(MdbHandle* mdb, MdbCatalogEntry* entry, PageReader& pages, Writer& out) {
  MdbTableDef* t = mdb_read_table(entry);
  if (!t) throw Failure(std::string("cannot read table ") + entry->object_name);
  struct Free {
    MdbTableDef* t;
    ~Free() { mdb_free_tabledef(t); }
  } guard{t};
  if (!mdb_read_columns(t) || t->num_cols == 0) throw Failure(std::string("cannot read the columns of table ") + t->name);
  TableImport(mdb, t, pages, out).run();
}

// The list of tables is itself a table: libmdb skips a row of it that it cannot decode, and a
// table would then be missing without a word.
void verifyCatalog(MdbHandle* mdb, PageReader& pages) {
  constexpr unsigned long kCatalogPage = 2;
  MdbCatalogEntry entry{};
  entry.mdb = mdb;
  entry.object_type = MDB_TABLE;
  entry.table_pg = kCatalogPage;
  std::snprintf(entry.object_name, sizeof entry.object_name, "%s", "MSysObjects");
  MdbTableDef* t = mdb_read_table(&entry);
  if (!t) throw Failure("its list of tables cannot be read");
  struct Free {
    MdbTableDef* t;
    ~Free() { mdb_free_tabledef(t); }
  } guard{t};
  if (!mdb_read_columns(t)) throw Failure("its list of tables cannot be read");
  uint64_t rowLimit = static_cast<uint64_t>(t->num_rows) * 2 + 1000, rowCount = 0;
  mdb_rewind_table(t);
  while (mdb_fetch_row(t))
    if (++rowCount > rowLimit) break;
  verifyTable(mdb, t, pages, rowCount, "its list of tables (MSysObjects)");
}

void run(const char* input, const std::string& output) {
  setenv("MDB_ICONV", "UTF-8", 1);
  MdbHandle* mdb = mdb_open(input, MDB_NOFLAGS);
  if (!mdb) throw Failure("it is not an Access database, or it is damaged beyond reading");
  struct Close {
    MdbHandle* m;
    ~Close() { mdb_close(m); }
  } guard{mdb};
  mdb_set_boolean_fmt_numbers(mdb);
  struct stat st;
  if (stat(input, &st) == 0 && mdb->fmt && mdb->fmt->pg_size > 0 && st.st_size % mdb->fmt->pg_size != 0)
    throw Failure("the file is truncated: its size is not a whole number of pages");
  if (!mdb_read_catalog(mdb, MDB_TABLE)) throw Failure("its list of tables cannot be read");
  PageReader pages(input, static_cast<size_t>(mdb->fmt->pg_size));
  verifyCatalog(mdb, pages);

  std::string part = output + ".part";
  {
    Writer out(part);
    out.exec("CREATE TABLE " + quoteName(native::jetimport::kKeysTable) +
             " (table_name TEXT, column_name TEXT, key_ordinal INTEGER, auto_increment INTEGER)");
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
      if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
      importTable(mdb, entry, pages, out);
    }
    out.exec("COMMIT");
  }
  if (std::rename(part.c_str(), output.c_str()) != 0) throw Failure("cannot rename the output file " + part);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <access file> <sqlite file>\n", argv[0]);
    return 2;
  }
  limitResources(argv[1]);
  // libmdb writes its warnings to stderr, thousands of them for a damaged file: they go to
  // /dev/null, and this program's own message goes to the error output it was given.
  int errorFd = dup(2);
  FILE* errors = errorFd >= 0 ? fdopen(errorFd, "w") : stderr;
  if (errorFd >= 0) std::freopen("/dev/null", "w", stderr);
  try {
    run(argv[1], argv[2]);
  } catch (const std::exception& e) {
    std::remove((std::string(argv[2]) + ".part").c_str());
    std::fprintf(errors, "error: %s\n", e.what());
    std::fflush(errors);
    return 1;
  }
  return 0;
}
