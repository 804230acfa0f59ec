/*
 * Links an editor to its data in the simplest form: value reads, resets and display updates are
 * forwarded to the editor in FEdit, which must not be null for them. AfterConstruction makes a
 * default-values provider from the class that GetDefaultValuesProviderClass names, and
 * DefaultValuesChanged sends its notice through that provider.
 */
#include "cx/editors/cxEditDataBinding.h"

#include <algorithm>

#include "cx/editors/cxEdit.h"
#include "cx/editors/cxEditProperties.h"
#include "cx/editors/cxEditInternal.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxFilterConsts.h"
#include "cx/foundation/cxVariants.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Scoped.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

using cxEditInternal::createOfClass;
using cxEditInternal::IsLoadingState;

RTL_IMPLEMENT_CLASS(TcxDataBinding)

// ---------------------------------------------------------------------------------------
// TcxEditDataBinding.

RTL_IMPLEMENT_CLASS(TcxEditDataBinding)

void TcxEditDataBinding::AfterConstruction() {
  TPersistent::AfterConstruction();
  TClass providerClass = GetDefaultValuesProviderClass();
  // A descendant may name no class and so go without a provider; the methods that use
  // FDefaultValuesProvider test it first.
  if (!providerClass) return;
  // The provider is made without an owner, so its lifetime rests on FDefaultValuesProvider. A
  // class of another family raises EInvalidCast here.
  auto* provider = createOfClass<TcxCustomEditDefaultValuesProvider>(providerClass, static_cast<TPersistent*>(nullptr));
  FDefaultValuesProvider.reset(provider);
}

TcxEditDataBinding::~TcxEditDataBinding() = default;

TPersistent* TcxEditDataBinding::GetOwner() { return FEdit; }

// Without an editor the answer is false rather than a failure.
bool TcxEditDataBinding::IsDesigning() { return FEdit && FEdit->ComponentState().Contains(csDesigning); }

void TcxEditDataBinding::DefaultValuesChanged() {
  if (FDefaultValuesProvider) FDefaultValuesProvider->Changed();
}

void TcxEditDataBinding::GetDisplayValue(Variant& AValue) { AValue = Variant(FEdit->GetDisplayText()); }

bool TcxEditDataBinding::IsModified() { return FEdit->ModifiedAfterEnter(); }

void TcxEditDataBinding::GetEditValue(Variant& AValue) { AValue = FEdit->EditValue(); }

void TcxEditDataBinding::Reset() { FEdit->Reset(); }

void TcxEditDataBinding::RefreshDisplay() { FEdit->SyncDisplayFromEditValue(); }

TClass TcxEditDataBinding::GetDefaultValuesProviderClass() { return TcxCustomEditDefaultValuesProvider::StaticClass(); }

void TcxEditDataBinding::SetInternalDisplayValue(const Variant& AValue) { FEdit->SetInternalDisplayValue(AValue); }

IcxEditDefaultValuesProvider* TcxEditDataBinding::GetDefaultValuesProvider() const {
  return FDefaultValuesProvider ? static_cast<IcxEditDefaultValuesProvider*>(FDefaultValuesProvider.get()) : nullptr;
}
