/*
 * Checks the editor style, the controller that shares a style among editors, and the edit buttons.
 * A style takes a value from its own assignment, then from its chain of controllers, then from a
 * default, while an in-place style does not ask the controller. Changes travel the other way: a
 * controller's style notifies the styles linked to it, and a button notifies the properties that
 * hold its collection. One table of setters, getters and stored checks runs the same steps over
 * three enum values. Counting listeners show that repeating a value is silent and that an assign
 * is reported once.
 */
#include <functional>
#include <string>

#include "TestFramework.h"
#include "cx/editors/cxEdit.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/TypInfo.h"

namespace {

// ---------------------------------------------------------------------------------------
// Fixtures.

TObjectPtr<TcxEditStyle> newStyle(TPersistent* AOwner = nullptr, bool AIsInplace = false) {
  return TObjectPtr<TcxEditStyle>(New<TcxEditStyle>(AOwner, AIsInplace));
}

TObjectPtr<TcxEditStyleController> newController() {
  return TObjectPtr<TcxEditStyleController>(New<TcxEditStyleController>(nullptr));
}

// Counts the change notices of a style or of a properties object.
class StyleNotices : public TObject {
public:
  int Count = 0;
  void Changed(TObject*) { ++Count; }
  void Listen(TcxContainerStyle* S) { S->SetOnChanged(TNotifyEvent(this, &StyleNotices::Changed)); }
  void Listen(TcxCustomEditProperties* P) { P->SetOnPropertiesChanged(TNotifyEvent(this, &StyleNotices::Changed)); }
};

// An editor that also leaves its border style out of its stored style.
class NoBorderEdit : public TcxCustomEdit {
  RTL_DECLARE_CLASS(NoBorderEdit, TcxCustomEdit)
public:
  explicit NoBorderEdit(TComponent* AOwner) : TcxCustomEdit(AOwner) {}
  // The returned set holds the border style alone and does not add the base editor's set, so the
  // three editor values are stored again for a style owned by this editor.
  TcxContainerStyleValues GetUnusedStyleValues() override { return TcxContainerStyleValues{csvBorderStyle}; }
};
RTL_IMPLEMENT_CLASS(NoBorderEdit)

// One editor value of the style, reached through integers so that one table serves all three.
struct EditValue {
  // Also used to look the property up through RTTI, so it must match the published property name
  // exactly.
  const char* Name;
  TcxContainerStyleValue Index;
  std::function<void(TcxCustomEditStyle*, int)> Set;
  std::function<int(TcxCustomEditStyle*)> Get;
  std::function<bool(TcxCustomEditStyle*)> Stored;
  // The value read when neither the style nor a controller has assigned one.
  int Default;
  // Must differ from Default, or the tests could not tell a value that was found from the
  // fallback.
  int Other;
};

// The lambdas cast between int and the enum of each property. A further editor value needs just
// another row here to run through the tests that loop over the table.
const EditValue editValues[] = {
    {"ButtonStyle", svButtonStyle,
     [](TcxCustomEditStyle* S, int V) { S->SetButtonStyle(static_cast<TcxEditButtonStyle>(V)); },
     [](TcxCustomEditStyle* S) { return static_cast<int>(S->GetButtonStyle()); },
     [](TcxCustomEditStyle* S) { return S->IsButtonStyleStored(); }, btsDefault, btsFlat},
    {"ButtonTransparency", svButtonTransparency,
     [](TcxCustomEditStyle* S, int V) { S->SetButtonTransparency(static_cast<TcxEditButtonTransparency>(V)); },
     [](TcxCustomEditStyle* S) { return static_cast<int>(S->GetButtonTransparency()); },
     [](TcxCustomEditStyle* S) { return S->IsButtonTransparencyStored(); }, ebtNone, ebtHideInactive},
    {"PopupBorderStyle", svPopupBorderStyle,
     [](TcxCustomEditStyle* S, int V) { S->SetPopupBorderStyle(static_cast<TcxEditPopupBorderStyle>(V)); },
     [](TcxCustomEditStyle* S) { return static_cast<int>(S->GetPopupBorderStyle()); },
     [](TcxCustomEditStyle* S) { return S->IsPopupBorderStyleStored(); }, epbsDefault, epbsFrame3D},
};

}  // namespace

// ---------------------------------------------------------------------------------------
// The editor values and their resolution.

