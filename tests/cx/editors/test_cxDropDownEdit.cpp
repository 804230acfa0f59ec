// The drop-down editors on real windows: the popup's placement beside the editor (and above
// it near the screen's bottom), its sizing by the grip, the ways it opens and closes (button,
// F4, Alt+arrows, Enter, Esc, an outside click, the loss of activation), the value taken on
// closing, the combo box's item choice by typing, keys, wheel and mouse, and the popup edit's
// borrowed control. Screenshots of the combo box closed and dropped down in three looks.
#include <string>
#include <vector>

#include "TestFramework.h"
#include "cx/editors/cxDropDownEdit.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"

using namespace guitest;

namespace {

// Several tests name items by position: index 1 is Banana, 2 Caju, 4 Figo, 5 Goiaba and 6 Jaca.
// New names would shift those expectations, and newCombo wraps its index at 20, the length of this
// table.
const char* const fruits[] = {"Abacate", "Banana", "Caju", "Damasco", "Figo", "Goiaba", "Jaca", "Kiwi",
                              "Laranja", "Manga", "Nectarina", "Pera", "Quiabo", "Romã", "Siriguela",
                              "Tâmara", "Uva", "Umbu", "Acerola", "Jabuticaba"};

class EventLog : public TObject {
public:
  std::vector<std::string> Events;
  bool AllowClose = true;
  void Popup(TObject*) { Events.push_back("popup"); }
  void CloseUp(TObject*) { Events.push_back("closeup"); }
  void InitPopup(TObject*) { Events.push_back("init"); }
  void Posted(TObject*) { Events.push_back("posted"); }
  void CloseQuery(TObject*, bool& CanClose) {
    Events.push_back("query");
    CanClose = AllowClose;
  }
  // A name that was not logged gives 0, so comparing with 1 catches both an event that did not
  // fire and one that fired twice.
  Integer count(const std::string& AName) const {
    Integer n = 0;
    for (const auto& e : Events) n += e == AName ? 1 : 0;
    return n;
  }
};

// A combo box that counts the postings of its value.
class PostCountingCombo : public TcxComboBox {
public:
  explicit PostCountingCombo(TComponent* AOwner) : TcxComboBox(AOwner) {}
  Integer Posts = 0;
  // The posting is counted before the inherited work runs, so it is counted even if that work
  // raises.
  void BeforePosting() override {
    ++Posts;
    TcxComboBox::BeforePosting();
  }
};

class DropDownEditTest : public GuiTest {
protected:
  // The default position near the top left of the screen leaves room under the form for a popup.
  // The tests that need a cramped place pass their own coordinates.
  TForm* newForm(Integer X = 60, Integer Y = 60, Integer W = 420, Integer H = 260) {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(X, Y, W, H);
    form->SetColor(clBtnFace);
    return form;
  }
  // The combo gets the form as owner and as parent. A count of 0 gives an empty list, and a count
  // above 20 would repeat names from the start of the table.
  TcxComboBox* newCombo(TForm* Form, Integer ACount, Integer X = 10, Integer Y = 10, Integer W = 160) {
    auto* combo = New<TcxComboBox>(Form);
    combo->SetParent(Form);
    combo->SetBounds(X, Y, W, 21);
    for (Integer i = 0; i < ACount; ++i) combo->Properties()->Items()->Add(fruits[i % 20]);
    return combo;
  }
  // A second control that can take the focus, placed in the bottom right corner of the client
  // area, clear of the combos at the top. Its position is computed from the form's size at the
  // moment of the call.
  TEdit* focusHolder(TForm* Form) {
    TEdit* edit = New<TEdit>(Form);
    edit->SetParent(Form);
    edit->SetBounds(Form->ClientWidth() - 70, Form->ClientHeight() - 30, 60, 22);
    return edit;
  }
  // The keyboard focus lands in the window of the inner edit, not in the editor's own window, so
  // that handle is the one to wait for. The short pump afterwards lets messages queued by the
  // focus change run before the test sends keys. A failed ASSERT here ends just this helper.
  void focusAndWait(TcxCustomTextEdit* Edit) {
    Edit->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == Edit->InnerEdit()->WindowHandle(); }));
    pumpFor(20);
  }
  // Both the editor's state and the window's visibility must agree with AOpen, so a popup halfway
  // through opening or closing does not count. The second half is also evaluated while
  // HasPopupWindow() is false, so PopupWindow() has to give an object for a closed editor too.
  static bool waitOpen(TcxCustomDropDownEdit* Edit, bool AOpen) {
    return pumpUntil([&] { return Edit->HasPopupWindow() == AOpen && Edit->PopupWindow()->Visible() == AOpen; });
  }
  // Gives the whole window, frame included, in screen coordinates, so that the rectangles of an
  // editor and of its popup can be compared directly.
  static TRect screenRect(TWinControl* Control) {
    RECT r;
    GetWindowRect(Control->WindowHandle(), &r);
    return r;
  }
  // The bounds come from the view info, in the editor's own client coordinates that clickAt
  // expects. The tests ask for them after the form is shown.
  static TPoint buttonCentre(TcxCustomEdit* Edit) {
    const TRect r = Edit->GetViewInfo()->Button(0)->Bounds;
    return guitest::centreOf(r);
  }
  // The tests fetch the list after the popup has opened.
  static TcxCustomEditListBox* listOf(TcxComboBox* Combo) { return Combo->LookupData()->GetList(); }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Settings

