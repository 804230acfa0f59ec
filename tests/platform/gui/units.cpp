/*
 * Starts the RTL and GUI units and registers the per-test pointer and look hooks.
 */
#include "TestLayers.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/GuiUnits.h"

void InitializeTestUnits() {
  InitializeUnits({&RtlUnits(), &GuiUnits()});
  guitest::parkPointerBeforeEachTest();
  guitest::restoreSystemLookAfterEachTest();
}
