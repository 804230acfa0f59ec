/*
 * Builds a list box out of two controls: a container that draws the border and an inner list box
 * that holds the strings and the selection. AfterConstruction creates the data binding and the
 * inner control, and the container's list accessors forward to that control. Events run the other
 * way: the inner control hands drawing, measuring, focus and permission questions to the container
 * it finds through ListBox. The binding calls ShowBoundValue to select an item and WriteBoundValue
 * to collect the selected text, and DoExit posts the value. Integral height is worked out in
 * FittedHeight and applied both when a size is requested and when the inner bounds are adjusted.
 */
#include "cx/editors/choices/cxListBox.h"

#include <algorithm>

#include "cx/foundation/cxControls.h"
#include "cx/foundation/cxGraphics.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

// ---------------------------------------------------------------------------------------
// TcxInnerListBox.

TcxInnerListBox::TcxInnerListBox(TComponent* AOwner) : TcxCustomInnerListBox(AOwner) { SetTabStop(false); }

// Null when the container is not a TcxListBox, so callers test the result and fall back to the
// inherited behaviour.
TcxListBox* TcxInnerListBox::ListBox() const { return dynamic_cast<TcxListBox*>(Container()); }

bool TcxInnerListBox::CanFocus() {
  if (TcxListBox* box = ListBox()) return box->CanFocus();
  return TcxCustomInnerListBox::CanFocus();
}

void TcxInnerListBox::CreateWnd() {
  TcxCustomInnerListBox::CreateWnd();
  UpdateScrollBars();
}

bool TcxInnerListBox::ExecuteAction(TBasicAction* Action) {
  if (TcxCustomInnerListBox::ExecuteAction(Action)) return true;
  TcxListBox* box = ListBox();
  return box && box->DataBinding() && box->DataBinding()->ExecuteDataAction(Action);
}

bool TcxInnerListBox::UpdateAction(TBasicAction* Action) {
  if (TcxCustomInnerListBox::UpdateAction(Action)) return true;
  TcxListBox* box = ListBox();
  return box && box->DataBinding() && box->DataBinding()->UpdateDataAction(Action);
}

// While the value may not change, the inherited Click is skipped. A list without a binding counts
// as modifiable.
void TcxInnerListBox::Click() {
  TcxListBox* box = ListBox();
  if (box && !box->canModify()) return;
  TcxCustomInnerListBox::Click();
}

void TcxInnerListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  TcxListBox* box = ListBox();
  if (box && box->DrawItem(cxCanvas(), Index, Rect, State)) return;
  TcxCustomInnerListBox::DrawItem(Index, Rect, State);
}

// The handler gets the container as its sender, and Height arrives holding a value that it may
// leave or replace.
void TcxInnerListBox::MeasureItem(Integer Index, Integer& Height) {
  TcxListBox* box = ListBox();
  if (box && box->OnMeasureItem())
    box->OnMeasureItem()(box, Index, Height);
  else
    TcxCustomInnerListBox::MeasureItem(Index, Height);
}

void TcxInnerListBox::WndProc(TMessage& Message) {
  TcxListBox* box = ListBox();
  if (Message.Msg == WM_LBUTTONDOWN && box && !box->canModify() && !ComponentState().Contains(csDesigning)) {
    // Without permission to change the value a press only takes the focus: the selection
    // stays where it is.
    if (CanFocus()) SetFocus();
    // The native list never sees this press, so the mouse-down call is made by hand. The left
    // button is added explicitly to whatever state the message's key flags give.
    TShiftState shift = KeysToShiftState(static_cast<Word>(Message.WParam));
    shift.Include(ssLeft);
    // The coordinates are signed 16-bit halves of LParam. Without the casts to short, a position
    // of -1 would arrive as 65535.
    MouseDown(mbLeft, shift, static_cast<short>(LOWORD(Message.LParam)), static_cast<short>(HIWORD(Message.LParam)));
    Message.Result = 0;
    return;
  }
  TcxCustomInnerListBox::WndProc(Message);
}

// ---------------------------------------------------------------------------------------
// TcxListBox.

