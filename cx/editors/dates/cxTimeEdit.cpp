// The time editor.
#include "cx/editors/dates/cxTimeEdit.h"

#include <cmath>

#include "cx/editors/cxEditRepository.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The edit value counts days and the spin value counts seconds. SetValue and ValueToText divide by
// this to get from seconds to days, and one less than it, 86399 or 23:59:59, is the highest spin
// value.
constexpr double kSecondsPerDay = 86400;
// Twelve hours in seconds: GetValue adds it for an afternoon text, and GetIncrement uses it as the
// step of the designator.
constexpr double kNoonSeconds = 43200;

// Both members describe the same text and must agree position by position: GetTimePart finds the
// part under the caret in DisplayFormat while the editor types through Mask. Mask is a string
// because the 12-hour ones are rebuilt at run time.
struct TimeFormatEntry {
  const char* DisplayFormat;
  std::string Mask;
};

// By TimeFormat x 2 + Use24HourFormat. The 12-hour masks follow the locale's designators
// (cxBuildTimeEditMasks).
TimeFormatEntry timeFormats[6] = {
    {"hh:nn:ss ampm", "00:00:00 LL;1;0"}, {"hh:nn:ss", "00:00:00;1;0"},
    {"hh:nn ampm", "00:00 LL;1;0"},       {"hh:nn", "00:00;1;0"},
    {"hh ampm", "00 LL;1;0"},             {"hh", "00;1;0"},
};

// Relies on the declared order of TcxTimeEditTimeFormat: tfHourMin (1) with the 24-hour clock
// gives 1 * 2 + 1 = 3, the "hh:nn" entry.
Integer formatIndex(TcxTimeEditTimeFormat AFormat, bool AUse24Hour) {
  return static_cast<Integer>(AFormat) * 2 + (AUse24Hour ? 1 : 0);
}

// The number of characters of the time itself: 8, 5 or 2.
Integer timeLength(TcxTimeEditTimeFormat AFormat) { return 8 - 3 * static_cast<Integer>(AFormat); }

// Only blanks count as trailing space here; a text made of nothing else becomes empty.
std::string trimRight(const std::string& AText) {
  const size_t end = AText.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : AText.substr(0, end + 1);
}

// Reads the two-character number at APos. A text that ends too early, or characters that are no
// number, count as 0, so a half-filled text still gives a value.
Integer digitsAt(const std::string& AText, size_t APos) {
  if (APos + 2 > AText.size()) return 0;
  return StrToIntDef(AText.substr(APos, 2), 0);
}

// A time of day on the day ADatePart: the time added away from zero.
TDateTime onDay(TDateTime ADatePart, TDateTime ATime) {
  // In a TDateTime the fraction is a positive time of day even before day 0: day -2 at 06:00 is
  // -2.25, not -1.75. A plain addition would land on the wrong day and time there.
  return ADatePart >= 0 ? ADatePart + ATime : ADatePart - ATime;
}

// Booleans are excluded by name, so that True is not taken for a number of days.
bool isTimeValue(const Variant& AValue) {
  return cxIsDateTimeVariant(AValue) || (cxIsNumericVariant(AValue) && VarType(AValue) != varBoolean);
}

// The time of day an editor text stands for: the hours (with ":00" for the hour-only
// format) and, in the 12-hour format, the designator after them. False when the text is no
// time.
bool displayTextToTime(TcxCustomTimeEditProperties* AProperties, const std::string& AText, TDateTime& ATime) {
  const size_t length = static_cast<size_t>(timeLength(AProperties->TimeFormat()));
  std::string text = AText;
  // The 12-hour text is split at the fixed length of the time, so that ":00" can go in before the
  // designator: "03 PM" becomes "03", then "03:00", then "03:00 PM".
  if (!AProperties->Use24HourFormat()) text = text.substr(0, std::min(length, text.size()));
  if (text.size() == 2) text += ":00";
  // The length test also keeps substr from starting past the end of a short text, which would
  // throw.
  if (!AProperties->Use24HourFormat() && AText.size() > length) text += AText.substr(length);
  return TryStrToTime(text, ATime);
}

}  // namespace

