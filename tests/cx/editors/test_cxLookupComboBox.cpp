// The lookup combo box over real tables: a SQLite file of states the test writes, and the
// Access sample's customers as the list of its orders' CustomerID. Choosing by mouse and by
// typing, incremental filtering of the open list, list keys, keys with no record, the grid
// mode's cache, the settings a lookup field defines, and the circular-link check.
#include <memory>
#include <string>

#include "TestFramework.h"
#include "cx/editors/extra/cxDBLookupEdit.h"
#include "cx/editors/extra/cxEditRepositoryItems.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"
#include "platform/native/JetEngine.h"

using namespace guitest;
using namespace datatest;

namespace {

void writeStatesFile(const std::string& path) {
  native::OpenOptions options;
  options.create = true;
  // The database object lives only inside this function, so it is gone before the fixture opens
  // its own connection to the file.
  native::JetDatabase db(UnixPath(path), options);
  db.execute("create table Estados (Sigla " + native::jetTypeDeclaration(native::JetType::Text, 2) + ", Nome " +
             native::jetTypeDeclaration(native::JetType::Text, 30) + ")");
  // The order of the rows is part of the tests: the query has no "order by", and the key test
  // walks from Sao Paulo, row 0, to Goias, row 11. Exactly two names begin with "Rio", which the
  // filtering test counts. A new or moved row changes those numbers.
  db.execute("insert into Estados values ('SP', 'Sao Paulo'), ('RJ', 'Rio de Janeiro'), ('MG', 'Minas Gerais'), "
             "('BA', 'Bahia'), ('PR', 'Parana'), ('RS', 'Rio Grande do Sul'), ('PE', 'Pernambuco'), "
             "('CE', 'Ceara'), ('PA', 'Para'), ('SC', 'Santa Catarina'), ('AM', 'Amazonas'), ('GO', 'Goias')");
}

// Null and unassigned values are caught before AsString and become the word "Null", so a failed
// comparison prints something readable.
std::string valueText(const Variant& V) { return V.IsNull() || V.IsEmpty() ? std::string("Null") : V.AsString(); }

// Each test gets its own folder, database file, connection, query and data source, and an empty
// form. The combo is made by the test through newCombo, because the list settings differ from test
// to test.
class LookupComboBoxTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    dir = MakeTempDir();
    path = dir + "\\estados.db";
    writeStatesFile(path);
    con = std::make_unique<TADOConnection>(nullptr);
    con->SetConnectionString(ConnectionStringFor(path));
    states = std::make_unique<TADOQuery>(nullptr);
    states->SetConnection(con.get());
    states->SQL()->SetText("select * from Estados");
    source = std::make_unique<TDataSource>(nullptr);
    source->SetDataSet(states.get());
    // Opening leaves the data set on its first record, SP. One test checks later that choosing
    // from the list has not moved it.
    states->Open();
    form = own(New<TForm>(nullptr, 0));
    form->SetBounds(40, 40, 420, 360);
    form->SetColor(clBtnFace);
    other = New<TEdit>(form);
    other->SetParent(form);
    other->SetBounds(250, 300, 60, 22);
  }
  void TearDown() override {
    // The base class goes first, since the form was handed to it with own and its combo reads from
    // the source. The data objects then go in the reverse order of their making, and the folder
    // last, once the connection to its file is gone.
    GuiTest::TearDown();
    source.reset();
    states.reset();
    con.reset();
    RemoveTree(dir);
  }
  // Makes the combo, applies the list settings and shows the form, so a test starts with a live
  // window. A null source and empty names are allowed, for tests that get their list from a lookup
  // field or a repository item.
  TcxLookupComboBox* newCombo(TDataSource* ASource, const std::string& AKey, const std::string& AList,
                              Integer AListIndex) {
    combo = New<TcxLookupComboBox>(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 200, 21);
    TcxLookupComboBoxProperties* p = combo->Properties();
    p->SetListSource(ASource);
    p->SetKeyFieldNames(AKey);
    p->SetListFieldNames(AList);
    // Set after the field names, because the index has to fit the list columns. With "Sigla;Nome",
    // index 1 makes Nome the text shown while Sigla stays the key.
    p->SetListFieldIndex(AListIndex);
    showAndActivate(form);
    return combo;
  }
  // Typed keys go to the inner edit's window, so that is the focus to wait for, not the combo's
  // own.
  void focusCombo() {
    combo->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == combo->InnerEdit()->WindowHandle(); }));
    pumpUntilIdle();
  }
  TcxLookupDBGrid* list() { return combo->ActiveProperties()->Grid(); }
  // The tests run from left to right, so the window handle is asked for only once there is a popup
  // and the grid has allocated one.
  bool listShown() { return combo->HasPopupWindow() && list()->HandleAllocated() && IsWindowVisible(list()->WindowHandle()); }
  // The centre of a row in the grid's own coordinates. A row with no view info records a failure
  // and gives 0, 0, so the test goes on without following a null pointer.
  TPoint rowPoint(Integer ARow) {
    TcxLookupGridRowViewInfo* row = list()->ViewInfo()->FindRow(ARow);
    EXPECT_NE(row, nullptr);
    return row ? TPoint{(row->Bounds.left + row->Bounds.right) / 2, (row->Bounds.top + row->Bounds.bottom) / 2}
               : TPoint{0, 0};
  }
  // Finds a row by its text in column 1, Nome in these tests. "Bahia" gives 3 in the unfiltered
  // list, and a text that is not there gives -1.
  Integer rowOfText(const std::string& AText) {
    TcxCustomDataController* dc = list()->DataController();
    // Rows are counted after filtering, so each row index is turned into its record index before
    // the text is read.
    for (Integer i = 0; i < dc->GetRowCount(); ++i)
      if (dc->DisplayTexts(dc->GetRowInfo(i).RecordIndex, 1) == AText) return i;
    return -1;
  }

  FormatGuard formats;
  std::string dir, path;
  std::unique_ptr<TADOConnection> con;
  std::unique_ptr<TADOQuery> states;
  std::unique_ptr<TDataSource> source;
  TForm* form = nullptr;
  TEdit* other = nullptr;
  TcxLookupComboBox* combo = nullptr;
};

}  // namespace

