// The lookup editor layer: properties, lookup data and the editor.
#include "cx/editors/lookup/cxLookupEdit.h"

#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The properties' lock for the length of a scope.
class LookupLock {
public:
  // Accepts null, in which case nothing is locked or unlocked. The pointer is kept, so the unlock
  // reaches the same properties even if the editor's active properties change within the scope.
  explicit LookupLock(TcxCustomLookupEditProperties* AProperties) : FProperties(AProperties) {
    if (FProperties) FProperties->LockLookup();
  }
  ~LookupLock() {
    if (FProperties) FProperties->UnlockLookup();
  }
  LookupLock(const LookupLock&) = delete;
  LookupLock& operator=(const LookupLock&) = delete;

private:
  TcxCustomLookupEditProperties* FProperties;
};

// The list's data-changed notifications held back for the length of a scope.
class ListUpdate {
public:
  // Unlike LookupLock, this needs non-null properties.
  explicit ListUpdate(TcxCustomLookupEditProperties* AProperties) : FProperties(AProperties) {
    FProperties->BeginListUpdate();
  }
  // Ending the update can run listeners that throw, so the destructor is allowed to let exceptions
  // out. The exception count taken at construction lets runAtScopeEnd tell a normal exit from one
  // during unwinding.
  ~ListUpdate() noexcept(false) {
    auto end = [this] { FProperties->EndListUpdate(); };
    scoped_detail::runAtScopeEnd(end, FExceptions);
  }
  ListUpdate(const ListUpdate&) = delete;
  ListUpdate& operator=(const ListUpdate&) = delete;

private:
  TcxCustomLookupEditProperties* FProperties;
  int FExceptions = std::uncaught_exceptions();
};

// Null and unassigned variants both mean that there is no current key.
bool isSingleNull(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxCustomLookupEditProperties.

RTL_IMPLEMENT_CLASS(TcxCustomLookupEditProperties)

TcxCustomLookupEditProperties::TcxCustomLookupEditProperties(TPersistent* AOwner)
    : TcxCustomComboBoxProperties(AOwner) {
  storePopupAutoSize(false);
  SetDropDownListStyle(lsEditFixedList);
}

void TcxCustomLookupEditProperties::Assign(TPersistent* Source) {
  UpdateLock lock(this);
  TcxCustomComboBoxProperties::Assign(Source);
  if (auto* src = dynamic_cast<TcxCustomLookupEditProperties*>(Source)) {
    // The index is left alone when a lookup field defines these properties. It is copied without
    // the setter's clamping, which is harmless to readers of GetListIndex() because that limits it
    // to the present columns.
    if (!IsDefinedByLookupField()) FListFieldIndex = src->FListFieldIndex;
    FIncrementalFiltering = src->FIncrementalFiltering;
  }
}

TClass TcxCustomLookupEditProperties::GetEditClass() { return TcxCustomLookupEdit::StaticClass(); }

TClass TcxCustomLookupEditProperties::GetLookupDataClass() {
  return TcxCustomLookupEditLookupData::StaticClass();
}

TcxEditSupportedOperations TcxCustomLookupEditProperties::GetCapabilities() {
  TcxEditSupportedOperations result = TcxCustomComboBoxProperties::GetCapabilities();
  if (GetEditValueKind(false) == evsValue) result |= 256;
  return result;
}

// The base conversion is used when the list field is itself the key, since the value is then
// already the text, and for a bound lookup field without focus. Otherwise, for instance in a
// focused editor with a separate key field, the text is looked up in the list by key.
void TcxCustomLookupEditProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                              bool AFocused) {
  if (IsListFieldKey() || (IsLookupFieldBound() && !AFocused)) {
    TcxCustomComboBoxProperties::ConvertEditToDisplayValue(AEditValue, ADisplayValue, AFocused);
    return;
  }
  std::string text;
  GetDisplayTextByKey(AEditValue, text);
  ADisplayValue = Variant(text);
}

bool TcxCustomLookupEditProperties::IsLookupItem(const std::string& AText) {
  return GetListIndex() != -1 && GetListDataController() && FindRecordByText(GetListIndex(), AText, false) != -1;
}

