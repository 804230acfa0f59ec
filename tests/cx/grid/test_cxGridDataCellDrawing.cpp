// Drawing data cells: the column's and the view's custom-draw handlers, checked by pixels in
// the standard and flat looks, and the hint of a cut-off value, shown by a real hover only
// with CellHints and gone once the rows scroll under the pointer.
#include <algorithm>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Scoped.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

class TCellDrawingTestView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TCellDrawingTestView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetViewInfoCacheClass() override { return TRecordingViewInfoCache::StaticClass(); }
  TRecordingViewInfoCache* Cache() const { return static_cast<TRecordingViewInfoCache*>(ViewInfoCache()); }
};
RTL_IMPLEMENT_CLASS(TCellDrawingTestView)

std::string longValue(Integer ARecord) {
  return "registro " + std::to_string(ARecord) + " com um texto longo que a coluna estreita corta";
}

// Columns Nome (120) and Idade (60) over 30 records, Nome holding long texts.
class GridDataCellDrawingTest : public TableViewFixture<TCellDrawingTestView> {
protected:
  void SetUp() override {
    TableViewFixture<TCellDrawingTestView>::SetUp();
    grid->LookAndFeel()->SetNativeStyle(false);
    view->OptionsView()->SetDataRowHeight(20);
    nome = addTextColumn(view, "Nome", 120);
    idade = addTextColumn(view, "Idade", 60);
    TcxCustomDataController* dc = view->DataController();
    {
      UpdateLock<TcxCustomDataController> lock(dc);
      dc->SetRecordCount(30);
      for (Integer r = 0; r < 30; ++r) {
        dc->SetValue(r, nome->Index(), longValue(r));
        dc->SetValue(r, idade->Index(), std::string("x"));
      }
    }
    relayout();
  }
  void relayout() {
    grid->LayoutChanged();
    pumpFor(20);
  }
  TcxGridTableDataCellViewInfo* cellOf(Integer ARecord, TcxCustomGridTableItem* AItem) {
    TcxCustomGridRecordViewInfo* row = view->ViewData()->Records(ARecord)->ViewInfo();
    return row ? row->GetCellViewInfoByItem(AItem) : nullptr;
  }
  // A pixel of a cell's background: near its right edge, where no text is drawn.
  uint32_t backgroundOf(TBitmap& ABitmap, Integer ARecord, TcxCustomGridTableItem* AItem) {
    TcxGridTableDataCellViewInfo* cell = cellOf(ARecord, AItem);
    EXPECT_NE(cell, nullptr) << ARecord;
    if (!cell) return 0;
    TRect r = cell->GetContentBounds();
    return pixelAt(ABitmap, r.right - 3, (r.top + r.bottom) / 2);
  }

  TcxGridColumn* nome = nullptr;
  TcxGridColumn* idade = nullptr;
};

// The column's handler: record 1 gets a red background (the grid paints the value on it),
// record 3 is painted lime by the handler itself. The view's handler paints record 2 blue,
// for every column, and logs the records it is asked for in Nome.
struct CustomDrawLog : TObject {
  TcxGridColumn* Nome = nullptr;
  std::vector<Integer> ViewAsked;
  void ColumnDraw(TcxCustomGridTableView*, TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo,
                  bool& ADone) {
    Integer record = AViewInfo->GridRecord()->Index();
    if (record == 1) ACanvas->Brush()->SetColor(clRed);
    if (record == 3) {
      ACanvas->Brush()->SetColor(clLime);
      ACanvas->FillRectangle(AViewInfo->Bounds);
      ADone = true;
    }
  }
  void ViewDraw(TcxCustomGridTableView*, TcxCanvas* ACanvas, TcxGridTableDataCellViewInfo* AViewInfo,
                bool& ADone) {
    Integer record = AViewInfo->GridRecord()->Index();
    if (AViewInfo->Item() == Nome) ViewAsked.push_back(record);
    if (record == 2) {
      ACanvas->Brush()->SetColor(clBlue);
      ACanvas->FillRectangle(AViewInfo->Bounds);
      ADone = true;
    }
  }
};

