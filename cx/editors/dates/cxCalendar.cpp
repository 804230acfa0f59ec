/*
 * Draws a one-month calendar page and turns mouse and key input into a selected date, with a
 * pop-up list of months and a variant that serves as an editor's popup. The page shown
 * (FMonthStart) and the selection (FSelectedDate) are separate state: scrolling moves just the
 * page, while SetSelectedDate turns the page if the date lies outside its 42 cells.
 * CalculateLayout derives the metrics and rectangles that hit testing and painting share, so it
 * has to run again after a change of font, style or buttons. A press selects a date, and the
 * release hides the popup and reports the choice.
 */
#include "cx/editors/dates/cxCalendar.h"

#include <algorithm>

#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxDataUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxGraphics.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxLookAndFeelPainters.h"
#include "cx/foundation/dxThemeManager.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr Integer kNoHotPart = 0;
constexpr Integer kCaptionHot = 1;
// The frame of today's cell.
constexpr TColor kTodayFrameColor = static_cast<TColor>(0x000080);

// MonthDays is indexed by the month number itself, 1 to 12, unlike LongMonthNames below, which is
// read with the month less one.
Integer daysInMonth(Word AYear, Word AMonth) { return MonthDays[IsLeapYear(AYear) ? 1 : 0][AMonth]; }

// The same day in the month AStep months away, the day cut to that month's length.
TDateTime shiftMonths(TDateTime ADate, Integer AStep) {
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  // Counts months from zero so that division carries the year both ways. 31 January 2023 plus 1
  // gives 24277, which is year 2023 and remainder 1, so February, with the day cut to 28. Minus 1
  // gives 24275, which is 2022 and remainder 11, so December.
  Integer months = y * 12 + (m - 1) + AStep;
  Integer year = months / 12;
  Integer month = months % 12 + 1;
  // A step out of the years 1 to 9999 returns the date unchanged. TMonthListBox::timerTick relies
  // on this to notice that it has reached the end.
  if (year < 1) return ADate;
  if (year > 9999) return ADate;
  return EncodeDate(static_cast<Word>(year), static_cast<Word>(month),
                    static_cast<Word>(std::min<Integer>(d, daysInMonth(static_cast<Word>(year), static_cast<Word>(month)))));
}

// The days a calendar can show and choose: years 1 to 9999.
const TDateTime firstDay = EncodeDate(1, 1, 1);
const TDateTime lastDay = EncodeDate(9999, 12, 31);
bool inDateRange(TDateTime ADate) { return ADate >= firstDay && ADate <= lastDay; }

}  // namespace

// Tells Paint which end of a short weekday name to use as the column letter: the last for the two
// Chinese charsets and Arabic, the first for the others.
bool cxCalendarUsesLastLetter(Integer ACharset) {
  Integer charset = ACharset;
  if (charset == DEFAULT_CHARSET) {
    CHARSETINFO info{};
    // With TCI_SRCCODEPAGE the first argument is the code page number itself and not an address,
    // hence the cast. If the lookup fails, the ANSI charset stands in and the answer is false.
    charset = TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(GetACP())), &info, TCI_SRCCODEPAGE)
                  ? static_cast<Integer>(info.ciCharset)
                  : ANSI_CHARSET;
  }
  return charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET || charset == ARABIC_CHARSET;
}

TcxCustomCalendar::TcxCustomCalendar(TComponent* AOwner) : TcxControl(AOwner) {
  controlStyle_ = TControlStyle{csCaptureMouse, csOpaque};
  SetBounds(Left(), Top(), 20, 20);
  SetWantedKeys(TcxKeys{kAll, kArrows, kChars, kTab});
  // The timer has no owner, so the destructor deletes it. It runs only while an arrow of the
  // header is held down and then turns the page every 200 ms.
  FTimer = new TTimer(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(200);
  FTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomCalendar::timerTick));
  FTodayButton = New<TcxButton>(this);
  FTodayButton->SetCaption(cxGetResourceString(&scxEditDateTodayButton));
  FTodayButton->SetTabOrder(1);
  FClearButton = New<TcxButton>(this);
  FClearButton->SetCaption(cxGetResourceString(&scxEditDateClearButton));
  FClearButton->SetTabOrder(3);
  for (TcxButton* button : {FTodayButton, FClearButton}) {
    button->SetUseSystemPaint(false);
    button->SetTabStop(false);
    button->SetOnClick(TNotifyEvent(this, &TcxCustomCalendar::buttonClick));
  }
  FMonthList = new TMonthListBox(this);
  // Gives SetMonthStart a valid date to compare with; the next call moves it to the first of the
  // month. On the first of a month the two are already equal and that call returns early.
  FMonthStart = cxDatePart(Date());
  SetMonthStart(Date());
  FSelectedDate = cxDatePart(Date());
}

