#pragma once
// cxGridCustomTableViewChanges: the grid changes a record view queues: the number of its
// records changed, a record (or one of its cells) must be redrawn, the focused record moved
// (cxGridCustomTableView.cpp).
#include "cx/grid/Forward.h"
#include "cx/grid/cxGrid.h"

// ---------------------------------------------------------------------------------------
// Grid changes of record views.

// A change of the number of records: runs at once, also while the grid is locked, so that
// the layout that follows sees the new count.
class TcxGridDataChange : public TcxCustomGridViewChange {
  RTL_DECLARE_CLASS(TcxGridDataChange, TcxCustomGridViewChange)
public:
  using TcxCustomGridViewChange::TcxCustomGridViewChange;
  void Execute() override;
  bool CanQueue() override { return false; }
};

// One record (or one of its cells) must be redrawn. Covered by a later layout, size or data
// change of the same view.
class TcxGridRecordChange : public TcxCustomGridViewChange {
  RTL_DECLARE_CLASS(TcxGridRecordChange, TcxCustomGridViewChange)
public:
  TcxGridRecordChange(TcxCustomGridView* AGridView, TcxCustomGridRecord* ARecord, Integer ARecordIndex,
                      TcxCustomGridTableItem* AItem);
  void Execute() override;
  bool IsCoveredBy(TcxCustomGridChange* ALaterChange) override;
  bool IsEqual(TcxCustomGridChange* AChange) override;
  TcxCustomGridRecord* Record() const { return FRecord; }
  Integer RecordIndex() const { return FRecordIndex; }
  TcxCustomGridTableItem* Item() const { return FItem; }

private:
  TcxCustomGridRecord* FRecord;
  Integer FRecordIndex;
  Integer FRowIndex;  // the record's row when the change was made
  TcxCustomGridTableItem* FItem;
};

// The focused record moved: the previous and the new focused records are redrawn.
class TcxGridFocusedRecordChange : public TcxCustomGridViewChange {
  RTL_DECLARE_CLASS(TcxGridFocusedRecordChange, TcxCustomGridViewChange)
public:
  TcxGridFocusedRecordChange(TcxCustomGridView* AGridView, Integer APrevFocusedRowIndex, Integer AFocusedRowIndex,
                             bool ANewItemRecordFocusingChanged)
      : TcxCustomGridViewChange(AGridView), FPrevFocusedRowIndex(APrevFocusedRowIndex),
        FFocusedRowIndex(AFocusedRowIndex), FNewItemRecordFocusingChanged(ANewItemRecordFocusingChanged) {}
  void Execute() override;
  Integer PrevFocusedRowIndex() const { return FPrevFocusedRowIndex; }
  Integer FocusedRowIndex() const { return FFocusedRowIndex; }

private:
  Integer FPrevFocusedRowIndex;
  Integer FFocusedRowIndex;
  bool FNewItemRecordFocusingChanged;
};
