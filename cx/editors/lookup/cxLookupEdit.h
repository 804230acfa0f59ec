#pragma once
// cxLookupEdit: the layer shared by lookup editors. A lookup editor is a combo box whose
// drop-down is a small grid of records instead of a list of strings: its edit value is a key
// of a list record, the text it shows is that record's list column, typing searches (or
// filters) the list, and the popup is sized to the list's columns and rows. The list, its
// data controller and the key/text mapping are supplied by the concrete editor.
#include <string>

#include "cx/data/Forward.h"
#include "cx/editors/cxDropDownEdit.h"
#include "cx/editors/lookup/cxLookupGrid.h"

class TcxCustomLookupEdit;

class TcxCustomLookupEditProperties : public TcxCustomComboBoxProperties {
  RTL_DECLARE_CLASS(TcxCustomLookupEditProperties, TcxCustomComboBoxProperties)
public:
  explicit TcxCustomLookupEditProperties(TPersistent* AOwner);

  // --- Settings.
  bool DropDownAutoSize() const { return PopupAutoSize(); }
  void SetDropDownAutoSize(bool Value) { storePopupAutoSize(Value); }
  Integer DropDownHeight() const { return PopupHeight(); }
  void SetDropDownHeight(Integer Value) { SetPopupHeight(Value); }
  bool IncrementalFiltering() const { return FIncrementalFiltering; }
  void SetIncrementalFiltering(bool Value) { FIncrementalFiltering = Value; }

  // --- Virtual operations of the lookup layer.
  virtual TControl* GetPopupControl() { return GetLookupGrid(); }
  virtual bool AdjustsPopupHeight() { return true; }
  virtual Integer GetListColumnCount() { return 0; }
  virtual TcxCustomLookupGrid* GetLookupGrid() { return nullptr; }
  virtual TcxCustomDataController* GetListDataController() { return nullptr; }
  virtual Integer GetListColumnsWidth() { return 0; }
  virtual Integer AdjustPopupHeight(Integer AHeight) { return AHeight; }
  virtual Integer GetPopupHeightForRows(Integer ARowCount) { return 0; }
  virtual bool IsPointOnListRow(const TPoint& P) { return false; }
  virtual void DoListCloseUp() {}
  virtual void DoListHook(const Variant& AValue) {}
  virtual void SetListEvents(const TcxLookupGridCloseUpEvent& ACloseUp, const TNotifyEvent& AFocusedRowChanged,
                             const TNotifyEvent& AClick) {}
  virtual void DoListDropDown() {}
  virtual void SetListStyle(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) {}
  virtual void LockListMouseMove() {}
  virtual void MakeListFocusedRowVisible() {}
  virtual void ReleaseListMouse() {}
  virtual void RemoveListDataChangedHandler();
  // The record whose list-column text equals AText (or begins with it when partial); -1.
  virtual Integer FindRecordByText(Integer AItemIndex, const std::string& AText, bool APartial);
  virtual Integer GetListFieldIndex() { return FListFieldIndex; }
  virtual bool GetDisplayTextByKey(const Variant& AKey, std::string& AText) {
    AText.clear();
    return false;
  }
  virtual bool IsIncrementalFiltering() { return FIncrementalFiltering; }
  // The list column shown: the list field index while below the column count, else the
  // last column; -1 without columns.
  virtual Integer GetListIndex();
  virtual void GetEmptyKeyValue(Variant& AKey) { AKey = Null(); }
  virtual void ListDataChanged(TObject* Sender);
  virtual void AddListDataChangedHandler();
  virtual bool IsLocked() { return FLookupLockCount != 0; }
  virtual bool IsListDataChangedLocked();
  virtual bool IsDefinedByLookupField() { return IsLookupFieldBound(); }
  // The key is the list field itself: then the edit value is the text.
  virtual bool IsListFieldKey() { return false; }
  virtual void BeginListUpdate();
  virtual void SetListFieldIndex(Integer Value);
  virtual void EndListUpdate();
  virtual void DetachList();
  virtual bool IsLookupFieldBound() { return false; }

  // --- Overrides.
  void Assign(TPersistent* Source) override;
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return 0; }
  TClass GetEditClass() override;
  bool IsEditValueValid(Variant& AEditValue) override { return true; }
  TClass GetLookupDataClass() override;
  TcxEditValueKind GetEditValueKind(bool AFocused) override { return IsListFieldKey() ? evsText : evsValue; }
  TcxEditSupportedOperations GetCapabilities() override;
  void ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue, bool AFocused) override;
  bool IsLookupItem(const std::string& AText) override;
  // PageUp, PageDown, Up and Down without Alt; End and Home with Ctrl.
  bool IsLookupNavigationKey(Word Key, TShiftState Shift) override;

  // The nesting of the editor's own list operations (list changes are not reported then).
  void LockLookup() { ++FLookupLockCount; }
  void UnlockLookup() { --FLookupLockCount; }
  bool InListChange() const { return FInListChange; }

protected:
  bool FInListChange = false;

