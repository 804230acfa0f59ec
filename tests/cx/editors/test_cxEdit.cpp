/*
 * Exercises the settings object behind the editors without showing a window: how changes are
 * locked, folded and announced, how unset values fall back to a default-values provider, and how
 * values are measured, validated and assigned. The fixtures are small subclasses whose answers a
 * test chooses, plus counters that listen to events. A provider is held through a counted
 * reference and may be given a callback, so it has to outlive the properties that use it. Static
 * fields of the view data fixture, the resource strings and the editor registry are shared between
 * tests, and a test that changes them puts them back.
 */
#include <functional>
#include <stdexcept>
#include <string>

#include "TestFramework.h"
#include "cx/editors/cxEdit.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/rtl/SysUtils.h"

namespace {

// ---------------------------------------------------------------------------------------
// Fixtures.

// A default-values provider with settable answers and a real reference count.
class TestProvider : public TObject, public IcxEditDefaultValuesProvider {
public:
  TAlignment Alignment = taLeftJustify;
  bool ReadOnly = false;
  bool CanModify = true;
  bool DisplayFormat = false;
  bool ThrowOnAlignment = false;
  int HasDisplayFormatCalls = 0;
  bool LastCurrencyAccepted = false;
  // A plain public count, so a test can read at any time how many references the properties hold.
  int RefCount = 0;
  TNotifyEvent OnChanged;

