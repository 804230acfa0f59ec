/*
 * Connects a grid view to a data set. The data controller keeps a field for each item by the
 * item's index, and the item's binding reads and writes it there, taking caption, width and editor
 * defaults from the field. Questions that depend on the view, such as focus, selection or display
 * text, go to GridViewAnswers. In sequenced grid mode the scroll bar follows the data set's record
 * numbers and the scroll hooks move through the view's controller; in other modes they answer -1
 * or false.
 */
#include "cx/grid/cxGridDBDataDefinitions.h"

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataDetails.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/data/cxDBDataSelectionFiltering.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "cx/foundation/cxControls.h"
#include "cx/foundation/cxGraphics.h"
#include "cx/foundation/cxStyles.h"
#include "cx/grid/cxGrid.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewInfo.h"

// =======================================================================================
// The data controller.

RTL_BEGIN_CLASS(TcxGridDBDataController)
  using T = TcxGridDBDataController;
  b.Property("DataModeController", &T::DataModeController, &T::SetDataModeController);
  b.Property("DataSource", &T::DataSource, &T::SetDataSource);
  b.Property("DetailKeyFieldNames", &T::DetailKeyFieldNames, &T::SetDetailKeyFieldNames);
  b.Property("KeyFieldNames", &T::KeyFieldNames, &T::SetKeyFieldNames);
  b.Property("MasterKeyFieldNames", &T::MasterKeyFieldNames, &T::SetMasterKeyFieldNames);
  b.Property("Options", &T::Options, &T::SetOptions)
      .Default(TcxDataControllerOptions{dcoAssignGroupingValues, dcoAssignMasterDetailKeys, dcoSaveExpanding});
  b.Property("Summary", &T::Summary, &T::SetSummary);
  b.Property("OnCompare", &T::OnCompare, &T::OnCompare);
  b.Property("OnDataChanged", &T::OnDataChanged, &T::OnDataChanged);
  b.Property("OnGroupingChanged", &T::OnGroupingChanged, &T::OnGroupingChanged);
  b.Property("OnRecordChanged", &T::OnRecordChanged, &T::OnRecordChanged);
  b.Property("OnSortingChanged", &T::OnSortingChanged, &T::OnSortingChanged);
RTL_END_CLASS

TcxCustomGridTableView* TcxGridDBDataController::GridView() const {
  return GridViewAnswers::View(const_cast<TcxGridDBDataController*>(this));
}

// Adds one item per field, in field order, to whatever the view already holds; nothing is removed,
// so a second call adds a second set. Without a data set or a view it does nothing.
void TcxGridDBDataController::CreateItemsForAllFields() {
  TDataSet* dataSet = GetDataSet();
  TcxCustomGridTableView* view = GridView();
  if (!dataSet || !view) return;
  GridHourglassLock hourglass;
  GridViewUpdateLock lock(view);
  for (Integer i = 0; i < dataSet->Fields()->Count(); ++i) {
    TField* field = dataSet->Fields()->Fields(i);
    TcxCustomGridTableItem* item = view->CreateItem();
    // The field name is set first because the default width and caption, which fitNewColumn reads
    // below, come from the field.
    if (auto* binding = dynamic_cast<TcxGridItemDBDataBinding*>(item->DataBinding()))
      binding->SetFieldName(field->FieldName());
    item->SetVisible(field->Visible());
    if (auto* column = dynamic_cast<TcxGridColumn*>(item)) fitNewColumn(column);
  }
}

