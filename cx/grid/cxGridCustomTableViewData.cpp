// cxGridCustomTableViewData: data controller, item data binding, items, records and view data of record views.
#include "cx/grid/cxGridCustomTableViewData.h"

#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataDetails.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxFilter.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "cx/grid/cxGridCustomTableViewChanges.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewDataController.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/grid/cxGridLevel.h"
#include "cx/editors/support/cxEditRepositoryItems.h"

#include "cx/grid/cxGridCustomTableViewInternal.h"

using namespace grid_custom_table_view_internal;

// Joins a record view to its data controller in both directions: the controller's questions about
// items are answered from the view, while items and records read and write sorting, grouping,
// values and selection through the controller, addressed by item index or row index. An item gets
// its data binding when it enters a view and loses it on leaving, and its editor properties are
// resolved again at both moments. The view data keeps one slot per row and makes a record object
// when a row is first asked for. Refresh throws these objects away, so a record pointer must not
// be kept across it. Record layouts refer to records, which is why they are cleared before records
// are destroyed.
RTL_IMPLEMENT_CLASS(TcxGridDefaultValuesProvider)
RTL_IMPLEMENT_CLASS(TcxGridItemDataBinding)
RTL_IMPLEMENT_CLASS(TcxCustomGridTableItemOptions)
RTL_IMPLEMENT_CLASS(TcxCustomGridRecord)
RTL_IMPLEMENT_CLASS(TcxCustomGridTableViewData)

// =======================================================================================
// The grid data controller.

namespace {

// The link defaults for controllers that offer no link.
class DefaultGridLink : public IcxGridDataControllerLink {
public:
  void SyncGridModeBufferCount() override {}
  bool ScrollRecordsHook(bool) override { return false; }
  bool ScrollPageHook(bool) override { return false; }
  TClass GetItemDataBindingClass() override { return nullptr; }
  // TcxGridItemDataBinding::AfterConstruction asks this when its data controller offers no link,
  // so a binding there still gets the standard provider.
  TClass GetDefaultValuesProviderClass() override { return TcxGridDefaultValuesProvider::StaticClass(); }
  bool IsBOF() override { return false; }
  bool IsEOF() override { return false; }
  bool GetStoredPropertyValue(const std::string&, Variant&) override { return false; }
  Integer GetScrollBarPos() override { return -1; }
  Integer GetScrollBarRecordCount() override { return -1; }
  bool SetStoredPropertyValue(const std::string&, const Variant&) override { return false; }
  bool SetScrollBarPosHook(Integer) override { return false; }
};

}  // namespace

// Null when the controller does not implement the owner interface, as well as when its owner has
// no view to give; callers have to test the result.
TcxCustomGridView* cxGridViewOfDataController(TcxCustomDataController* ADataController) {
  IcxGridDataControllerOwner* owner = cxGridDataControllerOwner(ADataController);
  return owner ? owner->GetGridView() : nullptr;
}

// A run-time cast, so a null controller gives null just as one without the interface does.
IcxGridDataControllerOwner* cxGridDataControllerOwner(TcxCustomDataController* ADataController) {
  return dynamic_cast<IcxGridDataControllerOwner*>(ADataController);
}

IcxGridDataControllerLink* cxGridDataControllerLink(TcxCustomDataController* ADataController) {
  return dynamic_cast<IcxGridDataControllerLink*>(ADataController);
}

// The controller itself must not be null. The result may be: an owner that is not a grid view
// comes out of the cast as null, and the methods below that can do without a view test for it.
TcxCustomGridTableView* GridViewAnswers::View(TcxCustomDataController* ADataController) {
  return tableView(dynamic_cast<TcxCustomGridView*>(ADataController->Owner()));
}

// SetEditing is a request that can be refused, so the answer is read back from the item: true
// means that its editor is really the open one. An index outside the view's items gives false.
bool GridViewAnswers::FocusItemControl(TcxCustomDataController* ADataController, Integer AItemIndex) {
  TcxCustomGridTableView* view = View(ADataController);
  if (!view || AItemIndex < 0 || AItemIndex >= view->ItemCount()) return false;
  TcxCustomGridTableItem* item = view->Items(AItemIndex);
  item->SetEditing(true);
  return item->Editing();
}

// Precondition: the controller belongs to a table view and the index is one of its items; neither
// is tested here.
TObject* GridViewAnswers::Item(TcxCustomDataController* ADataController, Integer AItemIndex) {
  return View(ADataController)->Items(AItemIndex);
}

// An object that is not a grid item, null included, has the ID -1.
Integer GridViewAnswers::ItemID(TObject* AItem) {
  auto* item = dynamic_cast<TcxCustomGridTableItem*>(AItem);
  return item ? item->ID() : -1;
}

// Without a view nothing restricts the selection, so the answer is true.
bool GridViewAnswers::CanSelectRecord(TcxCustomDataController* ADataController, Integer ARecordIndex) {
  TcxCustomGridTableView* view = View(ADataController);
  return !view || view->DoCanSelectRecord(ARecordIndex);
}

void GridViewAnswers::ValueTypeClassChanged(TcxCustomDataController* ADataController, Integer AItemIndex) {
  if (TcxCustomGridTableView* view = View(ADataController)) view->DoItemValueTypeClassChanged(AItemIndex);
}

std::string GridViewAnswers::ItemDisplayName(TcxCustomDataController* ADataController, Integer AItemIndex) {
  return View(ADataController)->Items(AItemIndex)->Caption();
}

// Sorting by value would not match what the user reads when the editor asks for text sorting or
// when a handler makes the item's text, so either one switches the item to its display text.
bool GridViewAnswers::ItemSortByDisplayText(TcxCustomDataController* ADataController, Integer AItemIndex) {
  TcxCustomGridTableItem* item = View(ADataController)->Items(AItemIndex);
  TcxCustomEditProperties* properties = item->GetProperties();
  return (properties && (properties->GetCapabilities() & esoSortingByDisplayText) != 0) ||
         static_cast<bool>(item->OnGetDisplayText());
}

// The kind reported by the properties is cast straight to the data controller's enumeration, so
// the numeric values of the two have to stay in step. Text is the answer whenever there is no
// view, no such item or no properties.
TcxDataEditValueSource GridViewAnswers::EditValueSource(TcxCustomDataController* ADataController, Integer AItemIndex) {
  TcxCustomGridTableView* view = View(ADataController);
  if (!view || AItemIndex < 0 || AItemIndex >= view->ItemCount()) return TcxDataEditValueSource::Text;
  TcxCustomEditProperties* properties = view->Items(AItemIndex)->GetProperties();
  if (!properties) return TcxDataEditValueSource::Text;
  return static_cast<TcxDataEditValueSource>(properties->GetEditValueKind(true));
}

// True when the properties make the display text from the value itself. DisplayText relies on the
// view, range and properties tests made here and does not repeat them.
bool GridViewAnswers::DisplayTextFollowsValue(TcxCustomDataController* ADataController, Integer AItemIndex) {
  TcxCustomGridTableView* view = View(ADataController);
  if (!view || AItemIndex < 0 || AItemIndex >= view->ItemCount()) return false;
  TcxCustomEditProperties* properties = view->Items(AItemIndex)->GetProperties();
  return properties && properties->GetEditValueKind(false) == evsValue;
}

// False leaves S untouched and tells the caller to get the text another way, as
// TcxGridDataController::GetDisplayText does with its inherited method. On true, S is the value
// formatted by the item's properties, without the item's OnGetDisplayText handler, which is not
// called here.
bool GridViewAnswers::DisplayText(TcxCustomDataController* ADataController, Integer ARecordIndex, Integer AItemIndex,
                                  std::string& S) {
  if (!DisplayTextFollowsValue(ADataController, AItemIndex)) return false;
  TcxCustomEditProperties* properties = View(ADataController)->Items(AItemIndex)->GetProperties();
  Variant value;
  ADataController->GetValue(ARecordIndex, AItemIndex, value);
  properties->GetDisplayText(value, S);
  return true;
}

// No focused row (-1) counts as the beginning too, so with nothing focused both IsBOF and IsEOF
// are true.
bool GridViewAnswers::IsBOF(TcxCustomDataController* ADataController) {
  return ADataController->GetFocusedRowIndex() <= 0;
}

// With 5 rows the end is reached at row 4, since 4 >= 5 - 1. A single row is both beginning and
// end.
bool GridViewAnswers::IsEOF(TcxCustomDataController* ADataController) {
  Integer row = ADataController->GetFocusedRowIndex();
  return row < 0 || row >= ADataController->GetRowCount() - 1;
}

void GridViewAnswers::UpdateEditorValue(TcxCustomDataController* ADataController) {
  TcxCustomGridTableView* view = View(ADataController);
  if (view && view->Controller() && view->Controller()->EditingController())
    view->Controller()->EditingController()->UpdateValue();
}

