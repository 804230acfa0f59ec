// The data-set controller in grid mode over a real SQLite table of 100 000 numbered records:
// only the data link's window is held, the window moves with the data set, a position put
// back shows its record at its old row, the selection is held as the data set's bookmarks
// across window moves, a multi-selection is deleted by bookmarks, an incremental search
// walks the data set, and only the data set filters the window.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataSearch.h"
#include "cx/data/cxDBDataController.h"
#include "cx/data/cxDBDataProvider.h"
#include "cx/data/cxDBDataSelectionFiltering.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/data/NumbersTable.h"
#include "platform/native/JetEngine.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"

using namespace datatest;

namespace {

class TGridModeColumn : public TObject {
  RTL_DECLARE_CLASS(TGridModeColumn, TObject)
public:
  TGridModeColumn() = default;
};
RTL_IMPLEMENT_CLASS(TGridModeColumn)

// A view's controller showing Id (item 0) and Nome (item 1).
class TGridModeController : public TcxDBDataController {
  RTL_DECLARE_CLASS(TGridModeController, TcxDBDataController)
public:
  explicit TGridModeController(TComponent* AOwner) : TcxDBDataController(AOwner) {}
  TObject* GetItem(Integer AItemIndex) override { return FItems.at(static_cast<size_t>(AItemIndex)).get(); }
  void AddColumn(const std::string& AFieldName) {
    FItems.emplace_back(New<TGridModeColumn>());
    AddItem(FItems.back().get());
    ChangeFieldName(static_cast<Integer>(FItems.size()) - 1, AFieldName);
  }
  // The Id shown in a row ("" for none).
  std::string RowId(Integer ARowIndex) {
    Variant v;
    GetRowValue(ARowIndex, 0, v);
    return VarToStr(v);
  }
  std::string FocusedId() {
    Integer row = GetFocusedRowIndex();
    return row < 0 ? "<none>" : RowId(row);
  }
  std::vector<TObjectPtr<TGridModeColumn>> FItems;
};
RTL_IMPLEMENT_CLASS(TGridModeController)

constexpr Integer kGridModeRecords = 100000;

// Numeros: Id 1 .. 100 000 and Nome "N<Id>" ("Fim" for the last record), built once and
// copied for each test, because some tests delete records.
class GridModeTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    templateDir = MakeTempDir();
    templatePath = templateDir + "\\numeros.db";
    WriteNumbersFile(templatePath, kGridModeRecords);
    native::JetDatabase db(UnixPath(templatePath));
    db.execute("update Numeros set Nome = 'Fim' where Id = " + std::to_string(kGridModeRecords));
  }
  static void TearDownTestSuite() { RemoveTree(templateDir); }

  void SetUp() override {
    dir = MakeTempDir();
    path = dir + "\\numeros.db";
    ASSERT_TRUE(CopyFileA(templatePath.c_str(), path.c_str(), FALSE));
    con = std::make_unique<TADOConnection>(nullptr);
    con->SetConnectionString(ConnectionStringFor(path));
    q = std::make_unique<TADOQuery>(nullptr);
    q->SetConnection(con.get());
    q->SQL()->SetText("select Id, Nome from Numeros order by Id");
    source = std::make_unique<TDataSource>(nullptr);
    source->SetDataSet(q.get());
    dc.reset(New<TGridModeController>(nullptr));
    dc->AddColumn("Id");
    dc->AddColumn("Nome");
    dc->DataModeController()->SetGridModeBufferCount(10);
    dc->DataModeController()->SetGridMode(true);
    dc->SetDataSource(source.get());
    q->Open();
  }
  void TearDown() override {
    dc.reset();
    source.reset();
    q.reset();
    con.reset();
    RemoveTree(dir);
  }
  TcxDBDataProvider* provider() { return dc->DBProvider(); }
  TcxDBDataLink* link() { return provider()->DataLink(); }
  Integer current() { return q->FieldByName("Id")->AsInteger(); }
  // The Ids of the window's rows, joined by ','.
  std::string window() {
    std::string s;
    for (Integer row = 0; row < dc->GetRowCount(); ++row) s += (row ? "," : "") + dc->RowId(row);
    return s;
  }
  // The Ids of the selected bookmarks' records, joined by ','; the data set is put back.
  std::string selectedIds() {
    provider()->SavePosition();
    ScopeExit restore([this] { provider()->RestorePosition(); });
    std::string s;
    TStringList* bookmarks = dc->DBSelection()->Bookmarks();
    for (Integer i = 0; i < bookmarks->Count(); ++i) {
      q->SetBookmark(bookmarks->Strings(i));
      s += (i ? "," : "") + IntToStr(current());
    }
    return s;
  }
  std::string stored(const std::string& sql) {
    native::JetDatabase db(UnixPath(path));
    native::QueryResult r = db.query(sql);
    return r.rowCount() ? std::to_string(r.at(0, 0).integerValue()) : "";
  }
  // Moves the data set so that the window shows Ids AFirst .. AFirst + 9 with ACurrent current.
  void showWindow(Integer AFirst, Integer ACurrent) {
    q->First();
    q->MoveBy(AFirst + 9 - 1);  // the window's last record at the window's last row
    q->MoveBy(ACurrent - (AFirst + 9));
    ASSERT_EQ(dc->RowId(0), IntToStr(AFirst));
    ASSERT_EQ(current(), ACurrent);
  }

  static inline std::string templateDir, templatePath;
  FormatGuard formats;
  std::string dir, path;
  std::unique_ptr<TADOConnection> con;
  std::unique_ptr<TADOQuery> q;
  std::unique_ptr<TDataSource> source;
  TObjectPtr<TGridModeController> dc;
};

}  // namespace

