// The tabular view's layout cache: which item class a view's rows get (with or without the
// details sizes), what invalidating an item forgets, and the invalidation passed down from a
// master row to the cache of its active detail view, which ends even when the detail cache
// passes it back up to the master row.
#include <memory>
#include <string>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/grid/cxGridLevel.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridViewData.h"
#include "platform/gui/GuiTestSupport.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

TcxCustomGridView* gDetailOfRecord1 = nullptr;

// A master row whose record 1 has detail data shown in gDetailOfRecord1.
class TTestMasterRow : public TcxGridMasterDataRow {
  RTL_DECLARE_CLASS(TTestMasterRow, TcxGridMasterDataRow)
public:
  using TcxGridMasterDataRow::TcxGridMasterDataRow;
  TcxCustomGridView* ExistingActiveDetailGridView() override { return Index() == 1 ? gDetailOfRecord1 : nullptr; }
};
RTL_IMPLEMENT_CLASS(TTestMasterRow)

class TTestMasterViewData : public TcxGridViewData {
  RTL_DECLARE_CLASS(TTestMasterViewData, TcxGridViewData)
public:
  using TcxGridViewData::TcxGridViewData;
  TClass GetRecordClass(const TcxRowInfo& ARowInfo) override {
    TClass result = TcxGridViewData::GetRecordClass(ARowInfo);
    return result == TcxGridMasterDataRow::StaticClass() ? TTestMasterRow::StaticClass() : result;
  }
};
RTL_IMPLEMENT_CLASS(TTestMasterViewData)

class TCacheTestView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TCacheTestView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetViewDataClass() override { return TTestMasterViewData::StaticClass(); }
};
RTL_IMPLEMENT_CLASS(TCacheTestView)

// The detail view's cache counts its invalidations and, when told to, passes each back up
// to the master row's item, as a detail that reports a size change to its master does.
class TBouncingCache : public TcxGridTableViewInfoCache {
  RTL_DECLARE_CLASS(TBouncingCache, TcxGridTableViewInfoCache)
public:
  using TcxGridTableViewInfoCache::TcxGridTableViewInfoCache;
  void UnassignValues(bool AMasterUnchanged) override {
    ++Unassigned;
    LastMasterUnchanged = AMasterUnchanged;
    if (Depth > 20) return;  // what the master item's guard must prevent
    ++Depth;
    if (MasterItem) MasterItem->UnassignValues(false);
    TcxGridTableViewInfoCache::UnassignValues(AMasterUnchanged);
    --Depth;
  }
  TcxCustomGridViewInfoCacheItem* MasterItem = nullptr;
  Integer Unassigned = 0;
  Integer Depth = 0;
  bool LastMasterUnchanged = false;
};
RTL_IMPLEMENT_CLASS(TBouncingCache)

class TDetailView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TDetailView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetViewInfoCacheClass() override { return TBouncingCache::StaticClass(); }
  TBouncingCache* Cache() const { return static_cast<TBouncingCache*>(ViewInfoCache()); }
};
RTL_IMPLEMENT_CLASS(TDetailView)

class GridTableViewInfoCacheTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    form = own(TForm::CreateNew(nullptr));
    form->SetBounds(100, 100, 400, 300);
    grid = New<TcxGrid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 300, 200);
    view = New<TCacheTestView>(form);
    view->SetControl(grid);
    level = New<TcxGridLevel>(form);
    level->SetParentComponent(grid);
    level->SetGridView(view);
    addTextColumn(view, "Nome", 100);
    TcxCustomDataController* dc = view->DataController();
    dc->SetRecordCount(3);
    for (Integer r = 0; r < 3; ++r) dc->SetValue(r, 0, std::string("nome") + std::to_string(r));
    detail = New<TDetailView>(form);
    gDetailOfRecord1 = detail;
    form->Show();
    relayout();
  }
  void TearDown() override {
    gDetailOfRecord1 = nullptr;
    GuiTest::TearDown();
  }
  void relayout() {
    grid->LayoutChanged();
    pumpFor(20);
  }
  // A child level under the view's level makes the view a master view; a data change
  // rebuilds the records (master rows now) and empties the cache.
  void makeMaster() {
    auto* child = New<TcxGridLevel>(form);
    child->SetParentComponent(level);
    ASSERT_TRUE(view->IsMaster());
    view->DataController()->SetValue(0, 0, std::string("primeiro"));
    relayout();
  }
  TcxCustomGridViewInfoCacheItem* item(Integer AIndex) { return view->ViewInfoCache()->GetOrCreateItem(AIndex); }
  TcxGridMasterTableViewInfoCacheItem* masterItem(Integer AIndex) {
    return dynamic_cast<TcxGridMasterTableViewInfoCacheItem*>(item(AIndex));
  }
  static void fill(TcxGridMasterTableViewInfoCacheItem* AItem) {
    AItem->SetHeight(40);
    AItem->SetPreviewHeight(12);
    AItem->SetDetailsHeight(100);
    AItem->SetDetailsNormalHeight(150);
    AItem->SetDetailsWidth(200);
  }
  static std::string flags(TcxGridMasterTableViewInfoCacheItem* AItem) {
    std::string s;
    for (bool b : {AItem->IsHeightAssigned, AItem->IsPreviewHeightAssigned(), AItem->IsDetailsHeightAssigned(),
                   AItem->IsDetailsNormalHeightAssigned(), AItem->IsDetailsWidthAssigned()})
      s += b ? '1' : '0';
    return s;
  }

  TForm* form = nullptr;
  TcxGrid* grid = nullptr;
  TcxGridLevel* level = nullptr;
  TCacheTestView* view = nullptr;
  TDetailView* detail = nullptr;
};

