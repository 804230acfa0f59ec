#pragma once
// cxGridTableViewController: what the user does to a tabular view: the table controller
// (row and column keys, the new-item row in keyboard navigation, the horizontal position
// and the scroll bars, sorting by header clicks, scrolling while a header is dragged), and
// the drag-and-drop objects that size columns and rows by their edges and move columns by
// their headers.
#include <memory>

#include "platform/gui/GdiGuards.h"
#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridTableViewFilterPopup.h"

// ---------------------------------------------------------------------------------------
// The table view's controller: the row and column keys and the new-item row's place in
// keyboard navigation.

// The pixels one horizontal scroll step (a key, a bar arrow, a drag-scroll tick) moves.
constexpr Integer cxGridHorzScrollStep = 10;

class TcxGridTableController : public TcxCustomGridTableController {
  RTL_DECLARE_CLASS(TcxGridTableController, TcxCustomGridTableController)
public:
  using TcxCustomGridTableController::TcxCustomGridTableController;
  TcxGridTableView* GridView() const;

  void DoKeyDown(Word& Key, TShiftState Shift) override;
  bool IsKeyForController(Word AKey, TShiftState AShift) override;
  bool CanAppend(bool ACheckOptions) override;
  bool CanDelete(bool ACheckOptions) override;
  void FocusLost() override;
  TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() override { return mwskVertical; }

  // The view has a new-item row (the option is on and the view data keeps its record):
  // keyboard navigation reaches it above the rows, and from a master row into its details.
  bool HasNewItemRow();
  bool IsNewItemRowFocused();
  void FocusNewItemRow();

  // --- Horizontal position: the pixels the header and the rows are scrolled left by,
  // kept within 0 .. data width - client width. A change moves the window's pixels when
  // the view allows it, else lays the view out again.
  Integer LeftPos() const { return FLeftPos; }
  void SetLeftPos(Integer Value);
  // The layout change used when the pixels cannot be moved.
  virtual void RequestLayoutChange();

  // --- The column whose header is held down; its header cell is redrawn on a change.
  TcxGridColumn* PressedColumn() const { return FPressedColumn; }
  void SetPressedColumn(TcxGridColumn* Value);

  // --- Scroll bars: pixels horizontally, rows vertically.
  bool IsPixelScrollBar(TScrollBarKind AKind) override { return AKind == sbHorizontal; }
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  void CheckCoordinates() override;
  void LayoutCalculated() override;

  // --- Scrolling.
  // A master view scrolled to its end whose last row shows its details cut off: with
  // AAnyCount, or with more than one row shown, the view may scroll one more row so that
  // the details get more room.
  virtual bool IsLastDetailPartlyVisible(bool AAnyCount);
  Integer GetMaxTopRecordIndex() override;
  Integer GetScrollBarRecordCount() override;
  bool AllContentVisible(bool AFlag) override;
  void MakeItemVisible(TcxCustomGridTableItem* AItem) override;
  void ScrollPageDown() override;
  void ScrollPageUp() override;
  // While a column header is dragged: a point near the left or right edge of the
  // scrolling area scrolls that way every 35 ms, any other point stops it.
  void headerDragScrollCheck(const TPoint& P);
  // Whether one drag-scroll step in ADirection would move anything, and the step.
  bool canDragScroll(TcxGridDirection ADirection);
  void dragScroll(TcxGridDirection ADirection);
  TcxGridDirection GetDragScrollDirection(Integer X, Integer Y) override;

  // Resting on a level tab of a master row's details opens that level in the row.
  TcxCustomGridDragOpenInfo* GetDragOpenInfo(TcxCustomGridHitTest* AHitTest) override;

