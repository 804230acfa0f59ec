// The calendar: its layout from the font's measures, the first cell of each page, the page
// that a chosen date brings, month scrolling and its limits, choices by real clicks, keys
// and the wheel, the two push buttons, and the painting in the flat and raised looks.
#include <string>
#include <vector>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/editors/dates/cxCalendar.h"
#include "cx/foundation/dxThemeManager.h"
#include "platform/gui/Themes.h"
#include "cx/foundation/cxDataUtils.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

class DateChosenLog : public TObject {
public:
  Integer Count = 0;
  void Chosen(TObject*) { ++Count; }
};

std::string dateText(TDateTime D) {
  if (D == cxCalendarNullDate) return "null";
  Word y, m, d;
  DecodeDate(D, y, m, d);
  return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
}

class CalendarTest : public GuiTest {
protected:
  void TearDown() override {
    if (ThemeServices()->ThemesEnabled()) SwitchTestVisualStyle(false);
    GuiTest::TearDown();
  }
  void SetUp() override {
    GuiTest::SetUp();
    // The pages below are worked out with Sunday as the first day of the week.
    ASSERT_EQ(cxFirstWeekDay(), 0);
  }
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, 480, 320);
    form->SetColor(clBtnFace);
    return form;
  }
  TcxCustomCalendar* newCalendar(TForm* Form, Integer X = 10, Integer Y = 10) {
    auto* calendar = New<TcxCustomCalendar>(Form);
    calendar->SetParent(Form);
    calendar->SetLeft(X);
    calendar->SetTop(Y);
    calendar->HandleNeeded();
    return calendar;
  }
  // The centre of the cell that shows ADate on the current page.
  static TPoint cellOf(TcxCustomCalendar* C, TDateTime ADate) {
    Integer offset = static_cast<Integer>(ADate - C->GetGridFirstDate());
    return guitest::centreOf(C->CellRect(offset % 7, offset / 7));
  }
};

}  // namespace

TEST_F(CalendarTest, LayoutFollowsTheFontMeasures) {
  TForm* form = newForm();
  TcxCustomCalendar* calendar = newCalendar(form);
  TBitmap probe;
  probe.Canvas()->SetFont(calendar->Font());
  const Integer w0 = probe.Canvas()->TextWidth("0");
  const Integer h0 = probe.Canvas()->TextHeight("0");
  const Integer wg = MulDiv(probe.Canvas()->TextHeight("Wg"), 20, 13);
  const Integer size = calendar->Font()->Size();
  const Integer captions = std::max(probe.Canvas()->TextWidth("Hoje"), probe.Canvas()->TextWidth("Limpar"));
  const auto& m = calendar->Layout();
  EXPECT_EQ(m.ColWidth, 3 * w0);
  EXPECT_EQ(m.SideIndent, 2 * w0);
  EXPECT_EQ(m.RowHeight, h0 + 2);
  EXPECT_EQ(m.HeaderHeight, h0 + 5);
  EXPECT_EQ(m.DaysOfWeekHeight, h0 + 3);
  EXPECT_EQ(m.ButtonWidth, captions + 3 * w0);
  EXPECT_EQ(m.ButtonGap, size / 2);
  EXPECT_EQ(m.ButtonHeight, wg + 1);
  EXPECT_EQ(m.ButtonsAreaHeight, MulDiv(size, 3, 4) + wg + size / 2);
  // 7 columns of 3 digits and two indents of 2: 25 digit widths.
  EXPECT_EQ(calendar->Width(), 25 * w0);
  const Integer plainHeight = (h0 + 5) + 6 * (h0 + 2) + (h0 + 3) + 1 + 1;
  EXPECT_EQ(calendar->Height(), plainHeight + m.ButtonsAreaHeight);
  // Asking for another size keeps the computed one.
  calendar->SetBounds(10, 10, 300, 300);
  EXPECT_EQ(calendar->Width(), 25 * w0);
  EXPECT_EQ(calendar->Height(), plainHeight + m.ButtonsAreaHeight);

  // The flat header: arrows from the corners, the caption between them.
  EXPECT_EQ(rectText(calendar->LeftArrowRect()), rectText(TRect{0, 0, 3 * w0 - 2, h0 + 4}));
  EXPECT_EQ(rectText(calendar->RightArrowRect()), rectText(TRect{25 * w0 - 3 * w0 + 2, 0, 25 * w0, h0 + 4}));
  EXPECT_EQ(rectText(calendar->CaptionRect()), rectText(TRect{3 * w0 - 2, 0, 22 * w0 + 2, h0 + 5}));
  // Day cells: below the header line and the weekday row, after the side indent.
  EXPECT_EQ(rectText(calendar->CellRect(0, 0)), rectText(TRect{2 * w0, h0 + 6 + h0 + 3, 5 * w0, 2 * h0 + 9 + h0 + 2}));
  EXPECT_EQ(calendar->CellRect(6, 5).left, 2 * w0 + 18 * w0);
  EXPECT_EQ(calendar->CellRect(6, 5).top, 2 * h0 + 9 + 5 * (h0 + 2));
  // A raised frame insets the header parts by one.
  calendar->SetFlat(false);
  EXPECT_EQ(rectText(calendar->LeftArrowRect()), rectText(TRect{1, 1, 3 * w0 - 1, h0 + 4}));
  EXPECT_EQ(calendar->RightArrowRect().right, 25 * w0 - 1);

  // Two buttons split the free width into three equal gaps; one is centred; none makes the
  // calendar shorter by the button area.
  const Integer total = 25 * w0, bw = m.ButtonWidth;
  const Integer gap = (total - 2 * bw) / 3;
  EXPECT_EQ(calendar->TodayButton()->Left(), gap);
  EXPECT_EQ(calendar->ClearButton()->Left(), total - bw - gap);
  EXPECT_EQ(calendar->TodayButton()->Top(), calendar->ClientHeight() + m.ButtonGap - m.ButtonsAreaHeight);
  EXPECT_EQ(calendar->TodayButton()->Width(), bw + 1);
  calendar->SetDateButtons(TDateButtons{btnToday});
  EXPECT_FALSE(calendar->ClearButton()->Visible());
  EXPECT_EQ(calendar->TodayButton()->Left(), (total - bw) / 2);
  calendar->SetDateButtons(TDateButtons{});
  EXPECT_FALSE(calendar->TodayButton()->Visible());
  EXPECT_EQ(calendar->Height(), plainHeight);
}

