// The preview of a data row: its place above or below the cells and its height (worked out
// by hand for a fixed number of lines, and following the text with automatic height), the
// height kept in the layout cache until the record's item is invalidated, hit tests and a
// real click on it, and the painted indented text in the standard and flat looks.
#include <memory>
#include <string>

#include "GridTestSupport.h"
#include "TableViewTestSupport.h"
#include "cx/data/cxCustomDataController.h"
#include "cx/grid/cxGridRows.h"
#include "cx/grid/cxGridTableView.h"
#include "cx/grid/cxGridTableViewOptions.h"
#include "cx/grid/cxGridTableViewInfo.h"
#include "cx/grid/cxGridCustomTableViewData.h"
#include "cx/grid/cxGridCustomTableViewController.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/rtl/Scoped.h"

using namespace gridtest;
using namespace guitest;
using namespace tabletest;

namespace {

// Adds no behaviour to the table view, only a runtime class of its own for the fixture's template
// argument. SetUp fills three records and turns the preview on; a test then typically changes an
// option, calls relayout() and reads the new rectangles through row() and preview().
class TPreviewTestView : public TcxGridTableView {
  RTL_DECLARE_CLASS(TPreviewTestView, TcxGridTableView)
public:
  using TcxGridTableView::TcxGridTableView;
};
RTL_IMPLEMENT_CLASS(TPreviewTestView)

const char* const kLong =
    "uma observacao comprida que nao cabe numa linha so e segue por varias linhas ate acabar "
    "bem depois do fim da coluna, e ainda continua um pouco mais";

class GridPreviewTest : public TableViewFixture<TPreviewTestView> {
protected:
  // The base SetUp has to come first, as it provides the grid and the view used here. The standard
  // look without native style keeps the measured and painted pixels independent of the system
  // theme.
  void SetUp() override {
    TableViewFixture<TPreviewTestView>::SetUp();
    grid->LookAndFeel()->SetKind(lfStandard);
    grid->LookAndFeel()->SetNativeStyle(false);
    grid->SetBounds(0, 0, 380, 260);
    // The first two widths add up to 250, the preview width the tests expect. The third column's
    // 100 pixels do not count, because that column becomes the preview.
    addTextColumn(view, "Nome", 150);
    addTextColumn(view, "Cidade", 100);
    obs = addTextColumn(view, "Obs", 100);
    TcxCustomDataController* dc = view->DataController();
    {
      UpdateLock<TcxCustomDataController> lock(dc);
      dc->SetRecordCount(3);
      const char* names[] = {"Ana", "Bia", "Caio"};
      const char* notes[] = {"curta", kLong, "outra"};
      // Record 1 gets the long text between two short ones, so its height can be compared with its
      // neighbours'. Cidade is left without values.
      for (Integer r = 0; r < 3; ++r) {
        dc->SetValue(r, 0, std::string(names[r]));
        dc->SetValue(r, obs->Index(), std::string(notes[r]));
      }
    }
    view->Preview()->SetColumn(obs);
    view->Preview()->SetVisible(true);
    relayout();
  }
  // The layout may be rebuilt here, so view infos are fetched again afterwards instead of being
  // kept across the call.
  void relayout() {
    grid->LayoutChanged();
    pumpFor(20);
  }
  TcxGridTableViewInfo* viewInfo() { return static_cast<TcxGridTableViewInfo*>(view->ViewInfo()); }
  TcxGridRowsViewInfo* rows() { return viewInfo()->GetRowsViewInfo(); }
  // The cast is unchecked: the index must be that of a data row, which holds here because the
  // tests group nothing.
  TcxGridDataRowViewInfo* row(Integer AIndex) { return static_cast<TcxGridDataRowViewInfo*>(rows()->Row(AIndex)); }
  // Null while the preview is hidden.
  TcxGridPreviewCellViewInfo* preview(Integer AIndex) { return row(AIndex)->PreviewViewInfo(); }