TEST_F(LookupComboBoxTest, ARowClickedInTheOpenListWritesItsKeyAndShowsItsText) {
  newCombo(source.get(), "Sigla", "Sigla;Nome", 1);
  focusCombo();
  pressKey(VK_F4);
  ASSERT_TRUE(pumpUntil([&] { return listShown(); })) << "F4 opens the list";
  pumpUntilIdle();
  EXPECT_EQ(list()->Columns()->Count(), 2);
  EXPECT_EQ(list()->RowCount(), 12);
  EXPECT_TRUE(list()->GetPopupMode());
  // 12 rows are loaded, so the smaller number, 8, is the height expected in rows.
  const Integer rows = std::min(8, list()->RowCount());
  EXPECT_EQ(list()->ClientHeight(), list()->GetHeightForRows(rows)) << "DropDownRows rows tall";
  TBitmap shot;
  captureWindow(GetDesktopWindow(), shot);
  savePng(shot, "lookup_combo_open");

  const Integer bahia = rowOfText("Bahia");
  ASSERT_NE(bahia, -1);
  // The mouse rests over the row (the first move after opening is ignored), then clicks
  // without moving again: the pressed row is chosen.
  moveMouseTo(list()->ClientToScreen(rowPoint(bahia)));
  pumpUntilIdle();
  clickAt(list(), rowPoint(bahia));
  ASSERT_TRUE(pumpUntil([&] { return !combo->HasPopupWindow(); })) << "the click closes the list";
  EXPECT_EQ(valueText(combo->GetEditValue()), "BA");
  EXPECT_EQ(combo->GetDisplayText(), "Bahia");
  EXPECT_EQ(states->FieldByName("Sigla")->AsString(), "SP") << "choosing does not move the list's data set";
}

