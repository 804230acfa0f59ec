/*
 * Connects the data controller to a data set: defaults for editors, field links, loading and
 * editing of records, the filter text and a selection kept as bookmarks. The data link receives
 * the data set's notifications and passes them to the provider, which chooses between a reload,
 * the refresh of one record and a mere move of the focus; the controller then brings its rows in
 * line. Normally records are held in the storage and found by key or load position, while in grid
 * mode only the link's window of records exists and bookmarks identify them. Providers on one data
 * set find each other through a common list and use lock, locate and reopen flags to ignore or
 * postpone notifications. Code that walks the data set locks first, then saves the position, and
 * restores it before unlocking.
 */
#include "cx/data/cxDBData.h"

#include <algorithm>
#include <exception>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataControllerInfo.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataNotifications.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataSearch.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDataStorage.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxDataConsts.h"
#include "cx/foundation/cxDataUtils.h"
#include "cx/foundation/cxVariants.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

// Answers an editor's questions about its defaults from the bound field. The answers that go
// through IsDataAvailable fall back to a neutral value while the data set is closed (read-only,
// left-aligned, length 0), so an editor may ask before any data is there.
RTL_IMPLEMENT_CLASS(TcxCustomDBEditDefaultValuesProvider)

TcxCustomDBEditDefaultValuesProvider::TcxCustomDBEditDefaultValuesProvider(TPersistent* AOwner)
    : TcxCustomEditDefaultValuesProvider(AOwner) {
  // The notificator calls fieldFreed when the watched field is destroyed. Without it FField would
  // keep pointing at a field that went away before this object did.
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

// Moves the free notification from the old field to the new one. The early return keeps the same
// field from being registered a second time.
void TcxCustomDBEditDefaultValuesProvider::SetField(TField* Value) {
  if (FField == Value) return;
  if (FField) FFreeNotificator->RemoveSender(FField);
  FField = Value;
  if (FField) FFreeNotificator->AddSender(FField);
}

// The comparison lets a late notice about a field that was replaced in the meantime leave the
// current one alone.
void TcxCustomDBEditDefaultValuesProvider::fieldFreed(TComponent* Sender) {
  if (Sender == FField) FField = nullptr;
}

// The guard of nearly all answers below: once it is true, both the field and its data set may be
// dereferenced.
bool TcxCustomDBEditDefaultValuesProvider::IsDataAvailable() const {
  return FField && FField->DataSet() && FField->DataSet()->Active();
}

TAlignment TcxCustomDBEditDefaultValuesProvider::DefaultAlignment() {
  return IsDataAvailable() ? FField->Alignment() : taLeftJustify;
}

// Gives related field types one code: both memo types yield 3 and both OLE types 4. A type without
// a case, such as ftBlob, yields 0, the same answer as without data.
Integer TcxCustomDBEditDefaultValuesProvider::DefaultBlobKind() {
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
  // DefaultReadOnly is also true without available data, so past this line FField is known to
  // exist and to belong to an open data set.
  if (DefaultReadOnly()) return false;
  if (FField->CanModify()) return true;
  // A lookup field is edited through its key fields.
  if (!FField->Lookup()) return false;
  // One key field that cannot be modified makes the whole lookup uneditable, and so does an empty
  // key list: without keys there is nothing an edit could be written to.
  std::vector<TField*> keys = FField->DataSet()->GetFieldList(FField->KeyFields());
  if (keys.empty()) return false;
  for (TField* key : keys)
    if (!key->CanModify()) return false;
  return true;
}

// Only numeric fields supply a format here. For the others, date fields included, AFormat is
// emptied, so no earlier text of the caller's survives.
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

// Shared by the maximum and the minimum. A field type without a branch here, and a closed data
// set, give 0.
long double TcxCustomDBEditDefaultValuesProvider::limit(bool AMax) {
  if (!IsDataAvailable()) return 0.0L;
  if (auto* integer = dynamic_cast<TIntegerField*>(FField)) return AMax ? integer->MaxValue() : integer->MinValue();
  if (auto* real = dynamic_cast<TFloatField*>(FField)) {
    // As many significant digits as the field shows.
    const double value = AMax ? real->MaxValue() : real->MinValue();
    // The limit is rounded by way of its text: written with the field's precision in significant
    // digits and read back. With a precision of 3, a limit of 0.12345 becomes 0.123.
    return StrToFloat(FloatToStrF(value, ffGeneral, real->Precision(), 0));
  }
  if (auto* bcd = dynamic_cast<TBCDField*>(FField))
    return AMax ? bcd->MaxValue().ToExtended() : bcd->MinValue().ToExtended();
  return 0.0L;
}

long double TcxCustomDBEditDefaultValuesProvider::DefaultMaxValue() { return limit(true); }

long double TcxCustomDBEditDefaultValuesProvider::DefaultMinValue() { return limit(false); }

// Works without an open data set, since the precision belongs to the field object itself. A null
// field fails every cast and ends at the default of 15.
Integer TcxCustomDBEditDefaultValuesProvider::DefaultPrecision() {
  if (auto* real = dynamic_cast<TFloatField*>(FField)) return real->Precision();
  if (auto* bcd = dynamic_cast<TBCDField*>(FField)) return bcd->Precision();
  if (auto* aggregate = dynamic_cast<TAggregateField*>(FField)) return aggregate->Precision();
  if (auto* fmtBcd = dynamic_cast<TFMTBCDField*>(FField)) return fmtBcd->Precision();
  return 15;
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultReadOnly() {
  return IsDataAvailable() ? FField->ReadOnly() : true;
}

bool TcxCustomDBEditDefaultValuesProvider::DefaultRequired() { return IsDataAvailable() && FField->Required(); }

bool TcxCustomDBEditDefaultValuesProvider::IsBlobValue() { return IsDataAvailable() && FField->IsBlob(); }

// The order of the tests matters. A get-text handler decides at once, and a currency field answers
// yes only when the caller accepts currency values. Otherwise a float or BCD field falls through
// to the numeric test at the end, where its display format decides.
bool TcxCustomDBEditDefaultValuesProvider::HasDisplayFormat(bool AIsCurrencyValueAccepted) {
  if (!IsDataAvailable()) return false;
  if (FField->OnGetText()) return true;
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

// =======================================================================================
// Field utilities

namespace {

// The field types that need special care as text. cxFieldCanModify lets text be written to them
// only through a handler, and cxFieldNeedsDisplayText leaves the storing of their text to the
// editor's wish.
bool isBlobLikeType(TFieldType AType) {
  switch (AType) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet: return true;
    default: return false;
  }
}

}  // namespace

// ExtractFieldName moves pos behind the first name and its separator; text left over means a
// second name. "ID;Name" leaves pos at 4 of 7 characters, which is several names, while "ID"
// leaves it at 3 of 2, which is one. A lone trailing separator, "ID;", still counts as one.
bool cxIsMultipleFieldNames(const std::string& AFieldNames) {
  Integer pos = 1;
  ExtractFieldName(AFieldNames, pos);
  return pos <= static_cast<Integer>(AFieldNames.size());
}

Integer cxGetFieldNamesCount(const std::string& AFieldNames) {
  return static_cast<Integer>(splitFieldNames(AFieldNames).size());
}

void cxSplitFieldNames(const std::string& AFieldNames, TStrings* AFieldNameList) {
  AFieldNameList->Clear();
  for (const std::string& name : splitFieldNames(AFieldNames)) AFieldNameList->Add(name);
}

// The shape of the result depends on the number of fields: Null for none, the plain value for one,
// a variant array counted from 0 for several. The fields holding 7 and "A" give the array [7,
// "A"]. FindRecordIndexByKey and cxSetFieldValues expect the same shapes, so they have to change
// together.
void cxGetFieldValues(TDataSet*, const std::vector<TField*>& AFields, Variant& AValue) {
  if (AFields.empty()) {
    AValue = Null();
  } else if (AFields.size() == 1) {
    AValue = AFields[0]->Value();
  } else {
    AValue = VarArrayCreate({0, static_cast<Integer>(AFields.size()) - 1}, varVariant);
    for (size_t i = 0; i < AFields.size(); ++i) AValue[static_cast<Integer>(i)] = AFields[i]->Value();
  }
}

// The counterpart of cxGetFieldValues. With several fields AValue must be an array with an element
// for each of them, in the order of the fields.
void cxSetFieldValues(TDataSet*, const std::vector<TField*>& AFields, const Variant& AValue) {
  if (AFields.empty()) return;
  if (AFields.size() == 1) {
    AFields[0]->SetValue(AValue);
    return;
  }
  for (size_t i = 0; i < AFields.size(); ++i) AFields[i]->SetValue(AValue[static_cast<Integer>(i)]);
}

// Case is ignored, so "Id" and "ID" are one field. resolveReferenceField relies on this to find
// two items that show the same field.
bool cxSameFieldName(const std::string& AName1, const std::string& AName2) {
  return AnsiUpperCase(AName1) == AnsiUpperCase(AName2);
}

// A name that is no plain identifier, such as Order ID, becomes [Order ID], so that it stays one
// name inside a filter expression.
void cxBracketFieldName(std::string& AFieldName) {
  if (!IsValidIdent(AFieldName)) AFieldName = "[" + AFieldName + "]";
}

// An origin is taken exactly as the field gives it; only the field name used in its place gets
// brackets. A null field leaves the name empty.
void cxGetFieldFilterName(TField* AField, bool AIgnoreOrigin, std::string& AFieldName) {
  AFieldName.clear();
  if (!AField) return;
  if (!AIgnoreOrigin) AFieldName = AField->Origin();
  if (AFieldName.empty()) {
    AFieldName = AField->FieldName();
    cxBracketFieldName(AFieldName);
  }
}

// For a plain value it is enough that the field can be modified. For text or a key, a blob-like
// field also needs a set-text handler, because only the handler can turn the text into the field's
// value.
bool cxFieldCanModify(TField* AField, TcxDataEditValueSource AEditValueSource) {
  if (!AField->CanModify()) return false;
  if (AEditValueSource == TcxDataEditValueSource::Value) return true;
  if (isBlobLikeType(AField->DataType())) return AField->OnSetText().Assigned();
  return true;
}

// Decides whether a field's text has to be stored beside its value, because the value alone would
// not reproduce it. A get-text handler, an edit mask, a format or the currency flag forces this;
// blob-like and boolean fields leave the answer to the editor.
bool cxFieldNeedsDisplayText(TField* AField, bool AEditorNeedsText) {
  if (AField->OnGetText().Assigned() || !AField->EditMask().empty()) return true;
  if (isBlobLikeType(AField->DataType()) || AField->InheritsFrom(TBooleanField::StaticClass())) return AEditorNeedsText;
  if (auto* numeric = dynamic_cast<TNumericField*>(AField)) {
    if (!numeric->DisplayFormat().empty() || !numeric->EditFormat().empty()) return true;
    if (auto* f = dynamic_cast<TFloatField*>(AField)) return f->currency();
    if (auto* f = dynamic_cast<TBCDField*>(AField)) return f->currency();
    if (auto* f = dynamic_cast<TFMTBCDField*>(AField)) return f->currency();
    return false;
  }
  if (auto* f = dynamic_cast<TDateTimeField*>(AField)) return !f->DisplayFormat().empty();
  if (auto* f = dynamic_cast<TSQLTimeStampField*>(AField)) return !f->DisplayFormat().empty();
  if (auto* f = dynamic_cast<TAggregateField*>(AField)) return !f->DisplayFormat().empty() || f->currency();
  return false;
}

bool cxLookupKeyFieldsCanModify(TField* AField) {
  if (!AField->DataSet()) return false;
  std::vector<TField*> keys = AField->DataSet()->GetFieldList(AField->KeyFields());
  if (keys.empty()) return false;
  for (TField* key : keys)
    if (!key->CanModify()) return false;
  return true;
}

// Several field types share one storage type, for example date, time and date-time. A type without
// a case, such as ftMemo, is held as a variant, and a missing field counts as a string.
TcxValueTypeClass cxGetValueTypeClassByField(TField* AField) {
  if (!AField) return TcxStringValueType::Instance();
  switch (AField->DataType()) {
    case ftString: return TcxStringValueType::Instance();
    case ftSmallint: return TcxSmallintValueType::Instance();
    case ftInteger:
    case ftAutoInc: return TcxIntegerValueType::Instance();
    case ftWord: return TcxWordValueType::Instance();
    case ftBoolean: return TcxBooleanValueType::Instance();
    case ftFloat: return TcxFloatValueType::Instance();
    case ftCurrency:
    case ftBCD: return TcxCurrencyValueType::Instance();
    case ftDate:
    case ftTime:
    case ftDateTime: return TcxDateTimeValueType::Instance();
    case ftWideString: return TcxWideStringValueType::Instance();
    case ftLargeint: return TcxLargeIntValueType::Instance();
    case ftFMTBcd: return TcxFMTBcdValueType::Instance();
    default: return TcxVariantValueType::Instance();
  }
}

// =======================================================================================
// Adapter lists

RTL_IMPLEMENT_CLASS(TcxDBAdapterItem)
RTL_IMPLEMENT_CLASS(TcxDBAdapterList)

TcxDBAdapterList::~TcxDBAdapterList() { Clear(); }

// The list runs from base classes to derived ones, so the search from the end meets the closest
// registered ancestor first. On failure AIndex still carries an answer: the lowest place of a
// class derived from ADataSetClass, or -1. RegisterAdapter inserts there.
bool TcxDBAdapterList::FindAdapter(TClass ADataSetClass, Integer& AIndex) {
  AIndex = -1;
  for (Integer i = Count() - 1; i >= 0; --i) {
    TClass registered = FItems[static_cast<size_t>(i)]->DataSetClass();
    if (ADataSetClass->InheritsFrom(registered)) {
      AIndex = i;
      return true;
    }
    if (registered->InheritsFrom(ADataSetClass)) AIndex = i;
  }
  return false;
}

void TcxDBAdapterList::RegisterAdapter(TClass ADataSetClass, TClass AAdapterClass) {
  // The adapter is created through its class descriptor with the data set class as its constructor
  // argument. The list owns it from the insertion on and frees it in UnregisterAdapter or Clear.
  auto* item = static_cast<TcxDBAdapterItem*>(AAdapterClass->CreateInstance(const_cast<TClassDesc*>(ADataSetClass)));
  // Keeps ancestors before descendants. With A and C registered, where C derives from B and B from
  // A, registering B finds A at 0 and inserts at 1, giving A, B, C. Registering a class again puts
  // the new adapter behind the old one, where the search from the end finds it first.
  Integer index;
  if (FindAdapter(ADataSetClass, index)) ++index;
  else if (index == -1) index = Count();
  FItems.insert(FItems.begin() + index, item);
}

// Both classes must match exactly; descendants stay. The loop runs backwards so that an erase does
// not shift entries still to be looked at, and it removes repeated registrations as well.
void TcxDBAdapterList::UnregisterAdapter(TClass ADataSetClass, TClass AAdapterClass) {
  for (Integer i = Count() - 1; i >= 0; --i) {
    TcxDBAdapterItem* item = FItems[static_cast<size_t>(i)];
    if (item->DataSetClass() == ADataSetClass && item->ClassType() == AAdapterClass) {
      FItems.erase(FItems.begin() + i);
      item->Free();
    }
  }
}

TcxDBAdapterItem* TcxDBAdapterList::GetAdapter(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EListError("List index out of bounds (" + IntToStr(AIndex) + ")");
  return FItems[static_cast<size_t>(AIndex)];
}

// Each item leaves the list before it is freed, so nothing that runs during its destruction can
// find it there.
void TcxDBAdapterList::Clear() {
  while (!FItems.empty()) {
    TcxDBAdapterItem* item = FItems.back();
    FItems.pop_back();
    item->Free();
  }
}

// =======================================================================================
// The data-set data controller

RTL_IMPLEMENT_CLASS(TcxDBDataLink)
RTL_IMPLEMENT_CLASS(TcxDBDataField)
RTL_IMPLEMENT_CLASS(TcxValueDefDBReader)
RTL_IMPLEMENT_CLASS(TcxDBDataProvider)
RTL_IMPLEMENT_CLASS(TcxDBDataController)
RTL_IMPLEMENT_CLASS(TcxDBDataSelection)

namespace {

// Every data-set provider, so that the providers on one data set can tell what the others
// are doing with it. Made with the first provider, freed with the last.
std::unique_ptr<std::vector<TcxDBDataProvider*>> gProviders;

// A null data set counts as not editing, which spares the callers their own check.
bool isEditMode(TDataSet* ADataSet) { return ADataSet && dsEditModes.Contains(ADataSet->State()); }

// Disables a data set's controls for the scope (none without a data set).
auto disableControls(TDataSet* ADataSet) {
  if (ADataSet) ADataSet->DisableControls();
  // The caller has to keep the returned guard in a variable; a discarded one would enable the
  // controls again at once.
  return ScopeExit([ADataSet] {
    if (ADataSet) ADataSet->EnableControls();
  });
}

// Holds a provider in its locate state for the scope.
auto locating(TcxCustomDataProvider* AProvider) {
  // While the locate count is above zero, DataScrolled updates the current record but does not
  // refresh the rows, so a move made in this scope does not come back as a change of focus.
  AProvider->BeginLocate();
  return ScopeExit([AProvider] { AProvider->EndLocate(); });
}

// An unchecked cast. It holds because GetFieldClass makes the controller create its fields as
// TcxDBDataField; a descendant that overrides it has to return a class derived from that one.
TcxDBDataField* dbField(TcxCustomDataField* AField) { return static_cast<TcxDBDataField*>(AField); }

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxDBDataModeController

RTL_BEGIN_CLASS(TcxDBDataModeController)
  using T = TcxDBDataModeController;
  // A property equal to its declared default is left out when the component is streamed, so each
  // default here has to equal the value a new object starts with. Otherwise a stored setting would
  // be lost on reading.
  b.Property("DetailInSQLMode", &T::DetailInSQLMode, &T::SetDetailInSQLMode).Default(false);
  b.Property("GridMode", &T::GridMode, &T::SetGridMode).Default(false);
  b.Property("GridModeBufferCount", &T::GridModeBufferCount, &T::SetGridModeBufferCount).Default(0);
  b.Property("SmartRefresh", &T::SmartRefresh, &T::SetSmartRefresh).Default(false);
  b.Property("SyncMode", &T::SyncMode, &T::SetSyncMode).Default(true);
RTL_END_CLASS

void TcxDBDataModeController::Assign(TPersistent* ASource) {
  auto* source = dynamic_cast<TcxDBDataModeController*>(ASource);
  if (!source) {
    inherited::Assign(ASource);
    return;
  }
  // Plain members and handlers come first and the setters with side effects afterwards, grid mode
  // last: the rebuild it may trigger then already works with the copied settings.
  FSyncInsert = source->FSyncInsert;
  FDetailInSQLMode = source->FDetailInSQLMode;
  FDetailInSync = source->FDetailInSync;
  OnDetailFirst = source->OnDetailFirst;
  OnDetailIsCurrentQuery = source->OnDetailIsCurrentQuery;
  SetGridModeBufferCount(source->FGridModeBufferCount);
  SetSmartRefresh(source->FSmartRefresh);
  SetSyncMode(source->FSyncMode);
  SetGridMode(source->FGridMode);
}

void TcxDBDataModeController::SetGridMode(bool AValue) {
  if (FGridMode == AValue) return;
  // The provider may not exist yet while the controller is being built; then the flag is only
  // stored.
  bool ready = FDataController && FDataController->DBProvider();
  bool before = ready && FDataController->IsGridMode();
  FGridMode = AValue;
  // The flag is a wish; IsGridMode also depends on the data set and the grouping. Setting it while
  // the view is grouped changes the flag but not the effective mode, so the costly rebuild is
  // skipped.
  if (ready && FDataController->IsGridMode() != before) FDataController->RebuildStructure();
}

// A negative count is treated as 0, and 0 means that GetGridModeBufferCount picks the size.
void TcxDBDataModeController::SetGridModeBufferCount(Integer AValue) {
  if (AValue < 0) AValue = 0;
  if (FGridModeBufferCount == AValue) return;
  FGridModeBufferCount = AValue;
  if (FDataController) FDataController->UpdateGridModeBufferCount();
}

void TcxDBDataModeController::SetSmartRefresh(bool AValue) {
  if (FSmartRefresh == AValue) return;
  FSmartRefresh = AValue;
  // A scroll by 0 moves nothing in the data set but makes the provider settle its current record
  // again and refresh the rows under the new setting.
  if (FDataController && FDataController->DBProvider() && !FDataController->IsGridMode())
    FDataController->DBProvider()->DataScrolled(0);
}

void TcxDBDataModeController::SetSyncMode(bool AValue) {
  if (FSyncMode == AValue) return;
  FSyncMode = AValue;
  // Applied at once where the data can be read, so that switching the mode on brings the focus to
  // the data set's record without waiting for its next move.
  if (FDataController && FDataController->DBProvider() && FDataController->DBProvider()->CanLoadData())
    FDataController->DBProvider()->DataScrolled(0);
}

// ---------------------------------------------------------------------------------------
// TcxDBDataLink

TcxDBDataLink::TcxDBDataLink(TcxDBDataProvider* AProvider) : FProvider(AProvider) { SetVisualControl(true); }

// The data set is already inserting; only the controller's own new record is still to be opened.
// FInInserting keeps the notifications raised meanwhile from starting this a second time, and
// IsEOF is passed on as the choice between appending and inserting.
void TcxDBDataLink::BeginControllerInsert() {
  ScopedRestore<bool> inserting(FProvider->FInInserting);
  FProvider->FInInserting = true;
  FProvider->InsertOrAppend(FProvider->IsEOF());
}

// Silent while the provider goes away and while a detail re-opens the shared query, which would
// otherwise look like a real close and open. FInActiveChange tells a pattern controller not to
// make its masters follow during the change.
void TcxDBDataLink::ActiveChanged() {
  if (FProvider->FDetaching || FProvider->FInDetailReopen) return;
  ScopedRestore<bool> flag(FProvider->FInActiveChange);
  FProvider->FInActiveChange = true;
  FProvider->ActiveChanged(Active());
}

void TcxDBDataLink::DataEvent(TDataEvent Event, NativeInt Info) {
  inherited::DataEvent(Event, Info);
  // The data set closed while its controls were disabled: the next change re-reads the
  // structure instead of the records.
  if (Event == deDisabledStateChange && Info == 0 && DataSet() && !DataSet()->Active()) FPendingLayout = true;
}

void TcxDBDataLink::DataSetChanged() {
  if (FProvider->FDetaching || FProvider->FInDetailReopen) return;
  // A close noted while the controls were disabled turns this record change into a rebuild of the
  // structure, because the fields themselves may be different ones now.
  if (FPendingLayout) {
    LayoutChanged();
    return;
  }
  FProvider->dataSetChanged();
}

void TcxDBDataLink::DataSetScrolled(Integer Distance) {
  if (FProvider->FDetaching || FProvider->FInDetailReopen) return;
  // A detail clone follows the shared data set only while it serves that clone's master.
  TcxDBDataController* dc = FProvider->DBDataController();
  if (dc->GetDetailMode() == 2 && !FProvider->ActiveDetailCloneMark()) return;
  FProvider->DataScrolled(Distance);
}

void TcxDBDataLink::EditingChanged() {
  if (!FProvider->FDetaching) FProvider->editingChanged();
}

// The data set asks for the control that shows a field. Clearing *Field reports the request as
// served; if the item refuses the focus, the field stays set for the other links. Only the first
// item bound to the field is tried.
void TcxDBDataLink::FocusControl(TField** Field) {
  if (FProvider->FDetaching || !*Field) return;
  TcxDBDataController* dc = FProvider->DBDataController();
  for (Integer i = 0; i < dc->GetItemCount(); ++i) {
    if (dc->GetItemField(i) != *Field) continue;
    if (dc->FocusItemControl(i)) *Field = nullptr;
    return;
  }
}

void TcxDBDataLink::LayoutChanged() {
  if (FProvider->FDetaching || FProvider->FInDetailReopen) return;
  // The shared detail query was re-opened for another master: this clone keeps its records.
  if (FProvider->DBDataController()->IsDetailDataSetForOtherMaster()) {
    FPendingLayout = false;
    return;
  }
  FProvider->StructureChanged();
  // Cleared after the rebuild and not before: if the rebuild throws, a flag that was set remains
  // and the next change tries again.
  FPendingLayout = false;
}

void TcxDBDataLink::RecordChanged(TField* Field) {
  if (!FProvider->FDetaching) FProvider->RecordChanged(Field);
}

void TcxDBDataLink::UpdateData() {
  if (!FProvider->FDetaching) FProvider->updateData();
}

// ---------------------------------------------------------------------------------------
// TcxDBDataField

void TcxDBDataField::BeforeDestruction() {
  // The order matters. Leaving the parent first keeps it from holding a pointer to a dying field,
  // then the owned sub-fields go, and the data set's field is released last, while the notifier
  // can still be asked for.
  if (FParentField) FParentField->RemoveField(this);
  ClearFields();
  SetField(nullptr);
  inherited::BeforeDestruction();
}

TcxDBDataField::~TcxDBDataField() = default;

// Moves the link and the sub-fields instead of copying them, so each sub-field keeps a single
// owner. The field pointer has to be read before the source is unlinked, which clears it.
void TcxDBDataField::Reassign(TcxCustomDataField* ASource) {
  inherited::Reassign(ASource);
  auto* source = dynamic_cast<TcxDBDataField*>(ASource);
  if (!source) return;
  TField* field = source->FField;
  source->SetField(nullptr);
  SetField(field);
  FFields = std::move(source->FFields);
  source->FFields.clear();
  for (TcxDBDataField* sub : FFields) sub->FParentField = this;
}

void TcxDBDataField::RemoveNotification(TComponent* AComponent) {
  if (AComponent != FField) return;
  // Set directly and not through SetField: the component is going away, so no notification has to
  // be withdrawn from it.
  FField = nullptr;
  TcxCustomDataController* dc = DataController();
  // The provider reading the records meets fields the data set made again: the load links
  // them anew.
  if (auto* provider = dc ? dynamic_cast<TcxDBDataProvider*>(dc->Provider()) : nullptr) provider->FieldFreed();
}

bool TcxDBDataField::CanModify(TcxDataEditValueSource AEditValueSource) {
  TField* field = Field();
  if (!field || !inherited::CanModify(AEditValueSource)) return false;
  if (!field->Lookup()) return cxFieldCanModify(field, AEditValueSource);
  // A lookup field has no value of its own to write; a change goes to its key fields. So only the
  // key source is accepted, and each sub-field must be linked to a field that can be modified.
  if (AEditValueSource != TcxDataEditValueSource::Key || FFields.empty()) return false;
  for (TcxDBDataField* sub : FFields)
    if (!sub->Field() || !sub->Field()->CanModify()) return false;
  return true;
}

// In grid mode a linked field counts as unbound as well, because its values are read from the data
// link's window when they are asked for (see GetGridModeValue).
bool TcxDBDataField::IsUnbound() {
  if (!Field()) return true;
  TcxCustomDataController* dc = DataController();
  return dc && dc->IsGridMode();
}

void TcxDBDataField::UpdateValueType() {
  TField* field = Field();
  TcxCustomDataController* dc = DataController();
  // A referencing field is left out: its value type comes from the field it refers to, and that
  // one is updated on its own.
  if (!field || !dc || ReferenceField()) return;
  // Repeats until nothing changes any more. Announcing a new value type may make the view choose
  // another editor, and the editor's wish for text is one of the inputs of the next round.
  for (;;) {
    // Only a field that belongs to an item has an editor to ask, hence the tests for internal
    // fields and for the item range before CanInitEditingItem.
    bool editorNeedsText = !IsInternal() && Index() < dc->GetItemCount() &&
                           dc->CanInitEditingItem(Index()) == TcxDataEditValueSource::Text;
    bool textStored = cxFieldNeedsDisplayText(field, editorNeedsText);
    TcxValueTypeClass type = cxGetValueTypeClassByField(field);
    if (textStored == TextStored() && type == ValueTypeClass()) break;
    bool typeChanged = type != ValueTypeClass();
    BeginRecreateData();
    SetTextStored(textStored);
    SetValueTypeClass(type);
    EndRecreateData();
    if (typeChanged && !IsInternal()) {
      dc->DoValueTypeClassChanged(Index());
      // Items that refer to this field share its value type, so their change of type has to be
      // announced too, each under its own index.
      for (Integer i = 0; i < dc->Fields()->Count(); ++i)
        if (dc->Fields()->Items(i)->ReferenceField() == this && !dc->Fields()->Items(i)->IsInternal())
          dc->DoValueTypeClassChanged(i);
    }
  }
}

// A reference is followed to the field it names, so two items on one column share a single link.
// resolveReferenceField picks only targets that have no reference themselves, which keeps this
// from running through a chain.
TField* TcxDBDataField::Field() const {
  if (auto* reference = dynamic_cast<TcxDBDataField*>(ReferenceField())) return reference->Field();
  return FField;
}

void TcxDBDataField::SetField(TField* AValue) {
  // A field under destruction is never linked.
  if (AValue && AValue->ComponentState().Contains(csDestroying)) AValue = nullptr;
  if (FField == AValue) return;
  // The notifier is what brings RemoveNotification here when the field is freed, so it is taken
  // off the old field and put on the new one. Without a notifier only the pointer changes.
  TcxDataControllerNotifier* notifier = Notifier();
  if (FField && notifier) FField->RemoveFreeNotification(notifier);
  FField = AValue;
  if (FField && notifier) FField->FreeNotification(notifier);
}

// A sub-field has one parent at most, since the parent frees its sub-fields in ClearFields; a
// second parent would free it twice.
void TcxDBDataField::AddField(TcxDBDataField* ADataField) {
  if (ADataField->FParentField) throw EcxInvalidDataControllerOperation("ADataField.FParentField <> nil");
  FFields.push_back(ADataField);
  ADataField->FParentField = this;
}

// Only detaches: the sub-field is not freed. Its own BeforeDestruction calls this, so that the
// parent does not keep a dead pointer.
void TcxDBDataField::RemoveField(TcxDBDataField* ADataField) {
  auto it = std::find(FFields.begin(), FFields.end(), ADataField);
  if (it != FFields.end()) FFields.erase(it);
  ADataField->FParentField = nullptr;
}

// Each sub-field is taken out and loses its parent before it is freed. Its BeforeDestruction then
// finds no parent and does not call RemoveField on the list this loop is emptying.
void TcxDBDataField::ClearFields() {
  while (!FFields.empty()) {
    TcxDBDataField* sub = FFields.back();
    FFields.pop_back();
    sub->FParentField = nullptr;
    sub->Free();
  }
}

// ---------------------------------------------------------------------------------------
// TcxValueDefDBReader

namespace {
// Null for a value that no data-set field stands behind; the reader then falls back to the
// inherited way of getting it.
TField* linkedField(TcxValueDef* AValueDef) {
  auto* field = dynamic_cast<TcxDBDataField*>(AValueDef->LinkObject());
  return field ? field->Field() : nullptr;
}
}  // namespace

void TcxValueDefDBReader::GetDisplayText(TcxValueDef* AValueDef, std::string& S) {
  if (TField* field = linkedField(AValueDef)) S = field->DisplayText();
  else inherited::GetDisplayText(AValueDef, S);
}

void TcxValueDefDBReader::GetValue(TcxValueDef* AValueDef, Variant& V) {
  // Null is asked for first, so that an empty field is stored as Null whatever its type returns as
  // a value.
  if (TField* field = linkedField(AValueDef)) V = field->IsNull() ? Null() : field->Value();
  else inherited::GetValue(AValueDef, V);
}

// ---------------------------------------------------------------------------------------
// TcxDBDataProvider

TcxDBDataProvider::TcxDBDataProvider(TcxCustomDataController* ADataController)
    : TcxCustomDataProvider(ADataController) {
  if (!gProviders) gProviders = std::make_unique<std::vector<TcxDBDataProvider*>>();
  // Registered before the link exists. DataSet() copes with a missing link, so another provider
  // that looks through the list in between just finds no data set here.
  gProviders->push_back(this);
  FDataLink.reset(New<TcxDBDataLink>(this));
}

TcxDBDataProvider::~TcxDBDataProvider() {
  // Silences the link's callbacks first. Then this provider leaves the waiting lists of the
  // others, whose ReplayDeferred would otherwise call into a destroyed link, and only after that
  // do the link and the list entry go.
  FDetaching = true;
  for (TcxDBDataProvider* other : *gProviders) {
    auto it = std::find(other->FDeferred.begin(), other->FDeferred.end(), this);
    if (it != other->FDeferred.end()) other->FDeferred.erase(it);
  }
  FDataLink.reset();
  gProviders->erase(std::find(gProviders->begin(), gProviders->end(), this));
  if (gProviders->empty()) gProviders.reset();
}

TcxDBDataController* TcxDBDataProvider::DBDataController() const {
  return static_cast<TcxDBDataController*>(DataController());
}

TDataSet* TcxDBDataProvider::DataSet() const { return FDataLink ? FDataLink->DataSet() : nullptr; }

// Returns a list of its own, so a caller's loop is not disturbed when providers are added to or
// removed from the common list meanwhile. Without a data set the list is empty.
std::vector<TcxDBDataProvider*> TcxDBDataProvider::providersOnDataSet(bool AIncludeThis) {
  std::vector<TcxDBDataProvider*> result;
  TDataSet* ds = DataSet();
  if (!ds) return result;
  for (TcxDBDataProvider* provider : *gProviders)
    if ((AIncludeThis || provider != this) && provider->DataSet() == ds) result.push_back(provider);
  return result;
}

// Reaches every provider on the data set, this one included. The mark makes dataSetChanged read
// the records even where a busy data set would otherwise be followed as a scroll only.
void TcxDBDataProvider::markNeedsReload() {
  for (TcxDBDataProvider* provider : providersOnDataSet(true)) provider->FNeedsReload = true;
}

// HasKeyFields is false in grid mode, so key navigation and grid mode exclude each other.
bool TcxDBDataProvider::IsKeyNavigation() { return DBDataController()->HasKeyFields() && IsSyncMode(); }

// The setting alone is not enough: the window must be able to move backwards, which a
// unidirectional data set cannot do, and groups have to be built from all records and not from a
// window.
bool TcxDBDataProvider::IsGridMode() {
  TDataSet* ds = DataSet();
  return DBDataController()->DataModeController()->GridMode() && ds && !ds->IsUniDirectional() && !Grouped();
}

bool TcxDBDataProvider::IsActive() {
  TDataSet* ds = DataSet();
  return ds && ds->Active();
}

// What is tested is narrower than a load: whether another provider on this data set is inside its
// Append or Insert call. AssignItemValues uses it to fill in the new record's values here too.
bool TcxDBDataProvider::IsOtherProviderLoading() {
  for (TcxDBDataProvider* provider : providersOnDataSet(false))
    if (provider->FInInsertCall) return true;
  return false;
}

// Whether the controller's focused record and the data set's current record are kept the same. It
// needs an open data set that moves both ways, and grid mode forces it even where the SyncMode
// setting is off.
bool TcxDBDataProvider::IsSyncMode() {
  TDataSet* ds = DataSet();
  TcxDBDataController* dc = DBDataController();
  TcxDBDataModeController* mode = dc->DataModeController();
  const bool general = ds && ds->Active() && (IsGridMode() || mode->SyncMode()) && !ds->IsUniDirectional();
  if (!dc->IsDetailMode()) return general;
  // A detail shares its data set with the other details of its level: it follows the data
  // set only where the data set's record can be its own.
  if (!mode->DetailInSync()) return false;
  // When the query holds one master's records at a time, only the clone it currently serves may
  // follow it.
  if (mode->DetailInSQLMode()) return general && IsActiveDetailClone();
  // Without keys a detail cannot tell which of its records the shared data set stands on; only the
  // grid-mode window still makes that clear.
  if (!dc->HasKeyFields()) return general && IsGridMode();
  return general;
}

// Disabled controls mean that somebody is moving the data set; the notification sent when they are
// enabled again is the time to read.
bool TcxDBDataProvider::CanLoadData() {
  TDataSet* ds = DataSet();
  return ds && ds->Active() && !ds->ControlsDisabled();
}

// Default fields exist only while the data set is open. Fields defined beforehand can be linked
// while it is still closed, so they count in both states.
bool TcxDBDataProvider::HasDataFields() {
  TDataSet* ds = DataSet();
  return ds && ds->FieldCount() > 0 && (ds->Active() || !ds->DefaultFields());
}

bool TcxDBDataProvider::IsBOF() { return DataSet() ? DataSet()->BOF() : inherited::IsBOF(); }
bool TcxDBDataProvider::IsEOF() {
  TDataSet* ds = DataSet();
  if (!ds) return inherited::IsEOF();
  TcxDBDataController* dc = DBDataController();
  if (dc->GetDetailMode() != 2 || IsGridMode()) return ds->Eof();
  // A clone of a relation without detail key names is not filtered; otherwise it reads
  // while the records belong to its master.
  if (dc->GetEffectiveDetailKeyFieldNames().empty()) return ds->Eof();
  // Without a master there are no detail records to read, so the end is reported at once.
  if (VarIsEmpty(dc->MasterKeyValue()) || ds->Eof()) return true;
  // A record being edited or inserted counts as the master's own, since its key field may not hold
  // the master's value yet.
  return !isEditMode(ds) && !isCurrentDetailOfMaster();
}
bool TcxDBDataProvider::IsEditing() { return DataSet() ? isEditMode(DataSet()) : inherited::IsEditing(); }

bool TcxDBDataProvider::IsInserting() {
  return DataSet() ? DataSet()->State() == dsInsert : inherited::IsInserting();
}

bool TcxDBDataProvider::IsModified() { return DataSet() ? DataSet()->Modified() : inherited::IsModified(); }

// Called with the data set on the record just loaded. Without keys, the record whose bookmark
// equals the one from SavePosition becomes the current one; with key navigation the index is found
// by the key instead.
void TcxDBDataProvider::DoRecordLoaded(Integer ARecordIndex) {
  if (IsKeyNavigation() || FSavedBookmark.empty()) return;
  TDataSet* ds = DataSet();
  if (ds->CompareBookmarks(ds->Bookmark(), FSavedBookmark) == 0) FCurrentRecordIndex = ARecordIndex;
}

// Starts a read. FInFirst lets FieldFreed recognise fields that disappear because the query is
// being re-opened in here.
void TcxDBDataProvider::First() {
  ScopedRestore<bool> flag(FInFirst);
  FInFirst = true;
  inherited::First();
  FCurrentRecordIndex = 0;
  TDataSet* ds = DataSet();
  if (!ds) return;
  TcxDBDataController* dc = DBDataController();
  if (dc->GetDetailMode() != 2 || IsGridMode()) {
    ds->First();
    return;
  }
  // A detail clone puts the shared data set on its master's detail records. The other
  // providers of the data set ignore what a re-opening tells them: their records stay as
  // they were read.
  if (!VarIsEmpty(dc->MasterKeyValue())) {
    std::vector<TcxDBDataProvider*> providers = providersOnDataSet(true);
    for (TcxDBDataProvider* provider : providers) provider->FInDetailReopen = true;
    // A guard, so that the flags are taken back even when the re-opening throws; a flag left
    // standing would make those providers ignore the data set from then on.
    ScopeExit reopened([&providers] {
      for (TcxDBDataProvider* provider : providers) provider->FInDetailReopen = false;
    });
    bool reopenedQuery = false;
    dc->DataModeController()->DetailFirst(dc->GetEffectiveDetailKeyFieldNames(), dc->MasterKeyValue(), reopenedQuery);
    if (reopenedQuery) {
      FFieldsRecreatedAfterFirst = true;
      // The notifications of this re-opening are held back by the disabled controls and arrive
      // when the lock ends. UnlockNotify uses this flag to keep them from the providers.
      if (FLockCount > 0) FReopenedWhileLocked = true;
      // The bookmark saved before belongs to the earlier result of the query, so the position is
      // taken again from the new one.
      SavePosition();
    }
  }
  SetActiveDetailClone();
}

// Fields freed while First runs and the data set is closed are a sign of re-opening: the open will
// make new ones. At other times a lost field only loses its link.
void TcxDBDataProvider::FieldFreed() {
  if (FInFirst && !IsActive()) FFieldsRecreatedAfterFirst = true;
}

void TcxDBDataProvider::Prior() {
  if (TDataSet* ds = DataSet()) ds->Prior();
}

void TcxDBDataProvider::Next() {
  if (TDataSet* ds = DataSet()) ds->Next();
}

void TcxDBDataProvider::Last() {
  if (TDataSet* ds = DataSet()) ds->Last();
}

void TcxDBDataProvider::MoveBy(Integer ADistance) {
  if (TDataSet* ds = DataSet()) ds->MoveBy(ADistance);
}

// Keeps more than the bookmark: the record's row in the link's window and the two end flags, which
// a bookmark does not bring back. An empty data set leaves no bookmark, and RestorePosition then
// does nothing.
void TcxDBDataProvider::SavePosition() {
  TDataSet* ds = DataSet();
  FSavedBookmark.clear();
  if (!ds || !ds->Active()) return;
  if (!ds->IsEmpty()) FSavedBookmark = ds->Bookmark();
  FSavedActiveRecord = FDataLink->ActiveRecord();
  FSavedBOF = ds->BOF();
  FSavedEOF = ds->Eof();
}

void TcxDBDataProvider::RestorePosition() {
  TDataSet* ds = DataSet();
  TBookmarkStr bookmark;
  std::swap(bookmark, FSavedBookmark);  // a record read later is no longer the saved one
  if (!ds || !ds->Active() || bookmark.empty() || !ds->BookmarkValid(bookmark)) return;
  // A failure here goes to the caller: a position silently left elsewhere would move the
  // focus of every view on the data set without a word.
  ds->SetBookmark(bookmark);
  // The window is shifted so that the record shows at its old row: a record that belongs
  // lower in the window brings the records above it in (a move up past the window's top),
  // one that belongs higher brings the records below it in. Each move goes back by the
  // distance actually moved, so a data set's start or end cannot leave another record current.
  Integer buffers = FDataLink->BufferCount();
  Integer active = FDataLink->ActiveRecord();
  // Saved row 3, record now at row 0: moving up by 3 scrolls three records in above it, and moving
  // back by 3 leaves the record current at row 3.
  if (FSavedActiveRecord > active) {
    Integer moved = ds->MoveBy(-FSavedActiveRecord);
    ds->MoveBy(-moved);
  } else if (FSavedActiveRecord < active) {
    // With 5 buffers, saved row 1 and the record now at row 4, the move is 5 - 1 - 1 = 3. Three
    // records scroll in below, the record slides up to row 1, and the move back makes it current
    // again.
    Integer moved = ds->MoveBy(buffers - FSavedActiveRecord - 1);
    ds->MoveBy(-moved);
  }
  // Stepping beyond the first or the last record raises the flag without leaving that record,
  // which restores the state in which the position was saved.
  if (FSavedBOF && !ds->BOF()) ds->Prior();
  if (FSavedEOF && !ds->Eof()) ds->Next();
}

bool TcxDBDataProvider::CanDelete() {
  TDataSet* ds = DataSet();
  if (!ds) return inherited::CanDelete();
  return CanModify() && !ds->IsEmpty();
}

// FInEditRecord marks an edit the controller started itself: ReadEditingRecord then reports no
// update. Once editing, the editor's value is marked as pending, and updateData fetches it when
// the data set asks for the record's data.
bool TcxDBDataProvider::EditRecord(Integer ARecordIndex) {
  if (!DataSet()) return inherited::EditRecord(ARecordIndex);
  ScopedRestore<bool> flag(FInEditRecord);
  FInEditRecord = true;
  bool editing = FDataLink->Edit();
  if (editing) SetEditorValuePending();
  return editing;
}

// Without synchronisation the data set may stand on a record other than the focused one, and a
// change would go to that record; so nothing may be modified then.
bool TcxDBDataProvider::CanModify() {
  TDataSet* ds = DataSet();
  if (!ds) return inherited::CanModify();
  return ds->Active() && ds->CanModify() && IsSyncMode();
}

// Runs Append or Insert, handed in as a member pointer. FInInsertCall tells the notifications
// raised on the way that the controller began this insertion, so they do not open a second new
// record.
void TcxDBDataProvider::doInsertCall(InsertCall ACall) {
  TDataSet* ds = DataSet();
  ScopedRestore<bool> flag(FInInsertCall);
  FInInsertCall = true;
  if (!isEditMode(ds)) {
    (ds->*ACall)();
    return;
  }
  // Ending the current edit and starting the insertion happen with the controls disabled, so the
  // views do not react to the state in between.
  auto controls = disableControls(ds);
  if (IsSmartRefresh()) postOrCancelBeforeInsert();
  else ds->CheckBrowseMode();
  (ds->*ACall)();
}

// Ends the edit as CheckBrowseMode would, but also brings the posted record into the storage,
// which smart refresh does not reload. This has to happen before the insertion makes another
// record the editing one. UpdateRecord comes first, because the editor's value may be the only
// modification.
void TcxDBDataProvider::postOrCancelBeforeInsert() {
  TDataSet* ds = DataSet();
  FDataLink->UpdateRecord();
  if (ds->Modified()) ds->Post();
  else ds->Cancel();
  SmartRefreshUpdate();
  resetSmartRefresh();
}

void TcxDBDataProvider::Append() {
  if (DataSet()) doInsertCall(&TDataSet::Append);
  else inherited::Append();
}

void TcxDBDataProvider::Insert() {
  if (DataSet()) doInsertCall(&TDataSet::Insert);
  else inherited::Insert();
}

void TcxDBDataProvider::Cancel() {
  if (TDataSet* ds = DataSet()) ds->Cancel();
  else inherited::Cancel();
}

Integer TcxDBDataProvider::Delete() {
  TDataSet* ds = DataSet();
  if (!ds) return inherited::Delete();
  Integer record = DataController()->GetFocusedRecordIndex();
  // Without smart refresh the data set's notification leads to a reload, so the storage needs no
  // separate treatment.
  if (!IsSmartRefresh() || record < 0) {
    ds->Delete();
    return record;
  }
  // RecordDeleted sets this back to -1 if the storage loses the record while ds->Delete is
  // running. The check afterwards then finds -1 and does not delete a second record.
  FSmartFocusedBeforeDelete = record;
  ds->Delete();
  // The data set lost the record; the storage loses it too, without reading the others.
  Integer deleted = FSmartFocusedBeforeDelete;
  FSmartFocusedBeforeDelete = -1;
  if (IsSmartRefresh() && deleted >= 0 && deleted < DataController()->GetRecordCount()) {
    DataController()->DeleteRecord(deleted);
    DataController()->RefreshRowList();
  }
  return record;
}

void TcxDBDataProvider::DeleteRecords(const std::vector<Integer>& AList) {
  TDataSet* ds = DataSet();
  if (!ds) {
    inherited::DeleteRecords(AList);
    return;
  }
  TcxDBDataController* dc = DBDataController();
  if (IsKeyNavigation()) {
    // Keys first: deleting moves the data set, and the storage is read again afterwards.
    std::vector<Variant> keys;
    for (Integer record : AList) keys.push_back(dc->GetRecordKeyValue(record));
    bool smart = IsSmartRefresh();
    {
      auto controls = disableControls(ds);
      // The whole loop runs with the controls disabled, so the data set reports once after the
      // last deletion and not after each one.
      for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        // A record that is gone already is skipped; deleting without this test would hit whichever
        // record the data set happens to stand on.
        if (!ds->Locate(dc->KeyFieldNames(), *it, TLocateOptions())) continue;
        // Looked up before the deletion: afterwards the data set stands on another record and
        // shows that one's key.
        Integer record = smart ? dc->FindRecordIndexByDataSetKey() : -1;
        ds->Delete();
        if (record >= 0) dc->DeleteRecord(record);
      }
    }
    if (smart) dc->RefreshRowList();
    return;
  }
  // Without keys the records are the data set's in load order: from the last listed record
  // to the first, each is found by its place.
  auto controls = disableControls(ds);
  // Expects AList in ascending order. For 2 and 5, record 5 goes first and leaves the place of 2
  // unchanged; the other way round, 5 would have become 4.
  for (auto it = AList.rbegin(); it != AList.rend(); ++it) {
    ds->First();
    // MoveBy returns the distance really moved. A shorter one means the data set ended before the
    // listed place, and the record it stopped at must not be deleted instead.
    if (*it > 0 && ds->MoveBy(*it) != *it) continue;
    ds->Delete();
  }
}

void TcxDBDataProvider::Edit() {
  if (TDataSet* ds = DataSet()) ds->Edit();
  else inherited::Edit();
}

// The source decides what the editor gets: the field's text, the key values behind a lookup, or
// the field's value. A key asked of a field that is no lookup gives its plain value, and an empty
// field gives Null.
void TcxDBDataProvider::GetEditValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V,
                                     TcxDataEditValueSource AEditValueSource) {
  TField* field = DataSet() ? dbField(AField)->Field() : nullptr;
  if (!field) {
    inherited::GetEditValue(ARecordIndex, AField, V, AEditValueSource);
    return;
  }
  V = Null();
  if (AEditValueSource == TcxDataEditValueSource::Text) V = Variant(field->Text());
  else if (AEditValueSource == TcxDataEditValueSource::Key && field->Lookup() && !field->KeyFields().empty())
    V = DataSet()->FieldValues(field->KeyFields());
  else if (!field->IsNull()) V = field->Value();
}

void TcxDBDataProvider::Post() {
  if (TDataSet* ds = DataSet()) ds->Post();
  else inherited::Post();
}

// Goes through the data link, whose record update comes back to updateData below; that is where
// the editor's value reaches the field.
void TcxDBDataProvider::UpdateData() {
  if (DataSet()) FDataLink->UpdateRecord();
  else inherited::UpdateData();
}

bool TcxDBDataProvider::SetEditValue(Integer ARecordIndex, TcxCustomDataField* AField,
                                     TcxDataEditValueSource AEditValueSource, const Variant& V) {
  if (!DataSet()) return inherited::SetEditValue(ARecordIndex, AField, AEditValueSource, V);
  TField* field = dbField(AField)->Field();
  // With a data set but no linked field there is nothing to write to, and the caller is told so.
  // Only without any data set does the inherited storage take the value.
  if (!field) return false;
  // A set-text handler gets the text even when a value was given, because it alone knows how an
  // entry becomes the field's value.
  if (AEditValueSource == TcxDataEditValueSource::Text || field->OnSetText().Assigned())
    field->SetText(VarToStr(V));
  else if (AEditValueSource == TcxDataEditValueSource::Key && field->Lookup() && !field->KeyFields().empty())
    DataSet()->SetFieldValues(field->KeyFields(), V);
  else
    field->SetValue(V);
  return true;
}

// For a lookup field V holds the key, so it is written to the key fields and the lookup's shown
// value follows from them.
void TcxDBDataProvider::SetValue(Integer ARecordIndex, TcxCustomDataField* AField, const Variant& V) {
  TField* field = DataSet() ? dbField(AField)->Field() : nullptr;
  if (!field) inherited::SetValue(ARecordIndex, AField, V);
  else if (field->Lookup() && !field->KeyFields().empty()) DataSet()->SetFieldValues(field->KeyFields(), V);
  else field->SetValue(V);
}

// Fills a record when the controller started the operation or another provider is inserting:
// grouping values first, then the master's keys, then the user's event, so that each later step
// can replace what an earlier one set. In every case the record is finally read back from the
// fields.
void TcxDBDataProvider::AssignItemValues(Integer ARecordIndex, const std::vector<Variant>& AGroupingValues) {
  if (FInInsertCall || FInEditRecord || IsOtherProviderLoading()) {
    inherited::AssignItemValues(ARecordIndex, AGroupingValues);
    DBDataController()->assignMasterDetailKeys();
    DBDataController()->DoInitInsertingRecord(ARecordIndex);
  }
  DBDataController()->ReadEditingRecord();
}

// Moving the data set ends an open edit, which may change a record. The providers are marked so
// that the change is read and not taken for a mere scroll.
void TcxDBDataProvider::BeginLocate() {
  inherited::BeginLocate();
  if (isEditMode(DataSet())) markNeedsReload();
}

// Disables the controls and must be paired with UnlockNotify. An edit that is still open is
// cancelled, not posted, so a caller that wants to keep it calls EnsureBrowseMode first, as
// SelectAll and SelectRange do.
void TcxDBDataProvider::LockNotify() {
  inherited::LockNotify();
  TDataSet* ds = DataSet();
  if (!ds) return;
  ds->DisableControls();
  if (ds->Active() && isEditMode(ds)) {
    markNeedsReload();
    ds->Cancel();
  }
}

void TcxDBDataProvider::UnlockNotify() {
  // The lock count drops even when the data set's notifications fail.
  ScopeExit unlock([this] { inherited::UnlockNotify(); });
  TDataSet* ds = DataSet();
  if (!ds) return;
  // A detail re-opened the shared query under this lock and read it already: what enabling
  // the controls reports of that re-opening is news to no provider of the data set.
  std::vector<TcxDBDataProvider*> quiet;
  // The count drops only when the guard above runs, so 1 means that this call ends the outermost
  // lock.
  if (FReopenedWhileLocked && FLockCount == 1) {
    FReopenedWhileLocked = false;
    for (TcxDBDataProvider* provider : providersOnDataSet(true))
      if (!provider->FInDetailReopen) {
        provider->FInDetailReopen = true;
        quiet.push_back(provider);
      }
  }
  // Runs after EnableControls has delivered the held-back notifications. Only providers silenced
  // here are released; one that was already silenced elsewhere keeps its flag.
  ScopeExit loud([&quiet] {
    for (TcxDBDataProvider* provider : quiet) provider->FInDetailReopen = false;
  });
  ds->EnableControls();
}

// A record being inserted has no place among the loaded ones, so its editing index is given
// instead of the tracked position.
Integer TcxDBDataProvider::GetFocusedRecordIndex() {
  if (!DataSet()) return inherited::GetFocusedRecordIndex();
  if (IsInserting() && FEditingRecordIndex != cxNoRecordIndex) return FEditingRecordIndex;
  return FCurrentRecordIndex;
}

TClass TcxDBDataProvider::GetValueDefReaderClass() { return TcxValueDefDBReader::StaticClass(); }

// Closing a data set with default fields destroys those fields, so the links to them are dropped.
// Fields defined beforehand survive the closing and stay linked.
void TcxDBDataProvider::ActiveChanged(bool AActive) {
  inherited::ActiveChanged(AActive);
  TDataSet* ds = DataSet();
  if (ds && !ds->Active() && ds->DefaultFields()) DBDataController()->UnlinkFields();
}

bool TcxDBDataProvider::IsRecordBookmarkValid(const TBookmarkStr& ABookmark) {
  TDataSet* ds = DataSet();
  return ds && ds->Active() && ds->BookmarkValid(ABookmark);
}

// An inactive link answers -1, which is not equal, so callers that look for 0 find no match.
Integer TcxDBDataProvider::CompareBookmarks(const TBookmarkStr& ABookmark1, const TBookmarkStr& ABookmark2) {
  if (!FDataLink->Active()) return -1;
  return DataSet()->CompareBookmarks(ABookmark1, ABookmark2);
}

void TcxDBDataProvider::RecordChanged(TField*) {
  // A change of the shared detail data set's record is the change of the detail editing it.
  if (DBDataController()->IsDetailMode() && !IsActiveDetailClone()) return;
  if (isEditMode(DataSet())) DBDataController()->ReadEditingRecord();
}

// Settles which record is current after the data set moved. In grid mode it is the active row of
// the link's window; otherwise it is found by key or counted on from the last position. The rows
// are refreshed afterwards unless this provider caused the move.
void TcxDBDataProvider::DataScrolled(Integer ADistance) {
  TcxDBDataController* dc = DBDataController();
  if (IsGridMode()) {
    FCurrentRecordIndex = FDataLink->ActiveRecord();
    // The window's rows now show other records: what a record index knew of its details
    // belongs to the record that left.
    // A move of the data set that another view reports as a scroll of no distance may
    // still have brought other records into the window.
    const bool otherRecords = windowRecordsChanged();
    if (ADistance != 0 || otherRecords) {
      if (dc->HasDetailControllers()) {
        // Details are about to go, so an edit still open on the data set is ended first.
        dc->EnsureBrowseMode();
        dc->ClearDetails();
      }
      dc->DataControllerInfo()->LayoutChanged();
    }
  } else if (IsKeyNavigation()) {
    // The distance is ignored: the key says which record it is, however far the data set moved.
    FCurrentRecordIndex = dc->FindRecordIndexByDataSetKey();
  } else {
    // Without keys the load order is the data set's order, so the distance is simply added: from
    // record 4, a move by -1 leads to record 3.
    FCurrentRecordIndex += ADistance;
  }
  // While this provider moves the data set itself (locating, loading) the focus is its
  // own business; otherwise the focused row follows the data set.
  if (FLocateCount == 0 && FLockCount == 0 && IsSyncMode() && !IsInserting()) dc->RefreshRowList();
  if (IsGridMode() && dc->IsDataSetSequenced()) dc->DoSequencedGridModeScroll();
}

// ---------------------------------------------------------------------------------------
// Grid mode

Integer TcxDBDataProvider::GetGridModeBufferCount() {
  // Three steps: the setting, then the controller's default when the setting is 0, and 100 when
  // that gives nothing positive either.
  Integer count = DBDataController()->DataModeController()->GridModeBufferCount();
  if (count == 0) count = DBDataController()->GetDefaultGridModeBufferCount();
  return count > 0 ? count : 100;
}

// The storage gets one record for each row of the window, so a record index is a window row. The
// buffer count is only the upper limit: 100 buffers on a data set of 30 records give 30.
void TcxDBDataProvider::LoadGridModeBuffer() {
  if (!FDataLink->Active() || !IsGridMode()) return;
  FDataLink->SetBufferCount(GetGridModeBufferCount());
  TcxDataStorage* storage = DataController()->DataStorage();
  storage->SetRecordCount(FDataLink->RecordCount());
  FCurrentRecordIndex = FDataLink->ActiveRecord();
}

// When neither the window nor the storage changes its size, the rows stay and only their contents
// are announced as changed. A different number of records needs the full change, through which the
// storage takes on the new count.
void TcxDBDataProvider::UpdateGridModeBuffer() {
  if (!FDataLink->Active() || !IsGridMode()) return;
  Integer before = FDataLink->RecordCount();
  FDataLink->SetBufferCount(GetGridModeBufferCount());
  FCurrentRecordIndex = FDataLink->ActiveRecord();
  TcxDBDataController* dc = DBDataController();
  if (FDataLink->RecordCount() == before && dc->DataStorage()->RecordCount() == before) {
    DataChanged(dcRecord, -1, -1);
    dc->RefreshRowList();
  } else {
    DataChanged(dcAll, -1, -1);
  }
}

// Makes the wanted row the link's active record for the duration of one read, so that the field
// shows that row, and puts the active record back even if the read throws. An index outside the
// window reads the fields as they stand, but only while inserting or during a search; otherwise
// AOutside is set and the callers return an empty result.
template <typename F>
void TcxDBDataProvider::readWindowRecord(Integer ARecordIndex, TcxCustomDataField* AField, F AReadField,
                                         bool& AOutside) {
  AOutside = false;
  TField* field = DataSet() ? dbField(AField)->Field() : nullptr;
  if (!field) {
    AOutside = true;
    return;
  }
  if (ARecordIndex >= 0 && ARecordIndex < FDataLink->RecordCount()) {
    Integer active = FDataLink->ActiveRecord();
    FDataLink->SetActiveRecord(ARecordIndex);
    ScopeExit restore([this, active] { FDataLink->SetActiveRecord(active); });
    AReadField(field);
  } else if (DataSet()->State() == dsInsert || FInSearchCompare) {
    AReadField(field);
  } else {
    AOutside = true;
  }
}

void TcxDBDataProvider::GetGridModeDisplayText(Integer ARecordIndex, TcxCustomDataField* AField, std::string& S) {
  bool outside;
  readWindowRecord(ARecordIndex, AField, [&S](TField* F) { S = F->DisplayText(); }, outside);
  if (outside) S.clear();
}

void TcxDBDataProvider::GetGridModeValue(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V) {
  bool outside;
  readWindowRecord(ARecordIndex, AField, [&V](TField* F) { V = F->IsNull() ? Null() : F->Value(); }, outside);
  if (outside) V = Null();
}

// Scrolls the window, whichever row is active. With 10 rows and row 3 active, a distance of -1
// moves by -1 - 3 = -4, one record above the window, and a distance of 1 moves by 1 + 10 - 3 - 1 =
// 7, one record below it.
void TcxDBDataProvider::Scroll(Integer ADistance) {
  if (!IsGridMode() || ADistance == 0 || !CanLoadData()) return;
  TDataSet* ds = DataSet();
  Integer active = FDataLink->ActiveRecord();
  // Beyond the window's first row upwards, beyond its last row downwards.
  if (ADistance < 0) ds->MoveBy(ADistance - active);
  else ds->MoveBy(ADistance + FDataLink->RecordCount() - active - 1);
  TcxDBDataController* dc = DBDataController();
  dc->ReportSelectionChanged();
  if (!dc->MultiSelect()) dc->SyncSelectionFocusedRow();
}

void TcxDBDataProvider::DeleteSelection() {
  TDataSet* ds = DataSet();
  TcxDBDataController* dc = DBDataController();
  if (!IsGridMode() || !ds) {
    inherited::DeleteSelection();
    return;
  }
  TcxDBDataSelection* selection = dc->DBSelection();
  auto controls = disableControls(ds);
  // From the end, so that removing entry i leaves the earlier indexes valid. A bookmark whose
  // record no longer exists is only taken out of the selection.
  for (Integer i = selection->Bookmarks()->Count() - 1; i >= 0; --i) {
    TBookmarkStr bookmark = selection->Bookmarks()->Strings(i);
    if (ds->BookmarkValid(bookmark)) {
      ds->SetBookmark(bookmark);
      ds->Delete();
    }
    selection->Delete(i);
  }
}

// Notifies the providers that dataSetChanged put off while this one was reading; the controller
// calls it once the data is loaded. FReplaying prevents a nested run and lets the others see the
// data set as busy.
void TcxDBDataProvider::ReplayDeferred() {
  if (FReplaying) return;
  ScopedRestore<bool> flag(FReplaying);
  FReplaying = true;
  // Each provider leaves the list before it is notified, so it can be queued again during the call
  // and is then served by a later round.
  while (!FDeferred.empty()) {
    TcxDBDataProvider* provider = FDeferred.back();
    FDeferred.pop_back();
    provider->FDataLink->DataSetChanged();
  }
}

// Decides what a change of the data set means here. In order: ignore it if it concerns another
// master, wait for a provider that is reading, follow it as a scroll while the data set is busy,
// refresh the window in grid mode, or else reload, refresh the posted record or join an insertion.
void TcxDBDataProvider::dataSetChanged() {
  TDataSet* ds = DataSet();
  TcxDBDataController* dc = DBDataController();
  // The shared detail data set serves another master now: this clone keeps its records.
  if (dc->IsDetailDataSetForOtherMaster()) return;
  bool keyNavigation = IsKeyNavigation();
  // Another provider reading the data set: this one waits for it to finish and is told
  // afterwards. A data set that another view merely moves to a record (a locate) is
  // followed below, as a scroll.
  for (TcxDBDataProvider* other : providersOnDataSet(false)) {
    if (other->FLockCount > 0 && other->FLocateCount == 0) {
      // Several notifications may arrive during one read; the provider is queued once and reacts
      // once.
      if (std::find(other->FDeferred.begin(), other->FDeferred.end(), this) == other->FDeferred.end())
        other->FDeferred.push_back(this);
      return;
    }
  }
  // A lock or a replay anywhere on the data set counts as busy. A locate counts only with key
  // navigation or in grid mode, where the record it arrives at can be recognised afterwards.
  bool busy = false;
  for (TcxDBDataProvider* provider : providersOnDataSet(true))
    if (provider->FLockCount > 0 || provider->FReplaying ||
        (provider->FLocateCount > 0 && (keyNavigation || IsGridMode())))
      busy = true;
  // The reload mark wins over busy: it is set when an edit was ended by a lock or a locate, and a
  // scroll alone would leave the old values on show.
  if (busy && !FNeedsReload) {
    DataScrolled(0);
    return;
  }
  if (IsGridMode()) {
    UpdateGridModeBuffer();
    // A reload that brings other records into the window (a jump to the data set's end, a
    // refresh) leaves the record indexes to those records: what the indexes knew of their
    // details belonged to the records that left, as after a scroll.
    const bool otherRecords = windowRecordsChanged();
    if (otherRecords) {
      dc->ClearDetails();
      dc->DataControllerInfo()->LayoutChanged();
    }
    if (dc->MultiSelect() && dc->DBSelection()->RemoveInvalidBookmarks()) dc->ReportSelectionChanged();
    dc->CheckBookmarkValid(-1);
    // The data set went into insertion without the controller having asked for it, so the
    // controller opens its new record now.
    if (ds->State() == dsInsert && !FInInserting && !FInInsertCall) FDataLink->BeginControllerInsert();
    FNeedsReload = false;
    return;
  }
  if (!isEditMode(ds)) {
    // A load that was put off during an edit has to be made up in full, even with smart refresh,
    // because more than the posted record may have changed.
    if (IsSmartRefresh() && !FLoadDeferred) {
      SmartRefreshUpdate();
      DataScrolled(0);
    } else {
      DataChanged(dcAll, -1, -1);
    }
    resetSmartRefresh();
  } else if (ds->State() == dsInsert) {
    // Of the details sharing the data set, only the one it serves inserts; never a pattern.
    if ((!dc->IsDetailMode() || (!dc->IsPattern() && IsActiveDetailClone())) &&
        dc->DataModeController()->SyncInsert() && !FInInserting)
      FDataLink->BeginControllerInsert();
  }
}

// Compares the bookmarks of all window rows with those of the last call and then remembers the new
// ones. The first call has nothing to compare with and answers false. Since each call replaces the
// remembered list, call it once for a change and keep the answer. The walk is skipped without
// detail controllers, as only they need the result.
bool TcxDBDataProvider::windowRecordsChanged() {
  TDataSet* ds = DataSet();
  // An inserted record has no bookmark yet: the window is compared once it is browsed again.
  if (!IsGridMode() || !ds || !FDataLink->Active() || ds->State() != dsBrowse ||
      !DBDataController()->HasDetailControllers())
    return false;
  std::vector<TBookmarkStr> bookmarks;
  {
    const Integer active = FDataLink->ActiveRecord();
    ScopeExit restore([this, active] { FDataLink->SetActiveRecord(active); });
    for (Integer i = 0; i < FDataLink->RecordCount(); ++i) {
      FDataLink->SetActiveRecord(i);
      bookmarks.push_back(ds->Bookmark());
    }
  }
  const bool changed = !FWindowBookmarks.empty() && bookmarks != FWindowBookmarks;
  FWindowBookmarks = std::move(bookmarks);
  return changed;
}

// Passes on the data set's switch into or out of editing. An insertion is begun here only in grid
// mode; otherwise dataSetChanged does it, where the SyncInsert setting is respected.
void TcxDBDataProvider::editingChanged() {
  TDataSet* ds = DataSet();
  if (FDataLink->Active() && isEditMode(ds)) {
    if (ds->State() == dsEdit) DoEdit();
    else if (ds->State() == dsInsert && IsGridMode() && !FInInsertCall) FDataLink->BeginControllerInsert();
  } else {
    ResetEditing();
  }
}

void TcxDBDataProvider::updateData() {
  if (IsEditorValuePending()) {
    DataController()->UpdateEditorValue();
    // The view's value reached the field inside the data link's own record update, whose
    // field changes are not reported back to the link: the editing record is read again so
    // that the record shows what its fields now hold.
    RecordChanged(nullptr);
  }
  ResetEditorValuePending();
}

// Needs a key field to recognise the posted record and a storage that holds the records, which
// grid mode does not have.
bool TcxDBDataProvider::IsSmartRefresh() {
  TcxDBDataController* dc = DBDataController();
  return dc->KeyField() && !IsGridMode() && dc->DataModeController()->SmartRefresh();
}

void TcxDBDataProvider::resetSmartRefresh() {
  FSmartRecordIndex = cxNoRecordIndex;
  FSmartWasInserting = false;
}

// Forgets remembered indexes of the deleted record, so that neither a later SmartRefreshUpdate nor
// Delete takes another record for it.
void TcxDBDataProvider::RecordDeleted(Integer ARecordIndex) {
  if (ARecordIndex == FSmartRecordIndex) resetSmartRefresh();
  if (ARecordIndex == FSmartFocusedBeforeDelete) FSmartFocusedBeforeDelete = -1;
}

// Brings the storage up to date after a post or cancel without reading all records. If record 12
// was edited, still has the focus and still has the data set's key, only record 12 is read again.
void TcxDBDataProvider::SmartRefreshUpdate() {
  TcxDBDataController* dc = DBDataController();
  Integer record = FSmartRecordIndex;
  Integer focused = dc->GetFocusedRecordIndex();
  // The remembered index is used only if it is a valid record that still has the focus; otherwise
  // the change is just reported for the focused record.
  if (record != cxNoRecordIndex && record == focused && record >= 0 && record < dc->GetRecordCount()) {
    Variant dataSetKey = dc->GetDataSetKeyValue();
    // The data set stands on the posted record when its key is the record's, or when no
    // other record has the key it shows: the record got a new key (one the file gave an
    // insertion, or one the user typed). Only a record that left the data set goes.
    if (cxVariantsCompareEqual(dc->GetRecordKeyValue(record), dataSetKey) ||
        dc->FindRecordIndexByKey(dataSetKey) == -1) {
      std::unique_ptr<TcxValueDefReader, TObjectDeleter> reader(New<TcxValueDefDBReader>());
      // Reads the data set's current fields straight into this one storage record.
      dc->DataStorage()->ReadRecord(record, reader.get(), false);
      FCurrentRecordIndex = record;
    } else {
      dc->DeleteRecord(record);
      dc->RefreshRowList();
      record = cxNoRecordIndex;
    }
  }
  // When the record was removed above, the change is reported for the record that has the focus
  // now.
  Integer changed = record != cxNoRecordIndex ? record : dc->GetFocusedRecordIndex();
  dc->DataChanged(dcRecord, -1, changed);
  FNeedsReload = false;
}

// ---------------------------------------------------------------------------------------
// TcxDBDataController

TcxDBDataController::TcxDBDataController(TComponent* AOwner) : TcxCustomDataController(AOwner) {
  FDataModeController.reset(New<TcxDBDataModeController>(this));
}

TcxDBDataController::~TcxDBDataController() {
  // The data set must not reach a controller that is half gone.
  if (TcxDBDataProvider* provider = DBProvider()) {
    provider->FDetaching = true;
    provider->DataLink()->SetDataSource(nullptr);
  }
  FKeyField = nullptr;  // the field list frees it
}

void TcxDBDataController::Assign(TPersistent* ASource) {
  inherited::Assign(ASource);
  auto* source = dynamic_cast<TcxDBDataController*>(ASource);
  if (!source) return;
  // The modes come before the data source, so that connecting it already works with them, and the
  // key names come after it, so that they can be linked to its fields at once.
  FDataModeController->Assign(source->FDataModeController.get());
  SetDataSource(source->DataSource());
  SetKeyFieldNames(source->FKeyFieldNames);
  FDetailKeyFieldNames = source->FDetailKeyFieldNames;
  FMasterKeyFieldNames = source->FMasterKeyFieldNames;
}

TcxDBDataProvider* TcxDBDataController::DBProvider() const { return static_cast<TcxDBDataProvider*>(Provider()); }

TDataSource* TcxDBDataController::DataSource() const {
  return DBProvider() && DBProvider()->DataLink() ? DBProvider()->DataLink()->DataSource() : nullptr;
}

void TcxDBDataController::SetDataSource(TDataSource* AValue) {
  if (DataSource() == AValue) return;
  DBProvider()->DataLink()->SetDataSource(AValue);
  DoDataSourceChanged();
}

void TcxDBDataController::SetKeyFieldNames(const std::string& AValue) {
  if (FKeyFieldNames == AValue) return;
  FKeyFieldNames = AValue;
  setFieldNamesObject(FKeyField, AValue);
}

// Keeps one internal field for a list of field names: made with the first non-empty list and freed
// with an empty one. The controller's key and the summary items' own field names both use it, each
// with its own pointer.
void TcxDBDataController::setFieldNamesObject(TcxDBDataField*& AField, const std::string& AFieldNames) {
  if (AFieldNames.empty()) {
    if (AField) {
      // The caller's pointer is cleared before the field is freed, so code running during the
      // freeing or the refresh sees no key field and not a dead one.
      TcxDBDataField* field = AField;
      AField = nullptr;
      field->Free();
      Refresh();
    }
    return;
  }
  if (!AField) AField = dbField(AddInternalField());
  SetFieldNameOfField(AField, AFieldNames, false);
}

TDataSet* TcxDBDataController::GetDataSet() const {
  TDataSource* source = DataSource();
  return source ? source->DataSet() : nullptr;
}

Integer TcxDBDataController::GetDataSetRecordCount() const {
  TDataSet* ds = GetDataSet();
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

Integer TcxDBDataController::GetDataSetRecNo() const {
  TDataSet* ds = GetDataSet();
  return ds && ds->Active() ? ds->RecNo() : -1;
}

void TcxDBDataController::SetDataSetRecNo(Integer AValue) {
  if (TDataSet* ds = GetDataSet()) ds->SetRecNo(AValue);
}

bool TcxDBDataController::IsDataSetSequenced() const {
  TDataSet* ds = GetDataSet();
  return ds && ds->IsSequenced();
}

TField* TcxDBDataController::GetItemField(Integer AItemIndex) { return dbField(ItemField(AItemIndex))->Field(); }

std::string TcxDBDataController::GetItemFieldName(Integer AItemIndex) {
  return dbField(ItemField(AItemIndex))->FieldName();
}

void TcxDBDataController::ChangeFieldName(Integer AItemIndex, const std::string& AFieldName) {
  TcxDBDataField* field = dbField(ItemField(AItemIndex));
  if (field->FieldName() == AFieldName) return;
  SetFieldNameOfField(field, AFieldName, false);
}

// One name gives the key field itself, several give its sub-fields in the order of the names. Key
// arrays are built and compared in that same order.
void TcxDBDataController::GetKeyFields(std::vector<TcxCustomDataField*>& AList) {
  AList.clear();
  if (!FKeyField) return;
  if (FKeyField->FieldCount() == 0) {
    AList.push_back(FKeyField);
    return;
  }
  for (Integer i = 0; i < FKeyField->FieldCount(); ++i) AList.push_back(FKeyField->Fields(i));
}

Variant TcxDBDataController::GetRecordKeyValue(Integer ARecordIndex) {
  std::vector<TcxCustomDataField*> keys;
  GetKeyFields(keys);
  Variant value;
  GetKeyValue(ARecordIndex, keys, value);
  return value;
}

Variant TcxDBDataController::GetDataSetKeyValue() {
  std::vector<TcxCustomDataField*> keys;
  GetKeyFields(keys);
  std::vector<TField*> fields;
  for (TcxCustomDataField* key : keys) {
    TField* field = dbField(key)->Field();
    // One key without a linked field makes the whole key Null; a partial key might match the wrong
    // record.
    if (!field) return Null();
    fields.push_back(field);
  }
  Variant value;
  cxGetFieldValues(GetDataSet(), fields, value);
  return value;
}

// Compares a key with the loaded records; -1 means not found. A key of several fields matches only
// if each part is equal, and the comparison stops at the first difference.
Integer TcxDBDataController::FindRecordIndexByKey(const Variant& AKeyFieldValues) {
  std::vector<TcxCustomDataField*> keys;
  GetKeyFields(keys);
  if (keys.empty()) return -1;
  // A key of several fields must come as an array. This also rejects the Null that
  // GetDataSetKeyValue returns for an incomplete key.
  if (keys.size() > 1 && !VarIsArray(AKeyFieldValues)) return -1;
  auto matches = [&](Integer ARecordIndex) {
    Variant value;
    if (keys.size() == 1) {
      GetFieldValue(ARecordIndex, keys[0], value);
      return cxVariantsCompareEqual(value, AKeyFieldValues);
    }
    for (size_t i = 0; i < keys.size(); ++i) {
      GetFieldValue(ARecordIndex, keys[i], value);
      if (!cxVariantsCompareEqual(value, AKeyFieldValues[static_cast<Integer>(i)])) return false;
    }
    return true;
  };
  Integer count = GetRecordCount();
  // A key names one record; the data set usually stands on or next to the one it stood on.
  Integer current = DBProvider()->CurrentRecordIndex();
  // With the current record at 10 the tries are 10, 11 and 9, then all records from 0. The range
  // test drops neighbours that do not exist, such as -1 beside record 0.
  for (Integer r : {current, current + 1, current - 1})
    if (r >= 0 && r < count && matches(r)) return r;
  for (Integer r = 0; r < count; ++r)
    if (matches(r)) return r;
  return -1;
}

// Looks among the records at hand first. In grid mode these are only the window's, so a miss there
// is followed by a search in the data set itself; elsewhere a miss is final and leaves no row
// focused.
bool TcxDBDataController::LocateByKey(const Variant& AKeyFieldValues) {
  Integer record = FindRecordIndexByKey(AKeyFieldValues);
  if (record == -1 && IsGridMode()) {
    bool found;
    {
      // The locate scope ends before the focus is synchronised below, so that the synchronisation
      // is not held back by it.
      auto locate = locating(Provider());
      found = GetDataSet()->Locate(FKeyFieldNames, AKeyFieldValues, TLocateOptions());
    }
    if (found) SyncSelectionFocusedRow();
    return found;
  }
  ChangeFocusedRowIndex(record == -1 ? -1 : GetRowIndexByRecordIndex(record, true));
  return record != -1;
}

bool TcxDBDataController::IsLocating() const { return DBProvider()->LocateCount() > 0; }

// While the flag is set, LinkField links to nothing, so a field update that runs in between cannot
// attach a field that is about to disappear.
void TcxDBDataController::UnlinkFields() {
  ScopedRestore<bool> flag(FUnlinkingFields);
  FUnlinkingFields = true;
  for (Integer i = 0; i < Fields()->Count(); ++i) dbField(Fields()->Items(i))->SetField(nullptr);
}

bool TcxDBDataController::FocusRecordInSource(Integer ARecordIndex) {
  TcxDBDataProvider* provider = DBProvider();
  // The record being inserted and the new item row have no counterpart to move to in the data set,
  // so the request counts as done.
  if ((provider->IsInserting() && ARecordIndex == provider->EditingRecordIndex()) ||
      (ARecordIndex < 0 && NewItemRowEnabled() && IsNewItemRecord(ARecordIndex)))
    return true;
  bool answer;
  {
    auto locate = locating(provider);
    TDataSet* ds = GetDataSet();
    // A clone whose master the shared query does not serve re-opens it first.
    if (GetDetailMode() == 2 && DataModeController()->DetailInSync() && !FInRelationChange) DoDetailFirst();
    // During a change of the master relation, or without synchronisation, the data set is left
    // where it is and only the inherited part answers.
    if (FInRelationChange || !provider->IsSyncMode()) answer = inherited::FocusRecordInSource(ARecordIndex);
    else if (ARecordIndex < 0) answer = false;
    else if (provider->IsKeyNavigation()) {
      Variant key = GetRecordKeyValue(ARecordIndex);
      // If the data set already stands on the record, the search is saved; otherwise the answer is
      // whether the key was found.
      answer = cxVariantsCompareEqual(key, GetDataSetKeyValue()) || ds->Locate(FKeyFieldNames, key, TLocateOptions());
    } else {
      // Without keys the difference of the load positions is the distance: from record 4 to record
      // 7 the data set moves by 3.
      ds->MoveBy(ARecordIndex - provider->CurrentRecordIndex());
      answer = true;
    }
  }
  // The shared detail data set now serves this clone: the other clones of its level give up
  // their focused record, so that a click on one of theirs moves the data set back.
  if (answer && ARecordIndex >= 0 && GetDetailMode() == 2 && !FInRelationChange && provider->IsSyncMode())
    provider->SetActiveDetailClone();
  DataLoaded();
  return answer;
}

// Ends an open edit through CheckBrowseMode, which posts a modified record and cancels an
// untouched one. A failing post throws to the caller. The flag keeps a pattern controller from
// treating the resulting notifications as a move to follow.
void TcxDBDataController::EnsureBrowseMode() {
  TDataSet* ds = GetDataSet();
  if (!ds) return;
  ScopedRestore<bool> flag(FInEnsureBrowseMode);
  FInEnsureBrowseMode = true;
  ds->CheckBrowseMode();
}

void TcxDBDataController::DoRecordDeleted(Integer ARecordIndex) {
  inherited::DoRecordDeleted(ARecordIndex);
  DBProvider()->RecordDeleted(ARecordIndex);
}

Integer TcxDBDataController::GetActiveRecordIndex() {
  if (IsGridMode()) return DBProvider()->DataLink()->ActiveRecord();
  return inherited::GetActiveRecordIndex();
}

TClass TcxDBDataController::GetDataProviderClass() { return TcxDBDataProvider::StaticClass(); }
TClass TcxDBDataController::GetFieldClass() { return TcxDBDataField::StaticClass(); }
TClass TcxDBDataController::GetSummaryItemClass() { return TcxDBDataSummaryItem::StaticClass(); }

bool TcxDBDataController::IsProviderField(TcxCustomDataField* AField) {
  return inherited::IsProviderField(AField) || dbField(AField)->Field() != nullptr;
}

namespace {
// Whether every key name found its data-set field: a key that names a missing field cannot
// locate records, so it does not count as one.
bool keyFieldBound(TcxDBDataField* AField) {
  if (AField->FieldCount() == 0) return AField->Field() != nullptr;
  for (Integer i = 0; i < AField->FieldCount(); ++i)
    if (!AField->Fields(i)->Field()) return false;
  return true;
}
}  // namespace

// A key counts only when its names are linked to fields. Grid mode counts as having no key, since
// its records are identified by bookmarks.
bool TcxDBDataController::HasKeyFields() { return FKeyField && keyFieldBound(FKeyField) && !IsGridMode(); }

void TcxDBDataController::LoadData() {
  TcxDBDataProvider* provider = DBProvider();
  // Reading the records would end the record being edited (moving the cursor posts it, and
  // locking the data set's notifications cancels it). The edit is the user's: the records
  // are read when it ends, as every post or cancel re-reads them anyway.
  if (provider->IsActive() && provider->IsEditing()) {
    provider->markNeedsReload();
    provider->FLoadDeferred = true;
    return;
  }
  ScopeExit reloaded([provider] {
    provider->ClearNeedsReload();
    provider->FLoadDeferred = false;
  });
  // The expanded details and the selected rows stay with their records' keys.
  FullUpdateLock fullUpdate(this);
  // The bookmark names a record: after the records are read again it goes with that
  // record's key, or away with the record.
  bool keepBookmark = HasKeyFields() && FBookmarkRecordIndex >= 0 && FBookmarkRecordIndex < GetRecordCount();
  Variant bookmarkKey = keepBookmark ? GetRecordKeyValue(FBookmarkRecordIndex) : Variant();
  // The guards run in reverse order: first the bookmark is found again, then the update lock ends
  // and can report its change with the rest, and last the reload marks are cleared.
  ScopeExit findBookmark([this, keepBookmark, &bookmarkKey] {
    if (!keepBookmark) return;
    Integer record = FindRecordIndexByKey(bookmarkKey);
    if (record == FBookmarkRecordIndex) return;
    if (record == -1) DoClearBookmark();
    else FBookmarkRecordIndex = record;
    Change(dccBookmark);
  });
  inherited::LoadData();
}

void TcxDBDataController::DoDataLoaded() { DBProvider()->ReplayDeferred(); }

void TcxDBDataController::UpdateField(TcxCustomDataField* AField) {
  inherited::UpdateField(AField);
  LinkField(dbField(AField), false);
}

void TcxDBDataController::RebuildStructure() {
  // Outside grid mode the records are read one by one into the storage, so the link needs no
  // window; one buffer holds the current record.
  if (!IsGridMode()) DBProvider()->DataLink()->SetBufferCount(1);
  inherited::RebuildStructure();
}

void TcxDBDataController::RefreshRowList() {
  {
    // The lock ends before the focus is synchronised, so the synchronisation works on finished
    // rows.
    UpdateLock<TcxCustomDataController> lock(this);
    inherited::RefreshRowList();
  }
  if (DBProvider()->IsSyncMode()) SyncFocusedWithDataSet();
}

void TcxDBDataController::SyncFocusedWithDataSet() {
  TcxDBDataProvider* provider = DBProvider();
  if (IsPattern()) {
    // A pattern holds no records: a move of the detail data set is followed up to the
    // master records, and the detail clone so reached focuses the detail record.
    if (provider->FInActiveChange || FInEnsureBrowseMode || FInMasterSync) return;
    TDataSet* ds = GetDataSet();
    if (!ds || !ds->Active()) return;
    // Only a move is followed: a refresh of the rows that finds the data set where the
    // masters last saw it moved nothing, and following it would open the details of
    // whichever master the data set rests on.
    const TBookmarkStr seen = provider->FPatternSeenBookmark;
    const TBookmarkStr current = ds->Bookmark();
    if (!seen.empty() && !current.empty() && ds->CompareBookmarks(seen, current) == 0) return;
    // A clone that read or positioned its records put the data set where it is: the masters
    // need not follow (they would focus and expand the clone's master record).
    if (IsRefreshingForClone()) return;
    // Leaves without remembering the bookmark, so the move is not lost: it is looked at again on
    // the next refresh, when nobody is reading or locating any more.
    for (TcxDBDataProvider* other : provider->providersOnDataSet(true))
      if (other->FLockCount > 0 || other->FReplaying || other->FLocateCount > 0) return;
    provider->FPatternSeenBookmark = current;
    // The detail clone reached through the masters, if there is one, focuses the record; the
    // pattern itself has no rows for it.
    TcxDBDataController* clone = SyncMasterChain();
    if (clone && clone != this) clone->focusDataSetRecord();
    return;
  }
  focusDataSetRecord();
}

// Takes the focus to the data set's record. An insertion is left alone, because the new record has
// the focus then. With keys the index is found anew; without them the tracked position is used.
void TcxDBDataController::focusDataSetRecord() {
  TcxDBDataProvider* provider = DBProvider();
  if (provider->IsInserting()) return;
  if (provider->IsKeyNavigation()) provider->SetCurrentRecordIndex(FindRecordIndexByDataSetKey());
  Integer record = provider->CurrentRecordIndex();
  // Besides invalid indexes this stops when the record already has the focus, which breaks the
  // circle of the focus moving the data set and the data set moving the focus.
  if (record < 0 || record >= GetRecordCount() || record == GetFocusedRecordIndex()) return;
  DataControllerInfo()->FocusRecordOfSource(record);
}

Integer TcxDBDataController::FindRecordIndexByDataSetKey() { return FindRecordIndexByKey(GetDataSetKeyValue()); }

void TcxDBDataController::RefreshExternalData() {
  if (TDataSet* ds = GetDataSet()) ds->Refresh();
}

void TcxDBDataController::Loaded() {
  // Links the fields before the inherited part goes on, provided there are fields to link: those
  // of an open data set, or ones defined beforehand.
  if (DBProvider()->HasDataFields()) UpdateStructure();
  inherited::Loaded();
}

void TcxDBDataController::SetItemValueTypeClass(Integer AItemIndex, TcxValueTypeClass AValue) {
  if (GetItemField(AItemIndex)) return;  // a bound item keeps the type its field gives
  inherited::SetItemValueTypeClass(AItemIndex, AValue);
}

namespace {
// Whether AFieldNames names several fields of ADataSet: a list separated by ';', unless the data
// set has a field of that very name (a table's column name may hold a ';').
bool namesSeveralFields(TDataSet* ADataSet, const std::string& AFieldNames) {
  if (!cxIsMultipleFieldNames(AFieldNames)) return false;
  return !ADataSet || (!ADataSet->FindField(AFieldNames) && !ADataSet->AggFields()->FindField(AFieldNames));
}
}  // namespace

// Gives a field its name or names. A list such as "CustNo;ItemNo" makes one internal sub-field for
// each name, in that order. With AIsLookupKeyOnly the field keeps its own name and just receives
// sub-fields for the lookup's keys; LinkField calls it that way while linking, so no structure
// update is started then.
void TcxDBDataController::SetFieldNameOfField(TcxDBDataField* AField, const std::string& AFieldNames,
                                              bool AIsLookupKeyOnly) {
  AField->ClearFields();
  if (!AIsLookupKeyOnly) AField->SetFieldName(AFieldNames);
  if (AIsLookupKeyOnly || namesSeveralFields(GetDataSet(), AFieldNames)) {
    {
      UpdateLock<TcxCustomDataController> lock(this);
      for (const std::string& name : splitFieldNames(AFieldNames)) {
        auto* sub = dbField(AddInternalField());
        AField->AddField(sub);
        sub->SetFieldName(name);
        LinkField(sub, false);
      }
    }
    if (!AIsLookupKeyOnly) UpdateStructure();
    return;
  }
  // An item on a column that another item already shows refers to that item, so it needs no link
  // of its own and a change of the data is enough. Otherwise the structure is updated, which links
  // the field.
  resolveReferenceField(AField);
  if (AField->ReferenceField()) DataChanged(dcAll, -1, -1);
  else UpdateStructure();
}

// Looks for an earlier holder of the same field name and refers to the first one found. Internal
// fields and fields that are references themselves are passed over, so a reference leads straight
// to a linked field.
void TcxDBDataController::resolveReferenceField(TcxDBDataField* AField) {
  TcxValueTypeClass before = AField->ValueTypeClass();
  AField->SetReferenceField(nullptr);
  for (Integer i = 0; i < Fields()->Count(); ++i) {
    auto* other = dbField(Fields()->Items(i));
    if (other == AField || other->IsInternal() || other->ReferenceField()) continue;
    if (cxSameFieldName(other->FieldName(), AField->FieldName())) {
      // The own link is dropped before the reference is set, so the field never holds both and
      // leaves no notification behind.
      AField->SetField(nullptr);
      AField->SetReferenceField(other);
      break;
    }
  }
  if (AField->ValueTypeClass() != before && !AField->IsInternal()) DoValueTypeClassChanged(AField->Index());
}

// Finds the data set's field for a name and takes over its value type. A referencing field is
// skipped, since it works through its target. With ASubFieldsOnly, only the key sub-fields of
// lookup fields are linked.
void TcxDBDataController::LinkField(TcxDBDataField* AField, bool ASubFieldsOnly) {
  TDataSet* ds = GetDataSet();
  if (AField->ReferenceField() || !ds) return;
  if (ASubFieldsOnly && !(AField->ParentField() && AField->ParentField()->IsLookup())) return;
  TField* field = nullptr;
  // A list of several names has no field of its own; its sub-fields are linked one by one. While
  // the fields are being unlinked, the result stays null on purpose.
  if (!FUnlinkingFields && !AField->FieldName().empty() && !namesSeveralFields(ds, AField->FieldName())) {
    field = ds->FindField(AField->FieldName());
    if (!field) field = ds->AggFields()->FindField(AField->FieldName());
  }
  bool changed = field != AField->FField;
  AField->SetField(field);
  if (!field) return;
  AField->UpdateValueType();
  // A lookup field that was just linked gets sub-fields for its key fields, through which it is
  // edited and filtered. The tests for a change and for existing sub-fields keep this from being
  // repeated at each update.
  if (changed && field->Lookup() && !field->KeyFields().empty() && AField->FieldCount() == 0)
    SetFieldNameOfField(AField, field->KeyFields(), true);
}

// Copies what the data set's fields hold into the storage record being edited, so that the rows
// show values set by handlers or by other controls as well.
void TcxDBDataController::ReadEditingRecord() {
  TcxDBDataProvider* provider = DBProvider();
  Integer record = provider->EditingRecordIndex();
  if (record == cxNoRecordIndex) return;
  // Remembered beyond the end of the edit: after the post, SmartRefreshUpdate uses it to know
  // which record to read again.
  provider->FSmartRecordIndex = record;
  provider->FSmartWasInserting = provider->IsInserting();
  std::unique_ptr<TcxValueDefReader, TObjectDeleter> reader(New<TcxValueDefDBReader>());
  DataStorage()->ReadRecord(record, reader.get(), true);
  DoReadRecord(record);
  // Not announced while EditRecord runs, since starting an edit changes no value yet.
  if (!provider->FInEditRecord) Change(dccUpdateRecord);
}

// ---------------------------------------------------------------------------------------
// TcxDBDataSummaryItem

RTL_BEGIN_CLASS(TcxDBDataSummaryItem)
  b.Property("FieldName", &TcxDBDataSummaryItem::FieldName, &TcxDBDataSummaryItem::SetFieldName);
RTL_END_CLASS

TcxDBDataSummaryItem::~TcxDBDataSummaryItem() {
  if (!FDataField) return;
  // Asked through the field: the collection may be half destroyed already (a summary group
  // going takes its items with it). With the whole summary going, the controller is being
  // destroyed and its field list frees the field itself. Otherwise the field goes now,
  // without a refresh, as the collection holding this item is being taken apart.
  TcxCustomDataController* dc = FDataField->DataController();
  TcxDataSummary* summary = dc ? dc->Summary() : nullptr;
  if (!summary || summary->IsDestroying()) return;
  TcxDBDataField* field = FDataField;
  FDataField = nullptr;
  field->Free();
}

TcxDBDataController* TcxDBDataSummaryItem::dbDataController() {
  return dynamic_cast<TcxDBDataController*>(DataController());
}

void TcxDBDataSummaryItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDBDataSummaryItem*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  // The inherited properties and the field name change in one bracket, so the collection reports
  // once and the summary is recalculated once.
  UpdateLock<TCollection> lock(Collection());
  inherited::Assign(Source);
  SetFieldName(source->FieldName());
}

void TcxDBDataSummaryItem::SetFieldName(const std::string& Value) {
  if (FFieldName == Value) return;
  FFieldName = Value;
  if (TcxDBDataController* dc = dbDataController()) {
    UpdateLock<TCollection> lock(Collection());
    dc->setFieldNamesObject(FDataField, Value);
    // Another field is summarised: the values are worked out again.
    Changed(true);
  }
}

// Without a name of its own the item summarises its linked field. A name that finds no field gives
// null and does not fall back to that link, so the values of another column are not shown under
// the wrong name.
TcxCustomDataField* TcxDBDataSummaryItem::GetDataField() {
  if (FFieldName.empty()) return inherited::GetDataField();
  return FDataField && FDataField->Field() ? FDataField : nullptr;
}

// =======================================================================================
// Data-set filtering

RTL_IMPLEMENT_CLASS(TcxDBDataFilterCriteriaItem)
RTL_IMPLEMENT_CLASS(TcxFilterSQLNullOperator)
RTL_IMPLEMENT_CLASS(TcxFilterSQLNotNullOperator)
RTL_IMPLEMENT_CLASS(TcxDBFilterOperatorAdapter)

TcxDBAdapterList* cxFilterOperatorAdapters() {
  // Made on first use. The adapter for TDataSet is registered with it, so the search finds an
  // adapter for any data set class; one registered for a derived class is preferred to it.
  static TObjectPtr<TcxDBAdapterList> adapters = [] {
    TObjectPtr<TcxDBAdapterList> list(New<TcxDBAdapterList>());
    list->RegisterAdapter(TDataSet::StaticClass(), TcxDBFilterOperatorAdapter::StaticClass());
    return list;
  }();
  return adapters.get();
}

TClass TcxDBFilterOperatorAdapter::PrepareOperatorClass(TcxFilterCriteriaItem*, TDataSet* ADataSet,
                                                        TClass AOperatorClass) {
  // Only tests for null are exchanged; other operators pass through unchanged.
  if (!AOperatorClass->InheritsFrom(TcxFilterNullOperator::StaticClass())) return AOperatorClass;
  // Recognises query data sets by their class name, ignoring case: TQuery matches, TTable does
  // not.
  if (!ADataSet || AnsiUpperCase(ADataSet->ClassName()).find("QUERY") == std::string::npos) return AOperatorClass;
  // The not-null operator is a kind of null operator, as the first test lets it through, so the
  // two have to be told apart here.
  return AOperatorClass->InheritsFrom(TcxFilterNotNullOperator::StaticClass())
             ? TcxFilterSQLNotNullOperator::StaticClass()
             : TcxFilterSQLNullOperator::StaticClass();
}

// Starts from the inherited operator class and lets the adapter for the data set's class replace
// it. Where there is no data set or no suitable adapter, the inherited class stands.
TClass TcxDBDataFilterCriteriaItem::GetOperatorClass() {
  TClass result = inherited::GetOperatorClass();
  auto* criteria = dynamic_cast<TcxDataFilterCriteria*>(GetCriteria());
  auto* dc = criteria ? dynamic_cast<TcxDBDataController*>(criteria->DataController()) : nullptr;
  TDataSet* ds = dc ? dc->GetDataSet() : nullptr;
  if (!ds) return result;
  Integer index;
  if (cxFilterOperatorAdapters()->FindAdapter(ds->ClassType(), index))
    if (auto* adapter = dynamic_cast<TcxDBFilterOperatorAdapter*>(cxFilterOperatorAdapters()->GetAdapter(index)))
      result = adapter->PrepareOperatorClass(this, ds, result);
  return result;
}

RTL_BEGIN_CLASS(TcxDBDataFilterCriteria)
  using T = TcxDBDataFilterCriteria;
  b.Property("AutoDataSetFilter", &T::AutoDataSetFilter, &T::SetAutoDataSetFilter).Default(false);
  b.Property("DateTimeFormat", &T::DateTimeFormat, &T::SetDateTimeFormat);
  b.Property("IgnoreOrigin", &T::IgnoreOrigin, &T::SetIgnoreOrigin).Default(true);
  b.Property("SupportedLike", &T::SupportedLike, &T::SetSupportedLike).Default(true);
  b.Property("TranslateBetween", &T::TranslateBetween, &T::SetTranslateBetween).Default(false);
  b.Property("TranslateIn", &T::TranslateIn, &T::SetTranslateIn).Default(false);
RTL_END_CLASS

TcxDBDataFilterCriteria::TcxDBDataFilterCriteria(TcxCustomDataController* ADataController)
    : TcxDataFilterCriteria(ADataController) {}

TClass TcxDBDataFilterCriteria::GetItemClass() { return TcxDBDataFilterCriteriaItem::StaticClass(); }

void TcxDBDataFilterCriteria::SetAutoDataSetFilter(bool AValue) {
  if (FAutoDataSetFilter == AValue) return;
  FAutoDataSetFilter = AValue;
  Changed();
}

void TcxDBDataFilterCriteria::SetIgnoreOrigin(bool AValue) {
  if (FIgnoreOrigin == AValue) return;
  FIgnoreOrigin = AValue;
  Changed();
}

void TcxDBDataFilterCriteria::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxDBDataFilterCriteria*>(Source);
  // The bracket makes the inherited assignment and the two settings count as one change. A source
  // of another kind still gets its common part copied.
  UpdateLock<TcxFilterCriteria> lock(this);
  inherited::Assign(Source);
  if (!source) return;
  SetAutoDataSetFilter(source->AutoDataSetFilter());
  SetIgnoreOrigin(source->IgnoreOrigin());
}

