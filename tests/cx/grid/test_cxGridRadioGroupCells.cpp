// A radio group shown in grid cells: its items painted as radio glyphs with captions, the
// item of the cell's value checked, in the standard and the flat looks; the size it asks
// for; and a click on an item of a cell that opens the editor choosing that item.
#include <string>

#include "../foundation/CxTestHelpers.h"
#include "ControllerTestSupport.h"
#include "cx/grid/cxGridCustomTableViewInfo.h"
#include "cx/editors/choices/cxRadioGroup.h"

using namespace controllertest;
using namespace guitest;

namespace {

class RadioGroupCellsTest : public TableControllerFixture {
protected:
  void SetUp() override {
    TableControllerFixture::SetUp();
    // The city column as a radio group of three items in three columns, whose captions are
    // the cities of rows 0 to 2 (rows 3 and 4 match none).
    cidade->SetPropertiesClass(TcxRadioGroupProperties::StaticClass());
    auto* properties = static_cast<TcxRadioGroupProperties*>(cidade->Properties());
    for (const char* caption : {"C0", "C1", "C2"}) properties->Items()->Add()->SetCaption(caption);
    properties->SetColumns(3);
    cidade->SetWidth(180);
    fillPeople();
    grid->LookAndFeel()->SetNativeStyle(false);
  }
  TcxCustomRadioGroupViewInfo* cellInfo(Integer ARow) {
    TcxCustomGridRecordViewInfo* info = view->ViewData()->Records(ARow)->ViewInfo();
    if (!info) return nullptr;
    TcxGridTableDataCellViewInfo* cell = info->GetCellViewInfoByItem(cidade);
    return cell ? dynamic_cast<TcxCustomRadioGroupViewInfo*>(cell->EditViewInfo()) : nullptr;
  }
  // Dark pixels (the checked glyph's dot) in the 3x3 square at a glyph's centre.
  static Integer darkAtCentre(TBitmap& AShot, const TRect& AGlyph) {
    const TPoint c = guitest::centreOf(AGlyph);
    Integer n = 0;
    for (Integer dx = -1; dx <= 1; ++dx)
      for (Integer dy = -1; dy <= 1; ++dy) {
        const uint32_t p = pixelOf(AShot, c.x + dx, c.y + dy);
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200) ++n;
      }
    return n;
  }
};

}  // namespace

TEST_F(RadioGroupCellsTest, CellsPaintTheItemsWithTheValuesItemCheckedInBothLooks) {
  struct Case {
    const char* Name;
    TcxLookAndFeelKind Kind;
  } cases[] = {{"standard", lfStandard}, {"flat", lfFlat}};
  std::vector<std::vector<uint32_t>> glyphPixels;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    grid->LookAndFeel()->SetKind(c.Kind);
    showFocused();
    controller()->SetFocusedRecordIndex(4);
    pumpFor(60);
    TBitmap shot;
    captureClient(view->Site(), shot);
    savePng(shot, std::string("cx-grid-radio-") + c.Name);
    for (Integer row = 0; row < 4; ++row) {
      TcxCustomRadioGroupViewInfo* vi = cellInfo(row);
      ASSERT_NE(vi, nullptr) << "row " << row;
      ASSERT_EQ(vi->Items.size(), 3u);
      EXPECT_EQ(vi->ItemIndex, row < 3 ? row : -1) << "row " << row;
      // Three columns side by side in the cell, one row high, each with its glyph at the left.
      for (Integer i = 0; i < 3; ++i) {
        const TRect g = vi->GlyphRect(i);
        EXPECT_EQ(vi->Items[static_cast<size_t>(i)].Column, i);
        EXPECT_GE(g.left, vi->Bounds.left);
        EXPECT_LE(g.bottom, vi->Bounds.bottom);
        const Integer dark = darkAtCentre(shot, g);
        if (i == vi->ItemIndex)
          EXPECT_GE(dark, 4) << "row " << row << " item " << i << ": the checked dot";
        else
          EXPECT_EQ(dark, 0) << "row " << row << " item " << i << ": no dot";
        // The caption's ink right of the glyph.
        const TRect& item = vi->Items[static_cast<size_t>(i)].Bounds;
        EXPECT_GT(countNot(shot, TRect{g.right + 2, item.top, item.right, item.bottom}, pixelOf(shot, item.right - 2, item.top + 1)), 4)
            << "row " << row << " item " << i << ": caption";
      }
    }
    // The unchecked glyph of row 0's second item, for the comparison of the looks.
    const TRect g = cellInfo(0)->GlyphRect(1);
    std::vector<uint32_t> pixels;
    for (Integer y = g.top; y < g.bottom; ++y)
      for (Integer x = g.left; x < g.right; ++x) pixels.push_back(pixelOf(shot, x, y));
    glyphPixels.push_back(pixels);
  }
  EXPECT_NE(glyphPixels[0], glyphPixels[1]) << "the standard and flat glyphs differ";
}

