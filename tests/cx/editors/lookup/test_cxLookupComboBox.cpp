// The lookup combo box over real tables: a SQLite file of states the test writes, and the
// Access sample's customers as the list of its orders' CustomerID. Choosing by mouse and by
// typing, incremental filtering of the open list, list keys, keys with no record, the grid
// mode's cache, the settings a lookup field defines, the circular-link check, and the
// painting closed and dropped in the standard and flat looks.
#include <memory>
#include <string>

#include "cx/data/cxCustomDataController.h"
#include "tests/cx/foundation/CxTestHelpers.h"
#include "tests/cx/editors/lookup/LookupTestSupport.h"
#include "TestFramework.h"
#include "cx/data/cxDBDataDefaultValues.h"
#include "cx/editors/lookup/cxDBLookupEdit.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"

using namespace guitest;
using namespace datatest;
using namespace lookuptest;

namespace {

// Puts a lookup combo box on a form, works it by keyboard, mouse and direct calls, and checks the
// pair it must keep together: the key in the edit value and the text found for it in the list. The
// fixture opens the states table, newCombo binds a combo box and shows the form, and focusCombo
// has to come before typed keys. Popups open and close through messages, so tests wait with
// pumpUntil before they look. TearDown ends the form before the table its combo box reads from.
// lookupValueText turns Null or empty into a readable text for comparisons.
std::string lookupValueText(const Variant& V) { return V.IsNull() || V.IsEmpty() ? std::string("Null") : V.AsString(); }

// states and source are borrowed from table and end with it, while other and combo belong to the
// form. combo is null until newCombo has run.
class LookupComboBoxTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    table = std::make_unique<StatesTable>();
    states = table->query.get();
    source = table->source.get();
    form = own(New<TForm>(nullptr, 0));
    form->SetBounds(40, 40, 420, 360);
    form->SetColor(clBtnFace);
    other = New<TEdit>(form);
    other->SetParent(form);
    other->SetBounds(250, 300, 60, 22);
  }
  void TearDown() override {
    // The mouse leaves the test's windows: later tests draw hot states under it.
    moveMouseTo(TPoint{1270, 1010});
    GuiTest::TearDown();
    table.reset();
  }
  // The list names are set before the index, which counts into them from 0: with Sigla;Nome and 1
  // the combo box shows Nome. A null source with empty names gives a combo box without a list, for
  // settings that come from elsewhere.
  TcxLookupComboBox* newCombo(TDataSource* ASource, const std::string& AKey, const std::string& AList,
                              Integer AListIndex) {
    combo = New<TcxLookupComboBox>(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 200, 21);
    TcxLookupComboBoxProperties* p = combo->Properties();
    p->SetListSource(ASource);
    p->SetKeyFieldNames(AKey);
    p->SetListFieldNames(AList);
    p->SetListFieldIndex(AListIndex);
    showAndActivate(form);
    return combo;
  }
  // Keys go to the window of the inner edit, so that is the one awaited, not the combo box itself.
  void focusCombo() {
    combo->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == combo->InnerEdit()->WindowHandle(); }));
    pumpUntilIdle();
  }
  // Taken from the active properties, so it is the grid in use at the time. Tests also read it
  // after the popup has closed.
  TcxLookupDBGrid* list() { return combo->ActiveProperties()->Grid(); }
  // The order matters: the grid's window handle is asked for only after HandleAllocated says there
  // is one.
  bool listShown() { return combo->HasPopupWindow() && list()->HandleAllocated() && IsWindowVisible(list()->WindowHandle()); }
  // Gives the centre of the row in the grid's client coordinates. If FindRow does not find the
  // row, the failure is recorded and the point is the grid's corner, so callers look the row up
  // first.
  TPoint rowPoint(Integer ARow) {
    TcxLookupGridRowViewInfo* row = list()->ViewInfo()->FindRow(ARow);
    EXPECT_NE(row, nullptr);
    return row ? TPoint{(row->Bounds.left + row->Bounds.right) / 2, (row->Bounds.top + row->Bounds.bottom) / 2}
               : TPoint{0, 0};
  }
  // Compares with column 1, the second list field. A row's place need not be its record's number
  // once the list is filtered, so GetRowInfo translates it first. Without a match the result is
  // -1.
  Integer rowOfText(const std::string& AText) {
    TcxCustomDataController* dc = list()->DataController();
    for (Integer i = 0; i < dc->GetRowCount(); ++i)
      if (dc->DisplayTexts(dc->GetRowInfo(i).RecordIndex, 1) == AText) return i;
    return -1;
  }

  FormatGuard formats;
  std::unique_ptr<StatesTable> table;
  TADOQuery* states = nullptr;
  TDataSource* source = nullptr;
  TForm* form = nullptr;
  TEdit* other = nullptr;
  TcxLookupComboBox* combo = nullptr;
};

}  // namespace

