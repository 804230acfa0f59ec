// TDataSet over an in-memory data set: navigation, the record window seen by data links,
// bookmarks, Locate and Lookup, filters, editing with its notifications, DisableControls,
// calculated and lookup fields, and the circular-link checks.
#include <memory>

#include "DataTestSupport.h"

using namespace datatest;

namespace {

// Each test gets its own data set, already open and holding the same eight rows. Row n has ID n,
// so RecNo and id() agree until a test filters, inserts or deletes rows.
class People : public ::testing::Test {
protected:
  void SetUp() override {
    ds = std::make_unique<TTestDataSet>();
    // The name becomes the prefix of error messages, as in "People: Record not found"; a data set
    // without a name raises the bare text.
    ds->SetName("People");
    FillPeople(*ds);
    ds->Open();
  }

  Integer id() const { return ds->FieldByName("ID")->AsInteger(); }
  // The IDs of the visible records, walking from the first to the last.
  std::vector<Integer> ids() {
    // The walk moves the data set itself: afterwards the last visible record is current and Eof is
    // set, so a test that cares about the position must set it again.
    std::vector<Integer> out;
    ds->First();
    // With no visible record Eof is already true after First, and the result is an empty list.
    while (!ds->Eof()) {
      out.push_back(id());
      ds->Next();
    }
    return out;
  }

  // Declared before ds, so it is constructed first and destroyed after the data set.
  FormatGuard formats;
  // Held by pointer so that a test can destroy the data set halfway and look at what still refers
  // to it.
  std::unique_ptr<TTestDataSet> ds;
};

// A data source with a journaling link and an event journal on the data set and the source.
struct Watched {
  // The data source, the link and the events are connected first and the journal is cleared last,
  // so it starts empty and holds just what the test itself sets off. The buffer count is set
  // before the link gets its source.
  explicit Watched(TDataSet* ds, Integer bufferCount = 1) : events(&journal), link(&journal) {
    source.SetName("Source");
    source.SetDataSet(ds);
    link.SetBufferCount(bufferCount);
    link.SetDataSource(&source);
    events.Attach(ds);
    events.AttachSource(&source);
    journal.clear();
  }
  // Must stay the first member: events and link keep its address, and members are destroyed in
  // reverse order, so the journal outlives both.
  std::vector<std::string> journal;
  TEventJournal events;
  // Declared before link, so the link goes away while its source still exists.
  TDataSource source{nullptr};
  TJournalLink link;
};

using Journal = std::vector<std::string>;

}  // namespace

// --- Navigation.

TEST_F(People, OpenMakesTheFirstRecordCurrentWithBofSet) {
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(id(), 1);
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_TRUE(ds->Bof());
  EXPECT_FALSE(ds->Eof());
  EXPECT_EQ(ds->RecordCount(), 8);
}

TEST_F(People, NextAndPriorWalkEveryRecordAndStopAtTheEnds) {
  EXPECT_EQ(ids(), (std::vector<Integer>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Eof was set by a Next that found no record: the last record stays current.
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(id(), 8);
  // Eof left record 8 current, so one Prior lands on 7 and not on 8 again.
  ds->Prior();
  EXPECT_FALSE(ds->Eof());
  EXPECT_EQ(id(), 7);
  std::vector<Integer> backwards;
  ds->Last();
  // Bof is set by a Prior that finds no earlier record, not by arriving at the first one. That is
  // why 1 is still pushed before the loop ends.
  while (!ds->Bof()) {
    backwards.push_back(id());
    ds->Prior();
  }
  EXPECT_EQ(backwards, (std::vector<Integer>{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(id(), 1);
}

TEST_F(People, MoveByReturnsTheDistanceMovedAndClampsAtTheEnds) {
  // The result is the signed distance really moved. From record 1, +3 reaches 4; +100 then has
  // only four records left and returns 4; from record 8, -100 returns -7.
  EXPECT_EQ(ds->MoveBy(3), 3);
  EXPECT_EQ(ds->RecNo(), 4);
  EXPECT_EQ(ds->MoveBy(100), 4);
  EXPECT_EQ(ds->RecNo(), 8);
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->MoveBy(1), 0) << "moving on from Eof moves nothing";
  EXPECT_EQ(ds->MoveBy(-100), -7);
  EXPECT_EQ(ds->RecNo(), 1);
  EXPECT_TRUE(ds->Bof());
}

TEST_F(People, SettingRecNoMovesThereClampedToTheRecords) {
  struct Case {
    Integer set, recNo, id;
  };
  // Values outside 1 to 8 raise nothing: 0 and -3 go to the first record, 99 to the last.
  for (Case c : {Case{5, 5, 5}, Case{8, 8, 8}, Case{0, 1, 1}, Case{99, 8, 8}, Case{-3, 1, 1}}) {
    ds->SetRecNo(c.set);
    EXPECT_EQ(ds->RecNo(), c.recNo) << "RecNo := " << c.set;
    EXPECT_EQ(id(), c.id) << "RecNo := " << c.set;
  }
}

TEST(DataSetEmpty, EmptyDataSetIsBofAndEofAndReadsNull) {
  // Left without a name, so the message expected from Delete has no prefix.
  TTestDataSet ds;
  ds.AddColumn("ID", ftInteger);
  ds.AddColumn("Name", ftString, 10);
  ds.Open();
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Bof());
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), 0);
  EXPECT_EQ(ds.RecordCount(), 0);
  // With no current record the bookmark is the empty string, the value that CompareBookmarks and
  // BookmarkValid treat as no bookmark.
  EXPECT_EQ(ds.Bookmark(), "");
  EXPECT_TRUE(ds.FieldByName("Name")->IsNull());
  EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 0);
  EXPECT_EQ(ds.MoveBy(1), 0);
  ds.Last();
  EXPECT_TRUE(ds.Bof() && ds.Eof());
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds.Delete(); }),
            "Cannot perform this operation on an empty dataset");
}

TEST(DataSetClosed, OperationsOnAClosedDataSetRaise) {
  TTestDataSet ds;
  ds.SetName("Closed");
  FillPeople(ds);
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds.Next(); }),
            "Closed: Cannot perform this operation on a closed dataset");
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds.Edit(); }),
            "Closed: Cannot perform this operation on a closed dataset");
  // Counting is allowed on a closed data set and gives 0, unlike moving and editing, which raise.
  EXPECT_EQ(ds.RecordCount(), 0);
  ds.Open();
  // The reverse rule: a field cannot be renamed while its data set is open. Fields(0) exists here
  // because Open has made the default fields.
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds.Fields()->Fields(0)->SetFieldName("Other"); }),
            "Closed: Cannot perform this operation on an open dataset");
}

// --- The record window.

