// cxGridCustomTableViewOptions: the options, styles and background bitmaps of record views.
#include "cx/grid/cxGridCustomTableViewOptions.h"

#include "cx/grid/cxGridCustomTableView.h"

#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxFilter.h"
#include "cx/foundation/cxControls.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridCustomTableViewDataController.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/grid/cxFilterControlDialog.h"
#include "cx/grid/cxFilterDialog.h"

#include "cx/grid/cxGridCustomTableViewInternal.h"

using namespace grid_custom_table_view_internal;

// Registered without published properties. ItemGrouping, ItemMoving and ItemSorting are still
// carried over by Assign.
RTL_IMPLEMENT_CLASS(TcxCustomGridTableOptionsCustomize)

// =======================================================================================
// Options.

RTL_BEGIN_CLASS(TcxCustomGridTableFiltering)
  using T = TcxCustomGridTableFiltering;
  // As usual in VCL streaming, a property equal to its Default is not stored. Each value here
  // therefore has to match the one its field starts with, or a stored form would load with a
  // different setting.
  b.Property("CustomizeDialog", &T::CustomizeDialog, &T::SetCustomizeDialog).Default(true);
  b.Property("DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth).Default(0);
  b.Property("MaxDropDownCount", &T::MaxDropDownCount, &T::SetMaxDropDownCount).Default(15);
  b.Property("Visible", &T::Visible, &T::SetVisible).Default(fvNonEmpty);
RTL_END_CLASS

void TcxCustomGridTableFiltering::Assign(TPersistent* Source) {
  // The values go through the setters, so only real differences cause a change notification. A
  // source of another class copies nothing here and is left to the inherited method.
  if (auto* source = dynamic_cast<TcxCustomGridTableFiltering*>(Source)) {
    SetCustomizeDialog(source->CustomizeDialog());
    SetDropDownWidth(source->DropDownWidth());
    SetMaxDropDownCount(source->MaxDropDownCount());
    SetVisible(source->Visible());
  }
  inherited::Assign(Source);
}

void TcxCustomGridTableFiltering::SetCustomizeDialog(bool Value) {
  if (FCustomizeDialog == Value) return;
  FCustomizeDialog = Value;
  Changed();
}

void TcxCustomGridTableFiltering::SetVisible(TcxGridTableFilterVisible Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

// Limits the number of rows shown in the drop-down. With the default maximum of 15, a list of 20
// gives 15 and a list of 10 gives 10. A maximum of 0 means no limit, so 20 stays 20.
Integer TcxCustomGridTableFiltering::GetDropDownCount(Integer ACount) const {
  return FMaxDropDownCount != 0 && ACount >= FMaxDropDownCount ? FMaxDropDownCount : ACount;
}

// Called by the filter control dialog when its criteria are applied. It switches the filter on, so
// that criteria built while the filter was inactive take effect at once.
void TcxCustomGridTableFiltering::filterControlApplied(TObject*) {
  static_cast<TcxCustomGridTableView*>(GridView())->DataController()->Filter()->SetActive(true);
}

// Lets the user edit the view's filter in one of two dialogs. The filter control dialog handles
// the whole criteria and reports back through filterControlApplied; the simpler dialog handles one
// item and answers with its return value.
void TcxCustomGridTableFiltering::RunCustomizeDialog(TcxCustomGridTableItem* AItem) {
  auto* view = static_cast<TcxCustomGridTableView*>(GridView());
  TcxDataFilterCriteria* filter = view->DataController()->Filter();
  // Criteria that count as complex go to the filter control dialog even when an item is given,
  // because the dialog for one item edits only that item's condition.
  if (AItem == nullptr || cxIsComplexFilterCriteria(filter)) {
    cxRunFilterControlDialogDefault(view, view->Control() ? view->Control()->LookAndFeel() : nullptr, std::string(),
                                    clDefault, view->OnFilterControlDialogShow(),
                                    TNotifyEvent(this, &TcxCustomGridTableFiltering::filterControlApplied));
    return;
  }
  // The filter is activated only if the dialog returns true. Otherwise its active state stays as
  // it was.
  if (cxShowFilterDialog(filter, AItem, AItem->GetProperties(), view->Control()->LookAndFeel(),
                         AItem->DataBinding()->ValueTypeClass(), AItem->Caption()))
    filter->SetActive(true);
}

RTL_BEGIN_CLASS(TcxCustomGridTableOptionsBehavior)
  using T = TcxCustomGridTableOptionsBehavior;
  b.Property("AlwaysShowEditor", &T::AlwaysShowEditor, &T::SetAlwaysShowEditor).Default(false);
  b.Property("CellHints", &T::CellHints, &T::SetCellHints).Default(false);
  b.Property("DragFocusing", &T::DragFocusing, &T::SetDragFocusing).Default(dfNone);
  b.Property("DragHighlighting", &T::DragHighlighting, &T::SetDragHighlighting).Default(true);
  b.Property("DragOpening", &T::DragOpening, &T::SetDragOpening).Default(true);
  b.Property("DragScrolling", &T::DragScrolling, &T::SetDragScrolling).Default(true);
  b.Property("FocusCellOnTab", &T::FocusCellOnTab, &T::SetFocusCellOnTab).Default(false);
  b.Property("FocusFirstCellOnNewRecord", &T::FocusFirstCellOnNewRecord, &T::SetFocusFirstCellOnNewRecord)
      .Default(false);
  b.Property("GoToNextCellOnEnter", &T::GoToNextCellOnEnter, &T::SetGoToNextCellOnEnter).Default(false);
  b.Property("ImmediateEditor", &T::ImmediateEditor, &T::SetImmediateEditor).Default(true);
  b.Property("IncSearch", &T::IncSearch, &T::SetIncSearch).Default(false);
  b.Property("NavigatorHints", &T::NavigatorHints, &T::SetNavigatorHints).Default(false);
RTL_END_CLASS

void TcxCustomGridTableOptionsBehavior::Assign(TPersistent* Source) {
  // The order follows the published list, with IncSearchItem next to IncSearch. A new option has
  // to be added here as well, or it is silently left behind when options are copied.
  if (auto* source = dynamic_cast<TcxCustomGridTableOptionsBehavior*>(Source)) {
    SetAlwaysShowEditor(source->AlwaysShowEditor());
    SetCellHints(source->CellHints());
    SetDragFocusing(source->DragFocusing());
    SetDragHighlighting(source->DragHighlighting());
    SetDragOpening(source->DragOpening());
    SetDragScrolling(source->DragScrolling());
    SetFocusCellOnTab(source->FocusCellOnTab());
    SetFocusFirstCellOnNewRecord(source->FocusFirstCellOnNewRecord());
    SetGoToNextCellOnEnter(source->GoToNextCellOnEnter());
    SetImmediateEditor(source->ImmediateEditor());
    SetIncSearch(source->IncSearch());
    SetIncSearchItem(source->IncSearchItem());
    SetNavigatorHints(source->NavigatorHints());
    // From here on come options that are not in the published list above; Assign is where they are
    // carried from one view to another.
    SetBestFitMaxRecordCount(source->BestFitMaxRecordCount());
    SetExpandMasterRowOnDblClick(source->ExpandMasterRowOnDblClick());
    SetFocusCellOnCycle(source->FocusCellOnCycle());
    SetPullFocusing(source->PullFocusing());
  }
  inherited::Assign(Source);
}

// Only stores the value. Unlike the setters that call Changed or SizeChanged, it causes no repaint
// or layout, and the new value counts from the next time it is read.
void TcxCustomGridTableOptionsBehavior::SetFocusCellOnTab(bool Value) { FFocusCellOnTab = Value; }

void TcxCustomGridTableOptionsCustomize::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomGridTableOptionsCustomize*>(Source)) {
    SetItemGrouping(source->ItemGrouping());
    SetItemMoving(source->ItemMoving());
    SetItemSorting(source->ItemSorting());
  }
  inherited::Assign(Source);
}

