// The image combo box: items and their first image index, values matched by variant
// equality, display texts, stored forms, the repository item and filter helper, the value
// chosen by real mouse and keys, the images by pixels in the edit and the list, and image
// lists freed while in use.
#include <memory>
#include <string>

#include "TestFramework.h"
#include "tests/cx/editors/EditButtonTestSupport.h"
#include "tests/cx/editors/EditorFormTestSupport.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "cx/editors/support/cxExtEditUtils.h"
#include "cx/editors/support/cxFilterControlUtils.h"
#include "cx/editors/choices/cxImageComboBox.h"
#include "platform/gui/GuiTestSupport.h"

using namespace guitest;
using edittest::buttonRect;
using edittest::readForm;
using edittest::storedForm;

namespace {

// A TColor keeps red in its low byte and blue in its third, so 0x0000FF is red and 0xFF0000 is
// blue. pixelAt results are compared with these constants directly, without swapping channels.
constexpr TColor kRed = static_cast<TColor>(0x0000FF);
constexpr TColor kGreen = static_cast<TColor>(0x00FF00);
constexpr TColor kBlue = static_cast<TColor>(0xFF0000);
constexpr TColor kYellow = static_cast<TColor>(0x00FFFF);
constexpr TColor kPurple = static_cast<TColor>(0x800080);

// An image list of solid squares, one per colour.
TImageList* solidImages(TComponent* AOwner, std::initializer_list<TColor> AColors, Integer ASize = 16) {
  // Image i shows the i-th colour, and an empty colour list gives a sized list with no images.
  // With a null owner the caller must delete the list itself. The size is set before any cell is
  // added so that one cell makes exactly one image.
  auto* images = New<TImageList>(AOwner);
  images->SetWidth(ASize);
  images->SetHeight(ASize);
  for (TColor color : AColors) {
    TBitmap cell;
    cell.SetPixelFormat(pf24bit);
    cell.SetSize(ASize, ASize);
    cell.Canvas()->Brush()->SetColor(color);
    cell.Canvas()->FillRect(Rect(0, 0, ASize, ASize));
    // Without a mask the square is opaque right up to its edges, which lets a test demand the
    // exact colour at each pixel of an image.
    images->Add(&cell, nullptr);
  }
  return images;
}

// The image index is set explicitly after Add, replacing whatever index the new item gave itself.
// Returning the item lets a caller chain further setters, such as SetTag.
TcxImageComboBoxItem* addItem(TcxCustomImageComboBoxProperties* AProperties, const std::string& ADescription,
                              const Variant& AValue, TImageIndex AImage) {
  TcxImageComboBoxItem* item = AProperties->Items()->Add();
  item->SetDescription(ADescription);
  item->SetValue(AValue);
  item->SetImageIndex(AImage);
  return item;
}

// Fixture for the tests that need a real window. The combos it builds hold values 1, 2 and 3 at
// item indexes 0, 1 and 2, so an expected value is one more than its index.
class ImageComboTest : public edittest::EditorFormTest<TcxImageComboBox> {
protected:
  // A combo of three coloured items: "Urbano" 1 red, "Rural" 2 green, "Indígena" 3 blue.
  TcxImageComboBox* newCombo(TForm* AForm, Integer Y = 10) {
    TcxImageComboBox* combo = newEdit(AForm, Y);
    combo->SetBounds(10, Y, 200, 24);
    TcxImageComboBoxProperties* p = combo->Properties();
    // The form owns the image list, so it lives as long as the form unless a test deletes it
    // earlier.
    p->SetImages(solidImages(AForm, {kRed, kGreen, kBlue}));
    addItem(p, "Urbano", Variant(Integer(1)), 0);
    addItem(p, "Rural", Variant(Integer(2)), 1);
    addItem(p, "Indígena", Variant(Integer(3)), 2);
    return combo;
  }
  // Popups open and close through messages, so this pumps until the popup's presence equals AOpen.
  // The result is false if that state was not reached, and callers assert on it.
  bool waitPopup(TcxImageComboBox* ACombo, bool AOpen) {
    return pumpUntil([&] { return ACombo->HasPopupWindow() == AOpen; });
  }
  // The cast gives null if the drop-down's list is of another class, so a wrong list shows up as a
  // null pointer and not as a bad read.
  TcxImageComboBoxListBox* list(TcxImageComboBox* ACombo) {
    return dynamic_cast<TcxImageComboBoxListBox*>(ACombo->ImageLookupData()->GetList());
  }
  // The rectangle is in the list box's client coordinates and reflects scrolling, so it suits both
  // clickAt on the list and pixels from captureClient of it. AIndex counts from 0.
  RECT rowRect(TcxCustomEditListBox* AList, Integer AIndex) {
    RECT r{};
    SendMessageA(AList->Handle(), LB_GETITEMRECT, AIndex, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // ASSERT_TRUE needs a function returning void and leaves only this helper when it fails; the
  // calling test runs on. The extra pumping after the popup appears gives its list time to paint
  // before anything is captured or clicked.
  void openByButton(TcxImageComboBox* ACombo) {
    clickAt(ACombo, guitest::centreOf(buttonRect(ACombo, 0)));
    ASSERT_TRUE(waitPopup(ACombo, true));
    pumpFor(60);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Items and properties.

TEST(ImageComboItems, ANewItemTakesItsOwnIndexAsImageOnlyWhenEveryItemHasAnImage) {
  // Images is the size of the image list and Third the index expected on the third item. With 3
  // images indexes 0 to 2 exist, so the third item gets 2; with 2 images there is no index 2, so
  // it gets -1.
  struct Case {
    Integer Images;
    TImageIndex Third;
  } cases[] = {{5, 2}, {3, 2}, {2, -1}, {0, -1}};
  for (const Case& c : cases) {
    std::unique_ptr<TComponent> owner(New<TComponent>(nullptr));
    // Declared after the owner, so it is destroyed first and the properties are gone before the
    // image list they refer to.
    TObjectPtr<TcxImageComboBoxProperties> pOwned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& p = *pOwned;
    auto* images = solidImages(owner.get(), {});
    // Only the number of images matters here, so the cells are left unpainted.
    for (Integer i = 0; i < c.Images; ++i) {
      TBitmap cell;
      cell.SetSize(16, 16);
      images->Add(&cell, nullptr);
    }
    p.SetImages(images);
    p.Items()->Add();
    p.Items()->Add();
    TcxImageComboBoxItem* third = p.Items()->Add();
    EXPECT_EQ(third->ImageIndex(), c.Third) << c.Images << " images";
    EXPECT_TRUE(third->Value().IsNull());
  }
  // Having no image list at all must give the same -1 as having an empty one.
  TObjectPtr<TcxImageComboBoxProperties> noImagesOwned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& noImages = *noImagesOwned;
  EXPECT_EQ(noImages.Items()->Add()->ImageIndex(), -1);
}

// The two tags differ, 7 and 9, so the last check can tell a kept tag from a copied one. Image
// index 4 is stored as given although no image list is set, and it is copied along with the rest.
TEST(ImageComboItems, AssignCopiesDescriptionImageAndValueButNotTag) {
  TObjectPtr<TcxImageComboBoxProperties> pOwned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& p = *pOwned;
  TcxImageComboBoxItem* a = addItem(&p, "Urbano", Variant(std::string("U")), 4);
  a->SetTag(7);
  TcxImageComboBoxItem* b = p.Items()->Add();
  b->SetTag(9);
  b->Assign(a);
  EXPECT_EQ(b->Description(), "Urbano");
  EXPECT_EQ(b->ImageIndex(), 4);
  EXPECT_EQ(VarToStr(b->Value()), "U");
  EXPECT_EQ(b->Tag(), 9);
}

// Integer 1 and text "1" are equal under variant comparison. A setter that skipped equal values
// would keep the integer, so the check is on the variant's type and not on its value.
TEST(ImageComboItems, AValueOfAnotherTypeIsAChangeEvenWhenItComparesEqual) {
  TObjectPtr<TcxImageComboBoxProperties> pOwned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& p = *pOwned;
  TcxImageComboBoxItem* item = addItem(&p, "um", Variant(Integer(1)), -1);
  item->SetValue(Variant(std::string("1")));
  EXPECT_EQ(item->Value().VType(), Variant(std::string("1")).VType()) << "the text value replaced the integer";
}

// GetDisplayText and IndexOfValue are checked with the same values because they must agree: index
// -1 goes with the default description. Item "texto" can never be found by its own value, since
// "inteiro" before it already matches "1".
TEST(ImageComboProperties, DisplayTextIsTheFirstMatchingItemsDescriptionElseTheDefault) {
  TObjectPtr<TcxImageComboBoxProperties> pOwned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& p = *pOwned;
  p.SetDefaultDescription("(sem classe)");
  addItem(&p, "inteiro", Variant(Integer(1)), 0);
  addItem(&p, "texto", Variant(std::string("1")), 1);
  addItem(&p, "dois", Variant(Integer(2)), 2);
  struct Case {
    Variant Value;
    const char* Text;
    Integer Index;
  } cases[] = {
      {Variant(Integer(1)), "inteiro", 0},
      {Variant(std::string("1")), "inteiro", 0},  // equal by variant comparison: the first item wins
      {Variant(Integer(2)), "dois", 2},
      {Variant(Integer(9)), "(sem classe)", -1},
      {Null(), "(sem classe)", -1},
  };
  for (const Case& c : cases) {
    std::string text;
    p.GetDisplayText(c.Value, text);
    EXPECT_EQ(text, c.Text) << VarToStr(c.Value);
    EXPECT_EQ(p.Items()->IndexOfValue(c.Value), c.Index) << VarToStr(c.Value);
  }
  // The view of an unknown value: the default image and description; none without descriptions.
  p.SetDefaultImageIndex(5);
  // Starts at 0, so the 5 expected below can only come from describeValue writing the default
  // index.
  TImageIndex image = 0;
  std::string text;
  p.describeValue(Variant(Integer(9)), image, text);
  EXPECT_EQ(image, 5);
  EXPECT_EQ(text, "(sem classe)");
  // Hiding descriptions empties the text even for a value that has an item, while the item's image
  // index, 2 here, is still returned.
  p.SetShowDescriptions(false);
  p.describeValue(Variant(Integer(2)), image, text);
  EXPECT_EQ(image, 2);
  EXPECT_EQ(text, "");
}

// Matching ignores case for accented letters too, so "Í" equals "í", but it does not ignore the
// accent: "Indigena" with a plain i is no match.
TEST(ImageComboProperties, LookupItemsMatchDescriptionsWithoutCaseOnlyWithDescriptions) {
  TObjectPtr<TcxImageComboBoxProperties> pOwned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& p = *pOwned;
  addItem(&p, "Indígena", Variant(Integer(3)), -1);
  EXPECT_TRUE(p.IsLookupItem("INDÍGENA"));
  EXPECT_TRUE(p.IsLookupItem("indígena"));
  EXPECT_FALSE(p.IsLookupItem("Indigena"));
  // The two sums differ by 16, the bit that depends on having at least one button. Both contain
  // bit 32, which must disappear once descriptions are hidden.
  EXPECT_EQ(p.GetCapabilities(), p.Buttons()->Count() > 0 ? 444u : 428u);
  p.SetShowDescriptions(false);
  EXPECT_FALSE(p.IsLookupItem("Indígena"));
  EXPECT_EQ(p.GetCapabilities() & 32u, 0u);
  EXPECT_EQ(p.DropDownListStyle(), lsFixedList);
}

// Image lists are shared, so the checks compare pointers: after Assign both objects refer to the
// same two lists. The items are different, because b holds them in its own collection. The owner
// is declared first so that the lists outlive both property objects.
TEST(ImageComboProperties, AssignCopiesTheImageSettingsAndItems) {
  std::unique_ptr<TComponent> owner(New<TComponent>(nullptr));
  TObjectPtr<TcxImageComboBoxProperties> aOwned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& a = *aOwned;
  TObjectPtr<TcxImageComboBoxProperties> bOwned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& b = *bOwned;
  a.SetImages(solidImages(owner.get(), {kRed}));
  a.SetLargeImages(solidImages(owner.get(), {kRed}, 32));
  a.SetImageAlign(iaRight);
  a.SetMultiLineText(true);
  a.SetShowDescriptions(false);
  a.SetDefaultDescription("nenhum");
  a.SetDefaultImageIndex(0);
  addItem(&a, "Urbano", Variant(Integer(1)), 0);
  b.Assign(&a);
  EXPECT_EQ(b.Images(), a.Images());
  EXPECT_EQ(b.LargeImages(), a.LargeImages());
  EXPECT_EQ(b.ImageAlign(), iaRight);
  EXPECT_TRUE(b.MultiLineText());
  EXPECT_FALSE(b.ShowDescriptions());
  EXPECT_EQ(b.DefaultDescription(), "nenhum");
  EXPECT_EQ(b.DefaultImageIndex(), 0);
  ASSERT_EQ(b.Items()->Count(), 1);
  EXPECT_EQ(b.Items()->Items(0)->Description(), "Urbano");
}

TEST(ImageComboProperties, FreeingAnImageListClearsEveryReferenceToIt) {
  TObjectPtr<TcxImageComboBoxProperties> pOwned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& p = *pOwned;
  // No owner is given because the test deletes both lists itself, at moments it chooses.
  TImageList* smallList = solidImages(nullptr, {kRed});
  TImageList* largeList = solidImages(nullptr, {kRed}, 32);
  p.SetImages(smallList);
  // One list fills both roles for a moment. Replacing it as LargeImages must not cancel the notice
  // that Images still relies on, or deleting the list would leave Images pointing to freed memory.
  p.SetLargeImages(smallList);
  p.SetLargeImages(largeList);  // the smallList list is still Images: its free notice stays
  delete smallList;
  EXPECT_EQ(p.Images(), nullptr);
  EXPECT_EQ(p.LargeImages(), largeList);
  // listImages is what the drop-down draws from. It gives the large list here and becomes null
  // only when neither list is left.
  EXPECT_EQ(p.listImages(), largeList);
  delete largeList;
  EXPECT_EQ(p.LargeImages(), nullptr);
  EXPECT_EQ(p.listImages(), nullptr);
}

// The form is written to text and read into a second form, so each check on r concerns values that
// went through the stored form. The three items cover an integer, a string and a null value,
// because each variant type must come back as itself.
TEST(ImageComboProperties, AStoredFormReadsBackItemsValuesAndTheImageList) {
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  TImageList* images = solidImages(form.get(), {kRed, kGreen});
  // The stored form refers to the image list by component name. Without a name the combo that is
  // read back could not be linked to its list.
  images->SetName("Imagens");
  auto* combo = New<TcxImageComboBox>(form.get());
  combo->SetName("Situacao");
  combo->SetParent(form.get());
  TcxImageComboBoxProperties* p = combo->Properties();
  p->SetImages(images);
  p->SetDefaultDescription("Não informado");
  addItem(p, "Urbano", Variant(Integer(1)), 0);
  addItem(p, "Rural", Variant(std::string("R")), 1)->SetTag(5);
  addItem(p, "Sem valor", Null(), -1);
  const std::string text = storedForm(form.get());

  std::unique_ptr<TForm> copy(readForm(text));
  auto* read = dynamic_cast<TcxImageComboBox*>(copy->FindComponent("Situacao"));
  ASSERT_NE(read, nullptr) << text;
  TcxImageComboBoxProperties* r = read->Properties();
  // The reference must resolve to the list inside the copy, not to the one in the original form,
  // so the expected pointer is looked up in the copy.
  EXPECT_EQ(r->Images(), copy->FindComponent("Imagens")) << text;
  EXPECT_EQ(r->DefaultDescription(), "Não informado");
  ASSERT_EQ(r->Items()->Count(), 3) << text;
  EXPECT_EQ(r->Items()->Items(0)->Description(), "Urbano");
  EXPECT_EQ(r->Items()->Items(0)->Value().AsInteger(), 1);
  EXPECT_EQ(r->Items()->Items(1)->Description(), "Rural");
  EXPECT_EQ(VarToStr(r->Items()->Items(1)->Value()), "R");
  EXPECT_EQ(r->Items()->Items(1)->ImageIndex(), 1);
  EXPECT_EQ(r->Items()->Items(1)->Tag(), 5);
  EXPECT_TRUE(r->Items()->Items(2)->Value().IsNull());
  EXPECT_EQ(r->Items()->Items(2)->ImageIndex(), -1);
  std::string shown;
  // Looking up "R" runs past the integer item first, which shows that values of mixed types can be
  // searched after reading.
  r->GetDisplayText(Variant(std::string("R")), shown);
  EXPECT_EQ(shown, "Rural");
}

TEST(ImageComboProperties, TheEditorIsRegisteredWithItsFilterHelper) {
  EXPECT_EQ(cxGetEditorRegistry()->GetDescriptionByClass(TcxImageComboBoxProperties::StaticClass()),
            "ImageComboBox|Represents an editor displaying the list of images and text strings within the dropdown "
            "window");
  TcxFilterEditHelperClass helper =
      cxGetFilterEditsController()->FindHelper(TcxImageComboBoxProperties::StaticClass());
  ASSERT_EQ(helper, TcxFilterImageComboBoxHelper::Instance());
  EXPECT_EQ(helper->GetValueEditorClass(), TcxImageComboBox::StaticClass());
  // 1542 is 1024 + 512 + 4 + 2. Passing true keeps those bits and adds 8192 and 16384, which makes
  // 26118.
  EXPECT_EQ(helper->GetSupportedOperators(nullptr, false), 1542u);
  EXPECT_EQ(helper->GetSupportedOperators(nullptr, true), 26118u);

  TObjectPtr<TcxImageComboBoxProperties> columnOwned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& column = *columnOwned;
  // The column has both settings off, so the true values expected on the value editor must come
  // from the helper, not from a plain copy of the column.
  column.SetShowDescriptions(false);
  column.SetImmediateDropDown(false);
  addItem(&column, "Urbano", Variant(Integer(1)), 0);
  TObjectPtr<TcxImageComboBoxProperties> valueOwned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& value = *valueOwned;
  helper->PrepareValueEditProperties(&value, &column, true);
  EXPECT_TRUE(value.ShowDescriptions());
  EXPECT_TRUE(value.ImmediateDropDown());
  EXPECT_EQ(value.DropDownListStyle(), lsFixedList);
  EXPECT_EQ(value.Items()->Count(), 1) << "the column's items are the value editor's";
}

TEST(ImageComboRepositoryItem, ItsPropertiesAreImageComboPropertiesAndAFreedListIsDropped) {
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  auto* item = New<TcxEditRepositoryImageComboBoxItem>(form.get());
  ASSERT_NE(item->Properties(), nullptr);
  EXPECT_EQ(item->Properties()->ClassType(), TcxImageComboBoxProperties::StaticClass());
  // Streaming creates components from their class names, so the name must be registered for a form
  // holding this item to load.
  EXPECT_NE(GetClass("TcxEditRepositoryImageComboBoxItem"), nullptr) << "forms can stream it";

  TObjectPtr<TcxImageComboBoxProperties> givenOwned(New<TcxImageComboBoxProperties>(nullptr));
  TcxImageComboBoxProperties& given = *givenOwned;
  addItem(&given, "Urbano", Variant(Integer(1)), 0);
  // The assigned object is only a source: its items are copied into the properties the item
  // already has, and the caller remains the owner of what it passed in.
  item->SetProperties(&given);
  EXPECT_NE(item->Properties(), &given) << "the item keeps its own properties";
  EXPECT_EQ(item->Properties()->Items()->Count(), 1);

  TImageList* images = solidImages(form.get(), {kRed});
  TImageList* largeList = solidImages(form.get(), {kRed}, 32);
  item->Properties()->SetImages(images);
  item->Properties()->SetLargeImages(largeList);
  // The form owns these lists, but a component removes itself from its owner when it is destroyed,
  // so deleting one early does not make the form free it twice.
  delete images;
  EXPECT_EQ(item->Properties()->Images(), nullptr);
  delete largeList;
  EXPECT_EQ(item->Properties()->LargeImages(), nullptr);
}

// ---------------------------------------------------------------------------------------
// The editor.

TEST_F(ImageComboTest, ClickingARowWritesItsValueAndTheTextShowsItsDescription) {
  TForm* form = newForm();
  TcxImageComboBox* combo = newCombo(form);
  showAndActivate(form);
  focusEdit(combo);
  // The edit starts with a null value, so the 2 read after the click must have come from the
  // chosen row.
  EXPECT_TRUE(combo->EditValue().IsNull());
  openByButton(combo);
  TcxImageComboBoxListBox* rows = list(combo);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->Items()->Count(), 3);
  // Rows count from 0, so row 1 is "Rural" with value 2. The rectangle is taken while the popup is
  // still open.
  const RECT r = rowRect(rows, 1);
  clickAt(rows, guitest::centreOf(r));
  ASSERT_TRUE(waitPopup(combo, false));
  EXPECT_EQ(combo->EditValue().AsInteger(), 2);
  EXPECT_EQ(combo->Text(), "Rural");
  EXPECT_EQ(combo->selectedIndex(), 1);

  // A click in the text opens the fixed list too; Escape keeps the value.
  clickAt(combo, TPoint{40, 12});
  ASSERT_TRUE(waitPopup(combo, true));
  // Escape closes the list without writing a value, so the 2 chosen earlier has to survive.
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(waitPopup(combo, false));
  EXPECT_EQ(combo->EditValue().AsInteger(), 2);
}

TEST_F(ImageComboTest, ArrowsAndTypingChooseItemsAndEnterPostsTheValue) {
  TForm* form = newForm();
  TcxImageComboBox* combo = newCombo(form);
  // With immediate drop-down off, keys work on the closed editor and typing does not bring up the
  // list.
  combo->Properties()->SetImmediateDropDown(false);
  showAndActivate(form);
  focusEdit(combo);
  // From a null value the first Down selects the first item, and the next Down moves one item on.
  // Keys arrive as messages, so each step waits for its result before the next key is sent.
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return !cxVarIsBlank(combo->EditValue()); }));
  EXPECT_EQ(combo->EditValue().AsInteger(), 1);
  EXPECT_EQ(combo->Text(), "Urbano");
  pressKey(VK_DOWN);
  ASSERT_TRUE(pumpUntil([&] { return combo->Text() == "Rural"; })) << combo->Text();
  // A lower-case "i" is enough to find "Indígena". Only the text is awaited here; the edit value
  // is checked after Enter, which posts it.
  typeText("i");
  ASSERT_TRUE(pumpUntil([&] { return combo->Text() == "Indígena"; })) << combo->Text();
  pressKey(VK_RETURN);
  ASSERT_TRUE(pumpUntil([&] { return !cxVarIsBlank(combo->EditValue()) && combo->EditValue().AsInteger() == 3; }));
  EXPECT_EQ(combo->selectedIndex(), 2);
}

TEST_F(ImageComboTest, AValueNoItemHoldsShowsTheDefaultImageAndDescription) {
  TForm* form = newForm();
  TcxImageComboBox* combo = newCombo(form);
  combo->Properties()->SetDefaultDescription("Não classificado");
  combo->Properties()->SetDefaultImageIndex(1);
  // A value with an item comes first, so the later 42 must replace both a real image and a real
  // description.
  combo->SetEditValue(Variant(Integer(3)));
  // Another control takes the focus so that the combo is painted in its unfocused state, without
  // selection colours.
  TEdit* holder = focusHolder(form);
  showAndActivate(form);
  holder->SetFocus();
  pumpFor(40);
  EXPECT_EQ(combo->Text(), "Indígena");
  combo->SetEditValue(Variant(Integer(42)));
  pumpFor(40);
  EXPECT_EQ(combo->selectedIndex(), -1);
  EXPECT_EQ(combo->Text(), "Não classificado");
  EXPECT_EQ(combo->EditValue().AsInteger(), 42) << "the value itself is kept";
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(combo->GetViewInfo());
  // Image 1 is the default index set above and is green in newCombo's list, which is the colour
  // sampled from the picture below.
  EXPECT_EQ(info->ImageIndex, 1);
  TBitmap shot;
  captureClient(form, shot);
  const std::string path = savePng(shot, "cx-image-combo-default");
  const TRect image = info->ImageRect;
  // ImageRect is relative to the combo and the picture covers the form's client area, so the
  // combo's Left and Top are added before sampling the centre.
  EXPECT_EQ(pixelAt(shot, combo->Left() + (image.left + image.right) / 2, combo->Top() + (image.top + image.bottom) / 2),
            static_cast<uint32_t>(kGreen))
      << path;
  std::string text;
  combo->Properties()->GetDisplayText(Null(), text);
  EXPECT_EQ(text, "Não classificado");
}

TEST_F(ImageComboTest, TheImageIsPlacedByAlignmentAndPaintedInTheStandardAndFlatLooks) {
  TForm* form = newForm();
  form->SetBounds(60, 60, 420, 260);
  // Each case uses its own value and so its own colour where the layout changes. Combo starts as
  // null and is filled in by the loop below, which is why that loop takes the cases by non-const
  // reference.
  struct Case {
    const char* Name;
    TcxLookAndFeelKind Kind;
    TcxImageAlign Align;
    bool Descriptions;
    Integer Value;
    TColor Color;
    TcxImageComboBox* Combo;
  } cases[] = {
      {"standard-left", lfStandard, iaLeft, true, 1, kRed, nullptr},
      {"flat-left", lfFlat, iaLeft, true, 2, kGreen, nullptr},
      {"flat-right", lfFlat, iaRight, true, 3, kBlue, nullptr},
      {"standard-image-only", lfStandard, iaLeft, false, 1, kRed, nullptr},
  };
  Integer y = 10;
  for (Case& c : cases) {
    c.Combo = newCombo(form, y);
    c.Combo->Style()->LookAndFeel()->SetKind(c.Kind);
    // Native style is turned off so that the look given by Kind does the painting, whatever theme
    // the system uses.
    c.Combo->Style()->LookAndFeel()->SetNativeStyle(false);
    c.Combo->Properties()->SetImageAlign(c.Align);
    c.Combo->Properties()->SetShowDescriptions(c.Descriptions);
    c.Combo->SetEditValue(Variant(c.Value));
    // The combos are 24 high, so a step of 40 leaves a gap of 16 between them.
    y += 40;
  }
  TEdit* holder = focusHolder(form);
  holder->SetTop(220);
  showAndActivate(form);
  holder->SetFocus();
  pumpFor(80);
  TBitmap shot;
  captureClient(form, shot);
  const std::string path = savePng(shot, "cx-image-combo-edit");
  for (const Case& c : cases) {
    auto* info = static_cast<TcxImageComboBoxViewInfo*>(c.Combo->GetViewInfo());
    ASSERT_EQ(info->ButtonCount(), 1) << c.Name;
    // The image and text share the client area left of the drop-down button.
    TRect client = info->ClientRect;
    // The client rectangle may reach under the button, so it is cut at the button's left edge; min
    // leaves it alone if it already ends earlier.
    client.right = std::min<Integer>(client.right, info->Button(0)->Bounds.left);
    const TRect image = info->ImageRect;
    EXPECT_EQ(image.right - image.left, 16) << c.Name;
    // The division drops a remainder: for a client height of 21 the offset is (21 - 16) / 2 = 2,
    // leaving 2 pixels above the image and 3 below.
    EXPECT_EQ(image.top, client.top + (client.bottom - client.top - 16) / 2) << c.Name;
    if (!c.Descriptions) {
      EXPECT_EQ(image.left, client.left + (client.right - client.left - 16) / 2) << c.Name << ": centred";
      EXPECT_EQ(info->Text, "") << c.Name;
    } else if (c.Align == iaLeft) {
      EXPECT_EQ(image.left, client.left + 2) << c.Name;
      // There are 2 pixels after the image and 2 more before the text. With a client area starting
      // at x = 3, the image covers 5 to 21 and the text starts at 25. Right alignment mirrors
      // these distances.
      EXPECT_EQ(info->TextRect.left, image.right + 2 + 2) << c.Name;
    } else {
      EXPECT_EQ(image.right, client.right - 2) << c.Name;
      EXPECT_EQ(info->TextRect.right, image.left - 2 - 2) << c.Name;
    }
    auto at = [&](Integer x, Integer yy) { return pixelAt(shot, c.Combo->Left() + x, c.Combo->Top() + yy); };
    // Every pixel of the image shows its colour.
    Integer wrong = 0;
    // Right and bottom are exclusive, so this visits 16 x 16 = 256 pixels. Counting the mismatches
    // gives one failure message in place of hundreds.
    for (Integer x = image.left; x < image.right; ++x)
      for (Integer yy = image.top; yy < image.bottom; ++yy)
        if (at(x, yy) != static_cast<uint32_t>(c.Color)) ++wrong;
    EXPECT_EQ(wrong, 0) << c.Name << ", " << path;
    // Just outside the image is the editor's background, not the image.
    const Integer outside = c.Align == iaRight && c.Descriptions ? image.right : image.left - 1;
    // As right is exclusive, image.right is already the first column past a right-aligned image.
    // The other cases sample the column just before image.left.
    EXPECT_NE(at(outside, (image.top + image.bottom) / 2), static_cast<uint32_t>(c.Color)) << c.Name << ", " << path;
  }
}

TEST_F(ImageComboTest, ListRowsDrawLargeImagesInAStripBesideTheDescriptions) {
  TForm* form = newForm();
  TcxImageComboBox* combo = newCombo(form);
  combo->Style()->LookAndFeel()->SetKind(lfFlat);
  TcxImageComboBoxProperties* p = combo->Properties();
  // The large list uses other colours than the small one in the rows sampled, yellow for red and
  // green for blue, so a pixel tells which list was drawn.
  p->SetLargeImages(solidImages(form, {kYellow, kPurple, kGreen}, 24));
  combo->SetEditValue(Variant(Integer(2)));
  showAndActivate(form);
  focusEdit(combo);
  openByButton(combo);
  TcxImageComboBoxListBox* rows = list(combo);
  ASSERT_NE(rows, nullptr);
  // The pointer is put at a fixed place in row 0, so that hovering has the same effect in each run
  // and stays away from row 2, whose text is counted below.
  moveMouseTo(rows->ClientToScreen(TPoint{5, 5}));
  pumpFor(60);
  TBitmap shot;
  captureClient(rows, shot);
  const std::string path = savePng(shot, "cx-image-combo-list");
  // Rows are as tall as the largeList image plus 2 (taller than a text line), and the list is
  // wide enough for the strip and the widest description.
  RECT first = rowRect(rows, 0), third = rowRect(rows, 2);
  EXPECT_EQ(first.bottom - first.top, 26) << path;
  const Integer widest = std::max({rows->Canvas()->TextWidth("Urbano"), rows->Canvas()->TextWidth("Rural"),
                                   rows->Canvas()->TextWidth("Indígena")});
  // The width is the 24-pixel image plus 8 plus the widest description, measured with the list's
  // own canvas.
  EXPECT_EQ(rows->GetItemsWidth(), 24 + 8 + widest);
  EXPECT_GE(rows->ClientWidth(), rows->GetItemsWidth());
  // The image sits at (strip left + 1, centred): the strip is 24 + 4 wide.
  EXPECT_EQ(pixelAt(shot, 1 + 12, (first.top + first.bottom) / 2), static_cast<uint32_t>(kYellow)) << path;
  // A 24-pixel image in a 26-pixel row leaves 1 pixel above, so (1, top + 1) is the image's first
  // corner pixel and column 0 must still be background.
  EXPECT_EQ(pixelAt(shot, 1, first.top + 1), static_cast<uint32_t>(kYellow)) << path;
  EXPECT_NE(pixelAt(shot, 0, (first.top + first.bottom) / 2), static_cast<uint32_t>(kYellow)) << path;
  EXPECT_EQ(pixelAt(shot, 1 + 12, (third.top + third.bottom) / 2), static_cast<uint32_t>(kGreen)) << path;
  // The text starts after the strip: no text-coloured pixel inside it, some after it.
  const uint32_t ink = pixelAt(shot, 0, 0) == static_cast<uint32_t>(ColorToRGB(clWindow))
                           ? static_cast<uint32_t>(ColorToRGB(clWindowText))
                           : 0u;
  // Font smoothing may blend many glyph pixels with the background, so the count only has to pass
  // 10 pure text-coloured ones. The scan starts at 28, where the 24 + 4 strip ends.
  Integer inkAfter = 0;
  for (Integer x = 28; x < 28 + widest + 4; ++x)
    for (Integer yy = third.top; yy < third.bottom; ++yy)
      if (pixelAt(shot, x, yy) == ink) ++inkAfter;
  EXPECT_GT(inkAfter, 10) << path;
  // The editor itself keeps the smallList images.
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(combo->GetViewInfo());
  EXPECT_EQ(info->Images, p->Images());
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(waitPopup(combo, false));
}

TEST_F(ImageComboTest, MultiLineDescriptionsGrowTheirRows) {
  TForm* form = newForm();
  TcxImageComboBox* combo = newCombo(form);
  TcxImageComboBoxProperties* p = combo->Properties();
  p->SetMultiLineText(true);
  // Only item 1 gets a long text. Items 0 and 2 stay on one line, so the test can compare a normal
  // row, a grown one and the position of the row after it.
  p->Items()->Items(1)->SetDescription(
      "Rural: domicílios fora do perímetro urbano definido pela lei municipal vigente na data de referência");
  showAndActivate(form);
  focusEdit(combo);
  openByButton(combo);
  TcxImageComboBoxListBox* rows = list(combo);
  ASSERT_NE(rows, nullptr);
  pumpFor(40);
  TBitmap shot;
  captureClient(rows, shot);
  const std::string path = savePng(shot, "cx-image-combo-multiline");
  const RECT first = rowRect(rows, 0), second = rowRect(rows, 1);
  const Integer line = rows->Canvas()->TextHeight("Wg");
  // A single-line row is as tall as the larger of text height plus 2 and image height plus 2. With
  // a text height of 13 that is max(15, 18) = 18; with 20 it is 22.
  EXPECT_EQ(first.bottom - first.top, std::max<Integer>(line + 2, 18)) << path;
  EXPECT_GE(second.bottom - second.top, 2 * line + 2) << "the long description wraps, " << path;
  // Every wrapped line fits the row: the text as drawn beside the image strip (16 + 4).
  const std::string text = p->Items()->Items(1)->Description();
  // The strip's 20 pixels are taken off the row width, since wrapping depends on the width left
  // for the text. DT_CALCRECT draws nothing and only extends the bottom to the height the wrapped
  // text needs.
  RECT calc{0, 0, (second.right - second.left) - 20, 0};
  // The canvas must carry the list's font before measuring, or the wrapping would be worked out
  // for other glyph widths.
  rows->Canvas()->Font()->Assign(rows->Font());
  DrawTextA(rows->Canvas()->Handle(), text.c_str(), static_cast<int>(text.size()), &calc,
            DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK);
  EXPECT_GE(second.bottom - second.top, calc.bottom - calc.top) << path;
  EXPECT_EQ(rowRect(rows, 2).top, second.bottom) << "the next row starts under the wrapped text, " << path;
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(waitPopup(combo, false));
}

TEST_F(ImageComboTest, FreeingTheImageListWhileShownLeavesTheTextAndNoImage) {
  TForm* form = newForm();
  TcxImageComboBox* combo = newCombo(form);
  combo->SetEditValue(Variant(Integer(1)));
  TEdit* holder = focusHolder(form);
  showAndActivate(form);
  holder->SetFocus();
  pumpFor(40);
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(combo->GetViewInfo());
  // Copied by value while the image exists, because the view info is laid out anew once the list
  // is gone. The same point can then be sampled before and after.
  const TRect image = info->ImageRect;
  const TPoint middle{combo->Left() + (image.left + image.right) / 2, combo->Top() + (image.top + image.bottom) / 2};
  TBitmap before;
  captureClient(form, before);
  // This first picture proves the point really was red; without it the later "not red" check could
  // pass on a wrong position.
  ASSERT_EQ(pixelAt(before, middle.x, middle.y), static_cast<uint32_t>(kRed)) << savePng(before, "cx-image-combo-before");

  delete combo->Properties()->Images();
  EXPECT_EQ(combo->Properties()->Images(), nullptr);
  // Asks for a repaint so that the second picture shows the state after the list was freed.
  combo->Invalidate();
  pumpFor(60);
  TBitmap after;
  captureClient(form, after);
  const std::string path = savePng(after, "cx-image-combo-freed");
  EXPECT_EQ(info->Images, nullptr);
  EXPECT_EQ(combo->Text(), "Urbano");
  EXPECT_NE(pixelAt(after, middle.x, middle.y), static_cast<uint32_t>(kRed)) << path;
  // With no image the text starts at the inset of 2 that the image had, instead of after the
  // image.
  EXPECT_EQ(info->TextRect.left, info->ClientRect.left + 2) << "the text takes the image's place";

  // The list still opens and chooses without images.
  focusEdit(combo);
  openByButton(combo);
  const RECT r = rowRect(list(combo), 2);
  TBitmap rows;
  // The popup is captured before the click, because choosing a row closes its window.
  captureWindow(combo->PopupWindow()->Handle(), rows);
  const std::string rowsPath = savePng(rows, "cx-image-combo-freed-list");
  clickAt(list(combo), guitest::centreOf(r));
  ASSERT_TRUE(waitPopup(combo, false));
  EXPECT_EQ(combo->EditValue().AsInteger(), 3) << rowsPath << " row " << r.top << "-" << r.bottom;
}

// ---------------------------------------------------------------------------------------
// In place over a background (a grid cell's bitmap).

TEST(ImageComboInplace, ATransparentViewInfoDrawsItsImageAndTextOverWhatLiesUnderIt) {
  TObjectPtr<TComponent> owner(New<TComponent>(nullptr));
  auto* images = New<TImageList>(owner.get());
  images->SetWidth(16);
  images->SetHeight(16);
  {
    // Red in the middle, clear round it.
    TBitmap cell;
    cell.SetPixelFormat(pf24bit);
    cell.SetSize(16, 16);
    // Fuchsia is the mask colour passed to AddMasked, so those pixels become clear. What stays is
    // an 8 x 8 red square from 4 to 12, with a clear border of 4 around it.
    cell.Canvas()->Brush()->SetColor(clFuchsia);
    cell.Canvas()->FillRect(Rect(0, 0, 16, 16));
    cell.Canvas()->Brush()->SetColor(kRed);
    cell.Canvas()->FillRect(Rect(4, 4, 12, 12));
    images->AddMasked(&cell, clFuchsia);
  }
  TObjectPtr<TcxImageComboBoxProperties> p(New<TcxImageComboBoxProperties>(nullptr));
  p->SetImages(images);
  addItem(p.get(), "Urbano", Variant(Integer(1)), 0);
  // Under is the colour expected where nothing is drawn: lime when the view info is transparent,
  // white when it fills its own background.
  const uint32_t lime = static_cast<uint32_t>(ColorToRGB(clLime)), white = 0xFFFFFFu, red = 0x0000FFu;
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    TBitmap target;
    // No window is involved: the view info paints into the bitmap and is returned, so its
    // rectangles can be used to find the pixels to sample.
    auto info = edittest::paintInPlace(p.get(), Variant(Integer(1)), 120, 24, transparent, target);
    const std::string path = savePng(target, transparent ? "cx-image-combo-inplace-transparent" : "cx-image-combo-inplace-opaque");
    const TRect image = static_cast<TcxImageComboBoxViewInfo*>(info.get())->ImageRect;
    ASSERT_EQ(RectWidth(image), 16);
    const uint32_t under = transparent ? lime : white;
    // Offset 8 lies inside the red square and offset 1 in the clear border, so the two samples
    // cover a drawn and an undrawn part of the same image.
    EXPECT_EQ(pixelAt(target, image.left + 8, image.top + 8), red) << path;
    EXPECT_EQ(pixelAt(target, image.left + 1, image.top + 1), under) << "the image's clear corner, " << path;
    const TRect text = static_cast<TcxImageComboBoxViewInfo*>(info.get())->TextRect;
    // "Urbano" is short for the 120-pixel width, so a point near the right end of TextRect shows
    // background and not a letter.
    EXPECT_EQ(pixelAt(target, text.right - 2, text.top + 1), under) << "behind the text, " << path;
    Integer ink = 0;
    // The comparison yields 0 or 1, so the sum counts the purely black pixels, which are the text.
    for (Integer x = text.left; x < text.right; ++x)
      for (Integer y = text.top; y < text.bottom; ++y) ink += pixelAt(target, x, y) == 0u;
    EXPECT_GT(ink, 5) << "the description is drawn, " << path;
  }
}

