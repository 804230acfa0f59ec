// Keeping a view's layout and bringing it back: a data-set view over the sample survey table,
// arranged with the real mouse (sorted by a header click, grouped and reordered by dragging
// headers, a column widened by its edge) and filtered, is stored in a stream, an INI file and
// the registry and restored on a fresh view over the same table; a damaged or foreign stored
// layout is refused and leaves the view exactly as it was.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DBGridTestSupport.h"
#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataSummary.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/grid/GridLayoutStore.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/native/SampleData.h"
#include "platform/rtl/Registry.h"

using namespace datatest;
using namespace gridtest;
using namespace guitest;

namespace {

const char* const kRegistryKey = "Software\\GeradorDeEstratos\\Testes\\Layout";

// A form with a grid showing "select * from domicilios" through a data-set view whose items
// are made one per field (so they have no component names: the view is in storage-name mode).
struct ShownGrid {
  TForm* form = nullptr;
  TcxGrid* grid = nullptr;
  TcxGridDBTableView* view = nullptr;
  std::unique_ptr<TADOQuery> query;

  ShownGrid(TADOConnection* AConnection, const std::string& AStorageName, Integer ALeft) {
    form = TForm::CreateNew(nullptr);
    form->SetBounds(ALeft, 20, 1000, 420);
    grid = New<TcxGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 980, 380);
    grid->LookAndFeel()->SetKind(lfStandard);
    grid->LookAndFeel()->SetNativeStyle(false);
    view = New<TcxGridDBTableView>(form);
    view->SetControl(grid);
    auto* level = New<TcxGridLevel>(form);
    level->SetParentComponent(grid);
    level->SetGridView(view);
    auto* source = New<TDataSource>(form);
    query = std::make_unique<TADOQuery>(nullptr);
    query->SetConnection(AConnection);
    source->SetDataSet(query.get());
    view->DataController()->SetDataSource(source);
    query->SQL()->SetText("select * from domicilios");
    query->Open();
    view->DataController()->CreateItemsForAllFields();
    view->SetStorageName(AStorageName);
    view->SetStoredGroups({StoredPropertyGroup::Filter});
    showAndActivate(form);
    relayout();
  }
  ~ShownGrid() {
    form->Free();
    query.reset();
  }
  ShownGrid(const ShownGrid&) = delete;
  ShownGrid& operator=(const ShownGrid&) = delete;

  void relayout() {
    grid->LayoutChanged();
    pumpFor(20);
  }
  TcxGridDBColumn* column(const std::string& AField) {
    for (Integer i = 0; i < view->ItemCount(); ++i) {
      auto* c = static_cast<TcxGridDBColumn*>(view->Items(i));
      if (c->DataBinding()->FieldName() == AField) return c;
    }
    return nullptr;
  }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridColumnContainerViewInfo* header() {
    return static_cast<TcxGridColumnContainerViewInfo*>(viewInfo()->HeaderViewInfo());
  }
  TRect headerBounds(TcxGridColumn* AColumn) {
    for (Integer i = 0; i < header()->GetItemCount(); ++i)
      if (header()->GetItem(i)->Column() == AColumn) return header()->GetItem(i)->Bounds;
    ADD_FAILURE() << "no header cell for " << AColumn->Caption();
    return TRect{0, 0, 0, 0};
  }
  // The layout as the user sees it and as the data controller keeps it: every item (by field)
  // with its position, visibility, width, sorting and grouping, then the filter and the rows.
  std::string layout() {
    std::string s;
    for (Integer i = 0; i < view->ItemCount(); ++i) {
      auto* c = static_cast<TcxGridDBColumn*>(view->Items(i));
      s += c->DataBinding()->FieldName() + ":" + std::to_string(c->Index()) + (c->Visible() ? "" : " hidden") +
           " w" + std::to_string(c->Width()) + " sort" + std::to_string(static_cast<int>(c->SortOrder())) + "/" +
           std::to_string(c->SortIndex()) + " group" + std::to_string(c->GroupIndex()) + "\n";
    }
    TcxDataFilterCriteria* filter = view->DataController()->Filter();
    s += "filter " + std::string(filter->Active() ? "on " : "off ") + filter->GetFilterText() + "\n";
    s += "rows " + std::to_string(view->DataController()->GetRowCount()) + "\n";
    return s;
  }
  // What the header shows, left to right, and the first rows' texts.
  std::string shown() {
    std::string s;
    for (Integer i = 0; i < header()->GetItemCount(); ++i) s += header()->GetItem(i)->Column()->Caption() + "|";
    TcxCustomGridTableViewData* data = view->ViewData();
    for (Integer r = 0; r < std::min<Integer>(6, data->RecordCount()); ++r) {
      TcxCustomGridRecord* record = data->Records(r);
      s += "\n" + record->GetDisplayText(0);
      for (Integer i = 1; i < view->ItemCount(); ++i) s += "," + record->GetDisplayText(i);
    }
    return s;
  }
};