// Tracking ends first, because MouseMove registered this object as the one to be called back.
// FMonthList is cleared before the list is freed, so code that tests the pointer during the
// teardown finds null.
TcxCustomCalendar::~TcxCustomCalendar() {
  cxEndMouseTracking(this);
  if (FMonthList) {
    TMonthListBox* list = FMonthList;
    FMonthList = nullptr;
    list->Free();
  }
  if (FTimer) {
    FTimer->SetEnabled(false);
    delete FTimer;
    FTimer = nullptr;
  }
}

HRESULT STDMETHODCALLTYPE TcxCustomCalendar::QueryInterface(const ::IID& riid, void** obj) {
  if (IsEqualGUID(riid, IcxMouseTrackingCaller::IID())) {
    *obj = static_cast<IcxMouseTrackingCaller*>(this);
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

bool TcxCustomCalendar::NeedsEraseBackground() {
  return FTodayButton && FTodayButton->LookAndFeel()->NativeStyle() && dxCanUseThemes();
}

// --- Geometry.

Integer TcxCustomCalendar::ColumnOf(TDateTime ADate) {
  // DayOfWeek counts from 1 for Sunday, cxFirstWeekDay from 0 for Sunday. With weeks from Monday
  // (1), Monday gives 2 - 1 = 1 and column 0, while Sunday gives 1 - 1 = 0 and wraps to column 6.
  Integer d = DayOfWeek(ADate) - cxFirstWeekDay();
  return d > 0 ? d - 1 : d + 6;
}

Integer TcxCustomCalendar::GetButtonGap() { return Font()->Size() / 2; }

TDateTime TcxCustomCalendar::GetLastDateOfMonth() {
  Word y, m, d;
  DecodeDate(FMonthStart, y, m, d);
  return FMonthStart + daysInMonth(y, m) - 1;
}

TPoint TcxCustomCalendar::GetButtonMargins() {
  Integer margin = MulDiv(Font()->Size(), 3, 4);
  return TPoint{margin, margin};
}

// A month that begins in column 0 is pushed down a whole week, so at least one day of the month
// before is shown. Even then 7 + 31 = 38 days fit into the 42 cells.
TDateTime TcxCustomCalendar::GetGridFirstDate() {
  Integer column = ColumnOf(FMonthStart);
  return column == 0 ? FMonthStart - 7 : FMonthStart - column;
}

TDateTime TcxCustomCalendar::GetGridLastDate() { return GetGridFirstDate() + 41; }

// Besides returning the size, this stores TotalWidth, which PlaceButtons reads. With a digit 6
// wide and 13 high the columns are 18 and the indents 12, so the width is 24 + 126 = 150; without
// buttons the height is 18 + 90 + 16 + 1 + 1 = 126.
TSize TcxCustomCalendar::CalculateSize() {
  const Metrics& m = FMetrics;
  TSize size;
  size.cx = 2 * m.SideIndent + 7 * m.ColWidth;
  FMetrics.TotalWidth = size.cx;
  size.cy = m.HeaderHeight + 6 * m.RowHeight + m.DaysOfWeekHeight + 1;
  if (anyButtonVisible()) size.cy += m.ButtonsAreaHeight;
  size.cy += 1;
  return size;
}

void TcxCustomCalendar::CalculateLayout() {
  // Text can be measured only once the window exists. Earlier calls do nothing, and CreateWnd
  // calls again when the handle is there.
  if (!HandleAllocated()) return;
  TcxCanvas* canvas = GetCanvas();
  canvas->SetFont(Font());
  const Integer w0 = canvas->TextWidth("0");
  const Integer h0 = canvas->TextHeight("0");
  Metrics& m = FMetrics;
  m.ColWidth = 3 * w0;
  m.SideIndent = 2 * w0;
  m.RowHeight = h0 + 2;
  m.HeaderHeight = h0 + 5;
  m.DaysOfWeekHeight = m.RowHeight + 1;
  m.ButtonWidth =
      std::max(canvas->TextWidth(FTodayButton->Caption()), canvas->TextWidth(FClearButton->Caption())) + m.ColWidth;
  m.ButtonGap = GetButtonGap();
  const Integer wgHeight = MulDiv(canvas->TextHeight("Wg"), 20, 13);
  m.ButtonHeight = wgHeight + 1;
  m.ButtonsAreaHeight = MulDiv(Font()->Size(), 3, 4) + wgHeight + m.ButtonGap;
  // The order matters from here on: the size needs the metrics above, PlaceButtons needs the new
  // client height and TotalWidth, and the rectangles need the final width.
  TSize size = CalculateSize();
  SetBounds(Left(), Top(), size.cx, size.cy);
  PlaceButtons();
  const Integer a = FFlat ? 0 : 1;
  const Integer width = Width();
  FLeftArrowRect = TRect{a, a, m.ColWidth + a - 2, m.HeaderHeight - 1};
  FRightArrowRect = TRect{width - a - m.ColWidth + 2, a, width - a, m.HeaderHeight - 1};
  FCaptionRect = TRect{FLeftArrowRect.right, 0, FRightArrowRect.left, m.HeaderHeight};
  FHeaderRect = TRect{0, 0, width, m.HeaderHeight};
  // The days area starts one pixel below the header. In the flat style Paint draws its separating
  // line in that gap.
  FDaysRect = TRect{0, FCaptionRect.bottom + 1, width, FCaptionRect.bottom + 1 + m.DaysOfWeekHeight + 6 * m.RowHeight + 1};
  Invalidate();
}

void TcxCustomCalendar::PlaceButtons() {
  const bool todayVisible = FDateButtons.Contains(btnToday);
  const bool clearVisible = FDateButtons.Contains(btnClear);
  FTodayButton->SetVisible(todayVisible);
  FClearButton->SetVisible(clearVisible);
  const Metrics& m = FMetrics;
  const Integer top = ClientHeight() + m.ButtonGap - m.ButtonsAreaHeight;
  const Integer free = m.TotalWidth - m.ButtonWidth;
  // The spare width is split evenly: into three gaps with both buttons, into two with one, which
  // centres it. With a total of 150 and buttons of 45, both leave 60, so they start at 20 and 85;
  // a single one starts at 52.
  Integer todayLeft = (free - m.ButtonWidth * (clearVisible ? 1 : 0)) / (2 + (clearVisible ? 1 : 0));
  Integer clearLeft = m.TotalWidth - m.ButtonWidth - (free - m.ButtonWidth * (todayVisible ? 1 : 0)) / (2 + (todayVisible ? 1 : 0));
  FTodayButton->SetBounds(todayLeft, top, m.ButtonWidth + 1, m.ButtonHeight);
  FClearButton->SetBounds(clearLeft, top, m.ButtonWidth + 1, m.ButtonHeight);
}

// Column and row count from 0, and row 0 lies below the weekday band. Painting uses this and
// GetDateAtPoint repeats the same origin, so the two must change together.
TRect TcxCustomCalendar::CellRect(Integer AColumn, Integer ARow) const {
  const Metrics& m = FMetrics;
  Integer left = FDaysRect.left + m.SideIndent + AColumn * m.ColWidth;
  Integer top = FDaysRect.top + m.DaysOfWeekHeight + ARow * m.RowHeight;
  return TRect{left, top, left + m.ColWidth, top + m.RowHeight};
}

// Returns cxCalendarNullDate for a point that is on no day; MouseDown then goes on to test the
// header. With the sizes worked out in CalculateSize the cells begin at 12, 35, so the point 50,
// 60 falls in column 2 of row 1, nine days after the first cell.
TDateTime TcxCustomCalendar::GetDateAtPoint(const TPoint& P) {
  const Metrics& m = FMetrics;
  if (P.x < 0 || P.y < 0 || P.x >= ClientWidth() || P.y >= ClientHeight()) return cxCalendarNullDate;
  // Before the first layout the metrics are zero and the divisions below would fail.
  if (m.ColWidth <= 0 || m.RowHeight <= 0) return cxCalendarNullDate;
  Integer left = FDaysRect.left + m.SideIndent;
  Integer top = FDaysRect.top + m.DaysOfWeekHeight;
  if (P.x < left || P.x >= left + 7 * m.ColWidth || P.y < top || P.y >= top + 6 * m.RowHeight)
    return cxCalendarNullDate;
  Integer column = (P.x - left) / m.ColWidth;
  Integer row = (P.y - top) / m.RowHeight;
  const TDateTime date = GetGridFirstDate() + 7 * row + column;
  // The cells beyond the first or the last day of the range are empty.
  return inDateRange(date) ? date : cxCalendarNullDate;
}

bool TcxCustomCalendar::captionHit(const TPoint& P) const {
  const Integer a = FFlat ? 0 : 1;
  TRect r = FCaptionRect;
  r.top += a;
  r.bottom -= 1;
  return P.x >= r.left && P.x < r.right && P.y >= r.top && P.y < r.bottom;
}

bool TcxCustomCalendar::CanResize(Integer& NewWidth, Integer& NewHeight) {
  // Once a layout exists, any requested size is replaced by the computed one, so the control can't
  // be stretched. Before that the request passes through.
  if (FMetrics.ColWidth > 0) {
    TSize size = CalculateSize();
    NewWidth = size.cx;
    NewHeight = size.cy;
  }
  return TcxControl::CanResize(NewWidth, NewHeight);
}

void TcxCustomCalendar::CreateWnd() {
  TcxControl::CreateWnd();
  FTodayButton->SetParent(this);
  FClearButton->SetParent(this);
  CalculateLayout();
}

void TcxCustomCalendar::FontChanged() {
  TcxControl::FontChanged();
  CalculateLayout();
}

// --- Dates.

void TcxCustomCalendar::SetMonthStart(TDateTime ADate) {
  // Any day of the wanted month will do, as only its first day is kept. The selection is left
  // alone, even if it is no longer on the page.
  ADate = std::clamp(ADate, firstDay, lastDay);
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  TDateTime start = EncodeDate(y, m, 1);
  if (start == FMonthStart) return;
  FMonthStart = start;
  Invalidate();
}

void TcxCustomCalendar::SetSelectedDate(TDateTime ADate) {
  // A step beyond the first or the last day of the range stops there.
  if (ADate != cxCalendarNullDate) ADate = std::clamp(ADate, firstDay, lastDay);
  // The null date is a legal value meaning that nothing is selected; it is stored without a clamp
  // and leaves the page where it is.
  if (ADate == FSelectedDate) return;
  FSelectedDate = ADate;
  if (ADate != cxCalendarNullDate) {
    // A date just before the page shows the page of the month before its own, which holds
    // it among its trailing days; a date after the page shows its own month.
    if (ADate < GetGridFirstDate()) SetMonthStart(shiftMonths(ADate, -1));
    // The grid is read afresh here, as the line above may have moved it. With weeks from Monday
    // and April 2024 shown, 24 March first turns to February, whose page ends on 10 March, and
    // this test then turns to March.
    if (ADate > GetGridLastDate()) SetMonthStart(ADate);
  }
  Invalidate();
}

// AKind is 0 for the previous month, 1 for the next, 2 for the previous year and 3 for the next;
// other values are ignored. A step that would leave the years 1 to 9999 does nothing.
void TcxCustomCalendar::ScrollMonth(Integer AKind) {
  Word y, m, d;
  DecodeDate(FMonthStart, y, m, d);
  Integer year = y, month = m;
  switch (AKind) {
    case 0:
      if (--month < 1) {
        month = 12;
        --year;
      }
      break;
    case 1:
      if (++month > 12) {
        month = 1;
        ++year;
      }
      break;
    case 2:
      --year;
      break;
    case 3:
      ++year;
      break;
    default:
      return;
  }
  if (year < 1 || year > 9999) return;
  SetMonthStart(EncodeDate(static_cast<Word>(year), static_cast<Word>(month), 1));
}

void TcxCustomCalendar::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  CalculateLayout();
  Invalidate();
}

// The button area counts towards the control's height, so a change of the set needs a full layout
// and not just a repaint.
void TcxCustomCalendar::SetDateButtons(TDateButtons Value) {
  if (FDateButtons == Value) return;
  FDateButtons = Value;
  CalculateLayout();
}

void TcxCustomCalendar::DateChosen() {
  if (FOnDateChosen) FOnDateChosen(this);
}

// Stops both timers and closes the month list, which also applies the month highlighted there.
// TcxPopupCalendar extends this with the event that tells its user to hide the popup.
void TcxCustomCalendar::HidePopup() {
  FTimer->SetEnabled(false);
  if (FMonthList) {
    FMonthList->Timer()->SetEnabled(false);
    if (FMonthList->IsOpen()) FMonthList->CloseList();
  }
}

// Any sender but the today button counts as the clear button and selects the null date. The choice
// is reported before the popup hides, the reverse of the order in MouseUp and on Enter.
void TcxCustomCalendar::buttonClick(TObject* Sender) {
  if (Sender == FTodayButton)
    SetSelectedDate(cxDatePart(Date()));
  else
    SetSelectedDate(cxCalendarNullDate);
  DateChosen();
  HidePopup();
}

void TcxCustomCalendar::timerTick(TObject*) {
  // The pointer is polled at each tick, so scrolling pauses while it is off the arrows and goes on
  // when it returns to either one, in that arrow's direction. The timer itself runs until MouseUp
  // or HidePopup.
  TPoint p = ScreenToClient(Mouse->CursorPos());
  auto inside = [&](const TRect& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
  if (inside(FLeftArrowRect))
    ScrollMonth(0);
  else if (inside(FRightArrowRect))
    ScrollMonth(1);
}

void TcxCustomCalendar::invalidateArea(const TRect& R) {
  if (HandleAllocated()) ::InvalidateRect(WindowHandle(), &R, FALSE);
}

void TcxCustomCalendar::setHotPart(Integer Value) {
  if (FHotPart == Value) return;
  FHotPart = Value;
  invalidateArea(FCaptionRect);
}

// --- Input.

void TcxCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
  // With nothing selected, the keys move from today.
  TDateTime base = FSelectedDate == cxCalendarNullDate ? cxDatePart(Date()) : FSelectedDate;
  const bool ctrlOnly = Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt);
  Word y, m, d;
  DecodeDate(base, y, m, d);
  switch (Key) {
    case VK_PRIOR:
      SetSelectedDate(shiftMonths(base, -1));
      break;
    case VK_NEXT:
      SetSelectedDate(shiftMonths(base, 1));
      break;
    case VK_LEFT:
      SetSelectedDate(base - 1);
      break;
    case VK_RIGHT:
      SetSelectedDate(base + 1);
      break;
    case VK_UP:
      // Alt with Up or Down must not move the date, as TcxPopupCalendar uses that combination to
      // close.
      if (!Shift.Contains(ssAlt)) SetSelectedDate(base - 7);
      break;
    case VK_DOWN:
      if (!Shift.Contains(ssAlt)) SetSelectedDate(base + 7);
      break;
    case VK_HOME:
      // Ctrl alone goes to the first day of the month, otherwise to the first day of the week. For
      // the 17th in column 2 that is 16 days back or 2 days back; End works the same way forwards.
      SetSelectedDate(ctrlOnly ? base - (d - 1) : base - ColumnOf(base));
      break;
    case VK_END:
      SetSelectedDate(ctrlOnly ? base + (daysInMonth(y, m) - d) : base + (6 - ColumnOf(base)));
      break;
    default:
      break;
  }
  TcxControl::KeyDown(Key, Shift);
}

void TcxCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Remembered for MouseUp: the first click of a double click has already reported the date, so
  // the release of the second must not report it again.
  FDoubleClickDown = Shift.Contains(ssDouble);
  TPoint p{X, Y};
  auto inside = [&](const TRect& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
  TDateTime date = GetDateAtPoint(p);
  if (date != cxCalendarNullDate) {
    // A date taken from a cell is within the grid, so this can't turn the page and the cells stay
    // put between press and release.
    SetSelectedDate(date);
  } else if (inside(FLeftArrowRect) || inside(FRightArrowRect)) {
    ScrollMonth(inside(FLeftArrowRect) ? 0 : 1);
    FTimer->SetEnabled(true);
  } else if (captionHit(p) && FMonthList) {
    FMonthList->ShowList();
  }
}

void TcxCustomCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  setHotPart(captionHit(TPoint{X, Y}) ? kCaptionHot : kNoHotPart);
  if (HandleAllocated()) cxBeginMouseTracking(this, GetClientRect(), this);
  // A running timer means that the press began on an arrow, so dragging from there over the days
  // must not select.
  if (FTimer->Enabled()) return;
  if (!Shift.Contains(ssLeft)) return;
  TDateTime date = GetDateAtPoint(TPoint{X, Y});
  if (date != cxCalendarNullDate && date != FSelectedDate) {
    // The field is set directly because a date under the pointer is on the page already; the range
    // and page checks of SetSelectedDate aren't needed, and repainting the days is enough.
    FSelectedDate = date;
    invalidateArea(FDaysRect);
  }
}

void TcxCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  // This release ends a press on an arrow. It stops the scrolling and neither chooses a date nor
  // hides the popup.
  if (FTimer->Enabled()) {
    FTimer->SetEnabled(false);
    return;
  }
  TPoint p{X, Y};
  if (captionHit(p)) return;
  if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) return;
  // A release on a blank spot inside the control still hides the popup, but just one on a day
  // reports a date. A release on the caption or outside the control has returned above and does
  // neither.
  HidePopup();
  if (!FDoubleClickDown && GetDateAtPoint(p) != cxCalendarNullDate) DateChosen();
}

bool TcxCustomCalendar::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // The base class has first claim on the wheel. After that it works only over the caption, one
  // month for each call whatever the size of the delta, with a positive delta going back.
  if (TcxControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  if (!captionHit(ScreenToClient(MousePos))) return false;
  ScrollMonth(WheelDelta > 0 ? 0 : 1);
  return true;
}

void TcxCustomCalendar::MouseLeave(TControl* AControl) {
  TcxControl::MouseLeave(AControl);
  MouseLeave();
}

// Ends the tracking that MouseMove starts again on each move, and clears the caption highlight,
// which would otherwise stay once the moves stop arriving.
void TcxCustomCalendar::MouseLeave() {
  cxEndMouseTracking(this);
  setHotPart(kNoHotPart);
}