RTL_BEGIN_CLASS(TcxCustomGridTableOptionsData)
  using T = TcxCustomGridTableOptionsData;
  b.Property("Appending", &T::Appending, &T::SetAppending).Default(false);
  b.Property("CancelOnExit", &T::CancelOnExit, &T::SetCancelOnExit).Default(true);
  b.Property("Deleting", &T::Deleting, &T::SetDeleting).Default(true);
  b.Property("DeletingConfirmation", &T::DeletingConfirmation, &T::SetDeletingConfirmation).Default(true);
  b.Property("Editing", &T::Editing, &T::SetEditing).Default(true);
  b.Property("Inserting", &T::Inserting, &T::SetInserting).Default(true);
RTL_END_CLASS

void TcxCustomGridTableOptionsData::Assign(TPersistent* Source) {
  // Deleting, Editing and Inserting refresh the navigators in their setters, so copying can cause
  // up to three refreshes, and none if the values already match. Turning Editing off this way also
  // hides a running in-place editor.
  if (auto* source = dynamic_cast<TcxCustomGridTableOptionsData*>(Source)) {
    SetAppending(source->Appending());
    SetCancelOnExit(source->CancelOnExit());
    SetDeleting(source->Deleting());
    SetDeletingConfirmation(source->DeletingConfirmation());
    SetEditing(source->Editing());
    SetInserting(source->Inserting());
  }
  inherited::Assign(Source);
}

