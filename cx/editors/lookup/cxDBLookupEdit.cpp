// The data-set lookup combo box.
#include "cx/editors/lookup/cxDBLookupEdit.h"

#include <algorithm>
#include <set>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/data/cxDBDataUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {

// The data sets reachable from ADataSet through nested data-set fields and master sources,
// ADataSet included.
void collectLinked(TDataSet* ADataSet, std::set<TDataSet*>& AVisited) {
  // The visited set is both the result and the stop condition: a data set already in it ends the
  // recursion, so links that lead back to an earlier data set cannot loop forever.
  if (!ADataSet || !AVisited.insert(ADataSet).second) return;
  if (TDataSetField* field = ADataSet->DataSetField()) collectLinked(field->DataSet(), AVisited);
  if (TDataSource* source = ADataSet->DataSource()) collectLinked(source->DataSet(), AVisited);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxCustomDBLookupEditProperties.

RTL_IMPLEMENT_CLASS(TcxCustomDBLookupEditProperties)

TcxCustomDBLookupEditProperties::~TcxCustomDBLookupEditProperties() = default;

// Reaches the bound field through the default values provider. A missing provider, one that is not
// a data-set provider, no field, or a field of another kind all give null, which the rest of the
// class reads as "not defined by a lookup field".
TField* TcxCustomDBLookupEditProperties::GetLookupField() {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  auto* dbProvider = provider ? dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(provider->GetInstance()) : nullptr;
  TField* field = dbProvider ? dbProvider->Field() : nullptr;
  return field && field->FieldKind() == fkLookup ? field : nullptr;
}

bool TcxCustomDBLookupEditProperties::IsLookupFieldBound() { return GetLookupField() != nullptr; }

// Guards the setters whose values come from the lookup field's definition. FInLookupLink lifts the
// guard while the class itself applies or corrects those values through the same setters.
void TcxCustomDBLookupEditProperties::checkNotDefinedByLookupField() {
  if (IsLookupFieldBound() && !FInLookupLink) DatabaseError(SPropDefByLookup);
}

// Any bound field counts here, not just a lookup field. The walk starts at the bound field's data
// set and follows its links; links that start at the list's data set are not followed. With no
// bound field or no list data set there is nothing to compare, so the result is false.
bool TcxCustomDBLookupEditProperties::isCircularLink(TDataSet* AListDataSet) {
  IcxEditDefaultValuesProvider* provider = DefaultValuesProvider();
  auto* dbProvider = provider ? dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(provider->GetInstance()) : nullptr;
  TField* bound = dbProvider ? dbProvider->Field() : nullptr;
  if (!bound || !AListDataSet) return false;
  std::set<TDataSet*> linked;
  collectLinked(bound->DataSet(), linked);
  return linked.count(AListDataSet) != 0;
}

Integer TcxCustomDBLookupEditProperties::keyFieldCount() const {
  std::unique_ptr<TStringList, TObjectDeleter> names(new TStringList());
  cxSplitFieldNames(KeyFieldNames(), names.get());
  return names->Count();
}

// The controller is reached through a non-const virtual method, hence the cast; nothing is changed
// here.
std::string TcxCustomDBLookupEditProperties::KeyFieldNames() const {
  auto* self = const_cast<TcxCustomDBLookupEditProperties*>(this);
  TcxDBDataController* dc = self->GetListDBDataController();
  return dc ? dc->KeyFieldNames() : std::string();
}

void TcxCustomDBLookupEditProperties::SetKeyFieldNames(const std::string& Value) {
  checkNotDefinedByLookupField();
  if (TcxDBDataController* dc = GetListDBDataController()) dc->SetKeyFieldNames(Value);
}

// Built from the columns on each call, with separators only between names: columns Code and Name
// give "Code;Name", and no columns give an empty string.
std::string TcxCustomDBLookupEditProperties::ListFieldNames() {
  std::string result;
  for (Integer i = 0; i < GetListColumnCount(); ++i) result += (i ? ";" : "") + GetListColumnFieldName(i);
  return result;
}

// The names before the change are kept so that Changed is called only when the resulting list
// differs. The scope guards unwind in reverse order, so the column update ends before the
// properties' update lock is released.
void TcxCustomDBLookupEditProperties::SetListFieldNames(const std::string& Value) {
  const std::string before = ListFieldNames();
  UpdateLock lock(this);
  BeginListColumnsUpdate();
  ScopeExit end([this] { EndListColumnsUpdate(); });
  SetListColumnFieldNames(Value);
  AddLookupResultFieldColumn();
  const Integer count = GetListColumnCount();
  // The base method is called on purpose: it gives the stored index, while the override would look
  // up the result column of a bound lookup field.
  const Integer index = TcxCustomLookupEditProperties::GetListFieldIndex();
  if (index > count - 1) {
    // SetListFieldIndex raises for a bound lookup field unless the flag is set, and this
    // correction must work in both cases. A stored index of 3 with two columns left becomes 1;
    // with no columns it becomes 0.
    ScopedRestore<bool> linking(FInLookupLink);
    FInLookupLink = true;
    SetListFieldIndex(std::max(0, count - 1));
  }
  if (ListFieldNames() != before) Changed();
}

// For a bound lookup field the controller's source is the internal FOwnSource, which is not handed
// out as a setting.
TDataSource* TcxCustomDBLookupEditProperties::ListSource() {
  if (IsLookupFieldBound()) return nullptr;
  TcxDBDataController* dc = GetListDBDataController();
  return dc ? dc->DataSource() : nullptr;
}

// Both checks come before the controller is touched, so a refused source leaves the previous one
// in place. Null is accepted and detaches the list.
void TcxCustomDBLookupEditProperties::SetListSource(TDataSource* Value) {
  checkNotDefinedByLookupField();
  if (Value && isCircularLink(Value->DataSet())) DatabaseError(SCircularDataLink);
  if (TcxDBDataController* dc = GetListDBDataController()) dc->SetDataSource(Value);
  Changed();
}

void TcxCustomDBLookupEditProperties::SetGridMode(bool Value) {
  if (FGridMode == Value) return;
  FGridMode = Value;
  // The cache must match the mode before Changed runs, because Changed clears it and passes the
  // mode on to the controller. GetDisplayTextByKey relies on the cache in grid mode.
  if (Value) FLookupList.reset(new TcxLookupList());
  else FLookupList.reset();
  Changed();
}

// Cached texts go first, since they may belong to an earlier source, key or list field. Then the
// controller gets the current grid mode and the lookup field is linked, and the inherited
// notification comes last, when the list is already up to date.
void TcxCustomDBLookupEditProperties::Changed() {
  if (FLookupList) FLookupList->Clear();
  if (TcxDBDataController* dc = GetListDBDataController()) {
    if (dc->DataModeController()->GridMode() != FGridMode) dc->DataModeController()->SetGridMode(FGridMode);
  }
  LinkLookupField();
  AddLookupResultFieldColumn();
  TcxCustomLookupEditProperties::Changed();
}

// Relinks only when the bound lookup field is a different object from the last one, so repeated
// calls from Changed are cheap. The circular link check at the end runs on every call.
void TcxCustomDBLookupEditProperties::LinkLookupField() {
  TField* field = GetLookupField();
  if (field != FLinkedField) {
    // Recorded before the setters below run: SetListFieldNames can call Changed, which comes back
    // here, and the nested call must find the field already linked.
    FLinkedField = field;
    if (!field) {
      FOwnSource.reset();
    } else {
      // The data source has no owner component; FOwnSource owns it, and it is reused when the
      // editor moves from one lookup field to another.
      if (!FOwnSource) FOwnSource.reset(new TDataSource(nullptr));
      FOwnSource->SetDataSet(field->LookupDataSet());
      if (TcxDBDataController* dc = GetListDBDataController()) {
        // Without the flag, SetListFieldIndex below would raise, as the editor is already bound at
        // this point. The earlier value comes back when the block is left, also by an exception.
        ScopedRestore<bool> linking(FInLookupLink);
        FInLookupLink = true;
        dc->SetDataSource(FOwnSource.get());
        // Columns that already include the result field are left as they are; otherwise the list
        // is set up from that one field name.
        if (FindListColumnByFieldName(field->LookupResultField()) == -1)
          SetListFieldNames(field->LookupResultField());
        dc->SetKeyFieldNames(field->LookupKeyFields());
        // While the field is bound, GetListFieldIndex finds the result column by name, so this
        // stored index serves only when that search fails.
        SetListFieldIndex(0);
      }
    }
  }
  // SetListSource cannot detect a circle while no field is bound, so a source assigned before
  // binding is checked here.
  TcxDBDataController* dc = GetListDBDataController();
  TDataSource* source = dc ? dc->DataSource() : nullptr;
  if (source && isCircularLink(source->DataSet())) DatabaseError(SCircularDataLink);
}

void TcxCustomDBLookupEditProperties::AddLookupResultFieldColumn() {
  TField* field = GetLookupField();
  if (field && !field->LookupResultField().empty()) AddListColumnForField(field->LookupResultField());
}

// The alignment follows the data-set field behind the list column, and falls back to the inherited
// default when there is no such column or field.
TAlignment TcxCustomDBLookupEditProperties::GetDefaultHorzAlignment() {
  const Integer index = GetListIndex();
  if (TField* field = index >= 0 ? GetListColumnField(index) : nullptr) return field->Alignment();
  return TcxCustomLookupEditProperties::GetDefaultHorzAlignment();
}

TClass TcxCustomDBLookupEditProperties::GetEditClass() { return TcxCustomDBLookupEdit::StaticClass(); }

// A grid cell edits through the combo box itself, not through its bare base.
TClass TcxLookupComboBoxProperties::GetEditClass() { return TcxLookupComboBox::StaticClass(); }

TcxEditValueKind TcxCustomDBLookupEditProperties::GetEditValueKind(bool AFocused) {
  if (IsLookupFieldBound()) return AFocused ? 2 : evsText;
  return TcxCustomLookupEditProperties::GetEditValueKind(AFocused);
}

Integer TcxCustomDBLookupEditProperties::GetDefaultMaxLength() {
  const Integer index = GetListIndex();
  if (TField* field = index >= 0 ? GetListColumnField(index) : nullptr) return field->Size();
  return TcxCustomLookupEditProperties::GetDefaultMaxLength();
}

TClass TcxCustomDBLookupEditProperties::GetLookupDataClass() {
  return TcxCustomDBLookupEditLookupData::StaticClass();
}

// In grid mode the search goes to the data set: Locate moves its current record, and the
// controller's focused record index is then the answer. The search ignores case and, when APartial
// is set, accepts a leading part of the value. No controller, an inactive data set, no field or no
// match gives -1.
Integer TcxCustomDBLookupEditProperties::FindRecordByText(Integer AItemIndex, const std::string& AText,
                                                          bool APartial) {
  if (!FGridMode) return TcxCustomLookupEditProperties::FindRecordByText(AItemIndex, AText, APartial);
  TcxDBDataController* dc = GetListDBDataController();
  if (!dc) return -1;
  BeginListUpdate();
  ScopeExit end([this] { EndListUpdate(); });
  TDataSet* dataSet = dc->GetDataSet();
  TField* field = AItemIndex >= 0 ? GetListColumnField(AItemIndex) : nullptr;
  if (!dataSet || !dataSet->Active() || !field) return -1;
  // Typed text may not suit the field's type. Variant and database errors from Locate therefore
  // count as "not found" and do not reach the user.
  try {
    TLocateOptions options{loCaseInsensitive};
    if (APartial) options.Include(loPartialKey);
    if (dataSet->Locate(field->FieldName(), Variant(AText), options)) return dc->GetFocusedRecordIndex();
  } catch (const EVariantError&) {
  } catch (const EDatabaseError&) {
  }
  return -1;
}

Integer TcxCustomDBLookupEditProperties::GetListFieldIndex() {
  // A bound lookup field decides the list column by name, so the answer stays right when columns
  // are moved: if the result field sits in the third column, this returns 2 whatever index is
  // stored.
  if (TField* field = GetLookupField()) {
    const Integer index = FindListColumnByFieldName(field->LookupResultField());
    if (index != -1) return index;
  }
  return TcxCustomLookupEditProperties::GetListFieldIndex();
}

// In grid mode the text comes from the key/text cache, or on a miss from a Locate in the data set
// whose result is then cached. Otherwise the controller finds the record by key and supplies its
// display text.
bool TcxCustomDBLookupEditProperties::GetDisplayTextByKey(const Variant& AKey, std::string& AText) {
  AText.clear();
  TcxDBDataController* dc = GetListDBDataController();
  const Integer column = GetListIndex();
  if (column == -1 || !dc) return false;
  if (FGridMode && FLookupList) {
    // Find fills this in, and the Insert below uses it as the place for the new entry, so nothing
    // may add to or remove from the cache in between.
    Integer position = 0;
    if (FLookupList->Find(AKey, position)) {
      AText = FLookupList->Items(position).DisplayText;
      return true;
    }
    {
      // The inner block ends the list update as soon as the text is read, before the cache entry
      // is added.
      BeginListUpdate();
      ScopeExit end([this] { EndListUpdate(); });
      TDataSet* dataSet = dc->GetDataSet();
      TField* field = GetListColumnField(column);
      try {
        if (dataSet && dataSet->Active() && field && dataSet->Locate(KeyFieldNames(), AKey, TLocateOptions()))
          AText = field->AsString();
      } catch (const EVariantError&) {
      } catch (const EDatabaseError&) {
      }
    }
    FLookupList->Insert(position, AKey, AText);
    return !AText.empty();
  }
  Integer record = -1;
  try {
    // A key value that cannot be compared with the key fields is treated like a key with no
    // record.
    record = dc->FindRecordIndexByKey(AKey);
  } catch (const EVariantError&) {
    record = -1;
  }
  if (record == -1) return false;
  AText = dc->DisplayTexts(record, column);
  return true;
}

// The empty key has the same shape as a real one. With three key fields it is a variant array with
// bounds 0 to 2 holding three Nulls; with one or none it is a plain Null.
void TcxCustomDBLookupEditProperties::GetEmptyKeyValue(Variant& AKey) {
  const Integer count = keyFieldCount();
  if (count < 2) {
    AKey = Null();
    return;
  }
  AKey = VarArrayCreate({0, count - 1}, varVariant);
  for (Integer i = 0; i < count; ++i) AKey.PutElement({i}, Null());
}

// Compares field objects, not names: true only if the single key field is the very field shown in
// the list column. A key made of several fields, recognised by its semicolon, can never match one
// column.
bool TcxCustomDBLookupEditProperties::IsListFieldKey() {
  const std::string keys = KeyFieldNames();
  TcxDBDataController* dc = GetListDBDataController();
  if (keys.empty() || keys.find(';') != std::string::npos || !dc || !dc->GetDataSet()) return false;
  const Integer index = GetListIndex();
  TField* listField = index >= 0 ? GetListColumnField(index) : nullptr;
  return listField && dc->GetDataSet()->FindField(keys) == listField;
}

void TcxCustomDBLookupEditProperties::BeginListUpdate() {
  TcxCustomLookupEditProperties::BeginListUpdate();
  TcxDBDataController* dc = GetListDBDataController();
  // Only grid mode needs the provider's locate bracket. The count records that it was opened, so
  // that EndListUpdate can pair it without asking for the mode again.
  if (dc && dc->IsGridMode()) {
    dc->Provider()->BeginLocate();
    ++FLocateCount;
  }
}

// Closes in the reverse order of BeginListUpdate. It goes by the count, so a locate that was begun
// is still ended if the grid mode is switched off in between. Each BeginListUpdate needs one
// matching call, which the callers here ensure with a ScopeExit.
void TcxCustomDBLookupEditProperties::EndListUpdate() {
  if (FLocateCount > 0) {
    --FLocateCount;
    if (TcxDBDataController* dc = GetListDBDataController()) dc->Provider()->EndLocate();
  }
  TcxCustomLookupEditProperties::EndListUpdate();
}

void TcxCustomDBLookupEditProperties::SetListFieldIndex(Integer Value) {
  checkNotDefinedByLookupField();
  TcxCustomLookupEditProperties::SetListFieldIndex(Value);
}

// ---------------------------------------------------------------------------------------
// TcxLookupComboBoxProperties.

RTL_BEGIN_CLASS(TcxLookupComboBoxProperties)
  using T = TcxLookupComboBoxProperties;
  // Spelled out because the published name differs from the accessor's name, HorzAlignment.
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(BeepOnError).Default(false);
  PUBLISH(CharCase).Default(ecNormal);
  PUBLISH(DropDownAutoSize).Default(false);
  PUBLISH(DropDownHeight).Default(0);
  PUBLISH(DropDownListStyle).Default(lsEditFixedList);
  PUBLISH(DropDownRows).Default(8);
  PUBLISH(DropDownSizeable).Default(false);
  PUBLISH(DropDownWidth).Default(0);
  PUBLISH(GridMode).Default(false);
  PUBLISH(ImmediateDropDown).Default(true);
  PUBLISH(ImmediatePost).Default(false);
  PUBLISH(IncrementalFiltering).Default(true);
  PUBLISH(KeyFieldNames);
  PUBLISH(ListColumns);
  // Not written to the form, since the names are derived from ListColumns, which is published
  // itself.
  PUBLISH(ListFieldNames).Stored(false);
  PUBLISH(ListFieldIndex).Default(0);
  PUBLISH(ListOptions);
  PUBLISH(ListSource);
  b.Property("MaxLength", &T::GetMaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(Revertable).Default(false);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(ValidateOnEnter).Default(true);
  PUBLISH(OnChange);
  PUBLISH(OnCloseUp);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnInitPopup);
  PUBLISH(OnNewLookupDisplayText);
  PUBLISH(OnPopup);
  PUBLISH(OnSortingChanged);
  PUBLISH(OnValidate);
RTL_END_CLASS

TcxLookupComboBoxProperties::TcxLookupComboBoxProperties(TPersistent* AOwner)
    : TcxCustomDBLookupEditProperties(AOwner) {
  // Created without an owner, because FGrid deletes it. It has to exist before the lines below, as
  // nearly every override of this class goes straight to the grid.
  FGrid.reset(New<TcxLookupDBGrid>(nullptr));
  FGrid->SetPopupMode(true);
  // A changed list option counts as a change of the properties and runs the whole of Changed.
  FGrid->Options()->OnChanged = TNotifyEvent(this, &TcxLookupComboBoxProperties::listOptionsChanged);
  AddListDataChangedHandler();
}

void TcxLookupComboBoxProperties::BeforeDestruction() {
  // Done before destruction starts, while FGrid and the overrides of this class still work. Once
  // this class's destructor has run, the grid is gone and virtual calls no longer reach these
  // overrides.
  RemoveListDataChangedHandler();
  TcxCustomDBLookupEditProperties::BeforeDestruction();
}

TcxLookupComboBoxProperties::~TcxLookupComboBoxProperties() = default;

// The lock spans all the steps. For a bound lookup field, list source and key fields belong to the
// field's definition and their setters would raise, so they are skipped; the columns are still
// copied, but after the inherited Assign.
void TcxLookupComboBoxProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxLookupComboBoxProperties*>(Source);
  if (!src) {
    TcxCustomDBLookupEditProperties::Assign(Source);
    return;
  }
  UpdateLock lock(this);
  SetGridMode(src->GridMode());
  SetListOptions(src->ListOptions());
  const bool bound = IsLookupFieldBound();
  if (!bound) {
    SetListSource(src->ListSource());
    SetListColumns(src->ListColumns());
  }
  SetOnSortingChanged(src->OnSortingChanged());
  TcxCustomDBLookupEditProperties::Assign(Source);
  if (!bound) SetKeyFieldNames(src->KeyFieldNames());
  if (bound) SetListColumns(src->ListColumns());
}

