// The lookup grid: options, columns, data controller, layout, painting and the control.
#include "cx/editors/lookup/cxLookupGrid.h"

#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataNotifications.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/TypInfo.h"

namespace {

constexpr Byte layoutFlag = 1;
constexpr Integer autoScrollInterval = 50;

// Right and bottom edges are exclusive, so a rectangle of zero height counts as empty. That is how
// a hidden header is recognised: its rectangle keeps the full width but ends where it begins, and
// both the painter and HitTest then pass over it.
bool hasNoArea(const TRect& R) { return R.right <= R.left || R.bottom <= R.top; }

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxLookupGridOptions.

RTL_BEGIN_CLASS(TcxLookupGridOptions)
  using T = TcxLookupGridOptions;
  b.Property("AnsiSort", &T::AnsiSort, &T::SetAnsiSort).Default(false);
  b.Property("CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(false);
  b.Property("ColumnSorting", &T::ColumnSorting, &T::SetColumnSorting).Default(true);
  b.Property("GridLines", &T::GridLines, &T::SetGridLines).Default(glBoth);
  b.Property("RowSelect", &T::RowSelect, &T::SetRowSelect).Default(true);
  b.Property("ShowHeader", &T::ShowHeader, &T::SetShowHeader).Default(true);
RTL_END_CLASS

TPersistent* TcxLookupGridOptions::GetOwner() { return FGrid; }

// Another options object is copied through the setters under one grid lock, so several differing
// settings end in a single layout pass. The two sort flags land in this grid's data controller,
// not in the options object. Sources of another class go to the base Assign.
void TcxLookupGridOptions::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxLookupGridOptions*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  UpdateLock lock(FGrid);
  SetAnsiSort(src->AnsiSort());
  SetCaseInsensitive(src->CaseInsensitive());
  SetColumnSorting(src->ColumnSorting());
  SetGridLines(src->GridLines());
  SetRowSelect(src->RowSelect());
  SetShowHeader(src->ShowHeader());
}

// The flag has no field of its own: it is read from the data controller's option set, and reads as
// false while there is no grid or no controller.
bool TcxLookupGridOptions::AnsiSort() const {
  return FGrid && FGrid->DataController() && FGrid->DataController()->Options().Contains(dcoAnsiSort);
}

// The whole option set is read, one flag is changed and the set is written back, so the
// controller's other options survive. Without a controller the value is dropped rather than
// remembered for later.
void TcxLookupGridOptions::SetAnsiSort(bool Value) {
  if (!FGrid || !FGrid->DataController()) return;
  TcxDataControllerOptions options = FGrid->DataController()->Options();
  if (Value) options.Include(dcoAnsiSort);
  else options.Exclude(dcoAnsiSort);
  FGrid->DataController()->SetOptions(options);
}

bool TcxLookupGridOptions::CaseInsensitive() const {
  return FGrid && FGrid->DataController() && FGrid->DataController()->Options().Contains(dcoCaseInsensitive);
}

void TcxLookupGridOptions::SetCaseInsensitive(bool Value) {
  if (!FGrid || !FGrid->DataController()) return;
  TcxDataControllerOptions options = FGrid->DataController()->Options();
  if (Value) options.Include(dcoCaseInsensitive);
  else options.Exclude(dcoCaseInsensitive);
  FGrid->DataController()->SetOptions(options);
}

void TcxLookupGridOptions::SetGridLines(TcxGridLines Value) {
  if (FGridLines == Value) return;
  FGridLines = Value;
  Changed();
}

// Row selection and a focused column exclude each other, so switching it on clears the focused
// column, and FocusColumn repaints the focused row if there was one. Switching it off leaves no
// column focused until a cell press or a key picks one. Changed is not called, because no sizes
// depend on this option.
void TcxLookupGridOptions::SetRowSelect(bool Value) {
  if (FRowSelect == Value) return;
  FRowSelect = Value;
  if (FGrid && Value) FGrid->FocusColumn(-1);
}

void TcxLookupGridOptions::SetShowHeader(bool Value) {
  if (FShowHeader == Value) return;
  FShowHeader = Value;
  Changed();
}

void TcxLookupGridOptions::Changed() {
  if (FGrid) FGrid->LayoutChanged();
  if (OnChanged) OnChanged(this);
}

// ---------------------------------------------------------------------------------------
// TcxLookupGridDefaultValuesProvider.

RTL_IMPLEMENT_CLASS(TcxLookupGridDefaultValuesProvider)

bool lookupColumnTextStored(TPersistent* AOwner) {
  // The controller is asked by column index, so the column has to be in a grid that has a
  // controller. In every other case the answer is false.
  auto* column = dynamic_cast<TcxLookupGridColumn*>(AOwner);
  if (!column || !column->DataController() || column->Index() < 0) return false;
  return column->DataController()->GetItemTextStored(column->Index());
}

bool TcxLookupGridDefaultValuesProvider::HasDisplayFormat(bool) { return lookupColumnTextStored(GetOwner()); }

// ---------------------------------------------------------------------------------------
// TcxLookupGridColumn.

RTL_BEGIN_CLASS(TcxLookupGridColumn)
  using T = TcxLookupGridColumn;
  b.Property("Caption", &T::Caption, &T::SetCaption).Stored(&T::IsCaptionStored);
  b.Property("Fixed", &T::Fixed, &T::SetFixed).Default(false);
  b.Property("HeaderAlignment", &T::HeaderAlignment, &T::SetHeaderAlignment).Default(taLeftJustify);
  b.Property("MinWidth", &T::MinWidth, &T::SetMinWidth).Default(20);
  b.Property("RepositoryItem", &T::RepositoryItem, &T::SetRepositoryItem);
  b.Property("Sorting", &T::Sorting, &T::SetSorting).Default(true);
  b.Property("SortOrder", &T::SortOrder, &T::SetSortOrder).Default(soNone);
  b.Property("Width", &T::Width, &T::SetWidth).Stored(&T::IsWidthStored);
RTL_END_CLASS

TcxLookupGridColumn::TcxLookupGridColumn(TCollection* Collection) : TCollectionItem(Collection) {}

void TcxLookupGridColumn::AfterConstruction() {
  TCollectionItem::AfterConstruction();
  recreateDefaultValuesProvider();
}

// The column passes itself to the provider as its owner, which is how lookupColumnTextStored later
// finds its way back from a provider to a column and its controller.
void TcxLookupGridColumn::recreateDefaultValuesProvider() {
  FDefaultValuesProvider.reset(
      As<TcxCustomEditDefaultValuesProvider>(GetDefaultValuesProviderClass()->CreateInstance(static_cast<TPersistent*>(this))));
}

// The listener is removed directly instead of through SetRepositoryItem(nullptr), which would call
// Changed and make a column that is going away ask for a new layout. Without the removal the item
// would keep a listener that no longer exists.
void TcxLookupGridColumn::BeforeDestruction() {
  if (FRepositoryItem) {
    FRepositoryItem->RemoveListener(this);
    FRepositoryItem = nullptr;
  }
  TCollectionItem::BeforeDestruction();
}

TcxLookupGridColumn::~TcxLookupGridColumn() {
  // Leave the collection (and the controller) while the column is still whole.
  SetCollection(nullptr);
}

// Only the listener interface is answered; any other id yields a null pointer and E_NOINTERFACE.
// No reference is counted here, so holding the pointer does not prolong the column's life.
HRESULT STDMETHODCALLTYPE TcxLookupGridColumn::QueryInterface(const ::IID& riid, void** obj) {
  if (IsEqualGUID(riid, IcxEditRepositoryItemListener::IID())) {
    *obj = static_cast<IcxEditRepositoryItemListener*>(this);
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

// Going through the setter both unregisters the column and reports the change, after which
// GetActualRepositoryItem falls back to the default item. A notice about an item this column no
// longer uses is ignored.
void TcxLookupGridColumn::ItemRemoved(TcxEditRepositoryItem* Sender) {
  if (Sender == FRepositoryItem) SetRepositoryItem(nullptr);
}

void TcxLookupGridColumn::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxLookupGridColumn*>(Source);
  if (!src) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Plain fields are copied directly, including the flags that tell an assigned caption or width
  // from a default one, and the Changed at the end covers them all. The repository item needs its
  // setter because the listener registration has to move with it.
  FCaption = src->FCaption;
  FIsCaptionAssigned = src->FIsCaptionAssigned;
  FFixed = src->FFixed;
  FHeaderAlignment = src->FHeaderAlignment;
  FMinWidth = src->FMinWidth;
  SetRepositoryItem(src->FRepositoryItem);
  FSorting = src->FSorting;
  FWidth = src->FWidth;
  FIsWidthAssigned = src->FIsWidthAssigned;
  // The sort order is kept by the controllers, not by the columns, so it can be copied only when
  // both columns sit in a grid with a controller and have a valid index.
  if (src->DataController() && DataController() && src->Index() >= 0 && Index() >= 0)
    SetSortOrder(src->SortOrder());
  Changed();
}

void TcxLookupGridColumn::SetIndex(int Value) {
  if (Value == Index()) return;
  TCollectionItem::SetIndex(Value);
}

// Null while the column is in no collection, or in one that is not a TcxLookupGridColumns.
// DataController and the methods built on it rely on this null check.
TcxCustomLookupGrid* TcxLookupGridColumn::Grid() const {
  auto* columns = dynamic_cast<TcxLookupGridColumns*>(Collection());
  return columns ? columns->Grid() : nullptr;
}

TcxCustomDataController* TcxLookupGridColumn::DataController() const {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? grid->DataController() : nullptr;
}

// The flag decides, not the text: a caption deliberately set to an empty string stays empty
// instead of reverting to the default.
std::string TcxLookupGridColumn::Caption() { return FIsCaptionAssigned ? FCaption : GetDefaultCaption(); }

void TcxLookupGridColumn::SetCaption(const std::string& Value) {
  FCaption = Value;
  FIsCaptionAssigned = true;
  Changed();
}

void TcxLookupGridColumn::SetFixed(bool Value) {
  if (FFixed == Value) return;
  FFixed = Value;
  Changed();
}

void TcxLookupGridColumn::SetHeaderAlignment(TAlignment Value) {
  if (FHeaderAlignment == Value) return;
  FHeaderAlignment = Value;
  Changed();
}

// Negative values become 0. Raising the minimum above an assigned width changes the stored width
// as well: with a width of 30, a new minimum of 50 stores 50, and lowering the minimum again does
// not bring 30 back. A default width is not touched here, since Width() applies the minimum on
// each read.
void TcxLookupGridColumn::SetMinWidth(Integer Value) {
  if (Value < 0) Value = 0;
  if (FMinWidth == Value) return;
  FMinWidth = Value;
  if (FIsWidthAssigned && FWidth < FMinWidth) FWidth = FMinWidth;
  Changed();
}

// The column is registered with an item only while it is using it: it leaves the old item before
// joining the new one. The early return keeps the same item from being left and joined again.
void TcxLookupGridColumn::SetRepositoryItem(TcxEditRepositoryItem* Value) {
  if (FRepositoryItem == Value) return;
  if (FRepositoryItem) FRepositoryItem->RemoveListener(this);
  FRepositoryItem = Value;
  if (FRepositoryItem) FRepositoryItem->AddListener(this);
  Changed();
}

void TcxLookupGridColumn::SetSorting(bool Value) {
  if (FSorting == Value) return;
  FSorting = Value;
  Changed();
}

// A column's index doubles as its item index in the controller. The upper bound matters because
// the collection and the controller are not changed in the same instant, so a column may briefly
// have an index the controller does not know; it then reads as unsorted.
TcxDataSortOrder TcxLookupGridColumn::SortOrder() {
  TcxCustomDataController* dc = DataController();
  return dc && Index() >= 0 && Index() < dc->GetItemCount() ? dc->GetItemSortOrder(Index()) : soNone;
}

void TcxLookupGridColumn::SetSortOrder(TcxDataSortOrder Value) {
  TcxCustomDataController* dc = DataController();
  if (dc && Index() >= 0 && Index() < dc->GetItemCount()) dc->ChangeSortOrder(Index(), Value);
}

Integer TcxLookupGridColumn::Width() {
  Integer result = FIsWidthAssigned ? FWidth : GetDefaultWidth();
  CheckWidthValue(result);
  return result;
}

// The value is raised to the minimum before it is stored, so 10 with a minimum of 20 is kept as
// 20. Any call marks the width as assigned, and the default width is no longer used until
// RestoreDefaults.
void TcxLookupGridColumn::SetWidth(Integer Value) {
  CheckWidthValue(Value);
  FWidth = Value;
  FIsWidthAssigned = true;
  Changed();
}

void TcxLookupGridColumn::CheckWidthValue(Integer& Value) {
  if (Value < FMinWidth) Value = FMinWidth;
}

TClass TcxLookupGridColumn::GetDefaultValuesProviderClass() {
  return TcxLookupGridDefaultValuesProvider::StaticClass();
}

TcxValueTypeClass TcxLookupGridColumn::GetValueTypeClass() {
  TcxCustomDataController* dc = DataController();
  return dc && Index() >= 0 && Index() < dc->GetItemCount() ? dc->GetItemValueTypeClass(Index()) : nullptr;
}

void TcxLookupGridColumn::SetValueTypeClass(TcxValueTypeClass Value) {
  TcxCustomDataController* dc = DataController();
  if (dc && Index() >= 0 && Index() < dc->GetItemCount()) dc->SetItemValueTypeClass(Index(), Value);
}

TcxEditRepositoryItem* TcxLookupGridColumn::GetDefaultRepositoryItem() {
  return cxGetEditDataRegisteredRepositoryItems()->GetItemByValueType(GetValueTypeClass());
}

TFont* TcxLookupGridColumn::GetFont() {
  TcxCustomLookupGrid* grid = Grid();
  return grid ? grid->Font() : nullptr;
}

// The item registered for the column's value type comes first. If there is none, the column makes
// a text item of its own on first need and keeps it for later calls, so repeated layouts do not
// create new ones.
TcxEditRepositoryItem* TcxLookupGridColumn::GetInternalRepositoryItem() {
  if (TcxEditRepositoryItem* item = GetDefaultRepositoryItem()) return item;
  if (!FOwnTextItem) FOwnTextItem.reset(New<TcxEditRepositoryTextItem>(nullptr));
  return FOwnTextItem.get();
}

// Order of choice: the item set on the column, then the one registered for its value type, then
// the column's own text item.
TcxEditRepositoryItem* TcxLookupGridColumn::GetActualRepositoryItem() {
  return FRepositoryItem ? FRepositoryItem : GetInternalRepositoryItem();
}

TcxCustomEditProperties* TcxLookupGridColumn::GetProperties() {
  TcxEditRepositoryItem* item = GetActualRepositoryItem();
  return item ? item->Properties() : nullptr;
}

bool TcxLookupGridColumn::IsLast() { return Collection() && Index() == Collection()->Count() - 1; }

// Resets the column's own fields only. The repository item stays, and so does the sort order,
// which belongs to the controller.
void TcxLookupGridColumn::RestoreDefaults() {
  FCaption.clear();
  FIsCaptionAssigned = false;
  FWidth = 0;
  FIsWidthAssigned = false;
  FHeaderAlignment = taLeftJustify;
  FMinWidth = 20;
  FFixed = false;
  FSorting = true;
  Changed();
}

// ---------------------------------------------------------------------------------------
// TcxLookupGridColumns.

RTL_IMPLEMENT_CLASS(TcxLookupGridColumns)

TcxLookupGridColumns::TcxLookupGridColumns(TcxCustomLookupGrid* AGrid)
    : TCollection(AGrid ? AGrid->GetColumnClass() : TcxLookupGridColumn::StaticClass()), FGrid(AGrid) {}

TPersistent* TcxLookupGridColumns::GetOwner() { return FGrid; }

// The lock gathers the change each column reports into one update of the collection.
void TcxLookupGridColumns::RestoreDefaults() {
  UpdateLock lock(this);
  for (Integer i = 0; i < Count(); ++i) Items(i)->RestoreDefaults();
}

// Mirrors the collection in the data controller: a column that is added becomes a controller item,
// and one that is being taken out is removed from it while it is still intact.
void TcxLookupGridColumns::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  auto* column = dynamic_cast<TcxLookupGridColumn*>(Item);
  if (!FGrid || !column) return;
  // There is no controller yet while the grid is being built, and none any more when its
  // destructor frees the columns, because the controller goes first. In both cases there is
  // nothing to mirror.
  if (!FGrid->DataController()) return;
  UpdateLock lock(FGrid);
  if (Action == cnAdded) FGrid->AddColumn(column);
  else if (Action == cnExtracting) FGrid->RemoveColumn(column);
}

void TcxLookupGridColumns::Update(TCollectionItem* Item) {
  if (!FGrid || FGrid->IsLoading()) return;
  // A null item means the collection as a whole changed, for example its order or its count. The
  // controller must then renumber its items, because a column's index is used as its item index. A
  // change to a single column needs a new layout only.
  if (!Item && FGrid->DataController()) FGrid->DataController()->UpdateItemIndexes();
  FGrid->LayoutChanged();
}

// ---------------------------------------------------------------------------------------
// TcxLookupGridDataController.

RTL_IMPLEMENT_CLASS(TcxLookupGridDataController)

TcxCustomLookupGrid* TcxLookupGridDataController::Grid() const { return dynamic_cast<TcxCustomLookupGrid*>(Owner()); }

// The controller's way from an item index to its column. An index out of range, or a controller
// whose owner is not a lookup grid, gives null.
TObject* TcxLookupGridDataController::GetItem(Integer AItemIndex) {
  TcxCustomLookupGrid* grid = Grid();
  if (!grid || !grid->Columns() || AItemIndex < 0 || AItemIndex >= grid->Columns()->Count()) return nullptr;
  return grid->Columns()->Items(AItemIndex);
}

// ---------------------------------------------------------------------------------------
// View infos.

RTL_IMPLEMENT_CLASS(TcxLookupGridPartViewInfo)
RTL_IMPLEMENT_CLASS(TcxLookupGridColumnViewInfo)
RTL_IMPLEMENT_CLASS(TcxLookupGridCellViewInfo)
RTL_IMPLEMENT_CLASS(TcxLookupGridRowViewInfo)
RTL_IMPLEMENT_CLASS(TcxLookupGridViewInfo)

TcxCanvas* TcxLookupGridViewInfo::canvas() { return FGrid->GetCanvas(); }

// Derived from the header font alone, whether or not the header is shown. Callers have to check
// ShowHeader themselves, as CalculateHeaders and GetHeightForRows do.
Integer TcxLookupGridViewInfo::GetHeaderHeight() {
  TcxCanvas* c = canvas();
  return FGrid->GetLookAndFeelPainterClass()->GetHeaderHeight(c->GetFontHeight(GetHeaderFont()));
}

TColor TcxLookupGridViewInfo::GetContentColor() { return FGrid->Color(); }
TFont* TcxLookupGridViewInfo::GetContentFont() { return FGrid->Font(); }
TColor TcxLookupGridViewInfo::GetContentTextColor() { return FGrid->Font()->Color(); }
TColor TcxLookupGridViewInfo::GetHeaderColor() { return FGrid->GetLookAndFeelPainterClass()->GetHeaderColor(); }
TFont* TcxLookupGridViewInfo::GetHeaderFont() { return FGrid->Font(); }
TColor TcxLookupGridViewInfo::GetHeaderTextColor() { return FGrid->GetLookAndFeelPainterClass()->GetHeaderTextColor(); }
TColor TcxLookupGridViewInfo::GetSelectionColor() { return FGrid->GetLookAndFeelPainterClass()->GetSelectionColor(); }
TColor TcxLookupGridViewInfo::GetSelectionTextColor() {
  return FGrid->GetLookAndFeelPainterClass()->GetSelectionTextColor();
}

// The order is fixed: rows begin at the bottom of the header rectangle and take its width, and the
// empty areas are what headers and rows leave of the client area.
void TcxLookupGridViewInfo::Calculate() {
  FBorderSize = FGrid->GetBorderSize();
  CalculateHeaders();
  CalculateRows();
  CalculateEmptyAreas();
}

// With no columns the header rectangle has no width, which also makes CalculateRows stop early.
// With the header switched off it has width but no height, so the columns still get their left and
// right edges for the cells.
void TcxLookupGridViewInfo::CalculateHeaders() {
  FColumns.clear();
  TRect client = FGrid->GetClientBounds();
  FHeadersRect = TRect{client.left, client.top, client.left, client.top};
  if (FGrid->Columns()->Count() == 0) return;
  FHeadersRect = client;
  FHeadersRect.bottom = FGrid->Options()->ShowHeader() ? client.top + GetHeaderHeight() : client.top;
  CalculateColumns();
}

// Each column gets a style object of the class its editor properties ask for, or the general edit
// style when it has no properties. The style follows the grid's look and feel, and calculateCell
// later changes its colours cell by cell.
void TcxLookupGridViewInfo::InitColumnStyle(TcxLookupGridColumnViewInfo* AColumnViewInfo,
                                            TcxLookupGridColumn* AColumn) {
  TcxCustomEditProperties* properties = AColumn->GetProperties();
  TClass styleClass = properties ? properties->GetStyleClass() : TcxCustomEditStyle::StaticClass();
  TcxContainerStyle::TCreateArgs args{nullptr, true};
  AColumnViewInfo->Style.reset(As<TcxCustomEditStyle>(styleClass->CreateInstance(&args)));
  AColumnViewInfo->Style->LookAndFeel()->SetMasterLookAndFeel(FGrid->LookAndFeel());
  AColumnViewInfo->Style->SetButtonTransparency(ebtHideInactive);
  if (TFont* font = AColumn->GetFont()) AColumnViewInfo->Style->SetFont(font);
}

void TcxLookupGridViewInfo::CalculateColumns() {
  TcxLookupGridColumns* columns = FGrid->Columns();
  TcxCustomLookAndFeelPainterClass painter = FGrid->GetLookAndFeelPainterClass();
  const Integer count = columns->Count();
  for (Integer i = 0; i < count; ++i) {
    TcxLookupGridColumn* column = columns->Items(i);
    TObjectPtr<TcxLookupGridColumnViewInfo> info(new TcxLookupGridColumnViewInfo());
    info->Column = column;
    info->HeaderAlignment = column->HeaderAlignment();
    if (!column->IsFirst()) info->Neighbors.Include(bLeft);
    if (!column->IsLast()) info->Neighbors.Include(bRight);
    info->Borders = painter->GetHeaderBorders(info->Neighbors);
    info->SortOrder = column->SortOrder();
    info->Text = column->Caption();
    InitColumnStyle(info.get(), column);
    FColumns.push_back(std::move(info));
  }
  // Widths: columns wider together than the header area share it out; narrower ones keep
  // their widths and leave the rest empty.
  TcxAutoWidthObject widths(count);
  for (Integer i = 0; i < count; ++i) {
    TcxAutoWidthItem* item = widths.AppendItem();
    item->MinWidth = columns->Items(i)->MinWidth();
    item->Width = columns->Items(i)->Width();
    item->Fixed = columns->Items(i)->Fixed();
  }
  widths.AvailableWidth = FHeadersRect.right - FHeadersRect.left;
  // Example for an area 200 wide: columns of 80 and 60 add up to 140 and keep their widths;
  // columns of 180 and 120 add up to 300, so Calculate works out new widths, with each column's
  // minimum and fixed flag passed in.
  const bool distribute = widths.TotalWidth() > widths.AvailableWidth;
  if (distribute) widths.Calculate();
  Integer left = FHeadersRect.left;
  for (Integer i = 0; i < count; ++i) {
    TcxAutoWidthItem* item = widths.ItemAt(i);
    Integer width = distribute ? item->AutoWidth : item->Width;
    TcxLookupGridColumnViewInfo* info = FColumns[i].get();
    info->Bounds = TRect{left, FHeadersRect.top, left + width, FHeadersRect.bottom};
    info->ContentBounds = painter->GetHeaderContentBounds(info->Bounds, info->Borders);
    left += width;
  }
  // When the columns do not fill the area, the header rectangle shrinks to them, from 200 to 140
  // in the case of widths 80 and 60. Rows take over this right edge, and CalculateEmptyAreas
  // assigns the remaining 60 to the right empty area.
  if (left < FHeadersRect.right) FHeadersRect.right = left;
}

TcxCustomEditViewData* TcxLookupGridViewInfo::CreateEditViewData(TcxLookupGridColumnViewInfo* AColumnViewInfo,
                                                                 TcxLookupGridColumn* AColumn) {
  TcxCustomEditProperties* properties = AColumn->GetProperties();
  {
    // Columns that use the same repository item share one properties object. The column's own
    // provider is therefore put in only for the life of this view data, and each call must be
    // matched by ReleaseEditViewData for the same column before another column's turn.
    properties->BeginUpdate();
    ScopeExit quietly([&] { properties->EndUpdate(false); });
    properties->SetDefaultValuesProvider(AColumn->DefaultValuesProvider());
  }
  return properties->CreateViewData(AColumnViewInfo->Style.get(), true);
}

// Frees the view data first and only then takes the column's provider out of the shared
// properties, so the view data never outlives the provider it was created with.
void TcxLookupGridViewInfo::ReleaseEditViewData(TcxCustomEditViewData* AViewData, TcxLookupGridColumn* AColumn) {
  FreeObject(AViewData);
  TcxCustomEditProperties* properties = AColumn->GetProperties();
  properties->BeginUpdate();
  ScopeExit quietly([&] { properties->EndUpdate(false); });
  properties->SetDefaultValuesProvider(nullptr);
}

void TcxLookupGridViewInfo::CalculateRows() {
  FRows.clear();
  FPartVisibleRowCount = 0;
  FVisibleRowCount = 0;
  FRowsRect = TRect{FHeadersRect.left, FHeadersRect.bottom, FHeadersRect.right, FHeadersRect.bottom};
  FVisibleRowsRect = FRowsRect;
  // Without any width there is nothing to lay out: the row list and both counts stay empty, and
  // the row height measured earlier is left as it was.
  if (FHeadersRect.right - FHeadersRect.left < 1) return;
  // The row is as high as the tallest column editor, measured with a null value in that column's
  // font. The 2 added pixels make up for the one pixel calculateCell takes off at the top and at
  // the bottom: editor heights of 17 and 21 give a row of 23.
  FRowMinHeight = 0;
  for (const auto& column : FColumns) {
    TcxCustomEditViewData* viewData = CreateEditViewData(column.get(), column->Column);
    TcxEditSizeProperties limits;
    limits.MaxLineCount = 0;
    limits.Width = -1;
    TSize size{0, 0};
    canvas()->SetFont(column->Style->Font());
    viewData->GetEditSize(canvas(), Null(), limits, size);
    ReleaseEditViewData(viewData, column->Column);
    FRowMinHeight = std::max(FRowMinHeight, size.cy + 2);
  }
  // Normally rows are laid out forward from the grid's own top row. AdjustTopRowIndex sets a mode
  // and an index of its own for trial runs, and these take precedence here.
  TopRowMode mode = FTopRowMode == TopRowMode::None ? TopRowMode::Forward : FTopRowMode;
  Integer from = FTopRowMode == TopRowMode::None ? FGrid->TopRowIndex() : FTopRowIndex;
  calculateRowsFrom(mode, from);
}

void TcxLookupGridViewInfo::calculateRowsFrom(TopRowMode AMode, Integer AIndex) {
  const TRect client = FGrid->GetClientBounds();
  const Integer rowCount = FGrid->RowCount();
  const TcxGridLines lines = FGrid->Options()->GridLines();
  const bool verticalLines = lines == glBoth || lines == glVertical;
  const bool everyRowLine = lines == glBoth || lines == glHorizontal;
  Integer bottom = FRowsRect.bottom;
  if (AMode == TopRowMode::Backward) {
    // Only counts how many rows up to AIndex fit, for the top-row adjustment.
    Integer height = everyRowLine ? FRowMinHeight + 1 : FRowMinHeight;
    // Example: rows start at 20, the client area ends at 100 and a row takes 21 with its line.
    // Three rows reach 83 and a fourth would reach 104, so the count is 3. A height of 0 would
    // never reach the bottom, so nothing is counted then.
    for (Integer row = std::min(AIndex, rowCount - 1); row >= 0 && height > 0; --row) {
      if (bottom + height > client.bottom) break;
      bottom += height;
      ++FVisibleRowCount;
      ++FPartVisibleRowCount;
    }
    // A row taller than the whole area still counts as one, so AdjustTopRowIndex can put that row
    // at the top.
    if (FPartVisibleRowCount == 0 && rowCount > 0) FVisibleRowCount = 1;
    return;
  }
  const Integer focusedRow = FGrid->FocusedRowIndex();
  for (Integer row = std::max(AIndex, 0); row < rowCount; ++row) {
    TObjectPtr<TcxLookupGridRowViewInfo> info(new TcxLookupGridRowViewInfo());
    info->RowIndex = row;
    // Both numbers are kept because they are used differently: focus and selection go by row
    // index, while cell values and texts are read by record index.
    info->RecordIndex = FGrid->DataController()->GetRowInfo(row).RecordIndex;
    info->Focused = row == focusedRow;
    info->Bounds = TRect{FRowsRect.left, bottom, FRowsRect.right, bottom + FRowMinHeight};
    info->ContentBounds = info->Bounds;
    for (Integer i = 0; i < static_cast<Integer>(FColumns.size()); ++i) {
      TcxLookupGridColumnViewInfo* column = FColumns[i].get();
      TObjectPtr<TcxLookupGridCellViewInfo> cell(new TcxLookupGridCellViewInfo());
      cell->ColumnIndex = i;
      cell->Focused = column->Column == FGrid->FocusedColumn();
      cell->Bounds = TRect{column->Bounds.left, info->Bounds.top, column->Bounds.right, info->Bounds.bottom};
      cell->ContentBounds = cell->Bounds;
      const bool last = i == static_cast<Integer>(FColumns.size()) - 1;
      // A vertical line takes the last pixel column of its cell: a cell from 0 to 80 keeps 0 to 79
      // for content. At the last column the line belongs to the row's border instead of the
      // cell's. That outer line is also drawn when only horizontal lines are on, to close the grid
      // on the right.
      if (verticalLines || (lines == glHorizontal && last)) {
        cell->ContentBounds.right -= 1;
        if (last) {
          info->ContentBounds.right -= 1;
          info->Borders.Include(bRight);
        } else {
          cell->Borders.Include(bRight);
        }
      }
      info->Cells.push_back(std::move(cell));
    }
    const bool lastRow = row == rowCount - 1;
    const bool endsAtBottom = info->Bounds.bottom == client.bottom;
    // A horizontal line is added below the cells, so a row 20 high at 20 has bounds 20 to 41 while
    // its cells end at 40. With vertical lines only, just the last row gets a closing line, unless
    // it already ends at the client edge. Trial runs leave that one out, in step with the Backward
    // count.
    if (everyRowLine || (lines == glVertical && lastRow && !endsAtBottom && FTopRowMode == TopRowMode::None)) {
      info->Bounds.bottom += 1;
      info->Borders.Include(bBottom);
    }
    ++FPartVisibleRowCount;
    bottom = info->Bounds.bottom;
    FRowsRect.bottom = bottom;
    // The pointer is taken before the move, because info is empty once the row is in the list.
    TcxLookupGridRowViewInfo* placed = info.get();
    FRows.push_back(std::move(info));
    for (auto& cell : placed->Cells) calculateCell(placed, cell.get());
    // A row cut off by the client edge is still laid out and painted but not counted as visible.
    // With rows of 21 from 20 and a client bottom of 100, the ends are 41, 62, 83 and 104: four
    // rows are placed, three are visible, and the visible rectangle ends at 83.
    if (bottom > client.bottom) break;
    ++FVisibleRowCount;
    FVisibleRowsRect.bottom = bottom;
  }
  // At least one row counts as visible as soon as one is placed, even if it is cut off, so that
  // scrolling into view still works in a very low grid.
  if (FPartVisibleRowCount > 0 && FVisibleRowCount == 0) FVisibleRowCount = 1;
}

void TcxLookupGridViewInfo::calculateCell(TcxLookupGridRowViewInfo* ARow, TcxLookupGridCellViewInfo* ACell) {
  TcxLookupGridColumnViewInfo* column = FColumns[ACell->ColumnIndex].get();
  TcxLookupGridColumn* gridColumn = column->Column;
  TcxCustomDataController* dc = FGrid->DataController();
  // Selection colours apply to the focused row when it is also selected. The focused cell is left
  // in the content colours, which sets it apart from the rest of its row.
  const bool selected = ARow->Focused && dc->IsRowSelected(ARow->RowIndex) && !ACell->Focused;
  // The style is shared by all cells of the column, so both colours are set again for every cell
  // before its view info is calculated; otherwise a cell would take over the colours of the one
  // before it.
  column->Style->SetColor(selected ? GetSelectionColor() : GetContentColor());
  column->Style->SetTextColor(selected ? GetSelectionTextColor() : GetContentTextColor());
  TcxCustomEditProperties* properties = gridColumn->GetProperties();
  ACell->EditViewInfo.reset(As<TcxCustomEditViewInfo>(properties->GetViewInfoClass()->CreateInstance()));
  Variant value;
  // Editors that work with text get the controller's display text, the others the raw value of the
  // record.
  if (properties->GetEditValueKind(false) == evsText)
    value = Variant(dc->DisplayTexts(ARow->RecordIndex, ACell->ColumnIndex));
  else
    dc->GetValue(ARow->RecordIndex, ACell->ColumnIndex, value);
  TcxCustomEditViewData* viewData = CreateEditViewData(column, gridColumn);
  ScopeExit release([&] { ReleaseEditViewData(viewData, gridColumn); });
  TcxCanvas* c = canvas();
  c->SetFont(column->Style->Font());
  viewData->PrepareDrawValue(c, value, ACell->EditViewInfo.get());
  TRect bounds = ACell->ContentBounds;
  // Leaves one pixel free on each side of the editor. DrawCell paints that frame in the editor's
  // background colour.
  InflateRect(&bounds, -1, -1);
  viewData->Calculate(c, bounds, TPoint{-1, -1}, cxmbNone, TShiftState(), ACell->EditViewInfo.get(), false);
}

// Refreshes focus, values and colours of a row that is already placed, without moving it. This
// makes focus and selection changes cheap, as no other row is calculated.
void TcxLookupGridViewInfo::CalculateRow(TcxLookupGridRowViewInfo* ARow) {
  ARow->Focused = ARow->RowIndex == FGrid->FocusedRowIndex();
  for (auto& cell : ARow->Cells) {
    cell->Focused = FColumns[cell->ColumnIndex]->Column == FGrid->FocusedColumn();
    calculateCell(ARow, cell.get());
  }
}

// Example with a client area of 200 by 100, columns ending at 140 and rows at 83: the right area
// is 140 to 200 over the full height, header included, and the bottom area is 83 to 100 over the
// full width. They overlap in the corner, which does no harm because both are filled with the same
// colour.
void TcxLookupGridViewInfo::CalculateEmptyAreas() {
  const TRect client = FGrid->GetClientBounds();
  FRightEmptyRect = TRect{0, 0, 0, 0};
  FBottomEmptyRect = TRect{0, 0, 0, 0};
  if (FHeadersRect.right < client.right)
    FRightEmptyRect = TRect{FHeadersRect.right, client.top, client.right, client.bottom};
  if (FRowsRect.bottom < client.bottom)
    FBottomEmptyRect = TRect{client.left, FRowsRect.bottom, client.right, client.bottom};
}

// Finds the top row nearest to AIndex that leaves no avoidable gap at the bottom. With 10 rows of
// which 4 fit, 8 would show only rows 8 and 9; counting back from 9 finds 4 rows, so the result is
// 6. A list shorter than the view, or an empty one, gives 0.
Integer TcxLookupGridViewInfo::AdjustTopRowIndex(Integer AIndex) {
  ScopedRestore<TopRowMode, Integer> restore(FTopRowMode, FTopRowIndex);
  FTopRowMode = TopRowMode::Forward;
  FTopRowIndex = AIndex;
  Calculate();
  if (hasNoArea(FBottomEmptyRect)) return AIndex;
  const Integer last = std::min(AIndex + FVisibleRowCount - 1, FGrid->RowCount() - 1);
  FTopRowMode = TopRowMode::Backward;
  FTopRowIndex = last;
  // This backward run only counts and leaves the row list empty, and just the mode and the index
  // are restored on return. Every caller must therefore calculate again before the layout is
  // painted or hit-tested.
  Calculate();
  return std::max(0, last - FVisibleRowCount + 1);
}

// Measures on first use, since popup heights may be asked for before any layout. Without columns
// the result can still be 0 apart from the line, so callers that divide by it must check.
Integer TcxLookupGridViewInfo::GetRowHeight() {
  if (FRowMinHeight == 0) Calculate();
  const TcxGridLines lines = FGrid->Options()->GridLines();
  return FRowMinHeight + (lines == glBoth || lines == glHorizontal ? GetGridLineWidth() : 0);
}

// Only rows of the current layout can be found, so null simply means that the row is not on
// screen.
TcxLookupGridRowViewInfo* TcxLookupGridViewInfo::FindRow(Integer ARowIndex) const {
  for (const auto& row : FRows)
    if (row->RowIndex == ARowIndex) return row.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// TcxLookupGridPainter.

RTL_IMPLEMENT_CLASS(TcxLookupGridPainter)

TcxCustomLookAndFeelPainterClass TcxLookupGridPainter::LookAndFeelPainter() {
  return FGrid->GetLookAndFeelPainterClass();
}

void TcxLookupGridPainter::Paint(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo) {
  DrawBorder(ACanvas, AViewInfo);
  DrawContent(ACanvas, AViewInfo);
}

void TcxLookupGridPainter::DrawBorder(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo) {
  if (AViewInfo->BorderSize() > 0) LookAndFeelPainter()->DrawControlBorder(ACanvas, FGrid->GetBounds());
  // The clip keeps headers and rows off the border, including a last row that reaches below the
  // client area. It has to be set before DrawContent runs.
  ACanvas->IntersectClip(FGrid->GetClientBounds());
}

void TcxLookupGridPainter::DrawContent(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo) {
  DrawHeaders(ACanvas, AViewInfo);
  DrawEmptyAreas(ACanvas, AViewInfo);
  DrawRows(ACanvas, AViewInfo);
}

void TcxLookupGridPainter::DrawHeaders(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo) {
  if (hasNoArea(AViewInfo->HeadersRect())) return;
  TcxCustomLookAndFeelPainterClass painter = LookAndFeelPainter();
  for (const auto& column : AViewInfo->Columns()) {
    TRect textArea = column->ContentBounds;
    InflateRect(&textArea, -2, -2);
    TRect arrowArea{0, 0, 0, 0};
    // A sorted column gives up 16 pixels on the right for its arrow: a text area from 2 to 78
    // becomes text from 2 to 62 and arrow from 62 to 78. In a column narrower than that, the arrow
    // takes the whole area and the text gets none.
    if (column->SortOrder != soNone) {
      arrowArea = textArea;
      arrowArea.left = std::max(textArea.left, textArea.right - 16);
      textArea.right = arrowArea.left;
    }
    painter->DrawHeaderCell(ACanvas, column->Bounds, textArea, column->Neighbors, column->Borders, cxbsNormal,
                            column->HeaderAlignment, vaCenter, false, false, column->Text, AViewInfo->GetHeaderFont(),
                            AViewInfo->GetHeaderTextColor(), AViewInfo->GetHeaderColor());
    if (column->SortOrder != soNone) painter->DrawSortArrow(ACanvas, arrowArea, column->SortOrder == soAscending);
  }
}

void TcxLookupGridPainter::DrawEmptyAreas(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo) {
  ACanvas->SetBrushColor(AViewInfo->GetContentColor());
  if (!hasNoArea(AViewInfo->RightEmptyRect())) ACanvas->FillRectangle(AViewInfo->RightEmptyRect());
  if (!hasNoArea(AViewInfo->BottomEmptyRect())) ACanvas->FillRectangle(AViewInfo->BottomEmptyRect());
}

void TcxLookupGridPainter::DrawRows(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo) {
  for (const auto& row : AViewInfo->Rows()) DrawRow(ACanvas, AViewInfo, row.get());
}

void TcxLookupGridPainter::DrawRow(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo,
                                   TcxLookupGridRowViewInfo* ARow) {
  const TColor lineColor = AViewInfo->GetGridLineColor();
  const Integer lineWidth = AViewInfo->GetGridLineWidth();
  for (const auto& cell : ARow->Cells) {
    ACanvas->DrawFrame(cell->Bounds, lineColor, cell->Borders, lineWidth);
    DrawCell(ACanvas, AViewInfo, cell.get());
  }
  // The row's own lines come after the cells, because its right-hand line lies inside the last
  // cell's bounds and would be painted over otherwise.
  ACanvas->DrawFrame(ARow->Bounds, lineColor, ARow->Borders, lineWidth);
  // A popup grid shows the focus frame even without keyboard focus. The frame uses the content
  // bounds, so it stays clear of the grid lines.
  if (ARow->Focused && (FGrid->Focused() || FGrid->GetPopupMode())) ACanvas->DrawFocusFrame(ARow->ContentBounds);
}

void TcxLookupGridPainter::DrawCell(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo,
                                    TcxLookupGridCellViewInfo* ACell) {
  if (!ACell->EditViewInfo) return;
  // The editor is painted inside its one-pixel inset, then the inset is filled with the editor's
  // background, and the grid lines come last so that nothing covers them.
  ACell->EditViewInfo->Paint(ACanvas);
  ACanvas->DrawFrame(ACell->ContentBounds, ACell->EditViewInfo->BackgroundColor);
  ACanvas->DrawFrame(ACell->Bounds, AViewInfo->GetGridLineColor(), ACell->Borders, AViewInfo->GetGridLineWidth());
}

// ---------------------------------------------------------------------------------------
// TcxCustomLookupGrid.

RTL_BEGIN_CLASS(TcxCustomLookupGrid)
  b.Message(WM_CAPTURECHANGED, &TcxCustomLookupGrid::WMCaptureChanged);
RTL_END_CLASS

TcxCustomLookupGrid::TcxCustomLookupGrid(TComponent* AOwner) : TcxControl(AOwner) {
  SetColor(clWindow);
  SetParentColor(false);
  SetWidth(250);
  SetHeight(200);
  SetWantedKeys(TcxKeys{kArrows});
  SetScrollBars(ssVertical);
}

// The controller comes last, when the columns, options and view info its notifications lead to are
// all in place.
void TcxCustomLookupGrid::AfterConstruction() {
  TcxControl::AfterConstruction();
  FColumns.reset(As<TcxLookupGridColumns>(GetColumnsClass()->CreateInstance(this)));
  FOptions.reset(new TcxLookupGridOptions(this));
  CreateViewObjects();
  CreateDataController();
}

// The timer is stopped before anything is torn down, so no scroll tick can reach a grid that is
// partly gone.
void TcxCustomLookupGrid::BeforeDestruction() {
  SetAutoScrollDirection(0);
  TcxControl::BeforeDestruction();
}

TcxCustomLookupGrid::~TcxCustomLookupGrid() {
  SetAutoScrollDirection(0);
  // The controller goes before the columns. When the columns are freed afterwards, their
  // collection finds no controller and does not try to remove items from it.
  DestroyDataController();
  DestroyViewObjects();
  FOptions.reset();
  FColumns.reset();
}

void TcxCustomLookupGrid::CreateViewObjects() {
  FPainter.reset(As<TcxLookupGridPainter>(GetPainterClass()->CreateInstance(this)));
  FViewInfo.reset(As<TcxLookupGridViewInfo>(GetViewInfoClass()->CreateInstance(this)));
}

void TcxCustomLookupGrid::DestroyViewObjects() {
  FViewInfo.reset();
  FPainter.reset();
}

void TcxCustomLookupGrid::CreateDataController() {
  FDataController.reset(As<TcxCustomDataController>(GetDataControllerClass()->CreateInstance(static_cast<TComponent*>(this))));
  // Connected only after the controller is built, so nothing it reports during its own
  // construction reaches the grid. DestroyDataController disconnects it first for the same reason
  // at the other end.
  FDataController->OnUpdateControl = TcxUpdateControlEvent(this, &TcxCustomLookupGrid::HandleDataNotification);
}

void TcxCustomLookupGrid::DestroyDataController() {
  if (!FDataController) return;
  FDataController->OnUpdateControl = TcxUpdateControlEvent();
  FDataController.reset();
}

TClass TcxCustomLookupGrid::GetColumnClass() { return TcxLookupGridColumn::StaticClass(); }
TClass TcxCustomLookupGrid::GetColumnsClass() { return TcxLookupGridColumns::StaticClass(); }
TClass TcxCustomLookupGrid::GetDataControllerClass() { return TcxLookupGridDataController::StaticClass(); }
TcxCustomLookAndFeelPainterClass TcxCustomLookupGrid::GetLookAndFeelPainterClass() {
  return LookAndFeel()->GetPainterClass();
}
TClass TcxCustomLookupGrid::GetPainterClass() { return TcxLookupGridPainter::StaticClass(); }
TClass TcxCustomLookupGrid::GetViewInfoClass() { return TcxLookupGridViewInfo::StaticClass(); }

// In grid mode further records may lie before the loaded rows. The extra row stands for them in
// the scroll range, so the bar can still be moved up while the first loaded row is at the top.
// GetBottomExtraRow does the same for the end.
Integer TcxCustomLookupGrid::GetTopExtraRow() {
  return FDataController && FDataController->IsGridMode() && !FDataController->IsBOF() ? 1 : 0;
}

Integer TcxCustomLookupGrid::GetBottomExtraRow() {
  return FDataController && FDataController->IsGridMode() && !FDataController->IsEOF() ? 1 : 0;
}

Integer TcxCustomLookupGrid::FocusedRowIndex() { return FDataController ? FDataController->GetFocusedRowIndex() : -1; }
Integer TcxCustomLookupGrid::RowCount() { return FDataController ? FDataController->GetRowCount() : 0; }

Integer TcxCustomLookupGrid::GetBorderSize() {
  return FPopupMode ? 0 : GetLookAndFeelPainterClass()->GetControlBorderWidth();
}

// --- Updates and changes.

void TcxCustomLookupGrid::BeginUpdate() {
  // Each call must be matched by EndUpdate. The grid's count goes up before the controller is
  // locked and comes down after it is released.
  ++FLockCount;
  if (FDataController) FDataController->BeginUpdate();
}

void TcxCustomLookupGrid::EndUpdate() {
  // The controller is released while the grid's own count is still raised, so the changes it now
  // reports are gathered instead of each causing a layout. Adding 0 afterwards sets no new flag
  // but carries out what was gathered, once the outermost lock is gone.
  if (FDataController) FDataController->EndUpdate();
  --FLockCount;
  AddPendingChanges(0);
}

// Flags add up while the grid is locked and are acted on together once it is not. During loading
// or destruction they are cleared without a layout; Loaded asks for a fresh one.
void TcxCustomLookupGrid::AddPendingChanges(Byte AFlags) {
  FPendingChanges |= AFlags;
  if (IsUpdateLocked()) return;
  const bool layout = (FPendingChanges & 7) != 0;
  // Cleared before the refresh, so a change reported during RefreshLayout is not wiped out
  // afterwards.
  FPendingChanges = 0;
  if (layout && !IsLoading() && !IsDestroying()) RefreshLayout();
}

void TcxCustomLookupGrid::AddColumn(TcxLookupGridColumn* AColumn) { FDataController->AddItem(AColumn); }

void TcxCustomLookupGrid::RemoveColumn(TcxLookupGridColumn* AColumn) {
  FDataController->RemoveItem(AColumn);
  // The column is about to leave the grid, so a focus pointer to it must not remain.
  if (FFocusedColumn == AColumn) FFocusedColumn = nullptr;
}

// Measuring needs a window handle, so without one nothing happens and CreateWnd asks for the
// layout later. The scroll bar is updated last because its page size is the visible row count just
// calculated.
void TcxCustomLookupGrid::Recalculate() {
  if (!HandleAllocated() || !FViewInfo) return;
  FViewInfo->Calculate();
  Invalidate();
  UpdateScrollBars();
}

void TcxCustomLookupGrid::RefreshLayout() {
  if (!FViewInfo) return;
  if (HandleAllocated()) {
    // The row count may have dropped since the last layout. With the top at 6 and a list filtered
    // down to 3 rows, the index is first limited to 2, and AdjustTopRowIndex then moves it to 0 if
    // all three fit.
    Integer top = FViewInfo->AdjustTopRowIndex(std::max(0, std::min(FTopRowIndex, RowCount() - 1)));
    if (top != FTopRowIndex) FTopRowIndex = top;
  }
  Recalculate();
}

void TcxCustomLookupGrid::HandleDataChange() {
  LayoutChanged();
  fireListDataChanged();
}

void TcxCustomLookupGrid::fireListDataChanged() {
  if (OnListDataChanged) OnListDataChanged(this);
}

void TcxCustomLookupGrid::HandleLayoutChange() { LayoutChanged(); }

void TcxCustomLookupGrid::FireListClick() {
  if (OnListClick) OnListClick(this);
}

void TcxCustomLookupGrid::FireListCloseUp(bool AAccept) {
  if (OnListCloseUp) OnListCloseUp(this, AAccept);
}

void TcxCustomLookupGrid::FireListFocusedRowChanged() {
  if (OnListFocusedRowChanged) OnListFocusedRowChanged(this);
}

void TcxCustomLookupGrid::HandleFocusedRowChange(Integer APrevRowIndex, Integer ARowIndex) {
  const Integer visible = FViewInfo ? FViewInfo->VisibleRowCount() : 0;
  // With the top at 4 and 3 visible rows, focus moving to 4, 5 or 6 needs just the old and the new
  // row repainted. Any other target, including -1 for no row, takes a full layout, and the scroll
  // after it does nothing for -1.
  if (ARowIndex >= FTopRowIndex && ARowIndex < FTopRowIndex + visible) {
    InvalidateRow(APrevRowIndex, true);
    InvalidateRow(ARowIndex, true);
  } else {
    LayoutChanged();
    ScrollFocusedRowIntoView();
  }
}

// With no rows named in the notice, it is not known which ones changed, so everything is laid out
// again. Otherwise only the named rows are recalculated.
void TcxCustomLookupGrid::HandleSelectionChange(TcxSelectionChangedInfo* AInfo) {
  if (AInfo->Count() == 0) {
    LayoutChanged();
    return;
  }
  for (Integer i = 0; i < AInfo->Count(); ++i) InvalidateRow(AInfo->RowIndexes(i), true);
}

// Entry point for everything the data controller reports, connected in CreateDataController. The
// notice's runtime type picks the handler, the first match wins, and other kinds are ignored.
void TcxCustomLookupGrid::HandleDataNotification(TcxUpdateControlInfo* AInfo) {
  if (auto* info = dynamic_cast<TcxFocusedRowChangedInfo*>(AInfo))
    HandleFocusedRowChange(info->PrevFocusedRowIndex, info->FocusedRowIndex);
  else if (auto* info = dynamic_cast<TcxSelectionChangedInfo*>(AInfo))
    HandleSelectionChange(info);
  else if (dynamic_cast<TcxDataChangedInfo*>(AInfo))
    HandleDataChange();
  else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo))
    HandleLayoutChange();
}