// Up, Down, Page Up and Page Down navigate unless Alt is held. Home and End need Ctrl, so that
// without it they stay available for moving the caret in the text.
bool TcxCustomLookupEditProperties::IsLookupNavigationKey(Word Key, TShiftState Shift) {
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: return !Shift.Contains(ssAlt);
    case VK_END:
    case VK_HOME: return Shift.Contains(ssCtrl);
    default: return false;
  }
}

// Must name the same object and method as AddListDataChangedHandler. Both work on the list
// controller current at the time of the call, so when the list changes, remove before the switch
// and add after it.
void TcxCustomLookupEditProperties::RemoveListDataChangedHandler() {
  if (TcxCustomDataController* dc = GetListDataController())
    dc->RemoveDataChangedListener(TNotifyEvent(this, &TcxCustomLookupEditProperties::ListDataChanged));
}

void TcxCustomLookupEditProperties::AddListDataChangedHandler() {
  if (TcxCustomDataController* dc = GetListDataController())
    dc->AddDataChangedListener(TNotifyEvent(this, &TcxCustomLookupEditProperties::ListDataChanged));
}

// Returns -1 for no match and also for a missing controller or a negative column, so callers may
// pass GetListIndex() without testing it.
Integer TcxCustomLookupEditProperties::FindRecordByText(Integer AItemIndex, const std::string& AText, bool APartial) {
  TcxCustomDataController* dc = GetListDataController();
  if (!dc || AItemIndex < 0) return -1;
  return dc->FindRecordIndexByText(0, AItemIndex, true, false, APartial, AText);
}

// The column that supplies the text, or -1 without columns. A stored index of 5 with three columns
// yields 2; the stored value itself is not changed, so it applies again once there are enough
// columns.
Integer TcxCustomLookupEditProperties::GetListIndex() {
  const Integer count = GetListColumnCount();
  if (count == 0) return -1;
  const Integer index = GetListFieldIndex();
  return index < count ? index : count - 1;
}

// Passes a change of the list on as a change of the properties, unless they are locked or
// notifications are held back. FInListChange stops re-entry and makes SyncWithEditorText return
// early while the change is being handled.
void TcxCustomLookupEditProperties::ListDataChanged(TObject*) {
  if (FInListChange || IsLocked() || IsListDataChangedLocked()) return;
  // The old value is saved here, so this has to stand before the flag is set.
  ScopedRestore<bool> restore(FInListChange);
  FInListChange = true;
  Changed();
}

bool TcxCustomLookupEditProperties::IsListDataChangedLocked() {
  TcxCustomDataController* dc = GetListDataController();
  return dc && dc->IsDataChangedNotifyLocked();
}

// Must be paired with EndListUpdate. Pairs nest: Go opens one inside the pair that DropDown and
// CloseUp hold while the popup is open.
void TcxCustomLookupEditProperties::BeginListUpdate() {
  if (TcxCustomDataController* dc = GetListDataController()) dc->LockDataChangedNotify();
}

void TcxCustomLookupEditProperties::EndListUpdate() {
  if (TcxCustomDataController* dc = GetListDataController()) dc->UnlockDataChangedNotify();
}

// Clamps to the existing columns: with three of them 7 becomes 2 and -1 becomes 0. Without columns
// the result is 0, so the columns have to exist before a higher index can be stored.
void TcxCustomLookupEditProperties::SetListFieldIndex(Integer Value) {
  const Integer count = GetListColumnCount();
  Value = count == 0 ? 0 : std::max(0, std::min(Value, count - 1));
  if (Value == FListFieldIndex) return;
  FListFieldIndex = Value;
  Changed();
}

void TcxCustomLookupEditProperties::DetachList() {
  if (TcxCustomLookupGrid* grid = GetLookupGrid()) grid->SetParent(nullptr);
}

// ---------------------------------------------------------------------------------------
// TcxCustomLookupEditLookupData.

RTL_IMPLEMENT_CLASS(TcxCustomLookupEditLookupData)

TcxCustomLookupEditLookupData::TcxCustomLookupEditLookupData(TcxCustomEdit* AEdit)
    : TcxCustomTextEditLookupData(AEdit), FCurrentKey(Null()) {}

