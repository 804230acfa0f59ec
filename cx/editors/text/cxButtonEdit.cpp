// The button editor: the masked text editor with embedded buttons.
#include "cx/editors/text/cxButtonEdit.h"

#include "cx/editors/cxEditRepository.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/GuiPublish.h"

// ---------------------------------------------------------------------------------------
// TcxCustomButtonEditProperties.

RTL_IMPLEMENT_CLASS(TcxCustomButtonEditProperties)

TcxCustomButtonEditProperties::TcxCustomButtonEditProperties(TPersistent* AOwner)
    : TcxCustomMaskEditProperties(AOwner) {
  // The button exists before anything is read from a form. An editor created in code keeps it,
  // while TcxCustomButtonEdit::ReadState clears it before the stored buttons arrive.
  static_cast<TcxEditButton*>(Buttons()->Add())->SetKind(bkEllipsis);
}

TClass TcxCustomButtonEditProperties::GetEditClass() { return TcxButtonEdit::StaticClass(); }

// A Default value only tells the form writer what it may leave out; it sets nothing. Each one has
// to agree with the value a new object starts with, or an omitted property comes back different.
RTL_BEGIN_CLASS(TcxButtonEditProperties)
  using T = TcxButtonEditProperties;
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(AlwaysShowBlanksAndLiterals).Default(false);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(BeepOnError).Default(false);
  PUBLISH(Buttons);
  PUBLISH(CaseInsensitive).Default(true);
  PUBLISH(CharCase).Default(ecNormal);
  PUBLISH(ClickKey).Default(cxDefaultClickKey);
  PUBLISH(EchoMode).Default(eemNormal);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(IgnoreMaskBlank).Default(false);
  PUBLISH(LookupItems);
  b.Property("LookupItemsSorted", &T::GetLookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  PUBLISH(MaskKind).Default(emkStandard);
  b.Property("EditMask", &T::GetEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  b.Property("MaxLength", &T::GetMaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  PUBLISH(OEMConvert).Default(false);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(ValidateOnEnter).Default(true);
  PUBLISH(OnButtonClick);
  PUBLISH(OnChange);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnNewLookupDisplayText);
  PUBLISH(OnValidate);
RTL_END_CLASS

// ---------------------------------------------------------------------------------------
// TcxCustomButtonEdit.

RTL_IMPLEMENT_CLASS(TcxCustomButtonEdit)

TClass TcxCustomButtonEdit::GetPropertiesClass() { return TcxButtonEditProperties::StaticClass(); }

// The clear has to come before the inherited read, which adds the stored buttons. The flag limits
// it to the first call: a form that inherits from another reads its state once per level, and a
// second clear would drop the buttons the ancestor form supplied. An editor stored without buttons
// ends up with none.
void TcxCustomButtonEdit::ReadState(TReader* Reader) {
  if (!FButtonsCleared) {
    FButtonsCleared = true;
    GetProperties()->Buttons()->Clear();
  }
  TcxCustomMaskEdit::ReadState(Reader);
}

RTL_BEGIN_CLASS(TcxButtonEdit)
  publishTextEditControl(b);
RTL_END_CLASS

namespace cxButtonEditUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxButtonEditProperties::StaticClass(), cxGetResourceString(&scxEditRegButtonEdit));
}

void Finalize() {
  // When the properties list is already gone there is nothing to unregister from, so the registry
  // is not asked for.
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxButtonEditProperties::StaticClass());
}

}  // namespace cxButtonEditUnit
