#pragma once
// Finding records by content: the controller's incremental search, the readers that feed a
// record from given values or from another record, and the locate objects that find records
// equal to wanted values.

#include <string>
#include <vector>

#include "cx/data/Forward.h"
#include "cx/data/cxDataStorage.h"
#include "platform/rtl/System.h"
#include "platform/rtl/Variants.h"

// The incremental search of a controller: the user types, and the focus goes to the next
// record whose display text of the searched item begins with what was typed (case ignored).
// The state (item, text, whether a search runs) is the controller's.
class TcxDataControllerSearch : public TObject {
  RTL_DECLARE_CLASS(TcxDataControllerSearch, TObject)
public:
  using TConstructorArg = TcxCustomDataController*;
  explicit TcxDataControllerSearch(TcxCustomDataController* ADataController) : FDataController(ADataController) {}

  // Searches the filtered records from the focused one to the last, then from the first up
  // to it; a hit is focused and the search runs with AText. An empty text, or no records,
  // finds nothing and changes nothing.
  bool Locate(Integer AItemIndex, const std::string& AText);
  // The next (previous) match after (before) the focused record, without wrapping around.
  bool LocateNext(bool AForward);
  // Ends the search (unless Locked).
  void Cancel();
  // The searched item's index; -1 without one.
  Integer ItemIndex();
  bool Searching();
  const std::string& SearchText();
  TcxCustomDataController* DataController() const { return FDataController; }
  // While set, Cancel does nothing (the search's own focus changes do not end it).
  bool Locked() const { return FLocked; }
  void SetLocked(bool AValue) { FLocked = AValue; }

private:
  // The first match in filtered positions AFrom .. ATo (either direction); -1 when none.
  Integer find(Integer AFrom, Integer ATo, const std::string& AText);
  void focusRecord(Integer ARecordIndex);

  TcxCustomDataController* FDataController;
  bool FLocked = false;
};

// Feeds a record from values given one per column (value definition).
class TcxValueDefUnboundReader : public TcxValueDefReader {
  RTL_DECLARE_CLASS(TcxValueDefUnboundReader, TcxValueDefReader)
public:
  TcxValueDefUnboundReader() = default;
  // Keeps a copy of AValue for the column (replacing an earlier one).
  void SetValue(TcxValueDef* AValueDef, const Variant& AValue);
  // The value kept for the column (a mirror column asks for its main one); Null when none.
  void GetValue(TcxValueDef* AValueDef, Variant& V) override;
  // A column of an internal data field.
  bool IsInternal(TcxValueDef* AValueDef) override;
  // Drops the values from the last down to position ACount.
  void Truncate(Integer ACount);
  void Clear() { Truncate(0); }
  Integer Count() const { return static_cast<Integer>(FValueDefs.size()); }

private:
  std::vector<TcxValueDef*> FValueDefs;
  std::vector<Variant> FValues;
};

// Feeds a record from another record of a controller.
class TcxValueDefRecordReader : public TcxValueDefReader {
  RTL_DECLARE_CLASS(TcxValueDefRecordReader, TcxValueDefReader)
public:
  TcxValueDefRecordReader(TcxCustomDataController* ADataController, Integer ARecordIndex)
      : FDataController(ADataController), FRecordIndex(ARecordIndex) {}
  void GetDisplayText(TcxValueDef* AValueDef, std::string& S) override;
  void GetValue(TcxValueDef* AValueDef, Variant& V) override;
  bool IsInternal(TcxValueDef* AValueDef) override;

private:
  TcxCustomDataController* FDataController;
  Integer FRecordIndex;
};

// Finds records equal to wanted values: the values go into an internal record of the
// storage, which is then compared with the real records by the controller's comparison.
class TcxDataControllerLocateObject : public TObject {
  RTL_DECLARE_CLASS(TcxDataControllerLocateObject, TObject)
public:
  using TConstructorArg = TcxCustomDataController*;
  explicit TcxDataControllerLocateObject(TcxCustomDataController* ADataController) : FDataController(ADataController) {}
  ~TcxDataControllerLocateObject() override;
  TcxDataControllerLocateObject(const TcxDataControllerLocateObject&) = delete;
  TcxDataControllerLocateObject& operator=(const TcxDataControllerLocateObject&) = delete;

  // Frees the internal record (the index goes back to 0, none).
  virtual void ClearInternalRecord();
  virtual Integer FindRecordIndex() = 0;
  // Fills the internal record (made on first use) from AReader, internal fields skipped.
  void ReadData(TcxValueDefReader* AReader);
  TcxCustomDataController* DataController() const { return FDataController; }
  Integer InternalRecordIndex() const { return FInternalRecordIndex; }

private:
  TcxCustomDataController* FDataController;
  Integer FInternalRecordIndex = 0;
};

// Finds the first record equal on every field of Fields; -1 before ReadData or without fields.
class TcxDataControllerKeyLocateObject : public TcxDataControllerLocateObject {
  RTL_DECLARE_CLASS(TcxDataControllerKeyLocateObject, TcxDataControllerLocateObject)
public:
  using TcxDataControllerLocateObject::TcxDataControllerLocateObject;
  Integer FindRecordIndex() override;
  std::vector<TcxCustomDataField*>& Fields() { return FFields; }

private:
  std::vector<TcxCustomDataField*> FFields;
};

// Finds a record of the group that holds wanted grouping values: the internal record carries
// the values of the grouping levels 0 .. Level. Over the row order it searches by halves;
// when a grouping field is compared by display text (which the internal record has none of)
// it compares values record by record instead.
class TcxDataControllerGroupLocateObject : public TcxDataControllerLocateObject {
  RTL_DECLARE_CLASS(TcxDataControllerGroupLocateObject, TcxDataControllerLocateObject)
public:
  // Takes the controller's grouping fields as they stand now.
  explicit TcxDataControllerGroupLocateObject(TcxCustomDataController* ADataController);
  // A record of the group; -1 before ReadData, below level 0 or when no group matches.
  Integer FindRecordIndex() override;
  // The grouping fields in level order.
  const std::vector<TcxCustomDataField*>& Fields() const { return FFields; }
  // The fields of levels 0 .. Level.
  const std::vector<TcxCustomDataField*>& FindFields() const { return FFindFields; }
  Integer Level() const { return FLevel; }
  void SetLevel(Integer AValue);
  // False when a grouping field is compared by display text.
  bool FindGroupRecordEnabled() const { return FFindGroupRecordEnabled; }

private:
  std::vector<TcxCustomDataField*> FFields;
  std::vector<TcxCustomDataField*> FFindFields;
  Integer FLevel = -1;
  bool FFindGroupRecordEnabled = true;
};