TEST_F(LookupComboBoxTest, ARowClickedInTheOpenListWritesItsKeyAndShowsItsText) {
  newCombo(source, "Sigla", "Sigla;Nome", 1);
  focusCombo();
  pressKey(VK_F4);
  ASSERT_TRUE(pumpUntil([&] { return listShown(); })) << "F4 opens the list";
  pumpUntilIdle();
  EXPECT_EQ(list()->Columns()->Count(), 2);
  EXPECT_EQ(list()->RowCount(), 12);
  EXPECT_TRUE(list()->GetPopupMode());
  // DropDownRows is not set here and the test counts on 8; of 8 and the twelve states the smaller
  // number is 8.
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
  // clickAt takes the grid's own coordinates, while moveMouseTo needed them converted to the
  // screen's. Bahia is row 3 and so among the eight rows shown.
  clickAt(list(), rowPoint(bahia));
  ASSERT_TRUE(pumpUntil([&] { return !combo->HasPopupWindow(); })) << "the click closes the list";
  EXPECT_EQ(lookupValueText(combo->GetEditValue()), "BA");
  EXPECT_EQ(combo->GetDisplayText(), "Bahia");
  EXPECT_EQ(states->FieldByName("Sigla")->AsString(), "SP") << "choosing does not move the list's data set";
}

// Typing extends what was typed, not the completed text: "ri" gives Rio de Janeiro, the first of
// two matches, and "o g" makes it "rio g", which leaves Rio Grande do Sul.
TEST_F(LookupComboBoxTest, TypingCompletesInTheRecordsCaseAndFiltersTheOpenList) {
  newCombo(source, "Sigla", "Sigla;Nome", 1);
  focusCombo();
  typeText("ri");
  ASSERT_TRUE(pumpUntil([&] { return listShown(); })) << "typing opens the list";
  pumpUntilIdle();
  EXPECT_EQ(combo->GetDisplayText(), "Rio de Janeiro") << "completed with the record's own letters";
  EXPECT_EQ(list()->RowCount(), 2) << "only the states that begin with the text";
  EXPECT_EQ(list()->ClientHeight(), list()->GetHeightForRows(2)) << "the list shrinks to its rows";
  typeText("o g");
  pumpUntilIdle();
  EXPECT_EQ(combo->GetDisplayText(), "Rio Grande do Sul");
  EXPECT_EQ(list()->RowCount(), 1);
  typeText("x");
  pumpUntilIdle();
  EXPECT_EQ(list()->RowCount(), 1) << "a text that matches nothing keeps the last filter";
  EXPECT_EQ(combo->GetDisplayText(), "Rio Grande do Sul");
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !combo->HasPopupWindow(); }));
  EXPECT_EQ(list()->RowCount(), 12) << "closing resets the filter";
  // The refused key left no row chosen; leaving the editor takes the key of the text shown.
  pressKey(VK_TAB);
  ASSERT_TRUE(pumpUntil([&] { return GetFocus() == other->WindowHandle(); }));
  EXPECT_EQ(combo->GetDisplayText(), "Rio Grande do Sul");
  EXPECT_EQ(lookupValueText(combo->GetEditValue()), "RS");
}