TEST(cxEditStyle, EditorValuesComeFromTheStyleThenTheControllerChainThenTheDefault) {
  for (const EditValue& v : editValues) {
    SCOPED_TRACE(v.Name);
    auto style = newStyle();
    auto nearController = newController();
    auto farController = newController();
    EXPECT_EQ(v.Get(style.get()), v.Default);
    EXPECT_FALSE(style->IsValueAssigned(v.Index));

    // Assigned two controllers away.
    nearController->GetStyle()->SetStyleController(farController.get());
    // The far controller is already linked behind the near one, which has assigned nothing. For
    // ButtonStyle the style therefore skips itself and the near controller and reads btsFlat from
    // the far one.
    v.Set(farController->GetStyle(), v.Other);
    style->SetStyleController(nearController.get());
    EXPECT_EQ(style->GetStyleController(), nearController.get());
    EXPECT_EQ(v.Get(style.get()), v.Other);
    EXPECT_TRUE(style->IsValueAssigned(v.Index)) << "assigned up the chain counts";
    // IsValueAssigned follows the chain, whereas OwnAssignedValues reports the flags of this style
    // alone. The two differ exactly when a controller supplies the value.
    EXPECT_FALSE(style->OwnAssignedValues().Contains(v.Index)) << "the style itself did not assign it";

    // The nearer controller wins, the style itself wins over both.
    v.Set(nearController->GetStyle(), v.Default);
    EXPECT_EQ(v.Get(style.get()), v.Default);
    v.Set(style.get(), v.Other);
    v.Set(nearController->GetStyle(), v.Default);
    EXPECT_EQ(v.Get(style.get()), v.Other);

    // Unlinked and unassigned: the default again.
    style->SetAssignedValues(TcxContainerStyleValues());
    style->SetStyleController(static_cast<TcxEditStyleController*>(nullptr));
    EXPECT_EQ(v.Get(style.get()), v.Default);
    EXPECT_FALSE(style->IsValueAssigned(v.Index));
  }
}

TEST(cxEditStyle, AnInplaceStyleNeverConsultsTheController) {
  for (const EditValue& v : editValues) {
    SCOPED_TRACE(v.Name);
    auto controller = newController();
    // The controller holds the non-default value, so a style that did consult it would return
    // Other in the first check below.
    v.Set(controller->GetStyle(), v.Other);
    auto style = newStyle(nullptr, /*AIsInplace=*/true);
    style->SetStyleController(controller.get());
    EXPECT_EQ(v.Get(style.get()), v.Default);
    v.Set(style.get(), v.Other);
    EXPECT_EQ(v.Get(style.get()), v.Other);
  }
}

TEST(cxEditStyle, SettingAValueMarksItAssignedEvenAtItsDefaultAndNotifiesOnlyOnChange) {
  for (const EditValue& v : editValues) {
    SCOPED_TRACE(v.Name);
    auto style = newStyle();
    StyleNotices notices;
    notices.Listen(style.get());
    // The value stays the same but its flag goes from unassigned to assigned, and that alone is a
    // change worth one notice.
    v.Set(style.get(), v.Default);
    EXPECT_TRUE(style->AssignedValues().Contains(v.Index)) << "the default is now explicit";
    EXPECT_TRUE(v.Stored(style.get()));
    EXPECT_EQ(notices.Count, 1);
    v.Set(style.get(), v.Default);
    EXPECT_EQ(notices.Count, 1) << "assigned and equal";
    v.Set(style.get(), v.Other);
    EXPECT_EQ(notices.Count, 2);
    // The change made inside the bracket is held back and reported by EndUpdate, which takes the
    // count from 2 to 3.
    style->BeginUpdate();
    v.Set(style.get(), v.Default);
    EXPECT_EQ(notices.Count, 2) << "inside an update bracket";
    style->EndUpdate();
    EXPECT_EQ(notices.Count, 3);
  }
}

TEST(cxEditStyle, PopupCloseButtonStartsSetAndNotifiesOnlyOnChange) {
  auto style = newStyle();
  StyleNotices notices;
  notices.Listen(style.get());
  EXPECT_TRUE(style->PopupCloseButton());
  // Unlike the three editor values, this setting has no notice for a first explicit assignment:
  // setting it to its starting value stays silent.
  style->SetPopupCloseButton(true);
  EXPECT_EQ(notices.Count, 0);
  style->SetPopupCloseButton(false);
  EXPECT_FALSE(style->PopupCloseButton());
  EXPECT_EQ(notices.Count, 1);
  EXPECT_TRUE(newStyle(nullptr, true)->PopupCloseButton());
}