RTL_BEGIN_CLASS(TcxListBox)
  using T = TcxListBox;
  // The accessors behind entries such as Items, Columns and Sorted go straight to the inner list
  // box without a null test, so they can be used only after AfterConstruction has run.
  PUBLISH(Align);
  PUBLISH(Anchors);
  PUBLISH(AutoComplete).Default(true);
  PUBLISH(BiDiMode);
  PUBLISH(Columns).Default(0);
  PUBLISH(Constraints);
  PUBLISH(DragCursor);
  PUBLISH(DragKind);
  PUBLISH(DragMode);
  PUBLISH(Enabled).Default(true);
  PUBLISH(ExtendedSelect).Default(true);
  PUBLISH(IntegralHeight).Default(false);
  PUBLISH(ItemHeight);
  PUBLISH(Items);
  PUBLISH(ListStyle).Default(lbStandard);
  PUBLISH(MultiSelect).Default(false);
  PUBLISH(ParentBiDiMode);
  PUBLISH(ParentColor);
  PUBLISH(ParentFont);
  PUBLISH(ParentShowHint);
  PUBLISH(PopupMenu);
  PUBLISH(ScrollWidth).Default(0);
  PUBLISH(ShowHint);
  PUBLISH(Sorted).Default(false);
  PUBLISH(Style);
  PUBLISH(TabOrder);
  PUBLISH(TabStop);
  PUBLISH(TabWidth).Default(0);
  PUBLISH(Visible);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  PUBLISH(OnData);
  PUBLISH(OnDataFind);
  PUBLISH(OnDataObject);
  PUBLISH(OnDblClick);
  PUBLISH(OnDragDrop);
  PUBLISH(OnDragOver);
  PUBLISH(OnDrawItem);
  PUBLISH(OnEndDock);
  PUBLISH(OnEndDrag);
  PUBLISH(OnEnter);
  PUBLISH(OnExit);
  PUBLISH(OnKeyDown);
  PUBLISH(OnKeyPress);
  PUBLISH(OnKeyUp);
  PUBLISH(OnMeasureItem);
  PUBLISH(OnMouseDown);
  PUBLISH(OnMouseMove);
  PUBLISH(OnMouseUp);
  PUBLISH(OnStartDock);
  PUBLISH(OnStartDrag);
RTL_END_CLASS

TcxListBox::TcxListBox(TComponent* AOwner) : TcxContainer(AOwner) {}

void TcxListBox::AfterConstruction() {
  TcxContainer::AfterConstruction();
  // Done here and not in the constructor because GetDataBindingClass and GetInnerListBoxClass are
  // virtual: during construction a descendant's overrides would not be called.
  FDataBinding.reset(TcxCustomDataBinding::CreateOfClass(GetDataBindingClass(), this, this));
  FDataBinding->SetOnValueChanged(TEvent<void()>(this, &TcxListBox::ShowBoundValue));
  FDataBinding->SetOnStoreRequest(TEvent<void()>(this, &TcxListBox::WriteBoundValue));
  auto* inner = dynamic_cast<TcxInnerListBox*>(GetInnerListBoxClass()->CreateInstance(static_cast<TComponent*>(this)));
  if (!inner) throw EInvalidCast("Invalid class typecast");
  FInnerListBox = inner;
  inner->SetContainer(this);
  inner->LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  inner->SetParent(this);
  SetInnerControl(inner);
  // Comes last so that the inner control already exists when the initial size is applied.
  SetBounds(Left(), Top(), 121, 97);
}

TcxListBox::~TcxListBox() {
  // The container lets go of the inner control first, and the field is cleared before Free, so
  // calls that arrive during destruction find null and return or use the inherited path.
  SetInnerControl(nullptr);
  TcxInnerListBox* inner = FInnerListBox;
  FInnerListBox = nullptr;
  if (inner) inner->Free();
  FDataBinding.reset();
}

bool TcxListBox::DrawItem(TcxCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  if (!FOnDrawItem) return false;
  FOnDrawItem(this, ACanvas, AIndex, ARect, AState);
  return true;
}

void TcxListBox::SetItems(TStrings* Value) {
  FInnerListBox->SetItems(Value);
  FDataBinding->NotifyValueChanged();
}

void TcxListBox::SetItemHeight(Integer Value) { FInnerListBox->SetItemHeight(Value); }

void TcxListBox::SetListStyle(TListBoxStyle Value) { FInnerListBox->SetStyle(Value); }

void TcxListBox::SetColumns(Integer Value) {
  FInnerListBox->SetColumns(Value);
  FInnerListBox->UpdateScrollBars();
}

void TcxListBox::SetScrollWidth(Integer Value) { FInnerListBox->SetScrollWidth(Value); }