void TcxCustomLookupGrid::SetFocusedRowSelected(bool ASelected) { FDataController->SetFocusedRowSelected(ASelected); }

void TcxCustomLookupGrid::InvalidateFocusedRow() { InvalidateRow(FocusedRowIndex(), false); }

// Recalculation is needed whenever focus or selection changed, because the colours are fixed in
// each cell's view info. A mere repaint is enough when the control gains or loses keyboard focus,
// since that affects only the focus frame.
void TcxCustomLookupGrid::InvalidateRow(Integer ARowIndex, bool ARecalculate) {
  if (!FViewInfo || !HandleAllocated()) return;
  TcxLookupGridRowViewInfo* row = FViewInfo->FindRow(ARowIndex);
  if (!row) return;
  if (ARecalculate) FViewInfo->CalculateRow(row);
  InvalidateArea(row->Bounds, false);
}

// --- Look, font, bounds, focus.

void TcxCustomLookupGrid::LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) {
  TcxControl::LookAndFeelChanged(Sender, AChangedValues);
  LayoutChanged();
}

void TcxCustomLookupGrid::BoundsChanged() {
  TcxControl::BoundsChanged();
  LayoutChanged();
}

void TcxCustomLookupGrid::FocusChanged() {
  TcxControl::FocusChanged();
  InvalidateFocusedRow();
}

