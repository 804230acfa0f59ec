/*
 * Implements the check box editor: it maps an edit value to checked, unchecked or grayed, lays out
 * and paints glyph and caption, and changes the value on user input or through an action. The
 * properties hold one edit value per state; StateOf turns a value into a state and
 * ConvertDisplayToEditValue turns a state back into a value, so both depend on those three staying
 * distinct. The view data's Calculate fills the view info, from which the drawing functions work:
 * glyph source first, then layout, then focus rectangle, each step using the one before. Mouse
 * release, Space and the caption's accelerator end in Toggle, whose new value passes through
 * InternalSetEditValue, where click and change events are raised.
 */
#include "cx/editors/cxCheckBox.h"

#include <algorithm>

#include "cx/editors/cxEditRepository.h"
#include "cx/editors/cxEditUtils.h"
#include "cx/foundation/cxEditConsts.h"
#include "cx/foundation/cxLookAndFeelPainters.h"
#include "cx/foundation/cxVariants.h"
#include "platform/rtl/Scoped.h"
#include "platform/gui/GuiPublish.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int themeCheckBoxPart = 3;  // BP_CHECKBOX

// Layout, sizing, state numbering and painting ask this same question, so they must all get the
// same answer for one view info. A custom glyph wins over the theme, which is why IsCustomGlyph
// has to be set before the first call.
bool isThemedCheck(TcxCustomCheckBoxViewInfo* AViewInfo) {
  return AViewInfo->NativeStyle && !AViewInfo->IsCustomGlyph && dxGetThemeHandle(totButton) != nullptr;
}

Integer rectWidth(const TRect& R) { return R.right - R.left; }
Integer rectHeight(const TRect& R) { return R.bottom - R.top; }

}  // namespace

// ---------------------------------------------------------------------------------------
// TcxCheckEditPropertiesValues.

RTL_IMPLEMENT_CLASS(TcxCheckEditPropertiesValues)

void TcxCheckEditPropertiesValues::Assign(TPersistent* Source) {
  // A source of another class leaves the caption flag as it is; the base call then handles the
  // values common to all editors.
  if (auto* source = dynamic_cast<TcxCheckEditPropertiesValues*>(Source)) FCaption = source->FCaption;
  TcxCustomEditPropertiesValues::Assign(Source);
}

void TcxCheckEditPropertiesValues::RestoreDefaults() {
  TcxCustomEditPropertiesValues::RestoreDefaults();
  FCaption = false;
}

// ---------------------------------------------------------------------------------------
// TcxCustomCheckBoxProperties.

RTL_IMPLEMENT_CLASS(TcxCustomCheckBoxProperties)

RTL_BEGIN_CLASS(TcxCheckBoxProperties)
  using T = TcxCheckBoxProperties;
  PUBLISH(Alignment).Stored(&T::IsAlignmentStored);
  // The defaults named in this table must agree with the values a new object starts with, because
  // a property at its default is left out when the form is saved.
  PUBLISH(AllowGrayed).Default(false);
  PUBLISH(DisplayChecked).Stored(&T::IsDisplayCheckedStored);
  PUBLISH(DisplayGrayed).Stored(&T::IsDisplayGrayedStored);
  PUBLISH(DisplayUnchecked).Stored(&T::IsDisplayUncheckedStored);
  PUBLISH(FullFocusRect).Default(false);
  PUBLISH(Glyph).Stored(&T::IsGlyphStored);
  // Six cells are the three states unpressed followed by the same three pressed, the order in
  // which cxDrawCheckGlyph counts them.
  PUBLISH(GlyphCount).Default(6);
  PUBLISH(ImmediatePost).Default(false);
  PUBLISH(MultiLine).Default(false);
  PUBLISH(NullStyle).Default(nssGrayedChecked);
  b.Property("ReadOnly", &T::GetReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  PUBLISH(ValueChecked).Stored(&T::IsValueCheckedStored);
  PUBLISH(ValueGrayed).Stored(&T::IsValueGrayedStored);
  PUBLISH(ValueUnchecked).Stored(&T::IsValueUncheckedStored);
  PUBLISH(OnChange);
  PUBLISH(OnEditValueChanged);
RTL_END_CLASS

TcxCustomCheckBoxProperties::TcxCustomCheckBoxProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner),
      FDisplayChecked(cxGetResourceString(&scxEditTrueCaption)),
      FDisplayUnchecked(cxGetResourceString(&scxEditFalseCaption)),
      FDisplayGrayed(cxGetResourceString(&scxEditTrueCaptionBlank)),
      FValueChecked(true),
      FValueGrayed(Null()),
      FValueUnchecked(false) {}

TcxCustomCheckBoxProperties::~TcxCustomCheckBoxProperties() { FreeAndNil(FGlyph); }

TClass TcxCustomCheckBoxProperties::GetEditClass() { return TcxCheckBox::StaticClass(); }
TClass TcxCustomCheckBoxProperties::GetStyleClass() { return TcxCheckBoxStyle::StaticClass(); }
TClass TcxCustomCheckBoxProperties::GetViewInfoClass() { return TcxCustomCheckBoxViewInfo::StaticClass(); }
TClass TcxCustomCheckBoxProperties::GetViewDataClass() { return TcxCustomCheckBoxViewData::StaticClass(); }

void TcxCustomCheckBoxProperties::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxCustomCheckBoxProperties*>(Source);
  if (!source) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  // Holds the change notification of the setters below until the whole copy is done, so that
  // listeners don't lay out from a half-copied set.
  UpdateLock<TcxCustomEditProperties> update(this);
  TcxCustomEditProperties::Assign(Source);
  SetAllowGrayed(source->AllowGrayed());
  // The assigned flag is carried over along with the text: a caption that merely follows the
  // source's name must not become an explicit one here, or it would be stored and would stop
  // following the target's name.
  if (source->IsCaptionAssigned())
    SetCaption(source->Caption());
  else
    SetUnassignedCaption(source->Caption());
  SetFullFocusRect(source->FullFocusRect());
  // Reads the field behind a HasGlyph test, since GetGlyph would create an empty bitmap in the
  // source as a side effect.
  SetGlyph(source->HasGlyph() ? source->FGlyph : nullptr);
  SetGlyphCount(source->GlyphCount());
  SetMultiLine(source->MultiLine());
  SetNullStyle(source->NullStyle());
  // Through the setters, which refuse a value equal to one of the current three: the
  // source's values are taken in an order that cannot collide with themselves.
  FValueChecked = source->FValueChecked;
  // The fields are written directly because the setters would reject some copies. With checked =
  // true and unchecked = false here and the reverse in the source, SetValueChecked(false) would be
  // ignored while unchecked is still false. As no setter runs for these fields, the explicit
  // Changed below reports them.
  FValueGrayed = source->FValueGrayed;
  FValueUnchecked = source->FValueUnchecked;
  FDisplayChecked = source->FDisplayChecked;
  FDisplayUnchecked = source->FDisplayUnchecked;
  FDisplayGrayed = source->FDisplayGrayed;
  Changed();
}

