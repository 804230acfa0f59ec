#pragma once
// ControlsMessages: the typed views of TMessage that message handlers take (TWMKey,
// TWMMouse, TCMHitTest ...), the mouse position packed into a message's LParam, and the
// macro a handler calls "inherited" with. Units that send, post or read messages need only
// this header; the CM_ and CN_ message numbers are in platform/gui/MessageIds.h.

#include <windows.h>

#include "platform/gui/Forward.h"
#include "platform/gui/MessageIds.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

// "inherited" inside a message handler: the handler of the nearest ancestor of the class
// that defines the handler, else DefaultHandler.
#define INHERITED_MESSAGE(Message) DispatchFrom(inherited::StaticClass(), reinterpret_cast<TMessage&>(Message))

// A mouse position packed into a message's LParam.
struct TSmallPoint {
  SmallInt x;
  SmallInt y;
};
inline TPoint SmallPointToPoint(const TSmallPoint& P) { return Point(P.x, P.y); }
inline TSmallPoint PointToSmallPoint(const TPoint& P) {
  return TSmallPoint{static_cast<SmallInt>(P.x), static_cast<SmallInt>(P.y)};
}
// The LParam that carries P as a mouse message does.
inline LPARAM PointToLParam(const TPoint& P) { return MAKELPARAM(static_cast<WORD>(P.x), static_cast<WORD>(P.y)); }

// Typed views of TMessage. Each record has TMessage's layout (Msg, WParam, LParam,
// Result): the fields named here are parts of WParam and LParam, so a handler may take the
// record that suits its message. The *Filler members only keep that layout.
struct TWMNoParams {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Unused0;
  LPARAM Unused1;
  LRESULT Result;
};

struct TWMKey {
  UINT Msg;
  UINT MsgFiller;
  Word CharCode;
  Word Unused;
  UINT WParamFiller;
  Integer KeyData;
  UINT LParamFiller;
  LRESULT Result;
};
using TWMKeyDown = TWMKey;
using TWMKeyUp = TWMKey;
using TWMChar = TWMKey;
using TWMSysKeyDown = TWMKey;
using TWMSysKeyUp = TWMKey;
using TWMSysChar = TWMKey;
using TCMDialogKey = TWMKey;
using TCMDialogChar = TWMKey;
using TCMWantSpecialKey = TWMKey;

struct TWMMouse {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Keys;
  union {
    struct {
      SmallInt XPos;
      SmallInt YPos;
    };
    TSmallPoint Pos;
    LPARAM LParamFiller;
  };
  LRESULT Result;
};
using TWMLButtonDown = TWMMouse;
using TWMLButtonUp = TWMMouse;
using TWMLButtonDblClk = TWMMouse;
using TWMRButtonDown = TWMMouse;
using TWMRButtonUp = TWMMouse;
using TWMRButtonDblClk = TWMMouse;
using TWMMButtonDown = TWMMouse;
using TWMMButtonUp = TWMMouse;
using TWMMButtonDblClk = TWMMouse;
using TWMMouseMove = TWMMouse;

struct TWMMouseWheel {
  UINT Msg;
  UINT MsgFiller;
  union {
    struct {
      Word Keys;
      SmallInt WheelDelta;
    };
    WPARAM WParamFiller;
  };
  union {
    struct {
      SmallInt XPos;
      SmallInt YPos;
    };
    TSmallPoint Pos;
    LPARAM LParamFiller;
  };
  LRESULT Result;
};

// CM_MOUSEWHEEL: the wheel message with the keys already turned into a shift state (its low
// byte holds the set's bits).
struct TCMMouseWheel {
  UINT Msg;
  UINT MsgFiller;
  union {
    struct {
      Word ShiftStateBits;
      SmallInt WheelDelta;
    };
    WPARAM WParamFiller;
  };
  union {
    struct {
      SmallInt XPos;
      SmallInt YPos;
    };
    TSmallPoint Pos;
    LPARAM LParamFiller;
  };
  LRESULT Result;
  TShiftState ShiftState() const { return TShiftState::FromBits(ShiftStateBits); }
};