void TcxCustomLookupGrid::FontChanged() {
  TcxControl::FontChanged();
  LayoutChanged();
}

void TcxCustomLookupGrid::Loaded() {
  TcxControl::Loaded();
  LayoutChanged();
}

// Earlier layout requests had no window to measure with and came to nothing, so the first real
// layout is asked for here.
void TcxCustomLookupGrid::CreateWnd() {
  TcxControl::CreateWnd();
  LayoutChanged();
}

void TcxCustomLookupGrid::Paint() {
  if (!FPainter || !FViewInfo) return;
  FPainter->Paint(GetCanvas(), FViewInfo.get());
}

void TcxCustomLookupGrid::SetPopupMode(bool Value) {
  if (FPopupMode == Value) return;
  FPopupMode = Value;
  LayoutChanged();
}

// --- Rows and columns.

void TcxCustomLookupGrid::FocusRow(Integer ARowIndex) { FDataController->ChangeFocusedRowIndex(ARowIndex); }

// An index of -1 clears the focused column, and row selection turns any index into that. Indexes
// past the end are limited to the last column: 7 among 5 columns gives 4. Only the focused row
// shows the focused column, so it alone is repainted.
void TcxCustomLookupGrid::FocusColumn(Integer AIndex) {
  TcxLookupGridColumn* column = nullptr;
  const Integer count = FColumns ? FColumns->Count() : 0;
  if (count == 0 && AIndex != -1) return;
  if (AIndex != -1 && !FOptions->RowSelect()) column = FColumns->Items(std::max(0, std::min(AIndex, count - 1)));
  if (column == FFocusedColumn) return;
  FFocusedColumn = column;
  InvalidateRow(FocusedRowIndex(), true);
}

