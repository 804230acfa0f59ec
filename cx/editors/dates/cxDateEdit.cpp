// The date editor and its calendar drop-down.
#include "cx/editors/dates/cxDateEdit.h"

#include <cmath>

#include "cx/editors/cxEditRepository.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxFormats.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

// Truncation is toward zero, so -1.25 gives -1, not -2. That fits the storage of dates before day
// 0, where the fraction is a magnitude and not an offset from the lower whole number.
TDateTime cxDateWholeDays(TDateTime ADate) { return std::trunc(ADate); }

// The absolute value makes the result non-negative for either sign: 1.25 and -1.25 both give 0.25,
// which is 6:00.
TDateTime cxDateTimeOfDay(TDateTime ADate) { return std::fabs(ADate - std::trunc(ADate)); }

namespace {

// The whole days of ADate with the time of day ATime added away from zero (a negative
// date stores its time of day as a negative fraction).
TDateTime withTimeOfDay(TDateTime ADate, TDateTime ATime) {
  // The time already in ADate is cut off first, so ATime replaces it and is not added to it. With
  // ATime 0.25, 2.75 becomes 2.25 and -2.75 becomes -2.25. ATime must be a non-negative fraction
  // below 1, as cxDateTimeOfDay returns it.
  const TDateTime days = cxDateWholeDays(ADate);
  return days >= 0 ? days + ATime : days - ATime;
}

// Begin/End of an update bracket that ends without a change notice.
class SilentUpdate {
public:
  explicit SilentUpdate(TcxCustomEditProperties* AProperties) : FProperties(AProperties) { FProperties->BeginUpdate(); }
  ~SilentUpdate() { FProperties->EndUpdate(false); }
  // A copy would run EndUpdate a second time for a single BeginUpdate, so copying is ruled out.
  SilentUpdate(const SilentUpdate&) = delete;
  SilentUpdate& operator=(const SilentUpdate&) = delete;

private:
  TcxCustomEditProperties* FProperties;
};

// Begin/End of an update bracket that announces the change at its end.
class NoticeUpdate {
public:
  explicit NoticeUpdate(TcxCustomEditProperties* AProperties) : FProperties(AProperties) { FProperties->BeginUpdate(); }
  // Destructors are noexcept by default. The notice sent here can run handlers that throw, and
  // without noexcept(false) such an exception would end the program.
  ~NoticeUpdate() noexcept(false) {
    auto end = [this] { FProperties->EndUpdate(true); };
    scoped_detail::runAtScopeEnd(end, FExceptionsAtStart);
  }
  NoticeUpdate(const NoticeUpdate&) = delete;
  NoticeUpdate& operator=(const NoticeUpdate&) = delete;

private:
  TcxCustomEditProperties* FProperties;
  // Taken before the constructor's body runs. A higher count at scope end means that the scope is
  // being left by an exception.
  int FExceptionsAtStart = std::uncaught_exceptions();
};

// Text made of nothing but white space counts as no entry.
bool isBlankText(const std::string& AText) { return Trim(AText).empty(); }

// The text of a date: in the editing format (the short date format with a short month), or
// in the user's short date format followed by the time when there is one.
std::string dateText(bool AForEditing, TDateTime ADate) {
  // The null date is an ordinary number to the formatter, so it has to be caught before either
  // format is applied.
  if (ADate == cxNoDate) return std::string();
  if (AForEditing) return cxDateTimeToText(true, ADate);
  return FormatDateTime("c", ADate);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxDateEditPropertiesValues.

RTL_IMPLEMENT_CLASS(TcxDateEditPropertiesValues)

void TcxDateEditPropertiesValues::Assign(TPersistent* Source) {
  // FDateButtons here is a flag, not the set of buttons: it records whether the buttons were set
  // explicitly. A source of another class leaves it alone and goes on to the inherited Assign.
  if (auto* source = dynamic_cast<TcxDateEditPropertiesValues*>(Source)) FDateButtons = source->FDateButtons;
  TcxTextEditPropertiesValues::Assign(Source);
}

void TcxDateEditPropertiesValues::RestoreDefaults() {
  TcxTextEditPropertiesValues::RestoreDefaults();
  FDateButtons = false;
}

// ---------------------------------------------------------------------------------------
// TcxCustomDateEditProperties.

RTL_BEGIN_CLASS(TcxCustomDateEditProperties)
RTL_END_CLASS

TcxCustomDateEditProperties::TcxCustomDateEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  SetCaseInsensitive(true);
  SetImmediateDropDown(false);
  SetImmediatePopup(false);
  SetPopupSizeable(false);
  // Builds the mask for the initial input kind, so that the properties have one before any setter
  // has run.
  buildEditMask();
}

TClass TcxCustomDateEditProperties::GetEditClass() { return TcxDateEdit::StaticClass(); }

void TcxCustomDateEditProperties::buildEditMask() {
  // Setting the mask can report a change, and Changed calls this method again; the flag stops that
  // recursion.
  if (FBuildingMask) return;
  // Saves the old value before the flag is raised and puts it back on each way out, exceptions
  // included.
  ScopedRestore<bool> building(FBuildingMask);
  FBuildingMask = true;
  // Declared after the flag's guard and therefore destroyed before it, so the update bracket
  // closes while re-entry is still blocked.
  SilentUpdate update(this);
  TcxFormatController* formats = cxGetFormatController();
  switch (FInputKind) {
    case ikStandard:
      SetEditMask(std::string());
      break;
    case ikMask:
      // The kind is set before the mask text, so the new text arrives under the syntax it is
      // written in. The regular expression branch keeps the same order.
      SetMaskKind(emkStandard);
      SetEditMask(formats->StdDateMask());
      break;
    // Takes ikRegExpr, the published default, and whatever kind is not named above.
    default:
      SetMaskKind(emkRegExprEx);
      SetEditMask(formats->RegExDateMask());
      break;
  }
}

void TcxCustomDateEditProperties::Changed() {
  // Within an update bracket the rebuild is put off, so a run of setters does not build a mask for
  // each step. When it does run, it comes before the inherited call, so whoever is told of the
  // change finds the new mask in place.
  if (!IsChangeLocked()) buildEditMask();
  TcxCustomPopupEditProperties::Changed();
}

void TcxCustomDateEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomDateEditProperties*>(Source);
  // A null source, one of another class, or the object itself has no date settings to copy, so the
  // inherited method decides alone.
  if (!source || source == this) {
    TcxCustomPopupEditProperties::Assign(Source);
    return;
  }
  // Joins the setters below, each of which calls Changed, into one notice at the end of the
  // method.
  NoticeUpdate update(this);
  TcxCustomPopupEditProperties::Assign(Source);
  if (source->IsDateButtonsStored()) {
    SetDateButtons(source->DateButtons());
  } else {
    // The source still has the default buttons. The flag and the set are written directly because
    // SetDateButtons would mark the buttons as set explicitly. No Changed call is needed here, as
    // the bracket announces the change.
    dateValues()->SetDateButtons(false);
    FDateButtons = TDateButtons{btnClear, btnToday};
  }
  SetDateOnError(source->DateOnError());
  SetInputKind(source->InputKind());
  SetSaveTime(source->SaveTime());
  SetShowTime(source->ShowTime());
}

