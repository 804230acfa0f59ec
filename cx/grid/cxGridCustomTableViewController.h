#pragma once
// cxGridCustomTableViewController: what the user does to a record view: the table
// controller (focused item and record, the top record and scrolling, keyboard navigation,
// record selection, incremental search, insertion and deletion, drag scrolling, pull
// focusing), the editing controller that runs the in-place editor, and the base of the
// in-site drag-and-drop objects (cxGridCustomTableViewController.cpp).
#include <functional>
#include <optional>
#include <string>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomView.h"
#include "platform/gui/ExtCtrlsTimer.h"

class TcxCustomEdit;
class TcxCustomEditData;
class TcxCustomEditProperties;
class TcxInplaceEditList;

// ---------------------------------------------------------------------------------------
// The table controller and its editing controller.

// Texts of the deletion question.
extern const TResStringRec scxGridDeletingConfirmationCaption;
extern const TResStringRec scxGridDeletingFocusedConfirmationText;
extern const TResStringRec scxGridDeletingSelectedConfirmationText;

// Scroll and pull directions of the controller's timers.
enum class TcxGridDirection { None, Left, Right, Up, Down };

// Runs the in-place editor of a record view: which item is edited, which cached editor edits
// it, when its value reaches the data and when it is hidden.
class TcxGridEditingController : public TObject {
  RTL_DECLARE_CLASS(TcxGridEditingController, TObject)
public:
  using TConstructorArg = TcxCustomGridTableController*;
  explicit TcxGridEditingController(TcxCustomGridTableController* AController);
  ~TcxGridEditingController() override;

  TcxCustomGridTableController* Controller() const { return FController; }
  TcxCustomGridTableView* GridView() const;
  TcxCustomEdit* Edit() const { return FEdit; }
  TcxInplaceEditList* EditList() const { return FEditList.get(); }
  bool IsEditing() const { return FEditingItem != nullptr; }
  TcxCustomGridTableItem* EditingItem() const { return FEditingItem; }
  void SetEditingItem(TcxCustomGridTableItem* Value);
  // The editing item's properties for the focused record; null while nothing is edited.
  TcxCustomEditProperties* EditingProperties();
  bool IsErrorOnExit() const { return FErrorOnExit; }
  bool EditPlaced() const { return FEditPlaced; }
  bool UpdateNeeded() const { return FUpdateNeeded; }
  bool IsEditingTimerRunning() const { return FEditingTimer != nullptr; }

  // After a layout or a scroll: an editor whose cell was not laid out, or is cut by the
  // view's edges, is put out of sight (it keeps the focus and its value). A cell wider than
  // the view can never show whole: its editor covers the part of it in view instead.
  virtual void HideUnplacedEditor();
  // True while the editor is out of sight; its next key first brings its cell into view.
  bool EditHidden() const { return FEditHidden; }
  virtual void BeforeLayoutCalculate() { FEditPlaced = false; }
  virtual bool IsEditorUnfocused();
  virtual bool HideEditOnExit() { return true; }
  virtual bool NeedsHideEditOnRecordChange();
  virtual void InitEdit();
  virtual bool PrepareEdit(TcxCustomGridTableItem* AItem, bool AOnMouseEvent);
  virtual void EditAfterKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void EditChanged(TObject* Sender);
  virtual void EditEditing(TObject* Sender, bool& CanEdit);
  virtual void EditExit(TObject* Sender);
  virtual void EditFocusChanged(TObject* Sender);
  virtual void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  virtual void EditPostEditValue(TObject* Sender);
  virtual void EditValueChanged(TObject* Sender);
  // Hides the editor; with AAccept its value is validated and written into the record
  // first (an invalid value raises the silent abort and keeps the editor).
  virtual void HideEdit(bool AAccept);
  virtual void RemoveEdit(TcxCustomEditProperties* AProperties);

