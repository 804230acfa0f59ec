#pragma once
// Selection and filtering of the data-set data controller: the selection held as the data
// set's bookmarks in grid mode, the filter that may pass its expression text to the data set,
// the null tests written for query data sets, and the adapters through which a data-set class
// chooses a condition's operator and how a detail data set is put on a master's records.

#include <memory>
#include <string>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataControllerInfo.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxDBDataUtils.h"
#include "cx/data/cxFilter.h"
#include "platform/data/DB.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// The selection of a data-set controller. In grid mode the rows come and go with the window,
// so the selected records are held as the data set's bookmarks, kept in the data set's order
// and parallel to the base list (whose entries then only count them).
class TcxDBDataSelection : public TcxDataSelection {
  RTL_DECLARE_CLASS(TcxDBDataSelection, TcxDataSelection)
public:
  explicit TcxDBDataSelection(TcxCustomDataController* ADataController);

  void ClearAnchor() override;
  void InsertItem(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) override;
  void Clear() override;
  void DeleteItem(Integer AIndex) override;
  bool FindRow(Integer ARowIndex, Integer& AIndex) const override;

  // The bookmark of a window row; empty outside grid mode or outside the window.
  TBookmarkStr GetRowBookmark(Integer ARowIndex) const;
  Integer CompareBookmarks(const TBookmarkStr& ABookmark1, const TBookmarkStr& ABookmark2) const;
  // Bisection over the bookmarks; when not found, AIndex is the insertion point.
  bool FindBookmark(const TBookmarkStr& ABookmark, Integer& AIndex) const;
  // Every record of the data set, walked with the controls frozen.
  void SelectAll();
  // The records from the anchor to ABookmark; AKeep merges them into the selection.
  void SelectRange(const TBookmarkStr& ABookmark, bool AKeep);
  // Drops bookmarks whose records are gone; whether any was dropped.
  bool RemoveInvalidBookmarks();
  // The base list counts as many entries as there are bookmarks.
  void SyncCount();

  TStringList* Bookmarks() const { return FBookmarks.get(); }
  const TBookmarkStr& AnchorBookmark() const { return FAnchorBookmark; }
  void SetAnchorBookmark(const TBookmarkStr& AValue) { FAnchorBookmark = AValue; }

private:
  TcxDBDataProvider* provider() const;
  bool gridMode() const;
  // Records from AStart to AEnd (inclusive, or to the end) into the bookmarks.
  void fillRange(const TBookmarkStr& AStart, const TBookmarkStr& AEnd, bool AKeep);
  bool quickAdjust(const TBookmarkStr& AStart, const TBookmarkStr& AEnd, bool ADownwards);

  std::unique_ptr<TStringList, TObjectDeleter> FBookmarks;
  TBookmarkStr FAnchorBookmark;
  bool FInSelectAll = false;
};

// ---------------------------------------------------------------------------------------
// The filter of a data-set controller. By default the controller filters its own records;
// with AutoDataSetFilter the filter's expression text goes into the data set (its Filter,
// FilterOptions and Filtered), and with OnBeforeChange the application applies it.

using TcxDBDataFilterBeforeChangeEvent =
    TEvent<void(TcxDBDataFilterCriteria* Sender, TDataSet* ADataSet, const std::string& AFilterText)>;
using TcxDBDataFilterFormatFilterTextValueEvent = TEvent<void(
    TcxDBDataFilterCriteria* Sender, TcxFilterCriteriaItem* AItem, const Variant& AValue, std::string& ADisplayValue)>;

// A condition whose operator class the data set may adjust (see cxFilterOperatorAdapters).
class TcxDBDataFilterCriteriaItem : public TcxDataFilterCriteriaItem {
  RTL_DECLARE_CLASS(TcxDBDataFilterCriteriaItem, TcxDataFilterCriteriaItem)
public:
  using TcxDataFilterCriteriaItem::TcxDataFilterCriteriaItem;
  TClass GetOperatorClass() override;
};

class TcxDBDataFilterCriteria : public TcxDataFilterCriteria {
  RTL_DECLARE_CLASS(TcxDBDataFilterCriteria, TcxDataFilterCriteria)
public:
  explicit TcxDBDataFilterCriteria(TcxCustomDataController* ADataController);
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  void FormatFilterTextValue(TcxFilterCriteriaItem* AItem, const Variant& AValue, std::string& AText) override;
  // The controller filters its own records only while neither the data set nor the
  // application does.
  bool IsFiltering() override;
  // AutoDataSetFilter applies (not while the provider refreshes records one by one).
  bool IsAutoDataSetFilter();