// The view may name its own class; a missing view or a null answer gives the fallback, which
// callers take from their inherited method.
TClass GridViewAnswers::SummaryItemClass(TcxCustomDataController* ADataController, TClass AFallback) {
  TcxCustomGridTableView* view = View(ADataController);
  TClass result = view ? view->GetSummaryItemClass() : nullptr;
  return result ? result : AFallback;
}

TClass GridViewAnswers::SummaryGroupItemLinkClass(TcxCustomDataController* ADataController, TClass AFallback) {
  TcxCustomGridTableView* view = View(ADataController);
  TClass result = view ? view->GetSummaryGroupItemLinkClass() : nullptr;
  return result ? result : AFallback;
}

RTL_BEGIN_CLASS(TcxGridDataController)
  b.Property("Summary", &TcxGridDataController::Summary, &TcxGridDataController::SetSummary);
RTL_END_CLASS

void TcxGridDataController::UpdateEditorValue() { GridViewAnswers::UpdateEditorValue(this); }

// The inherited method goes first, and the view's editor is opened only when that one reports
// false.
bool TcxGridDataController::FocusItemControl(Integer AItemIndex) {
  return inherited::FocusItemControl(AItemIndex) || GridViewAnswers::FocusItemControl(this, AItemIndex);
}

TcxCustomGridView* TcxGridDataController::GetGridView() { return GridView(); }

TObject* TcxGridDataController::CreateDetailLinkObject(TcxCustomDataRelation* ARelation, Integer ARecordIndex) {
  return cxGridCreateDetailLinkObject(this, ARelation, ARecordIndex);
}
TcxCustomDataController* TcxGridDataController::GetDetailDataControllerByLinkObject(TObject* ALinkObject) {
  return cxGridDetailDataControllerByLinkObject(ALinkObject);
}
Integer TcxGridDataController::GetDefaultActiveRelationIndex() { return cxGridDefaultActiveRelationIndex(this); }

// The detail link object of a grid is the detail view itself, made by the level that stands as the
// relation's item. A relation whose item is not a level gets no link object.
TObject* cxGridCreateDetailLinkObject(TcxCustomDataController*, TcxCustomDataRelation* ARelation,
                                      Integer ARecordIndex) {
  auto* level = dynamic_cast<TcxGridLevel*>(ARelation->Item());
  return level ? level->CreateDetailView(ARelation, ARecordIndex) : nullptr;
}

// The reverse of cxGridCreateDetailLinkObject: the link object is taken as a view and its data
// controller returned. A record without a link object (null) gives null.
TcxCustomDataController* cxGridDetailDataControllerByLinkObject(TObject* ALinkObject) {
  auto* view = dynamic_cast<TcxCustomGridView*>(ALinkObject);
  return view ? view->DataController() : nullptr;
}

Integer cxGridDefaultActiveRelationIndex(TcxCustomDataController* AMaster) {
  auto* view = dynamic_cast<TcxCustomGridTableView*>(cxGridViewOfDataController(AMaster));
  return view ? view->GetDefaultActiveDetailIndex() : 0;
}

// GridViewAnswers takes a non-const controller, hence the cast; the lookup itself changes nothing.
TcxCustomGridTableView* TcxGridDataController::GridView() const {
  return GridViewAnswers::View(const_cast<TcxGridDataController*>(this));
}

TClass TcxGridDataController::GetItemDataBindingClass() { return TcxGridItemDataBinding::StaticClass(); }

TClass TcxGridDataController::GetSummaryItemClass() {
  return GridViewAnswers::SummaryItemClass(this, inherited::GetSummaryItemClass());
}

TClass TcxGridDataController::GetSummaryGroupItemLinkClass() {
  return GridViewAnswers::SummaryGroupItemLinkClass(this, inherited::GetSummaryGroupItemLinkClass());
}
TClass TcxGridDataController::GetDefaultValuesProviderClass() { return TcxGridDefaultValuesProvider::StaticClass(); }
bool TcxGridDataController::IsBOF() { return GridViewAnswers::IsBOF(this); }
bool TcxGridDataController::IsEOF() { return GridViewAnswers::IsEOF(this); }
TObject* TcxGridDataController::GetItem(Integer AItemIndex) { return GridViewAnswers::Item(this, AItemIndex); }
Integer TcxGridDataController::GetItemID(TObject* AItem) { return GridViewAnswers::ItemID(AItem); }

bool TcxGridDataController::CanSelectRecord(Integer ARecordIndex) {
  return GridViewAnswers::CanSelectRecord(this, ARecordIndex);
}

// The inherited handling comes before the view is told, so the item resolves its default editor
// after the controller has dealt with the change.
void TcxGridDataController::DoValueTypeClassChanged(Integer AItemIndex) {
  inherited::DoValueTypeClassChanged(AItemIndex);
  GridViewAnswers::ValueTypeClassChanged(this, AItemIndex);
}

void TcxGridDataController::GetItemDisplayName(Integer AItemIndex, std::string& S) {
  S = GridViewAnswers::ItemDisplayName(this, AItemIndex);
}

bool TcxGridDataController::GetItemSortByDisplayText(Integer AItemIndex, bool) {
  return GridViewAnswers::ItemSortByDisplayText(this, AItemIndex);
}

TcxDataEditValueSource TcxGridDataController::CanInitEditingItem(Integer AItemIndex) {
  return GridViewAnswers::EditValueSource(this, AItemIndex);
}

// The item's properties are tried first; the inherited text is used when they do not make their
// text from the value.
void TcxGridDataController::GetDisplayText(Integer ARecordIndex, Integer AItemIndex, std::string& S) {
  if (!GridViewAnswers::DisplayText(this, ARecordIndex, AItemIndex, S))
    inherited::GetDisplayText(ARecordIndex, AItemIndex, S);
}

// The filter value is the item's own value here; its text is made from it by the item's
// properties, or else is the value itself for a text item.
bool TcxGridDataController::FilterDisplayTextFollowsValue(Integer AItemIndex) {
  return GridViewAnswers::DisplayTextFollowsValue(this, AItemIndex) || DisplayTextIsTextValue(AItemIndex);
}

// ---------------------------------------------------------------------------------------
// The item data binding.

TcxGridItemDataBinding* TcxGridDefaultValuesProvider::DataBinding() const {
  // The owner is the binding that AfterConstruction passes to CreateInstance. With another kind of
  // owner the result is null, which HasDisplayFormat treats as no format.
  return dynamic_cast<TcxGridItemDataBinding*>(OwnerPersistent());
}

// A handler that makes the item's text counts as a display format. The currency argument plays no
// part in the answer.
bool TcxGridDefaultValuesProvider::HasDisplayFormat(bool AIsCurrencyValueAccepted) {
  TcxGridItemDataBinding* binding = DataBinding();
  if (!binding) return false;
  return static_cast<bool>(binding->Item()->OnGetDisplayText());
}

TcxGridItemDataBinding::TcxGridItemDataBinding(TcxCustomGridTableItem* AItem) : FItem(AItem) {}

// The data controller is reached through the item's view, so SetGridView stores the view in the
// item before it creates the binding. Created earlier, the binding would find no controller and
// take the default provider class even where the controller offers its own.
void TcxGridItemDataBinding::AfterConstruction() {
  inherited::AfterConstruction();
  IcxGridDataControllerLink* link = cxGridDataControllerLink(DataController());
  // Lives for this call only, which is enough: just a class reference is taken from it.
  DefaultGridLink defaults;
  TClass providerClass = (link ? link : &defaults)->GetDefaultValuesProviderClass();
  // A link may answer null; the binding then has no provider and GetDefaultValuesProvider returns
  // null.
  if (providerClass)
    FDefaultValuesProvider.reset(
        As<TcxCustomEditDefaultValuesProvider>(providerClass->CreateInstance(static_cast<TPersistent*>(this))));
}

TcxGridItemDataBinding::~TcxGridItemDataBinding() = default;

// The value type is held by the data controllers, not by the bindings: it is read from the source
// item's controller and written to this item's one. Both items therefore have to be in a view when
// one binding is assigned to another.
void TcxGridItemDataBinding::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridItemDataBinding*>(Source)) {
    FData = source->FData;
    SetValueTypeClass(source->ValueTypeClass());
    return;
  }
  inherited::Assign(Source);
}

TcxCustomGridTableView* TcxGridItemDataBinding::GridView() const { return FItem->GridView(); }
TcxCustomDataController* TcxGridItemDataBinding::DataController() const {
  return GridView() ? GridView()->DataController() : nullptr;
}
// Needs an item that is in a view; the filter methods below all go through here and share that
// precondition.
TcxDataFilterCriteria* TcxGridItemDataBinding::Filter() const { return DataController()->Filter(); }