class GridLayoutStoreTest : public DBGridFileTest {
protected:
  void SetUp() override {
    DBGridFileTest::SetUp();
    makeFile("amostra.db",
             [](const std::string& APath) { native::sample::writeSurveyDatabase(UnixPath(APath), 200); });
    con = std::make_unique<TADOConnection>(nullptr);
    con->SetConnectionString(ConnectionStringFor(path));
  }
  void TearDown() override {
    TRegistry registry;
    registry.DeleteKey(kRegistryKey);
    DBGridFileTest::TearDown();
  }

  // Arranges the grid the way a user does: a click on the regiao header sorts by it, the zona
  // header dragged into the group-by box groups by it, the renda header dragged onto the
  // first one moves it to the front, and the right edge of the estado header dragged 40
  // pixels widens it. Then area is hidden and the rows are filtered to one region.
  void arrangeByHand(ShownGrid& g) {
    TcxGridDBColumn* regiao = g.column("regiao");
    TcxGridDBColumn* zona = g.column("zona");
    TcxGridDBColumn* renda = g.column("renda");
    TcxGridDBColumn* estado = g.column("estado");
    ASSERT_TRUE(regiao && zona && renda && estado);
    const Integer y = (g.header()->Bounds.top + g.header()->Bounds.bottom) / 2;

    TRect r = g.headerBounds(regiao);
    clickAt(g.view->Site(), TPoint{(r.left + r.right) / 2, y});
    ASSERT_TRUE(pumpUntil([&] { return regiao->SortOrder() == soAscending; })) << "a header click sorts";
    g.relayout();

    waitPastDoubleClickTime();
    r = g.headerBounds(zona);
    TRect box = g.viewInfo()->GroupByBoxViewInfo()->Bounds;
    pressAndDrag(g.view->Site(), TPoint{(r.left + r.right) / 2, y}, TPoint{box.left + 40, (box.top + box.bottom) / 2});
    releaseMouse();
    ASSERT_TRUE(pumpUntil([&] { return zona->GroupIndex() == 0; })) << "the header dropped in the box groups";
    g.relayout();

    waitPastDoubleClickTime();
    const Integer y2 = (g.header()->Bounds.top + g.header()->Bounds.bottom) / 2;
    r = g.headerBounds(renda);
    TRect first = g.header()->GetItem(0)->Bounds;
    pressAndDrag(g.view->Site(), TPoint{(r.left + r.right) / 2, y2}, TPoint{first.left + 3, y2});
    releaseMouse();
    ASSERT_TRUE(pumpUntil([&] { return g.header()->GetItem(0)->Column() == renda; })) << "renda moves to the front";
    g.relayout();

    waitPastDoubleClickTime();
    r = g.headerBounds(estado);
    const Integer width = estado->Width();
    pressAndDrag(g.view->Site(), TPoint{r.right - 1, y2}, TPoint{r.right + 39, y2});
    releaseMouse();
    ASSERT_TRUE(pumpUntil([&] { return estado->Width() == width + 40; })) << "the edge widens the column";

    g.column("area")->SetVisible(false);
    g.column("regiao")->DataBinding()->AddToFilter(nullptr, foEqual, Variant(std::string("Sul")));
    g.view->DataController()->Filter()->SetActive(true);
    g.relayout();
  }
};

struct StoreKind {
  const char* Name;
  std::function<void(TObject*, const std::string&)> Save;
  std::function<void(TObject*, const std::string&)> Restore;
};

