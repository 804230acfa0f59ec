#pragma once
// The data controller's row list: the group rows over the filtered and sorted records, the
// selected rows, and the controller info that rebuilds them when an update bracket closes.

#include <functional>
#include <memory>
#include <vector>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataTypes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// Group rows over the record list. Items are in pre-order: a group is followed by its whole
// subtree. A group of the deepest level covers the record-list positions FirstIndex ..
// LastIndex; a higher group's FirstIndex is the item index of its first child group and its
// LastIndex an item index at or after its last child group.
struct TcxDataGroupInfo {
  Integer RowIndex = 0;  // hidden groups share the row of their collapsed ancestor
  bool Expanded = false;
  Integer Level = 0;
  Integer FirstIndex = 0;
  Integer LastIndex = 0;
  Variant Value;
};

class TcxDataGroups : public TObject {
  RTL_DECLARE_CLASS(TcxDataGroups, TObject)
public:
  TcxDataGroups() = default;

  void Clear();
  Integer Count() const { return static_cast<Integer>(Items.size()); }
  Integer LevelCount() const { return static_cast<Integer>(Fields.size()); }
  Integer DeepestLevel() const { return LevelCount() - 1; }
  // Numbers the rows after an expand or collapse; the row count follows.
  void Renumber();
  void FullExpand();
  Integer RowCount() const { return FRowCount; }
  // The visible group standing on a row, or -1 for a data row (then AOwnerGroup is the
  // deepest group the row belongs to).
  Integer FindGroupByRow(Integer ARowIndex, Integer& AOwnerGroup) const;
  // The deepest group whose records include a record-list position; -1 when none.
  Integer DeepestGroupOfPosition(Integer APosition) const;
  Integer ParentOf(Integer AItemIndex) const;
  // The record-list position of the first record under a group.
  Integer FirstPosition(Integer AItemIndex) const;
  Integer LastPosition(Integer AItemIndex) const;
  // Whether the item is the visible one on its row (not hidden under a collapsed ancestor).
  bool IsVisible(Integer AItemIndex) const;
  // The item indexes of a group's direct children (groups); empty for a deepest group.
  std::vector<Integer> Children(Integer AItemIndex) const;
  // Expands a group and its ancestors; true when anything changed (rows not renumbered).
  bool ExpandPath(Integer AItemIndex);

  std::vector<TcxCustomDataField*> Fields;
  std::vector<TcxDataGroupInfo> Items;

private:
  friend class TcxCustomDataControllerInfo;
  std::vector<Integer> FDeepest;  // item indexes of the deepest-level groups, in order
  Integer FRowCount = 0;
};

// One selected row: a data row (Level = its row level, RecordIndex = its record) or a group
// row (Level = -1, RecordIndex = the group's item index).
struct TcxDataSelectionInfo {
  Integer Level = 0;
  Integer RecordIndex = -1;
  Integer RowIndex = -1;
};

// The selected rows of a multi-selection view, ordered by row.
class TcxDataSelection : public TObject {
  RTL_DECLARE_CLASS(TcxDataSelection, TObject)
public:
  using TConstructorArg = TcxCustomDataController*;
  explicit TcxDataSelection(TcxCustomDataController* ADataController) : FDataController(ADataController) {}

  virtual void ClearAnchor() { FAnchor = -1; }
  virtual void InsertItem(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex);
  virtual void Clear() { FItems.clear(); }
  virtual void DeleteItem(Integer AIndex);
  virtual void SetCount(Integer ACount);

  void Add(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex);
  void ClearSelection();
  void ClearAll();
  void Delete(Integer AIndex);
  // Bisection over the rows; when not found, AIndex is the insertion point.
  virtual bool FindRow(Integer ARowIndex, Integer& AIndex) const;
  bool IsRowSelected(Integer ARowIndex) const;
  Integer FindGroupRow(Integer AGroupIndex) const;
  Integer FindRecord(Integer ARecordIndex) const;
  bool IsRecordSelected(Integer ARecordIndex) const { return FindRecord(ARecordIndex) != -1; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  const TcxDataSelectionInfo& Items(Integer AIndex) const;
  Integer SelectionAnchor() const { return FAnchor; }
  void SetSelectionAnchor(Integer ARowIndex) { FAnchor = ARowIndex; }
  TcxCustomDataController* DataController() const { return FDataController; }
  std::function<void()> OnChanged;

protected:
  friend class TcxCustomDataControllerInfo;
  friend class TcxSelectedKeys;
  void changed() {
    if (OnChanged) OnChanged();
  }
  TcxCustomDataController* FDataController;
  std::vector<TcxDataSelectionInfo> FItems;
  Integer FAnchor = -1;
};

// ---------------------------------------------------------------------------------------
// The row list turns the controller's records into rows: it filters them into the record
// list, sorts that, builds group rows over it, and keeps the focused row and the selection
// across its rebuilds. Every change only sets change bits; the list is rebuilt once, when
// the outermost update bracket closes.
class TcxCustomDataControllerInfo : public TObject {
  RTL_DECLARE_CLASS(TcxCustomDataControllerInfo, TObject)
public:
  // Change bits of the row list.
  static constexpr Word ciRefresh = 0x001;
  static constexpr Word ciGrouping = 0x002;
  static constexpr Word ciSorting = 0x004;
  static constexpr Word ciFocusedInCycle = 0x008;
  static constexpr Word ciLayout = 0x010;
  static constexpr Word ciExpanding = 0x020;
  static constexpr Word ciRefreshFocused = 0x040;
  static constexpr Word ciSelection = 0x080;
  static constexpr Word ciSummary = 0x100;
  static constexpr Word ciFocus = 0x200;

