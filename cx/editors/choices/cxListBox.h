#pragma once
// cxListBox: a list box with the set's look-and-feel. The container draws the border; the
// inner list box holds and draws the strings, with the set's scroll bars over the native
// ones. Owner drawing goes through a TcxCanvas; an integral-height mode fits the control to
// whole items; a data binding selects the item whose text is the bound value.
#include <memory>

#include "cx/foundation/cxContainer.h"
#include "cx/foundation/cxDataUtils.h"
#include "platform/gui/StdCtrls.h"

class TcxListBox;

using TcxListBoxDrawItemEvent =
    TEvent<void(TcxListBox* AControl, TcxCanvas* ACanvas, Integer AIndex, TRect ARect, TOwnerDrawState AState)>;
using TcxListBoxMeasureItemEvent = TEvent<void(TcxListBox* AControl, Integer AIndex, Integer& Height)>;

// The list box inside a TcxListBox: no border, no tab stop, its look-and-feel follows the
// container style's.
class TcxInnerListBox : public TcxCustomInnerListBox {
  RTL_DECLARE_CLASS(TcxInnerListBox, TcxCustomInnerListBox)
public:
  using TConstructorArg = TComponent*;
  explicit TcxInnerListBox(TComponent* AOwner);

  // The container decides.
  bool CanFocus() override;
  TcxListBox* ListBox() const;

protected:
  void WndProc(TMessage& Message) override;
  void CreateWnd() override;
  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  // Acted on only while the binding allows changes.
  void Click() override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void MeasureItem(Integer Index, Integer& Height) override;
};

class TcxListBox : public TcxContainer {
  RTL_DECLARE_CLASS(TcxListBox, TcxContainer)
public:
  explicit TcxListBox(TComponent* AOwner);
  void AfterConstruction() override;
  ~TcxListBox() override;

  // --- New virtual operations.
  // Gives OnDrawItem the item to draw; true when the handler is assigned (it drew it).
  virtual bool DrawItem(TcxCanvas* ACanvas, Integer AIndex, const TRect& ARect, TOwnerDrawState AState);
  virtual TClass GetDataBindingClass() { return TcxCustomDataBinding::StaticClass(); }
  virtual TClass GetInnerListBoxClass() { return TcxInnerListBox::StaticClass(); }

  // --- The inner list box's list.
  TcxInnerListBox* InnerListBox() const { return FInnerListBox; }
  TcxCustomDataBinding* DataBinding() const { return FDataBinding.get(); }
  void ClearItems() { FInnerListBox->Clear(); }
  TStrings* Items() const { return FInnerListBox->Items(); }
  // Copies the strings, then lets the bound value select its item again.
  void SetItems(TStrings* Value);
  Integer ItemHeight() { return FInnerListBox->ItemHeight(); }
  void SetItemHeight(Integer Value);
  Integer ItemIndex() { return FInnerListBox->ItemIndex(); }
  void SetItemIndex(Integer Value) { FInnerListBox->SetItemIndex(Value); }
  Integer GetCurrentIndex() { return ItemIndex(); }
  void SetCurrentIndex(Integer Value) { SetItemIndex(Value); }
  TListBoxStyle ListStyle() const { return FInnerListBox->Style(); }
  void SetListStyle(TListBoxStyle Value);
  bool AutoComplete() const { return FInnerListBox->AutoComplete(); }
  void SetAutoComplete(bool Value) { FInnerListBox->SetAutoComplete(Value); }
  Integer Columns() const { return FInnerListBox->Columns(); }
  // The inner scroll bars follow.
  void SetColumns(Integer Value);
  bool ExtendedSelect() const { return FInnerListBox->ExtendedSelect(); }
  void SetExtendedSelect(bool Value) { FInnerListBox->SetExtendedSelect(Value); }
  bool MultiSelect() const { return FInnerListBox->MultiSelect(); }
  void SetMultiSelect(bool Value) { FInnerListBox->SetMultiSelect(Value); }
  Integer ScrollWidth() { return FInnerListBox->ScrollWidth(); }
  void SetScrollWidth(Integer Value);
  bool Sorted() const { return FInnerListBox->Sorted(); }
  void SetSorted(bool Value) { FInnerListBox->SetSorted(Value); }
  Integer TabWidth() const { return FInnerListBox->TabWidth(); }
  void SetTabWidth(Integer Value) { FInnerListBox->SetTabWidth(Value); }
  Integer Count() { return FInnerListBox->Count(); }
  void SetCount(Integer Value) { FInnerListBox->SetCount(Value); }
  bool Selected(Integer Index) { return FInnerListBox->Selected(Index); }
  void SetSelected(Integer Index, bool Value) { FInnerListBox->SetSelected(Index, Value); }
  Integer TopIndex() { return FInnerListBox->TopIndex(); }
  void SetTopIndex(Integer Value) { FInnerListBox->SetTopIndex(Value); }
  const TLBGetDataEvent& OnData() const { return FInnerListBox->OnData(); }
  void SetOnData(const TLBGetDataEvent& Value) { FInnerListBox->SetOnData(Value); }
  const TLBFindDataEvent& OnDataFind() const { return FInnerListBox->OnDataFind(); }
  void SetOnDataFind(const TLBFindDataEvent& Value) { FInnerListBox->SetOnDataFind(Value); }
  const TLBGetDataObjectEvent& OnDataObject() const { return FInnerListBox->OnDataObject(); }
  void SetOnDataObject(const TLBGetDataObjectEvent& Value) { FInnerListBox->SetOnDataObject(Value); }

  bool IntegralHeight() const { return FIntegralHeight; }
  // Applies the bounds at once.
  void SetIntegralHeight(bool Value);
  const TcxListBoxDrawItemEvent& OnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(const TcxListBoxDrawItemEvent& Value) { FOnDrawItem = Value; }
  const TcxListBoxMeasureItemEvent& OnMeasureItem() const { return FOnMeasureItem; }
  // The inner list box asks for heights only while a handler is assigned.
  void SetOnMeasureItem(const TcxListBoxMeasureItemEvent& Value) { FOnMeasureItem = Value; }

  // The item at P (the list box's coordinates); with AExisting, -1 where no item lies.
  Integer FindItemAtPoint(const TPoint& P, bool AExisting);
  // The height that shows whole items only, for the requested height (at least one item).
  Integer FittedHeight(Integer ARequested);
  // Whether integral height applies now (set, and not aligned to the left, right or client).
  bool IntegralHeightApplies();

  bool ExecuteAction(TBasicAction* Action) override;
  bool UpdateAction(TBasicAction* Action) override;
  bool IsInternalControl(TControl* AControl) override;
  void DragCanceled() override;
  void ShowBoundValue() override;
  void WriteBoundValue() override;
  void AdjustInnerControlBounds() override;

protected:
  friend class TcxInnerListBox;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void DoExit() override;
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  // The height of item AIndex as the list style gives it.
  Integer itemHeightOf(Integer AIndex);
  bool canModify() { return !FDataBinding || FDataBinding->CanModify(); }

private:
  TcxInnerListBox* FInnerListBox = nullptr;
  std::unique_ptr<TcxCustomDataBinding> FDataBinding;
  bool FIntegralHeight = false;
  bool FExiting = false;
  bool FFitting = false;
  TcxListBoxDrawItemEvent FOnDrawItem;
  TcxListBoxMeasureItemEvent FOnMeasureItem;
};