// Switching the mode off keeps the height last fitted, because the height originally requested is
// not remembered.
void TcxListBox::SetIntegralHeight(bool Value) {
  if (FIntegralHeight == Value) return;
  FIntegralHeight = Value;
  AdjustInnerControlBounds();
}

Integer TcxListBox::FindItemAtPoint(const TPoint& P, bool AExisting) {
  // Shifts P into the inner control's coordinates: with that control at (2, 2), the point (10, 20)
  // becomes (8, 18).
  return FInnerListBox->ItemAtPos(TPoint{P.x - FInnerListBox->Left(), P.y - FInnerListBox->Top()}, AExisting);
}

bool TcxListBox::IntegralHeightApplies() {
  return FIntegralHeight && Align() != alLeft && Align() != alRight && Align() != alClient;
}

// AIndex may lie past the last item, since FittedHeight also counts blank rows. The measure
// handler is not asked about such rows; they get the plain item height.
Integer TcxListBox::itemHeightOf(Integer AIndex) {
  switch (ListStyle()) {
    case lbOwnerDrawFixed:
    case lbVirtualOwnerDraw:
      return FInnerListBox->ItemHeight();
    case lbOwnerDrawVariable: {
      Integer height = FInnerListBox->ItemHeight();
      if (FOnMeasureItem && AIndex < FInnerListBox->Count()) FOnMeasureItem(this, AIndex, height);
      return height;
    }
    default:
      return GetCanvas()->GetFontHeight(Font());
  }
}

// Adds rows until the total meets or passes the request, then steps back one row. With a border of
// 4 in all, rows of 16 and no horizontal bar, the totals run 20, 36, 52, 68: a request of 60 gives
// 52, and a request of 10 gives 20.
Integer TcxListBox::FittedHeight(Integer ARequested) {
  TRect extent{0, 0, 0, 0};
  GetBorderExtent(extent);
  const Integer border = extent.top + extent.bottom;
  const TSize bars = cxGetScrollBarSize();
  Integer scrollWidth = ScrollWidth();
  if (scrollWidth > 0) scrollWidth += 4;
  const Integer count = FInnerListBox->Count();
  // The height that shows items 0..ALast, with the horizontal bar when the client width
  // (less the vertical bar while items remain below) is narrower than the scroll width.
  Integer itemsHeight = 0;
  auto totalFor = [&](Integer ALast, Integer AItemsHeight) {
    Integer total = border + AItemsHeight;
    Integer clientWidth = Width() - extent.left - extent.right;
    // With a client width of 117, a vertical bar of 17 and a scroll width of 104, the horizontal
    // bar is counted while items remain below (100 < 104) but not once the last item fits (117).
    if (ALast + 1 < count) clientWidth -= bars.cx;
    if (clientWidth < scrollWidth) total += bars.cy;
    return total;
  };
  Integer previousItemsHeight = 0;
  Integer i = 0;
  for (;; ++i) {
    previousItemsHeight = itemsHeight;
    // A zero height would never reach the request.
    itemsHeight += std::max<Integer>(1, itemHeightOf(i));
    Integer total = totalFor(i, itemsHeight);
    if (total == ARequested) return ARequested;
    if (total > ARequested) break;
  }
  if (i == 0) return totalFor(0, itemsHeight);
  // Computed afresh rather than by subtracting the last row, because the horizontal bar may apply
  // to one row count and not to the next.
  return totalFor(i - 1, previousItemsHeight);
}

bool TcxListBox::CanResize(Integer& NewWidth, Integer& NewHeight) {
  // The inner control may not exist yet when a resize arrives. While loading, the height is taken
  // as given.
  if (FInnerListBox && IntegralHeightApplies() && !IsLoading()) NewHeight = FittedHeight(NewHeight);
  return TcxContainer::CanResize(NewWidth, NewHeight);
}