  // --- Mouse.
  void CancelMouseOperations() override;
  void EndDragAndDrop(bool Accepted) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

protected:
  UINT DragScrollInterval() override { return 35; }
  void DragScrollStep() override;

private:
  TcxGridTableViewInfo* tableViewInfo() const;
  // The left position kept within 0 .. data width - client width.
  Integer clampedLeftPos(Integer Value) const;
  // Left or right when the point lies near that edge of the scrolling area, else none.
  TcxGridDirection horzDragScrollDirection(const TPoint& P) const;
  // The column's header cell in the present layout; null when it has none. A layout
  // calculated after the call replaces it.
  TcxGridColumnHeaderViewInfo* headerCellOf(TcxGridColumn* AColumn) const;
  void invalidateHeaderOf(TcxGridColumn* AColumn);
  // The sorting a click on AColumn's header asks for, with the keys held.
  void sortByHeaderClick(TcxGridColumn* AColumn, TShiftState AShift);
  Integer FLeftPos = 0;
  TcxGridColumn* FPressedColumn = nullptr;

public:
  // The column whose header edge is being dragged, while it is.
  TcxGridColumn* SizingColumn() const { return FSizingColumn; }
  void SetSizingColumn(TcxGridColumn* Value) { FSizingColumn = Value; }

private:
  TcxGridColumn* FSizingColumn = nullptr;

public:
  // The column whose header is being dragged to a new place, while it is.
  TcxGridColumn* MovingColumn() const { return FMovingColumn; }
  void SetMovingColumn(TcxGridColumn* Value) { FMovingColumn = Value; }
  // The drag-and-drop class that moves a column by its header.
  virtual TClass GetColumnHeaderDragAndDropObjectClass();

private:
  TcxGridColumn* FMovingColumn = nullptr;

public:
  ~TcxGridTableController() override;
  // --- The customization form: True opens it (at the stored bounds, else at its default
  // place) and False closes it; each change raises the view's OnCustomization.
  bool Customization() const { return FCustomization; }
  void SetCustomization(bool Value);
  TcxGridTableCustomizationForm* CustomizationForm() const { return FCustomizationForm; }
  // Screen bounds for the form; an empty rectangle asks for the default place.
  TRect CustomizationFormBounds() const { return FCustomizationFormBounds; }
  void SetCustomizationFormBounds(const TRect& Value) { FCustomizationFormBounds = Value; }
  // 180 x 300 at the bottom-right of the site's client area, not above the header's bottom.
  void GetCustomizationFormDefaultBounds(TRect& R);
  virtual TClass GetCustomizationFormClass();
  // Whether the open form's window lies under the site's client point P.
  bool IsPointOverCustomizationForm(const TPoint& P);
  // Frees the open form without raising OnCustomization (the view is going).
  void CloseCustomizationFormQuietly();
  // The form tells its controller it is going.
  void customizationFormDestroyed(TcxGridTableCustomizationForm* AForm);

  // --- The column filter drop-down, made on first use with GetFilterPopupClass.
  virtual TClass GetFilterPopupClass();
  TcxGridFilterPopup* FilterPopup();
  // The drop-down when it was made, else null (a question that does not make it).
  TcxGridFilterPopup* ExistingFilterPopup() const { return FFilterPopup.get(); }
  bool IsFilterPopupOpen() const;
  // While a press is handled: it closed the drop-down from the drop-down's own header, so it
  // must not open the drop-down again.
  bool FilterPopupClosedByPress() const { return FFilterPopupClosedByPress; }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  std::unique_ptr<TcxGridFilterPopup, TObjectDeleter> FFilterPopup;
  bool FFilterPopupClosedByPress = false;
  bool FCustomization = false;
  TcxGridTableCustomizationForm* FCustomizationForm = nullptr;
  bool FCustomizationFormDestroying = false;
  TRect FCustomizationFormBounds{0, 0, 0, 0};
};

// =======================================================================================
// Sizing a column by its header's right edge and a row by its bottom edge. While the
// mouse moves, a one-pixel mark is inverted where the new edge would be; nothing changes
// until the button is released.

// The table view's in-site drag-and-drop base.
class TcxGridDragAndDropObject : public TcxCustomGridTableDragAndDropObject {
  RTL_DECLARE_CLASS(TcxGridDragAndDropObject, TcxCustomGridTableDragAndDropObject)
public:
  using TcxCustomGridTableDragAndDropObject::TcxCustomGridTableDragAndDropObject;
  TcxGridTableController* Controller() const;
  TcxGridTableView* GridView() const;
  TcxGridTableViewInfo* ViewInfo() const;
  // Around each step the controller scrolls the view by while dragging.
  virtual void AfterScrolling() {}
  virtual void BeforeScrolling() {}
};

class TcxCustomGridSizingObject : public TcxGridDragAndDropObject {
  RTL_DECLARE_CLASS(TcxCustomGridSizingObject, TcxGridDragAndDropObject)
public:
  using TcxGridDragAndDropObject::TcxGridDragAndDropObject;

