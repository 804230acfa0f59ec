// The tabular view's new-item row: its strip above the data rows (worked out by hand), the
// hint it shows until it is focused in the focused view, its cells under the whole header
// cells once focused by a real click or key, and the painted hint and separator strip in
// the standard and flat looks.
#include <iterator>
#include <memory>
#include <string>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/foundation/cxGraphics.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewController.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridTableViewHeaderInfo.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Scoped.h"
#include "platform/gui/GraphicsSystemColors.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

class TNewItemRowTestView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TNewItemRowTestView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetViewInfoCacheClass() override { return TRecordingViewInfoCache::StaticClass(); }
  TRecordingViewInfoCache* Cache() const { return static_cast<TRecordingViewInfoCache*>(ViewInfoCache()); }
};
RTL_IMPLEMENT_CLASS(TNewItemRowTestView)

// The separator's edges are told from its face by their colour, so the fixture pins a
// scheme whose light edge differs from the face: in the classic scheme (which a Wine prefix
// keeps once theming has been switched off in it) the light edge has the face colour and no
// top edge can be seen. The colours are set before the grid and its form exist, since brushes
// and pens already made keep the colour they were made with, and put back after them.
class SystemColoursPin {
public:
  SystemColoursPin() {
    for (size_t i = 0; i < std::size(kElements); ++i) saved_[i] = GetSysColor(kElements[i]);
    set(kPinned);
  }
  ~SystemColoursPin() { set(saved_); }

private:
  static constexpr int kElements[] = {COLOR_BTNFACE, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW,
                                      COLOR_3DDKSHADOW};
  static constexpr COLORREF kPinned[] = {RGB(245, 245, 245), RGB(227, 227, 227), RGB(255, 255, 255),
                                         RGB(166, 166, 166), RGB(106, 106, 106)};
  // A change gives the system colours new brushes, which the graphics unit takes only at its
  // start: it reads them again; pens and brushes made earlier (by controls that outlive a
  // test) are told of the change as a window would tell them.
  static void set(const COLORREF* AColours) {
    SetSysColors(static_cast<int>(std::size(kElements)), kElements, AColours);
    cxInitSystemColorBrushes();
    GraphicsSystemColorsChanged();
  }
  COLORREF saved_[std::size(kElements)] = {};
};

class GridNewItemRowTest : public TableViewFixture<TNewItemRowTestView> {
protected:
  void SetUp() override {
    colours = std::make_unique<SystemColoursPin>();
    TableViewFixture<TNewItemRowTestView>::SetUp();
    grid->LookAndFeel()->SetKind(lfStandard);
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->SetBounds(0, 0, 380, 200);
    nome = addTextColumn(view, "Nome", 150);
    addTextColumn(view, "Cidade", 120);
    TcxCustomDataController* dc = view->DataController();
    {
      UpdateLock<TcxCustomDataController> lock(dc);
      dc->SetRecordCount(3);
      const char* names[] = {"Ana", "Bia", "Caio"};
      for (Integer r = 0; r < 3; ++r) dc->SetValue(r, 0, std::string(names[r]));
    }
    view->OptionsView()->SetNewItemRow(true);
    // The default hint is the program's resource string, which this test program lacks.
    view->OptionsView()->SetNewItemRowInfoText("Clique aqui para adicionar uma nova linha");
    relayout();
  }
  void relayout() {
    grid->LayoutChanged();
    pumpFor(20);
  }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridRowsViewInfo* rows() { return viewInfo()->GetRowsViewInfo(); }
  TcxGridNewItemRowViewInfo* newItemRow() { return rows()->GetNewItemRow(); }
  TcxGridHeaderViewInfo* header() { return dynamic_cast<TcxGridHeaderViewInfo*>(viewInfo()->HeaderViewInfo()); }
  TPoint rowCentre() {
    TRect b = newItemRow()->Bounds;
    return TPoint{(b.left + b.right) / 2, (b.top + b.bottom - 6) / 2};
  }
  void focusSite() {
    view->Site()->SetFocus();
    pumpUntil([&] { return GetFocus() == view->Site()->Handle(); });
  }
  void TearDown() override {
    TableViewFixture<TNewItemRowTestView>::TearDown();
    colours.reset();
  }
  bool newItemRowFocused() { return view->DataController()->IsNewItemRowFocused(); }

  std::unique_ptr<SystemColoursPin> colours;

  TcxGridColumn* nome = nullptr;
};

