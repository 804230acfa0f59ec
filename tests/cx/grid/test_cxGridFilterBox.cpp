// The filter box: when it shows, its caption, the layout of its buttons (worked out by hand
// from the box's rules), the close button and the check box by real clicks, its pixels in
// the standard and flat looks, and the customize paths (the box's button and the
// drop-down's "(Custom...)" line) reaching the view's filtering options.
#include <algorithm>

#include "FilterTestSupport.h"
#include "TableViewTestSupport.h"
#include "TestFramework.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/grid/cxGridCustomTableView.h"
#include "platform/rtl/SysUtils.h"

using namespace filtertest;
using namespace guitest;

namespace {

class GridFilterBoxTest : public SampleFilterTest {
protected:
  // estado = Goiás, as the drop-down would set it.
  void filterGoias() {
    filter()->SetActive(true);
    column("estado")->DataBinding()->AddToFilter(nullptr, foEqual, Variant(std::string("Goiás")), "Goiás");
    grid->LayoutChanged();
    pumpUntilIdle();
  }
  // The height of a line of the box's font and the width of the customize caption in it.
  void measure(Integer& ATextHeight, Integer& ACaptionWidth) {
    TcxGridFilterViewInfo* box = filterBox();
    TcxCanvas* canvas = viewInfo()->Canvas();
    canvas->SetFont(box->Params.Font);
    ATextHeight = canvas->TextHeight("Qq");
    ACaptionWidth = canvas->TextWidth("Customizar...");
  }
  TcxCustomGridFilterButtonViewInfo* button(Integer AIndex) { return filterBox()->Buttons()->GetItem(AIndex); }
  Integer rowCount() { return view->DataController()->GetRowCount(); }
};

// Half of a sum, halves away from zero, as the buttons are centred.
Integer half(Integer AValue) { return (AValue + 1) / 2; }

TEST_F(GridFilterBoxTest, ShowsByTheVisibleOptionWithTheFiltersCaptionOrTheEmptyText) {
  openSample();
  ASSERT_NE(filterBox(), nullptr);
  EXPECT_FALSE(filterBox()->GetVisible()) << "no filter under fvNonEmpty: no box";
  EXPECT_EQ(filterBox()->GetHeight(), 0);

  view->Filtering()->SetVisible(fvAlways);
  pumpUntilIdle();
  ASSERT_TRUE(filterBox()->GetVisible());
  EXPECT_EQ(filterBox()->Text, "<Filtro está vazio>");
  EXPECT_FALSE(button(0)->GetVisible()) << "close";
  EXPECT_FALSE(button(1)->GetVisible()) << "activate";
  EXPECT_TRUE(button(2)->GetVisible()) << "customize";

  // Without the customize button and without a filter, the text alone sets the height.
  view->Filtering()->SetCustomizeDialog(false);
  pumpUntilIdle();
  Integer textHeight = 0, captionWidth = 0;
  measure(textHeight, captionWidth);
  EXPECT_EQ(filterBox()->Buttons()->GetHeight(), 0);
  EXPECT_EQ(filterBox()->GetHeight(), textHeight + 4 + 6);

  view->Filtering()->SetVisible(fvNever);
  filterGoias();
  EXPECT_FALSE(filterBox()->GetVisible());
  view->Filtering()->SetVisible(fvNonEmpty);
  pumpUntilIdle();
  EXPECT_TRUE(filterBox()->GetVisible());
  EXPECT_EQ(filterBox()->Text, "(estado = Goiás)");
}

// Close at the left edge + 4, the check box 4 further right, the caption after them, the
// customize button at the right edge - 4; all centred vertically, halves rounded down the
// box (away from zero). Standard buttons have 2-pixel borders, flat ones 1; both indent
// their text by 1.
TEST_F(GridFilterBoxTest, ButtonsAndCaptionAreLaidOutInTheStandardAndFlatLooks) {
  struct Case {
    TcxLookAndFeelKind kind;
    Integer border;
  } cases[] = {{lfStandard, 2}, {lfFlat, 1}};
  openSample();
  filterGoias();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind == lfStandard ? "standard" : "flat");
    grid->LookAndFeel()->SetKind(c.kind);
    grid->LayoutChanged();
    pumpUntilIdle();
    TcxGridFilterViewInfo* box = filterBox();
    ASSERT_TRUE(box->GetVisible());
    Integer t = 0, w = 0;
    measure(t, w);
    const Integer customizeWidth = 2 * c.border + w + 4 + 2 * 1;
    const Integer customizeHeight = 2 * c.border + t + 4 + 2 * 1;
    const Integer height = std::max(t + 4 + 6, std::max({14, 13, customizeHeight}) + 8);
    const TRect b = box->Bounds;
    EXPECT_EQ(b.bottom - b.top, height);
    EXPECT_EQ(b.bottom, viewInfo()->Bounds().bottom) << "the bottom-most part";
    EXPECT_EQ(b.left, viewInfo()->Bounds().left);
    EXPECT_EQ(b.right, viewInfo()->Bounds().right);

