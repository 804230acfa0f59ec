// cxDBDataUtils: the field utilities and the adapter lists the data-set bindings share.
#include "cx/data/cxDBDataUtils.h"

#include <memory>

#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDataStorage.h"
#include "platform/rtl/SysUtils.h"

// =======================================================================================
// Field utilities

namespace {

// These types have no plain one-line text form, so an edit through text or a display text needs
// extra care. cxFieldCanModify and cxFieldNeedsDisplayText both rely on this list.
bool isBlobLikeType(TFieldType AType) {
  switch (AType) {
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftCursor:
    case ftADT:
    case ftArray:
    case ftReference:
    case ftDataSet: return true;
    default: return false;
  }
}

}  // namespace

// One name is taken off the list and the position left behind decides: "A;B" leaves 3 within a
// length of 3, so there is another name, while "A;" leaves 3 beyond a length of 2 and counts as a
// single name.
bool cxIsMultipleFieldNames(const std::string& AFieldNames) {
  Integer pos = 1;
  ExtractFieldName(AFieldNames, pos);
  return pos <= static_cast<Integer>(AFieldNames.size());
}

Integer cxGetFieldNamesCount(const std::string& AFieldNames) {
  return static_cast<Integer>(splitFieldNames(AFieldNames).size());
}

void cxSplitFieldNames(const std::string& AFieldNames, TStrings* AFieldNameList) {
  AFieldNameList->Clear();
  for (const std::string& name : splitFieldNames(AFieldNames)) AFieldNameList->Add(name);
}

// The shape of the result depends on the number of fields, so a caller that later hands it to
// cxSetFieldValues must pass the same number of fields.
void cxGetFieldValues(TDataSet*, const std::vector<TField*>& AFields, Variant& AValue) {
  if (AFields.empty()) {
    AValue = Null();
  } else if (AFields.size() == 1) {
    AValue = AFields[0]->Value();
  } else {
    AValue = VarArrayCreate({0, static_cast<Integer>(AFields.size()) - 1}, varVariant);
    for (size_t i = 0; i < AFields.size(); ++i) AValue[static_cast<Integer>(i)] = AFields[i]->Value();
  }
}

// The counterpart of cxGetFieldValues: a single field takes AValue whole, without indexing it, and
// without fields nothing happens. For several fields AValue must be an array indexed from 0 with
// an element for each field.
void cxSetFieldValues(TDataSet*, const std::vector<TField*>& AFields, const Variant& AValue) {
  if (AFields.empty()) return;
  if (AFields.size() == 1) {
    AFields[0]->SetValue(AValue);
    return;
  }
  for (size_t i = 0; i < AFields.size(); ++i) AFields[i]->SetValue(AValue[static_cast<Integer>(i)]);
}

// Both names are put in upper case first, so "Name" and "NAME" are the same field.
bool cxSameFieldName(const std::string& AName1, const std::string& AName2) {
  return AnsiUpperCase(AName1) == AnsiUpperCase(AName2);
}

// "Price" stays as it is and "Unit Price" becomes "[Unit Price]". Apply it once per name: a
// bracketed name is no identifier either and would get a second pair.
void cxBracketFieldName(std::string& AFieldName) {
  if (!IsValidIdent(AFieldName)) AFieldName = "[" + AFieldName + "]";
}

// An Origin is not bracketed, since it may be a qualified name already. The field name is the
// fallback, both when origins are ignored and when the field has none.
void cxGetFieldFilterName(TField* AField, bool AIgnoreOrigin, std::string& AFieldName) {
  AFieldName.clear();
  if (!AField) return;
  if (!AIgnoreOrigin) AFieldName = AField->Origin();
  if (AFieldName.empty()) {
    AFieldName = AField->FieldName();
    cxBracketFieldName(AFieldName);
  }
}

// A value can be assigned to any modifiable field, but an edited text reaches a blob-like field
// only through an OnSetText handler that turns it into the field's data.
bool cxFieldCanModify(TField* AField, TcxDataEditValueSource AEditValueSource) {
  if (!AField->CanModify()) return false;
  if (AEditValueSource == TcxDataEditValueSource::Value) return true;
  if (isBlobLikeType(AField->DataType())) return AField->OnSetText().Assigned();
  return true;
}

// True when the text shown can differ from the plain conversion of the value. The order matters: a
// handler or an edit mask decides first, then blob-like and Boolean fields leave the decision to
// the editor, and only then are the formats of the particular field class looked at.
bool cxFieldNeedsDisplayText(TField* AField, bool AEditorNeedsText) {
  if (AField->OnGetText().Assigned() || !AField->EditMask().empty()) return true;
  if (isBlobLikeType(AField->DataType()) || AField->InheritsFrom(TBooleanField::StaticClass())) return AEditorNeedsText;
  if (auto* numeric = dynamic_cast<TNumericField*>(AField)) {
    if (!numeric->DisplayFormat().empty() || !numeric->EditFormat().empty()) return true;
    if (auto* f = dynamic_cast<TFloatField*>(AField)) return f->currency();
    if (auto* f = dynamic_cast<TBCDField*>(AField)) return f->currency();
    if (auto* f = dynamic_cast<TFMTBCDField*>(AField)) return f->currency();
    return false;
  }
  if (auto* f = dynamic_cast<TDateTimeField*>(AField)) return !f->DisplayFormat().empty();
  if (auto* f = dynamic_cast<TSQLTimeStampField*>(AField)) return !f->DisplayFormat().empty();
  if (auto* f = dynamic_cast<TAggregateField*>(AField)) return !f->DisplayFormat().empty() || f->currency();
  return false;
}

