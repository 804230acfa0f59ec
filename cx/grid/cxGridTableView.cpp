/*
 * Implements the table view of the grid together with its columns and the summary items that link
 * to them. The view plugs its own controller, painter, view info and column classes into the
 * generic view, and passes user actions and drawing on to optional event handlers. Columns add
 * header, footer, hiding and width rules to the generic item, and call back into the view when a
 * change affects the filter list, the customization form or the automatic widths. View and columns
 * share the preview object: it is created with the options, may point at one column, and that
 * column then stops counting as visible. The link must be dropped before the column goes, which
 * both item removal and column destruction see to.
 */
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewFilterBoxInfo.h"
#include "cx/grid/cxGridTableViewIndicatorInfo.h"
#include "cx/grid/cxGridTableViewPainter.h"

#include <limits>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/foundation/cxClasses.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridLevel.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridViewData.h"
#include "cx/grid/cxGridCustomizationForm.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GdiGuards.h"
#include "platform/rtl/Scoped.h"

#include "cx/grid/cxGridTableViewInternal.h"

using namespace grid_table_view_internal;

const TResStringRec scxGridNewItemRowInfoText = {nullptr, 64694};

// ---------------------------------------------------------------------------------------
// The view.

RTL_BEGIN_CLASS(TcxGridTableView)
  using T = TcxGridTableView;
  b.Property("BackgroundBitmaps", &T::BackgroundBitmaps, &T::SetBackgroundBitmaps);
  b.Property("Filtering", &T::Filtering, &T::SetFiltering);
  b.Property("OptionsBehavior", &T::OptionsBehavior, &T::SetOptionsBehavior);
  b.Property("OptionsCustomize", &T::OptionsCustomize, &T::SetOptionsCustomize);
  b.Property("OptionsData", &T::OptionsData, &T::SetOptionsData);
  b.Property("OptionsSelection", &T::OptionsSelection, &T::SetOptionsSelection);
  b.Property("OptionsView", &T::OptionsView, &T::SetOptionsView);
  b.Property("Preview", &T::Preview, &T::SetPreview);
  b.Property("Styles", &T::Styles, &T::SetStyles);
  b.Property("OnFilterControlDialogShow", &T::OnFilterControlDialogShow, &T::SetOnFilterControlDialogShow);
RTL_END_CLASS

TcxGridTableBackgroundBitmaps* TcxGridTableView::BackgroundBitmaps() const {
  // This cast and those in the accessors below make no run-time check. The object that the base
  // view holds must therefore be of the table class or a descendant of it.
  return static_cast<TcxGridTableBackgroundBitmaps*>(inherited::BackgroundBitmaps());
}
TcxGridTableFiltering* TcxGridTableView::Filtering() const {
  return static_cast<TcxGridTableFiltering*>(inherited::Filtering());
}
TcxGridTableOptionsBehavior* TcxGridTableView::OptionsBehavior() const {
  return static_cast<TcxGridTableOptionsBehavior*>(inherited::OptionsBehavior());
}
TcxGridTableOptionsCustomize* TcxGridTableView::OptionsCustomize() const {
  return static_cast<TcxGridTableOptionsCustomize*>(inherited::OptionsCustomize());
}
TcxGridTableOptionsData* TcxGridTableView::OptionsData() const {
  return static_cast<TcxGridTableOptionsData*>(inherited::OptionsData());
}
TcxGridTableOptionsSelection* TcxGridTableView::OptionsSelection() const {
  return static_cast<TcxGridTableOptionsSelection*>(inherited::OptionsSelection());
}
TcxGridTableOptionsView* TcxGridTableView::OptionsView() const {
  return static_cast<TcxGridTableOptionsView*>(inherited::OptionsView());
}
TcxGridTableViewStyles* TcxGridTableView::Styles() const {
  return static_cast<TcxGridTableViewStyles*>(inherited::Styles());
}

// The base view learns from these overrides which classes to work with. The code below still
// reaches the controller and view info through dynamic_cast, so a null or different object
// switches the extra work off instead of breaking it.
TClass TcxGridTableView::GetControllerClass() { return TcxGridTableController::StaticClass(); }
TClass TcxGridTableView::GetPainterClass() { return TcxGridTablePainter::StaticClass(); }
TClass TcxGridTableView::GetViewDataClass() { return TcxGridViewData::StaticClass(); }
TClass TcxGridTableView::GetViewInfoCacheClass() { return TcxGridTableViewInfoCache::StaticClass(); }
TClass TcxGridTableView::GetViewInfoClass() { return TcxGridTableViewInfo::StaticClass(); }
// Summary group links also ask for this class, to decide which items they may be linked to.
TClass TcxGridTableView::GetItemClass() { return TcxGridColumn::StaticClass(); }

void TcxGridTableView::CreateOptions() {
  inherited::CreateOptions();
  // The class comes from GetPreviewClass(), so a descendant view can supply its own kind of
  // preview. The cast passes the view as a pointer to its base type, not as a TcxGridTableView.
  FPreview.reset(As<TcxGridPreview>(GetPreviewClass()->CreateInstance(static_cast<TcxCustomGridView*>(this))));
}

