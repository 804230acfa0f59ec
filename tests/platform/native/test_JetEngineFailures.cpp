// Bad input never crashes or hangs the program: every failure is a DatabaseError that says
// what went wrong and names the file.
#include "platform/native/JetEngine.h"
#include "platform/native/JetImport.h"
#include "NativeTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

using namespace native;
using namespace nativetest;

namespace {

OpenOptions withHelper(const std::string& helper, int32_t seconds = 10) {
  OpenOptions o;
  o.importHelper = helper;
  o.importTimeoutSeconds = seconds;
  return o;
}

// Everything a database holds, table by table: its rows as texts, sorted, so that two readings
// compare equal when they hold the same values whatever order the pages gave them in.
using Contents = std::map<std::string, std::vector<std::string>>;

std::string rowText(const QueryResult& r, size_t row) {
  std::string out;
  for (size_t c = 0; c < r.columnCount(); ++c) {
    const Value& v = r.at(row, c);
    switch (v.kind()) {
      case Value::Kind::Null: out += "N"; break;
      case Value::Kind::Integer: out += "I" + std::to_string(v.integerValue()); break;
      case Value::Kind::Float: {
        char buf[40];
        std::snprintf(buf, sizeof buf, "F%.17g", v.realValue());
        out += buf;
        break;
      }
      default: out += "S" + std::to_string(v.bytes().size()) + ":" + v.bytes(); break;
    }
    out += '|';
  }
  return out;
}

Contents contentsOf(JetDatabase& db) {
  Contents out;
  for (const std::string& table : db.tables()) {
    QueryResult r = db.query("select * from [" + table + "]");
    std::vector<std::string>& rows = out[table];
    for (size_t i = 0; i < r.rowCount(); ++i) rows.push_back(rowText(r, i));
    std::sort(rows.begin(), rows.end());
  }
  return out;
}

// What became of one damaged copy.
enum class Reading { Refused, Whole, WholeWithOtherValues };

// Opens a damaged copy of an Access file whose intact contents are known. The copy is either
// refused with a message naming the file and saying why, or read whole: every table of the intact
// file is there with all its rows. Values are compared row by row; a copy whose rows are all
// there but some value differs (damage inside a value, which the file has no way to show) is
// told apart from one that reads exactly.
Reading openDamaged(const std::string& path, const Contents& intact, const std::string& label) {
  OpenOptions o;
  o.importTimeoutSeconds = 20;
  Contents got;
  try {
    JetDatabase db(path, o);
    got = contentsOf(db);
  } catch (const DatabaseError& e) {
    std::string message = e.what();
    EXPECT_NE(message.find(path), std::string::npos) << label << ": " << message;
    EXPECT_GT(message.size(), path.size() + 30) << label << ": the message says why: " << message;
    return Reading::Refused;
  }
  bool sameValues = true;
  for (const auto& [table, rows] : intact) {
    auto found = got.find(table);
    if (found == got.end()) {
      ADD_FAILURE() << label << ": table " << table << " is missing from a copy that opened";
      return Reading::WholeWithOtherValues;
    }
    EXPECT_EQ(found->second.size(), rows.size()) << label << ": table " << table << " was read short or long";
    if (found->second != rows) sameValues = false;
  }
  EXPECT_EQ(got.size(), intact.size()) << label << ": tables the intact file does not have";
  return sameValues ? Reading::Whole : Reading::WholeWithOtherValues;
}

struct Tally {
  int refused = 0, whole = 0, otherValues = 0;
  void add(Reading r) { (r == Reading::Refused ? refused : r == Reading::Whole ? whole : otherValues) += 1; }
};

std::ostream& operator<<(std::ostream& out, const Tally& t) {
  return out << t.refused << " refused, " << t.whole << " read whole and exact, " << t.otherValues
             << " read whole with some value changed";
}

// Runs job(0) ... job(count - 1) on a few threads and returns their results in order.
template <typename Job>
auto inParallel(size_t count, Job&& job) {
  std::vector<decltype(job(size_t{0}))> results(count);
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < count;) results[i] = job(i);
    });
  for (std::thread& t : workers) t.join();
  return results;
}

// A copy of whole, damaged, written to dir under name; returns its path.
template <typename Damage>
std::string damagedCopy(const TempDir& dir, const std::string& whole, const std::string& name, Damage&& damage) {
  std::string bytes = whole;
  damage(bytes);
  std::string path = dir.file(name);
  writeFile(path, bytes);
  return path;
}

// A fixed pseudo-random sequence, so every run damages the same places.
struct Sequence {
  uint64_t state;
  uint64_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  }
};

