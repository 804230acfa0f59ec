#pragma once
// dxBarInternal: what the files of the bar unit share among themselves and nobody else
// calls.
#include "dx/bars/dxBar.h"

// --- Menus, hooks and hints.
// The hint timers of a manager that goes away stop, and its hint hides.
void dxBarHintsRelease(TdxBarManager* Manager);
