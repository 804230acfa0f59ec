// The data controller over its own storage: fields and shared columns, records and values
// by record and item, focus, navigation and the bookmark, the notifications a listening
// view receives (in their order, folded by update brackets), editing through the provider
// with the new-item row, and record comparison under the sorting options.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataNotifications.h"
#include "cx/data/cxCustomDataProvider.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/data/cxDataStorage.h"
#include "cx/foundation/cxVariants.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

namespace {

// An item of the view: the controller only needs an object to tie a field to.
class TTestItem : public TObject {
  RTL_DECLARE_CLASS(TTestItem, TObject)
public:
  TTestItem() = default;
};
RTL_IMPLEMENT_CLASS(TTestItem)

// A view's controller: the items are the view's own objects.
class TTestController : public TcxCustomDataController {
  RTL_DECLARE_CLASS(TTestController, TcxCustomDataController)
public:
  explicit TTestController(TComponent* AOwner) : TcxCustomDataController(AOwner) {}

  // A negative index becomes a huge size_t in the cast, so at() throws for it just as it does for
  // an index past the end.
  TObject* GetItem(Integer AItemIndex) override { return FItems.at(static_cast<size_t>(AItemIndex)).get(); }

  // The item goes into FItems before the controller hears of it, so GetItem can already answer for
  // it. The type is then set by position, which works because both sides number the items in the
  // order of adding: the fixture's three calls return 0, 1 and 2.
  Integer AddTestItem(TcxValueTypeClass AType) {
    FItems.emplace_back(New<TTestItem>());
    AddItem(FItems.back().get());
    Integer index = static_cast<Integer>(FItems.size()) - 1;
    SetItemValueTypeClass(index, AType);
    return index;
  }

  // Items whose sorting the view wants by display text (the grid decides this per column).
  std::vector<bool> SortByText;
  // The controller's own proposal is ignored. An item beyond the end of SortByText answers false,
  // so with the vector left empty no item sorts by text.
  bool GetItemSortByDisplayText(Integer AItemIndex, bool ASortByDisplayText) override {
    return AItemIndex < static_cast<Integer>(SortByText.size()) && SortByText[static_cast<size_t>(AItemIndex)];
  }

  // The position in this vector is the item index, so entries must stay in the order in which they
  // were added.
  std::vector<TObjectPtr<TTestItem>> FItems;
};
RTL_IMPLEMENT_CLASS(TTestController)

// Writes down everything the controller tells its view, in order.
class TViewLog : public TObject {
  // One log can serve several events at once, so the order of Lines is the order across all of
  // them. Tests clear Lines after their preparation, to compare only what the tested step caused.
  RTL_DECLARE_CLASS(TViewLog, TObject)
public:
  TViewLog() = default;
  std::vector<std::string> Lines;
  std::string ThrowOn;  // a line prefix whose notification raises

  // The casts are tried in turn and the first match names the line. A data line holds kind, item
  // and record, with -1 where no single one is meant: "data 0 1 8" is item 1 of record 8, "data 1
  // -1 3" is the whole of record 3, and "data 4 -1 -1" is a change of all.
  void UpdateControl(TcxUpdateControlInfo* AInfo) {
    std::string line;
    if (auto* d = dynamic_cast<TcxDataChangedInfo*>(AInfo))
      line = "data " + IntToStr(d->Kind) + " " + IntToStr(d->ItemIndex) + " " + IntToStr(d->RecordIndex);
    else if (auto* r = dynamic_cast<TcxFocusedRowChangedInfo*>(AInfo))
      line = "focusRow " + IntToStr(r->PrevFocusedRowIndex) + ">" + IntToStr(r->FocusedRowIndex);
    else if (auto* f = dynamic_cast<TcxFocusedRecordChangedInfo*>(AInfo))
      line = "focusRecord " + IntToStr(f->PrevFocusedRecordIndex) + ">" + IntToStr(f->FocusedRecordIndex) +
             (f->NewItemRowFocusingChanged ? " newItem" : "");
    else if (auto* s = dynamic_cast<TcxSelectionChangedInfo*>(AInfo)) {
      line = "selection";
      // The row numbers follow the word, so a selection notice that names no rows is the bare
      // "selection".
      for (Integer i = 0; i < s->Count(); ++i) line += " " + IntToStr(s->RowIndexes(i));
    } else if (dynamic_cast<TcxLayoutChangedInfo*>(AInfo))
      line = "layout";
    else if (auto* u = dynamic_cast<TcxUpdateRecordInfo*>(AInfo))
      line = "updateRecord " + IntToStr(u->RecordIndex);
    else if (dynamic_cast<TcxBookmarkChangedInfo*>(AInfo))
      line = "bookmark";
    else
      line = AInfo->ClassName();
    Lines.push_back(line);
    // The line is stored before the exception is raised, so a failing notification still shows up
    // in the log. An empty ThrowOn must be tested for, because an empty prefix matches every line.
    if (!ThrowOn.empty() && line.rfind(ThrowOn, 0) == 0) throw Exception("view failed on " + line);
  }
  void RecordChanged(TcxCustomDataController*, Integer ARecordIndex, Integer AItemIndex) {
    Lines.push_back("recordChanged " + IntToStr(ARecordIndex) + " " + IntToStr(AItemIndex));
  }
  void DataChanged(TObject*) { Lines.push_back("dataChanged"); }
  // The name tells two logs apart when both are registered with this same method.
  void Listener(TObject*) { Lines.push_back("listener " + Name); }
  void Event(TcxCustomDataController*) { Lines.push_back("event"); }
  std::string Name;

