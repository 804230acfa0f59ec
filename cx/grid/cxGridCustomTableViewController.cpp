// cxGridCustomTableViewController: the table and editing controllers and in-site drag-and-drop of record views.
#include "cx/grid/cxGridCustomTableViewController.h"

#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataSearch.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxFilter.h"
#include "cx/editors/cxEdit.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/foundation/cxControls.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridCustomTableViewDataController.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"

#include "cx/grid/cxGridCustomTableViewInternal.h"

using namespace grid_custom_table_view_internal;

// Turns the keyboard, mouse, drag, focus and layout events of a record view into moves of the
// focused record and item, of the selection, of the top record and of one in-place editor. The
// focused row, the selection and the edit state are read from the data controller when needed,
// while the table controller itself keeps the focused item and the top record. Before the focus
// moves to another item the editing controller closes its editor and writes the value; a refused
// value leaves by exception, so the focus stays. RefreshEditor opens an always-shown editor again,
// put off to the next paint while a layout is pending. Scrolling ends in SetTopRecordIndex, which
// limits the top and then either scrolls the layout or asks for a new one.
RTL_IMPLEMENT_CLASS(TcxCustomGridTableController)
RTL_IMPLEMENT_CLASS(TcxCustomGridTableDragAndDropObject)
RTL_IMPLEMENT_CLASS(TcxGridEditingController)

// =======================================================================================
// The table controller and its editing controller.

const TResStringRec scxGridDeletingConfirmationCaption = {nullptr, 64681};
const TResStringRec scxGridDeletingFocusedConfirmationText = {nullptr, 64682};
const TResStringRec scxGridDeletingSelectedConfirmationText = {nullptr, 64683};

namespace {
// Drops everything but Shift, Alt and Ctrl, so that the comparisons below are exact: a double
// click with Ctrl, {ssDouble, ssCtrl}, becomes {ssCtrl} and passes onlyCtrl, while {ssShift,
// ssCtrl} does not.
TShiftState modifiers(TShiftState AShift) { return AShift * TShiftState{ssShift, ssAlt, ssCtrl}; }
bool onlyCtrl(TShiftState AShift) { return modifiers(AShift) == TShiftState{ssCtrl}; }
bool noModifiers(TShiftState AShift) { return modifiers(AShift).Empty(); }
}  // namespace

// --- Editing controller.

TcxGridEditingController::TcxGridEditingController(TcxCustomGridTableController* AController)
    : FController(AController), FEditList(new TcxInplaceEditList()) {}

// The handlers point at this object, so they are taken off the editor before the list is released;
// an exit or focus event raised while the editors go down would otherwise call into a controller
// already being destroyed.
TcxGridEditingController::~TcxGridEditingController() {
  StopEditingTimer();
  if (FEdit) {
    FEdit->SetOnExit(TNotifyEvent());
    FEdit->SetOnFocusChanged(TNotifyEvent());
    FEdit->SetOnKeyDown(TKeyEvent());
  }
  // FEdit is borrowed from FEditList, so the pointer is dropped before the list that holds the
  // editor goes. FEditData is a plain owned pointer and is freed by hand.
  FEdit = nullptr;
  FEditList.reset();
  if (FEditData) FEditData->Free();
}

TcxCustomGridTableView* TcxGridEditingController::GridView() const { return FController->GridView(); }

// The properties are asked for the focused record, so the answer may change when the focus moves
// to another record while the item stays the same. Null without an editing item, and also for an
// item that has no properties.
TcxCustomEditProperties* TcxGridEditingController::EditingProperties() {
  return FEditingItem ? FEditingItem->GetProperties(FController->FocusedRecord()) : nullptr;
}

// Null closes the open editor and discards its value. FEditingItemSetting turns away nested calls
// made by the code called from here, and it keeps SetFocusedItem from closing the editor on its
// own while the item is being focused; the closing is done here by HideEdit.
void TcxGridEditingController::SetEditingItem(TcxCustomGridTableItem* Value) {
  if (FEditingItem == Value || FEditingItemSetting) return;
  ScopedRestore<bool> restore(FEditingItemSetting);
  FEditingItemSetting = true;
  if (Value) {
    // The item and the view are asked before anything is changed, so a refusal leaves the present
    // editor open on its item.
    if (!Value->CanEdit() || !GridView()->DoEditing(Value)) return;
    Value->SetFocused(true);
    if (!Value->Focused()) return;
  }
  HideEdit(false);
  FEditingItem = Value;
  if (!FEditingItem) return;
  bool cleared = true;
  // Runs on every way out below, an exception from ShowEdit included, and takes the item back so
  // that no item counts as edited without an editor. It runs before FEditingItemSetting is
  // restored, being declared later.
  ScopeExit clearOnFailure([&] {
    if (cleared) FEditingItem = nullptr;
  });
  // Two ways lead here. Called from outside, ShowEdit has to produce the editor, and the item is
  // kept only if FEdit is set afterwards. Called while PrepareEdit runs, the item is just
  // recorded: PrepareEdit reads FEditingItem back and makes the editor itself.
  if (!FPreparing) ShowEdit(FEditingItem);
  cleared = !FPreparing && !FEdit;
}

// A null item stands for the focused one. Nothing is activated when PrepareEdit refuses, which
// includes an editor already open on the item and holding the keyboard; its caret then stays where
// the user has it.
void TcxGridEditingController::ShowEdit(TcxCustomGridTableItem* AItem) {
  if (!AItem) AItem = FController->FocusedItem();
  if (!PrepareEdit(AItem, false)) return;
  // FEdit is tested again after the call because code run by the activation may close the editor.
  FEdit->Activate(FEditData);
  // Taking the keyboard selects the editor's whole text: a kept place in it comes back after.
  if (FEdit) restoreKeptSelection();
}

void TcxGridEditingController::StartEditingByKey(TcxCustomGridTableItem* AItem, char AKey) {
  if (PrepareEdit(AItem, false)) FEdit->ActivateByKey(AKey, FEditData);
}

// Passing true lets a click reach an editor already open on the item even when the site does not
// hold the keyboard, which PrepareEdit asks of the other ways to start.
void TcxGridEditingController::StartEditingByMouse(TcxCustomGridTableItem* AItem, TShiftState AShift, Integer X,
                                                   Integer Y) {
  if (PrepareEdit(AItem, true)) FEdit->ActivateByMouse(AShift, X, Y, FEditData);
}

// Waits for the double-click time so that a second press can still arrive: MouseDown stops the
// timer first, and the double click is then handled without an editor opening in between.
void TcxGridEditingController::StartEditingTimer(TcxCustomGridTableItem* AItem) {
  StopEditingTimer();
  FTimerItem = AItem;
  FEditingTimer.reset(new TTimer(nullptr));
  FEditingTimer->SetInterval(cxGetDoubleClickTime());
  FEditingTimer->SetOnTimer(TNotifyEvent(this, &TcxGridEditingController::editingTimerHandler));
}

void TcxGridEditingController::StopEditingTimer() {
  FEditingTimer.reset();
  FTimerItem = nullptr;
}

// The item is copied before StopEditingTimer clears it. Stopping first makes the timer fire once
// per click.
void TcxGridEditingController::editingTimerHandler(TObject*) {
  TcxCustomGridTableItem* item = FTimerItem;
  StopEditingTimer();
  if (item) item->SetEditing(true);
}

// Makes the item the edited one, takes an editor for its properties, places it and fills it. True
// means that FEdit is ready and the caller should activate it. On the refusals after the item was
// taken, the item is released again.
bool TcxGridEditingController::PrepareEdit(TcxCustomGridTableItem* AItem, bool AOnMouseEvent) {
  FController->CancelEditorRefresh();
  // Opening and closing call out to the view's handlers and move the keyboard, which can lead back
  // here; a nested attempt is refused rather than started on a half-built or half-closed editor.
  if (FPreparing || FHiding || !AItem) return false;
  TcxGridSite* site = FController->Site();
  // FEditingItemSetting tells an open editor from one still to be made: when SetEditingItem calls
  // ShowEdit, FEditingItem already equals AItem but there is no editor for it yet, so this short
  // way must not be taken.
  if (AItem == FEditingItem && !FEditingItemSetting) {
    TRect shown;
    return FEdit && placeInView(shown) && (AOnMouseEvent || (site->Focused() && !FEdit->IsFocused()));
  }
  bool result = false;
  {
    ScopedRestore<bool> restore(FPreparing);
    FPreparing = true;
    if (!site->Focused()) return false;
    AItem->SetEditing(true);
    if (FEditingItem != AItem) return false;
    {
      bool failed = true;
      // From here on a return or an exception ends the editing of the item, until failed is
      // cleared once the editor is known to stand in view.
      ScopeExit undo([&] {
        if (failed) AItem->SetEditing(false);
      });
      // An item without editor properties has no editor to show.
      TcxCustomEditProperties* properties = EditingProperties();
      if (!properties) return false;
      FEdit = FEditList->GetEdit(properties);
      if (TcxCustomGridRecord* record = FController->FocusedRecord()) record->Invalidate(AItem);
      TRect bounds;
      // FPreparing is set, so UpdateEditPosition styles and places the editor at once instead of
      // leaving it to the next paint.
      if (FController->GetFocusedCellEditBounds(AItem, bounds)) UpdateEditPosition(bounds);
      // Focusing the item scrolled its cell into view as far as the view allows. A cell
      // still not in view (no row fits the view) gets no editor: the keys typed into it and
      // the value they make would never be seen.
      if (!placeInView(bounds)) {
        FEdit = nullptr;  // it stays cached, unused
        return false;
      }
      failed = false;
    }
    InitEdit();
    // InitEdit ends with the view's DoInitEdit, and code run there may close the editor again, so
    // the result is read from FEdit and not assumed.
    result = FEdit != nullptr;
  }
  // While the editor is open it takes the site's place in the tab order; HideEdit turns the site's
  // tab stop on again when the view is the focused one.
  if (result) site->SetTabStop(false);
  return result;
}

// The change handlers found on the editor's own properties are set aside and silenced while the
// record's value is loaded, so that loading is not reported as a change by the user. Only then are
// this controller's handlers connected; EditChanged and EditValueChanged pass each event on to the
// saved ones first.
void TcxGridEditingController::InitEdit() {
  TcxCustomEditProperties* own = FEdit->OwnProperties();
  FSavedChange = own->OnChange();
  FSavedValueChanged = own->OnEditValueChanged();
  own->SetOnChange(TNotifyEvent());
  own->SetOnEditValueChanged(TNotifyEvent());
  FEdit->SetParent(FController->Site());
  UpdateEdit();
  UpdateEditValue();
  FEdit->SetOnAfterKeyDown(TcxEditKeyEvent(this, &TcxGridEditingController::EditAfterKeyDown));
  FEdit->SetOnEditing(TcxEditEditingEvent(this, &TcxGridEditingController::EditEditing));
  FEdit->SetOnPostEditValue(TNotifyEvent(this, &TcxGridEditingController::EditPostEditValue));
  own->SetOnChange(TNotifyEvent(this, &TcxGridEditingController::EditChanged));
  own->SetOnEditValueChanged(TNotifyEvent(this, &TcxGridEditingController::EditValueChanged));
  FEdit->SetOnExit(TNotifyEvent(this, &TcxGridEditingController::EditExit));
  FEdit->SetOnFocusChanged(TNotifyEvent(this, &TcxGridEditingController::EditFocusChanged));
  FEdit->SetOnKeyDown(TKeyEvent(this, &TcxGridEditingController::EditKeyDown));
  GridView()->DoInitEdit(FEditingItem, FEdit);
}

void TcxGridEditingController::keepSelection() {
  // Any older place is dropped first, so an editor without text, or a missing record, leaves
  // nothing to restore.
  FKeptSelection.reset();
  auto* textEdit = dynamic_cast<TcxCustomTextEdit*>(FEdit);
  TcxCustomGridRecord* record = FController->FocusedRecord();
  // Whatever the editor shows now is the user's: a begun edit, a caret he moved or put with a
  // click, a selection he made, or the whole value the editor selected itself. A place kept
  // and given back before is kept again, so that it lasts across any number of header clicks.
  if (!textEdit || !FEditingItem || !record) return;
  // The record index names the record whatever row it stands in, so the place survives a sort
  // started by a click on a header. The text is kept as well, since a start and a length mean
  // something only in the same text.
  FKeptSelection = KeptSelection{FEditingItem, record->RecordIndex(), textEdit->Text(), textEdit->GetSelectionStart(),
                                 textEdit->GetSelectionLength()};
}

bool TcxGridEditingController::keyboardStaysInGrid() const {
  TcxGridSite* site = FController->Site();
  if (!site || !site->HandleAllocated()) return false;
  // GetFocus gives null when the focused window belongs to another thread, which counts as having
  // left the grid. IsChild covers windows nested at any depth inside the site.
  const HWND focus = GetFocus();
  return focus && (focus == site->Handle() || IsChild(site->Handle(), focus));
}