TcxValueTypeClass TcxGridItemDataBinding::ValueTypeClass() const {
  return DataController()->GetItemValueTypeClass(FItem->Index());
}

void TcxGridItemDataBinding::SetValueTypeClass(TcxValueTypeClass Value) {
  DataController()->SetItemValueTypeClass(FItem->Index(), Value);
}

// The editor registered for the item's value type (the text editor when none is).
TcxEditRepositoryItem* TcxGridItemDataBinding::GetDefaultRepositoryItem() {
  // The value type can be asked for only when the controller holds an item at this index. With 3
  // items there, index 2 is asked for its type, while index 3 or -1 is looked up with a null type.
  TcxCustomDataController* dataController = DataController();
  bool linked = dataController && FItem->Index() >= 0 && FItem->Index() < dataController->GetItemCount();
  return cxGetEditDataRegisteredRepositoryItems()->GetItemByValueType(linked ? ValueTypeClass() : nullptr);
}

// The binding owns the provider and gives the same one for whatever properties ask.
IcxEditDefaultValuesProvider* TcxGridItemDataBinding::GetDefaultValuesProvider(TcxCustomEditProperties*) const {
  return FDefaultValuesProvider.get();
}

bool TcxGridItemDataBinding::Filtered() const { return Filter()->FindItemByItemLink(FItem) != nullptr; }

// True adds nothing, because a condition needs an operator and a value; AddToFilter takes those.
void TcxGridItemDataBinding::SetFiltered(bool Value) {
  if (!Value) Filter()->RemoveItemByItemLink(FItem);
}

// The text shown for the condition is settled in three steps: the caller's text, else the value as
// text unless it is null or empty, and last the item's handler, which sees that text and may
// replace it.
TcxFilterCriteriaItem* TcxGridItemDataBinding::AddToFilter(TcxFilterCriteriaItemList* AParent,
                                                           TcxFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                           const std::string& ADisplayText, bool AReplaceExisting) {
  std::string displayText = ADisplayText;
  if (displayText.empty() && !VarIsNull(AValue) && !VarIsEmpty(AValue)) displayText = VarToStr(AValue);
  FItem->DoGetFilterDisplayText(AValue, displayText);
  TcxDataFilterCriteria* filter = Filter();
  // Has to come before AddItem: the removal goes by item link and would take the new condition
  // away as well.
  if (AReplaceExisting) filter->RemoveItemByItemLink(FItem);
  return filter->AddItem(AParent, FItem, AOperatorKind, AValue, displayText);
}

// The values are loaded first, then the item's handler may change the list, and only then are the
// strings made, so values the handler added are listed too. Each text passes through the item's
// filter text handler, as in AddToFilter.
void TcxGridItemDataBinding::GetFilterStrings(TStrings* AStrings, TcxDataFilterValueList* AValueList) {
  AValueList->Load(FItem->Index());
  FItem->DoGetFilterValues(AValueList);
  UpdateLock<TStrings> lock(AStrings);
  AStrings->Clear();
  for (Integer i = 0; i < AValueList->Count(); ++i) {
    const TcxFilterValueItem& entry = AValueList->Items(i);
    std::string text = entry.DisplayText;
    FItem->DoGetFilterDisplayText(entry.Value, text);
    // The string's object is the entry inside AValueList, not a copy. The list must stay alive and
    // must not be loaded again while the strings' objects are in use.
    AStrings->AddObject(text, const_cast<TcxFilterValueItem*>(&entry));
  }
}

// =======================================================================================
// Items.

void TcxCustomGridTableItemOptions::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomGridTableItemOptions*>(Source)) {
    // The setters are used rather than the fields so that their effects happen here too: a change
    // of Filtering refreshes the view's list of filterable items, and Focusing turned off moves
    // the focus away.
    SetEditing(source->Editing());
    SetFiltering(source->Filtering());
    SetFocusing(source->Focusing());
    SetGrouping(source->Grouping());
    SetIncSearch(source->IncSearch());
    SetMoving(source->Moving());
    SetShowEditButtons(source->ShowEditButtons());
    SetSorting(source->Sorting());
    return;
  }
  inherited::Assign(Source);
}

TPersistent* TcxCustomGridTableItemOptions::GetOwner() { return FItem; }

void TcxCustomGridTableItemOptions::Changed() { FItem->Changed(false); }

// Only stores the flag, which CanEdit reads the next time editing is asked for. An editor that is
// already open is not closed by it.
void TcxCustomGridTableItemOptions::SetEditing(bool Value) { FEditing = Value; }

void TcxCustomGridTableItemOptions::SetFiltering(bool Value) {
  if (FFiltering == Value) return;
  FFiltering = Value;
  if (FItem->GridView()) FItem->GridView()->RefreshFilterableItemsList();
}

// The flag is stored before the focus is given up, so CanFocus already answers false for this item
// while another one is looked for.
void TcxCustomGridTableItemOptions::SetFocusing(bool Value) {
  if (FFocusing == Value) return;
  FFocusing = Value;
  if (!Value) FItem->SetFocused(false);
}

void TcxCustomGridTableItemOptions::SetShowEditButtons(TcxGridItemShowEditButtons Value) {
  if (FShowEditButtons == Value) return;
  FShowEditButtons = Value;
  Changed();
}

RTL_BEGIN_CLASS(TcxCustomGridTableItemStyles)
  b.Property("Content", &TcxCustomGridTableItemStyles::Content, &TcxCustomGridTableItemStyles::SetContent);
RTL_END_CLASS

TcxCustomGridTableItemStyles::TcxCustomGridTableItemStyles(TcxCustomGridTableItem* AItem)
    : TcxCustomGridStyles(AItem), FItem(AItem) {}

// The inherited method runs for every source, and the content style and its handler are added when
// the source is the styles object of an item.
void TcxCustomGridTableItemStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  if (auto* source = dynamic_cast<TcxCustomGridTableItemStyles*>(Source)) {
    SetContent(source->Content());
    FOnGetContentStyle = source->FOnGetContentStyle;
  }
}

TcxCustomGridView* TcxCustomGridTableItemStyles::GetGridView() { return FItem->GridView(); }

// Content falls back on the view's styles for the record and this item. AData may be null or no
// record, in which case the view is asked with a null record. Other indexes, and an item outside a
// view, use the inherited defaults.
void TcxCustomGridTableItemStyles::GetDefaultVisualParams(Integer AIndex, TObject* AData, TcxViewParams& AParams) {
  TcxCustomGridTableView* view = FItem->GridView();
  if (AIndex == isContent && view) {
    view->Styles()->GetRecordContentParams(dynamic_cast<TcxCustomGridRecord*>(AData), FItem, AParams);
    return;
  }
  inherited::GetDefaultVisualParams(AIndex, AData, AParams);
}

// The handler may supply a style for this one cell. Without a handler, or when it leaves the style
// null, GetVisualParams is called with no style of its own to apply.
void TcxCustomGridTableItemStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxViewParams& AParams) {
  TcxStyle* style = nullptr;
  if (FOnGetContentStyle) FOnGetContentStyle(FItem->GridView(), ARecord, FItem, style);
  GetVisualParams(isContent, ARecord, style, AParams);
}

RTL_BEGIN_CLASS(TcxCustomGridTableItem)
  using T = TcxCustomGridTableItem;
  b.Interface<IcxEditRepositoryItemListener>();
  b.Interface<IcxPropertyStoreObject>();
  // IsCaptionStored keeps a caption equal to the default out of the stream.
  b.Property("Caption", &T::Caption, &T::SetCaption).Stored(&T::IsCaptionStored);
  b.Property("PropertiesClassName", &T::PropertiesClassName, &T::SetPropertiesClassName);
  b.Property("RepositoryItem", &T::RepositoryItem, &T::SetRepositoryItem);
  b.Property("Visible", &T::Visible, &T::SetVisible).Default(true);
RTL_END_CLASS

TcxCustomGridTableItem::TcxCustomGridTableItem(TComponent* AOwner) : TComponent(AOwner) {}

// The classes are asked for after construction, when the overrides of a derived item can answer; a
// virtual call made in the constructor would not reach them.
void TcxCustomGridTableItem::AfterConstruction() {
  inherited::AfterConstruction();
  FOptions.reset(As<TcxCustomGridTableItemOptions>(GetOptionsClass()->CreateInstance(this)));
  FStyles.reset(As<TcxCustomGridTableItemStyles>(GetStylesClass()->CreateInstance(this)));
}