void cxBuildTimeEditMasks() {
  // The designator pattern: the noon text after the time, every letter a "c".
  std::string designator = FormatDateTime("hh:mm:ss AMPM", 1.5);
  // The first 8 characters are the time itself. What is left keeps its leading blank, so " PM"
  // turns into " cc" and the full mask reads "00:00:00 cc;1;0".
  designator = designator.size() > 8 ? designator.substr(8) : std::string();
  for (char& c : designator)
    if (c != ' ') c = 'c';
  designator = trimRight(designator);
  for (Integer format = 0; format < 3; ++format) {
    const size_t length = static_cast<size_t>(timeLength(static_cast<TcxTimeEditTimeFormat>(format)));
    // Only the even entries, the 12-hour ones, are rewritten. The table is shared by all time
    // properties, and one that has already set its mask must set it again to see the change, as
    // FormatChanged does.
    timeFormats[format * 2].Mask = std::string("00:00:00").substr(0, length) + designator + ";1;0";
  }
}

// ---------------------------------------------------------------------------------------
// TcxCustomTimeEditProperties.

RTL_IMPLEMENT_CLASS(TcxCustomTimeEditProperties)

TcxCustomTimeEditProperties::TcxCustomTimeEditProperties(TPersistent* AOwner)
    : TcxCustomSpinEditProperties(AOwner) {}

void TcxCustomTimeEditProperties::AfterConstruction() {
  TcxCustomSpinEditProperties::AfterConstruction();
  // The value type and the range are assigned settings: their store exists only now.
  SetValueType(vtFloat);
  SetIncrement(1);
  SetIgnoreMaskBlank(true);
  SetMinValue(0);
  SetMaxValue(kSecondsPerDay - 1);
  SetAlwaysShowBlanksAndLiterals(true);
  // The format setters return early when the value does not change, so the mask of the initial
  // format has to be set here.
  SetEditMask(TimeEditMask());
}

TClass TcxCustomTimeEditProperties::GetEditClass() { return TcxTimeEdit::StaticClass(); }

void TcxCustomTimeEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomTimeEditProperties*>(Source);
  // A source of another class, or the object itself, has no time settings to copy and is left to
  // the base class.
  if (!source || source == this) {
    TcxCustomSpinEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  // Closes the update on every way out, an exception included.
  ScopeExit end([this] { EndUpdate(true); });
  TcxCustomSpinEditProperties::Assign(Source);
  // The time settings go through their setters after the base settings, so a changed format also
  // brings its own mask.
  SetShowDate(source->ShowDate());
  SetTimeFormat(source->TimeFormat());
  SetUse24HourFormat(source->Use24HourFormat());
}

std::string TcxCustomTimeEditProperties::TimeDisplayFormat() const {
  return timeFormats[formatIndex(FTimeFormat, FUse24HourFormat)].DisplayFormat;
}

std::string TcxCustomTimeEditProperties::TimeEditMask() const {
  return timeFormats[formatIndex(FTimeFormat, FUse24HourFormat)].Mask;
}

// If the locale has no designators, the 12-hour formats would end in a blank. Cutting it keeps the
// text in step with the mask, whose trailing blanks are cut too.
std::string TcxCustomTimeEditProperties::FormatTime(TDateTime AValue) const {
  return trimRight(FormatDateTime(TimeDisplayFormat(), AValue));
}

void TcxCustomTimeEditProperties::SetTimeFormat(TcxTimeEditTimeFormat Value) {
  if (Value == FTimeFormat) return;
  FTimeFormat = Value;
  // The mask is replaced before Changed, so that whoever is notified already finds the mask of the
  // new format.
  SetEditMask(TimeEditMask());
  Changed();
}

void TcxCustomTimeEditProperties::SetUse24HourFormat(bool Value) {
  if (Value == FUse24HourFormat) return;
  FUse24HourFormat = Value;
  SetEditMask(TimeEditMask());
  Changed();
}

// No new mask is needed: the date appears only in the unfocused text, never in the text being
// edited.
void TcxCustomTimeEditProperties::SetShowDate(bool Value) {
  if (Value == FShowDate) return;
  FShowDate = Value;
  Changed();
}

void TcxCustomTimeEditProperties::FormatChanged() {
  // The shared table must be rebuilt first, because TimeEditMask reads from it.
  cxBuildTimeEditMasks();
  BeginUpdate();
  ScopeExit end([this] { EndUpdate(true); });
  SetEditMask(TimeEditMask());
}