TEST_F(GridDataCellDrawingTest, TheColumnsHandlerIsAskedFirstThenTheViews) {
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    SCOPED_TRACE(kind == lfStandard ? "standard" : "flat");
    grid->LookAndFeel()->SetKind(kind);
    CustomDrawLog log;
    log.Nome = nome;
    nome->SetOnCustomDrawCell(TcxGridTableDataCellCustomDrawEvent(&log, &CustomDrawLog::ColumnDraw));
    view->OnCustomDrawCell = TcxGridTableDataCellCustomDrawEvent(&log, &CustomDrawLog::ViewDraw);
    relayout();
    view->Site()->Invalidate();
    view->Site()->Update();
    TBitmap shot;
    captureClient(view->Site(), shot);
    if (kind == lfStandard) savePng(shot, "grid-cell-custom-draw");

    uint32_t plain = backgroundOf(shot, 0, nome);
    EXPECT_NE(hexOf(plain), hexOf(rgbOf(clRed)));
    EXPECT_EQ(hexOf(backgroundOf(shot, 1, nome)), hexOf(rgbOf(clRed))) << "the colour the column's handler left";
    EXPECT_EQ(hexOf(backgroundOf(shot, 1, idade)), hexOf(plain)) << "Idade has no handler of its own";
    EXPECT_EQ(hexOf(backgroundOf(shot, 2, nome)), hexOf(rgbOf(clBlue))) << "the view's handler painted it";
    EXPECT_EQ(hexOf(backgroundOf(shot, 2, idade)), hexOf(rgbOf(clBlue))) << "the view's handler serves every column";
    EXPECT_EQ(hexOf(backgroundOf(shot, 3, nome)), hexOf(rgbOf(clLime))) << "the column's handler painted it";
    // The text of a cell the handler painted is not drawn over it.
    TRect lime = cellOf(3, nome)->GetContentBounds();
    for (Integer x = lime.left; x < lime.right; ++x)
      ASSERT_EQ(hexOf(pixelAt(shot, x, (lime.top + lime.bottom) / 2)), hexOf(rgbOf(clLime))) << "x " << x;
    for (Integer record : log.ViewAsked) EXPECT_NE(record, 3) << "a cell the column drew is not offered to the view";
    EXPECT_NE(std::find(log.ViewAsked.begin(), log.ViewAsked.end(), 1), log.ViewAsked.end())
        << "a cell the column did not finish goes on to the view";

    // Without handlers the cells are plain again.
    nome->SetOnCustomDrawCell(TcxGridTableDataCellCustomDrawEvent());
    view->OnCustomDrawCell = TcxGridTableDataCellCustomDrawEvent();
    view->Site()->Invalidate();
    view->Site()->Update();
    TBitmap after;
    captureClient(view->Site(), after);
    for (Integer record : {1, 2, 3}) EXPECT_EQ(hexOf(backgroundOf(after, record, nome)), hexOf(plain)) << record;
  }
}