// Asks the editor each time, because its active properties can change. Most methods here use the
// result untested, so those properties must be of this class.
TcxCustomLookupEditProperties* TcxCustomLookupEditLookupData::LookupProperties() {
  return dynamic_cast<TcxCustomLookupEditProperties*>(Edit()->GetActiveProperties());
}

TcxCustomLookupEdit* TcxCustomLookupEditLookupData::LookupEdit() { return dynamic_cast<TcxCustomLookupEdit*>(Edit()); }

std::string TcxCustomLookupEditLookupData::listText(Integer ARecordIndex) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dc = properties->GetListDataController();
  if (!dc || ARecordIndex < 0 || properties->GetListIndex() < 0) return std::string();
  return dc->DisplayTexts(ARecordIndex, properties->GetListIndex());
}

// Selection of the focused row marks it as a real match: SelectItem ignores a focused row that is
// not selected.
void TcxCustomLookupEditLookupData::setSelected(bool AValue) {
  if (TcxCustomDataController* dc = LookupProperties()->GetListDataController()) dc->SetFocusedRowSelected(AValue);
}

// Asks for as many rows as the list has, up to DropDownRows, but at least one. With DropDownRows
// at 8, three rows give 3, twenty give 8, and an empty list or a missing controller gives 1.
void TcxCustomLookupEditLookupData::GetListSizeHint(TSize& ASize) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dc = properties->GetListDataController();
  Integer rows = std::min(properties->DropDownRows(), dc ? dc->GetRowCount() : 0);
  if (rows < 1) rows = 1;
  ASize = TSize{properties->GetListColumnsWidth(), properties->GetPopupHeightForRows(rows)};
}

void TcxCustomLookupEditLookupData::AttachList(TWinControl* AParent) {
  if (TcxCustomLookupGrid* grid = LookupProperties()->GetLookupGrid()) grid->SetParent(AParent);
}

void TcxCustomLookupEditLookupData::SetListBounds(const TRect& ABounds) {
  TcxCustomLookupGrid* grid = LookupProperties()->GetLookupGrid();
  if (!grid) return;
  grid->SetBounds(ABounds.left, ABounds.top, ABounds.right - ABounds.left, ABounds.bottom - ABounds.top);
  // The size and the window handle have to be settled before the focused row is scrolled into
  // view, as which rows are visible depends on the height.
  grid->HandleNeeded();
  LookupProperties()->MakeListFocusedRowVisible();
}

// A grid without a window handle cannot be under the mouse, and the test keeps ScreenToClient from
// being called on it.
bool TcxCustomLookupEditLookupData::IsPointOverList(const TPoint& AScreenPoint) {
  TcxCustomLookupGrid* grid = LookupProperties()->GetLookupGrid();
  if (!grid || !grid->HandleAllocated()) return false;
  return LookupProperties()->IsPointOnListRow(grid->ScreenToClient(AScreenPoint));
}

// A list without a text column counts as empty even when it has records, since there would be
// nothing to show or search.
bool TcxCustomLookupEditLookupData::IsEmpty() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dc = properties->GetListDataController();
  return !(properties->GetListIndex() != -1 && dc && dc->GetRecordCount() > 0);
}

bool TcxCustomLookupEditLookupData::CanResizeVisualArea(TSize& ASize) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  if (properties->AdjustsPopupHeight()) ASize.cy = properties->AdjustPopupHeight(ASize.cy);
  return true;
}

// Undoes DropDown. The FVisible test makes a second call do nothing, which keeps EndListUpdate
// balanced with the one BeginListUpdate.
void TcxCustomLookupEditLookupData::CloseUp() {
  if (!FVisible) return;
  TcxCustomLookupEditProperties* properties = LookupProperties();
  LookupLock lock(properties);
  ResetIncrementalFilter();
  FVisible = false;
  properties->SetListEvents(TcxLookupGridCloseUpEvent(), TNotifyEvent(), TNotifyEvent());
  properties->ReleaseListMouse();
  properties->DoListCloseUp();
  // Comes last, so resetting the filter and the close-up work happen while list notifications are
  // still held back. The lookup lock is released after it, at the end of the scope.
  properties->EndListUpdate();
}

void TcxCustomLookupEditLookupData::Deinitialize() { LookupProperties()->DetachList(); }