private:
  bool FIncrementalFiltering = true;
  Integer FListFieldIndex = 0;
  Integer FLookupLockCount = 0;
};

// The lookup state of one editor: its current key, whether the list is shown, and the
// operations that keep the list, the key and the editor's text in step.
class TcxCustomLookupEditLookupData : public TcxCustomTextEditLookupData {
  RTL_DECLARE_CLASS(TcxCustomLookupEditLookupData, TcxCustomTextEditLookupData)
public:
  explicit TcxCustomLookupEditLookupData(TcxCustomEdit* AEdit);

  // --- The text editor's lookup interface.
  bool ListIsResizable() override { return true; }
  void SelectCurrentKeyInList() override { CloseUp(); }
  void ListOpening() override { DropDown(); }
  void ListClosed() override { CloseUp(); }
  bool HasItem(const std::string& AText) override { return IsLookupItem(AText); }
  TcxCustomEditListBox* GetList() override { return nullptr; }
  void GetKeyValue(Variant& AKey) override { AKey = FCurrentKey; }
  void GetKeyText(const Variant& AKey, std::string& AText) override { GetDisplayText(AKey, AText); }
  void GetListSizeHint(TSize& ASize) override;
  void Navigate(TcxLookupNavigation ADirection, bool ACircular) override { Go(ADirection, ACircular); }
  void AttachList(TWinControl* AParent) override;
  bool IsEmpty() override;
  bool IsPointOverList(const TPoint& AScreenPoint) override;
  bool FindMatch(std::string& AText, std::string& ATail, bool AResetOnFail) override { return Locate(AText, ATail); }
  void SetListBounds(const TRect& ABounds) override;
  void RefreshListItems() override {}
  void ApplyListSelection() override { SelectItem(); }
  void SetKeyValue(const Variant& AKey) override { SetCurrentKey(AKey); }
  void SyncWithText() override { TextChanged(); }

  // --- Operations.
  // Snaps a popup height to whole rows; always true.
  virtual bool CanResizeVisualArea(TSize& ASize);
  virtual void CloseUp();
  virtual void Deinitialize();
  virtual void DropDown();
  virtual void NotifyProperties(const Variant& AValue);
  virtual bool IsLookupItem(const std::string& AText);
  virtual void GetCurrentKey(Variant& AKey) { AKey = FCurrentKey; }
  virtual void GetDisplayText(const Variant& AKey, std::string& AText);
  virtual void Go(TcxLookupNavigation ADirection, bool ACycle);
  virtual bool Locate(std::string& AText, std::string& ATail);
  virtual void SelectItem();
  virtual void SetCurrentKey(const Variant& AKey);
  virtual void TextChanged();
  virtual void DoCurrentKeyChanged();
  virtual void DoSelectItem();
  virtual void SetCurrentKeyByRecord(Integer ARecordIndex);
  virtual void SyncListFocus();
  virtual void ListClick(TObject* Sender);
  virtual void ListCloseUp(TObject* Sender, bool AAccept);
  virtual void ListFocusedRowChanged(TObject* Sender) {}
  virtual bool IsFocusedRowSelected();
  virtual bool LocateText(const std::string& AText);
  virtual void ResetIncrementalFilter();
  virtual void SyncListFocusAndShow();
  virtual void SyncWithEditorText();
  virtual void UpdatePopupHeight();

  const Variant& CurrentKey() const { return FCurrentKey; }
  bool Visible() const { return FVisible; }
  TcxCustomLookupEditProperties* LookupProperties();
  TcxCustomLookupEdit* LookupEdit();

protected:
  void setSelected(bool AValue);
  // The list-column text of a record.
  std::string listText(Integer ARecordIndex);

  Variant FCurrentKey;
  bool FVisible = false;
};

class TcxCustomLookupEdit : public TcxCustomComboBox {
  RTL_DECLARE_CLASS(TcxCustomLookupEdit, TcxCustomComboBox)
public:
  explicit TcxCustomLookupEdit(TComponent* AOwner);
  // The list belongs to the properties: it leaves the popup before the popup goes.
  void BeforeDestruction() override;

  TClass GetPropertiesClass() override;
  TcxCustomLookupEditProperties* GetActiveLookupProperties() {
    return static_cast<TcxCustomLookupEditProperties*>(GetActiveProperties());
  }
  TcxCustomLookupEditLookupData* LookupEditData() const {
    return dynamic_cast<TcxCustomLookupEditLookupData*>(LookupData());
  }
  bool IsFocusedForDisplay() override { return true; }
  void ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) override;
  void BeforePosting() override;
  void AfterPosting() override;
  void PropertiesChanged(TObject* Sender) override;
  void RepositoryItemAssigning() override;
  void SyncDisplayFromEditValue() override;
  void OpenPopup() override;
  void CalculatePopupContentSize(TSize& ASize) override;
  void LookupKeyToEditValue(const Variant& AKey, Variant& AValue) override { AValue = AKey; }
  // Ctrl+Home and Ctrl+End go to the first and the last list row.
  void DoEditKeyDown(Word& Key, TShiftState Shift) override;
};