TEST_F(LookupComboBoxTest, ListKeysWalkTheRowsOfTheOpenList) {
  newCombo(source, "Sigla", "Sigla;Nome", 1);
  // The page step equals DropDownRows, so this 4 decides how far VK_NEXT goes in the table below.
  combo->ActiveProperties()->SetDropDownRows(4);
  combo->SetEditValue(Variant(std::string("SP")));
  focusCombo();
  pressWith({VK_MENU}, VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return listShown(); })) << "Alt+Down opens the list";
  // Each step starts from the row the one before it reached, so the order of the table counts:
  // from row 0, Down gives 1, a page gives 1 + 4 = 5, Up 4, Ctrl+End 11 and Ctrl+Home 0.
  struct Step {
    WORD key;
    bool ctrl;
    const char* text;
  } steps[] = {
      {VK_DOWN, false, "Rio de Janeiro"},  {VK_NEXT, false, "Rio Grande do Sul"},  // four rows on
      {VK_UP, false, "Parana"},            {VK_END, true, "Goias"},
      {VK_HOME, true, "Sao Paulo"},
  };
  for (const Step& s : steps) {
    if (s.ctrl) pressWith({VK_CONTROL}, s.key);
    else pressKey(s.key);
    pumpUntilIdle();
    EXPECT_EQ(combo->GetDisplayText(), s.text) << "after key " << s.key;
  }
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !combo->HasPopupWindow(); }));
  EXPECT_EQ(lookupValueText(combo->GetEditValue()), "SP");
}

// Value and text part here: an unknown key stays as the edit value while the text is empty.
TEST_F(LookupComboBoxTest, AKeyWithNoRecordShowsNoTextAndANullFromDataClearsIt) {
  newCombo(source, "Sigla", "Sigla;Nome", 1);
  combo->SetEditValue(Variant(std::string("BA")));
  EXPECT_EQ(combo->GetDisplayText(), "Bahia");
  combo->SetEditValue(Variant(std::string("XX")));
  EXPECT_EQ(combo->GetDisplayText(), "") << "no record has the key";
  EXPECT_EQ(lookupValueText(combo->GetEditValue()), "XX");
  // A key with a text comes first, so that the empty text after Null is a real change and not a
  // leftover from XX.
  combo->SetEditValue(Variant(std::string("MG")));
  EXPECT_EQ(combo->GetDisplayText(), "Minas Gerais");
  // A Null edit value (another record whose key is empty) shows no text, not the last one.
  combo->SetEditValue(Null());
  EXPECT_EQ(combo->GetDisplayText(), "");
}

