/*
 * Checks an image list from the outside: what it holds after each edit, which pixels it gives back
 * or draws, whom it tells about changes, and what survives storing and copying. Small bitmaps in a
 * few flat colours go in, and single pixels read back through GetBitmap or Draw tell which image
 * sits at which index. Drawing is also compared pixel by pixel with ImageList_DrawEx called on the
 * same native handle, over a table of styles, formats, backgrounds and positions. Each test builds
 * lists of its own, so the tests share no state and may run in any order.
 */
#include "platform/gui/ImgList.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiTestHelpers.h"
#include "MenusTestSupport.h"
#include "TestFramework.h"
#include "platform/rtl/Classes.h"

namespace {

// Colours are written 0x00BBGGRR, as COLORREF has them, so red is the low byte and yellow, red
// plus green, is 0x00FFFF.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kYellow = 0x00FFFF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFuchsia = 0xFF00FF;

// A W x H bitmap filled with Back and, when Square is set, a square of Square from
// (4,4) to (12,12) in cell 0.
std::unique_ptr<TBitmap> cell(uint32_t back, uint32_t square = 0xFFFFFFFF, int w = 16, int h = 16) {
  // The default of square, 0xFFFFFFFF, means no square. It differs from kWhite, 0x00FFFFFF, so a
  // white square can still be asked for. The bitmap may be wider than one image, which is how the
  // strips are made.
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(w, h);
  bmp->Canvas()->Brush()->SetColor(static_cast<TColor>(back));
  bmp->Canvas()->FillRect(Rect(0, 0, w, h));
  if (square != 0xFFFFFFFF) {
    bmp->Canvas()->Brush()->SetColor(static_cast<TColor>(square));
    // The right and bottom edges are exclusive, so the square covers pixels 4 to 11. In a 16 x 16
    // cell the middle, (8,8), lies inside it and the corner (1,1) outside; the tests sample these
    // two points to tell ink from background.
    bmp->Canvas()->FillRect(Rect(4, 4, 12, 12));
  }
  return bmp;
}

// A 16 x 16 bitmap with four quadrants: red, green / blue, yellow.
std::unique_ptr<TBitmap> quadrants() {
  // The whole cell starts red and the other three quadrants are painted over it, so the top left
  // one is what remains.
  auto bmp = cell(kRed);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(static_cast<TColor>(kGreen));
  c->FillRect(Rect(8, 0, 16, 8));
  c->Brush()->SetColor(static_cast<TColor>(kBlue));
  c->FillRect(Rect(0, 8, 8, 16));
  c->Brush()->SetColor(static_cast<TColor>(kYellow));
  c->FillRect(Rect(8, 8, 16, 16));
  return bmp;
}

// The colour at the middle of each quadrant of image Index, as GetBitmap gives it.
std::vector<uint32_t> quadrantColors(TCustomImageList& list, int index) {
  // The sample points 4 and 12 are the middles of 8-pixel quadrants, so this fits lists of 16 x 16
  // images only. The result runs top left, top right, bottom left, bottom right.
  TBitmap out;
  makeWhite(out, list.Width(), list.Height());
  list.GetBitmap(index, &out);
  return {pixelOf(out, 4, 4), pixelOf(out, 12, 4), pixelOf(out, 4, 12), pixelOf(out, 12, 12)};
}

// Identifies an image by one pixel. For a 16 x 16 list that is (8,8), so a cell with a square
// answers with the square's colour and a plain cell with its fill: cell(kFuchsia, kGreen) reads as
// green.
uint32_t centerColor(TCustomImageList& list, int index) {
  TBitmap out;
  makeWhite(out, list.Width(), list.Height());
  list.GetBitmap(index, &out);
  return pixelOf(out, list.Width() / 2, list.Height() / 2);
}

// Keeps the sender of each notice, so the length of senders is the number of notices. The event is
// bound to this object, which therefore has to outlive whatever may still fire it.
class ChangeCounter : public TObject {
public:
  std::vector<TObject*> senders;
  void Changed(TObject* Sender) { senders.push_back(Sender); }
  TNotifyEvent onChange() { return TNotifyEvent(this, &ChangeCounter::Changed); }
};

}  // namespace

