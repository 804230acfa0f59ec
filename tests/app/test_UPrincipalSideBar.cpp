// The main window's side bar, as the stored form makes it: one group "Projetos" with the
// items "Abrir" and "Salvar", their hints and large images from the form's large image
// list (an opened folder and a floppy disk), painted where the layout puts them. The
// pointer on an item's image raises a frame around it, a press sinks it, and a bar that
// may select keeps the sunken frame on the item clicked. The pointer resting on an item
// shows the item's hint below it; an item click has no handler and changes nothing. The
// whole window goes to a PNG for a person to look at.
#include <cstdlib>

#include "app/UPrincipal.h"
#include "dx/bars/dxsbar.h"
#include "platform/gui/GuiTestSupport.h"
#include "tests/app/MainWindowTestSupport.h"

namespace {

class MainWindowSideBarTest : public MainWindowTestBase {
protected:
  TdxSideBar* bar() const { return form->dxSideBar1; }
  TdxSideBarItem* item(Integer Index) const { return bar()->Groups()->Items(0)->Items()->Items(Index); }
  TdxSideItemViewInfo* infoOf(TdxSideBarItem* Item) const { return bar()->ViewInfo()->FindItemViewInfo(Item); }
  TPoint imageCentre(TdxSideBarItem* Item) const {
    const TRect a = infoOf(Item)->ImageArea;
    return {(a.left + a.right) / 2, (a.top + a.bottom) / 2};
  }
  // Puts the pointer on the form beside the side bar, so that no item is hot.
  void pointerAwayFromTheBar() {
    guitest::moveMouseTo(form->ClientToScreen(TPoint{bar()->Left() + bar()->Width() + 60, form->ClientHeight() - 40}));
    ASSERT_TRUE(guitest::pumpUntil([&] { return bar()->FocusedItem() == nullptr; }));
  }
};

// Image Index of List drawn over Background: its transparent pixels show Background.
void drawOver(TCustomImageList* List, Integer Index, TColor Background, TBitmap& Out) {
  Out.SetPixelFormat(pf24bit);
  Out.SetSize(List->Width(), List->Height());
  Out.Canvas()->Brush()->SetStyle(bsSolid);
  Out.Canvas()->Brush()->SetColor(Background);
  Out.Canvas()->FillRect(TRect{0, 0, List->Width(), List->Height()});
  List->Draw(Out.Canvas(), 0, 0, Index);
}

Integer lightness(uint32_t Color) {
  return static_cast<Integer>((Color & 0xFF) * 299 + ((Color >> 8) & 0xFF) * 587 + ((Color >> 16) & 0xFF) * 114);
}

// The pixels of the one-pixel ring just outside an item's image, where its frame goes:
// the middle of each side.
struct Ring {
  uint32_t top, left, bottom, right;
};

Ring ringAround(TBitmap& Shot, const TRect& Image) {
  const Integer cx = (Image.left + Image.right) / 2, cy = (Image.top + Image.bottom) / 2;
  return {guitest::pixelAt(Shot, cx, Image.top - 1), guitest::pixelAt(Shot, Image.left - 1, cy),
          guitest::pixelAt(Shot, cx, Image.bottom), guitest::pixelAt(Shot, Image.right, cy)};
}

std::string ringText(const Ring& R) {
  return "top " + guitest::hexOf(R.top) + " left " + guitest::hexOf(R.left) + " bottom " + guitest::hexOf(R.bottom) +
         " right " + guitest::hexOf(R.right);
}

bool isBare(const Ring& R, uint32_t Background) {
  return R.top == Background && R.left == Background && R.bottom == Background && R.right == Background;
}
// A raised frame: light top and left edges over dark bottom and right ones; sunken: the
// other way round. Every edge stands out from the background.
bool isFramed(const Ring& R, uint32_t Background, bool Raised) {
  if (R.top == Background || R.left == Background || R.bottom == Background || R.right == Background) return false;
  const bool lightTopLeft = lightness(R.top) > lightness(R.bottom) && lightness(R.left) > lightness(R.right);
  const bool darkTopLeft = lightness(R.top) < lightness(R.bottom) && lightness(R.left) < lightness(R.right);
  return Raised ? lightTopLeft : darkTopLeft;
}

TEST_F(MainWindowSideBarTest, TheStoredFormGivesTheGroupItsItemsHintsAndImages) {
  TdxSideBar* bar = form->dxSideBar1;
  ASSERT_EQ(bar->Groups()->Count(), 1);
  TdxSideGroup* g = bar->Groups()->Items(0);
  EXPECT_EQ(g->Caption(), "Projetos");
  EXPECT_EQ(bar->ActiveGroup(), g);
  EXPECT_EQ(bar->LargeImages(), form->LIGrandes);
  EXPECT_EQ(bar->Width(), 105);
  EXPECT_EQ(bar->Align(), alLeft);
  EXPECT_EQ(bar->PaintStyle(), sbpsFlat);
  EXPECT_EQ(bar->GroupFont()->Name(), "MS Sans Serif");
  EXPECT_EQ(bar->ItemFont()->Color(), clWindow);
  struct Expected {
    const char* caption;
    const char* customData;
    const char* hint;
    Integer largeImage;
  } items[] = {{"Abrir", "Abrir Projetos", "Abrir projetos", 1}, {"Salvar", "Salvar", "Salvar Projetos", 2}};
  ASSERT_EQ(g->ItemCount(), 2);
  for (Integer i = 0; i < 2; ++i) {
    TdxSideBarItem* item = g->Items()->Items(i);
    EXPECT_EQ(item->Caption(), items[i].caption);
    EXPECT_EQ(item->CustomData(), items[i].customData);
    EXPECT_EQ(item->Hint(), items[i].hint);
    EXPECT_EQ(item->LargeImage(), items[i].largeImage);
    EXPECT_EQ(item->StoredItem(), nullptr);
  }
}

// Image 1 ("Abrir") is an opened folder, mostly yellow; image 2 ("Salvar") a floppy disk,
// mostly blue; image 0, which no item shows, a stack of sheets. Around each shape the image is transparent: drawn over black and over white,
// a transparent pixel takes the colour under it, a pixel of the shape keeps its own.
TEST_F(MainWindowSideBarTest, TheLargeImageListHoldsAnOpenedFolderAndAFloppyDisk) {
  TImageList* list = form->LIGrandes;
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Width(), 32);
  EXPECT_EQ(list->Height(), 32);
  EXPECT_TRUE(list->Masked());
  struct Expected {
    const char* what;
    bool (*mostly)(uint32_t);
  } images[] = {
      {"an opened folder (yellow)",
       [](uint32_t c) { return (c & 0xFF) >= 200 && ((c >> 8) & 0xFF) >= 150 && ((c >> 16) & 0xFF) <= 128; }},
      {"a floppy disk (blue)",
       [](uint32_t c) {
         const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
         return b >= r + 60 && b >= g + 40;
       }},
  };
  for (Integer i = 0; i < 2; ++i) {
    SCOPED_TRACE(images[i].what);
    TBitmap onBlack, onWhite;
    drawOver(list, i + 1, clBlack, onBlack);
    drawOver(list, i + 1, clWhite, onWhite);
    Integer opaque = 0, matching = 0;
    for (Integer y = 0; y < 32; ++y)
      for (Integer x = 0; x < 32; ++x) {
        const uint32_t c = guitest::pixelAt(onBlack, x, y);
        if (c != guitest::pixelAt(onWhite, x, y)) continue;
        ++opaque;
        if (images[i].mostly(c)) ++matching;
      }
    for (TPoint corner : {TPoint{0, 0}, TPoint{31, 0}, TPoint{0, 31}, TPoint{31, 31}})
      EXPECT_NE(guitest::pixelAt(onBlack, corner.x, corner.y), guitest::pixelAt(onWhite, corner.x, corner.y))
          << "corner " << corner.x << "," << corner.y << " should be transparent";
    EXPECT_GT(opaque, 32 * 32 / 3) << "the shape should fill much of the image";
    EXPECT_GT(matching * 2, opaque) << matching << " of " << opaque << " pixels have the expected colour";
  }
}