TEST_F(People, LinkSeesItsBufferCountOfRecordsAndScrollsByTheDistanceMoved) {
  // The window starts on records 1 to 3 with the first active. Two Nexts move only the active row,
  // to 2; the third shifts the window to records 2 to 4. Of the three Priors, two bring the active
  // row back to 0 and the last shifts the window to 1 to 3 again.
  Watched w(ds.get(), 3);
  EXPECT_EQ(w.link.RecordCount(), 3);
  EXPECT_EQ(w.link.ActiveRecord(), 0);
  ds->Next();
  ds->Next();
  EXPECT_EQ(w.link.ActiveRecord(), 2);
  ds->Next();  // past the window's last record: the window moves one record down
  EXPECT_EQ(w.link.ActiveRecord(), 2);
  ds->Prior();
  ds->Prior();
  ds->Prior();  // before the window's first record: the window moves one record up
  EXPECT_EQ(w.link.ActiveRecord(), 0);
  EXPECT_EQ(w.link.RecordCount(), 3);
  Journal scrolls;
  // Keeps the entries that begin with DataSetScrolled, since the journal also holds the scroll
  // events and data changes of each move. The number in brackets is how far the window moved: 0
  // when only the active row changed, 1 down, -1 up.
  for (const std::string& e : w.journal)
    if (e.rfind("DataSetScrolled", 0) == 0) scrolls.push_back(e);
  EXPECT_EQ(scrolls, (Journal{"DataSetScrolled(0)", "DataSetScrolled(0)", "DataSetScrolled(1)", "DataSetScrolled(0)",
                              "DataSetScrolled(0)", "DataSetScrolled(-1)"}))
      << Joined(w.journal);
}

TEST_F(People, SettingTheLinksActiveRecordShowsAnotherRecordOfTheWindow) {
  Watched w(ds.get(), 4);
  ds->SetRecNo(3);
  std::vector<Integer> shown;
  // SetActiveRecord changes which record of the window the fields read, without moving the data
  // set. The old value has to be put back, or id() would go on reading the last row shown.
  Integer saved = w.link.ActiveRecord();
  for (Integer i = 0; i < w.link.RecordCount(); ++i) {
    w.link.SetActiveRecord(i);
    shown.push_back(id());
  }
  w.link.SetActiveRecord(saved);
  EXPECT_EQ(id(), 3);
  ASSERT_EQ(shown.size(), 4u);
  // The window holds four consecutive records, the current one among them.
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], shown[0] + static_cast<Integer>(i));
  // Where record 3 stands inside the window is left open; the test only demands that the window
  // contains it.
  EXPECT_LE(shown[0], 3);
  EXPECT_GE(shown[3], 3);
}

TEST_F(People, LinkRecordCountIsWhatTheFilterLeaves) {
  Watched w(ds.get(), 5);
  // Three rows are in Porto, fewer than the five buffers, so the link counts 3. Without the filter
  // the buffer count is the limit again, 5 of 8 rows.
  ds->SetFilter("City = 'Porto'");
  ds->SetFiltered(true);
  EXPECT_EQ(w.link.RecordCount(), 3);
  ds->SetFiltered(false);
  EXPECT_EQ(w.link.RecordCount(), 5);
}

// --- Bookmarks.

TEST_F(People, GotoBookmarkReturnsToTheSameRow) {
  ds->SetRecNo(5);
  TBookmark b = ds->Bookmark();
  ds->First();
  ds->GotoBookmark(b);
  EXPECT_EQ(id(), 5);
  // Row 5 is already current here, so this checks that setting the same bookmark leaves the
  // position alone.
  ds->SetBookmark(b);
  EXPECT_EQ(ds->RecNo(), 5);
}

TEST_F(People, BookmarkFollowsItsRowWhenRowsAreInsertedBeforeIt) {
  ds->SetRecNo(6);
  TBookmark b = ds->Bookmark();
  ds->First();
  // The new row goes in before the first one and shifts the rest down. The bookmark belongs to the
  // row and not to its number: ID 6 is found again, now at RecNo 7.
  ds->Insert();
  ds->FieldByName("ID")->SetAsInteger(100);
  ds->FieldByName("Name")->SetAsString("Novo");
  ds->Post();
  ASSERT_TRUE(ds->BookmarkValid(b));
  ds->GotoBookmark(b);
  EXPECT_EQ(id(), 6);
  EXPECT_EQ(ds->RecNo(), 7);
}

TEST_F(People, BookmarkOfADeletedOrFilteredOutRowIsInvalid) {
  ds->SetRecNo(2);
  TBookmark bruno = ds->Bookmark();
  ds->SetRecNo(4);
  TBookmark duarte = ds->Bookmark();
  // Removes Duarte's row. Its bookmark becomes invalid, while that of bruno, an earlier row, goes
  // on working.
  ds->Delete();
  EXPECT_FALSE(ds->BookmarkValid(duarte));
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds->GotoBookmark(duarte); }), "People: Record not found");
  EXPECT_TRUE(ds->BookmarkValid(bruno));
  // A row hidden by the filter counts as missing for bookmarks, though it is still stored.
  ds->SetFilter("Age < 40");
  ds->SetFiltered(true);
  EXPECT_FALSE(ds->BookmarkValid(bruno)) << "bruno is 45";
  // Text that is no bookmark at all gives false; BookmarkValid does not raise, so it can be asked
  // before GotoBookmark, which does.
  EXPECT_FALSE(ds->BookmarkValid(""));
  EXPECT_FALSE(ds->BookmarkValid("garbage"));
}

TEST_F(People, CompareBookmarksOrdersByRowAndPutsNoBookmarkFirst) {
  ds->SetRecNo(2);
  TBookmark two = ds->Bookmark();
  ds->SetRecNo(5);
  TBookmark five = ds->Bookmark();
  EXPECT_LT(ds->CompareBookmarks(two, five), 0);
  EXPECT_GT(ds->CompareBookmarks(five, two), 0);
  // Compares an old bookmark with a new one of the same record: equality goes by row, not by when
  // the bookmark was taken.
  EXPECT_EQ(ds->CompareBookmarks(five, ds->Bookmark()), 0);
  EXPECT_LT(ds->CompareBookmarks("", two), 0);
  EXPECT_GT(ds->CompareBookmarks(two, ""), 0);
  EXPECT_EQ(ds->CompareBookmarks("", ""), 0);
  // FreeBookmark takes the variable by reference and empties it.
  ds->FreeBookmark(two);
  EXPECT_EQ(two, "");
}

// --- Locate and Lookup.

TEST_F(People, LocateFindsByOneOrSeveralFieldsWithItsOptions) {
  // The value in found serves both as the answer and as the ID expected, so 0 can stand for a miss
  // because no row has that ID.
  struct Case {
    const char* fields;
    Variant keys;
    TLocateOptions options;
    Integer found;  // 0: not found
  };
  // Several fields take an array of keys in the same order, and spaces around the names are
  // ignored. Without loPartialKey the whole text must match: 'Ana M' finds nothing, while with it
  // 'Ana Maria' is found. A Null key finds the row whose City is null, and the text "4000.25"
  // matches a numeric field.
  const Case cases[] = {
      {"Name", "Ana", {}, 1},
      {"Name", "ana", {}, 0},
      {"Name", "ana", {loCaseInsensitive}, 1},
      {"Name", "Ana M", {}, 0},
      {"Name", "Ana M", {loPartialKey}, 8},
      {"Name", "ANA m", {loCaseInsensitive, loPartialKey}, 8},
      {"Name", "D'ÁVILA", {loCaseInsensitive}, 5},
      {"City;Age", VarArrayOf({"Porto", 30}), {}, 6},
      {" City ; Age ", VarArrayOf({"porto", 30}), {loCaseInsensitive}, 6},
      {"City;Age", VarArrayOf({"Porto", 31}), {}, 0},
      {"City", Null(), {}, 4},
      {"Salary", 2200, {}, 2},
      {"Salary", "4000.25", {}, 7},
      {"Born", VarFromDateTime(EncodeDate(1963, 2, 3)), {}, 7},
      {"Active;Age", VarArrayOf({false, 52}), {}, 4},
  };
  for (const Case& c : cases) {
    // No case is meant to find record 3, so staying there proves a miss. Starting there also shows
    // that Locate searches the rows before the current one, as 'Ana' is found at record 1.
    ds->SetRecNo(3);
    bool found = ds->Locate(c.fields, c.keys, c.options);
    EXPECT_EQ(found, c.found != 0) << c.fields << " = " << VarToStr(c.keys);
    EXPECT_EQ(id(), c.found ? c.found : 3) << c.fields << " = " << VarToStr(c.keys) << " (not found keeps the record)";
  }
}