  bool AutoDataSetFilter() const { return FAutoDataSetFilter; }
  void SetAutoDataSetFilter(bool AValue);
  // False: a field's Origin, when it has one, names it in expression texts.
  bool IgnoreOrigin() const { return FIgnoreOrigin; }
  void SetIgnoreOrigin(bool AValue);
  const TcxDBDataFilterBeforeChangeEvent& OnBeforeChange() const { return FOnBeforeChange; }
  void SetOnBeforeChange(const TcxDBDataFilterBeforeChangeEvent& AValue) { FOnBeforeChange = AValue; }
  const TcxDBDataFilterFormatFilterTextValueEvent& OnFormatFilterTextValue() const { return FOnFormatFilterTextValue; }
  void SetOnFormatFilterTextValue(const TcxDBDataFilterFormatFilterTextValueEvent& AValue) {
    FOnFormatFilterTextValue = AValue;
  }

protected:
  TClass GetItemClass() override;
  void DoChanged() override;
  void CopyEventHandlers(TcxFilterCriteria* Source) override;

private:
  void applyToDataSet(TDataSet* ADataSet);

  bool FAutoDataSetFilter = false;
  bool FIgnoreOrigin = true;
  bool FPushed = false;  // the data set's filter settings are ours
  TcxDBDataFilterBeforeChangeEvent FOnBeforeChange;
  TcxDBDataFilterFormatFilterTextValueEvent FOnFormatFilterTextValue;
};

// The null tests written for query data sets: "IS NULL" and "IS NOT NULL".
class TcxFilterSQLNullOperator : public TcxFilterNullOperator {
  RTL_DECLARE_CLASS(TcxFilterSQLNullOperator, TcxFilterNullOperator)
public:
  using TcxFilterNullOperator::TcxFilterNullOperator;
  std::string GetSymbol() override { return "IS"; }
};

class TcxFilterSQLNotNullOperator : public TcxFilterNotNullOperator {
  RTL_DECLARE_CLASS(TcxFilterSQLNotNullOperator, TcxFilterNotNullOperator)
public:
  using TcxFilterNotNullOperator::TcxFilterNotNullOperator;
  std::string GetSymbol() override { return "IS NOT"; }
};

// Lets a data-set class choose the operator class of a condition.
class TcxDBFilterOperatorAdapter : public TcxDBAdapterItem {
  RTL_DECLARE_CLASS(TcxDBFilterOperatorAdapter, TcxDBAdapterItem)
public:
  using TcxDBAdapterItem::TcxDBAdapterItem;
  // Null tests on a data set whose class name holds "query" (in any case) become the SQL
  // ones; anything else stays.
  virtual TClass PrepareOperatorClass(TcxFilterCriteriaItem* AItem, TDataSet* ADataSet, TClass AOperatorClass);
};

// The filter-operator adapters, one for TDataSet to begin with; the most specific registered
// data-set class wins.
TcxDBAdapterList* cxFilterOperatorAdapters();

// How a detail data set is put on one master's detail records: through the parameter list
// the data set's class publishes ("Params", or "Parameters" for the ADO data sets: a query
// re-opened with the master's key), else by locating the first record with the master's key.
class TcxDBProviderDetailFilterAdapter : public TcxDBAdapterItem {
  RTL_DECLARE_CLASS(TcxDBProviderDetailFilterAdapter, TcxDBAdapterItem)
public:
  using TcxDBAdapterItem::TcxDBAdapterItem;
  virtual bool IsCurrentQuery(TDataSet* ADataSet, const std::string& AParamNames, const Variant& AParamValues);
  virtual void ReopenSQL(TDataSet* ADataSet, const std::string& AParamNames, bool& AReopened,
                         const Variant& AParamValues);
  virtual void DetailFirst(TDataSet* ADataSet, const std::string& AParamNames, const Variant& AParamValues,
                           bool ASQLMode, bool& AReopened);
};

// The detail adapters by data-set class (TDataSet: TcxDBProviderDetailFilterAdapter).
TcxDBAdapterList* cxDetailFilterControllers();
