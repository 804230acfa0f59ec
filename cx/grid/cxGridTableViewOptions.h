/*
 * Keeps the settings and looks of a tabular grid view in small persistent objects whose defaults
 * are set on the members themselves. The option objects hold plain values in private fields,
 * except for some column permissions that the base class keeps. Styles and bitmaps have no fields
 * here: named accessors reach them by number in the base classes' indexed storage, so the vs and
 * bb constants must stay unique and in step with the accessors. Drawing code asks the styles
 * object for a TcxViewParams, and event members beside those queries take handlers that supply a
 * style. The preview also points at a column, so it relies on the view to report items that leave.
 */
#pragma once
// cxGridTableViewOptions: the tabular view's properties: its enumerations, style and
// background bitmap indexes, events, option objects with their defaults, the preview
// options, the indexed styles and the background bitmaps.
#include <string>

#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomTableViewOptions.h"

// A new view starts with gfInvisible, so group footers have to be asked for through
// SetGroupFooters.
RTL_ENUM(TcxGridGroupFootersMode, gfInvisible, gfVisibleWhenExpanded, gfAlwaysVisible)
RTL_ENUM(TcxGridPreviewPlace, ppBottom, ppTop)

// "Clique aqui para adicionar uma nova linha" in the program's string table.
extern const TResStringRec scxGridNewItemRowInfoText;

// Style indexes of the tabular view (continuing the record view's 0-6).
constexpr Integer vsFilterBox = 7;
// The numbers run on without a gap, as each is a slot in the same indexed storage as the base's 0
// to 6. A style added to this class has to take 15 or above; reusing a number would make two names
// share one style.
constexpr Integer vsFooter = 8;
constexpr Integer vsGroup = 9;
constexpr Integer vsGroupByBox = 10;
constexpr Integer vsHeader = 11;
constexpr Integer vsNewItemRowInfoText = 12;
constexpr Integer vsIndicator = 13;
constexpr Integer vsPreview = 14;

// Background bitmap indexes (continuing the record view's 0-1).
constexpr Integer bbFilterBox = 2;
// The order differs from that of the vs constants: header comes before group here, but after group
// and group-by box there. No fixed offset turns one into the other, which is why
// GetBitmapStyleIndex exists.
constexpr Integer bbFooter = 3;
constexpr Integer bbHeader = 4;
constexpr Integer bbGroup = 5;
constexpr Integer bbGroupByBox = 6;
constexpr Integer bbIndicator = 7;
constexpr Integer bbPreview = 8;

