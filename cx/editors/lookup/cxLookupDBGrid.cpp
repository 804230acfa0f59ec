// The data-set lookup grid.
#include "cx/editors/lookup/cxLookupDBGrid.h"

#include <algorithm>
#include <memory>

#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/data/cxDBDataUtils.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

// ---------------------------------------------------------------------------------------
// TcxLookupGridDBDataController.

RTL_IMPLEMENT_CLASS(TcxLookupGridDBDataController)

TcxLookupGridDBDataController::TcxLookupGridDBDataController(TComponent* AOwner) : TcxDBDataController(AOwner) {
  // Both switches are turned off in the constructor, so they already hold when the grid later
  // hands over a data source.
  DataModeController()->SetSyncMode(false);
  DataModeController()->SetSyncInsert(false);
}

// Null when the owner is not a lookup data grid, so callers test the result before using it.
TcxCustomLookupDBGrid* TcxLookupGridDBDataController::Grid() const {
  return dynamic_cast<TcxCustomLookupDBGrid*>(Owner());
}

// The controller's items are the grid's columns, matched by index. With three columns, 0 to 2
// return a column, while -1 and 3 return null, as does any index when there is no grid or column
// collection.
TObject* TcxLookupGridDBDataController::GetItem(Integer AItemIndex) {
  TcxCustomLookupDBGrid* grid = Grid();
  if (!grid || !grid->Columns() || AItemIndex < 0 || AItemIndex >= grid->Columns()->Count()) return nullptr;
  return grid->Columns()->Items(AItemIndex);
}

// ---------------------------------------------------------------------------------------
// TcxLookupDBGridDefaultValuesProvider.

RTL_IMPLEMENT_CLASS(TcxLookupDBGridDefaultValuesProvider)

bool TcxLookupDBGridDefaultValuesProvider::HasDisplayFormat(bool) { return lookupColumnTextStored(GetOwner()); }

// ---------------------------------------------------------------------------------------
// TcxLookupDBGridColumn.

RTL_BEGIN_CLASS(TcxLookupDBGridColumn)
  using T = TcxLookupDBGridColumn;
  b.Property("FieldName", &T::FieldName, &T::SetFieldName);
RTL_END_CLASS

namespace {

TcxDBDataController* dbControllerOf(TcxLookupGridColumn* AColumn) {
  return dynamic_cast<TcxDBDataController*>(AColumn->DataController());
}

// Tells whether the controller already has an item at this column's index. A column with index 2
// while the controller counts two items has none yet, and its name then lives in
// FPendingFieldName.
bool hasItem(TcxLookupGridColumn* AColumn) {
  TcxCustomDataController* dc = AColumn->DataController();
  return dc && AColumn->Index() >= 0 && AColumn->Index() < dc->GetItemCount();
}

}  // namespace

// The controller's item holds the name once it exists; until then, or with a controller of another
// class, the pending name is returned.
std::string TcxLookupDBGridColumn::FieldName() {
  if (!hasItem(this)) return FPendingFieldName;
  TcxDBDataController* dc = dbControllerOf(this);
  return dc ? dc->GetItemFieldName(Index()) : FPendingFieldName;
}

// The pending name is stored in either case, so a column that has no item yet can have it passed
// on by AddColumn. The controller is updated before Changed() so that whoever reacts reads the new
// name.
void TcxLookupDBGridColumn::SetFieldName(const std::string& Value) {
  FPendingFieldName = Value;
  if (TcxDBDataController* dc = dbControllerOf(this); dc && hasItem(this)) dc->ChangeFieldName(Index(), Value);
  Changed();
}

TField* TcxLookupDBGridColumn::Field() {
  TcxDBDataController* dc = dbControllerOf(this);
  return dc && hasItem(this) ? dc->GetItemField(Index()) : nullptr;
}

