#pragma once
// The bar windows: the window common to every surface that shows item links, and the
// toolbar window of a docked or floating bar.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "cx/foundation/cxControlsTypes.h"
#include "cx/foundation/cxLookAndFeels.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

#include "dx/Forward.h"
#include "dx/bars/dxBarBars.h"
#include "dx/bars/dxBarManager.h"
#include "dx/bars/dxBarPainter.h"
#include "dx/bars/dxBarTypes.h"

// =======================================================================================
// Bar windows
// =======================================================================================

// The window common to every surface that shows item links: hot-tracking, the pressed
// control with the mouse held, and the click that follows the release.
class TCustomdxBarControl : public TCustomControl {
  RTL_DECLARE_CLASS(TCustomdxBarControl, TCustomControl)
public:
  TCustomdxBarControl(TdxBarManager* Manager, TdxBarItemLinks* Links);
  ~TCustomdxBarControl() override;

  TdxBarManager* BarManager() const { return FManager; }
  TdxBarItemLinks* ItemLinks() const { return FLinks; }
  const TdxBarItemControlPainter* Painter() const { return FManager->PainterClass(); }
  TdxBarItemControl* SelectedControl() const { return FSelected; }
  TdxBarItemControl* PressedControl() const { return FPressed; }
  bool IsPaintLocked() const { return FLocked; }
  // Height of "0" in the window's font plus 6.
  Integer TextSize() const { return FTextSize; }
  // The font the window's captions are measured and drawn in.
  virtual HFONT GetFontHandle() const { return FManager->FontHandle(); }
  // A fifth of the text size, at least 4: the size of small arrows.
  Integer SeparatorBase() const { return std::max<Integer>(FTextSize / 5, 4); }
  Integer PointSize() const;
  virtual bool IsVertical() const { return false; }
  // A vertical bar whose captions read downwards.
  virtual bool IsRotated() const { return false; }
  virtual bool IsMenu() const { return false; }
  virtual bool IsLastControl(const TdxBarItemControl* Control) const { return false; }

  void SelectControl(TdxBarItemControl* Control, bool ByMouse);
  // Selection under the mouse: a sub-item's view drops its menu down (at once or after
  // the hover delay), and the old selection's menu closes.
  virtual void SelectControlByMouse(TdxBarItemControl* Control);
  // Closes this window and every window it was opened from, up to the root.
  virtual void HideAll();
  // The window follows a change of its links or their items: views made or freed, layout
  // and size worked out again.
  virtual void Rebuild() {}
  // Posted to run Rebuild once the current message is done.
  static constexpr UINT WM_REBUILD = WM_USER + 1;
  TdxBarItemControl* ControlAt(const TPoint& ClientPoint) const;
  virtual void CreateControls();
  virtual void DestroyControls();
  virtual void CalcLayout() = 0;
  void RepaintBar();
  void InvalidateItem(const TdxBarItemControl* Control);
  // Whether Control is alive in one of the process's bar windows (a handler may free it).
  static bool IsBarControlAlive(const TCustomdxBarControl* Control);

  // Whether Control is the view of one of this window's shown links.
  bool HoldsControl(const TdxBarItemControl* Control) const;
  // The brush the window paints with, and its own background painted into R (a brush
  // stands in when the window has nothing else to show).
  virtual HBRUSH BackgroundBrush() const { return Painter()->GetBarBrush(this); }
  virtual void DrawBackground(HDC DC, const TRect& R, HBRUSH Brush) const;
  virtual Integer BeginGroupSize() const { return Painter()->GetSeparatorSize(); }
  // The window's own background differs from its brush, so faces are painted over it.
  virtual bool NeedsDoubleBuffering() const { return false; }
  // A view that hands the mouse to a window of its own drops the press the window began.
  void ForgetPressed() { FPressed = nullptr; }