// The order matters. FDestroying is set first, so the steps that follow neither look up a new
// default editor nor notify the view of changed properties. The cells drop the item before the
// view removes it. The default repository item is released last, because SetRepositoryItem returns
// at once when no repository item was set and may leave that listener in place.
void TcxCustomGridTableItem::BeforeDestruction() {
  FDestroying = true;
  // ItemDestroyed runs inside a loop over FCells, so it must not call UnregisterCell, which erases
  // from the same list.
  for (TcxGridTableDataCellViewInfo* cell : FCells) cell->ItemDestroyed();
  FCells.clear();
  SetRepositoryItem(nullptr);
  if (FGridView) FGridView->RemoveItem(this);
  if (FLastUsedDefaultRepositoryItem) {
    FLastUsedDefaultRepositoryItem->RemoveListener(this);
    FLastUsedDefaultRepositoryItem = nullptr;
  }
  inherited::BeforeDestruction();
}

TcxCustomGridTableItem::~TcxCustomGridTableItem() = default;

// The three IUnknown methods are forwarded to TComponent, so that every interface the item
// implements shares the component's one reference counting rule.
HRESULT STDMETHODCALLTYPE TcxCustomGridTableItem::QueryInterface(const ::IID& riid, void** obj) {
  return TComponent::QueryInterface(riid, obj);
}
ULONG STDMETHODCALLTYPE TcxCustomGridTableItem::_AddRef() { return TComponent::_AddRef(); }
ULONG STDMETHODCALLTYPE TcxCustomGridTableItem::_Release() { return TComponent::_Release(); }

// Most settings go through setters, so their checks and notifications run for this item. Captions,
// header alignments, width and handlers are copied field by field together with their assigned
// flags; this way an item that follows a default goes on following it.
void TcxCustomGridTableItem::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomGridTableItem*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  if (FDataBinding && source->FDataBinding) FDataBinding->Assign(source->FDataBinding.get());
  FIsCaptionAssigned = source->FIsCaptionAssigned;
  FCaption = source->FCaption;
  SetGroupIndex(source->GroupIndex());
  FHeaderAlignmentHorz = source->FHeaderAlignmentHorz;
  FIsHeaderAlignmentHorzAssigned = source->FIsHeaderAlignmentHorzAssigned;
  FHeaderAlignmentVert = source->FHeaderAlignmentVert;
  FIsHeaderAlignmentVertAssigned = source->FIsHeaderAlignmentVertAssigned;
  SetMinWidth(source->MinWidth());
  FOptions->Assign(source->Options());
  // The class comes first: it creates the properties object that SetProperties then copies into.
  // Without one, SetProperties does nothing.
  SetPropertiesClass(source->PropertiesClass());
  SetProperties(source->Properties());
  SetRepositoryItem(source->RepositoryItem());
  SetSortOrder(source->SortOrder());
  FStyles->Assign(source->Styles());
  SetTag(source->Tag());
  SetVisible(source->Visible());
  // Copied after SetMinWidth on purpose: that call may widen the item and mark its width as
  // assigned. If the source has no assigned width, copying the flag here puts the item back on its
  // default width.
  FIsWidthAssigned = source->FIsWidthAssigned;
  FWidth = source->FWidth;
  FOnGetDisplayText = source->FOnGetDisplayText;
  FOnGetFilterDisplayText = source->FOnGetFilterDisplayText;
  FOnGetFilterValues = source->FOnGetFilterValues;
  FOnCustomDrawCell = source->FOnCustomDrawCell;
  FOnGetProperties = source->FOnGetProperties;
}

TcxCustomDataController* TcxCustomGridTableItem::DataController() const {
  return FGridView ? FGridView->DataController() : nullptr;
}

// The position belongs to the view, which has to move the other items as well; an item without a
// view ignores the call.
void TcxCustomGridTableItem::SetIndex(Integer Value) {
  if (FGridView) FGridView->ChangeItemIndex(this, Value);
}

TComponent* TcxCustomGridTableItem::GetParentComponent() const { return FGridView; }

// A parent that is not a table view, null included, is ignored, so this cannot be used to take an
// item out of its view.
void TcxCustomGridTableItem::SetParentComponent(TComponent* Value) {
  if (auto* view = dynamic_cast<TcxCustomGridTableView*>(Value)) view->AddItem(this);
}

// The item joins its view before its properties are read. Without a view, the editor properties
// resolve to null and setters such as SetIndex or SetSortOrder do nothing.
void TcxCustomGridTableItem::ReadState(TReader* Reader) {
  if (!FGridView) SetParentComponent(Reader->Parent());
  inherited::ReadState(Reader);
}

// The view is stored first, because the new binding finds its data controller through it. A view
// that names no binding class gets the standard one. The properties are resolved last, since the
// default editor comes from the binding; with a null view this step just lets the old default
// editor go.
void TcxCustomGridTableItem::SetGridView(TcxCustomGridTableView* Value) {
  FGridView = Value;
  if (Value) {
    TClass bindingClass = Value->GetItemDataBindingClass();
    if (!bindingClass) bindingClass = TcxGridItemDataBinding::StaticClass();
    FDataBinding.reset(As<TcxGridItemDataBinding>(bindingClass->CreateInstance(this)));
  } else {
    FDataBinding.reset();
  }
  recalculatePropertiesValue();
}

// --- Caption, width, visibility.

std::string TcxCustomGridTableItem::GetDefaultCaption() {
  return FDataBinding ? FDataBinding->GetDefaultCaption() : std::string();
}

std::string TcxCustomGridTableItem::Caption() { return FIsCaptionAssigned ? FCaption : GetDefaultCaption(); }

// Compared with the caption shown now, not with the stored one. If the default caption is "Name",
// setting "Name" leaves the caption unassigned, and it goes on following the data binding.
void TcxCustomGridTableItem::SetCaption(const std::string& Value) {
  if (Value == Caption()) return;
  FCaption = Value;
  FIsCaptionAssigned = true;
  CaptionChanged();
}

bool TcxCustomGridTableItem::IsCaptionStored() { return FIsCaptionAssigned && FCaption != GetDefaultCaption(); }

// A hidden item still needs a new layout when it is grouped, since its caption can show there.
void TcxCustomGridTableItem::CaptionChanged() {
  if (FVisible || GroupIndex() != -1) Changed(false);
}

// The qualified call goes straight to the base view's LayoutChanged and passes by any override in
// a derived view.
void TcxCustomGridTableItem::Changed(bool ASize) {
  if (!FGridView) return;
  if (ASize)
    FGridView->SizeChanged();
  else
    FGridView->TcxCustomGridView::LayoutChanged(true);
}

Integer TcxCustomGridTableItem::GetDefaultWidth() { return FDataBinding ? FDataBinding->GetDefaultWidth() : 64; }

Integer TcxCustomGridTableItem::Width() { return FIsWidthAssigned ? FWidth : GetDefaultWidth(); }

// Despite the name, this is true when the component is not being loaded. SetWidth and SetMinWidth
// use it to skip their shortcut or adjustment during loading.
bool TcxCustomGridTableItem::isSettingAllowedWhileLoading() const {
  return !(ComponentState().Contains(csLoading));
}

// The minimum width binds only an item that can be sized. With a minimum of 20, a width of 10
// becomes 20; where sizing is not possible 10 stays, and -5 becomes 0.
void TcxCustomGridTableItem::CheckWidthValue(Integer& AValue) {
  Integer minimum = CanHorzSize() ? FMinWidth : 0;
  if (AValue < minimum) AValue = minimum;
}

// An equal width is skipped only if it was assigned before. Setting 64 on an item whose default is
// 64 therefore has an effect: the width is fixed at 64 and no longer follows the default. While
// loading, nothing is skipped.
void TcxCustomGridTableItem::SetWidth(Integer Value) {
  CheckWidthValue(Value);
  if (isSettingAllowedWhileLoading() && FIsWidthAssigned && Value == FWidth) return;
  FWidth = Value;
  FIsWidthAssigned = true;
  Changed(true);
}

// A raised minimum widens a narrower item at once: at width 64, a minimum of 100 calls
// SetWidth(100), which also marks the width as assigned. While loading, the width is left alone.
void TcxCustomGridTableItem::SetMinWidth(Integer Value) {
  if (Value < 0) Value = 0;
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  if (isSettingAllowedWhileLoading() && Width() < Value) SetWidth(Value);
}

// The two marks, one in the item and one in the controller, hold just for the SetWidth call. Code
// that needs to know which item is being forced has to run inside that call; a layout made later
// sees neither.
void TcxCustomGridTableItem::ForceWidth(Integer Value) {
  TcxCustomGridTableController* controller = FGridView ? FGridView->Controller() : nullptr;
  FForcingWidth = true;
  if (controller) controller->SetForcingWidthItem(this);
  SetWidth(Value);
  if (controller) controller->SetForcingWidthItem(nullptr);
  FForcingWidth = false;
}

void TcxCustomGridTableItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  if (FGridView) FGridView->ItemVisibilityChanged(this, Value);
}