// On success the kept place is not used up: opening an editor asks twice, first when
// UpdateEditValue fills it and again after Activate, which selects the whole text. A mismatch
// drops the place for good.
bool TcxGridEditingController::restoreKeptSelection() {
  if (!FKeptSelection) return false;
  auto* textEdit = dynamic_cast<TcxCustomTextEdit*>(FEdit);
  TcxCustomGridRecord* record = FController->FocusedRecord();
  const KeptSelection& kept = *FKeptSelection;
  // Another cell, or a text the program changed meanwhile: the user's place in it is gone.
  if (!textEdit || kept.Item != FEditingItem || !record || kept.RecordIndex != record->RecordIndex() ||
      kept.Text != textEdit->Text()) {
    FKeptSelection.reset();
    return false;
  }
  textEdit->SetSelection(kept.Start, kept.Length);
  return true;
}

// Loads the record's value into the editor, overwriting what it shows. It stays out while the
// editor is closing or posting, and while EditEditing is starting the edit, when a data change
// caused by that start would otherwise replace what the user is entering.
void TcxGridEditingController::UpdateEditValue() {
  if (!FEditingItem || !FEdit || FHiding || FInitiatingEditing || FEdit->IsPosting()) return;
  Variant value;
  FEditingItem->GetEditValue(value);
  FEdit->SetEditValue(value);
  // Remembered as the last value known to be the record's; RefreshEditValue compares with it to
  // tell a real change from a mere repaint or scroll.
  FRecordValue = value;
  if (!restoreKeptSelection()) FEdit->SelectAllText();
}

// For an editor that stays open while the focused record changes under it: the value is loaded
// first, then the style and the place of the new record's cell are applied.
void TcxGridEditingController::FollowFocusedRecord() {
  if (!IsEditing() || !FEdit || FHiding) return;
  UpdateEditValue();
  UpdateEdit();
}

namespace {
// The same value of the same kind; texts compared exactly, case included.
bool sameRecordValue(const Variant& A, const Variant& B) {
  // The kind is compared first because a loose comparison could call the number 1 and the text "1"
  // equal; here they differ, and the editor is loaded again.
  if (VarType(A) != VarType(B)) return false;
  if (VarIsStr(A)) return VarToStr(A) == VarToStr(B);
  return VarSameValue(A, B);
}
}  // namespace

// A value the user has begun to change wins over the record's: nothing is reloaded until it has
// been written or discarded.
void TcxGridEditingController::RefreshEditValue() {
  if (!FEditingItem || !FEdit || FEdit->ModifiedAfterEnter()) return;
  // A change that left the record's value as it was (rows scrolled, repainted, another record
  // changed) leaves the editor as the user has it, caret and selection included.
  Variant value;
  FEditingItem->GetEditValue(value);
  if (sameRecordValue(value, FRecordValue)) return;
  UpdateEditValue();
}

// An untouched editor writes nothing, so merely visiting a cell does not change its record. The
// modified flag falls only after SetEditValue has returned; an exception from the validation or
// the data leaves the value marked as still to be written.
void TcxGridEditingController::UpdateValue() {
  if (!FEditingItem || !FEdit || !FEdit->ModifiedAfterEnter()) return;
  FEdit->ValidateInput(true);
  FEditingItem->SetEditValue(FEdit->EditValue());
  FEdit->SetModifiedAfterEnterFlag(false);
  // The editor shows what it wrote: that is the record's value now.
  FEditingItem->GetEditValue(FRecordValue);
}

void TcxGridEditingController::EditKeyDown(TObject*, Word& Key, TShiftState Shift) {
  FController->MakeItemVisible(FController->FocusedItem());
  // May zero the key and close the editor when its cell is out of view. The switch then falls to
  // its default, and FEdit may be null from here on, hence the test under VK_ESCAPE.
  revealForKey(Key);
  switch (Key) {
    case VK_RETURN:
      // A refused value leaves this method by exception, so the focus does not go on to the next
      // cell. Otherwise the editor is closed before the move and ShowEdit opens it on whichever
      // item is focused afterwards; without the move, RefreshEditor reopens an always-shown editor
      // in place.
      HideEdit(true);
      if (GridView()->OptionsBehavior()->GoToNextCellOnEnter()) {
        FController->KeyDownFromEditor(Key, Shift);
        ShowEdit();
      } else {
        FController->RefreshEditor();
      }
      Key = 0;
      break;
    case VK_ESCAPE: {
      // Read before HideEdit, which lets go of FEdit. Esc is used up only if there was a typed
      // value to discard; otherwise Key is left as it is, and when it reaches the table controller
      // DoKeyDown cancels the edit of the whole record.
      bool modified = FEdit && FEdit->ModifiedAfterEnter();
      HideEdit(false);
      FController->RefreshEditor();
      if (modified) Key = 0;
      break;
    }
    case VK_DELETE:
      // Ctrl+Delete deletes records, while a plain Delete stays with the editor's text.
      if (onlyCtrl(Shift)) FController->KeyDownFromEditor(Key, Shift);
      break;
    default:
      break;
  }
}

void TcxGridEditingController::EditAfterKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (FController->IsKeyForController(Key, Shift)) FController->KeyDownFromEditor(Key, Shift);
}

void TcxGridEditingController::EditEditing(TObject*, bool& CanEdit) {
  // While the flag is set, UpdateEditValue does nothing and UpdateEditPosition only notes the new
  // bounds, so data and layout changes caused by InitEditing do not disturb the editor the user is
  // starting to type into. ScopedRestore lowers the flag even if InitEditing throws.
  ScopedRestore<bool> restore(FInitiatingEditing);
  FInitiatingEditing = true;
  CanEdit = FEditingItem && FEditingItem->InitEditing();
}

void TcxGridEditingController::EditChanged(TObject* Sender) {
  // The handler set on the properties runs before the view's event. FEditingItem is tested after
  // it, since that handler may have ended the editing.
  if (FSavedChange) FSavedChange(Sender);
  if (FEditingItem) GridView()->DoEditChanged(FEditingItem);
}

void TcxGridEditingController::EditValueChanged(TObject* Sender) {
  if (FSavedValueChanged) FSavedValueChanged(Sender);
  if (FEditingItem) GridView()->DoEditValueChanged(FEditingItem);
}

void TcxGridEditingController::EditPostEditValue(TObject*) { UpdateValue(); }

// Closes the editor when it loses the keyboard and writes its value, unless the record is a new
// one that is to be cancelled untouched. HideEdit reports a refusal by exception, and the guard
// below then returns the keyboard to the editor.
void TcxGridEditingController::EditExit(TObject*) {
  if (!HideEditOnExit()) return;
  bool failed = true;
  // The editor takes the focus back as after a refusal of its own: with its value, still to
  // be written.
  ScopeExit refocus([&] {
    // Reached with failed still true only when something threw on the way. FErrorOnExit lets
    // MouseDown recognise that the click which took the keyboard away was refused, so that it goes
    // no further; HideEdit lowers it when an editor is closed for good.
    if (!failed || !FEdit) return;
    FEdit->HandleValidationError(std::string());
    FErrorOnExit = true;
  });
  bool alwaysShown = GridView()->OptionsBehavior()->AlwaysShowEditor();
  // The user's place is kept while the keyboard stays in the grid (a click on a header gives it
  // to the grid itself); the keyboard that leaves the grid finds the whole value selected when
  // it comes back.
  if (alwaysShown) {
    if (keyboardStaysInGrid()) keepSelection();
    else FKeptSelection.reset();
  }
  HideEdit(!FController->IsNewRecordCancelledOnExit());
  failed = false;
  // The keyboard may have gone to the grid itself (a click on a column header or on the view's
  // empty part), which the view does not count as a focus change: an always-shown editor opens
  // again over the focused cell after the grid's next paint.
  if (alwaysShown) FController->PostRefreshEditor();
}

void TcxGridEditingController::EditFocusChanged(TObject*) { FController->Site()->FocusChanged(); }

// Closes the editor, writing its value first when AAccept is true. A refusal throws before
// anything is taken down: item, editor and handlers stay, and FHiding is restored on the way out,
// so editing simply goes on. Callers that must not move on with an unwritten value rely on that
// exception. A pending refresh and the editing timer are dropped even when no editor is open.
void TcxGridEditingController::HideEdit(bool AAccept) {
  FController->CancelEditorRefresh();
  FUpdateNeeded = false;
  StopEditingTimer();
  if (FHiding || !FEditingItem) return;
  // Moving the keyboard off the editor below raises its exit event, which leads through EditExit
  // back to this method; the flag makes that nested call return.
  ScopedRestore<bool> restore(FHiding);
  FHiding = true;
  if (AAccept && FEdit) {
    // Deactivate answers false when the editor keeps its value. Abort raises the silent exception,
    // so no second message is shown and the code below does not run.
    if (!FEdit->Deactivate()) Abort();
    GridView()->DataController()->UpdateData();
    if (TcxCustomEditProperties* properties = EditingProperties()) FEdit->OwnProperties()->UpdateTarget(properties);
  }
  // Cleared only after the value was taken, because EditingProperties above needs the item and a
  // refused value must still find it.
  FEditingItem = nullptr;
  TcxCustomGrid* grid = GridView()->Grid();
  bool focusedView = grid && grid->FocusedView() == GridView();
  if (focusedView) FController->Site()->SetTabStop(true);
  if (FEdit) {
    // The keyboard goes back to the site before the editor loses its parent. The modified flag is
    // cleared so that the focus change does not handle the same value again, and
    // FAllowEditorRefresh is off because the site's DoEnter calls RefreshEditor, which would open
    // an always-shown editor in the middle of the closing.
    if (FEdit->IsFocused() && focusedView) {
      FEdit->SetModifiedAfterEnterFlag(false);
      FEdit->SetOnFocusChanged(TNotifyEvent());
      ScopedRestore<bool> noRefresh(FController->FAllowEditorRefresh);
      FController->FAllowEditorRefresh = false;
      FController->Site()->SetFocus();
    } else if (TcxCustomGridRecord* record = FController->FocusedRecord()) {
      record->Invalidate();
    }
    // The events are disconnected before SetParent takes the editor out of the site. The editor
    // itself stays in FEditList and can be taken again by the next PrepareEdit.
    FEdit->SetOnExit(TNotifyEvent());
    FEdit->SetOnKeyDown(TKeyEvent());
    FEdit->SetOnFocusChanged(TNotifyEvent());
    FEdit->SetParent(nullptr);
    FEdit = nullptr;
  }
  FEditHidden = false;
  FErrorOnExit = false;
}

// For properties that are going away. The editor is closed without writing; should SetEditingItem
// turn the call away because another one is running, the second test still drops FEdit before the
// list removes the editor it points to.
void TcxGridEditingController::RemoveEdit(TcxCustomEditProperties* AProperties) {
  if (FEditingItem && EditingProperties() == AProperties) SetEditingItem(nullptr);
  if (FEdit && FEditList->FindEdit(AProperties) == FEdit) FEdit = nullptr;
  FEditList->RemoveItem(AProperties);
}

// Also true when there is no editor at all, so its negation means that an open editor holds the
// keyboard. FocusGained and HasFocusedChild rely on that.
bool TcxGridEditingController::IsEditorUnfocused() { return !IsEditing() || !FEdit || !FEdit->IsFocused() || FHiding; }

// False means that an always-shown editor may stay open and be given the next record's value. It
// has to be closed when the next record could need a different one: properties chosen per record,
// buttons shown in one state but not in the other, hot tracking, or handlers of the view that
// expect to be asked for each edit.
bool TcxGridEditingController::NeedsHideEditOnRecordChange() {
  TcxCustomGridTableView* view = GridView();
  if (!view->OptionsBehavior()->AlwaysShowEditor()) return true;
  if (!FEditingItem) return false;
  TcxCustomEditProperties* properties = EditingProperties();
  return static_cast<bool>(FEditingItem->OnGetProperties()) ||
         (FEditingItem->ShowButtons(true) && !FEditingItem->ShowButtons(false)) ||
         (properties && (properties->GetCapabilities() & esoAlwaysHotTrack) != 0) ||
         static_cast<bool>(view->OnEditing) || static_cast<bool>(view->OnInitEdit);
}

// Takes the cell's bounds from the layout. During PrepareEdit the editor moves at once; otherwise
// FUpdateNeeded leaves the move to BeforePaint or EndScroll, so several layouts in a row cost one
// move. FEditPlaced tells HideUnplacedEditor that the layout did give the editor a place.
void TcxGridEditingController::UpdateEditPosition(const TRect& ACellEditBounds) {
  if (!FEdit || IsRectEmpty(&ACellEditBounds)) return;
  FCellEditBounds = ACellEditBounds;
  if (!FInitiatingEditing) {
    if (FPreparing)
      UpdateEdit();
    else
      FUpdateNeeded = true;
  }
  FEditPlaced = true;
}