void TcxDBDataFilterCriteria::RestoreDefaults() {
  UpdateLock<TcxFilterCriteria> lock(this);
  inherited::RestoreDefaults();
  // These values have to agree with the defaults declared for the properties above.
  SetAutoDataSetFilter(false);
  SetIgnoreOrigin(true);
}

void TcxDBDataFilterCriteria::CopyEventHandlers(TcxFilterCriteria* Source) {
  inherited::CopyEventHandlers(Source);
  if (auto* source = dynamic_cast<TcxDBDataFilterCriteria*>(Source)) {
    FOnBeforeChange = source->OnBeforeChange();
    FOnFormatFilterTextValue = source->OnFormatFilterTextValue();
  }
}

void TcxDBDataFilterCriteria::FormatFilterTextValue(TcxFilterCriteriaItem* AItem, const Variant& AValue,
                                                    std::string& AText) {
  if (FOnFormatFilterTextValue) FOnFormatFilterTextValue(this, AItem, AValue, AText);
}

// Smart refresh takes precedence: while it is on, the filter is not handed to the data set even if
// AutoDataSetFilter is set.
bool TcxDBDataFilterCriteria::IsAutoDataSetFilter() {
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  return FAutoDataSetFilter && !dc->DBProvider()->IsSmartRefresh();
}

