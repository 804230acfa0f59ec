#pragma once
// ControlsTypes: the plain types of the control classes: alignment and anchors, control
// styles and states, mouse buttons, drag kinds, border styles, modal results, cursors,
// bevels and edges, and the event types of TControl and TWinControl. Units that store or
// pass these values (painters, view infos, settings) need only this header, not the
// control classes in platform/gui/Controls.h.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Forward.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/TypInfo.h"

RTL_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)
using TAlignSet = Set<TAlign>;
RTL_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
using TAnchors = Set<TAnchorKind>;

// What the control is (ControlStyle) and what it is doing (ControlState).
RTL_ENUM(TControlStyleItem, csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed,
         csSetCaption, csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
         csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents, csNeedsBorderPaint,
         csParentBackground, csPannable)
using TControlStyle = Set<TControlStyleItem>;
RTL_ENUM(TControlStateItem, csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing,
         csCreating, csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking)
using TControlState = Set<TControlStateItem>;

RTL_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)
RTL_ENUM(TDragMode, dmManual, dmAutomatic)
RTL_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove)
RTL_ENUM(TDragKind, dkDrag, dkDock)
RTL_ENUM(TDragMessage, dmDragEnter, dmDragLeave, dmDragMove, dmDragDrop, dmDragCancel, dmFindTarget)
using TCaption = std::string;

// Which way a scroll bar runs (the scroll bar control and a scrolling container's bars).
RTL_ENUM(TScrollBarKind, sbHorizontal, sbVertical)
using TScrollBarInc = Integer;  // 1 .. 32767

// Border of a window: bsNone and bsSingle for controls, all of them for forms.
RTL_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
using TBorderStyle = TFormBorderStyle;

// Input method states; stored and handed to the window, without meaning here.
RTL_ENUM(TImeMode, imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
         imSHanguel, imHanguel)
using TImeName = std::string;

// The result of a modal form or a message box.
using TModalResult = Integer;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = IDOK;
constexpr TModalResult mrCancel = IDCANCEL;
constexpr TModalResult mrAbort = IDABORT;
constexpr TModalResult mrRetry = IDRETRY;
constexpr TModalResult mrIgnore = IDIGNORE;
constexpr TModalResult mrYes = IDYES;
constexpr TModalResult mrNo = IDNO;
constexpr TModalResult mrAll = mrNo + 1;
constexpr TModalResult mrNoToAll = mrAll + 1;
constexpr TModalResult mrYesToAll = mrNoToAll + 1;

// A cursor: an index into Screen->Cursors. The negative ids are the system's cursors; a
// program registers its own at positive ids. TCursor is its own type to the type
// information, so form descriptions write cursors by name.
enum TCursor : int32_t {
  crDefault = 0,
  crNone = -1,
  crArrow = -2,
  crCross = -3,
  crIBeam = -4,
  crSizeNESW = -6,
  crSizeNS = -7,
  crSizeNWSE = -8,
  crSizeWE = -9,
  crUpArrow = -10,
  crHourGlass = -11,
  crDrag = -12,
  crNoDrop = -13,
  crHSplit = -14,
  crVSplit = -15,
  crMultiDrag = -16,
  crSQLWait = -17,
  crNo = -18,
  crAppStart = -19,
  crHelp = -20,
  crHandPoint = -21,
  crSizeAll = -22,
  crSize = crSizeAll,
};
PTypeInfo TypeInfoOf(TCursor*);

// Alignment rules: the anchors an alignment implies.
TAnchors AnchorAlign(TAlign Align);

// How DoPosition was reached for an alCustom control (CustomAlignPosition).
struct TAlignInfo {
  std::vector<TControl*>* AlignList = nullptr;
  Integer ControlIndex = 0;
  TAlign Align = alNone;
  Integer Scratch = 0;
};

// Events.
using TMouseEvent = TEvent<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = TEvent<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = TEvent<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = TEvent<void(TObject* Sender, char& Key)>;
using TDragOverEvent =
    TEvent<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TEvent<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TStartDragEvent = TEvent<void(TObject* Sender, TDragObject*& DragObject)>;
using TEndDragEvent = TEvent<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
using TStartDockEvent = TEvent<void(TObject* Sender, TDragDockObject*& DragObject)>;
using TContextPopupEvent = TEvent<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TMouseWheelEvent =
    TEvent<void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = TEvent<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TCanResizeEvent = TEvent<void(TObject* Sender, Integer& NewWidth, Integer& NewHeight, bool& Resize)>;
using TConstrainedResizeEvent =
    TEvent<void(TObject* Sender, Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight)>;
using TAlignInsertBeforeEvent = TEvent<void(TWinControl* Sender, TControl* C1, TControl* C2, bool& Result)>;
using TAlignPositionEvent =
    TEvent<void(TWinControl* Sender, TControl* Control, Integer& NewLeft, Integer& NewTop, Integer& NewWidth,
                Integer& NewHeight, TRect& AlignRect, TAlignInfo AlignInfo)>;

// Whether the system draws the newer control look (always here).
constexpr bool NewStyleControls = true;

// Bevels around a windowed control's client area (drawn in the non-client area).
RTL_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace)
RTL_ENUM(TBevelEdge, beLeft, beTop, beRight, beBottom)
using TBevelEdges = Set<TBevelEdge>;
RTL_ENUM(TBevelKind, bkNone, bkTile, bkSoft, bkFlat)
// The edges of a drawn frame (bits 1, 2, 4, 8: BF_LEFT, BF_TOP, BF_RIGHT, BF_BOTTOM) and
// the style of one of its two lines.
RTL_ENUM(TEdgeBorder, ebLeft, ebTop, ebRight, ebBottom)
using TEdgeBorders = Set<TEdgeBorder>;
RTL_ENUM(TEdgeStyle, esNone, esRaised, esLowered)
using TBevelWidth = Integer;
using TBorderWidth = Integer;
using TTabOrder = Integer;

// The class of the hint windows the application shows (a THintWindow descendant).
using THintWindowClass = TClass;