  // Opens the editor on AItem (null: the focused item).
  void ShowEdit(TcxCustomGridTableItem* AItem = nullptr);
  void StartEditingByKey(TcxCustomGridTableItem* AItem, char AKey);
  void StartEditingByMouse(TcxCustomGridTableItem* AItem, TShiftState AShift, Integer X, Integer Y);
  // Starts editing AItem after the double-click time, unless stopped first.
  void StartEditingTimer(TcxCustomGridTableItem* AItem);
  void StopEditingTimer();
  void UpdateEditValue();
  // After a change of the focused record: an open editor takes the value of the newly
  // focused record and moves over its cell (or out of sight when the cell is not in view).
  void FollowFocusedRecord();
  // After a change of the data or of the view's layout: an open editor shows the value the
  // record holds now, unless the user has begun an edit there, which stays to be written.
  void RefreshEditValue();
  void UpdateValue();
  // A cell laid out the editing item: the editor follows its bounds.
  void UpdateEditPosition(const TRect& ACellEditBounds);
  void UpdateEdit();
  // An open editor goes where its focused cell is laid out now (out of sight when the cell is
  // not in view), its value and the user's caret untouched: the focused record may have
  // changed while its cells could not be laid out (inside an update bracket).
  void PlaceOverFocusedCell();

private:
  friend class TcxCustomGridTableController;
  void editingTimerHandler(TObject* Sender);
  // The editor draws with the content parameters of the cell it edits.
  void applyEditStyle();
  // Where the editor of a cell wider than the view shows: the cell's edit bounds (given in
  // ABounds) cut to the view's client; False when the cell is not such a cell or lies out
  // of view.
  bool visiblePartOfWideCell(TRect& ABounds);
  // Where the editor of the editing item's focused cell shows: the cell's edit bounds, or
  // the part in view of a cell wider than the view. False when the cell is not laid out or
  // is cut by the view's edges: the editor may not show then.
  bool placeInView(TRect& ABounds);
  void putOutOfSight();
  // Before a key reaches the editor: when its cell is not in view once the focused item was
  // scrolled into view, the key is dropped (with its queued character) and the editor closes
  // keeping its value, giving the keyboard back to the grid; Esc still discards the value.
  void revealForKey(Word& Key);
  TcxCustomGridTableController* FController;
  TcxCustomEdit* FEdit = nullptr;
  TObjectPtr<TcxInplaceEditList> FEditList;
  TcxCustomGridTableItem* FEditingItem = nullptr;
  TcxCustomEditData* FEditData = nullptr;
  bool FHiding = false;
  bool FUpdateNeeded = false;
  bool FEditingItemSetting = false;
  bool FPreparing = false;
  bool FInitiatingEditing = false;
  bool FEditPlaced = false;
  bool FEditHidden = false;
  bool FErrorOnExit = false;
  TRect FCellEditBounds{0, 0, 0, 0};
  // The record's value as the editor was last given it (or wrote it).
  Variant FRecordValue;
  // Where the user left the caret and selection of an always-shown editor when it gave the
  // keyboard to the grid itself (a click on a header): shown again on the same cell with the
  // same text, the editor goes on from there instead of selecting its whole text, so that the
  // next key goes where the user left off. Moving to another cell or record, or a text the
  // program changed meanwhile, drops it. The record is kept by its record index, which a sort
  // does not change.
  struct KeptSelection {
    TcxCustomGridTableItem* Item = nullptr;
    Integer RecordIndex = -1;
    std::string Text;
    Integer Start = 0;
    Integer Length = 0;
  };
  std::optional<KeptSelection> FKeptSelection;
  void keepSelection();
  // The keyboard is in the grid's site or a window of it (the editor hidden, a header clicked).
  bool keyboardStaysInGrid() const;
  // Gives the editor the selection kept for its cell and text; false when none is kept for them.
  bool restoreKeptSelection();
  TNotifyEvent FSavedChange;
  TNotifyEvent FSavedValueChanged;
  TObjectPtr<TTimer> FEditingTimer;
  TcxCustomGridTableItem* FTimerItem = nullptr;
};

// The controller of a record view: focused item and record, top record, keyboard map,
// record selection, incremental search, navigation, insertion and deletion, drag scrolling,
// pull focusing, and when the in-place editor shows.
class TcxCustomGridTableController : public TcxCustomGridController {
  RTL_DECLARE_CLASS(TcxCustomGridTableController, TcxCustomGridController)
public:
  explicit TcxCustomGridTableController(TcxCustomGridView* AGridView);
  void AfterConstruction() override;
  ~TcxCustomGridTableController() override;
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableViewData* ViewData() const;
  TcxGridEditingController* EditingController() const { return FEditingController.get(); }