// Checked is tested first and a value matching neither checked nor unchecked counts as grayed, so
// FValueGrayed itself isn't compared. With the default values Null is grayed, and so is unexpected
// data.
TcxCheckBoxState TcxCustomCheckBoxProperties::StateOf(const Variant& AEditValue) {
  if (cxVariantsEqual(AEditValue, FValueChecked)) return cbsChecked;
  if (cxVariantsEqual(AEditValue, FValueUnchecked)) return cbsUnchecked;
  return cbsGrayed;
}

// The display value of a check box is the state's number, not a text; ConvertDisplayToEditValue of
// the editor is the inverse. The round trip loses unknown values: one that matches no state
// becomes grayed and returns as ValueGrayed.
void TcxCustomCheckBoxProperties::ConvertEditToDisplayValue(const Variant& AEditValue, Variant& ADisplayValue,
                                                            bool AFocused) {
  ADisplayValue = Variant(static_cast<Integer>(StateOf(AEditValue)));
}

void TcxCustomCheckBoxProperties::GetDisplayText(const Variant& AEditValue, std::string& AText) {
  switch (StateOf(AEditValue)) {
    case cbsUnchecked: AText = FDisplayUnchecked; break;
    case cbsChecked: AText = FDisplayChecked; break;
    default: AText = FDisplayGrayed; break;
  }
}

// Stricter than StateOf: a value that equals none of the three is displayed as grayed but isn't
// valid here.
bool TcxCustomCheckBoxProperties::IsEditValueValid(Variant& AEditValue) {
  return cxVarEqualSameType(AEditValue, FValueChecked) || cxVarEqualSameType(AEditValue, FValueUnchecked) ||
         cxVarEqualSameType(AEditValue, FValueGrayed);
}

void TcxCustomCheckBoxProperties::RestoreDefaults() {
  FCaption.clear();
  TcxCustomEditProperties::RestoreDefaults();
}

// Creates the bitmap on first use and hooks its change event, so that edits made directly to the
// bitmap reach glyphChanged. Code that just wants to know whether there is a glyph should ask
// HasGlyph instead.
TBitmap* TcxCustomCheckBoxProperties::GetGlyph() {
  if (!FGlyph) {
    FGlyph = new TBitmap();
    FGlyph->SetOnChange(TNotifyEvent(this, &TcxCustomCheckBoxProperties::glyphChanged));
  }
  return FGlyph;
}

// Copies the given bitmap into the owned one, so the caller keeps its own. Null frees the owned
// bitmap and notifies, or does nothing if there was none.
void TcxCustomCheckBoxProperties::SetGlyph(TBitmap* Value) {
  if (!Value) {
    if (!FGlyph) return;
    FreeAndNil(FGlyph);
    Changed();
    return;
  }
  GetGlyph()->Assign(Value);
}

void TcxCustomCheckBoxProperties::SetGlyphCount(Integer Value) {
  if (Value == FGlyphCount) return;
  FGlyphCount = Value;
  // The count matters just for cutting up a custom glyph, so without a bitmap nothing visible
  // changes and no notification is sent.
  if (FGlyph) Changed();
}

void TcxCustomCheckBoxProperties::SetAllowGrayed(bool Value) {
  if (Value == FAllowGrayed) return;
  FAllowGrayed = Value;
  Changed();
}

// Says whether the caption was set explicitly, even to an empty text. GetCaption, the action link
// and streaming use this flag rather than test the text.
bool TcxCustomCheckBoxProperties::IsCaptionAssigned() const {
  auto* values = dynamic_cast<TcxCheckEditPropertiesValues*>(AssignedValues());
  return values && values->Caption();
}

void TcxCustomCheckBoxProperties::SetCaption(const std::string& Value) {
  // The flag is set before the equality test: assigning a text equal to the current one, such as
  // the control's name, must still turn a following caption into a fixed one.
  if (auto* values = dynamic_cast<TcxCheckEditPropertiesValues*>(AssignedValues())) values->SetCaption(true);
  if (Value == FCaption) return;
  FCaption = Value;
  Changed();
}

// Changes the text but leaves the assigned flag alone; UpdateCaption uses it to mirror the name or
// the action's caption.
void TcxCustomCheckBoxProperties::SetUnassignedCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // The caption is streamed by hand because it isn't among the published properties. It is written
  // when the assigned flag is set, and reading goes through SetCaption, which sets the flag again,
  // so an explicit empty caption survives saving and loading.
  Filer->DefineProperty(
      "Caption", [this](TReader* Reader) { SetCaption(Reader->ReadString()); },
      [this](TWriter* Writer) { Writer->WriteString(FCaption); }, IsCaptionAssigned());
}

