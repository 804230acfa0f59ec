#pragma once
// cxGridCustomTableViewInternal: what the record-view units share among themselves
// (cxGridCustomTableView*.cpp). Nothing outside cx/grid/cxGridCustomTableView*.cpp includes it.

#include "cx/grid/cxGridCustomTableView.h"

namespace grid_custom_table_view_internal {

inline TcxCustomGridTableView* tableView(TcxCustomGridView* AView) { return dynamic_cast<TcxCustomGridTableView*>(AView); }

}  // namespace grid_custom_table_view_internal