Integer TcxCustomLookupGrid::visibleRowCount() { return FViewInfo ? FViewInfo->VisibleRowCount() : 0; }

// Scrolls no further than needed: a row above the view becomes the first, one below it the last.
// With the top at 4 and 3 visible rows, focusing row 8 sets the top to 6, which shows 6 to 8.
void TcxCustomLookupGrid::ScrollFocusedRowIntoView() {
  const Integer row = FocusedRowIndex();
  const Integer visible = visibleRowCount();
  if (row < 0 || visible < 1) return;
  if (row < FTopRowIndex) SetFirstVisibleRow(row);
  else if (row > FTopRowIndex + visible - 1) SetFirstVisibleRow(row - visible + 1);
}

void TcxCustomLookupGrid::SetFirstVisibleRow(Integer AIndex) {
  if (!FViewInfo) return;
  Integer rowCount = RowCount();
  // In grid mode a target outside the loaded rows moves the controller by the excess. With 20 rows
  // and 5 visible, a target of 17 is 2 past the last full page, so the controller scrolls by 2 and
  // the target becomes 15; -3 scrolls by -3 and becomes 0. At either end of the data no scroll is
  // made.
  if (FDataController->IsGridMode()) {
    const Integer visible = visibleRowCount();
    if (AIndex < 0) {
      if (!FDataController->IsBOF()) FDataController->Scroll(AIndex);
      AIndex = 0;
    } else if (AIndex < rowCount && AIndex > rowCount - visible) {
      if (!FDataController->IsEOF()) FDataController->Scroll(AIndex - (rowCount - visible));
      AIndex = rowCount - visible;
    } else if (AIndex >= rowCount) {
      if (!FDataController->IsEOF()) FDataController->Scroll(AIndex - rowCount + 1);
      AIndex = rowCount - 1;
    }
    // Scrolling may have changed the number of loaded rows, so the limit below must use the new
    // count.
    rowCount = RowCount();
  }
  AIndex = std::max(0, std::min(AIndex, rowCount - 1));
  Integer top = HandleAllocated() ? FViewInfo->AdjustTopRowIndex(AIndex) : AIndex;
  if (top == FTopRowIndex) {
    // The trial runs of AdjustTopRowIndex have overwritten the layout, so it must be rebuilt even
    // when the top row stays the same.
    if (HandleAllocated()) FViewInfo->Calculate();
    return;
  }
  FTopRowIndex = top;
  // The rows have moved under a mouse that may be standing still. Ignoring the next move without
  // capture keeps it from pulling the focus to whatever row now lies beneath the pointer.
  FMouseMoveLocked = true;
  Recalculate();
  if (HandleAllocated()) Update();
}