// =======================================================================================
// Adding, replacing and removing
// =======================================================================================

TEST(ImageListContents, AddInsertReplaceDeleteKeepCountAndOrder) {
  TImageList list(16, 16);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Add(cell(kRed).get(), nullptr), 0);
  EXPECT_EQ(list.AddMasked(cell(kFuchsia, kGreen).get(), clFuchsia), 1);
  // A strip three cells wide adds three images.
  auto strip = cell(kBlue, 0xFFFFFFFF, 48, 16);
  // Add returns the index of the first image it added. The list is now red, green, blue, blue,
  // blue.
  EXPECT_EQ(list.Add(strip.get(), nullptr), 2);
  ASSERT_EQ(list.Count(), 5);

  list.Insert(0, cell(kYellow).get(), nullptr);
  ASSERT_EQ(list.Count(), 6);
  EXPECT_EQ(centerColor(list, 0), kYellow);
  EXPECT_EQ(centerColor(list, 1), kRed) << "the images after the insertion move up";
  EXPECT_EQ(centerColor(list, 2), kGreen);

  list.Replace(1, cell(kWhite, kBlue).get(), nullptr);
  EXPECT_EQ(centerColor(list, 1), kBlue);
  // After this the list reads yellow, blue, green, red, blue, blue. The new image goes in at index
  // 3 and the count must stay at 6.
  list.ReplaceMasked(3, cell(kFuchsia, kRed).get(), clFuchsia);
  EXPECT_EQ(list.Count(), 6) << "ReplaceMasked leaves no temporary image behind";
  EXPECT_EQ(centerColor(list, 3), kRed);

  // A strip inserted keeps its images in order at the place asked.
  auto pair = cell(kYellow, 0xFFFFFFFF, 32, 16);
  pair->Canvas()->Brush()->SetColor(static_cast<TColor>(kGreen));
  pair->Canvas()->FillRect(Rect(16, 0, 32, 16));
  list.Insert(1, pair.get(), nullptr);
  ASSERT_EQ(list.Count(), 8);
  EXPECT_EQ(centerColor(list, 1), kYellow);
  EXPECT_EQ(centerColor(list, 2), kGreen);
  EXPECT_EQ(centerColor(list, 3), kBlue);
  // The second Delete uses the same index because the first one moved the green image down into
  // it. Both images of the inserted pair are gone and the order from before the insertion is back.
  list.Delete(1);
  list.Delete(1);

  list.Delete(0);
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(centerColor(list, 0), kBlue);
  // Before the move the list is blue, green, red, blue, blue. Taking the first image out and
  // putting it at index 2 gives green, red, blue, blue, blue, so the target index counts in the
  // finished order.
  list.Move(0, 2);
  EXPECT_EQ(centerColor(list, 2), kBlue);
  EXPECT_EQ(centerColor(list, 0), kGreen);

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// With one image in the list, 0 is the only index that holds an image. Just past the end, negative
// and far past the end all raise the same message, and a bitmap 8 pixels wide is refused by a list
// of 16-pixel images.
TEST(ImageListContents, BadIndexesAndSizesRaise) {
  TImageList list(16, 16);
  list.Add(cell(kRed).get(), nullptr);
  EXPECT_EQ(RaisedMessage<EInvalidOperation>([&] { list.Delete(1); }), "Invalid ImageList Index");
  EXPECT_EQ(RaisedMessage<EInvalidOperation>([&] { list.Delete(-1); }), "Invalid ImageList Index");
  EXPECT_EQ(RaisedMessage<EInvalidOperation>([&] { list.Replace(2, cell(kRed).get(), nullptr); }),
            "Invalid ImageList Index");
  EXPECT_EQ(RaisedMessage<EInvalidOperation>([&] { list.Insert(3, cell(kRed).get(), nullptr); }),
            "Invalid ImageList Index");
  EXPECT_EQ(RaisedMessage<EInvalidOperation>([&] { list.Add(cell(kRed, 0xFFFFFFFF, 8, 16).get(), nullptr); }),
            "Invalid image size");
  // A null bitmap is answered with -1 and no exception. The count of 1 afterwards shows that none
  // of the refused calls left a partial change behind.
  EXPECT_EQ(list.Add(nullptr, nullptr), -1);
  EXPECT_EQ(list.Count(), 1);
}

