/*
 * Holds an editor's settings and chooses between a value assigned explicitly and the one the bound
 * data's provider suggests. Changes to settings, buttons or alignment lead to
 * TcxCustomEditProperties::Changed, which notifies one listener unless updates are locked or the
 * owner is being destroyed. While cxEditPropertiesList exists, properties objects register in it,
 * so that a provider being freed can find those that refer to it and clear the reference. The code
 * also creates view data through class references and runs the validation handler.
 */
#include "cx/editors/cxEditProperties.h"

#include <algorithm>

#include "cx/editors/cxEdit.h"
#include "cx/editors/cxEditStyle.h"
#include "cx/editors/cxEditViewInfo.h"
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

// Holds plain pointers to the live properties objects: the constructor adds one and the destructor
// removes it. It may be null, so each use here tests it first.
TList* cxEditPropertiesList = nullptr;

namespace {

// Created on the first call of cxGetEditorRegistry and released by FreeEditorRegistry.
TcxRegisteredClasses* editorRegistry = nullptr;

// Replaces a counted provider reference: the new one gains a reference before the old one
// loses its own, so that setting the same provider again never drops it.
void replaceProviderReference(IcxEditDefaultValuesProvider*& ACell, IcxEditDefaultValuesProvider* AValue) {
  if (AValue) AValue->_AddRef();
  IcxEditDefaultValuesProvider* old = ACell;
  ACell = AValue;
  if (old) old->_Release();
}

// The provider must not keep calling back into properties that no longer listen to it.
void detachProviderChangeEvent(IcxEditDefaultValuesProvider* AProvider, TObject* AListener) {
  if (!AProvider) return;
  TNotifyEvent event;
  AProvider->GetOnChanged(event);
  // A provider has a single change event, which another properties object may have taken over
  // since. Only an event that still points at AListener is cleared, so the other listener is left
  // alone.
  if (event.Assigned() && event.Data() == AListener) AProvider->SetOnChanged(TNotifyEvent());
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The neutral default-values provider.

RTL_BEGIN_CLASS(TcxCustomEditDefaultValuesProvider)
  b.Interface<IcxEditDefaultValuesProvider>();
RTL_END_CLASS

TcxCustomEditDefaultValuesProvider::~TcxCustomEditDefaultValuesProvider() {
  // No properties object may keep calling a freed provider; nothing may escape a destructor.
  try {
    // Called from a destructor, this runs this class's own version; an override in a descendant is
    // no longer reachable.
    DetachFromProperties();
  } catch (...) {
  }
}

// SetOnChanged replaces the handler, so only the listener set last hears this.
void TcxCustomEditDefaultValuesProvider::Changed() {
  if (FOnChanged) FOnChanged(this);
}

void TcxCustomEditDefaultValuesProvider::DetachFromProperties() {
  if (!cxEditPropertiesList) return;
  for (Integer i = 0; i < cxEditPropertiesList->Count(); ++i) {
    auto* properties = static_cast<TcxCustomEditProperties*>(cxEditPropertiesList->Items(i));
    IcxEditDefaultValuesProvider* provider = properties->DefaultValuesProvider();
    // The objects are compared through GetInstance, not by interface pointer. Setting null also
    // clears the change event if these properties were its listener, and releases their reference.
    if (provider && provider->GetInstance() == this) properties->SetDefaultValuesProvider(nullptr);
  }
}

// ---------------------------------------------------------------------------------------
// TcxCustomEditData.

RTL_IMPLEMENT_CLASS(TcxCustomEditData)

TcxCustomEditData::TcxCustomEditData(TcxCustomEdit* AEdit) : FEdit(AEdit) {
  FFreeNotificator.reset(New<TcxFreeNotificator>(nullptr));
  // The edit data does not own the editor, so it asks to be told when the editor is freed;
  // EditFreed then clears FEdit.
  FFreeNotificator->SetOnFreeNotification(
      TcxFreeNotificator::TFreeNotificationEvent(this, &TcxCustomEditData::EditFreed));
  if (AEdit) FFreeNotificator->AddSender(AEdit);
  // Runs last because it hands this object to the editor, so the notificator is already in place.
  // The constructors of descendants have not run yet at this point.
  Clear();
}

TcxCustomEditData::~TcxCustomEditData() = default;

void TcxCustomEditData::Clear() {
  // The flag is set before the editor is called, as the editor's initialization is meant for data
  // in the cleared state. Without an editor only the flag changes.
  FCleared = true;
  if (FEdit) FEdit->InitializeEditDataIfCleared(this);
}

void TcxCustomEditData::EditFreed(TComponent* Sender) {
  if (Sender == FEdit) FEdit = nullptr;
}

// ---------------------------------------------------------------------------------------
// TcxCustomEditPropertiesValues.

RTL_BEGIN_CLASS(TcxCustomEditPropertiesValues)
  b.Property("ReadOnly", &TcxCustomEditPropertiesValues::ReadOnly, &TcxCustomEditPropertiesValues::SetReadOnly)
      .Default(false);
RTL_END_CLASS

void TcxCustomEditPropertiesValues::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxCustomEditPropertiesValues*>(Source)) {
    FReadOnly = src->ReadOnly();
    return;
  }
  inherited::Assign(Source);
}