TEST_F(People, LocateTellsTheLinksAndScrollEvents) {
  // CheckBrowseMode comes first, so it is logged even when nothing is found. The scroll events and
  // the data change follow only on a hit.
  Watched w(ds.get());
  ASSERT_TRUE(ds->Locate("Name", "Eva", {}));
  EXPECT_EQ(w.journal, (Journal{"CheckBrowseMode", "BeforeScroll", "DataSetChanged", "OnDataChange(nil)", "AfterScroll"}))
      << Joined(w.journal);
  w.journal.clear();
  EXPECT_FALSE(ds->Locate("Name", "Nobody", {}));
  EXPECT_EQ(w.journal, (Journal{"CheckBrowseMode"})) << Joined(w.journal);
}

TEST_F(People, LocateOnAnUnknownFieldRaises) {
  // The first name is valid, so the message shows that each name of the list is checked and that
  // the one at fault is reported.
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds->Locate("Name;Nope", VarArrayOf({"Ana", 1}), {}); }),
            "People: Field 'Nope' not found");
}

TEST_F(People, LookupReadsAnotherRecordWithoutMoving) {
  ds->SetRecNo(2);
  // One result field gives a plain value; several, as in the next call, give an array in the order
  // of the names. A miss gives Null instead of raising.
  EXPECT_EQ(ds->Lookup("Name", "Filipe", "Age").AsInteger(), 61);
  Variant several = ds->Lookup("City;Age", VarArrayOf({"Porto", 19}), "Name;Salary");
  ASSERT_TRUE(several.IsArray());
  EXPECT_EQ(several[0].AsString(), "Ana Maria");
  EXPECT_EQ(several[1].AsDouble(), 900.0);
  EXPECT_TRUE(ds->Lookup("Name", "Nobody", "Age").IsNull());
  EXPECT_EQ(id(), 2) << "Lookup must not move";
}

// --- Filters.

TEST_F(People, FilterExpressionsSelectTheRecordsTheySay) {
  struct Case {
    const char* filter;
    TFilterOptions options;
    std::vector<Integer> ids;
  };
  // AND binds tighter than OR: without brackets all three Porto rows pass, with them only bruno,
  // who is 45. A null City satisfies neither = 'Porto' nor <> 'Porto', and NOT does not turn that
  // into a match, so record 4 appears only when the filter asks for NULL. An '=' with a trailing
  // '*' compares the beginning of the text unless foNoPartialCompare is set. Twice 2500 is not
  // above 5000, so record 6 fails that case.
  const Case cases[] = {
      {"Age > 40", {}, {2, 4, 7}},
      {"Age >= 30 AND Age <= 35", {}, {1, 5, 6}},
      {"Age < 30", {}, {3, 8}},
      {"Age <> 30", {}, {2, 3, 4, 5, 7, 8}},
      {"City = 'Porto'", {}, {2, 6, 8}},
      {"City = 'porto'", {}, {}},
      {"City = 'porto'", {foCaseInsensitive}, {2, 6, 8}},
      {"City <> 'Porto'", {}, {1, 3, 5, 7}},
      {"City IS NULL", {}, {4}},
      {"City IS NOT NULL", {}, {1, 2, 3, 5, 6, 7, 8}},
      {"City = NULL", {}, {4}},
      {"City <> NULL", {}, {1, 2, 3, 5, 6, 7, 8}},
      {"Name LIKE 'Ana%'", {}, {1, 8}},
      {"Name LIKE '*a'", {}, {1, 3, 5, 6, 8}},
      {"Name LIKE '_va'", {}, {6}},
      {"Name LIKE 'ANA%'", {}, {}},
      {"Name LIKE 'ANA%'", {foCaseInsensitive}, {1, 8}},
      {"Name NOT LIKE 'A%'", {}, {2, 3, 4, 5, 6, 7}},
      {"Name = 'Ana*'", {}, {1, 8}},
      {"Name = 'Ana*'", {foNoPartialCompare}, {}},
      {"Name = 'D''Ávila'", {}, {5}},
      {"[Name] = 'Eva'", {}, {6}},
      {"NOT (City = 'Porto') OR Age < 20", {}, {1, 3, 5, 7, 8}},
      {"City = 'Porto' OR City = 'Faro' AND Age > 40", {}, {2, 6, 8}},
      {"(City = 'Porto' OR City = 'Faro') AND Age > 40", {}, {2}},
      {"Age BETWEEN 28 AND 30", {}, {1, 3, 6}},
      {"Age NOT BETWEEN 28 AND 60", {}, {7, 8}},
      {"ID IN (2, 4, 9)", {}, {2, 4}},
      {"ID NOT IN (1, 2, 3, 4, 5, 6, 7)", {}, {8}},
      {"Salary * 2 > 5000", {}, {4, 7}},
      {"Salary - 1500.5 = 0", {}, {1}},
      {"Born < '01/01/1980'", {}, {2, 7}},
      {"Active = TRUE", {}, {1, 3, 5, 8}},
      {"Active", {}, {1, 3, 5, 8}},
      {"NOT Active", {}, {2, 4, 7}},
      {"", {}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    // Filtering goes off first, so that options and expression are changed as a pair and switching
    // it on again applies both to the full set of rows.
    ds->SetFiltered(false);
    ds->SetFilterOptions(c.options);
    ds->SetFilter(c.filter);
    ds->SetFiltered(true);
    EXPECT_EQ(ids(), c.ids) << "Filter: " << c.filter;
    // RecordCount counts the visible rows, so it must agree with the walk; an expression that
    // matches nothing gives 0.
    EXPECT_EQ(ds->RecordCount(), static_cast<Integer>(c.ids.size())) << "Filter: " << c.filter;
  }
}

TEST_F(People, BadFilterExpressionsRaiseAndLeaveTheFilterAsItWas) {
  // With filtering on, a new expression is checked at once by SetFilter. Each bad one must raise
  // there and leave both the old text and the old selection of rows in force.
  ds->SetFilter("Age > 40");
  ds->SetFiltered(true);
  struct Case {
    const char* filter;
    const char* message;
  };
  // "nothing found" means that the expression ended too early; otherwise the message quotes the
  // word or character that was in the way. Unknown fields and mismatched types are reported at the
  // same moment as plain syntax errors.
  const Case cases[] = {
      {"Age >", "People: Expression expected but nothing found"},
      {"(Age > 1", "People: ')' expected but nothing found"},
      {"City = 'Porto", "People: Unterminated string constant"},
      {"[City = 1", "People: Unterminated field name"},
      {"Age > 1 Age", "People: Filter expression incorrectly terminated"},
      {"Age # 1", "People: Invalid filter expression character: '#'"},
      {"Nope = 1", "People: Field 'Nope' not found"},
      {"Age > 'abc'", "People: Type mismatch in expression"},
      {"Age < NULL", "People: NULL only allowed with '=' and '<>'"},
      {"AND Age > 1", "People: Expression expected but 'AND' found"},
      {"ID IN (1, 2", "People: ')' expected but nothing found"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds->SetFilter(c.filter); }), c.message) << c.filter;
    EXPECT_EQ(ds->Filter(), "Age > 40") << c.filter;
    EXPECT_EQ(ids(), (std::vector<Integer>{2, 4, 7})) << c.filter;
  }
}

