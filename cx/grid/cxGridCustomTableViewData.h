#pragma once
// cxGridCustomTableViewData: the records of a record view (one per row of its data
// controller, and the new-item record) and the view data that keeps them
// (cxGridCustomTableViewData.cpp).
#include <memory>
#include <string>
#include <vector>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomView.h"

// ---------------------------------------------------------------------------------------
// Records and view data.

// One row of the data controller as the view shows it.
class TcxCustomGridRecord : public TObject {
  RTL_DECLARE_CLASS(TcxCustomGridRecord, TObject)
public:
  struct TConstructorArgs {
    TcxCustomGridTableViewData* ViewData;
    Integer Index;
    TcxRowInfo RowInfo;
  };
  using TConstructorArg = const TConstructorArgs*;
  explicit TcxCustomGridRecord(const TConstructorArgs* AArgs);

  TcxCustomGridTableViewData* ViewData() const { return FViewData; }
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableController* Controller() const;
  TcxCustomDataController* DataController() const;
  // The row index; -1 for the new-item record.
  Integer Index() const { return FIndex; }
  Integer RecordIndex() const { return FRowInfo.RecordIndex; }
  Integer Level() const { return FRowInfo.Level; }
  bool IsData() const;
  bool IsNewItemRecord() const;
  bool Focused() const;
  void SetFocused(bool Value);
  bool IsFirst() const { return FIndex == 0; }
  bool IsLast() const;
  // Re-reads the row information of Index (kept for the new-item record).
  void RefreshRecordInfo();

  virtual void DoCollapse(bool ARecursive) = 0;
  virtual void DoExpand(bool ARecursive) = 0;
  virtual bool Expandable() { return false; }
  virtual bool Expanded() { return false; }
  virtual bool DrawFocused();
  virtual bool DrawSelected();
  virtual bool HasCells() { return false; }
  virtual bool CanFocus() { return true; }
  // The record of an expanded detail that a forward move into details enters, and the one
  // a backward move takes (with ARecursive, the last record of the deepest expanded
  // detail); null for a record without one.
  virtual TcxCustomGridRecord* GetFirstFocusableChild() { return nullptr; }
  virtual TcxCustomGridRecord* GetLastFocusableChild(bool ARecursive) { return nullptr; }
  virtual TcxCustomGridRecord* ParentRecord();
  virtual bool Selected();
  virtual void SetSelected(bool Value);
  virtual std::string GetDisplayText(Integer AItemIndex);
  virtual Integer ValueCount();
  virtual Variant GetValue(Integer AItemIndex);
  // Asks the view to redraw the record (AItem null) or one of its cells.
  virtual void Invalidate(TcxCustomGridTableItem* AItem = nullptr);
  void Collapse(bool ARecursive);
  void Expand(bool ARecursive);
  // A group-like record keeps the character after a handled key.
  virtual bool IsGroupKind() { return false; }
  // The keys that belong to the record (expanding, collapsing, starting editing); the
  // controller runs them before its own handling.
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);

  // --- Layout: the class of the record's layout object (null: the record is not laid
  // out) and the layout object that currently shows it.
  virtual TClass GetViewInfoClass() { return nullptr; }
  TcxCustomGridRecordViewInfo* ViewInfo() const { return FViewInfo; }
  void SetViewInfo(TcxCustomGridRecordViewInfo* Value) { FViewInfo = Value; }

private:
  friend class TcxCustomGridTableViewData;
  bool FCharSkip = false;
  TcxCustomGridRecordViewInfo* FViewInfo = nullptr;
  TcxCustomGridTableViewData* FViewData;
  Integer FIndex;
  TcxRowInfo FRowInfo;
};

// The records of a view: one per row, made when first asked for, plus the new-item record.
class TcxCustomGridTableViewData : public TcxCustomGridViewData {
  RTL_DECLARE_CLASS(TcxCustomGridTableViewData, TcxCustomGridViewData)
public:
  explicit TcxCustomGridTableViewData(TcxCustomGridView* AGridView);
  void BeforeDestruction() override;
  ~TcxCustomGridTableViewData() override;

  TcxCustomGridTableView* GridView() const;
  Integer RecordCount() const { return static_cast<Integer>(FRecords.size()); }
  // The record of a row (made on first use); range-checked.
  TcxCustomGridRecord* Records(Integer AIndex);
  // Null when the row does not exist.
  TcxCustomGridRecord* GetRecordByIndex(Integer AIndex);
  bool IsRecordIndexValid(Integer AIndex) const { return AIndex >= 0 && AIndex < RecordCount(); }
  // Every record collapsed, from the last row to the first; with ARecursive their children too.
  void CollapseAll(bool ARecursive);
  // Every record expanded from the first row on; the rows an expansion adds are expanded too.
  void ExpandAll(bool ARecursive);
  TcxCustomGridRecord* GetRecordByRecordIndex(Integer ARecordIndex);
  TcxCustomGridRecord* GetRecordByKind(Integer AIndex);
  bool HasRecord(Integer AIndex) const;
  // Frees every record and sizes the list to ACount rows.
  virtual void Refresh(Integer ACount);
  // Every existing record re-reads its row information.
  void RefreshRecords();
  // The new-item record exists while the data controller has the new-item row enabled.
  TcxCustomGridRecord* NewItemRecord() const { return FNewItemRecord.get(); }
  bool HasNewItemRecord() const { return FNewItemRecord != nullptr; }
  void CheckNewItemRecord();
  // The record being edited is refreshed from the data controller.
  void RefreshEditingRecord();

  virtual TClass GetRecordClass(const TcxRowInfo& ARowInfo) = 0;
  virtual TClass GetNewItemRecordClass() { return nullptr; }

private:
  void releaseLayouts();
  TcxCustomGridRecord* createRecord(Integer AIndex, const TcxRowInfo& ARowInfo, TClass AClass);
  std::vector<std::unique_ptr<TcxCustomGridRecord, TObjectDeleter>> FRecords;
  std::unique_ptr<TcxCustomGridRecord, TObjectDeleter> FNewItemRecord;
};
