#pragma once
// The window items: the edit and combo items, their views with an in-place window, and the
// combo's drop-down list.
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
#include "dx/bars/dxBarControl.h"
#include "dx/bars/dxBarItem.h"
#include "dx/bars/dxBarItemControl.h"

// =======================================================================================
// Window items: the edit and combo items, their views with an in-place window, and the
// combo's drop-down list
// =======================================================================================

// The views' window operations keep their own names; the Win32 macros of those names
// would rename them.
#undef CreateWindow
#undef GetWindowText
#undef SetWindowText

class TdxBarWinControl;
class TCustomdxBarCombo;
class TCustomdxBarComboControl;
class TdxBarComboControl;
class TdxBarDropDownListBox;
class TdxBarCustomCombo;

// The bar window's edit height: the look's extra height over the height of "0" in the
// manager's font; the combo button's width from the width of "0".
Integer dxBarEditHeight(const TCustomdxBarControl* Bar);
Integer dxBarComboButtonWidth(const TCustomdxBarControl* Bar);

// An item whose views host an in-place window: a committed Text, a change event while the
// user types and the window's key events. Such items are never run by their shortcut.
class TdxBarWindowItem : public TdxBarItem {
  RTL_DECLARE_CLASS(TdxBarWindowItem, TdxBarItem)
public:
  explicit TdxBarWindowItem(TComponent* AOwner);

  // The views never show the in-place window and draw the text instead.
  bool NoEditor() const { return FNoEditor; }
  const std::string& Text() const { return FText; }
  virtual void SetText(const std::string& Value);
  // Puts the first window view (on a visible bar, when VisibleOnly) into editing.
  virtual void SetFocus(bool VisibleOnly = false);
  // The text being edited: the active window view's window text, else Text.
  void CurrentText(std::string& S) const;
  // The link whose view is active, null when none.
  TdxBarItemLink* ActiveLink() const;
  // The active link while its view's window is focused for editing, else null.
  TdxBarItemLink* EditingLink() const;
  bool CanClickByShortCut() const override { return false; }
  void RepaintViews();

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TNotifyEvent& OnCurChange() const { return FOnCurChange; }
  void SetOnCurChange(const TNotifyEvent& Value) { FOnCurChange = Value; }
  const TNotifyEvent& OnEnter() const { return FOnEnter; }
  void SetOnEnter(const TNotifyEvent& Value) { FOnEnter = Value; }
  const TNotifyEvent& OnExit() const { return FOnExit; }
  void SetOnExit(const TNotifyEvent& Value) { FOnExit = Value; }
  const TKeyEvent& OnKeyDown() const { return FOnKeyDown; }
  void SetOnKeyDown(const TKeyEvent& Value) { FOnKeyDown = Value; }
  const TKeyPressEvent& OnKeyPress() const { return FOnKeyPress; }
  void SetOnKeyPress(const TKeyPressEvent& Value) { FOnKeyPress = Value; }
  const TKeyEvent& OnKeyUp() const { return FOnKeyUp; }
  void SetOnKeyUp(const TKeyEvent& Value) { FOnKeyUp = Value; }

  // What the views report.
  virtual void Change();
  virtual void CurChange();
  virtual void Enter();
  virtual void Exit();
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void KeyUp(Word& Key, TShiftState Shift);

protected:
  void setNoEditor(bool Value) { FNoEditor = Value; }
  bool isLoading() const { return ComponentState().Contains(csLoading); }

private:
  bool FNoEditor = false;
  std::string FText;
  TNotifyEvent FOnChange, FOnCurChange, FOnEnter, FOnExit;
  TKeyEvent FOnKeyDown, FOnKeyUp;
  TKeyPressEvent FOnKeyPress;
};

class TdxBarEdit : public TdxBarWindowItem {
  RTL_DECLARE_CLASS(TdxBarEdit, TdxBarWindowItem)
public:
  explicit TdxBarEdit(TComponent* AOwner);
  // The text limit a new in-place window gets; 0 = none.
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value) { FMaxLength = Value < 0 ? 0 : Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  // The caption in front of the edit part on toolbars (menus always show it).
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  // The width of the edit part, never below 20.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  // A link's edit width: its own when its user settings hold one, else Width.
  Integer EffectiveWidth(const TdxBarItemLink* Link) const;
  // Draws the value into a view's rectangle while no in-place window shows.
  virtual void DrawValue(TdxBarItemControl* View, TCanvas* Canvas, const TRect& R, TdxBarItemLink* Link);
  virtual void WidthChanged();
  // A toolbar shows no caption in front of the edit unless ShowCaption: no mnemonic then.
  bool AcceptsAccelerator(TdxBarItemLink* Link) const override;

protected:
  void relayoutViews();

private:
  Integer FMaxLength = 0;
  bool FReadOnly = false;
  bool FShowCaption = false;
  Integer FWidth = 100;
};

