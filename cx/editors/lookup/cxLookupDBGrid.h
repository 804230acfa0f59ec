#pragma once
// cxLookupDBGrid: the lookup grid bound to a data set. Its data controller reads the data
// source's records without moving the data set, its columns name fields, and the columns'
// captions, widths and cell editors default from those fields.
#include <string>

#include "cx/data/cxDBDataController.h"
#include "cx/data/cxDBDataDefaultValues.h"
#include "cx/editors/lookup/cxLookupGrid.h"

class TcxCustomLookupDBGrid;

// Focusing a row of the list does not move the data set.
class TcxLookupGridDBDataController : public TcxDBDataController {
  RTL_DECLARE_CLASS(TcxLookupGridDBDataController, TcxDBDataController)
public:
  explicit TcxLookupGridDBDataController(TComponent* AOwner);
  TObject* GetItem(Integer AItemIndex) override;
  TcxCustomLookupDBGrid* Grid() const;
};

// The field defaults of a column's editor.
class TcxLookupDBGridDefaultValuesProvider : public TcxCustomDBEditDefaultValuesProvider {
  RTL_DECLARE_CLASS(TcxLookupDBGridDefaultValuesProvider, TcxCustomDBEditDefaultValuesProvider)
public:
  explicit TcxLookupDBGridDefaultValuesProvider(TPersistent* AOwner) : TcxCustomDBEditDefaultValuesProvider(AOwner) {}
  bool HasDisplayFormat(bool AIsCurrencyValueAccepted) override;
};

class TcxLookupDBGridColumn : public TcxLookupGridColumn {
  RTL_DECLARE_CLASS(TcxLookupDBGridColumn, TcxLookupGridColumn)
public:
  explicit TcxLookupDBGridColumn(TCollection* Collection) : TcxLookupGridColumn(Collection) {}
  void Assign(TPersistent* Source) override;

  std::string FieldName();
  void SetFieldName(const std::string& Value);
  // The field the name finds in the open data set, or null.
  TField* Field();

  TClass GetDefaultValuesProviderClass() override;
  // The field's display name, else the field name.
  std::string GetDefaultCaption() override;
  TcxEditRepositoryItem* GetDefaultRepositoryItem() override;
  // From the field's display width (and the caption's header width), else 64.
  Integer GetDefaultWidth() override;

  // The name given before the column had its item in the controller.
  const std::string& PendingFieldName() const { return FPendingFieldName; }

private:
  std::string FPendingFieldName;
};

class TcxLookupDBGridColumns : public TcxLookupGridColumns {
  RTL_DECLARE_CLASS(TcxLookupDBGridColumns, TcxLookupGridColumns)
public:
  using TConstructorArg = TcxCustomLookupGrid*;
  explicit TcxLookupDBGridColumns(TcxCustomLookupGrid* AGrid) : TcxLookupGridColumns(AGrid) {}
  TcxLookupDBGridColumn* Items(Integer Index) const { return static_cast<TcxLookupDBGridColumn*>(TCollection::Items(Index)); }
  TcxLookupDBGridColumn* Add() { return static_cast<TcxLookupDBGridColumn*>(TCollection::Add()); }
  // The first column with that field name, compared without regard to case; null when none.
  TcxLookupDBGridColumn* GetColumnByFieldName(const std::string& AFieldName) const;
};

class TcxCustomLookupDBGrid : public TcxCustomLookupGrid {
  RTL_DECLARE_CLASS(TcxCustomLookupDBGrid, TcxCustomLookupGrid)
public:
  explicit TcxCustomLookupDBGrid(TComponent* AOwner) : TcxCustomLookupGrid(AOwner) {}

  TDataSource* DataSource() const { return DBDataController()->DataSource(); }
  void SetDataSource(TDataSource* Value) { DBDataController()->SetDataSource(Value); }
  std::string KeyFieldNames() const { return DBDataController()->KeyFieldNames(); }
  void SetKeyFieldNames(const std::string& Value) { DBDataController()->SetKeyFieldNames(Value); }
  TcxLookupGridDBDataController* DBDataController() const {
    return static_cast<TcxLookupGridDBDataController*>(DataController());
  }
  TcxLookupDBGridColumns* Columns() const { return static_cast<TcxLookupDBGridColumns*>(TcxCustomLookupGrid::Columns()); }
  void SetColumns(TcxLookupDBGridColumns* Value) { TcxCustomLookupGrid::SetColumns(Value); }

  // Clears the columns and makes one per ';'-separated name.
  void SetListFieldNames(const std::string& AText);
  virtual void CreateColumnsFromFieldNames(TStrings* AFieldNames);

  void AddColumn(TcxLookupGridColumn* AColumn) override;
  TClass GetColumnClass() override;
  TClass GetColumnsClass() override;
  TClass GetDataControllerClass() override;
  void HandleDataChange() override;

protected:
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;

private:
  bool sequencedGridMode();
};

class TcxLookupDBGrid : public TcxCustomLookupDBGrid {
  RTL_DECLARE_CLASS(TcxLookupDBGrid, TcxCustomLookupDBGrid)
public:
  explicit TcxLookupDBGrid(TComponent* AOwner) : TcxCustomLookupDBGrid(AOwner) {}
};
