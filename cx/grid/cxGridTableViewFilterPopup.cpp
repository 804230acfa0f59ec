// The column filter drop-down of the tabular view: pressing a column header's filter
// button drops a list under the header with "(All)", "(Custom...)", "(Blanks)",
// "(NonBlanks)" and the column's values; choosing an entry changes the view's filter for
// that column at once.
#include <algorithm>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxFilter.h"
#include "cx/editors/choices/cxListBox.h"
#include "cx/foundation/cxFilterConsts.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewFilterPopup.h"
#include "platform/rtl/Scoped.h"

// Fills a list with one column's filter strings and turns the chosen line into a change of the
// filter criteria. A press on a header's filter button reaches Popup through the controller, which
// makes the window at first use and keeps it for later ones. InitPopup then fills, sizes and
// selects the list, in that order. FTexts carries the lines with their value entries as objects,
// and FValues is searched for the line to select, so the two have to be filled together. Enter or
// a mouse release goes to ApplyEntry, which copies the entry, closes the window and then edits the
// filter. The header button is borrowed, not owned, and unlinks itself when it is destroyed.
RTL_IMPLEMENT_CLASS(TcxGridFilterPopup)

// =======================================================================================
// The controller's drop-down.

TClass TcxGridTableController::GetFilterPopupClass() { return TcxGridFilterPopup::StaticClass(); }

TcxGridFilterPopup* TcxGridTableController::FilterPopup() {
  // The class comes from GetFilterPopupClass, so the drop-down can be replaced without touching
  // this code.
  if (!FFilterPopup) FFilterPopup.reset(As<TcxGridFilterPopup>(GetFilterPopupClass()->CreateInstance(GridView())));
  return FFilterPopup.get();
}

bool TcxGridTableController::IsFilterPopupOpen() const { return FFilterPopup && FFilterPopup->IsOpen(); }

void TcxGridTableController::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The popup hooks close an open drop-down before the press arrives here, and note when
  // the press lay on the drop-down's header; the flag is the press's own, so it is taken now.
  FFilterPopupClosedByPress = FFilterPopup && FFilterPopup->ClosedByOwnerClick();
  if (FFilterPopup) FFilterPopup->SetClosedByOwnerClick(false);
  // The press may destroy the view and this controller with it, so the flag is written afterwards
  // only while the guard still reports the view alive.
  ViewDestroyGuard guard(GridView());
  inherited::MouseDown(Button, Shift, X, Y);
  // The header button's StateChanged reads the flag during the inherited call; left set, it would
  // make a later press fail to open the list.
  if (guard.Alive()) FFilterPopupClosedByPress = false;
}

bool TcxGridTableView::IsControlFocused() {
  if (inherited::IsControlFocused()) return true;
  auto* controller = dynamic_cast<TcxGridTableController*>(Controller());
  // The open drop-down takes the focus, so without this the view would count as unfocused while
  // its own list is in use.
  return controller && controller->IsFilterPopupOpen();
}

// --- The header's filter button.

void TcxGridColumnHeaderFilterButtonViewInfo::StateChanged() {
  inherited::StateChanged();
  if (State() != gcsPressed) return;
  auto* controller = dynamic_cast<TcxGridTableController*>(Controller());
  if (!controller) return;
  // The press that closed this drop-down releases the button instead of opening it again.
  if (controller->FilterPopupClosedByPress()) {
    // This state change does not get past the pressed test above, so it cannot open the list.
    SetState(gcsHot);
    return;
  }
  controller->FilterPopup()->Popup(this);
}

void TcxGridColumnHeaderFilterButtonViewInfo::BeforeDestruction() {
  if (auto* controller = dynamic_cast<TcxGridTableController*>(GridView()->Controller()))
    if (TcxGridFilterPopup* popup = controller->ExistingFilterPopup())
      if (popup->FilterButton() == this) popup->SetFilterButton(nullptr);
  inherited::BeforeDestruction();
}

// =======================================================================================
// The drop-down.