// Each item's image shows, pixel for pixel, in the image area the layout gives the item:
// centred across the bar above the caption. With the pointer elsewhere no frame surrounds it.
TEST_F(MainWindowSideBarTest, EachItemShowsItsImageWhereTheLayoutPlacesIt) {
  ASSERT_NO_FATAL_FAILURE(pointerAwayFromTheBar());
  TCustomImageList* list = bar()->GetLargeImages();
  ASSERT_EQ(list, form->LIGrandes);
  TBitmap shot;
  guitest::captureClient(bar(), shot);
  const uint32_t background = static_cast<uint32_t>(ColorToRGB(bar()->Color())) & 0xFFFFFF;
  for (Integer i = 0; i < 2; ++i) {
    TdxSideBarItem* it = item(i);
    SCOPED_TRACE(it->Caption());
    TdxSideItemViewInfo* info = infoOf(it);
    ASSERT_NE(info, nullptr);
    const TRect a = info->ImageArea;
    ASSERT_EQ(a.right - a.left, 32);
    ASSERT_EQ(a.bottom - a.top, 32);
    EXPECT_LE(a.bottom, info->CaptionArea.top) << "the image sits above the caption";
    EXPECT_LE(std::abs(a.left - (bar()->ClientWidth() - a.right)), 1) << "the image is centred across the bar";
    TBitmap expected;
    drawOver(list, it->LargeImage(), bar()->Color(), expected);
    Integer wrong = 0, drawn = 0;
    for (Integer y = 0; y < 32; ++y)
      for (Integer x = 0; x < 32; ++x) {
        const uint32_t want = guitest::pixelAt(expected, x, y);
        if (want != background) ++drawn;
        if (guitest::pixelAt(shot, a.left + x, a.top + y) != want) ++wrong;
      }
    EXPECT_GT(drawn, 32 * 32 / 3) << "the item's image should be there to see";
    EXPECT_EQ(wrong, 0) << "pixels of the image area that differ from image " << it->LargeImage();
    const Ring ring = ringAround(shot, a);
    EXPECT_TRUE(isBare(ring, background)) << ringText(ring);
  }
}