// FieldName() reads the source's name from its controller item or its pending copy, so the source
// need not be attached to a grid. The name is set before the base class copies the rest.
void TcxLookupDBGridColumn::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxLookupDBGridColumn*>(Source)) SetFieldName(src->FieldName());
  TcxLookupGridColumn::Assign(Source);
}

TClass TcxLookupDBGridColumn::GetDefaultValuesProviderClass() {
  return TcxLookupDBGridDefaultValuesProvider::StaticClass();
}

std::string TcxLookupDBGridColumn::GetDefaultCaption() {
  TField* field = Field();
  return field ? field->DisplayName() : FieldName();
}

TcxEditRepositoryItem* TcxLookupDBGridColumn::GetDefaultRepositoryItem() {
  return cxGetEditDBRegisteredRepositoryItems()->GetItemForField(Field());
}

// The width is that of a "0" times the field's display width, plus 4. With a 7-pixel digit and a
// display width of 10 this gives 74; a shown header that needs 90 raises it to 90, while a hidden
// header leaves 74.
Integer TcxLookupDBGridColumn::GetDefaultWidth() {
  TField* field = Field();
  TcxCustomLookupGrid* grid = Grid();
  if (!field || !grid) return 64;
  TcxCanvas* canvas = grid->GetCanvas();
  // The column's font has to be on the canvas before the digit is measured, or the width would
  // follow whatever font was set last.
  canvas->SetFont(GetFont());
  Integer width = canvas->TextWidth("0") * field->DisplayWidth() + 4;
  if (grid->Options()->ShowHeader())
    width = std::max(width, grid->GetLookAndFeelPainterClass()->GetHeaderWidth(canvas, cxBordersAll, Caption(),
                                                                              grid->Font()));
  return width;
}

// ---------------------------------------------------------------------------------------
// TcxLookupDBGridColumns.

RTL_IMPLEMENT_CLASS(TcxLookupDBGridColumns)