// The controller filters its own records only if nobody else does. A handler of the before-change
// event is expected to use the filter text itself, and with the automatic filter the data set
// leaves the records out.
bool TcxDBDataFilterCriteria::IsFiltering() {
  return inherited::IsFiltering() && !FOnBeforeChange && !IsAutoDataSetFilter();
}

void TcxDBDataFilterCriteria::applyToDataSet(TDataSet* ADataSet) {
  std::string text = GetFilterText();
  // Text values are compared whole, as the controller's own filter compares them: a '*' the
  // user typed at the end of a value is no wildcard.
  TFilterOptions options{foNoPartialCompare};
  if (Options().Contains(fcoCaseInsensitive)) options.Include(foCaseInsensitive);
  // An inactive filter or an empty text switches the filtering off, but the text is still handed
  // over.
  bool filtered = Active() && !text.empty();
  // Set before the early return: a data set that already has exactly this filter counts as
  // filtered by this object too, so DoChanged switches it off later.
  FPushed = true;
  // Assigning the same filter again would make the data set read its records for nothing. When
  // something does differ, the three settings are changed with the controls disabled and reported
  // together.
  if (ADataSet->Filter() == text && ADataSet->FilterOptions() == options && ADataSet->Filtered() == filtered) return;
  auto controls = disableControls(ADataSet);
  ADataSet->SetFilter(text);
  ADataSet->SetFilterOptions(options);
  ADataSet->SetFiltered(filtered);
}