TAlignment TcxCustomGridTableItem::HeaderAlignmentHorz() const {
  return FIsHeaderAlignmentHorzAssigned ? FHeaderAlignmentHorz : taLeftJustify;
}

// There is no test for an equal value: setting the current default still marks the alignment as
// assigned and asks for a layout.
void TcxCustomGridTableItem::SetHeaderAlignmentHorz(TAlignment Value) {
  FHeaderAlignmentHorz = Value;
  FIsHeaderAlignmentHorzAssigned = true;
  Changed(false);
}

TcxAlignmentVert TcxCustomGridTableItem::HeaderAlignmentVert() const {
  return FIsHeaderAlignmentVertAssigned ? FHeaderAlignmentVert : vaTop;
}

void TcxCustomGridTableItem::SetHeaderAlignmentVert(TcxAlignmentVert Value) {
  FHeaderAlignmentVert = Value;
  FIsHeaderAlignmentVertAssigned = true;
  Changed(false);
}

// Clearing the flags is enough. The old caption and width stay in their fields but are not read
// while unassigned, and setting the same width again later is not taken for a repeat.
void TcxCustomGridTableItem::RestoreDefaults() {
  FIsCaptionAssigned = false;
  FIsWidthAssigned = false;
  Changed(true);
}

// --- Sorting and grouping.

Integer TcxCustomGridTableItem::GroupIndex() const {
  TcxCustomDataController* dataController = DataController();
  return dataController && FIndex >= 0 ? dataController->Groups()->GetItemGroupIndex(FIndex) : -1;
}

// The setter goes to the data controller, and GroupIndex reads the result back from there, so
// nothing has to be stored here.
void TcxCustomGridTableItem::SetGroupIndex(Integer Value) {
  TcxCustomDataController* dataController = DataController();
  if (!dataController || FIndex < 0 || GroupIndex() == Value) return;
  GridHourglassLock hourglass;
  // Remembered only on the step from ungrouped to grouped, before the controller is changed.
  // Moving from group level 0 to 1 keeps the visibility noted at first.
  if (GroupIndex() == -1) FWasVisibleBeforeGrouping = FVisible;
  dataController->Groups()->ChangeGroupIndex(FIndex, Value);
}

TcxDataSortOrder TcxCustomGridTableItem::SortOrder() const {
  TcxCustomDataController* dataController = DataController();
  return dataController && FIndex >= 0 ? dataController->GetItemSortOrder(FIndex) : soNone;
}

// An unchanged order returns before the hourglass and the controller, so no needless sort is asked
// for. SetSortIndex works the same way.
void TcxCustomGridTableItem::SetSortOrder(TcxDataSortOrder Value) {
  TcxCustomDataController* dataController = DataController();
  if (!dataController || FIndex < 0 || SortOrder() == Value) return;
  GridHourglassLock hourglass;
  dataController->ChangeSortOrder(FIndex, Value);
}

Integer TcxCustomGridTableItem::SortIndex() const {
  TcxCustomDataController* dataController = DataController();
  return dataController && FIndex >= 0 ? dataController->GetItemSortIndex(FIndex) : -1;
}

void TcxCustomGridTableItem::SetSortIndex(Integer Value) {
  TcxCustomDataController* dataController = DataController();
  if (!dataController || FIndex < 0 || SortIndex() == Value) return;
  GridHourglassLock hourglass;
  dataController->ChangeSortIndex(FIndex, Value);
}

// --- Editor properties.

void TcxCustomGridTableItem::recalculatePropertiesValue() {
  // The listener on the old default editor is taken off before anything is chosen, so the item
  // listens to at most one default editor, and to none once it has left its view.
  if (FLastUsedDefaultRepositoryItem) {
    FLastUsedDefaultRepositoryItem->RemoveListener(this);
    FLastUsedDefaultRepositoryItem = nullptr;
  }
  FPropertiesValue = nullptr;
  if (!FGridView) return;
  // A repository item wins over the item's own properties, and the editor registered for the value
  // type comes last. Own properties are kept while a repository item is set and take effect again
  // when it is cleared.
  if (FProperties && !FRepositoryItem) {
    FPropertiesValue = FProperties.get();
  } else if (FRepositoryItem) {
    FPropertiesValue = FRepositoryItem->Properties();
  } else if (!FDestroying && FDataBinding) {
    if (TcxEditRepositoryItem* defaultItem = FDataBinding->GetDefaultRepositoryItem()) {
      // The default editor is shared and can go away before the item does; listening lets
      // ItemRemoved drop the pointer in time.
      defaultItem->AddListener(this);
      FLastUsedDefaultRepositoryItem = defaultItem;
      FPropertiesValue = defaultItem->Properties();
    }
  }
}

// Copies into the item's own properties and does not take over Value. Null, or an item without a
// properties class, makes it do nothing.
void TcxCustomGridTableItem::SetProperties(TcxCustomEditProperties* Value) {
  if (FProperties && Value) FProperties->Assign(Value);
}

// Once the old properties are destroyed, FPropertiesValue may still point at them until
// recalculatePropertiesValue runs. Nothing in between may ask the item for its properties.
void TcxCustomGridTableItem::SetPropertiesClass(TClass Value) {
  if (FPropertiesClass == Value) return;
  FProperties.reset();
  FPropertiesClass = Value;
  if (Value) {
    FProperties.reset(As<TcxCustomEditProperties>(Value->CreateInstance(static_cast<TPersistent*>(this))));
    FProperties->SetOnPropertiesChanged(TNotifyEvent(this, &TcxCustomGridTableItem::propertiesChangedHandler));
  }
  recalculatePropertiesValue();
  PropertiesChanged();
}

std::string TcxCustomGridTableItem::PropertiesClassName() const {
  return FPropertiesClass ? FPropertiesClass->ClassName() : std::string();
}

void TcxCustomGridTableItem::SetPropertiesClassName(const std::string& Value) {
  SetPropertiesClass(Value.empty() ? nullptr : cxGetEditorRegistry()->FindByClassName(Value));
}

// The listener moves together with the pointer, and the properties are resolved before
// PropertiesChanged, since the view asks the items again from there.
void TcxCustomGridTableItem::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (FRepositoryItem == Value) return;
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  recalculatePropertiesValue();
  PropertiesChanged();
}

void TcxCustomGridTableItem::ItemRemoved(TcxEditRepositoryItem* Sender) {
  // The pointer is cleared before the properties are resolved; otherwise
  // recalculatePropertiesValue would call RemoveListener on the editor that is going away.
  if (Sender == FLastUsedDefaultRepositoryItem) {
    FLastUsedDefaultRepositoryItem = nullptr;
    recalculatePropertiesValue();
  } else if (Sender == FRepositoryItem) {
    SetRepositoryItem(nullptr);
  }
}

// While the item is being destroyed the view must not be made to measure it, though
// SetRepositoryItem still comes through here.
void TcxCustomGridTableItem::PropertiesChanged() {
  if (FDestroying || !FGridView) return;
  FGridView->RefreshFilterableItemsList();
  Changed(true);
}

// The default editor depends on the value type, so it is looked up again; own properties keep
// their class and are told of the change.
void TcxCustomGridTableItem::ValueTypeClassChanged() {
  recalculatePropertiesValue();
  if (FProperties) FProperties->Changed();
}

// The handler receives the properties resolved for the item and may put others in their place for
// this record, so two records can show different editors in one item.
TcxCustomEditProperties* TcxCustomGridTableItem::DoGetProperties(TcxCustomGridRecord* ARecord) {
  TcxCustomEditProperties* properties = FPropertiesValue;
  if (FOnGetProperties) FOnGetProperties(this, ARecord, properties);
  return properties;
}

// Repository and default properties can serve several items, and the provider they hold is that of
// the item asked last. It is therefore set on each GetProperties call; ask again before using
// properties instead of keeping the pointer.
void TcxCustomGridTableItem::InitProperties(TcxCustomEditProperties* AProperties) {
  if (!AProperties || !FDataBinding) return;
  AProperties->BeginUpdate();
  AProperties->SetDefaultValuesProvider(FDataBinding->GetDefaultValuesProvider(AProperties));
  AProperties->EndUpdate(false);
}

TcxCustomEditProperties* TcxCustomGridTableItem::GetProperties(TcxCustomGridRecord* ARecord) {
  TcxCustomEditProperties* properties = DoGetProperties(ARecord);
  InitProperties(properties);
  return properties;
}

// --- Focus and values.

bool TcxCustomGridTableItem::Focused() const {
  return FGridView && FGridView->Controller() && FGridView->Controller()->FocusedItem() == this;
}