TEST_F(RadioGroupCellsTest, TheSizeForAutoSizeFollowsTheCaptionsGlyphsAndRows) {
  auto* properties = static_cast<TcxRadioGroupProperties*>(cidade->Properties());
  showFocused();
  TBitmap bmp;
  bmp.SetWidth(10);
  bmp.SetHeight(10);
  TcxCanvas canvas(bmp.Canvas());
  TObjectPtr<TcxCustomEditStyle> own(New<TcxEditStyle>(nullptr, true));
  own->SetFont(view->Site()->Font());
  canvas.SetFont(view->Site()->Font());
  const Integer h0 = canvas.TextHeight("Zg") + 2;  // in place, not native: two pixels of text spacing
  const TSize glyph = cxLookAndFeelPainter(lfStandard)->GetRadioButtonSize();
  const Integer widest = std::max({canvas.TextWidth("C0"), canvas.TextWidth("C1"), canvas.TextWidth("C2")});
  struct Case {
    Integer Columns;
    Integer Width;
    TSize Expected;
  } cases[] = {
      // No width: (widest + 7 + glyph) per column, plus 1 in place; rows as high as the taller
      // of the glyph and a line.
      {3, -1, TSize{(widest + 7 + glyph.cx) * 3 + 1, std::max(glyph.cy, h0)}},
      {1, -1, TSize{widest + 7 + glyph.cx + 1, std::max(glyph.cy, h0) * 3}},
      // A given width is kept; rows one line high.
      {2, 150, TSize{150, h0 * 2}},
  };
  for (const Case& c : cases) {
    properties->SetColumns(c.Columns);
    TcxEditSizeProperties sizeProperties;
    sizeProperties.Width = c.Width;
    TSize size{0, 0};
    properties->GetEditSize(&canvas, own.get(), true, Variant("C1"), sizeProperties, size);
    EXPECT_EQ(size.cx, c.Expected.cx) << c.Columns << " columns, width " << c.Width;
    EXPECT_EQ(size.cy, c.Expected.cy) << c.Columns << " columns, width " << c.Width;
  }
}

TEST_F(RadioGroupCellsTest, AClickOnAnItemOfACellOpensTheEditorWithThatItemChosen) {
  showFocused();
  pumpFor(30);
  TcxCustomRadioGroupViewInfo* vi = cellInfo(0);
  ASSERT_NE(vi, nullptr);
  const TPoint target = guitest::centreOf(vi->Items[2].Bounds);
  clickAt(view->Site(), target);
  pumpFor(60);
  if (!cidade->Editing()) {
    // The first click may only focus the cell.
    clickAt(view->Site(), target);
    pumpFor(60);
  }
  ASSERT_TRUE(cidade->Editing());
  auto* group = dynamic_cast<TcxCustomRadioGroup*>(editing()->Edit());
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(pumpUntil([&] { return group->ItemIndex() == 2; })) << group->ItemIndex();
  EXPECT_EQ(VarToStr(group->EditValue()), "C2");
  // Leaving the record (a click on another row) writes the choice into it.
  clickAt(view->Site(), cellCenter(3, nome));
  pumpUntil([&] { return !cidade->Editing(); });
  pumpFor(60);
  EXPECT_EQ(valueAt(0, 2), "C2");
}