  // --- Focus.
  TcxCustomGridTableItem* FocusedItem() const { return FFocusedItem; }
  void SetFocusedItem(TcxCustomGridTableItem* Value);
  // From visible index AFocusedItemIndex (-1: the start); True when an item took the focus.
  bool FocusNextItem(Integer AFocusedItemIndex, bool AGoForward, bool AGoToNextRecordOnCycle, bool ACycle = false);
  bool FocusFirstAvailableItem();
  // The item being forced to a width (best fit), if any.
  TcxCustomGridTableItem* ForcingWidthItem() const { return FForcingWidthItem; }
  void SetForcingWidthItem(TcxCustomGridTableItem* Value) { FForcingWidthItem = Value; }
  // The record of the data controller's focused row (or the new-item record).
  TcxCustomGridRecord* FocusedRecord() { return GetFocusedRecord(); }
  void SetFocusedRecord(TcxCustomGridRecord* Value) { DoSetFocusedRecord(Value); }
  Integer FocusedRecordIndex();
  void SetFocusedRecordIndex(Integer Value);
  Integer FocusedRowIndex();
  TcxCustomGridRecord* DragHighlightedRecord() const { return FDragHighlightedRecord; }
  void SetDragHighlightedRecord(TcxCustomGridRecord* Value);
  // Called when an item leaves the view.
  void ItemRemoved(TcxCustomGridTableItem* AItem);
  bool AllowFocusCheck() const { return FAllowFocusCheck; }

  // --- Questions.
  virtual bool CanAppend(bool ACheckOptions);
  virtual bool CanDelete(bool ACheckOptions);
  virtual bool CanEdit();
  virtual bool CanInsert(bool ACheckOptions);
  virtual bool IsNewRecordCancelledOnExit();
  virtual bool CanMultiSelect(bool AFocusedViewOnly = false);
  virtual bool IsKeyForController(Word AKey, TShiftState AShift);
  bool IsStart();
  bool IsEnd();

  // --- Top record and scrolling.
  // The first row the layout shows (-1 without rows). A new value is first kept within
  // the last possible top (CheckTopRecordIndex: the last page stays full); a change
  // scrolls the laid-out records when the layout can, else lays the view out anew.
  Integer TopRecordIndex();
  void SetTopRecordIndex(Integer Value);
  virtual void CheckTopRecordIndex(Integer& AValue);
  // After the sizes changed: the top record is applied again, so that it stays within
  // what the new layout allows.
  virtual void CheckCoordinates();
  virtual Integer GetMaxTopRecordIndex();
  // Every record is shown whole (the top is the first record and the layout shows them all).
  bool AllContentVisible(bool AFlag) override;
  // The records shown from AFirstRow on, going down (or up) from it.
  virtual Integer GetPageRecordCount(Integer AFirstRow, bool ADownward = true);
  // The records shown now from the top record on.
  virtual Integer VisibleRecordCount();
  Integer LastVisibleRecordIndex();
  virtual Integer GetScrollBarOffsetBegin();
  virtual Integer GetScrollBarOffsetEnd();
  virtual Integer GetScrollBarPos();
  virtual Integer GetScrollBarRecordCount();
  virtual void SetScrollBarPos(Integer Value);
  virtual void MakeRecordVisible(TcxCustomGridRecord* ARecord);
  void MakeFocusedRecordVisible();
  virtual void MakeItemVisible(TcxCustomGridTableItem* AItem) {}
  virtual void ScrollPage(bool AForward);
  virtual void ScrollRecords(bool AForward, Integer ACount);
  virtual void ScrollPageDown();
  virtual void ScrollPageUp();
  virtual bool IsRecordsScrollHorizontal() { return false; }

  // --- Keyboard.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoKeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  // Before the site answers the dialog manager, its wanted keys follow FocusCellOnTab.
  void WndProc(TMessage& Message) override;
  // The editor forwards a key: the focused record does not see it.
  void KeyDownFromEditor(Word& Key, TShiftState Shift);
  bool IsKeyFromEditor() const { return FKeyFromEditor; }

  // --- Record navigation.
  using TRecordTest = std::function<bool(Integer)>;
  static Integer FindNextCyclic(Integer AFrom, Integer ACount, bool AForward, bool ACycle, const TRecordTest& ATest,
                                bool& AWrapped);
  virtual Integer FindNextRecord(Integer AFromRow, bool AForward, bool& AWrapped, bool ACycle = false);
  virtual Integer FindNextItem(Integer AFromVisibleIndex, bool AForward, bool& AWrapped, bool ACycle = false);
  bool FocusNextRecord(Integer AFromRow, bool AForward, bool AIntoDetails = false, bool AToEnd = false);
  bool FocusNextRecordWithSelection(Integer AFromRow, bool AForward, bool ASelect, bool AIntoDetails = false,
                                    bool AToEnd = false);
  bool FocusRecordWithSelection(Integer ARow, bool ASelect);
  bool GoToFirst(bool ASelect = true);
  bool GoToLast(bool ASelect = true);
  bool GoToNext(bool ASelect = true);
  bool GoToPrev(bool ASelect = true);
  virtual void GoToNextPage(bool ASelect);
  virtual void GoToPrevPage(bool ASelect);
  bool FocusNextCell(bool AForward, bool ARecordChangeForbidden = false);