// Example: 8 rows of 21 with a header of 18 need 186. The header counts only when it is shown and
// there are columns, just as in the layout.
Integer TcxCustomLookupGrid::GetHeightForRows(Integer ARowCount) {
  const Integer header = FOptions->ShowHeader() && FColumns->Count() > 0 ? FViewInfo->GetHeaderHeight() : 0;
  return ARowCount * FViewInfo->GetRowHeight() + header;
}

// Example: a height of 150 with a header of 18 leaves 132, which holds 6 rows of 21, so the result
// is 144.
Integer TcxCustomLookupGrid::SnapPopupHeight(Integer AHeight) {
  const Integer header = FOptions->ShowHeader() && FColumns->Count() > 0 ? FViewInfo->GetHeaderHeight() : 0;
  const Integer rowHeight = FViewInfo->GetRowHeight();
  Integer rows = rowHeight > 0 ? (AHeight - header) / rowHeight : 1;
  // At least one row is asked for first, and the number is limited to the existing rows after
  // that. The order matters for an empty list, which ends with 0 rows and just the header's
  // height.
  if (rows < 1) rows = 1;
  if (rows > RowCount()) rows = RowCount();
  return header + rows * rowHeight;
}

TcxLookupGridHitInfo TcxCustomLookupGrid::HitTest(const TPoint& P) {
  TcxLookupGridHitInfo hit;
  if (!FViewInfo || !PtInRect(GetClientBounds(), P)) return hit;
  const auto& columns = FViewInfo->Columns();
  if (!hasNoArea(FViewInfo->HeadersRect()) && PtInRect(FViewInfo->HeadersRect(), P)) {
    for (Integer i = 0; i < static_cast<Integer>(columns.size()); ++i)
      if (PtInRect(columns[i]->Bounds, P)) {
        hit.Kind = lghtHeader;
        hit.ColumnIndex = i;
        return hit;
      }
    return hit;
  }
  for (const auto& row : FViewInfo->Rows()) {
    if (!PtInRect(row->Bounds, P)) continue;
    // Only the horizontal position is compared here. Cells end above the row's horizontal line,
    // and a point on that line should still count as part of the row.
    for (const auto& cell : row->Cells)
      if (P.x >= cell->Bounds.left && P.x < cell->Bounds.right) {
        hit.Kind = lghtCell;
        hit.RowIndex = row->RowIndex;
        hit.ColumnIndex = cell->ColumnIndex;
        return hit;
      }
  }
  return hit;
}

