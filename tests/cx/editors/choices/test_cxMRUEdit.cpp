// The MRU editor: the list of recent texts kept by real input (posting, leaving, walking the
// list), its limit, the ellipsis button and its glyph role, copying the settings and the list,
// and its repository item.
#include <string>
#include <vector>

#include "TestFramework.h"
#include "tests/cx/editors/EditButtonTestSupport.h"
#include "tests/cx/editors/EditorFormTestSupport.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "cx/editors/choices/cxMRUEdit.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"

using namespace guitest;
using edittest::buttonRect;
using edittest::captureAtRest;
using edittest::editorsInEachLook;
using edittest::LookCase;
using edittest::pixelsOfColour;

namespace {

std::string listText(TStrings* AItems) {
  std::string s;
  for (Integer i = 0; i < AItems->Count(); ++i) s += (i ? "," : "") + AItems->Strings(i);
  return s;
}

void setList(TStrings* AItems, std::initializer_list<const char*> ATexts) {
  AItems->Clear();
  for (const char* t : ATexts) AItems->Add(t);
}

class ClickSenders : public TObject {
public:
  std::vector<TObject*> Senders;
  void Clicked(TObject* Sender) { Senders.push_back(Sender); }
};

class MRUEditTest : public edittest::EditorFormTest<TcxMRUEdit> {
protected:
  MRUEditTest() {
    FormWidth = 360;
    EditWidth = 160;
  }
  // Replaces the editor's text by typing.
  void retype(const std::string& AText) {
    pressKey(VK_END);
    pressWith({VK_SHIFT}, VK_HOME);
    pressKey(VK_DELETE);
    typeText(AText);
    pumpFor(20);
  }
};

}  // namespace

TEST_F(MRUEditTest, PostedTextsMoveToTheTopAndTheListKeepsItsLimit) {
  TForm* form = newForm();
  TcxMRUEdit* edit = newEdit(form);
  edit->Properties()->SetMaxItemCount(3);
  // Typing opens no list here, so that Enter posts rather than closes the list.
  edit->Properties()->SetImmediateDropDown(false);
  setList(edit->Properties()->LookupItems(), {"A", "B", "C"});
  showAndActivate(form);
  focusEdit(edit);
  struct Step {
    const char* Typed;
    const char* List;
  } steps[] = {
      {"D", "D,A,B"},  // new: on top, the oldest dropped
      {"B", "B,D,A"},  // known: moved to the top
      {"B", "B,D,A"},  // already on top
      {"", "B,D,A"},   // an empty text is no entry
  };
  for (const Step& s : steps) {
    retype(s.Typed);
    pressKey(VK_RETURN);
    pumpFor(30);
    EXPECT_EQ(listText(edit->Properties()->LookupItems()), s.List) << "after posting \"" << s.Typed << "\"";
  }
}

TEST_F(MRUEditTest, WalkingTheListAddsNothingUntilTheEditorIsLeft) {
  TForm* form = newForm();
  TcxMRUEdit* edit = newEdit(form);
  TEdit* other = focusHolder(form);
  edit->Properties()->SetImmediatePost(true);
  setList(edit->Properties()->LookupItems(), {"A", "B", "C"});
  showAndActivate(form);
  focusEdit(edit);
  // The arrow keys walk the list and post each step at once: the order stays.
  pressKey(VK_DOWN);
  pressKey(VK_DOWN);
  pumpUntil([&] { return edit->Text() == "B"; });
  ASSERT_EQ(edit->Text(), "B");
  EXPECT_EQ(listText(edit->Properties()->LookupItems()), "A,B,C");
  // The wheel walks it too.
  moveMouseTo(edit->ClientToScreen(TPoint{20, 10}));
  mouse_event(MOUSEEVENTF_WHEEL, 0, 0, static_cast<DWORD>(-WHEEL_DELTA), 0);
  pumpUntil([&] { return edit->Text() == "C"; });
  ASSERT_EQ(edit->Text(), "C");
  EXPECT_EQ(listText(edit->Properties()->LookupItems()), "A,B,C");
  // Leaving posts the text the walk left behind: it joins the list.
  other->SetFocus();
  pumpUntil([&] { return GetFocus() == other->WindowHandle(); });
  pumpFor(30);
  EXPECT_EQ(listText(edit->Properties()->LookupItems()), "C,A,B");
  // Entering and leaving with the text unchanged adds nothing ...
  focusEdit(edit);
  other->SetFocus();
  pumpFor(30);
  EXPECT_EQ(listText(edit->Properties()->LookupItems()), "C,A,B");
  // ... leaving with a typed text (the list open as typing opened it) by a click on another
  // control adds it.
  focusEdit(edit);
  retype("Nova");
  EXPECT_TRUE(edit->GetPopupOpen());
  clickAt(other, TPoint{5, 5});
  pumpFor(60);
  if (GetFocus() != other->WindowHandle()) clickAt(other, TPoint{5, 5});  // the first click may only close the list
  pumpUntil([&] { return GetFocus() == other->WindowHandle(); });
  pumpFor(30);
  EXPECT_EQ(listText(edit->Properties()->LookupItems()), "Nova,C,A,B");
}