  // Lines of one kind only (prefix match).
  std::vector<std::string> Only(const std::string& APrefix) const {
    // A prefix also catches longer words: "data" would return "dataChanged" lines too. The tests
    // that ask for "data" leave OnDataChanged unset, so they get the controller's data
    // notifications alone.
    std::vector<std::string> out;
    for (const std::string& l : Lines)
      if (l.rfind(APrefix, 0) == 0) out.push_back(l);
    return out;
  }
};
RTL_IMPLEMENT_CLASS(TViewLog)

std::string expectError(const std::function<void()>& AAction) {
  // Only the controller's own error class is turned into text; another exception passes through
  // and fails the test. A call that raises nothing gives "(no error)", which matches none of the
  // expected messages.
  try {
    AAction();
  } catch (const EcxInvalidDataControllerOperation& e) {
    return e.Message();
  }
  return "(no error)";
}

// Also the index that the next appended record gets, since records count from 0: the fixture's
// last record is 2999.
constexpr Integer kRecords = 3000;

// Each test starts with a fresh controller of three items and 3000 records, with no row focused
// and an empty log.
class DataControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    FOwner = New<TComponent>(nullptr);
    DC = New<TTestController>(FOwner);
    Id = DC->AddTestItem(TcxIntegerValueType::Instance());
    Name = DC->AddTestItem(TcxStringValueType::Instance());
    Amount = DC->AddTestItem(TcxFloatValueType::Instance());
    {
      // One bracket around the whole fill makes the controller settle once at the end of the block
      // and not after each of the 9000 writes.
      UpdateLock<TcxCustomDataController> lock(DC);
      DC->SetRecordCount(kRecords);
      // Each value follows from the record number, so a test can tell which record it is looking
      // at after moves: record 10 holds 10, "R10" and 5.0.
      for (Integer r = 0; r < kRecords; ++r) {
        DC->SetValue(r, Id, r);
        DC->SetValue(r, Name, "R" + IntToStr(r));
        DC->SetValue(r, Amount, r * 0.5);
      }
    }
    // The log is attached after the fill, so the fill leaves no lines in it.
    Log = New<TViewLog>();
    DC->OnUpdateControl = TcxUpdateControlEvent(Log, &TViewLog::UpdateControl);
  }
  void TearDown() override {
    // The controller goes first: its handlers point into the log, and its owner would otherwise
    // free it as an owned component. A test that has already freed the controller with FreeAndNil
    // left a null here, and freeing null does nothing.
    FreeAndNil(DC);
    FreeAndNil(Log);
    FreeAndNil(FOwner);
  }
  // The values of the Id item over all records, in record order.
  std::vector<Integer> ids() {
    std::vector<Integer> out;
    for (Integer r = 0; r < DC->GetRecordCount(); ++r) {
      Variant v = DC->Values(r, Id);
      out.push_back(v.IsNull() ? -1 : v.AsInteger());
    }
    return out;
  }

  TComponent* FOwner = nullptr;
  TTestController* DC = nullptr;
  TViewLog* Log = nullptr;
  // Item indexes as returned by AddTestItem: 0, 1 and 2. The expected log lines spell them as
  // numbers, so "data 0 1 3" concerns Name.
  Integer Id = 0, Name = 0, Amount = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Data fields and their columns.

TEST_F(DataControllerTest, FieldsKeepInternalOnesLastAndShareColumnsByReference) {
  TcxCustomDataFieldList* fields = DC->Fields();
  // The internal fields are made before the extra item on purpose: they start at 3 and 4 and must
  // move to 4 and 5 when the item's field takes index 3.
  TcxCustomDataField* internal1 = DC->AddInternalField();
  TcxCustomDataField* internal2 = DC->AddInternalField();
  TTestItem extra;
  DC->AddItem(&extra);
  TcxCustomDataField* field = fields->FieldByItem(&extra);
  ASSERT_NE(nullptr, field);
  EXPECT_EQ(3, field->Index()) << "an item field goes before the internal ones";
  EXPECT_EQ(4, fields->ItemCount());
  EXPECT_EQ(2, fields->InternalCount());
  EXPECT_EQ(internal1, fields->Items(4));
  EXPECT_EQ(internal2, fields->Items(5));
  // The item lives on the stack while the controller lives until TearDown, so it has to be taken
  // out before the test body ends. Only its own field goes, which brings the item count back from
  // 4 to 3.
  DC->RemoveItem(&extra);
  EXPECT_EQ(3, fields->ItemCount());

  // A reference cycle is refused.
  TcxCustomDataField* a = fields->Items(Id);
  TcxCustomDataField* b = DC->CreateField();
  b->SetReferenceField(a);
  // B already refers to A, so this call would close the circle. It raises nothing and leaves A
  // without a reference, while B keeps its own and goes on sharing A's column.
  a->SetReferenceField(b);
  EXPECT_EQ(nullptr, a->ReferenceField());
  EXPECT_EQ(a, b->ReferenceField());
  EXPECT_EQ(a->ValueDef(), b->ValueDef());
  b->Free();
}

TEST_F(DataControllerTest, RemovingAReferencedFieldHandsItsColumnToTheFirstReferrer) {
  TcxCustomDataFieldList* fields = DC->Fields();
  TcxCustomDataField* a = fields->Items(Name);
  TcxCustomDataField* b = DC->CreateField();
  TcxCustomDataField* c = DC->CreateField();
  b->SetReferenceField(a);
  c->SetReferenceField(a);
  // The column's address is kept before its field is freed, as it is the only way to prove
  // afterwards that B holds the same column and not a copy.
  TcxValueDef* column = a->ValueDef();
  a->Free();  // the Name item's field goes; its column must stay with B
  EXPECT_EQ(nullptr, b->ReferenceField());
  EXPECT_EQ(column, b->ValueDef());
  // C referred to the freed field. It now refers to B, the first of the two referrers, so both
  // still read one column.
  EXPECT_EQ(b, c->ReferenceField());
  EXPECT_EQ("R17", DC->DataStorage()->GetValue(17, b->ValueDef()).AsString())
      << "the values of the column survive the field that made it";
  EXPECT_EQ("R17", DC->DataStorage()->GetValue(17, c->ValueDef()).AsString());
}

TEST_F(DataControllerTest, ChangingAnItemsValueTypeDiscardsOnlyThatColumn) {
  // Setting the type an item already has must be harmless: record 10 still reads 10 * 0.5 = 5.0.
  DC->SetItemValueTypeClass(Amount, TcxFloatValueType::Instance());
  EXPECT_DOUBLE_EQ(5.0, DC->Values(10, Amount).AsDouble()) << "the same type keeps the values";
  // A different type starts the column afresh, so old values are not converted but read as Null.
  DC->SetItemValueTypeClass(Amount, TcxCurrencyValueType::Instance());
  EXPECT_TRUE(DC->Values(10, Amount).IsNull());
  EXPECT_EQ(10, DC->Values(10, Id).AsInteger()) << "other columns keep their values";
  EXPECT_EQ("R10", DC->Values(10, Name).AsString());
}

TEST_F(DataControllerTest, DefaultsAssignAndTheFreeNotifier) {
  EXPECT_EQ(28u, DC->Options().ToBits());
  EXPECT_TRUE(DC->FocusedRowSelected());
  EXPECT_EQ(-1, DC->BookmarkRecordIndex());

  // Assign copies the handlers but keeps this controller's options.
  TTestController* other = New<TTestController>(nullptr);
  ScopeExit freeOther([&] { other->Free(); });
  // These options differ from the defaults, so the second check for 28 would fail if Assign copied
  // them.
  other->SetOptions({dcoCaseInsensitive});
  other->OnDataChanged = TNotifyEvent(Log, &TViewLog::DataChanged);
  other->OnRecordChanged = TcxDataRecordChangedEvent(Log, &TViewLog::RecordChanged);
  DC->Assign(other);
  EXPECT_EQ(28u, DC->Options().ToBits());
  EXPECT_TRUE(DC->OnDataChanged == other->OnDataChanged);
  EXPECT_TRUE(DC->OnRecordChanged == other->OnRecordChanged);

  // A component a field depends on is forgotten by the field when it goes away.
  struct TWatchingField : TcxCustomDataField {
    using TcxCustomDataField::TcxCustomDataField;
    // Stands for a pointer that a field keeps to some component and that must not dangle.
    TComponent* Watched = nullptr;
    // The field is told of a component that goes away and compares addresses, so it drops the
    // pointer only when the component is its own.
    void RemoveNotification(TComponent* AComponent) override {
      if (AComponent == Watched) Watched = nullptr;
    }
  };
  auto* field = new TWatchingField(DC->Fields());
  // The notice travels from the dying component to the notifier and on to the fields in this list,
  // so the field must be in the list and the component registered before it is freed.
  DC->Fields()->Add(field);
  TComponent* watched = New<TComponent>(nullptr);
  field->Watched = watched;
  DC->Notifier()->FreeNotification(watched);
  watched->Free();
  EXPECT_EQ(nullptr, field->Watched);
  field->Free();

  void* intf = nullptr;
  EXPECT_EQ(S_OK, DC->QueryInterface(IInterface::IID(), &intf));
  // The result is -1 as an unsigned number, that is all bits set. Releasing the interface
  // therefore never destroys the controller, and TearDown still has to free it.
  EXPECT_EQ(static_cast<ULONG>(-1), DC->_Release()) << "no reference counting";
}