// The editor is drawn with the content style of the focused record's cell, so it blends in with
// the cell it covers. A style without a font falls back to the site's font.
void TcxGridEditingController::applyEditStyle() {
  TcxViewParams params;
  GridView()->Styles()->GetContentParams(FController->FocusedRecord(), FEditingItem, params);
  TcxCustomEditStyle* style = FEdit->GetStyle();
  style->SetFont(params.Font ? params.Font : FController->Site()->Font());
  style->SetColor(params.Color);
  style->SetTextColor(params.TextColor);
}

// The request is cleared first, then the place is asked of the current layout rather than taken
// from FCellEditBounds, which may be older. An editor whose cell is out of view is moved out of
// sight and stays open.
void TcxGridEditingController::UpdateEdit() {
  FUpdateNeeded = false;
  if (!FEdit) return;
  if (FEditingItem) applyEditStyle();
  TRect r;
  if (placeInView(r)) {
    FEdit->SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
    FEditHidden = false;
  } else {
    putOutOfSight();
  }
}

void TcxGridEditingController::PlaceOverFocusedCell() {
  if (!IsEditing() || !FEdit || FHiding || FPreparing) return;
  TRect bounds;
  const bool inView = placeInView(bounds);
  const TRect shown = FEdit->BoundsRect();
  // Avoids moving and restyling an editor that already stands right. In view, it is updated if it
  // was out of sight, has an update waiting or stands at other bounds; out of view, only if it has
  // not been put away yet.
  if (inView ? FEditHidden || FUpdateNeeded || !EqualRect(&shown, &bounds) : !FEditHidden) UpdateEdit();
}

// Gives the bounds the editor should take, or false if it cannot be shown. For a clipped cell
// ABounds is narrowed to the visible part, and that is accepted only for a cell too wide to ever
// show whole.
bool TcxGridEditingController::placeInView(TRect& ABounds) {
  if (!FEditingItem || !FController->GetFocusedCellEditBounds(FEditingItem, ABounds)) return false;
  return !FEditingItem->IsEditPartClipped() || visiblePartOfWideCell(ABounds);
}

void TcxGridEditingController::putOutOfSight() {
  // The editor is moved far to the right instead of being made invisible, because a hidden window
  // cannot keep the keyboard: this way the focus, the typed value and the caret survive until the
  // cell is back in view.
  FEdit->SetLeft(30000);
  FEditHidden = true;
}

// With a client area from 0 to 400, a cell from 50 to 650 is 600 wide and can never fit, so edit
// bounds from 52 to 648 are cut to 52 to 400. A cell from 300 to 500 is cut too, but its 200 would
// fit after scrolling, so the answer is false.
bool TcxGridEditingController::visiblePartOfWideCell(TRect& ABounds) {
  TcxGridTableDataCellViewInfo* cell = FEditingItem ? FEditingItem->GetFocusedCellViewInfo() : nullptr;
  if (!cell || IsRectEmpty(&ABounds)) return false;
  TRect client = GridView()->ViewInfo()->ClientBounds();
  const TRect& r = cell->Bounds;
  // Only a cell that cannot show whole, on a row whole in view: any other cut cell is
  // scrolled whole into view by the next key.
  if (r.right - r.left <= client.right - client.left) return false;
  if (r.top < client.top || r.bottom > client.bottom) return false;
  TRect visible;
  if (!IntersectRect(&visible, &ABounds, &client)) return false;
  ABounds = visible;
  return true;
}

void TcxGridEditingController::HideUnplacedEditor() {
  if (!IsEditing() || !FEdit) return;
  // An editor with a place and an unclipped cell is left to UpdateEdit, with its FUpdateNeeded
  // standing. The rest of the method settles the others at once, which is why the flag is cleared
  // after this line.
  if (FEditPlaced && !FEditingItem->IsEditPartClipped()) return;
  FUpdateNeeded = false;
  if (FPreparing) return;
  TRect visible = FCellEditBounds;
  if (FEditPlaced && visiblePartOfWideCell(visible)) {
    FEdit->SetBounds(visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top);
    FEditHidden = false;
    return;
  }
  putOutOfSight();
}

void TcxGridEditingController::revealForKey(Word& Key) {
  if (!FEdit) return;
  // Asked of the layout as it is now: the editor may stand where its cell was before the
  // view changed, and the key's character is already queued for it.
  TRect shown;
  if (placeInView(shown)) {
    // The move is brought forward from the next paint, so that the character of this key lands in
    // an editor already standing over its cell.
    if (FEditHidden || FUpdateNeeded) UpdateEdit();
    return;
  }
  if (!FEditHidden) putOutOfSight();
  // Esc types nothing: it closes the editor discarding its value, in view or not.
  if (Key == VK_ESCAPE) return;
  // Zeroing Key stops the key itself, but its character message may already wait in the queue;
  // left there, it would be typed into whichever window has the keyboard after the editor is
  // closed.
  Key = 0;
  if (HWND focus = GetFocus()) cxRemovePendingChar(focus);
  // Closing keeps the typed value, as Enter does. A value refused on its way, by the editor's
  // validation or by the data when it is written into the record, keeps the editor open, out
  // of sight and focused, with that value and still to be written: the refusal is shown, and
  // every key after it is dropped the same way until the editor stands in view again (or Esc
  // discards the value).
  HideEdit(true);
}

// --- Table controller.

TcxCustomGridTableController::TcxCustomGridTableController(TcxCustomGridView* AGridView)
    : TcxCustomGridController(AGridView) {}

void TcxCustomGridTableController::AfterConstruction() {
  inherited::AfterConstruction();
  // Created here and not in the constructor, because a virtual call made during construction would
  // not reach a derived class's GetEditingControllerClass.
  FEditingController.reset(As<TcxGridEditingController>(GetEditingControllerClass()->CreateInstance(this)));
}

TcxCustomGridTableController::~TcxCustomGridTableController() {
  // The timers go before the editing controller, since their handlers reach it: a pull focusing
  // tick runs FocusNextRecord, which uses FEditingController.
  FGridModeTimer.reset();
  FPullFocusingTimer.reset();
  FDragScrollTimer.reset();
  FEditingController.reset();
}

TClass TcxCustomGridTableController::GetEditingControllerClass() { return TcxGridEditingController::StaticClass(); }

TcxCustomGridTableView* TcxCustomGridTableController::GridView() const { return tableView(inherited::GridView()); }
TcxCustomGridTableViewData* TcxCustomGridTableController::ViewData() const { return GridView()->ViewData(); }

// --- Focus.

void TcxCustomGridTableController::SetFocusedItem(TcxCustomGridTableItem* Value) {
  // An item that cannot be focused leaves the focus as it is, while null is accepted and clears
  // it.
  if (Value && !Value->CanFocus()) return;
  if (FFocusedItem == Value) {
    if (Value) MakeItemVisible(Value);
    return;
  }
  // The old item's value is written while that item is still focused. If it is refused, the
  // exception leaves before FFocusedItem changes, so the focus and the open editor stay together.
  // When SetEditingItem is at work, it closes the editor itself.
  if (FEditingController && !FEditingController->FEditingItemSetting) FEditingController->HideEdit(true);
  TcxCustomGridTableItem* previous = FFocusedItem;
  FFocusedItem = Value;
  FocusedItemChanged(previous);
  RefreshEditor();
}

void TcxCustomGridTableController::FocusedItemChanged(TcxCustomGridTableItem* APrevFocusedItem) {
  TcxCustomGridTableView* view = GridView();
  if (view->ComponentState().Contains(csLoading) || view->IsDestroying()) return;
  // With cell selection the search runs in the focused item, so a text typed for the previous item
  // has no meaning in the new one.
  CancelIncSearching();
  if (FFocusedItem) MakeItemVisible(FFocusedItem);
  if (TcxCustomGridRecord* record = FocusedRecord()) {
    if (APrevFocusedItem) record->Invalidate(APrevFocusedItem);
    if (FFocusedItem) record->Invalidate(FFocusedItem);
  }
  view->DoFocusedItemChanged(APrevFocusedItem, FFocusedItem);
}

Integer TcxCustomGridTableController::FindNextCyclic(Integer AFrom, Integer ACount, bool AForward, bool ACycle,
                                                     const TRecordTest& ATest, bool& AWrapped) {
  // From 3 of 5 going forward with cycling, the order is 4, then wrapped 0, 1, 2, and the search
  // stops at 3: the start is not offered as its own successor. AFrom -1 means outside the range;
  // forward begins at 0, and backward begins at the last index, unwrapped, but only with cycling.
  AWrapped = false;
  if (ACount <= 0) return -1;
  Integer candidate;
  if (AFrom == -1) {
    if (AForward)
      candidate = 0;
    else if (ACycle)
      candidate = ACount - 1;
    else
      return -1;
  } else {
    candidate = AForward ? AFrom + 1 : AFrom - 1;
  }
  // Visits every index at most once: from the candidate towards the end, then (with cycle)
  // from the other end back to the start.
  for (Integer visited = 0; visited < ACount; ++visited) {
    if (candidate < 0 || candidate >= ACount) {
      if (!ACycle || AWrapped) return -1;
      AWrapped = true;
      candidate = AForward ? 0 : ACount - 1;
    }
    if (AWrapped && candidate == AFrom) return -1;
    if (ATest(candidate)) return candidate;
    candidate += AForward ? 1 : -1;
  }
  return -1;
}

Integer TcxCustomGridTableController::FindNextItem(Integer AFromVisibleIndex, bool AForward, bool& AWrapped,
                                                   bool ACycle) {
  TcxCustomGridTableView* view = GridView();
  return FindNextCyclic(AFromVisibleIndex, view->VisibleItemCount(), AForward, ACycle,
                        [view](Integer AIndex) { return view->VisibleItems(AIndex)->CanFocus(); }, AWrapped);
}

bool TcxCustomGridTableController::FocusNextItem(Integer AFocusedItemIndex, bool AGoForward,
                                                 bool AGoToNextRecordOnCycle, bool ACycle) {
  bool wrapped = false;
  // Going on into the next record needs the search to wrap even if plain cycling is off. From the
  // last of items 0 to 2 going forward it finds 0 with wrapped set, which is the sign to move to
  // the next record before item 0 is focused.
  Integer index = FindNextItem(AFocusedItemIndex, AGoForward, wrapped, ACycle || AGoToNextRecordOnCycle);
  if (index < 0) return false;
  if (wrapped && AGoToNextRecordOnCycle) {
    TcxCustomGridRecord* record = FocusedRecord();
    if (record && record->IsNewItemRecord()) {
      // Passing the last item of the new item record posts it and focuses the new item row again,
      // so records can be entered one after another without leaving the row.
      GridView()->DataController()->Post();
      GridView()->DataController()->SetNewItemRowFocused(true);
    } else {
      // The record moves before the item does: if there is no further record, the focused item
      // stays. A row without cells may become focused, but no item is focused in it and the answer
      // is false.
      if (!FocusNextRecord(FocusedRowIndex(), AGoForward)) return false;
      if (!FocusedRecord() || !FocusedRecord()->HasCells()) return false;
    }
  }
  TcxCustomGridTableItem* item = GridView()->VisibleItems(index);
  SetFocusedItem(item);
  return true;
}

bool TcxCustomGridTableController::FocusFirstAvailableItem() { return FocusNextItem(-1, true, false, false); }

// No pointer to the focused record is kept here; it is looked up on each call from the data
// controller's state. The new item row is asked for first, as it is marked by a flag of its own
// and not by a row index.
TcxCustomGridRecord* TcxCustomGridTableController::GetFocusedRecord() {
  TcxCustomDataController* dataController = GridView()->DataController();
  if (dataController->IsNewItemRowFocused()) return ViewData()->NewItemRecord();
  return ViewData()->GetRecordByIndex(dataController->GetFocusedRowIndex());
}

void TcxCustomGridTableController::DoSetFocusedRecord(TcxCustomGridRecord* Value) {
  if (Value && Value->IsNewItemRecord()) {
    GridView()->DataController()->SetNewItemRowFocused(true);
    return;
  }
  SetFocusedRecordIndex(Value ? Value->Index() : -1);
}

Integer TcxCustomGridTableController::FocusedRecordIndex() {
  TcxCustomGridRecord* record = FocusedRecord();
  return record ? record->Index() : -1;
}

Integer TcxCustomGridTableController::FocusedRowIndex() { return GridView()->DataController()->GetFocusedRowIndex(); }