TEST_F(People, FilteredWithABadExpressionStaysOff) {
  // With filtering off a bad expression is accepted without complaint. The error comes when
  // filtering is switched on, and Filtered must then still be false with all eight rows visible.
  ds->SetFilter("Age >");
  EXPECT_FALSE(RaisedMessage<EDatabaseError>([&] { ds->SetFiltered(true); }).empty());
  EXPECT_FALSE(ds->Filtered());
  EXPECT_EQ(ds->RecordCount(), 8);
}

TEST_F(People, OnFilterRecordCombinesWithTheExpression) {
  struct Handler : TObject {
    // The fields read the row under test, not the current record, and the answer goes back through
    // accept.
    void Filter(TDataSet* ds, bool& accept) { accept = ds->FieldByName("ID")->AsInteger() % 2 == 0; }
  } handler;
  ds->SetFilter("Age >= 30");
  ds->SetOnFilterRecord(TFilterRecordEvent(&handler, &Handler::Filter));
  // A row must pass both tests: Age >= 30 leaves 1, 2, 4, 5, 6 and 7, and the handler keeps the
  // even ones. With the expression emptied the handler decides alone and 8 comes back.
  ds->SetFiltered(true);
  EXPECT_EQ(ids(), (std::vector<Integer>{2, 4, 6}));
  ds->SetFilter("");
  EXPECT_EQ(ids(), (std::vector<Integer>{2, 4, 6, 8}));
}

TEST_F(People, ChangingTheFilterGoesToTheFirstRecordAndTellsTheLinks) {
  ds->SetRecNo(6);
  Watched w(ds.get());
  ds->SetFilter("City = 'Porto'");
  EXPECT_TRUE(w.journal.empty()) << "not filtered yet: " << Joined(w.journal);
  // This is the call that applies the filter: the position goes from record 6 to 2, the first
  // match, although 6 matches as well.
  ds->SetFiltered(true);
  EXPECT_EQ(id(), 2);
  // The whole list is compared, so the two CheckBrowseMode entries count too: one call more or
  // less fails the test.
  EXPECT_EQ(w.journal, (Journal{"CheckBrowseMode", "CheckBrowseMode", "BeforeScroll", "DataSetChanged",
                                "OnDataChange(nil)", "AfterScroll"}))
      << Joined(w.journal);
}

TEST(DataSetFilter, AFilterSetBeforeOpeningAppliesAtOpen) {
  TTestDataSet ds;
  FillPeople(ds);
  // Both settings are made while the data set is closed. Ages 52 and 61 pass, and Open has to land
  // on ID 4, the first match, not on the first stored row.
  ds.SetFilter("Age > 50");
  ds.SetFiltered(true);
  ds.Open();
  EXPECT_EQ(ds.RecordCount(), 2);
  EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 4);
}

// --- Editing.

TEST_F(People, EditAndPostNotifyInOrderAndStoreTheRecord) {
  Watched w(ds.get());
  ds->Edit();
  // The links and the source learn of the new state before AfterEdit runs. The nil in the data
  // change means the whole record and not one field.
  EXPECT_EQ(w.journal, (Journal{"CheckBrowseMode", "BeforeEdit", "EditingChanged(on)", "OnStateChange",
                                "RecordChanged(nil)", "OnDataChange(nil)", "AfterEdit"}))
      << Joined(w.journal);
  w.journal.clear();
  // A change to one field names that field, so a control can ignore changes to the others.
  ds->FieldByName("Name")->SetAsString("Ana B");
  EXPECT_EQ(w.journal, (Journal{"RecordChanged(Name)", "OnDataChange(Name)"})) << Joined(w.journal);
  EXPECT_TRUE(ds->Modified());
  w.journal.clear();
  // A control holding a typed value stores it when asked (UpdateData).
  w.link.pendingField = ds->FieldByName("Age");
  w.link.pendingValue = "31";
  // Post first asks the links for values not yet stored. UpdateData therefore comes before
  // BeforePost, and the 31 typed for Age is part of the record when it is written.
  ds->Post();
  EXPECT_EQ(w.journal, (Journal{"UpdateData", "OnDataChange(Age)", "OnUpdateData", "CheckBrowseMode", "BeforePost",
                                "EditingChanged(off)", "OnStateChange", "DataSetChanged", "OnDataChange(nil)",
                                "AfterPost"}))
      << Joined(w.journal);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_FALSE(ds->Modified());
  // The store logs row positions counted from 0, so record 1 appears as 0.
  EXPECT_EQ(ds->stored, (Journal{"update 0"}));
  // Moving away and back makes the fields read the stored row again and not what is left of the
  // edit.
  ds->Last();
  ds->First();
  EXPECT_EQ(ds->FieldByName("Name")->AsString(), "Ana B");
  EXPECT_EQ(ds->FieldByName("Age")->AsInteger(), 31);
}

TEST_F(People, CancelDropsTheEditAndNotifies) {
  Watched w(ds.get());
  ds->SetRecNo(3);
  ds->Edit();
  ds->FieldByName("City")->SetAsString("Coimbra");
  // While editing, OldValue keeps the value from before the edit and the field itself gives the
  // new one.
  EXPECT_EQ(ds->FieldByName("City")->OldValue().AsString(), "lisboa");
  w.journal.clear();
  ds->Cancel();
  EXPECT_EQ(w.journal, (Journal{"CheckBrowseMode", "BeforeCancel", "EditingChanged(off)", "OnStateChange",
                                "DataSetChanged", "OnDataChange(nil)", "AfterCancel"}))
      << Joined(w.journal);
  EXPECT_EQ(ds->FieldByName("City")->AsString(), "lisboa");
  EXPECT_EQ(id(), 3);
  // A cancelled edit must never reach the store.
  EXPECT_TRUE(ds->stored.empty());
}

TEST_F(People, InsertPutsANewRecordBeforeTheCurrentOne) {
  Watched w(ds.get());
  ds->SetRecNo(3);
  w.journal.clear();
  ds->Insert();
  // OnNewRecord runs after the state change but before DataSetChanged, so values filled in by a
  // handler are there when the links read the new record.
  EXPECT_EQ(w.journal, (Journal{"CheckBrowseMode", "BeforeInsert", "BeforeScroll", "EditingChanged(on)",
                                "OnStateChange", "OnNewRecord", "DataSetChanged", "OnDataChange(nil)", "AfterInsert",
                                "AfterScroll"}))
      << Joined(w.journal);
  EXPECT_EQ(ds->State(), dsInsert);
  // A record not yet posted has no number, hence -1. Once posted it takes place 3 and the old
  // third record becomes the fourth.
  EXPECT_EQ(ds->RecNo(), -1);
  EXPECT_TRUE(ds->FieldByName("Name")->IsNull());
  EXPECT_TRUE(ds->FieldByName("ID")->OldValue().IsNull());
  ds->FieldByName("ID")->SetAsInteger(9);
  ds->FieldByName("Name")->SetAsString("Gil");
  ds->Post();
  EXPECT_EQ(id(), 9);
  EXPECT_EQ(ds->RecNo(), 3);
  EXPECT_EQ(ds->stored, (Journal{"insert"}));
  EXPECT_EQ(ids(), (std::vector<Integer>{1, 2, 9, 3, 4, 5, 6, 7, 8}));
}

