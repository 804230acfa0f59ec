// Shared main of the Winelib test programs: starts the units of the linked layers in
// dependency order, runs the tests, and finalizes the units in reverse order. Units that do
// not start end the program with code 1 and the reason on standard error, before any test.
#include <cstdio>
#include <exception>

#include "TestFramework.h"
#include "TestLayers.h"
#include "platform/gui/StartGate.h"

int main(int argc, char** argv) {
  start_gate::WaitForStartGate();
  ::testing::InitGoogleTest(&argc, argv);
  try {
    InitializeTestUnits();
  } catch (const std::exception& e) {
    FinalizeUnits();
    std::fprintf(stderr, "%s: the units did not start: %s\n", argv[0], e.what());
    return 1;
  }
  int rc = RUN_ALL_TESTS();
  FinalizeUnits();
  return rc;
}
