// cxGridTableViewOptions: the table view's options, preview, styles and background bitmaps.
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"

#include <limits>

#include "cx/data/cxCustomDataController.h"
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

// ---------------------------------------------------------------------------------------
// View options.

RTL_BEGIN_CLASS(TcxGridTableOptionsView)
  using T = TcxGridTableOptionsView;
  b.Property("ColumnAutoWidth", &T::ColumnAutoWidth, &T::SetColumnAutoWidth).Default(false);
  b.Property("DataRowHeight", &T::DataRowHeight, &T::SetDataRowHeight).Default(0);
  b.Property("ExpandButtonsForEmptyDetails", &T::ExpandButtonsForEmptyDetails, &T::SetExpandButtonsForEmptyDetails)
      .Default(true);
  b.Property("Footer", &T::Footer, &T::SetFooter).Default(false);
  // For the three colour options clDefault means "ask the look-and-feel painter"; the Get...Color
  // methods below resolve it.
  b.Property("GridLineColor", &T::GridLineColor, &T::SetGridLineColor).Default(clDefault);
  b.Property("GridLines", &T::GridLines, &T::SetGridLines).Default(glBoth);
  b.Property("GroupByBox", &T::GroupByBox, &T::SetGroupByBox).Default(true);
  b.Property("GroupFooters", &T::GroupFooters, &T::SetGroupFooters).Default(gfInvisible);
  b.Property("GroupRowHeight", &T::GroupRowHeight, &T::SetGroupRowHeight).Default(0);
  b.Property("Header", &T::Header, &T::SetHeader).Default(true);
  b.Property("HeaderHeight", &T::HeaderHeight, &T::SetHeaderHeight).Default(0);
  b.Property("Indicator", &T::Indicator, &T::SetIndicator).Default(false);
  b.Property("IndicatorWidth", &T::IndicatorWidth, &T::SetIndicatorWidth).Default(12);
  b.Property("NewItemRow", &T::NewItemRow, &T::SetNewItemRow).Default(false);
  // The initial text comes from a resource string, so there is no constant to declare as default,
  // and a function decides whether the text is stored.
  b.Property("NewItemRowInfoText", &T::NewItemRowInfoText, &T::SetNewItemRowInfoText)
      .Stored(&T::IsNewItemRowInfoTextStored);
  b.Property("NewItemRowSeparatorColor", &T::NewItemRowSeparatorColor, &T::SetNewItemRowSeparatorColor)
      .Default(clDefault);
  b.Property("NewItemRowSeparatorWidth", &T::NewItemRowSeparatorWidth, &T::SetNewItemRowSeparatorWidth).Default(6);
  b.Property("RowSeparatorColor", &T::RowSeparatorColor, &T::SetRowSeparatorColor).Default(clDefault);
  b.Property("RowSeparatorWidth", &T::RowSeparatorWidth, &T::SetRowSeparatorWidth).Default(0);
RTL_END_CLASS

TcxGridTableOptionsView::TcxGridTableOptionsView(TcxCustomGridView* AGridView)
    : TcxCustomGridTableOptionsView(AGridView), FNewItemRowInfoText(cxGetResourceString(&scxGridNewItemRowInfoText)) {}

// Null when the owner is not a tabular view. Methods that need only the base view's services call
// inherited::GridView() and so do not depend on this cast.
TcxGridTableView* TcxGridTableOptionsView::GridView() const { return asTableView(inherited::GridView()); }