void TcxCustomGridTableController::SetFocusedRecordIndex(Integer Value) {
  TcxCustomGridRecord* record = ViewData()->GetRecordByIndex(Value);
  // A negative or too large index gives no record and passes this test, so -1 can be handed on to
  // clear the focus; a row that refuses the focus ends the call.
  if (record && !record->CanFocus()) return;
  TcxCustomDataController* dataController = GridView()->DataController();
  Integer previous = dataController->GetFocusedRowIndex();
  // FAllowFocusCheck is off while DetailFocused runs. The row is then changed, but the view
  // neither scrolls to it nor takes the grid's focus back from the detail view.
  if (!dataController->ChangeFocusedRowIndex(Value) || !FAllowFocusCheck) return;
  // Focusing the row that is focused already still brings it back into view after the user has
  // scrolled away from it.
  if (dataController->GetFocusedRowIndex() == previous) MakeFocusedRecordVisible();
  if (FocusedRecord()) GridView()->SetFocused(true);
}

void TcxCustomGridTableController::SetDragHighlightedRecord(TcxCustomGridRecord* Value) {
  if (FDragHighlightedRecord == Value) return;
  TcxCustomGridRecord* previous = FDragHighlightedRecord;
  FDragHighlightedRecord = Value;
  if (previous) previous->Invalidate();
  if (Value) Value->Invalidate();
}

void TcxCustomGridTableController::ItemRemoved(TcxCustomGridTableItem* AItem) {
  // The value is discarded, because the item that would write it is being removed. The pointers
  // below are cleared so that a later layout, focus change or mouse release does not use the
  // removed item.
  if (FEditingController && FEditingController->EditingItem() == AItem) FEditingController->HideEdit(false);
  if (FForcingWidthItem == AItem) FForcingWidthItem = nullptr;
  if (FFocusedItem == AItem) FFocusedItem = nullptr;
  if (FMouseDownItem == AItem) FMouseDownItem = nullptr;
}

// --- Questions.

bool TcxCustomGridTableController::CanAppend(bool) {
  TcxCustomDataController* dataController = GridView()->DataController();
  // A second record is not appended while one is still being inserted, so moving past the last row
  // repeatedly does not pile up new records.
  return (dataController->GetEditOperations() & dceoAppend) != 0 && !(dataController->GetEditState() & dceInsert);
}

bool TcxCustomGridTableController::CanDelete(bool ACheckOptions) {
  return (GridView()->DataController()->GetEditOperations() & dceoDelete) != 0 &&
         (!ACheckOptions || GridView()->OptionsData()->Deleting());
}

bool TcxCustomGridTableController::CanEdit() {
  TcxDataEditOperations operations = GridView()->DataController()->GetEditOperations();
  return FFocusedItem && GridView()->OptionsData()->Editing() && (operations & dceoEdit) != 0 &&
         (operations & dceoShowEdit) != 0;
}

bool TcxCustomGridTableController::CanInsert(bool ACheckOptions) {
  return (GridView()->DataController()->GetEditOperations() & dceoInsert) != 0 &&
         (!ACheckOptions || GridView()->OptionsData()->Inserting());
}

bool TcxCustomGridTableController::IsNewRecordCancelledOnExit() {
  TcxDataEditState state = GridView()->DataController()->GetEditState();
  // True for a new record nobody has touched: dceInsert alone qualifies, while dceInsert with
  // dceModified or dceChanging does not, since the record then holds something the user entered.
  return GridView()->OptionsData()->CancelOnExit() && (state & dceInsert) != 0 &&
         (state & (dceChanging | dceModified)) == 0;
}

// With AFocusedViewOnly the view must also be the grid's focused view. A view without a grid
// passes, having no other view to compete with.
bool TcxCustomGridTableController::CanMultiSelect(bool AFocusedViewOnly) {
  if (!GridView()->OptionsSelection()->MultiSelect()) return false;
  if (!AFocusedViewOnly) return true;
  TcxCustomGrid* grid = GridView()->Grid();
  return !grid || grid->FocusedView() == GridView();
}

// Keys an open editor hands over to the table controller. Left and Right are among them only with
// an always-shown editor, where closing the editor first to walk through the cells is not
// possible.
bool TcxCustomGridTableController::IsKeyForController(Word AKey, TShiftState) {
  switch (AKey) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT:
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      return GridView()->OptionsBehavior()->AlwaysShowEditor();
    default:
      return false;
  }
}

bool TcxCustomGridTableController::IsStart() {
  // A data controller with a grid link answers through the link; any other is asked through
  // GridViewAnswers. IsEnd works the same way.
  IcxGridDataControllerLink* link = cxGridDataControllerLink(GridView()->DataController());
  return link ? link->IsBOF() : GridViewAnswers::IsBOF(GridView()->DataController());
}

bool TcxCustomGridTableController::IsEnd() {
  IcxGridDataControllerLink* link = cxGridDataControllerLink(GridView()->DataController());
  return link ? link->IsEOF() : GridViewAnswers::IsEOF(GridView()->DataController());
}

// --- Top record and scrolling.

namespace {
// The records layout of a view once it has shown rows; null before.
TcxCustomGridRecordsViewInfo* shownRecords(TcxCustomGridView* AView) {
  auto* viewInfo = dynamic_cast<TcxCustomGridTableViewInfo*>(AView->ViewInfo());
  TcxCustomGridRecordsViewInfo* records = viewInfo ? viewInfo->RecordsViewInfo() : nullptr;
  return records && records->VisibleCount() > 0 ? records : nullptr;
}
}  // namespace

Integer TcxCustomGridTableController::VisibleRecordCount() {
  // With 100 records, a top of 95 and 20 rows in the layout's last count, only 5 records are left
  // from the top, so 5 is the answer. The layout's count may be older than a change of the top or
  // of the records, hence the limit.
  Integer top = TopRecordIndex();
  if (top == -1) return 0;
  Integer rest = ViewData()->RecordCount() - top;
  // Before the first layout every record counts as shown.
  TcxCustomGridRecordsViewInfo* records = shownRecords(GridView());
  return records ? std::min(rest, records->VisibleCount()) : rest;
}

// A page holds as many records as the layout shows now, whichever row it starts from, and
// as many more as fit in the room the layout left empty when it ran out of records (after a
// filter or a collapse shrank the rows under a top near the end).
Integer TcxCustomGridTableController::GetPageRecordCount(Integer AFirstRow, bool ADownward) {
  Integer count = ViewData()->RecordCount();
  if (count == 0 || AFirstRow < 0) return 0;
  // Counts the records available in the given direction, AFirstRow included: of 100 records, row
  // 99 has 1 downward and 100 upward.
  Integer rest = ADownward ? count - AFirstRow : AFirstRow + 1;
  TcxCustomGridRecordsViewInfo* records = shownRecords(GridView());
  return records ? std::min(rest, records->VisibleCount() + records->GetSpareRecordCount()) : rest;
}

Integer TcxCustomGridTableController::LastVisibleRecordIndex() {
  Integer count = VisibleRecordCount();
  return count > 0 ? TopRecordIndex() + count - 1 : -1;
}

Integer TcxCustomGridTableController::GetMaxTopRecordIndex() {
  Integer count = ViewData()->RecordCount();
  if (count == 0) return 0;
  // While the layout shows no row (before the first one, or with a kind of row at the top
  // that is not laid out) the page is unknown: any record may be the top.
  if (!shownRecords(GridView())) return count - 1;
  // The page is measured upward from the last record. With 100 records and a page of 20 the last
  // top is 80; with 5 records in room for 20 the page is limited to 5, and the top can only be 0.
  return std::max(0, count - GetPageRecordCount(count - 1, false));
}

bool TcxCustomGridTableController::AllContentVisible(bool) {
  Integer count = ViewData()->RecordCount();
  return count == 0 || (TopRecordIndex() <= 0 && VisibleRecordCount() >= count);
}

void TcxCustomGridTableController::CheckTopRecordIndex(Integer& AValue) {
  // Scrolling the data set below can change the rows and lead back to SetTopRecordIndex; the
  // nested call must not move the window a second time.
  if (FCheckingTopRecordIndex) return;
  ScopedRestore<bool> restore(FCheckingTopRecordIndex);
  FCheckingTopRecordIndex = true;
  // In grid mode the rows are the data set's window: a top beyond the window moves the window
  // first, by as many records as the top went past it.
  TcxCustomDataController* dataController = GridView()->DataController();
  bool gridMode = dataController->IsGridMode();
  if (AValue < 0) {
    if (gridMode && !dataController->IsBOF()) dataController->Scroll(AValue);
    AValue = 0;
  }
  Integer count = ViewData()->RecordCount();
  if (AValue > count - 1) {
    // With a window of 50 rows and a wanted top of 53, the window moves on by 4 and the top
    // becomes the last row, 49, before the page limit below is applied. The record count is read
    // again, as the move may have changed it.
    if (gridMode && !dataController->IsEOF()) dataController->Scroll(AValue - (count - 1));
    AValue = ViewData()->RecordCount() - 1;
  }
  Integer maxTop = GetMaxTopRecordIndex();
  if (AValue > maxTop) {
    // During an insertion the window is left where it is, because moving a data set away from its
    // inserted record ends the insertion.
    bool inserting = (dataController->GetEditState() & dceInsert) != 0;
    if (gridMode && !dataController->IsEOF() && !inserting) {
      dataController->Scroll(AValue - maxTop);
      maxTop = GetMaxTopRecordIndex();
    }
    AValue = maxTop;
  }
  if (AValue < 0) AValue = 0;
}

// Setting the present top once more limits it anew and, in grid mode, may move the window; this is
// what brings the top back into range after the rows or the page have changed.
void TcxCustomGridTableController::CheckCoordinates() { SetTopRecordIndex(TopRecordIndex()); }

// In grid mode the bar gets one extra position at each end where the data set goes on beyond the
// window. With 50 rows and more on both sides it has 52 positions and row 0 stands at 1; moving
// the bar to 0 asks for top -1, which CheckTopRecordIndex turns into a scroll of the data set.
Integer TcxCustomGridTableController::GetScrollBarOffsetBegin() {
  TcxCustomDataController* dataController = GridView()->DataController();
  return dataController->IsGridMode() && !dataController->IsBOF() ? 1 : 0;
}

Integer TcxCustomGridTableController::GetScrollBarOffsetEnd() {
  TcxCustomDataController* dataController = GridView()->DataController();
  return dataController->IsGridMode() && !dataController->IsEOF() ? 1 : 0;
}

Integer TcxCustomGridTableController::GetScrollBarPos() {
  IcxGridDataControllerLink* link = cxGridDataControllerLink(GridView()->DataController());
  // An answer of -1 from the link means that it has no position of its own, and the top record is
  // used, shifted by the extra position at the beginning.
  Integer pos = link ? link->GetScrollBarPos() : -1;
  return pos != -1 ? pos : std::max(0, TopRecordIndex()) + GetScrollBarOffsetBegin();
}

Integer TcxCustomGridTableController::GetScrollBarRecordCount() {
  IcxGridDataControllerLink* link = cxGridDataControllerLink(GridView()->DataController());
  Integer count = link ? link->GetScrollBarRecordCount() : -1;
  return count != -1 ? count : GetScrollBarOffsetBegin() + ViewData()->RecordCount() + GetScrollBarOffsetEnd();
}

void TcxCustomGridTableController::SetScrollBarPos(Integer Value) {
  IcxGridDataControllerLink* link = cxGridDataControllerLink(GridView()->DataController());
  if (link && link->SetScrollBarPosHook(Value)) return;
  SetTopRecordIndex(Value - GetScrollBarOffsetBegin());
}

void TcxCustomGridTableController::MakeRecordVisible(TcxCustomGridRecord* ARecord) {
  if (!ARecord || !GridView()->Grid() || ARecord->IsNewItemRecord()) return;
  Integer index = ARecord->Index();
  if (index < TopRecordIndex()) {
    SetTopRecordIndex(index);
  } else {
    // Moves the top down until the record is shown; stops when the top no longer moves.
    while (index > LastVisibleRecordIndex()) {
      // Steps down by the number of rows missing: with rows 0 to 9 shown and record 12 wanted, the
      // top goes to 3. If the rows now shown are taller and the record is still below, the loop
      // goes on. A top that did not move has reached its limit, and without that test the loop
      // would not end.
      Integer top = TopRecordIndex();
      SetTopRecordIndex(top + std::max(1, index - LastVisibleRecordIndex()));
      if (TopRecordIndex() == top) break;
    }
  }
  ARecord->Invalidate();
}

void TcxCustomGridTableController::MakeFocusedRecordVisible() { MakeRecordVisible(FocusedRecord()); }

void TcxCustomGridTableController::ScrollPage(bool AForward) {
  IcxGridDataControllerLink* link = cxGridDataControllerLink(GridView()->DataController());
  if (link && link->ScrollPageHook(AForward)) return;
  if (AForward)
    ScrollPageDown();
  else
    ScrollPageUp();
}

void TcxCustomGridTableController::ScrollRecords(bool AForward, Integer ACount) {
  IcxGridDataControllerLink* link = cxGridDataControllerLink(GridView()->DataController());
  if (link && link->ScrollRecordsHook(AForward)) return;
  SetTopRecordIndex(TopRecordIndex() + (AForward ? ACount : -ACount));
}

