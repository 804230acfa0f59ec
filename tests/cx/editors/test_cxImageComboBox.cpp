// The image combo box: items with images, values and descriptions; the value of the
// chosen item as the edit value, chosen by mouse and keys; the images in the editor and
// in its list.
#include <memory>
#include <string>

#include "EditorFormTestSupport.h"
#include "cx/editors/extra/cxEditRepositoryItems.h"
#include "cx/editors/extra/cxFilterControlUtils.h"
#include "cx/editors/extra/cxImageComboBox.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/ImgList.h"

using namespace guitest;

namespace {

// An image list of solid squares of the given colours.
TImageList* solidImages(TComponent* AOwner, Integer ASize, std::initializer_list<TColor> AColors) {
  // AOwner frees the list, so callers keep a plain pointer that must not be used once that owner
  // is gone.
  auto* images = New<TImageList>(AOwner);
  images->SetWidth(ASize);
  images->SetHeight(ASize);
  // A colour's place in AColors becomes its image index: given red, lime and blue, index 1 is the
  // lime square.
  for (TColor color : AColors) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(ASize, ASize);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect(Rect(0, 0, ASize, ASize));
    // Fuchsia is the transparent colour, so a square asked for in clFuchsia would leave nothing to
    // find in a capture.
    images->AddMasked(&bitmap, clFuchsia);
  }
  return images;
}

// ColorToRGB resolves system colours to real ones, so the result can be compared with a pixel read
// from a capture.
uint32_t rgbOf(TColor AColor) { return static_cast<uint32_t>(ColorToRGB(AColor)); }

// Gives each test a form with a combo of three items valued 10, 20 and 30, drawn with a red, a
// lime and a blue 16-pixel image. The form is not shown yet, so a test can still change settings
// before calling showAndActivate.
class ImageComboBoxTest : public edittest::EditorFormTest<TcxImageComboBox> {
protected:
  void SetUp() override {
    EditorFormTest::SetUp();
    form = newForm();
    form->SetBounds(60, 60, 420, 300);
    images = solidImages(form, 16, {clRed, clLime, clBlue});
    combo = newEdit(form);
    // The images must be set before the items are added: a new item takes its own index as its
    // image only if the list already reaches that far. The pixel checks rely on this, as no image
    // index is set here.
    combo->Properties()->SetImages(images);
    const char* names[] = {"Urbana", "Rural", "Indígena"};
    for (Integer i = 0; i < 3; ++i) {
      TcxImageComboBoxItem* item = combo->Properties()->ComboItems()->Add();
      item->SetDescription(names[i]);
      // Values of 10, 20 and 30 cannot be confused with the item indices 0, 1 and 2.
      item->SetValue(Variant(10 * (i + 1)));
    }
  }
  // Works for opening and closing alike, as it pumps messages until the popup state equals AOpen.
  // The result is false if that state is not reached, so callers assert on it.
  bool waitOpen(bool AOpen) {
    return pumpUntil([&] { return combo->HasPopupWindow() == AOpen; });
  }
  // Read from the view info at each call, so the point fits the layout of that moment. It is in
  // the combo's own coordinates, as clickAt expects.
  TPoint buttonCentre() {
    const TRect r = combo->GetViewInfo()->Button(0)->Bounds;
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The focus may land on the combo's window or on a child inside it, so both count as focused.
  void focusCombo() {
    combo->SetFocus();
    ASSERT_TRUE(pumpUntil([&] {
      HWND focus = GetFocus();
      return focus == combo->WindowHandle() || IsChild(combo->WindowHandle(), focus);
    }));
  }

  TForm* form = nullptr;
  TImageList* images = nullptr;
  TcxImageComboBox* combo = nullptr;
};

}  // namespace

