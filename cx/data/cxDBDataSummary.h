#pragma once
// The summary item of the data-set data controller, which may total a field of the data set
// that no item of the view shows.

#include <string>

#include "cx/data/Forward.h"
#include "cx/data/cxCustomDataSummary.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/System.h"

// A summary item that may total a data-set field no item of the view shows: a FieldName
// gives the item an internal field of the controller, linked by that name whenever the
// controller links its fields; without a FieldName it summarises the field of its item.
class TcxDBDataSummaryItem : public TcxDataSummaryItem {
  RTL_DECLARE_CLASS(TcxDBDataSummaryItem, TcxDataSummaryItem)
public:
  using TcxDataSummaryItem::TcxDataSummaryItem;
  ~TcxDBDataSummaryItem() override;
  void Assign(TPersistent* Source) override;
  // With a FieldName: the internal field while the name finds a field of the data set, else
  // none (a name the data set does not have gives no value rather than a sum of nulls).
  TcxCustomDataField* GetDataField() override;

  const std::string& FieldName() const { return FFieldName; }
  void SetFieldName(const std::string& Value);
  // The internal field made for FieldName, or null.
  TcxDBDataField* DataField() const { return FDataField; }

private:
  TcxDBDataController* dbDataController();

  std::string FFieldName;
  TcxDBDataField* FDataField = nullptr;  // owned by the controller's field list
};
