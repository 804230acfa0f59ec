#pragma once
// cxGridTableViewInternal: what the table-view units share among themselves
// (cxGridTableView*.cpp). Nothing outside cx/grid/cxGridTableView*.cpp includes it.

#include <functional>

#include "cx/grid/cxGridTableView.h"

namespace grid_table_view_internal {

inline TcxGridTableView* asTableView(TcxCustomGridView* AView) { return dynamic_cast<TcxGridTableView*>(AView); }

// A container's cells and its background, in the order the look and feel asks for.
inline void drawInOrder(bool AItemsFirst, const std::function<void()>& AItems, const std::function<void()>& ABackground) {
  if (AItemsFirst) {
    AItems();
    ABackground();
  } else {
    ABackground();
    AItems();
  }
}

}  // namespace grid_table_view_internal
