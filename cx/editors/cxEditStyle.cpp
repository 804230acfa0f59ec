/*
 * Implements the buttons of an editor and the style that decides how its border, buttons and popup
 * look. Button setters report real changes to their collection, which forwards them to a single
 * OnChange handler. A style value is looked up by its identifier: the getters go through
 * valueInEffect, which takes an assigned value from the style or its chain and otherwise the
 * default, while the setters hand the value and identifier to assignValue. In-place styles consult
 * only their own assigned values. Assigning a button or a style does its copying under an update
 * lock.
 */
#include "cx/editors/cxEditStyle.h"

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

// ---------------------------------------------------------------------------------------
// TcxEditButton, TcxEditButtons.

namespace {

// A button added as the first of an editor that is being designed (not loaded) becomes
// the default button.
bool isFirstDesignedButton(TCollection* ACollection) {
  // The count must be exactly one, so the answer is yes only once the first button is in the
  // collection and no second one has followed.
  if (!ACollection || ACollection->Count() != 1) return false;
  TComponent* owner = cxGetOwnerComponent(ACollection);
  return owner && owner->ComponentState().Contains(csDesigning) && !owner->ComponentState().Contains(csLoading);
}

}  // namespace

RTL_BEGIN_CLASS(TcxEditButton)
  b.Property("Default", &TcxEditButton::Default, &TcxEditButton::SetDefault).Default(false);
  b.Property("Glyph", &TcxEditButton::GetGlyph, &TcxEditButton::SetGlyph).Stored(&TcxEditButton::IsGlyphStored);
  b.Property("Kind", &TcxEditButton::Kind, &TcxEditButton::SetKind).Default(bkDown);
  b.Property("LeftAlignment", &TcxEditButton::LeftAlignment, &TcxEditButton::SetLeftAlignment).Default(false);
  b.Property("Visible", &TcxEditButton::Visible, &TcxEditButton::SetVisible).Default(true);
  b.Property("Width", &TcxEditButton::Width, &TcxEditButton::SetWidth).Default(0);
RTL_END_CLASS

TcxEditButton::TcxEditButton(TCollection* Collection) : TCollectionItem(Collection) {
  // Made by the collection's Add, the button joins it only later (see TcxEditButtons::Notify).
  if (isFirstDesignedButton(Collection)) FDefault = true;
}

TcxEditButton::~TcxEditButton() { FreeAndNil(FGlyph); }

// Copies through the setters, so the rule of a single default button also holds in the receiving
// collection. A source of another class, or null, goes to the base.
void TcxEditButton::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxEditButton*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  if (src == this) return;
  TCollection* collection = Collection();
  UpdateLock lock(collection);
  SetDefault(src->Default());
  // Reads the field rather than GetGlyph, which would create a bitmap in the source. A source
  // without a glyph thus passes null and frees the one held here.
  SetGlyph(src->FGlyph);
  SetKind(src->Kind());
  SetLeftAlignment(src->LeftAlignment());
  SetVisible(src->Visible());
  SetWidth(src->Width());
}

// Keeps at most one default button in a collection. Setting it on button 2 while button 0 holds it
// first clears and reports button 0, then sets and reports button 2. The others are cleared
// through the field, not this setter. Passing false touches only this button and may leave the
// collection without a default.
void TcxEditButton::SetDefault(bool Value) {
  if (Value) {
    if (TCollection* collection = Collection())
      for (Integer i = 0; i < collection->Count(); ++i) {
        auto* other = static_cast<TcxEditButton*>(collection->Items(i));
        if (other == this || !other->FDefault) continue;
        other->FDefault = false;
        other->Changed(true);
      }
  }
  if (FDefault == Value) return;
  FDefault = Value;
  Changed(true);
}

// Makes the bitmap on first request, so merely reading the property allocates one; code that only
// wants to know whether a glyph exists must look at FGlyph. The button owns the bitmap and frees
// it in its destructor.
TBitmap* TcxEditButton::GetGlyph() {
  if (!FGlyph) {
    FGlyph = New<TBitmap>();
    FGlyph->SetOnChange(TNotifyEvent(this, &TcxEditButton::GlyphChanged));
  }
  return FGlyph;
}

// Copies the picture into the button's own bitmap, so the caller keeps Value. Null drops the
// glyph, and passing the button's own bitmap copies nothing; both still end in a change notice.
void TcxEditButton::SetGlyph(TBitmap* Value) {
  if (!Value) {
    FreeAndNil(FGlyph);
  } else if (Value != FGlyph) {
    TBitmap* glyph = GetGlyph();
    // The copy's own change notices are folded into the one below.
    glyph->SetOnChange(TNotifyEvent());
    {
      // Hooks the handler up again even if Assign throws; without it, later edits of the bitmap
      // would go unreported.
      ScopeExit atEnd([&] { glyph->SetOnChange(TNotifyEvent(this, &TcxEditButton::GlyphChanged)); });
      glyph->Assign(Value);
    }
  }
  Changed(false);
}

