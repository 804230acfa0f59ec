/*
 * Initializes three groups of units together, then sets up the GUI support for the tests.
 */
#include "TestLayers.h"
#include "platform/gui/GuiTestSupport.h"
#include "lib/LibUnits.h"
#include "platform/gui/GuiUnits.h"

void InitializeTestUnits() {
  InitializeUnits({&RtlUnits(), &GuiUnits(), &LibUnits()});
  guitest::parkPointerBeforeEachTest();
  guitest::restoreSystemLookAfterEachTest();
}