// The focused row's cells other than the focused one (Nome) draw selected: in the Selection style
// while the grid has the keyboard, in the Inactive style once a click took the keyboard to
// another control; without those styles in the look's selection and inactive colours.
TEST_F(GridDataCellDrawingTest, SelectedCellsPaintInTheSelectionStyleWhileFocusedElseInTheInactiveOne) {
  grid->LookAndFeel()->SetKind(lfStandard);
  view->OptionsData()->SetEditing(false);  // a click focuses a cell without opening an editor
  TEdit* other = New<TEdit>(form);
  other->SetParent(form);
  other->SetBounds(310, 10, 80, 22);
  showAndActivate(form);
  relayout();
  auto* selection = New<TcxStyle>(form);
  selection->SetColor(clYellow);
  auto* inactive = New<TcxStyle>(form);
  inactive->SetColor(clOlive);
  TcxCustomLookAndFeelPainterClass painter = view->LookAndFeelPainter();
  struct Case {
    const char* what;
    TcxStyle* selection;
    TcxStyle* inactive;
    TColor focused;
    TColor unfocused;
  } cases[] = {
      {"styles assigned", selection, inactive, clYellow, clOlive},
      {"no styles", nullptr, nullptr, painter->GetSelectionColor(), painter->GetInactiveColor()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    view->Styles()->SetSelection(k.selection);
    view->Styles()->SetInactive(k.inactive);
    waitPastDoubleClickTime();
    TRect cell = cellOf(1, nome)->Bounds;
    clickAt(view->Site(), guitest::centreOf(cell));
    ASSERT_EQ(view->Controller()->FocusedRecordIndex(), 1);
    ASSERT_TRUE(view->Site()->Focused());
    view->Site()->Update();
    TBitmap focused;
    captureClient(view->Site(), focused);
    std::string shot = savePng(focused, k.selection ? "grid-selection-styled-focused" : "grid-selection-focused");
    EXPECT_EQ(hexOf(backgroundOf(focused, 1, idade)), hexOf(rgbOf(k.focused))) << shot;
    EXPECT_NE(hexOf(backgroundOf(focused, 2, idade)), hexOf(rgbOf(k.focused))) << "another row is not selected";

    clickAt(other, TPoint{10, 10});
    ASSERT_TRUE(pumpUntil([&] { return other->Focused(); }));
    view->Site()->Update();
    TBitmap unfocused;
    captureClient(view->Site(), unfocused);
    shot = savePng(unfocused, k.selection ? "grid-selection-styled-unfocused" : "grid-selection-unfocused");
    EXPECT_EQ(hexOf(backgroundOf(unfocused, 1, idade)), hexOf(rgbOf(k.unfocused))) << shot;
  }
  view->Styles()->SetSelection(nullptr);
  view->Styles()->SetInactive(nullptr);
}

// A key handler that asks whether the grid has the keyboard, then gives it to another control.
struct KeyboardGiver : TObject {
  TcxCustomGrid* Grid = nullptr;
  TWinControl* Other = nullptr;
  bool FoundFocused = false;
  void KeyDown(TObject*, Word& Key, TShiftState) {
    if (Key != VK_F9 || Other->Focused()) return;
    FoundFocused = Grid->IsFocused();
    Other->SetFocus();
  }
};

// The grid answers whether it is focused once while a key is handled in its site; a handler
// that moves the keyboard away meanwhile has the grid see it go: the focused row turns to
// the inactive colour.
TEST_F(GridDataCellDrawingTest, AKeyHandlerThatGivesTheKeyboardAwayLeavesTheRowInTheInactiveColour) {
  grid->LookAndFeel()->SetKind(lfStandard);
  view->OptionsData()->SetEditing(false);
  TEdit* other = New<TEdit>(form);
  other->SetParent(form);
  other->SetBounds(310, 10, 80, 22);
  showAndActivate(form);
  relayout();
  TcxCustomLookAndFeelPainterClass painter = view->LookAndFeelPainter();
  KeyboardGiver giver;
  giver.Grid = grid;
  giver.Other = other;
  view->SetOnKeyDown(TKeyEvent(&giver, &KeyboardGiver::KeyDown));
  waitPastDoubleClickTime();
  clickAt(view->Site(), guitest::centreOf(cellOf(1, nome)->Bounds));
  ASSERT_TRUE(pumpUntil([&] { return view->Site()->Focused(); }));
  view->Site()->Update();
  TBitmap focused;
  captureClient(view->Site(), focused);
  std::string shot = savePng(focused, "grid-key-gives-keyboard-before");
  ASSERT_EQ(hexOf(backgroundOf(focused, 1, idade)), hexOf(rgbOf(painter->GetSelectionColor()))) << shot;

  pressKey(VK_F9);
  ASSERT_TRUE(pumpUntil([&] { return other->Focused(); })) << "the handler gave the keyboard to the edit";
  EXPECT_TRUE(giver.FoundFocused) << "the handler found the grid focused first";
  pumpUntilIdle();
  view->Site()->Update();
  TBitmap unfocused;
  captureClient(view->Site(), unfocused);
  shot = savePng(unfocused, "grid-key-gives-keyboard-after");
  EXPECT_EQ(hexOf(backgroundOf(unfocused, 1, idade)), hexOf(rgbOf(painter->GetInactiveColor()))) << shot;
  view->SetOnKeyDown(TKeyEvent());
}

// A cell over the rows' picture (the table view's Group picture) lets the picture show
// through its value: the editor that paints it is told to draw transparently.
TEST_F(GridDataCellDrawingTest, CellsOverTheRowsPictureDrawTransparently) {
  grid->LookAndFeel()->SetKind(lfStandard);
  TBitmap picture;
  picture.SetWidth(8);
  picture.SetHeight(8);
  picture.Canvas()->Brush()->SetColor(clFuchsia);
  picture.Canvas()->FillRect(TRect{0, 0, 8, 8});
  view->BackgroundBitmaps()->SetGroup(&picture);
  relayout();
  ASSERT_NE(cellOf(2, nome), nullptr);
  EXPECT_TRUE(cellOf(2, nome)->EditViewInfo()->Transparent);
  view->Site()->Invalidate();
  view->Site()->Update();
  TBitmap shot;
  captureClient(view->Site(), shot);
  std::string png = savePng(shot, "grid-rows-picture");
  EXPECT_EQ(hexOf(backgroundOf(shot, 2, nome)), hexOf(rgbOf(clFuchsia))) << png;
  EXPECT_EQ(hexOf(backgroundOf(shot, 2, idade)), hexOf(rgbOf(clFuchsia)));

  view->BackgroundBitmaps()->SetGroup(nullptr);
  relayout();
  EXPECT_FALSE(cellOf(2, nome)->EditViewInfo()->Transparent) << "without the picture the editor paints its own ground";
}

class GridCellHintsTest : public GridDataCellDrawingTest {
protected:
  void SetUp() override {
    GridDataCellDrawingTest::SetUp();
    grid->LookAndFeel()->SetKind(lfStandard);
    showAndActivate(form);
    pumpFor(50);
  }
  bool hintShowing() {
    THintWindow* w = view->Controller()->HintWindow();
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  std::string shownHint() { return hintShowing() ? view->Controller()->HintWindow()->Caption() : std::string(); }
  // Rests the pointer on the text of Nome's cell in the record Offset rows below the top.
  TPoint hover(Integer AOffset) {
    moveMouseTo(view->Site()->ClientToScreen(TPoint{200, 5}));
    pumpUntil([&] { return !hintShowing(); });
    TRect b = cellOf(view->Controller()->TopRecordIndex() + AOffset, nome)->Bounds;
    TPoint p = view->Site()->ClientToScreen(TPoint{b.left + 20, (b.top + b.bottom) / 2});
    moveMouseTo(p);
    return p;
  }
};

TEST_F(GridCellHintsTest, ACutValueShowsWholeInAHintOnlyWithCellHints) {
  struct Case {
    bool cellHints;
    bool shows;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cellHints ? "CellHints on" : "CellHints off");
    view->OptionsBehavior()->SetCellHints(k.cellHints);
    hover(2);
    Integer record = view->Controller()->TopRecordIndex() + 2;
    if (k.shows) {
      EXPECT_TRUE(pumpUntil([&] { return shownHint() == longValue(record); })) << "shown: " << shownHint();
    } else {
      EXPECT_FALSE(pumpUntilBeforeTimer([&] { return hintShowing(); }, 600)) << "shown: " << shownHint();
    }
  }
  // A value that shows whole needs no hint.
  hover(0);
  TRect b = cellOf(view->Controller()->TopRecordIndex(), idade)->Bounds;
  moveMouseTo(view->Site()->ClientToScreen(TPoint{b.left + 5, (b.top + b.bottom) / 2}));
  EXPECT_FALSE(pumpUntilBeforeTimer([&] { return hintShowing(); }, 400)) << "shown: " << shownHint();
}

TEST_F(GridCellHintsTest, TheHintGoesWhenTheRowsScrollUnderThePointer) {
  view->OptionsBehavior()->SetCellHints(true);
  view->Site()->SetFocus();
  hover(2);
  Integer top = view->Controller()->TopRecordIndex();
  ASSERT_TRUE(pumpUntil([&] { return shownHint() == longValue(top + 2); }));
  TBitmap screen;
  captureWindow(GetDesktopWindow(), screen);
  savePng(screen, "grid-cell-hint");
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA), 0);
  ASSERT_TRUE(pumpUntil([&] { return view->Controller()->TopRecordIndex() > top; })) << "the wheel scrolls";
  pumpFor(300);
  std::string under = longValue(view->Controller()->TopRecordIndex() + 2);
  std::string shown = shownHint();
  EXPECT_TRUE(shown.empty() || shown == under) << "the hint \"" << shown << "\" stays over the row of \"" << under
                                               << "\"";
}

}  // namespace
