/*
 * Checks what the base default-values provider answers by itself, and how a properties object uses
 * a provider once it is linked. Questions go from the properties to the provider and a change
 * notice travels back: provider, then properties, then the handler stored on the properties. A
 * value assigned on the properties wins over the provider's answer. Freeing or detaching a
 * provider clears the link in the properties objects that used it. A last case creates a data
 * binding from a class reference.
 */
#include <string>

#include "TestFramework.h"
#include "cx/editors/cxEdit.h"

namespace {

TObjectPtr<TcxCustomEditDefaultValuesProvider> newProvider() {
  return TObjectPtr<TcxCustomEditDefaultValuesProvider>(New<TcxCustomEditDefaultValuesProvider>(nullptr));
}

TObjectPtr<TcxCustomEditProperties> newPlainProperties(TPersistent* AOwner = nullptr) {
  return TObjectPtr<TcxCustomEditProperties>(New<TcxCustomEditProperties>(AOwner));
}

// Records how often its handler ran and who was named as sender, so a test can tell the provider
// from the properties as the source of a notice.
class ProviderNotices : public TObject {
public:
  int Count = 0;
  TObject* LastSender = nullptr;
  void Changed(TObject* Sender) {
    ++Count;
    LastSender = Sender;
  }
};

// A provider of a field that is read-only.
class ReadOnlyProvider : public TcxCustomEditDefaultValuesProvider {
public:
  ReadOnlyProvider() : TcxCustomEditDefaultValuesProvider(nullptr) {}
  bool DefaultReadOnly() override { return true; }
};

}  // namespace

TEST(cxEditDefaultValuesProvider, AnswersTheDefaultsOfAnEditorBoundToNothing) {
  auto provider = newProvider();
  IcxEditDefaultValuesProvider* i = provider.get();
  EXPECT_EQ(i->DefaultAlignment(), taLeftJustify);
  EXPECT_EQ(i->DefaultBlobKind(), 3);
  EXPECT_TRUE(i->DefaultCanModify());
  // The string starts non-empty so that the check proves the method writes an empty result and
  // does not just leave its argument alone.
  std::string text = "stale";
  i->DefaultDisplayFormat(text);
  EXPECT_EQ(text, "");
  text = "stale";
  i->DefaultEditFormat(text);
  EXPECT_EQ(text, "");
  text = "stale";
  i->DefaultEditMask(text);
  EXPECT_EQ(text, "");
  EXPECT_FALSE(i->DefaultIsFloatValue());
  EXPECT_EQ(i->DefaultMaxLength(), 0);
  EXPECT_EQ(i->DefaultMaxValue(), 0.0L);
  EXPECT_EQ(i->DefaultMinValue(), 0.0L);
  EXPECT_EQ(i->DefaultPrecision(), 15);
  EXPECT_FALSE(i->DefaultReadOnly());
  EXPECT_FALSE(i->DefaultRequired());
  EXPECT_EQ(i->GetInstance(), provider.get());
  EXPECT_FALSE(i->IsDataSetProvider());
  EXPECT_FALSE(i->IsBlobValue());
  EXPECT_FALSE(i->HasDisplayFormat(true));
  EXPECT_FALSE(i->HasDisplayFormat(false));
  EXPECT_FALSE(i->HasGetTextHandler());
  // The set includes a control character and a byte above 127, which is negative where char is
  // signed. The cast to int prints the failing character as a number.
  for (char c : {'a', '0', ' ', '\x01', '\xE7'}) EXPECT_TRUE(i->IsValidChar(c)) << int(c);

  // Reached through the interface table too.
  IcxEditDefaultValuesProvider* found = nullptr;
  EXPECT_TRUE(Supports(static_cast<TObject*>(provider.get()), IcxEditDefaultValuesProvider::IID(),
                       reinterpret_cast<void**>(&found)));
  // Equality with i matters because the lookup writes through a void pointer: it must yield the
  // address of the interface part, not that of the whole object.
  EXPECT_EQ(found, i);
}

TEST(cxEditDefaultValuesProvider, ChangedFiresTheStoredHandler) {
  auto provider = newProvider();
  provider->Changed();  // nothing stored: nothing happens
  ProviderNotices notices;
  const TNotifyEvent handler(&notices, &ProviderNotices::Changed);
  provider->SetOnChanged(handler);
  TNotifyEvent read;
  provider->GetOnChanged(read);
  EXPECT_TRUE(read == handler);
  provider->Changed();
  EXPECT_EQ(notices.Count, 1);
  EXPECT_EQ(notices.LastSender, provider.get());
}