// The flag records whether ReadOnly was assigned, not the read-only state itself. Clearing it
// makes GetReadOnly ask the provider again.
void TcxCustomEditPropertiesValues::RestoreDefaults() { FReadOnly = false; }

// ---------------------------------------------------------------------------------------
// TcxEditAlignment.

RTL_BEGIN_CLASS(TcxEditAlignment)
  b.Property("Horz", &TcxEditAlignment::Horz, &TcxEditAlignment::SetHorz)
      .NoDefaultValue()
      .Stored(&TcxEditAlignment::IsHorzAssigned);
  b.Property("Vert", &TcxEditAlignment::Vert, &TcxEditAlignment::SetVert)
      .NoDefaultValue()
      .Stored(&TcxEditAlignment::IsVertStored);
RTL_END_CLASS

void TcxEditAlignment::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TcxEditAlignment*>(Source)) {
    // The fields are copied directly because SetHorz would mark Horz as assigned even when the
    // source has it unassigned. The listener is told once for all three.
    FVert = src->FVert;
    FHorz = src->FHorz;
    FIsHorzAssigned = src->FIsHorzAssigned;
    DoChanged();
    return;
  }
  inherited::Assign(Source);
}

TPersistent* TcxEditAlignment::GetOwner() { return FOwner; }

void TcxEditAlignment::SetHorz(TAlignment Value) {
  // An equal value is skipped only when Horz is already assigned. Setting left on an unassigned
  // alignment that already holds left still marks it assigned and notifies.
  if (FIsHorzAssigned && FHorz == Value) return;
  FHorz = Value;
  FIsHorzAssigned = true;
  DoChanged();
}

void TcxEditAlignment::SetIsHorzAssigned(bool Value) {
  if (FIsHorzAssigned == Value) return;
  FIsHorzAssigned = Value;
  DoChanged();
}

void TcxEditAlignment::SetVert(TcxEditVertAlignment Value) {
  if (FVert == Value) return;
  FVert = Value;
  DoChanged();
}

void TcxEditAlignment::DoChanged() {
  if (FOnChanged) FOnChanged(this);
}

// ---------------------------------------------------------------------------------------
// TcxCustomEditProperties: life.

RTL_IMPLEMENT_CLASS(TcxCustomEditProperties)