TEST_F(DropDownEditTest, PopupSizeSettingsKeepToTheirMinimums) {
  TcxComboBoxProperties properties(nullptr);
  struct Case {
    Integer MinWidth, Width, ExpectedWidth;
  };
  // A width below the minimum is raised to it (50 becomes 100), but 0 is a value of its own that
  // the minimum leaves alone, and a negative width turns into 0. The cases share one properties
  // object, so the minimum must be set before the width in every round.
  const Case cases[] = {{100, 50, 100}, {100, 0, 0}, {100, -7, 0}, {0, 50, 50}, {100, 150, 150}};
  for (const Case& c : cases) {
    properties.SetPopupMinWidth(c.MinWidth);
    properties.SetPopupWidth(c.Width);
    EXPECT_EQ(properties.PopupWidth(), c.ExpectedWidth) << "min " << c.MinWidth << ", width " << c.Width;
  }
  properties.SetPopupWidth(0);
  properties.SetPopupMinWidth(0);
  properties.SetPopupHeight(120);
  // The rule also works in the other direction: the height is already 120 when the minimum rises
  // to 150, and it has to follow without another call to SetPopupHeight.
  properties.SetPopupMinHeight(150);
  EXPECT_EQ(properties.PopupHeight(), 150) << "a raised minimum raises the height";
  properties.SetPopupMinHeight(-3);
  EXPECT_EQ(properties.PopupMinHeight(), 0);
  // Unlike the sizes, a row count out of range is not clamped to the nearest legal value: after 5,
  // setting 0 leaves 5.
  properties.SetDropDownRows(5);
  properties.SetDropDownRows(0);
  EXPECT_EQ(properties.DropDownRows(), 5) << "rows below 1 are ignored";
  EXPECT_TRUE(properties.ClickInTextOpensPopup() == false);
  // The style alone changes both answers below; neither has to be set separately.
  properties.SetDropDownListStyle(lsFixedList);
  EXPECT_TRUE(properties.ClickInTextOpensPopup());
  EXPECT_EQ(properties.GetInputStyle(), tisFixedList);
}

TEST_F(DropDownEditTest, AGlyphMakesTheDropDownButtonAGlyphButtonAndNoGlyphADownArrowAgain) {
  TcxComboBoxProperties properties(nullptr);
  ASSERT_EQ(properties.Buttons()->Count(), 1);
  TcxEditButton* button = properties.Buttons()->GetItem(0);
  EXPECT_EQ(button->Kind(), bkDown);
  // The bitmap needs a size, because one without width and height counts as no glyph, as the
  // second half of the test shows.
  TBitmap glyph;
  glyph.SetWidth(8);
  glyph.SetHeight(8);
  properties.SetButtonGlyph(&glyph);
  EXPECT_EQ(button->Kind(), bkGlyph);
  // Setting an empty bitmap is the way back to the arrow. The same button object changes its kind,
  // so the pointer taken at the start stays good throughout.
  TBitmap empty;
  properties.SetButtonGlyph(&empty);
  EXPECT_EQ(button->Kind(), bkDown);
}

TEST_F(DropDownEditTest, TheEditorsAreRegistered) {
  // Nothing in this test registers the classes, so it holds when they are already in the registry
  // by the time it runs.
  EXPECT_EQ(cxGetEditorRegistry()->GetDescriptionByClass(TcxComboBoxProperties::StaticClass()),
            cxGetResourceString(&scxEditRegComboBox));
  EXPECT_EQ(cxGetEditorRegistry()->GetDescriptionByClass(TcxPopupEditProperties::StaticClass()),
            cxGetResourceString(&scxEditRegPopupEdit));
}

// ---------------------------------------------------------------------------------------
// Opening, placement and closing