TEST_F(GridTableViewInfoCacheTest, AViewWithAVisibleChildLevelGetsMasterItems) {
  ASSERT_TRUE(view->ViewInfoCache()->InheritsFrom(TcxGridTableViewInfoCache::StaticClass()));
  EXPECT_EQ(item(0)->ClassType(), TcxGridTableViewInfoCacheItem::StaticClass()) << "no details fields";
  EXPECT_EQ(dynamic_cast<TcxGridTableViewInfoCacheItem*>(item(0))->GetDataRow(), view->ViewData()->Records(0));
  makeMaster();
  EXPECT_EQ(item(0)->ClassType(), TcxGridMasterTableViewInfoCacheItem::StaticClass());
  EXPECT_EQ(masterItem(1)->GetDataRow()->ClassType(), TTestMasterRow::StaticClass());
  EXPECT_EQ(masterItem(1)->GetDataRow()->Index(), 1);
  // A hidden child level is no detail: plain items again.
  level->Items(0)->SetVisible(false);
  ASSERT_FALSE(view->IsMaster());
  view->DataController()->SetValue(0, 0, std::string("outro"));
  relayout();
  EXPECT_EQ(item(0)->ClassType(), TcxGridTableViewInfoCacheItem::StaticClass());
}

TEST_F(GridTableViewInfoCacheTest, StoredValuesHoldUntilTheItemIsInvalidated) {
  makeMaster();
  TcxGridMasterTableViewInfoCacheItem* first = masterItem(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(flags(first), "10000") << "only the record height is measured by the layout";
  fill(first);
  EXPECT_EQ(flags(first), "11111");
  EXPECT_EQ(first->Height(), 40);
  EXPECT_EQ(first->PreviewHeight(), 12);
  EXPECT_EQ(first->DetailsHeight(), 100);
  EXPECT_EQ(first->DetailsNormalHeight(), 150);
  EXPECT_EQ(first->DetailsWidth(), 200);
  first->UnassignValues(true);
  EXPECT_EQ(flags(first), "00000");
  // The cache invalidates every item it holds.
  fill(masterItem(0));
  fill(masterItem(2));
  view->ViewInfoCache()->UnassignValues(true);
  EXPECT_EQ(flags(masterItem(0)), "00000");
  EXPECT_EQ(flags(masterItem(2)), "00000");
}

TEST_F(GridTableViewInfoCacheTest, AMasterRowPassesTheInvalidationToItsActiveDetailViewOnce) {
  makeMaster();
  auto* detailItem = dynamic_cast<TcxGridTableViewInfoCacheItem*>(detail->ViewInfoCache()->GetOrCreateItem(0));
  ASSERT_NE(detailItem, nullptr);
  detailItem->SetPreviewHeight(9);
  // The detail view became the level's pattern while the grid was set up; what counts
  // starts here. Rows 0 and 2 have no detail data: the detail cache hears nothing from them.
  detail->Cache()->Unassigned = 0;
  masterItem(0)->UnassignValues(true);
  masterItem(2)->UnassignValues(true);
  EXPECT_EQ(detail->Cache()->Unassigned, 0);
  EXPECT_TRUE(detailItem->IsPreviewHeightAssigned());

  struct Case {
    const char* what;
    bool bounce;
    bool masterUnchanged;
  } cases[] = {
      {"down only", false, true},
      {"down only, master changed", false, false},
      {"the detail passes it back up to the master row", true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (Integer r = 0; r < 3; ++r) fill(masterItem(r));
    detailItem->SetPreviewHeight(9);
    detail->Cache()->Unassigned = 0;
    detail->Cache()->MasterItem = k.bounce ? masterItem(1) : nullptr;
    view->ViewInfoCache()->UnassignValues(k.masterUnchanged);
    EXPECT_EQ(detail->Cache()->Unassigned, 1) << "once, through record 1's item";
    EXPECT_EQ(detail->Cache()->Depth, 0);
    EXPECT_EQ(detail->Cache()->LastMasterUnchanged, k.masterUnchanged) << "the argument is passed on";
    EXPECT_FALSE(detailItem->IsPreviewHeightAssigned()) << "the detail's items forget their sizes";
    for (Integer r = 0; r < 3; ++r) EXPECT_EQ(flags(masterItem(r)), "00000") << r;
    // The guard is down again: the next invalidation goes through.
    fill(masterItem(1));
    masterItem(1)->UnassignValues(true);
    EXPECT_EQ(detail->Cache()->Unassigned, 2);
    EXPECT_EQ(flags(masterItem(1)), "00000");
  }
  detail->Cache()->MasterItem = nullptr;
}

}  // namespace
