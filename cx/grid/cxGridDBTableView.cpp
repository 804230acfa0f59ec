/*
 * Connects the tabular view to its data-set classes and stores their extra properties by name. The
 * typed accessors narrow what the base classes hold. The column answers for "FieldName" and passes
 * other names to its base class, while the summary item knows only "Column". Initialize enters the
 * view and its column class in the registries, and Finalize takes the view out again.
 */
#include "cx/grid/cxGridDBTableView.h"

#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridLevel.h"

RTL_BEGIN_CLASS(TcxGridDBColumn)
  b.Property("DataBinding", &TcxGridDBColumn::DataBinding, &TcxGridDBColumn::SetDataBinding);
RTL_END_CLASS

TcxGridItemDBDataBinding* TcxGridDBColumn::DataBinding() const {
  // The cast is unchecked: it holds only while the column's binding is created as a
  // TcxGridItemDBDataBinding.
  return static_cast<TcxGridItemDBDataBinding*>(inherited::DataBinding());
}

std::vector<std::string> TcxGridDBColumn::GetStoredProperties() {
  std::vector<std::string> names = inherited::GetStoredProperties();
  names.push_back("FieldName");
  return names;
}

bool TcxGridDBColumn::GetStoredPropertyValue(const std::string& AName, Variant& AValue) {
  if (AName != "FieldName") return inherited::GetStoredPropertyValue(AName, AValue);
  // A column without a binding still answers, with an empty name, so reading and writing the
  // property both report success.
  AValue = DataBinding() ? DataBinding()->FieldName() : std::string();
  return true;
}

bool TcxGridDBColumn::SetStoredPropertyValue(const std::string& AName, const Variant& AValue) {
  if (AName != "FieldName") return inherited::SetStoredPropertyValue(AName, AValue);
  if (DataBinding()) DataBinding()->SetFieldName(VarToStr(AValue));
  return true;
}

RTL_BEGIN_CLASS(TcxGridDBTableSummaryItem)
  b.Interface<IcxPropertyStoreObject>();
  b.Property("Column", &TcxGridDBTableSummaryItem::Column, &TcxGridDBTableSummaryItem::SetColumn);
RTL_END_CLASS

HRESULT STDMETHODCALLTYPE TcxGridDBTableSummaryItem::QueryInterface(const ::IID& riid, void** obj) {
  if (!obj) return E_POINTER;
  return GetInterface(riid, obj) ? S_OK : E_NOINTERFACE;
}
// The constant count means references do not control the item's lifetime; releasing an interface
// never frees it.
ULONG STDMETHODCALLTYPE TcxGridDBTableSummaryItem::_AddRef() { return static_cast<ULONG>(-1); }
ULONG STDMETHODCALLTYPE TcxGridDBTableSummaryItem::_Release() { return static_cast<ULONG>(-1); }

bool TcxGridDBTableSummaryItem::GetStoredProperties(TStrings* AProperties) {
  for (const std::string& name : GetProperties()) AProperties->Add(name);
  return true;
}

bool TcxGridDBTableSummaryItem::GetPropertyValue(const std::string& AName, Variant& AValue) {
  if (AName != "Column") return false;
  AValue = TcxGridTableSummaryItem::StoredColumnValue(this);
  return true;
}

bool TcxGridDBTableSummaryItem::SetPropertyValue(const std::string& AName, const Variant& AValue) {
  // An unknown name is refused here, not passed on to a base class as the column does.
  if (AName != "Column") return false;
  TcxGridTableSummaryItem::SetStoredColumnValue(this, AValue);
  return true;
}

RTL_BEGIN_CLASS(TcxGridDBTableView)
  b.Property("DataController", &TcxGridDBTableView::DataController, &TcxGridDBTableView::SetDataController);
RTL_END_CLASS

TcxGridDBDataController* TcxGridDBTableView::DataController() const {
  // The unchecked cast relies on GetDataControllerClass, which names TcxGridDBDataController; an
  // override must return that class or a descendant.
  return static_cast<TcxGridDBDataController*>(inherited::DataController());
}

namespace cxGridDBTableViewUnit {
void Initialize() {
  cxGridRegisteredViews()->Register(TcxGridDBTableView::StaticClass(), "DB Table");
  RegisterClasses({TcxGridDBColumn::StaticClass()});
}
void Finalize() {
  if (TcxRegisteredClasses* views = cxGridRegisteredViews()) views->Unregister(TcxGridDBTableView::StaticClass());
}
}  // namespace cxGridDBTableViewUnit