TEST_F(People, AppendAddsAtTheEndAndCancelReturnsToWhereItWas) {
  ds->SetRecNo(4);
  ds->Append();
  // Nothing was entered, so the appended record vanishes and the count stays 8.
  ds->Cancel();
  EXPECT_EQ(ds->RecordCount(), 8);
  ds->Append();
  ds->FieldByName("ID")->SetAsInteger(10);
  ds->FieldByName("Name")->SetAsString("Hugo");
  ds->Post();
  EXPECT_EQ(ds->RecNo(), 9);
  EXPECT_EQ(ids().back(), 10);
  // Insert leaves record 2 for a new one; cancelling has to bring back record 2 and not the first
  // record or the next one.
  ds->SetRecNo(2);
  ds->Insert();
  ds->Cancel();
  EXPECT_EQ(id(), 2) << "cancelling an insert returns to the record that was current";
}

TEST_F(People, NewRecordOfOnNewRecordIsNotModified) {
  struct Handler : TObject {
    // Runs while the new record is being set up. Values stored here are defaults and do not mark
    // the record as modified.
    void NewRecord(TDataSet* ds) { ds->FieldByName("City")->SetAsString("Évora"); }
  } handler;
  ds->SetOnNewRecord(TDataSetNotifyEvent(&handler, &Handler::NewRecord));
  ds->Append();
  EXPECT_EQ(ds->FieldByName("City")->AsString(), "Évora");
  EXPECT_FALSE(ds->Modified());
  // CheckBrowseMode cancels an unmodified new record.
  ds->CheckBrowseMode();
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(ds->RecordCount(), 8);
}

TEST_F(People, CheckBrowseModePostsAModifiedRecord) {
  ds->Edit();
  ds->FieldByName("Age")->SetAsInteger(33);
  // The counterpart of the unmodified new record above: here a field was changed, so the same call
  // posts instead of cancelling.
  ds->CheckBrowseMode();
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(ds->stored, (Journal{"update 0"}));
  EXPECT_EQ(ds->FieldByName("Age")->AsInteger(), 33);
}

TEST_F(People, NavigatingPostsAPendingEdit) {
  ds->Edit();
  ds->FieldByName("Age")->SetAsInteger(34);
  // Moving away posts the change without being asked to, so a caller that wants to drop an edit
  // must call Cancel before it navigates.
  ds->Next();
  EXPECT_EQ(ds->stored, (Journal{"update 0"}));
  ds->Prior();
  EXPECT_EQ(ds->FieldByName("Age")->AsInteger(), 34);
}

TEST_F(People, DeleteRemovesTheCurrentRecordAndShowsTheNext) {
  Watched w(ds.get());
  ds->SetRecNo(3);
  w.journal.clear();
  ds->Delete();
  EXPECT_EQ(w.journal, (Journal{"CheckBrowseMode", "BeforeDelete", "BeforeScroll", "DataSetChanged",
                                "OnDataChange(nil)", "AfterDelete", "AfterScroll"}))
      << Joined(w.journal);
  // The row after the deleted one moves into its place, so the position stays at 3 while the ID
  // goes from 3 to 4.
  EXPECT_EQ(id(), 4);
  EXPECT_EQ(ds->RecordCount(), 7);
  ds->Last();
  ds->Delete();
  EXPECT_EQ(id(), 7) << "deleting the last record shows the new last one";
  // Positions are those at the time of each call: ID 3 was at 2, and ID 8 had moved up from 7 to 6
  // after the first delete.
  EXPECT_EQ(ds->stored, (Journal{"erase 2", "erase 6"}));
}

TEST_F(People, EditingAnEmptyDataSetInserts) {
  // Nobody is over 100, so the filter leaves no record to edit. Edit then starts a new record
  // instead of raising, and callers must expect dsInsert after it.
  ds->SetFilter("Age > 100");
  ds->SetFiltered(true);
  ASSERT_TRUE(ds->IsEmpty());
  ds->Edit();
  EXPECT_EQ(ds->State(), dsInsert);
}

TEST_F(People, AStoreThatRefusesKeepsTheEditAndTheRows) {
  // Makes the store raise on each change, to show that the data set alters its own state and rows
  // only after the store has accepted.
  ds->refuseChanges = true;
  ds->Edit();
  ds->FieldByName("Name")->SetAsString("Changed");
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds->Post(); }), "People: the store refused the change");
  EXPECT_EQ(ds->State(), dsEdit) << "a failed Post leaves the record being edited";
  EXPECT_EQ(ds->FieldByName("Name")->AsString(), "Changed");
  // The typed name survived the failed Post; only Cancel drops it and shows the stored value
  // again.
  ds->Cancel();
  EXPECT_EQ(ds->FieldByName("Name")->AsString(), "Ana");
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds->Delete(); }), "People: the store refused the change");
  EXPECT_EQ(ds->RecordCount(), 8);
}

TEST_F(People, PostErrorHandlerCanAbortOrRetry) {
  struct Handler : TObject {
    TDataAction action = daAbort;
    TTestDataSet* ds = nullptr;
    int calls = 0;
    // The handler answers through the reference a, which Post reads when the handler returns. It
    // also lifts the refusal, so a second attempt within the same Post can succeed.
    void Error(TDataSet*, EDatabaseError&, TDataAction& a) {
      ++calls;
      a = action;
      ds->refuseChanges = false;  // a retry will now succeed
    }
  } handler;
  handler.ds = ds.get();
  ds->SetOnPostError(TDataSetErrorEvent(&handler, &Handler::Error));
  ds->refuseChanges = true;
  ds->Edit();
  ds->FieldByName("Age")->SetAsInteger(40);
  bool aborted = false;
  try {
    ds->Post();
  } catch (const EAbort&) {
    aborted = true;
  }
  EXPECT_TRUE(aborted) << "daAbort turns the error into a silent abort";
  EXPECT_EQ(ds->State(), dsEdit);
  // The first call of the handler has lifted the refusal, so it must be set again to make this
  // Post fail once. The handler answers daRetry, the second attempt is stored, and calls ends at 2
  // with a single update logged.
  ds->refuseChanges = true;
  handler.action = daRetry;
  ds->Post();
  EXPECT_EQ(handler.calls, 2);
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(ds->stored, (Journal{"update 0"}));
}

TEST_F(People, RequiredFieldsMustHaveAValueToPost) {
  ds->Append();
  ds->FieldByName("ID")->SetAsInteger(11);
  // This message starts with the field and carries no data set name. The record stays in insert
  // mode, so the value can still be supplied and posted.
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds->Post(); }), "Field 'Name' must have a value");
  EXPECT_EQ(ds->State(), dsInsert);
}