// The pointer on "Abrir"'s image raises a frame around that image only; holding the button
// down sinks it; the release (the pointer moving on) raises it again. This window's bar does
// not select. A bar that may select keeps the clicked item's frame sunken after the pointer
// leaves.
TEST_F(MainWindowSideBarTest, ThePointerOnAnImageRaisesAFramePressingSinksItAndAClickSelects) {
  ASSERT_NO_FATAL_FAILURE(pointerAwayFromTheBar());
  TdxSideBarItem* abrir = item(0);
  TdxSideBarItem* salvar = item(1);
  ASSERT_NE(infoOf(abrir), nullptr);
  ASSERT_NE(infoOf(salvar), nullptr);
  const TRect abrirImage = infoOf(abrir)->ImageArea, salvarImage = infoOf(salvar)->ImageArea;
  const uint32_t background = static_cast<uint32_t>(ColorToRGB(bar()->Color())) & 0xFFFFFF;
  const TPoint onAbrir = imageCentre(abrir);
  TBitmap shot;

  guitest::moveMouseTo(bar()->ClientToScreen(onAbrir));
  ASSERT_TRUE(guitest::pumpUntil([&] { return bar()->FocusedItem() == abrir; }));
  guitest::captureClient(bar(), shot);
  EXPECT_TRUE(isFramed(ringAround(shot, abrirImage), background, true)) << ringText(ringAround(shot, abrirImage));
  EXPECT_TRUE(isBare(ringAround(shot, salvarImage), background)) << ringText(ringAround(shot, salvarImage));
  TBitmap window;
  guitest::captureWindow(form->Handle(), window);
  guitest::savePng(window, "main-window-sidebar-hot");

  guitest::pressAndDrag(bar(), onAbrir, onAbrir);
  guitest::pumpFor(50);
  guitest::captureClient(bar(), shot);
  EXPECT_TRUE(isFramed(ringAround(shot, abrirImage), background, false)) << ringText(ringAround(shot, abrirImage));
  guitest::releaseMouse();
  guitest::moveMouseTo(bar()->ClientToScreen(TPoint{onAbrir.x + 1, onAbrir.y}));
  guitest::pumpUntilIdle();
  guitest::captureClient(bar(), shot);
  EXPECT_TRUE(isFramed(ringAround(shot, abrirImage), background, true)) << ringText(ringAround(shot, abrirImage));
  EXPECT_EQ(bar()->SelectedItem(), nullptr) << "the stored form does not let the bar select";

  bar()->SetCanSelected(true);
  guitest::clickAt(bar(), imageCentre(salvar));
  guitest::pumpUntilIdle();
  EXPECT_EQ(bar()->SelectedItem(), salvar);
  ASSERT_NO_FATAL_FAILURE(pointerAwayFromTheBar());
  guitest::pumpUntilIdle();
  guitest::captureClient(bar(), shot);
  EXPECT_TRUE(isFramed(ringAround(shot, salvarImage), background, false)) << ringText(ringAround(shot, salvarImage));
  EXPECT_TRUE(isBare(ringAround(shot, abrirImage), background)) << ringText(ringAround(shot, abrirImage));
  EXPECT_TRUE(boxes().Calls().empty());
}

TEST_F(MainWindowSideBarTest, RestingOnAnItemShowsItsHintAndAClickChangesNothing) {
  TdxSideBar* bar = form->dxSideBar1;
  TdxSideBarItem* salvar = bar->Groups()->Items(0)->Items()->Items(1);
  TdxSideItemViewInfo* info = bar->ViewInfo()->FindItemViewInfo(salvar);
  ASSERT_NE(info, nullptr) << "both items fit the side bar";
  const TRect c = info->CaptionArea;
  const TPoint onCaption{(c.left + c.right) / 2, (c.top + c.bottom) / 2};
  guitest::moveMouseTo(bar->ClientToScreen(onCaption));
  ASSERT_TRUE(guitest::pumpUntil([&] { return bar->HintShown(); }));
  EXPECT_EQ(bar->HintWindow()->Caption(), "Salvar Projetos");
  TBitmap shot;
  guitest::captureWindow(form->Handle(), shot);
  guitest::savePng(shot, "main-window-sidebar-hint");

  guitest::clickAt(bar, onCaption);
  guitest::pumpUntilIdle();
  EXPECT_EQ(bar->Groups()->Items(0)->ItemCount(), 2);
  EXPECT_TRUE(boxes().Calls().empty()) << "an item click has no handler in this window";
  EXPECT_FALSE(bar->HintShown()) << "the click takes the hint away";
}

}  // namespace