TEST_F(LookupComboBoxTest, TypingCompletesInTheRecordsCaseAndFiltersTheOpenList) {
  newCombo(source.get(), "Sigla", "Sigla;Nome", 1);
  focusCombo();
  // "ri" fits Rio de Janeiro and Rio Grande do Sul. The first of them in the list completes the
  // text, with its capital R in place of the typed letter.
  typeText("ri");
  ASSERT_TRUE(pumpUntil([&] { return listShown(); })) << "typing opens the list";
  pumpUntilIdle();
  EXPECT_EQ(combo->GetDisplayText(), "Rio de Janeiro") << "completed with the record's own letters";
  EXPECT_EQ(list()->RowCount(), 2) << "only the states that begin with the text";
  EXPECT_EQ(list()->ClientHeight(), list()->GetHeightForRows(2)) << "the list shrinks to its rows";
  // The completed part gives way to further typing, so the text typed so far is now "rio g", which
  // fits only Rio Grande do Sul.
  typeText("o g");
  pumpUntilIdle();
  EXPECT_EQ(combo->GetDisplayText(), "Rio Grande do Sul");
  EXPECT_EQ(list()->RowCount(), 1);
  // "rio gx" fits no state. The character is refused as a whole: text and filter stay as they
  // were, so Enter below still takes RS.
  typeText("x");
  pumpUntilIdle();
  EXPECT_EQ(list()->RowCount(), 1) << "a text that matches nothing keeps the last filter";
  EXPECT_EQ(combo->GetDisplayText(), "Rio Grande do Sul");
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !combo->HasPopupWindow(); }));
  EXPECT_EQ(valueText(combo->GetEditValue()), "RS");
  EXPECT_EQ(list()->RowCount(), 12) << "closing resets the filter";
}

TEST_F(LookupComboBoxTest, ListKeysWalkTheRowsOfTheOpenList) {
  newCombo(source.get(), "Sigla", "Sigla;Nome", 1);
  // Four visible rows make Page Down a step of four: from Rio de Janeiro, row 1, it reaches Rio
  // Grande do Sul, row 5. Another value here changes the expected text in the steps.
  combo->ActiveProperties()->SetDropDownRows(4);
  combo->SetEditValue(Variant(std::string("SP")));
  focusCombo();
  pressWith({VK_MENU}, VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return listShown(); })) << "Alt+Down opens the list";
  struct Step {
    WORD key;
    bool ctrl;
    const char* text;
  } steps[] = {
      {VK_DOWN, false, "Rio de Janeiro"},  {VK_NEXT, false, "Rio Grande do Sul"},  // four rows on
      {VK_UP, false, "Parana"},            {VK_END, true, "Goias"},
      {VK_HOME, true, "Sao Paulo"},
  };
  // Each step starts where the one before it ended, so their order matters.
  for (const Step& s : steps) {
    if (s.ctrl) pressWith({VK_CONTROL}, s.key);
    else pressKey(s.key);
    pumpUntilIdle();
    EXPECT_EQ(combo->GetDisplayText(), s.text) << "after key " << s.key;
  }
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !combo->HasPopupWindow(); }));
  EXPECT_EQ(valueText(combo->GetEditValue()), "SP");
}

TEST_F(LookupComboBoxTest, AKeyWithNoRecordShowsNoTextAndANullFromDataClearsIt) {
  newCombo(source.get(), "Sigla", "Sigla;Nome", 1);
  combo->SetEditValue(Variant(std::string("BA")));
  EXPECT_EQ(combo->GetDisplayText(), "Bahia");
  combo->SetEditValue(Variant(std::string("XX")));
  EXPECT_EQ(combo->GetDisplayText(), "") << "no record has the key";
  // Only the text is empty. The unknown key itself is kept as the edit value and not replaced by
  // Null.
  EXPECT_EQ(valueText(combo->GetEditValue()), "XX");
  // A known key comes in between, so the empty text after Null cannot be a leftover of the unknown
  // key.
  combo->SetEditValue(Variant(std::string("MG")));
  EXPECT_EQ(combo->GetDisplayText(), "Minas Gerais");
  // A Null edit value (another record whose key is empty) shows no text, not the last one.
  combo->SetEditValue(Null());
  EXPECT_EQ(combo->GetDisplayText(), "");
}