// What the navigator buttons may do follows Deleting, Editing and Inserting.
void TcxCustomGridTableOptionsData::refreshNavigators() {
  // Does nothing if the options belong to a view that is not a record view, since tableView then
  // gives null.
  if (TcxCustomGridTableView* view = tableView(GridView())) view->RefreshNavigators();
}

void TcxCustomGridTableOptionsData::SetDeleting(bool Value) {
  if (FDeleting == Value) return;
  // The field is written before the refresh, because the refresh makes the buttons ask again what
  // they may do. In the opposite order they could show the old state.
  FDeleting = Value;
  refreshNavigators();
}
// Switching editing off ends a running in-place edit; the typed value is written into the
// record first so that the user's input is not lost.
void TcxCustomGridTableOptionsData::SetEditing(bool Value) {
  if (FEditing == Value) return;
  FEditing = Value;
  if (!Value) {
    TcxCustomGridTableView* view = tableView(GridView());
    if (view && view->Controller() && view->Controller()->EditingController())
      view->Controller()->EditingController()->HideEdit(false);
  }
  // Runs for both directions of the change, and after the editor has been hidden, so the buttons
  // show the state once editing has ended.
  refreshNavigators();
}
void TcxCustomGridTableOptionsData::SetInserting(bool Value) {
  if (FInserting == Value) return;
  FInserting = Value;
  refreshNavigators();
}

RTL_BEGIN_CLASS(TcxCustomGridTableOptionsSelection)
  using T = TcxCustomGridTableOptionsSelection;
  // MultiSelect is the exception in this list: its value lives in the data controller, not in a
  // field of the options.
  b.Property("CellSelect", &T::CellSelect, &T::SetCellSelect).Default(true);
  b.Property("HideFocusRect", &T::HideFocusRect, &T::SetHideFocusRect).Default(true);
  b.Property("HideSelection", &T::HideSelection, &T::SetHideSelection).Default(false);
  b.Property("InvertSelect", &T::InvertSelect, &T::SetInvertSelect).Default(true);
  b.Property("MultiSelect", &T::MultiSelect, &T::SetMultiSelect).Default(false);
  b.Property("UnselectFocusedRecordOnExit", &T::UnselectFocusedRecordOnExit, &T::SetUnselectFocusedRecordOnExit)
      .Default(true);
RTL_END_CLASS

void TcxCustomGridTableOptionsSelection::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomGridTableOptionsSelection*>(Source)) {
    SetCellSelect(source->CellSelect());
    SetHideFocusRect(source->HideFocusRect());
    SetHideSelection(source->HideSelection());
    SetInvertSelect(source->InvertSelect());
    SetMultiSelect(source->MultiSelect());
    SetUnselectFocusedRecordOnExit(source->UnselectFocusedRecordOnExit());
  }
  inherited::Assign(Source);
}