using TdxBarCheckKeyForDropDownWindowEvent =
    TEvent<void(TCustomdxBarCombo* Sender, Word Key, TShiftState Shift, bool& AcceptKey)>;
using TdxBarGetDropDownWindowEvent = TEvent<void(TCustomdxBarCombo* Sender, HWND& Window)>;
using TdxBarDrawItemEvent = TEvent<void(TdxBarCustomCombo* Sender, Integer AIndex, TRect ARect, TOwnerDrawState AState)>;
using TdxBarMeasureItemEvent = TEvent<void(TdxBarCustomCombo* Sender, Integer AIndex, Integer& AHeight)>;

// An edit item with a drop-down window that the application supplies through an event.
class TCustomdxBarCombo : public TdxBarEdit {
  RTL_DECLARE_CLASS(TCustomdxBarCombo, TdxBarEdit)
public:
  explicit TCustomdxBarCombo(TComponent* AOwner) : TdxBarEdit(AOwner) {}
  bool ShowEditor() const { return !NoEditor(); }
  void SetShowEditor(bool Value);
  // Whether the key goes to the open drop-down window.
  virtual bool CheckKeyForDropDownWindow(Word Key, TShiftState Shift);
  virtual HWND GetDropDownWindow();
  virtual void InitDropDownWindow() {}
  // Shows the drop-down window at the screen point (X, Y), kept on the work area.
  virtual void DropDown(Integer X, Integer Y);
  virtual void AfterDropDown() {}
  virtual void CloseUp();
  bool IsDroppedDown() const;

  const TdxBarCheckKeyForDropDownWindowEvent& OnCheckKeyForDropDownWindow() const { return FOnCheckKey; }
  void SetOnCheckKeyForDropDownWindow(const TdxBarCheckKeyForDropDownWindowEvent& Value) { FOnCheckKey = Value; }
  const TNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNotifyEvent& Value) { FOnCloseUp = Value; }
  const TNotifyEvent& OnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(const TNotifyEvent& Value) { FOnDropDown = Value; }
  const TdxBarGetDropDownWindowEvent& OnGetDropDownWindow() const { return FOnGetDropDownWindow; }
  void SetOnGetDropDownWindow(const TdxBarGetDropDownWindowEvent& Value) { FOnGetDropDownWindow = Value; }

private:
  TdxBarCheckKeyForDropDownWindowEvent FOnCheckKey;
  TNotifyEvent FOnCloseUp, FOnDropDown;
  TdxBarGetDropDownWindowEvent FOnGetDropDownWindow;
};

// A combo with its own list of strings, owner-drawn through events or the look, with
// prefix search while typing.
class TdxBarCustomCombo : public TCustomdxBarCombo {
  RTL_DECLARE_CLASS(TdxBarCustomCombo, TCustomdxBarCombo)
public:
  explicit TdxBarCustomCombo(TComponent* AOwner);
  ~TdxBarCustomCombo() override;

  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value) { FDropDownCount = Value; }
  Integer DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(Integer Value) { FDropDownWidth = Value; }
  // True while a row is drawn as a view's value rather than in the list.
  bool DrawingValue() const { return FDrawingValue; }
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value) { FItemHeight = Value; }
  Integer ItemIndex() const { return FItemIndex; }
  // An index outside Items gives -1; the text follows, and a change is reported also when
  // the text stays the same.
  void SetItemIndex(Integer Value);
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TdxBarDropDownListBox* DropDownList() const { return FList.get(); }
  const TdxBarDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TdxBarDrawItemEvent& Value) { FOnDrawItem = Value; }
  const TdxBarMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(const TdxBarMeasureItemEvent& Value) { FOnMeasureItem = Value; }

  bool CheckKeyForDropDownWindow(Word Key, TShiftState Shift) override;
  HWND GetDropDownWindow() override;
  void InitDropDownWindow() override;
  void DropDown(Integer X, Integer Y) override;
  void AfterDropDown() override;
  void CloseUp() override;
  void SetText(const std::string& Value) override;
  void CurChange() override;
  void DrawValue(TdxBarItemControl* View, TCanvas* Canvas, const TRect& R, TdxBarItemLink* Link) override;

  virtual void DrawItem(Integer Index, const TRect& R, TOwnerDrawState State);
  // DrawItem with Canvas as the drawing canvas (the open list's own).
  void DrawItemOn(TCanvas* Canvas, Integer Index, const TRect& R, TOwnerDrawState State);
  virtual TCanvas* GetDrawCanvas();
  virtual Integer GetDropDownWidth();
  virtual void MeasureItemHeight(Integer Index, Integer& Height);
  virtual void MeasureItemWidth(Integer Index, Integer& Width);
  // The first row sharing the longest prefix with S (ignoring case); -1 when none.
  Integer FindByPrefix(const std::string& S) const;
  // The active string view's current row follows its window text; the open list shows it.
  void SyncListSelection();