void TcxCustomDateEditProperties::SetDateButtons(TDateButtons Value) {
  // An equal value is skipped only if it was already set explicitly. Assigning the default pair
  // {btnClear, btnToday} for the first time therefore still goes through and marks it as stored.
  if (IsDateButtonsStored() && Value == FDateButtons) return;
  dateValues()->SetDateButtons(true);
  FDateButtons = Value;
  Changed();
}

void TcxCustomDateEditProperties::SetDateOnError(TDateOnError Value) {
  if (FDateOnError == Value) return;
  FDateOnError = Value;
  Changed();
}

void TcxCustomDateEditProperties::SetInputKind(TcxInputKind Value) {
  if (FInputKind == Value) return;
  FInputKind = Value;
  Changed();
}

void TcxCustomDateEditProperties::SetSaveTime(bool Value) {
  if (FSaveTime == Value) return;
  FSaveTime = Value;
  Changed();
}

void TcxCustomDateEditProperties::SetShowTime(bool Value) {
  if (FShowTime == Value) return;
  FShowTime = Value;
  Changed();
}

Variant TcxCustomDateEditProperties::TextToValue(const std::string& AText) {
  if (AText == EmptyMaskText() || isBlankText(AText)) return Null();
  // Success is read from the date, not from the parser's return value: a date that is still
  // cxNoDate afterwards counts as unreadable.
  TDateTime date = cxNoDate;
  cxTryTextToDateTime(AText, true, date);
  if (date != cxNoDate) return VarFromDateTime(date);
  // Unreadable text becomes today, without a time, under deToday; under the other settings it
  // becomes Null.
  if (FDateOnError == deToday) return VarFromDateTime(cxDatePart(::Date()));
  return Null();
}