  // --- The chain of open bar windows (a toolbar in menu mode and the menus opened from
  // it, or a popup menu and its sub-menus); its head is dxBarActiveBarControl().
  bool IsActive() const { return FActive; }
  virtual void SetActive(bool Value);
  // The window this one was opened from, null for the root of a chain.
  TCustomdxBarControl* ParentBarControl() const { return FParentBar; }
  void SetParentBarControl(TCustomdxBarControl* Value) { FParentBar = Value; }
  // The menu opened from one of this window's views, null when none.
  TdxBarSubMenuControl* ChildSubMenu() const { return FChildSubMenu; }
  void SetChildSubMenu(TdxBarSubMenuControl* Value) { FChildSubMenu = Value; }
  // Measures the text and glyph sizes the layout is made from.
  void CalcDrawingConsts();
  // The links let the window go.
  void ReleaseLinks();
  // A view going away is no longer selected or pressed.
  void ForgetControl(const TdxBarItemControl* Control) {
    if (FSelected == Control) FSelected = nullptr;
    if (FPressed == Control) FPressed = nullptr;
  }
  // Selection from the keyboard: an open menu of the old selection closes at once.
  virtual void SelectControlByKey(TdxBarItemControl* Control);
  // Whether this window lies on the chain of parents of Control (or is Control).
  bool IsChildOf(const TCustomdxBarControl* Control) const;
  // The views' keyboard order: arrows, Home and End, Tab and Shift+Tab, mnemonic letters;
  // whether the key was used.
  bool NavigateByKey(Word& Key, TShiftState Shift);

  // --- Customization: selecting, dragging and dropping links.
  // Whether the window takes the customizing gestures: the manager is customized or
  // designed (the bar popups, shown while customizing, answer False).
  virtual bool IsCustomizing() const { return FManager->IsCustomizing(); }
  // Whether links may be dropped here: the manager is being designed (a toolbar: or its
  // bar allows customizing).
  virtual bool AllowsCustomizing() const { return FManager->IsDesigning(); }
  // Where a link dropped at the client point P would go: the control it lands on (null for
  // none), whether P lies on the group separator before it rather than on the item,
  // whether the layout counts as vertical there, and whether P is nearer the leading edge.
  virtual TdxBarItemControl* GetDropPosition(const TPoint& P, bool& OutsideItem, bool& Vertical, bool& Before) const;
  // The item rectangle together with the group separator before it.
  TRect GetItemRegionRect(const TdxBarItemControl* Control) const;
  // While customizing: the double frame around the selected (or dragged) link.
  void DrawCustomizingFrame(HDC DC, const TdxBarItemControl* Control) const;
  // A press on a link while customizing waits for the mouse to leave the system's drag
  // rectangle before the link's drag starts.
  bool DragPending() const { return FDragPending; }
  // A right press on a toolbar outside customizing: the toolbars popup (other windows: none).
  virtual void ShowBarPopup(const TPoint& ScreenPoint) {}
  // A press on the window's mark (toolbars), taken: whether it was one.
  virtual bool MarkMouseDown(const TPoint& ClientPoint) { return false; }

protected:
  // A window that owns its links (the popups) hands them over here, and takes them back
  // before they go.
  void AttachLinks(TdxBarItemLinks* Links);
  void DetachLinks();
  // The customizing gestures: select, start a link drag, the customizing popup.
  void CustomizingMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void CustomizingMouseMove(TShiftState Shift, Integer X, Integer Y);
  void CustomizingMouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void cancelPendingDrag();
  bool FDragPending = false;
  TPoint FMouseDownPoint{0, 0};

protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // Keys that reach the window: the selected view has the first word on the keys it wants;
  // Enter clicks the selected view, Esc closes the chain.
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Whether the selected, enabled view wanted Key and took it.
  bool PassKeyToSelected(Word Key);
  void CreateParams(TCreateParams& Params) override;
  void drawItems(HDC DC, TdxBarPaintType Type);

  TdxBarManager* FManager;
  TdxBarItemLinks* FLinks;
  bool FLocked = false;

  void WMMouseLeave(TMessage& Message);
  void CMRelease(TMessage& Message);
  // The window's Hint names its selected item for the application (its status line); the
  // item hints themselves show in the bars' own hint window.
  void CMHintShow(TMessage& Message) { Message.Result = 1; }
  void WMRebuild(TMessage&) { Rebuild(); }
  // Notifications of the views' in-place windows.
  void WMCommand(TMessage& Message);

  // The navigation keys, Tab, Enter and Esc are the window's own (and its in-place
  // windows'), not the form's dialog keys.
  void WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS; }
  // A click never activates a bar window: the form keeps the activation and its focus.
  void WMMouseActivate(TMessage& Message) { Message.Result = MA_NOACTIVATE; }
  // The in-place windows draw in the window colours.
  void WMCtlColor(TMessage& Message);
  // The focus given to the window goes back to the manager's form (or, while customizing,
  // to the customizing form); losing it to no window closes the chain.
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  // An activated bar window keeps its form's caption active, and shows itself active.
  void WMNCActivate(TMessage& Message);

  // Bar windows never take activation, and while a chain is open the mouse only reaches
  // the windows of the chain.
  void WndProc(TMessage& Message) override;
  // A mouse move to the same screen point as the last one (a window appearing under a
  // still cursor) changes nothing.
  bool IsMouseStill(Integer X, Integer Y);
  Integer& HandlerDepth() { return FInHandler; }
  void SetTextSize(Integer Value) { FTextSize = Value; }
  // The next mouse move counts as a move, wherever the cursor is.
  void ForgetLastCursor() { FLastCursor = Point(-1, -1); }

