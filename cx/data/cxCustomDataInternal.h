#pragma once
// cxCustomDataInternal: what the data-controller units share among themselves
// (cxCustomData*.cpp). Nothing outside cx/data/cxCustomData*.cpp includes it.

#include <algorithm>

#include "cx/data/cxCustomData.h"
#include "cx/foundation/cxClasses.h"

namespace custom_data_internal {

[[noreturn]] inline void dataError(const TResStringRec& AText) {
  throw EcxInvalidDataControllerOperation(cxGetResourceString(&AText));
}

// After a filter took the focused row away (ARowIndex is where it stood), the row now
// standing there, or the last row when the rows end before it, takes the focus.
inline void focusRowInPlaceOf(TcxCustomDataController* AController, Integer ARowIndex) {
  if (ARowIndex < 0 || AController->GetFocusedRowIndex() != -1 || AController->IsNewItemRowFocused()) return;
  Integer count = AController->GetRowCount();
  if (count > 0) AController->ChangeFocusedRowIndex(std::min(ARowIndex, count - 1));
}

}  // namespace custom_data_internal