void TcxDBDataFilterCriteria::DoChanged() {
  auto* dc = static_cast<TcxDBDataController*>(DataController());
  bool destroying = Destroying() || dc->IsDestroying();
  if (!destroying) {
    TDataSet* ds = dc->GetDataSet();
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert || ds->State() == dsSetKey)) {
      // A record that cannot be posted or cancelled leaves the filter off.
      ScopeExit deactivate([this] { SetActiveSilently(false); });
      dc->EnsureBrowseMode();
      deactivate.Dismiss();
    }
    // The handler gets the filter text before anything is applied, but not while the controller is
    // still loading, when the criteria may be incomplete.
    if (FOnBeforeChange && !dc->IsLoading()) FOnBeforeChange(this, ds, GetFilterText());
    if (IsAutoDataSetFilter() && ds) {
      applyToDataSet(ds);
    } else if (FPushed) {
      // Filtering went back to the controller: the data set's filter, ours, would hide
      // records from it.
      FPushed = false;
      if (ds && ds->Filtered()) {
        auto controls = disableControls(ds);
        ds->SetFiltered(false);
      }
    }
  }
  // Comes after the data set's filter is settled, so what the change sets off here finds the right
  // records.
  inherited::DoChanged();
  // A pattern has no rows to focus: refreshing it would bring the masters to the detail data
  // set's record and open that master row's details, made with criteria half set.
  if (!destroying && !dc->IsPattern() && dc->Provider()->IsSyncMode() && dc->GetFocusedRecordIndex() == -1)
    dc->RefreshRowList();
}

