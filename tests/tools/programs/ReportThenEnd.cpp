// A test program that writes the tests' report GTEST_OUTPUT names and then ends, as its
// arguments say: the report passed, failed (a failure counted), errors (an error counted), cut
// (no closing element) or none (not written); the end killed (SIGKILL, as Wine's server kills a
// process slow to go) or a status returned from main.
//
//   report_then_end passed|failed|errors|cut|none killed|STATUS
#include <windows.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const char* output = std::getenv("GTEST_OUTPUT");
  if (argc != 3 || !output || std::strncmp(output, "xml:", 4) != 0) return 2;
  const std::string way = argv[1];
  const std::string end = argv[2];
  if (way != "none") {
    std::string report = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites tests=\"2\" failures=\"") +
                         (way == "failed" ? "1" : "0") + "\" disabled=\"0\" errors=\"" + (way == "errors" ? "1" : "0") +
                         "\" time=\"0.1\" name=\"AllTests\">\n" +
                         "  <testsuite name=\"T\" tests=\"2\" failures=\"0\" errors=\"0\"></testsuite>\n";
    if (way != "cut") report += "</testsuites>\n";
    FILE* f = std::fopen(output + 4, "w");
    if (!f) return 3;
    std::fputs(report.c_str(), f);
    std::fclose(f);
  }
  if (end == "killed") kill(getpid(), SIGKILL);
  return std::atoi(end.c_str());
}
