/*
 * Ties a list control to the parts that feed, lay out and draw it. The control holds its columns,
 * options, data controller, view info, painter and scroll timer through unique pointers, while the
 * options, columns, view info and painter keep plain pointers back to it and so must not outlive
 * it. LayoutChanged posts flag 1 through AddPendingChanges, and BeginUpdate and EndUpdate bracket
 * a batch of changes with a lock count. The view info stores the layout as column, row and cell
 * objects with their rectangles, and the painter is handed that view info on each drawing call.
 */
#pragma once
// cxLookupGrid: the small read-only grid that lookup editors drop down as their list. A
// header row of clickable, sortable captions, rows of cells drawn by each column's editor,
// grid lines, a focused row that follows the mouse while the grid serves as a popup,
// keyboard and wheel navigation, and automatic scrolling while the mouse is dragged past
// the rows. The grid owns a data controller whose items are its columns; the layout is
// computed in a view info and drawn by a painter, both in this unit.
#include <memory>
#include <string>
#include <vector>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/editors/cxEditRepository.h"
#include "cx/editors/cxEditViewInfo.h"
#include "cx/editors/cxEditDefaultValues.h"
#include "cx/foundation/cxClasses.h"
#include "cx/foundation/cxControls.h"
#include "cx/foundation/cxGraphics.h"
#include "platform/gui/ExtCtrlsTimer.h"

// Declared ahead because the options and columns below point to the grid, which is defined last
// since it holds them by their full types.
class TcxCustomLookupGrid;
class TcxLookupGridColumn;
class TcxLookupGridViewInfo;
class TcxLookupGridPainter;

// ---------------------------------------------------------------------------------------
// Options.

class TcxLookupGridOptions : public TPersistent {
  RTL_DECLARE_CLASS(TcxLookupGridOptions, TPersistent)
public:
  // The grid is optional: options made without one still hold their own fields, but Grid() is then
  // null and has to be tested before use.
  explicit TcxLookupGridOptions(TcxCustomLookupGrid* AGrid = nullptr) : FGrid(AGrid) {}
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;

  // Kept in the data controller's options; 0 and writes ignored without a grid.
  bool AnsiSort() const;
  void SetAnsiSort(bool Value);
  bool CaseInsensitive() const;
  void SetCaseInsensitive(bool Value);
  bool ColumnSorting() const { return FColumnSorting; }
  // Only stores the flag. Unlike a GridLines or ShowHeader change, it reaches neither the layout
  // nor the OnChanged listeners.
  void SetColumnSorting(bool Value) { FColumnSorting = Value; }
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines Value);
  // Turning it on clears the focused column.
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool ShowHeader() const { return FShowHeader; }
  void SetShowHeader(bool Value);

  TcxCustomLookupGrid* Grid() const { return FGrid; }
  // Told after a GridLines or ShowHeader change (the lookup combo's properties listen).
  TNotifyEvent OnChanged;

protected:
  void Changed();

private:
  // Plain back pointer, null for options that stand alone.
  TcxCustomLookupGrid* FGrid;
  bool FColumnSorting = true;
  TcxGridLines FGridLines = glBoth;
  bool FRowSelect = true;
  bool FShowHeader = true;
};

// ---------------------------------------------------------------------------------------
// Columns.

// The column's answer to editors about display formats: whether the controller keeps the
// column's text.
class TcxLookupGridDefaultValuesProvider : public TcxCustomEditDefaultValuesProvider {
  RTL_DECLARE_CLASS(TcxLookupGridDefaultValuesProvider, TcxCustomEditDefaultValuesProvider)
public:
  explicit TcxLookupGridDefaultValuesProvider(TPersistent* AOwner) : TcxCustomEditDefaultValuesProvider(AOwner) {}
  bool HasDisplayFormat(bool AIsCurrencyValueAccepted) override;
};

// Whether the data controller keeps the text of the column that owns a default-values
// provider (AOwner); false for any other owner.
bool lookupColumnTextStored(TPersistent* AOwner);