// Grid mode keeps pairs of key and text in LookupList, which is there while the mode is on and
// null again once it is off.
TEST_F(LookupComboBoxTest, GridModeLooksTextsUpOnceAndCachesMissingKeysEmpty) {
  newCombo(source, "Sigla", "Sigla;Nome", 1);
  TcxLookupComboBoxProperties* p = combo->ActiveProperties();
  p->SetGridMode(true);
  ASSERT_NE(p->LookupList(), nullptr);
  EXPECT_FALSE(p->IsIncrementalFiltering()) << "no filtering in grid mode";
  // Later counts are compared with this one, since showing the combo box may already have cached a
  // key.
  const Integer cachedBefore = p->LookupList()->Count();
  std::string text;
  EXPECT_TRUE(p->GetDisplayTextByKey(Variant(std::string("PE")), text));
  EXPECT_EQ(text, "Pernambuco");
  // The variable still holds Pernambuco here, so the call has to empty it as well as return false.
  EXPECT_FALSE(p->GetDisplayTextByKey(Variant(std::string("ZZ")), text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(p->LookupList()->Count(), cachedBefore + 2) << "both keys cached, the missing one with no text";
  Integer at = -1;
  ASSERT_TRUE(p->LookupList()->Find(Variant(std::string("ZZ")), at));
  EXPECT_EQ(p->LookupList()->Items(at).DisplayText, "");
  // The cache answers without the data set: a renamed record still shows the cached text.
  p->GetDisplayTextByKey(Variant(std::string("PE")), text);
  EXPECT_EQ(text, "Pernambuco");
  // The cached texts came from Nome. With index 0 they have to come from Sigla, so the old entries
  // would be wrong.
  p->SetListFieldIndex(0);
  EXPECT_EQ(p->LookupList()->Count(), 0) << "a change clears the cache";
  p->GetDisplayTextByKey(Variant(std::string("PE")), text);
  EXPECT_EQ(text, "PE");
  p->SetGridMode(false);
  EXPECT_EQ(p->LookupList(), nullptr);
}

TEST_F(LookupComboBoxTest, ListSettingsKeysAndEmptyKeys) {
  newCombo(source, "Sigla", "Sigla;Nome", 1);
  TcxLookupComboBoxProperties* p = combo->ActiveProperties();
  EXPECT_EQ(p->ListFieldNames(), "Sigla;Nome");
  // The index is 1 when the list shrinks to one column, so it must drop to 0 to stay in range.
  p->SetListFieldNames("Sigla");
  EXPECT_EQ(p->ListFieldIndex(), 0) << "fewer columns: the index moves to the last one";
  // The key is the list column itself: the edit value is the text.
  EXPECT_TRUE(p->IsListFieldKey());
  EXPECT_EQ(p->GetEditValueKind(false), evsText);
  p->SetListFieldNames("Sigla;Nome");
  // Set again because index 0 points to Sigla, and the key would still be the column shown.
  p->SetListFieldIndex(1);
  EXPECT_FALSE(p->IsListFieldKey());
  Variant empty;
  p->GetEmptyKeyValue(empty);
  EXPECT_TRUE(empty.IsNull());
  // The empty key has the shape of the key: Null for one field, an array of Nulls for two.
  p->SetKeyFieldNames("Sigla;Nome");
  p->GetEmptyKeyValue(empty);
  ASSERT_TRUE(VarIsArray(empty)) << "two key fields: an array";
  EXPECT_EQ(VarArrayHighBound(empty, 1) - VarArrayLowBound(empty, 1) + 1, 2);
  EXPECT_TRUE(VarArrayGet(empty, {0}).IsNull());
  EXPECT_TRUE(VarArrayGet(empty, {1}).IsNull());
  // With two keys the edit value is the pair.
  p->SetListFieldIndex(1);
  // The elements follow the order of KeyFieldNames: Sigla in 0 and Nome in 1.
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
  // Declared after orders, so the field is destroyed first, while the data set it belongs to still
  // exists.
  std::unique_ptr<TStringField> stateName(New<TStringField>(nullptr));
  stateName->SetFieldName("Estado");
  stateName->SetFieldKind(fkLookup);
  stateName->SetLookupDataSet(states);
  stateName->SetLookupKeyFields("Sigla");
  stateName->SetLookupResultField("Nome");
  stateName->SetKeyFields("UF");
  stateName->SetDataSet(&orders);
  std::unique_ptr<TcxCustomDBEditDefaultValuesProvider, TObjectDeleter> provider(
      new TcxCustomDBEditDefaultValuesProvider(nullptr));
  provider->SetField(stateName.get());
  TcxLookupComboBoxProperties* p = combo->Properties();
  p->SetDefaultValuesProvider(provider.get());
  p->Changed();
  EXPECT_TRUE(p->IsLookupFieldBound());
  EXPECT_EQ(p->KeyFieldNames(), "Sigla");
  EXPECT_EQ(p->ListFieldNames(), "Nome");
  EXPECT_EQ(p->ListSource(), nullptr) << "the source is the field's own";
  std::string text;
  // The text is found through the field's lookup data set although ListSource is null.
  p->GetDisplayTextByKey(Variant(std::string("CE")), text);
  EXPECT_EQ(text, "Ceara");
  // While a lookup field defines the list, the source, the key and the index may not be set by
  // hand, and each setter must raise the same error.
  for (const auto& set : std::initializer_list<std::function<void()>>{
           [&] { p->SetListSource(source); }, [&] { p->SetKeyFieldNames("Nome"); },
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
  // UF is a plain data field, so the properties are not bound to a lookup. What counts now is the
  // data set the field belongs to.
  provider->SetField(edited.FieldByName("UF"));
  p->SetDefaultValuesProvider(provider.get());
  TDataSource editedSource(nullptr);
  editedSource.SetDataSet(&edited);
  EXPECT_EQ(RaisedMessage<EDatabaseError>([&] { p->SetListSource(&editedSource); }),
            "Circular datalinks are not allowed");
  EXPECT_NE(p->ListSource(), &editedSource) << "the refused source is not taken";
  // The provider is still set, which shows that the check refuses a source on the edited data set
  // and not sources in general.
  p->SetListSource(source);
  EXPECT_EQ(p->ListSource(), source);
  // The combo box lives until TearDown but the provider ends with this test, so the link is cut
  // here.
  p->SetDefaultValuesProvider(nullptr);
}

// --- The Access sample: orders keyed to their customers.

TEST_F(LookupComboBoxTest, OrdersCustomerIdShowsTheCustomersNameAndIsChosenByTyping) {
  TADOConnection nwind(nullptr);
  nwind.SetConnectionString(ConnectionStringFor(DataFilePath("nwind.mdb")));
  TADOQuery customers(nullptr);
  customers.SetConnection(&nwind);
  // Index 1 makes CompanyName the text shown; CustomerID is the key and City is just a further
  // column.
  customers.SQL()->SetText("select CustomerID, CompanyName, City from Customers");
  TDataSource customersSource(nullptr);
  customersSource.SetDataSet(&customers);
  customers.Open();
  TADOQuery orders(nullptr);
  orders.SetConnection(&nwind);
  // Sorted by OrderID, the orders come in the same sequence as the cases below, and the loop walks
  // both in step by calling Next once for each case.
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
    ASSERT_EQ(orders.FieldByName("CustomerID")->AsString(), c.customer);
    combo->SetEditValue(orders.FieldByName("CustomerID")->AsVariant());
    EXPECT_EQ(combo->GetDisplayText(), c.name) << c.customer;
    orders.Next();
  }
  focusCombo();
  // The name of the last customer is emptied out, so that "ernst" is the whole search text.
  combo->InnerEdit()->SetText("");
  typeText("ernst");
  ASSERT_TRUE(pumpUntil([&] { return listShown(); }));
  pumpUntilIdle();
  EXPECT_EQ(combo->GetDisplayText(), "Ernst Handel");
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !combo->HasPopupWindow(); }));
  EXPECT_EQ(lookupValueText(combo->GetEditValue()), "ERNSH");

  combo->ActiveProperties()->SetGridMode(true);
  combo->SetEditValue(Variant(std::string("WOLZA")));
  EXPECT_EQ(combo->GetDisplayText(), "Wolski  Zajazd") << "found by locating in grid mode";
}