// The values go through the setters, so limits, checks and notifications apply as for a single
// change, and options that already match cost nothing. An option added to the class needs a line
// here too, or this method will not copy it.
void TcxGridTableOptionsView::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridTableOptionsView*>(Source)) {
    SetColumnAutoWidth(source->ColumnAutoWidth());
    SetDataRowHeight(source->DataRowHeight());
    SetExpandButtonsForEmptyDetails(source->ExpandButtonsForEmptyDetails());
    SetFooter(source->Footer());
    SetGridLineColor(source->GridLineColor());
    SetGridLines(source->GridLines());
    SetGroupByBox(source->GroupByBox());
    SetGroupFooters(source->GroupFooters());
    SetGroupRowHeight(source->GroupRowHeight());
    SetHeader(source->Header());
    SetHeaderHeight(source->HeaderHeight());
    SetIndicator(source->Indicator());
    SetIndicatorWidth(source->IndicatorWidth());
    SetNewItemRow(source->NewItemRow());
    SetNewItemRowInfoText(source->NewItemRowInfoText());
    SetNewItemRowSeparatorColor(source->NewItemRowSeparatorColor());
    SetNewItemRowSeparatorWidth(source->NewItemRowSeparatorWidth());
    SetRowSeparatorColor(source->RowSeparatorColor());
    SetRowSeparatorWidth(source->RowSeparatorWidth());
  }
  inherited::Assign(Source);
}

// A changed value re-measures (ASize) or only re-lays out the view.
#define CX_SET_OPTION(Field, Value, ASize) \
  if (Field == Value) return;              \
  Field = Value;                           \
  if (ASize)                               \
    SizeChanged();                         \
  else                                     \
    Changed();

// CX_SET_OPTION contains a return for the unchanged value, so it belongs at the end of a setter:
// statements after it would be skipped whenever the value stays the same.
void TcxGridTableOptionsView::SetColumnAutoWidth(bool Value) { CX_SET_OPTION(FColumnAutoWidth, Value, true) }
void TcxGridTableOptionsView::SetDataRowHeight(Integer Value) {
  // The check stands before the macro and so runs even when the height does not change.
  CheckDataRowHeight(Value);
  CX_SET_OPTION(FDataRowHeight, Value, true)
}
void TcxGridTableOptionsView::SetExpandButtonsForEmptyDetails(bool Value) {
  CX_SET_OPTION(FExpandButtonsForEmptyDetails, Value, false)
}
void TcxGridTableOptionsView::SetFooter(bool Value) { CX_SET_OPTION(FFooter, Value, true) }
// A colour takes no room, so the measured sizes stay valid and Changed() will do. Grid lines, set
// by the next method, do take room and ask for SizeChanged().
void TcxGridTableOptionsView::SetGridLineColor(TColor Value) { CX_SET_OPTION(FGridLineColor, Value, false) }
void TcxGridTableOptionsView::SetGridLines(TcxGridLines Value) { CX_SET_OPTION(FGridLines, Value, true) }
void TcxGridTableOptionsView::SetGroupByBox(bool Value) { CX_SET_OPTION(FGroupByBox, Value, true) }
void TcxGridTableOptionsView::SetGroupFooters(TcxGridGroupFootersMode Value) { CX_SET_OPTION(FGroupFooters, Value, true) }
void TcxGridTableOptionsView::SetGroupRowHeight(Integer Value) {
  CheckGroupRowHeight(Value);
  CX_SET_OPTION(FGroupRowHeight, Value, true)
}
void TcxGridTableOptionsView::SetHeader(bool Value) { CX_SET_OPTION(FHeader, Value, true) }
void TcxGridTableOptionsView::SetHeaderHeight(Integer Value) {
  // The limit is applied before the comparison: with a height of 0 stored, setting -5 becomes 0,
  // counts as unchanged and leaves the view alone.
  if (Value < 0) Value = 0;
  CX_SET_OPTION(FHeaderHeight, Value, true)
}
void TcxGridTableOptionsView::SetIndicator(bool Value) { CX_SET_OPTION(FIndicator, Value, true) }
void TcxGridTableOptionsView::SetIndicatorWidth(Integer Value) {
  if (Value < 0) Value = 0;
  CX_SET_OPTION(FIndicatorWidth, Value, true)
}
void TcxGridTableOptionsView::SetNewItemRowInfoText(const std::string& Value) {
  CX_SET_OPTION(FNewItemRowInfoText, Value, false)
}
void TcxGridTableOptionsView::SetNewItemRowSeparatorColor(TColor Value) {
  CX_SET_OPTION(FNewItemRowSeparatorColor, Value, false)
}
void TcxGridTableOptionsView::SetNewItemRowSeparatorWidth(Integer Value) {
  // The lower limit is 2 and not 0, so the strip under the new-item row cannot vanish: a width of
  // 0 is stored as 2. The separator between rows, by contrast, may be 0.
  if (Value < 2) Value = 2;
  CX_SET_OPTION(FNewItemRowSeparatorWidth, Value, true)
}
void TcxGridTableOptionsView::SetRowSeparatorColor(TColor Value) { CX_SET_OPTION(FRowSeparatorColor, Value, false) }
void TcxGridTableOptionsView::SetRowSeparatorWidth(Integer Value) {
  if (Value < 0) Value = 0;
  CX_SET_OPTION(FRowSeparatorWidth, Value, true)
}
#undef CX_SET_OPTION

