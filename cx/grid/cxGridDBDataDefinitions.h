#pragma once
// cxGridDBDataDefinitions: the data controller of a record view bound to a data set, the
// editors' default-values provider of its items (defaults taken from the fields), and the
// data binding of its items (an item shows one field of the data set, by name).
#include <string>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDBDataController.h"
#include "cx/data/cxDBDataDefaultValues.h"
#include "cx/grid/cxGridCustomTableViewDataController.h"

RTL_ENUM_INFO(TcxDataControllerOption, dcoAnsiSort, dcoCaseInsensitive, dcoAssignGroupingValues,
              dcoAssignMasterDetailKeys, dcoSaveExpanding, dcoSortByDisplayText, dcoFocusTopRowAfterSorting,
              dcoGroupsAlwaysExpanded)

class TcxGridColumn;

// The data controller of a record view bound to a data set: its items are the view's items,
// bound to fields by name.
class TcxGridDBDataController : public TcxDBDataController,
                                public IcxGridDataControllerLink,
                                public IcxGridDataControllerOwner {
  RTL_DECLARE_CLASS(TcxGridDBDataController, TcxDBDataController)
public:
  explicit TcxGridDBDataController(TComponent* AOwner) : TcxDBDataController(AOwner) {}
  TcxCustomGridTableView* GridView() const;

  // One view item per field of the linked data set, in field order, with the field's name
  // and visibility; nothing without a data set. A column starts wide enough for its caption
  // and no wider than the grid.
  void CreateItemsForAllFields();

  // Grid mode over a data set that numbers its records, with rows of one height: the
  // scroll bar then follows the data set's record number.
  bool IsSequencedGridMode();

  // --- Grid mode: the window holds what the screen can show (100 before the first layout).
  Integer GetDefaultGridModeBufferCount() override;
  void DoSequencedGridModeScroll() override;
  // The view's design-time links follow the data source.
  void DoDataSourceChanged() override;
  // Whether the shared detail data set serves this clone shows on the navigators.
  void DoInsertingChanged() override;

  // --- Grid link.
  void SyncGridModeBufferCount() override { UpdateGridModeBufferCount(); }
  // In sequenced grid mode a scroll step (page) moves the focus one record (page).
  bool ScrollRecordsHook(bool AForward) override;
  bool ScrollPageHook(bool AForward) override;
  TClass GetItemDataBindingClass() override;
  TClass GetDefaultValuesProviderClass() override;
  bool IsBOF() override;
  bool IsEOF() override;
  // "FilterAutoDataSetFilter": the filter's AutoDataSetFilter.
  bool GetStoredPropertyValue(const std::string& AName, Variant& AValue) override;
  // The data set's record number - 1 in sequenced grid mode (kept while a record is being
  // inserted), else -1.
  Integer GetScrollBarPos() override;
  // In sequenced grid mode the data set's records and a page more, else -1.
  Integer GetScrollBarRecordCount() override;
  bool SetStoredPropertyValue(const std::string& AName, const Variant& AValue) override;
  bool SetScrollBarPosHook(Integer AValue) override;

  // --- Owner.
  // The data source's owner, once, when it is not the view's owner (a data module).
  void GetFakeComponentLinks(TList* AList) override;
  TcxCustomGridView* GetGridView() override;

  // --- Detail clones: the relation's level makes the clone view of a master record.
  TObject* CreateDetailLinkObject(TcxCustomDataRelation* ARelation, Integer ARecordIndex) override;
  TcxCustomDataController* GetDetailDataControllerByLinkObject(TObject* ALinkObject) override;
  Integer GetDefaultActiveRelationIndex() override;

  // --- The view's answers.
  TObject* GetItem(Integer AItemIndex) override;
  Integer GetItemID(TObject* AItem) override;
  bool CanSelectRecord(Integer ARecordIndex) override;
  void DoValueTypeClassChanged(Integer AItemIndex) override;
  void GetItemDisplayName(Integer AItemIndex, std::string& S) override;
  bool GetItemSortByDisplayText(Integer AItemIndex, bool ASortByDisplayText) override;
  TcxDataEditValueSource CanInitEditingItem(Integer AItemIndex) override;
  // The view's summary classes; the data-set controller's own when the view names none.
  TClass GetSummaryItemClass() override;
  TClass GetSummaryGroupItemLinkClass() override;
  void GetDisplayText(Integer ARecordIndex, Integer AItemIndex, std::string& S) override;
  bool FilterDisplayTextFollowsValue(Integer AItemIndex) override;
  void UpdateEditorValue() override;
  bool FocusItemControl(Integer AItemIndex) override;

  TcxDataControllerOptions Options() const { return inherited::Options(); }
  void SetOptions(TcxDataControllerOptions Value) { inherited::SetOptions(Value); }

private:
  void fitNewColumn(TcxGridColumn* AColumn);
  Integer FLastScrollBarPos = -1;
};

// The editors' defaults of a data-set column come from its field; a display format is
// defined when the data controller reports one for the field or the column has
// OnGetDisplayText.
class TcxGridDBDefaultValuesProvider : public TcxCustomDBEditDefaultValuesProvider {
  RTL_DECLARE_CLASS(TcxGridDBDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
public:
  using TConstructorArg = TPersistent*;
  explicit TcxGridDBDefaultValuesProvider(TPersistent* AOwner) : TcxCustomDBEditDefaultValuesProvider(AOwner) {}
  bool HasDisplayFormat(bool AIsCurrencyValueAccepted) override;
};

// The binding of an item to a field of the view's data set.
class TcxGridItemDBDataBinding : public TcxGridItemDataBinding {
  RTL_DECLARE_CLASS(TcxGridItemDBDataBinding, TcxGridItemDataBinding)
public:
  using TcxGridItemDataBinding::TcxGridItemDataBinding;
  void Assign(TPersistent* Source) override;

  TcxGridDBDataController* DataController() const;
  std::string FieldName() const;
  void SetFieldName(const std::string& Value);
  // The bound field; null while the data set has no field of that name.
  TField* Field() const;

  // Points the editors' default-values provider at the bound field.
  void DataChanged() override;

  // The editor the field asks for (the default mask editor when no field is bound).
  TcxEditRepositoryItem* GetDefaultRepositoryItem() override;
  // The field's display name (the field name when no field is found).
  std::string GetDefaultCaption() override;
  // The width of "0" in the item's content font times the field's display width, plus 4,
  // raised to the item's minimum width; the base width without a field.
  Integer GetDefaultWidth() override;
};

namespace cxGridDBDataDefinitionsUnit {
void Initialize();
void Finalize();
}  // namespace cxGridDBDataDefinitionsUnit
