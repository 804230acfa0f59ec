// The MRU editor: a combo box whose list keeps the most recently used texts.
#include "cx/editors/choices/cxMRUEdit.h"

#include <algorithm>

#include "cx/editors/cxEditRepository.h"
#include "cx/foundation/cxEditConsts.h"
#include "platform/gui/GuiPublish.h"
#include "platform/rtl/Scoped.h"

namespace {

// Tells whether a key press walks the list. With Alt held the answer is no even for an arrow,
// because Alt with Up or Down conventionally opens or closes a drop-down instead of stepping
// through it. DoEditKeyDown turns a yes into FNavigating, which keeps texts that are merely passed
// over out of the recent list.
bool isListKey(Word Key, TShiftState Shift) {
  if (Shift.Contains(ssAlt)) return false;
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxCustomMRUEditProperties.

RTL_IMPLEMENT_CLASS(TcxCustomMRUEditProperties)

TcxCustomMRUEditProperties::TcxCustomMRUEditProperties(TPersistent* AOwner) : TcxCustomComboBoxProperties(AOwner) {
  UpdateLock lock(this);  // one change notice for the whole work
  auto* ellipsis = static_cast<TcxEditButton*>(Buttons()->Add());
  ellipsis->SetKind(bkEllipsis);
  ellipsis->SetDefault(true);
  MoveDropDownButton(EllipsisButtonIndex);
}

TClass TcxCustomMRUEditProperties::GetEditClass() { return TcxMRUEdit::StaticClass(); }

// The glyph role belongs to button 1 while the ellipsis is shown and to button 0 otherwise. A
// non-empty glyph wins and gives bkGlyph; without one, button 1 gets bkEllipsis or button 0 gets
// bkDown.
void TcxCustomMRUEditProperties::applyButtonKinds() {
  const Integer index = FShowEllipsis ? EllipsisButtonIndex : 0;
  // With a single button and the ellipsis shown, index 1 is past the end and nothing is changed.
  if (index >= Buttons()->Count()) return;
  TcxEditButton* button = Buttons()->GetItem(index);
  const bool hasGlyph = button->HasGlyph() && !button->GetGlyph()->Empty();
  button->SetKind(hasGlyph ? bkGlyph : FShowEllipsis ? bkEllipsis : bkDown);
}

// Setting a button's kind can itself report a change and lead back here. The flag makes such a
// nested call skip the kinds and go straight to the base, which ends the recursion. The guard has
// to be built before the flag is set, since it puts back the value it found.
void TcxCustomMRUEditProperties::Changed() {
  if (!FApplyingKinds) {
    ScopedRestore<bool> guard(FApplyingKinds);
    FApplyingKinds = true;
    applyButtonKinds();
  }
  TcxCustomComboBoxProperties::Changed();
}

void TcxCustomMRUEditProperties::TrimItems() {
  if (FMaxItemCount <= 0) return;
  TStringList* items = Items();
  if (items->Count() <= FMaxItemCount) return;
  // The bracket turns the deletions into one list update, and the scope exit closes it on every
  // way out. With five texts and a limit of 3, indexes 4 and 3 go, which are the oldest.
  items->BeginUpdate();
  ScopeExit end([items] { items->EndUpdate(); });
  while (items->Count() > FMaxItemCount) items->Delete(items->Count() - 1);
}

void TcxCustomMRUEditProperties::SetMaxItemCount(Integer Value) {
  Value = std::max<Integer>(Value, 0);
  if (Value == FMaxItemCount) return;
  UpdateLock lock(this);  // one change notice for the whole work
  // Stored before TrimItems, which reads the new limit from this field.
  FMaxItemCount = Value;
  TrimItems();
  Changed();
}

void TcxCustomMRUEditProperties::SetShowEllipsis(bool Value) {
  if (Value == FShowEllipsis) return;
  UpdateLock lock(this);  // one change notice for the whole work
  // Stored before Changed, because applyButtonKinds picks the button and its kind from this field.
  FShowEllipsis = Value;
  if (Buttons()->Count() > EllipsisButtonIndex) Buttons()->GetItem(EllipsisButtonIndex)->SetVisible(Value);
  MoveDropDownButton(Value ? EllipsisButtonIndex : 0);
  Changed();
}

void TcxCustomMRUEditProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomMRUEditProperties*>(Source);
  // A source of another class, or the object itself, has no MRU settings to bring over, so the
  // base alone handles it.
  if (!source || source == this) {
    TcxCustomComboBoxProperties::Assign(Source);
    return;
  }
  UpdateLock lock(this);  // one change notice for the whole work
  TcxCustomComboBoxProperties::Assign(Source);
  SetMaxItemCount(source->MaxItemCount());
  SetShowEllipsis(source->ShowEllipsis());
  FOnButtonClick = source->OnButtonClick();
}

void TcxCustomMRUEditProperties::UpdateTarget(TcxCustomEditProperties* ATarget) {
  TcxCustomComboBoxProperties::UpdateTarget(ATarget);
  if (auto* target = dynamic_cast<TcxCustomMRUEditProperties*>(ATarget)) target->SetItems(Items());
}

RTL_BEGIN_CLASS(TcxMRUEditProperties)
  using T = TcxMRUEditProperties;
  b.Property("Alignment", &T::HorzAlignment, &T::SetHorzAlignment).Stored(&T::IsHorzAlignmentStored);
  PUBLISH(AutoSelect).Default(true);
  PUBLISH(BeepOnError).Default(false);
  b.Property("ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph);
  PUBLISH(CaseInsensitive).Default(true);
  PUBLISH(CharCase).Default(ecNormal);
  PUBLISH(DropDownAutoWidth).Default(true);
  PUBLISH(DropDownListStyle).Default(lsEditList);
  PUBLISH(DropDownRows).Default(8);
  PUBLISH(DropDownSizeable).Default(false);
  PUBLISH(DropDownWidth).Default(0);
  PUBLISH(HideSelection).Default(true);
  PUBLISH(ImmediateDropDown).Default(true);
  PUBLISH(ImmediatePost).Default(false);
  PUBLISH(ImmediateUpdateText).Default(false);
  PUBLISH(ItemHeight).Default(0);
  PUBLISH(LookupItems);
  PUBLISH(MaxItemCount).Default(0);
  b.Property("MaxLength", &T::GetMaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  PUBLISH(OEMConvert).Default(false);
  PUBLISH(PopupAlignment).Default(taLeftJustify);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(Revertable).Default(false);
  // This default has to stay equal to the initial value of FShowEllipsis: streaming leaves out a
  // property that is at its default, so a mismatch would come back changed after loading.
  PUBLISH(ShowEllipsis).Default(true);
  PUBLISH(UseLeftAlignmentOnEditing).Stored(&T::IsUseLeftAlignmentOnEditingStored);
  PUBLISH(ValidateOnEnter).Default(true);
  PUBLISH(OnButtonClick);
  PUBLISH(OnChange);
  PUBLISH(OnCloseUp);
  PUBLISH(OnEditValueChanged);
  PUBLISH(OnInitPopup);
  PUBLISH(OnNewLookupDisplayText);
  PUBLISH(OnPopup);
  PUBLISH(OnValidate);
RTL_END_CLASS

// ---------------------------------------------------------------------------------------
// TcxCustomMRUEdit.

RTL_IMPLEMENT_CLASS(TcxCustomMRUEdit)

TClass TcxCustomMRUEdit::GetPropertiesClass() { return TcxMRUEditProperties::StaticClass(); }

void TcxCustomMRUEdit::AddItem(const std::string& AText) {
  if (AText.empty()) return;
  TcxCustomMRUEditProperties* properties = GetActiveMRUProperties();
  TStringList* items = properties->Items();
  items->BeginUpdate();
  ScopeExit end([items] { items->EndUpdate(); });
  // With A, B, C and a limit of 3, adding C finds index 2, deletes it and inserts at 0, giving C,
  // A, B. Adding D instead finds -1, inserts to get D, A, B, C, and the trim drops C. Deleting
  // before inserting keeps the found index valid.
  const Integer index = items->IndexOf(AText);
  if (index == 0) return;
  if (index > 0) items->Delete(index);
  items->Insert(0, AText);
  properties->TrimItems();
}

void TcxCustomMRUEdit::BeforePosting() {
  TcxCustomComboBox::BeforePosting();
  // A post made from within the list key, double click or wheel handlers finds FNavigating set and
  // adds nothing.
  if (!FNavigating && CanModify()) AddItem(Text());
}

bool TcxCustomMRUEdit::Deactivate() {
  const bool result = TcxCustomComboBox::Deactivate();
  // Read after the base has run, so that a change it makes to the text counts in the comparison
  // with FTextAtEnter. A text that was already posted sits at index 0, where AddItem leaves the
  // list alone.
  const std::string text = Text();
  if (text != FTextAtEnter && CanModify()) AddItem(text);
  return result;
}

void TcxCustomMRUEdit::DoEnter() {
  TcxCustomComboBox::DoEnter();
  FTextAtEnter = Text();
}

void TcxCustomMRUEdit::DoButtonClick(Integer AButtonVisibleIndex) {
  // The argument counts visible buttons only, so it is translated through the view info to the
  // button's own index before the comparison with the ellipsis. The ellipsis click ends here even
  // when no handler is set, so the base does not get it.
  TcxCustomEditViewInfo* vi = GetViewInfo();
  if (AButtonVisibleIndex >= 0 && AButtonVisibleIndex < vi->ButtonCount() &&
      vi->Button(AButtonVisibleIndex)->ButtonIndex == TcxCustomMRUEditProperties::EllipsisButtonIndex) {
    if (const TNotifyEvent& handler = GetActiveMRUProperties()->OnButtonClick()) handler(this);
    return;
  }
  TcxCustomComboBox::DoButtonClick(AButtonVisibleIndex);
}

void TcxCustomMRUEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  // The guard saves the flag first and restores it when the handler returns or throws, so the flag
  // covers just what the base does with this key. A key that is no list key leaves an outer
  // setting in force.
  ScopedRestore<bool> guard(FNavigating);
  if (isListKey(Key, Shift)) FNavigating = true;
  TcxCustomComboBox::DoEditKeyDown(Key, Shift);
}

void TcxCustomMRUEdit::DblClick() {
  ScopedRestore<bool> guard(FNavigating);
  FNavigating = true;
  TcxCustomComboBox::DblClick();
}

bool TcxCustomMRUEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  ScopedRestore<bool> guard(FNavigating);
  FNavigating = true;
  return TcxCustomComboBox::DoMouseWheel(Shift, WheelDelta, MousePos);
}

RTL_BEGIN_CLASS(TcxMRUEdit)
  publishTextEditControl(b);
RTL_END_CLASS

namespace cxMRUEditUnit {

void Initialize() {
  cxGetEditorRegistry()->Register(TcxMRUEditProperties::StaticClass(), cxGetResourceString(&scxEditRegMRUEdit));
}

void Finalize() {
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxMRUEditProperties::StaticClass());
}

}  // namespace cxMRUEditUnit