TcxCustomEditProperties::TcxCustomEditProperties(TPersistent* AOwner) : TcxInterfacedPersistent(AOwner) {
  // Registration comes before the helper objects are made, so the failure path below must undo it
  // as well.
  if (cxEditPropertiesList) cxEditPropertiesList->Add(this);
  try {
    FFreeNotificator = New<TcxFreeNotificator>(nullptr);
    FFreeNotificator->SetOnFreeNotification(
        TcxFreeNotificator::TFreeNotificationEvent(this, &TcxCustomEditProperties::ComponentFreed));
    FIAlignment = New<TcxEditAlignment>(this);
    // Edits to the shown alignment, the object GetAlignment returns, reach AlignmentChanged and
    // are copied from there into FAlignment.
    FIAlignment->SetOnChanged(TNotifyEvent(this, &TcxCustomEditProperties::AlignmentChanged));
    FButtons = New<TcxEditButtons>(this);
    FButtons->SetOnChange(TNotifyEvent(this, &TcxCustomEditProperties::ButtonsChanged));
    // FAlignment is the stored alignment and gets no change handler. Writing to it is silent,
    // which is why its callers call Changed themselves.
    FAlignment = New<TcxEditAlignment>(this);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the objects made so far are freed
    // here and the list entry is removed; otherwise the list would keep a pointer to a dead
    // object.
    FreeAndNil(FAlignment);
    FreeAndNil(FButtons);
    FreeAndNil(FIAlignment);
    FreeAndNil(FFreeNotificator);
    if (cxEditPropertiesList) cxEditPropertiesList->Remove(this);
    throw;
  }
}

void TcxCustomEditProperties::AfterConstruction() {
  inherited::AfterConstruction();
  // The class's own answers are reachable only now.
  AssignedValues();
  FUseLeftAlignmentOnEditing = DefaultUseLeftAlignmentOnEditing();
}

// Makes the object on first use and returns the same one afterwards. The cast is unchecked, so
// GetAssignedValuesClass must name a descendant of TcxCustomEditPropertiesValues.
TcxCustomEditPropertiesValues* TcxCustomEditProperties::AssignedValues() const {
  // Not in the constructor, where the class's own GetAssignedValuesClass is not reachable
  // yet; not only in AfterConstruction, which an object made on the stack never sees.
  if (!FAssignedValues)
    FAssignedValues = static_cast<TcxCustomEditPropertiesValues*>(
        const_cast<TcxCustomEditProperties*>(this)->GetAssignedValuesClass()->CreateInstance());
  return FAssignedValues;
}

TcxCustomEditProperties::~TcxCustomEditProperties() {
  // The event is cleared while the reference is still held, since the next step sets the provider
  // to null.
  detachProviderChangeEvent(FDefaultValuesProvider, this);
  replaceProviderReference(FDefaultValuesProvider, nullptr);
  FreeAndNil(FButtons);
  FreeAndNil(FAlignment);
  FreeAndNil(FAssignedValues);
  FreeAndNil(FIAlignment);
  FreeAndNil(FFreeNotificator);
  if (cxEditPropertiesList) cxEditPropertiesList->Remove(this);
}

void TcxCustomEditProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomEditProperties*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  // Copying onto itself would empty the buttons before reading them.
  if (src == this) return;
  // Several steps below call Changed on their own; the lock holds these notices back while the
  // object is only partly copied.
  UpdateLock lock(this);
  SetAutoSelect(src->AutoSelect());
  FButtons->Assign(src->Buttons());
  FBeepOnError = src->BeepOnError();
  FClearKey = src->ClearKey();
  FClickKey = src->ClickKey();
  FUseLeftAlignmentOnEditing = src->UseLeftAlignmentOnEditing();
  // The provider is shared as it is; its change event keeps its listener.
  replaceProviderReference(FDefaultValuesProvider, src->DefaultValuesProvider());
  // The source's shown alignment may carry a Horz suggested by its provider. Its unassigned flag
  // is copied with it, so the suggestion does not become an assigned value here.
  SetAlignment(src->GetAlignment());
  // Clearing the flag first lets these properties follow the provider again when the source has no
  // stored ReadOnly. If it has one, SetReadOnly sets the flag again.
  AssignedValues()->SetReadOnly(false);
  if (src->IsReadOnlyStored()) SetReadOnly(src->GetReadOnly());
  FImmediatePost = src->ImmediatePost();
  FUseMouseWheel = src->UseMouseWheel();
  FValidateOnEnter = src->ValidateOnEnter();
  FOnButtonClick = src->OnButtonClick();
  FOnChange = src->OnChange();
  FOnEditValueChanged = src->OnEditValueChanged();
  FOnValidate = src->OnValidate();
}