// This setter does not use the macro, as a changed value has to reach the data controller and the
// view data. The field is set first, so that code called from either one already reads the new
// state. A view without one of the two skips that step.
void TcxGridTableOptionsView::SetNewItemRow(bool Value) {
  if (FNewItemRow == Value) return;
  FNewItemRow = Value;
  // The data controller's switch first: the view data asks it whether a new-item record is
  // wanted when it rebuilds it.
  TcxCustomGridView* view = inherited::GridView();
  if (TcxCustomDataController* dc = view->DataController()) dc->SetNewItemRowEnabled(Value);
  if (auto* data = dynamic_cast<TcxCustomGridTableViewData*>(view->ViewData())) data->CheckNewItemRecord();
}

// The constructor takes its text from the same resource string, so a text that was not stored
// comes back as the string of the language in use when the view is made. A text set by hand that
// happens to equal the resource string also counts as not stored.
bool TcxGridTableOptionsView::IsNewItemRowInfoTextStored() const {
  return FNewItemRowInfoText != cxGetResourceString(&scxGridNewItemRowInfoText);
}

// The default is resolved at each call and not written to the field, so a change of look and feel
// shows in the colour without a new assignment. A colour other than clDefault is returned as it
// is.
TColor TcxGridTableOptionsView::GetGridLineColor() {
  return FGridLineColor == clDefault ? inherited::GridView()->LookAndFeelPainter()->GetDefaultGridLineColor()
                                     : FGridLineColor;
}

TColor TcxGridTableOptionsView::GetNewItemRowSeparatorColor() {
  return FNewItemRowSeparatorColor == clDefault
             ? inherited::GridView()->LookAndFeelPainter()->GetDefaultNewItemRowSeparatorColor()
             : FNewItemRowSeparatorColor;
}

// Works like the two colours above: the field may hold clDefault, and the painter in use at the
// time of the call supplies the colour.
TColor TcxGridTableOptionsView::GetRowSeparatorColor() {
  return FRowSeparatorColor == clDefault ? inherited::GridView()->LookAndFeelPainter()->GetDefaultRowSeparatorColor()
                                         : FRowSeparatorColor;
}

// ---------------------------------------------------------------------------------------
// Customize options.

RTL_BEGIN_CLASS(TcxGridTableOptionsCustomize)
  using T = TcxGridTableOptionsCustomize;
  b.Property("ColumnFiltering", &T::ColumnFiltering, &T::SetColumnFiltering).Default(true);
  b.Property("ColumnGrouping", &T::ColumnGrouping, &T::SetColumnGrouping).Default(true);
  b.Property("ColumnHiding", &T::ColumnHiding, &T::SetColumnHiding).Default(false);
  b.Property("ColumnHidingOnGrouping", &T::ColumnHidingOnGrouping, &T::SetColumnHidingOnGrouping).Default(true);
  b.Property("ColumnHorzSizing", &T::ColumnHorzSizing, &T::SetColumnHorzSizing).Default(true);
  b.Property("ColumnMoving", &T::ColumnMoving, &T::SetColumnMoving).Default(true);
  b.Property("ColumnSorting", &T::ColumnSorting, &T::SetColumnSorting).Default(true);
  b.Property("DataRowSizing", &T::DataRowSizing, &T::SetDataRowSizing).Default(false);
  b.Property("GroupRowSizing", &T::GroupRowSizing, &T::SetGroupRowSizing).Default(false);