void TcxGridTableView::DestroyOptions() {
  // Undoes CreateOptions in reverse order. From here on FPreview is null, so code that can run
  // during teardown, such as RemoveItem and TcxGridColumn::IsPreview, has to test it.
  FPreview.reset();
  inherited::DestroyOptions();
}

void TcxGridTableView::DoAssign(TcxCustomGridView* ASource) {
  // Null when the source is not a table view. Then only the base class copies what it can, and the
  // table settings here stay as they are.
  auto* source = asTableView(ASource);
  if (source) {
    OptionsCustomize()->Assign(source->OptionsCustomize());
    OnColumnHeaderClick = source->OnColumnHeaderClick;
    OnColumnPosChanged = source->OnColumnPosChanged;
    OnColumnSizeChanged = source->OnColumnSizeChanged;
    OnCustomDrawColumnHeader = source->OnCustomDrawColumnHeader;
    OnCustomDrawFooterCell = source->OnCustomDrawFooterCell;
    OnCustomDrawGroupCell = source->OnCustomDrawGroupCell;
    OnCustomDrawIndicatorCell = source->OnCustomDrawIndicatorCell;
    OnCustomDrawPartBackground = source->OnCustomDrawPartBackground;
    OnCustomization = source->OnCustomization;
    OnLeftPosChanged = source->OnLeftPosChanged;
  }
  inherited::DoAssign(ASource);
  // After the items were copied, so that the preview column is found among them.
  if (source) {
    // This column belongs to the source view, so it cannot be linked directly. Its ID is used to
    // find the matching column in this view; a source without a preview column clears the link
    // here.
    TcxCustomGridTableItem* column = source->Preview()->Column();
    Preview()->SetAutoHeight(source->Preview()->AutoHeight());
    Preview()->SetColumn(column ? FindItemByID(column->ID()) : nullptr);
    Preview()->SetLeftIndent(source->Preview()->LeftIndent());
    Preview()->SetMaxLineCount(source->Preview()->MaxLineCount());
    Preview()->SetPlace(source->Preview()->Place());
    Preview()->SetRightIndent(source->Preview()->RightIndent());
    Preview()->SetVisible(source->Preview()->Visible());
  }
}

std::vector<std::string> TcxGridTableView::GetStoredProperties() {
  // Each name listed here needs a branch in both GetStoredPropertyValue and
  // SetStoredPropertyValue. A name without one would be passed to the base class, which does not
  // know it as a table option.
  std::vector<std::string> names = {"Footer", "GroupByBox", "GroupFooters", "NewItemRow"};
  // The inherited list is a temporary that lives until the loop ends, so its strings can be moved
  // out instead of copied.
  for (std::string& name : inherited::GetStoredProperties()) names.push_back(std::move(name));
  return names;
}

bool TcxGridTableView::GetStoredPropertyValue(const std::string& AName, Variant& AValue) {
  TcxGridTableOptionsView* options = OptionsView();
  // GroupFooters is stored as a yes/no value: gfVisibleWhenExpanded gives true and any other mode
  // gives false. SetStoredPropertyValue turns true back into gfVisibleWhenExpanded and false into
  // gfInvisible.
  if (AName == "Footer")
    AValue = options->Footer();
  else if (AName == "GroupByBox")
    AValue = options->GroupByBox();
  else if (AName == "GroupFooters")
    AValue = options->GroupFooters() == gfVisibleWhenExpanded;
  else if (AName == "NewItemRow")
    AValue = options->NewItemRow();
  else
    return inherited::GetStoredPropertyValue(AName, AValue);
  // True means that the name was one of the four above and AValue has been filled. For other names
  // the answer is the base class's.
  return true;
}

bool TcxGridTableView::SetStoredPropertyValue(const std::string& AName, const Variant& AValue) {
  TcxGridTableOptionsView* options = OptionsView();
  // The branches mirror GetStoredPropertyValue, so the names and the meaning of each value must be
  // kept the same in both.
  if (AName == "Footer")
    options->SetFooter(AValue.AsBoolean());
  else if (AName == "GroupByBox")
    options->SetGroupByBox(AValue.AsBoolean());
  else if (AName == "GroupFooters")
    options->SetGroupFooters(AValue.AsBoolean() ? gfVisibleWhenExpanded : gfInvisible);
  else if (AName == "NewItemRow")
    options->SetNewItemRow(AValue.AsBoolean());
  else
    return inherited::SetStoredPropertyValue(AName, AValue);
  return true;
}

bool TcxGridTableView::DependsOnSiteSize() {
  // One true condition is enough. With ColumnAutoWidth, for example, the columns share out the
  // available width, so a new site size means new column widths.
  return inherited::DependsOnSiteSize() || OptionsView()->ColumnAutoWidth() || Preview()->Active() || IsMaster();
}

