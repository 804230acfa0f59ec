#pragma once
// cxGridTableView: the grid's tabular view. Records are rows under a column header, with an
// indicator column on their left. This unit holds the view with its class choices, its
// events and the four stored-property names it adds, the summary items tied to columns,
// and the columns. The view's properties are in cxGridTableViewOptions.h, its controller
// and drag-and-drop objects in cxGridTableViewController.h, its layout in
// cxGridTableViewInfo.h (with the header, filter box and indicator pieces beside it), its
// painters in cxGridTableViewPainter.h and the column filter drop-down in
// cxGridTableViewFilterPopup.h.
#include <memory>
#include <string>
#include <vector>

#include "cx/data/cxCustomDataSummary.h"
#include "cx/grid/Forward.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "cx/grid/cxGridCustomTableViewDataController.h"
#include "cx/grid/cxGridTableViewOptions.h"

// ---------------------------------------------------------------------------------------
// The view.

class TcxGridTableView : public TcxCustomGridTableView {
  RTL_DECLARE_CLASS(TcxGridTableView, TcxCustomGridTableView)
public:
  explicit TcxGridTableView(TComponent* AOwner) : TcxCustomGridTableView(AOwner) {}

  TcxGridTableBackgroundBitmaps* BackgroundBitmaps() const;
  void SetBackgroundBitmaps(TcxGridTableBackgroundBitmaps* Value) { BackgroundBitmaps()->Assign(Value); }
  TcxGridTableFiltering* Filtering() const;
  void SetFiltering(TcxGridTableFiltering* Value) { Filtering()->Assign(Value); }
  TcxGridTableOptionsBehavior* OptionsBehavior() const;
  void SetOptionsBehavior(TcxGridTableOptionsBehavior* Value) { OptionsBehavior()->Assign(Value); }
  TcxGridTableOptionsCustomize* OptionsCustomize() const;
  void SetOptionsCustomize(TcxGridTableOptionsCustomize* Value) { OptionsCustomize()->Assign(Value); }
  TcxGridTableOptionsData* OptionsData() const;
  void SetOptionsData(TcxGridTableOptionsData* Value) { OptionsData()->Assign(Value); }
  TcxGridTableOptionsSelection* OptionsSelection() const;
  void SetOptionsSelection(TcxGridTableOptionsSelection* Value) { OptionsSelection()->Assign(Value); }
  TcxGridTableOptionsView* OptionsView() const;
  void SetOptionsView(TcxGridTableOptionsView* Value) { OptionsView()->Assign(Value); }
  TcxGridPreview* Preview() const { return FPreview.get(); }
  void SetPreview(TcxGridPreview* Value) { FPreview->Assign(Value); }
  TcxGridTableViewStyles* Styles() const;
  void SetStyles(TcxGridTableViewStyles* Value) { Styles()->Assign(Value); }

  // --- Class choices.
  // The controller, painter, view data, view info and view-info cache are the tabular
  // view's own.
  TClass GetControllerClass() override;
  TClass GetDataControllerClass() override { return TcxGridDataController::StaticClass(); }
  TClass GetPainterClass() override;
  TClass GetViewDataClass() override;
  TClass GetViewInfoCacheClass() override;
  TClass GetViewInfoClass() override;
  TClass GetBackgroundBitmapsClass() override { return TcxGridTableBackgroundBitmaps::StaticClass(); }
  TClass GetOptionsSelectionClass() override { return TcxGridTableOptionsSelection::StaticClass(); }
  TClass GetOptionsViewClass() override { return TcxGridTableOptionsView::StaticClass(); }
  TClass GetStylesClass() override { return TcxGridTableViewStyles::StaticClass(); }
  TClass GetItemClass() override;
  TClass GetFilteringClass() override { return TcxGridTableFiltering::StaticClass(); }
  TClass GetOptionsBehaviorClass() override { return TcxGridTableOptionsBehavior::StaticClass(); }
  TClass GetOptionsCustomizeClass() override { return TcxGridTableOptionsCustomize::StaticClass(); }
  TClass GetOptionsDataClass() override { return TcxGridTableOptionsData::StaticClass(); }
  virtual TClass GetPreviewClass() { return TcxGridPreview::StaticClass(); }
  TClass GetSummaryGroupItemLinkClass() override;
  TClass GetSummaryItemClass() override;

  // --- Stored properties: four names of OptionsView before the record view's.
  using TcxCustomGridTableView::GetStoredProperties;
  std::vector<std::string> GetStoredProperties() override;
  bool GetStoredPropertyValue(const std::string& AName, Variant& AValue) override;
  bool SetStoredPropertyValue(const std::string& AName, const Variant& AValue) override;