// Damages copies of one intact Access file in many ways and opens each one.
Tally damageAndOpen(const std::string& original, size_t pageSize, int flips, uint64_t seed) {
  TempDir dir;
  const std::string whole = readFile(original);
  Contents intact;
  {
    JetDatabase db(original);
    intact = contentsOf(db);
  }
  const size_t pages = whole.size() / pageSize;
  Sequence random{seed};
  Tally tally;
  int copy = 0;
  // Copies are written here and opened by a few threads at once: each opening runs the import
  // helper, and most of its time is spent starting processes.
  std::vector<std::pair<std::string, std::string>> copies;  // path, label
  auto open = [&](const std::string& bytes, const std::string& label) {
    std::string path = dir.file("copia-" + std::to_string(copy++) + ".mdb");
    writeFile(path, bytes);
    copies.emplace_back(path, label);
  };
  // Cut after whole pages all along the file, and inside pages.
  for (size_t k = 1; k < pages; k += std::max<size_t>(1, pages / 40))
    open(whole.substr(0, k * pageSize), "cut after page " + std::to_string(k));
  for (int i = 0; i < 5; ++i) {
    size_t at = 1 + random.next() % (whole.size() - 1);
    open(whole.substr(0, at), "cut at byte " + std::to_string(at));
  }
  for (int i = 0; i < flips; ++i) {
    std::string bytes = whole;
    size_t at = 0;
    switch (i % 3) {
      case 0:  // anywhere in the file
        at = random.next() % bytes.size();
        break;
      case 1:  // in a page's header and row offsets, where the file describes itself
        at = (random.next() % pages) * pageSize + random.next() % 64;
        break;
      default:  // the table definitions and the list of tables, at the start of the file
        at = pageSize + random.next() % (std::min<size_t>(pages, 64) * pageSize - pageSize);
    }
    int bit = static_cast<int>(random.next() % 8);
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
    open(bytes, "bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped");
  }
  std::vector<Reading> readings = inParallel(copies.size(), [&](size_t i) {
    return openDamaged(copies[i].first, intact, copies[i].second);
  });
  for (Reading r : readings) tally.add(r);
  return tally;
}

// The few pieces of an Access file's layout the damage below aims at, as the files show them.
// A data page starts with 0x01 0x01 and the page of its table's definition (4 bytes at offset
// 4); its row count follows (offset 8 in Jet 3 files, 12 in Jet 4), then one 2-byte entry per
// row whose low 13 bits are where the row starts. Rows fill the page from its end backwards, so
// a row ends where the one before it starts. A row starts with the number of columns it holds
// (1 byte in Jet 3, 2 in Jet 4) and ends with its null mask, one bit per column, set when the
// column holds a value. In Jet 3, just before the mask come the count of variable-length
// columns and then, backwards, where each of them starts in the row (one byte each).
struct Layout {
  size_t pageSize, rowCountOffset;

  static unsigned u16(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
  }
  // Byte offsets of the data pages of the table whose definition is on page definition.
  std::vector<size_t> dataPages(const std::string& b, uint32_t definition) const {
    std::vector<size_t> out;
    for (size_t p = 0; p < b.size() / pageSize; ++p) {
      size_t at = p * pageSize;
      if (b[at] == 1 && b[at + 1] == 1 && u16(b, at + 4) == (definition & 0xFFFF) && u16(b, at + 6) == definition >> 16)
        out.push_back(at);
    }
    return out;
  }
  unsigned rowCount(const std::string& b, size_t page) const { return u16(b, page + rowCountOffset); }
  // Where the page's rows end and its row area begins: just after the last row entry.
  size_t rowAreaStart(const std::string& b, size_t page) const {
    return page + rowCountOffset + 2 + 2 * rowCount(b, page);
  }
  // Row r of the page: its first byte and the byte after its last.
  std::pair<size_t, size_t> row(const std::string& b, size_t page, unsigned r) const {
    size_t start = page + (u16(b, page + rowCountOffset + 2 + 2 * r) & 0x1FFF);
    size_t end = r == 0 ? page + pageSize : page + (u16(b, page + rowCountOffset + 2 * r) & 0x1FFF);
    return {start, end};
  }
};
constexpr Layout kJet3{2048, 8};
constexpr Layout kJet4{4096, 12};

// Pages holding table definitions in the two files (the catalog's entries for them).
constexpr uint32_t kOrdersDefinition = 449, kOrderDetailsDefinition = 415, kCustomersDefinition = 77,
                   kCategoriesDefinition = 23;
constexpr uint32_t kDateTestDefinition = 18;

// A refusal the message names: the file, "table <name> is damaged" and why.
struct Refusal {
  std::string path;
  const char* table;
  const char* why;
};

void expectRefused(const Refusal& c) {
  std::string message = errorOf([&] { JetDatabase db(c.path); });
  EXPECT_NE(message.find(c.path), std::string::npos) << message;
  EXPECT_NE(message.find(std::string("table ") + c.table + " is damaged"), std::string::npos) << message;
  EXPECT_NE(message.find(c.why), std::string::npos) << message;
}

}  // namespace

