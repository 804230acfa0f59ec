// The colour lists and colour texts, and the colour combo box: its MRU list, prepared items,
// stored form, value flow by real mouse and keys, the custom colour dialog, and its pixels.
#include <string>
#include <vector>

#include "TestFramework.h"
#include "tests/cx/editors/EditButtonTestSupport.h"
#include "tests/cx/editors/EditorFormTestSupport.h"
#include "cx/editors/choices/cxColorComboBox.h"
#include "cx/editors/support/cxFilterControlUtils.h"
#include "cx/foundation/dxThemeManager.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/Themes.h"

using namespace guitest;
using edittest::buttonRect;
using edittest::readForm;
using edittest::storedForm;

namespace {

// Colours hold red in the lowest byte and blue in the third, so 0x32CD9A is red 9A, green CD, blue
// 32. The cast through int32_t turns a value with the top bit set into a negative colour:
// 0xFF000005 becomes -16777211.
TColor col(uint32_t AValue) { return static_cast<TColor>(static_cast<int32_t>(AValue)); }

// Counts the MRU notifications. It descends from TObject so that its methods can be bound as
// TNotifyEvent handlers, and the test sets a counter back to zero before the step it wants to
// measure.
class MRUEvents : public TObject {
public:
  Integer Added = 0, Deleted = 0;
  void OnAdded(TObject*) { ++Added; }
  void OnDeleted(TObject*) { ++Deleted; }
};

// Answers the colour dialog of this thread from a timer: OK or Cancel.
struct DialogAnswer {
  // Both are static because the window callbacks carry no object pointer. A test sets Button and
  // clears Seen before it starts the timer.
  static inline WORD Button = IDOK;
  static inline bool Seen = false;
  static BOOL CALLBACK Visit(HWND AWnd, LPARAM) {
    char cls[32] = {};
    GetClassNameA(AWnd, cls, sizeof cls);
    // "#32770" is the window class of standard Windows dialogs. Returning TRUE goes on to the
    // thread's next window; the FALSE further down ends the search at the first visible dialog.
    if (std::string(cls) != "#32770" || !IsWindowVisible(AWnd)) return TRUE;
    Seen = true;
    // The click is posted, not sent, so the callback returns at once and the dialog handles it in
    // its own message loop. Seen therefore means that the answer is under way, not that the dialog
    // has closed.
    PostMessageA(AWnd, WM_COMMAND, MAKEWPARAM(Button, BN_CLICKED), 0);
    return FALSE;
  }
  // Runs whenever a message loop of this thread dispatches the timer, the dialog's own modal loop
  // included. That is how the answer gets through while the dialog holds up the test's code. It
  // repeats until the test kills the timer.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), &Visit, 0); }
};

class ColorComboTest : public edittest::EditorFormTest<TcxColorComboBox> {
protected:
  // Widens the fixture's 150-pixel editor to 200, which leaves the focus holder at x = 250 clear
  // of it.
  TcxColorComboBox* newCombo(TForm* AForm, Integer Y = 10) {
    TcxColorComboBox* combo = newEdit(AForm, Y);
    combo->SetBounds(10, Y, 200, 21);
    return combo;
  }
  bool waitPopup(TcxColorComboBox* ACombo, bool AOpen) {
    return pumpUntil([&] { return ACombo->HasPopupWindow() == AOpen; });
  }
  TcxCustomEditListBox* list(TcxColorComboBox* ACombo) { return ACombo->ColorLookupData()->GetList(); }
  void checkRightBoxesKeepOffTheButton(bool themed);
  // The centre of list row AIndex in the list's coordinates.
  TPoint rowCentre(TcxCustomEditListBox* AList, Integer AIndex) {
    // The list box fills in the row's rectangle in its own client coordinates, counted from the
    // row index in the list, so any MRU rows on top shift the index of each item.
    RECT r{};
    SendMessageA(AList->Handle(), LB_GETITEMRECT, AIndex, reinterpret_cast<LPARAM>(&r));
    return guitest::centreOf(r);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Lists and texts.

TEST(ColorLists, TheVespraListIsThePlatformsIdentifierMapAndTheX11ListsHoldTheSamePairs) {
  const ColorList& vespra = vespraColorList();
  ASSERT_EQ(vespra.Colors.size(), 52u);
  // The list's order is not checked here, only that the platform knows each name and gives it the
  // same value.
  for (size_t i = 0; i < vespra.Colors.size(); ++i) {
    Integer value = 0;
    ASSERT_TRUE(IdentToColor(vespra.Names[i], value)) << vespra.Names[i];
    EXPECT_EQ(value, static_cast<Integer>(vespra.Colors[i])) << vespra.Names[i];
  }
  const ColorList& x11 = x11ColorList();
  const ColorList& ordered = x11OrderedColorList();
  ASSERT_EQ(x11.Colors.size(), 140u);
  ASSERT_EQ(ordered.Colors.size(), 140u);
  // The two lists may differ in order, so each name is searched for in the other one. With equal
  // sizes and no repeated name, finding them all means that both hold the same pairs.
  for (size_t i = 0; i < ordered.Names.size(); ++i) {
    size_t j = 0;
    while (j < x11.Names.size() && std::string(x11.Names[j]) != ordered.Names[i]) ++j;
    // When the name is missing j ends at the size of the list, and the assertion stops the test
    // before j is used as an index.
    ASSERT_LT(j, x11.Names.size()) << ordered.Names[i];
    EXPECT_EQ(x11.Colors[j], ordered.Colors[i]) << ordered.Names[i];
  }
  std::string name;
  ASSERT_TRUE(cxGetX11ColorName(col(0x32CD9A), name));
  EXPECT_EQ(name, "YellowGreen");
  ASSERT_TRUE(cxGetX11ColorName(col(0xD3D3D3), name));
  EXPECT_EQ(name, "LightGrey");
}

TEST(ColorTexts, NamesAndValueTextsFollowTheConventionAndFormat) {
  const std::string window = cxColorValueToText(clWindow, cxcvRGB);
  // The window colour depends on the user's settings, so the expected text is built at run time.
  // GetSysColor keeps red in the low byte; a white window gives "255.255.255".
  const auto rgb = static_cast<uint32_t>(GetSysColor(COLOR_WINDOW));
  const std::string windowRgb = IntToStr(rgb & 0xFF) + "." + IntToStr((rgb >> 8) & 0xFF) + "." +
                                IntToStr((rgb >> 16) & 0xFF);
  // A name found by the convention wins over the format, as with red in HTML4. Without one the
  // format decides: 0x123456 has red 0x56, green 0x34 and blue 0x12, so it reads "563412" in
  // hexadecimal and "86.52.18" as RGB. Integer keeps a system colour's own number while RGB
  // resolves it to the colour on screen. With cxncNone just the description counts, even when it
  // is empty.
  struct Case {
    TColor Color;
    TcxColorNamingConvention Convention;
    TcxColorValueFormat Format;
    const char* Description;
    std::string Expected;
  } cases[] = {
      {col(0xFFFF00), cxncX11, cxcvRGB, "", "Aqua"},
      {col(0xFFFF00), cxncHTML4, cxcvRGB, "", "Aqua"},
      {col(0xFFFF00), cxncVespra, cxcvRGB, "", "clAqua"},
      {col(0xFF00FF), cxncX11, cxcvRGB, "", "Fuchsia"},
      {clWindow, cxncHTML4, cxcvInteger, "", IntToStr(static_cast<Integer>(clWindow))},
      {col(0xFF000005), cxncHTML4, cxcvInteger, "", "-16777211"},
      {col(0xFF000005), cxncHTML4, cxcvRGB, "", windowRgb},
      {clWindow, cxncHTML4, cxcvRGB, "", windowRgb},
      {clRed, cxncHTML4, cxcvHexadecimal, "", "Red"},
      {col(0x123456), cxncVespra, cxcvHexadecimal, "", "563412"},
      {col(0x123456), cxncVespra, cxcvRGB, "", "86.52.18"},
      {col(0x0A0B0C), cxncX11, cxcvHexadecimal, "", "0C0B0A"},
      {clRed, cxncNone, cxcvRGB, "mine", "mine"},
      {clRed, cxncNone, cxcvRGB, "", ""},
  };
  EXPECT_EQ(window, windowRgb);
  for (const Case& c : cases)
    EXPECT_EQ(cxGetColorName(c.Color, c.Description, c.Convention, c.Format), c.Expected)
        << hexOf(static_cast<uint32_t>(c.Color)) << " convention " << static_cast<int>(c.Convention);
}

TEST(ColorTexts, TextsReadBackAsColoursOrFail) {
  // The reader takes identifiers in either case and integers, but not the other texts the value
  // formats write: "255.0.0" and "FF0000" fail. Blanks are accepted around a number, not before an
  // identifier. "$FF" is the integer 255, which is red because red is the low byte, and
  // 99999999999 does not fit in 32 bits.
  struct Case {
    std::string Text;
    bool Ok;
    TColor Color;
  } cases[] = {
      {"clRed", true, clRed},
      {"CLRED", true, clRed},
      {"clwindow", true, clWindow},
      {"clNone", true, clNone},
      {IntToStr(static_cast<Integer>(clWindow)), true, clWindow},
      {"-16777211", true, col(0xFF000005)},  // the same system colour in the other form
      {"255", true, clRed},
      {" 255 ", true, clRed},
      {"$FF", true, clRed},  // a hexadecimal literal keeps its value
      {"$1F", true, col(31)},
      {" clRed", false, clNone},
      {"255.0.0", false, clNone},
      {"FF0000", false, clNone},
      {"", false, clNone},
      {"Red", false, clNone},
      {"99999999999", false, clNone},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected result, so a call that leaves the flag untouched
    // fails the test.
    bool ok = !c.Ok;
    const TColor color = cxTextToColor(c.Text, ok);
    EXPECT_EQ(ok, c.Ok) << '"' << c.Text << '"';
    if (c.Ok && ok) EXPECT_EQ(color, c.Color) << '"' << c.Text << '"';
  }
}

TEST(ColorTexts, IntegerTextsAndVariants) {
  // Skipping passes over characters that don't belong to the number, while Stopping ends at the
  // first of them: "12 345" gives 12345 or 12, and "a1b2" gives 12 or 0. A hexadecimal text keeps
  // its sign, so "-$AB" is -171. Text without digits gives 0 and does not count as an integer.
  struct Case {
    const char* Text;
    bool IsInteger;
    Integer Skipping, Stopping;
  } cases[] = {
      {"a1b2", false, 12, 0},   {"12 345", false, 12345, 12}, {"-7", true, -7, -7},
      {"$1F", true, 31, 31},    {"-$AB", true, -171, -171},   {"", false, 0, 0},
      {"--", false, 0, 0},      {"\t42\r\n", true, 42, 42},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cxIsIntegerText(c.Text), c.IsInteger) << '"' << c.Text << '"';
    EXPECT_EQ(cxTextToInteger(c.Text, false), c.Skipping) << '"' << c.Text << '"';
    EXPECT_EQ(cxTextToInteger(c.Text, true), c.Stopping) << '"' << c.Text << '"';
  }
  // The variant's type decides, not its content: 5.0 and "5" are no integers although both could
  // be converted to one.
  EXPECT_TRUE(cxIsIntegerVariant(Variant(Integer(5))));
  EXPECT_TRUE(cxIsIntegerVariant(Variant(Int64(5))));
  EXPECT_FALSE(cxIsIntegerVariant(Variant(5.0)));
  EXPECT_FALSE(cxIsIntegerVariant(Variant(std::string("5"))));
  EXPECT_TRUE(cxVarIsBlank(Null()));
  EXPECT_TRUE(cxVarIsBlank(Variant()));
  // Zero must not count as blank, because it is the value of clBlack.
  EXPECT_FALSE(cxVarIsBlank(Variant(Integer(0))));
}

// ---------------------------------------------------------------------------------------
// Properties.

TEST(ColorComboProperties, MRUColorsMoveAddTrimAndNeverHoldColoursOutsideTheItems) {
  TObjectPtr<TcxColorComboBoxProperties> p(New<TcxColorComboBoxProperties>(nullptr));
  MRUEvents events;
  p->SetOnAddedMRUColor(TNotifyEvent(&events, &MRUEvents::OnAdded));
  p->SetOnDeletedMRUColor(TNotifyEvent(&events, &MRUEvents::OnDeleted));
  // Twelve grey items from 0x010101 ("c0") to 0x0C0C0C ("c11"), two more than the ten MRU entries
  // the list holds when no maximum has been set.
  for (Integer i = 0; i < 12; ++i) p->Items()->AddColor(col(0x010101 * (i + 1)), "c" + IntToStr(i));

  EXPECT_EQ(p->AddMRUColor(col(0x999999)), mcaNone) << "not an item";
  for (Integer i = 0; i < 10; ++i) EXPECT_EQ(p->AddMRUColor(col(0x010101 * (i + 1))), mcaAdded);
  EXPECT_EQ(p->MRUColors()->Count(), 10);
  EXPECT_EQ(events.Added, 10);
  EXPECT_EQ(events.Deleted, 0);
  // New entries go in at the front, so the tenth colour added, 0x0A0A0A with the description "c9",
  // is now first.
  EXPECT_EQ(p->MRUColors()->Items(0)->Description(), "c9");

  events.Added = 0;
  EXPECT_EQ(p->AddMRUColor(col(0x0A0A0A)), mcaNone) << "already first";
  EXPECT_EQ(events.Added, 0);
  EXPECT_EQ(p->AddMRUColor(col(0x080808)), mcaMoved) << "the third entry";
  EXPECT_EQ(p->MRUColors()->Items(0)->Color(), col(0x080808));
  // Moving an entry to the front raises the added event too, although the count stays the same.
  EXPECT_EQ(events.Added, 1);

  events.Added = 0;
  // The list is full, so adding 0x0B0B0B pushes out the last entry, 0x010101, and raises one event
  // of each kind.
  EXPECT_EQ(p->AddMRUColor(col(0x0B0B0B)), mcaAdded) << "an eleventh colour";
  EXPECT_EQ(p->MRUColors()->Count(), 10);
  EXPECT_EQ(events.Added, 1);
  EXPECT_EQ(events.Deleted, 1);
  EXPECT_EQ(p->MRUColors()->IndexOfColor(col(0x010101)), -1) << "the oldest went";

  events.Deleted = 0;
  // Lowering the maximum trims from the end at once, with a deleted event for each of the 10 - 3 =
  // 7 entries. What stays is 0x0B0B0B, 0x080808 and 0x0A0A0A.
  p->SetMaxMRUColors(3);
  EXPECT_EQ(p->MRUColors()->Count(), 3);
  EXPECT_EQ(events.Deleted, 7);
  // Raising the maximum again makes room but brings no trimmed entry back.
  p->SetMaxMRUColors(10);
  EXPECT_EQ(p->MRUColors()->Count(), 3);
  EXPECT_EQ(events.Deleted, 7);

  EXPECT_EQ(p->DeleteMRUColor(col(0x0B0B0B)), mcaDeleted);
  EXPECT_EQ(p->DeleteMRUColor(col(0x0B0B0B)), mcaNone);
  // A maximum of zero empties the list and switches it off: even 0x020202, which is an item, is
  // then refused.
  p->SetMaxMRUColors(0);
  EXPECT_EQ(p->MRUColors()->Count(), 0);
  EXPECT_EQ(p->AddMRUColor(col(0x020202)), mcaNone);
  EXPECT_EQ(p->MRUColors()->Count(), 0);
}

TEST(ColorComboProperties, TheIndexSpaceRunsThroughTheMRUColorsThenTheItems) {
  TObjectPtr<TcxColorComboBoxProperties> p(New<TcxColorComboBoxProperties>(nullptr));
  p->SetPrepareList(cxplHTML4);
  p->SetPrepareInfo("x");
  ASSERT_EQ(p->Items()->Count(), 16);
  EXPECT_FALSE(p->Items()->Items(0)->IsCustomColor());
  // One MRU entry moves each item up by one: clBlue is found at 0 as an MRU colour, and clBlack,
  // item 0, gets index 1. Index -1 stands for no selection and yields the default colour and text.
  p->AddMRUColor(clBlue);
  EXPECT_EQ(p->IndexOfColor(clBlue), 0) << "the MRU entry first";
  EXPECT_EQ(p->IndexOfColor(clBlack), 1);
  EXPECT_EQ(p->colorOfIndex(-1), clWindow);
  EXPECT_EQ(p->colorOfIndex(1), clBlack);
  EXPECT_EQ(p->indexOfValue(Variant(std::string("clBlack"))), 1);
  EXPECT_EQ(p->indexOfValue(Null()), -1);
  // A text that can't be read as a colour is treated like Null, as no selection.
  EXPECT_EQ(p->indexOfValue(Variant(std::string("nonsense"))), -1);
  EXPECT_EQ(p->descriptionOfIndex(1), "clBlack") << "named by the Vespra convention";
  p->SetNamingConvention(cxncNone);
  EXPECT_EQ(p->descriptionOfIndex(1), "Black") << "the item's own description";
  EXPECT_EQ(p->descriptionOfIndex(-1), "Color not selected");
}

TEST(ColorComboProperties, ValuesOutsideTheItemsShowByComboStyle) {
  TObjectPtr<TcxColorComboBoxProperties> p(New<TcxColorComboBoxProperties>(nullptr));
  p->SetColorValueFormat(cxcvHexadecimal);
  struct Case {
    TcxColorComboStyle Style;
    Variant Value;
    TColor Color;
    const char* Text;
    bool HasItem;
  } cases[] = {
      {cxccsComboEdit, Variant(Integer(0x123456)), col(0x123456), "563412", false},
      {cxccsComboList, Variant(Integer(0x123456)), clWindow, "Color not selected", false},
      {cxccsComboEdit, Variant(std::string("garbage")), clWindow, "Color not selected", false},
      {cxccsComboEdit, Null(), clWindow, "Color not selected", false},
  };
  for (const Case& c : cases) {
    p->SetColorComboStyle(c.Style);
    TColor color = clNone;
    std::string text;
    bool hasItem = true;
    // No items were added, so each value has index -1 and the value itself must supply the colour
    // and text. The edit style shows a readable colour that is not an item; the list style shows
    // it as not selected. The three outputs start with values that no case expects, so each must
    // really be set.
    p->drawInfo(p->indexOfValue(c.Value), c.Value, color, text, hasItem);
    EXPECT_EQ(color, c.Color) << VarToStr(c.Value) << " style " << static_cast<int>(c.Style);
    EXPECT_EQ(text, c.Text) << VarToStr(c.Value);
    EXPECT_EQ(hasItem, c.HasItem);
  }
}

TEST(ColorComboProperties, AStoredFormKeepsOnlyTheCustomItemsAndRefillsThePreparedOnes) {
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  auto* combo = New<TcxColorComboBox>(form.get());
  combo->SetName("Colors");
  combo->SetParent(form.get());
  TcxColorComboBoxProperties* p = combo->Properties();
  p->Items()->AddColor(clRed, "Mine");
  p->Items()->AddColor(col(0x123456), "Odd");
  // The prepared list skips colours already present: 2 custom items and 15 of the 16 prepared ones
  // make 17.
  p->SetPrepareList(cxplHTML4);
  p->SetPrepareInfo("html");
  ASSERT_EQ(p->Items()->Count(), 17) << "red was there already";
  const std::string text = storedForm(form.get());
  EXPECT_NE(text.find("Color = clRed"), std::string::npos) << text;
  // 1193046 is 0x123456 in decimal; a colour without an identifier is stored as a number, red by
  // its name.
  EXPECT_NE(text.find("Color = 1193046"), std::string::npos) << text;
  EXPECT_EQ(text.find("'Silver'"), std::string::npos) << "prepared items are not stored\n" << text;

  std::unique_ptr<TForm> copy(readForm(text));
  auto* read = dynamic_cast<TcxColorComboBox*>(copy->FindComponent("Colors"));
  ASSERT_NE(read, nullptr);
  TcxColorComboBoxItems* items = read->Properties()->Items();
  // The text holds just the two custom items, so a count of 17 shows that reading it filled in the
  // prepared ones again, after the custom ones and without a second red.
  ASSERT_EQ(items->Count(), 17);
  EXPECT_EQ(items->Items(0)->Color(), clRed);
  EXPECT_TRUE(items->Items(0)->IsCustomColor()) << "a custom red stays custom";
  EXPECT_EQ(items->Items(0)->Description(), "Mine");
  EXPECT_EQ(items->Items(1)->Color(), col(0x123456));
  EXPECT_EQ(items->Items(2)->Color(), clBlack);
  EXPECT_FALSE(items->Items(2)->IsCustomColor());
}

TEST(ColorComboProperties, TheEditorIsRegisteredWithItsFilterHelper) {
  // The helper is looked up by the class of the properties, not of the editor, and must be the one
  // shared instance. This works only when the editor's registration has already run.
  TcxFilterEditHelperClass helper =
      cxGetFilterEditsController()->FindHelper(TcxColorComboBoxProperties::StaticClass());
  ASSERT_EQ(helper, TcxFilterColorComboBoxHelper::Instance());
  EXPECT_EQ(helper->GetValueEditorClass(), TcxColorComboBox::StaticClass());
  EXPECT_EQ(helper->GetSupportedOperators(nullptr, false), 1542u);
  EXPECT_EQ(helper->GetSupportedOperators(nullptr, true), 26118u);
  EXPECT_EQ(cxGetEditorRegistry()->GetDescriptionByClass(TcxColorComboBoxProperties::StaticClass()),
            "ColorComboBox |Represents a editor with color functionality");
}

// ---------------------------------------------------------------------------------------
// The editor.

TEST_F(ColorComboTest, ClickingARowChoosesItsColourAndPutsItInTheMRUList) {
  TForm* form = newForm();
  TcxColorComboBox* combo = newCombo(form);
  combo->Properties()->SetPrepareList(cxplHTML4);
  combo->Properties()->SetPrepareInfo("x");
  showAndActivate(form);
  // Waits for the inner edit to have the focus, since that is the window which receives the
  // keyboard input, not the combo itself.
  focusEdit(combo);
  clickAt(combo, guitest::centreOf(buttonRect(combo, 0)));
  ASSERT_TRUE(waitPopup(combo, true));
  TcxCustomEditListBox* rows = list(combo);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->Items()->Count(), 16);
  // Gives the popup time to paint before the capture, which is kept as a picture for the failure
  // messages.
  pumpFor(60);
  TBitmap shot;
  captureWindow(combo->PopupWindow()->Handle(), shot);
  const std::string path = savePng(shot, "cx-color-combo-list");
  clickAt(rows, rowCentre(rows, 5));  // Red
  ASSERT_TRUE(waitPopup(combo, false));
  // The value is stored as the integer colour, while the text comes from the default Vespra
  // convention, hence "clRed" and not the item's "Red".
  EXPECT_EQ(combo->EditValue().AsInteger(), static_cast<Integer>(clRed)) << path;
  EXPECT_EQ(combo->ColorValue(), clRed);
  EXPECT_EQ(combo->Text(), "clRed");
  ASSERT_EQ(combo->Properties()->MRUColors()->Count(), 1);
  EXPECT_EQ(combo->Properties()->MRUColors()->Items(0)->Color(), clRed);
  // Choosing the row added red to the MRU colours, which moved item 5 to index 6. The key points
  // at the MRU entry at 0, because the search by colour meets that one first.
  EXPECT_EQ(combo->ColorLookupData()->CurrentKey(), 0) << "the MRU row is selected";