TcxGridFilterPopup::TcxGridFilterPopup(TcxCustomGridView* AGridView)
    : TcxCustomPopupWindow(AGridView->Site()), FGridView(AGridView) {
  // Its right edge at the right edge of the column header.
  SetHorzAlignment(2);
  SetAnchorParent(AGridView->Site());
  // The drop-down opens from inside the header button's press, whose cells a chosen entry
  // lays out anew: it shows and returns, and the messages go on through the program's own
  // loop (its own loop would return into the freed cells).
  SetRunsModalLoop(false);
  FTexts.reset(new TStringList());
}

void TcxGridFilterPopup::AfterConstruction() {
  inherited::AfterConstruction();
  SetTakesFocus(true);
  SetTopmostWithOwner(true);
  FValues.reset(GetFilterCriteria()->CreateValueList());
  CreateListBox();
}

TcxGridFilterPopup::~TcxGridFilterPopup() = default;

// Null while no header button is linked, which ApplyEntry checks for.
TcxGridColumn* TcxGridFilterPopup::GetColumn() const { return FFilterButton ? FFilterButton->Column() : nullptr; }

TcxDataFilterCriteria* TcxGridFilterPopup::GetFilterCriteria() const { return FGridView->DataController()->Filter(); }

void TcxGridFilterPopup::SetFilterButton(TcxGridColumnHeaderFilterButtonViewInfo* Value) {
  if (FFilterButton == Value) return;
  // Closed while the old link is still in place, so that VisibleChanged can put the old button
  // back to normal.
  if (!Value && IsOpen()) CloseDropDown();
  FFilterButton = Value;
}

void TcxGridFilterPopup::CloseDropDown() { CloseUp(false); }

void TcxGridFilterPopup::CreateListBox() {
  FListBox = New<TcxListBox>(this);
  FListBox->Style()->LookAndFeel()->SetMasterLookAndFeel(FGridView->Control()->LookAndFeel());
  // Fixed owner drawing gives the lines one common height, set in AdjustListSize, and leaves their
  // look to DrawItem.
  FListBox->SetListStyle(lbOwnerDrawFixed);
  FListBox->Style()->SetBorderStyle(cbsNone);
  FListBox->Style()->SetHotTrack(false);
  FListBox->Style()->SetTransparentBorder(false);
  FListBox->SetParent(this);
  FListBox->SetOnDrawItem(TcxListBoxDrawItemEvent(this, &TcxGridFilterPopup::DrawItem));
  FListBox->SetOnKeyDown(TKeyEvent(this, &TcxGridFilterPopup::KeyDown));
  FListBox->SetOnMouseMove(TMouseMoveEvent(this, &TcxGridFilterPopup::MouseMove));
  FListBox->SetOnMouseUp(TMouseEvent(this, &TcxGridFilterPopup::MouseUp));
}

void TcxGridFilterPopup::Popup(TcxGridColumnHeaderFilterButtonViewInfo* AFilterButton) {
  // Linked before opening, because InitPopup takes the column and the anchor rectangle from this
  // button.
  SetFilterButton(AFilterButton);
  // A list that cannot be built leaves no drop-down behind: nothing shown, no lines kept,
  // and the header button up again.
  bool opened = false;
  // Runs on leaving the method, by exception too; opened stays false unless OpenPopup has
  // returned.
  ScopeExit undo([&] {
    if (opened) return;
    FListBox->ClearItems();
    FTexts->Clear();
    FValues->Clear();
    TcxGridColumnHeaderFilterButtonViewInfo* button = FFilterButton;
    // The link is dropped before the state changes, so whatever the change sets off finds no
    // button here.
    FFilterButton = nullptr;
    if (button) button->SetState(gcsNormal);
  });
  OpenPopup(FListBox);
  opened = true;
}