TEST(BadInput, FilesThatAreNotDatabases) {
  TempDir dir;
  writeFile(dir.file("vazio.mdb"), "");
  // A picture's first bytes, as a file that is neither text nor a database starts.
  writeFile(dir.file("figura.mdb"), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + std::string(100, 'x'));
  std::filesystem::create_directory(dir.file("pasta.mdb"));
  // Two links that name each other: a name that is there but leads to no file.
  std::filesystem::create_symlink(dir.file("laco-b.mdb"), dir.file("laco-a.mdb"));
  std::filesystem::create_symlink(dir.file("laco-a.mdb"), dir.file("laco-b.mdb"));
  // A named pipe, whose open would wait for a writer, and a device.
  ASSERT_EQ(::mkfifo(dir.file("fila.mdb").c_str(), 0644), 0);
  struct Case {
    std::string path;
    const char* message;
  } cases[] = {
      {dir.file("nao-existe.mdb"), "does not exist"},
      {dir.file("laco-a.mdb"), "cannot be read: Too many levels of symbolic links"},
      {dir.file("vazio.mdb"), "is empty"},
      {dir.file("pasta.mdb"), "is a folder"},
      {dir.file("fila.mdb"), "is not a file but a named pipe, a device or a socket"},
      {"/dev/null", "is not a file but a named pipe, a device or a socket"},
      {fixture("planilha.mdb"), "is a text file, neither an Access database (.mdb, .accdb) nor a SQLite database"},
      {dir.file("figura.mdb"), "' is neither an Access database (.mdb, .accdb) nor a SQLite database"},
      {"", "no database file was named"},
  };
  for (const Case& c : cases) {
    std::string message = errorOf([&] { JetDatabase db(c.path); });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.path << ": " << message;
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
  }
  // A file its user may not read says so (the superuser reads every file).
  writeFile(dir.file("fechado.mdb"), readFile(nwind()).substr(0, 4096));
  std::filesystem::permissions(dir.file("fechado.mdb"), std::filesystem::perms::none);
  if (::geteuid() != 0) {
    std::string message = errorOf([&] { JetDatabase db(dir.file("fechado.mdb")); });
    EXPECT_NE(message.find("cannot be read: Permission denied"), std::string::npos) << message;
  }
  // A SQLite header on a damaged body.
  std::string sqliteHead = "SQLite format 3";
  sqliteHead += '\0';
  writeFile(dir.file("quebrado.db"), sqliteHead + std::string(600, 'x'));
  std::string message = errorOf([&] { JetDatabase db(dir.file("quebrado.db")); });
  EXPECT_NE(message.find("quebrado.db"), std::string::npos) << message;
}

TEST(BadInput, TruncatedCopiesOfAnAccessFile) {
  TempDir dir;
  std::string whole = readFile(nwind());
  ASSERT_EQ(whole.size(), 3002368u);
  struct Case {
    size_t size;
    const char* message;
  } cases[] = {
      {100, "truncated"},         // the header alone
      {1500000, "truncated"},     // cut inside a page
      {8192, "list of tables"},   // whole pages, the catalog missing
      {65536, "list of tables (MSysObjects) is damaged: its data page 548 lies beyond the end of the file"},
      {1501184, "cannot read table"},
  };
  for (const Case& c : cases) {
    std::string path = dir.file("cortado-" + std::to_string(c.size) + ".mdb");
    writeFile(path, whole.substr(0, c.size));
    std::string message = errorOf([&] { JetDatabase db(path); });
    EXPECT_NE(message.find(c.message), std::string::npos) << c.size << ": " << message;
    EXPECT_NE(message.find(path), std::string::npos) << message;
  }
}

// Damage that made copies read short: a page of the usage map owned by another object, a row
// offset overlapping its neighbour, a live row marked deleted (libmdb skips it without a word),
// a page declaring more rows than it can hold.
TEST(BadInput, ATableThatCannotBeReadWholeIsRefusedByName) {
  TempDir dir;
  const std::string whole = readFile(nwind());
  auto damaged = [&](const std::string& name, auto&& damage) { return damagedCopy(dir, whole, name, damage); };
  auto u16 = [](const std::string& b, size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
  };
  // The first data page of Order Details: a data page (type 1) owned by its definition, page 415.
  size_t page = 0;
  for (size_t p = 0; p < whole.size() / 2048; ++p)
    if (whole[p * 2048] == 1 && whole[p * 2048 + 1] == 1 && u16(whole, p * 2048 + 4) == 415 &&
        u16(whole, p * 2048 + 6) == 0) {
      page = p * 2048;
      break;
    }
  ASSERT_NE(page, 0u) << "a data page of Order Details";
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {
      {damaged("dono.mdb", [&](std::string& b) { b[page + 4] ^= 0x40; }), "is not one of its data pages"},
      {damaged("posicao.mdb", [&](std::string& b) { b[page + 11] ^= 0x10; }), "overlaps another row"},
      {damaged("apagada.mdb", [&](std::string& b) { b[page + 11] ^= 0x40; }), "rows but its pages hold"},
      {damaged("contagem.mdb", [&](std::string& b) { b[page + 9] ^= 0x40; }), "declares more rows than it can hold"},
  };
  for (const Case& c : cases) {
    std::string message = errorOf([&] { JetDatabase db(c.path); });
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    EXPECT_NE(message.find("table Order Details is damaged"), std::string::npos) << message;
    EXPECT_NE(message.find(c.why), std::string::npos) << message;
  }
}

