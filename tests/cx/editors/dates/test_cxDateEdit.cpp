// The date editor on real windows, in Brazilian settings (dd/MM/yyyy): dates typed and read
// on Enter (two-digit years, 29 February, the last year, smart words), what an invalid text
// does under each DateOnError and under a validation handler, the date limits, the time of
// day kept while the date is edited, clearing, a stored value that is no date, and the
// calendar drop-down opened, walked and chosen from by clicks and keys, painted in the
// standard and flat looks.
#include <memory>
#include <string>
#include <vector>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "tests/cx/editors/EditorFormTestSupport.h"
#include "tests/cx/foundation/ScopedLocale.h"
#include "TestFramework.h"
#include "cx/editors/dates/cxDateEdit.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "cx/foundation/cxDataUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxFormats.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

TDateTime D(Word Y, Word M, Word Day) { return EncodeDate(Y, M, Day); }
// A TDateTime counts days, with the time of day as the fraction, so the two helpers are simply
// added: 10:30 is 10.5 / 24 = 0.4375 of a day on top of the whole number from D.
TDateTime hoursMinutes(Word H, Word N) { return EncodeTime(H, N, 0, 0); }

// "yyyy-mm-dd hh:nn" of a value, "null" for Null, so failures read plainly.
std::string dateValueText(const Variant& V) {
  // Tested before the conversion so that neither Null nor an unassigned Variant reaches AsDouble.
  // A value without a time prints as 00:00, which makes a lost time of day show up in a
  // comparison.
  if (VarIsNull(V) || VarIsEmpty(V)) return "null";
  return FormatDateTime("yyyy-mm-dd hh:nn", V.AsDouble());
}

// Counts its calls and leaves the value, the error text and the error flag as the editor passed
// them. A refusal seen while it is assigned is therefore the editor's own decision, which the
// handler merely let stand.
class ValidateHandler : public TObject {
public:
  Integer Calls = 0;
  void Validate(TObject*, Variant&, std::string&, bool&) { ++Calls; }
};

