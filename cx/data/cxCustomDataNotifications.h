#pragma once
// What the data controller tells its view: the notification objects handed to the view's
// sink, one per change, the listener link that outlives its controller, and the hidden
// component through which the controller learns that a component its fields use goes away.

#include <vector>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

// Notification objects handed to the view's sink (OnUpdateControl); each lives for one call.
class TcxUpdateControlInfo : public TObject {
  RTL_DECLARE_CLASS(TcxUpdateControlInfo, TObject)
public:
  TcxUpdateControlInfo() = default;
};

class TcxFocusedRecordChangedInfo : public TcxUpdateControlInfo {
  RTL_DECLARE_CLASS(TcxFocusedRecordChangedInfo, TcxUpdateControlInfo)
public:
  TcxFocusedRecordChangedInfo(Integer APrevFocusedRecordIndex, Integer AFocusedRecordIndex,
                              Integer APrevFocusedRowIndex, Integer AFocusedRowIndex, bool ANewItemRowFocusingChanged)
      : PrevFocusedRecordIndex(APrevFocusedRecordIndex), FocusedRecordIndex(AFocusedRecordIndex),
        FocusedRowIndex(AFocusedRowIndex), PrevFocusedRowIndex(APrevFocusedRowIndex),
        NewItemRowFocusingChanged(ANewItemRowFocusingChanged) {}
  Integer PrevFocusedRecordIndex;
  Integer FocusedRecordIndex;
  Integer FocusedRowIndex;
  Integer PrevFocusedRowIndex;
  bool NewItemRowFocusingChanged;
};

class TcxFocusedRowChangedInfo : public TcxUpdateControlInfo {
  RTL_DECLARE_CLASS(TcxFocusedRowChangedInfo, TcxUpdateControlInfo)
public:
  TcxFocusedRowChangedInfo(Integer AFocusedRowIndex, Integer APrevFocusedRowIndex)
      : FocusedRowIndex(AFocusedRowIndex), PrevFocusedRowIndex(APrevFocusedRowIndex) {}
  Integer FocusedRowIndex;
  Integer PrevFocusedRowIndex;
};

class TcxLayoutChangedInfo : public TcxUpdateControlInfo {
  RTL_DECLARE_CLASS(TcxLayoutChangedInfo, TcxUpdateControlInfo)
public:
  TcxLayoutChangedInfo() = default;
};

class TcxUpdateRecordInfo : public TcxUpdateControlInfo {
  RTL_DECLARE_CLASS(TcxUpdateRecordInfo, TcxUpdateControlInfo)
public:
  explicit TcxUpdateRecordInfo(Integer ARecordIndex) : RecordIndex(ARecordIndex) {}
  Integer RecordIndex;
};

class TcxDataChangedInfo : public TcxUpdateControlInfo {
  RTL_DECLARE_CLASS(TcxDataChangedInfo, TcxUpdateControlInfo)
public:
  TcxDataChangedInfo(TcxDataChangeKind AKind, Integer AItemIndex, Integer ARecordIndex)
      : Kind(AKind), ItemIndex(AItemIndex), RecordIndex(ARecordIndex) {}
  TcxDataChangeKind Kind;
  Integer ItemIndex;
  Integer RecordIndex;
};

class TcxBookmarkChangedInfo : public TcxUpdateControlInfo {
  RTL_DECLARE_CLASS(TcxBookmarkChangedInfo, TcxUpdateControlInfo)
public:
  TcxBookmarkChangedInfo() = default;
};

// The rows whose selection changed; empty means "every selected row".
class TcxSelectionChangedInfo : public TcxUpdateControlInfo {
  RTL_DECLARE_CLASS(TcxSelectionChangedInfo, TcxUpdateControlInfo)
public:
  TcxSelectionChangedInfo() = default;
  // The first row is taken unless -1; the second unless -1 or equal to the first.
  TcxSelectionChangedInfo(Integer ARowIndex1, Integer ARowIndex2);
  Integer Count() const { return static_cast<Integer>(FRowIndexes.size()); }
  Integer RowIndexes(Integer AIndex) const;

private:
  std::vector<Integer> FRowIndexes;
};

class TcxSearchChangedInfo : public TcxUpdateControlInfo {
  RTL_DECLARE_CLASS(TcxSearchChangedInfo, TcxUpdateControlInfo)
public:
  TcxSearchChangedInfo() = default;
};

// A reference to a controller that the controller clears when it is destroyed, so that
// code that may outlive the controller (an event handler freeing the view) can tell.
class TcxDataListenerLink : public TObject {
  RTL_DECLARE_CLASS(TcxDataListenerLink, TObject)
public:
  explicit TcxDataListenerLink(TcxCustomDataController* ADataController);
  ~TcxDataListenerLink() override;
  TcxCustomDataController* DataController() const { return FDataController; }

private:
  friend class TcxCustomDataController;
  TcxCustomDataController* FDataController;
};

// The controller's hidden component: components used by fields free-notify it, and it
// tells the controller's fields when one goes away.
class TcxDataControllerNotifier : public TComponent {
  RTL_DECLARE_CLASS(TcxDataControllerNotifier, TComponent)
public:
  explicit TcxDataControllerNotifier(TcxCustomDataController* ADataController);

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TcxCustomDataController* FDataController;
};