// A data page whose rows are wiped while its header stays: libmdb reads each of its rows as a
// row of nulls, key included. Orders in the Jet 3 file has a primary key; DateTest in the Jet 4
// file has none, so only the rows themselves can show the damage.
TEST(BadInput, WipedRowsOfADataPageAreRefusedByName) {
  TempDir dir;
  struct Source {
    std::string original;
    Layout layout;
    uint32_t definition;
    const char* table;
  } sources[] = {
      {nwind(), kJet3, kOrdersDefinition, "Orders"},
      {dateTest(), kJet4, kDateTestDefinition, "DateTest"},
  };
  for (const Source& s : sources) {
    const std::string whole = readFile(s.original);
    std::vector<size_t> pages = s.layout.dataPages(whole, s.definition);
    ASSERT_FALSE(pages.empty()) << s.table;
    size_t page = pages.front();
    ASSERT_GT(s.layout.rowCount(whole, page), 0u) << s.table;
    std::string path = damagedCopy(dir, whole, std::string("apagada-") + s.table + ".mdb", [&](std::string& b) {
      size_t from = s.layout.rowAreaStart(b, page), to = page + s.layout.pageSize;
      b.replace(from, to - from, to - from, '\0');
    });
    expectRefused({path, s.table, "holds no columns"});
  }
}

// Zeroed bytes in the Orders table definition: read as it stands, every row comes out with its
// columns shifted or as raw bytes. A column type changed from Currency to Long reads each
// Freight as the low half of its scaled value (12.75 as 127500).
TEST(BadInput, ATableDefinitionWhoseColumnsNoLongerFitIsRefusedByName) {
  TempDir dir;
  const std::string whole = readFile(nwind());
  const size_t definition = kOrdersDefinition * kJet3.pageSize;
  ASSERT_EQ(whole.substr(definition, 2), std::string("\x02\x01", 2)) << "a table definition page";
  auto zeroed = [&](const std::string& name, size_t offset) {
    return damagedCopy(dir, whole, name, [&](std::string& b) { b.replace(definition + offset, 23, 23, '\0'); });
  };
  // The Jet 3 column entries start at offset 0x63, 18 bytes each, the type code first.
  const size_t freightType = definition + 0x63 + 7 * 18;
  ASSERT_EQ(whole[freightType], 0x05) << "Freight is Currency";
  const Refusal cases[] = {
      {zeroed("sem-tipo.mdb", 0x4D), "Orders", "column OrderID has no type"},
      {zeroed("mesmo-lugar.mdb", 0x76), "Orders", "columns OrderID and CustomerID are stored in the same place"},
      {zeroed("sem-nome.mdb", 0x1A), "Orders", "has no name"},
      {damagedCopy(dir, whole, "frete.mdb", [&](std::string& b) { b[freightType] = 0x04; }), "Orders",
       "a value of column Freight takes 8 bytes where a Long takes 4"},
  };
  for (const Refusal& c : cases) expectRefused(c);

  // The intact copy reads whole.
  std::string intact = damagedCopy(dir, whole, "inteira.mdb", [](std::string&) {});
  JetDatabase db(intact);
  EXPECT_EQ(scalar(db, "select count(*) from Orders"), Value::integer(830));
  EXPECT_EQ(scalar(db, "select Freight from Orders where OrderID = 10330"), Value::real(12.75));
}