TEST(ImageListContents, ChangingTheSizeEmptiesTheList) {
  TImageList list(16, 16);
  list.Add(cell(kRed).get(), nullptr);
  list.SetWidth(24);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Width(), 24);
  int cx = 0, cy = 0;
  // The size is asked of the native list too, since the wrapper's Width alone would not show that
  // the handle behind it has been made anew for 24 x 16.
  ImageList_GetIconSize(list.Handle(), &cx, &cy);
  EXPECT_EQ(cx, 24);
  EXPECT_EQ(cy, 16);
}

TEST(ImageListContents, FileLoadCutsABitmapIntoImagesOfTheListWidth) {
  auto strip = cell(kBlue, 0xFFFFFFFF, 48, 16);
  strip->Canvas()->Brush()->SetColor(static_cast<TColor>(kRed));
  // Only the middle third is repainted, so the three images cut from the file must come out blue,
  // red, blue.
  strip->Canvas()->FillRect(Rect(16, 0, 32, 16));
  std::string path = tempFile("strip.bmp");
  strip->SaveToFile(path);
  TImageList list(16, 16);
  list.Add(cell(kGreen).get(), nullptr);
  EXPECT_TRUE(list.FileLoad(rtBitmap, path, clNone));
  // The file goes away right after the first load, which both cleans up and makes the same path a
  // missing file for the second FileLoad below.
  DeleteFileA(path.c_str());
  EXPECT_EQ(list.Count(), 3) << "the file replaces the list's images";
  EXPECT_EQ(centerColor(list, 0), kBlue);
  EXPECT_EQ(centerColor(list, 1), kRed);
  EXPECT_FALSE(list.FileLoad(rtBitmap, path, clNone)) << "a missing file loads nothing";
  EXPECT_EQ(list.Count(), 3);
}

// =======================================================================================
// Reading images back and drawing
// =======================================================================================

TEST(ImageListPixels, GetBitmapReturnsThePixelsThatWereAdded) {
  TImageList list(16, 16);
  list.Add(cell(kWhite).get(), nullptr);
  // The quadrants go in at index 1, behind a white image, so that reading from the wrong cell
  // would show. Four different colours also reveal a flipped or shifted image, which a plain cell
  // would hide.
  list.Add(quadrants().get(), nullptr);
  EXPECT_EQ(quadrantColors(list, 1), (std::vector<uint32_t>{kRed, kGreen, kBlue, kYellow}));

  TIcon icon;
  list.GetIcon(1, &icon);
  EXPECT_EQ(icon.Width(), 16);
  EXPECT_FALSE(icon.Empty());
  EXPECT_EQ(list.AddIcon(&icon), 2);
  EXPECT_EQ(quadrantColors(list, 2), (std::vector<uint32_t>{kRed, kGreen, kBlue, kYellow}));
}

TEST(ImageListPixels, MaskedColourStaysBackgroundAndTheSourceIsUntouched) {
  TImageList list(16, 16);
  auto source = cell(kFuchsia, kBlue);
  list.AddMasked(source.get(), clFuchsia);
  EXPECT_TRUE(PixelIs(*source, 1, 1, kFuchsia)) << "the caller's bitmap keeps its mask colour";

  TBitmap canvas;
  makeWhite(canvas, 40, 40);
  // Drawn at (10,10), image pixel (1,1) lands on canvas pixel (11,11) and the square's middle
  // (8,8) on (18,18).
  list.Draw(canvas.Canvas(), 10, 10, 0);
  EXPECT_TRUE(PixelIs(canvas, 11, 11, kWhite)) << "masked pixels leave the canvas as it was";
  EXPECT_TRUE(PixelIs(canvas, 18, 18, kBlue));

  // clNone adds the image without a mask: drawn whole.
  list.AddMasked(source.get(), clNone);
  makeWhite(canvas, 40, 40);
  list.Draw(canvas.Canvas(), 10, 10, 1);
  EXPECT_TRUE(PixelIs(canvas, 11, 11, kFuchsia));
}