// The view events. The drawing events take the view info of what is drawn, typed by the
// cell view-info base that the header, indicator and part view infos derive from.
using TcxGridColumnEvent = TEvent<void(TcxGridTableView* Sender, TcxCustomGridTableItem* AColumn)>;
using TcxGridColumnCustomDrawHeaderEvent =
    TEvent<void(TcxGridTableView* Sender, TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridTableCellCustomDrawEvent =
    TEvent<void(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone)>;
using TcxGridIndicatorCellCustomDrawEvent = TcxGridColumnCustomDrawHeaderEvent;
using TcxGridPartCustomDrawBackgroundEvent = TcxGridColumnCustomDrawHeaderEvent;
using TcxGridGetGroupStyleEvent =
    TEvent<void(TcxGridTableView* Sender, TcxCustomGridRecord* ARecord, Integer ALevel, TcxStyle*& AStyle)>;
using TcxGridGetHeaderStyleEvent =
    TEvent<void(TcxGridTableView* Sender, TcxCustomGridTableItem* AColumn, TcxStyle*& AStyle)>;

// ---------------------------------------------------------------------------------------
// Options.

class TcxGridTableOptionsView : public TcxCustomGridTableOptionsView {
  RTL_DECLARE_CLASS(TcxGridTableOptionsView, TcxCustomGridTableOptionsView)
public:
  // The base constructor runs first, then the member initialisers below, then this body. A virtual
  // call made from the base constructor would therefore neither reach this class nor find its
  // defaults set.
  explicit TcxGridTableOptionsView(TcxCustomGridView* AGridView);
  // The base class cannot know the fields declared here, so an option added to this class has to
  // be copied here as well, or assigning one view's options to another leaves it behind.
  void Assign(TPersistent* Source) override;
  TcxGridTableView* GridView() const;

  bool ColumnAutoWidth() const { return FColumnAutoWidth; }
  void SetColumnAutoWidth(bool Value);
  Integer DataRowHeight() const { return FDataRowHeight; }
  void SetDataRowHeight(Integer Value);
  bool ExpandButtonsForEmptyDetails() const { return FExpandButtonsForEmptyDetails; }
  void SetExpandButtonsForEmptyDetails(bool Value);
  bool Footer() const { return FFooter; }
  void SetFooter(bool Value);
  // The stored colour; GetGridLineColor resolves clDefault through the painter.
  TColor GridLineColor() const { return FGridLineColor; }
  void SetGridLineColor(TColor Value);
  TColor GetGridLineColor();
  TcxGridLines GridLines() const { return FGridLines; }
  void SetGridLines(TcxGridLines Value);
  bool GroupByBox() const { return FGroupByBox; }
  void SetGroupByBox(bool Value);
  TcxGridGroupFootersMode GroupFooters() const { return FGroupFooters; }
  void SetGroupFooters(TcxGridGroupFootersMode Value);
  Integer GroupRowHeight() const { return FGroupRowHeight; }
  void SetGroupRowHeight(Integer Value);
  bool Header() const { return FHeader; }
  void SetHeader(bool Value);
  Integer HeaderHeight() const { return FHeaderHeight; }
  void SetHeaderHeight(Integer Value);
  bool Indicator() const { return FIndicator; }
  void SetIndicator(bool Value);
  Integer IndicatorWidth() const { return FIndicatorWidth; }
  void SetIndicatorWidth(Integer Value);
  bool NewItemRow() const { return FNewItemRow; }
  void SetNewItemRow(bool Value);
  const std::string& NewItemRowInfoText() const { return FNewItemRowInfoText; }
  void SetNewItemRowInfoText(const std::string& Value);
  bool IsNewItemRowInfoTextStored() const;
  TColor NewItemRowSeparatorColor() const { return FNewItemRowSeparatorColor; }
  void SetNewItemRowSeparatorColor(TColor Value);
  TColor GetNewItemRowSeparatorColor();
  Integer NewItemRowSeparatorWidth() const { return FNewItemRowSeparatorWidth; }
  void SetNewItemRowSeparatorWidth(Integer Value);
  TColor RowSeparatorColor() const { return FRowSeparatorColor; }
  void SetRowSeparatorColor(TColor Value);
  TColor GetRowSeparatorColor();
  Integer RowSeparatorWidth() const { return FRowSeparatorWidth; }
  void SetRowSeparatorWidth(Integer Value);

protected:
  // Corrects the height in the caller's own variable, passed by reference: -5 becomes 0, while 0
  // and 18 stay as they are. There is no upper limit. It is virtual so that a descendant can
  // impose a stricter range.
  virtual void CheckDataRowHeight(Integer& AValue) { if (AValue < 0) AValue = 0; }
  // Kept apart from the data row check, so a descendant can limit group rows without touching data
  // rows.
  virtual void CheckGroupRowHeight(Integer& AValue) { if (AValue < 0) AValue = 0; }

private:
  bool FColumnAutoWidth = false;
  Integer FDataRowHeight = 0;
  bool FExpandButtonsForEmptyDetails = true;
  bool FFooter = false;
  // clDefault stands for "no colour chosen" and is no colour to paint with. Until one is set,
  // GridLineColor() returns this marker, so drawing needs GetGridLineColor instead.
  TColor FGridLineColor = clDefault;
  TcxGridLines FGridLines = glBoth;
  bool FGroupByBox = true;
  TcxGridGroupFootersMode FGroupFooters = gfInvisible;
  Integer FGroupRowHeight = 0;
  bool FHeader = true;
  Integer FHeaderHeight = 0;
  bool FIndicator = false;
  // Independent of FIndicator: the width is 12 even while the column is switched off, so a nonzero
  // width does not tell that the indicator is shown.
  Integer FIndicatorWidth = 12;
  bool FNewItemRow = false;
  std::string FNewItemRowInfoText;
  TColor FNewItemRowSeparatorColor = clDefault;
  // Separate from FRowSeparatorWidth, which starts at 0: by default the new-item row has a
  // separator width and the ordinary rows have none.
  Integer FNewItemRowSeparatorWidth = 6;
  TColor FRowSeparatorColor = clDefault;
  Integer FRowSeparatorWidth = 0;
};

// Adds no members, only a class identity of its own for the tabular view. The inherited
// constructors let it be created with the same arguments as its base.
class TcxGridTableOptionsBehavior : public TcxCustomGridTableOptionsBehavior {
  RTL_DECLARE_CLASS(TcxGridTableOptionsBehavior, TcxCustomGridTableOptionsBehavior)
public:
  using TcxCustomGridTableOptionsBehavior::TcxCustomGridTableOptionsBehavior;
};

// The column names of the record view's grouping, moving and sorting flags, plus the
// column-only permissions.
class TcxGridTableOptionsCustomize : public TcxCustomGridTableOptionsCustomize {
  RTL_DECLARE_CLASS(TcxGridTableOptionsCustomize, TcxCustomGridTableOptionsCustomize)
public:
  using TcxCustomGridTableOptionsCustomize::TcxCustomGridTableOptionsCustomize;
  // Grouping, moving and sorting are stored by the base class, so what remains for this level are
  // the six flags declared below.
  void Assign(TPersistent* Source) override;
  bool ColumnFiltering() const { return FColumnFiltering; }
  void SetColumnFiltering(bool Value);
  bool ColumnGrouping() const { return ItemGrouping(); }
  // A second name for the base's item flag, not a separate permission: code that goes through
  // SetItemGrouping changes what ColumnGrouping() returns. That is why no field for it appears
  // below.
  void SetColumnGrouping(bool Value) { SetItemGrouping(Value); }
  bool ColumnHiding() const { return FColumnHiding; }
  // Only stores the flag and notifies nobody, so a change takes effect when the permission is next
  // read.
  void SetColumnHiding(bool Value) { FColumnHiding = Value; }
  bool ColumnHidingOnGrouping() const { return FColumnHidingOnGrouping; }
  // Tells apart hiding caused by grouping from the general ColumnHiding permission. The defaults
  // differ, true here and false there, so testing one does not answer for the other.
  void SetColumnHidingOnGrouping(bool Value) { FColumnHidingOnGrouping = Value; }
  bool ColumnHorzSizing() const { return FColumnHorzSizing; }
  void SetColumnHorzSizing(bool Value);
  bool ColumnMoving() const { return ItemMoving(); }
  void SetColumnMoving(bool Value) { SetItemMoving(Value); }
  bool ColumnSorting() const { return ItemSorting(); }
  void SetColumnSorting(bool Value) { SetItemSorting(Value); }
  bool DataRowSizing() const { return FDataRowSizing; }
  void SetDataRowSizing(bool Value) { FDataRowSizing = Value; }
  bool GroupRowSizing() const { return FGroupRowSizing; }
  void SetGroupRowSizing(bool Value) { FGroupRowSizing = Value; }

private:
  bool FColumnFiltering = true;
  bool FColumnHiding = false;
  bool FColumnHidingOnGrouping = true;
  bool FColumnHorzSizing = true;
  bool FDataRowSizing = false;
  bool FGroupRowSizing = false;
};

class TcxGridTableOptionsData : public TcxCustomGridTableOptionsData {
  RTL_DECLARE_CLASS(TcxGridTableOptionsData, TcxCustomGridTableOptionsData)
public:
  using TcxCustomGridTableOptionsData::TcxCustomGridTableOptionsData;
};

class TcxGridTableOptionsSelection : public TcxCustomGridTableOptionsSelection {
  RTL_DECLARE_CLASS(TcxGridTableOptionsSelection, TcxCustomGridTableOptionsSelection)
public:
  using TcxCustomGridTableOptionsSelection::TcxCustomGridTableOptionsSelection;
};

class TcxGridTableFiltering : public TcxCustomGridTableFiltering {
  RTL_DECLARE_CLASS(TcxGridTableFiltering, TcxCustomGridTableFiltering)
public:
  using TcxCustomGridTableFiltering::TcxCustomGridTableFiltering;
};

// One column's text shown in a line under (or above) each data row.
class TcxGridPreview : public TcxCustomGridOptions {
  RTL_DECLARE_CLASS(TcxGridPreview, TcxCustomGridOptions)
public:
  using TcxCustomGridOptions::TcxCustomGridOptions;
  // The column needs care when the source belongs to another view: its pointer names an item of
  // that view, which SetColumn takes as none.
  void Assign(TPersistent* Source) override;
  TcxGridTableView* GridView() const;

  bool AutoHeight() const { return FAutoHeight; }
  void SetAutoHeight(bool Value);
  // A column of another view is taken as none.
  TcxCustomGridTableItem* Column() const { return FColumn; }
  void SetColumn(TcxCustomGridTableItem* Value);
  Integer LeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(Integer Value);
  Integer MaxLineCount() const { return FMaxLineCount; }
  void SetMaxLineCount(Integer Value);
  TcxGridPreviewPlace Place() const { return FPlace; }
  void SetPlace(TcxGridPreviewPlace Value);
  Integer RightIndent() const { return FRightIndent; }
  void SetRightIndent(Integer Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Visible with a column.
  bool Active() const { return FVisible && FColumn != nullptr; }
  // Called by the view when an item leaves it.
  void ItemRemoved(TcxCustomGridTableItem* AItem);

private:
  // Takes no arguments, so it cannot say what changed; a setter has to store the new value before
  // calling it.
  void propertyChanged();
  bool FAutoHeight = true;
  // A raw pointer to an item of the view, which may go away before the preview does; ItemRemoved
  // is the notice of that. Null means no preview column, and Active() is then false whatever
  // FVisible says.
  TcxCustomGridTableItem* FColumn = nullptr;
  Integer FLeftIndent = 20;
  Integer FMaxLineCount = 3;
  TcxGridPreviewPlace FPlace = ppBottom;
  Integer FRightIndent = 5;
  // Off by default, so choosing a column is not enough to get a preview: SetVisible(true) is
  // needed too. The two may come in either order, because Active() tests both on each call.
  bool FVisible = false;
};

// ---------------------------------------------------------------------------------------
// Styles and background bitmaps.

class TcxGridTableViewStyles : public TcxCustomGridTableViewStyles {
  RTL_DECLARE_CLASS(TcxGridTableViewStyles, TcxCustomGridTableViewStyles)
public:
  using TcxCustomGridTableViewStyles::TcxCustomGridTableViewStyles;
  void Assign(TPersistent* Source) override;
  // AIndex is one of the vs constants: 7 to 14 are introduced by this class, 0 to 6 by the record
  // view. AData is an untyped object whose meaning depends on the index, so it must be checked or
  // known before it is cast.
  void GetDefaultVisualParams(Integer AIndex, TObject* AData, TcxViewParams& AParams) override;
  void GetRecordContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem,
                              TcxViewParams& AParams) override;
  // The preview column's content is the preview's; other items as the record view.
  void GetContentParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams);
  void GetFooterParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams);
  // Takes the level beside the record, as OnGetGroupStyle does, so groups can be styled by depth.
  void GetGroupParams(TcxCustomGridRecord* ARecord, Integer ALevel, TcxViewParams& AParams);
  // Takes no record, since a header belongs to a column and not to a row; OnGetHeaderStyle
  // likewise passes only the column.
  void GetHeaderParams(TcxCustomGridTableItem* AItem, TcxViewParams& AParams);
  void GetPreviewParams(TcxCustomGridRecord* ARecord, TcxCustomGridTableItem* AItem, TcxViewParams& AParams);