TClass TcxDBDataController::GetFilterCriteriaClass() { return TcxDBDataFilterCriteria::StaticClass(); }

// A lookup item is filtered by its keys, so its name becomes the list of its key fields, for
// example "CustNo;ItemNo". An item without a linked field gives an empty name.
void TcxDBDataController::GetFilterFieldName(TObject* AItem, std::string& S) {
  S.clear();
  TcxCustomDataField* found = Fields()->FieldByItem(AItem);
  TcxDBDataField* field = found ? dbField(found) : nullptr;
  if (!field || !field->Field()) return;
  bool ignoreOrigin = DBFilter()->IgnoreOrigin();
  if (!field->IsLookup()) {
    cxGetFieldFilterName(field->Field(), ignoreOrigin, S);
    return;
  }
  for (Integer i = 0; i < field->FieldCount(); ++i) {
    std::string name;
    cxGetFieldFilterName(field->Fields(i)->Field(), ignoreOrigin, name);
    S += (i ? ";" : "") + name;
  }
}

// Gives a lookup's value in the same form as GetFilterFieldName names it: one key as a plain
// value, several as an array in the same order, and none as Null.
void TcxDBDataController::GetItemValueForFilter(Integer ARecordIndex, TcxCustomDataField* AField, Variant& V) {
  TcxDBDataField* field = dbField(AField);
  if (!field->IsLookup()) {
    inherited::GetItemValueForFilter(ARecordIndex, AField, V);
    return;
  }
  Integer count = field->FieldCount();
  if (count == 0) {
    V = Null();
  } else if (count == 1) {
    GetFieldValue(ARecordIndex, field->Fields(0), V);
  } else {
    V = VarArrayCreate({0, count - 1}, varVariant);
    for (Integer i = 0; i < count; ++i) {
      Variant value;
      GetFieldValue(ARecordIndex, field->Fields(i), value);
      V[i] = value;
    }
  }
}