void TcxListBox::AdjustInnerControlBounds() {
  if (!FInnerListBox) {
    TcxContainer::AdjustInnerControlBounds();
    return;
  }
  // SetHeight can lead back into this method; FFitting stops the nested call from fitting again.
  if (IntegralHeightApplies() && !FFitting) {
    FFitting = true;
    ScopeExit atEnd([&] { FFitting = false; });
    Integer fitted = FittedHeight(Height());
    if (fitted != Height()) SetHeight(fitted);
  }
  TRect before = FInnerListBox->BoundsRect();
  TcxContainer::AdjustInnerControlBounds();
  TRect after = FInnerListBox->BoundsRect();
  bool changed = before.left != after.left || before.top != after.top || before.right != after.right ||
                 before.bottom != after.bottom;
  // Discards mouse moves still queued for the inner window after its bounds change. The handle
  // test matters: given a null window, PeekMessage would take the mouse moves of the whole thread.
  if (changed && FInnerListBox->HandleAllocated()) {
    MSG msg;
    while (PeekMessageA(&msg, FInnerListBox->WindowHandle(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
    }
  }
}

// Matches by text: of several equal strings the first is selected, and a value that is not in the
// list clears the selection.
void TcxListBox::ShowBoundValue() {
  if (!FInnerListBox || !FDataBinding) return;
  if (FDataBinding->HasDataValue())
    FInnerListBox->SetItemIndex(Items()->IndexOf(VarToStr(FDataBinding->GetDataValue(1, Focused()))));
  else
    FInnerListBox->SetItemIndex(-1);
}

// With nothing selected the binding receives an empty string, not Null.
void TcxListBox::WriteBoundValue() {
  if (!FInnerListBox || !FDataBinding) return;
  Integer index = FInnerListBox->ItemIndex();
  std::string text = index >= 0 && index < Items()->Count() ? Items()->Strings(index) : std::string();
  FDataBinding->SetDataValue(1, Variant(text));
}

bool TcxListBox::ExecuteAction(TBasicAction* Action) {
  if (TcxContainer::ExecuteAction(Action)) return true;
  return FDataBinding && FDataBinding->ExecuteDataAction(Action);
}

bool TcxListBox::UpdateAction(TBasicAction* Action) {
  if (TcxContainer::UpdateAction(Action)) return true;
  return FDataBinding && FDataBinding->UpdateDataAction(Action);
}

bool TcxListBox::IsInternalControl(TControl* AControl) {
  if (FInnerListBox && AControl &&
      (AControl == FInnerListBox->HScrollBar() || AControl == FInnerListBox->VScrollBar()))
    return true;
  return TcxContainer::IsInternalControl(AControl);
}

void TcxListBox::DragCanceled() {
  TcxContainer::DragCanceled();
  if (FInnerListBox) FInnerListBox->DragCanceled();
}

// The inherited call comes first, so key handling there still sees the key. Zeroing Key afterwards
// keeps navigation keys from moving the selection when the value may not change. Escape resets the
// binding.
void TcxListBox::KeyDown(Word& Key, TShiftState Shift) {
  TcxContainer::KeyDown(Key, Shift);
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (!canModify()) Key = 0;
      break;
    case VK_ESCAPE:
      if (FDataBinding) FDataBinding->Reset();
      break;
    default:
      break;
  }
}

void TcxListBox::KeyPress(char& Key) {
  TcxContainer::KeyPress(Key);
  // Typed characters could select an item, so they are swallowed, while control characters such as
  // Enter (13) pass. The unsigned cast keeps characters above 127 from counting as negative where
  // char is signed.
  if (static_cast<unsigned char>(Key) >= 32 && !canModify()) Key = 0;
}

void TcxListBox::DoExit() {
  if (IsDestroying() || FExiting) return;
  // Posting the value or returning the focus can cause another exit; the flag makes that nested
  // call return at once.
  FExiting = true;
  ScopeExit atEnd([&] { FExiting = false; });
  try {
    FDataBinding->PostValue();
  } catch (...) {
    // The value stays to be corrected here.
    SetFocus();
    // Rethrowing also skips the inherited DoExit, so a failed post does not complete the exit.
    throw;
  }
  TcxContainer::DoExit();
}

void TcxListBox::WndProc(TMessage& Message) {
  if (Message.Msg >= 0x180 && Message.Msg <= 0x1B0 && FInnerListBox) {
    // The system list-box messages are the inner list box's.
    if (FInnerListBox->HandleAllocated())
      Message.Result = SendMessageA(FInnerListBox->WindowHandle(), Message.Msg, Message.WParam, Message.LParam);
    else
      Message.Result = FInnerListBox->Perform(Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // The inherited handling runs first, so the scroll bars are updated after the selection change
  // has been processed.
  TcxContainer::WndProc(Message);
  if (Message.Msg == WM_COMMAND && HIWORD(Message.WParam) == LBN_SELCHANGE && FInnerListBox)
    FInnerListBox->UpdateScrollBars();
}

RTL_IMPLEMENT_CLASS(TcxInnerListBox)