private:
  void dropFromChain();
  bool FActive = false;
  TCustomdxBarControl* FParentBar = nullptr;
  TdxBarSubMenuControl* FChildSubMenu = nullptr;
  TCustomdxBarControl* FPreviousActive = nullptr;
  TPoint FLastCursor{-1, -1};
  void trackLeave();
  void updateApplicationHint();
  TdxBarItemControl* FSelected = nullptr;
  TdxBarItemControl* FPressed = nullptr;
  bool FPressedHot = false;
  Integer FInHandler = 0;
  bool FTracking = false;
  Integer FTextSize = 19;
};

// The window of one docked bar. Its frame and grip lie in the non-client area; the client
// area holds the links, in one line or, for a multi-line bar, in as many lines as its
// length needs, and the mark at its end.
class TdxBarControl : public TCustomdxBarControl {
  RTL_DECLARE_CLASS(TdxBarControl, TCustomdxBarControl)
public:
  // The room a docked bar reserves for its mark along the bar.
  static constexpr Integer MarkSize = 11;

  TdxBarControl(TdxBarManager* Manager, TdxBar* Bar);
  ~TdxBarControl() override;
  TdxBar* Bar() const { return FBar; }
  TdxBarDockingStyle DockingStyle() const { return FDockingStyle; }
  bool IsVertical() const override { return DockingStyle() == dsLeft || DockingStyle() == dsRight; }
  bool IsWrapping() const { return DockingStyle() == dsNone || FBar->MultiLine(); }
  bool IsRotated() const override { return IsVertical() && FBar->RotateWhenVertical(); }
  bool IsLastControl(const TdxBarItemControl* Control) const override;
  void DrawBackground(HDC DC, const TRect& R, HBRUSH Brush) const override;
  bool NeedsDoubleBuffering() const override;
  // The widths of the non-client frame on each side (left, top, right, bottom).
  TRect NonClientExtent() const;
  // The window's size that shows every shown link in one line.
  TSize CalcFullSize();
  // The window's size across the bar when it is Length long along it, its links wrapped
  // into lines (or cut, for a bar that does not wrap).
  Integer CalcThicknessForLength(Integer Length);
  // The last layout left links out for want of room.
  bool LinksHidden() const { return FLinksHidden; }
  // The mark shows (and takes its room) when the bar allows it and either links are
  // hidden or the look draws a mark of its own.
  bool HasMark() const { return FHasMark; }
  TRect MarkRect() const { return Painter()->GetMarkRect(this); }
  // 0 normal, 1 hot, 2 pressed.
  Integer MarkState() const { return FMarkState; }
  Integer CloseButtonState() const { return FCloseButtonState; }
  // Whether the owner form is the active window (active or inactive caption colours).
  bool IsFormActive() const;
  void SetMarkState(Integer Value);
  void CalcLayout() override;
  // Lays the links out in a client area of Client's size; answers the links' extent
  // across the bar (the sum of the lines' thicknesses).
  Integer CalcLayoutIn(const TRect& Client);
  void Rebuild() override;
  // After a look change: the frame is measured and painted again.
  void RefreshStyle();
  // The window's text is the bar's caption.
  void UpdateCaption();

  // --- Menu mode: the bar takes the keyboard; the focused window is given back after.
  void EnterMenuMode(TdxBarItemControl* Control);
  void LeaveMenuMode();
  // One of the bar's menus is open, so moving the selection opens the next one.
  bool MenusOpen() const { return FMenusOpen; }
  void SetMenusOpen(bool Value) { FMenusOpen = Value; }
  void SetActive(bool Value) override;
  void SelectControlByKey(TdxBarItemControl* Control) override;