  explicit TcxCustomDataControllerInfo(TcxCustomDataController* ADataController);
  ~TcxCustomDataControllerInfo() override;

  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  Integer LockCount() const { return FLockCount; }
  bool HasChanges() const { return FChanges != 0; }
  void CheckChanges();
  // Change requests.
  void Refresh();
  void RefreshFocused();
  void FocusedRecordChanged(bool AChangePrevFocus);
  void LayoutChanged();
  void ExpandingChanged();
  // The summaries' values (or, with ATextOnly, only their texts) must be brought up to date.
  void SummaryChanged(bool ATextOnly);

  // Items.
  void RemoveField(TcxCustomDataField* AField);
  void UpdateField(TcxCustomDataField* AField);

  // Sorting and grouping lists.
  void ChangeSorting(TcxCustomDataField* AField, TcxDataSortOrder ASortOrder);
  void ChangeSortIndex(TcxCustomDataField* AField, Integer ASortIndex);
  void ClearSorting(bool AKeepGroupedItems);
  void ChangeGroupIndex(TcxCustomDataField* AField, Integer AGroupIndex);
  const std::vector<TcxDataSortInfo>& SortingFields() const { return FSortingFields; }
  const std::vector<TcxDataSortInfo>& GroupingFields() const { return FGroupingFields; }
  const std::vector<TcxDataSortInfo>& CombinedSortingFields() const { return FTotalSortingFields; }
  TcxDataGroups* GroupTree() const { return FGroups.get(); }

  // Rows.
  Integer GetRowCount() const;
  TcxRowInfo GetRowInfo(Integer ARowIndex) const;
  // -1 when the record is filtered out, or hidden under a collapsed group unless made visible.
  Integer GetRowIndexByRecordIndex(Integer ARecordIndex, bool AMakeVisible);
  void ChangeExpanding(Integer ARowIndex, bool AExpanded, bool ARecursive);
  void FullExpand();
  bool IsGrouped() const { return FGroups->Count() > 0; }

  // Record list: the records that pass the filter, in sort order.
  Integer GetRecordListCount() const { return static_cast<Integer>(FRecordList.size()); }
  Integer GetRecordListItem(Integer AIndex) const { return FRecordList[static_cast<size_t>(AIndex)]; }
  Integer IndexOfRecord(Integer ARecordIndex) const;

  // Comparison support for sorting, grouping and locating passes.
  void PrepareComparisonModes();
  void ResetComparisonModes();
  Integer CompareGroupingValues(Integer ARecordIndex1, Integer ARecordIndex2, Integer ALevel);

  // Focus.
  void ChangeFocusedRowIndex(Integer ARowIndex, bool AForce);
  void FocusRow(Integer ARowIndex);
  Integer GetFocusedRowIndex() const { return FCurrent.RowIndex; }
  Integer GetFocusedRecordIndex() const;
  Integer GetPrevFocusedRowIndex() const { return FPrevious.RowIndex; }
  Integer GetPrevFocusedRecordIndex() const { return FPrevious.PriorRecordIndex; }
  bool IsPrevFocusChanged() const { return FPrevious.Changed; }
  // The controller's dispatch takes the current focus as the previous one.
  void SavePrevFocus() { FPrevious.AssignFrom(FCurrent); }
  // A source that moved by itself names the data record it now stands on; the focus goes to
  // that record's row (made visible) when the rows are next brought up to date.
  void FocusRecordOfSource(Integer ARecordIndex);