TEST_F(DropDownEditTest, F4OpensBelowTheEditorAndAgainClosesAcceptingAltArrowsToo) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 20);
  showAndActivate(form);
  focusAndWait(combo);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, true));
  const TRect editor = screenRect(combo);
  const TRect popup = screenRect(combo->PopupWindow());
  // The two bounds together allow an overlap of up to 3 pixels with the editor's edge and a gap of
  // up to 2.
  EXPECT_GE(popup.top, editor.bottom - 3) << "below the editor";
  EXPECT_LE(popup.top, editor.bottom + 2);
  EXPECT_NEAR(popup.left, editor.left, 2) << "left-aligned with the editor";
  // The corner tells which way the popup opened: 3 here, against 1 for a popup that had to open
  // above its editor.
  EXPECT_EQ(combo->PopupWindow()->GetViewInfo()->SizeGripCorner, 3);
  EXPECT_EQ(GetFocus(), combo->InnerEdit()->WindowHandle()) << "the focus stays in the editor";
  // Down moves the list's row; F4 closes accepting it.
  pressKey(VK_DOWN);
  // No item is chosen when the list opens, so the first Down lands on Abacate (0) and the second
  // on Banana (1).
  pressKey(VK_DOWN);
  pumpFor(30);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, false));
  EXPECT_EQ(combo->Text(), "Banana");
  // The list now opens on Banana, so a single Down reaches Caju at index 2. Alt+Up then has to
  // accept it just as F4 did.
  pressWith({VK_MENU}, VK_DOWN);
  ASSERT_TRUE(waitOpen(combo, true));
  pressKey(VK_DOWN);
  pumpFor(30);
  pressWith({VK_MENU}, VK_UP);
  ASSERT_TRUE(waitOpen(combo, false));
  EXPECT_EQ(combo->Text(), "Caju");
  EXPECT_EQ(combo->GetItemIndex(), 2);
}

TEST_F(DropDownEditTest, NearTheScreenBottomThePopupOpensAboveWithItsGripAtTheTop) {
  // The position assumes a screen 1024 pixels high. The form starts at 904, and the combo's bottom
  // edge lies at 904 + 20 + 21 = 945 or lower, so at most 79 pixels remain below it, too few for
  // the eight rows and the grip strip.
  TForm* form = newForm(60, 1024 - 120, 420, 100);
  TcxComboBox* combo = newCombo(form, 20, 10, 20);
  combo->Properties()->SetDropDownSizeable(true);
  showAndActivate(form);
  focusAndWait(combo);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, true));
  const TRect editor = screenRect(combo);
  const TRect popup = screenRect(combo->PopupWindow());
  EXPECT_LE(popup.bottom, editor.top + 2) << "above the editor";
  EXPECT_EQ(combo->PopupWindow()->GetViewInfo()->SizeGripCorner, 1) << "grip at the top right";
  // The rectangle is relative to the popup's client area, so a small top value means that the
  // strip lies along the popup's upper edge, the one farthest from the editor.
  const TRect grip = combo->PopupWindow()->GetViewInfo()->SizeGripRect;
  EXPECT_LT(grip.top, 10) << "the grip strip lies at the top";
}

TEST_F(DropDownEditTest, EscapeClosesWithoutAcceptingAndTheKeyStopsThere) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 5);
  combo->SetText("Caju");
  showAndActivate(form);
  focusAndWait(combo);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, true));
  pressKey(VK_DOWN);
  // The Down key must have been handled before Esc arrives; otherwise there would be no moved row
  // to discard and the test would prove nothing.
  pumpFor(30);
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(waitOpen(combo, false));
  EXPECT_EQ(combo->Text(), "Caju") << "the row moved in the list is not taken";
  EXPECT_EQ(GetFocus(), combo->InnerEdit()->WindowHandle());
}

TEST_F(DropDownEditTest, EnterClosesAcceptingAndPostsWithImmediatePost) {
  TForm* form = newForm();
  // newCombo makes a plain TcxComboBox, so the counting class has to be set up by hand here.
  auto* combo = New<PostCountingCombo>(form);
  combo->SetParent(form);
  combo->SetBounds(10, 10, 160, 21);
  for (Integer i = 0; i < 5; ++i) combo->Properties()->Items()->Add(fruits[i]);
  combo->Properties()->SetImmediatePost(true);
  EventLog log;
  combo->Properties()->SetOnPopup(TNotifyEvent(&log, &EventLog::Popup));
  combo->Properties()->SetOnCloseUp(TNotifyEvent(&log, &EventLog::CloseUp));
  combo->Properties()->SetOnInitPopup(TNotifyEvent(&log, &EventLog::InitPopup));
  showAndActivate(form);
  focusAndWait(combo);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, true));
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  pumpFor(30);
  // Three Downs have moved the row to Caju by now. With ImmediatePost on, a posting for each move
  // would show as 3.
  EXPECT_EQ(combo->Posts, 0) << "moving in the open list posts nothing";
  pressKey(VK_RETURN);
  ASSERT_TRUE(waitOpen(combo, false));
  EXPECT_EQ(combo->Text(), "Caju");
  EXPECT_EQ(VarToStr(combo->EditValue()), "Caju");
  EXPECT_EQ(combo->Posts, 1) << "the accepted value is posted once on closing";
  EXPECT_EQ(log.count("init"), 1);
  EXPECT_EQ(log.count("popup"), 1);
  EXPECT_EQ(log.count("closeup"), 1);
  // Escape after moving posts nothing.
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, true));
  // The row moves on from Caju, so the unchanged text and the unchanged count of 1 show that Esc
  // dropped the move.
  pressKey(VK_DOWN);
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(waitOpen(combo, false));
  EXPECT_EQ(combo->Posts, 1);
  EXPECT_EQ(combo->Text(), "Caju");
}