// ---------------------------------------------------------------------------------------
// Records and values.

TEST_F(DataControllerTest, ReadsAndWritesThousandsOfRecordsByRecordAndItem) {
  ASSERT_EQ(kRecords, DC->GetRecordCount());
  ASSERT_EQ(kRecords, DC->GetRowCount());
  // The samples are both ends, the record next to the first and one from the middle, which is
  // enough to show a shift by one.
  for (Integer r : {0, 1, 1499, kRecords - 1}) {
    EXPECT_EQ(r, DC->Values(r, Id).AsInteger());
    EXPECT_EQ("R" + IntToStr(r), DC->DisplayTexts(r, Name));
    EXPECT_DOUBLE_EQ(r * 0.5, DC->Values(r, Amount).AsDouble());
  }
  // Null is accepted by a text column and reads back as Null, not as an empty string.
  DC->SetValue(2999, Name, Null());
  EXPECT_TRUE(DC->Values(2999, Name).IsNull());
  // A value the column cannot take leaves the record as it was.
  EXPECT_THROW(DC->SetValue(5, Id, "five"), Exception);
  EXPECT_EQ(5, DC->Values(5, Id).AsInteger());

  // The returned index is the old record count, 3000, and the new record is Null in its items.
  Integer added = DC->AppendRecord();
  EXPECT_EQ(kRecords, added);
  EXPECT_TRUE(DC->Values(added, Id).IsNull());
  // Inserting at 1 leaves record 0 alone and pushes the old record 1 to 2. The deletion of record
  // 1 below undoes exactly this shift.
  EXPECT_EQ(1, DC->InsertRecord(1));
  EXPECT_EQ(0, DC->Values(0, Id).AsInteger());
  EXPECT_TRUE(DC->Values(1, Id).IsNull());
  EXPECT_EQ(1, DC->Values(2, Id).AsInteger());
  DC->DeleteRecord(1);
  EXPECT_EQ(1, DC->Values(1, Id).AsInteger());
  // 3000 from the fixture plus the appended one; the inserted record has been deleted again.
  EXPECT_EQ(kRecords + 1, DC->GetRowCount()) << "the rows follow the records once the bracket is closed";

  Variant key;
  DC->GetKeyValue(7, {DC->Fields()->Items(Id)}, key);
  EXPECT_EQ(7, key.AsInteger());
  // One field gives the bare value, several give an array in the order of the fields, counted from
  // 0. The same variable is reused, so the earlier single value must be replaced.
  DC->GetKeyValue(7, {DC->Fields()->Items(Id), DC->Fields()->Items(Name)}, key);
  ASSERT_TRUE(key.IsArray());
  EXPECT_EQ(0, VarArrayLowBound(key, 1));
  EXPECT_EQ(1, VarArrayHighBound(key, 1));
  EXPECT_EQ(7, key[0].AsInteger());
  EXPECT_EQ("R7", key[1].AsString());
}

TEST_F(DataControllerTest, MisuseRaisesTheControllersErrors) {
  TTestItem item;
  // Each case holds its call as a closure, so nothing runs until the loop hands it to expectError.
  struct Case {
    const char* What;
    std::function<void()> Action;
    const char* Message;
  };
  const Case cases[] = {
      {"value past the last record", [&] { DC->Values(kRecords, Id); }, "RecordIndex out of range"},
      {"value of record -1 while there is no new-item record", [&] { DC->Values(-1, Id); },
       "RecordIndex out of range"},
      {"write to record -1", [&] { DC->SetValue(-1, Id, 1); }, "RecordIndex out of range"},
      {"item past the last", [&] { DC->Values(0, 3); }, "ItemIndex out of range"},
      {"negative item", [&] { DC->SetValue(0, -1, 1); }, "ItemIndex out of range"},
      {"insert past the end", [&] { DC->InsertRecord(kRecords + 1); }, "RecordIndex out of range"},
      {"delete past the end", [&] { DC->DeleteRecord(kRecords); }, "RecordIndex out of range"},
      {"row past the last", [&] { DC->GetRowInfo(kRecords); }, "RowIndex out of range"},
      {"item added twice", [&] { DC->AddItem(DC->GetItem(0)); }, "Item already exists"},
      {"edit value while nothing is edited or focused", [&] { Variant v; DC->GetEditValue(Id, TcxDataEditValueSource::Value, v); },
       "RecordIndex out of range"},
  };
  // The message is compared in full, so a call refused for another reason than the expected one
  // fails its case.
  for (const Case& c : cases) EXPECT_EQ(c.Message, expectError(c.Action)) << c.What;
  EXPECT_EQ(kRecords, DC->GetRecordCount());
  EXPECT_EQ(0, DC->Values(0, Id).AsInteger()) << "a refused write changed nothing";

  // Inserting at the end is an append; the new-item row's record answers once it exists.
  EXPECT_EQ(kRecords, DC->InsertRecord(kRecords));
  // Asking for the index creates the record. Its index is negative, which keeps it apart from
  // ordinary records, and reads and writes accept it from now on, although record -1 was refused
  // in the table above.
  Integer newItem = DC->GetNewItemRecordIndex();
  EXPECT_LT(newItem, 0);
  DC->SetValue(newItem, Id, 42);
  EXPECT_EQ(42, DC->Values(newItem, Id).AsInteger());
}

TEST_F(DataControllerTest, SetRecordCountNegativeEmptiesAndReportsDeletion) {
  Log->Lines.clear();
  // A negative count is taken as 0. All records go in one step, so the view gets a single
  // notification of kind 3, without item or record.
  DC->SetRecordCount(-5);
  EXPECT_EQ(0, DC->GetRecordCount());
  EXPECT_EQ(0, DC->GetRowCount());
  EXPECT_EQ(std::vector<std::string>{"data 3 -1 -1"}, Log->Only("data"));
}

// ---------------------------------------------------------------------------------------
// Focus, navigation, selection of the focused row and the bookmark.

