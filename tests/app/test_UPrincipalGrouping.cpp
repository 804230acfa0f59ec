// Grouping on the main window's "Dados" page with the real mouse and keys: the group-by box
// shows the program's caption, dragging headers into it groups the sample table by one and
// by two columns (group rows, their record counts, expanding and collapsing with the focus
// kept), and dragging a header back ungroups. The pages go to PNGs for a person to look at.
#include <map>
#include <memory>
#include <vector>
#include <string>

#include "app/UPrincipal.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataGroupingFiltering.h"
#include "cx/data/cxCustomDataTypes.h"
#include "cx/foundation/cxVariants.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridViewData.h"
#include "tests/app/MainWindowTestSupport.h"
#include "platform/gui/GuiTestSupport.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "cx/grid/cxGridCustomTableViewController.h"

namespace {

class MainWindowGroupingTest : public SampleWindowTestBase {
protected:
  TcxGridGroupByBoxViewInfo* box() { return dynamic_cast<TcxGridGroupByBoxViewInfo*>(viewInfo()->GroupByBoxViewInfo()); }
  void drag(const TPoint& AFrom, const TPoint& ATo) {
    guitest::waitPastDoubleClickTime();  // not a double click with the last press
    guitest::pressAndDrag(site(), AFrom, ATo);
    guitest::pumpFor(30);
    guitest::releaseMouse();
    guitest::pumpFor(100);
  }
  void shoot(const std::string& AName) {
    TBitmap page;
    guitest::captureWindow(form->Handle(), page);
    EXPECT_FALSE(guitest::savePng(page, AName).empty());
  }
};

TEST_F(MainWindowGroupingTest, DraggingHeadersIntoTheBoxGroupsTheSampleAndBackUngroups) {
  ASSERT_NE(box(), nullptr);
  ASSERT_TRUE(box()->GetVisible());
  EXPECT_EQ(box()->GetText(), "Arraste o cabeçalho de coluna para agrupar por esta coluna")
      << "the program's own caption";
  shoot("main-window-dados-group-by-box");

  const std::map<std::string, Integer> perRegion = countByValue("regiao");
  ASSERT_EQ(perRegion.size(), 5u);
  TcxGridColumn* regiao = column("regiao");
  TcxGridColumn* zona = column("zona");
  ASSERT_NE(regiao, nullptr);
  ASSERT_NE(zona, nullptr);
  ASSERT_NE(headerCell(regiao), nullptr);
  drag(guitest::centreOf(headerCell(regiao)->Bounds), TPoint{box()->Bounds.left + 60, box()->Bounds.top + 10});
  ASSERT_EQ(regiao->GroupIndex(), 0) << "grouped by the dragged column";
  EXPECT_EQ(box()->GetItemCount(), 1);
  // One collapsed group row per region, each holding that region's records.
  TcxCustomGridTableViewData* data = view()->ViewData();
  ASSERT_EQ(data->RecordCount(), 5);
  TcxDataControllerGroups* groups = view()->DataController()->Groups();
  for (Integer row = 0; row < 5; ++row) {
    auto* group = dynamic_cast<TcxGridGroupRow*>(data->Records(row));
    ASSERT_NE(group, nullptr) << row;
    std::string value = group->GetDisplayText(regiao->Index());
    ASSERT_TRUE(perRegion.count(value)) << value;
    EXPECT_EQ(groups->GetChildCount(groups->GetDataGroupIndexByRowIndex(row)), perRegion.at(value)) << value;
    EXPECT_EQ(group->GetText().rfind(regiao->Caption() + " : " + value, 0), 0u) << group->GetText();
  }
  // The keys: the first group row gets the focus, Right opens it, Down enters it, Left on
  // the group row closes it again with the focus staying on it.
  site()->SetFocus();
  view()->Controller()->SetFocusedRecordIndex(1);
  guitest::pumpFor(50);
  std::string second = static_cast<TcxGridGroupRow*>(data->Records(1))->GetText();
  guitest::pressKey(VK_RIGHT);
  guitest::pumpFor(100);
  ASSERT_GT(data->RecordCount(), 5);
  EXPECT_EQ(static_cast<TcxGridGroupRow*>(view()->Controller()->FocusedRecord())->GetText(), second);
  guitest::pressKey(VK_DOWN);
  guitest::pumpFor(50);
  EXPECT_TRUE(view()->Controller()->FocusedRecord()->IsData()) << "into the group's first record";
  EXPECT_EQ(view()->Controller()->FocusedRowIndex(), 2);
  shoot("main-window-dados-grouped");
  guitest::pressKey(VK_UP);
  guitest::pressKey(VK_LEFT);
  guitest::pumpFor(100);
  EXPECT_EQ(data->RecordCount(), 5);
  EXPECT_EQ(view()->Controller()->FocusedRowIndex(), 1);

  // A second level: zona after regiao in the box.
  TRect first = box()->GetItem(0)->Bounds;
  ASSERT_NE(headerCell(zona), nullptr);
  drag(guitest::centreOf(headerCell(zona)->Bounds), TPoint{first.right + 30, first.top + 4});
  ASSERT_EQ(zona->GroupIndex(), 1);
  view()->DataController()->Groups()->FullExpand();
  guitest::pumpFor(100);
  Integer inner = 0;
  for (Integer row = 0; row < data->RecordCount(); ++row)
    if (auto* group = dynamic_cast<TcxGridGroupRow*>(data->Records(row)); group && group->Level() == 1) ++inner;
  EXPECT_GE(inner, 5) << "each region has its zone groups";
  EXPECT_LE(inner, 10) << "at most urban and rural per region";
  shoot("main-window-dados-grouped-twice");

  // regiao back to the header: only zona groups.
  drag(guitest::centreOf(box()->GetItem(0)->Bounds), TPoint{viewInfo()->HeaderViewInfo()->Bounds.left + 5,
                                                 guitest::centreOf(viewInfo()->HeaderViewInfo()->Bounds).y});
  EXPECT_EQ(regiao->GroupIndex(), -1);
  EXPECT_TRUE(regiao->Visible());
  EXPECT_EQ(zona->GroupIndex(), 0);
  EXPECT_EQ(box()->GetItemCount(), 1);
}

// The screen cursor each time the data controller compares two records.
class CursorWhileComparing : public TObject {
public:
  std::vector<TCursor> seen;
  void Compare(TcxCustomDataController*, Integer, Integer, Integer, const Variant& V1, const Variant& V2,
               Integer& Result) {
    seen.push_back(Screen->Cursor());
    Result = cxCompareVariants(V1, V2);
  }
};

// Grouping a large table takes a while: from the drop of the header in the box until the rows
// are grouped, the grid shows the hourglass, and the cursor it had comes back after.
TEST_F(MainWindowGroupingTest, GroupingShowsTheHourglassWhileTheRowsAreGrouped) {
  std::unique_ptr<CursorWhileComparing> watch(new CursorWhileComparing);
  view()->DataController()->OnCompare = TcxDataControllerCompareEvent(watch.get(), &CursorWhileComparing::Compare);
  TcxGridColumn* regiao = column("regiao");
  ASSERT_NE(regiao, nullptr);
  ASSERT_EQ(Screen->Cursor(), crDefault);
  drag(guitest::centreOf(headerCell(regiao)->Bounds), TPoint{box()->Bounds.left + 60, box()->Bounds.top + 10});
  view()->DataController()->OnCompare = nullptr;
  ASSERT_EQ(regiao->GroupIndex(), 0);
  ASSERT_FALSE(watch->seen.empty()) << "the rows were sorted for grouping";
  for (TCursor c : watch->seen) ASSERT_EQ(c, crHourGlass) << "the hourglass shows while the rows are grouped";
  EXPECT_EQ(Screen->Cursor(), crDefault) << "and goes after";
}

}  // namespace
