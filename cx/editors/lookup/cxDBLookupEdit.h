#pragma once
// cxDBLookupEdit: the lookup combo box whose list comes from a data set. The popup shows a
// data-set lookup grid bound to ListSource; the edit value is the value of KeyFieldNames in
// the chosen list record (a variant array for several key fields) and the text is that
// record's list column. An editor bound to a data-set lookup field takes its list source,
// key fields and list field from the field's lookup definition. GridMode keeps the list in
// the controller's grid mode and finds texts through a key/text cache and Locate.
#include <memory>
#include <string>

#include "cx/data/Forward.h"
#include "cx/data/cxDataStorage.h"
#include "cx/editors/lookup/cxLookupDBGrid.h"
#include "cx/editors/lookup/cxLookupEdit.h"
#include "platform/data/DB.h"

class TcxCustomDBLookupEditProperties : public TcxCustomLookupEditProperties {
  RTL_DECLARE_CLASS(TcxCustomDBLookupEditProperties, TcxCustomLookupEditProperties)
public:
  explicit TcxCustomDBLookupEditProperties(TPersistent* AOwner) : TcxCustomLookupEditProperties(AOwner) {}
  ~TcxCustomDBLookupEditProperties() override;

  // --- Virtual operations of the data-set layer (neutral here).
  virtual void BeginListColumnsUpdate() {}
  virtual void AddListColumnForField(const std::string& AFieldName) {}
  virtual void SetListColumnFieldNames(const std::string& AFieldNames) {}
  virtual void EndListColumnsUpdate() {}
  virtual TField* GetListColumnField(Integer AIndex) { return nullptr; }
  virtual std::string GetListColumnFieldName(Integer AIndex) { return std::string(); }
  virtual Integer FindListColumnByFieldName(const std::string& AFieldName) { return -1; }
  virtual TcxDBDataController* GetListDBDataController() { return nullptr; }
  // Takes the list's source, key fields and list field from a bound lookup field.
  virtual void LinkLookupField();
  virtual void AddLookupResultFieldColumn();

  // --- Settings.
  std::string KeyFieldNames() const;
  void SetKeyFieldNames(const std::string& Value);
  std::string ListFieldNames();
  void SetListFieldNames(const std::string& Value);
  Integer ListFieldIndex() { return GetListFieldIndex(); }
  TDataSource* ListSource();
  void SetListSource(TDataSource* Value);
  bool GridMode() const { return FGridMode; }
  void SetGridMode(bool Value);
  // The key/text cache; exists exactly while GridMode is on.
  TcxLookupList* LookupList() const { return FLookupList.get(); }
  // The data-set field the editor is bound to when it is a lookup field, else null.
  TField* GetLookupField();

  // --- Overrides.
  void Changed() override;
  TAlignment GetDefaultHorzAlignment() override;
  TClass GetEditClass() override;
  TcxEditValueKind GetEditValueKind(bool AFocused) override;
  Integer GetDefaultMaxLength() override;
  TClass GetLookupDataClass() override;
  Integer FindRecordByText(Integer AItemIndex, const std::string& AText, bool APartial) override;
  Integer GetListFieldIndex() override;
  bool GetDisplayTextByKey(const Variant& AKey, std::string& AText) override;
  bool IsIncrementalFiltering() override { return !FGridMode && TcxCustomLookupEditProperties::IsIncrementalFiltering(); }
  void GetEmptyKeyValue(Variant& AKey) override;
  bool IsListFieldKey() override;
  void BeginListUpdate() override;
  void SetListFieldIndex(Integer Value) override;
  void EndListUpdate() override;
  bool IsLookupFieldBound() override;

protected:
  // The bound field's data set, or one reached from it, is the list's data set.
  bool isCircularLink(TDataSet* AListDataSet);
  void checkNotDefinedByLookupField();
  Integer keyFieldCount() const;

  bool FInLookupLink = false;

private:
  std::unique_ptr<TcxLookupList, TObjectDeleter> FLookupList;
  std::unique_ptr<TDataSource, TObjectDeleter> FOwnSource;
  TField* FLinkedField = nullptr;
  bool FGridMode = false;
  Integer FLocateCount = 0;
};

class TcxLookupComboBoxProperties : public TcxCustomDBLookupEditProperties {
  RTL_DECLARE_CLASS(TcxLookupComboBoxProperties, TcxCustomDBLookupEditProperties)
public:
  explicit TcxLookupComboBoxProperties(TPersistent* AOwner);
  void BeforeDestruction() override;
  ~TcxLookupComboBoxProperties() override;
  void Assign(TPersistent* Source) override;

