/*
 * Initializes the RTL, GUI and cx units, then sets up the per-test pointer and look handling.
 */
#include "TestLayers.h"
#include "platform/gui/GuiTestSupport.h"
#include "cx/CxUnits.h"
#include "platform/gui/GuiUnits.h"

void InitializeTestUnits() {
  InitializeUnits({&RtlUnits(), &GuiUnits(), &CxUnits()});
  guitest::parkPointerBeforeEachTest();
  guitest::restoreSystemLookAfterEachTest();
}
