#pragma once
// Internals the bar unit's own source files share; not part of its public header.
#include "dx/bars/dxBar.h"

// --- The Flat, Office11 and XP looks: their painter instances.
namespace dxBarInternal {
const TdxBarItemControlPainter* FlatPainter();
const TdxBarItemControlPainter* Office11Painter();
const TdxBarItemControlPainter* XPPainter();
}  // namespace dxBarInternal

// --- Menus, hooks and hints.
// The hint timers of a manager that goes away stop, and its hint hides.
void dxBarHintsRelease(TdxBarManager* Manager);