// =======================================================================================
// The selection by bookmarks

TcxDBDataSelection::TcxDBDataSelection(TcxCustomDataController* ADataController)
    : TcxDataSelection(ADataController), FBookmarks(New<TStringList>()) {}

TcxDBDataProvider* TcxDBDataSelection::provider() const {
  return static_cast<TcxDBDataController*>(FDataController)->DBProvider();
}

bool TcxDBDataSelection::gridMode() const { return FDataController->IsGridMode(); }

void TcxDBDataSelection::ClearAnchor() {
  inherited::ClearAnchor();
  FAnchorBookmark.clear();
}

// In grid mode the bookmarks run parallel to the base's items, so both receive the entry at the
// same index. FInSelectAll suspends this while SyncCount adjusts the base to bookmarks that are
// already there.
void TcxDBDataSelection::InsertItem(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) {
  inherited::InsertItem(AIndex, ARowIndex, ALevel, ARecordIndex);
  if (FInSelectAll || !gridMode()) return;
  TBookmarkStr bookmark = GetRowBookmark(ARowIndex);
  if (AIndex < 0 || AIndex >= FBookmarks->Count()) FBookmarks->Add(bookmark);
  else FBookmarks->Insert(AIndex, bookmark);
}

void TcxDBDataSelection::Clear() {
  inherited::Clear();
  FBookmarks->Clear();
}