TEST_F(MRUEditTest, AReadOnlyEditorKeepsItsList) {
  TForm* form = newForm();
  TcxMRUEdit* edit = newEdit(form);
  setList(edit->Properties()->LookupItems(), {"A", "B"});
  edit->SetText("B");
  edit->Properties()->SetReadOnly(true);
  showAndActivate(form);
  focusEdit(edit);
  edit->PostEditValue(false);
  EXPECT_EQ(listText(edit->Properties()->LookupItems()), "A,B");
}

TEST(MRUEditPropertiesTest, TheLimitTrimsAtOnceAndNegativeMeansNone) {
  TObjectPtr<TcxMRUEditProperties> p(New<TcxMRUEditProperties>(nullptr));
  setList(p->LookupItems(), {"1", "2", "3", "4", "5"});
  struct Case {
    Integer Set, Stored;
    const char* List;
  } cases[] = {{5, 5, "1,2,3,4,5"}, {2, 2, "1,2"}, {-4, 0, "1,2"}, {4, 4, "1,2"}};
  for (const Case& c : cases) {
    p->SetMaxItemCount(c.Set);
    EXPECT_EQ(p->MaxItemCount(), c.Stored) << c.Set;
    EXPECT_EQ(listText(p->LookupItems()), c.List) << c.Set;
  }
}

// Button 0 opens the list, button 1 is the default ellipsis carrying the drop-down glyph;
// without the ellipsis the glyph role and a set glyph go back to button 0.
TEST(MRUEditPropertiesTest, TheEllipsisButtonAndTheGlyphRole) {
  TObjectPtr<TcxMRUEditProperties> p(New<TcxMRUEditProperties>(nullptr));
  TcxEditButtons* buttons = p->Buttons();
  ASSERT_EQ(buttons->Count(), 2);
  EXPECT_EQ(buttons->GetItem(0)->Kind(), bkDown);
  EXPECT_EQ(buttons->GetItem(1)->Kind(), bkEllipsis);
  EXPECT_TRUE(buttons->GetItem(1)->Default());
  EXPECT_TRUE(p->ShowEllipsis());
  EXPECT_EQ(p->GetDropDownButtonIndex(), 1);
  EXPECT_EQ(p->GetPopupButtonIndex(), 0);

  TBitmap glyph;
  glyph.SetWidth(8);
  glyph.SetHeight(8);
  p->SetButtonGlyph(&glyph);
  EXPECT_EQ(buttons->GetItem(1)->Kind(), bkGlyph) << "the glyph shows on the ellipsis button";
  EXPECT_EQ(buttons->GetItem(0)->Kind(), bkDown);

  p->SetShowEllipsis(false);
  EXPECT_FALSE(buttons->GetItem(1)->Visible());
  EXPECT_EQ(p->GetDropDownButtonIndex(), 0);
  EXPECT_EQ(buttons->GetItem(0)->Kind(), bkGlyph) << "the glyph moved to the drop-down button";
  EXPECT_FALSE(buttons->GetItem(1)->HasGlyph() && !buttons->GetItem(1)->GetGlyph()->Empty());
  p->SetButtonGlyph(nullptr);
  EXPECT_EQ(buttons->GetItem(0)->Kind(), bkDown);

  p->SetShowEllipsis(true);
  EXPECT_TRUE(buttons->GetItem(1)->Visible());
  EXPECT_EQ(buttons->GetItem(1)->Kind(), bkEllipsis);
  EXPECT_EQ(buttons->GetItem(0)->Kind(), bkDown);
}