TEST_F(People, ChangesNeedEditModeAndAModifiableDataSet) {
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds->FieldByName("Age")->SetAsInteger(1); }),
            "People: Dataset not in edit or insert mode");
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds->Post(); }), "People: Dataset not in edit or insert mode");
  ds->Close();
  // Changed between Close and Open, so the reopened data set is read-only from the start. Edit and
  // Append must both refuse before the state leaves dsBrowse.
  ds->canModify = false;
  ds->Open();
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds->Edit(); }), "People: Cannot modify a read-only dataset");
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds->Append(); }), "People: Cannot modify a read-only dataset");
  EXPECT_EQ(ds->State(), dsBrowse);
}

TEST_F(People, RefreshKeepsThePositionAndTellsTheLinks) {
  Watched w(ds.get());
  ds->SetRecNo(4);
  w.journal.clear();
  ds->Refresh();
  EXPECT_EQ(ds->RecNo(), 4);
  // The position is kept, so no scroll events appear; the links get just one change of the whole
  // data set.
  EXPECT_EQ(w.journal, (Journal{"BeforeRefresh", "CheckBrowseMode", "DataSetChanged", "OnDataChange(nil)",
                                "AfterRefresh"}))
      << Joined(w.journal);
}

TEST_F(People, AppendRecordPostsTheValuesGiven) {
  // Values go to the fields in order: ID, Name, City, Age. The empty Variant leaves City null, and
  // the fields after Age may be left out. The call posts by itself.
  ds->AppendRecord({12, "Iris", Variant(), 27});
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(id(), 12);
  EXPECT_EQ(ds->FieldByName("Age")->AsInteger(), 27);
  EXPECT_TRUE(ds->FieldByName("City")->IsNull());
}

// --- Controls.

TEST_F(People, DisabledControlsHearNothingUntilEnabledThenOneChange) {
  Watched w(ds.get());
  // Adds the raw events that reach the link to the journal; they show the calls that switch the
  // controls off and on.
  w.link.logEvents = true;
  ds->DisableControls();
  EXPECT_TRUE(ds->ControlsDisabled());
  ds->Next();
  ds->Edit();
  ds->FieldByName("Age")->SetAsInteger(50);
  ds->Post();
  ds->Last();
  ds->EnableControls();
  EXPECT_FALSE(ds->ControlsDisabled());
  // While controls are disabled the data set's own events still fire, but nothing reaches the link
  // or the source. EnableControls then sends one data set change that stands for the two moves and
  // the edit.
  EXPECT_EQ(w.journal, (Journal{"event deDisabledStateChange", "BeforeScroll", "AfterScroll", "BeforeEdit", "AfterEdit",
                                "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll",
                                "event deDisabledStateChange", "event deDataSetChange", "DataSetChanged",
                                "OnDataChange(nil)"}))
      << Joined(w.journal);
}

TEST_F(People, DisableControlsNests) {
  Watched w(ds.get());
  // The calls are counted: after two disables and one enable the controls are still off, so each
  // DisableControls needs its own EnableControls.
  ds->DisableControls();
  ds->DisableControls();
  ds->EnableControls();
  ds->Next();
  EXPECT_TRUE(ds->ControlsDisabled());
  ds->EnableControls();
  EXPECT_FALSE(ds->ControlsDisabled());
}

TEST_F(People, EditThroughTheLinkRespectsAutoEditAndReadOnly) {
  Watched w(ds.get());
  w.source.SetAutoEdit(false);
  // A refusal is reported by false and not by an exception, and the data set stays in browse mode.
  // AutoEdit on the source and ReadOnly on the link can each block the edit alone.
  EXPECT_FALSE(w.link.Edit());
  EXPECT_EQ(ds->State(), dsBrowse);
  w.source.SetAutoEdit(true);
  w.link.SetReadOnly(true);
  EXPECT_FALSE(w.link.Edit());
  w.link.SetReadOnly(false);
  EXPECT_TRUE(w.link.Edit());
  EXPECT_EQ(ds->State(), dsEdit);
}

TEST_F(People, ClosingAndDisablingTheSourceDeactivateTheLink) {
  Watched w(ds.get());
  EXPECT_TRUE(w.link.Active());
  // The link is active only while its source is enabled and the data set is open; taking away
  // either one is enough to deactivate it.
  w.source.SetEnabled(false);
  EXPECT_FALSE(w.link.Active());
  w.source.SetEnabled(true);
  EXPECT_TRUE(w.link.Active());
  w.journal.clear();
  ds->Close();
  EXPECT_FALSE(w.link.Active());
  EXPECT_EQ(w.journal, (Journal{"BeforeClose", "ActiveChanged", "OnStateChange", "AfterClose"})) << Joined(w.journal);
  EXPECT_EQ(w.source.State(), dsInactive);
}

TEST_F(People, FreeingTheDataSetLeavesTheSourceEmpty) {
  Watched w(ds.get());
  // Destroys the data set while the source still points to it. The source and the link must both
  // drop their pointers, or later calls through them would reach freed memory.
  ds.reset();
  EXPECT_EQ(w.source.DataSet(), nullptr);
  EXPECT_FALSE(w.link.Active());
  EXPECT_EQ(w.link.DataSet(), nullptr);
}

TEST_F(People, FocusControlAsksTheLinks) {
  Watched w(ds.get());
  ds->FieldByName("City")->FocusControl();
  EXPECT_EQ(w.journal, (Journal{"FocusControl(City)"}));
}

// --- Fields by name and lists.

TEST_F(People, FieldsAreFoundByNameWithoutRegardToCase) {
  EXPECT_EQ(ds->FieldByName("name")->FieldName(), "Name");
  // FindField answers a missing name with a null pointer, while FieldByName raises, so only the
  // result of the first needs a null check.
  EXPECT_EQ(ds->FindField("NOPE"), nullptr);
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds->FieldByName("Nope"); }), "People: Field 'Nope' not found");
  // The result follows the order of the list and not that of the columns; spaces and case are
  // ignored.
  std::vector<TField*> list = ds->GetFieldList(" City; age ;ID");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->FieldName(), "City");
  EXPECT_EQ(list[1]->FieldName(), "Age");
  EXPECT_EQ(list[2]->FieldName(), "ID");
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds->GetFieldList("City;Nope"); }), "People: Field 'Nope' not found");
  TStringList names;
  ds->GetFieldNames(&names);
  EXPECT_EQ(names.CommaText(), "ID,Name,City,Age,Salary,Born,Active");
  // FieldByNumber counts columns from 1, unlike Fields(), which counts from 0.
  EXPECT_EQ(ds->FieldByNumber(3)->FieldName(), "City");
  EXPECT_TRUE(ds->DefaultFields());
}

TEST(DataSetFieldList, ExtractFieldNameWalksASemicolonList) {
  std::string list = " A ;B;; C";
  // Positions count from 1, and each call moves pos past the next semicolon. For this text of nine
  // characters pos goes 1, 5, 7, 8 and 10, which ends the loop. The two adjacent semicolons give
  // an empty name, which is kept, so callers have to cope with one.
  Integer pos = 1;
  std::vector<std::string> got;
  while (pos <= static_cast<Integer>(list.size())) got.push_back(ExtractFieldName(list, pos));
  EXPECT_EQ(got, (std::vector<std::string>{"A", "B", "", "C"}));
}