  // Selection.
  TcxDataSelection* Selection() const { return FSelection.get(); }
  // The selection is of the controller's class, known once the controller is complete.
  void CreateSelection(TClass ASelectionClass);
  void ChangeRowSelection(Integer ARowIndex, bool ASelect);
  void ClearSelection();
  void ClearSelectionAnchor() { FSelection->ClearAnchor(); }
  Integer GetSelectedCount() const { return FSelection->Count(); }
  Integer GetSelectedRowIndex(Integer AIndex) const { return FSelection->Items(AIndex).RowIndex; }
  bool IsRowSelected(Integer ARowIndex) const;
  void CheckSelection();
  void SelectionChanged();
  // A record was inserted (ADelta 1) or deleted (ADelta -1) at ARecordIndex.
  void RecordIndexesShifted(Integer ARecordIndex, Integer ADelta);
  // Remembers the groups now, for work that replaces the records before the next rebuild:
  // with bit 0 the expanded groups, with bit 1 the selected group rows. The next rebuild
  // puts them back on the groups with the same grouping values.
  void SaveStates(Byte AStates);

private:
  struct FocusingInfo {
    Integer RowIndex = -1;
    Integer RecordIndex = -1;
    Integer Level = -1;
    Integer PriorRecordIndex = -1;
    bool Changed = false;
    void AssignFrom(const FocusingInfo& A) {
      RowIndex = A.RowIndex;
      RecordIndex = A.RecordIndex;
      Level = A.Level;
      PriorRecordIndex = A.PriorRecordIndex;
      Changed = false;
    }
    void Clear() { RowIndex = RecordIndex = Level = -1; }
  };
  // What a rebuild keeps of the expansion and the selection, by grouping values and
  // records rather than by rows, which the rebuild renumbers.
  struct RememberedGroup {
    std::vector<Variant> Path;  // grouping values from level 0 down to the group's level
    bool Expanded = false;
    bool Selected = false;
  };
  struct Memory {
    bool Active = false;
    bool Held = false;  // the groups were remembered before the records were replaced
    bool Selection = false;
    std::vector<TcxCustomDataField*> Fields;
    std::vector<RememberedGroup> Groups;
    std::vector<TcxDataSelectionInfo> DataRows;
    Integer AnchorRecord = -1;
  };

  void Update();
  // Hands the collected change bits to the controller and clears them.
  void reportChanges();
  void filterRecords();
  void sortRecords();
  void buildGroups();
  Integer compareRecords(Integer R1, Integer R2);
  bool sortByRanks();
  // Sorts the list by the ranks alone when every sorting field has them: the records in
  // index order, then one stable counting pass per field from the last to the first. False
  // (the list untouched) when a field has no ranks, or ranks too spread for the list's size.
  bool countRanked();
  Integer compareRanked(Integer R1, Integer R2);
  bool groupingValuesDiffer(Integer ARecordIndex1, Integer ARecordIndex2, Integer ALevel);
  void deriveGroupingOrders();
  void updatePositions();
  void sortingListChanged() { FChanges |= ciSorting; }
  void groupingListChanged() { FChanges |= ciGrouping | ciSorting | ciSummary; }
  bool focusEqual() const;
  void resyncFocus();
  Integer rowOfFocusedRecord();
  Integer rowOfFocusedRecordAfterCollapse() const;
  Integer dataRowOfPosition(Integer AGroup, Integer APosition) const;
  std::vector<Variant> groupPath(Integer AItemIndex);
  void remember(Word AWork);
  void rememberGroups(bool AExpanded, bool ASelected);
  void restore();
  void recomputeSelectionRows();

  TcxCustomDataController* FDataController;
  std::vector<Integer> FRecordList;
  std::vector<Integer> FPositions;  // record index -> position in FRecordList, -1 when absent
  std::vector<TcxDataSortInfo> FSortingFields;
  std::vector<TcxDataSortInfo> FGroupingFields;
  std::vector<TcxDataSortInfo> FTotalSortingFields;
  // Per entry of FTotalSortingFields, the ranks of its values by record index while a
  // rebuild sorts and groups (RankComparedValues); empty for an entry compared pair by pair.
  std::vector<std::vector<Integer>> FRanks;
  // The rank tables of the rebuilds before, kept empty with their room for the next: a table
  // by record index of a million records is megabytes, which the system would otherwise hand
  // out anew, page by page, to every sort. Given back when the records are gone.
  std::vector<std::vector<Integer>> FSpareRanks;
  std::unique_ptr<TcxDataGroups, TObjectDeleter> FGroups;
  std::unique_ptr<TcxDataSelection, TObjectDeleter> FSelection;
  Memory FMemory;
  Integer FLockCount = 0;
  Word FChanges = 0;
  FocusingInfo FCurrent;
  FocusingInfo FPrevious;
  bool FFocusing = false;
  bool FExpanding = false;
};