TEST_F(CalendarTest, PagesStartWithDaysOfThePreviousMonth) {
  TForm* form = newForm();
  TcxCustomCalendar* calendar = newCalendar(form);
  struct Case {
    TDateTime Month;
    TDateTime FirstCell;
  } const cases[] = {
      // 1 March 2021 is a Monday: one day of February shows.
      {EncodeDate(2021, 3, 1), EncodeDate(2021, 2, 28)},
      // 1 August 2021 is a Sunday (column 0): the whole week before shows.
      {EncodeDate(2021, 8, 17), EncodeDate(2021, 7, 25)},
      // 1 January 2021 is a Friday.
      {EncodeDate(2021, 1, 31), EncodeDate(2020, 12, 27)},
      // 1 February 2024 is a Thursday, in a leap year.
      {EncodeDate(2024, 2, 29), EncodeDate(2024, 1, 28)},
  };
  for (const Case& c : cases) {
    calendar->SetMonthStart(c.Month);
    EXPECT_EQ(dateText(calendar->GetGridFirstDate()), dateText(c.FirstCell)) << dateText(c.Month);
    EXPECT_EQ(dateText(calendar->GetGridLastDate()), dateText(c.FirstCell + 41)) << dateText(c.Month);
    EXPECT_EQ(dateText(calendar->GetDateAtPoint(guitest::centreOf(calendar->CellRect(0, 0)))), dateText(c.FirstCell));
    EXPECT_EQ(dateText(calendar->GetDateAtPoint(guitest::centreOf(calendar->CellRect(3, 2)))), dateText(c.FirstCell + 17));
  }
  EXPECT_EQ(calendar->GetDateAtPoint(guitest::centreOf(calendar->CaptionRect())), cxCalendarNullDate);
  EXPECT_EQ(calendar->GetDateAtPoint(TPoint{1, calendar->CellRect(0, 2).top + 2}), cxCalendarNullDate);
  EXPECT_EQ(calendar->GetDateAtPoint(TPoint{-3, 40}), cxCalendarNullDate);
}

TEST_F(CalendarTest, AChosenDateBringsItsPage) {
  TForm* form = newForm();
  TcxCustomCalendar* calendar = newCalendar(form);
  struct Case {
    const char* Name;
    TDateTime Page;
    TDateTime Chosen;
    TDateTime ExpectedMonth;
  } const cases[] = {
      {"on the page", EncodeDate(2021, 3, 1), EncodeDate(2021, 3, 20), EncodeDate(2021, 3, 1)},
      {"leading days stay", EncodeDate(2021, 3, 1), EncodeDate(2021, 2, 28), EncodeDate(2021, 3, 1)},
      {"the month before holds it", EncodeDate(2021, 3, 1), EncodeDate(2021, 2, 3), EncodeDate(2021, 1, 1)},
      {"its own month", EncodeDate(2021, 3, 1), EncodeDate(2021, 2, 27), EncodeDate(2021, 2, 1)},
      {"after the page", EncodeDate(2021, 3, 1), EncodeDate(2021, 6, 9), EncodeDate(2021, 6, 1)},
      {"trailing days stay", EncodeDate(2021, 3, 1), EncodeDate(2021, 4, 10), EncodeDate(2021, 3, 1)},
  };
  for (const Case& c : cases) {
    calendar->SetSelectedDate(cxCalendarNullDate);
    calendar->SetMonthStart(c.Page);
    calendar->SetSelectedDate(c.Chosen);
    EXPECT_EQ(dateText(calendar->SelectedDate()), dateText(c.Chosen)) << c.Name;
    EXPECT_EQ(dateText(calendar->MonthStart()), dateText(c.ExpectedMonth)) << c.Name;
  }
}