TEST(cxEditStyle, KnowsElevenValuesWithTheirNames) {
  auto style = newStyle();
  // Eleven values mean that indices 0 to 10 are valid. The editor's own three sit at 8, 9 and 10,
  // after the container's.
  EXPECT_EQ(style->GetStyleValueCount(), 11);
  std::string name;
  const struct {
    Integer Index;
    const char* Name;
  } names[] = {{0, "BorderColor"}, {7, "TransparentBorder"}, {8, "ButtonStyle"}, {9, "ButtonTransparency"},
               {10, "PopupBorderStyle"}};
  for (const auto& n : names) {
    EXPECT_TRUE(style->GetStyleValueName(static_cast<TcxContainerStyleValue>(n.Index), name)) << n.Index;
    EXPECT_EQ(name, n.Name);
  }
  // Index 11 is the first one past the end. The name still holds the last entry read, so the empty
  // string shows that a failed lookup clears it.
  EXPECT_FALSE(style->GetStyleValueName(static_cast<TcxContainerStyleValue>(11), name));
  EXPECT_EQ(name, "");
  // In place every value counts as assigned, the editor values included.
  auto inplace = newStyle(nullptr, true);
  EXPECT_TRUE(inplace->GetAssignedValues().Contains(svPopupBorderStyle));
  EXPECT_FALSE(inplace->GetAssignedValues().Contains(static_cast<TcxContainerStyleValue>(11)));
}

TEST(cxEditStyle, BorderStyleIsTheContainersUnderTheEditorsType) {
  auto style = newStyle();
  // The setter accepts the editor's enum and the container's, and both getters read one shared
  // value, so a border set through either type is seen through the other.
  style->SetBorderStyle(ebsThick);
  EXPECT_EQ(style->BorderStyle(), cbsThick);
  EXPECT_EQ(style->GetBorderStyle(), ebsThick);
  style->SetBorderStyle(cbsUltraFlat);
  EXPECT_EQ(style->GetBorderStyle(), ebsUltraFlat);
}