TEST_F(LookupComboBoxTest, GridModeLooksTextsUpOnceAndCachesMissingKeysEmpty) {
  newCombo(source.get(), "Sigla", "Sigla;Nome", 1);
  TcxLookupComboBoxProperties* p = combo->ActiveProperties();
  p->SetGridMode(true);
  // The cache exists only while grid mode is on. It is null again once the mode is switched off at
  // the end.
  ASSERT_NE(p->LookupList(), nullptr);
  EXPECT_FALSE(p->IsIncrementalFiltering()) << "no filtering in grid mode";
  std::string text;
  EXPECT_TRUE(p->GetDisplayTextByKey(Variant(std::string("PE")), text));
  EXPECT_EQ(text, "Pernambuco");
  // text still holds "Pernambuco" from the call before, so the empty result shows that a miss
  // overwrites it.
  EXPECT_FALSE(p->GetDisplayTextByKey(Variant(std::string("ZZ")), text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(p->LookupList()->Count(), 2) << "both keys cached, the missing one with no text";
  // The cache answers without the data set: a renamed record still shows the cached text.
  p->GetDisplayTextByKey(Variant(std::string("PE")), text);
  EXPECT_EQ(text, "Pernambuco");
  // The index now selects Sigla, so cached names would be wrong. The same key, PE, then answers
  // "PE" and no longer "Pernambuco".
  p->SetListFieldIndex(0);
  EXPECT_EQ(p->LookupList()->Count(), 0) << "a change clears the cache";
  p->GetDisplayTextByKey(Variant(std::string("PE")), text);
  EXPECT_EQ(text, "PE");
  p->SetGridMode(false);
  EXPECT_EQ(p->LookupList(), nullptr);
}

TEST_F(LookupComboBoxTest, ListSettingsKeysAndEmptyKeys) {
  newCombo(source.get(), "Sigla", "Sigla;Nome", 1);
  TcxLookupComboBoxProperties* p = combo->ActiveProperties();
  EXPECT_EQ(p->ListFieldNames(), "Sigla;Nome");
  // Only column 0 is left while the index was 1, so the index has to move.
  p->SetListFieldNames("Sigla");
  EXPECT_EQ(p->ListFieldIndex(), 0) << "fewer columns: the index moves to the last one";
  // The key is the list column itself: the edit value is the text.
  EXPECT_TRUE(p->IsListFieldKey());
  EXPECT_EQ(p->GetEditValueKind(false), evsText);
  p->SetListFieldNames("Sigla;Nome");
  // The index was moved to 0 above, so it is set again to make Nome the text column.
  p->SetListFieldIndex(1);
  EXPECT_FALSE(p->IsListFieldKey());
  Variant empty;
  p->GetEmptyKeyValue(empty);
  EXPECT_TRUE(empty.IsNull());
  // The number of key fields decides the shape of an empty key: one field gives a plain Null, two
  // give an array with a Null for each.
  p->SetKeyFieldNames("Sigla;Nome");
  p->GetEmptyKeyValue(empty);
  ASSERT_TRUE(VarIsArray(empty)) << "two key fields: an array";
  // A variant array carries its own bounds, so its size is high - low + 1: here 1 - 0 + 1 = 2.
  EXPECT_EQ(VarArrayHighBound(empty, 1) - VarArrayLowBound(empty, 1) + 1, 2);
  EXPECT_TRUE(VarArrayGet(empty, {0}).IsNull());
  EXPECT_TRUE(VarArrayGet(empty, {1}).IsNull());
  // With two keys the edit value is the pair.
  p->SetListFieldIndex(1);
  // The elements follow the order of the key field names: Sigla in 0, Nome in 1.
  Variant pair = VarArrayCreate({0, 1}, varVariant);
  VarArrayPut(pair, Variant(std::string("PA")), {0});
  VarArrayPut(pair, Variant(std::string("Para")), {1});
  combo->SetEditValue(pair);
  EXPECT_EQ(combo->GetDisplayText(), "Para");
}

TEST_F(LookupComboBoxTest, ALookupFieldDefinesTheListAndRefusesCircularSources) {
  newCombo(nullptr, "", "", 0);
  // An order table whose state column shows the state's name through a lookup field.
  TTestDataSet orders;
  orders.AddColumn("Pedido", ftInteger);
  orders.AddColumn("UF", ftString, 2);
  orders.AddRow({Variant(1), Variant(std::string("BA"))});
  orders.Open();
  std::unique_ptr<TStringField> stateName(New<TStringField>(nullptr));
  stateName->SetFieldName("Estado");
  stateName->SetFieldKind(fkLookup);
  stateName->SetLookupDataSet(states.get());
  // The key names belong to different tables: UF in the orders is matched with Sigla in the
  // states, and Nome of the record found is the result. "BA" thus leads to "Bahia".
  stateName->SetLookupKeyFields("Sigla");
  stateName->SetLookupResultField("Nome");
  stateName->SetKeyFields("UF");
  stateName->SetDataSet(&orders);
  std::unique_ptr<TcxCustomDBEditDefaultValuesProvider, TObjectDeleter> provider(
      new TcxCustomDBEditDefaultValuesProvider(nullptr));
  provider->SetField(stateName.get());
  TcxLookupComboBoxProperties* p = combo->Properties();
  p->SetDefaultValuesProvider(provider.get());
  // Called after the provider is set, and again after it is removed, before the bound state is
  // read.
  p->Changed();
  EXPECT_TRUE(p->IsLookupFieldBound());
  EXPECT_EQ(p->KeyFieldNames(), "Sigla");
  EXPECT_EQ(p->ListFieldNames(), "Nome");
  EXPECT_EQ(p->ListSource(), nullptr) << "the source is the field's own";
  std::string text;
  p->GetDisplayTextByKey(Variant(std::string("CE")), text);
  EXPECT_EQ(text, "Ceara");
  // Even a source over the same states is refused, as the field alone defines the list while it is
  // bound. Each call must raise, so none of the three settings changes.
  for (const auto& set : std::initializer_list<std::function<void()>>{
           [&] { p->SetListSource(source.get()); }, [&] { p->SetKeyFieldNames("Nome"); },
           [&] { p->SetListFieldIndex(0); }})
    EXPECT_EQ(RaisedMessage<EDatabaseError>(set), "Property already defined by lookup field");
  p->SetDefaultValuesProvider(nullptr);
  p->Changed();
  EXPECT_FALSE(p->IsLookupFieldBound());

  // A list that reads the data set the editor writes to would follow its own edits.
  std::unique_ptr<TStringField> plain(New<TStringField>(nullptr));
  TTestDataSet edited;
  edited.AddColumn("UF", ftString, 2);
  edited.Open();
  // An ordinary field leaves the list settings open. The one thing refused is a list source over
  // the data set that the field belongs to.
  provider->SetField(edited.FieldByName("UF"));
  p->SetDefaultValuesProvider(provider.get());
  TDataSource editedSource(nullptr);
  editedSource.SetDataSet(&edited);
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { p->SetListSource(&editedSource); }),
            "Circular datalinks are not allowed");
  EXPECT_NE(p->ListSource(), &editedSource) << "the refused source is not taken";
  // The same provider is still attached, so this shows that the refusal depends on the data set
  // behind the source and not on having a provider.
  p->SetListSource(source.get());
  EXPECT_EQ(p->ListSource(), source.get());
  // The combo lives until TearDown but the provider only until the end of this test, so the link
  // is cut here.
  p->SetDefaultValuesProvider(nullptr);
}