void TcxLookupComboBoxProperties::SetListColumns(TcxLookupDBGridColumns* Value) {
  FGrid->Columns()->Assign(Value);
  // The assigned columns may lack the lookup field's result column, so it is added again before
  // the stored index is checked against the new count.
  AddLookupResultFieldColumn();
  const Integer count = GetListColumnCount();
  if (TcxCustomLookupEditProperties::GetListFieldIndex() > count - 1) {
    ScopedRestore<bool> linking(FInLookupLink);
    FInLookupLink = true;
    SetListFieldIndex(std::max(0, count - 1));
  }
}

TNotifyEvent TcxLookupComboBoxProperties::OnSortingChanged() const { return FGrid->DataController()->OnSortingChanged; }

void TcxLookupComboBoxProperties::SetOnSortingChanged(const TNotifyEvent& Value) {
  FGrid->DataController()->OnSortingChanged = Value;
}

// Does nothing for a field that already has a column, so repeated calls from Changed add no
// duplicates. A new column is moved to the front, which shifts the existing ones by one.
void TcxLookupComboBoxProperties::AddListColumnForField(const std::string& AFieldName) {
  if (AFieldName.empty() || FindListColumnByFieldName(AFieldName) != -1) return;
  TcxLookupDBGridColumn* column = FGrid->Columns()->Add();
  column->SetFieldName(AFieldName);
  column->SetIndex(0);
}