bool TcxGridTableView::CanScrollWindowHorizontally() {
  // A nonzero lock count means that the grid is holding its updates back, so the answer is no
  // whatever the view contains. A view without a grid skips this test.
  if (Grid() && Grid()->UpdateLockCount() != 0) return false;
  // Only the two together prevent scrolling. A master view without grouping can be scrolled, and
  // so can a grouped view that is not a master.
  return !(IsMaster() && GroupedItemCount() > 0);
}

bool TcxGridTableView::IsEqualHeightRecords() {
  if (!inherited::IsEqualHeightRecords()) return false;
  // Either pointer may be null, for instance when the view info is of another class. The grid line
  // test is then skipped and the remaining conditions decide.
  auto* viewInfo = dynamic_cast<TcxGridTableViewInfo*>(ViewInfo());
  TcxGridRowsViewInfo* rows = viewInfo ? viewInfo->GetRowsViewInfo() : nullptr;
  // The last row's own bottom grid line makes it taller than the others.
  if (rows && rows->HasLastHorzGridLine(nullptr)) return false;
  // Preview text, group rows and expandable master rows each bring in rows of a different height,
  // so any one of them rules out equal heights.
  return !Preview()->Visible() && GroupedItemCount() == 0 && !IsMaster();
}

void TcxGridTableView::RemoveItem(TcxCustomGridTableItem* AItem) {
  // All references to the item are dropped before the base class removes it, so that neither the
  // preview nor the controller is left with a stale pointer. FPreview is tested because items can
  // also be removed after DestroyOptions has released it.
  if (FPreview) FPreview->ItemRemoved(AItem);
  // A column that leaves is no longer the pressed one nor the one being sized.
  if (auto* controller = dynamic_cast<TcxGridTableController*>(Controller())) {
    if (controller->PressedColumn() == AItem) controller->SetPressedColumn(nullptr);
    if (controller->SizingColumn() == AItem) controller->SetSizingColumn(nullptr);
  }
  inherited::RemoveItem(AItem);
  // Comes after the base call, so the form rebuilds its lists from the items that are left.
  RefreshCustomizationForm();
}

void TcxGridTableView::ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool AVisible) {
  inherited::ItemVisibilityChanged(AItem, AVisible);
  // Also after the base call, so the lists show the new visibility and not the old one.
  RefreshCustomizationForm();
}

void TcxGridTableView::LookAndFeelChanged() {
  inherited::LookAndFeelChanged();
  RefreshCustomizationForm();
}

void TcxGridTableView::RefreshCustomizationForm() {
  auto* controller = dynamic_cast<TcxGridTableController*>(Controller());
  // Without a table controller or an open form there is nothing to refresh, so callers in the view
  // and in the columns need not check for either.
  if (controller && controller->CustomizationForm()) controller->CustomizationForm()->RefreshLists();
}

void TcxGridTableView::DoColumnHeaderClick(TcxCustomGridTableItem* AColumn) {
  // The handlers of the view are optional, and each of these methods does nothing when its handler
  // is unassigned.
  if (OnColumnHeaderClick) OnColumnHeaderClick(this, AColumn);
}
void TcxGridTableView::DoColumnPosChanged(TcxCustomGridTableItem* AColumn) {
  if (OnColumnPosChanged) OnColumnPosChanged(this, AColumn);
}
void TcxGridTableView::DoColumnSizeChanged(TcxCustomGridTableItem* AColumn) {
  if (OnColumnSizeChanged) OnColumnSizeChanged(this, AColumn);
}
void TcxGridTableView::DoCustomDrawColumnHeader(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone) {
  // ADone is passed by reference so that the handler can report back to the caller. With no
  // handler it keeps the value the caller gave it, so the caller must set it beforehand. The same
  // holds for the other drawing methods.
  if (OnCustomDrawColumnHeader) OnCustomDrawColumnHeader(this, ACanvas, AViewInfo, ADone);
}
void TcxGridTableView::DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone) {
  if (OnCustomDrawFooterCell) OnCustomDrawFooterCell(this, ACanvas, AViewInfo, ADone);
}
void TcxGridTableView::DoCustomDrawGroupCell(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone) {
  if (OnCustomDrawGroupCell) OnCustomDrawGroupCell(this, ACanvas, AViewInfo, ADone);
}
void TcxGridTableView::DoCustomDrawIndicatorCell(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo,
                                                 bool& ADone) {
  if (OnCustomDrawIndicatorCell) OnCustomDrawIndicatorCell(this, ACanvas, AViewInfo, ADone);
}
void TcxGridTableView::DoCustomDrawPartBackground(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo,
                                                  bool& ADone) {
  if (OnCustomDrawPartBackground) OnCustomDrawPartBackground(this, ACanvas, AViewInfo, ADone);
}
void TcxGridTableView::DoCustomization() {
  if (OnCustomization) OnCustomization(this);
}
void TcxGridTableView::DoLeftPosChanged() {
  if (OnLeftPosChanged) OnLeftPosChanged(this);
}