TEST(DataSetFieldList, FieldNamesOfAClosedDataSetComeFromItsDefinitions) {
  TTestDataSet ds;
  FillPeople(ds);
  TStringList names;
  // Must not open the data set to find the names, which the last check confirms.
  ds.GetFieldNames(&names);
  EXPECT_EQ(names.CommaText(), "ID,Name,City,Age,Salary,Born,Active");
  EXPECT_FALSE(ds.Active());
}

TEST_F(People, FieldValuesReadsAndWritesSeveralFields) {
  Variant v = ds->FieldValues("Name;Age");
  ASSERT_TRUE(v.IsArray());
  EXPECT_EQ(v[0].AsString(), "Ana");
  EXPECT_EQ(v[1].AsInteger(), 30);
  ds->Edit();
  // The array must match the names in order. The values go into the record being edited, so Edit
  // has to come first.
  ds->SetFieldValues("City;Age", VarArrayOf({"Sintra", 41}));
  EXPECT_EQ(ds->FieldByName("City")->AsString(), "Sintra");
  EXPECT_EQ(ds->FieldByName("Age")->AsInteger(), 41);
}

TEST_F(People, FieldLayoutChangesReachTheLinks) {
  Watched w(ds.get());
  ds->FieldByName("City")->SetVisible(false);
  // Moves Age to the front of the field order. Hiding a field and moving one each cause their own
  // layout change, followed by a data change.
  ds->FieldByName("Age")->SetIndex(0);
  EXPECT_EQ(w.journal, (Journal{"LayoutChanged", "OnDataChange(nil)", "LayoutChanged", "OnDataChange(nil)"}))
      << Joined(w.journal);
  EXPECT_EQ(ds->Fields()->Fields(0)->FieldName(), "Age");
}

// --- Calculated and lookup fields.

namespace {

struct CalcHandler : TObject {
  int calls = 0;
  void Calc(TDataSet* ds) {
    ++calls;
    // A null City is shown as "?", which keeps it apart from an empty text in the label.
    std::string city = ds->FieldByName("City")->IsNull() ? "?" : ds->FieldByName("City")->AsString();
    ds->FieldByName("Label")->SetAsString(ds->FieldByName("Name")->AsString() + "/" + city);
  }
};

// Persistent fields for every column, plus a calculated one.
void addPersistentFields(TTestDataSet& ds) {
  // Loads the column definitions first, as the loop makes one field from each. Once a data set has
  // persistent fields it makes no default ones, so a column skipped here would have no field.
  ds.FieldDefs()->Update();
  for (Integer i = 0; i < ds.FieldDefs()->Count(); ++i) ds.FieldDefs()->Items(i)->CreateField(&ds);
}

// A lookup field Region of people: the Region of the city whose Code is the person's City.
// Without a key field name or a result field name when 'complete' is false.
TStringField* addRegionLookup(TTestDataSet& people, TTestDataSet& cities, bool complete = true) {
  // The data set owns the field and frees it. Attaching it with SetDataSet comes last, when its
  // name and kind are already set.
  auto* region = new TStringField(&people);
  region->SetFieldName("Region");
  region->SetFieldKind(fkLookup);
  region->SetLookupDataSet(&cities);
  // Leaving these two out makes the definition incomplete; nothing complains until the data set is
  // opened.
  if (complete) {
    region->SetLookupKeyFields("Code");
    region->SetLookupResultField("Region");
  }
  region->SetKeyFields("City");
  region->SetDataSet(&people);
  return region;
}

// The people with a persistent field per column and a calculated "Label" (name/city) that
// the handler works out.
TStringField* addLabel(TTestDataSet& ds, CalcHandler& handler) {
  FillPeople(ds);
  // The columns need their fields before the label joins them, because the handler reads Name and
  // City by name.
  addPersistentFields(ds);
  auto* label = new TStringField(&ds);
  label->SetFieldName("Label");
  label->SetSize(40);
  label->SetFieldKind(fkCalculated);
  label->SetDataSet(&ds);
  ds.SetOnCalcFields(TDataSetNotifyEvent(&handler, &CalcHandler::Calc));
  return label;
}

}  // namespace

TEST(DataSetCalcFields, CalculatedFieldsAreComputedPerRecordAndAfterEachChange) {
  FormatGuard formats;
  TTestDataSet ds;
  CalcHandler handler;
  TStringField* label = addLabel(ds, handler);
  ds.Open();
  EXPECT_FALSE(ds.DefaultFields());
  EXPECT_EQ(label->AsString(), "Ana/Lisboa");
  // A calculated field belongs to no column, so its number is 0 and it cannot be written to by an
  // edit.
  EXPECT_EQ(label->FieldNo(), 0);
  EXPECT_FALSE(label->CanModify());
  ds.SetRecNo(4);
  EXPECT_EQ(label->AsString(), "Duarte/?");
  ds.Edit();
  // The label follows at once, before any Post, and Cancel brings back the label of the stored
  // values.
  ds.FieldByName("City")->SetAsString("Tavira");
  EXPECT_EQ(label->AsString(), "Duarte/Tavira") << "AutoCalcFields recalculates after a change";
  ds.Cancel();
  EXPECT_EQ(label->AsString(), "Duarte/?");
  // A filter and Locate see calculated values too.
  EXPECT_TRUE(ds.Locate("Label", "Eva/Porto", {}));
  ds.SetFilter("Label LIKE '%/Porto'");
  ds.SetFiltered(true);
  EXPECT_EQ(ds.RecordCount(), 3);
  EXPECT_GT(handler.calls, 0);
}

// Reading many records in place: the visible records from a position, each with its
// calculated fields, while nothing moves and no one hears of it; the fields read the
// current record again afterwards, also when the reader fails; refused while editing.
TEST(DataSetReadRecords, ReadsTheVisibleRecordsInPlaceWithoutMovingOrTelling) {
  FormatGuard formats;
  TTestDataSet ds;
  ds.SetName("People");
  CalcHandler handler;
  TStringField* label = addLabel(ds, handler);
  ds.Open();
  ds.SetFilter("Age >= 30");
  ds.SetFiltered(true);
  // Six rows pass the filter: 1, 2, 4, 5, 6 and 7. RecNo counts only those, so the third is ID 4.
  ds.SetRecNo(3);
  ASSERT_EQ(ds.FieldByName("ID")->AsInteger(), 4);
  Watched watched(&ds, 3);
  std::vector<std::string> read;
  std::vector<Integer> positions;
  // Positions count from 0 among the visible records, so 1 is ID 2. A hundred are asked for, but
  // only positions 1 to 5 exist and the reader is called five times.
  ds.ReadRecords(1, 100, [&](Integer pos) {
    positions.push_back(pos);
    // Inside the reader the data set is in a state of its own, and the fields, calculated ones
    // too, read the record at pos.
    EXPECT_EQ(ds.State(), dsBlockRead);
    read.push_back(ds.FieldByName("ID")->AsString() + " " + label->AsString() + " " +
                   ds.FieldByName("Salary")->DisplayText());
  });
  EXPECT_EQ(positions, (std::vector<Integer>{1, 2, 3, 4, 5}));
  EXPECT_EQ(read, (std::vector<std::string>{"2 bruno/Porto 2200", "4 Duarte/? 3100", "5 D'Ávila/Faro 1800",
                                            "6 Eva/Porto 2500", "7 Filipe/Braga 4000.25"}));
  EXPECT_EQ(watched.journal, Journal{}) << "no link or event hears of a read in place";
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(ds.RecNo(), 3);
  EXPECT_EQ(ds.FieldByName("ID")->AsInteger(), 4);
  EXPECT_EQ(label->AsString(), "Duarte/?");

  // A part of the records, and a reader that fails on the second.
  read.clear();
  EXPECT_THROW(ds.ReadRecords(0, 3,
                              [&](Integer pos) {
                                // The name is stored before the throw, so 'bruno' is in the list
                                // and the third record is never read. The exception reaches the
                                // caller, but state and current record are restored first.
                                read.push_back(ds.FieldByName("Name")->AsString());
                                if (pos == 1) throw EDatabaseError("stop");
                              }),
               EDatabaseError);
  EXPECT_EQ(read, (std::vector<std::string>{"Ana", "bruno"}));
  EXPECT_EQ(ds.State(), dsBrowse);
  EXPECT_EQ(ds.FieldByName("Name")->AsString(), "Duarte");

  ds.Edit();
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds.ReadRecords(0, 1, [](Integer) {}); }),
            "People: Dataset not in browse mode");
  ds.Cancel();
}