// Returns null for an index outside the columns, so callers need to test only the result.
TField* TcxLookupComboBoxProperties::GetListColumnField(Integer AIndex) {
  if (AIndex < 0 || AIndex >= GetListColumnCount()) return nullptr;
  return FGrid->Columns()->Items(AIndex)->Field();
}

std::string TcxLookupComboBoxProperties::GetListColumnFieldName(Integer AIndex) {
  if (AIndex < 0 || AIndex >= GetListColumnCount()) return std::string();
  return FGrid->Columns()->Items(AIndex)->FieldName();
}

Integer TcxLookupComboBoxProperties::FindListColumnByFieldName(const std::string& AFieldName) {
  TcxLookupDBGridColumn* column = FGrid->Columns()->GetColumnByFieldName(AFieldName);
  return column ? column->Index() : -1;
}

Integer TcxLookupComboBoxProperties::GetListColumnsWidth() {
  Integer width = 0;
  for (Integer i = 0; i < GetListColumnCount(); ++i) width += FGrid->Columns()->Items(i)->Width();
  return width;
}

void TcxLookupComboBoxProperties::SetListEvents(const TcxLookupGridCloseUpEvent& ACloseUp,
                                                const TNotifyEvent& AFocusedRowChanged, const TNotifyEvent& AClick) {
  FGrid->OnListClick = AClick;
  FGrid->OnListFocusedRowChanged = AFocusedRowChanged;
  FGrid->OnListCloseUp = ACloseUp;
}