RTL_END_CLASS

void TcxGridTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridTableOptionsCustomize*>(Source)) {
    SetColumnFiltering(source->ColumnFiltering());
    SetColumnHiding(source->ColumnHiding());
    SetColumnHidingOnGrouping(source->ColumnHidingOnGrouping());
    SetColumnHorzSizing(source->ColumnHorzSizing());
    SetDataRowSizing(source->DataRowSizing());
    SetGroupRowSizing(source->GroupRowSizing());
  }
  inherited::Assign(Source);
}

// An unchanged value returns before Changed(), so assigning the same options again does not
// disturb the view.
void TcxGridTableOptionsCustomize::SetColumnFiltering(bool Value) {
  if (FColumnFiltering == Value) return;
  FColumnFiltering = Value;
  Changed();
}

void TcxGridTableOptionsCustomize::SetColumnHorzSizing(bool Value) {
  if (FColumnHorzSizing == Value) return;
  FColumnHorzSizing = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------
// Preview.

RTL_BEGIN_CLASS(TcxGridPreview)
  using T = TcxGridPreview;
  b.Property("AutoHeight", &T::AutoHeight, &T::SetAutoHeight).Default(true);
  b.Property("LeftIndent", &T::LeftIndent, &T::SetLeftIndent).Default(20);
  b.Property("MaxLineCount", &T::MaxLineCount, &T::SetMaxLineCount).Default(3);
  b.Property("Place", &T::Place, &T::SetPlace).Default(ppBottom);
  b.Property("RightIndent", &T::RightIndent, &T::SetRightIndent).Default(5);
  b.Property("Visible", &T::Visible, &T::SetVisible).Default(false);
RTL_END_CLASS

TcxGridTableView* TcxGridPreview::GridView() const { return asTableView(inherited::GridView()); }

// Copies the preview's settings through the setters. The column needs care because it belongs to
// the source's view: SetColumn accepts only items of its own view and turns others into null.
// While this view is loading, the column is therefore exchanged for its own item with the same ID;
// otherwise a column from another view ends as no preview column.
void TcxGridPreview::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridPreview*>(Source)) {
    SetAutoHeight(source->AutoHeight());
    TcxCustomGridTableItem* column = source->Column();
    // A view read from a stored form takes its own column with the same identifier.
    if (column && GridView() && GridView()->ComponentState().Contains(csLoading))
      column = GridView()->FindItemByID(column->ID());
    SetColumn(column);
    SetLeftIndent(source->LeftIndent());
    SetMaxLineCount(source->MaxLineCount());
    SetPlace(source->Place());
    SetRightIndent(source->RightIndent());
    // Visible comes last on purpose: while the preview is still hidden, the setters before it make
    // no size change through propertyChanged, so turning it on re-measures the view once and not
    // for each property.
    SetVisible(source->Visible());
  }
  inherited::Assign(Source);
}

// A hidden preview takes no room in the rows, so its settings may change without a new
// measurement; they take effect when SetVisible makes the view measure again.
void TcxGridPreview::propertyChanged() {
  if (FVisible) inherited::GridView()->SizeChanged();
}

void TcxGridPreview::SetAutoHeight(bool Value) {
  if (FAutoHeight == Value) return;
  FAutoHeight = Value;
  propertyChanged();
}

void TcxGridPreview::SetLeftIndent(Integer Value) {
  // Negative indents are stored as 0. As the limit comes before the comparison, setting -3 over a
  // stored 0 changes nothing and does not notify.
  if (Value < 0) Value = 0;
  if (FLeftIndent == Value) return;
  FLeftIndent = Value;
  propertyChanged();
}

void TcxGridPreview::SetMaxLineCount(Integer Value) {
  // Same order as for the indents: limit first, then compare.
  if (Value < 0) Value = 0;
  if (FMaxLineCount == Value) return;
  FMaxLineCount = Value;
  propertyChanged();
}

void TcxGridPreview::SetPlace(TcxGridPreviewPlace Value) {
  if (FPlace == Value) return;
  FPlace = Value;
  propertyChanged();
}