TEST_F(CalendarTest, ScrollingStopsAtTheFirstAndLastYears) {
  TForm* form = newForm();
  TcxCustomCalendar* calendar = newCalendar(form);
  struct Case {
    TDateTime From;
    Integer Kind;
    TDateTime Expected;
  } const cases[] = {
      {EncodeDate(2021, 1, 1), 0, EncodeDate(2020, 12, 1)}, {EncodeDate(2021, 12, 1), 1, EncodeDate(2022, 1, 1)},
      {EncodeDate(2021, 5, 1), 2, EncodeDate(2020, 5, 1)},  {EncodeDate(2021, 5, 1), 3, EncodeDate(2022, 5, 1)},
      {EncodeDate(1, 1, 1), 0, EncodeDate(1, 1, 1)},        {EncodeDate(1, 6, 1), 2, EncodeDate(1, 6, 1)},
      {EncodeDate(9999, 12, 1), 1, EncodeDate(9999, 12, 1)}, {EncodeDate(9999, 1, 1), 3, EncodeDate(9999, 1, 1)},
  };
  for (const Case& c : cases) {
    calendar->SetMonthStart(c.From);
    calendar->ScrollMonth(c.Kind);
    EXPECT_EQ(dateText(calendar->MonthStart()), dateText(c.Expected)) << dateText(c.From) << " kind " << c.Kind;
  }
}

TEST_F(CalendarTest, KeysMoveTheSelection) {
  TForm* form = newForm();
  TcxCustomCalendar* calendar = newCalendar(form);
  showAndActivate(form);
  calendar->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return calendar->Focused(); }));
  calendar->SetMonthStart(EncodeDate(2021, 3, 1));
  calendar->SetSelectedDate(EncodeDate(2021, 3, 3));
  struct Step {
    std::initializer_list<WORD> Modifiers;
    WORD Key;
    TDateTime Expected;
    TDateTime Month;
  } const steps[] = {
      {{}, VK_PRIOR, EncodeDate(2021, 2, 3), EncodeDate(2021, 1, 1)},
      {{}, VK_NEXT, EncodeDate(2021, 3, 3), EncodeDate(2021, 3, 1)},
      {{}, VK_RIGHT, EncodeDate(2021, 3, 4), EncodeDate(2021, 3, 1)},
      {{}, VK_DOWN, EncodeDate(2021, 3, 11), EncodeDate(2021, 3, 1)},
      {{}, VK_UP, EncodeDate(2021, 3, 4), EncodeDate(2021, 3, 1)},
      // 4 March 2021 is a Thursday: the week runs from Sunday 28 February.
      {{}, VK_HOME, EncodeDate(2021, 2, 28), EncodeDate(2021, 3, 1)},
      {{}, VK_LEFT, EncodeDate(2021, 2, 27), EncodeDate(2021, 2, 1)},
      {{}, VK_END, EncodeDate(2021, 2, 27), EncodeDate(2021, 2, 1)},
      {{VK_CONTROL}, VK_HOME, EncodeDate(2021, 2, 1), EncodeDate(2021, 2, 1)},
      {{VK_CONTROL}, VK_END, EncodeDate(2021, 2, 28), EncodeDate(2021, 2, 1)},
      // 31 January to February: the day is cut to the month's length.
      {{}, VK_PRIOR, EncodeDate(2021, 1, 28), EncodeDate(2021, 1, 1)},
  };
  for (const Step& s : steps) {
    if (s.Modifiers.size())
      pressWith(s.Modifiers, s.Key);
    else
      pressKey(s.Key);
    EXPECT_TRUE(pumpUntil([&] { return calendar->SelectedDate() == s.Expected; }))
        << "key " << s.Key << ": " << dateText(calendar->SelectedDate()) << " not " << dateText(s.Expected);
    EXPECT_EQ(dateText(calendar->MonthStart()), dateText(s.Month)) << "key " << s.Key;
  }
  // Month ends: PgDn from 31 January lands on the 28th of February.
  calendar->SetSelectedDate(EncodeDate(2021, 1, 31));
  pressKey(VK_NEXT);
  EXPECT_TRUE(pumpUntil([&] { return calendar->SelectedDate() == EncodeDate(2021, 2, 28); }));
}

