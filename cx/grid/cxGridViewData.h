#pragma once
// cxGridViewData: the rows of the tabular view. The view data keeps one row object per
// row of the data controller's row list: a group row for a row of a grouping level, a
// master data row when the view has detail levels, a plain data row otherwise, and a
// separate new-item row for the row that appends records. The row classes decide
// expansion and which layout object shows them.
#include <string>

#include "cx/data/Forward.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridCustomTableViewData.h"

class TcxGridTableView;
class TcxGridViewData;

class TcxCustomGridRow : public TcxCustomGridRecord {
  RTL_DECLARE_CLASS(TcxCustomGridRow, TcxCustomGridRecord)
public:
  using TcxCustomGridRecord::TcxCustomGridRecord;
  TcxGridViewData* GridViewData() const;
  TcxGridTableView* TableView() const;
  // Whether a double click toggles the row's expanded state.
  virtual bool CanExpandOnDblClick() { return Expandable(); }
};

// A record row.
class TcxGridDataRow : public TcxCustomGridRow {
  RTL_DECLARE_CLASS(TcxGridDataRow, TcxCustomGridRow)
public:
  using TcxCustomGridRow::TcxCustomGridRow;
  void DoCollapse(bool ARecursive) override {}
  void DoExpand(bool ARecursive) override {}
  bool HasCells() override { return true; }
  TClass GetViewInfoClass() override;

  // --- Details: one per detail level of the view's level, in level order.
  Integer DetailGridViewCount();
  // The record's detail view for that level, made on demand.
  TcxCustomGridView* DetailGridViews(Integer AIndex);
  Integer ActiveDetailIndex();
  void SetActiveDetailIndex(Integer AValue);
  TcxGridLevel* ActiveDetailLevel();
  // Expanded, an active level, and its detail view made already.
  bool ActiveDetailGridViewExists();
};

// The row that appends records; its class is what identifies it.
class TcxGridNewItemRow : public TcxGridDataRow {
  RTL_DECLARE_CLASS(TcxGridNewItemRow, TcxGridDataRow)
public:
  using TcxGridDataRow::TcxGridDataRow;
};

// A record row of a view that has detail levels.
class TcxGridMasterDataRow : public TcxGridDataRow {
  RTL_DECLARE_CLASS(TcxGridMasterDataRow, TcxGridDataRow)
public:
  using TcxGridDataRow::TcxGridDataRow;
  bool Expandable() override;
  bool Expanded() override;
  bool CanExpandOnDblClick() override;
  void DoCollapse(bool ARecursive) override;
  void DoExpand(bool ARecursive) override;
  TClass GetViewInfoClass() override;
  // Whether any visible detail level has detail records for this row.
  virtual bool HasChildren();
  // The detail view of the row's active detail level (made on demand); null without one.
  virtual TcxCustomGridView* ActiveDetailGridView();
  // The active detail view when it is made already; null otherwise (nothing is made).
  virtual TcxCustomGridView* ExistingActiveDetailGridView();
  // Records of the expanded active detail view.
  TcxCustomGridRecord* GetFirstFocusableChild() override;
  TcxCustomGridRecord* GetLastFocusableChild(bool ARecursive) override;

private:
  TcxCustomGridTableView* expandedDetailTableView();
};

// A row of a grouping level.
class TcxGridGroupRow : public TcxCustomGridRow {
  RTL_DECLARE_CLASS(TcxGridGroupRow, TcxCustomGridRow)
public:
  using TcxCustomGridRow::TcxCustomGridRow;
  void DoCollapse(bool ARecursive) override;
  void DoExpand(bool ARecursive) override;
  bool Expandable() override { return true; }
  bool Expanded() override;
  bool HasCells() override { return false; }
  bool IsGroupKind() override { return true; }
  bool IsGroupLevel();
  // "<caption of the column grouped at this level> : <display text of the group value>",
  // then a blank and the group's summary text when it has one.
  std::string GetText();
  TClass GetViewInfoClass() override;
};

// The view data of the tabular view.
class TcxGridViewData : public TcxCustomGridTableViewData {
  RTL_DECLARE_CLASS(TcxGridViewData, TcxCustomGridTableViewData)
public:
  using TcxCustomGridTableViewData::TcxCustomGridTableViewData;
  TcxGridTableView* TableView() const;
  TClass GetRecordClass(const TcxRowInfo& ARowInfo) override;
  TClass GetNewItemRecordClass() override { return TcxGridNewItemRow::StaticClass(); }
  bool HasNewItemRecordOption();
};

// A drag resting on a level tab of a master row's details: opening makes that level the
// row's active detail level. The row is named by its view and record index, so the request
// outlives a rebuild of the view's rows.
class TcxGridDragOpenInfoMasterDataRowTab : public TcxGridDragOpenInfoTab {
  RTL_DECLARE_CLASS(TcxGridDragOpenInfoMasterDataRowTab, TcxGridDragOpenInfoTab)
public:
  TcxGridDragOpenInfoMasterDataRowTab(TcxGridLevel* ALevel, TcxGridMasterDataRow* ARow);
  TcxCustomGridView* GridView() const { return FGridView; }
  Integer RecordIndex() const { return FRecordIndex; }
  // The same level of the same row.
  bool Equals(TcxCustomGridDragOpenInfo* AInfo) override;
  // Nothing when the view or the record has gone meanwhile.
  void Run() override;

private:
  TcxCustomGridView* FGridView;
  Integer FRowIndex;
  Integer FRecordIndex;
  Integer FLevel;
};