// Selecting by cell needs a focused item and selecting by record must not have one. Switching the
// option on therefore focuses the first available item, and switching it off clears the focused
// item.
void TcxCustomGridTableOptionsSelection::SetCellSelect(bool Value) {
  if (FCellSelect == Value) return;
  FCellSelect = Value;
  TcxCustomGridTableView* view = tableView(GridView());
  // With no record view or no controller yet, only the field is kept and the focus is left alone.
  if (!view || !view->Controller()) return;
  if (Value)
    view->Controller()->FocusFirstAvailableItem();
  else
    view->Controller()->SetFocusedItem(nullptr);
}

void TcxCustomGridTableOptionsSelection::SetHideFocusRect(bool Value) {
  if (FHideFocusRect == Value) return;
  FHideFocusRect = Value;
  Changed();
}

void TcxCustomGridTableOptionsSelection::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  Changed();
}

void TcxCustomGridTableOptionsSelection::SetInvertSelect(bool Value) {
  if (FInvertSelect == Value) return;
  FInvertSelect = Value;
  Changed();
}

// Reads the setting from the data controller, so there is no second copy that could differ from
// it. Without a data controller the answer is false.
bool TcxCustomGridTableOptionsSelection::MultiSelect() const {
  TcxCustomDataController* dataController = GridView()->DataController();
  return dataController && dataController->MultiSelect();
}

// Without a data controller the value is dropped, not remembered for later, and MultiSelect goes
// on answering false.
void TcxCustomGridTableOptionsSelection::SetMultiSelect(bool Value) {
  if (TcxCustomDataController* dataController = GridView()->DataController()) dataController->SetMultiSelect(Value);
}

RTL_BEGIN_CLASS(TcxCustomGridTableOptionsView)
  using T = TcxCustomGridTableOptionsView;
  b.Property("CellAutoHeight", &T::CellAutoHeight, &T::SetCellAutoHeight).Default(false);
  b.Property("CellEndEllipsis", &T::CellEndEllipsis, &T::SetCellEndEllipsis).Default(false);
  b.Property("CellTextMaxLineCount", &T::CellTextMaxLineCount, &T::SetCellTextMaxLineCount).Default(0);
  b.Property("HeaderAutoHeight", &T::HeaderAutoHeight, &T::SetHeaderAutoHeight).Default(false);
  b.Property("HeaderEndEllipsis", &T::HeaderEndEllipsis, &T::SetHeaderEndEllipsis).Default(false);
  b.Property("Navigator", &T::Navigator, &T::SetNavigator).Default(false);
  b.Property("NavigatorOffset", &T::NavigatorOffset, &T::SetNavigatorOffset).Default(50);
  b.Property("ShowEditButtons", &T::ShowEditButtons, &T::SetShowEditButtons).Default(gsebNever);
RTL_END_CLASS

void TcxCustomGridTableOptionsView::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomGridTableOptionsView*>(Source)) {
    SetCellAutoHeight(source->CellAutoHeight());
    SetCellEndEllipsis(source->CellEndEllipsis());
    SetCellTextMaxLineCount(source->CellTextMaxLineCount());
    SetHeaderAutoHeight(source->HeaderAutoHeight());
    SetHeaderEndEllipsis(source->HeaderEndEllipsis());
    SetNavigator(source->Navigator());
    SetNavigatorOffset(source->NavigatorOffset());
    SetShowEditButtons(source->ShowEditButtons());
  }
  inherited::Assign(Source);
}

// The setters below choose between two notifications. Options that alter sizes or positions, such
// as automatic heights, the line limit and the navigator, call SizeChanged; those that alter only
// how things are drawn call Changed.
void TcxCustomGridTableOptionsView::SizeChanged() { GridView()->SizeChanged(); }

