// The time editor on real windows: the part under the caret stepped by the keys, the spin
// buttons and the wheel (24- and 12-hour formats, fast steps, the ends of the day, the AM/PM
// designator), the digits each position takes, the date part kept while the time changes,
// the texts of each TimeFormat, a text that is no time, and an entry refused by a
// validation handler.
#include <cmath>
#include <string>
#include <vector>

#include "tests/cx/foundation/CxTestHelpers.h"
#include "tests/cx/editors/EditorFormTestSupport.h"
#include "TestFramework.h"
#include "cx/editors/dates/cxTimeEdit.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxFormats.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

using namespace guitest;

namespace {

// Drives a time editor on a shown form with simulated keys, clicks, wheel turns and pastes, then
// compares the display text and, after Enter, the value. The fixture fixes the global separator
// and AM/PM designators and rebuilds the edit masks, so the literal texts hold under other
// regional settings. The table-driven input tests reuse one editor: a row sets the format, then
// the value, then focus and caret, and ends with Escape or Enter so that nothing pending reaches
// the next row. timeAt gives a fraction of a day, so 18:00 is 0.75.
TDateTime timeAt(Word H, Word N, Word S = 0) { return EncodeTime(H, N, S, 0); }

// Refuses whatever it is asked to validate by setting AError, and leaves the value and the error
// text as they came. Calls lets a test prove that the handler ran.
class RefusingHandler : public TObject {
public:
  Integer Calls = 0;
  void Validate(TObject*, Variant&, std::string&, bool& AError) {
    ++Calls;
    AError = true;
  }
};

class TimeEditTest : public edittest::EditorFormTest<TcxTimeEdit> {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    savedSettings_ = FormatSettings;
    // The designators and the separator the cases are written with.
    TimeSeparator = ':';
    TimeAMString = "AM";
    TimePMString = "PM";
    // The masks have to be rebuilt after the settings change, or the editor would go on with those
    // built earlier.
    cxBuildTimeEditMasks();
  }
  void TearDown() override {
    GuiTest::TearDown();
    // The settings go back first and the masks are rebuilt from them, so the next test finds the
    // two in agreement.
    FormatSettings = savedSettings_;
    cxBuildTimeEditMasks();
  }

private:
  TFormatSettings savedSettings_;
};

}  // namespace

// A caret position counts the characters to its left. In 09:00:00 PM position 1 lies inside the
// hour, 4 inside the minutes, 7 inside the seconds and 10 between the P and the M.
TEST_F(TimeEditTest, SpinKeysStepThePartUnderTheCaret) {
  TForm* form = newForm();
  TcxTimeEdit* edit = newEdit(form);
  showAndActivate(form);
  struct Case {
    bool Use24;
    TDateTime Value;
    Integer Caret;
    WORD Key;
    const char* Text;  // afterwards; the old text when the step is refused
  };
  // A step adds to the whole time, so it carries: 10:00:55 plus ten seconds is 10:01:05, and 11:30
  // AM plus an hour is 12:30 PM. A step that would leave the day is dropped, not wrapped: 23:00
  // plus an hour stays 23:00. On the designator Up switches between 09:00 and 21:00, while Down
  // changes neither half.
  const Case cases[] = {
      {true, timeAt(10, 59), 4, VK_UP, "11:00:00"},        // minutes carry into the hour
      {true, timeAt(10, 0), 4, VK_DOWN, "09:59:00"},
      {true, timeAt(23, 0), 1, VK_UP, "23:00:00"},         // past the last second of the day: refused
      {true, timeAt(0, 0, 5), 7, VK_DOWN, "00:00:04"},
      {true, timeAt(0, 0, 0), 7, VK_DOWN, "00:00:00"},     // before midnight: refused
      {true, timeAt(10, 0, 55), 7, VK_PRIOR, "10:01:05"},  // a fast step: ten seconds
      {true, timeAt(10, 0, 55), 4, VK_NEXT, "09:50:55"},   // ten minutes
      {true, timeAt(10, 0, 55), 1, VK_PRIOR, "11:00:55"},  // hours stay one hour
      {true, timeAt(10, 0), 3, VK_UP, "10:01:00"},         // just after the separator: the minutes
      {false, timeAt(9, 0), 10, VK_UP, "09:00:00 PM"},     // the designator toggles
      {false, timeAt(21, 0), 10, VK_UP, "09:00:00 AM"},
      {false, timeAt(9, 0), 10, VK_DOWN, "09:00:00 AM"},   // Down never leaves the day: refused
      {false, timeAt(21, 0), 10, VK_DOWN, "09:00:00 PM"},
      {false, timeAt(11, 30), 1, VK_UP, "12:30:00 PM"},
  };
  for (const Case& c : cases) {
    edit->Properties()->SetUse24HourFormat(c.Use24);
    edit->SetTime(c.Value);
    focusEdit(edit);
    edit->SetSelection(c.Caret, 0);
    const std::string before = edit->GetDisplayText();
    pressKey(c.Key);
    pumpFor(20);
    EXPECT_EQ(edit->GetDisplayText(), c.Text) << before << " key " << c.Key << " at " << c.Caret;
    pressKey(VK_ESCAPE);
    pumpFor(10);
  }
}