  // --- Selection.
  Integer SelectedRecordCount();
  TcxCustomGridRecord* SelectedRecords(Integer AIndex);
  void ChangeRecordSelection(TcxCustomGridRecord* ARecord, bool AValue);
  void ToggleFocusedRecordSelection();
  void SelectFocusedRecord();
  virtual bool IsRecordSelectionHit(TcxCustomGridHitTest* AHitTest);
  virtual bool IsKeyForMultiSelect(Word AKey, TShiftState AShift, bool AFocusedRecordChanged);
  virtual void DoKeySelection(Word AKey, TShiftState AShift);
  virtual void DoMouseDownSelection(TcxCustomGridHitTest* AHitTest, TShiftState AShift);
  virtual void DoMouseUpSelection(TcxCustomGridHitTest* AHitTest, TShiftState AShift);
  virtual void ClearDeferredSelection() { FDeferredSelection = false; }
  bool HasDeferredSelection() const { return FDeferredSelection; }
  virtual void InvalidateFocusedRecord();
  virtual void InvalidateSelection();

  // --- Incremental search.
  virtual TcxCustomGridTableItem* GetIncSearchingItem();
  TcxCustomGridTableItem* IncSearchingItem();
  std::string IncSearchingText();
  bool IsIncSearching();
  void CancelIncSearching();
  void SetIncSearchingText(const std::string& Value);
  virtual bool ProcessIncSearchKey(Word& Key, TShiftState Shift);
  // The data controller's search, which holds the searched item and text.
  TcxDataControllerSearch* incSearch();

  // --- Records.
  virtual void CreateNewRecord(bool AAppend);
  virtual void DeleteSelection();

  // --- Editor.
  // Shows the always-shown editor over the focused cell (or hides it when the focused record
  // has no cells). While the view's layout waits for a change to be laid out (the grid's
  // update is locked, or the layout is being calculated) the cells stand where they were
  // before the change: the refresh is kept for the paint after the new layout instead.
  virtual void RefreshEditor();
  void PostRefreshEditor() { FEditorRefreshPending = true; }
  void CancelEditorRefresh() { FEditorRefreshPending = false; }
  bool IsEditorRefreshPending() const { return FEditorRefreshPending; }
  // Whether the view's layout is out of date: changes wait in the grid's update queue, or
  // the layout is being calculated. Cells read meanwhile belong to the layout before.
  bool IsLayoutPending();
  void SetAllowEditorRefresh(bool Value) { FAllowEditorRefresh = Value; }
  virtual TClass GetEditingControllerClass();

  // --- Focus, paint and mouse hooks.
  void AfterPaint() override;
  void BeforePaint() override;
  void BeforeKillFocus() override;
  void DetailFocused(TcxCustomGridView* ADetailView) override;
  void DoEnter() override;
  void DoExit() override;
  bool MayFocus() override;
  void FocusLost() override;
  void FocusGained() override;
  void ControlFocusChanged() override;
  void CancelMouseOperations() override;
  bool HasFocusedChild() override;
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;
  void BeforeStartDrag() override;
  // Ends the data controller's edit of the focused record: posted when modified, else
  // cancelled. A drag and a sort by a header click start from records as they are stored.
  void EndRecordEdit();
  bool CanBeginStandardDrag(Integer X, Integer Y) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) override;
  void EndDrag(TObject* Target, Integer X, Integer Y) override;
  void StartDrag(TDragObject*& DragObject) override;
  // A record's expand button asks for its record to expand; the caller owns the answer.
  TcxCustomGridDragOpenInfo* GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) override;
  virtual TcxGridDirection GetDragScrollDirection(Integer X, Integer Y);
  // While a direction is set, a timer makes one drag-scroll step per tick.
  TcxGridDirection DragScrollDirection() const { return FDragScrollDirection; }
  void SetDragScrollDirection(TcxGridDirection Value);
  bool IsDragScrollTimerRunning() const { return FDragScrollTimer != nullptr; }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool IsPullFocusing() const { return FPullFocusing; }
  // The layout is about to be (was) calculated.
  virtual void BeforeLayoutCalculate();
  virtual void LayoutCalculated();
  // The laid-out records are about to move (have moved) without a new layout: the in-place
  // editor is placed again over its cell afterwards, or put out of sight when the cell left
  // the view or is cut by its edges.
  virtual void BeginScroll();
  virtual void EndScroll();
  // The edit bounds of the focused cell when it shows AItem and is laid out.
  bool GetFocusedCellEditBounds(TcxCustomGridTableItem* AItem, TRect& ABounds);
  // In grid mode, asks the data controller (SyncGridModeBufferCount) to size the data set's
  // buffer to what the layout shows, once the current message is done (a 1 ms timer; the
  // check waits while the layout is being calculated). The table layout asks for it when its
  // data row height changed.
  void PostGridModeBufferCountCheck();