bool TcxCustomDateEditProperties::IsEditValueValid(Variant& AEditValue) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) return true;
  // A string is valid if it is empty or reads as a real date. An exception while parsing means
  // invalid and does not reach the caller.
  if (VarIsStr(AEditValue)) {
    const std::string text = VarToStr(AEditValue);
    if (text.empty()) return true;
    try {
      TDateTime date = cxNoDate;
      return cxTryTextToDateTime(text, true, date) && date != cxNoDate;
    } catch (const Exception&) {
      return false;
    }
  }
  // Numbers are accepted as day counts. Booleans also pass as numeric variants, so they are
  // excluded by name.
  return cxIsDateTimeVariant(AEditValue) || (cxIsNumericVariant(AEditValue) && VarType(AEditValue) != varBoolean);
}

void TcxCustomDateEditProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                            bool AFocused) {
  // Null, unassigned and empty string are all shown as the empty mask. Past this point the value
  // must yield a date, or EConvertError is raised.
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue) || (VarIsStr(AEditValue) && VarToStr(AEditValue).empty())) {
    ADisplayValue = Variant(EmptyMaskText());
    return;
  }
  TDateTime value = 0;
  if (VarIsStr(AEditValue)) {
    TDateTime date = cxNoDate;
    if (!cxTryTextToDateTime(VarToStr(AEditValue), true, date) || date == cxNoDate)
      throw EConvertError(cxGetResourceString(&scxEditDateConvertError));
    value = date;
  } else if (cxIsDateTimeVariant(AEditValue) ||
             (cxIsNumericVariant(AEditValue) && VarType(AEditValue) != varBoolean)) {
    value = AEditValue.AsDouble();
  } else {
    throw EConvertError(cxGetResourceString(&scxEditDateConvertError));
  }
  // A focused editor shows the day without its time, because the text is there to be edited; the
  // time survives in the editor's FSavedTime. With a mask in use, the inherited conversion then
  // fits the text to it.
  if (AFocused) {
    const std::string text = dateText(FInputKind == ikMask, cxDateWholeDays(value));
    if (IsMasked())
      TcxCustomMaskEditProperties::ConvertEditToDisplayValue(Variant(text), ADisplayValue, true);
    else
      ADisplayValue = Variant(text);
  } else {
    // With ShowTime, 2.75 is shown as the date followed by 18:00; without it, the value is cut to
    // 2 and the date stands alone.
    ADisplayValue = Variant(dateText(false, FShowTime ? value : cxDateWholeDays(value)));
  }
}

bool TcxCustomDateEditProperties::ValidateLookupText(Variant& AValue) {
  // With a mask, partly typed text is judged by the inherited check. Without one, the text must be
  // empty or already a complete date.
  if (FInputKind != ikStandard) return TcxCustomPopupEditProperties::ValidateLookupText(AValue);
  const std::string text = VarToStr(AValue);
  if (text.empty()) return true;
  TDateTime date = cxNoDate;
  return cxTryTextToDateTime(text, true, date) && date != cxNoDate;
}

