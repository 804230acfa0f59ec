#pragma once
// cxGridCustomTableViewOptions: the properties of a record view: the enumerations of its
// options, its events, the option groups with their defaults, the style and background
// bitmap indexes, the indexed styles and the background bitmaps
// (cxGridCustomTableViewOptions.cpp).
#include <string>

#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomView.h"

class TcxCustomEdit;
class TcxCustomEditProperties;

// ---------------------------------------------------------------------------------------
// Enumerations of the options.

RTL_ENUM(TcxGridTableFilterVisible, fvNever, fvNonEmpty, fvAlways)
RTL_ENUM(TcxGridDragFocusing, dfNone, dfDragOver, dfDragDrop)
RTL_ENUM(TcxGridShowEditButtons, gsebNever, gsebForFocusedRecord, gsebAlways)
RTL_ENUM(TcxGridItemShowEditButtons, isebDefault, isebNever, isebAlways)

using TcxGridGetCellStyleEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord,
                                             TcxCustomGridTableItem* AItem, TcxStyle*& AStyle)>;
using TcxGridCanSelectRecordEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* ARecord, bool& AAllow)>;
using TcxGridEditingEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, bool& AAllow)>;
using TcxGridFocusedItemChangedEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* APrevFocusedItem,
                                                   TcxCustomGridTableItem* AFocusedItem)>;
using TcxGridFocusedRecordChangedEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* APrevFocusedRecord,
                TcxCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>;
using TcxGridCustomTableViewEvent = TEvent<void(TcxCustomGridTableView* Sender)>;
using TcxGridCustomTableItemEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem)>;
using TcxGridGetDisplayTextEvent =
    TEvent<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord, std::string& AText)>;
using TcxGridGetPropertiesEvent = TEvent<void(TcxCustomGridTableItem* Sender, TcxCustomGridRecord* ARecord,
                                              TcxCustomEditProperties*& AProperties)>;
using TcxGridInitEditEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCustomGridTableItem* AItem, TcxCustomEdit* AEdit)>;
using TcxGridGetFilterDisplayTextEvent =
    TEvent<void(TcxCustomGridTableItem* Sender, const Variant& AValue, std::string& ADisplayText)>;
using TcxGridGetFilterValuesEvent = TEvent<void(TcxCustomGridTableItem* Sender, TcxDataFilterValueList* AValueList)>;
// A click on a data cell: set AHandled to keep the grid from acting on it (no editing).
using TcxGridCellClickEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxGridTableDataCellViewInfo* ACellViewInfo,
                                          TMouseButton AButton, TShiftState AShift, bool& AHandled)>;
// Drawing a data cell: set ADone when the handler painted the whole cell.
using TcxGridTableDataCellCustomDrawEvent = TEvent<void(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                                                        TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone)>;

// ---------------------------------------------------------------------------------------
// Options of a record view.

class TcxCustomGridTableFiltering : public TcxCustomGridOptions {
  RTL_DECLARE_CLASS(TcxCustomGridTableFiltering, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* Source) override;

  bool CustomizeDialog() const { return FCustomizeDialog; }
  void SetCustomizeDialog(bool Value);
  Integer DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(Integer Value) { FDropDownWidth = Value < 0 ? 0 : Value; }
  Integer MaxDropDownCount() const { return FMaxDropDownCount; }
  void SetMaxDropDownCount(Integer Value) { FMaxDropDownCount = Value < 0 ? 0 : Value; }
  TcxGridTableFilterVisible Visible() const { return FVisible; }
  void SetVisible(TcxGridTableFilterVisible Value);
  // The number of lines a drop-down shows for ACount values: the maximum, when set and
  // reached, else the count.
  Integer GetDropDownCount(Integer ACount) const;
  // Lets the user edit the view's filter: the column's filter dialog for AItem when the
  // filter can be shown per column, else the filter builder dialog for the whole filter.
  // A confirmed dialog switches the filter on.
  virtual void RunCustomizeDialog(TcxCustomGridTableItem* AItem);

protected:
  // The filter builder's apply handler: the applied filter is switched on.
  void filterControlApplied(TObject* Sender);

private:
  bool FCustomizeDialog = true;
  Integer FDropDownWidth = 0;
  Integer FMaxDropDownCount = 15;
  TcxGridTableFilterVisible FVisible = fvNonEmpty;
};

