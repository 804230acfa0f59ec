#pragma once
// cxGridTableViewFilterPopup: the column filter drop-down under a header's filter button
// (cxGridTableViewFilterPopup.cpp).
#include <memory>
#include <string>

#include "cx/data/Forward.h"
#include "cx/data/cxFilter.h"
#include "cx/foundation/cxContainer.h"
#include "cx/grid/Forward.h"

// =======================================================================================
// The column filter drop-down: pressing a header's filter button drops a list of the
// column's values under the header; choosing an entry filters the view by it at once.

class TcxListBox;

class TcxGridFilterPopup : public TcxCustomPopupWindow {
  RTL_DECLARE_CLASS(TcxGridFilterPopup, TcxCustomPopupWindow)
public:
  using TConstructorArg = TcxCustomGridView*;
  explicit TcxGridFilterPopup(TcxCustomGridView* AGridView);
  void AfterConstruction() override;
  ~TcxGridFilterPopup() override;

  TcxCustomGridView* GridView() const { return FGridView; }
  TcxListBox* ListBox() const { return FListBox; }
  // The lines shown, each with its value-list entry as the object.
  TStringList* Texts() const { return FTexts.get(); }
  TcxDataFilterValueList* Values() const { return FValues.get(); }
  TcxGridColumnHeaderFilterButtonViewInfo* FilterButton() const { return FFilterButton; }
  // Clearing the button of an open drop-down closes it first.
  void SetFilterButton(TcxGridColumnHeaderFilterButtonViewInfo* Value);
  TcxGridColumn* GetColumn() const;
  TcxDataFilterCriteria* GetFilterCriteria() const;
  void CloseDropDown();

  virtual void FillValues();
  virtual void AdjustListSize();
  // Applies the entry at AIndex (-1: none) to the column's filter, after closing.
  virtual void ApplyEntry(Integer AIndex);
  virtual void GetOwnerRect(TRect& R);
  virtual void CreateListBox();
  // Opens for the button, the list box taking the focus.
  virtual void Popup(TcxGridColumnHeaderFilterButtonViewInfo* AFilterButton);

  void InitPopup() override;
  void CloseUp(bool ACloseQuery) override;
  void VisibleChanged() override;

protected:
  void Paint() override;
  void DrawItem(TcxListBox* AControl, TcxCanvas* ACanvas, Integer AIndex, TRect ARect, TOwnerDrawState AState);
  void KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void MouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  using TcxCustomPopupWindow::KeyDown;
  using TcxCustomPopupWindow::MouseMove;
  using TcxCustomPopupWindow::MouseUp;

private:
  // The entry that stands for the column's present condition; -1 for none.
  Integer currentEntryIndex();
  // Replaces the column's conditions by one: column AOperator AValue.
  void replaceCondition(TcxFilterOperatorKind AOperator, const Variant& AValue, const std::string& ADisplayText);

  TcxCustomGridView* FGridView;
  TcxListBox* FListBox = nullptr;
  std::unique_ptr<TStringList, TObjectDeleter> FTexts;
  TcxGridColumnHeaderFilterButtonViewInfo* FFilterButton = nullptr;
  std::unique_ptr<TcxDataFilterValueList, TObjectDeleter> FValues;
};