// Listens to an editor repository item as well as being a collection item, so a change made to a
// shared editor definition reaches the columns that use it.
class TcxLookupGridColumn : public TCollectionItem, public IcxEditRepositoryItemListener {
  RTL_DECLARE_CLASS(TcxLookupGridColumn, TCollectionItem)
public:
  explicit TcxLookupGridColumn(TCollection* Collection);
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TcxLookupGridColumn() override;
  void Assign(TPersistent* Source) override;

  // Not reference counted: the column lives as long as its collection keeps it.
  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override;
  // Converted to ULONG, -1 is the largest value, the customary answer of an object that keeps no
  // count. Releasing an interface pointer therefore never destroys the column, and holding one
  // does not keep it alive.
  ULONG STDMETHODCALLTYPE _AddRef() override { return static_cast<ULONG>(-1); }
  ULONG STDMETHODCALLTYPE _Release() override { return static_cast<ULONG>(-1); }
  void ItemRemoved(TcxEditRepositoryItem* Sender) override;
  // Passes false because a change to this column's editor concerns one item, not the whole
  // collection.
  void ItemPropertiesChanged(TcxEditRepositoryItem* Sender) override { Changed(false); }

  // A move also shifts the columns in between. Moving the column at 2 to 0 pushes the former first
  // column to 1, so IsFirst changes its answer for a column that nobody moved.
  void SetIndex(int Value) override;

  // --- Published.
  std::string Caption();
  void SetCaption(const std::string& Value);
  // The flag decides, not the text, so an empty caption does not by itself mean that none was
  // assigned.
  bool IsCaptionStored() const { return FIsCaptionAssigned; }
  bool Fixed() const { return FFixed; }
  void SetFixed(bool Value);
  TAlignment HeaderAlignment() const { return FHeaderAlignment; }
  void SetHeaderAlignment(TAlignment Value);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  TcxEditRepositoryItem* RepositoryItem() const { return FRepositoryItem; }
  void SetRepositoryItem(TcxEditRepositoryItem* Value);
  bool Sorting() const { return FSorting; }
  void SetSorting(bool Value);
  TcxDataSortOrder SortOrder();
  void SetSortOrder(TcxDataSortOrder Value);
  Integer Width();
  void SetWidth(Integer Value);
  // Tells an explicit width from a default one, so that a column left at its default can follow
  // GetDefaultWidth instead of having a number fixed for it.
  bool IsWidthStored() const { return FIsWidthAssigned; }

  // --- Virtual operations.
  virtual void CheckWidthValue(Integer& Value);
  virtual TClass GetDefaultValuesProviderClass();
  virtual TcxValueTypeClass GetValueTypeClass();
  virtual void SetValueTypeClass(TcxValueTypeClass Value);
  virtual std::string GetDefaultCaption() { return std::string(); }
  virtual TcxEditRepositoryItem* GetDefaultRepositoryItem();
  // Lies above the initial minimum width of 20, so a new column's default does not conflict with
  // its own limit.
  virtual Integer GetDefaultWidth() { return 64; }
  virtual TFont* GetFont();
  virtual TcxEditRepositoryItem* GetInternalRepositoryItem();
  virtual TcxEditRepositoryItem* GetActualRepositoryItem();
  virtual bool IsFirst() { return Index() == 0; }
  virtual bool IsLast();
  virtual void RestoreDefaults();