protected:
  virtual TcxCustomGridRecord* GetFocusedRecord();
  virtual void DoSetFocusedRecord(TcxCustomGridRecord* Value);
  virtual void FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem);
  virtual bool GetPullFocusingScrollingDirection(Integer X, Integer Y, TcxGridDirection& ADirection);
  // The record under a site point; null outside the records.
  virtual TcxCustomGridRecord* GetRecordAt(Integer X, Integer Y);
  void StopPullFocusing();
  // The drag-scroll timer's interval and what one of its ticks does.
  virtual UINT DragScrollInterval() { return 20; }
  virtual void DragScrollStep();

private:
  friend class TcxGridEditingController;
  void pullFocusingTimerHandler(TObject* Sender);
  void dragScrollTimerHandler(TObject* Sender);
  void focusClickedCell(TcxCustomGridHitTest* AHitTest, TMouseButton AButton);
  TcxCustomGridTableItem* FMouseDownItem = nullptr;
  bool FMouseDownCellWasFocused = false;
  void gridModeTimerHandler(TObject* Sender);
  TObjectPtr<TTimer> FGridModeTimer;
  TcxGridDirection FDragScrollDirection = TcxGridDirection::None;
  TObjectPtr<TTimer> FDragScrollTimer;
  void unselectFocusedOnExit();
  // Record navigation across a master view and its expanded details.
  bool focusNextRecordInViews(Integer AFromRow, bool AForward, bool AIntoDetails, bool AToEnd);
  bool focusRecord(TcxCustomGridRecord* ARecord);

protected:
  // Running off either end of a detail view: the move goes on in the master view.
  bool continueInMaster(bool AForward, bool AIntoDetails, bool AToEnd);

private:
  TObjectPtr<TcxGridEditingController> FEditingController;
  TcxCustomGridTableItem* FFocusedItem = nullptr;
  TcxCustomGridTableItem* FForcingWidthItem = nullptr;
  TcxCustomGridRecord* FDragHighlightedRecord = nullptr;
  Integer FTopRecordIndex = -1;
  bool FAllowEditorRefresh = true;
  bool FAllowFocusCheck = true;
  bool FKeyFromEditor = false;
  bool FEditorRefreshPending = false;
  // Whether the last layout showed the focused cell whole: a layout that shows it again opens
  // the always-shown editor over it.
  bool FFocusedCellInView = false;
  bool FCheckingTopRecordIndex = false;
  bool FSkipSpaceChar = false;
  bool FDeferredSelection = false;
  Integer FDeferredSelectionRow = -1;
  bool FPullFocusing = false;
  TPoint FLastMousePoint{0, 0};
  TcxGridDirection FPullFocusingDirection = TcxGridDirection::None;
  TObjectPtr<TTimer> FPullFocusingTimer;
  // The incremental search of this view: the item searched and the text typed so far.
};

// The base of the record views' in-site drag-and-drop operations: typed access to the
// table controller, the view and its layout.
class TcxCustomGridTableDragAndDropObject : public TcxCustomGridDragAndDropObject {
  RTL_DECLARE_CLASS(TcxCustomGridTableDragAndDropObject, TcxCustomGridDragAndDropObject)
public:
  using TcxCustomGridDragAndDropObject::TcxCustomGridDragAndDropObject;
  TcxCustomGridTableController* Controller() const;
  TcxCustomGridTableView* GridView() const;
  TcxCustomGridTableViewInfo* ViewInfo() const;
};