// One editor carries its time through the whole test, so each expected text builds on the one
// before: 08:15:30, 08:16:30, 08:14:30, 08:14:31.
TEST_F(TimeEditTest, SpinButtonsAndTheWheelStepTooAndTheStepIsPostedOnEnter) {
  TForm* form = newForm();
  TcxTimeEdit* edit = newEdit(form);
  edit->SetTime(timeAt(8, 15, 30));
  showAndActivate(form);
  focusEdit(edit);
  edit->SetSelection(4, 0);
  TcxCustomEditViewInfo* vi = edit->GetViewInfo();
  TRect up{}, down{};
  // The buttons are found by ButtonIndex, not by place. Bounds left at zero mean that no button
  // matched.
  for (Integer i = 0; i < vi->ButtonCount(); ++i) {
    if (vi->Button(i)->ButtonIndex == skUp) up = vi->Button(i)->Bounds;
    if (vi->Button(i)->ButtonIndex == skDown) down = vi->Button(i)->Bounds;
  }
  ASSERT_GT(up.right, up.left);
  clickAt(edit, guitest::centreOf(up));
  pumpFor(20);
  EXPECT_EQ(edit->GetDisplayText(), "08:16:30") << "the up button steps the minutes under the caret";
  EXPECT_EQ(edit->GetSelectionStart(), 4) << "the selection stays on the part";
  clickAt(edit, guitest::centreOf(down));
  clickAt(edit, guitest::centreOf(down));
  pumpFor(20);
  EXPECT_EQ(edit->GetDisplayText(), "08:14:30");
  edit->SetSelection(7, 0);
  // The pointer goes over the editor first, so that the wheel message reaches it whether Windows
  // sends it to the focused window or to the one under the pointer.
  moveMouseTo(edit->ClientToScreen(TPoint{40, 10}));
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, WHEEL_DELTA, 0);
  pumpUntilInputTaken();
  EXPECT_EQ(edit->GetDisplayText(), "08:14:31") << "the wheel steps the seconds";
  pressKey(VK_RETURN);
  // The tolerance of 1e-9 day is under a tenth of a millisecond, while one second is about 1.2e-5
  // day, so a missed step cannot pass.
  EXPECT_NEAR(edit->Time(), timeAt(8, 14, 31), 1e-9);
}

TEST_F(TimeEditTest, EachPositionTakesOnlyTheDigitsOfATime) {
  TForm* form = newForm();
  TcxTimeEdit* edit = newEdit(form);
  showAndActivate(form);
  struct Case {
    bool Use24;
    TDateTime Value;
    Integer Caret;
    const char* Typed;
    const char* Text;
  };
  // A typed digit overwrites the one after the caret and is judged with its neighbour: on 09:00:00
  // a 1 at the start gives 19 and is taken, a 2 gives 29 and is refused. In the 12-hour format a 0
  // over the second digit of 10 would give hour 00, which that format does not have.
  const Case cases[] = {
      {true, timeAt(9, 0), 0, "3", "09:00:00"},      // 39 o'clock: refused
      {true, timeAt(9, 0), 0, "2", "09:00:00"},      // nor is 29
      {true, timeAt(9, 0), 0, "1", "19:00:00"},
      {true, timeAt(13, 0), 1, "5", "15:00:00"},
      {true, timeAt(10, 0), 3, "6", "10:00:00"},     // 60 minutes: refused
      {true, timeAt(10, 0), 3, "5", "10:50:00"},
      {true, timeAt(10, 0), 6, "7", "10:00:00"},     // 70 seconds: refused
      {true, timeAt(10, 0), 2, "4", "10:40:00"},     // on the separator: the minutes' first digit
      {true, timeAt(10, 0), 0, "a", "10:00:00"},     // letters never
      {false, timeAt(10, 0), 1, "0", "10:00:00 AM"}, // 12-hour: 00 is no hour
      {false, timeAt(10, 0), 1, "2", "12:00:00 AM"},
      {false, timeAt(10, 0), 9, "P", "10:00:00 AM"}, // the designator is not typed
  };
  for (const Case& c : cases) {
    edit->Properties()->SetUse24HourFormat(c.Use24);
    edit->SetTime(c.Value);
    focusEdit(edit);
    edit->SetSelection(c.Caret, 0);
    const std::string before = edit->GetDisplayText();
    typeText(c.Typed);
    pumpFor(10);
    EXPECT_EQ(edit->GetDisplayText(), c.Text) << before << " typed " << c.Typed << " at " << c.Caret;
    pressKey(VK_ESCAPE);
    pumpFor(10);
  }
}