TEST(ImageComboBoxItemsTest, NewItemsTakeTheirOwnImageWhileTheListHasEnough) {
  // Declared outside the loop, so each image list outlives the properties that refer to it in its
  // round.
  std::unique_ptr<TComponent> owner(New<TComponent>(nullptr));
  for (Integer imageCount : {5, 2}) {
    TObjectPtr<TcxImageComboBoxProperties> owned(New<TcxImageComboBoxProperties>(nullptr));
    TcxImageComboBoxProperties& properties = *owned;
    TImageList* list = New<TImageList>(owner.get());
    list->SetWidth(8);
    list->SetHeight(8);
    for (Integer i = 0; i < imageCount; ++i) {
      TBitmap bitmap;
      bitmap.SetSize(8, 8);
      list->AddMasked(&bitmap, clFuchsia);
    }
    properties.SetImages(list);
    for (Integer i = 0; i < 3; ++i) properties.ComboItems()->Add();
    EXPECT_EQ(0, properties.ComboItems()->Items(0)->ImageIndex()) << imageCount;
    // With 5 images the third item takes image 2. With 2 images the last index is 1, so the item
    // is left at -1.
    EXPECT_EQ(imageCount >= 3 ? 2 : -1, properties.ComboItems()->Items(2)->ImageIndex()) << imageCount << " images";
    EXPECT_TRUE(properties.ComboItems()->Items(2)->Value().IsNull());
  }
}

TEST(ImageComboBoxItemsTest, ValuesTextsAndLookupItems) {
  TObjectPtr<TcxImageComboBoxProperties> owned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& properties = *owned;
  TcxImageComboBoxItem* first = properties.ComboItems()->Add();
  first->SetValue(Variant(1));
  first->SetDescription("Um");
  first->SetImageIndex(4);
  TcxImageComboBoxItem* second = properties.ComboItems()->Add();
  second->SetValue(Variant(std::string("1")));
  second->SetDescription("Texto um");
  // The defaults answer for a value that no item has: 99 and Null both give image 7 and "Nenhum".
  properties.SetDefaultDescription("Nenhum");
  properties.SetDefaultImageIndex(7);
  struct Case {
    Variant Value;
    Integer Image;
    std::string Text;
  } cases[] = {
      {Variant(1), 4, "Um"},
      {Variant(std::string("1")), 4, "Um"},  // equal to the first item's value: the first wins
      {Variant(99), 7, "Nenhum"},
      {Null(), 7, "Nenhum"},
  };
  for (const Case& c : cases) {
    // -2 is not an expected result in any case, so an index the call failed to write would show
    // up.
    Integer image = -2;
    std::string text;
    properties.GetImageIndexAndText(c.Value, image, text);
    EXPECT_EQ(c.Image, image) << VarToStr(c.Value);
    EXPECT_EQ(c.Text, text) << VarToStr(c.Value);
    properties.GetDisplayText(c.Value, text);
    EXPECT_EQ(c.Text, text);
  }
  EXPECT_TRUE(properties.IsLookupItem("texto UM")) << "descriptions match without case";
  EXPECT_FALSE(properties.IsLookupItem("dois"));
  properties.SetShowDescriptions(false);
  EXPECT_FALSE(properties.IsLookupItem("Um")) << "never a lookup item without descriptions";
  Integer image = -2;
  // Starts as "x", so the empty text below can only have been written by the call, although value
  // 1 does have an item.
  std::string text = "x";
  properties.GetImageIndexAndText(Variant(1), image, text);
  EXPECT_EQ("", text);
}