TEST_F(CalendarTest, ClicksChooseDaysScrollMonthsAndUseTheButtons) {
  TForm* form = newForm();
  TcxCustomCalendar* calendar = newCalendar(form);
  DateChosenLog log;
  calendar->SetOnDateChosen(TNotifyEvent(&log, &DateChosenLog::Chosen));
  calendar->SetMonthStart(EncodeDate(2021, 3, 1));
  calendar->SetSelectedDate(EncodeDate(2021, 3, 3));
  showAndActivate(form);

  clickAt(calendar, cellOf(calendar, EncodeDate(2021, 3, 17)));
  EXPECT_TRUE(pumpUntil([&] { return calendar->SelectedDate() == EncodeDate(2021, 3, 17); }));
  EXPECT_TRUE(pumpUntil([&] { return log.Count == 1; }));
  // A grey leading day of the page is chosen too.
  clickAt(calendar, cellOf(calendar, EncodeDate(2021, 2, 28)));
  EXPECT_TRUE(pumpUntil([&] { return calendar->SelectedDate() == EncodeDate(2021, 2, 28); }));

  clickAt(calendar, guitest::centreOf(calendar->RightArrowRect()));
  EXPECT_TRUE(pumpUntil([&] { return calendar->MonthStart() == EncodeDate(2021, 4, 1); }));
  EXPECT_FALSE(calendar->ScrollTimer()->Enabled());
  clickAt(calendar, guitest::centreOf(calendar->LeftArrowRect()));
  clickAt(calendar, guitest::centreOf(calendar->LeftArrowRect()));
  EXPECT_TRUE(pumpUntil([&] { return calendar->MonthStart() == EncodeDate(2021, 2, 1); }));
  // A click on the caption chooses nothing.
  Integer before = log.Count;
  clickAt(calendar, guitest::centreOf(calendar->CaptionRect()));
  pumpFor(100);
  EXPECT_EQ(log.Count, before);
  // Nor does one on the weekday letters.
  clickAt(calendar, TPoint{calendar->CellRect(3, 0).left + 2, calendar->DaysRect().top + 2});
  pumpFor(100);
  EXPECT_EQ(log.Count, before);

  // The wheel over the caption scrolls months.
  moveMouseTo(calendar->ClientToScreen(guitest::centreOf(calendar->CaptionRect())));
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA), 0);
  EXPECT_TRUE(pumpUntil([&] { return calendar->MonthStart() == EncodeDate(2021, 3, 1); }));

  clickAt(calendar->ClearButton(), TPoint{5, 5});
  EXPECT_TRUE(pumpUntil([&] { return calendar->SelectedDate() == cxCalendarNullDate; }));
  EXPECT_EQ(log.Count, before + 1);
  clickAt(calendar->TodayButton(), TPoint{5, 5});
  EXPECT_TRUE(pumpUntil([&] { return calendar->SelectedDate() == cxDatePart(Date()); }));
  EXPECT_EQ(log.Count, before + 2);
  Word y, m, d;
  DecodeDate(Date(), y, m, d);
  EXPECT_EQ(dateText(calendar->MonthStart()), dateText(EncodeDate(y, m, 1)));
}

TEST_F(CalendarTest, HoldingAnArrowKeepsScrolling) {
  TForm* form = newForm();
  TcxCustomCalendar* calendar = newCalendar(form);
  calendar->SetMonthStart(EncodeDate(2021, 3, 1));
  showAndActivate(form);
  TPoint arrow = guitest::centreOf(calendar->RightArrowRect());
  pressAndDrag(calendar, arrow, TPoint{arrow.x, arrow.y + 1});
  // At least three ticks of 200 ms.
  EXPECT_TRUE(pumpUntil([&] { return calendar->MonthStart() >= EncodeDate(2021, 7, 1); }));
  releaseMouse();
  EXPECT_TRUE(pumpUntil([&] { return !calendar->ScrollTimer()->Enabled(); }));
  TDateTime stopped = calendar->MonthStart();
  pumpFor(500);
  EXPECT_EQ(calendar->MonthStart(), stopped);
}