// Keeps the bookmarks parallel to the base's items, except while SyncCount runs, when the
// bookmarks are what the base is being adjusted to.
void TcxDBDataSelection::DeleteItem(Integer AIndex) {
  inherited::DeleteItem(AIndex);
  if (FInSelectAll || AIndex < 0 || AIndex >= FBookmarks->Count()) return;
  // The anchor goes with its record: extending a range from a record that has just been deselected
  // would start in the wrong place.
  if (FBookmarks->Strings(AIndex) == FAnchorBookmark) ClearAnchor();
  FBookmarks->Delete(AIndex);
}

bool TcxDBDataSelection::FindRow(Integer ARowIndex, Integer& AIndex) const {
  if (!gridMode()) return inherited::FindRow(ARowIndex, AIndex);
  return FindBookmark(GetRowBookmark(ARowIndex), AIndex);
}

// The bookmark of a window row, read by making that row active for a moment. A row outside the
// window has an empty bookmark, which callers have to expect.
TBookmarkStr TcxDBDataSelection::GetRowBookmark(Integer ARowIndex) const {
  if (!gridMode()) return {};
  TcxDBDataLink* link = provider()->DataLink();
  if (ARowIndex < 0 || ARowIndex >= link->RecordCount()) return {};
  Integer active = link->ActiveRecord();
  link->SetActiveRecord(ARowIndex);
  ScopeExit restore([link, active] { link->SetActiveRecord(active); });
  return link->DataSet()->Bookmark();
}

Integer TcxDBDataSelection::CompareBookmarks(const TBookmarkStr& ABookmark1, const TBookmarkStr& ABookmark2) const {
  return provider()->CompareBookmarks(ABookmark1, ABookmark2);
}