// ---------------------------------------------------------------------------------------
// Summary items.

TClass TcxGridTableView::GetSummaryGroupItemLinkClass() { return TcxGridTableSummaryGroupItemLink::StaticClass(); }
// This class and the group link class both refer to a column by pointer while running and by name
// when stored.
TClass TcxGridTableView::GetSummaryItemClass() { return TcxGridTableSummaryItem::StaticClass(); }

namespace {

// The view whose data controller keeps the summary item.
TcxCustomGridTableView* summaryItemView(TcxCustomDataSummaryItem* AItem) {
  // A summary item may have no data controller, and the controller's owner need not be a grid
  // view. Both cases give null, which the callers must handle.
  TcxCustomDataController* dc = AItem->DataController();
  return dc ? dynamic_cast<TcxCustomGridTableView*>(dc->Owner()) : nullptr;
}

// A summary's stored "Column": the linked column's name, empty when none.
std::string storedColumnName(TObject* AItemLink) {
  // A link to something other than a grid item is treated like no link and gives an empty string.
  auto* column = dynamic_cast<TcxCustomGridTableItem*>(AItemLink);
  return column ? column->Name() : std::string();
}

}  // namespace

RTL_BEGIN_CLASS(TcxGridTableSummaryItem)
  b.Interface<IcxPropertyStoreObject>();
  b.Property("Column", &TcxGridTableSummaryItem::Column, &TcxGridTableSummaryItem::SetColumn);
RTL_END_CLASS

TcxCustomGridTableView* TcxGridTableSummaryItem::GridView() { return summaryItemView(this); }

Variant TcxGridTableSummaryItem::StoredColumnValue(TcxCustomDataSummaryItem* AItem) {
  // Works on the item passed in, not on this object, so it needs nothing beyond the link that the
  // base summary item already has.
  return storedColumnName(AItem->ItemLink());
}

void TcxGridTableSummaryItem::SetStoredColumnValue(TcxCustomDataSummaryItem* AItem, const Variant& AValue) {
  TcxCustomGridTableView* view = summaryItemView(AItem);
  std::string name = VarToStr(AValue);
  // An empty name, or an item without a view, clears the link. The name is looked up among the
  // items the view has now, so the columns must exist before stored summaries are read back.
  AItem->SetItemLink(view && !name.empty() ? view->FindItemByName(name) : nullptr);
}

bool TcxGridTableSummaryItem::GetPropertyValue(const std::string& AName, Variant& AValue) {
  // False tells the caller that the name is not handled here. "Column" is the single stored
  // property of this class.
  if (AName != "Column") return false;
  AValue = StoredColumnValue(this);
  return true;
}

bool TcxGridTableSummaryItem::SetPropertyValue(const std::string& AName, const Variant& AValue) {
  if (AName != "Column") return false;
  SetStoredColumnValue(this, AValue);
  return true;
}

RTL_BEGIN_CLASS(TcxGridTableSummaryGroupItemLink)
  b.Interface<IcxPropertyStoreObject>();
  b.Property("Column", &TcxGridTableSummaryGroupItemLink::Column, &TcxGridTableSummaryGroupItemLink::SetColumn);
RTL_END_CLASS

TcxCustomGridTableView* TcxGridTableSummaryGroupItemLink::GridView() { return summaryItemView(this); }

bool TcxGridTableSummaryGroupItemLink::GetPropertyValue(const std::string& AName, Variant& AValue) {
  if (AName != "Column") return false;
  AValue = storedColumnName(ItemLink());
  return true;
}