TEST(ImageListPixels, DisabledDrawingIsEmbossedAndKeepsTheBackground) {
  TImageList list(16, 16);
  list.AddMasked(cell(kFuchsia, kBlue).get(), clFuchsia);

  // A teal canvas, so that neither the shadow nor the highlight colour is already there.
  constexpr uint32_t kTeal = 0x808000;
  auto enabled = cell(kTeal, 0xFFFFFFFF, 40, 40);
  auto disabled = cell(kTeal, 0xFFFFFFFF, 40, 40);
  list.Draw(enabled->Canvas(), 10, 10, 0, true);
  list.Draw(disabled->Canvas(), 10, 10, 0, false);
  EXPECT_TRUE(PixelIs(*enabled, 18, 18, kBlue));
  EXPECT_TRUE(PixelIs(*disabled, 18, 18, static_cast<uint32_t>(ColorToRGB(clBtnShadow))))
      << "the ink of a disabled image is the shadow colour";
  EXPECT_TRUE(PixelIs(*disabled, 11, 11, kTeal)) << "transparent pixels stay background";
  // The square covers 14..21 on the canvas; the highlight copy lies one pixel down and right.
  EXPECT_TRUE(PixelIs(*disabled, 22, 22, static_cast<uint32_t>(ColorToRGB(clBtnHighlight))));
  // This is image pixel (3,3), just up and left of the square. The highlight is shifted only down
  // and right, so the canvas must still show here.
  EXPECT_TRUE(PixelIs(*disabled, 13, 13, kTeal));
}

TEST(ImageListPixels, BackgroundColourFillsTheMaskedPixels) {
  TImageList list(16, 16);
  list.AddMasked(cell(kFuchsia, kBlue).get(), clFuchsia);
  list.SetBkColor(clYellow);
  EXPECT_EQ(list.BkColor(), clYellow);
  TBitmap canvas;
  makeWhite(canvas, 40, 40);
  list.Draw(canvas.Canvas(), 0, 0, 0);
  EXPECT_TRUE(PixelIs(canvas, 1, 1, kYellow));
  list.SetBkColor(clNone);
  EXPECT_EQ(list.BkColor(), clNone);
}

// Drawing through the list gives ImageList_DrawEx's pixels, whatever the list, the image,
// the style and the destination.

namespace {

// clNone and clDefault are markers, not colours, so they are turned into the API's own markers
// before ColorToRGB could resolve them to some RGB value.
COLORREF drawExColor(TColor c) {
  if (c == clNone) return CLR_NONE;
  if (c == clDefault) return CLR_DEFAULT;
  return static_cast<COLORREF>(ColorToRGB(c));
}

// The destination's pixels, one 0x00RRGGBB-ish DWORD each, read at 32 bits.
std::vector<uint32_t> allPixels(TBitmap& bmp) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = bmp.Width();
  // A negative height asks for rows from the top down, so pixel (x,y) is element y * width + x,
  // which the failure message in SameAsDrawEx relies on. At 32 bits a row needs no padding, so
  // width times height elements are enough.
  bi.bmiHeader.biHeight = -bmp.Height();
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<uint32_t> px(static_cast<size_t>(bmp.Width() * bmp.Height()));
  // GetDIBits requires a bitmap that is not selected into a device context, so the handle is taken
  // out of the TBitmap for the read and has to be put back before the function returns.
  HBITMAP h = bmp.ReleaseHandle();
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, h, 0, static_cast<UINT>(bmp.Height()), px.data(), &bi, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  bmp.SetHandle(h);
  return px;
}