// ---------------------------------------------------------------------------------------
// TcxCustomEditProperties: change notification.

void TcxCustomEditProperties::Changed() {
  if (IsChangeLocked()) return;
  // An owner that is being destroyed must not be called back, so the notice is dropped.
  if (auto* owner = dynamic_cast<TComponent*>(GetOwner()))
    if (owner->ComponentState().Contains(csDestroying)) return;
  if (FOnPropertiesChanged) FOnPropertiesChanged(this);
}

void TcxCustomEditProperties::EndUpdate(bool AInvoke) {
  // An unmatched call is ignored, so the count never goes below zero here. With two nested locks,
  // the first call takes the count from 2 to 1 silently; the second reaches 0 and calls Changed if
  // AInvoke is true.
  if (FLockCount <= 0) return;
  --FLockCount;
  if (FLockCount == 0 && AInvoke) Changed();
}

void TcxCustomEditProperties::ButtonsChanged(TObject* Sender) { Changed(); }

// ---------------------------------------------------------------------------------------
// TcxCustomEditProperties: alignment.

void TcxCustomEditProperties::AlignmentChanged(TObject* Sender) {
  FAlignment->Assign(FIAlignment);
  Changed();
}

void TcxCustomEditProperties::SetAlignment(TcxEditAlignment* Value) {
  FAlignment->Assign(Value);
  Changed();
}

// Refills FIAlignment from the stored FAlignment and returns it, so every call gives the same
// object and overwrites what it showed before. With an unassigned Horz and a provider that
// suggests right, the result shows right while IsHorzAssigned stays false.
TcxEditAlignment* TcxCustomEditProperties::GetAlignment() {
  // The shown alignment is refilled silently, then listens again; it listens again also
  // when asking the provider fails.
  FIAlignment->SetOnChanged(TNotifyEvent());
  {
    ScopeExit atEnd([&] { FIAlignment->SetOnChanged(TNotifyEvent(this, &TcxCustomEditProperties::AlignmentChanged)); });
    FIAlignment->Assign(FAlignment);
    TComponent* ownerComponent = cxGetOwnerComponent(this);
    // While the owner component is being written to a stream and the alignment is stored, the
    // suggestion is left out so that the stored Horz shows.
    const bool writingStored =
        IsAlignmentStored() && ownerComponent && ownerComponent->ComponentState().Contains(csWriting);
    // An unassigned Horz shows what the bound data suggests, without counting as assigned.
    if (!writingStored && !FAlignment->IsHorzAssigned()) FIAlignment->FHorz = GetDefaultHorzAlignment();
  }
  return FIAlignment;
}

bool TcxCustomEditProperties::IsAlignmentStored() const {
  return FAlignment->IsHorzAssigned() || FAlignment->Vert() != taTopJustify;
}

TAlignment TcxCustomEditProperties::GetDefaultHorzAlignment() {
  if (FDefaultValuesProvider) return FDefaultValuesProvider->DefaultAlignment();
  // Without a provider this returns the Horz that GetAlignment has just copied, so the shown value
  // stays the same.
  return FIAlignment->Horz();
}

// ---------------------------------------------------------------------------------------
// TcxCustomEditProperties: read-only state and settings.

bool TcxCustomEditProperties::GetReadOnly() {
  // An assigned value wins over the provider, even when it is false.
  if (AssignedValues()->ReadOnly()) return FReadOnly;
  if (FDefaultValuesProvider) return FDefaultValuesProvider->DefaultReadOnly();
  return false;
}

void TcxCustomEditProperties::SetReadOnly(bool Value) {
  // Assigning false to an unassigned ReadOnly is a real change: it stops the provider from being
  // asked, so it must pass this test.
  if (AssignedValues()->ReadOnly() && FReadOnly == Value) return;
  AssignedValues()->SetReadOnly(true);
  FReadOnly = Value;
  Changed();
}

