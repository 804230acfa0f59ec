/*
 * Initializes the program's units first, then installs two per-test GUI hooks.
 */
#include "TestLayers.h"
#include "platform/gui/GuiTestSupport.h"
#include "app/ProgramUnits.h"

void InitializeTestUnits() {
  InitializeProgramUnits();
  guitest::parkPointerBeforeEachTest();
  guitest::restoreSystemLookAfterEachTest();
}