TEST(MRUEditPropertiesTest, AssignCopiesTheMRUSettingsAndUpdateTargetTheList) {
  TObjectPtr<TcxMRUEditProperties> source(New<TcxMRUEditProperties>(nullptr));
  TObjectPtr<TcxMRUEditProperties> target(New<TcxMRUEditProperties>(nullptr));
  ClickSenders clicks;
  source->SetMaxItemCount(2);
  source->SetShowEllipsis(false);
  source->SetOnButtonClick(TNotifyEvent(&clicks, &ClickSenders::Clicked));
  setList(target->LookupItems(), {"x", "y", "z"});
  target->Assign(source.get());
  EXPECT_EQ(target->MaxItemCount(), 2);
  EXPECT_FALSE(target->ShowEllipsis());
  EXPECT_FALSE(target->Buttons()->GetItem(1)->Visible());
  EXPECT_TRUE(static_cast<bool>(target->OnButtonClick()));

  // The run-time list of an in-place editor goes back to the column's settings.
  TObjectPtr<TcxMRUEditProperties> column(New<TcxMRUEditProperties>(nullptr));
  setList(source->LookupItems(), {"recent", "older"});
  source->UpdateTarget(column.get());
  EXPECT_EQ(listText(column->LookupItems()), "recent,older");
}

TEST_F(MRUEditTest, TheEllipsisFiresItsEventAndTheArrowOpensTheList) {
  TForm* form = newForm();
  TcxMRUEdit* edit = newEdit(form);
  ClickSenders clicks;
  edit->Properties()->SetOnButtonClick(TNotifyEvent(&clicks, &ClickSenders::Clicked));
  setList(edit->Properties()->LookupItems(), {"A", "B"});
  showAndActivate(form);
  focusEdit(edit);
  clickAt(edit, guitest::centreOf(buttonRect(edit, 1)));
  pumpUntil([&] { return !clicks.Senders.empty(); });
  ASSERT_EQ(clicks.Senders.size(), 1u);
  EXPECT_EQ(clicks.Senders[0], edit);
  EXPECT_FALSE(edit->GetPopupOpen()) << "the ellipsis opens no list";
  // The click key presses the ellipsis (the default button).
  pressWith({VK_CONTROL}, VK_RETURN);
  pumpUntil([&] { return clicks.Senders.size() == 2; });
  EXPECT_EQ(clicks.Senders.size(), 2u);
  clickAt(edit, guitest::centreOf(buttonRect(edit, 0)));
  pumpUntil([&] { return edit->GetPopupOpen(); });
  EXPECT_TRUE(edit->GetPopupOpen());
  EXPECT_EQ(clicks.Senders.size(), 2u) << "the arrow is no ellipsis click";
  edit->ClosePopup(false);
  pumpFor(30);
}

TEST(MRUEditRegistrationTest, TheEditorAndItsRepositoryItemAreRegistered) {
  EXPECT_EQ(cxGetEditorRegistry()->GetDescriptionByClass(TcxMRUEditProperties::StaticClass()),
            cxGetResourceString(&scxEditRegMRUEdit));
  EXPECT_EQ(GetClass("TcxEditRepositoryMRUItem"), TcxEditRepositoryMRUItem::StaticClass());
  TObjectPtr<TcxEditRepository> repository(New<TcxEditRepository>(nullptr));
  auto* item =
      static_cast<TcxEditRepositoryMRUItem*>(repository->CreateItem(TcxEditRepositoryMRUItem::StaticClass()));
  ASSERT_EQ(item->Properties()->ClassType(), TcxMRUEditProperties::StaticClass());
  TObjectPtr<TcxMRUEditProperties> source(New<TcxMRUEditProperties>(nullptr));
  source->SetMaxItemCount(7);
  item->SetProperties(source.get());
  EXPECT_EQ(item->Properties()->MaxItemCount(), 7);
}

// The arrow and the ellipsis buttons both paint, in the standard and the flat looks.
TEST_F(MRUEditTest, TheArrowAndEllipsisButtonsPaintInTheStandardAndFlatLooks) {
  TForm* form = newForm();
  const std::vector<LookCase> cases = editorsInEachLook([&](Integer Y) { return newEdit(form, Y); });
  TEdit* holder = focusHolder(form);
  TBitmap shot;
  const std::string path = captureAtRest(form, holder, shot, "cx-mru-edit");
  const uint32_t text = static_cast<uint32_t>(ColorToRGB(clBtnText));
  for (const LookCase& c : cases) {
    const TRect arrow = buttonRect(c.Edit, 0), ellipsis = buttonRect(c.Edit, 1);
    EXPECT_LT(arrow.right, ellipsis.right) << c.Name << ": the ellipsis is the outer button";
    auto ink = [&](const TRect& r) { return pixelsOfColour(shot, c.Edit, r, text); };
    EXPECT_GE(ink(arrow), 4) << c.Name << ": the arrow, " << path;
    EXPECT_GE(ink(ellipsis), 3) << c.Name << ": the dots, " << path;
  }
}
