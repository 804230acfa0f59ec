#pragma once
// cxDBDataInternal: what the data-set controller units share among themselves
// (cxDBData*.cpp). Nothing outside cx/data/cxDBData*.cpp includes it.

#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxDBDataProvider.h"
#include "platform/data/DB.h"
#include "platform/rtl/Scoped.h"

namespace db_data_internal {

inline bool isEditMode(TDataSet* ADataSet) { return ADataSet && dsEditModes.Contains(ADataSet->State()); }

// Disables a data set's controls for the scope (none without a data set).
inline auto disableControls(TDataSet* ADataSet) {
  if (ADataSet) ADataSet->DisableControls();
  return ScopeExit([ADataSet] {
    if (ADataSet) ADataSet->EnableControls();
  });
}

// Holds a provider in its locate state for the scope.
inline auto locating(TcxCustomDataProvider* AProvider) {
  AProvider->BeginLocate();
  return ScopeExit([AProvider] { AProvider->EndLocate(); });
}

inline TcxDBDataField* dbField(TcxCustomDataField* AField) { return static_cast<TcxDBDataField*>(AField); }

}  // namespace db_data_internal