  TcxCustomLookupGrid* Grid() const;
  TcxCustomDataController* DataController() const;
  // Lends the provider out and keeps ownership. Fetch it again after the provider has been
  // recreated rather than storing the pointer.
  TcxCustomEditDefaultValuesProvider* DefaultValuesProvider() const { return FDefaultValuesProvider.get(); }
  // The editor properties of the cells.
  TcxCustomEditProperties* GetProperties();

protected:
  // Hides the base method of the same name only to supply the default argument: a bare Changed()
  // reports this one item, Changed(true) the whole collection.
  void Changed(bool AllItems = false) { TCollectionItem::Changed(AllItems); }
  void recreateDefaultValuesProvider();

private:
  std::string FCaption;
  bool FIsCaptionAssigned = false;
  bool FFixed = false;
  TAlignment FHeaderAlignment = taLeftJustify;
  Integer FMinWidth = 20;
  // Not owned. ItemRemoved is the notice that the item is going away, after which this pointer
  // must no longer be followed.
  TcxEditRepositoryItem* FRepositoryItem = nullptr;
  bool FSorting = true;
  // Starts at 0 together with a false FIsWidthAssigned; that 0 stands for no width given, not for
  // a column zero pixels wide.
  Integer FWidth = 0;
  bool FIsWidthAssigned = false;
  // Owned through TObjectDeleter, so putting a new provider here deletes the previous one.
  std::unique_ptr<TcxCustomEditDefaultValuesProvider, TObjectDeleter> FDefaultValuesProvider;
  // The text item used when no registry gives a default one.
  TObjectPtr<TcxEditRepositoryItem> FOwnTextItem;
  bool FAddedToController = false;
};

class TcxLookupGridColumns : public TCollection {
  RTL_DECLARE_CLASS(TcxLookupGridColumns, TCollection)
public:
  using TConstructorArg = TcxCustomLookupGrid*;
  // The column class comes from the grid (GetColumnClass).
  explicit TcxLookupGridColumns(TcxCustomLookupGrid* AGrid);
  TPersistent* GetOwner() override;
  // The cast is unchecked. It holds only while the item class given to the collection is
  // TcxLookupGridColumn or a descendant, which an override of the grid's GetColumnClass has to
  // respect.
  TcxLookupGridColumn* Items(Integer Index) const { return static_cast<TcxLookupGridColumn*>(TCollection::Items(Index)); }
  TcxLookupGridColumn* Add() { return static_cast<TcxLookupGridColumn*>(TCollection::Add()); }
  // Every column back to its defaults, under one update.
  void RestoreDefaults();
  TcxCustomLookupGrid* Grid() const { return FGrid; }

protected:
  // By the usual collection contract a null Item means that the collection as a whole changed, so
  // test it before treating it as a column.
  void Update(TCollectionItem* Item) override;
  // Adding and removing a column adds and removes its item of the data controller.
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  TcxCustomLookupGrid* FGrid;
};

// ---------------------------------------------------------------------------------------
// The data controller: its items are the grid's columns.

class TcxLookupGridDataController : public TcxDataController {
  RTL_DECLARE_CLASS(TcxLookupGridDataController, TcxDataController)
public:
  explicit TcxLookupGridDataController(TComponent* AOwner) : TcxDataController(AOwner) {}
  // The base controller knows its items only as TObject, so code that needs column members has to
  // cast the result.
  TObject* GetItem(Integer AItemIndex) override;
  TcxCustomLookupGrid* Grid() const;
};

// ---------------------------------------------------------------------------------------
// View infos.

class TcxLookupGridPartViewInfo : public TObject {
  RTL_DECLARE_CLASS(TcxLookupGridPartViewInfo, TObject)
public:
  TcxLookupGridPartViewInfo() = default;
  // All zeros make an empty rectangle. With right and bottom edges exclusive, as is usual for
  // TRect, it contains no point, so a part that has not been laid out cannot be hit.
  TRect Bounds{0, 0, 0, 0};
  TRect ContentBounds{0, 0, 0, 0};
};

class TcxLookupGridColumnViewInfo : public TcxLookupGridPartViewInfo {
  RTL_DECLARE_CLASS(TcxLookupGridColumnViewInfo, TcxLookupGridPartViewInfo)
public:
  TcxLookupGridColumnViewInfo() = default;
  TAlignment HeaderAlignment = taLeftJustify;
  TcxBorders Neighbors;
  TcxBorders Borders;
  TcxDataSortOrder SortOrder = soNone;
  // A copy of the text, not a link to the column. After a caption change the old text stays here
  // until the header is calculated again.
  std::string Text;
  TObjectPtr<TcxCustomEditStyle> Style;
  // Points back to the column described and does not own it.
  TcxLookupGridColumn* Column = nullptr;
};