// A destination in Format with a busy background: columns of colours that the test images
// also use, on a field of Back.
void paintBackground(TBitmap& bmp, TPixelFormat format, uint32_t back) {
  bmp.SetPixelFormat(format);
  bmp.SetSize(40, 36);
  bmp.Canvas()->Brush()->SetColor(static_cast<TColor>(back));
  bmp.Canvas()->FillRect(Rect(0, 0, 40, 36));
  const uint32_t stripes[] = {kBlue, kFuchsia, 0x000000, kYellow, 0x808080};
  // Stripes 3 pixels wide start at x = 0, 7, 14, 21, 28 and 35, and the sixth takes the first
  // colour again. They begin at row 20, so the rows above keep the plain field.
  for (int x = 0; x < 40; x += 7) {
    bmp.Canvas()->Brush()->SetColor(static_cast<TColor>(stripes[(x / 7) % 5]));
    bmp.Canvas()->FillRect(Rect(x, 20, x + 3, 36));
  }
}

::testing::AssertionResult SameAsDrawEx(TCustomImageList& list, int index, TDrawingStyle style, TImageType type,
                                        TPixelFormat format, uint32_t back, int x, int y) {
  // Both destinations start with the same pixels, so any difference afterwards comes from the
  // drawing. One is drawn through the list, the other by the API straight from the list's handle.
  TBitmap ours, theirs;
  paintBackground(ours, format, back);
  paintBackground(theirs, format, back);
  list.Draw(ours.Canvas(), x, y, index, style, type, true);
  UINT flags = (type == itMask ? ILD_MASK : 0) |
               (style == dsTransparent ? ILD_TRANSPARENT
                : style == dsSelected  ? ILD_SELECTED
                : style == dsFocus     ? ILD_FOCUS
                                       : ILD_NORMAL);
  // The two zeros for the width and height ask for the whole image. The colours come from the
  // list's own settings, so a list with a background colour is compared with that colour in force.
  ImageList_DrawEx(list.Handle(), index, theirs.Canvas()->Handle(), x, y, 0, 0, drawExColor(list.BkColor()),
                   drawExColor(list.BlendColor()), flags);
  std::vector<uint32_t> a = allPixels(ours), b = allPixels(theirs);
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return ::testing::AssertionFailure() << "image " << index << " style " << int(style) << " format "
                                           << int(format) << " at (" << x << "," << y << "): pixel ("
                                           << i % 40 << "," << i / 40 << ") is " << hexColor(a[i])
                                           << ", ImageList_DrawEx gives " << hexColor(b[i]);
  return ::testing::AssertionSuccess();
}

// Every image of List in every style, format, background and position of the table.
void expectSameAsDrawEx(TCustomImageList& list, const char* what) {
  // Each image goes through 3 styles, 4 formats, 3 backgrounds and 3 places, 108 comparisons. On
  // the 40 x 36 destination the first place fits whole, (-5,-7) is cut at the left and top, and
  // (30,26) at the right and bottom, since 30 + 16 and 26 + 16 pass its edges.
  const TPixelFormat formats[] = {pf24bit, pf32bit, pf16bit, pf1bit};
  const uint32_t backs[] = {kWhite, 0x000000, 0x808000};
  const TDrawingStyle styles[] = {dsNormal, dsTransparent, dsSelected};
  const TPoint places[] = {{3, 5}, {-5, -7}, {30, 26}};
  for (int index = 0; index < list.Count(); ++index)
    for (TDrawingStyle style : styles)
      for (TPixelFormat format : formats)
        for (uint32_t back : backs)
          for (const TPoint& at : places)
            EXPECT_TRUE(SameAsDrawEx(list, index, style, itImage, format, back, at.x, at.y)) << what;
  // The mask is compared once, for the first image; an empty list has no index 0 to draw.
  if (list.Count() > 0) {
    EXPECT_TRUE(SameAsDrawEx(list, 0, dsNormal, itMask, pf24bit, kWhite, 3, 5)) << what;
  }
}