void TcxCustomCheckBoxProperties::SetDisplayChecked(const std::string& Value) {
  if (Value == FDisplayChecked) return;
  FDisplayChecked = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetDisplayUnchecked(const std::string& Value) {
  if (Value == FDisplayUnchecked) return;
  FDisplayUnchecked = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetDisplayGrayed(const std::string& Value) {
  if (Value == FDisplayGrayed) return;
  FDisplayGrayed = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetFullFocusRect(bool Value) {
  if (Value == FFullFocusRect) return;
  FFullFocusRect = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetMultiLine(bool Value) {
  if (Value == FMultiLine) return;
  FMultiLine = Value;
  Changed();
}

void TcxCustomCheckBoxProperties::SetNullStyle(TcxCheckBoxNullValueShowingStyle Value) {
  if (Value == FNullStyle) return;
  FNullStyle = Value;
  Changed();
}

// True when the value equals none of the current three. It also rejects a setter's own current
// value, which makes setting the same value again a no-op.
bool TcxCustomCheckBoxProperties::isNewValue(const Variant& Value) const {
  return !cxVarEqualSameType(Value, FValueChecked) && !cxVarEqualSameType(Value, FValueUnchecked) &&
         !cxVarEqualSameType(Value, FValueGrayed);
}

void TcxCustomCheckBoxProperties::SetValueChecked(const Variant& Value) {
  // The three states must stay distinct; a value that would merge two is ignored.
  if (Value.IsNull() || !isNewValue(Value)) return;
  FValueChecked = Value;
  Changed();
}

// Null is refused for checked and unchecked and is left to the grayed state. Exchanging two values
// takes a temporary third one: with the defaults, setting unchecked to true is ignored as long as
// checked is true.
void TcxCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) {
  if (Value.IsNull() || !isNewValue(Value)) return;
  FValueUnchecked = Value;
  Changed();
}

// Unlike the other two setters this one accepts Null, which is also the grayed value a new object
// starts with.
void TcxCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) {
  if (!isNewValue(Value)) return;
  FValueGrayed = Value;
  Changed();
}

TAlignment TcxCustomCheckBoxProperties::Alignment() { return GetAlignment()->Horz(); }

void TcxCustomCheckBoxProperties::SetAlignment(TAlignment Value) { GetAlignment()->SetHorz(Value); }

bool TcxCustomCheckBoxProperties::IsDisplayCheckedStored() const {
  return FDisplayChecked != cxGetResourceString(&scxEditTrueCaption);
}

bool TcxCustomCheckBoxProperties::IsDisplayUncheckedStored() const {
  return FDisplayUnchecked != cxGetResourceString(&scxEditFalseCaption);
}

bool TcxCustomCheckBoxProperties::IsDisplayGrayedStored() const {
  return FDisplayGrayed != cxGetResourceString(&scxEditTrueCaptionBlank);
}

bool TcxCustomCheckBoxProperties::IsValueCheckedStored() const {
  // The type is tested before the conversion, so a value that merely converts to true, such as the
  // integer 1, is still stored and keeps its type after loading.
  return !(VarType(FValueChecked) == varBoolean && static_cast<bool>(FValueChecked));
}

bool TcxCustomCheckBoxProperties::IsValueUncheckedStored() const {
  return !(VarType(FValueUnchecked) == varBoolean && !static_cast<bool>(FValueUnchecked));
}

// ---------------------------------------------------------------------------------------
// TcxCheckBoxStyle.

RTL_IMPLEMENT_CLASS(TcxCheckBoxStyle)

void TcxCheckBoxStyle::RestoreDefaults() {
  TcxEditStyle::RestoreDefaults();
  TcxCustomEdit* edit = GetOwnerEdit();
  if (!edit) return;
  TColor controllerColor;
  TcxStyleController* controller = ActiveStyleController();
  // Just the result matters here, not the colour received: a colour assigned by the style
  // controller must not be overridden by the parent's colour.
  bool controllerAssignsColor = controller && controller->Style() && controller->Style()->FindAssignedColor(controllerColor);
  if (!controllerAssignsColor) edit->SetParentColor(true);
}

// ---------------------------------------------------------------------------------------
// View info.

RTL_IMPLEMENT_CLASS(TcxCustomCheckBoxViewInfo)

void TcxCustomCheckBoxViewInfo::Paint(TcxCanvas* ACanvas) { cxDrawCheckBox(ACanvas, this); }

void TcxCustomCheckBoxViewInfo::AssignFrom(TcxContainerViewInfo* Source) {
  if (auto* source = dynamic_cast<TcxCustomCheckBoxViewInfo*>(Source)) {
    CheckState = source->CheckState;
    CheckBoxState = source->CheckBoxState;
    NativeCheckState = source->NativeCheckState;
    CheckBoxRect = source->CheckBoxRect;
    FocusRect = source->FocusRect;
  }
  TcxCustomTextEditViewInfo::AssignFrom(Source);
}

// Both rectangles share the coordinates of the base rectangles, so they have to move with them or
// the glyph and focus frame would be painted at the old place.
void TcxCustomCheckBoxViewInfo::MoveBy(Integer DX, Integer DY) {
  TcxCustomTextEditViewInfo::MoveBy(DX, DY);
  OffsetRect(&CheckBoxRect, DX, DY);
  OffsetRect(&FocusRect, DX, DY);
}

bool TcxCustomCheckBoxViewInfo::Repaint(TWinControl* AControl, TcxContainerViewInfo* AOld,
                                        const TRect& AExcludedRect) {
  bool changed = TcxCustomTextEditViewInfo::Repaint(AControl, AOld, AExcludedRect);
  auto* old = dynamic_cast<TcxCustomCheckBoxViewInfo*>(AOld);
  // A pure state change, such as hot to pressed, moves nothing, so the glyph's rectangle alone is
  // invalidated. It is shifted by Origin first to get from view info to window coordinates.
  if (old && (old->CheckBoxState != CheckBoxState || old->NativeCheckState != NativeCheckState)) {
    TRect r = CheckBoxRect;
    OffsetRect(&r, Origin.x, Origin.y);
    if (AControl && AControl->HandleAllocated()) InvalidateRect(AControl->WindowHandle(), &r, TRUE);
    changed = true;
  }
  return changed;
}

// ---------------------------------------------------------------------------------------
// TcxCustomCheckBoxViewData.

RTL_IMPLEMENT_CLASS(TcxCustomCheckBoxViewData)

TcxContainerBorderStyle TcxCustomCheckBoxViewData::GetContainerBorderStyle(Integer AHotState) { return cbsNone; }

// Picks the glyph's border from the editor's border style. When not active the style is taken over
// by number, so the two enumerations must keep matching values; when active it becomes heavier,
// for instance ebsSingle gives cbsThick and ebsFlat gives cbs3D.
TcxContainerBorderStyle cxGetCheckBorderStyle(Integer AHotState, TcxEditBorderStyle AEditBorderStyle) {
  if (AHotState != cxHotStateActive) return static_cast<TcxContainerBorderStyle>(static_cast<int>(AEditBorderStyle));
  switch (AEditBorderStyle) {
    case ebsNone: return cbsFlat;
    case ebsSingle:
    case ebsThick: return cbsThick;
    case ebsFlat:
    case ebs3D: return cbs3D;
    default: return cbsUltraFlat;
  }
}

// Used by both the layout and the size calculation, so that an auto-sized box has room for what is
// drawn. The division needs a nonzero GlyphCount, which IsCustomGlyph guarantees. If the theme
// reports no usable size, the system's check box size is taken.
TSize cxGetCheckBoxGlyphSize(TcxCustomCheckBoxViewInfo* AViewInfo) {
  if (AViewInfo->IsCustomGlyph)
    return TSize{AViewInfo->Glyph->Width() / AViewInfo->GlyphCount, AViewInfo->Glyph->Height()};
  if (isThemedCheck(AViewInfo)) {
    SIZE size{};
    if (SUCCEEDED(dxGetThemePartSize(dxGetThemeHandle(totButton), nullptr, themeCheckBoxPart, 1, nullptr, TS_TRUE,
                                     &size)) &&
        size.cx > 0)
      return TSize{size.cx, size.cy};
  }
  return cxGetSystemCheckBoxCellSize();
}

// The theme numbers its check box states in groups of four: unchecked 1 to 4, checked 5 to 8,
// mixed 9 to 12. A checked box under the mouse has column 2 and gives 4 + 2 = 6. A grayed box
// shown as inactive is drawn as unchecked and disabled, state 4, whatever the mouse does.
Integer cxGetNativeCheckState(TcxCheckBoxState AState, Integer ACheckButtonState,
                              TcxCheckBoxNullValueShowingStyle ANullStyle) {
  Integer column = ACheckButtonState + 1;  // normal 1, hot 2, pressed 3, disabled 4
  switch (AState) {
    case cbsUnchecked: return column;
    case cbsChecked: return 4 + column;
    default:
      switch (ANullStyle) {
        case nssUnchecked: return column;
        case nssInactive: return 4;
        default: return 8 + column;
      }
  }
}

// Text starts at the left unless centred, also when the glyph stands on the right. Word wrap
// replaces the single-line flag, since DrawText ignores vertical centring and line breaks don't
// apply when both are mixed; a standing multi-line caption is therefore aligned to the top.
Integer TcxCustomCheckBoxViewData::GetDrawTextFlags() {
  Integer flags = HorzAlignment == taCenter ? cxAlignHCenter : cxAlignLeft;
  flags |= cxSingleLine | cxShowPrefix;
  if (checkProperties()->MultiLine()) flags = (flags & ~cxSingleLine) | cxWordBreak | cxDontClip;
  if (IsInplace() || !checkProperties()->MultiLine())
    flags |= cxAlignVCenter;
  else
    flags |= cxAlignTop;
  return flags;
}

namespace {

// The glyph, caption and focus places inside the content rectangle.
void layoutCheckBox(TcxCustomCheckBoxViewData* AViewData, TcxCustomCheckBoxViewInfo* AViewInfo,
                    const TSize& AGlyphSize) {
  bool inplace = AViewData->IsInplace();
  TRect caption = AViewInfo->ContentRect;
  // Worked example: a standing, unthemed, left-aligned box with content 0,0,121,21 and a 13 by 13
  // glyph. Caption and check area both become 2,2,119,19; the glyph's top is 2 + (17 - 13) / 2 =
  // 4, so it takes 2,4,15,17, and the caption starts at 15 + 3 = 18.
  if (!inplace) {
    caption = cxDeflateRectByMargins(caption, TRect{2, 2, 2, 2});
  } else if (AViewInfo->Alignment == taLeftJustify) {
    caption.right -= 2;
  } else if (AViewInfo->Alignment == taRightJustify) {
    caption.left += 2;
  }
  TRect check = AViewInfo->ContentRect;
  // InternalGetFixedPartSize adds 4 pixels under the same condition; the two have to change
  // together.
  if (!inplace && !isThemedCheck(AViewInfo)) check = cxDeflateRectByMargins(check, TRect{2, 2, 2, 2});

  TRect glyph{0, 0, AGlyphSize.cx, AGlyphSize.cy};
  // A glyph taller than the area is aligned to the top instead of getting a negative offset.
  Integer top = rectHeight(check) >= AGlyphSize.cy ? check.top + (rectHeight(check) - AGlyphSize.cy) / 2 : check.top;
  Integer gap = inplace ? 2 : 3;
  if (AViewInfo->Alignment == taCenter) {
    OffsetRect(&glyph, check.left + (rectWidth(check) - AGlyphSize.cx) / 2, top);
  } else if (AViewInfo->Alignment == taRightJustify) {
    OffsetRect(&glyph, check.right - AGlyphSize.cx, top);
    caption.right = glyph.left - gap;
  } else {
    OffsetRect(&glyph, check.left, top);
    caption.left = glyph.right + 3;
  }
  AViewInfo->CheckBoxRect = glyph;
  // An empty text is the signal for the later steps: no caption is painted and no focus rectangle
  // is calculated. The view info's copy is cleared, not the properties' caption.
  if (AGlyphSize.cx > rectWidth(check) || AViewInfo->Alignment == taCenter) AViewInfo->Text.clear();
  if (!AViewInfo->Enabled) {
    caption.right += 1;
    caption.bottom += 1;
  }
  AViewInfo->TextRect = caption;
}

// Native check state, background, focus rectangle.
void calculateCheckBoxViewInfo(TcxCustomCheckBoxViewData* AViewData, TcxCustomCheckBoxViewInfo* AViewInfo,
                               TcxCanvas* ACanvas) {
  AViewInfo->NativeCheckState =
      isThemedCheck(AViewInfo)
          ? cxGetNativeCheckState(AViewInfo->CheckState, AViewInfo->CheckBoxState, AViewInfo->NullStyle)
          : 0;
  // Reset before the early return, so that a box which has lost the focus doesn't keep its old
  // frame.
  AViewInfo->FocusRect = TRect{0, 0, 0, 0};
  if (!AViewInfo->Focused || AViewInfo->Text.empty() || AViewInfo->Alignment == taCenter) return;
  TRect r = AViewInfo->TextRect;
  // Without FullFocusRect the frame hugs the measured text. For a text area 18,2,119,19 and a
  // vertically centred text of 60 by 13, the offset is (17 - 13) / 2 = 2, giving 18,4,78,17 and,
  // after the one-pixel margin, 17,3,79,18.
  if (!AViewInfo->FullFocusRect && ACanvas) {
    if (AViewInfo->Font) ACanvas->SetFont(AViewInfo->Font);
    RECT measured = r;
    std::string text = AViewInfo->Text;
    UINT flags = cxTextFlagsToDrawTextFlags(AViewInfo->DrawTextFlags) | DT_CALCRECT;
    DrawTextA(ACanvas->Handle(), text.c_str(), static_cast<int>(text.size()), &measured, flags);
    Integer h = measured.bottom - measured.top;
    // Measuring with DT_CALCRECT can return a width beyond the given rectangle, so the frame is
    // held to the text area.
    Integer w = std::min<Integer>(measured.right - measured.left, rectWidth(r));
    Integer topOffset = (AViewInfo->DrawTextFlags & cxAlignVCenter) ? (rectHeight(r) - h) / 2 : 0;
    r = TRect{r.left, r.top + topOffset, r.left + w, r.top + topOffset + h};
  }
  InflateRect(&r, 1, 1);
  TRect limit = AViewInfo->TextRect;
  InflateRect(&limit, 1, 1);
  // A text higher than its area gives a negative offset above; clipping to the text area and then
  // to the client area keeps the frame inside the control.
  IntersectRect(&r, &r, &limit);
  IntersectRect(&r, &r, &AViewInfo->ClientRect);
  AViewInfo->FocusRect = r;
}

}  // namespace

// Calculates everything the painting needs, in a fixed order: the base part, caption, button
// state, glyph, layout and last the parts that depend on the check state and the text rectangle.
void TcxCustomCheckBoxViewData::Calculate(TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                          TcxMouseButton AButton, TShiftState AShift,
                                          TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  auto* vi = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  TcxCustomCheckBoxProperties* properties = checkProperties();
  // Must be read before the state is overwritten below, as it tells a press that is being held
  // from a mouse that arrives with its button already down.
  Integer previousButtonState = vi->CheckBoxState;
  vi->Alignment = (IsInplace() && !properties->ShowCaptionInPlace()) ? taCenter : HorzAlignment;
  TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);

  // The caption.
  vi->DrawTextFlags = GetDrawTextFlags();
  if (auto* box = dynamic_cast<TcxCustomCheckBox*>(Edit))
    box->GetCaption(true, vi->Text);
  else
    vi->Text = properties->Caption();

  // The check button: disabled, pressed by Space, or by the mouse inside the client area.
  Integer buttonState = cxCheckButtonNormal;
  if (!Enabled) {
    buttonState = cxCheckButtonDisabled;
  } else if (auto* box = dynamic_cast<TcxCustomCheckBox*>(Edit); box && box->IsSpacePressed()) {
    buttonState = cxCheckButtonPressed;
  } else if (!IsDesigning && PtInRect(&vi->ClientRect, P)) {
    // No button or modifier held means hot. The left button alone means pressed, but just if it
    // went down here or the box was pressed already. Dragging out makes the state normal, so
    // coming back with the button still held doesn't press it again, and other combinations leave
    // it normal.
    const TShiftState leftOnly{ssLeft};
    if (AShift.Empty())
      buttonState = cxCheckButtonHot;
    else if (AShift == leftOnly && (AButton == cxmbLeft || previousButtonState == cxCheckButtonPressed))
      buttonState = cxCheckButtonPressed;
  }
  vi->CheckBoxState = buttonState;
  // Indexed by button state in the order normal, hot, pressed, disabled: pressing alone makes the
  // glyph's border heavier, hovering doesn't.
  static const Integer hotStates[] = {cxHotStateIdle, cxHotStateIdle, cxHotStateActive, cxHotStateIdle};
  Integer checkHotState = vi->HotState == cxHotStateNone ? cxHotStateNone : hotStates[buttonState];
  vi->CheckBorderStyle = cxGetCheckBorderStyle(checkHotState, EditBorderStyle);

  // The glyph.
  vi->Glyph = properties->HasGlyph() ? properties->Glyph() : nullptr;
  vi->GlyphCount = properties->GlyphCount();
  vi->FullFocusRect = properties->FullFocusRect();
  vi->NullStyle = properties->NullStyle();
  // Has to be settled before the glyph size is asked for below, since it decides between the
  // bitmap, the theme and the system size, and it excludes a zero count from the division there.
  vi->IsCustomGlyph = vi->GlyphCount > 0 && vi->Glyph && !vi->Glyph->Empty();
  vi->HasParentBackground = !IsInplace() && Edit && Edit->ParentBackground();
  layoutCheckBox(this, vi, cxGetCheckBoxGlyphSize(vi));

  if (GetStyle()->GetBorderStyle() == ebsSingle && !GetStyle()->IsValueAssigned(csvBorderColor))
    vi->BorderColor = clBtnShadow;
  // Without an editor, as when a cell is painted, the state comes from PrepareDrawValue instead.
  if (Edit) vi->CheckState = static_cast<TcxCustomCheckBox*>(Edit)->GetState();
  calculateCheckBoxViewInfo(this, vi, ACanvas);
  if (IsInplace() && vi->CheckBorderStyle == cbsSingle)
    vi->BorderColor = (buttonState == cxCheckButtonHot || (IsDesigning && buttonState != cxCheckButtonDisabled))
                          ? clHighlight
                          : clBtnShadow;
}

// Lets one calculated layout serve for many values: it sets the check state and redoes just the
// native state and focus rectangle. The positions stay, as they don't depend on the value.
void TcxCustomCheckBoxViewData::PrepareDrawValue(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                 TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  vi->CheckState = checkProperties()->StateOf(AEditValue);
  calculateCheckBoxViewInfo(this, vi, ACanvas);
}

void TcxCustomCheckBoxViewData::InternalGetFixedPartSize(TcxCanvas* ACanvas,
                                                         const TcxEditSizeProperties& AEditSizeProperties,
                                                         TSize& AMinContentSize, TSize& AFixedSize,
                                                         TcxCustomEditViewInfo* AViewInfo) {
  TcxCustomEditViewData::InternalGetFixedPartSize(ACanvas, AEditSizeProperties, AMinContentSize, AFixedSize,
                                                  AViewInfo);
  auto* vi = static_cast<TcxCustomCheckBoxViewInfo*>(AViewInfo);
  TSize check = cxGetCheckBoxGlyphSize(vi);
  // Two pixels on each side of the glyph, matching the margins in layoutCheckBox.
  if (!IsInplace() && !isThemedCheck(vi)) {
    check.cx += 4;
    check.cy += 4;
  }
  std::string caption;
  // The caption isn't shown or doesn't count for the width here, so a sample text stands in to
  // provide a line height.
  if (vi->Alignment == taCenter || IsInplace()) {
    caption = "Gg";
  } else if (auto* box = dynamic_cast<TcxCustomCheckBox*>(Edit)) {
    box->GetCaption(true, caption);
    caption = cxRemoveAccelChars(caption);
  } else {
    caption = cxRemoveAccelChars(checkProperties()->Caption());
  }
  TSize text{0, 0};
  if (ACanvas) {
    TcxEditSizeProperties unlimited;
    unlimited.Width = -1;
    cxCalculateEditTextSize(ACanvas, this, caption, text, false, unlimited, GetDrawTextFlags());
  }
  // Glyph, gap and text side by side. A 13-pixel standing, unthemed glyph with a 60 by 13 text
  // adds 17 + 3 + 60 = 80 to the width and the larger height, 17, to the height.
  AFixedSize.cx += check.cx + 3 + text.cx;
  AFixedSize.cy += std::max(check.cy, text.cy);
}

// ---------------------------------------------------------------------------------------
// Drawing.

void cxDrawCheckGlyph(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo) {
  const TRect& r = AViewInfo->CheckBoxRect;
  if (IsRectEmpty(&r)) return;
  HDC dc = ACanvas->Handle();
  bool disabled = AViewInfo->CheckBoxState == cxCheckButtonDisabled;
  bool pressed = AViewInfo->CheckBoxState == cxCheckButtonPressed;
  bool hot = AViewInfo->CheckBoxState == cxCheckButtonHot;

  if (AViewInfo->IsCustomGlyph) {
    // The cell is the state's number, plus 3 when pressed. State 1 pressed takes cell 4 of six; a
    // bitmap with three cells has no cell 4, so 4 % 3 = 1 falls back to the unpressed picture. Hot
    // has no cell of its own, and disabled is left to DrawGlyph.
    Integer index = static_cast<Integer>(AViewInfo->CheckState) + (pressed ? 3 : 0);
    if (index >= AViewInfo->GlyphCount) index %= 3;
    Integer cellWidth = AViewInfo->Glyph->Width() / AViewInfo->GlyphCount;
    TBitmap cell;
    cell.SetWidth(cellWidth);
    cell.SetHeight(AViewInfo->Glyph->Height());
    TRect source{index * cellWidth, 0, (index + 1) * cellWidth, AViewInfo->Glyph->Height()};
    TRect dest{0, 0, cellWidth, AViewInfo->Glyph->Height()};
    cell.Canvas()->CopyRect(dest, AViewInfo->Glyph->Canvas(), source);
    cell.SetTransparent(true);
    ACanvas->DrawGlyph(r.left, r.top, &cell, !disabled);
    return;
  }
  if (isThemedCheck(AViewInfo)) {
    dxDrawThemeBackground(dxGetThemeHandle(totButton), dc, themeCheckBoxPart, AViewInfo->NativeCheckState, &r, nullptr);
    return;
  }

  bool grayed = AViewInfo->CheckState == cbsGrayed;
  // A grayed box carries a mark just with nssGrayedChecked; the other null styles leave it empty.
  bool showChecked = AViewInfo->CheckState == cbsChecked || (grayed && AViewInfo->NullStyle == nssGrayedChecked);
  switch (AViewInfo->CheckBorderStyle) {
    case cbsSingle:
    case cbsThick:
    case cbsUltraFlat: {
      // A frame of our own and the look-and-feel painters' check mark, placed as their
      // check box places it (inside a 2-pixel border).
      TColor frame = AViewInfo->BorderColor;
      Integer width = AViewInfo->CheckBorderStyle == cbsThick ? 2 : 1;
      if (AViewInfo->CheckBorderStyle == cbsUltraFlat) {
        frame = (hot || pressed || (AViewInfo->ContainerState & csFocused)) ? clHighlight : clBtnShadow;
        width = 1;
      }
      ACanvas->DrawFrame(r, frame, cxBordersAll, width);
      TRect inner = cxDeflateRectByMargins(r, TRect{width, width, width, width});
      TColor fill = clWindow;
      if (pressed) fill = clBtnFace;
      if (disabled || (grayed && AViewInfo->NullStyle == nssInactive)) fill = clBtnFace;
      ACanvas->SetBrushColor(fill);
      ACanvas->Canvas()->FillRect(inner);
      if (showChecked) {
        TColor markColor = (disabled || grayed) ? clBtnShadow : clBtnText;
        cxDrawCheckMarkLines(ACanvas, cxDeflateRectByMargins(r, TRect{2, 2, 2, 2}), markColor);
      }
      break;
    }
    default: {
      // DFCS_BUTTONCHECK is zero, so adding DFCS_BUTTON3STATE turns the plain box into a
      // three-state one, whose mark the system draws gray.
      UINT state = DFCS_BUTTONCHECK;
      if (showChecked) state |= DFCS_CHECKED;
      if (grayed && AViewInfo->NullStyle == nssGrayedChecked) state |= DFCS_BUTTON3STATE;
      if (disabled || (grayed && AViewInfo->NullStyle == nssInactive)) state |= DFCS_INACTIVE;
      if (pressed) state |= DFCS_PUSHED;
      if (AViewInfo->CheckBorderStyle != cbs3D) state |= DFCS_FLAT;
      RECT box = r;
      DrawFrameControl(dc, &box, DFC_BUTTON, state);
      break;
    }
  }
}

void cxDrawCheckBoxCaption(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo) {
  if (!AViewInfo->Text.empty()) {
    if (AViewInfo->Font) ACanvas->SetFont(AViewInfo->Font);
    ACanvas->Font()->SetColor(AViewInfo->TextColor);
    // A clear brush lets the background already painted, possibly the parent's, show through
    // behind the letters. It is set back to solid before the focus frame is drawn.
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->DrawFormattedText(AViewInfo->Text, AViewInfo->TextRect, AViewInfo->DrawTextFlags, AViewInfo->Enabled);
    ACanvas->Brush()->SetStyle(bsSolid);
  }
  if (!IsRectEmpty(&AViewInfo->FocusRect)) {
    ACanvas->Font()->SetColor(clBtnText);
    ACanvas->SetBrushColor(AViewInfo->BackgroundColor);
    ACanvas->DrawFocusFrame(AViewInfo->FocusRect);
  }
}

// The background comes first, as glyph and caption are painted on top of it. A native box has no
// border of its own; it shows the parent's themed background if it has a window to ask with,
// otherwise a plain fill.
void cxDrawCheckBox(TcxCanvas* ACanvas, TcxCustomCheckBoxViewInfo* AViewInfo) {
  if (!AViewInfo->NativeStyle) {
    cxDrawEditBackgroundAndBorder(ACanvas, AViewInfo, true);
  } else if (AViewInfo->HasParentBackground && AViewInfo->WindowHandle) {
    dxDrawThemeParentBackground(AViewInfo->WindowHandle, ACanvas->Handle(), &AViewInfo->Bounds);
  } else {
    ACanvas->SetBrushColor(AViewInfo->BackgroundColor);
    ACanvas->Canvas()->FillRect(AViewInfo->Bounds);
  }
  cxDrawCheckGlyph(ACanvas, AViewInfo);
  cxDrawCheckBoxCaption(ACanvas, AViewInfo);
}

// ---------------------------------------------------------------------------------------
// TcxCheckBoxActionLink.

RTL_IMPLEMENT_CLASS(TcxCheckBoxActionLink)

bool TcxCheckBoxActionLink::IsCaptionLinked() {
  // An explicitly assigned caption cuts the link, which fits GetCaption, where such a caption
  // comes before the action's.
  auto* box = dynamic_cast<TcxCustomCheckBox*>(client_);
  return TWinControlActionLink::IsCaptionLinked() && box && !box->Properties()->IsCaptionAssigned();
}

bool TcxCheckBoxActionLink::IsCheckedLinked() {
  auto* box = dynamic_cast<TcxCustomCheckBox*>(client_);
  TCustomAction* action = CustomAction();
  // An action knows just two states, so a grayed box isn't linked. A box whose state differs from
  // the action's has been set on its own and no longer follows it.
  return TWinControlActionLink::IsCheckedLinked() && box && action && box->GetState() != cbsGrayed &&
         box->Checked() == action->Checked();
}

void TcxCheckBoxActionLink::SetChecked(bool Value) {
  if (!IsCheckedLinked()) return;
  auto* box = static_cast<TcxCustomCheckBox*>(client_);
  // Click and change events are locked while the action's state is taken over, because
  // InternalSetEditValue would otherwise treat it like a click. The destructor releases the locks
  // in reverse order, also if SetChecked throws.
  struct Locks {
    TcxCustomCheckBox* Box;
    explicit Locks(TcxCustomCheckBox* ABox) : Box(ABox) { Box->LockChangeEvents(true); Box->LockClick(true); }
    ~Locks() { Box->LockClick(false); Box->LockChangeEvents(false, false); }
  } locks(box);
  box->SetChecked(Value);
}

// ---------------------------------------------------------------------------------------
// TcxCustomCheckBox.

RTL_BEGIN_CLASS(TcxCheckBox)
  using T = TcxCheckBox;
  PUBLISH(Action);
  publishPlacement(b);
  PUBLISH(AutoSize).Default(true);
  // Not stored because State carries the same information and the grayed state as well.
  PUBLISH(Checked).Stored(false);
  PUBLISH(Constraints);
  publishDragProperties(b);
  PUBLISH(Enabled).Default(true).Stored(&T::IsEnabledStored);
  PUBLISH(ParentColor).Default(true);
  publishParentFlags(b);
  PUBLISH(PopupMenu);
  b.Property("Properties", &T::Properties, &T::SetProperties);
  PUBLISH(RepositoryItem);
  PUBLISH(ShowHint).Stored(&T::IsShowHintStored);
  b.Property("State", &T::GetState, &T::SetState).Stored(&T::IsStateStored);
  PUBLISH(Style);
  PUBLISH(TabOrder).Default(-1);
  PUBLISH(TabStop).Default(true);
  PUBLISH(Visible).Default(true).Stored(&T::IsVisibleStored);
  PUBLISH(OnClick);
  PUBLISH(OnContextPopup);
  publishDragEvents(b);
  PUBLISH(OnEditing);
  publishFocusEvents(b);
  PUBLISH(OnFocusChanged);
  publishKeyEvents(b);
  publishMouseEvents(b);
RTL_END_CLASS

RTL_BEGIN_CLASS(TcxCustomCheckBox)
  b.Message(CM_DIALOGCHAR, &TcxCustomCheckBox::CMDialogChar);
RTL_END_CLASS

TcxCustomCheckBox::TcxCustomCheckBox(TComponent* AOwner) : TcxCustomEdit(AOwner) {
  // Without double clicks the second of two quick clicks arrives as an ordinary press, so each one
  // toggles the box.
  controlStyle_.Exclude(csDoubleClicks);
  SetParentColor(!IsInplace());
  SetWidth(121);
}

void TcxCustomCheckBox::AfterConstruction() {
  TcxCustomEdit::AfterConstruction();
  // Written straight to the field, so a new box starts unchecked without raising change events.
  // Base construction has to be complete first because the value comes from the active properties.
  FEditValue = GetActiveCheckProperties()->ValueUnchecked();
  UpdateCaption();
}

TcxContainerStyleValues TcxCustomCheckBox::GetUnusedStyleValues() {
  return TcxContainerStyleValues{csvEdges, svButtonStyle, svButtonTransparency, svPopupBorderStyle};
}

// The caption's order of precedence: an explicitly assigned text, then the action's caption if
// AUseAction is set, then the control's name. The name is the fallback even if the action's
// caption isn't wanted.
void TcxCustomCheckBox::GetCaption(bool AUseAction, std::string& ACaption) {
  TcxCustomCheckBoxProperties* properties = GetActiveCheckProperties();
  if (properties->IsCaptionAssigned()) {
    ACaption = properties->Caption();
    return;
  }
  if (AUseAction) {
    if (auto* action = dynamic_cast<TCustomAction*>(Action())) {
      ACaption = action->Caption();
      return;
    }
  }
  ACaption = Name();
}

void TcxCustomCheckBox::UpdateCaption() {
  // Changing the properties below can lead back here through PropertiesChanged, so the flag stops
  // the recursion. The other tests cover calls during construction and destruction, for instance
  // from SetName.
  if (FUpdatingCaption || IsDestroying() || !OwnProperties()) return;
  struct Guard {
    bool& Flag;
    explicit Guard(bool& AFlag) : Flag(AFlag) { Flag = true; }
    ~Guard() { Flag = false; }
  } guard(FUpdatingCaption);
  auto* own = static_cast<TcxCustomCheckBoxProperties*>(OwnProperties());
  std::string caption;
  GetCaption(true, caption);
  // With a repository item the shared properties are in use, and a caption taken from this one
  // control must not be written anywhere in that case.
  if (!RepositoryItem() && !own->IsCaptionAssigned()) {
    // A caption that follows the name is kept without its assigned flag, so it is not stored.
    own->SetChangeLocked(true);
    own->SetUnassignedCaption(caption);
    own->SetChangeLocked(false);
  }
  // Calls the base version directly: the override of this class would call UpdateCaption again.
  if (GetCheckViewInfo() && GetCheckViewInfo()->Text != caption) TcxCustomEdit::PropertiesChanged(GetActiveProperties());
  NotifyDesignerModified();
}

// With AllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it a box that is
// grayed because of its value still goes to checked, but can't be clicked back to grayed.
void TcxCustomCheckBox::Toggle() {
  TcxCheckBoxState next;
  switch (GetState()) {
    case cbsUnchecked: next = GetActiveCheckProperties()->AllowGrayed() ? cbsGrayed : cbsChecked; break;
    case cbsChecked: next = cbsUnchecked; break;
    default: next = cbsChecked; break;
  }
  {
    // Unlocking fires the change events held back, and a failure of their handlers is the
    // toggle's.
    const bool savedUserChange = IsUserChange();
    LockChangeEvents(true);
    SetUserChange(true);
    ScopeExit scope([this, savedUserChange] {
      // The user-change mark is restored before the unlock, so handlers fired by the unlock see
      // the caller's mark, not the toggle's.
      SetUserChange(savedUserChange);
      LockChangeEvents(false, true);
    });
    Variant value;
    ConvertDisplayToEditValue(Variant(static_cast<Integer>(next)), value, false);
    SetInternalEditValue(value);
  }
  // Stands after the block so that the held-back change events have fired before the value is
  // validated and posted.
  if (GetActiveCheckProperties()->ImmediatePost() && CanPostEditValue() && ValidateInput(true)) PostEditValue(false);
}

TcxCheckBoxState TcxCustomCheckBox::GetState() {
  TcxCustomCheckBoxProperties* properties = GetActiveCheckProperties();
  // While the form is being written the state is judged by the repository item's values, since
  // these are the ones in force for this box.
  if (ComponentState().Contains(csWriting) && RepositoryItem())
    properties = static_cast<TcxCustomCheckBoxProperties*>(RepositoryItem()->Properties());
  return properties->StateOf(FEditValue);
}

void TcxCustomCheckBox::SetState(TcxCheckBoxState Value) {
  // The values that define the states may not have been read yet, so the state is remembered and
  // Loaded applies it. The flag is needed because any state, also unchecked, may be the one that
  // was read.
  if (IsLoading()) {
    FStateAssignedWhileLoading = true;
    FLoadedState = Value;
    return;
  }
  if (Value == GetState()) return;
  Variant value;
  ConvertDisplayToEditValue(Variant(static_cast<Integer>(Value)), value, false);
  SetInternalEditValue(value);
}

// Without an action, unchecked is the default and isn't written. With one, the state is written
// when the action can't supply it: a grayed box, or one that differs from the action. Another kind
// of action has no checked state, and nothing is written.
bool TcxCustomCheckBox::IsStateStored() {
  TBasicAction* action = Action();
  if (!action) return GetState() != cbsUnchecked;
  if (auto* customAction = dynamic_cast<TCustomAction*>(action))
    return GetState() == cbsGrayed || Checked() != customAction->Checked();
  return false;
}

void TcxCustomCheckBox::ConvertDisplayToEditValue(const Variant& ADisplayValue, Variant& AEditValue, bool AFocused) {
  TcxCustomCheckBoxProperties* properties = GetActiveCheckProperties();
  switch (static_cast<Integer>(ADisplayValue)) {
    case cbsUnchecked: AEditValue = properties->ValueUnchecked(); break;
    case cbsChecked: AEditValue = properties->ValueChecked(); break;
    default: AEditValue = properties->ValueGrayed(); break;
  }
}

// Click and change events depend on the state, not on the value: replacing Null by an unknown text
// leaves the box grayed and raises neither. The view info gets the new state before the events, so
// a repaint caused by a handler shows it.
void TcxCustomCheckBox::InternalSetEditValue(const Variant& Value) {
  TcxCheckBoxState before = GetState();
  TcxCustomEdit::InternalSetEditValue(Value);
  TcxCheckBoxState after = GetState();
  if (after != before) {
    GetCheckViewInfo()->CheckState = after;
    Click();
    DoChange();
  }
  RefreshAtCursor(false);
  if (HandleAllocated() && after != before) InvalidateRect(WindowHandle(), &GetCheckViewInfo()->CheckBoxRect, TRUE);
}

void TcxCustomCheckBox::PropertiesChanged(TObject* Sender) {
  TcxCustomEdit::PropertiesChanged(Sender);
  UpdateCaption();
  if (HandleAllocated()) Invalidate();
}

// A mouse click is recognised by comparing the old and new view info. Pressed followed by hot
// means the button was released over the box; pressed followed by normal means the mouse left it,
// and nothing is toggled.
void TcxCustomCheckBox::ProcessViewInfoChanges(TcxCustomEditViewInfo* AOld) {
  TcxCustomEdit::ProcessViewInfoChanges(AOld);
  auto* old = static_cast<TcxCustomCheckBoxViewInfo*>(AOld);
  // Released inside the box after pressing it there.
  if (old->CheckBoxState == cxCheckButtonPressed && GetCheckViewInfo()->CheckBoxState == cxCheckButtonHot) Toggle();
}

void TcxCustomCheckBox::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomEdit::DoEditKeyDown(Key, Shift);
  if (Key != VK_SPACE) return;
  Integer state = GetCheckViewInfo()->CheckBoxState;
  // Ignores Space when disabled or already pressed, which also swallows no key and filters out
  // auto-repeat while Space is held.
  if (state != cxCheckButtonNormal && state != cxCheckButtonHot) return;
  FSpacePressed = true;
  GetCheckViewInfo()->CheckBoxState = cxCheckButtonPressed;
  RefreshAtCursor(false);
  if (HandleAllocated()) InvalidateRect(WindowHandle(), &GetCheckViewInfo()->CheckBoxRect, TRUE);
  Key = 0;
}