void TcxEditButton::SetKind(TcxEditButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed(false);
}

void TcxEditButton::SetLeftAlignment(bool Value) {
  if (FLeftAlignment == Value) return;
  FLeftAlignment = Value;
  Changed(false);
}

void TcxEditButton::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

void TcxEditButton::SetWidth(Integer Value) {
  // Negative widths are ignored, leaving the old width in place without a notice.
  if (Value < 0 || FWidth == Value) return;
  FWidth = Value;
  Changed(false);
}

RTL_IMPLEMENT_CLASS(TcxEditButtons)

TcxEditButtons::TcxEditButtons(TPersistent* AOwner)
    : TCollection(TcxEditButton::StaticClass()), FOwner(AOwner) {}

Integer TcxEditButtons::GetVisibleCount() const {
  Integer result = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (GetItem(i)->Visible()) ++result;
  return result;
}

void TcxEditButtons::CollectionChanged(TCollectionItem* Item) {
  // The handler receives the whole collection, not the item that changed.
  if (FOnChange) FOnChange(this);
}

void TcxEditButtons::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  inherited::Notify(Item, Action);
  // A button built by Add joins the collection after its constructor ran.
  if (Action != cnAdded) return;
  // Sets the field directly, which raises no further change notice and needs no search for another
  // default, as this is the only button.
  if (auto* button = dynamic_cast<TcxEditButton*>(Item))
    if (isFirstDesignedButton(this)) button->FDefault = true;
}

// ---------------------------------------------------------------------------------------
// TcxCustomEditStyle, TcxEditStyle, TcxEditStyleController.

RTL_IMPLEMENT_CLASS(TcxCustomEditStyle)

RTL_BEGIN_CLASS(TcxEditStyle)
  b.Property("AssignedValues", &TcxEditStyle::GetAssignedValues, &TcxEditStyle::SetAssignedValues).Stored(false);
  b.Property("BorderStyle", &TcxEditStyle::GetBorderStyle,
             static_cast<void (TcxCustomEditStyle::*)(TcxEditBorderStyle)>(&TcxEditStyle::SetBorderStyle))
      .Stored(&TcxEditStyle::IsBorderStyleStored);
  b.Property("ButtonStyle", &TcxEditStyle::GetButtonStyle, &TcxEditStyle::SetButtonStyle)
      .Stored(&TcxEditStyle::IsButtonStyleStored);
  b.Property("ButtonTransparency", &TcxEditStyle::GetButtonTransparency, &TcxEditStyle::SetButtonTransparency)
      .Stored(&TcxEditStyle::IsButtonTransparencyStored);
  b.Property("PopupBorderStyle", &TcxEditStyle::GetPopupBorderStyle, &TcxEditStyle::SetPopupBorderStyle)
      .Stored(&TcxEditStyle::IsPopupBorderStyleStored);
  b.Property("StyleController", &TcxEditStyle::GetStyleController,
             static_cast<void (TcxCustomEditStyle::*)(TcxEditStyleController*)>(&TcxEditStyle::SetStyleController));
RTL_END_CLASS

RTL_BEGIN_CLASS(TcxEditStyleController)
  b.Property("Style", &TcxEditStyleController::GetStyle, &TcxEditStyleController::SetStyle);
  b.Property("OnStyleChanged", &TcxEditStyleController::OnStyleChanged, &TcxEditStyleController::SetOnStyleChanged);
RTL_END_CLASS

TcxCustomEditStyle::TcxCustomEditStyle(TPersistent* AOwner, bool AIsInplace) : TcxContainerStyle(AOwner, AIsInplace) {
  // This setting has no value identifier and so no assigned flag: it is never looked up in the
  // chain and has no default to fall back to.
  FPopupCloseButton = true;
}

void TcxCustomEditStyle::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TcxCustomEditStyle*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  if (src == this) return;
  UpdateLock lock(this);
  // Their assigned flags come with the container's assigned values.
  FButtonStyle = src->FButtonStyle;
  FButtonTransparency = src->FButtonTransparency;
  FPopupBorderStyle = src->FPopupBorderStyle;
  FPopupCloseButton = src->FPopupCloseButton;
  inherited::Assign(Source);
  Changed();
}

// Outside in-place use the order is: an assigned color, then the parent's color if the owning edit
// has ParentColor set and has a parent, then the default. An assigned color therefore wins over
// ParentColor.
TColor TcxCustomEditStyle::GetVisibleColor() {
  if (IsInplace()) return inherited::GetVisibleColor();
  TColor value;
  if (FindAssignedColor(value)) return value;
  TcxCustomEdit* edit = GetOwnerEdit();
  if (edit && edit->ParentColor() && edit->Parent()) return edit->Parent()->Color();
  return DefaultColor();
}