TEST_F(DropDownEditTest, TheButtonOpensAndAClickOnItWhileOpenClosesWithoutReopening) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 5);
  showAndActivate(form);
  clickAt(combo, buttonCentre(combo));
  ASSERT_TRUE(waitOpen(combo, true));
  // This click could act twice: as a click outside the popup, which closes it, and as a press of
  // the button, which opens it. It has to end with the popup closed.
  clickAt(combo, buttonCentre(combo));
  ASSERT_TRUE(waitOpen(combo, false));
  // That something does not happen cannot be waited for with a condition, so the test gives a
  // reopening 200 ms to show itself.
  pumpFor(200);
  EXPECT_FALSE(combo->HasPopupWindow()) << "the closing click does not open it again";
  // Whatever keeps the closing click from reopening the popup must be used up by that one click.
  clickAt(combo, buttonCentre(combo));
  EXPECT_TRUE(waitOpen(combo, true)) << "the next click opens it";
}

TEST_F(DropDownEditTest, AnOutsideClickAndTheLossOfActivationClose) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 5);
  combo->SetText("Figo");
  TEdit* other = focusHolder(form);
  showAndActivate(form);
  focusAndWait(combo);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, true));
  pressKey(VK_DOWN);
  // The point lies on the bare form, clear of the combo at the top left and of the edit in the
  // bottom right corner, so no other control reacts to the click.
  clickAt(form, TPoint{300, 120});
  EXPECT_TRUE(waitOpen(combo, false)) << "a click on the form closes the popup";
  EXPECT_EQ(combo->Text(), "Figo") << "without accepting";
  (void)other;

  focusAndWait(combo);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, true));
  // The second form is placed beyond the first one's right and bottom edges, so what closes the
  // popup is the change of activation and not a click or a covered editor.
  TForm* second = newForm(500, 400, 200, 100);
  showAndActivate(second);
  EXPECT_TRUE(waitOpen(combo, false)) << "another window taking the activation closes the popup";
}

TEST_F(DropDownEditTest, LeavingTheEditorClosesItsPopup) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 5);
  TEdit* other = focusHolder(form);
  showAndActivate(form);
  focusAndWait(combo);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, true));
  // The focus moves inside the same form, so the form stays active and the loss of the editor's
  // focus alone has to close the popup.
  other->SetFocus();
  EXPECT_TRUE(waitOpen(combo, false));
}

// ---------------------------------------------------------------------------------------
// The combo box's list

TEST_F(DropDownEditTest, TheListShowsDropDownRowsWithAScrollBarOrEveryRow) {
  TForm* form = newForm();
  TcxComboBox* many = newCombo(form, 20);
  TcxComboBox* few = newCombo(form, 3, 200);
  showAndActivate(form);
  struct Case {
    TcxComboBox* Combo;
    Integer Rows;
    bool ScrollBar;
  };
  // Twenty items exceed the default of eight rows, so the list stops at eight and scrolls. Three
  // items shrink it to three rows without a bar.
  for (const Case& c : {Case{many, 8, true}, Case{few, 3, false}}) {
    focusAndWait(c.Combo);
    pressKey(VK_F4);
    ASSERT_TRUE(waitOpen(c.Combo, true));
    TcxCustomEditListBox* list = listOf(c.Combo);
    ASSERT_NE(list, nullptr);
    const Integer row = list->GetDefaultItemHeight(0);
    // Exact equality means that the scroll bar and the borders take nothing from the rows and that
    // no partly visible row is left at the bottom.
    EXPECT_EQ(list->ClientHeight(), c.Rows * row) << c.Rows << " rows of " << row;
    // The style is read from the real window, so the check covers what the user sees and not a
    // setting of the list.
    const bool bar = (GetWindowLongA(list->WindowHandle(), GWL_STYLE) & WS_VSCROLL) != 0;
    EXPECT_EQ(bar, c.ScrollBar);
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(waitOpen(c.Combo, false));
  }
}

TEST_F(DropDownEditTest, AClickOnARowChoosesItAndCloses) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 10);
  showAndActivate(form);
  clickAt(combo, buttonCentre(combo));
  ASSERT_TRUE(waitOpen(combo, true));
  TcxCustomEditListBox* list = listOf(combo);
  const Integer row = list->GetDefaultItemHeight(0);
  // Half a row past the top of row 4 hits its middle: with rows 16 high, y is 4 * 16 + 8 = 72.
  // This counts on the list starting at item 0, as it does with nothing chosen.
  clickAt(list, TPoint{20, row * 4 + row / 2});
  ASSERT_TRUE(waitOpen(combo, false));
  EXPECT_EQ(combo->Text(), "Figo");
  EXPECT_EQ(combo->GetItemIndex(), 4);
}