void TcxCustomGridTableOptionsView::SetCellAutoHeight(bool Value) {
  if (FCellAutoHeight == Value) return;
  FCellAutoHeight = Value;
  SizeChanged();
}

void TcxCustomGridTableOptionsView::SetCellEndEllipsis(bool Value) {
  if (FCellEndEllipsis == Value) return;
  FCellEndEllipsis = Value;
  Changed();
}

void TcxCustomGridTableOptionsView::SetCellTextMaxLineCount(Integer Value) {
  // Negative values are cut to 0 before the comparison, so setting -3 when the value is already 0
  // counts as no change and costs no new layout.
  if (Value < 0) Value = 0;
  if (FCellTextMaxLineCount == Value) return;
  FCellTextMaxLineCount = Value;
  SizeChanged();
}

void TcxCustomGridTableOptionsView::SetHeaderAutoHeight(bool Value) {
  if (FHeaderAutoHeight == Value) return;
  FHeaderAutoHeight = Value;
  SizeChanged();
}

void TcxCustomGridTableOptionsView::SetHeaderEndEllipsis(bool Value) {
  if (FHeaderEndEllipsis == Value) return;
  FHeaderEndEllipsis = Value;
  Changed();
}

// Showing or hiding the bar changes the space left for the rest of the view, so a repaint alone
// would not be enough.
void TcxCustomGridTableOptionsView::SetNavigator(bool Value) {
  if (FNavigator == Value) return;
  FNavigator = Value;
  SizeChanged();
}

void TcxCustomGridTableOptionsView::SetNavigatorOffset(Integer Value) {
  // Limited before the comparison as well: -10 turns the default 50 into 0 and causes one new
  // layout, and a second negative value does nothing.
  if (Value < 0) Value = 0;
  if (FNavigatorOffset == Value) return;
  FNavigatorOffset = Value;
  SizeChanged();
}

