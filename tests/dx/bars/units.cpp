/*
 * Registers the runtime, GUI, data, Cx and Dx units and sets up pointer and system-look handling
 * around each test.
 */
#include "TestLayers.h"
#include "platform/gui/GuiTestSupport.h"
#include "cx/CxUnits.h"
#include "dx/DxUnits.h"
#include "platform/data/DataUnits.h"
#include "platform/gui/GuiUnits.h"

void InitializeTestUnits() {
  InitializeUnits({&RtlUnits(), &GuiUnits(), &DataUnits(), &CxUnits(), &DxUnits()});
  guitest::parkPointerBeforeEachTest();
  guitest::restoreSystemLookAfterEachTest();
}