TEST_F(TimeEditTest, APasteIsTakenWhenItMakesATime) {
  TForm* form = newForm();
  TcxTimeEdit* edit = newEdit(form);
  showAndActivate(form);
  struct Case {
    bool Use24;
    Integer Caret;
    const char* Pasted;
    const char* Text;  // the text after the paste (the text before when refused)
  };
  // A paste overwrites from the caret and is taken whole or not at all. What it does not cover
  // stays: 14:15 over 09:00:00 keeps the seconds, and 11:45:00 keeps the AM behind it. From
  // position 3 just five characters remain, so the eight of 10:30:00 do not fit.
  const Case cases[] = {
      {true, 0, "10:30:00", "10:30:00"},
      {true, 0, "14:15", "14:15:00"},     // over the hours and minutes only
      {true, 3, "45", "09:45:00"},
      {true, 0, "25:00:00", "09:00:00"},  // no hour of the day
      {true, 0, "10:61:00", "09:00:00"},
      {true, 0, "1a:30:00", "09:00:00"},
      {true, 3, "10:30:00", "09:00:00"},  // runs past the end
      {false, 0, "11:45:00", "11:45:00 AM"},
      {false, 0, "00:30:00", "09:00:00 AM"},
  };
  for (const Case& c : cases) {
    for (bool shiftInsert : {false, true}) {
      SCOPED_TRACE(std::string("\"") + c.Pasted + "\" at " + std::to_string(c.Caret) +
                   (shiftInsert ? " by Shift+Insert" : " by Ctrl+V"));
      edit->Properties()->SetUse24HourFormat(c.Use24);
      // Each pass starts again at 09:00, because Enter posted the result of the one before.
      edit->SetTime(timeAt(9, 0));
      focusEdit(edit);
      edit->SetSelection(c.Caret, 0);
      Clipboard()->SetAsText(c.Pasted);
      if (shiftInsert)
        pressWith({VK_SHIFT}, VK_INSERT);
      else
        pressWith({VK_CONTROL}, 'V');
      EXPECT_TRUE(pumpUntil([&] { return edit->GetDisplayText() == c.Text; })) << edit->GetDisplayText();
      // Enter posts the pasted time as the value.
      pressKey(VK_RETURN);
      // The expected value is read from the expected text, with the designators set in SetUp. A
      // refused paste therefore has to post 09:00, the time it started from.
      TDateTime expected = 0;
      ASSERT_TRUE(TryStrToTime(c.Text, expected));
      EXPECT_TRUE(pumpUntil([&] { return std::abs(edit->Time() - expected) < 1e-9; })) << edit->Time();
    }
  }
}

TEST_F(TimeEditTest, TheDatePartStaysWhileTheTimeChanges) {
  TForm* form = newForm();
  TcxTimeEdit* edit = newEdit(form);
  edit->SetEditValue(VarFromDateTime(2.75));  // day 2, 18:00
  EXPECT_DOUBLE_EQ(edit->Time(), 0.75);
  EXPECT_EQ(edit->DatePart(), 2);
  showAndActivate(form);
  focusEdit(edit);
  edit->SetSelection(1, 0);
  pressKey(VK_UP);
  pressKey(VK_RETURN);
  EXPECT_NEAR(edit->EditValue().AsDouble(), 2 + 19.0 / 24, 1e-9) << "19:00 on day 2";
  edit->SetTime(timeAt(6, 30));
  EXPECT_NEAR(edit->EditValue().AsDouble(), 2 + 6.5 / 24, 1e-9);
  edit->Clear();
  EXPECT_NEAR(edit->EditValue().AsDouble(), 2, 1e-9) << "Clear keeps the day at midnight";
  // A date before day 0 keeps its time as a negative fraction.
  edit->SetEditValue(VarFromDateTime(-3.25));
  // Below zero the fraction counts away from zero: -3.25 is day -3 at 06:00, and noon on that day
  // is -3.5, not -2.5.
  edit->SetTime(timeAt(12, 0));
  EXPECT_NEAR(edit->EditValue().AsDouble(), -3.5, 1e-9);
  EXPECT_DOUBLE_EQ(edit->Time(), 0.5);
}