bool TcxCustomTimeEditProperties::IsEditValueValid(Variant& AEditValue) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) return true;
  // This may alter the caller's value: a text that is accepted comes back rewritten by
  // ValidateLookupText.
  if (VarIsStr(AEditValue)) return ValidateLookupText(AEditValue);
  return isTimeValue(AEditValue);
}

bool TcxCustomTimeEditProperties::ValidateLookupText(Variant& AValue) {
  TDateTime value = 0;
  if (!TryStrToDateTime(VarToStr(AValue), value)) return false;
  // Whatever the display format lacks is lost here: the date always, and with tfHourMin the
  // seconds too, so "13:30:45" becomes "13:30".
  AValue = Variant(FormatTime(value));
  return true;
}

// An empty value is shown as midnight, "00:00:00" in the default format.
void TcxCustomTimeEditProperties::GetNullDisplayValue(Variant& AValue) { AValue = Variant(FormatTime(0)); }

void TcxCustomTimeEditProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                            bool AFocused) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) {
    ADisplayValue = Variant(AFocused ? FormatTime(0) : std::string());
    return;
  }
  TDateTime value = 0;
  if (VarIsStr(AEditValue)) {
    // A text that cannot be read does not raise: the current time is shown in its place. Only a
    // value of an unsuitable type reaches the exception below.
    if (!TryStrToDateTime(VarToStr(AEditValue), value)) value = Now();
  } else if (isTimeValue(AEditValue)) {
    value = AEditValue.AsDouble();
  } else {
    throw EConvertError(cxGetResourceString(&scxEditTimeConvertError));
  }
  std::string text;
  if (AFocused) {
    // The focused text leaves the date out even with ShowDate, since it has to fit the mask.
    text = FormatDateTime(TimeDisplayFormat(), value);
  } else if (DefaultValuesProvider() && DefaultValuesProvider()->HasDisplayFormat(false)) {
    // When the data side brings its own display format, the locale's conversion is used instead of
    // the table, and the date then shows even on day 0.
    text = FShowDate ? DateTimeToStr(value) : TimeToStr(value);
  } else if (FShowDate && std::trunc(value) != 0) {
    // A value on day 0 is a bare time: 0.5 shows only the time, 45000.5 the date as well.
    text = DateTimeToStr(value);
  } else {
    text = FormatDateTime(TimeDisplayFormat(), value);
  }
  ADisplayValue = Variant(trimRight(text));
}

void TcxCustomTimeEditProperties::ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // A text that is no time (pasted digits such as 99:99:99) is refused rather than read as
  // midnight, so the last valid value stays; the handler still sees the entry and may mend it.
  TDateTime time = 0;
  const std::string text = VarToStr(ADisplayValue);
  // A blank text is not an error at this point. The flag is set before DoValidate so that the
  // handler receives it and can clear it.
  if (!Trim(text).empty() && !displayTextToTime(this, text, time)) AError = true;
  DoValidate(ADisplayValue, AErrorText, AError, AEdit);
  // Filled in last, so that a message given by the handler is kept.
  if (AError && AErrorText.empty()) AErrorText = cxGetResourceString(&scxEditTimeConvertError);
}

RTL_BEGIN_CLASS(TcxTimeEditProperties)
  using T = TcxTimeEditProperties;
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(BeepOnError).Default(false);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(ImmediatePost).Default(false);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(ShowDate).Default(false);
  // The defaults published here repeat the initial values of the fields in the class. A default
  // does not set anything, so change both together.
  PUBLISH(TimeFormat).Default(tfHourMinSec);
  PUBLISH(UseCtrlIncrement).Default(false);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(Use24HourFormat).Default(true);
  PUBLISH(ValidateOnEnter).Default(true);
  PUBLISH(OnChange);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnValidate);
RTL_END_CLASS

// ---------------------------------------------------------------------------------------
// TcxCustomTimeEdit.

RTL_IMPLEMENT_CLASS(TcxCustomTimeEdit)

TClass TcxCustomTimeEdit::GetPropertiesClass() { return TcxTimeEditProperties::StaticClass(); }