  // No interface can be asked for. The out pointer is cleared along with the refusal, as COM
  // requires.
  HRESULT STDMETHODCALLTYPE QueryInterface(const ::IID& riid, void** obj) override {
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // The count is kept but does not control the lifetime: providers are local variables or fixture
  // members, so reaching 0 in _Release must not delete them, and the count can still be read
  // afterwards.
  ULONG STDMETHODCALLTYPE _AddRef() override { return ++RefCount; }
  ULONG STDMETHODCALLTYPE _Release() override { return --RefCount; }

  void Changed() override {
    // After the properties have let go of the provider the event is empty, and Changed() then does
    // nothing.
    if (OnChanged) OnChanged(this);
  }
  void DetachFromProperties() override {}
  TAlignment DefaultAlignment() override {
    // Raising from here lets a test break an operation in the middle, at the moment when it asks
    // for the alignment.
    if (ThrowOnAlignment) throw Exception("provider failed");
    return Alignment;
  }
  Integer DefaultBlobKind() override { return 3; }
  bool DefaultCanModify() override { return CanModify; }
  // The formats and the mask come back through reference parameters, so they are emptied; an
  // answer without text must not leave the caller's old string in place.
  void DefaultDisplayFormat(std::string& AFormat) override { AFormat.clear(); }
  void DefaultEditFormat(std::string& AFormat) override { AFormat.clear(); }
  void DefaultEditMask(std::string& AMask) override { AMask.clear(); }
  bool DefaultIsFloatValue() override { return false; }
  Integer DefaultMaxLength() override { return 0; }
  long double DefaultMaxValue() override { return 0; }
  long double DefaultMinValue() override { return 0; }
  Integer DefaultPrecision() override { return 15; }
  bool DefaultReadOnly() override { return ReadOnly; }
  bool DefaultRequired() override { return false; }
  TObject* GetInstance() override { return this; }
  void GetOnChanged(TNotifyEvent& AValue) override { AValue = OnChanged; }
  bool IsDataSetProvider() override { return false; }
  bool IsBlobValue() override { return false; }
  bool HasDisplayFormat(bool AIsCurrencyValueAccepted) override {
    // Both the number of calls and the last argument are kept, because a query may be settled
    // without asking the provider at all, and LastCurrencyAccepted then means nothing.
    ++HasDisplayFormatCalls;
    LastCurrencyAccepted = AIsCurrencyValueAccepted;
    return DisplayFormat;
  }
  bool HasGetTextHandler() override { return false; }
  bool IsValidChar(char) override { return true; }
  void SetOnChanged(const TNotifyEvent& AValue) override { OnChanged = AValue; }
};

// Counts the change notices of a properties object.
class ChangeCounter : public TObject {
public:
  int Count = 0;
  TObject* LastSender = nullptr;
  void PropertiesChanged(TObject* Sender) {
    ++Count;
    LastSender = Sender;
  }
  void Listen(TcxCustomEditProperties* P) { P->SetOnPropertiesChanged(TNotifyEvent(this, &ChangeCounter::PropertiesChanged)); }
};

// An editor whose display text a test sets.
class TestEdit : public TcxCustomEdit {
public:
  explicit TestEdit(TComponent* AOwner) : TcxCustomEdit(AOwner) {}
  std::string DisplayText;
  // DoValidate falls back on this text when a value is refused and the handler gives no other.
  std::string GetDisplayText() override { return DisplayText; }
};

// Values with a flag of their own, to show which values class a properties object made.
class TestValues : public TcxCustomEditPropertiesValues {
  RTL_DECLARE_CLASS(TestValues, TcxCustomEditPropertiesValues)
public:
  TestValues() = default;
};
RTL_IMPLEMENT_CLASS(TestValues)

// A view data that records what it was made with and may fail to measure; counts the live
// instances so a test sees whether a temporary one was freed.
class TestViewData : public TcxCustomEditViewData {
  RTL_DECLARE_CLASS(TestViewData, TcxCustomEditViewData)
public:
  // The view data made for a measurement is gone before GetEditSize returns, so what it saw is
  // kept in static fields. They keep their values from one test to the next.
  static inline int Live = 0;
  static inline bool Fail = false;
  static inline TcxCustomEditStyle* SeenStyle = nullptr;
  static inline bool SeenInplace = false;
  static inline TcxEditSizeProperties SeenSizeProperties;
  explicit TestViewData(const TCreateArgs* Args) : TcxCustomEditViewData(Args) {
    ++Live;
    // Recorded during construction, which proves that style and in-place flag are already known to
    // the inherited constructor.
    SeenStyle = GetStyle();
    SeenInplace = IsInplace();
  }
  ~TestViewData() override { --Live; }
  void GetEditSize(TcxCanvas*, const Variant& AEditValue, const TcxEditSizeProperties& AEditSizeProperties,
                   TSize& ASize) override {
    // The size properties are noted before the possible exception, so a failed measurement leaves
    // them readable too.
    SeenSizeProperties = AEditSizeProperties;
    if (Fail) throw Exception("measuring failed");
    // The width depends on the value, so a test can tell that the value arrived: "abcd" gives 40 +
    // 4 = 44.
    ASize.cx = 40 + static_cast<LONG>(VarToStr(AEditValue).size());
    ASize.cy = 21;
  }
};
RTL_IMPLEMENT_CLASS(TestViewData)

// A properties class whose virtual answers a test chooses.
class TestProperties : public TcxCustomEditProperties {
  RTL_DECLARE_CLASS(TestProperties, TcxCustomEditProperties)
public:
  explicit TestProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  // The fields below feed the virtual methods under them; until a test changes them the object
  // validates nothing, supports no display format and keeps values as values.
  bool Validates = false;
  TcxEditDisplayFormatOptions Options = 0;
  TcxEditValueKind FocusedKind = evsValue;
  TcxEditValueKind UnfocusedKind = evsValue;
  bool CanValidate() override { return Validates; }
  TcxEditDisplayFormatOptions GetDisplayFormatOptions() override { return Options; }
  TcxEditValueKind GetEditValueKind(bool AFocused) override { return AFocused ? FocusedKind : UnfocusedKind; }
  // Through this class reference the properties create a TestViewData whenever they measure.
  TClass GetViewDataClass() override { return TestViewData::StaticClass(); }
};
RTL_IMPLEMENT_CLASS(TestProperties)

// A properties class with other construction-time answers.
class OtherDefaultsProperties : public TcxCustomEditProperties {
  RTL_DECLARE_CLASS(OtherDefaultsProperties, TcxCustomEditProperties)
public:
  explicit OtherDefaultsProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  bool DefaultUseLeftAlignmentOnEditing() override { return false; }
  TClass GetAssignedValuesClass() override { return TestValues::StaticClass(); }
};
RTL_IMPLEMENT_CLASS(OtherDefaultsProperties)

template <class T = TestProperties> TObjectPtr<T> newProperties(TPersistent* AOwner = nullptr) {
  // The returned pointer owns the object, and AOwner merely stands above it in the owner chain.
  // Tests that pass an owner therefore reset the pointer before they free the owner.
  return TObjectPtr<T>(New<T>(AOwner));
}

// The list itself may be null, which counts as not containing the object. The pointer is merely
// compared, so it may belong to an object already freed.
bool listHas(TObject* AObject) { return cxEditPropertiesList && cxEditPropertiesList->IndexOf(AObject) >= 0; }

// The text expected from the resource string scxEditInvalidInputError. One test also uses it to
// put that string back after overriding it.
const std::string invalidInputText = "Valor de entrada inválido. Utilize ESC para abandonar alterações";

// ---------------------------------------------------------------------------------------
// Construction.

TEST(cxEditProperties, StartsWithTheDocumentedDefaultsAndJoinsTheLiveList) {
  // The raw address is kept because it is still needed for a look into the list after p has freed
  // the object.
  TcxCustomEditProperties* raw = New<TcxCustomEditProperties>(nullptr);
  TObjectPtr<TcxCustomEditProperties> p(raw);
  EXPECT_TRUE(p->AutoSelect());
  EXPECT_FALSE(p->BeepOnError());
  EXPECT_EQ(p->ClearKey(), 0);
  EXPECT_EQ(p->ClickKey(), 0x400D);
  EXPECT_FALSE(p->ImmediatePost());
  EXPECT_TRUE(p->UseLeftAlignmentOnEditing());
  // The value is true, yet it need not be stored, since it equals the class's own default.
  EXPECT_FALSE(p->IsUseLeftAlignmentOnEditingStored());
  EXPECT_TRUE(p->UseMouseWheel());
  EXPECT_FALSE(p->ValidateOnEnter());
  EXPECT_EQ(p->UpdateCount(), 0);
  EXPECT_FALSE(p->IsChangeLocked());
  ASSERT_NE(p->Buttons(), nullptr);
  EXPECT_EQ(p->Buttons()->Count(), 0);
  // Buttons and alignment have the properties object as owner, which lets cxGetOwnerComponent
  // climb from them to the component.
  EXPECT_EQ(p->Buttons()->GetOwner(), raw);
  ASSERT_NE(p->AssignedValues(), nullptr);
  EXPECT_EQ(p->AssignedValues()->ClassType(), TcxCustomEditPropertiesValues::StaticClass());
  EXPECT_FALSE(p->IsReadOnlyStored());
  EXPECT_FALSE(p->IsAlignmentStored());
  EXPECT_EQ(p->GetAlignment()->GetOwner(), raw);
  EXPECT_EQ(p->GetAlignment()->Vert(), taTopJustify);
  EXPECT_EQ(p->DefaultValuesProvider(), nullptr);
  EXPECT_TRUE(listHas(raw));
  p.reset();
  EXPECT_FALSE(listHas(raw)) << "a freed properties object stays in the live list";
}

TEST(cxEditProperties, ConstructionUsesTheClassesOwnAnswers) {
  // In C++ a virtual call made in a base constructor does not reach the derived class. These
  // answers therefore have to be asked for once the whole object exists, and this test fails if
  // that is done too early.
  auto p = newProperties<OtherDefaultsProperties>();
  EXPECT_EQ(p->AssignedValues()->ClassType(), TestValues::StaticClass());
  EXPECT_FALSE(p->UseLeftAlignmentOnEditing());
  EXPECT_FALSE(p->IsUseLeftAlignmentOnEditingStored());
  // Stored means different from the class's own default. This class starts with false, so here
  // true is the value that must be written.
  p->SetUseLeftAlignmentOnEditing(true);
  EXPECT_TRUE(p->IsUseLeftAlignmentOnEditingStored());
}

TEST(cxEditProperties, BaseClassAnswers) {
  auto p = newProperties<TcxCustomEditProperties>();
  EXPECT_FALSE(p->CanValidate());
  EXPECT_FALSE(p->CanCompareEditValue());
  EXPECT_FALSE(p->FiresChangeSeparately());
  EXPECT_FALSE(p->HandlesTabKey());
  EXPECT_FALSE(p->CanResetEditValue());
  // Even equal strings compare as different, because the base class does not offer comparison at
  // all.
  EXPECT_FALSE(p->CompareDisplayValues(Variant("a"), Variant("a")));
  EXPECT_EQ(p->GetDisplayFormatOptions(), 0);
  EXPECT_EQ(p->GetEditValueKind(true), evsValue);
  EXPECT_EQ(p->GetEditValueKind(false), evsValue);
  EXPECT_EQ(p->GetEditClass(), TcxCustomEdit::StaticClass());
  EXPECT_EQ(p->GetStyleClass(), TcxCustomEditStyle::StaticClass());
  EXPECT_EQ(p->GetViewInfoClass(), TcxCustomEditViewInfo::StaticClass());
  EXPECT_EQ(p->GetViewDataClass(), TcxCustomEditViewData::StaticClass());
  EXPECT_EQ(p->GetAssignedValuesClass(), TcxCustomEditPropertiesValues::StaticClass());
  Variant v(42);
  EXPECT_TRUE(p->IsEditValueValid(v));
  // The old content shows that the base class clears the text and does not simply leave it alone.
  std::string text = "stale";
  p->GetDisplayText(Variant("abc"), text);
  EXPECT_EQ(text, "");
}

// ---------------------------------------------------------------------------------------
// Change notification and update locking.

TEST(cxEditProperties, UpdateBracketFoldsChangesIntoOneNoticeAtTheOutermostEnd) {
  auto p = newProperties();
  ChangeCounter counter;
  counter.Listen(p.get());

  p->BeginUpdate();
  // AutoSelect starts as true, so the first round changes nothing and the other nine do. Those
  // nine changes must still end in a single notice.
  for (int i = 0; i < 10; ++i) p->SetAutoSelect(i % 2 == 0);
  EXPECT_EQ(counter.Count, 0);
  p->EndUpdate(true);
  EXPECT_EQ(counter.Count, 1);
  EXPECT_EQ(counter.LastSender, p.get());

  counter.Count = 0;
  p->BeginUpdate();
  for (int i = 0; i < 10; ++i) p->SetUseLeftAlignmentOnEditing(i % 2 == 0);
  // Passing false drops the notice for the whole bracket; the values set inside it stay as they
  // are.
  p->EndUpdate(false);
  EXPECT_EQ(counter.Count, 0) << "changes inside a bracket ended with False must be dropped";

  counter.Count = 0;
  // Two brackets are open, so the first EndUpdate brings the count from 2 to 1 and the second from
  // 1 to 0. The notice is due at 0.
  p->BeginUpdate();
  p->BeginUpdate();
  p->SetReadOnly(true);
  p->EndUpdate(true);
  EXPECT_EQ(counter.Count, 0) << "an inner bracket must not notify";
  EXPECT_TRUE(p->IsChangeLocked());
  p->EndUpdate(true);
  EXPECT_EQ(counter.Count, 1);
  EXPECT_FALSE(p->IsChangeLocked());
}

TEST(cxEditProperties, EndUpdateWithoutBracketDoesNothingAndNeverUnbalancesTheLock) {
  auto p = newProperties();
  ChangeCounter counter;
  counter.Listen(p.get());
  // With no bracket open the call must neither notify nor take the count to -1; from -1 the next
  // BeginUpdate would lead to 0 and lock nothing.
  p->EndUpdate(true);
  p->EndUpdate(true);
  EXPECT_EQ(counter.Count, 0);
  EXPECT_EQ(p->UpdateCount(), 0);
  // A later bracket still locks: the count did not go below 0.
  p->BeginUpdate();
  p->SetAutoSelect(false);
  EXPECT_EQ(counter.Count, 0);
  p->EndUpdate(true);
  EXPECT_EQ(counter.Count, 1);
}

TEST(cxEditProperties, ChangeLockedFlagSilencesChanges) {
  auto p = newProperties();
  ChangeCounter counter;
  counter.Listen(p.get());
  // This flag works apart from the update count, and lifting it sends no late notice for what
  // changed meanwhile.
  p->SetChangeLocked(true);
  EXPECT_TRUE(p->IsChangeLocked());
  p->SetAutoSelect(false);
  p->SetReadOnly(true);
  EXPECT_EQ(counter.Count, 0);
  p->SetChangeLocked(false);
  EXPECT_FALSE(p->IsChangeLocked());
  // The locked change to false did take effect, so setting true is a real change again and brings
  // the first notice.
  p->SetAutoSelect(true);
  EXPECT_EQ(counter.Count, 1);
}

TEST(cxEditProperties, WhichSettersNotify) {
  struct Case {
    const char* Name;
    std::function<void(TcxCustomEditProperties*)> Apply;
    int Notices;
  };
  // Where a setter compares, an equal value gives no notice. The keys, the beep, the posting and
  // the validation settings give none even when they change, while changes to buttons and
  // alignment are passed on through their owner.
  const Case cases[] = {
      {"AutoSelect changed", [](auto* p) { p->SetAutoSelect(false); }, 1},
      {"AutoSelect same", [](auto* p) { p->SetAutoSelect(true); }, 0},
      {"UseLeftAlignmentOnEditing changed", [](auto* p) { p->SetUseLeftAlignmentOnEditing(false); }, 1},
      {"UseLeftAlignmentOnEditing same", [](auto* p) { p->SetUseLeftAlignmentOnEditing(true); }, 0},
      {"BeepOnError", [](auto* p) { p->SetBeepOnError(true); }, 0},
      {"ClearKey", [](auto* p) { p->SetClearKey(0x2000 | VK_DELETE); }, 0},
      {"ClickKey", [](auto* p) { p->SetClickKey(0x0D); }, 0},
      {"ImmediatePost", [](auto* p) { p->SetImmediatePost(true); }, 0},
      {"ValidateOnEnter", [](auto* p) { p->SetValidateOnEnter(true); }, 0},
      {"a button added", [](auto* p) { p->Buttons()->Add(); }, 1},
      {"Vert through Alignment", [](auto* p) { p->GetAlignment()->SetVert(taVCenter); }, 1},
      {"Horz through Alignment", [](auto* p) { p->GetAlignment()->SetHorz(taCenter); }, 1},
      {"RestoreDefaults", [](auto* p) { p->RestoreDefaults(); }, 1},
  };
  for (const Case& c : cases) {
    // Fresh properties for every case, because the cases marked "same" rely on the default true
    // and would otherwise depend on the ones before.
    auto p = newProperties();
    ChangeCounter counter;
    counter.Listen(p.get());
    c.Apply(p.get());
    EXPECT_EQ(counter.Count, c.Notices) << c.Name;
  }
}

TEST(cxEditProperties, NoCallbackIntoAnOwnerBeingDestroyed) {
  TestEdit* edit = New<TestEdit>(nullptr);
  auto p = newProperties(edit);
  ChangeCounter counter;
  counter.Listen(p.get());
  p->SetAutoSelect(false);
  EXPECT_EQ(counter.Count, 1);
  // Destroying() marks the editor without freeing it, so the test can safely look at what happens
  // in the time between the two.
  edit->Destroying();
  p->SetAutoSelect(true);
  p->SetReadOnly(true);
  p->Buttons()->Add();
  EXPECT_EQ(counter.Count, 1) << "changes reached an editor that is being destroyed";
  // The properties go first, while the owner they point to still exists.
  p.reset();
  edit->Free();
}

// ---------------------------------------------------------------------------------------
// Alignment.

// Properties bound to a provider that suggests right alignment. The provider outlives the
// properties, which keep a reference to it.
class cxEditPropertiesBound : public ::testing::Test {
protected:
  cxEditPropertiesBound() {
    provider.Alignment = taRightJustify;
    p->SetDefaultValuesProvider(&provider);
  }
  // Members are destroyed in reverse order, so with the provider declared first, p releases its
  // reference while the provider is still there. Swapping these two lines would break that.
  TestProvider provider;
  TObjectPtr<TestProperties> p = newProperties();
};

TEST_F(cxEditPropertiesBound, UnassignedHorzFollowsTheProviderUntilSet) {
  // With neither an assigned value nor a provider, Horz falls back to left.
  EXPECT_EQ(newProperties()->GetAlignment()->Horz(), taLeftJustify) << "without a provider";
  EXPECT_EQ(p->GetAlignment()->Horz(), taRightJustify);
  EXPECT_FALSE(p->IsAlignmentStored());
  EXPECT_FALSE(p->GetAlignment()->IsHorzAssigned());

  // Setting the same property through the shown alignment is what turns it from following into
  // assigned.
  p->GetAlignment()->SetHorz(taCenter);
  EXPECT_TRUE(p->IsAlignmentStored());
  EXPECT_TRUE(p->StoredAlignment()->IsHorzAssigned());
  EXPECT_EQ(p->StoredAlignment()->Horz(), taCenter);
  EXPECT_EQ(p->GetAlignment()->Horz(), taCenter) << "an assigned Horz must ignore the provider";
}

TEST_F(cxEditPropertiesBound, ChangingVertDoesNotAssignTheProvidersHorz) {
  // The object returned by GetAlignment() shows the provider's Horz next to the own Vert. Writing
  // Vert through it must not copy the whole pair back, or right alignment would be fixed for good.
  p->GetAlignment()->SetVert(taBottomJustify);
  EXPECT_EQ(p->StoredAlignment()->Vert(), taBottomJustify);
  EXPECT_FALSE(p->StoredAlignment()->IsHorzAssigned()) << "the provider's alignment became the editor's own";
  // The provider changes its mind, and the shown value follows at once, which could not happen if
  // Horz had been assigned.
  provider.Alignment = taCenter;
  EXPECT_EQ(p->GetAlignment()->Horz(), taCenter);
}

TEST_F(cxEditPropertiesBound, RestoreDefaultsLetsHorzFollowAgainAndKeepsVert) {
  p->GetAlignment()->SetHorz(taCenter);
  p->GetAlignment()->SetVert(taVCenter);
  p->SetReadOnly(true);

  // Horz and ReadOnly go back to unassigned and follow the provider again, while Vert keeps its
  // value. That is why the alignment still has to be stored afterwards.
  p->RestoreDefaults();
  EXPECT_EQ(p->GetAlignment()->Horz(), taRightJustify);
  EXPECT_FALSE(p->StoredAlignment()->IsHorzAssigned());
  EXPECT_EQ(p->GetAlignment()->Vert(), taVCenter);
  EXPECT_TRUE(p->IsAlignmentStored()) << "Vert still differs from the default";
  EXPECT_FALSE(p->IsReadOnlyStored());
  EXPECT_FALSE(p->GetReadOnly());
}

TEST(cxEditProperties, WhileTheOwnerIsWrittenTheStoredAlignmentIsShown) {
  TestProvider provider;  // outlives the properties that refer to it
  TComponent* owner = New<TComponent>(nullptr);
  auto p = newProperties(owner);
  provider.Alignment = taRightJustify;
  p->SetDefaultValuesProvider(&provider);
  // A stored alignment whose Horz is left and unassigned.
  TObjectPtr<TcxEditAlignment> stored(New<TcxEditAlignment>(nullptr));
  stored->SetVert(taBottomJustify);
  p->SetAlignment(stored.get());
  ASSERT_TRUE(p->IsAlignmentStored());

  // While the owner is being written out the provider is left aside: Horz reads left, its stored
  // value, and not right. Afterwards the shown value follows the provider again.
  owner->SetWriting(true);
  EXPECT_EQ(p->GetAlignment()->Horz(), taLeftJustify) << "the provider's answer would be written";
  owner->SetWriting(false);
  EXPECT_EQ(p->GetAlignment()->Horz(), taRightJustify);

  // The order of the clean-up matters: first the provider is let go, then the properties are
  // freed, then the owner.
  p->SetDefaultValuesProvider(nullptr);
  p.reset();
  owner->Free();
}

TEST(cxEditProperties, SetAlignmentCopiesIntoTheStoredAlignment) {
  auto p = newProperties();
  ChangeCounter counter;
  counter.Listen(p.get());
  TObjectPtr<TcxEditAlignment> source(New<TcxEditAlignment>(nullptr));
  source->SetHorz(taRightJustify);
  source->SetVert(taVCenter);
  p->SetAlignment(source.get());
  // Two values are copied, but the listener hears of it once.
  EXPECT_EQ(counter.Count, 1);
  EXPECT_EQ(p->StoredAlignment()->Horz(), taRightJustify);
  EXPECT_TRUE(p->StoredAlignment()->IsHorzAssigned());
  EXPECT_EQ(p->GetAlignment()->Vert(), taVCenter);
}

TEST(cxEditAlignment, AssignCopiesAllWithOneNoticeAndRefusesOtherSources) {
  TObjectPtr<TcxEditAlignment> a(New<TcxEditAlignment>(nullptr));
  TObjectPtr<TcxEditAlignment> b(New<TcxEditAlignment>(nullptr));
  ChangeCounter counter;
  // The counter is attached before the copy, so separate notices for Horz, its assigned flag and
  // Vert would show up as a count above 1.
  b->SetOnChanged(TNotifyEvent(&counter, &ChangeCounter::PropertiesChanged));
  a->SetHorz(taCenter);
  a->SetVert(taBottomJustify);
  b->Assign(a.get());
  EXPECT_EQ(counter.Count, 1);
  EXPECT_EQ(b->Horz(), taCenter);
  EXPECT_TRUE(b->IsHorzAssigned());
  EXPECT_EQ(b->Vert(), taBottomJustify);
  EXPECT_TRUE(IsStoredProp(b.get(), "Horz"));
  EXPECT_TRUE(IsStoredProp(b.get(), "Vert"));

  // A new alignment has nothing to store, which shows that the two answers above come from the
  // copied values.
  TObjectPtr<TcxEditAlignment> fresh(New<TcxEditAlignment>(nullptr));
  EXPECT_FALSE(IsStoredProp(fresh.get(), "Horz"));
  EXPECT_FALSE(IsStoredProp(fresh.get(), "Vert"));

  // Any persistent object of an unrelated class will do as a source; the message names the class
  // of the source first and then that of the target.
  TObjectPtr<TcxCustomEditPropertiesValues> values(New<TcxCustomEditPropertiesValues>());
  EXPECT_EQ(RaisedMessage<EConvertError>([&] { b->Assign(values.get()); }),
            "Cannot assign a TcxCustomEditPropertiesValues to a TcxEditAlignment");
}

// ---------------------------------------------------------------------------------------
// ReadOnly and CanModify.

TEST(cxEditProperties, ReadOnlyAndCanModifyResolution) {
  struct Case {
    const char* Name;
    bool HasProvider;
    bool ProviderReadOnly;
    bool ProviderCanModify;
    int Assigned;  // -1 unassigned, else the assigned value
    bool ReadOnly;
    bool CanModify;
  };
  // An assigned value settles the matter without the provider: with False assigned, editing is
  // allowed although the provider is read-only and cannot modify. Unassigned, ReadOnly is the
  // provider's answer, and CanModify also needs its consent, so an editor can be writable by
  // ReadOnly and still refuse changes.
  const Case cases[] = {
      {"no provider, unassigned", false, false, false, -1, false, true},
      {"no provider, assigned True", false, false, false, 1, true, false},
      {"provider read-only, unassigned", true, true, true, -1, true, false},
      {"provider read-only, assigned False", true, true, false, 0, false, true},
      {"provider writable but cannot modify", true, false, false, -1, false, false},
      {"provider writable and can modify", true, false, true, -1, false, true},
      {"provider can modify, assigned True", true, false, true, 1, true, false},
  };
  for (const Case& c : cases) {
    TestProvider provider;
    auto p = newProperties();
    provider.ReadOnly = c.ProviderReadOnly;
    provider.CanModify = c.ProviderCanModify;
    if (c.HasProvider) p->SetDefaultValuesProvider(&provider);
    if (c.Assigned >= 0) p->SetReadOnly(c.Assigned == 1);
    EXPECT_EQ(p->GetReadOnly(), c.ReadOnly) << c.Name;
    EXPECT_EQ(p->CanModify(), c.CanModify) << c.Name;
    EXPECT_EQ(p->IsReadOnlyStored(), c.Assigned >= 0) << c.Name;
    p->SetDefaultValuesProvider(nullptr);
  }
}

TEST(cxEditProperties, SettingReadOnlyNotifiesUnlessAssignedAndEqual) {
  auto p = newProperties();
  ChangeCounter counter;
  counter.Listen(p.get());
  p->SetReadOnly(false);  // same value, but unassigned: becomes assigned
  EXPECT_EQ(counter.Count, 1);
  EXPECT_TRUE(p->IsReadOnlyStored());
  // Now the value is assigned and equal, so there is nothing left to change: neither the value nor
  // its stored state.
  p->SetReadOnly(false);
  EXPECT_EQ(counter.Count, 1) << "re-setting the assigned value notified";
  p->SetReadOnly(true);
  EXPECT_EQ(counter.Count, 2);
  EXPECT_TRUE(p->GetReadOnly());
}

// ---------------------------------------------------------------------------------------
// Capabilities and buttons.

TEST(cxEditProperties, CapabilitiesCountButtonsWhateverTheirVisibility) {
  auto p = newProperties();
  EXPECT_EQ(p->GetCapabilities(), 0);
  auto* button = static_cast<TcxEditButton*>(p->Buttons()->Add());
  // Hiding the button must not alter the capabilities; what counts is that the collection holds
  // one.
  button->SetVisible(false);
  EXPECT_EQ(p->GetCapabilities(), 16);
  p->Buttons()->Clear();
  EXPECT_EQ(p->GetCapabilities(), 0);
}

// ---------------------------------------------------------------------------------------
// Default-values provider.

TEST(cxEditProperties, ProviderOfAnEditorsPropertiesDrivesChanges) {
  TestProvider provider;  // outlives the properties that refer to it
  TestEdit* edit = New<TestEdit>(nullptr);
  auto p = newProperties(edit);
  ChangeCounter counter;
  counter.Listen(p.get());
  p->SetDefaultValuesProvider(&provider);
  // Setting a provider is itself a change, since every value that follows it may now differ.
  // Because the owner is an editor, the properties also subscribe to the provider's event.
  EXPECT_EQ(counter.Count, 1);
  EXPECT_EQ(provider.RefCount, 1);
  ASSERT_TRUE(provider.OnChanged.Assigned());
  // The notice travels from the provider through OnChanged into the properties and from there to
  // their own listener.
  provider.Changed();
  EXPECT_EQ(counter.Count, 2) << "the provider's change must reach the editor";
  // Letting go has three effects that are checked below: one more notice, the reference given back
  // and the event cleared.
  p->SetDefaultValuesProvider(nullptr);
  EXPECT_EQ(counter.Count, 3);
  EXPECT_EQ(provider.RefCount, 0);
  EXPECT_FALSE(provider.OnChanged.Assigned()) << "a dropped provider still calls the properties";
  p.reset();
  edit->Free();
}

TEST(cxEditProperties, ProviderOfOtherOwnersIsOnlyKept) {
  TestProvider provider;  // outlives the properties that refer to it
  TComponent* owner = New<TComponent>(nullptr);
  auto p = newProperties(owner);
  ChangeCounter counter;
  counter.Listen(p.get());
  p->SetDefaultValuesProvider(&provider);
  // With a plain component as owner the provider is held and counted, but there is neither a
  // subscription nor a notice.
  EXPECT_EQ(counter.Count, 0);
  EXPECT_FALSE(provider.OnChanged.Assigned());
  EXPECT_EQ(p->DefaultValuesProvider(), &provider);
  EXPECT_EQ(provider.RefCount, 1);
  p->SetDefaultValuesProvider(nullptr);
  p.reset();
  owner->Free();
}

TEST(cxEditProperties, ProviderReferenceIsCountedAndReleased) {
  TestProvider first, second;
  {
    auto p = newProperties();
    p->SetDefaultValuesProvider(&first);
    // Setting the same provider again must not take a second reference, or one release at the end
    // would leave the count at 1.
    p->SetDefaultValuesProvider(&first);
    EXPECT_EQ(first.RefCount, 1);
    // The old provider gets its reference back in the same call that takes the new one.
    p->SetDefaultValuesProvider(&second);
    EXPECT_EQ(first.RefCount, 0);
    EXPECT_EQ(second.RefCount, 1);
  }
  EXPECT_EQ(second.RefCount, 0) << "a freed properties object kept its provider";
}

TEST(cxEditProperties, FreedPropertiesNoLongerListenToTheirProvider) {
  TestProvider provider;  // outlives the properties that refer to it
  TestEdit* edit = New<TestEdit>(nullptr);
  {
    auto p = newProperties(edit);
    p->SetDefaultValuesProvider(&provider);
    // Without this precondition the check after the block would pass even if no subscription had
    // ever been made.
    ASSERT_TRUE(provider.OnChanged.Assigned());
  }
  EXPECT_FALSE(provider.OnChanged.Assigned()) << "the provider would call into freed properties";
  // With the event cleared this does nothing; otherwise it would call a method of a freed object.
  provider.Changed();
  edit->Free();
}

TEST(cxEditProperties, DataDisplayFormatQueries) {
  struct Case {
    const char* Name;
    TcxEditDisplayFormatOptions Options;
    bool HasProvider;
    bool ProviderAnswer;
    TcxEditValueKind Focused, Unfocused;
    bool HasFormatUnfocused;
    bool UsesDataText;
    bool CurrencyAccepted;
  };
  // A data format counts when the options support it, a provider exists and says yes, and the
  // editor is not focused. For the data's text to be used, the editor must also hold a value when
  // focused and a text when not; the last two rows each break one half of that.
  const Case cases[] = {
      {"no options", 0, true, true, evsValue, evsText, false, false, false},
      {"no provider", dfoSupports, false, true, evsValue, evsText, false, false, false},
      {"provider has no format", dfoSupports, true, false, evsValue, evsText, false, false, true},
      {"provider has a format", dfoSupports, true, true, evsValue, evsText, true, true, true},
      {"currency excluded", dfoSupports | dfoNoCurrencyValue, true, true, evsValue, evsText, true, true, false},
      {"keeps the value when unfocused", dfoSupports, true, true, evsValue, evsValue, true, false, true},
      {"keeps the text when focused", dfoSupports, true, true, evsText, evsText, true, false, true},
  };
  for (const Case& c : cases) {
    TestProvider provider;
    auto p = newProperties();
    provider.DisplayFormat = c.ProviderAnswer;
    if (c.HasProvider) p->SetDefaultValuesProvider(&provider);
    p->Options = c.Options;
    p->FocusedKind = c.Focused;
    p->UnfocusedKind = c.Unfocused;
    EXPECT_FALSE(p->HasDataDisplayFormat(true)) << c.Name << ": focused";
    EXPECT_EQ(p->HasDataDisplayFormat(false), c.HasFormatUnfocused) << c.Name;
    // In the rows without options or without a provider there is no call, so the recorded argument
    // would be just its initial value.
    if (provider.HasDisplayFormatCalls > 0) {
      EXPECT_EQ(provider.LastCurrencyAccepted, c.CurrencyAccepted) << c.Name;
    }
    EXPECT_EQ(p->UsesDataDisplayText(), c.UsesDataText) << c.Name;
    p->SetDefaultValuesProvider(nullptr);
  }
}

// ---------------------------------------------------------------------------------------
// Value conversion and measuring.

TEST(cxEditProperties, DisplayValueIsACopyOfTheEditValue) {
  auto p = newProperties();
  // Unassigned and Null are both here because they are different variant types and must not be
  // turned into each other.
  const Variant values[] = {Variant(), Null(), Variant(7), Variant(2.5), Variant("texto")};
  for (const Variant& v : values) {
    for (bool focused : {false, true}) {
      Variant display("stale");
      p->ConvertEditToDisplayValue(v, display, focused);
      // The type is compared as well, since values of different types can count as the same, such
      // as 7 and 7.0.
      EXPECT_EQ(display.VType(), v.VType());
      EXPECT_TRUE(VarSameValue(display, v)) << VarToStr(v);
    }
  }
}

TEST(cxEditProperties, GetEditSizeMeasuresThroughATemporaryViewData) {
  auto p = newProperties();
  TestViewData::Fail = false;
  // Two different numbers, so that swapping the fields on the way to the view data would be
  // noticed.
  TcxEditSizeProperties sizeProps{3, 120};
  TSize size{0, 0};
  p->GetEditSize(nullptr, nullptr, true, Variant("abcd"), sizeProps, size);
  EXPECT_EQ(size.cx, 44);
  EXPECT_EQ(size.cy, 21);
  EXPECT_TRUE(TestViewData::SeenInplace);
  EXPECT_EQ(TestViewData::SeenSizeProperties.MaxLineCount, 3);
  EXPECT_EQ(TestViewData::SeenSizeProperties.Width, 120);
  // The temporary view data must be freed by the time the call returns; the caller does not get to
  // see it.
  EXPECT_EQ(TestViewData::Live, 0);

  TestViewData::Fail = true;
  // The exception must reach the caller unchanged, and the view data has to be freed on that way
  // out too.
  EXPECT_EQ(RaisedMessage<Exception>([&] { p->GetEditSize(nullptr, nullptr, false, Variant(1), sizeProps, size); }),
            "measuring failed");
  EXPECT_EQ(TestViewData::Live, 0) << "the view data of a failed measurement was not freed";
  // The flag is static, so it is cleared again for whatever measures next.
  TestViewData::Fail = false;
}

TEST(cxEditProperties, CreateViewDataMakesTheClassesViewData) {
  auto p = newProperties<TcxCustomEditProperties>();
  // The caller owns the view data made here, unlike the one GetEditSize makes and frees by itself.
  TObjectPtr<TcxCustomEditViewData> data(p->CreateViewData(nullptr, true));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->ClassType(), TcxCustomEditViewData::StaticClass());
  EXPECT_EQ(data->GetProperties(), p.get());
  EXPECT_TRUE(data->IsInplace());
}

// ---------------------------------------------------------------------------------------
// Validation.

class ValidationHandler : public TObject {
public:
  bool SetError = true;
  Variant NewValue;
  bool ChangeValue = false;
  std::string TextSeen;
  TObject* SenderSeen = nullptr;
  int Calls = 0;
  // Value, text and flag are all references, so the handler can change each of them. ErrorText is
  // copied on entry to show what the handler was given, and Error is left as it came unless
  // SetError asks for it.
  void Validate(TObject* Sender, Variant& DisplayValue, std::string& ErrorText, bool& Error) {
    ++Calls;
    SenderSeen = Sender;
    TextSeen = ErrorText;
    if (ChangeValue) DisplayValue = NewValue;
    if (SetError) Error = true;
  }
};

TEST(cxEditProperties, ValidationDoesNothingForKindsThatDoNotValidate) {
  auto p = newProperties();
  ValidationHandler handler;
  p->SetOnValidate(TcxEditValidateEvent(&handler, &ValidationHandler::Validate));
  Variant display("abc");
  std::string text;
  bool error = false;
  // Validates is still false here, so the call must end before the handler runs and before the
  // default text is filled in.
  p->ValidateDisplayValue(display, text, error, nullptr);
  EXPECT_EQ(handler.Calls, 0);
  EXPECT_FALSE(error);
  EXPECT_EQ(text, "");
  EXPECT_EQ(VarToStr(display), "abc");
}

TEST(cxEditProperties, ValidationFillsTheDefaultErrorTextAndRunsTheHandler) {
  TestEdit* edit = New<TestEdit>(nullptr);
  auto p = newProperties(edit);
  p->Validates = true;
  ValidationHandler handler;
  p->SetOnValidate(TcxEditValidateEvent(&handler, &ValidationHandler::Validate));
  Variant display("abc");
  std::string text;
  bool error = false;
  // The text is empty on entry, so the default is filled in first and the handler already sees it.
  // That order lets a handler extend or replace the message.
  p->ValidateDisplayValue(display, text, error, edit);
  EXPECT_EQ(handler.Calls, 1);
  EXPECT_EQ(handler.SenderSeen, edit);
  EXPECT_EQ(handler.TextSeen, invalidInputText);
  EXPECT_TRUE(error);

  // A caller's own text is kept.
  text = "own text";
  p->ValidateDisplayValue(display, text, error, edit);
  EXPECT_EQ(handler.TextSeen, "own text");

  // Every error kind gets the same text, and an application override replaces it.
  std::string kindText;
  p->GetValidationErrorText(3, kindText);
  EXPECT_EQ(kindText, invalidInputText);
  // The override applies to the whole program, so it is undone directly after the one call that
  // needs it and before the result is checked.
  cxSetResourceString(&scxEditInvalidInputError, "Entrada recusada");
  p->GetValidationErrorText(0, kindText);
  cxSetResourceString(&scxEditInvalidInputError, invalidInputText);
  EXPECT_EQ(kindText, "Entrada recusada");

  p.reset();
  edit->Free();
}

TEST(cxEditProperties, DoValidateReportsWhetherTheHandlerChangedTheText) {
  struct Case {
    const char* Name;
    bool SetError;
    bool ChangeValue;
    Variant NewValue;
    bool Changed;
    std::string FinalText;
  };
  // Changed means that there was an error and the handler left a value other than "abc", with case
  // counting as a difference. If the value is the same, the refused input gives way to the
  // editor's text; a new value is kept, and Null reads as an empty string. Without an error the
  // answer is false even though "xyz" is kept.
  const Case cases[] = {
      {"error, value untouched", true, false, Variant(), false, "editor text"},
      {"error, case changed", true, true, Variant("ABC"), true, "ABC"},
      {"error, same text set", true, true, Variant("abc"), false, "editor text"},
      {"error, Null set", true, true, Null(), true, ""},
      {"no error, value changed", false, true, Variant("xyz"), false, "xyz"},
  };
  TestEdit* edit = New<TestEdit>(nullptr);
  edit->DisplayText = "editor text";
  for (const Case& c : cases) {
    auto p = newProperties(edit);
    ValidationHandler handler;
    handler.SetError = c.SetError;
    handler.ChangeValue = c.ChangeValue;
    handler.NewValue = c.NewValue;
    p->SetOnValidate(TcxEditValidateEvent(&handler, &ValidationHandler::Validate));
    Variant display("abc");
    std::string text = "t";
    bool error = false;
    bool changed = false;
    // One case compares Null with a string, which must yield a difference and not an exception.
    EXPECT_NO_THROW(changed = p->DoValidate(display, text, error, edit)) << c.Name;
    EXPECT_EQ(changed, c.Changed) << c.Name;
    EXPECT_EQ(error, c.SetError) << c.Name;
    EXPECT_EQ(VarToStr(display), c.FinalText) << c.Name;
  }
  auto p = newProperties(edit);
  Variant display("abc");
  std::string text;
  bool error = false;
  // With no handler nothing can refuse the value, so the editor's text is not brought in and "abc"
  // stays.
  EXPECT_FALSE(p->DoValidate(display, text, error, edit)) << "without a handler";
  EXPECT_EQ(VarToStr(display), "abc");
  p.reset();
  edit->Free();
}

// ---------------------------------------------------------------------------------------
// Assign.

class EventSink : public TObject {
public:
  // The bodies are empty because these handlers are not called; the test just compares events,
  // which are equal when object and method are the same.
  void Click(TObject*, Integer) {}
  void Notify(TObject*) {}
  void Validate(TObject*, Variant&, std::string&, bool&) {}
};

TEST(cxEditProperties, AssignCopiesEverySettingInOneNotice) {
  TestProvider provider;  // outlives the properties that refer to it
  auto source = newProperties();
  // The provider's centre is there to be told apart from an assigned value: the target must show
  // it and still count its own Horz as unassigned.
  provider.Alignment = taCenter;
  source->SetDefaultValuesProvider(&provider);
  EventSink sink;
  source->SetAutoSelect(false);
  // One hidden and one visible button, so the copy is checked for the buttons' settings and their
  // order as well as for their number.
  static_cast<TcxEditButton*>(source->Buttons()->Add())->SetVisible(false);
  source->Buttons()->Add();
  source->SetBeepOnError(true);
  source->SetClearKey(0x4000 | 'D');
  source->SetClickKey(0x8000 | VK_RETURN);
  source->SetUseLeftAlignmentOnEditing(false);
  source->GetAlignment()->SetVert(taBottomJustify);
  source->SetReadOnly(true);
  source->SetImmediatePost(true);
  source->SetUseMouseWheel(false);
  source->SetValidateOnEnter(true);
  source->SetOnButtonClick(TcxEditButtonClickEvent(&sink, &EventSink::Click));
  source->SetOnChange(TNotifyEvent(&sink, &EventSink::Notify));
  source->SetOnEditValueChanged(TNotifyEvent(&sink, &EventSink::Notify));
  source->SetOnValidate(TcxEditValidateEvent(&sink, &EventSink::Validate));

  auto target = newProperties();
  ChangeCounter counter;
  counter.Listen(target.get());
  // Everything is copied inside one update bracket, which is why more than a dozen changed
  // settings give a single notice.
  target->Assign(source.get());
  EXPECT_EQ(counter.Count, 1);
  EXPECT_FALSE(target->AutoSelect());
  ASSERT_EQ(target->Buttons()->Count(), 2);
  EXPECT_FALSE(target->Buttons()->GetItem(0)->Visible());
  EXPECT_TRUE(target->Buttons()->GetItem(1)->Visible());
  EXPECT_TRUE(target->BeepOnError());
  EXPECT_EQ(target->ClearKey(), 0x4000 | 'D');
  EXPECT_EQ(target->ClickKey(), 0x8000 | VK_RETURN);
  EXPECT_FALSE(target->UseLeftAlignmentOnEditing());
  EXPECT_EQ(target->DefaultValuesProvider(), &provider);
  // Source and target hold a reference each.
  EXPECT_EQ(provider.RefCount, 2);
  EXPECT_EQ(target->GetAlignment()->Vert(), taBottomJustify);
  EXPECT_EQ(target->GetAlignment()->Horz(), taCenter);
  EXPECT_FALSE(target->StoredAlignment()->IsHorzAssigned());
  EXPECT_TRUE(target->IsReadOnlyStored());
  EXPECT_TRUE(target->GetReadOnly());
  EXPECT_TRUE(target->ImmediatePost());
  EXPECT_FALSE(target->UseMouseWheel());
  EXPECT_TRUE(target->ValidateOnEnter());
  EXPECT_TRUE(target->OnButtonClick() == source->OnButtonClick());
  EXPECT_TRUE(target->OnChange() == source->OnChange());
  EXPECT_TRUE(target->OnEditValueChanged() == source->OnEditValueChanged());
  EXPECT_TRUE(target->OnValidate() == source->OnValidate());
  EXPECT_FALSE(target->OnPropertiesChanged() == source->OnPropertiesChanged()) << "the user's callback is not copied";

  target->SetDefaultValuesProvider(nullptr);
  source->SetDefaultValuesProvider(nullptr);
}

TEST(cxEditProperties, AssignClearsReadOnlyWhenTheSourceLeavesItUnassigned) {
  auto source = newProperties();
  auto target = newProperties();
  target->SetReadOnly(true);
  // Being unassigned is copied like any other state, so the target loses its own True and does not
  // keep it beside the source's defaults.
  target->Assign(source.get());
  EXPECT_FALSE(target->IsReadOnlyStored());
  EXPECT_FALSE(target->GetReadOnly());
}

TEST(cxEditProperties, AssignOntoItselfKeepsTheButtons) {
  auto p = newProperties();
  p->Buttons()->Add();
  p->Buttons()->Add();
  p->SetReadOnly(true);
  // Copying a collection by clearing the target and adding the source's items would lose both
  // buttons here, since the two are the same object.
  p->Assign(p.get());
  EXPECT_EQ(p->Buttons()->Count(), 2);
  EXPECT_TRUE(p->GetReadOnly());
}

TEST(cxEditProperties, AFailedAssignStillEndsTheBracketWithOneNotice) {
  TestProvider provider;  // outlives the properties that refer to it
  auto source = newProperties();
  source->SetDefaultValuesProvider(&provider);
  // A setting that is copied before the alignment, so it shows how far the assignment got.
  source->SetAutoSelect(false);
  provider.ThrowOnAlignment = true;  // the alignment step fails

  auto target = newProperties();
  ChangeCounter counter;
  counter.Listen(target.get());
  // The provider raises when the source's alignment is asked for, in the middle of the target's
  // update bracket. The exception passes through, but the bracket has to be closed on the way; a
  // count left at 1 would silence the target from then on.
  EXPECT_EQ(RaisedMessage<Exception>([&] { target->Assign(source.get()); }), "provider failed");
  EXPECT_EQ(target->UpdateCount(), 0);
  EXPECT_FALSE(target->IsChangeLocked());
  EXPECT_EQ(counter.Count, 1);
  EXPECT_FALSE(target->AutoSelect()) << "what came before the failure is kept";
  // The shown alignment of the source still reports its changes after the failure.
  provider.ThrowOnAlignment = false;
  ChangeCounter sourceCounter;
  sourceCounter.Listen(source.get());
  // Reading the shown alignment failed halfway, and its change event must work again after that; a
  // notice kept switched off would leave the count at 0.
  source->GetAlignment()->SetVert(taVCenter);
  EXPECT_EQ(sourceCounter.Count, 1);

  target->SetDefaultValuesProvider(nullptr);
  source->SetDefaultValuesProvider(nullptr);
}

TEST(cxEditProperties, AssignFromAnotherKindOfObjectFails) {
  auto p = newProperties<TcxCustomEditProperties>();
  // The alignment belongs to the same family of persistent objects but is no properties class, so
  // the copy has to be refused by name.
  TObjectPtr<TcxEditAlignment> alignment(New<TcxEditAlignment>(nullptr));
  EXPECT_EQ(RaisedMessage<EConvertError>([&] { p->Assign(alignment.get()); }),
            "Cannot assign a TcxEditAlignment to a TcxCustomEditProperties");
}

TEST(cxEditPropertiesValues, AssignAndRestoreDefaults) {
  TObjectPtr<TcxCustomEditPropertiesValues> a(New<TcxCustomEditPropertiesValues>());
  TObjectPtr<TcxCustomEditPropertiesValues> b(New<TcxCustomEditPropertiesValues>());
  a->SetReadOnly(true);
  // The flag is copied together with the duty to store it, and RestoreDefaults takes it back to
  // False.
  b->Assign(a.get());
  EXPECT_TRUE(b->ReadOnly());
  EXPECT_TRUE(IsStoredProp(b.get(), "ReadOnly"));
  b->RestoreDefaults();
  EXPECT_FALSE(b->ReadOnly());
  TObjectPtr<TcxEditAlignment> alignment(New<TcxEditAlignment>(nullptr));
  EXPECT_EQ(RaisedMessage<EConvertError>([&] { b->Assign(alignment.get()); }),
            "Cannot assign a TcxEditAlignment to a TcxCustomEditPropertiesValues");
}

// ---------------------------------------------------------------------------------------
// Registry and routines.

TEST(cxEditorRegistry, RegistersOnceWithTheFirstTextAndFindsByExactName) {
  TcxRegisteredClasses* registry = cxGetEditorRegistry();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(cxGetEditorRegistry(), registry);
  // The standard editors are in the registry already, so a further request to register them
  // answers false.
  EXPECT_FALSE(registry->RegisterClasses());

  const std::string text = cxGetResourceString(&scxEditRegTextEdit);
  EXPECT_EQ(text, "TextEdit|Represents a single line text editor");
  // Other tests or editors may have added classes, so the counts are compared with the number
  // found here and not with a fixed one.
  const Integer before = registry->ClassCount();
  registry->Register(TestProperties::StaticClass(), text);
  // A second registration of the same class is ignored: the count grows by one in all, and the
  // first description stays in force.
  registry->Register(TestProperties::StaticClass(), cxGetResourceString(&scxEditRegMemo));
  EXPECT_EQ(registry->ClassCount(), before + 1);
  EXPECT_EQ(registry->GetDescriptionByClass(TestProperties::StaticClass()), text);

  EXPECT_EQ(registry->FindByClassName("TestProperties"), TestProperties::StaticClass());
  // The search respects upper and lower case, and a class that exists but was not registered is
  // not found either.
  EXPECT_EQ(registry->FindByClassName("testproperties"), nullptr);
  EXPECT_EQ(registry->FindByClassName("OtherDefaultsProperties"), nullptr);

  // The registry is shared by the whole program, so the test class is taken out again.
  registry->Unregister(TestProperties::StaticClass());
  EXPECT_EQ(registry->ClassCount(), before);
}

TEST(cxEditRoutines, OwnerComponentIsTheNearestComponentUpTheChain) {
  TComponent* owner = New<TComponent>(nullptr);
  auto p = newProperties(owner);
  // The way up leads from the alignment to the properties and on to the component, the first
  // component met.
  EXPECT_EQ(cxGetOwnerComponent(p->GetAlignment()), owner);
  EXPECT_EQ(cxGetOwnerComponent(p.get()), owner);
  EXPECT_EQ(cxGetOwnerComponent(owner), owner);
  // Without an owner the chain ends at the properties, which are not a component, so the answer is
  // null, as it is for a null argument.
  auto loose = newProperties();
  EXPECT_EQ(cxGetOwnerComponent(loose->GetAlignment()), nullptr);
  EXPECT_EQ(cxGetOwnerComponent(nullptr), nullptr);
  p.reset();
  owner->Free();
}

}  // namespace