  Integer DestPointX() const { return FDestPointX; }
  Integer DestPointY() const { return FDestPointY; }
  Integer OriginalSize() const { return FOriginalSize; }

  virtual Integer GetCurrentSize();
  virtual Integer GetDelta();
  virtual void GetHorzSizingMarkBounds(TRect& R);
  virtual bool IsHorizontalSizing() { return true; }
  virtual void GetSizingItemBounds(TRect& R) = 0;
  virtual void GetSizingMarkBounds(TRect& R);
  virtual Integer GetSizingMarkWidth() = 0;
  virtual void GetVertSizingMarkBounds(TRect& R);

  void InitFromHitTest(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
  void FeedbackChanged() override;
  TCursor GetDragAndDropCursor(bool Accepted) override;
  bool GetImmediateStart() override { return true; }
  void DragAndDrop(const TPoint& P, bool& Accepted) override;

protected:
  void SetOriginalSize(Integer AValue) { FOriginalSize = AValue; }

private:
  Integer FDestPointX = 0;
  Integer FDestPointY = 0;
  Integer FOriginalSize = 0;
};

class TcxCustomGridColumnSizingObject : public TcxCustomGridSizingObject {
  RTL_DECLARE_CLASS(TcxCustomGridColumnSizingObject, TcxCustomGridSizingObject)
public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  TcxGridColumn* Column() const { return FColumn; }
  // The column's header cell in the current layout, or null.
  TcxGridColumnHeaderViewInfo* ColumnHeaderViewInfo() const;

  void GetSizingItemBounds(TRect& R) override;
  Integer GetSizingMarkWidth() override { return 1; }
  void InitFromHitTest(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;

private:
  TcxGridColumn* FColumn = nullptr;
};

class TcxGridColumnHorzSizingObject : public TcxCustomGridColumnSizingObject {
  RTL_DECLARE_CLASS(TcxGridColumnHorzSizingObject, TcxCustomGridColumnSizingObject)
public:
  using TcxCustomGridColumnSizingObject::TcxCustomGridColumnSizingObject;
  Integer GetCurrentSize() override;
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;
};

class TcxGridRowSizingObject : public TcxCustomGridSizingObject {
  RTL_DECLARE_CLASS(TcxGridRowSizingObject, TcxCustomGridSizingObject)
public:
  using TcxCustomGridSizingObject::TcxCustomGridSizingObject;
  // The sized row's record and its layout in the current layout (either may be null
  // once the data changed under the drag).
  TcxCustomGridRecord* Row() const;
  TcxCustomGridRowViewInfo* RowViewInfo() const;

  Integer GetCurrentSize() override;
  bool IsHorizontalSizing() override { return false; }
  void GetSizingItemBounds(TRect& R) override;
  Integer GetSizingMarkWidth() override { return 1; }
  void InitFromHitTest(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
  void BeginDragAndDrop() override;
  void EndDragAndDrop(bool Accepted) override;

private:
  // The record is found again by its place, so that a changed layout never leaves the
  // operation holding a freed row.
  TcxCustomGridViewData* FViewData = nullptr;
  Integer FRecordIndex = -1;
  bool FIsNewItemRecord = false;
};

// =======================================================================================
// Moving a column by dragging its header: within the header, into or within the group-by
// box, or out of the view (hiding or ungrouping it). A picture of the header follows the
// mouse over the screen and two green arrows point at the place where it would go.

class TcxCustomGridMovingObject : public TcxGridDragAndDropObject {
  RTL_DECLARE_CLASS(TcxCustomGridMovingObject, TcxGridDragAndDropObject)
public:
  using TcxGridDragAndDropObject::TcxGridDragAndDropObject;
  ~TcxCustomGridMovingObject() override;