TEST_F(ImageComboBoxTest, TheMouseChoosesAnItemAndItsValueAndImageShowInBothLooks) {
  showAndActivate(form);
  focusCombo();
  clickAt(combo, buttonCentre());
  ASSERT_TRUE(waitOpen(true));
  TcxCustomEditListBox* list = combo->LookupData()->GetList();
  ASSERT_NE(nullptr, list);
  // Gives the list time to paint before it is captured.
  pumpFor(100);
  TBitmap listShot;
  captureWindow(combo->PopupWindow()->WindowHandle(), listShot);
  savePng(listShot, "cximagecombo_list");
  // Row 1's image strip holds the green square.
  TRect row;
  // The list answers native list box messages. The rectangle is in client coordinates, which the
  // client capture and clickAt below share.
  SendMessageA(list->WindowHandle(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  EXPECT_EQ(18, RectHeight(row)) << "rows as high as an image and 2";
  TBitmap listClient;
  captureClient(list, listClient);
  EXPECT_EQ(rgbOf(clLime), pixelAt(listClient, row.left + 8, (row.top + row.bottom) / 2));
  // 40 pixels in is to the right of the 16-pixel image, so the click lands on the row but not on
  // its image.
  clickAt(list, TPoint{row.left + 40, (row.top + row.bottom) / 2});
  ASSERT_TRUE(waitOpen(false));
  EXPECT_EQ(20, combo->EditValue().AsInteger()) << "the chosen item's value";
  EXPECT_EQ("Rural", combo->Text());

  // The focus goes to another control first, so both looks are captured unfocused.
  focusHolder(form)->SetFocus();
  auto* viewInfo = static_cast<TcxImageComboBoxViewInfo*>(combo->GetViewInfo());
  for (TcxLookAndFeelKind kind : {lfStandard, lfFlat}) {
    combo->Style()->LookAndFeel()->SetKind(kind);
    pumpUntilIdle();
    TBitmap shot;
    captureClient(combo, shot);
    savePng(shot, std::string("cximagecombo_") + (kind == lfFlat ? "flat" : "standard"));
    // Read again in each round and only after the messages settle, since a change of look can move
    // the rectangles.
    const TRect image = viewInfo->ImageRect;
    EXPECT_EQ(viewInfo->TextRect.left, image.right + 2 + 2) << "the text 2 after the image, drawn 2 further in";
    // In a combo 21 high, (21 - 16) / 2 gives 2: the image starts 2 below the top and the odd
    // pixel is left underneath.
    EXPECT_EQ(viewInfo->Bounds.top + (RectHeight(viewInfo->Bounds) - 16) / 2, image.top) << "centred vertically";
    EXPECT_EQ(rgbOf(clLime), pixelAt(shot, (image.left + image.right) / 2, (image.top + image.bottom) / 2));
  }
}

TEST_F(ImageComboBoxTest, KeysWalkTheItemsAndAnUnknownValueShowsTheDefault) {
  // Starting on the first item gives Down a definite result, from 10 to 20, with the list still
  // closed.
  combo->SetEditValue(Variant(10));
  showAndActivate(form);
  focusCombo();
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return VarToStr(combo->EditValue()) == "20"; })) << "Down takes the next item";
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(true));
  pressKey(VK_DOWN);
  pressKey(VK_RETURN);
  ASSERT_TRUE(waitOpen(false));
  EXPECT_EQ(30, combo->EditValue().AsInteger()) << "F4, Down, Enter";
  EXPECT_TRUE(combo->ModifiedAfterEnter());

  combo->Properties()->SetDefaultDescription("(sem zona)");
  combo->Properties()->SetDefaultImageIndex(0);
  combo->SetEditValue(Variant(77));
  pumpUntilIdle();
  auto* viewInfo = static_cast<TcxImageComboBoxViewInfo*>(combo->GetViewInfo());
  // Image 0 is also the first item's image. The default text and the current key of -1 show that
  // it comes from the default and not from a chosen item.
  EXPECT_EQ(0, viewInfo->ImageIndex);
  EXPECT_EQ("(sem zona)", viewInfo->Text);
  EXPECT_EQ(-1, combo->LookupData()->CurrentKey()) << "no item is selected";
  combo->SetEditValue(Null());
  pumpUntilIdle();
  EXPECT_TRUE(combo->EditValue().IsNull());
}