void TcxGridFilterPopup::InitPopup() {
  GridHourglassLock hourglass;
  inherited::InitPopup();
  SetFrameStyle(FGridView->LookAndFeelPainter()->GetPopupFrameStyle());
  Font()->Assign(FGridView->Control()->Font());
  TRect ownerRect;
  GetOwnerRect(ownerRect);
  SetAnchorBounds(ownerRect);
  // The font must be on this canvas before AdjustListSize, which measures the lines with it.
  FListBox->InnerListBox()->Canvas()->SetFont(Font());
  FillValues();
  AdjustListSize();
  FListBox->SetItems(FTexts.get());
  // Selected last, since the index refers to the lines just set.
  FListBox->SetItemIndex(currentEntryIndex());
}

void TcxGridFilterPopup::FillValues() { GetColumn()->DataBinding()->GetFilterStrings(FTexts.get(), FValues.get()); }

void TcxGridFilterPopup::GetOwnerRect(TRect& R) {
  // Top and bottom stay the button's and the sides become the header's: a button from 200 to 216
  // in a header from 100 to 220 gives 100 to 220.
  R = FFilterButton->Bounds;
  const TRect header = FFilterButton->HeaderViewInfo()->Bounds;
  R.left = header.left;
  R.right = header.right;
}

void TcxGridFilterPopup::AdjustListSize() {
  auto* view = static_cast<TcxCustomGridTableView*>(FGridView);
  TcxCustomGridTableFiltering* filtering = view->Filtering();
  const Integer count = FTexts->Count();
  const Integer rows = filtering->GetDropDownCount(count);
  TCanvas* canvas = FListBox->InnerListBox()->Canvas();
  // The sample has a capital and a descender, so the height covers both extremes of a line.
  const Integer itemHeight = canvas->TextHeight("Qq");
  FListBox->SetItemHeight(itemHeight);
  Integer width = filtering->DropDownWidth();
  // Zero means automatic: the widest text plus 4, which covers the 2 pixels DrawItem leaves on the
  // left and as many on the right.
  if (width == 0) {
    for (Integer i = 0; i < count; ++i) width = std::max(width, canvas->TextWidth(FTexts->Strings(i)));
    width += 4;
  }
  // Room for the scroll bar is added when some lines do not fit, so that it does not cover the
  // text.
  if (count > rows) width += cxGetScrollBarSize().cx;
  // Never narrower than the column header.
  const TRect header = FFilterButton->HeaderViewInfo()->Bounds;
  const Integer headerWidth = header.right - header.left;
  // The indent is the window's share of the width: with a header of 200, an indent of 2 and a list
  // of 90, 200 > 92 and the list becomes 198.
  if (headerWidth > GetHorzClientIndent() + width) width = headerWidth - GetHorzClientIndent();
  FListBox->SetBounds(0, 0, width, itemHeight * rows);
}

Integer TcxGridFilterPopup::currentEntryIndex() {
  TcxFilterCriteriaItem* condition = GetFilterCriteria()->FindItemByItemLink(GetColumn());
  // A column without a condition gives -1, so no line is preselected.
  return condition ? FValues->GetIndexByCriteriaItem(condition) : -1;
}

void TcxGridFilterPopup::replaceCondition(TcxFilterOperatorKind AOperator, const Variant& AValue,
                                          const std::string& ADisplayText) {
  // The blank, non-blank and value choices share this call, so they reach the filter in the same
  // way; the display text travels beside the value.
  GetColumn()->DataBinding()->AddToFilter(nullptr, AOperator, AValue, ADisplayText, true);
}