TEST_F(ImageComboTest, TheFocusedFixedListDrawsItsImageAndTextOnTheSelectionAndMarksTheSearchedTail) {
  TForm* form = newForm();
  TcxImageComboBox* combo = newCombo(form);
  combo->Properties()->SetImmediateDropDown(false);
  showAndActivate(form);
  focusEdit(combo);
  // "R" alone finds "Rural". One character was typed, so the marked tail starts at 1 and is 5 - 1
  // = 4 characters long. The marking is awaited separately because it may follow the text change.
  typeText("R");
  ASSERT_TRUE(pumpUntil([&] { return combo->Text() == "Rural"; })) << combo->Text();
  auto* info = static_cast<TcxImageComboBoxViewInfo*>(combo->GetViewInfo());
  EXPECT_TRUE(pumpUntil([&] { return info->SelStart == 1 && info->SelLength == 4; }))
      << "the completed tail \"ural\" is marked: " << info->SelStart << "+" << info->SelLength;
  EXPECT_TRUE(info->IsSelected);
  TBitmap shot;
  captureClient(combo, shot);
  const std::string path = savePng(shot, "cx-image-combo-focused-fixed-list");
  const TRect image = info->ImageRect;
  const uint32_t highlight = static_cast<uint32_t>(ColorToRGB(clHighlight));
  // The image must keep its own green although the editor is selected; the highlight belongs
  // around it, not over it.
  EXPECT_EQ(pixelAt(shot, image.left + 8, image.top + 8), static_cast<uint32_t>(kGreen)) << path;
  // This point is in the 4-pixel gap between image and text, which must be highlighted too, so the
  // selection shows no break there.
  EXPECT_EQ(pixelAt(shot, image.right + 1, image.top + 1), highlight) << "beside the image, " << path;
  EXPECT_EQ(pixelAt(shot, info->TextRect.right - 2, info->TextRect.top + 1), highlight) << "behind the text, " << path;
}