// A primary key that is null or repeated: the key columns of a one-column key (Orders), of a
// two-column key (Order Details) and of a text key (Customers). An empty text is a value and a
// valid key: libmdb reports it as it reports a null, and the row's null mask tells them apart.
TEST(BadInput, ANullOrRepeatedPrimaryKeyIsRefusedByName) {
  TempDir dir;
  const std::string whole = readFile(nwind());
  auto damaged = [&](const std::string& name, auto&& damage) { return damagedCopy(dir, whole, name, damage); };
  auto firstPage = [&](uint32_t definition) {
    std::vector<size_t> pages = kJet3.dataPages(whole, definition);
    return pages.empty() ? size_t{0} : pages.front();
  };
  const size_t orders = firstPage(kOrdersDefinition), details = firstPage(kOrderDetailsDefinition),
               customers = firstPage(kCustomersDefinition);
  ASSERT_TRUE(orders && details && customers);
  const auto [order0, order0End] = kJet3.row(whole, orders, 0);
  const auto [order1, order1End] = kJet3.row(whole, orders, 1);
  const auto [detail0, detail0End] = kJet3.row(whole, details, 0);
  const auto [detail1, detail1End] = kJet3.row(whole, details, 1);
  // A row inside the page for Customers: the null mask read must be the row's own.
  const auto [customer7, customer7End] = kJet3.row(whole, customers, 7);
  // Orders: OrderID is the first column, its 4 bytes right after the column count. Order
  // Details: OrderID then ProductID, both Long. Both rows of Order Details belong to order 10248.
  ASSERT_EQ(whole.substr(detail0 + 1, 4), whole.substr(detail1 + 1, 4));
  auto clearBit = [](std::string& b, size_t at, int bit) { b[at] = static_cast<char>(b[at] & ~(1 << bit)); };
  // The null mask of Orders and Customers takes 2 bytes, of Order Details 1.
  const Refusal cases[] = {
      {damaged("pedido-nulo.mdb", [&](std::string& b) { clearBit(b, order0End - 2, 0); }), "Orders",
       "row 1 has no value in its primary key column OrderID"},
      {damaged("pedido-repetido.mdb", [&](std::string& b) { b.replace(order1 + 1, 4, whole.substr(order0 + 1, 4)); }),
       "Orders", "two rows have the same primary key (OrderID)"},
      {damaged("produto-nulo.mdb", [&](std::string& b) { clearBit(b, detail0End - 1, 1); }), "Order Details",
       "has no value in its primary key column ProductID"},
      {damaged("item-repetido.mdb", [&](std::string& b) { b.replace(detail1 + 5, 4, whole.substr(detail0 + 5, 4)); }),
       "Order Details", "two rows have the same primary key (OrderID, ProductID)"},
      {damaged("cliente-nulo.mdb", [&](std::string& b) { clearBit(b, customer7End - 2, 0); }), "Customers",
       "row 8 has no value in its primary key column CustomerID"},
  };
  for (const Refusal& c : cases) expectRefused(c);

  // A file whose columns' places in the row differ from their numbers (as after columns were
  // deleted): CustomerID and CompanyName exchange their places in the table's definition, so
  // the first bit of the mask, at CustomerID's number, is no longer at its place. The exchange
  // alone changes nothing; with that bit cleared in row 8, the key is null there. The
  // definition's column entries follow its header (43 bytes) and the 8-byte entries of its
  // indexes; in a column's 18-byte entry, its number is the second byte and its place in the
  // row the 2 bytes at offset 5.
  const size_t definition = kCustomersDefinition * kJet3.pageSize;
  const size_t columns = definition + 43 + 8 * (Layout::u16(whole, definition + 0x1f) |
                                                Layout::u16(whole, definition + 0x21) << 16);
  for (int c : {0, 1}) {
    ASSERT_EQ(whole[columns + 18 * c], 10) << "CustomerID and CompanyName are Text columns";
    ASSERT_EQ(whole[columns + 18 * c + 1], c) << "numbered in order";
    ASSERT_EQ(Layout::u16(whole, columns + 18 * c + 5), static_cast<unsigned>(c)) << "placed in order";
  }
  auto exchangePlaces = [&](std::string& b) {
    b[columns + 5] = 1;
    b[columns + 18 + 5] = 0;
  };
  {
    JetDatabase db(damaged("trocada.mdb", exchangePlaces));
    EXPECT_EQ(scalar(db, "select count(*) from Customers where CustomerID is null or CompanyName is null"),
              Value::integer(0));
  }
  expectRefused({damaged("trocada-nula.mdb",
                         [&](std::string& b) {
                           exchangePlaces(b);
                           clearBit(b, customer7End - 2, 0);
                         }),
                 "Customers", "row 8 has no value in its primary key column CustomerID"});

  // CustomerID made empty, not null: its start moved to where the next column starts.
  ASSERT_LT(whole[customer7End - 4], whole[customer7End - 5]);
  std::string empty = damaged("cliente-vazio.mdb", [&](std::string& b) { b[customer7End - 4] = b[customer7End - 5]; });
  JetDatabase db(empty);
  EXPECT_EQ(scalar(db, "select count(*) from Customers"), Value::integer(91));
}