// The chosen row is drawn in the highlight colours, its text in the highlight text colour.
TEST_F(DropDownEditTest, TheChosenRowIsDrawnInTheHighlightColours) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 10);
  combo->SetItemIndex(5);
  showAndActivate(form);
  focusAndWait(combo);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, true));
  TcxCustomEditListBox* list = listOf(combo);
  pumpFor(50);
  TBitmap shot;
  captureClient(list, shot);
  const Integer row = list->GetDefaultItemHeight(0);
  const Integer chosen = list->ItemIndex();
  ASSERT_GE(chosen, 0);
  // Rows are painted from TopIndex on, so a scrolled list has to be allowed for: with item 5
  // chosen, the list at its top and rows 16 high, the row starts at 80.
  const Integer top = (chosen - list->TopIndex()) * row;
  // The mask drops the top byte, so both colours compare equal to pixel values that hold nothing
  // but the three channels.
  const uint32_t highlight = ColorToRGB(clHighlight) & 0xFFFFFF;
  const uint32_t highlightText = ColorToRGB(clHighlightText) & 0xFFFFFF;
  // Text in the window text colour would show as pixels darker than the highlight in every
  // channel; the highlight text colour lies at the other end.
  auto darker = [](uint32_t A, uint32_t B) {
    // One channel that is equal or brighter is enough to answer false. Against 0x6A240A, 0x000000
    // is darker, but 0x000020 is not, since its lowest byte 0x20 exceeds 0x0A. Smoothed edges
    // between the highlight and a lighter text colour are therefore not counted.
    for (int shift = 0; shift < 24; shift += 8)
      if (((A >> shift) & 0xFF) >= ((B >> shift) & 0xFF)) return false;
    return true;
  };
  Integer textPixels = 0, darkPixels = 0;
  for (Integer y = top; y < top + row; ++y)
    for (Integer x = 0; x < list->ClientWidth(); ++x) {
      const uint32_t c = pixelAt(shot, x, y);
      if (c == highlightText) ++textPixels;
      else if (darker(c, highlight)) ++darkPixels;
    }
  // More than ten pixels are asked for, so a stray dot or two does not pass for text.
  EXPECT_GT(textPixels, 10) << "the chosen row's text in " << hexOf(highlightText);
  EXPECT_EQ(darkPixels, 0) << "no text in a dark colour on the " << hexOf(highlight) << " row";
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(waitOpen(combo, false));
}

TEST_F(DropDownEditTest, TypingOpensTheListAndCompletesTheItem) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 10);
  showAndActivate(form);
  focusAndWait(combo);
  // Jaca is the one name with J among the first ten; Jabuticaba stands at index 19 and is not in
  // this list.
  pressKey('J');
  ASSERT_TRUE(waitOpen(combo, true)) << "a printable key drops the list down";
  // The editor's value and the text of the inner edit may catch up at different moments, so both
  // are waited for. The result of the wait is left unused because the checks below report any
  // difference in detail.
  pumpUntil([&] { return combo->Text() == "Jaca" && combo->InnerEdit()->Text() == "Jaca"; });
  EXPECT_EQ(combo->Text(), "Jaca") << "the typed letter completes to the first item";
  EXPECT_EQ(combo->InnerEdit()->Text(), "Jaca");
  // The completed text still has to be accepted; after Enter it must also be known as an item, at
  // index 6.
  pressKey(VK_RETURN);
  ASSERT_TRUE(waitOpen(combo, false));
  EXPECT_EQ(combo->GetItemIndex(), 6);
}

TEST_F(DropDownEditTest, KeysAndWheelWalkTheItemsOfAClosedCombo) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 5);
  showAndActivate(form);
  focusAndWait(combo);
  // Nothing is chosen at first, so two Downs end on index 1 with the list closed all the while.
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  pumpUntil([&] { return combo->Text() == "Banana"; });
  EXPECT_EQ(combo->Text(), "Banana");
  EXPECT_FALSE(combo->HasPopupWindow());
  // The pointer is put over the combo first, so the wheel message finds it whether it is routed by
  // focus or by pointer. One notch of -WHEEL_DELTA is a turn towards the user and means the next
  // item; the cast is needed because mouse_event takes an unsigned value.
  moveMouseTo(combo->ClientToScreen(TPoint{30, 10}));
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA), 0);
  pumpUntil([&] { return combo->Text() == "Caju"; });
  EXPECT_EQ(combo->Text(), "Caju") << "the wheel moves to the next item";
  pressKey(VK_UP);
  pumpUntil([&] { return combo->Text() == "Banana"; });
  EXPECT_EQ(combo->Text(), "Banana");
}