void TcxCustomLookupEditLookupData::DropDown() {
  if (FVisible) return;
  TcxCustomLookupEditProperties* properties = LookupProperties();
  LookupLock lock(properties);
  properties->BeginListUpdate();
  properties->DoListDropDown();
  properties->SetListEvents(TcxLookupGridCloseUpEvent(this, &TcxCustomLookupEditLookupData::ListCloseUp),
                            TNotifyEvent(this, &TcxCustomLookupEditLookupData::ListFocusedRowChanged),
                            TNotifyEvent(this, &TcxCustomLookupEditLookupData::ListClick));
  properties->SetListStyle(Edit()->GetStyle()->LookAndFeel(), Edit()->GetStyle()->Color(),
                           Edit()->GetStyle()->Font());
  properties->LockListMouseMove();
  // Set before the synchronizing calls, because SyncWithEditorText applies the incremental filter
  // only to a visible list.
  FVisible = true;
  SyncListFocusAndShow();
  SyncWithEditorText();
}

void TcxCustomLookupEditLookupData::NotifyProperties(const Variant& AValue) { LookupProperties()->DoListHook(AValue); }

bool TcxCustomLookupEditLookupData::IsLookupItem(const std::string& AText) {
  return LookupProperties()->IsLookupItem(AText);
}

void TcxCustomLookupEditLookupData::GetDisplayText(const Variant& AKey, std::string& AText) {
  LookupProperties()->GetDisplayTextByKey(AKey, AText);
}

// Moves the focus in the list and then takes the key from the row reached, so the list decides
// where a move ends. An empty list is left alone.
void TcxCustomLookupEditLookupData::Go(TcxLookupNavigation ADirection, bool ACycle) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dc = properties->GetListDataController();
  if (!dc || dc->GetRecordCount() == 0) return;
  LookupLock lock(properties);
  // The filter goes first so that the move runs over the whole list and not just the rows matching
  // the typed text.
  ResetIncrementalFilter();
  UpdatePopupHeight();
  {
    ListUpdate update(properties);
    const Integer page = properties->DropDownRows();
    switch (ADirection) {
      case lnFirst: dc->GotoFirst(); break;
      case lnLast: dc->GotoLast(); break;
      default:
        // Relative moves start from the current key's record, as another row may have the list's
        // focus by now. First and last need no starting point.
        SyncListFocus();
        if (ADirection == lnNext || ADirection == lnPageDown) {
          // With ACycle a move down from the last row wraps to the first, for a page as well as
          // for a single row. Otherwise a page moves by DropDownRows, for example 8 rows.
          if (ACycle && dc->IsEOF()) dc->GotoFirst();
          else if (ADirection == lnNext) dc->GotoNext();
          else dc->MoveBy(page);
        } else {
          if (ACycle && dc->IsBOF()) dc->GotoLast();
          else if (ADirection == lnPrevious) dc->GotoPrev();
          else dc->MoveBy(-page);
        }
        break;
    }
  }
  // The key and the selection are brought up to date before DoSelectItem, so that its receivers
  // read the new item.
  SetCurrentKeyByRecord(dc->GetFocusedRecordIndex());
  setSelected(dc->GetFocusedRowIndex() != -1);
  DoSelectItem();
}