    auto expectRect = [](const TRect& AActual, Integer L, Integer T, Integer W, Integer H, const char* AName) {
      EXPECT_EQ(AActual.left, L) << AName;
      EXPECT_EQ(AActual.top, T) << AName;
      EXPECT_EQ(AActual.right - AActual.left, W) << AName;
      EXPECT_EQ(AActual.bottom - AActual.top, H) << AName;
    };
    expectRect(button(0)->Bounds, b.left + 4, half(b.top + b.bottom - 14), 16, 14, "close");
    expectRect(button(1)->Bounds, b.left + 4 + 16 + 4, half(b.top + b.bottom - 13), 13, 13, "activate");
    expectRect(button(2)->Bounds, b.right - 4 - customizeWidth, half(b.top + b.bottom - customizeHeight),
               customizeWidth, customizeHeight, "customize");
    TRect text;
    box->GetTextAreaBounds(text);
    EXPECT_EQ(text.left, b.left + 2 + (16 + 4 + 13 + 4 + 4) + 3);
    EXPECT_EQ(text.right, b.right - 2 - (customizeWidth + 4 + 4) - 3);
  }
}

TEST_F(GridFilterBoxTest, TheCloseButtonClearsTheFilterByARealClick) {
  openSample();
  filterGoias();
  const Integer filtered = rowCount();
  ASSERT_LT(filtered, 100);
  TcxCustomGridHitTest* hit = view->ViewInfo()->GetHitTest(guitest::centreOf(button(0)->Bounds));
  EXPECT_EQ(hit->HitTestCode(), 211);
  clickAt(view->Site(), guitest::centreOf(button(0)->Bounds));
  ASSERT_TRUE(pumpUntil([&] { return filter()->IsEmpty(); }));
  pumpUntilIdle();
  EXPECT_EQ(rowCount(), 100);
  EXPECT_FALSE(filterBox()->GetVisible()) << "the box goes with the filter under fvNonEmpty";
  EXPECT_EQ(GetCapture(), nullptr) << "the released button lets the mouse go";
}