void TcxCustomDateEditProperties::ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                                                       TcxCustomEdit* AEdit) {
  // Null when there is no editor or it is of another class. Validation still works then, but no
  // text can be restored and no saved time is read or written.
  auto* edit = dynamic_cast<TcxCustomDateEdit*>(AEdit);
  const bool forMask = FInputKind == ikMask;
  // Set in advance, so that each refusal below has a message; it matters only if AError ends up
  // true.
  AErrorText = cxGetResourceString(&scxEditDateInvalid);
  // The text that goes back when the entry is refused: the editor's own.
  auto restoreText = [&] {
    if (edit) ADisplayValue = Variant(edit->GetDisplayText());
  };
  try {
    std::string text = VarToStr(ADisplayValue);
    bool empty = text == EmptyMaskText() || isBlankText(text);
    TDateTime date = 0;
    if (!empty) {
      AError = !cxTextToDate(text, date);
      if (!AError) {
        // Normalises the entry before OnValidate sees it: the handler gets the date in display
        // form, and without a time if times are not saved.
        if (!FSaveTime) date = cxDateWholeDays(date);
        ADisplayValue = Variant(dateText(forMask, date));
      }
    }
    if (OnValidate()) {
      // The handler has the last word; DateOnError does not replace what it refused.
      const bool changedByHandler = DoValidate(ADisplayValue, AErrorText, AError, AEdit);
      if (AError) {
        if (!changedByHandler) restoreText();
        return;
      }
      // The handler may have replaced the text, so emptiness and date are worked out again from
      // what it left.
      text = VarToStr(ADisplayValue);
      empty = text == EmptyMaskText() || isBlankText(text);
      date = 0;
      if (!empty) AError = !cxTextToDate(text, date);
    } else if (AError) {
      // Applies only without a handler. Today goes on through the range check below, while
      // cxNoDate leads to the branch that empties the editor. With other settings AError stays
      // true and the old text returns.
      if (FDateOnError == deToday) {
        date = cxDatePart(::Date());
        AError = false;
      } else if (FDateOnError == deNull) {
        date = cxNoDate;
        AError = false;
      }
    }
    if (AError) {
      restoreText();
      return;
    }
    if (!empty && date != cxNoDate) {
      if (!FSaveTime) date = cxDateWholeDays(date);
      // The limits count only if the maximum is above the minimum; equal limits mean no range. The
      // check comes before the saved time is added: with a maximum of 10 and a saved time of 0.5,
      // typing day 10 passes, though the value then becomes 10.5.
      if (GetMaxValue() > GetMinValue() && (date < GetMinValue() || date > GetMaxValue())) {
        AError = true;
        GetValidationErrorText(1, AErrorText);
        restoreText();
        return;
      }
      if (edit && !edit->IsDestroying()) {
        // A time of 0 counts as none typed, so the editor's earlier time is carried over: day 100
        // with a saved 0.5 becomes 100.5. The result is then saved, because
        // ConvertDisplayToEditValue takes the time from there and not from the text.
        if (cxDateTimeOfDay(date) == 0) date = withTimeOfDay(date, edit->SavedTime());
        edit->SetSavedTime(FSaveTime ? cxDateTimeOfDay(date) : 0);
      }
      // Needed a second time, since the step above may have added the saved time to a date that
      // should have none.
      if (!FSaveTime) date = cxDateWholeDays(date);
      ADisplayValue = Variant(dateText(forMask, date));
    } else {
      // An emptied editor holds no date: the time of day it had goes with it.
      ADisplayValue = Variant(EmptyMaskText());
      if (edit) edit->SetSavedTime(0);
    }
  } catch (const Exception&) {
    // An exception from parsing or from the handler ends as a refused entry with the message set
    // at the start, or the one the handler put in its place.
    AError = true;
    restoreText();
  }
}

// ---------------------------------------------------------------------------------------
// TcxCustomDateEdit.

TcxCustomDateEdit::TcxCustomDateEdit(TComponent* AOwner) : TcxCustomPopupEdit(AOwner) {
  // Without this, giving the control a name would also put that name into the editor as its text.
  controlStyle_.Exclude(csSetCaption);
  // One calendar serves the editor for its whole life. It stays hidden and without a parent until
  // LayoutPopupWindow puts it into the drop-down.
  FCalendar = New<TcxPopupCalendar>(this);
  FCalendar->SetVisible(false);
  FCalendar->SetOnHidePopup(TNotifyEvent(this, &TcxCustomDateEdit::calendarHidePopup));
}

void TcxCustomDateEdit::BeforeDestruction() {
  // Both events point to methods of this editor, so they are detached before destruction starts
  // and the calendar cannot call into a partly destroyed object.
  if (FCalendar) {
    FCalendar->SetOnHidePopup(nullptr);
    FCalendar->SetOnDateChosen(nullptr);
  }
  TcxCustomPopupEdit::BeforeDestruction();
}

TClass TcxCustomDateEdit::GetPropertiesClass() { return TcxDateEditProperties::StaticClass(); }

TDateTime TcxCustomDateEdit::Date() {
  const Variant value = EditValue();
  if (VarIsNull(value) || VarIsEmpty(value)) return cxNoDate;
  if (cxIsDateTimeVariant(value) || (cxIsNumericVariant(value) && VarType(value) != varBoolean))
    return value.AsDouble();
  // Text goes through the same conversion as typed input, so DateOnError decides what unreadable
  // text yields, and the saved time is applied.
  if (VarIsStr(value)) {
    Variant converted;
    ConvertDisplayToEditValue(value, converted, false);
    return VarIsNull(converted) ? cxNoDate : converted.AsDouble();
  }
  return cxNoDate;
}

