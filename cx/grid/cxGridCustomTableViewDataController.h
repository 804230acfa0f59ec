#pragma once
// cxGridCustomTableViewDataController: what ties a record view to its data: the links a
// grid data controller offers its view, the answers a view gives its data controller, the
// data controller of an unbound view, the editors' defaults of an item and the item's data
// binding (cxGridCustomTableViewData.cpp).
#include <memory>
#include <string>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxFilter.h"
#include "cx/editors/Forward.h"
#include "cx/editors/cxEditDefaultValues.h"
#include "cx/grid/Forward.h"

// ---------------------------------------------------------------------------------------
// The grid data controller and the item data binding.

// What a record view and its controller ask of their data controller beyond the data
// controller's own interface. A data controller that does not offer it gives the defaults
// of TcxGridDataController.
struct IcxGridDataControllerLink {
  virtual void SyncGridModeBufferCount() = 0;
  virtual bool ScrollRecordsHook(bool AForward) = 0;
  virtual bool ScrollPageHook(bool AForward) = 0;
  virtual TClass GetItemDataBindingClass() = 0;
  virtual TClass GetDefaultValuesProviderClass() = 0;
  virtual bool IsBOF() = 0;
  virtual bool IsEOF() = 0;
  virtual bool GetStoredPropertyValue(const std::string& AName, Variant& AValue) = 0;
  virtual Integer GetScrollBarPos() = 0;
  virtual Integer GetScrollBarRecordCount() = 0;
  virtual bool SetStoredPropertyValue(const std::string& AName, const Variant& AValue) = 0;
  virtual bool SetScrollBarPosHook(Integer AValue) = 0;

protected:
  ~IcxGridDataControllerLink() = default;
};

// Who owns a data controller: the view (through which a detail view finds its master view)
// and the components it exposes as links. A data controller that does not offer it has no
// view and no links.
struct IcxGridDataControllerOwner {
  virtual void GetFakeComponentLinks(TList* AList) = 0;
  virtual TcxCustomGridView* GetGridView() = 0;

protected:
  ~IcxGridDataControllerOwner() = default;
};

// Asks the data controller who owns it; null when it does not say.
IcxGridDataControllerOwner* cxGridDataControllerOwner(TcxCustomDataController* ADataController);
// The view that owns the data controller; null for a controller without the owner link.
TcxCustomGridView* cxGridViewOfDataController(TcxCustomDataController* ADataController);

// The questions a record view's data controller passes on to its view; shared by the
// unbound grid data controller and the data-set one.
struct GridViewAnswers {
  static TcxCustomGridTableView* View(TcxCustomDataController* ADataController);
  static TObject* Item(TcxCustomDataController* ADataController, Integer AItemIndex);
  static Integer ItemID(TObject* AItem);
  static bool CanSelectRecord(TcxCustomDataController* ADataController, Integer ARecordIndex);
  static void ValueTypeClassChanged(TcxCustomDataController* ADataController, Integer AItemIndex);
  static std::string ItemDisplayName(TcxCustomDataController* ADataController, Integer AItemIndex);
  static bool ItemSortByDisplayText(TcxCustomDataController* ADataController, Integer AItemIndex);
  static TcxDataEditValueSource EditValueSource(TcxCustomDataController* ADataController, Integer AItemIndex);
  // True when the item's properties turned the record's value into the text.
  static bool DisplayText(TcxCustomDataController* ADataController, Integer ARecordIndex, Integer AItemIndex,
                          std::string& S);
  // Whether DisplayText answers for the item (its text is then made from the value alone).
  static bool DisplayTextFollowsValue(TcxCustomDataController* ADataController, Integer AItemIndex);
  // No record before (after) the focused row.
  static bool IsBOF(TcxCustomDataController* ADataController);
  static bool IsEOF(TcxCustomDataController* ADataController);
  // The in-place editor's pending value goes into the record being edited.
  static void UpdateEditorValue(TcxCustomDataController* ADataController);
  // Makes the item the editing one; whether it became so.
  static bool FocusItemControl(TcxCustomDataController* ADataController, Integer AItemIndex);
  // The view's summary classes; AFallback when there is no view or it names none.
  static TClass SummaryItemClass(TcxCustomDataController* ADataController, TClass AFallback);
  static TClass SummaryGroupItemLinkClass(TcxCustomDataController* ADataController, TClass AFallback);
};