// Works on the end of the selection, so a selected part counts as the part its last character
// belongs to.
Integer TcxCustomTimeEdit::GetTimePart() {
  TcxCustomTimeEditProperties* properties = GetActiveTimeProperties();
  Integer end = GetSelectionStart() + GetSelectionLength();
  const Integer maxLength = properties->GetMaxLength();
  if (maxLength > 0 && end > maxLength) end = maxLength;
  // A caret right behind the last digit still belongs to the time: in "hh:nn:ss", 8 means seconds
  // and 9 the designator.
  if (end > timeLength(properties->TimeFormat())) return tpAMPM;
  const std::string format = UpperCase(properties->TimeDisplayFormat());
  // The character just before the caret names the part; after a separator, the one before it.
  char c = format[0];
  // At 0 or 1 the first character, always an H, decides. At 3 the character before the caret is
  // the colon, so the H before that is used; at 4 it is an N.
  if (end >= 2) {
    c = format[static_cast<size_t>(end - 1)];
    if (c != 'H' && c != 'N' && c != 'S') c = format[static_cast<size_t>(end - 2)];
  }
  if (c == 'H') return tpHour;
  if (c == 'N') return tpMin;
  return tpSec;
}

TDateTime TcxCustomTimeEdit::Time() {
  TDateTime value = 0;
  // While the editor or its inner edit has the focus, the text may be ahead of the stored value,
  // so the time is read from the text.
  if (Focused() || (InnerEdit() && InnerEdit()->Focused())) {
    Variant converted;
    ConvertDisplayToEditValue(Variant(GetDisplayText()), converted, true);
    value = converted.AsDouble();
  } else {
    const Variant editValue = EditValue();
    if (VarIsStr(editValue)) {
      TryStrToDateTime(VarToStr(editValue), value);
    } else if (isTimeValue(editValue)) {
      value = editValue.AsDouble();
    }
  }
  // Drops the days and the sign: both 2.25 and -2.25 give 0.25, which is 06:00.
  return std::fabs(value - std::trunc(value));
}

void TcxCustomTimeEdit::SetTime(TDateTime Value) {
  // Whole days in Value are ignored: with a date part of 45000, setting 3.25 stores 45000.25.
  const TDateTime time = std::fabs(Value - std::trunc(Value));
  SetInternalEditValue(VarFromDateTime(onDay(FDatePart, time)));
}

void TcxCustomTimeEdit::InternalSetEditValue(const Variant& Value) {
  // Reset first, so that Null or a value that is no time leaves day 0 and not the day of the
  // previous value.
  FDatePart = 0;
  if (VarIsStr(Value)) {
    TDateTime value = 0;
    if (TryStrToDateTime(VarToStr(Value), value)) FDatePart = std::trunc(value);
  } else if (isTimeValue(Value)) {
    FDatePart = std::trunc(Value.AsDouble());
  }
  // The date part is settled before the base class takes the value, because
  // ConvertDisplayToEditValue adds it to each time it reads from the text.
  TcxCustomSpinEdit::InternalSetEditValue(Value);
}

void TcxCustomTimeEdit::PropertiesChanged(TObject* Sender) {
  // A focused editor is not refreshed from the value here, since that could replace the text being
  // typed.
  if (!Focused()) DataBinding()->RefreshDisplay();
  // The new format can change the length of the text, so the caret goes to its end, once there is
  // an inner edit to hold it.
  if (GetInnerTextEdit()) SetSelection(static_cast<Integer>(GetDisplayText().size()), 0);
  TcxCustomSpinEdit::PropertiesChanged(Sender);
}

void TcxCustomTimeEdit::ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TDateTime time = 0;
  // A text that is no time counts as midnight of the kept day; refusing it is the task of
  // ValidateDisplayValue.
  if (!displayTextToTime(GetActiveTimeProperties(), VarToStr(ADisplayValue), time)) time = 0;
  const TDateTime value = onDay(FDatePart, time);
  // Midnight on day 0 is handed on as a plain floating-point 0 and not as a date variant.
  AEditValue = value != 0 ? VarFromDateTime(value) : Variant(0.0);
}