void TcxLookupComboBoxProperties::SetListStyle(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) {
  // The look and feel is linked as a master, while the font is copied; a null font keeps the
  // grid's present one.
  FGrid->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  FGrid->SetColor(AColor);
  if (AFont) FGrid->Font()->Assign(AFont);
}

void TcxLookupComboBoxProperties::ReleaseListMouse() {
  FGrid->LockMouseMove();
  // The handle test comes first so that asking for WindowHandle does not create a window. The
  // capture is released only if the grid holds it, so another window's capture is left alone.
  if (FGrid->HandleAllocated() && GetCapture() == FGrid->WindowHandle()) ReleaseCapture();
}

// ---------------------------------------------------------------------------------------
// TcxCustomDBLookupEditLookupData.

RTL_IMPLEMENT_CLASS(TcxCustomDBLookupEditLookupData)

void TcxCustomDBLookupEditLookupData::SetCurrentKeyByRecord(Integer ARecordIndex) {
  auto* properties = dynamic_cast<TcxCustomDBLookupEditProperties*>(LookupProperties());
  TcxDBDataController* dc = properties ? properties->GetListDBDataController() : nullptr;
  // Record index -1 means no record; the key is then Null, as it is without a controller.
  FCurrentKey = dc && ARecordIndex != -1 ? dc->GetRecordKeyValue(ARecordIndex) : Null();
}

