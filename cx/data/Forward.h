#pragma once
// Forward declarations of the data library's classes and enumerations: the record storage,
// the filter criteria, the data controller with its pieces, and the data-set controller. A
// header that only names one of them (a pointer, a reference, a parameter) includes this
// instead of the definition, so that changing a class rebuilds only the sources that use it.

// --- DistinctValues
class DistinctValues;

// --- cxDataStorage
class TcxValueType;
class TcxStringValueType;
class TcxWideStringValueType;
class TcxSmallintValueType;
class TcxIntegerValueType;
class TcxWordValueType;
class TcxBooleanValueType;
class TcxFloatValueType;
class TcxCurrencyValueType;
class TcxDateTimeValueType;
class TcxLargeIntValueType;
class TcxFMTBcdValueType;
class TcxSQLTimeStampValueType;
class TcxVariantValueType;
class TcxObjectValueType;
class TcxValueDef;
class TcxInternalValueDef;
class TcxValueDefs;
class TcxInternalValueDefs;
class TcxValueDefReader;
class TcxRecordArena;
class TcxDataStorage;
struct TcxLookupListItem;
class TcxLookupList;
class TcxValueTypeClassList;
// A value type class is named by its one instance (TcxValueType::Instance()).
using TcxValueTypeClass = TcxValueType*;

// --- cxFilter
enum TcxFilterBoolOperatorKind : int;
enum TcxFilterOperatorKind : int;
enum TcxFilterCriteriaOption : int;
class TcxCustomFilterCriteriaItem;
class TcxFilterCriteriaItemList;
class TcxFilterCriteriaItem;
class TcxFilterOperator;
class TcxFilterEqualOperator;
class TcxFilterNotEqualOperator;
class TcxFilterLessOperator;
class TcxFilterLessEqualOperator;
class TcxFilterGreaterOperator;
class TcxFilterGreaterEqualOperator;
class TcxFilterLikeOperator;
class TcxFilterNotLikeOperator;
class TcxFilterBetweenOperator;
class TcxFilterNotBetweenOperator;
class TcxFilterInListOperator;
class TcxFilterNotInListOperator;
class TcxFilterNullOperator;
class TcxFilterNotNullOperator;
class TcxFilterDateOperator;
class TcxFilterCriteria;
class TcxFilterValueItem;
class TcxFilterValueList;
class TFilterWrapper;

// --- cxCustomDataTypes
enum class TcxDataEditValueSource;
struct TcxDataSortInfo;
struct TcxRowInfo;

// --- cxCustomDataNotifications
class TcxUpdateControlInfo;
class TcxFocusedRecordChangedInfo;
class TcxFocusedRowChangedInfo;
class TcxLayoutChangedInfo;
class TcxUpdateRecordInfo;
class TcxDataChangedInfo;
class TcxBookmarkChangedInfo;
class TcxSelectionChangedInfo;
class TcxSearchChangedInfo;
class TcxDataListenerLink;
class TcxDataControllerNotifier;

// --- cxCustomDataFields
class TcxCustomDataField;
class TcxCustomDataFieldList;

// --- cxCustomDataProvider
class TcxCustomDataProvider;

// --- cxCustomDataControllerInfo
struct TcxDataGroupInfo;
class TcxDataGroups;
struct TcxDataSelectionInfo;
class TcxDataSelection;
class TcxCustomDataControllerInfo;

// --- cxCustomDataGroupingFiltering
class TcxDataControllerGroups;
class TcxDataFilterCriteriaItem;
class TcxDataFilterCriteria;
class TcxDataFilterValueList;

// --- cxCustomDataSearch
class TcxDataControllerSearch;
class TcxValueDefUnboundReader;
class TcxValueDefRecordReader;
class TcxDataControllerLocateObject;
class TcxDataControllerKeyLocateObject;
class TcxDataControllerGroupLocateObject;

// --- cxCustomDataDetails
struct TcxDataRelationArgs;
class TcxCustomDataRelation;
class TcxDetailInfoObject;
class TcxDetailObject;
class TcxCustomDataRelationList;

// --- cxCustomDataController
class TcxCustomDataController;
class FullUpdateLock;
class TcxDataController;

// --- cxCustomDataKeys
struct TcxKeyInfo;
class TcxRecordKeys;
struct TcxDetailKeyInfo;
class TcxDetailKeys;
struct TcxSelectedKeyInfo;
class TcxSelectedKeys;
class TcxSaveObject;

// --- cxCustomDataSummary
enum TcxSummaryKind : int;
enum TcxSummaryPosition : int;
enum TcxSummaryOption : int;
struct TcxSummaryEventArguments;
struct TcxSummaryEventOutArguments;
class TcxCustomDataSummaryItem;
class TcxDataSummaryItem;
class TcxDataSummaryItems;
class TcxDataFooterSummaryItems;
class TcxDataGroupSummaryItems;
class TcxDataSummaryGroupItemLink;
class TcxDataSummaryGroupItemLinks;
class TcxDataSummaryGroup;
class TcxDataSummaryGroups;
class TcxDataSummary;

// --- cxDBDataUtils
class TcxDBAdapterItem;
class TcxDBAdapterList;

// --- cxDBDataProvider
class TcxDBDataModeController;
class TcxDBDataLink;
class TcxDBDataField;
class TcxValueDefDBReader;
class TcxDBDataProvider;

// --- cxDBDataSelectionFiltering
class TcxDBDataSelection;
class TcxDBDataFilterCriteriaItem;
class TcxDBDataFilterCriteria;
class TcxFilterSQLNullOperator;
class TcxFilterSQLNotNullOperator;
class TcxDBFilterOperatorAdapter;
class TcxDBProviderDetailFilterAdapter;

// --- cxDBDataController
class TcxDBDataRelation;
class TcxDBDataController;

// --- cxDBDataSummary
class TcxDBDataSummaryItem;

// --- cxDBDataDefaultValues
class TcxCustomDBEditDefaultValuesProvider;