bool TcxGridTableSummaryGroupItemLink::SetPropertyValue(const std::string& AName, const Variant& AValue) {
  if (AName != "Column") return false;
  // Cleared first, so the old link does not survive when the stored name matches no column.
  SetColumn(nullptr);
  TcxCustomGridTableView* view = GridView();
  // The property name was recognised, so the result is true even though there is no view in which
  // to look up a column.
  if (!view) return true;
  for (Integer i = 0; i < view->ItemCount(); ++i) {
    TcxCustomGridTableItem* item = view->Items(i);
    if (Variant(item->Name()) != AValue) continue;
    // Only a column of this kind of view can head a summary group.
    if (item->InheritsFrom(view->GetItemClass())) SetColumn(item);
    // The first item with the name settles the search, even if it was of the wrong class; in that
    // case the link stays empty.
    break;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Columns.

RTL_BEGIN_CLASS(TcxGridColumnOptions)
  using T = TcxGridColumnOptions;
  // By the usual streaming rule a value equal to its default is left out of the saved form. These
  // defaults must therefore agree with the initial values of the options, or a skipped value would
  // come back changed.
  b.Property("Editing", &T::Editing, &T::SetEditing).Default(true);
  b.Property("Filtering", &T::Filtering, &T::SetFiltering).Default(true);
  b.Property("Focusing", &T::Focusing, &T::SetFocusing).Default(true);
  b.Property("Grouping", &T::Grouping, &T::SetGrouping).Default(true);
  b.Property("HorzSizing", &T::HorzSizing, &T::SetHorzSizing).Default(true);
  b.Property("IncSearch", &T::IncSearch, &T::SetIncSearch).Default(true);
  b.Property("Moving", &T::Moving, &T::SetMoving).Default(true);
  b.Property("ShowEditButtons", &T::ShowEditButtons, &T::SetShowEditButtons).Default(isebDefault);
  b.Property("Sorting", &T::Sorting, &T::SetSorting).Default(true);
RTL_END_CLASS

void TcxGridColumnOptions::Assign(TPersistent* Source) {
  // HorzSizing is copied here and the rest is left to the base class. A source of another class is
  // handed on without touching HorzSizing.
  if (auto* source = dynamic_cast<TcxGridColumnOptions*>(Source)) SetHorzSizing(source->HorzSizing());
  inherited::Assign(Source);
}

void TcxGridColumnOptions::SetHorzSizing(bool Value) {
  // Setting the same value again must not report a change.
  if (FHorzSizing == Value) return;
  FHorzSizing = Value;
  Changed();
}

RTL_BEGIN_CLASS(TcxGridColumnStyles)
  using T = TcxGridColumnStyles;
  b.Property("Footer", &T::Footer, &T::SetFooter);
  b.Property("Header", &T::Header, &T::SetHeader);
  b.Property("OnGetFooterStyle", &T::OnGetFooterStyle, &T::OnGetFooterStyle);
  b.Property("OnGetHeaderStyle", &T::OnGetHeaderStyle, &T::OnGetHeaderStyle);
RTL_END_CLASS

void TcxGridColumnStyles::Assign(TPersistent* Source) {
  // The base styles are copied first, then the footer and header styles with their event handlers,
  // which are copied only from another column's styles.
  inherited::Assign(Source);
  if (auto* source = dynamic_cast<TcxGridColumnStyles*>(Source)) {
    SetFooter(source->Footer());
    SetHeader(source->Header());
    OnGetFooterStyle = source->OnGetFooterStyle;
    OnGetHeaderStyle = source->OnGetHeaderStyle;
  }
}

// Unchecked cast: these styles must belong to a TcxGridColumn.
TcxGridColumn* TcxGridColumnStyles::Column() const { return static_cast<TcxGridColumn*>(Item()); }

void TcxGridColumnStyles::GetDefaultVisualParams(Integer AIndex, TObject* AData, TcxViewParams& AParams) {
  // Supplies the parameters for a footer or header from the view's styles. A column without a
  // view, or any other style index, falls through to the base class.
  TcxGridTableView* view = Column()->GridView();
  if (view && AIndex == isFooter) {
    // AData is the record that GetFooterParams passed in. If it is null or not a record, the
    // view's styles receive null.
    view->Styles()->GetFooterParams(dynamic_cast<TcxCustomGridRecord*>(AData), Column(), AParams);
    return;
  }
  if (view && AIndex == isHeader) {
    view->Styles()->GetHeaderParams(Column(), AParams);
    return;
  }
  inherited::GetDefaultVisualParams(AIndex, AData, AParams);
}

void TcxGridColumnStyles::GetFooterParams(TcxCustomGridRecord* ARecord, TcxViewParams& AParams) {
  // Stays null when there is no handler or the handler picks no style. GetVisualParams receives it
  // with the isFooter index, the same index that GetDefaultVisualParams tests.
  TcxStyle* style = nullptr;
  if (OnGetFooterStyle) OnGetFooterStyle(Column()->GridView(), ARecord, Column(), style);
  GetVisualParams(isFooter, ARecord, style, AParams);
}

void TcxGridColumnStyles::GetHeaderParams(TcxViewParams& AParams) {
  TcxStyle* style = nullptr;
  if (OnGetHeaderStyle) OnGetHeaderStyle(Column()->GridView(), Column(), style);
  // A header belongs to no record, so null is passed as the data.
  GetVisualParams(isHeader, nullptr, style, AParams);
}

RTL_BEGIN_CLASS(TcxGridColumn)
  using T = TcxGridColumn;
  b.Property("FooterAlignmentHorz", &T::FooterAlignmentHorz, &T::SetFooterAlignmentHorz)
      .Stored(&T::IsFooterAlignmentHorzStored);
  b.Property("GroupIndex", &T::GroupIndex, &T::SetGroupIndex).Default(-1);
  b.Property("HeaderAlignmentHorz", &T::HeaderAlignmentHorz, &T::SetHeaderAlignmentHorz)
      .Stored(&T::IsHeaderAlignmentHorzAssigned);
  b.Property("HeaderAlignmentVert", &T::HeaderAlignmentVert, &T::SetHeaderAlignmentVert)
      .Stored(&T::IsHeaderAlignmentVertAssigned);
  b.Property("HeaderGlyph", &T::HeaderGlyph, &T::SetHeaderGlyph);
  b.Property("HeaderGlyphAlignmentHorz", &T::HeaderGlyphAlignmentHorz, &T::SetHeaderGlyphAlignmentHorz)
      .Default(taLeftJustify);
  b.Property("HeaderGlyphAlignmentVert", &T::HeaderGlyphAlignmentVert, &T::SetHeaderGlyphAlignmentVert)
      .Default(vaCenter);
  b.Property("Hidden", &T::Hidden, &T::SetHidden).Stored(&T::IsHiddenStored);
  b.Property("MinWidth", &T::MinWidth, &T::SetMinWidth).Default(20);
  b.Property("Options", &T::Options, &T::SetOptions);
  b.Property("SortOrder", &T::SortOrder, &T::SetSortOrder).Default(soNone);
  b.Property("Styles", &T::Styles, &T::SetStyles);
  b.Property("Visible", &T::Visible, &T::SetVisible).Default(true).Stored(&T::IsVisibleStored);
  b.Property("Width", &T::Width, &T::SetWidth).Stored(&T::IsWidthAssigned);
  b.Property("OnCustomDrawFooterCell", &T::OnCustomDrawFooterCell, &T::OnCustomDrawFooterCell);
  b.Property("OnCustomDrawHeader", &T::OnCustomDrawHeader, &T::OnCustomDrawHeader);
  b.Property("OnHeaderClick", &T::OnHeaderClick, &T::OnHeaderClick);
  b.Property("OnUserFiltering", &T::OnUserFiltering, &T::OnUserFiltering);
RTL_END_CLASS

TcxGridColumn::TcxGridColumn(TComponent* AOwner)
    : TcxCustomGridTableItem(AOwner), FHeaderGlyph(new TBitmap) {
  // The bitmap can be altered in place through HeaderGlyph() without going through the setter.
  // Listening to the bitmap itself lets the column notice such changes too.
  FHeaderGlyph->SetOnChange(TNotifyEvent(this, &TcxGridColumn::glyphChanged));
}

void TcxGridColumn::BeforeDestruction() {
  // The preview must not keep a column that is going away.
  if (IsPreview()) GridView()->Preview()->SetColumn(nullptr);
  // Must come last: IsPreview() and GridView() work through the column's link to its view, which
  // has to be intact when they are called.
  inherited::BeforeDestruction();
}

TcxGridColumn::~TcxGridColumn() = default;

void TcxGridColumn::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridColumn*>(Source)) {
    // Clearing the flag first returns the column to its default alignment, which is also what the
    // setter then compares with. With a default of taLeftJustify, a source value of taRightJustify
    // is stored and flagged, while taLeftJustify leaves the column unassigned unless it is
    // loading.
    FIsFooterAlignmentHorzAssigned = false;
    if (source->FIsFooterAlignmentHorzAssigned) SetFooterAlignmentHorz(source->FFooterAlignmentHorz);
    SetHeaderGlyph(source->HeaderGlyph());
    SetHeaderGlyphAlignmentHorz(source->HeaderGlyphAlignmentHorz());
    SetHeaderGlyphAlignmentVert(source->HeaderGlyphAlignmentVert());
    SetHidden(source->FHidden);
    OnCustomDrawFooterCell = source->OnCustomDrawFooterCell;
    OnCustomDrawHeader = source->OnCustomDrawHeader;
    OnHeaderClick = source->OnHeaderClick;
    OnUserFiltering = source->OnUserFiltering;
  }
  inherited::Assign(Source);
}