TEST_F(CalendarTest, PaintsTheSelectionTodayAndBothLooks) {
  TForm* form = newForm();
  TcxCustomCalendar* flat = newCalendar(form, 10, 10);
  TcxCustomCalendar* raised = newCalendar(form, 240, 10);
  raised->SetFlat(false);
  flat->SetColor(clWindow);
  raised->SetColor(clWindow);
  // The flat one shows today unselected (no selected date: today is drawn selected), the
  // raised one a selected day of March 2021.
  flat->SetSelectedDate(cxCalendarNullDate);
  raised->SetMonthStart(EncodeDate(2021, 3, 1));
  raised->SetSelectedDate(EncodeDate(2021, 3, 17));
  showAndActivate(form);
  pumpFor(200);
  TBitmap shot;
  captureClient(form, shot);
  savePng(shot, "cx-calendar-looks");

  auto at = [&](TcxCustomCalendar* C, const TPoint& P) { return pixelOf(shot, C->Left() + P.x, C->Top() + P.y); };
  // Selected cell: highlight fill (a corner pixel away from the digits).
  TPoint selected = cellOf(raised, EncodeDate(2021, 3, 17));
  TRect selectedCell = raised->CellRect((selected.x - raised->CellRect(0, 0).left) / raised->Layout().ColWidth,
                                        (selected.y - raised->CellRect(0, 0).top) / raised->Layout().RowHeight);
  EXPECT_EQ(at(raised, TPoint{selectedCell.left + 1, selectedCell.top + 1}), rgbOfColor(clHighlight));
  // A plain day is on the window colour; the header on the button face.
  TRect plain = raised->CellRect(2, 3);
  EXPECT_EQ(at(raised, TPoint{plain.left + 1, plain.top + 1}), rgbOfColor(clWindow));
  EXPECT_EQ(at(raised, TPoint{raised->CaptionRect().left + 2, raised->CaptionRect().top + 3}), rgbOfColor(clBtnFace));
  // The caption "March 2021": dark text on the button face, most of its area face.
  for (TcxCustomCalendar* c : {flat, raised}) {
    TRect r = c->CaptionRect();
    TRect onForm{c->Left() + r.left, c->Top() + r.top + 1, c->Left() + r.right, c->Top() + r.bottom - 1};
    Integer area = (onForm.right - onForm.left) * (onForm.bottom - onForm.top);
    Integer notFace = countNot(shot, onForm, rgbOfColor(clBtnFace));
    EXPECT_GT(notFace, 20) << "caption text";
    EXPECT_LT(notFace, area / 3) << "caption background";
  }
  // The raised frame: light at the top and left, dark at the bottom and right; the flat header is underlined in
  // the button text colour across the whole width.
  EXPECT_EQ(at(raised, TPoint{0, 0}), rgbOfColor(clBtnHighlight));
  EXPECT_EQ(at(raised, TPoint{raised->Width() - 1, raised->Height() - 1}), rgbOfColor(clBtnShadow));
  EXPECT_EQ(at(raised, TPoint{raised->Width() / 2, 0}), rgbOfColor(clBtnHighlight));
  EXPECT_EQ(at(flat, TPoint{flat->Width() / 2, flat->HeaderRect().bottom}), rgbOfColor(clBtnText));
  EXPECT_EQ(at(flat, TPoint{1, flat->HeaderRect().bottom}), rgbOfColor(clBtnText));

  // Today without a selection: framed in dark red, filled with the highlight inside.
  TPoint today = cellOf(flat, cxDatePart(Date()));
  Integer offset = static_cast<Integer>(cxDatePart(Date()) - flat->GetGridFirstDate());
  TRect todayCell = flat->CellRect(offset % 7, offset / 7);
  (void)today;
  EXPECT_EQ(at(flat, TPoint{todayCell.left, todayCell.top}), 0x000080u);
  EXPECT_EQ(at(flat, TPoint{todayCell.left + 1, todayCell.top + 1}), rgbOfColor(clHighlight));
  // Digits of other months are grey: the first cell of the raised page (28 February).
  TRect grey = raised->CellRect(0, 0);
  EXPECT_GT(countNot(shot, TRect{raised->Left() + grey.left, raised->Top() + grey.top, raised->Left() + grey.right,
                                 raised->Top() + grey.bottom},
                     rgbOfColor(clWindow)),
            0);
  bool greyInk = false;
  for (Integer y = grey.top; y < grey.bottom; ++y)
    for (Integer x = grey.left; x < grey.right; ++x)
      if (at(raised, TPoint{x, y}) == rgbOfColor(clGrayText)) greyInk = true;
  EXPECT_TRUE(greyInk);
}

