#pragma once
// Master-detail. A master controller keeps one relation per detail level; the controller
// attached to a relation is the level's pattern (its structure, no records). For every
// master record whose details are asked for, the view makes a link object (in the grid a
// clone of the detail view) whose own controller holds that record's detail records. Per
// master record a detail object, kept in a hidden object column of the master's storage,
// remembers whether the details are expanded, the active relation and, per relation, the
// link object and whether detail records exist; it moves, sorts and goes with its record.

#include <vector>

#include "cx/data/Forward.h"
#include "platform/rtl/System.h"

// The arguments of a relation's virtual constructor: the owning list and the detail level.
struct TcxDataRelationArgs {
  TcxCustomDataRelationList* RelationList;
  TObject* Item;
};

class TcxCustomDataRelation : public TObject {
  RTL_DECLARE_CLASS(TcxCustomDataRelation, TObject)
public:
  using TConstructorArg = const TcxDataRelationArgs*;
  // Sets Item and joins the list.
  explicit TcxCustomDataRelation(const TcxDataRelationArgs* AArgs);
  // An attached pattern becomes stand-alone; then the relation leaves its list.
  void BeforeDestruction() override;
  TcxCustomDataRelation(const TcxCustomDataRelation&) = delete;
  TcxCustomDataRelation& operator=(const TcxCustomDataRelation&) = delete;

  virtual void RemoveDataField(TcxCustomDataField* AField) {}
  virtual void Assign(TcxCustomDataRelation* ARelation) {}
  TObject* Item() const { return FItem; }
  TcxCustomDataRelationList* RelationList() const { return FRelationList; }
  TcxCustomDataController* DetailDataController() const { return FDetailDataController; }
  Integer Index() const;
  // The master: the list's controller.
  TcxCustomDataController* DataController() const;
  void Changed();

private:
  friend class TcxCustomDataController;
  friend class TcxCustomDataRelationList;
  TcxCustomDataRelationList* FRelationList;
  TObject* FItem;
  TcxCustomDataController* FDetailDataController = nullptr;
};

// What a master record remembers of one relation: its link object (owned) and the cached
// answer whether detail records exist.
class TcxDetailInfoObject : public TObject {
  RTL_DECLARE_CLASS(TcxDetailInfoObject, TObject)
public:
  TcxDetailInfoObject() = default;
  ~TcxDetailInfoObject() override;
  TcxDetailInfoObject(const TcxDetailInfoObject&) = delete;
  TcxDetailInfoObject& operator=(const TcxDetailInfoObject&) = delete;
  TObject* LinkObject = nullptr;
  bool HasChildren = false;
  bool HasChildrenAssigned = false;
};

// The details state of one master record.
class TcxDetailObject : public TObject {
  RTL_DECLARE_CLASS(TcxDetailObject, TObject)
public:
  TcxDetailObject() = default;
  ~TcxDetailObject() override;
  TcxDetailObject(const TcxDetailObject&) = delete;
  TcxDetailObject& operator=(const TcxDetailObject&) = delete;

  Integer ActiveRelationIndex = -1;
  bool Expanded = false;
  // Frees every info and empties the list.
  void Clear();
  // Forgets every cached has-children answer; whether any was set.
  bool ResetHasChildren();
  void ClearInfo(Integer AIndex);
  // Grows the list to ACount entries and clamps ActiveRelationIndex into it (-1 when empty).
  void SetInfoCount(Integer ACount);
  TcxDetailInfoObject* GetInfo(Integer AIndex) const;
  Integer InfoCount() const { return static_cast<Integer>(FInfoObjects.size()); }
  bool HasNoLinkObjects() const;
  TObject* GetLinkObject(Integer AIndex) const;
  void SetInfo(Integer AIndex, TcxDetailInfoObject* AInfo);
  void SetLinkObject(Integer AIndex, TObject* ALinkObject);

private:
  std::vector<TcxDetailInfoObject*> FInfoObjects;
};

class TcxCustomDataRelationList : public TObject {
  RTL_DECLARE_CLASS(TcxCustomDataRelationList, TObject)
public:
  using TConstructorArg = TcxCustomDataController*;
  explicit TcxCustomDataRelationList(TcxCustomDataController* ADataController) : FDataController(ADataController) {}
  void BeforeDestruction() override;
  TcxCustomDataRelationList(const TcxCustomDataRelationList&) = delete;
  TcxCustomDataRelationList& operator=(const TcxCustomDataRelationList&) = delete;

  // A relation of the master's GetRelationClass for the detail level AItem.
  TcxCustomDataRelation* Add(TObject* AItem);
  void Assign(TcxCustomDataRelationList* AList);
  void BeginUpdate() { ++FLockCount; }
  void EndUpdate();
  void Clear();
  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TcxCustomDataRelation* Items(Integer AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
  TcxCustomDataRelation* FindByItem(TObject* AItem) const;
  Integer IndexOf(const TcxCustomDataRelation* ARelation) const;
  void Changed(TcxCustomDataRelation* ARelation);
  TcxCustomDataController* DataController() const { return FDataController; }
  TcxCustomDataField* DataField() const { return FDataField; }
  Integer LockCount() const { return FLockCount; }

  // The record's detail object: made on first use while a detail level is connected; freed
  // (and null answered) once none is.
  TcxDetailObject* GetDetailObject(Integer ARecordIndex);
  // The detail object stored in the record, without making or dropping one.
  TcxDetailObject* PeekDetailObject(Integer ARecordIndex);
  bool ClearDetailObject(Integer ARecordIndex, Integer ARelationIndex);
  // Frees every record's detail object (expansion, active relation, link objects); whether
  // any existed.
  bool FreeDetailObjects();
  bool HasDetailLinkObject(Integer ARecordIndex, Integer ARelationIndex);
  void RemoveDataField(TcxCustomDataField* AField);

protected:
  virtual void Update(TcxCustomDataRelation* ARelation);

private:
  friend class TcxCustomDataRelation;
  void AddRelation(TcxCustomDataRelation* ARelation);
  void RemoveRelation(TcxCustomDataRelation* ARelation);
  void freeDetailObject(Integer ARecordIndex, TcxDetailObject* AObject);

  TcxCustomDataController* FDataController;
  std::vector<TcxCustomDataRelation*> FItems;
  Integer FLockCount = 0;
  TcxCustomDataField* FDataField = nullptr;
};