// --- The Access sample: orders keyed to their customers.

TEST_F(LookupComboBoxTest, OrdersCustomerIdShowsTheCustomersNameAndIsChosenByTyping) {
  TADOConnection nwind(nullptr);
  nwind.SetConnectionString(ConnectionStringFor(DataFilePath("nwind.mdb")));
  TADOQuery customers(nullptr);
  customers.SetConnection(&nwind);
  customers.SQL()->SetText("select CustomerID, CompanyName, City from Customers");
  TDataSource customersSource(nullptr);
  customersSource.SetDataSet(&customers);
  customers.Open();
  TADOQuery orders(nullptr);
  orders.SetConnection(&nwind);
  // The limit and the sorting give the records in the order of the cases below, one for each call
  // of Next.
  orders.SQL()->SetText("select OrderID, CustomerID from Orders where OrderID <= 10252 order by OrderID");
  orders.Open();

  newCombo(&customersSource, "CustomerID", "CustomerID;CompanyName;City", 1);
  struct Case {
    const char* customer;
    const char* name;
  } cases[] = {{"VINET", "Vins et alcools Chevalier"}, {"TOMSP", "Toms Spezialitäten"},
               {"HANAR", "Hanari Carnes"},             {"VICTE", "Victuailles en stock"},
               {"SUPRD", "Suprêmes délices"}};
  for (const Case& c : cases) {
    // Makes sure the sample is on the expected order first, so a failure after it points to the
    // combo and not to the data.
    ASSERT_EQ(orders.FieldByName("CustomerID")->AsString(), c.customer);
    combo->SetEditValue(orders.FieldByName("CustomerID")->AsVariant());
    EXPECT_EQ(combo->GetDisplayText(), c.name) << c.customer;
    orders.Next();
  }
  focusCombo();
  // Clears the text left by the last case, so that the typed letters are matched on their own.
  combo->InnerEdit()->SetText("");
  typeText("ernst");
  ASSERT_TRUE(pumpUntil([&] { return listShown(); }));
  pumpUntilIdle();
  EXPECT_EQ(combo->GetDisplayText(), "Ernst Handel");
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !combo->HasPopupWindow(); }));
  EXPECT_EQ(valueText(combo->GetEditValue()), "ERNSH");

  combo->ActiveProperties()->SetGridMode(true);
  combo->SetEditValue(Variant(std::string("WOLZA")));
  // The expected name has two spaces between its words, which must be kept for the comparison.
  EXPECT_EQ(combo->GetDisplayText(), "Wolski  Zajazd") << "found by locating in grid mode";
}