// Values no column of their declared type can hold: a date that is NaN, a Text value of NULs
// (its bytes wiped in the row), a Text value longer than its field (its end moved into the next
// column), and in the Jet 4 file, a Text value of an odd number of bytes that is not in the
// compressed form (its mark changed). DateTest has no primary key.
TEST(BadInput, AValueItsColumnCannotHoldIsRefusedByName) {
  TempDir dir;
  const std::string nwindBytes = readFile(nwind()), dateBytes = readFile(dateTest());
  std::vector<size_t> orderPages = kJet3.dataPages(nwindBytes, kOrdersDefinition);
  std::vector<size_t> datePages = kJet4.dataPages(dateBytes, kDateTestDefinition);
  ASSERT_FALSE(orderPages.empty());
  ASSERT_FALSE(datePages.empty());
  const auto [order, orderEnd] = kJet3.row(nwindBytes, orderPages.front(), 0);
  const auto [dateRow, dateRowEnd] = kJet4.row(dateBytes, datePages.front(), 0);
  // Orders: OrderID and EmployeeID (4 bytes each), then OrderDate. CustomerID is the first
  // variable-length column: it starts where the byte before the count says and ends where the
  // next column starts.
  const size_t orderDate = order + 9;
  const size_t customerStart = order + static_cast<unsigned char>(nwindBytes[orderEnd - 4]);
  const size_t customerLength = order + static_cast<unsigned char>(nwindBytes[orderEnd - 5]) - customerStart;
  ASSERT_EQ(nwindBytes.substr(customerStart, customerLength), "LILAS");
  // DateTest's row: its last column, ShortTextCol, holds "Hello" in the compressed form (0xFF
  // 0xFE, then a byte a character). The row ends with where its two variable-length columns
  // start and end (2 bytes each, backwards), their count (2 bytes) and the null mask (1).
  const size_t shortText = dateRow + Layout::u16(dateBytes, dateRowEnd - 7);
  ASSERT_EQ(dateBytes.substr(shortText, 7), "\xFF\xFEHello");
  const Refusal cases[] = {
      {damagedCopy(dir, nwindBytes, "data.mdb", [&](std::string& b) { b.replace(orderDate, 8, 8, '\xFF'); }),
       "Orders", "a value of column OrderDate is not a date"},
      {damagedCopy(dir, nwindBytes, "zeros.mdb",
                   [&](std::string& b) { b.replace(customerStart, customerLength, customerLength, '\0'); }),
       "Orders", "a value of column CustomerID holds a NUL character"},
      {damagedCopy(dir, nwindBytes, "longo.mdb", [&](std::string& b) { b[orderEnd - 5] = b[orderEnd - 6]; }), "Orders",
       "a value of column CustomerID is longer than the column's 5 characters"},
      {damagedCopy(dir, dateBytes, "impar.mdb", [&](std::string& b) { b[shortText] = 0x00; }), "DateTest",
       "a value of column ShortTextCol is not text"},
  };
  for (const Refusal& c : cases) expectRefused(c);
}

// Memo and OLE values longer than their row keep their bytes on long-value pages ("LVAL" at
// offset 4 of a data page): one row of such a page, or a chain of rows each starting with the
// 4-byte place (page << 8 | row) of the next. Their header in the table's row gives the length
// (4 bytes, kind in the top two bits) and the place of the first row. A page of them wiped
// read Notes as empty texts and Pictures as short ones; each such value now refuses its table.
TEST(BadInput, AMemoOrOleValueThatCannotBeReadWholeIsRefusedByName) {
  TempDir dir;
  const std::string whole = readFile(nwind());
  auto isLongValuePage = [&](size_t page) { return whole.compare(page * kJet3.pageSize + 4, 4, "LVAL") == 0; };
  // Pages 107 and 175 hold the Notes of Employees 1-6 and 7-9 (one row each).
  ASSERT_TRUE(isLongValuePage(107) && isLongValuePage(175));
  // The first Picture of Categories: its header is the 4-byte length 10746 with no kind bits.
  std::vector<size_t> categories = kJet3.dataPages(whole, kCategoriesDefinition);
  ASSERT_FALSE(categories.empty());
  const std::string length("\xFA\x29\x00\x00", 4);
  const size_t header = whole.find(length, categories.front());
  ASSERT_LT(header, categories.front() + kJet3.pageSize) << "a Picture's header on the first page of Categories";
  const unsigned first = Layout::u16(whole, header + 4) | Layout::u16(whole, header + 6) << 16;
  const size_t chainPage = first >> 8;
  ASSERT_EQ(first & 0xFF, 0u);
  ASSERT_TRUE(isLongValuePage(chainPage));
  // The first row of the chain starts with the place of the second.
  const size_t link = kJet3.row(whole, chainPage * kJet3.pageSize, 0).first;
  const unsigned second = Layout::u16(whole, link) | Layout::u16(whole, link + 2) << 16;
  ASSERT_NE(second, 0u) << "a Picture takes more than one page";
  auto zeroed = [&](size_t page) {
    return damagedCopy(dir, whole, "pagina-" + std::to_string(page) + ".mdb", [&](std::string& b) {
      b.replace(page * kJet3.pageSize, kJet3.pageSize, kJet3.pageSize, '\0');
    });
  };
  auto setLink = [&](const std::string& name, size_t at, unsigned value) {
    return damagedCopy(dir, whole, name, [&](std::string& b) {
      for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>(value >> (8 * k));
    });
  };
  const Refusal cases[] = {
      {zeroed(107), "Employees", "a value of column Notes cannot be read whole"},
      {zeroed(175), "Employees", "a value of column Notes cannot be read whole"},
      {zeroed(second >> 8), "Categories", "a value of column Picture cannot be read whole"},
      {setLink("laco.mdb", link, first), "Categories", "its pages form a loop"},
      {setLink("alem.mdb", link, static_cast<unsigned>(whole.size() / kJet3.pageSize) << 8),
       "Categories", "lies beyond the end of the file"},
      {setLink("curto.mdb", link, 0), "Categories", "its pages hold 2032 of its 10746 bytes"},
      {setLink("longo.mdb", header, 10747), "Categories", "its pages hold 10746 of its 10747 bytes"},
  };
  for (const Refusal& c : cases) expectRefused(c);

  // Read whole from the intact file: every Note and every Picture.
  JetDatabase db(nwind());
  EXPECT_EQ(doubles(db.query("select length(Notes) from Employees order by EmployeeID")),
            (std::vector<double>{175, 448, 239, 218, 448, 324, 285, 151, 95}));
  EXPECT_EQ(scalar(db, "select count(*) from Categories where length(Picture) = 10746"), Value::integer(8));
}

