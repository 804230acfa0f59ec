#pragma once
// cxCalendar: a one-month calendar drawn as one control. A header with two arrows and the
// "month year" caption, a row of weekday letters, six weeks of seven days, and the "today"
// and "clear" push buttons under them.
#include "cx/editors/controls/cxButtons.h"
#include "cx/foundation/cxContainer.h"
#include "cx/foundation/cxControls.h"
#include "platform/gui/ExtCtrlsTimer.h"

// The date that stands for "no date".
constexpr TDateTime cxCalendarNullDate = -700000.0;

RTL_ENUM(TDateButton, btnClear, btnToday)
using TDateButtons = Set<TDateButton>;

class TcxCustomCalendar;

// Whether weekday names are shown by their last character (Chinese and Arabic scripts);
// DEFAULT_CHARSET stands for the system's charset.
bool cxCalendarUsesLastLetter(Integer ACharset);

// The list of seven months that a click on the calendar's caption opens. It follows the
// mouse while the button is held: inside, the row under the mouse is selected; beyond an
// edge, it scrolls one month per tick, faster the farther the mouse is. Releasing the
// button closes it and shows the selected month.
class TMonthListBox : public TcxCustomPopupWindow {
  RTL_DECLARE_CLASS(TMonthListBox, TcxCustomPopupWindow)
public:
  explicit TMonthListBox(TWinControl* AOwnerControl);
  ~TMonthListBox() override;

  // Sizes and places the list on the calendar's caption, shows it and captures the mouse.
  void ShowList();
  // Stops the timer, releases the mouse, closes, and shows the selected month.
  void CloseList();
  // The first day of the month of row ARow.
  TDateTime RowMonth(Integer ARow) const;

  TDateTime TopMonth() const { return FTopMonth; }
  Integer SelectedRow() const { return FSelectedRow; }
  Integer RowHeight() const { return FRowHeight; }
  TTimer* Timer() const { return FTimer; }
  Integer ScrollDirection() const { return FScrollDirection; }

  void CalculateSize() override;
  void CalculatePosition(TPoint& P) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  TcxCustomCalendar* calendar() const;
  void timerTick(TObject* Sender);
  void setSelectedRow(Integer Value);

  TDateTime FTopMonth = 0;
  Integer FSelectedRow = 3;
  Integer FRowHeight = 0;
  Integer FScrollDirection = 1;
  TTimer* FTimer = nullptr;
  TPoint FOrigin{0, 0};
};

class TcxCustomCalendar : public TcxControl, public IcxMouseTrackingCaller {
  RTL_DECLARE_CLASS(TcxCustomCalendar, TcxControl)
public:
  explicit TcxCustomCalendar(TComponent* AOwner);
  ~TcxCustomCalendar() override;

  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override;
  ULONG STDMETHODCALLTYPE _AddRef() override { return static_cast<ULONG>(-1); }
  ULONG STDMETHODCALLTYPE _Release() override { return static_cast<ULONG>(-1); }
  // The tracked mouse left the calendar: nothing is hot any more.
  void MouseLeave() override;

  // --- New virtual operations.
  // Metrics, size, buttons and rectangles from the font; only with a window.
  virtual void CalculateLayout();
  virtual Integer GetButtonGap();
  virtual TDateTime GetLastDateOfMonth();
  // Horizontal and vertical margins of the push buttons.
  virtual TPoint GetButtonMargins();
  // The first cell: MonthStart less its column, a whole week earlier when MonthStart is in
  // column 0.
  virtual TDateTime GetGridFirstDate();
  virtual TDateTime GetGridLastDate();
  virtual TSize CalculateSize();
  // Stops the scrolling timer.
  virtual void HidePopup();
  // The day under P (client coordinates), or the null date off the day cells.
  virtual TDateTime GetDateAtPoint(const TPoint& P);
  // The first day of ADate's month; repaints on a change.
  virtual void SetMonthStart(TDateTime ADate);
  // Stores the date and brings its page into view (see the .cpp).
  virtual void SetSelectedDate(TDateTime ADate);