// --- Painting.

void TcxCustomCalendar::paintCell(TcxCanvas* ACanvas, TDateTime ADate, const TRect& ARect) {
  const TDateTime today = cxDatePart(Date());
  // With no selection, today is drawn as if selected, matching the day from which KeyDown starts.
  const bool selected = ADate == FSelectedDate || (FSelectedDate == cxCalendarNullDate && ADate == today);
  TRect r = ARect;
  if (ADate == today) {
    ACanvas->DrawFrame(r, kTodayFrameColor);
    // Shrinks the area to be filled, so that the background below doesn't cover the frame just
    // drawn.
    r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  TColor textColor = clWindowText;
  if (selected) textColor = clHighlightText;
  else if (ADate < FMonthStart || ADate > GetLastDateOfMonth()) textColor = clGrayText;
  ACanvas->SetBrushColor(selected ? clHighlight : Color());
  ACanvas->FillRectangle(r);
  Word y, m, d;
  DecodeDate(ADate, y, m, d);
  ACanvas->Font()->SetColor(textColor);
  // The right edge comes from the whole cell and not from the shrunken one, so today's number
  // lines up with the others and with the weekday letters, which use the same inset of 3.
  TRect textRect{r.left, r.top, ARect.right - 3, r.bottom};
  ACanvas->DrawFormattedText(IntToStr(d), textRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void TcxCustomCalendar::Paint() {
  TcxCanvas* canvas = GetCanvas();
  canvas->SetFont(Font());
  const Metrics& m = FMetrics;
  const Integer width = ClientWidth();
  const Integer height = ClientHeight();
  // Everything but the header and the button area in the control's colour.
  canvas->SetBrushColor(Color());
  canvas->FillRectangle(TRect{0, FHeaderRect.bottom, width, height - (anyButtonVisible() ? m.ButtonsAreaHeight : 0)});
  if (anyButtonVisible()) {
    canvas->FillRectangle(TRect{0, height - m.ButtonsAreaHeight, width, height});
  }

  // Header.
  canvas->SetBrushColor(clBtnFace);
  canvas->FillRectangle(FHeaderRect);
  TcxCustomLookAndFeelPainter* painter = TcxUltraFlatLookAndFeelPainter::Instance();
  painter->DrawArrowButton(canvas, FLeftArrowRect, cxbsNormal, adLeft);
  painter->DrawArrowButton(canvas, FRightArrowRect, cxbsNormal, adRight);
  Word y, mo, d;
  DecodeDate(FMonthStart, y, mo, d);
  canvas->Font()->SetColor(FHotPart == kCaptionHot ? cxGetLinkColor() : clBtnText);
  canvas->SetBrushColor(clBtnFace);
  canvas->DrawFormattedText(LongMonthNames[mo - 1] + " " + IntToStr(y), FCaptionRect,
                            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (FFlat) {
    canvas->SetBrushColor(clBtnText);
    canvas->FillRectangle(TRect{0, FHeaderRect.bottom, width, FHeaderRect.bottom + 1});
  } else {
    canvas->Draw3DEdge(FHeaderRect, false, false);
  }

  // Weekday letters.
  const Integer first = cxFirstWeekDay();
  const bool lastLetterScript = cxCalendarUsesLastLetter(Font()->Charset());
  canvas->SetBrushColor(Color());
  canvas->Font()->SetColor(clWindowText);
  for (Integer c = 0; c < 7; ++c) {
    // ShortDayNames starts with Sunday at 0, so the first weekday is an offset into it. With weeks
    // from Monday, column 6 reads (1 + 6) % 7 = 0, Sunday.
    std::string name = ShortDayNames[(first + c) % 7];
    std::string letter;
    if (!name.empty()) letter = lastLetterScript ? name.substr(name.size() - 1) : name.substr(0, 1);
    TRect cell = CellRect(c, 0);
    TRect r{cell.left, FDaysRect.top, cell.right - 3, FDaysRect.top + m.RowHeight};
    canvas->DrawFormattedText(letter, r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  // The dark and the light line fill the last two pixel rows of the weekday band, directly above
  // the first row of cells.
  const Integer lineY = FDaysRect.top + m.DaysOfWeekHeight - 2;
  canvas->SetBrushColor(clBtnShadow);
  canvas->FillRectangle(TRect{8, lineY, width - 8, lineY + 1});
  canvas->SetBrushColor(clWindow);
  canvas->FillRectangle(TRect{8, lineY + 1, width - 8, lineY + 2});
  if (anyButtonVisible()) {
    canvas->SetBrushColor(clBtnShadow);
    Integer top = height - m.ButtonsAreaHeight;
    canvas->FillRectangle(TRect{8, top, width - 8, top + 1});
  }

  // Days.
  const TDateTime firstDate = GetGridFirstDate();
  for (Integer r = 0; r < 6; ++r)
    for (Integer c = 0; c < 7; ++c) {
      const TDateTime date = firstDate + 7 * r + c;
      // At the ends of the range some cells have no valid date. They are only filled, and
      // paintCell is never asked to decode such a date.
      if (inDateRange(date)) {
        paintCell(canvas, date, CellRect(c, r));
      } else {
        canvas->SetBrushColor(Color());
        canvas->FillRectangle(CellRect(c, r));
      }
    }

  // Drawn last, so that the fills above don't paint over the edge.
  if (!FFlat) canvas->Draw3DEdge(GetClientRect(), false, false);
}

// ---------------------------------------------------------------------------------------
// TMonthListBox.

TMonthListBox::TMonthListBox(TWinControl* AOwnerControl) : TcxCustomPopupWindow(AOwnerControl) {
  controlStyle_ = TControlStyle{csCaptureMouse, csOpaque};
  SetFrameStyle(pfsRaised);
  // The calendar keeps the keyboard while the list is open, which is why TcxPopupCalendar::KeyDown
  // asks whether it is.
  SetTakesFocus(false);
  SetTopmostWithOwner(true);
  SetAnchorParent(AOwnerControl);
  FTimer = new TTimer(nullptr);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(200);
  FTimer->SetOnTimer(TNotifyEvent(this, &TMonthListBox::timerTick));
}

TMonthListBox::~TMonthListBox() {
  FTimer->SetEnabled(false);
  delete FTimer;
}

// Null if the owner is not a calendar; the callers test for that.
TcxCustomCalendar* TMonthListBox::calendar() const { return dynamic_cast<TcxCustomCalendar*>(OwnerControl()); }

void TMonthListBox::CreateParams(TCreateParams& Params) {
  TcxCustomPopupWindow::CreateParams(Params);
  // Lets Windows save the screen area under this short-lived window and restore it on closing,
  // instead of having the windows below repaint.
  Params.WindowClass.style |= CS_SAVEBITS;
}

TDateTime TMonthListBox::RowMonth(Integer ARow) const { return shiftMonths(FTopMonth, ARow); }

void TMonthListBox::CalculateSize() {
  TcxCustomCalendar* owner = calendar();
  if (!owner) return;
  SetWidth(6 * owner->Layout().ColWidth + 2);
  SetHeight(7 * FRowHeight + 2);
}

void TMonthListBox::CalculatePosition(TPoint& P) {
  TcxCustomCalendar* owner = calendar();
  if (!owner) return;
  TRect caption = owner->CaptionRect();
  TPoint centre = owner->ClientToScreen(TPoint{(caption.left + caption.right) / 2, (caption.top + caption.bottom) / 2});
  // Centres the list on the caption. As ShowList puts the current month in row 3, the middle of
  // seven, that month opens right over its own title.
  P = TPoint{centre.x - Width() / 2, centre.y - Height() / 2};
  FOrigin = P;
}

void TMonthListBox::ShowList() {
  TcxCustomCalendar* owner = calendar();
  if (!owner || IsOpen()) return;
  Font()->Assign(owner->Font());
  // The row height must be known before OpenPopup, since CalculateSize builds the window's height
  // from it.
  FRowHeight = owner->Layout().HeaderHeight - 2;
  FTopMonth = shiftMonths(owner->MonthStart(), -3);
  FSelectedRow = 3;
  OpenPopup(nullptr);
  // The button is still down from the press on the caption. Taking the capture sends the following
  // moves and the release to the list, so one drag opens it, picks a month and closes it.
  if (HandleAllocated()) SetCapture(WindowHandle());
}

void TMonthListBox::CloseList() {
  FTimer->SetEnabled(false);
  if (HandleAllocated() && GetCapture() == WindowHandle()) ReleaseCapture();
  // The row is read before the window closes and applied afterwards. It is -1 while the pointer is
  // above or below the rows, and the calendar then keeps its month.
  Integer row = FSelectedRow;
  if (IsOpen()) CloseUp(false);
  TcxCustomCalendar* owner = calendar();
  if (owner && row >= 0) owner->SetMonthStart(RowMonth(row));
}

void TMonthListBox::setSelectedRow(Integer Value) {
  if (FSelectedRow == Value) return;
  FSelectedRow = Value;
  Invalidate();
}

void TMonthListBox::Paint() {
  TcxCustomPopupWindow::Paint();
  TcxCanvas* canvas = cxCanvas();
  canvas->SetFont(Font());
  const Integer left = GetClientOffset(0), top = GetClientOffset(1);
  const Integer right = Width() - GetClientOffset(2);
  for (Integer i = 0; i < 7; ++i) {
    TRect r{left, top + i * FRowHeight, right, top + (i + 1) * FRowHeight};
    const bool selected = i == FSelectedRow;
    canvas->SetBrushColor(selected ? clWindowText : clWindow);
    canvas->FillRectangle(r);
    canvas->Font()->SetColor(selected ? clWindow : clWindowText);
    Word y, m, d;
    DecodeDate(RowMonth(i), y, m, d);
    canvas->DrawFormattedText(LongMonthNames[m - 1] + " " + IntToStr(y), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TMonthListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  if (FRowHeight <= 0) return;
  const Integer top = GetClientOffset(1);
  const Integer bottom = Height() - GetClientOffset(3);
  // Only the vertical position counts, so a pointer to the left or right of the list still picks
  // the row at its height.
  if (Y >= top && Y < bottom) {
    FTimer->SetEnabled(false);
    setSelectedRow((Y - top) / FRowHeight);
    return;
  }
  setSelectedRow(-1);
  // The distance beyond the edge in whole rows; the first pixel out counts as 0.
  Integer distance;
  if (Y < top) {
    FScrollDirection = -1;
    distance = (top - 1 - Y) / FRowHeight;
  } else {
    FScrollDirection = 1;
    distance = (Y - bottom) / FRowHeight;
  }
  static const Integer intervals[] = {500, 250, 100, 50};
  // The further out the pointer, the faster the list scrolls. With rows 16 high, 1 to 16 pixels
  // beyond the edge wait 500 ms, 17 to 32 wait 250, and from 49 on the wait stays at 50.
  Integer interval = intervals[std::min<Integer>(distance, 3)];
  if (FTimer->Interval() != static_cast<Cardinal>(interval)) FTimer->SetInterval(interval);
  FTimer->SetEnabled(true);
}

void TMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  CloseList();
}

void TMonthListBox::timerTick(TObject*) {
  TDateTime next = shiftMonths(FTopMonth, FScrollDirection);
  // At either end of the range shiftMonths returns its argument, so the list stops there without
  // repainting.
  if (next == FTopMonth) return;
  FTopMonth = next;
  Invalidate();
}

// ---------------------------------------------------------------------------------------
// TcxPopupCalendar.

void TcxPopupCalendar::HidePopup() {
  TcxCustomCalendar::HidePopup();
  if (FOnHidePopup) FOnHidePopup(this);
}

void TcxPopupCalendar::KeyDown(Word& Key, TShiftState Shift) {
  TcxCustomCalendar::KeyDown(Key, Shift);
  const bool alt = Shift.Contains(ssAlt);
  switch (Key) {
    case VK_RETURN:
      // While the month list is open, Enter neither hides the popup nor reports a date.
      if (MonthList() && MonthList()->IsOpen()) break;
      HidePopup();
      DateChosen();
      break;
    case VK_ESCAPE:
      // Hides without calling DateChosen, so no choice is reported.
      HidePopup();
      break;
    case VK_UP:
    case VK_DOWN:
      if (alt) HidePopup();
      break;
    case VK_F4:
      // Alt+F4 is left out, as it is the system's key for closing a window.
      if (!alt) HidePopup();
      break;
    default:
      break;
  }
}

void TcxPopupCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomCalendar::MouseMove(Shift, X, Y);
  // Dragging off the calendar with the button down puts the selection back to FEditDate; dragging
  // back in selects again through the inherited method. A press that began on an arrow is not a
  // date drag and is skipped.
  if (!Shift.Contains(ssLeft) || ScrollTimer()->Enabled()) return;
  if (X >= 0 && Y >= 0 && X < ClientWidth() && Y < ClientHeight()) return;
  if (SelectedDate() != FEditDate) {
    SetSelectedDate(FEditDate);
    Invalidate();
  }
}

RTL_IMPLEMENT_CLASS(TcxPopupCalendar)
RTL_IMPLEMENT_CLASS(TMonthListBox)
RTL_IMPLEMENT_CLASS(TcxCustomCalendar)