  // The list now has the MRU row on top of the 16 items.
  clickAt(combo, guitest::centreOf(buttonRect(combo, 0)));
  ASSERT_TRUE(waitPopup(combo, true));
  EXPECT_EQ(list(combo)->Items()->Count(), 17);
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(waitPopup(combo, false));
}

TEST_F(ColorComboTest, KeysWalkAndSearchTheListAndDeleteClearsTheValue) {
  TForm* form = newForm();
  TcxColorComboBox* combo = newCombo(form);
  combo->Properties()->SetPrepareList(cxplHTML4);
  combo->Properties()->SetPrepareInfo("x");
  // Without a convention the rows are shown and searched by their own descriptions. Under the
  // Vespra convention yellow would be "clYellow", and typing "y" would not match its start.
  combo->Properties()->SetNamingConvention(cxncNone);
  combo->Properties()->SetImmediateDropDown(false);
  showAndActivate(form);
  focusEdit(combo);
  pressKey(VK_DOWN);
  // The first Down on an empty value takes the first item. That is black, whose value is 0, so the
  // wait tests for blank and not for zero.
  ASSERT_TRUE(pumpUntil([&] { return !cxVarIsBlank(combo->EditValue()); }));
  EXPECT_EQ(combo->EditValue().AsInteger(), static_cast<Integer>(clBlack));
  typeText("y");  // "Yellow"
  ASSERT_TRUE(pumpUntil([&] { return combo->Text() == "Yellow"; })) << combo->Text();
  pressKey(VK_RETURN);
  // Waits for the value, not the text: the text already reads "Yellow" from the search before
  // Return is pressed.
  ASSERT_TRUE(pumpUntil([&] { return combo->ColorValue() == clYellow; }));
  EXPECT_EQ(VarToStr(combo->EditValue()), IntToStr(static_cast<Integer>(clYellow)));
  EXPECT_EQ(combo->ColorValue(), clYellow);
  EXPECT_EQ(combo->Text(), "Yellow");
  pressKey(VK_DELETE);
  // Delete leaves Null, not 0, which would be black.
  ASSERT_TRUE(pumpUntil([&] { return combo->EditValue().IsNull(); }));
  EXPECT_EQ(combo->ColorLookupData()->CurrentKey(), -1);
  EXPECT_EQ(combo->Text(), "Color not selected");
}

TEST_F(ColorComboTest, TheEllipsisOpensTheColourDialogAndItsColourBecomesACustomItem) {
  TForm* form = newForm();
  TcxColorComboBox* combo = newCombo(form);
  // Gives the editor its second button, the ellipsis at index 1. The value set next is not an
  // item, so any item found later must come from the dialog.
  combo->Properties()->SetAllowSelectColor(true);
  combo->SetColorValue(col(0x123456));
  showAndActivate(form);
  focusEdit(combo);
  ASSERT_GE(combo->GetViewInfo()->ButtonCount(), 2);

  struct Case {
    WORD Answer;
    Integer Items;
  } cases[] = {{IDCANCEL, 0}, {IDOK, 1}};
  for (const Case& c : cases) {
    DialogAnswer::Button = c.Answer;
    DialogAnswer::Seen = false;
    // The timer must be running before the click, since the dialog's own loop takes over from
    // there. With no window given, Windows chooses the timer's id, and the returned one is needed
    // to kill it.
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, &DialogAnswer::Tick);
    clickAt(combo, guitest::centreOf(buttonRect(combo, 1)));
    // Seen alone is too early, as the answer has only been posted by then; the dialog must also
    // have closed before the items are counted.
    ASSERT_TRUE(pumpUntil([&] { return DialogAnswer::Seen && !combo->IsDialogOpen(); }));
    KillTimer(nullptr, timer);
    EXPECT_EQ(combo->Properties()->Items()->Count(), c.Items) << "answer " << c.Answer;
  }
  TcxColorComboBoxItem* item = combo->Properties()->Items()->Items(0);
  EXPECT_EQ(item->Color(), col(0x123456)) << "the dialog started at the value";
  EXPECT_TRUE(item->IsCustomColor());
  EXPECT_EQ(combo->Properties()->MRUColors()->IndexOfColor(col(0x123456)), 0);
  EXPECT_EQ(combo->EditValue().AsInteger(), 0x123456);
}