// A green 16 x 16 image with a red square, and a mask that leaves only the square opaque:
// the green under the mask stays in the list's image.
void addWithOwnMask(TCustomImageList& list) {
  auto image = cell(kGreen, kRed);
  TBitmap mask;
  mask.SetMonochrome(true);
  mask.SetSize(16, 16);
  // In a mask, white pixels are transparent and black ones opaque, so it starts all white and the
  // square is cut out in black.
  mask.Canvas()->Brush()->SetColor(clWhite);
  mask.Canvas()->FillRect(Rect(0, 0, 16, 16));
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.Canvas()->FillRect(Rect(4, 4, 12, 12));
  list.Add(image.get(), &mask);
}

// A 32-bit 16 x 16 bitmap: blue, half transparent in its top half when WithAlpha.
std::unique_ptr<TBitmap> cell32(bool withAlpha) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = 16;
  bi.bmiHeader.biHeight = -16;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP h = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  auto* px = static_cast<uint32_t*>(bits);
  // A DIB pixel is 0xAARRGGBB, with blue in the low byte, unlike the colour constants above.
  // 0x80000080 is blue at alpha 0x80 with the colour already multiplied by it, 0xFF becoming 0x80.
  // The first 128 pixels are the top 8 rows, as the height is negative; the other pixels have an
  // alpha of zero.
  for (int i = 0; i < 256; ++i) px[i] = withAlpha && i < 128 ? 0x80000080u : 0x000000FFu;
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetHandle(h);
  return bmp;
}

}  // namespace

TEST(ImageListPixels, DrawingMatchesDrawExForEveryKindOfList) {
  {
    TImageList masked(16, 16);
    masked.AddMasked(cell(kFuchsia, kBlue).get(), clFuchsia);  // transparent around the square
    masked.AddMasked(quadrants().get(), clNone);                // no transparent pixel
    addWithOwnMask(masked);                                     // ink under the mask
    expectSameAsDrawEx(masked, "masked list");
    // The same images are compared again, now that their transparent pixels are to be filled with
    // yellow and no longer left as the destination had them.
    masked.SetBkColor(clYellow);
    expectSameAsDrawEx(masked, "masked list on a background colour");
  }
  {
    TImageList plain(16, 16);
    plain.SetMasked(false);
    plain.Add(quadrants().get(), nullptr);
    plain.AddMasked(cell(kFuchsia, kBlue).get(), clFuchsia);
    expectSameAsDrawEx(plain, "unmasked list");
  }
  {
    TImageList deep(16, 16);
    // Handing over a native list is how the test picks the colour depth. It has room for two
    // images at first, so the third one added below makes it grow.
    deep.SetHandle(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2));
    deep.Add(cell32(false).get(), nullptr);
    deep.Add(cell32(true).get(), nullptr);
    deep.AddMasked(cell(kFuchsia, kBlue).get(), clFuchsia);
    expectSameAsDrawEx(deep, "32-bit list with an alpha image");
  }
  {
    TImageList rgb(16, 16);
    rgb.SetHandle(ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
    rgb.AddMasked(cell(kFuchsia, kBlue).get(), clFuchsia);
    rgb.Add(quadrants().get(), nullptr);
    expectSameAsDrawEx(rgb, "24-bit list");
  }
}