// Damaged copies made here from the two Access files: truncations all along each file and bit
// flips anywhere, in page headers and in the table definitions. None may read short.
TEST(BadInput, DamagedCopiesOfAnAccessFileAreRefusedOrReadWhole) {
  Tally jet3 = damageAndOpen(nwind(), 2048, 150, 12345);
  Tally jet4 = damageAndOpen(dateTest(), 4096, 60, 777);
  std::cout << "nwind.mdb: " << jet3 << "\nDateTestDatabase.mdb: " << jet4 << "\n";
  // Both outcomes occur: the test damages places that matter and places that do not.
  EXPECT_GT(jet3.refused, 0);
  EXPECT_GT(jet3.whole + jet3.otherValues, 0);
  EXPECT_GT(jet4.refused, 0);
}

TEST(BadInput, BitFlippedCopiesOfAnAccessFile) {
  TempDir dir;
  const std::string whole = readFile(nwind());
  ASSERT_EQ(whole.size(), 3002368u) << "the intact copy of nwind.mdb";
  auto damaged = [&](const std::string& name, auto&& damage) { return damagedCopy(dir, whole, name, damage); };
  // Damage that no reader could get past.
  std::string version = damaged("versao.mdb", [](std::string& b) { b[0x14] = 0x7F; });
  EXPECT_NE(errorOf([&] { JetDatabase db(version); }).find("damaged beyond reading"), std::string::npos);
  std::string catalog = damaged("catalogo.mdb", [](std::string& b) {
    for (size_t i = 2048; i < 40 * 2048; ++i) b[i] = static_cast<char>(~b[i]);
  });
  EXPECT_NE(errorOf([&] { JetDatabase db(catalog); }).find("list of tables"), std::string::npos);

  // Scattered flips, bursts in the table definitions, pages of noise: each copy is refused or
  // read whole.
  Contents intact;
  {
    JetDatabase db(nwind());
    intact = contentsOf(db);
  }
  Sequence random{12345};
  std::vector<std::string> paths;
  for (int copy = 0; copy < 24; ++copy) {
    paths.push_back(damaged("virado-" + std::to_string(copy) + ".mdb", [&](std::string& b) {
      switch (copy % 3) {
        case 0:
          for (int i = 0; i < 200; ++i) b[random.next() % b.size()] ^= static_cast<char>(1 << (random.next() % 8));
          break;
        case 1:
          for (int i = 0; i < 2000; ++i)
            b[2048 + random.next() % (65536 - 2048)] ^= static_cast<char>(1 << (random.next() % 8));
          break;
        default: {
          size_t page = random.next() % (b.size() / 2048);
          for (size_t i = 0; i < 2048; ++i) b[page * 2048 + i] = static_cast<char>(random.next());
        }
      }
    }));
  }
  inParallel(paths.size(), [&](size_t i) { return openDamaged(paths[i], intact, "copy " + std::to_string(i)); });
}