TEST_F(TimeEditTest, TextsFollowTimeFormatAndShowDate) {
  TForm* form = newForm();
  TcxTimeEdit* edit = newEdit(form);
  TEdit* other = focusHolder(form);
  showAndActivate(form);
  // The other edit holds the focus during the table, since a focused editor can show a different
  // text, as the Null case at the end proves.
  focusAndWait(other, other->Handle());
  struct Case {
    TcxTimeEditTimeFormat Format;
    bool Use24;
    bool ShowDate;
    TDateTime Value;
    std::string Text;
  };
  // A shorter format drops the parts on the right: 18:05:09 shows as 18:05 or 18. Five past
  // midnight is 12:05 AM in the 12-hour format, which has no hour 0. The text with a date is made
  // by DateTimeToStr, because the form of the date comes from the current settings.
  const Case cases[] = {
      {tfHourMinSec, true, false, timeAt(18, 5, 9), "18:05:09"},
      {tfHourMin, true, false, timeAt(18, 5, 9), "18:05"},
      {tfHour, true, false, timeAt(18, 5, 9), "18"},
      {tfHourMinSec, false, false, timeAt(18, 5, 9), "06:05:09 PM"},
      {tfHourMin, false, false, timeAt(0, 5), "12:05 AM"},
      {tfHourMinSec, true, false, 45000 + timeAt(7, 0), "07:00:00"},             // the date is not shown
      {tfHourMinSec, true, true, 45000 + timeAt(7, 0), DateTimeToStr(45000 + timeAt(7, 0))},
      {tfHourMinSec, true, true, timeAt(7, 0), "07:00:00"},                      // no date to show
  };
  for (const Case& c : cases) {
    edit->Properties()->SetTimeFormat(c.Format);
    edit->Properties()->SetUse24HourFormat(c.Use24);
    edit->Properties()->SetShowDate(c.ShowDate);
    edit->SetEditValue(VarFromDateTime(c.Value));
    EXPECT_EQ(edit->GetDisplayText(), c.Text) << c.Format << (c.Use24 ? " 24h" : " 12h");
  }
  edit->SetEditValue(Null());
  EXPECT_EQ(edit->GetDisplayText(), "") << "Null shows nothing unfocused";
  edit->Properties()->SetTimeFormat(tfHourMin);
  edit->Properties()->SetUse24HourFormat(true);
  focusEdit(edit);
  EXPECT_EQ(edit->GetDisplayText(), "00:00") << "and midnight while focused";
}

// The step to 11:00 is a good time by itself, so the refusal must come from the handler.
TEST_F(TimeEditTest, AnEntryRefusedByTheHandlerReportsTheTimeErrorAndKeepsTheValue) {
  TForm* form = newForm();
  TcxTimeEdit* edit = newEdit(form);
  RefusingHandler handler;
  edit->Properties()->SetOnValidate(TcxEditValidateEvent(&handler, &RefusingHandler::Validate));
  edit->SetTime(timeAt(10, 0));
  showAndActivate(form);
  focusEdit(edit);
  edit->SetSelection(1, 0);
  pressKey(VK_UP);
  pressKey(VK_RETURN);
  pumpFor(30);
  ASSERT_EQ(boxes().Calls().size(), 1u);
  // The first 25 characters must be the whole resource string; what the message adds after them is
  // not compared.
  EXPECT_EQ(boxes().Calls()[0].Text.substr(0, 25), cxGetResourceString(&scxEditTimeConvertError));
  expectBoxes();
  EXPECT_GE(handler.Calls, 1);
  EXPECT_NEAR(edit->EditValue().AsDouble(), timeAt(10, 0), 1e-9) << "the last valid value stays";
}