TEST_F(DataControllerTest, NavigationMovesTheFocusWithinTheRows) {
  EXPECT_EQ(-1, DC->GetFocusedRowIndex());
  // The steps form a chain: each starts from the row the one before it left, so their order
  // matters. From row 3, moving by -10 would give -7 and stops at 0.
  struct Step {
    const char* What;
    std::function<void()> Action;
    Integer Row;
  };
  const Step steps[] = {
      {"first", [&] { DC->GotoFirst(); }, 0},
      {"prev on the first row stays", [&] { DC->GotoPrev(); }, 0},
      {"next", [&] { DC->GotoNext(); }, 1},
      {"move by 2", [&] { DC->MoveBy(2); }, 3},
      {"move by -10 stops at 0", [&] { DC->MoveBy(-10); }, 0},
      {"last", [&] { DC->GotoLast(); }, kRecords - 1},
      {"next on the last row stays", [&] { DC->GotoNext(); }, kRecords - 1},
      {"a row past the end focuses the last", [&] { DC->ChangeFocusedRowIndex(kRecords + 5); }, kRecords - 1},
      {"record 1234", [&] { DC->ChangeFocusedRecordIndex(1234); }, 1234},
  };
  for (const Step& s : steps) {
    s.Action();
    EXPECT_EQ(s.Row, DC->GetFocusedRowIndex()) << s.What;
  }
  // Row and record numbers agree here because nothing sorts or filters the records.
  EXPECT_EQ(1234, DC->GetFocusedRecordIndex());
  EXPECT_FALSE(DC->IsBOF());
  DC->GotoFirst();
  EXPECT_TRUE(DC->IsBOF());
  DC->GotoLast();
  EXPECT_TRUE(DC->IsEOF());

  // Rows walked all or selected only; every record passes while nothing filters.
  std::vector<Integer> walked;
  // With true only selected rows are visited. After GotoLast that is the focused row alone, record
  // 2999.
  DC->ForEachRow(true, [&](void*, Integer ARow, const TcxRowInfo& AInfo) { walked.push_back(AInfo.RecordIndex); }, nullptr);
  EXPECT_EQ(std::vector<Integer>{kRecords - 1}, walked);
  Integer count = 0;
  // The comparison adds 1 for a row that shows the record of its own number, so a total of 3000
  // proves both that all rows were visited and that none is out of place.
  DC->ForEachRow(false, [&](void*, Integer ARow, const TcxRowInfo& AInfo) { count += ARow == AInfo.RecordIndex; }, nullptr);
  EXPECT_EQ(kRecords, count);
  EXPECT_EQ(kRecords, DC->GetFilteredRecordCount());
  EXPECT_EQ(77, DC->GetFilteredIndexByRecordIndex(77));

  // Single selection is the focused row, unless the focused row is not selected.
  EXPECT_EQ(1, DC->GetSelectedCount());
  EXPECT_TRUE(DC->IsRowSelected(kRecords - 1));
  // The focus itself stays on the last row; only its selection is taken away, so the selected
  // count drops to 0.
  DC->SetFocusedRowSelected(false);
  EXPECT_EQ(0, DC->GetSelectedCount());
  EXPECT_FALSE(DC->IsRowSelected(kRecords - 1));
  DC->GotoPrev();
  EXPECT_TRUE(DC->FocusedRowSelected()) << "moving the focus selects the focused row again";
}

TEST_F(DataControllerTest, TheBookmarkStaysWithItsRecord) {
  DC->ChangeFocusedRecordIndex(100);
  Log->Lines.clear();
  DC->SaveBookmark();
  EXPECT_EQ(std::vector<std::string>{"bookmark"}, Log->Only("bookmark"));
  EXPECT_TRUE(DC->IsBookmarkRow(100));

  // Records inserted and deleted before it move it along with its record.
  DC->InsertRecord(10);
  DC->DeleteRecord(50);
  DC->DeleteRecord(0);
  ASSERT_TRUE(DC->IsBookmarkAvailable());
  // The focus must leave the bookmarked record first, or GotoBookmark would have nothing to prove.
  DC->GotoFirst();
  DC->GotoBookmark();
  EXPECT_EQ(100, DC->Values(DC->GetFocusedRecordIndex(), Id).AsInteger())
      << "the bookmark must bring back the record it was set on";

  // Deleting the bookmarked record loses it, and the view hears of it.
  Log->Lines.clear();
  // The record is addressed through the bookmark's current index, since the deletions above have
  // moved it away from 100.
  DC->DeleteRecord(DC->BookmarkRecordIndex());
  EXPECT_FALSE(DC->IsBookmarkAvailable());
  EXPECT_EQ(std::vector<std::string>{"bookmark"}, Log->Only("bookmark"));

  DC->ChangeFocusedRecordIndex(2000);
  DC->SaveBookmark();
  // Records 0 to 999 remain, so index 2000 no longer exists.
  DC->SetRecordCount(1000);
  EXPECT_FALSE(DC->IsBookmarkAvailable()) << "a bookmark beyond a shrunken storage is lost";
}

// ---------------------------------------------------------------------------------------
// Notifications: order, contents and folding.

TEST_F(DataControllerTest, ValueChangesFoldInsideABracket) {
  {
    // The inner block ends the bracket before the check that follows it: the changes are
    // dispatched when the lock goes out of scope.
    UpdateLock<TcxCustomDataController> lock(DC);
    DC->SetValue(3, Id, 30);
    DC->SetValue(3, Name, "three");
    EXPECT_TRUE(Log->Lines.empty()) << "nothing reaches the view while the bracket is open";
  }
  // Two items of one record fold into a change of the whole record, so the item becomes -1 while
  // record 3 is kept.
  EXPECT_EQ(std::vector<std::string>{"data 1 -1 3"}, Log->Lines);

  Log->Lines.clear();
  {
    UpdateLock<TcxCustomDataController> lock(DC);
    DC->SetValue(3, Id, 31);
    DC->SetValue(4, Id, 41);
  }
  // Exactly one data line in total and one of kind 4 together show that the two records were
  // merged and not reported one by one.
  ASSERT_EQ(1u, Log->Only("data").size());
  EXPECT_EQ(1u, Log->Only("data 4 ").size()) << "changes of two records are a change of all";

  // The same item twice stays an item change; nested brackets dispatch once.
  Log->Lines.clear();
  // Plain calls replace the lock here so that the log can be read between the inner and the outer
  // end. Only the outer one dispatches, with kind 0, item 1 and record 8.
  DC->BeginUpdate();
  DC->BeginUpdate();
  DC->SetValue(8, Name, "a");
  DC->SetValue(8, Name, "b");
  DC->EndUpdate();
  EXPECT_TRUE(Log->Lines.empty());
  DC->EndUpdate();
  EXPECT_EQ(std::vector<std::string>{"data 0 1 8"}, Log->Lines);
}