void TcxCustomGridTableController::ScrollPageDown() {
  if (TopRecordIndex() == -1) return;
  // Moves by the rows shown now, so the row after the last visible one becomes the top; near the
  // end CheckTopRecordIndex shortens the step. At least 1 keeps the view moving when no row is
  // shown.
  SetTopRecordIndex(TopRecordIndex() + std::max(1, VisibleRecordCount()));
}

void TcxCustomGridTableController::ScrollPageUp() {
  if (TopRecordIndex() <= 0) return;
  // The page is counted upward from the top: with top 30 and a page of 10 the new top is 20. The
  // result may go below 0, which CheckTopRecordIndex corrects.
  SetTopRecordIndex(TopRecordIndex() - std::max(1, GetPageRecordCount(TopRecordIndex(), false)));
}

// --- Keyboard.

void TcxCustomGridTableController::KeyDown(Word& Key, TShiftState Shift) {
  Integer prevTop = TopRecordIndex();
  // Handlers run by a key may destroy the view and this controller with it, so guard is asked
  // before members are used again.
  ViewDestroyGuard guard(GridView());
  if (IsIncSearching() && ProcessIncSearchKey(Key, Shift)) Key = 0;
  if (!guard.Alive()) return;
  Integer prevRow = FocusedRowIndex();
  // The handling below may zero Key, but the selection still has to know which key it was. A key
  // used up by the incremental search is already 0 here and changes no selection.
  Word key = Key;
  inherited::KeyDown(Key, Shift);
  if (!guard.Alive()) return;
  if (key != 0 && IsKeyForMultiSelect(key, Shift, FocusedRowIndex() != prevRow)) DoKeySelection(key, Shift);
  // Paints at once when the view scrolled, so that a held key shows each step instead of one jump
  // at the end.
  if (TopRecordIndex() != prevTop && Site()->HandleAllocated()) Site()->Update();
}

void TcxCustomGridTableController::WndProc(TMessage& Message) {
  inherited::WndProc(Message);
  if (Message.Msg != WM_GETDLGCODE) return;
  TcxKeys keys = Site()->WantedKeys();
  if (GridView()->OptionsBehavior()->FocusCellOnTab())
    keys.Include(kTab);
  else
    keys.Exclude(kTab);
  Site()->SetWantedKeys(keys);
}

void TcxCustomGridTableController::KeyDownFromEditor(Word& Key, TShiftState Shift) {
  // While the flag is set DoKeyDown does not offer the key to the focused record, only to the
  // view's own handling.
  ScopedRestore<bool> restore(FKeyFromEditor);
  FKeyFromEditor = true;
  KeyDown(Key, Shift);
}

void TcxCustomGridTableController::DoKeyDown(Word& Key, TShiftState Shift) {
  inherited::DoKeyDown(Key, Shift);
  if (!FKeyFromEditor)
    if (TcxCustomGridRecord* record = FocusedRecord()) record->KeyDown(Key, Shift);
  if (Key == 0) return;
  TcxCustomGridTableView* view = GridView();
  TcxCustomDataController* dataController = view->DataController();
  switch (Key) {
    case VK_INSERT:
      if (noModifiers(Shift) && CanInsert(true)) CreateNewRecord(false);
      break;
    case VK_DELETE:
      if ((noModifiers(Shift) || onlyCtrl(Shift)) && CanDelete(true)) {
        DeleteSelection();
        Key = 0;
      }
      break;
    case 'A':
      if (onlyCtrl(Shift)) dataController->SelectAll();
      break;
    case VK_RETURN:
      if ((noModifiers(Shift) || modifiers(Shift) == TShiftState{ssShift}) &&
          view->OptionsBehavior()->GoToNextCellOnEnter()) {
        FocusNextCell(!Shift.Contains(ssShift));
        Key = 0;
      }
      break;
    case VK_TAB:
      if ((noModifiers(Shift) || modifiers(Shift) == TShiftState{ssShift}) &&
          view->OptionsBehavior()->FocusCellOnTab()) {
        FocusNextCell(!Shift.Contains(ssShift));
        Key = 0;
      }
      break;
    case VK_ESCAPE:
      if (dataController->IsEditing()) {
        dataController->Cancel();
        // The selection is moved only if the edit really ended; cancelling an inserted record can
        // leave the focus on another row than before.
        if (!dataController->IsEditing() && CanMultiSelect()) SelectFocusedRecord();
      }
      break;
    case VK_PRIOR:
      // The page keys pass false because KeyDown applies the selection afterwards through
      // DoKeySelection, which knows about Shift and Ctrl; selecting here would break a range being
      // extended.
      GoToPrevPage(false);
      break;
    case VK_NEXT:
      GoToNextPage(false);
      break;
    default:
      break;
  }
}

void TcxCustomGridTableController::KeyPress(char& Key) {
  inherited::KeyPress(Key);
  // Set by Ctrl+Space in DoKeySelection. The space character that follows the key must not start a
  // search or reach the record; the flag is used up by the next character, whichever it is.
  if (FSkipSpaceChar) {
    FSkipSpaceChar = false;
    if (Key == ' ') Key = 0;
    return;
  }
  if (Key == 0) return;
  // Where char is signed, a character such as 0xE9 is -23 and would fail the test against 32;
  // unsigned it is 233 and passes.
  unsigned char c = static_cast<unsigned char>(Key);
  if (c == VK_BACK || c >= 32) {
    TcxCustomGridTableItem* item = GetIncSearchingItem();
    if (item && item->CanIncSearch() && !GridView()->DataController()->IsEditing()) {
      // Backspace adds nothing here because ProcessIncSearchKey has already shortened the text on
      // the key itself; its character is just swallowed.
      if (c != VK_BACK) SetIncSearchingText(IncSearchingText() + Key);
      Key = 0;
      return;
    }
  }
  if (TcxCustomGridRecord* record = FocusedRecord()) record->KeyPress(Key);
}

// --- Record navigation.

Integer TcxCustomGridTableController::FindNextRecord(Integer AFromRow, bool AForward, bool& AWrapped, bool ACycle) {
  TcxCustomGridTableViewData* viewData = ViewData();
  TcxCustomDataController* dataController = GridView()->DataController();
  if (dataController->IsGridMode()) {
    // The buffer window moves first when the move leaves it at an end the data set has not
    // reached.
    Integer count = viewData->RecordCount();
    // At the last row of the window, scrolling by one brings the next record in and every row
    // slides back by one. From row 49 of 50 the start becomes 48, so the search looks at 49, the
    // new record. If the data set turns out to be at its end, the start is kept and the search
    // runs past the window.
    if (AForward && AFromRow == count - 1 && !dataController->IsEOF()) {
      dataController->Scroll(1);
      if (!dataController->IsEOF()) --AFromRow;
    } else if (!AForward && AFromRow == 0 && !dataController->IsBOF()) {
      dataController->Scroll(-1);
      if (!dataController->IsBOF()) ++AFromRow;
    }
  }
  return FindNextCyclic(AFromRow, viewData->RecordCount(), AForward, ACycle,
                        [viewData](Integer ARow) { return viewData->Records(ARow)->CanFocus(); }, AWrapped);
}

bool TcxCustomGridTableController::FocusNextRecord(Integer AFromRow, bool AForward, bool AIntoDetails, bool AToEnd) {
  TcxCustomGridTableView* view = GridView();
  TcxCustomDataController* dataController = view->DataController();
  if (dataController->IsEditing()) {
    // The editor's value goes into the record first, since it decides whether the edit state read
    // next says modified and the record has to be posted.
    FEditingController->UpdateValue();
    TcxDataEditState state = dataController->GetEditState();
    if (state & dceModified) {
      dataController->Post();
      // Posting may move the record to another row in a sorted view, so the start is read again. A
      // start of -1 means from one end of the rows and stays as it is.
      if (AFromRow != -1) AFromRow = FocusedRowIndex();
    } else if (state == dceInsert) {
      bool atEnd = dataController->IsEOF();
      // An untouched new record is dropped instead of posted. For an appended record at the end
      // when going back, or one inserted in the middle when going forward, the cancellation itself
      // counts as the move; going further would skip a record.
      if (atEnd != AForward) {
        dataController->Cancel();
        return true;
      }
    }
  }
  // The window of grid mode may not hold the first or the last record, so the data set is taken to
  // that end before the rows are searched.
  if (dataController->IsGridMode() && AFromRow == -1) {
    if (AForward)
      dataController->GotoFirst();
    else if (AToEnd)
      dataController->GotoLast();
  }
  TcxCustomGrid* grid = view->Grid();
  TcxCustomGridView* prevFocusedView = grid ? grid->FocusedView() : nullptr;
  bool result = focusNextRecordInViews(AFromRow, AForward, AIntoDetails, AToEnd);
  // The move ended in another view of the grid, whose record was focused without being selected;
  // it is selected here so that the view shows a selection as after a move of its own.
  if (result && grid && grid->FocusedView() != prevFocusedView)
    if (auto* focused = dynamic_cast<TcxCustomGridTableView*>(grid->FocusedView()))
      if (focused->OptionsSelection()->MultiSelect())
        if (TcxCustomGridRecord* record = focused->Controller()->FocusedRecord()) record->SetSelected(true);
  return result;
}

// Focusing a record of another view makes that view the grid's focused view; the view left
// unselects its focused record on the way out.
bool TcxCustomGridTableController::focusNextRecordInViews(Integer AFromRow, bool AForward, bool AIntoDetails,
                                                          bool AToEnd) {
  // Follows the order on screen. Forward, the details of the row come before the next row;
  // backward, the last record in the details of the previous row comes before that row itself.
  // When this view has no further row, a new record may be appended, and otherwise the search goes
  // on in the master view.
  TcxCustomGridRecord* found = nullptr;
  if (AForward && AIntoDetails && AFromRow >= 0)
    if (TcxCustomGridRecord* from = ViewData()->GetRecordByIndex(AFromRow)) found = from->GetFirstFocusableChild();
  if (!found) {
    bool wrapped = false;
    Integer row = FindNextRecord(AFromRow, AForward, wrapped);
    if (row < 0) {
      if (AForward && GridView()->OptionsData()->Appending() && CanAppend(true)) {
        CreateNewRecord(true);
        return true;
      }
      return continueInMaster(AForward, AIntoDetails, AToEnd);
    }
    found = ViewData()->Records(row);
    if (!AForward && AIntoDetails)
      if (TcxCustomGridRecord* child = found->GetLastFocusableChild(true)) found = child;
  }
  return focusRecord(found);
}

// The record may belong to another view, so its own controller does the work. Success is read back
// from that controller, since the record or the data may refuse the focus without an exception.
bool TcxCustomGridTableController::focusRecord(TcxCustomGridRecord* ARecord) {
  TcxCustomGridTableController* controller = ARecord->Controller();
  if (ARecord->IsNewItemRecord()) {
    controller->SetFocusedRecord(ARecord);
    if (controller->FocusedRecord() != ARecord) return false;
    controller->GridView()->SetFocused(true);
    return true;
  }
  Integer row = ARecord->Index();
  controller->SetFocusedRecordIndex(row);
  return controller->FocusedRowIndex() == row;
}

bool TcxCustomGridTableController::continueInMaster(bool AForward, bool AIntoDetails, bool AToEnd) {
  TcxCustomGridTableView* view = GridView();
  auto* master = dynamic_cast<TcxCustomGridTableView*>(view->MasterGridView());
  // A master in grid mode is not continued in, so the move ends with the detail's last or first
  // record.
  if (!master || master->DataController()->IsGridMode()) return false;
  Integer masterRow =
      master->DataController()->GetRowIndexByRecordIndex(view->DataController()->GetMasterRecordIndex(), false);
  TcxCustomGridRecord* masterRecord = master->ViewData()->GetRecordByIndex(masterRow);
  if (!masterRecord) return false;
  // Going back, the master row stands directly above its details and is therefore the next stop.
  // If it cannot be focused, the search goes on above it.
  if (!AForward && masterRecord->CanFocus()) return focusRecord(masterRecord);
  // Going on forward from the master row must not enter this detail again.
  return master->Controller()->focusNextRecordInViews(masterRow, AForward, AIntoDetails && !AForward, AToEnd);
}

bool TcxCustomGridTableController::FocusNextRecordWithSelection(Integer AFromRow, bool AForward, bool ASelect,
                                                                bool AIntoDetails, bool AToEnd) {
  Integer previous = FocusedRowIndex();
  bool result = FocusNextRecord(AFromRow, AForward, AIntoDetails, AToEnd);
  // A true result does not prove that the row changed, for instance when the focus went into a
  // detail view, so the row is compared before the selection is replaced.
  if (result && ASelect && FocusedRowIndex() != previous && CanMultiSelect()) SelectFocusedRecord();
  return result;
}

