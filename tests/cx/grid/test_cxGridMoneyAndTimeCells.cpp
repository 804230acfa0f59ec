// Money and time in grid cells (Brazilian settings): a currency column without an editor of
// its own takes the currency editor by its value type, shows its data's text or a display
// format's, and is edited by keys (a letter refused, the amount read on Enter); a time column steps the part
// at the end of the selection with the spin keys. Both painted in the standard and flat looks.
#include <memory>
#include <string>

#include "../foundation/CxTestHelpers.h"
#include "../foundation/ScopedLocale.h"
#include "ControllerTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/data/cxDataStorage.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/editors/numbers/cxCurrencyEdit.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "cx/editors/dates/cxTimeEdit.h"
#include "cx/foundation/cxFormats.h"

using namespace controllertest;
using namespace guitest;

namespace {

// Three tests share a people table to which SetUp adds a money column and a time column. Each
// shows the grid, then reads cell texts, types into the in-place editor and checks the stored
// value, or counts dark pixels in a capture. The locale has to be in force before the time masks
// are built and the cells read, and TearDown undoes this in a matching order.
class MoneyAndTimeCellsTest : public TableControllerFixture {
protected:
  void SetUp() override {
    TableControllerFixture::SetUp();
    locale_ = std::make_unique<ScopedLocale>(0x0416);
    // Set after the locale and before the masks are built, so that the build runs with these texts
    // in place.
    TimeAMString = "AM";
    TimePMString = "PM";
    cxBuildTimeEditMasks();
    valor = view->CreateItem();
    valor->SetName("GradeValor");
    // Only the value type is given, no properties class, because the first test checks which
    // editor the column picks by itself. The time column below names its editor outright.
    valor->DataBinding()->SetValueTypeClass(TcxCurrencyValueType::Instance());
    hora = addColumn("GradeHora", TcxDateTimeValueType::Instance());
    hora->SetPropertiesClass(TcxTimeEditProperties::StaticClass());
    // Keeps these five columns to 380 pixels in all, 3 x 60 + 2 x 100.
    for (TcxCustomGridTableItem* item : {nome, idade, cidade}) static_cast<TcxGridColumn*>(item)->SetWidth(60);
    for (TcxCustomGridTableItem* item : {valor, hora}) static_cast<TcxGridColumn*>(item)->SetWidth(100);
    fillPeople();
    TcxCustomDataController* dc = view->DataController();
    // Only records 0 and 1 get an amount and a time. Record 2 stays without one, which the
    // empty-text check relies on.
    dc->SetValue(0, valor->Index(), Variant(Currency::FromDouble(1234.5)));
    dc->SetValue(1, valor->Index(), Variant(Currency::FromDouble(-2)));
    dc->SetValue(0, hora->Index(), VarFromDateTime(EncodeTime(8, 30, 0, 0)));
    dc->SetValue(1, hora->Index(), VarFromDateTime(EncodeTime(17, 5, 0, 0)));
    grid->LookAndFeel()->SetNativeStyle(false);
  }
  void TearDown() override {
    TableControllerFixture::TearDown();
    locale_.reset();
    // Built again once the locale object is gone, otherwise masks made under the Brazilian
    // settings would stay behind for later tests.
    cxBuildTimeEditMasks();
  }
  // Reads money and time alike as a double; a time is a fraction of a day, so 18:05:10 is 65110 /
  // 86400, about 0.75359.
  double storedValue(Integer ARecord, TcxCustomGridTableItem* AItem) {
    return view->DataController()->Values(ARecord, AItem->Index()).AsDouble();
  }
  std::string cellText(Integer ARow, TcxCustomGridTableItem* AItem) {
    return view->ViewData()->Records(ARow)->GetDisplayText(AItem->Index());
  }
  // F2 acts on the focused cell, so record and item are focused first. A failed ASSERT here leaves
  // only this helper, which is why the callers check the editor they get for null.
  void startEditing(Integer ARow, TcxCustomGridTableItem* AItem) {
    controller()->SetFocusedRecordIndex(ARow);
    controller()->SetFocusedItem(AItem);
    pumpFor(20);
    pressKey(VK_F2);
    ASSERT_TRUE(pumpUntil([&] { return editing()->IsEditing(); }));
    pumpFor(20);
  }

  TcxCustomGridTableItem* valor = nullptr;
  TcxCustomGridTableItem* hora = nullptr;

private:
  // Held by pointer so that TearDown can end the locale at a chosen point, after the grid's
  // teardown and before the masks are rebuilt.
  std::unique_ptr<ScopedLocale> locale_;
};

}  // namespace