void TcxGridDBDataController::fitNewColumn(TcxGridColumn* AColumn) {
  // A column made for a field starts as wide as the field's values, widened to show its whole
  // caption and narrowed to the grid's width: a text field of no declared length would
  // otherwise be wider than the grid, and a narrow field would cut its caption.
  TcxGridTableView* view = AColumn->GridView();
  if (!view) return;
  Integer width = AColumn->Width();
  TcxViewParams params;
  view->Styles()->GetHeaderParams(AColumn, params);
  TcxScreenCanvas canvas;
  if (params.Font) canvas.SetFont(params.Font);
  // The header's edges and text margins, and its filter button beside the text.
  TcxCustomLookAndFeelPainterClass painter = view->LookAndFeelPainter();
  // With a caption of 60 pixels and an edge of 2 this is 60 + 4 + 4 = 68; a filter button 15
  // pixels wide raises it to 85.
  Integer header = canvas.TextWidth(AColumn->Caption()) + 4 + 2 * painter->GetHeaderEdgeWidth();
  if (AColumn->CanFilter(true)) header += 2 + painter->GetColumnFilterButtonSize().cx;
  width = std::max(width, header);
  TcxCustomGrid* grid = view->Grid();
  // The site's width is preferred, and the grid's is used while the site is missing or has no
  // width. Zero means the room is unknown, and the column is then not narrowed.
  const Integer room = view->Site() && view->Site()->ClientWidth() > 0 ? view->Site()->ClientWidth()
                       : grid                                          ? grid->ClientWidth()
                                                                       : 0;
  // Applied after the widening, so the available room wins over the caption: a width of 900 with a
  // header of 85 and a room of 600 ends as 600.
  if (room > 0) width = std::min(width, room);
  // May adjust the width in place, so it has to come before the comparison that decides whether a
  // width is stored.
  AColumn->CheckWidthValue(width);
  // A column whose field's width already fits keeps following the field and the content font.
  if (width != AColumn->Width()) AColumn->SetWidth(width);
}

TClass TcxGridDBDataController::GetItemDataBindingClass() { return TcxGridItemDBDataBinding::StaticClass(); }
TClass TcxGridDBDataController::GetDefaultValuesProviderClass() {
  return TcxGridDBDefaultValuesProvider::StaticClass();
}

// True only with a non-null TcxGridTableView whose records have equal heights. The methods below
// rely on this and use GridView() unchecked once it has returned true.
bool TcxGridDBDataController::IsSequencedGridMode() {
  auto* view = dynamic_cast<TcxGridTableView*>(GridView());
  return IsGridMode() && IsDataSetSequenced() && view && view->IsEqualHeightRecords();
}

Integer TcxGridDBDataController::GetScrollBarPos() {
  if (!IsSequencedGridMode()) return -1;
  // While a record is being inserted the data set's number is not the row's place.
  if ((GetEditState() & dceInsert) == 0) FLastScrollBarPos = GetDataSetRecNo() - 1;
  return FLastScrollBarPos;
}

bool TcxGridDBDataController::SetScrollBarPosHook(Integer AValue) {
  if (!IsSequencedGridMode()) return false;
  // The inverse of GetScrollBarPos: position 0 selects record 1. True tells the caller that the
  // position has been dealt with.
  SetDataSetRecNo(AValue + 1);
  return true;
}
Integer TcxGridDBDataController::GetDefaultGridModeBufferCount() {
  TcxCustomGridTableView* view = GridView();
  auto* viewInfo = view ? dynamic_cast<TcxGridTableViewInfo*>(view->ViewInfo()) : nullptr;
  Integer estimate = viewInfo ? viewInfo->GetGridModeBufferCountEstimate() : 0;
  // Without table view info, or with an estimate of zero or less, the inherited count is used, so
  // the buffer size never comes from an empty estimate.
  return estimate > 0 ? estimate : inherited::GetDefaultGridModeBufferCount();
}

void TcxGridDBDataController::DoSequencedGridModeScroll() {
  inherited::DoSequencedGridModeScroll();
  // The scroll bar position is derived from the data set's record number, so it is brought up to
  // date after the inherited scroll.
  if (TcxCustomGridTableView* view = GridView()) view->Controller()->UpdateScrollBars();
}

bool TcxGridDBDataController::ScrollRecordsHook(bool AForward) {
  if (!IsSequencedGridMode()) return false;
  // The step goes through the view's controller. Returning false above instead leaves the
  // scrolling to the caller.
  if (AForward) GridView()->Controller()->GoToNext(false);
  else GridView()->Controller()->GoToPrev(false);
  return true;
}