TcxLookupDBGridColumn* TcxLookupDBGridColumns::GetColumnByFieldName(const std::string& AFieldName) const {
  // Columns without a controller item are found too, because FieldName() falls back to the pending
  // name.
  for (Integer i = 0; i < Count(); ++i)
    if (AnsiCompareText(Items(i)->FieldName(), AFieldName) == 0) return Items(i);
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// TcxCustomLookupDBGrid.

RTL_BEGIN_CLASS(TcxCustomLookupDBGrid)
  using T = TcxCustomLookupDBGrid;
  b.Property("DataSource", &T::DataSource, &T::SetDataSource);
  b.Property("KeyFieldNames", &T::KeyFieldNames, &T::SetKeyFieldNames);
RTL_END_CLASS

TClass TcxCustomLookupDBGrid::GetColumnClass() { return TcxLookupDBGridColumn::StaticClass(); }
// Columns() casts to TcxLookupDBGridColumns without a check, so an override must return that class
// or a descendant.
TClass TcxCustomLookupDBGrid::GetColumnsClass() { return TcxLookupDBGridColumns::StaticClass(); }
// DBDataController() relies on this class in the same unchecked way.
TClass TcxCustomLookupDBGrid::GetDataControllerClass() { return TcxLookupGridDBDataController::StaticClass(); }

// Hands a name given before the column had an item over to the controller. The base call comes
// first, since the name is addressed by the column's index in the controller; unnamed columns are
// skipped.
void TcxCustomLookupDBGrid::AddColumn(TcxLookupGridColumn* AColumn) {
  TcxCustomLookupGrid::AddColumn(AColumn);
  auto* column = dynamic_cast<TcxLookupDBGridColumn*>(AColumn);
  if (column && !column->PendingFieldName().empty())
    DBDataController()->ChangeFieldName(column->Index(), column->PendingFieldName());
}

void TcxCustomLookupDBGrid::SetListFieldNames(const std::string& AText) {
  Columns()->Clear();
  std::unique_ptr<TStringList, TObjectDeleter> names(new TStringList());
  cxSplitFieldNames(AText, names.get());
  CreateColumnsFromFieldNames(names.get());
}

// Creates the columns in the order of the names, so "A;B" split by SetListFieldNames gives A at
// index 0 and B at 1. Each SetFieldName reports a change, and the lock spans the loop to group
// them.
void TcxCustomLookupDBGrid::CreateColumnsFromFieldNames(TStrings* AFieldNames) {
  UpdateLock lock(this);
  for (Integer i = 0; i < AFieldNames->Count(); ++i) Columns()->Add()->SetFieldName(AFieldNames->Strings(i));
}

// The providers get their fields before the base class handles the change, so anything it derives
// from the editors' defaults sees the new fields. A column whose field is not found passes null.
void TcxCustomLookupDBGrid::HandleDataChange() {
  // Editors of the cells see the current field's formats and limits.
  for (Integer i = 0; i < Columns()->Count(); ++i) {
    TcxLookupDBGridColumn* column = Columns()->Items(i);
    if (auto* provider = dynamic_cast<TcxCustomDBEditDefaultValuesProvider*>(column->DefaultValuesProvider()))
      provider->SetField(column->Field());
  }
  TcxCustomLookupGrid::HandleDataChange();
}

// Chooses between the two scrolling schemes: true means the scroll bar counts data set records,
// false leaves it to the base grid. It uses the controller untested, so InitScrollBarsParameters
// checks that first.
bool TcxCustomLookupDBGrid::sequencedGridMode() {
  return DataController()->IsGridMode() && DBDataController()->IsDataSetSequenced();
}

void TcxCustomLookupDBGrid::InitScrollBarsParameters() {
  if (!DataController() || !sequencedGridMode()) {
    TcxCustomLookupGrid::InitScrollBarsParameters();
    return;
  }
  const Integer visible = visibleRowCount();
  // A scroll bar's thumb stops at maximum - page + 1, hence the extra visible - 2. With 100
  // records and 10 visible rows the maximum is 108 and the last thumb position 99, which is record
  // 100 counted from zero.
  SetScrollBarInfo(sbVertical, 0, DBDataController()->GetDataSetRecordCount() + visible - 2, 1, visible,
                   DBDataController()->GetDataSetRecNo() - 1, true, true);
}

void TcxCustomLookupDBGrid::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (AScrollBarKind != sbVertical || !sequencedGridMode()) {
    TcxCustomLookupGrid::Scroll(AScrollBarKind, AScrollCode, AScrollPos);
    return;
  }
  switch (AScrollCode) {
    case scLineUp:
    case scLineDown: stepRow(AScrollCode == scLineUp ? -1 : 1); break;
    case scPageUp: pageUp(); break;
    case scPageDown: pageDown(); break;
    // Scroll positions count from 0 and record numbers from 1, so position 0 goes to record 1.
    case scPosition: DBDataController()->SetDataSetRecNo(AScrollPos + 1); break;
    default: break;
  }
  // The position is read back from the data set, so the thumb shows the record really reached,
  // also when a move stopped at an end or the scroll code was ignored.
  AScrollPos = DBDataController()->GetDataSetRecNo() - 1;
}

// ---------------------------------------------------------------------------------------
// TcxLookupDBGrid.

RTL_BEGIN_CLASS(TcxLookupDBGrid)
  using T = TcxLookupDBGrid;
  // These properties are registered here and not on TcxCustomLookupDBGrid, so another descendant
  // can choose its own set; DataSource and KeyFieldNames come from that base.
  publishPlacement(b);
  PUBLISH(Color).Default(clWindow).Stored(&T::IsColorStored);
  PUBLISH(Font).Stored(&T::IsFontStored);
  PUBLISH(ParentFont).Default(true);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  b.Property("Columns", &T::Columns, &T::SetColumns);
  b.Property("Options", &T::Options, &T::SetOptions);
  b.Property("LookAndFeel", &T::LookAndFeel, &T::SetLookAndFeel);
RTL_END_CLASS
