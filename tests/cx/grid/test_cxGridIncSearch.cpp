// Incremental search by typing in a view bound to the sample survey table: the typed text
// finds the next household whose state begins with it (wrapping around to the top), Ctrl+Down
// goes to the next one, and moving the focus by other means ends the search.
#include <memory>
#include <string>

#include "DBGridTestSupport.h"
#include "GridTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxCustomDataFields.h"
#include "cx/data/cxCustomDataSearch.h"
#include "cx/editors/cxTextEdit.h"
#include "cx/grid/cxGridDBTableView.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridTableViewController.h"
#include "platform/data/ADODB.h"
#include "platform/data/DataTestSupport.h"
#include "platform/gui/GuiTestSupport.h"

using namespace datatest;
using namespace gridtest;
using namespace guitest;

namespace {

class GridIncSearchTest : public DBGridFileTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    openGrid(sampleDatabase(), "select id, estado from domicilios order by id", Bounds(100, 100, 420, 320),
             Bounds(0, 0, 400, 280), [this] { view->DataController()->SetKeyFieldNames("id"); });
    view->OptionsBehavior()->SetIncSearch(true);
    view->OptionsData()->SetEditing(false);  // a browsing view: clicks and letters open no editor
    showGrid(true);
  }

  TcxGridTableController* controller() { return static_cast<TcxGridTableController*>(view->Controller()); }
  // The id the focused row shows.
  Integer focusedId() {
    Integer row = controller()->FocusedRowIndex();
    return row < 0 ? -1 : StrToInt(view->ViewData()->Records(row)->GetDisplayText(0));
  }
  // The smallest id the table answers for a condition, read by a query of its own.
  Integer firstId(const std::string& AWhere) {
    TADOQuery other(nullptr);
    other.SetConnection(con.get());
    other.SQL()->SetText("select min(id) from domicilios where " + AWhere);
    other.Open();
    return other.Fields()->Fields(0)->AsInteger();
  }
  void clickRow(Integer ARow) {
    TcxCustomGridRecordViewInfo* info = view->ViewData()->Records(ARow)->ViewInfo();
    ASSERT_NE(info, nullptr);
    TRect b = info->GetCellViewInfoByItem(view->Items(1))->Bounds;
    clickAt(view->Site(), guitest::centreOf(b));
    pumpFor(20);
  }

};

TEST_F(GridIncSearchTest, TypingFindsTheNextHouseholdOfAStateAndWrapsAround) {
  ASSERT_EQ(view->DataController()->GetRecordCount(), 5000);
  clickRow(0);
  ASSERT_EQ(controller()->FocusedItem(), view->Items(1)) << "the state column is searched";
  ASSERT_TRUE(view->Items(1)->CanIncSearch());
  TcxDataControllerSearch* search = view->DataController()->Search();

  typeText("ro");
  EXPECT_EQ(focusedId(), firstId("estado like 'Ro%'"));
  EXPECT_TRUE(controller()->IsIncSearching());
  EXPECT_EQ(search->SearchText(), "ro");
  EXPECT_EQ(search->ItemIndex(), 1);
  EXPECT_EQ(q->FieldByName("id")->AsInteger(), focusedId()) << "the data set follows";
  typeText("N");
  Integer rondonia = firstId("estado = 'Rondônia'");
  EXPECT_EQ(focusedId(), rondonia);
  EXPECT_EQ(controller()->IncSearchingText(), "roN");
  {
    // For a person to look at: the found household focused, its state cell showing the search.
    TBitmap shot;
    captureClient(view->Site(), shot);
    savePng(shot, "grid-incsearch");
  }
  pressWith({VK_CONTROL}, VK_DOWN);
  EXPECT_EQ(focusedId(), firstId("estado = 'Rondônia' and id > " + IntToStr(rondonia)));
  pressWith({VK_CONTROL}, VK_UP);
  EXPECT_EQ(focusedId(), rondonia);
  pressKey(VK_BACK);
  EXPECT_EQ(controller()->IncSearchingText(), "ro");
  EXPECT_EQ(focusedId(), rondonia) << "the focused record still begins with the shorter text";

  // Moving with the keys ends the search; from the last household the search wraps around.
  pressWith({VK_CONTROL}, VK_END);
  EXPECT_FALSE(controller()->IsIncSearching());
  EXPECT_EQ(focusedId(), 5000);
  typeText("acr");
  EXPECT_EQ(focusedId(), firstId("estado = 'Acre'"));
  EXPECT_TRUE(controller()->IsIncSearching());

  // A click on another row ends it too.
  Integer top = controller()->TopRecordIndex();
  clickRow(top + 1);
  EXPECT_FALSE(controller()->IsIncSearching());
  EXPECT_EQ(controller()->IncSearchingText(), "");
  EXPECT_EQ(controller()->FocusedRowIndex(), top + 1);
}

// The typed text shows selected at the start of the found cell, as long as the search runs.
TEST_F(GridIncSearchTest, TheTypedTextShowsSelectedInTheFoundCell) {
  clickRow(0);
  ASSERT_EQ(controller()->FocusedItem(), view->Items(1));
  // The selected part of the state cell of the focused row, as "start+length".
  auto selection = [&](Integer ARow) -> std::string {
    TcxCustomGridRecordViewInfo* row = view->ViewData()->Records(ARow)->ViewInfo();
    TcxGridTableDataCellViewInfo* cell = row ? row->GetCellViewInfoByItem(view->Items(1)) : nullptr;
    auto* text = cell ? dynamic_cast<TcxCustomTextEditViewInfo*>(cell->EditViewInfo()) : nullptr;
    if (!text) return "(not laid out)";
    return std::to_string(text->SelStart) + "+" + std::to_string(text->SelLength);
  };
  typeText("ro");
  Integer row = controller()->FocusedRowIndex();
  EXPECT_EQ(selection(row), "0+2");
  typeText("n");
  row = controller()->FocusedRowIndex();
  EXPECT_EQ(selection(row), "0+3");
  pressKey(VK_BACK);
  EXPECT_EQ(controller()->FocusedRowIndex(), row);
  EXPECT_EQ(selection(row), "0+2") << "the shorter text on the same record";
  {
    TBitmap shot;
    captureClient(view->Site(), shot);
    savePng(shot, "grid-incsearch-selection");
  }
  EXPECT_EQ(selection(row + 1), "0+0") << "only the focused cell";
  pressKey(VK_ESCAPE);
  EXPECT_FALSE(controller()->IsIncSearching());
  EXPECT_EQ(selection(row), "0+0") << "the search ended";
}

}  // namespace