  // 0 previous month, 1 next month, 2 previous year, 3 next year, within years 1 .. 9999.
  void ScrollMonth(Integer AKind);
  // The date's column counted from the locale's first day of the week.
  static Integer ColumnOf(TDateTime ADate);
  // The rectangle of the day cell (column, row).
  TRect CellRect(Integer AColumn, Integer ARow) const;
  void PlaceButtons();

  TDateTime MonthStart() const { return FMonthStart; }
  TDateTime SelectedDate() const { return FSelectedDate; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TDateButtons DateButtons() const { return FDateButtons; }
  void SetDateButtons(TDateButtons Value);
  // 0 none, 1 the caption.
  Integer HotPart() const { return FHotPart; }
  TcxButton* TodayButton() const { return FTodayButton; }
  TcxButton* ClearButton() const { return FClearButton; }
  TTimer* ScrollTimer() const { return FTimer; }
  TMonthListBox* MonthList() const { return FMonthList; }
  const TNotifyEvent& OnDateChosen() const { return FOnDateChosen; }
  void SetOnDateChosen(const TNotifyEvent& Value) { FOnDateChosen = Value; }

  struct Metrics {
    Integer ColWidth = 0, SideIndent = 0, RowHeight = 0, HeaderHeight = 0, DaysOfWeekHeight = 0;
    Integer ButtonWidth = 0, ButtonHeight = 0, ButtonGap = 0, ButtonsAreaHeight = 0, TotalWidth = 0;
  };
  const Metrics& Layout() const { return FMetrics; }
  TRect LeftArrowRect() const { return FLeftArrowRect; }
  TRect RightArrowRect() const { return FRightArrowRect; }
  TRect CaptionRect() const { return FCaptionRect; }
  TRect HeaderRect() const { return FHeaderRect; }
  TRect DaysRect() const { return FDaysRect; }

  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void MouseLeave(TControl* AControl) override;
  void FontChanged() override;
  // Only a native, themed today button wants the background erased under it.
  bool NeedsEraseBackground() override;

protected:
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  void CreateWnd() override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DateChosen();
  bool anyButtonVisible() const { return !FDateButtons.Empty(); }

private:
  void buttonClick(TObject* Sender);
  void timerTick(TObject* Sender);
  void setHotPart(Integer Value);
  void invalidateArea(const TRect& R);
  bool captionHit(const TPoint& P) const;
  void paintCell(TcxCanvas* ACanvas, TDateTime ADate, const TRect& ARect);

  TDateTime FMonthStart = 0;
  TDateTime FSelectedDate = 0;
  bool FFlat = true;
  TDateButtons FDateButtons{btnClear, btnToday};
  Integer FHotPart = 0;
  bool FDoubleClickDown = false;
  Metrics FMetrics;
  TRect FLeftArrowRect{0, 0, 0, 0}, FRightArrowRect{0, 0, 0, 0}, FCaptionRect{0, 0, 0, 0};
  TRect FHeaderRect{0, 0, 0, 0}, FDaysRect{0, 0, 0, 0};
  TTimer* FTimer = nullptr;
  TcxButton* FTodayButton = nullptr;
  TcxButton* FClearButton = nullptr;
  TNotifyEvent FOnDateChosen;
  TMonthListBox* FMonthList = nullptr;
};

// The calendar of the date editor's drop-down: Enter chooses, Esc, Alt+Up, Alt+Down and
// F4 close; a drag that leaves the calendar puts the editor's date back.
class TcxPopupCalendar : public TcxCustomCalendar {
  RTL_DECLARE_CLASS(TcxPopupCalendar, TcxCustomCalendar)
public:
  explicit TcxPopupCalendar(TComponent* AOwner) : TcxCustomCalendar(AOwner) {}
  void HidePopup() override;

  // The date the editor holds while the drop-down is open.
  TDateTime EditDate() const { return FEditDate; }
  void SetEditDate(TDateTime Value) { FEditDate = Value; }
  const TNotifyEvent& OnHidePopup() const { return FOnHidePopup; }
  void SetOnHidePopup(const TNotifyEvent& Value) { FOnHidePopup = Value; }

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

private:
  TDateTime FEditDate = cxCalendarNullDate;
  TNotifyEvent FOnHidePopup;
};