class DateEditTest : public edittest::EditorFormTest<TcxDateEdit> {
protected:
  // Both fields belong to the base fixture and are set in the constructor, so they hold before a
  // test body creates its form.
  DateEditTest() {
    FormHeight = 300;
    HolderTop = 200;
  }
  void SetUp() override {
    GuiTest::SetUp();
    locale_ = std::make_unique<ScopedLocale>(0x0416);
    // The typed texts and the expected displays are day first. If the settings did not take
    // effect, this fatal failure keeps the test body from running and reporting misleading
    // differences.
    ASSERT_EQ(ShortDateFormat, "dd/MM/yyyy");
  }
  void TearDown() override {
    // The base fixture is torn down first, while the Brazilian settings still apply. Only then are
    // they released, the reverse of the order in SetUp.
    GuiTest::TearDown();
    locale_.reset();
  }
  // Replaces the whole text by typing, as a user would.
  void retype(const std::string& AText) {
    // The keys go to the window with the focus, so callers focus the editor first. Thirty
    // backspaces from the end exceed the longest text expected here ("20/04/2021 10:30:00", 19
    // characters), and an empty AText just empties the editor.
    pressKey(VK_END);
    for (int i = 0; i < 30; ++i) pressKey(VK_BACK);
    typeText(AText);
  }
  // The message of the one box shown since the last call ("" when none).
  std::string takeBox() {
    // Messages are pumped first so that a box raised by the last key has been recorded before the
    // record is read.
    pumpFor(30);
    std::string text = boxes().Calls().empty() ? std::string() : boxes().Calls()[0].Text;
    EXPECT_LE(boxes().Calls().size(), 1u);
    // The text was copied out above because the record starts afresh here; otherwise the box of a
    // refused case would be counted again in the next one. More than one box fails the test,
    // although only the first text is returned.
    expectBoxes();
    // The application ends a message with a full stop.
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
  }
  static TPoint dropDownButton(TcxCustomDateEdit* Edit) {
    TcxCustomEditViewInfo* vi = Edit->GetViewInfo();
    if (vi->ButtonCount() == 0) {
      // ASSERT macros return without a value and cannot be used in a function that returns a
      // point, so the failure is recorded and a dummy point handed back.
      ADD_FAILURE() << "no drop-down button";
      return TPoint{0, 0};
    }
    const TRect r = vi->Button(0)->Bounds;
    return guitest::centreOf(r);
  }
  static TPoint cellOf(TcxCustomCalendar* C, TDateTime ADate) {
    // The grid runs in rows of seven days from its first date: a day 17 days after it lies in
    // column 17 % 7 = 3, row 17 / 7 = 2. The date must be on the page now shown, so the cell is
    // worked out anew after the calendar has changed month.
    const Integer offset = static_cast<Integer>(ADate - C->GetGridFirstDate());
    const TRect r = C->CellRect(offset % 7, offset / 7);
    return guitest::centreOf(r);
  }
  void openByButton(TcxCustomDateEdit* Edit) {
    clickAt(Edit, dropDownButton(Edit));
    // HasPopupWindow is tested first because PopupWindow() is dereferenced right after it. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(pumpUntil([&] { return Edit->HasPopupWindow() && IsWindowVisible(Edit->PopupWindow()->Handle()); }));
    pumpFor(50);
  }

private:
  std::unique_ptr<ScopedLocale> locale_;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Typing

TEST_F(DateEditTest, TypedDatesAreReadOnEnterAndTheLastValidValueStaysOnAnError) {
  TForm* form = newForm();
  TcxDateEdit* edit = newEdit(form);
  showAndActivate(form);
  struct Case {
    const char* Typed;
    const char* Value;  // the value after Enter; the previous one when the text is refused
    bool Refused;
  };
  // "hoje" is the word of today and of now: it reads as this moment.
  const std::string today = FormatDateTime("yyyy-mm-dd", ::Date());
  // The last row points into the buffer of today, so that string must outlive the table. It holds
  // the date without a time because the moment at which "hoje" is read cannot be known beforehand.
  const Case cases[] = {
      {"5/3/2024", "2024-03-05 00:00", false},
      {"29/02/2024", "2024-02-29 00:00", false},  // a leap year
      {"29/02/2023", "2000-01-01 00:00", true},   // no 29 February in 2023
      {"01/02/07", "2007-02-01 00:00", false},    // two-digit years: 07 in this century,
      {"15/06/98", "1998-06-15 00:00", false},    // 98 in the last one
      {"31/12/9999", "9999-12-31 00:00", false},  // the last date there is
      {"hoje", today.c_str(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    // Each case starts from 1 January 2000, a date that no row types, so a refused text can be
    // told from an accepted one by the value alone.
    edit->SetDate(D(2000, 1, 1));
    focusEdit(edit);
    retype(c.Typed);
    pressKey(VK_RETURN);
    const std::string box = takeBox();
    if (c.Refused) {
      EXPECT_EQ(box, cxGetResourceString(&scxEditDateInvalid));
      EXPECT_EQ(edit->GetDisplayText(), c.Typed) << "the typed text stays to be corrected";
    } else {
      EXPECT_EQ(box, "");
      // An accepted text is rewritten from the value: "5/3/2024" becomes "05/03/2024".
      EXPECT_EQ(edit->GetDisplayText(), FormatDateTime("dd/mm/yyyy", edit->Date())) << "normalised";
    }
    // The value is cut to the length of the expectation. Rows with "00:00" compare all 16
    // characters, while "hoje" compares the 10 of the date and ignores the time.
    EXPECT_EQ(dateValueText(edit->EditValue()).substr(0, std::string(c.Value).size()), c.Value);
    pressKey(VK_ESCAPE);
    pumpFor(20);
  }
}

TEST_F(DateEditTest, AnInvalidTextFollowsDateOnErrorUnlessAValidationHandlerIsAssigned) {
  TForm* form = newForm();
  TcxDateEdit* edit = newEdit(form);
  edit->Properties()->SetInputKind(ikStandard);  // no mask: any text can be typed
  ValidateHandler handler;
  showAndActivate(form);
  // Unlike the typed word "hoje", the date put in by deToday has no time of day, so midnight is
  // expected exactly.
  const std::string today = FormatDateTime("yyyy-mm-dd", ::Date()) + " 00:00";
  struct Case {
    TDateOnError OnError;
    bool Handler;
    std::string Value;
    bool Refused;
  };
  // deToday and deNull appear twice to show what the handler changes. Alone, they replace "abc"
  // with today or Null and show no box; with a handler assigned, the old value stays and the box
  // appears, as under deNoChange.
  const Case cases[] = {
      {deNoChange, false, "2000-01-01 00:00", true},
      {deToday, false, today, false},
      {deNull, false, "null", false},
      {deToday, true, "2000-01-01 00:00", true},  // the handler's refusal stands
      {deNull, true, "2000-01-01 00:00", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.OnError)) + (c.Handler ? " with handler" : ""));
    edit->Properties()->SetDateOnError(c.OnError);
    // The empty event takes the handler off again, so the outcome of a row does not depend on the
    // row before it.
    edit->Properties()->SetOnValidate(c.Handler ? TcxEditValidateEvent(&handler, &ValidateHandler::Validate)
                                                : TcxEditValidateEvent());
    edit->SetDate(D(2000, 1, 1));
    focusEdit(edit);
    retype("abc");
    EXPECT_EQ(edit->GetDisplayText(), "abc") << "without a mask any character is typed";
    pressKey(VK_RETURN);
    EXPECT_EQ(takeBox(), c.Refused ? cxGetResourceString(&scxEditDateInvalid) : "");
    EXPECT_EQ(dateValueText(edit->EditValue()), c.Value);
    pressKey(VK_ESCAPE);
    pumpFor(20);
  }
  // Two rows have the handler, so two calls mean one validation for each Enter and none from the
  // Escape that follows.
  EXPECT_EQ(handler.Calls, 2);
}

TEST_F(DateEditTest, DatesOutsideTheLimitsAreRefusedWithTheBoundsMessage) {
  TForm* form = newForm();
  TcxDateEdit* edit = newEdit(form);
  edit->Properties()->SetMinDate(D(2020, 1, 1));
  edit->Properties()->SetMaxDate(D(2020, 12, 31));
  showAndActivate(form);
  std::string boundsMessage;
  // The expected text is asked of the properties, after both limits are set, instead of being
  // spelled out here.
  edit->Properties()->GetValidationErrorText(1, boundsMessage);
  struct Case {
    const char* Typed;
    bool Refused;
  };
  // The limits are inclusive: both bounds are accepted, and the day just outside each is refused.
  const Case cases[] = {{"1/1/2020", false}, {"31/12/2020", false}, {"31/12/2019", true}, {"1/1/2021", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    edit->SetDate(D(2020, 6, 15));
    focusEdit(edit);
    retype(c.Typed);
    pressKey(VK_RETURN);
    EXPECT_EQ(takeBox(), c.Refused ? boundsMessage : "");
    // One comparison covers both outcomes. No row types 15 June, so the date still equals it
    // exactly when the text was refused.
    EXPECT_EQ(edit->Date() == D(2020, 6, 15), c.Refused);
    pressKey(VK_ESCAPE);
    pumpFor(20);
  }
}

TEST_F(DateEditTest, TheTimeOfDayIsKeptWhileTheDateIsTypedUnlessSaveTimeIsOff) {
  TForm* form = newForm();
  TcxDateEdit* edit = newEdit(form);
  TEdit* other = focusHolder(form);
  showAndActivate(form);
  for (bool saveTime : {true, false}) {
    SCOPED_TRACE(saveTime ? "SaveTime" : "no SaveTime");
    edit->Properties()->SetSaveTime(saveTime);
    edit->SetEditValue(VarFromDateTime(D(2021, 3, 15) + hoursMinutes(10, 30)));
    focusEdit(edit);
    EXPECT_EQ(edit->GetDisplayText(), "15/03/2021") << "focused, the date alone";
    // The typed text has no time, so a 10:30 in the result can only come from the value held
    // before the edit.
    retype("20/4/2021");
    // Here the text is read when the focus leaves the editor, not on Enter, and the wait lets that
    // finish before the value is checked.
    other->SetFocus();
    pumpUntil([&] { return !edit->Focused(); });
    EXPECT_EQ(takeBox(), "");
    // With SaveTime the new date and the old time are joined, 20 April plus 10:30. Without it the
    // time is dropped, and a midnight value then shows no time in the unfocused editor either.
    EXPECT_EQ(dateValueText(edit->EditValue()), saveTime ? "2021-04-20 10:30" : "2021-04-20 00:00");
    EXPECT_EQ(edit->GetDisplayText(), saveTime ? "20/04/2021 10:30:00" : "20/04/2021") << "unfocused, with the time";
  }
  // ShowTime off hides the time of an unfocused editor but keeps it in the value.
  edit->Properties()->SetSaveTime(true);
  edit->Properties()->SetShowTime(false);
  edit->SetEditValue(VarFromDateTime(D(2021, 3, 15) + hoursMinutes(10, 30)));
  EXPECT_EQ(edit->GetDisplayText(), "15/03/2021");
  EXPECT_EQ(dateValueText(edit->EditValue()), "2021-03-15 10:30");
}

TEST_F(DateEditTest, AnEmptiedOrClearedEditorHoldsNoDate) {
  TForm* form = newForm();
  TcxDateEdit* edit = newEdit(form);
  TEdit* other = focusHolder(form);
  showAndActivate(form);
  // Emptying the text of a value with a time of day leaves no date, not day 0 at that time.
  for (TDateTime value : {D(2021, 3, 15) + hoursMinutes(10, 30), D(2021, 3, 15)}) {
    SCOPED_TRACE(dateValueText(VarFromDateTime(value)));
    edit->SetEditValue(VarFromDateTime(value));
    focusEdit(edit);
    // Retyping an empty text sends only the backspaces, so the editor loses the focus with nothing
    // in it.
    retype("");
    other->SetFocus();
    pumpUntil([&] { return !edit->Focused(); });
    EXPECT_EQ(takeBox(), "");
    EXPECT_EQ(dateValueText(edit->EditValue()), "null");
    EXPECT_EQ(edit->Date(), cxNoDate);
    // The saved time has to go together with the date, or the old 10:30 would be left to join a
    // date entered later.
    EXPECT_EQ(edit->SavedTime(), 0.0);
    EXPECT_EQ(edit->GetDisplayText(), "");
  }
  // Clear empties the editor too (no date of day 0 is shown or stored).
  edit->SetEditValue(VarFromDateTime(D(2021, 3, 15) + hoursMinutes(10, 30)));
  edit->Clear();
  EXPECT_EQ(dateValueText(edit->EditValue()), "null");
  EXPECT_EQ(edit->GetDisplayText(), "");
  // Date written and read: no date clears, a date keeps the time of the last value.
  edit->SetEditValue(VarFromDateTime(D(2021, 3, 15) + hoursMinutes(8, 15)));
  // Only the day is given; 08:15 comes from the value set just before.
  edit->SetDate(D(2022, 7, 1));
  EXPECT_EQ(dateValueText(edit->EditValue()), "2022-07-01 08:15");
  // cxNoDate gives Null even though the value held a time of day, so the time is not kept by
  // itself.
  edit->SetDate(cxNoDate);
  EXPECT_EQ(dateValueText(edit->EditValue()), "null");
}

TEST_F(DateEditTest, AStoredValueThatIsNoDateShowsAsItsTextWithoutFailing) {
  TForm* form = newForm();
  TcxDateEdit* edit = newEdit(form);
  showAndActivate(form);
  TcxDateEditProperties* properties = edit->Properties();
  Variant bad(std::string("sem data"));
  EXPECT_FALSE(properties->IsEditValueValid(bad));
  Variant good(std::string("05/03/2024"));
  // A string counts as valid when it reads as a date in the current settings, here day first: 5
  // March, not 3 May.
  EXPECT_TRUE(properties->IsEditValueValid(good));
  std::string text;
  // The properties and the editor differ on purpose in this test: the properties pass the
  // unreadable text through, whereas the editor below filters it by its mask.
  properties->GetDisplayText(bad, text);
  EXPECT_EQ(text, "sem data") << "what a grid cell paints";
  edit->SetEditValue(bad);
  pumpFor(30);
  EXPECT_EQ(edit->Date(), cxNoDate);
  EXPECT_NE(edit->GetDisplayText(), "sem data") << "the date mask takes nothing of it";
  // The conversion itself refuses it with the date error.
  Variant display;
  try {
    properties->ConvertEditToDisplayValue(bad, display, false);
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    // The message comes straight from the exception and not through a box, so it has no added full
    // stop to strip.
    EXPECT_EQ(std::string(e.Message()), cxGetResourceString(&scxEditDateConvertError));
  }
  // A string holding a date shows as that date.
  edit->SetEditValue(good);
  EXPECT_EQ(edit->GetDisplayText(), "05/03/2024");
}

// ---------------------------------------------------------------------------------------
// Masks and properties

TEST_F(DateEditTest, InputKindChoosesTheMask) {
  auto* properties = New<TcxDateEditProperties>(nullptr);
  std::unique_ptr<TcxDateEditProperties> owner(properties);
  EXPECT_EQ(properties->InputKind(), ikRegExpr);
  EXPECT_EQ(properties->MaskKind(), emkRegExprEx);
  EXPECT_EQ(properties->GetEditMask(), cxGetFormatController()->RegExDateMask());
  // Mask kind and mask text both follow the input kind, so changing it on existing properties is
  // enough to switch them.
  properties->SetInputKind(ikMask);
  EXPECT_EQ(properties->MaskKind(), emkStandard);
  EXPECT_EQ(properties->GetEditMask(), cxGetFormatController()->StdDateMask());
  properties->SetInputKind(ikStandard);
  EXPECT_FALSE(properties->IsMasked());

  // DateButtons travel only when assigned.
  auto* other = New<TcxDateEditProperties>(nullptr);
  std::unique_ptr<TcxDateEditProperties> otherOwner(other);
  other->SetDateButtons(TDateButtons{btnToday});
  other->SetSaveTime(false);
  // The target stands at ikStandard and the source was never given an input kind, yet the target
  // ends at ikRegExpr: Assign copies defaults as well as settings made explicitly.
  properties->Assign(other);
  EXPECT_TRUE(properties->IsDateButtonsStored());
  EXPECT_EQ(properties->DateButtons(), TDateButtons{btnToday});
  EXPECT_FALSE(properties->SaveTime());
  EXPECT_EQ(properties->InputKind(), ikRegExpr) << "taken from the source";
  auto* plain = New<TcxDateEditProperties>(nullptr);
  std::unique_ptr<TcxDateEditProperties> plainOwner(plain);
  // A source whose buttons were never assigned also resets the target. The stored btnToday goes,
  // and reading DateButtons yields the default pair again.
  properties->Assign(plain);
  EXPECT_FALSE(properties->IsDateButtonsStored());
  EXPECT_EQ(properties->DateButtons(), (TDateButtons{btnClear, btnToday}));
}

TEST_F(DateEditTest, TheMaskedInputTakesOnlyWhatCanStillBeADate) {
  TForm* form = newForm();
  TcxDateEdit* edit = newEdit(form);
  showAndActivate(form);
  focusEdit(edit);
  // The mask drops x and b as they are typed and keeps the rest, giving "4/12/2024". The day gets
  // no leading zero because the text has not been entered yet.
  retype("4x/1b2/2024");
  EXPECT_EQ(edit->GetDisplayText(), "4/12/2024") << "letters are refused";
  pressKey(VK_ESCAPE);
}

// ---------------------------------------------------------------------------------------
// The drop-down

TEST_F(DateEditTest, TheCalendarOpensOnTheEditorsDateAndAClickChoosesADay) {
  TForm* form = newForm();
  TcxDateEdit* edit = newEdit(form);
  showAndActivate(form);
  edit->SetEditValue(VarFromDateTime(D(2024, 2, 14) + hoursMinutes(9, 0)));
  openByButton(edit);
  TcxPopupCalendar* calendar = edit->Calendar();
  EXPECT_EQ(calendar->Parent(), edit->PopupWindow());
  EXPECT_EQ(calendar->SelectedDate(), D(2024, 2, 14));
  EXPECT_EQ(calendar->MonthStart(), D(2024, 2, 1));
  // The calendar's selection is the bare day, while PopupDate still carries 09:00; that time
  // reappears in the value once a day is chosen.
  EXPECT_EQ(edit->PopupDate(), D(2024, 2, 14) + hoursMinutes(9, 0));
  // Below the editor, as wide as the calendar.
  const TPoint editBottom = edit->ClientToScreen(TPoint{0, edit->Height()});
  // The popup's position is in screen coordinates, so the editor's bottom edge is converted before
  // comparing. One pixel of overlap is allowed.
  EXPECT_GE(edit->PopupWindow()->Top(), editBottom.y - 1);
  EXPECT_GE(edit->PopupWindow()->Width(), calendar->Width());

  clickAt(calendar, cellOf(calendar, D(2024, 2, 29)));
  ASSERT_TRUE(pumpUntil([&] { return !edit->HasPopupWindow(); }));
  EXPECT_EQ(dateValueText(edit->EditValue()), "2024-02-29 09:00") << "the day chosen, the time kept";
  EXPECT_TRUE(edit->ModifiedAfterEnter());
  // rfind from position 0 tests for a prefix, since the time may follow the date in the text.
  EXPECT_EQ(edit->GetDisplayText().rfind("29/02/2024", 0), 0u) << edit->GetDisplayText();

  // A day of the next month shown on the page, then the "today" and "clear" buttons.
  openByButton(edit);
  // The calendar pointer from the first opening is used again, which relies on the editor keeping
  // the same calendar between drop-downs. It now shows February, and 2 March is reached in the
  // trailing cells of that page.
  clickAt(calendar, cellOf(calendar, D(2024, 3, 2)));
  ASSERT_TRUE(pumpUntil([&] { return !edit->HasPopupWindow(); }));
  EXPECT_EQ(dateValueText(edit->EditValue()), "2024-03-02 09:00");
  openByButton(edit);
  ASSERT_TRUE(calendar->ClearButton()->Visible());
  // BoundsRect is relative to the button's parent, so its centre can be used as a click position
  // on the calendar.
  const TRect clear = calendar->ClearButton()->BoundsRect();
  clickAt(calendar, guitest::centreOf(clear));
  ASSERT_TRUE(pumpUntil([&] { return !edit->HasPopupWindow(); }));
  EXPECT_EQ(dateValueText(edit->EditValue()), "null");
  openByButton(edit);
  EXPECT_EQ(calendar->SelectedDate(), cxDatePart(::Date())) << "no date: today is shown";
  const TRect todayButton = calendar->TodayButton()->BoundsRect();
  clickAt(calendar, guitest::centreOf(todayButton));
  ASSERT_TRUE(pumpUntil([&] { return !edit->HasPopupWindow(); }));
  EXPECT_EQ(edit->Date(), cxDatePart(::Date()));
}

TEST_F(DateEditTest, KeysOpenWalkAndChooseInTheCalendar) {
  TForm* form = newForm();
  TcxDateEdit* edit = newEdit(form);
  // Set before the first drop-down, so the calendar opens with this choice of buttons.
  edit->Properties()->SetDateButtons(TDateButtons{btnToday});
  showAndActivate(form);
  edit->SetDate(D(2024, 2, 28));
  focusEdit(edit);
  pressKey(VK_F4);
  ASSERT_TRUE(pumpUntil([&] { return edit->HasPopupWindow(); }));
  pumpFor(50);
  TcxPopupCalendar* calendar = edit->Calendar();
  EXPECT_TRUE(calendar->TodayButton()->Visible());
  EXPECT_FALSE(calendar->ClearButton()->Visible()) << "only the buttons asked for";
  // 2024 is a leap year: the first step goes from 28 to 29 February and the second to 1 March,
  // which also crosses into the next month.
  pressKey(VK_RIGHT);
  pressKey(VK_RIGHT);
  EXPECT_EQ(calendar->SelectedDate(), D(2024, 3, 1)) << "over 29 February";
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !edit->HasPopupWindow(); }));
  EXPECT_EQ(edit->Date(), D(2024, 3, 1));
  // The focus is held by the inner edit window, not by the editor's own, so that is the handle to
  // compare.
  EXPECT_EQ(GetFocus(), edit->InnerEdit()->WindowHandle()) << "the focus is back in the editor";

  // Alt+Down opens; Esc closes without a change.
  pressWith({VK_MENU}, VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return edit->HasPopupWindow(); }));
  pumpFor(50);
  // The selection moves to 29 February before Escape. The date staying at 1 March shows that
  // walking in the calendar does not write to the editor until a day is chosen.
  pressKey(VK_LEFT);
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(pumpUntil([&] { return !edit->HasPopupWindow(); }));
  EXPECT_EQ(edit->Date(), D(2024, 3, 1));
}