TEST_F(MoneyAndTimeCellsTest, MoneyShowsInTheCurrencyFormatAndIsEditedByTheCurrencyEditor) {
  ASSERT_NE(valor->GetProperties(), nullptr);
  EXPECT_EQ(valor->GetProperties()->ClassType(), TcxCurrencyEditProperties::StaticClass())
      << "a currency column without its own editor takes the currency editor";
  showFocused();
  // Without a display format of its own a money cell shows its data's text (a data-set field
  // formats money itself); with one, the editor's text.
  EXPECT_EQ(cellText(0, valor), "1234,5");
  EXPECT_EQ(cellText(1, valor), "-2");
  EXPECT_EQ(cellText(2, valor), "") << "no amount";
  std::unique_ptr<TcxEditRepository> repository(New<TcxEditRepository>(nullptr));
  auto* item = static_cast<TcxEditRepositoryCurrencyItem*>(
      repository->CreateItem(TcxEditRepositoryCurrencyItem::StaticClass()));
  item->Properties()->SetDisplayFormat(cxGetFormatController()->CurrencyFormatText());
  valor->SetRepositoryItem(item);
  EXPECT_EQ(cellText(0, valor), "R$ 1.234,50");
  EXPECT_EQ(cellText(1, valor), "-R$ 2,00");

  startEditing(0, valor);
  auto* edit = dynamic_cast<TcxCustomCurrencyEdit*>(editing()->Edit());
  ASSERT_NE(edit, nullptr) << "the cell is edited by the currency editor";
  pressKey(VK_END);
  // Twelve presses are enough for either form of the amount: "R$ 1.234,50" has 11 characters and
  // "1234,5" has 6.
  for (int i = 0; i < 12; ++i) pressKey(VK_BACK);
  typeText("99x,9");
  EXPECT_EQ(edit->GetDisplayText(), "99,9") << "the letter is refused";
  pressKey(VK_RETURN);
  pumpFor(30);
  EXPECT_NEAR(storedValue(0, valor), 99.9, 1e-9);
  EXPECT_EQ(cellText(0, valor), "R$ 99,90");
  // The repository is a local and dies when the test body ends, before TearDown, so the column
  // lets go of its item first.
  valor->SetRepositoryItem(nullptr);
  EXPECT_TRUE(boxes().Calls().empty());
}

TEST_F(MoneyAndTimeCellsTest, TimeCellsStepThePartAtTheEndOfTheSelection) {
  showFocused();
  EXPECT_EQ(cellText(0, hora), "08:30:00");
  EXPECT_EQ(cellText(1, hora), "17:05:00");
  startEditing(1, hora);
  auto* edit = dynamic_cast<TcxCustomTimeEdit*>(editing()->Edit());
  ASSERT_NE(edit, nullptr) << "the cell is edited by the time editor";
  edit->SetSelection(0, 2);  // the hours selected: their end is still the hours
  pressKey(VK_UP);
  EXPECT_EQ(edit->GetDisplayText(), "18:05:00");
  // End moves the selection's end from the hours to the seconds, so Page Up turns 00 into 10 and
  // leaves 18:05 alone.
  pressKey(VK_END);
  pressKey(VK_PRIOR);
  EXPECT_EQ(edit->GetDisplayText(), "18:05:10") << "at the end: the seconds, ten at a time";
  pressKey(VK_RETURN);
  pumpFor(30);
  // One second is about 0.0000116 of a day, so this tolerance still catches a time that is a
  // second off.
  EXPECT_NEAR(storedValue(1, hora), EncodeTime(18, 5, 10, 0), 1e-9);
  EXPECT_EQ(cellText(1, hora), "18:05:10");
}

TEST_F(MoneyAndTimeCellsTest, CellsPaintTheirTextsInBothLooks) {
  struct Case {
    const char* Name;
    TcxLookAndFeelKind Kind;
  } cases[] = {{"standard", lfStandard}, {"flat", lfFlat}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    grid->LookAndFeel()->SetKind(c.Kind);
    showFocused();
    // Moves the focus away from row 0, whose cells are measured below, so that focus colours do
    // not enter the count.
    controller()->SetFocusedRecordIndex(4);
    pumpFor(60);
    TBitmap shot;
    captureClient(view->Site(), shot);
    savePng(shot, std::string("cx-grid-money-time-") + c.Name);
    for (TcxCustomGridTableItem* item : {valor, hora}) {
      TcxGridTableDataCellViewInfo* cell = view->ViewData()->Records(0)->ViewInfo()->GetCellViewInfoByItem(item);
      ASSERT_NE(cell, nullptr);
      Integer dark = 0;
      // Leaves out a one-pixel rim on each side, so that dark grid lines there are not taken for
      // text.
      for (Integer x = cell->Bounds.left + 1; x < cell->Bounds.right - 1; ++x)
        for (Integer y = cell->Bounds.top + 1; y < cell->Bounds.bottom - 1; ++y) {
          const uint32_t p = pixelOf(shot, x, y);
          // Adds the three colour channels, 765 for white: a grey of 60 gives 180 and counts as
          // ink, a grey of 70 gives 210 and does not.
          if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200) ++dark;
        }
      EXPECT_GT(dark, 15) << item->Name() << ": the text is painted";
    }
  }
}
