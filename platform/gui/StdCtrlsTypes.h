#pragma once
// StdCtrlsTypes: the plain types of the standard controls: text layout, character case,
// scroll styles and codes, check box states, combo and list box styles, static text
// borders, the owner-draw, scroll and virtual list events, and IsAccel. Units that store
// or pass these values need only this header, not the controls in platform/gui/StdCtrls.h,
// which includes it.

#include <string>

#include "platform/gui/ControlsTypes.h"
#include "platform/gui/Forward.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/TypInfo.h"

RTL_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)
RTL_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase)
RTL_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)
RTL_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)
RTL_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)
RTL_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw)
RTL_ENUM(TScrollCode, scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll)
RTL_ENUM(TStaticBorderStyle, sbsNone, sbsSingle, sbsSunken)

using TDrawItemEvent = TEvent<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = TEvent<void(TWinControl* Control, Integer Index, Integer& Height)>;
using TScrollEvent = TEvent<void(TObject* Sender, TScrollCode ScrollCode, Integer& ScrollPos)>;
// Virtual list boxes ask for their items through these.
using TLBGetDataEvent = TEvent<void(TWinControl* Control, Integer Index, std::string& Data)>;
using TLBGetDataObjectEvent = TEvent<void(TWinControl* Control, Integer Index, TObject*& DataObject)>;
using TLBFindDataEvent = TEvent<Integer(TWinControl* Control, const std::string& FindString)>;

// Whether the character VK is the accelerator of Str: the character after a single '&'
// (a doubled "&&" is a plain '&'), compared without regard to case.
bool IsAccel(Word VK, const std::string& Str);
