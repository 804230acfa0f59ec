#pragma once
// The data controller's plain types: the change kinds and pending-change bits, the options,
// the sort order, the edit states and operations, a sorting entry, what a row shows, and the
// controller's event types. Every other piece of the controller builds on these.

#include "cx/data/Forward.h"
#include "platform/rtl/System.h"
#include "platform/rtl/TypInfo.h"
#include "platform/rtl/Variants.h"

RTL_EXCEPTION(EcxInvalidDataControllerOperation, Exception)

// The kind of a data change, in order of growing reach.
enum TcxDataChangeKind : Byte { dcItemValue = 0, dcRecord = 1, dcRecordsAdded = 2, dcRecordsDeleted = 3, dcAll = 4 };

// Pending notification bits of a controller.
using TcxDataControllerChanges = Word;
constexpr TcxDataControllerChanges dccLayout = 0x001;
constexpr TcxDataControllerChanges dccData = 0x002;
constexpr TcxDataControllerChanges dccFocus = 0x004;
constexpr TcxDataControllerChanges dccSelection = 0x008;
constexpr TcxDataControllerChanges dccDetail = 0x010;
constexpr TcxDataControllerChanges dccExpanding = 0x020;
constexpr TcxDataControllerChanges dccSearch = 0x040;
constexpr TcxDataControllerChanges dccSorting = 0x080;
constexpr TcxDataControllerChanges dccGrouping = 0x100;
constexpr TcxDataControllerChanges dccPatternRefresh = 0x200;
constexpr TcxDataControllerChanges dccBookmark = 0x400;
constexpr TcxDataControllerChanges dccUpdateRecord = 0x800;

enum TcxDataControllerOption {
  dcoAnsiSort,
  dcoCaseInsensitive,
  dcoAssignGroupingValues,
  dcoAssignMasterDetailKeys,
  dcoSaveExpanding,
  dcoSortByDisplayText,
  dcoFocusTopRowAfterSorting,
  dcoGroupsAlwaysExpanded
};
using TcxDataControllerOptions = Set<TcxDataControllerOption>;

enum TcxDataSortOrder { soNone = 0, soAscending = 1, soDescending = 2 };
RTL_ENUM_INFO(TcxDataSortOrder, soNone, soAscending, soDescending)

// Where an edit value comes from: the editor's value, its text or a lookup key.
enum class TcxDataEditValueSource { Value = 0, Text = 1, Key = 2 };

// Edit state bits (GetEditState).
using TcxDataEditState = Integer;
constexpr TcxDataEditState dceInsert = 1;
constexpr TcxDataEditState dceEdit = 2;
constexpr TcxDataEditState dceChanging = 4;
constexpr TcxDataEditState dceModified = 8;

// Edit operation bits (GetEditOperations).
using TcxDataEditOperations = Integer;
constexpr TcxDataEditOperations dceoAppend = 1;
constexpr TcxDataEditOperations dceoDelete = 2;
constexpr TcxDataEditOperations dceoEdit = 4;
constexpr TcxDataEditOperations dceoInsert = 8;
constexpr TcxDataEditOperations dceoShowEdit = 16;

// The record index that stands for "no record" while nothing is edited.
constexpr Integer cxNoRecordIndex = static_cast<Integer>(0x80000001u);

// One entry of a sorting or grouping list: a field and its order.
struct TcxDataSortInfo {
  TcxCustomDataField* Field = nullptr;
  TcxDataSortOrder SortOrder = soAscending;
};

// What a row shows: a group row (Level below the grouping count) or a data row.
struct TcxRowInfo {
  bool Expanded = false;
  Integer Level = 0;
  Integer RecordIndex = -1;
};

using TcxDataControllerCompareEvent = TEvent<void(TcxCustomDataController* ADataController, Integer ARecordIndex1,
                                                  Integer ARecordIndex2, Integer AItemIndex, const Variant& V1,
                                                  const Variant& V2, Integer& Compare)>;
using TcxDataRecordChangedEvent =
    TEvent<void(TcxCustomDataController* ADataController, Integer ARecordIndex, Integer AItemIndex)>;
using TcxDataControllerRecordEvent = TEvent<void(TcxCustomDataController* ADataController, Integer ARecordIndex)>;
using TcxDataControllerNotifyEvent = TEvent<void(TcxCustomDataController* ADataController)>;
using TcxUpdateControlEvent = TEvent<void(TcxUpdateControlInfo* AInfo)>;