  // --- Docking and floating.
  bool IsFloating() const { return DockingStyle() == dsNone; }
  // The bar's own font while it has UseOwnFont.
  HFONT GetFontHandle() const override;
  // The site the window lies on (null while floating).
  TdxDockControl* DockControl() const { return FDockControl; }
  // Moves the window to Style on DockControl (the form's own site of Style when null).
  void Redock(TdxBarDockingStyle Style, TdxDockControl* DockControl);
  // The outer size the window takes in Style.
  TSize CalcSizeForDockingStyle(TdxBarDockingStyle Style);
  // The client size of a floating window Width wide (wrapped lines).
  TSize CalcFloatingClientSize(Integer Width);
  // The smallest and the full length along a docked row for Style, borders included.
  Integer CalcMinLength(TdxBarDockingStyle Style);
  Integer CalcFullLength(TdxBarDockingStyle Style);
  // Where the cursor holds the window in Style during a drag.
  TPoint GetGrabPoint(TdxBarDockingStyle Style);
  // The window's place written back into the bar.
  void SaveBarPosition();
  // The frame of a floating window: left, top (with the caption), right, bottom.
  TRect FloatingExtent() const;
  // The caption band and its close button, in window coordinates.
  TRect CaptionRect() const;
  TRect CloseButtonRect() const;
  // The mark a press opens the quick-customization window from, in client coordinates: a
  // floating bar's lies in its caption; empty when the bar shows none.
  TRect MarkPressRect() const;
  // The shadow a floating bar casts, null while it casts none.
  TdxBarShadow* Shadow() const { return FShadow.get(); }
  // The last non-client hit: 0 nothing, 1 client, 2 caption or drag area, 20 close button.
  Integer HitCode() const { return FHitCode; }
  bool IsDragging() const { return FDragging; }
  void SetDragging(bool Value);
  bool IsRecreating() const { return FRecreateLock > 0; }
  // While held the window is being made anew: losing its handle does not close the bar.
  class TRecreateLock {
  public:
    explicit TRecreateLock(TdxBarControl* Window) : FWindow(Window) { ++FWindow->FRecreateLock; }
    ~TRecreateLock() { --FWindow->FRecreateLock; }
    TRecreateLock(const TRecreateLock&) = delete;
    TRecreateLock& operator=(const TRecreateLock&) = delete;

  private:
    TdxBarControl* FWindow;
  };
  // --- For the bar and the sites: the docking the window is made with and the site that
  // holds it, set without moving the window.
  void SetDocking(TdxBarDockingStyle Style, TdxDockControl* DockControl) {
    FDockingStyle = Style;
    FDockControl = DockControl;
  }
  void SetHoldingSite(TdxDockControl* DockControl) { FDockControl = DockControl; }
  // The site the window lies on turned to Style; the window and its bar take it.
  void SiteTurned(TdxBarDockingStyle Style);
  // A site lays its row out again: every link may show.
  void ClearLinksHidden() { FLinksHidden = false; }
  // Where the cursor took the window (its bounds on the screen) as a drag began.
  void SetGrab(const TPoint& Cursor, const TRect& WindowBounds);
  void UpdateTransparency();
  // Closes a floating bar by its caption button.
  void CloseByButton();

  // --- Caption buttons of the main menu bar: minimize, restore and close of a maximized
  // MDI child (index 0, 1, 2), or the close button alone with the manager's
  // ShowCloseButton. They stand at the end of the line (the last line of a wrapping bar).
  bool HasMdiButtons() const;
  bool HasCaptionButtons() const;
  Integer CaptionButtonWidth() const { return GetSystemMetrics(SM_CXMENUSIZE) - 2; }
  Integer CaptionButtonHeight() const { return GetSystemMetrics(SM_CYMENUSIZE) - 4; }
  Integer CaptionButtonAreaLength() const;
  Integer CaptionButtonAreaThickness() const;
  // Client coordinates; empty for a button the bar does not show.
  TRect GetCaptionButtonRect(Integer Index) const;
  bool IsCaptionButtonEnabled(Integer Index) const;
  // The shown caption button under the client point, -1 when none.
  Integer CaptionButtonAt(const TPoint& P) const;
  // The button held down (-1 none), and whether the cursor is still on it; the button
  // under the cursor while none is held.
  Integer PressedCaptionButton() const;
  Integer HotCaptionButton() const;
  // The bar whose caption button is hot or held, if any: one at a time over all bars.
  static TdxBarControl* CaptionButtonsBar();
  // A caption button of some bar is held down.
  static bool CaptionButtonHeld();
  // --- Customization.
  bool AllowsCustomizing() const override { return FManager->IsDesigning() || FBar->AllowCustomizing(); }
  TdxBarItemControl* GetDropPosition(const TPoint& P, bool& OutsideItem, bool& Vertical, bool& Before) const override;
  void ShowBarPopup(const TPoint& ScreenPoint) override;
  bool MarkMouseDown(const TPoint& ClientPoint) override;
  // The quick-customization window open from the mark (mark state 2), null when none.
  TdxBarSubMenuControl* QuickControl() const;

protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // A press on a sub-item starts menu mode, any other closes the open menus; false when
  // that freed the window.
  bool MenuModeMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);

  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMNCPaint(TMessage& Message);
  // A floating bar's Paint covers its whole client area: erased first, the system would put the
  // bare background on the screen before the bar's drawing.
  void WMEraseBkgnd(TMessage& Message);
  void WMNCHitTest(TWMNCHitTest& Message);
  void WMMouseLeave(TMessage& Message);
  // Docking and floating.
  void CreateParams(TCreateParams& Params) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WMSizing(TMessage& Message);
  void WMGetMinMaxInfo(TMessage& Message);
  void WMWindowPosChanging(TMessage& Message);
  void WMWindowPosChanged(TWMWindowPosChanged& Message);
  void WMClose(TMessage& Message);
  void WMDestroy(TMessage& Message);
  void WMNCActivate(TMessage& Message);
  void WMMouseActivate(TMessage& Message);
  // The toolbar keeps no focus of its own: a focus given to it stays where it is put.
  void WMSetFocus(TMessage& Message) { Message.Result = 0; }
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WMCancelMode(TMessage& Message);
  // Caption buttons: a press on an enabled one holds it; moves track it; whether the
  // message was the buttons'.
  bool CaptionButtonsMouseDown(const TPoint& P);
  bool CaptionButtonsMouseMove(const TPoint& P);
  void ResetCaptionButtons();
  void DrawCaptionButtons(HDC DC);