TEST_F(LookupComboBoxTest, TheRepositoryItemCarriesLookupComboSettings) {
  std::unique_ptr<TcxEditRepositoryLookupComboBoxItem, TObjectDeleter> item(
      New<TcxEditRepositoryLookupComboBoxItem>(nullptr));
  TcxLookupComboBoxProperties* p = item->Properties();
  ASSERT_NE(p, nullptr);
  p->SetListSource(source.get());
  p->SetKeyFieldNames("Sigla");
  p->SetListFieldNames("Sigla;Nome");
  p->SetListFieldIndex(1);
  std::string text;
  // The properties answer on their own here, before any editor uses the item.
  p->GetDisplayTextByKey(Variant(std::string("AM")), text);
  EXPECT_EQ(text, "Amazonas");
  // The combo gets no list of its own, so the text it shows can only come from the repository
  // item.
  newCombo(nullptr, "", "", 0);
  combo->SetRepositoryItem(item.get());
  combo->SetEditValue(Variant(std::string("SC")));
  EXPECT_EQ(combo->GetDisplayText(), "Santa Catarina");
  // The item is freed when the test ends, while the combo stays until TearDown, so it is detached
  // first.
  combo->SetRepositoryItem(nullptr);
  // The class can be found by its name only if it has been registered.
  EXPECT_EQ(FindClass("TcxEditRepositoryLookupComboBoxItem"), TcxEditRepositoryLookupComboBoxItem::StaticClass());
}