struct TWMPaint {
  UINT Msg;
  UINT MsgFiller;
  HDC DC;
  LPARAM Unused;
  LRESULT Result;
};
using TWMEraseBkgnd = TWMPaint;

struct TWMPrint {
  UINT Msg;
  UINT MsgFiller;
  HDC DC;
  LPARAM Flags;
  LRESULT Result;
};
using TWMPrintClient = TWMPrint;

struct TWMSize {
  UINT Msg;
  UINT MsgFiller;
  WPARAM SizeType;
  union {
    struct {
      Word Width;
      Word Height;
    };
    LPARAM LParamFiller;
  };
  LRESULT Result;
};

struct TWMMove {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Unused;
  union {
    struct {
      SmallInt XPos;
      SmallInt YPos;
    };
    TSmallPoint Pos;
    LPARAM LParamFiller;
  };
  LRESULT Result;
};

struct TWMCommand {
  UINT Msg;
  UINT MsgFiller;
  union {
    struct {
      Word ItemID;
      Word NotifyCode;
    };
    WPARAM WParamFiller;
  };
  HWND Ctl;
  LRESULT Result;
};

struct TWMNotify {
  UINT Msg;
  UINT MsgFiller;
  WPARAM IDCtrl;
  NMHDR* NMHdr;
  LRESULT Result;
};

struct TWMDrawItem {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Ctl;
  DRAWITEMSTRUCT* DrawItemStruct;
  LRESULT Result;
};

struct TWMMeasureItem {
  UINT Msg;
  UINT MsgFiller;
  WPARAM IDCtl;
  MEASUREITEMSTRUCT* MeasureItemStruct;
  LRESULT Result;
};

struct TWMCompareItem {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Ctl;
  COMPAREITEMSTRUCT* CompareItemStruct;
  LRESULT Result;
};

struct TWMDeleteItem {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Ctl;
  DELETEITEMSTRUCT* DeleteItemStruct;
  LRESULT Result;
};

struct TWMCtlColor {
  UINT Msg;
  UINT MsgFiller;
  HDC ChildDC;
  HWND ChildWnd;
  LRESULT Result;
};

struct TWMScroll {
  UINT Msg;
  UINT MsgFiller;
  union {
    struct {
      SmallInt ScrollCode;
      SmallInt Pos;
    };
    WPARAM WParamFiller;
  };
  HWND ScrollBar;
  LRESULT Result;
};
using TWMHScroll = TWMScroll;
using TWMVScroll = TWMScroll;

struct TWMSetFocus {
  UINT Msg;
  UINT MsgFiller;
  HWND FocusedWnd;
  LPARAM Unused;
  LRESULT Result;
};
using TWMKillFocus = TWMSetFocus;

struct TWMSetCursor {
  UINT Msg;
  UINT MsgFiller;
  HWND CursorWnd;
  union {
    struct {
      Word HitTest;
      Word MouseMsg;
    };
    LPARAM LParamFiller;
  };
  LRESULT Result;
};

struct TWMNCHitTest {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Unused;
  union {
    struct {
      SmallInt XPos;
      SmallInt YPos;
    };
    TSmallPoint Pos;
    LPARAM LParamFiller;
  };
  LRESULT Result;
};

struct TWMContextMenu {
  UINT Msg;
  UINT MsgFiller;
  HWND hWnd;
  union {
    struct {
      SmallInt XPos;
      SmallInt YPos;
    };
    TSmallPoint Pos;
    LPARAM LParamFiller;
  };
  LRESULT Result;
};

struct TWMGetDlgCode {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Unused;
  MSG* Msgp;
  LRESULT Result;
};

struct TWMSetText {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Unused;
  const char* Text;
  LRESULT Result;
};