bool TcxCustomGridTableController::FocusRecordWithSelection(Integer ARow, bool ASelect) {
  SetFocusedRecordIndex(ARow);
  bool result = FocusedRowIndex() == ARow;
  if (result && ASelect && CanMultiSelect()) SelectFocusedRecord();
  return result;
}

bool TcxCustomGridTableController::GoToFirst(bool ASelect) { return FocusNextRecordWithSelection(-1, true, ASelect); }
bool TcxCustomGridTableController::GoToLast(bool ASelect) {
  // A backward search from -1 finds a row only if it may cycle; when it finds none, the last row
  // is focused directly.
  return FocusNextRecordWithSelection(-1, false, ASelect, false, true) ||
         FocusRecordWithSelection(ViewData()->RecordCount() - 1, ASelect);
}
bool TcxCustomGridTableController::GoToNext(bool ASelect) {
  return FocusNextRecordWithSelection(FocusedRowIndex(), true, ASelect);
}
bool TcxCustomGridTableController::GoToPrev(bool ASelect) {
  return FocusNextRecordWithSelection(FocusedRowIndex(), false, ASelect);
}

void TcxCustomGridTableController::GoToNextPage(bool ASelect) {
  if (ViewData()->RecordCount() == 0) return;
  // With rows 0 to 9 shown and row 4 focused, the first press goes to row 9; the next finds the
  // focus on the last visible row, makes row 10 the top and goes to row 19. GoToPrevPage does the
  // same with the top row.
  MakeFocusedRecordVisible();
  if (FocusedRowIndex() == LastVisibleRecordIndex()) ScrollPageDown();
  FocusRecordWithSelection(LastVisibleRecordIndex(), ASelect);
}

void TcxCustomGridTableController::GoToPrevPage(bool ASelect) {
  if (ViewData()->RecordCount() == 0) return;
  if (FocusedRowIndex() == TopRecordIndex()) ScrollPageUp();
  FocusRecordWithSelection(TopRecordIndex(), ASelect);
}

bool TcxCustomGridTableController::FocusNextCell(bool AForward, bool ARecordChangeForbidden) {
  TcxCustomGridTableView* view = GridView();
  TcxCustomGridRecord* record = FocusedRecord();
  bool cycle = view->OptionsBehavior()->FocusCellOnCycle();
  // With cell selection the move goes from item to item and changes the record only when
  // FocusCellOnCycle is on and the caller allows it. Rows without cells, and views selecting whole
  // records, move by record instead.
  if (record && record->HasCells() && view->OptionsSelection()->CellSelect())
    return FocusNextItem(FFocusedItem ? FFocusedItem->VisibleIndex() : -1, AForward,
                         cycle && !ARecordChangeForbidden);
  if (ARecordChangeForbidden || !cycle) return false;
  if (!FocusNextRecord(FocusedRowIndex(), AForward)) return false;
  return FocusNextItem(-1, AForward, false);
}

// --- Selection.

Integer TcxCustomGridTableController::SelectedRecordCount() { return GridView()->DataController()->GetSelectedCount(); }

TcxCustomGridRecord* TcxCustomGridTableController::SelectedRecords(Integer AIndex) {
  return ViewData()->GetRecordByIndex(GridView()->DataController()->GetSelectedRowIndex(AIndex));
}

void TcxCustomGridTableController::ChangeRecordSelection(TcxCustomGridRecord* ARecord, bool AValue) {
  if (ARecord && CanMultiSelect()) GridView()->DataController()->ChangeRowSelection(ARecord->Index(), AValue);
}

void TcxCustomGridTableController::ToggleFocusedRecordSelection() {
  if (TcxCustomGridRecord* record = FocusedRecord()) record->SetSelected(!record->Selected());
}

void TcxCustomGridTableController::SelectFocusedRecord() {
  TcxCustomGridRecord* record = FocusedRecord();
  if (!record) return;
  TcxCustomDataController* dataController = GridView()->DataController();
  // If the focused record is already the only selected one, nothing is sent to the data
  // controller. Otherwise the lock joins clearing and selecting into one change, so that no state
  // without a selection is reported in between.
  if (dataController->GetSelectedCount() == 1 && record->Selected()) return;
  UpdateLock<TcxCustomDataController> lock(dataController);
  dataController->ClearSelection();
  record->SetSelected(true);
}

// The hit record has to be the focused one. MouseDown focuses the clicked record before the
// selection is handled, so a click whose record refused the focus changes no selection.
bool TcxCustomGridTableController::IsRecordSelectionHit(TcxCustomGridHitTest* AHitTest) {
  auto* hit = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
  if (!hit || !CanMultiSelect() || !hit->AllowsSelection()) return false;
  TcxCustomGridRecord* record =
      hit->IsNewItemRecord ? ViewData()->NewItemRecord() : ViewData()->GetRecordByIndex(hit->RecordIndex);
  return record && record == FocusedRecord();
}

// Space and the page keys count even if the focused row stayed the same; any other key counts only
// when it moved the focus to another row.
bool TcxCustomGridTableController::IsKeyForMultiSelect(Word AKey, TShiftState, bool AFocusedRecordChanged) {
  return CanMultiSelect(true) && (AKey == VK_SPACE || AKey == VK_PRIOR || AKey == VK_NEXT || AFocusedRecordChanged);
}

void TcxCustomGridTableController::DoKeySelection(Word AKey, TShiftState AShift) {
  TcxCustomDataController* dataController = GridView()->DataController();
  Integer row = FocusedRowIndex();
  if (AKey == VK_SPACE && onlyCtrl(AShift)) {
    ToggleFocusedRecordSelection();
    FSkipSpaceChar = true;
  } else if (AShift.Contains(ssShift)) {
    // The anchor stays put while Shift is held: with the anchor at 3, Shift+Down to row 5 selects
    // from 3 to 5, and Shift+Up then from 3 to 4. A negative row has no place in a range and is
    // left out.
    if (row >= 0) dataController->SelectFromAnchor(row, false);
  } else {
    // Without Shift the range starts anew from this row. With Ctrl alone the focus and the anchor
    // move but the selection is left as it is.
    if (row >= 0) dataController->SetSelectionAnchor(row);
    if (!onlyCtrl(AShift)) SelectFocusedRecord();
  }
}

void TcxCustomGridTableController::DoMouseDownSelection(TcxCustomGridHitTest* AHitTest, TShiftState AShift) {
  if (!IsRecordSelectionHit(AHitTest)) return;
  TcxCustomDataController* dataController = GridView()->DataController();
  TcxCustomGridRecord* record = FocusedRecord();
  Integer row = record->Index();
  TShiftState mods = modifiers(AShift);
  bool dbl = AShift.Contains(ssDouble);
  if (mods.Empty() || mods == TShiftState{ssCtrl}) dataController->SetSelectionAnchor(row);
  if (mods == TShiftState{ssCtrl}) {
    if (record->Selected() && !dbl) {
      // A press on a record already selected changes nothing yet, because it may be the start of a
      // drag that takes the whole selection along. DoMouseUpSelection makes the change on release,
      // and CancelMouseOperations calls it off.
      FDeferredSelection = true;
      FDeferredSelectionRow = row;
    } else {
      ToggleFocusedRecordSelection();
    }
  } else if (mods.Contains(ssShift)) {
    dataController->SelectFromAnchor(row, mods.Contains(ssCtrl));
  } else if (mods.Empty()) {
    if (record->Selected() && !dbl) {
      FDeferredSelection = true;
      FDeferredSelectionRow = row;
    } else {
      SelectFocusedRecord();
    }
  }
}

void TcxCustomGridTableController::DoMouseUpSelection(TcxCustomGridHitTest* AHitTest, TShiftState AShift) {
  // The change left over from the press is made only if the press put one off and the focus is
  // still on the same row; otherwise the release leaves the selection alone.
  if (!FDeferredSelection || FDeferredSelectionRow != FocusedRowIndex()) return;
  if (onlyCtrl(AShift))
    ToggleFocusedRecordSelection();
  else
    SelectFocusedRecord();
}

void TcxCustomGridTableController::InvalidateFocusedRecord() {
  if (TcxCustomGridRecord* record = FocusedRecord()) record->Invalidate();
}

void TcxCustomGridTableController::InvalidateSelection() {
  // With several records selected the whole view is redrawn, as each of them may look different
  // now; with one at most, redrawing the focused record is enough.
  if (SelectedRecordCount() > 1)
    static_cast<TcxCustomGridView*>(GridView())->LayoutChanged(true);
  else
    InvalidateFocusedRecord();
}

void TcxCustomGridTableController::unselectFocusedOnExit() {
  TcxCustomGridRecord* record = FocusedRecord();
  if (!record || !CanMultiSelect() || !GridView()->OptionsSelection()->UnselectFocusedRecordOnExit()) return;
  // Only a selection consisting of the focused record alone is removed; a selection made of
  // several records survives when the focus leaves the view.
  if (SelectedRecordCount() == 1 && record->Selected()) record->SetSelected(false);
}

// --- Incremental search. The search state is the view's own: the item searched and the
// text typed; a match is a row whose display text of the item begins with the text,
// regardless of case.

TcxCustomGridTableItem* TcxCustomGridTableController::GetIncSearchingItem() {
  TcxCustomGridTableView* view = GridView();
  // With cell selection the search follows the focused item. Without it no cell is marked, so the
  // item set for the search is used, or else the first visible one.
  if (view->OptionsSelection()->CellSelect()) return FFocusedItem;
  if (TcxCustomGridTableItem* item = view->OptionsBehavior()->IncSearchItem()) return item;
  return view->VisibleItemCount() > 0 ? view->VisibleItems(0) : nullptr;
}

TcxDataControllerSearch* TcxCustomGridTableController::incSearch() { return GridView()->DataController()->Search(); }

TcxCustomGridTableItem* TcxCustomGridTableController::IncSearchingItem() {
  if (!IsIncSearching()) return nullptr;
  Integer index = incSearch()->ItemIndex();
  TcxCustomGridTableView* view = GridView();
  return index >= 0 && index < view->ItemCount() ? view->Items(index) : nullptr;
}

std::string TcxCustomGridTableController::IncSearchingText() { return incSearch()->SearchText(); }
bool TcxCustomGridTableController::IsIncSearching() { return incSearch()->Searching(); }

void TcxCustomGridTableController::CancelIncSearching() { incSearch()->Cancel(); }

void TcxCustomGridTableController::SetIncSearchingText(const std::string& Value) {
  if (Value == IncSearchingText()) return;
  TcxCustomGridTableItem* item = IncSearchingItem();
  // A search in progress goes on in the item it began with; the item to search is chosen anew only
  // at the start.
  if (!item) item = GetIncSearchingItem();
  if (!item) return;
  if (Value.empty())
    CancelIncSearching();
  else
    incSearch()->Locate(item->Index(), Value);  // a text nothing begins with is not taken
}

bool TcxCustomGridTableController::ProcessIncSearchKey(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_BACK: {
      // Takes one character off the end: "ab" becomes "a", and the next Backspace leaves an empty
      // text, for which SetIncSearchingText ends the search. True tells KeyDown that the key is
      // used up.
      std::string text = IncSearchingText();
      if (!text.empty()) text.pop_back();
      // The focused record begins with the longer text, so it stays focused.
      SetIncSearchingText(text);
      return true;
    }
    case VK_ESCAPE:
      CancelIncSearching();
      return true;
    case VK_UP:
    case VK_DOWN:
      if (onlyCtrl(Shift)) {
        incSearch()->LocateNext(Key == VK_DOWN);
        return true;
      }
      return false;
    default:
      return false;
  }
}

// --- Records.

void TcxCustomGridTableController::CreateNewRecord(bool AAppend) {
  TcxCustomGridTableView* view = GridView();
  TcxCustomDataController* dataController = view->DataController();
  // Noted before the new record moves the focus, which closes the editor; an editor that was open
  // is opened again on the new record, on the item focused by then.
  bool editorShown = FEditingController->IsEditing();
  if (AAppend) {
    if (!CanAppend(false)) return;
    dataController->Append();
  } else {
    if (!CanInsert(false)) return;
    dataController->Insert();
    if (CanMultiSelect()) SelectFocusedRecord();
  }
  // The state is asked again because the data may have refused the new record without an
  // exception; the focused item is then left alone.
  if ((dataController->GetEditState() & dceInsert) && view->OptionsBehavior()->FocusFirstCellOnNewRecord()) FocusFirstAvailableItem();
  if (editorShown) FEditingController->ShowEdit(FFocusedItem);
}