// The press alone does nothing; the release over the button clicks it.
TEST_F(GridFilterBoxTest, TheCheckBoxSwitchesTheFilterOffAndOnByRealClicks) {
  openSample();
  filterGoias();
  const Integer filtered = rowCount();
  TcxCustomGridHitTest* hit = view->ViewInfo()->GetHitTest(guitest::centreOf(button(1)->Bounds));
  EXPECT_EQ(hit->HitTestCode(), 210);
  clickAt(view->Site(), guitest::centreOf(button(1)->Bounds));
  ASSERT_TRUE(pumpUntil([&] { return !filter()->Active(); }));
  pumpUntilIdle();
  EXPECT_EQ(rowCount(), 100);
  EXPECT_TRUE(filterBox()->GetVisible()) << "the switched-off filter is still there";
  EXPECT_EQ(filterBox()->Text, "(estado = Goiás)");
  clickAt(view->Site(), guitest::centreOf(button(1)->Bounds));
  ASSERT_TRUE(pumpUntil([&] { return filter()->Active(); }));
  pumpUntilIdle();
  EXPECT_EQ(rowCount(), filtered);

  // Pressed on the button and released away from it: no click.
  pressAndDrag(view->Site(), guitest::centreOf(button(1)->Bounds), TPoint{filterBox()->Bounds.left + 300, filterBox()->Bounds.top + 3});
  releaseMouse();
  pumpUntilIdle();
  EXPECT_TRUE(filter()->Active());
  EXPECT_EQ(GetCapture(), nullptr);
}

// Pixels, for both looks: the box in the button-shadow colour, the customize button's
// edges as each look draws them, the tick only while the filter is on.
TEST_F(GridFilterBoxTest, PaintsTheBoxAndItsButtonsInTheStandardAndFlatLooks) {
  openSample();
  filterGoias();
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    const char* name = kind == lfStandard ? "standard" : "flat";
    SCOPED_TRACE(name);
    grid->LookAndFeel()->SetKind(kind);
    filter()->SetActive(true);
    grid->LayoutChanged();
    pumpUntilIdle();
    TBitmap shot;
    captureClient(view->Site(), shot);
    savePng(shot, std::string("filter_box_") + name);
    TcxGridFilterViewInfo* box = filterBox();
    auto rgb = [](TColor C) { return static_cast<uint32_t>(ColorToRGB(C)); };
    TRect text;
    box->GetTextAreaBounds(text);
    EXPECT_EQ(hexOf(pixelAt(shot, text.right - 2, (box->Bounds.top + box->Bounds.bottom) / 2)), hexOf(rgb(clBtnShadow)));
    const TRect c = button(2)->Bounds;
    EXPECT_EQ(hexOf(pixelAt(shot, c.left, c.top)), hexOf(rgb(clBtnHighlight)));
    EXPECT_EQ(hexOf(pixelAt(shot, c.right - 1, c.bottom - 1)), hexOf(rgb(kind == lfStandard ? cl3DDkShadow : clBtnShadow)));
    EXPECT_EQ(hexOf(pixelAt(shot, c.left + 1, c.top + 1)), hexOf(rgb(kind == lfStandard ? cl3DLight : clBtnFace)));
    EXPECT_EQ(hexOf(pixelAt(shot, c.left + 2, (c.top + c.bottom) / 2)), hexOf(rgb(clBtnFace)));

    // The close button's cross and the check box's tick, in the button-text colour.
    auto darkPixels = [&](TBitmap& ABitmap, const TRect& R) {
      Integer n = 0;
      for (Integer x = R.left + 2; x < R.right - 2; ++x)
        for (Integer y = R.top + 2; y < R.bottom - 2; ++y) n += pixelAt(ABitmap, x, y) == rgb(clBtnText) ? 1 : 0;
      return n;
    };
    EXPECT_GT(darkPixels(shot, button(0)->Bounds), 4) << "the cross";
    EXPECT_GT(darkPixels(shot, button(1)->Bounds), 4) << "the tick";
    filter()->SetActive(false);
    pumpUntilIdle();
    TBitmap off;
    captureClient(view->Site(), off);
    EXPECT_EQ(darkPixels(off, button(1)->Bounds), 0) << "no tick while the filter is off";
  }
}

// ---------------------------------------------------------------------------------------
// The customize paths reach the view's filtering options: the box's button with no
// column (the filter builder), the drop-down's "(Custom...)" line with its column.

struct CustomizeLog {
  static std::vector<TcxCustomGridTableItem*>& calls() {
    static std::vector<TcxCustomGridTableItem*> list;
    return list;
  }
};

