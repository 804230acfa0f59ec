// A test program killed as it exits, as Wine's server kills one slow to go: it writes the tests'
// report that GTEST_OUTPUT names, as its first argument says, and then is killed (SIGKILL).
//
//   killed_at_exit passed|failed|cut
#include <windows.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const char* output = std::getenv("GTEST_OUTPUT");
  if (argc != 2 || !output || std::strncmp(output, "xml:", 4) != 0) return 2;
  const std::string way = argv[1];
  std::string report = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"2\" failures=\"") +
                       (way == "failed" ? "1" : "0") + "\" disabled=\"0\" errors=\"0\" time=\"0.1\" name=\"AllTests\">\n" +
                       "  <testsuite name=\"T\" tests=\"2\" failures=\"0\" errors=\"0\"></testsuite>\n";
  if (way != "cut") report += "</testsuites>\n";
  FILE* f = std::fopen(output + 4, "w");
  if (!f) return 3;
  std::fputs(report.c_str(), f);
  std::fclose(f);
  kill(getpid(), SIGKILL);
  return 0;
}
