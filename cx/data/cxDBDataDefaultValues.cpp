// cxDBDataDefaultValues: an editor's defaults taken from one linked field of a data set.
#include "cx/data/cxDBDataDefaultValues.h"

#include "cx/foundation/cxContainerFreeNotificator.h"
#include "platform/rtl/SysUtils.h"

// Supplies an editor's defaults, such as alignment, limits, precision, masks and modifiability, by
// reading them from one linked field whenever they are asked for. SetField links the field and
// registers it with a free notificator, whose callback drops the pointer when the field is
// destroyed. Most getters first ask IsDataAvailable and fall back to a neutral answer when there
// is no field or its data set is missing or closed. Type-specific answers come from dynamic casts,
// so a field of another class gets the fallback too.
RTL_IMPLEMENT_CLASS(TcxCustomDBEditDefaultValuesProvider)

TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner)
    : TcxCustomEditDefaultValuesProvider(AOwner) {
  // The notificator must exist before the first SetField call, which uses it without a null check.
  FFreeNotificator = New<TcxFreeNotificator>(nullptr);
  FFreeNotificator->SetOnFreeNotification(
      TcxFreeNotificator::TFreeNotificationEvent(this, &TcxCustomDBEditDefaultValuesProvider::fieldFreed));
}

TcxCustomDBEditDefaultValuesProvider::~TcxCustomDBEditDefaultValuesProvider() {
  // The field must not notify a freed notificator.
  if (FField) FFreeNotificator->RemoveSender(FField);
  FField = nullptr;
  FreeAndNil(FFreeNotificator);
}

// The field is referenced, not owned. The old one is unregistered before the new one is
// registered, so only the current link is watched; null just unlinks.
void TcxCustomDBEditDefaultValuesProvider::SetField(TField* Value) {
  if (FField == Value) return;
  if (FField) FFreeNotificator->RemoveSender(FField);
  FField = Value;
  if (FField) FFreeNotificator->AddSender(FField);
}

void TcxCustomDBEditDefaultValuesProvider::fieldFreed(TComponent* Sender) {
  // The field is already being destroyed here, so the pointer is only cleared. A sender other than
  // the current field leaves the link alone.
  if (Sender == FField) FField = nullptr;
}

bool TcxCustomDBEditDefaultValuesProvider::IsDataAvailable() const {
  return FField && FField->DataSet() && FField->DataSet()->Active();
}

TAlignment TcxCustomDBEditDefaultValuesProvider::DefaultAlignment() {
  return IsDataAvailable() ? FField->Alignment() : taLeftJustify;
}