TEST_F(CalendarTest, TheMonthListFollowsTheHeldMouse) {
  TForm* form = newForm();
  TcxCustomCalendar* calendar = newCalendar(form, 100, 60);
  calendar->SetMonthStart(EncodeDate(2021, 5, 1));
  showAndActivate(form);
  TMonthListBox* list = calendar->MonthList();
  const TPoint caption = guitest::centreOf(calendar->CaptionRect());
  pressAndDrag(calendar, caption, TPoint{caption.x + 1, caption.y});
  ASSERT_TRUE(pumpUntil([&] { return list->IsOpen(); }));
  // Seven rows of the header height less 2, six columns wide, framed by one pixel; centred
  // on the caption; the rows run from three months before.
  const auto& m = calendar->Layout();
  EXPECT_EQ(list->RowHeight(), m.HeaderHeight - 2);
  EXPECT_EQ(list->Width(), 6 * m.ColWidth + 2);
  EXPECT_EQ(list->Height(), 7 * (m.HeaderHeight - 2) + 2);
  TPoint centre = calendar->ClientToScreen(caption);
  EXPECT_EQ(list->Left(), centre.x - list->Width() / 2);
  EXPECT_EQ(list->Top(), (calendar->ClientToScreen(TPoint{0, 0}).y + m.HeaderHeight / 2) - list->Height() / 2);
  EXPECT_EQ(dateText(list->TopMonth()), dateText(EncodeDate(2021, 2, 1)));
  EXPECT_EQ(list->SelectedRow(), 3);
  EXPECT_FALSE(list->HasFocus());

  TBitmap shot;
  captureWindow(list->Handle(), shot);
  savePng(shot, "cx-calendar-month-list");
  // The selected row is inverted: dark background at its left end.
  EXPECT_EQ(pixelOf(shot, 2, 1 + 3 * list->RowHeight() + 1), rgbOfColor(clWindowText));
  EXPECT_EQ(pixelOf(shot, 2, 1 + 1 * list->RowHeight() + 1), rgbOfColor(clWindow));

  // Inside: the row under the mouse.
  const Integer rh = list->RowHeight();
  moveMouseTo(TPoint{list->Left() + 20, list->Top() + 1 + 5 * rh + rh / 2});
  EXPECT_TRUE(pumpUntil([&] { return list->SelectedRow() == 5; }));
  EXPECT_FALSE(list->Timer()->Enabled());
  // Below the list: no row, scrolling down at a pace set by the distance.
  struct Case {
    Integer Beyond;
    Cardinal Interval;
  } const cases[] = {{1, 500}, {rh + 1, 250}, {2 * rh + 1, 100}, {3 * rh + 1, 50}, {6 * rh, 50}};
  for (const Case& c : cases) {
    moveMouseTo(TPoint{list->Left() + 20, list->Top() + list->Height() - 1 + c.Beyond});
    EXPECT_TRUE(pumpUntil([&] { return list->Timer()->Enabled() && list->Timer()->Interval() == c.Interval; }))
        << c.Beyond << " pixels below: " << list->Timer()->Interval();
    EXPECT_EQ(list->SelectedRow(), -1);
    EXPECT_EQ(list->ScrollDirection(), 1);
  }
  // Three rows below, the list runs a month every 50 ms.
  TDateTime top = list->TopMonth();
  EXPECT_TRUE(pumpUntil([&] { return list->TopMonth() >= top + 150; }));
  // Back inside and released: the row's month shows.
  moveMouseTo(TPoint{list->Left() + 20, list->Top() + 1 + rh / 2});
  ASSERT_TRUE(pumpUntil([&] { return list->SelectedRow() == 0; }));
  TDateTime chosen = list->RowMonth(0);
  releaseMouse();
  EXPECT_TRUE(pumpUntil([&] { return !list->IsOpen(); }));
  EXPECT_EQ(dateText(calendar->MonthStart()), dateText(chosen));
  EXPECT_GT(calendar->MonthStart(), EncodeDate(2021, 5, 1));

  // Released above the list: nothing selected, the month stays.
  TDateTime before = calendar->MonthStart();
  pressAndDrag(calendar, caption, TPoint{caption.x + 1, caption.y});
  ASSERT_TRUE(pumpUntil([&] { return list->IsOpen(); }));
  moveMouseTo(TPoint{list->Left() + 20, list->Top() - 2});
  EXPECT_TRUE(pumpUntil([&] { return list->SelectedRow() == -1 && list->ScrollDirection() == -1; }));
  list->Timer()->SetEnabled(false);
  releaseMouse();
  EXPECT_TRUE(pumpUntil([&] { return !list->IsOpen(); }));
  EXPECT_EQ(calendar->MonthStart(), before);
}

TEST_F(CalendarTest, ThePopupCalendarClosesByKeysAndPutsTheEditorsDateBackOnADragOut) {
  TForm* form = newForm();
  auto* calendar = New<TcxPopupCalendar>(form);
  calendar->SetParent(form);
  calendar->SetLeft(100);
  calendar->SetTop(40);
  struct Log : TObject {
    std::string Text;
    void Hide(TObject*) { Text += "hide,"; }
    void Chosen(TObject*) { Text += "chosen,"; }
  } log;
  calendar->SetOnHidePopup(TNotifyEvent(&log, &Log::Hide));
  calendar->SetOnDateChosen(TNotifyEvent(&log, &Log::Chosen));
  calendar->SetMonthStart(EncodeDate(2021, 3, 1));
  calendar->SetSelectedDate(EncodeDate(2021, 3, 10));
  calendar->SetEditDate(EncodeDate(2021, 3, 10));
  showAndActivate(form);
  calendar->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return calendar->Focused(); }));
  struct Step {
    std::initializer_list<WORD> Modifiers;
    WORD Key;
    const char* Expected;
  } const steps[] = {
      {{}, VK_RETURN, "hide,chosen,"}, {{}, VK_ESCAPE, "hide,"}, {{VK_MENU}, VK_DOWN, "hide,"},
      {{VK_MENU}, VK_UP, "hide,"},     {{}, VK_F4, "hide,"},     {{}, VK_DOWN, ""},
  };
  for (const Step& s : steps) {
    log.Text.clear();
    if (s.Modifiers.size())
      pressWith(s.Modifiers, s.Key);
    else
      pressKey(s.Key);
    pumpFor(100);
    EXPECT_EQ(log.Text, s.Expected) << "key " << s.Key;
  }
  // Dragging over the days moves the selection; leaving the calendar puts the editor's date
  // back.
  calendar->SetSelectedDate(EncodeDate(2021, 3, 10));
  pressAndDrag(calendar, cellOf(calendar, EncodeDate(2021, 3, 10)), cellOf(calendar, EncodeDate(2021, 3, 18)));
  EXPECT_TRUE(pumpUntil([&] { return calendar->SelectedDate() == EncodeDate(2021, 3, 18); }));
  moveMouseTo(calendar->ClientToScreen(TPoint{calendar->Width() + 30, 20}));
  EXPECT_TRUE(pumpUntil([&] { return calendar->SelectedDate() == EncodeDate(2021, 3, 10); }));
  releaseMouse();
  pumpFor(50);
}