// ---------------------------------------------------------------------------------------
// Layout.

TEST_F(GridNewItemRowTest, TakesAStripAboveTheDataRowsClosedByItsSeparator) {
  ASSERT_NE(newItemRow(), nullptr);
  TRect client = viewInfo()->ClientBounds();
  Integer rowHeight = rows()->DataRowHeight();
  struct Case {
    Integer separator;
  } cases[] = {{6}, {10}, {2}};
  for (const Case& k : cases) {
    view->OptionsView()->SetNewItemRowSeparatorWidth(k.separator);
    relayout();
    ASSERT_EQ(rows()->DataRowHeight(), rowHeight);
    // Data row height + the separator strip; the rows start under it.
    Integer height = rowHeight + k.separator;
    EXPECT_EQ(txt(newItemRow()->Bounds), txt(TRect{0, client.top, 270, client.top + height})) << k.separator;
    EXPECT_EQ(rows()->DataArea().top, client.top + height) << k.separator;
    EXPECT_EQ(rows()->Row(0)->Bounds.top, client.top + height) << k.separator;
    TRect separator;
    newItemRow()->GetNewItemRowSeparatorBounds(separator);
    EXPECT_EQ(txt(separator), txt(TRect{0, client.top + rowHeight, 270, client.top + height})) << k.separator;
    // The strip counts as room that is not rows.
    Integer parts = viewInfo()->GetTopPartsHeight() + viewInfo()->GetBottomPartsHeight();
    EXPECT_EQ(viewInfo()->GetNonDataHeight(false), parts + height) << k.separator;
  }
  // The layout answers the new-item record (index -1) with the row.
  EXPECT_EQ(rows()->GetRecordViewInfo(view->ViewData()->NewItemRecord(), -1), newItemRow());
  EXPECT_EQ(view->ViewData()->NewItemRecord()->ViewInfo(), newItemRow());
  view->OptionsView()->SetNewItemRow(false);
  relayout();
  EXPECT_EQ(rows()->GetNewItemRow(), nullptr);
  EXPECT_EQ(rows()->Row(0)->Bounds.top, viewInfo()->ClientBounds().top);
}

// ---------------------------------------------------------------------------------------
// Focus by real input.

TEST_F(GridNewItemRowTest, AClickFocusesItAndItsCellsReplaceTheHint) {
  focusSite();
  view->Controller()->SetFocusedRecordIndex(0);
  pumpFor(20);
  ASSERT_FALSE(newItemRowFocused());
  EXPECT_TRUE(newItemRow()->IsInfoTextShown());
  EXPECT_EQ(newItemRow()->GetText(), "Clique aqui para adicionar uma nova linha");
  clickAt(view->Site(), rowCentre());
  pumpFor(50);
  ASSERT_TRUE(newItemRowFocused());
  EXPECT_FALSE(newItemRow()->IsInfoTextShown());
  EXPECT_EQ(newItemRow()->GetText(), "");
  // Each cell lies under its whole header cell (the first one too).
  for (Integer i = 0; i < 2; ++i) {
    TcxGridDataCellViewInfo* cell = newItemRow()->FindCell(i);
    ASSERT_NE(cell, nullptr) << i;
    EXPECT_EQ(cell->Bounds.left, header()->GetItem(i)->GetVisibleLeft()) << i;
    EXPECT_EQ(cell->Bounds.right, header()->GetItem(i)->Bounds.right) << i;
  }
  // A click on a data row leaves it again.
  TRect first = rows()->Row(0)->Bounds;
  clickAt(view->Site(), TPoint{40, (first.top + first.bottom) / 2});
  pumpFor(50);
  EXPECT_FALSE(newItemRowFocused());
  EXPECT_EQ(view->Controller()->FocusedRecordIndex(), 0);
}

TEST_F(GridNewItemRowTest, UpFromTheFirstRowReachesItAndDownLeavesIt) {
  focusSite();
  view->Controller()->SetFocusedRecordIndex(0);
  pumpFor(20);
  pressKey(VK_UP);
  EXPECT_TRUE(newItemRowFocused());
  pressKey(VK_DOWN);
  EXPECT_FALSE(newItemRowFocused());
  EXPECT_EQ(view->Controller()->FocusedRecordIndex(), 0);
}