struct TWMGetText {
  UINT Msg;
  UINT MsgFiller;
  WPARAM TextMax;
  char* Text;
  LRESULT Result;
};

struct TWMWindowPosMsg {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Unused;
  WINDOWPOS* WindowPos;
  LRESULT Result;
};
using TWMWindowPosChanged = TWMWindowPosMsg;
using TWMWindowPosChanging = TWMWindowPosMsg;

struct TWMActivate {
  UINT Msg;
  UINT MsgFiller;
  union {
    struct {
      Word Active;
      Word Minimized;
    };
    WPARAM WParamFiller;
  };
  HWND ActiveWindow;
  LRESULT Result;
};

struct TWMNCActivate {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Active;
  LPARAM Unused;
  LRESULT Result;
};

struct TWMSysCommand {
  UINT Msg;
  UINT MsgFiller;
  WPARAM CmdType;
  union {
    struct {
      SmallInt XPos;
      SmallInt YPos;
    };
    LPARAM LParamFiller;
  };
  LRESULT Result;
};

struct TWMGetMinMaxInfo {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Unused;
  MINMAXINFO* MinMaxInfo;
  LRESULT Result;
};

struct TWMNCCalcSize {
  UINT Msg;
  UINT MsgFiller;
  WPARAM CalcValidRects;
  NCCALCSIZE_PARAMS* CalcSize_Params;
  LRESULT Result;
};

struct TWMShowWindow {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Show;
  LPARAM Status;
  LRESULT Result;
};

struct TWMMouseActivate {
  UINT Msg;
  UINT MsgFiller;
  HWND TopLevel;
  union {
    struct {
      Word HitTestCode;
      Word MouseMsg;
    };
    LPARAM LParamFiller;
  };
  LRESULT Result;
};

struct TWMTimer {
  UINT Msg;
  UINT MsgFiller;
  WPARAM TimerID;
  TIMERPROC TimerProc;
  LRESULT Result;
};

using TWMClose = TWMNoParams;
using TWMDestroy = TWMNoParams;
using TWMNCDestroy = TWMNoParams;
using TWMCancelMode = TWMNoParams;
using TWMQueryEndSession = TWMNoParams;

// CM_HITTEST: whether the control takes the mouse at (XPos, YPos) of its client area
// (Result non-zero: yes).
struct TCMHitTest {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Unused;
  union {
    struct {
      SmallInt XPos;
      SmallInt YPos;
    };
    TSmallPoint Pos;
    LPARAM LParamFiller;
  };
  LRESULT Result;
};
using TCMDesignHitTest = TWMMouse;

// CM_CONTROLLISTCHANGE and CM_CONTROLCHANGE: Control enters (Inserting) or leaves the
// receiving container.
struct TCMControlListChange {
  UINT Msg;
  UINT MsgFiller;
  TControl* Control;
  LPARAM Inserting;
  LRESULT Result;
};
using TCMControlChange = TCMControlListChange;

// CM_CHILDKEY: a key reached Sender, a descendant of the receiver; Result non-zero eats it.
struct TCMChildKey {
  UINT Msg;
  UINT MsgFiller;
  union {
    Word CharCode;
    WPARAM WParamFiller;
  };
  TWinControl* Sender;
  LRESULT Result;
};

// CM_FOCUSCHANGED: Sender now has the focus.
struct TCMFocusChanged {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Unused;
  TWinControl* Sender;
  LRESULT Result;
};

// CM_CANCELMODE: Sender starts a mouse action; every other control ends its own.
struct TCMCancelMode {
  UINT Msg;
  UINT MsgFiller;
  WPARAM Unused;
  TControl* Sender;
  LRESULT Result;
};

using TCMActivate = TWMNoParams;
using TCMDeactivate = TWMNoParams;
using TCMEnter = TWMNoParams;
using TCMExit = TWMNoParams;
using TCMGotFocus = TWMNoParams;
using TCMLostFocus = TWMNoParams;