private:
  // A floating bar casts a shadow in the looks that give menus one.
  std::unique_ptr<TdxBarShadow> FShadow;
  void updateShadow();
  // Edge sizing of the selected edit item while customizing: the edge the cursor is near
  // (0 none, 1 left, 2 right), whether the edge is held, the width it asks for and the
  // inverted frame shown on the screen for it.
  Integer FEditSizingEdge = 0;
  bool FEditSizing = false;
  Integer FEditSizingWidth = 0;
  TRect FEditSizingFrame{0, 0, 0, 0};
  TdxBarEditControl* sizableEditControl() const;
  Integer editEdgeAt(const TPoint& ClientPoint) const;
  bool beginEditSizing(const TPoint& ClientPoint);
  void trackEditSizing(Integer X, bool Released = false);
  void endEditSizing(bool Apply);
  void invertEditSizingFrame();
  void WMSetCursor(TMessage& Message);
  // A press on a status-bar form bar's grip sizes the form.
  void WMNCLButtonDown(TMessage& Message);
  // The grip in window coordinates; empty unless shown.
  TRect statusGripRect() const;
  Integer floatingHitTest(const TPoint& ScreenPoint);
  void paintFloatingFrame();
  // The floating frame drawn on DC, in window coordinates.
  void drawFloatingFrame(HDC DC);
  // A hidden floating window about to show (Change: its position change): the display is given
  // the window's whole drawing to paint it with when it maps it, and the drawing is kept for
  // putFirstFrame.
  void giveDisplayFirstFrame(const WINDOWPOS& Change);
  // The window's whole drawing made for its show, put on the window in one piece the first time
  // it paints after the show, before anything else of it; then let go.
  void putFirstFrame();
  // The window's whole drawing (frame and client area) made off the screen; null when it cannot be.
  GdiBitmap drawWholeWindow(Integer Width, Integer Height, void*& Bits);
  GdiBitmap FFirstFrame;
  TSize FFirstFrameSize{0, 0};
  void closeButtonLoop();
  void trackCloseButton();
  TdxDockControl* FDockControl = nullptr;
  Integer FHitCode = 0;
  Integer FRecreateLock = 0;
  bool FDragging = false;
  // Where the bar was taken when a drag began, and the window's size then.
  Integer FGrabOffsetX = 0, FGrabWidth = 1, FGrabOffsetY = 0, FGrabHeight = 1;

  bool markWanted(bool Hidden) const;
  Integer layoutLinks(const TRect& Client, bool Mark);
  void chooseRecentLinks(const TRect& Client);
  Integer shownLinksLength();
  TdxBar* FBar;
  TdxBarDockingStyle FDockingStyle = dsNone;
  bool FLinksHidden = false;
  bool FHasMark = false;
  Integer FMarkState = 0;
  Integer FCloseButtonState = 0;
  // Where the last line of the layout lies across the bar.
  Integer FLastLineOffset = 0, FLastLineThickness = 0;
  bool FMenusOpen = false;
  HWND FSavedFocus = nullptr;
  void takeMenuMode();
};