protected:
  virtual void ItemsChanged();

private:
  void itemsChange(TObject* Sender) { ItemsChanged(); }
  TdxBarComboControl* activeStringView() const;
  Integer FDropDownCount = 8;
  Integer FDropDownWidth = 0;
  bool FDrawingValue = false;
  Integer FItemHeight = 0;
  Integer FItemIndex = -1;
  std::unique_ptr<TStringList> FItems;
  std::unique_ptr<TdxBarDropDownListBox> FList;
  bool FSorted = false;
  TdxBarDrawItemEvent FOnDrawItem;
  TdxBarMeasureItemEvent FOnMeasureItem;
  TCanvas* FDrawCanvas = nullptr;
  std::unique_ptr<MemoryDC> FMeasureDC;
  std::unique_ptr<TCanvas> FMeasureCanvas;
};

class TdxBarCombo : public TdxBarCustomCombo {
  RTL_DECLARE_CLASS(TdxBarCombo, TdxBarCustomCombo)
public:
  explicit TdxBarCombo(TComponent* AOwner) : TdxBarCustomCombo(AOwner) {}
};

// The list that drops down under a combo: a top-level owner-drawn list that follows the
// mouse without taking the focus and commits the row the button is released on.
class TdxBarDropDownListBox : public TCustomListBox {
  RTL_DECLARE_CLASS(TdxBarDropDownListBox, TCustomListBox)
public:
  explicit TdxBarDropDownListBox(TComponent* AOwner);
  TdxBarCustomCombo* Combo() const { return FCombo; }
  void SetCombo(TdxBarCustomCombo* Value) { FCombo = Value; }
  // The list was opened with the button down: it holds the mouse until the button goes up.
  void StartPendingPress();
  bool PressPending() const { return FPending; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(Integer Index, Integer& Height) override;
  void Click() override;
  void WndProc(TMessage& Message) override;

  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMNCPaint(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }
  void WMMouseActivate(TMessage& Message) { Message.Result = MA_NOACTIVATE; }
  void WMCaptureChanged(TMessage& Message);

private:
  void selectAt(const TPoint& ClientPoint);
  void commit();
  TdxBarCustomCombo* FCombo = nullptr;
  bool FPending = false;
  bool FTracking = false;
};

// The view of a window item: it owns an in-place child window of the bar window, hidden
// until the view is activated for editing, and gives the focus back afterwards.
class TdxBarWinControl : public TdxBarItemControl {
  RTL_DECLARE_CLASS(TdxBarWinControl, TdxBarItemControl)
public:
  explicit TdxBarWinControl(TdxBarItemLink* Link);
  ~TdxBarWinControl() override;

  TdxBarWindowItem* WindowItem() const { return static_cast<TdxBarWindowItem*>(Item()); }
  HWND WindowHandle() const { return FWindowHandle; }
  bool Focused() const { return FFocused; }
  bool SettingText() const { return FSettingText; }
  const TRect& WindowRect() const { return FWindowRect; }

  virtual void CreateWindow() {}
  virtual void DestroyWindow();
  // The window's text (at most 254 characters); S stays as passed without a window.
  virtual void GetWindowText(std::string& S) const;
  virtual void SetFocused(bool Value);
  virtual void SetWindowText(const std::string& S);
  virtual void WndProc(TMessage& Message);
  // Leaves editing: the window hides and the focus goes back.
  virtual void CloseUp(bool ByMouse);
  void GetWindowRectForEdit(TRect& R) const;
  void PlaceWindow(const TRect& R);