class TcxCustomGridTableOptionsBehavior : public TcxCustomGridOptions {
  RTL_DECLARE_CLASS(TcxCustomGridTableOptionsBehavior, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* Source) override;

  bool AlwaysShowEditor() const { return FAlwaysShowEditor; }
  void SetAlwaysShowEditor(bool Value) { FAlwaysShowEditor = Value; }
  bool CellHints() const { return FCellHints; }
  void SetCellHints(bool Value) { FCellHints = Value; }
  TcxGridDragFocusing DragFocusing() const { return FDragFocusing; }
  void SetDragFocusing(TcxGridDragFocusing Value) { FDragFocusing = Value; }
  bool DragHighlighting() const { return FDragHighlighting; }
  void SetDragHighlighting(bool Value) { FDragHighlighting = Value; }
  bool DragOpening() const { return FDragOpening; }
  void SetDragOpening(bool Value) { FDragOpening = Value; }
  bool DragScrolling() const { return FDragScrolling; }
  void SetDragScrolling(bool Value) { FDragScrolling = Value; }
  // The site wants the Tab key exactly while this is set.
  bool FocusCellOnTab() const { return FFocusCellOnTab; }
  void SetFocusCellOnTab(bool Value);
  bool FocusFirstCellOnNewRecord() const { return FFocusFirstCellOnNewRecord; }
  void SetFocusFirstCellOnNewRecord(bool Value) { FFocusFirstCellOnNewRecord = Value; }
  bool GoToNextCellOnEnter() const { return FGoToNextCellOnEnter; }
  void SetGoToNextCellOnEnter(bool Value) { FGoToNextCellOnEnter = Value; }
  bool ImmediateEditor() const { return FImmediateEditor; }
  void SetImmediateEditor(bool Value) { FImmediateEditor = Value; }
  bool IncSearch() const { return FIncSearch; }
  void SetIncSearch(bool Value) { FIncSearch = Value; }
  // Cleared by the view when the item leaves it.
  TcxCustomGridTableItem* IncSearchItem() const { return FIncSearchItem; }
  void SetIncSearchItem(TcxCustomGridTableItem* Value) { FIncSearchItem = Value; }
  bool NavigatorHints() const { return FNavigatorHints; }
  void SetNavigatorHints(bool Value) { FNavigatorHints = Value; }
  // Kept here for the tabular view, which publishes them.
  Integer BestFitMaxRecordCount() const { return FBestFitMaxRecordCount; }
  void SetBestFitMaxRecordCount(Integer Value) { FBestFitMaxRecordCount = Value < 0 ? 0 : Value; }
  bool ExpandMasterRowOnDblClick() const { return FExpandMasterRowOnDblClick; }
  void SetExpandMasterRowOnDblClick(bool Value) { FExpandMasterRowOnDblClick = Value; }
  bool FocusCellOnCycle() const { return FFocusCellOnCycle; }
  void SetFocusCellOnCycle(bool Value) { FFocusCellOnCycle = Value; }
  bool PullFocusing() const { return FPullFocusing; }
  void SetPullFocusing(bool Value) { FPullFocusing = Value; }

private:
  bool FAlwaysShowEditor = false;
  bool FCellHints = false;
  TcxGridDragFocusing FDragFocusing = dfNone;
  bool FDragHighlighting = true;
  bool FDragOpening = true;
  bool FDragScrolling = true;
  bool FFocusCellOnTab = false;
  bool FFocusFirstCellOnNewRecord = false;
  bool FGoToNextCellOnEnter = false;
  bool FImmediateEditor = true;
  bool FIncSearch = false;
  TcxCustomGridTableItem* FIncSearchItem = nullptr;
  bool FNavigatorHints = false;
  Integer FBestFitMaxRecordCount = 0;
  bool FExpandMasterRowOnDblClick = true;
  bool FFocusCellOnCycle = false;
  bool FPullFocusing = false;
};