class TRecordingFiltering : public TcxGridTableFiltering {
  RTL_DECLARE_CLASS(TRecordingFiltering, TcxGridTableFiltering)
public:
  using TcxGridTableFiltering::TcxGridTableFiltering;
  void RunCustomizeDialog(TcxCustomGridTableItem* AItem) override { CustomizeLog::calls().push_back(AItem); }
};
RTL_IMPLEMENT_CLASS(TRecordingFiltering)

class TRecordingFilterView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TRecordingFilterView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
  TClass GetFilteringClass() override { return TRecordingFiltering::StaticClass(); }
};
RTL_IMPLEMENT_CLASS(TRecordingFilterView)

class GridFilterCustomizeTest : public tabletest::TableViewFixture<TRecordingFilterView> {
protected:
  void SetUp() override {
    tabletest::TableViewFixture<TRecordingFilterView>::SetUp();
    CustomizeLog::calls().clear();
    grid->SetBounds(0, 0, 380, 250);
    city = tabletest::addTextColumn(view, "Cidade", 200);
    TcxCustomDataController* dc = view->DataController();
    dc->SetRecordCount(3);
    const char* cities[] = {"Belém", "Recife", "Belém"};
    for (Integer i = 0; i < 3; ++i) dc->SetValue(i, 0, std::string(cities[i]));
    showAndActivate(form);
    grid->LayoutChanged();
    pumpUntilIdle();
  }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridColumn* city = nullptr;
};

TEST_F(GridFilterCustomizeTest, TheBoxButtonAsksForTheBuilderAndTheCustomLineForTheColumnDialog) {
  view->Filtering()->SetVisible(fvAlways);
  pumpUntilIdle();
  auto* box = dynamic_cast<TcxGridFilterViewInfo*>(viewInfo()->FilterViewInfo());
  ASSERT_TRUE(box && box->GetVisible());
  const TRect r = box->Buttons()->GetItem(2)->Bounds;
  const TPoint centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  EXPECT_EQ(view->ViewInfo()->GetHitTest(centre)->HitTestCode(), 212);
  clickAt(view->Site(), centre);
  ASSERT_TRUE(pumpUntil([] { return !CustomizeLog::calls().empty(); }));
  EXPECT_EQ(CustomizeLog::calls(), std::vector<TcxCustomGridTableItem*>{nullptr}) << "the whole filter, no column";

  // "(Custom...)" from the column's drop-down, chosen by keys.
  CustomizeLog::calls().clear();
  auto* header = dynamic_cast<TcxGridHeaderViewInfo*>(viewInfo()->HeaderViewInfo());
  TcxGridColumnHeaderViewInfo* cell = header->GetItem(0);
  TcxGridColumnHeaderAreaViewInfo* button = nullptr;
  for (Integer i = 0; i < cell->GetAreaCount(); ++i)
    if (dynamic_cast<TcxGridColumnHeaderFilterButtonViewInfo*>(cell->GetArea(i))) button = cell->GetArea(i);
  ASSERT_NE(button, nullptr);
  clickAt(view->Site(), TPoint{(button->Bounds.left + button->Bounds.right) / 2, (button->Bounds.top + button->Bounds.bottom) / 2});
  auto* controller = static_cast<TcxGridTableController*>(view->Controller());
  ASSERT_TRUE(pumpUntil([&] { return controller->IsFilterPopupOpen(); }));
  EXPECT_EQ(controller->ExistingFilterPopup()->ListBox()->Items()->Strings(1), "(Custom...)");
  pressKey(VK_HOME);
  pressKey(VK_DOWN);
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([] { return !CustomizeLog::calls().empty(); }));
  EXPECT_FALSE(controller->IsFilterPopupOpen());
  EXPECT_EQ(CustomizeLog::calls(), std::vector<TcxCustomGridTableItem*>{city});
}

}  // namespace