class TcxLookupGridCellViewInfo : public TcxLookupGridPartViewInfo {
  RTL_DECLARE_CLASS(TcxLookupGridCellViewInfo, TcxLookupGridPartViewInfo)
public:
  TcxLookupGridCellViewInfo() = default;
  // -1 until the cell is given a column, as 0 is already the first one.
  Integer ColumnIndex = -1;
  bool Focused = false;
  TcxBorders Borders;
  TObjectPtr<TcxCustomEditViewInfo> EditViewInfo;
};

class TcxLookupGridRowViewInfo : public TObject {
  RTL_DECLARE_CLASS(TcxLookupGridRowViewInfo, TObject)
public:
  TcxLookupGridRowViewInfo() = default;
  TRect Bounds{0, 0, 0, 0};
  TRect ContentBounds{0, 0, 0, 0};
  TcxBorders Borders;
  // Position in the displayed list, kept apart from RecordIndex because sorting separates the two:
  // the record at index 7 may be displayed as row 0. Use this one for focus and scrolling and
  // RecordIndex for reading data.
  Integer RowIndex = -1;
  Integer RecordIndex = -1;
  bool Focused = false;
  std::vector<TObjectPtr<TcxLookupGridCellViewInfo>> Cells;
};

class TcxLookupGridViewInfo : public TObject {
  RTL_DECLARE_CLASS(TcxLookupGridViewInfo, TObject)
public:
  using TConstructorArg = TcxCustomLookupGrid*;
  explicit TcxLookupGridViewInfo(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}

  // The stages of the layout are separate virtual methods, so a descendant can replace one of them
  // and keep the others.
  virtual Integer GetHeaderHeight();
  virtual void CalculateHeaders();
  virtual void CalculateEmptyAreas();
  virtual void CalculateColumns();
  virtual void CalculateRows();
  virtual void Calculate();
  // The top row that keeps the list filled when possible.
  virtual Integer AdjustTopRowIndex(Integer AIndex);
  virtual void InitColumnStyle(TcxLookupGridColumnViewInfo* AColumnViewInfo, TcxLookupGridColumn* AColumn);
  // Pair each call with ReleaseEditViewData for the same column. Both are virtual, so a descendant
  // that changes how view data is made can change how it is given back.
  virtual TcxCustomEditViewData* CreateEditViewData(TcxLookupGridColumnViewInfo* AColumnViewInfo,
                                                    TcxLookupGridColumn* AColumn);
  virtual void ReleaseEditViewData(TcxCustomEditViewData* AViewData, TcxLookupGridColumn* AColumn);
  virtual TColor GetContentColor();
  virtual TFont* GetContentFont();
  virtual TColor GetContentTextColor();
  virtual TColor GetGridLineColor() { return clBtnFace; }
  virtual Integer GetGridLineWidth() { return 1; }
  virtual TColor GetHeaderColor();
  virtual TFont* GetHeaderFont();
  virtual TColor GetHeaderTextColor();
  virtual TColor GetSelectionColor();
  virtual TColor GetSelectionTextColor();

  // The height a row takes when scrolling and sizing popups.
  Integer GetRowHeight();
  // Recalculates one row's cells (focus and values).
  void CalculateRow(TcxLookupGridRowViewInfo* ARow);
  // Takes an index into the list, not a position in Rows(). When the first row shown is 40, row 42
  // is the third entry. Rows outside the view have no entry, so be ready for a null result.
  TcxLookupGridRowViewInfo* FindRow(Integer ARowIndex) const;