bool TcxGridDBDataController::ScrollPageHook(bool AForward) {
  if (!IsSequencedGridMode()) return false;
  if (AForward) GridView()->Controller()->GoToNextPage(false);
  else GridView()->Controller()->GoToPrevPage(false);
  return true;
}

Integer TcxGridDBDataController::GetScrollBarRecordCount() {
  if (!IsSequencedGridMode()) return -1;
  // The extra rows let the last record be scrolled to the top. With 1000 records and 20 visible
  // rows the count is 1019; less a page of 20 that leaves 999 as the highest position, which is
  // what GetScrollBarPos gives for record 1000.
  return GetDataSetRecordCount() + GridView()->Controller()->VisibleRecordCount() - 1;
}

namespace {
// Used for both reading and writing the stored property. Layouts saved under this name would no
// longer be matched if it changed.
constexpr const char kAutoDataSetFilter[] = "FilterAutoDataSetFilter";
}

bool TcxGridDBDataController::GetStoredPropertyValue(const std::string& AName, Variant& AValue) {
  if (AName != kAutoDataSetFilter) return false;
  AValue = Variant(DBFilter()->AutoDataSetFilter());
  return true;
}

bool TcxGridDBDataController::SetStoredPropertyValue(const std::string& AName, const Variant& AValue) {
  if (AName != kAutoDataSetFilter) return false;
  // Stored as the text "TRUE" or "FALSE".
  DBFilter()->SetAutoDataSetFilter(VarIsStr(AValue) ? cxStringToBoolean(VarToStr(AValue)) : AValue.AsBoolean());
  return true;
}

bool TcxGridDBDataController::IsBOF() {
  // In grid mode the loaded rows are only part of the data, so the first loaded row need not be
  // the first record. Both the provider and the view must be at the start; IsEOF applies the same
  // rule to the end.
  return IsGridMode() ? Provider()->IsBOF() && GridViewAnswers::IsBOF(this) : GridViewAnswers::IsBOF(this);
}
bool TcxGridDBDataController::IsEOF() {
  return IsGridMode() ? Provider()->IsEOF() && GridViewAnswers::IsEOF(this) : GridViewAnswers::IsEOF(this);
}
TObject* TcxGridDBDataController::GetItem(Integer AItemIndex) { return GridViewAnswers::Item(this, AItemIndex); }
Integer TcxGridDBDataController::GetItemID(TObject* AItem) { return GridViewAnswers::ItemID(AItem); }

bool TcxGridDBDataController::FocusItemControl(Integer AItemIndex) {
  // The view is asked only when the inherited controller has not focused a control itself.
  return inherited::FocusItemControl(AItemIndex) || GridViewAnswers::FocusItemControl(this, AItemIndex);
}

TcxCustomGridView* TcxGridDBDataController::GetGridView() { return GridView(); }

TObject* TcxGridDBDataController::CreateDetailLinkObject(TcxCustomDataRelation* ARelation, Integer ARecordIndex) {
  return cxGridCreateDetailLinkObject(this, ARelation, ARecordIndex);
}
TcxCustomDataController* TcxGridDBDataController::GetDetailDataControllerByLinkObject(TObject* ALinkObject) {
  return cxGridDetailDataControllerByLinkObject(ALinkObject);
}
Integer TcxGridDBDataController::GetDefaultActiveRelationIndex() { return cxGridDefaultActiveRelationIndex(this); }

void TcxGridDBDataController::GetFakeComponentLinks(TList* AList) {
  TDataSource* source = DataSource();
  TComponent* owner = source ? source->Owner() : nullptr;
  TcxCustomGridView* view = GridView();
  // Links the view to the component that owns the data source, such as a data module. An owner
  // shared with the view needs no link, and one already in the list isn't added twice.
  if (owner && (!view || owner != view->Owner()) && AList->IndexOf(owner) < 0) AList->Add(owner);
}

void TcxGridDBDataController::DoDataSourceChanged() {
  inherited::DoDataSourceChanged();
  // The owner reported by GetFakeComponentLinks depends on the data source, so the links are
  // rebuilt after each change of it.
  if (TcxCustomGridView* view = GridView()) view->UpdateFakeLinks();
}