// A binary search, which needs the bookmarks in data set order. On a miss AIndex is the place to
// insert at: with records 2, 5 and 9 selected, looking for 6 goes past 5, stops before 9 and gives
// index 2.
bool TcxDBDataSelection::FindBookmark(const TBookmarkStr& ABookmark, Integer& AIndex) const {
  Integer low = 0;
  Integer high = FBookmarks->Count() - 1;
  while (low <= high) {
    Integer middle = (low + high) / 2;
    Integer c = CompareBookmarks(FBookmarks->Strings(middle), ABookmark);
    if (c == 0) {
      AIndex = middle;
      return true;
    }
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  AIndex = low;
  return false;
}

// Sets the base's number of items to that of the bookmarks. The flag keeps InsertItem and
// DeleteItem from changing the bookmarks in turn.
void TcxDBDataSelection::SyncCount() {
  ScopedRestore<bool> flag(FInSelectAll);
  FInSelectAll = true;
  SetCount(FBookmarks->Count());
}

namespace {
// Runs AWalk over the data set with its controls frozen and its position put back. A walk
// that fails leaves no bookmarks (the count following) and its failure goes to the caller.
template <typename F>
void walkDataSet(TcxDBDataSelection* ASelection, TcxDBDataProvider* AProvider, F AWalk) {
  // Lock first, then save the position. The guards undo this in reverse, so the data set is back
  // on its record before its notifications are let through again.
  AProvider->LockNotify();
  ScopeExit unlock([AProvider] { AProvider->UnlockNotify(); });
  AProvider->SavePosition();
  ScopeExit restore([AProvider] { AProvider->RestorePosition(); });
  try {
    AWalk();
  } catch (...) {
    ASelection->Bookmarks()->Clear();
    ASelection->SyncCount();
    throw;
  }
  ASelection->SyncCount();
}
}  // namespace

void TcxDBDataSelection::SelectAll() {
  TcxDBDataProvider* p = provider();
  TDataSet* ds = p->DataSet();
  if (!ds) return;
  // The walk moves the data set: a record being edited is posted first, not dropped.
  FDataController->EnsureBrowseMode();
  walkDataSet(this, p, [this, ds] {
    ds->First();
    Clear();
    while (!ds->Eof()) {
      // Added in data set order, so the list is sorted as FindBookmark needs it.
      FBookmarks->Add(ds->Bookmark());
      ds->Next();
    }
  });
  changed();
}

// Handles a range that grew or shrank by one record at its moving end, without walking all of it.
// With 3 to 6 selected from anchor 3, choosing 5 drops 6 and choosing 7 adds 7. Needs at least one
// selected bookmark. It may move the data set, which the surrounding walk puts back. False means
// that the range has to be filled anew.
bool TcxDBDataSelection::quickAdjust(const TBookmarkStr& AStart, const TBookmarkStr& AEnd, bool ADownwards) {
  TDataSet* ds = provider()->DataSet();
  Integer count = FBookmarks->Count();
  auto at = [this](Integer I) { return FBookmarks->Strings(I); };
  if (CompareBookmarks(AStart, AEnd) == 0) {
    FBookmarks->Clear();
    FBookmarks->Add(AStart);
    return true;
  }
  if (ADownwards) {
    // One shorter: the last but one bookmark is the new end and the start is unchanged, so the
    // last one goes.
    if (count >= 2 && CompareBookmarks(at(count - 2), AEnd) == 0 && CompareBookmarks(at(0), AStart) == 0) {
      FBookmarks->Delete(count - 1);
      return true;
    }
    ds->SetBookmark(AEnd);
    // One longer: the record just before the new end is the last one selected so far, so only the
    // new end is added.
    ds->Prior();
    if (!ds->Bof() && CompareBookmarks(ds->Bookmark(), at(count - 1)) == 0 && CompareBookmarks(at(0), AStart) == 0) {
      FBookmarks->Add(AEnd);
      return true;
    }
  } else {
    // The mirror image for a range above its anchor, where the first bookmark is the moving one.
    // With 3 to 6 selected from anchor 6, choosing 4 drops 3 and choosing 2 puts 2 in front.
    if (count >= 2 && CompareBookmarks(at(1), AStart) == 0 && CompareBookmarks(at(count - 1), AEnd) == 0) {
      FBookmarks->Delete(0);
      return true;
    }
    ds->SetBookmark(AStart);
    ds->Next();
    if (!ds->Eof() && CompareBookmarks(ds->Bookmark(), at(0)) == 0 && CompareBookmarks(at(count - 1), AEnd) == 0) {
      FBookmarks->Insert(0, AStart);
      return true;
    }
  }
  return false;
}

// Walks from start to end and selects each record. When the earlier selection is kept, the range
// is merged into it in order: 2 and 5 selected plus the range 4 to 6 begins at index 1, inserts 4,
// finds 5 present, adds 6 and gives 2, 4, 5, 6.
void TcxDBDataSelection::fillRange(const TBookmarkStr& AStart, const TBookmarkStr& AEnd, bool AKeep) {
  TDataSet* ds = provider()->DataSet();
  if (!AKeep) FBookmarks->Clear();
  bool merge = FBookmarks->Count() > 0;
  Integer position = 0;
  if (merge) FindBookmark(AStart, position);
  ds->SetBookmark(AStart);
  while (!ds->Eof()) {
    TBookmarkStr bookmark = ds->Bookmark();
    if (merge) {
      // The bookmarks after the range's start are in order: the walk only moves forward.
      while (position < FBookmarks->Count() && CompareBookmarks(FBookmarks->Strings(position), bookmark) < 0)
        ++position;
      if (position >= FBookmarks->Count() || CompareBookmarks(FBookmarks->Strings(position), bookmark) != 0)
        FBookmarks->Insert(position, bookmark);
      ++position;
    } else {
      FBookmarks->Add(bookmark);
    }
    // The end record itself is included, so the test follows the insertion. If it is not met, the
    // walk stops at the end of the data set.
    if (CompareBookmarks(bookmark, AEnd) == 0) break;
    ds->Next();
  }
}

void TcxDBDataSelection::SelectRange(const TBookmarkStr& ABookmark, bool AKeep) {
  TcxDBDataProvider* p = provider();
  TDataSet* ds = p->DataSet();
  if (!ds || (ds->State() == dsInsert && ds->Eof())) return;
  FDataController->EnsureBrowseMode();
  walkDataSet(this, p, [&] {
    // The anchor may be either end of the range. With anchor 8 and a chosen record 3, the range is
    // 3 to 8 and counts as upwards, so its start is the end that moves.
    bool downwards = CompareBookmarks(FAnchorBookmark, ABookmark) <= 0;
    TBookmarkStr start = downwards ? FAnchorBookmark : ABookmark;
    TBookmarkStr end = downwards ? ABookmark : FAnchorBookmark;
    if (AKeep || FBookmarks->Count() == 0 || !quickAdjust(start, end, downwards)) fillRange(start, end, AKeep);
  });
  changed();
}

// Runs from the end, since DeleteItem shifts the entries behind the deleted one. Empty bookmarks,
// as rows outside the window give them, are removed as well. The result tells the caller whether a
// change of the selection has to be reported.
bool TcxDBDataSelection::RemoveInvalidBookmarks() {
  bool removed = false;
  for (Integer i = FBookmarks->Count() - 1; i >= 0; --i) {
    const std::string& bookmark = FBookmarks->Strings(i);
    if (bookmark.empty() || !provider()->IsRecordBookmarkValid(bookmark)) {
      DeleteItem(i);
      removed = true;
    }
  }
  return removed;
}

// =======================================================================================
// The controller in grid mode

void TcxDBDataController::ReportSelectionChanged() {
  DataControllerInfo()->SelectionChanged();
  DataControllerInfo()->CheckChanges();
}

void TcxDBDataController::UpdateGridModeBufferCount() {
  if (IsGridMode()) DBProvider()->UpdateGridModeBuffer();
}

namespace {
[[noreturn]] void notInGridMode() { throw EcxInvalidDataControllerOperation("DataController not in GridMode"); }
[[noreturn]] void rowOutOfRange() {
  throw EcxInvalidDataControllerOperation(cxGetResourceString(&scxDataRowIndexOutOfRange));
}
}  // namespace

TBookmarkStr TcxDBDataController::GetSelectedBookmark(Integer AIndex) {
  if (!IsGridMode()) notInGridMode();
  // Without multi-selection the focused row is the selection, so its bookmark is returned whatever
  // AIndex is.
  if (!MultiSelect()) return DBSelection()->GetRowBookmark(GetFocusedRowIndex());
  return DBSelection()->Bookmarks()->Strings(AIndex);
}

TBookmarkStr TcxDBDataController::GetSelectionAnchorBookmark() {
  if (!IsGridMode()) notInGridMode();
  return DBSelection()->AnchorBookmark();
}

TClass TcxDBDataController::GetDataSelectionClass() { return TcxDBDataSelection::StaticClass(); }

bool TcxDBDataController::IsBookmarkLost(Integer ARecordIndex) {
  if (!IsGridMode()) return inherited::IsBookmarkLost(ARecordIndex);
  // In grid mode the record index says nothing about the bookmarked record, which may lie outside
  // the window; the data set itself is asked whether the bookmark is still valid.
  return !GetDataSet() || !DBProvider()->IsRecordBookmarkValid(FGridModeBookmark);
}

void TcxDBDataController::DoClearBookmark() {
  FGridModeBookmark.clear();
  inherited::DoClearBookmark();
}

void TcxDBDataController::DoGotoBookmark() {
  if (!IsGridMode()) {
    inherited::DoGotoBookmark();
    return;
  }
  if (TDataSet* ds = GetDataSet()) {
    ds->SetBookmark(FGridModeBookmark);
    ReportSelectionChanged();
  }
}

bool TcxDBDataController::DoSaveBookmark() {
  if (!IsGridMode()) return inherited::DoSaveBookmark();
  if (TDataSet* ds = GetDataSet()) {
    TBookmarkStr bookmark = ds->Bookmark();
    if (bookmark != FGridModeBookmark) FGridModeBookmark = bookmark;
  }
  return false;
}

bool TcxDBDataController::IsBookmarkAvailable() {
  if (!IsGridMode()) return inherited::IsBookmarkAvailable();
  return !FGridModeBookmark.empty();
}

bool TcxDBDataController::IsBookmarkRow(Integer ARowIndex) {
  if (!IsGridMode()) return inherited::IsBookmarkRow(ARowIndex);
  // The bookmark must exist before it is compared; otherwise a missing one could be taken for
  // equal to the empty bookmark of a row outside the window.
  return GetDataSet() && IsBookmarkAvailable() &&
         DBProvider()->CompareBookmarks(DBSelection()->GetRowBookmark(ARowIndex), FGridModeBookmark) == 0;
}

// Finds the window row of a selected record, or -1 when it lies outside the window. With records
// 20 to 29 in the window, record 22 is row 2, while record 15 is ruled out by the comparison with
// the first row and no row is searched.
Integer TcxDBDataController::GetSelectedRowIndex(Integer AIndex) {
  if (!IsGridMode() || !MultiSelect()) return inherited::GetSelectedRowIndex(AIndex);
  TcxDBDataSelection* selection = DBSelection();
  TBookmarkStr bookmark = selection->Bookmarks()->Strings(AIndex);
  Integer rows = GetRowCount();
  if (rows == 0) return -1;
  TcxDBDataProvider* p = DBProvider();
  if (p->CompareBookmarks(bookmark, selection->GetRowBookmark(0)) < 0 ||
      p->CompareBookmarks(bookmark, selection->GetRowBookmark(rows - 1)) > 0)
    return -1;
  for (Integer row = 0; row < rows; ++row)
    if (p->CompareBookmarks(bookmark, selection->GetRowBookmark(row)) == 0) return row;
  return -1;
}

Integer TcxDBDataController::GetSelectionAnchorRowIndex() {
  // The anchor is a bookmark in grid mode and its record may be outside the window, so no row is
  // given. IsSelectionAnchorAssigned tells whether there is one.
  return IsGridMode() ? -1 : inherited::GetSelectionAnchorRowIndex();
}

bool TcxDBDataController::IsSelectionAnchorAssigned() {
  if (!IsGridMode()) return inherited::IsSelectionAnchorAssigned();
  return !DBSelection()->AnchorBookmark().empty();
}

void TcxDBDataController::SelectAll() {
  if (!IsGridMode()) inherited::SelectAll();
  else if (!IsSingleSelection()) {
    DBSelection()->SelectAll();
    DataControllerInfo()->CheckChanges();
  }
}

void TcxDBDataController::SelectFromAnchor(Integer ARowIndex, bool AKeepSelection) {
  if (!IsGridMode()) {
    inherited::SelectFromAnchor(ARowIndex, AKeepSelection);
    return;
  }
  // The row is checked before the anchor, so an invalid row throws even when there is nothing to
  // extend.
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) rowOutOfRange();
  if (IsSingleSelection() || DBSelection()->AnchorBookmark().empty()) return;
  DBSelection()->SelectRange(DBSelection()->GetRowBookmark(ARowIndex), AKeepSelection);
  DataControllerInfo()->CheckChanges();
}

void TcxDBDataController::SetSelectionAnchor(Integer ARowIndex) {
  if (!IsGridMode()) {
    inherited::SetSelectionAnchor(ARowIndex);
    return;
  }
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) rowOutOfRange();
  DBSelection()->SetAnchorBookmark(DBSelection()->GetRowBookmark(ARowIndex));
}

// In grid mode the rows outside the window do not exist, so the data set is moved to each record
// and the focused row, which follows it, is passed to the procedure. The data set stays where the
// walk ended; a caller that needs the old position has to save it.
void TcxDBDataController::ForEachRow(bool ASelectedOnly, const TcxEachRowProc& AProc, void* AUserData) {
  TDataSet* ds = GetDataSet();
  if (!IsGridMode() || !ds) {
    inherited::ForEachRow(ASelectedOnly, AProc, AUserData);
    return;
  }
  auto focused = [&] {
    Integer row = GetFocusedRowIndex();
    if (row >= 0) AProc(AUserData, row, GetRowInfo(row));
  };
  if (ASelectedOnly && !MultiSelect()) {
    focused();
  } else if (ASelectedOnly) {
    // A copy: the procedure may change the selection.
    std::vector<std::string> bookmarks;
    for (Integer i = 0; i < DBSelection()->Bookmarks()->Count(); ++i)
      bookmarks.push_back(DBSelection()->Bookmarks()->Strings(i));
    for (const std::string& bookmark : bookmarks) {
      // A selected record that has been deleted meanwhile is passed over.
      if (!ds->BookmarkValid(bookmark)) continue;
      ds->SetBookmark(bookmark);
      focused();
    }
  } else {
    ds->First();
    while (!ds->Eof()) {
      focused();
      ds->Next();
    }
  }
}

// Searches the data set itself for a record whose item text begins with AText. A new search tests
// the current record first and goes round the end once; a search for the next match starts one
// record on and stops at the end. The data set stays on a match and returns to its old record
// otherwise.
bool TcxDBDataController::LocateInDataSet(const std::string& AText, bool AForward, bool ANext) {
  TDataSet* ds = GetDataSet();
  TcxDBDataProvider* p = DBProvider();
  Integer item = Search()->ItemIndex();
  // Moving would end an open edit, so there is no search during one. Being at both ends at once
  // means that the data set is empty.
  if (!ds || item < 0 || isEditMode(ds) || !ds->Active() || (ds->Bof() && ds->Eof())) return false;
  TcxCustomDataField* field = ItemField(item);
  // The searched item's text for the data set's current record.
  auto matches = [&] {
    // With this flag readWindowRecord accepts the index that stands for no record and reads the
    // fields of the data set's current record.
    ScopedRestore<bool> flag(p->FInSearchCompare);
    p->FInSearchCompare = true;
    std::string text;
    GetFieldDisplayText(cxNoRecordIndex, field, text);
    return cxTextEqualsOrStartsWith(text, AText, true);
  };
  if (!ANext && matches()) {
    RefreshRowList();
    return true;
  }
  bool found = false;
  {
    p->LockNotify();
    ScopeExit unlock([p] { p->UnlockNotify(); });
    p->SavePosition();
    TBookmarkStr start = p->FSavedBookmark;
    TBookmarkStr wrapMark;
    // Moves one record on and tells whether the search may continue. At the end it gives up if
    // this is a search for the next match or the end was met before; otherwise it jumps to the
    // other end and sets the mark at which the round is complete.
    auto step = [&] {
      if (AForward) ds->Next();
      else ds->Prior();
      bool atEnd = AForward ? ds->Eof() : ds->Bof();
      if (!atEnd) return true;
      if (ANext || !wrapMark.empty()) return false;
      // A new search goes round once, back to where it started.
      if (AForward) ds->First();
      else ds->Last();
      wrapMark = start;
      return true;
    };
    bool going = ANext ? step() : true;
    while (going) {
      // After the jump the round ends at the starting record. Searching forward from record 4 of 6
      // visits 5, 6, 1, 2 and 3 and stops on reaching 4 again.
      if (!wrapMark.empty() && ds->CompareBookmarks(ds->Bookmark(), wrapMark) == 0) break;
      if (matches()) {
        found = true;
        break;
      }
      going = step();
    }
    // Still under the lock, so the views do not notice that the data set was moved at all.
    if (!found) p->RestorePosition();
  }
  // The lock has ended here, so the row refresh can bring the focus to the record found.
  if (found) {
    RefreshRowList();
    ReportSelectionChanged();
    DataControllerInfo()->LayoutChanged();
  }
  return found;
}