  TcxLookupDBGrid* Grid() const { return FGrid.get(); }
  TcxLookupDBGridColumns* ListColumns() const { return FGrid->Columns(); }
  void SetListColumns(TcxLookupDBGridColumns* Value);
  TClass GetEditClass() override;
  TcxLookupGridOptions* ListOptions() const { return FGrid->Options(); }
  void SetListOptions(TcxLookupGridOptions* Value) { FGrid->Options()->Assign(Value); }
  TNotifyEvent OnSortingChanged() const;
  void SetOnSortingChanged(const TNotifyEvent& Value);

  // --- The data-set layer.
  void BeginListColumnsUpdate() override { FGrid->BeginUpdate(); }
  void AddListColumnForField(const std::string& AFieldName) override;
  void SetListColumnFieldNames(const std::string& AFieldNames) override { FGrid->SetListFieldNames(AFieldNames); }
  void EndListColumnsUpdate() override { FGrid->EndUpdate(); }
  TField* GetListColumnField(Integer AIndex) override;
  std::string GetListColumnFieldName(Integer AIndex) override;
  Integer FindListColumnByFieldName(const std::string& AFieldName) override;
  TcxDBDataController* GetListDBDataController() override { return FGrid->DBDataController(); }

  // --- The lookup layer.
  Integer GetListColumnCount() override { return FGrid->Columns()->Count(); }
  TcxCustomLookupGrid* GetLookupGrid() override { return FGrid.get(); }
  TcxCustomDataController* GetListDataController() override { return FGrid->DataController(); }
  Integer GetListColumnsWidth() override;
  Integer AdjustPopupHeight(Integer AHeight) override { return FGrid->SnapPopupHeight(AHeight); }
  Integer GetPopupHeightForRows(Integer ARowCount) override { return FGrid->GetHeightForRows(ARowCount); }
  bool IsPointOnListRow(const TPoint& P) override { return FGrid->IsRowAtPoint(P); }
  void SetListEvents(const TcxLookupGridCloseUpEvent& ACloseUp, const TNotifyEvent& AFocusedRowChanged,
                     const TNotifyEvent& AClick) override;
  void SetListStyle(TcxLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) override;
  void LockListMouseMove() override { FGrid->LockMouseMove(); }
  void MakeListFocusedRowVisible() override { FGrid->ScrollFocusedRowIntoView(); }
  void ReleaseListMouse() override;

private:
  void listOptionsChanged(TObject* Sender) { Changed(); }

  std::unique_ptr<TcxLookupDBGrid, TObjectDeleter> FGrid;
};

class TcxCustomDBLookupEditLookupData : public TcxCustomLookupEditLookupData {
  RTL_DECLARE_CLASS(TcxCustomDBLookupEditLookupData, TcxCustomLookupEditLookupData)
public:
  explicit TcxCustomDBLookupEditLookupData(TcxCustomEdit* AEdit) : TcxCustomLookupEditLookupData(AEdit) {}
  void SetCurrentKeyByRecord(Integer ARecordIndex) override;
  void SyncListFocus() override;
};

class TcxCustomDBLookupEdit : public TcxCustomLookupEdit {
  RTL_DECLARE_CLASS(TcxCustomDBLookupEdit, TcxCustomLookupEdit)
public:
  explicit TcxCustomDBLookupEdit(TComponent* AOwner) : TcxCustomLookupEdit(AOwner) {}
  TClass GetPropertiesClass() override;
  bool IsValidChar(char AChar) override;
};

class TcxCustomLookupComboBox : public TcxCustomDBLookupEdit {
  RTL_DECLARE_CLASS(TcxCustomLookupComboBox, TcxCustomDBLookupEdit)
public:
  explicit TcxCustomLookupComboBox(TComponent* AOwner) : TcxCustomDBLookupEdit(AOwner) {}
  TClass GetPropertiesClass() override;
};

class TcxLookupComboBox : public TcxCustomLookupComboBox {
  RTL_DECLARE_CLASS(TcxLookupComboBox, TcxCustomLookupComboBox)
public:
  explicit TcxLookupComboBox(TComponent* AOwner) : TcxCustomLookupComboBox(AOwner) {}
  TcxLookupComboBoxProperties* Properties() { return static_cast<TcxLookupComboBoxProperties*>(GetProperties()); }
  void SetProperties(TcxLookupComboBoxProperties* Value) { TcxCustomEdit::SetProperties(Value); }
  TcxLookupComboBoxProperties* ActiveProperties() {
    return static_cast<TcxLookupComboBoxProperties*>(GetActiveProperties());
  }
  TcxCustomEditStyle* Style() const { return GetStyle(); }
  void SetStyle(TcxCustomEditStyle* Value) { TcxCustomEdit::SetStyle(Value); }
};