void TcxGridDBDataController::DoInsertingChanged() {
  inherited::DoInsertingChanged();
  if (TcxCustomGridTableView* view = GridView()) view->RefreshNavigators();
}

TClass TcxGridDBDataController::GetSummaryItemClass() {
  return GridViewAnswers::SummaryItemClass(this, inherited::GetSummaryItemClass());
}

TClass TcxGridDBDataController::GetSummaryGroupItemLinkClass() {
  return GridViewAnswers::SummaryGroupItemLinkClass(this, inherited::GetSummaryGroupItemLinkClass());
}

bool TcxGridDBDataController::CanSelectRecord(Integer ARecordIndex) {
  return GridViewAnswers::CanSelectRecord(this, ARecordIndex);
}

void TcxGridDBDataController::DoValueTypeClassChanged(Integer AItemIndex) {
  inherited::DoValueTypeClassChanged(AItemIndex);
  GridViewAnswers::ValueTypeClassChanged(this, AItemIndex);
}

void TcxGridDBDataController::GetItemDisplayName(Integer AItemIndex, std::string& S) {
  S = GridViewAnswers::ItemDisplayName(this, AItemIndex);
}

bool TcxGridDBDataController::GetItemSortByDisplayText(Integer AItemIndex, bool) {
  return GridViewAnswers::ItemSortByDisplayText(this, AItemIndex);
}

TcxDataEditValueSource TcxGridDBDataController::CanInitEditingItem(Integer AItemIndex) {
  return GridViewAnswers::EditValueSource(this, AItemIndex);
}

void TcxGridDBDataController::UpdateEditorValue() { GridViewAnswers::UpdateEditorValue(this); }

void TcxGridDBDataController::GetDisplayText(Integer ARecordIndex, Integer AItemIndex, std::string& S) {
  // The view's answer comes first; the inherited text is used only if the view gives none.
  if (!GridViewAnswers::DisplayText(this, ARecordIndex, AItemIndex, S))
    inherited::GetDisplayText(ARecordIndex, AItemIndex, S);
}

// As for the unbound view's controller; but a lookup item's filter value is its key, not
// the value its text is made from.
bool TcxGridDBDataController::FilterDisplayTextFollowsValue(Integer AItemIndex) {
  TField* field = GetItemField(AItemIndex);
  if (field && field->Lookup()) return false;
  return GridViewAnswers::DisplayTextFollowsValue(this, AItemIndex) || DisplayTextIsTextValue(AItemIndex);
}

// =======================================================================================
// The item binding.

RTL_BEGIN_CLASS(TcxGridItemDBDataBinding)
  b.Property("FieldName", &TcxGridItemDBDataBinding::FieldName, &TcxGridItemDBDataBinding::SetFieldName);
RTL_END_CLASS

void TcxGridItemDBDataBinding::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxGridItemDBDataBinding*>(Source)) SetFieldName(source->FieldName());
  inherited::Assign(Source);
}

void TcxGridItemDBDataBinding::DataChanged() {
  inherited::DataChanged();
  // Hands the current field to the provider, null included, so that it doesn't go on using the
  // previous field after a change.
  if (auto* provider = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(DefaultValuesProvider()))
    provider->SetField(Field());
}

// Null when the item belongs to a controller of another class. The binding then has an empty field
// name and no field, and SetFieldName does nothing.
TcxGridDBDataController* TcxGridItemDBDataBinding::DataController() const {
  return dynamic_cast<TcxGridDBDataController*>(inherited::DataController());
}

std::string TcxGridItemDBDataBinding::FieldName() const {
  TcxGridDBDataController* dataController = DataController();
  // An item that isn't in the view's list has a negative index, which the controller can't look
  // up.
  return dataController && Item()->Index() >= 0 ? dataController->GetItemFieldName(Item()->Index()) : std::string();
}