// Taking the focus away acts only on the item that has it. The focus goes forward to the next item
// in the same record, and when none accepts it no item is focused.
void TcxCustomGridTableItem::SetFocused(bool Value) {
  if (!FGridView || !FGridView->Controller()) return;
  TcxCustomGridTableController* controller = FGridView->Controller();
  if (Value) {
    controller->SetFocusedItem(this);
  } else if (Focused()) {
    if (!controller->FocusNextItem(FVisibleIndex, true, false)) controller->SetFocusedItem(nullptr);
  }
}

bool TcxCustomGridTableItem::Editing() const {
  TcxCustomGridTableController* controller = FGridView ? FGridView->Controller() : nullptr;
  return controller && controller->EditingController() && controller->EditingController()->EditingItem() == this;
}

// False closes the editor only when it is this item's, so another item being edited is left in
// peace. True can be refused; callers that care read Editing() afterwards.
void TcxCustomGridTableItem::SetEditing(bool Value) {
  TcxCustomGridTableController* controller = FGridView ? FGridView->Controller() : nullptr;
  if (!controller || !controller->EditingController()) return;
  if (Value)
    controller->EditingController()->SetEditingItem(this);
  else if (Editing())
    controller->EditingController()->SetEditingItem(nullptr);
}

// Without a focused record the value is an empty Variant. Otherwise the editing properties decide
// in which form the controller gives it, with text as the fallback; SetEditValue makes the same
// choice, so a value goes back in the form it was read.
void TcxCustomGridTableItem::GetEditValue(Variant& AValue) {
  TcxCustomDataController* dataController = DataController();
  if (!dataController || dataController->GetFocusedRecordIndex() < 0) {
    AValue = Variant();
    return;
  }
  TcxCustomEditProperties* properties = GetEditingProperties();
  TcxDataEditValueSource source = properties ? static_cast<TcxDataEditValueSource>(properties->GetEditValueKind(true))
                                             : TcxDataEditValueSource::Text;
  dataController->GetEditValue(FIndex, source, AValue);
}

void TcxCustomGridTableItem::SetEditValue(const Variant& AValue) {
  TcxCustomDataController* dataController = DataController();
  if (!dataController) return;
  TcxCustomEditProperties* properties = GetEditingProperties();
  TcxDataEditValueSource source = properties ? static_cast<TcxDataEditValueSource>(properties->GetEditValueKind(true))
                                             : TcxDataEditValueSource::Text;
  dataController->SetEditValue(FIndex, AValue, source);
}

// --- Questions.

namespace {
// An item without properties has no capabilities, so the questions below that rest on one answer
// false for it.
bool hasCapability(TcxCustomEditProperties* AProperties, TcxEditSupportedOperations ABit) {
  return AProperties && (AProperties->GetCapabilities() & ABit) != 0;
}
}  // namespace

bool TcxCustomGridTableItem::CanAutoHeight() { return hasCapability(GetProperties(), esoAutoHeight); }

bool TcxCustomGridTableItem::CanEdit() {
  // The view's and the item's options both have to allow editing, and the item has to be
  // focusable. With cell selection turned off in the view no item can be focused, hence none can
  // be edited.
  if (!FGridView || !CanFocus() || !FGridView->OptionsData()->Editing() || !FOptions->Editing()) return false;
  // An item can be edited only in a focused record it shows a cell in.
  TcxCustomGridRecord* record = FGridView->Controller()->FocusedRecord();
  if (!record || !record->HasCells()) return false;
  return (DataController()->GetEditOperations() & dceoShowEdit) != 0;
}

bool TcxCustomGridTableItem::CanFilter() { return hasCapability(GetProperties(), esoFiltering) && FOptions->Filtering(); }

bool TcxCustomGridTableItem::CanFocus() {
  return FGridView && GetActuallyVisible() && FGridView->OptionsSelection()->CellSelect() && FOptions->Focusing();
}

bool TcxCustomGridTableItem::CanGroup() {
  return FGridView && hasCapability(GetProperties(), esoSorting) && FGridView->OptionsCustomize()->ItemGrouping() &&
         FOptions->Grouping();
}

// The last visible item stays where it is, so a view cannot lose it by a move; a hidden item may
// be moved even then.
bool TcxCustomGridTableItem::CanMoveItem() {
  if (!CanMove()) return false;
  return !(FGridView && FVisible && FGridView->VisibleItemCount() == 1);
}

bool TcxCustomGridTableItem::CanIncSearch() {
  return FGridView && hasCapability(GetProperties(), esoIncSearch) && FGridView->OptionsBehavior()->IncSearch() &&
         FOptions->IncSearch();
}

bool TcxCustomGridTableItem::InitEditing() { return DataController() && DataController()->EditItem(FIndex); }

bool TcxCustomGridTableItem::CanMove() {
  return FGridView && FGridView->OptionsCustomize()->ItemMoving() && FOptions->Moving();
}

bool TcxCustomGridTableItem::CanSort() {
  return FGridView && hasCapability(GetProperties(), esoSorting) && FGridView->OptionsCustomize()->ItemSorting() &&
         FOptions->Sorting();
}

// The item's own setting wins. Only when it leaves the choice open does the view decide, and
// AFocused matters just for the setting that shows buttons in the focused record: true there gives
// buttons, false none.
bool TcxCustomGridTableItem::ShowButtons(bool AFocused) {
  switch (FOptions->ShowEditButtons()) {
    case isebAlways:
      return true;
    case isebNever:
      return false;
    default:
      break;
  }
  if (!FGridView) return false;
  switch (FGridView->OptionsView()->ShowEditButtons()) {
    case gsebAlways:
      return true;
    case gsebForFocusedRecord:
      return AFocused;
    default:
      return false;
  }
}

void TcxCustomGridTableItem::DataChanged() {
  if (FDataBinding) FDataBinding->DataChanged();
}

// In the view's storage name mode the ID stands in for the component name, so an item with ID 7 is
// stored as "7".
std::string TcxCustomGridTableItem::GetStoredObjectName() {
  return FGridView && FGridView->IsStorageNameMode() ? IntToStr(FID) : Name();
}

bool TcxCustomGridTableItem::GetStoredProperties(TStrings* AProperties) {
  for (const std::string& name : GetStoredProperties()) AProperties->Add(name);
  return true;
}

// A name added here has to be handled in both GetStoredPropertyValue and SetStoredPropertyValue,
// which answer false for names they do not know.
std::vector<std::string> TcxCustomGridTableItem::GetStoredProperties() {
  return {"AlignmentHorz", "Index", "Visible", "SortOrder", "SortIndex"};
}

bool TcxCustomGridTableItem::GetStoredPropertyValue(const std::string& AName, Variant& AValue) {
  if (AName == "AlignmentHorz") {
    TcxCustomEditProperties* properties = GetProperties();
    // With no properties there is no alignment to store, so the name is reported as not answered
    // instead of giving a made-up value.
    if (!properties) return false;
    AValue = static_cast<Integer>(properties->GetAlignment()->Horz());
  } else if (AName == "Index")
    AValue = FIndex;
  else if (AName == "Visible")
    AValue = Visible();
  else if (AName == "SortOrder")
    AValue = static_cast<Integer>(SortOrder());
  else if (AName == "SortIndex")
    AValue = SortIndex();
  else
    return false;
  return true;
}

bool TcxCustomGridTableItem::SetStoredPropertyValue(const std::string& AName, const Variant& AValue) {
  if (AName == "AlignmentHorz")
    setStoredAlignmentHorz(static_cast<TAlignment>(AValue.AsInteger()));
  else if (AName == "Index")
    SetIndex(AValue.AsInteger());
  else if (AName == "Visible")
    SetVisible(AValue.AsBoolean());
  else if (AName == "SortOrder")
    SetSortOrder(static_cast<TcxDataSortOrder>(AValue.AsInteger()));
  else if (AName == "SortIndex")
    SetSortIndex(AValue.AsInteger());
  else
    return false;
  return true;
}

// A shared default editor keeps its alignment: the item takes own properties of the same
// class first, and only when the stored alignment differs from the one shown.
void TcxCustomGridTableItem::setStoredAlignmentHorz(TAlignment Value) {
  // A stored number outside the enumeration is dropped before it can reach the editor properties.
  if (Value < taLeftJustify || Value > taCenter) return;
  TcxCustomEditProperties* properties = GetProperties();
  if (!properties || properties->GetAlignment()->Horz() == Value) return;
  if (!FRepositoryItem && !FProperties) {
    // The new own properties replace the shared ones as the item's choice, so they are fetched
    // again; the old pointer still leads to the shared editor.
    SetPropertiesClass(properties->ClassType());
    properties = GetProperties();
    if (!properties) return;
  }
  properties->GetAlignment()->SetHorz(Value);
}

void TcxCustomGridTableItem::DoGetDisplayText(TcxCustomGridRecord* ARecord, std::string& AText) {
  if (FOnGetDisplayText) FOnGetDisplayText(this, ARecord, AText);
}