Integer TcxCustomDBEditDefaultValuesProvider::DefaultBlobKind() {
  // 0 is the answer both without data and for field types not listed below.
  if (!IsDataAvailable()) return 0;
  switch (FField->DataType()) {
    case ftMemo:
    case ftFmtMemo: return 3;
    case ftGraphic: return 2;
    case ftParadoxOle:
    case ftDBaseOle: return 4;
    default: return 0;
  }
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultCanModify() {
  // This is also the null guard for the lines below: DefaultReadOnly returns true when no data is
  // available, so FField and its data set exist from here on.
  if (DefaultReadOnly()) return false;
  if (FField->CanModify()) return true;
  // A lookup field is edited through its key fields.
  if (!FField->Lookup()) return false;
  std::vector<TField*> keys = FField->DataSet()->GetFieldList(FField->KeyFields());
  // Without this check an empty key list would pass the loop and count as modifiable.
  if (keys.empty()) return false;
  for (TField* key : keys)
    if (!key->CanModify()) return false;
  return true;
}

void TcxCustomDBEditDefaultValuesProvider::DefaultDisplayFormat(std::string& AFormat) {
  auto* numeric = IsDataAvailable() ? dynamic_cast<TNumericField*>(FField) : nullptr;
  AFormat = numeric ? numeric->DisplayFormat() : std::string();
}

void TcxCustomDBEditDefaultValuesProvider::DefaultEditFormat(std::string& AFormat) {
  auto* numeric = IsDataAvailable() ? dynamic_cast<TNumericField*>(FField) : nullptr;
  AFormat = numeric ? numeric->EditFormat() : std::string();
}

void TcxCustomDBEditDefaultValuesProvider::DefaultEditMask(std::string& AMask) {
  AMask = IsDataAvailable() ? FField->EditMask() : std::string();
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultIsFloatValue() {
  // Currency fields are float fields.
  return IsDataAvailable() && (dynamic_cast<TFloatField*>(FField) || dynamic_cast<TBCDField*>(FField));
}

Integer TcxCustomDBEditDefaultValuesProvider::DefaultMaxLength() {
  // Wide-string fields are string fields.
  return IsDataAvailable() && dynamic_cast<TStringField*>(FField) ? FField->Size() : 0;
}

// Shared by DefaultMaxValue and DefaultMinValue. 0 is returned without data and for field classes
// not tested here, so it can't be told apart from a real limit of 0.
long double TcxCustomDBEditDefaultValuesProvider::limit(bool AMax) {
  if (!IsDataAvailable()) return 0.0L;
  if (auto* integer = dynamic_cast<TIntegerField*>(FField)) return AMax ? integer->MaxValue() : integer->MinValue();
  if (auto* real = dynamic_cast<TFloatField*>(FField)) {
    // As many significant digits as the field shows.
    const double value = AMax ? real->MaxValue() : real->MinValue();
    // The round trip through text does the rounding: with a precision of 4, a limit of 123.456
    // becomes 123.5.
    return StrToFloat(FloatToStrF(value, ffGeneral, real->Precision(), 0));
  }
  if (auto* bcd = dynamic_cast<TBCDField*>(FField))
    return AMax ? bcd->MaxValue().ToExtended() : bcd->MinValue().ToExtended();
  return 0.0L;
}

long double TcxCustomDBEditDefaultValuesProvider::DefaultMaxValue() { return limit(true); }

long double TcxCustomDBEditDefaultValuesProvider::DefaultMinValue() { return limit(false); }

// Needs no open data set, unlike most getters here. A null field fails every cast and ends at the
// default of 15.
Integer TcxCustomDBEditDefaultValuesProvider::DefaultPrecision() {
  if (auto* real = dynamic_cast<TFloatField*>(FField)) return real->Precision();
  if (auto* bcd = dynamic_cast<TBCDField*>(FField)) return bcd->Precision();
  if (auto* aggregate = dynamic_cast<TAggregateField*>(FField)) return aggregate->Precision();
  if (auto* fmtBcd = dynamic_cast<TFMTBCDField*>(FField)) return fmtBcd->Precision();
  return 15;
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultReadOnly() {
  // No data counts as read-only, and DefaultCanModify relies on that.
  return IsDataAvailable() ? FField->ReadOnly() : true;
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultRequired() { return IsDataAvailable() && FField->Required(); }

bool TcxCustomDBEditDefaultValuesProvider::IsBlobValue() { return IsDataAvailable() && FField->IsBlob(); }

// True when the field's text differs from its plain value: through a handler, an accepted currency
// flag or a display format. The order matters, as the general numeric test comes last.
bool TcxCustomDBEditDefaultValuesProvider::HasDisplayFormat(bool AIsCurrencyValueAccepted) {
  if (!IsDataAvailable()) return false;
  if (FField->OnGetText()) return true;
  // A failed currency test doesn't end the search. A currency field with the format 0.00 still
  // gives true at the numeric test below, even when currency values are not accepted.
  if (auto* real = dynamic_cast<TFloatField*>(FField))
    if (real->currency() && AIsCurrencyValueAccepted) return true;
  if (auto* bcd = dynamic_cast<TBCDField*>(FField))
    if (bcd->currency() && AIsCurrencyValueAccepted) return true;
  if (auto* fmtBcd = dynamic_cast<TFMTBCDField*>(FField))
    if (fmtBcd->currency() && AIsCurrencyValueAccepted) return true;
  if (auto* aggregate = dynamic_cast<TAggregateField*>(FField))
    return !aggregate->DisplayFormat().empty() || (aggregate->currency() && AIsCurrencyValueAccepted);
  if (auto* dateTime = dynamic_cast<TDateTimeField*>(FField)) return !dateTime->DisplayFormat().empty();
  if (auto* timeStamp = dynamic_cast<TSQLTimeStampField*>(FField)) return !timeStamp->DisplayFormat().empty();
  if (auto* numeric = dynamic_cast<TNumericField*>(FField)) return !numeric->DisplayFormat().empty();
  return false;
}

bool TcxCustomDBEditDefaultValuesProvider::HasGetTextHandler() {
  return IsDataAvailable() && FField->OnGetText().Assigned();
}

bool TcxCustomDBEditDefaultValuesProvider::IsValidChar(char AChar) {
  if (!IsDataAvailable()) return false;
  // A field whose text a handler makes may show any character.
  if (FField->OnGetText()) return true;
  return FField->IsValidChar(AChar);
}