void TcxCustomDateEdit::SetDate(TDateTime Value) {
  if (Value == cxNoDate) {
    SetInternalEditValue(Null());
    return;
  }
  // The time in Value is not used. With SaveTime on, the editor's own time is put in its place:
  // 100.75 with a saved time of 0.5 is stored as 100.5.
  TDateTime date = cxDateWholeDays(Value);
  if (GetActiveDateProperties()->SaveTime()) date = withTimeOfDay(date, FSavedTime);
  SetInternalEditValue(VarFromDateTime(date));
}

void TcxCustomDateEdit::Clear() { SetInternalEditValue(Null()); }

void TcxCustomDateEdit::InternalSetEditValue(const Variant& Value) {
  if (!IsDestroying()) {
    // Cleared first, so that Null, a Boolean, unreadable text or SaveTime being off leaves no time
    // from the previous value. The new time is in place before the inherited call stores the
    // value.
    FSavedTime = 0;
    if (GetActiveDateProperties()->SaveTime()) {
      if (VarIsStr(Value)) {
        TDateTime date = cxNoDate;
        if (cxTryTextToDateTime(VarToStr(Value), true, date) && date != cxNoDate) FSavedTime = cxDateTimeOfDay(date);
      } else if (cxIsDateTimeVariant(Value) || (cxIsNumericVariant(Value) && VarType(Value) != varBoolean)) {
        FSavedTime = cxDateTimeOfDay(Value.AsDouble());
      }
    }
  }
  TcxCustomPopupEdit::InternalSetEditValue(Value);
}

void TcxCustomDateEdit::ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool) {
  TcxCustomDateEditProperties* properties = GetActiveDateProperties();
  AEditValue = properties->TextToValue(VarToStr(ADisplayValue));
  if (VarIsNull(AEditValue)) return;
  TDateTime date = AEditValue.AsDouble();
  // The time contained in the text is replaced by FSavedTime. ValidateDisplayValue moves a typed
  // time there, so it has to run before this for such a time to be kept.
  if (properties->SaveTime() && date != cxNoDate) date = withTimeOfDay(date, FSavedTime);
  AEditValue = VarFromDateTime(date);
}

void TcxCustomDateEdit::ClampValueToRange() {
  TcxCustomDateEditProperties* properties = GetActiveDateProperties();
  const TDateTime date = Date();
  if (date == cxNoDate) return;
  if (date < properties->MinDate())
    SetDate(properties->MinDate());
  else if (date > properties->MaxDate())
    SetDate(properties->MaxDate());
}

// --- The drop-down.

void TcxCustomDateEdit::calendarHidePopup(TObject*) {
  // The close is posted, not carried out here, because the calendar is still inside the handler
  // that raised this event.
  if (PopupWindow()) cxPostPopupCloseMessage(PopupWindow());
}

void TcxCustomDateEdit::CreatePopupWindow() {
  TcxCustomPopupEdit::CreatePopupWindow();
  if (PopupWindow()) PopupWindow()->SetRunsModalLoop(false);
}

void TcxCustomDateEdit::CalculatePopupContentSize(TSize& ASize) {
  // Relies on SetupPopupWindow having given the calendar its final size.
  ASize = TSize{FCalendar->Width(), FCalendar->Height()};
}

void TcxCustomDateEdit::SetPopupContentBounds(const TRect& AClientRect) {
  FCalendar->SetBounds(AClientRect.left, AClientRect.top, FCalendar->Width(), FCalendar->Height());
}

void TcxCustomDateEdit::LayoutPopupWindow() {
  FCalendar->SetParent(PopupWindow());
  FCalendar->SetVisible(true);
  // Calls the drop-down edit's version directly and passes over the popup edit's, which deals with
  // a borrowed control; the calendar belongs to the editor.
  TcxCustomDropDownEdit::LayoutPopupWindow();
}