TEST_F(CalendarTest, TheCaptionIsHotUnderTheMouse) {
  TForm* form = newForm();
  TcxCustomCalendar* calendar = newCalendar(form);
  showAndActivate(form);
  moveMouseTo(calendar->ClientToScreen(guitest::centreOf(calendar->CaptionRect())));
  EXPECT_TRUE(pumpUntil([&] { return calendar->HotPart() == 1; }));
  moveMouseTo(calendar->ClientToScreen(guitest::centreOf(calendar->CellRect(2, 2))));
  EXPECT_TRUE(pumpUntil([&] { return calendar->HotPart() == 0; }));
  moveMouseTo(calendar->ClientToScreen(guitest::centreOf(calendar->CaptionRect())));
  EXPECT_TRUE(pumpUntil([&] { return calendar->HotPart() == 1; }));
  // Leaving the control clears it.
  moveMouseTo(form->ClientToScreen(TPoint{400, 250}));
  EXPECT_TRUE(pumpUntil([&] { return calendar->HotPart() == 0; }));
}

// At the ends of the date range the keys stop at the first and the last day: no key selects
// a day outside years 1 to 9999, and nothing escapes to the error box.
TEST_F(CalendarTest, KeysStopAtTheEndsOfTheDateRange) {
  TForm* form = newForm();
  TcxCustomCalendar* calendar = newCalendar(form);
  showAndActivate(form);
  calendar->SetFocus();
  ASSERT_TRUE(pumpUntil([&] { return calendar->Focused(); }));
  const TDateTime first = EncodeDate(1, 1, 1), last = EncodeDate(9999, 12, 31);
  struct Case {
    TDateTime From;
    std::initializer_list<WORD> Modifiers;
    WORD Key;
    TDateTime Expected;
  } const cases[] = {
      {first, {}, VK_LEFT, first},       {first, {}, VK_UP, first},       {first, {}, VK_PRIOR, first},
      {first, {}, VK_HOME, first},       {first + 3, {}, VK_UP, first},   {last, {}, VK_RIGHT, last},
      {last, {}, VK_DOWN, last},         {last, {}, VK_NEXT, last},       {last, {}, VK_END, last},
      {last - 2, {}, VK_DOWN, last},     {first + 1, {}, VK_LEFT, first},
  };
  for (const Case& c : cases) {
    calendar->SetSelectedDate(c.From);
    pumpFor(10);
    if (c.Modifiers.size())
      pressWith(c.Modifiers, c.Key);
    else
      pressKey(c.Key);
    pumpFor(40);
    EXPECT_EQ(dateText(calendar->SelectedDate()), dateText(c.Expected)) << "key " << c.Key << " from " << dateText(c.From);
  }
  EXPECT_TRUE(boxes().Calls().empty());

  // The first page: the cells before 1 January of year 1 are empty and choose nothing.
  calendar->SetSelectedDate(first);
  calendar->SetColor(clWindow);
  pumpFor(60);
  TBitmap shot;
  captureClient(calendar, shot);
  savePng(shot, "cx-calendar-first-page");
  ASSERT_LT(calendar->GetGridFirstDate(), first);
  const TRect before = calendar->CellRect(0, 0);
  EXPECT_EQ(countNot(shot, before, rgbOfColor(clWindow)), 0) << "no number before the first day";
  EXPECT_EQ(calendar->GetDateAtPoint(guitest::centreOf(before)), cxCalendarNullDate);
  clickAt(calendar, guitest::centreOf(before));
  pumpFor(60);
  EXPECT_EQ(dateText(calendar->SelectedDate()), dateText(first));
  // The last page: the cells after 31 December 9999 likewise.
  calendar->SetSelectedDate(last);
  pumpFor(60);
  captureClient(calendar, shot);
  savePng(shot, "cx-calendar-last-page");
  const TRect after = calendar->CellRect(6, 5);
  ASSERT_GT(calendar->GetGridLastDate(), last);
  EXPECT_EQ(countNot(shot, after, rgbOfColor(clWindow)), 0) << "no number after the last day";
  EXPECT_EQ(calendar->GetDateAtPoint(guitest::centreOf(after)), cxCalendarNullDate);
}

