#pragma once
// The data controller's grouping facade and its filter: the conditions on the controller's
// items that the row list evaluates on each record, and the value list of one column.

#include <string>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxFilter.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// The controller's grouping facade, published to views as its Groups.
class TcxDataControllerGroups : public TObject {
  RTL_DECLARE_CLASS(TcxDataControllerGroups, TObject)
public:
  using TConstructorArg = TcxCustomDataController*;
  explicit TcxDataControllerGroups(TcxCustomDataController* ADataController) : FDataController(ADataController) {}

  void ChangeExpanding(Integer ARowIndex, bool AExpanded, bool ARecursive);
  void FullExpand();
  void ChangeGroupIndex(Integer AItemIndex, Integer AGroupIndex);
  Integer GetGroupingItemCount();
  Integer GetGroupingItemIndex(Integer ALevel);
  Integer GetItemGroupIndex(Integer AItemIndex);
  Integer GetChildCount(Integer ADataGroupIndex);
  Integer GetChildDataGroupIndex(Integer ADataGroupIndex, Integer AChildIndex);
  Integer GetChildRecordIndex(Integer ADataGroupIndex, Integer AChildIndex);
  Integer GetDataGroupIndexByRowIndex(Integer ARowIndex);
  Integer GetLevelByDataGroupIndex(Integer ADataGroupIndex);
  void LoadRecordIndexes(std::vector<Integer>& AList, Integer ADataGroupIndex);
  void LoadRecordIndexesByRowIndex(std::vector<Integer>& AList, Integer ARowIndex);

private:
  TcxDataGroups* groups() const;
  TcxCustomDataController* FDataController;
};

// The controller's filter, in the form the row list needs: conditions on the controller's
// items, evaluated on each record while the filter is active. Conditions are linked to view
// items (a data field given instead stands for its item); streams carry the items' IDs.
class TcxDataFilterCriteriaItem : public TcxFilterCriteriaItem {
  RTL_DECLARE_CLASS(TcxDataFilterCriteriaItem, TcxFilterCriteriaItem)
public:
  using TcxFilterCriteriaItem::TcxFilterCriteriaItem;
  // Null without a field.
  Variant GetDataValue(Integer ARecordIndex) override;
  // Empty without a field; else the item's display name and its name in filter texts.
  std::string GetFieldCaption() override;
  std::string GetFieldName() override;
  // The controller's field of the linked item; null when the item is not the controller's.
  TcxCustomDataField* Field();
  TcxCustomDataController* DataController();
};

using TcxDataFilterGetValueListEvent =
    TEvent<void(TcxFilterCriteria* Sender, Integer AItemIndex, TcxDataFilterValueList* AValueList)>;

class TcxDataFilterCriteria : public TcxFilterCriteria {
  RTL_DECLARE_CLASS(TcxDataFilterCriteria, TcxFilterCriteria)
public:
  using TConstructorArg = TcxCustomDataController*;
  explicit TcxDataFilterCriteria(TcxCustomDataController* ADataController);
  // Deactivates without rebuilding the controller's rows.
  void BeforeDestruction() override;
  void Assign(TPersistent* Source) override;

  TcxCustomDataController* DataController() const { return FDataController; }
  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  // Whether the controller's rows are filtered by these criteria: active, not empty and not in
  // grid mode (where the data set filters itself).
  virtual bool IsFiltering();
  bool DoFilterRecord(Integer ARecordIndex) { return EvaluateRecord(ARecordIndex); }
  // A new value list for these criteria; the caller owns it.
  virtual TcxDataFilterValueList* CreateValueList();

  // A data field of the controller stands for its item.
  TcxFilterCriteriaItem* AddItem(TcxFilterCriteriaItemList* AParent, TObject* AItemLink,
                                 TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                 const std::string& ADisplayValue) override;
  TcxFilterCriteriaItem* FindItemByItemLink(TObject* AItemLink) override;
  Integer GetIDByItemLink(TObject* AItemLink) override;
  TObject* GetItemLinkByID(Integer AID) override;
  TClass GetValueListClass() override;

  // The tree as the binary property "Criteria" (kept when it says anything).
  void DefineProperties(TFiler* Filer) override;
  bool HasStoredCriteria();

  const TcxDataFilterGetValueListEvent& OnGetValueList() const { return FOnGetValueList; }
  void SetOnGetValueList(const TcxDataFilterGetValueListEvent& AValue) { FOnGetValueList = AValue; }

protected:
  TClass GetItemClass() override;
  void DoChanged() override;
  void CopyEventHandlers(TcxFilterCriteria* Source) override;
  bool Destroying() const { return FDestroying; }
  // Active without a change notification.
  void SetActiveSilently(bool AValue) { FActive = AValue; }

private:
  // The item a link stands for: a data field's item, else the link itself.
  TObject* itemOf(TObject* AItemLink);

  TcxCustomDataController* FDataController;
  bool FActive = false;
  bool FDestroying = false;
  TcxDataFilterGetValueListEvent FOnGetValueList;
};

// The value list of one column of a controller.
class TcxDataFilterValueList : public TcxFilterValueList {
  RTL_DECLARE_CLASS(TcxDataFilterValueList, TcxFilterValueList)
public:
  using TcxFilterValueList::TcxFilterValueList;
  TcxDataFilterCriteria* DataCriteria() const { return static_cast<TcxDataFilterCriteria*>(Criteria()); }
  // "(All)", "(Custom...)", then the distinct values of every record (whatever the filter
  // hides) with "(Blanks)" and "(NonBlanks)" when a value is null; then OnGetValueList.
  virtual void Load(Integer AItemIndex);
};