// --- Keyboard.

void TcxCustomLookupGrid::stepRow(Integer ADelta) {
  Integer row = FocusedRowIndex();
  if (FDataController->IsGridMode()) {
    // On the last loaded row the controller moves on by one record, which shifts the loaded rows
    // up. The index is taken back by one so that the step lands on the last row again, now holding
    // the next record: 19 becomes 18, then 19. Stepping up from row 0 mirrors this.
    if (ADelta > 0 && row == RowCount() - 1 && !FDataController->IsEOF()) {
      FDataController->Scroll(1);
      if (!FDataController->IsEOF()) --row;
    } else if (ADelta < 0 && row == 0 && !FDataController->IsBOF()) {
      FDataController->Scroll(-1);
      if (!FDataController->IsBOF()) ++row;
    }
  }
  row = std::max(0, std::min(row + ADelta, RowCount() - 1));
  FocusRow(row);
}

// The first press goes to the top visible row, and only a press from there scrolls. One row is
// kept as overlap: with the top at 10 and 5 visible rows, the new top is 6 and old row 10 is now
// the last. With fewer than two visible rows it moves by one.
void TcxCustomLookupGrid::pageUp() {
  ScrollFocusedRowIntoView();
  const Integer visible = visibleRowCount();
  if (FocusedRowIndex() == FTopRowIndex) SetFirstVisibleRow(visible < 2 ? FTopRowIndex - 1 : FTopRowIndex - visible + 1);
  FocusRow(FTopRowIndex);
}