void TcxCustomGridTableItem::DoGetFilterValues(TcxDataFilterValueList* AValueList) {
  if (FOnGetFilterValues) FOnGetFilterValues(this, AValueList);
}

void TcxCustomGridTableItem::DoGetFilterDisplayText(const Variant& AValue, std::string& ADisplayText) {
  if (FOnGetFilterDisplayText) FOnGetFilterDisplayText(this, AValue, ADisplayText);
}

// =======================================================================================
// Records.

TcxCustomGridRecord::TcxCustomGridRecord(const TConstructorArgs* AArgs)
    : FViewData(AArgs->ViewData), FIndex(AArgs->Index), FRowInfo(AArgs->RowInfo) {}

TcxCustomGridTableView* TcxCustomGridRecord::GridView() const { return FViewData->GridView(); }
TcxCustomGridTableController* TcxCustomGridRecord::Controller() const { return GridView()->Controller(); }
TcxCustomDataController* TcxCustomGridRecord::DataController() const { return GridView()->DataController(); }

// With 10 records, the indexes 0 to 9 are data; -1 or 10 is not.
bool TcxCustomGridRecord::IsData() const {
  return RecordIndex() >= 0 && RecordIndex() < DataController()->GetRecordCount();
}

bool TcxCustomGridRecord::IsNewItemRecord() const { return FViewData->NewItemRecord() == this; }

bool TcxCustomGridRecord::Focused() const { return Controller()->FocusedRecord() == this; }

// The new-item record has no row index (its FIndex is -1), so it is focused through a flag of its
// own. Removing the focus acts only when this record has it, and leaves no row focused.
void TcxCustomGridRecord::SetFocused(bool Value) {
  if (Value) {
    if (IsNewItemRecord())
      DataController()->SetNewItemRowFocused(true);
    else
      DataController()->ChangeFocusedRowIndex(FIndex);
  } else if (Focused()) {
    DataController()->ChangeFocusedRowIndex(-1);
  }
}

// With 5 records the one at index 4 is last. The new-item record has index -1, so it counts as
// last only while the view has no records.
bool TcxCustomGridRecord::IsLast() const { return FIndex + 1 == FViewData->RecordCount(); }

void TcxCustomGridRecord::RefreshRecordInfo() {
  if (IsNewItemRecord()) {
    FRowInfo.RecordIndex = DataController()->GetNewItemRecordIndex();
    return;
  }
  // A row that no longer exists keeps the information it had; the record object goes when Refresh
  // replaces the records.
  if (FIndex >= 0 && FIndex < DataController()->GetRowCount()) FRowInfo = DataController()->GetRowInfo(FIndex);
}

bool TcxCustomGridRecord::DrawFocused() { return GridView()->DrawRecordFocused(this); }
bool TcxCustomGridRecord::DrawSelected() { return GridView()->DrawRecordSelected(this); }

TcxCustomGridRecord* TcxCustomGridRecord::ParentRecord() {
  if (Level() == 0) return nullptr;
  // Walks up to the nearest row of a lower level. With levels 0, 1, 2, 2 the search from row 3
  // passes row 2 and stops at row 1. The rows passed get record objects if they had none. The
  // new-item record starts at -1 and finds no parent.
  for (Integer i = FIndex - 1; i >= 0; --i) {
    TcxCustomGridRecord* record = FViewData->Records(i);
    if (record->Level() < Level()) return record;
  }
  return nullptr;
}

// For the new-item record being selected and being focused are the same thing, and SetSelected
// changes its focus accordingly.
bool TcxCustomGridRecord::Selected() {
  if (IsNewItemRecord()) return DataController()->IsNewItemRowFocused();
  return DataController()->IsRowSelected(FIndex);
}

void TcxCustomGridRecord::SetSelected(bool Value) {
  if (IsNewItemRecord()) {
    if (Selected() != Value) DataController()->SetNewItemRowFocused(Value);
    return;
  }
  DataController()->ChangeRowSelection(FIndex, Value);
}

// The new-item record has no row, so it is asked for by record index and the others by row index.
// The view's handler gets the text last and may change it; GetValue makes the same distinction
// without a handler.
std::string TcxCustomGridRecord::GetDisplayText(Integer AItemIndex) {
  std::string text;
  if (IsNewItemRecord())
    DataController()->GetDisplayText(RecordIndex(), AItemIndex, text);
  else
    DataController()->GetRowDisplayText(FIndex, AItemIndex, text);
  GridView()->DoGetDisplayText(this, AItemIndex, text);
  return text;
}

Integer TcxCustomGridRecord::ValueCount() { return DataController()->GetItemCount(); }

Variant TcxCustomGridRecord::GetValue(Integer AItemIndex) {
  Variant value;
  if (IsNewItemRecord())
    DataController()->GetValue(RecordIndex(), AItemIndex, value);
  else
    DataController()->GetRowValue(FIndex, AItemIndex, value);
  return value;
}

void TcxCustomGridRecord::Invalidate(TcxCustomGridTableItem* AItem) {
  GridView()->Changed(new TcxGridRecordChange(GridView(), this, RecordIndex(), AItem));
}

void TcxCustomGridRecord::Collapse(bool ARecursive) {
  if (Expandable()) DoCollapse(ARecursive);
}

void TcxCustomGridRecord::Expand(bool ARecursive) {
  if (Expandable()) DoExpand(ARecursive);
}

// A key that was used is set to 0; any other goes on to the caller unchanged. So Left on a record
// that is already collapsed, or cannot expand, stays free for moving the focus.
void TcxCustomGridRecord::KeyDown(Word& Key, TShiftState Shift) {
  // Keeps just the modifier keys, so that a held mouse button does not make a plain key look
  // modified.
  TShiftState mods = Shift * TShiftState{ssShift, ssAlt, ssCtrl};
  bool handledExpansion = false;
  // Taken before the switch, because Collapse and Expand may destroy this record; after them only
  // these locals may be used.
  const bool groupKind = IsGroupKind();
  TcxCustomGridTableViewData* viewData = FViewData;
  const Integer index = FIndex;
  switch (Key) {
    case VK_RETURN:
    case VK_F2:
    case VK_PROCESSKEY: {
      // Enter opens the editor with or without Shift, F2 only without modifiers.
      bool allowed = mods.Empty() || (Key == VK_RETURN && mods == TShiftState{ssShift});
      TcxCustomGridTableItem* item = Controller()->FocusedItem();
      if (!allowed || !HasCells() || !item) break;
      item->SetEditing(true);
      // The key is used up only if an editor really opened. VK_PROCESSKEY, which Windows sends for
      // a key handled by an input method, is left as it is.
      if (item->Editing() && Key != VK_PROCESSKEY) Key = 0;
      break;
    }
    case VK_LEFT:
      if (Expandable() && Expanded()) {
        Collapse(false);
        handledExpansion = true;
      }
      break;
    case VK_RIGHT:
      if (Expandable() && !Expanded()) {
        Expand(false);
        handledExpansion = true;
      }
      break;
    case VK_MULTIPLY:
    case VK_ADD:
    case VK_SUBTRACT:
      if (Expandable()) {
        // The multiply key expands with all levels below, the add key just this record.
        if (Key == VK_SUBTRACT)
          Collapse(false);
        else
          Expand(Key == VK_MULTIPLY);
        handledExpansion = true;
      }
      break;
    default:
      break;
  }
  if (handledExpansion) {
    Key = 0;
    // Expanding and collapsing rebuild the records, this one included: the record of the
    // same row is asked for again.
    if (!groupKind)
      if (TcxCustomGridRecord* record = viewData->GetRecordByIndex(index)) record->FCharSkip = true;
  }
}

void TcxCustomGridRecord::KeyPress(char& Key) {
  // Set by KeyDown after an expansion. The numeric keypad's plus sends a character after its key;
  // without this test that "+" would open the editor and be typed into it.
  if (FCharSkip) {
    FCharSkip = false;
    Key = 0;
    return;
  }
  // Without the cast, characters above 127 can be negative: byte 233 would read as -23, fall below
  // 32 in the next test and be refused.
  unsigned char c = static_cast<unsigned char>(Key);
  // Of the control characters only Backspace (8), Ctrl+V (22) and Ctrl+X (24) start editing;
  // others, such as Enter (13) and Esc (27), are left for the caller.
  if (c != 8 && c != 22 && c != 24 && c < 32) return;
  TcxCustomGridTableItem* item = Controller()->FocusedItem();
  if (!HasCells() || !item) return;
  Controller()->EditingController()->StartEditingByKey(item, Key);
  Key = 0;
}

// ---------------------------------------------------------------------------------------
// View data.

TcxCustomGridTableViewData::TcxCustomGridTableViewData(TcxCustomGridView* AGridView)
    : TcxCustomGridViewData(AGridView) {}