TEST_F(DropDownEditTest, AClickInTheTextOpensOnlyAFixedList) {
  TForm* form = newForm();
  TcxComboBox* free = newCombo(form, 5);
  TcxComboBox* fixed = newCombo(form, 5, 200);
  fixed->Properties()->SetDropDownListStyle(lsFixedList);
  showAndActivate(form);
  // Both combos get the same click at the same spot; the list style is the one setting in which
  // they differ.
  clickAt(free, TPoint{20, 10});
  pumpFor(150);
  EXPECT_FALSE(free->HasPopupWindow());
  clickAt(fixed, TPoint{20, 10});
  EXPECT_TRUE(waitOpen(fixed, true)) << "a click in a fixed list's text opens it";
  clickAt(fixed, TPoint{20, 10});
  EXPECT_TRUE(waitOpen(fixed, false)) << "and the next one closes it";
  pumpFor(150);
  EXPECT_FALSE(fixed->HasPopupWindow()) << "without opening it again";
}

TEST_F(DropDownEditTest, ADoubleClickOnARevertableComboCyclesToTheFirstItem) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 3);
  TcxComboBox* plain = newCombo(form, 3, 200);
  combo->Properties()->SetRevertable(true);
  showAndActivate(form);
  combo->SetItemIndex(2);
  plain->SetItemIndex(2);
  EXPECT_EQ(combo->Text(), "Caju");
  // A double click is made of two single ones, so the check for a popup also shows that neither
  // opened the list. The index wraps from 2 to 0.
  doubleClickAt(combo, TPoint{20, 10});
  pumpUntil([&] { return combo->Text() == "Abacate"; });
  EXPECT_FALSE(combo->HasPopupWindow());
  EXPECT_EQ(combo->Text(), "Abacate") << "from the last item to the first";
  // From index 0 the same gesture takes one ordinary step to index 1, so the jump to the first
  // item was the wrap and not a reset.
  doubleClickAt(combo, TPoint{20, 10});
  pumpUntil([&] { return combo->Text() == "Banana"; });
  EXPECT_EQ(combo->Text(), "Banana");
  doubleClickAt(plain, TPoint{20, 10});
  pumpFor(80);
  EXPECT_EQ(plain->Text(), "Caju") << "without Revertable a double click does not cycle";
}

// ---------------------------------------------------------------------------------------
// Sizing by the grip

TEST_F(DropDownEditTest, DraggingTheGripSizesThePopupToWholeRowsAndIsRemembered) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 20);
  combo->Properties()->SetDropDownSizeable(true);
  showAndActivate(form);
  focusAndWait(combo);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, true));
  TcxCustomEditPopupWindow* popup = combo->PopupWindow();
  TcxCustomEditPopupWindowViewInfo* info = popup->GetViewInfo();
  ASSERT_FALSE(IsRectEmpty(&info->SizeGripRect)) << "a sizeable combo shows the grip";
  EXPECT_EQ(info->SizeGripCorner, 3);
  const TRect before = screenRect(popup);
  const Integer row = listOf(combo)->GetDefaultItemHeight(0);
  // The middle of the grip is computed in the popup's client coordinates and then turned into a
  // screen point, since the mouse is driven in screen coordinates.
  const TPoint grip{(info->SizeGripRect.left + info->SizeGripRect.right) / 2,
                    (info->SizeGripRect.top + info->SizeGripRect.bottom) / 2};
  const TPoint start = popup->ClientToScreen(grip);
  moveMouseTo(start);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  // IsSizing and SizingBandRect are static, so they describe the one drag in progress and not a
  // particular popup. The moves must wait until the drag has begun.
  pumpUntil([&] { return TcxCustomEditPopupWindow::IsSizing(); });
  EXPECT_TRUE(TcxCustomEditPopupWindow::IsSizing());
  // Five small moves imitate a real drag and end at an offset of 60 by 37. An odd height such as
  // 37 is unlikely to fit the rows, so the snapping to whole rows has something to do.
  for (Integer step = 1; step <= 5; ++step) moveMouseTo(TPoint{start.x + step * 12, start.y + step * 7 + step / 2});
  pumpUntil([&] { return TcxCustomEditPopupWindow::SizingBandRect().right - TcxCustomEditPopupWindow::SizingBandRect().left > before.right - before.left; });
  const TRect band = TcxCustomEditPopupWindow::SizingBandRect();
  EXPECT_GT(band.right - band.left, before.right - before.left) << "the band follows the drag";
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  pumpUntil([&] { return !TcxCustomEditPopupWindow::IsSizing(); });
  EXPECT_FALSE(TcxCustomEditPopupWindow::IsSizing());
  // The popup takes its new bounds when the button is released, so it is measured after the drag
  // has ended.
  const TRect after = screenRect(popup);
  EXPECT_EQ(after.left, before.left) << "the edges opposite the grip stay";
  EXPECT_EQ(after.top, before.top);
  EXPECT_GT(after.right - after.left, before.right - before.left);
  EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
  const Integer listHeight = listOf(combo)->ClientHeight();
  EXPECT_EQ(listHeight % row, 0) << "the list ends on a whole row: " << listHeight << " of rows " << row;
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(waitOpen(combo, false));
  // The properties remember the outer size of the window, frame and strip included, which is why
  // they are compared with the window rectangle and not with the list.
  EXPECT_EQ(combo->Properties()->DropDownWidth(), after.right - after.left) << "the size survives the closing";
  EXPECT_EQ(combo->Properties()->PopupHeight(), after.bottom - after.top);
}