TEST(cxEditStyle, ValuesTheEditorIgnoresAreNotStored) {
  // Without an editor owner an assigned value is stored; the base editor ignores the three
  // editor values; another editor kind may ignore the border style instead.
  TObjectPtr<TcxCustomEdit> edit(New<TcxCustomEdit>(nullptr));
  TObjectPtr<NoBorderEdit> noBorderEdit(New<NoBorderEdit>(nullptr));
  // The owner decides what is stored: the style asks its owning editor which values it leaves
  // unused, and with no editor nothing is held back.
  const struct {
    const char* Name;
    TPersistent* Owner;
    bool EditorValuesStored;
    bool BorderStyleStored;
  } cases[] = {{"no editor", nullptr, true, true},
               {"base editor", edit.get(), false, true},
               {"editor without border style", noBorderEdit.get(), true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto style = newStyle(c.Owner);
    EXPECT_EQ(style->GetOwnerEdit(), c.Owner);
    // An unassigned value is not stored whatever the owner, so this has to be checked before the
    // setters below run.
    for (const EditValue& v : editValues) EXPECT_FALSE(v.Stored(style.get())) << v.Name << " unassigned";
    EXPECT_FALSE(style->IsBorderStyleStored());
    for (const EditValue& v : editValues) {
      v.Set(style.get(), v.Other);
      EXPECT_EQ(v.Stored(style.get()), c.EditorValuesStored) << v.Name;
      // Asking by property name checks that the published property is tied to the same stored
      // check that was called directly above.
      EXPECT_EQ(IsStoredProp(style.get(), v.Name), c.EditorValuesStored) << v.Name << " through the class's RTTI";
    }
    style->SetBorderStyle(ebsFlat);
    EXPECT_EQ(style->IsBorderStyleStored(), c.BorderStyleStored);
    EXPECT_EQ(IsStoredProp(style.get(), "BorderStyle"), c.BorderStyleStored);
    // The set of flags is not stored as a property, even though several values are assigned at
    // this point.
    EXPECT_FALSE(IsStoredProp(style.get(), "AssignedValues"));
  }
  // A controller is a valid owner but not an editor, so the lookup gives null. The temporary
  // controller lives until the end of this statement, and so outlasts the style it owns.
  EXPECT_EQ(newStyle(newController().get())->GetOwnerEdit(), nullptr);
}

TEST(cxEditStyle, AssignCopiesEditorValuesAndFlagsWithOneNotice) {
  auto source = newStyle();
  source->SetButtonStyle(btsHotFlat);
  source->SetButtonTransparency(ebtAlways);
  source->SetPopupCloseButton(false);
  source->SetColor(clRed);

  auto target = newStyle();
  // This value is assigned on the target but not on the source, so the assign has to clear a flag
  // as well as copy the others.
  target->SetPopupBorderStyle(epbsFlat);
  StyleNotices notices;
  notices.Listen(target.get());
  target->Assign(source.get());
  // Several values change and one is dropped, yet a single notice arrives. The update count of 0
  // checked below shows that the bracket around the copy was closed again.
  EXPECT_EQ(notices.Count, 1);
  EXPECT_EQ(target->GetButtonStyle(), btsHotFlat);
  EXPECT_EQ(target->GetButtonTransparency(), ebtAlways);
  EXPECT_FALSE(target->PopupCloseButton());
  EXPECT_EQ(target->GetVisibleColor(), clRed);
  EXPECT_TRUE(target->OwnAssignedValues().Contains(svButtonStyle));
  EXPECT_FALSE(target->OwnAssignedValues().Contains(svPopupBorderStyle)) << "the source left it unassigned";
  EXPECT_EQ(target->GetPopupBorderStyle(), epbsDefault);
  EXPECT_EQ(target->UpdateCount(), 0);

  // A plain container style gives its own values only.
  TObjectPtr<TcxContainerStyle> plain(New<TcxContainerStyle>(nullptr, false));
  plain->SetShadow(true);
  // The plain style knows nothing of the editor values, so they end up unassigned: ButtonStyle
  // falls back from btsHotFlat to btsDefault.
  target->Assign(plain.get());
  EXPECT_TRUE(target->Shadow());
  EXPECT_FALSE(target->IsValueAssigned(svButtonStyle));
  EXPECT_EQ(target->GetButtonStyle(), btsDefault);
  TObjectPtr<TcxEditButtons> notAStyle(New<TcxEditButtons>(nullptr));
  // A button collection is no kind of style, so the assign raises an exception instead of being
  // ignored.
  EXPECT_THROW(target->Assign(notAStyle.get()), Exception);
}

TEST(cxEditStyle, VisibleColourFollowsAssignmentThenTheParentThenTheDefault) {
  TObjectPtr<TForm> form(New<TForm>(nullptr, 0));
  form->SetColor(clYellow);
  // The form owns the editor and frees it, which is why this is a raw pointer. The styles below
  // name the editor as their owner and are declared later, so they are destroyed first.
  TcxCustomEdit* edit = New<TcxCustomEdit>(form.get());
  edit->SetParent(form.get());
  auto controller = newController();

  auto style = newStyle(edit);
  // With ParentColor off the form's yellow is ignored and the default clWindow shows through.
  edit->SetParentColor(false);
  EXPECT_EQ(style->GetVisibleColor(), clWindow);
  edit->SetParentColor(true);
  EXPECT_EQ(style->GetVisibleColor(), clYellow) << "an editor that follows its parent";
  controller->GetStyle()->SetColor(clLime);
  style->SetStyleController(controller.get());
  EXPECT_EQ(style->GetVisibleColor(), clLime) << "the controller's colour comes before the parent's";
  style->SetColor(clRed);
  EXPECT_EQ(style->GetVisibleColor(), clRed);

  auto inplace = newStyle(edit, true);
  inplace->SetColor(clNavy);
  inplace->SetStyleController(controller.get());
  // Lime from the controller and yellow from the parent are both available here, so navy shows
  // that neither replaces the colour set on the in-place style.
  EXPECT_EQ(inplace->GetVisibleColor(), clNavy) << "in place: the own colour";
}

// ---------------------------------------------------------------------------------------
// The editor style controller.

TEST(cxEditStyleController, OwnsAnEditStyleAndPassesItsChangesToListeningStyles) {
  auto controller = newController();
  ASSERT_NE(controller->GetStyle(), nullptr);
  EXPECT_EQ(controller->GetStyle()->ClassType(), TcxEditStyle::StaticClass());
  // The published property must carry the editor style's type, so that code working through RTTI
  // sees the editor values and not just the container's.
  EXPECT_EQ(GetPropInfo(controller.get(), "Style")->PropType, TypeInfoOf(static_cast<TcxEditStyle**>(nullptr)));

  auto listener = newStyle();
  listener->SetStyleController(controller.get());
  StyleNotices notices;
  notices.Listen(listener.get());
  controller->GetStyle()->SetButtonStyle(btsUltraFlat);
  // The listener assigned nothing itself. Its notice comes from the link to the controller, and
  // the new value is read through that same link.
  EXPECT_EQ(notices.Count, 1);
  EXPECT_EQ(listener->GetButtonStyle(), btsUltraFlat);

  // SetStyle copies into the own style.
  auto given = newStyle();
  given->SetPopupBorderStyle(epbsSingle);
  TcxEditStyle* own = controller->GetStyle();
  controller->SetStyle(given.get());
  // The controller keeps its own style object, so pointers to it stay valid and the test remains
  // the owner of the style it passed in.
  EXPECT_EQ(controller->GetStyle(), own);
  EXPECT_EQ(listener->GetPopupBorderStyle(), epbsSingle);

  // A plain container controller is still a controller, but not an editor one.
  TObjectPtr<TcxStyleController> plain(New<TcxStyleController>(nullptr));
  listener->SetStyleController(plain.get());
  EXPECT_EQ(listener->StyleController(), plain.get());
  // The two getters differ on purpose: StyleController returns whatever is linked, while
  // GetStyleController returns null unless the link is an editor style controller.
  EXPECT_EQ(listener->GetStyleController(), nullptr);
  // The btsUltraFlat of the former controller no longer applies, and the plain one has no editor
  // value to offer.
  EXPECT_EQ(listener->GetButtonStyle(), btsDefault);
}

// ---------------------------------------------------------------------------------------
// Edit buttons.

namespace {

TObjectPtr<TcxCustomEditProperties> newEditProperties(TPersistent* AOwner = nullptr) {
  return TObjectPtr<TcxCustomEditProperties>(New<TcxCustomEditProperties>(AOwner));
}

TcxEditButton* addButton(TcxCustomEditProperties* P) { return static_cast<TcxEditButton*>(P->Buttons()->Add()); }

}  // namespace

TEST(cxEditButton, StartsAsAnAutomaticWidthDownArrowAtTheRight) {
  auto p = newEditProperties();
  TcxEditButton* button = addButton(p.get());
  EXPECT_EQ(button->Kind(), bkDown);
  EXPECT_TRUE(button->Visible());
  EXPECT_FALSE(button->Default());
  EXPECT_FALSE(button->LeftAlignment());
  EXPECT_EQ(button->Width(), 0);
  // This has to come before GetGlyph, because that call creates the bitmap and would make HasGlyph
  // true.
  EXPECT_FALSE(button->HasGlyph()) << "the glyph is made on first read";
  TBitmap* glyph = button->GetGlyph();
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(button->GetGlyph(), glyph);
  // The bitmap exists by now but has no content, so merely reading the glyph does not cause it to
  // be written out.
  EXPECT_FALSE(IsStoredProp(button, "Glyph")) << "an empty glyph";
}

TEST(cxEditButton, EveryChangeOfAButtonOrTheCollectionReachesTheProperties) {
  // Each row applies one change to a fresh properties object with one button. The "same" rows
  // repeat the starting value, such as bkDown or width 0, and expect silence.
  const struct {
    const char* Name;
    std::function<void(TcxCustomEditProperties*, TcxEditButton*)> Apply;
    int Notices;
  } cases[] = {
      {"kind", [](auto*, TcxEditButton* b) { b->SetKind(bkEllipsis); }, 1},
      {"same kind", [](auto*, TcxEditButton* b) { b->SetKind(bkDown); }, 0},
      {"left alignment", [](auto*, TcxEditButton* b) { b->SetLeftAlignment(true); }, 1},
      {"same left alignment", [](auto*, TcxEditButton* b) { b->SetLeftAlignment(false); }, 0},
      {"hidden", [](auto*, TcxEditButton* b) { b->SetVisible(false); }, 1},
      {"same visibility", [](auto*, TcxEditButton* b) { b->SetVisible(true); }, 0},
      {"width", [](auto*, TcxEditButton* b) { b->SetWidth(17); }, 1},
      {"same width", [](auto*, TcxEditButton* b) { b->SetWidth(0); }, 0},
      {"negative width", [](auto*, TcxEditButton* b) { b->SetWidth(-5); }, 0},
      {"default", [](auto*, TcxEditButton* b) { b->SetDefault(true); }, 1},
      {"not default again", [](auto*, TcxEditButton* b) { b->SetDefault(false); }, 0},
      {"glyph drawn on", [](auto*, TcxEditButton* b) { b->GetGlyph()->SetSize(8, 8); }, 1},
      {"glyph cleared", [](auto*, TcxEditButton* b) { b->SetGlyph(nullptr); }, 1},
      {"button added", [](TcxCustomEditProperties* p, auto*) { p->Buttons()->Add(); }, 1},
      {"button deleted", [](TcxCustomEditProperties* p, auto*) { p->Buttons()->Delete(0); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto p = newEditProperties();
    TcxEditButton* button = addButton(p.get());
    // Making the glyph before the listener is attached keeps its creation out of the count, and
    // gives the "glyph cleared" row a bitmap to remove.
    button->GetGlyph();
    StyleNotices notices;
    notices.Listen(p.get());
    c.Apply(p.get(), button);
    EXPECT_EQ(notices.Count, c.Notices);
  }
}

TEST(cxEditButton, MakingOneButtonDefaultClearsTheOthers) {
  auto p = newEditProperties();
  TcxEditButton* buttons[] = {addButton(p.get()), addButton(p.get()), addButton(p.get())};
  buttons[0]->SetDefault(true);
  // The button at index 2 takes the role from index 0, so at most one button is the default at a
  // time.
  buttons[2]->SetDefault(true);
  EXPECT_FALSE(buttons[0]->Default());
  EXPECT_FALSE(buttons[1]->Default());
  EXPECT_TRUE(buttons[2]->Default());
  buttons[1]->SetDefault(true);
  EXPECT_FALSE(buttons[0]->Default());
  EXPECT_TRUE(buttons[1]->Default());
  EXPECT_FALSE(buttons[2]->Default());
  // Clearing touches only that button.
  buttons[1]->SetDefault(false);
  // Switching the default off does not pass the role to another button, so a collection may have
  // no default at all.
  for (TcxEditButton* b : buttons) EXPECT_FALSE(b->Default());
}

TEST(cxEditButton, WidthIgnoresNegativeValuesAndZeroIsAutomatic) {
  auto p = newEditProperties();
  TcxEditButton* button = addButton(p.get());
  button->SetWidth(20);
  // A negative width is dropped, leaving 20. Clamping it to 0 would be wrong, since 0 stands for
  // automatic width.
  button->SetWidth(-5);
  EXPECT_EQ(button->Width(), 20);
  button->SetWidth(0);
  EXPECT_EQ(button->Width(), 0);
}

TEST(cxEditButtons, VisibleCountCountsOnlyVisibleButtons) {
  auto p = newEditProperties();
  EXPECT_EQ(p->Buttons()->GetVisibleCount(), 0);
  addButton(p.get());
  addButton(p.get())->SetVisible(false);
  addButton(p.get());
  EXPECT_EQ(p->Buttons()->Count(), 3);
  // Three buttons with one hidden: Count gives 3 and the visible count 2.
  EXPECT_EQ(p->Buttons()->GetVisibleCount(), 2);
}

TEST(cxEditButtons, TheFirstButtonOfADesignedEditorBecomesTheDefault) {
  const struct {
    const char* Name;
    bool Designing;
    bool Loading;
    bool FirstIsDefault;
  } cases[] = {{"run time", false, false, false},
               {"designer", true, false, true},
               {"read from a stream in the designer", true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TObjectPtr<TcxCustomEdit> edit(New<TcxCustomEdit>(nullptr));
    // The editor's state must be set before the buttons are made, because the choice of a default
    // happens while a button is being created.
    if (c.Designing) edit->SetDesigning(true);
    if (c.Loading) edit->SetLoading(true);
    auto p = newEditProperties(edit.get());
    TcxEditButton* first = addButton(p.get());
    TcxEditButton* second = addButton(p.get());
    EXPECT_EQ(first->Default(), c.FirstIsDefault);
    // The collection already holds a button when the second one arrives, so it does not become the
    // default in any of the three states.
    EXPECT_FALSE(second->Default());
    // Built straight into the collection rather than through Add.
    p->Buttons()->Clear();
    // The collection is empty again, so this button counts as the first one. The constructor
    // enters it into the collection, which then owns it, so the test does not free it.
    auto* direct = New<TcxEditButton>(static_cast<TCollection*>(p->Buttons()));
    EXPECT_EQ(direct->Collection(), p->Buttons());
    EXPECT_EQ(direct->Default(), c.FirstIsDefault) << "built directly";
    if (c.Loading) edit->SetLoading(false);
  }
}

TEST(cxEditButton, AssignCopiesEverySettingInOneNotice) {
  auto source = newEditProperties();
  TcxEditButton* from = addButton(source.get());
  // The settings made here all differ from a new button's starting values, so one that the assign
  // forgot would show up below.
  from->SetDefault(true);
  from->SetKind(bkGlyph);
  from->SetLeftAlignment(true);
  from->SetVisible(false);
  from->SetWidth(23);
  from->GetGlyph()->SetSize(12, 10);

  auto target = newEditProperties();
  TcxEditButton* to = addButton(target.get());
  StyleNotices notices;
  notices.Listen(target.get());
  to->Assign(from);
  // Six settings change but the target reports once, because the copy runs inside an update
  // bracket of the collection. The later check for an update count of 0 shows that it was closed.
  EXPECT_EQ(notices.Count, 1);
  EXPECT_TRUE(to->Default());
  EXPECT_EQ(to->Kind(), bkGlyph);
  EXPECT_TRUE(to->LeftAlignment());
  EXPECT_FALSE(to->Visible());
  EXPECT_EQ(to->Width(), 23);
  ASSERT_TRUE(to->HasGlyph());
  EXPECT_NE(to->GetGlyph(), from->GetGlyph()) << "the glyph is copied, not shared";
  EXPECT_EQ(to->GetGlyph()->Width(), 12);
  EXPECT_EQ(to->GetGlyph()->Height(), 10);
  EXPECT_EQ(target->Buttons()->UpdateCount(), 0);

  // A source without a glyph takes the glyph away; nothing is made on the source.
  TcxEditButton* bare = addButton(source.get());
  to->Assign(bare);
  EXPECT_FALSE(to->HasGlyph());
  // The assign must ask the source with HasGlyph. Reading through GetGlyph would create an empty
  // bitmap on the source as a side effect.
  EXPECT_FALSE(bare->HasGlyph());

  // The whole collection through the properties.
  auto copy = newEditProperties();
  copy->Buttons()->Assign(source->Buttons());
  // The source holds two buttons by now, the configured one and the bare one, and their order must
  // survive the copy.
  ASSERT_EQ(copy->Buttons()->Count(), 2);
  EXPECT_EQ(copy->Buttons()->GetItem(0)->Kind(), bkGlyph);
  EXPECT_TRUE(copy->Buttons()->GetItem(0)->Default());
  EXPECT_EQ(copy->Buttons()->GetItem(1)->Kind(), bkDown);
}

TEST(cxEditButton, SetGlyphCopiesTheBitmapAndNullFreesIt) {
  auto p = newEditProperties();
  TcxEditButton* button = addButton(p.get());
  TObjectPtr<TBitmap> picture(New<TBitmap>());
  picture->SetSize(9, 7);
  button->SetGlyph(picture.get());
  ASSERT_TRUE(button->HasGlyph());
  // The button keeps a copy, so picture still belongs to the test and can be freed without
  // affecting the button.
  EXPECT_NE(button->GetGlyph(), picture.get());
  EXPECT_EQ(button->GetGlyph()->Width(), 9);
  // The glyph has content now, unlike the empty one of a new button, so it is stored.
  EXPECT_TRUE(IsStoredProp(button, "Glyph"));
  // The copy still reports its own later changes.
  StyleNotices notices;
  notices.Listen(p.get());
  // Drawing on the bitmap bypasses the button's setters. The notice arrives only if the copied
  // bitmap is still connected to the button's change handling.
  button->GetGlyph()->SetSize(4, 4);
  EXPECT_EQ(notices.Count, 1);
  button->SetGlyph(nullptr);
  EXPECT_FALSE(button->HasGlyph());
  // The resize gave the first notice and removing the glyph gives the second.
  EXPECT_EQ(notices.Count, 2);
}