TEST(BadInput, ACrashingHangingOrFailingReaderBecomesAnError) {
  std::string crashed = errorOf([] { JetDatabase db(nwind(), withHelper(fixture("crashing-helper.sh"))); });
  EXPECT_NE(crashed.find("stopped abnormally"), std::string::npos) << crashed;
  EXPECT_NE(crashed.find("nwind.mdb"), std::string::npos) << crashed;

  // The hanging helper sleeps 120 s, working not at all: it is taken as stuck after ten
  // seconds (its 1 s limit being shorter), and only the limit gives this message.
  std::string hung = errorOf([] { JetDatabase db(nwind(), withHelper(fixture("hanging-helper.sh"), 1)); });
  EXPECT_NE(hung.find("longer than 1 seconds"), std::string::npos) << hung;

  std::string failed = errorOf([] { JetDatabase db(nwind(), withHelper(fixture("failing-helper.sh"))); });
  EXPECT_NE(failed.find("simulated failure reading"), std::string::npos) << failed;
  EXPECT_EQ(failed.find("libmdb noise"), std::string::npos) << failed;

  std::string silent = errorOf([] { JetDatabase db(nwind(), withHelper(fixture("silent-helper.sh"))); });
  EXPECT_NE(silent.find("could not be read"), std::string::npos) << silent;

  std::string missing = errorOf([] { JetDatabase db(nwind(), withHelper("/nao/existe/mdb2sqlite")); });
  EXPECT_NE(missing.find("import helper mdb2sqlite was not found"), std::string::npos) << missing;
}

// A helper script in its own folder: Body after the shell line.
std::string helperScript(const TempDir& dir, const char* name, const std::string& body) {
  const std::string path = dir.file(name);
  {
    std::ofstream script(path);
    script << "#!/bin/sh\n" << body;
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

TEST(BadInput, TheLimitCountsTheReadersWorkNotTheClock) {
  TempDir dir;
  // A reader that does nothing for 3 s before its read, as one that waits its turn on a busy
  // machine: a 2 s limit on its work does not cut it short.
  const std::string realHelper = jetimport::helperCandidates("").back();
  const std::string late = helperScript(dir, "late-helper.sh", "sleep 3\nexec '" + realHelper + "' \"$@\"\n");
  {
    JetDatabase db(nwind(), withHelper(late, 2));
    EXPECT_EQ(scalar(db, "select count(*) from Shippers"), Value::integer(3));
  }

  // A reader that works without end is stopped once its work passes the limit.
  const std::string busy = helperScript(dir, "busy-helper.sh", "while :; do :; done\n");
  std::string stopped = errorOf([&] { JetDatabase db(nwind(), withHelper(busy, 1)); });
  EXPECT_NE(stopped.find("longer than 1 seconds"), std::string::npos) << stopped;
  EXPECT_NE(stopped.find("nwind.mdb"), std::string::npos) << stopped;
}

TEST(BadInput, TemporaryFilesAreRemovedWhateverTheOutcome) {
  TempDir dir;
  const char* previous = std::getenv("TMPDIR");
  std::string saved = previous ? previous : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  {
    JetDatabase ok(nwind());
    EXPECT_EQ(scalar(ok, "select count(*) from Shippers"), Value::integer(3));
  }
  errorOf([] { JetDatabase db(nwind(), withHelper(fixture("hanging-helper.sh"), 1)); });
  errorOf([] { JetDatabase db(nwind(), withHelper(fixture("failing-helper.sh"))); });
  if (previous)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// The caller's whileWaiting runs again and again while the reader works, on the opening thread;
// when it raises (the program leaves the read), the reader is stopped at once and leaves no
// process and no temporary file behind.
TEST(ImportHelper, WhileWaitingRunsDuringTheReadAndItsFailureStopsTheReader) {
  OpenOptions counted;
  int calls = 0;
  counted.whileWaiting = [&] { ++calls; };
  {
    JetDatabase db(nwind(), counted);
    EXPECT_EQ(scalar(db, "select count(*) from Shippers"), Value::integer(3));
  }
  EXPECT_GT(calls, 0) << "called while nwind was read";

  // A reader that never ends by itself, under a time limit no test run reaches: a read that
  // waited for the reader after the program left would never return (and the run's own time
  // limit would fail it), whatever the machine's load.
  TempDir helperDir;
  const std::string forever = helperScript(helperDir, "never-ending-helper.sh", "exec sleep 1000000\n");
  TempDir dir;
  const char* previous = std::getenv("TMPDIR");
  std::string saved = previous ? previous : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  OpenOptions leaving = withHelper(forever, 1000000);
  int looks = 0;
  leaving.whileWaiting = [&] {
    if (++looks == 5) throw std::runtime_error("the program left the read");
  };
  std::string what;
  try {
    JetDatabase db(nwind(), leaving);
  } catch (const std::runtime_error& e) {
    what = e.what();
  }
  if (previous)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(what, "the program left the read");
  EXPECT_EQ(looks, 5) << "the read went on waiting after the program left it";
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no reader process is left";
  EXPECT_EQ(errno, ECHILD);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ImportHelper, IsFoundWithoutBeingNamed) {
  // Looked for beside the binary holding the engine, then where the build put it.
  std::vector<std::string> places = jetimport::helperCandidates("");
  ASSERT_FALSE(places.empty());
  EXPECT_TRUE(std::filesystem::exists(places.back())) << places.back();
  EXPECT_EQ(std::filesystem::path(places.back()).filename(), "mdb2sqlite");
  EXPECT_EQ(jetimport::helperCandidates("/x/y"), (std::vector<std::string>{"/x/y"}));
}
