#pragma once
// The data controller's fields: one per item of its view, plus the controller's internal
// fields, each keeping the column of its values in the controller's storage.

#include <vector>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

// Data fields: one per item of the view, plus the controller's internal fields. A field
// owns the value definition of its column, unless it refers to another field's column.
class TcxCustomDataField : public TObject {
  RTL_DECLARE_CLASS(TcxCustomDataField, TObject)
public:
  using TConstructorArg = TcxCustomDataFieldList*;
  explicit TcxCustomDataField(TcxCustomDataFieldList* AFieldList);
  // The list lets go of the field (so the controller forgets it and the fields that refer
  // to it take its column over) before the field's own column goes.
  void BeforeDestruction() override;
  ~TcxCustomDataField() override;
  TcxCustomDataField(const TcxCustomDataField&) = delete;
  TcxCustomDataField& operator=(const TcxCustomDataField&) = delete;

  // Takes ASource's column and value type over; ASource is left without them.
  virtual void Reassign(TcxCustomDataField* ASource);
  // Forgets a component that is going away; nothing here.
  virtual void RemoveNotification(TComponent* AComponent) {}
  // Whether the field's value can be written from the item's edit value source.
  virtual bool CanModify(TcxDataEditValueSource AEditValueSource);
  virtual bool IsInternal() { return FIsInternal; }
  void SetIsInternal(bool AValue);

  TcxCustomDataFieldList* FieldList() const { return FFieldList; }
  TcxCustomDataController* DataController() const;
  TcxDataControllerNotifier* Notifier() const;
  TObject* Item() const { return FItem; }
  void SetItem(TObject* AItem) { FItem = AItem; }
  Integer Index() const;
  void SetIndex(Integer AValue);

  // These follow the reference field when one is set.
  TcxValueDef* ValueDef() const;
  TcxValueTypeClass ValueTypeClass() const;
  bool TextStored() const;
  void SetValueTypeClass(TcxValueTypeClass AValue);
  void SetTextStored(bool AValue);
  TcxCustomDataField* ReferenceField() const { return FReferenceField; }
  // Refuses a field whose reference chain leads back to this one.
  void SetReferenceField(TcxCustomDataField* AValue);

  // Tells the provider that the structure changed (unless it is locked).
  void DataChanged();

  // The comparison mode cached for one sort: 0 not prepared, -1 stored values,
  // 1 values, 2 display texts.
  Integer CompareMode = 0;
  bool CompareByValue = false;
  // The mark of the controller's UpdateFields.
  bool Updated = false;

  // Destroys the column (the first level) and makes it again from the value type and
  // text storage (the last level): every change of type or text storage discards the
  // column's values.
  void BeginRecreateData();
  void EndRecreateData();

private:
  friend class TcxCustomDataFieldList;
  friend class TcxCustomDataController;
  TcxCustomDataFieldList* FFieldList;
  TObject* FItem = nullptr;
  TcxValueDef* FValueDef = nullptr;
  TcxValueTypeClass FValueTypeClass = nullptr;
  TcxCustomDataField* FReferenceField = nullptr;
  bool FIsInternal = false;
  bool FTextStored = false;
  Integer FRecreateLockCount = 0;
};

using TcxCustomDataFieldClass = TClass;

class TcxCustomDataFieldList : public TObject {
  RTL_DECLARE_CLASS(TcxCustomDataFieldList, TObject)
public:
  using TConstructorArg = TcxCustomDataController*;
  explicit TcxCustomDataFieldList(TcxCustomDataController* ADataController);
  ~TcxCustomDataFieldList() override;
  TcxCustomDataFieldList(const TcxCustomDataFieldList&) = delete;
  TcxCustomDataFieldList& operator=(const TcxCustomDataFieldList&) = delete;

  virtual void RemoveNotification(TComponent* AComponent);

  // An internal field goes last; any other before the first internal field.
  void Add(TcxCustomDataField* AField);
  void Remove(TcxCustomDataField* AField);
  // The first field referring to AField takes AField's column; later ones refer to it.
  void ReassignReferences(TcxCustomDataField* AField);
  // Destroys the fields from the last.
  void Clear();

  TcxCustomDataController* DataController() const { return FDataController; }
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxCustomDataField* Items(Integer AIndex) const;
  Integer IndexOf(const TcxCustomDataField* AField) const;
  Integer ItemCount() const { return Count() - FInternalCount; }
  Integer InternalCount() const { return FInternalCount; }
  TcxCustomDataField* FieldByItem(TObject* AItem) const;
  bool FieldDestroyed() const { return FFieldDestroyed; }
  void ClearFieldDestroyed() { FFieldDestroyed = false; }

private:
  friend class TcxCustomDataField;
  void move(TcxCustomDataField* AField, Integer AIndex);
  void recountInternal();

  TcxCustomDataController* FDataController;
  std::vector<TcxCustomDataField*> FItems;
  Integer FInternalCount = 0;
  bool FFieldDestroyed = false;
};
