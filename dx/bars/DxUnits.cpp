/*
 * Builds the bar family's unit list once, on the first call, pairing each unit's name with its
 * start and end functions; every later call returns that same list.
 */
#include "dx/DxUnits.h"

#include "dx/bars/dxBarCustForm.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxStatusBar.h"
#include "dx/bars/dxsbar.h"

const TUnitList& DxUnits() {
  static const TUnitList units = {{"dxBar", dxBarUnit::Initialize, dxBarUnit::Finalize},
                                  {"dxBarCustForm", dxBarCustFormUnit::Initialize, dxBarCustFormUnit::Finalize},
                                  {"dxStatusBar", dxStatusBarUnit::Initialize, dxStatusBarUnit::Finalize},
                                  {"dxsbar", dxsbarUnit::Initialize, dxsbarUnit::Finalize}};
  return units;
}