TEST_F(DropDownEditTest, TheGripCannotMakeThePopupSmallerThanItsFrameAndStrip) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 20, 10, 10, 200);
  combo->Properties()->SetDropDownSizeable(true);
  showAndActivate(form);
  focusAndWait(combo);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, true));
  TcxCustomEditPopupWindow* popup = combo->PopupWindow();
  TSize minimum;
  popup->GetMinSize(minimum);
  // Both arguments go in as the wanted size and come out as the permitted one.
  Integer w = 5, h = 5;
  popup->CanResizePopup(w, h);
  EXPECT_GE(w, minimum.cx);
  EXPECT_GE(h, minimum.cy);
  const TRect extent = popup->GetViewInfo()->GetBorderExtent();
  EXPECT_GT(minimum.cx, extent.left + extent.right + 10) << "room for the close button and the grip";
}

TEST_F(DropDownEditTest, SizingAnEmptyListKeepsTheWantedSizeAboveTheMinimum) {
  TForm* form = newForm();
  TcxComboBox* combo = newCombo(form, 0);
  combo->Properties()->SetDropDownSizeable(true);
  showAndActivate(form);
  focusAndWait(combo);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(combo, true));
  TcxCustomEditPopupWindow* popup = combo->PopupWindow();
  TSize minimum;
  popup->GetMinSize(minimum);
  struct Case {
    Integer W, H, ExpectedW, ExpectedH;
  };
  // With no items there is no row height to round to, so 97 stays 97 where a filled list would be
  // cut to whole rows. The size 1 by 1 still rises to the minimum.
  const Case cases[] = {{200, 150, 200, 150}, {230, 97, 230, 97}, {1, 1, minimum.cx, minimum.cy}};
  for (const Case& c : cases) {
    Integer w = c.W, h = c.H;
    EXPECT_TRUE(popup->CanResizePopup(w, h));
    EXPECT_EQ(w, c.ExpectedW) << c.W << "x" << c.H;
    EXPECT_EQ(h, c.ExpectedH) << c.W << "x" << c.H;
  }
}

// ---------------------------------------------------------------------------------------
// The popup edit

TEST_F(DropDownEditTest, APopupEditShowsItsControlAndGivesItBack) {
  TForm* form = newForm();
  auto* panel = New<TPanel>(form);
  panel->SetParent(form);
  panel->SetBounds(200, 120, 150, 80);
  auto* edit = New<TcxPopupEdit>(form);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 160, 21);
  edit->Properties()->SetPopupControl(panel);
  // The focus-taking popup would run its own message loop; the test drives it from here.
  edit->PopupWindow()->SetRunsModalLoop(false);
  showAndActivate(form);
  focusAndWait(edit);
  pressKey(VK_F4);
  ASSERT_TRUE(waitOpen(edit, true));
  // Opening changes the panel's parent from the form to the popup, so its old parent and bounds
  // have to be remembered for the way back.
  EXPECT_EQ(panel->Parent(), edit->PopupWindow()) << "the control is borrowed while open";
  EXPECT_TRUE(panel->Visible());
  const TRect client = edit->PopupWindow()->PopupClientRect();
  EXPECT_EQ(panel->Width(), client.right - client.left) << "it fills the popup's client area";
  edit->ClosePopup(false);
  ASSERT_TRUE(waitOpen(edit, false));
  // Parent, left edge and width must all return: while open, the panel had been moved and
  // stretched to the popup's client area.
  EXPECT_EQ(panel->Parent(), form) << "and given back afterwards";
  EXPECT_EQ(panel->Left(), 200);
  EXPECT_EQ(panel->Width(), 150);
}

TEST_F(DropDownEditTest, APopupEditWithoutControlOrWithACircularOneDoesNotOpen) {
  TForm* form = newForm();
  auto* edit = New<TcxPopupEdit>(form);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 160, 21);
  showAndActivate(form);
  focusAndWait(edit);
  // Without a control the call is a silent refusal, not an error.
  edit->OpenPopup();
  pumpFor(100);
  EXPECT_FALSE(edit->HasPopupWindow()) << "no control, no popup";
  // The form contains the editor, so borrowing it would put the form inside a popup that belongs
  // to one of its own children.
  edit->Properties()->SetPopupControl(form);
  try {
    edit->OpenPopup();
    ADD_FAILURE() << "a control holding the editor is refused";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), cxGetResourceString(&scxEditCircularReferenceError));
  }
  // After the refusal nothing may be left half done: no popup state, and the editor still on its
  // form.
  pumpFor(100);
  EXPECT_FALSE(edit->HasPopupWindow());
  EXPECT_EQ(edit->Parent(), form);
}