TEST_F(DataControllerTest, ADataChangeReachesViewEventsAndListenersInOrder) {
  TViewLog* other = New<TViewLog>();
  // The second log is freed when the test body ends, before the controller, so its listener has to
  // be removed within the test.
  ScopeExit freeOther([&] { other->Free(); });
  other->Name = "B";
  Log->Name = "A";
  DC->OnRecordChanged = TcxDataRecordChangedEvent(Log, &TViewLog::RecordChanged);
  DC->OnDataChanged = TNotifyEvent(Log, &TViewLog::DataChanged);
  DC->AddDataChangedListener(TNotifyEvent(Log, &TViewLog::Listener));
  DC->AddDataChangedListener(TNotifyEvent(other, &TViewLog::Listener));
  DC->SetValue(3, Name, "x");
  // One write runs the whole chain: the view's notification, the record event, the data event and
  // then the listeners. The record event gives record before item, the data line item before
  // record.
  EXPECT_EQ((std::vector<std::string>{"data 0 1 3", "recordChanged 3 1", "dataChanged", "listener A"}), Log->Lines);
  EXPECT_EQ(std::vector<std::string>{"listener B"}, other->Lines);

  // Two listeners of one class: removing B's removes B's, not A's.
  DC->RemoveDataChangedListener(TNotifyEvent(other, &TViewLog::Listener));
  Log->Lines.clear();
  other->Lines.clear();
  // The value must differ from the first write's only in the log's eyes by time, so both logs are
  // cleared before it and show this change alone.
  DC->SetValue(3, Name, "y");
  EXPECT_EQ(1u, Log->Only("listener A").size());
  EXPECT_TRUE(other->Lines.empty()) << "the removed listener must not be called (it may be gone)";
}

TEST_F(DataControllerTest, FocusChangesReportRowBeforeRecordAndDataWinsOverLayout) {
  // A known starting row is set before the log is cleared, so that the next line can name both
  // ends of the move, 2 and 5.
  DC->ChangeFocusedRowIndex(2);
  Log->Lines.clear();
  DC->ChangeFocusedRowIndex(5);
  EXPECT_EQ((std::vector<std::string>{"focusRow 2>5", "focusRecord 2>5"}), Log->Lines);
  Log->Lines.clear();
  DC->ChangeFocusedRowIndex(5);
  EXPECT_TRUE(Log->Lines.empty()) << "focusing the focused row again reports nothing";
  // Unselecting the focused row and selecting it again: the second names the row.
  DC->SetFocusedRowSelected(false);
  DC->SetFocusedRowSelected(true);
  // The first line has no row because nothing is selected any more; the second names row 5, which
  // never lost the focus.
  EXPECT_EQ((std::vector<std::string>{"selection", "selection 5"}), Log->Lines);

  Log->Lines.clear();
  {
    UpdateLock<TcxCustomDataController> lock(DC);
    DC->SetItemCompareByValue(Name, true);  // a layout change
    DC->SetValue(1, Id, 10);
  }
  // The value change alone is reported: item 0 of record 1. The layout change made in the same
  // bracket gives no line of its own.
  EXPECT_EQ(std::vector<std::string>{"data 0 0 1"}, Log->Lines);
  Log->Lines.clear();
  // The same kind of change without a value change does reach the view, so above it was folded and
  // not ignored.
  DC->SetItemCompareByValue(Name, false);
  EXPECT_EQ(std::vector<std::string>{"layout"}, Log->Lines);
}

TEST_F(DataControllerTest, AFailingViewHandlerDoesNotLoseLaterNotifications) {
  DC->OnDataChanged = TNotifyEvent(Log, &TViewLog::DataChanged);
  // Row 0 is focused beforehand, so the bracket's move reads 0>9.
  DC->ChangeFocusedRowIndex(0);
  Log->Lines.clear();
  // The prefix is checked against the whole start of the line: "focusRow 0>9" matches,
  // "focusRecord 0>9" does not, so just one of the notifications fails.
  Log->ThrowOn = "focusRow";
  // One bracket with a value change, a focus change and a bookmark: the view fails on the
  // focus row notification but still hears of the focused record and the bookmark.
  EXPECT_THROW(
      {
        UpdateLock<TcxCustomDataController> lock(DC);
        DC->SetValue(1, Id, 100);
        DC->ChangeFocusedRowIndex(9);
        DC->SaveBookmark();
      },
      Exception);
  // The failing line stands in the middle and later ones follow it, so the exception leaves the
  // bracket only after the rest has been delivered.
  EXPECT_EQ((std::vector<std::string>{"data 0 0 1", "dataChanged", "focusRow 0>9", "focusRecord 0>9",
                                      "bookmark"}),
            Log->Lines);
  // Nothing stays queued after the failure, or the next bracket would report these changes a
  // second time.
  EXPECT_EQ(0, DC->PendingChanges());
}

TEST_F(DataControllerTest, DataEventsWaitWhileTheOwnerLoadsAndLinksOutliveTheController) {
  DC->OnDataChanged = TNotifyEvent(Log, &TViewLog::DataChanged);
  // While the owner is loading, the data event is held back. Two values are written to show that
  // the wait ends in one event and not two.
  FOwner->SetLoading(true);
  DC->SetValue(0, Id, 5);
  DC->SetValue(1, Id, 6);
  EXPECT_TRUE(Log->Only("dataChanged").empty());
  FOwner->SetLoading(false);
  // Clearing the owner's loading state comes first; the controller's own Loaded then raises the
  // event that was held back.
  DC->Loaded();
  EXPECT_EQ(1u, Log->Only("dataChanged").size()) << "the deferred data change is raised once";

  auto link = std::make_unique<TcxDataListenerLink>(DC);
  EXPECT_EQ(DC, link->DataController());
  // This also sets DC to null, which is why the link is compared with nullptr and TearDown can
  // still run.
  FreeAndNil(DC);
  EXPECT_EQ(nullptr, link->DataController()) << "a link tells that its controller is gone";
}

// ---------------------------------------------------------------------------------------
// Editing through the provider.

