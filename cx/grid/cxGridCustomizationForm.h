// The tabular view's customization form: a small tool window listing the columns that are
// not shown. Headers dragged onto it hide their columns; items dragged out of its list show
// them again where they are dropped.
#pragma once

#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrlsTimer.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "cx/foundation/cxGraphics.h"

extern const TResStringRec scxGridCustomizationFormCaption;
extern const TResStringRec scxGridCustomizationFormColumnsPageCaption;

class TcxGridTableController;
class TcxGridTableView;
class TcxGridColumn;
class TcxCustomGridHitTest;
class TcxGridTableCustomizationForm;

// A list of the view's items drawn as column headers; a drag of an item starts the view's
// drag-and-drop operation in the grid's site.
class TcxCustomGridTableItemsListBox : public TListBox {
  RTL_DECLARE_CLASS(TcxCustomGridTableItemsListBox, TListBox)
public:
  explicit TcxCustomGridTableItemsListBox(TComponent* AOwner);

  TcxGridTableCustomizationForm* Form() const;
  TcxGridTableView* GridView() const;
  Integer PressedIndex() const { return FPressedIndex; }

  virtual TcxCustomGridHitTest* GetDragHitTest() { return nullptr; }
  virtual void RefreshItems();

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WMNCCalcSize(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void WMCancelMode(TMessage& Message);
  // Item height: the text height of "Qq", the header edges and 4 pixels.
  void recalcItemHeight();
  bool hasOwnBorder();

private:
  TObjectPtr<TcxCanvas> FCanvas;
  Integer FPressedIndex = -1;
  TPoint FMouseDownPos{0, 0};
};

class TcxGridTableColumnsListBox : public TcxCustomGridTableItemsListBox {
  RTL_DECLARE_CLASS(TcxGridTableColumnsListBox, TcxCustomGridTableItemsListBox)
public:
  using TcxCustomGridTableItemsListBox::TcxCustomGridTableItemsListBox;
  TcxCustomGridHitTest* GetDragHitTest() override;
  // Every column of the view, in item order, that is neither hidden nor shown.
  void RefreshItems() override;
  TcxGridColumn* ColumnAt(Integer Index) const;
};

class TcxGridTableCustomizationForm : public TForm {
  RTL_DECLARE_CLASS(TcxGridTableCustomizationForm, TForm)
public:
  using TConstructorArg = TcxGridTableController*;
  explicit TcxGridTableCustomizationForm(TcxGridTableController* AController);
  ~TcxGridTableCustomizationForm() override;

  TcxGridTableController* Controller() const { return FController; }
  TcxGridTableView* GridView() const;
  TcxGridTableColumnsListBox* ColumnsListBox() const { return FColumnsListBox; }
  TTabSheet* ColumnsPage() const { return FColumnsPage; }
  TPageControl* PageControl() const { return FPageControl; }
  Integer Margin() const { return FMargin; }

  virtual void CalculateMetrics();
  virtual void CreateControls();
  virtual void GetColumnsPageClientBounds(TRect& R);
  virtual TClass GetItemsListBoxClass();
  virtual void GetPageControlBounds(TRect& R);
  virtual void GetControlsBounds(TRect& R) { GetPageControlBounds(R); }
  virtual void CreatePages();
  // Refills the columns list (columns removed, shown, hidden or renamed).
  virtual void RefreshLists();

  TTabSheet* CreatePage(const std::string& ACaption, bool AVisible);
  void ActivatePage(TTabSheet* APage);
  // One tick of the visibility timer.
  void CheckVisibility();

protected:
  void CreateParams(TCreateParams& Params) override;
  void DoShow() override;
  void DoClose(TCloseAction& Action) override;

private:
  void timerTick(TObject*) { CheckVisibility(); }
  void keepAboveOwner();
  TcxGridTableColumnsListBox* FColumnsListBox = nullptr;
  TTabSheet* FColumnsPage = nullptr;
  TcxGridTableController* FController;
  TObjectPtr<TTimer> FVisibilityTimer;
  Integer FMargin = 0;
  TPageControl* FPageControl = nullptr;
};