// The hot caption takes the link colour, in the flat and the raised looks; away from it the
// caption is in the button text colour again.
TEST_F(CalendarTest, TheHotCaptionIsDrawnInTheLinkColour) {
  TForm* form = newForm();
  TcxCustomCalendar* flat = newCalendar(form, 10, 10);
  TcxCustomCalendar* raised = newCalendar(form, 240, 10);
  raised->SetFlat(false);
  showAndActivate(form);
  const uint32_t link = rgbOfColor(cxGetLinkColor());
  const uint32_t text = rgbOfColor(clBtnText);
  ASSERT_NE(link, text);
  auto inkIn = [&](TcxCustomCalendar* C, uint32_t ARgb, const char* AName) {
    TBitmap shot;
    captureClient(form, shot);
    savePng(shot, AName);
    const TRect r = C->CaptionRect();
    Integer n = 0;
    for (Integer y = r.top; y < r.bottom; ++y)
      for (Integer x = r.left; x < r.right; ++x)
        if (pixelOf(shot, C->Left() + x, C->Top() + y) == ARgb) ++n;
    return n;
  };
  struct Case {
    const char* Name;
    TcxCustomCalendar* Calendar;
  } cases[] = {{"cx-calendar-hot-flat", flat}, {"cx-calendar-hot-raised", raised}};
  for (const Case& c : cases) {
    moveMouseTo(c.Calendar->ClientToScreen(guitest::centreOf(c.Calendar->CaptionRect())));
    ASSERT_TRUE(pumpUntil([&] { return c.Calendar->HotPart() == 1; })) << c.Name;
    pumpFor(60);
    EXPECT_GT(inkIn(c.Calendar, link, c.Name), 20) << c.Name << ": hot caption in the link colour";
    EXPECT_EQ(inkIn(c.Calendar, text, c.Name), 0) << c.Name;
    moveMouseTo(form->ClientToScreen(TPoint{400, 250}));
    ASSERT_TRUE(pumpUntil([&] { return c.Calendar->HotPart() == 0; })) << c.Name;
    pumpFor(60);
    EXPECT_EQ(inkIn(c.Calendar, link, "cx-calendar-cold"), 0) << c.Name;
    EXPECT_GT(inkIn(c.Calendar, text, "cx-calendar-cold"), 20) << c.Name;
  }
}

// Leaving goes through the shared mouse-tracking helper: tracked while the mouse is over the
// calendar, released when it leaves, and never left running for a calendar that is freed
// under the mouse.
TEST_F(CalendarTest, LeavingIsTrackedByTheSharedHelperAndEndsWithTheCalendar) {
  TForm* form = newForm();
  TcxCustomCalendar* calendar = newCalendar(form);
  showAndActivate(form);
  moveMouseTo(calendar->ClientToScreen(guitest::centreOf(calendar->CaptionRect())));
  ASSERT_TRUE(pumpUntil([&] { return calendar->HotPart() == 1; }));
  EXPECT_TRUE(cxIsMouseTracking(calendar));
  moveMouseTo(form->ClientToScreen(TPoint{400, 250}));
  EXPECT_TRUE(pumpUntil([&] { return calendar->HotPart() == 0; }));
  EXPECT_TRUE(pumpUntil([&] { return !cxIsMouseTracking(calendar); }));

  moveMouseTo(calendar->ClientToScreen(guitest::centreOf(calendar->CaptionRect())));
  ASSERT_TRUE(pumpUntil([&] { return calendar->HotPart() == 1; }));
  IcxMouseTrackingCaller* caller = calendar;
  calendar->Free();
  for (TMouseTrackingTimer* timer : cxGetMouseTrackingTimers())
    EXPECT_NE(timer->Caller(), caller) << "a tracking timer outlives its calendar";
  moveMouseTo(form->ClientToScreen(TPoint{400, 250}));
  pumpFor(100);
}

// The background under the calendar is erased only for a native, themed today button.
TEST_F(CalendarTest, OnlyAThemedNativeTodayButtonAsksForTheBackgroundErased) {
  auto erases = [&](bool ANative) {
    TForm* form = newForm();
    form->SetColor(clBtnFace);
    TcxCustomCalendar* calendar = newCalendar(form);
    calendar->SetColor(clWindow);
    calendar->TodayButton()->LookAndFeel()->SetNativeStyle(ANative);
    showAndActivate(form);
    TBitmap bmp;
    makeFilled(bmp, 8, 8, clRed);
    const LRESULT result = SendMessageA(calendar->WindowHandle(), WM_ERASEBKGND,
                                        reinterpret_cast<WPARAM>(bmp.Canvas()->Handle()), 0);
    EXPECT_NE(result, 0);
    return pixelOf(bmp, 3, 3) != rgbOfColor(clRed);
  };
  EXPECT_FALSE(erases(false)) << "without themes nothing is erased";
  EXPECT_FALSE(erases(true)) << "a native look without usable themes erases nothing";
  const bool switched = SwitchTestVisualStyle(true);
  pumpFor(30);
  if (!switched || !dxCanUseThemes()) GTEST_SKIP() << "the light visual style could not be switched on";
  EXPECT_FALSE(erases(false)) << "a look that is not native erases nothing";
  EXPECT_TRUE(erases(true)) << "a native, themed today button has the background erased";
}

TEST(cxCalendarWeekdayLetters, ChineseAndArabicScriptsUseTheLastLetter) {
  struct Case {
    Integer Charset;
    bool Last;
  } const cases[] = {{GB2312_CHARSET, true},  {CHINESEBIG5_CHARSET, true}, {ARABIC_CHARSET, true},
                     {ANSI_CHARSET, false},   {SHIFTJIS_CHARSET, false},   {RUSSIAN_CHARSET, false},
                     {DEFAULT_CHARSET, false}};  // the test system's code page is a Western one
  for (const Case& c : cases) EXPECT_EQ(cxCalendarUsesLastLetter(c.Charset), c.Last) << c.Charset;
}