// Finds the record for partly typed text and splits its text into the typed part, returned in
// AText, and the completion, returned in ATail. When nothing is found, AText stays as it was,
// ATail is empty and the focused row is deselected.
bool TcxCustomLookupEditLookupData::Locate(std::string& AText, std::string& ATail) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dc = properties->GetListDataController();
  const Integer column = properties->GetListIndex();
  ATail.clear();
  if (!dc || column < 0) return false;
  LookupLock lock(properties);
  Integer record = -1;
  if (FVisible && properties->IsIncrementalFiltering()) {
    if (!AText.empty()) {
      // Read before the new filter replaces it, because it is needed to go back when the new text
      // matches nothing.
      const std::string previous = dc->GetIncrementalFilterText();
      record = dc->ApplyIncrementalFilter(column, AText);
      if (dc->GetFilteredRecordCount() == 0) {
        // When nothing matches, the last filter is put back, or the filter removed if there was
        // none, so the popup does not go empty. In the lsEditList style the unmatched filter
        // stays.
        if (properties->DropDownListStyle() != lsEditList) {
          if (previous.empty()) dc->ResetIncrementalFilter();
          else dc->ApplyIncrementalFilter(column, previous);
        }
        record = -1;
      }
    } else {
      dc->ResetIncrementalFilter();
      record = properties->FindRecordByText(column, AText, true);
    }
    // Filtering changes the number of rows, so the popup is fitted again whether or not a record
    // was found.
    UpdatePopupHeight();
  } else {
    record = properties->FindRecordByText(column, AText, true);
  }
  if (record == -1) {
    setSelected(false);
    return false;
  }
  dc->ChangeFocusedRecordIndex(record);
  SetCurrentKeyByRecord(record);
  const std::string text = listText(record);
  // A typed "Ber" that finds "Berlin" gives AText "Ber" and ATail "lin". Both parts come from the
  // list, so its letter case replaces the typed one. The minimum keeps substr within the text if
  // the typed text is longer.
  const size_t typed = std::min(AText.size(), text.size());
  ATail = text.substr(typed);
  AText = text.substr(0, typed);
  setSelected(true);
  return true;
}

// Takes the focused row as the choice, but only if it is the single selected one; a row that
// merely kept the focus after a failed search is ignored.
void TcxCustomLookupEditLookupData::SelectItem() {
  if (!IsFocusedRowSelected()) return;
  SetCurrentKeyByRecord(LookupProperties()->GetListDataController()->GetFocusedRecordIndex());
  DoSelectItem();
}

void TcxCustomLookupEditLookupData::SetCurrentKey(const Variant& AKey) {
  FCurrentKey = AKey;
  SyncListFocusAndShow();
}

void TcxCustomLookupEditLookupData::TextChanged() {
  LookupLock lock(LookupProperties());
  SyncWithEditorText();
}

void TcxCustomLookupEditLookupData::DoCurrentKeyChanged() {
  TNotifyEvent event;
  GetOnKeyChanged(event);
  if (event) event(this);
}

void TcxCustomLookupEditLookupData::DoSelectItem() { raiseItemChosen(); }

// The key is the record index itself here, and SyncListFocus reads it back as an integer. A class
// with another kind of key has to change both together.
void TcxCustomLookupEditLookupData::SetCurrentKeyByRecord(Integer ARecordIndex) {
  FCurrentKey = Variant(ARecordIndex);
}

void TcxCustomLookupEditLookupData::SyncListFocus() {
  TcxCustomDataController* dc = LookupProperties()->GetListDataController();
  if (!dc || isSingleNull(FCurrentKey)) return;
  dc->ChangeFocusedRecordIndex(FCurrentKey.AsInteger());
}

void TcxCustomLookupEditLookupData::ListClick(TObject*) { SelectItem(); }

void TcxCustomLookupEditLookupData::ListCloseUp(TObject*, bool AAccept) {
  if (TcxCustomLookupEdit* edit = LookupEdit()) edit->ClosePopup(AAccept);
}

bool TcxCustomLookupEditLookupData::IsFocusedRowSelected() {
  TcxCustomDataController* dc = LookupProperties()->GetListDataController();
  return dc && dc->GetSelectedCount() == 1 && dc->GetSelectedRowIndex(0) == dc->GetFocusedRowIndex();
}

// Looks for the full text, whereas Locate accepts a beginning, and leaves the filter alone. On
// failure the current key keeps its old value, so callers must go by the result.
bool TcxCustomLookupEditLookupData::LocateText(const std::string& AText) {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomDataController* dc = properties->GetListDataController();
  const Integer record = properties->FindRecordByText(properties->GetListIndex(), AText, false);
  if (!dc || record == -1) {
    setSelected(false);
    return false;
  }
  dc->ChangeFocusedRecordIndex(record);
  SetCurrentKeyByRecord(record);
  setSelected(true);
  return true;
}

void TcxCustomLookupEditLookupData::ResetIncrementalFilter() {
  if (TcxCustomDataController* dc = LookupProperties()->GetListDataController()) dc->ResetIncrementalFilter();
}

void TcxCustomLookupEditLookupData::SyncListFocusAndShow() {
  SyncListFocus();
  LookupProperties()->MakeListFocusedRowVisible();
}

