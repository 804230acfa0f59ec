// The button editor: its default ellipsis button, buttons replaced by a stored form, clicks
// by the mouse and by the click key, its repository item and its painting.
#include <string>
#include <vector>

#include "TestFramework.h"
#include "tests/cx/editors/EditButtonTestSupport.h"
#include "tests/cx/editors/EditorFormTestSupport.h"
#include "cx/editors/text/cxButtonEdit.h"
#include "cx/editors/support/cxEditRepositoryItems.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/GuiTestSupport.h"
#include "platform/gui/StdCtrls.h"

using namespace guitest;
using edittest::buttonRect;
using edittest::captureAtRest;
using edittest::editorsInEachLook;
using edittest::LookCase;
using edittest::pixelsOfColour;
using edittest::readForm;
using edittest::storedForm;

namespace {

// Records the button indexes the editor reports.
class ButtonClickLog : public TObject {
public:
  std::vector<Integer> Indexes;
  void Clicked(TObject*, Integer AButtonIndex) { Indexes.push_back(AButtonIndex); }
};

class ButtonEditTest : public GuiTest {
protected:
  TForm* newForm() {
    TForm* form = own(New<TForm>(nullptr, 0));
    form->SetBounds(60, 60, 360, 160);
    form->SetColor(clBtnFace);
    return form;
  }
  TcxButtonEdit* newEdit(TForm* Form, Integer Y = 10) {
    auto* edit = New<TcxButtonEdit>(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, Y, 160, 21);
    edit->Properties()->SetOnButtonClick(TcxEditButtonClickEvent(&log, &ButtonClickLog::Clicked));
    return edit;
  }
  void focusAndWait(TcxCustomEdit* Edit) {
    Edit->SetFocus();
    ASSERT_TRUE(pumpUntil([&] { return GetFocus() == Edit->InnerEdit()->WindowHandle(); }));
    pumpFor(20);
  }
  // The centre of the shown button made from the given button, in the editor's coordinates.

  ButtonClickLog log;
};

}  // namespace

TEST_F(ButtonEditTest, ANewEditorHasOneEllipsisButtonAndAStoredFormBringsExactlyItsOwnButtons) {
  TForm* form = newForm();
  TcxButtonEdit* edit = newEdit(form);
  TcxEditButtons* buttons = edit->Properties()->Buttons();
  ASSERT_EQ(buttons->Count(), 1);
  EXPECT_EQ(buttons->GetItem(0)->Kind(), bkEllipsis);
  EXPECT_EQ(edit->Properties()->ClickKey(), cxDefaultClickKey);
  EXPECT_TRUE(edit->Properties()->ValidateOnEnter());

  // Two stored buttons (a down arrow on the left and an ellipsis), and none at all (an
  // empty list is not written, so only clearing the default makes it read back empty).
  buttons->GetItem(0)->SetKind(bkDown);
  buttons->GetItem(0)->SetLeftAlignment(true);
  static_cast<TcxEditButton*>(buttons->Add())->SetKind(bkEllipsis);
  edit->SetName("Two");
  TcxButtonEdit* bare = newEdit(form, 50);
  bare->Properties()->Buttons()->Clear();
  bare->SetName("None");
  const std::string text = storedForm(form);
  // The program registers the editor classes its forms store.
  RegisterClass(TcxButtonEdit::StaticClass());
  TForm* loaded = own(readForm(text));
  UnRegisterClass(TcxButtonEdit::StaticClass());
  auto* two = dynamic_cast<TcxButtonEdit*>(loaded->FindComponent("Two"));
  auto* none = dynamic_cast<TcxButtonEdit*>(loaded->FindComponent("None"));
  ASSERT_TRUE(two && none) << text;
  TcxEditButtons* readButtons = two->Properties()->Buttons();
  ASSERT_EQ(readButtons->Count(), 2) << "the stored buttons replace the default one\n" << text;
  EXPECT_EQ(readButtons->GetItem(0)->Kind(), bkDown);
  EXPECT_TRUE(readButtons->GetItem(0)->LeftAlignment());
  EXPECT_EQ(readButtons->GetItem(1)->Kind(), bkEllipsis);
  EXPECT_EQ(none->Properties()->Buttons()->Count(), 0) << text;
}

TEST_F(ButtonEditTest, ClickedButtonsReportTheirOwnIndex) {
  TForm* form = newForm();
  TcxButtonEdit* edit = newEdit(form);
  auto* left = static_cast<TcxEditButton*>(edit->Properties()->Buttons()->Add());
  left->SetKind(bkDown);
  left->SetLeftAlignment(true);
  edit->SetText("abc");
  showAndActivate(form);
  focusAndWait(edit);
  struct Case {
    Integer Button;
  } cases[] = {{0}, {1}, {0}};
  std::vector<Integer> expected;
  for (const Case& c : cases) {
    clickAt(edit, guitest::centreOf(buttonRect(edit, c.Button)));
    expected.push_back(c.Button);
    pumpUntil([&] { return log.Indexes.size() == expected.size(); });
  }
  EXPECT_EQ(log.Indexes, expected);
  EXPECT_LT(buttonRect(edit, 1).right, buttonRect(edit, 0).left) << "the left-aligned button sits left of the other";
  // A click in the text is no button click.
  clickAt(edit, TPoint{buttonRect(edit, 1).right + 10, edit->Height() / 2});
  pumpFor(60);
  EXPECT_EQ(log.Indexes.size(), expected.size());
  EXPECT_EQ(edit->Text(), "abc");
}