void TcxCustomLookupGrid::pageDown() {
  ScrollFocusedRowIntoView();
  const Integer visible = visibleRowCount();
  const Integer last = FTopRowIndex + std::max(visible, 1) - 1;
  if (FocusedRowIndex() == last) SetFirstVisibleRow(visible < 2 ? FTopRowIndex + 1 : FTopRowIndex + visible - 1);
  // Worked out again from the new top row, not from the earlier last row. With 5 visible rows and
  // the focus on 14, the top moves from 10 to 14 and the focus to 18, or to the last existing row
  // if that comes sooner.
  FocusRow(std::min(FTopRowIndex + std::max(visible, 1) - 1, RowCount() - 1));
}

void TcxCustomLookupGrid::KeyDown(Word& Key, TShiftState Shift) {
  TcxControl::KeyDown(Key, Shift);
  switch (Key) {
    // Enter asks for the list to close, and counts as a choice only when a row is focused.
    case VK_RETURN: FireListCloseUp(FocusedRowIndex() != -1); break;
    case VK_PRIOR: pageUp(); break;
    case VK_NEXT: pageDown(); break;
    case VK_UP:
    case VK_DOWN:
      stepRow(Key == VK_UP ? -1 : 1);
      SetFocusedRowSelected(true);
      break;
    case VK_HOME:
    case VK_END:
      // With row selection there is no column to move to, so Home and End go to the first and last
      // record even without Ctrl.
      if (Shift.Contains(ssCtrl) || FOptions->RowSelect()) {
        if (Key == VK_HOME) FDataController->GotoFirst();
        else FDataController->GotoLast();
      } else {
        FocusColumn(Key == VK_HOME ? 0 : FColumns->Count() - 1);
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (FFocusedColumn) FocusColumn(FFocusedColumn->Index() + (Key == VK_LEFT ? -1 : 1));
      else if (!FOptions->RowSelect()) FocusColumn(Key == VK_LEFT ? 0 : FColumns->Count() - 1);
      ScrollFocusedRowIntoView();
      break;
    default: break;
  }
}

// --- Mouse.

void TcxCustomLookupGrid::PressCell(Integer ARowIndex, Integer AColumnIndex, TShiftState) {
  // The row comes first, because FocusColumn repaints whichever row is focused at that moment. An
  // index of -1 leaves the row or the column as it is.
  if (ARowIndex != -1) FocusRow(ARowIndex);
  if (AColumnIndex != -1) FocusColumn(AColumnIndex);
}

// A plain click sorts by this column alone, Shift keeps the other columns' sorting, and Ctrl takes
// this column out of the sort. An unsorted or descending column becomes ascending, an ascending
// one descending.
void TcxCustomLookupGrid::PressHeader(Integer AColumnIndex, TShiftState AShift) {
  if (!FOptions->ColumnSorting() || AColumnIndex < 0 || AColumnIndex >= FColumns->Count()) return;
  TcxLookupGridColumn* column = FColumns->Items(AColumnIndex);
  if (!column->Sorting()) return;
  {
    UpdateLock lock(this);
    if (AShift.Contains(ssCtrl)) {
      column->SetSortOrder(soNone);
    } else {
      // Read before ClearSorting, which would wipe it out; the column could then never switch to
      // descending with a plain click.
      TcxDataSortOrder previous = column->SortOrder();
      if (!AShift.Contains(ssShift)) FDataController->ClearSorting(true);
      column->SetSortOrder(previous == soAscending ? soDescending : soAscending);
    }
  }
  // Done after the lock is released: sorting may have carried the focused row to another place,
  // and the scroll needs the new layout.
  ScrollFocusedRowIntoView();
}

void TcxCustomLookupGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TcxLookupGridHitInfo hit = HitTest(TPoint{X, Y});
  if (hit.Kind == lghtHeader) {
    PressHeader(hit.ColumnIndex, Shift);
  } else if (hit.Kind == lghtCell) {
    PressCell(hit.RowIndex, hit.ColumnIndex, Shift);
    // A popup's pressed row is the one chosen, even when no move over it came first (the
    // first move after opening is ignored).
    if (FPopupMode) SetFocusedRowSelected(true);
    // Only a press that began on a cell lets MouseUp report a choice and lets a drag beyond the
    // rows scroll the list.
    FRowPressed = true;
  }
}