// Moves the list to the record of the current key. The list update around it opens the locate
// bracket in grid mode, and the guard closes it on every way out. Variant and database errors are
// swallowed, so a key that cannot be located does not disturb the caller.
void TcxCustomDBLookupEditLookupData::SyncListFocus() {
  auto* properties = dynamic_cast<TcxCustomDBLookupEditProperties*>(LookupProperties());
  TcxDBDataController* dc = properties ? properties->GetListDBDataController() : nullptr;
  if (!dc) return;
  properties->BeginListUpdate();
  ScopeExit end([properties] { properties->EndListUpdate(); });
  try {
    dc->LocateByKey(FCurrentKey);
  } catch (const EVariantError&) {
  } catch (const EDatabaseError&) {
  }
}

// ---------------------------------------------------------------------------------------
// The editors.

RTL_IMPLEMENT_CLASS(TcxCustomDBLookupEdit)

TClass TcxCustomDBLookupEdit::GetPropertiesClass() { return TcxCustomDBLookupEditProperties::StaticClass(); }

// The field behind the list column decides which characters may be typed. With no column or field,
// every character is accepted.
bool TcxCustomDBLookupEdit::IsValidChar(char AChar) {
  auto* properties = dynamic_cast<TcxCustomDBLookupEditProperties*>(GetActiveProperties());
  const Integer index = properties ? properties->GetListIndex() : -1;
  TField* field = index >= 0 ? properties->GetListColumnField(index) : nullptr;
  return field ? field->IsValidChar(AChar) : true;
}

RTL_IMPLEMENT_CLASS(TcxCustomLookupComboBox)

TClass TcxCustomLookupComboBox::GetPropertiesClass() { return TcxLookupComboBoxProperties::StaticClass(); }

RTL_BEGIN_CLASS(TcxLookupComboBox)
  publishTextEditControl(b);
RTL_END_CLASS

namespace cxDBLookupEditUnit {

// Registers the control class and, separately, its properties class under a display name with the
// editor registry.
void Initialize() {
  RegisterClass(TcxLookupComboBox::StaticClass());
  cxGetEditorRegistry()->Register(TcxLookupComboBoxProperties::StaticClass(),
                                  cxGetResourceString(&scxEditRegLookupComboBox));
}

void Finalize() {
  // The registry is used only while the properties list still exists, because at shutdown the list
  // may already have been released.
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxLookupComboBoxProperties::StaticClass());
}

}  // namespace cxDBLookupEditUnit