TEST(cxEditDefaultValuesProvider, AnEditorsPropertiesFollowTheProviderUntilValuesAreAssigned) {
  // Without a provider nothing is read-only; a read-only provider makes the editor
  // read-only until ReadOnly is assigned.
  TObjectPtr<TcxCustomEdit> edit(New<TcxCustomEdit>(nullptr));
  auto p = newPlainProperties(edit.get());
  EXPECT_FALSE(p->GetReadOnly());
  EXPECT_TRUE(p->CanModify());
  auto neutral = newProvider();
  // The neutral provider answers false to DefaultReadOnly, so linking it must give the same result
  // as having no provider.
  p->SetDefaultValuesProvider(neutral.get());
  EXPECT_FALSE(p->GetReadOnly());
  EXPECT_TRUE(p->CanModify());

  TObjectPtr<ReadOnlyProvider> readOnly(new ReadOnlyProvider());
  p->SetDefaultValuesProvider(readOnly.get());
  EXPECT_TRUE(p->GetReadOnly());
  EXPECT_FALSE(p->CanModify());
  // False is what an unlinked editor reports anyway, yet here it overrides the provider's true:
  // the act of assigning counts, not the value.
  p->SetReadOnly(false);
  EXPECT_FALSE(p->GetReadOnly());
  EXPECT_TRUE(p->CanModify());

  // The provider's change reaches the properties' user.
  ProviderNotices notices;
  p->SetOnPropertiesChanged(TNotifyEvent(&notices, &ProviderNotices::Changed));
  readOnly->Changed();
  EXPECT_EQ(notices.Count, 1);
  // The properties pass the notice on under their own name, so their listener does not see the
  // provider as sender.
  EXPECT_EQ(notices.LastSender, p.get());
  // Locals are destroyed in reverse order, so notices goes before readOnly. Unlinking here keeps
  // the provider's destruction from raising a notice through a handler whose object is already
  // gone.
  p->SetDefaultValuesProvider(nullptr);
}

TEST(cxEditDefaultValuesProvider, FreeingAProviderDetachesItFromEveryPropertiesObject) {
  TObjectPtr<TcxCustomEdit> edit(New<TcxCustomEdit>(nullptr));
  auto ofEditor = newPlainProperties(edit.get());
  auto ofRepository = newPlainProperties();
  auto ofOther = newPlainProperties();
  auto other = newProvider();
  TObjectPtr<ReadOnlyProvider> freed(new ReadOnlyProvider());
  ofEditor->SetDefaultValuesProvider(freed.get());
  ofRepository->SetDefaultValuesProvider(freed.get());
  ofOther->SetDefaultValuesProvider(other.get());
  ASSERT_TRUE(ofEditor->GetReadOnly());
  ProviderNotices notices;
  // The handler is stored after the links are made, so the count covers just what freeing the
  // provider causes.
  ofEditor->SetOnPropertiesChanged(TNotifyEvent(&notices, &ProviderNotices::Changed));

  freed.reset();
  EXPECT_EQ(ofEditor->DefaultValuesProvider(), nullptr);
  EXPECT_EQ(ofRepository->DefaultValuesProvider(), nullptr);
  EXPECT_FALSE(ofEditor->GetReadOnly()) << "no dangling provider is asked";
  EXPECT_TRUE(ofEditor->CanModify());
  EXPECT_GE(notices.Count, 1) << "the editor hears that its defaults changed";
  // The object linked to another provider keeps its link, so the cleanup is limited to users of
  // the freed one.
  EXPECT_EQ(ofOther->DefaultValuesProvider(), static_cast<IcxEditDefaultValuesProvider*>(other.get()));

  // Detaching explicitly does the same and leaves the provider usable.
  ofRepository->SetDefaultValuesProvider(other.get());
  // Both ofRepository and ofOther are linked to this provider by now, and one call must release
  // the two of them.
  other->DetachFromProperties();
  EXPECT_EQ(ofRepository->DefaultValuesProvider(), nullptr);
  EXPECT_EQ(ofOther->DefaultValuesProvider(), nullptr);
}

TEST(cxDataBinding, IsTheFoundationsBindingBuiltByItsClassReference) {
  TObjectPtr<TComponent> control(New<TComponent>(nullptr));
  TObjectPtr<TcxCustomDataBinding> binding(
      TcxCustomDataBinding::CreateOfClass(TcxDataBinding::StaticClass(), nullptr, control.get()));
  ASSERT_NE(binding.get(), nullptr);
  EXPECT_EQ(binding->ClassType(), TcxDataBinding::StaticClass());
  EXPECT_EQ(binding->Control(), control.get());
  EXPECT_TRUE(binding->CanModify());
  // With no data behind the binding, reading a value yields a Null variant.
  EXPECT_TRUE(VarIsNull(binding->GetDataValue(1, false)));
}