  TcxCustomLookupGrid* Grid() const { return FGrid; }
  // Gives access to the live vector, as Rows() does. Do not run code that rebuilds the layout
  // while looping over it.
  const std::vector<TObjectPtr<TcxLookupGridColumnViewInfo>>& Columns() const { return FColumns; }
  const std::vector<TObjectPtr<TcxLookupGridRowViewInfo>>& Rows() const { return FRows; }
  Integer BorderSize() const { return FBorderSize; }
  // The rectangles are returned by value and nothing is recalculated here: changing a result
  // leaves the layout alone, and a result kept across a recalculation goes stale.
  TRect HeadersRect() const { return FHeadersRect; }
  TRect RowsRect() const { return FRowsRect; }
  TRect VisibleRowsRect() const { return FVisibleRowsRect; }
  TRect BottomEmptyRect() const { return FBottomEmptyRect; }
  TRect RightEmptyRect() const { return FRightEmptyRect; }
  Integer PartVisibleRowCount() const { return FPartVisibleRowCount; }
  Integer VisibleRowCount() const { return FVisibleRowCount; }
  Integer RowMinHeight() const { return FRowMinHeight; }

protected:
  // Travels with a row index: calculateRowsFrom takes such a pair as arguments, and FTopRowMode
  // with FTopRowIndex stores one between calls, starting as None and 0.
  enum class TopRowMode { None, Forward, Backward };
  void calculateRowsFrom(TopRowMode AMode, Integer AIndex);
  void calculateCell(TcxLookupGridRowViewInfo* ARow, TcxLookupGridCellViewInfo* ACell);
  TcxCanvas* canvas();

  TcxCustomLookupGrid* FGrid;
  std::vector<TObjectPtr<TcxLookupGridColumnViewInfo>> FColumns;
  std::vector<TObjectPtr<TcxLookupGridRowViewInfo>> FRows;
  Integer FBorderSize = 0;
  TRect FHeadersRect{0, 0, 0, 0};
  TRect FRowsRect{0, 0, 0, 0};
  TRect FVisibleRowsRect{0, 0, 0, 0};
  TRect FBottomEmptyRect{0, 0, 0, 0};
  TRect FRightEmptyRect{0, 0, 0, 0};
  Integer FPartVisibleRowCount = 0;
  Integer FVisibleRowCount = 0;
  Integer FRowMinHeight = 0;
  TopRowMode FTopRowMode = TopRowMode::None;
  // Separate from the grid's own field of the same name. Setting one does not set the other.
  Integer FTopRowIndex = 0;
};

class TcxLookupGridPainter : public TObject {
  RTL_DECLARE_CLASS(TcxLookupGridPainter, TObject)
public:
  using TConstructorArg = TcxCustomLookupGrid*;
  explicit TcxLookupGridPainter(TcxCustomLookupGrid* AGrid) : FGrid(AGrid) {}

  // The drawing steps receive the view info as an argument and the painter stores none, so what is
  // drawn depends on the layout passed in.
  virtual void DrawBorder(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo);
  virtual void DrawCell(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo, TcxLookupGridCellViewInfo* ACell);
  virtual void DrawContent(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo);
  virtual void DrawEmptyAreas(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo);
  virtual void DrawHeaders(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo);
  virtual void DrawRow(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo, TcxLookupGridRowViewInfo* ARow);
  virtual void DrawRows(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo);
  // Not virtual, unlike the steps above: a descendant changes the look by overriding single steps,
  // while this entry point stays the same.
  void Paint(TcxCanvas* ACanvas, TcxLookupGridViewInfo* AViewInfo);

  TcxCustomLookupGrid* Grid() const { return FGrid; }
  TcxCustomLookAndFeelPainterClass LookAndFeelPainter();

private:
  TcxCustomLookupGrid* FGrid;
};

// ---------------------------------------------------------------------------------------
// The grid.

// Hit test result kinds.
enum TcxLookupGridHitKind { lghtNone = 0, lghtHeader = 1, lghtCell = 2 };
struct TcxLookupGridHitInfo {
  // A fresh result is a miss. Check Kind before using the indexes, whose -1 cannot be mistaken for
  // the first row or column at 0.
  TcxLookupGridHitKind Kind = lghtNone;
  Integer RowIndex = -1;
  Integer ColumnIndex = -1;
};

using TcxLookupGridCloseUpEvent = TEvent<void(TObject* Sender, bool AAccept)>;

class TcxCustomLookupGrid : public TcxControl {
  RTL_DECLARE_CLASS(TcxCustomLookupGrid, TcxControl)
public:
  explicit TcxCustomLookupGrid(TComponent* AOwner);
  // Virtual calls made inside a C++ constructor do not reach descendants. Work that depends on
  // overridable class functions belongs here, where the whole object exists.
  void AfterConstruction() override;
  void BeforeDestruction() override;
  ~TcxCustomLookupGrid() override;

