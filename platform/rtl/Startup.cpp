/*
 * Keeps the started units as a stack: a unit is pushed once its Initialize has returned, and
 * finalizing pops from the back, so units end in the reverse order of their start. A name already
 * on the stack is skipped, so a unit listed in two layers starts once.
 */
#include "platform/rtl/Startup.h"

#include <cstring>

#include "platform/rtl/Scoped.h"

namespace {
std::vector<TUnitEntry>& started() {
  static std::vector<TUnitEntry> units;
  return units;
}
}  // namespace

void InitializeUnits(std::initializer_list<const TUnitList*> layers) {
  for (const TUnitList* layer : layers) {
    for (const TUnitEntry& unit : *layer) {
      if (UnitInitialized(unit.Name)) continue;
      // A unit that fails to start takes down the units started before it.
      ScopeExit finalizeStarted([] { FinalizeUnits(); });
      if (unit.Initialize) unit.Initialize();
      finalizeStarted.Dismiss();
      started().push_back(unit);
    }
  }
}

void FinalizeUnits() {
  auto& units = started();
  while (!units.empty()) {
    TUnitEntry unit = units.back();
    // Popped before the call, so a Finalize that raises or calls back into FinalizeUnits is not
    // run a second time.
    units.pop_back();
    if (unit.Finalize) unit.Finalize();
  }
}

bool UnitInitialized(const char* name) {
  for (const TUnitEntry& unit : started())
    if (std::strcmp(unit.Name, name) == 0) return true;
  return false;
}