// Whether items may be grouped, moved and sorted by the user at all.
class TcxCustomGridTableOptionsCustomize : public TcxCustomGridOptions {
  RTL_DECLARE_CLASS(TcxCustomGridTableOptionsCustomize, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  bool ItemGrouping() const { return FItemGrouping; }
  void SetItemGrouping(bool Value) { FItemGrouping = Value; }
  bool ItemMoving() const { return FItemMoving; }
  void SetItemMoving(bool Value) { FItemMoving = Value; }
  bool ItemSorting() const { return FItemSorting; }
  void SetItemSorting(bool Value) { FItemSorting = Value; }

private:
  bool FItemGrouping = true;
  bool FItemMoving = true;
  bool FItemSorting = true;
};

class TcxCustomGridTableOptionsData : public TcxCustomGridOptions {
  RTL_DECLARE_CLASS(TcxCustomGridTableOptionsData, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  void Assign(TPersistent* Source) override;
  bool Appending() const { return FAppending; }
  void SetAppending(bool Value) { FAppending = Value; }
  bool CancelOnExit() const { return FCancelOnExit; }
  void SetCancelOnExit(bool Value) { FCancelOnExit = Value; }
  bool Deleting() const { return FDeleting; }
  void SetDeleting(bool Value);
  bool DeletingConfirmation() const { return FDeletingConfirmation; }
  void SetDeletingConfirmation(bool Value) { FDeletingConfirmation = Value; }
  // Switching it off ends a running in-place edit (its value is kept, see the .cpp).
  bool Editing() const { return FEditing; }
  void SetEditing(bool Value);
  bool Inserting() const { return FInserting; }
  void SetInserting(bool Value);

private:
  void refreshNavigators();
  bool FAppending = false;
  bool FCancelOnExit = true;
  bool FDeleting = true;
  bool FDeletingConfirmation = true;
  bool FEditing = true;
  bool FInserting = true;
};

class TcxCustomGridTableOptionsSelection : public TcxCustomGridOptionsSelection {
  RTL_DECLARE_CLASS(TcxCustomGridTableOptionsSelection, TcxCustomGridOptionsSelection)
public:
  using TcxCustomGridOptionsSelection::TcxCustomGridOptionsSelection;
  void Assign(TPersistent* Source) override;
  // On: the first focusable item takes the focus; off: no item is focused.
  bool CellSelect() const { return FCellSelect; }
  void SetCellSelect(bool Value);
  bool HideFocusRect() const { return FHideFocusRect; }
  void SetHideFocusRect(bool Value);
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool InvertSelect() const { return FInvertSelect; }
  void SetInvertSelect(bool Value);
  // Kept by the data controller; switching it off clears the selection.
  bool MultiSelect() const;
  void SetMultiSelect(bool Value);
  bool UnselectFocusedRecordOnExit() const { return FUnselectFocusedRecordOnExit; }
  void SetUnselectFocusedRecordOnExit(bool Value) { FUnselectFocusedRecordOnExit = Value; }

private:
  bool FCellSelect = true;
  bool FHideFocusRect = true;
  bool FHideSelection = false;
  bool FInvertSelect = true;
  bool FUnselectFocusedRecordOnExit = true;
};

class TcxCustomGridTableOptionsView : public TcxCustomGridOptionsView {
  RTL_DECLARE_CLASS(TcxCustomGridTableOptionsView, TcxCustomGridOptionsView)
public:
  using TcxCustomGridOptionsView::TcxCustomGridOptionsView;
  void Assign(TPersistent* Source) override;
  bool CellAutoHeight() const { return FCellAutoHeight; }
  void SetCellAutoHeight(bool Value);
  bool CellEndEllipsis() const { return FCellEndEllipsis; }
  void SetCellEndEllipsis(bool Value);
  Integer CellTextMaxLineCount() const { return FCellTextMaxLineCount; }
  void SetCellTextMaxLineCount(Integer Value);
  bool HeaderAutoHeight() const { return FHeaderAutoHeight; }
  void SetHeaderAutoHeight(bool Value);
  bool HeaderEndEllipsis() const { return FHeaderEndEllipsis; }
  void SetHeaderEndEllipsis(bool Value);
  bool Navigator() const { return FNavigator; }
  void SetNavigator(bool Value);
  Integer NavigatorOffset() const { return FNavigatorOffset; }
  void SetNavigatorOffset(Integer Value);
  TcxGridShowEditButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TcxGridShowEditButtons Value);

protected:
  void SizeChanged();

private:
  bool FCellAutoHeight = false;
  bool FCellEndEllipsis = false;
  Integer FCellTextMaxLineCount = 0;
  bool FHeaderAutoHeight = false;
  bool FHeaderEndEllipsis = false;
  bool FNavigator = false;
  Integer FNavigatorOffset = 50;
  TcxGridShowEditButtons FShowEditButtons = gsebNever;
};

// Style indexes of a record view (the tabular view continues from 7).
constexpr Integer vsContent = 1;
constexpr Integer vsContentEven = 2;
constexpr Integer vsContentOdd = 3;
constexpr Integer vsInactive = 4;
constexpr Integer vsIncSearch = 5;
constexpr Integer vsSelection = 6;
constexpr Integer bbContent = 1;

class TcxCustomGridTableViewStyles : public TcxCustomGridViewStyles {
  RTL_DECLARE_CLASS(TcxCustomGridTableViewStyles, TcxCustomGridViewStyles)
public:
  using TcxCustomGridViewStyles::TcxCustomGridViewStyles;
  void Assign(TPersistent* Source) override;
  void GetDefaultVisualParams(Integer AIndex, TObject* AData, TcxViewParams& AParams) override;