  void BeginUpdate();
  void EndUpdate();
  // A count lets pairs nest: after two BeginUpdate calls and one EndUpdate it is 1 and the grid is
  // still locked. Each BeginUpdate needs its EndUpdate on every path, including exceptions, or the
  // lock stays.
  bool IsUpdateLocked() const { return FLockCount != 0; }
  void FocusRow(Integer ARowIndex);
  void FocusColumn(Integer AIndex);
  TcxLookupGridHitInfo HitTest(const TPoint& P);
  Integer SnapPopupHeight(Integer AHeight);
  Integer GetHeightForRows(Integer ARowCount);
  // True over a cell only. A header hit and a miss both give false, so a point level with a row
  // but beside its cells does not count either.
  bool IsRowAtPoint(const TPoint& P) { return HitTest(P).Kind == lghtCell; }
  void SetPopupMode(bool Value);
  void ScrollFocusedRowIntoView();
  // The first row shown; a request is clamped and adjusted so that the rows fill the grid.
  Integer TopRowIndex() const { return FTopRowIndex; }
  void SetFirstVisibleRow(Integer AIndex);
  // The list ignores mouse moves until the mouse moves again after this (popup opening).
  void LockMouseMove() { FMouseMoveLocked = true; }
  // The lock has a setter but no matching unlock call, since it is mouse movement that is meant to
  // end it.
  bool MouseMoveLocked() const { return FMouseMoveLocked; }
  Integer ScrollMode() const { return FScrollMode; }
  bool RowPressed() const { return FRowPressed; }

  // --- Virtual operations.
  virtual void AddColumn(TcxLookupGridColumn* AColumn);
  // The flags travel in a Byte, which has room for eight separate bits; LayoutChanged uses the
  // value 1.
  virtual void AddPendingChanges(Byte AFlags);
  virtual void CreateViewObjects();
  virtual void CreateDataController();
  virtual void DestroyViewObjects();
  virtual void DestroyDataController();
  virtual void PressCell(Integer ARowIndex, Integer AColumnIndex, TShiftState AShift);
  virtual void PressHeader(Integer AColumnIndex, TShiftState AShift);
  // A TClass says nothing about the base required. Overrides of these class functions must return
  // a descendant of the type the grid stores for that part, for example a TcxLookupGridPainter
  // from GetPainterClass.
  virtual TClass GetColumnClass();
  virtual TClass GetColumnsClass();
  virtual TClass GetDataControllerClass();
  virtual TcxCustomLookAndFeelPainterClass GetLookAndFeelPainterClass();
  virtual TClass GetPainterClass();
  virtual Integer GetTopExtraRow();
  virtual Integer GetBottomExtraRow();
  virtual TClass GetViewInfoClass();
  virtual bool GetPopupMode() { return FPopupMode; }
  virtual void RemoveColumn(TcxLookupGridColumn* AColumn);
  virtual void SetAutoScrollDirection(Integer AMode);
  virtual void InvalidateFocusedRow();
  virtual void InvalidateRow(Integer ARowIndex, bool ARecalculate);
  virtual void Recalculate();
  virtual void HandleDataChange();
  virtual void HandleLayoutChange();
  virtual void FireListClick();
  virtual void FireListCloseUp(bool AAccept);
  virtual void FireListFocusedRowChanged();
  virtual void HandleFocusedRowChange(Integer APrevRowIndex, Integer ARowIndex);
  virtual void RefreshLayout();
  virtual void HandleSelectionChange(TcxSelectionChangedInfo* AInfo);
  virtual void HandleDataNotification(TcxUpdateControlInfo* AInfo);
  virtual void SetFocusedRowSelected(bool ASelected);

