/*
 * Brings up the RTL, GUI, data and cx units, then sets the pointer and system-look steps around
 * each test.
 */
#include "TestLayers.h"
#include "platform/gui/GuiTestSupport.h"
#include "cx/CxUnits.h"
#include "platform/data/DataUnits.h"
#include "platform/gui/GuiUnits.h"

void InitializeTestUnits() {
  InitializeUnits({&RtlUnits(), &GuiUnits(), &DataUnits(), &CxUnits()});
  guitest::parkPointerBeforeEachTest();
  guitest::restoreSystemLookAfterEachTest();
}