void TcxGridFilterPopup::ApplyEntry(Integer AIndex) {
  // The entry is read first: closing clears the list box's lines.
  const bool valid = AIndex >= 0 && AIndex < FTexts->Count() && GetColumn();
  TcxFilterValueItemKind kind = fviAll;
  Variant value;
  std::string displayText;
  if (valid) {
    const auto* entry = static_cast<const TcxFilterValueItem*>(FTexts->Objects(AIndex));
    kind = entry->Kind;
    value = entry->Value;
    displayText = entry->DisplayText;
  }
  TcxGridColumn* column = GetColumn();
  CloseDropDown();
  // An invalid choice has still closed the list, but leaves the filter untouched.
  if (!valid) return;

  TcxDataFilterCriteria* filter = GetFilterCriteria();
  // Held until the method returns, so that switching the filter on and replacing the condition are
  // one update.
  UpdateLock<TcxFilterCriteria> lock(filter);
  // A condition chosen while the filter is off would have no effect, so the filter is switched on.
  // The test relies on the order of the enumeration: a kind added between these two is activated
  // as well. All and custom are handled without this step.
  if (kind >= fviBlanks && kind <= fviValue) filter->SetActive(true);
  switch (kind) {
    case fviAll:
      // Removes this column's condition and leaves those of other columns.
      if (column->DataBinding()->Filtered()) filter->RemoveItemByItemLink(column);
      break;
    case fviCustom:
      static_cast<TcxCustomGridTableView*>(FGridView)->Filtering()->RunCustomizeDialog(column);
      break;
    case fviBlanks:
      replaceCondition(foEqual, value, cxGetFilterResourceString(&scxFilterBlankCaption));
      break;
    case fviNonBlanks:
      // Same caption as for blanks; the operator alone tells the two apart.
      replaceCondition(foNotEqual, value, cxGetFilterResourceString(&scxFilterBlankCaption));
      break;
    case fviSpecial:
      // The column decides what its special entry means, so no condition is written here.
      column->DoUserFiltering(value, displayText);
      break;
    case fviValue:
      replaceCondition(foEqual, value, displayText);
      break;
    default:
      break;
  }
}

void TcxGridFilterPopup::CloseUp(bool ACloseQuery) {
  inherited::CloseUp(ACloseQuery);
  if (FListBox) FListBox->ClearItems();
  // Closing takes the focus away from the list, so the site is told to work it out again, except
  // during destruction of the view.
  if (!FGridView->IsDestroying())
    if (TcxGridSite* site = FGridView->Site()) site->FocusChanged();
}

void TcxGridFilterPopup::VisibleChanged() {
  inherited::VisibleChanged();
  // Tied to the window's visibility rather than to the choice, so Escape raises the header button
  // as well.
  if (!Visible() && FFilterButton) FFilterButton->SetState(gcsNormal);
}

void TcxGridFilterPopup::Paint() { DrawFrame(); }

void TcxGridFilterPopup::DrawItem(TcxListBox*, TcxCanvas* ACanvas, Integer AIndex, TRect ARect,
                                  TOwnerDrawState AState) {
  ACanvas->FillRectangle(ARect);
  TRect textRect = ARect;
  textRect.left += 2;
  // Clear, so that the text does not paint a background of its own over the filled line; solid is
  // put back below for later fills.
  ACanvas->Brush()->SetStyle(bsClear);
  ACanvas->DrawFormattedText(FListBox->Items()->Strings(AIndex), textRect, cxAlignLeft | cxAlignTop | cxSingleLine);
  ACanvas->Brush()->SetStyle(bsSolid);
  if (AState.Contains(odFocused)) ACanvas->DrawFocusFrame(ARect);
}

void TcxGridFilterPopup::KeyDown(TObject*, Word& Key, TShiftState) {
  switch (Key) {
    case VK_RETURN:
      // Zeroing the key marks it as handled, so the list box does not act on it too.
      Key = 0;
      ApplyEntry(FListBox->GetCurrentIndex());
      break;
    case VK_ESCAPE:
      Key = 0;
      CloseDropDown();
      break;
    default:
      break;
  }
}

void TcxGridFilterPopup::MouseMove(TObject*, TShiftState, Integer X, Integer Y) {
  const Integer index = FListBox->FindItemAtPoint(TPoint{X, Y}, true);
  // Makes the current line follow the mouse, so Enter takes the line last pointed at. The
  // comparison spares the list a change on moves within one line.
  if (index != FListBox->GetCurrentIndex()) FListBox->SetCurrentIndex(index);
}

void TcxGridFilterPopup::MouseUp(TObject*, TMouseButton, TShiftState, Integer X, Integer Y) {
  // The mouse button is not looked at, so releasing any of them chooses the line.
  ApplyEntry(FListBox->FindItemAtPoint(TPoint{X, Y}, true));
}
