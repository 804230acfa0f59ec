#pragma once
// cxCustomDataInternal: what the data-controller units share among themselves
// (cxCustomData*.cpp). Nothing outside cx/data/cxCustomData*.cpp includes it.

#include "cx/data/cxCustomDataTypes.h"
#include "cx/foundation/cxClasses.h"

namespace custom_data_internal {

[[noreturn]] inline void dataError(const TResStringRec& AText) {
  throw EcxInvalidDataControllerOperation(cxGetResourceString(&AText));
}

}  // namespace custom_data_internal