TEST(DataSetLookupFields, LookupFieldsReadTheOtherDataSet) {
  TTestDataSet cities;
  cities.SetName("Cities");
  cities.AddColumn("Code", ftString, 10);
  cities.AddColumn("Region", ftString, 20);
  cities.AddRow({"Porto", "Norte"});
  cities.AddRow({"Lisboa", "Centro"});
  cities.AddRow({"Faro", "Algarve"});
  cities.Open();

  TTestDataSet people;
  FillPeople(people);
  addPersistentFields(people);
  TStringField* region = addRegionLookup(people, cities);
  people.Open();
  std::vector<std::string> got;
  // Open already stands on the first record, so no First is needed. Filipe's city, Braga, has no
  // row in cities, which gives the "-" in seventh place.
  while (!people.Eof()) {
    got.push_back(region->IsNull() ? "-" : region->AsString());
    people.Next();
  }
  // Text keys match exactly: 'lisboa' (Carla) finds nothing, as a null City does.
  EXPECT_EQ(got, (std::vector<std::string>{"Centro", "Norte", "-", "-", "Algarve", "Norte", "-", "Norte"}));
  EXPECT_TRUE(region->Lookup());
  EXPECT_FALSE(region->CanModify());
}

TEST(DataSetLookupFields, IncompleteLookupInformationStopsTheOpen) {
  TTestDataSet cities;
  cities.AddColumn("Code", ftString, 10);
  TTestDataSet people;
  people.SetName("People");
  FillPeople(people);
  addPersistentFields(people);
  addRegionLookup(people, cities, /*complete=*/false);
  // The check belongs to Open: it raises, names the field, and must leave the data set closed.
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { people.Open(); }),
            "People: Lookup information for field 'Region' is incomplete");
  EXPECT_FALSE(people.Active());
}

TEST(DataSetPersistentFields, APersistentFieldOfTheWrongTypeStopsTheOpen) {
  TTestDataSet ds;
  ds.SetName("People");
  FillPeople(ds);
  // The column holds small integers, so a date field of that name cannot be bound to it. The
  // mismatch is found when the data set opens, not when the field is attached.
  auto* age = new TDateTimeField(&ds);
  age->SetFieldName("Age");
  age->SetDataSet(&ds);
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds.Open(); }),
            "People: Type mismatch for field 'Age', expecting: DateTime actual: SmallInt");
  auto* missing = new TIntegerField(&ds);
  missing->SetFieldName("Missing");
  // Frees the mismatched field, which also takes it out of the data set, so the second Open can
  // fail only on the missing column.
  age->Free();
  missing->SetDataSet(&ds);
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { ds.Open(); }), "People: Field 'Missing' not found");
}

TEST(DataSetPersistentFields, TwoFieldsOfOneNameAreRefused) {
  TTestDataSet ds;
  ds.SetName("People");
  auto* a = new TIntegerField(&ds);
  a->SetFieldName("ID");
  a->SetDataSet(&ds);
  auto* b = new TIntegerField(&ds);
  // Differs from the first name only in case, which is enough for a duplicate. The field is
  // refused when it is attached and is not counted among the fields.
  b->SetFieldName("id");
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { b->SetDataSet(&ds); }), "People: Duplicate field name 'id'");
  EXPECT_EQ(ds.FieldCount(), 1);
}

// --- Circular links.

TEST(DataSetLinks, ALookupFieldCannotLookUpItsOwnDataSet) {
  TTestDataSet ds;
  auto* f = new TStringField(&ds);
  // The component name, and not the field name X, is the prefix of the message.
  f->SetName("Self");
  f->SetFieldName("X");
  f->SetDataSet(&ds);
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { f->SetLookupDataSet(&ds); }), "Self: Circular datalinks are not allowed");
  EXPECT_EQ(f->LookupDataSet(), nullptr);
}

TEST(DataSetLinks, ADataSourceCannotShowADataSetThatFollowsIt) {
  // A query follows a master source; pointing that source at the query closes a circle.
  TADOQuery detail(nullptr);
  detail.SetName("Detail");
  TDataSource master(nullptr);
  master.SetName("Master");
  // From here detail depends on what master shows. Letting master show detail would make detail
  // its own master, so it must raise and leave master without a data set.
  detail.SetDataSource(&master);
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { master.SetDataSet(&detail); }),
            "Master: Circular datalinks are not allowed");
  EXPECT_EQ(master.DataSet(), nullptr);

  // And the other way round: a query cannot follow the source that shows it, nor one that
  // shows a query following it.
  TDataSource own(nullptr);
  TADOQuery other(nullptr);
  own.SetDataSet(&other);
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { other.SetDataSource(&own); }), "Circular datalinks are not allowed");
  TADOQuery third(nullptr);
  third.SetName("Third");
  TDataSource thirdSource(nullptr);
  thirdSource.SetDataSet(&third);
  other.SetDataSource(&thirdSource);  // other follows third
  // No direct circle here: third would follow own, which shows other, which follows thirdSource,
  // which shows third. Finding it takes a walk along the whole chain and not just a look at the
  // nearest source.
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { third.SetDataSource(&own); }),
            "Third: Circular datalinks are not allowed");
}

TEST(DataSetLinks, AFixedDataSourceCannotChange) {
  TJournalLink link;
  TDataSource a(nullptr), b(nullptr);
  link.SetDataSource(&a);
  // Fixed only after a source is set, since the link then refuses another one and keeps the first.
  link.SetDataSourceFixed(true);
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { link.SetDataSource(&b); }), "DataSource cannot be changed");
  EXPECT_EQ(link.DataSource(), &a);
}

TEST(DataSetLinks, OpeningNotifiesTheLinkAndTheSource) {
  TTestDataSet ds;
  FillPeople(ds);
  // Connected while the data set is still closed, so the journal records the whole opening.
  Watched w(&ds);
  ds.Open();
  // The link and the source are told between BeforeOpen and AfterOpen. AfterScroll comes last and
  // has no BeforeScroll, as there was no record to leave.
  EXPECT_EQ(w.journal, (Journal{"BeforeOpen", "ActiveChanged", "OnStateChange", "OnDataChange(nil)", "AfterOpen",
                                "AfterScroll"}))
      << Joined(w.journal);
  EXPECT_TRUE(w.link.Active());
}