TEST(ImageListPixels, DrawingShowsTheImagesAfterEveryChange) {
  TImageList list(16, 16);
  list.AddMasked(cell(kFuchsia, kBlue).get(), clFuchsia);
  list.AddMasked(quadrants().get(), clNone);
  // Each call draws on a fresh white canvas, so a masked pixel reads as white. Drawing after every
  // change means that anything the list kept from an earlier draw would show up as an old colour.
  auto drawnAt = [&](int index, int x, int y) {
    TBitmap out;
    makeWhite(out, 16, 16);
    list.Draw(out.Canvas(), 0, 0, index);
    return pixelOf(out, x, y);
  };
  EXPECT_EQ(hexColor(drawnAt(0, 8, 8)), hexColor(kBlue));

  list.ReplaceMasked(0, cell(kFuchsia, kGreen).get(), clFuchsia);
  EXPECT_EQ(hexColor(drawnAt(0, 8, 8)), hexColor(kGreen)) << "a replaced image";

  // An open update holds back notices, not the pixels: a draw in the middle of it must already
  // show the new image.
  list.BeginUpdate();
  list.ReplaceMasked(0, cell(kFuchsia, kRed).get(), clFuchsia);
  EXPECT_EQ(hexColor(drawnAt(0, 8, 8)), hexColor(kRed)) << "an image replaced inside an update";
  list.EndUpdate();

  list.Move(1, 0);
  EXPECT_EQ(hexColor(drawnAt(0, 4, 4)), hexColor(kRed)) << "the moved quadrants";
  EXPECT_EQ(hexColor(drawnAt(1, 8, 8)), hexColor(kRed)) << "the square moved down";
  list.Delete(0);
  EXPECT_EQ(hexColor(drawnAt(0, 1, 1)), hexColor(kWhite)) << "the square's image after a delete";

  // The nine images take indexes 1 to 9, yellow for even i and green for odd. Index 8 is i = 7,
  // green, and index 9 is i = 8, yellow.
  for (int i = 0; i < 9; ++i) list.AddMasked(cell(kFuchsia, i % 2 ? kGreen : kYellow).get(), clFuchsia);
  EXPECT_EQ(hexColor(drawnAt(8, 8, 8)), hexColor(kGreen)) << "an image added after the list grew";
  EXPECT_EQ(hexColor(drawnAt(9, 8, 8)), hexColor(kYellow)) << "an image added after the list grew";

  list.SetMasked(false);
  EXPECT_EQ(hexColor(drawnAt(0, 1, 1)), hexColor(0x000000))
      << "an unmasked list draws the whole cell, the pixels the mask had blackened included";
  expectSameAsDrawEx(list, "after the changes");
}

// =======================================================================================
// Change notification
// =======================================================================================

TEST(ImageListChanges, LinksAndOnChangeHearEveryChangeOnceAfterAnUpdate) {
  // The counters are declared before the list and the links, so they are destroyed after them and
  // every bound event has a live target. The list and links are held by pointers because the test
  // frees some of them midway.
  ChangeCounter first, second, own;
  auto list = std::make_unique<TImageList>(16, 16);
  list->SetOnChange(own.onChange());
  auto link1 = std::make_unique<TChangeLink>();
  auto link2 = std::make_unique<TChangeLink>();
  link1->SetOnChange(first.onChange());
  link2->SetOnChange(second.onChange());
  list->RegisterChanges(link1.get());
  list->RegisterChanges(link2.get());
  EXPECT_EQ(link1->Sender(), list.get());

  list->Add(cell(kRed).get(), nullptr);
  ASSERT_EQ(first.senders.size(), 1u);
  EXPECT_EQ(first.senders[0], list.get());
  EXPECT_EQ(second.senders.size(), 1u);
  EXPECT_EQ(own.senders.size(), 1u);

  list->BeginUpdate();
  list->Add(cell(kRed).get(), nullptr);
  list->Delete(0);
  // Three changes of different kinds fall inside one update, and together they may raise only a
  // single notice when it closes.
  list->SetBkColor(clRed);
  EXPECT_EQ(first.senders.size(), 1u) << "nothing while the update is open";
  list->EndUpdate();
  EXPECT_EQ(first.senders.size(), 2u) << "one notice at its end";

  list->UnRegisterChanges(link2.get());
  EXPECT_EQ(link2->Sender(), nullptr);
  link1.reset();  // freeing a link unregisters it
  // No link is registered any more, so only the list's own OnChange hears this: its count goes to
  // 3 while both link counters stay at 2.
  list->Clear();
  EXPECT_EQ(first.senders.size(), 2u);
  EXPECT_EQ(second.senders.size(), 2u);
  EXPECT_EQ(own.senders.size(), 3u);

  list->RegisterChanges(link2.get());
  list.reset();
  EXPECT_EQ(link2->Sender(), nullptr) << "a freed list lets go of its links";
}