// Makes a getter and setter over one indexed slot. With Footer and vsFooter it yields Footer(),
// which reads slot 8 and casts the result to TcxStyle, and SetFooter, which writes slot 8.
#define CX_TABLE_VIEW_STYLE(Name, Index)                                    \
  TcxStyle* Name() const { return As<TcxStyle>(GetIndexedStyle(Index)); } \
  void Set##Name(TcxStyle* Value) { SetIndexedStyle(Index, Value); }
  // Name and constant must match by hand: a name paired with another's index would still compile,
  // and would then read and replace that other style.
  CX_TABLE_VIEW_STYLE(FilterBox, vsFilterBox)
  CX_TABLE_VIEW_STYLE(Footer, vsFooter)
  CX_TABLE_VIEW_STYLE(Group, vsGroup)
  CX_TABLE_VIEW_STYLE(GroupByBox, vsGroupByBox)
  CX_TABLE_VIEW_STYLE(Header, vsHeader)
  CX_TABLE_VIEW_STYLE(NewItemRowInfoText, vsNewItemRowInfoText)
  CX_TABLE_VIEW_STYLE(Indicator, vsIndicator)
  CX_TABLE_VIEW_STYLE(Preview, vsPreview)
#undef CX_TABLE_VIEW_STYLE

  TcxGridGetCellStyleEvent OnGetFooterStyle;
  // The handler answers by assigning AStyle, which is passed by reference; a handler that leaves
  // it alone keeps the value it was called with.
  TcxGridGetGroupStyleEvent OnGetGroupStyle;
  TcxGridGetHeaderStyleEvent OnGetHeaderStyle;
  TcxGridGetCellStyleEvent OnGetPreviewStyle;