// The layouts go first, while the view and the records they refer to still exist.
void TcxCustomGridTableViewData::BeforeDestruction() {
  releaseLayouts();
  FNewItemRecord.reset();
  FRecords.clear();
  inherited::BeforeDestruction();
}

TcxCustomGridTableViewData::~TcxCustomGridTableViewData() = default;

TcxCustomGridTableView* TcxCustomGridTableViewData::GridView() const { return tableView(inherited::GridView()); }

TcxCustomGridRecord* TcxCustomGridTableViewData::createRecord(Integer AIndex, const TcxRowInfo& ARowInfo,
                                                              TClass AClass) {
  TcxCustomGridRecord::TConstructorArgs args{this, AIndex, ARowInfo};
  return As<TcxCustomGridRecord>(AClass->CreateInstance(&args));
}

// Makes the record the first time its row is asked for, with the class chosen from the row
// information. The slot owns it, and an index out of range throws; GetRecordByIndex gives null
// instead.
TcxCustomGridRecord* TcxCustomGridTableViewData::Records(Integer AIndex) {
  if (AIndex < 0 || AIndex >= RecordCount()) throw EcxInvalidDataControllerOperation("RowIndex out of range");
  auto& slot = FRecords[static_cast<size_t>(AIndex)];
  if (!slot) {
    TcxRowInfo info = DataController()->GetRowInfo(AIndex);
    slot.reset(createRecord(AIndex, info, GetRecordClass(info)));
  }
  return slot.get();
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordByIndex(Integer AIndex) {
  return IsRecordIndexValid(AIndex) ? Records(AIndex) : nullptr;
}

void TcxCustomGridTableViewData::CollapseAll(bool ARecursive) {
  // From the end: collapsing a row removes only rows after it.
  for (Integer i = RecordCount() - 1; i >= 0; --i)
    if (IsRecordIndexValid(i)) Records(i)->Collapse(ARecursive);
}

void TcxCustomGridTableViewData::ExpandAll(bool ARecursive) {
  // The count is read again at every step: an expansion adds rows after the expanded one.
  for (Integer i = 0; i < RecordCount(); ++i) Records(i)->Expand(ARecursive);
}

TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordByRecordIndex(Integer ARecordIndex) {
  // Tested first, because the new-item record has a record index but no row that the lookup below
  // could find.
  if (FNewItemRecord && FNewItemRecord->RecordIndex() == ARecordIndex) return FNewItemRecord.get();
  if (ARecordIndex < 0) return nullptr;
  return GetRecordByIndex(DataController()->GetRowIndexByRecordIndex(ARecordIndex, false));
}

// -1 is the index CheckNewItemRecord gives the new-item record; the answer is null when the view
// has none.
TcxCustomGridRecord* TcxCustomGridTableViewData::GetRecordByKind(Integer AIndex) {
  return AIndex == -1 ? FNewItemRecord.get() : GetRecordByIndex(AIndex);
}

// Tells whether the record object has been made already and does not make it, unlike Records.
bool TcxCustomGridTableViewData::HasRecord(Integer AIndex) const {
  return AIndex >= 0 && AIndex < RecordCount() && FRecords[static_cast<size_t>(AIndex)] != nullptr;
}

void TcxCustomGridTableViewData::releaseLayouts() {
  // Record layouts refer to their records: they go first.
  auto* viewInfo = dynamic_cast<TcxCustomGridTableViewInfo*>(GridView()->ViewInfo());
  if (viewInfo && viewInfo->RecordsViewInfo()) viewInfo->RecordsViewInfo()->Clear();
}

void TcxCustomGridTableViewData::Refresh(Integer ACount) {
  releaseLayouts();
  // Cleared before resizing: a resize alone would keep the old records in the slots that remain. A
  // negative count gives no slots.
  FRecords.clear();
  FRecords.resize(static_cast<size_t>(std::max<Integer>(ACount, 0)));
  CheckNewItemRecord();
  // A posted new-item row gave its internal record back: the row kept over the refresh
  // takes the record the controller holds for it now.
  if (FNewItemRecord) FNewItemRecord->RefreshRecordInfo();
}

// Keeps the record objects and reads their row information anew, so pointers to them stay valid.
// Empty slots need nothing, as their record will read the information when it is made.
void TcxCustomGridTableViewData::RefreshRecords() {
  for (auto& record : FRecords)
    if (record) record->RefreshRecordInfo();
  if (FNewItemRecord) FNewItemRecord->RefreshRecordInfo();
}

void TcxCustomGridTableViewData::CheckNewItemRecord() {
  TClass newItemClass = GetNewItemRecordClass();
  bool wanted = newItemClass && DataController()->NewItemRowEnabled();
  // A record that is already there, or rightly absent, stays as it is, so calling this repeatedly
  // does not replace the object.
  if (wanted == HasNewItemRecord()) return;
  if (!wanted) {
    releaseLayouts();
    FNewItemRecord.reset();
    return;
  }
  TcxRowInfo info;
  // The new-item row's internal record (made now: an unallocated one reads as record 0).
  info.RecordIndex = DataController()->GetNewItemRecordIndex();
  FNewItemRecord.reset(createRecord(-1, info, newItemClass));
}

// Does nothing while no record is being edited. A record with no row in the view gives null and is
// passed over.
void TcxCustomGridTableViewData::RefreshEditingRecord() {
  Integer recordIndex = DataController()->GetEditingRecordIndex();
  if (recordIndex == cxNoRecordIndex) return;
  if (TcxCustomGridRecord* record = GetRecordByRecordIndex(recordIndex)) record->RefreshRecordInfo();
}

// =======================================================================================
// Items: the cells that show them and the style they draw and measure with.

void TcxCustomGridTableItem::UnregisterCell(TcxGridTableDataCellViewInfo* ACell) {
  auto it = std::find(FCells.begin(), FCells.end(), ACell);
  // A cell that is not registered is ignored; that happens when the item has cleared its list
  // already.
  if (it != FCells.end()) FCells.erase(it);
}

// One style per item, made on first use and owned by the item. Callers such as
// GetDefaultCellHeight change it, so it holds what the last user set: set the fields you need
// before using it.
TcxCustomEditStyle* TcxCustomGridTableItem::GetEditStyle() {
  if (!FEditStyle) {
    TcxContainerStyle::TCreateArgs args{nullptr, true};
    FEditStyle.reset(As<TcxCustomEditStyle>(TcxCustomEditStyle::StaticClass()->CreateInstance(&args)));
  }
  // The cells paint in the grid's look.
  if (FGridView && FGridView->Control()) {
    TcxLookAndFeel* gridLook = FGridView->Control()->LookAndFeel();
    if (FEditStyle->LookAndFeel()->MasterLookAndFeel() != gridLook) FEditStyle->LookAndFeel()->SetMasterLookAndFeel(gridLook);
  }
  return FEditStyle.get();
}

// Parameters without a font leave the style's present font in place, which may come from an
// earlier cell.
void TcxCustomGridTableItem::InitStyle(TcxCustomEditStyle* AStyle, const TcxViewParams& AParams, bool AFocused) {
  AStyle->SetColor(AParams.Color);
  if (AParams.Font) AStyle->SetFont(AParams.Font);
  AStyle->SetTextColor(AParams.TextColor);
  AStyle->SetButtonTransparency(ShowButtons(AFocused) ? ebtNone : ebtHideInactive);
  AStyle->SetHotTrack(true);
}

// The height is measured with an empty value, so it does not depend on any record. A font passed
// in stays set in the item's shared style afterwards.
Integer TcxCustomGridTableItem::GetDefaultCellHeight(TcxCanvas* ACanvas, TFont* AFont) {
  TcxCustomEditProperties* properties = GetProperties();
  if (!properties) return 0;
  TcxCustomEditStyle* style = GetEditStyle();
  if (AFont) style->SetFont(AFont);
  TcxEditSizeProperties limits;
  limits.MaxLineCount = 0;
  limits.Width = -1;
  TSize size{0, 0};
  properties->GetEditSize(ACanvas, style, true, Null(), limits, size);
  // Two pixels are added to a real height, so 17 gives 19. Zero stays zero, so that an editor
  // without a height is not mistaken for one 2 pixels high.
  return size.cy == 0 ? 0 : size.cy + 2;
}

// Null when there is no view, no focused record or the focused record is not laid out, which is
// normal for a record scrolled out of view; callers have to expect it.
TcxGridTableDataCellViewInfo* TcxCustomGridTableItem::GetFocusedCellViewInfo() {
  if (!FGridView) return nullptr;
  TcxCustomGridRecord* record = FGridView->Controller()->FocusedRecord();
  if (!record || !record->ViewInfo()) return nullptr;
  return record->ViewInfo()->GetCellViewInfoByItem(this);
}