void TcxGridItemDBDataBinding::SetFieldName(const std::string& Value) {
  TcxGridDBDataController* dataController = DataController();
  if (!dataController) return;
  // The controller stores the name under the item's index. DataChanged must follow, since it reads
  // the new field back and passes it to the provider.
  dataController->ChangeFieldName(Item()->Index(), Value);
  DataChanged();
}

TField* TcxGridItemDBDataBinding::Field() const {
  TcxGridDBDataController* dataController = DataController();
  return dataController && Item()->Index() >= 0 ? dataController->GetItemField(Item()->Index()) : nullptr;
}

TcxEditRepositoryItem* TcxGridItemDBDataBinding::GetDefaultRepositoryItem() {
  return cxGetEditDBRegisteredRepositoryItems()->GetItemForField(Field());
}

std::string TcxGridItemDBDataBinding::GetDefaultCaption() {
  TField* field = Field();
  // While the field itself can't be found, the stored name serves as the caption, so the column
  // still has a heading.
  return field ? field->DisplayName() : FieldName();
}

namespace {

// The width of "0" in a font. A column's default width is asked for on every layout of every
// row, and measuring on a fresh screen device context each time costs far more than the layout
// itself, so the last font's answer is kept.
Integer digitWidth(TFont* AFont) {
  struct Measured {
    std::string name;
    Integer height = 0;
    Integer charset = -1;
    bool bold = false;
    bool italic = false;
    Integer width = -1;
  };
  // One entry, shared by all views, holds the last font measured. Its width of -1 means nothing
  // has been measured yet. Two fonts used in turn replace each other and are measured again each
  // time.
  static Measured last;
  // Without a font the key keeps its initial values, including the charset of -1, and the width of
  // the canvas's own font is cached under it.
  Measured key;
  if (AFont) {
    key.name = AFont->Name();
    key.height = AFont->Height();
    key.charset = static_cast<Integer>(AFont->Charset());
    key.bold = AFont->Style().Contains(fsBold);
    key.italic = AFont->Style().Contains(fsItalic);
  }
  // Each property that goes into the key is compared. A font property that affects the width of
  // "0" but is left out here would return another font's width.
  if (last.width >= 0 && last.name == key.name && last.height == key.height && last.charset == key.charset &&
      last.bold == key.bold && last.italic == key.italic)
    return last.width;
  TcxScreenCanvas canvas;
  if (AFont) canvas.SetFont(AFont);
  key.width = canvas.TextWidth("0");
  last = key;
  return key.width;
}

}  // namespace

Integer TcxGridItemDBDataBinding::GetDefaultWidth() {
  TField* field = Field();
  if (!field) return inherited::GetDefaultWidth();
  TcxViewParams params;
  if (GridView()) GridView()->Styles()->GetContentParams(nullptr, Item(), params);
  // A digit width of 6 and a display width of 10 give 6 * 10 + 4 = 64 pixels, which
  // CheckWidthValue may then adjust. Without a view the params carry no font from the styles.
  Integer width = digitWidth(params.Font) * field->DisplayWidth() + 4;
  Item()->CheckWidthValue(width);
  return width;
}

// =======================================================================================
// The default-values provider.

bool TcxGridDBDefaultValuesProvider::HasDisplayFormat(bool AIsCurrencyValueAccepted) {
  // An item with an OnGetDisplayText handler counts as having a display format, since the handler
  // can change the text. An owner that isn't a grid item binding leaves the inherited answer of
  // false.
  if (inherited::HasDisplayFormat(AIsCurrencyValueAccepted)) return true;
  auto* binding = dynamic_cast<TcxGridItemDataBinding*>(OwnerPersistent());
  return binding && static_cast<bool>(binding->Item()->OnGetDisplayText());
}

RTL_IMPLEMENT_CLASS(TcxGridDBDefaultValuesProvider)

namespace cxGridDBDataDefinitionsUnit {
// Registration lets streaming find the binding class by its name.
void Initialize() { RegisterClasses({TcxGridItemDBDataBinding::StaticClass()}); }
void Finalize() {}
}  // namespace cxGridDBDataDefinitionsUnit