TEST_F(DataControllerTest, EditPostAndCancelThroughTheProvider) {
  DC->ChangeFocusedRecordIndex(10);
  Log->Lines.clear();
  // No explicit Edit is needed: the first value given to the focused record opens the edit, and
  // the second one below goes into the same edit.
  ASSERT_TRUE(DC->SetEditValue(Name, "changed", TcxDataEditValueSource::Value));
  EXPECT_EQ((std::vector<std::string>{"updateRecord 10", "data 0 1 10"}), Log->Lines)
      << "the view redraws the record when its edit starts, then hears of the value";
  ASSERT_TRUE(DC->SetEditValue(Amount, 99.5, TcxDataEditValueSource::Value));
  EXPECT_EQ(dceEdit | dceChanging | dceModified, DC->GetEditState());
  // The edited value can be read from the record before it is posted, so cancelling has to put the
  // old values back.
  EXPECT_EQ("changed", DC->Values(10, Name).AsString());
  DC->Cancel();
  EXPECT_FALSE(DC->IsEditing());
  // Both items changed in this edit return to the fixture's values, "R10" and 10 * 0.5 = 5.0.
  EXPECT_EQ("R10", DC->Values(10, Name).AsString()) << "cancel restores every value of the edited record";
  EXPECT_DOUBLE_EQ(5.0, DC->Values(10, Amount).AsDouble());
  EXPECT_EQ(10, DC->GetFocusedRowIndex());

  // An empty editor text is stored as Null; moving away posts the edit.
  ASSERT_TRUE(DC->SetEditValue(Name, "", TcxDataEditValueSource::Text));
  EXPECT_TRUE(DC->Values(10, Name).IsNull());
  // Moving the focus ends the edit by posting it, so the Null stays in record 10 and is not rolled
  // back.
  DC->GotoNext();
  EXPECT_FALSE(DC->IsEditing());
  EXPECT_TRUE(DC->Values(10, Name).IsNull());
  // Saved copies live in internal records, whose index is not 0, so 0 can mean that there is none.
  EXPECT_EQ(0, DC->Provider()->SavedRecordIndex()) << "the saved copy is released after the post";
}

TEST_F(DataControllerTest, InsertAppendAndDeleteThroughTheProvider) {
  std::vector<std::string> events;
  TViewLog* recorder = Log;
  // This handler writes "event" to the log, which later shows whether an insert really began.
  DC->BeforeInsert = TcxDataControllerNotifyEvent(recorder, &TViewLog::Event);
  DC->ChangeFocusedRecordIndex(5);

  // An insert that is posted untouched goes away again and reports a change of all.
  DC->Insert();
  // The state is a plain insert without the modified flag, since no value has been set. Post uses
  // this difference to decide whether the record stays.
  EXPECT_EQ(dceInsert, DC->GetEditState());
  EXPECT_EQ(5, DC->GetFocusedRecordIndex());
  EXPECT_TRUE(DC->Values(5, Id).IsNull());
  EXPECT_EQ(kRecords + 1, DC->GetRecordCount());
  Log->Lines.clear();
  DC->Post();
  EXPECT_EQ(kRecords, DC->GetRecordCount());
  // The old record 5 had moved to 6 and is back at 5 once the empty record has been removed.
  EXPECT_EQ(5, DC->Values(5, Id).AsInteger());
  EXPECT_EQ((std::vector<std::string>{"data 3 -1 -1", "data 4 -1 -1"}), Log->Only("data"))
      << "the removal, then the post's change of record -1, which is a change of all";

  // A second insert while one is open and untouched does nothing; with a change the first
  // one is posted before the next begins.
  DC->Insert();
  Log->Lines.clear();
  DC->Insert();
  // No event means that the second insert stopped before it began, and not that it was made and
  // taken back.
  EXPECT_TRUE(Log->Only("event").empty());
  EXPECT_EQ(kRecords + 1, DC->GetRecordCount());
  DC->SetEditValue(Id, 777, TcxDataEditValueSource::Value);
  DC->Insert();
  // 3000 records, the posted one with 777 and the one just opened. The new record went in at 5 and
  // pushed 777 to 6.
  EXPECT_EQ(kRecords + 2, DC->GetRecordCount());
  EXPECT_EQ(777, DC->Values(6, Id).AsInteger()) << "the first insert was posted where it was made";
  // Only the open insert is dropped; the posted 777 stays, which leaves 3001 records.
  DC->Cancel();
  EXPECT_EQ(kRecords + 1, DC->GetRecordCount());

  // Append puts the record last; cancelling it on the last row focuses the new last row.
  DC->Append();
  // There are 3001 records, so the appended one gets index 3001. Cancelling it leaves 3000 as the
  // last index, and the focus falls back to that row.
  EXPECT_EQ(kRecords + 1, DC->GetFocusedRecordIndex());
  DC->Cancel();
  EXPECT_EQ(kRecords + 1, DC->GetRecordCount());
  EXPECT_EQ(kRecords, DC->GetFocusedRowIndex());

  // Deleting the focused last record focuses the new last one; deleting inside keeps the row.
  DC->DeleteFocused();
  EXPECT_EQ(kRecords, DC->GetRecordCount());
  EXPECT_EQ(kRecords - 1, DC->GetFocusedRowIndex());
  DC->ChangeFocusedRecordIndex(20);
  // The Id is read and not written as a number, because the extra record with 777 has shifted the
  // later ones: record 21 holds 20 here.
  Integer nextId = DC->Values(21, Id).AsInteger();
  // With single selection the selected row is the focused one, so record 20 is what gets deleted.
  DC->DeleteSelection();
  EXPECT_EQ(kRecords - 1, DC->GetRecordCount());
  EXPECT_EQ(20, DC->GetFocusedRowIndex());
  EXPECT_EQ(nextId, DC->Values(20, Id).AsInteger()) << "the focus stays on the row, now the next record";
}

TEST_F(DataControllerTest, TheNewItemRowPostsACopyAndNeverSharesItsRecord) {
  // Starts at -1, so that a post without its event would fail the check for record 3000.
  Integer posted = -1;
  struct Watcher : TObject {
    TTestController* Owner = nullptr;
    Integer* Out = nullptr;
    // The index of the inserted record has to be read during the event: after Post has returned,
    // the provider answers -1 again.
    void AfterPost(TcxCustomDataController*) { *Out = Owner->Provider()->InsertedRecordIndex(); }
  } watcher;
  watcher.Owner = DC;
  watcher.Out = &posted;
  DC->AfterPost = TcxDataControllerNotifyEvent(&watcher, &Watcher::AfterPost);

  DC->ChangeFocusedRecordIndex(3);
  // With the row enabled, Insert no longer puts a record before the focused one but opens an edit
  // on a separate internal record.
  DC->SetNewItemRowEnabled(true);
  Log->Lines.clear();
  DC->Insert();
  EXPECT_TRUE(DC->IsNewItemRowFocused());
  // The new-item row is outside the ordinary rows, so the focused row is -1 while it has the
  // focus.
  EXPECT_EQ(-1, DC->GetFocusedRowIndex());
  Integer newItem = DC->GetEditingRecordIndex();
  EXPECT_EQ(DC->NewItemRecordIndex(), newItem);
  EXPECT_LT(newItem, 0);
  // The focus leaves record 3 for no ordinary record; the suffix tells the view that the new-item
  // row is what gained it.
  EXPECT_EQ(1u, Log->Only("focusRecord 3>-1 newItem").size());
  DC->SetEditValue(Id, 5000, TcxDataEditValueSource::Value);
  DC->SetEditValue(Name, "novo", TcxDataEditValueSource::Value);
  EXPECT_EQ(kRecords, DC->GetRecordCount()) << "the new-item row is not a record yet";
  DC->Post();
  EXPECT_EQ(kRecords, posted) << "the posted row became the appended record";
  // Post appends a record, copies the typed values into it and gives the internal record back. The
  // copy lands at index 3000, the old record count.
  ASSERT_EQ(kRecords + 1, DC->GetRecordCount());
  EXPECT_EQ(5000, DC->Values(kRecords, Id).AsInteger());
  EXPECT_EQ("novo", DC->Values(kRecords, Name).AsString());
  EXPECT_EQ(-1, DC->Provider()->InsertedRecordIndex());
  EXPECT_FALSE(DC->DataStorage()->IsInternalRecordInUse(newItem)) << "the internal record is freed";
  EXPECT_EQ(0, DC->NewItemRecordIndex()) << "and the controller no longer claims it";

  // An edit elsewhere takes an internal record for its saved copy; the new-item row must
  // get a record of its own, or its values would overwrite that copy.
  DC->ChangeFocusedRecordIndex(0);
  DC->SetEditValue(Name, "edited", TcxDataEditValueSource::Value);
  Integer saved = DC->Provider()->SavedRecordIndex();
  // 0 would mean that no copy was saved, and the comparison with the new-item record below would
  // then prove nothing.
  ASSERT_NE(0, saved);
  Integer newItem2 = DC->GetNewItemRecordIndex();
  EXPECT_NE(saved, newItem2);
  // Writing the same item as the open edit is deliberate: if the two shared an internal record,
  // Cancel would put this text into record 0.
  DC->SetValue(newItem2, Name, "typed in the new-item row");
  DC->Cancel();
  EXPECT_EQ("R0", DC->Values(0, Name).AsString()) << "cancel restores the record's own old value";
}