void TcxGridPreview::SetRightIndent(Integer Value) {
  if (Value < 0) Value = 0;
  if (FRightIndent == Value) return;
  FRightIndent = Value;
  propertyChanged();
}

void TcxGridPreview::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // Calls SizeChanged() directly because propertyChanged() looks at FVisible, which is already
  // false when the preview is being hidden, and the rows would keep the room of the old preview.
  inherited::GridView()->SizeChanged();
}

// Moves the preview from one column to another. The preview column does not appear among the
// cells, so the old column has to return to the visible items and the new one has to leave them.
// Null stands for no column, and an item that is not in this view is treated as null.
void TcxGridPreview::SetColumn(TcxCustomGridTableItem* Value) {
  TcxGridTableView* view = GridView();
  if (Value && (!view || view->IndexOfItem(Value) < 0)) Value = nullptr;
  if (FColumn == Value) return;
  // The lock covers both halves of the change, the old column's return and the new one's
  // departure, until the method is left.
  GridViewUpdateLock lock(view);
  TcxCustomGridTableItem* previous = FColumn;
  // The field changes before the view is told, so the old column is no longer the preview column
  // when its Visible() is read and the list is rebuilt.
  FColumn = Value;
  if (previous) {
    view->ItemVisibilityChanged(previous, previous->Visible());
    view->RefreshVisibleItemsList();
  }
  if (FColumn) {
    // The new column is announced as hidden whatever its own Visible setting says.
    view->ItemVisibilityChanged(FColumn, false);
    view->RefreshVisibleItemsList();
  }
  // The preview column reads hidden, so the filter builder no longer offers it.
  view->RefreshFilterableItemsList();
}

// Only the pointer is cleared, so that it does not outlive the item. Going through SetColumn would
// announce the removed item as visible again and look for its place in the view.
void TcxGridPreview::ItemRemoved(TcxCustomGridTableItem* AItem) {
  if (FColumn == AItem) FColumn = nullptr;
}

// ---------------------------------------------------------------------------------------
// Styles.

RTL_BEGIN_CLASS(TcxGridTableViewStyles)
  using T = TcxGridTableViewStyles;
  b.Property("FilterBox", &T::FilterBox, &T::SetFilterBox);
  b.Property("Footer", &T::Footer, &T::SetFooter);
  b.Property("Group", &T::Group, &T::SetGroup);
  b.Property("GroupByBox", &T::GroupByBox, &T::SetGroupByBox);
  b.Property("Header", &T::Header, &T::SetHeader);
  b.Property("Indicator", &T::Indicator, &T::SetIndicator);
  b.Property("NewItemRowInfoText", &T::NewItemRowInfoText, &T::SetNewItemRowInfoText);
  b.Property("Preview", &T::Preview, &T::SetPreview);
RTL_END_CLASS

TcxGridTableView* TcxGridTableViewStyles::tableView() { return asTableView(GetGridView()); }

// Takes over the styles and the event handlers. The handlers are copied as they are, but later
// calls pass this object's own view as the sender, not the source's.
void TcxGridTableViewStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  if (auto* source = dynamic_cast<TcxGridTableViewStyles*>(Source)) {
    // A style index added to the class has to be added to this list as well as to
    // GetDefaultVisualParams; this loop copies no others.
    for (Integer index : {vsFilterBox, vsFooter, vsGroup, vsGroupByBox, vsHeader, vsIndicator,
                          vsNewItemRowInfoText, vsPreview})
      SetIndexedStyle(index, source->GetIndexedStyle(index));
    OnGetFooterStyle = source->OnGetFooterStyle;
    OnGetGroupStyle = source->OnGetGroupStyle;
    OnGetHeaderStyle = source->OnGetHeaderStyle;
    OnGetPreviewStyle = source->OnGetPreviewStyle;
  }
}