// Brings the list in line with the text in the editor: first the filter of an open list, then the
// focused record, and last the selection, which ends up set only if the text matches a record.
void TcxCustomLookupEditLookupData::SyncWithEditorText() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  if (properties->InListChange()) return;
  TcxCustomDataController* dc = properties->GetListDataController();
  const std::string text = Edit()->GetDisplayText();
  if (FVisible && properties->IsIncrementalFiltering() && dc && properties->GetListIndex() >= 0) {
    if (dc->ChangeIncrementalFilterText(text)) UpdatePopupHeight();
  }
  bool matches = false;
  if (dc && properties->GetListIndex() >= 0) {
    const Integer focused = dc->GetFocusedRecordIndex();
    // The focused row is tried first, ignoring case. If two records read "Smith" and the second
    // has the focus, it keeps it; a search could return the first.
    if (FVisible && focused >= 0 && AnsiCompareText(listText(focused), text) == 0) {
      matches = true;
    } else {
      const Integer record = properties->FindRecordByText(properties->GetListIndex(), text, false);
      if (record != -1) {
        dc->ChangeFocusedRecordIndex(record);
        SetCurrentKeyByRecord(record);
        matches = true;
      }
    }
  }
  setSelected(matches);
}

// Fits an open popup to the rows left. With DropDownRows at 8, a filter that leaves three of
// twenty rows gives a height for 3; no rows still give 1.
void TcxCustomLookupEditLookupData::UpdatePopupHeight() {
  TcxCustomLookupEditProperties* properties = LookupProperties();
  TcxCustomLookupEdit* edit = LookupEdit();
  TcxCustomDataController* dc = properties->GetListDataController();
  TcxCustomLookupGrid* grid = properties->GetLookupGrid();
  if (!FVisible || !edit || !edit->HasPopupWindow() || !dc || !grid) return;
  const Integer rows = std::max(1, std::min(dc->GetRowCount(), properties->DropDownRows()));
  // Avoids laying the window out again on each keystroke that leaves the height as it is.
  if (properties->GetPopupHeightForRows(rows) == grid->ClientHeight()) return;
  // A popup the user has resized keeps its height and is just laid out again.
  if (!edit->PopupResized()) edit->ResetPopupHeight();
  edit->LayoutPopupWindow();
}

// ---------------------------------------------------------------------------------------
// TcxCustomLookupEdit.

RTL_IMPLEMENT_CLASS(TcxCustomLookupEdit)

TcxCustomLookupEdit::TcxCustomLookupEdit(TComponent* AOwner) : TcxCustomComboBox(AOwner) { SetWidth(145); }

// The list grid comes from the properties, so it is taken out of this editor's popup before the
// base class tears the editor down. A grid parented elsewhere is not touched.
void TcxCustomLookupEdit::BeforeDestruction() {
  if (auto* properties = dynamic_cast<TcxCustomLookupEditProperties*>(GetActiveProperties())) {
    TcxCustomLookupGrid* grid = properties->GetLookupGrid();
    if (grid && PopupWindow() && grid->Parent() == PopupWindow()) grid->SetParent(nullptr);
  }
  TcxCustomComboBox::BeforeDestruction();
}

TClass TcxCustomLookupEdit::GetPropertiesClass() { return TcxCustomLookupEditProperties::StaticClass(); }

// Turns the text back into a key: the text itself if the list field is the key, else the current
// key if its text still fits, else the key of the record found, else the empty key.
void TcxCustomLookupEdit::ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) {
  TcxCustomLookupEditProperties* properties = GetActiveLookupProperties();
  TcxCustomLookupEditLookupData* lookup = LookupEditData();
  if (properties->IsListFieldKey() || !lookup) {
    AEditValue = ADisplayValue;
    return;
  }
  const std::string display = ADisplayValue.IsNull() || ADisplayValue.IsEmpty() ? std::string() : ADisplayValue.AsString();
  std::string current;
  lookup->GetDisplayText(lookup->CurrentKey(), current);
  // Keeps the chosen record when texts repeat. If keys 3 and 7 both read "Smith" and 7 is current,
  // the result stays 7, where a search by text could return 3.
  if (!isSingleNull(lookup->CurrentKey()) && current == display) {
    AEditValue = lookup->CurrentKey();
    return;
  }
  // LocateText sets the current key on success, so it has to be read after the call.
  if (lookup->LocateText(display))
    AEditValue = lookup->CurrentKey();
  else
    properties->GetEmptyKeyValue(AEditValue);
}