private:
  TcxGridTableView* tableView();
};

class TcxGridTableViewStyleSheet : public TcxCustomStyleSheet {
  RTL_DECLARE_CLASS(TcxGridTableViewStyleSheet, TcxCustomStyleSheet)
public:
  using TcxCustomStyleSheet::TcxCustomStyleSheet;
  // Ties the sheet to the styles class it holds. A descendant view with its own styles class needs
  // a sheet that overrides this, or its additional styles have no place in the sheet.
  TClass GetStylesClass() const override { return TcxGridTableViewStyles::StaticClass(); }
};

class TcxGridTableBackgroundBitmaps : public TcxCustomGridTableBackgroundBitmaps {
  RTL_DECLARE_CLASS(TcxGridTableBackgroundBitmaps, TcxCustomGridTableBackgroundBitmaps)
public:
  using TcxCustomGridTableBackgroundBitmaps::TcxCustomGridTableBackgroundBitmaps;
  void Assign(TPersistent* Source) override;
  // Needs a case for each bitmap rather than arithmetic: by the constants, bbFooter 3 pairs with
  // vsFooter 8, a difference of 5, but bbHeader 4 pairs with vsHeader 11, a difference of 7, and
  // bbGroup 5 with vsGroup 9, a difference of 4.
  Integer GetBitmapStyleIndex(Integer AIndex) override;
// Unlike the style getters, these are not const, so reading a bitmap needs a non-const object.
#define CX_TABLE_VIEW_BITMAP(Name, Index)             \
  TBitmap* Name() { return GetValue(Index); }         \
  void Set##Name(TBitmap* Value) { SetValue(Index, Value); }
  // These take bb constants, not vs ones. Both are plain Integers, so the compiler accepts a
  // mix-up: vsFilterBox in place of bbFilterBox would ask for slot 7, the indicator's bitmap.
  CX_TABLE_VIEW_BITMAP(FilterBox, bbFilterBox)
  CX_TABLE_VIEW_BITMAP(Footer, bbFooter)
  CX_TABLE_VIEW_BITMAP(Header, bbHeader)
  CX_TABLE_VIEW_BITMAP(Group, bbGroup)
  CX_TABLE_VIEW_BITMAP(GroupByBox, bbGroupByBox)
  CX_TABLE_VIEW_BITMAP(Indicator, bbIndicator)
  CX_TABLE_VIEW_BITMAP(Preview, bbPreview)
#undef CX_TABLE_VIEW_BITMAP
};