// Supplies the look of a part for which no style decides. Each case first lets the base fill in
// all parameters and then replaces the colours the look-and-feel painter defines, so the inherited
// call must come first or it would overwrite them. What is not replaced, such as the font, stays
// as the base set it.
void TcxGridTableViewStyles::GetDefaultVisualParams(Integer AIndex, TObject* AData, TcxViewParams& AParams) {
  TcxCustomLookAndFeelPainterClass painter = GetLookAndFeelPainter();
  switch (AIndex) {
    case vsFilterBox:
      inherited::GetDefaultVisualParams(AIndex, AData, AParams);
      AParams.Color = painter->GetFilterBoxColor();
      AParams.TextColor = painter->GetFilterBoxTextColor();
      break;
    case vsFooter:
      inherited::GetDefaultVisualParams(AIndex, AData, AParams);
      AParams.Color = painter->GetFooterColor();
      AParams.TextColor = painter->GetFooterTextColor();
      break;
    case vsGroup:
      // Group rows start from the parameters of the content, not from an index of their own, so
      // they share the font of the data cells; both colours are then replaced.
      inherited::GetDefaultVisualParams(vsContent, AData, AParams);
      AParams.Color = painter->GetGroupColor();
      AParams.TextColor = painter->GetGroupTextColor();
      break;
    case vsGroupByBox:
      inherited::GetDefaultVisualParams(AIndex, AData, AParams);
      AParams.Color = painter->GetGroupByBoxColor();
      AParams.TextColor = painter->GetGroupByBoxTextColor();
      break;
    case vsHeader:
      inherited::GetDefaultVisualParams(AIndex, AData, AParams);
      AParams.Color = painter->GetHeaderColor();
      AParams.TextColor = painter->GetHeaderTextColor();
      break;
    case vsNewItemRowInfoText:
      inherited::GetDefaultVisualParams(vsContent, AData, AParams);
      // Only the text colour is replaced, so the hint stands on the same background as the
      // content.
      AParams.TextColor = clGrayText;
      break;
    case vsIndicator:
      inherited::GetDefaultVisualParams(AIndex, AData, AParams);
      // The indicator borrows the header's background, and its text colour stays the inherited
      // one.
      AParams.Color = painter->GetHeaderColor();
      break;
    case vsPreview: {
      TcxGridTableView* view = tableView();
      TcxCustomGridTableItem* column = view ? view->Preview()->Column() : nullptr;
      // With a preview column, the preview takes that column's content look for the record. The
      // call must be the inherited one: this class's GetContentParams sends the preview column to
      // GetPreviewParams, which asks for vsPreview again and would lead back here without end.
      // Without a column the general content look is used; the text colour comes from the painter
      // in both cases.
      if (column)
        inherited::GetContentParams(dynamic_cast<TcxCustomGridRecord*>(AData), column, AParams);
      else
        inherited::GetDefaultVisualParams(vsContent, AData, AParams);
      AParams.TextColor = painter->GetPreviewTextColor();
      break;
    }
    default:
      inherited::GetDefaultVisualParams(AIndex, AData, AParams);
  }
}

void TcxGridTableViewStyles::GetRecordContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                    TcxViewParams& AParams) {
  // Only data rows are laid out and drawn (group rows have no layout), so the record
  // view's content parameters are the whole answer.
  inherited::GetRecordContentParams(ARecord, AItem, AParams);
}

// Sends the preview column to the preview's look, so callers that ask for a cell's content need
// not know which column is the preview. The column decides, whether or not the preview is visible.
// A null item takes the inherited way, also when no preview column is set and both pointers would
// be equal.
void TcxGridTableViewStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                              TcxViewParams& AParams) {
  TcxGridTableView* view = tableView();
  if (AItem && view && view->Preview()->Column() == AItem)
    GetPreviewParams(ARecord, AItem, AParams);
  else
    inherited::GetContentParams(ARecord, AItem, AParams);
}

// The handler may choose a style for this one cell. The variable starts as null, so without a
// handler, or with one that leaves it alone, GetVisualParams gets no style from the event. The
// group, header and preview methods below follow the same pattern.
void TcxGridTableViewStyles::GetFooterParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                             TcxViewParams& AParams) {
  TcxStyle* style = nullptr;
  if (OnGetFooterStyle) OnGetFooterStyle(tableView(), ARecord, AItem, style);
  GetVisualParams(vsFooter, ARecord, style, AParams);
}