TEST_F(DateEditTest, ChoosingTheShownDateAgainChangesNothing) {
  TForm* form = newForm();
  TcxDateEdit* edit = newEdit(form);
  showAndActivate(form);
  edit->SetDate(D(2024, 5, 10));
  focusEdit(edit);
  // Cleared after the date is set and the editor entered, so a flag found at the end can only come
  // from the drop-down.
  edit->SetModified(false);
  pressKey(VK_F4);
  ASSERT_TRUE(pumpUntil([&] { return edit->HasPopupWindow(); }));
  pumpFor(50);
  // Enter chooses the day the calendar opened on. The popup closes as for any choice, but neither
  // modified flag may be raised.
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !edit->HasPopupWindow(); }));
  EXPECT_EQ(edit->Date(), D(2024, 5, 10));
  EXPECT_FALSE(edit->ModifiedAfterEnter());
  EXPECT_FALSE(edit->Modified());
}

TEST_F(DateEditTest, TheDropDownPaintsTheSelectedDayInBothLooks) {
  TForm* form = newForm();
  TcxDateEdit* standard = newEdit(form, 10);
  TcxDateEdit* flat = newEdit(form, 40);
  standard->Style()->LookAndFeel()->SetKind(lfStandard);
  flat->Style()->LookAndFeel()->SetKind(lfFlat);
  showAndActivate(form);
  // Taken from the system colours at run time, so the check follows whatever colour scheme is
  // active.
  const uint32_t highlight = rgbOfColor(clHighlight);
  std::vector<uint32_t> corners;
  for (TcxDateEdit* edit : {standard, flat}) {
    const bool isFlat = edit == flat;
    SCOPED_TRACE(isFlat ? "flat" : "standard");
    edit->SetDate(D(2024, 2, 14));
    openByButton(edit);
    TcxPopupCalendar* calendar = edit->Calendar();
    // Each editor has its own look, and its calendar has to take that look over when it drops
    // down.
    EXPECT_EQ(calendar->Flat(), isFlat);
    TBitmap shot;
    captureWindow(edit->PopupWindow()->Handle(), shot);
    savePng(shot, isFlat ? "cx-date-edit-dropdown-flat" : "cx-date-edit-dropdown-standard");
    // The selected day's cell is filled with the highlight, its neighbour is not.
    const TPoint selected = calendar->ClientToScreen(cellOf(calendar, D(2024, 2, 14)));
    const TPoint next = calendar->ClientToScreen(cellOf(calendar, D(2024, 2, 15)));
    // The capture is of the popup alone, so screen positions are made relative to the popup's
    // origin before a pixel is read.
    const TPoint origin = edit->PopupWindow()->ClientToScreen(TPoint{0, 0});
    const TRect cell = calendar->CellRect(0, 0);
    // Moves the sample from the centre of the cell to about two pixels inside its left edge, clear
    // of the day number. In a cell 20 wide, dx is 8 and the sample lies at left + 2. The width of
    // the first cell stands for the others.
    const Integer dx = (cell.right - cell.left) / 2 - 2;
    EXPECT_EQ(hexColor(pixelAt(shot, selected.x - origin.x - dx, selected.y - origin.y)), hexColor(highlight));
    EXPECT_NE(hexColor(pixelAt(shot, next.x - origin.x - dx, next.y - origin.y)), hexColor(highlight));
    // The header's top-left corner: the raised frame only in the standard look.
    const TPoint header = calendar->ClientToScreen(TPoint{0, 0});
    // Collected in loop order, standard then flat, for the comparison after the loop.
    corners.push_back(pixelAt(shot, header.x - origin.x, header.y - origin.y));
    // What the user sees: the form with the drop-down over it.
    TBitmap screen;
    // Taken before Escape, while the drop-down is still on the screen.
    captureWindow(GetDesktopWindow(), screen);
    savePng(screen, isFlat ? "cx-date-edit-screen-flat" : "cx-date-edit-screen-standard");
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return !edit->HasPopupWindow(); }));
  }
  EXPECT_NE(hexColor(corners[0]), hexColor(corners[1])) << "the looks differ in the header";
}

// ---------------------------------------------------------------------------------------
// The repository item

TEST_F(DateEditTest, TheRepositoryItemHoldsDateProperties) {
  auto* item = New<TcxEditRepositoryDateItem>(nullptr);
  std::unique_ptr<TcxEditRepositoryDateItem> owner(item);
  ASSERT_NE(item->Properties(), nullptr);
  EXPECT_EQ(item->Properties()->ClassType(), TcxDateEditProperties::StaticClass());
  auto* source = New<TcxDateEditProperties>(nullptr);
  std::unique_ptr<TcxDateEditProperties> sourceOwner(source);
  source->SetDateOnError(deToday);
  // The source has an owner of its own and is destroyed before the item, so the item must not hold
  // on to it. That is why a different object with the same setting is expected.
  item->SetProperties(source);
  EXPECT_NE(item->Properties(), source) << "the settings are copied, not the object";
  EXPECT_EQ(item->Properties()->DateOnError(), deToday);
  // The class must also be found by its name, which is how a component stored in a form file is
  // created again.
  EXPECT_EQ(GetClass("TcxEditRepositoryDateItem"), TcxEditRepositoryDateItem::StaticClass());
}