  // --- Questions.
  bool DependsOnSiteSize() override;
  // The open column filter drop-down holds the grid's focus.
  bool IsControlFocused() override;
  virtual bool CanScrollWindowHorizontally();
  // The base's answer, and no extra grid line under the last row, no preview, no grouping
  // and no details.
  bool IsEqualHeightRecords() override;

  // --- Item hooks: the preview forgets a column that leaves the view.
  void RemoveItem(TcxCustomGridTableItem* AItem) override;
  void ItemVisibilityChanged(TcxCustomGridTableItem* AItem, bool AVisible) override;
  void LookAndFeelChanged() override;
  // Refills the open customization form's list of columns.
  void RefreshCustomizationForm();
  // The customization form goes before the rest of the view.
  void BeforeDestruction() override;

  // --- Event wrappers.
  virtual void DoColumnHeaderClick(TcxCustomGridTableItem* AColumn);
  virtual void DoColumnPosChanged(TcxCustomGridTableItem* AColumn);
  virtual void DoColumnSizeChanged(TcxCustomGridTableItem* AColumn);
  virtual void DoCustomDrawColumnHeader(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawGroupCell(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawIndicatorCell(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawPartBackground(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone);
  bool HasCustomDrawColumnHeader() const { return static_cast<bool>(OnCustomDrawColumnHeader); }
  bool HasCustomDrawFooterCell() const { return static_cast<bool>(OnCustomDrawFooterCell); }
  bool HasCustomDrawGroupCell() const { return static_cast<bool>(OnCustomDrawGroupCell); }
  bool HasCustomDrawIndicatorCell() const { return static_cast<bool>(OnCustomDrawIndicatorCell); }
  bool HasCustomDrawPartBackground() const { return static_cast<bool>(OnCustomDrawPartBackground); }
  virtual void DoCustomization();
  virtual void DoLeftPosChanged();

  TcxGridColumnEvent OnColumnHeaderClick;
  TcxGridColumnEvent OnColumnPosChanged;
  TcxGridColumnEvent OnColumnSizeChanged;
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawColumnHeader;
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawFooterCell;
  TcxGridTableCellCustomDrawEvent OnCustomDrawGroupCell;
  TcxGridIndicatorCellCustomDrawEvent OnCustomDrawIndicatorCell;
  TcxGridPartCustomDrawBackgroundEvent OnCustomDrawPartBackground;
  TNotifyEvent OnCustomization;
  TNotifyEvent OnLeftPosChanged;

protected:
  void CreateOptions() override;
  void DestroyOptions() override;
  void DoAssign(TcxCustomGridView* ASource) override;

private:
  std::unique_ptr<TcxGridPreview, TObjectDeleter> FPreview;
};

// The store interface over a summary object's own stored answers (GetObjectName,
// GetProperties, GetPropertyValue, SetPropertyValue). Not reference counted: the collection
// owns the object.
#define CX_GRID_SUMMARY_STORED_OBJECT                                                         \
  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override {          \
    if (!obj) return E_POINTER;                                                               \
    return GetInterface(riid, obj) ? S_OK : E_NOINTERFACE;                                    \
  }                                                                                           \
  ULONG STDMETHODCALLTYPE _AddRef() override { return static_cast<ULONG>(-1); }               \
  ULONG STDMETHODCALLTYPE _Release() override { return static_cast<ULONG>(-1); }              \
  std::string GetStoredObjectName() override { return GetObjectName(); }                      \
  bool GetStoredProperties(TStrings* AProperties) override {                                  \
    for (const std::string& name : GetProperties()) AProperties->Add(name);                   \
    return true;                                                                              \
  }                                                                                           \
  bool GetStoredPropertyValue(const std::string& AName, Variant& AValue) override {           \
    return GetPropertyValue(AName, AValue);                                                   \
  }                                                                                           \
  bool SetStoredPropertyValue(const std::string& AName, const Variant& AValue) override {     \
    return SetPropertyValue(AName, AValue);                                                   \
  }

// ---------------------------------------------------------------------------------------
// Summary items: a footer or group summary, or a summary group's link, tied to a column of
// the view. Each answers the stored-object questions (object name, property names, get and
// set a value by name) with the one property "Column".

class TcxGridTableSummaryItem : public TcxDataSummaryItem, public IcxPropertyStoreObject {
  RTL_DECLARE_CLASS(TcxGridTableSummaryItem, TcxDataSummaryItem)
public:
  using TcxDataSummaryItem::TcxDataSummaryItem;
  // The summary's view, through its data controller.
  TcxCustomGridTableView* GridView();
  TcxCustomGridTableItem* Column() const { return dynamic_cast<TcxCustomGridTableItem*>(ItemLink()); }
  void SetColumn(TcxCustomGridTableItem* Value) { SetItemLink(Value); }

  // Stored object: no name of its own; "Column" is the column's stored name (its component
  // name), and setting it looks the name up among the view's items (none when absent).
  virtual std::string GetObjectName() { return std::string(); }
  virtual std::vector<std::string> GetProperties() { return {"Column"}; }
  virtual bool GetPropertyValue(const std::string& AName, Variant& AValue);
  virtual bool SetPropertyValue(const std::string& AName, const Variant& AValue);
  CX_GRID_SUMMARY_STORED_OBJECT
  // The same answers for any summary item of a view (the data-set view's items share them).
  static Variant StoredColumnValue(TcxCustomDataSummaryItem* AItem);
  static void SetStoredColumnValue(TcxCustomDataSummaryItem* AItem, const Variant& AValue);
};

class TcxGridTableSummaryGroupItemLink : public TcxDataSummaryGroupItemLink, public IcxPropertyStoreObject {
  RTL_DECLARE_CLASS(TcxGridTableSummaryGroupItemLink, TcxDataSummaryGroupItemLink)
public:
  using TcxDataSummaryGroupItemLink::TcxDataSummaryGroupItemLink;
  TcxCustomGridTableView* GridView();
  TcxCustomGridTableItem* Column() const { return dynamic_cast<TcxCustomGridTableItem*>(ItemLink()); }
  void SetColumn(TcxCustomGridTableItem* Value) { SetItemLink(Value); }

  // Stored object: "Column" is the column's Name (empty when none); setting it unlinks, then
  // links the first column of the view with that name.
  virtual std::string GetObjectName() { return std::string(); }
  virtual std::vector<std::string> GetProperties() { return {"Column"}; }
  virtual bool GetPropertyValue(const std::string& AName, Variant& AValue);
  virtual bool SetPropertyValue(const std::string& AName, const Variant& AValue);
  CX_GRID_SUMMARY_STORED_OBJECT
};

// ---------------------------------------------------------------------------------------
// Columns.

using TcxGridColumnUserFilteringEvent =
    TEvent<void(TcxGridColumn* Sender, const Variant& AValue, const std::string& ADisplayText)>;

class TcxGridColumnOptions : public TcxCustomGridTableItemOptions {
  RTL_DECLARE_CLASS(TcxGridColumnOptions, TcxCustomGridTableItemOptions)
public:
  using TcxCustomGridTableItemOptions::TcxCustomGridTableItemOptions;
  void Assign(TPersistent* Source) override;
  // Off: the user cannot size this column, and the automatic width distribution leaves
  // its width alone.
  bool HorzSizing() const { return FHorzSizing; }
  void SetHorzSizing(bool Value);

private:
  bool FHorzSizing = true;
};

// Style indexes of a column (0 is the item's content).
constexpr Integer isFooter = 1;
constexpr Integer isHeader = 2;

class TcxGridColumnStyles : public TcxCustomGridTableItemStyles {
  RTL_DECLARE_CLASS(TcxGridColumnStyles, TcxCustomGridTableItemStyles)
public:
  using TcxCustomGridTableItemStyles::TcxCustomGridTableItemStyles;
  void Assign(TPersistent* Source) override;
  // What no column style sets comes from the view's footer and header parameters for
  // this column.
  void GetDefaultVisualParams(Integer AIndex, TObject* AData, TcxViewParams& AParams) override;
  TcxGridColumn* Column() const;
  // OnGetFooterStyle first, then Footer, then the view's footer parameters.
  void GetFooterParams(TcxCustomGridRecord* ARecord, TcxViewParams& AParams);
  // OnGetHeaderStyle first, then Header, then the view's header parameters.
  void GetHeaderParams(TcxViewParams& AParams);
  TcxStyle* Footer() const { return As<TcxStyle>(GetIndexedStyle(isFooter)); }
  void SetFooter(TcxStyle* Value) { SetIndexedStyle(isFooter, Value); }
  TcxStyle* Header() const { return As<TcxStyle>(GetIndexedStyle(isHeader)); }
  void SetHeader(TcxStyle* Value) { SetIndexedStyle(isHeader, Value); }

  TcxGridGetCellStyleEvent OnGetFooterStyle;
  TcxGridGetHeaderStyleEvent OnGetHeaderStyle;
};

// One column of the tabular view: a header cell and a data cell in every row, with an
// optional header glyph, footer settings and the rules that say what the user may do with
// it.
class TcxGridColumn : public TcxCustomGridTableItem {
  RTL_DECLARE_CLASS(TcxGridColumn, TcxCustomGridTableItem)
public:
  explicit TcxGridColumn(TComponent* AOwner);
  void BeforeDestruction() override;
  ~TcxGridColumn() override;
  void Assign(TPersistent* Source) override;

  TcxGridTableView* GridView() const;
  TcxGridColumnOptions* Options() const;
  void SetOptions(TcxGridColumnOptions* Value) { Options()->Assign(Value); }
  TcxGridColumnStyles* Styles() const;
  void SetStyles(TcxGridColumnStyles* Value) { Styles()->Assign(Value); }

  // The assigned alignment, else the one the column's values ask for (numbers right).
  TAlignment FooterAlignmentHorz();
  void SetFooterAlignmentHorz(TAlignment Value);
  bool IsFooterAlignmentHorzStored();
  TBitmap* HeaderGlyph() const { return FHeaderGlyph.get(); }
  void SetHeaderGlyph(TBitmap* Value) { FHeaderGlyph->Assign(Value); }
  TAlignment HeaderGlyphAlignmentHorz() const { return FHeaderGlyphAlignmentHorz; }
  void SetHeaderGlyphAlignmentHorz(TAlignment Value);
  TcxAlignmentVert HeaderGlyphAlignmentVert() const { return FHeaderGlyphAlignmentVert; }
  void SetHeaderGlyphAlignmentVert(TcxAlignmentVert Value);
  // A hidden column stays in the view with its Visible value, but the customization form
  // and the filter builder do not offer it. The preview column always reads hidden.
  bool Hidden() const { return FHidden || IsPreview(); }
  void SetHidden(bool Value);
  bool IsHiddenStored() const { return Hidden() && !IsPreview(); }
  // The column whose text the view's preview shows; it has no cells of its own.
  bool IsPreview() const;
  bool Visible() const override;
  bool IsVisibleStored() const { return !IsPreview(); }

  // --- Customization rules (the view's options apply to every column at once).
  bool CanFilter() override;
  // With AVisually, the view's column filtering option must allow it too.
  bool CanFilter(bool AVisually);
  bool CanHorzSize() override;
  bool GetFilterable() override;
  // The automatic width distribution leaves this column's width alone.
  virtual bool IsWidthFixed();

  virtual bool IsMostBottom() { return true; }
  virtual bool IsMostLeft();
  virtual bool IsMostTop() { return IsMostBottom(); }
  virtual bool HasLeftBorder() { return IsMostLeft(); }
  virtual bool HasRightBorder() { return IsMostRight(); }
  virtual bool IsMostRight();
  virtual void HiddenChanged();
  void CaptionChanged() override;
  virtual bool HideOnGrouping();
  virtual void DoCustomDrawFooterCell(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone);
  virtual void DoCustomDrawHeader(TcxCanvas* ACanvas, TcxCustomGridCellViewInfo* AViewInfo, bool& ADone);
  bool HasCustomDrawFooterCell() const { return static_cast<bool>(OnCustomDrawFooterCell); }
  bool HasCustomDrawHeader() const { return static_cast<bool>(OnCustomDrawHeader); }
  virtual void DoHeaderClick();
  virtual void DoUserFiltering(const Variant& AValue, const std::string& ADisplayText);

  // --- Stored properties: the item's names, then GroupIndex and Width.
  using TcxCustomGridTableItem::GetStoredProperties;
  std::vector<std::string> GetStoredProperties() override;
  bool GetStoredPropertyValue(const std::string& AName, Variant& AValue) override;
  bool SetStoredPropertyValue(const std::string& AName, const Variant& AValue) override;
  // The content's width with the cell's grid lines; once laid out, at least the header's,
  // the footer's and the group footer cells' (the level indents in front of the first
  // column are not part of its Width).
  Integer GetBestFitWidth() override;
  // With automatic column widths the widths shown become the columns' Widths before and
  // after the forced change, so that the other columns keep what they showed.
  void ForceWidth(Integer Value) override;
  // With OptionsView.ColumnAutoWidth: every column's Width becomes its header cell's
  // fitted width, without the level indents.
  virtual void RecalculateAutoWidths();

  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawFooterCell;
  TcxGridColumnCustomDrawHeaderEvent OnCustomDrawHeader;
  TNotifyEvent OnHeaderClick;
  TcxGridColumnUserFilteringEvent OnUserFiltering;

protected:
  TClass GetOptionsClass() override { return TcxGridColumnOptions::StaticClass(); }
  TClass GetStylesClass() override { return TcxGridColumnStyles::StaticClass(); }

private:
  TAlignment defaultFooterAlignment();
  void glyphChanged(TObject*) { Changed(false); }
  // While another column's width is forced, that column and every column left of it keep
  // their widths, unless the forced one is the last visible column.
  bool fixedByForcedColumn();

  TAlignment FFooterAlignmentHorz = taLeftJustify;
  bool FIsFooterAlignmentHorzAssigned = false;
  std::unique_ptr<TBitmap, TObjectDeleter> FHeaderGlyph;
  TAlignment FHeaderGlyphAlignmentHorz = taLeftJustify;
  TcxAlignmentVert FHeaderGlyphAlignmentVert = vaCenter;
  bool FHidden = false;
};

namespace cxGridTableViewUnit {
void Initialize();
void Finalize();
}  // namespace cxGridTableViewUnit