TEST_F(ColorComboTest, TheColourBoxPaintsTheValueInTheStandardAndFlatLooks) {
  TForm* form = newForm();
  struct Case {
    const char* Name;
    TcxLookAndFeelKind Kind;
    TcxDefaultColorStyle Style;
    Variant Value;
    TcxColorComboBox* Combo;
  } cases[] = {
      {"standard", lfStandard, cxdcColor, Variant(Integer(clRed)), nullptr},
      {"flat", lfFlat, cxdcColor, Variant(Integer(clBlue)), nullptr},
      {"flat-null-hatched", lfFlat, cxdcHatched, Null(), nullptr},
  };
  Integer y = 10;
  for (Case& c : cases) {
    c.Combo = newCombo(form, y);
    c.Combo->Style()->LookAndFeel()->SetKind(c.Kind);
    c.Combo->Style()->LookAndFeel()->SetNativeStyle(false);
    // All three get lime as the default colour, but it shows only in the combo whose value is
    // Null.
    c.Combo->Properties()->SetDefaultColor(clLime);
    c.Combo->Properties()->SetDefaultColorStyle(c.Style);
    c.Combo->SetEditValue(c.Value);
    y += 40;
  }
  // The focus goes to another control so that no combo is painted in its focused state.
  TEdit* holder = focusHolder(form);
  showAndActivate(form);
  holder->SetFocus();
  pumpFor(80);
  TBitmap shot;
  captureClient(form, shot);
  const std::string path = savePng(shot, "cx-color-combo-box");
  for (const Case& c : cases) {
    auto* info = static_cast<TcxCustomColorComboBoxViewInfo*>(c.Combo->GetViewInfo());
    const TRect box = info->ColorBoxRect;
    EXPECT_EQ(box.right - box.left, 30) << c.Name;
    // Turns a point in the combo's client coordinates into one in the capture, which covers the
    // form's client area.
    auto at = [&](Integer x, Integer yy) { return pixelAt(shot, c.Combo->Left() + x, c.Combo->Top() + yy); };
    // Button shadow is a system colour, so it must be resolved before it can be compared with a
    // pixel.
    const uint32_t frame = static_cast<uint32_t>(ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(box.left + 1, (box.top + box.bottom) / 2), frame) << c.Name << ", " << path;
    const uint32_t inside = at((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    if (c.Style == cxdcColor) {
      EXPECT_EQ(inside, static_cast<uint32_t>(c.Value.AsInteger())) << c.Name << ", " << path;
    } else {
      // Hatched: both the default colour's hatch lines and the background show inside.
      Integer lime = 0, back = 0;
      // The margin of 2 pixels keeps the frame out of the count. The checks ask for more than 4
      // pixels of each colour because the exact hatch pattern is not fixed here.
      for (Integer x = box.left + 2; x < box.right - 2; ++x)
        for (Integer yy = box.top + 2; yy < box.bottom - 2; ++yy) {
          const uint32_t px = at(x, yy);
          if (px == static_cast<uint32_t>(clLime)) ++lime;
          if (px == static_cast<uint32_t>(ColorToRGB(clWindow))) ++back;
        }
      EXPECT_GT(lime, 4) << c.Name << ", " << path;
      EXPECT_GT(back, 4) << c.Name << ", " << path;
    }
    EXPECT_GE(info->TextRect.left, box.right) << c.Name << ": the text beside the box";
  }
}

// Colour boxes aligned right, in the classic looks or the native one, keep off the drop-down
// button: the box ends where the button begins, and the button shows its arrow and no red.
void ColorComboTest::checkRightBoxesKeepOffTheButton(bool themed) {
  TForm* form = newForm();
  struct Case {
    const char* Name;
    TcxLookAndFeelKind Kind;
    bool ShowDescriptions;
    TcxColorComboBox* Combo;
  };
  std::vector<Case> cases = {{"standard", lfStandard, true, nullptr},
                             {"flat", lfFlat, true, nullptr},
                             {"ultra-flat", lfUltraFlat, true, nullptr},
                             {"standard, box only", lfStandard, false, nullptr}};
  // The native run replaces the classic cases. The look's kind stays at standard there, as
  // SetNativeStyle is what selects the themed painting.
  if (themed) cases = {{"native", lfStandard, true, nullptr}, {"native, box only", lfStandard, false, nullptr}};
  Integer y = 10;
  for (Case& c : cases) {
    c.Combo = newCombo(form, y);
    c.Combo->Style()->LookAndFeel()->SetKind(c.Kind);
    c.Combo->Style()->LookAndFeel()->SetNativeStyle(themed);
    c.Combo->Properties()->SetColorBoxAlign(cbaRight);
    c.Combo->Properties()->SetShowDescriptions(c.ShowDescriptions);
    c.Combo->SetEditValue(Variant(Integer(clRed)));
    y += 30;
  }
  TEdit* holder = focusHolder(form);
  showAndActivate(form);
  holder->SetFocus();
  // The capture must wait until the focus has really moved, or a combo might still be painted as
  // focused.
  pumpUntil([&] { return GetFocus() == holder->Handle(); });
  TBitmap shot;
  captureClient(form, shot);
  const std::string path = savePng(shot, themed ? "cx-color-combo-right-native" : "cx-color-combo-right");
  const uint32_t red = static_cast<uint32_t>(ColorToRGB(clRed));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* info = static_cast<TcxCustomColorComboBoxViewInfo*>(c.Combo->GetViewInfo());
    ASSERT_EQ(info->ButtonCount(), 1);
    EXPECT_EQ(info->NativeStyle, themed);
    const TRect button = info->Button(0)->VisibleBounds;
    const TRect box = info->ColorBoxRect;
    EXPECT_LE(box.right, button.left) << "the box ends where the button begins";
    // The fixed width of 30 and the place of the text are checked only where descriptions are
    // shown; a combo with just the box has no such text beside it.
    if (c.ShowDescriptions) {
      EXPECT_EQ(box.right - box.left, 30);
      EXPECT_LE(info->TextRect.right, box.left) << "the text left of the box";
    }
    auto at = [&](Integer x, Integer yy) { return pixelAt(shot, c.Combo->Left() + x, c.Combo->Top() + yy); };
    EXPECT_EQ(at((box.left + box.right) / 2, (box.top + box.bottom) / 2), red) << path;
    // No red in the button: its face and its dark arrow show.
    Integer redInButton = 0, dark = 0;
    for (Integer x = button.left; x < button.right; ++x)
      for (Integer yy = button.top; yy < button.bottom; ++yy) {
        const uint32_t px = at(x, yy);
        // Each comparison adds 1 when it holds. A pixel is dark when its three channels sum to
        // less than 200: black counts with 0, a grey of C0C0C0 does not with 576, and pure red
        // does not either with 255.
        redInButton += px == red;
        dark += (px & 0xFF) + ((px >> 8) & 0xFF) + ((px >> 16) & 0xFF) < 200;
      }
    EXPECT_EQ(redInButton, 0) << "the box covers the button, " << path;
    EXPECT_GE(dark, 3) << "the arrow shows, " << path;
  }
}

TEST_F(ColorComboTest, ABoxAlignedRightKeepsOffTheDropDownButtonInTheClassicLooks) {
  // The classic looks are tested with the visual style off, so it is switched off when an earlier
  // state left it on.
  if (ThemeServices()->ThemesEnabled()) SwitchTestVisualStyle(false);
  checkRightBoxesKeepOffTheButton(false);
}

TEST_F(ColorComboTest, ABoxAlignedRightKeepsOffTheDropDownButtonInTheNativeLook) {
  const bool switched = SwitchTestVisualStyle(true);
  // Lets the windows handle the messages about the changed style before the code asks whether
  // themes can be used.
  pumpUntilIdle();
  if (!switched || !dxCanUseThemes()) {
    // The skip leaves the test at once, so the style must be put back first.
    SwitchTestVisualStyle(false);
    GTEST_SKIP() << "the light visual style could not be switched on";
  }
  checkRightBoxesKeepOffTheButton(true);
  // The style outlives this test and has to be put back for the later ones. A failed assertion in
  // the helper returns only from the helper, so this line still runs.
  SwitchTestVisualStyle(false);
}

TEST_F(ColorComboTest, ListRowsShowTheirColourBoxesAndTheDoubleLineUnderTheMRURows) {
  TForm* form = newForm();
  TcxColorComboBox* combo = newCombo(form);
  combo->Style()->LookAndFeel()->SetKind(lfFlat);
  TcxColorComboBoxProperties* p = combo->Properties();
  p->SetPrepareList(cxplHTML4);
  p->SetPrepareInfo("x");
  // Yellow becomes row 0 and the items begin at row 1, so red, item 5, is measured below at row 6.
  p->AddMRUColor(clYellow);
  showAndActivate(form);
  focusEdit(combo);
  clickAt(combo, guitest::centreOf(buttonRect(combo, 0)));
  ASSERT_TRUE(waitPopup(combo, true));
  TcxCustomEditListBox* rows = list(combo);
  // The mouse rests on row 14, away from rows 0 and 6, so that a highlight under it can't change
  // the pixels measured there.
  moveMouseTo(rows->ClientToScreen(rowCentre(rows, 14)));
  pumpFor(100);
  TBitmap shot;
  captureClient(rows, shot);
  const std::string path = savePng(shot, "cx-color-combo-rows");
  RECT mru{}, red{};
  SendMessageA(rows->Handle(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&mru));
  SendMessageA(rows->Handle(), LB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&red));
  // The last 3 pixels of the MRU row belong to the double line, so the middle of its box is found
  // from the height without them.
  EXPECT_EQ(pixelAt(shot, 15, (mru.top + mru.bottom - 3) / 2), static_cast<uint32_t>(clYellow)) << path;
  EXPECT_EQ(pixelAt(shot, 15, (red.top + red.bottom) / 2), static_cast<uint32_t>(clRed)) << path;
  const uint32_t line = static_cast<uint32_t>(ColorToRGB(clWindowText));
  // The bottom of the rectangle lies just outside the row: the two lines are at bottom - 3 and
  // bottom - 1, with one pixel between them, which makes up the 3 extra pixels of height.
  EXPECT_EQ(pixelAt(shot, 50, mru.bottom - 3), line) << path;
  // The list's own focus frame may invert every other pixel of the lower line.
  EXPECT_TRUE(pixelAt(shot, 50, mru.bottom - 1) == line || pixelAt(shot, 51, mru.bottom - 1) == line) << path;
  EXPECT_EQ(mru.bottom - mru.top, (red.bottom - red.top) + 3) << "the last MRU row is 3 taller";
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(waitPopup(combo, false));
}