void TcxCustomGridTableOptionsView::SetShowEditButtons(TcxGridShowEditButtons Value) {
  if (FShowEditButtons == Value) return;
  FShowEditButtons = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------
// Styles.

RTL_BEGIN_CLASS(TcxCustomGridTableViewStyles)
  using T = TcxCustomGridTableViewStyles;
  b.Property("Content", &T::Content, &T::SetContent);
  b.Property("ContentEven", &T::ContentEven, &T::SetContentEven);
  b.Property("ContentOdd", &T::ContentOdd, &T::SetContentOdd);
  b.Property("Inactive", &T::Inactive, &T::SetInactive);
  b.Property("IncSearch", &T::IncSearch, &T::SetIncSearch);
  b.Property("Selection", &T::Selection, &T::SetSelection);
RTL_END_CLASS

void TcxCustomGridTableViewStyles::Assign(TPersistent* Source) {
  // The inherited part is copied first and the record view's own styles and event are set on top
  // of it.
  inherited::Assign(Source);
  if (auto* source = dynamic_cast<TcxCustomGridTableViewStyles*>(Source)) {
    // The loop relies on the style indexes being consecutive, with vsContent first and vsSelection
    // last. A new index has to lie between them to be copied; one placed outside is skipped.
    for (Integer index = vsContent; index <= vsSelection; ++index)
      SetIndexedStyle(index, source->GetIndexedStyle(index));
    FOnGetContentStyle = source->FOnGetContentStyle;
  }
}

// Supplies colours for a style index from the look and feel painter. Some cases build on another
// index, but the chain ends: record content resolves only to vsContent, vsContentEven or
// vsContentOdd, and the last two lead to vsContent, which asks for nothing further.
void TcxCustomGridTableViewStyles::GetDefaultVisualParams(Integer AIndex, TObject* AData, TcxViewParams& AParams) {
  inherited::GetDefaultVisualParams(AIndex, AData, AParams);
  TcxCustomLookAndFeelPainterClass painter = GetLookAndFeelPainter();
  // Null if AData is missing or is not a record. The cases below pass it on in that form, and
  // GetRecordContentParams then uses plain vsContent.
  auto* record = dynamic_cast<TcxCustomGridRecord*>(AData);
  switch (AIndex) {
    case vsContent:
      AParams.Color = painter->GetContentColor();
      AParams.TextColor = painter->GetContentTextColor();
      break;
    case vsContentEven:
    case vsContentOdd:
      // Even and odd rows have no default colours of their own and look like ordinary content.
      GetVisualParams(vsContent, AData, nullptr, AParams);
      break;
    case vsInactive:
      // The record's content parameters are fetched first and then only the two colours are
      // replaced, so the other parameters, such as the font, stay those of the record. The calls
      // must keep this order, or the content colours would overwrite the inactive ones. The
      // selection case works in the same way.
      GetRecordContentParams(record, nullptr, AParams);
      AParams.Color = painter->GetInactiveColor();
      AParams.TextColor = painter->GetInactiveTextColor();
      break;
    case vsIncSearch:
      // clDefault names no particular colour, so the search highlight has none of its own until a
      // style is assigned.
      AParams.Color = clDefault;
      AParams.TextColor = clDefault;
      break;
    case vsSelection:
      GetRecordContentParams(record, nullptr, AParams);
      AParams.Color = painter->GetSelectionColor();
      AParams.TextColor = painter->GetSelectionTextColor();
      break;
    default:
      break;
  }
}

// Finds the parameters of a record's content from the event's style and the row's parity. AItem
// serves only to tell the event which item is meant; null asks about the record as a whole.
void TcxCustomGridTableViewStyles::GetRecordContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                          TcxViewParams& AParams) {
  TcxStyle* style = nullptr;
  // The event is raised only for an actual record. If the handler sets no style, it stays null and
  // the style index decides.
  if (FOnGetContentStyle && ARecord) FOnGetContentStyle(tableView(GetGridView()), ARecord, AItem, style);
  Integer index = vsContent;
  if (ARecord) {
    // Parity counts rows from 0: row 0 is even.
    Integer parityIndex = ARecord->Index() % 2 == 0 ? vsContentEven : vsContentOdd;
    // The parity style is used only if one is assigned. Record 3 gives 3 % 2 = 1 and so
    // vsContentOdd; with no style there, the index stays vsContent.
    if (GetIndexedStyle(parityIndex)) index = parityIndex;
  }
  GetVisualParams(index, ARecord, style, AParams);
}

void TcxCustomGridTableViewStyles::GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                    TcxViewParams& AParams) {
  // An item answers through its own styles, so its settings can take part. Without an item only
  // the record's content counts.
  if (AItem)
    AItem->Styles()->GetContentParams(ARecord, AParams);
  else
    GetRecordContentParams(ARecord, nullptr, AParams);
}

void TcxCustomGridTableViewStyles::GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                                     TcxGridTableCellViewInfo* ACell, TcxViewParams& AParams) {
  // Selection takes the place of the content style. A selected cell gets vsSelection while the
  // view draws its record as active and vsInactive otherwise, also when there is no record view. A
  // missing or unselected cell gets the normal content parameters.
  if (ACell && ACell->GetSelected()) {
    TcxCustomGridTableView* view = tableView(GetGridView());
    GetVisualParams(view && view->DrawRecordActive(ARecord) ? vsSelection : vsInactive, ARecord, nullptr, AParams);
  } else {
    GetContentParams(ARecord, AItem, AParams);
  }
}

RTL_BEGIN_CLASS(TcxCustomGridTableBackgroundBitmaps)
  b.Property("Content", &TcxCustomGridTableBackgroundBitmaps::Content, &TcxCustomGridTableBackgroundBitmaps::SetContent);
RTL_END_CLASS

void TcxCustomGridTableBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomGridTableBackgroundBitmaps*>(Source)) SetContent(source->Content());
  inherited::Assign(Source);
}

// Links a background bitmap to the style index it belongs with. Only bbContent is mapped here;
// other indexes are left to the inherited method.
Integer TcxCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(Integer AIndex) {
  return AIndex == bbContent ? vsContent : inherited::GetBitmapStyleIndex(AIndex);
}
