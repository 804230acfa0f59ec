#pragma once
// What the data-set bindings share: the field utilities (field-name lists, a data set's
// field values, filter names, whether a field can be edited, its storage value type) and the
// adapter lists that register behaviour per data-set class.

#include <string>
#include <vector>

#include "cx/data/Forward.h"
#include "platform/data/DB.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// ---------------------------------------------------------------------------------------
// Field utilities. Field-name lists are ';'-separated names; blanks around a name are
// dropped and a trailing ';' adds no empty name.

bool cxIsMultipleFieldNames(const std::string& AFieldNames);
Integer cxGetFieldNamesCount(const std::string& AFieldNames);
void cxSplitFieldNames(const std::string& AFieldNames, TStrings* AFieldNameList);
// No field: Null; one: its value; several: a variant array 0..n-1 of their values. The
// data set is not consulted.
void cxGetFieldValues(TDataSet* ADataSet, const std::vector<TField*>& AFields, Variant& AValue);
// One field takes the value; several take the elements of the value array in order.
void cxSetFieldValues(TDataSet* ADataSet, const std::vector<TField*>& AFields, const Variant& AValue);
bool cxSameFieldName(const std::string& AName1, const std::string& AName2);
// A name that is not an identifier is enclosed in square brackets.
void cxBracketFieldName(std::string& AFieldName);
// The name a filter text uses for a field: its Origin (as it is) unless ignored or empty,
// else its bracketed field name; empty without a field.
void cxGetFieldFilterName(TField* AField, bool AIgnoreOrigin, std::string& AFieldName);
bool cxFieldCanModify(TField* AField, TcxDataEditValueSource AEditValueSource);
bool cxFieldNeedsDisplayText(TField* AField, bool AEditorNeedsText);
bool cxLookupKeyFieldsCanModify(TField* AField);
// The storage value type for a field's data type (the string type without a field).
TcxValueTypeClass cxGetValueTypeClassByField(TField* AField);

// ---------------------------------------------------------------------------------------
// Adapters: behaviour registered per data-set class, the most specific class winning.
class TcxDBAdapterItem : public TObject {
  RTL_DECLARE_CLASS(TcxDBAdapterItem, TObject)
public:
  using TConstructorArg = TClass;
  explicit TcxDBAdapterItem(TClass ADataSetClass) : FDataSetClass(ADataSetClass) {}
  TClass DataSetClass() const { return FDataSetClass; }

private:
  TClass FDataSetClass;
};

// Keeps an item for a class before the items for its descendants.
class TcxDBAdapterList : public TObject {
  RTL_DECLARE_CLASS(TcxDBAdapterList, TObject)
public:
  TcxDBAdapterList() = default;
  ~TcxDBAdapterList() override;
  TcxDBAdapterList(const TcxDBAdapterList&) = delete;
  TcxDBAdapterList& operator=(const TcxDBAdapterList&) = delete;

  // Scans from the last item: the first whose class is ADataSetClass or an ancestor answers.
  // A failed search leaves AIndex at the first item registered for a descendant, or -1.
  virtual bool FindAdapter(TClass ADataSetClass, Integer& AIndex);
  virtual void RegisterAdapter(TClass ADataSetClass, TClass AAdapterClass);
  virtual void UnregisterAdapter(TClass ADataSetClass, TClass AAdapterClass);
  TcxDBAdapterItem* GetAdapter(Integer AIndex) const;
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  void Clear();

private:
  std::vector<TcxDBAdapterItem*> FItems;
};