void TcxCustomCheckBox::DoEditKeyUp(Word& Key, TShiftState Shift) {
  TcxCustomEdit::DoEditKeyUp(Key, Shift);
  if (Key != VK_SPACE || !FSpacePressed) return;
  FSpacePressed = false;
  RefreshAtCursor(false);
  if (HandleAllocated()) InvalidateRect(WindowHandle(), &GetCheckViewInfo()->CheckBoxRect, TRUE);
  Toggle();
}

void TcxCustomCheckBox::DoEditKeyPress(char& Key) {
  // In place, the character can arrive without the key-down having been seen here, for instance
  // when Space opened the cell's editor. If the key-down was seen, FSpacePressed is set and the
  // toggle is left to the key-up.
  if (Key == ' ' && IsInplace() && GetCheckViewInfo()->CheckBoxState == cxCheckButtonNormal && !FSpacePressed) {
    Toggle();
    Key = 0;
    return;
  }
  TcxCustomEdit::DoEditKeyPress(Key);
}

void TcxCustomCheckBox::DoExit() {
  // Forgets a Space still held when the focus leaves, so that its release doesn't toggle the box
  // later.
  FSpacePressed = false;
  TcxCustomEdit::DoExit();
}

bool TcxCustomCheckBox::CanClickWhileLoading() {
  IcxEditDefaultValuesProvider* provider = DataBinding()->GetDefaultValuesProvider();
  return provider && provider->IsDataSetProvider();
}