// Null for a column that is not in a table view. Code that dereferences the result tests it first,
// or calls IsPreview(), which does so.
TcxGridTableView* TcxGridColumn::GridView() const { return asTableView(inherited::GridView()); }
TcxGridColumnOptions* TcxGridColumn::Options() const {
  return static_cast<TcxGridColumnOptions*>(inherited::Options());
}
TcxGridColumnStyles* TcxGridColumn::Styles() const { return static_cast<TcxGridColumnStyles*>(inherited::Styles()); }

TAlignment TcxGridColumn::defaultFooterAlignment() {
  // The default is worked out on each call, so it follows a change of data binding. If the binding
  // or its provider is missing, the result is taLeftJustify.
  TcxGridItemDataBinding* binding = DataBinding();
  TcxCustomEditDefaultValuesProvider* provider = binding ? binding->DefaultValuesProvider() : nullptr;
  return provider ? provider->DefaultAlignment() : taLeftJustify;
}

TAlignment TcxGridColumn::FooterAlignmentHorz() {
  return FIsFooterAlignmentHorzAssigned ? FFooterAlignmentHorz : defaultFooterAlignment();
}

void TcxGridColumn::SetFooterAlignmentHorz(TAlignment Value) {
  // Normally a value equal to the current one is not recorded, so the column keeps following its
  // default. While loading it is recorded regardless, because the default depends on the data
  // binding, which may not be fully read yet.
  if (Value != FooterAlignmentHorz() || ComponentState().Contains(csLoading)) {
    FFooterAlignmentHorz = Value;
    FIsFooterAlignmentHorzAssigned = true;
  }
  Changed(false);
}