TEST_F(GridLayoutStoreTest, AViewsLayoutAndFilterComeBackOnAFreshView) {
  ShownGrid arranged(con.get(), "Domicilios", 10);
  const std::string untouched = arranged.layout();
  arrangeByHand(arranged);
  if (HasFatalFailure()) return;
  const std::string layout = arranged.layout();
  const std::string shown = arranged.shown();
  ASSERT_NE(layout, untouched);
  EXPECT_NE(layout.find("filter on"), std::string::npos) << layout;

  std::string streamed;
  const StoreKind kinds[] = {
      {"stream",
       [&](TObject* o, const std::string&) {
         TStringStream s;
         GridLayoutStore::SaveToStream(o, &s);
         streamed = s.DataString();
       },
       [&](TObject* o, const std::string&) {
         TStringStream s(streamed);
         GridLayoutStore::RestoreFromStream(o, &s);
       }},
      {"INI file", [](TObject* o, const std::string& f) { GridLayoutStore::SaveToIniFile(o, f); },
       [](TObject* o, const std::string& f) { GridLayoutStore::RestoreFromIniFile(o, f); }},
      {"registry", [](TObject* o, const std::string&) { GridLayoutStore::SaveToRegistry(o, kRegistryKey, "Grade"); },
       [](TObject* o, const std::string&) { GridLayoutStore::RestoreFromRegistry(o, kRegistryKey, "Grade"); }},
  };
  const std::string file = dir + "\\layout.ini";
  for (const StoreKind& kind : kinds) {
    kind.Save(arranged.view, file);
    ShownGrid fresh(con.get(), "Domicilios", 260);
    EXPECT_EQ(fresh.layout(), untouched) << kind.Name;
    kind.Restore(fresh.view, file);
    fresh.relayout();
    EXPECT_EQ(fresh.layout(), layout) << kind.Name;
    EXPECT_EQ(fresh.shown(), shown) << kind.Name;
    if (std::string(kind.Name) == "stream") {
      fresh.grid->Update();
      TBitmap picture;
      captureClient(fresh.grid, picture);
      savePng(picture, "layout_restored");
    }
  }
}

struct BadLayoutCase {
  const char* What;
  std::function<void(std::string&)> Spoil;
  const char* Error;
};

void replaceFirst(std::string& AText, const std::string& AFrom, const std::string& ATo) {
  size_t at = AText.find(AFrom);
  ASSERT_NE(at, std::string::npos) << AFrom;
  AText.replace(at, AFrom.size(), ATo);
}

// Each spoiled form of a good layout is refused; the view keeps its layout, filter, rows and
// items, even where the refusal comes part way through applying it.
TEST_F(GridLayoutStoreTest, ADamagedOrForeignLayoutIsRefusedAndTheViewStaysAsItWas) {
  ShownGrid arranged(con.get(), "Domicilios", 10);
  arrangeByHand(arranged);
  if (HasFatalFailure()) return;
  TStringStream saved;
  GridLayoutStore::SaveToStream(arranged.view, &saved);
  const std::string good = saved.DataString();
  ASSERT_NE(good.find("FilterActive=B:True"), std::string::npos) << good;

  ShownGrid target(con.get(), "Domicilios", 260);
  // A layout of its own, set in code: another width, order, sorting and filter.
  target.column("moradores")->SetWidth(150);
  target.view->ChangeItemIndex(target.column("internet"), 0);
  target.column("renda")->SetSortOrder(soDescending);
  target.column("zona")->DataBinding()->AddToFilter(nullptr, foEqual, Variant(std::string("Rural")));
  target.view->DataController()->Filter()->SetActive(true);
  target.relayout();
  const std::string before = target.layout();
  const std::string shownBefore = target.shown();
  const Integer items = target.view->ItemCount();

  const BadLayoutCase cases[] = {
      {"not a layout", [](std::string& s) { s = "[Domicilios]\r\nlargura=10\r\n"; }, "ELayoutStoreError"},
      {"empty", [](std::string& s) { s.clear(); }, "ELayoutStoreError"},
      {"another class of view", [](std::string& s) { replaceFirst(s, "@Class=TcxGridDBTableView", "@Class=TcxGridTableView"); },
       "ELayoutStoreError"},
      {"a column of another class", [](std::string& s) { replaceFirst(s, "@Class=TcxGridDBColumn", "@Class=TcxGridColumn"); },
       "ELayoutStoreError"},
      {"a value of no kind", [](std::string& s) { replaceFirst(s, "Width=I:", "Width=Q:"); }, "ELayoutStoreError"},
      {"a number that is not one", [](std::string& s) { replaceFirst(s, "Width=I:", "Width=I:x"); }, "ELayoutStoreError"},
      {"a bad hexadecimal text", [](std::string& s) { replaceFirst(s, "Filter=S:Hex:", "Filter=X:4"); },
       "ELayoutStoreError"},
      {"a missing child section", [](std::string& s) { replaceFirst(s, "@Children=10", "@Children=11"); },
       "ELayoutStoreError"},
      // These pass the reader; the view refuses them while the layout is being applied, after
      // the columns already took their stored places.
      {"a filter switch the view cannot read",
       [](std::string& s) { replaceFirst(s, "FilterActive=B:True", "FilterActive=S:talvez"); }, "EPropertyConvertError"},
      {"filter digits that are not digits", [](std::string& s) { replaceFirst(s, "Filter=S:Hex:", "Filter=S:Hex:ZZ"); },
       "EcxHexStringConvertError"},
      {"a new column, then a refusal",
       [](std::string& s) {
         replaceFirst(s, "@Children=10", "@Children=11");
         replaceFirst(s, "FilterActive=B:True", "FilterActive=S:talvez");
         s += "[Domicilios.10]\r\n@Class=TcxGridDBColumn\r\n@Name=S:42\r\n@Children=0\r\nWidth=I:77\r\n"
              "FieldName=S:regiao\r\nIndex=I:0\r\n";
       },
       "EPropertyConvertError"},
  };
  for (const BadLayoutCase& c : cases) {
    std::string text = good;
    c.Spoil(text);
    TStringStream stream(text);
    std::string raised;
    try {
      GridLayoutStore::RestoreFromStream(target.view, &stream);
    } catch (const Exception& e) {
      raised = e.ClassName();
    }
    target.relayout();
    EXPECT_EQ(raised, c.Error) << c.What;
    EXPECT_EQ(target.layout(), before) << c.What;
    EXPECT_EQ(target.shown(), shownBefore) << c.What;
    EXPECT_EQ(target.view->ItemCount(), items) << c.What;
  }

  // A layout stored for another view is not applied to this one.
  target.view->SetStorageName("Pedidos");
  TStringStream again(good);
  EXPECT_THROW(GridLayoutStore::RestoreFromStream(target.view, &again), ELayoutStoreError);
  target.relayout();
  EXPECT_EQ(target.layout(), before);
}