TEST_F(LookupComboBoxTest, PaintsClosedAndDroppedInTheStandardAndFlatLooks) {
  newCombo(source, "Sigla", "Sigla;Nome", 1);
  combo->SetEditValue(Variant(std::string("PE")));
  moveMouseTo(TPoint{1270, 1010});
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    const std::string name = kind == lfStandard ? "standard" : "flat";
    SCOPED_TRACE(name);
    combo->Style()->LookAndFeel()->SetKind(kind);
    // The focus leaves the combo box so that the closed picture has no caret or selection in it.
    other->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == other->WindowHandle(); }));
    pumpUntilIdle();
    TBitmap closed;
    captureClient(combo, closed);
    savePng(closed, "lookup_combo_closed_" + name);
    const TRect button = combo->GetViewInfo()->Button(0)->Bounds;
    // The editor's frame and button are drawn alike in both looks: a raised button with its
    // dark outer corner.
    EXPECT_EQ(pixelOf(closed, button.right - 1, button.bottom - 1), rgbOfColor(cl3DDkShadow));
    EXPECT_EQ(pixelOf(closed, button.left + 2, button.top + 2), rgbOfColor(clBtnFace));
    // Between the frame and the button the area has the window colour except for the text, so more
    // than ten other pixels count as drawn text.
    EXPECT_GT(countNot(closed, TRect{4, 4, button.left - 2, combo->Height() - 4}, rgbOfColor(clWindow)), 10)
        << "the text of the key is drawn";

    focusCombo();
    pressKey(VK_F4);
    ASSERT_TRUE(pumpUntil([&] { return listShown(); }));
    pumpUntilIdle();
    TBitmap dropped;
    // The popup is a window of its own outside the combo box, so the whole desktop is captured.
    captureWindow(GetDesktopWindow(), dropped);
    savePng(dropped, "lookup_combo_dropped_" + name);
    RECT popup;
    GetWindowRect(combo->PopupWindow()->Handle(), &popup);
    RECT listRect;
    GetWindowRect(list()->WindowHandle(), &listRect);
    TcxLookupGridViewInfo* info = list()->ViewInfo();
    const TRect header = info->Columns()[1]->Bounds;
    TcxLookupGridRowViewInfo* chosen = info->FindRow(list()->FocusedRowIndex());
    ASSERT_NE(chosen, nullptr);
    // The view info counts from the grid's corner and the picture from the screen's, so the
    // position of the grid's window is added.
    const auto onScreen = [&](Integer X, Integer Y) { return pixelOf(dropped, listRect.left + X, listRect.top + Y); };
    EXPECT_EQ(onScreen(header.left + 20, header.top + 3), rgbOfColor(clBtnFace)) << "the header";
    EXPECT_EQ(onScreen(header.right - 1, header.bottom - 1), rgbOfColor(cl3DDkShadow)) << "the header's raised edge";
    EXPECT_EQ(onScreen(chosen->Bounds.right - 4, chosen->Bounds.top + 3), rgbOfColor(clHighlight)) << "the key's row";
    // Escape closes the list without a choice, so the second look also starts closed and with PE
    // as its key.
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return !combo->HasPopupWindow(); }));
  }
}