bool TcxGridColumn::IsFooterAlignmentHorzStored() {
  // Setting the flag is not enough. A column that was given taRightJustify while its default is
  // also taRightJustify has nothing worth storing.
  return FIsFooterAlignmentHorzAssigned && FFooterAlignmentHorz != defaultFooterAlignment();
}

void TcxGridColumn::SetHeaderGlyphAlignmentHorz(TAlignment Value) {
  if (FHeaderGlyphAlignmentHorz == Value) return;
  FHeaderGlyphAlignmentHorz = Value;
  Changed(false);
}

void TcxGridColumn::SetHeaderGlyphAlignmentVert(TcxAlignmentVert Value) {
  if (FHeaderGlyphAlignmentVert == Value) return;
  FHeaderGlyphAlignmentVert = Value;
  Changed(false);
}

void TcxGridColumn::SetHidden(bool Value) {
  if (Value == Hidden()) return;
  FHidden = Value;
  // Called after the field is set, because GetFilterable reads Hidden() and the filter list would
  // otherwise be rebuilt from the old state.
  HiddenChanged();
}

bool TcxGridColumn::IsPreview() const {
  TcxGridTableView* view = GridView();
  // The view may exist without a preview, before CreateOptions or after DestroyOptions, so both
  // are tested.
  return view && view->Preview() && view->Preview()->Column() == this;
}

// A column shown as the preview takes no place among the ordinary columns. Its own visibility
// setting is not changed, so it counts again as soon as the preview lets go of it.
bool TcxGridColumn::Visible() const { return inherited::Visible() && !IsPreview(); }

// Declaring CanFilter(bool) in this class hides the inherited CanFilter() by name, so this
// override also keeps the call without arguments available.
bool TcxGridColumn::CanFilter() { return inherited::CanFilter(); }

bool TcxGridColumn::CanFilter(bool AVisually) {
  if (!CanFilter()) return false;
  // With AVisually false only the column's own ability to filter counts. With true, the view's
  // ColumnFiltering option must allow it as well, which needs a view.
  return !AVisually || (GridView() && GridView()->OptionsCustomize()->ColumnFiltering());
}

bool TcxGridColumn::CanHorzSize() {
  // The view's option and the column's own option must both allow sizing, and a column without a
  // view cannot be sized.
  return GridView() && GridView()->OptionsCustomize()->ColumnHorzSizing() && Options()->HorzSizing();
}

bool TcxGridColumn::GetFilterable() { return inherited::GetFilterable() && !Hidden(); }

bool TcxGridColumn::fixedByForcedColumn() {
  TcxGridTableView* view = GridView();
  TcxCustomGridTableItem* forced = view && view->Controller() ? view->Controller()->ForcingWidthItem() : nullptr;
  // No column is held in place by itself, by an invisible column, or when it is invisible itself.
  if (!forced || forced == this || !forced->Visible() || !Visible()) return false;
  // With the forced column last there is nothing to its right that could take up the difference,
  // so the columns on its left must stay free to change.
  if (forced->VisibleIndex() == view->VisibleItemCount() - 1) return false;
  // Columns to the left keep their widths and those to the right adjust. With four visible columns
  // and number 1 forced, column 0 is fixed while 2 and 3 are not; with number 3 forced, none is
  // fixed by this rule.
  return VisibleIndex() < forced->VisibleIndex();
}

// Any one reason is enough: the column is being given a width itself, its sizing is switched off,
// or it lies to the left of such a column.
bool TcxGridColumn::IsWidthFixed() { return IsForcingWidth() || !Options()->HorzSizing() || fixedByForcedColumn(); }

bool TcxGridColumn::IsMostLeft() {
  TcxGridTableView* view = GridView();
  // The count is tested first, since an empty view has no item 0. A lone visible column is both
  // most left and most right.
  return view && view->VisibleItemCount() > 0 && view->VisibleItems(0) == this;
}

bool TcxGridColumn::IsMostRight() {
  TcxGridTableView* view = GridView();
  return view && view->VisibleItemCount() > 0 && view->VisibleItems(view->VisibleItemCount() - 1) == this;
}

void TcxGridColumn::RecalculateAutoWidths() {
  TcxGridTableView* view = GridView();
  // Without automatic widths each column keeps its own width and there is nothing to work out.
  if (!view || !view->OptionsView()->ColumnAutoWidth()) return;
  auto* viewInfo = dynamic_cast<TcxGridTableViewInfo*>(view->ViewInfo());
  // Widths can only be shared out once the view has been given its bounds; before that the call
  // has no effect.
  if (!viewInfo || !viewInfo->HasBounds()) return;
  if (auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(viewInfo->HeaderViewInfo())) header->ApplyAutoWidthsToColumns();
}

void TcxGridColumn::ForceWidth(Integer Value) {
  // Brings the columns' widths in line with the automatic layout before one of them is forced. The
  // second call shares out the space again with the new width in place. Both do nothing unless
  // ColumnAutoWidth is on.
  RecalculateAutoWidths();
  inherited::ForceWidth(Value);
  RecalculateAutoWidths();
}

