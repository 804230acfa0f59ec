#pragma once
// Helpers shared by the bar tests: where a link's control sits (its centre in the bar's
// client area or on the screen) and the colour a solid brush paints with. Rectangles print
// through rectText (GuiTestHelpers.h), colours through guitest::hexOf.
#include <windows.h>

#include <utility>

#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarItem.h"
#include "platform/gui/Controls.h"
#include "platform/gui/GuiTestHelpers.h"
#include "platform/gui/GuiTestSupport.h"

namespace bartest {

// The centre of R, given in Control's client area, on the screen.
inline TPoint screenCentreOf(TWinControl* Control, const TRect& R) {
  TPoint p = guitest::centreOf(R);
  ClientToScreen(Control->Handle(), &p);
  return p;
}

// The centre of a link's control in its bar's client area.
inline TPoint linkCentre(TdxBarItemLink* Link) { return guitest::centreOf(Link->ItemRect()); }

// The centre of a link's control on the screen.
inline TPoint linkScreenCentre(TdxBarItemLink* Link) { return screenCentreOf(Link->BarControl(), Link->ItemRect()); }

// The 0x00BBGGRR colour a solid brush paints with.
inline COLORREF brushColor(HBRUSH Brush) {
  LOGBRUSH lb{};
  GetObjectA(Brush, sizeof(lb), &lb);
  return lb.lbColor & 0xFFFFFF;
}

// Every look of the bar manager, with the name a trace or a saved picture gives it.
inline constexpr std::pair<TdxBarManagerStyle, const char*> allLooks[] = {
    {bmsStandard, "standard"}, {bmsEnhanced, "enhanced"}, {bmsFlat, "flat"}, {bmsOffice11, "office11"}, {bmsXP, "xp"}};

}  // namespace bartest