void TcxGridTableViewStyles::GetGroupParams(TcxCustomGridRecord* ARecord, Integer ALevel, TcxViewParams& AParams) {
  // A given record overrules the level passed in: with a record of level 1 and ALevel 0 the
  // handler gets 1. ALevel counts only when there is no record. The level reaches the handler
  // alone; GetVisualParams is not told of it.
  if (ARecord) ALevel = ARecord->Level();
  TcxStyle* style = nullptr;
  if (OnGetGroupStyle) OnGetGroupStyle(tableView(), ARecord, ALevel, style);
  GetVisualParams(vsGroup, ARecord, style, AParams);
}

// A header belongs to no record, so the data argument is null, and the item is known only to the
// handler. A style that depends on the column therefore has to come from the event.
void TcxGridTableViewStyles::GetHeaderParams(TcxCustomGridTableItem* AItem, TcxViewParams& AParams) {
  TcxStyle* style = nullptr;
  if (OnGetHeaderStyle) OnGetHeaderStyle(tableView(), AItem, style);
  GetVisualParams(vsHeader, nullptr, style, AParams);
}

// GetContentParams also comes here for the preview column, so the event's style applies whichever
// of the two methods is asked.
void TcxGridTableViewStyles::GetPreviewParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                              TcxViewParams& AParams) {
  TcxStyle* style = nullptr;
  if (OnGetPreviewStyle) OnGetPreviewStyle(tableView(), ARecord, AItem, style);
  GetVisualParams(vsPreview, ARecord, style, AParams);
}

// ---------------------------------------------------------------------------------------
// Background bitmaps.

void TcxGridTableBackgroundBitmaps::Assign(TPersistent* Source) {
  // The loop relies on the bitmap indexes from bbFilterBox to bbPreview following each other
  // without a gap. A new index outside that range would not be copied here; those of the base
  // class are left to the inherited Assign.
  if (auto* source = dynamic_cast<TcxGridTableBackgroundBitmaps*>(Source))
    for (Integer index = bbFilterBox; index <= bbPreview; ++index) SetValue(index, source->GetValue(index));
  inherited::Assign(Source);
}

// Pairs each bitmap index of this class with the style index of the same part. A bitmap index
// added to the class needs a case here, or it goes to the base class, which answers for its own
// indexes only.
Integer TcxGridTableBackgroundBitmaps::GetBitmapStyleIndex(Integer AIndex) {
  switch (AIndex) {
    case bbFilterBox: return vsFilterBox;
    case bbFooter: return vsFooter;
    case bbHeader: return vsHeader;
    case bbGroup: return vsGroup;
    case bbGroupByBox: return vsGroupByBox;
    case bbIndicator: return vsIndicator;
    case bbPreview: return vsPreview;
    default: return inherited::GetBitmapStyleIndex(AIndex);
  }
}

RTL_BEGIN_CLASS(TcxGridTableOptionsBehavior)
  using T = TcxGridTableOptionsBehavior;
  b.Property("BestFitMaxRecordCount", &T::BestFitMaxRecordCount, &T::SetBestFitMaxRecordCount).Default(0);
  b.Property("ExpandMasterRowOnDblClick", &T::ExpandMasterRowOnDblClick, &T::SetExpandMasterRowOnDblClick)
      .Default(true);
  b.Property("FocusCellOnCycle", &T::FocusCellOnCycle, &T::SetFocusCellOnCycle).Default(false);
  b.Property("PullFocusing", &T::PullFocusing, &T::SetPullFocusing).Default(false);
RTL_END_CLASS
RTL_IMPLEMENT_CLASS(TcxGridTableOptionsData)
RTL_IMPLEMENT_CLASS(TcxGridTableOptionsSelection)
RTL_IMPLEMENT_CLASS(TcxGridTableFiltering)
RTL_IMPLEMENT_CLASS(TcxGridTableViewStyleSheet)
RTL_IMPLEMENT_CLASS(TcxGridTableBackgroundBitmaps)
