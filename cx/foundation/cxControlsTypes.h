#pragma once
// The plain types of the component set's base control: border styles, drag phases, dialog
// keys, wheel scrolling and directions, the cursors 2100 to 2113, and the interfaces a
// control's neighbours implement (font listeners, mouse capture objects, popup menus,
// mouse-leave tracking callers). Style sets and painters that only name these need not
// include the control classes of cx/foundation/cxControls.h, which includes this header.
#include <windows.h>

#include "cx/foundation/cxClasses.h"
#include "platform/gui/ControlsTypes.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

RTL_ENUM(TcxControlBorderStyle, cxcbsNone, cxcbsDefault)
// The phase of an in-control drag: none, armed at mouse down (waiting for the threshold),
// running.
RTL_ENUM(TcxDragAndDropState, ddsNone, ddsStarting, ddsInProcess)
// The keys a control takes from the dialog manager.
RTL_ENUM(TcxKey, kAll, kArrows, kChars, kTab)
using TcxKeys = Set<TcxKey>;
RTL_ENUM(TcxMouseWheelScrollingKind, mwskNone, mwskHorizontal, mwskVertical)
RTL_ENUM(TcxDirection, dirNone, dirLeft, dirRight, dirUp, dirDown)

// The cursors the foundation registers in the screen's cursor table.
constexpr TCursor crcxDragCopy = static_cast<TCursor>(2100);
constexpr TCursor crcxFullScroll = static_cast<TCursor>(2101);
constexpr TCursor crcxHorScroll = static_cast<TCursor>(2102);
constexpr TCursor crcxVerScroll = static_cast<TCursor>(2103);
constexpr TCursor crcxUpScroll = static_cast<TCursor>(2104);
constexpr TCursor crcxRightScroll = static_cast<TCursor>(2105);
constexpr TCursor crcxDownScroll = static_cast<TCursor>(2106);
constexpr TCursor crcxLeftScroll = static_cast<TCursor>(2107);
constexpr TCursor crcxRemove = static_cast<TCursor>(2108);
constexpr TCursor crcxVertSize = static_cast<TCursor>(2109);
constexpr TCursor crcxHorzSize = static_cast<TCursor>(2110);
constexpr TCursor crcxMultiDrag = static_cast<TCursor>(2111);
constexpr TCursor crcxNoDrop = static_cast<TCursor>(2112);
constexpr TCursor crcxDrag = static_cast<TCursor>(2113);

// Told when a control's font changes (view styles listen to their control's font).
struct IcxFontListener : public IInterface {
  RTL_INTERFACE_ID(0xB144DD7E, 0x0B27, 0x439A, 0xB9, 0x08, 0xCC, 0x1C, 0x7C, 0x2B, 0x4E, 0x17)
  virtual void FontChanged(TObject* Sender, TFont* AFont) = 0;

protected:
  ~IcxFontListener() = default;
};

// An object holding the mouse inside a control; told when another object takes it.
struct IcxMouseCaptureObject : public IInterface {
  RTL_INTERFACE_ID(0xA6C56D1A, 0x5A4E, 0x4B6F, 0x8E, 0x1D, 0x35, 0x0C, 0x6B, 0x91, 0x2F, 0x44)
  virtual void CaptureLost() = 0;

protected:
  ~IcxMouseCaptureObject() = default;
};

// Lets components other than the class library's popup menu serve as a control's
// PopupMenu.
struct IcxPopupMenu : public IInterface {
  RTL_INTERFACE_ID(0x61EEDA7D, 0x88CC, 0x45BF, 0x8A, 0x00, 0x5C, 0x25, 0x17, 0x4D, 0x65, 0x01)
  // Screen coordinates.
  virtual void Popup(Integer X, Integer Y) = 0;

protected:
  ~IcxPopupMenu() = default;
};

// A caller of mouse-leave tracking.
struct IcxMouseTrackingCaller : public IInterface {
  RTL_INTERFACE_ID(0x84A4BCBE, 0xE001, 0x4D60, 0xB7, 0xA6, 0x75, 0xE9, 0x09, 0x27, 0x6E, 0x8D)
  virtual void MouseLeave() = 0;

protected:
  ~IcxMouseTrackingCaller() = default;
};

// A caller that decides itself whether a point (control client coordinates) is inside it.
struct IcxMouseTrackingCallerHitTest : public IcxMouseTrackingCaller {
  RTL_INTERFACE_ID(0x4A8F3B1E, 0x27C5, 0x4E0D, 0x9F, 0x55, 0x12, 0x6A, 0xB8, 0xE4, 0x01, 0x3C)
  virtual bool PtInCaller(const TPoint& P) = 0;

protected:
  ~IcxMouseTrackingCallerHitTest() = default;
};