TEST_F(TimeEditTest, ATextThatIsNoTimeIsRefusedAndTheLastValidValueStays) {
  TForm* form = newForm();
  TcxTimeEdit* edit = newEdit(form);
  showAndActivate(form);
  // Backspace clears both hour digits: hour 00 is midnight in the 24-hour format but no
  // hour at all in the 12-hour one.
  struct Case {
    bool Use24;
    const char* Text;  // shown before Enter
    bool Refused;
    TDateTime Value;   // afterwards
  };
  // Two Backspaces from position 2 put a 0 over the second digit of 10 and then over the first,
  // which leaves 00. The 12-hour row is refused and keeps 10:00; the 24-hour row posts midnight.
  const Case cases[] = {
      {false, "00:00:00 AM", true, timeAt(10, 0)},
      {true, "00:00:00", false, timeAt(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    edit->Properties()->SetUse24HourFormat(c.Use24);
    edit->SetTime(timeAt(10, 0));
    focusEdit(edit);
    edit->SetSelection(2, 0);
    pressKey(VK_BACK);
    pressKey(VK_BACK);
    pumpFor(20);
    ASSERT_EQ(edit->GetDisplayText(), c.Text);
    pressKey(VK_RETURN);
    pumpFor(30);
    if (c.Refused) {
      ASSERT_EQ(boxes().Calls().size(), 1u) << "the entry is refused with a message";
      EXPECT_EQ(boxes().Calls()[0].Text.substr(0, 25), cxGetResourceString(&scxEditTimeConvertError));
      EXPECT_EQ(edit->GetDisplayText(), c.Text) << "the text stays for mending";
    } else {
      EXPECT_TRUE(boxes().Calls().empty());
    }
    expectBoxes();
    EXPECT_NEAR(edit->EditValue().AsDouble(), c.Value, 1e-9);
    // The refused text is still in the editor after the message, so Escape gives it up before the
    // next row.
    pressKey(VK_ESCAPE);
    pumpFor(10);
  }
}

TEST_F(TimeEditTest, PaintsTheTimeInEachLook) {
  TForm* form = newForm();
  TcxTimeEdit* edit = newEdit(form);
  TEdit* other = focusHolder(form);
  edit->Properties()->SetUse24HourFormat(false);
  edit->SetTime(timeAt(14, 45, 0));
  showAndActivate(form);
  // With the focus elsewhere, neither caret nor selection is drawn over the text whose pixels are
  // counted.
  focusAndWait(other, other->Handle());
  for (bool flat : {false, true}) {
    edit->Style()->LookAndFeel()->SetKind(flat ? lfFlat : lfStandard);
    pumpFor(50);
    TBitmap shot;
    captureClient(form, shot);
    savePng(shot, flat ? "cx-time-edit-flat" : "cx-time-edit-standard");
    // Counts pure black pixels in the text area; the mask leaves out the top byte of the pixel
    // value. More than 20 shows that some text was drawn, and the check at the end tells which
    // text it is.
    Integer dark = 0;
    for (Integer x = 12; x < 130; ++x)
      for (Integer y = 13; y < 28; ++y)
        if ((pixelAt(shot, x, y) & 0xFFFFFF) == 0) ++dark;
    EXPECT_GT(dark, 20) << "the text is painted, " << (flat ? "flat" : "standard");
  }
  EXPECT_EQ(edit->GetDisplayText(), "02:45:00 PM");
}

TEST_F(TimeEditTest, BackspaceAndDeleteLeaveTheDesignatorWhole) {
  TForm* form = newForm();
  TcxTimeEdit* edit = newEdit(form);
  edit->Properties()->SetUse24HourFormat(false);
  edit->SetTime(timeAt(9, 0, 45));
  showAndActivate(form);
  focusEdit(edit);
  // The text 09:00:45 AM has eleven characters, so position 11 is its end and Backspace is aimed
  // at the M.
  edit->SetSelection(11, 0);
  pressKey(VK_BACK);
  pumpFor(10);
  EXPECT_EQ(edit->GetDisplayText(), "09:00:45 AM") << "Backspace inside the designator deletes nothing";
  EXPECT_EQ(edit->GetSelectionStart(), 10) << "it moves back one character";
  pressKey(VK_DELETE);
  pumpFor(10);
  EXPECT_EQ(edit->GetDisplayText(), "09:00:45 AM") << "Delete there deletes nothing";
  // Position 7 is behind the 4 of 45. Clearing a digit puts a 0 in its place, so 45 becomes 05 and
  // the text keeps its length.
  edit->SetSelection(7, 0);
  pressKey(VK_BACK);
  pumpFor(10);
  EXPECT_EQ(edit->GetDisplayText(), "09:00:05 AM") << "Backspace in the time still clears a digit";
}