bool TcxCustomEditProperties::CanModify() {
  // An explicit false for ReadOnly allows changes without asking the provider. In the other cases
  // a read-only state forbids them, and otherwise the provider's DefaultCanModify decides.
  if (AssignedValues()->ReadOnly() && !FReadOnly) return true;
  const bool readOnly = GetReadOnly();
  if (!readOnly && FDefaultValuesProvider) return FDefaultValuesProvider->DefaultCanModify();
  return !readOnly;
}

void TcxCustomEditProperties::SetButtons(TcxEditButtons* Value) { FButtons->Assign(Value); }

void TcxCustomEditProperties::SetAutoSelect(bool Value) {
  if (FAutoSelect == Value) return;
  FAutoSelect = Value;
  Changed();
}

void TcxCustomEditProperties::SetUseLeftAlignmentOnEditing(bool Value) {
  if (FUseLeftAlignmentOnEditing == Value) return;
  FUseLeftAlignmentOnEditing = Value;
  Changed();
}

void TcxCustomEditProperties::RestoreDefaults() {
  // Only the horizontal alignment becomes unassigned; the vertical one keeps its value. FAlignment
  // is silent, so the Changed below gives the notice.
  FAlignment->SetIsHorzAssigned(false);
  AssignedValues()->RestoreDefaults();
  Changed();
}

TcxEditSupportedOperations TcxCustomEditProperties::GetCapabilities() {
  return FButtons->Count() > 0 ? esoEditing : 0;
}

// ---------------------------------------------------------------------------------------
// TcxCustomEditProperties: data binding and display.

void TcxCustomEditProperties::SetDefaultValuesProvider(IcxEditDefaultValuesProvider* Value) {
  // Setting the same provider again keeps its event. For a different one, the old provider's event
  // must be cleared before its reference is replaced.
  if (Value != FDefaultValuesProvider) detachProviderChangeEvent(FDefaultValuesProvider, this);
  replaceProviderReference(FDefaultValuesProvider, Value);
  // Properties of repository items and grid items only keep the reference.
  if (!dynamic_cast<TcxCustomEdit*>(GetOwner())) return;
  // Takes over the provider's single change event, so a later Changed of the provider arrives in
  // ProviderChanged.
  if (Value) Value->SetOnChanged(TNotifyEvent(this, &TcxCustomEditProperties::ProviderChanged));
  Changed();
}

bool TcxCustomEditProperties::HasDataDisplayFormat(bool AFocused) {
  // A focused editor does not use the data's display format.
  if (AFocused) return false;
  const TcxEditDisplayFormatOptions options = GetDisplayFormatOptions();
  if (!(options & dfoSupports) || !FDefaultValuesProvider) return false;
  // The flag is inverted: dfoNoCurrencyValue in the options becomes false for
  // AIsCurrencyValueAccepted.
  return FDefaultValuesProvider->HasDisplayFormat(!(options & dfoNoCurrencyValue));
}

bool TcxCustomEditProperties::UsesDataDisplayText() {
  const TcxEditDisplayFormatOptions options = GetDisplayFormatOptions();
  // GetEditValueKind must answer evsValue for true and evsText for false. The provider is tested
  // for null before it is asked about its format.
  return (options & dfoSupports) && GetEditValueKind(true) == evsValue && GetEditValueKind(false) == evsText &&
         FDefaultValuesProvider && FDefaultValuesProvider->HasDisplayFormat(!(options & dfoNoCurrencyValue));
}

void TcxCustomEditProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                        bool AFocused) {
  // The base conversion passes the value through unchanged, whether focused or not.
  ADisplayValue = AEditValue;
}

TClass TcxCustomEditProperties::GetViewDataClass() { return TcxCustomEditViewData::StaticClass(); }
TClass TcxCustomEditProperties::GetEditClass() { return TcxCustomEdit::StaticClass(); }