void TcxCustomDateEdit::SetupPopupWindow() {
  TcxCustomDropDownEdit::SetupPopupWindow();
  TcxCustomDateEditProperties* properties = GetActiveDateProperties();
  // The calendar's layout can be measured only once it has a window.
  FCalendar->HandleNeeded();
  FCalendar->SetColor(GetStyle()->Color());
  const TcxLookAndFeelKind kind = GetStyle()->LookAndFeel()->Kind();
  FCalendar->SetFlat(kind == lfFlat || kind == lfUltraFlat);
  FCalendar->SetDateButtons(properties->DateButtons());
  // Detached while the calendar is loaded and attached again in the last step, so that setting the
  // date here cannot be taken for the user's choice and written back.
  FCalendar->SetOnDateChosen(nullptr);
  // Kept with its time of day, which calendarDateChosen later adds to the chosen day.
  FPopupDate = Date();
  const TDateTime shown = cxDateWholeDays(FPopupDate == cxNoDate ? ::Date() : FPopupDate);
  // An editor without a date opens the calendar on today, but the calendar is told that the editor
  // holds none. Its null date is a constant of its own, hence the translation.
  FCalendar->SetEditDate(FPopupDate == cxNoDate ? cxCalendarNullDate : cxDateWholeDays(FPopupDate));
  FCalendar->SetMonthStart(shown);
  FCalendar->SetSelectedDate(shown);
  // The metrics come from the font, so the order matters: font, layout, size, bounds, and then the
  // buttons within those bounds.
  FCalendar->Font()->Assign(GetStyle()->Font());
  FCalendar->CalculateLayout();
  const TSize size = FCalendar->CalculateSize();
  FCalendar->SetBounds(FCalendar->Left(), FCalendar->Top(), size.cx, size.cy);
  FCalendar->PlaceButtons();
  FCalendar->SetOnDateChosen(TNotifyEvent(this, &TcxCustomDateEdit::calendarDateChosen));
}

void TcxCustomDateEdit::PopupWindowShowed(TObject* Sender) {
  TcxCustomPopupEdit::PopupWindowShowed(Sender);
  FCalendar->CalculateLayout();
  FCalendar->PlaceButtons();
  FCalendar->Invalidate();
}

void TcxCustomDateEdit::PopupWindowClosed(TObject* Sender, bool ACloseQuery) {
  // The calendar stays the editor's: nothing of the popup edit's borrowed control applies.
  TcxCustomDropDownEdit::PopupWindowClosed(Sender, ACloseQuery);
}

void TcxCustomDateEdit::calendarDateChosen(TObject*) {
  TcxCustomDateEditProperties* properties = GetActiveDateProperties();
  TDateTime date = FCalendar->SelectedDate();
  // Translates the calendar's null date back into the editor's before any comparison or
  // conversion.
  if (date == cxCalendarNullDate) date = cxNoDate;
  if (properties->SaveTime() && date != cxNoDate && FPopupDate != cxNoDate)
    date = withTimeOfDay(date, cxDateTimeOfDay(FPopupDate));
  Variant display;
  properties->ConvertEditToDisplayValue(date == cxNoDate ? Null() : VarFromDateTime(date), display, true);
  // Both must match before the choice is ignored. If the user has typed over the text but not yet
  // committed it, Date() can still equal the chosen day while the text differs and has to be
  // replaced.
  if (Date() == date && GetDisplayText() == VarToStr(display)) return;
  // If editing is refused, the value, the selection and the modified flag all stay as they were.
  if (!RequestEditing()) return;
  SetInternalEditValue(date == cxNoDate ? Null() : VarFromDateTime(date));
  SelectAllText();
  SetModifiedAfterEnter(true);
}

// ---------------------------------------------------------------------------------------
// Published classes and registration.

RTL_BEGIN_CLASS(TcxDateEditProperties)
  using T = TcxDateEditProperties;
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  b.Property("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  PUBLISH(DateButtons).Stored(&T::IsDateButtonsStored);
  // A value equal to its declared default is not written to the form file. Each default must
  // therefore match what a new object starts with, or the property would load with a different
  // value.
  PUBLISH(DateOnError).Default(deNoChange);
  PUBLISH(ImmediatePost).Default(false);
  PUBLISH(InputKind).Default(ikRegExpr);
  PUBLISH(MaxDate);
  PUBLISH(MinDate);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(SaveTime).Default(true);
  PUBLISH(ShowTime).Default(true);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(ValidateOnEnter).Default(true);
  PUBLISH(OnChange);
  PUBLISH(OnCloseUp);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnInitPopup);
  PUBLISH(OnPopup);
  PUBLISH(OnValidate);
RTL_END_CLASS

RTL_IMPLEMENT_CLASS(TcxCustomDateEdit)

RTL_BEGIN_CLASS(TcxDateEdit)
  using T = TcxDateEdit;
  publishTextEditControl(b);
  // Not stored, because the date is derived from the edit value and would only duplicate it.
  b.Property("Date", &T::Date, &T::SetDate).Stored(false);
RTL_END_CLASS

namespace cxDateEditUnit {

void Initialize() {
  // Makes the date editor's properties class known to the editor registry under its display name;
  // this has to run before the registry is asked for it.
  cxGetEditorRegistry()->Register(TcxDateEditProperties::StaticClass(), cxGetResourceString(&scxEditRegDateEdit));
}

void Finalize() {}

}  // namespace cxDateEditUnit