Variant TcxCustomTimeEdit::GetValue() {
  TcxCustomTimeEditProperties* properties = GetActiveTimeProperties();
  const std::string text = GetDisplayText();
  Integer hours = digitsAt(text, 0);
  // On the 12-hour clock 12 stands for hour 0 of its half day: "12:30 PM" gives 0 hours, 1800
  // seconds and then 43200 for the afternoon, 45000 in all.
  if (!properties->Use24HourFormat()) hours %= 12;
  double seconds = hours * 3600.0;
  if (properties->TimeFormat() != tfHour) seconds += digitsAt(text, 3) * 60.0;
  if (properties->TimeFormat() == tfHourMinSec) seconds += digitsAt(text, 6);
  const std::string& pm = TimePMString;
  // The afternoon is recognised by the end of the text. The test for an empty designator is needed
  // because an empty string would match every text.
  if (!properties->Use24HourFormat() && !pm.empty() && text.size() >= pm.size() &&
      text.compare(text.size() - pm.size(), pm.size(), pm) == 0)
    seconds += kNoonSeconds;
  return Variant(seconds);
}

void TcxCustomTimeEdit::SetValue(const Variant& AValue) {
  // Null and texts are ignored, and the value stays as it was.
  if (!VarIsNumeric(AValue)) return;
  SetTime(AValue.AsDouble() / kSecondsPerDay);
}

void TcxCustomTimeEdit::ValueToText(double AValue, std::string& AText) {
  Variant display;
  // Converted as if focused, so the text fits the mask: 43200 seconds become 0.5 days and
  // "12:00:00" in the default format.
  GetActiveTimeProperties()->ConvertEditToDisplayValue(VarFromDateTime(AValue / kSecondsPerDay), display, true);
  AText = VarToStr(display);
}

double TcxCustomTimeEdit::GetIncrement(Integer AKind) {
  TcxCustomTimeEditProperties* properties = GetActiveTimeProperties();
  const bool down = AKind == skDown || AKind == skFastDown;
  const Integer part = GetTimePart();
  double step = 0;
  if (part == tpAMPM) {
    step = GetValue().AsDouble() < kNoonSeconds ? kNoonSeconds : -kNoonSeconds;
  } else {
    // The control key makes a normal step fast when UseCtrlIncrement is set; the high bit of
    // GetKeyState tells that the key is down.
    const bool fast = AKind == skFastDown || AKind == skFastUp ||
                      (properties->UseCtrlIncrement() && (GetKeyState(VK_CONTROL) & 0x8000) != 0);
    step = part == tpHour ? 3600 : part == tpMin ? 60 : 1;
    // A fast step is ten minutes (600) or ten seconds; hours always move by one.
    if (fast && part != tpHour) step *= 10;
  }
  return down ? -step : step;
}

Integer TcxCustomTimeEdit::designatorStart(const std::string& AText) {
  size_t pos = static_cast<size_t>(timeLength(GetActiveTimeProperties()->TimeFormat()));
  while (pos < AText.size() && AText[pos] == ' ') ++pos;
  // The time length can exceed a short text, so the result is held to its end. In "03 PM" the
  // search starts at 2 and answers 3.
  return static_cast<Integer>(std::min(pos, AText.size()));
}

bool TcxCustomTimeEdit::Spin(Integer AKind) {
  const std::string text = GetDisplayText();
  if (GetTimePart() == tpAMPM) {
    const Integer start = designatorStart(text);
    // The selection ends behind the time, so GetTimePart keeps answering tpAMPM when the step is
    // worked out.
    SetSelection(start, static_cast<Integer>(text.size()) - start);
  } else {
    const Integer end = GetSelectionStart() + GetSelectionLength();
    // The caret goes between the two digits of a part: 0 to 2 become 1, 3 to 5 become 4, the rest
    // 7. At 3 GetTimePart would answer hours; after the move to 4 the minutes are stepped.
    SetSelection(end < 3 ? 1 : end < 6 ? 4 : 7, 0);
  }
  return TcxCustomSpinEdit::Spin(AKind);
}