void TcxGridColumn::HiddenChanged() {
  if (GridView()) {
    // Hidden() decides whether the column is filterable, so the view's list is rebuilt along with
    // the form.
    GridView()->RefreshFilterableItemsList();
    GridView()->RefreshCustomizationForm();
  }
}

void TcxGridColumn::CaptionChanged() {
  inherited::CaptionChanged();
  // Comes after the base class has handled the new caption, so the form does not pick up the old
  // one.
  if (GridView()) GridView()->RefreshCustomizationForm();
}

bool TcxGridColumn::HideOnGrouping() {
  // This is a setting of the whole view, so a column without a view is not hidden by grouping.
  return GridView() && GridView()->OptionsCustomize()->ColumnHidingOnGrouping();
}

void TcxGridColumn::DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone) {
  if (OnCustomDrawFooterCell) OnCustomDrawFooterCell(GridView(), ACanvas, AViewInfo, ADone);
}

void TcxGridColumn::DoCustomDrawHeader(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone) {
  if (OnCustomDrawHeader) OnCustomDrawHeader(GridView(), ACanvas, AViewInfo, ADone);
}

void TcxGridColumn::DoHeaderClick() {
  // The column's own handler runs before the view's, so a handler on the view sees whatever the
  // column's handler has changed.
  if (OnHeaderClick) OnHeaderClick(this);
  if (GridView()) GridView()->DoColumnHeaderClick(this);
}

void TcxGridColumn::DoUserFiltering(const Variant& AValue, const std::string& ADisplayText) {
  if (OnUserFiltering) OnUserFiltering(this, AValue, ADisplayText);
}

std::vector<std::string> TcxGridColumn::GetStoredProperties() {
  // As in the view, each name added here must be matched by a branch in the two methods that
  // follow.
  std::vector<std::string> names = inherited::GetStoredProperties();
  names.push_back("GroupIndex");
  names.push_back("Width");
  return names;
}

bool TcxGridColumn::GetStoredPropertyValue(const std::string& AName, Variant& AValue) {
  // The current width is handed over without asking IsWidthAssigned, unlike the published Width
  // property, which is saved only when that test holds.
  if (AName == "GroupIndex")
    AValue = GroupIndex();
  else if (AName == "Width")
    AValue = Width();
  else
    return inherited::GetStoredPropertyValue(AName, AValue);
  return true;
}

bool TcxGridColumn::SetStoredPropertyValue(const std::string& AName, const Variant& AValue) {
  // Restored values go through the setters, as they do when set from code, and not straight into
  // the fields.
  if (AName == "GroupIndex")
    SetGroupIndex(AValue.AsInteger());
  else if (AName == "Width")
    SetWidth(AValue.AsInteger());
  else
    return inherited::SetStoredPropertyValue(AName, AValue);
  return true;
}

// ---------------------------------------------------------------------------------------
// Classes and published properties.

RTL_IMPLEMENT_CLASS(TcxCustomGridColumnHitTest)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderHitTest)
RTL_IMPLEMENT_CLASS(TcxGridColumnHeaderFilterButtonHitTest)
RTL_IMPLEMENT_CLASS(TcxGridHeaderHitTest)
RTL_IMPLEMENT_CLASS(TcxGridColumnContainerZone)
RTL_IMPLEMENT_CLASS(TcxGridRowLevelIndentHitTest)
RTL_IMPLEMENT_CLASS(TcxGridGroupByBoxHitTest)
RTL_IMPLEMENT_CLASS(TcxGridFooterHitTest)
RTL_IMPLEMENT_CLASS(TcxGridFooterCellHitTest)
RTL_IMPLEMENT_CLASS(TcxGridGroupFooterHitTest)
RTL_IMPLEMENT_CLASS(TcxGridGroupFooterCellHitTest)
RTL_IMPLEMENT_CLASS(TcxGridFilterHitTest)
RTL_IMPLEMENT_CLASS(TcxGridFilterActivateButtonHitTest)
RTL_IMPLEMENT_CLASS(TcxGridFilterCloseButtonHitTest)
RTL_IMPLEMENT_CLASS(TcxGridFilterCustomizeButtonHitTest)
RTL_IMPLEMENT_CLASS(TcxGridIndicatorHitTest)

namespace cxGridTableViewUnit {
void Initialize() {
  // Makes the view available in the registry under the name "Table". RegisterClasses then lets the
  // streaming system create the style sheet and the columns from their class names.
  cxGridRegisteredViews()->Register(TcxGridTableView::StaticClass(), "Table");
  RegisterClasses({TcxGridTableViewStyleSheet::StaticClass(), TcxGridColumn::StaticClass()});
}
void Finalize() {
  // The registry is tested for null, so Finalize does no harm when there is none at shutdown.
  if (TcxRegisteredClasses* views = cxGridRegisteredViews()) views->Unregister(TcxGridTableView::StaticClass());
}
}  // namespace cxGridTableViewUnit