// Locks the lookup for the time of posting; AfterPosting releases it after its base call, so the
// lock encloses both base calls. The two must come in pairs.
void TcxCustomLookupEdit::BeforePosting() {
  GetActiveLookupProperties()->LockLookup();
  TcxCustomComboBox::BeforePosting();
}

void TcxCustomLookupEdit::AfterPosting() {
  TcxCustomComboBox::AfterPosting();
  GetActiveLookupProperties()->UnlockLookup();
}

void TcxCustomLookupEdit::PropertiesChanged(TObject* Sender) {
  // Text the user is still typing is not overwritten by a change of the properties.
  if (!(Focused() && ModifiedAfterEnter())) SyncDisplayFromEditValue();
  TcxCustomComboBox::PropertiesChanged(Sender);
}

void TcxCustomLookupEdit::RepositoryItemAssigning() {
  // Done before the base call, while the active properties are still the ones whose grid may sit
  // in this popup.
  GetActiveLookupProperties()->DetachList();
  TcxCustomComboBox::RepositoryItemAssigning();
}

void TcxCustomLookupEdit::SyncDisplayFromEditValue() {
  // Saved before the base call, which replaces the display text with the one for the edit value.
  const std::string typed = GetDisplayText();
  // The display text of a key comes from the properties' conversion.
  TcxCustomComboBox::SyncDisplayFromEditValue();
  TcxCustomLookupEditLookupData* lookup = LookupEditData();
  if (!lookup) return;
  const Variant value = GetEditValue();
  if (HasPopupWindow()) lookup->SetCurrentKey(value);
  if (GetActiveLookupProperties()->IsListFieldKey()) return;
  // A Null that comes while the user is typing keeps the typed text; one that comes from
  // the data (another record, a cleared value) clears it like any other value would.
  if (isSingleNull(value) && Focused() && ModifiedAfterEnter() && typed != GetDisplayText()) {
    // Showing the typed text again must not alter the modified state, so that is saved here and
    // restored on leaving the scope, also after an exception.
    PushModifiedState();
    ScopeExit pop([this] { PopModifiedState(); });
    DataBinding()->SetDisplayValue(Variant(typed));
    RefreshDrawnText();
  }
}

// Handles Ctrl+Home and Ctrl+End as jumps to the first and last item, if the list has items and
// navigation is allowed. Other keys, and these two when a test fails, go to the base class.
void TcxCustomLookupEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const bool homeEnd = Key == VK_HOME || Key == VK_END;
  if (homeEnd && GetActiveLookupProperties()->IsLookupNavigationKey(Key, Shift) && LookupData() &&
      !LookupData()->IsEmpty() && CanNavigateLookup(false)) {
    // The key is read before the move so that postLookupChange can compare or report against the
    // old one.
    Variant oldKey;
    LookupData()->GetKeyValue(oldKey);
    {
      LockClick(true);
      ScopeExit unlock([this] { LockClick(false); });
      LookupData()->Navigate(Key == VK_HOME ? lnFirst : lnLast, false);
    }
    postLookupChange(oldKey);
    // Zero marks the key as handled, so it does not also move the caret.
    Key = 0;
    return;
  }
  TcxCustomComboBox::DoEditKeyDown(Key, Shift);
}

void TcxCustomLookupEdit::OpenPopup() {
  TcxCustomComboBox::OpenPopup();
  if (TcxCustomLookupEditLookupData* lookup = LookupEditData()) {
    // Comes after the base call, so the row focused in the end is that of the edit value and not
    // one found by the displayed text, which matters when texts repeat.
    lookup->SetCurrentKey(GetEditValue());
  }
}

void TcxCustomLookupEdit::CalculatePopupContentSize(TSize& ASize) {
  // Without lookup data the size stays zero.
  ASize = TSize{0, 0};
  if (TcxCustomLookupEditLookupData* lookup = LookupEditData()) lookup->GetListSizeHint(ASize);
}