// ---------------------------------------------------------------------------------------
// Record comparison.

namespace {

// Sorts all record indexes as a row list would: by one item, then by record index.
std::vector<Integer> sortedRecords(TTestController* DC, Integer AItem, TcxDataSortOrder AOrder) {
  // Starts from all record numbers in ascending order and leaves the stored records untouched;
  // only this list of numbers is sorted.
  std::vector<Integer> records(static_cast<size_t>(DC->GetRecordCount()));
  for (size_t i = 0; i < records.size(); ++i) records[i] = static_cast<Integer>(i);
  TcxDataSortInfo info{DC->Fields()->Items(AItem), AOrder};
  std::sort(records.begin(), records.end(), [&](Integer a, Integer b) {
    Integer c = DC->CompareRecordsByItem(a, b, info);
    // std::sort does not keep equal elements in order, so ties are settled by a second comparison.
    // Without it, records with equal keys could come out in a different order than they are
    // stored.
    if (c == 0) c = DC->CompareEqualRecords(a, b);
    return c < 0;
  });
  return records;
}

}  // namespace

TEST_F(DataControllerTest, TextComparisonFollowsTheSortingOptions) {
  const std::vector<std::string> words = {"azul", "Água", "água", "abc", "ABC", "Ábaco", "zebra", "ação"};
  // Emptying first makes all nine records new, so the eight words overwrite nothing and the ninth
  // keeps a true Null.
  DC->SetRecordCount(0);
  DC->SetRecordCount(static_cast<Integer>(words.size()) + 1);
  for (size_t i = 0; i < words.size(); ++i) DC->SetValue(static_cast<Integer>(i), Name, words[i]);
  // The last record keeps a Null name.
  auto texts = [&](const std::vector<Integer>& order) {
    std::string out;
    for (Integer r : order) {
      Variant v = DC->Values(r, Name);
      out += (v.IsNull() ? std::string("<null>") : v.AsString()) + ",";
    }
    return out;
  };
  // The words are the same for each case and only the options differ, so a different expected line
  // comes from the options alone. In byte order "azul" precedes "ação", since z is below the bytes
  // of ç; in locale order ç counts as c and the two change places.
  struct Case {
    TcxDataControllerOptions Options;
    const char* Expected;
  };
  const Case cases[] = {
      // Byte order: capitals first, accented letters after every plain one.
      {{}, "<null>,ABC,abc,azul,ação,zebra,Ábaco,Água,água,"},
      // Upper-cased bytes: case ties keep record order, accents still after 'Z'.
      {{dcoCaseInsensitive}, "<null>,abc,ABC,azul,ação,zebra,Ábaco,Água,água,"},
      // Locale order: an accented letter sorts with its base letter.
      {{dcoAnsiSort, dcoCaseInsensitive}, "<null>,Ábaco,abc,ABC,ação,Água,água,azul,zebra,"},
  };
  for (const Case& c : cases) {
    DC->SetOptions(c.Options);
    EXPECT_EQ(c.Expected, texts(sortedRecords(DC, Name, soAscending))) << "options " << c.Options.ToBits();
  }
  DC->SetOptions({dcoCaseInsensitive});
  TcxCustomDataField* name = DC->Fields()->Items(Name);
  // 3 and 4 are the places of "abc" and "ABC" in the word list. The result must be exactly 0, as
  // the tie then goes to the record order.
  EXPECT_EQ(0, DC->CompareByField(3, 4, name)) << "abc and ABC are equal without case";
  DC->SetOptions({});
  EXPECT_LT(DC->CompareByField(4, 3, name), 0) << "ABC sorts before abc by bytes";
  // Locale order with case: the small letter first; descending negates, Null comes last.
  DC->SetOptions({dcoAnsiSort});
  EXPECT_EQ("zebra,azul,Água,água,ação,ABC,abc,Ábaco,<null>,", texts(sortedRecords(DC, Name, soDescending)));
}

TEST_F(DataControllerTest, NumbersAndNullsCompareByStoredValues) {
  // One Null and one negative number among the Ids 0 to 2999 give the sort an unambiguous start:
  // record 10, then record 11, then record 0.
  DC->SetValue(10, Id, Null());
  DC->SetValue(11, Id, -5);
  TcxCustomDataField* id = DC->Fields()->Items(Id);
  EXPECT_FALSE(DC->IsConversionNeeded(id)) << "an integer item compares its stored values";
  EXPECT_LT(DC->CompareByField(10, 11, id), 0) << "Null sorts first";
  EXPECT_GT(DC->CompareByField(11, 10, id), 0);
  EXPECT_EQ(0, DC->CompareByField(10, 10, id));
  std::vector<Integer> order = sortedRecords(DC, Id, soAscending);
  EXPECT_EQ(10, order[0]);
  EXPECT_EQ(11, order[1]);
  EXPECT_EQ(0, order[2]);
  EXPECT_EQ(kRecords - 1, order.back());

  // dcoSortByDisplayText on a controller whose view does not ask for it: still values.
  DC->SetOptions({dcoSortByDisplayText});
  EXPECT_FALSE(DC->IsConversionNeeded(id));
  // A view that sorts the Amount item by text compares the display texts.
  DC->SortByText = {false, false, true};
  TcxCustomDataField* amount = DC->Fields()->Items(Amount);
  // The item is set to store its texts before any are written, so that "nine" and "ten" are kept
  // beside the numbers and both can be compared.
  DC->SetItemTextStored(Amount, true);
  DC->SetValue(1, Amount, 9.0);
  DC->SetDisplayText(1, Amount, "nine");
  DC->SetValue(2, Amount, 10.0);
  DC->SetDisplayText(2, Amount, "ten");
  EXPECT_TRUE(DC->IsConversionNeeded(amount));
  // The mode selects on the field itself what is compared: 2 takes the texts and 1, below, the
  // stored values, although the item is sorted by text in both cases.
  amount->CompareMode = 2;
  EXPECT_LT(DC->CompareByField(1, 2, amount), 0) << "nine before ten as texts";
  amount->CompareMode = 1;
  EXPECT_LT(DC->CompareByField(1, 2, amount), 0) << "9 before 10 as values";
  amount->CompareMode = 0;
}