  // --- Parts.
  TcxLookupGridColumns* Columns() const { return FColumns.get(); }
  // Copies the contents through Assign. The grid keeps its own collection object and the caller
  // still owns the one passed in; SetOptions works the same way.
  void SetColumns(TcxLookupGridColumns* Value) { FColumns->Assign(Value); }
  TcxLookupGridOptions* Options() const { return FOptions.get(); }
  void SetOptions(TcxLookupGridOptions* Value) { FOptions->Assign(Value); }
  TcxCustomDataController* DataController() const { return FDataController.get(); }
  TcxLookupGridViewInfo* ViewInfo() const { return FViewInfo.get(); }
  TcxLookupGridPainter* Painter() const { return FPainter.get(); }
  // May be null, as it is in a new grid, where row selection is on and no single column has the
  // focus.
  TcxLookupGridColumn* FocusedColumn() const { return FFocusedColumn; }
  Integer FocusedRowIndex();
  Integer RowCount();

  TNotifyEvent OnListClick;
  TcxLookupGridCloseUpEvent OnListCloseUp;
  TNotifyEvent OnListDataChanged;
  TNotifyEvent OnListFocusedRowChanged;

  // The layout change every option, column and size change makes.
  void LayoutChanged() { AddPendingChanges(1); }
  Integer GetBorderSize() override;
  // Forwards to the virtual class function, so overriding GetLookAndFeelPainterClass changes both
  // answers together.
  TcxCustomLookAndFeelPainterClass GetPainter() override { return GetLookAndFeelPainterClass(); }
  void LookAndFeelChanged(TcxLookAndFeel* Sender, TcxLookAndFeelValues AChangedValues) override;
  void BoundsChanged() override;
  void FocusChanged() override;
  void FontChanged() override;
  void AfterColorChange() override { LayoutChanged(); }
  void CancelMouseOperations() override;
  // A grid serving as a popup leaves the focus with its editor.
  bool CanFocusOnClick() override { return !FPopupMode && TcxControl::CanFocusOnClick(); }

protected:
  void Loaded() override;
  // The window handle can be recreated during the control's life, so whatever is set up here must
  // tolerate being done more than once.
  void CreateWnd() override;
  void Paint() override;
  // Key comes by reference; by the VCL convention, setting it to 0 marks the key as handled and
  // stops further processing.
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void InitScrollBarsParameters() override;
  // AScrollPos is passed by reference, so the handler can hand back the position actually reached
  // when it differs from the one requested.
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  TcxMouseWheelScrollingKind GetMouseWheelScrollingKind() override { return mwskVertical; }
  // Windows sends this message also when the control releases the capture itself, so it can arrive
  // after an ordinary button release as well as after an interrupted drag.
  void WMCaptureChanged(TMessage& Message);

  // The row step of Up/Down and line scrolls (grid mode scrolls the data window first).
  void stepRow(Integer ADelta);
  void pageUp();
  void pageDown();
  // Has the signature of a timer event. A mouse held still outside the rows sends no more moves,
  // so scrolling needs a timer to continue.
  void autoScrollTick(TObject* Sender);
  void fireListDataChanged();
  Integer visibleRowCount();

  // Members are destroyed in reverse order: the timer first, then the data controller, view info,
  // painter and options, and the columns last. Columns still present at that point would be
  // released after the controller they have items in, so the order of explicit teardown matters.
  std::unique_ptr<TcxLookupGridColumns, TObjectDeleter> FColumns;
  std::unique_ptr<TcxLookupGridOptions, TObjectDeleter> FOptions;
  std::unique_ptr<TcxLookupGridPainter, TObjectDeleter> FPainter;
  std::unique_ptr<TcxLookupGridViewInfo, TObjectDeleter> FViewInfo;
  std::unique_ptr<TcxCustomDataController, TObjectDeleter> FDataController;
  std::unique_ptr<TTimer, TObjectDeleter> FScrollTimer;
  // Not owned: the column belongs to FColumns. Clear this before a focused column is deleted, or
  // it is left dangling.
  TcxLookupGridColumn* FFocusedColumn = nullptr;
  Integer FTopRowIndex = 0;
  bool FPopupMode = false;
  bool FRowPressed = false;
  bool FMouseMoveLocked = false;
  Integer FScrollMode = 0;
  // Meant to be read together with FLockCount: flags gathered during a batch have to survive here
  // until the lock is gone.
  Byte FPendingChanges = 0;
  Integer FLockCount = 0;
};