TEST_F(ImageComboBoxTest, WithoutDescriptionsTheImageIsCentredAndLargeImagesGoToTheList) {
  combo->Properties()->SetShowDescriptions(false);
  TImageList* large = solidImages(form, 24, {clYellow, clAqua, clPurple});
  combo->Properties()->SetLargeImages(large);
  // Value 30 is the third item, with image 2: blue in the small list and purple in the large one.
  // The two lists can therefore be told apart by colour.
  combo->SetEditValue(Variant(30));
  showAndActivate(form);
  focusHolder(form)->SetFocus();
  pumpUntilIdle();
  auto* viewInfo = static_cast<TcxImageComboBoxViewInfo*>(combo->GetViewInfo());
  const TRect area = viewInfo->ClientAreaWithoutButtons();
  // Without a text the image has the whole area beside the buttons: 100 pixels wide would put it
  // (100 - 16) / 2 = 42 from the left.
  EXPECT_EQ(area.left + (RectWidth(area) - 16) / 2, viewInfo->ImageRect.left) << "centred";
  EXPECT_EQ("", viewInfo->Text);
  TBitmap shot;
  captureClient(combo, shot);
  EXPECT_EQ(rgbOf(clBlue), pixelAt(shot, viewInfo->ImageRect.left + 8, viewInfo->ImageRect.top + 8))
      << "the editor keeps the small images";

  focusCombo();
  clickAt(combo, buttonCentre());
  ASSERT_TRUE(waitOpen(true));
  pumpFor(100);
  TcxCustomEditListBox* list = combo->LookupData()->GetList();
  TRect row;
  SendMessageA(list->WindowHandle(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  // The row height follows the large images: 24 and 2 more, where the 16-pixel images gave 18.
  EXPECT_EQ(26, RectHeight(row));
  TBitmap listClient;
  captureClient(list, listClient);
  // 12 is half of the 24-pixel image. Row 0 would be red here if the list still drew the small
  // images.
  EXPECT_EQ(rgbOf(clYellow), pixelAt(listClient, row.left + 12, (row.top + row.bottom) / 2)) << "large images";
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(waitOpen(false));
}

TEST(ImageComboBoxFilterTest, TheFilterValueEditorIsAFixedImageComboWithDescriptions) {
  TcxFilterEditHelperClass helper = cxGetFilterEditsController()->FindHelper(TcxImageComboBoxProperties::StaticClass());
  ASSERT_EQ(TcxFilterImageComboBoxHelper::Instance(), helper);
  TObjectPtr<TcxImageComboBoxProperties> columnOwner(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& column = *columnOwner;
  // Both settings are the opposite of what the editor must have, so the checks below cannot pass
  // by plain copying from the column.
  column.SetShowDescriptions(false);
  column.SetImmediateDropDown(false);
  column.ComboItems()->Add()->SetDescription("Urbana");
  // The caller owns the created editor, hence the owning pointer.
  TObjectPtr<TcxCustomEdit> editor(helper->CreateValueEditor(&column));
  auto* combo = dynamic_cast<TcxImageComboBox*>(editor.get());
  ASSERT_NE(nullptr, combo);
  EXPECT_TRUE(combo->Properties()->ShowDescriptions());
  EXPECT_TRUE(combo->Properties()->ImmediateDropDown());
  EXPECT_EQ(lsFixedList, combo->Properties()->DropDownListStyle());
  EXPECT_EQ(1, combo->Properties()->ComboItems()->Count()) << "the column's items";
  EXPECT_EQ(1542, helper->GetSupportedOperators(&column, false));
  EXPECT_EQ(26118, helper->GetSupportedOperators(&column, true));
}

TEST(ImageComboBoxFilterTest, TheRepositoryItemDropsAnImageListThatLeaves) {
  std::unique_ptr<TComponent> owner(New<TComponent>(nullptr));
  auto* item = New<TcxEditRepositoryImageComboBoxItem>(owner.get());
  auto* images = New<TImageList>(owner.get());
  item->Properties()->SetImages(images);
  item->Properties()->SetLargeImages(images);
  // One list serves as both the small and the large images, so its removal has to clear two
  // references. Either one left behind would point to freed memory.
  delete images;
  EXPECT_EQ(nullptr, item->Properties()->Images());
  EXPECT_EQ(nullptr, item->Properties()->LargeImages());
}