// Editing a lookup field means writing its key fields, so a single read-only key forbids it. A
// field without a data set or without key fields cannot be edited this way.
bool cxLookupKeyFieldsCanModify(TField* AField) {
  if (!AField->DataSet()) return false;
  std::vector<TField*> keys = AField->DataSet()->GetFieldList(AField->KeyFields());
  if (keys.empty()) return false;
  for (TField* key : keys)
    if (!key->CanModify()) return false;
  return true;
}

// ftBCD shares the currency type and ftFMTBcd has one of its own. Types not listed, memos and
// blobs among them, are kept as variants.
TcxValueTypeClass cxGetValueTypeClassByField(TField* AField) {
  if (!AField) return TcxStringValueType::Instance();
  switch (AField->DataType()) {
    case ftString: return TcxStringValueType::Instance();
    case ftSmallint: return TcxSmallintValueType::Instance();
    case ftInteger:
    case ftAutoInc: return TcxIntegerValueType::Instance();
    case ftWord: return TcxWordValueType::Instance();
    case ftBoolean: return TcxBooleanValueType::Instance();
    case ftFloat: return TcxFloatValueType::Instance();
    case ftCurrency:
    case ftBCD: return TcxCurrencyValueType::Instance();
    case ftDate:
    case ftTime:
    case ftDateTime: return TcxDateTimeValueType::Instance();
    case ftWideString: return TcxWideStringValueType::Instance();
    case ftLargeint: return TcxLargeIntValueType::Instance();
    case ftFMTBcd: return TcxFMTBcdValueType::Instance();
    default: return TcxVariantValueType::Instance();
  }
}

// =======================================================================================
// Adapter lists

RTL_IMPLEMENT_CLASS(TcxDBAdapterItem)
RTL_IMPLEMENT_CLASS(TcxDBAdapterList)

TcxDBAdapterList::~TcxDBAdapterList() { Clear(); }

// Scanning backwards finds the most specific class, because ancestors stand before their
// descendants. While nothing matches, AIndex keeps moving down to the lowest descendant seen,
// which is where RegisterAdapter must insert.
bool TcxDBAdapterList::FindAdapter(TClass ADataSetClass, Integer& AIndex) {
  AIndex = -1;
  for (Integer i = Count() - 1; i >= 0; --i) {
    TClass registered = FItems[static_cast<size_t>(i)]->DataSetClass();
    if (ADataSetClass->InheritsFrom(registered)) {
      AIndex = i;
      return true;
    }
    if (registered->InheritsFrom(ADataSetClass)) AIndex = i;
  }
  return false;
}

void TcxDBAdapterList::RegisterAdapter(TClass ADataSetClass, TClass AAdapterClass) {
  // The new item receives the data-set class as its constructor argument; the list owns the item
  // from the insertion below until it is unregistered or cleared.
  auto* item = static_cast<TcxDBAdapterItem*>(AAdapterClass->CreateInstance(const_cast<TClassDesc*>(ADataSetClass)));
  Integer index;
  // After a match the item goes right behind it, so a second adapter for the same class is found
  // before the first. With only TDataSet registered at 0, a descendant goes to 1; without a match
  // or a descendant the item goes to the end.
  if (FindAdapter(ADataSetClass, index)) ++index;
  else if (index == -1) index = Count();
  FItems.insert(FItems.begin() + index, item);
}

// Both classes must match exactly, and each matching item is removed, not just the last. Going
// backwards keeps the remaining indexes right while items are erased.
void TcxDBAdapterList::UnregisterAdapter(TClass ADataSetClass, TClass AAdapterClass) {
  for (Integer i = Count() - 1; i >= 0; --i) {
    TcxDBAdapterItem* item = FItems[static_cast<size_t>(i)];
    if (item->DataSetClass() == ADataSetClass && item->ClassType() == AAdapterClass) {
      FItems.erase(FItems.begin() + i);
      item->Free();
    }
  }
}

// An index of -1 from a failed FindAdapter raises here, so test the result of the search first.
TcxDBAdapterItem* TcxDBAdapterList::GetAdapter(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) throw EListError("List index out of bounds (" + IntToStr(AIndex) + ")");
  return FItems[static_cast<size_t>(AIndex)];
}

// An item leaves the list before it is freed, so the list never holds a pointer to a destroyed
// item.
void TcxDBAdapterList::Clear() {
  while (!FItems.empty()) {
    TcxDBAdapterItem* item = FItems.back();
    FItems.pop_back();
    item->Free();
  }
}