TEST_F(ButtonEditTest, TheClickKeyPressesTheDefaultButton) {
  TForm* form = newForm();
  TcxButtonEdit* edit = newEdit(form);
  auto* second = static_cast<TcxEditButton*>(edit->Properties()->Buttons()->Add());
  second->SetKind(bkGlyph);
  showAndActivate(form);
  focusAndWait(edit);
  // No default button: Ctrl+Enter presses nothing.
  pressWith({VK_CONTROL}, VK_RETURN);
  pumpFor(60);
  EXPECT_TRUE(log.Indexes.empty());
  second->SetDefault(true);
  pressWith({VK_CONTROL}, VK_RETURN);
  pumpUntil([&] { return !log.Indexes.empty(); });
  EXPECT_EQ(log.Indexes, std::vector<Integer>{1});
  // Plain Enter is no click key; another click key takes over.
  pressKey(VK_RETURN);
  pumpFor(60);
  EXPECT_EQ(log.Indexes.size(), 1u);
  edit->Properties()->SetClickKey(ShortCut(VK_F4, TShiftState()));
  pressWith({VK_CONTROL}, VK_RETURN);
  pressKey(VK_F4);
  pumpUntil([&] { return log.Indexes.size() == 2; });
  EXPECT_EQ(log.Indexes, (std::vector<Integer>{1, 1}));
  EXPECT_TRUE(edit->Text().empty()) << "the click key types nothing";
}

TEST(ButtonEditRegistrationTest, TheEditorAndItsRepositoryItemAreRegistered) {
  TcxRegisteredClasses* registry = cxGetEditorRegistry();
  ASSERT_GE(registry->IndexOfClass(TcxButtonEditProperties::StaticClass()), 0);
  EXPECT_EQ(registry->GetDescriptionByClass(TcxButtonEditProperties::StaticClass()),
            cxGetResourceString(&scxEditRegButtonEdit));
  EXPECT_EQ(GetClass("TcxEditRepositoryButtonItem"), TcxEditRepositoryButtonItem::StaticClass());

  TObjectPtr<TcxEditRepository> repository(New<TcxEditRepository>(nullptr));
  auto* item = static_cast<TcxEditRepositoryButtonItem*>(
      repository->CreateItem(TcxEditRepositoryButtonItem::StaticClass()));
  ASSERT_EQ(item->Properties()->ClassType(), TcxButtonEditProperties::StaticClass());
  TObjectPtr<TcxButtonEditProperties> source(New<TcxButtonEditProperties>(nullptr));
  static_cast<TcxEditButton*>(source->Buttons()->Add())->SetKind(bkDown);
  item->SetProperties(source.get());
  EXPECT_NE(item->Properties(), source.get());
  ASSERT_EQ(item->Properties()->Buttons()->Count(), 2) << "the settings are copied";
  EXPECT_EQ(item->Properties()->Buttons()->GetItem(1)->Kind(), bkDown);
}

// The ellipsis shows as dark dots on the button face in the standard and the flat looks,
// each look with its own button frame.
TEST_F(ButtonEditTest, TheEllipsisButtonPaintsInTheStandardAndFlatLooks) {
  TForm* form = newForm();
  const std::vector<LookCase> cases = editorsInEachLook([&](Integer Y) { return newEdit(form, Y); });
  TEdit* holder = New<TEdit>(form);
  holder->SetParent(form);
  holder->SetBounds(250, 100, 60, 22);
  TBitmap shot;
  const std::string path = captureAtRest(form, holder, shot, "cx-button-edit");
  EXPECT_FALSE(path.empty());
  const uint32_t text = static_cast<uint32_t>(ColorToRGB(clBtnText));
  const uint32_t face = static_cast<uint32_t>(ColorToRGB(clBtnFace));
  for (const LookCase& c : cases) {
    const TRect r = buttonRect(c.Edit, 0);
    const Integer dots = pixelsOfColour(shot, c.Edit, r, text);
    const Integer faces = pixelsOfColour(shot, c.Edit, r, face);
    EXPECT_GE(dots, 3) << c.Name << ": the three dots, " << path;
    EXPECT_GT(faces, dots * 3) << c.Name << ": on the face, " << path;
  }
  // The two looks frame the button differently (the standard one raised in 3-D).
  const TRect a = buttonRect(cases[0].Edit, 0), b = buttonRect(cases[1].Edit, 0);
  ASSERT_EQ(a.right - a.left, b.right - b.left);
  Integer differing = 0;
  for (Integer x = 0; x < a.right - a.left; ++x)
    for (Integer yy : {0, 1, a.bottom - a.top - 2, a.bottom - a.top - 1})
      if (pixelAt(shot, cases[0].Edit->Left() + a.left + x, cases[0].Edit->Top() + a.top + yy) !=
          pixelAt(shot, cases[1].Edit->Left() + b.left + x, cases[1].Edit->Top() + b.top + yy))
        ++differing;
  EXPECT_GT(differing, a.right - a.left) << "the standard and flat button frames differ, " << path;
}