TEST_F(DropDownEditTest, AFreedPopupControlIsForgotten) {
  TForm* form = newForm();
  auto* panel = New<TPanel>(form);
  auto* edit = New<TcxPopupEdit>(form);
  edit->SetParent(form);
  edit->Properties()->SetPopupControl(panel);
  // The panel is freed directly while the properties still refer to it, so they must be told of
  // its end and clear their pointer.
  delete panel;
  EXPECT_EQ(edit->Properties()->PopupControl(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Looks

TEST_F(DropDownEditTest, ScreenshotsClosedAndDroppedDownInThreeLooks) {
  const TcxLookAndFeelKind kinds[] = {lfStandard, lfFlat, lfUltraFlat};
  const char* names[] = {"standard", "flat", "ultraflat"};
  for (int i = 0; i < 3; ++i) {
    TForm* form = newForm(60, 60, 260, 240);
    TcxComboBox* combo = newCombo(form, 12, 10, 10, 170);
    combo->Style()->LookAndFeel()->SetKind(kinds[i]);
    // One look of the three gets the grip, so the pictures show the popup both with and without
    // its strip.
    combo->Properties()->SetDropDownSizeable(i == 2);
    combo->SetText("Goiaba");
    showAndActivate(form);
    // The pointer is moved away from the combo so that no hover effect gets into the closed
    // picture.
    moveMouseTo(form->ClientToScreen(TPoint{240, 220}));
    pumpFor(60);
    TBitmap closed;
    captureClient(form, closed);
    EXPECT_FALSE(savePng(closed, std::string("combo_closed_") + names[i]).empty());
    focusAndWait(combo);
    pressKey(VK_F4);
    ASSERT_TRUE(waitOpen(combo, true));
    pumpFor(100);
    TBitmap shot;
    // The popup is a window of its own outside the form, so the whole desktop is captured. Pixel
    // positions in the picture are then screen coordinates and fit the rectangle taken next.
    captureWindow(GetDesktopWindow(), shot);
    const TRect popup = screenRect(combo->PopupWindow());
    // The list paints its rows: the selected row's highlight shows inside the popup.
    bool highlight = false;
    const uint32_t selected = static_cast<uint32_t>(ColorToRGB(clHighlight));
    // The scan leaves out a border of 2 pixels, skips every other column and stops at the first
    // match, which keeps the many pixel reads down.
    for (Integer y = popup.top + 2; y < popup.bottom - 2 && !highlight; ++y)
      for (Integer x = popup.left + 2; x < popup.right - 2 && !highlight; x += 2)
        highlight = pixelAt(shot, x, y) == selected;
    EXPECT_TRUE(highlight) << names[i];
    EXPECT_FALSE(savePng(shot, std::string("combo_dropped_") + names[i]).empty());
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(waitOpen(combo, false));
  }
}

TEST_F(DropDownEditTest, ScreenshotOfAPopupEditClosedAndDroppedDown) {
  TForm* form = newForm(60, 60, 320, 300);
  auto* panel = New<TPanel>(form);
  panel->SetParent(form);
  panel->SetBounds(150, 150, 120, 60);
  panel->SetCaption("Conteúdo");
  // The panel starts hidden, so giving back its visibility means hiding it again; with a visible
  // panel the last check would show nothing.
  panel->SetVisible(false);
  auto* edit = New<TcxPopupEdit>(form);
  edit->SetParent(form);
  edit->SetBounds(10, 10, 200, 21);
  edit->SetText("Região");
  edit->Properties()->SetPopupControl(panel);
  edit->Properties()->SetPopupSysPanelStyle(true);
  edit->PopupWindow()->SetRunsModalLoop(false);
  showAndActivate(form);
  moveMouseTo(form->ClientToScreen(TPoint{300, 280}));
  pumpFor(60);
  TBitmap closed;
  captureClient(form, closed);
  EXPECT_FALSE(savePng(closed, "popup_edit_closed").empty());
  edit->OpenPopup();
  ASSERT_TRUE(waitOpen(edit, true));
  pumpFor(100);
  // Auto-sized to the control: the client area takes the control's size.
  const TRect client = edit->PopupWindow()->PopupClientRect();
  EXPECT_EQ(client.right - client.left, 120);
  // A sizeable popup is at least PopupMinHeight (100) high.
  const TRect popup = screenRect(edit->PopupWindow());
  // The panel's 60 pixels plus frame and strip stay under the minimum, so the height comes from
  // PopupMinHeight, while the width follows the panel.
  EXPECT_EQ(popup.bottom - popup.top, 100);
  EXPECT_FALSE(IsRectEmpty(&edit->PopupWindow()->GetViewInfo()->SizeGripRect)) << "sizeable, with the strip";
  TBitmap shot;
  captureWindow(GetDesktopWindow(), shot);
  EXPECT_FALSE(savePng(shot, "popup_edit_dropped").empty());
  edit->ClosePopup(false);
  ASSERT_TRUE(waitOpen(edit, false));
  EXPECT_FALSE(panel->Visible()) << "the control gets its visibility back";
}