// The data controller of a record view that is not bound to a data set: its items are the
// view's items and its questions are answered by the view.
class TcxGridDataController : public TcxDataController,
                              public IcxGridDataControllerLink,
                              public IcxGridDataControllerOwner {
  RTL_DECLARE_CLASS(TcxGridDataController, TcxDataController)
public:
  explicit TcxGridDataController(TComponent* AOwner) : TcxDataController(AOwner) {}
  TcxCustomGridTableView* GridView() const;

  // --- Grid link.
  void SyncGridModeBufferCount() override {}
  bool ScrollRecordsHook(bool) override { return false; }
  bool ScrollPageHook(bool) override { return false; }
  TClass GetItemDataBindingClass() override;
  TClass GetDefaultValuesProviderClass() override;
  bool IsBOF() override;
  bool IsEOF() override;
  bool GetStoredPropertyValue(const std::string&, Variant&) override { return false; }
  Integer GetScrollBarPos() override { return -1; }
  Integer GetScrollBarRecordCount() override { return -1; }
  bool SetStoredPropertyValue(const std::string&, const Variant&) override { return false; }
  bool SetScrollBarPosHook(Integer) override { return false; }

  // --- Owner.
  void GetFakeComponentLinks(TList*) override {}
  TcxCustomGridView* GetGridView() override;

  // --- The view's answers.
  TObject* GetItem(Integer AItemIndex) override;
  Integer GetItemID(TObject* AItem) override;
  bool CanSelectRecord(Integer ARecordIndex) override;
  void DoValueTypeClassChanged(Integer AItemIndex) override;
  void GetItemDisplayName(Integer AItemIndex, std::string& S) override;
  bool GetItemSortByDisplayText(Integer AItemIndex, bool ASortByDisplayText) override;
  TcxDataEditValueSource CanInitEditingItem(Integer AItemIndex) override;
  void GetDisplayText(Integer ARecordIndex, Integer AItemIndex, std::string& S) override;
  bool FilterDisplayTextFollowsValue(Integer AItemIndex) override;
  TClass GetSummaryItemClass() override;
  TClass GetSummaryGroupItemLinkClass() override;
  void UpdateEditorValue() override;
  bool FocusItemControl(Integer AItemIndex) override;

  // --- Detail clones: the relation's level makes the clone view of a master record.
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, Integer ARecordIndex) override;
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject) override;
  Integer GetDefaultActiveRelationIndex() override;
};

// What both grid data controllers answer for detail clones.
TObject* cxGridCreateDetailLinkObject(TcxCustomDataController* AMaster, TcxCustomDataRelation* ARelation,
                                      Integer ARecordIndex);
TcxCustomDataController* cxGridDetailDataControllerByLinkObject(TObject* ALinkObject);
Integer cxGridDefaultActiveRelationIndex(TcxCustomDataController* AMaster);

// Asks the data controller for its grid link; null when it offers none.
IcxGridDataControllerLink* cxGridDataControllerLink(TcxCustomDataController* ADataController);

// The editors' defaults of a grid item: a display format is defined when the data
// controller reports one for the item's field or the item has OnGetDisplayText.
class TcxGridDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  RTL_DECLARE_CLASS(TcxGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
  using TConstructorArg = TPersistent*;
  explicit TcxGridDefaultValuesProvider(TPersistent* AOwner) : TcxCustomEditDefaultValuesProvider(AOwner) {}
  bool HasDisplayFormat(bool AIsCurrencyValueAccepted) override;
  TcxGridItemDataBinding* DataBinding() const;
};

// Connects one view item to its data controller item.
class TcxGridItemDataBinding : public TPersistent {
  RTL_DECLARE_CLASS(TcxGridItemDataBinding, TPersistent)
public:
  using TConstructorArg = TcxCustomGridTableItem*;
  explicit TcxGridItemDataBinding(TcxCustomGridTableItem* AItem);
  void AfterConstruction() override;
  ~TcxGridItemDataBinding() override;
  void Assign(TPersistent* Source) override;

  virtual void DataChanged() {}
  virtual std::string GetDefaultCaption() { return std::string(); }
  virtual TcxEditRepositoryItem* GetDefaultRepositoryItem();
  virtual Integer GetDefaultWidth() { return 64; }

  TcxCustomGridTableItem* Item() const { return FItem; }
  TcxCustomGridTableView* GridView() const;
  TcxCustomDataController* DataController() const;
  TcxDataFilterCriteria* Filter() const;
  Integer Data() const { return FData; }
  void SetData(Integer Value) { FData = Value; }
  TcxValueTypeClass ValueTypeClass() const;
  void SetValueTypeClass(TcxValueTypeClass Value);
  TcxCustomEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider.get(); }
  IcxEditDefaultValuesProvider* GetDefaultValuesProvider(TcxCustomEditProperties* AProperties) const;

  // A filter condition is linked to the item. False removes them all; True does nothing.
  bool Filtered() const;
  void SetFiltered(bool Value);
  // Adds a condition on the item (under AParent, or the filter's root) and returns it.
  TcxFilterCriteriaItem* AddToFilter(TcxFilterCriteriaItemList* AParent, TcxFilterOperatorKind AOperatorKind,
                                     const Variant& AValue, const std::string& ADisplayText = std::string(),
                                     bool AReplaceExisting = true);
  // Loads AValueList with the item's values (the item may adjust it), then makes AStrings one
  // line per entry: its display text as the item shows it, the entry as the line's object
  // (valid while AValueList lives unchanged).
  void GetFilterStrings(TStrings* AStrings, TcxDataFilterValueList* AValueList);

private:
  TcxCustomGridTableItem* FItem;
  Integer FData = 0;
  std::unique_ptr<TcxCustomEditDefaultValuesProvider, TObjectDeleter> FDefaultValuesProvider;
};