// =======================================================================================
// Copying and storing
// =======================================================================================

TEST(ImageListStorage, ImagesRoundTripThroughTheirStoredBytes) {
  TImageList list(16, 16);
  list.Add(quadrants().get(), nullptr);
  list.AddMasked(cell(kFuchsia, kBlue).get(), clFuchsia);
  TMemoryStream bytes;
  list.WriteData(&bytes);
  ASSERT_GT(bytes.Size(), 4);
  EXPECT_EQ(std::string(static_cast<const char*>(bytes.Memory()), 2), "IL");

  // The receiving list starts at 32 x 32 so that the width of 16 found afterwards can only have
  // come from the stream.
  TImageList copy(32, 32);
  bytes.SetPosition(0);
  copy.ReadData(&bytes);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Width(), 16);
  EXPECT_EQ(quadrantColors(copy, 0), (std::vector<uint32_t>{kRed, kGreen, kBlue, kYellow}));
  TBitmap canvas;
  makeWhite(canvas, 16, 16);
  copy.Draw(canvas.Canvas(), 0, 0, 1);
  EXPECT_TRUE(PixelIs(canvas, 1, 1, kWhite)) << "the mask came along";
  EXPECT_TRUE(PixelIs(canvas, 8, 8, kBlue));
  EXPECT_TRUE(copy.Equal(&list));

  TMemoryStream junk;
  // The 17 bytes are the text without its terminating zero. They do not start with the "IL" mark,
  // so the read must raise.
  junk.Write("not an image list", 17);
  junk.SetPosition(0);
  EXPECT_EQ(RaisedMessage<EReadError>([&] { copy.ReadData(&junk); }), "Failed to read ImageList data from stream");
}

TEST(ImageListStorage, StoredFormCarriesPropertiesAndImages) {
  auto* source = new StreamRoot(nullptr);
  auto* list = new TImageList(source);
  list->SetName("ImageList1");
  // The size is set before the image is added, because changing it empties the list. Width and
  // height differ, so mixing them up in the stored form would show.
  list->SetWidth(12);
  list->SetHeight(11);
  list->SetBkColor(clSilver);
  auto image = cell(kGreen, 0xFFFFFFFF, 12, 11);
  list->Add(image.get(), nullptr);
  std::string text = textFormOf(source);
  EXPECT_NE(text.find("Bitmap = {"), std::string::npos) << text;
  EXPECT_NE(text.find("Width = 12"), std::string::npos) << text;
  EXPECT_EQ(text.find("Masked"), std::string::npos) << "defaults are not written:\n" << text;

  auto* target = new StreamRoot(nullptr);
  copyThroughStream(source, target);
  auto* copy = dynamic_cast<TImageList*>(target->FindComponent("ImageList1"));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Count(), 1);
  EXPECT_EQ(copy->Width(), 12);
  EXPECT_EQ(copy->Height(), 11);
  EXPECT_EQ(copy->BkColor(), clSilver);
  EXPECT_EQ(centerColor(*copy, 0), kGreen);
  // The source root owns the original list and the target root the copy, so freeing the two roots
  // frees the lists as well.
  source->Free();
  target->Free();
}

TEST(ImageListStorage, AssignCopiesImagesAndSettings) {
  TImageList source(20, 10);
  source.SetDrawingStyle(dsTransparent);
  source.SetBlendColor(clRed);
  source.Add(cell(kYellow, 0xFFFFFFFF, 20, 10).get(), nullptr);
  // The copy starts with another size, so Assign has to take over the dimensions along with the
  // images and the drawing settings.
  TImageList copy(16, 16);
  copy.Assign(&source);
  EXPECT_EQ(copy.Width(), 20);
  EXPECT_EQ(copy.Height(), 10);
  EXPECT_EQ(copy.DrawingStyle(), dsTransparent);
  EXPECT_EQ(copy.BlendColor(), clRed);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(centerColor(copy, 0), kYellow);
  source.Clear();
  EXPECT_EQ(copy.Count(), 1) << "the copy has images of its own";
}