TEST_F(GridLayoutStoreTest, AnIniFileKeepsItsOtherSectionsAndIsWrittenWhole) {
  ShownGrid g(con.get(), "Domicilios", 10);
  g.column("estado")->SetWidth(131);
  const std::string file = dir + "\\config.ini";
  WriteFile(file, "[Janela]\r\nLargura=800\r\n");
  GridLayoutStore::SaveToIniFile(g.view, file);
  {
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Janela", "Largura", ""), "800") << "the other section stays";
    EXPECT_EQ(ini.ReadString("Domicilios", "@Layout", ""), "1");
  }
  // Storing again replaces the layout; no temporary file is left beside the file.
  g.column("estado")->SetWidth(90);
  GridLayoutStore::SaveToIniFile(g.view, file);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((dir + "\\*.tmp").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "left behind: " << found.cFileName;
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  g.column("estado")->SetWidth(200);
  GridLayoutStore::RestoreFromIniFile(g.view, file);
  EXPECT_EQ(g.column("estado")->Width(), 90);

  // A file that cannot be written raises and nothing is made.
  const std::string nowhere = dir + "\\sem-pasta\\config.ini";
  EXPECT_THROW(GridLayoutStore::SaveToIniFile(g.view, nowhere), Exception);
  EXPECT_FALSE(FileExists(nowhere));
  // A file that holds no layout is refused.
  EXPECT_THROW(GridLayoutStore::RestoreFromIniFile(g.view, dir + "\\amostra.db"), ELayoutStoreError);
  EXPECT_EQ(g.column("estado")->Width(), 90);
}

// Outside storage-name mode the items of a data-set view have no names to be found by: such a
// layout could not come back, so it is not stored at all.
TEST_F(GridLayoutStoreTest, ItemsWithoutNamesAreNotStoredOutsideStorageNameMode) {
  ShownGrid g(con.get(), "", 10);
  g.view->SetName("tvDomicilios");
  const std::string file = dir + "\\layout.ini";
  EXPECT_THROW(GridLayoutStore::SaveToIniFile(g.view, file), ELayoutStoreError);
  EXPECT_FALSE(FileExists(file));
  // Named, they are stored under their names and come back.
  for (Integer i = 0; i < g.view->ItemCount(); ++i) g.view->Items(i)->SetName("col" + std::to_string(i));
  g.column("zona")->SetWidth(66);
  GridLayoutStore::SaveToIniFile(g.view, file);
  g.column("zona")->SetWidth(120);
  GridLayoutStore::RestoreFromIniFile(g.view, file);
  EXPECT_EQ(g.column("zona")->Width(), 66);
}

}  // namespace