  TcxGridColumn* obs = nullptr;
};

// The rows' picture covers a row's data part: not its level indents or its separator, and
// not a preview that has a picture of its own.
TEST_F(GridPreviewTest, TheRowsPictureCoversTheDataPartAndLeavesAPreviewWithItsOwnPicture) {
  // Both bitmaps are locals, so the view's pointers to them are set back to null before the test
  // ends.
  TBitmap content, own;
  for (TBitmap* b : {&content, &own}) {
    b->SetWidth(8);
    b->SetHeight(8);
  }
  view->OptionsView()->SetRowSeparatorWidth(3);
  view->BackgroundBitmaps()->SetContent(&content);
  relayout();
  TcxGridDataRowViewInfo* r = row(0);
  ASSERT_NE(r, nullptr);
  // Starts from the whole row and trims it: the left edge moves past the indents and the bottom
  // moves up to the end of the data part, which leaves out the 3-pixel separator.
  TRect expected = r->Bounds;
  expected.left = r->GetDataLeft();
  expected.bottom = r->Bounds.top + r->GetDataHeight();
  ASSERT_LT(expected.bottom, r->Bounds.bottom) << "the separator lies below the data part";
  EXPECT_EQ(txt(r->GetBackgroundBitmapBounds()), txt(expected)) << "the preview shares the rows' picture";

  view->BackgroundBitmaps()->SetPreview(&own);
  relayout();
  r = row(0);
  expected.top = r->CellsAreaBounds().top;
  expected.bottom = r->CellsAreaBounds().bottom;
  ASSERT_LT(expected.bottom - expected.top, r->GetDataHeight()) << "the preview takes part of the data height";
  EXPECT_EQ(txt(r->GetBackgroundBitmapBounds()), txt(expected)) << "the preview keeps its own picture";
  view->BackgroundBitmaps()->SetPreview(nullptr);
  view->BackgroundBitmaps()->SetContent(nullptr);
}

TEST_F(GridPreviewTest, AFixedNumberOfLinesSitsBelowOrAboveTheCells) {
  // Without automatic height the line count alone sets the height, so the one-word text of record
  // 0 still gets two lines.
  view->Preview()->SetAutoHeight(false);
  view->Preview()->SetMaxLineCount(2);
  struct Case {
    TcxGridPreviewPlace place;
    const char* name;
  } cases[] = {{ppBottom, "bottom"}, {ppTop, "top"}};
  for (const Case& k : cases) {
    view->Preview()->SetPlace(k.place);
    relayout();
    ASSERT_NE(preview(0), nullptr) << k.name;
    // Two lines of the preview font, 4 pixels, and the grid line under it.
    Integer lineHeight = viewInfo()->GetFontHeight(preview(0)->Params.Font);
    // With a line height of 13 this is 26 + 4 + 1 = 31 pixels.
    Integer height = 2 * lineHeight + 4 + 1;
    Integer dataHeight = rows()->DataRowHeight();
    TRect r = row(0)->Bounds;
    EXPECT_EQ(r.bottom - r.top, dataHeight + height) << k.name;
    // The preview spans the cells area of both visible columns: 0..250.
    Integer previewTop = k.place == ppTop ? r.top : r.top + dataHeight;
    EXPECT_EQ(txt(preview(0)->Bounds), txt(TRect{0, previewTop, 250, previewTop + height})) << k.name;
    // For a data height of 18 and a preview of 31, the cells start 31 below the row's top with
    // ppTop and at the top itself with ppBottom, where the preview starts at 18.
    Integer cellsTop = k.place == ppTop ? r.top + height : r.top;
    EXPECT_EQ(row(0)->CellsAreaBounds().top, cellsTop) << k.name;
    EXPECT_EQ(row(0)->FindCell(0)->Bounds.top, cellsTop) << k.name;
    EXPECT_EQ(row(1)->Bounds.top, r.bottom) << k.name;
  }
  // The preview column has no cell of its own.
  EXPECT_EQ(row(0)->GetCellCount(), 2);
  EXPECT_EQ(row(0)->GetCellViewInfoByItem(obs), preview(0));
}

TEST_F(GridPreviewTest, WithAutomaticHeightTheTextDecidesUpToTheLineLimit) {
  // Zero means no line limit. Automatic height is not set here, so the test relies on it being on
  // by default.
  view->Preview()->SetMaxLineCount(0);
  relayout();
  Integer shortHeight = preview(0)->PreviewHeight();
  Integer longHeight = preview(1)->PreviewHeight();
  Integer lineHeight = viewInfo()->GetFontHeight(preview(0)->Params.Font);
  EXPECT_GE(longHeight, shortHeight + 2 * lineHeight) << "the long text takes three lines or more";
  EXPECT_EQ(row(1)->Bounds.bottom - row(1)->Bounds.top, rows()->DataRowHeight() + longHeight);
  view->Preview()->SetMaxLineCount(2);
  relayout();
  // Both heights contain the same fixed pixels, so they differ by exactly one line: 18 against 31
  // for a line height of 13.
  EXPECT_EQ(preview(1)->PreviewHeight(), shortHeight + lineHeight) << "two lines at most";
  view->Preview()->SetVisible(false);
  relayout();
  EXPECT_EQ(preview(0), nullptr);
  EXPECT_EQ(row(0)->Bounds.bottom - row(0)->Bounds.top, rows()->DataRowHeight());
}

// The preview font comes from the style event, which tells the view nothing when it is set:
// a layout that measured again would see the new font at once, one that reads the cache
// keeps the height measured before.
struct PreviewStyleSwitch : TObject {
  TcxStyle* Style = nullptr;
  // Gives the same style for any record and item. The style is borrowed; the test keeps it alive.
  void GetStyle(TcxCustomGridTableView*, TcxCustomGridRecord*, TcxCustomGridTableItem*, TcxStyle*& AStyle) {
    AStyle = Style;
  }
};

TEST_F(GridPreviewTest, TheHeightIsMeasuredOnceAndAgainOnlyForInvalidatedRecords) {
  view->Preview()->SetAutoHeight(false);
  view->Preview()->SetMaxLineCount(2);
  relayout();
  Integer lineHeight = viewInfo()->GetFontHeight(preview(0)->Params.Font);
  Integer low = 2 * lineHeight + 4 + 1;
  auto cached = [&](Integer ARecord) {
    return dynamic_cast<TcxGridTableViewInfoCacheItem*>(view->ViewInfoCache()->GetItem(ARecord));
  };
  for (Integer r = 0; r < 3; ++r) {
    ASSERT_NE(cached(r), nullptr) << r;
    EXPECT_TRUE(cached(r)->IsPreviewHeightAssigned()) << r;
    EXPECT_EQ(cached(r)->PreviewHeight(), low) << r;
  }

  std::unique_ptr<TcxStyle, TObjectDeleter> big(new TcxStyle(nullptr));
  big->Font()->SetName("Arial");
  big->Font()->SetHeight(30);
  Integer bigLine = viewInfo()->GetFontHeight(big->Font());
  // Makes sure that low and high differ clearly; with nearly equal fonts the cache checks would
  // prove nothing.
  ASSERT_GT(bigLine, lineHeight + 5);
  Integer high = 2 * bigLine + 4 + 1;
  PreviewStyleSwitch styles;
  styles.Style = big.get();
  view->Styles()->OnGetPreviewStyle = TcxGridGetCellStyleEvent(&styles, &PreviewStyleSwitch::GetStyle);
  auto heights = [&] {
    std::string s;
    for (Integer r = 0; r < 3; ++r) {
      TRect b = preview(r)->Bounds;
      s += (r ? " " : "") + std::to_string(b.bottom - b.top);
    }
    return s;
  };
  auto expected = [](Integer A, Integer B, Integer C) {
    return std::to_string(A) + " " + std::to_string(B) + " " + std::to_string(C);
  };

  relayout();
  EXPECT_EQ(heights(), expected(low, low, low)) << "a new layout reads the cache";
  // Rules out that the heights stayed low merely because the style never arrived.
  EXPECT_EQ(preview(1)->Params.Font->Height(), 30) << "the new rows do see the new font";

  // Drops the cached values of record 1 alone; records 0 and 2 keep the low height although the
  // new style applies to them too.
  view->ViewInfoCache()->GetItem(1)->UnassignValues(true);
  EXPECT_FALSE(cached(1)->IsPreviewHeightAssigned());
  EXPECT_FALSE(cached(1)->IsHeightAssigned) << "the record height goes with it";
  relayout();
  EXPECT_EQ(heights(), expected(low, high, low)) << "only the invalidated record measures again";
  TRect r0 = row(0)->Bounds, r1 = row(1)->Bounds;
  EXPECT_EQ(r1.bottom - r1.top, rows()->DataRowHeight() + high);
  EXPECT_EQ(r1.top, r0.bottom);
  EXPECT_EQ(row(2)->Bounds.top, r1.bottom) << "the next row moves down under the taller one";

  // A size change of the view invalidates every record.
  view->SizeChanged();
  pumpFor(20);
  EXPECT_EQ(heights(), expected(high, high, high));
  // The handler's object and the style are locals, so the event is cleared before they go.
  view->Styles()->OnGetPreviewStyle = TcxGridGetCellStyleEvent();
}

TEST_F(GridPreviewTest, AClickOnThePreviewFocusesItsRecord) {
  TRect p = preview(2)->Bounds;
  TPoint at{p.left + 60, (p.top + p.bottom) / 2};
  TcxCustomGridHitTest* hit = viewInfo()->GetHitTest(at);
  // An assertion rather than an expectation, because the next line casts the hit without a check.
  ASSERT_EQ(hit->HitTestCode(), 231);
  EXPECT_EQ(static_cast<TcxGridRecordHitTest*>(hit)->RecordIndex, 2);
  view->Site()->SetFocus();
  clickAt(view->Site(), at);
  pumpFor(50);
  EXPECT_EQ(view->Controller()->FocusedRecordIndex(), 2);
}

TEST_F(GridPreviewTest, PaintsTheIndentedTextInThePreviewColourInTheStandardAndFlatLooks) {
  // Focus goes to record 2, so that record 1, whose preview is examined, is not painted as the
  // focused one.
  view->Controller()->SetFocusedRecordIndex(2);
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    const std::string name = kind == lfStandard ? "standard" : "flat";
    grid->LookAndFeel()->SetKind(kind);
    relayout();
    TBitmap shot;
    captureClient(view->Site(), shot);
    savePng(shot, "grid-preview-" + name);
    TRect p = preview(1)->Bounds;
    const uint32_t background = static_cast<uint32_t>(ColorToRGB(preview(1)->Params.Color)) & 0xFFFFFF;
    const uint32_t text = static_cast<uint32_t>(ColorToRGB(preview(1)->Params.TextColor)) & 0xFFFFFF;
    // The extents start crossed over, so the first inked pixel sets both. If nothing is painted
    // they stay crossed and the ASSERT_LT below fails.
    Integer left = p.right, right = p.left, textPixels = 0;
    // The last pixel row is skipped because the grid line lies there and would count as ink.
    for (Integer y = p.top; y < p.bottom - 1; ++y)
      for (Integer x = p.left; x < p.right - 1; ++x) {
        uint32_t c = pixelAt(shot, x, y);
        if (c == background) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        // Blended edge pixels widen the extents but are not counted here, since only the exact
        // text colour matches.
        if (c == text) ++textPixels;
      }
    ASSERT_LT(left, right) << name;
    // Left indent 20, right indent 5 (less the editor's own pixel).
    EXPECT_GE(left, p.left + 20) << name;
    EXPECT_LE(left, p.left + 23) << name;
    EXPECT_LT(right, p.right - 5) << name;
    EXPECT_GT(textPixels, 30) << name << ": drawn in the preview's text colour";
  }
}

}  // namespace