void TcxCustomGridTableController::DeleteSelection() {
  if (!CanDelete(false)) return;
  TcxCustomDataController* dataController = GridView()->DataController();
  Integer selected = dataController->GetSelectedCount();
  // A single selected record still counts as a selection when it is not the focused one: with row
  // 4 focused and only row 7 selected, row 7 is deleted, and the confirmation text is the one for
  // selected records.
  bool several = CanMultiSelect() && selected > 0 &&
                 (selected > 1 || dataController->GetSelectedRowIndex(0) != FocusedRowIndex());
  if (GridView()->OptionsData()->DeletingConfirmation()) {
    std::string text = cxGetResourceString(several ? &scxGridDeletingSelectedConfirmationText
                                                   : &scxGridDeletingFocusedConfirmationText);
    std::string caption = cxGetResourceString(&scxGridDeletingConfirmationCaption);
    if (Application->MessageBox(text, caption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  }
  if (several)
    dataController->DeleteSelection();
  else
    dataController->DeleteFocused();
}

// --- Editor.

void TcxCustomGridTableController::RefreshEditor() {
  // Brings an always-shown editor in line with the focused cell: opens it, moves it, or closes it
  // on a row without cells. Without that option it only clears the pending request. During a lock
  // or a running layout the cells have no reliable bounds, so the work waits for AfterPaint.
  FEditorRefreshPending = false;
  if (!FAllowEditorRefresh || !GridView()->OptionsBehavior()->AlwaysShowEditor()) return;
  if (IsLayoutPending()) {
    PostRefreshEditor();
    InvalidateFocusedRecord();  // so that a paint follows the layout, whatever the change was
    return;
  }
  TcxCustomGridRecord* record = FocusedRecord();
  if (FEditingController->IsEditing() && (!record || !record->HasCells() || !FFocusedItem)) {
    FEditingController->HideEdit(false);
    return;
  }
  FEditingController->ShowEdit(FFocusedItem);
  // An editor already open on the focused item is left open as it is, but for its place.
  if (FEditingController->EditingItem() == FFocusedItem) FEditingController->PlaceOverFocusedCell();
}

bool TcxCustomGridTableController::IsLayoutPending() {
  TcxCustomGrid* grid = GridView()->Grid();
  if (grid && grid->UpdateLockCount() > 0) return true;
  TcxCustomGridViewInfo* viewInfo = GridView()->ViewInfo();
  return viewInfo && viewInfo->IsCalculating();
}

// --- Focus, paint and mouse hooks.

void TcxCustomGridTableController::AfterPaint() {
  inherited::AfterPaint();
  if (FEditorRefreshPending) RefreshEditor();
}

void TcxCustomGridTableController::BeforePaint() {
  inherited::BeforePaint();
  // The editor is moved before the cells are painted, so that it does not stay for a moment over
  // the place the cell has left.
  if (FEditingController->UpdateNeeded()) FEditingController->UpdateEdit();
}

void TcxCustomGridTableController::BeforeKillFocus() {
  inherited::BeforeKillFocus();
  bool destroying = GridView()->IsDestroying();
  // A view being destroyed discards the value. Otherwise it is written into the record first and
  // the record is posted after that; a refused value throws, and nothing is posted.
  FEditingController->HideEdit(!destroying);
  TcxCustomDataController* dataController = GridView()->DataController();
  if (!destroying && dataController->IsEditing()) dataController->Post();
}

void TcxCustomGridTableController::DetailFocused(TcxCustomGridView* ADetailView) {
  ScopedRestore<bool> restore(FAllowFocusCheck);
  FAllowFocusCheck = false;
  inherited::DetailFocused(ADetailView);
  // The row the detail belongs to becomes the focused row here (without scrolling to it), so
  // that the master's data set follows the user into another row's details.
  Integer row = GridView()->DataController()->GetRowIndexByRecordIndex(
      ADetailView->DataController()->GetMasterRecordIndex(), false);
  if (row != -1) SetFocusedRecordIndex(row);
}

void TcxCustomGridTableController::DoEnter() {
  inherited::DoEnter();
  RefreshEditor();
}

void TcxCustomGridTableController::DoExit() {
  inherited::DoExit();
  TcxCustomDataController* dataController = GridView()->DataController();
  if (IsNewRecordCancelledOnExit())
    dataController->Cancel();
  else
    dataController->UpdateData();
}

bool TcxCustomGridTableController::MayFocus() {
  if (!inherited::MayFocus()) return false;
  TcxGridEditingController* editing = FEditingController.get();
  if (!Site()->Focused() || !editing->Edit() || !editing->IsEditing()) return true;
  return !GridView()->OptionsBehavior()->AlwaysShowEditor() && editing->Edit()->ValidateInput(false);
}

void TcxCustomGridTableController::FocusLost() {
  unselectFocusedOnExit();
  inherited::FocusLost();
  InvalidateFocusedRecord();
}

void TcxCustomGridTableController::FocusGained() {
  // When the editor itself has the keyboard the view had the focus all along, so this is not
  // treated as a gain.
  if (!FEditingController->IsEditorUnfocused()) return;
  inherited::FocusGained();
  InvalidateFocusedRecord();
  // The editor is left to AfterPaint, when the view has been laid out and its focused cell has a
  // place.
  FEditorRefreshPending = true;
}

void TcxCustomGridTableController::ControlFocusChanged() {
  inherited::ControlFocusChanged();
  InvalidateSelection();
}

void TcxCustomGridTableController::CancelMouseOperations() {
  inherited::CancelMouseOperations();
  StopPullFocusing();
  ClearDeferredSelection();
}

bool TcxCustomGridTableController::HasFocusedChild() {
  return inherited::HasFocusedChild() || !FEditingController->IsEditorUnfocused();
}

// ---------------------------------------------------------------------------------------
// In-site drag-and-drop operations of record views.

TcxCustomGridTableController* TcxCustomGridTableDragAndDropObject::Controller() const {
  return static_cast<TcxCustomGridTableController*>(inherited::Controller());
}
TcxCustomGridTableView* TcxCustomGridTableDragAndDropObject::GridView() const {
  return static_cast<TcxCustomGridTableView*>(inherited::GridView());
}
TcxCustomGridTableViewInfo* TcxCustomGridTableDragAndDropObject::ViewInfo() const {
  return static_cast<TcxCustomGridTableViewInfo*>(GridView()->ViewInfo());
}

void TcxCustomGridTableController::BeginDragAndDrop() {
  // The editor's value is written before the drag begins; a refusal throws, and the operation does
  // not start. EndDragAndDrop calls RefreshEditor, which brings an always-shown editor back.
  FEditingController->HideEdit(true);
  inherited::BeginDragAndDrop();
}

void TcxCustomGridTableController::EndDragAndDrop(bool Accepted) {
  inherited::EndDragAndDrop(Accepted);
  RefreshEditor();
}

void TcxCustomGridTableController::BeforeStartDrag() {
  inherited::BeforeStartDrag();
  EndRecordEdit();
}

void TcxCustomGridTableController::EndRecordEdit() {
  TcxCustomDataController* dataController = GridView()->DataController();
  if (!dataController->IsEditing()) return;
  // A changed record is posted; one opened for editing but not changed is cancelled, so no record
  // stays half edited while the drag runs.
  if (dataController->GetEditState() & dceModified)
    dataController->Post();
  else
    dataController->Cancel();
}

bool TcxCustomGridTableController::CanBeginStandardDrag(Integer X, Integer Y) {
  return inherited::CanBeginStandardDrag(X, Y) && GetRecordAt(X, Y) != nullptr;
}

TcxGridDirection TcxCustomGridTableController::GetDragScrollDirection(Integer X, Integer Y) {
  TRect area = ViewInfo()->ClientBounds();
  bool horizontal = IsRecordsScrollHorizontal();
  // With a top of 10 and a last visible row of 19, the pointer over row 10 scrolls back, over row
  // 19 or beyond the far edge it scrolls on, and over row 15 it does nothing. Above or left of the
  // area nothing scrolls, and neither does the new item record.
  if (!(horizontal ? X >= area.left : Y >= area.top)) return TcxGridDirection::None;
  if (horizontal ? X >= area.right : Y >= area.bottom)
    return horizontal ? TcxGridDirection::Right : TcxGridDirection::Down;
  TcxCustomGridRecord* record = GetRecordAt(X, Y);
  if (!record || record->IsNewItemRecord()) return TcxGridDirection::None;
  if (record->Index() == TopRecordIndex() && TopRecordIndex() > 0)
    return horizontal ? TcxGridDirection::Left : TcxGridDirection::Up;
  if (record->Index() >= LastVisibleRecordIndex()) return horizontal ? TcxGridDirection::Right : TcxGridDirection::Down;
  return TcxGridDirection::None;
}

void TcxCustomGridTableController::SetDragScrollDirection(TcxGridDirection Value) {
  // DragOver calls this for every mouse move; restarting the timer each time would put off its
  // tick as long as the pointer moves.
  if (FDragScrollDirection == Value) return;
  FDragScrollTimer.reset();
  FDragScrollDirection = Value;
  if (Value == TcxGridDirection::None) return;
  FDragScrollTimer.reset(new TTimer(nullptr));
  FDragScrollTimer->SetInterval(DragScrollInterval());
  FDragScrollTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomGridTableController::dragScrollTimerHandler));
}

void TcxCustomGridTableController::dragScrollTimerHandler(TObject*) { DragScrollStep(); }

void TcxCustomGridTableController::DragScrollStep() {
  bool forward = FDragScrollDirection == TcxGridDirection::Down || FDragScrollDirection == TcxGridDirection::Right;
  ScrollRecords(forward, 1);
  if (Site()->HandleAllocated()) Site()->Update();
}

void TcxCustomGridTableController::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  inherited::DragOver(Source, X, Y, State, Accept);
  TcxCustomGridTableOptionsBehavior* behavior = GridView()->OptionsBehavior();
  // Leaving the view ends the scrolling, the highlight and the wait for opening, but leaves the
  // focused record where the drag put it.
  bool leaving = State == dsDragLeave;
  if (behavior->DragScrolling())
    SetDragScrollDirection(leaving ? TcxGridDirection::None : GetDragScrollDirection(X, Y));
  if (behavior->DragHighlighting()) SetDragHighlightedRecord(leaving ? nullptr : GetRecordAt(X, Y));
  if (behavior->DragFocusing() == dfDragOver && !leaving)
    if (TcxCustomGridRecord* record = GetRecordAt(X, Y)) SetFocusedRecord(record);
  // Resting on a place that opens something (a record's expand button, a level tab of a
  // row's details) opens it after the grid's wait; anywhere else, or with the view's drag
  // opening off, the wait ends.
  if (TcxCustomGrid* grid = GridView()->Grid())
    if (grid->DragOpening())
      grid->Controller()->RequestDragOpen(leaving || !behavior->DragOpening()
                                              ? nullptr
                                              : GetDragOpenInfo(ViewInfo()->GetHitTest(TPoint{X, Y})));
}

TcxCustomGridDragOpenInfo* TcxCustomGridTableController::GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) {
  auto* button = dynamic_cast<TcxGridExpandButtonHitTest*>(AHitTest);
  if (!button || !button->ViewData || button->IsNewItemRecord) return nullptr;
  auto* viewData = dynamic_cast<TcxCustomGridTableViewData*>(button->ViewData);
  // The hit test carries an index, not a record, so it is checked against the present rows. Only a
  // collapsed record that can expand gives an object; null ends the wait in RequestDragOpen.
  if (!viewData || button->RecordIndex < 0 || button->RecordIndex >= viewData->RecordCount()) return nullptr;
  TcxCustomGridRecord* record = viewData->Records(button->RecordIndex);
  if (!record || !record->Expandable() || record->Expanded()) return nullptr;
  return new TcxGridDragOpenInfoExpand(record);
}

void TcxCustomGridTableController::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (TcxCustomGrid* grid = GridView()->Grid()) grid->Controller()->RequestDragOpen(nullptr);
  // The record is focused before the inherited handling, so code that reacts to the drop already
  // finds the target record focused.
  if (GridView()->OptionsBehavior()->DragFocusing() == dfDragDrop)
    if (TcxCustomGridRecord* record = GetRecordAt(X, Y)) SetFocusedRecord(record);
  inherited::DragDrop(Source, X, Y);
}

void TcxCustomGridTableController::EndDrag(TObject* Target, Integer X, Integer Y) {
  // The highlight and the scroll timer are ended here too, since a drag can finish over the view
  // without a leaving DragOver.
  SetDragHighlightedRecord(nullptr);
  SetDragScrollDirection(TcxGridDirection::None);
  inherited::EndDrag(Target, X, Y);
}

void TcxCustomGridTableController::StartDrag(TDragObject*& DragObject) {
  inherited::StartDrag(DragObject);
  Site()->SetDragCursor(SelectedRecordCount() > 1 ? cxGridMultiDragCursor : cxGridDragCursor);
}

TcxCustomGridRecord* TcxCustomGridTableController::GetRecordAt(Integer X, Integer Y) {
  auto* hit = dynamic_cast<TcxGridRecordHitTest*>(ViewInfo()->GetHitTest(X, Y));
  if (!hit) return nullptr;
  return hit->IsNewItemRecord ? ViewData()->NewItemRecord() : ViewData()->GetRecordByIndex(hit->RecordIndex);
}

