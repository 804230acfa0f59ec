#pragma once
// ControlsInternal: what the control units share among themselves (Controls.cpp,
// ControlsWinControl.cpp, ControlsDragDrop.cpp). Nothing outside platform/gui/Controls*.cpp
// includes it.

#include <windows.h>

#include <unordered_map>

#include "platform/gui/Controls.h"

// The window procedure of every control window (Controls.cpp).
LRESULT CALLBACK controlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Frees the DCs the control canvases got for one window, before the window goes away
// (Controls.cpp).
void freeDeviceContextsOf(HWND window);

namespace controls_internal {

// The control each window of this program belongs to. A control's window is entered when
// its first message arrives (creationControl says whose window is being made) and removed
// on WM_NCDESTROY.
std::unordered_map<HWND, TWinControl*>& windowControls();

// The control whose window CreateWindowEx is making on this thread.
extern thread_local TWinControl* creationControl;

// The graphic control that holds the mouse through its parent's capture.
extern TControl* captureControl;

HINSTANCE moduleInstance();

// An exception leaving a message handler ends here: the application shows it and the
// program goes on. Called only inside a catch block.
void handleControlException(TObject* sender);

}  // namespace controls_internal