TEST_F(GridNewItemRowTest, AnUnfocusedViewShowsTheHintEvenWhileTheRowIsItsFocusedRecord) {
  auto* edit = New<TEdit>(form);
  edit->SetParent(form);
  edit->SetBounds(0, 220, 100, 20);
  focusSite();
  clickAt(view->Site(), rowCentre());
  pumpFor(50);
  ASSERT_TRUE(newItemRowFocused());
  ASSERT_FALSE(newItemRow()->IsInfoTextShown());
  edit->SetFocus();
  pumpUntil([&] { return GetFocus() == edit->Handle(); });
  EXPECT_TRUE(newItemRowFocused()) << "the record stays focused";
  EXPECT_TRUE(newItemRow()->IsInfoTextShown());
}

// ---------------------------------------------------------------------------------------
// Painting.

TEST_F(GridNewItemRowTest, PaintsTheCentredHintAndAHeaderLikeSeparatorInTheStandardAndFlatLooks) {
  ASSERT_NE(rgbOf(cl3DLight), rgbOf(clBtnFace));
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    const std::string name = kind == lfStandard ? "standard" : "flat";
    grid->LookAndFeel()->SetKind(kind);
    view->Controller()->SetFocusedRecordIndex(0);
    relayout();
    ASSERT_TRUE(newItemRow()->IsInfoTextShown());
    TBitmap shot;
    captureClient(view->Site(), shot);
    savePng(shot, "grid-new-item-row-" + name);
    TRect b = newItemRow()->Bounds;
    TRect separator;
    newItemRow()->GetNewItemRowSeparatorBounds(separator);
    const uint32_t background = rgbOf(newItemRow()->Params.Color);
    // The hint's ink lies in the middle of the row, none near its ends.
    Integer left = b.right, right = b.left;
    for (Integer y = b.top + 1; y < separator.top - 1; ++y)
      for (Integer x = b.left + 1; x < b.right - 1; ++x)
        if (pixelAt(shot, x, y) != background) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_LT(left, right) << name << ": the hint is drawn";
    Integer middle = (b.left + b.right) / 2;
    EXPECT_NEAR((left + right) / 2, middle, 4) << name << ": centred";
    EXPECT_GT(left, b.left + 10) << name;
    // The separator strip is drawn like a header cell: its edges are those of the header
    // cell above it, its face the header colour.
    TRect h = header()->GetItem(0)->Bounds;
    EXPECT_EQ(hexOf(pixelAt(shot, middle, separator.top + 3)), hexOf(rgbOf(clBtnFace))) << name;
    EXPECT_EQ(hexOf(pixelAt(shot, middle, separator.top)), hexOf(pixelAt(shot, middle, h.top))) << name;
    EXPECT_EQ(hexOf(pixelAt(shot, middle, separator.bottom - 1)), hexOf(pixelAt(shot, middle, h.bottom - 1))) << name;
    EXPECT_NE(hexOf(pixelAt(shot, middle, separator.top)), hexOf(rgbOf(clBtnFace))) << name;
  }
}

// The hint stays centred in the visible part of the rows when they are scrolled sideways:
// the view is laid out again rather than its pixels moved with the hint in them.
TEST_F(GridNewItemRowTest, TheHintStaysCentredWhenTheRowsScrollSideways) {
  nome->SetWidth(500);
  view->Controller()->SetFocusedRecordIndex(0);
  relayout();
  TRect bar = view->Site()->GetHScrollBarBounds();
  ASSERT_GT(bar.right - bar.left, 0) << "the rows are wider than the view";
  auto* controller = static_cast<TcxGridTableController*>(view->Controller());
  for (Integer i = 0; i < 3; ++i) clickAt(view->Site(), TPoint{bar.right - 5, (bar.top + bar.bottom) / 2});
  pumpFor(50);
  ASSERT_GT(controller->LeftPos(), 0);
  TBitmap shot;
  captureClient(view->Site(), shot);
  savePng(shot, "grid-new-item-row-scrolled");
  TRect b = newItemRow()->Bounds;
  TRect client = viewInfo()->ClientBounds();
  TRect separator;
  newItemRow()->GetNewItemRowSeparatorBounds(separator);
  const uint32_t background = static_cast<uint32_t>(ColorToRGB(newItemRow()->Params.Color)) & 0xFFFFFF;
  Integer left = client.right, right = client.left;
  for (Integer y = b.top + 1; y < separator.top - 1; ++y)
    for (Integer x = client.left + 1; x < client.right - 1; ++x)
      if (pixelAt(shot, x, y) != background) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_LT(left, right);
  EXPECT_NEAR((left + right) / 2, (client.left + client.right) / 2, 4);
}

}  // namespace