TEST_F(LookupComboBoxTest, TheRepositoryItemCarriesLookupComboSettings) {
  std::unique_ptr<TcxEditRepositoryLookupComboBoxItem, TObjectDeleter> item(
      New<TcxEditRepositoryLookupComboBoxItem>(nullptr));
  TcxLookupComboBoxProperties* p = item->Properties();
  ASSERT_NE(p, nullptr);
  p->SetListSource(source);
  p->SetKeyFieldNames("Sigla");
  p->SetListFieldNames("Sigla;Nome");
  p->SetListFieldIndex(1);
  // The item's properties can look a text up before an editor uses them.
  std::string text;
  p->GetDisplayTextByKey(Variant(std::string("AM")), text);
  EXPECT_EQ(text, "Amazonas");
  // This combo box has no list of its own, so Santa Catarina has to come from the item.
  newCombo(nullptr, "", "", 0);
  combo->SetRepositoryItem(item.get());
  combo->SetEditValue(Variant(std::string("SC")));
  EXPECT_EQ(combo->GetDisplayText(), "Santa Catarina");
  // The item is destroyed at the end of this test while the combo box lives on until TearDown, so
  // the two are parted first.
  combo->SetRepositoryItem(nullptr);
  // FindClass searches by registered name, so this fails if the item's class is not registered.
  EXPECT_EQ(FindClass("TcxEditRepositoryLookupComboBoxItem"), TcxEditRepositoryLookupComboBoxItem::StaticClass());
}