TClass TcxCustomEditProperties::GetStyleClass() { return TcxCustomEditStyle::StaticClass(); }
TClass TcxCustomEditProperties::GetViewInfoClass() { return TcxCustomEditViewInfo::StaticClass(); }

TcxCustomEditViewData* TcxCustomEditProperties::CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace) {
  const TcxCustomEditViewData::TCreateArgs args{this, AStyle, AIsInplace};
  // The arguments are on the stack and passed by pointer, so they are valid only during this call.
  // The cast is unchecked: GetViewDataClass must name a TcxCustomEditViewData descendant. The
  // caller frees the result, as GetEditSize does.
  return static_cast<TcxCustomEditViewData*>(
      GetViewDataClass()->CreateInstance(const_cast<TcxCustomEditViewData::TCreateArgs*>(&args)));
}

void TcxCustomEditProperties::GetEditSize(TcxCanvas* ACanvas, TcxCustomEditStyle* AStyle, bool AIsInplace,
                                          const Variant& AEditValue,
                                          const TcxEditSizeProperties& AEditSizeProperties, TSize& ASize) {
  // The view data is made for this one measurement and freed on leaving, also when measuring
  // throws.
  TObjectPtr<TcxCustomEditViewData> viewData(CreateViewData(AStyle, AIsInplace));
  viewData->GetEditSize(ACanvas, AEditValue, AEditSizeProperties, ASize);
}

// ---------------------------------------------------------------------------------------
// TcxCustomEditProperties: validation.

void TcxCustomEditProperties::GetValidationErrorText(TcxEditValidationError AErrorKind, std::string& AText) {
  // The same text is given for every error kind.
  AText = cxGetResourceString(&scxEditInvalidInputError);
}

void TcxCustomEditProperties::ValidateDisplayValue(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                                                   TcxCustomEdit* AEdit) {
  if (!CanValidate()) return;
  // A text passed in by the caller is kept; only an empty one gets the standard message before the
  // handler sees it.
  if (AErrorText.empty()) GetValidationErrorText(0, AErrorText);
  DoValidate(ADisplayValue, AErrorText, AError, AEdit);
}

// Returns true only when the handler reports an error and also replaces the text. If it turns
// "12x" into "12" with AError set, "12" stays and the result is true. If it leaves "12x", the
// result is false and the editor's display text is put back. Without an error the result is false,
// even if the value changed.
bool TcxCustomEditProperties::DoValidate(Variant& ADisplayValue, std::string& AErrorText, bool& AError,
                                         TcxCustomEdit* AEdit) {
  bool changed = false;
  if (!FOnValidate) return changed;
  // The handler gets the value by reference, so a copy is needed to tell afterwards whether it
  // changed it.
  const Variant saved = ADisplayValue;
  FOnValidate(AEdit, ADisplayValue, AErrorText, AError);
  if (AError) {
    // A handler may leave Null behind; it reads as an empty text here rather than failing.
    changed = AnsiCompareStr(VarToStr(ADisplayValue), VarToStr(saved)) != 0;
    if (!changed && AEdit) ADisplayValue = Variant(AEdit->GetDisplayText());
  }
  return changed;
}

// ---------------------------------------------------------------------------------------
// Process-wide state.

TComponent* cxGetOwnerComponent(TPersistent* APersistent) {
  // The search starts with the object itself, so a component is returned as its own owner
  // component. If the owner chain ends without one, the result is null.
  TPersistent* p = APersistent;
  while (p && !dynamic_cast<TComponent*>(p)) p = p->GetOwner();
  return static_cast<TComponent*>(p);
}

TcxRegisteredClasses* cxGetEditorRegistry() {
  if (!editorRegistry) editorRegistry = new TcxRegisteredClasses(false);
  return editorRegistry;
}

// The pointer is reset to null, so a later cxGetEditorRegistry call would make a new, empty
// registry.
void cxEditInternal::FreeEditorRegistry() { FreeAndNil(editorRegistry); }