  // The content parameters of a record: the event's style on top of the style of the
  // record's parity when that one is assigned, else on top of Content.
  virtual void GetRecordContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                                      TcxViewParams& AParams);
  // With an item, the item's styles decide (falling back to the record's parameters).
  void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams);
  // A data cell that draws selected takes Selection while its record draws active, else
  // Inactive; any other cell its content parameters.
  void GetDataCellParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxGridTableCellViewInfo* ACell,
                         TcxViewParams& AParams);

#define CX_TABLE_STYLE(Name, Index)                                  \
  TcxStyle* Name() const { return As<TcxStyle>(GetIndexedStyle(Index)); } \
  void Set##Name(TcxStyle* Value) { SetIndexedStyle(Index, Value); }
  CX_TABLE_STYLE(Content, vsContent)
  CX_TABLE_STYLE(ContentEven, vsContentEven)
  CX_TABLE_STYLE(ContentOdd, vsContentOdd)
  CX_TABLE_STYLE(Inactive, vsInactive)
  CX_TABLE_STYLE(IncSearch, vsIncSearch)
  CX_TABLE_STYLE(Selection, vsSelection)
#undef CX_TABLE_STYLE
  TcxGridGetCellStyleEvent OnGetContentStyle() const { return FOnGetContentStyle; }
  void SetOnGetContentStyle(TcxGridGetCellStyleEvent Value) { FOnGetContentStyle = Value; }

private:
  TcxGridGetCellStyleEvent FOnGetContentStyle;
};

class TcxCustomGridTableBackgroundBitmaps : public TcxCustomGridBackgroundBitmaps {
  RTL_DECLARE_CLASS(TcxCustomGridTableBackgroundBitmaps, TcxCustomGridBackgroundBitmaps)
public:
  using TcxCustomGridBackgroundBitmaps::TcxCustomGridBackgroundBitmaps;
  void Assign(TPersistent* Source) override;
  Integer GetBitmapStyleIndex(Integer AIndex) override;
  TBitmap* Content() { return GetValue(bbContent); }
  void SetContent(TBitmap* Value) { SetValue(bbContent, Value); }
};