TEST_F(DataControllerTest, TheCompareHandlerSeesItemValuesButNeverInternalFields) {
  struct Handler : TObject {
    std::vector<std::string> Calls;
    // When set, the handler records the call but does not write a result, which shows what the
    // controller passes in as the starting answer.
    bool Untouched = false;
    void Compare(TcxCustomDataController*, Integer R1, Integer R2, Integer AItemIndex, const Variant& V1,
                 const Variant& V2, Integer& Result) {
      Calls.push_back(IntToStr(R1) + "," + IntToStr(R2) + " item " + IntToStr(AItemIndex) + " " + VarToStr(V1) + "/" +
                      VarToStr(V2));
      // The natural order is reversed on purpose, so that the handler's answer cannot be mistaken
      // for the controller's own: for 1 and 2 it gives 1, not -1.
      if (!Untouched) Result = V1.AsInteger() > V2.AsInteger() ? -1 : (V1.AsInteger() < V2.AsInteger() ? 1 : 0);
    }
  } handler;
  DC->OnCompare = TcxDataControllerCompareEvent(&handler, &Handler::Compare);
  TcxCustomDataField* id = DC->Fields()->Items(Id);
  EXPECT_GT(DC->CompareByField(1, 2, id), 0) << "the handler's answer counts";
  EXPECT_EQ(std::vector<std::string>{"1,2 item 0 1/2"}, handler.Calls);

  // A handler that leaves the answer alone makes the records equal on that item.
  handler.Untouched = true;
  // Ids 7 and 3 are plainly different, yet the result is 0, so the answer starts at 0 and the
  // stored values are not consulted as a fallback.
  EXPECT_EQ(0, DC->CompareByField(7, 3, id));
  // All keys count as equal, so the record order decides alone, and it stays ascending although
  // the sort is descending.
  std::vector<Integer> order = sortedRecords(DC, Id, soDescending);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "equal keys keep storage order";

  // An internal field is compared by its stored values, without the handler.
  TcxCustomDataField* internal = DC->AddInternalField();
  internal->SetValueTypeClass(TcxIntegerValueType::Instance());
  // An internal field has no item index, so SetValue of the controller cannot reach it. The values
  // go straight to the storage through the field's column.
  DC->DataStorage()->SetValue(1, internal->ValueDef(), 50);
  DC->DataStorage()->SetValue(2, internal->ValueDef(), 40);
  handler.Calls.clear();
  // 50 against 40 is positive, while the handler, still leaving its answer alone, would have made
  // it 0.
  EXPECT_GT(DC->CompareByField(1, 2, internal), 0);
  EXPECT_TRUE(handler.Calls.empty());
}

TEST_F(DataControllerTest, ValuesThatCannotBeComparedStillOrderConsistently) {
  // A variant column lets each record hold another type: here an integer, a text and a fraction.
  Integer any = DC->AddTestItem(TcxVariantValueType::Instance());
  DC->SetValue(0, any, 12);
  DC->SetValue(1, any, "doze");
  DC->SetValue(2, any, 7.5);
  TcxCustomDataField* field = DC->Fields()->Items(any);
  DC->SetItemCompareByValue(any, true);
  // A sort needs answers that agree when the arguments are swapped. If both directions gave the
  // same sign, each record would come before the other and the order would be undefined.
  Integer ab = DC->CompareByField(0, 1, field), ba = DC->CompareByField(1, 0, field);
  EXPECT_NE(0, ab);
  EXPECT_EQ(-ab, ba) << "swapping two incomparable values must reverse the answer";
  // An integer and a fraction can still be compared as numbers, 12 against 7.5, although a text
  // stands in the same column.
  EXPECT_GT(DC->CompareByField(0, 2, field), 0);
}

// --- The controller of its own records.

namespace {
// Differs from the other test controller in its base class, which holds its own records and so is
// active without waiting for a source.
class TOwnRecordsController : public TcxDataController {
  RTL_DECLARE_CLASS(TOwnRecordsController, TcxDataController)
public:
  explicit TOwnRecordsController(TComponent* AOwner) : TcxDataController(AOwner) {}
  TObject* GetItem(Integer AItemIndex) override { return FItems.at(static_cast<size_t>(AItemIndex)).get(); }
  std::vector<TObjectPtr<TTestItem>> FItems;
};
RTL_IMPLEMENT_CLASS(TOwnRecordsController)
}  // namespace

TEST(cxDataController, IsActiveFromItsCreationAndShowsRecordsWithoutASource) {
  TObjectPtr<TOwnRecordsController> dc(New<TOwnRecordsController>(nullptr));
  EXPECT_TRUE(dc->Active()) << "active before any item or record exists";
  // The temporary controller is gone at the end of this statement, so it cannot affect the rest of
  // the test.
  EXPECT_FALSE(TObjectPtr<TTestController>(New<TTestController>(nullptr))->Active())
      << "a controller of some other source waits for it";
  dc->FItems.emplace_back(New<TTestItem>());
  dc->AddItem(dc->FItems.back().get());
  dc->SetItemValueTypeClass(0, TcxStringValueType::Instance());
  {
    UpdateLock<TcxCustomDataController> lock(dc.get());
    // AppendRecord returns the index of the new record, and the value is written straight to it.
    for (const char* name : {"Ana", "Bruno", "Carla"}) dc->SetValue(dc->AppendRecord(), 0, Variant(std::string(name)));
    // The records already exist inside the bracket but the rows do not, so code that walks rows
    // must wait for the bracket to close.
    EXPECT_EQ(dc->GetRowCount(), 0) << "rows are built when the bracket closes";
  }
  ASSERT_EQ(dc->GetRowCount(), 3);
  // The record is looked up through its row, which is the path a view takes when it draws row 2.
  EXPECT_EQ(dc->DisplayTexts(dc->GetRowInfo(2).RecordIndex, 0), "Carla");
  // An edit applies to the focused record, so the focus is set first; row 1 is "Bruno", which
  // becomes "Beatriz" and is read again after the post.
  dc->ChangeFocusedRowIndex(1);
  dc->Edit();
  dc->SetEditValue(0, Variant(std::string("Beatriz")), TcxDataEditValueSource::Value);
  dc->Post();
  EXPECT_EQ(dc->DisplayTexts(1, 0), "Beatriz");
}
