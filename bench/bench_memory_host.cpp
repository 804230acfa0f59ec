/*
 * Gives the memory benchmarks their process figures, their SQLite sample files and a read of the
 * whole table through the engine alone. The functions that prepare data look before they write, so
 * one run's file serves the next. Programs prepare first and take the memory figures afterwards.
 */
#include "bench/bench_memory_host.h"

#include "platform/native/JetEngine.h"
#include "platform/native/SampleData.h"

#include <malloc.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace memory_bench {
namespace {

// Finds the line starting with the name and a colon; the colon keeps a longer name with the same
// beginning from matching. For "VmRSS:   2048 kB" strtoll skips the blanks, stops at the unit and
// gives 2048. The result is -1 if the file or field is missing.
int64_t statusField(const char* name) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  int64_t kb = -1;
  size_t n = std::strlen(name);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, name, n) == 0 && line[n] == ':') {
      kb = std::strtoll(line + n + 1, nullptr, 10);
      break;
    }
  std::fclose(f);
  return kb;
}

}  // namespace

int64_t residentKb() { return statusField("VmRSS"); }
int64_t peakResidentKb() { return statusField("VmHWM"); }

int64_t heapInUseBytes() {
  struct mallinfo2 info = mallinfo2();
  // Large blocks the allocator maps on their own are counted only in hblkhd, so both are added.
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

int64_t fileSize(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

void ensureGroupingTable(const std::string& path) {
  native::JetDatabase db(path, native::OpenOptions{});
  try {
    // Serves as a probe: it throws when the table is absent, and the swallowed exception leads on
    // to creating it.
    db.execute("select count(*) from agrupar");
    return;
  } catch (const std::exception&) {
  }
  db.execute("create table agrupar (id " + native::jetTypeDeclaration(native::JetType::Long) + ", cidade " +
             native::jetTypeDeclaration(native::JetType::Text, 20) + ", renda " +
             native::jetTypeDeclaration(native::JetType::Currency) + ")");
  db.execute("insert into agrupar select id, 'cidade ' || (id % 3000), renda from domicilios");
}

void ensureSampleDatabase(const std::string& path, int32_t rows) {
  // A missing file (-1) and an empty one (0) are both written.
  if (fileSize(path) > 0) return;
  native::sample::writeSurveyDatabase(path, rows);
}

void ensureSurveyDatabaseWithTowns(const std::string& path, int32_t rows) {
  if (fileSize(path) > 0) return;
  native::sample::writeSurveyDatabase(path, rows);
  native::JetDatabase db(path, native::OpenOptions{});
  db.execute(std::string("alter table ") + native::sample::kTableName + " add column cidade " +
             native::jetTypeDeclaration(native::JetType::Text, 20));
  // The remainder repeats the towns: ids 1 and 3001 both get 'cidade 1'.
  db.execute(std::string("update ") + native::sample::kTableName + " set cidade = 'cidade ' || (id % 3000)");
  db.execute("vacuum");
}

std::string drivePath(const std::string& unixPath) {
  std::string out = "Z:";
  for (char c : unixPath) out += c == '/' ? '\\' : c;
  return out;
}

int64_t engineReadAll(const std::string& path) {
  native::OpenOptions options;
  options.pathIsUtf8 = true;
  native::JetDatabase db(path, options);
  native::QueryResult r = db.query(std::string("select * from ") + native::sample::kTableName);
  return static_cast<int64_t>(r.rowCount());
}

}  // namespace memory_bench