std::string TcxCustomCheckBox::GetDisplayText() {
  std::string text;
  GetActiveCheckProperties()->GetDisplayText(FEditValue, text);
  return text;
}

void TcxCustomCheckBox::SetName(const std::string& NewName) {
  TcxCustomEdit::SetName(NewName);
  UpdateCaption();
}

void TcxCustomCheckBox::CMDialogChar(TMessage& Message) {
  std::string caption;
  GetCaption(true, caption);
  // A character that isn't this caption's accelerator, or a box that can't take the focus, passes
  // the message on so that other controls can respond to it.
  if (!IsAccel(static_cast<Word>(Message.WParam), caption) || !CanFocus()) {
    INHERITED_MESSAGE(Message);
    return;
  }
  SetFocus();
  // The focus may be refused, for example when the previous editor keeps it; the box then stays
  // unchanged, though the key counts as handled.
  if (Focused()) Toggle();
  Message.Result = 1;
}

void TcxCustomCheckBox::Loaded() {
  {
    // Makes ActionChange return early while the base class loads, so an action can't set the state
    // before the stored one is applied below.
    FIsLoadingState = true;
    struct Scope {
      TcxCustomCheckBox* Box;
      explicit Scope(TcxCustomCheckBox* ABox) : Box(ABox) {
        Box->LockChangeEvents(true);
        Box->LockEditValueChanging(true);
      }
      ~Scope() {
        Box->LockEditValueChanging(false);
        Box->FIsLoadingState = false;
      }
    } scope(this);
    TcxCustomEdit::Loaded();
  }
  // Change events stay locked beyond the inner scope until the loaded state and the caption are
  // set, so loading doesn't look like a change to the handlers.
  struct Unlock {
    TcxCustomCheckBox* Box;
    ~Unlock() { Box->LockChangeEvents(false, false); }
  } unlock{this};
  if (FStateAssignedWhileLoading) {
    FStateAssignedWhileLoading = false;
    SetState(FLoadedState);
  } else {
    // A box fed by a data set gets its value from there and is left alone; otherwise it starts
    // unchecked, using the values just loaded.
    IcxEditDefaultValuesProvider* provider = DataBinding()->GetDefaultValuesProvider();
    if (!provider || !provider->IsDataSetProvider()) SetState(cbsUnchecked);
  }
  UpdateCaption();
}

void TcxCustomCheckBox::ActionChange(TObject* Sender, bool CheckDefaults) {
  TcxCustomEdit::ActionChange(Sender, CheckDefaults);
  if (FIsLoadingState) return;
  // With CheckDefaults the action's state is taken just by a box that is still unchecked, so a
  // state set on the box itself isn't overwritten.
  if (auto* action = dynamic_cast<TCustomAction*>(Sender))
    if (!CheckDefaults || GetState() == cbsUnchecked) SetChecked(action->Checked());
  UpdateCaption();
}

namespace cxCheckBoxUnit {

void Initialize() { cxGetEditorRegistry()->Register(TcxCheckBoxProperties::StaticClass(), cxGetResourceString(&scxEditRegCheckBox)); }

void Finalize() {
  // The registry is asked for just while the properties list still exists, because shutdown may
  // have released it earlier.
  if (cxEditPropertiesList) cxGetEditorRegistry()->Unregister(TcxCheckBoxProperties::StaticClass());
}

}  // namespace cxCheckBoxUnit