namespace {

class TStoredSummaryTableView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TStoredSummaryTableView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
};
RTL_IMPLEMENT_CLASS(TStoredSummaryTableView)

// With the summary group on, the summary items, groups and links are stored children with
// their kind, format and column; a column missing on restoring is made again.
class GridLayoutStoreSummaryTest : public tabletest::TableViewFixture<TStoredSummaryTableView> {
protected:
  void SetUp() override {
    tabletest::TableViewFixture<TStoredSummaryTableView>::SetUp();
    cidade = tabletest::addTextColumn(view, "Cidade", 90);
    nome = tabletest::addTextColumn(view, "Nome", 90);
    valor = tabletest::addTextColumn(view, "Valor", 70);
    view->SetStoredGroups({StoredPropertyGroup::Summary});
  }
  // Every summary object with what it says, in the order the view lists its children.
  std::string summaries() {
    TStringList children;
    view->GetStoredChildren(&children);
    std::string s;
    for (Integer i = 0; i < children.Count(); ++i) {
      TObject* child = children.Objects(i);
      s += children.Strings(i);
      if (auto* item = dynamic_cast<TcxGridTableSummaryItem*>(child))
        s += " " + GetEnumName(TypeInfo<TcxSummaryKind>(), item->Kind()) + " '" + item->Format() + "' " +
             (item->Column() ? item->Column()->Name() : std::string("-"));
      if (auto* link = dynamic_cast<TcxGridTableSummaryGroupItemLink*>(child))
        s += " " + (link->Column() ? link->Column()->Name() : std::string("-"));
      s += "\n";
    }
    return s;
  }
  TcxGridColumn* cidade = nullptr;
  TcxGridColumn* nome = nullptr;
  TcxGridColumn* valor = nullptr;
};

TEST_F(GridLayoutStoreSummaryTest, SummariesAndMissingColumnsComeBack) {
  TcxDataSummary* summary = view->DataController()->Summary();
  auto* footer = static_cast<TcxGridTableSummaryItem*>(summary->FooterSummaryItems()->Add());
  footer->SetKind(skCount);
  footer->SetFormat("0 cidades");
  footer->SetColumn(cidade);
  TcxDataSummaryGroup* group = summary->SummaryGroups()->Add();
  auto* inGroup = static_cast<TcxGridTableSummaryItem*>(group->SummaryItems()->Add());
  inGroup->SetKind(skMax);
  inGroup->SetColumn(valor);
  static_cast<TcxGridTableSummaryGroupItemLink*>(group->Links()->Add())->SetColumn(nome);
  summary->SetOptions({soNullIgnore});
  valor->SetWidth(111);
  const std::string stored = summaries();
  ASSERT_EQ(stored,
            "ViewCidade\nViewNome\nViewValor\nFooterSummaryItem0 skCount '0 cidades' ViewCidade\n"
            "SummaryGroup0\nSummaryGroup0_Item0 skMax '' ViewValor\nSummaryGroup0_Link0 ViewNome\n");
  TStringStream saved;
  GridLayoutStore::SaveToStream(view, &saved);

  summary->FooterSummaryItems()->Clear();
  summary->SummaryGroups()->Clear();
  summary->SetOptions({});
  valor->Free();
  ASSERT_EQ(view->ItemCount(), 2);

  TStringStream again(saved.DataString());
  GridLayoutStore::RestoreFromStream(view, &again);
  EXPECT_EQ(summaries(), stored);
  EXPECT_TRUE(summary->Options().Contains(soNullIgnore));
  ASSERT_EQ(view->ItemCount(), 3);
  EXPECT_EQ(view->Items(2)->Name(), "ViewValor");
  EXPECT_EQ(static_cast<TcxGridColumn*>(view->Items(2))->Width(), 111);
  // Restoring the same layout again finds every child by its name and makes nothing new.
  TStringStream third(saved.DataString());
  GridLayoutStore::RestoreFromStream(view, &third);
  EXPECT_EQ(summaries(), stored);
}

}  // namespace