bool TcxCustomEditStyle::IsValueAssigned(TcxContainerStyleValue AValue) {
  // The editor identifiers are no members of the container's own set, so the switch works on
  // integers. The found value is thrown away; only whether one was found counts. A new editor
  // value needs a case here and in GetStyleValueName.
  switch (static_cast<Integer>(AValue)) {
    case svButtonStyle: {
      TcxEditButtonStyle value;
      return FindButtonStyle(value);
    }
    case svButtonTransparency: {
      TcxEditButtonTransparency value;
      return FindButtonTransparency(value);
    }
    case svPopupBorderStyle: {
      TcxEditPopupBorderStyle value;
      return FindPopupBorderStyle(value);
    }
    default: return inherited::IsValueAssigned(AValue);
  }
}

bool TcxCustomEditStyle::GetStyleValueName(TcxContainerStyleValue AValue, std::string& AName) {
  switch (static_cast<Integer>(AValue)) {
    case svButtonStyle: AName = "ButtonStyle"; return true;
    case svButtonTransparency: AName = "ButtonTransparency"; return true;
    case svPopupBorderStyle: AName = "PopupBorderStyle"; return true;
    default: return inherited::GetStyleValueName(AValue, AName);
  }
}

template <class V>
bool TcxCustomEditStyle::findEditValue(TcxContainerStyleValue AValue, V TcxCustomEditStyle::*AField, V& AResult) {
  // Only an editor style can hold an editor value; a plain container style in the chain
  // that claims one has nothing to give.
  auto* style = dynamic_cast<TcxCustomEditStyle*>(findAssigning(AValue));
  if (style) AResult = style->*AField;
  return style != nullptr;
}

template <class V>
V TcxCustomEditStyle::valueInEffect(TcxContainerStyleValue AValue, V TcxCustomEditStyle::*AField, V ADefault) {
  // An in-place style with no ButtonStyle of its own gets ADefault even if another style in the
  // chain assigns one; any other style would take that value. The getters work out ADefault before
  // the call, so it is computed even when it is not used.
  if (IsInplace()) return OwnAssignedValues().Contains(AValue) ? this->*AField : ADefault;
  V value;
  return findEditValue(AValue, AField, value) ? value : ADefault;
}

bool TcxCustomEditStyle::FindButtonStyle(TcxEditButtonStyle& AValue) {
  return findEditValue(svButtonStyle, &TcxCustomEditStyle::FButtonStyle, AValue);
}

bool TcxCustomEditStyle::FindButtonTransparency(TcxEditButtonTransparency& AValue) {
  return findEditValue(svButtonTransparency, &TcxCustomEditStyle::FButtonTransparency, AValue);
}

bool TcxCustomEditStyle::FindPopupBorderStyle(TcxEditPopupBorderStyle& AValue) {
  return findEditValue(svPopupBorderStyle, &TcxCustomEditStyle::FPopupBorderStyle, AValue);
}

TcxEditButtonStyle TcxCustomEditStyle::GetButtonStyle() {
  return valueInEffect(svButtonStyle, &TcxCustomEditStyle::FButtonStyle, DefaultButtonStyle());
}

void TcxCustomEditStyle::SetButtonStyle(TcxEditButtonStyle Value) {
  assignValue(FButtonStyle, Value, svButtonStyle);
}

TcxEditButtonTransparency TcxCustomEditStyle::GetButtonTransparency() {
  return valueInEffect(svButtonTransparency, &TcxCustomEditStyle::FButtonTransparency, DefaultButtonTransparency());
}

void TcxCustomEditStyle::SetButtonTransparency(TcxEditButtonTransparency Value) {
  assignValue(FButtonTransparency, Value, svButtonTransparency);
}

TcxEditPopupBorderStyle TcxCustomEditStyle::GetPopupBorderStyle() {
  return valueInEffect(svPopupBorderStyle, &TcxCustomEditStyle::FPopupBorderStyle, DefaultPopupBorderStyle());
}

void TcxCustomEditStyle::SetPopupBorderStyle(TcxEditPopupBorderStyle Value) {
  assignValue(FPopupBorderStyle, Value, svPopupBorderStyle);
}

void TcxCustomEditStyle::SetPopupCloseButton(bool Value) {
  if (FPopupCloseButton == Value) return;
  FPopupCloseButton = Value;
  Changed();
}

TcxEditStyleController* TcxCustomEditStyle::GetStyleController() {
  // Null both when no controller is set and when the one set is not an editor style controller.
  return dynamic_cast<TcxEditStyleController*>(StyleController());
}

void TcxCustomEditStyle::SetStyleController(TcxEditStyleController* Value) {
  // Narrows the parameter to editor style controllers and leaves the rest to the container style.
  TcxContainerStyle::SetStyleController(Value);
}

// Null when the style belongs to something other than an edit, or to nothing; GetVisibleColor
// relies on testing for that.
TcxCustomEdit* TcxCustomEditStyle::GetOwnerEdit() const { return dynamic_cast<TcxCustomEdit*>(Owner()); }