void TcxCustomLookupGrid::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  // Swallows the one move that follows a scroll, as requested by SetFirstVisibleRow. While a
  // button drag holds the capture, moves count at once.
  if (!MouseCapture() && FMouseMoveLocked) {
    FMouseMoveLocked = false;
    return;
  }
  // Without a button held, only a popup grid follows the mouse with its focused row.
  if (!MouseCapture() && !FPopupMode) return;
  if (FRowPressed && MouseCapture()) {
    // Measured against the fully visible rows, so dragging onto a cut-off last row already
    // scrolls. The timer then does the work, and moving back among the rows stops it.
    const TRect rows = FViewInfo->VisibleRowsRect();
    if (Y < rows.top) {
      SetAutoScrollDirection(1);
      return;
    }
    if (Y >= rows.bottom) {
      SetAutoScrollDirection(2);
      return;
    }
  }
  SetAutoScrollDirection(0);
  TcxLookupGridHitInfo hit = HitTest(TPoint{X, Y});
  if (hit.Kind == lghtCell) {
    FocusRow(hit.RowIndex);
    SetFocusedRowSelected(true);
  }
}

void TcxCustomLookupGrid::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  SetAutoScrollDirection(0);
  if (FRowPressed) {
    // Reset before the event is fired, so a handler that closes the popup finds the press already
    // finished. Releasing the button away from any row closes the list without accepting.
    FRowPressed = false;
    FireListCloseUp(IsRowAtPoint(TPoint{X, Y}));
  }
  FRowPressed = false;
}

void TcxCustomLookupGrid::SetAutoScrollDirection(Integer AMode) {
  // Mouse moves call this again and again with the same direction. Returning early lets the
  // running timer go on; restarting it on each move could keep it from ever firing.
  if (FScrollMode == AMode) return;
  FScrollTimer.reset();
  FScrollMode = AMode;
  if (AMode == 0) return;
  FScrollTimer.reset(new TTimer(nullptr));
  FScrollTimer->SetInterval(autoScrollInterval);
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomLookupGrid::autoScrollTick));
  FScrollTimer->SetEnabled(true);
}

void TcxCustomLookupGrid::autoScrollTick(TObject*) {
  // The row just beyond the visible ones, in the direction of the mouse, one per tick.
  TPoint p = ScreenToClient(Mouse->CursorPos());
  const TRect rows = FViewInfo->VisibleRowsRect();
  Integer row;
  // The direction is taken from the pointer itself, not from the stored mode. With the top at 4
  // and 3 visible rows, the target is row 3 above and row 7 below; a pointer back among the rows
  // does nothing.
  if (p.y < rows.top) row = FTopRowIndex - 1;
  else if (p.y >= rows.bottom) row = FTopRowIndex + visibleRowCount();
  else return;
  row = std::max(0, std::min(row, RowCount() - 1));
  FocusRow(row);
  ScrollFocusedRowIntoView();
  // A row reached by automatic scrolling is focused but not selected. It becomes selected when the
  // pointer moves over a row again.
  SetFocusedRowSelected(false);
}

void TcxCustomLookupGrid::CancelMouseOperations() {
  TcxControl::CancelMouseOperations();
  SetAutoScrollDirection(0);
  // A cancelled press must not count as a choice when the button is released later.
  FRowPressed = false;
}

void TcxCustomLookupGrid::WMCaptureChanged(TMessage& Message) {
  INHERITED_MESSAGE(Message);
  // The release of the button gives the capture up before MouseUp runs: only a capture
  // taken away while the button is still down is a loss.
  if (GetKeyState(VK_LBUTTON) >= 0) return;
  // Reached only with the left button still down, which GetKeyState shows by a negative result.
  // The press is given up, so a later release does not close the list.
  SetAutoScrollDirection(0);
  FRowPressed = false;
}

// --- Scroll bar.

void TcxCustomLookupGrid::InitScrollBarsParameters() {
  if (!FDataController) return;
  const Integer top = GetTopExtraRow();
  const Integer bottom = GetBottomExtraRow();
  // Example: 10 loaded rows with more records on both sides give a range of 0 to 11, and a top row
  // of 0 stands at position 1. The page size is the number of visible rows, so the layout has to
  // be calculated before this is called.
  SetScrollBarInfo(sbVertical, 0, RowCount() + top + bottom - 1, 1, visibleRowCount(), FTopRowIndex + top, true,
                   true);
}

void TcxCustomLookupGrid::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (AScrollBarKind != sbVertical) return;
  const Integer visible = visibleRowCount();
  const bool gridMode = FDataController->IsGridMode();
  switch (AScrollCode) {
    case scLineUp: SetFirstVisibleRow(FTopRowIndex - 1); break;
    case scLineDown: SetFirstVisibleRow(FTopRowIndex + 1); break;
    case scPageUp: SetFirstVisibleRow(visible < 2 ? FTopRowIndex - 1 : FTopRowIndex - visible + 1); break;
    case scPageDown: SetFirstVisibleRow(visible < 2 ? FTopRowIndex + 1 : FTopRowIndex + visible - 1); break;
    // In grid mode the list moves only when the thumb is let go, otherwise it follows the drag.
    // Taking off the extra row turns position 0 into row -1 when records lie before the loaded
    // ones, and SetFirstVisibleRow answers that by scrolling the controller back.
    case scPosition:
      if (gridMode) SetFirstVisibleRow(AScrollPos - GetTopExtraRow());
      break;
    case scTrack:
      if (!gridMode) SetFirstVisibleRow(AScrollPos);
      break;
    default: break;
  }
  // SetFirstVisibleRow may have limited or shifted the requested row, so the bar is given the
  // position actually reached, in the same numbering InitScrollBarsParameters uses.
  AScrollPos = FTopRowIndex + GetTopExtraRow();
}