TEST_F(GridModeTest, OnlyTheWindowIsHeldAndItsValuesComeFromTheDataSet) {
  ASSERT_TRUE(dc->IsGridMode());
  EXPECT_EQ(dc->GetRecordCount(), 10) << "the storage holds the window's records only";
  EXPECT_EQ(dc->GetDataSetRecordCount(), kGridModeRecords);
  EXPECT_EQ(window(), "1,2,3,4,5,6,7,8,9,10");
  EXPECT_EQ(dc->FocusedId(), "1");
  std::string text;
  dc->GetRowDisplayText(9, 1, text);
  EXPECT_EQ(text, "N10");
  EXPECT_EQ(current(), 1) << "reading a row puts the data link's active record back";
  EXPECT_EQ(link()->ActiveRecord(), 0);
}

TEST_F(GridModeTest, BufferCountSettings) {
  struct Case {
    Integer set;
    Integer stored;
    Integer window;
  } cases[] = {{25, 25, 25}, {0, 0, 100}, {-5, 0, 100}, {3, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    dc->DataModeController()->SetGridModeBufferCount(c.set);
    EXPECT_EQ(dc->DataModeController()->GridModeBufferCount(), c.stored);
    EXPECT_EQ(link()->BufferCount(), c.window);
    EXPECT_EQ(dc->GetRecordCount(), c.window) << "the window is read again at its new size";
  }
}

TEST_F(GridModeTest, AssignedModeSettingsTakeEffect) {
  std::unique_ptr<TcxDBDataModeController, TObjectDeleter> settings(New<TcxDBDataModeController>(nullptr));
  settings->SetGridMode(false);
  settings->SetGridModeBufferCount(20);
  settings->SetSmartRefresh(true);
  settings->SetSyncMode(false);
  settings->SetDetailInSQLMode(true);
  dc->SetDataModeController(settings.get());
  TcxDBDataModeController* own = dc->DataModeController();
  EXPECT_FALSE(own->GridMode());
  EXPECT_EQ(own->GridModeBufferCount(), 20);
  EXPECT_TRUE(own->SmartRefresh());
  EXPECT_FALSE(own->SyncMode());
  EXPECT_TRUE(own->DetailInSQLMode());
  EXPECT_EQ(dc->GetRecordCount(), kGridModeRecords) << "out of grid mode every record is read";
  settings->SetGridMode(true);
  settings->SetGridModeBufferCount(5);
  dc->SetDataModeController(settings.get());
  EXPECT_EQ(dc->GetRecordCount(), 5) << "back in grid mode with the new window";
}

TEST_F(GridModeTest, GroupingSwitchesGridModeOffAndBackOn) {
  dc->Groups()->ChangeGroupIndex(1, 0);
  EXPECT_FALSE(dc->IsGridMode());
  EXPECT_EQ(dc->GetRecordCount(), kGridModeRecords) << "a grouped view holds every record";
  dc->Groups()->ChangeGroupIndex(1, -1);
  EXPECT_TRUE(dc->IsGridMode());
  EXPECT_EQ(dc->GetRecordCount(), 10);
}

TEST_F(GridModeTest, ScrollingMovesTheWindowBeyondItsEdgesAndTheFocusFollows) {
  // Scroll distances from a window showing 41..50 with 45 current.
  struct Case {
    Integer distance;
    Integer current;
    const char* first;
  } cases[] = {
      {2, 52, "43"},    // two rows below the last row: the second record after the window
      {1, 51, "42"},    //
      {-1, 40, "40"},   // one row above the first row
      {-3, 38, "38"},   //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    showWindow(41, 45);
    dc->Scroll(c.distance);
    EXPECT_EQ(current(), c.current);
    EXPECT_EQ(dc->RowId(0), c.first);
    EXPECT_EQ(dc->FocusedId(), IntToStr(c.current)) << "the focused row is the data set's record";
  }
  // At the ends nothing moves beyond the data set.
  q->First();
  dc->Scroll(-1);
  EXPECT_EQ(dc->RowId(0), "1");
  q->Last();
  dc->Scroll(1);
  EXPECT_EQ(dc->RowId(9), IntToStr(kGridModeRecords));
  EXPECT_EQ(dc->FocusedId(), IntToStr(kGridModeRecords));
}

TEST_F(GridModeTest, ARestoredPositionShowsItsRecordAtItsOldRow) {
  // The record saved at row 7 comes back to row 7 wherever the data set's walk left the window.
  struct Case {
    const char* name;
    Integer first;  // the window before restoring
    Integer current;
  } cases[] = {
      {"window far below", 500, 503},
      {"record at the window's top", 48, 48},     // saved row below the current one
      {"record at the window's bottom", 39, 48},  // saved row above the current one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showWindow(41, 48);
    provider()->SavePosition();
    showWindow(c.first, c.current);
    provider()->RestorePosition();
    EXPECT_EQ(current(), 48);
    EXPECT_EQ(link()->ActiveRecord(), 7);
    EXPECT_EQ(dc->RowId(0), "41");
  }
}

TEST_F(GridModeTest, ARestoredPositionNearTheDataSetsStartStaysOnItsRecord) {
  // Saved at row 7 (Id 8); the records above it then go, unseen by the views: there is no
  // room left for seven rows above it.
  showWindow(1, 8);
  provider()->SavePosition();
  q->DisableControls();
  ScopeExit enable([this] { q->EnableControls(); });
  q->First();
  for (Integer i = 0; i < 5; ++i) q->Delete();
  provider()->RestorePosition();
  EXPECT_EQ(current(), 8) << "the saved record, not one the moves ended on";
}

TEST_F(GridModeTest, SelectionIsHeldAsBookmarksAcrossWindowMoves) {
  dc->SetMultiSelect(true);
  showWindow(41, 49);
  dc->ClearSelection();
  dc->ChangeRowSelection(8, true);  // 49
  dc->SetSelectionAnchor(8);
  dc->Scroll(3);                    // the window shows 44..53
  ASSERT_EQ(dc->RowId(9), "53");
  dc->SelectFromAnchor(9, false);  // 49 .. 53
  EXPECT_EQ(selectedIds(), "49,50,51,52,53");
  EXPECT_EQ(dc->GetSelectedCount(), 5);
  dc->Scroll(10);  // the window shows 54..63: none of the selection is in it
  for (Integer row = 0; row < dc->GetRowCount(); ++row) EXPECT_FALSE(dc->IsRowSelected(row)) << row;
  EXPECT_EQ(dc->GetSelectedRowIndex(0), -1) << "outside the window";
  dc->Scroll(-15);  // 39..48, then back to 44..53 by the data set
  showWindow(44, 50);
  for (Integer row = 0; row < dc->GetRowCount(); ++row)
    EXPECT_EQ(dc->IsRowSelected(row), row >= 5) << "row " << row << " shows " << dc->RowId(row);
  EXPECT_EQ(dc->GetSelectedRowIndex(0), 5);
  EXPECT_EQ(dc->GetSelectedBookmark(0), dc->DBSelection()->GetRowBookmark(5));
  EXPECT_EQ(dc->GetSelectionAnchorBookmark(), dc->DBSelection()->GetRowBookmark(5));
  EXPECT_EQ(dc->GetSelectionAnchorRowIndex(), -1) << "the anchor is a bookmark, not a row";
}

TEST_F(GridModeTest, ExtendingARangeByOneRowAddsOrRemovesOneBookmarkAndKeepMerges) {
  dc->SetMultiSelect(true);
  showWindow(41, 45);
  dc->SetSelectionAnchor(4);  // 45
  struct Step {
    Integer row;
    bool keep;
    const char* selected;
  } steps[] = {
      {6, false, "45,46,47"},           // a jump: the range is rebuilt
      {7, false, "45,46,47,48"},        // one further down: one added
      {6, false, "45,46,47"},           // one back: one removed
      {2, false, "43,44,45"},           // across the anchor
      {1, false, "42,43,44,45"},        // one further up
      {2, false, "43,44,45"},           // one back
      {4, false, "45"},                 // the anchor itself
      {9, true, "45,46,47,48,49,50"},   // keep: merged, the anchor not repeated
      {0, true, "41,42,43,44,45,46,47,48,49,50"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.row);
    dc->SelectFromAnchor(s.row, s.keep);
    EXPECT_EQ(selectedIds(), s.selected);
    EXPECT_EQ(dc->GetSelectedCount(), dc->DBSelection()->Bookmarks()->Count()) << "the base count follows";
    EXPECT_EQ(current(), 45) << "the walk puts the data set back";
  }
}

TEST_F(GridModeTest, SelectAllTakesEveryRecordOfTheDataSet) {
  dc->SetMultiSelect(true);
  showWindow(41, 45);
  dc->SelectAll();
  EXPECT_EQ(dc->GetSelectedCount(), kGridModeRecords);
  EXPECT_EQ(current(), 45);
  EXPECT_EQ(dc->RowId(0), "41") << "the window is put back";
  for (Integer row = 0; row < dc->GetRowCount(); ++row) EXPECT_TRUE(dc->IsRowSelected(row));
}

namespace {
// Fails the data set's AFailAt-th move from now on (a lost connection in the middle of a walk).
class TScrollBreaker : public TObject {
public:
  Integer Left = -1;
  void BeforeScroll(TDataSet*) {
    if (Left >= 0 && Left-- == 0) DatabaseError("the connection was lost");
  }
};
}  // namespace

TEST_F(GridModeTest, AWalkThatFailsLeavesNoSelectionAndTheViewsWorking) {
  dc->SetMultiSelect(true);
  TScrollBreaker breaker;
  q->SetBeforeScroll(TDataSetNotifyEvent(&breaker, &TScrollBreaker::BeforeScroll));
  ScopeExit forgetBreaker([this] { q->SetBeforeScroll(TDataSetNotifyEvent()); });  // it dies with the test
  struct Case {
    const char* name;
    std::function<void()> walk;
  } cases[] = {
      {"select all", [this] { dc->SelectAll(); }},
      {"range", [this] { dc->SelectFromAnchor(9, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showWindow(41, 45);
    dc->SetSelectionAnchor(0);
    dc->SelectFromAnchor(2, false);  // 41..43
    dc->Scroll(-30);                 // 11..20 and on, so that a range walks further than a step
    dc->SetSelectionAnchor(0);
    ASSERT_EQ(dc->GetSelectedCount(), 3);
    breaker.Left = 5;
    EXPECT_THROW(c.walk(), EDatabaseError);
    breaker.Left = -1;
    EXPECT_EQ(dc->GetSelectedCount(), 0);
    EXPECT_EQ(dc->DBSelection()->Bookmarks()->Count(), 0);
    EXPECT_FALSE(q->ControlsDisabled()) << "the data set's controls are enabled again";
    // The view still follows the data set.
    q->MoveBy(3);
    EXPECT_EQ(dc->FocusedId(), IntToStr(current()));
  }
}

TEST_F(GridModeTest, AWalkPostsTheRecordBeingEditedInsteadOfDroppingIt) {
  dc->SetMultiSelect(true);
  struct Case {
    const char* name;
    Integer id;
    std::function<void()> walk;
  } cases[] = {
      {"select all", 45, [this] { dc->SelectAll(); }},
      {"range", 46, [this] { dc->SelectFromAnchor(9, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    showWindow(41, c.id);
    dc->SetSelectionAnchor(0);
    q->Edit();
    q->FieldByName("Nome")->SetAsString("Editado");
    c.walk();
    EXPECT_EQ(q->State(), dsBrowse);
    native::JetDatabase db(UnixPath(path));
    native::QueryResult r = db.query("select Nome from Numeros where Id = " + std::to_string(c.id));
    EXPECT_EQ(r.at(0, 0).bytes(), "Editado");
  }
}

TEST_F(GridModeTest, DeletingAMultiSelectionDeletesByBookmarksAcrossTheWindowsEdges) {
  dc->SetMultiSelect(true);
  showWindow(41, 41);
  dc->SetSelectionAnchor(0);       // 41: the window's first row
  dc->SelectFromAnchor(0, false);
  dc->ChangeRowSelection(9, true);  // 50: its last row
  dc->Scroll(1);                    // 42..51
  dc->ChangeRowSelection(9, true);  // 51: the record after the first window
  q->Last();
  dc->ChangeRowSelection(dc->GetFocusedRowIndex(), true);  // the data set's last record
  ASSERT_EQ(selectedIds(), "41,50,51,100000");
  dc->DeleteSelection();
  EXPECT_EQ(stored("select count(*) from Numeros"), std::to_string(kGridModeRecords - 4));
  EXPECT_EQ(stored("select count(*) from Numeros where Id in (41, 50, 51, 100000)"), "0");
  EXPECT_EQ(stored("select count(*) from Numeros where Id in (40, 42, 49, 52, 99999)"), "5");
  EXPECT_EQ(dc->GetSelectedCount(), 0);
  EXPECT_EQ(q->RecordCount(), kGridModeRecords - 4);
}

TEST_F(GridModeTest, BookmarksOfRecordsDeletedElsewhereVanishWhenTheWindowIsRead) {
  dc->SetMultiSelect(true);
  showWindow(41, 41);
  dc->SetSelectionAnchor(0);
  dc->SelectFromAnchor(3, false);  // 41..44
  // Other code deletes two of them through the data set.
  for (const char* id : {"42", "44"}) {
    ASSERT_TRUE(q->Locate("Id", Variant(StrToInt(id)), TLocateOptions()));
    q->Delete();
  }
  EXPECT_EQ(selectedIds(), "41,43");
  EXPECT_EQ(dc->GetSelectedCount(), 2);
}

TEST_F(GridModeTest, OutsideGridModeTheBookmarkQuestionsAreRefused) {
  dc->DataModeController()->SetGridMode(false);
  try {
    dc->GetSelectedBookmark(0);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "DataController not in GridMode");
  }
  EXPECT_THROW(dc->GetSelectionAnchorBookmark(), Exception);
}

TEST_F(GridModeTest, IncrementalSearchWalksTheDataSet) {
  TcxDataControllerSearch* search = dc->Search();
  showWindow(41, 45);
  // A new search from the current record; the record far outside the window is found.
  EXPECT_TRUE(search->Locate(1, "N9999"));
  EXPECT_EQ(current(), 9999);
  EXPECT_EQ(dc->FocusedId(), "9999");
  // The next match after it; the previous one is the first found again.
  EXPECT_TRUE(search->LocateNext(true));
  EXPECT_EQ(current(), 99990);
  EXPECT_TRUE(search->LocateNext(false));
  EXPECT_EQ(current(), 9999);
  // A find-next stops at the end without wrapping.
  EXPECT_TRUE(search->Locate(1, "fim"));
  EXPECT_EQ(current(), kGridModeRecords);
  EXPECT_FALSE(search->LocateNext(true));
  EXPECT_EQ(current(), kGridModeRecords) << "nothing found: the data set stays";
  // A new search wraps round once to the records before the current one.
  showWindow(41, 45);
  EXPECT_TRUE(search->Locate(1, "N12"));
  EXPECT_EQ(current(), 120) << "the first match after the current record";
  showWindow(200, 205);
  EXPECT_TRUE(search->Locate(1, "N12"));
  EXPECT_EQ(current(), 1200);
  // A text nothing starts with leaves the data set where it was.
  showWindow(41, 45);
  EXPECT_FALSE(search->Locate(1, "Z"));
  EXPECT_EQ(current(), 45);
  EXPECT_EQ(dc->RowId(0), "41");
  // Near the end, a text only earlier records begin with is found from the top.
  showWindow(99987, 99995);
  EXPECT_TRUE(search->Locate(1, "N5"));
  EXPECT_EQ(current(), 5) << "wrapped round to the first match from the top";
  EXPECT_EQ(dc->FocusedId(), "5");
  EXPECT_TRUE(search->LocateNext(true));
  EXPECT_EQ(current(), 50) << "the next match after the one found";
  // The way round reaches the record just before the one it started from.
  showWindow(99987, 99995);
  EXPECT_TRUE(search->Locate(1, "N99994"));
  EXPECT_EQ(current(), 99994);
  EXPECT_EQ(dc->FocusedId(), "99994");
}

// Filters set up by the application: the value written into the data set's expression is
// another than the condition's, or the data set is filtered by hand before each change.
class TRedirectedFilter : public TObject {
  RTL_DECLARE_CLASS(TRedirectedFilter, TObject)
public:
  TRedirectedFilter() = default;
  void FormatValue(TcxDBDataFilterCriteria*, TcxFilterCriteriaItem*, const Variant&, std::string& AText) {
    AText = "'N7'";
  }
  void BeforeChange(TcxDBDataFilterCriteria*, TDataSet* ADataSet, const std::string&) {
    ADataSet->SetFilter("Id <= 3");
    ADataSet->SetFiltered(true);
  }
};
RTL_IMPLEMENT_CLASS(TRedirectedFilter)

TEST_F(GridModeTest, TheWindowIsFilteredByTheDataSetAloneNeverByTheController) {
  TcxDBDataFilterCriteria* filter = dc->DBFilter();
  filter->AddItem(nullptr, dc->GetItem(1), foEqual, Variant(std::string("N5")), "N5");
  filter->SetActive(true);
  EXPECT_FALSE(filter->IsFiltering()) << "a window is not the controller's to filter";
  EXPECT_FALSE(q->Filtered());
  EXPECT_EQ(window(), "1,2,3,4,5,6,7,8,9,10");

  // Pushed into the data set, the expression filters: its one record shows, although the
  // condition itself would keep none of the window's records.
  TRedirectedFilter redirect;
  filter->SetOnFormatFilterTextValue(
      TcxDBDataFilterFormatFilterTextValueEvent(&redirect, &TRedirectedFilter::FormatValue));
  filter->SetAutoDataSetFilter(true);
  EXPECT_FALSE(filter->IsFiltering());
  EXPECT_TRUE(q->Filtered());
  EXPECT_EQ(q->Filter(), "(Nome = 'N7')");
  EXPECT_EQ(window(), "7");
  EXPECT_EQ(dc->FocusedId(), "7");

  // The application's own filtering of the data set.
  filter->SetAutoDataSetFilter(false);
  filter->SetOnBeforeChange(TcxDBDataFilterBeforeChangeEvent(&redirect, &TRedirectedFilter::BeforeChange));
  filter->SetActive(false);
  filter->SetActive(true);
  EXPECT_EQ(q->Filter(), "Id <= 3");
  EXPECT_EQ(window(), "1,2,3");
}
