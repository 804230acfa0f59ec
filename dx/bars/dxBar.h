#pragma once
// dxBar: the bar manager of a form, its bars, items and item links, the toolbar window that
// shows a docked bar, the item controls (the run-time views of the links) and the painters
// that draw them in each look (Standard, Enhanced, Flat, Office11 and the themed look).
//
// Model: the manager owns the bars (TdxBars) and lists the items whose manager it is; a bar
// holds item links (TdxBarItemLinks), each placing one item, with its own caption, width,
// group separator, visibility and use count for the recent-use ranking. View: a visible
// docked bar has one toolbar window (TdxBarControl) on the dock site of its edge; each
// shown link has one item control there, made by the class registered for the item's class.
// A mouse press and release on an enabled control runs the click path that ends in the
// item's OnClick.
//
// This header gathers the unit's headers for its outside users; a source of the unit
// includes the headers of the parts it uses.
#include "dx/bars/dxBarTypes.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarLookPainters.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarDock.h"
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarItemControl.h"
#include "dx/bars/dxBarWindowItems.h"
#include "dx/bars/dxBarContainerItems.h"
#include "dx/bars/dxBarMDI.h"
#include "dx/bars/dxBarMenus.h"
#include "dx/bars/dxBarPopupMenu.h"
#include "dx/bars/dxBarShadows.h"
#include "dx/bars/dxBarHints.h"
#include "dx/bars/dxBarCustomizing.h"