  // Arrows above and below the place, pointing at it.
  virtual bool AreArrowsVertical() { return true; }
  // Where the mouse holds the picture (picture coordinates).
  virtual void GetHotSpot(TPoint& P);
  // Whether dropping outside every place removes the column (hides or ungroups it).
  virtual bool CanRemove() = 0;
  // The rectangle at whose edges the arrows point (site coordinates).
  virtual void GetArrowPlace(TRect& R) = 0;
  // The rectangle of an arrow (kind 0-3) in screen coordinates.
  virtual void GetArrowBounds(Integer AKind, TRect& R);
  virtual void GetArrowsArea(TRect& R);
  virtual void GetDragImageScreenBounds(const TPoint& P, TRect& R);
  // The source cell's bounds (site coordinates); empty without one.
  virtual void GetSourceBounds(TRect& R);
  virtual TcxCustomGridCellViewInfo* GetSourceCellViewInfo() { return nullptr; }
  // The customization form's list the drag started in, and the item dragged out of it.
  virtual TcxCustomGridTableItemsListBox* GetSourceListBox() { return nullptr; }
  virtual TObject* GetSourceItem() { return nullptr; }
  virtual bool IsSourceCustomizationForm() { return false; }
  virtual void PaintDragImage();
  // Whether the current place is a valid drop place (arrows show only then).
  virtual bool CanDrop() = 0;

  TBitmap* DragImage() const { return FDragImage.get(); }
  bool ImageShown() const { return FImageShown; }
  bool ArrowsShown() const { return FArrowsShown; }
  TPoint ImagePos() const { return FImagePos; }
  // The windows that show the picture and the two arrows (null while not shown).
  HWND ImageWindow() const { return FImageShown ? FImageWindow.Handle : nullptr; }
  HWND ArrowWindow(Integer AIndex) const { return FArrowWindows[AIndex].Handle; }

  void FeedbackChanged() override;
  TCursor GetDragAndDropCursor(bool Accepted) override;
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;
  void AfterScrolling() override;
  void BeforeScrolling() override;

private:
  // A feedback window with the picture it shows; destroyed when it goes.
  struct FeedbackWindow {
    HWND Handle = nullptr;
    GdiBitmap Picture;
    FeedbackWindow() = default;
    FeedbackWindow(const FeedbackWindow&) = delete;
    FeedbackWindow& operator=(const FeedbackWindow&) = delete;
    ~FeedbackWindow() { Reset(); }
    void Reset(HWND AWindow = nullptr);
  };
  void showImage(const TPoint& AScreenPos);
  void hideImage();
  void showArrows();
  void hideArrows();
  void freeImage();
  bool FArrowsShown = false;
  TObjectPtr<TBitmap> FDragImage;
  TPoint FHotSpot{0, 0};
  TPoint FImagePos{-1, -1};
  FeedbackWindow FImageWindow;
  bool FImageShown = false;
  FeedbackWindow FArrowWindows[2];
  TRect FArrowRects[2]{};
};

// Where a dragged header would go.
constexpr Integer columnMovingNone = 0;
constexpr Integer columnMovingHeader = 1;
constexpr Integer columnMovingGroupByBox = 2;
constexpr Integer columnMovingCustomizationForm = 3;

class TcxGridColumnHeaderMovingObject : public TcxCustomGridMovingObject {
  RTL_DECLARE_CLASS(TcxGridColumnHeaderMovingObject, TcxCustomGridMovingObject)
public:
  using TcxCustomGridMovingObject::TcxCustomGridMovingObject;

  TcxGridColumn* Column() const { return FColumn; }
  Integer SourceKind() const { return FSourceKind; }
  Integer DestinationKind() const { return FDestKind; }
  // The insertion index in the destination container; -1 without one.
  Integer DestinationIndex() const { return FDestZone ? FDestZone->ItemIndex : -1; }

  virtual void MoveToHeaderPosition();
  virtual void GetHeaderArrowPlace(TRect& R);
  virtual bool IsNewPosition();

  bool CanRemove() override;
  bool CanDrop() override;
  void GetArrowPlace(TRect& R) override;
  TcxCustomGridCellViewInfo* GetSourceCellViewInfo() override;
  TcxCustomGridTableItemsListBox* GetSourceListBox() override;
  TObject* GetSourceItem() override { return FColumn; }
  bool IsSourceCustomizationForm() override { return FSourceKind == columnContainerCustomizationForm; }
  void InitFromHitTest(const TPoint& P, TcxCustomGridHitTest* AHitTest) override;
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, bool& Accepted) override;
  void EndDragAndDrop(bool Accepted) override;

private:
  TcxGridColumn* FColumn = nullptr;
  Integer FSourceKind = 0;
  Integer FDestKind = columnMovingNone;
  TObjectPtr<TcxGridColumnContainerZone> FDestZone;
};