void TcxCustomGridTableController::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The second press of a double click comes before the timer's time is up, so it keeps the editor
  // from opening.
  FEditingController->StopEditingTimer();
  // The press could not take the keyboard from the editor: its value was refused (and the
  // refusal shown), so the editor took the keyboard back with the value. The click ends there,
  // as on any control that cannot take the focus; focusing another record would meet the
  // same refusal again.
  if (FEditingController->IsErrorOnExit() && !Site()->Focused()) return;
  ViewDestroyGuard guard(GridView());
  inherited::MouseDown(Button, Shift, X, Y);
  if (!guard.Alive()) return;
  // The hit test instance is shared: it is taken again after the cell's own handling.
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(X, Y);
  // The focus comes before the selection, because IsRecordSelectionHit accepts only the focused
  // record. The hit test is then taken again, as focusing may have scrolled the rows.
  focusClickedCell(hitTest, Button);
  if (!guard.Alive()) return;
  hitTest = ViewInfo()->GetHitTest(X, Y);
  if (Button == mbLeft) DoMouseDownSelection(hitTest, Shift);
  if (dynamic_cast<TcxGridRecordHitTest*>(hitTest) && GridView()->OptionsBehavior()->PullFocusing() &&
      GetCapture() == Site()->WindowHandle()) {
    // Pull focusing starts only if the site still has the mouse capture; a handler that opened a
    // window or started another operation has taken it away, and the moves that follow are no
    // longer part of this press.
    FPullFocusing = true;
    FLastMousePoint = TPoint{X, Y};
  }
}

void TcxCustomGridTableController::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (!FPullFocusing) return;
  // A mouse move can be reported without the pointer having moved, for example after the rows
  // scrolled under it; following it would focus whatever record came to stand there.
  if (FLastMousePoint.x == X && FLastMousePoint.y == Y) return;
  FLastMousePoint = TPoint{X, Y};
  TcxGridDirection direction = TcxGridDirection::None;
  if (GetPullFocusingScrollingDirection(X, Y, direction)) {
    FPullFocusingDirection = direction;
    // The timer keeps running while the pointer stays outside, so moves out there change the
    // direction but do not restart it. It ends once the pointer is back inside.
    if (!FPullFocusingTimer) {
      FPullFocusingTimer.reset(new TTimer(nullptr));
      FPullFocusingTimer->SetInterval(10);
      FPullFocusingTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomGridTableController::pullFocusingTimerHandler));
    }
    return;
  }
  FPullFocusingTimer.reset();
  if (TcxCustomGridRecord* record = GetRecordAt(X, Y))
    if (record != FocusedRecord()) SetFocusedRecord(record);
}

void TcxCustomGridTableController::pullFocusingTimerHandler(TObject*) {
  bool forward = FPullFocusingDirection == TcxGridDirection::Down || FPullFocusingDirection == TcxGridDirection::Right;
  FocusNextRecord(FocusedRowIndex(), forward);
  if (Site()->HandleAllocated()) Site()->Update();
}

void TcxCustomGridTableController::StopPullFocusing() {
  FPullFocusing = false;
  FPullFocusingTimer.reset();
}

// A click on a record focuses it, and on a data cell the cell's item too.
void TcxCustomGridTableController::focusClickedCell(TcxCustomGridHitTest* AHitTest, TMouseButton AButton) {
  FMouseDownItem = nullptr;
  FMouseDownCellWasFocused = false;
  auto* hit = dynamic_cast<TcxGridRecordHitTest*>(AHitTest);
  // The hit may belong to another view's rows, such as those of a detail; only this view's own
  // records are focused here.
  if (!hit || hit->ViewData != ViewData() || (AButton != mbLeft && AButton != mbRight)) return;
  // An expand button or a row's level indent does not focus its record.
  if (!hit->AllowsSelection()) return;
  TcxCustomGridRecord* record =
      hit->IsNewItemRecord ? ViewData()->NewItemRecord() : ViewData()->GetRecordByIndex(hit->RecordIndex);
  if (!record) return;
  auto* cellHit = dynamic_cast<TcxGridRecordCellHitTest*>(AHitTest);
  auto* item = cellHit ? dynamic_cast<TcxCustomGridTableItem*>(cellHit->Item) : nullptr;
  // Must be noted before the focus moves below: MouseUp uses it to tell a click on a cell that was
  // focused already, which starts editing, from the click that focused it.
  FMouseDownCellWasFocused = record == FocusedRecord() && item && item == FFocusedItem;
  FMouseDownItem = item;
  if (record != FocusedRecord()) SetFocusedRecord(record);
  // A record that refused the focus ends the click, so that the item is not changed in a different
  // row from the one clicked.
  if (record != FocusedRecord()) return;
  if (item) SetFocusedItem(item);
}

void TcxCustomGridTableController::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  StopPullFocusing();
  TcxCustomGridHitTest* hitTest = ViewInfo()->GetHitTest(X, Y);
  if (Button == mbLeft) DoMouseUpSelection(hitTest, Shift);
  ClearDeferredSelection();
  // A plain click on the focused cell starts editing: at once with ImmediateEditor, else
  // after the double-click time when the cell was focused before the click.
  auto* cellHit = dynamic_cast<TcxGridRecordCellHitTest*>(ViewInfo()->GetHitTest(X, Y));
  // Taken into locals and cleared before DoCellClick, whose handler may run any code; whichever
  // way the method ends, the next press starts without leftovers.
  TcxCustomGridTableItem* item = FMouseDownItem;
  bool wasFocused = FMouseDownCellWasFocused;
  FMouseDownItem = nullptr;
  FMouseDownCellWasFocused = false;
  // A click on a data cell goes to the view's OnCellClick first, which may take it over.
  if (cellHit && item && cellHit->Item == item)
    if (auto* cell = dynamic_cast<TcxGridTableDataCellViewInfo*>(cellHit->ViewInfo))
      if (GridView()->DoCellClick(cell, Button, Shift)) return;
  // Editing needs the left button, press and release on the same item, and that item focused, so a
  // press that was dragged to another cell or whose focus was refused opens nothing.
  if (Button != mbLeft || !cellHit || !item || cellHit->Item != item || item != FFocusedItem) return;
  if (Shift.Contains(ssShift) || Shift.Contains(ssCtrl) || FEditingController->IsEditing()) return;
  if (GridView()->OptionsBehavior()->ImmediateEditor())
    FEditingController->StartEditingByMouse(item, Shift, X, Y);
  else if (wasFocused && !IsDblClick())
    FEditingController->StartEditingTimer(item);
}

bool TcxCustomGridTableController::GetPullFocusingScrollingDirection(Integer X, Integer Y,
                                                                     TcxGridDirection& ADirection) {
  // The far edges do not belong to the area: with an area from 0 to 400, X 399 is still inside and
  // 400 pulls to the right.
  TRect area = ViewInfo()->ClientBounds();
  if (IsRecordsScrollHorizontal()) {
    if (X < area.left) ADirection = TcxGridDirection::Left;
    else if (X >= area.right) ADirection = TcxGridDirection::Right;
    else return false;
  } else {
    if (Y < area.top) ADirection = TcxGridDirection::Up;
    else if (Y >= area.bottom) ADirection = TcxGridDirection::Down;
    else return false;
  }
  return true;
}

void TcxCustomGridTableController::PostGridModeBufferCountCheck() {
  // Outside grid mode there is no buffer to adjust. A timer already waiting covers further
  // requests, so many of them lead to one adjustment.
  if (!GridView()->DataController()->IsGridMode() || FGridModeTimer) return;
  FGridModeTimer.reset(new TTimer(nullptr));
  FGridModeTimer->SetInterval(1);
  FGridModeTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomGridTableController::gridModeTimerHandler));
}

void TcxCustomGridTableController::gridModeTimerHandler(TObject*) {
  // The buffer must not change under a running layout; the timer is left alive and tries again on
  // its next tick.
  if (ViewInfo()->IsCalculating()) return;
  FGridModeTimer.reset();
  if (IcxGridDataControllerLink* link = cxGridDataControllerLink(GridView()->DataController()))
    link->SyncGridModeBufferCount();
}

bool TcxCustomGridTableController::GetFocusedCellEditBounds(TcxCustomGridTableItem* AItem, TRect& ABounds) {
  auto* viewInfo = dynamic_cast<TcxCustomGridTableViewInfo*>(GridView()->ViewInfo());
  TcxCustomGridRecordsViewInfo* records = viewInfo ? viewInfo->RecordsViewInfo() : nullptr;
  if (!records) return false;
  // The layout's kept focused cell is dropped first, so that the cell is looked up for the present
  // focus and top record. False also when the focused cell belongs to another item, is not visible
  // or leaves no room for an editor.
  records->ResetFocusedCell();
  TcxGridTableDataCellViewInfo* cell = records->GetFocusedCell();
  if (!cell || cell->Item() != AItem || !cell->GetVisible()) return false;
  cell->GetEditBounds(ABounds);
  return !IsRectEmpty(&ABounds);
}

void TcxCustomGridTableController::BeforeLayoutCalculate() { FEditingController->BeforeLayoutCalculate(); }

void TcxCustomGridTableController::LayoutCalculated() {
  FEditingController->HideUnplacedEditor();
  UpdateScrollBars();
  // An always-shown editor cannot open while its cell is out of view (no row fits, say): it
  // opens once a layout brings the cell back, after the paint that shows the cell.
  TRect bounds;
  // FFocusedCellInView holds the answer of the previous layout. The refresh is asked for only on
  // the change from out of view to in view, so layouts during which the cell stays in view do not
  // ask again.
  bool inView = FFocusedItem && GetFocusedCellEditBounds(FFocusedItem, bounds) && !FFocusedItem->IsEditPartClipped();
  if (inView && !FFocusedCellInView && !FEditingController->IsEditing() &&
      GridView()->OptionsBehavior()->AlwaysShowEditor())
    PostRefreshEditor();
  FFocusedCellInView = inView;
}

void TcxCustomGridTableController::BeginScroll() { FEditingController->BeforeLayoutCalculate(); }

void TcxCustomGridTableController::EndScroll() {
  TcxGridEditingController* editing = FEditingController.get();
  if (!editing->IsEditing()) return;
  TRect bounds;
  // A scroll brings no new layout, so the place the layout would have given the editor is passed
  // on here; without a place, HideUnplacedEditor puts it out of sight.
  if (GetFocusedCellEditBounds(editing->EditingItem(), bounds)) editing->UpdateEditPosition(bounds);
  editing->HideUnplacedEditor();
  // The records moved without a paint of their own yet: the editor moves with them now.
  if (editing->UpdateNeeded()) editing->UpdateEdit();
}

// =======================================================================================
// The table controller: the top record.

Integer TcxCustomGridTableController::TopRecordIndex() {
  Integer count = ViewData()->RecordCount();
  if (count == 0) return -1;
  // The stored top may be older than the last change of the rows, so it is limited on reading: a
  // stored 90 with 50 rows left reads as 49. Without rows it is -1, which callers test for.
  return std::clamp<Integer>(FTopRecordIndex, 0, count - 1);
}

void TcxCustomGridTableController::SetTopRecordIndex(Integer Value) {
  Integer count = ViewData()->RecordCount();
  // Limits the top to the last full page and in grid mode may move the data set's window; without
  // records there is nothing to limit and -1 is stored.
  if (count > 0) CheckTopRecordIndex(Value);
  Value = count == 0 ? -1 : std::clamp<Integer>(Value, 0, count - 1);
  Integer previous = TopRecordIndex();
  // Stored even when the visible top stays the same, so that an outdated value gives way to the
  // limited one. An unchanged top ends the call with neither a layout nor an event.
  FTopRecordIndex = Value;
  if (Value == previous) return;
  // A cell's hint would stay over whatever row moves under it.
  HideHint();
  auto* viewInfo = dynamic_cast<TcxCustomGridTableViewInfo*>(GridView()->ViewInfo());
  // The rows are scrolled only if the layout is idle and can shift its records by this distance;
  // otherwise a whole new layout is asked for, which gives the same rows at a higher cost.
  if (viewInfo && viewInfo->RecordsViewInfo() && !viewInfo->IsCalculating() &&
      viewInfo->CanScrollRecordsBy(Value - previous)) {
    viewInfo->Scroll(Value - previous, 0, 0);
    // No layout follows a scroll: the vertical bar is told here.
    UpdateScrollBars();
  } else
    GridView()->LayoutChanged();
  // Raised last, when the view already stands at the new top, so a handler that reads
  // TopRecordIndex gets the new value.
  if (GridView()->OnTopRecordIndexChanged) GridView()->OnTopRecordIndexChanged(GridView());
}