  bool CanClick() const override;
  bool ClosesMenusOnClick() const override { return false; }
  void ControlActivate(bool ByMouse) override { SetFocused(true); }
  void EnabledChanged() override;

protected:
  // Makes the window when there is none and the bar window has its own.
  void ensureWindow();
  // Installs the view's procedure into the window, keeping the previous one.
  void subclassWindow();
  void callDefault(TMessage& Message);
  void setActive(bool Value) { FActive = Value; }
  // Removes the window's pending character messages.
  void discardChars();
  // Closes this view and every open bar window of the chain.
  void hideAll();
  HWND FWindowHandle = nullptr;
  bool FSettingText = false;

private:
  void safeWndProc(TMessage& Message);
  void restoreFocus();
  // A system key the window hands on to the keyboard hook, the bar windows closed first;
  // whether the hook took it.
  bool passSystemKey(TMessage& Message, bool AltPressed);
  // Cleared when the view goes: a handler that closed the view's menu freed it.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  bool FFocused = false;
  Integer FSysKeyCount = 0;
  WNDPROC FPrevProc = nullptr;
  HWND FPrevFocus = nullptr;
  TRect FWindowRect{0, 0, 0, 0};
  TRect FPlacedRect{0, 0, 0, 0};
};

// The view of an edit item: an "EDIT" window with an optional caption part in front.
class TdxBarEditControl : public TdxBarWinControl {
  RTL_DECLARE_CLASS(TdxBarEditControl, TdxBarWinControl)
public:
  explicit TdxBarEditControl(TdxBarItemLink* Link);
  TdxBarEdit* Edit() const { return static_cast<TdxBarEdit*>(Item()); }
  bool ShowsCaption() const;
  Integer CaptionWidth() const;
  void CreateWindow() override;
  void SetFocused(bool Value) override;
  void SetWindowText(const std::string& S) override;
  void WndProc(TMessage& Message) override;
  virtual void WidthChanged() { VisibleChanged(); }
  Integer GetHeight() const override;
  Integer GetWidth() const override;
  Integer GetMinWidth() const override { return CaptionWidth() + 20; }
  // While the bar is customized the selection shows as the customizing frame only.
  bool IsDrawnSelected() const override { return IsSelected() && !(FParent && FParent->IsCustomizing()); }
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;
  // The change notification of the window.
  void WindowChanged();

protected:
  // The value drawn into R through the item (no window shows there).
  void drawContent(HDC DC, bool Show, const TRect& R);
};

// The view of a combo item: an edit view with a drop-down button at its right end.
class TCustomdxBarComboControl : public TdxBarEditControl {
  RTL_DECLARE_CLASS(TCustomdxBarComboControl, TdxBarEditControl)
public:
  explicit TCustomdxBarComboControl(TdxBarItemLink* Link) : TdxBarEditControl(Link) {}
  TCustomdxBarCombo* Combo() const { return static_cast<TCustomdxBarCombo*>(Item()); }
  const TRect& ButtonRect() const { return FButtonRect; }
  bool DroppedDown() const { return FDroppedDown; }
  virtual void SetDroppedDown(bool Value);
  void CloseUp(bool ByMouse) override;
  void Paint(HDC DC, const TRect& R, TdxBarPaintType PaintType) override;
  void WndProc(TMessage& Message) override;
  void ControlActivate(bool ByMouse) override;
  void ControlClick(bool ByMouse) override;

private:
  // Whether a point of the bar window lies on the button (on the whole edit area when
  // the combo shows no editor).
  bool inButton(const TPoint& BarPoint) const;
  TRect FEditArea{0, 0, 0, 0};
  bool FAltArrowTaken = false;
  TRect FButtonRect{0, 0, 0, 0};
  bool FWasDroppedDown = false;
  bool FDroppedDown = false;
};

// The view of a string combo: it keeps its own row while the user steps through the
// strings, committed on Enter or Tab.
class TdxBarComboControl : public TCustomdxBarComboControl {
  RTL_DECLARE_CLASS(TdxBarComboControl, TCustomdxBarComboControl)
public:
  explicit TdxBarComboControl(TdxBarItemLink* Link) : TCustomdxBarComboControl(Link) {}
  TdxBarCustomCombo* StringCombo() const { return static_cast<TdxBarCustomCombo*>(Item()); }
  Integer CurItemIndex() const { return FCurItemIndex; }
  void SetCurItemIndex(Integer I);
  // The row without touching the window (the window's text already shows it).
  void StoreCurItemIndex(Integer I) { FCurItemIndex = I; }
  void SetFocused(bool Value) override;
  void WndProc(TMessage& Message) override;

private:
  Integer FCurItemIndex = -1;
};
