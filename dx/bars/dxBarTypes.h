#pragma once
// The bar unit's enumerations, sets and event types, and its text routines; every other
// bar header builds on these.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "cx/foundation/cxControlsTypes.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ControlsTypes.h"
#include "platform/gui/Forward.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"

#include "dx/Forward.h"

RTL_ENUM(TdxBarManagerStyle, bmsStandard, bmsEnhanced, bmsFlat, bmsXP, bmsOffice11, bmsUseLookAndFeel)
RTL_ENUM(TdxBarDockingStyle, dsNone, dsLeft, dsTop, dsRight, dsBottom)
RTL_ENUM(TdxBarItemVisible, ivNever, ivInCustomizing, ivAlways)
RTL_ENUM(TdxBarItemAlign, iaLeft, iaCenter, iaRight, iaClient)
RTL_ENUM(TdxBarButtonStyle, bsDefault, bsChecked, bsDropDown)
RTL_ENUM(TdxBarPaintStyle, psStandard, psCaption, psCaptionInMenu, psCaptionGlyph)
RTL_ENUM(TdxBarBorderStyle, bbsNone, bbsSingle)
RTL_ENUM(TdxBarPaintType, ptHorz, ptMenu, ptVert)
RTL_ENUM(TdxBarUserDefine, udCaption, udGlyph, udPaintStyle, udWidth)
using TdxBarUserDefines = Set<TdxBarUserDefine>;
// Docking: where a site lies on its parent, and sets of docking styles.
RTL_ENUM(TdxBarDockAlign, dalNone, dalTop, dalBottom, dalLeft, dalRight)
using TdxBarDockingStyles = Set<TdxBarDockingStyle>;

using TdxBarClickItemEvent = TEvent<void(TObject* Sender, TdxBarItem* ClickedItem)>;
using TdxBarEvent = TEvent<void(TObject* Sender, TdxBar* ABar)>;
using TdxBarItemLinkEvent = TEvent<void(TObject* Sender, TdxBarItemLink* AItemLink)>;
// Menus: the band along a menu's left edge.
using TdxBarPaintSubMenuBarEvent = TEvent<void(TObject* Sender, TCanvas* Canvas, const TRect& R)>;
// Docking: the last word on whether a bar may take a style or site (Sender is the bar).
using TdxBarCanDockingEvent =
    TEvent<void(TObject* Sender, TdxBarDockingStyle Style, TdxDockControl* DockControl, bool& CanDocking)>;
// Manager options and events, MDI menu merging.
// Its maNone shares the class library's menu-animation name, so the values live in a
// namespace of their own; the others are brought out.
namespace dxBarMenuAnimation {
RTL_ENUM(TdxBarMenuAnimations, maNone, maRandom, maUnfold, maSlide, maFade)
}
using dxBarMenuAnimation::TdxBarMenuAnimations;
using dxBarMenuAnimation::maRandom;
using dxBarMenuAnimation::maUnfold;
using dxBarMenuAnimation::maSlide;
using dxBarMenuAnimation::maFade;
// AddItems: the child's menu is being merged in (True) or taken out (False).
using TdxBarMenuMergeEvent = TEvent<void(TObject* Sender, TdxBarManager* ChildBarManager, bool AddItems)>;
using TdxBarShowPopupEvent = TEvent<void(TObject* Sender, TdxBarItemLinks* PopupItemLinks)>;

// Removes accelerator markers: a single "&" goes, "&&" leaves one "&".
std::string RemoveAmpersands(const std::string& S);