bool TcxCustomTimeEdit::IsValidChar(char AChar) {
  if (AChar == '\b' || AChar == '.') return true;
  const unsigned char c = static_cast<unsigned char>(AChar);
  TcxCustomTimeEditProperties* properties = GetActiveTimeProperties();
  const std::string text = GetDisplayText();
  // The character lands at the caret, or past the separator the caret stands on.
  Integer pos = GetSelectionStart();
  // Positions 2 and 5 hold the colons, so the digit typed there goes one place further.
  if (pos == 2 || pos == 5) ++pos;
  // Behind the time only control characters pass: the designator is changed by spinning, not by
  // typing.
  if (pos >= timeLength(properties->TimeFormat())) return c < 32;
  const bool digit = AChar >= '0' && AChar <= '9';
  if (pos < 2) {
    if (!digit) return false;
    std::string hours = text.size() >= 2 ? text.substr(0, 2) : std::string("00");
    // The digit is tried in place and the resulting hour is tested as a whole. Typing 2 over the
    // first digit of "19" would make 29 and is refused, while over "13" it makes 23 and passes on
    // the 24-hour clock.
    hours[static_cast<size_t>(pos)] = AChar;
    // Hours that are no number give -1, which fails both range tests.
    const Integer value = StrToIntDef(hours, -1);
    return properties->Use24HourFormat() ? value >= 0 && value <= 23 : value >= 1 && value <= 12;
  }
  // These are the tens of the minutes and seconds, so 59 is the highest they can form.
  if (pos == 3 || pos == 6) return AChar >= '0' && AChar <= '5';
  return true;
}

bool TcxCustomTimeEdit::AcceptsPastedText(const std::string& AText) {
  const std::string text = GetDisplayText();
  // Holds the start within the text, so that the replacement below cannot begin outside it.
  const size_t start = std::min<size_t>(static_cast<size_t>(std::max<Integer>(GetSelectionStart(), 0)), text.size());
  // The paste overwrites and never lengthens the text, so it has to fit between the caret and the
  // end.
  if (AText.empty() || start + AText.size() > text.size()) return false;
  for (char c : AText)
    if (static_cast<unsigned char>(c) < 32) return false;
  std::string result = text;
  // Pasting "45" at position 3 of "10:20:30" gives "10:45:30", and that whole text is what gets
  // tested.
  result.replace(start, AText.size(), AText);
  TcxCustomTimeEditProperties* properties = GetActiveTimeProperties();
  // The 12-hour clock has no hour 0, as typing does not.
  if (!properties->Use24HourFormat()) {
    const Integer hours = StrToIntDef(result.substr(0, 2), -1);
    if (hours < 1 || hours > 12) return false;
  }
  TDateTime time = 0;
  return displayTextToTime(properties, result, time);
}

void TcxCustomTimeEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  // Cleared on every key down, so a mark left by an earlier Backspace cannot swallow a later one.
  FSwallowBackspace = false;
  if ((Key == VK_BACK || Key == VK_DELETE) && GetTimePart() == tpAMPM) {
    if (Key == VK_DELETE) {
      // Delete is used up inside the designator. The base handler is skipped, so the follow-up
      // call is made here.
      DoAfterKeyDown(Key, Shift);
      Key = 0;
      return;
    }
    // Inside the designator Backspace only moves back: the designator is not typed.
    if (GetSelectionStart() != designatorStart(GetDisplayText())) {
      Key = VK_LEFT;
      // Changing the key code does not stop the Backspace character that follows, so
      // DoEditKeyPress is told to drop it.
      FSwallowBackspace = true;
    }
  }
  TcxCustomSpinEdit::DoEditKeyDown(Key, Shift);
}

void TcxCustomTimeEdit::DoEditKeyPress(char& Key) {
  if (Key == '\b' && FSwallowBackspace) {
    FSwallowBackspace = false;
    Key = 0;
    return;
  }
  // Other control characters are not tested and go straight to the handler below.
  if ((Key == '\b' || static_cast<unsigned char>(Key) >= 32) && !IsValidChar(Key)) {
    Key = 0;
    if (GetActiveProperties()->BeepOnError()) ::Beep();
    return;
  }
  // Names TcxCustomMaskEdit on purpose of the call: any key press handling of TcxCustomSpinEdit is
  // passed over.
  TcxCustomMaskEdit::DoEditKeyPress(Key);
}

RTL_BEGIN_CLASS(TcxTimeEdit)
  using T = TcxTimeEdit;
  publishTextEditControl(b);
  // Not stored, because the time is only a view of the edit value.
  b.Property("Time", &T::Time, &T::SetTime).Stored(false);
RTL_END_CLASS

namespace cxTimeEditUnit {

void Initialize() {
  // Has to run before any time properties are created, since AfterConstruction copies its mask
  // from the table.
  cxBuildTimeEditMasks();
  cxGetEditorRegistry()->Register(TcxTimeEditProperties::StaticClass(), cxGetResourceString(&scxEditRegTimeEdit));
}

void Finalize() {}

}  // namespace cxTimeEditUnit
